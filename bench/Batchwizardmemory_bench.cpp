// The memory of a batch run over many pages with many findings each: the peak resident size of a whole run (jobs,
// message tables, report) over Arg(0) pages of about 80,000 findings, against the size before the run, and what the
// run keeps per page it has checked (the growth of its resident size from page to page). The checker's worker is
// another process: what is measured is the program's own memory.
#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchreports.h"
#include "batchwizard/Batchwizardhost.h"
#include "core/Batchwizclass.h"
#include "core/Prgclass.h"
#include "support/BatchWizardBench.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using BenchSupport::QuietHost;

struct Setting : BenchSupport::TBatchSetting {
  Setting() : TBatchSetting("batchmemory") {
    BenchSupport::UseProgramHeap();
    Root->volatileState->batchTargets = new PointerArrayManager(FreeBatchTarget);
  }
};

Setting& Env() {
  static Setting S;
  return S;
}

// A field of /proc/self/status in kilobytes (VmRSS, VmHWM).
double StatusKb(const char* Field) {
  std::FILE* F = std::fopen("/proc/self/status", "r");
  if (F == nullptr) {
    return 0;
  }
  char Line[256];
  double Kb = 0;
  const std::size_t N = std::strlen(Field);
  while (std::fgets(Line, sizeof Line, F) != nullptr) {
    if (std::strncmp(Line, Field, N) == 0 && Line[N] == ':') {
      Kb = std::strtod(Line + N + 1, nullptr);
      break;
    }
  }
  std::fclose(F);
  return Kb;
}

// Starts the peak resident size again from the current one.
void ResetPeak() {
  if (std::FILE* F = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", F);
    std::fclose(F);
  }
}

// Pages pages of 40,000 images without alternative text on lines with tabs and multibyte text (two findings each),
// in a folder of their own.
std::string SiteOf(int Pages) {
  const std::string Folder = Env().Dir + "/site" + std::to_string(Pages);
  if (std::filesystem::exists(Folder)) {
    return Folder;
  }
  std::filesystem::create_directories(Folder);
  std::string Page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>t</title></head><body><p>\n";
  for (int I = 0; I < 40000; ++I) {
    Page += "\t<img src=\"i.png\" border=\"0\" foo=\"bar\">caf\xc3\xa9 \xe2\x82\xac" + std::to_string(I) + "\n";
  }
  Page += "</p></body></html>\n";
  for (int I = 0; I < Pages; ++I) {
    std::ofstream(Folder + "/page" + std::to_string(1000 + I) + ".html", std::ios::binary) << Page;
  }
  return Folder;
}

// A quiet host that reads the resident size each time a page is done.
class SamplingHost : public QuietHost {
public:
  void SetProgressWithCounts(int Value, int Done, int Mode, int Total) override {
    QuietHost::SetProgressWithCounts(Value, Done, Mode, Total);
    if ((Mode & PROGRESS_COUNTS) != 0 && Done > 0) {
      Samples.emplace_back(Done, StatusKb("VmRSS"));
    }
  }
  // (pages done, resident kilobytes) after each page.
  std::vector<std::pair<int, double>> Samples;
};

// The growth of the resident size per page done in MB: the slope of a least-squares line through the samples of
// the run's later four fifths (the first pages fill the heap's free lists and the tables' first blocks). Zero when
// fewer than two pages were sampled.
double GrowthPerPageMb(const std::vector<std::pair<int, double>>& Samples) {
  const std::size_t From = Samples.size() / 5;
  const std::size_t N = Samples.size() - From;
  if (N < 2) {
    return 0;
  }
  double X = 0, Y = 0, XX = 0, XY = 0;
  for (std::size_t I = From; I < Samples.size(); ++I) {
    X += Samples[I].first;
    Y += Samples[I].second;
    XX += static_cast<double>(Samples[I].first) * Samples[I].first;
    XY += Samples[I].first * Samples[I].second;
  }
  const double Spread = N * XX - X * X;
  return Spread > 0 ? (N * XY - X * Y) / Spread / 1024.0 : 0;
}

void BM_RunPeakMemory(benchmark::State& State) {
  const int Pages = static_cast<int>(State.range(0));
  const std::string Folder = SiteOf(Pages);
  SamplingHost Host;
  batchwizclass& S = *Env().Root->batchWizard;
  S.toolNumber = TOOL_VALIDATE;
  S.optionFlags.set(BWF::MultiPageReport, true);
  S.reportsPerPage = 10;
  PointerArrayManager* List = Env().Root->volatileState->batchTargets;
  double Before = 0;
  double Peak = 0;
  for (auto _ : State) {
    (void)List->removeAllPointers(0);
    (void)AddTarget(List, Folder.c_str(), TARGET_KIND_DIRECTORY | ADD_NO_ROW);
    (void)::malloc_trim(0);
    Before = StatusKb("VmRSS");
    ResetPeak();
    Host.Samples.clear();
    benchmark::DoNotOptimize(Host.ProcessTargets(nullptr, nullptr, 0));
    Peak = StatusKb("VmHWM");
  }
  State.counters["pages"] = Pages;
  State.counters["peak_MB"] = (Peak - Before) / 1024.0;
  State.counters["growth_MB_per_page"] = GrowthPerPageMb(Host.Samples);
}
// 10 and 30 pages; ZUBQ_BATCH_PAGES names other counts (300,600).
void PageCounts(benchmark::internal::Benchmark* B) {
  const char* Counts = std::getenv("ZUBQ_BATCH_PAGES");
  if (Counts == nullptr || *Counts == 0) {
    B->Arg(10)->Arg(30);
    return;
  }
  for (const char* P = Counts; *P != 0;) {
    char* End = nullptr;
    const long N = std::strtol(P, &End, 10);
    if (End == P) {
      break;
    }
    if (N > 0) {
      B->Arg(N);
    }
    P = *End == ',' ? End + 1 : End;
  }
}
BENCHMARK(BM_RunPeakMemory)->Apply(PageCounts)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
