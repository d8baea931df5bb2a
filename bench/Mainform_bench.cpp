// The main window's creation on an existing settings store: its layout read alone, the whole creation through
// its set-up, and the first idle call that ends start-up.
#include "core/Prgclass.h"
#include "core/Settings.h"
#include "core/Volatileclass.h"
#include "core/Zodir.h"
#include "mainwindow/Quickeditmainform.h"

#include "platform/controls/TestHarness.h"
#include "support/MainWindowBench.h"
#include "platform/win/RegistryStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The root object after a first start: its store holds every setting, the engine is bound.
prgclass& StartedRoot() {
  static BenchSupport::TBenchFolders Folders("mainform");
  static std::unique_ptr<prgclass> Root = BenchSupport::StartedRoot();
  return *Root;
}

TZUBQEForm* CreateMainForm() {
  TZUBQEForm* Form = nullptr;
  Application->CreateForm(Form);
  Zodir::FinishControlUpdate(Form->Handle());
  return Form;
}

// The layout alone: without a root object the set-up stops at once.
void BM_MainFormLayoutRead(benchmark::State& State) {
  StartedRoot();
  prgclass* Saved = prg;
  for (auto _ : State) {
    prg = nullptr;
    TZUBQEForm* Form = CreateMainForm();
    prg = Saved;
    State.PauseTiming();
    delete Form;
    State.ResumeTiming();
  }
}
BENCHMARK(BM_MainFormLayoutRead)->Unit(benchmark::kMillisecond)->Iterations(10);

// The layout and the whole set-up.
void BM_MainFormCreation(benchmark::State& State) {
  StartedRoot();
  for (auto _ : State) {
    TZUBQEForm* Form = CreateMainForm();
    State.PauseTiming();
    delete Form;
    State.ResumeTiming();
  }
}
BENCHMARK(BM_MainFormCreation)->Unit(benchmark::kMillisecond)->Iterations(10);

// The first idle call after creation (the command queue is empty).
void BM_MainFormFirstIdle(benchmark::State& State) {
  prgclass& Root = StartedRoot();
  for (auto _ : State) {
    State.PauseTiming();
    Root.volatileState->idleReached = 0;
    TZUBQEForm* Form = CreateMainForm();
    State.ResumeTiming();
    bool Done = true;
    Form->ApplicationIdle(Application, Done);
    State.PauseTiming();
    delete Form;
    State.ResumeTiming();
  }
}
BENCHMARK(BM_MainFormFirstIdle)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
