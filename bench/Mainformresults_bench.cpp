// The results pages with a large result: reading 10,000 messages from the engine, filling and sorting the
// Messages page, the Grouped Messages tree with 100 categories, a page already showing the document, a Links page
// of 5,000 links with one progress refresh, and the line re-sync of 156 bookmarks in a 100,000-line document.
#include "core/Fileinfoclass.h"
#include "core/Linklist.h"
#include "core/Msginfoclass.h"
#include "core/Prgclass.h"
#include "core/Settings.h"
#include "core/Volatileclass.h"
#include "editor/Easyeditsource.h"
#include "mainwindow/Editormessagewindow.h"
#include "mainwindow/Linkspage.h"
#include "mainwindow/Quickeditmainform.h"
#include "mainwindow/Resultsmodel.h"
#include "mainwindow/Resultspages.h"
#include "mainwindow/Resultspane.h"

#include "platform/classes/Streams.h"
#include "platform/controls/TestHarness.h"
#include "support/MainWindowBench.h"
#include "platform/win/DialogService.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps one main window alive for the whole run and hands each benchmark a document validated in
// it. BigResult and ManyLinks build their page in memory, and Validated writes it to disk, opens
// it in a tab and runs the engine on it. Validated closes every open file first, so the two pages
// displace each other, and each helper compares its remembered document with the current one
// before reusing it. The benchmarks then prepare lists or pages before their loop and time just
// the read, fill, sort or refresh inside it.
struct Setting : BenchSupport::TMainWindowSetting {
  Setting() : TMainWindowSetting("results") {
    Form->Show();
    // Every message is listed, so that the Messages page holds them all.
    Root->interface->flags2.set(IF2::GroupedInMessages, true);
    Root->interface->flags2.set(IF2::StylesInMessages, true);
    Root->interface->flags2.set(IF2::AccessibilityInMessages, true);
  }

  // Opens a page and validates it; the document.
  fileinfoclass* Validated(const std::string& Name, const std::string& Text) {
    const std::string Path = Dir() + "/files/" + Name;
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the tab is opened from the path.
    std::ofstream(Path, std::ios::binary) << Text;
    (void)Form->CloseALLFiles(0);
    (void)Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr);
    fileinfoclass* D = Form->GetCurrentFile();
    (void)D->Validate(-1, 0x2);
    return D;
  }
};

// Built on the first call, so the window is created once and then shared by the benchmarks here.
Setting& Env() {
  static Setting S;
  return S;
}

// A page whose every paragraph holds an unknown element: an error and two warnings each.
std::string ManyMessages(int Count) {
  std::string Page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>t</title></head><body>\n";
  for (int I = 0; I < Count; ++I) {
    // The element names repeat after 100: paragraphs 0 and 100 both use x0, paragraph 199 uses
    // x99.
    Page += "<p><x" + std::to_string(I % 100) + ">a</x" + std::to_string(I % 100) + "></p>\n";
  }
  return Page + "</body></html>\n";
}

fileinfoclass* BigResult() {
  static fileinfoclass* D = nullptr;
  // The library may call a benchmark function several times while it settles the iteration count.
  // Remembering the document spares a new validation each time, unless another page has been
  // opened meanwhile.
  if (D == nullptr || Env().Form->GetCurrentFile() != D) {
    D = Env().Validated("messages.html", ManyMessages(3333));  // three messages a paragraph
  }
  return D;
}

void BM_ReadMessages(benchmark::State& State) {
  fileinfoclass* D = BigResult();
  // Clearing the unchanged mark is part of each timed pass, so no read starts with the list still
  // marked from the one before.
  for (auto _ : State) {
    (void)D->messages.setUnchanged(0);
    benchmark::DoNotOptimize(ReadResults(D, READ_MESSAGES));
  }
  State.counters["messages"] = D->messages.getCount();
}
BENCHMARK(BM_ReadMessages)->Unit(benchmark::kMillisecond);

void BM_FillMessagesPage(benchmark::State& State) {
  fileinfoclass* D = BigResult();
  (void)ReadResults(D, READ_MESSAGES);
  for (auto _ : State) {
    benchmark::DoNotOptimize(FillMessagesPage(D, SHOW_FORCE));
  }
  State.counters["rows"] = Env().Form->Results->ResultsListView->Items()->Count();
}
BENCHMARK(BM_FillMessagesPage)->Unit(benchmark::kMillisecond);

void BM_SortMessagesByText(benchmark::State& State) {
  fileinfoclass* D = BigResult();
  (void)FillMessagesPage(D, SHOW_FORCE);
  TListView* List = Env().Form->Results->ResultsListView;
  // The list is filled once, so each pass sorts the order the previous one left. Flipping the
  // ascending bit reverses the direction every time; with a fixed direction, later passes would
  // sort a list already in order.
  int Word = 0x11 | SORT_CHOSEN;
  for (auto _ : State) {
    SortMessagesList(List, Word);
    Word ^= SORT_ASCENDING;
  }
}
BENCHMARK(BM_SortMessagesByText)->Unit(benchmark::kMillisecond);

// The engine files its messages under a few categories: the messages are spread over 100 for this measurement.
void SpreadOverCategories(fileinfoclass* D, int Count) {
  (void)ReadResults(D, READ_MESSAGES);
  PointerArrayManager& List = D->stringLists[CATEGORIES_PLAIN];
  (void)List.removeAllPointers(1, 0);
  std::vector<std::string> Names;
  for (int I = 0; I < Count; ++I) {
    // Counting from 1000 gives every name four digits, so text order equals number order. Counting
    // from 0 would put "Category 10" before "Category 2" and break the sorted order.
    Names.push_back("Category " + std::to_string(1000 + I));
    (void)List.addPointer(new StrStore(Names.back().c_str()));  // already in sorted order
  }
  // Messages are dealt out in turn: 0, 100 and 200 go to "Category 1000", 1 and 101 to "Category
  // 1001". With 9,999 messages, the last category gets 99 and the others 100 each.
  for (int I = 0; I < D->messages.getCount(); ++I) {
    auto* M = static_cast<msginfoclass*>(D->messages.getPointer(I));
    M->category = Names[static_cast<std::size_t>(I % Count)].c_str();
    M->kind = 0;
  }
}

void BM_FillGroupedMessagesPage(benchmark::State& State) {
  fileinfoclass* D = BigResult();
  // This changes the shared document itself, not a copy, and stays outside the timing.
  SpreadOverCategories(D, 100);
  for (auto _ : State) {
    benchmark::DoNotOptimize(FillGroupedMessagesPage(D, SHOW_FORCE));
  }
  State.counters["categories"] = D->stringLists[CATEGORIES_PLAIN].getCount();
}
BENCHMARK(BM_FillGroupedMessagesPage)->Unit(benchmark::kMillisecond);

void BM_PageAlreadyShowingTheDocument(benchmark::State& State) {
  fileinfoclass* D = BigResult();
  (void)FillMessagesPage(D, SHOW_FORCE);
  for (auto _ : State) {
    // Without SHOW_FORCE, and with the page filled just before, this times a call that finds its
    // document already shown.
    benchmark::DoNotOptimize(FillMessagesPage(D, 0));
  }
}
BENCHMARK(BM_PageAlreadyShowingTheDocument);

fileinfoclass* ManyLinks() {
  static fileinfoclass* D = nullptr;
  if (D == nullptr || Env().Form->GetCurrentFile() != D) {
    std::string Page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>t</title></head><body><p>\n";
    for (int I = 0; I < 5000; ++I) {
      // The 50 folders get 100 links each and the number makes every address different: link 51 is
      // dir1/page%2051.html?a=1&amp;b=2.
      Page += "<a href=\"dir" + std::to_string(I % 50) + "/page%20" + std::to_string(I) + ".html?a=1&amp;b=2\">x</a>\n";
    }
    D = Env().Validated("links.html", Page + "</p></body></html>\n");
  }
  return D;
}

void BM_LinksPageBuiltReadAndFilled(benchmark::State& State) {
  fileinfoclass* D = ManyLinks();
  for (auto _ : State) {
    // Clearing the tag keeps a pass from starting with links already marked as built. On a fresh
    // document there is no list yet, hence the null check.
    if (D->resultLists != nullptr) {  // the list is made by the first fill
      (void)D->resultLists->setTag(LINKS_TAG_BUILT, 0);
    }
    benchmark::DoNotOptimize(FillLinksPage(D, SHOW_FORCE));
  }
  State.counters["links"] = D->resultLists->getCount();
}
BENCHMARK(BM_LinksPageBuiltReadAndFilled)->Unit(benchmark::kMillisecond);

void BM_LinkProgressRefresh(benchmark::State& State) {
  fileinfoclass* D = ManyLinks();
  (void)FillLinksPage(D, SHOW_FORCE);
  for (auto _ : State) {
    UpdateLinksPageImage(D, 3);
  }
}
BENCHMARK(BM_LinkProgressRefresh)->Unit(benchmark::kMillisecond);

void BM_ResyncBookmarkedLines(benchmark::State& State) {
  static fileinfoclass* D = nullptr;
  if (D == nullptr) {
    std::string Page = ManyMessages(156);
    for (int I = 0; I < 100000 - 160; ++I) {
      Page += "<!-- filler line -->\n";
    }
    D = Env().Validated("resync.html", Page);
    (void)ReadResults(D, READ_MESSAGES);
  }
  // Nothing edits the text between passes, so this is the cost of a sync where no line has moved.
  for (auto _ : State) {
    benchmark::DoNotOptimize(SyncMessageLines(D));
  }
  State.counters["lines"] = D->text->Strings()->Count();
}
BENCHMARK(BM_ResyncBookmarkedLines)->Unit(benchmark::kMillisecond);

}  // namespace
