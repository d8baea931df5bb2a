// The whole program's batch run over many small pages as a user starts it ("zubquillon -b list": the list opened,
// every page validated, the report written and opened), beside the HTML checker's command line over the same
// files as a shell runs it over a folder ("xargs tidy -q -e"), the two in turns, round after round.
//
// Three sets of pages, each in a folder of its own: BM_BatchRunBesideXargsTidy takes the corpus's small real pages
// (tests/corpus/html, with their origins and licences in its README), 2,000 copies in turn, pages of many findings
// whose printing is most of tidy's time; BM_BatchCleanPagesBesideXargsTidy takes 2,000 clean pages made here,
// shaped like the nodes of a manual generated as HTML (a head with its links to the next, previous and upper
// pages, a navigation bar above and below, a heading, paragraphs with links into other nodes, examples, lists; 2
// to 6 KB each, on which tidy finds nothing to print), the kind of set where the program's own cost per page and
// per run shows; BM_BatchOnePageBesideTidy takes one of those clean pages alone, the run's fixed cost.
// ZUBQ_BATCH_PAGES names another count for the first two, ZUBQ_BENCH_PROGRAM another build of the program.
// Counters: "program_s" and "tidy_s" (the median round), "ratio" (the median of the rounds' program time over
// tidy's, goal 1 or less) with the lowest and highest round ("ratio_min", "ratio_max"), "pages_reported" (the
// fewest pages a report of the program's runs names: all of them), and the machine's load average over the last
// minute before and after the rounds ("load_before", "load_after", as uptime shows it).
// "program_cpu_s" and "workers_cpu_s": the processor time of the program (every thread) and of its checker workers
// in a run, read as it opens the report (the median of the rounds), far less dependent on the machine's load than
// the times; "tidy_cpu_s" the same of the checker's command line (the shell's, xargs's and every tidy's), and
// "cpu_ratio" the median of the rounds' program and workers' processor time over tidy's (goal 1 or less). The
// ZUBQ_BENCH_BASELINE names an earlier build that takes its turn in each round beside the two
// ("baseline_s", "baseline_ratio", "program_x_baseline": the median of the rounds' program time over the
// baseline's, "baseline_cpu_s", "baseline_workers_cpu_s"), so that a change's before and after come from one run.
#include "support/Corpus.h"
#include "support/ProgramProcess.h"

#include "Turns.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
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

// The sets of pages a benchmark runs over.
enum class TPages { Corpus, Manual, OneManualPage };

// A clean page shaped like node Index of a manual of Count nodes generated as HTML: its head with the links to the
// start, the index and its neighbours, a navigation bar above and below, a heading, and one to nine parts of a
// paragraph with a link into another node and an example (a list after some of them), 2 to 6 KB in all.
std::string ManualPage(int Index, int Count) {
  const auto Name = [](int N) { return "p" + std::to_string(100000 + N) + ".html"; };
  const auto Title = [](int N) { return "Section " + std::to_string(N / 40 + 1) + "." + std::to_string(N % 40 + 1); };
  const int Next = (Index + 1) % Count;
  const int Previous = (Index + Count - 1) % Count;
  const int Up = Index - Index % 40;
  const std::string Navigation =
      "<div class=\"nav-panel\">\n<p>\nNext: <a href=\"" + Name(Next) + "\" accesskey=\"n\" rel=\"next\">" +
      Title(Next) + "</a>, Previous: <a href=\"" + Name(Previous) + "\" accesskey=\"p\" rel=\"prev\">" +
      Title(Previous) + "</a>, Up: <a href=\"" + Name(Up) + "\" accesskey=\"u\" rel=\"up\">" + Title(Up) +
      "</a> &nbsp; [<a href=\"" + Name(0) + "#contents\" title=\"Table of contents\" rel=\"contents\">Contents</a>]" +
      "[<a href=\"" + Name(Count - 1) + "\" title=\"Index\" rel=\"index\">Index</a>]</p>\n</div>\n";
  std::string Page =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + Title(Index) +
      " (The Sample Manual)</title>\n<meta name=\"description\" content=\"" + Title(Index) +
      " (The Sample Manual)\">\n<meta name=\"keywords\" content=\"" + Title(Index) +
      "\">\n<meta name=\"generator\" content=\"makeinfo\">\n"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"
      "<link href=\"" + Name(0) + "\" rel=\"start\" title=\"Top\">\n<link href=\"" + Name(Count - 1) +
      "\" rel=\"index\" title=\"Index\">\n<link href=\"" + Name(0) +
      "#contents\" rel=\"contents\" title=\"Table of Contents\">\n<link href=\"" +
      Name(Up) + "\" rel=\"up\" title=\"" + Title(Up) + "\">\n<link href=\"" + Name(Next) + "\" rel=\"next\" title=\"" +
      Title(Next) + "\">\n<link href=\"" + Name(Previous) + "\" rel=\"prev\" title=\"" + Title(Previous) +
      "\">\n<style>\na.copiable-link {visibility: hidden; text-decoration: none; line-height: 0em}\n"
      "div.example {margin-left: 3.2em}\npre.example-preformatted {font-family: inherit}\n</style>\n</head>\n"
      "<body lang=\"en\">\n<div class=\"section-level-extent\" id=\"n" + std::to_string(Index) + "\">\n" +
      Navigation + "<hr>\n<h3 class=\"section\" id=\"" + (Index == 0 ? std::string("contents") : "s" + std::to_string(Index)) +
      "\">" + Title(Index) + "</h3>\n";
  const int Parts = 1 + (Index * 7919) % 9;
  for (int Part = 0; Part < Parts; ++Part) {
    const int Other = (Index + Part * 13) % Count;
    Page += "<p>The command reads each <code class=\"code\">input</code> file in turn and writes what it makes of it "
            "to the standard output; see <a class=\"ref\" href=\"" + Name(Other) + "\">" + Title(Other) +
            "</a> for the options that change this, and the exit status it ends with.</p>\n"
            "<div class=\"example\">\n<pre class=\"example-preformatted\">$ sample --verbose --output=out.txt input-" +
            std::to_string(Part) + ".txt\nsample: 12 lines read, 3 records written\n</pre></div>\n";
    if (Part % 3 == 1) {
      Page += "<ul class=\"itemize mark-bullet\">\n<li>Records are written in the order they are read.</li>\n"
              "<li>A blank line ends a record.</li>\n</ul>\n";
    }
  }
  return Page + "</div>\n<hr>\n" + Navigation + "</body>\n</html>\n";
}

// A private home for the program, the pages, their list file and the list of their names for xargs.
struct TSetting {
  std::string Dir;
  std::unique_ptr<ProgramProcess::THome> Home;
  std::string Pages;
  std::string ListFile;
  std::string Names;
  int Count;

  explicit TSetting(TPages Kind) : Count(Kind == TPages::OneManualPage ? 1 : PageCount()) {
    std::string Template = "/tmp/zubq-batchmanypages-XXXXXX";
    Dir = ::mkdtemp(Template.data()) != nullptr ? Template : "/tmp/zubq-batchmanypages";
    Home = std::make_unique<ProgramProcess::THome>(Dir);
    Pages = Dir + "/pages";
    fs::create_directories(Pages);
    // The corpus's small pages (below 16 KB), in turn.
    std::vector<std::string> Seeds;
    if (Kind == TPages::Corpus) {
      for (const auto& E : fs::directory_iterator(CorpusDir() + "html")) {
        if (E.is_regular_file() && E.file_size() < 16 * 1024) {
          Seeds.push_back(ReadCorpusFile("html/" + E.path().filename().string()));
        }
      }
      if (Seeds.empty()) {
        Seeds.push_back("<html><head><title>t</title></head><body><p>page</b></p></body></html>\n");
      }
    }
    Names = Dir + "/names.txt";
    std::ofstream NameList(Names);
    for (int I = 0; I < Count; ++I) {
      const std::string Page = Pages + "/p" + std::to_string(100000 + I) + ".html";
      std::ofstream(Page, std::ios::binary)
          << (Kind == TPages::Corpus ? Seeds[static_cast<std::size_t>(I) % Seeds.size()] : ManualPage(I, Count));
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

TSetting& Setting(TPages Kind) {
  // Each set is made when a benchmark first asks for it: one that is filtered out costs nothing.
  if (Kind == TPages::Corpus) {
    static TSetting Corpus(TPages::Corpus);
    return Corpus;
  }
  if (Kind == TPages::Manual) {
    static TSetting Manual(TPages::Manual);
    return Manual;
  }
  static TSetting One(TPages::OneManualPage);
  return One;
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
bool RunProgram(const std::string& Program, TSetting& S) {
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
int PagesReported(const TSetting& S) {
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

// The processor seconds of the children this process has waited for, and of theirs, so far.
double ChildrenSeconds() {
  rusage Usage{};
  if (::getrusage(RUSAGE_CHILDREN, &Usage) != 0) {
    return 0;
  }
  const auto Seconds = [](const timeval& T) { return static_cast<double>(T.tv_sec) + T.tv_usec / 1e6; };
  return Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
}

// The processor time of the last run of the checker's command line: the shell's, xargs's and every tidy's.
double LastTidyCpu = 0;

// The checker's command line over the same files, as "xargs tidy -q -e" runs it from a shell; false when it failed.
bool RunTidy(const TSetting& S) {
  const std::string Command = "xargs tidy -q -e < '" + S.Names + "' > /dev/null 2>&1";
  const char* Argv[] = {"/bin/sh", "-c", Command.c_str(), nullptr};
  pid_t Pid = -1;
  const double Before = ChildrenSeconds();
  if (::posix_spawn(&Pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(Argv), environ) != 0) {
    return false;
  }
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
  LastTidyCpu = ChildrenSeconds() - Before;
  // xargs ends with 123 when a tidy ended with 1 or 2 (warnings, errors): a finished run all the same.
  return WIFEXITED(Status) && (WEXITSTATUS(Status) == 0 || WEXITSTATUS(Status) == 123);
}

double LoadAverage() {
  double Load[1] = {0};
  return ::getloadavg(Load, 1) == 1 ? Load[0] : -1;
}

// The rounds over one set of pages.
void BatchRunsBesideTidy(benchmark::State& State, TPages Kind) {
  if (!HaveTidy()) {
    State.SkipWithError("the checker's command line (tidy) is not installed");
    return;
  }
  TSetting& S = Setting(Kind);
  const std::string Baseline = BaselinePath();
  // A first run of each outside the rounds: the files in the page cache, the program's libraries loaded once.
  if (!RunProgram(ProgramPath(), S) || !RunTidy(S) || (!Baseline.empty() && !RunProgram(Baseline, S))) {
    State.SkipWithError("the program or the checker's command line did not finish its run");
    return;
  }
  const double LoadBefore = LoadAverage();
  // Each round runs the program, tidy and the baseline (if any), the order turned by one each round, so that a
  // change of the machine's load falls on all alike.
  std::vector<double> Times[3];
  std::vector<double> Cpu[3];
  std::vector<double> WorkersCpu[3];
  std::vector<double> TidyCpu;
  const int Sides = Baseline.empty() ? 2 : 3;
  bool Failed = false;
  int Round = 0;
  int Reported = S.Count;
  for (auto _ : State) {
    for (int Turn = 0; Turn < Sides; ++Turn) {
      const int Side = (Turn + Round) % Sides;
      const auto Begin = std::chrono::steady_clock::now();
      const bool Done =
          Side == 0 ? RunProgram(ProgramPath(), S) : Side == 1 ? RunTidy(S) : RunProgram(Baseline, S);
      Times[Side].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - Begin).count());
      Failed = Failed || !Done;
      if (Side != 1) {
        Cpu[Side].push_back(LastProgramCpu);
        WorkersCpu[Side].push_back(LastWorkersCpu);
      } else {
        TidyCpu.push_back(LastTidyCpu);
      }
      if (Side == 0) {
        Reported = std::min(Reported, PagesReported(S));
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
  State.counters["tidy_cpu_s"] = Turns::Median(TidyCpu);
  // The program's whole processor time (its own and its workers') over tidy's, round by round.
  std::vector<double> CpuRatio;
  for (std::size_t I = 0; I < TidyCpu.size() && I < Cpu[0].size(); ++I) {
    if (TidyCpu[I] > 0) {
      CpuRatio.push_back((Cpu[0][I] + WorkersCpu[0][I]) / TidyCpu[I]);
    }
  }
  if (!CpuRatio.empty()) {
    State.counters["cpu_ratio"] = Turns::Median(CpuRatio);
  }
  if (Sides == 3) {
    State.counters["baseline_cpu_s"] = Turns::Median(Cpu[2]);
    State.counters["baseline_workers_cpu_s"] = Turns::Median(WorkersCpu[2]);
    State.counters["baseline_s"] = Turns::Median(Times[2]);
    State.counters["baseline_ratio"] = Turns::Median(Ratios(2, 1));
    State.counters["program_x_baseline"] = Turns::Median(Ratios(0, 2));
  }
  State.counters["pages"] = S.Count;
  State.counters["pages_reported"] = Reported;
  State.counters["load_before"] = LoadBefore;
  State.counters["load_after"] = LoadAverage();
}

void BM_BatchRunBesideXargsTidy(benchmark::State& State) { BatchRunsBesideTidy(State, TPages::Corpus); }
BENCHMARK(BM_BatchRunBesideXargsTidy)->Unit(benchmark::kSecond)->Iterations(7);

void BM_BatchCleanPagesBesideXargsTidy(benchmark::State& State) { BatchRunsBesideTidy(State, TPages::Manual); }
BENCHMARK(BM_BatchCleanPagesBesideXargsTidy)->Unit(benchmark::kSecond)->Iterations(7);

void BM_BatchOnePageBesideTidy(benchmark::State& State) { BatchRunsBesideTidy(State, TPages::OneManualPage); }
BENCHMARK(BM_BatchOnePageBesideTidy)->Unit(benchmark::kSecond)->Iterations(7);

}  // namespace
