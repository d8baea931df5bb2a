// Windows across processes: a second process finds a window of the first by class and caption and hands it a
// command line through a global atom; entries of dead processes disappear.
#include "platform/win/CrossProcess.h"
#include "platform/win/Atoms.h"
#include "platform/win/WinUser.h"
#include "platform/controls/TestHarness.h"
#include "tests/support/PeerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr UINT WM_HANDOVER = 0x8001;
constexpr UINT WM_ADD = WM_USER + 7;
constexpr const char* RoleVar = "ZUBQ_XPROC_ROLE";
constexpr const char* ArgVar = "ZUBQ_XPROC_ARG";
const char* const MessageClass = "TZUBEditorMessageWindow";
const char* const MessageCaption = "ZUB Editor Message Window";
const char* const CommandLine = "-open \"/tmp/a file.html\" -line 3";

// The runtime folder: each test makes its own (inherited by the peers it starts), so that runs of the suite side
// by side never see each other's windows.
std::string PrivateRuntimeFolder() {
  const char* F = std::getenv("XDG_RUNTIME_DIR");
  return F ? F : "";
}

void MakePrivateRuntimeFolder() {
  char Template[] = "/tmp/zubq-xproc-test-XXXXXX";
  ::setenv("XDG_RUNTIME_DIR", ::mkdtemp(Template) ? Template : "", 1);
}

using TPeer = TestSupport::TPeerProcess;

// Starts this test program again running only CrossProcessPeer.Act in the given role.
TPeer StartPeer(const std::string& Role, const std::string& Arg = "") {
  return TestSupport::StartPeerProcess("CrossProcessPeer.Act", {{RoleVar, Role}, {ArgVar, Arg}},
                                       PrivateRuntimeFolder() + "/peer-" + Role + ".txt");
}

std::string ReadFile(const std::string& Name) {
  std::ifstream F(Name);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

// The peer's exit status once it ended, -1 while it runs.
int PeerStatus(TPeer& P) {
  int St = 0;
  if (P.Pid > 0 && ::waitpid(P.Pid, &St, WNOHANG) == P.Pid) {
    P.Pid = 0;
    P.Status = WIFEXITED(St) ? WEXITSTATUS(St) : 128 + WTERMSIG(St);
  }
  return P.Status;
}

void KillPeer(TPeer& P) {
  if (P.Pid > 0) {
    ::kill(P.Pid, SIGKILL);
    ::waitpid(P.Pid, nullptr, 0);
    P.Pid = 0;
  }
}

template <typename F>
bool PollUntil(F Done, int TimeoutMs) {
  auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > End) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

ATOM RegisterPlainClass(const char* Name, WNDPROC Proc) {
  WNDCLASS C;
  C.lpfnWndProc = Proc;
  C.lpszClassName = Name;
  return RegisterClass(&C);
}

HWND CreateHidden(const char* Class, const char* Caption) {
  return CreateWindowEx(0, Class, Caption, WS_POPUP, 0, 0, 10, 10, 0, 0, nullptr, nullptr);
}

// ---- The first instance's message window ------------------------------------------------------------------------

struct TReceived {
  int Count = 0;
  WPARAM WParam = 1;
  std::string Text;
  bool OnMainThread = false;
  bool WasSent = true;
  bool AtomDeleted = false;
} Received;

LRESULT MessageWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_HANDOVER) {
    ++Received.Count;
    Received.WParam = WParam;
    Received.OnMainThread = GetCurrentThreadId() == MainThreadID;
    Received.WasSent = InSendMessage();
    char Buf[1024] = {};
    if (LParam && GlobalGetAtomName(static_cast<ATOM>(LParam), Buf, sizeof Buf) > 0) {
      Received.Text = Buf;
    }
    Received.AtomDeleted = LParam && GlobalDeleteAtom(static_cast<ATOM>(LParam)) == 0;
    return 0;
  }
  if (Msg == WM_ADD) {
    return static_cast<LRESULT>(WParam) + LParam;
  }
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

// ---- The peers --------------------------------------------------------------------------------------------------

// The second instance: finds the message window, hands over its command line, and asks a sum of it.
void ActAsSecondInstance(const std::string& Line) {
  for (const char* Filler : {"one", "two", "three", "four", "five"}) {
    GlobalAddAtom(Filler);  // so this process's atom numbers differ from the receiver's
  }
  HWND W = FindWindow(MessageClass, MessageCaption);
  ASSERT_NE(W, 0u);
  EXPECT_TRUE(CrossProcess::IsForeignHandle(W));
  EXPECT_TRUE(IsWindow(W));
  EXPECT_EQ(FindWindow(MessageClass, nullptr), W);
  EXPECT_EQ(FindWindow("", "zub editor MESSAGE window"), W);  // captions and classes compare without case
  EXPECT_EQ(FindWindowEx(0, W, MessageClass, nullptr), 0u);   // the only one
  EXPECT_EQ(FindWindow(MessageClass, "Another caption"), 0u);
  EXPECT_EQ(GetWindowTextString(W), MessageCaption);
  char ClassName[64] = {};
  EXPECT_EQ(GetClassName(W, ClassName, sizeof ClassName), 23);
  EXPECT_STREQ(ClassName, MessageClass);

  // Pointers cannot travel.
  SetLastError(0);
  EXPECT_FALSE(PostMessage(W, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")));
  EXPECT_EQ(GetLastError(), ERROR_MESSAGE_SYNC_ONLY);

  ATOM A = GlobalAddAtom(Line.c_str());
  ASSERT_GE(A, 0xC005);
  EXPECT_TRUE(PostMessage(W, WM_HANDOVER, 0, A));
  EXPECT_EQ(SendMessage(W, WM_ADD, 20, 22), 42);
}

// A process that asks a window of another process, found by its caption, to come to the foreground.
void ActAsForegroundAsker(const std::string& Caption) {
  HWND W = FindWindow(nullptr, Caption.c_str());
  ASSERT_NE(W, 0u);
  EXPECT_TRUE(SetForegroundWindow(W));
}

// A process with windows that it renames and destroys, then waits to be killed.
void ActAsPublisher() {
  Harness::Start();
  RegisterPlainClass("ZubqXprocGone", DefWindowProc);
  RegisterPlainClass("ZubqXprocTemp", DefWindowProc);
  RegisterPlainClass("ZubqXprocPage", DefWindowProc);
  HWND W = CreateHidden("ZubqXprocGone", "Before rename");
  ASSERT_NE(W, 0u);
  HWND T = CreateHidden("ZubqXprocTemp", "Temporary");
  ASSERT_NE(T, 0u);
  DestroyWindow(T);
  HWND Page = CreateHidden("ZubqXprocPage", "Page");
  ASSERT_NE(Page, 0u);
  SetWindowText(W, ("After rename " + std::to_string(::getpid())).c_str());
  // A document's changed mark set, taken away and set again.
  for (const char* Caption : {"Page*", "Page", "Page**"}) {
    SetWindowText(Page, Caption);
  }
  for (int I = 0; I < 300; ++I) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // killed by the test long before
  }
}

}  // namespace

// Runs only as a peer started by the tests below.
TEST(CrossProcessPeer, Act) {
  const char* Role = std::getenv(RoleVar);
  if (!Role || !*Role) {
    GTEST_SKIP() << "runs only as a peer process of the cross-process tests";
  }
  const char* Arg = std::getenv(ArgVar);
  if (std::string(Role) == "second-instance") {
    ActAsSecondInstance(Arg ? Arg : "");
  } else if (std::string(Role) == "foreground") {
    ActAsForegroundAsker(Arg ? Arg : "");
  } else if (std::string(Role) == "publisher") {
    ActAsPublisher();
  } else {
    FAIL() << "unknown role " << Role;
  }
}

class CrossProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    MakePrivateRuntimeFolder();
    ASSERT_FALSE(PrivateRuntimeFolder().empty());
  }
  void TearDown() override {
    KillPeer(Peer);
    CrossProcess::Shutdown();
    std::filesystem::remove_all(PrivateRuntimeFolder());
  }
  TPeer Peer;
};

TEST_F(CrossProcessTest, SecondInstanceHandsItsCommandLineToTheFirst) {
  Harness::Start();
  ASSERT_NE(RegisterPlainClass(MessageClass, MessageWindowProc), 0);
  HWND W = CreateHidden(MessageClass, "Starting");
  ASSERT_NE(W, 0u);
  ASSERT_TRUE(SetWindowText(W, MessageCaption));  // the caption is set after creation, as the form does
  Peer = StartPeer("second-instance", CommandLine);
  ASSERT_GT(Peer.Pid, 0);
  EXPECT_TRUE(Harness::RunUntil([&] { return PeerStatus(Peer) >= 0 && Received.Count > 0; }, 15000));
  EXPECT_EQ(Peer.Status, 0) << ReadFile(PrivateRuntimeFolder() + "/peer-second-instance.txt");
  EXPECT_EQ(Received.Count, 1);
  EXPECT_EQ(Received.Text, CommandLine);
  EXPECT_EQ(Received.WParam, 0u);
  EXPECT_TRUE(Received.OnMainThread);
  EXPECT_FALSE(Received.WasSent);  // arrived through the queue
  EXPECT_TRUE(Received.AtomDeleted);
  EXPECT_EQ(GlobalFindAtom(CommandLine), 0);
  DestroyWindow(W);
  UnregisterClass(MessageClass, nullptr);
}

// This process's listening socket, as the registry names it; empty when there is none.
std::string OwnSocket() {
  const std::string Prefix = std::to_string(::getpid()) + "-";
  for (const auto& E : std::filesystem::recursive_directory_iterator(PrivateRuntimeFolder())) {
    const std::string Name = E.path().filename().string();
    if (Name.rfind(Prefix, 0) == 0 && E.path().extension() == ".sock") {
      return E.path().string();
    }
  }
  return {};
}

// Keeps Count connections to a socket open until stopped, each idle or holding the first byte of a request, and
// replaces each one the listener lets go.
class TPeerFlood {
public:
  TPeerFlood(std::string Socket, std::size_t Count)
      : FThread([this, Socket = std::move(Socket), Count] { Run(Socket, Count); }) {}
  ~TPeerFlood() {
    FStop = true;
    FThread.join();
  }
  int LetGo() const { return FLetGo.load(); }

private:
  void Run(const std::string& Socket, std::size_t Count) {
    sockaddr_un Addr{};
    Addr.sun_family = AF_UNIX;
    std::snprintf(Addr.sun_path, sizeof Addr.sun_path, "%s", Socket.c_str());
    std::vector<int> Open;
    while (!FStop) {
      for (std::size_t I = 0; I < Open.size();) {
        char C;
        if (::recv(Open[I], &C, 1, MSG_DONTWAIT) == 0) {
          ::close(Open[I]);
          Open.erase(Open.begin() + static_cast<std::ptrdiff_t>(I));
          ++FLetGo;
        } else {
          ++I;
        }
      }
      while (Open.size() < Count) {
        const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::connect(Fd, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr) != 0) {
          ::close(Fd);
          break;  // the queue is full
        }
        if (Open.size() % 2 == 0) {
          (void)::send(Fd, "Z", 1, MSG_NOSIGNAL);
        }
        Open.push_back(Fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (int Fd : Open) {
      ::close(Fd);
    }
  }
  std::atomic<bool> FStop{false};
  std::atomic<int> FLetGo{0};
  std::thread FThread;
};

TEST_F(CrossProcessTest, IdleAndUnfinishedPeersDoNotHoldUpASecondInstance) {
  Harness::Start();
  ASSERT_NE(RegisterPlainClass(MessageClass, MessageWindowProc), 0);
  HWND W = CreateHidden(MessageClass, MessageCaption);
  ASSERT_NE(W, 0u);
  const std::string Socket = OwnSocket();
  ASSERT_FALSE(Socket.empty());
  Received = TReceived();
  {
    TPeerFlood Flood(Socket, 80);
    Peer = StartPeer("second-instance", CommandLine);
    ASSERT_GT(Peer.Pid, 0);
    EXPECT_TRUE(Harness::RunUntil([&] { return PeerStatus(Peer) >= 0 && Received.Count > 0; }, 15000));
    EXPECT_EQ(Peer.Status, 0) << ReadFile(PrivateRuntimeFolder() + "/peer-second-instance.txt");
    EXPECT_EQ(Received.Count, 1);
    EXPECT_EQ(Received.Text, CommandLine);
    EXPECT_GT(Flood.LetGo(), 0);  // peers that send no whole request are let go
  }
  DestroyWindow(W);
  UnregisterClass(MessageClass, nullptr);
}

TEST_F(CrossProcessTest, SetForegroundWindowFromAnotherProcessActivatesTheWindow) {
  Harness::Start();
  ASSERT_NE(RegisterPlainClass("ZubqXprocFront", DefWindowProc), 0);
  auto Make = [](const char* Caption) {
    HWND W = CreateWindowEx(0, "ZubqXprocFront", Caption, WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, 0, 0, nullptr,
                            nullptr);
    ShowWindow(W, SW_SHOWNORMAL);
    return W;
  };
  HWND Options = Make("Options of another instance");
  HWND Other = Make("Some other window");
  SetActiveWindow(Other);
  ASSERT_EQ(GetActiveWindow(), Other);
  Peer = StartPeer("foreground", "Options of another instance");
  ASSERT_GT(Peer.Pid, 0);
  EXPECT_TRUE(Harness::RunUntil([&] { return PeerStatus(Peer) >= 0 && GetActiveWindow() == Options; }, 15000));
  EXPECT_EQ(Peer.Status, 0) << ReadFile(PrivateRuntimeFolder() + "/peer-foreground.txt");
  EXPECT_EQ(GetActiveWindow(), Options);
  DestroyWindow(Options);
  DestroyWindow(Other);
  UnregisterClass("ZubqXprocFront", nullptr);
}

namespace {

// The captions this process's published list holds now.
std::vector<std::string> Listed() {
  std::vector<std::string> Captions;
  const std::string Own = std::to_string(::getpid()) + "-";
  for (auto& E : std::filesystem::directory_iterator(PrivateRuntimeFolder() + "/zubq/windows")) {
    const std::string Name = E.path().filename().string();
    if (Name.rfind(Own, 0) == 0 && Name.size() > 5 && Name.compare(Name.size() - 5, 5, ".list") == 0) {
      for (const auto& W : CrossProcess::ParseWindowList(ReadFile(E.path().string()))) {
        Captions.push_back(W.Caption);
      }
    }
  }
  return Captions;
}

}  // namespace

// Windows made or renamed while a batch is open are written to the registry once: when the batch closes, or
// earlier when the thread waits for messages.
TEST_F(CrossProcessTest, ABatchWritesTheListWhenItClosesOrWhenTheThreadWaits) {
  Harness::Start();
  ASSERT_NE(RegisterPlainClass("ZubqXprocBatch", DefWindowProc), 0);
  using TList = std::vector<std::string>;
  HWND Plain = CreateHidden("ZubqXprocBatch", "Plain");  // without a batch: at once
  ASSERT_NE(Plain, 0u);
  EXPECT_EQ(Listed(), TList{"Plain"});
  HWND A = 0, B = 0;
  {
    CrossProcess::TPublishBatch Outer;
    A = CreateHidden("ZubqXprocBatch", "One");
    {
      CrossProcess::TPublishBatch Inner;
      B = CreateHidden("ZubqXprocBatch", "Two");
    }
    SetWindowText(Plain, "Plain renamed");
    EXPECT_EQ(Listed(), TList{"Plain"});  // the inner batch closed, the outer still holds them
  }
  EXPECT_EQ(Listed(), (TList{"Plain renamed", "One", "Two"}));
  {
    CrossProcess::TPublishBatch Batch;
    SetWindowText(A, "One renamed");
    DestroyWindow(B);
    EXPECT_EQ(Listed(), (TList{"Plain renamed", "One", "Two"}));
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    EXPECT_EQ(Listed(), (TList{"Plain renamed", "One renamed"}));  // the batch is still open
    SetWindowText(A, "One again");
  }
  EXPECT_EQ(Listed(), (TList{"Plain renamed", "One again"}));
  DestroyWindow(A);
  DestroyWindow(Plain);
  UnregisterClass("ZubqXprocBatch", nullptr);
}

// A published caption that only gained or lost an ending (a document's changed mark) is written a while later, as
// it was last set; one that changed otherwise is written too, whether or not such a write was due.
TEST_F(CrossProcessTest, ACaptionsChangedEndingIsWrittenLaterAsLastSet) {
  Harness::Start();
  ASSERT_NE(RegisterPlainClass("ZubqXprocMark", DefWindowProc), 0);
  using TList = std::vector<std::string>;
  HWND Page = CreateHidden("ZubqXprocMark", "Page");
  ASSERT_NE(Page, 0u);
  EXPECT_EQ(Listed(), TList{"Page"});
  for (const char* Caption : {"Page**", "Page"}) {
    SetWindowText(Page, Caption);
    EXPECT_TRUE(PollUntil([&] { return Listed() == TList{Caption}; }, 10000)) << Caption;
  }
  SetWindowText(Page, "Page**");
  SetWindowText(Page, "Other");
  EXPECT_TRUE(PollUntil([&] { return Listed() == TList{"Other"}; }, 10000));
  SetWindowText(Page, "Another");
  EXPECT_TRUE(PollUntil([&] { return Listed() == TList{"Another"}; }, 10000));
  DestroyWindow(Page);
  UnregisterClass("ZubqXprocMark", nullptr);
}

// A caption's changed ending goes out as soon as the thread has handled what set it and waits for messages, so that
// nothing of it is left to run while the next keys are typed (the clock of a thread that does not wait is about a
// second).
TEST_F(CrossProcessTest, ACaptionsChangedEndingIsWrittenWhenTheThreadWaits) {
  Harness::Start();
  ASSERT_NE(RegisterPlainClass("ZubqXprocWait", DefWindowProc), 0);
  using TList = std::vector<std::string>;
  HWND Page = CreateHidden("ZubqXprocWait", "Page");
  ASSERT_NE(Page, 0u);
  EXPECT_EQ(Listed(), TList{"Page"});
  for (const char* Caption : {"Page*", "Page"}) {
    SetWindowText(Page, Caption);
    const auto Waited = std::chrono::steady_clock::now();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    EXPECT_TRUE(PollUntil([&] { return Listed() == TList{Caption}; }, 10000)) << Caption;
    EXPECT_LT(std::chrono::steady_clock::now() - Waited, std::chrono::milliseconds(600)) << Caption;
  }
  DestroyWindow(Page);
  UnregisterClass("ZubqXprocWait", nullptr);
}

TEST_F(CrossProcessTest, RegistryFollowsRenamesAndForgetsDeadProcesses) {
  Peer = StartPeer("publisher");
  ASSERT_GT(Peer.Pid, 0);
  const pid_t PeerPid = Peer.Pid;
  const std::string Caption = "After rename " + std::to_string(PeerPid);
  HWND W = 0;
  ASSERT_TRUE(PollUntil([&] { return (W = FindWindow(nullptr, Caption.c_str())) != 0 || PeerStatus(Peer) >= 0; },
                        15000));
  ASSERT_NE(W, 0u) << ReadFile(PrivateRuntimeFolder() + "/peer-publisher.txt");
  EXPECT_EQ(FindWindow("ZubqXprocGone", nullptr), W);  // by class only
  EXPECT_EQ(FindWindow(nullptr, "Before rename"), 0u);
  EXPECT_EQ(FindWindow("ZubqXprocTemp", nullptr), 0u);  // destroyed
  EXPECT_TRUE(IsWindow(W));
  // A caption that only gained or lost an ending is found as it was last set, once it has been written.
  HWND Page = 0;
  EXPECT_TRUE(PollUntil([&] { return (Page = FindWindow("ZubqXprocPage", "Page**")) != 0; }, 15000));
  EXPECT_EQ(FindWindow("ZubqXprocPage", nullptr), Page);
  std::string PageCaption;
  EXPECT_TRUE(CrossProcess::ForeignWindowInfo(Page, nullptr, &PageCaption));
  EXPECT_EQ(PageCaption, "Page**");

  KillPeer(Peer);  // no chance to clean up
  EXPECT_EQ(FindWindow("ZubqXprocGone", nullptr), 0u);
  EXPECT_FALSE(IsWindow(W));
  EXPECT_EQ(GetWindowTextLength(W), 0);
  SetLastError(0);
  EXPECT_FALSE(PostMessage(W, WM_HANDOVER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(SendMessage(W, WM_ADD, 1, 2), 0);
  // The dead process's files are gone from the registry.
  for (auto& E : std::filesystem::directory_iterator(PrivateRuntimeFolder() + "/zubq/windows")) {
    EXPECT_NE(E.path().filename().string().rfind(std::to_string(PeerPid) + "-", 0), 0u) << E.path();
  }
}

// Another process scanning the registry all the time while publishers start never takes a starting one for dead
// (it would remove its files, and its windows could never be found again).
TEST_F(CrossProcessTest, APublisherStartingDuringScansIsFound) {
  for (int Round = 0; Round < 100; ++Round) {
    Peer = StartPeer("publisher");
    ASSERT_GT(Peer.Pid, 0);
    const std::string Caption = "After rename " + std::to_string(Peer.Pid);
    HWND W = 0;
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while ((W = FindWindow(nullptr, Caption.c_str())) == 0 && PeerStatus(Peer) < 0 &&
           std::chrono::steady_clock::now() < End) {
      // no pause: every scan looks at the files of the starting process
    }
    EXPECT_NE(W, 0u) << "round " << Round << ": " << ReadFile(PrivateRuntimeFolder() + "/peer-publisher.txt");
    KillPeer(Peer);
  }
}
