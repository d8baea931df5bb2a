// The suite's hints, control backgrounds and small drawing routines.
#include "platform/win/Clock.h"
#include "suitebase/Controlbackground.h"
#include "suitebase/Dccontrols.h"
#include "suitebase/Suitehint.h"
#include "tests/support/Forms.h"

#include <set>

using namespace Dccontrols;

namespace {

// The pixels of a bitmap, to compare two drawings.
std::vector<COLORREF> Pixels(TBitmap& B) {
  // Pixels are read row by row from the top, and the bitmap's size is not recorded. Two results
  // can therefore be compared only when both bitmaps were made the same size, as the tests here
  // do.
  std::vector<COLORREF> Out;
  for (int Y = 0; Y < B.Height(); ++Y) {
    for (int X = 0; X < B.Width(); ++X) {
      Out.push_back(GetPixel(B.Canvas()->Handle(), X, Y));
    }
  }
  return Out;
}

// Gives B its size and a white ground, so that drawings on two bitmaps start equal. The canvas
// brush stays white afterwards; a test that needs another brush colour sets it after this call.
// The returned pointer is B itself and passes on no ownership.
TBitmap* White(TBitmap& B, int W, int H) {
  B.SetSize(W, H);
  B.Canvas()->Brush()->SetColor(clWhite);
  B.Canvas()->FillRect(TRect{0, 0, W, H});
  return &B;
}

struct TFonts {
  TFont Normal;
  TFont Bold;
  // Bold takes over Normal's settings first and gets its style afterwards. The other way round,
  // Assign would overwrite the style and both fonts would be the same.
  TFonts() {
    Normal.SetSize(10);
    Bold.Assign(&Normal);
    Bold.SetStyle(TFontStyles{fsBold});
  }
};

// A reference drawing: the pieces one after the other, each in its font.
void DrawPieces(TCanvas* C, const std::vector<std::pair<std::string, TFont*>>& Pieces) {
  int X = 0;
  // With an opaque background each piece would paint a box behind its letters and could cut off
  // the overhang of the piece before it.
  SetBkMode(C->Handle(), TRANSPARENT);
  for (const auto& [Text, Font] : Pieces) {
    C->SetFont(Font);
    C->TextOut(X, 0, Text);
    // The width is measured in the font set just above, so the next piece starts where this one
    // ends in its own font.
    X += C->TextWidth(Text);
  }
}

// One marked text and the split it should lead to: "a~b~c" is expected as a plain "a", a bold "b"
// and a plain "c".
struct TBoldCase {
  const char* Name;
  std::string Marked;
  std::vector<std::pair<std::string, bool>> Pieces;  // text, bold
};

class BoldParts : public ::testing::TestWithParam<TBoldCase> {};

// Draws the same text in two ways and compares every pixel: once through ExtractBoldPos and
// DrawWithSelection, once piece by piece from the expected split. A wrong bold range, font or
// starting point of a piece shows as a difference.
TEST_P(BoldParts, AreDrawnInTheBoldFontAndMeasuredSo) {
  const TBoldCase& Case = GetParam();
  TFonts F;
  TBitmap Drawn;
  White(Drawn, 120, 20);
  int Pos = 0;
  int Len = 0;
  const std::string Plain = ExtractBoldPos(Case.Marked, Pos, Len);
  DrawWithSelection(Drawn.Canvas(), &F.Normal, &F.Bold, TRect{0, 0, 120, 20}, Plain, Pos, Len, lrLeftJustify);
  TBitmap Expected;
  White(Expected, 120, 20);
  std::vector<std::pair<std::string, TFont*>> Pieces;
  int Width = 0;
  for (const auto& [Text, IsBold] : Case.Pieces) {
    Pieces.emplace_back(Text, IsBold ? &F.Bold : &F.Normal);
    // TextWidth measures in the canvas's current font, so the font has to be selected before each
    // piece is added to the width.
    Expected.Canvas()->SetFont(IsBold ? &F.Bold : &F.Normal);
    Width += Expected.Canvas()->TextWidth(Text);
  }
  DrawPieces(Expected.Canvas(), Pieces);
  EXPECT_EQ(Pixels(Drawn), Pixels(Expected));
  // CalcStringSize is given the text with its markers, not Plain. It has to leave the markers out
  // of the width and measure the bold part in the bold font to arrive at the sum of the pieces.
  EXPECT_EQ(CalcStringSize(Drawn.Canvas(), &F.Normal, &F.Bold, Case.Marked).X, Width);
}

INSTANTIATE_TEST_SUITE_P(Hints, BoldParts,
                         ::testing::Values(TBoldCase{"NoMarker", "abc", {{"abc", false}}},
                                           TBoldCase{"TwoMarkers", "a~b~c", {{"a", false}, {"b", true}, {"c", false}}},
                                           TBoldCase{"OneMarker", "a~bc", {{"a", false}, {"bc", true}}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Dccontrols, MarkersAndColumns) {
  // Both start at -1, a value no check below expects, so a result that was never written would be
  // noticed.
  int Pos = -1;
  int Len = -1;
  EXPECT_EQ(ExtractBoldPos("a~b~c", Pos, Len), "abc");
  // Positions count from 1 in the text without markers: "b" is the second character of "abc".
  EXPECT_EQ(Pos, 2);
  EXPECT_EQ(Len, 1);
  EXPECT_EQ(ExtractBoldPos("a~bc", Pos, Len), "abc");
  // Without a closing marker the bold part runs to the end of the text, here the two characters
  // "bc".
  EXPECT_EQ(Len, 2);
  EXPECT_EQ(ExtractBoldPos("abc", Pos, Len), "abc");
  EXPECT_EQ(Len, 0);
  // Col is both input and output: the 1-based place to read from, moved past the separator on
  // return. Reading "a|b" from 1 gives "a" and leaves 3, where "b" begins; the next call leaves 4,
  // one past the end of the three characters.
  int Col = 1;
  EXPECT_EQ(ExtractColumn("a|b", Col), "a");
  EXPECT_EQ(Col, 3);
  EXPECT_EQ(ExtractColumn("a|b", Col), "b");
  EXPECT_EQ(Col, 4);
  TBitmap B;
  White(B, 4, 4);
  // An empty text has no height either, not the height of an empty line.
  EXPECT_EQ(GetStringExtent(B.Canvas(), ""), (TSize{0, 0}));
}

TEST(Dccontrols, GradientBands) {
  TBitmap B;
  White(B, 300, 10);
  // Red is neither end of the gradient, so the check further down can tell whether FillGradient
  // put the brush colour back.
  B.Canvas()->Brush()->SetColor(clRed);
  FillGradient(B.Canvas(), 300, 10, clBlack, clWhite, false);
  std::set<COLORREF> Colors;
  for (int X = 0; X < 300; ++X) {
    Colors.insert(GetPixel(B.Canvas()->Handle(), X, 5));
  }
  // 300 columns share at most 256 colours, so some neighbouring columns must have the same one.
  // The lower bound rules out a gradient of a few coarse steps.
  EXPECT_LE(Colors.size(), 256u);
  EXPECT_GT(Colors.size(), 100u);
  EXPECT_EQ(GetPixel(B.Canvas()->Handle(), 0, 0), 0u);  // the first band has the begin colour
  EXPECT_EQ(B.Canvas()->Brush()->Color(), clRed);       // the brush keeps its colour
  White(B, 50, 50);
  FillGradient(B.Canvas(), 50, 50, clBlue, clBlue, true);
  // COLORREF keeps blue in its high byte, so 0x00FF0000 is pure blue. Row 49 is the last one,
  // where a band that ended too early would leave white.
  EXPECT_EQ(GetPixel(B.Canvas()->Handle(), 10, 49), 0x00FF0000u);  // one band covers everything
  FillGradient(B.Canvas(), 0, 50, clBlack, clWhite, true);         // nothing for an empty area
}

// ---- Hints -------------------------------------------------------------------------------------------------------

class HintTest : public TestSupport::TFormTest {
protected:
  // The base set-up runs first because the hint is made on its Form. Changes then counts each call
  // of OnVisibleChanged.
  void SetUp() override {
    TFormTest::SetUp();
    Hint = TestSupport::Make<ZEZHint>(Form);
    Hint->OnVisibleChanged = [this](TObject*) { ++Changes; };
  }
  void TearDown() override {
    SetClock(nullptr);
    TFormTest::TearDown();
  }
  ZEZHint* Hint = nullptr;
  int Changes = 0;
};

// Published in its order, with the suite's version label not stored.
TEST_F(HintTest, PublishesItsPropertiesWithAnUnstoredVersionLabel) {
  std::string Names;
  for (PPropInfo Info : GetPropInfos(ZEZHint::StaticClass())) {
    // The list also covers properties that other classes own; comparing the owner leaves those
    // that ZEZHint itself publishes.
    if (Info->Owner == ZEZHint::StaticClass()) {
      Names += Info->Name + " ";
    }
  }
  EXPECT_EQ(Names, "AutoHide Interval Immediate BoldFont Visible Caption Version OnVisibleChanged ");
  EXPECT_FALSE(IsStoredProp(Hint, "Version"));
  EXPECT_EQ(GetPropInfo(Hint, "Version")->PropType->Name, "ZEZVersion");
}

TEST_F(HintTest, ImmediateShowsAtOnceAndAnEmptyTextCancels) {
  // The cursor is put where the hint will appear, because with AutoHide a hint whose place the
  // mouse has left goes away.
  SetCursorPos(100, 100);
  Hint->ActivateHintAtPos(TPoint{100, 100}, "Some ~hint~ text");
  EXPECT_TRUE(Hint->Visible());
  EXPECT_EQ(Hint->HintState, 0);
  EXPECT_EQ(Changes, 1);
  RECT R;
  GetWindowRect(Hint->HintWindow()->Handle(), &R);
  EXPECT_EQ(R.Left, 100);
  EXPECT_EQ(R.Top, 100);
  // The window is exactly as wide as GetSize says for the marked text, so a caller can work out
  // the room a hint needs before showing it.
  EXPECT_EQ(R.Width(), Hint->GetSize("Some ~hint~ text").X);
  Hint->ActivateHintAtPos(TPoint{100, 100}, "");
  EXPECT_FALSE(Hint->Visible());
  EXPECT_FALSE(Hint->HintTimer()->Enabled());
}

TEST_F(HintTest, WithoutImmediateTheHintWaitsForTheHintPause) {
  TManualClock Manual;
  // Use is declared after Manual and so is destroyed before it; the clock in use never outlives
  // its object.
  TScopedClock Use(Manual);
  Hint->Immediate = false;
  Application->HintPause = 500;
  SetCursorPos(50, 50);
  Hint->ActivateHintAtPos(TPoint{50, 50}, "Later");
  EXPECT_FALSE(Hint->Visible());
  // Ticks of 50 ms are counted until they make up the pause: the eleventh tick finds 500 ms elapsed.
  int Ticks = 0;
  // The limit of 20 ends the loop if the hint never shows; the count check then fails instead of
  // the test hanging. Counted as described above, the tenth tick finds 450 ms, still short of the
  // pause.
  while (!Hint->Visible() && Ticks < 20) {
    Harness::Advance(Manual, 50);
    ++Ticks;
  }
  EXPECT_EQ(Ticks, 11);
}

TEST_F(HintTest, TheMouseMayRiseByTheHintsHeightAndAutoHideOffKeepsIt) {
  // The rectangle is 20 high, so the accepted rows reach from 80 to 119 and the columns from 100
  // to 199. The left and the raised top edge count as inside; the right edge 200 and the bottom
  // edge 120 do not.
  const TRect R{100, 100, 200, 120};
  EXPECT_TRUE(Hint->IsHintInRect(R, TPoint{150, 81}));
  EXPECT_TRUE(Hint->IsHintInRect(R, TPoint{100, 80}));
  EXPECT_FALSE(Hint->IsHintInRect(R, TPoint{150, 79}));
  EXPECT_FALSE(Hint->IsHintInRect(R, TPoint{200, 110}));
  EXPECT_FALSE(Hint->IsHintInRect(R, TPoint{150, 120}));

  TManualClock Manual;
  TScopedClock Use(Manual);
  SetCursorPos(300, 300);
  Hint->ActivateHintAtPos(TPoint{300, 300}, "Stays");
  SetCursorPos(10, 10);  // the mouse leaves: with AutoHide the hint goes
  Harness::Advance(Manual, 100);
  EXPECT_FALSE(Hint->Visible());
  Hint->AutoHide = false;
  Hint->ActivateHintAtPos(TPoint{300, 300}, "Stays");
  // The cursor is still at (10, 10), far from the hint, and ten seconds pass. With AutoHide off
  // neither takes the hint away, so it stays until CancelHint.
  Harness::Advance(Manual, 10000);
  EXPECT_TRUE(Hint->Visible());
  Hint->CancelHint();
  EXPECT_FALSE(Hint->Visible());
}

TEST_F(HintTest, PlacedBackOnScreen) {
  const int W = GetSystemMetrics(SM_CXSCREEN);
  const int H = GetSystemMetrics(SM_CYSCREEN);
  SetCursorPos(W - 2, H - 2);
  Hint->ActivateHintAtPos(TPoint{W - 2, H - 2}, "Near the corner");
  RECT R;
  GetWindowRect(Hint->HintWindow()->Handle(), &R);
  // A window rectangle's right and bottom lie one past the last pixel, so a window flush with the
  // corner ends exactly at W and H.
  EXPECT_EQ(R.Right, W);
  EXPECT_EQ(R.Bottom, H);
  SetCursorPos(-30, -30);
  // Coordinates below zero are moved to the screen's edge, so the hint starts at (0, 0).
  Hint->ActivateHintAtPos(TPoint{-30, -30}, "Off the edge");
  GetWindowRect(Hint->HintWindow()->Handle(), &R);
  EXPECT_EQ(R.Left, 0);
  EXPECT_EQ(R.Top, 0);
}

// The hint's bold font serves its window whether it is assigned or changed in place (as a form file does), also
// after the window was made.
TEST_F(HintTest, TheBoldFontChangedInPlaceMeasuresAndDrawsTheBoldWords) {
  SetCursorPos(80, 80);
  // Measured while the bold font still has its first size, to compare with the window made after
  // the font has grown.
  const int Plain = Hint->GetSize("a ~bold words~").X;
  // The size is set on the font itself, with no call to SetBoldFont. The hint window's font has to
  // follow at once, even before a hint is shown.
  Hint->BoldFont()->SetSize(40);
  EXPECT_EQ(Hint->HintWindow()->BoldFont()->Size(), 40);
  Hint->ActivateHintAtPos(TPoint{80, 80}, "a ~bold words~");
  ASSERT_TRUE(Hint->Visible());
  EXPECT_EQ(Hint->HintWindow()->BoldFont()->Size(), 40);  // the window's making keeps it
  EXPECT_TRUE(Hint->HintWindow()->BoldFont()->Style().Contains(fsBold));
  RECT R;
  GetWindowRect(Hint->HintWindow()->Handle(), &R);
  // More than 20 pixels are asked for, so a small difference in measuring cannot pass for the
  // larger font.
  EXPECT_GT(R.Width(), Plain + 20);
  TFont Small;
  Small.SetSize(8);
  Hint->SetBoldFont(&Small);
  EXPECT_EQ(Hint->HintWindow()->BoldFont()->Size(), 8);
}

TEST_F(HintTest, MultiLineHintsKeepEachLinesHeightAndDrawEveryLine) {
  SetCursorPos(60, 60);
  Hint->ActivateHintAtPos(TPoint{60, 60}, "First ~bold~\r\nSecond line is longer");
  ZEZHintWindow* W = Hint->HintWindow();
  // The checks below index both lines, so the test has to stop here if the text was not split in
  // two.
  ASSERT_EQ(W->Lines().size(), 2u);
  // The lines keep their markers; the bold part is worked out later, from each line.
  EXPECT_EQ(W->Lines()[0], "First ~bold~");
  EXPECT_GT(W->LineHeights()[1], 0);
  // Lets the pending paint messages run, so that the saved picture holds the drawn text.
  Harness::RunUntilIdle();
  const std::string Png = ::testing::TempDir() + "zubq-hint.png";
  ASSERT_TRUE(Harness::SaveWindowPng(W->Handle(), Png));
  Harness::TSavedImage Image;
  ASSERT_TRUE(Harness::LoadPng(Png, Image));
  // Text pixels (dark) in the band of each line.
  auto DarkInRows = [&](int Top, int Bottom) {
    for (int Y = Top; Y < Bottom && Y < Image.Height; ++Y) {
      // Three columns at each side are left out, so a dark frame line there is not taken for text.
      for (int X = 3; X < Image.Width - 3; ++X) {
        const std::uint32_t P = Image.At(X, Y);
        // The three colour bytes are held to the same limit, so their order in the pixel does not
        // matter.
        if (((P >> 16) & 0xFF) < 100 && ((P >> 8) & 0xFF) < 100 && (P & 0xFF) < 100) {
          return true;
        }
      }
    }
    return false;
  };
  const int H0 = W->LineHeights()[0];
  // The first band ends where the second line's begins, so a text drawn twice in the first line's
  // place would leave the second band empty.
  EXPECT_TRUE(DarkInRows(2, H0));
  EXPECT_TRUE(DarkInRows(H0 + 1, H0 + W->LineHeights()[1]));
}

// ---- Backgrounds -------------------------------------------------------------------------------------------------

class TBackgroundControl : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
};

class BackgroundTest : public TestSupport::TFormTest {};

TEST_F(BackgroundTest, NothingIsPaintedBeforeTheWindowExistsAndACentredPictureMayStartLeftOfIt) {
  auto* Control = new TBackgroundControl(Form);
  Control->SetParent(Form);
  Control->SetBounds(0, 0, 40, 30);
  Control->SetColor(clYellow);
  TControlBackground B(Control);
  B.SetBkgndOption(boCenter);
  TBitmap Picture;
  // The picture is larger than the control both ways: (40 - 60) / 2 and (30 - 50) / 2 both give
  // -10, so its first ten rows and columns fall outside.
  Picture.SetSize(60, 50);
  Picture.Canvas()->Brush()->SetColor(clBlue);
  Picture.Canvas()->FillRect(TRect{0, 0, 60, 50});
  Picture.Canvas()->Brush()->SetColor(clRed);
  Picture.Canvas()->FillRect(TRect{10, 10, 12, 12});  // lands at the control's corner
  B.SetBackground(&Picture);
  // Without a window there is nothing to paint on: NeedPaint says no and the painted bitmap stays
  // empty, although a picture and an option are already set.
  EXPECT_FALSE(B.NeedPaint());
  EXPECT_EQ(B.PaintedBitmap()->Width(), 0);
  Form->Show();
  Control->HandleNeeded();
  ASSERT_TRUE(B.NeedPaint());
  B.PaintBackground();
  ASSERT_EQ(B.PaintedBitmap()->Width(), 40);
  // Centred at (-10, -10): the picture's point (10, 10) is the bitmap's top left.
  EXPECT_EQ(GetPixel(B.PaintedBitmap()->Canvas()->Handle(), 0, 0), 0x000000FFu);
  EXPECT_EQ(GetPixel(B.PaintedBitmap()->Canvas()->Handle(), 1, 1), 0x000000FFu);
  // The red square covers picture points 10 and 11 both ways, which land on 0 and 1; at 2 the blue
  // begins again.
  EXPECT_EQ(GetPixel(B.PaintedBitmap()->Canvas()->Handle(), 2, 2), 0x00FF0000u);
  EXPECT_EQ(GetPixel(B.PaintedBitmap()->Canvas()->Handle(), 20, 20), 0x00FF0000u);

  B.SetBkgndOption(boVertGradient);
  EXPECT_EQ(GetPixel(B.PaintedBitmap()->Canvas()->Handle(), 20, 0), 0x00FF0000u);  // blue begins
  TControlBackground Copy(Control);
  Copy.Assign(&B);
  EXPECT_EQ(Copy.BkgndOption(), boVertGradient);
  EXPECT_EQ(Copy.Background()->Width(), 60);
}

}  // namespace
