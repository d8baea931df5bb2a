// The built program on a desktop of its own: a private X display with a real window manager (PrivateDisplay.h), a
// private home and settings store, and the program run from a copy in a folder its user may not write to. Tests drive it as a user does, through XTEST
// (xdotool) and the window manager (wmctrl), and read back window titles, geometry, files and screen pixels.
//
// The program's user: a test run by the superuser (as in CI) starts the program as "nobody" (setpriv), since the
// superuser may write to any folder; anyone else runs it as themselves. Either way its folder is read-only to it.
#pragma once

#include "support/ProgramProcess.h"
#include "tests/desktop/PrivateDisplay.h"
#include "tests/support/PpmImage.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Desktop {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ProgramProcess::ReadFile;
using TWin = unsigned long;  // an X window id

inline constexpr int ScreenWidth = 1600;
inline constexpr int ScreenHeight = 1000;

// Polls Done every 20 ms until it holds or Limit passes; true when it held.
inline bool WaitUntil(const std::function<bool()>& Done, std::chrono::milliseconds Limit = 20s) {
  const auto End = std::chrono::steady_clock::now() + Limit;
  while (true) {
    if (Done()) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= End) {
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
}

using PrivateDisplay::RunTool;
using PrivateDisplay::TToolResult;

// The session's private X display with openbox managing it. This process's DISPLAY names it, so every tool run
// from here talks to it.
class TDisplay : public PrivateDisplay::TDisplay {
public:
  explicit TDisplay(const std::string& LogFolder) : PrivateDisplay::TDisplay(LogFolder, ScreenWidth, ScreenHeight) {
    if (!Name.empty()) {
      ::setenv("DISPLAY", Name.c_str(), 1);
    }
  }
};

// ---- Windows, keys and mouse ----

inline std::vector<TWin> ParseIds(const std::string& Text) {
  std::vector<TWin> Ids;
  std::istringstream In(Text);
  std::string Line;
  while (std::getline(In, Line)) {
    if (!Line.empty()) {
      Ids.push_back(std::stoul(Line, nullptr, 0));
    }
  }
  return Ids;
}

// The mapped top-level windows whose title matches the regular expression (in stacking order, lowest first).
inline std::vector<TWin> FindWindows(const std::string& TitleRegex) {
  return ParseIds(RunTool({"xdotool", "search", "--onlyvisible", "--name", TitleRegex}).Text);
}

// The first mapped window whose title matches, once there is one; 0 when none came in time.
inline TWin WaitForWindow(const std::string& TitleRegex, std::chrono::milliseconds Limit = 20s) {
  TWin Found = 0;
  WaitUntil(
      [&] {
        const std::vector<TWin> W = FindWindows(TitleRegex);
        Found = W.empty() ? 0 : W.back();
        return Found != 0;
      },
      Limit);
  return Found;
}

// True once no mapped window's title matches.
inline bool WaitForNoWindow(const std::string& TitleRegex, std::chrono::milliseconds Limit = 20s) {
  return WaitUntil([&] { return FindWindows(TitleRegex).empty(); }, Limit);
}

inline std::string Title(TWin W) {
  std::string T = RunTool({"xdotool", "getwindowname", std::to_string(W)}).Text;
  while (!T.empty() && (T.back() == '\n' || T.back() == '\r')) {
    T.pop_back();
  }
  return T;
}

inline bool WaitForTitle(TWin W, const std::function<bool(const std::string&)>& Holds,
                         std::chrono::milliseconds Limit = 20s) {
  return WaitUntil([&] { return Holds(Title(W)); }, Limit);
}

inline bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

struct TBox {
  int X = 0, Y = 0, W = 0, H = 0;
};

// The window's client area in screen coordinates.
inline TBox Geometry(TWin W) {
  TBox R;
  std::istringstream In(RunTool({"xdotool", "getwindowgeometry", "--shell", std::to_string(W)}).Text);
  std::string Line;
  while (std::getline(In, Line)) {
    const auto Eq = Line.find('=');
    if (Eq == std::string::npos) {
      continue;
    }
    const std::string Key = Line.substr(0, Eq);
    const int Value = std::atoi(Line.c_str() + Eq + 1);
    if (Key == "X") {
      R.X = Value;
    } else if (Key == "Y") {
      R.Y = Value;
    } else if (Key == "WIDTH") {
      R.W = Value;
    } else if (Key == "HEIGHT") {
      R.H = Value;
    }
  }
  return R;
}

inline TWin ActiveWindow() {
  const std::vector<TWin> Ids = ParseIds(RunTool({"xdotool", "getactivewindow"}).Text);
  return Ids.empty() ? 0 : Ids.front();
}

// Asks the window manager to activate the window and waits until it is the active one.
inline bool Activate(TWin W) {
  return WaitUntil(
      [&] {
        if (ActiveWindow() == W) {
          return true;
        }
        RunTool({"wmctrl", "-i", "-a", std::to_string(W)});
        return false;
      },
      10s);
}

// Keys as xdotool names them ("ctrl+s", "Escape", "alt+f"), typed through XTEST into the focused window.
inline void Key(const std::string& Keys) { RunTool({"xdotool", "key", "--clearmodifiers", Keys}); }
inline void Type(const std::string& Text) { RunTool({"xdotool", "type", "--delay", "30", "--", Text}); }

// The mapped children of the root window: top-level windows, frames and open menus.
inline std::vector<TWin> TopWindows() {
  std::vector<TWin> W = ParseIds(RunTool({"xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", ""}).Text);
  std::sort(W.begin(), W.end());
  return W;
}

// Opens a menu with OpenKeys ("alt+f") and, once its popup is on the screen (keys typed before would go to the
// window beneath), types Keys in it. False when no menu opened.
inline bool ChooseFromMenu(const std::string& OpenKeys, const std::vector<std::string>& Keys) {
  const std::vector<TWin> Before = TopWindows();
  Key(OpenKeys);
  const bool Opened = WaitUntil(
      [&] {
        for (TWin W : TopWindows()) {
          if (!std::binary_search(Before.begin(), Before.end(), W)) {
            return true;
          }
        }
        return false;
      },
      10s);
  for (const std::string& K : Keys) {
    Key(K);
  }
  return Opened;
}

// A click at a point of a window's client area (Count 2: a double click).
inline void ClickIn(TWin W, int X, int Y, int Count = 1) {
  RunTool({"xdotool", "mousemove", "--window", std::to_string(W), std::to_string(X), std::to_string(Y), "click",
           "--repeat", std::to_string(Count), "--delay", "80", "1"});
}

// A click at a point of the screen (Count 2: a double click).
inline void Click(int X, int Y, int Count = 1, int Button = 1) {
  RunTool({"xdotool", "mousemove", "--sync", std::to_string(X), std::to_string(Y), "click", "--repeat",
           std::to_string(Count), "--delay", "80", std::to_string(Button)});
}

// The window manager's actions, as the title bar's buttons and the keyboard ask for them.
inline void WmClose(TWin W) { RunTool({"wmctrl", "-i", "-c", std::to_string(W)}); }
inline void WmMaximize(TWin W, bool On) {
  RunTool({"wmctrl", "-i", "-r", std::to_string(W), "-b",
           std::string(On ? "add" : "remove") + ",maximized_vert,maximized_horz"});
}
inline void WmMinimize(TWin W) { RunTool({"xdotool", "windowminimize", std::to_string(W)}); }
inline void WmResize(TWin W, int Width, int Height) {
  RunTool({"wmctrl", "-i", "-r", std::to_string(W), "-e",
           "0,-1,-1," + std::to_string(Width) + "," + std::to_string(Height)});
}

// ---- Screen pixels ----

// The share (0..1) of the region's pixels for which Test holds.
inline double Share(const TPpmImage& Shot, const TBox& R, const std::function<bool(const unsigned char*)>& Test) {
  long Hits = 0, All = 0;
  for (int Y = std::max(0, R.Y); Y < std::min(Shot.H, R.Y + R.H); ++Y) {
    for (int X = std::max(0, R.X); X < std::min(Shot.W, R.X + R.W); ++X) {
      ++All;
      Hits += Test(Shot.At(X, Y)) ? 1 : 0;
    }
  }
  return All == 0 ? 0.0 : static_cast<double>(Hits) / static_cast<double>(All);
}

inline bool IsBlack(const unsigned char* P) { return P[0] < 16 && P[1] < 16 && P[2] < 16; }

// ---- The program ----

// One desktop session: display, window manager, home and the program's read-only copy. A failing test prints
// the last screenshot's path and the output of every start of the program.
class TSession : public ::testing::Test {
protected:
  TestSupport::TTempFolder Temp{"zubq-desktop"};
  std::string Artifacts = MakeArtifacts();
  TDisplay Display{Artifacts};
  ProgramProcess::THome Home{Temp.Path()};
  std::string Program;
  std::vector<std::string> Logs;
  std::string LastShot;

  void SetUp() override {
    ASSERT_TRUE(Display.Ready) << "no X display with a window manager; see " << Artifacts;
    for (auto& [Name, Value] : Home.Env) {
      if (Name == "QT_QPA_PLATFORM") {
        Value = "xcb";
      }
    }
    Home.Env.emplace_back("DISPLAY", Display.Name);
    Home.Env.emplace_back("XDG_CACHE_HOME", Home.Dir + "/home/.cache");
    // The browser engine's sandbox needs kernel features a container may lack; it is not what these tests check.
    Home.Env.emplace_back("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    Home.Env.emplace_back("QTWEBENGINE_DISABLE_SANDBOX", "1");
    Program = MakeReadOnlyProgramFolder();
    if (::geteuid() == 0) {
      GiveHomeTo(Unprivileged());
    }
  }

  void TearDown() override {
    if (!HasFailure()) {
      // A passing test keeps nothing: screenshots are large.
      std::error_code Ignored;
      fs::remove_all(Artifacts, Ignored);
      return;
    }
    Screenshot("failure");
    std::cerr << "Last screenshot: " << LastShot << "\n";
    for (const std::string& Log : Logs) {
      std::cerr << "---- program output (" << Log << "):\n" << Home.Output(Log) << "\n";
    }
    std::cerr << "---- artifacts: " << Artifacts << "\n";
  }

  // Starts the program with Arguments; its output goes to the home's Log (shown when the test fails).
  pid_t Start(const std::vector<std::string>& Arguments = {}, const std::string& Log = "program.txt") {
    Logs.push_back(Log);
    if (::geteuid() != 0) {
      return Home.Start(Program, Arguments, Log);
    }
    const passwd* User = Unprivileged();
    std::vector<std::string> Args = {"--reuid=" + std::to_string(User->pw_uid),
                                     "--regid=" + std::to_string(User->pw_gid), "--clear-groups", "--", Program};
    Args.insert(Args.end(), Arguments.begin(), Arguments.end());
    const pid_t Pid = Home.Start("/usr/bin/setpriv", Args, Log);
    return Pid;
  }

  // Starts the program as Start does, with Folder as its current folder.
  pid_t StartIn(const std::string& Folder, const std::vector<std::string>& Arguments, const std::string& Log) {
    Logs.push_back(Log);
    std::vector<std::string> Args = {"-c", "cd \"$1\" && shift && exec \"$@\"", "sh", Folder, Program};
    Args.insert(Args.end(), Arguments.begin(), Arguments.end());
    if (::geteuid() != 0) {
      return Home.Start("/bin/sh", Args, Log);
    }
    const passwd* User = Unprivileged();
    std::vector<std::string> Privileged = {"--reuid=" + std::to_string(User->pw_uid),
                                           "--regid=" + std::to_string(User->pw_gid), "--clear-groups", "--",
                                           "/bin/sh"};
    Privileged.insert(Privileged.end(), Args.begin(), Args.end());
    return Home.Start("/usr/bin/setpriv", Privileged, Log);
  }

  // Settings as a user who has been through the first start has them (no first-start questions).
  void SeedSettings(const std::string& ExtraValues = "") {
    std::ofstream(Home.Dir + "/registry/HKCU.reg")
        << "ZUB Quillon registry hive 1\n[Software\\Palvane\\ZUB Quillon v4]\n"
        << "\"FirstTimeAfterInstall\"=dword:00000000\n"
        << ExtraValues << "end\n";
    if (::geteuid() == 0) {
      GiveHomeTo(Unprivileged());
    }
  }

  // A document in the home's docs folder, owned by the program's user.
  std::string MakeDocument(const std::string& Name, const std::string& Text) {
    const std::string Path = Home.Dir + "/docs/" + Name;
    std::ofstream(Path, std::ios::binary) << Text;
    if (::geteuid() == 0) {
      const passwd* User = Unprivileged();
      (void)::chown(Path.c_str(), User->pw_uid, User->pw_gid);
    }
    return Path;
  }

  // The main window once it is shown and not covered by a start-up box.
  TWin WaitForMainWindow() { return WaitForWindow("^ZUB Quillon Pro v", 40s); }

  // Starts the program, as a user who has been through the first start, on a new document Name holding Text (in
  // the docs folder), and activates the main window once it shows the document. Pid receives the program's
  // process; the window is 0 when it did not show or could not be activated.
  TWin StartOnDocument(const std::string& Name, const std::string& Text, pid_t& Pid) {
    SeedSettings();
    Pid = Start({MakeDocument(Name, Text)});
    const TWin Main = WaitForWindow("ZUB Quillon.*" + Name, 40s);
    return Main != 0 && Activate(Main) ? Main : 0;
  }

  // Waits for the program to end, answering No to every "Save Changes?" box and confirming every "Save Failed"
  // box meanwhile; its exit code, -1 when it ended by a signal or not in time (it is then killed).
  int WaitForEnd(pid_t Pid, std::chrono::milliseconds Limit = 30s) {
    int Status = 0;
    const bool Ended = WaitUntil(
        [&] {
          if (::waitpid(Pid, &Status, WNOHANG) == Pid) {
            return true;
          }
          if (const TWin Box = WaitForWindow("Save Changes", 0ms); Box != 0 && Activate(Box)) {
            Key("n");
          }
          // Told that a file it keeps could not be saved (tested on its own), the user goes on.
          if (const TWin Box = WaitForWindow("Save Failed", 0ms); Box != 0 && Activate(Box)) {
            Key("Return");
          }
          return false;
        },
        Limit);
    if (!Ended) {
      Screenshot("not-ended");
      std::cerr << "The program did not end in time: killed.\n";
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, nullptr, 0);
      return -1;
    }
    if (WIFSIGNALED(Status)) {
      std::cerr << "The program ended by signal " << WTERMSIG(Status) << ".\n";
    }
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }

  // Waits for a second start of the program (Pid) to hand its command line to the running one and end, answering
  // No when it asks whether to run a further instance; its exit code, -2 when it did not end in time (it is then
  // killed). Each box is answered once: a key typed again while the answered box is still closing would reach the
  // window below it. A box still there after a few seconds missed the key and is answered again. When the start
  // does not end, the failure lists the windows on the screen and which one is active, beside a screenshot.
  int WaitForHandOver(pid_t Pid, std::chrono::milliseconds Limit = 60s) {
    TWin Answered = 0;
    auto AnsweredAt = std::chrono::steady_clock::now();
    int Status = 0;
    const bool Ended = WaitUntil(
        [&] {
          if (::waitpid(Pid, &Status, WNOHANG) == Pid) {
            return true;
          }
          const TWin Ask = WaitForWindow("Run Another Instance", 0ms);
          if (Ask != 0 && (Ask != Answered || std::chrono::steady_clock::now() - AnsweredAt > 5s) && Activate(Ask)) {
            Key("n");
            Answered = Ask;
            AnsweredAt = std::chrono::steady_clock::now();
          }
          return false;
        },
        Limit);
    if (!Ended) {
      Screenshot("not-handed-over");
      std::string Windows;
      for (const TWin W : FindWindows(".")) {
        Windows += "\n  " + std::to_string(W) + (W == ActiveWindow() ? " (active): " : ": ") + Title(W);
      }
      ADD_FAILURE() << "the second start did not end; the windows on the screen:" << Windows;
      if (Pid > 1) {
        ::kill(Pid, SIGKILL);
        ::waitpid(Pid, nullptr, 0);
      }
      return -2;
    }
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }

  // Ends the program from the File menu of the active main window, as a user does; its exit code.
  int ExitFromMenu(pid_t Pid) {
    if (!ChooseFromMenu("alt+f", {"x"})) {
      Screenshot("no-file-menu");
      ADD_FAILURE() << "the File menu did not open";
    }
    return WaitForEnd(Pid);
  }

  // A screenshot of the whole screen, kept among the artifacts as <What>.ppm (a later one of the same name
  // replaces it).
  TPpmImage Screenshot(const std::string& What) {
    LastShot = Artifacts + "/" + What + ".ppm";
    RunTool({"import", "-window", "root", "-depth", "8", LastShot});
    TPpmImage Image;
    Image.Load(LastShot);
    return Image;
  }

  // A screenshot once the screen has stopped changing (two shots a quarter of a second apart are alike), or the
  // last one after Limit: what a window shows once it has drawn all it was going to.
  TPpmImage SettledScreenshot(const std::string& What, std::chrono::milliseconds Limit = 10s) {
    TPpmImage Last = Screenshot(What);
    const auto End = std::chrono::steady_clock::now() + Limit;
    while (std::chrono::steady_clock::now() < End) {
      std::this_thread::sleep_for(250ms);
      TPpmImage Next = Screenshot(What);
      const bool Still = Next.Px == Last.Px;
      Last = std::move(Next);
      if (Still) {
        break;
      }
    }
    return Last;
  }

  // Processes still running that belong to this session's home (the program, its helpers).
  std::vector<pid_t> ProcessesOfThisHome() const {
    std::vector<pid_t> Found;
    const std::string Mark = "ZUBQ_TEMP=" + Home.Dir + "/temp";
    std::error_code Ignored;
    for (const fs::directory_entry& E : fs::directory_iterator("/proc", Ignored)) {
      const std::string Name = E.path().filename().string();
      if (Name.find_first_not_of("0123456789") != std::string::npos) {
        continue;
      }
      std::string Environment = ReadFile(E.path().string() + "/environ");
      std::replace(Environment.begin(), Environment.end(), '\0', '\n');
      if (Contains(Environment + "\n", Mark + "\n")) {
        // A zombie whose parent is this test has no environment left; the others are still alive.
        Found.push_back(static_cast<pid_t>(std::stol(Name)));
      }
    }
    return Found;
  }

private:
  static const passwd* Unprivileged() {
    static const passwd* User = ::getpwnam("nobody");
    return User;
  }

  std::string MakeArtifacts() const {
    const ::testing::TestInfo* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string Dir = std::string(ZUBQ_BINARY_DIR) + "/desktop-artifacts/" +
                      (Info ? std::string(Info->test_suite_name()) + "." + Info->name() : std::string("session"));
    std::error_code Ignored;
    fs::remove_all(Dir, Ignored);
    fs::create_directories(Dir, Ignored);
    return Dir;
  }

  void GiveHomeTo(const passwd* User) const {
    std::error_code Ignored;
    (void)::chown(Home.Dir.c_str(), User->pw_uid, User->pw_gid);
    for (auto It = fs::recursive_directory_iterator(Home.Dir, Ignored); It != fs::recursive_directory_iterator();
         It.increment(Ignored)) {
      if (It->path().string().rfind(Home.Dir + "/program", 0) == 0) {
        continue;
      }
      (void)::lchown(It->path().c_str(), User->pw_uid, User->pw_gid);
    }
  }

  // A copy of the built program's folder (program, libraries, data; hard links where possible) that its user may
  // read but not write.
  std::string MakeReadOnlyProgramFolder() const {
    const fs::path Built(ZUBQ_PROGRAM_PATH);
    const fs::path Folder = Home.Dir + "/program";
    CopyFolder(Built.parent_path(), Folder);
    for (auto It = fs::recursive_directory_iterator(Folder); It != fs::recursive_directory_iterator(); ++It) {
      if (It->is_directory()) {
        fs::permissions(It->path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
      }
    }
    fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    return (Folder / Built.filename()).string();
  }

  static void CopyFolder(const fs::path& From, const fs::path& To) {
    fs::create_directories(To);
    fs::permissions(To, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
    for (const fs::directory_entry& E : fs::directory_iterator(From)) {
      const std::string Name = E.path().filename().string();
      const bool TestProgram = Contains(Name, "_test") || Contains(Name, "_bench") || Contains(Name, "_fuzz");
      if (E.is_directory()) {
        CopyFolder(E.path(), To / Name);
      } else if (E.is_regular_file() && !TestProgram) {
        std::error_code Error;
        fs::create_hard_link(E.path(), To / Name, Error);
        if (Error) {
          fs::copy_file(E.path(), To / Name, fs::copy_options::overwrite_existing);
        }
      }
    }
  }
};

}  // namespace Desktop
