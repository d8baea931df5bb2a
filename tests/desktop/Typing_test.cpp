// What a user types or pastes on a desktop arrives as it was: text another program put on the clipboard pastes with
// Ctrl+V and Shift+Insert, the editor's copies reach other programs with LF line breaks, characters of any script
// typed on the keyboard reach the editor and the Replace dialog's fields, and characters a Windows-1252 document
// cannot hold go into a page as character references and into a style sheet once the user lets it become UTF-8;
// the saved bytes show it.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using namespace Desktop;

// Aпα日😀éB: Latin, Cyrillic, Greek, CJK, a character beyond the basic plane and one of code page 1252.
const std::string Mixed =
    "A\xD0\xBF\xCE\xB1\xE6\x97\xA5\xF0\x9F\x98\x80\xC3\xA9"
    "B";

class TypingTest : public TSession {
protected:
  // The keyboard holds the characters typed here on keys of their own, as a user's layouts do (Cyrillic, Greek,
  // CJK, an emoji, é, →), before the program starts: xdotool types them with those keys, and does not remap a spare
  // key for each character while the program reads the map.
  void SetUp() override {
    TSession::SetUp();
    ASSERT_EQ(RunTool({"xmodmap", "-e", "keycode 191 = Cyrillic_pe", "-e", "keycode 192 = Greek_alpha", "-e",
                       "keycode 193 = U65E5", "-e", "keycode 194 = U1F600", "-e", "keycode 195 = eacute", "-e",
                       "keycode 196 = rightarrow"})
                  .Code,
              0);
  }
  // Puts Text on the desktop's clipboard as another program does (xclip keeps serving it in the background until
  // someone else takes the clipboard).
  void CopyElsewhere(const std::string& Text) {
    const std::string File = Temp.Path() + "/clip.txt";
    std::ofstream(File, std::ios::binary) << Text;
    RunTool({"sh", "-c", "xclip -selection clipboard -i \"$1\" >/dev/null 2>&1", "sh", File});
  }
  // The desktop clipboard's text as another program reads it.
  static std::string ClipboardText() { return RunTool({"xclip", "-selection", "clipboard", "-o"}).Text; }
};

TEST_F(TypingTest, TextCopiedElsewherePastesAndTheEditorsCopiesLeaveWithLineFeeds) {
  pid_t Pid = -1;
  const std::string Path = Home.Dir + "/docs/notes.txt";
  const TWin Main = StartOnDocument("notes.txt", "caf\xC3\xA9\n", Pid);
  ASSERT_NE(Main, 0u);
  CopyElsewhere(Mixed + "\nsecond");
  ASSERT_TRUE(WaitUntil([] { return ClipboardText() == Mixed + "\nsecond"; }, 10s));
  Key("ctrl+End");  // the end of the only line
  Key("ctrl+v");
  Key("Return");
  Key("shift+Insert");
  Key("ctrl+s");
  const std::string Expected = "caf\xC3\xA9" + Mixed + "\nsecond\n" + Mixed + "\nsecond";
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(Path).rfind(Expected, 0) == 0; }, 10s)) << "saved: " << ReadFile(Path);
  // A copy in the editor reaches other programs with the desktop's line breaks.
  Key("ctrl+a");
  Key("ctrl+c");
  EXPECT_TRUE(WaitUntil([&] { return ClipboardText().rfind(Expected, 0) == 0; }, 10s))
      << "the clipboard holds: " << ClipboardText();
  EXPECT_EQ(ClipboardText().find('\r'), std::string::npos);
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

TEST_F(TypingTest, CharactersOfEveryScriptTypedReachTheEditorAndTheReplaceDialog) {
  pid_t Pid = -1;
  const std::string Path = Home.Dir + "/docs/words.txt";
  // "пα日" stands between two words; the document is UTF-8 (it holds é).
  const TWin Main = StartOnDocument("words.txt", "caf\xC3\xA9 \xD0\xBF\xCE\xB1\xE6\x97\xA5 end\n", Pid);
  ASSERT_NE(Main, 0u);
  Key("ctrl+r");
  ASSERT_NE(WaitForWindow("^Replace With$"), 0u);
  Type("\xD0\xBF\xCE\xB1\xE6\x97\xA5");
  Key("Tab");
  Type(Mixed);
  Key("alt+p");  // Prompt on replace: off
  Key("alt+a");  // Replace All
  ASSERT_TRUE(WaitForNoWindow("^Replace With$"));
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+End");
  Type(Mixed);
  Key("ctrl+s");
  const std::string Expected = "caf\xC3\xA9 " + Mixed + " end" + Mixed;
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(Path).rfind(Expected, 0) == 0; }, 10s)) << "saved: " << ReadFile(Path);
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// A page without a charset declaration is a Windows-1252 document: characters it cannot hold go in as numeric
// character references, typed, pasted or put in by Replace All, and the page stays Windows-1252.
TEST_F(TypingTest, CharactersACodePagePageLacksGoInAsCharacterReferences) {
  pid_t Pid = -1;
  const std::string Path = Home.Dir + "/docs/page.html";
  const TWin Main = StartOnDocument("page.html", "<p>a -> b</p>\n", Pid);
  ASSERT_NE(Main, 0u);
  CopyElsewhere("\xE6\x97\xA5");
  ASSERT_TRUE(WaitUntil([] { return ClipboardText() == "\xE6\x97\xA5"; }, 10s));
  Key("ctrl+End");
  Key("ctrl+v");
  Key("ctrl+r");
  ASSERT_NE(WaitForWindow("^Replace With$"), 0u);
  Type("->");
  Key("Tab");
  Type("\xE2\x86\x92");
  Key("alt+p");  // Prompt on replace: off
  Key("alt+a");  // Replace All
  ASSERT_TRUE(WaitForNoWindow("^Replace With$"));
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+Home");
  Type(Mixed);
  Key("ctrl+s");
  const std::string Expected =
      "A&#1087;&#945;&#26085;&#128512;\xE9"
      "B<p>a &#8594; b</p>&#26085;\n";
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(Path) == Expected; }, 10s)) << "saved: " << ReadFile(Path);
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// In a Windows-1252 style sheet such characters make the program ask once for the edit: a paste cancelled leaves
// the sheet as it was; a Replace All answered with "Save as UTF-8" makes the sheet UTF-8 (its own characters
// converted), and what is typed afterwards goes in as it is.
TEST_F(TypingTest, CharactersACodePageSheetLacksAskToSaveItAsUtf8) {
  pid_t Pid = -1;
  const std::string Path = Home.Dir + "/docs/style.css";
  const TWin Main = StartOnDocument("style.css", "/* caf\xE9 */ a -> b\n", Pid);
  ASSERT_NE(Main, 0u);
  CopyElsewhere("\xE6\x97\xA5");
  ASSERT_TRUE(WaitUntil([] { return ClipboardText() == "\xE6\x97\xA5"; }, 10s));
  Key("ctrl+End");
  Key("ctrl+v");
  TWin Ask = WaitForWindow("^Quillon: Encoding$");
  ASSERT_NE(Ask, 0u) << "no question for the paste";
  ASSERT_TRUE(Activate(Ask));
  Key("Escape");
  ASSERT_TRUE(WaitForNoWindow("^Quillon: Encoding$"));
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+r");
  ASSERT_NE(WaitForWindow("^Replace With$"), 0u);
  Type("->");
  Key("Tab");
  Type("\xE2\x86\x92");
  Key("alt+p");  // Prompt on replace: off
  Key("alt+a");  // Replace All
  Ask = WaitForWindow("^Quillon: Encoding$");
  ASSERT_NE(Ask, 0u) << "no question for the replacement";
  ASSERT_TRUE(Activate(Ask));
  Key("alt+u");  // Save as UTF-8
  ASSERT_TRUE(WaitForNoWindow("^Quillon: Encoding$"));
  ASSERT_TRUE(WaitForNoWindow("^Replace With$"));
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+Home");
  Type(Mixed);
  Key("ctrl+s");
  const std::string Expected = Mixed + "/* caf\xC3\xA9 */ a \xE2\x86\x92 b\n";
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(Path) == Expected; }, 10s)) << "saved: " << ReadFile(Path);
  EXPECT_TRUE(FindWindows("^Quillon: Encoding$").empty()) << "asked again once the sheet was UTF-8";
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

}  // namespace
