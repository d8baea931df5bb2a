// Cost of the editor's pattern matcher on patterns that backtrack a lot: anchored matches of stacked
// repetitions on long runs of letters, and searches that try every column of a long line; and an everyday search
// over UTF-8 markup read as bytes and as characters.
#include "editor/Easyregexpr.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

void AnchoredMatch(benchmark::State& State, const char* Pattern, char Letter) {
  const std::string Text(static_cast<std::size_t>(State.range(0)), Letter);
  TEasyRegExpr R(Pattern, false);
  for (auto _ : State) {
    int Length = 0;
    benchmark::DoNotOptimize(R.StringMatch(Text, false, Length));
  }
}

void Search(benchmark::State& State, const char* Pattern, char Letter) {
  const std::string Text(static_cast<std::size_t>(State.range(0)), Letter);
  TEasyRegExpr R(Pattern, false);
  for (auto _ : State) {
    int Pos = 1;
    int Length = 0;
    benchmark::DoNotOptimize(R.FindString(Text, Pos, true, Length));
  }
}

void BM_StackedStarsAnchored(benchmark::State& State) { AnchoredMatch(State, "a*a*a*a*a*b", 'a'); }
BENCHMARK(BM_StackedStarsAnchored)->Arg(160)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_StackedAnyAnchored(benchmark::State& State) { AnchoredMatch(State, ".*.*.*b", 'x'); }
BENCHMARK(BM_StackedAnyAnchored)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TwoAnyAnchored(benchmark::State& State) { AnchoredMatch(State, ".*.*b", 'x'); }
BENCHMARK(BM_TwoAnyAnchored)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StarSearchNoMatch(benchmark::State& State) { Search(State, "a*b", 'a'); }
BENCHMARK(BM_StarSearchNoMatch)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TwoStarsSearchNoMatch(benchmark::State& State) { Search(State, "a*a*b", 'a'); }
BENCHMARK(BM_TwoStarsSearchNoMatch)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_StackedStarsSearchNoMatch(benchmark::State& State) { Search(State, "a*a*a*a*a*b", 'a'); }
BENCHMARK(BM_StackedStarsSearchNoMatch)->Arg(1000)->Unit(benchmark::kMillisecond);

// A repeated group whose repetition fails at every column: the quantifiers inside it give characters back
// before the repetition is given up.
void BM_RepeatedGroupSearchNoMatch(benchmark::State& State) { Search(State, "{a*a*b}+", 'a'); }
BENCHMARK(BM_RepeatedGroupSearchNoMatch)->Arg(1000)->Unit(benchmark::kMillisecond);

// An everyday search: a word that is not there, over a line of ordinary markup.
void BM_WordSearchInMarkup(benchmark::State& State) {
  std::string Line;
  while (Line.size() < 100000) {
    Line += "<p class=\"note\">The quick brown fox jumps over the lazy dog.</p>";
  }
  TEasyRegExpr R("fo[xy]es", false);
  for (auto _ : State) {
    int Pos = 1;
    int Length = 0;
    benchmark::DoNotOptimize(R.FindString(Line, Pos, true, Length));
  }
}
BENCHMARK(BM_WordSearchInMarkup)->Unit(benchmark::kMicrosecond);

// The same kind of search over UTF-8 markup with accented and wide letters: read as bytes (0) and as characters
// (1), where every search first reads the line into character classes (two lines taken in turn, so that none is
// read only once).
void BM_WordSearchInUtf8Markup(benchmark::State& State) {
  std::string Line;
  while (Line.size() < 100000) {
    Line += "<p class=\"note\">Caf\xC3\xA9 cr\xC3\xA8me \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E, the lazy dog.</p>";
  }
  const std::string Lines[2] = {Line + "a", Line + "b"};
  TEasyRegExpr R("caf[\xC3\xA9\xC3\xA8]s", false, State.range(0) == 1);
  int Turn = 0;
  for (auto _ : State) {
    int Pos = 1;
    int Length = 0;
    benchmark::DoNotOptimize(R.FindString(Lines[Turn], Pos, true, Length));
    Turn ^= 1;
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * static_cast<std::int64_t>(Line.size()));
}
BENCHMARK(BM_WordSearchInUtf8Markup)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
