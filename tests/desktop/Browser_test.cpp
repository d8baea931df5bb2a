// The browser pane on a desktop: shown from the View menu beside the document, used, and the program closed; the
// pane restored from the stored layout at the next start.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Desktop;

bool IsGreen(const unsigned char* P) { return P[0] < 40 && P[1] > 200 && P[2] < 40; }

class BrowserTest : public TSession {
protected:
  // A page that the browser draws as one green area.
  const std::string Green =
      "<!DOCTYPE html>\n<html><head><title>Green</title></head>\n"
      "<body style=\"background:#00ff00; margin:0\"><p>green</p></body></html>\n";

  // The width of the widest run of the page's green on the screen (0 when the page is not drawn).
  int GreenWidth(const std::string& What) {
    const TPpmImage Shot = Screenshot(What);
    int Widest = 0;
    for (int Y = 0; Y < Shot.H; Y += 16) {
      int Run = 0;
      for (int X = 0; X < Shot.W; ++X) {
        Run = IsGreen(Shot.At(X, Y)) ? Run + 1 : 0;
        Widest = std::max(Widest, Run);
      }
    }
    return Widest;
  }

  // Shows the browser pane from the View menu.
  void ShowBrowserPane() { EXPECT_TRUE(ChooseFromMenu("alt+v", {"w", "Return"})); }
};

// The pane shows the page beside the document and the program ends cleanly; at the next start the pane comes back
// from the stored layout and the program still ends cleanly.
TEST_F(BrowserTest, ThePaneShowsThePageComesBackFromTheStoredLayoutAndTheProgramEndsCleanlyBothTimes) {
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
  (void)Activate(Main);  // the page's view may hold the focus: the window's menu keys still reach it
  EXPECT_EQ(ExitFromMenu(Pid), 0) << "the exit after the browser pane was shown did not end cleanly";

  // The pane comes back from the stored layout; the program still ends cleanly.
  const pid_t Again = Start({Path}, "again.txt");
  const TWin Main2 = WaitForWindow("ZUB Quillon.*green.html", 40s);
  ASSERT_NE(Main2, 0u);
  ASSERT_TRUE(WaitUntil([&] { return GreenWidth("restored") >= 120; }, 60s)) << "the pane was not restored";
  (void)Activate(Main2);
  EXPECT_EQ(ExitFromMenu(Again), 0) << "the exit after the browser pane was restored did not end cleanly";
}

}  // namespace
