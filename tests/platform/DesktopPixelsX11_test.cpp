// What the X server shows of a window after each turn of the loop: the test runs itself again under xvfb-run on
// Qt's xcb platform and compares the window's pixels as the server has them with what the window drew.
#include "platform/controls/TestHarness.h"
#include "platform/controls/TestHarnessDesktop.h"
#include "platform/graphics/Caret.h"
#include "platform/win/Clock.h"
#include "platform/win/WinGdi.h"
#include "WindowTestUtil.h"

#include "XvfbRerun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace WinTest;

namespace {

const char InnerVariable[] = "ZUBQ_PIXELS_UNDER_XVFB";

bool UnderXvfb() { return XvfbRerun::Inside(InnerVariable); }

TEST(DesktopPixelsX11, TheServerShowsWhatTheWindowsDrew) {
  XvfbRerun::RunInnerSuite(InnerVariable, "DesktopPixelsX11Inner", "the X11 pixels");
}

// A window that draws a row of cells, as text typed into a line: the cell count and colours are its state.
struct TCells {
  int Count = 0;
  int Shade = 0;
};
std::map<HWND, TCells> Cells;

constexpr int CellWidth = 7;
constexpr int CellHeight = 14;

const char* CellsClass() {
  static const bool Registered = [] {
    WNDCLASS WC;
    WC.lpfnWndProc = &RecordingProc;
    WC.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    WC.lpszClassName = "ZubPixelsTest";
    return RegisterClass(&WC) != 0;
  }();
  (void)Registered;
  return "ZubPixelsTest";
}

bool PaintCells(HWND W, UINT M, WPARAM, LPARAM, LRESULT& Result) {
  if (M != WM_PAINT) {
    return false;
  }
  PAINTSTRUCT Ps;
  HDC DC = BeginPaint(W, &Ps);
  TRect Client;
  GetClientRect(W, &Client);
  HBRUSH White = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(DC, &Client, White);
  DeleteObject(White);
  const TCells& C = Cells[W];
  const int PerRow = std::max(1, Client.Width() / CellWidth);
  for (int I = 0; I < C.Count; ++I) {
    const int X = (I % PerRow) * CellWidth;
    const int Y = (I / PerRow) * CellHeight;
    const TRect Cell = Rect(X + 1, Y + 2, X + CellWidth - 1, Y + CellHeight - 2);
    HBRUSH B = CreateSolidBrush(RGB((I * 37 + C.Shade) % 256, (I * 11) % 256, (C.Shade * 5) % 256));
    FillRect(DC, &Cell, B);
    DeleteObject(B);
  }
  EndPaint(W, &Ps);
  Result = 0;
  return true;
}

HWND MakeCells(const std::string& Name, DWORD Style, int X, int Y, int W, int H, HWND Parent = 0) {
  PendingName = Name;
  HWND Wnd = CreateWindowEx(0, CellsClass(), Name.c_str(), Style, X, Y, W, H, Parent, 0, nullptr, nullptr);
  PendingName.clear();
  Names[Wnd] = Name;
  Handlers[Wnd] = &PaintCells;
  return Wnd;
}

// A cell typed at the end of the window's row: only its rectangle is invalidated.
void Type(HWND W) {
  TRect Client;
  GetClientRect(W, &Client);
  const int PerRow = std::max(1, Client.Width() / CellWidth);
  const int I = Cells[W].Count++;
  const TRect Cell = Rect((I % PerRow) * CellWidth, (I / PerRow) * CellHeight, (I % PerRow + 1) * CellWidth,
                          (I / PerRow + 1) * CellHeight);
  InvalidateRect(W, &Cell, FALSE);
}

class DesktopPixelsX11Inner : public ::testing::Test {
protected:
  void SetUp() override {
    if (!UnderXvfb()) {
      GTEST_SKIP() << "runs under xvfb-run, started by DesktopPixelsX11.TheServerShowsWhatTheWindowsDrew";
    }
    Harness::Start();
  }
  void TearDown() override { Reset(); }

  // Turns of the loop until the server shows what the top-level window drew (up to 3 s): a new window's first
  // expose, or a new size, comes when the server gets to it.
  static void WaitUntilShown(HWND W) {
    Harness::RunUntil([W] { return Difference(W, "") == ""; }, 3000);
  }

  // The top-level window as the server shows it and as its windows drew it, with where they first differ.
  static std::string Difference(HWND W, const std::string& Step) {
    const std::string Dir = std::string(ZUBQ_BINARY_DIR) + "/";
    Harness::TSavedImage Shown, Drawn;
    if (!Harness::SaveShownPng(W, Dir + "pixels-shown.png") || !Harness::LoadPng(Dir + "pixels-shown.png", Shown) ||
        !Harness::SaveWindowPng(W, Dir + "pixels-drawn.png") || !Harness::LoadPng(Dir + "pixels-drawn.png", Drawn)) {
      return Step + ": the window could not be read back";
    }
    if (Shown.Width != Drawn.Width || Shown.Height != Drawn.Height) {
      return Step + ": the server shows " + std::to_string(Shown.Width) + "x" + std::to_string(Shown.Height) +
             ", the window is " + std::to_string(Drawn.Width) + "x" + std::to_string(Drawn.Height);
    }
    for (int Y = 0; Y < Shown.Height; ++Y) {
      for (int X = 0; X < Shown.Width; ++X) {
        if ((Shown.At(X, Y) & 0xFFFFFF) != (Drawn.At(X, Y) & 0xFFFFFF)) {
          return Step + ": the server shows another pixel at " + std::to_string(X) + "," + std::to_string(Y);
        }
      }
    }
    return "";
  }
};

// Keys typed into a line with a status window beside it, one per turn of the loop, several in one turn, and turns
// that follow each other at once, then a whole repaint and a new size: after each the server shows every pixel the
// windows drew, none older.
TEST_F(DesktopPixelsX11Inner, EveryTurnShowsWhatTheWindowsDrew) {
  HWND Top = MakeCells("Top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 420, 260);
  HWND Line = MakeCells("Line", WS_CHILD | WS_VISIBLE, 10, 10, 380, 120, Top);
  HWND Status = MakeCells("Status", WS_CHILD | WS_VISIBLE, 10, 150, 380, 30, Top);
  Harness::RunUntil([&] { return Harness::ToolkitPresents(Top) > 0; }, 5000);
  WaitUntilShown(Top);
  EXPECT_EQ(Difference(Top, "shown"), "");

  auto Key = [&] {
    Type(Line);
    Cells[Status].Shade += 40;
    InvalidateRect(Status, nullptr, FALSE);
  };
  for (int I = 0; I < 12; ++I) {
    Key();
    Harness::RunUntilIdle();
    EXPECT_EQ(Difference(Top, "key " + std::to_string(I)), "");
  }
  // Turns one after the other without reading the screen between them, and several keys in one turn.
  for (int I = 0; I < 30; ++I) {
    Key();
    if (I % 3 != 0) {
      Harness::RunUntilIdle();
    }
  }
  Harness::RunUntilIdle();
  EXPECT_EQ(Difference(Top, "quick keys"), "");

  Cells[Line].Shade = 90;
  RedrawWindow(Top, nullptr, 0, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Harness::RunUntilIdle();
  EXPECT_EQ(Difference(Top, "whole repaint"), "");

  SetWindowPos(Top, 0, 0, 0, 520, 330, SWP_NOMOVE | SWP_NOZORDER);
  SetWindowPos(Line, 0, 0, 0, 480, 200, SWP_NOMOVE | SWP_NOZORDER);
  Key();
  WaitUntilShown(Top);
  EXPECT_EQ(Difference(Top, "new size"), "");
  DestroyWindow(Top);
}

// Windows that overlap: what the lower one draws under the upper one in a turn stays hidden, alone or in the same
// turn as the upper one's own drawing; a window shown in a turn, and typed into in that turn, shows what it drew.
TEST_F(DesktopPixelsX11Inner, ALowerWindowsDrawingStaysUnderTheWindowAboveIt) {
  HWND Top = MakeCells("Top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 420, 260);
  HWND Lower = MakeCells("Lower", WS_CHILD | WS_VISIBLE, 10, 10, 300, 120, Top);
  HWND Upper = MakeCells("Upper", WS_CHILD | WS_VISIBLE, 150, 40, 200, 120, Top);
  SetWindowPos(Upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Cells[Upper].Count = 30;
  Harness::RunUntil([&] { return Harness::ToolkitPresents(Top) > 0; }, 5000);
  WaitUntilShown(Top);
  ASSERT_EQ(Difference(Top, "shown"), "");
  for (int I = 0; I < 70; ++I) {
    Type(Lower);  // the row runs under the upper window from its 22nd cell on
    if (I % 10 == 9) {
      Cells[Upper].Shade += 30;
      InvalidateRect(Upper, nullptr, FALSE);
    }
    Harness::RunUntilIdle();
    if (I % 7 == 6) {
      EXPECT_EQ(Difference(Top, "cell " + std::to_string(I)), "");
    }
  }
  Cells[Lower].Shade = 120;
  InvalidateRect(Lower, nullptr, FALSE);
  Harness::RunUntilIdle();
  EXPECT_EQ(Difference(Top, "lower repainted whole"), "");

  HWND Late = MakeCells("Late", WS_CHILD, 20, 150, 300, 40, Top);
  ShowWindow(Late, SW_SHOWNOACTIVATE);
  Type(Late);
  Type(Lower);
  Harness::RunUntilIdle();
  WaitUntilShown(Top);
  EXPECT_EQ(Difference(Top, "shown and typed into in one turn"), "");
  DestroyWindow(Top);
}

// A large window's image is made as it is shown and its pages taken on another thread before its first paint: a
// window resized before that paint still shows what it drew, and windows destroyed in the turn they were shown in
// (with or without a new size) go without harm.
TEST_F(DesktopPixelsX11Inner, ALargeWindowResizedOrDestroyedAsItIsShownGoesCleanly) {
  HWND Big = MakeCells("Big", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 900, 640);
  Cells[Big].Count = 200;
  SetWindowPos(Big, 0, 0, 0, 960, 700, SWP_NOMOVE | SWP_NOZORDER);
  Harness::RunUntil([&] { return Harness::ToolkitPresents(Big) > 0; }, 5000);
  WaitUntilShown(Big);
  EXPECT_EQ(Difference(Big, "resized before its first paint"), "");
  DestroyWindow(Big);
  for (int I = 0; I < 6; ++I) {
    HWND Gone = MakeCells("Gone", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 900, 640);
    if (I % 2 != 0) {
      SetWindowPos(Gone, 0, 0, 0, 700 + I * 40, 500, SWP_NOMOVE | SWP_NOZORDER);
    }
    DestroyWindow(Gone);
    Harness::RunUntilIdle();
  }
  HWND After = MakeCells("After", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 900, 640);
  Harness::RunUntil([&] { return Harness::ToolkitPresents(After) > 0; }, 5000);
  WaitUntilShown(After);
  EXPECT_EQ(Difference(After, "shown after them"), "");
  DestroyWindow(After);
}

// Top-level windows destroyed over another leave the screen at once, alone and two in one turn, and the one under
// them shows what it drew there; a window made after them draws as before.
TEST_F(DesktopPixelsX11Inner, DestroyedWindowsLeaveTheScreenAndTheWindowUnderThemShows) {
  HWND Back = MakeCells("Back", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 480, 300);
  Cells[Back].Count = 60;
  Harness::RunUntil([&] { return Harness::ToolkitPresents(Back) > 0; }, 5000);
  WaitUntilShown(Back);
  ASSERT_EQ(Difference(Back, "shown"), "");
  for (int Round = 0; Round < 2; ++Round) {
    std::vector<HWND> Front;
    for (int I = 0; I <= Round; ++I) {
      HWND W = MakeCells("Front", WS_POPUP | WS_BORDER | WS_VISIBLE, 60 + 40 * I, 50, 220, 140);
      Cells[W].Count = 20;
      Front.push_back(W);
    }
    Harness::RunUntil([&] { return Harness::ToolkitPresents(Front.back()) > 0; }, 5000);
    Harness::RunUntilIdle();
    for (HWND W : Front) {
      DestroyWindow(W);
    }
    Harness::RunUntilIdle();
    WaitUntilShown(Back);
    EXPECT_EQ(Difference(Back, "after " + std::to_string(Front.size()) + " destroyed over it"), "");
  }
  HWND After = MakeCells("After", WS_POPUP | WS_BORDER | WS_VISIBLE, 60, 50, 220, 140);
  Cells[After].Count = 10;
  Harness::RunUntil([&] { return Harness::ToolkitPresents(After) > 0; }, 5000);
  WaitUntilShown(After);
  EXPECT_EQ(Difference(After, "made after them"), "");
  DestroyWindow(After);
  DestroyWindow(Back);
}

// The caret blinking in the line: each blink reaches the server (it shows the caret drawn, then not) by itself,
// without the toolkit painting the line or the window again, and a paint of the line after it still shows the
// caret where it is.
TEST_F(DesktopPixelsX11Inner, TheCaretsBlinkReachesTheServerWithoutAPaint) {
  TManualClock Clock;
  TScopedClock UseClock(Clock);
  HWND Top = MakeCells("Top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 420, 260);
  HWND Line = MakeCells("Line", WS_CHILD | WS_VISIBLE, 10, 10, 380, 120, Top);
  Cells[Line].Count = 5;
  Harness::RunUntil([&] { return Harness::ToolkitPresents(Top) > 0; }, 5000);
  // The window is active before the blinks are counted: the server's report of the desktop's focus comes when it
  // comes (on a loaded machine after the first blink), and the active caption it brings is a paint of its own.
  Harness::DesktopSwitchesTo(Top);
  (void)Harness::RunUntil([&] { return GetActiveWindow() == Top; }, 3000);
  ASSERT_TRUE(CreateCaret(Line, 0, 2, CellHeight));
  SetCaretPos(5 * CellWidth, 0);
  ShowCaret(Line);
  WaitUntilShown(Top);
  ASSERT_EQ(Difference(Top, "caret shown"), "");
  for (int Blink = 0; Blink < 4; ++Blink) {
    const int LinePaints = Harness::ToolkitPaints(Line), TopPaints = Harness::ToolkitPaints(Top);
    Harness::Advance(Clock, GetCaretBlinkTime());
    EXPECT_EQ(Harness::ToolkitPaints(Line), LinePaints) << "blink " << Blink;
    EXPECT_EQ(Harness::ToolkitPaints(Top), TopPaints) << "blink " << Blink;
    EXPECT_EQ(Difference(Top, "blink " + std::to_string(Blink)), "");  // reading the window back paints it
  }
  Harness::Advance(Clock, GetCaretBlinkTime());  // drawn again, then painted over
  const int LinePaints = Harness::ToolkitPaints(Line);
  Type(Line);
  Harness::RunUntil([&] { return Harness::ToolkitPaints(Line) > LinePaints; }, 3000);
  Harness::RunUntilIdle();
  EXPECT_EQ(Difference(Top, "paint after blinks"), "");
  DestroyCaret();
  DestroyWindow(Top);
}

}  // namespace
