// F6 on an 8 MB real page in the main window, with the program's first-start settings: the time until the results
// are shown beside the engine's own job on the same lines (goal: within 1.5x), and the longest time the window's
// thread went without handling a message meanwhile, read from a timer that ticks every 10 ms (goal: 200 ms at
// most). The link check that follows runs while the window keeps ticking; it is not part of the F6 time.
#include "core/Fileinfoclass.h"
#include "core/Prgclass.h"
#include "core/Settings.h"
#include "core/Validatorlib.h"
#include "core/Volatileclass.h"
#include "mainwindow/Editormessagewindow.h"
#include "mainwindow/Quickeditmainform.h"

#include "platform/controls/TestHarness.h"
#include "platform/win/DialogService.h"
#include "platform/win/Messages.h"
#include "platform/win/UtilWindow.h"
#include "support/Corpus.h"

#include "MainformBench.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace MainformBench;

// The heap as the program sets it before anything else (app/main.cpp): blocks of up to 32 MB kept in the heap and
// reused, and a heap that grows by 64 MB of padding at once, backed by large pages where the system gives them.
// The results of a large page are read into this heap: on the allocator's defaults the first F6 would pay for
// thousands of page faults that the program does not meet.
[[maybe_unused]] const bool HeapAsInTheProgram = [] {
  constexpr std::size_t Padding = 64 << 20;
  constexpr std::size_t ProbeSize = 256 << 10;
  constexpr std::uintptr_t LargePage = 2 << 20;
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
  ::mallopt(M_TOP_PAD, static_cast<int>(Padding));
  void* Probe = std::malloc(ProbeSize);
  if (Probe == nullptr) {
    return false;
  }
  const auto At = reinterpret_cast<std::uintptr_t>(Probe);
  std::free(Probe);
  const auto Top = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  const auto From = (At + LargePage - 1) & ~(LargePage - 1);
  const auto To = Top & ~(LargePage - 1);
  if (At < Top && Top - At <= Padding + ProbeSize + LargePage && To > From) {
    (void)::madvise(reinterpret_cast<void*>(From), To - From, MADV_HUGEPAGE);
  }
  return true;
}();

// The queue handled and the program's idle steps, which its loop takes while the queue is empty until they are
// done (the checker's worker is started there after the program's start, and the engine readied for a large page
// that is open).
void GoIdle() {
  bool Done = false;
  while (!Done) {
    Harness::RunUntilIdle();
    Done = true;
    if (Application->OnIdle) {
      Application->OnIdle(Application, Done);
    }
  }
  Harness::RunUntilIdle();
}

// The engine's jobs as the program runs them, timed at the entry point: the first one after TimeJobsFromNow is the
// validation that an F6 ran (the link check that follows is another job), so that the F6's time falls into the
// engine's job and what the program does around it.
ZUBRunJob_t EngineRunJob = nullptr;
std::atomic<int> JobsSince{0};
std::atomic<double> FirstJobSince{0};

ZUBInt TimedRunJob(ZUBWindow Owner, ZUBInt Config, ZUBInt Job, ZUBInt Flags) {
  const auto Begin = Clock::now();
  const ZUBInt Result = EngineRunJob(Owner, Config, Job, Flags);
  if (JobsSince.fetch_add(1) == 0) {
    FirstJobSince = Seconds(Begin, Clock::now());
  }
  return Result;
}

void TimeJobsFromNow() {
  JobsSince = 0;
  FirstJobSince = 0;
}

struct Setting : MainformBench::TMainFormSetting {
  std::string Page;
  std::vector<std::string> Lines;

  Setting() : TMainFormSetting("zubvalidatebench") {
    if (ZUBCalls.ZUBRunJob != nullptr && ZUBCalls.ZUBRunJob != &TimedRunJob) {
      EngineRunJob = ZUBCalls.ZUBRunJob;
      ZUBCalls.ZUBRunJob = &TimedRunJob;
    }
    Page = Dir + "/files/manual-8mb.html";
    Lines = RealPageLines(8u << 20);
    std::ofstream Out(Page, std::ios::binary);
    for (const std::string& L : Lines) {
      Out << L << '\n';
    }
    Out.close();
    GoIdle();
  }
};

Setting& Env() {
  static Setting S;
  return S;
}

// The engine's own validation job on the page's lines, as the program hands them over: the seconds.
double EngineJob(Setting& E) {
  const int Config = E.Root->volatileState->configHandle;
  const auto Begin = Clock::now();
  const int Job = ZUBCalls.ZUBGetNewHandle(ZUB_KIND_JOB);
  ZUBCalls.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
  ZUBCalls.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION, 1);
  ZUBCalls.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION2, 1);
  ZUBCalls.ZUBSetInteger(Job, ZUB_JOB_TEXT_START, 0);
  for (const auto& S : E.Lines) {
    ZUBCalls.ZUBSetString(Job, ZUB_JOB_LINE, S.c_str());
  }
  ZUBCalls.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_TEXT_HANDED_OVER, 1);
  ZUBCalls.ZUBSetString(Job, ZUB_JOB_NAME, E.Page.c_str());
  const int Result = ZUBCalls.ZUBRunJob(0, Config, Job, 0);
  const double Took = Seconds(Begin, Clock::now());
  ZUBCalls.ZUBFreeHandle(Result, 0);
  ZUBCalls.ZUBFreeHandle(Job, 0);
  return Result < 0 ? -1 : Took;
}

// The page open, then F6 (the Validate command) until the results are shown, and on until the program is idle (the
// link check that follows done), the timer ticking all the while; by turns with the engine's own job. The
// iteration time is F6 until the results are shown.
void BM_F6OnLargePage(benchmark::State& State) {
  Setting& E = Env();
  std::vector<Clock::time_point> Ticks;
  const HWND Ticker = AllocateHWnd([&Ticks](TMessage& M) {
    if (M.Msg == WM_TIMER) {
      Ticks.push_back(Clock::now());
    }
  });
  double Shown = 0, Job = 0, Longest = 0, LongestShown = 0, FirstShown = 0, FirstJob = 0;
  double JobsInF6 = 0, FirstJobInF6 = 0;
  int Runs = 0;
  for (auto _ : State) {
    (void)E.Form->CloseALLFiles(0);
    Harness::RunUntilIdle();
    (void)E.Form->AddNewFileTab(nullptr, E.Page.c_str(), 0, nullptr);
    GoIdle();
    Ticks.clear();
    (void)SetTimer(Ticker, 1, 10, nullptr);
    TimeJobsFromNow();
    const auto Begin = Clock::now();
    E.Form->ToolsValidateClick(nullptr);
    const auto Done = Clock::now();
    const double JobInF6 = JobsSince > 0 ? FirstJobSince.load() : 0;
    Harness::RunUntilIdle();
    const auto Idle = Clock::now();
    (void)KillTimer(Ticker, 1);
    // The longest time between ticks (and from F6 to the first, and from the last to the end), up to when the
    // results were shown and up to idle.
    auto LongestGap = [&Ticks, Begin](Clock::time_point Until) {
      Clock::time_point Last = Begin;
      double Gap = 0;
      for (const auto& T : Ticks) {
        if (T > Until) {
          break;
        }
        Gap = std::max(Gap, Seconds(Last, T));
        Last = T;
      }
      return std::max(Gap, Seconds(Last, Until));
    };
    LongestShown = std::max(LongestShown, LongestGap(Done));
    Longest = std::max(Longest, LongestGap(Idle));
    const double Own = Seconds(Begin, Done);
    const double Engine = EngineJob(E);
    if (E.Form->GetCurrentFile() == nullptr || E.Form->GetCurrentFile()->resultHandle < 0 || Engine < 0) {
      State.SkipWithError("the page was not validated");
      break;
    }
    State.SetIterationTime(Own);
    if (Runs == 0) {
      FirstShown = Own;
      FirstJob = Engine;
      FirstJobInF6 = JobInF6;
    }
    Shown += Own;
    Job += Engine;
    JobsInF6 += JobInF6;
    ++Runs;
  }
  DeallocateHWnd(Ticker);
  if (Runs > 0) {
    State.counters["shown_ms"] = Shown * 1000 / Runs;
    State.counters["engine_job_ms"] = Job * 1000 / Runs;
    State.counters["x_engine_job"] = Job > 0 ? Shown / Job : 0;
    // The first F6 of the process apart (the checker's worker and the buffers of the hand-over meet their first
    // large page then, while the engine's own job after it finds them ready), beside the engine's job on the page
    // as every run timed it (one run alone varies too much on a busy machine), and the later ones.
    State.counters["first_shown_ms"] = FirstShown * 1000;
    State.counters["first_x_engine_job"] = Job > 0 ? FirstShown / (Job / Runs) : 0;
    if (Runs > 1 && Job > FirstJob) {
      State.counters["later_x_engine_job"] = (Shown - FirstShown) / (Job - FirstJob);
    }
    // The first F6 taken apart: the engine's job inside it beside the engine's job on its own, and the time the
    // program adds around that job (handing the text over, reading and showing the results), first and later.
    if (FirstJobInF6 > 0 && JobsInF6 > 0) {
      State.counters["first_f6_job_x_engine_job"] = FirstJobInF6 / (Job / Runs);
      State.counters["first_program_ms"] = (FirstShown - FirstJobInF6) * 1000;
      if (Runs > 1) {
        State.counters["later_program_ms"] = ((Shown - FirstShown) - (JobsInF6 - FirstJobInF6)) * 1000 / (Runs - 1);
      }
    }
    State.counters["longest_gap_until_shown_ms"] = LongestShown * 1000;
    State.counters["longest_gap_until_idle_ms"] = Longest * 1000;
  }
}
BENCHMARK(BM_F6OnLargePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
