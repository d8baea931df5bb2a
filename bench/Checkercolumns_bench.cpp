// The checker's worker turning the checker's columns into bytes of the document's lines: a place at every tag of a
// real UTF-8 page (as the structure of a page asks for them), counted in the checker's characters and answered
// together, as the worker does for each reply. Arg 0: the corpus's largest page, a language library's String page
// of 620 KB (596 lines with characters of several bytes); 1: a 107 KB manual page with one such line.
#include "engine/worker/CheckerColumns.h"
#include "support/Corpus.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using zubengine::TCheckerColumns;

// (line, column in characters) of every '<' of Text, as the checker counts them reading UTF-8.
std::vector<std::pair<int, int>> TagPlaces(const std::string& Text) {
  std::vector<std::pair<int, int>> Places;
  int Line = 1;
  int Column = 1;
  for (const char Ch : Text) {
    const auto B = static_cast<unsigned char>(Ch);
    if (B == '\n') {
      ++Line;
      Column = 1;
      continue;
    }
    if ((B & 0xC0) == 0x80) {
      continue;  // inside a character
    }
    if (B == '<') {
      Places.emplace_back(Line, Column);
    }
    ++Column;
  }
  return Places;
}

void BM_ColumnsOfEveryTag(benchmark::State& State) {
  const std::string Text = ReadCorpusFile(State.range(0) == 0 ? "html/rust-std-String.html" : "html/node-addons.html");
  const std::vector<std::pair<int, int>> Places = TagPlaces(Text);
  std::vector<int> Columns(Places.size());
  for (auto _ : State) {
    TCheckerColumns C(Text, true);
    for (std::size_t I = 0; I < Places.size(); ++I) {
      Columns[I] = Places[I].second;
      C.Ask(Places[I].first, &Columns[I]);
    }
    C.Answer();
    benchmark::DoNotOptimize(Columns.data());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
  State.counters["places"] = static_cast<double>(Places.size());
}
BENCHMARK(BM_ColumnsOfEveryTag)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
