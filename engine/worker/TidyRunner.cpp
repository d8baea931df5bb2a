// The HTML checker library (libtidy) over one document, with its messages collected as they come.
#include "engine/worker/TidyRunner.h"

#include "engine/worker/CheckerColumns.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"
#include <tidy.h>
#include <tidybuffio.h>
#pragma GCC diagnostic pop

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <iterator>
#include <utility>
#include <vector>

namespace zubengine {

namespace {

// The key of the checker's message about a character it drops: its column is that of the character it dropped.
constexpr std::string_view DroppedCharacterKey = "VENDOR_SPECIFIC_CHARS";

// Structure lines are indented by depth up to this many levels.
constexpr int MaxIndentDepth = 40;

// From this size on, the checker's memory is readied before a document is checked: its pool with PoolPerByte bytes
// for each byte of the document, the heap (the checker's larger blocks, the reply's structure and its encoded form)
// with HeapPerByte (a real page's markup takes about as much).
constexpr std::size_t ReadiedDocument = std::size_t{1} << 20;
constexpr std::size_t PoolPerByte = 5;
constexpr std::size_t HeapPerByte = 3;
// The heap is readied in blocks below the size from which it maps blocks on their own (see the worker's start), so
// that they come from the heap and stay in it once freed; never more than MostReadiedHeap in all.
constexpr std::size_t HeapStep = std::size_t{16} << 20;
constexpr std::size_t MostReadiedHeap = std::size_t{512} << 20;
// Readying ahead of a page goes in steps of this much, so that a document that comes meanwhile waits for one step
// at most.
constexpr std::size_t ReadyStep = std::size_t{4} << 20;

// The checker's memory while documents are checked: it allocates and frees a great many small blocks (nodes,
// attributes, names, values) for each document. Small blocks come from large chunks, in a few sizes, each size
// with a list of its freed blocks to hand out again; once no document is held, every chunk is free again at once.
// Larger blocks come from the heap. Each block has a header with its size class (or its size, for a large one).
class TDocumentPool {
public:
  TDocumentPool() {
    Allocator.Base.vtbl = &Calls;
    Allocator.Pool = this;
  }
  TDocumentPool(const TDocumentPool&) = delete;
  TDocumentPool& operator=(const TDocumentPool&) = delete;

  TidyAllocator* Acquire() {
    ++Held;
    return &Allocator.Base;
  }
  // A document freed: when none is held, its chunks are all free again (a few are kept for the next ones).
  void Release() {
    if (--Held > 0) {
      return;
    }
    Shrink(KeptChunks);
  }
  // With no document held: only the first Kept chunks stay.
  void Shrink(std::size_t Kept) {
    if (Held > 0) {
      return;
    }
    while (Chunks.size() > Kept) {
      if (Chunks.back().Mapped) {
        ::munmap(Chunks.back().Data, ChunkSize);
      } else {
        std::free(Chunks.back().Data);
      }
      Chunks.pop_back();
    }
    std::fill(std::begin(FreeBlocks), std::end(FreeBlocks), nullptr);
    Current = 0;
    Used = 0;
  }
  // What stays once a large document's memory is given back: enough for the first megabytes of the next page.
  static constexpr std::size_t IdleChunks = 4;

  // Before a large document: chunks for at least Bytes, those it makes taken from the system at once, in large
  // pages where the system has them, rather than a page fault per page as the checker first writes to them (which
  // costs several times as much, more than the checking itself on some machines). Chunks already there, kept from
  // an earlier document, cost nothing; those past what is kept are freed when the document is. In steps of
  // ReadyStep when Stop is given, which ends it before any step; false then (what is readied stays).
  bool Ready(std::size_t Bytes, const std::function<bool()>& Stop) {
    for (;;) {
      const std::size_t Have = Chunks.size() * ChunkSize;
      if (Have >= Bytes) {
        return true;
      }
      if (Stop && Stop()) {
        return false;
      }
      std::size_t Count = (Bytes - Have + ChunkSize - 1) / ChunkSize;
      if (Stop) {
        Count = std::min(Count, ReadyStep / ChunkSize);
      }
      auto* Region = static_cast<char*>(MapReadied(Count * ChunkSize));
      if (!Region) {
        return true;  // the document's own blocks then find out
      }
      // Each chunk is handed back on its own.
      for (std::size_t I = 0; I < Count; ++I) {
        Chunks.push_back({Region + I * ChunkSize, true});
      }
    }
  }

private:
  static constexpr std::size_t HeaderSize = 16;  // keeps blocks aligned as the heap's are
  static constexpr std::size_t Granule = 16;
  static constexpr std::size_t LargestPooled = 1024;
  static constexpr std::size_t Classes = LargestPooled / Granule + 1;
  static constexpr std::size_t ChunkSize = std::size_t{1} << 20;
  static constexpr std::size_t KeptChunks = 64;

  struct TChunk {
    char* Data;
    bool Mapped;  // part of a readied region, rather than a block of the heap
  };
  struct THeader {
    std::size_t Class;  // 0: a large block from the heap
    std::size_t Size;   // the room the block has
  };
  struct TPoolAllocator {
    TidyAllocator Base;
    TDocumentPool* Pool;
  };

  static TDocumentPool& Of(TidyAllocator* Self) { return *reinterpret_cast<TPoolAllocator*>(Self)->Pool; }
  static THeader& HeaderOf(void* Block) { return *reinterpret_cast<THeader*>(static_cast<char*>(Block) - HeaderSize); }

  [[noreturn]] static void OutOfMemory() { std::abort(); }

  void* Allocate(std::size_t Size) {
    if (Size > LargestPooled) {
      auto* P = static_cast<char*>(std::malloc(HeaderSize + Size));
      if (!P) {
        OutOfMemory();
      }
      *reinterpret_cast<THeader*>(P) = {0, Size};
      return P + HeaderSize;
    }
    const std::size_t Class = Size == 0 ? 1 : (Size + Granule - 1) / Granule;
    if (void* Free = FreeBlocks[Class]) {
      FreeBlocks[Class] = *static_cast<void**>(Free);
      return Free;
    }
    const std::size_t Room = HeaderSize + Class * Granule;
    if (Chunks.empty() || Used + Room > ChunkSize) {
      if (!Chunks.empty()) {
        ++Current;
      }
      if (Current == Chunks.size()) {
        void* Chunk = std::malloc(ChunkSize);
        if (!Chunk) {
          OutOfMemory();
        }
        Chunks.push_back({static_cast<char*>(Chunk), false});
      }
      Used = 0;
    }
    char* P = Chunks[Current].Data + Used;
    Used += Room;
    *reinterpret_cast<THeader*>(P) = {Class, Class * Granule};
    return P + HeaderSize;
  }

  void Free(void* Block) {
    if (!Block) {
      return;
    }
    const THeader& H = HeaderOf(Block);
    if (H.Class == 0) {
      std::free(static_cast<char*>(Block) - HeaderSize);
      return;
    }
    *static_cast<void**>(Block) = FreeBlocks[H.Class];
    FreeBlocks[H.Class] = Block;
  }

  void* Reallocate(void* Block, std::size_t Size) {
    if (!Block) {
      return Allocate(Size);
    }
    THeader& H = HeaderOf(Block);
    if (Size <= H.Size) {
      return Block;
    }
    if (H.Class == 0) {
      auto* P = static_cast<char*>(std::realloc(static_cast<char*>(Block) - HeaderSize, HeaderSize + Size));
      if (!P) {
        OutOfMemory();
      }
      reinterpret_cast<THeader*>(P)->Size = Size;
      return P + HeaderSize;
    }
    void* Moved = Allocate(Size);
    std::memcpy(Moved, Block, H.Size);
    Free(Block);
    return Moved;
  }

  static void* TIDY_CALL CallAlloc(TidyAllocator* Self, size_t Size) { return Of(Self).Allocate(Size); }
  static void* TIDY_CALL CallRealloc(TidyAllocator* Self, void* Block, size_t Size) {
    return Of(Self).Reallocate(Block, Size);
  }
  static void TIDY_CALL CallFree(TidyAllocator* Self, void* Block) { Of(Self).Free(Block); }
  static void TIDY_CALL CallPanic(TidyAllocator*, ctmbstr) { OutOfMemory(); }

  static constexpr TidyAllocatorVtbl Calls = {CallAlloc, CallRealloc, CallFree, CallPanic};
  TPoolAllocator Allocator{};
  int Held = 0;
  std::vector<TChunk> Chunks;
  std::size_t Current = 0;  // the chunk blocks are being cut from
  std::size_t Used = 0;     // how much of it
  void* FreeBlocks[Classes] = {};
};

// The heap's memory readied for documents so far: the readied blocks (their pages may be large ones) and the most
// readied at once.
struct TReadiedHeap {
  std::vector<std::pair<char*, std::size_t>> Ranges;
  std::size_t Most = 0;
};
TReadiedHeap& ReadiedHeap() {
  static TReadiedHeap Heap;
  return Heap;
}

// Makes sure the heap has Bytes of free memory whose pages are there already, in large pages where the system has
// them: blocks are taken from it, readied and freed again, so that the document's larger blocks then find their
// memory there (the heap keeps what is freed). Pages the heap already had cost only a look. Stop, when given, is
// asked before each ReadyStep and ends the readying there: false then, and what is readied stays.
bool ReadyHeap(std::size_t Bytes, const std::function<bool()>& Stop) {
  TReadiedHeap& Heap = ReadiedHeap();
  Bytes = std::min(Bytes, MostReadiedHeap);
  if (Bytes <= Heap.Most) {
    return true;
  }
  std::vector<void*> Blocks;
  std::size_t Readied = 0;
  bool Stopped = false;
  for (std::size_t Got = 0; Got < Bytes && !Stopped; Got += HeapStep) {
    const std::size_t Size = std::min(HeapStep, Bytes - Got);
    auto* Block = static_cast<char*>(std::malloc(Size));
    if (!Block) {
      break;  // the document's own blocks then find out
    }
    // The whole large pages inside the block.
    const auto Start = reinterpret_cast<std::uintptr_t>(Block);
    const std::uintptr_t Begin = (Start + LargePage - 1) & ~(LargePage - 1);
    const std::uintptr_t End = (Start + Size) & ~(LargePage - 1);
    if (End > Begin) {
      (void)::madvise(reinterpret_cast<void*>(Begin), End - Begin, MADV_HUGEPAGE);
      Heap.Ranges.emplace_back(reinterpret_cast<char*>(Begin), End - Begin);
    }
    Blocks.push_back(Block);
    for (std::size_t Done = 0; Done < Size; Done += ReadyStep) {
      if (Stop && Stop()) {
        Stopped = true;
        break;
      }
      PopulateForWriting(Block + Done, std::min(ReadyStep, Size - Done));
      Readied = Got + std::min(Size, Done + ReadyStep);
    }
  }
  for (void* Block : Blocks) {
    std::free(Block);
  }
  Heap.Most = std::max(Heap.Most, Stopped ? Readied : Bytes);
  return !Stopped;
}

// Before the heap gives its free pages back: the readied ranges are ordinary pages again, so that the system does not
// merge what is left of them into large pages again while the worker is idle.
void ForgetReadiedHeap() {
  TReadiedHeap& Heap = ReadiedHeap();
  for (const auto& [Data, Size] : Heap.Ranges) {
    (void)::madvise(Data, Size, MADV_NOHUGEPAGE);
  }
  Heap.Ranges.clear();
  Heap.Most = 0;
}

TDocumentPool& DocumentPool() {
  static TDocumentPool Pool;
  return Pool;
}

struct TCollector {
  TCheckerReply* Reply = nullptr;
  bool AccessOnly = false;
  std::uint64_t Seen = 0;   // messages of the checker so far, findings or not
  std::uint64_t Limit = 0;  // more than this: the checker is going round in a loop
};

int LevelOf(TidyReportLevel Level) {
  switch (Level) {
    case TidyInfo: return CheckerInfo;
    case TidyWarning: return CheckerWarning;
    case TidyAccess: return CheckerAccess;
    case TidyError:
    case TidyBadDocument:
    case TidyFatal: return CheckerError;
    default: return 0;  // summaries, dialogue and configuration notes are not findings
  }
}

Bool TIDY_CALL CollectMessage(TidyMessage M) {
  auto* C = static_cast<TCollector*>(tidyGetAppData(tidyGetMessageDoc(M)));
  if (!C) {
    return no;
  }
  // A checker in a loop reports without end until its stack or the process's memory runs out, which takes
  // seconds: the worker ends now, as it would then, without the wait.
  if (++C->Seen > C->Limit) {
    std::_Exit(CheckerRunawayExit);
  }
  const TidyReportLevel Level = tidyGetMessageLevel(M);
  const int Ours = LevelOf(Level);
  if (Ours == 0 || C->AccessOnly != (Level == TidyAccess)) {
    return no;
  }
  TCheckerFinding F;
  F.Level = Ours;
  F.Line = std::max(0, tidyGetMessageLine(M));
  F.Column = std::max(0, tidyGetMessageColumn(M));
  F.Code = static_cast<int>(tidyGetMessageCode(M));
  const char* Text = tidyGetMessage(M);
  const char* Key = tidyGetMessageKey(M);
  F.Text = Text ? Text : "";
  F.Key = Key ? Key : "";
  C->Reply->Findings.push_back(std::move(F));
  return no;
}

// The element's structure line at the end of Line: its name and its id, class and name attributes, indented by
// depth.
void StructureText(TidyNode N, int Depth, std::string& Line) {
  Line.append(static_cast<std::size_t>(std::min(Depth, MaxIndentDepth)) * 2, ' ');
  Line += '<';
  const char* Name = tidyNodeGetName(N);
  Line += Name ? Name : "?";
  for (TidyAttr A = tidyAttrFirst(N); A; A = tidyAttrNext(A)) {
    const char* AN = tidyAttrName(A);
    if (AN && (std::strcmp(AN, "id") == 0 || std::strcmp(AN, "class") == 0 || std::strcmp(AN, "name") == 0)) {
      const char* V = tidyAttrValue(A);
      Line += ' ';
      Line += AN;
      Line += "=\"";
      Line += V ? V : "";
      Line += '"';
    }
  }
  Line += '>';
}

// The document's bytes as the checker reads them, one at a time: a pointer moved along the text, and the few bytes
// the checker gives back to read again. The checker asks for every byte of a page through these calls, so they do
// no more than that (its own buffer's calls check and count more on each).
class TTextSource {
public:
  explicit TTextSource(std::string_view Text) : Begin(Text.data()), At(Text.data()), End(Text.data() + Text.size()) {}

  static int TIDY_CALL GetByte(void* Data) {
    auto& S = *static_cast<TTextSource*>(Data);
    if (S.Returned > 0) {
      return S.Back[--S.Returned];
    }
    return S.At < S.End ? static_cast<unsigned char>(*S.At++) : static_cast<int>(EndOfStream);
  }
  static void TIDY_CALL UngetByte(void* Data, byte Byte) {
    auto& S = *static_cast<TTextSource*>(Data);
    if (S.Returned == 0 && S.At > S.Begin && static_cast<unsigned char>(S.At[-1]) == Byte) {
      --S.At;  // the byte just read
    } else if (S.Returned < sizeof S.Back) {
      S.Back[S.Returned++] = Byte;
    }
  }
  static Bool TIDY_CALL AtEnd(void* Data) {
    const auto& S = *static_cast<const TTextSource*>(Data);
    return S.Returned == 0 && S.At >= S.End ? yes : no;
  }

private:
  const char* Begin;
  const char* At;
  const char* End;
  unsigned char Back[16] = {};  // bytes given back, the last one on top
  std::size_t Returned = 0;
};

// An iterative walk: documents may nest very deeply.
void BuildStructure(TidyDoc D, TCheckerStructure& Out) {
  TidyNode Root = tidyGetRoot(D);
  if (!Root) {
    return;
  }
  TidyNode N = tidyGetChild(Root);
  int Depth = 0;
  while (N) {
    const TidyNodeType T = tidyNodeGetType(N);
    if (T == TidyNode_Start || T == TidyNode_StartEnd) {
      Out.AddWritten(static_cast<int>(tidyNodeLine(N)), static_cast<int>(tidyNodeColumn(N)),
                     [&](std::string& Text) { StructureText(N, Depth, Text); });
    }
    if (TidyNode Child = tidyGetChild(N)) {
      N = Child;
      ++Depth;
      continue;
    }
    while (N && !tidyGetNext(N)) {
      N = tidyGetParent(N);
      --Depth;
      if (N == Root) {
        N = nullptr;
      }
    }
    if (N) {
      N = tidyGetNext(N);
    }
  }
}

}  // namespace

void PrefaultChecker() { PrefaultCode(reinterpret_cast<const void*>(&tidyCreate)); }

bool ReadyChecker(std::size_t Size, const std::function<bool()>& Stop) {
  return Size < ReadiedDocument ||
         (DocumentPool().Ready(Size * PoolPerByte, Stop) && ReadyHeap(Size * HeapPerByte, Stop));
}

void ReleaseCheckerMemory() {
  DocumentPool().Shrink(TDocumentPool::IdleChunks);
  ForgetReadiedHeap();
}

struct TCheckedDocument {
  TidyDoc Doc = nullptr;
  TidyBuffer Errors{};
  TCollector Collector;
};

void TCheckedDocumentFree::operator()(TCheckedDocument* C) const {
  // Nothing is collected once the reply has gone.
  tidySetAppData(C->Doc, nullptr);
  tidyRelease(C->Doc);
  DocumentPool().Release();
  tidyBufFree(&C->Errors);
  delete C;
}

TCheckedDocumentPtr RunChecker(const TCheckerRequest& Request, TCheckerReply& Reply) {
  TCheckedDocumentPtr Checked(new TCheckedDocument);
  const std::size_t FirstFinding = Reply.Findings.size();
  const std::size_t FirstEntry = Reply.Structure.size();
  (void)ReadyChecker(Request.Text.size());
  TidyDoc D = tidyCreateWithAllocator(DocumentPool().Acquire());
  Checked->Doc = D;
  TCollector& Collector = Checked->Collector;
  Collector.Reply = &Reply;
  Collector.AccessOnly = Request.AccessLevel > 0;
  Collector.Limit = MaxCheckerFindings(Request.Text.size());
  tidySetAppData(D, &Collector);
  tidySetMessageCallback(D, CollectMessage);
  // A UTF-8 text is read as UTF-8, as a browser reads it: its characters are the checker's characters, in its
  // findings' texts, in the structure and in its rules (an address holding a character outside Latin-1 is only
  // escaped, not also taken for one with illegal characters in it). Any other text is in the system code page.
  tidyOptSetValue(D, TidyInCharEncoding, Request.Utf8 ? "utf8" : "win1252");
  tidyOptSetInt(D, TidyTabSize, 1);
  tidyOptSetBool(D, TidyShowWarnings, yes);
  tidyOptSetBool(D, TidyShowInfo, yes);
  tidyOptSetInt(D, TidyShowErrors, INT_MAX / 2);
  tidyOptSetBool(D, TidyQuiet, yes);
  if (Request.AccessLevel > 0) {
    tidyOptSetInt(D, TidyAccessibilityCheckLevel, static_cast<ulong>(Request.AccessLevel));
  }
  tidyBufInit(&Checked->Errors);
  tidySetErrorBuffer(D, &Checked->Errors);
  TTextSource Text(Request.Text);
  TidyInputSource In;
  tidyInitSource(&In, &Text, TTextSource::GetByte, TTextSource::UngetByte, TTextSource::AtEnd);
  tidyParseSource(D, &In);
  // The structure shows the document as written, before the repair step changes the tree.
  if (Request.WantStructure) {
    BuildStructure(D, Reply.Structure);
  }
  // The checker's full diagnosis, as its own command line makes it: what the repair and the diagnostics find
  // (attributes not allowed in the document's version, for example) comes with the parser's findings. Their
  // positions are those of the document's own nodes.
  if (tidyCleanAndRepair(D) >= 0) {
    tidyRunDiagnostics(D);
  }
  // The checker counts columns in the characters it read; the reply's count bytes.
  TCheckerColumns Columns(Request.Text, Request.Utf8);
  for (std::size_t I = FirstFinding; I < Reply.Findings.size(); ++I) {
    TCheckerFinding& F = Reply.Findings[I];
    Columns.Ask(F.Line, &F.Column, F.Key == DroppedCharacterKey);
  }
  Columns.Answer();
  for (std::size_t I = FirstEntry; I < Reply.Structure.size(); ++I) {
    Columns.Ask(Reply.Structure.Line(I), Reply.Structure.ColumnPlace(I));
  }
  Columns.Answer();
  return Checked;
}

}  // namespace zubengine
