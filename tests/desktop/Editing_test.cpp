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

// Replace All's question answered with Alt+Y: Alt went down in the Replace dialog (Alt+A) and came up in the
// question box, so the next F6 must still validate (not open the validation log, as Alt+F6 does).
TEST_F(EditingTest, KeysAfterAQuestionAnsweredWithAltAreNoAltKeys) {
  const std::string Path = MakeDocument("page.html", Page);
  const TWin Main = Open(Path, "page.html");
  ASSERT_NE(Main, 0u);
  Key("ctrl+r");
  ASSERT_NE(WaitForWindow("^Replace With$"), 0u);
  Type("two");
  Key("Tab");
  Type("TWO");
  Key("alt+a");  // Replace All, with the question for each match
  const TWin Ask = WaitForWindow("^Warning$");
  ASSERT_NE(Ask, 0u) << "no question for the match";
  ASSERT_TRUE(Activate(Ask));
  Key("alt+y");
  ASSERT_TRUE(WaitForNoWindow("^Warning$"));
  ASSERT_TRUE(WaitForNoWindow("^Replace With$"));
  ASSERT_TRUE(Activate(Main));
  Key("F6");
  Key("ctrl+Down");  // the first finding
  Type("EDITED");
  Key("ctrl+s");
  ASSERT_TRUE(WaitUntil([&] { return Contains(ReadFile(Path), "EDITED"); }, 10s))
      << "F6 did not validate" << (WaitForWindow("No Log File", 1s) ? " (it opened the validation log)" : "");
  const std::vector<std::string> Saved = Lines(ReadFile(Path));
  ASSERT_GE(Saved.size(), 6u);
  EXPECT_TRUE(Contains(Saved[4], "EDITED")) << "the edit is not on the finding's line";
  EXPECT_EQ(Saved[5], "<p>TWO</p>");
  EXPECT_EQ(ExitFromMenu(Running), 0);
}

// Replace All over a style sheet indented with tabs, without the question for each match: every "color" is
// replaced and nothing beside it, on a line with one tab before the match and on one with two.
TEST_F(EditingTest, ReplaceAllOnTabIndentedLinesReplacesOnlyTheMatches) {
  const std::string Sheet = "\tcolor: red;\n\t\tcolor: blue;\n";
  const std::string Path = MakeDocument("t.css", Sheet);
  const TWin Main = Open(Path, "t.css");
  ASSERT_NE(Main, 0u);
  Key("ctrl+r");
  ASSERT_NE(WaitForWindow("^Replace With$"), 0u);
  Type("color");
  Key("Tab");
  Type("background");
  Key("alt+p");  // Prompt on replace: off
  Key("alt+a");  // Replace All
  ASSERT_TRUE(WaitForNoWindow("^Replace With$"));
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+s");
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(Path) != Sheet; }))
      << (WaitForWindow("^Warning$", 1s) != 0 ? "Replace All asked about the match" : "nothing was saved");
  EXPECT_EQ(ReadFile(Path), "\tbackground: red;\n\t\tbackground: blue;\n");
  EXPECT_EQ(ExitFromMenu(Running), 0);
}

// Replace All without questions over UTF-8 lines: the match on the line after one holding a multibyte character
// stands at the byte where the caret was left, but in another cell; it is replaced where it stands.
TEST_F(EditingTest, ReplaceAllAfterALineOfMultibyteCharactersReplacesOnlyTheMatches) {
  const std::string Page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>T</title></head><body>\n"
      "<p>\xC3\xA9z</p>\n<p>aaz</p>\n</body></html>\n";
  const std::string Path = MakeDocument("u.html", Page);
  const TWin Main = Open(Path, "u.html");
  ASSERT_NE(Main, 0u);
  Key("ctrl+r");
  ASSERT_NE(WaitForWindow("^Replace With$"), 0u);
  Type("z");
  Key("Tab");
  Type("-");
  Key("alt+p");  // Prompt on replace: off
  Key("alt+a");  // Replace All
  ASSERT_TRUE(WaitForNoWindow("^Replace With$"));
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+s");
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(Path) != Page; })) << "nothing was saved";
  EXPECT_EQ(ReadFile(Path), "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>T</title></head><body>\n"
                            "<p>\xC3\xA9-</p>\n<p>aa-</p>\n</body></html>\n");
  EXPECT_EQ(ExitFromMenu(Running), 0);
}

// A pattern that matches empty text, replaced without questions: each empty match is replaced once and the run
// ends by itself, nobody pressing Escape.
TEST_F(EditingTest, ReplaceAllOfAPatternMatchingNothingEndsByItself) {
  const std::string Sheet = "ab\n";
  const std::string Path = MakeDocument("e.css", Sheet);
  const TWin Main = Open(Path, "e.css");
  ASSERT_NE(Main, 0u);
  Key("ctrl+r");
  ASSERT_NE(WaitForWindow("^Replace With$"), 0u);
  Type("x*");
  Key("Tab");
  Type("-");
  Key("alt+x");  // Regular expressions: on
  Key("alt+p");  // Prompt on replace: off
  Key("alt+a");  // Replace All
  ASSERT_TRUE(WaitForNoWindow("^Replace With$", 10s)) << "the run did not end";
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+s");
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(Path) != Sheet; })) << "nothing was saved";
  EXPECT_EQ(ReadFile(Path), "-a-b-\n");
  EXPECT_EQ(ExitFromMenu(Running), 0);
}

// Find Again (F3) after a Replace All finds the next match and replaces nothing, though the replacement holds
// what was replaced.
TEST_F(EditingTest, FindAgainAfterReplaceAllReplacesNothing) {
  const std::string Sheet = "cat\n";
  const std::string Path = MakeDocument("c.css", Sheet);
  const TWin Main = Open(Path, "c.css");
  ASSERT_NE(Main, 0u);
  Key("ctrl+r");
  ASSERT_NE(WaitForWindow("^Replace With$"), 0u);
  Type("cat");
  Key("Tab");
  Type("cats");
  Key("alt+p");  // Prompt on replace: off
  Key("alt+a");  // Replace All
  ASSERT_TRUE(WaitForNoWindow("^Replace With$"));
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+Home");
  Key("F3");
  Key("ctrl+s");
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(Path) != Sheet; })) << "nothing was saved";
  EXPECT_EQ(ReadFile(Path), "cats\n");
  EXPECT_EQ(ExitFromMenu(Running), 0);
}

// A double click on a word selects it, so what is typed next replaces the word: the window system's double click
// reaches the editor as the second press it is. Every line is one long run of words, so the click meets a word
// (or the space between two) wherever the layout puts the text.
TEST_F(EditingTest, ADoubleClickSelectsTheWordThatTypingThenReplaces) {
  std::string Words;
  for (int I = 0; I < 30; ++I) {
    Words += "alphabet ";
  }
  std::string Text;
  for (int L = 0; L < 8; ++L) {
    Text += Words + "\n";
  }
  const std::string Path = MakeDocument("words.txt", Text);
  const TWin Main = Open(Path, "words.txt");
  ASSERT_NE(Main, 0u);
  const TBox M = Geometry(Main);
  ClickIn(Main, M.W * 3 / 5, 200, 2);  // below the tabs, in the text
  Type("Z");
  Key("ctrl+s");
  ASSERT_TRUE(WaitUntil([&] { return Contains(ReadFile(Path), "Z"); })) << ReadFile(Path);
  // A single click would have put the Z inside a word; the double click's word is replaced whole.
  const std::string Saved = ReadFile(Path);
  const std::size_t At = Saved.find('Z');
  const auto Letter = [](char C) { return C >= 'a' && C <= 'z'; };
  EXPECT_TRUE(At != std::string::npos && (At == 0 || !Letter(Saved[At - 1])) &&
              (At + 1 == Saved.size() || !Letter(Saved[At + 1])))
      << "the double click selected no word:\n" << Saved;
  EXPECT_EQ(ExitFromMenu(Running), 0);
}

// A UTF-8 page with a UTF-8 name: the desktop shows the name's characters, a typed "\xC3\xA9" is saved in UTF-8
// and every other byte of the file stays as it was. The typed character reaches the page through the editor's
// input path, which reads it in the document's encoding.
TEST_F(EditingTest, TypingInAUtf8PageSavesUtf8AndKeepsTheRest) {
  const std::string Name = "r\xC3\xA9sum\xC3\xA9 \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC.html";
  const std::string Utf8Page = "<!DOCTYPE html>\n<html lang=\"fr\">\n<head><meta charset=\"utf-8\"><title>caf\xC3\xA9</title>"
                               "</head>\n<body>\n<p>na\xC3\xAFve \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E</p>\n"
                               "</body>\n</html>\n";
  const std::string Path = MakeDocument(Name, Utf8Page);
  // The keyboard holds "\xC3\xA9" on a key of its own, as a French layout does, before the program starts: xdotool
  // types it with that key rather than binding a spare key to it for a moment, which a client reading the changed
  // map late misses.
  ASSERT_EQ(RunTool({"xmodmap", "-e", "keycode 195 = eacute"}).Code, 0);
  const TWin Main = Open(Path, Name);
  ASSERT_NE(Main, 0u) << "the window's name is not the file's name read as UTF-8";
  Key("ctrl+Home");
  Type("\xC3\xA9");
  ASSERT_TRUE(WaitForTitle(Main, [](const std::string& T) { return Contains(T, "**"); })) << Title(Main);
  Key("ctrl+s");
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(Path) != Utf8Page; })) << ReadFile(Path);
  EXPECT_EQ(ReadFile(Path), "\xC3\xA9" + Utf8Page);
  EXPECT_EQ(ExitFromMenu(Running), 0);
}

TEST_F(EditingTest, SmallDialogsStartInTheirBoxAndTabMovesOnward) {
  std::string Numbered;
  for (int I = 1; I <= 60; ++I) {
    Numbered += "line " + std::to_string(I) + (I == 20 ? " two" : "") + "\n";
  }
  const std::string Path = MakeDocument("lines.txt", Numbered);
  const std::string Other = MakeDocument("other.txt", "other\n");
  const TWin Main = Open(Path, "lines.txt");
  ASSERT_NE(Main, 0u);

  // Go To Line: "40" Enter goes to line 40.
  Key("ctrl+g");
  ASSERT_NE(WaitForWindow("^Go To Line$"), 0u);
  Type("40");
  Key("Return");
  ASSERT_TRUE(WaitForNoWindow("^Go To Line$"));
  ASSERT_TRUE(Activate(Main));
  Type("GOTO ");

  // Replace: Tab moves from the text to find to its replacement.
  Key("ctrl+r");
  const TWin Replace = WaitForWindow("^Replace With$");
  ASSERT_NE(Replace, 0u);
  Type("two");
  Key("Tab");
  Type("TWO");
  Key("Return");  // OK: the first match, with the question for it
  const TWin Ask = WaitForWindow("^Warning$");
  ASSERT_NE(Ask, 0u) << "no question for the match";
  ASSERT_TRUE(Activate(Ask));
  Key("Return");  // Yes
  ASSERT_TRUE(WaitForNoWindow("^Warning$"));
  ASSERT_TRUE(WaitForNoWindow("^Replace With$"));
  ASSERT_TRUE(Activate(Main));
  // The title marks the changed document.
  EXPECT_TRUE(WaitForTitle(Main, [](const std::string& T) { return T.size() > 1 && T.back() == '*'; }));
  Key("ctrl+s");
  ASSERT_TRUE(WaitUntil([&] { return Contains(ReadFile(Path), "GOTO"); })) << ReadFile(Path);
  const std::vector<std::string> Saved = Lines(ReadFile(Path));
  ASSERT_EQ(Saved.size(), 60u);
  EXPECT_EQ(Saved[39], "GOTO line 40") << "Go To Line did not take the typed number";
  EXPECT_EQ(Saved[19], "line 20 TWO") << "Tab did not move to the replacement";

  // File > Open starts in its file-name box: a typed name and Enter open it.
  Key("ctrl+o");
  ASSERT_NE(WaitForWindow("to Open$"), 0u);
  Type(Other);
  Key("Return");
  EXPECT_TRUE(WaitForTitle(Main, [](const std::string& T) { return Contains(T, "other.txt"); })) << Title(Main);
  EXPECT_TRUE(WaitForNoWindow("to Open$", 5s));
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Running), 0);
}

// A message box takes the keyboard while it is up and gives it back to the editor after it: keys typed after
// Escape on each box go into the document, with no click into the editor and no switch of windows between.
TEST_F(EditingTest, KeysTypedAfterAMessageBoxGoIntoTheDocument) {
  const std::string Path = MakeDocument("keys.txt", "\n");
  const TWin Main = Open(Path, "keys.txt");
  ASSERT_NE(Main, 0u);
  // The desktop gives the main window the activation back by itself after each box, as a user sees before typing
  // on; nothing here activates it.
  const auto BackToMain = [&] { return WaitUntil([&] { return ActiveWindow() == Main; }, 10s); };
  Type("A");
  ASSERT_TRUE(WaitForTitle(Main, [](const std::string& T) { return Contains(T, "keys.txt**"); })) << Title(Main);
  // File > Close asks about the change; Escape cancels the close.
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"c"}));
  const TWin Ask = WaitForWindow("Save Changes", 10s);
  ASSERT_NE(Ask, 0u);
  ASSERT_TRUE(Activate(Ask));
  Key("Escape");
  ASSERT_TRUE(WaitForNoWindow("Save Changes"));
  ASSERT_TRUE(BackToMain());
  Type("BC");
  // Go To Line with a line the document lacks.
  Key("ctrl+g");
  ASSERT_NE(WaitForWindow("^Go To Line$"), 0u);
  Type("99");
  Key("Return");
  const TWin Invalid = WaitForWindow("Invalid Line Number", 10s);
  ASSERT_NE(Invalid, 0u);
  ASSERT_TRUE(Activate(Invalid));
  Key("Escape");
  ASSERT_TRUE(WaitForNoWindow("Invalid Line Number"));
  ASSERT_TRUE(BackToMain());
  ASSERT_TRUE(WaitForNoWindow("^Go To Line$"));
  Type("D");
  // A search that finds nothing.
  Key("ctrl+f");
  ASSERT_NE(WaitForWindow("^Find Text$"), 0u);
  Type("zzzz");
  Key("Return");
  const TWin NotFound = WaitForWindow("^Error$", 10s);
  ASSERT_NE(NotFound, 0u) << "no box for the string not found";
  ASSERT_TRUE(Activate(NotFound));
  Key("Escape");
  ASSERT_TRUE(WaitForNoWindow("^Error$"));
  ASSERT_TRUE(BackToMain());
  ASSERT_TRUE(WaitForNoWindow("^Find Text$"));
  Type("E");
  Key("ctrl+s");
  ASSERT_TRUE(WaitUntil([&] { return Contains(ReadFile(Path), "A"); }, 10s)) << "Ctrl+S after the boxes saved nothing";
  EXPECT_EQ(Lines(ReadFile(Path)).front(), "ABCDE") << "keys after a box went nowhere";
  EXPECT_EQ(ExitFromMenu(Running), 0);
}

// A quick tool's text is a change of the document: the title marks it, closing asks, and Yes saves the tool's work.
TEST_F(EditingTest, AQuickToolsResultIsAChangeThatClosingAsksAboutAndSaves) {
  const std::string Path = MakeDocument("quote.html", "<P CLASS=a>x</P>\n");
  const TWin Main = Open(Path, "quote.html");
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(ChooseFromMenu("alt+t", {"q"}));  // Quick Quote Tool
  ASSERT_NE(WaitForWindow("Quick Quote Tool Results", 20s), 0u);
  Key("Return");
  ASSERT_TRUE(WaitForNoWindow("Quick Quote Tool Results"));
  EXPECT_TRUE(WaitForTitle(Main, [](const std::string& T) { return Contains(T, "quote.html**"); })) << Title(Main);
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"c"}));  // Close
  const TWin Ask = WaitForWindow("Save Changes", 10s);
  ASSERT_NE(Ask, 0u) << "closing threw the tool's work away without a question";
  ASSERT_TRUE(Activate(Ask));
  Key("y");
  ASSERT_TRUE(WaitForNoWindow("Save Changes"));
  EXPECT_TRUE(WaitUntil([&] { return Contains(ReadFile(Path), "\"a\""); }, 10s)) << ReadFile(Path);
  EXPECT_EQ(ReadFile(Path), "<P CLASS=\"a\">x</P>\n");
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Running), 0);
}

// A quick tool's change, saved and then undone: no question about a change on disk comes (the program wrote the
// file itself), the page comes back, and saving it again writes the page as it was.
TEST_F(EditingTest, AToolsChangeSavedAndThenUndoneAsksNothingAndTheNextSaveWritesThePageAsItWas) {
  const std::string Path = MakeDocument("upper.html", Page);
  const TWin Main = Open(Path, "upper.html");
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(ChooseFromMenu("alt+t", {"u"}));  // Quick Uppercase
  ASSERT_TRUE(WaitForTitle(Main, [](const std::string& T) { return Contains(T, "upper.html**"); })) << Title(Main);
  Key("ctrl+s");
  ASSERT_TRUE(WaitUntil([&] { return Contains(ReadFile(Path), "<P>"); })) << ReadFile(Path);
  ASSERT_TRUE(WaitForTitle(Main, [](const std::string& T) { return !Contains(T, "**"); })) << Title(Main);
  ASSERT_TRUE(ChooseFromMenu("alt+e", {"Down", "Down", "Return"}));  // Undo Last Major Change/Last Tool
  EXPECT_TRUE(WaitForTitle(Main, [](const std::string& T) { return Contains(T, "upper.html**"); })) << Title(Main);
  EXPECT_EQ(WaitForWindow("Reload", 3s), 0u) << "the program's own save was taken for a change on disk";
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+s");
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(Path) == Page; })) << ReadFile(Path);
  EXPECT_EQ(ExitFromMenu(Running), 0);
}

// Typing at the start of a page keeps how the page begins and ends: a last line without a line break is saved
// without one, and a byte order mark stays the first bytes (Ctrl+Home goes to the first character after it).
TEST_F(EditingTest, TypingAtTheStartKeepsHowThePageBeginsAndEnds) {
  const std::string Mark = "\xEF\xBB\xBF";
  const std::string Bare = Page.substr(0, Page.size() - 1);
  struct Case {
    const char* Name;
    std::string Loaded, Saved;
  };
  for (const Case& C : {Case{"bare.html", Bare, "X" + Bare}, Case{"marked.html", Mark + Page, Mark + "X" + Page}}) {
    const std::string Path = MakeDocument(C.Name, C.Loaded);
    const TWin Main = Open(Path, C.Name);
    ASSERT_NE(Main, 0u) << C.Name;
    Key("ctrl+Home");
    Type("X");
    Key("ctrl+s");
    ASSERT_TRUE(WaitUntil([&] { return Contains(ReadFile(Path), "X<!DOCTYPE"); })) << ReadFile(Path);
    EXPECT_EQ(ReadFile(Path), C.Saved) << C.Name;
    EXPECT_EQ(ExitFromMenu(Running), 0) << C.Name;
  }
}

// Ctrl+F4 opens the validator engine's options and leaves the page open: File > Close has no shortcut.
TEST_F(EditingTest, CtrlF4OpensTheEngineOptionsAndClosesNoPage) {
  const std::string Path = MakeDocument("kept.html", "<p>kept</p>\n");
  const TWin Main = Open(Path, "kept.html");
  ASSERT_NE(Main, 0u);
  Key("ctrl+F4");
  const TWin Options = WaitForWindow("^Validator Engine Options", 20s);
  EXPECT_NE(Options, 0u) << "Ctrl+F4 did not open the engine's options";
  EXPECT_TRUE(Contains(Title(Main), "kept.html")) << "Ctrl+F4 closed the page: " << Title(Main);
  if (Options != 0) {
    WmClose(Options);
    ASSERT_TRUE(WaitForNoWindow("^Validator Engine Options"));
  }
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Running), 0);
}

// The share of dark (text) pixels in the gutter below the third line: a strip inside the gutter's number column
// (right of its images' column), left of the border line of the narrowest (one-digit) gutter.
double GutterInk(const TPpmImage& Shot, const TBox& Main) {
  const TBox Below{Main.X + 266, Main.Y + 220, 6, 160};
  return Share(Shot, Below, [](const unsigned char* P) { return P[0] < 110 && P[1] < 110 && P[2] < 110; });
}

TEST_F(EditingTest, SwitchingToAShorterDocumentRedrawsTheGutter) {
  std::string Long;
  for (int I = 1; I <= 80; ++I) {
    Long += "row " + std::to_string(I) + "\n";
  }
  const std::string Short = MakeDocument("short.txt", "a\nb\nc\n");
  SeedSettings();
  const pid_t Pid = Start({MakeDocument("long.txt", Long), Short});
  Running = Pid;
  TWin Main = WaitForWindow("ZUB Quillon.*short.txt", 40s);
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+shift+Tab");  // the long one
  ASSERT_TRUE(WaitForTitle(Main, [](const std::string& T) { return Contains(T, "long.txt"); })) << Title(Main);
  ASSERT_TRUE(WaitUntil([&] { return GutterInk(Screenshot("long"), Geometry(Main)) > 0.02; }, 10s))
      << "no line numbers in the gutter's place";
  Key("ctrl+Tab");  // back to the short one
  ASSERT_TRUE(WaitForTitle(Main, [](const std::string& T) { return Contains(T, "short.txt"); })) << Title(Main);
  EXPECT_TRUE(WaitUntil([&] { return GutterInk(Screenshot("short"), Geometry(Main)) < 0.002; }, 10s))
      << "the gutter keeps the longer document's line numbers";
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// "Sa&ve All" and "Print Pre&view" share V. While both are enabled, one press highlights the first and Enter runs
// it; a second press moves on. Saved, the document leaves Save All disabled, and the letter alone runs the only
// enabled item. Escape and the window manager's close end the preview, and the main window takes keys after it.
TEST_F(EditingTest, MenuItemsSharingTheirLetterAreCycledAndEnterRunsTheHighlightedOne) {
  const std::string Path = MakeDocument("menu.html", "<p>menu</p>\n");
  const TWin Main = Open(Path, "menu.html");
  ASSERT_NE(Main, 0u);
  Type("X");
  ASSERT_TRUE(WaitForTitle(Main, [](const std::string& T) { return Contains(T, "menu.html**"); })) << Title(Main);
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"v", "Return"}));
  EXPECT_TRUE(WaitUntil([&] { return Contains(ReadFile(Path), "X"); }, 10s)) << "Save All did not run";
  EXPECT_TRUE(FindWindows("^Preview").empty()) << "the first press ran the second item";
  EXPECT_TRUE(WaitForTitle(Main, [](const std::string& T) { return !Contains(T, "**"); })) << Title(Main);

  ASSERT_TRUE(Activate(Main));
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"v"}));
  ASSERT_NE(WaitForWindow("^Preview", 10s), 0u) << "the only enabled item with the letter did not run";
  Key("Escape");
  ASSERT_TRUE(WaitForNoWindow("^Preview")) << "Escape did not close the preview";

  ASSERT_TRUE(Activate(Main));
  Type("Y");
  ASSERT_TRUE(WaitForTitle(Main, [](const std::string& T) { return Contains(T, "menu.html**"); })) << Title(Main);
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"v", "v", "Return"}));
  const TWin Preview = WaitForWindow("^Preview", 10s);
  ASSERT_NE(Preview, 0u) << "the second press did not reach Print Preview";
  EXPECT_TRUE(FindWindows("not a valid").empty());
  WmClose(Preview);
  ASSERT_TRUE(WaitForNoWindow("^Preview"));

  ASSERT_TRUE(Activate(Main));
  Type("Z");
  Key("ctrl+s");
  EXPECT_TRUE(WaitUntil([&] { return Contains(ReadFile(Path), "Z"); }, 10s)) << "the main window took no keys";
  EXPECT_EQ(ExitFromMenu(Running), 0);
}

// A page replaced on disk by a link to another of the user's files while it is open: the save says so and writes
// the page in place of the link only when the user says Yes; the other file keeps its text.
TEST_F(EditingTest, APageReplacedByALinkIsNotSavedThroughIt) {
  const std::string Notes = MakeDocument("notes.txt", "my notes\n");
  const std::string Path = MakeDocument("page.html", Page);
  const TWin Main = Open(Path, "page.html");
  ASSERT_NE(Main, 0u);
  fs::remove(Path);
  fs::create_symlink(Notes, Path);
  Type("EDITED");
  Key("ctrl+s");
  TWin Box = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (const TWin Reload = WaitForWindow("Reload", 0ms); Reload != 0 && Activate(Reload)) {
          Key("n");  // the page is kept as it is in the window
        }
        Box = WaitForWindow("^Quillon: File Replaced by a Link$", 0ms);
        return Box != 0;
      },
      20s))
      << "no word about the link";
  ASSERT_TRUE(Activate(Box));
  Key("y");
  EXPECT_TRUE(WaitUntil([&] { return !fs::is_symlink(Path) && Contains(ReadFile(Path), "EDITED"); })) << ReadFile(Path);
  EXPECT_EQ(ReadFile(Notes), "my notes\n");
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Running), 0);
}

}  // namespace
