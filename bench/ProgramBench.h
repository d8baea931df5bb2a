// Helpers of the benchmarks that start the built program (and their peers) as a user does: private folders, the
// display they run on, keys typed through the X server's test extension, the time until a process tree is idle,
// a band of the screen to tell when it changed, and the resident memory of a process and its children.
#pragma once

#include "support/ProgramProcess.h"
#include "tests/desktop/PrivateDisplay.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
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

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace ProgramBench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline std::string FreshDir(const char* Name) {
  std::string Template = "/tmp/zubq-" + std::string(Name) + "-XXXXXX";
  return mkdtemp(Template.data()) != nullptr ? Template : "/tmp/zubq-" + std::string(Name);
}

inline double Seconds(Clock::time_point From, Clock::time_point To) {
  return std::chrono::duration<double>(To - From).count();
}

// The display named in ZUBQ_BENCH_DISPLAY (":1"), empty when none is named.
inline std::string NamedDisplay() {
  const char* Display = std::getenv("ZUBQ_BENCH_DISPLAY");
  return Display != nullptr ? Display : "";
}

// Programs started in Home run on Display (a window manager running there) instead of offscreen.
inline void UseDisplay(ProgramProcess::THome& Home, const std::string& Display) {
  if (Display.empty()) {
    return;
  }
  for (auto& [Name, Value] : Home.Env) {
    if (Name == "QT_QPA_PLATFORM") {
      Value = "xcb";
    }
  }
  Home.Env.emplace_back("DISPLAY", Display);
}

// The programs start offscreen, unless ZUBQ_BENCH_DISPLAY names an X display to start them on, as on a desktop.
inline void UseDisplayIfNamed(ProgramProcess::THome& Home) { UseDisplay(Home, NamedDisplay()); }

using PrivateDisplay::StartBackground;
using PrivateDisplay::StopProcess;

// ---- Processes: their threads' time on the processor and their resident memory ---------------------------------

// The process and its descendants, the process first.
inline std::vector<pid_t> ProcessTree(pid_t Root) {
  std::vector<std::pair<pid_t, pid_t>> Parents;  // (pid, parent)
  if (DIR* D = ::opendir("/proc")) {
    while (dirent* E = ::readdir(D)) {
      const pid_t Pid = std::atoi(E->d_name);
      if (Pid <= 0) {
        continue;
      }
      const std::string Stat = ProgramProcess::ReadFile("/proc/" + std::string(E->d_name) + "/stat");
      const std::size_t Close = Stat.rfind(')');
      if (Close == std::string::npos) {
        continue;
      }
      int Parent = 0;
      char State = 0;
      if (std::sscanf(Stat.c_str() + Close + 1, " %c %d", &State, &Parent) == 2) {
        Parents.emplace_back(Pid, Parent);
      }
    }
    ::closedir(D);
  }
  std::vector<pid_t> Tree{Root};
  for (std::size_t I = 0; I < Tree.size(); ++I) {
    for (const auto& [Pid, Parent] : Parents) {
      if (Parent == Tree[I]) {
        Tree.push_back(Pid);
      }
    }
  }
  return Tree;
}

// The bytes a "Name: N kB" line of one of a process's /proc files gives (0 when the process is gone or the kernel
// does not tell).
inline double ProcKilobytesField(pid_t Pid, const char* File, const char* Name) {
  double Kb = 0;
  const std::size_t Length = std::strlen(Name);
  if (FILE* F = std::fopen(("/proc/" + std::to_string(Pid) + "/" + File).c_str(), "r")) {
    char Line[256];
    while (std::fgets(Line, sizeof Line, F) != nullptr) {
      if (std::strncmp(Line, Name, Length) == 0) {
        Kb = std::atof(Line + Length);
        break;
      }
    }
    std::fclose(F);
  }
  return Kb * 1024;
}

// The resident bytes of one process.
inline double ResidentBytes(pid_t Pid) { return ProcKilobytesField(Pid, "status", "VmRSS:"); }

// The proportional bytes of one process: its private pages, and each page it shares with other processes divided
// among them, so that the sum over a program and its children counts a block they share (the document handed to
// the checker's worker, the libraries both load) once.
inline double ProportionalBytes(pid_t Pid) { return ProcKilobytesField(Pid, "smaps_rollup", "Pss:"); }

// The processor time of every thread of the processes (nanoseconds, from schedstat), and whether one of them is
// running or waiting for a processor.
struct TActivity {
  unsigned long long RunNs = 0;
  bool Running = false;
};

inline TActivity Activity(const std::vector<pid_t>& Pids) {
  TActivity A;
  char Buffer[512];
  for (pid_t Pid : Pids) {
    const std::string Tasks = "/proc/" + std::to_string(Pid) + "/task";
    DIR* D = ::opendir(Tasks.c_str());
    if (D == nullptr) {
      continue;
    }
    while (dirent* E = ::readdir(D)) {
      if (E->d_name[0] == '.') {
        continue;
      }
      const std::string Task = Tasks + "/" + E->d_name;
      if (const int Fd = ::open((Task + "/schedstat").c_str(), O_RDONLY); Fd >= 0) {
        const ssize_t N = ::read(Fd, Buffer, sizeof Buffer - 1);
        ::close(Fd);
        if (N > 0) {
          Buffer[N] = 0;
          A.RunNs += std::strtoull(Buffer, nullptr, 10);
        }
      }
      if (const int Fd = ::open((Task + "/stat").c_str(), O_RDONLY); Fd >= 0) {
        const ssize_t N = ::read(Fd, Buffer, sizeof Buffer - 1);
        ::close(Fd);
        if (N > 0) {
          Buffer[N] = 0;
          const char* Close = std::strrchr(Buffer, ')');
          A.Running = A.Running || (Close != nullptr && Close[1] == ' ' && Close[2] == 'R');
        }
      }
    }
    ::closedir(D);
  }
  return A;
}

// Waits until the processes have worked since Since's activity (a thread ran) and then stayed idle for Quiet: no
// thread running and less than a fiftieth of Quiet of processor time added (a caret's blink or a timer's tick is
// not work). Returns the moment after which they used less than that, or Clock::time_point{} when they did not
// start or did not become idle within Limit.
inline Clock::time_point WaitUntilIdle(const std::vector<pid_t>& Pids, const TActivity& Since,
                                       std::chrono::microseconds Quiet, std::chrono::milliseconds Limit = 120s) {
  struct TSample {
    Clock::time_point At;
    unsigned long long RunNs;
  };
  const unsigned long long Slack = static_cast<unsigned long long>(Quiet.count()) * 1000 / 50;
  const auto Poll = std::clamp<std::chrono::microseconds>(Quiet / 100, 50us, 1ms);
  const auto End = Clock::now() + Limit;
  std::vector<TSample> History;
  Clock::time_point LastRunning{};
  while (Clock::now() < End) {
    const TActivity Now = Activity(Pids);
    const auto At = Clock::now();
    if (History.empty() && !Now.Running && Now.RunNs == Since.RunNs) {
      std::this_thread::sleep_for(Poll);
      continue;  // not started yet
    }
    if (Now.Running) {
      LastRunning = At;
    }
    History.push_back({At, Now.RunNs});
    if (At - LastRunning >= Quiet && At - History.front().At >= Quiet) {
      // The processor time of the last Quiet, from the first sample inside it.
      std::size_t From = History.size() - 1;
      while (From > 0 && At - History[From - 1].At <= Quiet) {
        --From;
      }
      if (Now.RunNs - History[From].RunNs <= Slack) {
        // The first moment from which less than Slack was still to come.
        std::size_t Last = History.size() - 1;
        while (Last > 0 && Now.RunNs - History[Last - 1].RunNs <= Slack) {
          --Last;
        }
        return std::max(History[Last].At, LastRunning);
      }
    }
    std::this_thread::sleep_for(Poll);
  }
  return {};
}

// ---- The display and its keyboard -----------------------------------------------------------------------------

// An X display for the programs: the one named in ZUBQ_BENCH_DISPLAY, else a private Xvfb with openbox managing it
// (the offscreen platform takes no input from other processes). Keys are typed through the test extension into
// the window that has the focus, as a user's keyboard types them.
class TXDisplay {
public:
  explicit TXDisplay(const std::string& LogFolder) {
    Name = NamedDisplay();
    if (Name.empty()) {
      StartPrivate(LogFolder);
    }
    if (Name.empty()) {
      return;
    }
    Connection = xcb_connect(Name.c_str(), nullptr);
    if (xcb_connection_has_error(Connection)) {
      return;
    }
    Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    Symbols = xcb_key_symbols_alloc(Connection);
    Ready = Symbols != nullptr;
  }
  ~TXDisplay() {
    if (Symbols != nullptr) {
      xcb_key_symbols_free(Symbols);
    }
    if (Connection != nullptr) {
      xcb_disconnect(Connection);
    }
  }
  TXDisplay(const TXDisplay&) = delete;
  TXDisplay& operator=(const TXDisplay&) = delete;

  std::string Name;
  bool Ready = false;

  // Presses the keys (X key symbols, modifiers first) and releases them in the reverse order; returns once the
  // server has handled them (they are then on their way to the focused window).
  void Key(const std::vector<xcb_keysym_t>& Keys) {
    std::vector<xcb_keycode_t> Codes;
    for (xcb_keysym_t Sym : Keys) {
      xcb_keycode_t* Code = xcb_key_symbols_get_keycode(Symbols, Sym);
      if (Code != nullptr) {
        Codes.push_back(*Code);
        std::free(Code);
      }
    }
    for (xcb_keycode_t Code : Codes) {
      xcb_test_fake_input(Connection, XCB_KEY_PRESS, Code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    for (auto It = Codes.rbegin(); It != Codes.rend(); ++It) {
      xcb_test_fake_input(Connection, XCB_KEY_RELEASE, *It, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    Sync();
  }

  // Types Text (letters, digits) one key at a time.
  void Type(const std::string& Text) {
    for (char C : Text) {
      Key({static_cast<xcb_keysym_t>(static_cast<unsigned char>(C))});
    }
  }

  // The pixels of a band across the middle of the focused top-level window (a third of its height), to tell when
  // what it shows changed; empty when no window has the focus.
  std::string MiddleBand() {
    xcb_window_t Focus = XCB_NONE;
    if (auto* R = xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr)) {
      Focus = R->focus;
      std::free(R);
    }
    if (Focus == XCB_NONE || Focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
      return {};
    }
    auto* G = xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Focus), nullptr);
    auto* T =
        xcb_translate_coordinates_reply(Connection, xcb_translate_coordinates(Connection, Focus, Root, 0, 0), nullptr);
    std::string Pixels;
    if (G != nullptr && T != nullptr && G->width > 0 && G->height > 2) {
      const auto Height = static_cast<std::uint16_t>(G->height / 3);
      auto* I = xcb_get_image_reply(Connection,
                                    xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, Root, T->dst_x,
                                                  static_cast<std::int16_t>(T->dst_y + Height), G->width, Height, ~0u),
                                    nullptr);
      if (I != nullptr) {
        Pixels.assign(reinterpret_cast<const char*>(xcb_get_image_data(I)),
                      static_cast<std::size_t>(xcb_get_image_data_length(I)));
        std::free(I);
      }
    }
    std::free(G);
    std::free(T);
    return Pixels;
  }

  // Waits until the focused window's middle band differs from Before: the moment it was seen changed, or
  // Clock::time_point{} when it did not change within Limit.
  Clock::time_point WaitForChange(const std::string& Before, std::chrono::milliseconds Limit = 30s) {
    const auto End = Clock::now() + Limit;
    while (Clock::now() < End) {
      const std::string Now = MiddleBand();
      if (!Now.empty() && Now != Before) {
        return Clock::now();
      }
    }
    return {};
  }

  // The title of the window that has the focus (its WM_NAME).
  std::string FocusTitle() {
    std::string Title;
    xcb_window_t Focus = XCB_NONE;
    if (auto* R = xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr)) {
      Focus = R->focus;
      std::free(R);
    }
    if (Focus == XCB_NONE || Focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
      return Title;
    }
    auto* P = xcb_get_property_reply(
        Connection, xcb_get_property(Connection, 0, Focus, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 1024), nullptr);
    if (P != nullptr) {
      Title.assign(static_cast<const char*>(xcb_get_property_value(P)),
                   static_cast<std::size_t>(xcb_get_property_value_length(P)));
      std::free(P);
    }
    return Title;
  }

  // Waits until the focused window's title holds Part.
  bool WaitForFocusTitle(const std::string& Part, std::chrono::milliseconds Limit = 60s) {
    const auto End = Clock::now() + Limit;
    while (Clock::now() < End) {
      if (FocusTitle().find(Part) != std::string::npos) {
        return true;
      }
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }

private:
  void Sync() {
    if (auto* R = xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr)) {
      std::free(R);
    }
  }

  void StartPrivate(const std::string& LogFolder) {
    Private = std::make_unique<PrivateDisplay::TDisplay>(LogFolder);
    Name = Private->Name;
  }

  std::unique_ptr<PrivateDisplay::TDisplay> Private;  // the private display, when none was named
  xcb_connection_t* Connection = nullptr;
  xcb_window_t Root = XCB_NONE;
  xcb_key_symbols_t* Symbols = nullptr;
};

// X key symbols the benchmarks type.
namespace Keysym {
inline constexpr xcb_keysym_t Tab = 0xff09;
inline constexpr xcb_keysym_t Return = 0xff0d;
inline constexpr xcb_keysym_t Home = 0xff50;
inline constexpr xcb_keysym_t PageDown = 0xff56;
inline constexpr xcb_keysym_t End = 0xff57;
inline constexpr xcb_keysym_t F6 = 0xffc3;
inline constexpr xcb_keysym_t ControlL = 0xffe3;
inline constexpr xcb_keysym_t AltL = 0xffe9;
}  // namespace Keysym

}  // namespace ProgramBench
