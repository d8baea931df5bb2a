// Spell checking on a desktop: the interactive check run and cancelled, and the program going on afterwards.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Desktop;

class SpellingTest : public TSession {};

TEST_F(SpellingTest, CancellingTheSpellCheckAndConfirmingItsEndKeepsTheProgramRunning) {
  SeedSettings();
  const std::string Path = MakeDocument("words.html", "<p>Helo wrold thsi is wrnog</p>\n");
  const pid_t Pid = Start({Path});
  const TWin Main = WaitForWindow("ZUB Quillon.*words.html", 40s);
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  Key("F7");
  const TWin Dialog = WaitForWindow("^Spelling$");
  ASSERT_NE(Dialog, 0u) << "no Spelling dialog";
  ASSERT_TRUE(Activate(Dialog));
  Key("Escape");
  // The dialog goes and a box of the same title tells that the check was cancelled.
  TWin End = 0;
  ASSERT_TRUE(WaitUntil([&] {
    for (TWin W : FindWindows("^Spelling$")) {
      if (W != Dialog) {
        End = W;
      }
    }
    return End != 0;
  })) << "no end-of-check box";
  ASSERT_TRUE(Activate(End));
  Key("Return");
  ASSERT_TRUE(WaitForNoWindow("^Spelling$"));
  ASSERT_TRUE(Activate(Main)) << "the main window is gone";
  EXPECT_NE(::waitpid(Pid, nullptr, WNOHANG), Pid) << "the program ended";
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// The windows of the desktop from the lowest to the highest, as the window manager stacks them.
std::vector<TWin> Stacking() {
  std::vector<TWin> Ids;
  const std::string Text = RunTool({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}).Text;
  for (std::size_t At = Text.find("0x"); At != std::string::npos; At = Text.find("0x", At + 2)) {
    Ids.push_back(std::stoul(Text.substr(At), nullptr, 16));
  }
  return Ids;
}

// A click in the main window while the dialog waits leaves the dialog in front of it, where the user can still
// answer; the end of the session then ends the check and the program, which used to wait in the check for ever.
TEST_F(SpellingTest, TheDialogStaysInFrontOfTheMainWindowAndTheSessionsEndEndsTheCheck) {
  SeedSettings();
  const std::string Path = MakeDocument("front.html", "<p>Helo wrold</p>\n");
  const pid_t Pid = Start({Path});
  const TWin Main = WaitForWindow("ZUB Quillon.*front.html", 40s);
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  Key("F7");
  const TWin Dialog = WaitForWindow("^Spelling$");
  ASSERT_NE(Dialog, 0u) << "no Spelling dialog";
  const TBox R = Geometry(Main);
  ClickIn(Main, R.W / 2, R.H / 3);  // the editor
  EXPECT_TRUE(WaitUntil(
      [&] {
        const std::vector<TWin> S = Stacking();
        const auto D = std::find(S.begin(), S.end(), Dialog);
        const auto M = std::find(S.begin(), S.end(), Main);
        return D != S.end() && M != S.end() && D > M;
      },
      5s))
      << "the Spelling dialog went behind the main window";
  Screenshot("dialog-in-front");
  ASSERT_EQ(::kill(Pid, SIGTERM), 0);
  EXPECT_EQ(WaitForEnd(Pid), 0) << "the program did not end during the check";
}

}  // namespace
