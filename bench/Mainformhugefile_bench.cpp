// A very large local file (short lines of a real page, 256 MB unless ZUBQ_HUGE_FILE_MB names another size) opened
// in the main window as a user opens it, with a 10 ms timer ticking all the while: how long the window goes
// without an answer while the file is opened (beyond the read alone, which paints between its pieces) and afterwards,
// until the program has nothing left to do in its idle time (or 5 minutes pass), and the peak resident size over the
// file's size, beside a plain read of the file through one reused buffer and the load average (goal: the window
// answers every 200 ms, the program's peak stays within 2x the file and the open within 3x the plain read).
#include "core/Fileinfoclass.h"
#include "core/Prgclass.h"
#include "core/Settings.h"
#include "core/Volatileclass.h"
#include "editor/Easyeditor.h"
#include "editor/Easystrings.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Editormessagewindow.h"
#include "mainwindow/Quickeditmainform.h"

#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/win/DialogService.h"
#include "platform/win/Messages.h"
#include "platform/win/UtilWindow.h"
#include "support/Corpus.h"

#include "MainformBench.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace MainformBench;

struct Setting : MainformBench::TMainFormSetting {
  std::string File;

  Setting() : TMainFormSetting("zubhugefilebench") {
    const char* Mb = std::getenv("ZUBQ_HUGE_FILE_MB");
    const std::size_t Bytes = static_cast<std::size_t>(Mb != nullptr ? std::max(std::atoi(Mb), 1) : 256) << 20;
    File = Dir + "/files/huge.html";
    WriteFile(File, Bytes);
  }

  // The lines of a real page cut to about 60 bytes, repeated up to Bytes.
  static void WriteFile(const std::string& Path, std::size_t Bytes) {
    std::vector<std::string> Lines;
    for (std::string L : RealPageLines(1 << 20)) {
      while (L.size() > 60) {
        Lines.push_back(L.substr(0, 60));
        L.erase(0, 60);
      }
      Lines.push_back(L);
    }
    std::string Chunk;
    for (const std::string& L : Lines) {
      Chunk += L;
      Chunk += '\n';
    }
    std::ofstream Out(Path, std::ios::binary);
    for (std::size_t Written = 0; Written < Bytes; Written += Chunk.size()) {
      Out.write(Chunk.data(), static_cast<std::streamsize>(std::min(Chunk.size(), Bytes - Written)));
    }
  }
};

Setting& Env() {
  static Setting S;
  return S;
}

void BM_HugeFileOpenAndSettle(benchmark::State& State) {
  Setting& E = Env();
  const double Size = static_cast<double>(std::filesystem::file_size(E.File));
  std::vector<Clock::time_point> Ticks;
  const HWND Ticker = AllocateHWnd([&Ticks](TMessage& M) {
    if (M.Msg == WM_TIMER) {
      Ticks.push_back(Clock::now());
    }
  });
  // The program's loop for a moment first, as after a start: its first idle time readies the checker's worker.
  (void)SetTimer(Ticker, 1, 10, nullptr);
  for (const auto Until = Clock::now() + std::chrono::seconds(2); Clock::now() < Until;) {
    Application->HandleMessage();
  }
  (void)KillTimer(Ticker, 1);
  double Open = 0, Settle = 0, GapOpen = 0, GapAfter = 0, Peak = 0, PeakAdded = 0, Kept = 0;
  bool Settled = true;
  for (auto _ : State) {
    (void)E.Form->CloseALLFiles(0);
    Harness::RunUntilIdle();
    const double Before = StatusBytes("VmRSS:");
    ResetPeak();
    Ticks.clear();
    (void)SetTimer(Ticker, 1, 10, nullptr);
    const auto T0 = Clock::now();
    (void)E.Form->AddNewFileTab(nullptr, E.File.c_str(), 0, nullptr);
    const auto T1 = Clock::now();
    TCustomEasyEdit* Edit = E.Form->DocumentTabs->EasyEdit1;  // the first document editor shows the current document
    if (E.Form->GetCurrentFile() == nullptr || Edit == nullptr) {
      State.SkipWithError("the file did not open");
      break;
    }
    // The program's own loop until its idle time has nothing left to do (WorkAhead(0) only asks).
    const auto Limit = T1 + std::chrono::minutes(5);
    int QuietPasses = 0;
    for (;;) {
      if (Clock::now() >= Limit) {
        Settled = false;
        break;
      }
      MSG M;
      if (!PeekMessage(&M, 0, 0, 0, PM_NOREMOVE) && !Edit->WorkAhead(0) && ++QuietPasses > 3) {
        break;
      }
      Application->HandleMessage();
    }
    const auto T2 = Clock::now();
    (void)KillTimer(Ticker, 1);
    // The longest time between ticks from From to Until (and from From to the first, and from the last to Until).
    auto LongestGap = [&Ticks](Clock::time_point From, Clock::time_point Until) {
      Clock::time_point Last = From;
      double Gap = 0;
      for (const auto& T : Ticks) {
        if (T <= From) {
          continue;
        }
        if (T > Until) {
          break;
        }
        Gap = std::max(Gap, Seconds(Last, T));
        Last = T;
      }
      return std::max(Gap, Seconds(Last, Until));
    };
    GapOpen = std::max(GapOpen, LongestGap(T0, T1));
    GapAfter = std::max(GapAfter, LongestGap(T1, T2));
    Peak = std::max(Peak, StatusBytes("VmHWM:") / Size);
    PeakAdded = std::max(PeakAdded, (StatusBytes("VmHWM:") - Before) / Size);
    Kept = std::max(Kept, (StatusBytes("VmRSS:") - Before) / Size);
    Open += Seconds(T0, T1);
    Settle += Seconds(T1, T2);
  }
  // The read alone, into a store of its own: what the open takes beyond it is the work after the read, during which
  // the window does not answer (the read itself lets the windows paint between its pieces).
  double Read = 0;  // measured after the open, from the same warm page cache
  {
    const auto T = Clock::now();
    TEasyStrings Store;
    TFileStream In(E.File, fmOpenRead | fmShareDenyWrite);
    Store.LoadFromStream(&In);
    Read = Seconds(T, Clock::now());
  }
  // A plain read of the file through one reused buffer, as a copy to nowhere reads it: what the open is set against.
  double Plain = 0;
  {
    std::vector<char> Buffer(128 << 10);
    const auto T = Clock::now();
    if (FILE* F = std::fopen(E.File.c_str(), "rb")) {
      while (std::fread(Buffer.data(), 1, Buffer.size(), F) == Buffer.size()) {
      }
      std::fclose(F);
    }
    Plain = Seconds(T, Clock::now());
  }
  double Load = 0;
  if (FILE* F = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(F, "%lf", &Load) != 1) {
      Load = 0;
    }
    std::fclose(F);
  }
  DeallocateHWnd(Ticker);
  const double N = static_cast<double>(std::max<benchmark::IterationCount>(State.iterations(), 1));
  State.counters["file_mb"] = Size / (1 << 20);
  State.counters["open_s"] = Open / N;
  State.counters["read_s"] = Read;
  State.counters["open_beyond_read_s"] = Open / N - Read;
  State.counters["plain_read_s"] = Plain;
  State.counters["open_x_plain_read"] = Plain > 0 ? Open / N / Plain : 0;
  State.counters["load_average"] = Load;
  State.counters["settle_s"] = Settle / N;
  State.counters["settled"] = Settled ? 1 : 0;
  State.counters["longest_gap_open_ms"] = GapOpen * 1000;
  State.counters["longest_gap_after_ms"] = GapAfter * 1000;
  State.counters["peak_x_file"] = Peak;
  State.counters["peak_added_x_file"] = PeakAdded;
  State.counters["kept_added_x_file"] = Kept;
}
BENCHMARK(BM_HugeFileOpenAndSettle)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
