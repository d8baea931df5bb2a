// The editor's chrome objects: gutter and margin pens, the gutter's laid-out width, line-number digits, named
// line styles, the colours in effect with and without focus, and formatting-mark strings.
#include "tests/editor/EditorWindowSupport.h"

namespace {

// Changes the settings of a live editor and checks what the parts around its text then report or
// draw. Most tests set options or load text and read back a computed value: a pen width, a gutter
// width, a digit count, a pair of colours or a string with marks. Two of them take snapshots and
// look at single pixels, adding the client origin to reach the right spot in the image. Option
// sets are read into a local copy, changed there and assigned back, so a change has no effect
// until the setter is called.
class Chrome : public EditorWindowTest {};

TEST_F(Chrome, PensAreLimitedToTwoPixels) {
  Edit->Gutter()->Pen()->SetWidth(5);
  EXPECT_EQ(Edit->Gutter()->Pen()->Width(), 2);
  Edit->Margin()->Pen()->SetWidth(5);
  EXPECT_EQ(Edit->Margin()->Pen()->Width(), 2);
  TPen Wide;
  Wide.SetWidth(4);
  // The limit must hold on this path too, where a whole pen is assigned instead of a width being
  // set on the divider's own pen.
  Edit->LineDivider()->SetPen(&Wide);
  EXPECT_EQ(Edit->LineDivider()->Pen()->Width(), 2);
}

TEST_F(Chrome, TheGutterWidthFollowsItsOptionAndTheNumbersOnIt) {
  EXPECT_EQ(Edit->Gutter()->GetWidth(), 32);
  TEasyEditorOptions O = Edit->Options();
  O.Exclude(eoPaintGutter);
  Edit->SetOptions(O);
  // Switching the option off makes the laid-out width 0.
  EXPECT_EQ(Edit->Gutter()->GetWidth(), 0);
  O.Include(eoPaintGutter);
  Edit->SetOptions(O);
  std::string Text;
  for (int I = 0; I < 10000; ++I) {
    Text += "x\r\n";
  }
  Edit->GetLines()->SetTextBuffer(Text.data(), Text.size());
  // The last of the 10000 lines gets 1 + 10000 - 1 = 10000, the first number with five digits.
  Edit->LineNumbers()->SetStartFrom(1);  // numbers up to 10000
  // The braces build a new set holding just this option, which makes the number column part of the
  // gutter's own width.
  Edit->LineNumbers()->SetOptions(TEasyLineNumbersOptions{lnPaintOnGutter});
  Edit->LineNumbers()->SetVisible(true);
  Edit->Gutter()->SetWidth(10);
  EXPECT_EQ(Edit->LineNumberDigits, 5);
  EXPECT_EQ(Edit->Gutter()->GetWidth(), 10 + Edit->LineNumberWidth) << "the images' column, then the numbers";
  // Keeps the check above from passing emptily: with a number column of width 0 the gutter would
  // be a plain 10 and the sum would still match.
  EXPECT_GT(Edit->LineNumberWidth, 10);
}

// A bookmark's image on a line whose number is on the gutter (the main window's gutter) leaves the number whole.
TEST_F(Chrome, ABookmarkImageLeavesTheLineNumberOnTheGutterWhole) {
  TEasyEditorOptions O = Edit->Options();
  O.Include(eoPaintGutter);
  Edit->SetOptions(O);
  Edit->Gutter()->SetWidth(22);
  Edit->LineNumbers()->SetOptions(TEasyLineNumbersOptions{lnPaintOnGutter});
  Edit->LineNumbers()->SetVisible(true);
  const std::string Text = "\tcaf\xC3\xA9 one\r\ntwo\r\n";
  Edit->GetLines()->SetTextBuffer(Text.data(), Text.size());
  // The plain picture has to be taken before the bookmark is set, since it is the record of which
  // pixels belong to the number.
  const Harness::TSavedImage Plain = Snapshot(Edit, "gutter_plain.png");
  Edit->GetEditSource()->SetBookMark(1, TPoint{0, 0});
  const Harness::TSavedImage Marked = Snapshot(Edit, "gutter_marked.png");
  const TPoint O0 = ClientOrigin(Edit);
  const int LH = Edit->EasyPainter()->LineHeight();
  // A pixel of the plain picture that differs from this colour counts as part of the line number.
  const std::uint32_t Back = Argb(Edit->Gutter()->Brush()->Color());
  // Ink counts the number's pixels, Changed the pixels that differ between the two pictures, and
  // Covered those that are both, which is where the image would have hit the number.
  int Ink = 0, Covered = 0, Changed = 0;
  for (int Y = 0; Y < LH; ++Y) {
    // The scan stops two pixels short of the gutter's right edge, so whatever is drawn there is
    // not mistaken for number ink.
    for (int X = 0; X < Edit->Gutter()->GetWidth() - 2; ++X) {
      const std::uint32_t Before = Plain.At(O0.X + X, O0.Y + Y);
      const std::uint32_t After = Marked.At(O0.X + X, O0.Y + Y);
      Changed += Before != After ? 1 : 0;
      if (Before != Back) {
        ++Ink;
        Covered += Before != After ? 1 : 0;
      }
    }
  }
  // Ink and Changed must both be above zero, or Covered would be 0 merely because the number or
  // the image was missing.
  EXPECT_GT(Ink, 0) << "no line number drawn";
  EXPECT_GT(Changed, 0) << "no bookmark image drawn";
  EXPECT_EQ(Covered, 0) << "the bookmark image was painted over the line number";
}

// One row of the digit table. Name becomes part of the test's name, so it must be unique and hold
// only letters, digits or underscores. Digits is the length of the largest number, StartFrom +
// Lines - 1: ten lines from 0 end at 9 and need one digit, ten lines from 1 end at 10 and need
// two.
struct TDigitsCase {
  const char* Name;
  int Lines;
  int StartFrom;
  int Digits;
};

// The window fixture already derives from the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class LineNumberDigits : public EditorWindowTest, public ::testing::WithParamInterface<TDigitsCase> {};

TEST_P(LineNumberDigits, CountTheLargestNumberShown) {
  const TDigitsCase& C = GetParam();
  std::string Text;
  // Each line ends with a break, the last one too, and the empty rest after it must not be
  // numbered: nine lines from 1 would otherwise reach 10 and give two digits.
  for (int I = 0; I < C.Lines; ++I) {
    Text += "x\r\n";
  }
  Edit->GetLines()->SetTextBuffer(Text.data(), Text.size());
  Edit->LineNumbers()->SetStartFrom(C.StartFrom);
  Edit->LineNumbers()->SetVisible(true);
  EXPECT_EQ(Edit->LineNumberDigits, C.Digits);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineNumberDigits,
                         ::testing::Values(TDigitsCase{"NineFromOne", 9, 1, 1}, TDigitsCase{"TenFromOne", 10, 1, 2},
                                           TDigitsCase{"TenFromZero", 10, 0, 1},
                                           TDigitsCase{"HundredFromOne", 100, 1, 3}),
                         [](const ::testing::TestParamInfo<TDigitsCase>& I) { return std::string(I.param.Name); });

TEST_F(Chrome, LineStylesByNameAndTheirColours) {
  // Styles are addressed by index in the order they were added, so Error is 0 and Quiet is 1 in
  // the calls below.
  auto* Error = static_cast<TEasyLineStyle*>(Edit->LineStyles()->Add());
  Error->SetName("Error");
  Error->SetColor(clYellow);
  Error->SetBackColor(clRed);
  auto* Quiet = static_cast<TEasyLineStyle*>(Edit->LineStyles()->Add());
  Quiet->SetName("Quiet");
  Quiet->SetIgnoreColors(true);
  // The lookup ignores case, and a name that is not there gives -1.
  EXPECT_EQ(Edit->LineStyles()->IndexOfName("ERROR"), 0);
  EXPECT_EQ(Edit->LineStyles()->IndexOfName("missing"), -1);
  TColor Fore = 0, Back = 0;
  Edit->GetColorFromStyle(0, Fore, Back);
  EXPECT_EQ(Fore, clYellow);
  EXPECT_EQ(Back, clRed);
  // Fore and Back still hold yellow and red from the call before, so reading -1 proves that the
  // call overwrites them.
  Edit->GetColorFromStyle(1, Fore, Back);
  EXPECT_EQ(Fore, -1) << "a style that ignores colours keeps only its image";
  EXPECT_EQ(Back, -1);
  Edit->GetColorFromStyle(7, Fore, Back);
  EXPECT_EQ(Back, -1);
  TEasyEditorOptions O = Edit->Options();
  // Without this option a style supplies its background alone, and the text colour comes back as
  // -1, meaning none given.
  O.Exclude(eoInvertLineStyle);
  Edit->SetOptions(O);
  Edit->GetColorFromStyle(0, Fore, Back);
  EXPECT_EQ(Fore, -1);
  EXPECT_EQ(Back, clRed);
}

TEST_F(Chrome, AssigningAGutterLeavesItsBackColour) {
  auto* Other = new TEasyEdit(Form);
  Other->Gutter()->SetWidth(50);
  Other->Gutter()->SetBackColor(clRed);
  // The two gutters need different colours before the assignment, or the result could not show
  // whose colour survived.
  Edit->Gutter()->SetBackColor(clBlue);
  // Assigning takes over the other gutter's width of 50 but not its background.
  Edit->SetGutter(Other->Gutter());
  EXPECT_EQ(Edit->Gutter()->Width(), 50);
  EXPECT_EQ(Edit->Gutter()->BackColor(), clBlue);
}

TEST_F(Chrome, SelectionColoursDependOnFocus) {
  TEasyEditorColors* C = Edit->Colors();
  // The focus on the form itself (a shown form focuses its first control, the editor).
  const auto FocusTheForm = [this] {
    // Clearing the active control and focusing the form's own window takes the focus off the
    // editor; the idle run then lets the focus messages arrive before anything is checked.
    Form->SetActiveControl(nullptr);
    SetFocus(Form->Handle());
    Harness::RunUntilIdle();
  };
  FocusTheForm();
  // Stops the test here if the editor kept the focus, since the inactive colours would then not be
  // in use.
  ASSERT_FALSE(Edit->IsFocused());
  // The getters choose between the active and inactive fields by focus, while the fields
  // themselves hold the plain settings.
  EXPECT_EQ(C->GetSelBackColor(), C->InActiveSelBackColor);
  EXPECT_EQ(C->GetSelColor(), C->InActiveSelColor);
  Edit->SetFocus();
  Harness::RunUntilIdle();
  EXPECT_EQ(C->GetSelBackColor(), C->SelBackColor);
  C->SetInActiveSelColor(C->SelColor);
  FocusTheForm();
  EXPECT_EQ(C->GetSelColor(), C->SelColor) << "equal colours do not change on focus loss";
}

TEST_F(Chrome, TabMarksSitInsideTheirExpansion) {
  TEasySourceOptions SO = Edit->GetSourceOptions();
  // Set before the text is loaded, because the marks can be checked only if the tabs stay in the
  // lines.
  SO.Include(srUseTab);
  Edit->SetSourceOptions(SO);
  // With tab stops every 8 columns the tabs fill 8 - 4 = 4, 8 - 1 = 7 and 8 blanks. Counting from
  // 0, the mark sits at half that width minus one, rounded down: 1, 2 and 3.
  Edit->GetLines()->SetText("abcd\tx\r\na\tb\r\n\ty");
  const char Space = static_cast<char>(183), Tab = static_cast<char>(187), Eol = static_cast<char>(182);
  // Expanded to 4 blanks: the mark on the second; to 7: on the third; to 8: on the fourth.
  EXPECT_EQ(Edit->GetFmtString(0), std::string("abcd") + Space + Tab + Space + Space + "x" + Eol);
  EXPECT_EQ(Edit->GetFmtString(1), std::string("a") + Space + Space + Tab + std::string(4, Space) + "b" + Eol);
  EXPECT_EQ(Edit->GetFmtString(2), std::string(3, Space) + Tab + std::string(4, Space) + "y" + Eol);
  // The handler may replace each mark's character through the reference; setting 0 leaves the mark
  // out, and the other kinds keep theirs.
  Edit->OnGetFormattingMark = [](TObject*, TEasyFormattingMark Mark, char& C) {
    if (Mark == fmEol) {
      C = 0;
    }
  };
  EXPECT_EQ(Edit->GetFmtString(0).back(), 'x') << "no end-of-line mark";
}

}  // namespace

// The number column below the last line holds no number left over from a longer text shown before, with and
// without word wrap, beside the gutter and on it (the main window's gutter).
TEST_F(Chrome, OldLineNumbersStayBelowTheLastLineAfterSwitchingToAShorterText) {
  // All four rounds use the same editor, so each one sets every option it depends on, in both
  // directions, and inherits nothing from the round before.
  for (const bool OnGutter : {false, true}) {
    for (const bool Wrap : {false, true}) {
      std::string Long;
      for (int I = 0; I < 40; ++I) {
        Long += "line of text\r\n";
      }
      TEasyEditorOptions Options = Edit->Options();
      Options.Include(eoPaintGutter);
      Edit->SetOptions(Options);
      TEasyLineNumbersOptions NumberOptions = Edit->LineNumbers()->Options();
      OnGutter ? NumberOptions.Include(lnPaintOnGutter) : NumberOptions.Exclude(lnPaintOnGutter);
      Edit->LineNumbers()->SetOptions(NumberOptions);
      Edit->SetWordWrap(Wrap);
      Edit->LineNumbers()->SetVisible(true);
      Edit->GetLines()->SetTextBuffer(Long.data(), Long.size());
      (void)Snapshot(Edit, "gutter_long.png");
      // The long text has to be painted before this switch, or there would be no old numbers on
      // the screen that could be left behind.
      Edit->GetLines()->SetTextBuffer("one", 3);
      const Harness::TSavedImage Image = Snapshot(Edit, "gutter_short.png");
      const TPoint O0 = ClientOrigin(Edit);
      const int LH = Edit->EasyPainter()->LineHeight();
      // On the gutter the numbers lie inside its width, from 0; beside it their column starts
      // where the gutter ends.
      const int Left = OnGutter ? 0 : Edit->Gutter()->GetWidth();
      const int Right = OnGutter ? Edit->Gutter()->GetWidth() - 2 : Left + Edit->LineNumberWidth;
      // The short text fills row 0 only. The area begins at row 2 and ends above row 8, rows which
      // the 40 lines had numbered before.
      const TRect Below = Rect(Left, 2 * LH, Right, 8 * LH);
      EXPECT_FALSE(CellHas(Image, O0, Below, Argb(clBlack)))
          << "a number left below the text, on the gutter " << OnGutter << ", wrap " << Wrap;
    }
  }
}
