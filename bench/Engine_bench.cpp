// The first validation after the engine's load beside the next one; validating pages through the engine's entry
// points (a generated 1 MB page, a small page for the cost of a job,
// real pages of 66 KB, 1 MB and 8 MB) beside the same steps of the HTML checker library called directly (same
// options, messages collected), so the engine's own share shows.
#include "engine/ZubValidator.h"

#include "platform/win/Modules.h"
#include "support/Corpus.h"

#include "TidyPeer.h"
#include "Turns.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The heap as the program sets it before anything else (app/main.cpp): blocks of up to 32 MB kept in the heap and
// reused, a heap top of up to 64 MB kept, and a heap that grows by 64 MB of padding at once. The engine runs in the
// program's heap, and so does the library beside it here: on the allocator's defaults a page's buffers are mapped,
// faulted in and given back job after job (or not, as the allocator's own thresholds drift with the blocks it has
// seen), which the program never meets.
[[maybe_unused]] const bool HeapAsInTheProgram = [] {
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
  ::mallopt(M_TOP_PAD, 64 << 20);
  std::free(std::malloc(256 << 10));  // the heap grown by the padding once
  return true;
}();

// About 1 MB of ordinary markup with a sprinkling of faults (an unknown element, a missing alt, an entity).
const std::vector<std::string>& PageLines() {
  static const std::vector<std::string> Lines = [] {
    std::vector<std::string> L = {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", "<html>", "<head>",
                                  "<title>Generated page</title>",
                                  "<style type=\"text/css\">p { color: #333; margin: 0 1em; }</style>", "</head>",
                                  "<body>"};
    std::size_t Size = 0;
    for (int I = 0; Size < 1024 * 1024; ++I) {
      std::string Line;
      switch (I % 8) {
        case 0: Line = "<h2 id=\"s" + std::to_string(I) + "\">Section " + std::to_string(I) + "</h2>"; break;
        case 1: Line = "<p class=\"intro\">Some text with <a href=\"page" + std::to_string(I) + ".html\">a link</a> and <b>bold</b> words.</p>"; break;
        case 2: Line = "<ul><li>One item</li><li>Another item with <em>emphasis</em></li></ul>"; break;
        case 3: Line = "<table><tr><td>Cell</td><td style=\"width: 10px\">Cell two</td></tr></table>"; break;
        case 4: Line = "<p>An image <img src=\"pic" + std::to_string(I) + ".png\"> without alt text.</p>"; break;
        case 5: Line = "<div><span>Nested</span> text &amp; more &copy; text</div>"; break;
        case 6: Line = "<p>Plain paragraph of ordinary running text that goes on for a while.</p>"; break;
        default: Line = "<p><foo>unknown element</foo> &bad; entity</p>"; break;
      }
      Size += Line.size() + 1;
      L.push_back(std::move(Line));
    }
    L.push_back("</body>");
    L.push_back("</html>");
    return L;
  }();
  return Lines;
}

// A median over rounds with the bounds of its 95% interval: the rounds' values at the ranks between which the
// median of so many rounds falls in 95 runs of 100, whatever the shape of their spread. Under load a figure is
// read with its bounds: a median whose interval still straddles the goal has not settled it.
struct TSpread {
  double Median = 0;
  double Low = 0;
  double High = 0;
};

TSpread SpreadOf(std::vector<double> Values) {
  TSpread S;
  if (Values.empty()) {
    return S;
  }
  std::sort(Values.begin(), Values.end());
  const auto N = static_cast<double>(Values.size());
  const double Half = 0.98 * std::sqrt(N);
  const auto At = [&](double Rank) { return Values[static_cast<std::size_t>(std::clamp(Rank, 0.0, N - 1))]; };
  S.Median = At(std::floor(N / 2));
  S.Low = At(std::floor(N / 2 - Half));
  S.High = At(std::ceil(N / 2 + Half));
  return S;
}

// The ratio of each round's Over to its Under.
std::vector<double> RoundRatios(const std::vector<double>& Over, const std::vector<double>& Under) {
  std::vector<double> Ratios;
  for (std::size_t I = 0; I < Over.size() && I < Under.size(); ++I) {
    Ratios.push_back(Under[I] > 0 ? Over[I] / Under[I] : 0);
  }
  return Ratios;
}

// The counters of a ratio: its median and the bounds of its interval.
void CountRatio(benchmark::State& State, const std::string& Name, const std::vector<double>& Ratios) {
  const TSpread S = SpreadOf(Ratios);
  State.counters[Name] = S.Median;
  State.counters[Name + "_low"] = S.Low;
  State.counters[Name + "_high"] = S.High;
}

// Moves the calling thread to the next of the processors it may run on, and leaves it free to go anywhere again
// from there. The same work runs at different speeds on different virtual processors, for as long as it stays
// there (a run's whole length): a benchmark that moves its thread every few rounds times both sides over many
// processors, so that one run's figure is not one placement's. The checker's worker follows the thread it
// answers.
class TProcessorTour {
public:
  TProcessorTour() {
    if (::sched_getaffinity(0, sizeof All, &All) != 0) {
      CPU_ZERO(&All);
    }
  }
  void Next() {
    const int Count = CPU_COUNT(&All);
    if (Count < 2) {
      return;
    }
    for (int Looked = 0; Looked < CPU_SETSIZE; ++Looked) {
      At = (At + 1) % CPU_SETSIZE;
      if (CPU_ISSET(At, &All)) {
        break;
      }
    }
    cpu_set_t One;
    CPU_ZERO(&One);
    CPU_SET(At, &One);
    if (::sched_setaffinity(0, sizeof One, &One) == 0) {
      (void)::sched_setaffinity(0, sizeof All, &All);
    }
  }
  ~TProcessorTour() { (void)::sched_setaffinity(0, sizeof All, &All); }

private:
  cpu_set_t All;
  int At = -1;
};

struct TEngine {
  ZUBGetNewHandle_t GetNewHandle;
  ZUBSetInteger_t SetInteger;
  ZUBSetString_t SetString;
  ZUBSetFlag_t SetFlag;
  ZUBRunJob_t RunJob;
  ZUBFreeHandle_t FreeHandle;
  ZUBGetIntegerEZ_t GetIntegerEZ;
  ZUBHTMLConfiguration_t Configuration;
  ZUBInt Config = -1;
};

const TEngine& Engine() {
  static const TEngine E = [] {
    const std::string Folder = std::filesystem::temp_directory_path() / "zubengine-bench";
    setenv("ZUBQ_REGISTRY_DIR", Folder.c_str(), 1);
    HMODULE M = LoadLibrary("zubvalidatorV60.dll");
    TEngine T{};
    if (!M) return T;
    T.GetNewHandle = reinterpret_cast<ZUBGetNewHandle_t>(GetProcAddress(M, "ZUBGetNewHandle"));
    T.SetInteger = reinterpret_cast<ZUBSetInteger_t>(GetProcAddress(M, "ZUBSetInteger"));
    T.SetString = reinterpret_cast<ZUBSetString_t>(GetProcAddress(M, "ZUBSetString"));
    T.SetFlag = reinterpret_cast<ZUBSetFlag_t>(GetProcAddress(M, "ZUBSetFlag"));
    T.RunJob = reinterpret_cast<ZUBRunJob_t>(GetProcAddress(M, "ZUBRunJob"));
    T.FreeHandle = reinterpret_cast<ZUBFreeHandle_t>(GetProcAddress(M, "ZUBFreeHandle"));
    T.GetIntegerEZ = reinterpret_cast<ZUBGetIntegerEZ_t>(GetProcAddress(M, "ZUBGetIntegerEZ"));
    T.Configuration = reinterpret_cast<ZUBHTMLConfiguration_t>(GetProcAddress(M, "ZUBHTMLConfiguration"));
    T.Config = T.GetNewHandle(ZUB_KIND_CONFIGURATION);
    T.Configuration(0, T.Config, 1);
    return T;
  }();
  return E;
}

// One validation job over Lines, as the program runs it; the number of messages.
ZUBInt ValidateOnce(const TEngine& E, const std::vector<std::string>& Lines) {
  const ZUBInt Job = E.GetNewHandle(ZUB_KIND_JOB);
  E.SetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
  E.SetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION, 1);
  E.SetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION2, 1);
  E.SetInteger(Job, ZUB_JOB_TEXT_START, 0);
  for (const std::string& L : Lines) {
    E.SetString(Job, ZUB_JOB_LINE, L.c_str());
  }
  E.SetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_TEXT_HANDED_OVER, 1);
  E.SetString(Job, ZUB_JOB_NAME, "generated.html");
  const ZUBInt R = E.RunJob(0, E.Config, Job, 0);
  const ZUBInt Count = E.GetIntegerEZ(R, ZUB_RESULT_MESSAGES);
  E.FreeHandle(R, 0);
  E.FreeHandle(Job, 0);
  return Count;
}

// The first validation after the engine is loaded, as the first F6 after the program's start: the engine loaded
// afresh, told that the program is idle (the checker's worker may start), a user's moment let pass (250 ms, less
// than a user takes to reach for a key once the window is up), then the page timed; the same page's next
// validation, a while (250 ms) later again, is the warm one it is compared with. Each round loads the engine anew,
// from the next processor.
// "first_us" and "warm_us" are the medians of the rounds, "first_over_warm" the median of the rounds' ratios (the
// goal is 1.1 or less for the 66 KB real page; the worker's first very large page costs it memory that later ones
// find in use) with the bounds of its 95% interval ("_low", "_high"), "medians_ratio" the ratio of the two medians.
// On a busy machine a round's wait for a processor swings either time by milliseconds: the 66 KB page takes 241
// rounds (about two minutes), so that the interval of its median is a few hundredths wide there and tells whether
// the goal is met. Registered first, so that no other benchmark of this program holds the engine loaded.
std::vector<std::string> MakeRealPageLines(std::size_t Bytes);
void FirstBesideWarm(benchmark::State& State, const std::vector<std::string>& Lines) {
  const std::string Folder = std::filesystem::temp_directory_path() / "zubengine-bench";
  setenv("ZUBQ_REGISTRY_DIR", Folder.c_str(), 1);
  std::vector<double> First;
  std::vector<double> Warm;
  std::vector<double> Ratios;
  TProcessorTour Tour;
  for (auto _ : State) {
    State.PauseTiming();
    Tour.Next();
    HMODULE M = LoadLibrary("zubvalidatorV60.dll");
    if (!M) {
      State.SkipWithError("the engine did not load");
      break;
    }
    TEngine E{};
    E.GetNewHandle = reinterpret_cast<ZUBGetNewHandle_t>(GetProcAddress(M, "ZUBGetNewHandle"));
    E.SetInteger = reinterpret_cast<ZUBSetInteger_t>(GetProcAddress(M, "ZUBSetInteger"));
    E.SetString = reinterpret_cast<ZUBSetString_t>(GetProcAddress(M, "ZUBSetString"));
    E.SetFlag = reinterpret_cast<ZUBSetFlag_t>(GetProcAddress(M, "ZUBSetFlag"));
    E.RunJob = reinterpret_cast<ZUBRunJob_t>(GetProcAddress(M, "ZUBRunJob"));
    E.FreeHandle = reinterpret_cast<ZUBFreeHandle_t>(GetProcAddress(M, "ZUBFreeHandle"));
    E.GetIntegerEZ = reinterpret_cast<ZUBGetIntegerEZ_t>(GetProcAddress(M, "ZUBGetIntegerEZ"));
    E.Configuration = reinterpret_cast<ZUBHTMLConfiguration_t>(GetProcAddress(M, "ZUBHTMLConfiguration"));
    E.Config = E.GetNewHandle(ZUB_KIND_CONFIGURATION);
    E.Configuration(0, E.Config, 1);
    // As the program does once it is idle after its start.
    const auto SetFlag2 = reinterpret_cast<ZUBSetFlag2_t>(GetProcAddress(M, "ZUBSetFlag2"));
    SetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_START_CHECKER, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    State.ResumeTiming();
    const auto Begin = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ValidateOnce(E, Lines));
    const auto Middle = std::chrono::steady_clock::now();
    State.PauseTiming();
    // The next F6 comes after a while too.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const auto Again = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ValidateOnce(E, Lines));
    const auto End = std::chrono::steady_clock::now();
    First.push_back(std::chrono::duration<double, std::micro>(Middle - Begin).count());
    Warm.push_back(std::chrono::duration<double, std::micro>(End - Again).count());
    Ratios.push_back(Warm.back() > 0 ? First.back() / Warm.back() : 0);
    E.FreeHandle(E.Config, 0);
    FreeLibrary(M);
    State.ResumeTiming();
  }
  State.counters["first_us"] = Turns::Median(First);
  State.counters["warm_us"] = Turns::Median(Warm);
  CountRatio(State, "first_over_warm", Ratios);
  State.counters["medians_ratio"] = Turns::Median(Warm) > 0 ? Turns::Median(First) / Turns::Median(Warm) : 0;
}

// The 66 KB real page, as most pages are.
void BM_FirstValidationAfterLoad(benchmark::State& State) { FirstBesideWarm(State, MakeRealPageLines(0)); }
BENCHMARK(BM_FirstValidationAfterLoad)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(241);

// The 8 MB real page: the worker's first large page.
void BM_FirstLargeValidationAfterLoad(benchmark::State& State) {
  FirstBesideWarm(State, MakeRealPageLines(8 * 1024 * 1024));
}
BENCHMARK(BM_FirstLargeValidationAfterLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// The HTML checker runs in a worker process: wall-clock time is what the user waits for.
void BM_ValidateThroughEntryPoints(benchmark::State& State) {
  const TEngine& E = Engine();
  if (E.Config < 0) {
    State.SkipWithError("the engine did not load");
    return;
  }
  const auto& Lines = PageLines();
  ValidateOnce(E, Lines);  // the worker started and its memory in use, as in a program that has validated before
  for (auto _ : State) {
    benchmark::DoNotOptimize(ValidateOnce(E, Lines));
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * 1024 * 1024);
}
BENCHMARK(BM_ValidateThroughEntryPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

// A small page: the cost of a job itself (hand-over, the worker's round trip, the result handle).
void BM_ValidateSmallPageThroughEntryPoints(benchmark::State& State) {
  const TEngine& E = Engine();
  if (E.Config < 0) {
    State.SkipWithError("the engine did not load");
    return;
  }
  const std::vector<std::string> Lines(PageLines().begin(), PageLines().begin() + 20);
  for (auto _ : State) {
    benchmark::DoNotOptimize(ValidateOnce(E, Lines));
  }
}
BENCHMARK(BM_ValidateSmallPageThroughEntryPoints)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The checker library's own steps, as its command line runs them for "-e" and as the engine's worker runs them
// (parse, repair, diagnostics), with the engine's options and the messages collected.
std::size_t CheckDirectly(std::string& Text, bool Utf8 = false) { return TidyPeer::Check(Text, Utf8); }

void BM_SameDiagnosisCalledDirectly(benchmark::State& State) {
  std::string Text;
  for (const std::string& L : PageLines()) {
    Text += L + "\n";
  }
  CheckDirectly(Text);  // as warm as the engine's side
  for (auto _ : State) {
    benchmark::DoNotOptimize(CheckDirectly(Text));
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * 1024 * 1024);
}
BENCHMARK(BM_SameDiagnosisCalledDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

// A real page: the manual page from the corpus as it is (66 KB) when Bytes is 0, else its body repeated under its
// head to Bytes.
std::vector<std::string> MakeRealPageLines(std::size_t Bytes) {
  std::ifstream F(CorpusDir() + "html/valgrind-cg-manual.html", std::ios::binary);
  const std::string Page((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  std::vector<std::string> All;
  std::stringstream S(Page);
  for (std::string L; std::getline(S, L);) {
    All.push_back(L);
  }
  if (Bytes == 0) {
    return All;
  }
  std::size_t BodyStart = 0;
  std::size_t BodyEnd = All.size();
  for (std::size_t I = 0; I < All.size(); ++I) {
    if (BodyStart == 0 && All[I].find("<body") != std::string::npos) {
      BodyStart = I + 1;
    }
    if (All[I].find("</body") != std::string::npos) {
      BodyEnd = I;
    }
  }
  std::vector<std::string> Out(All.begin(), All.begin() + static_cast<std::ptrdiff_t>(BodyStart));
  std::size_t Size = 0;
  while (BodyStart < BodyEnd && Size < Bytes) {
    for (std::size_t I = BodyStart; I < BodyEnd; ++I) {
      Out.push_back(All[I]);
      Size += All[I].size() + 1;
    }
  }
  Out.insert(Out.end(), All.begin() + static_cast<std::ptrdiff_t>(BodyEnd), All.end());
  return Out;
}

const std::vector<std::string>& LargeRealPageLines() {
  static const std::vector<std::string> Lines = MakeRealPageLines(8 * 1024 * 1024);
  return Lines;
}

// The real pages most pages are like: the 66 KB page itself (argument 0) and its body repeated to 1 MB (1).
const std::vector<std::string>& RealPageLines(std::int64_t Which) {
  static const std::vector<std::string> Small = MakeRealPageLines(0);
  static const std::vector<std::string> Medium = MakeRealPageLines(1024 * 1024);
  return Which == 0 ? Small : Medium;
}

// Handing over the 1 MB real page's lines to a job without running it: the cost of the entry point calls, once per
// line, that every job pays before it runs.
void BM_HandOverLines(benchmark::State& State) {
  const TEngine& E = Engine();
  const auto& Lines = RealPageLines(1);
  if (E.Config < 0 || Lines.size() < 100) {
    State.SkipWithError("the engine or the page did not load");
    return;
  }
  for (auto _ : State) {
    const ZUBInt Job = E.GetNewHandle(ZUB_KIND_JOB);
    E.SetInteger(Job, ZUB_JOB_TEXT_START, 0);
    for (const std::string& L : Lines) {
      E.SetString(Job, ZUB_JOB_LINE, L.c_str());
    }
    E.FreeHandle(Job, 0);
  }
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * Lines.size()));
}
BENCHMARK(BM_HandOverLines)->Unit(benchmark::kMicrosecond);

// The engine job and the checker library's same steps on the 66 KB and 1 MB real pages, side by side:
//   Engine_bench --benchmark_filter=RealPage --benchmark_repetitions=5
void BM_ValidateRealPageThroughEntryPoints(benchmark::State& State) {
  const TEngine& E = Engine();
  const auto& Lines = RealPageLines(State.range(0));
  if (E.Config < 0 || Lines.size() < 100) {
    State.SkipWithError("the engine or the page did not load");
    return;
  }
  ValidateOnce(E, Lines);
  for (auto _ : State) {
    benchmark::DoNotOptimize(ValidateOnce(E, Lines));
  }
}
BENCHMARK(BM_ValidateRealPageThroughEntryPoints)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SameRealPageCalledDirectly(benchmark::State& State) {
  const auto& Lines = RealPageLines(State.range(0));
  if (Lines.size() < 100) {
    State.SkipWithError("the page did not load");
    return;
  }
  std::string Text;
  for (const std::string& L : Lines) {
    Text += L + "\n";
  }
  CheckDirectly(Text, true);
  for (auto _ : State) {
    benchmark::DoNotOptimize(CheckDirectly(Text, true));  // the page says it is UTF-8
  }
}
BENCHMARK(BM_SameRealPageCalledDirectly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The whole engine job on the 8 MB page beside the checker library's same steps on the same text. Both sides run
// once before the clock starts. Compare the medians of repetitions run in one program:
//   Engine_bench --benchmark_filter=8MB --benchmark_repetitions=5
void BM_Validate8MBRealPageThroughEntryPoints(benchmark::State& State) {
  const TEngine& E = Engine();
  if (E.Config < 0 || LargeRealPageLines().size() < 100) {
    State.SkipWithError("the engine or the page did not load");
    return;
  }
  ValidateOnce(E, LargeRealPageLines());
  for (auto _ : State) {
    benchmark::DoNotOptimize(ValidateOnce(E, LargeRealPageLines()));
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * 8 * 1024 * 1024);
}
BENCHMARK(BM_Validate8MBRealPageThroughEntryPoints)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Same8MBRealPageCalledDirectly(benchmark::State& State) {
  if (LargeRealPageLines().size() < 100) {
    State.SkipWithError("the page did not load");
    return;
  }
  std::string Text;
  for (const std::string& L : LargeRealPageLines()) {
    Text += L + "\n";
  }
  CheckDirectly(Text, true);
  for (auto _ : State) {
    benchmark::DoNotOptimize(CheckDirectly(Text, true));  // the page says it is UTF-8
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * 8 * 1024 * 1024);
}
BENCHMARK(BM_Same8MBRealPageCalledDirectly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The engine job and the checker library's full diagnosis in the process, interleaved in one run, on the real
// page at 66 KB (argument 0), 1 MB (1) and 8 MB (2): each round times both, the one first that went second the
// round before, so that a change of the machine's load falls on both alike. "engine_ms" and "checker_ms" are
// their medians, "ratio" the median of the rounds' ratios (the engine's time over the checker's) with the bounds
// of its 95% interval ("_low", "_high"). The 8 MB page takes 41 rounds (a second each: fewer leave its interval
// tenths wide under load), the others as many as three seconds hold. The rounds are spread over the processors
// (TProcessorTour): a run that kept one placement throughout gave figures a tenth apart from the next run's, each
// with a narrow interval.
void BM_EngineBesideChecker(benchmark::State& State) {
  const TEngine& E = Engine();
  const std::int64_t Which = State.range(0);
  const auto& Lines = Which == 2 ? LargeRealPageLines() : RealPageLines(Which);
  if (E.Config < 0 || Lines.size() < 100) {
    State.SkipWithError("the engine or the page did not load");
    return;
  }
  std::string Text;
  for (const std::string& L : Lines) {
    Text += L + "\n";
  }
  ValidateOnce(E, Lines);
  CheckDirectly(Text, true);
  // The thread moves to another processor every few rounds (at least ten places in a run), in the engine's turn.
  TProcessorTour Tour;
  const int MoveEvery = Which == 0 ? 50 : Which == 1 ? 4 : 2;
  int Round = 0;
  const Turns::TRounds R = Turns::TakeTurns(
      State,
      [&] {
        if (Round++ % MoveEvery == 0) {
          Tour.Next();
        }
        benchmark::DoNotOptimize(ValidateOnce(E, Lines));
      },
      [&] { benchmark::DoNotOptimize(CheckDirectly(Text, true)); });  // the page says it is UTF-8
  State.counters["engine_ms"] = Turns::Median(R.Ours) * 1000;
  State.counters["checker_ms"] = Turns::Median(R.Peer) * 1000;
  CountRatio(State, "ratio", RoundRatios(R.Ours, R.Peer));
}
BENCHMARK(BM_EngineBesideChecker)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"page"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK(BM_EngineBesideChecker)
    ->Arg(2)
    ->ArgNames({"page"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(41);

// 200 real pages (the corpus's pages in turn) in a folder, validated in one process as a batch run validates them:
// an engine job per page that reads its file, beside the checker library's full diagnosis of each page in the
// process (the file read too). Each round checks every page both ways, the order of the two sides changing from
// round to round. "engine_pages_per_s" and "checker_pages_per_s" are the medians of the rounds, "ratio" the
// median of the rounds' ratios (the engine's pages per second over the checker's: the goal is 0.9 or more).
const std::vector<std::string>& SitePages() {
  static const std::vector<std::string> Names = [] {
    std::vector<std::string> Seeds;
    for (const auto& Entry : std::filesystem::directory_iterator(CorpusDir() + "html")) {
      Seeds.push_back(Entry.path().string());
    }
    std::sort(Seeds.begin(), Seeds.end());
    const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "zubengine-bench-site";
    std::filesystem::create_directories(Folder);
    std::vector<std::string> Out;
    for (std::size_t I = 0; I < 200 && !Seeds.empty(); ++I) {
      const std::string Name = (Folder / ("page" + std::to_string(I) + ".html")).string();
      std::filesystem::copy_file(Seeds[I % Seeds.size()], Name, std::filesystem::copy_options::overwrite_existing);
      Out.push_back(Name);
    }
    return Out;
  }();
  return Names;
}

// A markup job that reads the named file; without the structure when Structure is false, as a batch run asks for
// the pages it reads from files.
ZUBInt NewFileJob(const TEngine& E, const std::string& Name, bool Structure = true) {
  const ZUBInt Job = E.GetNewHandle(ZUB_KIND_JOB);
  E.SetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
  E.SetInteger(Job, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE);
  E.SetString(Job, ZUB_JOB_NAME, Name.c_str());
  E.SetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1);
  if (!Structure) {
    E.SetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_NO_STRUCTURE, 1);
  }
  return Job;
}

ZUBInt ValidateFile(const TEngine& E, const std::string& Name, bool Structure = true) {
  const ZUBInt Job = NewFileJob(E, Name, Structure);
  const ZUBInt R = E.RunJob(0, E.Config, Job, 0);
  const ZUBInt Count = E.GetIntegerEZ(R, ZUB_RESULT_MESSAGES);
  E.FreeHandle(R, 0);
  E.FreeHandle(Job, 0);
  return Count;
}

std::size_t CheckFileDirectly(const std::string& Name) { return TidyPeer::CheckFile(Name); }

// A page handed to the checker ahead of its job, as a batch run hands over the next two pages before a page's job.
void SendAhead(const TEngine& E, const std::string& Name, bool Structure = true) {
  const ZUBInt Job = NewFileJob(E, Name, Structure);
  benchmark::DoNotOptimize(E.RunJob(0, E.Config, Job, ZUB_RUN_AHEAD));
  E.FreeHandle(Job, 0);
}

// The processor time of every thread of this process, in seconds: the engine's side runs the engine's job on the
// calling thread and whatever threads the engine uses, the library's side the library; they take turns, so that
// each side's time is all the process's time meanwhile.
double ProcessCpuSeconds() {
  timespec T{};
  (void)::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

// The processor time, in seconds, of the process's child processes (the checker's workers): those running, by
// their processor clocks (to the nanosecond, every thread of each), and those that ended and were waited for (a
// worker replaced meanwhile: its whole time then, of which the running sum held the part before).
double ChildrenCpuSeconds() {
  double Sum = 0;
  rusage Ended{};
  if (::getrusage(RUSAGE_CHILDREN, &Ended) == 0) {
    Sum += static_cast<double>(Ended.ru_utime.tv_sec + Ended.ru_stime.tv_sec) +
           static_cast<double>(Ended.ru_utime.tv_usec + Ended.ru_stime.tv_usec) * 1e-6;
  }
  std::error_code Ec;
  for (const auto& Task : std::filesystem::directory_iterator("/proc/self/task", Ec)) {
    std::ifstream Children(Task.path() / "children");
    pid_t Pid = 0;
    while (Children >> Pid) {
      clockid_t Clock{};
      timespec T{};
      if (::clock_getcpuclockid(Pid, &Clock) == 0 && ::clock_gettime(Clock, &T) == 0) {
        Sum += static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
      }
    }
  }
  return Sum;
}

// The machine's load average over the last minute (0 where the system does not tell it).
double LoadNow() {
  double Load[1] = {0};
  return ::getloadavg(Load, 1) == 1 ? Load[0] : 0;
}

// "ahead" 1: as a batch run, each page's job with the next two pages handed over ahead (a second worker may check
// some of them); 0: one job after another, as a program validates pages one by one. "structure" 1: each job asks
// for the document's structure, as a validation of an open page does (the library's side builds none); 0: the
// findings alone, as a batch run asks for the pages it reads from files.
// The two sides take turns page by page (the one first that went second on the page before), so that the load of
// a busy machine, which changes from second to second, falls on both alike; a round is every page both ways. Each
// side's processor time is taken around its own turns: the engine's is this process's (its job's thread and any
// other) and its workers', the library's this process's. Medians of the rounds: "engine_cpu_s", "worker_cpu_s",
// "checker_cpu_s"; "engine_pages_per_s" and "checker_pages_per_s" by the wall clock, "engine_wait_s" the engine's
// wall time less its processor time in this process (waiting for a worker or for a processor), "load" the load
// average at the rounds' ends. "cpu_ratio" is the median of the rounds' pages per processor second, the engine's
// over the library's, with the bounds of its 95% interval ("_low", "_high"): the goal is 0.9 or more; "ratio" the
// same by the wall clock.
void BM_200PagesBesideChecker(benchmark::State& State) {
  const TEngine& E = Engine();
  const std::vector<std::string>& Pages = SitePages();
  const bool Ahead = State.range(0) != 0;
  const bool Structure = State.range(1) != 0;
  if (E.Config < 0 || Pages.size() < 200) {
    State.SkipWithError("the engine or the pages did not load");
    return;
  }
  std::uintmax_t Bytes = 0;
  for (const std::string& P : Pages) {
    Bytes += std::filesystem::file_size(P);
    ValidateFile(E, P, Structure);
    CheckFileDirectly(P);
  }
  using TClock = std::chrono::steady_clock;
  const auto Seconds = [](TClock::duration D) { return std::chrono::duration<double>(D).count(); };
  std::vector<double> EngineWall, CheckerWall, EngineCpu, WorkerCpu, CheckerCpu, Loads;
  std::size_t Turn = 0;
  for (auto _ : State) {
    double Wall[2] = {0, 0};
    double Own = 0, Workers = 0, Library = 0;
    if (Ahead) {
      const double Cpu = ProcessCpuSeconds();
      const auto Begin = TClock::now();
      SendAhead(E, Pages[0], Structure);
      SendAhead(E, Pages[1], Structure);
      Wall[0] += Seconds(TClock::now() - Begin);
      Own += ProcessCpuSeconds() - Cpu;
    }
    double WorkersBefore = ChildrenCpuSeconds();
    for (std::size_t I = 0; I < Pages.size(); ++I) {
      for (int Side = 0; Side < 2; ++Side) {
        const bool EngineTurn = (Side == 0) == (Turn % 2 == 0);
        const double Cpu = ProcessCpuSeconds();
        const auto Begin = TClock::now();
        if (EngineTurn) {
          if (Ahead && I + 2 < Pages.size()) {
            SendAhead(E, Pages[I + 2], Structure);
          }
          benchmark::DoNotOptimize(ValidateFile(E, Pages[I], Structure));
        } else {
          benchmark::DoNotOptimize(CheckFileDirectly(Pages[I]));
        }
        const double Spent = ProcessCpuSeconds() - Cpu;
        Wall[EngineTurn ? 0 : 1] += Seconds(TClock::now() - Begin);
        (EngineTurn ? Own : Library) += Spent;
        if (EngineTurn) {
          const double WorkersNow = ChildrenCpuSeconds();
          Workers += WorkersNow - WorkersBefore;
          WorkersBefore = WorkersNow;
        }
      }
      ++Turn;
    }
    Workers += ChildrenCpuSeconds() - WorkersBefore;
    EngineWall.push_back(Wall[0]);
    CheckerWall.push_back(Wall[1]);
    EngineCpu.push_back(Own);
    WorkerCpu.push_back(Workers);
    CheckerCpu.push_back(Library);
    Loads.push_back(LoadNow());
  }
  std::vector<double> Waits;
  std::vector<double> EngineAll;
  for (std::size_t I = 0; I < EngineWall.size(); ++I) {
    Waits.push_back(EngineWall[I] - EngineCpu[I]);
    EngineAll.push_back(EngineCpu[I] + WorkerCpu[I]);
  }
  const auto Count = static_cast<double>(Pages.size());
  State.counters["engine_pages_per_s"] = Turns::TRounds::PerSecond(EngineWall, Count);
  State.counters["checker_pages_per_s"] = Turns::TRounds::PerSecond(CheckerWall, Count);
  State.counters["ratio"] = Turns::Median(RoundRatios(CheckerWall, EngineWall));
  State.counters["megabytes"] = static_cast<double>(Bytes) / (1 << 20);
  State.counters["engine_cpu_s"] = Turns::Median(EngineCpu);
  State.counters["worker_cpu_s"] = Turns::Median(WorkerCpu);
  State.counters["checker_cpu_s"] = Turns::Median(CheckerCpu);
  State.counters["engine_wait_s"] = Turns::Median(Waits);
  CountRatio(State, "cpu_ratio", RoundRatios(CheckerCpu, EngineAll));
  State.counters["load"] = Turns::Median(Loads);
}
BENCHMARK(BM_200PagesBesideChecker)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"ahead", "structure"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(9);

// The 200 pages again, each UTF-8 page's declaration of its charset made one of code page 1252 (the same bytes,
// read a byte per character), in a folder of their own.
const std::vector<std::string>& SitePagesRead1252() {
  static const std::vector<std::string> Names = [] {
    const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "zubengine-bench-site-1252";
    std::filesystem::create_directories(Folder);
    std::vector<std::string> Out;
    for (const std::string& Page : SitePages()) {
      std::ifstream In(Page, std::ios::binary);
      std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
      const std::size_t HeadEnd = std::min<std::size_t>(Text.size(), 4096);
      for (std::size_t At = 0; At + 5 <= HeadEnd; ++At) {
        if ((Text[At] == 'u' || Text[At] == 'U') && (Text[At + 1] == 't' || Text[At + 1] == 'T') &&
            (Text[At + 2] == 'f' || Text[At + 2] == 'F') && Text[At + 3] == '-' && Text[At + 4] == '8') {
          Text.replace(At, 5, "cp1252");
        }
      }
      const std::string Name = (Folder / std::filesystem::path(Page).filename()).string();
      std::ofstream(Name, std::ios::binary) << Text;
      Out.push_back(Name);
    }
    return Out;
  }();
  return Names;
}

// What reading UTF-8 costs: the 200 pages validated one after another by the engine and by the checker library in
// the process, as they are (five of the six kinds of page declare UTF-8 and are read so by both) and with those
// declarations made code page 1252, all four in turns page by page (each page starting with the next of them). The processor
// time of each side in a round (the engine's: this process's and the workers'), medians of the rounds:
// "engine_utf8_cpu_s", "engine_cp1252_cpu_s", "checker_utf8_cpu_s", "checker_cp1252_cpu_s"; "engine_utf8_cost"
// and "checker_utf8_cost" are the medians of the rounds' ratios of the UTF-8 time over the code page's, less one;
// "cpu_ratio_utf8" and "cpu_ratio_cp1252" the medians of the library's time over the engine's (its pages per
// processor second over the library's) with the same reading; each with the bounds of its 95% interval ("_low",
// "_high").
void BM_200PagesReadAsUtf8BesideCp1252(benchmark::State& State) {
  const TEngine& E = Engine();
  const std::vector<std::string>& Utf8Pages = SitePages();
  const std::vector<std::string>& Cp1252Pages = SitePagesRead1252();
  if (E.Config < 0 || Utf8Pages.size() < 200 || Cp1252Pages.size() < 200) {
    State.SkipWithError("the engine or the pages did not load");
    return;
  }
  // One page's turn of a side: its processor time (the workers' read outside this process's span).
  const auto EngineTurn = [&](const std::string& Page) {
    const double Worker = ChildrenCpuSeconds();
    const double Cpu = ProcessCpuSeconds();
    benchmark::DoNotOptimize(ValidateFile(E, Page));
    const double Own = ProcessCpuSeconds() - Cpu;
    return Own + ChildrenCpuSeconds() - Worker;
  };
  const auto CheckerTurn = [&](const std::string& Page) {
    const double Cpu = ProcessCpuSeconds();
    benchmark::DoNotOptimize(CheckFileDirectly(Page));
    return ProcessCpuSeconds() - Cpu;
  };
  for (std::size_t I = 0; I < Utf8Pages.size(); ++I) {
    (void)EngineTurn(Utf8Pages[I]);
    (void)EngineTurn(Cp1252Pages[I]);
  }
  // The four take turns page by page, each page starting with the next of them.
  std::vector<double> Cpu[4];  // engine UTF-8, engine 1252, library UTF-8, library 1252
  std::size_t First = 0;
  for (auto _ : State) {
    double Round[4] = {0, 0, 0, 0};
    for (std::size_t I = 0; I < Utf8Pages.size(); ++I) {
      for (std::size_t Turn = 0; Turn < 4; ++Turn) {
        const std::size_t Side = (First + Turn) % 4;
        const std::string& Page = Side % 2 == 0 ? Utf8Pages[I] : Cp1252Pages[I];
        Round[Side] += Side < 2 ? EngineTurn(Page) : CheckerTurn(Page);
      }
      First = (First + 1) % 4;
    }
    for (std::size_t Side = 0; Side < 4; ++Side) {
      Cpu[Side].push_back(Round[Side]);
    }
  }
  const auto CostOf = [](std::vector<double> Ratios) {
    for (double& R : Ratios) {
      R -= 1;
    }
    return Ratios;
  };
  State.counters["engine_utf8_cpu_s"] = Turns::Median(Cpu[0]);
  State.counters["engine_cp1252_cpu_s"] = Turns::Median(Cpu[1]);
  State.counters["checker_utf8_cpu_s"] = Turns::Median(Cpu[2]);
  State.counters["checker_cp1252_cpu_s"] = Turns::Median(Cpu[3]);
  CountRatio(State, "engine_utf8_cost", CostOf(RoundRatios(Cpu[0], Cpu[1])));
  CountRatio(State, "checker_utf8_cost", CostOf(RoundRatios(Cpu[2], Cpu[3])));
  CountRatio(State, "cpu_ratio_utf8", RoundRatios(Cpu[2], Cpu[0]));
  CountRatio(State, "cpu_ratio_cp1252", RoundRatios(Cpu[3], Cpu[1]));
  State.counters["load"] = LoadNow();
}
BENCHMARK(BM_200PagesReadAsUtf8BesideCp1252)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace
