// The engine's checker worker: reads documents from the engine on its standard input, runs the HTML checker
// over each and writes the findings back. A document that crashes the checker or runs it out of memory or stack
// ends only this process; the engine reports that document and starts a new worker.
#include "engine/CheckerProtocol.h"
#include "engine/worker/TidyRunner.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace zubengine;

namespace {

// The checker recurses once per level of nesting; its stack gets twice the room of a program's main thread, so
// every document that could be checked in the program can be checked here, while a runaway recursion ends at
// the stack's limit within seconds (with a stack of gigabytes it would run for minutes and eat memory).
#if defined(__SANITIZE_ADDRESS__)
#define ZUBQ_WORKER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUBQ_WORKER_SANITIZED 1
#endif
#endif
#ifdef ZUBQ_WORKER_SANITIZED
// The sanitizer's frames are larger, and it reserves far more address space than it uses.
constexpr std::size_t CheckerStackSize = std::size_t{64} << 20;
constexpr bool LimitAddressSpace = false;
// The sanitizer learns the main thread's stack at the start: the worker starts itself again with the limit set.
constexpr bool RestartForStack = true;
#else
constexpr std::size_t CheckerStackSize = std::size_t{16} << 20;
constexpr bool LimitAddressSpace = true;
constexpr bool RestartForStack = false;
#endif

}  // namespace

#ifdef ZUBQ_WORKER_SANITIZED
// A runaway in the checker ends this process by its signal in a sanitized build too, which the engine reports as
// a crash of the checker. The sanitizer's own handler would instead take tens of seconds to report the checker
// library's overflow (long enough for the engine to give up on the worker as stalled) and then exit with a code
// of its own.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "handle_segv=0";
}
#endif

namespace {

// Address space allowed while a document is checked: a base plus a multiple of the document's size.
constexpr std::uint64_t AddressSpaceBase = std::uint64_t{4} << 30;
constexpr std::uint64_t AddressSpacePerByte = 64;
// Heap kept between documents, and the size from which blocks are mapped on their own.
constexpr int KeptHeap = 1 << 30;
constexpr int LargeBlock = 32 << 20;
// Larger documents are refused as damaged requests.
constexpr std::uint64_t MaxDocumentSize = std::uint64_t{1} << 30;
// After a document of this size or more, the worker gives back what it took once no request has come for a while
// (a batch of large pages keeps its memory from page to page). What smaller pages take (a few hundred megabytes at
// most) is kept, so that validating such a page again costs no page faults.
constexpr std::uint64_t LargeDocument = std::uint64_t{16} << 20;
constexpr int IdleBeforeRelease = 500;  // milliseconds
// The engine expects a page and has the worker ready itself for it (up to LargeDocument: a larger page's memory is
// not kept between documents either). What that readied is given back when no request has come for a minute (the
// page was closed, most likely, or is only read).
constexpr int IdleAfterReadying = 60 * 1000;  // milliseconds

bool ReadAll(int Fd, void* Data, std::size_t Size) {
  auto* P = static_cast<char*>(Data);
  while (Size > 0) {
    const ssize_t N = ::read(Fd, P, Size);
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

bool WriteAll(int Fd, const char* Data, std::size_t Size) {
  while (Size > 0) {
    const ssize_t N = ::write(Fd, Data, Size);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N <= 0) {
      return false;
    }
    Data += N;
    Size -= static_cast<std::size_t>(N);
  }
  return true;
}

// The limit goes in steps of this size, so that documents of about the same size leave it as it is.
constexpr std::uint64_t AddressSpaceStep = std::uint64_t{64} << 20;

// Sets the limit for a document of DocumentSize bytes. Nothing else changes the limit: it is read once, and set
// again only when a document needs another (a system call less or two for each ordinary page).
void LimitMemory(std::uint64_t DocumentSize) {
  if (!LimitAddressSpace) {
    return;
  }
  static rlimit L{};
  static bool Known = ::getrlimit(RLIMIT_AS, &L) == 0;
  if (!Known) {
    return;
  }
  std::uint64_t Wanted = AddressSpaceBase + AddressSpacePerByte * DocumentSize;
  Wanted = (Wanted + AddressSpaceStep - 1) / AddressSpaceStep * AddressSpaceStep;
  const rlim_t Limit = L.rlim_max == RLIM_INFINITY || Wanted < L.rlim_max ? static_cast<rlim_t>(Wanted) : L.rlim_max;
  if (Limit == L.rlim_cur) {
    return;
  }
  rlimit New = L;
  New.rlim_cur = Limit;
  if (::setrlimit(RLIMIT_AS, &New) == 0) {
    L = New;
  }
}

// The request stream is moved off the standard input and output, so nothing the checker library might print
// can mix with the replies.
int TakeStream() {
  const int Fd = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
  const int Null = ::open("/dev/null", O_RDWR);
  if (Null >= 0) {
    ::dup2(Null, 0);
    ::dup2(Null, 1);
    if (Null > 2) {
      ::close(Null);
    }
  }
  return Fd;
}

// Whether a request starts within Milliseconds (or the engine has gone, which the read then finds).
bool RequestWithin(int Fd, int Milliseconds);

// Whether a document waits now (or the engine has gone): a lone request to get ready for a page does not count, it
// is handled once the warm-up is done.
bool DocumentWaiting(int Fd) {
  if (!RequestWithin(Fd, 0)) {
    return false;
  }
  unsigned char Waiting[CheckerRequestHeaderSize + 1];
  const ssize_t N = ::recv(Fd, Waiting, sizeof Waiting, MSG_PEEK | MSG_DONTWAIT);
  TCheckerRequest Request;
  std::uint64_t Size = 0;
  return N != static_cast<ssize_t>(CheckerRequestHeaderSize) || !DecodeRequestHeader(Waiting, Request, Size) ||
         !Request.ReadyOnly;
}

// A page of the common kinds of markup, about Size bytes long, with the common faults once near its start (as most
// pages have a few: a page of faults throughout would be checked at another pace than they are).
std::string WarmUpPage(std::size_t Size) {
  static constexpr char Head[] =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>t</title>\n"
      "<style>p { margin: 0 }</style>\n<script>var x = 1;</script>\n</head>\n<body>\n";
  static constexpr char Faults[] =
      "<p class=\"c\">Text <b>bold <i>x</b></i></p>\n<ul><li>One<li>Two</ul>\n<table><tr><td>Cell<td>Cell</table>\n"
      "<img src=\"p.png\">\n<foo>x</foo> &bad; <center>c</center>\n"
      "<form action=\"f\"><input type=\"text\" name=\"n\"><select><option>o</select></form>\n";
  static constexpr char Body[] =
      "<h2 id=\"a\">A heading</h2>\n<p class=\"c\">Running text &amp; more text with <a href=\"b.html\">a link</a>, "
      "<em>emphasis</em> and <code>code</code> in it.</p>\n<ul>\n<li>One item</li>\n<li>Another item</li>\n</ul>\n"
      "<table>\n<tr><th>Name</th><td>Value</td></tr>\n</table>\n<div class=\"d\"><span>s</span> "
      "<img src=\"p.png\" alt=\"a picture\"></div>\n<pre>  some code\n  more code</pre>\n";
  std::string Page = Head;
  Page += Faults;
  do {
    Page += Body;
  } while (Page.size() < Size);
  Page += "</body>\n</html>\n";
  return Page;
}

// What the worker keeps from document to document, so that their memory is reused: the text read from the
// channel, the shared block as far as it is mapped, and the reply with its encoded form.
struct TKept {
  std::string Text;
  const char* Shared = nullptr;
  std::size_t SharedMapped = 0;
  // The ring block of the pages sent ahead (null when the engine gave none), and where its last text ended.
  const char* Ring = nullptr;
  std::uint64_t RingEnd = 0;
  TCheckerReply Reply;
  std::string Body;
};

// The checker over a page, as a request is checked and answered (the answer goes nowhere), into the reply and its
// encoded form that documents then use: the first document's reply finds their memory in use already.
void CheckThrowaway(const std::string& Page, TKept& Kept) {
  TCheckerRequest Request;
  Request.Utf8 = true;
  Request.WantStructure = true;
  Request.Text = Page;
  Kept.Reply.Findings.clear();
  Kept.Reply.Structure.clear();
  TCheckedDocumentPtr Checked = RunChecker(Request, Kept.Reply);
  EncodeReply(Kept.Reply, Kept.Body);
}

// The last throwaway reply sent to the worker itself over a pair of sockets of its own and read back: the system's
// first sending of a reply's size from a process costs several times what later ones cost (the first reply to the
// engine then costs what later ones cost). At most ThrowawaySend bytes, well below what a socket holds unread.
void SendThrowaway(TKept& Kept) {
  constexpr std::size_t ThrowawaySend = 64 << 10;
  int Pair[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pair) != 0) {
    return;
  }
  const std::size_t Size = std::min(Kept.Body.size(), ThrowawaySend);
  const ssize_t Sent = ::send(Pair[0], Kept.Body.data(), Size, MSG_DONTWAIT);
  if (Sent > 0) {
    Kept.Text.resize(static_cast<std::size_t>(Sent));
    (void)ReadAll(Pair[1], Kept.Text.data(), Kept.Text.size());
  }
  ::close(Pair[0]);
  ::close(Pair[1]);
}

// Readies the worker before its first request, so that the engine's first document costs what later ones cost:
// the checker's code and the worker's own are mapped in, then a small page and an ordinary one are checked (the
// checker's tables made, the heap grown to what such a page needs: it is kept between documents; the reply and
// its encoded form grown in the very buffers the documents' replies then reuse), and the ordinary one again, now
// with the heap it needs; its reply is then sent once (SendThrowaway). Each step is short, and a request that
// comes meanwhile ends the warm-up before the next step, so that it waits for one step at most; the processor is
// given up between steps to whatever else waits for it (the program starting, most often).
void WarmUp(int Fd, TKept& Kept) {
  PrefaultCode(reinterpret_cast<const void*>(&WarmUpPage));
  PrefaultChecker();
  // The shared block as far as the engine has made it, mapped now rather than at the first document.
  struct stat Block {};
  if (::fstat(CheckerSharedBlock, &Block) == 0 && Block.st_size > 0) {
    const auto Size = static_cast<std::size_t>(Block.st_size);
    void* P = ::mmap(nullptr, Size, PROT_READ, MAP_SHARED, CheckerSharedBlock, 0);
    if (P != MAP_FAILED) {
      PopulateForReading(P, Size);
      Kept.Shared = static_cast<const char*>(P);
      Kept.SharedMapped = Size;
    }
  }
  constexpr std::size_t Small = 2 << 10;
  constexpr std::size_t Ordinary = 64 << 10;
  for (const std::size_t Size : {Small, Ordinary, Ordinary}) {
    ::sched_yield();
    if (DocumentWaiting(Fd)) {
      break;
    }
    CheckThrowaway(WarmUpPage(Size), Kept);
  }
  if (!DocumentWaiting(Fd)) {
    SendThrowaway(Kept);
  }
}

// The ring block the engine writes the pages it sends ahead into, mapped for the worker's life when it was given.
void MapRing(TKept& Kept) {
  struct stat Block {};
  if (::fstat(CheckerRingBlock, &Block) != 0 || !S_ISREG(Block.st_mode) ||
      static_cast<std::uint64_t>(Block.st_size) != CheckerRingSize) {
    return;
  }
  void* P = ::mmap(nullptr, CheckerRingSize, PROT_READ, MAP_SHARED, CheckerRingBlock, 0);
  if (P != MAP_FAILED) {
    PopulateForReading(P, CheckerRingSize);
    Kept.Ring = static_cast<const char*>(P);
  }
}

// Whether a request starts within Milliseconds (or the engine has gone, which the read then finds).
bool RequestWithin(int Fd, int Milliseconds) {
  pollfd P{Fd, POLLIN, 0};
  for (;;) {
    const int N = ::poll(&P, 1, Milliseconds);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    return N != 0;
  }
}

// What a large document took, handed back to the system: the buffers kept from document to document, the
// shared block's mapping, the checker's pool past what an ordinary page needs, and the heap's free pages.
void GiveBack(TKept& Kept) {
  std::string().swap(Kept.Text);
  std::string().swap(Kept.Body);
  Kept.Reply = TCheckerReply();
  if (Kept.Shared) {
    ::munmap(const_cast<char*>(Kept.Shared), Kept.SharedMapped);
    Kept.Shared = nullptr;
    Kept.SharedMapped = 0;
  }
  ReleaseCheckerMemory();
  ::malloc_trim(0);
}

// Ready for a page of Size bytes: the checker's memory as its check would ready it first, and the shared block
// mapped as far as the engine has made it (the page's text will lie there). In steps: a document that comes
// meanwhile ends it there, so that the document waits for one step at most; its check keeps what is readied and
// readies the rest itself, as it would untold.
void ReadyForPage(std::uint64_t Size, TKept& Kept, int Fd) {
  if (!ReadyChecker(static_cast<std::size_t>(std::min(Size, LargeDocument)), [Fd] { return DocumentWaiting(Fd); })) {
    return;  // the document maps the shared block as far as it needs
  }
  struct stat Block {};
  if (::fstat(CheckerSharedBlock, &Block) != 0 || Block.st_size <= 0 ||
      static_cast<std::uint64_t>(Block.st_size) <= Kept.SharedMapped ||
      static_cast<std::uint64_t>(Block.st_size) > MaxDocumentSize) {
    return;
  }
  const auto Mapped = static_cast<std::size_t>(Block.st_size);
  void* P = ::mmap(nullptr, Mapped, PROT_READ, MAP_SHARED, CheckerSharedBlock, 0);
  if (P == MAP_FAILED) {
    return;  // the page's request maps it
  }
  if (Kept.Shared) {
    ::munmap(const_cast<char*>(Kept.Shared), Kept.SharedMapped);
  }
  (void)::madvise(P, Mapped, MADV_POPULATE_READ);
  Kept.Shared = static_cast<const char*>(P);
  Kept.SharedMapped = Mapped;
}

// Answers the engine's requests until it goes; the process's exit code.
int Serve(int Fd, TKept& Kept) {
  std::string& Text = Kept.Text;
  const char*& Shared = Kept.Shared;
  std::size_t& SharedMapped = Kept.SharedMapped;
  TCheckerReply& Reply = Kept.Reply;
  std::string& Body = Kept.Body;
  TQuickWake Wake;
  bool HoldsLarge = false;
  bool Readied = false;
  // The last page read said another page of its message follows: it is in the channel already.
  bool Following = false;
  for (;;) {
    if (!Following) {
      Wake.Waiting();
      if (HoldsLarge && !RequestWithin(Fd, IdleBeforeRelease)) {
        GiveBack(Kept);
        HoldsLarge = false;
      }
      if (Readied && !RequestWithin(Fd, IdleAfterReadying)) {
        GiveBack(Kept);
      }
      Readied = false;
      // The worker sleeps in poll, not in the read: a read sleeping on the channel is woken each time the engine
      // takes a piece of the last reply (the room freed for writing wakes every sleeper on the socket), only to
      // find nothing to read and sleep again; poll is woken by a request alone. It sleeps with a short slice,
      // taking its own back once it has the request (TQuickWake).
      (void)RequestWithin(Fd, -1);
    }
    unsigned char Header[CheckerRequestHeaderSize];
    const bool Read = ReadAll(Fd, Header, sizeof Header);
    Wake.Working();
    if (!Read) {
      return 0;  // the engine has gone
    }
    TCheckerRequest Request;
    std::uint64_t Size = 0;
    if (!DecodeRequestHeader(Header, Request, Size) || (Size > MaxDocumentSize && !Request.ReadyOnly) ||
        (Request.More && (Request.Shared || Request.ReadyOnly)) ||
        (Request.Ring && (Request.Shared || Request.ReadyOnly || Kept.Ring == nullptr || Size > CheckerRingSize))) {
      return 2;
    }
    Following = Request.More;
    if (Request.ReadyOnly) {
      // What a large document left is given back first, as it would be now.
      if (HoldsLarge) {
        GiveBack(Kept);
        HoldsLarge = false;
      }
      ReadyForPage(Size, Kept, Fd);
      Readied = true;
      continue;
    }
    // The limit for this document holds while its text is taken in, too.
    LimitMemory(Size);
    const char* RingText = nullptr;
    if (Request.Ring) {
      const std::uint64_t At = RingPlace(Kept.RingEnd, Size);
      RingText = Kept.Ring + At;
      Kept.RingEnd = At + Size;
    } else if (Request.Shared) {
      if (Size > SharedMapped) {
        if (Shared) {
          ::munmap(const_cast<char*>(Shared), SharedMapped);
          Shared = nullptr;
          SharedMapped = 0;
        }
        void* P = ::mmap(nullptr, static_cast<std::size_t>(Size), PROT_READ, MAP_SHARED, CheckerSharedBlock, 0);
        if (P == MAP_FAILED) {
          return 4;
        }
        // Its pages mapped in one step, rather than a page fault for each few as the checker reads on.
        (void)::madvise(P, static_cast<std::size_t>(Size), MADV_POPULATE_READ);
        Shared = static_cast<const char*>(P);
        SharedMapped = static_cast<std::size_t>(Size);
      }
    } else {
      Text.resize(static_cast<std::size_t>(Size));
      if (!ReadAll(Fd, Text.data(), Text.size())) {
        return 0;
      }
    }
    if (Request.Stall) {
      for (;;) {
        ::pause();
      }
    }
    Request.Text = RingText != nullptr ? std::string_view(RingText, static_cast<std::size_t>(Size))
                   : Request.Shared    ? std::string_view(Shared, static_cast<std::size_t>(Size))
                                       : std::string_view(Text);
    Reply.Findings.clear();
    Reply.Structure.clear();
    TCheckedDocumentPtr Checked = RunChecker(Request, Reply);
    EncodeReply(Reply, Body);
    if (!WriteAll(Fd, Body.data(), Body.size())) {
      return 0;
    }
    // The engine has its answer: the document's tree is freed while it reads it.
    Checked.reset();
    HoldsLarge = HoldsLarge || Size >= LargeDocument;
  }
}

// The checker runs on the main thread, whose stack grows up to the process's stack limit: the worker sets the
// limit to CheckerStackSize (the system leaves far more room than that below the stack), and under a sanitizer
// starts itself again once, so that the sanitizer knows the stack from the start. The main thread's own stack, not a thread made for the work, keeps the worker a
// single thread: one wake-up per document, and a worker killed between documents is gone at once, never a
// thread group still ending while the engine hands it the next document.
void SetStackLimit(char** Argv) {
  rlimit L{};
  if (::getrlimit(RLIMIT_STACK, &L) != 0) {
    return;
  }
  const rlim_t Wanted =
      L.rlim_max != RLIM_INFINITY && L.rlim_max < CheckerStackSize ? L.rlim_max : static_cast<rlim_t>(CheckerStackSize);
  if (L.rlim_cur == Wanted) {
    return;
  }
  L.rlim_cur = Wanted;
  if (!RestartForStack) {
    // The main thread's stack grows as far as the limit in force when it grows: set now, it holds for the checker.
    (void)::setrlimit(RLIMIT_STACK, &L);
    return;
  }
  // Started again under its own file name, which the process keeps as its name.
  char Path[PATH_MAX];
  const ssize_t N = ::readlink("/proc/self/exe", Path, sizeof Path - 1);
  if (N > 0 && ::setrlimit(RLIMIT_STACK, &L) == 0) {
    Path[N] = '\0';
    ::execv(Path, Argv);  // when it fails, the worker goes on with the limit set
  }
}

// Once ready, the worker moves to the processor the engine ran on when it started the worker, and is free to go
// anywhere again from there: the system wakes a sleeper on the processor it last ran on when that one is idle, or
// else on the waker's own, and the engine's first request then finds the worker where later ones find it (next
// to the engine, which it has answered before) rather than on a processor that has to be woken or is busy.
void WaitNear(const char* Cpu) {
  char* End = nullptr;
  const long N = Cpu ? std::strtol(Cpu, &End, 10) : -1;
  cpu_set_t All;
  if (N < 0 || N >= CPU_SETSIZE || End == Cpu || *End != '\0' || ::sched_getaffinity(0, sizeof All, &All) != 0 ||
      !CPU_ISSET(static_cast<int>(N), &All)) {
    return;
  }
  cpu_set_t One;
  CPU_ZERO(&One);
  CPU_SET(static_cast<int>(N), &One);
  if (::sched_setaffinity(0, sizeof One, &One) == 0) {
    (void)::sched_setaffinity(0, sizeof All, &All);
  }
}

}  // namespace

int main(int Argc, char** Argv) {
  SetStackLimit(Argv);
  ::signal(SIGPIPE, SIG_IGN);
  // The checker allocates many small blocks per document: one heap, kept between documents rather than handed
  // back and faulted in again each time.
  ::mallopt(M_ARENA_MAX, 1);
  ::mallopt(M_TRIM_THRESHOLD, KeptHeap);
  ::mallopt(M_MMAP_THRESHOLD, LargeBlock);
  const int Fd = TakeStream();
  if (Fd < 0) {
    return 1;
  }
  TKept Kept;
  MapRing(Kept);
  WarmUp(Fd, Kept);
  WaitNear(Argc > 1 ? Argv[1] : nullptr);
  return Serve(Fd, Kept);
}
