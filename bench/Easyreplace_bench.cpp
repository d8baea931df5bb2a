// Replace All on a generated document of 1,000,000 lines holding 100,000 matches (one on every tenth line), and
// the undo of it, which must restore the document exactly in one step; and Replace All with its undo in a shown
// editor as the program has it on a tab-indented UTF-8 page (highlighted, tabs kept, word wrap on), at two sizes
// so that the cost per replacement shows whether it grows with their number, with its redo and, on the same page,
// Find Next through every match.
#include "editor/Easyeditor.h"
#include "editor/Easyeditorparser.h"
#include "editor/Easysettings.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
constexpr int LineCount = 1000000;
constexpr int Matches = 100000;

const std::string& Document() {
  static const std::string Text = [] {
    std::string T;
    T.reserve(static_cast<std::size_t>(LineCount) * 60);
    for (int I = 0; I < LineCount; ++I) {
      T += "<p class=\"line\">Line ";
      T += std::to_string(I);
      T += I % (LineCount / Matches) == 0 ? " with a needle in the hay</p>\r\n" : " of the quick brown fox</p>\r\n";
    }
    return T;
  }();
  return Text;
}

// The search settings of the benchmark live in a file of their own.
void PrivateSettings() {
  static const bool Done = [] {
    SettingsFileName() =
        (std::filesystem::temp_directory_path() / ("Easyreplace_bench_" + std::to_string(::getpid()) + ".txt"))
            .string();
    return true;
  }();
  (void)Done;
}

std::unique_ptr<TEasyEdit> LoadedEditor() {
  std::unique_ptr<TEasyEdit> Edit(new TEasyEdit(nullptr));
  TStringStream In(Document());
  Edit->GetEditSource()->LoadFromStream(&In);
  return Edit;
}

void PrepareReplaceAll() {
  TEasySearchSettings* S = SearchSettings();
  S->Init();
  S->TextToFind = "needle";
  S->ReplaceWith = "thread";
  S->PromptOnReplace = false;
  S->ReplaceAll = true;
  S->ShowNotFound = false;
}

void BM_ReplaceAll(benchmark::State& State) {
  PrivateSettings();
  for (auto _ : State) {
    State.PauseTiming();
    std::unique_ptr<TEasyEdit> Edit = LoadedEditor();
    PrepareReplaceAll();
    State.ResumeTiming();
    int Count = 0;
    Edit->ReplaceEx(Count);
    State.PauseTiming();
    if (Count != Matches) {
      State.SkipWithError("not every match was replaced");
    }
    Edit.reset();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(static_cast<Int64>(State.iterations()) * Matches);
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoReplaceAll(benchmark::State& State) {
  PrivateSettings();
  for (auto _ : State) {
    State.PauseTiming();
    std::unique_ptr<TEasyEdit> Edit = LoadedEditor();
    PrepareReplaceAll();
    int Count = 0;
    Edit->ReplaceEx(Count);
    State.ResumeTiming();
    Edit->GetEditSource()->Undo();
    State.PauseTiming();
    TStringStream Out{std::string()};
    Edit->GetEditSource()->SaveToStream(&Out);
    if (Out.DataString() != Document()) {
      State.SkipWithError("undo did not restore the document");
    }
    if (Edit->GetEditSource()->UndoAvailable()) {
      State.SkipWithError("Replace All took more than one undo step");
    }
    Edit.reset();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_UndoReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// A tab-indented UTF-8 page of Lines lines, five in eight holding "class" once (in some case).
std::string TabbedPage(int Lines, int& Matches) {
  std::string T;
  Matches = 0;
  T.reserve(static_cast<std::size_t>(Lines) * 80);
  for (int I = 0; I < Lines; ++I) {
    T.append(static_cast<std::size_t>(1 + I % 6), '\t');
    if (I % 8 < 5) {
      T += I % 3 == 0 ? "<div Class=\"item-" : "<div class=\"item-";
      T += std::to_string(I);
      T += "\">Caf\xC3\xA9 \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E ligne\t";
      T += std::to_string(I);
      T += "</div>\r\n";
      ++Matches;
    } else {
      T += "<p>Texte ";
      T += std::to_string(I);
      T += " \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80</p>\r\n";
    }
  }
  return T;
}

// A shown form with an editor over the page, as the program opens one: highlighted, UTF-8, tabs kept, word wrap,
// live spelling, the found text selected.
class TPageEditor {
public:
  TPageEditor(int Lines, int& Matches) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Harness::Start();
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 1040, 860);
    Parser = new TEasyEditorParser(Form);
    Parser->LoadRulesFromFile(std::string(ZUBQ_SOURCE_DIR) + "/data/ParserRules/html.xs");
    Edit = new TEasyEdit(Form);
    Edit->AfterConstruction();
    Edit->SetParent(Form);
    Edit->SetBounds(0, 0, 1000, 800);
    TCustomEasyEditSource* Source = Edit->GetEditSource();
    TEasySourceOptions O = Source->Options();
    O.Include(srLeaveTabs);
    O.Include(srLiveSpell);  // with a stand-in checker that knows every short word
    Source->OnWordSpell = [](TObject*, const std::string& Word, bool& Correct) { Correct = Word.size() < 12; };
    Source->SetOptions(O);
    TEasyEditorOptions E = Edit->Options();
    E.Include(eoSelectFoundText);
    Edit->SetOptions(E);
    Edit->SetUtf8(true);
    Text = TabbedPage(Lines, Matches);
    TStringStream In(Text);
    Source->LoadFromStream(&In);
    Edit->SetParser(Parser);
    Edit->SetWordWrap(true);
    Form->Show();
    Harness::RunUntilIdle();
  }
  ~TPageEditor() {
    delete Form;
    Harness::RunUntilIdle();
  }
  std::string Saved() {
    TStringStream Out{std::string()};
    Edit->GetEditSource()->SaveToStream(&Out);
    return Out.DataString();
  }
  TForm* Form;
  TEasyEditorParser* Parser;
  TEasyEdit* Edit;
  std::string Text;
};

// The peer's times on the same page: a QPlainTextEdit replacing the same text in one edit block, and its undo.
struct TPeerTimes {
  double ReplaceMs = -1;
  double UndoMs = -1;
  int Count = -1;
  double RedoMs = -1;
  double FindNextMs = -1;
  int Found = -1;
};

TPeerTimes PeerTimes(const std::string& Page) {
  TPeerTimes T;
#ifdef ZUBQ_REPLACE_PEER_PATH
  const std::string File =
      (std::filesystem::temp_directory_path() / ("Easyreplace_peer_" + std::to_string(::getpid()) + ".html")).string();
  if (FILE* F = std::fopen(File.c_str(), "wb")) {
    std::fwrite(Page.data(), 1, Page.size(), F);
    std::fclose(F);
  }
  const std::string Command =
      std::string("QT_QPA_PLATFORM=offscreen ") + ZUBQ_REPLACE_PEER_PATH + " '" + File + "' class klasse";
  if (FILE* P = ::popen(Command.c_str(), "r")) {
    if (std::fscanf(P, "%lf %lf %d %lf %lf %d", &T.ReplaceMs, &T.UndoMs, &T.Count, &T.RedoMs, &T.FindNextMs,
                    &T.Found) != 6) {
      T = TPeerTimes();
    }
    ::pclose(P);
  }
  std::remove(File.c_str());
#else
  (void)Page;
#endif
  return T;
}

// Replace All of "class" by "klasse" in any case, until the editor is idle again; then its undo and its redo
// likewise. Beside it the peer's times ("peer_replace_ms", "peer_undo_ms", "peer_redo_ms") and the ratios
// ("replace_x_peer", "undo_x_peer", "redo_x_peer").
void BM_ReplaceAllTabbedPage(benchmark::State& State) {
  PrivateSettings();
  double ReplaceSeconds = 0;
  double UndoSeconds = 0;
  double RedoSeconds = 0;
  int Matches = 0;
  for (auto _ : State) {
    State.PauseTiming();
    TPageEditor Page(static_cast<int>(State.range(0)), Matches);
    PrepareReplaceAll();
    TEasySearchSettings* S = SearchSettings();
    S->TextToFind = "class";
    S->ReplaceWith = "klasse";
    State.ResumeTiming();
    auto T0 = std::chrono::steady_clock::now();
    int Count = 0;
    Page.Edit->ReplaceEx(Count);
    Harness::RunUntilIdle();
    auto T1 = std::chrono::steady_clock::now();
    State.PauseTiming();
    const std::string Replaced = Page.Saved();
    State.ResumeTiming();
    auto T2 = std::chrono::steady_clock::now();
    Page.Edit->GetEditSource()->Undo();
    Harness::RunUntilIdle();
    auto T3 = std::chrono::steady_clock::now();
    State.PauseTiming();
    const bool Restored = Page.Saved() == Page.Text;
    State.ResumeTiming();
    auto T4 = std::chrono::steady_clock::now();
    Page.Edit->GetEditSource()->Redo();
    Harness::RunUntilIdle();
    auto T5 = std::chrono::steady_clock::now();
    State.PauseTiming();
    ReplaceSeconds += std::chrono::duration<double>(T1 - T0).count();
    UndoSeconds += std::chrono::duration<double>(T3 - T2).count();
    RedoSeconds += std::chrono::duration<double>(T5 - T4).count();
    if (Count != Matches) {
      State.SkipWithError("not every match was replaced");
    }
    if (!Restored) {
      State.SkipWithError("undo did not restore the page");
    }
    if (Page.Saved() != Replaced) {
      State.SkipWithError("redo did not replace again");
    }
    State.ResumeTiming();
  }
  int Ignored = 0;
  const TPeerTimes Peer = PeerTimes(TabbedPage(static_cast<int>(State.range(0)), Ignored));
  if (Peer.Count >= 0 && Peer.Count != Matches) {
    State.SkipWithError("the peer replaced another number of matches");
  }
  const double N = static_cast<double>(State.iterations());
  State.counters["peer_replace_ms"] = Peer.ReplaceMs;
  State.counters["peer_undo_ms"] = Peer.UndoMs;
  State.counters["peer_redo_ms"] = Peer.RedoMs;
  if (Peer.ReplaceMs > 0 && Peer.UndoMs > 0 && Peer.RedoMs > 0) {
    State.counters["replace_x_peer"] = ReplaceSeconds / N * 1e3 / Peer.ReplaceMs;
    State.counters["undo_x_peer"] = UndoSeconds / N * 1e3 / Peer.UndoMs;
    State.counters["redo_x_peer"] = RedoSeconds / N * 1e3 / Peer.RedoMs;
  }
  State.counters["matches"] = Matches;
  State.counters["replace_ms"] = ReplaceSeconds / N * 1e3;
  State.counters["undo_ms"] = UndoSeconds / N * 1e3;
  State.counters["redo_ms"] = RedoSeconds / N * 1e3;
  State.counters["replace_us_per_match"] = ReplaceSeconds / N * 1e6 / Matches;
  State.counters["undo_us_per_match"] = UndoSeconds / N * 1e6 / Matches;
}
BENCHMARK(BM_ReplaceAllTabbedPage)->Arg(26562)->Arg(106248)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every "class" in Text replaced by "klasse" as sed does it (sed itself when it is there, else the same rule
// here): what the editor's Replace All must save.
std::string SedReplaced(const std::string& Text) {
  const std::string File =
      (std::filesystem::temp_directory_path() / ("Easyreplace_sed_" + std::to_string(::getpid()) + ".html")).string();
  std::string Out;
  bool Ran = false;
  if (FILE* F = std::fopen(File.c_str(), "wb")) {
    std::fwrite(Text.data(), 1, Text.size(), F);
    std::fclose(F);
    const std::string Command = "LC_ALL=C sed 's/class/klasse/g' '" + File + "' 2>/dev/null";
    if (FILE* P = ::popen(Command.c_str(), "r")) {
      char Buffer[65536];
      for (std::size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, P)) > 0;) {
        Out.append(Buffer, N);
      }
      Ran = ::pclose(P) == 0;
    }
    std::remove(File.c_str());
  }
  if (Ran) {
    return Out;
  }
  Out.clear();
  std::size_t At = 0;
  for (std::size_t Next; (Next = Text.find("class", At)) != std::string::npos; At = Next + 5) {
    Out.append(Text, At, Next - At);
    Out += "klasse";
  }
  Out.append(Text, At, std::string::npos);
  return Out;
}

// The times of a Replace All of "class" by "klasse" in Text, its undo and its redo, each until the editor is idle.
struct TLineTimes {
  double Replace = 0;
  double Undo = 0;
  double Redo = 0;
};

// Runs them in a shown page editor over Text, checking the saved bytes against sed's after the replacement and the
// redo, and against Text after the undo.
TLineTimes TimeReplaceAll(benchmark::State& State, const std::string& Text, int Matches) {
  int Ignored = 0;
  TPageEditor Page(1, Ignored);
  Page.Text = Text;
  const std::string Expected = SedReplaced(Page.Text);
  TStringStream In(Page.Text);
  Page.Edit->GetEditSource()->LoadFromStream(&In);
  Harness::RunUntilIdle();
  PrepareReplaceAll();
  TEasySearchSettings* S = SearchSettings();
  S->TextToFind = "class";
  S->ReplaceWith = "klasse";
  State.ResumeTiming();
  auto T0 = std::chrono::steady_clock::now();
  int Count = 0;
  Page.Edit->ReplaceEx(Count);
  Harness::RunUntilIdle();
  auto T1 = std::chrono::steady_clock::now();
  State.PauseTiming();
  const bool Replaced = Page.Saved() == Expected;
  State.ResumeTiming();
  auto T2 = std::chrono::steady_clock::now();
  Page.Edit->GetEditSource()->Undo();
  Harness::RunUntilIdle();
  auto T3 = std::chrono::steady_clock::now();
  State.PauseTiming();
  const bool Restored = Page.Saved() == Page.Text;
  State.ResumeTiming();
  auto T4 = std::chrono::steady_clock::now();
  Page.Edit->GetEditSource()->Redo();
  Harness::RunUntilIdle();
  auto T5 = std::chrono::steady_clock::now();
  State.PauseTiming();
  if (Count != Matches) {
    State.SkipWithError("not every match was replaced");
  }
  if (!Replaced) {
    State.SkipWithError("Replace All saved other bytes than sed");
  }
  if (!Restored) {
    State.SkipWithError("undo did not restore the page");
  }
  if (Page.Saved() != Expected) {
    State.SkipWithError("redo saved other bytes than sed");
  }
  TLineTimes T;
  T.Replace = std::chrono::duration<double>(T1 - T0).count();
  T.Undo = std::chrono::duration<double>(T3 - T2).count();
  T.Redo = std::chrono::duration<double>(T5 - T4).count();
  return T;
}

// Replace All of "class" by "klasse" in one long line (a tab every 40 characters or so) of a shown, highlighted
// page (tabs, UTF-8, wrap, live spelling), then its undo and its redo, until the editor is idle after each
// ("replace_ms", "undo_ms", "redo_ms", and per replacement "replace_us_per_match", "undo_us_per_match",
// "redo_us_per_match"); beside them the same bytes with a line break after each match's tag, the same number of
// replacements over short lines ("short_replace_ms", "short_undo_ms", "short_redo_ms"), and the ratios of the long
// line's times over those ("replace_x_short", "undo_x_short", "redo_x_short"; goal: 2 or less). The saved bytes are
// checked against sed's after each replacement and redo, and the page's after each undo.
void BM_ReplaceAllLongLine(benchmark::State& State) {
  PrivateSettings();
  TLineTimes Long;
  TLineTimes Short;
  int Matches = 0;
  for (auto _ : State) {
    State.PauseTiming();
    std::string Line = "\t<p>";
    std::string Lines = "<html>\r\n\t<p>";
    Matches = 0;
    while (Line.size() < static_cast<std::size_t>(State.range(0))) {
      const std::string Tag = "<span class=\"x\">caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC</span>\t";
      Line += Tag;
      Lines += Tag + "\r\n";
      ++Matches;
    }
    Line += "</p>";
    Lines += "</p>\r\n</html>\r\n";
    const TLineTimes L = TimeReplaceAll(State, "<html>\r\n" + Line + "\r\n</html>\r\n", Matches);
    const TLineTimes B = TimeReplaceAll(State, Lines, Matches);
    Long.Replace += L.Replace;
    Long.Undo += L.Undo;
    Long.Redo += L.Redo;
    Short.Replace += B.Replace;
    Short.Undo += B.Undo;
    Short.Redo += B.Redo;
    State.ResumeTiming();
  }
  const double N = static_cast<double>(State.iterations());
  State.counters["matches"] = Matches;
  State.counters["replace_ms"] = Long.Replace / N * 1e3;
  State.counters["undo_ms"] = Long.Undo / N * 1e3;
  State.counters["redo_ms"] = Long.Redo / N * 1e3;
  State.counters["replace_us_per_match"] = Long.Replace / N * 1e6 / std::max(Matches, 1);
  State.counters["undo_us_per_match"] = Long.Undo / N * 1e6 / std::max(Matches, 1);
  State.counters["redo_us_per_match"] = Long.Redo / N * 1e6 / std::max(Matches, 1);
  State.counters["short_replace_ms"] = Short.Replace / N * 1e3;
  State.counters["short_undo_ms"] = Short.Undo / N * 1e3;
  State.counters["short_redo_ms"] = Short.Redo / N * 1e3;
  State.counters["replace_x_short"] = Long.Replace / std::max(Short.Replace, 1e-9);
  State.counters["undo_x_short"] = Long.Undo / std::max(Short.Undo, 1e-9);
  State.counters["redo_x_short"] = Long.Redo / std::max(Short.Redo, 1e-9);
}
// Lines of 256 KiB, 1 MiB and 4 MiB.
BENCHMARK(BM_ReplaceAllLongLine)
    ->Arg(1 << 18)
    ->Arg(1 << 20)
    ->Arg(1 << 22)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Find Next (the dialog's search repeated, the found text selected and scrolled to) through every match of "class"
// in any case on the same page, beside the peer's find loop ("peer_find_next_ms", "find_next_x_peer").
void BM_FindNextTabbedPage(benchmark::State& State) {
  PrivateSettings();
  double Seconds = 0;
  int Matches = 0;
  int Found = 0;
  for (auto _ : State) {
    State.PauseTiming();
    TPageEditor Page(static_cast<int>(State.range(0)), Matches);
    TEasySearchSettings* S = SearchSettings();
    S->Init();
    S->TextToFind = "class";
    S->ShowNotFound = false;
    State.ResumeTiming();
    auto T0 = std::chrono::steady_clock::now();
    Found = 0;
    int Len = 0;
    if (Page.Edit->Find()) {
      ++Found;
      while (Page.Edit->DoFind(Len, true, false)) {
        ++Found;
      }
    }
    Harness::RunUntilIdle();
    Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    State.PauseTiming();
    if (Found != Matches) {
      State.SkipWithError("Find Next did not stop at every match");
    }
    State.ResumeTiming();
  }
  int Ignored = 0;
  const TPeerTimes Peer = PeerTimes(TabbedPage(static_cast<int>(State.range(0)), Ignored));
  if (Peer.Found >= 0 && Peer.Found != Matches) {
    State.SkipWithError("the peer found another number of matches");
  }
  const double N = static_cast<double>(State.iterations());
  State.counters["matches"] = Matches;
  State.counters["find_next_ms"] = Seconds / N * 1e3;
  State.counters["peer_find_next_ms"] = Peer.FindNextMs;
  if (Peer.FindNextMs > 0) {
    State.counters["find_next_x_peer"] = Seconds / N * 1e3 / Peer.FindNextMs;
  }
}
BENCHMARK(BM_FindNextTabbedPage)->Arg(26562)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
