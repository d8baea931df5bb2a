// The install as a user gets it: the build installed with cmake --install into a fresh prefix, the layout of the
// program's folder, its link, desktop entry and icons, and the installed program started through its link by a user
// who cannot write the prefix, with a home of its own: it validates a page in a batch run, keeps everything it
// writes in that home and ends with 0.
#include "core/Batchwizclass.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The user the superuser runs the program as: nobody, who owns nothing of the prefix.
constexpr uid_t OtherUser = 65534;

std::string ReadFile(const std::string& Name) {
  std::ifstream F(Name, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// The exit code once the process has ended, -1 when it ended by a signal, -2 while it runs after Limit.
int WaitForEnd(pid_t Pid, std::chrono::milliseconds Limit) {
  const auto End = std::chrono::steady_clock::now() + Limit;
  do {
    int Status = 0;
    if (::waitpid(Pid, &Status, WNOHANG) == Pid) {
      return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < End);
  return -2;
}

// A process that ends at the latest with the object.
struct TChild {
  pid_t Pid = -1;
  ~TChild() {
    if (Pid > 0 && WaitForEnd(Pid, 0ms) == -2) {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, nullptr, 0);
    }
  }
};

// Runs Args with the output into Log, in this process's environment but for HOME and the desktop's data folders
// (the program's run sees only the system's: the install's entry takes its types from the same shared MIME
// database): the exit code, or -1.
int RunToEnd(std::vector<std::string> Args, const std::string& Log, const std::string& Home) {
  std::vector<char*> ArgP;
  for (std::string& A : Args) {
    ArgP.push_back(A.data());
  }
  ArgP.push_back(nullptr);
  std::vector<std::string> Env = {"HOME=" + Home};
  for (char** E = environ; *E != nullptr; ++E) {
    const std::string Entry = *E;
    if (Entry.rfind("HOME=", 0) != 0 && Entry.rfind("XDG_DATA_", 0) != 0) {
      Env.push_back(Entry);
    }
  }
  std::vector<char*> EnvP;
  for (std::string& E : Env) {
    EnvP.push_back(E.data());
  }
  EnvP.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 1, Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&Actions, 1, 2);
  TChild Child;
  const bool Started = posix_spawn(&Child.Pid, ArgP[0], &Actions, nullptr, ArgP.data(), EnvP.data()) == 0;
  posix_spawn_file_actions_destroy(&Actions);
  const int Result = Started ? WaitForEnd(Child.Pid, 120s) : -1;
  return Result == -2 ? -1 : Result;
}

constexpr fs::perms ReadableFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms ReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

// Sets the mode of every folder under Root (Root included).
void SetFolderModes(const std::string& Root, fs::perms Mode) {
  std::error_code Ignored;
  fs::permissions(Root, Mode, Ignored);
  for (auto It = fs::recursive_directory_iterator(Root, Ignored); It != fs::recursive_directory_iterator();
       It.increment(Ignored)) {
    if (It->is_directory(Ignored) && !It->is_symlink(Ignored)) {
      fs::permissions(It->path(), Mode, Ignored);
    }
  }
}

// No installed file names the folders the build was made from (with the build's relative paths).
void ExpectNoBuildPath(const std::string& Prefix) {
#ifdef ZUBQ_RELATIVE_PATHS
  for (const fs::directory_entry& E : fs::recursive_directory_iterator(Prefix)) {
    if (E.is_regular_file() && !E.is_symlink()) {
      const std::string Image = ReadFile(E.path().string());
      for (const std::string& Folder : {std::string(ZUBQ_SOURCE_DIR), std::string(ZUBQ_BINARY_DIR)}) {
        EXPECT_FALSE(Contains(Image, Folder + "/")) << E.path() << " names " << Folder;
      }
    }
  }
#else
  (void)Prefix;
#endif
}

// The ELF file's section names; empty for a file that is not a 64-bit ELF file.
std::set<std::string> SectionNames(const std::string& Image) {
  std::set<std::string> Names;
  auto Get = [&](std::size_t At, std::size_t Size) -> std::uint64_t {
    std::uint64_t Value = 0;
    for (std::size_t I = Size; I-- > 0;) {
      Value = (Value << 8) | static_cast<unsigned char>(Image[At + I]);
    }
    return Value;
  };
  if (Image.size() < 64 ||
      Image.compare(0, 4,
                    "\x7f"
                    "ELF") != 0 ||
      Image[4] != 2) {
    return Names;
  }
  const std::uint64_t Table = Get(0x28, 8), EntrySize = Get(0x3A, 2), Count = Get(0x3C, 2), Strings = Get(0x3E, 2);
  auto Header = [&](std::uint64_t I) { return Table + I * EntrySize; };
  if (Strings >= Count || Header(Count) > Image.size()) {
    return Names;
  }
  const std::uint64_t NamesAt = Get(Header(Strings) + 0x18, 8);
  for (std::uint64_t I = 0; I < Count; ++I) {
    const std::uint64_t Name = NamesAt + Get(Header(I), 4);
    if (Name < Image.size()) {
      Names.insert(Image.c_str() + Name);
    }
  }
  return Names;
}

// The build installed into <Root>/prefix; the program is run by a user who cannot write the prefix: the superuser
// runs it as nobody, another user takes write permission away from the prefix's folders for the run.
class Installed : public ::testing::Test {
protected:
  TestSupport::TTempFolder Root{"zubq-install"};
  // The prefix as the program sees its own folder: every link on the way resolved.
  const std::string Prefix = fs::canonical(Root.Path()).string() + "/prefix";
  const std::string ProgramFolder = Prefix + "/lib/zubquillon";
  const std::string Home = Root / "home";
  const std::string Runtime = Root / "runtime";
  const std::string Site = Root / "site";
  const bool AsOtherUser = ::geteuid() == 0;

  void SetUp() override {
    // Other users reach the prefix and the pages.
    fs::permissions(Root.Path(), ReadableFolder);
    for (const std::string& Folder : {Home, Runtime, Site}) {
      fs::create_directories(Folder);
      fs::permissions(Folder, ReadableFolder);
    }
    fs::permissions(Runtime, fs::perms::owner_all);
    if (AsOtherUser) {
      for (fs::path P = fs::path(Root.Path()).parent_path(); P != P.root_path(); P = P.parent_path()) {
        ASSERT_NE(fs::status(P).permissions() & fs::perms::others_exec, fs::perms::none)
            << P << " cannot be passed by other users: give TMPDIR a folder they can reach";
      }
      ASSERT_EQ(::chown(Home.c_str(), OtherUser, OtherUser), 0);
      ASSERT_EQ(::chown(Runtime.c_str(), OtherUser, OtherUser), 0);
    }
  }

  void TearDown() override { SetFolderModes(Prefix, ReadableFolder); }

  void Write(const std::string& Name, const std::string& Text) const {
    std::ofstream(Name, std::ios::binary) << Text;
    fs::permissions(Name,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  }

  // Starts the installed program through its link with Arguments, in a clean environment of its own (nothing of
  // the build's), from the site folder; its output goes to <Root>/output.txt.
  pid_t Start(const std::vector<std::string>& Arguments) {
    SetFolderModes(Prefix, AsOtherUser ? ReadableFolder : ReadOnlyFolder);
    std::vector<std::string> Env = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + Home, "XDG_RUNTIME_DIR=" + Runtime,
                                    "QT_QPA_PLATFORM=offscreen",
                                    // Pages the program opens in the browser (its first run's and the report) are
                                    // written down instead.
                                    "ZUBQ_SHELLEXECUTE_LOG=" + Home + "/shellexecute.log"};
    // A sanitized build's program takes the sanitizers' settings as the test does, with copies of their
    // suppression files that the program's user can read.
    for (const char* Name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
      if (const char* Value = std::getenv(Name)) {
        std::string Options = Value;
        const std::string Key = "suppressions=";
        if (const std::size_t At = Options.find(Key); At != std::string::npos) {
          const std::size_t From = At + Key.size();
          const std::size_t To = std::min(Options.find(':', From), Options.size());
          const std::string Copy = Root / (std::string(Name) + ".supp");
          Write(Copy, ReadFile(Options.substr(From, To - From)));
          Options.replace(From, To - From, Copy);
        }
        Env.push_back(std::string(Name) + "=" + Options);
      }
    }
    std::vector<std::string> Args = {"zubquillon"};
    Args.insert(Args.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> ArgP, EnvP;
    for (std::string& A : Args) {
      ArgP.push_back(A.data());
    }
    for (std::string& E : Env) {
      EnvP.push_back(E.data());
    }
    ArgP.push_back(nullptr);
    EnvP.push_back(nullptr);
    const std::string Program = Prefix + "/bin/zubquillon";
    const std::string Output = Root / "output.txt";
    const pid_t Pid = ::fork();
    if (Pid == 0) {
      // Exit codes of a child that could not start the program: 120 no output file, 121 the user could not be
      // changed, 122 the program's folder is writable after all, 123 no site folder, 124 the program would not run.
      const int Fd = ::open(Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (Fd < 0 || ::dup2(Fd, 1) < 0 || ::dup2(Fd, 2) < 0) {
        ::_exit(120);
      }
      if (AsOtherUser && (::setgroups(0, nullptr) != 0 || ::setgid(OtherUser) != 0 || ::setuid(OtherUser) != 0)) {
        ::_exit(121);
      }
      if (::access(ProgramFolder.c_str(), W_OK) == 0) {
        ::_exit(122);
      }
      if (::chdir(Site.c_str()) != 0) {
        ::_exit(123);
      }
      ::execve(Program.c_str(), ArgP.data(), EnvP.data());
      ::_exit(124);
    }
    return Pid;
  }

  std::string Output() const { return ReadFile(Root / "output.txt"); }

  void CheckLayout() const {
    // The link in bin/ is relative, so that the installed tree can move as a whole.
    const std::string Link = Prefix + "/bin/zubquillon";
    ASSERT_TRUE(fs::is_symlink(Link));
    EXPECT_EQ(fs::read_symlink(Link).string(), "../lib/zubquillon/zubquillon");
    std::vector<std::string> Files = {"zubquillon",
                                      "libzubplatform.so",
                                      "libzubplatformqt.so",
                                      "libzubplatformprint.so",
                                      "libzubvalidatorV60.so",
                                      "zubvalidator-worker",
                                      "ParserRules/html.xs",
                                      "ParserRules/css_lev2.xs",
                                      "taginsertercfg.txt",
                                      "cssinsertercfg.txt",
                                      "userinsertercfg.txt",
                                      "batchreporttemplate.css",
                                      "Documentation/gettingstarted.html",
                                      "Dictionary/American.adm",
                                      "Dictionary/BrumAdd.adm",
                                      "applicationxp.ico",
                                      "application.ico"};
#ifdef ZUBQ_INSTALLS_BROWSER_LIBRARY
    Files.push_back("libzubplatformweb.so");
#endif
    for (const std::string& File : Files) {
      EXPECT_TRUE(fs::is_regular_file(ProgramFolder + "/" + File)) << File;
    }
    for (const char* Program : {"zubquillon", "zubvalidator-worker"}) {
      EXPECT_EQ(::access((ProgramFolder + "/" + Program).c_str(), X_OK), 0) << Program;
    }
    // The print library, loaded the first time the program prints, finds everything it needs from the installed
    // folder and the system.
    const std::string Needs = Root / "print-library-needs.txt";
    ASSERT_EQ(RunToEnd({"/usr/bin/ldd", ProgramFolder + "/libzubplatformprint.so"}, Needs, Prefix), 0);
    const std::string Found = ReadFile(Needs);
    EXPECT_FALSE(Contains(Found, "not found")) << Found;
    EXPECT_TRUE(Contains(Found, "libzubplatformqt.so => " + fs::canonical(ProgramFolder).string() + "/")) << Found;
    EXPECT_TRUE(Contains(Found, "libQt6PrintSupport")) << Found;
    // Only what ships: no test programs, build tools or the tests' engine variants.
    for (const fs::directory_entry& E : fs::directory_iterator(ProgramFolder)) {
      const std::string Name = E.path().filename().string();
      EXPECT_FALSE(Contains(Name, "_test") || Contains(Name, "zubq_") || Contains(Name, "_missing")) << Name;
    }
    // The desktop's menus: the entry starts the installed program and shows the theme's icon.
    const std::string Entry = ReadFile(Prefix + "/share/applications/zubquillon.desktop");
    EXPECT_TRUE(Contains(Entry, "\nExec=" + ProgramFolder + "/zubquillon -o %f\n")) << Entry;
    EXPECT_TRUE(Contains(Entry, "\nIcon=zubquillon\n")) << Entry;
    EXPECT_TRUE(Contains(Entry, "\nMimeType=text/html;text/css;")) << Entry;
    EXPECT_TRUE(Contains(Entry, "[Desktop Action Validate]\nName=Validate using ZUB Quillon Pro\nExec=" +
                                    ProgramFolder + "/zubquillon -v %f\n"))
        << Entry;
    for (const char* Size : {"16x16", "32x32", "48x48", "256x256"}) {
      const std::string Icon = ReadFile(Prefix + "/share/icons/hicolor/" + Size + "/apps/zubquillon.png");
      EXPECT_EQ(Icon.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << Size;
    }
  }
};

TEST_F(Installed, AUserWhoCannotWriteThePrefixValidatesAPageIntoAReportInTheirHomeAndTheProgramEndsWithZero) {
  fs::create_directories(Root / "installer");
  ASSERT_EQ(RunToEnd({ZUBQ_CMAKE_COMMAND, "--install", ZUBQ_BINARY_DIR, "--prefix", Prefix}, Root / "install.txt",
                     Root / "installer"),
            0)
      << ReadFile(Root / "install.txt");
  CheckLayout();
  ExpectNoBuildPath(Prefix);

  Write(Site + "/page.html",
        "<!DOCTYPE html>\n<html lang=\"en\"><head><title>Page</title></head>\n"
        "<body><p>An unclosed <b>bold</p></body></html>\n");
  // A target list with the page as a file target to process, in the list files' own format.
  Write(Site + "/check.lst", "<ZUBBATCHWIZARDTARGETLIST>\r\nVERSION=5\r\n<TARGET>\r\nFLAGS=" +
                                 std::to_string(TARGET_DEFAULT_FLAGS | TARGET_FILE) + "\r\nTARGET=" + Site +
                                 "/page.html\r\n</TARGET>\r\n</ZUBBATCHWIZARDTARGETLIST>\r\n");
  TChild Program;
  Program.Pid = Start({"-b", Site + "/check.lst"});
  ASSERT_GT(Program.Pid, 0);

  // The run ends by opening its report.
  const std::string Opened = Home + "/shellexecute.log";
  const auto Deadline = std::chrono::steady_clock::now() + 60s;
  int Ended = -2;
  while (Ended == -2 && !Contains(ReadFile(Opened), "batchreport.html") &&
         std::chrono::steady_clock::now() < Deadline) {
    Ended = WaitForEnd(Program.Pid, 20ms);
  }
  ASSERT_EQ(Ended, -2) << "the program ended before its report was shown: " << Output();
  ASSERT_TRUE(Contains(ReadFile(Opened), "batchreport.html")) << ReadFile(Opened) << Output();

  // It runs from the prefix alone: its file, and every library of its own that it loaded (the layer through
  // RPATH, the toolkit's backend and the engine by name from its folder), are the installed ones.
  const std::string Proc = "/proc/" + std::to_string(Program.Pid);
  const std::string Folder = fs::canonical(ProgramFolder).string() + "/";
  EXPECT_EQ(fs::read_symlink(Proc + "/exe").string(), Folder + "zubquillon");
  std::istringstream Maps(ReadFile(Proc + "/maps"));
  std::set<std::string> Loaded;
  for (std::string Line; std::getline(Maps, Line);) {
    const std::size_t Path = Line.find('/');
    if (Path != std::string::npos && Contains(Line.substr(Path), "/libzub")) {
      Loaded.insert(fs::path(Line.substr(Path)).filename().string());
      EXPECT_EQ(Line.compare(Path, Folder.size(), Folder), 0) << Line;
    }
  }
  for (const char* Library : {"libzubplatform.so", "libzubplatformqt.so", "libzubvalidatorV60.so"}) {
    EXPECT_EQ(Loaded.count(Library), 1u) << Library;
  }

  // It ends as a close does (a close while the run's end is still being shown is asked again). Once a close is
  // taken the program ends with the signal's own default, so the next signal waits until an ending program has had
  // time to end: a sanitized one takes far longer (its leak check at the end).
#if defined(__SANITIZE_ADDRESS__)
  constexpr auto Ending = 20s;
#elif defined(__has_feature)
  constexpr auto Ending = __has_feature(address_sanitizer) ? 20s : 2s;
#else
  constexpr auto Ending = 2s;
#endif
  int Result = -2;
  for (int Try = 0; Try < 10 && Result == -2; ++Try) {
    ::kill(Program.Pid, SIGTERM);
    Result = WaitForEnd(Program.Pid, Ending);
  }
  EXPECT_EQ(Result, 0) << Output();

  // Its folder was found through the link: the first run's Getting Started page is the installed one.
  EXPECT_TRUE(Contains(ReadFile(Opened), ProgramFolder + "/Documentation/gettingstarted.html")) << ReadFile(Opened);
  // The report, with the page's finding and the installed style sheet, is in the user's data folder.
  const std::string Data = Home + "/.local/share/ZUB Quillon";
  std::string Reports;
  std::error_code Missing;
  for (const fs::directory_entry& E : fs::directory_iterator(Data, Missing)) {
    if (E.path().extension() == ".html") {
      Reports += ReadFile(E.path().string());
    }
  }
  EXPECT_TRUE(Contains(Reports, Site + "/page.html")) << Reports;
  EXPECT_TRUE(Contains(Reports, "missing &lt;/b&gt; before &lt;/p&gt;")) << Reports;
  EXPECT_EQ(ReadFile(Data + "/batchreport.css"), ReadFile(ProgramFolder + "/batchreporttemplate.css"));
  // Its settings are in the user's configuration folder.
  EXPECT_TRUE(Contains(ReadFile(Home + "/.config/ZUB Quillon/HKCU.reg"), "Editor\\Interface"));
  // The first run made it the user's editor of web documents: the entry it wrote is the one the install put in
  // the desktop's menus.
  EXPECT_EQ(ReadFile(Home + "/.local/share/applications/zubquillon.desktop"),
            ReadFile(Prefix + "/share/applications/zubquillon.desktop"));
}

// Installed with --strip, the program and its libraries hold no debugging information and no symbol table, and no
// installed file names the folders it was built from.
TEST_F(Installed, AStrippedInstallHoldsNoDebuggingInformationAndNoBuildPath) {
  fs::create_directories(Root / "installer");
  ASSERT_EQ(RunToEnd({ZUBQ_CMAKE_COMMAND, "--install", ZUBQ_BINARY_DIR, "--prefix", Prefix, "--strip"},
                     Root / "install.txt", Root / "installer"),
            0)
      << ReadFile(Root / "install.txt");
  CheckLayout();
  int Programs = 0;
  for (const fs::directory_entry& E : fs::recursive_directory_iterator(Prefix)) {
    if (!E.is_regular_file() || E.is_symlink()) {
      continue;
    }
    const std::string Image = ReadFile(E.path().string());
    const std::set<std::string> Sections = SectionNames(Image);
    if (!Sections.empty()) {
      ++Programs;
      EXPECT_EQ(Sections.count(".debug_info"), 0u) << E.path();
      EXPECT_EQ(Sections.count(".symtab"), 0u) << E.path();
    }
  }
  EXPECT_GE(Programs, 5);  // the program, the worker, the layer, its toolkit backend and the engine
  ExpectNoBuildPath(Prefix);
}

// The install's first step on its own: with every file the build must have made it lets the install go on; with some
// missing it stops, naming each missing file with the target that makes it, and the command that builds them.
TEST(InstallCheck, MissingBuildFilesAreNamedWithTheTargetsToBuildBeforeAnythingIsCopied) {
  TestSupport::TTempFolder Root{"zubq-installcheck"};
  const std::string Build = Root / "build";
  fs::create_directories(Build + "/bin");
  std::ofstream(Build + "/bin/zubquillon") << "program";
  const std::string Present = "zubquillon;" + Build + "/bin/zubquillon";
  const std::string Missing = "zubq_desktopentry;" + Build + "/bin/zubq_desktopentry;zubq_icons;" + Build +
                              "/bin/application.ico;zubq_icons;" + Build + "/icons/hicolor";
  auto Check = [&](const std::string& Inputs) {
    return RunToEnd({ZUBQ_CMAKE_COMMAND, "-Dzubq_install_build_dir=" + Build, "-Dzubq_install_inputs=" + Inputs, "-P",
                     std::string(ZUBQ_SOURCE_DIR) + "/cmake/ZubqInstallCheck.cmake"},
                    Root / "check.txt", Root.Path());
  };
  EXPECT_EQ(Check(Present), 0) << ReadFile(Root / "check.txt");

  EXPECT_NE(Check(Present + ";" + Missing), 0);
  const std::string Said = ReadFile(Root / "check.txt");
  EXPECT_TRUE(Contains(Said, "Nothing was installed")) << Said;
  for (const std::string& Line : {Build + "/bin/zubq_desktopentry (made by the target zubq_desktopentry)",
                                  Build + "/bin/application.ico (made by the target zubq_icons)",
                                  Build + "/icons/hicolor (made by the target zubq_icons)",
                                  "cmake --build \"" + Build + "\" --target zubq_desktopentry zubq_icons"}) {
    EXPECT_TRUE(Contains(Said, Line)) << Line << "\n" << Said;
  }
  EXPECT_FALSE(Contains(Said, "/bin/zubquillon ")) << Said;
}

}  // namespace
