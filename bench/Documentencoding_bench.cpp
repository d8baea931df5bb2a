// Loading a 73 MB document into a text store with and without the encoding decision that follows every load,
// for a UTF-8 page (the whole text is scanned) and a code page 1252 one (the scan stops at the first byte that
// is not UTF-8, near the end).
#include "core/Documentencoding.h"

#include "editor/Easyeditsource.h"
#include "editor/Easystrings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t FileSize = 73u * 1024 * 1024;

struct Files {
  std::string Dir;
  std::string Utf8;
  std::string Ansi;
  Files() {
    char Template[] = "/tmp/zubencbench-XXXXXX";
    Dir = ::mkdtemp(Template);
    Utf8 = Dir + "/utf8.html";
    Ansi = Dir + "/ansi.html";
    const std::string Line = "<p class=\"x\">Ordinary running text of a long document, line after line.</p>\r\n";
    const std::string Mixed = "<p>caf\xC3\xA9 \xE2\x80\x93 na\xC3\xAFve \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC</p>\r\n";
    std::ofstream U(Utf8, std::ios::binary);
    std::ofstream A(Ansi, std::ios::binary);
    std::size_t Size = 0;
    for (std::size_t K = 0; Size < FileSize; ++K) {
      const std::string& L = K % 8 == 7 ? Mixed : Line;
      U << L;
      A << L;
      Size += L.size();
    }
    A << "<p>caf\xE9</p>\r\n";  // one 1252 byte at the end: the scan runs to it
  }
  ~Files() { std::filesystem::remove_all(Dir); }
};

Files& Env() {
  static Files F;
  return F;
}

void Load(benchmark::State& State, const std::string& Path, bool Detect) {
  for (auto _ : State) {
    TEasyEditSource Source(nullptr);
    Source.LoadFromFile(Path);
    if (Detect) {
      benchmark::DoNotOptimize(DetectDocumentEncoding(*Source.Strings()));
    }
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(std::filesystem::file_size(Path)));
}

void BM_LoadUtf8Page(benchmark::State& State) { Load(State, Env().Utf8, false); }
void BM_LoadUtf8PageAndDetect(benchmark::State& State) { Load(State, Env().Utf8, true); }
void BM_Load1252Page(benchmark::State& State) { Load(State, Env().Ansi, false); }
void BM_Load1252PageAndDetect(benchmark::State& State) { Load(State, Env().Ansi, true); }

// The decision alone over a store already loaded: the part of the difference above that is detection.
void DetectOnly(benchmark::State& State, const std::string& Path) {
  TEasyEditSource Source(nullptr);
  Source.LoadFromFile(Path);
  for (auto _ : State) {
    benchmark::DoNotOptimize(DetectDocumentEncoding(*Source.Strings()));
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(std::filesystem::file_size(Path)));
}

void BM_DetectUtf8Page(benchmark::State& State) { DetectOnly(State, Env().Utf8); }
void BM_Detect1252Page(benchmark::State& State) { DetectOnly(State, Env().Ansi); }

BENCHMARK(BM_LoadUtf8Page)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadUtf8PageAndDetect)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Load1252Page)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Load1252PageAndDetect)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DetectUtf8Page)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Detect1252Page)->Unit(benchmark::kMillisecond);

}  // namespace
