// Tests of the component's pattern language: compiling, anchored matching, searching and the error texts.
#include "editor/Easyregexpr.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

#include <string>

namespace {

// Name becomes part of the test's name through the lambda that ends the table, so within one table
// it has to be unique and made of letters, digits and underscores.
struct MatchCase {
  const char* Name;
  const char* Pattern;
  bool CaseSensitive;
  const char* Text;
  // Handed straight to StringMatch to say whether the text begins a line: "^a" matches "a" when
  // this is true and is refused when it is false.
  bool LineStart;
  bool Matches;
  int Length;  // checked only when it matches
};

// Holds no state; each row of the table becomes a test of its own, so one failing pattern does not
// hide the rest.
class RegExprMatch : public ::testing::TestWithParam<MatchCase> {};

// The length starts at -1, a value no row expects, so a match that forgot to set it would fail.
// After a refused match the length is not compared; the 0 in those rows is only a filler.
TEST_P(RegExprMatch, AnchoredMatchAndLength) {
  const MatchCase& C = GetParam();
  TEasyRegExpr R(C.Pattern, C.CaseSensitive);
  int Length = -1;
  EXPECT_EQ(R.StringMatch(std::string(C.Text), C.LineStart, Length), C.Matches);
  if (C.Matches) {
    EXPECT_EQ(Length, C.Length);
  }
}

// Braces group, "!" negates, "#" gives a character by its code, and "|" makes the element before
// it optional instead of separating alternatives: "a|b" takes "b" with length 1 and "ab" with
// length 2. "a*ab" on "aaab" lets the star take three letters, then give one back, for length 4.
// "{a{bc}*}+d" on "abcbcad" takes "abcbc", then "a", then "d", for length 7. A negated group takes
// as many characters as the group would: "x!{ab}" on "xac" has length 3. An empty match is
// reported with length 1 here, while FindString reports 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegExprMatch,
    ::testing::Values(
        // A quantifier after a plain character repeats that character only.
        MatchCase{"StarRepeatsLastCharNone", "ab*", false, "a", false, true, 1},
        MatchCase{"StarRepeatsLastCharOne", "ab*", false, "ab", false, true, 2},
        MatchCase{"StarRepeatsLastCharMany", "ab*", false, "abbbx", false, true, 4},
        MatchCase{"StarDoesNotRepeatPair", "ab*", false, "abab", false, true, 2},
        MatchCase{"GroupStarNone", "{ab}*c", false, "c", false, true, 1},
        MatchCase{"GroupStarOne", "{ab}*c", false, "abc", false, true, 3},
        MatchCase{"GroupStarTwo", "{ab}*c", false, "ababc", false, true, 5},
        MatchCase{"GroupStarNoTail", "{ab}*c", false, "abab", false, false, 0},
        MatchCase{"OptionalAbsent", "a|b", false, "b", false, true, 1},
        MatchCase{"OptionalPresent", "a|b", false, "ab", false, true, 2},
        MatchCase{"PlusNeedsOne", "a+", false, "b", false, false, 0},
        MatchCase{"PlusGreedy", "a+", false, "aaab", false, true, 3},
        MatchCase{"RangeFoldsCase", "[a-c]", false, "B", false, true, 1},
        MatchCase{"RangeCaseSensitive", "[a-c]", true, "B", false, false, 0},
        MatchCase{"CharFoldsCase", "abc", false, "ABC", false, true, 3},
        MatchCase{"NegatedSet", "[^a-c]", false, "d", false, true, 1},
        MatchCase{"NegatedSetFolds", "[^a-c]", false, "C", false, false, 0},
        MatchCase{"CharCode", "#65", true, "A", false, true, 1},
        MatchCase{"CodeRange", "[#48-#57]+", true, "2026x", false, true, 4},
        MatchCase{"CodeRangeRejects", "[#48-#57]", true, "a", false, false, 0},
        MatchCase{"EscapedStar", "\\*", false, "*", false, true, 1},
        MatchCase{"EscapedBang", "<\\!--", false, "<!-- x", false, true, 4},
        MatchCase{"SetEscapes", "[\\]\\-]+", false, "]-]x", false, true, 3},
        MatchCase{"TrailingDashInSet", "[+-]+", false, "-+-x", false, true, 3},
        MatchCase{"LineStartAllowed", "^a", false, "a", true, true, 1},
        MatchCase{"LineStartRefused", "^a", false, "a", false, false, 0},
        MatchCase{"LineEnd", "ab$", false, "ab", false, true, 2},
        MatchCase{"LineEndNotYet", "ab$", false, "abc", false, false, 0},
        MatchCase{"EmptyMatchReportsOne", "x*", false, "y", false, true, 1},
        MatchCase{"BacktrackPlainStar", "a*ab", false, "aaab", false, true, 4},
        MatchCase{"BacktrackGroupStar", "{ab}*abc", false, "ababc", false, true, 5},
        MatchCase{"BacktrackIntoSetRun", "[a-z]*[0-9]", false, "abc1", false, true, 4},
        MatchCase{"QuotedString", "\"[^\"]*\"", false, "\"a b\" c", false, true, 5},
        MatchCase{"UnclosedQuotedString", "\"[^\"]*\"", false, "\"a b", false, false, 0},
        MatchCase{"NegatedCharTakesOne", "!a", false, "bc", false, true, 1},
        MatchCase{"NegatedCharRejects", "!a", false, "a", false, false, 0},
        MatchCase{"NegatedGroupDiffers", "x!{ab}", false, "xac", false, true, 3},
        MatchCase{"NegatedGroupRejectsSame", "x!{ab}", false, "xab", false, false, 0},
        MatchCase{"RunOfNonStars", "{!\\*}+", false, "ab*", false, true, 2},
        MatchCase{"NestedGroups", "{a{bc}*}+d", false, "abcbcad", false, true, 7}),
    [](const ::testing::TestParamInfo<MatchCase>& I) { return std::string(I.param.Name); });

// Position is counted from 1 and may lie one past the end of the pattern, when the error is that
// something is still expected there.
struct ErrorCase {
  const char* Name;
  const char* Pattern;
  int Position;
};

class RegExprError : public ::testing::TestWithParam<ErrorCase> {};

// The whole message is compared, so the pattern, the wording and the position are all fixed by
// this test. FAIL records the failure and returns, and does not end up in the catch below.
TEST_P(RegExprError, RaisesWithPosition) {
  const ErrorCase& C = GetParam();
  try {
    TEasyRegExpr R(C.Pattern, false);
    FAIL() << "no error for " << C.Pattern;
  } catch (const EEasyRegExprError& E) {
    EXPECT_EQ(E.Message(), std::string(C.Pattern) + " is invalid mask at (" + std::to_string(C.Position) + ")");
  }
}

// The position is where compiling had to stop, not where the faulty element began: "a**" stops at
// the second star, 3; "a#b" at the letter found where a digit is needed, 3; "[a-c" has four
// characters and stops at 5, where the closing bracket is still awaited.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegExprError,
    ::testing::Values(ErrorCase{"StarFirst", "*a", 1}, ErrorCase{"StarAfterLineStart", "^*", 2},
                      ErrorCase{"DoubleStar", "a**", 3}, ErrorCase{"UnclosedSet", "[", 2},
                      ErrorCase{"EmptySet", "[]", 2}, ErrorCase{"EmptyNegatedSet", "[^]", 3},
                      ErrorCase{"UnclosedGroup", "{a", 3}, ErrorCase{"BangAtEnd", "!", 2},
                      ErrorCase{"HashWithoutDigits", "a#b", 3}, ErrorCase{"BackslashAtEnd", "a\\", 3},
                      ErrorCase{"DashWithoutStart", "[-a]", 2}, ErrorCase{"PlusAfterLineEnd", "a$+", 3},
                      ErrorCase{"SetMissingEnd", "[a-c", 5}),
    [](const ::testing::TestParamInfo<ErrorCase>& I) { return std::string(I.param.Name); });

TEST(RegExpr, LenientForms) {
  // A range that runs backwards adds nothing but is no error; "}" without a group is accepted.
  TEasyRegExpr Backwards("[z-ax]", true);
  int L = 0;
  // The range z-a is dropped but the "x" after it remains a member, so the set refuses "m" and
  // accepts "x".
  EXPECT_FALSE(Backwards.StringMatch(std::string("m"), false, L));
  EXPECT_TRUE(Backwards.StringMatch(std::string("x"), false, L));
  TEasyRegExpr Close("a}", true);
  EXPECT_TRUE(Close.StringMatch(std::string("a"), false, L));
  // A backslash before an ordinary character inside a set is a member itself.
  TEasyRegExpr Slash("[\\a]+", true);
  // With the C++ escapes resolved, the set holds a backslash and "a", and the text is a backslash,
  // "a" and a backslash, so the run takes all three.
  EXPECT_TRUE(Slash.StringMatch(std::string("\\a\\"), false, L));
  EXPECT_EQ(L, 3);
}

// Shared by the code page table and the UTF-8 table. Positions count bytes from 1, and From may
// lie outside the text: a search from 0 in "axxb" starts at the first character, and one from 9 in
// "ab" is cut back to 2.
struct FindCase {
  const char* Name;
  const char* Pattern;
  const char* Text;
  int From;
  bool Forward;
  int Pos;  // 0: no match
  int Length;
};

class RegExprFind : public ::testing::TestWithParam<FindCase> {};

// Pos goes in as the starting place and comes back as the place of the match, or 0 when there is
// none. Position and length are also compared for failed searches, where both must come back as 0.
TEST_P(RegExprFind, FindsFromPosition) {
  const FindCase& C = GetParam();
  TEasyRegExpr R(C.Pattern, false);
  int Pos = C.From;
  int Length = -1;
  EXPECT_EQ(R.FindString(C.Text, Pos, C.Forward, Length), C.Pos != 0);
  EXPECT_EQ(Pos, C.Pos);
  EXPECT_EQ(Length, C.Length);
}

// "$" matches behind the last character, so in "abc" it is found at 4 with length 0. Going
// backwards it is found only when the search starts at the last character: from 3 it is, from 2 it
// is not. In an empty text "^" is found at 1, but "a*" is not found, although it could match
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegExprFind,
    ::testing::Values(FindCase{"BackwardFromEnd", "a", "aXa", 3, false, 3, 1},
                      FindCase{"BackwardFromMiddle", "a", "aXa", 2, false, 1, 1},
                      FindCase{"ForwardSkips", "a", "aXa", 2, true, 3, 1},
                      FindCase{"ForwardFromZero", "x+", "axxb", 0, true, 2, 2},
                      FindCase{"PastEndIsCut", "b", "ab", 9, false, 2, 1},
                      FindCase{"NotFound", "q", "abc", 1, true, 0, 0},
                      FindCase{"EmptyMatchHasLengthZero", "x*", "abc", 1, true, 1, 0},
                      FindCase{"LineStartOnlyAtFirst", "^a", "aa", 2, true, 0, 0},
                      FindCase{"LineEndForward", "$", "abc", 1, true, 4, 0},
                      FindCase{"LineEndBackwardAtEnd", "$", "abc", 3, false, 4, 0},
                      FindCase{"LineEndBackwardBefore", "$", "abc", 2, false, 0, 0},
                      FindCase{"EmptyTextLineStart", "^", "", 1, true, 1, 0},
                      FindCase{"EmptyTextOtherPattern", "a*", "", 1, true, 0, 0}),
    [](const ::testing::TestParamInfo<FindCase>& I) { return std::string(I.param.Name); });

// Read as UTF-8 (not case-sensitive): positions and lengths are bytes, and every match takes whole characters.
class RegExprFindUtf8 : public ::testing::TestWithParam<FindCase> {};

// The constructor's third argument makes the matcher read both pattern and text as UTF-8;
// otherwise the checks are those of the table above.
TEST_P(RegExprFindUtf8, FindsWholeCharacters) {
  const FindCase& C = GetParam();
  TEasyRegExpr R(C.Pattern, false, true);
  int Pos = C.From;
  int Length = -1;
  EXPECT_EQ(R.FindString(C.Text, Pos, C.Forward, Length), C.Pos != 0);
  EXPECT_EQ(Pos, C.Pos);
  EXPECT_EQ(Length, C.Length);
}

// "caf." takes three single bytes and one character of two, so the length is 5. A start inside a
// character moves to a character's edge: in the text of "a" and two letters of two bytes, byte 3
// is inside the first letter, so searching backwards finds 2 and forwards finds 4. In the lead
// byte row the text begins with E3 81, which would pass for C3 81 if single bytes were folded; the
// match has to be at 5. The literal with the malformed byte is split because "b" would otherwise
// be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegExprFindUtf8,
    ::testing::Values(FindCase{"DotTakesAWholeCharacter", "caf.", "caf\xC3\xA9 \xE6\x97\xA5", 1, true, 1, 5},
                      FindCase{"BackwardFromInsideACharacter", "\xC3\xA9", "a\xC3\xA9\xC3\xA9", 3, false, 2, 2},
                      FindCase{"ForwardFromInsideACharacter", "\xC3\xA9", "a\xC3\xA9\xC3\xA9", 3, true, 4, 2},
                      FindCase{"GreekFolds", "\xCE\xA3+", "a\xCF\x83\xCE\xA3", 1, true, 2, 4},
                      FindCase{"FoldingLeavesOtherLeadBytesAlone", "\xC3\x81", "\xE3\x81\x82 \xC3\xA1", 1, true, 5, 2},
                      FindCase{"NegatedSetTakesAWholeCharacter", "[^a]", "a\xE6\x97\xA5", 1, true, 2, 3},
                      FindCase{"SetOfAccentedLetters", "[\xC3\xA9\xC3\xA8]", "pe\xC3\xA8", 1, true, 3, 2},
                      FindCase{"RangeOfEmoji", "[\xF0\x9F\x98\x80-\xF0\x9F\x98\x82]", "x\xF0\x9F\x98\x81", 1, true, 2,
                               4},
                      FindCase{"CodeNamesACodePageCharacter", "#233", "x\xC3\xA9", 1, true, 2, 2},
                      FindCase{"EuroSignCode", "#128", "\xE2\x82\xAC", 1, true, 1, 3},
                      FindCase{"MalformedByteIsOneCharacter", "a.b",
                               "a\xE9"
                               "b",
                               1, true, 1, 3},
                      FindCase{"LineEndAfterAWideCharacter", "$", "\xE6\x97\xA5", 3, false, 4, 0}),
    [](const ::testing::TestParamInfo<FindCase>& I) { return std::string(I.param.Name); });

// One matcher reading texts in turn: each character of each text is read as itself, whatever the matcher read
// before (letters of two, three and four bytes, in both cases, side by side with others).
TEST(RegExpr, Utf8TextsReadInTurn) {
  const std::string Pattern = "[\xC3\xA9\xEF\xBD\x81\xF0\x9F\x98\x80]+x";  // e acute, fullwidth a, an emoji
  struct TTurn {
    const char* Text;
    int Pos;  // 0: no match; case ignored, then case-sensitive
    int Length;
    int SensitivePos;
    int SensitiveLength;
  };
  // Lengths are sums of bytes: the first text has a letter of two bytes, one of three and the "x",
  // so 6 when case is ignored and no match when it counts. In the third text the wide letter
  // outside the set fills bytes 1 to 3, so the match starts at 4 and takes 3 + 1. The last turn
  // repeats the first, after other letters have been read.
  const TTurn Turns[] = {
      {"\xC3\x89\xEF\xBC\xA1x", 1, 6, 0, 0},              // upper-case E acute and fullwidth A
      {"\xEF\xBC\xA1\xE6\x97\xA5x", 0, 0, 0, 0},          // a wide letter that is in no set
      {"\xE6\x97\xA5\xEF\xBD\x81x", 4, 4, 4, 4},          // after it, one that is
      {"\xC3\xA8\xC3\xA9x", 3, 3, 3, 3},                  // e grave beside e acute
      {"\xF0\x9F\x98\x81\xF0\x9F\x98\x80x", 5, 5, 5, 5},  // two emoji
      {"\xC3\x89\xEF\xBC\xA1x", 1, 6, 0, 0},
  };
  TEasyRegExpr Folded(Pattern, false, true);
  TEasyRegExpr Sensitive(Pattern, true, true);
  // The second round reads each text again after all the others, so a result that depended on what
  // was read earlier would differ between rounds.
  for (int Round = 0; Round < 2; ++Round) {
    for (const TTurn& T : Turns) {
      int Pos = 1;
      int Length = -1;
      EXPECT_EQ(Folded.FindString(T.Text, Pos, true, Length), T.Pos != 0) << T.Text;
      EXPECT_EQ(Pos, T.Pos) << T.Text;
      EXPECT_EQ(Length, T.Length) << T.Text;
      // The search before has overwritten Pos with its result, possibly 0, so the starting place
      // must be set again.
      Pos = 1;
      EXPECT_EQ(Sensitive.FindString(T.Text, Pos, true, Length), T.SensitivePos != 0) << T.Text;
      EXPECT_EQ(Pos, T.SensitivePos) << T.Text;
      EXPECT_EQ(Length, T.SensitiveLength) << T.Text;
    }
  }
}

// Read as UTF-8, the shortcuts (the quick rejection, the columns passed over, the texts passed over whole) find
// what the full walk finds: random patterns and texts of ASCII letters, letters that fold into ASCII ones (the long
// s, the Kelvin sign), accented and wide letters and a malformed byte, in both cases, from several places.
TEST(RegExpr, Utf8ShortcutsFindWhatTheFullWalkFinds) {
  // Each entry is a complete element, so any sequence of them compiles. The malformed byte E9
  // occurs only among the letters for the texts, not in a pattern.
  const char* Atoms[] = {"a", "s", "k", "S", "K", "x", "\xC3\xA9", "\xC3\x89", "\xC5\xBF", "\xE2\x84\xAA",
                         "\xE6\x97\xA5", ".", "[a-s]", "[^k]", "[\xC3\xA9\xC5\xBF]", "[S-Z]"};
  const char* Letters[] = {"a", "s", "k", "S", "K", "x", "\xC3\xA9", "\xC3\x89", "\xC5\xBF", "\xE2\x84\xAA",
                           "\xE6\x97\xA5", "\xE9"};
  // The fixed seed gives the same patterns and texts on every run, so a failure can be repeated.
  std::mt19937 Rng(20261216);
  // Gives 0 to N - 1; N must be above zero. The remainder is used because, unlike the library's
  // distributions, it gives the same numbers with every standard library.
  auto Pick = [&Rng](int N) { return static_cast<int>(Rng() % static_cast<unsigned>(N)); };
  // Counts the searches that found something, not all the comparisons; two matchers that agreed on
  // finding nothing would prove little.
  int Compared = 0;
  for (int Round = 0; Round < 3000; ++Round) {
    std::string Pattern = Pick(8) == 0 ? "^" : "";
    for (int K = 1 + Pick(4); K > 0; --K) {
      Pattern += Atoms[Pick(static_cast<int>(std::size(Atoms)))];
      // One in four elements gets a quantifier, picked as one character of the literal. It follows
      // an element directly and is never doubled, which keeps out patterns such as "^*" or "a**"
      // that raise an error.
      if (Pick(4) == 0) {
        Pattern += "*+|"[Pick(3)];
      }
    }
    if (Pick(8) == 0) {
      Pattern += "$";
    }
    const bool CaseSensitive = Pick(2) == 0;
    TEasyRegExpr Fast(Pattern, CaseSensitive, true);
    TEasyRegExpr Full(Pattern, CaseSensitive, true);
    // The two matchers differ in this setting alone, so a difference in their results comes from a
    // shortcut.
    Full.SetShortcuts(false);
    for (int T = 0; T < 6; ++T) {
      std::string Text;
      // From none to eleven letters, so empty texts are tried as well.
      for (int K = Pick(12); K > 0; --K) {
        Text += Letters[Pick(static_cast<int>(std::size(Letters)))];
      }
      const int Size = static_cast<int>(Text.size());
      // The first character, a random place up to one past the end, and the last character. For an
      // empty text these are 1, 1 and 0, which also covers a start before the text.
      const int Starts[] = {1, 1 + Pick(Size + 1), Size};
      for (const int Start : Starts) {
        for (const bool Forward : {true, false}) {
          int P1 = Start;
          int P2 = Start;
          int L1 = -1;
          int L2 = -1;
          const bool F1 = Fast.FindString(Text, P1, Forward, L1);
          const bool F2 = Full.FindString(Text, P2, Forward, L2);
          // Stops the test at the first disagreement, since one fault could show up in thousands
          // of the searches; the message holds what is needed to repeat the case.
          ASSERT_EQ(F1, F2) << Pattern << " in " << Text << " from " << Start << " forward " << Forward;
          ASSERT_EQ(P1, P2) << Pattern << " in " << Text << " from " << Start << " forward " << Forward;
          ASSERT_EQ(L1, L2) << Pattern << " in " << Text << " from " << Start << " forward " << Forward;
          Compared += F1 ? 1 : 0;
        }
      }
    }
  }
  EXPECT_GT(Compared, 1000);  // the random cases do find matches
}

TEST(RegExpr, Utf8ErrorsCountCharacters) {
  try {
    // The second quantifier is the error. It is the fourth character but the sixth byte, so a
    // position counted in bytes would read 6.
    TEasyRegExpr R("\xC3\xA9\xC3\xA9*+", false, true);
    FAIL() << "no error";
  } catch (const EEasyRegExprError& E) {
    EXPECT_EQ(E.Message(), "\xC3\xA9\xC3\xA9*+ is invalid mask at (4)");
  }
}

TEST(RegExpr, FirstStateAndLineAnchors) {
  EXPECT_TRUE(TEasyRegExpr("^$", false).EmptyLine());
  EXPECT_FALSE(TEasyRegExpr("^a", false).EmptyLine());
  // The first element that tests a character, skipping anchors and marks; upper-cased when folding.
  TEasyRegExpr Expr("^{b}*c", false);
  // The group may be repeated zero times, so a match can also begin with "c". The first state is
  // the first one in the order of the pattern, not the only character a match can start with.
  const TEasyRegElement* E = Expr.GetFirstState();
  // Stops here on null, which is a regular answer for a pattern of anchors only, before the
  // element is read.
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Kind, rkChar);
  EXPECT_EQ(E->Char, 'B');
  // The temporary expression lives until the end of the statement, so the element is read while
  // its expression still exists. An escaped character has a kind of its own, not rkChar.
  EXPECT_EQ(TEasyRegExpr("\\<", true).GetFirstState()->Kind, rkEscape);
  EXPECT_EQ(TEasyRegExpr("^$", true).GetFirstState(), nullptr);
}

TEST(RegExpr, MatcherIsReusable) {
  // The backtrack stack and the recorded length start afresh for every match.
  TEasyRegExpr R("[a-z]*1", false);
  int L = 0;
  // The run takes all eight letters and gives them back one at a time in search of the "1", so
  // this failed match leaves the backtracking well used before the next call.
  EXPECT_FALSE(R.StringMatch(std::string("abcdefgh"), false, L));
  EXPECT_TRUE(R.StringMatch(std::string("ab1"), false, L));
  EXPECT_EQ(L, 3);
  EXPECT_FALSE(R.StringMatch(std::string("2"), false, L));
  // The 3 of the match before is gone: a failed match reports 1 here, just as an empty match does,
  // so only the return value tells whether there was a match.
  EXPECT_EQ(L, 1);
}

TEST(RegExpr, ShortcutsAgreeWithTheFullWalk) {
  // Wrapping a pattern in a group changes nothing it matches but keeps it off the shortcuts for plain
  // leading characters and for patterns that need no backtracking.
  const char* Patterns[] = {"[0-9]+[a-z%]*", "\"[^\"]*\"", "<[a-z][a-z0-9\\-]*", "ab|c", "[a-z]*[0-9]", "x+y*",
                            "\\.", "a.", "#35[0-9a-f]+", "[^<&]+"};
  const char* Texts[] = {"12px;", "12", "\"ab\" c", "\"ab", "<div-a>", "<", "abc", "ac", "xyz9", "xxx", "\\",
                         "a", "#ff0", "text<b>", "&amp;", ""};
  for (const char* P : Patterns) {
    TEasyRegExpr Fast(P, false);
    TEasyRegExpr Full(std::string("{") + P + "}", false);
    for (const char* T : Texts) {
      int L1 = 0;
      int L2 = 0;
      const bool M1 = Fast.StringMatch(std::string(T), false, L1);
      const bool M2 = Full.StringMatch(std::string(T), false, L2);
      EXPECT_EQ(M1, M2) << P << " on " << T;
      // Lengths mean something only when both matched; a disagreement on matching has already been
      // reported by the line above.
      if (M1 && M2) {
        EXPECT_EQ(L1, L2) << P << " on " << T;
      }
    }
  }
}

TEST(RegExpr, CharacterZeroEndsThePatternOnEveryPath) {
  // "#0" is the end element's character: what follows it is never tested, by the shortcuts neither.
  TEasyRegExpr R("a#0b", false);
  int Length = 0;
  EXPECT_TRUE(R.StringMatch(std::string("ab"), false, Length));
  EXPECT_EQ(Length, 1);
  // The end character stands first, last, after a repeated set, after an optional run, after a
  // group and before a negation, so that different ways of compiling meet it.
  const char* Patterns[] = {"a#0b", "#0", "ab#0", "a#0", "[a-z]+#0x", "x*#0y", "{a}#0b", "a#0!b", "#0#0"};
  const char* Texts[] = {"ab", "a", "", "b", "abc", "xxy", "zz"};
  for (const char* P : Patterns) {
    TEasyRegExpr Fast(P, false);
    TEasyRegExpr Full(P, false);
    // Here the same pattern is compiled twice and the shortcuts are switched off, instead of
    // wrapping it in a group, which would put the end character inside the braces.
    Full.SetShortcuts(false);
    for (const char* T : Texts) {
      const std::string Text = T;
      int L1 = 0;
      int L2 = 0;
      const bool M1 = Fast.StringMatch(Text, false, L1);
      const bool M2 = Full.StringMatch(Text, false, L2);
      EXPECT_EQ(M1, M2) << P << " on " << T;
      if (M1 && M2) {
        EXPECT_EQ(L1, L2) << P << " on " << T;
      }
      // Each search needs its own position, because FindString replaces it with its result.
      int Pos1 = 1;
      int Pos2 = 1;
      EXPECT_EQ(Fast.FindString(Text, Pos1, true, L1), Full.FindString(Text, Pos2, true, L2)) << P << " in " << T;
      EXPECT_EQ(Pos1, Pos2) << P << " in " << T;
      // Unlike the lengths of the anchored matches, these are compared without a condition, since
      // a failed search sets the length as well.
      EXPECT_EQ(L1, L2) << P << " in " << T;
    }
  }
}

// Every match of a line replaced, as a Replace All over that line does; an empty match keeps the character after
// it. Code page texts are given in code page 1252.
std::string ReplaceEvery(TEasyRegExpr& R, const std::string& Line, const std::string& With) {
  // From is the first byte of Line not yet copied, counted from 1, hence the "- 1" in each substr.
  // The search reads Line and not Out, so inserted text is not searched again.
  std::string Out;
  int From = 1;
  const int N = static_cast<int>(Line.size());
  while (From <= N) {
    int Pos = From;
    int Length = 0;
    // "$" can be found at N + 1, behind the last character; that match is not replaced. Leaving
    // the loop keeps From where it was, so the rest of the line is copied below.
    if (!R.FindString(Line, Pos, true, Length) || Pos > N) {
      break;
    }
    Out += Line.substr(static_cast<std::size_t>(From - 1), static_cast<std::size_t>(Pos - From)) + With;
    From = Pos + Length;
    // Without this step an empty match would be found at the same place for ever. With "x*" on
    // "ab" and "W", the first pass adds "W" and "a", the second "W" and "b", giving "WaWb".
    if (Length == 0) {
      Out += Line.substr(static_cast<std::size_t>(From - 1), 1);
      ++From;
    }
  }
  // Nothing is left when the last match reached the end of the line; an empty line skips the loop
  // and this copy and stays empty.
  if (From <= N) {
    Out += Line.substr(static_cast<std::size_t>(From - 1));
  }
  return Out;
}

struct ReplaceCase {
  const char* Name;
  const char* Pattern;
  bool CaseSensitive;
  // Chooses how the bytes of both Pattern and Text are read: as UTF-8 or as code page characters.
  bool Utf8;
  const char* Text;
  const char* Expected;  // every match replaced by "W"
};

class RegExprReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(RegExprReplace, ReplacesWhatMatches) {
  const ReplaceCase& C = GetParam();
  TEasyRegExpr R(C.Pattern, C.CaseSensitive, C.Utf8);
  EXPECT_EQ(ReplaceEvery(R, C.Text, "W"), C.Expected);
  // The full walk agrees with the shortcuts.
  TEasyRegExpr Full(C.Pattern, C.CaseSensitive, C.Utf8);
  // A second matcher is compiled for the full walk, so nothing the first one kept from its
  // searches can influence it.
  Full.SetShortcuts(false);
  EXPECT_EQ(ReplaceEvery(Full, C.Text, "W"), C.Expected);
}

// "[A-z]+" on "a_Z^!" takes "_" and "^", which lie between "Z" and "a", but not "!". "a[^b]" on "a
// a" replaces the first letter with the space; the last "a" has nothing after it and stays.
// "{a+b}+ab" on "aababab-" first repeats the group over "aab", "ab" and "ab", then gives up the
// last repetition for the closing "ab". In the last row the run of "a" can be shared among the six
// stars in a great many ways, and none leads to an "x". Literals are split where a following
// letter would be read as a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegExprReplace,
    ::testing::Values(
        // Not case-sensitive, a character is in a range when it or its case partner lies in it: the members are
        // folded, not the range's two ends.
        ReplaceCase{"Utf8LatinWords", "[a-z\xC3\x80-\xC3\xBF]+", false, true,
                    "stra\xC3\x9F"
                    "e fa\xC3\xA7"
                    "ade",
                    "W W"},
        ReplaceCase{"Utf8LowerRangeTakesCapitals", "[\xC3\xA0-\xC3\xBF]+", false, true,
                    "\xC3\x80\xC3\x89 \xC5\xB8\xC3\x9F x", "W W\xC3\x9F x"},
        ReplaceCase{"Utf8UpperRangeTakesSmall", "[\xC3\x80-\xC3\x9E]+", false, true, "\xC3\xA0\xC3\xA9\xC3\xBE!", "W!"},
        ReplaceCase{"Utf8RangeAcrossCases", "[A-z]+", false, true, "a_Z^!", "W!"},
        ReplaceCase{"Utf8RangeAcrossCasesSensitive", "[A-z]+", true, true, "a_Z^!", "W!"},
        ReplaceCase{"Utf8GreekRange", "[\xCE\x91-\xCE\xA9]+", false, true, "\xCF\x83\xCF\x82\xCE\xB1 b", "W b"},
        ReplaceCase{"Utf8NegatedFoldedRange", "[^\xC3\xA0-\xC3\xBF]+", false, true, "\xC3\x89x\xC3\xA9",
                    "\xC3\x89W\xC3\xA9"},
        ReplaceCase{"CodePageLowerRange", "[\xE0-\xFF]+", false, false, "\xC0\xC9 \xFF\x9F x", "W W x"},
        ReplaceCase{"CodePageLatinWords", "[a-z\xC0-\xFF]+", false, false,
                    "stra\xDF"
                    "e fa\xE7"
                    "ade",
                    "W W"},
        ReplaceCase{"CodePageRangeAcrossCases", "[A-z]+", false, false, "a_Z^!", "W!"},
        ReplaceCase{"CodePageCaseSensitiveRange", "[\xE0-\xFF]+", true, false, "\xC0\xE9\xFF", "\xC0W"},
        // Only "$" matches the end of the line: any-character and negated sets need a character.
        ReplaceCase{"Utf8DotNeedsACharacter", "caf.", false, true, "caf", "caf"},
        ReplaceCase{"Utf8DotTakesTheLastCharacter", "caf.", false, true, "caf\xC3\xA9", "W"},
        ReplaceCase{"Utf8NegatedSetNeedsACharacter", "caf[^x]", false, true, "caf", "caf"},
        ReplaceCase{"CodePageDotNeedsACharacter", "caf.", false, false, "caf", "caf"},
        ReplaceCase{"CodePageNegatedSetNeedsACharacter", "a[^b]", false, false, "a a", "Wa"},
        ReplaceCase{"DotThenLineEnd", ".$", false, true, "ab", "aW"},
        ReplaceCase{"OptionalDotAtTheEnd", "ab.|", false, false, "ab", "W"},
        // A repeated group backtracks into the quantifiers inside it.
        ReplaceCase{"GroupGivesBackInside", "{a+a}+", false, false, "aax", "Wx"},
        ReplaceCase{"GroupGivesBackInsideUtf8", "{\xC3\xA9+\xC3\xA9}+", false, true, "\xC3\x89\xC3\xA9x", "Wx"},
        ReplaceCase{"LastRepetitionGivesBack", "{a+}+a", false, false, "aa", "W"},
        ReplaceCase{"RepetitionsSplitRuns", "{a+b}+ab", false, false, "aababab-", "W-"},
        ReplaceCase{"StarGroupGivesBack", "{x*y}*xz", false, false, "xxyxz", "W"},
        ReplaceCase{"NestedGroupsGiveBack", "{{a|b}+c}+bc", false, false, "abcbbcbc.", "W."},
        ReplaceCase{"OptionalGroupGivesBack", "{a*ab}|c", false, false, "aabc", "W"},
        ReplaceCase{"FailedGroupLeavesTheLine", "{a*a*a*a*a*a*x}+", false, false,
                    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}),
    [](const ::testing::TestParamInfo<ReplaceCase>& I) { return std::string(I.param.Name); });

}  // namespace
