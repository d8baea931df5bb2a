// Find and replace against an independent reference: thousands of generated texts (tabs, accented Latin, CJK, an
// emoji, a combining mark, right-to-left letters, trailing blanks, empty lines; UTF-8 and code page 1252; word wrap
// on and off) replaced in an editor window through its own commands, forward and backward, quietly and answered
// match by match, in the whole text, a stream selection and a column block; Find Again after each run; undo and
// redo back to the exact bytes. Then the rows the generator once found, or cannot make, written out.
#include "tests/editor/FindTestSupport.h"

#include "tests/editor/EditingOracle.h"

#include "editor/Easyreplaceline.h"

namespace {

using namespace EditingOracle;

class Oracle : public FindTest {
protected:
  void SetUp() override {
    FindTest::SetUp();
    TCustomEasyEditSource* Source = Edit->GetEditSource();
    TEasySourceOptions O = Source->Options();
    O.Include(srLeaveTabs);
    O.Include(srLeaveTrailSpaces);
    Source->SetOptions(O);
    Edit->SetFocus();
    Harness::RunUntilIdle();
  }

  // How many generated cases run in the suite; the fuzz target runs more, from any seed.
  static constexpr std::uint32_t GeneratedCases = 3000;

  // Runs the generated cases in turn, naming the first dozen that disagree with the reference.
  void RunGenerated() {
    int Failures = 0;
    for (std::uint32_t Seed = 1; Seed <= GeneratedCases; ++Seed) {
      const TCase C = Generate(Seed);
      const std::string Fault = EditingOracle::Run(Edit, C);
      if (!Fault.empty() && ++Failures <= 12) {
        ADD_FAILURE() << Describe(C) << "\n  " << Fault;
      }
    }
    EXPECT_EQ(Failures, 0);
  }
};

TEST_F(Oracle, GeneratedReplacementsAgreeWithTheReference) { RunGenerated(); }

// The same cases with every line, however short, replaced in at once where a run without questions may do so.
TEST_F(Oracle, GeneratedReplacementsAgreeWithTheReferenceWhenLinesAreReplacedInAtOnce) {
  const int Before = ReplaceInLineFrom;
  ReplaceInLineFrom = 0;
  TScopeGuard Restore([Before] { ReplaceInLineFrom = Before; });
  RunGenerated();
}

// Cases written out: what the generator found once, and what it does not make.
struct TRow {
  const char* Name;
  TCase Case;
};

TCase Plain(TLines Lines, std::u32string Find, std::u32string With, bool Forward = true, bool Utf8 = true) {
  TCase C;
  C.Lines = std::move(Lines);
  C.Find = std::move(Find);
  C.With = std::move(With);
  C.Forward = Forward;
  C.Utf8 = Utf8;
  return C;
}

TCase Pattern(TLines Lines, std::u32string Find, std::string Pcre, std::u32string With, bool Utf8 = true) {
  TCase C;
  C.Lines = std::move(Lines);
  C.Find = std::move(Find);
  C.Pcre = std::move(Pcre);
  C.With = std::move(With);
  C.Pattern = true;
  C.Utf8 = Utf8;
  return C;
}

void PrintTo(const TRow& R, std::ostream* Out) { *Out << R.Name; }

TCase Block(TLines Lines, std::u32string Find, std::u32string With, int FromLine, int FromChar, int ToLine, int ToChar,
            bool Utf8 = true) {
  TCase C = Plain(std::move(Lines), std::move(Find), std::move(With), true, Utf8);
  C.Scope = TScope::Block;
  C.FromLine = FromLine;
  C.FromChar = FromChar;
  C.ToLine = ToLine;
  C.ToChar = ToChar;
  return C;
}

class OracleRows : public Oracle, public ::testing::WithParamInterface<TRow> {};

TEST_P(OracleRows, AgreeWithTheReference) {
  const TCase& C = GetParam().Case;
  const std::string Fault = EditingOracle::Run(Edit, C);
  EXPECT_TRUE(Fault.empty()) << Describe(C) << "\n  " << Fault;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OracleRows,
    ::testing::Values(
        // The line after a replaced line holding UTF-8: the next match at the column of the caret's cell.
        TRow{"NextLineAfterAccent", Plain({U"\u00E9z", U"aaz"}, U"z", U"-")},
        TRow{"NextLineAfterAccentAndBlank", Plain({U"caf\u00E9 z", U"\u00E9\u00E9\u00E9z"}, U"z", U"-")},
        TRow{"NextLineBackward", Plain({U"caf\u00E9 z", U"\u00E9\u00E9\u00E9z"}, U"z", U"-", false)},
        TRow{"NextLineBackwardWide", Plain({U"\u65E5\u65E5z", U"\u00E9\u00E9\u00E9z"}, U"z", U"-", false)},
        TRow{"DeletedAfterTabs", Plain({U"\tfoo bar foo", U"\t\t\u00E9foo x", U""}, U"foo", U"")},
        // Patterns that can match nothing: each empty match replaced once, the run ends by itself.
        TRow{"EmptyStar", Pattern({U"ab"}, U"x*", "x*", U"-")},
        TRow{"EmptyOptional", Pattern({U"ab"}, U"x|", "x?", U"-")},
        TRow{"EmptyOptionalAccent", Pattern({U"ab"}, U"\u00C9|", "\\x{C9}?", U"-")},
        TRow{"EmptyGroup", Pattern({U"ab"}, U"{ab}*", "(?:ab)*", U"-")},
        TRow{"EmptyAfterMatch", Pattern({U"baac", U"", U"\u65E5a"}, U"a*", "a*", U"-")},
        TRow{"EmptyCodePage", Pattern({U"\u00E9b"}, U"x*", "x*", U"--", false)},
        // Find Again after a Replace All whose replacement holds what it replaced finds and replaces nothing.
        TRow{"FindAgainAfterReplaceAll", Plain({U"cat", U"a cat cat"}, U"cat", U"cats")},
        TRow{"FindAgainAfterReplaceAllBackward", Plain({U"cat", U"a cat cat"}, U"cat", U"cats", false)},
        // A column block's lines end before its right edge: the blanks that fill them are not the text's.
        TRow{"BlockPastLineEnd", Block({U"\u00C9  "}, U" ", U"", 0, 0, 0, 2, false)},
        TRow{"BlockPastLineEndUtf8", Block({U"", U"c  "}, U" ", U"", 1, 0, 1, 2)},
        // Trailing blanks are found as any other character.
        TRow{"TrailingBlank", Plain({U"a b "}, U" ", U"_")},
        TRow{"TrailingBlankBackward", Plain({U"a b  ", U"c "}, U" ", U"_", false)},
        // Backward, a match that reaches into what was put in is passed over; the caret stays with the replacement.
        TRow{"BackwardPassedOverKeepsCaret", Plain({U"\u00E0\u00E0b\u00C7"}, U"\u00E0b", U"bxB", false, false)}),
    [](const ::testing::TestParamInfo<TRow>& I) { return std::string(I.param.Name); });

// In a column block a replacement of another width than its match moves the rest of the line; the run still judges
// the block by the cells it had when it began, so no match is pulled in from outside nor pushed out.
class OracleBlockWidths : public OracleRows {};

TEST_P(OracleBlockWidths, AgreeWithTheReference) {
  const TCase& C = GetParam().Case;
  const std::string Fault = EditingOracle::Run(Edit, C);
  EXPECT_TRUE(Fault.empty()) << Describe(C) << "\n  " << Fault;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OracleBlockWidths,
    ::testing::Values(TRow{"DeletedPullsInFromOutside", Block({U"", U"\u00C7\u00DF\u00E9cxx\u00C7\u00C7aa\u00E9A"},
                                                              U"\u00E9", U"", 1, 0, 1, 9, false)},
                      TRow{"MoreBytesPushOut",
                           [] {
                             TCase C = Block({U"", U"\u00E9\u00E0a\u00C9x\u05D1cB \u00E0", U"\u0639  ", U"  "}, U" ",
                                             U"\u05D1", 2, 0, 3, 1);
                             C.CaseSensitive = false;
                             return C;
                           }()},
                      // Backward in a reduced block: fewer bytes on its last line bring its corners' positions
                      // together; the run still goes on to the first line.
                      TRow{"ReducedNarrowedOnItsLastLine",
                           [] {
                             TCase C = Block({U"\u0639\u05D0", U"c\u05D0"}, U"\u05D0", U"A", 0, 1, 1, 2);
                             C.Forward = false;
                             C.ReduceBlock = true;
                             return C;
                           }()},
                      // Backward, fewer bytes on the block's last line bring its right corner's position before
                      // its left corner's; the run still goes on to the first line.
                      TRow{"NarrowedPastTheLeftCorner",
                           [] {
                             TCase C = Block({U"\u00E9\u00E9\u00E9", U"aa\u00E9\u00E9b"}, U"\u00E9", U"x", 0, 2, 1, 3);
                             C.Forward = false;
                             return C;
                           }()},
                      TRow{"DeletedOverLines",
                           [] {
                             TCase C =
                                 Block({U"B XAa B  \u0639X", U"", U"\u05D1x\u00C7xA Ac\u05D1ca  ", U"aaA\u00E9  "},
                                       U"a", U"", 0, 3, 3, 5);
                             C.CaseSensitive = false;
                             return C;
                           }()}),
    [](const ::testing::TestParamInfo<TRow>& I) { return std::string(I.param.Name); });

// In a column block a replacement wider than its match on the block's own line pushes the line's next match past
// the block's edge: it lay inside the block when the run began, so it is replaced too.
class OracleBlockWiderPushesOut : public OracleRows {};

TEST_P(OracleBlockWiderPushesOut, AgreeWithTheReference) {
  const TCase& C = GetParam().Case;
  const std::string Fault = EditingOracle::Run(Edit, C);
  EXPECT_TRUE(Fault.empty()) << Describe(C) << "\n  " << Fault;
}

INSTANTIATE_TEST_SUITE_P(Rows, OracleBlockWiderPushesOut,
                         ::testing::Values(TRow{"WiderPushesOut", Block({U"a  "}, U" ", U"B \u05D0", 0, 1, 0, 2)}),
                         [](const ::testing::TestParamInfo<TRow>& I) { return std::string(I.param.Name); });

// A replacement at the very start of a stream selection: the selection's start stays before what it put in, so a
// line-start anchor matches there once.
class OracleSelectionStart : public OracleRows {};

TEST_P(OracleSelectionStart, AgreeWithTheReference) {
  const TCase& C = GetParam().Case;
  const std::string Fault = EditingOracle::Run(Edit, C);
  EXPECT_TRUE(Fault.empty()) << Describe(C) << "\n  " << Fault;
}

INSTANTIATE_TEST_SUITE_P(Rows, OracleSelectionStart,
                         ::testing::Values(TRow{
                             "AnchorAtTheStart",
                             [] {
                               TCase C = Pattern({U"x", U"\u65E5\U0001F600\u00DFA"}, U"^\u65E5|", "^\\x{65E5}?", U"A");
                               C.Scope = TScope::Stream;
                               C.FromLine = 1;
                               C.FromChar = 0;
                               C.ToLine = 1;
                               C.ToChar = 2;
                               return C;
                             }()}),
                         [](const ::testing::TestParamInfo<TRow>& I) { return std::string(I.param.Name); });

// With reduced block selection (the block ends before its right corner's character), a block in UTF-8 text whose
// corners lie at the same byte position on their two lines holds a column all the same.
class OracleReducedBlock : public OracleRows {};

TEST_P(OracleReducedBlock, AgreeWithTheReference) {
  const TCase& C = GetParam().Case;
  const std::string Fault = EditingOracle::Run(Edit, C);
  EXPECT_TRUE(Fault.empty()) << Describe(C) << "\n  " << Fault;
}

INSTANTIATE_TEST_SUITE_P(Rows, OracleReducedBlock,
                         ::testing::Values(TRow{"CornersAtTheSamePosition",
                                                [] {
                                                  TCase C = Block({U"\u00E9ab", U"abc"}, U"b", U"x", 0, 1, 1, 2);
                                                  C.ReduceBlock = true;
                                                  return C;
                                                }()}),
                         [](const ::testing::TestParamInfo<TRow>& I) { return std::string(I.param.Name); });

}  // namespace
