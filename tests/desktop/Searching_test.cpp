// Searching on a desktop: an incremental search that Find Next takes on to the next match, and Replace All inside a
// column block, typed through the window system and checked in the bytes saved.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using namespace Desktop;

class SearchingTest : public TSession {
protected:
  // The characters typed here have keys of their own, as a user's layouts give them, before the program starts.
  void SetUp() override {
    TSession::SetUp();
    ASSERT_EQ(
        RunTool({"xmodmap", "-e", "keycode 193 = U65E5", "-e", "keycode 195 = eacute", "-e", "keycode 197 = U672C"})
            .Code,
        0);
  }

  // Search > Replace by its key: Find and With typed, then the dialog's keys in turn (alt+x regular expressions,
  // alt+p prompt on replace off and the focus there, Tab and Down from there for Backward, alt+s the selected text,
  // alt+e the entire scope), then Replace All. True once the dialog has closed and Main is active again.
  bool ReplaceAll(TWin Main, const std::string& Find, const std::string& With,
                  std::initializer_list<const char*> DialogKeys) {
    Key("ctrl+r");
    if (WaitForWindow("^Replace With$") == 0u) {
      return false;
    }
    Type(Find);
    Key("Tab");
    Type(With);
    for (const char* K : DialogKeys) {
      Key(K);
    }
    Key("alt+a");
    return WaitForNoWindow("^Replace With$") && Activate(Main);
  }

  // Ctrl+S, then the file at Path once it differs from Before (Before itself when nothing changed in time).
  std::string SaveChanged(const std::string& Path, const std::string& Before) {
    Key("ctrl+s");
    (void)WaitUntil([&] { return ReadFile(Path) != Before; });
    return ReadFile(Path);
  }
};

// Ctrl+E starts an incremental search; F3 (or Ctrl+L) goes on to the next match, and a character typed then
// extends the search from there, not from the first match. Escape ends the search with the match selected (the
// program selects found text and does not highlight it), and the "#" typed next takes its place in the saved page.
TEST_F(SearchingTest, FindNextTakesAnIncrementalSearchOnAndTypingGoesOnFromThere) {
  const std::string Accented = "caf\xC3\xA9";
  const std::string Wide = "\xE6\x97\xA5\xE6\x9C\xAC";
  struct TRow {
    std::string Line;
    std::string Typed;
    const char* Next;
    std::string Expected;
  };
  const TRow Rows[] = {
      {Accented + "1 " + Accented + "2 " + Accented + "1 " + Accented + "2", Accented, "F3",
       Accented + "1 " + Accented + "2 # " + Accented + "2"},
      {Accented + "1 " + Accented + "2 " + Accented + "1 " + Accented + "2", Accented, "ctrl+l",
       Accented + "1 " + Accented + "2 # " + Accented + "2"},
      {"\tab1 ab2 ab1 ab2", "ab", "F3", "\tab1 ab2 # ab2"},
      {"\tab1 ab2 ab1 ab2", "ab", "ctrl+l", "\tab1 ab2 # ab2"},
      {Wide + "1 " + Wide + "2 " + Wide + "1 " + Wide + "2", Wide, "F3", Wide + "1 " + Wide + "2 # " + Wide + "2"},
      {Wide + "1 " + Wide + "2 " + Wide + "1 " + Wide + "2", Wide, "ctrl+l", Wide + "1 " + Wide + "2 # " + Wide + "2"},
  };
  std::string Text;
  std::string Expected;
  for (const TRow& R : Rows) {
    Text += R.Line + "\n";
    Expected += R.Expected + "\n";
  }
  pid_t Pid = -1;
  const std::string Path = Home.Dir + "/docs/search.txt";
  const TWin Main = StartOnDocument("search.txt", Text, Pid);
  ASSERT_NE(Main, 0u);
  // A search made before, as a user has: Find Again (F3 on the Search menu) then has a text to look for.
  Key("ctrl+f");
  ASSERT_NE(WaitForWindow("^Find Text$"), 0u);
  Type("ab2");
  Key("Return");
  ASSERT_TRUE(WaitForNoWindow("^Find Text$"));
  ASSERT_TRUE(Activate(Main));
  for (std::size_t I = 0; I < std::size(Rows); ++I) {
    Key("ctrl+Home");
    for (std::size_t K = 0; K < I; ++K) {
      Key("Down");
    }
    Key("ctrl+e");
    Type(Rows[I].Typed);
    Key(Rows[I].Next);
    Type("1");
    Key("Escape");
    Type("#");
  }
  Key("ctrl+s");
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(Path) != Text; })) << "nothing was saved";
  EXPECT_EQ(ReadFile(Path), Expected);
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// A column block made with the keys (word wrap off; from the start of the second line, Ctrl+Alt+Shift+End to the
// end of the text, then Ctrl+Alt+Shift+Left back to the last word: the block holds the cells before "zz" on the last
// line and the column of its first "z"). Replace All in the block replaces what lies wholly inside those cells,
// also after a replacement on the block's last line has changed what its positions hold: the last "z" stays.
TEST_F(SearchingTest, ReplaceAllInAColumnBlockStaysInsideItsCellsOnLinesWithWideCharacters) {
  const std::string Wide = "\xE6\x97\xA5";  // two cells
  const std::string Text = "z outside\nzz zz zz\n" + Wide + Wide + " zz";
  const std::string Expected = "z outside\nxx xx zz\nxx xz";
  pid_t Pid = -1;
  const std::string Path = Home.Dir + "/docs/block.txt";
  const TWin Main = StartOnDocument("block.txt", Text, Pid);
  ASSERT_NE(Main, 0u);
  // Wrapped text knows no column blocks: word wrap off.
  ASSERT_TRUE(ChooseFromMenu("alt+o", {"w"}));
  Key("ctrl+Home");
  Key("Down");
  Key("ctrl+alt+shift+End");
  Key("ctrl+alt+shift+Left");
  ASSERT_TRUE(ReplaceAll(Main, "[" + Wide + "z]", "x", {"alt+x", "alt+p", "alt+s", "alt+e"}));
  EXPECT_EQ(SaveChanged(Path, Text), Expected);
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// The same block made with the keys over lines of narrow letters, a replacement three times as wide as what it
// replaces: the first replacement on a line pushes the rest of it past the block's right edge, yet every "a" that lay
// inside the block when Replace All began is replaced (the block holds seven cells, so the last "a" of the second line
// stays, as do the "zz" and the line above the block).
TEST_F(SearchingTest, ReplaceAllInAColumnBlockReplacesWhatItsFirstReplacementsPushedPastItsEdge) {
  const std::string Text = "a outside\naa aa aa\naa aa zz";
  const std::string Expected = "a outside\nbbbbbb bbbbbb bbba\nbbbbbb bbbbbb zz";
  pid_t Pid = -1;
  const std::string Path = Home.Dir + "/docs/wider.txt";
  const TWin Main = StartOnDocument("wider.txt", Text, Pid);
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(ChooseFromMenu("alt+o", {"w"}));  // word wrap off
  Key("ctrl+Home");
  Key("Down");
  Key("ctrl+alt+shift+End");
  Key("ctrl+alt+shift+Left");
  ASSERT_TRUE(ReplaceAll(Main, "a", "bbb", {"alt+p", "alt+s", "alt+e"}));
  EXPECT_EQ(SaveChanged(Path, Text), Expected);
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// A selection made with Shift from the start of a line: Replace All of a pattern anchored at the line's start
// replaces the first "a" of each selected line once. What it put in at the selection's start is not searched again,
// so the "a" after it stays (and the lines outside the selection stay as they were).
TEST_F(SearchingTest, ReplaceAllOfALineStartPatternInASelectionReplacesEachLineStartOnce) {
  const std::string Text = "aaa\naaa\naaa\naaa\n";
  const std::string Expected = "aaa\nbaa\nbaa\naaa\n";
  pid_t Pid = -1;
  const std::string Path = Home.Dir + "/docs/anchor.txt";
  const TWin Main = StartOnDocument("anchor.txt", Text, Pid);
  ASSERT_NE(Main, 0u);
  Key("ctrl+Home");
  Key("Down");
  Key("shift+Down");
  Key("shift+End");
  ASSERT_TRUE(ReplaceAll(Main, "^a", "b", {"alt+x", "alt+p", "alt+s", "alt+e"}));
  EXPECT_EQ(SaveChanged(Path, Text), Expected);
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// Replace All backward: after "ab" became "bx", the "a" before it and the "b" put in read "ab" again, which reaches
// into what was put in and is passed over. The caret stays where the last replacement put it, before its text, so
// the "#" typed next goes there.
TEST_F(SearchingTest, ReplaceAllBackwardLeavesTheCaretAtItsLastReplacement) {
  const std::string Text = "aab\n";
  const std::string Expected = "a#bx\n";
  pid_t Pid = -1;
  const std::string Path = Home.Dir + "/docs/backward.txt";
  const TWin Main = StartOnDocument("backward.txt", Text, Pid);
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(ReplaceAll(Main, "ab", "bx", {"alt+p", "Tab", "Down", "alt+e"}));
  Type("#");
  EXPECT_EQ(SaveChanged(Path, Text), Expected);
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// A column block made with the keys (word wrap off; from the second word of the first line, Ctrl+Alt+Shift+End to
// the end of the text, then Ctrl+Alt+Shift+Left back to the last word). Replace All backward of the accented letter
// by a plain one: the last line's replacements leave fewer bytes before the block's right corner than lie before
// its left one, and the run still goes on to the first line.
TEST_F(SearchingTest, ReplaceAllBackwardInAColumnBlockReachesItsFirstLineAfterItsLastNarrowed) {
  const std::string E = "\xC3\xA9";
  const std::string Text = E + E + E + E + E + " " + E + E + "\naaaaa " + E + E + E + " zz";
  const std::string Expected = E + E + E + E + E + " xx\naaaaa xxx zz";
  pid_t Pid = -1;
  const std::string Path = Home.Dir + "/docs/narrowed.txt";
  const TWin Main = StartOnDocument("narrowed.txt", Text, Pid);
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(ChooseFromMenu("alt+o", {"w"}));  // word wrap off
  Key("ctrl+Home");
  Key("ctrl+Right");
  Key("ctrl+alt+shift+End");
  Key("ctrl+alt+shift+Left");
  ASSERT_TRUE(ReplaceAll(Main, E, "x", {"alt+p", "Tab", "Down", "alt+s", "alt+e"}));
  EXPECT_EQ(SaveChanged(Path, Text), Expected);
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

}  // namespace
