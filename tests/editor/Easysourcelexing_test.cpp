// Tests of the HTML highlighter inside an edit source: lines are lexed only as far as something asks for them,
// edits re-lex only what they must, and the lazily lexed styles equal those of lexing the whole text afresh.
#include "EditorTestSupport.h"

#include "editor/Easyeditorparser.h"
#include "editor/Easypainter.h"
#include "platform/classes/Streams.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Records which lines the source had lexed.
class TCountingParser : public TEasyEditorParser {
public:
  explicit TCountingParser(TComponent* AOwner) : TEasyEditorParser(AOwner) {}
  std::set<int> Lexed;
  int ParseString(int& State, const std::string& Line, int& Pos) override {
    Lexed.insert(CurrentLine);
    return TEasyEditorParser::ParseString(State, Line, Pos);
  }
};

// 20 lines of markup with an embedded style sheet and script, repeated.
std::string LargeDocument(int Blocks) {
  const std::string Block =
      "<div class=\"item\" id=\"d\">\n"
      "<p>Plain text &amp; more text</p>\n"
      "<p>More plain words here</p>\n"
      "<style type=\"text/css\">\n"
      "p { color: red; margin: 0 }\n"
      "</style>\n"
      "<script>\n"
      "var n = 1; // one\n"
      "</script>\n"
      "<!-- a comment\n"
      "     over two lines -->\n"
      "<ul>\n"
      "<li>one</li>\n"
      "<li>two</li>\n"
      "</ul>\n"
      "<p>Closing words of the block</p>\n"
      "<img src=\"a.png\" alt=\"a\">\n"
      "<p>x</p>\n"
      "<p>y</p>\n"
      "</div>\n";
  std::string Text;
  for (int I = 0; I < Blocks; ++I) {
    Text += Block;
  }
  return Text;
}

class SourceLexing : public ::testing::Test {
protected:
  void SetUp() override {
    TEasySourceOptions O = DefaultSourceOptions;
    O.Exclude(srHighlightUrls);  // only the highlighter writes styles here
    Source->SetOptions(O);
    Parser->LoadRulesFromFile(std::string(ZUBQ_SOURCE_DIR) + "/data/ParserRules/html.xs");
    std::unique_ptr<TStringStream> In(new TStringStream(LargeDocument(300)));
    Source->LoadFromStream(In.get());
    Source->SetParser(Parser.get());
    Parser->Lexed.clear();
  }
  // What an editor does before it paints rows First to Last.
  void Show(int First, int Last) {
    for (int Row = First; Row <= Last; ++Row) {
      Source->ParseToString(Row);
    }
  }
  std::set<int> Take() {
    std::set<int> R;
    R.swap(Parser->Lexed);
    return R;
  }
  static std::set<int> Range(int First, int Last) {
    std::set<int> R;
    for (int I = First; I <= Last; ++I) {
      R.insert(I);
    }
    return R;
  }
  TOwned<TEasyEditSource> Source{nullptr};
  TOwned<TCountingParser> Parser{nullptr};
};

TEST_F(SourceLexing, OnlyRequestedRowsAndWhatLeadsToThemAreLexed) {
  ASSERT_EQ(Source->Strings()->Count(), 6000);
  EXPECT_EQ(Parser->RulesError(), "");
  EXPECT_TRUE(Take().empty());  // attaching lexes nothing
  Show(0, 39);
  EXPECT_EQ(Take(), Range(0, 39));
  // Jumping to the middle lexes the lines in between (their states lead there) and nothing below the view.
  Show(3000, 3039);
  EXPECT_EQ(Take(), Range(40, 3039));
  Show(3000, 3039);
  EXPECT_TRUE(Take().empty());
}

TEST_F(SourceLexing, EditsInTheMiddleLexOnlyWhatTheyMust) {
  Show(3000, 3039);
  Take();
  // Typing that leaves the line's end state alone: that line only.
  Source->JumpTo(3, 3001);
  Source->InsertString("new ");
  EXPECT_EQ(Source->ParsedUpTo(), 3040) << "the lines below stay lexed";
  Show(3000, 3039);
  EXPECT_EQ(Take(), Range(3001, 3001));
  // Opening a comment changes the states below, down to the line where the block's own comment ends and the
  // states agree again (line 3010): the lines from there on keep their styles.
  Source->JumpTo(0, 3002);
  Source->InsertString("<!--");
  EXPECT_EQ(Source->ParsedUpTo(), 3002);
  Show(3000, 3039);
  EXPECT_EQ(Take(), Range(3002, 3009));
  EXPECT_EQ(Source->Strings()->GetData(3003, 1), Parser->GetStyleByName("tcomment"));
  // Opening one that is closed only below the view (line 3050) re-lexes down to the last visible row.
  Source->JumpTo(0, 3031);
  Source->InsertString("<!--");
  Show(3000, 3039);
  EXPECT_EQ(Take(), Range(3031, 3039));
  // Breaking a line marks everything below it, but only the visible rows are lexed.
  Source->JumpTo(2, 3020);
  Source->BreakString();
  Show(3000, 3039);
  const std::set<int> AfterBreak = Take();
  EXPECT_GE(*AfterBreak.begin(), 3020);
  EXPECT_LE(*AfterBreak.rbegin(), 3039);
  // Nothing asked for the rows below the view, so nothing lexed them; the first request there does.
  Show(5990, 5990);
  EXPECT_EQ(*Take().rbegin(), 5990);
}

TEST_F(SourceLexing, LazyStylesEqualAFreshLexingOfTheWholeText) {
  Show(0, 2000);
  Source->JumpTo(0, 1500);
  Source->InsertString("<!--");
  Source->JumpTo(5, 1510);
  Source->InsertString("-->");
  Source->JumpTo(0, 700);
  Source->BreakString();
  Source->JumpTo(0, 100);
  Source->DeleteString(3);
  TEasyStrings* Lines = Source->Strings();
  Show(0, Lines->Count() - 1);
  int State = 0;
  std::vector<int> Styles;
  for (int L = 0; L < Lines->Count(); ++L) {
    const std::string Text = Lines->GetStr(L);
    EasyLexLine(Parser.get(), State, Text, Styles);
    for (int C = 0; C < static_cast<int>(Text.size()); ++C) {
      ASSERT_EQ(static_cast<int16_t>(Lines->GetData(L, C + 1)), Styles[C]) << "line " << L << " column " << C + 1;
    }
    ASSERT_EQ(Lines->GetState(L), State) << "line " << L;
  }
}

// A view that jumps far down (Ctrl+End) lexes the lines above it only for their states: they are not lexed
// whole until shown or asked for, and then, as the rows shown, they have the styles and states of lexing the
// whole text afresh, also after an edit among them.
TEST_F(SourceLexing, AJumpDownLexesTheLinesAboveTheViewOnlyForTheirStates) {
  TEasyStrings* Lines = Source->Strings();
  auto ExpectFresh = [&](int First, int Last, const char* When) {
    int State = 0;
    std::vector<int> Styles;
    for (int L = 0; L <= Last; ++L) {
      const std::string Text = Lines->GetStr(L);
      EasyLexLine(Parser.get(), State, Text, Styles);
      if (L < First) {
        continue;
      }
      for (int C = 0; C < static_cast<int>(Text.size()); ++C) {
        ASSERT_EQ(static_cast<int16_t>(Lines->GetData(L, C + 1)), Styles[C]) << When << ": line " << L;
      }
      ASSERT_EQ(Lines->GetState(L), State) << When << ": line " << L;
    }
  };
  Source->ParseToString(39, 0);
  Take();
  Source->ParseToString(5999, 5960);
  EXPECT_EQ(Take(), Range(40, 5999));
  EXPECT_FALSE(Lines->IsParsed(3000));
  EXPECT_TRUE(Lines->IsParsed(5960));
  ExpectFresh(5960, 5999, "at the end");
  // A comment opened among the lines lexed for their states changes the states down to where it is closed.
  Source->JumpTo(0, 3002);
  Source->InsertString("<!--");
  Source->ParseToString(3039, 3000);
  ExpectFresh(3000, 3039, "after the edit");
  Source->ParseToString(5999, 5960);
  ExpectFresh(5960, 5999, "at the end again");
  // Asking for a line without a view gives every line before it its styles.
  Source->ParseToString(Lines->Count() - 1);
  ExpectFresh(0, Lines->Count() - 1, "all lines");
}

// The undo of many edits in one step, as of a Replace All, lexes each line it changed once for its state at its
// end; a view far down then lexes only its own changed rows (the states above it are known), and every line has the styles
// and states of lexing the whole text afresh, also when the undo changes the states of the lines below an edit.
TEST_F(SourceLexing, TheUndoOfManyEditsLexesTheLinesItChangedOnce) {
  TEasyStrings* Lines = Source->Strings();
  auto ExpectFresh = [&](const char* When) {
    int State = 0;
    std::vector<int> Styles;
    Source->ParseToString(Lines->Count() - 1);
    for (int L = 0; L < Lines->Count(); ++L) {
      const std::string Text = Lines->GetStr(L);
      EasyLexLine(Parser.get(), State, Text, Styles);
      for (int C = 0; C < static_cast<int>(Text.size()); ++C) {
        ASSERT_EQ(static_cast<int16_t>(Lines->GetData(L, C + 1)), Styles[C]) << When << ": line " << L;
      }
      ASSERT_EQ(Lines->GetState(L), State) << When << ": line " << L;
    }
  };
  struct TCase {
    const char* Put;  // put at the start of every block's first line
    bool StatesChange;
    bool Break;  // a line broken in the middle of the step and two others joined, the count kept
  };
  for (const TCase& Case : {TCase{"<b>", false, false}, TCase{"<!--", true, false}, TCase{"<b>", true, true}}) {
    SCOPED_TRACE(Case.Put);
    Source->ParseToString(Lines->Count() - 1);
    const std::string Before = Lines->Text();
    std::set<int> Changed;
    Source->LockUndo();
    for (int L = 100; L < 2000; L += 20) {
      Source->JumpTo(0, L);
      Source->InsertString(Case.Put);
      Changed.insert(L);
      if (Case.Break && L == 1000) {
        Source->JumpTo(4, 1009);  // "<!--| a comment"
        Source->BreakString();
        Source->JumpTo(0, 1500);
        Source->JoinStrings();
      }
    }
    Source->UnlockUndo();
    Source->ParseToString(Lines->Count() - 1);
    Take();
    Source->Undo();
    ASSERT_EQ(Lines->Text(), Before);
    if (!Case.StatesChange) {
      EXPECT_EQ(Take(), Changed);
      // The rows shown that the undo's range marked are lexed again, whole, and no line above them.
      Source->ParseToString(1999, 1960);
      EXPECT_EQ(Take(), Range(1960, 1980));
    }
    ExpectFresh("after the undo");
  }
}

// Live spelling checks text, never markup: tag and attribute names, attribute values (the addresses and file
// names in them too) and the parts of addresses in the text, whether addresses are highlighted or not.
TEST(SourceLexingHtml, LiveSpellingChecksTextAndLeavesMarkupAndAddressesAlone) {
  for (const bool Urls : {true, false}) {
    SCOPED_TRACE(Urls ? "addresses highlighted" : "addresses not highlighted");
    TOwned<TEasyEditSource> Source(nullptr);
    TOwned<TEasyEditorParser> Parser(nullptr);
    Parser->LoadRulesFromFile(std::string(ZUBQ_SOURCE_DIR) + "/data/ParserRules/html.xs");
    TEasySourceOptions O = DefaultSourceOptions;
    O.Include(srLiveSpell);
    if (Urls) {
      O.Include(srHighlightUrls);
    } else {
      O.Exclude(srHighlightUrls);
    }
    Source->SetOptions(O);
    const std::set<std::string> Known{"p", "x", "see", "and", "a", "b"};
    Source->OnWordSpell = [&](TObject*, const std::string& Word, bool& Correct) { Correct = Known.count(Word) > 0; };
    std::unique_ptr<TStringStream> In(
        new TStringStream("<p clas=\"x\" title=\"titel\"><a href=\"site.css\">Helo</a> see "
                          "http://www.example.com/page.html and mail@example.org <!-- commnt --></p>\n"
                          "<link rel=\"stylesheet\" href=\"../js/app.js\"\n  media=\"screen print\"><b>Wrld</b>\n"));
    Source->LoadFromStream(In.get());
    Source->SetParser(Parser.get());
    Source->ParseToString(2);
    TEasyStrings* L = Source->Strings();
    auto Marked = [&](int Line, const std::string& Needle) {
      const std::string Text = L->GetStr(Line);
      const auto At = Text.find(Needle);
      EXPECT_NE(At, std::string::npos) << Needle;
      const Word Code = static_cast<Word>(L->GetData(Line, static_cast<int>(At) + 1));
      return Code >= EasyMisspelledStyle && Code != 0xFFFF;
    };
    for (const char* Word : {"Helo", "commnt"}) {
      EXPECT_TRUE(Marked(0, Word)) << Word << ": text and comments are checked";
    }
    EXPECT_TRUE(Marked(2, "Wrld"));
    for (const char* Word : {"clas", "titel", "site", "css", "http", "example", "page", "html", "mail", "org"}) {
      EXPECT_FALSE(Marked(0, Word)) << Word;
    }
    for (const char* Word : {"stylesheet", "js", "app"}) {
      EXPECT_FALSE(Marked(1, Word)) << Word;
    }
    for (const char* Word : {"media", "screen", "print"}) {
      EXPECT_FALSE(Marked(2, Word)) << Word << ": inside a tag that began on the line above";
    }
  }
}

}  // namespace
