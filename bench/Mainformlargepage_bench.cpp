// A 50 MB real page in the main window as a user meets it: opened in a tab, scrolled to its end and back a page
// at a time, and validated with its results shown, each step timed with the peak memory it took over the page's
// size (goal: the page open and validated within 6x its size, the validation within 1.5x the engine's own job,
// which Documents_bench measures on the same page); and its link list built again and its Links page filled, each
// timed with the bytes it holds.
#include "core/Fileinfoclass.h"
#include "core/Linklist.h"
#include "core/Prgclass.h"
#include "core/Settings.h"
#include "core/Volatileclass.h"
#include "editor/Easyeditor.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Editormessagewindow.h"
#include "mainwindow/Linkspage.h"
#include "mainwindow/Quickeditmainform.h"
#include "mainwindow/Resultspages.h"
#include "mainwindow/Linkspane.h"

#include "platform/controls/TestHarness.h"
#include "platform/win/DialogService.h"
#include "platform/win/Messages.h"
#include "support/Corpus.h"

#include "MainformBench.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace MainformBench;

// The resident size of this process's checker workers (children named after the worker).
double WorkerBytes() {
  double Kb = 0;
  for (const auto& E : std::filesystem::directory_iterator("/proc")) {
    const std::string Name = E.path().filename().string();
    if (Name.empty() || Name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::ifstream F(E.path() / "status");
    bool Worker = false;
    bool Child = false;
    double Rss = 0;
    for (std::string Line; std::getline(F, Line);) {
      if (Line.rfind("Name:", 0) == 0) {
        Worker = Line.find("zubvalidator-wo") != std::string::npos;
      } else if (Line.rfind("PPid:", 0) == 0) {
        Child = std::atoi(Line.c_str() + 5) == ::getpid();
      } else if (Line.rfind("VmRSS:", 0) == 0) {
        Rss = std::atof(Line.c_str() + 6);
      }
    }
    Kb += Worker && Child ? Rss : 0;
  }
  return Kb * 1024;
}

struct Setting : MainformBench::TMainFormSetting {
  std::string Page;

  Setting() : TMainFormSetting("zublargepagebench") {
    Page = Dir + "/files/large.html";
    WritePage(Page, 50u * 1024 * 1024);
  }

  // The head of a real page, its body repeated up to Bytes, and its end.
  static void WritePage(const std::string& Path, std::size_t Bytes) {
    std::ofstream Out(Path, std::ios::binary);
    for (const std::string& L : RealPageLines(Bytes)) {
      Out << L << '\n';
    }
  }
};

Setting& Env() {
  static Setting S;
  return S;
}

void BM_LargePageOpenScrollValidate(benchmark::State& State) {
  Setting& E = Env();
  const double Page = static_cast<double>(std::filesystem::file_size(E.Page));
  double Open = 0, Scroll = 0, Validate = 0, PeakOpen = 0, PeakScroll = 0, KeptScroll = 0, PeakAll = 0, Kept = 0;
  double Worker = 0, WorkerIdle = 0, Program = 0;
  for (auto _ : State) {
    (void)E.Form->CloseALLFiles(0);
    Harness::RunUntilIdle();
    const double Before = StatusBytes("VmRSS:");
    ResetPeak();
    const auto T0 = Clock::now();
    (void)E.Form->AddNewFileTab(nullptr, E.Page.c_str(), 0, nullptr);
    Harness::RunUntilIdle();
    const auto T1 = Clock::now();
    PeakOpen += (StatusBytes("VmHWM:") - Before) / Page;
    fileinfoclass* D = E.Form->GetCurrentFile();
    TCustomEasyEdit* Edit = E.Form->DocumentTabs->EasyEdit1;  // the first document editor shows the current document
    if (D == nullptr || Edit == nullptr) {
      State.SkipWithError("the page did not open");
      break;
    }
    // To the end a page at a time over the last 200 pages, then to the start.
    Edit->SetWindowLine(std::max(Edit->LineCount() - 200 * 40, 0));
    for (int I = 0; I < 200; ++I) {
      SendMessage(Edit->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
      UpdateWindow(Edit->Handle());
    }
    SendMessage(Edit->Handle(), WM_VSCROLL, SB_TOP, 0);
    Harness::RunUntilIdle();
    const auto T2 = Clock::now();
    PeakScroll += (StatusBytes("VmHWM:") - Before) / Page;
    KeptScroll += (StatusBytes("VmRSS:") - Before) / Page;
    (void)D->Validate(-1, 0x2);
    Harness::RunUntilIdle();
    const auto T3 = Clock::now();
    PeakAll += (StatusBytes("VmHWM:") - Before) / Page;
    Kept += (StatusBytes("VmRSS:") - Before) / Page;
    // The program and its checker worker, just after the results are shown and once the worker has been idle.
    Program += StatusBytes("VmRSS:") / Page;
    Worker += WorkerBytes() / Page;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    WorkerIdle += WorkerBytes() / Page;
    if (std::getenv("ZDUMP")) {
      struct mallinfo2 M = mallinfo2();
      std::fprintf(stderr, "ZDUMP before=%.1fMB rss=%.1fMB arena=%.1fMB hblkhd=%.1fMB used=%.1fMB free=%.1fMB\n", Before/1e6,
                   StatusBytes("VmRSS:")/1e6, M.arena/1e6, M.hblkhd/1e6, M.uordblks/1e6, M.fordblks/1e6);
      std::system((std::string("cp /proc/") + std::to_string(getpid()) + "/smaps " + std::getenv("ZDUMP")).c_str());
      if (std::getenv("ZEXIT")) _exit(0);
    }
    Open += Seconds(T0, T1);
    Scroll += Seconds(T1, T2);
    Validate += Seconds(T2, T3);
  }
  const double N = static_cast<double>(std::max<benchmark::IterationCount>(State.iterations(), 1));
  State.counters["open_s"] = Open / N;
  State.counters["scroll_s"] = Scroll / N;
  State.counters["validate_s"] = Validate / N;
  State.counters["peak_open_x_page"] = PeakOpen / N;
  State.counters["peak_scroll_x_page"] = PeakScroll / N;
  State.counters["kept_scroll_x_page"] = KeptScroll / N;
  State.counters["peak_x_page"] = PeakAll / N;
  State.counters["kept_x_page"] = Kept / N;
  State.counters["program_x_page"] = Program / N;
  State.counters["worker_x_page"] = Worker / N;
  State.counters["worker_idle_x_page"] = WorkerIdle / N;
}
BENCHMARK(BM_LargePageOpenScrollValidate)->Unit(benchmark::kMillisecond)->Iterations(1);

// The link list of the validated page (tens of thousands of links, most of them repeated) built again from its
// result and its statuses read, as the results window does after F6; the bytes it holds over the page's size.
void BM_LargePageLinkList(benchmark::State& State) {
  Setting& E = Env();
  fileinfoclass* D = E.Form->GetCurrentFile();
  if (D == nullptr || D->resultHandle < 0) {
    (void)E.Form->CloseALLFiles(0);
    (void)E.Form->AddNewFileTab(nullptr, E.Page.c_str(), 0, nullptr);
    Harness::RunUntilIdle();
    D = E.Form->GetCurrentFile();
    if (D == nullptr || D->Validate(-1, 0x2) != 0) {
      State.SkipWithError("the page did not open and validate");
      return;
    }
    Harness::RunUntilIdle();
  }
  const char* Base = D->GetInfoText(0x20 | 2);
  const std::string BaseCopy = Base != nullptr ? Base : "";
  double Held = 0;
  for (auto _ : State) {
    State.PauseTiming();
    delete D->resultLists;  // the bytes the list holds are those a fresh build takes
    D->resultLists = nullptr;
    const double Before = static_cast<double>(mallinfo2().uordblks);
    State.ResumeTiming();
    int Count = 0;
    benchmark::DoNotOptimize(
        BuildLinkList(D->resultHandle, &D->resultLists, D->webOrigin, &Count, BaseCopy.c_str(), 1));
    (void)ReadLinkStatuses(D->resultLists, 1);
    State.PauseTiming();
    Held = static_cast<double>(mallinfo2().uordblks) - Before;
    State.ResumeTiming();
  }
  const double Page = static_cast<double>(std::filesystem::file_size(E.Page));
  State.counters["links"] = D->resultLists != nullptr ? D->resultLists->getCount() : 0;
  State.counters["held_mb"] = Held / (1024.0 * 1024.0);
  State.counters["held_x_page"] = Held / Page;
}
BENCHMARK(BM_LargePageLinkList)->Unit(benchmark::kMillisecond);

// The Links page filled with the validated page's links: one row each; the bytes its rows hold over the page's size.
void BM_LargePageLinksPage(benchmark::State& State) {
  Setting& E = Env();
  fileinfoclass* D = E.Form->GetCurrentFile();
  if (D == nullptr || D->resultHandle < 0) {
    State.SkipWithError("the page is not validated (run with the link list benchmark before it)");
    return;
  }
  double Held = 0;
  for (auto _ : State) {
    State.PauseTiming();
    (void)FillLinksPage(nullptr, SHOW_FORCE);  // the rows of the page before go
    Harness::RunUntilIdle();
    const double Before = static_cast<double>(mallinfo2().uordblks);
    State.ResumeTiming();
    benchmark::DoNotOptimize(FillLinksPage(D, SHOW_FORCE));
    State.PauseTiming();
    Held = static_cast<double>(mallinfo2().uordblks) - Before;
    State.ResumeTiming();
  }
  const double Page = static_cast<double>(std::filesystem::file_size(E.Page));
  State.counters["rows"] = E.Form->Links->LinksListView->Items()->Count();
  State.counters["held_mb"] = Held / (1024.0 * 1024.0);
  State.counters["held_x_page"] = Held / Page;
}
BENCHMARK(BM_LargePageLinksPage)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
