// Tests of the caption bar the layer draws in a window's frame: its close, maximize and minimize buttons, where
// the hit test finds them, how they look for each style and state, and how a press on one is followed.
#include "platform/controls/TestHarness.h"
#include "platform/win/Colors.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinHooks.h"
#include "WindowTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

using namespace WinTest;

namespace {

// A button as the window shows it: the rectangle of the points the hit test gives its code for (window
// coordinates), and whether those points make up that rectangle exactly.
struct TFound {
  TRect Box{};
  int Points = 0;
  bool Solid() const { return Points == Box.Width() * Box.Height(); }
};

// The points of W's caption strip (the frame above the client area) grouped by the hit-test code of each.
std::map<LRESULT, TFound> HitAreas(HWND W) {
  TRect Outer;
  GetWindowRect(W, &Outer);
  TPoint Origin = Point(0, 0);
  ClientToScreen(W, &Origin);
  std::map<LRESULT, TFound> Areas;
  for (int Y = 0; Y < Origin.Y - Outer.Top; ++Y) {
    for (int X = 0; X < Outer.Width(); ++X) {
      const LRESULT Hit = SendMessage(W, WM_NCHITTEST, 0, MAKELONG(Outer.Left + X, Outer.Top + Y));
      TFound& F = Areas[Hit];
      F.Box = F.Points == 0 ? Rect(X, Y, X + 1, Y + 1)
                            : Rect(std::min<int>(F.Box.Left, X), std::min<int>(F.Box.Top, Y),
                                   std::max<int>(F.Box.Right, X + 1), std::max<int>(F.Box.Bottom, Y + 1));
      ++F.Points;
    }
  }
  return Areas;
}

// The pixels of a rectangle of W's frame, row by row.
std::vector<COLORREF> Pixels(HWND W, const TRect& Rc) {
  std::vector<COLORREF> P;
  HDC DC = GetWindowDC(W);
  for (int Y = Rc.Top; Y < Rc.Bottom; ++Y) {
    for (int X = Rc.Left; X < Rc.Right; ++X) {
      P.push_back(GetPixel(DC, X, Y));
    }
  }
  ReleaseDC(W, DC);
  return P;
}

int CountOf(const std::vector<COLORREF>& P, COLORREF C) { return static_cast<int>(std::count(P.begin(), P.end(), C)); }

// What a button's pixels show: a raised or sunken button face with a black or greyed glyph, and nothing of
// the (active) caption bar's colour.
struct TLook {
  bool Face = false;
  bool Glyph = false;
  bool Greyed = false;
};

TLook LookOf(HWND W, const TRect& Box) {
  const std::vector<COLORREF> P = Pixels(W, Box);
  const std::vector<COLORREF> Inside = Pixels(W, Rect(Box.Left + 2, Box.Top + 2, Box.Right - 2, Box.Bottom - 2));
  TLook L;
  L.Face = CountOf(Inside, GetSysColor(COLOR_BTNFACE)) > static_cast<int>(Inside.size()) / 2 &&
           CountOf(P, GetSysColor(COLOR_ACTIVECAPTION)) == 0;
  L.Glyph = CountOf(Inside, GetSysColor(COLOR_BTNTEXT)) > 0;
  L.Greyed = !L.Glyph && CountOf(Inside, GetSysColor(COLOR_BTNSHADOW)) > 0;
  return L;
}

struct TStyleCase {
  const char* Name;
  DWORD Style;
  DWORD ExStyle;
  // Per button: absent, enabled or greyed.
  std::optional<bool> Close, Max, Min;
};

void PrintTo(const TStyleCase& C, std::ostream* Out) { *Out << C.Name; }

class CaptionButtons : public ::testing::TestWithParam<TStyleCase> {
protected:
  void SetUp() override { Harness::Start(); }
  void TearDown() override { Reset(); }
};

TEST_P(CaptionButtons, AreDrawnWhereTheHitTestFindsThemAsTheStylesAsk) {
  const TStyleCase& C = GetParam();
  HWND W = Make("Window", C.Style | WS_VISIBLE, 20, 20, 320, 200, 0, C.ExStyle);
  ASSERT_TRUE(W);
  Harness::RunUntilIdle();
  const std::map<LRESULT, TFound> Areas = HitAreas(W);
  const std::pair<LRESULT, std::optional<bool>> Wanted[] = {{HTCLOSE, C.Close}, {HTMAXBUTTON, C.Max},
                                                            {HTMINBUTTON, C.Min}};
  int LeftMost = 1 << 20;
  for (const auto& [Hit, State] : Wanted) {
    const auto It = Areas.find(Hit);
    ASSERT_EQ(It != Areas.end(), State.has_value()) << Hit;
    if (!State) {
      continue;
    }
    const TFound& F = It->second;
    EXPECT_TRUE(F.Solid()) << Hit;
    EXPECT_GE(F.Box.Width(), 10) << Hit;
    EXPECT_GE(F.Box.Height(), 8) << Hit;
    const TLook L = LookOf(W, F.Box);
    EXPECT_TRUE(L.Face) << Hit;
    EXPECT_EQ(L.Glyph, *State) << Hit;
    EXPECT_EQ(L.Greyed, !*State) << Hit;
    LeftMost = std::min<int>(LeftMost, F.Box.Left);
  }
  if (LeftMost < (1 << 20)) {
    // Left of the buttons the bar shows its own colour (the title ends before them).
    const TRect& Any = Areas.at(HTCLOSE).Box;
    const std::vector<COLORREF> Gap = Pixels(W, Rect(LeftMost - 2, Any.Top, LeftMost, Any.Bottom));
    EXPECT_EQ(CountOf(Gap, GetSysColor(COLOR_ACTIVECAPTION)) + CountOf(Gap, GetSysColor(COLOR_INACTIVECAPTION)),
              static_cast<int>(Gap.size()));
  }
  EXPECT_TRUE(Areas.count(HTCAPTION));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, CaptionButtons,
    ::testing::Values(TStyleCase{"Overlapped", WS_OVERLAPPEDWINDOW, 0, true, true, true},
                      TStyleCase{"NoMaximize", WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, 0, true, false, true},
                      TStyleCase{"NoMinimize", WS_OVERLAPPEDWINDOW & ~WS_MINIMIZEBOX, 0, true, true, false},
                      TStyleCase{"Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, true, {}, {}},
                      TStyleCase{"NoSystemMenu", WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, {}, {}, {}},
                      TStyleCase{"ToolWindow", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, true, {}, {}}),
    [](const ::testing::TestParamInfo<TStyleCase>& I) { return std::string(I.param.Name); });

class CaptionButtonPress : public ::testing::Test {
protected:
  void SetUp() override { Harness::Start(); }
  void TearDown() override { Reset(); }

  // The centre of a button's box (window coordinates), in W's client coordinates as the harness takes them.
  static TPoint ClientPointOf(HWND W, const TRect& Box) {
    TRect Outer;
    GetWindowRect(W, &Outer);
    TPoint Origin = Point(0, 0);
    ClientToScreen(W, &Origin);
    return Point(Outer.Left + (Box.Left + Box.Right) / 2 - Origin.X,
                 Outer.Top + (Box.Top + Box.Bottom) / 2 - Origin.Y);
  }
};

// The pixels of the close button at each mouse message the window's thread reads while it holds the mouse (a
// press on the button is followed).
std::vector<std::pair<UINT, std::vector<COLORREF>>> Seen;
HWND Watched = 0;
TRect WatchedBox{};

LRESULT SampleAtEachMouseMessage(int Code, WPARAM W, LPARAM L) {
  const auto* M = reinterpret_cast<const MSG*>(L);
  if (Code >= 0 && M && GetCapture() == Watched && (M->message == WM_MOUSEMOVE || M->message == WM_LBUTTONUP)) {
    Seen.emplace_back(M->message, Pixels(Watched, WatchedBox));
  }
  return CallNextHookEx(0, Code, W, L);
}

TEST_F(CaptionButtonPress, IsDrawnPushedWhileHeldOverTheButtonAndActsOnlyWhenLetGoThere) {
  HWND W = Make("Window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 320, 200);
  Harness::RunUntilIdle();
  const std::map<LRESULT, TFound> Areas = HitAreas(W);
  ASSERT_TRUE(Areas.count(HTCLOSE));
  const TRect Close = Areas.at(HTCLOSE).Box;
  const std::vector<COLORREF> Normal = Pixels(W, Close);

  // Pressed, moved off the button and let go there: pushed while held over it, normal again off it, no close.
  Watched = W;
  WatchedBox = Close;
  Seen.clear();
  HHOOK Hook = SetWindowsHookEx(WH_GETMESSAGE, &SampleAtEachMouseMessage, nullptr, GetCurrentThreadId());
  const TPoint On = ClientPointOf(W, Close);
  const TPoint Off = Point(On.X - 100, On.Y);
  Harness::MouseDown(W, On);
  Harness::MouseMove(W, Off);
  Harness::MouseUp(W, Off);
  Harness::RunUntilIdle();
  UnhookWindowsHookEx(Hook);
  ASSERT_TRUE(IsWindow(W));
  ASSERT_GE(Seen.size(), 2U);
  EXPECT_NE(Seen.front().second, Normal) << "pushed while held over the button";
  EXPECT_EQ(Seen.back().second, Normal) << "drawn up again once the mouse left it";
  EXPECT_EQ(Pixels(W, Close), Normal);
  EXPECT_EQ(GetCapture(), HWND{0});

  // A click on the maximize button maximizes, and the button then shows the restore glyph; a second click
  // restores.
  TRect MaxBox = Areas.at(HTMAXBUTTON).Box;
  const std::vector<COLORREF> MaxGlyph = Pixels(W, MaxBox);
  Harness::Click(W, ClientPointOf(W, MaxBox));
  Harness::RunUntilIdle();
  ASSERT_TRUE(IsZoomed(W));
  const std::map<LRESULT, TFound> Zoomed = HitAreas(W);
  ASSERT_TRUE(Zoomed.count(HTMAXBUTTON));
  MaxBox = Zoomed.at(HTMAXBUTTON).Box;
  EXPECT_TRUE(LookOf(W, MaxBox).Glyph);
  EXPECT_NE(Pixels(W, MaxBox), MaxGlyph) << "restore glyph";
  Harness::Click(W, ClientPointOf(W, MaxBox));
  Harness::RunUntilIdle();
  EXPECT_FALSE(IsZoomed(W));

  // A click on the close button closes.
  Harness::Click(W, ClientPointOf(W, HitAreas(W).at(HTCLOSE).Box));
  Harness::RunUntilIdle();
  EXPECT_FALSE(IsWindow(W));
}

TEST_F(CaptionButtonPress, OnAGreyedButtonDoesNothing) {
  HWND W = Make("Window", (WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX) | WS_VISIBLE, 20, 20, 320, 200);
  Harness::RunUntilIdle();
  const std::map<LRESULT, TFound> Areas = HitAreas(W);
  ASSERT_TRUE(Areas.count(HTMAXBUTTON));
  const std::vector<COLORREF> Before = Pixels(W, Areas.at(HTMAXBUTTON).Box);
  Harness::Click(W, ClientPointOf(W, Areas.at(HTMAXBUTTON).Box));
  Harness::RunUntilIdle();
  EXPECT_FALSE(IsZoomed(W));
  EXPECT_EQ(Pixels(W, Areas.at(HTMAXBUTTON).Box), Before);
}

}  // namespace
