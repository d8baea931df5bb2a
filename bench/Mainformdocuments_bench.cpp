// The main window with documents: switching tabs, a document list handed over by a second instance in one
// command, and shutdown with twenty open documents.
#include "core/Commandqueue.h"
#include "core/Fileinfoclass.h"
#include "core/Prgclass.h"
#include "core/Settings.h"
#include "core/Shutdown.h"
#include "core/Volatileclass.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Editormessagewindow.h"
#include "mainwindow/Quickeditmainform.h"

#include "platform/controls/TestHarness.h"
#include "support/MainWindowBench.h"
#include "platform/win/DialogService.h"
#include "support/Corpus.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// A fresh store (defaults); the tabs work without the engine too.
struct Setting : BenchSupport::TMainWindowSetting {
  Setting() : TMainWindowSetting("documents") {
    (void)Form->UpdateTabControls();  // the untitled document
  }

  std::string File(const std::string& Name, int Lines) { return Folders.CorpusFile(Name, Lines); }
  void CloseAll() {
    (void)Form->CloseALLFiles(0);  // nothing is modified: no question
  }
};

// One window, built on the first call and shared by every benchmark here, so the documents and
// flags one benchmark leaves behind are there for the next. The call stands before each timing
// loop, which keeps the set-up out of the results.
Setting& Env() {
  static Setting S;
  return S;
}

void BM_SelectTabBetweenTwoDocuments(benchmark::State& State) {
  Setting& E = Env();
  // The line count is part of both file names, so the runs with 500 and 50000 lines each get their
  // own pair, such as one-500.html and one-50000.html.
  const int Lines = static_cast<int>(State.range(0));
  E.CloseAll();
  (void)E.Form->AddNewFileTab(nullptr, E.File("one-" + std::to_string(Lines) + ".html", Lines).c_str(), 0, nullptr);
  (void)E.Form->AddNewFileTab(nullptr, E.File("two-" + std::to_string(Lines) + ".html", Lines).c_str(), 0, nullptr);
  int Index = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(E.Form->SelectTab(E.Form->DocumentTabs->TabControl1, Index, 0));
    // Goes 0, 1, 0, 1, so each pass asks for a different tab from the pass before.
    Index = 1 - Index;
  }
  E.CloseAll();
}
BENCHMARK(BM_SelectTabBetweenTwoDocuments)->Arg(500)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_HundredFilesHandedOverInOneCommand(benchmark::State& State) {
  Setting& E = Env();
  std::string Line;
  for (int I = 0; I < 100; ++I) {
    // The names contain a space ("handed 0.html"), so the quotes keep each path in one piece; a
    // space separates it from the next.
    Line += "\"" + E.File("handed " + std::to_string(I) + ".html", 40) + "\" ";
  }
  for (auto _ : State) {
    (void)SendToRunningInstance(E.MessageWindow->Handle(), Line.c_str());  // always done for a window
    Harness::RunUntilIdle();
    (void)ProcessCommandQueue(&prg->volatileState->commandQueue);  // always 0
    State.PauseTiming();
    // This count means something only because each pass closes its documents below: a hundred left
    // over would satisfy it even if nothing new had opened.
    if (prg->volatileState->documents->getCount() < 100) {
      State.SkipWithError("not every file was opened");
    }
    E.CloseAll();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_HundredFilesHandedOverInOneCommand)->Unit(benchmark::kMillisecond);

void BM_ShutdownWithTwentyDocuments(benchmark::State& State) {
  Setting& E = Env();
  for (auto _ : State) {
    State.PauseTiming();
    // Cleared before the closing and opening, so that these run as in a program that is not
    // shutting down.
    prg->volatileState->shuttingDown = 0;
    E.CloseAll();
    for (int I = 0; I < 20; ++I) {
      (void)E.Form->AddNewFileTab(nullptr, E.File("open " + std::to_string(I) + ".html", 200).c_str(), 0, nullptr);
    }
    State.ResumeTiming();
    benchmark::DoNotOptimize(ShutdownApplication());
  }
  // The last pass ended in a shutdown, but the process and its shared window live on.
  prg->volatileState->shuttingDown = 0;
}
BENCHMARK(BM_ShutdownWithTwentyDocuments)->Unit(benchmark::kMillisecond);

}  // namespace
