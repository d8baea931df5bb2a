// A batch run's crawl over HTTP: a generated site of 1,186 pages served on 127.0.0.1, reached from its index by
// following links and validated, beside libcurl fetching the same addresses (one at a time on one handle, and as
// many at once as the batch pool allows), and beside validating the same pages from local files.
#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchwizardhost.h"
#include "batchwizard/Targetlist.h"
#include "core/Batchwizclass.h"
#include "core/Parserclass.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"
#include "support/BatchWizardBench.h"
#include "support/SiteServer.h"

#include "platform/win/DialogService.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int SitePages = 1186;
constexpr int Pool = 10;  // the batch wizard's default pool size

using BenchSupport::QuietHost;

struct Setting : BenchSupport::TBatchSetting {
  Setting() : TBatchSetting("crawl") {
    Root->volatileState->batchTargets = new PointerArrayManager(FreeBatchTarget);
    batchwizclass& S = *Root->batchWizard;
    S.maxHttpRequests = Pool;
    S.toolNumber = TOOL_VALIDATE;
  }
};

Setting& Env() {
  static Setting S;
  return S;
}

// Page I links to pages 4I+1 .. 4I+4 (a tree reaching every page), back to the index and to its neighbour, so most
// addresses are found more than once; about 8 KB of ordinary markup each.
std::string PageName(int I) { return I == 0 ? "/index.html" : "/p" + std::to_string(I) + ".html"; }

const std::string& SiteRoot() {
  static const std::string Root = [] {
    const std::string R = Env().Dir + "/www";
    std::filesystem::create_directories(R);
    for (int I = 0; I < SitePages; ++I) {
      std::string Page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>Page " +
                         std::to_string(I) + "</title></head><body>\n<h1>Page " + std::to_string(I) + "</h1>\n";
      std::vector<int> Links = {0, (I + 1) % SitePages};
      for (int C = 4 * I + 1; C <= 4 * I + 4 && C < SitePages; ++C) {
        Links.push_back(C);
      }
      for (int L : Links) {
        Page += "<p><a href=\"" + PageName(L).substr(1) + "\">Page " + std::to_string(L) + "</a></p>\n";
      }
      while (Page.size() < 8000) {
        Page += "<p>Some ordinary running text with <b>bold</b> words &amp; an entity, going on for a while.</p>\n";
      }
      Page += "</body></html>\n";
      std::ofstream(R + PageName(I), std::ios::binary) << Page;
    }
    return R;
  }();
  return Root;
}

int Crawl(NetTest::TSiteServer& Site) {
  const std::string List = Env().Dir + "/site.lst";
  std::ofstream(List, std::ios::binary)
      << "<ZUBBATCHWIZARDTARGETLIST>\r\nVERSION=5\r\n<TARGET>\r\n<FIEC>\r\nVERSION=1\r\nFLAGS=0\r\nURL="
      << Site.Url("/index.html") << "\r\n</FIEC>\r\nFLAGS=1069547668\r\nTARGET=" << Site.Url("/index.html")
      << "\r\nFLLIMITTO=" << Site.Url("/") << "\r\n</TARGET>\r\n</ZUBBATCHWIZARDTARGETLIST>\r\n";
  PointerArrayManager* Targets = Env().Root->volatileState->batchTargets;
  (void)Targets->removeAllPointers(0);
  QuietHost Host;
  StrStore Name(List.c_str());
  if (OpenTargetListFile(&Host, Targets, Name, nullptr, 0) != 0) {
    return -1;
  }
  return Host.ProcessTargets(nullptr, nullptr, 0);
}

void BM_CrawlSite(benchmark::State& State) {
  NetTest::TSiteServer Site(SiteRoot());
  Crawl(Site);  // the engine's worker started, as in a program that has validated before
  const std::size_t Before = Site.Paths().size();
  for (auto _ : State) {
    benchmark::DoNotOptimize(Crawl(Site));
  }
  State.counters["requests"] = static_cast<double>(Site.Paths().size() - Before) / State.iterations();
}
BENCHMARK(BM_CrawlSite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

size_t ToFile(char* Data, size_t Size, size_t Count, void* User) {
  return std::fwrite(Data, Size, Count, static_cast<std::FILE*>(User)) * Size;
}

CURL* NewFetch(const std::string& Url, const std::string& File, std::FILE*& Out) {
  Out = std::fopen(File.c_str(), "wb");
  CURL* C = curl_easy_init();
  curl_easy_setopt(C, CURLOPT_URL, Url.c_str());
  curl_easy_setopt(C, CURLOPT_WRITEFUNCTION, ToFile);
  curl_easy_setopt(C, CURLOPT_WRITEDATA, Out);
  curl_easy_setopt(C, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  curl_easy_setopt(C, CURLOPT_PROXY, "");
  return C;
}

// The peer: libcurl fetching the crawl's addresses into files, Arg(0) at once (1: one handle, one after another).
void BM_CurlFetchSameAddresses(benchmark::State& State) {
  NetTest::TSiteServer Site(SiteRoot());
  const int AtOnce = static_cast<int>(State.range(0));
  const std::string Folder = Env().Dir + "/curl";
  std::filesystem::create_directories(Folder);
  for (auto _ : State) {
    CURLM* M = curl_multi_init();
    curl_multi_setopt(M, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(AtOnce));
    std::vector<std::FILE*> Files(SitePages);
    for (int I = 0; I < SitePages; ++I) {
      CURL* C = NewFetch(Site.Url(PageName(I)), Folder + "/" + std::to_string(I) + ".html", Files[I]);
      curl_multi_add_handle(M, C);
    }
    int Running = 1;
    while (Running > 0) {
      curl_multi_perform(M, &Running);
      int Left = 0;
      while (CURLMsg* Msg = curl_multi_info_read(M, &Left)) {
        if (Msg->msg == CURLMSG_DONE) {
          CURL* C = Msg->easy_handle;
          curl_multi_remove_handle(M, C);
          curl_easy_cleanup(C);
        }
      }
      if (Running > 0) {
        curl_multi_poll(M, nullptr, 0, 100, nullptr);
      }
    }
    for (std::FILE* F : Files) {
      std::fclose(F);
    }
    curl_multi_cleanup(M);
  }
}
BENCHMARK(BM_CurlFetchSameAddresses)->Arg(1)->Arg(Pool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The peer as a user runs it: the curl program fetching the crawl's addresses into files (a whole process, its
// addresses from a configuration file), one after another and Arg(0) at once.
void BM_CurlProgramSameAddresses(benchmark::State& State) {
  if (std::system("curl --version > /dev/null 2>&1") != 0) {
    State.SkipWithError("the curl program is not installed");
    return;
  }
  NetTest::TSiteServer Site(SiteRoot());
  const std::string Folder = Env().Dir + "/curlcli";
  std::filesystem::create_directories(Folder);
  const std::string Config = Env().Dir + "/curl.cfg";
  {
    std::ofstream F(Config, std::ios::binary);
    for (int I = 0; I < SitePages; ++I) {
      F << "url = \"" << Site.Url(PageName(I)) << "\"\noutput = \"" << Folder << "/" << I << ".html\"\n";
    }
  }
  const int AtOnce = static_cast<int>(State.range(0));
  const std::string Command = "curl -s --http1.0 --noproxy '*' " +
                              (AtOnce > 1 ? "--parallel --parallel-max " + std::to_string(AtOnce) + " " : "") +
                              "-K '" + Config + "' > /dev/null 2>&1";
  for (auto _ : State) {
    benchmark::DoNotOptimize(std::system(Command.c_str()));
  }
}
BENCHMARK(BM_CurlProgramSameAddresses)->Arg(1)->Arg(Pool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The validation share of the crawl: the same pages as local files through a run of the same tool.
void BM_ValidateSamePagesLocally(benchmark::State& State) {
  const std::string Folder = SiteRoot();
  QuietHost Host;
  PointerArrayManager* List = Env().Root->volatileState->batchTargets;
  for (auto _ : State) {
    (void)List->removeAllPointers(0);
    (void)AddTarget(List, Folder.c_str(), TARGET_KIND_DIRECTORY | ADD_NO_ROW);
    benchmark::DoNotOptimize(Host.ProcessTargets(nullptr, nullptr, 0));
  }
}
BENCHMARK(BM_ValidateSamePagesLocally)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
