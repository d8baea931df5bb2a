// Pages validated as they are opened on a desktop: handed over on the command line and reopened at a restart, a
// page far longer than the window shows its first finding, caret and view, once the window is laid out.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace Desktop;

class ReopenTest : public TSession {
protected:
  // Validating when a document is opened (and jumping to the first error, as by default).
  const std::string ValidateOnOpen =
      "[Software\\Palvane\\ZUB Quillon v4\\Editor\\Interface]\n\"Flags2V45\"=dword:3ff78002\n";

  // A page whose only fault is on line 250 (an end tag that closes nothing). Its first 200 lines are nearly empty
  // and the rest are dense rows of tags, so that the screen tells which part is in view.
  static std::string FarPage() {
    std::string Page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head><title>Far</title></head>\n<body>\n";
    int Line = 5;
    for (; Line < 200; ++Line) {
      Page += "\n";
    }
    std::string Dense;
    for (int I = 0; I < 22; ++I) {
      Dense += "<br>";
    }
    for (; Line < 300; ++Line) {
      Page += Line == 250 ? "<p>" + Dense + "</b></p>\n" : "<p>" + Dense + "</p>\n";
    }
    return Page + "</body>\n</html>\n";
  }

  static bool IsDark(const unsigned char* P) { return P[0] < 110 && P[1] < 110 && P[2] < 110; }

  // The share of dark pixels in the main window once it has drawn all it was going to.
  double Darkness(TWin Main, const std::string& What) { return Share(SettledScreenshot(What), Geometry(Main), IsDark); }

  // The line the caret is on: a mark typed there and saved shows it (0 when nothing was saved). The mark is
  // undone and the page saved as it was.
  int CaretLine(const std::string& Path) {
    const std::string Before = ReadFile(Path);
    Type("@@");
    Key("ctrl+s");
    int Found = 0;
    WaitUntil([&] {
      const std::string Text = ReadFile(Path);
      const std::size_t At = Text.find("@@");
      if (At != std::string::npos) {
        Found = 1 + static_cast<int>(std::count(Text.begin(), Text.begin() + static_cast<long>(At), '\n'));
      }
      return At != std::string::npos;
    });
    Key("ctrl+z");
    Key("ctrl+s");
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(Path) == Before; })) << "the mark was not taken out";
    return Found;
  }

  // The caret is on line 250 and the view shows the dense part of the page around it rather than its nearly empty
  // start: the window is darker than once Ctrl+Home has brought the start into view. The caret is left there.
  void ExpectTheFindingInView(TWin Main, const std::string& Path, const std::string& When) {
    const double Shown = Darkness(Main, When + "-shown");
    EXPECT_EQ(CaretLine(Path), 250) << When << ": the caret is not at the finding";
    Key("ctrl+Home");
    const double Start = Darkness(Main, When + "-start");
    EXPECT_GT(Shown, Start * 1.4) << When << ": the view is not at the finding on line 250 (darkness " << Shown
                                  << " against " << Start << " with the page's start in view)";
  }
};

TEST_F(ReopenTest, APageValidatedWhenOpenedShowsItsFirstFindingFromTheCommandLineAndAfterARestart) {
  SeedSettings(ValidateOnOpen);
  const std::string Path = MakeDocument("far.html", FarPage());
  // Handed over on the command line: the caret goes to the first finding, as after F6, and the view with it.
  pid_t Pid = Start({Path}, "first.txt");
  TWin Main = WaitForWindow("ZUB Quillon.*far.html", 40s);
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  ExpectTheFindingInView(Main, Path, "command-line");
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);

  // Started again, the program reopens the page and validates it.
  Pid = Start({}, "restart.txt");
  Main = WaitForWindow("ZUB Quillon.*far.html", 40s);
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  ExpectTheFindingInView(Main, Path, "restart");

  // Handed over by a second start to the program running.
  const std::string Second = MakeDocument("far2.html", FarPage());
  const pid_t Handing = Start({Second}, "handing-over.txt");
  // Asked whether to run a further instance, the user says No: the page goes to the first.
  EXPECT_EQ(WaitForHandOver(Handing), 7) << "the second start did not hand the page over";
  Main = WaitForWindow("ZUB Quillon.*far2.html", 40s);
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  ExpectTheFindingInView(Main, Second, "handed-over");
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

}  // namespace
