// Windows of other processes: the per-user registry of findable windows, proxy handles, and the local-socket
// transport that carries posted and sent messages (with the text of global atoms) between processes.
#include "platform/win/CrossProcess.h"
#include "platform/win/Atoms.h"
#include "platform/win/NamedSemaphore.h"
#include "platform/win/WindowInternals.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int PostTimeoutMs = 2000;
constexpr int SendTimeoutMs = 5000;
// How long the listener waits for a peer's whole request after accepting it: a peer writes it at once, so a slow or
// idle peer is let go soon and never holds up the others.
constexpr int PeerRequestLimitMs = 500;
// A published window's caption that only gained or lost an ending (a document's changed mark) is written by the
// listening thread once the window thread next waits for messages: the marks a document's edits and savings set go
// out together, after the key that set them has been handled, and nothing of it is left to run while later keys
// are typed. RenameWriteDelay is how long after the change it is written all the same when the window thread does
// not wait that soon. (A window given a new caption is written at once: a process just started may look for it by
// that caption.)
constexpr auto RenameWriteDelay = std::chrono::milliseconds(1000);
// What the window thread writes to the listening thread's wake pipe: a renamed window's list to write now, or
// after RenameWriteDelay (when the listening thread's rename clock could not be made).
constexpr char WriteRenameNow = 1;
constexpr char WriteRenameLater = 2;
// The most peers whose requests are awaited at once; a further one lets the oldest go.
constexpr std::size_t MaxWaitingPeers = 64;
constexpr std::uint32_t RequestMagic = 0x5A515831;  // "ZQX1"
constexpr std::uint32_t ReplyMagic = 0x5A515852;    // "ZQXR"
constexpr std::size_t MaxAtomText = 255;
constexpr const char* ListHeader = "zubq-windows 1";

enum : std::uint32_t { kPost = 1, kSend = 2 };
enum : std::uint32_t { fWParamAtom = 1, fLParamAtom = 2, fRegisteredMessage = 4 };

struct TWireRequest {
  std::uint32_t Magic = RequestMagic;
  std::uint32_t Kind = kPost;
  std::uint64_t Instance = 0;  // the receiving process's instance number
  std::uint64_t Wnd = 0;
  std::uint32_t Msg = 0;
  std::uint32_t Flags = 0;
  std::uint64_t WParam = 0;
  std::uint64_t LParam = 0;
  std::uint16_t Len[3] = {};  // texts that follow: message name, wParam atom, lParam atom
  std::uint16_t Pad = 0;
};

struct TWireReply {
  std::uint32_t Magic = ReplyMagic;
  std::uint32_t Ok = 0;
  std::uint32_t Error = 0;
  std::uint32_t Pad = 0;
  std::int64_t Result = 0;
};

// ---- Small file and socket helpers ------------------------------------------------------------------------------

std::string Hex(std::uint64_t V) {
  char Buf[17];
  std::snprintf(Buf, sizeof Buf, "%016llx", static_cast<unsigned long long>(V));
  return Buf;
}

std::string Escape(const std::string& S) {
  std::string R;
  R.reserve(S.size());
  for (char C : S) {
    switch (C) {
      case '\\': R += "\\\\"; break;
      case '\t': R += "\\t"; break;
      case '\n': R += "\\n"; break;
      case '\r': R += "\\r"; break;
      default: R += C;
    }
  }
  return R;
}

std::string Unescape(const std::string& S) {
  std::string R;
  R.reserve(S.size());
  for (std::size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '\\' && I + 1 < S.size()) {
      char C = S[++I];
      R += C == 't' ? '\t' : C == 'n' ? '\n' : C == 'r' ? '\r' : C;
    } else {
      R += S[I];
    }
  }
  return R;
}

bool WriteAll(int Fd, const void* Data, std::size_t Size) {
  auto* P = static_cast<const char*>(Data);
  while (Size > 0) {
    ssize_t N = ::send(Fd, P, Size, MSG_NOSIGNAL);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N <= 0) {
      return false;
    }
    P += N;
    Size -= static_cast<std::size_t>(N);
  }
  return true;
}

bool ReadAll(int Fd, void* Data, std::size_t Size) {
  auto* P = static_cast<char*>(Data);
  while (Size > 0) {
    ssize_t N = ::recv(Fd, P, Size, 0);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N <= 0) {
      return false;  // closed, or the time-out passed
    }
    P += N;
    Size -= static_cast<std::size_t>(N);
  }
  return true;
}

void SetTimeouts(int Fd, int Ms) {
  timeval Tv{Ms / 1000, (Ms % 1000) * 1000};
  ::setsockopt(Fd, SOL_SOCKET, SO_RCVTIMEO, &Tv, sizeof Tv);
  ::setsockopt(Fd, SOL_SOCKET, SO_SNDTIMEO, &Tv, sizeof Tv);
}

bool FillAddress(sockaddr_un& Addr, const std::string& Path) {
  std::memset(&Addr, 0, sizeof Addr);
  Addr.sun_family = AF_UNIX;
  if (Path.size() >= sizeof Addr.sun_path) {
    return false;
  }
  std::memcpy(Addr.sun_path, Path.c_str(), Path.size() + 1);
  return true;
}

// ---- The registry on disk ---------------------------------------------------------------------------------------

using TEntry = CrossProcess::TPublishedWindow;

// One other process as the registry shows it.
struct TPeer {
  pid_t Pid = 0;
  std::uint64_t Instance = 0;
  std::string Base;  // path without the suffix
  std::vector<TEntry> Windows;
};

std::string RegistryFolder() {
  std::string Root = UserRuntimeFolder();
  if (Root.empty()) {
    return {};
  }
  std::string Folder = Root + "/windows";
  if (::mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return {};
  }
  struct stat St {};
  if (::lstat(Folder.c_str(), &St) != 0 || !S_ISDIR(St.st_mode) || St.st_uid != ::geteuid()) {
    return {};
  }
  return Folder;
}

// "<pid>-<instance>" from a file name with one of the registry's suffixes; false for other names.
bool ParseBaseName(const std::string& Name, pid_t& Pid, std::uint64_t& Instance, std::string& Stem) {
  std::size_t Dot = Name.rfind('.');
  if (Dot == std::string::npos) {
    return false;
  }
  std::string Suffix = Name.substr(Dot);
  if (Suffix != ".list" && Suffix != ".lock" && Suffix != ".sock") {
    return false;
  }
  Stem = Name.substr(0, Dot);
  std::size_t Dash = Stem.find('-');
  if (Dash == std::string::npos || Dash == 0 || Stem.size() - Dash - 1 != 16) {
    return false;
  }
  char* End = nullptr;
  long P = std::strtol(Stem.c_str(), &End, 10);
  if (End != Stem.c_str() + Dash || P <= 0) {
    return false;
  }
  unsigned long long I = std::strtoull(Stem.c_str() + Dash + 1, &End, 16);
  if (*End != '\0') {
    return false;
  }
  Pid = static_cast<pid_t>(P);
  Instance = I;
  return true;
}

// Whether the process holding Base's lock still runs; removes its files when it does not.
bool PeerAlive(const std::string& Base) {
  int Fd = ::open((Base + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  if (Fd >= 0 && ::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(Fd);
    return true;
  }
  // Nobody holds the lock (or it is gone): the process ended without cleaning up.
  ::unlink((Base + ".list").c_str());
  ::unlink((Base + ".sock").c_str());
  ::unlink((Base + ".lock").c_str());
  if (Fd >= 0) {
    ::close(Fd);
  }
  return false;
}

std::vector<TEntry> ReadList(const std::string& Base) {
  FILE* F = std::fopen((Base + ".list").c_str(), "re");
  if (!F) {
    return {};
  }
  std::string Content;
  char Buf[4096];
  for (std::size_t N; (N = std::fread(Buf, 1, sizeof Buf, F)) > 0;) {
    Content.append(Buf, N);
  }
  std::fclose(F);
  return CrossProcess::ParseWindowList(Content);
}

// The other live processes of the user with their published windows, ordered by process id and instance;
// entries of dead processes are removed on the way.
std::vector<TPeer> ScanPeers(pid_t OwnPid, std::uint64_t OwnInstance) {
  std::vector<TPeer> Peers;
  std::string Folder = RegistryFolder();
  if (Folder.empty()) {
    return Peers;
  }
  DIR* D = ::opendir(Folder.c_str());
  if (!D) {
    return Peers;
  }
  std::map<std::pair<pid_t, std::uint64_t>, std::string> Stems;
  while (dirent* E = ::readdir(D)) {
    pid_t Pid = 0;
    std::uint64_t Instance = 0;
    std::string Stem;
    if (ParseBaseName(E->d_name, Pid, Instance, Stem) && !(Pid == OwnPid && Instance == OwnInstance)) {
      Stems[{Pid, Instance}] = Stem;
    }
  }
  ::closedir(D);
  for (auto& [Key, Stem] : Stems) {
    std::string Base = Folder + "/" + Stem;
    if (!PeerAlive(Base)) {
      continue;
    }
    TPeer P;
    P.Pid = Key.first;
    P.Instance = Key.second;
    P.Base = Base;
    P.Windows = ReadList(Base);
    Peers.push_back(std::move(P));
  }
  return Peers;
}

// ---- This process's side ----------------------------------------------------------------------------------------

struct TProxy {
  pid_t Pid = 0;
  std::uint64_t Instance = 0;
  HWND Remote = 0;
};

struct TState {
  std::mutex Lock;
  pid_t Pid = 0;  // the process that set this up; a forked child starts afresh
  std::uint64_t Instance = 0;
  std::string Base;
  bool Started = false;
  bool Failed = false;  // no runtime folder: nothing is published this run
  bool AtExitSet = false;
  int LockFd = -1;
  int ListenFd = -1;
  int StopPipe[2] = {-1, -1};
  int WakePipe[2] = {-1, -1};  // the listening thread writes the list when a byte comes (see RenamePending)
  // The listening thread's rename clock: the window thread sets it to go off after RenameWriteDelay, and the
  // listening thread writes the list when it does. Setting a clock wakes no thread, so the key that set a
  // document's changed mark does not also switch to the listening thread; -1 when it could not be made.
  int RenameTimer = -1;
  std::thread* Listener = nullptr;
  std::map<HWND, TEntry> Published;  // in handle order, which is creation order
  int Batches = 0;       // open publishing batches: the list is written when the last closes
  bool Pending = false;  // a change a batch held back
  // A published window's new caption, left for the listening thread to write: renaming a window (a document's
  // title at its first edit) then costs its thread no file system work.
  bool RenamePending = false;
  // A changed ending whose write the window thread asks of the listening thread when it next waits.
  bool RenameAtWait = false;

  // Proxies for other processes' windows (never reused).
  std::mutex ProxyLock;
  std::vector<TProxy> Proxies;  // index = handle - FirstForeignHandle
  std::map<std::tuple<pid_t, std::uint64_t, HWND>, HWND> ProxyOf;
};

TState& State() {
  static auto* S = new TState;  // outlives static teardown: windows may die late
  return *S;
}

void CloseFd(int& Fd) {
  if (Fd >= 0) {
    ::close(Fd);
    Fd = -1;
  }
}

// This process's id, asked of the system once: every change of a window's caption checks it, and asking costs a
// system call. A forked child asks again (the handler forgets the parent's); should the handler not register,
// every call asks.
std::atomic<pid_t> KnownPid{0};

pid_t ProcessId() {
  static const bool ForgottenAtFork =
      ::pthread_atfork(nullptr, nullptr, [] { KnownPid.store(0, std::memory_order_relaxed); }) == 0;
  if (!ForgottenAtFork) {
    return ::getpid();
  }
  pid_t P = KnownPid.load(std::memory_order_relaxed);
  if (P == 0) {
    P = ::getpid();
    KnownPid.store(P, std::memory_order_relaxed);
  }
  return P;
}

// After fork() the child holds copies of the parent's descriptors and no listening thread.
void ForgetInheritedLocked(TState& S) {
  if (S.Pid == ProcessId()) {
    return;
  }
  if (S.Pid != 0) {
    CloseFd(S.LockFd);
    CloseFd(S.ListenFd);
    CloseFd(S.StopPipe[0]);
    CloseFd(S.StopPipe[1]);
    CloseFd(S.WakePipe[0]);
    CloseFd(S.WakePipe[1]);
    CloseFd(S.RenameTimer);
    S.Listener = nullptr;  // that thread lives only in the parent; its object is left alone
    S.Published.clear();
    S.Started = false;
    S.Failed = false;
    S.Batches = 0;
    S.Pending = false;
    S.RenamePending = false;
    S.RenameAtWait = false;
  }
  S.Pid = ProcessId();
  std::random_device Rd;
  S.Instance = (static_cast<std::uint64_t>(Rd()) << 32) ^ Rd() ^ static_cast<std::uint64_t>(S.Pid);
}

// Set while a batch holds a change back: a thread about to wait for messages looks at it without the lock.
std::atomic<bool> AnyPending{false};

// The list's text as it stands, numbered in the order the texts were made; empty when nothing is published.
struct TListText {
  std::string Base;
  std::string Text;
  std::uint64_t Number = 0;
};

std::uint64_t ListTexts = 0;  // texts made so far, under the state's lock

TListText ListTextLocked(TState& S) {
  S.Pending = false;
  S.RenamePending = false;
  TListText Out;
  if (!S.Started) {
    return Out;
  }
  Out.Base = S.Base;
  Out.Text = std::string(ListHeader) + "\n";
  for (auto& [H, E] : S.Published) {
    char Handle[24];
    std::snprintf(Handle, sizeof Handle, "%llx", static_cast<unsigned long long>(H));
    Out.Text += std::string(Handle) + "\t" + Escape(E.ClassName) + "\t" + Escape(E.Caption) + "\n";
  }
  Out.Number = ++ListTexts;
  return Out;
}

// Writes a list text unless a later one is already written. The listening thread writes without the state's
// lock (so that the window thread, which takes it at every window change, never waits for the file system); one
// writer at a time, and never an older text over a newer one.
void WriteListText(const TListText& List) {
  static std::mutex WriteLock;
  static std::uint64_t Written = 0;
  if (List.Number == 0) {
    return;
  }
  std::lock_guard G(WriteLock);
  if (List.Number <= Written) {
    return;
  }
  Written = List.Number;
  std::string Tmp = List.Base + ".list.tmp";
  int Fd = ::open(Tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (Fd < 0) {
    return;
  }
  bool Ok = ::write(Fd, List.Text.data(), List.Text.size()) == static_cast<ssize_t>(List.Text.size());
  ::close(Fd);
  if (!Ok || ::rename(Tmp.c_str(), (List.Base + ".list").c_str()) != 0) {
    ::unlink(Tmp.c_str());
  }
}

// Writes the list now.
void WriteListNowLocked(TState& S) { WriteListText(ListTextLocked(S)); }

// Writes the list, or marks it for later while a batch is open.
void WriteListLocked(TState& S) {
  if (S.Started && S.Batches > 0) {
    S.Pending = true;
    AnyPending.store(true, std::memory_order_relaxed);
    return;
  }
  WriteListNowLocked(S);
}

void ListenLoop(int ListenFd, int StopFd, int WakeFd, int TimerFd, std::uint64_t Instance);

// At exit the process withdraws its windows; windows that change during the teardown are not published again.
void AtExit() {
  CrossProcess::Shutdown();
  auto& S = State();
  std::lock_guard G(S.Lock);
  S.Failed = true;
}

// Takes the lock, opens the socket and starts the listening thread. False when no runtime folder is available.
bool StartLocked(TState& S) {
  if (S.Started) {
    return true;
  }
  if (S.Failed) {
    return false;
  }
  std::string Folder = RegistryFolder();
  std::string Base = Folder + "/" + std::to_string(S.Pid) + "-" + Hex(S.Instance);
  sockaddr_un Addr;
  if (Folder.empty() || !FillAddress(Addr, Base + ".sock")) {
    S.Failed = true;
    return false;
  }
  // The lock file appears under its own name already locked: a scan that found it unlocked would take this
  // process for a dead one and remove its files. It is made and locked under a name no scan reads, then renamed.
  const std::string Unlocked = Base + ".lock.new";
  S.LockFd = ::open(Unlocked.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (S.LockFd < 0 || ::flock(S.LockFd, LOCK_EX) != 0 || ::rename(Unlocked.c_str(), (Base + ".lock").c_str()) != 0) {
    ::unlink(Unlocked.c_str());
    CloseFd(S.LockFd);
    S.Failed = true;
    return false;
  }
  ::unlink(Addr.sun_path);
  S.ListenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (S.ListenFd < 0 || ::bind(S.ListenFd, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr) != 0 ||
      ::listen(S.ListenFd, SOMAXCONN) != 0 || ::pipe2(S.StopPipe, O_CLOEXEC) != 0 ||
      ::pipe2(S.WakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    CloseFd(S.ListenFd);
    CloseFd(S.StopPipe[0]);
    CloseFd(S.StopPipe[1]);
    ::unlink((Base + ".lock").c_str());
    CloseFd(S.LockFd);
    S.Failed = true;
    return false;
  }
  ::chmod(Addr.sun_path, 0600);
  S.Base = Base;
  S.RenameTimer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  S.Listener = new std::thread(ListenLoop, S.ListenFd, S.StopPipe[0], S.WakePipe[0], S.RenameTimer, S.Instance);
  S.Started = true;
  if (!S.AtExitSet) {
    S.AtExitSet = true;
    std::atexit(AtExit);
  }
  return true;
}

// ---- Messages that may travel -----------------------------------------------------------------------------------

bool MessageTravels(UINT Msg) {
  if (Msg >= CM_BASE && Msg < 0xC000) {
    return false;  // the class library's component and control notifications carry object pointers
  }
  if (Msg >= WM_USER) {
    return true;
  }
  return Msg == WM_NULL || Msg == WM_CLOSE || Msg == WM_LAYER_FOREGROUND || Msg == WM_COMMAND || Msg == WM_SYSCOMMAND || Msg == WM_HOTKEY ||
         (Msg >= WM_KEYFIRST && Msg <= WM_KEYLAST) || (Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST);
}

// The text of a global atom named by a parameter, if it names one.
bool AtomText(std::uintptr_t Value, std::string& Text) {
  if (Value < 0xC000 || Value > 0xFFFF) {
    return false;
  }
  char Buf[MaxAtomText + 1];
  UINT N = GlobalGetAtomName(static_cast<ATOM>(Value), Buf, sizeof Buf);
  if (N == 0) {
    return false;
  }
  Text.assign(Buf, N);
  return true;
}

// ---- The receiving side -----------------------------------------------------------------------------------------

void Reply(int Fd, bool Ok, LONG Error, LRESULT Result) {
  TWireReply R;
  R.Ok = Ok ? 1 : 0;
  R.Error = static_cast<std::uint32_t>(Error);
  R.Result = static_cast<std::int64_t>(Result);
  WriteAll(Fd, &R, sizeof R);
}

struct TIncoming {
  TWireRequest Req;
  std::string Texts[3];
};

// Turns the request into local values: fresh atoms for carried atom texts, the local number of a registered
// message. False (with the error) when it cannot be delivered.
bool Localise(TIncoming& In, UINT& Msg, WPARAM& W, LPARAM& L, std::vector<ATOM>& Fresh, LONG& Error) {
  Msg = In.Req.Msg;
  W = static_cast<WPARAM>(In.Req.WParam);
  L = static_cast<LPARAM>(In.Req.LParam);
  if (In.Req.Flags & fRegisteredMessage) {
    Msg = RegisterWindowMessage(In.Texts[0].c_str());
  }
  if (Msg == 0 && (In.Req.Flags & fRegisteredMessage)) {
    Error = ERROR_INVALID_PARAMETER;
    return false;
  }
  if (!MessageTravels(Msg)) {
    Error = ERROR_MESSAGE_SYNC_ONLY;
    return false;
  }
  HWND Wnd = static_cast<HWND>(In.Req.Wnd);
  if (CrossProcess::IsForeignHandle(Wnd) || !IsWindow(Wnd)) {
    Error = ERROR_INVALID_WINDOW_HANDLE;
    return false;
  }
  for (int I = 1; I <= 2; ++I) {
    if (Msg < WM_USER || !(In.Req.Flags & (I == 1 ? fWParamAtom : fLParamAtom))) {
      continue;
    }
    ATOM A = GlobalAddAtom(In.Texts[I].c_str());
    if (A == 0) {
      for (ATOM F : Fresh) {
        GlobalDeleteAtom(F);
      }
      Fresh.clear();
      Error = ERROR_INVALID_PARAMETER;
      return false;
    }
    Fresh.push_back(A);
    if (I == 1) {
      W = A;
    } else {
      L = A;
    }
  }
  return true;
}

void HandleSend(int Fd, TIncoming In) {
  UINT Msg;
  WPARAM W;
  LPARAM L;
  std::vector<ATOM> Fresh;
  LONG Error = 0;
  if (!Localise(In, Msg, W, L, Fresh, Error)) {
    Reply(Fd, false, Error, 0);
  } else {
    LRESULT Result = SendMessage(static_cast<HWND>(In.Req.Wnd), Msg, W, L);
    Reply(Fd, true, 0, Result);
  }
  ::close(Fd);
}

// How far the bytes of a request go: still short of it, not a request, or a whole one.
enum class TRequestRead { Incomplete, Refused, Complete };
// The most bytes a request takes: its header and three texts of the longest length.
constexpr std::size_t MaxRequestBytes = sizeof(TWireRequest) + 3 * MaxAtomText;

// Reads a request from the bytes a peer has sent so far (bytes past the request are left alone).
TRequestRead ReadRequest(const std::string& Bytes, TIncoming& In) {
  std::uint32_t Magic = 0;
  if (Bytes.size() >= sizeof Magic) {
    std::memcpy(&Magic, Bytes.data(), sizeof Magic);
    if (Magic != RequestMagic) {
      return TRequestRead::Refused;
    }
  }
  if (Bytes.size() < sizeof In.Req) {
    return TRequestRead::Incomplete;
  }
  std::memcpy(&In.Req, Bytes.data(), sizeof In.Req);
  if (In.Req.Kind != kPost && In.Req.Kind != kSend) {
    return TRequestRead::Refused;
  }
  std::size_t At = sizeof In.Req;
  for (int I = 0; I < 3; ++I) {
    if (In.Req.Len[I] > MaxAtomText) {
      return TRequestRead::Refused;
    }
  }
  if (Bytes.size() < At + In.Req.Len[0] + In.Req.Len[1] + In.Req.Len[2]) {
    return TRequestRead::Incomplete;
  }
  for (int I = 0; I < 3; ++I) {
    In.Texts[I].assign(Bytes, At, In.Req.Len[I]);
    At += In.Req.Len[I];
    if (In.Texts[I].find('\0') != std::string::npos) {
      return TRequestRead::Refused;
    }
  }
  return TRequestRead::Complete;
}

// True when the peer of a connection runs as this process's user.
bool PeerIsThisUser(int Fd) {
  ucred Cred{};
  socklen_t CredLen = sizeof Cred;
  return ::getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Cred, &CredLen) == 0 && Cred.uid == ::geteuid();
}

// Answers a whole request of a peer and closes Fd (a send does so on a helper thread).
void AnswerRequest(int Fd, TIncoming In, std::uint64_t Instance) {
  if (In.Req.Instance != Instance) {
    Reply(Fd, false, ERROR_INVALID_WINDOW_HANDLE, 0);  // meant for an earlier process with the same id
    ::close(Fd);
    return;
  }
  if (In.Req.Kind == kSend) {
    SetTimeouts(Fd, SendTimeoutMs);
    std::thread(HandleSend, Fd, std::move(In)).detach();
    return;
  }
  UINT Msg;
  WPARAM W;
  LPARAM L;
  std::vector<ATOM> Fresh;
  LONG Error = 0;
  bool Ok = Localise(In, Msg, W, L, Fresh, Error);
  if (Ok && !PostMessage(static_cast<HWND>(In.Req.Wnd), Msg, W, L)) {
    Ok = false;
    Error = GetLastError();
    for (ATOM A : Fresh) {
      GlobalDeleteAtom(A);
    }
  }
  Reply(Fd, Ok, Error, 0);
  ::close(Fd);
}

}  // namespace

namespace CrossProcess {

std::vector<TPublishedWindow> ParseWindowList(const std::string& Content) {
  std::vector<TPublishedWindow> L;
  std::size_t Pos = 0;
  bool First = true;
  while (Pos < Content.size()) {
    std::size_t Eol = Content.find('\n', Pos);
    if (Eol == std::string::npos) {
      break;  // an unfinished line is not trusted
    }
    std::string Line = Content.substr(Pos, Eol - Pos);
    Pos = Eol + 1;
    if (First) {
      First = false;
      if (Line != ListHeader) {
        return {};
      }
      continue;
    }
    std::size_t T1 = Line.find('\t');
    std::size_t T2 = T1 == std::string::npos ? T1 : Line.find('\t', T1 + 1);
    if (T2 == std::string::npos) {
      continue;
    }
    TPublishedWindow E;
    E.Handle = static_cast<HWND>(std::strtoull(Line.substr(0, T1).c_str(), nullptr, 16));
    E.ClassName = Unescape(Line.substr(T1 + 1, T2 - T1 - 1));
    E.Caption = Unescape(Line.substr(T2 + 1));
    if (E.Handle != 0 && !IsForeignHandle(E.Handle)) {
      L.push_back(std::move(E));
    }
  }
  return L;
}

void ServeConnection(int Fd, std::uint64_t Instance) {
  if (!PeerIsThisUser(Fd)) {
    ::close(Fd);
    return;
  }
  SetTimeouts(Fd, PeerRequestLimitMs);
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PeerRequestLimitMs);
  std::string Bytes;
  TIncoming In;
  TRequestRead State = TRequestRead::Incomplete;
  while (State == TRequestRead::Incomplete && std::chrono::steady_clock::now() < Deadline) {
    char Buffer[MaxRequestBytes];
    const ssize_t N = ::recv(Fd, Buffer, MaxRequestBytes - Bytes.size(), 0);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N <= 0) {
      break;  // closed, or the time ran out
    }
    Bytes.append(Buffer, static_cast<std::size_t>(N));
    State = ReadRequest(Bytes, In);
  }
  if (State != TRequestRead::Complete) {
    ::close(Fd);
    return;
  }
  AnswerRequest(Fd, std::move(In), Instance);
}

}  // namespace CrossProcess

namespace {

// A peer whose request is awaited.
struct TWaitingPeer {
  int Fd = -1;
  std::string Bytes;
  std::chrono::steady_clock::time_point Deadline;
};

// Reads what a peer has sent so far: false when it is done with (answered, refused or gone).
bool TakePeerBytes(TWaitingPeer& P, std::uint64_t Instance) {
  for (;;) {
    char Buffer[MaxRequestBytes];
    const std::size_t Room = MaxRequestBytes - P.Bytes.size();
    const ssize_t N = ::recv(P.Fd, Buffer, Room, MSG_DONTWAIT);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return true;  // the rest is still on its way
    }
    if (N <= 0) {
      ::close(P.Fd);
      return false;
    }
    P.Bytes.append(Buffer, static_cast<std::size_t>(N));
    TIncoming In;
    const TRequestRead State = ReadRequest(P.Bytes, In);
    if (State == TRequestRead::Refused) {
      ::close(P.Fd);
      return false;
    }
    if (State == TRequestRead::Complete) {
      SetTimeouts(P.Fd, PeerRequestLimitMs);  // the reply is small: it never waits for long
      AnswerRequest(P.Fd, std::move(In), Instance);
      return false;
    }
  }
}

// Serves the peers of the listening socket side by side: each request is answered as soon as it is whole, and a
// peer that does not send its request within PeerRequestLimitMs is let go, so that no peer holds up another.
void ListenLoop(int ListenFd, int StopFd, int WakeFd, int TimerFd, std::uint64_t Instance) {
  std::vector<TWaitingPeer> Peers;
  const auto LetAllGo = [&] {
    for (TWaitingPeer& P : Peers) {
      ::close(P.Fd);
    }
    Peers.clear();
  };
  std::vector<pollfd> Polled;
  // When a renamed window's list is written; max() while no rename waits.
  constexpr auto NoRename = std::chrono::steady_clock::time_point::max();
  auto RenameDue = NoRename;
  for (;;) {
    Polled.assign({{ListenFd, POLLIN, 0}, {StopFd, POLLIN, 0}, {WakeFd, POLLIN, 0}, {TimerFd, POLLIN, 0}});
    auto Now = std::chrono::steady_clock::now();
    int TimeoutMs = -1;
    const auto Until = [&](std::chrono::steady_clock::time_point Deadline) {
      const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Now).count() + 1;
      TimeoutMs = TimeoutMs < 0 ? static_cast<int>(std::max<long long>(Left, 0))
                                : std::min(TimeoutMs, static_cast<int>(std::max<long long>(Left, 0)));
    };
    for (const TWaitingPeer& P : Peers) {
      Polled.push_back({P.Fd, POLLIN, 0});
      Until(P.Deadline);
    }
    if (RenameDue != NoRename) {
      Until(RenameDue);
    }
    int N = ::poll(Polled.data(), Polled.size(), TimeoutMs);
    if (N < 0) {
      if (errno == EINTR) {
        continue;
      }
      LetAllGo();
      return;
    }
    if (Polled[1].revents) {
      LetAllGo();
      return;
    }
    Now = std::chrono::steady_clock::now();
    if (Polled[2].revents) {
      char Bytes[64];
      bool Later = true;
      for (ssize_t Got; (Got = ::read(WakeFd, Bytes, sizeof Bytes)) > 0;) {
        Later = Later && std::all_of(Bytes, Bytes + Got, [](char B) { return B == WriteRenameLater; });
      }
      if (!Later) {
        RenameDue = Now;
      } else if (RenameDue == NoRename) {
        RenameDue = Now + RenameWriteDelay;
      }
    }
    if (Polled[3].revents) {
      std::uint64_t Expired = 0;
      [[maybe_unused]] auto Got = ::read(TimerFd, &Expired, sizeof Expired);
      RenameDue = Now;
    }
    if (Now >= RenameDue) {
      RenameDue = NoRename;
      auto& S = State();
      TListText List;
      {
        std::lock_guard G(S.Lock);
        if (S.RenamePending) {
          List = ListTextLocked(S);
        }
      }
      WriteListText(List);
    }
    std::vector<TWaitingPeer> Still;
    Still.reserve(Peers.size() + 1);
    for (std::size_t I = 0; I < Peers.size(); ++I) {
      TWaitingPeer& P = Peers[I];
      if (Polled[I + 4].revents != 0) {
        if (!TakePeerBytes(P, Instance)) {
          continue;
        }
      }
      if (Now >= P.Deadline) {
        ::close(P.Fd);  // too slow, or idle
        continue;
      }
      Still.push_back(std::move(P));
    }
    Peers = std::move(Still);
    if (Polled[0].revents & POLLIN) {
      int Fd = ::accept4(ListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (Fd >= 0) {
        if (!PeerIsThisUser(Fd)) {
          ::close(Fd);
          continue;
        }
        if (Peers.size() >= MaxWaitingPeers) {
          ::close(Peers.front().Fd);
          Peers.erase(Peers.begin());
        }
        TWaitingPeer P;
        P.Fd = Fd;
        P.Deadline = Now + std::chrono::milliseconds(PeerRequestLimitMs);
        Peers.push_back(std::move(P));
      }
    } else if (Polled[0].revents) {
      LetAllGo();
      return;
    }
  }
}

// ---- The sending side -------------------------------------------------------------------------------------------

HWND ProxyFor(pid_t Pid, std::uint64_t Instance, HWND Remote) {
  auto& S = State();
  std::lock_guard G(S.ProxyLock);
  auto Key = std::make_tuple(Pid, Instance, Remote);
  if (auto It = S.ProxyOf.find(Key); It != S.ProxyOf.end()) {
    return It->second;
  }
  if (S.Proxies.size() > CrossProcess::LastForeignHandle - CrossProcess::FirstForeignHandle) {
    return 0;
  }
  HWND H = CrossProcess::FirstForeignHandle + S.Proxies.size();
  S.Proxies.push_back(TProxy{Pid, Instance, Remote});
  S.ProxyOf[Key] = H;
  return H;
}

bool LookupProxy(HWND Wnd, TProxy& P) {
  if (!CrossProcess::IsForeignHandle(Wnd)) {
    return false;
  }
  auto& S = State();
  std::lock_guard G(S.ProxyLock);
  std::size_t I = Wnd - CrossProcess::FirstForeignHandle;
  if (I >= S.Proxies.size()) {
    return false;
  }
  P = S.Proxies[I];
  return true;
}

std::pair<pid_t, std::uint64_t> OwnIdentity() {
  auto& S = State();
  std::lock_guard G(S.Lock);
  ForgetInheritedLocked(S);
  return {S.Pid, S.Instance};
}

// Fills in the message of a request with the texts that travel with it. False (with the last error) when the
// message cannot travel.
bool BuildRequest(UINT Msg, WPARAM WParam, LPARAM LParam, TWireRequest& Req, std::string (&Texts)[3]) {
  Req.Msg = Msg;
  Req.WParam = WParam;
  Req.LParam = static_cast<std::uint64_t>(LParam);
  if (Msg >= 0xC000 && Msg <= 0xFFFF) {
    if (!AtomText(Msg, Texts[0])) {
      SetLastError(ERROR_INVALID_PARAMETER);  // not a registered message of this process
      return false;
    }
    Req.Flags |= fRegisteredMessage;
  } else if (!MessageTravels(Msg)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return false;
  }
  if (Msg >= WM_USER) {
    if (AtomText(WParam, Texts[1])) {
      Req.Flags |= fWParamAtom;
    }
    if (AtomText(static_cast<std::uintptr_t>(LParam), Texts[2])) {
      Req.Flags |= fLParamAtom;
    }
  }
  for (int I = 0; I < 3; ++I) {
    Req.Len[I] = static_cast<std::uint16_t>(Texts[I].size());
  }
  return true;
}

// Delivers a message to a proxy's process and reads the answer. False with the last error set when it could not.
bool Deliver(HWND Wnd, std::uint32_t Kind, UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  Result = 0;
  TProxy P;
  if (!LookupProxy(Wnd, P)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  TWireRequest Req;
  Req.Kind = Kind;
  Req.Instance = P.Instance;
  Req.Wnd = P.Remote;
  std::string Texts[3];
  if (!BuildRequest(Msg, WParam, LParam, Req, Texts)) {
    return false;
  }
  std::string Folder = RegistryFolder();
  std::string Base = Folder + "/" + std::to_string(P.Pid) + "-" + Hex(P.Instance);
  sockaddr_un Addr;
  if (Folder.empty() || !FillAddress(Addr, Base + ".sock")) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (Fd < 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  SetTimeouts(Fd, Kind == kSend ? SendTimeoutMs : PostTimeoutMs);
  if (::connect(Fd, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr) != 0) {
    ::close(Fd);
    PeerAlive(Base);  // clears the entry when the process is gone
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  bool Sent = WriteAll(Fd, &Req, sizeof Req);
  for (int I = 0; I < 3 && Sent; ++I) {
    Sent = WriteAll(Fd, Texts[I].data(), Texts[I].size());
  }
  TWireReply Rep;
  bool Answered = Sent && ReadAll(Fd, &Rep, sizeof Rep) && Rep.Magic == ReplyMagic;
  ::close(Fd);
  if (!Answered) {
    SetLastError(Sent ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (!Rep.Ok) {
    SetLastError(static_cast<LONG>(Rep.Error));
    return false;
  }
  Result = static_cast<LRESULT>(Rep.Result);
  return true;
}

bool ClassMatches(const std::string& Name, LPCSTR ClassName) {
  if (!ClassName || reinterpret_cast<std::uintptr_t>(ClassName) < 0x10000) {
    // No class, or a class atom: atoms of window classes mean nothing outside their process.
    return !ClassName;
  }
  return !*ClassName || CompareText(Name, ClassName) == 0;
}

}  // namespace

namespace CrossProcess {

void WindowChanged(HWND Wnd) {
  auto R = WindowSystem::Find(Wnd);
  bool Findable = R && !R->Dead && R->Parent == 0 && !R->MessageOnly && !(R->Style & WS_CHILD);
  TEntry E;
  if (Findable) {
    E.Handle = Wnd;
    E.ClassName = R->Class->Name;
    E.Caption = R->Text;
  }
  auto& S = State();
  std::lock_guard G(S.Lock);
  ForgetInheritedLocked(S);
  auto It = S.Published.find(Wnd);
  if (!Findable) {
    if (It != S.Published.end()) {
      S.Published.erase(It);
      WriteListLocked(S);
    }
    return;
  }
  if (It != S.Published.end() && It->second.ClassName == E.ClassName && It->second.Caption == E.Caption) {
    return;
  }
  // A window that other processes already find by its class and caption takes its new caption on the listening
  // thread; a window that had no caption yet (one being made ready to be found) is written at once.
  if (It != S.Published.end() && It->second.ClassName == E.ClassName && !It->second.Caption.empty() && S.Started &&
      S.Batches == 0) {
    const std::string& Old = It->second.Caption;
    const bool OnlyEnding =
        !E.Caption.empty() && (E.Caption.size() > Old.size() ? E.Caption.compare(0, Old.size(), Old)
                                                             : Old.compare(0, E.Caption.size(), E.Caption)) == 0;
    It->second = std::move(E);
    // A write already due takes this caption too; a changed ending alone sets the listening thread's clock
    // rather than waking that thread now.
    const bool Due = S.RenamePending;
    S.RenamePending = true;
    if (OnlyEnding) {
      S.RenameAtWait = true;
      AnyPending.store(true, std::memory_order_relaxed);
    }
    if (OnlyEnding && Due) {
      return;
    }
    const auto Seconds = std::chrono::duration_cast<std::chrono::seconds>(RenameWriteDelay);
    itimerspec At{};
    At.it_value.tv_sec = static_cast<time_t>(Seconds.count());
    At.it_value.tv_nsec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(RenameWriteDelay - Seconds).count());
    if (OnlyEnding && S.RenameTimer >= 0 && ::timerfd_settime(S.RenameTimer, 0, &At, nullptr) == 0) {
      return;
    }
    const char C = OnlyEnding ? WriteRenameLater : WriteRenameNow;
    [[maybe_unused]] auto N = ::write(S.WakePipe[1], &C, 1);
    return;
  }
  S.Published[Wnd] = std::move(E);
  if (StartLocked(S)) {
    WriteListLocked(S);
  }
}

TPublishBatch::TPublishBatch() {
  auto& S = State();
  std::lock_guard G(S.Lock);
  ForgetInheritedLocked(S);
  ++S.Batches;
}

TPublishBatch::~TPublishBatch() {
  auto& S = State();
  std::lock_guard G(S.Lock);
  ForgetInheritedLocked(S);
  S.Batches = std::max(0, S.Batches - 1);
  if (S.Batches == 0 && S.Pending) {
    WriteListLocked(S);
  }
}

void WritePending() {
  if (!AnyPending.exchange(false, std::memory_order_relaxed)) {
    return;
  }
  auto& S = State();
  std::lock_guard G(S.Lock);
  ForgetInheritedLocked(S);
  if (S.Pending) {
    WriteListNowLocked(S);
  }
  if (S.RenameAtWait) {
    S.RenameAtWait = false;
    if (S.RenamePending && S.Started) {
      // The listening thread writes it now; its clock, set for a thread that does not wait, is stopped.
      if (S.RenameTimer >= 0) {
        const itimerspec Off{};
        (void)::timerfd_settime(S.RenameTimer, 0, &Off, nullptr);
      }
      const char C = WriteRenameNow;
      [[maybe_unused]] auto N = ::write(S.WakePipe[1], &C, 1);
    }
  }
}

void WindowGone(HWND Wnd) {
  auto& S = State();
  std::lock_guard G(S.Lock);
  ForgetInheritedLocked(S);
  if (S.Published.erase(Wnd) > 0) {
    WriteListLocked(S);
  }
}

HWND FindForeignWindow(LPCSTR ClassName, LPCSTR WindowName, HWND After) {
  TProxy Start;
  bool Skipping = After != 0;
  if (Skipping && !LookupProxy(After, Start)) {
    return 0;
  }
  auto [OwnPid, OwnInstance] = OwnIdentity();
  for (auto& P : ScanPeers(OwnPid, OwnInstance)) {
    for (auto& E : P.Windows) {
      if (Skipping) {
        Skipping = !(P.Pid == Start.Pid && P.Instance == Start.Instance && E.Handle == Start.Remote);
        continue;
      }
      if (ClassMatches(E.ClassName, ClassName) && (!WindowName || CompareText(E.Caption, WindowName) == 0)) {
        return ProxyFor(P.Pid, P.Instance, E.Handle);
      }
    }
  }
  return 0;
}

bool ForeignWindowInfo(HWND Wnd, std::string* ClassName, std::string* Caption) {
  TProxy P;
  std::string Folder = LookupProxy(Wnd, P) ? RegistryFolder() : std::string();
  if (Folder.empty()) {
    return false;
  }
  std::string Base = Folder + "/" + std::to_string(P.Pid) + "-" + Hex(P.Instance);
  if (!PeerAlive(Base)) {
    return false;
  }
  for (auto& E : ReadList(Base)) {
    if (E.Handle == P.Remote) {
      if (ClassName) {
        *ClassName = E.ClassName;
      }
      if (Caption) {
        *Caption = E.Caption;
      }
      return true;
    }
  }
  return false;
}

BOOL PostForeignMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  LRESULT Ignored;
  return Deliver(Wnd, kPost, Msg, WParam, LParam, Ignored) ? TRUE : FALSE;
}

LRESULT SendForeignMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  LRESULT Result = 0;
  Deliver(Wnd, kSend, Msg, WParam, LParam, Result);
  return Result;
}

void Shutdown() {
  auto& S = State();
  std::thread* Listener = nullptr;
  {
    std::lock_guard G(S.Lock);
    ForgetInheritedLocked(S);
    if (!S.Started) {
      return;
    }
    char C = 1;
    [[maybe_unused]] auto N = ::write(S.StopPipe[1], &C, 1);
    Listener = S.Listener;
    S.Listener = nullptr;
  }
  if (Listener) {
    if (Listener->get_id() != std::this_thread::get_id()) {
      Listener->join();
      delete Listener;
    } else {
      Listener->detach();
    }
  }
  std::lock_guard G(S.Lock);
  ::unlink((S.Base + ".list").c_str());
  ::unlink((S.Base + ".sock").c_str());
  ::unlink((S.Base + ".lock").c_str());
  CloseFd(S.ListenFd);
  CloseFd(S.StopPipe[0]);
  CloseFd(S.StopPipe[1]);
  CloseFd(S.WakePipe[0]);
  CloseFd(S.WakePipe[1]);
  CloseFd(S.RenameTimer);
  CloseFd(S.LockFd);
  S.Started = false;
  // A later window change publishes again under a new instance, so nobody mistakes it for the old listing.
  S.Pid = 0;
}

}  // namespace CrossProcess
