// Framing of the engine's requests to its checker worker and of the worker's replies.
#include "engine/CheckerProtocol.h"

#include <link.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace zubengine {

bool DecodeReplyHead(std::string_view Head, TCheckerReply& Reply, std::string_view Texts);

namespace {

// Numbers go least significant byte first: on such a processor a number is copied as it lies.
constexpr bool LittleEndian = std::endian::native == std::endian::little;

void PutUint32(std::string& Out, std::uint32_t V) {
  char Bytes[4];
  if constexpr (LittleEndian) {
    std::memcpy(Bytes, &V, sizeof Bytes);
  } else {
    for (int I = 0; I < 4; ++I) {
      Bytes[I] = static_cast<char>((V >> (8 * I)) & 0xFF);
    }
  }
  Out.append(Bytes, sizeof Bytes);
}

std::uint32_t GetUint32(const unsigned char* P) {
  std::uint32_t V = 0;
  if constexpr (LittleEndian) {
    std::memcpy(&V, P, sizeof V);
  } else {
    for (int I = 3; I >= 0; --I) {
      V = (V << 8) | P[I];
    }
  }
  return V;
}

void PutText(std::string& Out, const std::string& S) {
  PutUint32(Out, static_cast<std::uint32_t>(S.size()));
  Out += S;
}

// Structure texts of fewer bytes are not looked through for repeated lines.
constexpr std::size_t SharedTextsFrom = std::size_t{256} << 10;

// Reads the body front to back; every read checks that the bytes are there.
class TReader {
public:
  explicit TReader(std::string_view Body) : Data(Body) {}
  bool Int(int& Out) {
    if (Data.size() - Pos < 4) {
      return false;
    }
    Out = static_cast<int>(GetUint32(reinterpret_cast<const unsigned char*>(Data.data() + Pos)));
    Pos += 4;
    return true;
  }
  bool Text(std::string& Out) {
    int Size = 0;
    if (!Int(Size) || Size < 0 || Data.size() - Pos < static_cast<std::size_t>(Size)) {
      return false;
    }
    Out.assign(Data.substr(Pos, static_cast<std::size_t>(Size)));
    Pos += static_cast<std::size_t>(Size);
    return true;
  }
  bool AtEnd() const { return Pos == Data.size(); }
  void Skip(std::size_t Bytes) { Pos += std::min(Bytes, Data.size() - Pos); }
  bool Uint64(std::uint64_t& Out) {
    if (Data.size() - Pos < 8) {
      return false;
    }
    Out = GetUint64(reinterpret_cast<const unsigned char*>(Data.data() + Pos));
    Pos += 8;
    return true;
  }

private:
  std::string_view Data;
  std::size_t Pos = 0;
};

}  // namespace

void PutUint64(std::string& Out, std::uint64_t V) {
  char Bytes[8];
  if constexpr (LittleEndian) {
    std::memcpy(Bytes, &V, sizeof Bytes);
  } else {
    for (int I = 0; I < 8; ++I) {
      Bytes[I] = static_cast<char>((V >> (8 * I)) & 0xFF);
    }
  }
  Out.append(Bytes, sizeof Bytes);
}

std::uint64_t GetUint64(const unsigned char* P) {
  std::uint64_t V = 0;
  if constexpr (LittleEndian) {
    std::memcpy(&V, P, sizeof V);
  } else {
    for (int I = 7; I >= 0; --I) {
      V = (V << 8) | P[I];
    }
  }
  return V;
}

// The shortest slice the system grants.
constexpr std::uint64_t WakeSlice = 100'000;

TQuickWake::TQuickWake() {
  Known = ::syscall(SYS_sched_getattr, 0, &Ordinary, sizeof Ordinary, 0) == 0 && Ordinary.Policy == SCHED_OTHER;
}

void TQuickWake::Waiting() {
  if (Known && !Quick) {
    TAttributes A = Ordinary;
    A.Flags = 0;
    A.Runtime = WakeSlice;
    Quick = ::syscall(SYS_sched_setattr, 0, &A, 0) == 0;
    Known = Quick;
  }
}

void TQuickWake::Working() {
  if (Quick) {
    TAttributes A = Ordinary;
    A.Flags = 0;
    (void)::syscall(SYS_sched_setattr, 0, &A, 0);
    Quick = false;
  }
}

TKeptApart::TKeptApart(int Cpu) {
  if (Cpu < 0 || Cpu >= CPU_SETSIZE || ::sched_getaffinity(0, sizeof Own, &Own) != 0 || !CPU_ISSET(Cpu, &Own) ||
      CPU_COUNT(&Own) < 2) {
    return;
  }
  cpu_set_t Others = Own;
  CPU_CLR(Cpu, &Others);
  Apart = ::sched_setaffinity(0, sizeof Others, &Others) == 0;
}

TKeptApart::~TKeptApart() {
  if (Apart) {
    (void)::sched_setaffinity(0, sizeof Own, &Own);
  }
}

int ProcessorOfStat(std::string_view Stat) {
  const std::size_t Name = Stat.rfind(')');
  if (Name == std::string_view::npos) {
    return -1;
  }
  // After the name: the state (field 3) and on, one blank between fields.
  std::size_t At = Name + 1;
  for (int Field = 3; Field <= 39; ++Field) {
    if (At >= Stat.size() || Stat[At] != ' ') {
      return -1;
    }
    const std::size_t Begin = At + 1;
    At = Stat.find_first_of(" \n", Begin);
    if (At == std::string_view::npos) {
      At = Stat.size();
    }
    if (Field == 39) {
      int Cpu = 0;
      if (Begin == At || At - Begin > 6) {
        return -1;
      }
      for (std::size_t I = Begin; I < At; ++I) {
        if (Stat[I] < '0' || Stat[I] > '9') {
          return -1;
        }
        Cpu = Cpu * 10 + (Stat[I] - '0');
      }
      return Cpu;
    }
  }
  return -1;
}

std::string EncodeRequestHeader(const TCheckerRequest& Request) {
  std::string H;
  PutUint32(H, CheckerRequestMagic);
  PutUint32(H, static_cast<std::uint32_t>(Request.AccessLevel));
  PutUint32(H, (Request.Utf8 ? 1u : 0u) | (Request.WantStructure ? 2u : 0u) | (Request.Stall ? 4u : 0u) |
                   (Request.Shared ? 8u : 0u) | (Request.More ? 32u : 0u) | (Request.Ring ? 64u : 0u));
  PutUint64(H, Request.Text.size());
  return H;
}

std::string EncodeMessage(const std::vector<TCheckerRequest>& Pages) {
  std::size_t Size = 0;
  for (const TCheckerRequest& P : Pages) {
    Size += CheckerRequestHeaderSize + (P.Ring ? 0 : P.Text.size());
  }
  std::string Out;
  Out.reserve(Size);
  for (std::size_t I = 0; I < Pages.size(); ++I) {
    TCheckerRequest Page = Pages[I];
    Page.Shared = false;
    Page.ReadyOnly = false;
    Page.More = I + 1 < Pages.size();
    Out += EncodeRequestHeader(Page);
    if (!Page.Ring) {
      Out.append(Page.Text);
    }
  }
  return Out;
}

bool DecodeMessage(std::string_view Bytes, std::vector<TCheckerRequest>& Pages) {
  Pages.clear();
  std::size_t At = 0;
  for (;;) {
    if (Bytes.size() - At < CheckerRequestHeaderSize) {
      return false;
    }
    TCheckerRequest Page;
    std::uint64_t Size = 0;
    if (!DecodeRequestHeader(reinterpret_cast<const unsigned char*>(Bytes.data() + At), Page, Size) || Page.Shared ||
        Page.Ring || Page.ReadyOnly) {
      return false;
    }
    At += CheckerRequestHeaderSize;
    if (Size > Bytes.size() - At) {
      return false;
    }
    Page.Text = Bytes.substr(At, static_cast<std::size_t>(Size));
    At += static_cast<std::size_t>(Size);
    Pages.push_back(Page);
    if (!Page.More) {
      return At == Bytes.size();
    }
  }
}

std::string EncodeReadyHeader(std::uint64_t PageSize) {
  std::string H;
  PutUint32(H, CheckerRequestMagic);
  PutUint32(H, 0);
  PutUint32(H, 16u);
  PutUint64(H, PageSize);
  return H;
}

bool DecodeRequestHeader(const unsigned char* Header, TCheckerRequest& Request, std::uint64_t& TextSize) {
  if (GetUint32(Header) != CheckerRequestMagic) {
    return false;
  }
  Request.AccessLevel = static_cast<int>(GetUint32(Header + 4));
  const std::uint32_t Flags = GetUint32(Header + 8);
  Request.Utf8 = (Flags & 1u) != 0;
  Request.WantStructure = (Flags & 2u) != 0;
  Request.Stall = (Flags & 4u) != 0;
  Request.Shared = (Flags & 8u) != 0;
  Request.ReadyOnly = (Flags & 16u) != 0;
  Request.More = (Flags & 32u) != 0;
  Request.Ring = (Flags & 64u) != 0;
  TextSize = GetUint64(Header + 12);
  return true;
}

void TCheckerStructure::Add(std::string_view Text, int Line, int Column) {
  TakeTexts();
  Entries.push_back({static_cast<std::uint32_t>(Texts.size()), Line, Column});
  Texts.append(Text);
  Texts.push_back('\0');
}

void EncodeReply(const TCheckerReply& Reply, std::string& Out) {
  std::size_t Size = CheckerReplyLengthSize + 16 + Reply.Structure.TextView().size() + 16 * Reply.Structure.size();
  for (const TCheckerFinding& F : Reply.Findings) {
    Size += 24 + F.Text.size() + F.Key.size();
  }
  Out.clear();
  Out.reserve(Size);
  PutUint64(Out, 0);  // the length, written when the body is there
  const std::string_view Texts = Reply.Structure.TextView();
  PutUint64(Out, Texts.size());
  PutUint32(Out, static_cast<std::uint32_t>(Reply.Findings.size()));
  for (const TCheckerFinding& F : Reply.Findings) {
    PutUint32(Out, static_cast<std::uint32_t>(F.Level));
    PutUint32(Out, static_cast<std::uint32_t>(F.Line));
    PutUint32(Out, static_cast<std::uint32_t>(F.Column));
    PutUint32(Out, static_cast<std::uint32_t>(F.Code));
    PutText(Out, F.Text);
    PutText(Out, F.Key);
  }
  const TCheckerStructure& S = Reply.Structure;
  PutUint32(Out, static_cast<std::uint32_t>(S.size()));
  for (const TCheckerStructure::TEntry& E : S.Entries) {
    PutUint64(Out, E.Offset);
    PutUint32(Out, static_cast<std::uint32_t>(E.Line));
    PutUint32(Out, static_cast<std::uint32_t>(E.Column));
  }
  Out += Texts;
  std::string Length;
  PutUint64(Length, Out.size() - CheckerReplyLengthSize);
  Out.replace(0, CheckerReplyLengthSize, Length);
}

// Everything but the structure's texts (Head: the body without them), checked against the texts.
bool DecodeReplyHead(std::string_view Head, TCheckerReply& Reply, std::string_view Texts) {
  if (Head.size() < CheckerReplyTextsSize ||
      GetUint64(reinterpret_cast<const unsigned char*>(Head.data())) != Texts.size()) {
    return false;
  }
  TReader R(Head);
  R.Skip(CheckerReplyTextsSize);
  int Count = 0;
  if (!R.Int(Count) || Count < 0) {
    return false;
  }
  Reply.Findings.clear();
  Reply.Findings.reserve(std::min<std::size_t>(static_cast<std::size_t>(Count), Head.size() / 24));
  for (int I = 0; I < Count; ++I) {
    TCheckerFinding F;
    if (!R.Int(F.Level) || !R.Int(F.Line) || !R.Int(F.Column) || !R.Int(F.Code) || !R.Text(F.Text) ||
        !R.Text(F.Key)) {
      return false;
    }
    Reply.Findings.push_back(std::move(F));
  }
  TCheckerStructure& S = Reply.Structure;
  S.clear();
  if (!R.Int(Count) || Count < 0) {
    return false;
  }
  S.Entries.reserve(std::min<std::size_t>(static_cast<std::size_t>(Count), Head.size() / 16));
  for (int I = 0; I < Count; ++I) {
    TCheckerStructure::TEntry E;
    std::uint64_t Offset = 0;
    if (!R.Uint64(Offset) || Offset >= Texts.size() || Offset > UINT32_MAX || !R.Int(E.Line) || !R.Int(E.Column)) {
      return false;
    }
    E.Offset = static_cast<std::uint32_t>(Offset);
    S.Entries.push_back(E);
  }
  if (!R.AtEnd()) {
    return false;
  }
  // Every text starts inside the block and ends at a NUL in it.
  if (Count > 0 && (Texts.empty() || Texts.back() != '\0')) {
    return false;
  }
  for (const TCheckerStructure::TEntry& E : S.Entries) {
    if (E.Offset >= Texts.size()) {
      return false;
    }
  }
  return true;
}

void TCheckerStructure::TakeTexts() {
  if (Received) {
    Texts.assign(ReceivedTexts);
    Received.reset();
    ReceivedTexts = {};
  }
}

void TCheckerStructure::ShareRepeatedTexts() {
  const std::string_view All = TextView();
  // An ordinary page's texts are kept as they came: what sharing could save there is small beside the time it
  // takes, which every job would wait for.
  if (All.size() < SharedTextsFrom || All.size() > UINT32_MAX) {
    return;
  }
  // First where each distinct text goes, then the texts copied into a block of their exact size.
  std::unordered_map<std::string_view, std::uint32_t> Seen;
  std::vector<std::uint32_t> Offsets;
  Offsets.reserve(Entries.size());
  std::uint32_t Size = 0;
  for (const TEntry& E : Entries) {
    const std::string_view Text(All.data() + E.Offset);  // every text ends at a NUL inside the block
    const auto [It, New] = Seen.try_emplace(Text, Size);
    Size += New ? static_cast<std::uint32_t>(Text.size() + 1) : 0;  // at most the size of the texts held
    Offsets.push_back(It->second);
  }
  // Only a saving of at least an eighth is worth the copy.
  if (Size + Size / 8 >= All.size()) {
    return;
  }
  std::string Kept(Size, '\0');
  for (const auto& [Text, Offset] : Seen) {
    std::memcpy(Kept.data() + Offset, Text.data(), Text.size());
  }
  std::unordered_map<std::string_view, std::uint32_t>().swap(Seen);
  for (std::size_t I = 0; I < Entries.size(); ++I) {
    Entries[I].Offset = Offsets[I];
  }
  Texts = std::move(Kept);
  Received.reset();
  ReceivedTexts = {};
}

// The texts' length leads the body, and the texts end it.
bool SplitReply(std::string_view Body, std::string_view& Head, std::string_view& Texts) {
  if (Body.size() < CheckerReplyTextsSize) {
    return false;
  }
  const std::uint64_t TextsSize = GetUint64(reinterpret_cast<const unsigned char*>(Body.data()));
  if (TextsSize > Body.size() - CheckerReplyTextsSize) {
    return false;
  }
  Head = Body.substr(0, Body.size() - static_cast<std::size_t>(TextsSize));
  Texts = Body.substr(Head.size());
  return true;
}

bool DecodeReply(std::string_view Body, TCheckerReply& Reply) {
  std::string_view Head;
  std::string_view Texts;
  if (!SplitReply(Body, Head, Texts) || !DecodeReplyHead(Head, Reply, Texts)) {
    return false;
  }
  Reply.Structure.Texts.assign(Texts);
  return true;
}

// The bytes read may lie in the gaps the address sanitizer keeps between an object's constants: they are mapped and
// readable, and only the page is wanted, so the read is not checked.
__attribute__((no_sanitize("address"))) void TouchPages(const void* Data, std::size_t Size) {
  const auto Page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const auto* P = static_cast<const volatile unsigned char*>(Data);
  for (std::size_t I = 0; I < Size; I += Page) {
    static_cast<void>(P[I]);
  }
}

void TouchPagesForWriting(void* Data, std::size_t Size) {
  const auto Page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  auto* P = static_cast<volatile unsigned char*>(Data);
  for (std::size_t I = 0; I < Size; I += Page) {
    P[I] = P[I];
  }
}

void PopulateForReading(const void* Data, std::size_t Size) {
  const auto PageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t Begin = reinterpret_cast<std::uintptr_t>(Data) & ~(PageSize - 1);
  const std::uintptr_t End = (reinterpret_cast<std::uintptr_t>(Data) + Size + PageSize - 1) & ~(PageSize - 1);
  // Before the call existed (older systems) the pages are read one by one instead.
  if (End > Begin && ::madvise(reinterpret_cast<void*>(Begin), End - Begin, MADV_POPULATE_READ) != 0) {
    TouchPages(Data, Size);
  }
}

void PopulateForWriting(void* Data, std::size_t Size) {
  const auto PageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t Begin = (reinterpret_cast<std::uintptr_t>(Data) + PageSize - 1) & ~(PageSize - 1);
  const std::uintptr_t End = (reinterpret_cast<std::uintptr_t>(Data) + Size) & ~(PageSize - 1);
  if (End <= Begin || ::madvise(reinterpret_cast<void*>(Begin), End - Begin, MADV_POPULATE_WRITE) != 0) {
    TouchPagesForWriting(Data, Size);
  }
}

void* MapReadied(std::size_t Size) {
  // Large pages need their alignment: the region is cut out of a mapping one large page larger.
  const std::size_t Mapped = Size + LargePage;
  void* P = ::mmap(nullptr, Mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (P == MAP_FAILED) {
    return nullptr;
  }
  const auto Start = reinterpret_cast<std::uintptr_t>(P);
  const std::uintptr_t Aligned = (Start + LargePage - 1) & ~(LargePage - 1);
  if (Aligned > Start) {
    ::munmap(P, Aligned - Start);
  }
  if (Start + Mapped > Aligned + Size) {
    ::munmap(reinterpret_cast<void*>(Aligned + Size), Start + Mapped - (Aligned + Size));
  }
  auto* Region = reinterpret_cast<char*>(Aligned);
  (void)::madvise(Region, Size, MADV_HUGEPAGE);
  PopulateForWriting(Region, Size);
  return Region;
}

void TFreeBlock::operator()(char* P) const {
  if (Mapped > 0) {
    ::munmap(P, Mapped);
  } else {
    std::free(P);
  }
}

TReplyBlock NewReplyBlock(std::size_t Size) {
  if (Size >= LargePage) {
    // Whole large pages: the tail of the last one would be cut into small pages anyway.
    const std::size_t Mapped = (Size + LargePage - 1) & ~(LargePage - 1);
    if (void* P = MapReadied(Mapped)) {
      return TReplyBlock(static_cast<char*>(P), TFreeBlock{Mapped});
    }
  }
  return TReplyBlock(static_cast<char*>(std::malloc(std::max<std::size_t>(Size, 1))));
}

namespace {

struct TCodeObject {
  std::uintptr_t Address = 0;  // an address within the object's code
};

// Whether the object's segment P (loaded at Bias) holds Address.
bool Holds(const ElfW(Phdr)& P, ElfW(Addr) Bias, std::uintptr_t Address) {
  return P.p_type == PT_LOAD && Address >= Bias + P.p_vaddr && Address - (Bias + P.p_vaddr) < P.p_memsz;
}

int PrefaultSegments(dl_phdr_info* Info, std::size_t, void* Data) {
  const auto* Wanted = static_cast<TCodeObject*>(Data);
  bool Found = false;
  for (int I = 0; I < Info->dlpi_phnum && !Found; ++I) {
    Found = Holds(Info->dlpi_phdr[I], Info->dlpi_addr, Wanted->Address);
  }
  if (!Found) {
    return 0;
  }
  const auto Page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  for (int I = 0; I < Info->dlpi_phnum; ++I) {
    const ElfW(Phdr)& P = Info->dlpi_phdr[I];
    // Code and constant data only: writable data is the object's own copy, made when first written.
    if (P.p_type != PT_LOAD || (P.p_flags & PF_W) != 0) {
      continue;
    }
    const std::uintptr_t Begin = (Info->dlpi_addr + P.p_vaddr) & ~(Page - 1);
    const std::uintptr_t End = (Info->dlpi_addr + P.p_vaddr + P.p_memsz + Page - 1) & ~(Page - 1);
    PopulateForReading(reinterpret_cast<const void*>(Begin), End - Begin);
  }
  return 1;
}

}  // namespace

// The object is found by its segments rather than through the dynamic loader's names for it, so that a program
// linked statically (which has no loader) finds its own code too.
void PrefaultCode(const void* Address) {
  TCodeObject Wanted{reinterpret_cast<std::uintptr_t>(Address)};
  ::dl_iterate_phdr(PrefaultSegments, &Wanted);
}

bool DecodeReply(std::string_view Head, TReplyBlock Texts, std::size_t TextsSize, TCheckerReply& Reply) {
  const std::string_view View(Texts.get(), TextsSize);
  if (!DecodeReplyHead(Head, Reply, View)) {
    return false;
  }
  TCheckerStructure& S = Reply.Structure;
  S.Received = std::move(Texts);
  S.ReceivedTexts = View;
  return true;
}

}  // namespace zubengine
