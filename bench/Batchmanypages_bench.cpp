// The whole program's batch run over many small pages as a user starts it ("zubquillon -b list": the list opened,
// every page validated, the report written and opened), beside the HTML checker's command line over the same
// files as a shell runs it over a folder ("xargs tidy -q -e"), the two in turns, round after round.
//
// The pages are the corpus's small real pages (tests/corpus/html, with their origins and licences in its README),
// 2,000 copies in turn in a folder of their own; ZUBQ_BATCH_PAGES names another count, ZUBQ_BENCH_PROGRAM another
// build of the program. Counters: "program_s" and "tidy_s" (the median round), "ratio" (the median of the rounds'
// program time over tidy's, goal 1 or less) with the lowest and highest round ("ratio_min", "ratio_max"),
// "pages_reported" (the fewest pages a report of the program's runs names: all of them), and the machine's load
// average over the last minute before and after the rounds ("load_before", "load_after", as uptime shows it).
// "program_cpu_s" and "workers_cpu_s": the processor time of the program (every thread) and of its checker workers
// in a run, read as it opens the report (the median of the rounds), far less dependent on the machine's load than
// the times. ZUBQ_BENCH_BASELINE names an earlier build that takes its turn in each round beside the two
// ("baseline_s", "baseline_ratio", "program_x_baseline": the median of the rounds' program time over the
// baseline's, "baseline_cpu_s", "baseline_workers_cpu_s"), so that a change's before and after come from one run.
#include "support/Corpus.h"
#include "support/ProgramProcess.h"

#include "Turns.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int PageCount() {
  const char* Named = std::getenv("ZUBQ_BATCH_PAGES");
  const int N = Named != nullptr ? std::atoi(Named) : 0;
  return N > 0 ? N : 2000;
}

// A private home for the program, the pages, their list file and the list of their names for xargs.
struct TSetting {
  std::string Dir;
  std::unique_ptr<ProgramProcess::THome> Home;
  std::string Pages;
  std::string ListFile;
  std::string Names;
  int Count = PageCount();

  TSetting() {
    std::string Template = "/tmp/zubq-batchmanypages-XXXXXX";
    Dir = ::mkdtemp(Template.data()) != nullptr ? Template : "/tmp/zubq-batchmanypages";
    Home = std::make_unique<ProgramProcess::THome>(Dir);
    Pages = Dir + "/pages";
    fs::create_directories(Pages);
    // The corpus's small pages (below 16 KB), in turn.
    std::vector<std::string> Seeds;
    for (const auto& E : fs::directory_iterator(CorpusDir() + "html")) {
      if (E.is_regular_file() && E.file_size() < 16 * 1024) {
        Seeds.push_back(ReadCorpusFile("html/" + E.path().filename().string()));
      }
    }
    if (Seeds.empty()) {
      Seeds.push_back("<html><head><title>t</title></head><body><p>page</b></p></body></html>\n");
    }
    Names = Dir + "/names.txt";
    std::ofstream NameList(Names);
    for (int I = 0; I < Count; ++I) {
      const std::string Page = Pages + "/p" + std::to_string(100000 + I) + ".html";
      std::ofstream(Page, std::ios::binary) << Seeds[static_cast<std::size_t>(I) % Seeds.size()];
      NameList << Page << "\n";
    }
    ListFile = Dir + "/pages.lst";
  }
  ~TSetting() {
    Home.reset();
    std::error_code Ignored;
    fs::remove_all(Dir, Ignored);
  }

  // The settings of a program past its first start whose batch runs take every page of the folder, and the list
  // of one folder target to validate, as the batch wizard saves it (a run that ended saves its list again, with the
  // target processed).
  void FreshSettings() const {
    std::ofstream(ListFile, std::ios::binary)
        << "<ZUBBATCHWIZARDTARGETLIST>\r\nVERSION=5\r\n<TARGET>\r\nFLAGS=1069547538\r\nTARGET=" << Pages
        << "\r\n</TARGET>\r\n</ZUBBATCHWIZARDTARGETLIST>\r\n";
    std::error_code Ignored;
    fs::remove_all(Dir + "/registry", Ignored);
    fs::remove_all(Dir + "/home", Ignored);
    fs::create_directories(Dir + "/registry");
    fs::create_directories(Dir + "/home");
    fs::remove(Dir + "/shellexecute.log", Ignored);
    char Limit[16];
    std::snprintf(Limit, sizeof Limit, "%08x", Count + 100);
    std::ofstream(Dir + "/registry/HKCU.reg")
        << "ZUB Quillon registry hive 1\n"
        << "[Software\\Palvane\\ZUB Quillon v4]\n\"FirstTimeAfterInstall\"=dword:00000000\n"
        << "[Software\\Palvane\\ZUB Quillon v4\\Editor\\BatchWizard]\n\"TargetListLimit\"=dword:" << Limit << "\nend\n";
  }
};

TSetting& Setting() {
  static TSetting S;
  return S;
}

std::string ProgramPath() {
  const char* Other = std::getenv("ZUBQ_BENCH_PROGRAM");
  return Other != nullptr && *Other != 0 ? std::string(Other) : std::string(ZUBQ_PROGRAM_PATH);
}

// An earlier build that takes its turn in each round too, or empty.
std::string BaselinePath() {
  const char* Baseline = std::getenv("ZUBQ_BENCH_BASELINE");
  return Baseline != nullptr ? std::string(Baseline) : std::string();
}

// Whether the checker's command line is installed.
bool HaveTidy() {
  static const bool Have = std::system("tidy -v >/dev/null 2>&1") == 0;
  return Have;
}

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// The processor seconds a process has used (all its threads), from its stat file; 0 when it cannot be read.
double ProcessorSeconds(pid_t Pid) {
  const std::string Stat = ProgramProcess::ReadFile("/proc/" + std::to_string(Pid) + "/stat");
  const std::size_t Name = Stat.rfind(')');
  if (Name == std::string::npos) {
    return 0;
  }
  // After the name: the state is field 3; user and system time are fields 14 and 15.
  std::istringstream Fields(Stat.substr(Name + 2));
  std::string Field;
  double Ticks = 0;
  for (int I = 3; I <= 15 && Fields >> Field; ++I) {
    if (I >= 14) {
      Ticks += std::atof(Field.c_str());
    }
  }
  return Ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The processes whose parent is Pid.
std::vector<pid_t> ChildrenOf(pid_t Pid) {
  std::vector<pid_t> Children;
  for (const auto& E : fs::directory_iterator("/proc")) {
    const pid_t Child = std::atoi(E.path().filename().c_str());
    if (Child <= 0) {
      continue;
    }
    const std::string Stat = ProgramProcess::ReadFile(E.path().string() + "/stat");
    const std::size_t Name = Stat.rfind(')');
    std::istringstream Fields(Name == std::string::npos ? std::string() : Stat.substr(Name + 2));
    std::string State;
    pid_t Parent = 0;
    if (Fields >> State >> Parent && Parent == Pid) {
      Children.push_back(Child);
    }
  }
  return Children;
}

// The processor time of the last run: the program's and its checker workers'.
double LastProgramCpu = 0;
double LastWorkersCpu = 0;

// One batch run: the program started on the list, timed until it opens the run's report; then ended as a close
// ends it. False when it did not get there.
bool RunProgram(const std::string& Program) {
  TSetting& S = Setting();
  S.FreshSettings();
  const pid_t Pid = S.Home->Start(Program, {"-b", S.ListFile}, "program.txt");
  if (Pid <= 0) {
    return false;
  }
  const auto Limit = std::chrono::steady_clock::now() + 600s;
  bool Reported = false;
  while (!Reported && std::chrono::steady_clock::now() < Limit && ::waitpid(Pid, nullptr, WNOHANG) == 0) {
    Reported = Contains(ProgramProcess::ReadFile(S.Dir + "/shellexecute.log"), "batchreport.html");
    if (!Reported) {
      std::this_thread::sleep_for(2ms);
    }
  }
  LastProgramCpu = ProcessorSeconds(Pid);
  LastWorkersCpu = 0;
  for (const pid_t Child : ChildrenOf(Pid)) {
    LastWorkersCpu += ProcessorSeconds(Child);
  }
  for (int Try = 0; Try < 10 && ::waitpid(Pid, nullptr, WNOHANG) == 0; ++Try) {
    ::kill(Pid, SIGTERM);
    for (int Wait = 0; Wait < 400 && ::waitpid(Pid, nullptr, WNOHANG) == 0; ++Wait) {
      std::this_thread::sleep_for(5ms);
    }
  }
  if (::waitpid(Pid, nullptr, WNOHANG) == 0) {
    ::kill(Pid, SIGKILL);
    ::waitpid(Pid, nullptr, 0);
  }
  return Reported;
}

// The pages the last run's report names.
int PagesReported() {
  const TSetting& S = Setting();
  std::set<std::string> Named;
  std::error_code Missing;
  for (const auto& E : fs::directory_iterator(S.Dir + "/home/.local/share/ZUB Quillon", Missing)) {
    if (E.path().extension() != ".html") {
      continue;
    }
    const std::string Text = ProgramProcess::ReadFile(E.path().string());
    const std::string Mark = S.Pages + "/p";
    for (std::size_t At = Text.find(Mark); At != std::string::npos; At = Text.find(Mark, At + 1)) {
      Named.insert(Text.substr(At + Mark.size(), 6));
    }
  }
  return static_cast<int>(Named.size());
}

// The checker's command line over the same files, as "xargs tidy -q -e" runs it from a shell; false when it failed.
bool RunTidy() {
  const TSetting& S = Setting();
  const std::string Command = "xargs tidy -q -e < '" + S.Names + "' > /dev/null 2>&1";
  const char* Argv[] = {"/bin/sh", "-c", Command.c_str(), nullptr};
  pid_t Pid = -1;
  if (::posix_spawn(&Pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(Argv), environ) != 0) {
    return false;
  }
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
  // xargs ends with 123 when a tidy ended with 1 or 2 (warnings, errors): a finished run all the same.
  return WIFEXITED(Status) && (WEXITSTATUS(Status) == 0 || WEXITSTATUS(Status) == 123);
}

double LoadAverage() {
  double Load[1] = {0};
  return ::getloadavg(Load, 1) == 1 ? Load[0] : -1;
}

void BM_BatchRunBesideXargsTidy(benchmark::State& State) {
  if (!HaveTidy()) {
    State.SkipWithError("the checker's command line (tidy) is not installed");
    return;
  }
  (void)Setting();
  const std::string Baseline = BaselinePath();
  // A first run of each outside the rounds: the files in the page cache, the program's libraries loaded once.
  if (!RunProgram(ProgramPath()) || !RunTidy() || (!Baseline.empty() && !RunProgram(Baseline))) {
    State.SkipWithError("the program or the checker's command line did not finish its run");
    return;
  }
  const double LoadBefore = LoadAverage();
  // Each round runs the program, tidy and the baseline (if any), the order turned by one each round, so that a
  // change of the machine's load falls on all alike.
  std::vector<double> Times[3];
  std::vector<double> Cpu[3];
  std::vector<double> WorkersCpu[3];
  const int Sides = Baseline.empty() ? 2 : 3;
  bool Failed = false;
  int Round = 0;
  int Reported = Setting().Count;
  for (auto _ : State) {
    for (int Turn = 0; Turn < Sides; ++Turn) {
      const int Side = (Turn + Round) % Sides;
      const auto Begin = std::chrono::steady_clock::now();
      const bool Done = Side == 0 ? RunProgram(ProgramPath()) : Side == 1 ? RunTidy() : RunProgram(Baseline);
      Times[Side].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - Begin).count());
      Failed = Failed || !Done;
      if (Side != 1) {
        Cpu[Side].push_back(LastProgramCpu);
        WorkersCpu[Side].push_back(LastWorkersCpu);
      }
      if (Side == 0) {
        Reported = std::min(Reported, PagesReported());
      }
    }
    ++Round;
  }
  if (Failed) {
    State.SkipWithError("a run did not finish");
    return;
  }
  const auto Ratios = [&](int Over, int Under) {
    std::vector<double> R;
    for (std::size_t I = 0; I < Times[Over].size(); ++I) {
      R.push_back(Times[Over][I] / Times[Under][I]);
    }
    return R;
  };
  const std::vector<double> Ratio = Ratios(0, 1);
  State.counters["program_s"] = Turns::Median(Times[0]);
  State.counters["tidy_s"] = Turns::Median(Times[1]);
  State.counters["ratio"] = Turns::Median(Ratio);
  State.counters["ratio_min"] = *std::min_element(Ratio.begin(), Ratio.end());
  State.counters["ratio_max"] = *std::max_element(Ratio.begin(), Ratio.end());
  State.counters["program_cpu_s"] = Turns::Median(Cpu[0]);
  State.counters["workers_cpu_s"] = Turns::Median(WorkersCpu[0]);
  if (Sides == 3) {
    State.counters["baseline_cpu_s"] = Turns::Median(Cpu[2]);
    State.counters["baseline_workers_cpu_s"] = Turns::Median(WorkersCpu[2]);
    State.counters["baseline_s"] = Turns::Median(Times[2]);
    State.counters["baseline_ratio"] = Turns::Median(Ratios(2, 1));
    State.counters["program_x_baseline"] = Turns::Median(Ratios(0, 2));
  }
  State.counters["pages"] = Setting().Count;
  State.counters["pages_reported"] = Reported;
  State.counters["load_before"] = LoadBefore;
  State.counters["load_after"] = LoadAverage();
}
BENCHMARK(BM_BatchRunBesideXargsTidy)->Unit(benchmark::kSecond)->Iterations(7);

}  // namespace
