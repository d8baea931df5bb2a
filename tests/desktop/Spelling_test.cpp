// Spell checking on a desktop: the interactive check run and cancelled, and the program going on afterwards.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
