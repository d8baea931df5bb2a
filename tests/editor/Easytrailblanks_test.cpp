// The blanks at the end of lines: which moves, finds, replacements, edits and undos remove them, on UTF-8 lines
// with tabs kept, with and without word wrap, and with "leave trailing spaces" on and off.
#include "tests/editor/FindTestSupport.h"

#include "platform/win/VirtualKeys.h"

#include <functional>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A wrapped last line that ends in blanks.
const std::string LongLine = [] {
  // Forty pieces of 10 characters and one more blank make 401, so the line ends in two blanks, the
  // last piece's own and the added one.
  std::string S;
  for (int I = 0; I < 40; ++I) {
    S += "long\tword ";
  }
  return S + " ";
}();

const Lines Original = {"keep  ", "\t<pre>two ", "caf\xC3\xA9 \xE4\xB8\xAD  \t", "</pre>", LongLine};

// Declared ahead because TrailCase holds a step that takes the fixture, while the fixture takes
// TrailCase as its parameter type.
class TrailBlanks;

struct TrailCase {
  const char* Name;
  bool Leave;  // "leave trailing spaces"
  bool Wrap;
  bool Edits;  // the steps change the text (an undone change leaves the document modified)
  std::function<void(TrailBlanks&)> Steps;
  Lines Expected;
};

// The using lines stand in the public part so that the steps, which are lambdas outside the class,
// can reach Edit and S.
class TrailBlanks : public FindTest, public ::testing::WithParamInterface<TrailCase> {
public:
  using FindTest::Edit;
  using FindTest::S;
  void SetUp() override {
    FindTest::SetUp();
    Edit->SetFocus();
    Harness::RunUntilIdle();
  }
  TCustomEasyEditSource* Source() { return Edit->GetEditSource(); }
  void Key(WORD Vk, Harness::TMods Mods = {}) {
    Harness::KeyPress(Vk, Mods);
    Harness::RunUntilIdle();
  }
  void Type(const std::string& Text) {
    Harness::TypeText(Text);
    Harness::RunUntilIdle();
  }
  void Down(int Times) {
    for (int I = 0; I < Times; ++I) {
      Key(VK_DOWN);
    }
  }
  void Up(int Times) {
    for (int I = 0; I < Times; ++I) {
      Key(VK_UP);
    }
  }
  // The caret after the last character of line Y (its blanks included).
  void EndOf(int Y) { Source()->JumpTo(Source()->LineLength(Y), Y); }
  // The caret after character Index (0-based, stored characters) of line Y.
  void At(int Index, int Y) { Source()->JumpTo(Source()->GetRealPos(Y, Index), Y); }
  Lines Stored() {
    Lines L;
    for (int I = 0; I < Edit->GetLines()->Count(); ++I) {
      L.push_back(Edit->GetLines()->GetStr(I));
    }
    return L;
  }
  static Harness::TMods Ctrl() { return Harness::TMods{false, true, false}; }
};

// A break follows each line, the last included; the check after loading shows that this adds no
// sixth, empty line.
std::string Joined(const Lines& L) {
  std::string S;
  for (const std::string& Line : L) {
    S += Line + "\r\n";
  }
  return S;
}

// Takes the list by value, so Original stays as it is and calls can be nested to change two lines.
Lines With(Lines L, int Y, const std::string& Text) {
  L[static_cast<std::size_t>(Y)] = Text;
  return L;
}

// Loads the lines under the case's options, runs its steps, compares the stored lines, then undoes
// until nothing is left. The blanks taken off must therefore be in the undo list too, or the last
// comparison fails.
TEST_P(TrailBlanks, OnlyBlanksAnEditLeftGoAndUndoGivesEveryByteBack) {
  const TrailCase& C = GetParam();
  TEasySourceOptions O = Edit->GetSourceOptions();
  O.Include(srLeaveTabs);
  // The case that presses Return relies on this to get an indented line.
  O.Include(srAutoIndent);
  if (C.Leave) {
    O.Include(srLeaveTrailSpaces);
  } else {
    O.Exclude(srLeaveTrailSpaces);
  }
  Edit->SetSourceOptions(O);
  Edit->SetUtf8(true);
  Edit->SetWordWrap(C.Wrap);
  SetText(Joined(Original));
  Harness::RunUntilIdle();
  ASSERT_EQ(Stored(), Original);
  if (C.Wrap) {
    // Without a wrapped line the steps that move by rows would test nothing beyond the unwrapped
    // ones.
    ASSERT_GT(Edit->WrapLineCount(), Edit->LineCount()) << "the last line wraps";
  }
  C.Steps(*this);
  EXPECT_EQ(Stored(), C.Expected);
  if (!C.Edits) {
    EXPECT_FALSE(Source()->Modified) << "nothing was changed";
  }
  while (Source()->UndoAvailable()) {
    Source()->Undo();
  }
  EXPECT_EQ(Stored(), Original) << "undo gives back every byte";
}

const TrailCase Cases[] = {
    {"DownOverEveryLineChangesNothing", false, false, false, [](TrailBlanks& T) { T.Down(5); }, Original},
    {"UpPageAndDocumentMovesChangeNothing", false, false, false,
     [](TrailBlanks& T) {
       T.Key(VK_END, TrailBlanks::Ctrl());
       T.Up(4);
       T.Key(VK_NEXT);
       T.Key(VK_PRIOR);
       T.Key(VK_HOME, TrailBlanks::Ctrl());
     },
     Original},
    {"FindingChangesNothing", false, false, false,
     [](TrailBlanks& T) {
       T.S->TextToFind = "pre";
       T.S->Origin = sgEntireScope;
       EXPECT_TRUE(T.Edit->Find());
       T.Edit->FindNext(TCustomEasyEdit::DlgFind);
       T.S->TextToFind = "word";
       T.S->Origin = sgFromCursor;
       T.Edit->FindNext(TCustomEasyEdit::DlgFind);
       EXPECT_EQ(T.Edit->GetCurrentPosition().Y, 4);
     },
     Original},
    {"ReplacingElsewhereOnTheLinesKeepsTheirBlanks",
     false,
     false,
     true,
     [](TrailBlanks& T) {
       T.S->TextToFind = "p";  // one match right before a line's blanks
       T.S->ReplaceWith = "P";
       T.S->Origin = sgEntireScope;
       T.S->PromptOnReplace = false;
       T.S->ReplaceAll = true;
       int Count = 0;
       T.Edit->ReplaceEx(Count);
       // The words keep and pre, the latter in two tags, hold one p each time; the other two lines
       // hold none.
       EXPECT_EQ(Count, 3);
     },
     {"keeP  ", "\t<Pre>two ", Original[2], "</Pre>", Original[4]}},
    {"ABlankTypedAtTheEndGoesWhenTheLineIsLeft", false, false, true,
     [](TrailBlanks& T) {
       T.EndOf(0);
       // The line is now "keep  !  ". Leaving it drops the two blanks after the mark, while those
       // before it are no longer at the end and stay.
       T.Type("!  ");
       T.Down(1);
     },
     With(Original, 0, "keep  !")},
    {"TypingAnywhereOnTheLineLetsItsBlanksGo", false, false, true,
     [](TrailBlanks& T) {
       T.At(1, 0);
       T.Type("x");
       T.Down(2);
       // The index counts stored bytes: caf is 3, the accented letter 2, the blank 1 and the CJK
       // character 3, which makes 9.
       T.At(9, 2);  // after the CJK character
       T.Type("y");
       T.Up(1);
     },
     With(With(Original, 0, "kxeep"), 2, "caf\xC3\xA9 \xE4\xB8\xADy")},
    {"AnAutoIndentedEmptyLineLeftBehindGoes",
     false,
     false,
     true,
     [](TrailBlanks& T) {
       T.EndOf(1);
       T.Key(VK_RETURN);
       const std::string Indent = T.Stored()[2];
       // A failed ASSERT returns from this lambda only; the test goes on with its own checks after
       // the steps.
       ASSERT_TRUE(!Indent.empty() && Indent.find_first_not_of(' ') == std::string::npos) << "indented";
       T.Down(1);
     },
     {"keep  ", "\t<pre>two", "", Original[2], "</pre>", Original[4]}},
    {"DeletingTheLastWordLeavesNoBlankBehind", false, false, true,
     [](TrailBlanks& T) {
       // A tab, the five characters of the tag and three of the word make 9. Three backspaces
       // leave the tag and the old blank, which goes as the caret moves up.
       T.At(9, 1);  // after "two"
       T.Key(VK_BACK);
       T.Key(VK_BACK);
       T.Key(VK_BACK);
       T.Up(1);
     },
     With(Original, 1, "\t<pre>")},
    {"BlanksAndATabTypedOverAfterUtf8Go", false, false, true,
     [](TrailBlanks& T) {
       T.EndOf(2);
       T.Type(" ");
       T.Down(1);
     },
     With(Original, 2, "caf\xC3\xA9 \xE4\xB8\xAD")},
    {"AnUndoneEditLeavesTheLineAsItWas", false, false, true,
     [](TrailBlanks& T) {
       T.EndOf(0);
       T.Key(VK_BACK);
       // The edit is undone before the line is left, so the line counts as unedited and keeps both
       // blanks.
       ASSERT_EQ(T.Stored()[0], "keep ");
       T.Source()->Undo();
       T.Down(1);
     },
     Original},
    {"LeaveTrailingSpacesKeepsTypedBlanks", true, false, true,
     [](TrailBlanks& T) {
       T.EndOf(0);
       T.Type("!  ");
       T.Down(2);
       T.EndOf(2);
       T.Type(" ");
       T.Up(1);
     },
     With(With(Original, 0, "keep  !  "), 2, Original[2] + " ")},
    {"DownThroughWrappedRowsChangesNothing", false, true, false, [](TrailBlanks& T) { T.Down(12); }, Original},
    {"AWrappedLineIsLeftOnlyWhenItsLastRowIs", false, true, true,
     [](TrailBlanks& T) {
       T.Key(VK_END, TrailBlanks::Ctrl());
       T.Type("!  ");
       T.Up(1);
       EXPECT_EQ(T.Edit->GetCurrentPosition().Y, 4) << "a row above on the same line";
       EXPECT_EQ(T.Stored()[4], LongLine + "!  ");
       T.Key(VK_HOME, TrailBlanks::Ctrl());
     },
     With(Original, 4, LongLine + "!")},
};

INSTANTIATE_TEST_SUITE_P(Cases, TrailBlanks, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TrailCase>& I) { return std::string(I.param.Name); });

}  // namespace
