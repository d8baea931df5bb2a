// The program draws the captions of its own windows: the window manager frames none of them, whatever the state of
// the window a box belongs to. A box raised while the window it belongs to is hidden (the batch wizard that runs
// without showing itself) is framed only by the program.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Desktop;

class BoxframesTest : public TSession {
protected:
  // The window manager's frame around W as the window manager reports it, and the decorations W asks for.
  static std::string FrameOf(TWin W) {
    return RunTool({"xprop", "-id", std::to_string(W), "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS"}).Text;
  }

  static bool Unframed(TWin W) {
    const std::string Props = FrameOf(W);
    return Contains(Props, "_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0") &&
           Contains(Props, "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x1, 0x0");
  }
};

// The ways a wizard runs without showing itself; at its end it opens its report, which the desktop has no program
// for: the box that says so has the program's caption alone.
struct TRaise {
  const char* Name;
  bool HandedOver;  // a second start hands over "-b list"; else Tools > Validate with Batch Wizard (Shift+F6)
};

class HiddenWizardBoxTest : public BoxframesTest, public ::testing::WithParamInterface<TRaise> {};

TEST_P(HiddenWizardBoxTest, TheBoxOfItsReportHasNoWindowManagersFrame) {
  fs::create_directories(Home.Dir + "/empty-path");
  std::erase_if(Home.Env, [](const auto& Var) { return Var.first == "ZUBQ_SHELLEXECUTE_LOG"; });
  Home.Env.emplace_back("PATH", Home.Dir + "/empty-path");
  pid_t Pid = 0;
  const std::string Page = "<!DOCTYPE html>\n<title>t</title>\n<p>page</p>\n";
  const TWin Main = StartOnDocument("page.html", Page, Pid);
  ASSERT_NE(Main, 0u);
  EXPECT_TRUE(WaitUntil([&] { return Unframed(Main); }, 5s)) << FrameOf(Main);
  if (GetParam().HandedOver) {
    const std::string Target = MakeDocument("target.html", Page);
    const std::string List = MakeDocument(
        "targets.lst", "<ZUBBATCHWIZARDTARGETLIST>\r\nVERSION=5\r\n<TARGET>\r\nFLAGS=1069547540\r\nTARGET=" + Target +
                           "\r\n</TARGET>\r\n</ZUBBATCHWIZARDTARGETLIST>\r\n");
    EXPECT_EQ(WaitForHandOver(Start({"-b", List}, "second.txt")), 7) << "the second start did not hand the list over";
  } else {
    Key("shift+F6");  // Tools > Validate with Batch Wizard
  }
  const std::string Caption = "^Quillon: Error Opening File$";
  const TWin Box = WaitForWindow(Caption, 60s);
  ASSERT_NE(Box, 0u) << "no box of the report that cannot be opened";
  EXPECT_TRUE(WaitUntil([&] { return Unframed(Box); }, 5s)) << FrameOf(Box);
  Screenshot("box");
  ASSERT_TRUE(Activate(Box));
  Key("Return");
  ASSERT_TRUE(WaitForNoWindow(Caption, 10s));
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, HiddenWizardBoxTest,
                         ::testing::Values(TRaise{"ValidateWithBatchWizard", false}, TRaise{"HandedOverList", true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
