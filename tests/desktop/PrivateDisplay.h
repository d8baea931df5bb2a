// A private X display for programs that run the built program on a desktop (the desktop suite, the benchmarks of
// the whole program): an Xvfb server, its number chosen by the server itself (-displayfd) so that parallel runs
// never collide, and a real window manager (openbox) managing it. Also the small process helpers both need.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace PrivateDisplay {

using namespace std::chrono_literals;

// This process's environment with DISPLAY naming Display (unchanged when Display is empty).
inline std::vector<std::string> EnvironmentOn(const std::string& Display) {
  std::vector<std::string> Env;
  for (char** E = environ; *E != nullptr; ++E) {
    if (Display.empty() || std::string(*E).rfind("DISPLAY=", 0) != 0) {
      Env.emplace_back(*E);
    }
  }
  if (!Display.empty()) {
    Env.push_back("DISPLAY=" + Display);
  }
  return Env;
}

inline std::vector<char*> Pointers(std::vector<std::string>& Strings) {
  std::vector<char*> P;
  for (std::string& S : Strings) {
    P.push_back(S.data());
  }
  P.push_back(nullptr);
  return P;
}

struct TToolResult {
  int Code = -1;     // the exit code, -1 when it could not run or ended by a signal
  std::string Text;  // what it wrote to its standard output
};

// Runs a tool (looked up on PATH) to its end, on Display (this process's own when empty); its standard error is
// dropped.
inline TToolResult RunTool(const std::vector<std::string>& Args, const std::string& Display = "") {
  TToolResult R;
  int Pipe[2];
  if (::pipe2(Pipe, O_CLOEXEC) != 0) {
    return R;
  }
  std::vector<std::string> Copy(Args);
  std::vector<char*> Argv = Pointers(Copy);
  std::vector<std::string> Env = EnvironmentOn(Display);
  std::vector<char*> Envp = Pointers(Env);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 1);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t Pid = -1;
  const int Spawned = posix_spawnp(&Pid, Argv[0], &Actions, nullptr, Argv.data(), Envp.data());
  posix_spawn_file_actions_destroy(&Actions);
  ::close(Pipe[1]);
  if (Spawned == 0) {
    char Buffer[4096];
    ssize_t N;
    while ((N = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0 || (N < 0 && errno == EINTR)) {
      if (N > 0) {
        R.Text.append(Buffer, static_cast<std::size_t>(N));
      }
    }
    int Status = 0;
    while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
    }
    R.Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }
  ::close(Pipe[0]);
  return R;
}

// Starts a background program (looked up on PATH) on Display (this process's own when empty) with its output in
// Log; KeepFd stays open in it (-1: none). -1 when it could not start.
inline pid_t StartBackground(const std::vector<std::string>& Args, const std::string& Log, int KeepFd = -1,
                             const std::string& Display = "") {
  std::vector<std::string> Copy(Args);
  std::vector<char*> Argv = Pointers(Copy);
  std::vector<std::string> Env = EnvironmentOn(Display);
  std::vector<char*> Envp = Pointers(Env);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 1, Log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&Actions, 1, 2);
  if (KeepFd >= 0) {
    posix_spawn_file_actions_adddup2(&Actions, KeepFd, KeepFd);  // onto itself: clears close-on-exec
  }
  pid_t Pid = -1;
  if (posix_spawnp(&Pid, Argv[0], &Actions, nullptr, Argv.data(), Envp.data()) != 0) {
    Pid = -1;
  }
  posix_spawn_file_actions_destroy(&Actions);
  return Pid;
}

// Ends a background program (SIGTERM, SIGKILL after 5 s) and reaps it; Pid becomes -1.
inline void StopProcess(pid_t& Pid) {
  if (Pid <= 0) {
    return;
  }
  ::kill(Pid, SIGTERM);
  const auto End = std::chrono::steady_clock::now() + 5s;
  while (::waitpid(Pid, nullptr, WNOHANG) != Pid) {
    if (std::chrono::steady_clock::now() > End) {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(5ms);
  }
  Pid = -1;
}

// The server and its window manager, while the object lives. This process's own DISPLAY is left as it is: tools
// and programs are pointed at Name.
class TDisplay {
public:
  // Their output goes to LogFolder (xvfb.txt, openbox.txt).
  explicit TDisplay(const std::string& LogFolder, int Width = 1600, int Height = 1000) {
    int Pipe[2];
    if (::pipe2(Pipe, O_CLOEXEC) != 0) {
      return;
    }
    const std::string Size = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
    // Without the server's key repeat ("-r"): on a loaded machine the server may run its repeat timer before it
    // reads the release of a key that was only tapped, so that a tapped letter came twice.
    FServer = StartBackground({"Xvfb", "-displayfd", std::to_string(Pipe[1]), "-screen", "0", Size, "-nolisten", "tcp",
                               "-ac", "-noreset", "-r"},
                              LogFolder + "/xvfb.txt", Pipe[1]);
    ::close(Pipe[1]);
    std::string Number;
    pollfd P{Pipe[0], POLLIN, 0};
    while (FServer > 0 && Number.find('\n') == std::string::npos && ::poll(&P, 1, 20000) > 0) {
      char C;
      if (::read(Pipe[0], &C, 1) != 1) {
        break;
      }
      Number += C;
    }
    ::close(Pipe[0]);
    if (Number.empty() || Number.back() != '\n') {
      return;
    }
    Number.pop_back();
    Name = ":" + Number;
    FManager = StartBackground({"openbox", "--sm-disable"}, LogFolder + "/openbox.txt", -1, Name);
    // The manager is there once it names itself on the root window.
    const auto End = std::chrono::steady_clock::now() + 20s;
    while (FManager > 0 && !Ready && std::chrono::steady_clock::now() < End) {
      Ready = RunTool({"wmctrl", "-m"}, Name).Code == 0;
      if (!Ready) {
        std::this_thread::sleep_for(20ms);
      }
    }
  }
  ~TDisplay() {
    StopProcess(FManager);
    StopProcess(FServer);
  }
  TDisplay(const TDisplay&) = delete;
  TDisplay& operator=(const TDisplay&) = delete;

  std::string Name;    // ":N", empty when the server did not start
  bool Ready = false;  // the window manager runs on it

private:
  pid_t FServer = -1;
  pid_t FManager = -1;
};

}  // namespace PrivateDisplay
