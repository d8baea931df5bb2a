// The editor control over a 10 MB page of accented and CJK text read as UTF-8, beside the same amount of
// accented text read as code page 1252: a full repaint of the screen, a character typed with its repaint, and
// the caret moved along and down the lines. Runs offscreen through the layer's harness.
#include "editor/Easyeditor.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/win/Messages.h"
#include "platform/win/WinGdi.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t PageBytes = 10u << 20;

// Lines of prose with accented Latin letters, and (in UTF-8) Japanese and Chinese text, up to Bytes.
std::string Page(bool Utf8, std::size_t Bytes) {
  const std::string Latin = Utf8 ? "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                                   "e, na\xC3\xAFve fa\xC3\xA7"
                                   "ade \xE2\x80\x93 "
                                 : "Caf\xE9 cr\xE8me br\xFBl\xE9"
                                   "e, na\xEFve fa\xE7"
                                   "ade \x96 ";
  const std::string Wide = Utf8 ? "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0 "
                                : "\xC5\x93uvre \xE0 l'\xE9t\xE9 ";
  std::string Out;
  Out.reserve(Bytes + 200);
  int N = 0;
  while (Out.size() < Bytes) {
    Out += Latin;
    Out += Wide;
    Out += Latin;
    Out += Wide;
    Out += "<p>" + std::to_string(++N) + "</p>\n";
  }
  return Out;
}

class TBenchEditor {
public:
  explicit TBenchEditor(bool Utf8) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Harness::Start();
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 1040, 860);
    Edit = new TEasyEdit(Form);
    Edit->AfterConstruction();
    Edit->SetParent(Form);
    Edit->SetBorderStyle(bsNone);
    Edit->SetBounds(0, 0, 1000, 800);
    Edit->Font()->SetHeight(-10);
    Edit->SetUtf8(Utf8);
    const std::string Text = Page(Utf8, PageBytes);
    Edit->GetLines()->SetTextBuffer(Text.data(), Text.size());
    Form->Show();
    Edit->SetFocus();
    Harness::RunUntilIdle();
  }
  ~TBenchEditor() {
    delete Form;
    Harness::RunUntilIdle();
  }
  void Paint() { UpdateWindow(Edit->Handle()); }
  TForm* Form;
  TEasyEdit* Edit;
};

void BM_Repaint(benchmark::State& St) {
  TBenchEditor B(St.range(0) != 0);
  B.Edit->SetWindowLine(B.Edit->LineCount() / 2);
  Harness::RunUntilIdle();
  for (auto _ : St) {
    B.Edit->Invalidate();
    B.Paint();
  }
}
BENCHMARK(BM_Repaint)->ArgName("utf8")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A character typed in the middle of the page, through the control's typing path, and its repaint.
void BM_TypeChar(benchmark::State& St) {
  TBenchEditor B(St.range(0) != 0);
  const int Target = B.Edit->LineCount() / 2;
  B.Edit->GetEditSource()->JumpTo(20, Target);
  B.Edit->SetWindowLine(Target - 10);
  Harness::RunUntilIdle();
  int Count = 0;
  for (auto _ : St) {
    SendMessage(B.Edit->Handle(), WM_CHAR, 0xE9, 1);  // é, as the layer delivers a typed key
    B.Paint();
    if (++Count % 64 == 0) {
      St.PauseTiming();
      B.Edit->GetEditSource()->JumpTo(20, Target);
      St.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TypeChar)->ArgName("utf8")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The caret moved right along a line and then down, as the arrow keys move it, with the caret placed.
void BM_MoveCaret(benchmark::State& St) {
  TBenchEditor B(St.range(0) != 0);
  const int Target = B.Edit->LineCount() / 2;
  TCustomEasyEditSource* Source = B.Edit->GetEditSource();
  Source->JumpTo(0, Target);
  B.Edit->SetWindowLine(Target - 10);
  Harness::RunUntilIdle();
  int Step = 0;
  for (auto _ : St) {
    if (++Step % 40 == 0) {
      B.Edit->Navigate(1);   // down
      B.Edit->Navigate(10);  // line start
    } else {
      B.Edit->Navigate(3);  // right
    }
    B.Edit->UpdateCaret();
    if (Step % 2000 == 0) {
      St.PauseTiming();
      Source->JumpTo(0, Target);
      St.ResumeTiming();
    }
  }
}
BENCHMARK(BM_MoveCaret)->ArgName("utf8")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
