// Navigation and the caret: the kept column of vertical moves, Home and End, word moves, page moves that keep
// the caret's place on the screen, the view following the caret, and the layer's caret itself.
#include "tests/editor/EditorInputSupport.h"

#include "platform/graphics/Caret.h"

namespace {

using Navigation = EditorInputTest;

// Moves the caret with keys and calls, and checks its place in the text together with the first
// visible line, WindowLine. Expected views are worked out from ScrollPageSize, so they hold for
// whatever number of rows the window shows. Several steps build on the caret and view left by the
// step before, so their order matters. The last tests cover a caret placed before its window
// exists and the real caret, which is compared with the pixel position the editor computes.
std::string Numbered(int Count) {
  std::string S;
  for (int I = 0; I < Count; ++I) {
    // The last line gets no break, so the text has exactly Count lines; the page test relies on
    // that when it expects the last top line at 100 - Rows.
    S += "line " + std::to_string(I) + (I + 1 < Count ? "\n" : "");
  }
  return S;
}

TEST_F(Navigation, AVerticalMoveKeepsItsColumnOverShortLinesUntilAHorizontalMove) {
  TEasyEditorOptions O = Edit->Options();
  O.Include(eoKeepColumn);
  Edit->SetOptions(O);
  TEasySourceOptions S = Edit->GetSourceOptions();
  // With this option off the caret cannot stand past a line's end, which is what forces it from
  // column 10 to 2 on "ab".
  S.Exclude(srBeyondEol);
  Edit->SetSourceOptions(S);
  SetText("a long line of text\nab\nanother long line\nxy\nthe last long line");
  Caret(10, 0);
  Key(VK_DOWN);
  EXPECT_TRUE(SamePoint(Pos(), 2, 1)) << "limited by the short line";
  Key(VK_DOWN);
  EXPECT_TRUE(SamePoint(Pos(), 10, 2)) << "the remembered column comes back";
  Key(VK_DOWN);
  // Down put the caret at column 2, the end of "xy". Left moves it to 1, and this replaces the
  // remembered 10.
  Key(VK_LEFT);
  EXPECT_TRUE(SamePoint(Pos(), 1, 3));
  Key(VK_DOWN);
  EXPECT_TRUE(SamePoint(Pos(), 1, 4)) << "a horizontal move forgets the column";
  Key(VK_DOWN);
  EXPECT_EQ(Pos().Y, 4) << "Down on the last line stays";
  Caret(3, 0);
  Key(VK_UP);
  EXPECT_TRUE(SamePoint(Pos(), 3, 0)) << "Up on the first line stays";
}

TEST_F(Navigation, HomeEndAndWordMoves) {
  TEasySourceOptions S = Edit->GetSourceOptions();
  // On only while loading, so that the first line keeps the trailing blanks that End has to stop
  // before.
  S.Include(srLeaveTrailSpaces);
  Edit->SetSourceOptions(S);
  SetText("first line  \n  second word\nlast");
  S.Exclude(srLeaveTrailSpaces);
  Edit->SetSourceOptions(S);
  Caret(3, 0);
  Key(VK_END);
  EXPECT_TRUE(SamePoint(Pos(), 10, 0)) << "End stops before trailing blanks";
  Key(VK_HOME);
  EXPECT_TRUE(SamePoint(Pos(), 0, 0));
  Key(VK_RIGHT, Ctrl());
  EXPECT_TRUE(SamePoint(Pos(), 6, 0)) << "word right lands on the next word";
  Caret(0, 1);
  Key(VK_LEFT, Ctrl());
  EXPECT_EQ(Pos().Y, 0) << "word left from a line start goes to the line above";
  Caret(0, 0);
  Key(VK_LEFT, Ctrl());
  EXPECT_TRUE(SamePoint(Pos(), 0, 0));
  Caret(4, 2);
  Key(VK_RIGHT, Ctrl());
  EXPECT_TRUE(SamePoint(Pos(), 4, 2)) << "word right at the end of the text stays";
  Key(VK_HOME, Ctrl());
  EXPECT_TRUE(SamePoint(Pos(), 0, 0));
  Key(VK_END, Ctrl());
  EXPECT_TRUE(SamePoint(Pos(), 4, 2));
  Edit->Navigate(42);
  EXPECT_TRUE(SamePoint(Pos(), 4, 2)) << "no selection, no move";
}

TEST_F(Navigation, PageDownAtTheEndKeepsTheCaretsPlaceOnTheScreen) {
  SetText(Numbered(100));
  const int Rows = Edit->ScrollPageSize().cy;
  // The caret starts on row 3, so the view needs more rows than that for the page moves to make
  // sense.
  ASSERT_GT(Rows, 5);
  Caret(2, 3);
  const TPoint Screen0 = Edit->TextToPixelPoint(Pos(), false);
  Key(VK_NEXT);
  // A page moves by one row less than the view holds, so one line stays in sight. View and caret
  // move by the same amount, which keeps the caret's row on the screen.
  EXPECT_EQ(Edit->WindowLine(), Rows - 1);
  EXPECT_EQ(Pos().Y, 3 + Rows - 1);
  EXPECT_EQ(Edit->TextToPixelPoint(Pos(), false).Y, Screen0.Y);
  // Rows is at least 6, so each page moves at least 5 lines and twenty pages are sure to reach the
  // end of 100 lines.
  for (int I = 0; I < 20; ++I) {
    Key(VK_NEXT);
  }
  const int LastTop = Edit->WindowLine();
  const TPoint Caret1 = Pos();
  EXPECT_EQ(LastTop, 100 - Rows) << "the view stops at its last page";
  EXPECT_EQ(Edit->TextToPixelPoint(Pos(), false).Y, Screen0.Y) << "the caret keeps its row on the screen";
  Key(VK_NEXT);
  EXPECT_EQ(Edit->WindowLine(), LastTop);
  EXPECT_TRUE(SamePoint(Pos(), Caret1.X, Caret1.Y));
  // PgUp near the top puts the caret on the first line.
  Edit->SetWindowLine(2);
  Caret(2, 4);
  Key(VK_PRIOR);
  EXPECT_EQ(Edit->WindowLine(), 0);
  EXPECT_EQ(Pos().Y, 0);
}

TEST_F(Navigation, TheViewFollowsTheCaretAndHideCaretScrollsInstead) {
  SetText(Numbered(200));
  Caret(0, 150);
  const int Rows = Edit->ScrollPageSize().cy;
  EXPECT_EQ(Edit->WindowLine(), 150 - Rows + 1);
  Edit->CenterCurrentLine(false);
  // Half of the remaining rows go above the line, rounded down: with 20 rows that is 9, and the
  // top is 141.
  EXPECT_EQ(Edit->WindowLine(), 150 - (Rows - 1) / 2);
  const int Top = Edit->WindowLine();
  Edit->CenterCurrentLine(true);
  EXPECT_EQ(Edit->WindowLine(), Top) << "a visible line is only kept visible";
  Edit->SetHideCaret(true);
  // With the caret hidden, Down moves the view by one line and leaves the position alone.
  Key(VK_DOWN);
  EXPECT_EQ(Edit->WindowLine(), Top + 1);
  EXPECT_EQ(Pos().Y, 150) << "the caret stays";
  Edit->SetHideCaret(false);
  Key(VK_DOWN, Ctrl());
  EXPECT_EQ(Edit->WindowLine(), Top + 2) << "Ctrl+Down scrolls with the caret in place";
  EXPECT_EQ(Pos().Y, 150);
}

// A jump made before the editor has its window (a document's first finding jumped to while the main window is not
// shown yet) brings the caret into view once the window is there.
TEST_F(Navigation, AJumpMadeBeforeTheWindowExistsIsInViewOnceItDoes) {
  auto* Late = new TEasyEdit(Form);
  Late->SetBounds(0, 0, 400, 200);
  std::string Text;
  for (int I = 0; I < 200; ++I) {
    Text += "\tline " + std::to_string(I) + " caf\xC3\xA9\r\n";
  }
  Late->GetLines()->SetTextBuffer(Text.data(), Text.size());
  // Without a parent the editor has no window yet, which is the condition the jump below is meant
  // to meet.
  ASSERT_FALSE(Late->HandleAllocated());
  Late->GetEditSource()->JumpTo(3, 150);
  Late->SetParent(Form);
  // The window is created only here, after the jump, and the idle run then lets the view settle.
  Late->HandleNeeded();
  Harness::RunUntilIdle();
  ASSERT_TRUE(Late->HandleAllocated());
  // At least one row is assumed, so that the range checked below is never empty.
  const int Rows = std::max(Late->ScrollPageSize().cy, 1);
  EXPECT_LE(Late->WindowLine(), 150);
  EXPECT_GT(Late->WindowLine() + Rows, 150) << "the view stayed at line " << Late->WindowLine() + 1;
}

TEST_F(Navigation, TheCaretIsTheLayersAndFollowsFocus) {
  SetText("abc\ndef");
  Caret(2, 1);
  TPoint P{0, 0};
  // Asks the platform layer where its caret is, to compare that with the editor's own calculation.
  ASSERT_TRUE(GetCaretPos(&P));
  const TPoint Expected = Edit->TextToPixelPoint(TPoint{2, 1}, false);
  EXPECT_TRUE(SamePoint(P, Expected.X, Expected.Y));
  EXPECT_GT(Edit->CaretHeight, 0);
  TEasyEdit* Other = NewEditor(0, 420, 300, 60);
  Other->SetFocus();
  Harness::RunUntilIdle();
  // A width of 0 means that the editor has no caret at the moment.
  EXPECT_EQ(Edit->CaretWidth, 0) << "the caret went with the focus";
  Edit->SetFocus();
  Harness::RunUntilIdle();
  ASSERT_TRUE(GetCaretPos(&P));
  EXPECT_TRUE(SamePoint(P, Expected.X, Expected.Y));
  // The overwrite caret is a character wide.
  TEasyEditorOptions O = Edit->Options();
  O.Include(eoOverwriteCaret);
  Edit->SetOptions(O);
  Key(VK_INSERT);
  EXPECT_EQ(Edit->CaretWidth, Edit->Painter()->GetDefaultCharWidth());
  // Back to insert mode, which is shared by all editors; the caret returns to its normal width of
  // 2.
  Key(VK_INSERT);
  EXPECT_EQ(Edit->CaretWidth, 2);
}

}  // namespace
