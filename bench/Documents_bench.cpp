// Opening and saving a 60 MB document beside a plain read and write of the same file (with the same flush),
// validating an 8 MB real page through a document beside a direct engine job on the same lines, and a 50 MB
// real page opened and validated through a document beside the engine's own job on its lines, with the peak
// memory each step takes (goal: within 6x the page, the validation within 1.5x the engine's job).
#include "core/Enginejobs.h"
#include "core/Fileinfoclass.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"

#include "editor/Easyeditsource.h"
#include "platform/classes/StringList.h"
#include "support/Corpus.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Setting {
  std::string Dir;
  std::unique_ptr<prgclass> Root;
  Setting() {
    char Template[] = "/tmp/zubdocbench-XXXXXX";
    Dir = ::mkdtemp(Template);
    ::setenv("ZUBQ_REGISTRY_DIR", (Dir + "/registry").c_str(), 1);
    Root = std::make_unique<prgclass>();
    if (Root->volatileState->LoadValidatorLibrary(0, 0) != ENGINELOAD_DONE) {
      std::fprintf(stderr, "the validator engine could not be loaded\n");
      std::exit(1);
    }
    // The engine starts its checker worker with the first job: start it before anything is timed.
    const int Job = ZUBCalls.ZUBGetNewHandle(ZUB_KIND_JOB);
    ZUBCalls.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
    ZUBCalls.ZUBSetString(Job, ZUB_JOB_LINE, "<p>warm</p>");
    const int Result = ZUBCalls.ZUBRunJob(0, Root->volatileState->configHandle, Job, 0);
    ZUBCalls.ZUBFreeHandle(Result, 0);
    ZUBCalls.ZUBFreeHandle(Job, 0);
  }
  ~Setting() {
    Root.reset();
    std::filesystem::remove_all(Dir);
  }
};

Setting& Env() {
  static Setting S;
  return S;
}

// A 60 MB page of ordinary markup lines.
const std::string& BigFile() {
  static const std::string Path = [] {
    const std::string P = Env().Dir + "/big.html";
    std::ofstream F(P, std::ios::binary);
    const std::string Line = "<p class=\"x\">Ordinary running text of a long document, line after line.</p>\r\n";
    for (std::size_t Size = 0; Size < 60u * 1024 * 1024; Size += Line.size()) {
      F << Line;
    }
    return P;
  }();
  return Path;
}

void BM_OpenAndSaveDocument(benchmark::State& State) {
  const std::string& In = BigFile();
  const std::string Out = Env().Dir + "/saved.html";
  for (auto _ : State) {
    fileinfoclass Doc(nullptr, nullptr);
    if (Doc.LoadFromFile(In.c_str(), 1) != 0 || Doc.SaveToFile(Out.c_str(), 0) != 0) {
      State.SkipWithError("load or save failed");
      break;
    }
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(std::filesystem::file_size(In)));
}
BENCHMARK(BM_OpenAndSaveDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PlainReadAndWrite(benchmark::State& State) {
  const std::string& In = BigFile();
  const std::string Out = Env().Dir + "/plain.html";
  for (auto _ : State) {
    std::ifstream F(In, std::ios::binary);
    std::stringstream S;
    S << F.rdbuf();
    const std::string Text = S.str();
    const std::string Temp = Out + ".tmp";
    const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* P = Text.data();
    std::size_t Left = Text.size();
    while (Left > 0) {
      const ssize_t N = ::write(Fd, P, Left);
      if (N <= 0) {
        break;
      }
      P += N;
      Left -= static_cast<std::size_t>(N);
    }
    ::fsync(Fd);
    ::close(Fd);
    ::rename(Temp.c_str(), Out.c_str());
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(std::filesystem::file_size(In)));
}
BENCHMARK(BM_PlainReadAndWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

const std::vector<std::string>& PageLines() {
  static const std::vector<std::string> Lines = RealPageLines(8u * 1024 * 1024);
  return Lines;
}

void BM_ValidateDocument(benchmark::State& State) {
  Env();
  fileinfoclass Doc(nullptr, nullptr);
  Doc.name = "/bench/page.html";
  TStringList L;
  for (const auto& S : PageLines()) {
    L.Add(S);
  }
  Doc.text->SetStrings(&L);
  Doc.UpdateDocumentType(0);  // an open document has its highlighter before it is validated
  for (auto _ : State) {
    const int Code = Doc.Validate(VALIDATE_LAST_CONFIGURATION, VALIDATE_QUIET);
    if (Code != 0) {
      State.SkipWithError(("validation failed: " + std::to_string(Code)).c_str());
      break;
    }
  }
}

void BM_DirectEngineJob(benchmark::State& State) {
  const int Config = Env().Root->volatileState->configHandle;
  for (auto _ : State) {
    const int Job = ZUBCalls.ZUBGetNewHandle(ZUB_KIND_JOB);
    ZUBCalls.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
    ZUBCalls.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION, 1);
    ZUBCalls.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION2, 1);
    ZUBCalls.ZUBSetInteger(Job, ZUB_JOB_TEXT_START, 0);
    for (const auto& S : PageLines()) {
      ZUBCalls.ZUBSetString(Job, ZUB_JOB_LINE, S.c_str());
    }
    ZUBCalls.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_TEXT_HANDED_OVER, 1);
    ZUBCalls.ZUBSetString(Job, ZUB_JOB_NAME, "/bench/page.html");
    const int Result = ZUBCalls.ZUBRunJob(0, Config, Job, 0);
    if (Result < 0) {
      State.SkipWithError("job failed");
      break;
    }
    ZUBCalls.ZUBFreeHandle(Result, 0);
    ZUBCalls.ZUBFreeHandle(Job, 0);
  }
}
BENCHMARK(BM_DirectEngineJob)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ValidateDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

// The program's own part alone: handing the document's lines to a job and adopting a result.
void BM_HandOverAndAdopt(benchmark::State& State) {
  Env();
  fileinfoclass Doc(nullptr, nullptr);
  TStringList L;
  for (const auto& S : PageLines()) {
    L.Add(S);
  }
  Doc.text->SetStrings(&L);
  Doc.UpdateDocumentType(0);
  const int Config = Env().Root->volatileState->configHandle;
  for (auto _ : State) {
    const int Job = ZUBCalls.ZUBGetNewHandle(ZUB_KIND_JOB);
    ZUBCalls.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
    if (Doc.SendTextToJob(Job) != SENDTEXT_DONE) {
      State.SkipWithError("the text could not be handed to the engine");
      break;
    }
    State.PauseTiming();
    const int Result = ZUBCalls.ZUBRunJob(0, Config, Job, 0);
    State.ResumeTiming();
    ZUBCalls.ZUBFreeHandle(Job, 0);
    if (Doc.SetResultHandle(Result, RESULT_ADOPT) != RESULT_HANDLE_SET) {
      State.SkipWithError("the engine gave no result");
      break;
    }
    State.counters["structure_lines"] = ZUBCalls.ZUBGetIntegerEZ(Result, ZUB_RESULT_STRUCTURE_LINES);
  }
}
BENCHMARK(BM_HandOverAndAdopt)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- a 50 MB page ----

// The process's peak resident size in bytes since the last ResetPeak (Linux keeps it as VmHWM).
void ResetPeak() {
  if (FILE* F = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", F);
    std::fclose(F);
  }
}

double PeakBytes() {
  double Kb = 0;
  if (FILE* F = std::fopen("/proc/self/status", "r")) {
    char Line[256];
    while (std::fgets(Line, sizeof Line, F) != nullptr) {
      if (std::strncmp(Line, "VmHWM:", 6) == 0) {
        Kb = std::atof(Line + 6);
      }
    }
    std::fclose(F);
  }
  return Kb * 1024;
}

double ResidentBytes() {
  double Kb = 0;
  if (FILE* F = std::fopen("/proc/self/status", "r")) {
    char Line[256];
    while (std::fgets(Line, sizeof Line, F) != nullptr) {
      if (std::strncmp(Line, "VmRSS:", 6) == 0) {
        Kb = std::atof(Line + 6);
      }
    }
    std::fclose(F);
  }
  return Kb * 1024;
}

const std::string& LargePage() {
  static const std::string Path = [] {
    const std::string P = Env().Dir + "/large.html";
    std::ofstream F(P, std::ios::binary);
    for (const auto& L : RealPageLines(50u * 1024 * 1024)) {
      F << L << "\n";
    }
    return P;
  }();
  return Path;
}

// The resident size of this process's checker workers (children named after the worker).
double WorkerResidentBytes() {
  double Kb = 0;
  for (const auto& E : std::filesystem::directory_iterator("/proc")) {
    const std::string Name = E.path().filename().string();
    if (Name.empty() || Name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::ifstream F(E.path() / "status");
    std::string Line;
    bool Worker = false;
    bool Child = false;
    double Rss = 0;
    while (std::getline(F, Line)) {
      if (Line.rfind("Name:", 0) == 0) {
        Worker = Line.find("zubvalidator-wo") != std::string::npos;
      } else if (Line.rfind("PPid:", 0) == 0) {
        Child = std::atoi(Line.c_str() + 5) == ::getpid();
      } else if (Line.rfind("VmRSS:", 0) == 0) {
        Rss = std::atof(Line.c_str() + 6);
      }
    }
    if (Worker && Child) {
      Kb += Rss;
    }
  }
  return Kb * 1024;
}

// Peak and resident memory over the page's size, counted from before the step, and the checker worker's resident
// size over the page's just after the step and once it has been idle for a second.
void ReportMemory(benchmark::State& State, double Before, double PageBytes) {
  State.counters["peak_x_page"] = (PeakBytes() - Before) / PageBytes;
  State.counters["kept_x_page"] = (ResidentBytes() - Before) / PageBytes;
  State.counters["worker_x_page"] = WorkerResidentBytes() / PageBytes;
  std::this_thread::sleep_for(std::chrono::seconds(1));
  State.counters["worker_idle_x_page"] = WorkerResidentBytes() / PageBytes;
}

// The page opened as a document and validated as the program does (F6), its results adopted.
void BM_OpenAndValidateLargePage(benchmark::State& State) {
  Env();
  const std::string& Path = LargePage();
  const double Page = static_cast<double>(std::filesystem::file_size(Path));
  double Opened = 0;
  double Validated = 0;
  for (auto _ : State) {
    State.PauseTiming();
    const double Before = ResidentBytes();
    ResetPeak();
    State.ResumeTiming();
    auto Start = std::chrono::steady_clock::now();
    fileinfoclass Doc(nullptr, nullptr);
    if (Doc.LoadFromFile(Path.c_str(), 1) != 0) {
      State.SkipWithError("load failed");
      break;
    }
    Doc.UpdateDocumentType(0);
    auto Mid = std::chrono::steady_clock::now();
    const int Code = Doc.Validate(VALIDATE_LAST_CONFIGURATION, VALIDATE_QUIET);
    auto End = std::chrono::steady_clock::now();
    if (Code != 0) {
      State.SkipWithError(("validation failed: " + std::to_string(Code)).c_str());
      break;
    }
    Opened += std::chrono::duration<double>(Mid - Start).count();
    Validated += std::chrono::duration<double>(End - Mid).count();
    State.PauseTiming();
    ReportMemory(State, Before, Page);
    State.ResumeTiming();
  }
  State.counters["open_s"] = Opened / static_cast<double>(State.iterations());
  State.counters["validate_s"] = Validated / static_cast<double>(State.iterations());
}
BENCHMARK(BM_OpenAndValidateLargePage)->Unit(benchmark::kMillisecond)->Iterations(2);

// The peer: the engine's own job on the same lines, read from the file once outside the timing.
void BM_EngineJobLargePage(benchmark::State& State) {
  const int Config = Env().Root->volatileState->configHandle;
  const std::string& Path = LargePage();
  const double Page = static_cast<double>(std::filesystem::file_size(Path));
  std::vector<std::string> Lines;
  {
    std::ifstream F(Path, std::ios::binary);
    for (std::string L; std::getline(F, L);) {
      Lines.push_back(L);
    }
  }
  for (auto _ : State) {
    State.PauseTiming();
    const double Before = ResidentBytes();
    ResetPeak();
    State.ResumeTiming();
    const int Job = ZUBCalls.ZUBGetNewHandle(ZUB_KIND_JOB);
    ZUBCalls.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
    ZUBCalls.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION, 1);
    ZUBCalls.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION2, 1);
    ZUBCalls.ZUBSetInteger(Job, ZUB_JOB_TEXT_START, 0);
    for (const auto& S : Lines) {
      ZUBCalls.ZUBSetString(Job, ZUB_JOB_LINE, S.c_str());
    }
    ZUBCalls.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_TEXT_HANDED_OVER, 1);
    ZUBCalls.ZUBSetString(Job, ZUB_JOB_NAME, Path.c_str());
    const int Result = ZUBCalls.ZUBRunJob(0, Config, Job, 0);
    if (Result < 0) {
      State.SkipWithError("job failed");
      break;
    }
    State.PauseTiming();
    ReportMemory(State, Before, Page);
    State.ResumeTiming();
    ZUBCalls.ZUBFreeHandle(Result, 0);
    ZUBCalls.ZUBFreeHandle(Job, 0);
  }
}
BENCHMARK(BM_EngineJobLargePage)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
