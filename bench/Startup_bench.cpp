// The program's start as a user waits for it: process start to the main window shown and idle (fresh and existing
// settings; also by turns with a minimal Qt Widgets program started the same way), its parts measured in the process (phases 1 and 2, phase 3; the form's creation is Mainform_bench's),
// and a second instance handing a name over: start to exit code 7, and the exit to the first one's new tab.
#include "app/Htmlquick.h"
#include "core/Prgclass.h"
#include "core/Settings.h"
#include "core/Volatileclass.h"
#include "core/Zodir.h"
#include "mainwindow/Editormessagewindow.h"
#include "mainwindow/Quickeditmainform.h"
#include "support/ProgramProcess.h"

#include "ProgramBench.h"

#include "platform/controls/TestHarness.h"
#include "platform/win/RegistryStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace ProgramProcess;
using ProgramBench::FreshDir;
using ProgramBench::Seconds;
using ProgramBench::UseDisplayIfNamed;

// The program the start-up is measured on: this build's, or another build's named in ZUBQ_BENCH_PROGRAM (to set
// two builds side by side).
std::string ProgramPath() {
  const char* Other = std::getenv("ZUBQ_BENCH_PROGRAM");
  return Other != nullptr && *Other != '\0' ? Other : ZUBQ_PROGRAM_PATH;
}

// A build to time by turns with the program and the peer, named in ZUBQ_BENCH_BASELINE (an earlier build, to give
// a change's before and after in one run); empty when none is named.
std::string BaselinePath() {
  const char* Other = std::getenv("ZUBQ_BENCH_BASELINE");
  return Other != nullptr ? Other : "";
}

// Whether a program's output holds the line "idle": the mark both the program (started with ZUBQ_IDLE_MARK set)
// and the minimal Qt program write the first time their loop is about to wait for events with their window shown,
// painted and put on the screen. The same point on both sides: the answer of the main window to a message came
// while its first paint was still under way, and the peer's zero timer after show() before its window was painted.
bool MarkedIdle(const std::string& Log) {
  const std::string Output = ReadFile(Log);
  return Output.rfind("idle\n", 0) == 0 || Output.find("\nidle\n") != std::string::npos;
}

// Polls Log every millisecond until it holds the idle mark or Limit passes: true when it does.
bool WaitForIdleMark(const std::string& Log, Clock::time_point Limit) {
  while (Clock::now() < Limit) {
    if (MarkedIdle(Log)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The proportional bytes a program and its children hold (pages they share counted once).
double HeldBytes(pid_t Pid) {
  double Bytes = 0;
  for (pid_t P : ProgramBench::ProcessTree(Pid)) {
    Bytes += ProgramBench::ProportionalBytes(P);
  }
  return Bytes;
}

// One start of the program (or of the build named, which must write the idle mark) in Home until its window is
// idle, then its close: the seconds to the mark, or a negative number when it did not come up or did not close
// cleanly. Held, when given, receives the bytes the program and its children hold at the mark (not timed).
double StartToUsableWindow(THome& Home, const std::string& Program = ProgramPath(), double* Held = nullptr) {
  const auto Begin = Clock::now();
  const pid_t Pid = Home.Start(Program, {}, "run.txt", {{"ZUBQ_IDLE_MARK", "1"}});
  const bool Idle = WaitForIdleMark(Home.Dir + "/run.txt", Begin + std::chrono::seconds(30));
  const auto End = Clock::now();
  if (Held != nullptr) {
    *Held = Idle ? HeldBytes(Pid) : 0;
  }
  const HWND Form = Idle ? WaitForMainWindow() : 0;
  if (Form == 0) {
    return -1;
  }
  PostMessage(Form, WM_CLOSE, 0, 0);
  return WaitForExit(Pid) == 0 ? Seconds(Begin, End) : -1;
}

// Process start to the main window idle; the close afterwards is not timed. Argument 0: a fresh settings store
// each time; 1: the store of an earlier run; 2: the store of an earlier run whose layout shows the browser pane
// (its browser starts once the window is usable: within 1.3 times the time of 1).
void BM_ProcessStartToIdle(benchmark::State& State) {
  const std::string Dir = FreshDir("startup-bench");
  Harness::Start();
  int Runs = 0;
  {
    THome Home(Dir);
    UseDisplayIfNamed(Home);
    // The earlier run that writes the store, not timed.
    if (State.range(0) != 0 && StartToUsableWindow(Home) < 0) {
      State.SkipWithError("the program did not come up");
    }
    for (auto _ : State) {
      if (State.range(0) == 0) {
        fs::remove_all(Dir + "/registry");
        fs::create_directories(Dir + "/registry");
      }
      // Every run stores the layout it closes with: the pane is put back into it before each start.
      if (State.range(0) == 2 && !SetBrowserPaneStored(Home, true)) {
        State.SkipWithError("the browser pane could not be stored");
        break;
      }
      const double Time = StartToUsableWindow(Home);
      if (Time < 0) {
        State.SkipWithError("the program did not come up or did not close cleanly");
        break;
      }
      State.SetIterationTime(Time);
      ++Runs;
    }
  }
  fs::remove_all(Dir);
  State.counters["runs"] = Runs;
}
BENCHMARK(BM_ProcessStartToIdle)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

#ifdef ZUBQ_PEER_PATH
// The middle value of Values (the mean of the two middle ones for an even count); 0 for none.
double Median(std::vector<double> Values) {
  if (Values.empty()) {
    return 0;
  }
  std::sort(Values.begin(), Values.end());
  const std::size_t Half = Values.size() / 2;
  return Values.size() % 2 != 0 ? Values[Half] : (Values[Half - 1] + Values[Half]) / 2;
}

// One start of the minimal Qt program in Home until its loop is idle with its window painted (it prints "idle"
// then and closes): the seconds to idle, or a negative number when it did not get there or did not close cleanly.
double PeerStartToIdle(THome& Home) {
  const auto Begin = Clock::now();
  const pid_t Pid = Home.Start(ZUBQ_PEER_PATH, {}, "peer.txt");
  const bool Idle = WaitForIdleMark(Home.Dir + "/peer.txt", Begin + std::chrono::seconds(30));
  const auto End = Clock::now();
  return WaitForExit(Pid) == 0 && Idle ? Seconds(Begin, End) : -1;
}

// The program's start to idle beside the minimal Qt program's, run by turns so that both see the same load: the
// iteration time is the program's; "peer_ms" is the minimal program's mean, "ratio" the program's mean over it;
// "held_mb" what the program and its children hold at the idle mark (proportional bytes, the median start's).
// With ZUBQ_BENCH_BASELINE an earlier build takes its turn as well: "baseline_ms", "baseline_ratio" and
// "baseline_held_mb" are its.
// Argument 0: fresh settings (the program's store and the peer's settings removed before each start); 1: the
// settings of an earlier run.
void BM_StartToIdleBesidePeer(benchmark::State& State) {
  const std::string Dir = FreshDir("startup-peer-bench");
  const bool Fresh = State.range(0) == 0;
  const std::string Baseline = BaselinePath();
  Harness::Start();
  double Program = 0;
  double Peer = 0;
  double Earlier = 0;
  int Runs = 0;
  std::vector<double> Owns, Others, Befores, OwnHeld, BeforeHeld;
  {
    THome Home(Dir);
    UseDisplayIfNamed(Home);
    auto ForgetSettings = [&] {
      if (Fresh) {
        fs::remove_all(Dir + "/registry");
        fs::create_directories(Dir + "/registry");
        fs::remove_all(Dir + "/home/.config");
      }
    };
    if (!Fresh && (StartToUsableWindow(Home) < 0 || PeerStartToIdle(Home) < 0)) {
      State.SkipWithError("the program or its peer did not come up");
    }
    for (auto _ : State) {
      ForgetSettings();
      double Held = 0, HeldBefore = 0;
      const double Own = StartToUsableWindow(Home, ProgramPath(), &Held);
      ForgetSettings();
      const double Other = PeerStartToIdle(Home);
      double Before = 0;
      if (!Baseline.empty()) {
        ForgetSettings();
        Before = StartToUsableWindow(Home, Baseline, &HeldBefore);
      }
      if (Own < 0 || Other < 0 || Before < 0) {
        State.SkipWithError("the program, its peer or the earlier build did not come up or did not close cleanly");
        break;
      }
      State.SetIterationTime(Own);
      Program += Own;
      Peer += Other;
      Earlier += Before;
      Owns.push_back(Own);
      Others.push_back(Other);
      Befores.push_back(Before);
      OwnHeld.push_back(Held);
      BeforeHeld.push_back(HeldBefore);
      ++Runs;
    }
  }
  fs::remove_all(Dir);
  State.counters["peer_ms"] = Runs > 0 ? Peer * 1000 / Runs : 0;
  State.counters["ratio"] = Peer > 0 ? Program / Peer : 0;
  // The medians, which a start that met a busy processor moves less than the means.
  const double PeerMedian = Median(Others);
  State.counters["median_ms"] = Median(Owns) * 1000;
  State.counters["peer_median_ms"] = PeerMedian * 1000;
  State.counters["median_ratio"] = PeerMedian > 0 ? Median(Owns) / PeerMedian : 0;
  State.counters["held_mb"] = Median(OwnHeld) / (1 << 20);
  if (!Baseline.empty()) {
    State.counters["baseline_ms"] = Runs > 0 ? Earlier * 1000 / Runs : 0;
    State.counters["baseline_ratio"] = Peer > 0 ? Earlier / Peer : 0;
    State.counters["baseline_median_ratio"] = PeerMedian > 0 ? Median(Befores) / PeerMedian : 0;
    State.counters["baseline_held_mb"] = Median(BeforeHeld) / (1 << 20);
  }
}
BENCHMARK(BM_StartToIdleBesidePeer)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
#endif

// A second instance handing one name over: its whole life, and the time from its exit to the first instance
// showing the document.
void BM_SecondInstanceHandOver(benchmark::State& State) {
  const std::string Dir = FreshDir("handover-bench");
  Harness::Start();
  {
    THome Home(Dir);
    UseDisplayIfNamed(Home);
    const pid_t First = Home.Start(ZUBQ_PROGRAM_PATH, {}, "first.txt");
    const HWND Form = WaitForMainWindow();
    if (Form == 0 || !HandOverWithoutAsking(Home)) {
      State.SkipWithError("the first instance did not come up");
    }
    double NewTab = 0;
    int Index = 0;
    for (auto _ : State) {
      if (Form == 0) {
        break;
      }
      const std::string Name = "page" + std::to_string(++Index) + ".html";
      std::ofstream(Dir + "/docs/" + Name) << "<p>" << Index << "</p>\n";
      const auto Begin = Clock::now();
      const pid_t Second = Home.Start(ZUBQ_PROGRAM_PATH, {Dir + "/docs/" + Name}, "second.txt");
      const int Code = WaitForExit(Second);
      const auto Exited = Clock::now();
      if (Code != 7 || !WaitForCaption(Form, Name)) {
        State.SkipWithError("the name was not handed over");
        break;
      }
      NewTab += Seconds(Exited, Clock::now());
      State.SetIterationTime(Seconds(Begin, Exited));
    }
    State.counters["new_tab_after_exit_ms"] = Index > 0 ? NewTab * 1000 / Index : 0;
    if (Form != 0) {
      PostMessage(Form, WM_CLOSE, 0, 0);
    }
    (void)WaitForExit(First);
  }
  fs::remove_all(Dir);
}
BENCHMARK(BM_SecondInstanceHandOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A private registry, temporary and runtime folder for the in-process phases, removed at the process's end.
struct TPhaseFolders {
  std::string Dir = FreshDir("phases-bench");
  TPhaseFolders() {
    for (const char* Sub : {"/registry", "/temp", "/runtime"}) {
      fs::create_directories(Dir + Sub);
    }
    fs::permissions(Dir + "/runtime", fs::perms::owner_all);
    setenv("ZUBQ_REGISTRY_DIR", (Dir + "/registry").c_str(), 1);
    setenv("ZUBQ_TEMP", (Dir + "/temp").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (Dir + "/runtime").c_str(), 1);
    RegistryResetForTests();
    Harness::Start();
  }
  ~TPhaseFolders() { fs::remove_all(Dir); }
};

// Phases 1 and 2 on an existing settings store with no other instance: the settings read and the engine's
// callbacks; the engine load between them is the binding's own (Engine_bench).
void BM_StartupPhases1And2(benchmark::State& State) {
  static TPhaseFolders Folders;
  {
    prgclass First;
    (void)LoadSettings();  // the first start writes the store
  }
  for (auto _ : State) {
    State.PauseTiming();
    auto Root = std::make_unique<prgclass>();
    (void)Root->volatileState->LoadValidatorLibrary(0, 0);  // phase 2 hands the engine its callback
    State.ResumeTiming();
    StartupRecord Record;
    benchmark::DoNotOptimize(StartupPhase1("", &Record));
    benchmark::DoNotOptimize(StartupPhase2(&Record));
    State.PauseTiming();
    Root.reset();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_StartupPhases1And2)->Unit(benchmark::kMillisecond);

// Phase 3 once the main window exists: images, editors, the drag-and-drop window, the inserters.
void BM_StartupPhase3(benchmark::State& State) {
  static TPhaseFolders Folders;
  auto Root = std::make_unique<prgclass>();
  (void)LoadSettings();
  (void)Root->volatileState->LoadValidatorLibrary(0, 0);
  (void)Root->volatileState->CreateSharedSources(SHARED_SOURCES_CREATE);
  for (auto _ : State) {
    State.PauseTiming();
    TZUBQEForm* Form = nullptr;
    Application->CreateForm(Form);
    State.ResumeTiming();
    StartupRecord Record;
    benchmark::DoNotOptimize(StartupPhase3(0, &Record));
    Zodir::FinishControlUpdate(Form->Handle());
    State.PauseTiming();
    (void)Form->CloseQuery();
    delete Form;
    delete Application->FindComponent("DragDropForm");  // the third phase makes it once a process
    State.ResumeTiming();
  }
}
BENCHMARK(BM_StartupPhase3)->Unit(benchmark::kMillisecond);

}  // namespace
