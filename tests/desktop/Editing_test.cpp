// Editing on a desktop: a page opened from the command line, validated, a finding jumped to, edited and saved;
// line breaks kept; open errors that name their reason; focus in the small dialogs; drawing after a switch.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Desktop;

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> L;
  std::istringstream In(Text);
  std::string Line;
  while (std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') {
      Line.pop_back();
    }
    L.push_back(Line);
  }
  return L;
}

class EditingTest : public TSession {
protected:
  // A page whose only fault is on line 5 (an end tag that closes nothing), with LF line breaks.
  const std::string Page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head><title>Page</title></head>\n<body>\n"
      "<p>one</b></p>\n<p>two</p>\n</body>\n</html>\n";

  // Starts the program on Document and waits for the main window to show it, active.
  TWin Open(const std::string& Document, const std::string& Name) {
    SeedSettings();
    const pid_t Pid = Start({Document});
    EXPECT_GT(Pid, 0);
    Running = Pid;
    const TWin Main = WaitForWindow("ZUB Quillon.*" + Name, 40s);
    EXPECT_NE(Main, 0u);
    if (Main != 0) {
      EXPECT_TRUE(Activate(Main));
    }
    return Main;
  }

  pid_t Running = -1;
};

TEST_F(EditingTest, ValidateJumpToTheFindingEditAndSaveKeepsTheRestAndItsLineBreaks) {
  const std::string Path = MakeDocument("page.html", Page);
  const TWin Main = Open(Path, "page.html");
  ASSERT_NE(Main, 0u);
  Key("F6");
  Key("ctrl+Down");  // the first finding
  Type("EDITED");
  Key("ctrl+s");
  ASSERT_TRUE(WaitUntil([&] { return Contains(ReadFile(Path), "EDITED"); })) << ReadFile(Path);
  const std::string Saved = ReadFile(Path);
  EXPECT_EQ(Saved.find('\r'), std::string::npos) << "LF line breaks became CR LF";
  const std::vector<std::string> Before = Lines(Page), After = Lines(Saved);
  ASSERT_EQ(After.size(), Before.size()) << Saved;
  for (std::size_t I = 0; I < Before.size(); ++I) {
    if (I == 4) {
      EXPECT_TRUE(Contains(After[I], "EDITED")) << "the edit is not on the finding's line:\n" << Saved;
    } else {
      EXPECT_EQ(After[I], Before[I]) << "line " << I + 1;
    }
  }
  EXPECT_EQ(ExitFromMenu(Running), 0);
}

}  // namespace
