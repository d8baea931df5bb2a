// Replace All inside a selection of a shown editor (word wrap off): a stream selection and a column block over every
// line of a page, at two sizes, so that the cost per replacement ("us_per_match") shows whether it grows with the
// selection's length.
#include "editor/Easyeditor.h"
#include "editor/Easysettings.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

TEasyEdit* ShownEditor() {
  static TEasyEdit* Edit = [] {
    // The search settings of the benchmark live in a file of their own.
    SettingsFileName() =
        (std::filesystem::temp_directory_path() / ("Easyreplaceselection_bench_" + std::to_string(::getpid()) + ".txt"))
            .string();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Harness::Start();
    auto* Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(20, 20, 720, 520);
    auto* E = new TEasyEdit(Form);
    E->SetParent(Form);
    E->SetBounds(0, 0, 600, 400);
    Form->Show();
    E->SetFocus();
    Harness::RunUntilIdle();
    return E;
  }();
  return Edit;
}

// Lines of four matches each; the selection (Arg 1: a column block, else a stream) covers all of them.
void BM_ReplaceAllInSelection(benchmark::State& State) {
  const int Lines = static_cast<int>(State.range(0));
  const bool Block = State.range(1) != 0;
  const std::string Line = "abc xa ya za";
  std::string Text;
  for (int I = 0; I < Lines; ++I) {
    Text += Line + "\n";
  }
  const int Matches = 4 * Lines;
  TEasyEdit* Edit = ShownEditor();
  double Seconds = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Edit->SetSelection(TRect{0, 0, 0, 0}, slNone);
    Edit->SetWordWrap(false);
    Edit->GetLines()->SetText(Text);
    Edit->ClearUndo();
    const int Right = Block ? static_cast<int>(Line.size()) - 1 : static_cast<int>(Line.size());
    Edit->SetSelection(TRect{0, 0, Right, Lines - 1}, Block ? slBlock : slStream);
    TEasySearchSettings* S = SearchSettings();
    S->Init();
    S->SaveOnDestroy = false;
    S->TextToFind = "a";
    S->ReplaceWith = "bb";
    S->Scope = scSelectedText;
    S->Origin = sgEntireScope;
    S->PromptOnReplace = false;
    S->ReplaceAll = true;
    S->ShowNotFound = false;
    State.ResumeTiming();
    const auto T0 = std::chrono::steady_clock::now();
    int Count = 0;
    Edit->ReplaceEx(Count);
    Harness::RunUntilIdle();
    const auto T1 = std::chrono::steady_clock::now();
    State.PauseTiming();
    Seconds += std::chrono::duration<double>(T1 - T0).count();
    if (Count != Matches) {
      State.SkipWithError("not every match in the selection was replaced");
      break;
    }
    State.ResumeTiming();
  }
  const double N = static_cast<double>(State.iterations());
  State.counters["matches"] = Matches;
  State.counters["replace_ms"] = Seconds / N * 1e3;
  State.counters["us_per_match"] = Seconds / N * 1e6 / Matches;
}
BENCHMARK(BM_ReplaceAllInSelection)
    ->Args({4000, 0})
    ->Args({16000, 0})
    ->Args({4000, 1})
    ->Args({16000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
