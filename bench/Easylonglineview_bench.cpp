// The editor control over one very long line (a minified style sheet of 5 or 50 MB), the caret and the view in
// its middle: a character typed until the editor is idle again, and a full repaint of the view, in code page
// 1252 and in UTF-8, with the style sheet rules and without a highlighter. Beside each, the same bytes in lines
// of about 100 characters with the caret in the middle one: the cost a long line should come close to.
// With live spelling and address marking on as well, as the program has them by default, the first character
// typed after the line is loaded is timed too. With tab characters kept, as the program's settings have them, a
// character is also typed into a long line without a tab and into one with a tab before every comment (tabs before
// and after the caret), with and without a bookmark at the caret that each key moves. Runs offscreen through the
// layer's harness.
#include "editor/Easyeditor.h"
#include "editor/Easyeditorparser.h"
#include "editor/Easytab.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/win/Messages.h"
#include "platform/win/WinGdi.h"
#include "support/Corpus.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>

namespace {

// The corpus style sheets without line breaks, a comment with accented and CJK letters after every rule (after a
// tab when Tabbed), repeated up to Bytes. Broken lines end at a rule's end once they are 100 bytes long.
std::string Sheet(std::size_t Bytes, bool Broken, bool Tabbed = false) {
  const std::string Seed = CorpusStyleSheets();
  std::string Flat;
  std::size_t Run = 0;
  for (char C : Seed) {
    if (C == '\r' || C == '\n' || C == '\t') {
      continue;
    }
    Flat += C;
    ++Run;
    if (C == '}') {
      if (Tabbed) {
        Flat += '\t';
      }
      Flat += "/* caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC */";
      if (Broken && Run >= 100) {
        Flat += '\n';
        Run = 0;
      }
    }
  }
  std::string Text;
  Text.reserve(Bytes + Flat.size());
  while (Text.size() < Bytes) {
    Text += Flat;
  }
  Text.resize(Bytes);
  return Text;
}

// A stand-in for the program's dictionary: a hashed word list, looked up in lower case, that knows the
// sheets' property names and a few more.
bool KnownWord(const std::string& Word) {
  static const std::unordered_set<std::string> Words = [] {
    std::unordered_set<std::string> W;
    for (const char* S : {"color", "background", "margin", "padding", "border", "font", "size", "family", "weight",
                          "width", "height", "left", "right", "top", "bottom", "text", "align", "display", "none",
                          "block", "solid", "bold", "normal", "auto", "inherit", "important", "caf\xC3\xA9"}) {
      W.insert(S);
    }
    return W;
  }();
  std::string Lower(Word);
  for (char& C : Lower) {
    C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  }
  return Words.count(Lower) != 0;
}

class TBenchEditor {
public:
  TBenchEditor(std::size_t Bytes, bool LongLine, bool Utf8, bool Highlighted, bool Spelling = false, bool WarmUp = true,
               bool AtStart = false, int Tabs = 0, bool Mark = false, bool Wrap = false,
               const std::string* Given = nullptr, int Place = -1, int PlaceByte = -1) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Harness::Start();
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 1040, 860);
    Parser = new TEasyEditorParser(Form);
    Parser->LoadRulesFromFile(std::string(ZUBQ_SOURCE_DIR) + "/data/ParserRules/css_lev2.xs");
    Edit = new TEasyEdit(Form);
    Edit->AfterConstruction();
    Edit->SetParent(Form);
    Edit->SetBorderStyle(bsNone);
    Edit->SetBounds(0, 0, 1000, 800);
    Edit->Font()->SetHeight(-10);
    Edit->LineNumbers()->SetVisible(true);
    Edit->SetUtf8(Utf8);
    Edit->SetWordWrap(AtStart || Wrap);
    if (Tabs > 0) {
      // Tab characters kept, as the program keeps them by default.
      TEasySourceOptions Options = Edit->GetEditSource()->Options();
      Options.Include(srUseTab);
      Edit->GetEditSource()->SetOptions(Options);
    }
    if (Spelling) {
      TCustomEasyEditSource* Source = Edit->GetEditSource();
      Source->OnWordSpell = [](TObject*, const std::string& Word, bool& Correct) { Correct = KnownWord(Word); };
      TEasySourceOptions Options = Source->Options();
      Options.Include(srLiveSpell);
      Options.Include(srHighlightUrls);
      Source->SetOptions(Options);
    }
    const std::string Text = Given != nullptr ? *Given : Sheet(Bytes, !LongLine, Tabs == 2);
    Edit->GetLines()->SetTextBuffer(Text.data(), Text.size());
    if (Highlighted) {
      Edit->SetParser(Parser);
    }
    Form->Show();
    Edit->SetFocus();
    Harness::RunUntilIdle();
    // The caret in the middle of the text, a little after a character boundary, the view following it.
    const int Line = Edit->LineCount() / 2;
    const std::string& S = Edit->GetLines()->GetStrRef(Line);
    int Char = AtStart ? 0 : LongLine ? static_cast<int>(Bytes / 2) : 40;
    if (Place >= 0) {
      Char = Place == 0 ? 0 : Place == 1 ? static_cast<int>(S.size() / 2) : static_cast<int>(S.size());
    }
    if (PlaceByte >= 0) {
      Char = PlaceByte;
    }
    while (Char < static_cast<int>(S.size()) &&
           (static_cast<unsigned char>(S[static_cast<std::size_t>(Char)]) & 0xC0) == 0x80) {
      ++Char;
    }
    Char = Edit->GetEditSource()->GetRealPos(Line, Char);  // that character's position, tabs expanded
    Edit->GetEditSource()->JumpTo(Char, Line);
    Harness::RunUntilIdle();
    if (Mark) {
      Edit->GetEditSource()->SetBookMark(1, Edit->GetEditSource()->CurrentPosition);
    }
    if (!WarmUp) {
      return;
    }
    // One character typed and taken out again: the first edit of a line just loaded makes room in it, a cost
    // of the text store that the long-line benchmarks of the store measure.
    Edit->GetEditSource()->InsertString("x");
    Edit->GetEditSource()->JumpTo(Char, Line);
    Edit->GetEditSource()->DeleteString(1);
    Harness::RunUntilIdle();
  }
  ~TBenchEditor() {
    Edit->SetParser(nullptr);
    delete Form;
    Harness::RunUntilIdle();
  }
  TForm* Form;
  TEasyEditorParser* Parser;
  TEasyEdit* Edit;
};

// Live spelling and address marking only with the long line and the highlighter, as the program opens a page.
void Configure(benchmark::internal::Benchmark* B) {
  B->ArgNames({"mb", "long", "utf8", "hl", "spell"});
  for (int Mb : {5, 50}) {
    for (int Long : {1, 0}) {
      for (int Utf8 : {0, 1}) {
        for (int Hl : {1, 0}) {
          B->Args({Mb, Long, Utf8, Hl, 0});
          if (Long == 1 && Hl == 1) {
            B->Args({Mb, Long, Utf8, Hl, 1});
          }
        }
      }
    }
  }
}

// Tab characters kept (the sixth argument): 1 in the long line as it is, without a tab; 2 with a tab before every
// comment. The seventh: 1 for a bookmark at the caret; the eighth: 1 for the view wrapped (no bookmark then).
// Highlighted, without spelling.
void ConfigureTabs(benchmark::internal::Benchmark* B) {
  B->ArgNames({"mb", "long", "utf8", "hl", "spell", "tabs", "mark", "wrap"});
  for (int Utf8 : {0, 1}) {
    for (int Tabs : {1, 2}) {
      for (int Mark : {0, 1}) {
        B->Args({5, 1, Utf8, 1, 0, Tabs, Mark, 0});
      }
      B->Args({5, 1, Utf8, 1, 0, Tabs, 0, 1});
    }
  }
}

TBenchEditor* MakeEditor(const benchmark::State& St, bool WarmUp = true, bool AtStart = false, int Tabs = 0,
                         bool Mark = false, bool Wrap = false) {
  return new TBenchEditor(static_cast<std::size_t>(St.range(0)) << 20, St.range(1) != 0, St.range(2) != 0,
                          St.range(3) != 0, St.range(4) != 0, WarmUp, AtStart, Tabs, Mark, Wrap);
}

// Types 'x' at the caret through the control's typing path for each iteration, until the loop is idle (the
// repaint and the caret placed); every 64 characters they are taken out again, outside the timing, from the
// caret's column less those typed, or from the line's start.
void TypeChars(benchmark::State& St, bool AtStart, int Tabs = 0, bool Mark = false, bool Wrap = false) {
  std::unique_ptr<TBenchEditor> Made(MakeEditor(St, true, AtStart, Tabs, Mark, Wrap));
  TBenchEditor& B = *Made;
  TCustomEasyEditSource* Source = B.Edit->GetEditSource();
  int Typed = 0;
  for (auto _ : St) {
    SendMessage(B.Edit->Handle(), WM_CHAR, 'x', 1);
    Harness::RunUntilIdle();
    if (++Typed == 64) {
      St.PauseTiming();
      Source->JumpTo(AtStart ? 0 : Source->CurrentPosition.X - Typed, Source->CurrentPosition.Y);
      Source->DeleteString(Typed);
      Harness::RunUntilIdle();
      Typed = 0;
      St.ResumeTiming();
    }
  }
}

// A character typed at the caret in the middle of the line.
void BM_TypeChar(benchmark::State& St) { TypeChars(St, false); }
BENCHMARK(BM_TypeChar)->Apply(Configure)->Unit(benchmark::kMillisecond);

// As BM_TypeChar, with tab characters kept.
void BM_TypeCharWithTabs(benchmark::State& St) {
  TypeChars(St, false, static_cast<int>(St.range(5)), St.range(6) != 0, St.range(7) != 0);
}
BENCHMARK(BM_TypeCharWithTabs)->Apply(ConfigureTabs)->Unit(benchmark::kMillisecond);

// As BM_TypeChar, with the view wrapped and the caret at the line's start, as a page opens in the program: every
// key moves the whole line's text after it and the wrapped rows of the whole line.
void BM_TypeCharAtStartWrapped(benchmark::State& St) { TypeChars(St, true); }
BENCHMARK(BM_TypeCharAtStartWrapped)
    ->ArgNames({"mb", "long", "utf8", "hl", "spell"})
    ->Args({5, 1, 0, 1, 1})
    ->Args({5, 1, 1, 1, 1})
    ->Args({50, 1, 0, 1, 1})
    ->Unit(benchmark::kMillisecond);

// The first character typed after the text is loaded and shown, until the loop is idle.
// A line of Arg 0 thousand bytes with the first blank after every 40 characters made a tab (Arg 2: 1), or the same
// line with each tab's blanks instead (0, the line as painted), word wrapped, highlighted and spelled as the program
// opens a page, in code page 1252 or UTF-8 (Arg 1): a character typed at the line's start (Arg 3: 0), in its middle
// (1: the tabbed line's middle character, in both lines) or at its end (2) until the editor is idle. Tabs should cost
// little beside their blanks at every place.
std::string TabbedLine(std::size_t Bytes, bool Utf8, bool Tabs) {
  std::string Line = Sheet(Bytes, false);
  int Run = 0;
  for (char& C : Line) {
    if (C == ' ' && Run >= 40) {
      C = '\t';
      Run = 0;
    } else if (!Utf8 || (static_cast<unsigned char>(C) & 0xC0) != 0x80) {
      ++Run;
    }
  }
  if (!Tabs) {
    TTabStopList Stops;
    Stops.SetUtf8(Utf8);
    Line = Stops.GetRealString(Line);
  }
  return Line;
}

void BM_TypeCharInTabbedLine(benchmark::State& St) {
  const bool Utf8 = St.range(1) != 0;
  const int Place = static_cast<int>(St.range(3));
  const std::string Text = TabbedLine(static_cast<std::size_t>(St.range(0)) * 1000, Utf8, St.range(2) != 0);
  // The middle is the same character in both lines: the tabbed line's middle, in the blanks line where its
  // expanded form has it.
  int Middle = -1;
  if (Place == 1) {
    const std::string Tabbed = St.range(2) != 0 ? Text : TabbedLine(static_cast<std::size_t>(St.range(0)) * 1000, Utf8, true);
    std::size_t Byte = Tabbed.size() / 2;
    while (Byte < Tabbed.size() && (static_cast<unsigned char>(Tabbed[Byte]) & 0xC0) == 0x80) {
      ++Byte;
    }
    TTabStopList Stops;
    Stops.SetUtf8(Utf8);
    Middle = St.range(2) != 0 ? static_cast<int>(Byte) : Stops.RealPosToPos(Tabbed, static_cast<int>(Byte));
  }
  auto Made = std::make_unique<TBenchEditor>(Text.size(), true, Utf8, true, true, true, false, 1, false, true, &Text,
                                             Place, Middle);
  TCustomEasyEditSource* Source = Made->Edit->GetEditSource();
  const int Line = Source->CurrentPosition.Y;
  const int Column = Source->CurrentPosition.X;
  int Typed = 0;
  for (auto _ : St) {
    SendMessage(Made->Edit->Handle(), WM_CHAR, 'x', 1);
    Harness::RunUntilIdle();
    if (++Typed == 64) {
      St.PauseTiming();
      Source->JumpTo(Column, Line);
      Source->DeleteString(Typed);
      Harness::RunUntilIdle();
      Typed = 0;
      St.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TypeCharInTabbedLine)
    ->ArgNames({"kb", "utf8", "tabs", "at"})
    ->ArgsProduct({{200, 5000}, {0, 1}, {1, 0}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// The wrapped 200 KB line with tabs, its first row and a row near the bottom of the view changed apart, repainted
// until the editor is idle (Arg 0: 0), beside the rows from the first to the last of them changed (1): the window
// keeps the two rows apart, and its paint draws and shows only them.
void BM_RepaintRowsApart(benchmark::State& St) {
  const std::string Text = TabbedLine(200 * 1000, false, true);
  auto Made = std::make_unique<TBenchEditor>(Text.size(), true, false, true, true, true, false, 1, false, true, &Text, 0);
  TEasyEdit* Edit = Made->Edit;
  const int Height = std::max(Edit->EasyPainter()->LineHeight(), 1);
  const int Last = std::max(Edit->ClientHeight() / Height - 2, 2);
  const TRect First = Rect(0, 0, Edit->ClientWidth(), Height);
  const TRect Other = Rect(0, Last * Height, Edit->ClientWidth(), (Last + 1) * Height);
  const TRect Between = Rect(0, 0, Edit->ClientWidth(), (Last + 1) * Height);
  for (auto _ : St) {
    if (St.range(0) == 0) {
      InvalidateRect(Edit->Handle(), &First, FALSE);
      InvalidateRect(Edit->Handle(), &Other, FALSE);
    } else {
      InvalidateRect(Edit->Handle(), &Between, FALSE);
    }
    Harness::RunUntilIdle();
  }
  St.counters["rows"] = St.range(0) == 0 ? 2 : Last + 1;
}
BENCHMARK(BM_RepaintRowsApart)->ArgNames({"between"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FirstChar(benchmark::State& St) {
  for (auto _ : St) {
    St.PauseTiming();
    std::unique_ptr<TBenchEditor> B(MakeEditor(St, false));
    St.ResumeTiming();
    SendMessage(B->Edit->Handle(), WM_CHAR, 'x', 1);
    Harness::RunUntilIdle();
    St.PauseTiming();
    B.reset();
    St.ResumeTiming();
  }
}
BENCHMARK(BM_FirstChar)->Apply(Configure)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Repaint(benchmark::State& St) {
  std::unique_ptr<TBenchEditor> B(MakeEditor(St));
  for (auto _ : St) {
    B->Edit->Invalidate();
    UpdateWindow(B->Edit->Handle());
  }
}
BENCHMARK(BM_Repaint)->Apply(Configure)->Unit(benchmark::kMillisecond);

}  // namespace
