// The browser pane on a desktop: shown from the View menu beside the document, typed into, and the program closed;
// the pane restored from the stored layout at the next start.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/wait.h>

namespace {

using namespace Desktop;

bool IsGreen(const unsigned char* P) { return P[0] < 40 && P[1] > 200 && P[2] < 40; }
bool IsBlue(const unsigned char* P) { return P[0] < 40 && P[1] < 40 && P[2] > 200; }

class BrowserTest : public TSession {
protected:
  // A page that the browser draws as one green area under a field 60 pixels high; typing into the field turns
  // the page blue.
  const std::string Green =
      "<!DOCTYPE html>\n<html><head><title>Green</title></head>\n"
      "<body style=\"background:#00ff00; margin:0\">"
      "<input style=\"display:block; width:100%; height:60px; margin:0\" "
      "oninput=\"document.body.style.background='#0000ff'\"><p>green</p></body></html>\n";

  // The widest run of pixels of a colour on the screen, and where the first such run starts (0 wide when there is
  // none).
  struct TRun {
    int X = 0, Y = 0, W = 0;
  };
  TRun WidestRun(const std::string& What, bool (*Colour)(const unsigned char*)) {
    const TPpmImage Shot = Screenshot(What);
    TRun Widest;
    for (int Y = 0; Y < Shot.H; Y += 16) {
      int Run = 0;
      for (int X = 0; X < Shot.W; ++X) {
        Run = Colour(Shot.At(X, Y)) ? Run + 1 : 0;
        if (Run > Widest.W) {
          Widest = {X - Run + 1, Y, Run};
        }
      }
    }
    return Widest;
  }
  int GreenWidth(const std::string& What) { return WidestRun(What, IsGreen).W; }

  // The topmost row of the page's green at a column.
  int GreenTop(const std::string& What, int X, int From) {
    const TPpmImage Shot = Screenshot(What);
    int Y = From;
    while (Y > 0 && IsGreen(Shot.At(X, Y - 1))) {
      --Y;
    }
    return Y;
  }

  // Shows the browser pane from the View menu.
  void ShowBrowserPane() { EXPECT_TRUE(ChooseFromMenu("alt+v", {"w", "Return"})); }

  // The main window showing Name as the desktop has it now, activated; 0 when there is none or it cannot be
  // activated. The browser's first drawing may make the desktop's window anew: a window found before the pane
  // showed may be gone, and activating it would only wait out its time and leave the keys to whatever is active.
  TWin ActivateMainWindowNow(const std::string& Name) {
    const TWin Now = WaitForWindow("ZUB Quillon.*" + Name, 10s);
    return Now != 0 && Activate(Now) ? Now : 0;
  }
};

// The pane shows the page beside the document, its field takes keys, and the program ends cleanly; at the next
// start the pane comes back from the stored layout and the program still ends cleanly.
TEST_F(BrowserTest, ThePaneShowsThePageTakesKeysComesBackFromTheStoredLayoutAndTheProgramEndsCleanlyBothTimes) {
  SeedSettings();
  const std::string Path = MakeDocument("green.html", Green);
  const pid_t Pid = Start({Path});
  const TWin Main = WaitForWindow("ZUB Quillon.*green.html", 40s);
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  ShowBrowserPane();
  int Width = 0;
  ASSERT_TRUE(WaitUntil([&] { return (Width = GreenWidth("browser")) >= 120; }, 60s))
      << "the browser pane shows the page " << Width << " pixels wide";
  // Keys typed into the page's field reach it: the page turns blue.
  const TRun Page = WidestRun("page", IsGreen);
  const int FieldX = Page.X + Page.W / 2;
  Click(FieldX, GreenTop("field", FieldX, Page.Y) - 30);
  ASSERT_TRUE(WaitUntil(
      [&] {
        Type("x");
        return WaitUntil([&] { return WidestRun("typed", IsBlue).W >= 120; }, 1s);
      },
      30s))
      << "the keys typed into the page's field did not reach it";
  // The page's view may hold the focus: the window's menu keys still reach it.
  EXPECT_NE(ActivateMainWindowNow("green.html"), 0u) << "the main window could not be activated";
  EXPECT_EQ(ExitFromMenu(Pid), 0) << "the exit after the browser pane was shown did not end cleanly";

  // The pane comes back from the stored layout; the program still ends cleanly.
  const pid_t Again = Start({Path}, "again.txt");
  const TWin Main2 = WaitForWindow("ZUB Quillon.*green.html", 40s);
  ASSERT_NE(Main2, 0u);
  ASSERT_TRUE(WaitUntil([&] { return GreenWidth("restored") >= 120; }, 60s)) << "the pane was not restored";
  EXPECT_NE(ActivateMainWindowNow("green.html"), 0u) << "the main window could not be activated";
  EXPECT_EQ(ExitFromMenu(Again), 0) << "the exit after the browser pane was restored did not end cleanly";
}

// A page in a folder the program's user may not write (an installed manual, a shared folder) is previewed all the
// same, from a copy in the program's own temporary folder, and no error box comes up.
TEST_F(BrowserTest, APageInAFolderThatTheUserMayNotWriteIsPreviewedWithoutAnErrorBox) {
  SeedSettings();
  const std::string Path = MakeDocument("green.html", Green);
  const std::string Locked = Home.Dir + "/locked";
  fs::create_directories(Locked);
  fs::copy_file(Path, Locked + "/green.html");
  fs::permissions(Locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const pid_t Pid = Start({Locked + "/green.html"});
  const TWin Main = WaitForWindow("ZUB Quillon.*green.html", 40s);
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  ShowBrowserPane();
  int Width = 0;
  EXPECT_TRUE(
      WaitUntil([&] { return (Width = GreenWidth("browser")) >= 120 || !FindWindows("Save Failed").empty(); }, 60s));
  EXPECT_TRUE(FindWindows("Save Failed").empty()) << "the preview's copy was written beside the page";
  EXPECT_GE(Width, 120) << "the page was not previewed";
  EXPECT_TRUE(fs::exists(Locked + "/green.html"));
  EXPECT_NE(ActivateMainWindowNow("green.html"), 0u) << "the main window could not be activated";
  EXPECT_EQ(ExitFromMenu(Pid), 0);
  fs::permissions(Locked, fs::perms::owner_all, fs::perm_options::add);
}

// Only the document the preview shows has a copy beside it: making another document current moves the copy to
// that one's folder and removes the first, and an ordinary exit leaves none.
TEST_F(BrowserTest, ThePreviewCopyFollowsTheCurrentDocumentAndNoneIsLeftAtTheEnd) {
  SeedSettings();
  const std::string First = MakeDocument("green.html", Green);
  const std::string Second = MakeDocument("other.html", Green);
  const std::string FirstCopy = Home.Dir + "/docs/~zub_green.html";
  const std::string SecondCopy = Home.Dir + "/docs/~zub_other.html";
  const pid_t Pid = Start({First, Second});
  const TWin Main = WaitForWindow("ZUB Quillon.*other.html", 40s);
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  ShowBrowserPane();
  ASSERT_TRUE(WaitUntil([&] { return GreenWidth("browser") >= 120; }, 60s)) << "the pane did not show the page";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(SecondCopy); }, 20s)) << "no copy beside the page shown";
  EXPECT_FALSE(fs::exists(FirstCopy)) << "a copy of a document the preview does not show";
  // The browser's drawing may have made the desktop's window anew: the main window is the active one now.
  const TWin Window = ActiveWindow();
  ASSERT_TRUE(Contains(Title(Window), "/other.html")) << Title(Window);
  struct TStep {
    const char* Keys;
    std::string Shown, Copy, Gone;
  };
  for (const TStep& Step : {TStep{"ctrl+shift+Tab", "green.html", FirstCopy, SecondCopy},
                            TStep{"ctrl+Tab", "other.html", SecondCopy, FirstCopy}}) {
    // "/" + name: the preview's source tab is named after the copy, which ends in the same name.
    const auto Shown = [&](const std::string& T) { return Contains(T, "/" + Step.Shown); };
    ASSERT_TRUE(WaitUntil(
        [&] {
          (void)Activate(Window);
          Key(Step.Keys);
          return WaitForTitle(Window, Shown, 5s);
        },
        40s))
        << Title(Window);
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(Step.Copy) && !fs::exists(Step.Gone); }, 20s))
        << Step.Shown << " current: its copy " << fs::exists(Step.Copy) << ", the other's copy "
        << fs::exists(Step.Gone);
  }
  (void)Activate(Window);
  EXPECT_EQ(ExitFromMenu(Pid), 0);
  EXPECT_FALSE(fs::exists(FirstCopy));
  EXPECT_FALSE(fs::exists(SecondCopy));
  EXPECT_TRUE(fs::exists(First) && fs::exists(Second));
}

// The preview's copy beside its page outlives a killed program, and the next start removes it.
TEST_F(BrowserTest, AKilledRunsPreviewCopyGoesAtTheNextStart) {
  SeedSettings();
  const std::string Path = MakeDocument("green.html", Green);
  const std::string Copy = Home.Dir + "/docs/~zub_green.html";
  const pid_t Pid = Start({Path});
  const TWin Main = WaitForWindow("ZUB Quillon.*green.html", 40s);
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  ShowBrowserPane();
  ASSERT_TRUE(WaitUntil([&] { return GreenWidth("browser") >= 120; }, 60s)) << "the pane did not show the page";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(Copy); }, 20s)) << "no copy beside the page";
  ::kill(Pid, SIGKILL);
  ::waitpid(Pid, nullptr, 0);
  ASSERT_TRUE(WaitForNoWindow("^ZUB Quillon"));
  ASSERT_TRUE(fs::exists(Copy)) << "the killed run's copy";

  const pid_t Again = Start({}, "again.txt");
  const TWin Main2 = WaitForMainWindow();
  ASSERT_NE(Main2, 0u);
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(Copy); }, 20s)) << "the killed run's copy was left beside its page";
  EXPECT_TRUE(fs::exists(Path));
  (void)Activate(Main2);
  EXPECT_EQ(ExitFromMenu(Again), 0);
}

// The browser pane shown for the first time in a maximized window: the window stays maximized, even where the
// browser's drawing makes the desktop's window anew.
TEST_F(BrowserTest, AMaximizedWindowStaysMaximizedWhenTheBrowserPaneFirstShows) {
  pid_t Pid = 0;
  const TWin Main = StartOnDocument("green.html", Green, Pid);
  ASSERT_NE(Main, 0u);
  WmMaximize(Main, true);
  ASSERT_TRUE(WaitUntil([&] { return Geometry(Main).W > ScreenWidth - 50; }, 10s)) << "not maximized";
  ShowBrowserPane();
  ASSERT_TRUE(WaitUntil([&] { return GreenWidth("browser") >= 120; }, 60s)) << "the pane did not show the page";
  (void)SettledScreenshot("settled");
  const TWin Now = WaitForWindow("ZUB Quillon.*green.html", 10s);
  ASSERT_NE(Now, 0u);
  EXPECT_GT(Geometry(Now).W, ScreenWidth - 50) << "the window was restored when the browser pane first showed";
  EXPECT_GT(Geometry(Now).H, ScreenHeight - 100);
  EXPECT_TRUE(Activate(Now));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

}  // namespace
