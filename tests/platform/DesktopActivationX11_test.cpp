// The program's activation beside the desktop's on X11: the test runs itself again under xvfb-run on Qt's xcb
// platform, where the layer weighs what the desktop reports against its own latest choice.
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/TestHarnessDesktop.h"
#include "platform/win/WinUser.h"

#include "XvfbRerun.h"

#include <gtest/gtest.h>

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

}  // namespace
