// What the engine and its checker worker say to each other: a request (one document and how to check it) and
// the reply (the HTML checker's findings and the document's structure), framed as bytes over a stream.
#pragma once

#include <sched.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zubengine {

inline constexpr const char* CheckerWorkerName = "zubvalidator-worker";

struct TCheckerRequest {
  int AccessLevel = 0;         // 0: the diagnosis; 1..3: only the accessibility findings of that level
  bool Utf8 = false;           // the text is read as UTF-8, else in the system code page
  bool WantStructure = false;  // also the element tree as structure lines
  bool Stall = false;          // a test switch: the worker never answers
  // The text lies at the start of the shared block the worker was started with (its descriptor
  // CheckerSharedBlock) instead of following the header.
  bool Shared = false;
  // Not a document: the worker readies itself for a page of the size the header gives (no text follows) and
  // answers nothing; a request sent after it is checked once the worker is ready.
  bool ReadyOnly = false;
  // The text lies in the ring block the worker was started with (its descriptor CheckerRingBlock), where RingPlace
  // puts it after the ring's last text, instead of following the header: a page sent ahead is written there and
  // crosses without being copied through the channel.
  bool Ring = false;
  // Another page follows this one in the same message (the worker reads on without waiting for it). Each page of a
  // message is answered on its own, in the order of the message, as soon as it is checked.
  bool More = false;
  std::string_view Text;
};

// The worker's descriptor of the block of memory the engine shares with it for documents.
inline constexpr int CheckerSharedBlock = 3;
// The worker's descriptor of the ring block the engine writes the pages it sends ahead into, and the ring's size.
inline constexpr int CheckerRingBlock = 4;
inline constexpr std::uint64_t CheckerRingSize = std::uint64_t{256} << 10;
// Where the ring's next text of Size bytes (at most the ring's size) starts, the last one having ended at End: right
// after it, or at the ring's start when it does not fit there. The engine and the worker both follow it, page by
// page in the order of the channel, so that a header need not say where its text lies.
inline constexpr std::uint64_t RingPlace(std::uint64_t End, std::uint64_t Size) {
  return End <= CheckerRingSize && Size <= CheckerRingSize - End ? End : 0;
}

// The worker's exit code when the checker went round in a loop over a document (it reported far more findings
// than the document can have): it ends at once instead of running on until its stack or memory runs out.
inline constexpr int CheckerRunawayExit = 86;
// The most findings a document of Size bytes can have from one run of the checker: a few per byte at most.
inline constexpr std::uint64_t MaxCheckerFindings(std::uint64_t Size) { return 4096 + 16 * Size; }

struct TCheckerFinding {
  int Level = 0;  // the checker's report level
  int Line = 0;
  int Column = 0;
  int Code = 0;
  std::string Text;
  std::string Key;
};

struct TCheckerReply;

// A block of memory as a received reply's texts are kept: from std::malloc, or a mapping of its own (Mapped bytes).
struct TFreeBlock {
  std::size_t Mapped = 0;
  void operator()(char* P) const;
};
using TReplyBlock = std::unique_ptr<char, TFreeBlock>;
// Room for Size bytes of a reply's texts (at least one byte); empty when there is none. A large reply's texts get
// a mapping of their own in large pages where the system has them, its memory there at once: every job's reply is
// received into fresh memory, and a fault per 4 KB page costs a large reply tens of milliseconds.
TReplyBlock NewReplyBlock(std::size_t Size);

// The document's element tree as the structure view shows it: a line of text for each element, with the
// element's line and column. The texts lie in one block, each ended by a NUL, so that a large document's tens of
// thousands of lines cross from the worker and reach the caller without a string of their own each.
class TCheckerStructure {
public:
  std::size_t size() const { return Entries.size(); }
  bool empty() const { return Entries.empty(); }
  const char* Text(std::size_t I) const { return TextBlock() + Entries[I].Offset; }
  int Line(std::size_t I) const { return Entries[I].Line; }
  int Column(std::size_t I) const { return Entries[I].Column; }
  // Entry I's column, to be changed where it stands.
  int* ColumnPlace(std::size_t I) { return &Entries[I].Column; }
  void Add(std::string_view Text, int Line, int Column);
  // The same with the text written by Write, which appends it to the string it is given.
  template <class TWrite>
  void AddWritten(int Line, int Column, TWrite&& Write) {
    TakeTexts();
    Entries.push_back({static_cast<std::uint32_t>(Texts.size()), Line, Column});
    Write(Texts);
    Texts.push_back('\0');
  }
  // Keeps each distinct text once (the entries of equal texts then share it): a large page repeats most of its
  // structure's lines. The texts of a reply received in pieces are copied out of its block when that saves room.
  // Texts of less than 256 KB in all are left as they are.
  void ShareRepeatedTexts();
  void clear() {
    Texts.clear();
    Entries.clear();
    Received.reset();
    ReceivedTexts = {};
  }

private:
  friend void EncodeReply(const TCheckerReply& Reply, std::string& Out);
  friend bool DecodeReply(std::string_view Body, TCheckerReply& Reply);
  friend bool DecodeReply(std::string_view Head, TReplyBlock Texts, std::size_t TextsSize, TCheckerReply& Reply);
  friend bool DecodeReplyHead(std::string_view Head, TCheckerReply& Reply, std::string_view Texts);
  // A structure decoded in place gets a copy of its texts of its own before lines are added.
  void TakeTexts();
  // The block the texts lie in: written here, or kept in the reply they came in.
  const char* TextBlock() const { return Received ? ReceivedTexts.data() : Texts.data(); }
  std::string_view TextView() const { return Received ? ReceivedTexts : std::string_view(Texts); }
  // A reply is far below 4 GB (the engine refuses larger ones), so an offset takes 32 bits.
  struct TEntry {
    std::uint32_t Offset = 0;
    int Line = 0;
    int Column = 0;
  };
  std::string Texts;
  std::vector<TEntry> Entries;
  // A reply received in pieces keeps the block its texts were received into (ReceivedTexts) instead of a copy.
  TReplyBlock Received;
  std::string_view ReceivedTexts;
};

struct TCheckerReply {
  std::vector<TCheckerFinding> Findings;
  TCheckerStructure Structure;
};

// The checker's report levels as the reply carries them.
enum TCheckerLevel : int { CheckerInfo = 1, CheckerWarning, CheckerAccess, CheckerError };

// A request is a fixed header and the text; a reply is its length and then its body.
inline constexpr std::uint32_t CheckerRequestMagic = 0x5A43'4B31;  // "ZCK1"
inline constexpr std::size_t CheckerRequestHeaderSize = 20;
inline constexpr std::size_t CheckerReplyLengthSize = 8;
// A reply's body starts with the length of the structure's texts, which end it.
inline constexpr std::size_t CheckerReplyTextsSize = 8;

std::string EncodeRequestHeader(const TCheckerRequest& Request);
// The header that tells the worker to ready itself for a page of PageSize bytes (ReadyOnly).
std::string EncodeReadyHeader(std::uint64_t PageSize);
// Reads a request header; false when it is not one. TextSize gets the length of the text that follows.
bool DecodeRequestHeader(const unsigned char* Header, TCheckerRequest& Request, std::uint64_t& TextSize);

// A message of several pages (Pages, none shared or ReadyOnly): each page's header and text (a page in the ring: its
// header alone), every page but the last marked More, so that they go to the worker in one write.
std::string EncodeMessage(const std::vector<TCheckerRequest>& Pages);
// Splits a message made by EncodeMessage into its pages (their texts point into Bytes). False when the bytes are
// not one whole message: a damaged header, a page cut short, a page shared, in the ring or ReadyOnly, bytes after
// the last page.
bool DecodeMessage(std::string_view Bytes, std::vector<TCheckerRequest>& Pages);

// The whole reply, its length first, in Out (its memory is reused), so that it goes in one write.
void EncodeReply(const TCheckerReply& Reply, std::string& Out);
// False when the body is damaged or cut short.
bool DecodeReply(std::string_view Body, TCheckerReply& Reply);
// The same for a reply received in pieces: Head is the body up to the structure's texts (CheckerReplyTextsSize
// bytes at its start give their length), the TextsSize bytes of texts that end it were received into a block of
// their own, which the reply then keeps: they are not copied.
bool DecodeReply(std::string_view Head, TReplyBlock Texts, std::size_t TextsSize, TCheckerReply& Reply);

// Maps in the pages of the code and constant data of the loaded object (the program or a library) that holds
// Address, in one step each, so that its first run takes no page fault per page of code it reaches.
void PrefaultCode(const void* Address);
// Reads (or rewrites as it is) one byte of each page of a block, which maps each page in: what the two calls below
// do where the system cannot map a range in one step.
void TouchPages(const void* Data, std::size_t Size);
void TouchPagesForWriting(void* Data, std::size_t Size);
// The pages of Data mapped in now for reading, in one step where the system can.
void PopulateForReading(const void* Data, std::size_t Size);
// The pages of Data given memory now, in one step where the system can.
void PopulateForWriting(void* Data, std::size_t Size);
// A region of Size bytes (a whole number of pages) whose memory is there at once, in large pages where the system
// has them: the first write to a page only mapped in costs several microseconds on some machines even so, and a
// large page is one such write for 512 pages. Null when the system has no room. Given back with munmap.
void* MapReadied(std::size_t Size);
// The unit of the system's large pages.
inline constexpr std::size_t LargePage = std::size_t{2} << 20;

// How soon the calling thread runs once what it sleeps for comes. On a busy machine a thread woken by the other
// side of the channel waited on a processor's run queue for most of the slice of whatever ran there (2.5-4 ms,
// longer than checking an ordinary page). While it waits (Waiting) it asks for the shortest slice the system
// grants: the system then lets a sleeper that wakes with a short slice run before the task in front of it has used
// up its own. Working (or the end of the object) gives it back the slice it had, so that its work runs in ordinary
// slices, sharing the processor as before. Its share of the processor stays what it was: its nice value and its
// kind of scheduling are untouched. Where the system knows no such slice, or the thread is not an ordinary one,
// nothing changes.
class TQuickWake {
public:
  TQuickWake();
  ~TQuickWake() { Working(); }
  TQuickWake(const TQuickWake&) = delete;
  TQuickWake& operator=(const TQuickWake&) = delete;
  void Waiting();
  void Working();

  // The scheduling attributes of a thread, as the system's sched_setattr takes them (the C library has no wrapper).
  struct TAttributes {
    std::uint32_t Size = sizeof(TAttributes);
    std::uint32_t Policy = 0;
    std::uint64_t Flags = 0;
    std::int32_t Nice = 0;
    std::uint32_t Priority = 0;
    std::uint64_t Runtime = 0;  // for ordinary threads: the slice they ask for, in nanoseconds (0: the system's own)
    std::uint64_t Deadline = 0;
    std::uint64_t Period = 0;
    std::uint32_t UtilMin = 0;
    std::uint32_t UtilMax = 0;
  };

private:
  TAttributes Ordinary;
  bool Known = false;
  bool Quick = false;
};

// While the calling thread sleeps for the worker's reply, it keeps off the processor the worker checks on. Woken by
// the worker's reply, the system would otherwise often put the thread on the worker's own processor (the waker's,
// taken for about to sleep), where it then runs its share of the next document before the worker goes on: on a
// machine whose idle processors are slow to take work (a virtual machine's) that cost the worker a tenth to a fifth
// of its time. The thread is allowed every other processor it had, and gets its own set back at the end of the
// object; nothing changes when it has no other processor or the worker's is not known (Cpu < 0).
class TKeptApart {
public:
  explicit TKeptApart(int Cpu);
  ~TKeptApart();
  TKeptApart(const TKeptApart&) = delete;
  TKeptApart& operator=(const TKeptApart&) = delete;

private:
  cpu_set_t Own{};
  bool Apart = false;
};

// The processor a process last ran on, from the text of its /proc stat file (the 39th field, counted after the
// parenthesised name, which may itself hold blanks and parentheses); -1 when the text does not give it.
int ProcessorOfStat(std::string_view Stat);

void PutUint64(std::string& Out, std::uint64_t V);
std::uint64_t GetUint64(const unsigned char* P);

}  // namespace zubengine
