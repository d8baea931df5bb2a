// Read-only access to one compiled main dictionary.
#include "spell/Lx3maindictionary.h"

#include "platform/classes/Streams.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Files.h"
#include "spell/Lx3phoneticsmap.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace {

std::uint32_t ReadLE32(const std::uint8_t* P) {
  return static_cast<std::uint32_t>(P[0]) | (static_cast<std::uint32_t>(P[1]) << 8) |
         (static_cast<std::uint32_t>(P[2]) << 16) | (static_cast<std::uint32_t>(P[3]) << 24);
}

// Reads Size bytes at Offset; false when the file is shorter.
bool ReadAt(std::ifstream& In, std::uint64_t Offset, void* Buffer, std::size_t Size) {
  In.clear();
  In.seekg(static_cast<std::streamoff>(Offset));
  In.read(static_cast<char*>(Buffer), static_cast<std::streamsize>(Size));
  return In.gcount() == static_cast<std::streamsize>(Size);
}

constexpr std::size_t WordBufferSize = 513;

// A quick hash of a short word held zero-padded in Key, eight bytes at a time.
std::uint64_t WordHash(const char* Key, std::size_t Length) {
  constexpr std::uint64_t Mul = 0x9E3779B97F4A7C15ull;
  std::uint64_t H = Length * Mul;
  for (std::size_t I = 0; I < Length; I += 8) {
    std::uint64_t Chunk = 0;
    std::memcpy(&Chunk, Key + I, 8);
    H = (H ^ Chunk) * Mul;
    H ^= H >> 29;
  }
  return H ^ (H >> 32);
}
constexpr std::size_t MaxPhoneticResults = 500;

}  // namespace

TMainDictionary::~TMainDictionary() { Release(); }

void TMainDictionary::WriteFilename(const std::string& Name) {
  if (!NotRegularFileReason(Name.c_str()).empty()) {
    return;  // a named pipe or device is never read: opening it could wait for ever
  }
  std::ifstream In(Name, std::ios::binary);
  if (Name.empty() || !In) {
    return;
  }
  In.seekg(0, std::ios::end);
  const auto FileSize = static_cast<std::uint64_t>(In.tellg());
  const bool WasLoaded = FLoaded;
  FWordsFound = 0;
  WriteLoaded(false);
  // A file too short or not a main dictionary leaves the previous name: its file is mapped again at its next use.
  if (FileSize <= AdmFormat::HeadSize) {
    return;
  }
  std::vector<char> Head(AdmFormat::HeadSize);
  bool Ok = ReadAt(In, 0, Head.data(), Head.size());
  if (Ok) {
    const std::string Text(Head.data(), strnlen(Head.data(), Head.size()));
    Ok = Text.substr(0, AdmFormat::BannerSize) == AdmFormat::Banner;
  }
  std::uint8_t TitleLength = 0;
  std::vector<std::uint8_t> Title;
  std::uint8_t Fixed[12 + 4 * AdmFormat::GroupCount] = {};
  if (Ok) {
    Ok = ReadAt(In, AdmFormat::HeadSize, &TitleLength, 1);
  }
  if (Ok) {
    Title.resize(2u * TitleLength + 2u);
    Ok = ReadAt(In, AdmFormat::HeadSize + 1, Title.data(), Title.size()) &&
         ReadAt(In, AdmFormat::HeadSize + 1 + Title.size(), Fixed, sizeof(Fixed));
  }
  if (!Ok) {
    return;
  }
  FTitle.clear();
  for (std::size_t I = 0; I < TitleLength && I < 257; ++I) {
    const char32_t C = static_cast<char32_t>(Title[2 * I] | (Title[2 * I + 1] << 8));
    const int B = UnicodeToCp1252(C);
    FTitle.push_back(B < 0 ? '?' : static_cast<char>(B));
  }
  FLanguage = static_cast<std::int32_t>(ReadLE32(Fixed));
  FWordCount = ReadLE32(Fixed + 4);
  FNodeCount = ReadLE32(Fixed + 8);
  FGroupOffset[0] = AdmFormat::HeadSize + 1 + Title.size() + sizeof(Fixed);
  FGroupFirst[0] = 0;
  for (int G = 0; G < AdmFormat::GroupCount; ++G) {
    FGroupCount[G] = ReadLE32(Fixed + 12 + 4 * G);
    FGroupOffset[G + 1] = FGroupOffset[G] + static_cast<std::uint64_t>(FGroupCount[G]) * (G + 4);
    FGroupFirst[G + 1] = FGroupFirst[G] + FGroupCount[G];
  }
  FFilename = Name;
  if (WasLoaded) {
    WriteLoaded(true);
  }
}

void TMainDictionary::Release() {
  if (FView) {
    UnmapViewOfFile(FView);
  }
  if (FMapping) {
    CloseHandle(FMapping);
  }
  FView = nullptr;
  FMapping = nullptr;
  FViewSize = 0;
  FLinkage = nullptr;
  FLinkageSize = 0;
  FGroupAddress.fill(nullptr);
  FSiblingChars = {};
  FAnswers = {};
  FPath.clear();
  FPathWord.clear();
  FLastLink = AdmFormat::NoLink;
  FTableLink = AdmFormat::NoLink;
  FLoaded = false;
}

void TMainDictionary::WriteLoaded(bool Flag) {
  if (Flag == FLoaded) {
    return;
  }
  if (!Flag) {
    Release();
    return;
  }
  if (FFilename.empty()) {
    return;
  }
  HANDLE File = CreateFile(FFilename.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) {
    return;
  }
  Int64 Size = 0;
  GetFileSizeEx(File, &Size);
  FMapping = CreateFileMapping(File, nullptr, PAGE_READONLY, 0, 0, nullptr);
  CloseHandle(File);  // the mapping keeps the file open
  if (!FMapping) {
    Release();
    return;
  }
  FView = static_cast<const std::uint8_t*>(MapViewOfFile(FMapping, FILE_MAP_READ, 0, 0, 0));
  if (!FView || Size <= 0) {
    Release();
    return;
  }
  FViewSize = static_cast<std::uint64_t>(Size);
  const std::uint64_t LinkageWord = FGroupOffset[AdmFormat::GroupCount];
  if (!(LinkageWord + 4 < FViewSize)) {
    Release();
    return;
  }
  FLinkageSize = ReadLE32(FView + LinkageWord);
  const std::uint64_t Tables = LinkageWord + 4 + FLinkageSize;
  if (FViewSize < Tables + AdmFormat::FirstLetterTableSize + AdmFormat::CharTableSize) {
    Release();
    return;
  }
  FLinkage = FView + LinkageWord + 4;
  std::memcpy(FFirstLetters.data(), FView + Tables, FFirstLetters.size());
  std::memcpy(FCharTable.data(), FView + Tables + FFirstLetters.size(), FCharTable.size());
  for (int G = 0; G < AdmFormat::GroupCount; ++G) {
    FGroupAddress[G] = FView + FGroupOffset[G];
  }
  FSiblingChars.assign(FLinkageSize, 0);
  FLoaded = true;
}

bool TMainDictionary::EnsureLoaded() {
  if (!FLoaded) {
    WriteLoaded(true);
  }
  return FLoaded;
}

const std::uint8_t* TMainDictionary::NodeAddress(std::uint32_t Number, int& Group) const {
  // The groups' first numbers never decrease, so the group is the count of later groups that begin at or
  // before the number.
  int G = 0;
  for (int K = 1; K < AdmFormat::GroupCount; ++K) {
    G += Number >= FGroupFirst[K] ? 1 : 0;
  }
  // Group 8 takes everything from its first number on, but only its own nodes lie inside the file's groups.
  if (Number >= FGroupFirst[G + 1]) {
    return nullptr;
  }
  Group = G;
  return FGroupAddress[G] + (Number - FGroupFirst[G]) * static_cast<std::uint64_t>(G + 4);
}

bool TMainDictionary::DecodeNode(const std::uint8_t* P, int Group, TNode& Node) const {
  const std::uint32_t Header = ReadLE32(P);
  Node.Char = static_cast<unsigned char>(Header & 0xFF);
  Node.WordEnd = (Header & 0x80000000u) != 0;
  Node.Group = Group;
  Node.Tail = P + 4;
  return ReadChildren((Header >> 28) & 7, (Header >> 8) & 0xFFFFF, Node.Children);
}

bool TMainDictionary::GetNode(std::uint32_t Number, TNode& Node) const {
  int Group = 0;
  const std::uint8_t* P = NodeAddress(Number, Group);
  return P != nullptr && DecodeNode(P, Group, Node);
}

bool TMainDictionary::ReadChildren(std::uint32_t Count, std::uint32_t Link, TChildren& Children) const {
  Children = TChildren{};
  if (Count == 1) {
    Children = {1, Link, true};
    return true;
  }
  if (Count > 1) {
    Children = {Count, Link, false};
    return true;
  }
  if (Link == AdmFormat::NoLink) {
    return true;
  }
  if (Link >= FLinkageSize) {
    return false;
  }
  Children = {FLinkage[Link], Link + 1, false};
  return true;
}

bool TMainDictionary::GetLinkageIndex(std::uint32_t& Offset, std::uint32_t& Number) const {
  if (FNodeCount < AdmFormat::ShortNumberLimit) {
    if (Offset + 2ull > FLinkageSize) {
      return false;
    }
    Number = FLinkage[Offset] | (FLinkage[Offset + 1] << 8);
    Offset += 2;
    return true;
  }
  if (Offset + 2ull > FLinkageSize) {
    return false;
  }
  const std::uint8_t B0 = FLinkage[Offset];
  if (B0 & 0x80) {
    Number = ((B0 & 0x7Fu) << 8) | FLinkage[Offset + 1];
    Offset += 2;
    return true;
  }
  if (Offset + 3ull > FLinkageSize) {
    return false;
  }
  Number = (static_cast<std::uint32_t>(B0) << 16) | (FLinkage[Offset + 1] << 8) | FLinkage[Offset + 2];
  Offset += 3;
  return true;
}

bool TMainDictionary::FindChild(const TChildren& Children, unsigned char Ch, TNode& Node) {
  if (Children.Direct) {
    return GetNode(Children.Link, Node) && Node.Char == Ch;
  }
  const bool Table = Children.Link == FTableLink && Children.Count == FTableCount;
  if (Table || (Children.Link == FLastLink && Children.Count == FLastCount && Children.Count > 2 &&
                BuildSiblingTable(Children))) {
    if (FEntryStamp[Ch] != FTableStamp) {
      return false;
    }
    std::uint32_t Cursor = FEntryOf[Ch];
    std::uint32_t Number = 0;
    int Group = 0;
    const std::uint8_t* P = nullptr;
    return GetLinkageIndex(Cursor, Number) && (P = NodeAddress(Number, Group)) != nullptr &&
           DecodeNode(P, Group, Node);
  }
  FLastLink = Children.Link;
  FLastCount = Children.Count;
  // Siblings that do not match are only looked at for their character, read once from the node's header and
  // then kept by the entry's offset; the scan only measures the entries it passes.
  const bool LongNumbers = FNodeCount >= AdmFormat::ShortNumberLimit;
  std::uint32_t Offset = Children.Link;
  for (std::uint32_t I = 0; I < Children.Count; ++I) {
    const std::uint32_t Entry = Offset;
    if (Offset + 2ull > FLinkageSize) {
      return false;
    }
    Offset += LongNumbers && (FLinkage[Offset] & 0x80) == 0 ? 3 : 2;
    const std::uint8_t Known = FSiblingChars[Entry];
    if (Known != 0 && Known != Ch) {
      continue;
    }
    std::uint32_t Number = 0;
    int Group = 0;
    const std::uint8_t* P = nullptr;
    std::uint32_t Cursor = Entry;
    if (!GetLinkageIndex(Cursor, Number) || (P = NodeAddress(Number, Group)) == nullptr) {
      return false;
    }
    FSiblingChars[Entry] = P[0];
    if (P[0] == Ch) {
      return DecodeNode(P, Group, Node);
    }
  }
  return false;
}

bool TMainDictionary::BuildSiblingTable(const TChildren& Children) {
  FTableLink = AdmFormat::NoLink;
  if (++FTableStamp == 0) {
    FEntryStamp.fill(0);
    FTableStamp = 1;
  }
  const bool LongNumbers = FNodeCount >= AdmFormat::ShortNumberLimit;
  std::uint32_t Offset = Children.Link;
  for (std::uint32_t I = 0; I < Children.Count; ++I) {
    const std::uint32_t Entry = Offset;
    if (Offset + 2ull > FLinkageSize) {
      return false;  // a damaged list: searched entry by entry, as far as it can be read
    }
    Offset += LongNumbers && (FLinkage[Offset] & 0x80) == 0 ? 3 : 2;
    std::uint8_t Char = FSiblingChars[Entry];
    if (Char == 0) {
      std::uint32_t Number = 0;
      int Group = 0;
      const std::uint8_t* P = nullptr;
      std::uint32_t Cursor = Entry;
      if (!GetLinkageIndex(Cursor, Number) || (P = NodeAddress(Number, Group)) == nullptr) {
        return false;
      }
      Char = P[0];
      FSiblingChars[Entry] = Char;
    }
    if (FEntryStamp[Char] != FTableStamp) {  // the first sibling with a character is the one a scan finds
      FEntryStamp[Char] = FTableStamp;
      FEntryOf[Char] = Entry;
    }
  }
  FTableLink = Children.Link;
  FTableCount = Children.Count;
  return true;
}

bool TMainDictionary::InternalWordExists(const std::string& Word, int& Length) {
  if (!EnsureLoaded() || Word.empty()) {
    return false;
  }
  Length = 0;
  const std::uint8_t* Record = &FFirstLetters[static_cast<unsigned char>(Word[0]) * 8u];
  if (Word.size() == 1 && Record[0] != 0) {
    Length = 1;
    return true;
  }
  if (Record[1] == 0) {
    return false;
  }
  // Go on from the deepest step of the last walk that only depends on characters this word shares with it and
  // still searches inside this word.
  const std::size_t N = Word.size();
  std::size_t Common = 0;
  const std::size_t Shorter = std::min(N, FPathWord.size());
  while (Common < Shorter && FPathWord[Common] == Word[Common]) {
    ++Common;
  }
  std::size_t K = FPath.size();
  while (K > 0 && (FPath[K - 1].Index > Common || FPath[K - 1].Index >= N)) {
    --K;
  }
  std::size_t I = 1;
  TChildren Children{Record[1], ReadLE32(Record + 4), Record[1] == 1};
  if (K > 0) {
    I = FPath[K - 1].Index;
    Children = FPath[K - 1].Children;
    FPath.resize(K - 1);
  } else {
    FPath.clear();
  }
  FPathWord.assign(Word);
  Length = static_cast<int>(I);
  TNode Node;
  while (I < N) {
    FPath.push_back({I, Children});
    if (!FindChild(Children, static_cast<unsigned char>(Word[I]), Node)) {
      return false;
    }
    ++Length;
    ++I;
    if (I == N) {
      return Node.WordEnd;
    }
    for (int T = 0; T < Node.Group; ++T) {
      if (I >= N || Node.Tail[T] != static_cast<std::uint8_t>(Word[I])) {
        return false;
      }
      ++Length;
      ++I;
    }
    if (I == N) {
      return false;  // no word ends right after a tail
    }
    Children = Node.Children;
    if (Children.Count == 0) {
      return false;
    }
  }
  return false;
}

bool TMainDictionary::WordExists(const std::string& Word) {
  // Text repeats its words: the answers of recent look-ups are kept while the dictionary stays loaded.
  if (!EnsureLoaded()) {
    return false;
  }
  TAnswer* Slot = nullptr;
  char Key[sizeof(TAnswer::Word) + 2] = {};  // two bytes more for the hash's last eight-byte read
  if (KeepAnswers && !Word.empty() && Word.size() <= sizeof(TAnswer::Word)) {
    if (FAnswers.empty()) {
      FAnswers.resize(AnswerSlots);
    }
    // Slots hold their words zero-padded, so a whole slot is compared at once.
    std::memcpy(Key, Word.data(), Word.size());
    Slot = &FAnswers[WordHash(Key, Word.size()) & (AnswerSlots - 1)];
    if (Slot->Length == Word.size() && std::memcmp(Slot->Word, Key, sizeof(Slot->Word)) == 0) {
      return Slot->Exists;
    }
  }
  int Length = 0;
  const bool Exists = InternalWordExists(Word, Length);
  if (Slot != nullptr) {
    Slot->Length = static_cast<std::uint8_t>(Word.size());
    Slot->Exists = Exists;
    std::memcpy(Slot->Word, Key, sizeof(Slot->Word));
  }
  return Exists;
}

int TMainDictionary::WordLength(const std::string& Word) {
  int Length = 0;
  InternalWordExists(Word, Length);
  return Length;
}

void TMainDictionary::Suggest(const std::string& Word, const TPhoneticsMap& Map, TStrings& List) {
  FSearchCode = Map.GetMapping(Word);
  if (FSearchCode.size() <= 1 || !EnsureLoaded()) {
    return;
  }
  const std::size_t Depth = std::min<std::size_t>(static_cast<std::size_t>(Map.StartDepth()), Word.size());
  const std::string Prefix = Word.substr(0, Depth);
  FMap = &Map;
  FResults = &List;
  // Every node of a sound tree is visited at most once per search; a damaged file whose links form cycles
  // must not make the search endless.
  FVisitBudget = FGroupFirst[AdmFormat::GroupCount] + 1;
  FBuffer.assign(Prefix);
  FLowerBuffer = AnsiLowerCase(Prefix);
  const TPhoneticsMap::TMappingState Start;
  // Walk the prefix from the root as a lookup does.
  TNode Node;
  if (!GetNode(0, Node)) {
    FResults = nullptr;
    FMap = nullptr;
    return;
  }
  std::size_t I = 0;
  while (I < Prefix.size()) {
    const TChildren Children = Node.Children;
    if (!FindChild(Children, static_cast<unsigned char>(Prefix[I]), Node)) {
      return;
    }
    ++I;
    if (I == Prefix.size()) {
      InternalPrefixWords(Node, I - 1, Start);
      break;
    }
    for (int T = 0; T < Node.Group; ++T) {
      if (I >= Prefix.size() || Node.Tail[T] != static_cast<std::uint8_t>(Prefix[I])) {
        return;  // the prefix ends inside a tail or leaves the tree
      }
      ++I;
    }
    if (I == Prefix.size()) {
      // The prefix ends with a tail: its words continue in the children.
      TPhoneticsMap::TMappingState State;
      if (!ContinueCode(State, I)) {
        break;
      }
      std::uint32_t Offset = Node.Children.Link;
      for (std::uint32_t C = 0; C < Node.Children.Count; ++C) {
        std::uint32_t Number = Node.Children.Link;
        TNode Child;
        if ((!Node.Children.Direct && !GetLinkageIndex(Offset, Number)) || !GetNode(Number, Child)) {
          break;
        }
        InternalPrefixWords(Child, I, State);
      }
      break;
    }
  }
  FResults = nullptr;
  FMap = nullptr;
}

bool TMainDictionary::ContinueCode(TPhoneticsMap::TMappingState& State, std::size_t Length) {
  FMap->ContinueMapping(State, FLowerBuffer.size() == Length ? FLowerBuffer : FLowerBuffer.substr(0, Length), false);
  // Only a code that begins the searched one can still grow into it.
  return !State.Started || FSearchCode.compare(0, State.Code.size(), State.Code) == 0;
}

void TMainDictionary::InternalPrefixWords(const TNode& Node, std::size_t Position,
                                          const TPhoneticsMap::TMappingState& Before) {
  if (FVisitBudget == 0 || Position + 1 + static_cast<std::size_t>(Node.Group) >= WordBufferSize) {
    return;
  }
  --FVisitBudget;
  FBuffer.resize(Position);
  FBuffer.push_back(static_cast<char>(Node.Char));
  FLowerBuffer.resize(Position);
  FLowerBuffer.push_back(AnsiLowerChar(static_cast<char>(Node.Char)));
  // Words below a node whose settled code already leaves the searched one cannot match: the walk skips them
  // (what it finds, and in which order, is as if it had looked at each).
  TPhoneticsMap::TMappingState State = Before;
  if (!ContinueCode(State, Position + 1)) {
    return;
  }
  if (Node.WordEnd && FoundWord(Position + 1, State) == TFoundResult::Stop) {
    return;
  }
  FBuffer.append(reinterpret_cast<const char*>(Node.Tail), static_cast<std::size_t>(Node.Group));
  for (int T = 0; T < Node.Group; ++T) {
    FLowerBuffer.push_back(AnsiLowerChar(static_cast<char>(Node.Tail[T])));
  }
  const std::size_t Next = Position + 1 + static_cast<std::size_t>(Node.Group);
  if (Node.Group > 0 && !ContinueCode(State, Next)) {
    return;
  }
  std::uint32_t Offset = Node.Children.Link;
  for (std::uint32_t C = 0; C < Node.Children.Count; ++C) {
    std::uint32_t Number = Node.Children.Link;
    if (!Node.Children.Direct && !GetLinkageIndex(Offset, Number)) {
      return;
    }
    TNode Child;
    if (!GetNode(Number, Child)) {
      return;
    }
    InternalPrefixWords(Child, Next, State);
  }
}

TMainDictionary::TFoundResult TMainDictionary::FoundWord(std::size_t Length,
                                                         const TPhoneticsMap::TMappingState& Settled) {
  // The word's code: the settled part read on to the word's end.
  TPhoneticsMap::TMappingState State = Settled;
  FMap->ContinueMapping(State, FLowerBuffer.size() == Length ? FLowerBuffer : FLowerBuffer.substr(0, Length), true);
  const std::string& Code = State.Code;
  if (Code != FSearchCode) {
    return Code.size() > FSearchCode.size() ? TFoundResult::Stop : TFoundResult::GoOn;
  }
  if (static_cast<std::size_t>(FResults->Count()) > MaxPhoneticResults) {
    return TFoundResult::Stop;
  }
  const std::string Candidate = FBuffer.substr(0, Length);
  if (FResults->IndexOf(Candidate) < 0) {
    FResults->Add(Candidate);
  }
  return TFoundResult::GoOn;
}
