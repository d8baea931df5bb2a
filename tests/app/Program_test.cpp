// The built program as a user starts it: a first instance that goes idle and closes with its settings stored, a
// second instance that hands its names over, and the exit codes of the starts that cannot go on.
#include "support/NetTestServer.h"
#include "support/ProgramProcess.h"

#include "platform/controls/TestHarness.h"
#include "platform/win/WinUser.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ProgramProcess;

constexpr const char* PeerRoleVar = "ZUBQ_PROGRAM_TEST_ROLE";

class ProgramTest : public ::testing::Test {
protected:
  TestSupport::TTempFolder Temp{"zubq-program"};
  THome Home{Temp.Path()};
  const std::string& Dir = Home.Dir;

  void SetUp() override { Harness::Start(); }

  pid_t Start(const std::vector<std::string>& Arguments, const std::string& Log, const TEnv& Extra = {},
              const std::string& Program = ZUBQ_PROGRAM_PATH) {
    return Home.Start(Program, Arguments, Log, Extra);
  }

  std::string Settings() const { return ReadFile(Dir + "/registry/HKCU.reg"); }

  std::string MakeDocument(const std::string& Name, const std::string& Text) const {
    const std::string Path = Dir + "/docs/" + Name;
    std::ofstream(Path) << Text;
    return Path;
  }

  // A program folder holding the program with its libraries and, when Engine names one, that engine library as
  // the one it loads.
  std::string ProgramFolderWith(const std::string& Engine) const {
    const std::string Folder = Dir + "/program";
    fs::create_directories(Folder);
    const fs::path Program(ZUBQ_PROGRAM_PATH);
    for (const fs::directory_entry& E : fs::directory_iterator(Program.parent_path())) {
      const std::string Name = E.path().filename().string();
      const bool Library = Name.rfind("lib", 0) == 0 && Name.find(".so") != std::string::npos;
      if (E.path() == Program || (Library && Name.rfind("libzubvalidator", 0) != 0)) {
        std::error_code Error;
        fs::create_hard_link(E.path(), Folder + "/" + Name, Error);
        if (Error) {
          fs::copy_file(E.path(), Folder + "/" + Name, fs::copy_options::overwrite_existing);
        }
      }
    }
    const std::string Copy = Folder + "/" + Program.filename().string();
    if (!Engine.empty()) {
      fs::copy_file(Program.parent_path() / Engine, Folder + "/libzubvalidatorV60.so",
                    fs::copy_options::overwrite_existing);
    }
    return Copy;
  }
};

TEST_F(ProgramTest, FirstInstanceGoesIdleAndClosesWithItsSettingsStored) {
  const pid_t First = Start({}, "first.txt");
  ASSERT_GT(First, 0);
  const HWND Form = WaitForMainWindow();
  ASSERT_NE(Form, 0) << Home.Output("first.txt");
  EXPECT_NE(Caption(Form).find("ZUB Quillon"), std::string::npos) << Caption(Form);
  ASSERT_TRUE(PostMessage(Form, WM_CLOSE, 0, 0));
  EXPECT_EQ(WaitForExit(First), 0) << Home.Output("first.txt");
  EXPECT_NE(Settings().find("Editor\\Interface"), std::string::npos);
  // A first run offers the Getting Started page; without a screen the question takes its default, Yes.
  EXPECT_NE(ReadFile(Dir + "/shellexecute.log").find("gettingstarted.html"), std::string::npos);
}

TEST_F(ProgramTest, SecondInstanceHandsItsNamesToTheFirstAndEndsWithSeven) {
  const std::string A = MakeDocument("first page.html", "<p>one</p>\n");
  const std::string B = MakeDocument("second sheet.css", "p { color: red }\n");
  const pid_t First = Start({}, "first.txt");
  const HWND Form = WaitForMainWindow();
  ASSERT_NE(Form, 0) << Home.Output("first.txt");
  ASSERT_TRUE(HandOverWithoutAsking(Home));

  const pid_t Second = Start({A, B}, "second.txt");
  EXPECT_EQ(WaitForExit(Second), 7) << Home.Output("second.txt");
  // The last name handed over is the one shown.
  EXPECT_TRUE(WaitForCaption(Form, "second sheet.css")) << Caption(Form);

  // Without arguments the second instance only brings the first forward.
  EXPECT_EQ(WaitForExit(Start({}, "third.txt")), 7) << Home.Output("third.txt");
  EXPECT_TRUE(WaitForCaption(Form, "second sheet.css")) << Caption(Form);

  ASSERT_TRUE(PostMessage(Form, WM_CLOSE, 0, 0));
  EXPECT_EQ(WaitForExit(First), 0) << Home.Output("first.txt");
  // Both documents were open at the close: the recent list holds both.
  const std::string Stored = Settings();
  EXPECT_NE(Stored.find("first page.html"), std::string::npos);
  EXPECT_NE(Stored.find("second sheet.css"), std::string::npos);
}

TEST_F(ProgramTest, TerminationSignalClosesLikeTheCloseCommand) {
  const pid_t First = Start({}, "first.txt");
  ASSERT_NE(WaitForMainWindow(), 0) << Home.Output("first.txt");
  ASSERT_EQ(::kill(First, SIGTERM), 0);
  EXPECT_EQ(WaitForExit(First), 0) << Home.Output("first.txt");
  EXPECT_NE(Settings().find("Editor\\Interface"), std::string::npos);
}

// Whether the process has started a helper process of the browser engine (its parent is the process).
bool HasBrowserEngineChild(pid_t Pid) {
  std::error_code Error;
  for (const fs::directory_entry& E : fs::directory_iterator("/proc", Error)) {
    const std::string Stat = ReadFile(E.path().string() + "/stat");
    // "pid (name) state ppid ...": the name may hold blanks, the last ')' ends it.
    const std::size_t NameEnd = Stat.rfind(')');
    if (NameEnd == std::string::npos || Stat.find("(QtWebEngine") == std::string::npos) {
      continue;
    }
    std::istringstream Rest(Stat.substr(NameEnd + 1));
    std::string State;
    pid_t Parent = 0;
    if (Rest >> State >> Parent && Parent == Pid) {
      return true;
    }
  }
  return false;
}

// A browser pane restored from the stored layout starts its engine once the window is usable, and the program
// still ends with its own exit code: the engine's views go while the toolkit stands, not after it.
TEST_F(ProgramTest, ExitAfterTheBrowserPaneWasShownKeepsTheExitCode) {
  const pid_t First = Start({}, "first.txt");
  HWND Form = WaitForMainWindow();
  ASSERT_NE(Form, 0) << Home.Output("first.txt");
  ASSERT_TRUE(PostMessage(Form, WM_CLOSE, 0, 0));
  ASSERT_EQ(WaitForExit(First), 0) << Home.Output("first.txt");
  ASSERT_TRUE(SetBrowserPaneStored(Home, true));

  const std::string Page = MakeDocument("page.html", "<p>shown in the pane</p>\n");
  const pid_t Second = Start({Page}, "second.txt");
  Form = WaitForMainWindow();
  ASSERT_NE(Form, 0) << Home.Output("second.txt");
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!HasBrowserEngineChild(Second) && std::chrono::steady_clock::now() < Limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!HasBrowserEngineChild(Second)) {
    PostMessage(Form, WM_CLOSE, 0, 0);
    (void)WaitForExit(Second);
    GTEST_SKIP() << "the browser engine did not start here: " << Home.Output("second.txt");
  }
  ASSERT_TRUE(PostMessage(Form, WM_CLOSE, 0, 0));
  EXPECT_EQ(WaitForExit(Second), 0) << Home.Output("second.txt");
}

// The start-up's update check waits for a server that takes the request and never answers: the window's messages
// go on meanwhile, so a termination signal closes the program as at any other time, with its settings saved.
TEST_F(ProgramTest, TerminationSignalDuringTheStartUpUpdateCheckClosesWithSettingsSaved) {
  std::atomic<bool> Release{false};
  NetTest::TServer* Self = nullptr;
  NetTest::TServer Server([&](NetTest::TConn& Conn, int) {
    Self->Record(Conn.ReadRequest());
    while (!Release.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  Self = &Server;
  {
    // The last check lies far back: the check is due, and the start-up asks (without a screen: Yes).
    setenv("ZUBQ_REGISTRY_DIR", (Dir + "/registry").c_str(), 1);
    RegistryResetForTests();
    TRegistry Reg;
    Reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(Reg.OpenKey(std::string(SETTINGS_ROOT) + "\\Control", true));
    Reg.WriteInteger("LastUpdateCheck", 1);
  }
  const pid_t First = Start({}, "first.txt", {{"ZUBQ_UPDATE_URL", "http://127.0.0.1:" + Server.PortStr()}});
  ASSERT_GT(First, 0);
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Server.Requests().empty() && std::chrono::steady_clock::now() < Limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(Server.Requests().empty()) << Home.Output("first.txt");
  EXPECT_NE(Server.Requests()[0].find("GET /php/updatecheck.php3?"), std::string::npos);
  ASSERT_EQ(::kill(First, SIGTERM), 0);
  EXPECT_EQ(WaitForExit(First), 0) << Home.Output("first.txt");
  Release = true;
  EXPECT_NE(Settings().find("Editor\\Interface"), std::string::npos);
}

// A termination signal while the start shows the box about a damaged validator configuration (before the main
// window exists) ends the box and the program cleanly.
TEST_F(ProgramTest, TerminationSignalWhileTheStartTellsOfADamagedConfigurationEndsCleanly) {
  const std::string Config = Dir + "/registry/zubvalidator.cfg";
  std::ofstream(Config, std::ios::binary) << "[Options]\nnonsense line\n";
  const pid_t First = Start({}, "first.txt");
  ASSERT_GT(First, 0);
  // The damaged file is copied aside just before the box shows.
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(Config + ".damaged") && std::chrono::steady_clock::now() < Limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(fs::exists(Config + ".damaged")) << Home.Output("first.txt");
  ASSERT_EQ(::kill(First, SIGTERM), 0);
  EXPECT_EQ(WaitForExit(First), 0) << Home.Output("first.txt");
  EXPECT_EQ(FindWindow(MESSAGE_WINDOW_CLASS, MESSAGE_WINDOW_CAPTION), 0);
}

TEST_F(ProgramTest, RemovingTheAssociationsEndsWithSixAndWritesNoSettings) {
  for (const char* Switch : {"-x", "-Xall"}) {
    EXPECT_EQ(WaitForExit(Start({Switch}, "x.txt")), 6) << Switch << ": " << Home.Output("x.txt");
    EXPECT_EQ(Settings().find("Editor\\Interface"), std::string::npos) << Switch;
    EXPECT_EQ(FindWindow(MESSAGE_WINDOW_CLASS, MESSAGE_WINDOW_CAPTION), 0);
  }
}

TEST_F(ProgramTest, EngineFaultsEndWithTheirOwnCodes) {
  struct TCase {
    const char* Name;
    const char* Engine;  // the library placed beside a copy of the program; "" for none, nullptr for the built one
    TEnv Extra;
    int Code;
    bool InBuiltFolder = false;  // started with the built program's folder, which holds an engine, as its working one
  };
  const std::vector<TCase> Cases = {
      {"missing", "", {}, 8},
      // Libraries are looked for beside the program, never in the folder a user happens to start it from.
      {"missing, started from a folder holding one", "", {}, 8, true},
      {"entry point missing", "libzubvalidatorV60_missing.so", {}, 9},
      {"too old", nullptr, {{"ZUBQ_ENGINE_VERSION", "1"}}, 11},
      {"settings store read-only", nullptr, {{"ZUBQ_REGISTRY_READONLY", "HKCU"}}, 1},
  };
  const fs::path Working = fs::current_path();
  for (const TCase& C : Cases) {
    fs::remove_all(Dir + "/program");
    const std::string Program = C.Engine ? ProgramFolderWith(C.Engine) : std::string(ZUBQ_PROGRAM_PATH);
    fs::current_path(C.InBuiltFolder ? fs::path(ZUBQ_PROGRAM_PATH).parent_path() : Working);
    EXPECT_EQ(WaitForExit(Start({}, "run.txt", C.Extra, Program)), C.Code) << C.Name << ": " << Home.Output("run.txt");
    fs::current_path(Working);
    EXPECT_EQ(FindWindow(MESSAGE_WINDOW_CLASS, MESSAGE_WINDOW_CAPTION), 0) << C.Name;
  }
}

// A peer that holds the engine's options window open until it is closed.
TEST(ProgramTestPeer, HoldEngineOptionsWindow) {
  if (std::getenv(PeerRoleVar) == nullptr) {
    GTEST_SKIP() << "runs only as a peer process";
  }
  Harness::Start();
  WNDCLASS Class{};
  Class.lpfnWndProc = DefWindowProc;
  Class.lpszClassName = "TValOptionsForm";
  RegisterClass(&Class);
  const HWND Window = CreateWindowEx(0, "TValOptionsForm", "Validator Engine Options (Validator/Logging/Tools/Network)",
                                     WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, 0, 0, nullptr);
  ASSERT_NE(Window, 0);
  ShowWindow(Window, SW_SHOW);
  std::ofstream(std::string(std::getenv(PeerRoleVar))) << "ready";
  MSG Msg;
  while (IsWindow(Window) && GetMessage(&Msg, 0, 0, 0) > 0) {
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
  }
}

TEST_F(ProgramTest, AnOpenEngineOptionsWindowElsewhereEndsWithTen) {
  const std::string Ready = Dir + "/peer-ready";
  TestSupport::TPeerProcess Peer = TestSupport::StartPeerProcess("ProgramTestPeer.HoldEngineOptionsWindow",
                                                                 {{PeerRoleVar, Ready}}, Dir + "/peer.txt");
  ASSERT_GT(Peer.Pid, 0);
  struct TEnd {
    pid_t Pid;
    ~TEnd() {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, nullptr, 0);
    }
  } End{Peer.Pid};
  ASSERT_TRUE(Harness::RunUntil([&] { return fs::exists(Ready); }, 20000)) << ReadFile(Dir + "/peer.txt");
  EXPECT_EQ(WaitForExit(Start({}, "run.txt")), 10) << Home.Output("run.txt");
  EXPECT_EQ(Settings().find("Editor\\Interface"), std::string::npos);
}

}  // namespace
