// Tests of undo and redo: grouping, lock blocks, the end of redo, replays of every edit and the
// caret-restoring mode.
#include "editor/Easyeditsource.h"

#include "EditorTestSupport.h"
#include "platform/classes/Streams.h"

#include <gtest/gtest.h>

namespace {
void Load(TCustomEasyEditSource& S, const std::string& Text) {
  TStringStream In(Text);
  S.LoadFromStream(&In);
}
}  // namespace

TEST(EasyUndo, TypedCharactersUndoInOneStepWithGrouping) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  Load(S, "x");
  S.JumpTo(1, 0);
  TypeText(S, "abc");
  ASSERT_EQ(S.Strings()->GetStr(0), "xabc");
  S.Undo();
  EXPECT_EQ(S.Strings()->GetStr(0), "x");
  EXPECT_EQ(S.CurrentPosition, (TPoint{1, 0}));
  S.Redo();
  EXPECT_EQ(S.Strings()->GetStr(0), "xabc");
  EXPECT_EQ(S.CurrentPosition, (TPoint{4, 0}));
}

TEST(EasyUndo, WithoutGroupingEachTypedCharacterIsOneStep) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  TEasySourceOptions O = DefaultSourceOptions;
  O.Exclude(srGroupUndo);
  S.SetOptions(O);
  // Nothing was loaded, so the last undo has to end at an empty text with the caret at its start.
  TypeText(S, "abc");
  const char* Expected[] = {"ab", "a", ""};
  for (const char* E : Expected) {
    S.Undo();
    EXPECT_EQ(S.Strings()->GetStr(0), E);
  }
  EXPECT_EQ(S.CurrentPosition, (TPoint{0, 0}));
}

TEST(EasyUndo, AnyCaretMoveOrEditAfterUndoEndsRedo) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  TypeText(S, "ab");
  S.Undo();
  ASSERT_TRUE(S.RedoAvailable());
  S.Navigate(0, 0);  // no move, nothing happens
  EXPECT_TRUE(S.RedoAvailable());
  // Right and back leaves no net move, yet redo ends: moving is enough, whatever place is reached.
  S.MoveRight();
  S.MoveLeft();
  EXPECT_FALSE(S.RedoAvailable());
}

TEST(EasyUndo, ALockBlockUndoesAndRedoesAsOneStep) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  Load(S, "hello world");
  S.JumpTo(6, 0);
  S.Navigate(0, 0);
  S.LockUndo();
  S.DeleteString(5);
  S.InsertString("there");
  S.UnlockUndo();
  ASSERT_EQ(S.Strings()->GetStr(0), "hello there");
  S.Undo();
  EXPECT_EQ(S.Strings()->GetStr(0), "hello world");
  S.Redo();
  EXPECT_EQ(S.Strings()->GetStr(0), "hello there");
  // Undone again after the redo, to show that the redone block is still a single step.
  S.Undo();
  EXPECT_EQ(S.Strings()->GetStr(0), "hello world");
}

// A lock block made after caret moves (as a command does on a selection made with the mouse) undoes alone and
// puts the caret back where the command found it; undone, redone and undone again it stays one step, and so does
// a second block right after it. With each way of grouping undo steps.
TEST(EasyUndo, ALockBlockAfterCaretMovesUndoesOnlyItself) {
  const struct {
    const char* Name;
    TEasySourceOptions Options;
    bool MovesRecorded;
    // Two jumps go before the first block, from (0,0) to (4,1) to (9,1). Grouped, they are one
    // step and undo to (0,0); ungrouped, only the last is undone, to (4,1). With only changes
    // recorded there is no such step, and the value is not compared.
    TPoint AfterMovesUndone;  // the caret once the step before the blocks is undone
  } Cases[] = {
      {"grouped", DefaultSourceOptions, true, TPoint{0, 0}},
      {"ungrouped", DefaultSourceOptions - TEasySourceOptions{srGroupUndo}, true, TPoint{4, 1}},
      {"only changes", DefaultSourceOptions + TEasySourceOptions{srUndoOnlyChanges}, false, TPoint{9, 1}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TOwned<TEasyEditSource> SOwned(nullptr);
    TEasyEditSource& S = *SOwned;
    S.SetOptions(Case.Options);
    Load(S, "one\ntwo three\nfour");
    S.JumpTo(4, 1);
    S.JumpTo(9, 1);
    const auto Wrap = [&S](int From, int To, const std::string& Start, const std::string& End) {
      S.LockUndo();
      S.JumpTo(To, 1);
      S.InsertString(End);
      S.JumpTo(From, 1);
      S.InsertString(Start);
      S.JumpTo(To + static_cast<int>(Start.size()), 1);
      S.UnlockUndo();
    };
    Wrap(4, 9, "</", ">");
    ASSERT_EQ(S.Strings()->GetStr(1), "two </three>");
    const TPoint After = S.CurrentPosition;
    for (int Round = 0; Round < 2; ++Round) {
      SCOPED_TRACE(Round);
      S.Undo();
      EXPECT_EQ(S.Strings()->GetStr(1), "two three");
      EXPECT_EQ(S.CurrentPosition, (TPoint{9, 1}));
      EXPECT_EQ(S.UndoAvailable(), Case.MovesRecorded);
      S.Redo();
      EXPECT_EQ(S.Strings()->GetStr(1), "two </three>");
      // The block's closing jump has no record when only changes are kept, so redo is not held to
      // that place.
      if (Case.MovesRecorded) {
        EXPECT_EQ(S.CurrentPosition, After);
      }
    }
    // Starts the second block from the same place in each mode, as the redo above may have left
    // the caret elsewhere.
    S.JumpTo(After.X, After.Y);
    Wrap(0, 3, "<", ">");
    ASSERT_EQ(S.Strings()->GetStr(1), "<two> </three>");
    S.Undo();
    EXPECT_EQ(S.Strings()->GetStr(1), "two </three>");
    // With moves recorded the caret returns to column 11, where the block found it; otherwise to
    // column 3, where its first insertion was made. In the first block both rules gave 9.
    EXPECT_EQ(S.CurrentPosition, (Case.MovesRecorded ? After : TPoint{3, 1}));
    S.Undo();
    EXPECT_EQ(S.Strings()->GetStr(1), "two three");
    EXPECT_EQ(S.CurrentPosition, (TPoint{9, 1}));
    if (Case.MovesRecorded) {
      S.Undo();
      EXPECT_EQ(S.Strings()->GetStr(1), "two three");
      EXPECT_EQ(S.CurrentPosition, Case.AfterMovesUndone);
    }
  }
}

TEST(EasyUndo, UnlockWithUndoOffAddsNoMarker) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  TEasySourceOptions O = DefaultSourceOptions;
  O.Exclude(srAllowUndo);
  S.SetOptions(O);
  S.LockUndo();
  S.UnlockUndo();
  // Neither closing the lock block nor typing leaves a record, so the later undo has nothing to
  // take back and the typed character stays.
  EXPECT_EQ(S.UndoList()->Count(), 0);
  TypeText(S, "a");
  EXPECT_EQ(S.UndoList()->Count(), 0);
  S.Undo();
  EXPECT_EQ(S.Strings()->GetStr(0), "a");
}

TEST(EasyUndo, BreaksJoinsAndDeletionsReplayExactly) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  TEasySourceOptions O = DefaultSourceOptions;
  // Ungrouped, so that the break, the deletion and the join are undone and redone one by one
  // rather than in a merged step.
  O.Exclude(srGroupUndo);
  S.SetOptions(O);
  Load(S, "one two\nthree");
  const std::vector<std::string> Start = Lines(S.Strings());
  S.JumpTo(3, 0);
  S.BreakString();  // "one", " two"
  S.JumpTo(0, 1);
  S.DeleteString(1);  // "two"
  S.JumpTo(3, 1);
  S.JoinStrings();  // "twothree"
  ASSERT_EQ(Lines(S.Strings()), (std::vector<std::string>{"one", "twothree"}));
  std::vector<std::vector<std::string>> Seen;
  while (S.UndoAvailable()) {
    S.Undo();
    Seen.push_back(Lines(S.Strings()));
  }
  EXPECT_EQ(Lines(S.Strings()), Start);
  while (S.RedoAvailable()) {
    S.Redo();
  }
  EXPECT_EQ(Lines(S.Strings()), (std::vector<std::string>{"one", "twothree"}));
}

TEST(EasyUndo, StylesOfDeletedTextComeBackWithIt) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  TEasySourceOptions O = DefaultSourceOptions;
  O.Exclude(srHighlightUrls);
  S.SetOptions(O);
  Load(S, "abcd");
  // The length is passed because the string holds zero bytes. Each character has two bytes, low
  // byte first, which gives a to d the styles 1 to 4.
  S.UpdateStringData(TPoint{0, 0}, std::string("\x01\x00\x02\x00\x03\x00\x04\x00", 8));
  S.JumpTo(1, 0);
  S.DeleteString(2);
  // GetData counts characters from 1, whereas positions count from 0. With b and c gone the second
  // character is d, whose style is 4.
  EXPECT_EQ(S.Strings()->GetData(0, 2), 4);
  S.Undo();
  EXPECT_EQ(S.Strings()->GetStr(0), "abcd");
  EXPECT_EQ(S.Strings()->GetData(0, 2), 2);
  EXPECT_EQ(S.Strings()->GetData(0, 3), 3);
  // Style updates are undone as well.
  S.UpdateStringData(TPoint{1, 0}, std::string("\x09\x00", 2));
  S.Undo();
  EXPECT_EQ(S.Strings()->GetData(0, 2), 2);
}

TEST(EasyUndo, UndoOnlyChangesPutsTheCaretBackFirst) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  S.SetOptions(DefaultSourceOptions + TEasySourceOptions{srUndoOnlyChanges});
  Load(S, "hello\nworld");
  S.JumpTo(5, 0);
  S.InsertString("!");
  // Leaves the edited line without a record of the move, so undo itself has to bring the caret
  // back to (5,0).
  S.JumpTo(2, 1);
  EXPECT_EQ(S.UndoList()->Count(), 1);  // no navigation records
  S.Undo();
  EXPECT_EQ(S.Strings()->GetStr(0), "hello");
  EXPECT_EQ(S.CurrentPosition, (TPoint{5, 0}));
  S.Redo();
  EXPECT_EQ(S.Strings()->GetStr(0), "hello!");
}

TEST(EasyUndo, ListKeepsEveryRecordInOrderWhileItGrows) {
  TEasyUndoList L;
  constexpr int N = 5000;
  for (int I = 0; I < N; ++I) {
    // The fields vary with different periods, so mixed-up records show, and the negative DY checks
    // that packing keeps the sign. Rec is gone after each round, so the list has to hold a copy.
    const TEasyUndoRecord Rec{I % 2 ? oprNavigate : oprInsert, oprOther, I % 3 == 0, I == 0, PackMove(I, -I)};
    ASSERT_EQ(L.Add(&Rec), I);
  }
  ASSERT_EQ(L.Count(), N);
  for (int I = 0; I < N; ++I) {
    const TEasyUndoRecord* R = L.Record(I);
    ASSERT_EQ(R->Operation, I % 2 ? oprNavigate : oprInsert) << I;
    EXPECT_EQ(R->Group, oprOther);
    EXPECT_EQ(R->Locked, I % 3 == 0);
    EXPECT_EQ(R->First, I == 0);
    EXPECT_EQ(MoveDX(R->Data), I);
    EXPECT_EQ(MoveDY(R->Data), -I);
  }
  for (int I = 0; I < N / 2; ++I) {
    L.DeleteLast();
  }
  EXPECT_EQ(L.Count(), N - N / 2);
  // 5000 less 2500 leaves 2500 records, the last one made with I = 2499.
  EXPECT_EQ(MoveDX(L.Last()->Data), N - N / 2 - 1);
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
  // Clearing also gives up the storage, not just the count.
  EXPECT_EQ(L.Capacity(), 0);
}
