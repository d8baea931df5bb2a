// The main window's layout and editing commands: a View toggle with the repaint it causes on a 50,000-line
// document, the menu checks, wrapping a 1 MB selection in a tag and undoing it, and an inserter item's click.
#include "core/Fileinfoclass.h"
#include "core/Inserterclass.h"
#include "core/Prgclass.h"
#include "core/Settings.h"
#include "core/Volatileclass.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Editormessagewindow.h"
#include "mainwindow/Quickeditmainform.h"

#include "editor/Easyeditsource.h"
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

// Runs view and editing commands against one shown main window that the benchmarks share.
// OpenDocument replaces whatever is open with a corpus page of the requested length, focuses the
// editor and drains the message queue, so the opening work stays out of the timing. The toggle
// benchmarks drain the queue again inside the loop, to count the repaint. The editing ones pause
// the clock to set the caret and selection, and pair each insertion with one undo, so every pass
// starts from the same text.
struct Setting : BenchSupport::TMainWindowSetting {
  Setting() : TMainWindowSetting("view") {
    (void)Form->UpdateTabControls();
    Form->Show();
    Harness::RunUntilIdle();
  }

  // Opens a corpus page repeated to the given number of lines and focuses its editor.
  void OpenDocument(int Lines) {
    (void)Form->CloseALLFiles(0);
    const std::string Path = Folders.CorpusFile("page-" + std::to_string(Lines) + ".html", Lines);
    (void)Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr);
    Form->SetActiveControl(Form->DocumentTabs->EasyEdit1);
    Harness::RunUntilIdle();
  }
  // Fetch this again after OpenDocument, which closes the file that the earlier text belonged to.
  TEasyEditSource* Text() { return Form->GetCurrentFile()->text; }
};

Setting& Env() {
  static Setting S;
  return S;
}

void BM_ViewToggleWithRepaint(benchmark::State& State) {
  Setting& E = Env();
  E.OpenDocument(50000);
  for (auto _ : State) {
    // Each pass toggles once, so passes alternate between showing and hiding the bar and the
    // result averages the two.
    E.Form->ViewStatusBarClick(nullptr);
    Harness::RunUntilIdle();
  }
}
BENCHMARK(BM_ViewToggleWithRepaint)->Unit(benchmark::kMillisecond);

void BM_SplitViewToggleWithRepaint(benchmark::State& State) {
  Setting& E = Env();
  E.OpenDocument(50000);
  for (auto _ : State) {
    E.Form->ViewSplitViewClick(nullptr);
    Harness::RunUntilIdle();
  }
}
BENCHMARK(BM_SplitViewToggleWithRepaint)->Unit(benchmark::kMillisecond);

void BM_UpdateMenuChecks(benchmark::State& State) {
  // No document is opened here; the checks run on whatever state the window is in.
  Setting& E = Env();
  for (auto _ : State) {
    E.Form->UpdateMenuChecks();
  }
}
BENCHMARK(BM_UpdateMenuChecks)->Unit(benchmark::kMicrosecond);

// A selection of about 1 MB of text wrapped in a pair of tags (one undo step), then that step undone.
void BM_WrapOneMegabyteSelection(benchmark::State& State) {
  Setting& E = Env();
  E.OpenDocument(20000);
  TEasyEditSource* Text = E.Text();
  const int Last = Text->Strings()->Count() - 1;
  for (auto _ : State) {
    State.PauseTiming();
    Text->SetCurrentPosition(TPoint{0, Last});
    // The selection runs from the start of the first line to column 0 of the last, so the last
    // line's own text is left out. The caret is put at the same end point first.
    E.Form->DocumentTabs->EasyEdit1->SetSelection(Rect(0, 0, 0, Last), slStream);
    State.ResumeTiming();
    benchmark::DoNotOptimize(E.Form->InsertTag("<div>", "</div>", 2));
    State.PauseTiming();
    // A search limited to position 0 can match only there, so this tests whether the first line
    // begins with the tag.
    if (Text->Strings()->Get(0).rfind("<div>", 0) != 0) {
      State.SkipWithError("the selection was not wrapped");
    }
    // Without this undo the tags would pile up, one more pair around the text on each pass.
    Text->Undo();
    State.ResumeTiming();
  }
  State.counters["bytes"] = static_cast<double>(E.Form->DocumentTabs->EasyEdit1->GetTextLen());
}
BENCHMARK(BM_WrapOneMegabyteSelection)->Unit(benchmark::kMillisecond);

void BM_UndoOneMegabyteWrap(benchmark::State& State) {
  Setting& E = Env();
  E.OpenDocument(20000);
  TEasyEditSource* Text = E.Text();
  const int Last = Text->Strings()->Count() - 1;
  // The reverse of the benchmark above: the wrap is made while the clock is paused and just the
  // undo is timed.
  for (auto _ : State) {
    State.PauseTiming();
    Text->SetCurrentPosition(TPoint{0, Last});
    E.Form->DocumentTabs->EasyEdit1->SetSelection(Rect(0, 0, 0, Last), slStream);
    (void)E.Form->InsertTag("<div>", "</div>", 2);
    State.ResumeTiming();
    Text->Undo();
  }
}
BENCHMARK(BM_UndoOneMegabyteWrap)->Unit(benchmark::kMillisecond);

void BM_InserterItemWrapsASelection(benchmark::State& State) {
  Setting& E = Env();
  E.OpenDocument(500);
  inserterclass* Tag = FindInserter(prg->volatileState->inserters, IF2::TagInserter, 1);
  // The click toggles the inserter, so it is sent only while the flag is off; an earlier run of
  // this function may have left it on.
  if (!prg->interface->flags2.has(IF2::TagInserter)) {
    E.Form->ViewTagInserterClick(nullptr);
  }
  if (Tag == nullptr || Tag->toolbar == nullptr) {
    State.SkipWithError("no tag inserter");
    return;
  }
  ticlass Record;
  Record.insertText.assign("<strong>|</strong>");
  auto* Item = new TTBItem(E.Form);
  // The item carries the record's address as a plain integer, so the record must outlive the item.
  Item->SetTag(reinterpret_cast<NativeInt>(&Record));
  Tag->toolbar->Items()->Items(0)->Add(Item);
  TEasyEditSource* Text = E.Text();
  for (auto _ : State) {
    State.PauseTiming();
    E.Form->SetActiveControl(E.Form->DocumentTabs->EasyEdit1);
    Text->SetCurrentPosition(TPoint{10, 3});
    // Selects the first 10 characters of the fourth line, as lines count from 0, with the caret at
    // the end.
    E.Form->DocumentTabs->EasyEdit1->SetSelection(Rect(0, 3, 10, 3), slStream);
    State.ResumeTiming();
    E.Form->InserterItemClick(Item);
    State.PauseTiming();
    Text->Undo();
    State.ResumeTiming();
  }
  // The form outlives this function, so the item is removed here, before the record goes out of
  // scope; otherwise repeated runs would add more buttons to the toolbar.
  delete Item;
}
BENCHMARK(BM_InserterItemWrapsASelection)->Unit(benchmark::kMicrosecond);

}  // namespace
