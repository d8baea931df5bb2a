// How the window answers during a batch run's large pages: the longest time the window waits between two turns of
// its messages while a page of 100,000 links is validated, and while the report step of a page of about
// 500,000 findings runs (findings read from the engine, the table's rows made and spooled; validation excluded);
// how long after Stop a run on a page of 12 MB ends; the longest wait of a run whose small first page is followed
// by large ones (the checks sent ahead of their jobs), with Stop pressed at a large page; and the longest wait of
// the report step of a run of many pages.
#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchreports.h"
#include "batchwizard/Batchwizardhost.h"
#include "core/Batchwizclass.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"
#include "support/BatchWizardBench.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Setting : BenchSupport::TBatchSetting {
  Setting() : TBatchSetting("batchanswers") {}
};

Setting& Env() {
  static Setting S;
  return S;
}

// A host that times the turns of the window's messages.
class TurnHost : public BenchSupport::QuietHost {
public:
  using Clock = std::chrono::steady_clock;
  Clock::time_point Last = Clock::now();
  double LongestMs = 0;
  int Turns = 0;
  bool StopInJob = false;                  // presses Stop at a turn while a page's job runs beside the windows
  bool StopInReport = false;               // presses Stop at the first turn of the report step
  std::chrono::milliseconds StopAfter{0};  // ... the first such turn this long after the job went out
  Clock::time_point JobOut{};
  Clock::time_point StoppedAt{};
  Clock::time_point JobEnded{};  // the first turn after Stop once the page's job is no longer out
  double ReportLongestMs = 0;    // the longest wait that ended in the report step (progress 95 and on)
  void ProcessMessages() override {
    const Clock::time_point Now = Clock::now();
    if (StoppedAt != Clock::time_point{} && !workBeside && JobEnded == Clock::time_point{}) {
      JobEnded = Now;
    }
    const double Gap = std::chrono::duration<double, std::milli>(Now - Last).count();
    if (GetProgress() >= 95) {
      ReportLongestMs = std::max(ReportLongestMs, Gap);
    }
    LongestMs = std::max(LongestMs, Gap);
    Last = Now;
    ++Turns;
    if (StopInJob && workBeside && JobOut == Clock::time_point{}) {
      JobOut = Now;
    }
    if (StopInJob && workBeside && StoppedAt == Clock::time_point{} && Now - JobOut >= StopAfter) {
      StoppedAt = Now;
      Stop();
    }
    if (StopInReport && GetProgress() >= 95 && StoppedAt == Clock::time_point{}) {
      StoppedAt = Now;
      Stop();
    }
    BatchWizardHost::ProcessMessages();
  }
};

double Ms(TurnHost::Clock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

// A folder holding one page Name made by Write, once.
template <class F>
std::string FolderWith(const std::string& Name, F&& Write) {
  const std::string Folder = Env().Dir + "/" + Name;
  if (!std::filesystem::exists(Folder)) {
    std::filesystem::create_directories(Folder);
    std::ofstream Out(Folder + "/" + Name + ".html", std::ios::binary);
    Write(Out);
  }
  return Folder;
}

void Head(std::ofstream& F) {
  F << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>t</title></head><body><p>\n";
}

// A run over the folder; the host's figures.
void RunOver(const std::string& Folder, TurnHost& Host) {
  PointerArrayManager List(FreeBatchTarget);
  Env().Root->volatileState->batchTargets = &List;
  batchwizclass& S = *Env().Root->batchWizard;
  S.toolNumber = TOOL_VALIDATE;
  (void)AddTarget(&List, Folder.c_str(), TARGET_KIND_DIRECTORY | ADD_NO_ROW);
  Host.Last = TurnHost::Clock::now();
  benchmark::DoNotOptimize(Host.ProcessTargets(nullptr, nullptr, 0));
  Host.LongestMs = std::max(Host.LongestMs, Ms(TurnHost::Clock::now() - Host.Last));
  (void)List.removeAllPointers(0);
  Env().Root->volatileState->batchTargets = nullptr;
}

// A page of 100,000 links validated beside the windows.
void BM_WindowTurnsWhileAPageOfManyLinksIsValidated(benchmark::State& State) {
  const std::string Folder = FolderWith("links", [](std::ofstream& F) {
    Head(F);
    for (int I = 0; I < 100000; ++I) {
      F << "\t<a href=\"p" << I << ".html\">caf\xc3\xa9 " << I << "</a><br>\n";
    }
    F << "</p></body></html>\n";
  });
  double Longest = 0;
  int Turns = 0;
  for (auto _ : State) {
    TurnHost Host;
    RunOver(Folder, Host);
    Longest = Host.LongestMs;
    Turns = Host.Turns;
  }
  State.counters["longest_wait_ms"] = Longest;
  State.counters["turns"] = Turns;
}
BENCHMARK(BM_WindowTurnsWhileAPageOfManyLinksIsValidated)->Unit(benchmark::kMillisecond)->Iterations(3);

// Stop pressed while a 12 MB page's job runs beside the windows, at its first turn (the page is being read) or the
// first turn Arg ms after that (the checker's worker is at it): how long until the job has ended, and from there
// until the run has returned (the slowest of the iterations).
void BM_StopDuringALargePagesJob(benchmark::State& State) {
  const std::string Folder = FolderWith("large", [](std::ofstream& F) {
    Head(F);
    for (int I = 0; I < 300000; ++I) {
      F << "\t<p class=\"x\">caf\xc3\xa9 <b>" << I << "</b> text text</p>\n";
    }
    F << "</p></body></html>\n";
  });
  double Latency = 0;
  double ToJobEnd = 0;
  double Run = 0;
  for (auto _ : State) {
    TurnHost Unstopped;
    const TurnHost::Clock::time_point Start = TurnHost::Clock::now();
    RunOver(Folder, Unstopped);
    Run = Ms(TurnHost::Clock::now() - Start);
    TurnHost Host;
    Host.StopInJob = true;
    Host.StopAfter = std::chrono::milliseconds(State.range(0));
    RunOver(Folder, Host);
    const TurnHost::Clock::time_point Returned = TurnHost::Clock::now();
    if (Host.StoppedAt == TurnHost::Clock::time_point{}) {
      Latency = -1;  // the job ended before its Stop
      break;
    }
    // The slowest of the iterations, with its parts.
    if (const double After = Ms(Returned - Host.StoppedAt); After > Latency) {
      Latency = After;
      ToJobEnd = Host.JobEnded == TurnHost::Clock::time_point{} ? After : Ms(Host.JobEnded - Host.StoppedAt);
    }
  }
  State.counters["run_ms"] = Run;
  State.counters["after_stop_ms"] = Latency;
  State.counters["stop_to_job_end_ms"] = ToJobEnd;
  State.counters["job_end_to_return_ms"] = Latency - ToJobEnd;
}
BENCHMARK(BM_StopDuringALargePagesJob)->Arg(0)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(3);

// A small page followed by two pages of Arg MB: the longest wait of the run (the documents sent ahead of their
// jobs were read whole on the window's thread while the small page's job ran), and how long after a Stop pressed
// at the first turn of the first large page's job that job has ended and the run has returned (its report written).
void BM_WindowTurnsWhileLargePagesFollowASmallOne(benchmark::State& State) {
  const auto Mb = static_cast<std::size_t>(State.range(0));
  const std::string Folder = Env().Dir + "/ahead" + std::to_string(Mb);
  if (!std::filesystem::exists(Folder)) {
    std::filesystem::create_directories(Folder);
    {
      std::ofstream F(Folder + "/a.html", std::ios::binary);
      Head(F);
      F << "\tcaf\xc3\xa9</p></body></html>\n";
    }
    for (const char* Name : {"b.html", "c.html"}) {
      std::ofstream F(Folder + "/" + Name, std::ios::binary);
      Head(F);
      const std::string Line = "\t<p class=\"x\">caf\xc3\xa9 <b>text</b> text text text</p>\n";
      for (std::size_t Bytes = 0; Bytes < Mb << 20; Bytes += Line.size()) {
        F << Line;
      }
      F << "</p></body></html>\n";
    }
  }
  double Longest = 0;
  double AfterStop = 0;
  double ToJobEnd = 0;
  for (auto _ : State) {
    // The large pages are read from the disk, as a site's pages are, not from the memory of the last iteration.
    for (const char* Name : {"b.html", "c.html"}) {
      const int Fd = ::open((Folder + "/" + Name).c_str(), O_RDONLY | O_CLOEXEC);
      if (Fd >= 0) {
        (void)::fdatasync(Fd);
        (void)::posix_fadvise(Fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(Fd);
      }
    }
    TurnHost Host;
    Host.StopInJob = true;
    RunOver(Folder, Host);
    const TurnHost::Clock::time_point Returned = TurnHost::Clock::now();
    Longest = std::max(Longest, Host.LongestMs);
    if (Host.StoppedAt != TurnHost::Clock::time_point{}) {
      AfterStop = std::max(AfterStop, Ms(Returned - Host.StoppedAt));
      const TurnHost::Clock::time_point JobEnd =
          Host.JobEnded == TurnHost::Clock::time_point{} ? Returned : Host.JobEnded;
      ToJobEnd = std::max(ToJobEnd, Ms(JobEnd - Host.StoppedAt));
    }
  }
  State.counters["longest_wait_ms"] = Longest;
  State.counters["after_stop_ms"] = AfterStop;
  State.counters["stop_to_job_end_ms"] = ToJobEnd;
}
BENCHMARK(BM_WindowTurnsWhileLargePagesFollowASmallOne)
    ->Arg(30)
    ->Arg(100)
    ->Arg(200)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// A run of Arg pages, each with a few findings, and its multi-page report: the longest wait of the report step
// (the pages not written ahead and the root page are built, the pages written and made durable), and in a second
// run how long after a Stop pressed at the report step's first turn the run has returned.
void BM_ReportStepOfManyPages(benchmark::State& State) {
  const int Pages = static_cast<int>(State.range(0));
  const std::string Folder = Env().Dir + "/many" + std::to_string(Pages);
  if (!std::filesystem::exists(Folder)) {
    std::filesystem::create_directories(Folder);
    for (int I = 0; I < Pages; ++I) {
      std::ofstream F(Folder + "/p" + std::to_string(100000 + I) + ".html", std::ios::binary);
      Head(F);
      F << "\t<img src=\"i.png\" foo=\"bar\">caf\xc3\xa9 <b>" << I << "</p></body></html>\n";
    }
  }
  batchwizclass& S = *Env().Root->batchWizard;
  const bool Multi = S.optionFlags.has(BWF::MultiPageReport);
  S.optionFlags.set(BWF::MultiPageReport, true);
  double ReportLongest = 0;
  double Longest = 0;
  double AfterStop = 0;
  for (auto _ : State) {
    TurnHost Host;
    RunOver(Folder, Host);
    ReportLongest = std::max(ReportLongest, Host.ReportLongestMs);
    Longest = std::max(Longest, Host.LongestMs);
    TurnHost Stopped;
    Stopped.StopInReport = true;
    RunOver(Folder, Stopped);
    const TurnHost::Clock::time_point Returned = TurnHost::Clock::now();
    AfterStop =
        Stopped.StoppedAt == TurnHost::Clock::time_point{} ? -1 : std::max(AfterStop, Ms(Returned - Stopped.StoppedAt));
  }
  S.optionFlags.set(BWF::MultiPageReport, Multi);
  State.counters["report_longest_wait_ms"] = ReportLongest;
  State.counters["longest_wait_ms"] = Longest;
  State.counters["report_after_stop_ms"] = AfterStop;
}
BENCHMARK(BM_ReportStepOfManyPages)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReportStepOf500000Findings(benchmark::State& State) {
  const std::string Page = Env().Dir + "/many.html";
  {
    std::ofstream F(Page, std::ios::binary);
    Head(F);
    for (int I = 0; I < 250000; ++I) {
      F << "\t<img src=\"i.png\" foo=\"bar\">caf\xc3\xa9\n";
    }
    F << "</p></body></html>\n";
  }
  const int Config = Env().Root->volatileState->configHandle;
  double Step = 0;
  double Longest = 0;
  std::int64_t Messages = 0;
  for (auto _ : State) {
    State.PauseTiming();
    TurnHost Host;
    BatchWizardJobClass Job(&Host);
    Job.toolNumber = TOOL_VALIDATE;
    Job.optionFlags = Env().Root->batchWizard->optionFlags;
    Job.optionFlags.set(BWF::MultiPageReport, false);
    batchwiztargetclass* T = BenchSupport::CheckedFileTarget(Job.temporaryTargets, Page, Config);
    Messages = ZUBCalls.ZUBGetIntegerEZ(T->resultHandle, ZUB_RESULT_MESSAGES);
    State.ResumeTiming();
    const TurnHost::Clock::time_point Start = TurnHost::Clock::now();
    Host.Last = Start;
    {
      TMessageTables Tables;
      benchmark::DoNotOptimize(Tables.Write(T, &Job));
      Tables.Finish(&Job);
    }
    const TurnHost::Clock::time_point End = TurnHost::Clock::now();
    Step = std::chrono::duration<double, std::milli>(End - Start).count();
    Longest = std::max(Host.LongestMs, std::chrono::duration<double, std::milli>(End - Host.Last).count());
  }
  State.counters["messages"] = static_cast<double>(Messages);
  State.counters["step_ms"] = Step;
  State.counters["longest_wait_ms"] = Longest;
}
BENCHMARK(BM_ReportStepOf500000Findings)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
