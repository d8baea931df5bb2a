// The batch wizard window (offscreen): a list of 10,000 targets opened (read, every row made, one sort), a column
// sort of 10,000 rows, 1,000 dropped files added, and 1,000 local pages run through the shown window beside the
// same run through a host without a window.
#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchwizard.h"
#include "batchwizard/Batchwizardservices.h"
#include "batchwizard/Targetlist.h"
#include "core/Mainsetup.h"
#include "core/Parserclass.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"
#include "support/BatchWizardBench.h"
#include "support/Corpus.h"

#include "platform/controls/TestHarness.h"
#include "platform/win/DialogService.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using BenchSupport::QuietHost;

// The window system is up before the root object is made.
struct THarnessStarted {
  THarnessStarted() { Harness::Start(); }
};

// Bases are constructed in the order listed, so the harness has started before TBatchSetting sets
// up Root. Swapping the two bases would reverse that.
struct Setting : THarnessStarted, BenchSupport::TBatchSetting {
  TBatchWizardServices Services;
  TBatchWizardForm* Form = nullptr;
  Setting() : TBatchSetting("wizard") {
    Root->batchWizard->optionFlags.set(BWF::SizeColumns, false);
    // The services are registered before the window is shown, and the destructor withdraws them
    // only after deleting the window, so the form never outlives them.
    SetBatchWizardServices(&Services);
    (void)ShowBatchWizard(nullptr, BATCHWIZARD_NO_START);  // always 0
    Form = BatchWizardWindow();
    Harness::RunUntilIdle();
  }
  // The body runs before the members and bases are destroyed, so Services and Root still exist
  // while the window is being deleted.
  ~Setting() {
    delete BatchWizardWindow();
    SetBatchWizardServices(nullptr);
  }
  PointerArrayManager* List() { return Root->volatileState->batchTargets; }
  // Marks the list unchanged first, so the new-list handler meets a list without pending changes.
  // The benchmarks call this to start from an empty list.
  void Empty() {
    (void)List()->setUnchanged(1);
    Form->FileNewListClick(nullptr);
  }
};

// Built on first use and shared by all benchmarks here, so option flags and list contents carry
// over from one to the next. Each benchmark has to set up what it depends on.
Setting& Env() {
  static Setting S;
  return S;
}

// The users index this with I % 5, so that divisor has to change along with the number of entries.
const char* const Extensions[] = {".html", ".htm", ".css", ".shtml", ".php"};

// A list file of 10,000 file targets spread over 100 folders.
const std::string& BigList() {
  // The list is written once, on the first call. Target 123, for example, becomes
  // site/d23/page123.shtml (123 % 100 = 23, 123 % 5 = 3). Only the list file is written here, not
  // the pages it names.
  static const std::string Name = [] {
    const std::string F = Env().Dir + "/big.lst";
    std::string Out = "<ZUBBATCHWIZARDTARGETLIST>\r\nVERSION=5\r\n";
    for (int I = 0; I < 10000; ++I) {
      Out += "<TARGET>\r\nFLAGS=1073741841\r\nTARGET=" + Env().Dir + "/site/d" + std::to_string(I % 100) + "/page" +
             std::to_string(I) + Extensions[I % 5] + "\r\n</TARGET>\r\n";
    }
    Out += "</ZUBBATCHWIZARDTARGETLIST>\r\n";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its name is returned.
    std::ofstream(F, std::ios::binary) << Out;
    return F;
  }();
  return Name;
}

void BM_OpenList10000Targets(benchmark::State& State) {
  Setting& E = Env();
  const std::string Name = BigList();
  for (auto _ : State) {
    State.PauseTiming();
    E.Empty();
    State.ResumeTiming();
    benchmark::DoNotOptimize(E.Form->OpenTargetList(nullptr, Name.c_str(), OPENLIST_NAMED));
  }
  State.counters["rows"] = E.Form->TargetListView->Items()->Count();
}
BENCHMARK(BM_OpenList10000Targets)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortColumn10000Rows(benchmark::State& State) {
  Setting& E = Env();
  E.Empty();
  (void)E.Form->OpenTargetList(nullptr, BigList().c_str(), OPENLIST_NAMED);  // read above
  int Column = 0;
  for (auto _ : State) {
    E.Form->SortTargetListView(Column, 0);
    // Ten iterations take columns 0 to 4 twice. Each sort starts from the order the previous one
    // left, not from the order of the file.
    Column = (Column + 1) % 5;
  }
  State.counters["rows"] = E.Form->TargetListView->Items()->Count();
}
BENCHMARK(BM_SortColumn10000Rows)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Drop1000Files(benchmark::State& State) {
  Setting& E = Env();
  std::vector<std::string> Paths;
  for (int I = 0; I < 1000; ++I) {
    const std::string P = E.Dir + "/drop/f" + std::to_string(I) + Extensions[I % 5];
    std::filesystem::create_directories(E.Dir + "/drop");
    std::ofstream(P) << "<p>x</p>";
    Paths.push_back(P);
  }
  for (auto _ : State) {
    State.PauseTiming();
    // Without this, later iterations would drop the same 1,000 paths onto a list that already
    // holds them.
    E.Empty();
    State.ResumeTiming();
    E.Form->AddDroppedPaths(Paths);
  }
  State.counters["rows"] = E.Form->TargetListView->Items()->Count();
}
BENCHMARK(BM_Drop1000Files)->Unit(benchmark::kMillisecond)->Iterations(5);

// 1,000 pages: the corpus pages copied again and again.
const std::string& PageFolder() {
  static const std::string Folder = [] {
    const std::string F = Env().Dir + "/pages";
    std::filesystem::create_directories(F);
    std::vector<std::string> Seeds;
    for (const auto& Entry : std::filesystem::directory_iterator(CorpusDir() + "html")) {
      Seeds.push_back(ReadCorpusFile("html/" + Entry.path().filename().string()));
    }
    if (Seeds.empty()) {
      Seeds.push_back("<html><head><title>t</title></head><body><p>page</p></body></html>\n");
    }
    for (int I = 0; I < 1000; ++I) {
      // Numbering from 1000 to 1999 keeps the names equally long, so name order matches number
      // order. With three seeds, p1004 would get seed 1 (4 % 3).
      std::ofstream(F + "/p" + std::to_string(1000 + I) + ".html", std::ios::binary) << Seeds[I % Seeds.size()];
    }
    return F;
  }();
  return Folder;
}

void BM_Run1000PagesWindow(benchmark::State& State) {
  Setting& E = Env();
  const std::string Folder = PageFolder();
  // Set for both argument values, because the shared root keeps the flag from the previous
  // benchmark.
  E.Root->batchWizard->optionFlags.set(BWF::VerboseLog, State.range(0) != 0);
  for (auto _ : State) {
    State.PauseTiming();
    E.Empty();
    (void)AddTarget(E.List(), Folder.c_str(), TARGET_KIND_DIRECTORY);  // a fresh list: always added
    State.ResumeTiming();
    E.Form->FileStartProcessingClick(nullptr);
  }
}
BENCHMARK(BM_Run1000PagesWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Uses the same folder, list and log setting as the window run, but the target gets no row and
// QuietHost drives the run, so the difference between the two figures reflects the window's share.
void BM_Run1000PagesConsole(benchmark::State& State) {
  Setting& E = Env();
  const std::string Folder = PageFolder();
  E.Root->batchWizard->optionFlags.set(BWF::VerboseLog, State.range(0) != 0);
  QuietHost Host;
  for (auto _ : State) {
    State.PauseTiming();
    E.Empty();
    (void)AddTarget(E.List(), Folder.c_str(), TARGET_KIND_DIRECTORY | ADD_NO_ROW);  // as above
    State.ResumeTiming();
    benchmark::DoNotOptimize(Host.ProcessTargets(nullptr, nullptr, 0));
  }
}
BENCHMARK(BM_Run1000PagesConsole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
