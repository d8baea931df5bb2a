// The code editor control's input: a key typed through the harness deep inside a million lines until painted,
// Down held through proportional text, one selection-timer tick while drag-selecting below the view, the popup
// list (opening 10,000 strings, the prefix search of each typed key) and printing 200 pages of coloured C++
// (the control's rendering of the pages apart from the whole run to PDF with the layer's output).
#include "codeeditor/Dclanguages.h"
#include "codeeditor/Vuvudi.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Metafiles.h"
#include "platform/graphics/Printers.h"
#include "platform/win/WinGdi.h"
#include "platform/win/Clock.h"
#include "platform/win/VirtualKeys.h"

#include "support/SourceText.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A shown, focused form with one code editor over a C++ document coloured by the C++ tokenizer.
class TInputMemo {
public:
  TInputMemo(int Lines, bool Mono) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Harness::Start();
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 1040, 860);
    Parser = new Dcparser::TCPPParser(Form);
    Memo = new Vuvudi::ZEZMemo(Form);
    Memo->AfterConstruction();
    Memo->SetParent(Form);
    Memo->SetBorderStyle(bsNone);
    Memo->SetBounds(0, 0, 1000, 800);
    Memo->Font()->SetHeight(-10);
    Memo->SetOptions(Memo->Options() + Vuvudi::TMemoOptions{Vuvudi::moDrawGutter, Vuvudi::moLineNumbers});
    Memo->SetUseMonoFont(Mono);
    Memo->SetText(RepeatedCppSource(Lines));
    Memo->GetSource()->SetSyntaxParser(Parser);
    Form->Show();
    Memo->SetFocus();
    Harness::RunUntilIdle();
  }
  ~TInputMemo() {
    delete Form;
    Harness::RunUntilIdle();
  }
  void Paint() { UpdateWindow(Memo->Handle()); }
  TForm* Form;
  Dcparser::TCPPParser* Parser;
  Vuvudi::ZEZMemo* Memo;
};

// Goal: under 1 ms from the key to the painted view.
void BM_KeyTypedAtHalfOfMillionLines(benchmark::State& St) {
  TInputMemo B(1000000, true);
  B.Memo->GetSource()->JumpTo(4, 500000);
  B.Memo->CenterScreenOnLine();
  B.Paint();
  Dcstring::TCustomMemoSource* S = B.Memo->GetSource();
  int Typed = 0;
  for (auto _ : St) {
    if (Typed == 40) {
      // The line stays within the view: typing on past its right edge would time horizontal scrolling.
      St.PauseTiming();
      S->JumpTo(4, 500000);
      S->BeginUpdate(Dcstring::Reason::DeleteRight);
      S->DeleteRight(Typed);
      S->EndUpdate();
      Harness::RunUntilIdle();
      B.Paint();
      Typed = 0;
      St.ResumeTiming();
    }
    Harness::KeyPress('X');
    Harness::RunUntilIdle();
    B.Paint();
    ++Typed;
  }
  St.counters["line"] = B.Memo->GetCaretPoint().Y;
}
BENCHMARK(BM_KeyTypedAtHalfOfMillionLines)->Unit(benchmark::kMicrosecond);

// Goal: under 0.5 ms a step, painted.
void BM_HoldDownProportional(benchmark::State& St) {
  TInputMemo B(200000, false);
  B.Memo->GetSource()->JumpTo(12, 0);
  B.Paint();
  for (auto _ : St) {
    Harness::KeyDown(VK_DOWN);
    Harness::RunUntilIdle();
    B.Paint();
  }
  Harness::KeyUp(VK_DOWN);
  St.counters["line"] = B.Memo->GetCaretPoint().Y;
}
BENCHMARK(BM_HoldDownProportional)->Unit(benchmark::kMicrosecond);

// Goal: under 2 ms a tick (the view scrolls, the selection grows, the view is painted).
void BM_SelectionTimerTickWithAutoScroll(benchmark::State& St) {
  TInputMemo B(1000000, true);
  TManualClock Clock;
  TScopedClock UseClock(Clock);
  const HWND Wnd = B.Memo->Handle();
  Harness::MouseDown(Wnd, TPoint{200, 100});
  Harness::MouseMove(Wnd, TPoint{220, B.Memo->ClientHeight() + 20});
  Harness::RunUntilIdle();
  for (auto _ : St) {
    Harness::Advance(Clock, 30);
    B.Paint();
  }
  Harness::MouseUp(Wnd, TPoint{220, B.Memo->ClientHeight() + 20});
  Harness::RunUntilIdle();
  St.counters["top_line"] = B.Memo->WinLine();
}
BENCHMARK(BM_SelectionTimerTickWithAutoScroll)->Unit(benchmark::kMicrosecond);

// 10,000 identifiers in order, as a completion list holds them.
TStringList* TenThousandStrings() {
  static TStringList* Items = [] {
    auto* L = new TStringList;
    for (int I = 0; I < 10000; ++I) {
      L->Add("Item" + std::to_string(100000 + I * 7) + "Name");
    }
    return L;
  }();
  return Items;
}

// Goal: under 50 ms.
void BM_PopupListOpen10000(benchmark::State& St) {
  TInputMemo B(100, true);
  for (auto _ : St) {
    B.Memo->ShowPopupListBox(TenThousandStrings());
    Harness::RunUntilIdle();
    St.PauseTiming();
    B.Memo->FreePopupListBox();
    Harness::RunUntilIdle();
    St.ResumeTiming();
  }
}
BENCHMARK(BM_PopupListOpen10000)->Unit(benchmark::kMillisecond);

// Goal: under 1 ms a key (the typed text grows, the list finds the prefix and shows it).
void BM_PopupListPrefixSearchPerKey(benchmark::State& St) {
  TInputMemo B(100, true);
  B.Memo->GetSource()->JumpTo(0, 50);
  B.Memo->ShowPopupListBox(TenThousandStrings());
  Harness::RunUntilIdle();
  const std::string Typed = "item16";
  std::size_t At = 0;
  Integer Found = -1;  // the item the whole prefix found
  for (auto _ : St) {
    if (At == Typed.size()) {
      St.PauseTiming();
      Found = B.Memo->PopupListBox()->ItemIndex();
      for (; At > 0; --At) {
        Word Back = VK_BACK;
        B.Memo->PopupBoxKeyDown(B.Memo->PopupListBox(), Back, {});
      }
      Harness::RunUntilIdle();
      St.ResumeTiming();
    }
    char K = Typed[At++];
    B.Memo->PopupBoxKeyPress(B.Memo->PopupListBox(), K);
    Harness::RunUntilIdle();
  }
  St.counters["found"] = Found;
}
BENCHMARK(BM_PopupListPrefixSearchPerKey)->Unit(benchmark::kMicrosecond);

constexpr int PrintLines = 200 * 60;

// Goal: under 1.5 s for 200 pages. The pages as the printing loop renders them: a control of a page's size
// with the print options steps through the text a page at a time and draws each page into a metafile.
void BM_PrintRender200Pages(benchmark::State& St) {
  TInputMemo B(PrintLines, true);
  const int PageRows = 60;
  const int PageH = PageRows * B.Memo->GetAveLineHeight();
  B.Memo->SetOptions(B.Memo->Options() -
                     Vuvudi::TMemoOptions{Vuvudi::moDrawGutter, Vuvudi::moLineNumbers, Vuvudi::moDrawMargin});
  B.Memo->SetBounds(0, 0, 700, PageH);
  Harness::RunUntilIdle();
  int Pages = 0;
  for (auto _ : St) {
    Pages = 0;
    for (int Top = 0; Top < PrintLines; Top += PageRows, ++Pages) {
      B.Memo->SetWinLine(Top);
      TMetafile Page;
      Page.SetWidth(700);
      Page.SetHeight(PageH);
      B.Memo->DrawToMetaFile(&Page, 0);
      benchmark::DoNotOptimize(Page.Empty());
    }
  }
  St.counters["pages"] = Pages;
}
BENCHMARK(BM_PrintRender200Pages)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole run to a PDF file: the pages above plus the layer's output (each page written as an image).
void BM_Print200PagesToPdf(benchmark::State& St) {
  TInputMemo B(PrintLines, true);
  const std::string File = (std::filesystem::temp_directory_path() / "zubq-vuvudi-bench.pdf").string();
  Printer()->OutputFileName = File;
  B.Memo->PrintOptions = Vuvudi::ZEZPrintOptions{Vuvudi::poInColor, Vuvudi::poPrintSyntax};
  for (auto _ : St) {
    B.Memo->Print();
  }
  St.counters["pdf_MB"] = static_cast<double>(std::filesystem::file_size(File)) / 1e6;
  std::filesystem::remove(File);
  Printer()->OutputFileName.clear();
}
BENCHMARK(BM_Print200PagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
