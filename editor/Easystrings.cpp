// The line store: lines, style codes, lexer states, lazy lexing marks and change reporting.
#include "editor/Easystrings.h"

#include "platform/classes/Streams.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <new>
#include <stdexcept>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <vector>

Z_IMPLEMENT_CLASS(TEasyStrings, TStrings)

// ---- style codes ------------------------------------------------------------------------------------------------

// A one-byte code: the low seven bits name a base (0 to 124 a style index; 125 the address style of a source
// without highlighter, 32759; 126 and 127: 32767 and 32768), the high bit adds 32767 (a misspelled word). So
// 0xFF is 65535 (no style) and 0xFE 65534 (a misspelled word without style).
namespace {
constexpr Word NarrowBase(int Low) {
  return Low <= 124 ? static_cast<Word>(Low) : Low == 125 ? Word{32759} : Low == 126 ? Word{32767} : Word{32768};
}
constexpr int NarrowLow(int Base) {
  return Base <= 124 ? Base : Base == 32759 ? 125 : Base == 32767 ? 126 : Base == 32768 ? 127 : -1;
}
}  // namespace

const std::array<Word, 256>& TEasyStyleCodes::NarrowDecode() {
  static const std::array<Word, 256> Table = [] {
    std::array<Word, 256> T{};
    for (int B = 0; B < 256; ++B) {
      T[static_cast<std::size_t>(B)] = static_cast<Word>(NarrowBase(B & 0x7F) + ((B & 0x80) != 0 ? 32767 : 0));
    }
    return T;
  }();
  return Table;
}

int TEasyStyleCodes::NarrowCode(Word Code) {
  const int Low = NarrowLow(Code);
  if (Low >= 0) {
    return Low;
  }
  const int Marked = Code >= 32767 ? NarrowLow(Code - 32767) : -1;
  return Marked >= 0 ? (Marked | 0x80) : -1;
}

TEasyStyleCodes::TEasyStyleCodes(const TEasyStyleCodes& Other) { *this = Other; }

TEasyStyleCodes& TEasyStyleCodes::operator=(const TEasyStyleCodes& Other) {
  if (this == &Other) {
    return *this;
  }
  const std::size_t N = Other.Count();
  if (N == 0) {
    Release();
    return *this;
  }
  const std::size_t W = Other.Width();
  Resize(0);
  Room(N, W, false);
  unsigned char* D = Data();
  Other.ForPieces(0, N, [&D, W](const unsigned char* Piece, std::size_t K) {
    std::memcpy(D, Piece, K * W);
    D += K * W;
  });
  SetCount(N);
  return *this;
}

void TEasyStyleCodes::Release() {
  std::free(Block());
  FData = nullptr;
  FInfo = 0;
}

std::size_t TEasyStyleCodes::Capacity() const {
  return FData ? (::malloc_usable_size(Block()) - HeadBytes()) / Width() : 0;
}

void TEasyStyleCodes::MoveGap(std::size_t At) {
  THead* H = Head();
  const std::size_t Start = H->GapStart;
  const std::size_t Gap = H->GapLength;
  if (Gap > 0 && At != Start) {
    const std::size_t W = Width();
    unsigned char* D = Data();
    if (At < Start) {
      std::memmove(D + (At + Gap) * W, D + At * W, (Start - At) * W);
    } else {
      std::memmove(D + Start * W, D + (Start + Gap) * W, (At - Start) * W);
    }
  }
  H->GapStart = static_cast<std::uint32_t>(At);
}

void TEasyStyleCodes::CloseGap() {
  if (Gapped()) {
    MoveGap(Count());
    Head()->GapLength = 0;
  }
}

void TEasyStyleCodes::MakeGapped() {
  if (!FData || Gapped()) {
    return;
  }
  const std::size_t Used = Count() * Width();
  auto* B = static_cast<unsigned char*>(std::realloc(FData, ::malloc_usable_size(FData) + sizeof(THead)));
  if (B == nullptr) {
    throw std::bad_alloc();
  }
  std::memmove(B + sizeof(THead), B, Used);
  new (B) THead{static_cast<std::uint32_t>(Count()), 0, 0};
  FData = reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(B) | GapTag);
}

void TEasyStyleCodes::Room(std::size_t N, std::size_t W, bool Grow) {
  if (N > CountBits) {
    throw std::length_error("style codes");
  }
  CloseGap();
  if (FData && Width() == W && Capacity() >= N) {
    return;
  }
  const std::size_t Count = this->Count();
  const std::size_t Head = HeadBytes();
  const std::uintptr_t Tag = reinterpret_cast<std::uintptr_t>(FData) & GapTag;
  if (FData && Width() != W) {
    // Only ever from one byte to two: every code is moved to its new place from the last on.
    auto* B = static_cast<unsigned char*>(std::realloc(Block(), Head + std::max(N, Count) * 2));
    if (B == nullptr) {
      throw std::bad_alloc();
    }
    FData = reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(B) | Tag);
    unsigned char* D = Data();
    const std::array<Word, 256>& Decode = NarrowDecode();
    for (std::size_t I = Count; I-- > 0;) {
      const Word Code = Decode[D[I]];
      D[I * 2] = static_cast<unsigned char>(Code & 0xFF);
      D[I * 2 + 1] = static_cast<unsigned char>(Code >> 8);
    }
    FInfo |= WideBit;
    return;
  }
  std::size_t Cap = N;
  if (Grow && FData) {
    const std::size_t Had = Capacity();
    Cap = std::max<std::size_t>(N, std::min<std::size_t>(Had + Had / 2, CountBits));
  }
  const bool Fresh = FData == nullptr;
  // A fresh block for a long line gets its gap record at once.
  const std::size_t NewHead = Fresh ? (N >= GapFrom ? sizeof(THead) : 0) : Head;
  auto* B = static_cast<unsigned char*>(std::realloc(Block(), std::max<std::size_t>(NewHead + Cap * W, 1)));
  if (B == nullptr) {
    throw std::bad_alloc();
  }
  if (Fresh) {
    FInfo = W == 2 ? WideBit : 0;
    if (NewHead > 0) {
      new (B) THead{};
    }
  }
  FData = reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(B) | (NewHead > 0 ? GapTag : 0));
}

void TEasyStyleCodes::Widen() {
  if (FData && !IsWide()) {
    CloseGap();
    Room(Capacity(), 2, false);
  }
}

void TEasyStyleCodes::Put(std::size_t From, std::size_t To, Word Code) {
  const bool Two = IsWide();
  const int Narrow = Two ? 0 : NarrowCode(Code);
  ForPieces(From, To - From, [Two, Narrow, Code](const unsigned char* Piece, std::size_t K) {
    auto* D = const_cast<unsigned char*>(Piece);
    if (Two) {
      for (std::size_t I = 0; I < K; ++I) {
        D[I * 2] = static_cast<unsigned char>(Code & 0xFF);
        D[I * 2 + 1] = static_cast<unsigned char>(Code >> 8);
      }
    } else {
      std::memset(D, Narrow, K);
    }
  });
}

void TEasyStyleCodes::Fill(std::size_t From, std::size_t To, Word Code) {
  To = std::min(To, Count());
  if (From >= To) {
    return;
  }
  if (!IsWide() && NarrowCode(Code) < 0) {
    Widen();
  }
  Put(From, To, Code);
}

void TEasyStyleCodes::Assign(std::size_t N, Word Code) {
  if (N == 0) {
    Release();
    return;
  }
  const std::size_t W = NarrowCode(Code) < 0 ? 2 : 1;
  if (FData && Width() != W) {
    Release();  // nothing of the old codes is kept
  }
  Room(N, W, false);
  SetCount(N);
  Put(0, N, Code);
}

void TEasyStyleCodes::Resize(std::size_t N, Word Code) {
  if (N == 0) {
    Release();
    return;
  }
  const std::size_t Old = Count();
  if (N == Old) {
    return;  // a long line's gap stays where it is
  }
  if (N > Old && !IsWide() && NarrowCode(Code) < 0) {
    Widen();
  }
  Room(N, FData ? Width() : (NarrowCode(Code) < 0 ? 2 : 1), false);
  SetCount(N);
  if (N > Old) {
    Put(Old, N, Code);
  }
}

void TEasyStyleCodes::Reserve(std::size_t N) {
  if (N > Count()) {
    Room(N, FData ? Width() : 1, false);
  }
}

void TEasyStyleCodes::Erase(std::size_t At, std::size_t N) {
  const std::size_t Count = this->Count();
  if (At >= Count || N == 0) {
    return;
  }
  N = std::min(N, Count - At);
  if (Count >= GapFrom) {
    MakeGapped();
  }
  if (Gapped()) {
    MoveGap(At);
    Head()->GapLength += static_cast<std::uint32_t>(N);
    SetCount(Count - N);
    return;
  }
  const std::size_t W = Width();
  std::memmove(Data() + At * W, Data() + (At + N) * W, (Count - At - N) * W);
  SetCount(Count - N);
}

void TEasyStyleCodes::OpenGap(std::size_t At) {
  const std::size_t Count = this->Count();
  if (Count < GapFrom || At > Count) {
    return;
  }
  MakeGapped();
  if (Head()->GapLength == 0) {
    Room(Count + GapRoom, Width(), false);
    Head()->GapLength = static_cast<std::uint32_t>(std::min(Capacity() - Count, GapRoom));
  }
  MoveGap(At);
}

void TEasyStyleCodes::Insert(std::size_t At, const TEasyStyleCodes& Piece) {
  const std::size_t N = Piece.Count();
  const std::size_t Count = this->Count();
  if (N == 0 || At > Count) {
    return;
  }
  if (&Piece == this) {
    Insert(At, TEasyStyleCodes(Piece));
    return;
  }
  if (Piece.IsWide()) {
    Widen();
  }
  const std::size_t W = FData ? Width() : Piece.Width();
  if (Count + N >= GapFrom) {
    MakeGapped();
  }
  const bool InGap = Gapped();
  if (InGap) {
    if (Head()->GapLength < N) {
      // The gap goes to the end and takes room there for this insert and the keys after it (the block grown by
      // half again when it has too little); room it never takes is never written, so costs no memory.
      CloseGap();
      Room(Count + N, W, true);
      Head()->GapLength = static_cast<std::uint32_t>(std::min(Capacity() - Count, std::max(N, GapRoom)));
    }
    MoveGap(At);
  } else {
    Room(Count + N, W, true);
    std::memmove(Data() + (At + N) * W, Data() + At * W, (Count - At) * W);
  }
  unsigned char* D = Data() + At * W;
  if (W == Piece.Width()) {
    Piece.ForPieces(0, N, [&D, W](const unsigned char* From, std::size_t K) {
      std::memcpy(D, From, K * W);
      D += K * W;
    });
  } else {
    for (std::size_t I = 0; I < N; ++I) {
      const Word Code = Piece.At(I);
      D[I * 2] = static_cast<unsigned char>(Code & 0xFF);
      D[I * 2 + 1] = static_cast<unsigned char>(Code >> 8);
    }
  }
  if (InGap) {
    Head()->GapStart += static_cast<std::uint32_t>(N);
    Head()->GapLength -= static_cast<std::uint32_t>(N);
  }
  SetCount(Count + N);
}

void TEasyStyleCodes::Append(const TEasyStyleCodes& Other, std::size_t From, std::size_t N) {
  if (From >= Other.Count()) {
    return;
  }
  N = std::min(N, Other.Count() - From);
  if (&Other == this || From > 0 || N < Other.Count()) {
    Insert(Count(), Other.Sub(From, N));
  } else {
    Insert(Count(), Other);
  }
}

TEasyStyleCodes TEasyStyleCodes::Sub(std::size_t From, std::size_t N) const {
  TEasyStyleCodes Out;
  const std::size_t Count = this->Count();
  if (From >= Count) {
    return Out;
  }
  N = std::min(N, Count - From);
  if (N == 0) {
    return Out;
  }
  const std::size_t W = Width();
  Out.Room(N, W, false);
  unsigned char* D = Out.Data();
  ForPieces(From, N, [&D, W](const unsigned char* Piece, std::size_t K) {
    std::memcpy(D, Piece, K * W);
    D += K * W;
  });
  Out.SetCount(N);
  return Out;
}

TEasyStyleCodes TEasyStyleCodes::FromWide(std::string_view Bytes) {
  TEasyStyleCodes Out;
  const std::size_t N = Bytes.size() / 2;
  if (N == 0) {
    return Out;
  }
  bool Narrow = true;
  for (std::size_t I = 0; I < N && Narrow; ++I) {
    const Word Code = static_cast<Word>(static_cast<unsigned char>(Bytes[I * 2]) |
                                        (static_cast<unsigned char>(Bytes[I * 2 + 1]) << 8));
    Narrow = NarrowCode(Code) >= 0;
  }
  Out.Room(N, Narrow ? 1 : 2, false);
  unsigned char* D = Out.Data();
  if (Narrow) {
    for (std::size_t I = 0; I < N; ++I) {
      const Word Code = static_cast<Word>(static_cast<unsigned char>(Bytes[I * 2]) |
                                          (static_cast<unsigned char>(Bytes[I * 2 + 1]) << 8));
      D[I] = static_cast<unsigned char>(NarrowCode(Code));
    }
  } else {
    std::memcpy(D, Bytes.data(), N * 2);
  }
  Out.SetCount(N);
  return Out;
}

std::string TEasyStyleCodes::Wide() const {
  const std::size_t N = Count();
  std::string Out(N * 2, '\0');
  char* O = Out.data();
  const bool Two = IsWide();
  const std::array<Word, 256>& Decode = NarrowDecode();
  ForPieces(0, N, [&O, Two, &Decode](const unsigned char* D, std::size_t K) {
    if (Two) {
      std::memcpy(O, D, K * 2);
      O += K * 2;
      return;
    }
    for (std::size_t I = 0; I < K; ++I) {
      const Word Code = Decode[D[I]];
      *O++ = static_cast<char>(Code & 0xFF);
      *O++ = static_cast<char>(Code >> 8);
    }
  });
  return Out;
}

namespace {
// Text stamps are unique in the process: a store made where another was gets stamps the other never had.
Cardinal NextTextStamp() {
  static Cardinal Stamp = 0;
  return ++Stamp;
}
}  // namespace

namespace {
// More pending lexing marks than this are merged, the oldest first (merging only ever re-lexes more).
constexpr std::size_t MaxParsedMarks = 32;
// A cleared run shorter than this is cleared line by line.
constexpr int ParsedWalkLimit = 64;
// Lines at least this long get room to grow by an eighth, so that the first keystroke in a long line does not
// move the whole line to a larger block of memory (room that is never written costs no memory).
constexpr std::size_t RoomyLineFrom = 64 * 1024;
std::size_t RoomFor(std::size_t Length) { return Length >= RoomyLineFrom ? Length + Length / 8 : Length; }

// Stores Length characters of Text as a line's text, with room to grow when the line is long.
void AssignLine(std::string& Line, const char* Text, std::size_t Length) {
  Line.reserve(RoomFor(Length));
  Line.assign(Text, Length);
}

void KeepRoom(std::string& Line) {
  if (Line.capacity() < RoomFor(Line.size())) {
    Line.reserve(RoomFor(Line.size()));
  }
}
}  // namespace

// ---- packed lines ----

void TEasyPackedLines::Allocate(std::size_t Bytes) {
  Clear();
  bool Mapped = false;
  auto* Data = static_cast<char*>(EasyAllocateBlock(Bytes + 1, Mapped));
  if (Data == nullptr) {
    throw std::bad_alloc();
  }
  Data[Bytes] = '\0';
  FData = Data;
  FBytes = Bytes;
  FMapped = Mapped;
}

void TEasyPackedLines::Shrink(std::size_t Bytes) {
  if (Bytes >= FBytes) {
    return;
  }
  if (FMapped) {
    // A mapped block is whole huge pages; the pages after the kept text go back to the system.
    constexpr std::size_t HugePage = 2 * 1024 * 1024;
    const std::size_t Keep = (Bytes + 1 + HugePage - 1) & ~(HugePage - 1);
    const std::size_t Had = (FBytes + 1 + HugePage - 1) & ~(HugePage - 1);
    if (Keep < Had) {
      EasyFreeBlock(FData + Keep, Had - Keep, true);
    }
  } else if (auto* Data = static_cast<char*>(std::realloc(FData, Bytes + 1))) {
    FData = Data;
  }
  FBytes = Bytes;
  FData[Bytes] = '\0';
}

void TEasyPackedLines::Clear() {
  if (FData != nullptr) {
    EasyFreeBlock(FData, FBytes + 1, FMapped);
  }
  FData = nullptr;
  FBytes = 0;
  FMapped = false;
}

// ---- the store ----

TEasyStrings::TEasyStrings()
    : FHiddenLines(new TEasyVisibleLinesList()), FTextStamp(NextTextStamp()), FConfinedSince(FTextStamp) {}

TEasyStrings::~TEasyStrings() {
  OnChange = nullptr;
  OnChanging = nullptr;
  OnGetString = nullptr;
  FreeItems();
  delete FHiddenLines;
}

void TEasyStrings::FreeItems() {
  // Every record goes with the pool's blocks; only what the records own is freed one by one.
  for (int I = 0; I < FLines.Count(); ++I) {
    if (!Packed(I)) {
      FLines[I]->~TEasyStringItem();
    }
  }
  FItems.Release();
  FPacked.Clear();
  FPackedLeft = 0;
  FPackedLive = 0;
  FPackedTabs = false;
  FObjects.clear();
  FLexPoints.clear();
  FLines.Clear();
  FLines.SetCapacity(0);
  FParsedMarks.clear();
}

void TEasyStrings::Changed() {
  if (!FUpdating && OnChange) {
    OnChange(this);
  }
}

bool TEasyStrings::ChangedOnlyAfter(Cardinal Stamp, int Line, int& From) const {
  if (Stamp == FTextStamp) {
    From = INT_MAX;
    return true;
  }
  int Tail = 0;
  return ChangedOnlyBetween(Stamp, Line, From, Tail);
}

bool TEasyStrings::ChangedOnlyBetween(Cardinal Stamp, int Line, int& From, int& Tail) const {
  if (Stamp == FTextStamp) {
    From = INT_MAX;
    Tail = INT_MAX;
    return true;
  }
  if (FConfinedLine < 0 || FConfinedLine != Line || Stamp < FConfinedSince) {
    return false;
  }
  const std::size_t Kept = std::min(FRecentCount, RecentChanges);
  if (Kept == 0 || FRecent[(FRecentCount - Kept) % RecentChanges].Before > Stamp) {
    // Older than the changes kept: what the whole run touched.
    From = FConfinedFrom;
    Tail = FConfinedTail;
    return true;
  }
  From = INT_MAX;
  Tail = INT_MAX;
  for (std::size_t I = FRecentCount; I > FRecentCount - Kept; --I) {
    const TConfinedChange& C = FRecent[(I - 1) % RecentChanges];
    if (C.Before < Stamp) {
      break;
    }
    From = std::min(From, C.From);
    Tail = std::min(Tail, C.Tail);
  }
  return true;
}

void TEasyStrings::TextRewritten() {
  FConfinedSince = FTextStamp;
  FConfinedLine = -1;
  FRecentCount = 0;
  FTextStamp = NextTextStamp();
}

void TEasyStrings::Changing() {
  if (FNextLine >= 0 && FNextLine == FConfinedLine) {
    FConfinedFrom = std::min(FConfinedFrom, FNextFrom);
    FConfinedTail = std::min(FConfinedTail, FNextTail);
  } else {
    FConfinedSince = FTextStamp;
    FConfinedLine = FNextLine;
    FConfinedFrom = FNextFrom;
    FConfinedTail = FNextTail;
    FRecentCount = 0;
  }
  if (FNextLine >= 0) {
    FRecent[FRecentCount % RecentChanges] = TConfinedChange{FTextStamp, FNextFrom, FNextTail};
    ++FRecentCount;
  }
  FNextLine = -1;
  FNextTail = 0;
  FTextStamp = NextTextStamp();
  if (!FUpdating && OnChanging) {
    OnChanging(this);
  }
}

void TEasyStrings::SetUpdateState(bool Value) {
  FUpdating = Value;
  if (Value) {
    FirstChanged = -1;
    LastChanged = -1;
  } else {
    Changed();
  }
}

TEasyStringItem* TEasyStrings::GetItem(int Index) const { return Valid(Index) ? Line(Index) : nullptr; }

TEasyStringItem* TEasyStrings::Unpack(int Index) const {
  const std::string_view Text = PackedText(FLines[Index]);
  TEasyStringItem* Item = FItems.New();
  TScopeGuard FreeItem([this, Item] { FItems.Delete(Item); });
  AssignLine(Item->Text, Text.data(), Text.size());
  FreeItem.Release();
  FLines.Set(Index, Item);
  PackedLineGone(Text.size());
  return Item;
}

void TEasyStrings::PackedLineGone(std::size_t Length) const {
  FPackedLive -= std::min(FPackedLive, Length + 1);
  if (FPackedLeft > 0 && --FPackedLeft == 0) {
    FPacked.Clear();
    FPackedLive = 0;
    return;
  }
  // Once most of the block is text of lines that left it, the lines still packed are moved together and the
  // block shrinks, so that a document whose lines are reached one by one is never held twice over.
  constexpr std::size_t CompactFrom = 1 << 20;
  if (FPacked.Bytes() < CompactFrom || FPackedLive >= FPacked.Bytes() / 2) {
    return;
  }
  // Packed lines stand in the array in the order of their texts in the block, so each moves down or stays.
  char* Data = FPacked.Data();
  std::size_t To = 0;
  for (int I = 0; I < FLines.Count(); ++I) {
    const TEasyStringItem* Entry = FLines[I];
    if (IsPacked(Entry)) {
      const std::size_t Size = PackedLength(Entry);
      std::memmove(Data + To, Data + PackedStart(Entry), Size);
      Data[To + Size] = '\0';
      FLines.Set(I, PackedEntry(To, Size));
      To += Size + 1;
    }
  }
  FPacked.Shrink(To);
  FPackedLive = To;
}

std::string TEasyStrings::Get(int Index) const {
  if (!Valid(Index)) {
    return std::string();
  }
  std::string S(LineText(Index));
  if (OnGetString) {
    OnGetString(const_cast<TEasyStrings*>(this), S, false);
  }
  return S;
}

void TEasyStrings::SetCapacity(int N) {
  FLines.SetCapacity(N);
  UpdateVisibleLines();
}

TEasyLexPoints* TEasyStrings::LexPoints(const TEasyStringItem* Item) const {
  if (FLexPoints.empty()) {
    return nullptr;
  }
  const auto It = FLexPoints.find(Item);
  return It == FLexPoints.end() ? nullptr : It->second.get();
}

void TEasyStrings::SetLexPoints(const TEasyStringItem* Item, std::unique_ptr<TEasyLexPoints> Points) {
  if (Points) {
    FLexPoints[Item] = std::move(Points);
  } else {
    DropLexPoints(Item);
  }
}

std::unique_ptr<TEasyLexPoints> TEasyStrings::TakeLexPoints(const TEasyStringItem* Item) {
  std::unique_ptr<TEasyLexPoints> Points;
  if (const auto It = FLexPoints.find(Item); It != FLexPoints.end()) {
    Points = std::move(It->second);
    FLexPoints.erase(It);
  }
  return Points;
}

TObject* TEasyStrings::GetObject(int Index) const {
  if (!Valid(Index) || FObjects.empty() || Packed(Index)) {
    return nullptr;
  }
  const auto It = FObjects.find(FLines[Index]);
  return It == FObjects.end() ? nullptr : It->second;
}

void TEasyStrings::PutObject(int Index, TObject* Obj) {
  if (!Valid(Index)) {
    return;
  }
  if (Obj != nullptr) {
    FObjects[Line(Index)] = Obj;
  } else if (!Packed(Index)) {
    FObjects.erase(FLines[Index]);
  }
}

void TEasyStrings::Put(int Index, const std::string& S) {
  if (!Valid(Index)) {
    return;
  }
  Changing();
  TEasyStringItem* Item = Line(Index);
  Item->Text = S;
  DropLexPoints(Item);
  if (OnGetString) {
    OnGetString(this, Item->Text, true);
  }
  LinesUpdated(Index, Index);
  Changed();
}

void TEasyStrings::PutStr(int Index, const std::string& S) {
  if (!Valid(Index)) {
    return;
  }
  Changing();
  TEasyStringItem* Item = Line(Index);
  Item->Text = S;
  DropLexPoints(Item);
  LinesUpdated(Index, Index);
  Changed();
}

void TEasyStrings::Insert(int Index, const std::string& S) {
  if (Index >= 0 && Index <= Count()) {
    InsertItem(Index, S);
  }
}

int TEasyStrings::Add(const std::string& S) {
  const int Index = Count();
  InsertItem(Index, S);
  return Index;
}

void TEasyStrings::InsertItem(int Index, const std::string& S) { InsertItemText(Index, S.data(), S.size()); }

TEasyStringItem* TEasyStrings::MakeItem(TEasyRecordPool<TEasyStringItem>& Pool, const char* Text, std::size_t Length) {
  TEasyStringItem* Item = Pool.New();
  TScopeGuard FreeItem([&Pool, Item] { Pool.Delete(Item); });
  AssignLine(Item->Text, Text, Length);
  if (OnGetString) {
    OnGetString(this, Item->Text, true);
    KeepRoom(Item->Text);
  }
  FreeItem.Release();
  return Item;
}

void TEasyStrings::InsertItemText(int Index, const char* Text, std::size_t Length) {
  Changing();
  TEasyStringItem* Item = MakeItem(FItems, Text, Length);
  TScopeGuard FreeItem([this, Item] { FItems.Delete(Item); });
  FLines.Insert(Index, Item);
  FreeItem.Release();
  ShiftParsedMarks(Index, 1);
  if (FHideLines) {
    FHiddenLines->LineChanged(Index, 1);
  }
  LinesUpdated(Index, INT_MAX);
  Changed();
}

void TEasyStrings::Delete(int Index) {
  if (!Valid(Index)) {
    return;
  }
  Changing();
  if (FHideLines) {
    FHiddenLines->LineChanged(Index, -1);
  }
  const std::size_t PackedSize = Packed(Index) ? PackedLength(FLines[Index]) : 0;
  if (!Packed(Index)) {
    if (!FObjects.empty()) {
      FObjects.erase(FLines[Index]);
    }
    DropLexPoints(FLines[Index]);
    FItems.Delete(FLines[Index]);
  }
  const bool WasPacked = Packed(Index);
  FLines.Delete(Index);
  if (WasPacked) {
    PackedLineGone(PackedSize);
  }
  ShiftParsedMarks(Index, -1);
  LinesUpdated(Index, INT_MAX);
  Changed();
}

void TEasyStrings::Exchange(int Index1, int Index2) {
  if (!Valid(Index1) || !Valid(Index2)) {
    return;
  }
  Changing();
  ExchangeItems(Index1, Index2);
  LinesUpdated(std::min(Index1, Index2), std::max(Index1, Index2));
  Changed();
}

void TEasyStrings::ExchangeItems(int Index1, int Index2) {
  if (!Valid(Index1) || !Valid(Index2)) {
    return;
  }
  TEasyStringItem* A = Line(Index1);
  TEasyStringItem* B = Line(Index2);
  std::swap(A->Text, B->Text);
  swap(A->Styles, B->Styles);
  if (!FObjects.empty()) {
    TObject* ObjA = GetObject(Index1);
    TObject* ObjB = GetObject(Index2);
    PutObject(Index1, ObjB);
    PutObject(Index2, ObjA);
  }
  // The lexer states stay with their places, so what lexing could start from is no longer known.
  DropLexPoints(A);
  DropLexPoints(B);
  TextRewritten();
}

void TEasyStrings::Clear() {
  if (Count() == 0) {
    return;
  }
  Changing();
  FreeItems();
  LinesUpdated(0, INT_MAX);
  UpdateVisibleLines();
  Changed();
}

std::string TEasyStrings::GetSaveText() const {
  const char* Break = LineBreakStyle == lbsCR ? "\r" : (LineBreakStyle == lbsLF ? "\n" : "\r\n");
  const std::size_t BreakLen = std::strlen(Break);
  const int N = Count();
  std::size_t Total = Utf8ByteOrderMark.size();
  for (int I = 0; I < N; ++I) {
    Total += LineText(I).size() + BreakLen;
  }
  // Reserved and appended rather than sized first, so the large block is written once and not cleared before.
  std::string Result;
  Result.reserve(Total);
  if (ByteOrderMark) {
    Result.append(Utf8ByteOrderMark);
  }
  for (int I = 0; I < N; ++I) {
    Result.append(LineText(I));
    if (I + 1 < N || FinalLineBreak) {
      Result.append(Break, BreakLen);
    }
  }
  return Result;
}

namespace {

// Finds the line breaks in a piece of text one after another: each kind of break is searched for once and kept
// until the place asked from has passed it.
class TBreakFinder {
public:
  // The first CR or LF at or after P, before End; End when there is none.
  const char* Next(const char* P, const char* End) {
    if (FFeed < P) {
      FFeed = static_cast<const char*>(std::memchr(P, '\n', static_cast<std::size_t>(End - P)));
      FFeed = FFeed ? FFeed : End;
    }
    if (FReturn < P) {
      FReturn = static_cast<const char*>(std::memchr(P, '\r', static_cast<std::size_t>(End - P)));
      FReturn = FReturn ? FReturn : End;
    }
    return std::min(FFeed, FReturn);
  }

private:
  const char* FFeed = nullptr;
  const char* FReturn = nullptr;
};

// Splits text that arrives in pieces into lines at CR LF, CR or LF and hands each line to Add(Text, Length).
// A line that lies within one piece is handed over straight from it; only a line that crosses pieces is
// gathered first.
template <class F> class TLineSplitter {
public:
  explicit TLineSplitter(F& AAdd) : Add(AAdd) {}

  void Feed(const char* Text, std::size_t Length) {
    const char* P = Text;
    const char* End = Text + Length;
    if (AfterReturn && P < End && *P == '\n') {
      ++P;  // the second half of a CR LF split between pieces
      ++Feeds;
    }
    AfterReturn = false;
    TBreakFinder Breaks;
    while (P < End) {
      const char* Stop = Breaks.Next(P, End);
      if (Stop == End) {
        Pending.append(P, static_cast<std::size_t>(End - P));
        HasPending = true;
        return;
      }
      if (HasPending) {
        Pending.append(P, static_cast<std::size_t>(Stop - P));
        Add(Pending.data(), Pending.size());
        Pending.clear();
        HasPending = false;
      } else {
        Add(P, static_cast<std::size_t>(Stop - P));
      }
      P = Stop;
      if (*P == '\r') {
        ++P;
        if (P == End) {
          AfterReturn = true;
        } else if (*P == '\n') {
          ++P;
          ++Feeds;
        }
      } else {
        ++P;
        ++Feeds;
      }
    }
  }

  // Hands over the text after the last line break, when there is any.
  void Finish() {
    if (HasPending) {
      Add(Pending.data(), Pending.size());
      Pending.clear();
      HasPending = false;
    }
  }

  std::size_t Feeds = 0;  // line feeds passed so far

private:
  F& Add;
  std::string Pending;
  bool HasPending = false;
  bool AfterReturn = false;
};

// Makes the pages of a large new block ready for writing, on a few threads of its own, while the reader fills the
// block from its front: on a loaded machine, and most of all in a virtual one, taking fresh pages from the system is
// most of what reading a large text costs, and the threads take theirs side by side. What the block holds is never
// changed (the system is asked for the pages, nothing is written). The threads stop and are joined when it goes.
class TPagesAhead {
public:
  TPagesAhead(char* Block, std::size_t Bytes) {
    // A block smaller than this reads quickly enough alone.
    constexpr std::size_t From = 16 << 20;
    const auto Start = (reinterpret_cast<std::uintptr_t>(Block) + PageSize - 1) & ~(PageSize - 1);
    const std::uintptr_t End = reinterpret_cast<std::uintptr_t>(Block) + Bytes;
    if (Bytes < From || Start >= End) {
      return;
    }
    FStart = reinterpret_cast<char*>(Start);
    FBytes = End - Start;
    const unsigned Cores = std::max(std::thread::hardware_concurrency(), 2u);
    const unsigned Helpers = std::min(Cores - 1, 3u);
    try {
      for (unsigned I = 0; I < Helpers; ++I) {
        FThreads.emplace_back([this] { Run(); });
      }
    } catch (const std::system_error&) {
      // Fewer helpers, or none: the reader takes the pages it reaches itself.
    }
  }
  TPagesAhead(const TPagesAhead&) = delete;
  TPagesAhead& operator=(const TPagesAhead&) = delete;
  ~TPagesAhead() {
    FStop.store(true, std::memory_order_relaxed);
    for (std::thread& T : FThreads) {
      T.join();
    }
  }
  // The reader has filled the block up to Offset: the helpers go on past it.
  void ReadUpTo(std::size_t Offset) { FReaderAt.store(Offset, std::memory_order_relaxed); }
  // A second block the reader fills at the same pace (the array of the lines), readied first; once only.
  void Also(void* Block, std::size_t Bytes) {
    const auto Start = (reinterpret_cast<std::uintptr_t>(Block) + PageSize - 1) & ~(PageSize - 1);
    const std::uintptr_t End = reinterpret_cast<std::uintptr_t>(Block) + Bytes;
    if (FThreads.empty() || FAlsoSet.load(std::memory_order_relaxed) || Start >= End) {
      return;
    }
    FAlsoStart = reinterpret_cast<char*>(Start);
    FAlsoBytes = End - Start;
    FAlsoSet.store(true, std::memory_order_release);
  }

private:
  static constexpr std::size_t PageSize = 4096;
  static constexpr std::size_t Step = 2 << 20;  // a huge page: one request of the system each
  void Run() {
    while (!FStop.load(std::memory_order_relaxed)) {
      if (FAlsoSet.load(std::memory_order_acquire)) {
        const std::size_t Also = FAlsoNext.fetch_add(1, std::memory_order_relaxed) * Step;
        if (Also < FAlsoBytes) {
          if (::madvise(FAlsoStart + Also, std::min(Step, FAlsoBytes - Also), MADV_POPULATE_WRITE) != 0 &&
              errno == EINVAL) {
            return;
          }
          continue;
        }
      }
      const std::size_t At = FNext.fetch_add(1, std::memory_order_relaxed) * Step;
      if (At >= FBytes) {
        return;
      }
      if (At + Step <= FReaderAt.load(std::memory_order_relaxed)) {
        continue;  // the reader took these pages already
      }
      if (::madvise(FStart + At, std::min(Step, FBytes - At), MADV_POPULATE_WRITE) != 0 && errno == EINVAL) {
        return;  // a system that cannot be asked so: the reader takes the pages as it writes
      }
    }
  }
  char* FStart = nullptr;
  std::size_t FBytes = 0;
  std::atomic<std::size_t> FNext{0};
  std::atomic<std::size_t> FReaderAt{0};
  std::atomic<bool> FStop{false};
  char* FAlsoStart = nullptr;
  std::size_t FAlsoBytes = 0;
  std::atomic<std::size_t> FAlsoNext{0};
  std::atomic<bool> FAlsoSet{false};
  std::vector<std::thread> FThreads;
};

std::size_t CountFeeds(const char* Text, std::size_t Length) {
  std::size_t Feeds = 0;
  const char* End = Text + Length;
  for (const char* P = Text; P < End;) {
    const void* Hit = std::memchr(P, '\n', static_cast<std::size_t>(End - P));
    if (!Hit) {
      break;
    }
    ++Feeds;
    P = static_cast<const char*>(Hit) + 1;
  }
  return Feeds;
}

}  // namespace

void TEasyStrings::SetTextBuffer(const char* Text, std::size_t Length) {
  const bool Mark = std::string_view(Text, Length).substr(0, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark;
  if (Mark) {
    Text += Utf8ByteOrderMark.size();
    Length -= Utf8ByteOrderMark.size();
  }
  {
    TUpdateGuard Updating(*this);
    Clear();
    // Room for every line at once: counting the line feeds is cheaper than regrowing the array.
    const std::size_t Feeds = CountFeeds(Text, Length);
    if (Feeds + 1 > static_cast<std::size_t>(Capacity())) {
      FLines.SetCapacity(static_cast<int>(std::min<std::size_t>(Feeds + 1, INT_MAX)));
    }
    // Each line is added as Add would, without building a temporary string first.
    auto Add = [this](const char* Line, std::size_t Size) { InsertItemText(Count(), Line, Size); };
    TLineSplitter<decltype(Add)> Splitter(Add);
    Splitter.Feed(Text, Length);
    Splitter.Finish();
  }
  FinalLineBreak = Length == 0 || Text[Length - 1] == '\n' || Text[Length - 1] == '\r';
  ByteOrderMark = Mark;
}

void TEasyStrings::SaveToStream(TStream* Stream) {
  // The text goes out through one reused buffer instead of a copy of the whole document.
  const char* Break = LineBreakStyle == lbsCR ? "\r" : (LineBreakStyle == lbsLF ? "\n" : "\r\n");
  const std::size_t BreakLen = std::strlen(Break);
  constexpr std::size_t Chunk = 1 << 20;
  std::string Buffer;
  Buffer.reserve(Chunk + BreakLen);
  if (ByteOrderMark) {
    Buffer.append(Utf8ByteOrderMark);
  }
  auto Flush = [&] {
    if (!Buffer.empty()) {
      Stream->WriteBuffer(Buffer.data(), static_cast<LongInt>(Buffer.size()));
      Buffer.clear();
    }
  };
  const int N = Count();
  for (int I = 0; I < N; ++I) {
    const std::string_view T = LineText(I);
    if (T.size() >= Chunk) {
      Flush();
      Stream->WriteBuffer(T.data(), static_cast<LongInt>(T.size()));
    } else {
      if (Buffer.size() + T.size() > Chunk) {
        Flush();
      }
      Buffer.append(T);
    }
    if (I + 1 < N || FinalLineBreak) {
      Buffer.append(Break, BreakLen);
    }
  }
  Flush();
}

void TEasyStrings::LoadFromStream(TStream* Stream) {
  // The rest of the stream is read a piece at a time straight into one block and split while each piece is still
  // in the cache. Packed lines stay where they were read; a line the filter changes, or every line when the store
  // does not keep its loads packed, gets its record. The lines are made apart from the store, in a block, a pool
  // and an array of their own, and take the place of its lines only when the whole stream has been read, so a
  // read that fails leaves the store as it was.
  constexpr std::size_t Piece = 1 << 20;
  const Int64 Size = Stream->Size() - Stream->Position();
  const std::size_t Total = static_cast<std::size_t>(Size > 0 ? Size : 0);
  TEasyPackedLines Block;
  TEasyRecordPool<TEasyStringItem> Pool;
  TEasyGapArray<TEasyStringItem> Made;
  std::size_t PackedMade = 0;
  std::size_t PackedBytes = 0;  // the packed lines' texts with one byte of break each
  std::string Stored;
  bool Tabs = false;  // a tab was read, or a line was changed by the filter
  int Longest = -1;   // the last longest line made so far
  std::size_t LongestLength = 0;
  // Notes the line just made.
  auto Made1 = [&](std::size_t Length) {
    if (Longest < 0 || Length >= LongestLength) {
      Longest = Made.Count() - 1;
      LongestLength = Length;
    }
  };
  const bool Pack = FKeepPacked;
  auto Record = [&](const char* Line, std::size_t Length, bool Filtered) {
    TEasyStringItem* Item = nullptr;
    if (Filtered) {
      Item = Pool.New();
      TScopeGuard FreeItem([&Pool, Item] { Pool.Delete(Item); });
      AssignLine(Item->Text, Line, Length);
      KeepRoom(Item->Text);
      FreeItem.Release();
    } else {
      Item = MakeItem(Pool, Line, Length);
    }
    TScopeGuard FreeItem([&Pool, Item] { Pool.Delete(Item); });
    Made.Insert(Made.Count(), Item);
    FreeItem.Release();
    Tabs = Tabs || Filtered;
    Made1(Item->Text.size());
  };
  // A line of Length bytes at Start in the block; the break after it has been read.
  auto Add = [&](std::size_t Start, std::size_t Length) {
    const char* Line = Block.Data() + Start;
    if (!Pack || Length > PackedMaxLength || Start > PackedMaxStart) {
      Record(Line, Length, false);
      return;
    }
    if (OnGetString) {
      // A packed line holds what the filter makes of it, as a record would.
      Stored.assign(Line, Length);
      OnGetString(this, Stored, true);
      if (Stored.size() != Length || std::memcmp(Stored.data(), Line, Length) != 0) {
        Record(Stored.data(), Stored.size(), true);
        return;
      }
    }
    Made.Insert(Made.Count(), PackedEntry(Start, Length));
    Made1(Length);
    ++PackedMade;
    PackedBytes += Length + 1;
  };
  auto DestroyMade = [&] {
    for (int I = 0; I < Made.Count(); ++I) {
      if (!IsPacked(Made[I])) {
        Made[I]->~TEasyStringItem();
      }
    }
    Made.Clear();
  };
  std::size_t Read = 0;       // bytes in the block so far
  std::size_t LineStart = 0;  // where the line being read starts
  std::size_t Scanned = 0;    // where the search for the next break goes on
  std::size_t Feeds = 0;      // line feeds passed so far
  bool EndsWithBreak = true;  // an empty stream has no last line to keep as it was
  bool Mark = false;          // the text began with the byte order mark, which no line holds
  // Hands over every line whose break has been read; at the end, also the text after the last break.
  auto Split = [&](bool Last) {
    char* const Data = Block.Data();
    TBreakFinder Breaks;
    char* P = Data + Scanned;
    char* const End = Data + Read;
    while (P < End) {
      char* Stop = Data + (Breaks.Next(P, End) - Data);
      if (Stop == End || (*Stop == '\r' && Stop + 1 == End && !Last)) {
        P = Stop;  // a CR at the end of what was read may be the first half of a CR LF
        break;
      }
      std::size_t Break = 1;
      if (*Stop == '\r' && Stop + 1 < End && Stop[1] == '\n') {
        Break = 2;
      }
      Feeds += *Stop == '\n' || Break == 2 ? 1 : 0;
      // The line is followed by a null byte in the block, as a string is.
      *Stop = '\0';
      Add(LineStart, static_cast<std::size_t>(Stop - (Data + LineStart)));
      P = Stop + Break;
      LineStart = static_cast<std::size_t>(P - Data);
    }
    Scanned = static_cast<std::size_t>(P - Data);
    if (Last && LineStart < Read) {
      Add(LineStart, Read - LineStart);
      LineStart = Read;
    }
  };
  {
    TScopeGuard DropMade([&] { DestroyMade(); });
    Block.Allocate(Total);
    TPagesAhead Pages(Block.Data(), Total);
    bool First = true;
    while (Read < Total) {
      const std::size_t N = std::min(Total - Read, Piece);
      Stream->ReadBuffer(Block.Data() + Read, static_cast<LongInt>(N));
      // Read before the split puts a null byte in place of each break.
      EndsWithBreak = Block.Data()[Read + N - 1] == '\n' || Block.Data()[Read + N - 1] == '\r';
      // Looked for while the piece is in the cache: a text without tabs needs no look into its lines for them.
      Tabs = Tabs || std::memchr(Block.Data() + Read, '\t', N) != nullptr;
      if (First) {
        // The first piece is the whole text or a megabyte, so it holds the whole mark when there is one.
        Mark = std::string_view(Block.Data(), N).substr(0, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark;
        if (Mark) {
          LineStart = Scanned = Utf8ByteOrderMark.size();
        }
        // Room for as many lines as the whole stream holds at the density of its first piece.
        const std::size_t Here = CountFeeds(Block.Data(), N);
        const double Estimate =
            static_cast<double>(Here + 1) * static_cast<double>(Total) / static_cast<double>(N) * 1.05;
        const auto Lines = static_cast<std::size_t>(std::min(Estimate, static_cast<double>(INT_MAX)));
        Made.SetCapacity(static_cast<int>(Lines));
        Pages.Also(Made.Storage(), static_cast<std::size_t>(Made.Capacity()) * sizeof(TEasyStringItem*));
        if (!Pack) {
          // The records of as many lines in one block.
          Pool.Reserve(Lines);
        }
        First = false;
      }
      Read += N;
      Pages.ReadUpTo(Read);
      Split(Read == Total);
    }
    // As much room as a load of the whole text at once makes.
    const std::size_t Room = std::max(Feeds + 1, static_cast<std::size_t>(Made.Count()));
    Made.SetCapacity(static_cast<int>(std::min<std::size_t>(Room, INT_MAX)));
    DropMade.Release();
  }
  if (PackedMade == 0) {
    Block.Clear();
  }
  TUpdateGuard Updating(*this);
  {
    TScopeGuard DropMade([&] { DestroyMade(); });
    Clear();
    // Appended lines move no lexing mark and no folded-away line, so only the change is recorded.
    Changing();
    FLines.Swap(Made);
    FItems.Swap(Pool);
    FPacked.Swap(Block);
    FPackedLeft = PackedMade;
    FPackedLive = PackedBytes;
    FPackedTabs = Tabs;
    if (Count() > 0) {
      LinesUpdated(0, INT_MAX);
    }
    FLoadStamp = FTextStamp;
    FLoadLongest = Longest;
    FLoadLongestLength = static_cast<int>(std::min<std::size_t>(LongestLength, INT_MAX));
    FLoadTabs = Tabs;
    // A text of the mark alone is an empty text, as in SetTextBuffer.
    FinalLineBreak = EndsWithBreak || (Mark && Read == Utf8ByteOrderMark.size());
    ByteOrderMark = Mark;
    Changed();
    DropMade.Release();
  }
}

std::string TEasyStrings::GetStr(int Index) const {
  return Valid(Index) ? std::string(LineText(Index)) : std::string();
}

const std::string& TEasyStrings::GetStrRef(int Index) const {
  static const std::string Empty;
  return Valid(Index) ? Line(Index)->Text : Empty;
}

std::string_view TEasyStrings::GetStrView(int Index) const {
  return Valid(Index) ? LineText(Index) : std::string_view("");
}

bool TEasyStrings::LongestLoaded(int& Line, int& Length, bool& Tabs) const {
  if (FLoadStamp == 0 || FLoadStamp != FTextStamp) {
    return false;
  }
  Line = FLoadLongest;
  Length = FLoadLongestLength;
  Tabs = FLoadTabs;
  return true;
}

bool TEasyStrings::MayHoldTab(int Index) const {
  if (!Valid(Index) || (Packed(Index) && !FPackedTabs)) {
    return false;
  }
  return TabBefore(Index, LineText(Index).size());
}

bool TEasyStrings::TabBefore(int Index, std::size_t Upto) const {
  // Lines shorter than this are searched each time.
  constexpr std::size_t MemoFrom = 4096;
  if (!Valid(Index)) {
    return false;
  }
  const std::string_view T = LineText(Index);
  Upto = std::min(Upto, T.size());
  if (T.size() < MemoFrom) {
    return std::memchr(T.data(), '\t', Upto) != nullptr;
  }
  TTabMemo& M = FTabMemo;
  int From = 0;
  int Tail = 0;
  if (M.Line != Index || !ChangedOnlyBetween(M.Stamp, Index, From, Tail)) {
    M = TTabMemo{Index, FTextStamp, T.size(), 0, std::string::npos};
  } else if (M.Stamp != FTextStamp) {
    // The changes since lie between the bytes before From and the last Tail bytes, which are as they were: only
    // what lies between is read again, when what was known reaches beyond it.
    const std::size_t Head = std::min(static_cast<std::size_t>(std::max(From, 0)), std::min(M.Length, T.size()));
    const std::size_t Kept = std::min(static_cast<std::size_t>(std::max(Tail, 0)), std::min(M.Length, T.size()) - Head);
    const std::size_t OldMiddleEnd = M.Length - Kept;
    const std::size_t MiddleEnd = T.size() - Kept;
    if (M.First != std::string::npos && M.First < Head) {
      // The first tab stands before every change.
    } else if (M.Clean <= Head) {
      M.First = std::string::npos;
    } else {
      const void* Tab = std::memchr(T.data() + Head, '\t', MiddleEnd - Head);
      if (Tab != nullptr) {
        M.First = static_cast<std::size_t>(static_cast<const char*>(Tab) - T.data());
        M.Clean = M.First;
      } else if (M.First != std::string::npos && M.First >= OldMiddleEnd) {
        M.First = M.First - OldMiddleEnd + MiddleEnd;  // the first tab was in the end, moved with it
        M.Clean = M.First;
      } else if (M.First == std::string::npos && M.Clean > OldMiddleEnd) {
        M.Clean = M.Clean - OldMiddleEnd + MiddleEnd;
      } else {
        M.First = std::string::npos;
        M.Clean = MiddleEnd;
      }
    }
    M.Stamp = FTextStamp;
    M.Length = T.size();
  }
  if (M.First != std::string::npos) {
    return M.First < Upto;
  }
  if (Upto <= M.Clean) {
    return false;
  }
  const void* Tab = std::memchr(T.data() + M.Clean, '\t', Upto - M.Clean);
  if (Tab != nullptr) {
    M.First = static_cast<std::size_t>(static_cast<const char*>(Tab) - T.data());
    M.Clean = M.First;
    return true;
  }
  M.Clean = Upto;
  return false;
}

std::string TEasyStrings::GetStrData(int Index) const {
  return Valid(Index) && !Packed(Index) ? FLines[Index]->Styles.Wide() : std::string();
}

int TEasyStrings::GetData(int Index, int Pos) const {
  if (!Valid(Index) || Pos < 1 || Packed(Index)) {
    return -1;
  }
  const TEasyStyleCodes& S = FLines[Index]->Styles;
  if (S.Count() < static_cast<std::size_t>(Pos)) {
    return -1;
  }
  return static_cast<SmallInt>(S.At(static_cast<std::size_t>(Pos - 1)));
}

void TEasyStrings::PutData(int Index, int Pos, int Count, int Style) {
  if (!Valid(Index) || Pos < 1) {
    return;
  }
  TEasyStringItem* Item = Line(Index);
  DropLexPoints(Item);
  if (Count > 0) {
    Item->Styles.Fill(static_cast<std::size_t>(Pos - 1), static_cast<std::size_t>(Pos - 1) + Count,
                      static_cast<Word>(Style));
  }
}

int TEasyStrings::GetState(int Index) const { return Valid(Index) && !Packed(Index) ? FLines[Index]->EndState : 0; }

void TEasyStrings::SetState(int Index, int Value) {
  if (Valid(Index)) {
    Line(Index)->EndState = static_cast<Word>(Value);
  }
}

void TEasyStrings::LinesUpdated(int First, int Last) {
  FirstChanged = FirstChanged == -1 ? First : std::min(FirstChanged, First);
  LastChanged = std::max(LastChanged, Last);
}

// ---- lexing marks ----

bool TEasyStrings::IsParsed(int Index) const {
  if (!Valid(Index) || Packed(Index)) {
    return false;
  }
  const TEasyStringItem* Item = FLines[Index];
  if ((Item->Flags & sfParsed) == 0) {
    return false;
  }
  // The newest mark at or before the line decides: the line must have been lexed since.
  auto It = std::upper_bound(FParsedMarks.begin(), FParsedMarks.end(), Index,
                             [](int I, const TParsedMark& M) { return I < M.From; });
  return It == FParsedMarks.begin() || Item->ParsedStamp >= std::prev(It)->Stamp;
}

void TEasyStrings::SetParsed(int Index) {
  if (Valid(Index)) {
    TEasyStringItem* Item = Line(Index);
    Item->Flags |= sfParsed;
    Item->ParsedStamp = FParseStamp;
  }
}

void TEasyStrings::ClearParsed(int First, int Last) {
  First = std::max(First, 0);
  Last = std::min(Last, Count() - 1);
  if (First > Last) {
    return;
  }
  if (Last < Count() - 1 || Last - First < ParsedWalkLimit) {
    for (int I = First; I <= Last; ++I) {
      if (!Packed(I)) {
        FLines[I]->Flags &= static_cast<Byte>(~sfParsed);
      }
    }
    return;
  }
  ++FParseStamp;
  while (!FParsedMarks.empty() && FParsedMarks.back().From >= First) {
    FParsedMarks.pop_back();
  }
  FParsedMarks.push_back({First, FParseStamp});
  if (FParsedMarks.size() > MaxParsedMarks) {
    // Widen the second mark to start where the first does.
    FParsedMarks[1].From = FParsedMarks[0].From;
    FParsedMarks.erase(FParsedMarks.begin());
  }
}

void TEasyStrings::ShiftParsedMarks(int Index, int Delta) {
  // Marks follow the lines they cover.
  for (auto It = FParsedMarks.rbegin(); It != FParsedMarks.rend() && It->From > Index; ++It) {
    It->From += Delta;
  }
}

// ---- folding ----

bool TEasyStrings::GetVisible(int Index) const { return !Valid(Index) || (LineFlags(Index) & sfHidden) == 0; }

void TEasyStrings::SetVisible(int Index, bool Value) {
  if (!Valid(Index)) {
    return;
  }
  TEasyStringItem* Item = Line(Index);
  if (Value) {
    Item->Flags &= static_cast<Byte>(~sfHidden);
  } else {
    Item->Flags |= sfHidden;
  }
  if (Value || Index == 0 || LineNotShown(Index - 1) || (LineFlags(Index - 1) & sfCollapsed) != 0) {
    const bool Old = VisibilityChanging;
    VisibilityChanging = true;
    Changing();
    SetLineVisible(Index, Value);
    LinesUpdated(Index, INT_MAX);
    Changed();
    VisibilityChanging = Old;
  }
}

bool TEasyStrings::GetLineVisible(int Index) const {
  if (!Valid(Index) || !FHideLines) {
    return true;
  }
  return FHiddenLines->IndexOfKey(Index) < 0;
}

void TEasyStrings::SetLineVisible(int Index, bool Value) {
  if (!Valid(Index)) {
    return;
  }
  Line(Index)->NotShown = !Value;
  if (FHideLines) {
    void* Entry = reinterpret_cast<void*>(static_cast<NativeInt>(Index));
    if (Value) {
      const int At = FHiddenLines->IndexOfKey(Index);
      if (At >= 0) {
        FHiddenLines->Delete(At);
      }
    } else {
      FHiddenLines->Add(Entry);
    }
  }
}

bool TEasyStrings::GetExpanded(int Index) const { return Valid(Index) && (LineFlags(Index) & sfExpanded) != 0; }

bool TEasyStrings::GetCollapsed(int Index) const { return Valid(Index) && (LineFlags(Index) & sfCollapsed) != 0; }

void TEasyStrings::SetLevel(int Index, Byte Level) {
  if (Valid(Index)) {
    Line(Index)->Level = Level;
  }
}

void TEasyStrings::SetExpandedOrCollapsed(int Index, bool Expanded, bool Collapsed) {
  if (!Valid(Index)) {
    return;
  }
  const bool Old = VisibilityChanging;
  VisibilityChanging = true;
  Changing();
  Byte& Marks = Line(Index)->Flags;
  Marks &= static_cast<Byte>(~(sfExpanded | sfCollapsed));
  if (Expanded) {
    Marks |= sfExpanded;
  } else if (Collapsed) {
    Marks |= sfCollapsed;
  }
  UpdateVisible(Index);
  LinesUpdated(Index, INT_MAX);
  Changed();
  VisibilityChanging = Old;
}

void TEasyStrings::UpdateVisible(int Index) {
  if (!Valid(Index)) {
    return;
  }
  const bool Show = (LineFlags(Index) & sfExpanded) != 0;
  int At = Index + 1;
  if (At >= Count() || (LineFlags(At) & sfHidden) == 0) {
    return;
  }
  const Byte BlockLevel = Line(At)->Level;
  for (; At < Count() && (LineFlags(At) & sfHidden) != 0; ++At) {
    TEasyStringItem* Item = Line(At);
    if (Item->Level < BlockLevel) {
      break;
    }
    SetLineVisible(At, Show);
    if (Show && (Item->Flags & sfCollapsed) != 0) {
      Item->Flags = static_cast<Byte>((Item->Flags & ~sfCollapsed) | sfExpanded);
    }
  }
}

void TEasyStrings::ExpandPrev(int Index) {
  for (int At = std::min(Index, Count()) - 1; At >= 0; --At) {
    if ((LineFlags(At) & sfCollapsed) != 0) {
      SetExpanded(At, true);
      return;
    }
  }
}

void TEasyStrings::SetHideLines(bool Value) {
  if (Value != FHideLines) {
    FHideLines = Value;
    UpdateVisibleLines();
  }
}

void TEasyStrings::UpdateVisibleLines() {
  FHiddenLines->Clear();
  if (FHideLines) {
    for (int I = 0; I < Count(); ++I) {
      if (LineNotShown(I)) {
        FHiddenLines->TList::Add(reinterpret_cast<void*>(static_cast<NativeInt>(I)));
      }
    }
  }
}

int TEasyStrings::GetVisibleCount() const {
  if (!FHideLines) {
    return Count();
  }
  return std::max(Count() - FHiddenLines->Count(), 0);
}

int TEasyStrings::GetHiddenCount() const { return FHideLines ? FHiddenLines->Count() : 0; }

int TEasyStrings::RealToVisibleLineIndex(int Index) {
  if (!FHideLines || Count() == 0 || FHiddenLines->Count() == 0) {
    return Index;
  }
  const int P = FHiddenLines->FindNear(Index, false, false);
  int Result = P >= 0 ? Index - P - 1 : Index;
  if (Valid(Index) && LineNotShown(Index)) {
    ++Result;
  }
  return Result;
}

int TEasyStrings::VisibleToRealLineIndex(int Row) {
  if (!FHideLines || Count() == 0 || FHiddenLines->Count() == 0) {
    return Row;
  }
  const int P = FHiddenLines->FindNear(Row, true, false);
  return P >= 0 ? Row + P + 1 : Row;
}
