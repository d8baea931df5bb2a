// The editor options window: shown with every document type listed, and its OK with fifty open documents of 2,000
// lines each (settings saved, every document's kind decided again, the view applied).
#include "core/Fileinfoclass.h"
#include "core/Parserclass.h"
#include "core/Prgclass.h"
#include "core/Settings.h"
#include "core/Volatileclass.h"
#include "mainwindow/Editoroptionsfrm.h"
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

// A fresh store (defaults); the options work without the engine too.
struct Setting : BenchSupport::TMainWindowSetting {
  Setting() : TMainWindowSetting("options") {
    Application->CreateForm(EditorOptionsForm);
    Form->Show();
  }

  std::string File(const std::string& Name, int Lines) { return Folders.CorpusFile(Name, Lines); }
};

Setting& Env() {
  static Setting S;
  return S;
}

void BM_EditorOptionsShownWithEveryDocumentType(benchmark::State& State) {
  Setting& E = Env();
  TEditorOptionsForm& Options = *EditorOptionsForm;
  Options.FileTypesListView->Items()->Clear();
  Options.Show();  // a showing fills the list again
  Options.Hide();
  if (Options.FileTypesListView->Items()->Count() == 0) {
    State.SkipWithError("showing the window did not fill it");
  }
  for (auto _ : State) {
    Options.Show();  // fills every page, the file types list among them
    Options.Hide();
  }
  if (Options.FileTypesListView->Items()->Count() != prg->volatileState->documentTypes->getCount()) {
    State.SkipWithError("not every document type was listed");
  }
  State.counters["types"] = Options.FileTypesListView->Items()->Count();
  (void)E;
}
BENCHMARK(BM_EditorOptionsShownWithEveryDocumentType)->Unit(benchmark::kMillisecond);

void BM_EditorOptionsOKWithFiftyDocuments(benchmark::State& State) {
  Setting& E = Env();
  for (int I = static_cast<int>(prg->volatileState->documents->getCount()); I < 51; ++I) {
    (void)E.Form->AddNewFileTab(nullptr, E.File("open " + std::to_string(I) + ".html", 2000).c_str(), 0, nullptr);
  }
  TEditorOptionsForm& Options = *EditorOptionsForm;
  Options.Show();
  int Margin = 0;
  for (auto _ : State) {
    // A changed option each time, so that the save writes the store and the view has something to apply.
    Options.RightMarginEdit->SetText(std::to_string(80 + Margin));
    Margin = 1 - Margin;
    Options.OKBtnClick(nullptr);
    E.Form->ApplyEditorOptions();
  }
  Options.Hide();
  if (prg->volatileState->documents->getCount() < 50 || !E.Dialogs.Shown().empty()) {
    State.SkipWithError("the documents did not open, or something was reported");
  }
  if (prg->editorOptions->rightMargin != 80 + 1 - Margin) {
    State.SkipWithError("the changed option was not applied");
  }
  State.counters["documents"] = prg->volatileState->documents->getCount();
}
BENCHMARK(BM_EditorOptionsOKWithFiftyDocuments)->Unit(benchmark::kMillisecond);

}  // namespace
