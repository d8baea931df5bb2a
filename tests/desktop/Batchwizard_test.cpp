// The batch wizard on a desktop: opened from the main window, a folder target added, the list processed into a
// report, and the main window's menus after the wizard closed.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Desktop;

class BatchwizardTest : public TSession {
protected:
  const std::string Wizard = "Batch Wizard$";

  TWin OpenWizard(TWin Main) {
    EXPECT_TRUE(Activate(Main));
    EXPECT_TRUE(ChooseFromMenu("alt+t", {"b"}));
    const TWin W = WaitForWindow(Wizard);
    EXPECT_NE(W, 0u) << "no batch wizard";
    if (W != 0) {
      EXPECT_TRUE(Activate(W));
    }
    return W;
  }
};

TEST_F(BatchwizardTest, AfterTheWizardClosedTheMainWindowsAltFOpensItsOwnFileMenu) {
  SeedSettings();
  const pid_t Pid = Start();
  const TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  const TWin W = OpenWizard(Main);
  ASSERT_NE(W, 0u);
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"x"}));  // Exit Batch Wizard
  ASSERT_TRUE(WaitForNoWindow(Wizard));
  ASSERT_TRUE(Activate(Main));
  // The main window's File > Exit ends the program; the wizard's would not.
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

TEST_F(BatchwizardTest, TheWindowManagersCloseOfTheWizardClosesIt) {
  SeedSettings();
  const pid_t Pid = Start();
  const TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  const TWin W = OpenWizard(Main);
  ASSERT_NE(W, 0u);
  WmClose(W);
  ASSERT_TRUE(WaitForNoWindow(Wizard));
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

}  // namespace
