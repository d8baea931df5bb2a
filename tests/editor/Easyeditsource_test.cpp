// Tests of the edit source: brackets and notification, loading and saving, edits, tabs, caret moves,
// options, lexing and the failure paths.
#include "editor/Easyeditsource.h"

#include "EditorTestSupport.h"
#include "editor/Easyutils.h"
#include "platform/classes/Streams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <sstream>

namespace {
// Starts from the defaults at each call, so nothing carries over from options set earlier.
// Removals come after additions and win when an option is in both lists.
TEasySourceOptions With(std::initializer_list<TEasySourceOption> Add,
                        std::initializer_list<TEasySourceOption> Remove = {}) {
  TEasySourceOptions O = DefaultSourceOptions;
  for (auto A : Add) O.Include(A);
  for (auto R : Remove) O.Exclude(R);
  return O;
}

// Replaces the whole text by way of a stream, which also resets the caret, the modified flag and
// the undo history.
void Load(TCustomEasyEditSource& S, const std::string& Text) {
  TStringStream In(Text);
  S.LoadFromStream(&In);
}

// The process id in the name keeps test processes that run at the same time from using each
// other's files. The caller removes the file.
std::string TempFile(const std::string& Name) {
  return std::filesystem::temp_directory_path().string() + "/" + std::to_string(::getpid()) + Name;
}
}  // namespace

TEST(EasyEditSource, LoadingMakesAFreshUnmodifiedDocumentAndNotifiesOnce) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  // The source is first given a modified flag and an undo entry, so that the load has something to
  // reset.
  TypeText(S, "old");
  S.Navigate(0, 0);
  ASSERT_TRUE(S.Modified);
  ASSERT_TRUE(S.UndoAvailable());
  // Attached only after the typing, so the recorder counts the load alone.
  TNotifyRecorder R(&S);
  Load(S, "first\nsecond  \nthird");
  EXPECT_EQ(R.Brackets, 1);
  EXPECT_TRUE(R.LastState.Contains(csEdit));
  EXPECT_TRUE(R.LastState.Contains(csPositionChanged));
  EXPECT_TRUE(R.LastState.Contains(csModifiedChanged));
  EXPECT_FALSE(S.Modified);
  EXPECT_EQ(S.CurrentPosition, (TPoint{0, 0}));
  EXPECT_FALSE(S.UndoAvailable());
  EXPECT_FALSE(S.RedoAvailable());
  EXPECT_EQ(S.Strings()->GetStr(1), "second  ");
}

TEST(EasyEditSource, LoadingDoesNotStripBlanksFromTheOldCaretLine) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  Load(S, "a\nb\nc");
  S.JumpTo(0, 1);
  Load(S, "x\ny  \nz");
  EXPECT_EQ(S.Strings()->GetStr(1), "y  ");
}

TEST(EasyEditSource, FilesRoundTripEveryByteWhenTabsAreKept) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  // Both options are needed: without srLeaveTabs the tabs would become blanks, and without
  // srLeaveTrailSpaces blanks at a line's end might be removed.
  S.SetOptions(With({srLeaveTabs, srLeaveTrailSpaces}));
  std::string All;
  for (int C = 0; C < 256; ++C) {
    // CR and LF are left out because they would split the line. The other 254 values, zero and tab
    // among them, make up the first line.
    if (C != '\r' && C != '\n') All += static_cast<char>(C);
  }
  const std::string Text = All + "\r\n\tindented\r\n";
  const std::string In = TempFile("easy_roundtrip_in.txt");
  const std::string Out = TempFile("easy_roundtrip_out.txt");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is loaded. Binary mode keeps the line breaks as they are.
  std::ofstream(In, std::ios::binary) << Text;
  S.LoadFromFile(In);
  EXPECT_EQ(S.FileName, In);
  // GetStr returns the line as stored, Get the same line with its tab expanded to eight columns.
  EXPECT_EQ(S.Strings()->GetStr(1), "\tindented");
  EXPECT_EQ(S.Strings()->Get(1), "        indented");  // readers see tabs expanded
  S.SaveToFile(Out);
  std::stringstream Saved;
  Saved << std::ifstream(Out, std::ios::binary).rdbuf();
  EXPECT_EQ(Saved.str(), Text);
  std::remove(In.c_str());
  std::remove(Out.c_str());
}

TEST(EasyEditSource, WithoutKeptTabsLoadingExpandsThemToBlanks) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  Load(S, "\tx\nab\ty");
  EXPECT_EQ(S.Strings()->GetStr(0), "        x");
  // A tab reaches to the next stop and is not a fixed number of blanks: after "ab" it fills
  // columns 2 to 7, six blanks.
  EXPECT_EQ(S.Strings()->GetStr(1), "ab      y");
}

TEST(EasyEditSource, SwitchingTabsOffExpandsTheStoredTabs) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  S.SetOptions(With({srLeaveTabs}));
  Load(S, "a\tb");
  // The text is not loaded again, so it is the change of options that rewrites the line. The tab
  // at column 1 becomes seven blanks.
  S.SetOptions(DefaultSourceOptions);
  EXPECT_EQ(S.Strings()->GetStr(0), "a       b");
}

TEST(EasyEditSource, EachEditorHearsOnceperOutermostBracket) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  Load(S, "one\ntwo");
  TNotifyRecorder A(&S);
  TNotifyRecorder B(&S);
  // The calls up to EndSourceUpdate open brackets of their own inside this one. The editors are
  // told only when the outermost closes, with the changes of all the steps in one state.
  S.BeginSourceUpdate(oprOther);
  S.JumpTo(3, 0);
  S.BreakString();
  S.JumpTo(0, 1);
  S.InsertString("new");
  S.EndSourceUpdate();
  EXPECT_EQ(A.Brackets, 1);
  EXPECT_EQ(B.Brackets, 1);
  EXPECT_TRUE(A.LastState.Contains(csEdit));
  EXPECT_TRUE(A.LastState.Contains(csCountChanged));
  EXPECT_TRUE(A.LastState.Contains(csPositionChanged));
  EXPECT_EQ(S.FirstChangedLine, 0);
  A.Reset();
  S.AddString(1, "added");  // several inner brackets
  EXPECT_EQ(A.Brackets, 1);
  EXPECT_EQ(Lines(S.Strings()), (std::vector<std::string>{"one", "added", "new", "two"}));
}

TEST(EasyEditSource, NavigationLimits) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  S.SetOptions(With({}, {srBeyondEol}));
  Load(S, "abc\nde");
  TNotifyRecorder R(&S);
  // Navigate takes distances, not a position. A move of nothing opens no bracket that the editors
  // would hear of.
  S.Navigate(0, 0);
  EXPECT_EQ(R.Brackets, 0);
  S.Navigate(10, 0);
  EXPECT_EQ(S.CurrentPosition, (TPoint{3, 0}));
  // The caret is at (3, 0). Five lines down stops at the last line, and column 3 is then cut back
  // to 2, the length of "de".
  S.Navigate(0, 5);
  EXPECT_EQ(S.CurrentPosition, (TPoint{2, 1}));
  S.Navigate(-10, -10);
  EXPECT_EQ(S.CurrentPosition, (TPoint{0, 0}));
  // The set is built from the defaults again, so the earlier removal of srBeyondEol no longer
  // holds. Both limits must be lifted for (7, 4) to be reached.
  S.SetOptions(With({srBeyondEof}));
  S.Navigate(7, 4);
  EXPECT_EQ(S.CurrentPosition, (TPoint{7, 4}));
  S.SetOptions(DefaultSourceOptions);  // beyond-end-of-file off: back to the last line's end
  EXPECT_EQ(S.CurrentPosition, (TPoint{2, 1}));
}

TEST(EasyEditSource, InsertingPastTheTextPadsAndAppendsLines) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  S.SetOptions(With({srBeyondEof}));
  S.JumpTo(2, 1);
  S.InsertString("x");
  EXPECT_EQ(Lines(S.Strings()), (std::vector<std::string>{"", "  x"}));
  EXPECT_EQ(S.CurrentPosition, (TPoint{2, 1}));  // inserting leaves the caret
}

TEST(EasyEditSource, VerticalMovesStripOnlyBlanksTypedAndBreaksStripTheLineBroken) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  Load(S, "ab  \ncd  \nef");
  S.Navigate(0, 1);
  EXPECT_EQ(S.Strings()->GetStr(0), "ab  ") << "a line passed over keeps its blanks";
  S.Navigate(0, -1);
  // The caret goes behind the two blanks that were loaded. After typing, the line is "ab  x ", and
  // only the last blank goes when the line is left.
  S.Navigate(4, 0);
  TypeText(S, "x ");
  S.Navigate(0, 1);
  EXPECT_EQ(S.Strings()->GetStr(0), "ab  x") << "the blank typed goes with the line left";
  S.Navigate(-4, 0);
  EXPECT_EQ(S.Strings()->GetStr(1), "cd  ");  // a move along the line keeps them
  // The caret is now at column 3 of "cd  ", so the break leaves "cd " above and " " below. The
  // upper part loses its blank, the lower keeps it, and the caret stays at (3, 1) although that
  // line is now shorter.
  S.Navigate(1, 0);
  S.BreakString();
  EXPECT_EQ(Lines(S.Strings()), (std::vector<std::string>{"ab  x", "cd", " ", "ef"}));
  EXPECT_EQ(S.CurrentPosition, (TPoint{3, 1}));
  S.SetOptions(With({srLeaveTrailSpaces}));
  S.Navigate(0, 1);
  EXPECT_EQ(S.Strings()->GetStr(2), " ");
}

TEST(EasyEditSource, TabsStayInTheTextAndEditsInsideThemPutBlanksFirst) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  S.SetOptions(With({srLeaveTabs}));
  // The tab covers columns 0 to 7 and "x" is at column 8, so column 3 is inside the tab, where no
  // stored character begins.
  Load(S, "\tx");
  S.JumpTo(3, 0);
  // Three blanks take the place of the tab's first columns, and the tab goes on behind "ab", now
  // filling 5 to 7. The "x" therefore keeps its column 8.
  S.InsertString("ab");
  EXPECT_EQ(S.Strings()->GetStr(0), "   ab\tx");
  EXPECT_EQ(S.Strings()->Get(0).find("ab"), 3u);
  EXPECT_EQ(S.GetCharacterPos(), (TPoint{3, 0}));
  // Translates a place in the stored text to a column: "x" is the character at index 6 of "
  // ab\tx" and is shown at column 8.
  EXPECT_EQ(S.GetRealPos(0, 6), 8);
  // One step takes back the filling blanks together with the inserted text, so the tab is whole
  // again.
  S.Undo();
  EXPECT_EQ(S.Strings()->GetStr(0), "\tx");
  EXPECT_EQ(S.CurrentPosition, (TPoint{3, 0}));
  // Deleting inside the tab turns its first part into blanks, then deletes the rest of it.
  S.DeleteString(1);
  EXPECT_EQ(S.Strings()->GetStr(0), "   x");
  S.Undo();
  EXPECT_EQ(S.Strings()->GetStr(0), "\tx");
}

TEST(EasyEditSource, TabStopsAreValidated) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  S.SetTabStops("4,6");
  EXPECT_EQ(S.GetTabStops(), "4,6");
  // Stops must be above zero and rise strictly. The list has one case each for a repeated stop,
  // zero and a negative number.
  for (const char* Bad : {"4,4", "0", "-2"}) {
    try {
      S.SetTabStops(Bad);
      // Reached only when SetTabStops accepted the value without an exception.
      ADD_FAILURE() << Bad;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Invalid Tab Stop");
    }
  }
  // A refused list leaves the earlier one in force. There is also a stop beyond the last one
  // listed: after column 6 comes 8.
  EXPECT_EQ(S.GetTabStops(), "4,6");
  EXPECT_EQ(S.TabStopList()->Get(6), 8);
}

TEST(EasyEditSource, JoiningNeedsTheCaretAtTheLineEnd) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  Load(S, "abc\ndef");
  // In "abc" column 1 is too early and the call does nothing, while column 2, on the last
  // character, is accepted as the line's end.
  S.JumpTo(1, 0);
  S.JoinStrings();
  EXPECT_EQ(S.Strings()->Count(), 2);
  S.JumpTo(2, 0);  // on the last character
  S.JoinStrings();
  EXPECT_EQ(Lines(S.Strings()), std::vector<std::string>{"abcdef"});
  S.Undo();
  EXPECT_EQ(Lines(S.Strings()), (std::vector<std::string>{"abc", "def"}));
  // The line has 3 characters and the caret is at 5, so two blanks come before "def".
  S.JumpTo(5, 0);  // beyond the end: blanks fill the gap
  S.JoinStrings();
  EXPECT_EQ(Lines(S.Strings()), std::vector<std::string>{"abc  def"});
}

TEST(EasyEditSource, OptionInteractions) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  S.SetOptions(With({srSmartTab}));
  // Asking for both options at once leaves srUseTab on and drops srSmartTab, so the result of
  // Options can differ from what was set.
  S.SetOptions(With({srSmartTab, srUseTab}));
  EXPECT_TRUE(S.Options().Contains(srUseTab));
  EXPECT_FALSE(S.Options().Contains(srSmartTab));
  TypeText(S, "ab");
  S.Undo();
  ASSERT_TRUE(S.RedoAvailable());
  TypeText(S, "c");
  // The "c" typed just before could have been undone. Switching this option on empties the history
  // in both directions.
  S.SetOptions(S.Options() + TEasySourceOptions{srUndoOnlyChanges});
  EXPECT_FALSE(S.UndoAvailable());
  EXPECT_FALSE(S.RedoAvailable());
}

TEST(EasyEditSource, ReadOnlyRefusesEditsAndUndoSilently) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  TypeText(S, "ab");
  // Set after the typing, so there is an undo entry that the flag has to protect.
  S.SetReadOnly(true);
  S.InsertString("x");
  S.DeleteString(1);
  S.BreakString();
  S.JoinStrings();
  // Undo changes the text too and is refused like the edits. The entry is not used up, so the same
  // call works once the flag is off.
  S.Undo();
  EXPECT_EQ(Lines(S.Strings()), std::vector<std::string>{"ab"});
  EXPECT_TRUE(S.UndoAvailable());
  S.SetReadOnly(false);
  S.Undo();
  EXPECT_EQ(Lines(S.Strings()), std::vector<std::string>{""});
}

TEST(EasyEditSource, AFailureInsideAnEditClosesItsBrackets) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  // Declared after the source and so destroyed before it, which means the source is still there
  // when the parser goes.
  TOwned<TTestParser> POwned;
  TTestParser& P = *POwned;
  Load(S, "abc");
  S.SetParser(&P);
  TNotifyRecorder R(&S);
  P.ThrowOnLex = true;
  // The lexing fails only after the text has changed: the "x" stays in the line. The caret did not
  // move either, so the "y" inserted later goes in front of it and gives "yxabc".
  EXPECT_THROW(S.InsertString("x"), Exception);
  EXPECT_EQ(S.UpdateCount(), 0);
  EXPECT_EQ(R.Brackets, 1);  // editors still hear what changed before the failure
  P.ThrowOnLex = false;
  S.InsertString("y");
  EXPECT_EQ(S.Strings()->GetStr(0), "yxabc");
  // The internal edit counter is back at 0: a direct change of the lines is seen as an external one.
  ASSERT_TRUE(S.UndoAvailable());
  // An external change makes the undo entries useless, because their positions may no longer fit
  // the text. The history is dropped and the modified flag cleared.
  S.Strings()->Add("external");
  EXPECT_FALSE(S.UndoAvailable());
  EXPECT_FALSE(S.Modified);
}

TEST(EasyEditSource, WordsAroundThePosition) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  Load(S, "  foo bar  baz");
  // X counts from 0, while Start and End count from 1 and include both ends. So "foo" is at
  // columns 2 to 4 but is reported as 3 to 5.
  struct {
    int X;
    TEasyWordSelection Type;
    int Start, End;
  } Cases[] = {{3, wsWord, 3, 5}, {5, wsWord, 3, 5}, {6, wsWord, 7, 9}, {0, wsWord, 3, 5}, {2, wsWordAndSpace, 3, 6},
               {7, wsToNextWord, 7, 11}};
  for (const auto& C : Cases) {
    int Start = 0;
    int End = 0;
    S.GetWord(TPoint{C.X, 0}, Start, End, C.Type);
    EXPECT_EQ(Start, C.Start) << C.X;
    EXPECT_EQ(End, C.End) << C.X;
  }
  EXPECT_EQ(S.GetTextAt(TPoint{7, 0}, true), "bar");
  // GetTextAt is stricter here than GetWord: for the blank at column 5, which GetWord counts with
  // "foo", it returns nothing.
  EXPECT_EQ(S.GetTextAt(TPoint{5, 0}, true), "");
}

TEST(EasyEditSource, BackspaceAtTheIndentUnindentsToThePreviousLevel) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  Load(S, "    foo bar\n        x");
  // All that stands before the caret is indentation, so one call removes four blanks and goes to
  // column 4, where the line above starts.
  S.JumpTo(8, 1);
  S.DeleteLeft();
  EXPECT_EQ(S.Strings()->GetStr(1), "    x");
  EXPECT_EQ(S.CurrentPosition, (TPoint{4, 1}));
  // Now the "x" is before the caret, so this is a plain deletion of one character and the
  // indentation stays.
  S.JumpTo(5, 1);
  S.DeleteLeft();
  EXPECT_EQ(S.Strings()->GetStr(1), "    ");
}

TEST(EasyEditSource, LexingIsLazyAndIncremental) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  // Address marking is off so that the values read below come from the parser alone.
  S.SetOptions(With({}, {srHighlightUrls}));
  TOwned<TTestParser> POwned;
  TTestParser& P = *POwned;
  std::string Text;
  for (int I = 0; I < 100; ++I) Text += "word \"str\" x\n";
  Load(S, Text);
  S.SetParser(&P);
  S.ParseToString(9);
  EXPECT_EQ(S.ParsedUpTo(), 10);
  EXPECT_TRUE(S.Strings()->IsParsed(9));
  EXPECT_FALSE(S.Strings()->IsParsed(10));
  EXPECT_EQ(S.Strings()->GetData(0, 1), 1);
  // GetData counts columns from 1: the opening quote is the sixth character of the line and has
  // the value for strings, 2, while the blank at 11 has 0.
  EXPECT_EQ(S.Strings()->GetData(0, 6), 2);
  EXPECT_EQ(S.Strings()->GetData(0, 11), 0);
  // An edit that opens a string runs the state on: the lines below are re-lexed when asked for.
  S.ParseToString(99);
  S.JumpTo(0, 5);
  S.InsertString("\"");
  EXPECT_EQ(S.Strings()->GetState(5), 1);
  EXPECT_LE(S.ParsedUpTo(), 5);
  // Set to 0 here so that only the calls made by the next ParseToString are counted.
  P.Calls = 0;
  S.ParseToString(7);
  EXPECT_GT(P.Calls, 0);
  EXPECT_EQ(S.Strings()->GetData(6, 1), 2);
  // A plain edit re-lexes only its own line and leaves the end state alone.
  S.ParseToString(99);
  S.JumpTo(0, 50);
  P.Calls = 0;
  S.InsertString("a");
  S.ParseToString(99);
  EXPECT_LT(P.Calls, 20);
}

TEST(EasyEditSource, DestroyingAParserDetachesEverySourceUsingIt) {
  TOwned<TEasyEditSource> AOwned(nullptr);
  TEasyEditSource& A = *AOwned;
  TOwned<TEasyEditSource> BOwned(nullptr);
  TEasyEditSource& B = *BOwned;
  // Held by a plain pointer because the test destroys the parser itself while both sources still
  // exist.
  auto* P = new TTestParser();
  P->SetDelimiters("#");
  A.SetParser(P);
  B.SetParser(P);
  EXPECT_EQ(P->NotifierCount(), 2);
  // The source has taken over the parser's delimiters, so words are split by the parser's rules
  // once it is set.
  EXPECT_TRUE(InCharSet('#', A.Delimiters));
  delete P;
  EXPECT_EQ(A.Parser(), nullptr);
  EXPECT_EQ(B.Parser(), nullptr);
}

TEST(EasyEditSource, UrlsAreMarkedWithOrWithoutAParser) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  Load(S, "see www.example.com/x now");
  S.ParseToString(0);
  // Columns count from 1, so the address covers 5 to 21. The blank on either side must keep the
  // value for plain text, -1.
  EXPECT_EQ(S.Strings()->GetData(0, 1), -1);
  EXPECT_EQ(S.Strings()->GetData(0, 5), 8);
  EXPECT_EQ(S.Strings()->GetData(0, 21), 8);
  EXPECT_EQ(S.Strings()->GetData(0, 22), -1);
  TOwned<TTestParser> NoUrlOwned;
  TTestParser& NoUrl = *NoUrlOwned;
  S.SetParser(&NoUrl);
  // Lexing happens only on request, so it is asked for again after each change of parser before a
  // value is read.
  S.ParseToString(0);
  // The value for an address depends on the parser: 8 without one, 32759 with this one and 3 with
  // the one created with true.
  EXPECT_EQ(S.Strings()->GetData(0, 5), 32759);
  TOwned<TTestParser> WithUrlOwned(true);
  TTestParser& WithUrl = *WithUrlOwned;
  S.SetParser(&WithUrl);
  S.ParseToString(0);
  EXPECT_EQ(S.Strings()->GetData(0, 5), 3);
  S.SetParser(nullptr);
}

TEST(EasyEditSource, SecureAddressesAreMarkedLikePlainOnes) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  Load(S, "go https://example.com/x now");
  S.ParseToString(0);
  EXPECT_EQ(S.Strings()->GetData(0, 3), -1);
  // The address takes up columns 4 to 24, counted from 1, and is marked from the "h" of the scheme
  // to the last character.
  EXPECT_EQ(S.Strings()->GetData(0, 4), 8);
  EXPECT_EQ(S.Strings()->GetData(0, 24), 8);
  EXPECT_EQ(S.Strings()->GetData(0, 25), -1);
}

TEST(EasyEditSource, LiveSpellingMarksWordsButNotTheOneBeingTyped) {
  TOwned<TEasyEditSource> SOwned(nullptr);
  TEasyEditSource& S = *SOwned;
  S.SetOptions(With({srLiveSpell}));
  // Called with one word at a time and answers through Correct. Just two words are wrong, so any
  // other mark would be a mistake of the source.
  S.OnWordSpell = [](TObject*, const std::string& Word, bool& Correct) { Correct = Word != "helo" && Word != "wrold"; };
  Load(S, "wrold ok");
  S.ParseToString(0);
  // The difference is -2, the same mark that is expected for "helo" at the end.
  EXPECT_EQ(S.Strings()->GetData(0, 1), 65534 - 65536);
  EXPECT_EQ(S.Strings()->GetData(0, 7), -1);
  S.JumpTo(8, 0);
  S.BreakString();
  S.JumpTo(0, 1);
  // The caret is still right behind the word, so it counts as being typed and is not marked.
  // UpdateSpelling then checks the line whatever the caret's place.
  TypeText(S, "helo");
  EXPECT_EQ(S.Strings()->GetData(1, 1), -1);
  S.UpdateSpelling(1);
  EXPECT_EQ(S.Strings()->GetData(1, 1), -2);
}
