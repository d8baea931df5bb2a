// The editor control's paint pass, offscreen: a highlighted page from the corpus with gutter, line numbers,
// bookmark and line-style images, margin, selection, found text, formatting marks and the spelling underline,
// read back as a picture and probed at known cells.
#include "platform/graphics/Caret.h"
#include "tests/editor/EditorWindowSupport.h"

#include "editor/Easyutils.h"

#include <functional>
#include <set>

namespace {

class EditorPaint : public EditorWindowTest {
protected:
  TRect Cell(int Col, int Row) {
    TEasyPainter* P = Edit->EasyPainter();
    const int L = Edit->GetLeftIndent();
    return Rect(L + Col * P->CharWidth(), Row * P->LineHeight(), L + (Col + 1) * P->CharWidth(),
                (Row + 1) * P->LineHeight());
  }
};

TEST_F(EditorPaint, HighlightedPageShowsEveryLayerAtItsCell) {
  const std::string Page = ReadCorpusFile("html/FAQ.html");
  ASSERT_FALSE(Page.empty());
  Edit->GetLines()->SetTextBuffer(Page.data(), Page.size());
  Edit->SetParser(HtmlParser());
  Edit->LineNumbers()->SetVisible(true);
  Edit->Margin()->SetPosition(40);
  TEasyEditorOptions O = Edit->Options();
  O.Include(eoPaintFormattingMarks);
  Edit->SetOptions(O);
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  Source->SetBookMark(3, TPoint{0, 1});
  auto* Style = static_cast<TEasyLineStyle*>(Edit->LineStyles()->Add());
  Style->SetBackColor(static_cast<TColor>(RGB(255, 255, 160)));
  Style->SetColor(clBlack);
  Style->SetImageIndex(12);
  Source->SetLineStyle(6, 0);
  // Line 3 is "<title>Valgrind FAQ</title>": the word "Valgrind" (columns 7 to 14) counts as misspelt.
  Source->OnWordSpell = [](TObject*, const std::string&, bool& Correct) { Correct = true; };
  TEasySourceOptions SO = Source->Options();
  SO.Include(srLiveSpell);
  Source->SetOptions(SO);
  Edit->OnGetDrawStyle = [](TObject*, int Line, int Char, Word& S) {
    if (Line == 3 && Char >= 7 && Char < 15) {
      S = static_cast<Word>(S == 0xFFFF ? 65534 : S + EasyMisspelledStyle);
    }
  };
  // The tag name "html" of line 0 takes a colour no other style has.
  const int TagStyle = Edit->GetLines()->GetData(0, 2);
  ASSERT_GE(TagStyle, 0);
  HtmlParser()->Styles()->Style(TagStyle)->SetFontColor(static_cast<TColor>(RGB(0, 128, 255)));
  Edit->SetFocus();
  Edit->SetSelection(Rect(2, 2, 10, 2), slStream);
  Edit->SetSearchRect(Rect(0, 4, 5, 4));
  const Harness::TSavedImage Image = Snapshot(Edit, "editor_paint.png");
  const TPoint O0 = ClientOrigin(Edit);
  const int LH = Edit->EasyPainter()->LineHeight();

  EXPECT_EQ(Image.At(O0.X + 3, O0.Y + 2), Argb(clBtnFace)) << "gutter";
  EXPECT_TRUE(CellHasNear(Image, O0, Rect(32, 0, Edit->GetLeftIndent(), LH), Argb(clBlack), 60)) << "line number 0";
  EXPECT_TRUE(CellHas(Image, O0, Rect(2, LH, 30, 2 * LH), Argb(static_cast<TColor>(RGB(0, 64, 160)))))
      << "bookmark 3 on line 1";
  EXPECT_TRUE(CellHas(Image, O0, Rect(2, 6 * LH, 30, 7 * LH), Argb(static_cast<TColor>(RGB(240, 240, 240)))))
      << "line style image";
  EXPECT_EQ(Image.At(O0.X + 590, O0.Y + 6 * LH + LH / 2), Argb(static_cast<TColor>(RGB(255, 255, 160))))
      << "line style colour beyond the end of the line";
  EXPECT_TRUE(CellHas(Image, O0, Cell(1, 0), Argb(static_cast<TColor>(RGB(0, 128, 255))))) << "tag colour";
  const TRect Selected = Cell(4, 2);
  EXPECT_EQ(Image.At(O0.X + Selected.Left, O0.Y + Selected.Top), Argb(clHighlight)) << "selection";
  EXPECT_TRUE(CellHas(Image, O0, Cell(1, 4), Argb(static_cast<TColor>(RGB(0, 255, 0))))) << "found text";
  EXPECT_TRUE(CellHasNear(Image, O0, Cell(5, 2), Argb(clBtnShadow), 40)) << "space mark";
  const int MarginX = Edit->GetLeftIndent() + 40 * Edit->EasyPainter()->CharWidth();
  EXPECT_EQ(Image.At(O0.X + MarginX, O0.Y + 20 * LH + 1), Argb(clBtnShadow)) << "margin";
  TRect Under = Rect(Cell(7, 3).Left, Cell(7, 3).Top, Cell(14, 3).Right, Cell(7, 3).Bottom);
  EXPECT_TRUE(CellHas(Image, O0, Under, Argb(static_cast<TColor>(RGB(255, 0, 0))))) << "wavy underline";
}

// A painter that always draws whole lines, as every line was painted before only the visible part of a long
// one was: the reference the view of a long line is compared with.
class TWholeLinePainter : public TEasyPainter {
  Z_CLASS(TWholeLinePainter, TEasyPainter)
public:
  using TEasyPainter::TEasyPainter;
  bool VisibleRange(int, int&, int&, int&) override { return false; }
};
Z_IMPLEMENT_CLASS(TWholeLinePainter, TEasyPainter)

class TWholeLineEdit : public TEasyEdit {
  Z_CLASS(TWholeLineEdit, TEasyEdit)
public:
  using TEasyEdit::TEasyEdit;
  TClass GetPainterClass() override { return TWholeLinePainter::StaticClass(); }
};
Z_IMPLEMENT_CLASS(TWholeLineEdit, TEasyEdit)

// Lines with tabs paint the same whether the view wraps lines or not, when they fit its width: the wrapped row
// ends where the tabs' expansion ends, not where the stored line does.
TEST_F(EditorPaint, AWrappedRowWithTabsShowsItsWholeText) {
  auto* Wrapped = new TEasyEdit(Form);
  Wrapped->AfterConstruction();
  Wrapped->SetParent(Form);
  Edit->SetBounds(0, 0, 500, 80);
  Wrapped->SetBounds(520, 0, 500, 80);
  const std::string Text = "<p>\tafter one tab</p>\n\tx\ty\t\tend of a line\nno tab";
  for (TEasyEdit* E : {Edit, Wrapped}) {
    TEasySourceOptions Tabs = E->GetEditSource()->Options();
    Tabs.Include(srUseTab);
    E->GetEditSource()->SetOptions(Tabs);
    E->GetLines()->SetTextBuffer(Text.data(), Text.size());
  }
  Wrapped->SetWordWrap(true);
  Edit->SetFocus();
  const Harness::TSavedImage Plain = Snapshot(Edit, "tabs_plain.png");
  Wrapped->SetFocus();
  const Harness::TSavedImage Rows = Snapshot(Wrapped, "tabs_wrapped.png");
  ASSERT_EQ(Plain.Pixels.size(), Rows.Pixels.size());
  int Differ = 0;
  for (std::size_t I = 0; I < Plain.Pixels.size(); ++I) {
    Differ += Plain.Pixels[I] != Rows.Pixels[I] ? 1 : 0;
  }
  EXPECT_EQ(Differ, 0);
}

struct TLongLineCase {
  const char* Name;
  bool Utf8;
  bool Rich;  // highlighted, with formatting marks, a selection and found text across the view
};

class LongLinePaint : public EditorWindowTest, public ::testing::WithParamInterface<TLongLineCase> {};

// One long line of markup with accented letters, wide characters, a malformed byte and (far right of
// every view below) a tab.
std::string LongMarkupLine() {
  std::string Line;
  for (int I = 0; Line.size() < 30000; ++I) {
    Line += "<p class=\"c" + std::to_string(I) +
            "\">caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC<b>x</b>\xFF &amp; <a href=\"http://x.org/\">link</a></p> ";
  }
  return Line + "\tend";
}

TEST_P(LongLinePaint, LongLineScrolledFarRightPaintsAsTheWholeLine) {
  const TLongLineCase& C = GetParam();
  // The caret stays on while the two views are read back one after the other: a blink between them is no
  // difference of painting.
  struct TSteadyCaret {
    UINT Blink = GetCaretBlinkTime();
    TSteadyCaret() { SetCaretBlinkTime(static_cast<UINT>(-1)); }
    ~TSteadyCaret() { SetCaretBlinkTime(Blink); }
  } Steady;
  Edit->SetBounds(0, 0, 340, 160);
  auto* Ref = new TWholeLineEdit(Form);
  Ref->AfterConstruction();
  Ref->SetParent(Form);
  Ref->SetBounds(360, 0, 340, 160);
  ASSERT_NE(dynamic_cast<TWholeLinePainter*>(Ref->EasyPainter()), nullptr);
  const std::string Line = LongMarkupLine();
  // The first line's tabs widen it when painted: its end shows whole, from the first cell and further on.
  const std::string Text = "\tx\ty\t\tend of a line with tabs\n" + Line + "\n" + Line.substr(0, 20000) + "\nlast";
  for (TEasyEdit* E : {Edit, static_cast<TEasyEdit*>(Ref)}) {
    E->SetUtf8(C.Utf8);
    TEasySourceOptions Tabs = E->GetEditSource()->Options();
    Tabs.Include(srUseTab);  // tabs shown at their stops, as the program's documents have them
    E->GetEditSource()->SetOptions(Tabs);
    E->GetLines()->SetTextBuffer(Text.data(), Text.size());
    E->LineNumbers()->SetVisible(true);
    if (C.Rich) {
      E->SetParser(HtmlParser());
      TEasyEditorOptions O = E->Options();
      O.Include(eoPaintFormattingMarks);
      O.Include(eoEnableSearchHighlight);
      E->SetOptions(O);
      E->SetHideSelection(false);
    }
  }
  // The view starts inside the first wide character after byte 15000 (on its second cell in UTF-8), then a
  // cell further, then where the shorter line ends in view.
  const int Wide = static_cast<int>(Line.find("\xE6\x97\xA5", 15000));
  const int Cells = C.Utf8 ? Utf8Cells(Line, 0, Wide) : Wide;
  const int ShortEnd = C.Utf8 ? Utf8Cells(Line, 0, 20000) : 20000;
  int Shot = 0;
  for (const int First : {0, 2, Cells + 1, Cells + 2, ShortEnd - 10}) {
    for (TEasyEdit* E : {Edit, static_cast<TEasyEdit*>(Ref)}) {
      if (C.Rich) {
        E->SetSelection(Rect(Wide - 7, 1, Wide + 40, 2), slStream);
        E->SetSearchRect(Rect(Wide + 50, 1, Wide + 60, 1));
      }
      E->SetWindowChar(First);
      E->Invalidate();
    }
    const std::string Name = std::string("longline_") + C.Name + "_" + std::to_string(Shot++);
    // Each is read back while it has the focus, which decides the selection's colours.
    Edit->SetFocus();
    const Harness::TSavedImage Part = Snapshot(Edit, Name + ".png");
    Ref->SetFocus();
    const Harness::TSavedImage Whole = Snapshot(Ref, Name + "_whole.png");
    ASSERT_EQ(Part.Width, Whole.Width);
    ASSERT_EQ(Part.Height, Whole.Height);
    int Differ = 0;
    for (std::size_t I = 0; I < Part.Pixels.size(); ++I) {
      Differ += Part.Pixels[I] != Whole.Pixels[I] ? 1 : 0;
    }
    EXPECT_EQ(Differ, 0) << "view from cell " << First;
  }
}

INSTANTIATE_TEST_SUITE_P(Views, LongLinePaint,
                         ::testing::Values(TLongLineCase{"cp1252", false, false}, TLongLineCase{"utf8", true, false},
                                           TLongLineCase{"cp1252_rich", false, true},
                                           TLongLineCase{"utf8_rich", true, true}),
                         [](const ::testing::TestParamInfo<TLongLineCase>& I) { return std::string(I.param.Name); });

// A long line with a tab after every 39 characters, wide CJK characters, an emoji and a combining mark among them.
std::string LongTabbedMarkup() {
  const char* Words[] = {"<p class=\"a\">some words</p>", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E <b>wide</b>",
                         "an emoji \xF0\x9F\x98\x80 here", "cafe\xCC\x81 <i>combined</i>", "  two blanks  "};
  std::string Line;
  for (int I = 0; Line.size() < 6000; ++I) {
    std::string Piece = Words[I % 5];
    while (Piece.size() < 39) {
      Piece += static_cast<char>('a' + (I + static_cast<int>(Piece.size())) % 26);
    }
    Line += Piece + (I % 7 == 3 ? "\t\t" : "\t");
  }
  return Line;
}

// A painter that notes what it is given to paint of line 1 and the style codes it finds there.
class TNotingPainter : public TEasyPainter {
  Z_CLASS(TNotingPainter, TEasyPainter)
public:
  using TEasyPainter::TEasyPainter;
  struct TPainted {
    int Char;
    std::string Text;
    std::vector<int> Styles;
  };
  std::vector<TPainted> Painted;
  int PaintLine(int Char, int Line, const std::string& Text, const std::string& Marks, TRect& R,
                char EolMark) override {
    if (Line == 1) {
      TPainted P{Char, Text, {}};
      for (int I = 0; I < static_cast<int>(Text.size()); ++I) {
        P.Styles.push_back(GetSyntaxData(Line, Char + I));
      }
      Painted.push_back(std::move(P));
    }
    return TEasyPainter::PaintLine(Char, Line, Text, Marks, R, EolMark);
  }
};
Z_IMPLEMENT_CLASS(TNotingPainter, TEasyPainter)

class TNotingEdit : public TEasyEdit {
  Z_CLASS(TNotingEdit, TEasyEdit)
public:
  using TEasyEdit::TEasyEdit;
  TClass GetPainterClass() override { return TNotingPainter::StaticClass(); }
};
Z_IMPLEMENT_CLASS(TNotingEdit, TEasyEdit)

// A key typed at a character of a long line with tabs, then the view painted: the caret's column and character,
// the painted text and its style codes are those a walk from the line's start finds, at the line's start, middle
// and end and after wide characters, an emoji and a combining mark, under several tab stops, with and without
// word wrap, also when each character's style is asked for alone. Without wrap the view (blanks shown as marks) is
// also the one of the same line with blanks for tabs.
TEST_F(EditorPaint, AKeyInALongLineWithTabsPaintsAsAWalkFromItsStartFindsIt) {
  struct TSteadyCaret {
    UINT Blink = GetCaretBlinkTime();
    TSteadyCaret() { SetCaretBlinkTime(static_cast<UINT>(-1)); }
    ~TSteadyCaret() { SetCaretBlinkTime(Blink); }
  } Steady;
  auto* Tabbed = new TNotingEdit(Form);
  Tabbed->AfterConstruction();
  Tabbed->SetParent(Form);
  Tabbed->SetBounds(0, 0, 340, 160);
  auto* Noted = dynamic_cast<TNotingPainter*>(Tabbed->EasyPainter());
  ASSERT_NE(Noted, nullptr);
  Edit->SetBounds(360, 0, 340, 160);
  TEasyEdit* Blanks = Edit;
  const std::string Line = LongTabbedMarkup();
  const std::size_t Middle = Line.find('<', Line.size() / 2);
  const struct {
    const char* Name;
    std::size_t Char;
  } Places[] = {{"start", 0},
                {"middle", Middle},
                {"end", Line.size()},
                {"after CJK", Line.find("\xE6\x9C\xAC", Middle) + 3},
                {"after an emoji", Line.find("\xF0\x9F\x98\x80", Middle) + 4},
                {"after a combining mark", Line.find("\xCC\x81", Middle) + 2}};
  for (const bool Utf8 : {false, true}) {
    for (const char* Stops : {"8", "4", "2", "3,5,12"}) {
      for (const bool Wrap : {false, true}) {
        for (const auto& Place : Places) {
          SCOPED_TRACE(std::string(Utf8 ? "UTF-8" : "code page 1252") + ", tab stops " + Stops +
                       (Wrap ? ", wrapped, " : ", ") + Place.Name);
          // The reference line: the typed line's tabs turned into blanks by a walk from its start, the key's
          // character taken out again, so that the reference takes the same key at the same column.
          TTabStopList Plain;
          Plain.SetUtf8(Utf8);
          Plain.SetTabStops(Stops);
          const std::string Typed = std::string(Line).insert(Place.Char, "x");
          const std::string TypedExpanded = Plain.GetRealString(Typed);
          const int Column = Plain.RealPosToPos(Line, static_cast<int>(Place.Char));
          const std::string Text = "<p>first</p>\n" + Line + "\nlast";
          const std::string Expanded =
              "<p>first</p>\n" + std::string(TypedExpanded).erase(static_cast<std::size_t>(Column), 1) + "\nlast";
          for (TEasyEdit* E : {static_cast<TEasyEdit*>(Tabbed), Blanks}) {
            E->SetUtf8(Utf8);
            TEasySourceOptions O = E->GetEditSource()->Options();
            O.Include(srUseTab);
            E->GetEditSource()->SetOptions(O);
            E->GetEditSource()->SetTabStops(Stops);
            E->SetParser(HtmlParser());
            TEasyEditorOptions EO = E->Options();
            EO.Include(eoPaintFormattingMarks);
            E->SetOptions(EO);
            // A tab's blanks are shown as blanks are, so that both lines show the same marks.
            E->OnGetFormattingMark = [](TObject*, TEasyFormattingMark Mark, char& C) {
              if (Mark == fmTab) {
                C = 0;
              }
            };
            const std::string& T = E == Blanks ? Expanded : Text;
            E->GetLines()->SetTextBuffer(T.data(), T.size());
            E->SetWordWrap(Wrap);
          }
          Tabbed->GetEditSource()->JumpTo(Tabbed->GetEditSource()->GetRealPos(1, static_cast<int>(Place.Char)), 1);
          Blanks->GetEditSource()->JumpTo(Column, 1);
          for (TEasyEdit* E : {static_cast<TEasyEdit*>(Tabbed), Blanks}) {
            E->SetFocus();
            Harness::RunUntilIdle();
            SendMessage(E->Handle(), WM_CHAR, 'x', 1);
            Harness::RunUntilIdle();
          }
          ASSERT_EQ(Tabbed->GetLines()->GetStr(1), Typed);
          EXPECT_EQ(Tabbed->GetEditSource()->CurrentPosition.X,
                    Plain.RealPosToPos(Typed, static_cast<int>(Place.Char) + 1));
          EXPECT_EQ(Tabbed->GetEditSource()->CurrentPosition.X, Blanks->GetEditSource()->CurrentPosition.X);
          EXPECT_EQ(Tabbed->GetCharacterPos().X, static_cast<int>(Place.Char) + 1);
          EXPECT_EQ(Tabbed->GetEditSource()->CellColumn(Tabbed->GetEditSource()->CurrentPosition),
                    Blanks->GetEditSource()->CellColumn(Blanks->GetEditSource()->CurrentPosition));
          EXPECT_EQ(Tabbed->GetLines()->Get(1), TypedExpanded);
          // What the key repainted is what the whole view shows painted again.
          Tabbed->SetFocus();
          const Harness::TSavedImage Keyed = Snapshot(Tabbed, "tabbed_line_key.png");
          // What the view paints of the line, and its styles, from the start of each part painted.
          Noted->Painted.clear();
          Tabbed->Invalidate();
          const Harness::TSavedImage Shown = Snapshot(Tabbed, "tabbed_line.png");
          ASSERT_EQ(Keyed.Pixels.size(), Shown.Pixels.size());
          EXPECT_TRUE(Keyed.Pixels == Shown.Pixels);
          // The styles followed along each row are those asked for character by character (as a draw-style
          // handler has them asked for).
          Tabbed->OnGetDrawStyle = [](TObject*, int, int, Word&) {};
          Tabbed->Invalidate();
          const Harness::TSavedImage Asked = Snapshot(Tabbed, "tabbed_line_asked.png");
          Tabbed->OnGetDrawStyle = nullptr;
          EXPECT_TRUE(Asked.Pixels == Shown.Pixels);
          ASSERT_FALSE(Noted->Painted.empty());
          for (const TNotingPainter::TPainted& P : Noted->Painted) {
            ASSERT_LE(static_cast<std::size_t>(P.Char), TypedExpanded.size());
            const std::size_t N = std::min(P.Text.size(), TypedExpanded.size() - static_cast<std::size_t>(P.Char));
            EXPECT_EQ(P.Text.substr(0, N), TypedExpanded.substr(static_cast<std::size_t>(P.Char), N)) << P.Char;
            EXPECT_LE(P.Text.size(), N + 1) << P.Char;  // the blank under the end-of-line mark
            for (std::size_t I = 0; I < N; ++I) {
              const int Char = Plain.PosToRealPos(Typed, P.Char + static_cast<int>(I));
              ASSERT_EQ(P.Styles[I], Tabbed->GetLines()->GetData(1, Char + 1)) << P.Char + static_cast<int>(I);
            }
          }
          if (Wrap) {
            continue;  // rows break at other places in the line with blanks
          }
          Blanks->SetFocus();
          const Harness::TSavedImage Walked = Snapshot(Blanks, "tabbed_line_blanks.png");
          ASSERT_EQ(Shown.Pixels.size(), Walked.Pixels.size());
          int Differ = 0;
          for (std::size_t I = 0; I < Shown.Pixels.size(); ++I) {
            Differ += Shown.Pixels[I] != Walked.Pixels[I] ? 1 : 0;
          }
          EXPECT_EQ(Differ, 0);
        }
      }
    }
  }
}

// A line style set far below the view repaints nothing and lays out no line above it (the results of a large page
// style thousands of lines at once); one set inside the view repaints its row.
TEST_F(EditorPaint, ALineStyleFarBelowTheViewRepaintsNothingAndLexesNothing) {
  std::string Text;
  for (int I = 0; I < 20000; ++I) {
    Text += "<p>line " + std::to_string(I) + " of a long page</p>\n";
  }
  Edit->GetLines()->SetTextBuffer(Text.data(), Text.size());
  Edit->SetParser(HtmlParser());
  Edit->SetWordWrap(true);
  auto* Style = static_cast<TEasyLineStyle*>(Edit->LineStyles()->Add());
  Style->SetBackColor(static_cast<TColor>(RGB(255, 255, 160)));
  Harness::RunUntilIdle();
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  const int Lexed = Source->ParsedUpTo();
  ASSERT_LT(Lexed, 1000);
  TRect Dirty{};
  Source->SetLineStyle(19000, 0);
  EXPECT_FALSE(GetUpdateRect(Edit->Handle(), &Dirty, FALSE));
  EXPECT_EQ(Source->ParsedUpTo(), Lexed);
  Source->SetLineStyle(2, 0);
  ASSERT_TRUE(GetUpdateRect(Edit->Handle(), &Dirty, FALSE));
  const int LH = Edit->EasyPainter()->LineHeight();
  EXPECT_LE(Dirty.Top, 2 * LH);
  EXPECT_GE(Dirty.Bottom, 3 * LH);
}

// Rows apart that need painting are drawn alone, in a plain and in a wrapped view: the rows between them are not
// drawn again, and the window shows what a whole repaint shows.
TEST_F(EditorPaint, RowsInvalidatedApartAreDrawnAloneAndShowWhatAWholeRepaintShows) {
  std::string Text;
  for (int I = 0; I < 30; ++I) {
    Text += "<p>line " + std::to_string(I) + "</p>\n";
  }
  Edit->GetLines()->SetTextBuffer(Text.data(), Text.size());
  Edit->SetParser(HtmlParser());
  for (const bool Wrap : {false, true}) {
    Edit->SetWordWrap(Wrap);
    Harness::RunUntilIdle();
    const int LH = Edit->EasyPainter()->LineHeight();
    std::set<int> Drawn;
    Edit->OnGetDrawStyle = [&](TObject*, int Line, int, Word&) { Drawn.insert(Line); };
    for (const int Row : {2, 7}) {
      const TRect R = Rect(0, Row * LH, Edit->ClientWidth(), (Row + 1) * LH);
      InvalidateRect(Edit->Handle(), &R, FALSE);
    }
    const Harness::TSavedImage Part = Snapshot(Edit, "rows-apart.png");
    Edit->OnGetDrawStyle = nullptr;
    EXPECT_EQ(Drawn, (std::set<int>{2, 7})) << Wrap;
    Edit->Invalidate();
    EXPECT_TRUE(Part.Pixels == Snapshot(Edit, "rows-whole.png").Pixels) << Wrap;
  }
}

// A key in a long wrapped line repaints the rows around it, not every row the line shows; a key that changes the
// lexer's state for the rest of the line (a comment opened) repaints down to the end of the view; a word whose
// spelling mark goes repaints its row.
TEST_F(EditorWindowTest, AKeyInALongWrappedLineRepaintsOnlyWhatItChanged) {
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  Source->OnWordSpell = [](TObject*, const std::string& Word, bool& Correct) { Correct = Word != "wrongg"; };
  TEasySourceOptions O = Source->Options();
  O.Include(srLiveSpell);
  O.Include(srHighlightUrls);
  Source->SetOptions(O);
  std::string Line;
  while (Line.size() < 40000) {
    Line += "<p class=\"a\">some words and a link http://x.org/ here</p> ";
  }
  Line = "<p>wrongg</p> " + Line;
  Edit->GetLines()->SetTextBuffer(Line.data(), Line.size());
  Edit->SetParser(HtmlParser());
  Edit->SetWordWrap(true);
  Edit->SetFocus();
  Harness::RunUntilIdle();
  const int LH = Edit->EasyPainter()->LineHeight();
  const int Bottom = Edit->ClientHeight();
  ASSERT_GT(Bottom, 10 * LH);
  auto Type = [&](int At, const std::string& Text) {
    Source->JumpTo(At, 0);
    Harness::RunUntilIdle();
    for (const char C : Text) {
      SendMessage(Edit->Handle(), WM_CHAR, static_cast<unsigned char>(C), 1);
    }
    TRect Dirty{};
    EXPECT_TRUE(GetUpdateRect(Edit->Handle(), &Dirty, FALSE)) << Text;
    Harness::RunUntilIdle();
    return Dirty;
  };
  // Three rows down the view: that row, and the one after it when the words move over.
  const int Third = Edit->WrapList()->Row(3).StartChar + 5;
  for (const int At : {Third, Third + 1}) {
    const TRect Dirty = Type(At, "x");
    EXPECT_EQ(Dirty.Top, 3 * LH);
    EXPECT_LE(Dirty.Bottom, 5 * LH);
  }
  // Opening a comment restyles everything after it.
  TRect Dirty = Type(Third, "<!--");
  EXPECT_LE(Dirty.Top, 3 * LH);
  EXPECT_EQ(Dirty.Bottom, Bottom);
  // A letter taken out of the misspelled word in the first row takes its mark away: that row repaints (and the
  // row of the word typed into before, checked now that the caret left it).
  Source->JumpTo(9, 0);
  Harness::RunUntilIdle();
  SendMessage(Edit->Handle(), WM_KEYDOWN, VK_BACK, 1);
  SendMessage(Edit->Handle(), WM_CHAR, VK_BACK, 1);
  ASSERT_EQ(Edit->GetLines()->GetStrRef(0).substr(0, 13), "<p>wrong</p> ");
  ASSERT_TRUE(GetUpdateRect(Edit->Handle(), &Dirty, FALSE));
  EXPECT_EQ(Dirty.Top, 0);
  EXPECT_LE(Dirty.Bottom, 5 * LH);
}

// A key in a long wrapped line with tabs repaints the rows around it as in a line without them: its rows break
// where they are painted, so a key moves no text on the rows after them. Both encodings, wide characters, several
// tab stops.
TEST_F(EditorWindowTest, AKeyInALongWrappedLineWithTabsRepaintsOnlyTheRowsItChanged) {
  for (const bool Utf8 : {false, true}) {
    for (const char* Stops : {"8", "3,5,12"}) {
      SCOPED_TRACE(std::string(Utf8 ? "UTF-8" : "code page 1252") + ", tab stops " + Stops);
      Edit->SetUtf8(Utf8);
      TCustomEasyEditSource* Source = Edit->GetEditSource();
      TEasySourceOptions O = Source->Options();
      O.Include(srUseTab);
      Source->SetOptions(O);
      Source->SetTabStops(Stops);
      const std::string Wide = Utf8 ? "\xE6\x9C\xAC\xE6\x9D\xA5" : "caf\xE9";
      std::string Line;
      for (std::size_t I = 0; Line.size() < 40000; ++I) {
        Line += "<p class=\"a\">" + std::string(1 + I * 7 % 11, 's') + "\twords " + Wide + "\tand" +
                std::string(I * 5 % 9, 'a') + " a\tlink here</p>\t";
      }
      Edit->GetLines()->SetTextBuffer(Line.data(), Line.size());
      Edit->SetParser(HtmlParser());
      Edit->SetWordWrap(true);
      Edit->SetFocus();
      Harness::RunUntilIdle();
      const int LH = Edit->EasyPainter()->LineHeight();
      ASSERT_GT(Edit->ClientHeight(), 10 * LH);
      // Three rows down the view, before a tab and after one: from that row down to where the rows after the next
      // tab meet the old ones, short of the view's bottom unless a row was added or taken away.
      const int Third = Edit->WrapList()->Row(3).StartChar;
      for (const int At : {Third + 2, Third + 5, Third + 9}) {
        Source->JumpTo(At, 0);
        Harness::RunUntilIdle();
        const int Rows = Edit->WrapList()->Count();
        SendMessage(Edit->Handle(), WM_CHAR, 'x', 1);
        TRect Dirty{};
        ASSERT_TRUE(GetUpdateRect(Edit->Handle(), &Dirty, FALSE)) << At;
        Harness::RunUntilIdle();
        EXPECT_EQ(Dirty.Top, 3 * LH) << At;
        if (Edit->WrapList()->Count() == Rows) {
          EXPECT_LT(Dirty.Bottom, Edit->ClientHeight()) << At;
        }
      }
      Edit->SetWordWrap(false);
    }
  }
}

// A key in a wrapped line whose rows stay in their places leaves the gutter (line numbers, wrap marks) alone;
// a key that moves a bookmark or adds a row repaints it too. Either way the gutter shows what a whole repaint
// shows.
TEST_F(EditorWindowTest, AKeyInAWrappedLineRepaintsTheGutterOnlyWhenItsMarksChange) {
  TEasyLineNumbers* Numbers = Edit->LineNumbers();
  Numbers->SetVisible(true);
  TEasyLineNumbersOptions N = Numbers->Options();
  N.Include(lnPaintOnGutter);
  Numbers->SetOptions(N);
  TEasyEditorOptions O = Edit->Options();
  O.Include(eoPaintGutter);
  O.Include(eoPaintWrapBookmark);
  Edit->SetOptions(O);
  std::string Line;
  while (Line.size() < 40000) {
    Line += "<p class=\"a\">some words and a link here</p> ";
  }
  const std::string Text = "<html>\n" + Line + "\n</html>\n";
  Edit->GetLines()->SetTextBuffer(Text.data(), Text.size());
  Edit->SetParser(HtmlParser());
  Edit->SetWordWrap(true);
  Edit->SetFocus();
  Harness::RunUntilIdle();
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  const int Gutter = Edit->GetLeftIndent();
  ASSERT_GT(Gutter, 0);
  // The gutter's columns of a picture of the window.
  auto GutterPixels = [&](const char* Name) {
    const Harness::TSavedImage Image = Snapshot(Edit, Name);
    const TPoint Origin = ClientOrigin(Edit);
    std::vector<std::uint32_t> Pixels;
    for (int Y = 0; Y < Edit->ClientHeight(); ++Y) {
      for (int X = 0; X < Gutter; ++X) {
        Pixels.push_back(Image.At(Origin.X + X, Origin.Y + Y));
      }
    }
    return Pixels;
  };
  const int Row = Edit->WrapList()->Row(4).StartChar + 5;  // the line's fourth row
  const struct {
    const char* Name;
    std::function<void()> Edit;
    bool GutterRepainted;
  } Keys[] = {
      {"a letter", [&] { Source->JumpTo(Row, 1), Source->InsertString("x"); }, false},
      {"rows added", [&] { Source->JumpTo(Row, 1), Source->InsertString(std::string(300, 'y')); }, true},
      {"a letter after them", [&] { Source->JumpTo(Row, 1), Source->InsertString("x"); }, false},
      {"a bookmark moved",
       [&] {
         Source->SetBookMark(1, TPoint{Row + 20, 1});
         Source->JumpTo(Row, 1);
         Harness::RunUntilIdle();
         Source->InsertString("x");
       },
       true},
  };
  for (const auto& K : Keys) {
    Harness::RunUntilIdle();
    K.Edit();
    TRect Dirty{};
    ASSERT_TRUE(GetUpdateRect(Edit->Handle(), &Dirty, FALSE)) << K.Name;
    EXPECT_EQ(Dirty.Left, K.GutterRepainted ? 0 : Gutter) << K.Name;
    const std::vector<std::uint32_t> After = GutterPixels("gutter_after_key.png");
    Edit->Invalidate();
    EXPECT_TRUE(After == GutterPixels("gutter_repainted.png")) << K.Name << ": the gutter differs from a whole repaint";
  }
}

// A key in a short line (a row or a few, wrapped or not) repaints the line from the text's left edge while its
// rows stay as many as they were; a moved bookmark repaints the gutter too. Either way the gutter
// shows what a whole repaint shows.
TEST_F(EditorWindowTest, AKeyInAShortLineLeavesTheGutterAlone) {
  TEasyLineNumbers* Numbers = Edit->LineNumbers();
  Numbers->SetVisible(true);
  TEasyLineNumbersOptions N = Numbers->Options();
  N.Include(lnPaintOnGutter);
  Numbers->SetOptions(N);
  TEasyEditorOptions O = Edit->Options();
  O.Include(eoPaintGutter);
  O.Include(eoPaintWrapBookmark);
  Edit->SetOptions(O);
  const std::string Text = "<html><head><title>Short</title></head><body></body></html>\n<p>two</p>\n";
  Edit->SetParser(HtmlParser());
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  const int Gutter = Edit->GetLeftIndent();
  ASSERT_GT(Gutter, 0);
  auto GutterPixels = [&](const char* Name) {
    const Harness::TSavedImage Image = Snapshot(Edit, Name);
    const TPoint Origin = ClientOrigin(Edit);
    std::vector<std::uint32_t> Pixels;
    for (int Y = 0; Y < Edit->ClientHeight(); ++Y) {
      for (int X = 0; X < Gutter; ++X) {
        Pixels.push_back(Image.At(Origin.X + X, Origin.Y + Y));
      }
    }
    return Pixels;
  };
  const struct {
    const char* Name;
    bool Wrap;
    std::function<void()> Edit;
    bool GutterRepainted;
  } Keys[] = {
      {"a letter, wrapped", true, [&] { Source->JumpTo(0, 0), Source->InsertString("x"); }, false},
      {"a letter, not wrapped", false, [&] { Source->JumpTo(3, 0), Source->InsertString("x"); }, false},
      {"a letter in the second line", true, [&] { Source->JumpTo(2, 1), Source->InsertString("x"); }, false},
      {"a bookmark moved", false,
       [&] {
         Source->SetBookMark(1, TPoint{5, 0});
         Source->JumpTo(0, 0);
         Harness::RunUntilIdle();
         Source->InsertString("x");
       },
       true},
  };
  for (const auto& K : Keys) {
    Edit->GetLines()->SetTextBuffer(Text.data(), Text.size());
    Edit->SetWordWrap(K.Wrap);
    Edit->SetFocus();
    Harness::RunUntilIdle();
    K.Edit();
    TRect Dirty{};
    ASSERT_TRUE(GetUpdateRect(Edit->Handle(), &Dirty, FALSE)) << K.Name;
    EXPECT_EQ(Dirty.Left, K.GutterRepainted ? 0 : Gutter) << K.Name;
    EXPECT_GT(Dirty.Right, Gutter) << K.Name;
    const std::vector<std::uint32_t> After = GutterPixels("short_gutter_after_key.png");
    Edit->Invalidate();
    EXPECT_TRUE(After == GutterPixels("short_gutter_repainted.png"))
        << K.Name << ": the gutter differs from a whole repaint";
  }
}

}  // namespace
