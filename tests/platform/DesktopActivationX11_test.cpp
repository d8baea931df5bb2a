// The program's activation and pointer beside the desktop's on X11: the test runs itself again under xvfb-run on
// Qt's xcb platform, where the layer weighs what the desktop reports against its own latest choice.
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/TestHarnessDesktop.h"
#include "platform/win/WinUser.h"

#include "XvfbRerun.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

const char InnerVariable[] = "ZUBQ_ACTIVATION_UNDER_XVFB";

TEST(DesktopActivationX11, TheLayerFollowsTheDesktopsFocus) {
  XvfbRerun::RunInnerSuite(InnerVariable, "DesktopActivationX11Inner", "the X11 activation");
}

class DesktopActivationX11Inner : public ::testing::Test {
protected:
  void SetUp() override {
    if (!XvfbRerun::Inside(InnerVariable)) {
      GTEST_SKIP() << "runs under xvfb-run, started by DesktopActivationX11.TheLayerFollowsTheDesktopsFocus";
    }
    Harness::Start();
    First = MakeForm("First", 10);
    Second = MakeForm("Second", 320);
  }
  void TearDown() override {
    delete Second;
    delete First;
  }
  static TForm* MakeForm(const char* Caption, int Left) {
    auto* F = new TForm(Application);
    F->AfterConstruction();
    F->SetBounds(Left, 10, 300, 200);
    F->SetCaption(Caption);
    F->Show();
    Harness::RunUntilIdle();
    return F;
  }
  TForm* First = nullptr;
  TForm* Second = nullptr;
};

// A box closing at the start hands the desktop's focus on through none: the program is told it is inactive just
// after it activated its main window. When the desktop then focuses that window, the window takes the keys; before,
// the layer held to its choice of no window at all and the window never became active.
TEST_F(DesktopActivationX11Inner, AWindowFocusedAfterTheProgramWasToldItIsInactiveBecomesActive) {
  (void)SetActiveWindow(First->Handle());
  Harness::RunUntilIdle();
  ASSERT_EQ(GetActiveWindow(), First->Handle());
  (void)SetActiveWindow(Second->Handle());  // the layer's choice, which the desktop has not taken yet
  Harness::OtherProgramTakesFocus();        // the report of the moment with no window focused
  ASSERT_EQ(GetActiveWindow(), HWND{0});
  Harness::DesktopSwitchesTo(Second->Handle());
  // The X server's reports of the focus moving come as they come: the program settles on the window in the end.
  (void)Harness::RunUntil([this] { return GetActiveWindow() == Second->Handle(); });
  EXPECT_EQ(GetActiveWindow(), Second->Handle());
  EXPECT_EQ(Harness::DesktopActiveWindow(), Second->Handle());
}

// The pointer moved by the desktop (as a user moves it, here by a second client) from a window that tracks its leaving
// to a place outside the program's windows: the layer hears where it went, though it no longer waits for the server
// to say so, and the tracking window is told that it was left.
TEST_F(DesktopActivationX11Inner, APointerLeavingAWindowEndsItsTrackingAtThePlaceItWentTo) {
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> C(xcb_connect(nullptr, nullptr),
                                                                         &xcb_disconnect);
  ASSERT_EQ(xcb_connection_has_error(C.get()), 0);
  const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(C.get())).data->root;
  auto WarpTo = [&](int X, int Y) {
    xcb_warp_pointer(C.get(), XCB_NONE, Root, 0, 0, 0, 0, static_cast<int16_t>(X), static_cast<int16_t>(Y));
    std::free(xcb_get_input_focus_reply(C.get(), xcb_get_input_focus(C.get()), nullptr));
  };
  TPoint Origin{0, 0};
  ASSERT_TRUE(ClientToScreen(First->Handle(), &Origin));
  WarpTo(Origin.X + 50, Origin.Y + 50);
  auto CursorAt = [](int X, int Y) {
    TPoint P{};
    return GetCursorPos(&P) && P.X == X && P.Y == Y;
  };
  ASSERT_TRUE(Harness::RunUntil([&] { return CursorAt(Origin.X + 50, Origin.Y + 50); }));
  TRACKMOUSEEVENT Track{};
  Track.cbSize = sizeof Track;
  Track.dwFlags = TME_LEAVE;
  Track.hwndTrack = First->Handle();
  ASSERT_TRUE(TrackMouseEvent(&Track));
  // Below both windows, on the bare desktop: no pointer event of the program's windows says where it went.
  WarpTo(Origin.X + 50, Origin.Y + 400);
  auto Tracked = [] {
    TRACKMOUSEEVENT Query{};
    Query.cbSize = sizeof Query;
    Query.dwFlags = TME_QUERY;
    return TrackMouseEvent(&Query) && Query.hwndTrack != 0;
  };
  EXPECT_TRUE(Harness::RunUntil([&] { return !Tracked(); }));
  EXPECT_TRUE(CursorAt(Origin.X + 50, Origin.Y + 400));
}

}  // namespace
