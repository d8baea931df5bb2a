// Starting, feeding and ending the checker worker, with a deadline on every exchange.
#include "engine/CheckerClient.h"

#include "engine/EngineState.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

extern char** environ;

namespace zubengine {

namespace {

using TClock = std::chrono::steady_clock;

// Time allowed for one document: a base and more for each megabyte (the checker's own speed is well above
// 5 MB a second; the margin is for a busy machine).
constexpr std::chrono::milliseconds TimeoutBase{30000};
constexpr std::chrono::milliseconds TimeoutPerMegabyte{5000};
constexpr int ChannelBuffer = 4 << 20;
// The shared block's first size: an ordinary page fits.
constexpr std::size_t OrdinaryPageRoom = std::size_t{1} << 20;
// The largest document sent ahead: a larger one's check is long beside a round trip, and the replies of the
// documents ahead of it then fit into the channel while the program still sends.
constexpr std::size_t MaxAheadText = std::size_t{1} << 20;
// A reply larger than this is taken as nonsense.
constexpr std::uint64_t MaxReplySize = std::uint64_t{1} << 31;

// Whether the machine is overloaded: its load of the last minute at twice the processors the calling thread may
// run on or more, when every task waits for a processor most of the time. ZUBQ_ENGINE_LOAD gives the load instead
// (for tests). The processors and the load are read once a second at most: a run of small pages hands one over
// every millisecond or two, and the load average itself changes every few seconds.
bool MachineOverloaded() {
  static TClock::time_point ReadAt{};
  static int Processors = 0;
  static double Load = -1;
  const TClock::time_point Now = TClock::now();
  if (Processors == 0 || Now - ReadAt >= std::chrono::seconds(1)) {
    cpu_set_t Allowed;
    Processors = ::sched_getaffinity(0, sizeof Allowed, &Allowed) == 0 ? CPU_COUNT(&Allowed) : 0;
    double Read[1] = {0};
    Load = ::getloadavg(Read, 1) == 1 ? Read[0] : -1;
    ReadAt = Now;
  }
  if (Processors == 0) {
    return false;
  }
  long Forced = 0;
  if (EnvInt("ZUBQ_ENGINE_LOAD", Forced)) {
    return static_cast<double>(Forced) >= 2.0 * Processors;
  }
  return Load >= 0 && Load >= 2.0 * Processors;
}

std::chrono::milliseconds TimeoutFor(std::size_t Size) {
  long Forced = 0;
  if (EnvInt("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS", Forced) && Forced > 0) {
    return std::chrono::milliseconds(Forced);
  }
  return TimeoutBase + TimeoutPerMegabyte * static_cast<long>(Size >> 20);
}

int MillisecondsLeft(TClock::time_point Deadline) {
  const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
  return Left <= 0 ? 0 : static_cast<int>(std::min<long long>(Left, 1 << 30));
}

// A job asked to stop (ZUB_ENGINE_STOP_JOB) breaks its wait off within this time.
constexpr int StopLookMs = 20;

// Waits until Fd is ready for Events; false at the deadline, when the other side has gone or when the job is asked
// to stop.
bool WaitFor(int Fd, short Events, TClock::time_point Deadline, bool& TimedOut) {
  for (;;) {
    if (JobStopAsked()) {
      return false;
    }
    pollfd P{Fd, Events, 0};
    const int Left = MillisecondsLeft(Deadline);
    const int N = ::poll(&P, 1, std::min(Left, StopLookMs));
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N == 0) {
      if (Left > StopLookMs) {
        continue;
      }
      TimedOut = true;
      return false;
    }
    return N > 0 && (P.revents & Events) != 0;
  }
}

bool SendAll(int Fd, const char* Data, std::size_t Size, TClock::time_point Deadline, bool& TimedOut) {
  while (Size > 0) {
    const ssize_t N = ::send(Fd, Data, Size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (N > 0) {
      Data += N;
      Size -= static_cast<std::size_t>(N);
      continue;
    }
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(Fd, POLLOUT, Deadline, TimedOut)) {
        return false;
      }
      continue;
    }
    return false;
  }
  return true;
}

// Receives into Parts until at least Least bytes have come (all of them when Least is 0), taking what is there
// of the rest in the same calls: each call fills the parts in turn, so that a reply's pieces come in as few calls
// as they were sent in. The bytes received in Got; false when the worker has gone, the time is up or the channel
// failed. Nothing is asked of the channel before it has something to read when Wait is set (the caller expects to
// wait).
bool ReceiveParts(int Fd, iovec* Parts, int Count, std::size_t Least, bool Wait, TClock::time_point Deadline,
                  bool& TimedOut, std::size_t* Got = nullptr) {
  std::size_t All = 0;
  for (int I = 0; I < Count; ++I) {
    All += Parts[I].iov_len;
  }
  if (Least == 0 || Least > All) {
    Least = All;
  }
  std::size_t Received = 0;
  while (Received < Least) {
    if (Wait && !WaitFor(Fd, POLLIN, Deadline, TimedOut)) {
      return false;
    }
    msghdr M{};
    M.msg_iov = Parts;
    M.msg_iovlen = static_cast<decltype(M.msg_iovlen)>(Count);
    const ssize_t N = ::recvmsg(Fd, &M, MSG_DONTWAIT);
    if (N > 0) {
      Received += static_cast<std::size_t>(N);
      // The parts move on past what came.
      for (std::size_t Left = static_cast<std::size_t>(N); Left > 0 && Count > 0;) {
        const std::size_t Take = std::min(Left, Parts->iov_len);
        Parts->iov_base = static_cast<char*>(Parts->iov_base) + Take;
        Parts->iov_len -= Take;
        Left -= Take;
        if (Parts->iov_len == 0) {
          ++Parts;
          --Count;
        }
      }
      while (Count > 0 && Parts->iov_len == 0) {
        ++Parts;
        --Count;
      }
      Wait = false;
      continue;
    }
    if (N == 0) {
      return false;  // the worker has gone
    }
    if (errno == EINTR) {
      Wait = false;
      continue;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      return false;
    }
    Wait = true;
  }
  if (Got) {
    *Got = Received;
  }
  return true;
}

// Whether Bytes more can go into the channel without waiting for the worker to read: a document sent ahead waits
// there while the worker checks and answers the ones before it, and the program must not wait to send it. Room is
// the channel's send buffer (as the system granted it when the worker started).
bool RoomInChannel(int Fd, int Room, std::size_t Bytes) {
  int Queued = 0;
  if (Room <= 0 || ::ioctl(Fd, SIOCOUTQ, &Queued) != 0 || Queued < 0) {
    return false;
  }
  return Bytes + static_cast<std::size_t>(Queued) <= static_cast<std::size_t>(Room) / 2;
}

std::string LibraryFolder() {
  Dl_info Info{};
  if (::dladdr(reinterpret_cast<void*>(&CheckerWorkerPath), &Info) == 0 || !Info.dli_fname) {
    return {};
  }
  const std::string Name = Info.dli_fname;
  const std::size_t Slash = Name.find_last_of('/');
  return Slash == std::string::npos ? std::string("./") : Name.substr(0, Slash + 1);
}

}  // namespace

std::string CheckerWorkerPath() {
  std::string Named;
  if (EnvText("ZUBQ_ENGINE_WORKER", Named)) {
    return Named;
  }
  return LibraryFolder() + CheckerWorkerName;
}

TCheckerClient::~TCheckerClient() {
  Stop();
  if (Tenant) {
    Tenant->LoseShared();
    Tenant = nullptr;
  }
  if (SharedData) {
    ::munmap(SharedData, SharedSize);
  }
  if (SharedFd >= 0) {
    ::close(SharedFd);
  }
  if (RingData) {
    ::munmap(RingData, CheckerRingSize);
  }
  if (RingFd >= 0) {
    ::close(RingFd);
  }
}

namespace {

// A new block of memory to share with the worker: its descriptor, numbered Lowest or above (-1 when none was made).
int NewBlockAbove(const char* Name, int Lowest) {
  const int Made = ::memfd_create(Name, MFD_CLOEXEC);
  if (Made < 0) {
    return -1;
  }
  const int Fd = ::fcntl(Made, F_DUPFD_CLOEXEC, Lowest);
  ::close(Made);
  return Fd;
}

}  // namespace

bool TCheckerClient::MakeRing() {
  if (RingData) {
    return true;
  }
  // Kept above the worker's descriptors for the blocks, as the shared block is.
  RingFd = NewBlockAbove("zubq-checker-ring", CheckerRingBlock + 1);
  if (RingFd < 0) {
    return false;
  }
  void* P = ::ftruncate(RingFd, static_cast<off_t>(CheckerRingSize)) == 0
                ? ::mmap(nullptr, CheckerRingSize, PROT_READ | PROT_WRITE, MAP_SHARED, RingFd, 0)
                : MAP_FAILED;
  if (P == MAP_FAILED) {
    ::close(RingFd);
    RingFd = -1;
    return false;
  }
  // Its memory taken now, in one step rather than a fault for each of its pages as the first texts are written.
  (void)::madvise(P, CheckerRingSize, MADV_POPULATE_WRITE);
  RingData = static_cast<char*>(P);
  return true;
}

bool TCheckerClient::PutInRing(TOut& Out) {
  const std::uint64_t Size = Out.Request.Text.size();
  if (!WorkerRings || Size > CheckerRingSize) {
    return false;
  }
  const std::uint64_t At = RingPlace(RingEnd, Size);
  for (const auto& Other : Sent) {
    if (Other.get() != &Out && Other->InRing && Other->State == TOut::InChannel &&
        At < Other->RingAt + Other->Request.Text.size() && Other->RingAt < At + Size) {
      return false;
    }
  }
  std::memcpy(RingData + At, Out.Request.Text.data(), static_cast<std::size_t>(Size));
  Out.InRing = true;
  Out.RingAt = At;
  RingEnd = At + Size;
  return true;
}

bool TCheckerClient::ReserveShared(std::size_t Size) {
  if (SharedFd < 0) {
    // Kept above the worker's descriptor for it, so that neither copy onto the worker's descriptors overwrites
    // the other's source.
    SharedFd = NewBlockAbove("zubq-checker-document", CheckerSharedBlock + 1);
    if (SharedFd < 0) {
      return false;
    }
  }
  if (Size > SharedSize) {
    // Grown by half at least, in whole megabytes.
    constexpr std::size_t Step = std::size_t{1} << 20;
    std::size_t NewSize = std::max(Size, SharedSize + SharedSize / 2);
    NewSize = (NewSize + Step - 1) / Step * Step;
    if (!Vacate()) {
      return false;
    }
    if (SharedData) {
      ::munmap(SharedData, SharedSize);
      SharedData = nullptr;
      SharedSize = 0;
    }
    if (::ftruncate(SharedFd, static_cast<off_t>(NewSize)) != 0) {
      return false;
    }
    void* P = ::mmap(nullptr, NewSize, PROT_READ | PROT_WRITE, MAP_SHARED, SharedFd, 0);
    if (P == MAP_FAILED) {
      return false;
    }
    SharedData = static_cast<char*>(P);
    SharedSize = NewSize;
    SharedTaken = 0;
  }
  return SharedData != nullptr;
}

bool TCheckerClient::PutShared(std::string_view Text) {
  if (Text.empty() || !Vacate() || !ReserveShared(Text.size())) {
    return false;
  }
  std::memcpy(SharedData, Text.data(), Text.size());
  return true;
}

bool TCheckerClient::ReadyHead(std::size_t Size) {
  if (HeadRoom >= Size) {
    return true;
  }
  HeadBlock.reset();
  HeadRoom = 0;
  HeadBlock = NewReplyBlock(Size);
  if (!HeadBlock) {
    return false;
  }
  HeadRoom = std::max(Size, HeadBlock.get_deleter().Mapped);
  return true;
}

TReplyBlock TCheckerClient::TextsBlock(std::size_t TextsSize) {
  TReplyBlock Spare = std::move(SpareTexts);
  const std::size_t Room = std::exchange(SpareTextsRoom, 0);
  if (Spare && TextsSize >= LargePage && TextsSize <= Room) {
    // Whole large pages, as a block made for these texts would have.
    const std::size_t Kept = (TextsSize + LargePage - 1) & ~(LargePage - 1);
    if (Kept < Room) {
      (void)::munmap(Spare.get() + Kept, Room - Kept);
    }
    return TReplyBlock(Spare.release(), TFreeBlock{Kept});
  }
  Spare.reset();
  return NewReplyBlock(TextsSize);
}

void TCheckerClient::ReleaseLargeBuffers() {
  if (HeadRoom > KeptScratchBytes) {
    HeadBlock.reset();
    HeadRoom = 0;
  }
  // A tenant's text stays whole until it leaves.
  if (Tenant == nullptr) {
    ReleaseSharedPastKept();
  }
}

void TCheckerClient::ReleaseSharedPastKept() {
  // The block's first pages are kept, as much as a scratch buffer keeps: a page just past that size would
  // otherwise take a page fault for each of its pages at every job, as many as the block has.
  if (SharedFd >= 0 && SharedSize > KeptScratchBytes) {
    (void)::fallocate(SharedFd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(KeptScratchBytes),
                      static_cast<off_t>(SharedSize - KeptScratchBytes));
    SharedTaken = std::min(SharedTaken, KeptScratchBytes);
  }
}

bool TCheckerClient::GiveBackPageMemory() {
  // A tenant (most often the spare lines of the last job, empty) moves out first.
  if (Lent || !Sent.empty() || Current != 0 || !Vacate()) {
    return false;
  }
  // The second worker of a run of documents sent ahead goes too, once it has none left to check.
  if (Helper && Helper->Sent.empty() && Helper->Current == 0) {
    Helper.reset();
  }
  if (HeadRoom > OrdinaryRoom) {
    HeadBlock.reset();
    HeadRoom = 0;
  }
  SpareTexts.reset();
  SpareTextsRoom = 0;
  // The worker goes first: it maps the whole block, and a fresh one would take every page of it again.
  const bool HadWorker = Pid > 0;
  if (HadWorker) {
    Stop();
  }
  // The block shrinks to an ordinary page's room, its mapping with it (in place: nothing lies in it now).
  if (SharedData != nullptr && SharedSize > OrdinaryRoom) {
    if (::mremap(SharedData, SharedSize, OrdinaryRoom, 0) != MAP_FAILED) {
      const std::size_t Was = SharedSize;
      SharedSize = OrdinaryRoom;
      if (::ftruncate(SharedFd, static_cast<off_t>(OrdinaryRoom)) != 0) {
        (void)::fallocate(SharedFd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(OrdinaryRoom),
                          static_cast<off_t>(Was - OrdinaryRoom));
      }
    } else {
      ReleaseSharedPastKept();
    }
    SharedTaken = std::min(SharedTaken, SharedSize);
  }
  // A fresh worker takes the old one's place: what its heap kept of the large page (blocks the checker left
  // scattered over it, which no trim of the heap gives back) went with it, and the next page finds a worker ready
  // as before.
  if (HadWorker) {
    StartEarly();
  }
  WorkerReadiedFor = 0;
  return true;
}

bool TCheckerClient::Vacate() {
  if (Tenant != nullptr) {
    if (!Tenant->MoveOutOfShared()) {
      return false;
    }
    Tenant = nullptr;
  }
  return true;
}

bool TCheckerClient::VacateSharedFor(const char* At, const TSharedTenant* Writer) {
  if (Tenant == nullptr || Tenant == Writer || SharedData == nullptr || At < SharedData ||
      At >= SharedData + SharedSize) {
    return true;
  }
  return Vacate();
}

char* TCheckerClient::LetShared(TSharedTenant& NewTenant, std::size_t Size) {
  if (Size == 0 || (Tenant != &NewTenant && (Lent || !Vacate()))) {
    return nullptr;
  }
  if (SharedData == nullptr) {
    if (!ReserveShared(Size)) {
      return nullptr;
    }
  } else if (Size > SharedSize) {
    // Grown by half at least, in whole megabytes, with the mapping moved rather than made again: what was
    // written keeps its pages, and their mappings, where it is.
    constexpr std::size_t Step = std::size_t{1} << 20;
    std::size_t NewSize = std::max(Size, SharedSize + SharedSize / 2);
    NewSize = (NewSize + Step - 1) / Step * Step;
    if (::ftruncate(SharedFd, static_cast<off_t>(NewSize)) != 0) {
      return nullptr;
    }
    void* P = ::mremap(SharedData, SharedSize, NewSize, MREMAP_MAYMOVE);
    if (P == MAP_FAILED) {
      return nullptr;  // the block stays as it was (its file only larger)
    }
    SharedData = static_cast<char*>(P);
    SharedSize = NewSize;
  }
  const auto Page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t Wanted = std::min(SharedSize, (Size + Page - 1) / Page * Page);
  if (Wanted > SharedTaken) {
    // Pages that cannot be taken now are faulted in as they are written.
    (void)::madvise(SharedData + SharedTaken, Wanted - SharedTaken, MADV_POPULATE_WRITE);
    SharedTaken = Wanted;
  }
  Tenant = &NewTenant;
  return SharedData;
}

bool TCheckerClient::ReadyShared(std::size_t Size, std::size_t Step) {
  Size = std::min(Size, KeptScratchBytes);
  if (Size == 0 || Step == 0 || Lent) {
    return false;
  }
  // The block the reply's findings and structure entries are read into, first: a little more than half the page's
  // size (a real manual's are about a quarter to a little over half), so that such a reply never just misses it.
  if (const std::size_t Head = Size / 2 + Size / 8; HeadRoom < Head && ReadyHead(Head)) {
    return true;
  }
  // Then the block its structure texts are received into (a real manual's are under half the page's size).
  if (const std::size_t Texts = Size / 2; Texts >= LargePage && SpareTextsRoom < Texts) {
    SpareTexts.reset();
    SpareTextsRoom = 0;
    // Only a mapping of its own will do: the reply gives back the pages its texts leave.
    SpareTexts = NewReplyBlock(Texts);
    if (SpareTexts && SpareTexts.get_deleter().Mapped >= Texts) {
      SpareTextsRoom = SpareTexts.get_deleter().Mapped;
      return true;
    }
    SpareTexts.reset();
  }
  // As far as the text's lines take the block (a megabyte at a time), so that their last megabyte is ready too.
  constexpr std::size_t LinesStep = std::size_t{1} << 20;
  if (SharedData == nullptr || (Tenant == nullptr && Size > SharedSize)) {
    if (!ReserveShared(Size)) {
      return false;
    }
  } else if (Size > SharedSize) {
    // A tenant's text (the spare lines of the last job, most often) moves with the block, its pages with it.
    const std::size_t NewSize = (Size + LinesStep - 1) / LinesStep * LinesStep;
    void* P = ::ftruncate(SharedFd, static_cast<off_t>(NewSize)) == 0
                  ? ::mremap(SharedData, SharedSize, NewSize, MREMAP_MAYMOVE)
                  : MAP_FAILED;
    if (P != MAP_FAILED) {
      SharedData = static_cast<char*>(P);
      SharedSize = NewSize;
      Tenant->SharedMoved(SharedData);
    }
  }
  const std::size_t Wanted = std::min(SharedSize, (Size + LinesStep - 1) / LinesStep * LinesStep);
  if (Wanted <= SharedTaken) {
    return false;
  }
  const auto Page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t Until = std::min(Wanted, (SharedTaken + Step + Page - 1) / Page * Page);
  // Written to as well: on some systems a page taken without being written still costs its first write more.
  (void)::madvise(SharedData + SharedTaken, Until - SharedTaken, MADV_POPULATE_WRITE);
  TouchPagesForWriting(SharedData + SharedTaken, Until - SharedTaken);
  SharedTaken = Until;
  return Until < Wanted;
}

void TCheckerClient::LeaveShared(const TSharedTenant& Leaving) {
  if (Tenant == &Leaving) {
    Tenant = nullptr;
    if (!Lent) {
      ReleaseSharedPastKept();
    }
  }
}

char* TCheckerClient::LendShared(std::size_t Size) {
  if (Size == 0 || !ReserveShared(Size)) {
    return nullptr;
  }
  Lent = true;
  return SharedData;
}

void TCheckerClient::Stop() {
  LoseInChannel();
  if (StatFd >= 0) {
    ::close(StatFd);
    StatFd = -1;
  }
  if (Fd >= 0) {
    ::close(Fd);
    Fd = -1;
  }
  if (Pid > 0) {
    ::kill(Pid, SIGKILL);
    while (::waitpid(Pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    Pid = -1;
  }
}

bool TCheckerClient::ReadyWorker(std::size_t Size) {
  if (Size == 0 || Size <= WorkerReadiedFor || Pid < 0 || !Sent.empty() || Current != 0) {
    return false;
  }
  if (::waitpid(Pid, nullptr, WNOHANG) == Pid) {
    Pid = -1;
    Stop();
    return false;
  }
  const std::string Bytes = EncodeReadyHeader(Size);
  if (!RoomInChannel(Fd, ChannelRoom, Bytes.size())) {
    return false;
  }
  // With that room the header goes at once; a channel that takes none of it has lost its worker.
  bool TimedOut = false;
  if (!SendAll(Fd, Bytes.data(), Bytes.size(), TClock::now() + std::chrono::seconds(1), TimedOut)) {
    Stop();
    return false;
  }
  WorkerReadiedFor = Size;
  return true;
}

void TCheckerClient::StartEarly() {
  std::string Ignored;
  if (Pid < 0) {
    (void)Start(Ignored);
  }
}

bool TCheckerClient::Start(std::string& Why) {
  int Pair[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pair) != 0) {
    Why = "the checker's channel could not be made";
    return false;
  }
  // The worker's end becomes its standard input (dup2 clears close-on-exec on the copy only); an end that is
  // itself 0 is moved first, so that dup2 does copy it.
  int Child = Pair[1];
  if (Child == 0) {
    Child = ::fcntl(Pair[1], F_DUPFD_CLOEXEC, 3);
    ::close(Pair[1]);
  }
  // A stream's writer holds what is on its way: the worker's end gets room for large replies, so that they
  // cross in few steps (the system may grant less).
  const int Buffer = ChannelBuffer;
  ::setsockopt(Child, SOL_SOCKET, SO_SNDBUF, &Buffer, sizeof Buffer);
  // The shared block for documents, made once; it becomes the worker's descriptor CheckerSharedBlock. It starts
  // with room for an ordinary page, its memory taken now (in one step, not a fault per page at the first job),
  // which the worker maps as it readies itself.
  if (!IsHelper && SharedSize == 0 && ReserveShared(OrdinaryPageRoom)) {
    (void)::madvise(SharedData, SharedSize, MADV_POPULATE_WRITE);
    TouchPagesForWriting(SharedData, SharedSize);
    SharedTaken = SharedSize;
  }
  const std::string Path = CheckerWorkerPath();
  posix_spawn_file_actions_t Actions;
  posix_spawnattr_t Attr;
  ::posix_spawn_file_actions_init(&Actions);
  ::posix_spawn_file_actions_adddup2(&Actions, Child, 0);
  if (SharedFd >= 0) {
    ::posix_spawn_file_actions_adddup2(&Actions, SharedFd, CheckerSharedBlock);
  }
  const bool Rings = MakeRing();
  if (Rings) {
    ::posix_spawn_file_actions_adddup2(&Actions, RingFd, CheckerRingBlock);
  }
  ::posix_spawnattr_init(&Attr);
  sigset_t Empty;
  sigemptyset(&Empty);
  sigset_t Defaults;
  sigemptyset(&Defaults);
  sigaddset(&Defaults, SIGPIPE);
  sigaddset(&Defaults, SIGSEGV);
  sigaddset(&Defaults, SIGXCPU);
  ::posix_spawnattr_setsigmask(&Attr, &Empty);
  ::posix_spawnattr_setsigdefault(&Attr, &Defaults);
  ::posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // The processor the engine runs on, where the worker waits once it is ready (see the worker's WaitNear).
  const int Cpu = ::sched_getcpu();
  std::string Near = Cpu >= 0 ? std::to_string(Cpu) : std::string();
  char* Argv[] = {const_cast<char*>(Path.c_str()), Cpu >= 0 ? Near.data() : nullptr, nullptr};
  pid_t NewPid = -1;
  const int Failed = ::posix_spawn(&NewPid, Path.c_str(), &Actions, &Attr, Argv, environ);
  ::posix_spawn_file_actions_destroy(&Actions);
  ::posix_spawnattr_destroy(&Attr);
  ::close(Child);
  if (Failed != 0) {
    ::close(Pair[0]);
    Why = "the checker \"" + Path + "\" could not be started (" + std::strerror(Failed) + ")";
    return false;
  }
  Pid = NewPid;
  Fd = Pair[0];
  StatFd = ::open(("/proc/" + std::to_string(Pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  WorkerShares = SharedFd >= 0;
  WorkerRings = Rings;
  RingEnd = 0;
  WorkerReadiedFor = 0;
  // Room for large documents that do not go through the shared block.
  ::setsockopt(Fd, SOL_SOCKET, SO_SNDBUF, &Buffer, sizeof Buffer);
  ::setsockopt(Fd, SOL_SOCKET, SO_RCVBUF, &Buffer, sizeof Buffer);
  socklen_t Length = sizeof ChannelRoom;
  if (::getsockopt(Fd, SOL_SOCKET, SO_SNDBUF, &ChannelRoom, &Length) != 0) {
    ChannelRoom = 0;
  }
  return true;
}

// Why the worker ended, once it has.
std::string TCheckerClient::WhyEnded() {
  int Status = 0;
  pid_t Done = -1;
  for (int Tries = 0; Tries < 50; ++Tries) {
    Done = ::waitpid(Pid, &Status, WNOHANG);
    if (Done != 0) {
      break;
    }
    ::usleep(2000);
  }
  if (Done == Pid) {
    Pid = -1;
    if (WIFSIGNALED(Status)) {
      const int Sig = WTERMSIG(Status);
      if (Sig == SIGSEGV || Sig == SIGBUS) {
        return "the checker crashed on this document (it may have run out of stack)";
      }
      if (Sig == SIGABRT) {
        return "the checker stopped on this document (it may have run out of memory)";
      }
      return std::string("the checker was ended by signal ") + std::to_string(Sig);
    }
    if (WIFEXITED(Status) && WEXITSTATUS(Status) == CheckerRunawayExit) {
      return "the checker crashed on this document (it went round in a loop)";
    }
    if (WIFEXITED(Status)) {
      return "the checker ended on this document (exit code " + std::to_string(WEXITSTATUS(Status)) + ")";
    }
  }
  return "the checker stopped answering";
}

// A failed exchange: why, and the worker ended (and replaced, when it ended by itself or the job was stopped).
bool TCheckerClient::Fail(bool TimedOut, std::string& Why) {
  // A wait broken off for a stop is no sign of the worker's end: it is still on the document and is ended here,
  // without first waiting to see whether it ends by itself.
  const bool Stopped = Why.empty() && !TimedOut && JobStopAsked();
  const bool Ended = Why.empty() && !TimedOut;
  if (Why.empty()) {
    Why = Stopped ? "the check was stopped" : TimedOut ? "the checker took too long over this document" : WhyEnded();
  }
  Stop();
  // A worker that ended (crashed) or was ended for a stop is replaced at once, so that the new one's start and
  // warm-up overlap what the program does meanwhile rather than delay the next document.
  if (Ended) {
    std::string Ignored;
    (void)Start(Ignored);
  }
  return false;
}

bool TCheckerClient::Begin(const TCheckerRequest& Request, std::string& Why) {
  Why.clear();
  Current = 0;
  HelperCurrent = false;
  if (ClaimAhead(Request)) {
    return true;
  }
  DropAhead();
  // A document of its own ends the run of documents sent ahead, and with it the second worker.
  Helper.reset();
  // A worker that ended while idle (killed from outside) is replaced before it is given the document.
  if (Pid > 0 && ::waitpid(Pid, nullptr, WNOHANG) == Pid) {
    Pid = -1;
    Stop();
  }
  if (Pid < 0 && !Start(Why)) {
    return false;
  }
  auto Out = std::make_unique<TOut>();
  Out->Ticket = NextTicket++;
  Out->Request = Request;
  if (!SendRequest(*Out, Why)) {
    return false;
  }
  Current = Out->Ticket;
  Sent.push_back(std::move(Out));
  return true;
}

bool TCheckerClient::SendRequest(TOut& Out, std::string& Why) {
  const TCheckerRequest& Request = Out.Request;
  Out.State = TOut::InChannel;
  Out.Deadline = TClock::now() + TimeoutFor(Request.Text.size());
  bool TimedOut = false;
  TCheckerRequest Header = Request;
  if (!WorkerShares || Request.Text.empty() || Out.Ahead) {
    // A document sent ahead goes over the channel: the block may still hold the one being checked.
    Header.Shared = false;
  } else if (Request.Text.data() == SharedData && Request.Text.size() <= SharedSize) {
    Header.Shared = true;  // written there by the caller
  } else {
    Header.Shared = !Lent && PutShared(Request.Text);
  }
  // Documents held for a message go first: the worker answers in the order it reads.
  if (!SendPending(true)) {
    Why = "the checker stopped answering";
    return false;
  }
  std::string Bytes = EncodeRequestHeader(Header);
  bool Sent = false;
  if (Header.Shared || Request.Text.size() > MaxAheadText) {
    Sent = SendAll(Fd, Bytes.data(), Bytes.size(), Out.Deadline, TimedOut) &&
           (Header.Shared || SendAll(Fd, Request.Text.data(), Request.Text.size(), Out.Deadline, TimedOut));
  } else {
    // A small document and its header in one write.
    Bytes.append(Request.Text);
    Sent = SendAll(Fd, Bytes.data(), Bytes.size(), Out.Deadline, TimedOut);
  }
  if (!Sent) {
    return Fail(TimedOut, Why);
  }
  ++Messages;
  return true;
}

std::size_t TCheckerClient::CountIn(TOut::TState State) const {
  return static_cast<std::size_t>(
      std::count_if(Sent.begin(), Sent.end(), [State](const auto& Out) { return Out->State == State; }));
}

bool TCheckerClient::SendPending(bool Forced) {
  std::vector<TOut*> Held;
  std::vector<TCheckerRequest> Pages;
  std::size_t Bytes = 0;
  for (const auto& Out : Sent) {
    if (Out->State == TOut::Pending) {
      Held.push_back(Out.get());
      Pages.push_back(Out->Request);
      Bytes += CheckerRequestHeaderSize + Out->Request.Text.size();
    }
  }
  if (Held.empty()) {
    return true;
  }
  if (Fd < 0) {
    // No worker to take them: those of jobs to come are forgotten (their jobs send them again), one a job waits
    // for is sent again when its reply is taken.
    std::erase_if(Sent, [](const auto& Out) { return Out->State == TOut::Pending && (Out->Dropped || Out->Ahead); });
    for (const auto& Out : Sent) {
      if (Out->State == TOut::Pending) {
        Out->State = TOut::Lost;
      }
    }
    return false;
  }
  if (!Forced && !SurelyRoom(Bytes) && !RoomInChannel(Fd, ChannelRoom, Bytes)) {
    return true;
  }
  const auto Now = TClock::now();
  TClock::time_point Until = Now;
  for (TOut* Out : Held) {
    Out->State = TOut::InChannel;
    Out->Deadline = Now + TimeoutFor(Out->Request.Text.size());
    Until = std::max(Until, Out->Deadline);
  }
  // Their texts go through the ring where they fit there: the message then holds their headers alone.
  for (std::size_t I = 0; I < Held.size(); ++I) {
    Pages[I].Ring = PutInRing(*Held[I]);
  }
  const std::string Message = EncodeMessage(Pages);
  bool TimedOut = false;
  if (!SendAll(Fd, Message.data(), Message.size(), Until, TimedOut)) {
    std::string Why;
    return Fail(TimedOut, Why);
  }
  ++Messages;
  return true;
}

bool TCheckerClient::Finish(TCheckerReply& Reply, std::string& Why) {
  if (HelperCurrent) {
    HelperCurrent = false;
    return Helper->Finish(Reply, Why);
  }
  Why.clear();
  const std::uint64_t Ticket = Current;
  Current = 0;
  if (Ticket == 0 || !Find(Ticket)) {
    return Fail(false, Why);
  }
  if (!Take(Ticket, Reply, Why)) {
    return false;
  }
  // The result keeps the structure for as long as the document shows it.
  Reply.Structure.ShareRepeatedTexts();
  return true;
}

int TCheckerClient::WorkerCpu() const {
  char Stat[1024];
  const ssize_t N = StatFd >= 0 ? ::pread(StatFd, Stat, sizeof Stat, 0) : -1;
  return N > 0 ? ProcessorOfStat(std::string_view(Stat, static_cast<std::size_t>(N))) : -1;
}

bool TCheckerClient::ReceiveReply(TClock::time_point Until, TCheckerReply& Reply, std::string& Why, bool& TimedOut,
                                 bool WorkerGoesOn) {
  if (Fd < 0) {
    return false;
  }
  // The engine sleeps on the channel until the reply's first bytes are there (or the worker ends, or the time is
  // up), so that it runs again as soon as the reply comes, whenever that is: a wait timed by a forecast of the
  // reply either wakes before it and looks again, or sleeps past it, and looking without sleeping takes a processor
  // from the worker or others on a busy machine.
  // It sleeps asking for a short slice, so that a busy machine runs it as soon as the reply is there.
  // And when the worker goes on to another document after this one, it keeps off the worker's processor meanwhile,
  // so that the reply wakes it elsewhere and the worker's next document is not held up behind it. A lone document
  // has nothing to hold up: it spares the reading of the worker's processor and the two affinity calls. A reply
  // already there (the worker ahead of the program, as in a run of small pages) is taken without sleeping, and so
  // with neither.
  // The reply's length and the length of its texts that leads its body come in together: a reply already there is
  // read from its first call.
  char Lengths[CheckerReplyLengthSize + CheckerReplyTextsSize];
  const ssize_t First = ::recv(Fd, Lengths, sizeof Lengths, MSG_DONTWAIT);
  if (First == 0 || (First < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    return false;  // the worker has gone
  }
  const bool There = First > 0;
  std::size_t Got = There ? static_cast<std::size_t>(First) : 0;
  iovec Start{Lengths + Got, sizeof Lengths - Got};
  std::optional<TQuickWake> Quick;
  std::optional<TKeptApart> Apart;
  if (!There) {
    Quick.emplace();
    Quick->Waiting();
    Apart.emplace(WorkerGoesOn ? WorkerCpu() : -1);
  }
  if (Got < CheckerReplyLengthSize) {
    std::size_t More = 0;
    if (!ReceiveParts(Fd, &Start, 1, CheckerReplyLengthSize - Got, !There, Until, TimedOut, &More)) {
      return false;
    }
    Got += More;
  }
  const std::uint64_t Size = GetUint64(reinterpret_cast<const unsigned char*>(Lengths));
  if (Size > MaxReplySize) {
    Why = "the checker answered with a damaged reply";
    return false;
  }
  if (Size < CheckerReplyTextsSize ||
      (Got < sizeof Lengths && !ReceiveParts(Fd, &Start, 1, 0, false, Until, TimedOut))) {
    return false;
  }
  // The reply comes in two pieces: the findings and the structure's entries into a buffer kept from reply to
  // reply, and the structure's texts (most of a large reply) into a block of their own, not cleared first, which
  // the result then keeps: they are neither copied nor cleared on their way. Both are received in the same calls.
  const char* TextsLength = Lengths + CheckerReplyLengthSize;
  const std::uint64_t TextsSize = GetUint64(reinterpret_cast<const unsigned char*>(TextsLength));
  if (TextsSize > Size - CheckerReplyTextsSize) {
    Why = "the checker answered with a damaged reply";
    return false;
  }
  const std::size_t HeadSize = static_cast<std::size_t>(Size - TextsSize);
  if (!ReadyHead(HeadSize)) {
    throw std::bad_alloc();
  }
  std::memcpy(HeadBlock.get(), TextsLength, CheckerReplyTextsSize);
  TReplyBlock Texts = TextsBlock(static_cast<std::size_t>(TextsSize));
  if (!Texts) {
    throw std::bad_alloc();
  }
  iovec Pieces[2] = {{HeadBlock.get() + CheckerReplyTextsSize, HeadSize - CheckerReplyTextsSize},
                     {Texts.get(), static_cast<std::size_t>(TextsSize)}};
  if (!ReceiveParts(Fd, Pieces, 2, 0, false, Until, TimedOut)) {
    return false;
  }
  if (Quick) {
    Quick->Working();
  }
  if (!DecodeReply(std::string_view(HeadBlock.get(), HeadSize), std::move(Texts), static_cast<std::size_t>(TextsSize),
                   Reply)) {
    Why = "the checker answered with a damaged reply";
    return false;
  }
  return true;
}

bool TCheckerClient::Check(const TCheckerRequest& Request, TCheckerReply& Reply, std::string& Why) {
  return Begin(Request, Why) && Finish(Reply, Why);
}

// Documents sent ahead. The worker answers in the order it was given the documents; each request is kept until its
// reply is taken, so that a reply read while waiting for another one is kept for its own job, and so that the
// document being waited for can be sent again to a new worker when the old one failed on an earlier document.

bool TCheckerClient::SendAhead(const TCheckerRequest& Request, std::string&& Text) {
  if (Request.Text.empty() || Request.Text.size() > MaxAheadText) {
    return false;
  }
  // A worker with nothing to check takes the document; else the one with less to check before it, a second worker
  // taking its share unless the machine is overloaded (there it would mostly wait for a processor, and its
  // wake-ups cost more than its share brings).
  TCheckerClient* To = this;
  if (const std::size_t Mine = BytesInChannel(); Mine > 0 && !MachineOverloaded()) {
    if (!Helper) {
      Helper = std::make_unique<TCheckerClient>();
      Helper->IsHelper = true;
    }
    if (Helper->BytesInChannel() < Mine) {
      To = Helper.get();
    }
  }
  const std::size_t Size = CheckerRequestHeaderSize + Request.Text.size();
  if (!To->TakesAhead(Size)) {
    if (To == this || !TakesAhead(Size)) {
      return false;
    }
    To = this;
  }
  if (AheadCount() >= AheadLimit) {
    DropOldestAhead();
  }
  return To->SendAheadHere(Request, std::move(Text), NextAheadOrder++);
}

bool TCheckerClient::TakesAhead(std::size_t Size) {
  // A worker that ended with documents in the channel is found when they are answered, or when the next message
  // cannot be written; one with none there is looked at now.
  if (Pid > 0 && CountIn(TOut::InChannel) == 0 && ::waitpid(Pid, nullptr, WNOHANG) == Pid) {
    Pid = -1;
    Stop();
  }
  std::string Why;
  return (Pid > 0 || Start(Why)) && (SurelyRoom(Size) || RoomInChannel(Fd, ChannelRoom, Size));
}

bool TCheckerClient::SurelyRoom(std::size_t Bytes) const {
  // The system counts a share of its own for each write besides its bytes: a page's worth is allowed for each.
  constexpr std::size_t PerWrite = 4096;
  const std::size_t Room = ChannelRoom > 0 ? static_cast<std::size_t>(ChannelRoom) : 0;
  return BytesInChannel() + Bytes + PerWrite * (Sent.size() + 1) <= Room / 4;
}

bool TCheckerClient::SendAheadHere(const TCheckerRequest& Request, std::string&& Text, std::uint64_t Order) {
  auto Out = std::make_unique<TOut>();
  Out->Ticket = NextTicket++;
  Out->AheadOrder = Order;
  Out->Own = std::move(Text);
  Out->Request = Request;
  Out->Request.Text = Out->Own;
  Out->Ahead = true;
  Out->State = TOut::Pending;
  Sent.push_back(std::move(Out));
  // The worker still has documents enough to go on with: this one waits for the next message.
  if (CountIn(TOut::InChannel) >= MessageAfterUnread && CountIn(TOut::Pending) < MessagePages) {
    return true;
  }
  return SendPending(false);
}

std::size_t TCheckerClient::OwnAheadCount() const {
  return static_cast<std::size_t>(
      std::count_if(Sent.begin(), Sent.end(), [](const auto& Out) { return Out->Ahead && !Out->Dropped; }));
}

std::size_t TCheckerClient::AheadCount() const { return OwnAheadCount() + (Helper ? Helper->OwnAheadCount() : 0); }

std::size_t TCheckerClient::BytesInChannel() const {
  std::size_t Bytes = 0;
  for (const auto& Out : Sent) {
    if (Out->State == TOut::InChannel || Out->State == TOut::Pending) {
      Bytes += Out->Request.Text.size() + 1;  // an empty document still takes a round trip
    }
  }
  return Bytes;
}

void TCheckerClient::DropOldestAhead() {
  TCheckerClient* In = nullptr;
  TOut* Oldest = nullptr;
  for (TCheckerClient* C : {this, Helper.get()}) {
    if (!C) {
      continue;
    }
    for (const auto& Out : C->Sent) {
      if (Out->Ahead && !Out->Dropped && (!Oldest || Out->AheadOrder < Oldest->AheadOrder)) {
        Oldest = Out.get();
        In = C;
      }
    }
  }
  if (Oldest) {
    Oldest->Dropped = true;
    In->DropDone();
  }
}

TCheckerClient::TOut* TCheckerClient::FindAhead(const TCheckerRequest& Request) const {
  for (const auto& Out : Sent) {
    const TCheckerRequest& R = Out->Request;
    if (Out->Ahead && !Out->Dropped && R.AccessLevel == Request.AccessLevel && R.Utf8 == Request.Utf8 &&
        R.WantStructure == Request.WantStructure && R.Stall == Request.Stall && R.Text == Request.Text) {
      return Out.get();
    }
  }
  return nullptr;
}

bool TCheckerClient::ClaimAhead(const TCheckerRequest& Request) {
  // The same page may wait twice (a site's pages alike): the one sent first is answered first.
  TOut* Mine = FindAhead(Request);
  TOut* Helpers = Helper ? Helper->FindAhead(Request) : nullptr;
  // A document still held for a message goes now, with those held beside it (a failure on the way leaves it to be
  // sent again when its reply is taken).
  if (Helpers && (!Mine || Helpers->AheadOrder < Mine->AheadOrder)) {
    Helpers->Ahead = false;
    Helper->Current = Helpers->Ticket;
    HelperCurrent = true;
    if (Helpers->State == TOut::Pending) {
      (void)Helper->SendPending(true);
    }
    return true;
  }
  if (Mine) {
    Mine->Ahead = false;
    Current = Mine->Ticket;
    if (Mine->State == TOut::Pending) {
      (void)SendPending(true);
    }
    return true;
  }
  return false;
}

void TCheckerClient::DropAhead() {
  for (const auto& Out : Sent) {
    Out->Dropped = Out->Dropped || Out->Ahead;
  }
  DropDone();
}

void TCheckerClient::DropDone() {
  std::erase_if(Sent, [](const auto& Out) { return Out->Dropped && Out->State != TOut::InChannel; });
}

TCheckerClient::TOut* TCheckerClient::Find(std::uint64_t Ticket) {
  for (const auto& Out : Sent) {
    if (Out->Ticket == Ticket) {
      return Out.get();
    }
  }
  return nullptr;
}

void TCheckerClient::Forget(std::uint64_t Ticket) {
  std::erase_if(Sent, [Ticket](const auto& Out) { return Out->Ticket == Ticket; });
}

void TCheckerClient::LoseInChannel() {
  // One of a job to come is forgotten (its job sends it again); the one a job waits for is sent again by Take.
  std::erase_if(Sent, [](const auto& Out) {
    return (Out->State == TOut::InChannel || Out->State == TOut::Pending) && (Out->Dropped || Out->Ahead);
  });
  for (const auto& Out : Sent) {
    if (Out->State == TOut::InChannel) {
      Out->State = TOut::Lost;
    }
  }
}

bool TCheckerClient::Take(std::uint64_t Ticket, TCheckerReply& Reply, std::string& Why) {
  bool ReadOther = false;
  for (;;) {
    TOut* Mine = Find(Ticket);
    if (!Mine) {
      Why = "the checker stopped answering";
      return false;
    }
    if (Mine->State == TOut::Answered || Mine->State == TOut::Failed) {
      const bool Ok = Mine->State == TOut::Answered;
      Reply = std::move(Mine->Reply);
      Why = std::move(Mine->Why);
      Forget(Ticket);
      // A worker with nothing left to answer takes the documents held for it now rather than wait idle.
      if (CountIn(TOut::InChannel) == 0) {
        (void)SendPending(false);
      }
      return Ok;
    }
    if (Mine->State == TOut::Pending) {
      (void)SendPending(true);
      continue;
    }
    if (Mine->State == TOut::Lost) {
      // The worker failed on an earlier document: this one goes to its successor.
      auto It = std::find_if(Sent.begin(), Sent.end(), [Ticket](const auto& Out) { return Out->Ticket == Ticket; });
      std::unique_ptr<TOut> Again = std::move(*It);
      Sent.erase(It);
      if ((Pid < 0 && !Start(Why)) || !SendRequest(*Again, Why)) {
        return false;
      }
      Sent.push_back(std::move(Again));
      continue;
    }
    // The first document still in the channel is answered next.
    TOut& First =
        **std::find_if(Sent.begin(), Sent.end(), [](const auto& Out) { return Out->State == TOut::InChannel; });
    if (ReadOther || !First.Own.empty()) {
      // Its time runs from when the worker could start on it, not from when it was sent.
      First.Deadline = std::max(First.Deadline, TClock::now() + TimeoutFor(First.Request.Text.size()));
    }
    // Documents held for a message go once the worker is down to its last one, so that it does not run dry.
    if (CountIn(TOut::InChannel) < MessageAfterUnread && CountIn(TOut::Pending) > 0 && !SendPending(false)) {
      continue;  // the worker failed: the documents in the channel are lost
    }
    const bool WorkerGoesOn = CountIn(TOut::InChannel) > 1;
    std::string FirstWhy;
    bool TimedOut = false;
    if (ReceiveReply(First.Deadline, First.Reply, FirstWhy, TimedOut, WorkerGoesOn)) {
      First.State = TOut::Answered;
      ReadOther = First.Ticket != Ticket;
      DropDone();
      continue;
    }
    // The worker failed on that document: it is ended (and replaced when it ended by itself).
    First.State = TOut::Failed;
    (void)Fail(TimedOut, FirstWhy);
    First.Why = std::move(FirstWhy);
    DropDone();
  }
}

}  // namespace zubengine
