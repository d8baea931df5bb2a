// What the painter draws, read back as pictures: combining marks on their base character's cell, emoji from a
// face that has them, dividers between lines (not between the rows of a wrapped line) and the current line's
// frame; and the advance buffer of a painter that has measured nothing yet.
#include "tests/editor/EditorWindowSupport.h"

#include "editor/Easyeditgutter.h"
#include "editor/Easyutils.h"

#include <vector>

namespace {

class PainterDraw : public EditorWindowTest {
protected:
  // The caret stands on a line of its own after the text, out of the cells the tests compare.
  void Open(const std::string& Text) {
    Edit->Font()->SetColor(clBlack);
    Edit->SetColor(clWhite);
    Edit->SetUtf8(true);
    const std::string All = Text + "\n.";
    Edit->GetLines()->SetTextBuffer(All.data(), All.size());
    Edit->GetEditSource()->JumpTo(0, Edit->GetLines()->Count() - 1);
  }
  TRect Cells(int From, int To, int Row) {
    TEasyPainter* P = Edit->EasyPainter();
    const int L = Edit->GetLeftIndent();
    return Rect(L + From * P->CharWidth(), Row * P->LineHeight(), L + To * P->CharWidth(), (Row + 1) * P->LineHeight());
  }
  // The pixels of a rectangle of the client area, row by row.
  static std::vector<std::uint32_t> Pixels(const Harness::TSavedImage& Image, TPoint O, const TRect& R) {
    std::vector<std::uint32_t> Out;
    for (int Y = R.Top; Y < R.Bottom; ++Y) {
      for (int X = R.Left; X < R.Right; ++X) {
        Out.push_back(Image.At(O.X + X, O.Y + Y));
      }
    }
    return Out;
  }
  // Whether any pixel of the rectangle is darker than a light grey (glyphs are antialiased).
  static bool Inked(const Harness::TSavedImage& Image, TPoint O, const TRect& R) {
    return CellHasNear(Image, O, R, Argb(clBlack), 150);
  }
};

// A combining mark (U+0301, U+0308, a Cyrillic letter's U+0301, two stacked on one letter) takes no cell: the
// character after it stands where it would stand without the mark, the mark's ink lies on its base's cell, and
// the mouse and the caret's pixels agree. The marks' lines carry a tab, wide characters and Greek.
TEST_F(PainterDraw, ACombiningMarkIsDrawnOnItsBaseCharactersCell) {
  const std::string Marked = "e\xCC\x81x\t\xD0\xB0\xCC\x81\xE6\x97\xA5u\xCC\x88\xCC\x81z \xCE\xB1";
  const std::string Plain = "ex\t\xD0\xB0\xE6\x97\xA5uz \xCE\xB1";
  Open(Marked + "\n" + Plain);
  const Harness::TSavedImage Image = Snapshot(Edit, "painter_marks.png");
  const TPoint O = ClientOrigin(Edit);
  // e, x, the tab to cell 8, а, 日 (two cells), u, z, a blank, α: fourteen cells on both lines.
  const struct {
    int From, To;
    bool SameAsPlain;
    const char* What;
  } Checks[] = {{0, 1, false, "e with its acute accent"},    {1, 2, true, "x right after it"},
                {8, 9, false, "Cyrillic a with its accent"}, {9, 11, true, "the wide character after it"},
                {11, 12, false, "u with two marks"},         {12, 14, true, "z and the blank after it"},
                {14, 15, true, "alpha at the end"}};
  for (const auto& C : Checks) {
    SCOPED_TRACE(C.What);
    const std::vector<std::uint32_t> Top = Pixels(Image, O, Cells(C.From, C.To, 0));
    const std::vector<std::uint32_t> Bottom = Pixels(Image, O, Cells(C.From, C.To, 1));
    EXPECT_EQ(Top == Bottom, C.SameAsPlain);
    EXPECT_TRUE(Inked(Image, O, Cells(C.From, C.To, 0)));
  }
  EXPECT_FALSE(Inked(Image, O, Cells(15, 20, 0))) << "nothing past the alpha";

  TEasyPainter* P = Edit->EasyPainter();
  const int W = P->CharWidth();
  // After "e" + U+0301 (byte 3) the text is one cell in; a click on the right half of the e lands after its
  // mark, never between the two.
  EXPECT_EQ(P->TextToPixelPoint(TPoint{3, 0}, TPoint{0, 0}, false, false).X, W);
  EXPECT_EQ(P->TextToPixelPoint(TPoint{1, 0}, TPoint{0, 0}, false, false).X, W);
  EXPECT_EQ(P->PixelToTextPoint(TPoint{W * 3 / 4, 0}, TPoint{0, 0}, EasyMaxInt, false, false, false, false).X, 3);
  EXPECT_EQ(P->PixelToTextPoint(TPoint{W / 4, 0}, TPoint{0, 0}, EasyMaxInt, false, false, false, false).X, 0);
}

TEST(Utf8MarkCells, AMarkTakesNoCellButAtTheTextsStart) {
  const struct {
    std::string Text;
    int Cells;
  } Rows[] = {{"e\xCC\x81", 1},
              {"\xCC\x81"
               "a",
               2},                              // nothing to sit on: a cell of its own
              {"\t\xCC\x81", 1},                // on the tab's last blank
              {"\xE6\x97\xA5\xE3\x82\x99", 2},  // a kana voicing mark on a wide character
              {"a\xE2\x80\x8D"
               "b",
               2}};  // a zero-width joiner
  for (const auto& R : Rows) {
    EXPECT_EQ(Utf8Cells(R.Text, 0, static_cast<int>(R.Text.size())), R.Cells) << R.Text;
  }
  // A place after a letter's cells comes after the marks on it.
  const std::string S = "e\xCC\x81\xCC\x88x";
  EXPECT_EQ(Utf8ByteAtCell(S, 0, 1, false), 5);
  EXPECT_EQ(Utf8ByteAtCell(S, 0, 2, false), 6);
  int Start = 0;
  EXPECT_EQ(Utf8CharAtCell(S, 0, 1, Start), 5);
  EXPECT_EQ(Start, 1);
}

// Emoji (a thumb and a rocket, both two cells wide) are drawn from a face that has them, not as the mark of a
// character no face has (U+2FFFD, wide too).
TEST_F(PainterDraw, EmojiAreDrawnFromAFaceThatHasThem) {
  Open("\xF0\x9F\x91\x8D\xF0\x9F\x9A\x80 caf\xC3\xA9\n\xF0\xAF\xBF\xBD\xF0\xAF\xBF\xBD caf\xC3\xA9");
  const Harness::TSavedImage Image = Snapshot(Edit, "painter_emoji.png");
  const TPoint O = ClientOrigin(Edit);
  for (const int Cell : {0, 2}) {
    SCOPED_TRACE(Cell == 0 ? "thumb" : "rocket");
    EXPECT_TRUE(Inked(Image, O, Cells(Cell, Cell + 2, 0)));
    EXPECT_NE(Pixels(Image, O, Cells(Cell, Cell + 2, 0)), Pixels(Image, O, Cells(Cell, Cell + 2, 1))) << "a box";
  }
  EXPECT_EQ(Pixels(Image, O, Cells(4, 10, 0)), Pixels(Image, O, Cells(4, 10, 1))) << "the text after them";
}

// Dividers part lines: with ldSeparateLines alone a wrapped line has one divider, at its first row's top; with
// ldSeparateWrapLines every row has one. The current line's frame (ldHighlightCurrentLine alone) runs over its
// first row's top and its last row's bottom.
TEST_F(PainterDraw, DividersAndTheCurrentLinesFramePartLinesNotRows) {
  Edit->SetBounds(0, 0, 300, 300);
  Edit->SetWordWrap(true);
  const TColor Red = static_cast<TColor>(RGB(255, 0, 0));
  Edit->LineDivider()->Pen()->SetColor(Red);
  Edit->LineDivider()->Brush()->SetColor(static_cast<TColor>(RGB(255, 255, 200)));
  // Line 1 wraps into several rows (a tab, Greek and Japanese among its words); lines 0 and 2 are one row each.
  Open("short\n" + std::string("\xCE\xB1\xCE\xB2\xCE\xB3 words\tand \xE6\x97\xA5\xE6\x9C\xAC ") +
       std::string(120, 'w') + " end\nlast");
  Edit->SetFocus();
  Edit->GetEditSource()->JumpTo(0, 1);
  Harness::RunUntilIdle();
  TEasyWrapList* List = Edit->WrapList();
  const int First = List->IndexFromPoint(TPoint{0, 1}, false);
  const int Last = List->IndexFromPoint(TPoint{0, 2}, false) - 1;
  ASSERT_GE(Last - First, 2) << "line 1 wraps into three rows or more";
  const int H = Edit->EasyPainter()->LineHeight();
  const TPoint O = ClientOrigin(Edit);
  const int X = Edit->GetLeftIndent() + 2 * Edit->EasyPainter()->CharWidth();
  auto RedAt = [&](const Harness::TSavedImage& Image, int Y) { return Image.At(O.X + X, O.Y + Y) == Argb(Red); };

  Edit->LineDivider()->SetOptions(TEasyLineDividerOptions{ldSeparateLines});
  Harness::TSavedImage Image = Snapshot(Edit, "painter_separate_lines.png");
  EXPECT_TRUE(RedAt(Image, First * H)) << "the wrapped line's first row";
  for (int Row = First + 1; Row <= Last; ++Row) {
    EXPECT_FALSE(RedAt(Image, Row * H)) << "row " << Row << " of the wrapped line";
  }
  EXPECT_TRUE(RedAt(Image, (Last + 1) * H)) << "the next line";

  Edit->LineDivider()->SetOptions(TEasyLineDividerOptions{ldSeparateWrapLines});
  Image = Snapshot(Edit, "painter_separate_rows.png");
  for (int Row = First; Row <= Last + 1; ++Row) {
    EXPECT_TRUE(RedAt(Image, Row * H)) << "row " << Row;
  }

  Edit->LineDivider()->SetOptions(TEasyLineDividerOptions{ldHighlightCurrentLine});
  Image = Snapshot(Edit, "painter_current_line_frame.png");
  EXPECT_TRUE(RedAt(Image, First * H)) << "the frame's top";
  EXPECT_TRUE(RedAt(Image, (Last + 1) * H - 1)) << "the frame's bottom";
  for (int Row = First + 1; Row <= Last; ++Row) {
    EXPECT_FALSE(RedAt(Image, Row * H)) << "top of row " << Row;
    EXPECT_FALSE(RedAt(Image, Row * H - 1)) << "bottom of row " << Row - 1;
  }
  for (int Row = First; Row <= Last; ++Row) {
    EXPECT_TRUE(CellHas(Image, O, Rect(0, Row * H + 1, Edit->ClientWidth(), (Row + 1) * H - 1),
                        Argb(static_cast<TColor>(RGB(255, 255, 200)))))
        << "row " << Row << " of the current line is highlighted";
  }
  EXPECT_FALSE(RedAt(Image, 0)) << "another line";
}

// A fresh painter's advance buffer holds the cell width before anything was measured: text drawn through it
// right away still lands on the grid.
TEST_F(PainterDraw, AFreshPaintersAdvanceBufferHoldsTheCellWidth) {
  Edit->Font()->SetSize(15);
  TEasyPainter Fresh(Edit);
  const std::vector<int> Before = Fresh.Buffer;
  ASSERT_EQ(Fresh.CharWidthCache, 0) << "nothing measured yet";
  const int W = Fresh.CharWidth();
  ASSERT_GT(W, 1);
  ASSERT_EQ(Before.size(), 512u);
  EXPECT_EQ(Before, std::vector<int>(512, W));
  EXPECT_EQ(std::vector<int>(Fresh.GetBuffer(600), Fresh.GetBuffer(600) + 600), std::vector<int>(600, W));
}

}  // namespace
