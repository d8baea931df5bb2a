// Tests of text: font mapping, metrics of the metric-stable fonts, extents, ExtTextOut and DrawText.
#include "platform/graphics/Graphics.h"
#include "platform/win/WinGdi.h"
#include "tests/platform/GdiTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using GdiTest::TCanvasDC;

namespace {

constexpr COLORREF White = RGB(255, 255, 255);

HFONT MakeFont(const char* Face, LONG Height, LONG Weight = FW_NORMAL, LONG Escapement = 0) {
  LOGFONT L;
  L.lfHeight = Height;
  L.lfWeight = Weight;
  L.lfEscapement = Escapement;
  std::strncpy(L.lfFaceName, Face, LF_FACESIZE - 1);
  return CreateFontIndirect(&L);
}

// Selects a font into a DC for the scope.
class TFontScope {
public:
  TFontScope(HDC DC, HFONT F) : FDC(DC), FFont(F), FOld(SelectObject(DC, F)) {}
  ~TFontScope() {
    SelectObject(FDC, FOld);
    DeleteObject(FFont);
  }
  TFontScope(const TFontScope&) = delete;
  TFontScope& operator=(const TFontScope&) = delete;

private:
  HDC FDC;
  HFONT FFont;
  HGDIOBJ FOld;
};

TEST(Fonts, FaceNamesMapToMetricStableFamilies) {
  EXPECT_EQ(MappedFontFamily("Courier New"), "Liberation Mono");
  EXPECT_EQ(MappedFontFamily("courier new"), "Liberation Mono");
  EXPECT_EQ(MappedFontFamily("@Courier New"), "Liberation Mono");
  EXPECT_EQ(MappedFontFamily("Arial"), "Liberation Sans");
  EXPECT_EQ(MappedFontFamily("MS Sans Serif"), "Liberation Sans");
  EXPECT_EQ(MappedFontFamily("Times New Roman"), "Liberation Serif");
}

struct TMetricsCase {
  const char* Name;
  const char* Face;
  LONG Height;
  LONG TmHeight, Ascent, Descent, InternalLeading, AveCharWidth, HelloWidth;
  bool Fixed;
};

class TextMetricsTest : public ::testing::TestWithParam<TMetricsCase> {};

// These numbers are what every machine with the metric-stable fonts measures; layouts depend on them.
TEST_P(TextMetricsTest, AreFixed) {
  const auto& C = GetParam();
  HDC DC = GetDC(0);
  {
    TFontScope S(DC, MakeFont(C.Face, C.Height));
    TEXTMETRIC Tm;
    ASSERT_TRUE(GetTextMetrics(DC, &Tm));
    EXPECT_EQ(Tm.tmHeight, C.TmHeight);
    EXPECT_EQ(Tm.tmAscent, C.Ascent);
    EXPECT_EQ(Tm.tmDescent, C.Descent);
    EXPECT_EQ(Tm.tmInternalLeading, C.InternalLeading);
    EXPECT_EQ(Tm.tmAveCharWidth, C.AveCharWidth);
    EXPECT_EQ(Tm.tmOverhang, 0);
    // The "fixed pitch" bit is set for variable-pitch fonts, as on the platform.
    EXPECT_EQ((Tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, C.Fixed);
    TSize Sz;
    ASSERT_TRUE(GetTextExtentPoint32(DC, "Hello, World", 12, &Sz));
    EXPECT_EQ(Sz.cx, C.HelloWidth);
    EXPECT_EQ(Sz.cy, C.TmHeight);
  }
  ReleaseDC(0, DC);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, TextMetricsTest,
    ::testing::Values(TMetricsCase{"CourierNew10pt", "Courier New", -13, 15, 11, 4, 2, 8, 96, true},
                      TMetricsCase{"Arial10pt", "Arial", -13, 15, 12, 3, 2, 6, 70, false},
                      TMetricsCase{"MSSansSerif8pt", "MS Sans Serif", -11, 13, 10, 3, 2, 5, 58, false},
                      TMetricsCase{"ArialCellHeight16", "Arial", 16, 16, 13, 3, 2, 6, 77, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Fonts, CourierNewCharacterWidthsAreTheSameOverAllBytes) {
  HDC DC = GetDC(0);
  TFontScope S(DC, MakeFont("Courier New", -13));
  int W[256];
  ASSERT_TRUE(GetCharWidth32(DC, 0, 255, W));
  for (int I = 0x20; I < 256; ++I) {
    EXPECT_EQ(W[I], 8) << "byte " << I;
  }
  EXPECT_FALSE(GetCharWidth32(DC, 10, 300, W));
  // Measuring twice, or with a second handle for the same font, gives the same answers.
  TEXTMETRIC A, B;
  GetTextMetrics(DC, &A);
  TFontScope S2(DC, MakeFont("Courier New", -13));
  GetTextMetrics(DC, &B);
  EXPECT_EQ(A.tmHeight, B.tmHeight);
  EXPECT_EQ(A.tmAveCharWidth, B.tmAveCharWidth);
  EXPECT_EQ(A.tmMaxCharWidth, B.tmMaxCharWidth);
  ReleaseDC(0, DC);
}

TEST(Text, ExtentExPointCountsWhatFits) {
  HDC DC = GetDC(0);
  TFontScope S(DC, MakeFont("Courier New", -13));
  int Fit = -1;
  int Dx[5];
  TSize Sz;
  ASSERT_TRUE(GetTextExtentExPoint(DC, "abcde", 5, 20, &Fit, Dx, &Sz));
  EXPECT_EQ(Fit, 2);
  EXPECT_EQ(Dx[0], 8);
  EXPECT_EQ(Dx[4], 40);
  EXPECT_EQ(Sz.cx, 40);
  ReleaseDC(0, DC);
}

TEST(Text, ExtTextOutPutsEachCharacterInItsCell) {
  TCanvasDC C(120, 20);
  TFontScope S(C.DC(), MakeFont("Arial", -13));
  SetBkMode(C.DC(), TRANSPARENT);
  const int Dx[3] = {30, 30, 30};
  ASSERT_TRUE(ExtTextOut(C.DC(), 10, 2, 0, nullptr, "MiW", 3, Dx));
  for (int I = 0; I < 3; ++I) {
    TRect Cell = Rect(10 + 30 * I, 0, 10 + 30 * I + 30, 20);
    TRect Ink = C.Ink(White, Cell);
    EXPECT_NE(Ink, TRect{}) << "cell " << I;
    EXPECT_GE(Ink.Left, Cell.Left);
    EXPECT_LE(Ink.Left, Cell.Left + 2) << "cell " << I;  // the glyph starts at its cell's left edge
  }
  // Nothing between the cells' glyphs and the next cell except that glyph: the narrow 'i' leaves a gap.
  EXPECT_EQ(C.Ink(White, Rect(48, 0, 70, 20)), TRect{});
}

TEST(Text, OpaqueAndClippedOptions) {
  TCanvasDC C(60, 20);
  TFontScope S(C.DC(), MakeFont("Courier New", -13));
  SetBkColor(C.DC(), RGB(255, 255, 0));
  TRect R = Rect(0, 0, 20, 20);
  ExtTextOut(C.DC(), 0, 0, ETO_OPAQUE | ETO_CLIPPED, &R, "MMMMM", 5, nullptr);
  EXPECT_EQ(C.At(19, 19), RGB(255, 255, 0));     // the rectangle is filled
  EXPECT_EQ(C.Ink(White, Rect(20, 0, 60, 20)), TRect{});  // nothing beyond it
  // Opaque background mode fills exactly the text cell.
  TCanvasDC D(60, 20);
  TFontScope S2(D.DC(), MakeFont("Courier New", -13));
  SetBkColor(D.DC(), RGB(0, 255, 0));
  TextOut(D.DC(), 5, 2, "ab", 2);
  EXPECT_EQ(D.Ink(White, Rect(0, 0, 60, 20)), Rect(5, 2, 21, 17));
  // TA_RIGHT | TA_UPDATECP ends at the current position and moves it back.
  SetTextAlign(D.DC(), TA_RIGHT | TA_UPDATECP);
  MoveToEx(D.DC(), 50, 0, nullptr);
  TextOut(D.DC(), 0, 0, "xy", 2);
  TPoint P;
  GetCurrentPositionEx(D.DC(), &P);
  EXPECT_EQ(P, Point(34, 0));
}

TEST(Text, RotatedTextRunsUpwards) {
  TCanvasDC C(40, 120);
  TFontScope S(C.DC(), MakeFont("Arial", -13, FW_NORMAL, 900));
  SetBkMode(C.DC(), TRANSPARENT);
  TextOut(C.DC(), 5, 110, "Rotated", 7);
  TRect Ink = C.Ink(White, Rect(0, 0, 40, 120));
  EXPECT_GT(Ink.Height(), 2 * Ink.Width());
  EXPECT_LE(Ink.Bottom, 111);
}

// Runs drawn one after another on one DC, with the font, colours, clip and surface changed between them, give the
// pixels that each run drawn on a DC of its own gives: nothing a run sets stays for the next.
TEST(Text, RunsDrawnOnOneDCEqualRunsDrawnEachOnItsOwn) {
  struct TFontCase {
    const char* Face;
    LONG Height, Width, Escapement;
    BYTE Quality, Underline;
  };
  const TFontCase Fonts[] = {{"Arial", -13, 0, 0, DEFAULT_QUALITY, 0},
                             {"Courier New", -15, 0, 0, NONANTIALIASED_QUALITY, 1},
                             {"Arial", -12, 0, 450, DEFAULT_QUALITY, 0},
                             {"Times New Roman", -14, 11, 0, DEFAULT_QUALITY, 0},
                             {"Arial", -11, 0, 900, DEFAULT_QUALITY, 0}};
  struct TStep {
    int Font, Surface;  // the font and bitmap selected for the run (bitmap 1 is monochrome)
    COLORREF Text, Back;
    int Mode, X, Y;
    UINT Options;
    TRect Rc;
    int Clip;  // 0 none, 1 one rectangle, 2 two rectangles
    bool Utf8;
    const char* Str;
  };
  const TStep Steps[] = {
      {0, 0, RGB(200, 0, 0), White, TRANSPARENT, 4, 4, 0, {}, 0, false, "Hello, runs"},
      {1, 0, RGB(0, 90, 0), RGB(255, 255, 0), OPAQUE, 20, 20, ETO_CLIPPED, Rect(22, 22, 70, 30), 0, false,
       "Clipped text"},
      {2, 0, RGB(0, 0, 255), White, TRANSPARENT, 60, 90, 0, {}, 1, false, "Turned a little"},
      {3, 0, RGB(10, 10, 10), White, TRANSPARENT, 5, 40, 0, {}, 2, false, "Stretched and split"},
      {0, 1, RGB(0, 0, 0), White, OPAQUE, 3, 3, 0, {}, 0, false, "Mono"},
      {4, 0, RGB(120, 0, 120), White, TRANSPARENT, 150, 100, 0, {}, 0, false, "Upwards"},
      {0, 0, RGB(0, 128, 128), RGB(230, 230, 230), OPAQUE, 8, 70, ETO_OPAQUE, Rect(6, 68, 120, 86), 2, true,
       "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xCE\xB1\xCE\xB2"},
      {1, 0, RGB(90, 60, 0), White, TRANSPARENT, 30, 105, 0, {}, 1, false, "After all of them"},
  };
  constexpr int W = 200, H = 120;
  auto MakeBitmaps = [&](std::vector<HBITMAP>& Out) {
    Out = {CreateBitmap(W, H, 1, 32, nullptr), CreateBitmap(60, 20, 1, 1, nullptr)};
    HDC DC = CreateCompatibleDC(0);
    for (HBITMAP B : Out) {
      HGDIOBJ Old = SelectObject(DC, B);
      TRect R = Rect(0, 0, W, H);
      FillRect(DC, &R, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      SelectObject(DC, Old);
    }
    DeleteDC(DC);
  };
  std::vector<HFONT> Made;
  for (const TFontCase& F : Fonts) {
    LOGFONT L{};
    L.lfHeight = F.Height;
    L.lfWidth = F.Width;
    L.lfEscapement = F.Escapement;
    L.lfQuality = F.Quality;
    L.lfUnderline = F.Underline;
    std::strncpy(L.lfFaceName, F.Face, LF_FACESIZE - 1);
    Made.push_back(CreateFontIndirect(&L));
  }
  auto Draw = [&](HDC DC, const std::vector<HBITMAP>& Bitmaps, const TStep& S) {
    SelectObject(DC, Bitmaps[static_cast<std::size_t>(S.Surface)]);
    SelectObject(DC, Made[static_cast<std::size_t>(S.Font)]);
    SetTextColor(DC, S.Text);
    SetBkColor(DC, S.Back);
    SetBkMode(DC, S.Mode);
    HRGN Clip = 0;
    if (S.Clip == 1) {
      Clip = CreateRectRgn(S.X, S.Y - 40, S.X + 50, S.Y + 12);
    } else if (S.Clip == 2) {
      Clip = CreateRectRgn(0, 0, 40, H);
      HRGN Other = CreateRectRgn(60, S.Y + 4, W, H);
      CombineRgn(Clip, Clip, Other, RGN_OR);
      DeleteObject(Other);
    }
    SelectClipRgn(DC, Clip);
    if (Clip) {
      DeleteObject(Clip);
    }
    const TRect* Rc = S.Options ? &S.Rc : nullptr;
    if (S.Utf8) {
      ExtTextOutUtf8(DC, S.X, S.Y, S.Options, Rc, S.Str, static_cast<UINT>(std::strlen(S.Str)), nullptr);
    } else {
      ExtTextOut(DC, S.X, S.Y, S.Options, Rc, S.Str, static_cast<UINT>(std::strlen(S.Str)), nullptr);
    }
    // Other drawing between the runs.
    TRect Bar = Rect(S.X, S.Y + 14, S.X + 9, S.Y + 16);
    FillRect(DC, &Bar, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  };
  auto Pixels = [&](const std::vector<HBITMAP>& Bitmaps) {
    std::vector<std::vector<std::uint32_t>> All;
    for (HBITMAP B : Bitmaps) {
      BITMAP Info{};
      GetObject(B, sizeof Info, &Info);
      BITMAPINFO Bi{};
      Bi.bmiHeader.biSize = sizeof Bi.bmiHeader;
      Bi.bmiHeader.biWidth = Info.bmWidth;
      Bi.bmiHeader.biHeight = -Info.bmHeight;
      Bi.bmiHeader.biPlanes = 1;
      Bi.bmiHeader.biBitCount = 32;
      std::vector<std::uint32_t> Px(static_cast<std::size_t>(Info.bmWidth * Info.bmHeight));
      HDC DC = GetDC(0);
      GetDIBits(DC, B, 0, static_cast<UINT>(Info.bmHeight), Px.data(), &Bi, DIB_RGB_COLORS);
      ReleaseDC(0, DC);
      All.push_back(std::move(Px));
    }
    return All;
  };
  std::vector<HBITMAP> Kept, Each;
  MakeBitmaps(Kept);
  MakeBitmaps(Each);
  HDC One = CreateCompatibleDC(0);
  HGDIOBJ OldBitmap = SelectObject(One, Kept[0]);
  HGDIOBJ OldFont = GetCurrentObject(One, OBJ_FONT);
  for (const TStep& S : Steps) {
    Draw(One, Kept, S);
  }
  SelectObject(One, OldBitmap);
  SelectObject(One, OldFont);
  DeleteDC(One);
  for (const TStep& S : Steps) {
    HDC DC = CreateCompatibleDC(0);
    HGDIOBJ B = SelectObject(DC, Each[0]);
    HGDIOBJ F = GetCurrentObject(DC, OBJ_FONT);
    Draw(DC, Each, S);
    SelectObject(DC, B);
    SelectObject(DC, F);
    DeleteDC(DC);
  }
  const auto KeptPixels = Pixels(Kept), EachPixels = Pixels(Each);
  for (std::size_t I = 0; I < KeptPixels.size(); ++I) {
    EXPECT_NE(std::count(KeptPixels[I].begin(), KeptPixels[I].end(), KeptPixels[I][0]),
              static_cast<std::ptrdiff_t>(KeptPixels[I].size()))
        << "bitmap " << I << " was drawn on";
    EXPECT_TRUE(KeptPixels[I] == EachPixels[I]) << "bitmap " << I;
  }
  for (HFONT F : Made) {
    DeleteObject(F);
  }
  for (HBITMAP B : Kept) {
    DeleteObject(B);
  }
  for (HBITMAP B : Each) {
    DeleteObject(B);
  }
}

// ---- DrawText ----------------------------------------------------------------------------------------------------

class DrawTextTest : public ::testing::Test {
protected:
  void SetUp() override { FScope = std::make_unique<TFontScope>(C.DC(), MakeFont("Courier New", -13)); }
  TCanvasDC C{200, 100};
  std::unique_ptr<TFontScope> FScope;
};

TEST_F(DrawTextTest, CalcRectWithWordBreaks) {
  // 8 pixels a character: 12 characters fit in 100 pixels.
  TRect R = Rect(0, 0, 100, 0);
  int H = DrawText(C.DC(), "The quick brown fox jumps over", -1, &R, DT_CALCRECT | DT_WORDBREAK);
  // "The quick" / "brown fox" / "jumps over"
  EXPECT_EQ(H, 45);
  EXPECT_EQ(R, Rect(0, 0, 80, 45));
  // A word longer than the width stands on its own line and widens the rectangle.
  R = Rect(0, 0, 40, 0);
  DrawText(C.DC(), "a verylongword b", -1, &R, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(R, Rect(0, 0, 96, 45));
  // Line breaks in the text count; a single line ignores the width.
  R = Rect(10, 10, 20, 10);
  EXPECT_EQ(DrawText(C.DC(), "ab\r\ncdef\n", -1, &R, DT_CALCRECT), 30);
  EXPECT_EQ(R, Rect(10, 10, 42, 40));
  R = Rect(0, 0, 10, 0);
  DrawText(C.DC(), "one two", -1, &R, DT_CALCRECT | DT_SINGLELINE | DT_WORDBREAK);
  EXPECT_EQ(R, Rect(0, 0, 56, 15));
}

TEST_F(DrawTextTest, PrefixesAndEllipses) {
  TRect R = Rect(0, 0, 200, 0);
  DrawText(C.DC(), "&File && more", -1, &R, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(R.Right, 8 * 11);  // "File & more"
  R = Rect(0, 0, 200, 0);
  DrawText(C.DC(), "&File", -1, &R, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(R.Right, 40);
  // The prefixed character is underlined below the baseline, unless hidden.
  R = Rect(0, 0, 100, 20);
  SetBkMode(C.DC(), TRANSPARENT);
  DrawText(C.DC(), "a&b", -1, &R, DT_SINGLELINE);
  EXPECT_EQ(C.At(8, 12), RGB(0, 0, 0));
  EXPECT_EQ(C.At(15, 12), RGB(0, 0, 0));
  EXPECT_EQ(C.At(16, 12), White);
  R = Rect(0, 30, 100, 50);
  DrawText(C.DC(), "a&b", -1, &R, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_EQ(C.Ink(White, Rect(8, 42, 16, 44)), TRect{});
  // Ellipses: "abcdefghij" is 80 pixels; in 50 pixels the end becomes "abc..." (6 characters).
  TCanvasDC E(100, 20);
  TFontScope S(E.DC(), MakeFont("Courier New", -13));
  SetBkColor(E.DC(), RGB(0, 255, 0));
  R = Rect(0, 0, 50, 20);
  DrawText(E.DC(), "abcdefghij", -1, &R, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(E.Ink(White, Rect(0, 0, 100, 20)).Right, 48);
  TCanvasDC P(200, 20);
  TFontScope S3(P.DC(), MakeFont("Courier New", -13));
  SetBkColor(P.DC(), RGB(0, 255, 0));
  R = Rect(0, 0, 96, 20);
  // "c:\folder\sub\file.txt" (22 characters) in 12: the file name stays, the folders give way.
  DrawText(P.DC(), "c:\\folder\\sub\\file.txt", -1, &R, DT_SINGLELINE | DT_PATH_ELLIPSIS);
  EXPECT_EQ(P.Ink(White, Rect(0, 0, 200, 20)).Right, 96);
}

TEST_F(DrawTextTest, AlignmentInTheRectangle) {
  SetBkColor(C.DC(), RGB(0, 255, 0));
  TRect R = Rect(0, 0, 100, 45);
  DrawText(C.DC(), "ab", -1, &R, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  EXPECT_EQ(C.Ink(White, Rect(0, 0, 100, 45)), Rect(42, 15, 58, 30));
  TCanvasDC D(100, 45);
  TFontScope S(D.DC(), MakeFont("Courier New", -13));
  SetBkColor(D.DC(), RGB(0, 255, 0));
  DrawText(D.DC(), "ab", -1, &R, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
  EXPECT_EQ(D.Ink(White, Rect(0, 0, 100, 45)), Rect(84, 30, 100, 45));
}

// Fonts larger than the backend can render are built at its largest size instead of failing.
// A UTF-8 caption is drawn and measured a character at a time: one cell a character (8 pixels in this font),
// two for an East Asian wide one, each its own glyph; text that is not UTF-8 stays code page 1252.
TEST_F(DrawTextTest, Utf8CaptionsAreDrawnAsTheirCharacters) {
  struct TCase {
    const char* Text;
    int Cells;
  };
  TCanvas Canvas;
  Canvas.Font()->SetName("Courier New");
  Canvas.Font()->SetHeight(-13);
  for (TCase Case : {TCase{"r\xC3\xA9sum\xC3\xA9 \xE2\x80\x93", 8}, TCase{"\xE6\x97\xA5\xE6\x9C\xAC.html", 9},
                     TCase{"\xD0\x96\xD1\x83\xD0\xBA \xCE\xB1\xCE\xB2", 6}, TCase{"\xA9 caf\xE9", 6},
                     TCase{"caf\xC3\xA9\xE6\x97", 7},  // not UTF-8 as a whole: 1252
                     TCase{"plain", 5}}) {
    SCOPED_TRACE(Case.Text);
    TRect R = Rect(0, 0, 0, 0);
    DrawText(C.DC(), Case.Text, -1, &R, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(R.Right, 8 * Case.Cells);
    Canvas.SetHandle(C.DC());
    EXPECT_EQ(Canvas.TextWidth(Case.Text), 8 * Case.Cells);
    Canvas.SetHandle(HDC{});
    // The background drawn behind the text covers exactly the measured extent.
    TCanvasDC D(200, 20);
    TFontScope S(D.DC(), MakeFont("Courier New", -13));
    SetBkColor(D.DC(), RGB(0, 255, 0));
    R = Rect(0, 0, 200, 20);
    DrawText(D.DC(), Case.Text, -1, &R, DT_SINGLELINE);
    EXPECT_EQ(D.Ink(White, Rect(0, 0, 200, 20)).Right, 8 * Case.Cells);
  }
  // Characters outside 1252 are drawn as themselves, not as question marks or replacement marks.
  auto Drawn = [](const char* Text) {
    TCanvasDC D(40, 20);
    TFontScope S(D.DC(), MakeFont("Courier New", -13));
    SetBkMode(D.DC(), TRANSPARENT);
    TRect R = Rect(0, 0, 40, 20);
    DrawText(D.DC(), Text, -1, &R, DT_SINGLELINE | DT_NOPREFIX);
    return D.Snapshot();
  };
  const std::vector<std::uint32_t> Blank = TCanvasDC(40, 20).Snapshot();
  const std::vector<std::uint32_t> Question = Drawn("?"), Replacement = Drawn("\xEF\xBF\xBD");
  for (const char* Text : {"\xD0\x96", "\xCE\xB1", "\xE6\x97\xA5", "\xE8\xAA\x9E"}) {
    SCOPED_TRACE(Text);
    const std::vector<std::uint32_t> Ink = Drawn(Text);
    EXPECT_NE(Ink, Blank);
    EXPECT_NE(Ink, Question);
    EXPECT_NE(Ink, Replacement) << "no installed face has this character";
  }
  // Ellipses and word breaks cut between characters: in 50 pixels "日本語日本語.html" keeps one character
  // before "..." (5 cells), and a wrapped UTF-8 caption breaks at its space.
  TRect R = Rect(0, 0, 50, 0);
  DrawText(C.DC(), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.html", -1, &R,
           DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(R.Right, 40);
  R = Rect(0, 0, 40, 0);
  EXPECT_EQ(DrawText(C.DC(), "\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9", -1, &R, DT_CALCRECT | DT_WORDBREAK), 30);
  EXPECT_EQ(R.Right, 24);
}

// Smoothed, underlined text is drawn as the toolkit draws the same glyphs at the same places (a struck-out run, which
// it draws whole, is the same outside the rows of its strike line): pixel for pixel in black on white and within
// rounding in colour on colour. A run through a clip of two parts draws inside them as the whole run does and
// nothing outside them.
TEST(Text, SmoothedGlyphsAreDrawnAsTheToolkitDrawsThem) {
  struct TCase {
    const char* Face;
    LONG Height, Weight;
    BYTE Italic;
    COLORREF Text, Back;
    int MostApart;  // per channel
  };
  const TCase Cases[] = {{"Courier New", -13, FW_NORMAL, 0, RGB(0, 0, 0), White, 0},
                         {"Arial", -11, FW_BOLD, 0, RGB(0, 0, 0), White, 0},
                         {"Times New Roman", -17, FW_NORMAL, 1, RGB(0, 0, 0), White, 0},
                         {"Arial", -24, FW_NORMAL, 0, RGB(0, 0, 0), White, 0},
                         {"Courier New", -13, FW_NORMAL, 0, RGB(0, 0, 160), RGB(255, 255, 225), 2},
                         {"Arial", -12, FW_NORMAL, 0, RGB(200, 40, 0), RGB(30, 30, 30), 2}};
  const char* const Str = "Hamburg gefonstiv {x: 12px;} \xC4\xD6\xDC\xE9 &#38;";
  const UINT N = static_cast<UINT>(std::strlen(Str));
  constexpr int W = 400, H = 40, X0 = 3, Base = 28;
  for (const TCase& K : Cases) {
    SCOPED_TRACE(std::string(K.Face) + " " + std::to_string(K.Height));
    auto Draw = [&](TCanvasDC& C, BYTE StrikeOut) {
      LOGFONT L{};
      L.lfHeight = K.Height;
      L.lfWeight = K.Weight;
      L.lfItalic = K.Italic;
      L.lfUnderline = 1;
      L.lfStrikeOut = StrikeOut;
      std::strncpy(L.lfFaceName, K.Face, LF_FACESIZE - 1);
      HFONT Font = CreateFontIndirect(&L);
      HGDIOBJ Old = SelectObject(C.DC(), Font);
      SetBkMode(C.DC(), TRANSPARENT);
      SetTextColor(C.DC(), K.Text);
      SetTextAlign(C.DC(), TA_BASELINE);
      EXPECT_TRUE(ExtTextOut(C.DC(), X0, Base, 0, nullptr, Str, N, nullptr));
      SelectObject(C.DC(), Old);
      DeleteObject(Font);
    };
    TCanvasDC Lined(W, H, K.Back), Struck(W, H, K.Back);
    Draw(Lined, 0);
    Draw(Struck, 1);
    // The strike line: the rows above the baseline that the struck run fills from its start on.
    std::vector<bool> Strike(H, false);
    int Strikes = 0;
    for (int Y = 0; Y < Base; ++Y) {
      bool Solid = true;
      for (int X = X0 + 1; X < X0 + 60 && Solid; ++X) {
        Solid = Struck.At(X, Y) == K.Text;
      }
      Strike[static_cast<std::size_t>(Y)] = Solid;
      Strikes += Solid;
    }
    EXPECT_GE(Strikes, 1);
    EXPECT_LE(Strikes, 3);
    int Inked = 0, Apart = 0;
    for (int Y = 0; Y < H; ++Y) {
      for (int X = 0; X < W && !Strike[static_cast<std::size_t>(Y)]; ++X) {
        const COLORREF Want = Struck.At(X, Y), Got = Lined.At(X, Y);
        Inked += Got != K.Back;
        Apart = std::max({Apart, std::abs(GetRValue(Want) - GetRValue(Got)), std::abs(GetGValue(Want) - GetGValue(Got)),
                          std::abs(GetBValue(Want) - GetBValue(Got))});
      }
    }
    EXPECT_GT(Inked, 300);
    EXPECT_LE(Apart, K.MostApart);
    // The same run through a clip of two parts.
    TCanvasDC Clipped(W, H, K.Back);
    HRGN Clip = CreateRectRgn(20, 0, 95, Base - 3);
    HRGN Part = CreateRectRgn(140, Base - 6, 250, H);
    CombineRgn(Clip, Clip, Part, RGN_OR);
    SelectClipRgn(Clipped.DC(), Clip);
    Draw(Clipped, 0);
    const std::vector<std::uint32_t> Whole = Lined.Snapshot(), Through = Clipped.Snapshot();
    const std::uint32_t BackWord = (GetRValue(K.Back) << 16) | (GetGValue(K.Back) << 8) | GetBValue(K.Back);
    for (int Y = 0; Y < H; ++Y) {
      for (int X = 0; X < W; ++X) {
        const std::size_t I = static_cast<std::size_t>(Y) * W + X;
        ASSERT_EQ(Through[I], PtInRegion(Clip, X, Y) ? Whole[I] : BackWord) << X << "," << Y;
      }
    }
    DeleteObject(Clip);
    DeleteObject(Part);
  }
}

// Smoothed glyphs are blended one after another over what is below them, each pixel by how much of it the glyph
// covers, inside the clip only. The reference takes each character's cover from the same character drawn alone in
// black on white by a twin of the font (one that differs in a field that does not change its drawing, so that it
// keeps glyphs of its own), and blends it per channel in whole numbers: with V = Fore * Cover + Back * (255 - Cover)
// + 128, the channel is (V + V / 256) / 256. The runs are drawn over a background that changes from pixel to pixel,
// through clips of several parts that cut through glyphs, and run past the image's edges.
TEST(Text, SmoothedGlyphsAreBlendedOverTheBackgroundInsideTheClip) {
  struct TCase {
    const char* Name;
    const char* Face;
    LONG Height, Weight;
    BYTE Italic;
    COLORREF Text;
    int X, Base, Advance;  // the run's start and baseline, and each character's advance
    bool Utf8, Clipped;
    const char* Str;
  };
  constexpr int W = 100, H = 30;
  const TCase Cases[] = {
      {"CutAtLeftTopAndRight", "Courier New", -13, FW_NORMAL, 0, RGB(0, 0, 160), -5, 8, 7, false, true,
       "Wg{|}@#mM_&%Qj$0"},
      {"ItalicOverlapsCutAtBottom", "Times New Roman", -17, FW_NORMAL, 1, RGB(200, 40, 0), 3, H - 2, 8, false, true,
       "fjWAVfy/gQ"},
      {"LargeBoldFullCover", "Arial", -40, FW_BOLD, 0, RGB(30, 120, 60), -7, 31, 27, false, true, "MWl#"},
      {"WholeImage", "Arial", -12, FW_BOLD, 0, RGB(250, 250, 5), -2, 10, 7, false, false,
       "Hamburg {x: 12px;} \xC4\xD6"},
      {"OtherFacesCharacters", "Courier New", -13, FW_NORMAL, 0, RGB(120, 0, 120), 2, 18, 9, true, true,
       "ab \xE6\x97\xA5  \xD0\x96 \xCE\xB1 Zz"},
  };
  // The characters of a run, each as its bytes.
  auto Characters = [](const TCase& K) {
    std::vector<std::string> Out;
    for (const char* P = K.Str; *P != 0;) {
      std::size_t N = 1;
      while (K.Utf8 && (static_cast<unsigned char>(P[N]) & 0xC0) == 0x80) {
        ++N;
      }
      Out.emplace_back(P, N);
      P += N;
    }
    return Out;
  };
  // How much of each channel Cover (0-255) of Fore puts over Back.
  auto Blend = [](std::uint32_t Fore, std::uint32_t Back, std::uint32_t Cover) {
    const std::uint32_t V = Fore * Cover + Back * (255 - Cover) + 128;
    return (V + (V >> 8)) >> 8;
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    auto Font = [&](BYTE OutPrecision) {
      LOGFONT L{};
      L.lfHeight = K.Height;
      L.lfWeight = K.Weight;
      L.lfItalic = K.Italic;
      L.lfOutPrecision = OutPrecision;
      std::strncpy(L.lfFaceName, K.Face, LF_FACESIZE - 1);
      return CreateFontIndirect(&L);
    };
    auto Print = [&](HDC DC, int X, int Y, const std::string& S, const int* Dx) {
      const UINT N = static_cast<UINT>(S.size());
      return K.Utf8 ? ExtTextOutUtf8(DC, X, Y, 0, nullptr, S.data(), N, Dx)
                    : ExtTextOut(DC, X, Y, 0, nullptr, S.data(), N, Dx);
    };
    const std::vector<std::string> Chars = Characters(K);
    TCanvasDC C(W, H);
    for (int Y = 0; Y < H; ++Y) {
      for (int X = 0; X < W; ++X) {
        SetPixel(C.DC(), X, Y, RGB((X * 37 + Y * 11) & 255, (X * 5 + Y * 53 + 90) & 255, (X * X + Y * 3 + 200) & 255));
      }
    }
    const std::vector<std::uint32_t> Back = C.Snapshot();
    HRGN Clip = CreateRectRgn(0, 0, 30, H);
    for (const TRect& R : {Rect(36, 5, 61, H - 6), Rect(64, 0, 66, H), Rect(70, H / 2, W + 10, H + 10)}) {
      HRGN Part = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
      CombineRgn(Clip, Clip, Part, RGN_OR);
      DeleteObject(Part);
    }
    {
      TFontScope S(C.DC(), Font(OUT_DEFAULT_PRECIS));
      SetBkMode(C.DC(), TRANSPARENT);
      SetTextColor(C.DC(), K.Text);
      SetTextAlign(C.DC(), TA_BASELINE);
      SelectClipRgn(C.DC(), K.Clipped ? Clip : HRGN{});
      const std::vector<int> Dx(Chars.size(), K.Advance);
      std::string All;
      for (const std::string& Ch : Chars) {
        All += Ch;
      }
      ASSERT_TRUE(Print(C.DC(), K.X, K.Base, All, Dx.data()));
    }
    // Each character drawn alone, with room round it.
    constexpr int Margin = 40;
    std::vector<std::uint32_t> Want = Back;
    TCanvasDC Alone(W + 2 * Margin, H + 2 * Margin);
    TFontScope S(Alone.DC(), Font(OUT_TT_PRECIS));
    SetBkMode(Alone.DC(), TRANSPARENT);
    SetTextAlign(Alone.DC(), TA_BASELINE);
    for (std::size_t I = 0; I < Chars.size(); ++I) {
      const TRect All = Rect(0, 0, W + 2 * Margin, H + 2 * Margin);
      FillRect(Alone.DC(), &All, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      ASSERT_TRUE(
          Print(Alone.DC(), K.X + static_cast<int>(I) * K.Advance + Margin, K.Base + Margin, Chars[I], nullptr));
      for (int Y = 0; Y < H; ++Y) {
        for (int X = 0; X < W; ++X) {
          if (K.Clipped && !PtInRegion(Clip, X, Y)) {
            continue;
          }
          const COLORREF Cover = Alone.At(X + Margin, Y + Margin);
          std::uint32_t& P = Want[static_cast<std::size_t>(Y) * W + X];
          P = (Blend(GetRValue(K.Text), (P >> 16) & 0xFF, 255 - GetRValue(Cover)) << 16) |
              (Blend(GetGValue(K.Text), (P >> 8) & 0xFF, 255 - GetGValue(Cover)) << 8) |
              Blend(GetBValue(K.Text), P & 0xFF, 255 - GetBValue(Cover));
        }
      }
    }
    const std::vector<std::uint32_t> Got = C.Snapshot();
    int Inked = 0;
    for (int Y = 0; Y < H; ++Y) {
      for (int X = 0; X < W; ++X) {
        const std::size_t I = static_cast<std::size_t>(Y) * W + X;
        Inked += Got[I] != Back[I];
        ASSERT_EQ(Got[I], Want[I]) << X << "," << Y;
      }
    }
    EXPECT_GT(Inked, 150);
    DeleteObject(Clip);
  }
}

TEST(Fonts, HugeFontSizesAreClampedToWhatCanBeDrawn) {
  TBitmap B;
  B.SetSize(40, 20);
  B.Canvas()->Font()->SetName("Arial");
  B.Canvas()->Font()->SetSize(50000);
  const TSize Huge = B.Canvas()->TextExtent("W");
  EXPECT_GT(Huge.cx, 0);
  EXPECT_GT(Huge.cy, 1000);
  B.Canvas()->TextOut(0, 0, "W");
  TCanvasDC C(20, 20);
  for (LONG Height : {LONG(-100000), LONG(100000), LONG(INT32_MIN), LONG(INT32_MAX)}) {
    SCOPED_TRACE(Height);
    TFontScope F(C.DC(), MakeFont("Arial", Height));
    TEXTMETRIC Tm{};
    ASSERT_TRUE(GetTextMetrics(C.DC(), &Tm));
    EXPECT_GT(Tm.tmHeight, 1000);
    EXPECT_TRUE(TextOut(C.DC(), 0, 0, "Wg", 2));
  }
}

}  // namespace
