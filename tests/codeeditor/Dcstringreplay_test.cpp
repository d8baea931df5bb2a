// Replayed editing sessions on a source file of this tree: random typing, Enter, Backspace, Delete and pastes
// checked after every step against a plain list of lines, and a longer session of block, case, tab and replace
// commands checked for its invariants, both undone and redone completely at the end.
#include "codeeditor/Dcstring.h"

#include "platform/graphics/Clipbrd.h"
#include "tests/codeeditor/MemoFixture.h"
#include "tests/support/UnitsEnvironment.h"

#include <gtest/gtest.h>

#include <random>

using namespace Dcstring;

Z_IMPLEMENT_CLASS(TMemoListener, TComponent)

namespace {
// Keeps colours as part of the document, so that every edit must carry them along.
class TKeepingParser : public Dorazori::TSimpleParser {
  Z_CLASS(TKeepingParser, Dorazori::TSimpleParser)
public:
  explicit TKeepingParser(TComponent* AOwner) : Dorazori::TSimpleParser(AOwner) {}
  // Hands the state on unchanged and leaves the colour string alone, so any colour data comes from
  // PrepareColorData.
  Integer ColorString(const std::string&, Integer State, std::string&) override { return State; }
  bool StoreColorData() override { return true; }
  // Gives one colour byte per character of the line, cutting or filling with zero bytes. The
  // length check at the end of each step of the long session relies on this.
  void PrepareColorData(Integer, const std::string& S, std::string& ColorData) override { ColorData.resize(S.size()); }
};

class ReplayTest : public MemoTest {
protected:
  // The options must match the plain list the memo is compared with: automatic indents would add
  // blanks on Enter, unindenting could make Backspace take more than one character, and trimmed
  // trailing blanks would make lines differ that nobody edited.
  void SetUp() override {
    MemoTest::SetUp();
    M->KeepTrailingBlanks = true;
    TStringsOptions O = M->Options();
    O.Exclude(soAutoIndent);
    O.Exclude(soBackUnindents);
    M->SetOptions(O);
    M->LoadFromFile(std::string(ZUBQ_SOURCE_DIR) + "/codeeditor/Dcstringblocks.cpp");
  }
  // Reads the stored text through GetRaw, so a tab counts as one character here and in the columns
  // picked from these lines.
  std::vector<std::string> Lines() const {
    std::vector<std::string> R;
    for (Integer I = 0; I < M->GetStrCount(); ++I) {
      R.push_back(M->GetRaw(I));
    }
    return R;
  }
  // The seed is fixed and each test gets a new fixture, so a test draws the same numbers in every
  // run and a reported step can be reached again.
  std::mt19937 Random{20261211};
  // Returns 0 to N - 1, or 0 without drawing a number when N is 0 or less. Adding, removing or
  // reordering calls shifts all later draws and so changes the whole session.
  Integer Pick(Integer N) { return N <= 0 ? 0 : static_cast<Integer>(Random() % static_cast<unsigned>(N)); }
};

// The memo is expected to report no lines for an empty document, so a list holding a single empty
// line is turned into an empty list before the comparison.
void Normalise(std::vector<std::string>& L) {
  if (L.size() == 1 && L[0].empty()) {
    L.clear();
  }
}
}  // namespace

Z_IMPLEMENT_CLASS(TKeepingParser, Dorazori::TSimpleParser)

TEST_F(ReplayTest, RandomTypingAgreesWithAPlainListOfLines) {
  std::vector<std::string> Ref = Lines();
  const std::vector<std::string> Loaded = Ref;
  const char* Pastes[] = {"one", "two\r\nthree", "a\r\nb\r\nc", "tail\r\n"};
  for (int Step = 0; Step < 4000; ++Step) {
    // Normalise may have emptied the list in the step before; the edit below needs a line to work
    // on.
    if (Ref.empty()) {
      Ref.push_back("");
    }
    const Integer Line = Pick(static_cast<Integer>(Ref.size()));
    // The added 1 lets the caret stand behind the last character: a line of 3 characters gives
    // columns 0 to 3.
    const Integer Col = Pick(static_cast<Integer>(Ref[static_cast<std::size_t>(Line)].size()) + 1);
    M->JumpTo(Col, Line);
    // L points into Ref, so it must not be used after an insert or erase on Ref, which can move
    // the strings. The branches below finish with L first.
    std::string& L = Ref[static_cast<std::size_t>(Line)];
    const auto C = static_cast<std::size_t>(Col);
    const int Kind = Pick(10);
    // Of the ten kinds, 0 to 4 type a letter, 5 to 7 are Enter, Backspace and Delete, and 8 and 9
    // paste.
    if (Kind < 5) {
      const char Ch = static_cast<char>('a' + Pick(26));
      Type(std::string(1, Ch));
      L.insert(C, 1, Ch);
    } else if (Kind == 5) {
      M->PressEnter();
      const std::string Rest = L.substr(C);
      L.erase(C);
      Ref.insert(Ref.begin() + Line + 1, Rest);
    } else if (Kind == 6) {
      M->DeleteCharLeft();
      // At column 0 Backspace joins the line to the one above; at the very start of the text it
      // changes nothing.
      if (C > 0) {
        L.erase(C - 1, 1);
      } else if (Line > 0) {
        Ref[static_cast<std::size_t>(Line - 1)] += L;
        Ref.erase(Ref.begin() + Line);
      }
    } else if (Kind == 7) {
      M->DeleteCharRight();
      // Delete behind the last character pulls up the next line; at the end of the last line it
      // changes nothing.
      if (C < L.size()) {
        L.erase(C, 1);
      } else if (Line + 1 < static_cast<Integer>(Ref.size())) {
        L += Ref[static_cast<std::size_t>(Line + 1)];
        Ref.erase(Ref.begin() + Line + 1);
      }
    } else {
      const std::string Paste = Pastes[Pick(4)];
      Clipboard()->SetAsText(Paste);
      M->PasteBlock();
      TStringList P;
      P.SetText(Paste);
      // SetText makes no string for what follows a final break, so an empty one is added to take
      // the rest of the line. Pasting "tail\r\n" at column 2 of "abcd" gives "abtail" and "cd".
      if (Paste.back() == '\n') {
        P.Add("");
      }
      const std::string Rest = L.substr(C);
      L.erase(C);
      L += P.Strings(0);
      for (Integer I = 1; I < P.Count(); ++I) {
        Ref.insert(Ref.begin() + Line + I, P.Strings(I));
      }
      // The cut-off rest goes behind the last pasted line. With a single pasted line the index is
      // Line itself, so the rest returns to the line it came from.
      Ref[static_cast<std::size_t>(Line + P.Count() - 1)] += Rest;
    }
    Normalise(Ref);
    ASSERT_EQ(Lines(), Ref) << "step " << Step << " kind " << Kind;
  }
  const std::vector<std::string> Edited = Lines();
  // Undoing everything must lead back to the loaded text. A step that was dropped or recorded
  // wrongly shows up here, even though the text was right after each edit.
  while (M->UndoAvailable()) {
    M->Undo();
  }
  EXPECT_EQ(Lines(), Loaded);
  while (M->RedoAvailable()) {
    M->Redo();
  }
  EXPECT_EQ(Lines(), Edited);
}

TEST_F(ReplayTest, ALongSessionKeepsItsInvariants) {
  TKeepingParser Parser(nullptr);
  M->SetSyntaxParser(&Parser);
  TMemoListener Listener;
  M->RegisterNotifier(Listener.Method(), false);
  GetSearchOptions()->TextToFind = "Integer";
  GetSearchOptions()->ReplaceWith = "Int";
  // Several sessions: the second seed once left a tab out of the undone text.
  for (const unsigned Seed : {20261211u, 19u, 31u}) {
    SCOPED_TRACE("seed " + std::to_string(Seed));
    // Seeding again makes each session independent of how many numbers the one before has drawn.
    Random.seed(Seed);
    // The undo loop below expects to end at this text, so loading must leave no undo steps from
    // the session before.
    M->LoadFromFile(std::string(ZUBQ_SOURCE_DIR) + "/codeeditor/Dcstringblocks.cpp");
    const std::vector<std::string> Loaded = Lines();
    for (int Step = 0; Step < 1500; ++Step) {
      const std::vector<std::string> Before = Lines();
      // Emptied before each step, so that a notification from an earlier step cannot cover a line
      // changed in this one.
      Listener.Calls.clear();
      const Integer Count = std::max<Integer>(M->GetStrCount(), 1);
      const Integer Line = Pick(Count);
      M->JumpTo(Pick(static_cast<Integer>(M->GetRaw(Line).size()) + 1), Line);
      TStringsOptions O = M->Options();
      // Tab characters are switched at random, so a session mixes edits made with and without them
      // and undo has to cope with both.
      if (Pick(2) == 0) {
        O.Include(soUseTabCharacter);
      } else {
        O.Exclude(soUseTabCharacter);
      }
      M->SetOptions(O);
      const int Kind = Pick(20);
      // Kinds 15 and 19 have no case of their own and fall to the default, DeleteWordLeft.
      switch (Kind) {
        case 0: Type("x y"); break;
        case 1: M->PressEnter(); break;
        case 2: M->DeleteCharLeft(); break;
        case 3: M->DeleteWordRight(); break;
        case 4: M->DeleteLine(); break;
        case 5: M->PressTab(); break;
        case 6: M->PressShiftTab(); break;
        case 7:
        case 8: {
          const bool Column = Kind == 8;
          // Pick is drawn once, in the loop's start, and the loop runs down to 0: one to three
          // moves down here, and one to five to the right below.
          for (int I = Pick(3); I >= 0; --I) {
            Column ? M->MarkColDown() : M->MarkDown();
          }
          for (int I = Pick(5); I >= 0; --I) {
            Column ? M->MarkColRight() : M->MarkRight();
          }
          M->CutBlock();
          // The cut may have removed lines, so the target is picked from the present number of
          // lines and not from Count.
          M->JumpTo(0, Pick(std::max<Integer>(M->GetStrCount(), 1)));
          M->PasteBlock();
          break;
        }
        case 9: {
          const bool Column = Pick(2) == 0;
          Column ? M->MarkColDown() : M->MarkDown();
          Column ? M->MarkColRight() : M->MarkRight();
          M->CopyBlock();
          // Copying leaves the text unchanged, so Count still holds here.
          M->JumpTo(1, Pick(Count));
          M->PasteBlock();
          break;
        }
        case 10: {
          M->MarkDown();
          M->MarkRight();
          TStringsOptions P = M->Options();
          // The block has to outlast the caret's jump to the target. The option is taken out again
          // after the move, so that later steps run without it.
          P.Include(soPersistentBlocks);
          M->SetOptions(P);
          M->JumpTo(0, Pick(Count));
          (void)M->MoveBlock();  // a move onto the block itself is refused; the replay compares either outcome
          P.Exclude(soPersistentBlocks);
          M->SetOptions(P);
          break;
        }
        case 11:
          M->MarkWordRight();
          M->UpperCaseBlock();
          break;
        case 12: M->ToggleLineCase(); break;
        case 13: M->CapitalizeWord(); break;
        case 14:
          // Replaces one occurrence at most. The result is ignored because the text may hold no
          // match; the checks below apply either way.
          GetSearchOptions()->ReplaceAll = false;
          (void)M->Replace();
          break;
        case 16: M->DeleteToLineBegin(); break;
        case 17:
          M->MarkColDown();
          M->MarkColRight();
          M->DeleteBlock();
          break;
        case 18:
          M->MarkDown();
          M->MarkDown();
          Pick(2) == 0 ? M->IndentBlock() : M->OutDentBlock();
          break;
        default: M->DeleteWordLeft(); break;
      }
      const std::vector<std::string> After = Lines();
      // The caret and the selection stay in range: on a line of the text (or the one after it) and never left of
      // column 0.
      const auto LineCount = static_cast<Integer>(After.size());
      const TPoint Caret = M->GetCaretPoint();
      ASSERT_TRUE(Caret.X >= 0 && Caret.Y >= 0 && Caret.Y <= LineCount)
          << "caret " << Caret.X << "," << Caret.Y << " step " << Step << " kind " << Kind;
      if (M->SelectionType() != stNotSelected) {
        const TRect S = M->GetSelectionRect();
        // Left and Right are not compared with each other, since a block over several lines may
        // end left of the column where it began.
        ASSERT_TRUE(S.Left >= 0 && S.Top >= 0 && S.Right >= 0 && S.Top <= S.Bottom && S.Bottom <= LineCount)
            << "selection " << S.Left << "," << S.Top << "-" << S.Right << "," << S.Bottom << " step " << Step
            << " kind " << Kind;
      }
      // Every changed line lies in a notified range.
      for (std::size_t I = 0; I < std::max(Before.size(), After.size()); ++I) {
        const bool Changed = I >= Before.size() || I >= After.size() || Before[I] != After[I];
        if (!Changed) {
          continue;
        }
        bool Covered = false;
        for (const auto& Call : Listener.Calls) {
          Covered = Covered || (Call.First <= static_cast<Integer>(I) && static_cast<Integer>(I) <= Call.Last) ||
                    (I >= After.size() && Call.State.Contains(msCountChanged));
        }
        ASSERT_TRUE(Covered) << "line " << I << " step " << Step << " kind " << Kind;
      }
      // Colour data is as long as its line.
      for (Integer I = 0; I < M->GetStrCount(); ++I) {
        const TStringItem* Item = M->GetStringItem(I);
        // Items that are neither marked as parsed nor hold colour data are passed over, as they
        // have nothing to compare yet. An item marked as parsed with text but no colour data
        // fails.
        if (Item->ItemState.Contains(isWasParsed) || !Item->ColorData.empty()) {
          ASSERT_EQ(Item->ColorData.size(), Item->Text.size()) << "line " << I << " step " << Step << " kind " << Kind;
        }
      }
    }
    const std::vector<std::string> Edited = Lines();
    while (M->UndoAvailable()) {
      M->Undo();
    }
    EXPECT_EQ(Lines(), Loaded);
    while (M->RedoAvailable()) {
      M->Redo();
    }
    EXPECT_EQ(Lines(), Edited);
  }
  // The listener and the parser are locals of this test while the memo belongs to the fixture, so
  // both are detached before they go.
  M->UnregisterNotifier(Listener.Method());
  M->SetSyntaxParser(nullptr);
}
