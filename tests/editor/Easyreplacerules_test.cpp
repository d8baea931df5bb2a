// Replace All by the rules a web author checks a saved page against: patterns read whole characters of UTF-8
// text, a run never matches what it put in, phrases count as whole words, line anchors match on every line of the
// scope, a column block takes only what lies inside its cells; undo and redo give the bytes back exactly. The
// expected bytes are written by hand from those rules (they agree with Python's re.sub and str.replace).
#include "tests/editor/FindTestSupport.h"

#include "platform/controls/Dialogs.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/VirtualKeys.h"

namespace {

enum TFlag : unsigned { Plain = 0, Pattern = 1, Cased = 2, Whole = 4 };

struct TRow {
  const char* Name;
  std::string Find;
  std::string With;
  unsigned Flags;
  std::string Text;  // lines separated by LF
  std::string After;
  bool Utf8 = true;  // else a code page 1252 document
  // Backward, when it differs: a backward search takes the match that starts last before the caret, read up to
  // what the run put in last.
  std::string AfterBackward = {};
};

// U+00E9, U+65E5 U+672C, U+1F600 (two UTF-16 units), U+0301 (combining), Hebrew, Greek.
const TRow Rows[] = {
    {"a dot takes a whole character", "caf.", "coffee", Pattern, "caf\xC3\xA9 \xE6\x97\xA5", "coffee \xE6\x97\xA5"},
    {"a dot after a tab", "caf.", "coffee", Pattern, "\tcaf\xC3\xA9", "\tcoffee"},
    {"case folding keeps other characters whole", "\xC3\x81", "A", Pattern,
     "\xE3\x81\x82\xE3\x81\x84 \xC3\x81 \xC3\xA1", "\xE3\x81\x82\xE3\x81\x84 A A"},
    {"a set of accented letters", "[\xC3\xA9\xC3\xA8]", "e", Pattern | Cased, "p\xC3\xA8re \xC3\xA9l\xC3\xA8ve",
     "pere eleve"},
    {"a negated set", "[^a ]", "x", Pattern | Cased,
     "a\xC3\xA9\xE6\x97\xA5 \xF0\x9F\x98\x80"
     "a",
     "axx xa"},
    {"an emoji under a dot", "a.b", "X", Pattern,
     "a\xF0\x9F\x98\x80"
     "b ab",
     "X ab"},
    {"a combining mark is a character of its own", "e.", "E", Pattern | Cased, "cafe\xCC\x81!", "cafE!"},
    {"right-to-left text", "\xD7\xA9..\xD7\x9D", "peace", Pattern,
     "\xD7\x90\xD7\x9E\xD7\xA8 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.", "\xD7\x90\xD7\x9E\xD7\xA8 peace."},
    {"Greek letters fold", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", "x", Pattern,
     "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x8A\xCE\x91 \xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", "x x"},
    {"plain text: Greek letters fold", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", "x", Plain,
     "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x8A\xCE\x91 \xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", "x x"},
    {"plain text: accented capitals fold", "caf\xC3\xA9", "x", Plain, "CAF\xC3\x89 caf\xC3\xA9", "x x"},
    {"a range of wide characters", "[\xE4\xB8\x80-\xE9\xBE\xA5]+", "\xE6\xBC\xA2", Pattern | Cased,
     "ab\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
     "cd",
     "ab\xE6\xBC\xA2"
     "cd",
     true,
     "ab\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2"
     "cd"},
    {"code page: a dot", "caf.", "coffee", Pattern, "caf\xE9 x", "coffee x", false},
    {"code page: case folding", "\xC1", "A", Pattern, "\xE1\xC1", "AA", false},
    {"never its own output", "<br><br>", "<br>", Plain, "x<br><br><br>", "x<br><br>"},
    {"never its own output, shorter", "aa", "a", Plain,
     "aaaa\n\xC3\xA9"
     "aaa",
     "aa\n\xC3\xA9"
     "aa"},
    {"a phrase as whole words", "is a", "X", Whole, "This apple is a fruit", "This apple X fruit"},
    {"whole words after an accented letter", "is", "X", Whole, "\xC3\xA9is is", "\xC3\xA9is X"},
    {"line starts, the first included", "^", "> ", Pattern, "a\nb\n\nc", "> a\n> b\n> \n> c"},
    {"line ends after trailing blanks", "$", ";", Pattern, "a  \nb\t", "a  ;\nb\t;"},
};

// Answers every replacement question with Yes.
class TAnswerYes final : public TDialogService {
public:
  TDialogAnswer Run(const TDialogRequest&) override { return TDialogAnswer(mrYes); }
};

class ReplaceRules : public FindTest {
protected:
  void SetUp() override {
    FindTest::SetUp();
    Source = Edit->GetEditSource();
    TEasySourceOptions O = Source->Options();
    O.Include(srLeaveTabs);
    O.Include(srLeaveTrailSpaces);  // whether moves trim the lines they leave is not what these tests are about
    Source->SetOptions(O);
  }

  void Load(const std::string& Text, bool Utf8) {
    Edit->SetUtf8(Utf8);
    SetText(Text);
    Edit->SetSelection(TRect{0, 0, 0, 0}, slNone);
    MoveTo(0, 0);
  }

  // The stored bytes, lines joined by LF.
  std::string Bytes() {
    std::string T;
    for (int I = 0; I < Edit->GetLines()->Count(); ++I) {
      T += (I > 0 ? "\n" : "") + Edit->GetLines()->GetStr(I);
    }
    return T;
  }

  void Settings(const TRow& Row, bool Forward, bool Prompt) {
    S->TextToFind = Row.Find;
    S->ReplaceWith = Row.With;
    S->RegularExpr = (Row.Flags & Pattern) != 0;
    S->CaseSensitive = (Row.Flags & Cased) != 0;
    S->WholeWordsOnly = (Row.Flags & Whole) != 0;
    S->Direction = Forward ? srForward : srBackward;
    S->Origin = sgEntireScope;
    S->PromptOnReplace = Prompt;
    S->ReplaceAll = true;
    S->ShowNotFound = false;
  }

  // Replace All (answering Yes to each question when Prompt), then undo to the start and redo to the end.
  void Check(const std::string& Text, const std::string& After, bool Utf8, bool Prompt) {
    if (Prompt) {
      TAnswerYes Yes;
      TScopedDialogService Answering(Yes);
      Edit->Replace();
    } else {
      Edit->Replace();
    }
    EXPECT_EQ(Bytes(), After);
    for (int I = 0; I < 100 && Source->UndoAvailable(); ++I) {
      Source->Undo();
    }
    EXPECT_EQ(Bytes(), Text) << "undo";
    for (int I = 0; I < 100 && Source->RedoAvailable(); ++I) {
      Source->Redo();
    }
    EXPECT_EQ(Bytes(), After) << "redo";
    EXPECT_EQ(Edit->GetUtf8(), Utf8);
  }

  TCustomEasyEditSource* Source = nullptr;
};

TEST_F(ReplaceRules, ReplaceAllGivesTheBytesOfTheRule) {
  for (const TRow& Row : Rows) {
    for (const bool Forward : {true, false}) {
      for (const bool Prompt : {false, true}) {
        SCOPED_TRACE(std::string(Row.Name) + (Forward ? ", forward" : ", backward") + (Prompt ? ", asking" : ""));
        Load(Row.Text, Row.Utf8);
        Settings(Row, Forward, Prompt);
        Check(Row.Text, Forward || Row.AfterBackward.empty() ? Row.After : Row.AfterBackward, Row.Utf8, Prompt);
      }
    }
  }
}

// The same rules inside a selection: a stream's first and last lines are lines of the scope, and a column block
// takes only what lies wholly inside its cells, whatever the widths of the characters its edges cut.
TEST_F(ReplaceRules, ReplaceAllInASelection) {
  struct TCase {
    const char* Name;
    TRow Row;
    TRect Selection;  // positions
    TEasySelType Type;
  } Cases[] = {
      {"anchors in a stream", {"", "^", "> ", Pattern, "a\nb\nc\nd", "a\n> b\n> c\nd"}, Rect(0, 1, 1, 2), slStream},
      {"line ends in a stream", {"", "$", ";", Pattern, "a\nb \nc\nd", "a\nb ;\nc;\nd"}, Rect(0, 1, 1, 2), slStream},
      {"a dot in a stream",
       {"", "caf.", "coffee", Pattern, "caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9", "caf\xC3\xA9 coffee caf\xC3\xA9"},
       Rect(6, 0, 11, 0),
       slStream},
      {"a block over wide characters",
       {"",
        "[\xE6\x9C\xAC"
        "cd\xF0\x9F\x98\x80]",
        "X", Pattern | Cased,
        "xx\xE6\x97\xA5\xE6\x9C\xAC"
        "yy\n\tcd\nx\xF0\x9F\x98\x80\xF0\x9F\x98\x80yy\nxxabcdyy",
        "xx\xE6\x97\xA5\xE6\x9C\xAC"
        "yy\n\tcd\nx\xF0\x9F\x98\x80Xyy\nxxabXdyy"},
       Rect(2, 0, 4, 3),
       slBlock},
  };
  for (const TCase& C : Cases) {
    for (const bool Forward : {true, false}) {
      for (const bool Prompt : {false, true}) {
        SCOPED_TRACE(std::string(C.Name) + (Forward ? ", forward" : ", backward") + (Prompt ? ", asking" : ""));
        Load(C.Row.Text, true);
        Edit->SetSelection(C.Selection, C.Type);
        Settings(C.Row, Forward, Prompt);
        S->Scope = scSelectedText;
        Check(C.Row.Text, C.Row.After, true, Prompt);
      }
    }
  }
}

// Find Next during an incremental search goes on to the next match, on lines with tabs and UTF-8 characters, with
// the keys a user presses: Ctrl+E, the text, then F3 or Ctrl+L.
TEST_F(ReplaceRules, FindNextContinuesAnIncrementalSearch) {
  struct TCase {
    const char* Name;
    std::string Typed;
    TRect First, Second;  // positions (bytes, tabs at stops of 8)
  } Cases[] = {
      {"accented", "caf\xC3\xA9", Rect(0, 0, 5, 0), Rect(8, 0, 13, 0)},
      {"after a tab", "ab", Rect(8, 1, 10, 1), Rect(11, 1, 13, 1)},
      {"wide", "\xE6\x97\xA5\xE6\x9C\xAC", Rect(0, 2, 6, 2), Rect(7, 2, 13, 2)},
  };
  TEasyEditorOptions O = Edit->Options();
  O.Include(eoSelectFoundText);
  Edit->SetOptions(O);
  for (const TCase& C : Cases) {
    for (const bool CtrlL : {false, true}) {
      SCOPED_TRACE(std::string(C.Name) + (CtrlL ? ", Ctrl+L" : ", F3"));
      Load("caf\xC3\xA9 x caf\xC3\xA9\n\tab ab\n\xE6\x97\xA5\xE6\x9C\xAC \xE6\x97\xA5\xE6\x9C\xAC", true);
      Edit->SetFocus();
      Harness::KeyPress('E', {.Ctrl = true});
      Harness::ImeCommit(C.Typed);
      Harness::RunUntilIdle();
      ASSERT_TRUE(Edit->IncrSearchActive);
      EXPECT_EQ(Edit->SearchRect, C.First);
      EXPECT_EQ(Edit->SelRect, C.First);
      if (CtrlL) {
        Harness::KeyPress('L', {.Ctrl = true});
      } else {
        Harness::KeyPress(VK_F3);
      }
      Harness::RunUntilIdle();
      EXPECT_EQ(Edit->SearchRect, C.Second);
      EXPECT_EQ(Edit->SelRect, C.Second);
      EXPECT_TRUE(Edit->IncrSearchActive);
      Harness::KeyPress(VK_ESCAPE);
      Harness::RunUntilIdle();
      EXPECT_FALSE(Edit->IncrSearchActive);
    }
  }
}

// Escape pressed while a long Replace All runs ends it: what it replaced stays, as one undo step. (The run looks
// for Escape once it has taken long enough, here at once; the key waits in the queue when the run starts.)
TEST_F(ReplaceRules, EscapeEndsALongReplaceAll) {
  std::string Text;
  for (int I = 0; I < 200; ++I) {
    Text += (I > 0 ? "\n" : "") + std::string("\tclass caf\xC3\xA9");
  }
  Load(Text, true);
  TRow Row{"", "class", "klasse", Plain, Text, ""};
  Settings(Row, true, false);
  Edit->SetFocus();
  Harness::RunUntilIdle();
  ReplaceAllEscapeAfterMs = 0;
  TScopeGuard Restore([] { ReplaceAllEscapeAfterMs = 1000; });
  Harness::KeyDown(VK_ESCAPE);
  int Count = 0;
  Edit->ReplaceEx(Count);
  Harness::KeyUp(VK_ESCAPE);
  EXPECT_EQ(Count, 64);
  EXPECT_EQ(Edit->GetLines()->GetStr(63), "\tklasse caf\xC3\xA9");
  EXPECT_EQ(Edit->GetLines()->GetStr(64), "\tclass caf\xC3\xA9");
  Source->Undo();
  EXPECT_EQ(Bytes(), Text);
}

// A highlighted page with live spelling and word wrap, many matches on lines with tabs, accented Latin, CJK and an
// emoji: a Replace All that opens comments running over the lines below it (their colours and the spelling marks
// inside them change), its undo and its redo each leave every line styled, lexed and spell-checked exactly as a
// fresh load of the same bytes does, in the whole text both ways, in a stream selection, in a column block and
// after Escape has ended the run part-way.
class ReplaceStyles : public ReplaceRules {
protected:
  void SetUp() override {
    ReplaceRules::SetUp();
    Fresh = NewEditor(0, 400, 600, 100);
    for (TCustomEasyEdit* E : {static_cast<TCustomEasyEdit*>(Edit), static_cast<TCustomEasyEdit*>(Fresh)}) {
      TCustomEasyEditSource* Src = E->GetEditSource();
      TEasySourceOptions O = Src->Options();
      O.Include(srLeaveTabs);
      O.Include(srLeaveTrailSpaces);
      O.Include(srLiveSpell);
      Src->OnWordSpell = [](TObject*, const std::string& Word, bool& Correct) {
        Correct = Word != "teh" && Word != "wrld";
      };
      Src->SetOptions(O);
      E->SetParser(HtmlParser());
      E->SetUtf8(true);
      E->SetWordWrap(true);
    }
    Harness::RunUntilIdle();
  }

  // Line I of the page: every third one holds "<i>", every seventh closes a comment.
  static std::string PageLine(int I) {
    std::string L(static_cast<std::size_t>(1 + I % 3), '\t');
    L += I % 3 == 0 ? "<i>" : "<p class=\"c\">";
    L += "caf\xC3\xA9 teh \xE6\x97\xA5\xE6\x9C\xAC wrld \xF0\x9F\x98\x80 " + std::to_string(I);
    L += I % 7 == 6 ? " -->" : " <b>x</b>";
    return L;
  }

  // Every line's text, styles (with the spelling marks) and lexer states, all lines lexed as a view would.
  static std::string Styled(TCustomEasyEdit* E) {
    TCustomEasyEditSource* Src = E->GetEditSource();
    TEasyStrings* Lines = Src->Strings();
    Src->ParseToString(Lines->Count() - 1);
    std::string T;
    for (int I = 0; I < Lines->Count(); ++I) {
      const TEasyStringItem* Item = Lines->GetItem(I);
      T += Item->Text + "|" + Item->Styles.Sub(0).Wide() + "|" + std::to_string(Item->StartState) + "," +
           std::to_string(Item->EndState) + "\n";
    }
    return T;
  }

  // The styles of Edit against those of a fresh load of its bytes.
  void ExpectFreshStyles(const char* When) {
    Harness::RunUntilIdle();
    Fresh->GetLines()->SetText(Bytes());
    Harness::RunUntilIdle();
    const std::string Got = Styled(Edit);
    const std::string Want = Styled(Fresh);
    // The first line that differs, when one does.
    std::size_t Diff = 0;
    while (Diff < std::min(Got.size(), Want.size()) && Got[Diff] == Want[Diff]) {
      ++Diff;
    }
    const std::size_t From = Got.rfind('\n', Diff) == std::string::npos ? 0 : Got.rfind('\n', Diff) + 1;
    EXPECT_TRUE(Got == Want) << When << ": line differs at " << Diff - From << ": "
                             << Got.substr(From, std::min<std::size_t>(Got.find('\n', Diff) - From, 200))
                             << "... against "
                             << Want.substr(From, std::min<std::size_t>(Want.find('\n', Diff) - From, 200))
                             << "... got " << Got.substr(Diff, 24) << " against " << Want.substr(Diff, 24);
  }

  TEasyEdit* Fresh = nullptr;
};

TEST_F(ReplaceStyles, ReplaceAllUndoAndRedoStyleLikeAFreshLoad) {
  constexpr int LineCount = 240;
  std::string Text;
  std::string Replaced;
  for (int I = 0; I < LineCount; ++I) {
    std::string L = PageLine(I);
    Text += (I > 0 ? "\n" : "") + L;
    if (const std::size_t At = L.find("<i>"); At != std::string::npos) {
      L.replace(At, 3, "<!--");
    }
    Replaced += (I > 0 ? "\n" : "") + L;
  }
  enum TScope { Whole, Stream, Block, Escaped };
  struct TCase {
    const char* Name;
    TScope Scope;
    bool Forward;
  };
  const TCase Cases[] = {{"whole text forward", Whole, true},
                         {"whole text backward", Whole, false},
                         {"stream selection", Stream, true},
                         {"column block", Block, true},
                         {"Escape part-way", Escaped, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Load(Text, true);
    TRow Row{"", "<i>", "<!--", Plain, Text, Replaced};
    Settings(Row, C.Forward, false);
    S->Scope = scGlobal;
    if (C.Scope == Stream || C.Scope == Block) {
      // Lines 5 to 100, the block over the first cells where "<i>" stands after one to three tabs.
      Edit->SetSelection(TRect{0, 5, C.Scope == Block ? 40 : 0, 100}, C.Scope == Block ? slBlock : slStream);
      S->Scope = scSelectedText;
    }
    int Count = 0;
    if (C.Scope == Escaped) {
      Edit->SetFocus();
      Harness::RunUntilIdle();
      ReplaceAllEscapeAfterMs = 0;
      TScopeGuard Restore([] { ReplaceAllEscapeAfterMs = 1000; });
      Harness::KeyDown(VK_ESCAPE);
      Edit->ReplaceEx(Count);
      Harness::KeyUp(VK_ESCAPE);
      EXPECT_EQ(Count, 64);
    } else {
      Edit->ReplaceEx(Count);
    }
    if (C.Scope == Whole) {
      EXPECT_EQ(Count, LineCount / 3);
      EXPECT_TRUE(Bytes() == Replaced);
    } else if (C.Scope != Escaped) {
      EXPECT_EQ(Count, 32);  // lines 6, 9, ..., 99
    }
    const std::string After = Bytes();
    ExpectFreshStyles("after Replace All");
    Source->Undo();
    EXPECT_TRUE(Bytes() == Text) << "undo";
    EXPECT_FALSE(Source->UndoAvailable());
    ExpectFreshStyles("after undo");
    Source->Redo();
    EXPECT_TRUE(Bytes() == After) << "redo";
    ExpectFreshStyles("after redo");
  }
}

// The last word a Replace All puts in is checked as any other: a misspelt one is marked after the run, its undo
// and its redo as a fresh load marks it, whether the run restyles as it goes (a few matches) or once at its end.
TEST_F(ReplaceStyles, TheLastReplacedWordIsCheckedAsAFreshLoadChecksIt) {
  for (const int LineCount : {2, 20}) {
    SCOPED_TRACE(LineCount);
    std::string Text;
    for (int I = 0; I < LineCount; ++I) {
      Text += (I > 0 ? "\n" : "") + std::string("\t<p>the caf\xC3\xA9 cat sat</p>");
    }
    Load(Text, true);
    Harness::RunUntilIdle();
    TRow Row{"", "cat", "wrld", Plain, Text, ""};
    Settings(Row, true, false);
    S->Scope = scGlobal;
    int Count = 0;
    Edit->ReplaceEx(Count);
    EXPECT_EQ(Count, LineCount);
    ExpectFreshStyles("after Replace All");
    Source->Undo();
    ExpectFreshStyles("after undo");
    Source->Redo();
    ExpectFreshStyles("after redo");
  }
}

// The editors hear which lines a Replace All over many lines, its undo and its redo restyled: the lines from the
// first one changed to the last, and every line below as well only when the lexing of a changed line now ends in
// another state (a comment opened), so that the rows of the lines below are kept otherwise.
TEST_F(ReplaceStyles, TheLinesBelowAreRestyledOnlyWhenTheStatesChange) {
  std::string Text;
  for (int I = 0; I < 60; ++I) {
    Text += (I > 0 ? "\n" : "") + PageLine(I);
  }
  int Last = -2;
  int Key = 0;
  const TEasyNotifyMethod Heard(&Key, &Key, [this, &Last](TObject*, NativeInt Data) {
    if (Data == 0 && Source->State.Contains(csEdit)) {
      Last = Source->LastChangedLine;
    }
  });
  Source->RegisterNotifier(Heard);
  TScopeGuard Unregister([this, Heard] { Source->UnRegisterNotifier(Heard); });
  struct TCase {
    const char* Find;
    const char* With;
    int Last;  // the last line the editors hear of
  };
  // "<b>" stands on every line but those closing a comment (the last line holds one); "<i>" opens a comment.
  const TCase Cases[] = {{"<b>", "<em>", 59}, {"<i>", "<!--", INT_MAX}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Find);
    Load(Text, true);
    Edit->SetCurrentPosition(TPoint{0, 59});
    Harness::RunUntilIdle();  // every line shown once, so lexed
    TRow Row{"", C.Find, C.With, Plain, Text, ""};
    Settings(Row, true, false);
    S->Scope = scGlobal;
    Last = -2;
    int Count = 0;
    Edit->ReplaceEx(Count);
    EXPECT_GT(Count, 8);
    EXPECT_EQ(Last, C.Last) << "Replace All";
    Harness::RunUntilIdle();
    Last = -2;
    Source->Undo();
    EXPECT_EQ(Last, C.Last) << "undo";
    Harness::RunUntilIdle();
    Last = -2;
    Source->Redo();
    EXPECT_EQ(Last, C.Last) << "redo";
    ExpectFreshStyles("after redo");
  }
}

// A Replace All that has run long enough (here at once) shows its progress: shown once, then going on with the
// part of the scope passed and the count replaced never going back, hidden once at its end, also when Escape ends
// it; both ways, in the whole text and in a selection. A short run shows nothing.
TEST_F(ReplaceRules, ALongReplaceAllShowsItsProgress) {
  struct TEvent {
    TReplaceProgressKind Kind;
    int Percent;
    int Replaced;
  };
  std::vector<TEvent> Events;
  OnReplaceProgress = [&Events](TObject*, TReplaceProgressKind Kind, int Percent, int Replaced) {
    Events.push_back(TEvent{Kind, Percent, Replaced});
  };
  TScopeGuard Unhook([] {
    OnReplaceProgress = nullptr;
    ReplaceAllEscapeAfterMs = 1000;
  });
  std::string Text;
  for (int I = 0; I < 400; ++I) {
    Text += (I > 0 ? "\n" : "") + std::string(static_cast<std::size_t>(1 + I % 3), '\t') +
            "class caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
  }
  struct TCase {
    const char* Name;
    bool Forward;
    bool Selection;
    bool Escape;
    int Replaced;
  };
  const TCase Cases[] = {{"forward", true, false, false, 400},
                         {"backward", false, false, false, 400},
                         {"in a selection", true, true, false, 200},
                         {"ended by Escape", true, false, true, 64}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Load(Text, true);
    TRow Row{"", "class", "klasse", Plain, Text, ""};
    Settings(Row, C.Forward, false);
    S->Scope = scGlobal;
    if (C.Selection) {
      Edit->SetSelection(TRect{0, 100, 0, 300}, slStream);
      S->Scope = scSelectedText;
    }
    Events.clear();
    ReplaceAllEscapeAfterMs = 0;
    int Count = 0;
    if (C.Escape) {
      Edit->SetFocus();
      Harness::RunUntilIdle();
      Harness::KeyDown(VK_ESCAPE);
      Edit->ReplaceEx(Count);
      Harness::KeyUp(VK_ESCAPE);
    } else {
      Edit->ReplaceEx(Count);
    }
    EXPECT_EQ(Count, C.Replaced);
    ASSERT_GE(Events.size(), 2u);
    EXPECT_EQ(Events.front().Kind, rpShow);
    EXPECT_EQ(Events.front().Replaced, 64);
    EXPECT_EQ(Events.back().Kind, rpHide);
    for (std::size_t I = 1; I < Events.size(); ++I) {
      EXPECT_EQ(Events[I].Kind, I + 1 < Events.size() ? rpProgress : rpHide);
      EXPECT_GE(Events[I].Percent, Events[I - 1].Percent);
      EXPECT_GE(Events[I].Replaced, Events[I - 1].Replaced);
    }
    for (const TEvent& E : Events) {
      EXPECT_GE(E.Percent, 0);
      EXPECT_LE(E.Percent, 100);
      EXPECT_LE(E.Replaced, C.Replaced);
    }
    // 64 of the scope's lines passed when the first report comes.
    const int Lines = C.Selection ? 201 : 400;
    EXPECT_NEAR(Events.front().Percent, 64 * 100 / Lines, 1);
    Source->Undo();
    EXPECT_TRUE(Bytes() == Text);
  }
  // A run shorter than the wait shows nothing.
  Load(Text, true);
  TRow Row{"", "class", "klasse", Plain, Text, ""};
  Settings(Row, true, false);
  S->Scope = scGlobal;
  Events.clear();
  ReplaceAllEscapeAfterMs = 3600 * 1000;
  int Count = 0;
  Edit->ReplaceEx(Count);
  EXPECT_EQ(Count, 400);
  EXPECT_TRUE(Events.empty());
}

}  // namespace
