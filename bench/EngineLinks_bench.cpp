// Checking the links of a whole site through the engine's entry points beside validating the same pages, and a
// page of local links beside the stats of the files it names. Without network: the outside addresses name hosts
// under ".invalid" and a closed port on 127.0.0.1. A machine without network takes its time to say that a name does
// not resolve (0.37 s was seen); this program answers such names itself after that time, so no query leaves it.
#include "engine/ZubValidator.h"

#include "platform/win/Modules.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

// Names under ".invalid" fail after the time a resolver without network takes; others are resolved as usual. The
// program exports this name (see bench/CMakeLists.txt), so the engine's transfer library calls it.
extern "C" int getaddrinfo(const char* Node, const char* Service, const addrinfo* Hints, addrinfo** Result) {
  using TGetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto Real = reinterpret_cast<TGetAddrInfo>(dlsym(RTLD_NEXT, "getaddrinfo"));
  const std::string Name = Node ? Node : "";
  if (Name.size() > 8 && Name.compare(Name.size() - 8, 8, ".invalid") == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(370));
    return EAI_NONAME;
  }
  return Real(Node, Service, Hints, Result);
}

namespace {

namespace fs = std::filesystem;

struct TEngine {
  ZUBGetNewHandle_t ZUBGetNewHandle = nullptr;
  ZUBSetInteger_t ZUBSetInteger = nullptr;
  ZUBSetString_t ZUBSetString = nullptr;
  ZUBSetFlag_t ZUBSetFlag = nullptr;
  ZUBRunJob_t ZUBRunJob = nullptr;
  ZUBFreeHandle_t ZUBFreeHandle = nullptr;
  ZUBGetIntegerEZ_t ZUBGetIntegerEZ = nullptr;
  ZUBHTMLConfiguration_t ZUBHTMLConfiguration = nullptr;
  ZUBSetString3_t ZUBSetString3 = nullptr;
  ZUBSetString7_t ZUBSetString7 = nullptr;
  ZUBSetInteger3_t ZUBSetInteger3 = nullptr;
  ZUBGetInteger6EZ_t ZUBGetInteger6EZ = nullptr;
  ZUBInt Config = -1;
};

const TEngine& Engine() {
  static const TEngine E = [] {
    const std::string Folder = fs::temp_directory_path() / "zubengine-links-bench";
    setenv("ZUBQ_REGISTRY_DIR", Folder.c_str(), 1);
    TEngine T{};
    HMODULE M = LoadLibrary("zubvalidatorV60.dll");
    if (!M) return T;
#define ZUBQ_BENCH_LOAD(Name) T.Name = reinterpret_cast<Name##_t>(GetProcAddress(M, #Name));
    ZUBQ_BENCH_LOAD(ZUBGetNewHandle)
    ZUBQ_BENCH_LOAD(ZUBSetInteger)
    ZUBQ_BENCH_LOAD(ZUBSetString)
    ZUBQ_BENCH_LOAD(ZUBSetFlag)
    ZUBQ_BENCH_LOAD(ZUBRunJob)
    ZUBQ_BENCH_LOAD(ZUBFreeHandle)
    ZUBQ_BENCH_LOAD(ZUBGetIntegerEZ)
    ZUBQ_BENCH_LOAD(ZUBHTMLConfiguration)
    ZUBQ_BENCH_LOAD(ZUBSetString3)
    ZUBQ_BENCH_LOAD(ZUBSetString7)
    ZUBQ_BENCH_LOAD(ZUBSetInteger3)
    ZUBQ_BENCH_LOAD(ZUBGetInteger6EZ)
#undef ZUBQ_BENCH_LOAD
    T.Config = T.ZUBGetNewHandle(ZUB_KIND_CONFIGURATION);
    T.ZUBHTMLConfiguration(0, T.Config, 1);
    return T;
  }();
  return E;
}

// A site like a real one: Pages pages of ordinary markup, about 100 links each, most to the site's own pages and
// pictures, the rest to 1,188 distinct outside addresses (for 766 pages; fewer for fewer) on a quarter as many hosts.
struct TSite {
  fs::path Folder;
  std::vector<std::vector<std::string>> PageLines;
  std::vector<std::string> Links;  // every link of every page, in page order (79,000 for 766 pages)
};

const TSite& Site(int Pages) {
  static std::map<int, TSite> Made;
  TSite& S = Made[Pages];
  if (!S.PageLines.empty()) {
    return S;
  }
  S.Folder = fs::temp_directory_path() / ("zubengine-links-site-" + std::to_string(Pages));
  fs::create_directories(S.Folder);
  const int Outside = 1188 * Pages / 766;
  const int Hosts = Outside / 4 + 1;
  auto OutsideAddress = [&](int N) {
    if (N % 10 == 9) {
      return "http://127.0.0.1:1/closed/" + std::to_string(N);  // a port nothing listens on
    }
    return "http://host" + std::to_string(N % Hosts) + ".invalid/page" + std::to_string(N) + ".html";
  };
  for (int P = 0; P < Pages; ++P) {
    const fs::path File = S.Folder / ("page" + std::to_string(P) + ".html");
    std::ofstream(File) << "x";
    std::vector<std::string> L = {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", "<html>", "<head>",
                                  "<title>Page " + std::to_string(P) + "</title>", "</head>", "<body>"};
    for (int K = 0; K < 103; ++K) {
      std::string Href;
      if (K % 5 == 4) {
        Href = OutsideAddress((P * 7 + K * 13) % Outside);
      } else if (K % 5 == 3) {
        Href = (S.Folder / ("pic" + std::to_string((P + K) % 50) + ".png")).string();  // pictures not there
      } else {
        Href = "file://" + (S.Folder / ("page" + std::to_string((P + K * 31) % Pages) + ".html")).string();
      }
      S.Links.push_back(Href);
      L.push_back("<p>Paragraph " + std::to_string(K) + " of ordinary running text with <a href=\"" + Href +
                  "\">a link</a> and <b>bold</b> words, &amp; an entity.</p>");
    }
    L.push_back("</body>");
    L.push_back("</html>");
    S.PageLines.push_back(std::move(L));
  }
  return S;
}

ZUBInt ValidatePage(const TEngine& E, const std::vector<std::string>& Lines) {
  const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
  E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
  E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION, 1);
  E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION2, 1);
  E.ZUBSetInteger(Job, ZUB_JOB_TEXT_START, 0);
  for (const std::string& L : Lines) {
    E.ZUBSetString(Job, ZUB_JOB_LINE, L.c_str());
  }
  E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_TEXT_HANDED_OVER, 1);
  E.ZUBSetString(Job, ZUB_JOB_NAME, "page.html");
  const ZUBInt R = E.ZUBRunJob(0, E.Config, Job, 0);
  const ZUBInt Count = E.ZUBGetIntegerEZ(R, ZUB_RESULT_MESSAGES);
  E.ZUBFreeHandle(R, 0);
  E.ZUBFreeHandle(Job, 0);
  return Count;
}

// The batch run's final check: every link registered as the program submits them, then one waiting check of all.
int CheckLinks(const TEngine& E, const std::vector<std::string>& Links) {
  E.ZUBSetInteger3(ZUB_LINK_CACHE_RESET, 0);
  for (const std::string& A : Links) {
    const ZUBInt Id = E.ZUBSetString3(ZUB_LINK_REGISTER, A.c_str());
    E.ZUBSetString7(ZUB_LINK_USER_AGENT, Id, "");
    E.ZUBSetString7(ZUB_LINK_USER, Id, "");
  }
  const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
  E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_CHECK_LINKS);
  E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_CHECK_ALL_LINKS, 1);
  const ZUBInt R = E.ZUBRunJob(0, E.Config, Job, ZUB_RUN_WAIT);
  E.ZUBFreeHandle(R, 0);
  E.ZUBFreeHandle(Job, 0);
  return E.ZUBGetInteger6EZ(ZUB_LINK_STATE, E.ZUBSetString3(ZUB_LINK_REGISTER, Links.back().c_str()));
}

void BM_ValidateSite(benchmark::State& State) {
  const TEngine& E = Engine();
  if (E.Config < 0) {
    State.SkipWithError("the engine did not load");
    return;
  }
  const TSite& S = Site(static_cast<int>(State.range(0)));
  ValidatePage(E, S.PageLines[0]);  // the worker started, as in a program that has validated before
  for (auto _ : State) {
    for (const auto& Lines : S.PageLines) {
      benchmark::DoNotOptimize(ValidatePage(E, Lines));
    }
  }
}
BENCHMARK(BM_ValidateSite)->Arg(77)->Arg(766)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_LinkCheckSiteWithoutNetwork(benchmark::State& State) {
  const TEngine& E = Engine();
  if (E.Config < 0) {
    State.SkipWithError("the engine did not load");
    return;
  }
  const TSite& S = Site(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    benchmark::DoNotOptimize(CheckLinks(E, S.Links));
  }
  State.counters["links"] = static_cast<double>(S.Links.size());
}
BENCHMARK(BM_LinkCheckSiteWithoutNetwork)->Arg(77)->Arg(766)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A page of 5,000 links to local files (four in five there), checked, beside a stat of each file.
const std::vector<std::string>& LocalLinks() {
  static const std::vector<std::string> Links = [] {
    const fs::path Folder = fs::temp_directory_path() / "zubengine-links-local";
    fs::create_directories(Folder);
    std::vector<std::string> L;
    for (int I = 0; I < 5000; ++I) {
      const fs::path F = Folder / ("file" + std::to_string(I) + ".html");
      if (I % 5 != 4) {
        std::ofstream(F) << "x";
      }
      L.push_back(I % 2 ? "file://" + F.string() : F.string());
    }
    return L;
  }();
  return Links;
}

void BM_LinkCheckLocalPage(benchmark::State& State) {
  const TEngine& E = Engine();
  if (E.Config < 0) {
    State.SkipWithError("the engine did not load");
    return;
  }
  const auto& Links = LocalLinks();
  for (auto _ : State) {
    benchmark::DoNotOptimize(CheckLinks(E, Links));
  }
}
BENCHMARK(BM_LinkCheckLocalPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StatLocalFiles(benchmark::State& State) {
  const auto& Links = LocalLinks();
  for (auto _ : State) {
    int There = 0;
    for (const std::string& L : Links) {
      struct stat St;
      There += ::stat(L.rfind("file://", 0) == 0 ? L.c_str() + 7 : L.c_str(), &St) == 0;
    }
    benchmark::DoNotOptimize(There);
  }
}
BENCHMARK(BM_StatLocalFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
