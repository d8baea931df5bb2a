// Tests of bookmarks and line styles following edits, and of bracket matching.
#include "editor/Easyeditsource.h"

#include "EditorTestSupport.h"
#include "platform/classes/Streams.h"

#include <gtest/gtest.h>

namespace {
// Loads small texts into an edit source, edits them at chosen places and checks where numbered
// bookmarks and line styles end up. The fixture starts with three lines of ten characters and
// bookmark 1 in the middle one; most tests move the caret with JumpTo, edit, and read the mark
// back. A table drives the bookmark list directly with the position changes an edit announces,
// without any text. Bracket matching is tested on sources of its own. Points are column first,
// then line, both counted from 0.
void Load(TCustomEasyEditSource& S, const std::string& Text) {
  TStringStream In(Text);
  S.LoadFromStream(&In);
}

// The result of FindBookMark is dropped: a missing bookmark shows up as the (-1, -1) it writes to
// P, so a comparison with a real place fails.
TPoint Mark(TCustomEasyEditSource& S, int Number) {
  TPoint P;
  S.FindBookMark(Number, P);
  return P;
}
}  // namespace

class EasyBookMarks : public ::testing::Test {
protected:
  void SetUp() override {
    Load(S, "0123456789\nabcdefghij\nklmnopqrst");
    S.SetBookMark(1, TPoint{5, 1});
  }
  // The owner is declared before the reference, since members are initialised in that order and S
  // binds to the object it holds.
  TOwned<TEasyEditSource> SOwned{nullptr};
  TEasyEditSource& S = *SOwned;
};

TEST_F(EasyBookMarks, InsertingBeforeMovesAndAfterLeaves) {
  S.JumpTo(2, 1);
  // Three characters at column 2 push the mark from 5 to 8. The second insertion, at column 9,
  // lies behind it and changes nothing.
  S.InsertString("xyz");
  EXPECT_EQ(Mark(S, 1), (TPoint{8, 1}));
  S.JumpTo(9, 1);
  S.InsertString("!");
  EXPECT_EQ(Mark(S, 1), (TPoint{8, 1}));
}

TEST_F(EasyBookMarks, DeletingAtTheMarkLeavesItAndBeforeMovesIt) {
  S.JumpTo(5, 1);
  // Columns 5 and 6 go, starting exactly at the mark, so it stays. Deleting two characters at
  // column 1 then takes it from 5 to 3.
  S.DeleteString(2);
  EXPECT_EQ(Mark(S, 1), (TPoint{5, 1}));
  S.JumpTo(1, 1);
  S.DeleteString(2);
  EXPECT_EQ(Mark(S, 1), (TPoint{3, 1}));
}

TEST_F(EasyBookMarks, BreaksAndJoinsCarryMarksBetweenLines) {
  S.SetBookMark(2, TPoint{1, 2});
  S.JumpTo(3, 1);
  // Mark 1 stands two columns behind the break at 3, so it lands at column 2 of the new line. Mark
  // 2 only moves down a line, and the join takes both back.
  S.BreakString();
  EXPECT_EQ(Mark(S, 1), (TPoint{2, 2}));
  EXPECT_EQ(Mark(S, 2), (TPoint{1, 3}));
  S.JumpTo(3, 1);
  S.JoinStrings();
  EXPECT_EQ(Mark(S, 1), (TPoint{5, 1}));
  EXPECT_EQ(Mark(S, 2), (TPoint{1, 2}));
}

// A change at (X, Y) of DX columns and DY lines, as the source announces it: text removed runs from (X, Y) to
// (X - DX, Y - DY). A bookmark goes with the text around it; one inside removed text goes to where the removal began.
TEST(EasyBookMarkList, MarksFollowInsertionsAndDeletions) {
  struct TCase {
    const char* Name;
    int X, Y, DX, DY;
    TPoint Before, After;
  };
  const TCase Cases[] = {
      {"typed: before", 4, 2, 3, 0, {3, 2}, {3, 2}},
      {"typed: at the place", 4, 2, 3, 0, {4, 2}, {7, 2}},
      {"typed: after", 4, 2, 3, 0, {6, 2}, {9, 2}},
      {"typed: another line", 4, 2, 3, 0, {6, 3}, {6, 3}},
      {"deleted in a line: before", 4, 2, -3, 0, {3, 2}, {3, 2}},
      {"deleted in a line: at its start", 4, 2, -3, 0, {4, 2}, {4, 2}},
      {"deleted in a line: inside", 4, 2, -3, 0, {5, 2}, {4, 2}},
      {"deleted in a line: at its end", 4, 2, -3, 0, {7, 2}, {4, 2}},
      {"deleted in a line: after", 4, 2, -3, 0, {9, 2}, {6, 2}},
      {"deleted in a line: another line", 4, 2, -3, 0, {5, 3}, {5, 3}},
      {"line broken: before", 4, 2, -4, 1, {3, 2}, {3, 2}},
      {"line broken: at the break", 4, 2, -4, 1, {4, 2}, {0, 3}},
      {"line broken: after", 4, 2, -4, 1, {6, 2}, {2, 3}},
      {"line broken: below", 4, 2, -4, 1, {1, 3}, {1, 4}},
      {"lines joined: before", 6, 2, 6, -1, {5, 2}, {5, 2}},
      {"lines joined: at the join", 6, 2, 6, -1, {6, 2}, {6, 2}},
      {"lines joined: past the first line's end", 6, 2, 6, -1, {8, 2}, {6, 2}},
      {"lines joined: start of the next line", 6, 2, 6, -1, {0, 3}, {6, 2}},
      {"lines joined: in the next line", 6, 2, 6, -1, {2, 3}, {8, 2}},
      {"lines joined: below", 6, 2, 6, -1, {1, 4}, {1, 3}},
      {"empty line joined: on it", 0, 2, 0, -1, {0, 2}, {0, 2}},
      {"empty line joined: on the next line", 0, 2, 0, -1, {3, 3}, {3, 2}},
      // From (4, 2) to (3, 5).
      {"lines deleted: line above", 4, 2, 1, -3, {8, 1}, {8, 1}},
      {"lines deleted: before", 4, 2, 1, -3, {3, 2}, {3, 2}},
      {"lines deleted: at its start", 4, 2, 1, -3, {4, 2}, {4, 2}},
      {"lines deleted: inside its first line", 4, 2, 1, -3, {9, 2}, {4, 2}},
      {"lines deleted: a middle line's start", 4, 2, 1, -3, {0, 3}, {4, 2}},
      {"lines deleted: inside another middle line", 4, 2, 1, -3, {7, 4}, {4, 2}},
      {"lines deleted: inside its last line", 4, 2, 1, -3, {2, 5}, {4, 2}},
      {"lines deleted: at its end", 4, 2, 1, -3, {3, 5}, {4, 2}},
      {"lines deleted: after on its last line", 4, 2, 1, -3, {6, 5}, {7, 2}},
      {"lines deleted: below", 4, 2, 1, -3, {2, 7}, {2, 4}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TEasyBookMarkList List;
    List.SetBookMark(C.Before, 1);
    // The result must be true exactly when the mark changed place; a mark inside another line or
    // before the change gives false.
    const bool Moved = List.UpdatePosition(C.X, C.Y, C.DX, C.DY);
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Mark(0)->Char, C.After.X);
    EXPECT_EQ(List.Mark(0)->Line, C.After.Y);
    EXPECT_EQ(Moved, C.Before != C.After);
  }
}

// Delete at the end of an empty line joins the next line to it: the empty line's bookmark and style stay on it.
TEST_F(EasyBookMarks, JoiningToAnEmptyLineKeepsItsMarkAndStyle) {
  Load(S, "ab\n\ncd\nef");
  S.SetBookMark(1, TPoint{0, 1});
  S.SetBookMark(2, TPoint{1, 2});
  S.SetLineStyle(1, 3);
  S.SetLineStyle(3, 4);
  S.JumpTo(0, 1);
  S.JoinStrings();
  ASSERT_EQ(S.Strings()->GetStr(1), "cd");
  EXPECT_EQ(Mark(S, 1), (TPoint{0, 1}));
  EXPECT_EQ(Mark(S, 2), (TPoint{1, 1}));
  EXPECT_EQ(S.GetLineStyle(0), -1);
  EXPECT_EQ(S.GetLineStyle(1), 3);
  EXPECT_EQ(S.GetLineStyle(2), 4);
}

// A line's style goes with the line: a join takes the joined line's style onto the line it joins, at column 0.
TEST_F(EasyBookMarks, AJoinedLinesStyleMovesOntoTheLineItJoins) {
  S.SetLineStyle(2, 4);
  // Column 10 is the end of "abcdefghij". A bookmark at the start of the next line would land at
  // that column, but a line style has to sit at column 0.
  S.JumpTo(10, 1);
  S.JoinStrings();
  ASSERT_EQ(S.LineStyles()->Count(), 1);
  EXPECT_EQ(S.LineStyles()->Mark(0)->Line, 1);
  EXPECT_EQ(S.LineStyles()->Mark(0)->Char, 0);
}

TEST_F(EasyBookMarks, ToggleSetsClearsAndMoves) {
  // Mark 1 is on this line already, at column 5. Toggling anywhere on its line clears it; toggling
  // on another line, as below, moves it.
  S.ToggleBookMark(1, TPoint{0, 1});
  TPoint P;
  EXPECT_FALSE(S.FindBookMark(1, P));
  EXPECT_EQ(P, (TPoint{-1, -1}));
  S.ToggleBookMark(1, TPoint{2, 0});
  S.ToggleBookMark(1, TPoint{4, 2});
  EXPECT_EQ(Mark(S, 1), (TPoint{4, 2}));
  EXPECT_EQ(S.GetLineBookMark(2), 1);
  EXPECT_EQ(S.GetLineBookMark(0), -1);
  EXPECT_EQ(S.MaxBookMarkNumber(), 1);
  S.GoToBookmark(1);
  EXPECT_EQ(S.CurrentPosition, (TPoint{4, 2}));
  // A negative number is no bookmark, so the count stays at the one that was set.
  S.ToggleBookMark(-1, TPoint{0, 0});
  EXPECT_EQ(S.BookMarks()->Count(), 1);
}

TEST_F(EasyBookMarks, LineStylesStayOnTheBrokenLineUnlessTheBreakIsAtColumnZero) {
  TNotifyRecorder R(&S);
  S.SetLineStyle(1, 3);
  EXPECT_TRUE(R.LastState.Contains(csLineStyleChanged));
  // 0 is a real style; a line without one reports -1.
  S.SetLineStyle(2, 0);
  S.JumpTo(4, 1);
  S.BreakString();
  EXPECT_EQ(S.GetLineStyle(1), 3);
  EXPECT_EQ(S.GetLineStyle(2), -1);
  EXPECT_EQ(S.GetLineStyle(3), 0);
  S.JumpTo(0, 1);
  S.BreakString();
  EXPECT_EQ(S.GetLineStyle(1), -1);
  EXPECT_EQ(S.GetLineStyle(2), 3);
  EXPECT_EQ(S.GetLineStyle(4), 0);
  // Toggling the style a line already has removes it.
  S.ToggleLineStyle(2, 3);
  EXPECT_EQ(S.GetLineStyle(2), -1);
  S.Clear();
  EXPECT_EQ(S.BookMarks()->Count(), 0);
  EXPECT_EQ(S.LineStyles()->Count(), 0);
  EXPECT_EQ(S.Strings()->Count(), 0);
}

TEST(EasyBrackets, FindsPartnersAcrossNestingAndLines) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  Load(S, "f(a(b)c)\n{\n  [x]\n}");
  TPoint P{1, 0};
  // P goes in as the place of the given bracket and comes out as its partner's. The inner pair at
  // columns 3 and 5 is skipped, so the partner of column 1 is column 7.
  EXPECT_TRUE(S.FindCloseBracket('(', P));
  EXPECT_EQ(P, (TPoint{7, 0}));
  EXPECT_TRUE(S.FindOpenBracket(')', P));
  EXPECT_EQ(P, (TPoint{1, 0}));
  P = TPoint{0, 1};
  EXPECT_TRUE(S.FindCloseBracket('{', P));
  EXPECT_EQ(P, (TPoint{0, 3}));
  EXPECT_TRUE(S.FindOpenBracket('}', P));
  EXPECT_EQ(P, (TPoint{0, 1}));
  Load(S, "(a(b)");
  P = TPoint{0, 0};
  // The inner bracket uses up the only closing one. Without a partner the call gives false and
  // leaves P where it was.
  EXPECT_FALSE(S.FindCloseBracket('(', P));
  EXPECT_EQ(P, (TPoint{0, 0}));
  EXPECT_FALSE(S.FindCloseBracket('x', P));
}
