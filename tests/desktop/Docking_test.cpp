// The docked message window on a desktop: the room it takes in the main window when the program starts and
// after the window manager resizes, minimizes and shows again the main window.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Desktop;

class DockingTest : public TSession {};

bool IsWhite(const unsigned char* P) { return P[0] > 240 && P[1] > 240 && P[2] > 240; }

// The share of white (the message window's text field) in a strip along the bottom of the main window's client
// area, just above the status bar: a third of the width, from the left edge.
double MessageWindowWhite(const TPpmImage& Shot, const TBox& Main) {
  const TBox Strip{Main.X + 24, Main.Y + Main.H - 70, Main.W / 3, 36};
  return Share(Shot, Strip, IsWhite);
}

// The same strip in the right third, up to the window's edge: the message window runs the dock's whole length.
double MessageWindowWhiteAtTheRight(const TPpmImage& Shot, const TBox& Main) {
  const TBox Strip{Main.X + Main.W * 2 / 3, Main.Y + Main.H - 70, Main.W / 3 - 24, 36};
  return Share(Shot, Strip, IsWhite);
}

// The height of the message window's text field: the white run upward from the strip above the status bar.
int MessageWindowHeight(const TPpmImage& Shot, const TBox& Main) {
  const int X = Main.X + 40;
  int Y = Main.Y + Main.H - 60;
  int Height = 0;
  while (Y - Height > Main.Y && IsWhite(Shot.At(X, Y - Height))) {
    ++Height;
  }
  return Height;
}

TEST_F(DockingTest, TheDockedMessageWindowTakesItsShareOfTheWindowAndKeepsItWhenResized) {
  pid_t Pid = 0;
  const TWin Main = StartOnDocument("page.html", "<p>text</p>\n", Pid);
  ASSERT_NE(Main, 0u);
  EXPECT_TRUE(WaitUntil([&] { return MessageWindowWhite(Screenshot("started"), Geometry(Main)) > 0.9; }, 10s))
      << "the message window is not shown along the bottom";
  WmResize(Main, 760, 560);
  ASSERT_TRUE(WaitUntil([&] { return Geometry(Main).W < 800; }, 10s));
  EXPECT_TRUE(WaitUntil([&] { return MessageWindowWhite(Screenshot("smaller"), Geometry(Main)) > 0.9; }, 10s))
      << "the message window lost its room when the window was made smaller";
  // Its share of the smaller window, not of the larger one it was in: the editor above keeps its room.
  const TPpmImage Smaller = SettledScreenshot("smaller");
  EXPECT_LT(MessageWindowHeight(Smaller, Geometry(Main)), Geometry(Main).H / 4)
      << "the message window took its share of the window as it was before";
  WmResize(Main, 1100, 800);
  ASSERT_TRUE(WaitUntil([&] { return Geometry(Main).W > 1000; }, 10s));
  EXPECT_TRUE(WaitUntil(
      [&] {
        const TPpmImage Shot = Screenshot("larger");
        return MessageWindowWhite(Shot, Geometry(Main)) > 0.9 &&
               MessageWindowWhiteAtTheRight(Shot, Geometry(Main)) > 0.9;
      },
      10s))
      << "the message window did not follow the larger window";
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// Minimized by the window manager and shown again, the main window lays its docked message window out as before,
// whether it was maximized or not.
TEST_F(DockingTest, TheDockedMessageWindowKeepsItsRoomWhenTheWindowIsMinimizedAndShownAgain) {
  pid_t Pid = 0;
  const TWin Main = StartOnDocument("page.html", "<p>text</p>\n", Pid);
  ASSERT_NE(Main, 0u);
  for (const bool Maximized : {false, true}) {
    SCOPED_TRACE(Maximized ? "maximized" : "normal");
    WmMaximize(Main, Maximized);
    ASSERT_TRUE(WaitUntil([&] { return (Geometry(Main).W > ScreenWidth - 50) == Maximized; }, 10s));
    ASSERT_TRUE(WaitUntil([&] { return MessageWindowWhite(Screenshot("before"), Geometry(Main)) > 0.9; }, 10s))
        << "the message window is not shown along the bottom";
    WmMinimize(Main);
    ASSERT_TRUE(WaitUntil([&] { return FindWindows("ZUB Quillon.*page.html").empty(); }, 10s)) << "not minimized";
    ASSERT_TRUE(Activate(Main));
    // Shown again, the window is drawn when the program comes to it: the strip is waited for, not a still screen.
    EXPECT_TRUE(WaitUntil([&] { return MessageWindowWhite(Screenshot("shown-again"), Geometry(Main)) > 0.9; }, 10s))
        << "the message window lost its room";
    EXPECT_EQ((Geometry(Main).W > ScreenWidth - 50), Maximized) << "shown again in another state";
  }
  WmClose(Main);
  EXPECT_EQ(WaitForEnd(Pid), 0);
}

}  // namespace
