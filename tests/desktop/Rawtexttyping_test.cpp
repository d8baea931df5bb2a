// A character a Windows-1252 page lacks, typed on the keyboard inside a script element, asks as in a plain text
// file (a browser reads no character references there): Escape keeps the page as it was, "Save as UTF-8" makes the
// page UTF-8 with the character as it is; typed outside, it still goes in as a reference. The saved bytes show it.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Desktop;

class RawTextTyping : public TSession {
protected:
  // The keyboard holds "→" on a key of its own before the program starts, as a user's layout does.
  void SetUp() override {
    TSession::SetUp();
    ASSERT_EQ(RunTool({"xmodmap", "-e", "keycode 196 = rightarrow"}).Code, 0);
  }
};

TEST_F(RawTextTyping, AnArrowTypedIntoAScriptAsksInsteadOfWritingAReference) {
  pid_t Pid = -1;
  const std::string Path = Home.Dir + "/docs/page.html";
  const TWin Main = StartOnDocument("page.html", "<script>\nvar a;\n</script>\n<p>x</p>\n", Pid);
  ASSERT_NE(Main, 0u);
  // Inside the script: the question; Escape leaves the page as it was.
  Key("ctrl+Home");
  Key("Down");
  Type("\xE2\x86\x92");
  TWin Ask = WaitForWindow("^Quillon: Encoding$");
  ASSERT_NE(Ask, 0u) << "no question inside the script";
  ASSERT_TRUE(Activate(Ask));
  Key("Escape");
  ASSERT_TRUE(WaitForNoWindow("^Quillon: Encoding$"));
  ASSERT_TRUE(Activate(Main));
  // In the page's text: a reference, no question.
  Key("ctrl+End");
  Key("End");
  Type("\xE2\x86\x92");
  // Inside the script again: "Save as UTF-8".
  Key("ctrl+Home");
  Key("Down");
  Type("\xE2\x86\x92");
  Ask = WaitForWindow("^Quillon: Encoding$");
  ASSERT_NE(Ask, 0u) << "no question inside the script";
  ASSERT_TRUE(Activate(Ask));
  Key("alt+u");
  ASSERT_TRUE(WaitForNoWindow("^Quillon: Encoding$"));
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+s");
  const std::string Expected = "<script>\n\xE2\x86\x92var a;\n</script>\n<p>x</p>&#8594;\n";
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(Path) == Expected; }, 10s)) << "saved: " << ReadFile(Path);
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

}  // namespace
