// The whole program as a user meets it: the built program started with the settings of a first start (live
// spelling, highlighter and URL marking on), a page opened, keys typed through the X server into its window, each
// timed beside its peers in the same run:
// - a key typed until the program is idle (the first key after loading, then later ones) in a one-line page of 5
//   and 50 MB (code page 1252 and UTF-8) and at line 500,000 of 1,000,000 lines, beside the editor control alone
//   in this process and a minimal QPlainTextEdit editor (platform/qt/bench/MinimalQtEditor.cpp); and in a page of
//   one short line (mb:0), where the minimal editor takes every key too: what a key costs any program of the
//   toolkit on this display, the floor under the figures of the long pages;
// - Ctrl+End, Ctrl+Home and Page Down on an 8 MB real page until the window shows the change, beside the minimal
//   editor;
// - F6 on the 8 MB page until the program and its checker worker are idle with the results shown, beside
//   `tidy -q -e` on the same file and the checker library called in this process;
// - the resident memory of the program and of each child process (the checker worker) after opening a 59 MB real
//   page, after validating it (the box the validation opened still up) and once that box is answered and they have
//   all been idle for seconds, beside the minimal editor with the page and `tidy -q -e` on it.
// The programs run on the X display named in ZUBQ_BENCH_DISPLAY, else on a private Xvfb with openbox (the offscreen
// platform takes no input from other processes). An idle process: no thread of it (or of its children) running
// or given processor time for a while; the time is taken to the last moment one worked.
// Keys come from the X server's test keyboard. The first key a keyboard device sends after another device (or
// none) typed makes the server tell every client that the keyboard changed, and each reads the keyboard map
// again; a user's keyboard has typed before the program starts, so the session types one Shift first.
#include "ProgramBench.h"
#include "TidyPeer.h"

#include "editor/Easyeditor.h"
#include "editor/Easyeditorparser.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/win/Messages.h"
#include "support/Corpus.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace ProgramBench;
using ProgramProcess::THome;

// The processor time of Root and its descendants in milliseconds, counted so that a process that ends on the way
// keeps its share: each live process's own time (its ended threads included) and the time of the children it has
// reaped. In clock ticks (10 ms), so for work of seconds; a process's threads' own times (schedstat) lose a thread
// or a child that ended.
double TreeCpuMs(pid_t Root) {
  const double MsPerTick = 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
  double Ticks = 0;
  for (pid_t Pid : ProcessTree(Root)) {
    const std::string Stat = ProgramProcess::ReadFile("/proc/" + std::to_string(Pid) + "/stat");
    const std::size_t Close = Stat.rfind(')');
    if (Close == std::string::npos) {
      continue;
    }
    // After the command: state, parent, group, session, terminal, its group, flags, four fault counts, then the
    // user, system, reaped children's user and reaped children's system times.
    std::istringstream Fields(Stat.substr(Close + 1));
    std::string Skip;
    for (int I = 0; I < 11 && Fields >> Skip; ++I) {
    }
    unsigned long long User = 0, System = 0, ChildrenUser = 0, ChildrenSystem = 0;
    if (Fields >> User >> System >> ChildrenUser >> ChildrenSystem) {
      Ticks += static_cast<double>(User + System + ChildrenUser + ChildrenSystem);
    }
  }
  return Ticks * MsPerTick;
}

// ---- Pages ------------------------------------------------------------------------------------------------------

// The corpus manual's body as one line (its line breaks turned into spaces), with accented and CJK words in the
// page's encoding after every paragraph, repeated up to Bytes, in a page of one line that names its encoding.
std::string OneLinePage(std::size_t Bytes, bool Utf8) {
  const std::string Accents = Utf8 ? " caf\xC3\xA9 na\xC3\xAFve \xE6\x97\xA5\xE6\x9C\xAC " : " caf\xE9 na\xEFve ";
  std::string Body;
  bool InBody = false;
  std::istringstream Manual(ReadCorpusFile("html/valgrind-cg-manual.html"));
  for (std::string L; std::getline(Manual, L);) {
    if (!L.empty() && L.back() == '\r') {
      L.pop_back();
    }
    if (L.find("<body") != std::string::npos) {
      InBody = true;
      continue;
    }
    if (L.find("</body>") != std::string::npos) {
      break;
    }
    if (InBody) {
      Body += L;
      Body += L.find("</p>") != std::string::npos ? Accents : " ";
    }
  }
  if (Body.empty()) {
    Body = "<p>Ordinary running text with words to check and a link to http://example.invalid/page.</p>" + Accents;
  }
  std::string Page = std::string("<html><head><meta charset=\"") + (Utf8 ? "utf-8" : "windows-1252") +
                     "\"><title>Long line</title></head><body>";
  while (Page.size() < Bytes) {
    Page += Body;
  }
  Page += "</body></html>\n";
  return Page;
}

// The corpus manual (or the corpus page named), its body repeated up to Bytes, one line of it to a line.
std::string RealPage(std::size_t Bytes, const std::string& Corpus = "html/valgrind-cg-manual.html") {
  std::string Page;
  for (const std::string& L : RealPageLines(Bytes, Corpus)) {
    Page += L;
    Page += '\n';
  }
  return Page;
}

// A page of Count lines of the corpus manual.
std::string ManyLines(int Count) {
  return RepeatedCorpusLines("html/valgrind-cg-manual.html", Count, "<p>Ordinary running text of a document.</p>\n");
}

// ---- The program and its peer in their processes ----------------------------------------------------------------

// The program timed: this build's, or the one ZUBQ_BENCH_PROGRAM names (another build of it, to time the two in
// turns with the same bench).
std::string ProgramPath() {
  const char* Other = std::getenv("ZUBQ_BENCH_PROGRAM");
  return Other != nullptr && *Other != 0 ? std::string(Other) : std::string(ZUBQ_PROGRAM_PATH);
}

// An earlier build of the program that the key benchmarks time in turns with it (ZUBQ_BENCH_BASELINE), so that a
// change's before and after come from one run; empty for none.
std::string BaselinePath() {
  const char* Baseline = std::getenv("ZUBQ_BENCH_BASELINE");
  return Baseline != nullptr ? std::string(Baseline) : std::string();
}

// The setting every run shares: a private home, the display and the pages written once.
struct TSession {
  std::string Dir = FreshDir("wholeprogram-bench");
  std::unique_ptr<THome> Home;
  std::unique_ptr<TXDisplay> Display;
  std::map<std::string, std::string> Pages;
  TSession() {
    Home = std::make_unique<THome>(Dir);
    Display = std::make_unique<TXDisplay>(Dir);
    UseDisplay(*Home, Display->Name);
    if (Display->Ready) {
      constexpr xcb_keysym_t ShiftL = 0xffe1;
      Display->Key({ShiftL});  // the test keyboard becomes the keyboard that typed last
    }
  }
  ~TSession() {
    Home.reset();
    Display.reset();
    fs::remove_all(Dir);
  }
  // The page Name written once with Make's text; its path.
  template <typename TMake>
  std::string Page(const std::string& Name, TMake Make) {
    if (auto It = Pages.find(Name); It != Pages.end()) {
      return It->second;
    }
    const std::string Path = Dir + "/docs/" + Name;
    std::ofstream(Path, std::ios::binary) << Make();
    return Pages[Name] = Path;
  }
  // The settings of a first start: the store removed, only the first start's questions answered.
  void FirstStartSettings() const {
    fs::remove_all(Dir + "/registry");
    fs::create_directories(Dir + "/registry");
    std::ofstream(Dir + "/registry/HKCU.reg") << "ZUB Quillon registry hive 1\n[" << SETTINGS_ROOT << "]\n"
                                              << "\"FirstTimeAfterInstall\"=dword:00000000\nend\n";
  }
};

TSession& Session() {
  static TSession S;
  return S;
}

// The sum of the resident bytes of a program and its children.
double Sum(const std::vector<double>& Resident) {
  double Bytes = 0;
  for (double B : Resident) {
    Bytes += B;
  }
  return Bytes;
}

// A running program (ours or the peer) with a page open, idle; closed when it goes.
class TRunning {
public:
  // Ours: started on Page with the settings of a first start; the page is open once the window's caption names
  // it and the program (with its children) is idle, which it must become within IdleLimit.
  static std::unique_ptr<TRunning> Program(const std::string& Page, std::chrono::milliseconds IdleLimit = 120s,
                                           const ProgramProcess::TEnv& Extra = {},
                                           const std::string& Path = ProgramPath()) {
    TSession& S = Session();
    S.FirstStartSettings();
    auto R = std::unique_ptr<TRunning>(new TRunning);
    const TActivity None{};
    R->Pid = S.Home->Start(Path, {Page}, "program.txt", Extra);
    R->Form = ProgramProcess::WaitForMainWindow(60s);
    if (R->Form == 0 || !ProgramProcess::WaitForCaption(R->Form, fs::path(Page).filename().string(), 120s) ||
        !S.Display->WaitForFocusTitle(fs::path(Page).filename().string()) ||
        WaitUntilIdle(ProcessTree(R->Pid), None, 500ms, IdleLimit) == Clock::time_point{}) {
      return nullptr;
    }
    return R;
  }
  // The minimal QPlainTextEdit editor on Page with the caret on Line, once it is ready and idle.
  static std::unique_ptr<TRunning> Peer(const std::string& Page, int Line = 1) {
    TSession& S = Session();
    auto R = std::unique_ptr<TRunning>(new TRunning);
    R->Pid = S.Home->Start(ZUBQ_EDITOR_PEER_PATH, {Page, std::to_string(Line)}, "peer.txt");
    const auto End = Clock::now() + 120s;
    while (S.Home->Output("peer.txt").find("ready") == std::string::npos) {
      if (Clock::now() > End) {
        return nullptr;
      }
      std::this_thread::sleep_for(5ms);
    }
    if (!S.Display->WaitForFocusTitle("Minimal Qt Editor") ||
        WaitUntilIdle({R->Pid}, TActivity{}, 500ms) == Clock::time_point{}) {
      return nullptr;
    }
    return R;
  }
  ~TRunning() {
    if (Pid > 0) {
      // The program and its children are ended (the documents are not saved).
      Remember(ProcessTree(Pid));
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, nullptr, 0);
      for (pid_t Child : Children) {
        ::kill(Child, SIGKILL);
      }
    }
  }

  // Types Keys and waits until the process tree is idle: the seconds to the last work, negative when it did not
  // work or did not become idle.
  // Also keeps the processor time of the process tree from the key to the idle moment (LastCpuMs) and, when
  // Deferred is set, over Deferred after it (LastDeferredMs).
  double KeyUntilIdle(const std::vector<xcb_keysym_t>& Keys, std::chrono::microseconds Quiet = 5ms,
                      std::chrono::milliseconds Limit = 120s, std::chrono::milliseconds Deferred = 0ms) {
    const std::vector<pid_t> Tree = ProcessTree(Pid);
    Remember(Tree);
    pid_t Recorder = StartRecorder();
    const TActivity Before = Activity(Tree);
    const auto Begin = Clock::now();
    Session().Display->Key(Keys);
    const auto End = WaitUntilIdle(Tree, Before, Quiet, Limit);
    const TActivity Idle = Activity(Tree);
    LastCpuMs = static_cast<double>(Idle.RunNs - Before.RunNs) / 1e6;
    LastDeferredMs = 0;
    if (End != Clock::time_point{} && Deferred.count() > 0) {
      // What the key set off after the program was first idle: timers, other threads, the window manager's answer.
      std::this_thread::sleep_until(End + Deferred);
      LastDeferredMs = static_cast<double>(Activity(Tree).RunNs - Idle.RunNs) / 1e6;
    }
    StopProcess(Recorder);
    if (!RecorderOut.empty()) {
      std::ofstream(std::string(std::getenv("ZUBQ_BENCH_PERF")) + "/keys.txt", std::ios::app)
          << RecorderOut << ' ' << Begin.time_since_epoch().count() << ' ' << End.time_since_epoch().count() << '\n';
    }
    return End == Clock::time_point{} ? -1 : Seconds(Begin, End);
  }

  // Types Keys and waits until the window shows the change: the seconds, negative when it did not change; then
  // waits until the process is idle again (not timed).
  double KeyUntilShown(const std::vector<xcb_keysym_t>& Keys) {
    TXDisplay& X = *Session().Display;
    const std::string Before = X.MiddleBand();
    const TActivity Idle = Activity(ProcessTree(Pid));
    const auto Begin = Clock::now();
    X.Key(Keys);
    const auto Shown = X.WaitForChange(Before);
    (void)WaitUntilIdle(ProcessTree(Pid), Idle, 20ms, 30s);
    return Shown == Clock::time_point{} ? -1 : Seconds(Begin, Shown);
  }

  // The resident bytes of the program and of its children, each.
  std::vector<double> Resident() {
    std::vector<double> Bytes;
    for (pid_t P : ProcessTree(Pid)) {
      Bytes.push_back(ResidentBytes(P));
    }
    return Bytes;
  }

  // A box in front of the main window (whose title names the document Name) answered with Return, until the main
  // window is back in front: whether there was one.
  bool AnswerBox(const std::string& Name) {
    TXDisplay& X = *Session().Display;
    if (X.FocusTitle().find(Name) != std::string::npos) {
      return false;
    }
    X.Key({Keysym::Return});
    (void)X.WaitForFocusTitle(Name, 30s);
    return true;
  }

  // File > Close on the document Name, then until the program and its children are idle: whether the main
  // window stopped naming it. The menu is open before its item's key goes in.
  bool CloseDocument(const std::string& Name) {
    TXDisplay& X = *Session().Display;
    X.Key({Keysym::AltL, 'f'});
    (void)WaitUntilIdle(ProcessTree(Pid), TActivity{}, 300ms, 10s);
    X.Key({'c'});
    bool Gone = false;
    for (const auto End = Clock::now() + 120s; !Gone && Clock::now() < End;) {
      const std::string Title = X.FocusTitle();
      Gone = Title.find("ZUB Quillon") != std::string::npos && Title.find(Name) == std::string::npos;
      std::this_thread::sleep_for(5ms);
    }
    (void)WaitUntilIdle(ProcessTree(Pid), TActivity{}, 2s, 120s);
    return Gone;
  }

  // A profiling aid: with ZUBQ_BENCH_SMAPS naming a folder, the memory maps of the program and its children are
  // written to <folder>/<Tag>-<pid>.smaps, to compare what two programs hold map by map.
  void Profile(const std::string& Tag) {
    const char* Folder = std::getenv("ZUBQ_BENCH_SMAPS");
    if (Folder == nullptr || *Folder == 0) {
      return;
    }
    for (pid_t P : ProcessTree(Pid)) {
      std::ofstream(std::string(Folder) + "/" + Tag + "-" + std::to_string(P) + ".smaps")
          << ProgramProcess::ReadFile("/proc/" + std::to_string(P) + "/smaps");
    }
  }

  // The proportional bytes of the program and its children together (pages they share counted once).
  double Proportional() {
    double Sum = 0;
    for (pid_t P : ProcessTree(Pid)) {
      Sum += ProportionalBytes(P);
    }
    return Sum;
  }

  pid_t Pid = -1;
  HWND Form = 0;
  double LastCpuMs = 0;
  double LastDeferredMs = 0;

private:
  TRunning() = default;
  // A profiling aid: with ZUBQ_BENCH_PERF naming a folder, each key typed into the program is recorded by
  // `perf record` (with call stacks) into <folder>/key-<pid>-<n>.data, the first key of a program n = 0. The
  // recorder is attached before the key is typed and stopped once the program is idle; it slows the program down.
  // The key's span (its clock's nanoseconds, the monotonic clock perf is told to use) is added to <folder>/keys.txt
  // beside the file's name, to keep only the samples taken between the key and the idle program.
  pid_t StartRecorder() {
    const char* Folder = std::getenv("ZUBQ_BENCH_PERF");
    if (Folder == nullptr || *Folder == 0 || Form == 0) {  // the program's keys only, not the peer's
      return -1;
    }
    RecorderOut = std::string(Folder) + "/key-" + std::to_string(Pid) + "-" + std::to_string(Keys++) + ".data";
    // The recorder starts with its events off and turns them on when told; its answer means it is attached to
    // every thread (a fixed wait was too short on a busy machine: the key was missed).
    const std::string Control = RecorderOut + ".ctl";
    const std::string Ack = RecorderOut + ".ack";
    ::unlink(Control.c_str());
    ::unlink(Ack.c_str());
    if (::mkfifo(Control.c_str(), 0600) != 0 || ::mkfifo(Ack.c_str(), 0600) != 0) {
      return -1;
    }
    const pid_t Recorder = StartBackground(
        {"perf", "record", "-q", "-k", "CLOCK_MONOTONIC", "-F", "20000", "--call-graph", "dwarf,16384", "--delay=-1",
         "--control=fifo:" + Control + "," + Ack, "-p", std::to_string(Pid), "-o", RecorderOut},
        std::string(Folder) + "/perf.txt");
    const int AckFd = ::open(Ack.c_str(), O_RDONLY | O_NONBLOCK);
    int ControlFd = -1;
    const auto Give = Clock::now() + 20s;
    while ((ControlFd = ::open(Control.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && Clock::now() < Give) {
      std::this_thread::sleep_for(5ms);  // until the recorder opens its end
    }
    std::string Answer;
    if (ControlFd >= 0 && AckFd >= 0 && ::write(ControlFd, "enable\n", 7) == 7) {
      while (Answer.find("ack") == std::string::npos && Clock::now() < Give) {
        pollfd P{AckFd, POLLIN, 0};
        char Buf[16];
        const ssize_t N = ::poll(&P, 1, 100) > 0 ? ::read(AckFd, Buf, sizeof Buf) : 0;
        Answer.append(Buf, static_cast<std::size_t>(std::max<ssize_t>(N, 0)));
      }
    }
    if (ControlFd >= 0) {
      ::close(ControlFd);
    }
    if (AckFd >= 0) {
      ::close(AckFd);
    }
    ::unlink(Control.c_str());
    ::unlink(Ack.c_str());
    if (Answer.find("ack") == std::string::npos) {
      std::fprintf(stderr, "perf did not start recording for %s\n", RecorderOut.c_str());
    }
    return Recorder;
  }
  int Keys = 0;
  std::string RecorderOut;
  void Remember(const std::vector<pid_t>& Tree) {
    for (std::size_t I = 1; I < Tree.size(); ++I) {
      Children.push_back(Tree[I]);
    }
  }
  std::vector<pid_t> Children;
};

// ---- The editor control alone in this process --------------------------------------------------------------------

class TControl {
public:
  TControl(const std::string& Text, bool Utf8, int Line) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Harness::Start();
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 1040, 860);
    Parser = new TEasyEditorParser(Form);
    Parser->LoadRulesFromFile(std::string(ZUBQ_SOURCE_DIR) + "/data/ParserRules/html.xs");
    Edit = new TEasyEdit(Form);
    Edit->AfterConstruction();
    Edit->SetParent(Form);
    Edit->SetBounds(0, 0, 1000, 800);
    Edit->SetUtf8(Utf8);
    Edit->GetLines()->SetTextBuffer(Text.data(), Text.size());
    Edit->SetParser(Parser);
    Form->Show();
    Edit->SetFocus();
    Edit->GetEditSource()->JumpTo(0, Line);
    Harness::RunUntilIdle();
  }
  ~TControl() {
    Edit->SetParser(nullptr);
    delete Form;
    Harness::RunUntilIdle();
  }
  // One character typed through the control's typing path until its loop is idle: the seconds.
  double Key() {
    const auto Begin = Clock::now();
    SendMessage(Edit->Handle(), WM_KEYDOWN, 'X', 1);
    SendMessage(Edit->Handle(), WM_CHAR, 'x', 1);
    SendMessage(Edit->Handle(), WM_KEYUP, 'X', 1);
    Harness::RunUntilIdle();
    return Seconds(Begin, Clock::now());
  }
  TForm* Form;
  TEasyEditorParser* Parser;
  TEasyEdit* Edit;
};

// ---- Keys -------------------------------------------------------------------------------------------------------

constexpr int LaterKeys = 5;
constexpr int ShortPageLaterKeys = 25;

struct TKeyTimes {
  double First = 0;
  double Later = 0;  // the mean of the later keys
  // The processor time of the program's process tree (ms): the first key's and the mean of the later keys' to
  // their idle moment, and the mean of what the later keys set off after it (within DeferredSpan), with the share
  // of later keys that set off more than DeferredFloorMs.
  double FirstCpu = 0;
  double LaterCpu = 0;
  double LaterDeferred = 0;
  double DeferredShare = 0;
  // The medians over the later keys of their own processor time and of their time to the last work they set off
  // (their own and what came within DeferredSpan after it): one key that met a busy processor moves a mean of
  // five keys by a tenth, a median not.
  double LaterCpuMedian = 0;
  double LaterToLastWorkMedian = 0;
};

constexpr auto DeferredSpan = 300ms;
constexpr double DeferredFloorMs = 0.5;

// The processor time of the key just typed and of what it set off later (ms); zeros where it is not measured.
struct TKeyCpu {
  double Own = 0;
  double Deferred = 0;
};

template <typename TKey>
bool TimeKeys(
    TKey Key, TKeyTimes& Out, int Later = LaterKeys, std::function<TKeyCpu()> Cpu = [] { return TKeyCpu{}; }) {
  Out.First = Key();
  if (Out.First < 0) {
    return false;
  }
  Out.FirstCpu = Cpu().Own;
  double Sum = 0, CpuSum = 0, DeferredSum = 0;
  int DeferredKeys = 0;
  std::vector<double> Own, ToLastWork;
  for (int I = 0; I < Later; ++I) {
    const double T = Key();
    if (T < 0) {
      return false;
    }
    Sum += T;
    const TKeyCpu C = Cpu();
    CpuSum += C.Own;
    DeferredSum += C.Deferred;
    DeferredKeys += C.Deferred > DeferredFloorMs ? 1 : 0;
    Own.push_back(C.Own);
    ToLastWork.push_back(C.Own + C.Deferred);
  }
  auto Median = [](std::vector<double> V) {
    if (V.empty()) {
      return 0.0;
    }
    std::sort(V.begin(), V.end());
    const std::size_t Mid = V.size() / 2;
    return V.size() % 2 != 0 ? V[Mid] : (V[Mid - 1] + V[Mid]) / 2;
  };
  Out.LaterCpuMedian = Median(Own);
  Out.LaterToLastWorkMedian = Median(ToLastWork);
  Out.Later = Sum / Later;
  Out.LaterCpu = CpuSum / Later;
  Out.LaterDeferred = DeferredSum / Later;
  Out.DeferredShare = static_cast<double>(DeferredKeys) / Later;
  return true;
}

// Counters of a key benchmark: the program's, the control's and the peer's first and later keys (means over the
// runs) and the program's over the peer's.
void ReportKeys(benchmark::State& State, const std::vector<TKeyTimes>& Program, const std::vector<TKeyTimes>& Control,
                const std::vector<TKeyTimes>& Peer, const std::vector<TKeyTimes>& Baseline = {}) {
  auto Mean = [](const std::vector<TKeyTimes>& V, bool First) {
    double Sum = 0;
    for (const TKeyTimes& T : V) {
      Sum += First ? T.First : T.Later;
    }
    return V.empty() ? 0 : Sum * 1000 / static_cast<double>(V.size());
  };
  auto MeanOf = [](const std::vector<TKeyTimes>& V, double TKeyTimes::*Field) {
    double Sum = 0;
    for (const TKeyTimes& T : V) {
      Sum += T.*Field;
    }
    return V.empty() ? 0 : Sum / static_cast<double>(V.size());
  };
  State.counters["first_key_cpu_ms"] = MeanOf(Program, &TKeyTimes::FirstCpu);
  State.counters["later_key_cpu_ms"] = MeanOf(Program, &TKeyTimes::LaterCpu);
  State.counters["later_deferred_cpu_ms"] = MeanOf(Program, &TKeyTimes::LaterDeferred);
  State.counters["later_deferred_share"] = MeanOf(Program, &TKeyTimes::DeferredShare);
  State.counters["qt_later_cpu_ms"] = MeanOf(Peer, &TKeyTimes::LaterCpu);
  State.counters["qt_later_deferred_cpu_ms"] = MeanOf(Peer, &TKeyTimes::LaterDeferred);
  const double QtCpu = MeanOf(Peer, &TKeyTimes::LaterCpu);
  State.counters["later_cpu_x_qt"] = QtCpu > 0 ? MeanOf(Program, &TKeyTimes::LaterCpu) / QtCpu : 0;
  // As a user's outside measure takes a key: the processor time from the key to the last work it set off, the
  // median key of each run (averaged over the runs), beside the minimal editor's.
  State.counters["later_cpu_median_ms"] = MeanOf(Program, &TKeyTimes::LaterCpuMedian);
  State.counters["qt_later_cpu_median_ms"] = MeanOf(Peer, &TKeyTimes::LaterCpuMedian);
  State.counters["later_to_last_work_ms"] = MeanOf(Program, &TKeyTimes::LaterToLastWorkMedian);
  State.counters["qt_later_to_last_work_ms"] = MeanOf(Peer, &TKeyTimes::LaterToLastWorkMedian);
  const double QtToLast = MeanOf(Peer, &TKeyTimes::LaterToLastWorkMedian);
  State.counters["later_to_last_work_x_qt"] =
      QtToLast > 0 ? MeanOf(Program, &TKeyTimes::LaterToLastWorkMedian) / QtToLast : 0;
  State.counters["first_key_ms"] = Mean(Program, true);
  State.counters["later_key_ms"] = Mean(Program, false);
  State.counters["control_first_ms"] = Mean(Control, true);
  State.counters["control_later_ms"] = Mean(Control, false);
  State.counters["qt_first_ms"] = Mean(Peer, true);
  State.counters["qt_later_ms"] = Mean(Peer, false);
  const double Qt = Mean(Peer, false);
  State.counters["later_x_qt"] = Qt > 0 ? Mean(Program, false) / Qt : 0;
  if (!Baseline.empty()) {
    const double BaselineToLast = MeanOf(Baseline, &TKeyTimes::LaterToLastWorkMedian);
    State.counters["baseline_later_to_last_work_ms"] = BaselineToLast;
    State.counters["baseline_later_to_last_work_x_qt"] = QtToLast > 0 ? BaselineToLast / QtToLast : 0;
    State.counters["later_to_last_work_x_baseline"] =
        BaselineToLast > 0 ? MeanOf(Program, &TKeyTimes::LaterToLastWorkMedian) / BaselineToLast : 0;
  }
}

// Where the keys of one benchmark go: the page, its text for the control, the encoding, the caret's line (0-based),
// how many later keys the minimal editor takes (none at all when negative) and how the program is brought there
// once the page is open (true when it got there).
struct TKeyPlace {
  std::string Path;
  std::string Text;
  bool Utf8 = false;
  int Line = 0;
  int PeerLater = LaterKeys;
  int ProgramLater = LaterKeys;  // how many later keys the program takes
  std::function<bool(TRunning&)> GoTo = [](TRunning&) { return true; };
  bool Control = true;  // whether the control alone takes the keys too (at the line's start)
};

// Each iteration types a key into the program (its first key after loading and later ones, each until it is idle),
// then into the control alone and into the minimal editor at the same place; the iteration time is the program's
// first key.
void RunKeys(benchmark::State& State, const TKeyPlace& Place) {
  TSession& S = Session();
  const xcb_keysym_t X = 'x';
  std::vector<TKeyTimes> Program, Control, Peer, Baseline;
  const std::string BaselineProgram = BaselinePath();
  for (auto _ : State) {
    TKeyTimes Own, Alone, Other, Earlier;
    // A build of the program started on the page and brought to the place takes its keys; false when it did not.
    auto TypeInto = [&](const std::string& Path, TKeyTimes& Times) {
      auto P = TRunning::Program(Place.Path, 120s, {}, Path);
      const std::string Title = P ? S.Display->FocusTitle() : std::string();
      return P && Place.GoTo(*P) &&
             TimeKeys([&] { return P->KeyUntilIdle({X}, 5ms, 120s, DeferredSpan); }, Times, Place.ProgramLater,
                      [&] {
                        return TKeyCpu{P->LastCpuMs, P->LastDeferredMs};
                      }) &&
             S.Display->FocusTitle() != Title;
    };
    if (!TypeInto(ProgramPath(), Own)) {
      State.SkipWithError("the program did not open the page, reach the place or take the keys");
      break;
    }
    if (!BaselineProgram.empty()) {
      if (!TypeInto(BaselineProgram, Earlier)) {
        State.SkipWithError("the baseline program did not open the page, reach the place or take the keys");
        break;
      }
      Baseline.push_back(Earlier);
    }
    if (Place.Control) {
      TControl C(Place.Text, Place.Utf8, Place.Line);
      (void)TimeKeys([&] { return C.Key(); }, Alone);
    }
    if (Place.PeerLater >= 0) {
      auto Q = TRunning::Peer(Place.Path, Place.Line + 1);
      if (!Q || !TimeKeys([&] { return Q->KeyUntilIdle({X}, 5ms, 120s, DeferredSpan); }, Other, Place.PeerLater,
                          [&] {
                            return TKeyCpu{Q->LastCpuMs, Q->LastDeferredMs};
                          })) {
        State.SkipWithError("the minimal editor did not open the page or did not take the keys");
        break;
      }
    }
    State.SetIterationTime(Own.First);
    Program.push_back(Own);
    Control.push_back(Alone);
    Peer.push_back(Other);
  }
  ReportKeys(State, Program, Control, Peer, Baseline);
}

// A key typed at the start of a one-line page of Arg 0 MB (Arg 1: UTF-8, else code page 1252; 0 MB: the page's
// head and an empty body), beside the control and the minimal editor.
void BM_KeyInOneLine(benchmark::State& State) {
  const auto Bytes = static_cast<std::size_t>(State.range(0)) << 20;
  TKeyPlace Place;
  Place.Utf8 = State.range(1) != 0;
  TSession& S = Session();
  if (!S.Display->Ready) {
    State.SkipWithError("no X display (Xvfb) to type into");
    return;
  }
  const std::string Name = "line" + std::to_string(State.range(0)) + (Place.Utf8 ? "-utf8" : "-1252") + ".html";
  Place.Path = S.Page(Name, [&] { return OneLinePage(Bytes, Place.Utf8); });
  Place.Text = ProgramProcess::ReadFile(Place.Path);
  // The minimal editor lays a line out whole at every key (seconds at 5 MB): one later key at 5 MB, none at 50;
  // in the small page as many as the program, and there both take many (a key costs a few milliseconds, so that
  // the median key of a run is not moved by a busy moment of a loaded machine).
  Place.PeerLater = State.range(0) == 0 ? ShortPageLaterKeys : State.range(0) < 50 ? 1 : -1;
  Place.ProgramLater = State.range(0) == 0 ? ShortPageLaterKeys : LaterKeys;
  RunKeys(State, Place);
}
BENCHMARK(BM_KeyInOneLine)
    ->ArgNames({"mb", "utf8"})
    ->ArgsProduct({{0, 5}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_KeyInOneLine)
    ->ArgNames({"mb", "utf8"})
    ->ArgsProduct({{50}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The one-line page of about Bytes bytes with the first blank after every 40 characters turned into a tab (Tabs), or
// into the blanks that tab shows as at tab stops of 8 (the same line as painted, without a tab).
std::string TabbedLinePage(std::size_t Bytes, bool Utf8, bool Tabs) {
  const std::string Page = OneLinePage(Bytes, Utf8);
  const std::size_t Body = Page.find("<body>") + 6;
  std::string Line = Page.substr(0, Page.find('\n'));
  int Run = 0;
  for (std::size_t I = Body; I < Line.size(); ++I) {
    if (Line[I] == ' ' && Run >= 40) {
      Line[I] = '\t';
      Run = 0;
    } else if (!Utf8 || (static_cast<unsigned char>(Line[I]) & 0xC0) != 0x80) {
      ++Run;
    }
  }
  if (!Tabs) {
    TTabStopList Stops;
    Stops.SetUtf8(Utf8);
    Line = Stops.GetRealString(Line);
  }
  return Line + "\n";
}

// A key typed in a one-line page of Arg 0 bytes (Arg 1: UTF-8, else code page 1252) with a tab after every 40
// characters (Arg 2: 1), or the same line with the tabs' blanks instead (0), at the line's start (Arg 3: 0), in its
// middle (1, reached with Go To Line's character) or at its end (2, End), beside the control at the line's start.
void BM_KeyInTabbedLine(benchmark::State& State) {
  TSession& S = Session();
  if (!S.Display->Ready) {
    State.SkipWithError("no X display (Xvfb) to type into");
    return;
  }
  const auto Bytes = static_cast<std::size_t>(State.range(0));
  TKeyPlace Place;
  Place.Utf8 = State.range(1) != 0;
  const bool Tabs = State.range(2) != 0;
  const int Where = static_cast<int>(State.range(3));
  const std::string Name =
      "tabbed" + std::to_string(Bytes) + (Place.Utf8 ? "-utf8" : "-1252") + (Tabs ? "-tabs" : "-blanks") + ".html";
  Place.Path = S.Page(Name, [&] { return TabbedLinePage(Bytes, Place.Utf8, Tabs); });
  Place.Text = ProgramProcess::ReadFile(Place.Path);
  Place.PeerLater = -1;
  Place.Control = false;
  // Keys at one place of a wrapped line differ by how many rows their wrap moves (about one key in ten moves many,
  // with tabs or blanks): the median of five keys in a run moved with the few that came, one of twenty-five less.
  Place.ProgramLater = ShortPageLaterKeys;
  // The middle: the character half way along the line, as its characters count.
  const std::size_t Chars = Place.Utf8 ? static_cast<std::size_t>(std::count_if(
                                             Place.Text.begin(), Place.Text.end(),
                                             [](char C) { return (static_cast<unsigned char>(C) & 0xC0) != 0x80; }))
                                       : Place.Text.size();
  Place.GoTo = [&S, Where, Chars](TRunning& P) {
    if (Where == 1) {
      S.Display->Key({Keysym::ControlL, 'g'});
      if (!S.Display->WaitForFocusTitle("Go To Line", 10s)) {
        return false;
      }
      S.Display->Type("1");
      S.Display->Key({Keysym::Tab});
      S.Display->Type(std::to_string(Chars / 2));
      S.Display->Key({Keysym::Return});
      if (!S.Display->WaitForFocusTitle("tabbed", 10s)) {
        return false;
      }
    } else if (Where == 2) {
      S.Display->Key({Keysym::End});
    }
    return WaitUntilIdle(ProcessTree(P.Pid), TActivity{}, 300ms) != Clock::time_point{};
  };
  RunKeys(State, Place);
}
BENCHMARK(BM_KeyInTabbedLine)
    ->ArgNames({"bytes", "utf8", "tabs", "at"})
    ->ArgsProduct({{200000, 5 << 20}, {0, 1}, {1, 0}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A key typed at the start of line 500,000 of 1,000,000 lines (reached with Go To Line in the program), as above.
void BM_KeyAtLine500000(benchmark::State& State) {
  TSession& S = Session();
  if (!S.Display->Ready) {
    State.SkipWithError("no X display (Xvfb) to type into");
    return;
  }
  TKeyPlace Place;
  Place.Path = S.Page("lines.html", [] { return ManyLines(1000000); });
  Place.Text = ProgramProcess::ReadFile(Place.Path);
  Place.Line = 499999;
  Place.GoTo = [&S](TRunning& P) {
    S.Display->Key({Keysym::ControlL, 'g'});
    if (!S.Display->WaitForFocusTitle("Go To Line", 10s)) {
      return false;
    }
    S.Display->Type("500000");
    S.Display->Key({Keysym::Return});
    return S.Display->WaitForFocusTitle("line", 10s) &&
           WaitUntilIdle(ProcessTree(P.Pid), TActivity{}, 300ms) != Clock::time_point{};
  };
  RunKeys(State, Place);
}
BENCHMARK(BM_KeyAtLine500000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- Moving through a large page ----------------------------------------------------------------------------------

const std::string& EightMegabytePage() {
  static const std::string Path = Session().Page("manual-8mb.html", [] { return RealPage(8u << 20); });
  return Path;
}

// Ctrl+End, then Ctrl+Home, then Page Down on the 8 MB page, each until the window shows the change, in the program
// and in the minimal editor by turns. The iteration time is the program's Ctrl+End.
void BM_MoveIn8MBPage(benchmark::State& State) {
  TSession& S = Session();
  if (!S.Display->Ready) {
    State.SkipWithError("no X display (Xvfb) to type into");
    return;
  }
  const std::string& Path = EightMegabytePage();
  const std::vector<std::vector<xcb_keysym_t>> Moves = {
      {Keysym::ControlL, Keysym::End}, {Keysym::ControlL, Keysym::Home}, {Keysym::PageDown}};
  const char* Names[] = {"ctrl_end", "ctrl_home", "page_down"};
  double Own[3] = {}, Other[3] = {};
  int Runs = 0;
  for (auto _ : State) {
    double Times[2][3];
    for (int Which = 0; Which < 2; ++Which) {
      auto R = Which == 0 ? TRunning::Program(Path) : TRunning::Peer(Path);
      for (int M = 0; M < 3 && R; ++M) {
        Times[Which][M] = R->KeyUntilShown(Moves[static_cast<std::size_t>(M)]);
      }
      if (!R || Times[Which][0] < 0 || Times[Which][1] < 0 || Times[Which][2] < 0) {
        State.SkipWithError("the program or the minimal editor did not open the page or did not move");
        return;
      }
    }
    State.SetIterationTime(Times[0][0]);
    for (int M = 0; M < 3; ++M) {
      Own[M] += Times[0][M];
      Other[M] += Times[1][M];
    }
    ++Runs;
  }
  for (int M = 0; M < 3 && Runs > 0; ++M) {
    State.counters[std::string(Names[M]) + "_ms"] = Own[M] * 1000 / Runs;
    State.counters[std::string("qt_") + Names[M] + "_ms"] = Other[M] * 1000 / Runs;
    State.counters[std::string(Names[M]) + "_x_qt"] = Other[M] > 0 ? Own[M] / Other[M] : 0;
  }
}
BENCHMARK(BM_MoveIn8MBPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Idle ---------------------------------------------------------------------------------------------------------

// The processor time the processes use over Span while nobody types: milliseconds per second.
double IdleMsPerSecond(pid_t Root, std::chrono::milliseconds Span) {
  const std::vector<pid_t> Tree = ProcessTree(Root);
  const TActivity Before = Activity(Tree);
  const auto Begin = Clock::now();
  std::this_thread::sleep_for(Span);
  const TActivity After = Activity(Tree);
  return static_cast<double>(After.RunNs - Before.RunNs) / 1e6 / Seconds(Begin, Clock::now());
}

// The program idle on the 8 MB page with its caret blinking: its processor time per second (and its children's)
// with nothing open ("idle_ms_per_s"), with the box "Search string ... not found" up after Ctrl+F, a word the page
// lacks and Return ("box_ms_per_s"), and with the box of a second such search up ("second_box_ms_per_s"), beside
// the minimal editor idle on the same page with its caret blinking ("qt_idle_ms_per_s"). Each is taken over Arg
// seconds, a second after the window or the box showed. Goal: under 1 ms per second each. The iteration time is
// the program's idle span.
void BM_IdleProcessorTime(benchmark::State& State) {
  TSession& S = Session();
  if (!S.Display->Ready) {
    State.SkipWithError("no X display (Xvfb) to type into");
    return;
  }
  const std::string& Path = EightMegabytePage();
  const auto Span = std::chrono::milliseconds(State.range(0) * 1000);
  double Idle = 0, Box = 0, SecondBox = 0, Qt = 0;
  int Runs = 0;
  // Ctrl+F, a word the page lacks and Return: true once the box is up.
  auto SearchNotFound = [&S] {
    S.Display->Key({Keysym::ControlL, 'f'});
    if (!S.Display->WaitForFocusTitle("Find Text", 10s)) {
      return false;
    }
    S.Display->Type("zqxzqx");
    S.Display->Key({Keysym::Return});
    return S.Display->WaitForFocusTitle("Error", 30s);
  };
  for (auto _ : State) {
    auto P = TRunning::Program(Path, 600s);
    if (!P) {
      State.SkipWithError("the program did not open the page or did not become idle after opening it");
      break;
    }
    std::this_thread::sleep_for(1s);
    const double Own = IdleMsPerSecond(P->Pid, Span);
    if (!SearchNotFound()) {
      State.SkipWithError("the program did not show the box of a search that found nothing");
      break;
    }
    std::this_thread::sleep_for(1s);
    const double WithBox = IdleMsPerSecond(P->Pid, Span);
    S.Display->Key({Keysym::Return});
    const std::string Page = fs::path(Path).filename().string();
    if (!S.Display->WaitForFocusTitle(Page, 10s) || !SearchNotFound()) {
      State.SkipWithError("the program did not show the box of a second search that found nothing");
      break;
    }
    std::this_thread::sleep_for(1s);
    const double WithSecondBox = IdleMsPerSecond(P->Pid, Span);
    S.Display->Key({Keysym::Return});
    P.reset();
    double Peer = 0;
    {
      auto Q = TRunning::Peer(Path);
      if (!Q) {
        State.SkipWithError("the minimal editor did not open the page");
        break;
      }
      std::this_thread::sleep_for(1s);
      Peer = IdleMsPerSecond(Q->Pid, Span);
    }
    State.SetIterationTime(std::chrono::duration<double>(Span).count());
    Idle += Own;
    Box += WithBox;
    SecondBox += WithSecondBox;
    Qt += Peer;
    ++Runs;
  }
  if (Runs > 0) {
    State.counters["idle_ms_per_s"] = Idle / Runs;
    State.counters["box_ms_per_s"] = Box / Runs;
    State.counters["second_box_ms_per_s"] = SecondBox / Runs;
    State.counters["qt_idle_ms_per_s"] = Qt / Runs;
  }
}
BENCHMARK(BM_IdleProcessorTime)
    ->ArgNames({"s"})
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// ---- Validation -------------------------------------------------------------------------------------------------

// Whether the checker's command line is installed.
bool HaveTidy() {
  static const bool Have = [] {
    const pid_t Pid = StartBackground({"tidy", "-v"}, "/dev/null");
    int Status = 0;
    return Pid > 0 && ::waitpid(Pid, &Status, 0) == Pid && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
  }();
  return Have;
}

// The checker's command line on Path, to its end: the seconds and its peak resident bytes; zeros when it is not
// installed.
std::pair<double, double> RunTidy(const std::string& Path) {
  if (!HaveTidy()) {
    return {0, 0};
  }
  const auto Begin = Clock::now();
  const pid_t Pid = StartBackground({"tidy", "-q", "-e", Path}, Session().Dir + "/tidy.txt");
  if (Pid <= 0) {
    return {-1, 0};
  }
  int Status = 0;
  rusage Usage{};
  ::wait4(Pid, &Status, 0, &Usage);
  const double Time = Seconds(Begin, Clock::now());
  fs::remove(Session().Dir + "/tidy.txt");
  // tidy ends with 1 for warnings and 2 for errors: both are a finished run.
  return {WIFEXITED(Status) && WEXITSTATUS(Status) <= 2 ? Time : -1, static_cast<double>(Usage.ru_maxrss) * 1024};
}

// The checker library in this process on the same bytes, as the engine's worker runs it (the benchmarks' one peer,
// TidyPeer.h): the seconds.
double RunLibrary(const std::string& Path) {
  std::string Text = ProgramProcess::ReadFile(Path);
  const bool Utf8 = TidyPeer::SaysUtf8(Text);
  const auto Begin = Clock::now();
  benchmark::DoNotOptimize(TidyPeer::Check(Text, Utf8));
  return Seconds(Begin, Clock::now());
}

// F6 on the 8 MB page until the program and its checker worker are idle (the results shown and the link check
// that follows done), beside `tidy -q -e` and the library on the same file, with the processor time the program and
// the worker took for it ("cpu_ms"). The iteration time is the program's.
// F6 is pressed once the program has become idle after opening the page: a fresh large page keeps it working for
// a while (its lines are lexed ahead while nothing else waits), which a busy machine stretches to tens of seconds,
// and that work is not the validation's.
void BM_ValidateWithF6(benchmark::State& State) {
  TSession& S = Session();
  if (!S.Display->Ready) {
    State.SkipWithError("no X display (Xvfb) to type into");
    return;
  }
  const std::string& Path = EightMegabytePage();
  double Tidy = 0, Library = 0, Own = 0, Cpu = 0;
  int Runs = 0;
  for (auto _ : State) {
    auto P = TRunning::Program(Path, 600s);
    if (!P) {
      State.SkipWithError("the program did not open the page or did not become idle after opening it");
      break;
    }
    // The checker's worker is replaced after the result: its time is read from the program once it has reaped it.
    const double CpuBefore = TreeCpuMs(P->Pid);
    const double Time = P->KeyUntilIdle({Keysym::F6}, 500ms, 600s);
    Cpu += TreeCpuMs(P->Pid) - CpuBefore;
    P.reset();
    const double Command = RunTidy(Path).first;
    const double Called = RunLibrary(Path);
    if (Time < 0 || Command < 0) {
      State.SkipWithError(Time < 0 ? "the program did not become idle after F6" : "tidy did not validate the page");
      break;
    }
    State.SetIterationTime(Time);
    Own += Time;
    Tidy += Command;
    Library += Called;
    ++Runs;
  }
  if (Runs > 0) {
    State.counters["tidy_ms"] = Tidy * 1000 / Runs;
    State.counters["libtidy_ms"] = Library * 1000 / Runs;
    State.counters["x_tidy"] = Tidy > 0 ? Own / Tidy : 0;
    State.counters["x_libtidy"] = Library > 0 ? Own / Library : 0;
    // The processor time of the program and its checker worker for F6, beside the library's time for the check.
    State.counters["cpu_ms"] = Cpu / Runs;
    State.counters["cpu_x_libtidy"] = Library > 0 ? Cpu / 1000 / Library : 0;
  }
}
BENCHMARK(BM_ValidateWithF6)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A 59 MB real page opened, then validated (F6): the resident memory of the program and of its children (the
// checker worker) after each, in MB and over the page's size (after F6 with its box up, and once the box is
// answered and all are idle: what the user holds), beside the minimal editor with the page open and
// `tidy -q -e` on it (its peak). The iteration time is the program's F6 until idle. The page is the corpus manual's
// body repeated (page:0) or that of the corpus's largest real page, the String page of a language's library
// documentation, whose long lines give about 200,000 findings (page:1).
void BM_MemoryOf59MBPage(benchmark::State& State) {
  TSession& S = Session();
  if (!S.Display->Ready) {
    State.SkipWithError("no X display (Xvfb) to type into");
    return;
  }
  const bool Library = State.range(0) != 0;
  const std::string Path =
      Library ? S.Page("string-59mb.html", [] { return RealPage(59u << 20, "html/rust-std-String.html"); })
              : S.Page("manual-59mb.html", [] { return RealPage(59u << 20); });
  const double Page = static_cast<double>(fs::file_size(Path));
  constexpr double Mb = 1024.0 * 1024.0;
  for (auto _ : State) {
    auto P = TRunning::Program(Path);
    if (!P) {
      State.SkipWithError("the program did not open the page");
      break;
    }
    const std::vector<double> Opened = P->Resident();
    // On a busy machine the program may not be seen idle: its memory is then read after the limit, and the
    // iteration time is the limit.
    constexpr auto Limit = 300s;
    const double Time = P->KeyUntilIdle({Keysym::F6}, 1s, Limit);
    const std::vector<double> Validated = P->Resident();
    const double ValidatedTogether = P->Proportional();
    // Once the program and its children have stayed idle for seconds after F6 (a box the validation opened still
    // up), the resident memory of all of them.
    (void)WaitUntilIdle(ProcessTree(P->Pid), TActivity{}, 2s, 120s);
    const double Settled = Sum(P->Resident());
    // What the user holds: a box the validation left open (a page of this many findings has more than the
    // editor's bookmarks) answered with Return, the main window back in front, and the program and its children
    // idle for AnsweredQuiet after the work the answer set off; their resident and proportional memory then, and
    // the processor time of that work.
    constexpr auto AnsweredQuiet = 5s;
    const std::string Name = fs::path(Path).filename().string();
    const TActivity BeforeAnswer = Activity(ProcessTree(P->Pid));
    const bool BoxUp = P->AnswerBox(Name);
    const bool AnsweredIdle =
        WaitUntilIdle(ProcessTree(P->Pid), TActivity{}, AnsweredQuiet, 300s) != Clock::time_point{};
    const double AnswerWorkMs = static_cast<double>(Activity(ProcessTree(P->Pid)).RunNs - BeforeAnswer.RunNs) / 1e6;
    const std::vector<double> Answered = P->Resident();
    const double AnsweredTogether = P->Proportional();
    // The document closed (File > Close): what the program and its children keep of it, beside an empty program
    // that went through the same steps on a small page: opened, validated with F6 (its one web link checked, which
    // loads the network libraries a large page's links load too: they stay loaded for any page with a web link),
    // closed. Also beside a program that only opened and closed a small page ("unchecked_"). "closed_page" says
    // whether the window stopped naming the page.
    const bool Gone = P->CloseDocument(Name);
    const std::vector<double> AfterClose = P->Resident();
    const double Closed = Sum(AfterClose);
    P->Profile("closed");
    P.reset();
    auto EmptyProgram = [&](const std::string& Small, bool Validate, std::vector<double>& Resident) {
      auto E = TRunning::Program(Small);
      if (!E) {
        return;
      }
      if (Validate) {
        (void)E->KeyUntilIdle({Keysym::F6}, 1s, 120s);
      }
      (void)E->CloseDocument(fs::path(Small).filename().string());
      Resident = E->Resident();
      E->Profile(Validate ? "empty" : "unchecked");
    };
    std::vector<double> EmptyResident, UncheckedResident;
    EmptyProgram(S.Page("small.html",
                        [] {
                          return std::string(
                              "<!DOCTYPE html>\n<html lang=\"en\"><head><title>A page</title></head>"
                              "<body><p>A page with <a href=\"https://github.com/\">a link</a>."
                              "</p></body></html>\n");
                        }),
                 true, EmptyResident);
    EmptyProgram(S.Page("short.html", [] { return std::string("<p>A page.</p>\n"); }), false, UncheckedResident);
    const double Empty = Sum(EmptyResident), Unchecked = Sum(UncheckedResident);
    State.SetIterationTime(Time < 0 ? std::chrono::duration<double>(Limit).count() : Time);
    State.counters["seen_idle"] = Time < 0 ? 0 : 1;
    auto Children = [](const std::vector<double>& V) {
      double Sum = 0;
      for (std::size_t I = 1; I < V.size(); ++I) {
        Sum += V[I];
      }
      return Sum;
    };
    State.counters["page_mb"] = Page / Mb;
    State.counters["opened_program_mb"] = Opened[0] / Mb;
    State.counters["opened_children_mb"] = Children(Opened) / Mb;
    State.counters["validated_program_mb"] = Validated[0] / Mb;
    State.counters["validated_children_mb"] = Children(Validated) / Mb;
    State.counters["validated_x_page"] = (Validated[0] + Children(Validated)) / Page;
    State.counters["validated_pss_x_page"] = ValidatedTogether / Page;
    State.counters["settled_x_page"] = Settled / Page;
    State.counters["box_up"] = BoxUp ? 1 : 0;
    State.counters["answered_idle"] = AnsweredIdle ? 1 : 0;
    State.counters["answered_work_cpu_ms"] = AnswerWorkMs;
    State.counters["answered_program_mb"] = Answered[0] / Mb;
    State.counters["answered_children_mb"] = Children(Answered) / Mb;
    State.counters["answered_x_page"] = (Answered[0] + Children(Answered)) / Page;
    State.counters["answered_pss_x_page"] = AnsweredTogether / Page;
    State.SetLabel(BoxUp ? "validated/settled: box up; answered: box answered, all idle 5 s"
                         : "no box; answered: all idle 5 s after F6");
    State.counters["closed_mb"] = Closed / Mb;
    State.counters["closed_page"] = Gone ? 1 : 0;
    State.counters["closed_children_mb"] = Children(AfterClose) / Mb;
    State.counters["empty_program_mb"] = Empty / Mb;
    State.counters["empty_children_mb"] = Children(EmptyResident) / Mb;
    State.counters["closed_above_empty_mb"] = Empty > 0 ? (Closed - Empty) / Mb : 0;
    State.counters["unchecked_empty_mb"] = Unchecked / Mb;
    State.counters["closed_above_unchecked_mb"] = Unchecked > 0 ? (Closed - Unchecked) / Mb : 0;
    State.counters["children"] = static_cast<double>(Validated.size() - 1);
    {
      auto Q = TRunning::Peer(Path);
      State.counters["qt_opened_mb"] = Q ? ResidentBytes(Q->Pid) / Mb : 0;
    }
    State.counters["tidy_peak_mb"] = RunTidy(Path).second / Mb;
  }
}
BENCHMARK(BM_MemoryOf59MBPage)
    ->ArgNames({"page"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The next F6 on the 59 MB page of page:1 above, with what the engine keeps ready for a large page between
// validations (kept:1, the program started with ZUBQ_KEEP_READIED_AFTER_VALIDATION=1: the checker worker's memory
// for the checker, the first megabytes of the block documents reach it through, the block a reply is read into)
// and without it (kept:0, as the program runs: all of it given back once each result is shown, as on closing the
// page).
// The page is validated once, its box answered, and the program and its children left idle for 5 s; then F6 again
// until they are idle. The iteration time is that second F6's; "answered_x_page" is what the program and its
// children hold before it, over the page's size. (No processor time is given: without what is kept, the worker
// that checked the page is replaced once the result is shown, and its time goes with it.)
void BM_NextF6Of59MBPage(benchmark::State& State) {
  TSession& S = Session();
  if (!S.Display->Ready) {
    State.SkipWithError("no X display (Xvfb) to type into");
    return;
  }
  const bool Kept = State.range(0) != 0;
  const std::string Path = S.Page("string-59mb.html", [] { return RealPage(59u << 20, "html/rust-std-String.html"); });
  const std::string Name = fs::path(Path).filename().string();
  const double Page = static_cast<double>(fs::file_size(Path));
  const ProgramProcess::TEnv Extra = {{"ZUBQ_KEEP_READIED_AFTER_VALIDATION", Kept ? "1" : "0"}};
  double First = 0, Held = 0, Children = 0;
  int Runs = 0;
  for (auto _ : State) {
    auto P = TRunning::Program(Path, 300s, Extra);
    if (!P) {
      State.SkipWithError("the program did not open the page");
      break;
    }
    const double FirstF6 = P->KeyUntilIdle({Keysym::F6}, 1s, 300s);
    (void)P->AnswerBox(Name);
    (void)WaitUntilIdle(ProcessTree(P->Pid), TActivity{}, 5s, 300s);
    const std::vector<double> Before = P->Resident();
    const double NextF6 = P->KeyUntilIdle({Keysym::F6}, 1s, 300s);
    if (FirstF6 < 0 || NextF6 < 0) {
      State.SkipWithError("the program did not become idle after F6");
      break;
    }
    State.SetIterationTime(NextF6);
    First += FirstF6;
    Held += Sum(Before);
    Children += Sum(Before) - Before[0];
    ++Runs;
  }
  if (Runs > 0) {
    State.counters["first_f6_ms"] = First * 1000 / Runs;
    State.counters["answered_x_page"] = Held / Runs / Page;
    State.counters["answered_children_mb"] = Children / Runs / (1024.0 * 1024.0);
  }
}
BENCHMARK(BM_NextF6Of59MBPage)
    ->ArgNames({"kept"})
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
