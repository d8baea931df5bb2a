// The docked message window on a desktop: the room it takes in the main window when the program starts and
// after the window manager resizes, minimizes and shows again the main window; its edge dragged, and the height it
// was given after a restart.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// The screen row of the message window's text field's top: the white run upward from the strip above the status
// bar ends there.
int MessageWindowTop(const TPpmImage& Shot, const TBox& Main) {
  return Main.Y + Main.H - 60 - MessageWindowHeight(Shot, Main) + 1;
}

// The whole height of the message window's text field: its white run above and below the strip above the status
// bar.
int MessageWindowTextHeight(const TPpmImage& Shot, const TBox& Main) {
  const int X = Main.X + 40;
  int Below = 0;
  while (Main.Y + Main.H - 59 + Below < Main.Y + Main.H && IsWhite(Shot.At(X, Main.Y + Main.H - 59 + Below))) {
    ++Below;
  }
  return MessageWindowHeight(Shot, Main) + Below;
}

// The share of the message window's text field that is not white: its text.
double MessageWindowText(const TPpmImage& Shot, const TBox& Main) {
  const int Height = MessageWindowTextHeight(Shot, Main);
  const TBox Field{Main.X + 24, MessageWindowTop(Shot, Main) + 2, Main.W / 2, std::max(0, Height - 4)};
  return 1.0 - Share(Shot, Field, IsWhite);
}

// Presses at a point, drags to another in steps and lets go, as a hand on the mouse does.
void Drag(int X, int Y, int ToX, int ToY) {
  RunTool({"xdotool", "mousemove", "--sync", std::to_string(X), std::to_string(Y), "mousedown", "1"});
  for (int Step = 1; Step <= 5; ++Step) {
    RunTool({"xdotool", "mousemove", "--sync", std::to_string(X + (ToX - X) * Step / 5),
             std::to_string(Y + (ToY - Y) * Step / 5)});
  }
  RunTool({"xdotool", "mouseup", "1"});
}

// In a maximized window the docked message window is a few lines of its text high, not a share of the window;
// its top edge is dragged to make it higher, and it comes back as high after a restart, empty.
TEST_F(DockingTest, TheDockedMessageWindowFitsAFewLinesAndKeepsTheHeightItIsDraggedTo) {
  pid_t Pid = 0;
  const std::string Page = "<!DOCTYPE html>\n<html><head><title>t</title></head><body><p>text</b></body></html>\n";
  const TWin Main = StartOnDocument("page.html", Page, Pid);
  ASSERT_NE(Main, 0u);
  WmMaximize(Main, true);
  ASSERT_TRUE(WaitUntil([&] { return Geometry(Main).W > ScreenWidth - 50; }, 10s));
  ASSERT_TRUE(WaitUntil([&] { return MessageWindowWhite(Screenshot("maximized"), Geometry(Main)) > 0.9; }, 10s));
  const int Before = MessageWindowHeight(SettledScreenshot("maximized"), Geometry(Main));
  const int Text = MessageWindowTextHeight(SettledScreenshot("maximized"), Geometry(Main));
  EXPECT_GT(Text, 40) << "room for a few lines of text";
  EXPECT_LT(Text, 110) << "a few lines of text, not a share of the window";
  // The first finding of the page, selected, shows its text in the window.
  Key("F6");
  Key("ctrl+Down");
  EXPECT_TRUE(WaitUntil([&] { return MessageWindowText(Screenshot("finding"), Geometry(Main)) > 0.0; }, 10s))
      << "the finding's text is not shown";
  // The top edge lies just above the text field.
  const TBox G = Geometry(Main);
  const int Top = MessageWindowTop(SettledScreenshot("before-drag"), G);
  Drag(G.X + G.W / 2, Top - 3, G.X + G.W / 2, Top - 153);
  int Dragged = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        Dragged = MessageWindowHeight(Screenshot("dragged"), Geometry(Main));
        return std::abs(Dragged - (Before + 150)) <= 6;
      },
      10s))
      << "dragging the top edge 150 pixels up gave a height of " << Dragged << " from " << Before;
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);

  Pid = Start({Home.Dir + "/docs/page.html"});
  const TWin Again = WaitForWindow("ZUB Quillon.*page.html", 40s);
  ASSERT_NE(Again, 0u);
  ASSERT_TRUE(WaitUntil([&] { return Geometry(Again).W > ScreenWidth - 50; }, 10s)) << "started maximized";
  int Restarted = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        Restarted = MessageWindowHeight(Screenshot("restarted"), Geometry(Again));
        return std::abs(Restarted - Dragged) <= 4;
      },
      10s))
      << "after a restart the message window is " << Restarted << " high, not the " << Dragged << " it was made";
  EXPECT_EQ(MessageWindowText(SettledScreenshot("restarted"), Geometry(Again)), 0.0)
      << "the message of the run before is shown after a restart";
  ASSERT_TRUE(Activate(Again));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

}  // namespace
