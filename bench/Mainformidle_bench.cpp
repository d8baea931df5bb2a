// The main window's idle calls: those that follow a key typed into a small page, and the one after another message
// with a whole page selected.
#include "core/Fileinfoclass.h"
#include "core/Prgclass.h"
#include "mainwindow/Quickeditmainform.h"

#include "platform/controls/TestHarness.h"
#include "support/MainWindowBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// A fresh store (defaults), the window shown with its untitled document.
struct Setting : BenchSupport::TMainWindowSetting {
  Setting() : TMainWindowSetting("idle") {
    (void)Form->UpdateTabControls();
    Form->Show();
    Harness::RunUntilIdle();
  }

  // One idle call as the loop makes it once its queue is empty; its length in seconds.
  double Idle() {
    const auto Start = std::chrono::steady_clock::now();
    bool Done = true;
    Form->ApplicationIdle(Application, Done);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  }

  // A page of Lines lines opened in the editor, which gets the keys, and the idle calls that follow the opening (the
  // first ready the engine for the page).
  bool OpenPage(int Lines) {
    const std::string Page = Folders.CorpusFile("page-" + std::to_string(Lines) + ".html", Lines);
    if (Form->AddNewFileTab(nullptr, Page.c_str(), 0, nullptr) != 0) {
      return false;
    }
    Form->FocusCurrentEditor();
    for (int I = 0; I < 5; ++I) {
      Harness::RunUntilIdle();
      (void)Idle();
    }
    return true;
  }

  void CloseAll() {
    if (fileinfoclass* Document = Form->GetCurrentFile()) {
      (void)Form->MarkDocumentSaved(Document);
    }
    (void)Form->CloseALLFiles(0);  // nothing is modified: no question
  }
};

Setting& Env() {
  static Setting S;
  return S;
}

double MedianUs(std::vector<double>& Times) {
  if (Times.empty()) {
    return 0;
  }
  std::nth_element(Times.begin(), Times.begin() + static_cast<std::ptrdiff_t>(Times.size() / 2), Times.end());
  return Times[Times.size() / 2] * 1e6;
}

// A key typed into a page of 40 lines as the program's loop takes it: the key's press and its character, then its
// release, each followed by the idle call the loop makes once its queue is empty. Only the two idle calls are
// timed; "press_us" and "release_us" are the median of each, which a call that met a busy processor moves less than
// the mean.
void BM_IdleCallsOfATypedKey(benchmark::State& State) {
  Setting& E = Env();
  if (!E.OpenPage(40)) {
    State.SkipWithError("the page was not opened");
    return;
  }
  std::vector<double> Press;
  std::vector<double> Release;
  for (auto _ : State) {
    Harness::KeyDown('A');
    Harness::RunUntilIdle();
    Press.push_back(E.Idle());
    Harness::KeyUp('A');
    Harness::RunUntilIdle();
    Release.push_back(E.Idle());
    State.SetIterationTime(Press.back() + Release.back());
  }
  State.counters["press_us"] = MedianUs(Press);
  State.counters["release_us"] = MedianUs(Release);
  E.CloseAll();
}
BENCHMARK(BM_IdleCallsOfATypedKey)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3000);

// The idle call after a message that is not typing (the pointer moved over the window, say) with a page of 2,000
// lines all selected: a whole idle pass, which sets the commands' states from the selection ("median_us").
void BM_IdleCallWithThePageSelected(benchmark::State& State) {
  Setting& E = Env();
  if (!E.OpenPage(2000)) {
    State.SkipWithError("the page was not opened");
    return;
  }
  E.Form->CurrentEditor->SelectAll();
  Harness::RunUntilIdle();
  std::vector<double> Times;
  for (auto _ : State) {
    PostMessage(E.Form->CurrentEditor->Handle(), WM_NULL, 0, 0);
    Harness::RunUntilIdle();
    Times.push_back(E.Idle());
    State.SetIterationTime(Times.back());
  }
  State.counters["median_us"] = MedianUs(Times);
  E.CloseAll();
}
BENCHMARK(BM_IdleCallWithThePageSelected)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1000);

}  // namespace
