// Tests of the search settings with patterns: the pattern branch of the search step, empty matches that must
// still make progress, steps that follow one another, a host's own matcher, and every setting surviving a restart.
#include "editor/Easyregexpr.h"
#include "editor/Easysettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

class PatternSearch : public ::testing::Test {
protected:
  void SetUp() override {
    Saved = SettingsFileName();
    File = std::filesystem::temp_directory_path().string() + "/EasyPatternSearch_test_" +
           std::to_string(::getpid()) + ".txt";
    std::remove(File.c_str());
    SettingsFileName() = File;
    Lines.reset(new TEasyStrings);
  }
  void TearDown() override {
    OnGetGlobalFindRoutine = nullptr;
    std::remove(File.c_str());
    SettingsFileName() = Saved;
  }
  std::unique_ptr<TEasySearchSettings> Settings(const std::string& Pattern) {
    std::unique_ptr<TEasySearchSettings> S(new TEasySearchSettings);
    S->RegularExpr = true;
    S->TextToFind = Pattern;
    return S;
  }
  std::string Saved;
  std::string File;
  std::unique_ptr<TEasyStrings> Lines;
};

TEST_F(PatternSearch, FindsMatchesWithTheirLengthsBothWays) {
  Lines->Add("id = 42;");
  Lines->Add("Total: 7 AB");
  auto S = Settings("[0-9]+");
  TPoint Pos{1, 0};
  int Len = 0;
  ASSERT_TRUE(S->Search(Lines.get(), Pos, Len, DelimSet));
  EXPECT_EQ(Pos, (TPoint{6, 0}));
  EXPECT_EQ(Len, 2);
  Pos.X += Len;
  ASSERT_TRUE(S->Search(Lines.get(), Pos, Len, DelimSet));
  EXPECT_EQ(Pos, (TPoint{8, 1}));
  // Backward from the end of the second line finds the 7 again, then the 42.
  S->Direction = srBackward;
  Pos = TPoint{11, 1};
  ASSERT_TRUE(S->Search(Lines.get(), Pos, Len, DelimSet));
  EXPECT_EQ(Pos, (TPoint{8, 1}));
  Pos.X -= 1;
  ASSERT_TRUE(S->Search(Lines.get(), Pos, Len, DelimSet));
  EXPECT_EQ(Pos, (TPoint{7, 0}));  // the last start that still matches: "2"
  EXPECT_EQ(Len, 1);
  // Case folding follows CaseSensitive.
  auto Folded = Settings("ab");
  Pos = TPoint{1, 0};
  EXPECT_TRUE(Folded->Search(Lines.get(), Pos, Len, DelimSet));
  EXPECT_EQ(Pos, (TPoint{10, 1}));
  Folded->CaseSensitive = true;
  Pos = TPoint{1, 0};
  EXPECT_FALSE(Folded->Search(Lines.get(), Pos, Len, DelimSet));
}

TEST_F(PatternSearch, LineStartsAreFoundOneAfterAnother) {
  Lines->Add("first");
  Lines->Add("");
  Lines->Add("third");
  auto S = Settings("^");
  TPoint Pos{1, 0};
  int Len = -1;
  std::vector<int> Found;
  while (S->Search(Lines.get(), Pos, Len, DelimSet) && Found.size() < 5) {
    EXPECT_EQ(Len, 0);
    EXPECT_EQ(Pos.X, 1);
    Found.push_back(Pos.Y);
  }
  EXPECT_EQ(Found, (std::vector<int>{1, 2}));  // never the line where the search started, never one twice
}

TEST_F(PatternSearch, AnEmptyMatchIsFoundWhereItIsUpToTheLineEnd) {
  Lines->Add("ab");
  Lines->Add("c");
  auto S = Settings("x*");
  TPoint Pos{1, 0};
  int Len = -1;
  ASSERT_TRUE(S->Search(Lines.get(), Pos, Len, DelimSet));
  EXPECT_EQ(Len, 0);
  EXPECT_EQ(Pos, (TPoint{1, 0}));  // before the first character
  Pos = TPoint{3, 0};
  ASSERT_TRUE(S->Search(Lines.get(), Pos, Len, DelimSet));
  EXPECT_EQ(Len, 0);
  EXPECT_EQ(Pos, (TPoint{3, 0}));  // after the last one
  // A set that must take a character takes none at the line's end.
  auto Set = Settings("[^a ]");
  Pos = TPoint{3, 0};
  ASSERT_TRUE(Set->Search(Lines.get(), Pos, Len, DelimSet));
  EXPECT_EQ(Pos, (TPoint{1, 1}));
  EXPECT_EQ(Len, 1);
}

TEST_F(PatternSearch, AHostMatcherTakesOver) {
  Lines->Add("abc");
  int Calls = 0;
  OnGetGlobalFindRoutine = [&](TEasySearchSettings*) -> TEasyMatchFunc {
    return [&](const std::string&, int& X, int& Length, bool) {
      ++Calls;
      X = 3;
      Length = 1;
      return true;
    };
  };
  auto S = Settings("a**");  // never compiled: the host's matcher decides
  TPoint Pos{1, 0};
  int Len = 0;
  EXPECT_TRUE(S->Search(Lines.get(), Pos, Len, DelimSet));
  EXPECT_EQ(Pos, (TPoint{3, 0}));
  EXPECT_EQ(Calls, 1);
  OnGetGlobalFindRoutine = nullptr;
  EXPECT_THROW(S->Search(Lines.get(), Pos, Len, DelimSet), EEasyRegExprError);
}

// The matcher is kept from one search step to the next: each step must still see its own pattern, case, encoding
// and the lines as they are now, a bad pattern must still raise, and a very long line must still be searched whole.
TEST_F(PatternSearch, StepAfterStepFollowsThePatternItsOptionsAndTheLines) {
  Lines->Add("caf\xC3\xA9 CAF\xC3\x89 x");
  auto S = Settings("caf[\xC3\xA9]");
  struct TStep {
    bool CaseSensitive;
    bool Utf8;
    int From;
    bool Found;
    int X;
    int Len;
  };
  const TStep Steps[] = {
      {false, true, 1, true, 1, 5},  // read as characters: "é" is one, a match takes its two bytes
      {false, true, 2, true, 7, 5},  // the upper case too
      {true, true, 2, false, 0, 0},  {true, true, 1, true, 1, 5},
      {true, false, 1, true, 1, 4},  // read as bytes: the set takes the first byte of "é"
      {false, false, 2, true, 7, 4}, {false, true, 2, true, 7, 5},
  };
  for (const TStep& T : Steps) {
    SCOPED_TRACE(testing::Message() << "case " << T.CaseSensitive << " utf8 " << T.Utf8 << " from " << T.From);
    S->CaseSensitive = T.CaseSensitive;
    TPoint Pos{T.From, 0};
    int Len = 0;
    EXPECT_EQ(S->Search(Lines.get(), Pos, Len, DelimSet, T.Utf8), T.Found);
    if (T.Found) {
      EXPECT_EQ(Pos, (TPoint{T.X, 0}));
      EXPECT_EQ(Len, T.Len);
    }
  }
  // The line changed between two steps, to a text of the same length.
  Lines->Put(0, "x Caf\xC3\xA9 CAF\xC3\x89");
  S->CaseSensitive = false;
  TPoint Pos{1, 0};
  int Len = 0;
  ASSERT_TRUE(S->Search(Lines.get(), Pos, Len, DelimSet, true));
  EXPECT_EQ(Pos, (TPoint{3, 0}));
  // Another pattern, a bad one, then the first again.
  S->TextToFind = "x";
  Pos = TPoint{2, 0};
  EXPECT_FALSE(S->Search(Lines.get(), Pos, Len, DelimSet, true));
  S->TextToFind = "caf[";
  Pos = TPoint{1, 0};
  EXPECT_THROW(S->Search(Lines.get(), Pos, Len, DelimSet, true), EEasyRegExprError);
  EXPECT_THROW(S->Search(Lines.get(), Pos, Len, DelimSet, true), EEasyRegExprError);
  S->TextToFind = "caf[\xC3\xA9]";
  Pos = TPoint{4, 0};
  ASSERT_TRUE(S->Search(Lines.get(), Pos, Len, DelimSet, true));
  EXPECT_EQ(Pos, (TPoint{9, 0}));
  // A line of over a megabyte, searched step after step.
  const std::string Long = std::string(1500000, 'a') + "caf\xC3\xA9 ";
  Lines->Put(0, Long);
  Lines->Add("Caf\xC3\xA9");
  Pos = TPoint{1, 0};
  ASSERT_TRUE(S->Search(Lines.get(), Pos, Len, DelimSet, true));
  EXPECT_EQ(Pos, (TPoint{1500001, 0}));
  Pos.X += Len;
  ASSERT_TRUE(S->Search(Lines.get(), Pos, Len, DelimSet, true));
  EXPECT_EQ(Pos, (TPoint{1, 1}));
  Pos = TPoint{1000, 0};
  ASSERT_TRUE(S->Search(Lines.get(), Pos, Len, DelimSet, true));
  EXPECT_EQ(Pos, (TPoint{1500001, 0}));
}

TEST_F(PatternSearch, EverySettingSurvivesARestart) {
  {
    auto S = Settings("[a-z]+ \"x\"");
    S->ReplaceWith = "y=1";
    S->PromptOnReplace = false;
    S->CaseSensitive = true;
    S->WholeWordsOnly = true;
    S->Direction = srBackward;
    S->Scope = scSelectedText;
    S->Origin = sgFromCursor;
    S->ShowNotFound = false;
    S->ReplaceAll = true;
    S->InReplace = true;
    S->FirstSearch = true;
    S->GotoLineNumber = 1234;
  }
  std::unique_ptr<TEasySearchSettings> R(new TEasySearchSettings);
  EXPECT_EQ(R->TextToFind, "[a-z]+ \"x\"");
  EXPECT_EQ(R->ReplaceWith, "y=1");
  EXPECT_FALSE(R->PromptOnReplace);
  EXPECT_TRUE(R->CaseSensitive);
  EXPECT_TRUE(R->WholeWordsOnly);
  EXPECT_TRUE(R->RegularExpr);
  EXPECT_EQ(R->Direction, srBackward);
  EXPECT_EQ(R->Scope, scSelectedText);
  EXPECT_EQ(R->Origin, sgFromCursor);
  EXPECT_FALSE(R->ShowNotFound);
  EXPECT_TRUE(R->ReplaceAll);
  EXPECT_TRUE(R->InReplace);
  EXPECT_TRUE(R->FirstSearch);
  EXPECT_EQ(R->GotoLineNumber, 1234);
}

}  // namespace
