// The editor's selection: allowed kinds, normalising, what counts as inside, the selection as lines and
// extending it by caret moves.
#include "tests/editor/EditorWindowSupport.h"

#include "editor/Easyutils.h"

namespace {

// The three lines are 3, 11 and 15 characters long. Many cases below depend on a column lying
// inside one line and past the end of another.
class Selection : public EditorWindowTest {
protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    Edit->GetLines()->SetText("abc\r\nsecond line\r\nthird line here");
  }
};

// Requested is the kind asked for and Result what is left of it under the mode and word wrap. Name
// becomes part of the test's name, so it must have no spaces.
struct TKindCase {
  const char* Name;
  TEasyBlockSelMode Mode;
  bool Wrap;
  TEasySelType Requested;
  TEasySelType Result;
};

class SelectionKinds : public EditorWindowTest, public ::testing::WithParamInterface<TKindCase> {};

TEST_P(SelectionKinds, FollowTheBlockSelectionMode) {
  const TKindCase& C = GetParam();
  Edit->SetBlockSelMode(C.Mode);
  Edit->SetWordWrap(C.Wrap);
  // CheckSelType corrects its argument in place, so the requested kind is copied first.
  TEasySelType T = C.Requested;
  Edit->CheckSelType(T);
  EXPECT_EQ(T, C.Result);
}

// Word wrap rules out block selections. A mode that allows only blocks then leaves nothing, while
// one that allows both falls back to a stream. Without wrapping, a single-kind mode turns the
// other kind into its own, but slNone is never turned into a selection.
INSTANTIATE_TEST_SUITE_P(
    Modes, SelectionKinds,
    ::testing::Values(TKindCase{"StreamOnly", TEasyBlockSelMode::bsStream, false, slBlock, slStream},
                      TKindCase{"BlockOnly", TEasyBlockSelMode::bsBlock, false, slStream, slBlock},
                      TKindCase{"BlockWhileWrapping", TEasyBlockSelMode::bsBlock, true, slStream, slNone},
                      TKindCase{"NoneAtAll", TEasyBlockSelMode::bsNone, false, slStream, slNone},
                      TKindCase{"BothKeepsBlock", TEasyBlockSelMode::bsBoth, false, slBlock, slBlock},
                      TKindCase{"BothWhileWrapping", TEasyBlockSelMode::bsBoth, true, slBlock, slStream},
                      TKindCase{"NoneStaysNone", TEasyBlockSelMode::bsStream, false, slNone, slNone}),
    [](const ::testing::TestParamInfo<TKindCase>& I) { return std::string(I.param.Name); });

TEST_F(Selection, ABackwardOrEmptyRangeIsNoSelection) {
  // On one line a start at 5 and an end at 2 run backward. The range is dropped and not swapped,
  // and the rectangle is cleared with it.
  Edit->SetSelection(Rect(5, 1, 2, 1), slStream);
  EXPECT_EQ(Edit->SelType, slNone);
  EXPECT_TRUE(IsNullRect(Edit->SelRect));
  Edit->SetSelection(Rect(2, 1, 2, 1), slBlock);
  EXPECT_EQ(Edit->SelType, slBlock) << "a one-column block";
  TEasyEditorOptions O = Edit->Options();
  // With this option the right column no longer counts, so a block from 2 to 2 has no width,
  // although it covers two lines.
  O.Include(eoReduceBlockSel);
  Edit->SetOptions(O);
  Edit->SetSelection(Rect(2, 1, 2, 2), slBlock);
  EXPECT_EQ(Edit->SelType, slNone) << "empty when the right column is left out";
  // The range set below is a valid stream, so it is the switched-off option alone that refuses it.
  O.Exclude(eoEnableSelection);
  Edit->SetOptions(O);
  Edit->SetSelection(Rect(0, 0, 2, 1), slStream);
  EXPECT_EQ(Edit->SelType, slNone);
}

TEST_F(Selection, InsideAStreamRunsFromStartToBeforeEnd) {
  Edit->SetSelection(Rect(2, 0, 4, 2), slStream);
  EXPECT_FALSE(Edit->InsideBlock(1, 0));
  EXPECT_TRUE(Edit->InsideBlock(2, 0));
  EXPECT_TRUE(Edit->InsideBlock(40, 1));
  EXPECT_TRUE(Edit->InsideBlock(3, 2));
  EXPECT_FALSE(Edit->InsideBlock(4, 2));
  Edit->SetSelection(Rect(1, 1, 3, 2), slBlock);
  EXPECT_TRUE(Edit->InsideBlock(3, 2)) << "the right column belongs to a block";
  EXPECT_FALSE(Edit->InsideBlock(4, 1));
  EXPECT_FALSE(Edit->InsideBlock(2, 0));
}

TEST_F(Selection, TheSelectionAsLines) {
  // Columns 1 to 5 are asked for but "abc" ends after column 2, so three blanks fill the rest.
  Edit->SetSelection(Rect(1, 0, 6, 0), slStream);
  ASSERT_EQ(Edit->SelStrings()->Count(), 1);
  EXPECT_EQ(Edit->SelStrings()->Get(0), "bc   ") << "beyond the line end pads with spaces";
  // The start lies past the end of "abc". Where a stream goes on to the next line there is no
  // padding, so the first entry is empty.
  Edit->SetSelection(Rect(4, 0, 5, 2), slStream);
  ASSERT_EQ(Edit->SelStrings()->Count(), 3);
  EXPECT_EQ(Edit->SelStrings()->Get(0), "");
  EXPECT_EQ(Edit->SelStrings()->Get(1), "second line");
  EXPECT_EQ(Edit->SelStrings()->Get(2), "third");
  Edit->SetSelection(Rect(1, 1, 3, 2), slBlock);
  EXPECT_EQ(Edit->SelStrings()->Get(0), "eco");
  EXPECT_EQ(Edit->SelStrings()->Get(1), "hir");
  // None of these three calls may reach the text. Only Clear does, by removing columns 1 to 3 on
  // both lines: "second line" keeps "s" and "nd line".
  Edit->SelStrings()->Delete(0);
  Edit->SelStrings()->Insert(0, "x");
  Edit->SelStrings()->Exchange(0, 1);
  EXPECT_EQ(Edit->GetLines()->Get(1), "second line") << "the list cannot be edited";
  Edit->SelStrings()->Clear();
  EXPECT_EQ(Edit->GetLines()->Get(1), "snd line") << "clearing the list deletes the selected text";
  EXPECT_EQ(Edit->GetLines()->Get(2), "td line here");
  EXPECT_EQ(Edit->SelType, slNone);
}

TEST_F(Selection, CaretMovesExtendTheSelectionFromItsMovingEnd) {
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  Source->JumpTo(2, 1);
  // Both moves read the caret when they are run, not when they are defined, so the second starts
  // where the first ended.
  auto Right = [&] { Source->JumpTo(Source->CurrentPosition.X + 3, Source->CurrentPosition.Y); };
  auto Up = [&] { Source->JumpTo(Source->CurrentPosition.X, Source->CurrentPosition.Y - 1); };
  // SelectBlock is given the position before the move and runs the move itself. From 2 the caret
  // goes to 5, and the selection spans what lies between.
  Edit->SelectBlock(Edit->SelType, slStream, Source->CurrentPosition, 0, Right, false);
  EXPECT_EQ(Edit->SelType, slStream);
  EXPECT_EQ(Edit->SelRect.Left, 2);
  EXPECT_EQ(Edit->SelRect.Right, 5);
  // The caret is the moving end: it goes from (5, 1) to (5, 0) while (2, 1) stays fixed. The
  // corners are ordered by line first, so a left column of 5 with a right column of 2 is valid
  // here.
  Edit->SelectBlock(Edit->SelType, slStream, Source->CurrentPosition, 0, Up, false);
  EXPECT_EQ(Edit->SelRect.Top, 0) << "moving above the start swaps the corners";
  EXPECT_EQ(Edit->SelRect.Left, 5);
  EXPECT_EQ(Edit->SelRect.Bottom, 1);
  EXPECT_EQ(Edit->SelRect.Right, 2);
}

TEST_F(Selection, ExtendingBackPastTheStartOfOneLineKeepsTheSelectionAlsoWhenWrapping) {
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  for (const bool Wrap : {false, true}) {
    Edit->SetWordWrap(Wrap);
    // Each round must start without a selection, or the second would extend what the first one
    // left.
    Edit->SetSelType(slNone);
    Source->JumpTo(5, 1);
    auto Right = [&] { Source->JumpTo(Source->CurrentPosition.X + 3, 1); };
    auto Back = [&] { Source->JumpTo(Source->CurrentPosition.X - 5, 1); };
    Edit->SelectBlock(Edit->SelType, slStream, Source->CurrentPosition, 0, Right, false);
    // The caret went from 5 to 8 and now goes back to 3, past the fixed end at 5. The selection
    // becomes columns 3 and 4 of "second line", which is "on".
    Edit->SelectBlock(Edit->SelType, slStream, Source->CurrentPosition, 0, Back, false);
    EXPECT_EQ(Edit->SelType, slStream) << "wrap " << Wrap;
    EXPECT_TRUE(Edit->SelRect.Left == 3 && Edit->SelRect.Right == 5 && Edit->SelRect.Top == 1 &&
                Edit->SelRect.Bottom == 1)
        << "wrap " << Wrap << ": the old start is the end now";
    EXPECT_EQ(Edit->GetSelText(), "on");
  }
}

}  // namespace
