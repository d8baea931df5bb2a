// Cost of the editor's pattern matcher on patterns that backtrack a lot: anchored matches of stacked
// repetitions on long runs of letters, and searches that try every column of a long line; an everyday search
// over UTF-8 markup read as bytes and as characters; and a pattern's Replace All with its undo in a shown editor
// on a tab-indented page, beside a QPlainTextEdit replacing the same matches with QRegularExpression.
#include "editor/Easyeditor.h"
#include "editor/Easyeditorparser.h"
#include "editor/Easyregexpr.h"
#include "editor/Easysettings.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void AnchoredMatch(benchmark::State& State, const char* Pattern, char Letter) {
  const std::string Text(static_cast<std::size_t>(State.range(0)), Letter);
  TEasyRegExpr R(Pattern, false);
  for (auto _ : State) {
    int Length = 0;
    benchmark::DoNotOptimize(R.StringMatch(Text, false, Length));
  }
}

void Search(benchmark::State& State, const char* Pattern, char Letter) {
  const std::string Text(static_cast<std::size_t>(State.range(0)), Letter);
  TEasyRegExpr R(Pattern, false);
  for (auto _ : State) {
    int Pos = 1;
    int Length = 0;
    benchmark::DoNotOptimize(R.FindString(Text, Pos, true, Length));
  }
}

void BM_StackedStarsAnchored(benchmark::State& State) { AnchoredMatch(State, "a*a*a*a*a*b", 'a'); }
BENCHMARK(BM_StackedStarsAnchored)->Arg(160)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_StackedAnyAnchored(benchmark::State& State) { AnchoredMatch(State, ".*.*.*b", 'x'); }
BENCHMARK(BM_StackedAnyAnchored)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TwoAnyAnchored(benchmark::State& State) { AnchoredMatch(State, ".*.*b", 'x'); }
BENCHMARK(BM_TwoAnyAnchored)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StarSearchNoMatch(benchmark::State& State) { Search(State, "a*b", 'a'); }
BENCHMARK(BM_StarSearchNoMatch)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TwoStarsSearchNoMatch(benchmark::State& State) { Search(State, "a*a*b", 'a'); }
BENCHMARK(BM_TwoStarsSearchNoMatch)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_StackedStarsSearchNoMatch(benchmark::State& State) { Search(State, "a*a*a*a*a*b", 'a'); }
BENCHMARK(BM_StackedStarsSearchNoMatch)->Arg(1000)->Unit(benchmark::kMillisecond);

// A repeated group whose repetition fails at every column: the quantifiers inside it give characters back
// before the repetition is given up.
void BM_RepeatedGroupSearchNoMatch(benchmark::State& State) { Search(State, "{a*a*b}+", 'a'); }
BENCHMARK(BM_RepeatedGroupSearchNoMatch)->Arg(1000)->Unit(benchmark::kMillisecond);

// An everyday search: a word that is not there, over a line of ordinary markup.
void BM_WordSearchInMarkup(benchmark::State& State) {
  std::string Line;
  while (Line.size() < 100000) {
    Line += "<p class=\"note\">The quick brown fox jumps over the lazy dog.</p>";
  }
  TEasyRegExpr R("fo[xy]es", false);
  for (auto _ : State) {
    int Pos = 1;
    int Length = 0;
    benchmark::DoNotOptimize(R.FindString(Line, Pos, true, Length));
  }
}
BENCHMARK(BM_WordSearchInMarkup)->Unit(benchmark::kMicrosecond);

// The same kind of search over UTF-8 markup with accented and wide letters: read as bytes (0) and as characters
// (1), where every search first reads the line into character classes (two lines taken in turn, so that none is
// read only once).
void BM_WordSearchInUtf8Markup(benchmark::State& State) {
  std::string Line;
  while (Line.size() < 100000) {
    Line += "<p class=\"note\">Caf\xC3\xA9 cr\xC3\xA8me \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E, the lazy dog.</p>";
  }
  const std::string Lines[2] = {Line + "a", Line + "b"};
  TEasyRegExpr R("caf[\xC3\xA9\xC3\xA8]s", false, State.range(0) == 1);
  int Turn = 0;
  for (auto _ : State) {
    int Pos = 1;
    int Length = 0;
    benchmark::DoNotOptimize(R.FindString(Lines[Turn], Pos, true, Length));
    Turn ^= 1;
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * static_cast<std::int64_t>(Line.size()));
}
BENCHMARK(BM_WordSearchInUtf8Markup)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A tab-indented UTF-8 page of Lines lines; one line in four holds a class attribute of letters alone (in some
// case: the pattern's matches), one in four a class attribute that the pattern tries but does not match. Replaced:
// the page as the Replace All below must leave it.
std::string PatternPage(int Lines, int& Matches, bool Replaced = false) {
  std::string T;
  Matches = 0;
  T.reserve(static_cast<std::size_t>(Lines) * 64);
  for (int I = 0; I < Lines; ++I) {
    T.append(static_cast<std::size_t>(2 + I % 5), '\t');
    const std::string N = std::to_string(I);
    switch (I % 4) {
      case 0:
        T += "<div ";
        T += Replaced ? "class=\"z\"" : I % 3 == 0 ? "Class=\"Note\"" : "class=\"note\"";
        T += " id=\"n" + N + "\">Caf\xC3\xA9 \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC ligne\t" + N + "</div>\r\n";
        ++Matches;
        break;
      case 1: T += "<p class=\"item-" + N + "\">Texte " + N + " \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80</p>\r\n"; break;
      case 2: T += "<span title=\"classe de la page " + N + "\">\xC3\xA9t\xC3\xA9</span>\r\n"; break;
      default: T += "<a href=\"page" + N + ".html\" rel=\"next\">lien " + N + "</a>\r\n"; break;
    }
  }
  return T;
}

// The peer's times on the same page: a QPlainTextEdit replacing the same pattern's matches in one edit block.
struct TPatternPeer {
  double ReplaceMs = -1;
  double UndoMs = -1;
  int Count = -1;
  double RedoMs = -1;
};

TPatternPeer PatternPeerTimes(const std::string& Page, const char* Expression, const char* With) {
  TPatternPeer T;
#ifdef ZUBQ_PATTERN_PEER_PATH
  const std::string File =
      (std::filesystem::temp_directory_path() / ("Easyregexpr_peer_" + std::to_string(::getpid()) + ".html")).string();
  if (FILE* F = std::fopen(File.c_str(), "wb")) {
    std::fwrite(Page.data(), 1, Page.size(), F);
    std::fclose(F);
  }
  const std::string Command = std::string("QT_QPA_PLATFORM=offscreen ") + ZUBQ_PATTERN_PEER_PATH + " '" + File + "' '" +
                              Expression + "' '" + With + "'";
  if (FILE* P = ::popen(Command.c_str(), "r")) {
    if (std::fscanf(P, "%lf %lf %d %lf", &T.ReplaceMs, &T.UndoMs, &T.Count, &T.RedoMs) != 4) {
      T = TPatternPeer();
    }
    ::pclose(P);
  }
  std::remove(File.c_str());
#else
  (void)Page;
  (void)Expression;
  (void)With;
#endif
  return T;
}

// The machine's load average over the last minute, written beside the figures.
double LoadAverage() {
  double Load = -1;
  if (FILE* F = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(F, "%lf", &Load) != 1) {
      Load = -1;
    }
    std::fclose(F);
  }
  return Load;
}

// A shown form with an editor over the page, as the program opens one: highlighted, UTF-8, tabs kept, word wrap,
// live spelling with a stand-in checker, the found text selected.
class TPatternPageEditor {
public:
  explicit TPatternPageEditor(const std::string& AText) : Text(AText) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Harness::Start();
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 1040, 860);
    auto* Parser = new TEasyEditorParser(Form);
    Parser->LoadRulesFromFile(std::string(ZUBQ_SOURCE_DIR) + "/data/ParserRules/html.xs");
    Edit = new TEasyEdit(Form);
    Edit->AfterConstruction();
    Edit->SetParent(Form);
    Edit->SetBounds(0, 0, 1000, 800);
    TCustomEasyEditSource* Source = Edit->GetEditSource();
    TEasySourceOptions O = Source->Options();
    O.Include(srLeaveTabs);
    O.Include(srLiveSpell);
    Source->OnWordSpell = [](TObject*, const std::string& Word, bool& Correct) { Correct = Word.size() < 12; };
    Source->SetOptions(O);
    TEasyEditorOptions E = Edit->Options();
    E.Include(eoSelectFoundText);
    Edit->SetOptions(E);
    Edit->SetUtf8(true);
    TStringStream In(Text);
    Source->LoadFromStream(&In);
    Edit->SetParser(Parser);
    Edit->SetWordWrap(true);
    Form->Show();
    Harness::RunUntilIdle();
  }
  ~TPatternPageEditor() {
    delete Form;
    Harness::RunUntilIdle();
  }
  TPatternPageEditor(const TPatternPageEditor&) = delete;
  TPatternPageEditor& operator=(const TPatternPageEditor&) = delete;
  std::string Saved() {
    TStringStream Out{std::string()};
    Edit->GetEditSource()->SaveToStream(&Out);
    return Out.DataString();
  }
  TForm* Form;
  TEasyEdit* Edit;
  std::string Text;
};

double Median(std::vector<double> V) {
  if (V.empty()) {
    return -1;
  }
  std::sort(V.begin(), V.end());
  const std::size_t H = V.size() / 2;
  return V.size() % 2 == 1 ? V[H] : (V[H - 1] + V[H]) / 2;
}

// Replace All of the pattern class="[a-z]+" by class="z" in any case on the page (8.5 MB at 143,750 lines,
// 35,938 matches), until the editor is idle again, then its undo likewise, each round followed by the peer's run on
// the same page: the medians of the rounds ("replace_ms", "undo_ms", "peer_replace_ms", "peer_undo_ms") and of
// their ratios (goals: "replace_x_peer" and "undo_x_peer" 1.5 or less; the first round's own ratios apart,
// "first_replace_x_peer" and "first_undo_x_peer"), with the load average when the run ended ("load").
void BM_PatternReplaceAllPage(benchmark::State& State) {
  static const bool Settings = [] {
    SettingsFileName() =
        (std::filesystem::temp_directory_path() / ("Easyregexpr_bench_" + std::to_string(::getpid()) + ".txt"))
            .string();
    return true;
  }();
  (void)Settings;
  const char* Expression = "class=\"[a-z]+\"";
  const char* With = "class=\"z\"";
  const int Lines = static_cast<int>(State.range(0));
  int Matches = 0;
  const std::string Page = PatternPage(Lines, Matches);
  int Ignored = 0;
  const std::string Expected = PatternPage(Lines, Ignored, true);
  std::vector<double> Replace, Undo, PeerReplace, PeerUndo, ReplaceRatio, UndoRatio;
  for (auto _ : State) {
    State.PauseTiming();
    {
      TPatternPageEditor Editor(Page);
      TEasySearchSettings* S = SearchSettings();
      S->Init();
      S->TextToFind = Expression;
      S->ReplaceWith = With;
      S->RegularExpr = true;
      S->PromptOnReplace = false;
      S->ReplaceAll = true;
      S->ShowNotFound = false;
      State.ResumeTiming();
      const auto T0 = std::chrono::steady_clock::now();
      int Count = 0;
      Editor.Edit->ReplaceEx(Count);
      Harness::RunUntilIdle();
      const auto T1 = std::chrono::steady_clock::now();
      State.PauseTiming();
      const bool Replaced = Editor.Saved() == Expected;
      State.ResumeTiming();
      const auto T2 = std::chrono::steady_clock::now();
      Editor.Edit->GetEditSource()->Undo();
      Harness::RunUntilIdle();
      const auto T3 = std::chrono::steady_clock::now();
      State.PauseTiming();
      Replace.push_back(std::chrono::duration<double, std::milli>(T1 - T0).count());
      Undo.push_back(std::chrono::duration<double, std::milli>(T3 - T2).count());
      if (Count != Matches || !Replaced) {
        State.SkipWithError("the Replace All did not replace every match as it should");
      }
      if (Editor.Saved() != Page) {
        State.SkipWithError("undo did not restore the page");
      }
    }
    const TPatternPeer Peer = PatternPeerTimes(Page, Expression, With);
    if (Peer.Count >= 0 && Peer.Count != Matches) {
      State.SkipWithError("the peer replaced another number of matches");
    }
    if (Peer.ReplaceMs > 0 && Peer.UndoMs > 0) {
      PeerReplace.push_back(Peer.ReplaceMs);
      PeerUndo.push_back(Peer.UndoMs);
      ReplaceRatio.push_back(Replace.back() / Peer.ReplaceMs);
      UndoRatio.push_back(Undo.back() / Peer.UndoMs);
    }
    State.ResumeTiming();
  }
  State.counters["matches"] = Matches;
  State.counters["page_mb"] = static_cast<double>(Page.size()) / 1e6;
  State.counters["replace_ms"] = Median(Replace);
  State.counters["undo_ms"] = Median(Undo);
  State.counters["peer_replace_ms"] = Median(PeerReplace);
  State.counters["peer_undo_ms"] = Median(PeerUndo);
  if (!ReplaceRatio.empty()) {
    State.counters["replace_x_peer"] = Median(ReplaceRatio);
    State.counters["undo_x_peer"] = Median(UndoRatio);
    // The process's first Replace All, beside the peer's (always the first in its process).
    State.counters["first_replace_x_peer"] = ReplaceRatio.front();
    State.counters["first_undo_x_peer"] = UndoRatio.front();
  }
  State.counters["load"] = LoadAverage();
}
BENCHMARK(BM_PatternReplaceAllPage)->Arg(143750)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
