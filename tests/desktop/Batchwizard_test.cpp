// The batch wizard on a desktop: opened from the main window, a folder target added, the list processed into a
// report, and the main window's menus after the wizard closed; the window's answers to the window manager while
// a crawl runs against hostile servers on 127.0.0.1.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <xcb/xcb.h>

namespace {

using namespace Desktop;

class BatchwizardTest : public TSession {
protected:
  const std::string Wizard = "Batch Wizard$";

  // The wizard's window, its caption matching Title (the wizard without a list by default).
  TWin OpenWizard(TWin Main, const std::string& Title = "") {
    EXPECT_TRUE(Activate(Main));
    EXPECT_TRUE(ChooseFromMenu("alt+t", {"b"}));
    const TWin W = WaitForWindow(Title.empty() ? Wizard : Title);
    EXPECT_NE(W, 0u) << "no batch wizard";
    if (W != 0) {
      EXPECT_TRUE(Activate(W));
    }
    return W;
  }
};

TEST_F(BatchwizardTest, AfterTheWizardClosedTheMainWindowsAltFOpensItsOwnFileMenu) {
  SeedSettings();
  const pid_t Pid = Start();
  const TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  const TWin W = OpenWizard(Main);
  ASSERT_NE(W, 0u);
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"x"}));  // Exit Batch Wizard
  ASSERT_TRUE(WaitForNoWindow(Wizard));
  ASSERT_TRUE(Activate(Main));
  // The main window's File > Exit ends the program; the wizard's would not.
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

TEST_F(BatchwizardTest, TheWindowManagersCloseOfTheWizardClosesIt) {
  SeedSettings();
  const pid_t Pid = Start();
  const TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  const TWin W = OpenWizard(Main);
  ASSERT_NE(W, 0u);
  WmClose(W);
  ASSERT_TRUE(WaitForNoWindow(Wizard));
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

TEST_F(BatchwizardTest, TheWindowManagersActivationMovesTheKeysBetweenTheMainWindowAndTheWizard) {
  SeedSettings();
  const std::string Path = MakeDocument("keys.html", "<p>keys</p>\n");
  const pid_t Pid = Start({Path});
  const TWin Main = WaitForWindow("ZUB Quillon.*keys.html", 40s);
  ASSERT_NE(Main, 0u);
  const TWin W = OpenWizard(Main);
  ASSERT_NE(W, 0u);
  // Back to the main window by the window manager alone: typing and saving reach its editor.
  ASSERT_TRUE(Activate(Main));
  Type("K");
  Key("ctrl+s");
  EXPECT_TRUE(WaitUntil([&] { return Contains(ReadFile(Path), "K<p>"); }, 10s)) << ReadFile(Path);
  EXPECT_FALSE(FindWindows(Wizard).empty());
  // And to the wizard again: its own File menu takes the keys.
  ASSERT_TRUE(Activate(W));
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"x"}));  // Exit Batch Wizard
  EXPECT_TRUE(WaitForNoWindow(Wizard)) << "the keys did not reach the wizard";
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// The user switching to the main window, typing there and at once going back to the wizard: the program follows
// both switches, and the second one is not taken for a late report of an older activation and undone.
TEST_F(BatchwizardTest, AQuickSwitchToTheMainWindowAndBackLeavesTheKeysWithTheWizard) {
  SeedSettings();
  const std::string Path = MakeDocument("quick.html", "<p>quick</p>\n");
  const pid_t Pid = Start({Path});
  const TWin Main = WaitForWindow("ZUB Quillon.*quick.html", 40s);
  ASSERT_NE(Main, 0u);
  const TWin W = OpenWizard(Main);
  ASSERT_NE(W, 0u);
  ASSERT_TRUE(Activate(Main));
  Type("K");
  // The program has followed the desktop to the main window once the key changed its document.
  ASSERT_TRUE(WaitForTitle(Main, [](const std::string& T) { return Contains(T, "**"); }));
  ASSERT_TRUE(Activate(W));
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"x"}));  // Exit Batch Wizard, or the main window's Exit if it took the keys
  EXPECT_TRUE(WaitForNoWindow(Wizard)) << "the keys did not reach the wizard";
  EXPECT_EQ(::waitpid(Pid, nullptr, WNOHANG), 0) << "the main window's File menu took the keys";
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// The report written anywhere in the user's home, once there is one.
std::string FindReport(const std::string& HomeFolder) {
  std::error_code Ignored;
  for (auto It = fs::recursive_directory_iterator(HomeFolder, Ignored); It != fs::recursive_directory_iterator();
       It.increment(Ignored)) {
    if (It->path().filename() == "batchreport.html") {
      return It->path().string();
    }
  }
  return "";
}

TEST_F(BatchwizardTest, AFolderChosenWithTheMouseIsAddedProcessedAndReported) {
  SeedSettings();
  MakeDocument("../home/index.html",
               "<!DOCTYPE html>\n<html lang=\"en\"><head><title>Home</title></head>\n"
               "<body><p>home</b></p></body></html>\n");
  const pid_t Pid = Start();
  const TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  const TWin W = OpenWizard(Main);
  ASSERT_NE(W, 0u);
  Key("ctrl+d");  // Add Directory
  const TWin Browse = WaitForWindow("^Select Directory Target to Add$");
  ASSERT_NE(Browse, 0u);
  ASSERT_TRUE(Activate(Browse));
  const TBox R = Geometry(Browse);
  // The click goes where the tree shows "Home" once the box has drawn its rows: on a loaded machine they come a
  // moment after the box is mapped.
  SettledScreenshot("browse-shown");
  ClickIn(Browse, 87, 81);  // the label of "Home", under "Desktop"
  SettledScreenshot("home-chosen");
  ClickIn(Browse, R.W - 137, R.H - 23);  // OK
  ASSERT_TRUE(WaitForNoWindow("^Select Directory Target to Add$"));
  ASSERT_TRUE(Activate(W));
  Key("F6");  // Process List
  std::string Report;
  ASSERT_TRUE(WaitUntil(
      [&] { return !(Report = FindReport(Home.Dir + "/home")).empty() && Contains(ReadFile(Report), "index.html"); },
      60s))
      << "no report on the folder's page under the user's home";
  EXPECT_TRUE(Contains(Report, "/.local/share/")) << Report;
  ASSERT_TRUE(Activate(W));
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"x"}));
  ASSERT_TRUE(WaitForNoWindow(Wizard));
  ASSERT_TRUE(Activate(Main));
  // The closed wizard keeps its list, which was never saved: the program's end asks about it; No ends it.
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"x"}));
  const TWin Ask = WaitForWindow("Save Batch Wizard Target List");
  ASSERT_NE(Ask, 0u) << "the program ended without asking about the unsaved target list";
  ASSERT_TRUE(Activate(Ask));
  Key("n");
  EXPECT_EQ(WaitForEnd(Pid), 0);
}

// The pixels of a region of a screenshot, for comparing two of them.
std::vector<unsigned char> Region(const TPpmImage& Shot, const TBox& R) {
  std::vector<unsigned char> Px;
  for (int Y = R.Y; Y < R.Y + R.H && Y < Shot.H; ++Y) {
    for (int X = R.X; X < R.X + R.W && X < Shot.W; ++X) {
      Px.insert(Px.end(), Shot.At(X, Y), Shot.At(X, Y) + 3);
    }
  }
  return Px;
}

TEST_F(BatchwizardTest, AClickOnHomeInTheMainWindowsShellTreeShowsItsFiles) {
  // The tree starts at the root of the file system (a new user's starts at home already).
  SeedSettings("[Software\\Palvane\\ZUB Quillon v4\\Editor\\Interface]\n\"SelectedFolder\"=sz:\"/\"\n");
  MakeDocument("../home/a-page-at-home.html", "<p>home</p>\n");
  const pid_t Pid = Start();
  const TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  const TBox M = Geometry(Main);
  // The left pane below the "Home" row: the rest of the tree and the shell list under it.
  const TBox List{M.X + 14, M.Y + 215, 200, M.H - 275};
  const std::vector<unsigned char> Before = Region(Screenshot("before"), List);
  ClickIn(Main, 64, 201);  // the label of "Home" in the shell tree
  EXPECT_TRUE(WaitUntil([&] { return Region(Screenshot("after"), List) != Before; }, 10s))
      << "the shell list did not change to the home folder";
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// ---- The window's answers during a crawl of a hostile site ----

// A site on 127.0.0.1 that a crawl must get through: two bodies that never end (one chunked, one without a length,
// both sent as fast as the program takes them), a page that redirects to itself, a chain of redirections that never
// ends, a page of 100,000 links and the crawl's start page linking the first four. Each connection serves one
// request on a thread of its own.
class THostileSite {
public:
  THostileSite() {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Size = sizeof A;
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0 || ::listen(FListen, 64) != 0 ||
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&A), &Size) != 0) {
      return;
    }
    FPort = ntohs(A.sin_port);
    FAcceptor = std::thread([this] { Accept(); });
  }
  ~THostileSite() {
    FStop = true;
    if (FAcceptor.joinable()) {
      FAcceptor.join();
    }
    {
      const std::lock_guard<std::mutex> Hold(FLock);
      for (const int Fd : FConnections) {
        ::shutdown(Fd, SHUT_RDWR);
      }
    }
    for (std::thread& T : FWorkers) {
      T.join();
    }
    for (const int Fd : FConnections) {
      ::close(Fd);
    }
    if (FListen >= 0) {
      ::close(FListen);
    }
  }
  THostileSite(const THostileSite&) = delete;
  THostileSite& operator=(const THostileSite&) = delete;

  bool Ready() const { return FPort != 0; }
  std::string Url(const std::string& Path) const { return "http://127.0.0.1:" + std::to_string(FPort) + Path; }
  // When (seconds since the site started) each request for a path beginning with Prefix came.
  std::vector<double> Asked(const std::string& Prefix) {
    const std::lock_guard<std::mutex> Hold(FLock);
    std::vector<double> Times;
    for (const auto& [Path, Time] : FRequests) {
      if (Path.rfind(Prefix, 0) == 0) {
        Times.push_back(Time);
      }
    }
    return Times;
  }

private:
  void Accept() {
    while (!FStop) {
      pollfd P{FListen, POLLIN, 0};
      if (::poll(&P, 1, 100) <= 0) {
        continue;
      }
      const int Fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (Fd < 0) {
        continue;
      }
      // Sends give up after a while, so that a stalled reader never holds a worker past the site's end.
      const timeval Limit{0, 200000};
      ::setsockopt(Fd, SOL_SOCKET, SO_SNDTIMEO, &Limit, sizeof Limit);
      const std::lock_guard<std::mutex> Hold(FLock);
      FConnections.push_back(Fd);
      FWorkers.emplace_back([this, Fd] { Serve(Fd); });
    }
  }

  // Sends all of Data unless the site stops or the reader is gone.
  bool Send(int Fd, const std::string& Data) {
    std::size_t Done = 0;
    while (Done < Data.size() && !FStop) {
      const ssize_t N = ::send(Fd, Data.data() + Done, Data.size() - Done, MSG_NOSIGNAL);
      if (N > 0) {
        Done += static_cast<std::size_t>(N);
      } else if (N < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        return false;
      }
    }
    return Done == Data.size();
  }

  void Serve(int Fd) {
    std::string Request;
    char Buffer[4096];
    while (Request.find("\r\n\r\n") == std::string::npos && !FStop) {
      pollfd P{Fd, POLLIN, 0};
      if (::poll(&P, 1, 100) <= 0) {
        continue;
      }
      const ssize_t N = ::recv(Fd, Buffer, sizeof Buffer, 0);
      if (N <= 0) {
        return;
      }
      Request.append(Buffer, static_cast<std::size_t>(N));
    }
    const std::size_t From = Request.find(' ') + 1;
    const std::string Path = Request.substr(From, Request.find(' ', From) - From);
    {
      const std::lock_guard<std::mutex> Hold(FLock);
      FRequests.emplace_back(Path, std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count());
    }
    const auto Page = [&](const std::string& Body) {
      (void)Send(Fd, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(Body.size()) +
                         "\r\nConnection: close\r\n\r\n" + Body);
    };
    const auto Redirect = [&](const std::string& To) {
      (void)Send(Fd,
                 "HTTP/1.1 302 Found\r\nLocation: " + Url(To) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    };
    std::string Piece;
    for (int I = 0; I < 1000; ++I) {
      Piece += "<p>endless</p>\n";
    }
    if (Path == "/crawl/start.html") {
      Page(
          "<!DOCTYPE html>\n<html lang=\"en\"><head><title>Start</title></head><body>\n"
          "<p><a href=\"chunked.html\">chunked</a> <a href=\"unlimited.html\">unlimited</a>\n"
          "<a href=\"self.html\">self</a> <a href=\"chain-0.html\">chain</a></p>\n</body></html>\n");
    } else if (Path == "/crawl/chunked.html") {
      if (Send(Fd, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n")) {
        char Size[32];
        std::snprintf(Size, sizeof Size, "%zx\r\n", Piece.size());
        while (Send(Fd, Size + Piece + "\r\n")) {
        }
      }
    } else if (Path == "/crawl/unlimited.html" || Path == "/alone/unlimited.html") {
      if (Send(Fd, "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n")) {
        while (Send(Fd, Piece)) {
        }
      }
    } else if (Path == "/crawl/self.html") {
      Redirect(Path);
    } else if (Path.rfind("/crawl/chain-", 0) == 0) {
      Redirect("/crawl/chain-" + std::to_string(std::atoi(Path.c_str() + 13) + 1) + ".html");
    } else if (Path == "/huge/links.html") {
      // Links out of the crawl's bounds: every one is listed and checked, none is fetched.
      std::string Body = "<!DOCTYPE html>\n<html lang=\"en\"><head><title>Links</title></head><body>\n";
      for (int I = 0; I < 100000; ++I) {
        Body += "<p><a href=\"../away/p" + std::to_string(I) + ".html\">link " + std::to_string(I) + "</a></p>\n";
      }
      Page(Body + "</body></html>\n");
    } else {
      (void)Send(Fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
    ::shutdown(Fd, SHUT_WR);
  }

  int FListen = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  const std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  std::thread FAcceptor;
  std::mutex FLock;
  std::vector<int> FConnections;
  std::vector<std::thread> FWorkers;
  std::vector<std::pair<std::string, double>> FRequests;
};

// Asks the program, every 20 ms from a thread and an X connection of its own, for the kinds of data it offers on the
// clipboard it owns: the program's window thread answers each question, so the longest wait for an answer is the
// longest the windows did not answer.
class TAnswerProbe {
public:
  explicit TAnswerProbe(const std::string& Display) {
    FConnection = ::xcb_connect(Display.c_str(), nullptr);
    if (::xcb_connection_has_error(FConnection) != 0) {
      return;
    }
    const xcb_screen_t* Screen = ::xcb_setup_roots_iterator(::xcb_get_setup(FConnection)).data;
    FClipboard = Atom("CLIPBOARD");
    FTargets = Atom("TARGETS");
    FProperty = Atom("ZUBQ_ANSWER_PROBE");
    FWindow = ::xcb_generate_id(FConnection);
    ::xcb_create_window(FConnection, 0, FWindow, Screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                        Screen->root_visual, 0, nullptr);
    ::xcb_flush(FConnection);
  }
  ~TAnswerProbe() {
    Stop();
    if (FConnection != nullptr) {
      ::xcb_disconnect(FConnection);
    }
  }
  TAnswerProbe(const TAnswerProbe&) = delete;
  TAnswerProbe& operator=(const TAnswerProbe&) = delete;

  // True once a window of the program owns the clipboard (within Limit); then the questions start.
  bool Start(std::chrono::milliseconds Limit = 10s) {
    if (::xcb_connection_has_error(FConnection) != 0 ||
        !WaitUntil(
            [&] {
              xcb_get_selection_owner_reply_t* R = ::xcb_get_selection_owner_reply(
                  FConnection, ::xcb_get_selection_owner(FConnection, FClipboard), nullptr);
              const bool Owned = R != nullptr && R->owner != XCB_WINDOW_NONE;
              std::free(R);
              return Owned;
            },
            Limit)) {
      return false;
    }
    FThread = std::thread([this] { Run(); });
    return true;
  }
  void Stop() {
    FStop = true;
    if (FThread.joinable()) {
      FThread.join();
    }
  }
  // The questions answered so far; after Stop, the longest wait for an answer (one never answered counts until Stop).
  int Answered() const { return FAnswered.load(); }
  double LongestMs() const { return FLongestMs; }
  std::string Summary() const {
    return std::to_string(FAnswered.load()) + " answers, the longest wait " + std::to_string(FLongestMs) + " ms";
  }

private:
  xcb_atom_t Atom(const char* Name) {
    xcb_intern_atom_reply_t* R = ::xcb_intern_atom_reply(
        FConnection, ::xcb_intern_atom(FConnection, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr);
    const xcb_atom_t A = R != nullptr ? R->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(R);
    return A;
  }

  void Run() {
    using Clock = std::chrono::steady_clock;
    const auto Since = [](Clock::time_point T) {
      return std::chrono::duration<double, std::milli>(Clock::now() - T).count();
    };
    while (!FStop && ::xcb_connection_has_error(FConnection) == 0) {
      const Clock::time_point Asked = Clock::now();
      ::xcb_convert_selection(FConnection, FWindow, FClipboard, FTargets, FProperty, XCB_CURRENT_TIME);
      ::xcb_flush(FConnection);
      bool Answer = false;
      while (!Answer && !FStop && ::xcb_connection_has_error(FConnection) == 0) {
        pollfd P{::xcb_get_file_descriptor(FConnection), POLLIN, 0};
        (void)::poll(&P, 1, 5);
        while (xcb_generic_event_t* G = ::xcb_poll_for_event(FConnection)) {
          Answer = Answer || (G->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
          std::free(G);
        }
      }
      FLongestMs = std::max(FLongestMs, Since(Asked));
      if (!Answer) {
        break;
      }
      ++FAnswered;
      std::this_thread::sleep_until(Asked + 20ms);
    }
  }

  xcb_connection_t* FConnection = nullptr;
  xcb_window_t FWindow = 0;
  xcb_atom_t FClipboard = XCB_ATOM_NONE;
  xcb_atom_t FTargets = XCB_ATOM_NONE;
  xcb_atom_t FProperty = XCB_ATOM_NONE;
  std::atomic<bool> FStop{false};
  std::thread FThread;
  std::atomic<int> FAnswered{0};  // read while the questions go on
  double FLongestMs = 0;
};

// How long the program is kept waiting by what each test holds (a download that never ends before its time-out, a
// disk that takes seconds to make a page durable, a download running until Stop). A window that waited for it would
// stay silent at least that long; one that answers throughout is silent for far less, and must be for less than
// half of it. How long the window waits at
// most is measured by the batch wizard's benchmarks, not bounded here. A sanitized program runs several times
// slower: its holds are longer with it.
#if defined(__SANITIZE_ADDRESS__)
#define ZUBQ_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUBQ_TEST_SANITIZED 1
#endif
#endif
#ifdef ZUBQ_TEST_SANITIZED
constexpr int HoldScale = 3;
#else
constexpr int HoldScale = 1;
#endif
constexpr int DownloadTimeoutSeconds = 6 * HoldScale;
constexpr int SlowSyncMs = 4000 * HoldScale;
constexpr int StopAfterMs = 4000 * HoldScale;

// A number as the settings file writes a dword.
std::string Dword(int Value) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "%08x", static_cast<unsigned>(Value));
  return Text;
}

class CrawlAnswersTest : public BatchwizardTest {
protected:
  THostileSite Site;
  const std::string WithList = "Batch Wizard - .*hostile\\.lst$";
  TAnswerProbe Probe{Display.Name};
  pid_t Pid = -1;
  TWin Main = 0;
  TWin W = 0;

  // A list of one web target, reopened by the wizard when it first shows; Follow crawls within Bounds. Downloads
  // time out after DownloadTimeoutSeconds.
  void SeedList(const std::string& Address, bool Follow, const std::string& Bounds, const std::string& Extra = "") {
    const std::string List = MakeDocument(
        "hostile.lst",
        "<ZUBBATCHWIZARDTARGETLIST>\r\nVERSION=5\r\n<TARGET>\r\n<FIEC>\r\nVERSION=1\r\nFLAGS=0\r\nURL=" + Address +
            "\r\n</FIEC>\r\nFLAGS=" + (Follow ? "1069547668" : "1069547540") + "\r\nTARGET=" + Address +
            "\r\nFLLIMITTO=" + Bounds + "\r\n</TARGET>\r\n</ZUBBATCHWIZARDTARGETLIST>\r\n");
    SeedSettings("[Software\\Palvane\\ZUB Quillon v4\\Editor\\BatchWizard]\n\"LastOpenListFilename\"=sz:\"" + List +
                 "\"\n\"URLDownloadTimeout\"=dword:" + Dword(DownloadTimeoutSeconds) + "\n" + Extra);
  }

  // The program on a page whose text it puts on the clipboard, the probe asking it, and the wizard on the list.
  void StartProbedWizard() {
    const std::string Path = MakeDocument("probe.html", "<p>probe</p>\n");
    Pid = Start({Path});
    Main = WaitForWindow("ZUB Quillon.*probe.html", 40s);
    ASSERT_NE(Main, 0u);
    ASSERT_TRUE(Activate(Main));
    Key("ctrl+a");
    Key("ctrl+c");
    ASSERT_TRUE(Probe.Start()) << "the program took no clipboard";
    W = OpenWizard(Main, WithList);
    ASSERT_NE(W, 0u);
  }

  // Waits for the run's report, then a second more, and stops the probe: the window answered all along, never
  // silent for half as long as the run was held (HeldMs); a window that waited for what held it would be silent for
  // all of it.
  void ExpectAnswersUntilTheReport(const std::string& What, std::chrono::milliseconds Limit, int HeldMs) {
    EXPECT_TRUE(WaitUntil([&] { return !FindReport(Home.Dir).empty(); }, Limit)) << "the run did not end";
    std::this_thread::sleep_for(1s);
    Probe.Stop();
    std::cerr << What << ": " << Probe.Summary() << "\n";
    EXPECT_GT(Probe.Answered(), 10);
    EXPECT_LT(Probe.LongestMs(), HeldMs / 2.0) << Probe.Summary();
  }

  // The wizard closed and the program ended; a list the run changed is not saved.
  void CloseAndEnd() {
    ASSERT_TRUE(Activate(W));
    ASSERT_TRUE(ChooseFromMenu("alt+f", {"x"}));
    ASSERT_TRUE(WaitForNoWindow(WithList));
    ASSERT_TRUE(Activate(Main));
    ASSERT_TRUE(ChooseFromMenu("alt+f", {"x"}));
    if (const TWin Ask = WaitForWindow("Save Batch Wizard Target List", 5s)) {
      ASSERT_TRUE(Activate(Ask));
      Key("n");
    }
    EXPECT_EQ(WaitForEnd(Pid), 0);
  }
};

// The crawl's four links: the two endless bodies run into the time-out while the two redirections fail at once on
// their own; the window answers throughout and after the run.
TEST_F(CrawlAnswersTest, TheWindowAnswersThroughACrawlOfEndlessBodiesAndRedirections) {
  ASSERT_TRUE(Site.Ready());
  SeedList(Site.Url("/crawl/start.html"), true, Site.Url("/crawl/"));
  StartProbedWizard();
  Key("F6");  // Process List
  ExpectAnswersUntilTheReport("Crawl", 120s, DownloadTimeoutSeconds * 1000);
  // Both redirections were followed to the client's limit, within a few seconds of their first request, not
  // starved by the endless bodies until the time-out.
  for (const char* Path : {"/crawl/self.html", "/crawl/chain-"}) {
    const std::vector<double> Times = Site.Asked(Path);
    ASSERT_GT(Times.size(), 5u) << Path;
    EXPECT_LT(Times.back() - Times.front(), DownloadTimeoutSeconds / 2.0) << Path;
  }
  EXPECT_EQ(Site.Asked("/crawl/chunked.html").size(), 1u);
  EXPECT_EQ(Site.Asked("/crawl/unlimited.html").size(), 1u);
  CloseAndEnd();
}

// A page of 100,000 links, downloaded and validated: its check is held in the checker for good, so that the run
// stays in the page's job until Stop. The window answers the probe while the job is held (a window that waited for
// the job would never answer again: the few answers between the download and the job are far fewer than the
// hundred asked for), and Stop ends the run, whose report follows. How long the window waits at most
// during such a job is measured by the batch wizard's benchmarks.
TEST_F(CrawlAnswersTest, TheWindowAnswersWhileAPageOfManyLinksIsValidated) {
  ASSERT_TRUE(Site.Ready());
  Home.Env.emplace_back("ZUBQ_ENGINE_CHECKER_STALL", "1");
  Home.Env.emplace_back("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS", "600000");
  SeedList(Site.Url("/huge/links.html"), true, Site.Url("/huge/"));
  StartProbedWizard();
  Key("F6");
  ASSERT_TRUE(WaitUntil([&] { return Site.Asked("/huge/links.html").size() == 1; }, 60s)) << "no download";
  const int Before = Probe.Answered();
  EXPECT_TRUE(WaitUntil([&] { return Probe.Answered() >= Before + 100; }, 120s))
      << "the window stopped answering while the page's job is held: " << Probe.Answered() - Before;
  ASSERT_TRUE(Activate(W));
  Key("F7");  // Stop
  EXPECT_TRUE(WaitUntil([&] { return !FindReport(Home.Dir).empty(); }, 60s)) << "the run did not end at Stop";
  Probe.Stop();
  std::cerr << "Many links: " << Probe.Summary() << "\n";
  EXPECT_EQ(Site.Asked("/huge/links.html").size(), 1u);
  EXPECT_TRUE(Site.Asked("/away/").empty());
  CloseAndEnd();
}

// A disk that takes seconds (SlowSyncMs) to make the report's new root page durable: the window answers while the run
// waits for it.
TEST_F(CrawlAnswersTest, TheWindowAnswersWhileTheReportWaitsForTheDisk) {
#ifdef ZUBQ_TEST_SANITIZED
  GTEST_SKIP() << "a sanitized program takes no library before its runtime";
#endif
  ASSERT_TRUE(Site.Ready());
  Home.Env.emplace_back("LD_PRELOAD", (fs::path(Program).parent_path() / ZUBQ_SLOWSYNC_NAME).string());
  Home.Env.emplace_back("ZUBQ_SLOW_SYNC_MATCH", ".~zubreport_");
  Home.Env.emplace_back("ZUBQ_SLOW_SYNC_MS", std::to_string(SlowSyncMs));
  SeedList(Site.Url("/crawl/start.html"), false, Site.Url("/crawl/"));
  StartProbedWizard();
  Key("F6");
  ExpectAnswersUntilTheReport("Slow disk", 60s, SlowSyncMs);
  CloseAndEnd();
}

// One endless body, stopped by the user while it downloads: the abort and the report that follows keep the
// window answering.
TEST_F(CrawlAnswersTest, TheWindowAnswersWhenAnEndlessDownloadIsStopped) {
  ASSERT_TRUE(Site.Ready());
  SeedList(Site.Url("/alone/unlimited.html"), false, Site.Url("/alone/"));
  StartProbedWizard();
  Key("F6");
  ASSERT_TRUE(WaitUntil([&] { return !Site.Asked("/alone/").empty(); }, 30s));
  std::this_thread::sleep_for(std::chrono::milliseconds(StopAfterMs));
  Key("F7");  // Stop Processing
  ExpectAnswersUntilTheReport("Stop", 60s, StopAfterMs);
  CloseAndEnd();
}

// The Spelling box of the main window is opened while the run waits for an endless download: the run goes on
// below the box, to the download's time-out and its report, while the box is still open; the box is answered
// afterwards and the program ends as usual.
TEST_F(CrawlAnswersTest, TheRunGoesOnToItsReportWhileTheSpellingBoxIsOpen) {
  ASSERT_TRUE(Site.Ready());
  SeedList(Site.Url("/alone/unlimited.html"), false, Site.Url("/alone/"));
  const std::string Path = MakeDocument("spell.html", "<p>\tThiss wordd with Käse and 日本語</p>\n");
  Pid = Start({Path});
  Main = WaitForWindow("ZUB Quillon.*spell.html", 40s);
  ASSERT_NE(Main, 0u);
  W = OpenWizard(Main, WithList);
  ASSERT_NE(W, 0u);
  Key("F6");  // Process List
  ASSERT_TRUE(WaitUntil([&] { return !Site.Asked("/alone/").empty(); }, 30s)) << "no download";
  ASSERT_TRUE(Activate(Main));
  Key("F7");  // Spelling
  const TWin Spelling = WaitForWindow("^Spelling$", 20s);
  ASSERT_NE(Spelling, 0u);
  EXPECT_TRUE(
      WaitUntil([&] { return !FindReport(Home.Dir).empty(); }, std::chrono::seconds(DownloadTimeoutSeconds * 4)))
      << "the run did not go on while the Spelling box was open";
  EXPECT_NE(WaitForWindow("^Spelling$", 0ms), 0u) << "the Spelling box was closed meanwhile";
  // Escape cancels the box, and then closes the one that says the spell check was cancelled (a window of the same
  // title that comes a moment later).
  EXPECT_TRUE(WaitUntil(
      [&] {
        const TWin Open = WaitForWindow("^Spelling$", 0ms);
        if (Open == 0) {
          return true;
        }
        if (Activate(Open)) {
          Key("Escape");
        }
        return WaitForNoWindow("^Spelling$", 1s);
      },
      30s))
      << "the Spelling boxes did not close";
  CloseAndEnd();
}

// The run's report cannot be opened (the desktop has no opener): the box that says so comes once the run has
// ended, and the session's end with it up ends it and goes on to end the program (asking first about the list the
// run changed); it neither waits for the box to be answered nor is lost.
TEST_F(CrawlAnswersTest, TheSessionsEndWithTheReportOpenersBoxUpEndsTheProgram) {
  ASSERT_TRUE(Site.Ready());
  fs::create_directories(Home.Dir + "/empty-path");
  std::erase_if(Home.Env, [](const auto& Var) { return Var.first == "ZUBQ_SHELLEXECUTE_LOG"; });
  Home.Env.emplace_back("PATH", Home.Dir + "/empty-path");
  SeedList(Site.Url("/crawl/start.html"), false, "");
  const std::string Path = MakeDocument("page.html", "<p>\tK\xC3\xA4se \xE6\x97\xA5\xE6\x9C\xAC</p>\n");
  Pid = Start({Path});
  Main = WaitForWindow("ZUB Quillon.*page.html", 40s);
  ASSERT_NE(Main, 0u);
  W = OpenWizard(Main, WithList);
  ASSERT_NE(W, 0u);
  Key("F6");  // Process List
  const TWin Box = WaitForWindow("^Quillon: Error Opening File$", 60s);
  ASSERT_NE(Box, 0u) << "no box of the report that cannot be opened";
  EXPECT_FALSE(FindReport(Home.Dir).empty());
  Screenshot("report-box");
  ASSERT_GT(Pid, 1);
  ASSERT_EQ(::kill(Pid, SIGTERM), 0);
  // The box ends, and the end goes on to its one question: the run changed the list, which was never saved.
  const TWin Ask = WaitForWindow("Save Batch Wizard Target List", 20s);
  ASSERT_NE(Ask, 0u) << "the session's end was lost under the box";
  Screenshot("asked");
  ASSERT_TRUE(Activate(Ask));
  Key("n");
  EXPECT_EQ(WaitForEnd(Pid), 0);
}

// The run's own box: its report cannot be opened (the desktop has no opener), and the box that says so is up once
// the run has ended. The program was started on Page (docs/page.html); its path is kept in PagePath.
class RunBoxTest : public CrawlAnswersTest {
protected:
  std::string PagePath;
  TWin Box = 0;

  void StartToTheReportOpenersBox(const std::string& Page) {
    ASSERT_TRUE(Site.Ready());
    fs::create_directories(Home.Dir + "/empty-path");
    std::erase_if(Home.Env, [](const auto& Var) { return Var.first == "ZUBQ_SHELLEXECUTE_LOG"; });
    Home.Env.emplace_back("PATH", Home.Dir + "/empty-path");
    SeedList(Site.Url("/crawl/start.html"), false, "");
    PagePath = MakeDocument("page.html", Page);
    Pid = Start({PagePath});
    Main = WaitForWindow("ZUB Quillon.*page.html", 40s);
    ASSERT_NE(Main, 0u);
    W = OpenWizard(Main, WithList);
    ASSERT_NE(W, 0u);
    Key("F6");  // Process List
    Box = WaitForWindow("^Quillon: Error Opening File$", 60s);
    ASSERT_NE(Box, 0u) << "no box of the report that cannot be opened";
  }

  // The close asked under the box (titled BoxTitle) waits for it, and comes back once it is answered: the question
  // about the list the run changed, then the end.
  void ExpectTheCloseToComeBackWhenTheBoxIsAnswered(const std::string& BoxTitle = "^Quillon: Error Opening File$") {
    EXPECT_EQ(WaitForWindow("Save Batch Wizard Target List", 2s), 0u) << "the close did not wait for the box";
    ASSERT_NE(WaitForWindow(BoxTitle, 0ms), 0u) << "the box went without an answer";
    ASSERT_TRUE(Activate(Box));
    Key("Return");
    const TWin Ask = WaitForWindow("Save Batch Wizard Target List", 20s);
    ASSERT_NE(Ask, 0u) << "the close asked while the run's box was up was lost";
    ASSERT_TRUE(Activate(Ask));
    Key("n");
    EXPECT_EQ(WaitForEnd(Pid), 0);
  }
};

// The window manager's close of the main window while the run's box is up.
TEST_F(RunBoxTest, TheMainWindowsCloseUnderTheRunsBoxComesBackWhenItIsAnswered) {
  StartToTheReportOpenersBox("<p>\tK\xC3\xA4se \xE6\x97\xA5\xE6\x9C\xAC</p>\n");
  ASSERT_NE(Box, 0u);
  WmClose(Main);
  ExpectTheCloseToComeBackWhenTheBoxIsAnswered();
}

// File > Exit of the main window while the run's box is up.
TEST_F(RunBoxTest, FileExitUnderTheRunsBoxComesBackWhenItIsAnswered) {
  StartToTheReportOpenersBox("<p>\tK\xC3\xA4se</p>\n");
  ASSERT_NE(Box, 0u);
  ASSERT_TRUE(Activate(Main));
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"x"})) << "the main window's menu did not open under the run's box";
  ExpectTheCloseToComeBackWhenTheBoxIsAnswered();
}

// The run's report cannot be written (its folder does not exist): under the box that says so, the main window's
// editor takes keys, and its close comes back once the box is answered.
TEST_F(RunBoxTest, UnderTheCannotWriteReportBoxTheMainWindowTakesKeysAndItsCloseComesBack) {
  ASSERT_TRUE(Site.Ready());
  SeedList(Site.Url("/crawl/start.html"), false, "",
           "\"DefaultHTMLResultsFilenameV60\"=sz:\"" + Home.Dir + "/nowhere/batchreport.html\"\n");
  PagePath = MakeDocument("page.html", "<p>\tK\xC3\xA4se \xE6\x97\xA5</p>\n");
  Pid = Start({PagePath});
  Main = WaitForWindow("ZUB Quillon.*page.html", 40s);
  ASSERT_NE(Main, 0u);
  W = OpenWizard(Main, WithList);
  ASSERT_NE(W, 0u);
  Key("F6");  // Process List
  Box = WaitForWindow("^Quillon: Cannot Write Report$", 60s);
  ASSERT_NE(Box, 0u) << "no box of the report that cannot be written";
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+End");
  Type("typed under the box");
  Key("ctrl+s");
  EXPECT_TRUE(WaitUntil([&] { return Contains(ReadFile(PagePath), "typed under the box"); }, 20s))
      << "the editor took no keys under the run's box: " << ReadFile(PagePath);
  WmClose(Main);
  ExpectTheCloseToComeBackWhenTheBoxIsAnswered("^Quillon: Cannot Write Report$");
}

// While the run's box is up the main window's editor takes keys (typed, then saved with Ctrl+S), and a file handed
// over by a second start opens at once, the box still up.
TEST_F(RunBoxTest, TheMainWindowTakesKeysAndAHandOverUnderTheRunsBox) {
  StartToTheReportOpenersBox("<p>\tK\xC3\xA4se</p>\n");
  ASSERT_NE(Box, 0u);
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+End");
  Type("typed under the box");
  Key("ctrl+s");
  EXPECT_TRUE(WaitUntil([&] { return Contains(ReadFile(PagePath), "typed under the box"); }, 20s))
      << "the editor took no keys under the run's box: " << ReadFile(PagePath);
  const std::string Handed = MakeDocument("handed.html", "<p>handed \xE6\x97\xA5</p>\n");
  EXPECT_EQ(WaitForHandOver(Start({Handed}, "second.txt")), 7);
  EXPECT_NE(WaitForWindow("ZUB Quillon.*handed.html", 20s), 0u) << "the handed-over file waited for the box";
  EXPECT_NE(WaitForWindow("^Quillon: Error Opening File$", 0ms), 0u) << "the box went without an answer";
  ASSERT_TRUE(Activate(Box));
  Key("Return");
  ASSERT_TRUE(WaitForNoWindow("^Quillon: Error Opening File$"));
  CloseAndEnd();
}

}  // namespace
