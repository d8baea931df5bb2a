// Replace All inside long lines, its undo and its redo: every byte and the caret come back as they were, with tabs
// kept or not, in UTF-8, with word wrap and styles, over one long line or several lines between short ones; and
// the step of many edits in one long line is kept as one change of that line.
#include "tests/editor/FindTestSupport.h"

#include "editor/Easyeditsource.h"

#include <string>
#include <vector>

namespace {

// Every Find in Text replaced by With, left to right, as sed's s/Find/With/g does on each line.
std::string ReplaceEvery(const std::string& Text, const std::string& Find, const std::string& With) {
  std::string Out;
  std::size_t At = 0;
  for (std::size_t Next; (Next = Text.find(Find, At)) != std::string::npos; At = Next + Find.size()) {
    Out.append(Text, At, Next - At);
    Out += With;
  }
  Out.append(Text, At, std::string::npos);
  return Out;
}

// Whether A and B are the same text; else where they first differ, without printing long lines whole.
::testing::AssertionResult SameText(const std::string& A, const std::string& B) {
  if (A == B) {
    return ::testing::AssertionSuccess();
  }
  std::size_t At = 0;
  while (At < A.size() && At < B.size() && A[At] == B[At]) {
    ++At;
  }
  return ::testing::AssertionFailure() << "the texts (" << A.size() << " and " << B.size()
                                       << " bytes) differ from byte " << At << ": [" << A.substr(At, 40) << "] ["
                                       << B.substr(At, 40) << "]";
}

// A line of about Size bytes: a tag holding Find after a tab every so often, UTF-8 text in between.
std::string LongLine(std::size_t Size, const std::string& Piece) {
  std::string Line = "\t<p>";
  while (Line.size() < Size) {
    Line += Piece;
  }
  return Line + "</p>";
}

class LongLineReplace : public FindTest {
protected:
  void SetUp() override {
    FindTest::SetUp();
    Source = Edit->GetEditSource();
    S->ShowNotFound = false;
    S->Origin = sgEntireScope;
    S->Direction = srForward;
    S->PromptOnReplace = false;
    S->RegularExpr = false;
  }
  std::string StoredText() {
    std::string T;
    for (int I = 0; I < Edit->GetLines()->Count(); ++I) {
      T += Edit->GetLines()->GetStr(I) + "\r\n";
    }
    return T;
  }
  TCustomEasyEditSource* Source = nullptr;
};

TEST_F(LongLineReplace, UndoAndRedoGiveBackEveryByteAndTheCaret) {
  const std::string Tagged = "<span class=\"x\">caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC</span>\t";
  const std::string Short = "<b class=\"y\">class</b>";
  struct TCase {
    const char* Name;
    std::string Text;
    std::string Find, With;
    bool Utf8Only = false;  // the texts are UTF-8 characters, which another code page holds otherwise
  } Cases[] = {
      {"one long line, longer text", "<html>\r\n" + LongLine(20000, Tagged) + "\r\n</html>\r\n", "class", "klasse"},
      {"one long line, shorter text", "<html>\r\n" + LongLine(20000, Tagged) + "\r\n</html>\r\n", "class", "k"},
      {"one long line, text removed", LongLine(9000, Tagged) + "\r\n", "class=", ""},
      {"one long line, multibyte text", LongLine(9000, Tagged) + "\r\n", "\xC3\xA9", "\xC3\xA8\xC3\xA8", true},
      {"long lines between short ones",
       Short + "\r\n" + LongLine(9000, Tagged) + "\r\n" + Short + "\r\n" + LongLine(5000, Tagged) + "\r\n" + Short +
           "\r\n",
       "class", "klasse"},
      {"a match at each end", "class" + LongLine(9000, Tagged) + "class\r\n", "class", "CLASS"},
  };
  for (const TCase& C : Cases) {
    for (bool Tabs : {false, true}) {
      for (bool Utf8 : {false, true}) {
        if (C.Utf8Only && !Utf8) {
          continue;
        }
        for (bool Wrap : {false, true}) {
          SCOPED_TRACE(std::string(C.Name) + (Tabs ? ", tabs kept" : "") + (Utf8 ? ", UTF-8" : "") +
                       (Wrap ? ", word wrap" : ""));
          TEasySourceOptions O = Source->Options();
          Tabs ? O.Include(srLeaveTabs) : O.Exclude(srLeaveTabs);
          Source->SetOptions(O);
          Edit->SetUtf8(Utf8);
          Edit->SetWordWrap(Wrap);
          Source->SetParser(Wrap ? HtmlParser() : nullptr);
          SetText(C.Text);
          const std::string Before = StoredText();
          MoveTo(3, 0);
          const TPoint CaretBefore = Caret();
          S->TextToFind = C.Find;
          S->ReplaceWith = C.With;
          S->ReplaceAll = true;
          S->FirstSearch = true;
          int Count = 0;
          Edit->ReplaceEx(Count);
          Harness::RunUntilIdle();
          const std::string After = StoredText();
          const TPoint CaretAfter = Caret();
          ASSERT_TRUE(SameText(After, ReplaceEvery(Before, C.Find, C.With)));
          EXPECT_GT(Count, 100);
          // A long line's many edits are one change of the line in the step.
          EXPECT_LT(Source->UndoList()->Count(), 40);
          for (int Round = 0; Round < 2; ++Round) {
            Edit->Undo();
            Harness::RunUntilIdle();
            ASSERT_TRUE(SameText(StoredText(), Before));
            EXPECT_EQ(Caret(), CaretBefore);
            Edit->Redo();
            Harness::RunUntilIdle();
            ASSERT_TRUE(SameText(StoredText(), After));
            EXPECT_EQ(Caret(), CaretAfter);
          }
          Edit->Undo();
          EXPECT_TRUE(SameText(StoredText(), Before));
        }
      }
    }
  }
}

// A bookmark between the matches of a long line stands on its character again after the undo.
TEST_F(LongLineReplace, ABookmarkInTheLineComesBackToItsCharacter) {
  const std::string Piece = "<span class=\"x\">caf\xC3\xA9</span>\t";
  SetText(LongLine(9000, Piece) + "\r\n");
  const std::string Before = StoredText();
  const int Column = static_cast<int>(Before.find("caf", 4000));
  Source->SetBookMark(1, TPoint{Column, 0});
  TPoint Mark{};
  ASSERT_TRUE(Source->FindBookMark(1, Mark));
  const TPoint Marked = Mark;
  S->TextToFind = "class";
  S->ReplaceWith = "klasse";
  S->ReplaceAll = true;
  S->FirstSearch = true;
  int Count = 0;
  Edit->ReplaceEx(Count);
  EXPECT_GT(Count, 100);
  Edit->Undo();
  EXPECT_TRUE(SameText(StoredText(), Before));
  ASSERT_TRUE(Source->FindBookMark(1, Mark));
  EXPECT_EQ(Mark, Marked);
}

// A few edits in a long line, and edits in short lines, are kept as they were made.
TEST_F(LongLineReplace, FewEditsAndShortLinesKeepTheirOwnRecords) {
  const std::string Line = LongLine(9000, "<i>a</i> ") + " class";
  SetText("class x class\r\n" + Line + "\r\n");
  const std::string Before = StoredText();
  S->TextToFind = "class";
  S->ReplaceWith = "klasse";
  S->ReplaceAll = true;
  S->FirstSearch = true;
  int Count = 0;
  Edit->ReplaceEx(Count);
  EXPECT_EQ(Count, 3);
  const std::string After = StoredText();
  EXPECT_TRUE(SameText(After, ReplaceEvery(Before, "class", "klasse")));
  Edit->Undo();
  EXPECT_TRUE(SameText(StoredText(), Before));
  Edit->Redo();
  EXPECT_TRUE(SameText(StoredText(), After));
}

}  // namespace
