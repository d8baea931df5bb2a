// Tests of ShellExecute (recorded and real), special folders, the user's name and the environment.
#include "platform/rtl/FileUtils.h"
#include "platform/win/Clock.h"
#include "platform/win/Shell.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Remembers environment variables and puts them back at the end of a test.
class TEnvGuard {
public:
  // Copies the value at once, because the pointer from getenv may not outlive a later setenv. The
  // guard changes nothing itself, so a test must create it before its first setenv or unsetenv.
  explicit TEnvGuard(std::initializer_list<const char*> Names) {
    for (const char* N : Names) {
      const char* V = std::getenv(N);
      Saved.push_back({N, V != nullptr, V ? V : ""});
    }
  }
  // Runs on an early return from a failed ASSERT as well, so changed variables don't leak into
  // later tests in the same process.
  ~TEnvGuard() {
    for (const TSaved& S : Saved) {
      if (S.Had) {
        setenv(S.Name.c_str(), S.Value.c_str(), 1);
      } else {
        // A variable that was unset is removed, not set to an empty string: the code under test
        // treats the two differently.
        unsetenv(S.Name.c_str());
      }
    }
  }

private:
  // Had tells an unset variable from one set to nothing; Value is empty in both cases.
  struct TSaved {
    std::string Name;
    bool Had;
    std::string Value;
  };
  std::vector<TSaved> Saved;
};

class ShellTest : public ::testing::Test {
protected:
  TestSupport::TTempFolder Temp{"zubq-shell"};
  void SetUp() override {
    Root = Temp.Path();
    ClearShellExecuteRecords();
  }
  // Recording outlives the fixture object, so it is switched off even after a failed test.
  // Otherwise StartsAProgramWithParametersInItsFolder could get a record instead of a running
  // program.
  void TearDown() override { SetShellExecuteRecording(false); }
  // The stream is a temporary that closes at the end of its statement, so the content is on disk
  // and no write handle is left open when the file is opened or run.
  void WriteFile(const std::string& Path, const std::string& Content, bool Executable = false) {
    std::ofstream(Path, std::ios::binary) << Content;
    if (Executable) {
      chmod(Path.c_str(), 0755);
    }
  }
  std::string Root;
};
}  // namespace

TEST_F(ShellTest, CallsAreRecordedNotRun) {
  SetShellExecuteRecording(true);
  WriteFile(Root + "/page.html", "<p>");
  WriteFile(Root + "/tool.sh", "#!/bin/sh\n", true);
  ASSERT_TRUE(CreateDir(Root + "/folder"));
  // The first four fields go into the call and the rest are compared with its record. Action,
  // Program and Arguments stay empty where the call is refused.
  struct TCase {
    const char* Operation;
    std::string File;
    const char* Parameters;
    std::string Directory;
    int Result;
    const char* Action;
    std::string Program;
    std::vector<std::string> Arguments;
  };
  // A null operation acts like "open", and a relative file is joined to the directory. An
  // executable file is spawned with its parameter string split: -x "two words" last becomes three
  // arguments, the quotes gone. A missing file in an existing folder gives ERROR_FILE_NOT_FOUND,
  // but a missing folder gives ERROR_PATH_NOT_FOUND.
  const TCase Cases[] = {
      {"open", "http://example.com/a?b=1", "", "", 42, "xdg-open", "xdg-open", {"http://example.com/a?b=1"}},
      {nullptr, "mailto:x@example.com", "", "", 42, "xdg-open", "xdg-open", {"mailto:x@example.com"}},
      {"open", Root + "/page.html", "", "", 42, "xdg-open", "xdg-open", {Root + "/page.html"}},
      {"open", "page.html", "", Root, 42, "xdg-open", "xdg-open", {Root + "/page.html"}},
      {"open", "tool.sh", "-x \"two words\" last", Root, 42, "spawn", Root + "/tool.sh",
       {"-x", "two words", "last"}},
      {"explore", Root + "/folder", "", "", 42, "xdg-open", "xdg-open", {Root + "/folder"}},
      {"open", Root + "/missing.html", "", "", ERROR_FILE_NOT_FOUND, "", "", {}},
      {"open", Root + "/nodir/missing.html", "", "", ERROR_PATH_NOT_FOUND, "", "", {}},
      {"open", "page.html", "", Root + "/nodir", ERROR_PATH_NOT_FOUND, "", "", {}},
      {"print", Root + "/page.html", "", "", SE_ERR_NOASSOC, "", "", {}},
      {"explore", Root + "/page.html", "", "", SE_ERR_NOASSOC, "", "", {}},
      {"open", "", "", "", ERROR_FILE_NOT_FOUND, "", "", {}},
  };
  for (const TCase& C : Cases) {
    // Without this the records of earlier cases would add up, and the check for exactly one record
    // would fail from the second case on.
    ClearShellExecuteRecords();
    const int R = ShellExecuteResult(
        ShellExecute(0, C.Operation, C.File.c_str(), C.Parameters, C.Directory.c_str(), SW_SHOWNORMAL));
    EXPECT_EQ(R, C.Result) << C.File;
    const auto Records = ShellExecuteRecords();
    // Refused calls must leave a record too. This is an ASSERT because the lines below read
    // Records[0].
    ASSERT_EQ(Records.size(), 1u) << C.File;
    EXPECT_EQ(Records[0].Action, C.Action) << C.File;
    EXPECT_EQ(Records[0].Program, C.Program) << C.File;
    EXPECT_EQ(Records[0].Arguments, C.Arguments) << C.File;
    EXPECT_EQ(Records[0].Result, C.Result) << C.File;
    EXPECT_EQ(Records[0].ShowCmd, SW_SHOWNORMAL);
  }
}

TEST_F(ShellTest, LogVariableRecordsIntoAFile) {
  TEnvGuard Env({"ZUBQ_SHELLEXECUTE_LOG"});
  const std::string Log = Root + "/calls.log";
  // The variable alone turns recording on; SetShellExecuteRecording is not called in this test.
  setenv("ZUBQ_SHELLEXECUTE_LOG", Log.c_str(), 1);
  EXPECT_TRUE(ShellExecuteRecording());
  // By the Windows convention a result above 32 means success, and smaller values are error codes.
  EXPECT_GT(ShellExecuteResult(ShellExecute(0, "open", "https://example.org", nullptr, nullptr, SW_SHOW)), 32);
  EXPECT_EQ(ShellExecuteResult(ShellExecute(0, "edit", "https://example.org", nullptr, nullptr, SW_SHOW)),
            SE_ERR_NOASSOC);
  std::ifstream In(Log);
  std::string L1;
  std::string L2;
  std::getline(In, L1);
  std::getline(In, L2);
  // The fields are operation, file, parameters, directory, show command, action and result, split
  // by tabs. The null parameters and directory become empty fields, hence three tabs in a row; 5
  // is SW_SHOW.
  EXPECT_EQ(L1, "open\thttps://example.org\t\t\t5\txdg-open\t42");
  // The refused call is logged as well, with an empty action and 31, the value of SE_ERR_NOASSOC.
  EXPECT_EQ(L2, "edit\thttps://example.org\t\t\t5\t\t31");
}

TEST_F(ShellTest, StartsAProgramWithParametersInItsFolder) {
  const std::string Out = Root + "/out.txt";
  // The script writes to out.tmp and renames it when done, so the wait below can't see a
  // half-written out.txt. Both names are relative and land in Root only if the program was started
  // in that folder.
  WriteFile(Root + "/tool.sh", "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > out.tmp\nmv out.tmp out.txt\n",
            true);
  const int R = ShellExecuteResult(
      ShellExecute(0, "open", (Root + "/tool.sh").c_str(), "one \"two three\"", Root.c_str(), SW_HIDE));
  // Stops here on a failed start, which would otherwise use up the whole wait below.
  ASSERT_GT(R, 32);
  // The program runs on its own; give it a while (on the real clock) to write its answer, generously: a busy
  // machine may take seconds to start a shell.
  for (int I = 0; I < 6000 && access(Out.c_str(), F_OK) != 0; ++I) {
    // 6000 rounds of 10 ms give the program about a minute; after that the comparison below fails
    // on an empty text.
    Sleep(10);
  }
  std::ifstream In(Out);
  std::string Text((std::istreambuf_iterator<char>(In)), {});
  EXPECT_EQ(Text, Root + "\n[one]\n[two three]\n");

  EXPECT_EQ(ShellExecuteResult(ShellExecute(0, "open", (Root + "/missing").c_str(), nullptr, nullptr, SW_SHOW)),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(ShellTest, SpecialFoldersFollowTheXdgFolders) {
  TEnvGuard Env({"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"});
  setenv("HOME", Root.c_str(), 1);
  // With these two unset, the defaults under HOME apply (.config and .local/share), while the
  // cache folder shows a set variable being used.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  setenv("XDG_CACHE_HOME", (Root + "/cache").c_str(), 1);
  ASSERT_TRUE(ForceDirectories(Root + "/.config"));
  // Covers both ways of writing an entry: $HOME has to be expanded, and the slash at the end of
  // Dokumente/ dropped. Templates has no entry and falls back to its default name under HOME.
  WriteFile(Root + "/.config/user-dirs.dirs",
            "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
            "XDG_DOCUMENTS_DIR=\"" + Root + "/Dokumente/\"\n");
  struct TCase {
    int Csidl;
    std::string Expected;
  };
  // An empty path means that the folder has no counterpart here. The paths are worked out without
  // the folders having to exist: Dokumente is first created further down.
  const TCase Cases[] = {
      {CSIDL_DESKTOP, Root + "/Schreibtisch"},
      {CSIDL_DESKTOPDIRECTORY, Root + "/Schreibtisch"},
      {CSIDL_PERSONAL, Root + "/Dokumente"},
      {CSIDL_TEMPLATES, Root + "/Templates"},
      {CSIDL_APPDATA, Root + "/.config"},
      {CSIDL_LOCAL_APPDATA, Root + "/.local/share"},
      {CSIDL_INTERNET_CACHE, Root + "/cache"},
      {CSIDL_PROFILE, Root},
      {CSIDL_PROGRAMS, Root + "/.local/share/applications"},
      {CSIDL_WINDOWS, Root + "/.local/share"},
      {CSIDL_SYSTEM, Root + "/.local/lib"},
      {CSIDL_PROGRAM_FILES, Root + "/.local/opt"},
      {CSIDL_STARTMENU, ""},
      {CSIDL_DRIVES, ""},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(SpecialFolderPath(C.Csidl), C.Expected) << C.Csidl;
  }

  char Path[MAX_PATH];
  EXPECT_FALSE(SHGetSpecialFolderPath(0, Path, CSIDL_PERSONAL, FALSE));  // does not exist yet
  EXPECT_STREQ(Path, "");
  // Creates the folder, so the check without creation must come before this line, and the ID list
  // lookup below relies on it.
  EXPECT_TRUE(SHGetSpecialFolderPath(0, Path, CSIDL_PERSONAL, TRUE));
  EXPECT_EQ(std::string(Path), Root + "/Dokumente");
  EXPECT_TRUE(DirectoryExists(Path));
  EXPECT_TRUE(SHGetSpecialFolderPath(0, Path, CSIDL_APPDATA, FALSE));
  // Asking for creation doesn't help where there is no path to create.
  EXPECT_FALSE(SHGetSpecialFolderPath(0, Path, CSIDL_STARTMENU, TRUE));

  LPITEMIDLIST Pidl = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(0, CSIDL_PERSONAL, &Pidl), S_OK);
  ASSERT_TRUE(SHGetPathFromIDList(Pidl, Path));
  EXPECT_EQ(std::string(Path), Root + "/Dokumente");
  ILFree(Pidl);
  // Templates was never created, so the lookup fails. It must also reset Pidl, which still holds
  // the pointer freed above.
  EXPECT_EQ(SHGetSpecialFolderLocation(0, CSIDL_TEMPLATES, &Pidl), E_FAIL);
  EXPECT_EQ(Pidl, nullptr);
}

TEST(Environment, ExpandEnvironmentStrings) {
  TEnvGuard Env({"ZUBQ_A", "ZUBQ_B"});
  setenv("ZUBQ_A", "alpha", 1);
  setenv("ZUBQ_B", "", 1);
  struct TCase {
    const char* Source;
    const char* Expected;
  };
  // A variable set to nothing expands to nothing, while an unknown name stays with its percent
  // signs. The closing percent sign of an unknown name may open the next one: in
  // %ZUBQ_UNKNOWN%ZUBQ_A% the second sign starts %ZUBQ_A%, which gives %ZUBQ_UNKNOWN followed by
  // alpha.
  const TCase Cases[] = {
      {"%ZUBQ_A%", "alpha"},
      {"x%ZUBQ_A%y%ZUBQ_A%", "xalphayalpha"},
      {"[%ZUBQ_B%]", "[]"},
      {"%zubq_a%", "alpha"},  // names are matched without regard to case when needed
      {"%ZUBQ_UNKNOWN%", "%ZUBQ_UNKNOWN%"},
      {"%ZUBQ_UNKNOWN%ZUBQ_A%", "%ZUBQ_UNKNOWNalpha"},
      {"100% sure", "100% sure"},
      {"%%", "%%"},
      {"", ""},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(ExpandEnvironmentString(C.Source), C.Expected) << C.Source;
  }
  EXPECT_EQ(ExpandEnvironmentStrings("%ZUBQ_A%!", nullptr, 0), 7u);  // "alpha!" and the null
  char Small[4] = "old";
  // The needed size is returned here too, so a caller detects the short buffer by 7 being greater
  // than 4.
  EXPECT_EQ(ExpandEnvironmentStrings("%ZUBQ_A%!", Small, sizeof(Small)), 7u);
  EXPECT_STREQ(Small, "old");  // untouched when too small
  char Buf[16];
  EXPECT_EQ(ExpandEnvironmentStrings("%ZUBQ_A%!", Buf, sizeof(Buf)), 7u);
  EXPECT_STREQ(Buf, "alpha!");
}

TEST(Environment, VariablesUserNameAndPlatformNames) {
  TEnvGuard Env({"ZUBQ_A", "TEMP", "ZUBQ_TEMP"});
  setenv("ZUBQ_A", "alpha", 1);
  char Buf[64];
  EXPECT_EQ(GetEnvironmentVariable("ZUBQ_A", Buf, sizeof(Buf)), 5u);
  EXPECT_STREQ(Buf, "alpha");
  // On success the count leaves out the null (5 for alpha), but for a short buffer it includes it
  // (6). A result above the buffer size therefore means that nothing usable was delivered.
  EXPECT_EQ(GetEnvironmentVariable("ZUBQ_A", Buf, 3), 6u);
  EXPECT_EQ(GetEnvironmentVariable("ZUBQ_NOT_SET", Buf, sizeof(Buf)), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
  // A null value deletes the variable; the string overload below then returns an empty string.
  EXPECT_TRUE(SetEnvironmentVariable("ZUBQ_A", nullptr));
  EXPECT_EQ(GetEnvironmentVariable(std::string("ZUBQ_A")), "");

  // TEMP stands for the temporary folder when the environment does not say otherwise.
  unsetenv("TEMP");
  setenv("ZUBQ_TEMP", "/tmp/zubq-env-temp", 1);
  EXPECT_EQ(ExpandEnvironmentString("%TEMP%\\x"), "/tmp/zubq-env-temp\\x");
  // Clears away the folder if the expansion created it; if there is none, the call fails without
  // effect.
  rmdir("/tmp/zubq-env-temp");

  const passwd* Pw = getpwuid(geteuid());
  ASSERT_NE(Pw, nullptr);
  char Name[256];
  DWORD Size = sizeof(Name);
  ASSERT_TRUE(GetUserName(Name, &Size));
  EXPECT_STREQ(Name, Pw->pw_name);
  EXPECT_EQ(Size, std::strlen(Pw->pw_name) + 1);
  // Size is the capacity going in and the needed length with the null coming out. One byte holds
  // just the null, so the name can't fit.
  Size = 1;
  EXPECT_FALSE(GetUserName(Name, &Size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(Size, std::strlen(Pw->pw_name) + 1);
}

// The session bus counts as reachable where the bus library could reach or start one: an address set, the user's
// bus socket, or an executable launcher in the launcher folder or on the search path.
TEST(Environment, SessionBusReachableOnlyWhereTheBusLibraryCouldReachOne) {
  TestSupport::TTempFolder Temp{"zubq-bus"};
  const std::string Root = Temp.Path();
  // The run folders serve as runtime folders and the bin folders as launcher folders or search
  // path entries, each prepared in a different state below.
  for (const char* Dir : {"/run-socket", "/run-file", "/run-empty", "/bin-launcher", "/bin-plain", "/bin-empty"}) {
    ASSERT_EQ(mkdir((Root + Dir).c_str(), 0700), 0);
  }
  const int Socket = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Socket, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  const std::string SocketPath = Root + "/run-socket/bus";
  // sun_path is a short fixed array; the strict comparison leaves room for the null that strcpy
  // adds.
  ASSERT_LT(SocketPath.size(), sizeof(Address.sun_path));
  std::strcpy(Address.sun_path, SocketPath.c_str());
  // Binding creates the socket file. Nothing listens on it, so the check has to go by the kind of
  // file and not by a connection.
  ASSERT_EQ(bind(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)), 0);
  std::ofstream(Root + "/run-file/bus") << "not a socket";
  std::ofstream(Root + "/bin-launcher/dbus-launch") << "#!/bin/sh\n";
  ASSERT_EQ(chmod((Root + "/bin-launcher/dbus-launch").c_str(), 0700), 0);
  std::ofstream(Root + "/bin-plain/dbus-launch") << "not executable";
  const std::string Empty = Root + "/bin-empty";
  // The launcher that can't be executed comes first, so the search must go on past it to the next
  // folder.
  const std::string SearchPath = Root + "/bin-plain:" + Root + "/bin-launcher";
  struct TCase {
    const char* Address;
    std::string RuntimeDir, Path, LauncherDir;
    bool Reachable;
  };
  // A null address means unset and leads on to the socket and launcher checks, whereas a set
  // address, even an empty one, decides at once. A plain file named bus doesn't count as a socket,
  // and the empty entry in "::" yields no launcher.
  const TCase Cases[] = {
      {"unix:path=/nowhere", Root + "/run-empty", Empty, Empty, true},
      {"", Root + "/run-empty", Empty, Empty, true},  // set to nothing: used as it stands, never launched
      {nullptr, Root + "/run-socket", Empty, Empty, true},
      {nullptr, Root + "/run-file", Empty, Empty, false},
      {nullptr, Root + "/run-empty", Empty, Root + "/bin-launcher", true},
      {nullptr, Root + "/run-empty", Empty, Root + "/bin-plain", false},
      {nullptr, Root + "/run-empty", SearchPath, Empty, true},
      {nullptr, Root + "/run-empty", Root + "/bin-plain::" + Empty, Empty, false},
      {nullptr, "", Empty, Empty, false},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(SessionBusReachable(C.Address, C.RuntimeDir.c_str(), C.Path.c_str(), C.LauncherDir.c_str()),
              C.Reachable)
        << (C.Address ? C.Address : "(unset)") << " | " << C.RuntimeDir << " | " << C.Path << " | " << C.LauncherDir;
  }
  close(Socket);
}
