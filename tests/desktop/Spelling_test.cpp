// Spell checking on a desktop: the interactive check run and cancelled, and the program going on afterwards.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Desktop;

class SpellingTest : public TSession {
protected:
  // The program and its windows after a check started with F7 on a page of misspelt words and cancelled.
  struct TCancelledCheck {
    pid_t Pid = -1;
    TWin Main = 0;
    TWin Dialog = 0;
    TWin End = 0;  // the box of the same title that tells that the check was cancelled
  };

  // Starts the program on a page Name of misspelt words, starts the check and cancels it: the dialog goes and the
  // box that tells so comes.
  void StartAndCancelTheCheck(const std::string& Name, TCancelledCheck& Check) {
    SeedSettings();
    const std::string Path = MakeDocument(Name, "<p>Helo wrold thsi is wrnog</p>\n");
    Check.Pid = Start({Path});
    const TWin Main = Check.Main = WaitForWindow("ZUB Quillon.*" + Name, 40s);
    ASSERT_NE(Main, 0u);
    ASSERT_TRUE(Activate(Main));
    Key("F7");
    const TWin Dialog = WaitForWindow("^Spelling$");
    ASSERT_NE(Dialog, 0u) << "no Spelling dialog";
    ASSERT_TRUE(Activate(Dialog));
    Key("Escape");
    Check.Dialog = Dialog;
    ASSERT_TRUE(WaitUntil([&] {
      for (TWin W : FindWindows("^Spelling$")) {
        if (W != Dialog) {
          Check.End = W;
        }
      }
      return Check.End != 0;
    })) << "no end-of-check box";
  }
};

TEST_F(SpellingTest, CancellingTheSpellCheckAndConfirmingItsEndKeepsTheProgramRunning) {
  TCancelledCheck Check;
  ASSERT_NO_FATAL_FAILURE(StartAndCancelTheCheck("words.html", Check));
  const pid_t Pid = Check.Pid;
  const TWin Main = Check.Main, End = Check.End;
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

// The window W is transient for on the desktop (0 when none).
TWin TransientFor(TWin W) {
  const std::string Text = RunTool({"xprop", "-id", std::to_string(W), "WM_TRANSIENT_FOR"}).Text;
  const std::size_t At = Text.find("0x");
  return At == std::string::npos ? 0 : std::stoul(Text.substr(At), nullptr, 16);
}

// The box that tells that the check was cancelled comes while the dialog is still up: it belongs to the dialog and
// stays above it, also when the window manager is asked to close the main window meanwhile, so that the user finds
// it and can answer; it used to belong to none of the program's windows and could go under the dialog.
TEST_F(SpellingTest, TheCancelledCheckBoxStaysAboveTheDialogWhenTheMainWindowIsClosed) {
  TCancelledCheck Check;
  ASSERT_NO_FATAL_FAILURE(StartAndCancelTheCheck("above.html", Check));
  const pid_t Pid = Check.Pid;
  const TWin Main = Check.Main, Dialog = Check.Dialog, End = Check.End;
  WmClose(Main);
  // The box above the dialog while the dialog is up (the window manager has had time to restack).
  const auto Above = [&] {
    const std::vector<TWin> S = Stacking();
    const auto D = std::find(S.begin(), S.end(), Dialog);
    const auto B = std::find(S.begin(), S.end(), End);
    return B != S.end() && (D == S.end() || B > D);
  };
  EXPECT_FALSE(WaitUntil([&] { return !Above(); }, 2s)) << "the box went under the Spelling dialog";
  Screenshot("box-after-close");
  if (!FindWindows("^Spelling$").empty()) {
    EXPECT_EQ(TransientFor(End), Dialog) << "the box belongs to another window than the dialog";
  }
  // The user answers the box; the program goes on or ends as asked, and nothing waits for good.
  ASSERT_TRUE(Activate(End));
  Key("Return");
  EXPECT_TRUE(WaitForNoWindow("^Spelling$"));
  if (::waitpid(Pid, nullptr, WNOHANG) != Pid && !FindWindows("ZUB Quillon.*above.html").empty()) {
    ASSERT_EQ(::kill(Pid, SIGTERM), 0);
  }
  EXPECT_EQ(WaitForEnd(Pid), 0);
}

}  // namespace
