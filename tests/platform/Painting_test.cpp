// Tests of window painting: backing images, BeginPaint and erasing, window DCs, RedrawWindow, ScrollWindowEx and
// WM_PRINT, plus the demo control saved as PNG.
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Caret.h"
#include "platform/graphics/GdiInternals.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/WinGdi.h"
#include "platform/win/Desktop.h"
#include "platform/win/Clock.h"
#include "platform/win/WindowBackend.h"
#include "tests/platform/GdiTestUtil.h"
#include "WindowTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace WinTest;
using GdiTest::TCanvasDC;
using Strings = std::vector<std::string>;

namespace {

constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);

// A recording window class with a white class background, so that erasing shows.
const char* PaintClass() {
  static bool Registered = [] {
    WNDCLASS WC;
    WC.lpfnWndProc = &RecordingProc;
    WC.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    WC.lpszClassName = "ZubPaintTest";
    return RegisterClass(&WC) != 0;
  }();
  (void)Registered;
  return "ZubPaintTest";
}

HWND MakePainted(const std::string& Name, DWORD Style, int X, int Y, int W, int H, HWND Parent = 0) {
  PendingName = Name;
  HWND Wnd = CreateWindowEx(0, PaintClass(), Name.c_str(), Style, X, Y, W, H, Parent, 0, nullptr, nullptr);
  PendingName.clear();
  Names[Wnd] = Name;
  return Wnd;
}

// Fills the client area in WM_PAINT with a brush of the given colour.
THandler PaintWith(COLORREF Color, PAINTSTRUCT* Seen = nullptr) {
  return [Color, Seen](HWND W, UINT M, WPARAM, LPARAM, LRESULT& Result) {
    if (M != WM_PAINT) {
      return false;
    }
    PAINTSTRUCT Ps;
    HDC DC = BeginPaint(W, &Ps);
    TRect All = Rect(0, 0, 1000, 1000);
    HBRUSH B = CreateSolidBrush(Color);
    FillRect(DC, &All, B);
    DeleteObject(B);
    EndPaint(W, &Ps);
    if (Seen) {
      *Seen = Ps;
    }
    Result = 0;
    return true;
  };
}

COLORREF PixelOf(HWND W, int X, int Y) {
  HDC DC = GetDC(W);
  COLORREF C = GetPixel(DC, X, Y);
  ReleaseDC(W, DC);
  return C;
}

class Painting : public ::testing::Test {
protected:
  void SetUp() override { Harness::Start(); }
  void TearDown() override { Reset(); }
};

TEST_F(Painting, BeginPaintClipsToTheInvalidAreaAndValidatesIt) {
  HWND W = MakePainted("W", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40);
  Harness::RunUntilIdle();  // the first paint: erased white by the class background
  EXPECT_EQ(PixelOf(W, 30, 20), RGB(255, 255, 255));
  PAINTSTRUCT Seen;
  Handlers[W] = PaintWith(Red, &Seen);
  TRect Part = Rect(10, 5, 20, 15);
  InvalidateRect(W, &Part, FALSE);
  TakeLog();
  Harness::RunUntilIdle();
  EXPECT_EQ(TakeLog(), Strings{"W:PAINT"});
  EXPECT_EQ(Seen.rcPaint, Part);
  EXPECT_FALSE(Seen.fErase);
  EXPECT_EQ(PixelOf(W, 10, 5), Red);
  EXPECT_EQ(PixelOf(W, 19, 14), Red);
  EXPECT_EQ(PixelOf(W, 20, 14), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(W, 9, 5), RGB(255, 255, 255));
  TRect U;
  EXPECT_FALSE(GetUpdateRect(W, &U, FALSE));
}

TEST_F(Painting, ErasingSendsTheDCAndTheDefaultFillsTheClassBackground) {
  HWND W = MakePainted("W", WS_POPUP | WS_VISIBLE, 0, 0, 30, 30);
  Harness::RunUntilIdle();
  HDC ErasedWith = 0;
  Handlers[W] = [&](HWND Wnd, UINT M, WPARAM Wp, LPARAM, LRESULT& Result) {
    if (M == WM_ERASEBKGND) {
      ErasedWith = static_cast<HDC>(Wp);
      Result = 0;  // not erased: BeginPaint reports fErase
      return true;
    }
    if (M == WM_PAINT) {
      PAINTSTRUCT Ps;
      BeginPaint(Wnd, &Ps);
      EXPECT_TRUE(Ps.fErase);
      EXPECT_EQ(Ps.hdc, ErasedWith);
      EndPaint(Wnd, &Ps);
      Result = 0;
      return true;
    }
    return false;
  };
  InvalidateRect(W, nullptr, TRUE);
  Harness::RunUntilIdle();
  EXPECT_NE(ErasedWith, 0u);
  // GetUpdateRect with erasing erases at once, through the default procedure.
  Handlers.erase(W);
  HDC DC = GetDC(W);
  TRect All = Rect(0, 0, 30, 30);
  FillRect(DC, &All, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(W, DC);
  TRect Part = Rect(0, 0, 10, 10);
  InvalidateRect(W, &Part, TRUE);
  TRect U;
  EXPECT_TRUE(GetUpdateRect(W, &U, TRUE));
  EXPECT_EQ(PixelOf(W, 5, 5), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(W, 15, 15), RGB(0, 0, 0));
}

// The toolkit puts a window on screen only once its window procedure has painted it, and what one pass of
// WM_PAINT draws into several windows reaches the screen together, when the pass is over.
TEST_F(Painting, TheToolkitShowsWindowsOnceTheirPaintsAreDone) {
  HWND A = MakePainted("A", WS_POPUP, 0, 0, 60, 40);
  HWND B = MakePainted("B", WS_POPUP, 80, 0, 60, 40);
  std::vector<int> ShownBeforePaint;  // the toolkit's paints of a window when its WM_PAINT came
  for (HWND W : {A, B}) {
    Handlers[W] = [&ShownBeforePaint, Inner = PaintWith(Red)](HWND Wnd, UINT M, WPARAM Wp, LPARAM Lp, LRESULT& R) {
      if (M == WM_PAINT) {
        ShownBeforePaint.push_back(Harness::ToolkitPaints(Wnd));
      }
      return Inner(Wnd, M, Wp, Lp, R);
    };
  }
  ShowWindow(A, SW_SHOWNOACTIVATE);
  ShowWindow(B, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(Harness::RunUntil([&] { return Harness::ToolkitPaints(A) > 0 && Harness::ToolkitPaints(B) > 0; }));
  Harness::RunUntilIdle();
  EXPECT_EQ(ShownBeforePaint, (std::vector<int>{0, 0}));  // painted before they were first on screen
  EXPECT_EQ(PixelOf(A, 30, 20), Red);

  // One window painted, the other still waiting: the toolkit's turns leave the first one's drawing for later.
  const int ShownA = Harness::ToolkitPaints(A), ShownB = Harness::ToolkitPaints(B);
  InvalidateRect(A, nullptr, FALSE);
  InvalidateRect(B, nullptr, FALSE);
  MSG M;
  ASSERT_TRUE(PeekMessage(&M, 0, WM_PAINT, WM_PAINT, PM_REMOVE));
  DispatchMessage(&M);
  const HWND Waiting = M.hwnd == A ? B : A;
  TRect U;
  for (int I = 0; I < 5; ++I) {
    PeekMessage(&M, 0, WM_USER + 100, WM_USER + 100, PM_NOREMOVE);  // turns to the toolkit's events, takes nothing
  }
  EXPECT_TRUE(GetUpdateRect(Waiting, &U, FALSE));
  EXPECT_EQ(Harness::ToolkitPaints(A), ShownA);
  EXPECT_EQ(Harness::ToolkitPaints(B), ShownB);
  ASSERT_TRUE(Harness::RunUntil([&] { return Harness::ToolkitPaints(A) > ShownA && Harness::ToolkitPaints(B) > ShownB; }));
  EXPECT_FALSE(GetUpdateRect(Waiting, &U, FALSE));
}

// A window shown long after the thread last found paints waiting (as the main window is, after the splash's paint
// and the busy making of the window) is still painted before the toolkit first puts it on screen, not shown empty
// first and again once painted.
TEST_F(Painting, AWindowShownLongAfterPaintsWaitedIsPaintedBeforeTheToolkitShowsIt) {
  HWND Early = MakePainted("Early", WS_POPUP, 0, 0, 60, 40);
  HWND Late = MakePainted("Late", WS_POPUP, 80, 0, 60, 40);
  std::vector<int> ShownBeforePaint;  // the toolkit's paints of the late window when its WM_PAINT came
  Handlers[Early] = PaintWith(Red);
  Handlers[Late] = [&ShownBeforePaint, Inner = PaintWith(Blue)](HWND Wnd, UINT M, WPARAM Wp, LPARAM Lp, LRESULT& R) {
    if (M == WM_PAINT) {
      ShownBeforePaint.push_back(Harness::ToolkitPaints(Wnd));
    }
    return Inner(Wnd, M, Wp, Lp, R);
  };
  ShowWindow(Early, SW_SHOWNOACTIVATE);
  MSG M;
  PeekMessage(&M, 0, WM_USER + 100, WM_USER + 100, PM_NOREMOVE);  // a look that finds the early paint waiting
  std::this_thread::sleep_for(std::chrono::milliseconds(40));      // the thread busy elsewhere for over a frame
  ShowWindow(Late, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(Harness::RunUntil([&] { return Harness::ToolkitPaints(Late) > 0; }));
  Harness::RunUntilIdle();
  EXPECT_EQ(ShownBeforePaint, (std::vector<int>{0}));
  EXPECT_EQ(PixelOf(Late, 30, 20), Blue);
  EXPECT_EQ(Harness::ToolkitPaints(Late), 1);  // once, painted
}

// A window shown and painted while the thread reads no messages (the splash while the program starts) is put on
// the screen by a turn of the toolkit alone, which takes none of the thread's messages.
TEST_F(Painting, ATurnOfTheToolkitShowsAPaintedWindowAndTakesNoMessage) {
  HWND W = MakePainted("W", WS_POPUP, 0, 0, 60, 40);
  Handlers[W] = PaintWith(Red);
  ShowWindow(W, SW_SHOWNOACTIVATE);
  UpdateWindow(W);
  PostMessage(W, WM_USER + 7, 0, 0);
  for (int I = 0; I < 100 && Harness::ToolkitPaints(W) == 0; ++I) {
    TurnToolkit();  // the desktop exposes the window in its own time
  }
  EXPECT_GT(Harness::ToolkitPaints(W), 0);
  EXPECT_EQ(PixelOf(W, 30, 20), Red);
  MSG M;
  EXPECT_TRUE(PeekMessage(&M, W, WM_USER + 7, WM_USER + 7, PM_REMOVE));
}

TEST_F(Painting, WindowDCsDrawAtOnceAtTheirOrigins) {
  HWND W = MakePainted("W", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 40, 30);
  Harness::RunUntilIdle();
  TRect Client;
  GetClientRect(W, &Client);
  EXPECT_EQ(Client, Rect(0, 0, 38, 28));
  // Client DCs start at the client area; window DCs at the frame's corner.
  HDC DC = GetDC(W);
  SetPixel(DC, 0, 0, Red);
  TRect Box;
  GetClipBox(DC, &Box);
  EXPECT_EQ(Box, Rect(0, 0, 38, 28));
  EXPECT_EQ(ReleaseDC(W, DC), 1);
  HDC WDC = GetWindowDC(W);
  EXPECT_EQ(GetPixel(WDC, 1, 1), Red);
  SetPixel(WDC, 0, 0, Blue);
  ReleaseDC(W, WDC);
  // The window's picture (WM_PRINT into a memory DC) has both.
  TCanvasDC Out(40, 30);
  SendMessage(W, WM_PRINT, static_cast<WPARAM>(Out.DC()), PRF_CLIENT | PRF_NONCLIENT);
  EXPECT_EQ(Out.At(0, 0), Blue);
  EXPECT_EQ(Out.At(1, 1), Red);
  // A region handed to GetDCEx limits the DC.
  HRGN Rgn = CreateRectRgn(0, 0, 5, 5);
  HDC Ex = GetDCEx(W, Rgn, DCX_INTERSECTRGN);
  GetClipBox(Ex, &Box);
  EXPECT_EQ(Box, Rect(0, 0, 5, 5));
  ReleaseDC(W, Ex);
  EXPECT_TRUE(Harness::SaveWindowPng(W, std::string(ZUBQ_BINARY_DIR) + "/painting-dc.png"));
}

// A window DC that only measures makes no image for its window (a hidden window measured while a form is laid out
// holds no pixels); the first drawing makes it, at the size the window has then, in the face colour around what
// was drawn.
TEST_F(Painting, AWindowDCMakesTheWindowsImageOnlyWhenItDraws) {
  HWND W = MakePainted("Measured", WS_POPUP, 0, 0, 40, 30);
  HDC DC = GetDC(W);
  TSize Extent{};
  EXPECT_TRUE(GetTextExtentPoint32(DC, "Wide", 4, &Extent));
  EXPECT_GT(Extent.cx, 0);
  EXPECT_EQ(Gdi::ExistingBackingImage(W), nullptr);
  SetWindowPos(W, 0, 0, 0, 60, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetPixel(DC, 5, 5, Red);
  EXPECT_EQ(ReleaseDC(W, DC), 1);
  const PPixels Image = Gdi::ExistingBackingImage(W);
  ASSERT_NE(Image, nullptr);
  EXPECT_EQ(Image->Width, 60);
  EXPECT_EQ(Image->Height, 50);
  HDC Reader = GetDC(W);
  EXPECT_EQ(GetPixel(Reader, 5, 5), Red);
  EXPECT_EQ(GetPixel(Reader, 55, 45), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(W, Reader);
  DestroyWindow(W);
}

// Two DCs of one window open at once both draw text (the window's picture is shared between DCs, one painter at a
// time), and text drawn after the window grew lands in its new room: the pixels equal those of the same texts
// drawn one DC at a time on a window of the final size.
TEST_F(Painting, TwoDCsOfOneWindowDrawTextInTurnsAndAfterItGrew) {
  const HFONT Font = CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  auto Text = [Font](HDC DC, int X, int Y, const char* S) {
    SelectObject(DC, Font);
    SetBkMode(DC, TRANSPARENT);
    TextOut(DC, X, Y, S, static_cast<int>(std::strlen(S)));
  };
  auto Ink = [](HWND W, int Left, int Right) {
    int N = 0;
    for (int Y = 0; Y < 40; ++Y) {
      for (int X = Left; X < Right; ++X) {
        N += PixelOf(W, X, Y) != RGB(255, 255, 255) ? 1 : 0;
      }
    }
    return N;
  };
  auto Same = [](HWND A, HWND B, int Width) {
    for (int Y = 0; Y < 40; ++Y) {
      for (int X = 0; X < Width; ++X) {
        if (PixelOf(A, X, Y) != PixelOf(B, X, Y)) {
          return ::testing::AssertionFailure() << "differs at " << X << "," << Y;
        }
      }
    }
    return ::testing::AssertionSuccess();
  };
  using TTexts = std::vector<std::pair<TPoint, const char*>>;
  auto EachOnItsOwn = [&](HWND W, const TTexts& Texts) {
    for (const auto& [At, S] : Texts) {
      HDC DC = GetDC(W);
      Text(DC, At.X, At.Y, S);
      ReleaseDC(W, DC);
    }
  };
  HWND Turns = MakePainted("Turns", WS_POPUP | WS_VISIBLE, 0, 0, 120, 40);
  HWND Alone = MakePainted("Alone", WS_POPUP | WS_VISIBLE, 0, 50, 120, 40);
  Harness::RunUntilIdle();
  HDC First = GetDC(Turns);
  HDC Second = GetDC(Turns);
  Text(First, 2, 2, "One");
  Text(Second, 60, 2, "Two");
  Text(First, 2, 20, "Three");
  ReleaseDC(Turns, Second);
  ReleaseDC(Turns, First);
  EachOnItsOwn(Alone, {{Point(2, 2), "One"}, {Point(60, 2), "Two"}, {Point(2, 20), "Three"}});
  EXPECT_GT(Ink(Turns, 60, 100), 20) << "the second DC drew";
  EXPECT_TRUE(Same(Turns, Alone, 120));
  // The window's image is made anew at its new size; text goes into the new one.
  for (HWND W : {Turns, Alone}) {
    SetWindowPos(W, 0, 0, 0, 240, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Harness::RunUntilIdle();
  HDC Grown = GetDC(Turns);
  Text(Grown, 150, 2, "Four");
  Text(Grown, 2, 2, "One");
  ReleaseDC(Turns, Grown);
  EachOnItsOwn(Alone, {{Point(150, 2), "Four"}, {Point(2, 2), "One"}});
  EXPECT_GT(Ink(Turns, 150, 200), 20) << "text drawn after the window grew";
  EXPECT_TRUE(Same(Turns, Alone, 240));
  DeleteObject(Font);
}

TEST_F(Painting, RedrawWindowPaintsAtOnceWhenAsked) {
  HWND P = MakePainted("P", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  HWND C = MakePainted("C", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, P);
  Harness::RunUntilIdle();
  TakeLog();
  RedrawWindow(P, nullptr, 0, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(TakeLog(), (Strings{"P:PAINT", "C:PAINT"}));
  // Validating leaves nothing to paint.
  RedrawWindow(P, nullptr, 0, RDW_INVALIDATE);
  RedrawWindow(P, nullptr, 0, RDW_VALIDATE);
  Harness::RunUntilIdle();
  EXPECT_EQ(TakeLog(), Strings{});
  // A rectangle given to the parent reaches the child in the child's coordinates.
  TRect Part = Rect(15, 15, 18, 18);
  RedrawWindow(P, &Part, 0, RDW_INVALIDATE | RDW_ALLCHILDREN);
  TRect U;
  GetUpdateRect(C, &U, FALSE);
  EXPECT_EQ(U, Rect(5, 5, 8, 8));
  HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(C, Rgn, FALSE), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(Rgn, 5, 5));
  DeleteObject(Rgn);
}

TEST_F(Painting, ScrollWindowExMovesPixelsAndInvalidatesTheRest) {
  HWND W = MakePainted("W", WS_POPUP | WS_VISIBLE, 0, 0, 20, 40);
  Harness::RunUntilIdle();
  // Rows 0..9 red, 10..19 blue, the rest white.
  HDC DC = GetDC(W);
  HBRUSH R = CreateSolidBrush(Red), B = CreateSolidBrush(Blue);
  TRect Top = Rect(0, 0, 20, 10), Second = Rect(0, 10, 20, 20);
  FillRect(DC, &Top, R);
  FillRect(DC, &Second, B);
  DeleteObject(R);
  DeleteObject(B);
  ReleaseDC(W, DC);
  HRGN Update = CreateRectRgn(0, 0, 0, 0);
  TRect UpdateRc;
  EXPECT_EQ(ScrollWindowEx(W, 0, -10, nullptr, nullptr, Update, &UpdateRc, SW_INVALIDATE), SIMPLEREGION);
  EXPECT_EQ(PixelOf(W, 5, 0), Blue);
  EXPECT_EQ(PixelOf(W, 5, 9), Blue);
  EXPECT_EQ(PixelOf(W, 5, 10), RGB(255, 255, 255));
  EXPECT_EQ(UpdateRc, Rect(0, 30, 20, 40));
  TRect U;
  EXPECT_TRUE(GetUpdateRect(W, &U, FALSE));
  EXPECT_EQ(U, Rect(0, 30, 20, 40));
  // A scroll rectangle limits what moves; an invalid area inside it moves along.
  ValidateRect(W, nullptr);
  TRect Inv = Rect(0, 20, 5, 25);
  InvalidateRect(W, &Inv, FALSE);
  TRect Area = Rect(0, 10, 20, 40);
  ScrollWindowEx(W, 3, 0, &Area, &Area, Update, &UpdateRc, 0);
  EXPECT_EQ(PixelOf(W, 2, 0), Blue);  // outside the scrolled area: unchanged
  EXPECT_EQ(UpdateRc, Rect(0, 10, 3, 40));
  GetUpdateRect(W, &U, FALSE);
  EXPECT_EQ(U, Rect(3, 20, 8, 25));  // moved, nothing new invalidated without SW_INVALIDATE
  DeleteObject(Update);
}

// A window of six rows ten pixels high, painted in the colours of Rows, noting what each paint saw of its region.
struct TRowsWindow {
  static constexpr int RowCount = 6;
  HWND Wnd = 0;
  std::vector<COLORREF> Rows = std::vector<COLORREF>(RowCount, Blue);
  TRect Paint, ClipBox;
  std::vector<bool> Visible;  // RectVisible of each row in the last paint
  static TRect Row(int I) { return Rect(0, I * 10, 60, I * 10 + 10); }

  TRowsWindow() {
    Wnd = MakePainted("Rows", WS_POPUP | WS_VISIBLE, 0, 0, 60, RowCount * 10);
    Handlers[Wnd] = [this](HWND W, UINT M, WPARAM, LPARAM, LRESULT& Result) {
      if (M != WM_PAINT) {
        return false;
      }
      PAINTSTRUCT Ps;
      HDC DC = BeginPaint(W, &Ps);
      Paint = Ps.rcPaint;
      GetClipBox(DC, &ClipBox);
      Visible.clear();
      for (int I = 0; I < RowCount; ++I) {
        const TRect R = Row(I);
        Visible.push_back(RectVisible(DC, &R) != FALSE);
        HBRUSH B = CreateSolidBrush(Rows[I]);
        FillRect(DC, &R, B);
        DeleteObject(B);
      }
      EndPaint(W, &Ps);
      Result = 0;
      return true;
    };
    Harness::RunUntil([&] { return Harness::ToolkitPaints(Wnd) > 0; }, 2000);
    Harness::RunUntilIdle();
  }
  void Invalidate(std::initializer_list<int> Which) {
    for (int I : Which) {
      const TRect R = Row(I);
      InvalidateRect(Wnd, &R, FALSE);
    }
  }
  std::vector<TRect> UpdateRects() {
    HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(Wnd, Rgn, FALSE);
    std::vector<TRect> Rects;
    if (auto O = Gdi::Object(Rgn, OBJ_REGION)) {
      Rects = O->Region.Rects();
    }
    DeleteObject(Rgn);
    return Rects;
  }
  // What the desktop shows of the window, and what the window's image holds, row by row.
  Harness::TSavedImage Shown() {
    const std::string File = std::string(ZUBQ_BINARY_DIR) + "/region-rows-" + std::to_string(::getpid()) + ".png";
    Harness::TSavedImage Image;
    EXPECT_TRUE(Harness::SaveShownPng(Wnd, File));
    EXPECT_TRUE(Harness::LoadPng(File, Image));
    std::remove(File.c_str());
    return Image;
  }
  std::vector<COLORREF> RowPixels() {
    std::vector<COLORREF> P;
    for (int I = 0; I < RowCount; ++I) {
      P.push_back(PixelOf(Wnd, 30, I * 10 + 5));
    }
    return P;
  }
  // Paints what waits, then checks that the screen and the image hold what a whole repaint gives.
  void ExpectAWholeRepaintsPixels() {
    Harness::RunUntilIdle();
    const std::vector<COLORREF> Painted = RowPixels();
    const Harness::TSavedImage Part = Shown();
    RedrawWindow(Wnd, nullptr, 0, RDW_INVALIDATE | RDW_UPDATENOW);
    Harness::RunUntilIdle();
    EXPECT_EQ(Painted, RowPixels());
    EXPECT_EQ(Painted, Rows);
    EXPECT_TRUE(Part.Pixels == Shown().Pixels);
  }
};

// RectVisible answers what the pixels of the paint's parts, cut by a clip rectangle and offset by a window origin,
// answer one by one: rectangles across, beside and inside parts of different widths.
TEST_F(Painting, RectVisibleMeetsThePaintsPartsAsItsPixelsDo) {
  HWND Wnd = MakePainted("Parts", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60);
  int Checked = 0;
  int Wrong = 0;
  Handlers[Wnd] = [&](HWND W, UINT M, WPARAM, LPARAM, LRESULT& Result) {
    if (M != WM_PAINT) {
      return false;
    }
    PAINTSTRUCT Ps;
    HDC DC = BeginPaint(W, &Ps);
    for (int Way = 0; Way < 3; ++Way) {
      const int Saved = SaveDC(DC);
      if (Way >= 1) {
        IntersectClipRect(DC, 5, 0, 45, 25);
      }
      if (Way == 2) {
        SetWindowOrgEx(DC, -3, 2, nullptr);
      }
      for (int L = -4; L < 64; L += 5) {
        for (int T = -4; T < 64; T += 3) {
          const TRect R = Rect(L, T, L + 4, T + 2);
          bool Any = false;
          for (int Y = R.Top; Y < R.Bottom; ++Y) {
            for (int X = R.Left; X < R.Right; ++X) {
              Any = Any || PtVisible(DC, X, Y) != FALSE;
            }
          }
          ++Checked;
          Wrong += (RectVisible(DC, &R) != FALSE) != Any ? 1 : 0;
        }
      }
      RestoreDC(DC, Saved);
    }
    EndPaint(W, &Ps);
    Result = 0;
    return true;
  };
  Harness::RunUntil([&] { return Harness::ToolkitPaints(Wnd) > 0; }, 2000);
  Harness::RunUntilIdle();
  Checked = 0;
  for (const TRect& Part : {Rect(0, 0, 60, 10), Rect(30, 10, 60, 20), Rect(0, 40, 20, 50)}) {
    InvalidateRect(Wnd, &Part, FALSE);
  }
  Harness::RunUntilIdle();
  EXPECT_GT(Checked, 0);
  EXPECT_EQ(Wrong, 0);
  DestroyWindow(Wnd);
}

TEST_F(Painting, RectanglesInvalidatedApartAreOneRegionThatThePaintDrawsAndShowsAlone) {
  TRowsWindow W;
  // Rows 1 and 4 change: the region holds the two rows, the paint is clipped to them.
  W.Rows[1] = Red;
  W.Rows[4] = RGB(0, 160, 0);
  W.Invalidate({1, 4});
  EXPECT_EQ(W.UpdateRects(), (std::vector<TRect>{TRowsWindow::Row(1), TRowsWindow::Row(4)}));
  TRect Box;
  EXPECT_TRUE(GetUpdateRect(W.Wnd, &Box, FALSE));
  EXPECT_EQ(Box, Rect(0, 10, 60, 50));
  Harness::RunUntilIdle();
  EXPECT_EQ(W.Paint, Rect(0, 10, 60, 50));
  EXPECT_EQ(W.ClipBox, Rect(0, 10, 60, 50));
  EXPECT_EQ(W.Visible, (std::vector<bool>{false, true, false, false, true, false}));
  W.ExpectAWholeRepaintsPixels();

  // Drawing between the rows does not reach the image or the screen.
  W.Rows[2] = Red;
  W.Invalidate({1, 4});
  Harness::RunUntilIdle();
  EXPECT_EQ(PixelOf(W.Wnd, 30, 25), Blue);
  W.Rows[2] = Blue;

  // Rows next to each other are one rectangle; a rectangle inside the region adds nothing.
  W.Invalidate({1, 2, 4});
  const TRect Inside = Rect(5, 12, 20, 18);
  InvalidateRect(W.Wnd, &Inside, FALSE);
  EXPECT_EQ(W.UpdateRects(), (std::vector<TRect>{Rect(0, 10, 60, 30), TRowsWindow::Row(4)}));
  // Validating a band cuts it out of each rectangle it meets.
  const TRect Band = Rect(0, 15, 60, 45);
  ValidateRect(W.Wnd, &Band);
  EXPECT_EQ(W.UpdateRects(), (std::vector<TRect>{Rect(0, 10, 60, 15), Rect(0, 45, 60, 50)}));
  W.ExpectAWholeRepaintsPixels();

  // Many rectangles apart become their bounding box.
  for (int X = 0; X < 60; X += 2) {
    const TRect Dot = Rect(X, 32, X + 1, 33);
    InvalidateRect(W.Wnd, &Dot, FALSE);
  }
  EXPECT_TRUE(GetUpdateRect(W.Wnd, &Box, FALSE));
  EXPECT_EQ(Box, Rect(0, 32, 59, 33));
  EXPECT_LE(W.UpdateRects().size(), 16u);
  W.ExpectAWholeRepaintsPixels();
}

TEST_F(Painting, ScrollingMovesTheUpdateRegionWithThePixels) {
  TRowsWindow W;
  const COLORREF Green = RGB(0, 160, 0), Grey = RGB(128, 128, 128);
  // A document of ten rows, six of them shown from row Top; its rows 3 and 6 change and wait for their paint.
  std::vector<COLORREF> Doc = {Blue, Blue, Blue, Blue, Blue, Blue, Blue, Blue, Blue, Blue};
  auto Show = [&](int Top) { W.Rows.assign(Doc.begin() + Top, Doc.begin() + Top + TRowsWindow::RowCount); };
  Show(2);
  W.ExpectAWholeRepaintsPixels();
  Doc[3] = Red;
  Doc[6] = Green;
  W.Invalidate({1, 4});
  // Down a row: the rows waiting move with the pixels; the uncovered top row joins them.
  ScrollWindowEx(W.Wnd, 0, 10, nullptr, nullptr, 0, nullptr, SW_INVALIDATE);
  Show(1);
  EXPECT_EQ(W.UpdateRects(), (std::vector<TRect>{TRowsWindow::Row(0), TRowsWindow::Row(2), TRowsWindow::Row(5)}));
  // Up two rows, the uncovered rows handed back: rows 2 and 5 wait as rows 0 and 3; row 0 left the window.
  HRGN Uncovered = CreateRectRgn(0, 0, 0, 0);
  ScrollWindowEx(W.Wnd, 0, -20, nullptr, nullptr, Uncovered, nullptr, 0);
  Show(3);
  EXPECT_EQ(W.UpdateRects(), (std::vector<TRect>{TRowsWindow::Row(0), TRowsWindow::Row(3)}));
  InvalidateRgn(W.Wnd, Uncovered, FALSE);
  DeleteObject(Uncovered);
  EXPECT_EQ(W.UpdateRects(), (std::vector<TRect>{TRowsWindow::Row(0), Rect(0, 30, 60, 60)}));
  Harness::RunUntilIdle();
  EXPECT_EQ(W.Visible, (std::vector<bool>{true, false, false, true, true, true}));
  W.ExpectAWholeRepaintsPixels();

  // Inside a scroll rectangle: a waiting row in it moves, one outside stays, the strip uncovered joins them.
  W.Rows[0] = Grey;
  W.Rows[3] = Red;
  W.Invalidate({0, 3});
  const TRect Area = Rect(0, 10, 60, 60);
  ScrollWindowEx(W.Wnd, 0, -10, &Area, &Area, 0, nullptr, SW_INVALIDATE);
  W.Rows.erase(W.Rows.begin() + 1);
  W.Rows.push_back(Green);
  EXPECT_EQ(W.UpdateRects(), (std::vector<TRect>{TRowsWindow::Row(0), TRowsWindow::Row(2), TRowsWindow::Row(5)}));
  W.ExpectAWholeRepaintsPixels();
}

TEST_F(Painting, PrintDrawsTheWindowAndItsChildrenIntoADC) {
  HWND P = MakePainted("P", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
  HWND C = MakePainted("C", WS_CHILD | WS_VISIBLE, 10, 5, 10, 10, P);
  Handlers[P] = PaintWith(Red);
  Handlers[C] = PaintWith(Blue);
  Harness::RunUntilIdle();
  TCanvasDC Out(40, 30);
  SendMessage(P, WM_PRINT, static_cast<WPARAM>(Out.DC()), PRF_CLIENT | PRF_CHILDREN);
  EXPECT_EQ(Out.At(0, 0), Red);
  EXPECT_EQ(Out.At(10, 5), Blue);
  EXPECT_EQ(Out.At(19, 14), Blue);
  EXPECT_EQ(Out.At(20, 15), Red);
  TCanvasDC Alone(40, 30, RGB(0, 255, 0));
  SendMessage(P, WM_PRINT, static_cast<WPARAM>(Alone.DC()), PRF_CLIENT);
  EXPECT_EQ(Alone.At(10, 5), Red);  // the parent's own image under the child
}

TEST_F(Painting, CaretBlinksAndNeverStaysDrawnWhenHidden) {
  TManualClock Clock;
  TScopedClock UseClock(Clock);
  HWND W = MakePainted("W", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
  Handlers[W] = PaintWith(RGB(255, 255, 255));
  Harness::RunUntilIdle();
  constexpr COLORREF Ink = RGB(0, 0, 0), Paper = RGB(255, 255, 255);
  ASSERT_TRUE(CreateCaret(W, 0, 2, 10));
  SetCaretPos(5, 5);
  EXPECT_EQ(PixelOf(W, 5, 5), Paper);  // a new caret is hidden
  ShowCaret(W);
  EXPECT_EQ(PixelOf(W, 6, 14), Ink);
  EXPECT_EQ(PixelOf(W, 7, 5), Paper);
  // Hiding nests.
  HideCaret(W);
  HideCaret(0);
  EXPECT_EQ(PixelOf(W, 5, 5), Paper);
  ShowCaret(W);
  EXPECT_EQ(PixelOf(W, 5, 5), Paper);
  ShowCaret(W);
  EXPECT_EQ(PixelOf(W, 5, 5), Ink);
  // It blinks with the blink time.
  Harness::Advance(Clock, GetCaretBlinkTime());
  EXPECT_EQ(PixelOf(W, 5, 5), Paper);
  Harness::Advance(Clock, GetCaretBlinkTime());
  EXPECT_EQ(PixelOf(W, 5, 5), Ink);
  // Painting over it does not leave a stale inverted block: it comes back drawn once.
  InvalidateRect(W, nullptr, FALSE);
  Harness::RunUntilIdle();
  EXPECT_EQ(PixelOf(W, 5, 5), Ink);
  // Moving takes it along; hiding after the move leaves nothing behind.
  SetCaretPos(20, 5);
  EXPECT_EQ(PixelOf(W, 5, 5), Paper);
  EXPECT_EQ(PixelOf(W, 20, 5), Ink);
  TPoint P;
  GetCaretPos(&P);
  EXPECT_EQ(P, Point(20, 5));
  HideCaret(W);
  EXPECT_EQ(PixelOf(W, 20, 5), Paper);
  Harness::Advance(Clock, 3 * GetCaretBlinkTime());
  EXPECT_EQ(PixelOf(W, 20, 5), Paper);  // no blinking while hidden
  ShowCaret(W);
  EXPECT_TRUE(DestroyCaret());
  EXPECT_EQ(PixelOf(W, 20, 5), Paper);
  EXPECT_FALSE(ShowCaret(W));
}

// The blink is the layer's own business, as on the platform: no WM_TIMER reaches the program's loop for it, so an
// idle program is not woken to look for work (its idle handling) twice a second.
TEST_F(Painting, TheCaretBlinksWithoutAMessageForTheProgram) {
  TManualClock Clock;
  TScopedClock UseClock(Clock);
  HWND W = MakePainted("W", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
  Handlers[W] = PaintWith(RGB(255, 255, 255));
  Harness::RunUntilIdle();
  ASSERT_TRUE(CreateCaret(W, 0, 2, 10));
  SetCaretPos(5, 5);
  ShowCaret(W);
  ASSERT_EQ(PixelOf(W, 5, 5), RGB(0, 0, 0));
  for (COLORREF Shown : {RGB(255, 255, 255), RGB(0, 0, 0)}) {
    Clock.Advance(GetCaretBlinkTime());
    MSG M;
    EXPECT_FALSE(PeekMessage(&M, 0, 0, 0, PM_REMOVE)) << M.message;
    EXPECT_EQ(PixelOf(W, 5, 5), Shown);
  }
  // A program's own thread timer still comes as its message.
  const UINT_PTR Timer = SetTimer(0, 0, 100, nullptr);
  Clock.Advance(100);
  MSG M;
  ASSERT_TRUE(PeekMessage(&M, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(M.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(M.wParam, Timer);
  KillTimer(0, Timer);
  EXPECT_TRUE(DestroyCaret());
}

// A caret left alone stops blinking after five seconds, drawn, so that an idle thread sleeps; moving it starts the
// blink again.
TEST_F(Painting, AnUntouchedCaretStopsBlinkingDrawn) {
  TManualClock Clock;
  TScopedClock UseClock(Clock);
  HWND W = MakePainted("W", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
  Handlers[W] = PaintWith(RGB(255, 255, 255));
  Harness::RunUntilIdle();
  constexpr COLORREF Ink = RGB(0, 0, 0), Paper = RGB(255, 255, 255);
  ASSERT_TRUE(CreateCaret(W, 0, 2, 10));
  SetCaretPos(5, 5);
  ShowCaret(W);
  bool Blinked = false;
  for (UINT T = 0; T < 5000; T += GetCaretBlinkTime()) {
    Harness::Advance(Clock, GetCaretBlinkTime());
    Blinked = Blinked || PixelOf(W, 5, 5) == Paper;
  }
  EXPECT_TRUE(Blinked);
  Harness::Advance(Clock, GetCaretBlinkTime());
  for (int I = 0; I < 4; ++I) {
    Harness::Advance(Clock, GetCaretBlinkTime());
    EXPECT_EQ(PixelOf(W, 5, 5), Ink) << I;
  }
  SetCaretPos(10, 5);
  Harness::Advance(Clock, GetCaretBlinkTime());
  EXPECT_EQ(PixelOf(W, 10, 5), Paper);  // blinking again
  EXPECT_TRUE(DestroyCaret());
}

TEST_F(Painting, CaptionsAndLayeredWindows) {
  HWND W = MakePainted("Caption text", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, 0);
  TCanvasDC C(200, 18);
  TRect R = Rect(0, 0, 200, 18);
  ASSERT_TRUE(DrawCaption(W, C.DC(), &R, DC_ACTIVE | DC_GRADIENT | DC_TEXT));
  EXPECT_EQ(C.At(199, 0), RGB(165, 201, 239));  // near the gradient's end colour
  EXPECT_EQ(C.At(0, 17), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_NE(C.Ink(GetSysColor(COLOR_ACTIVECAPTION), Rect(0, 0, 60, 18)), TRect{});  // the text
  DrawCaption(W, C.DC(), &R, 0);
  EXPECT_EQ(C.At(199, 0), GetSysColor(COLOR_INACTIVECAPTION));
  // Only layered windows take layer attributes.
  EXPECT_FALSE(SetLayeredWindowAttributes(W, 0, 128, LWA_ALPHA));
  SetWindowLong(W, GWL_EXSTYLE, GetWindowLong(W, GWL_EXSTYLE) | WS_EX_LAYERED);
  ASSERT_TRUE(SetLayeredWindowAttributes(W, RGB(1, 2, 3), 128, LWA_ALPHA | LWA_COLORKEY));
  COLORREF Key = 0;
  BYTE Alpha = 0;
  DWORD Flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(W, &Key, &Alpha, &Flags));
  EXPECT_EQ(Key, RGB(1, 2, 3));
  EXPECT_EQ(Alpha, 128);
  EXPECT_EQ(Flags, LWA_ALPHA | LWA_COLORKEY);
  BLENDFUNCTION Blend;
  Blend.SourceConstantAlpha = 200;
  ASSERT_TRUE(UpdateLayeredWindow(W, 0, nullptr, nullptr, 0, nullptr, 0, &Blend, ULW_ALPHA));
  GetLayeredWindowAttributes(W, nullptr, &Alpha, nullptr);
  EXPECT_EQ(Alpha, 200);
}

// WM_PAINT goes to the shown windows that wait for it, parents before their children and in z-order, whatever
// hidden windows (or shown windows under a hidden parent) wait too; a window shown later gets its paint then.
TEST_F(Painting, PaintsGoToShownWindowsInTreeOrderWhateverHiddenOnesWait) {
  HWND A = MakePainted("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND B = MakePainted("B", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, A);
  HWND C = MakePainted("C", WS_CHILD | WS_VISIBLE, 50, 0, 50, 50, A);
  HWND Hidden = MakePainted("Hidden", WS_POPUP, 0, 0, 40, 40);
  HWND Under = MakePainted("Under", WS_CHILD, 0, 50, 50, 50, A);
  HWND InHidden = MakePainted("InHidden", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, Under);
  Strings Painted;
  for (HWND W : {A, B, C, Hidden, Under, InHidden}) {
    Handlers[W] = [&Painted](HWND Wnd, UINT M, WPARAM, LPARAM, LRESULT& Result) {
      if (M != WM_PAINT) {
        return false;
      }
      PAINTSTRUCT Ps;
      BeginPaint(Wnd, &Ps);
      EndPaint(Wnd, &Ps);
      Painted.push_back(Names[Wnd]);
      Result = 0;
      return true;
    };
  }
  Harness::RunUntilIdle();
  struct TCase {
    std::vector<HWND> Invalid;
    Strings Expected;
  } Cases[] = {
      {{Hidden, InHidden, C}, {"C"}},
      {{Hidden, C, B, InHidden}, {"B", "C"}},
      {{C, A, Hidden}, {"A", "C"}},
      {{Hidden, InHidden}, {}},
  };
  for (const TCase& T : Cases) {
    Painted.clear();
    for (HWND W : T.Invalid) {
      InvalidateRect(W, nullptr, FALSE);
    }
    Harness::RunUntilIdle();
    EXPECT_EQ(Painted, T.Expected) << T.Expected.size();
    TRect U;
    EXPECT_TRUE(GetUpdateRect(Hidden, &U, FALSE));
    EXPECT_TRUE(GetUpdateRect(InHidden, &U, FALSE));
  }
  Painted.clear();
  ShowWindow(Under, SW_SHOWNA);
  ShowWindow(Hidden, SW_SHOWNA);
  Harness::RunUntilIdle();
  EXPECT_NE(std::find(Painted.begin(), Painted.end(), "InHidden"), Painted.end());
  EXPECT_NE(std::find(Painted.begin(), Painted.end(), "Hidden"), Painted.end());
  for (HWND W : {A, B, C, Hidden, Under, InHidden}) {
    Handlers.erase(W);
  }
  DestroyWindow(Hidden);
  DestroyWindow(A);
}

// A window that clips its children paints only where no child of its own covers it: one covered whole makes no
// image at all (nested panels under an editor hold no pixels), and once a child leaves part of it uncovered, that
// part is painted and the rest keeps the face colour. A window that does not clip its children paints beneath them.
TEST_F(Painting, AWindowClippingItsChildrenPaintsOnlyWhereNoneCoversIt) {
  constexpr COLORREF Green = RGB(0, 255, 0);
  HWND Clipping = MakePainted("Clipping", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 60, 40);
  HWND Cover = MakePainted("Cover", WS_CHILD | WS_VISIBLE, 0, 0, 60, 40, Clipping);
  HWND Plain = MakePainted("Plain", WS_POPUP | WS_VISIBLE, 80, 0, 60, 40);
  HWND Over = MakePainted("Over", WS_CHILD | WS_VISIBLE, 0, 0, 30, 40, Plain);
  Handlers[Clipping] = PaintWith(Red);
  Handlers[Plain] = PaintWith(Red);
  Handlers[Cover] = PaintWith(Green);
  Handlers[Over] = PaintWith(Green);
  Harness::RunUntilIdle();
  EXPECT_EQ(Gdi::ExistingBackingImage(Clipping), nullptr);
  EXPECT_EQ(PixelOf(Cover, 59, 39), Green);
  EXPECT_EQ(PixelOf(Plain, 10, 10), Red);
  EXPECT_EQ(PixelOf(Plain, 50, 10), Red);

  SetWindowPos(Cover, 0, 0, 0, 30, 40, SWP_NOZORDER | SWP_NOACTIVATE);
  Harness::RunUntilIdle();
  ASSERT_NE(Gdi::ExistingBackingImage(Clipping), nullptr);
  EXPECT_EQ(PixelOf(Clipping, 45, 20), Red);
  EXPECT_EQ(PixelOf(Clipping, 10, 20), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(PixelOf(Cover, 29, 39), Green);

  ShowWindow(Cover, SW_HIDE);
  Harness::RunUntilIdle();
  EXPECT_EQ(PixelOf(Clipping, 10, 20), Red);
  for (HWND W : {Clipping, Cover, Plain, Over}) {
    Handlers.erase(W);
  }
  DestroyWindow(Clipping);
  DestroyWindow(Plain);
}

// Once something large is gone, the images of windows that are not shown are given back (a hidden popup's, a
// hidden child's, a shown child's of a hidden parent), those of shown windows kept; each window given back is drawn
// whole again when it is shown.
TEST_F(Painting, HiddenWindowsGiveTheirImagesBackAndAreDrawnWholeWhenShownAgain) {
  constexpr COLORREF Green = RGB(0, 255, 0);
  HWND Shown = MakePainted("Shown", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40);
  HWND Popup = MakePainted("Popup", WS_POPUP | WS_VISIBLE, 80, 0, 60, 40);
  HWND Page = MakePainted("Page", WS_CHILD | WS_VISIBLE, 0, 0, 30, 40, Shown);
  HWND List = MakePainted("List", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, Page);
  HWND Other = MakePainted("Other", WS_CHILD | WS_VISIBLE, 30, 0, 30, 40, Shown);
  Handlers[Shown] = PaintWith(Red);
  Handlers[Popup] = PaintWith(Blue);
  Handlers[Page] = PaintWith(Blue);
  Handlers[List] = PaintWith(Green);
  Handlers[Other] = PaintWith(Green);
  Harness::RunUntilIdle();
  ASSERT_EQ(PixelOf(Popup, 10, 10), Blue);
  ASSERT_EQ(PixelOf(List, 10, 10), Green);
  ShowWindow(Popup, SW_HIDE);
  ShowWindow(Page, SW_HIDE);
  Harness::RunUntilIdle();

  ReleaseHiddenWindowImages();
  for (HWND W : {Popup, Page, List}) {
    EXPECT_EQ(Gdi::ExistingBackingImage(W), nullptr) << Names[W];
  }
  for (HWND W : {Shown, Other}) {
    EXPECT_NE(Gdi::ExistingBackingImage(W), nullptr) << Names[W];
  }
  EXPECT_EQ(PixelOf(Other, 10, 10), Green);

  ShowWindow(Popup, SW_SHOWNA);
  ShowWindow(Page, SW_SHOWNA);
  Harness::RunUntilIdle();
  EXPECT_EQ(PixelOf(Popup, 0, 0), Blue);
  EXPECT_EQ(PixelOf(Popup, 59, 39), Blue);
  EXPECT_EQ(PixelOf(Page, 0, 0), Blue);
  EXPECT_EQ(PixelOf(List, 0, 0), Green);
  EXPECT_EQ(PixelOf(List, 19, 19), Green);
  for (HWND W : {Shown, Popup, Page, List, Other}) {
    Handlers.erase(W);
  }
  DestroyWindow(Popup);
  DestroyWindow(Shown);
}

// A new caption repaints the caption bar the layer draws, and only that goes to the screen again: the frame
// then looks as a whole repaint of it draws it. A caption that keeps the old one's beginning (a changed mark
// coming or going) repaints only from where they differ, unless either is cut with an ellipsis or read as UTF-8.
TEST_F(Painting, ANewCaptionRepaintsTheCaptionBarAlone) {
  struct TCase {
    std::string Before, After;
    bool EndingOnly;
    bool Shows = true;  // false when both are cut before their difference
  };
  const std::string Long = "Editor - /home/someone/a/rather/long/path/to/the/page.html";
  const TCase Cases[] = {
      {"Before", "After the first edit*", false},
      {"Editor - page.html", "Editor - page.html**", true},
      {"Editor - page.html**", "Editor - page.html", true},
      {"Editor - caf\xE9.html", "Editor - caf\xE9.html**", true},
      {"Editor - caf\xC3\xA9.html", "Editor - caf\xC3\xA9.html**", false},
      {Long, Long + "**", false, false},
  };
  for (DWORD Style : {DWORD{WS_OVERLAPPEDWINDOW}, DWORD{WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_BORDER}}) {
    for (const TCase& C : Cases) {
      HWND W = MakePainted(C.Before, Style | WS_VISIBLE, 10, 10, 300, 200);
      Handlers[W] = PaintWith(Blue);
      Harness::RunUntilIdle();
      TRect Outer;
      GetWindowRect(W, &Outer);
      TPoint Origin = Point(0, 0);
      ClientToScreen(W, &Origin);
      const int ClientTop = Origin.Y - Outer.Top;
      auto Frame = [&] {
        std::vector<COLORREF> P;
        HDC DC = GetWindowDC(W);
        for (int Y = 0; Y < Outer.Height(); ++Y) {
          for (int X = 0; X < Outer.Width(); ++X) {
            P.push_back(GetPixel(DC, X, Y));
          }
        }
        ReleaseDC(W, DC);
        return P;
      };
      const std::vector<COLORREF> Before = Frame();
      const int Paints = Harness::ToolkitPaints(W);
      SetWindowText(W, C.After.c_str());
      Harness::RunUntilIdle();
      const std::vector<COLORREF> Shown = Frame();
      EXPECT_EQ(Shown != Before, C.Shows) << Style << " " << C.After;
      ASSERT_GT(Harness::ToolkitPaints(W), Paints) << Style << " " << C.After;
      const TRect Painted = Harness::ToolkitLastPainted(W);
      EXPECT_GT(Painted.Top, 0) << Style << " " << C.After;
      EXPECT_LE(Painted.Bottom, ClientTop) << Style << " " << C.After;
      if (C.EndingOnly) {
        EXPECT_GT(Painted.Left, 60) << Style << " " << C.After;
      } else {
        EXPECT_LT(Painted.Left, 10) << Style << " " << C.After;
      }
      RedrawWindow(W, nullptr, 0, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
      EXPECT_TRUE(Shown == Frame()) << Style << " " << C.After;
      Handlers.erase(W);
      DestroyWindow(W);
    }
  }
}

TEST_F(Painting, TheDesktopShowsOnlyTheWindowRegionAndThePixelsThatAreNotTheColourKey) {
  constexpr COLORREF Key = RGB(1, 2, 3);
  HWND W = MakePainted("Shaped", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
  // The key colour everywhere but a 10 x 10 square at (5, 5).
  Handlers[W] = [](HWND Wnd, UINT M, WPARAM, LPARAM, LRESULT& Result) {
    if (M != WM_PAINT) {
      return false;
    }
    PAINTSTRUCT Ps;
    HDC DC = BeginPaint(Wnd, &Ps);
    TRect All = Rect(0, 0, 40, 30), Square = Rect(5, 5, 15, 15);
    HBRUSH B = CreateSolidBrush(Key), Ink = CreateSolidBrush(RGB(200, 0, 0));
    FillRect(DC, &All, B);
    FillRect(DC, &Square, Ink);
    DeleteObject(B);
    DeleteObject(Ink);
    EndPaint(Wnd, &Ps);
    Result = 0;
    return true;
  };
  InvalidateRect(W, nullptr, TRUE);
  Harness::RunUntilIdle();
  EXPECT_TRUE(Harness::WindowShowsPoint(W, Point(30, 20)));  // no shape yet: the whole rectangle
  ASSERT_NE(SetWindowRgn(W, CreateRectRgn(0, 0, 20, 30), TRUE), 0);
  Harness::RunUntilIdle();
  EXPECT_TRUE(Harness::WindowShowsPoint(W, Point(19, 20)));
  EXPECT_FALSE(Harness::WindowShowsPoint(W, Point(20, 20)));
  SetWindowRgn(W, 0, TRUE);
  Harness::RunUntilIdle();
  EXPECT_TRUE(Harness::WindowShowsPoint(W, Point(30, 20)));
  SetWindowLong(W, GWL_EXSTYLE, GetWindowLong(W, GWL_EXSTYLE) | WS_EX_LAYERED);
  ASSERT_TRUE(SetLayeredWindowAttributes(W, Key, 255, LWA_COLORKEY));
  InvalidateRect(W, nullptr, TRUE);
  Harness::RunUntilIdle();
  EXPECT_TRUE(Harness::WindowShowsPoint(W, Point(5, 5)));
  EXPECT_TRUE(Harness::WindowShowsPoint(W, Point(14, 14)));
  EXPECT_FALSE(Harness::WindowShowsPoint(W, Point(4, 5)));
  EXPECT_FALSE(Harness::WindowShowsPoint(W, Point(15, 14)));
  EXPECT_FALSE(Harness::WindowShowsPoint(W, Point(30, 20)));
  // Without the key the whole window shows again.
  ASSERT_TRUE(SetLayeredWindowAttributes(W, 0, 255, LWA_ALPHA));
  InvalidateRect(W, nullptr, TRUE);
  Harness::RunUntilIdle();
  EXPECT_TRUE(Harness::WindowShowsPoint(W, Point(30, 20)));
}

TEST_F(Painting, DesktopOutlinesShowAboveTheWindowsAndGoWhenDrawnAgain) {
  HWND W = MakePainted("W", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40);
  Harness::RunUntilIdle();
  auto Outline = [] {
    HDC DC = GetDC(0);
    HPEN Pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ Old = SelectObject(DC, Pen);
    HGDIOBJ OldBrush = SelectObject(DC, GetStockObject(NULL_BRUSH));
    SetROP2(DC, R2_XORPEN);
    Rectangle(DC, 10, 10, 200, 100);  // crosses the window's edge
    SelectObject(DC, Old);
    SelectObject(DC, OldBrush);
    DeleteObject(Pen);
    ReleaseDC(0, DC);
  };
  Outline();
  EXPECT_TRUE(Gdi::DesktopOverlayVisible());
  HDC DC = GetDC(0);
  EXPECT_EQ(GetPixel(DC, 150, 10), RGB(255, 255, 255));
  ReleaseDC(0, DC);
  Outline();
  EXPECT_FALSE(Gdi::DesktopOverlayVisible());
  // The window's own picture was never touched.
  EXPECT_EQ(PixelOf(W, 10, 10), RGB(255, 255, 255));
}

TEST_F(Painting, ReadingTheDesktopBeforeAnythingDrewThereReadsBlackAndMakesNoImage) {
  const PPixels Before = Gdi::ExistingDesktopImage();  // none in a process of its own
  HDC Screen = GetDC(0);
  HDC Mem = CreateCompatibleDC(Screen);
  HBITMAP Bmp = CreateCompatibleBitmap(Screen, 20, 10);
  HGDIOBJ Old = SelectObject(Mem, Bmp);
  PatBlt(Mem, 0, 0, 20, 10, WHITENESS);
  // As a menu's shadow takes what is under it.
  ASSERT_TRUE(BitBlt(Mem, 0, 0, 20, 10, Screen, 30, 40, SRCCOPY));
  EXPECT_EQ(GetPixel(Mem, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(Mem, 19, 9), RGB(0, 0, 0));
  // A screen's worth of pixels is made only for drawing on the desktop.
  EXPECT_EQ(Gdi::ExistingDesktopImage(), Before);
  SelectObject(Mem, Old);
  DeleteObject(Bmp);
  DeleteDC(Mem);
  ReleaseDC(0, Screen);
}

// The demo control: a little of everything the drawing unit does, saved as PNG for looking at.
LRESULT DemoPaint(HWND W) {
  PAINTSTRUCT Ps;
  HDC DC = BeginPaint(W, &Ps);
  TRect R = Rect(0, 0, 320, 200);
  FillRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
  TRIVERTEX V[2];
  V[0].x = 0;
  V[0].y = 0;
  V[0].Red = 0x0A00;
  V[0].Green = 0x2400;
  V[0].Blue = 0x6A00;
  V[1].x = 320;
  V[1].y = 20;
  V[1].Red = 0xA600;
  V[1].Green = 0xCA00;
  V[1].Blue = 0xF000;
  GRADIENT_RECT G{0, 1};
  GradientFill(DC, V, 2, &G, 1, GRADIENT_FILL_RECT_H);
  LOGFONT L;
  L.lfHeight = -11;
  L.lfWeight = FW_BOLD;
  std::strcpy(L.lfFaceName, "MS Sans Serif");
  HFONT Bold = CreateFontIndirect(&L);
  HGDIOBJ OldFont = SelectObject(DC, Bold);
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, RGB(255, 255, 255));
  TextOut(DC, 4, 3, "Graphics demo", 13);
  SelectObject(DC, OldFont);
  DeleteObject(Bold);
  SetTextColor(DC, 0);
  TRect Box = Rect(10, 30, 110, 70);
  DrawEdge(DC, &Box, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  DrawText(DC, "&Raised", -1, &Box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  Box = Rect(120, 30, 220, 70);
  DrawEdge(DC, &Box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(DC, &Box, GetSysColorBrush(COLOR_WINDOW));
  DrawText(DC, "Sunken edge with word breaks", -1, &Box, DT_WORDBREAK | DT_CENTER);
  TRect Check = Rect(10, 80, 120, 100);
  DrawFrameControl(DC, &Check, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  TextOut(DC, 28, 83, "Checked", 7);
  TRect Radio = Rect(10, 105, 120, 125);
  DrawFrameControl(DC, &Radio, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
  TextOut(DC, 28, 108, "Radio", 5);
  for (UINT K : {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT}) {
    TRect A = Rect(230 + static_cast<int>(K) * 18, 30, 246 + static_cast<int>(K) * 18, 46);
    DrawFrameControl(DC, &A, DFC_SCROLL, K);
  }
  for (UINT K : {DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONCLOSE}) {
    TRect A = Rect(230 + static_cast<int>(K) * 18, 50, 246 + static_cast<int>(K) * 18, 64);
    DrawFrameControl(DC, &A, DFC_CAPTION, K);
  }
  HPEN Pen = CreatePen(PS_SOLID, 1, RGB(128, 0, 0));
  HGDIOBJ OldPen = SelectObject(DC, Pen);
  HGDIOBJ OldBrush = SelectObject(DC, GetStockObject(LTGRAY_BRUSH));
  Ellipse(DC, 130, 80, 200, 130);
  RoundRect(DC, 210, 80, 300, 130, 12, 12);
  TPoint Tri[3] = {{20, 190}, {60, 140}, {100, 190}};
  Polygon(DC, Tri, 3);
  SelectObject(DC, OldPen);
  SelectObject(DC, OldBrush);
  DeleteObject(Pen);
  TRect Focus = Rect(120, 140, 300, 190);
  DrawFocusRect(DC, &Focus);
  LOGFONT M;
  M.lfHeight = -13;
  std::strcpy(M.lfFaceName, "Courier New");
  HFONT Mono = CreateFontIndirect(&M);
  OldFont = SelectObject(DC, Mono);
  const COLORREF Colors[] = {RGB(0, 0, 128), RGB(128, 0, 0), RGB(0, 128, 0)};
  const char* Words[] = {"<p ", "class=", "\"x\">"};
  int X = 126;
  for (int I = 0; I < 3; ++I) {
    SetTextColor(DC, Colors[I]);
    TextOut(DC, X, 150, Words[I], static_cast<int>(std::strlen(Words[I])));
    X += 8 * static_cast<int>(std::strlen(Words[I]));
  }
  SelectObject(DC, OldFont);
  DeleteObject(Mono);
  EndPaint(W, &Ps);
  return 0;
}

TEST_F(Painting, DemoControlIsSavedAsPng) {
  HWND W = MakePainted("Demo", WS_POPUP | WS_VISIBLE, 0, 0, 336, 200);
  SCROLLINFO Bar;
  Bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  Bar.nMax = 99;
  Bar.nPage = 40;
  Bar.nPos = 30;
  SetScrollInfo(W, SB_VERT, &Bar, TRUE);
  Handlers[W] = [](HWND Wnd, UINT M, WPARAM, LPARAM, LRESULT& Result) {
    if (M != WM_PAINT) {
      return false;
    }
    Result = DemoPaint(Wnd);
    return true;
  };
  Harness::RunUntilIdle();
  EXPECT_EQ(PixelOf(W, 165, 105), RGB(192, 192, 192));  // inside the light grey ellipse
  std::string File = std::string(ZUBQ_BINARY_DIR) + "/graphics-demo.png";
  ASSERT_TRUE(Harness::SaveWindowPng(W, File));
  EXPECT_GT(std::filesystem::file_size(File), 1000u);
}

// What one turn of the loop paints (several windows, a new caption, and what the idle step invalidates) reaches the
// screen in one pass when the loop is about to wait, and the screen then shows what a whole repaint shows; a loop
// that stays busy still shows what it painted a frame later.
TEST_F(Painting, OneTurnOfTheLoopReachesTheScreenOnceAndShowsWhatAWholeRepaintShows) {
  HWND W = MakePainted("Top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
  HWND A = MakePainted("A", WS_CHILD | WS_VISIBLE, 10, 10, 60, 40, W);
  HWND B = MakePainted("B", WS_CHILD | WS_VISIBLE, 100, 10, 60, 40, W);
  Handlers[W] = PaintWith(Blue);
  Handlers[A] = PaintWith(Blue);
  Handlers[B] = PaintWith(Blue);
  Harness::RunUntil([&] { return Harness::ToolkitPresents(W) > 0; }, 2000);
  const int Before = Harness::ToolkitPresents(W);
  ASSERT_GT(Before, 0);
  const std::string Dir = std::string(ZUBQ_BINARY_DIR) + "/";
  auto Shown = [&](const std::string& Name) {
    Harness::TSavedImage Image;
    EXPECT_TRUE(Harness::SaveShownPng(W, Dir + Name));
    EXPECT_TRUE(Harness::LoadPng(Dir + Name, Image));
    return Image;
  };
  const Harness::TSavedImage First = Shown("presents-before.png");

  // A key's turn: two windows and the caption change; the idle step then changes a third window.
  Handlers[A] = PaintWith(Red);
  InvalidateRect(A, nullptr, FALSE);
  SetWindowText(W, "Top*");
  int Idles = 0;
  Application->OnIdle = [&](TObject*, bool& Done) {
    if (++Idles == 1) {
      Handlers[B] = PaintWith(RGB(0, 160, 0));
      InvalidateRect(B, nullptr, FALSE);
    } else {
      Done = false;  // the test ends the turn itself
    }
  };
  while (Idles < 2) {
    Application->HandleMessage();
  }
  Application->OnIdle = nullptr;
  EXPECT_EQ(Harness::ToolkitPresents(W), Before);  // nothing yet: the loop has not waited
  Harness::RunUntil([&] { return Harness::ToolkitPresents(W) > Before; }, 2000);
  EXPECT_EQ(Harness::ToolkitPresents(W), Before + 1);
  const Harness::TSavedImage Merged = Shown("presents-merged.png");
  ASSERT_EQ(Merged.Width, First.Width);
  ASSERT_EQ(Merged.Height, First.Height);
  EXPECT_NE(Merged.Pixels, First.Pixels);

  RedrawWindow(W, nullptr, 0, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Harness::RunUntil([&] { return Harness::ToolkitPresents(W) > Before + 1; }, 2000);
  const Harness::TSavedImage Whole = Shown("presents-whole.png");
  EXPECT_TRUE(Merged.Pixels == Whole.Pixels);

  // A loop that never waits: what it painted goes to the screen a frame later, when it next takes its events.
  TManualClock Clock;
  TScopedClock UseClock(Clock);
  const int Busy = Harness::ToolkitPresents(W);
  Handlers[A] = PaintWith(Blue);
  InvalidateRect(A, nullptr, FALSE);
  MSG M;
  while (PeekMessage(&M, 0, 0, 0, PM_REMOVE)) {
    DispatchMessage(&M);
  }
  PeekMessage(&M, 0, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(Harness::ToolkitPresents(W), Busy);
  Clock.Advance(20);
  PeekMessage(&M, 0, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(Harness::ToolkitPresents(W), Busy + 1);
  DestroyWindow(W);
}

}  // namespace
