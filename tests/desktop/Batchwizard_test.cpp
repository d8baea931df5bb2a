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

TEST_F(BatchwizardTest, TheWindowManagersActivationMovesTheKeysBetweenTheMainWindowAndTheWizard) {
  SeedSettings();
  const std::string Path = MakeDocument("keys.html", "<p>keys</p>\n");
  const pid_t Pid = Start({Path});
  const TWin Main = WaitForWindow("ZUB Quillon.*keys.html", 40s);
  ASSERT_NE(Main, 0u);
  const TWin W = OpenWizard(Main);
  ASSERT_NE(W, 0u);
  // Back to the main window by the window manager alone: typing and saving reach its editor.
  ASSERT_TRUE(Activate(Main));
  Type("K");
  Key("ctrl+s");
  EXPECT_TRUE(WaitUntil([&] { return Contains(ReadFile(Path), "K<p>"); }, 10s)) << ReadFile(Path);
  EXPECT_FALSE(FindWindows(Wizard).empty());
  // And to the wizard again: its own File menu takes the keys.
  ASSERT_TRUE(Activate(W));
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"x"}));  // Exit Batch Wizard
  EXPECT_TRUE(WaitForNoWindow(Wizard)) << "the keys did not reach the wizard";
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// The user switching to the main window, typing there and at once going back to the wizard: the program follows
// both switches, and the second one is not taken for a late report of an older activation and undone.
TEST_F(BatchwizardTest, AQuickSwitchToTheMainWindowAndBackLeavesTheKeysWithTheWizard) {
  SeedSettings();
  const std::string Path = MakeDocument("quick.html", "<p>quick</p>\n");
  const pid_t Pid = Start({Path});
  const TWin Main = WaitForWindow("ZUB Quillon.*quick.html", 40s);
  ASSERT_NE(Main, 0u);
  const TWin W = OpenWizard(Main);
  ASSERT_NE(W, 0u);
  ASSERT_TRUE(Activate(Main));
  Type("K");
  // The program has followed the desktop to the main window once the key changed its document.
  ASSERT_TRUE(WaitForTitle(Main, [](const std::string& T) { return Contains(T, "**"); }));
  ASSERT_TRUE(Activate(W));
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"x"}));  // Exit Batch Wizard, or the main window's Exit if it took the keys
  EXPECT_TRUE(WaitForNoWindow(Wizard)) << "the keys did not reach the wizard";
  EXPECT_EQ(::waitpid(Pid, nullptr, WNOHANG), 0) << "the main window's File menu took the keys";
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// The report written anywhere in the user's home, once there is one.
std::string FindReport(const std::string& HomeFolder) {
  std::error_code Ignored;
  for (auto It = fs::recursive_directory_iterator(HomeFolder, Ignored); It != fs::recursive_directory_iterator();
       It.increment(Ignored)) {
    if (It->path().filename() == "batchreport.html") {
      return It->path().string();
    }
  }
  return "";
}

TEST_F(BatchwizardTest, AFolderChosenWithTheMouseIsAddedProcessedAndReported) {
  SeedSettings();
  MakeDocument("../home/index.html",
               "<!DOCTYPE html>\n<html lang=\"en\"><head><title>Home</title></head>\n"
               "<body><p>home</b></p></body></html>\n");
  const pid_t Pid = Start();
  const TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  const TWin W = OpenWizard(Main);
  ASSERT_NE(W, 0u);
  Key("ctrl+d");  // Add Directory
  const TWin Browse = WaitForWindow("^Select Directory Target to Add$");
  ASSERT_NE(Browse, 0u);
  ASSERT_TRUE(Activate(Browse));
  const TBox R = Geometry(Browse);
  ClickIn(Browse, 87, 81);  // the label of "Home", under "Desktop"
  Screenshot("home-chosen");
  ClickIn(Browse, R.W - 137, R.H - 23);  // OK
  ASSERT_TRUE(WaitForNoWindow("^Select Directory Target to Add$"));
  ASSERT_TRUE(Activate(W));
  Key("F6");  // Process List
  std::string Report;
  ASSERT_TRUE(WaitUntil(
      [&] { return !(Report = FindReport(Home.Dir + "/home")).empty() && Contains(ReadFile(Report), "index.html"); },
      60s))
      << "no report on the folder's page under the user's home";
  EXPECT_TRUE(Contains(Report, "/.local/share/")) << Report;
  ASSERT_TRUE(Activate(W));
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"x"}));
  ASSERT_TRUE(WaitForNoWindow(Wizard));
  ASSERT_TRUE(Activate(Main));
  // The closed wizard keeps its list, which was never saved: the program's end asks about it; No ends it.
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"x"}));
  const TWin Ask = WaitForWindow("Save Batch Wizard Target List");
  ASSERT_NE(Ask, 0u) << "the program ended without asking about the unsaved target list";
  ASSERT_TRUE(Activate(Ask));
  Key("n");
  EXPECT_EQ(WaitForEnd(Pid), 0);
}

// The pixels of a region of a screenshot, for comparing two of them.
std::vector<unsigned char> Region(const TPpmImage& Shot, const TBox& R) {
  std::vector<unsigned char> Px;
  for (int Y = R.Y; Y < R.Y + R.H && Y < Shot.H; ++Y) {
    for (int X = R.X; X < R.X + R.W && X < Shot.W; ++X) {
      Px.insert(Px.end(), Shot.At(X, Y), Shot.At(X, Y) + 3);
    }
  }
  return Px;
}

TEST_F(BatchwizardTest, AClickOnHomeInTheMainWindowsShellTreeShowsItsFiles) {
  // The tree starts at the root of the file system (a new user's starts at home already).
  SeedSettings("[Software\\Palvane\\ZUB Quillon v4\\Editor\\Interface]\n\"SelectedFolder\"=sz:\"/\"\n");
  MakeDocument("../home/a-page-at-home.html", "<p>home</p>\n");
  const pid_t Pid = Start();
  const TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  const TBox M = Geometry(Main);
  // The left pane below the "Home" row: the rest of the tree and the shell list under it.
  const TBox List{M.X + 14, M.Y + 215, 200, M.H - 275};
  const std::vector<unsigned char> Before = Region(Screenshot("before"), List);
  ClickIn(Main, 64, 201);  // the label of "Home" in the shell tree
  EXPECT_TRUE(WaitUntil([&] { return Region(Screenshot("after"), List) != Before; }, 10s))
      << "the shell list did not change to the home folder";
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

}  // namespace
