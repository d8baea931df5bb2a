// Batch runs: 1,000 local pages validated and reported beside the same engine jobs run one by one, a site of 200
// real pages validated and reported beside the HTML checker library's full diagnosis of the same files in the
// process, a report of 100,000 messages written (validation excluded), and 100 pages of 20 KB downloaded from
// 127.0.0.1 through pools of 10 and 1, with and without a 50 ms delay per reply.
#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchreports.h"
#include "batchwizard/Batchwizardhost.h"
#include "batchwizard/Httppool.h"
#include "core/Batchwizclass.h"
#include "core/Parserclass.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"
#include "support/BatchWizardBench.h"
#include "support/Corpus.h"
#include "support/SiteServer.h"

#include "platform/win/DialogService.h"

#include "TidyPeer.h"
#include "Turns.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using BenchSupport::QuietHost;

struct Setting : BenchSupport::TBatchSetting {
  Setting() : TBatchSetting("batch") {
    BenchSupport::UseProgramHeap();
    Root->volatileState->batchTargets = new PointerArrayManager(FreeBatchTarget);
  }
};

Setting& Env() {
  static Setting S;
  return S;
}

// 1,000 pages: the corpus pages copied again and again.
const std::string& PageFolder() {
  static const std::string Folder = [] {
    const std::string F = Env().Dir + "/pages";
    std::filesystem::create_directories(F);
    std::vector<std::string> Seeds;
    for (const auto& E : std::filesystem::directory_iterator(CorpusDir() + "html")) {
      Seeds.push_back(ReadCorpusFile("html/" + E.path().filename().string()));
    }
    if (Seeds.empty()) {
      Seeds.push_back("<html><head><title>t</title></head><body><p>page</p></body></html>\n");
    }
    for (int I = 0; I < 1000; ++I) {
      std::ofstream(F + "/p" + std::to_string(1000 + I) + ".html", std::ios::binary) << Seeds[I % Seeds.size()];
    }
    return F;
  }();
  return Folder;
}

void BM_BatchValidate1000Pages(benchmark::State& State) {
  const std::string Folder = PageFolder();
  QuietHost Host;
  batchwizclass& S = *Env().Root->batchWizard;
  S.toolNumber = TOOL_VALIDATE;
  S.reportFileName.assign((Env().Dir + "/report/batchreport.html").c_str());
  std::filesystem::create_directories(Env().Dir + "/report");
  PointerArrayManager* List = Env().Root->volatileState->batchTargets;
  for (auto _ : State) {
    (void)List->removeAllPointers(0);                                           // the target callback never refuses
    (void)AddTarget(List, Folder.c_str(), TARGET_KIND_DIRECTORY | ADD_NO_ROW);  // a fresh list: always added
    benchmark::DoNotOptimize(Host.ProcessTargets(nullptr, nullptr, 0));
  }
}
BENCHMARK(BM_BatchValidate1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DirectJobs1000Pages(benchmark::State& State) {
  const std::string Folder = PageFolder();
  const int Config = Env().Root->volatileState->configHandle;
  for (auto _ : State) {
    for (int I = 0; I < 1000; ++I) {
      const std::string Name = Folder + "/p" + std::to_string(1000 + I) + ".html";
      const int Job = ZUBCalls.ZUBGetNewHandle(ZUB_KIND_JOB);
      ZUBCalls.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
      ZUBCalls.ZUBSetInteger(Job, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE);
      ZUBCalls.ZUBSetString(Job, ZUB_JOB_NAME, Name.c_str());
      ZUBCalls.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1);
      const int Result = ZUBCalls.ZUBRunJob(0, Config, Job, 0);
      benchmark::DoNotOptimize(ZUBCalls.ZUBGetIntegerEZ(Result, ZUB_RESULT_ERRORS));
      ZUBCalls.ZUBFreeHandle(Result, 0);
      ZUBCalls.ZUBFreeHandle(Job, 0);
    }
  }
}
BENCHMARK(BM_DirectJobs1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

// A site of 200 real pages (the corpus's pages in turn), in a folder of its own.
const std::string& SiteFolder() {
  static const std::string Folder = [] {
    const std::string F = Env().Dir + "/site";
    std::filesystem::create_directories(F);
    std::vector<std::string> Seeds;
    for (const auto& E : std::filesystem::directory_iterator(CorpusDir() + "html")) {
      Seeds.push_back(E.path().string());
    }
    std::sort(Seeds.begin(), Seeds.end());
    for (std::size_t I = 0; I < 200 && !Seeds.empty(); ++I) {
      std::filesystem::copy_file(Seeds[I % Seeds.size()], F + "/page" + std::to_string(1000 + I) + ".html",
                                 std::filesystem::copy_options::overwrite_existing);
    }
    return F;
  }();
  return Folder;
}

// The rounds' values at the ranks between which the median of so many rounds falls in 95 runs of 100, whatever the
// shape of their spread: a median whose bounds still straddle the goal has not settled it.
std::pair<double, double> MedianBounds(std::vector<double> Values) {
  if (Values.empty()) {
    return {0, 0};
  }
  std::sort(Values.begin(), Values.end());
  const auto N = static_cast<double>(Values.size());
  const double Half = 0.98 * std::sqrt(N);
  const auto At = [&](double Rank) { return Values[static_cast<std::size_t>(std::clamp(Rank, 0.0, N - 1))]; };
  return {At(std::floor(N / 2 - Half)), At(std::ceil(N / 2 + Half))};
}

// The calling thread's processor time in seconds.
double ThreadCpuSeconds() {
  timespec T{};
  (void)clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

// The processor time of the whole process, every thread, in seconds.
double ProcessCpuSeconds() {
  timespec T{};
  (void)clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

// Calls Visit with the id of each of the process's running child processes (the checker's worker).
template <class F> void ForEachChild(F&& Visit) {
  std::error_code Ec;
  for (const auto& Task : std::filesystem::directory_iterator("/proc/self/task", Ec)) {
    std::ifstream Children(Task.path() / "children");
    long Pid = 0;
    while (Children >> Pid) {
      Visit(Pid);
    }
  }
}

// The processor time, in seconds, of the process's running child processes, as the system counts it in ticks.
double ChildrenCpuSeconds() {
  const double Tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
  double Sum = 0;
  ForEachChild([&](long Pid) {
    std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string Line;
    std::getline(Stat, Line);
    const std::size_t Name = Line.rfind(')');
    if (Name == std::string::npos) {
      return;
    }
    // After the name: the state (field 3) ... user time (14) and system time (15).
    std::istringstream Fields(Line.substr(Name + 2));
    std::string Field;
    double User = 0;
    double System = 0;
    for (int I = 3; I <= 15 && Fields >> Field; ++I) {
      if (I == 14) {
        User = std::strtod(Field.c_str(), nullptr);
      } else if (I == 15) {
        System = std::strtod(Field.c_str(), nullptr);
      }
    }
    Sum += (User + System) / Tick;
  });
  return Sum;
}

// The times the process's running child processes went to sleep: their voluntary context switches, as the system
// counts them.
double ChildrenSleeps() {
  double Sum = 0;
  ForEachChild([&](long Pid) {
    std::ifstream Status("/proc/" + std::to_string(Pid) + "/status");
    std::string Line;
    while (std::getline(Status, Line)) {
      if (Line.rfind("voluntary_ctxt_switches:", 0) == 0) {
        Sum += std::strtod(Line.c_str() + Line.find(':') + 1, nullptr);
      }
    }
  });
  return Sum;
}

// The machine's load average over the last minute (0 where the system does not tell it).
double LoadNow() {
  double Load[1] = {0};
  return ::getloadavg(Load, 1) == 1 ? Load[0] : 0;
}

// The batch wizard's validation of the site with its report, beside the checker library over the same files, in
// turns (the side that went second goes first the next round). "batch_pages_per_s" and "checker_pages_per_s" are
// the medians of the rounds, "ratio" the median of the rounds' ratios (the batch run's pages per second over the
// checker's: the goal is 0.9 or more) with the bounds of its 95% interval ("ratio_low", "ratio_high") and the
// lowest round's ("ratio_min"); "load" is the median of the load average taken at each round's end, and
// "batch_main_cpu_s" the median processor time of the program's own thread in a batch run (what it takes from the
// checker's worker on a busy machine). "batch_cpu_s" is the median processor time of a whole batch run (every
// thread and the checker's worker; "worker_cpu_s" the worker's alone), "checker_cpu_s" the library's, and "cpu_ratio" the median of the rounds' ratios
// of the two (the library's over the batch run's): what the work costs whatever the load, where the wall-clock
// ratio also holds how the machine shared its processors out in each side's turn. "worker_sleeps" is the median
// number of times the worker went to sleep in a batch run: each is a wait for the run's next page (one or two
// come with the run's start and end), which no load figure blurs.
void BM_BatchValidateSiteBesideChecker(benchmark::State& State) {
  const std::string Folder = SiteFolder();
  std::vector<std::string> Files;
  for (const auto& E : std::filesystem::directory_iterator(Folder)) {
    Files.push_back(E.path().string());
  }
  QuietHost Host;
  batchwizclass& S = *Env().Root->batchWizard;
  S.toolNumber = TOOL_VALIDATE;
  S.reportFileName.assign((Env().Dir + "/report/sitereport.html").c_str());
  PointerArrayManager* List = Env().Root->volatileState->batchTargets;
  std::vector<double> MainCpu;  // the program's own thread's processor time in each batch run
  std::vector<double> BatchCpu;    // every thread's and the worker's
  std::vector<double> CheckerCpu;  // the library's
  std::vector<double> WorkerCpu;   // the worker's alone
  std::vector<double> WorkerSleeps;  // the times the worker went to sleep, short of documents
  auto RunBatch = [&] {
    const double Sleeps = ChildrenSleeps();
    const double Cpu = ThreadCpuSeconds();
    const double Worker = ChildrenCpuSeconds();
    const double All = ProcessCpuSeconds() + Worker;
    (void)List->removeAllPointers(0);                                           // the target callback never refuses
    (void)AddTarget(List, Folder.c_str(), TARGET_KIND_DIRECTORY | ADD_NO_ROW);  // a fresh list: always added
    benchmark::DoNotOptimize(Host.ProcessTargets(nullptr, nullptr, 0));
    MainCpu.push_back(ThreadCpuSeconds() - Cpu);
    const double WorkerNow = ChildrenCpuSeconds();
    WorkerCpu.push_back(WorkerNow - Worker);
    BatchCpu.push_back(ProcessCpuSeconds() + WorkerNow - All);
    WorkerSleeps.push_back(ChildrenSleeps() - Sleeps);
  };
  auto RunChecker = [&] {
    const double Cpu = ThreadCpuSeconds();
    for (const std::string& F : Files) {
      benchmark::DoNotOptimize(TidyPeer::CheckFile(F));
    }
    CheckerCpu.push_back(ThreadCpuSeconds() - Cpu);
  };
  std::vector<double> Loads;
  auto RunCheckerAndNoteLoad = [&] {
    RunChecker();
    Loads.push_back(LoadNow());
  };
  RunBatch();
  RunChecker();
  MainCpu.clear();
  BatchCpu.clear();
  CheckerCpu.clear();
  WorkerCpu.clear();
  WorkerSleeps.clear();
  const Turns::TRounds R = Turns::TakeTurns(State, RunBatch, RunCheckerAndNoteLoad);
  const auto Pages = static_cast<double>(Files.size());
  std::vector<double> Ratios;
  for (std::size_t I = 0; I < R.Ours.size() && I < R.Peer.size(); ++I) {
    Ratios.push_back(R.Ours[I] > 0 ? R.Peer[I] / R.Ours[I] : 0);
  }
  const auto [Low, High] = MedianBounds(Ratios);
  State.counters["batch_pages_per_s"] = Turns::TRounds::PerSecond(R.Ours, Pages);
  State.counters["checker_pages_per_s"] = Turns::TRounds::PerSecond(R.Peer, Pages);
  State.counters["ratio"] = R.PeerOverOurs();
  State.counters["ratio_low"] = Low;
  State.counters["ratio_high"] = High;
  State.counters["ratio_min"] = Ratios.empty() ? 0 : *std::min_element(Ratios.begin(), Ratios.end());
  State.counters["load"] = Turns::Median(Loads);
  State.counters["batch_main_cpu_s"] = Turns::Median(MainCpu);
  std::vector<double> CpuRatios;
  for (std::size_t I = 0; I < BatchCpu.size() && I < CheckerCpu.size(); ++I) {
    CpuRatios.push_back(BatchCpu[I] > 0 ? CheckerCpu[I] / BatchCpu[I] : 0);
  }
  State.counters["batch_cpu_s"] = Turns::Median(BatchCpu);
  State.counters["checker_cpu_s"] = Turns::Median(CheckerCpu);
  State.counters["worker_cpu_s"] = Turns::Median(WorkerCpu);
  State.counters["cpu_ratio"] = Turns::Median(CpuRatios);
  State.counters["worker_sleeps"] = Turns::Median(WorkerSleeps);
}
BENCHMARK(BM_BatchValidateSiteBesideChecker)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

// The report of one page with 100,000 images without alt text: message table and page, validation excluded.
void BM_Report100000Messages(benchmark::State& State) {
  const std::string Page = Env().Dir + "/images.html";
  {
    std::ofstream F(Page, std::ios::binary);
    F << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>t</title></head><body><p>\n";
    for (int I = 0; I < 100000; ++I) {
      F << "<img src=\"i.png\">\n";
    }
    F << "</p></body></html>\n";
  }
  QuietHost Host;
  const int Config = Env().Root->volatileState->configHandle;
  std::int64_t Messages = 0;
  for (auto _ : State) {
    State.PauseTiming();
    BatchWizardJobClass Job(&Host);
    Job.toolNumber = TOOL_VALIDATE;
    Job.optionFlags = Env().Root->batchWizard->optionFlags;
    Job.optionFlags.set(BWF::MultiPageReport, false);
    batchwiztargetclass* T = BenchSupport::CheckedFileTarget(Job.temporaryTargets, Page, Config);
    Messages = ZUBCalls.ZUBGetIntegerEZ(T->resultHandle, ZUB_RESULT_MESSAGES);
    const std::string Report = Env().Dir + "/images-report.html";
    State.ResumeTiming();
    (void)WriteMessageTable(T, &Job);  // a table is written: the page has findings
    int Written = 0;
    benchmark::DoNotOptimize(
        WriteReportPage(&Job.temporaryTargets, Report.c_str(), &Written, REPORT_SINGLE_PAGE, &Job));
  }
  State.counters["messages"] = static_cast<double>(Messages);
}
BENCHMARK(BM_Report100000Messages)->Unit(benchmark::kMillisecond)->Iterations(2);

// 100 pages of 20 KB through a pool of Arg(0) clients, each reply delayed Arg(1) ms.
void BM_Download100Pages(benchmark::State& State) {
  const std::string Root = Env().Dir + "/www";
  std::filesystem::create_directories(Root);
  const std::string Body = "<html><body><p>" + std::string(20 * 1024 - 30, 'x') + "</p></body></html>\n";
  for (int I = 0; I < 100; ++I) {
    std::ofstream(Root + "/p" + std::to_string(I) + ".html", std::ios::binary) << Body;
  }
  NetTest::TSiteServer Site(Root);
  Site.SetDelayMs(static_cast<int>(State.range(1)));
  batchwizclass& S = *Env().Root->batchWizard;
  S.maxHttpRequests = static_cast<int>(State.range(0));
  QuietHost Host;
  for (auto _ : State) {
    BatchWizardJobClass Job(&Host);
    for (int I = 0; I < 100; ++I) {
      const std::string Url = Site.Url("/p" + std::to_string(I) + ".html");
      (void)AddTarget(&Job.temporaryTargets, Url.c_str(), TARGET_KIND_URL | ADD_NO_ROW);  // distinct addresses
    }
    (void)StartDownloads(&Job, &Host.abortWord, DOWNLOAD_START);  // every slot can be had
    WaitForDownloads(&Job, &Host.abortWord, DOWNLOAD_WAIT);
  }
}
BENCHMARK(BM_Download100Pages)
    ->Args({10, 0})
    ->Args({10, 50})
    ->Args({1, 50})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
