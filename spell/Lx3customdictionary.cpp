// A user-editable word store kept in one file.
#include "spell/Lx3customdictionary.h"

#include "spell/Lx3utils.h"

#include "platform/classes/Streams.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stores ignore, exclude and auto-correct words as records in one byte area, FArea, found through
// the hash table FTable, whose slots hold offsets into it. Table and area go to the file as they
// stand, and most calls load them on first use. Adding appends a record, while removing only marks
// its slot; the counts and the access by number use lists per kind, rebuilt when FIndexValid is
// false. With a file name set, additions and removals are also logged, so that Save can replay
// them onto a file that changed since it was loaded.
void PutLE32(std::string& S, std::uint32_t V) {
  for (int I = 0; I < 4; ++I) {
    S.push_back(static_cast<char>(V >> (8 * I)));
  }
}

// Reads through unsigned char so that bytes from 0x80 up aren't sign-extended; the top byte is
// widened first, as shifting it by 24 could overflow an int. Bytes 1, 2, 0, 0 give 513.
std::uint32_t GetLE32(const char* P) {
  const auto* B = reinterpret_cast<const unsigned char*>(P);
  return B[0] | (B[1] << 8) | (B[2] << 16) | (static_cast<std::uint32_t>(B[3]) << 24);
}

// A write may take only part of the bytes, so it goes on from Done; one interrupted by a signal is
// repeated. A result of 0 counts as failure, which keeps the loop from spinning.
bool WriteAll(int Fd, const std::string& Bytes) {
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    const auto N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N <= 0) {
      return false;
    }
    Done += static_cast<std::size_t>(N);
  }
  return true;
}

bool Exists(const std::string& Name) {
  struct stat St {};
  return ::stat(Name.c_str(), &St) == 0;
}

}  // namespace

// Save compares this stamp with the one taken at load. The inode helps to tell a file renamed into
// place from the old one even when time and size agree. The time is in nanoseconds: 5 s and 20 ns
// give 5000000020.
TDictionaryStamp GetDictionaryStamp(const std::string& FileName) {
  struct stat St {};
  if (::stat(FileName.c_str(), &St) != 0) {
    return TDictionaryStamp{};
  }
  return TDictionaryStamp{true, static_cast<std::int64_t>(St.st_mtim.tv_sec) * 1000000000 + St.st_mtim.tv_nsec,
                          static_cast<std::int64_t>(St.st_size), static_cast<std::uint64_t>(St.st_ino)};
}

// Unloading saves pending changes first.
TCustomDictionary::~TCustomDictionary() { WriteLoaded(false); }

int TCustomDictionary::KindIndex(char Kind) {
  switch (Kind) {
    case 'I':
      return kiIgnore;
    case 'E':
      return kiExclude;
    case 'A':
      return kiAutoCorrect;
    default:
      return -1;
  }
}

// Decides whether a name may be used at all. An empty name passes (memory only), and so does one
// that can't be opened but can be written, which lets a new dictionary be named. An existing file
// must begin with the banner and a zero byte; one shorter than the head, even an empty one, is
// refused.
bool TCustomDictionary::IsCustomDictionary(const std::string& Name) {
  if (!NotRegularFileReason(Name.c_str()).empty()) {
    return false;  // a named pipe or device is never read: opening it could wait for ever
  }
  std::ifstream In(Name, std::ios::binary);
  if (Name.empty() || !In) {
    return Name.empty() || CanFileBeWritten(Name, true);
  }
  char Head[AduFormat::HeadSize] = {};
  In.read(Head, sizeof(Head));
  if (In.gcount() != static_cast<std::streamsize>(sizeof(Head))) {
    return false;
  }
  return std::string_view(Head, AduFormat::Banner.size()) == AduFormat::Banner &&
         Head[AduFormat::Banner.size()] == 0;
}

void TCustomDictionary::WriteFilename(const std::string& Name) {
  // A refused name leaves the present dictionary and its file name as they are.
  if (!IsCustomDictionary(Name)) {
    return;
  }
  const bool WasLoaded = FLoaded;
  // Unloads under the old name, so that pending changes go to the old file; words held only in
  // memory are dropped.
  WriteLoaded(false);
  FFilename = Name;
  // Changes are logged only when there is a file to replay them onto.
  FTracking = !Name.empty();
  FDamaged = false;
  if (WasLoaded) {
    WriteLoaded(true);
  }
}

// Drops words, lists and logged changes without saving. FLoaded, FFilename, FStamp and FDamaged
// are left to the caller.
void TCustomDictionary::Clear() {
  FModified = false;
  for (int K = 0; K < 3; ++K) {
    FCounts[K] = 0;
    FIndex[K].clear();
    FRemoved[K].clear();
    FAdded[K].clear();
  }
  FAddedReplacements.clear();
  FWordCount = 0;
  FArea.clear();
  FArea.shrink_to_fit();
  FUsed = 0;
  FTable.clear();
  FIndexValid = false;
}

void TCustomDictionary::WriteLoaded(bool Flag) {
  if (!Flag) {
    if (FLoaded && FModified) {
      Save();
    }
    Clear();
    FLoaded = false;
    return;
  }
  if (FLoaded) {
    return;
  }
  if (FFilename.empty()) {
    // A dictionary without a file lives in memory only (the words of Ignore All, a word processor's list).
    Clear();
    FLoaded = true;
    return;
  }
  // A refused file leaves FLoaded false, which EnsureLoaded passes on as failure.
  if (!IsCustomDictionary(FFilename)) {
    return;
  }
  Clear();
  FDamaged = false;
  FLoaded = true;
  if (!Exists(FFilename)) {
    FStamp = TDictionaryStamp{};
    FModified = true;  // written at the next save
    return;
  }
  // Taken before reading: if the file changes during the load, the stamps differ at the next save
  // and the changes are replayed.
  FStamp = GetDictionaryStamp(FFilename);
  if (!LoadDictionary()) {
    // A file with a valid banner whose body does not hold together: use it empty and leave it alone.
    Clear();
    // FLoaded stays true, so words can still be added in memory, but Save leaves the file alone
    // while FDamaged is set.
    FDamaged = true;
  }
}

bool TCustomDictionary::EnsureLoaded() {
  if (!FLoaded) {
    WriteLoaded(true);
  }
  return FLoaded;
}

// Checks the whole file before touching the members, so a failure leaves them as they were. After
// the head come three counts, the word total and the table size H (20 bytes), then H slots, the
// area's length U and the area.
bool TCustomDictionary::LoadDictionary() {
  if (!NotRegularFileReason(FFilename.c_str()).empty()) {
    return false;  // as above
  }
  std::ifstream In(FFilename, std::ios::binary);
  if (!In) {
    return false;
  }
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  const std::size_t Fixed = AduFormat::HeadSize + 20;
  if (Bytes.size() < Fixed + 4) {
    return false;
  }
  const char* P = Bytes.data() + AduFormat::HeadSize;
  // The stored counts are not trusted: they are counted again from the live records below.
  int Counts[3] = {0, 0, 0};
  // H and U are held in 64 bits so that the sums below can't wrap. With H = 3 the slots take 12
  // bytes, U stands at Fixed + 12 and the area starts at Fixed + 16.
  const std::uint64_t H = GetLE32(P + 16);
  if (Bytes.size() < Fixed + 4 * H + 4) {
    return false;
  }
  const std::uint64_t U = GetLE32(Bytes.data() + Fixed + 4 * H);
  if (Bytes.size() < Fixed + 4 * H + 4 + U) {
    return false;
  }
  // Allocated only after the size check, so a wrong H can't ask for more slots than the file
  // holds.
  std::vector<std::int32_t> Table(H);
  std::size_t Live = 0;
  // An empty table is fine, as AddHash builds one for the first word. Any other needs a 0 slot,
  // which InsertOffset looks for to place a word.
  bool HasFree = H == 0;
  for (std::uint64_t I = 0; I < H; ++I) {
    const auto Slot = static_cast<std::int32_t>(GetLE32(Bytes.data() + Fixed + 4 * I));
    Table[I] = Slot;
    if (Slot == 0) {
      HasFree = true;
    } else if (Slot != -1) {
      // A slot names a record's word: its kind letter before it, its zero (and a replacement's) inside the area.
      if (Slot < 1 || static_cast<std::uint64_t>(Slot) >= U) {
        return false;
      }
      const char* Area = Bytes.data() + Fixed + 4 * H + 4;
      const char Kind = Area[Slot - 1];
      const void* Zero = std::memchr(Area + Slot, 0, U - static_cast<std::uint64_t>(Slot));
      if (KindIndex(Kind) < 0 || !Zero) {
        return false;
      }
      ++Counts[KindIndex(Kind)];
      if (Kind == 'A') {
        // After is where the replacement starts. For an area that begins with A, ab, zero, cd,
        // zero, Slot is 1, the first zero is at 3, After is 4 and the second zero is at 6.
        const auto After = static_cast<const char*>(Zero) + 1 - Area;
        if (static_cast<std::uint64_t>(After) >= U || !std::memchr(Area + After, 0, U - After)) {
          return false;
        }
      }
      ++Live;
    }
  }
  if (!HasFree) {
    return false;
  }
  for (int K = 0; K < 3; ++K) {
    FCounts[K] = Counts[K];
  }
  FWordCount = static_cast<int>(Live);
  FTable = std::move(Table);
  FUsed = static_cast<std::size_t>(U);
  // Rounds up to whole steps and adds a full one when FUsed is an exact multiple, so there is room
  // left for new records.
  FArea.assign((FUsed / AduFormat::AreaStep + 1) * AduFormat::AreaStep, '\0');
  std::memcpy(FArea.data(), Bytes.data() + Fixed + 4 * H + 4, FUsed);
  return true;
}

// Offset 0 is no word, since a kind letter stands before each one. Without a closing zero the text
// ends at FUsed.
std::string TCustomDictionary::StringFromStreamPos(std::int32_t Offset) const {
  if (Offset < 1 || static_cast<std::size_t>(Offset) >= FUsed) {
    return std::string();
  }
  const char* Start = FArea.data() + Offset;
  const void* Zero = std::memchr(Start, 0, FUsed - static_cast<std::size_t>(Offset));
  const std::size_t Len = Zero ? static_cast<std::size_t>(static_cast<const char*>(Zero) - Start)
                               : FUsed - static_cast<std::size_t>(Offset);
  return std::string(Start, Len);
}

// The result depends on Size, so a slot's position means nothing in a table of another size;
// AddHash therefore enters the words anew when it grows.
int TCustomDictionary::InternalHash(const std::string& Word, int Size) const { return HashString(Word, Size); }

// Probes from the word's hash in fixed steps: with 7 slots, start 5 and step 3 it visits 5, 1, 4
// and so on. A 0 slot ends the search, while -1 (a removed word) is passed over. Kind '*' accepts
// any kind. Value and Index are set only on success.
bool TCustomDictionary::FindWord(char Kind, const std::string& Word, std::int32_t& Value, int& Index) {
  if (!EnsureLoaded() || FTable.empty()) {
    return false;
  }
  const int H = static_cast<int>(FTable.size());
  int I = InternalHash(Word, H);
  const int Step = SecondaryHash(I);
  // Never probe more slots than the table has: a full table must not make the search endless.
  for (int Probe = 0; Probe < H; ++Probe) {
    const std::int32_t Slot = FTable[static_cast<std::size_t>(I)];
    if (Slot == 0) {
      return false;
    }
    if (Slot > 0 && StringFromStreamPos(Slot) == Word) {
      // AddWord keeps a word under one kind only, so a different kind here means there is nothing
      // more to find.
      if (Kind != '*' && FArea[static_cast<std::size_t>(Slot - 1)] != Kind) {
        return false;
      }
      Value = Slot;
      Index = I;
      return true;
    }
    I = (I + Step) % H;
  }
  return false;
}

// Growing may move the area, so pointers into it don't outlast this call; the table and the lists
// hold offsets for that reason.
void TCustomDictionary::AppendBuffer(const std::string& Record) {
  while (FUsed + Record.size() > FArea.size()) {
    FArea.resize(FArea.size() + AduFormat::AreaStep, '\0');
  }
  std::memcpy(FArea.data() + FUsed, Record.data(), Record.size());
  FUsed += Record.size();
}

// Expects a word that isn't in the table yet. A -1 slot is reused only at the first position;
// further on, the search runs to a 0 slot.
void TCustomDictionary::InsertOffset(std::vector<std::int32_t>& Table, const std::string& Word,
                                     std::int32_t Offset) const {
  const int H = static_cast<int>(Table.size());
  int I = InternalHash(Word, H);
  if (Table[static_cast<std::size_t>(I)] > 0) {
    const int Step = SecondaryHash(I);
    for (int Probe = 0; Probe < H && Table[static_cast<std::size_t>(I)] != 0; ++Probe) {
      I = (I + Step) % H;
    }
  }
  Table[static_cast<std::size_t>(I)] = Offset;
}

void TCustomDictionary::AddHash(const std::string& Word, std::int32_t Offset) {
  // Grows once a quarter of the slots would be in use, counting the new word, which AddWord has
  // already added: 10 words in 37 slots grow it, as 40 >= 37. An empty table grows at the first
  // word. The -1 marks aren't carried over.
  if (static_cast<std::uint64_t>(FWordCount) * 4 >= FTable.size()) {
    std::vector<std::int32_t> Table(GetNextPrime(static_cast<std::uint32_t>(FTable.size())), 0);
    for (auto Slot : FTable) {
      if (Slot > 0) {
        InsertOffset(Table, StringFromStreamPos(Slot), Slot);
      }
    }
    FTable = std::move(Table);
    // The lists follow the order of the table, which has just changed.
    FIndexValid = false;
  }
  InsertOffset(FTable, Word, Offset);
}

// Refuses a word already stored under any kind, so giving it another kind or replacement means
// removing it first. FCounts, FModified and the log are left to the callers.
bool TCustomDictionary::AddWord(char Kind, const std::string& Word, const std::string& Replacement) {
  if (!EnsureLoaded()) {
    return false;
  }
  // A zero byte inside the text would end it early when read back from the area.
  if (Word.size() + Replacement.size() > AduFormat::MaxEntryBytes || Word.empty() ||
      Word.find('\0') != std::string::npos || Replacement.find('\0') != std::string::npos) {
    return false;
  }
  std::int32_t Value = 0;
  int Index = 0;
  if (FindWord('*', Word, Value, Index)) {
    return false;
  }
  std::string Record(1, Kind);
  Record += Word;
  Record.push_back('\0');
  if (Kind == 'A') {
    Record += Replacement;
    Record.push_back('\0');
  }
  // The offset points at the word, one past the kind letter, and must be taken before AppendBuffer
  // moves FUsed. With FUsed at 100, teh replaced by the gets offset 101, its replacement starts at
  // 105 and FUsed becomes 109.
  const auto Offset = static_cast<std::int32_t>(FUsed + 1);
  AppendBuffer(Record);
  ++FWordCount;
  AddHash(Word, Offset);
  // Tested after AddHash: if the table grew, the lists are rebuilt later and find the word there.
  if (FIndexValid) {
    FIndex[KindIndex(Kind)].push_back(Offset);
  }
  return true;
}

bool TCustomDictionary::RemoveWord(char Kind, const std::string& Word) {
  std::int32_t Value = 0;
  int Index = 0;
  if (!FindWord(Kind, Word, Value, Index)) {
    return false;
  }
  // Marked -1, not 0, because a 0 would cut off words whose probing went past this slot. The
  // record itself stays in the area and is saved with it.
  FTable[static_cast<std::size_t>(Index)] = -1;
  --FWordCount;
  FIndexValid = false;
  return true;
}

void TCustomDictionary::AddToIndexList(std::int32_t Offset) {
  const int K = KindIndex(FArea[static_cast<std::size_t>(Offset - 1)]);
  if (K >= 0) {
    FIndex[K].push_back(Offset);
  }
}

void TCustomDictionary::SetupIndexLists() {
  if (!EnsureLoaded()) {
    return;
  }
  for (int K = 0; K < 3; ++K) {
    FIndex[K].clear();
    // FCounts serves only as a size hint here; the table decides what gets listed. The extra 256
    // leave room for words added later.
    FIndex[K].reserve(static_cast<std::size_t>(std::max(0, FCounts[K])) + 256);
  }
  for (auto Slot : FTable) {
    if (Slot > 0) {
      AddToIndexList(Slot);
    }
  }
  FIndexValid = true;
}

// Counts the list, not FCounts. If the dictionary can't be loaded, the list is empty and the
// result is 0.
int TCustomDictionary::ReadIgnoreCount() {
  if (!FIndexValid) {
    SetupIndexLists();
  }
  return static_cast<int>(FIndex[kiIgnore].size());
}

int TCustomDictionary::ReadExcludeCount() {
  if (!FIndexValid) {
    SetupIndexLists();
  }
  return static_cast<int>(FIndex[kiExclude].size());
}

int TCustomDictionary::ReadAutoCorrectCount() {
  if (!FIndexValid) {
    SetupIndexLists();
  }
  return static_cast<int>(FIndex[kiAutoCorrect].size());
}

// Numbers follow the table's order and hold only until a removal or a growth of the table, so
// don't keep them across changes. A number out of range gives an empty string.
std::string TCustomDictionary::IndexedWord(TKindIndex Kind, int Index) {
  if (!FIndexValid) {
    SetupIndexLists();
  }
  if (Index < 0 || Index >= static_cast<int>(FIndex[Kind].size())) {
    return std::string();
  }
  return StringFromStreamPos(FIndex[Kind][static_cast<std::size_t>(Index)]);
}

std::string TCustomDictionary::GetIgnoreWord(int Index) { return IndexedWord(kiIgnore, Index); }
std::string TCustomDictionary::GetExcludeWord(int Index) { return IndexedWord(kiExclude, Index); }

std::string TCustomDictionary::GetAutoCorrectWord(int Index, std::string& Replacement) {
  const std::string Word = IndexedWord(kiAutoCorrect, Index);
  Replacement.clear();
  if (!Word.empty()) {
    const auto Offset = FIndex[kiAutoCorrect][static_cast<std::size_t>(Index)];
    // Skips the word and its closing zero to reach the replacement.
    Replacement = StringFromStreamPos(Offset + static_cast<std::int32_t>(Word.size()) + 1);
  }
  return Word;
}

bool TCustomDictionary::IgnoreExists(const std::string& Word) {
  std::int32_t Value = 0;
  int Index = 0;
  return FindWord('I', Word, Value, Index);
}

bool TCustomDictionary::ExcludeExists(const std::string& Word) {
  std::int32_t Value = 0;
  int Index = 0;
  return FindWord('E', Word, Value, Index);
}

// Leaves Replacement untouched when the word isn't found, unlike GetAutoCorrectWord, which clears
// it.
bool TCustomDictionary::AutoCorrectExists(const std::string& Word, std::string& Replacement) {
  std::int32_t Value = 0;
  int Index = 0;
  if (!FindWord('A', Word, Value, Index)) {
    return false;
  }
  Replacement = StringFromStreamPos(Value + static_cast<std::int32_t>(Word.size()) + 1);
  return true;
}

bool TCustomDictionary::AddIgnore(const std::string& Word) {
  if (!AddWord('I', Word, std::string())) {
    return false;
  }
  if (FTracking) {
    FAdded[kiIgnore].push_back(Word);
  }
  FModified = true;
  ++FCounts[kiIgnore];
  return true;
}

bool TCustomDictionary::AddExclude(const std::string& Word) {
  if (!AddWord('E', Word, std::string())) {
    return false;
  }
  if (FTracking) {
    FAdded[kiExclude].push_back(Word);
  }
  FModified = true;
  ++FCounts[kiExclude];
  return true;
}

bool TCustomDictionary::AddAutoCorrect(const std::string& Word, const std::string& Replacement) {
  if (!AddWord('A', Word, Replacement)) {
    return false;
  }
  if (FTracking) {
    FAdded[kiAutoCorrect].push_back(Word);
    // Kept in step with FAdded[kiAutoCorrect]: Save pairs the two by position.
    FAddedReplacements.push_back(Replacement);
  }
  FModified = true;
  ++FCounts[kiAutoCorrect];
  return true;
}

bool TCustomDictionary::RemoveIgnore(const std::string& Word) {
  if (!RemoveWord('I', Word)) {
    return false;
  }
  if (FTracking) {
    FRemoved[kiIgnore].push_back(Word);
  }
  FModified = true;
  --FCounts[kiIgnore];
  return true;
}

bool TCustomDictionary::RemoveExclude(const std::string& Word) {
  if (!RemoveWord('E', Word)) {
    return false;
  }
  if (FTracking) {
    FRemoved[kiExclude].push_back(Word);
  }
  FModified = true;
  --FCounts[kiExclude];
  return true;
}

bool TCustomDictionary::RemoveAutoCorrect(const std::string& Word) {
  if (!RemoveWord('A', Word)) {
    return false;
  }
  if (FTracking) {
    FRemoved[kiAutoCorrect].push_back(Word);
  }
  FModified = true;
  --FCounts[kiAutoCorrect];
  return true;
}

void TCustomDictionary::RemoveAll() {
  if (!EnsureLoaded()) {
    return;
  }
  const bool Modified = FModified;
  Clear();
  FModified = Modified;
}

std::unique_ptr<TCustomDictionary> TCustomDictionary::CreateInstance() const {
  return std::make_unique<TCustomDictionary>();
}

void TCustomDictionary::Save() {
  if (FModified && !FFilename.empty() && !FDamaged && (!Exists(FFilename) || IsCustomDictionary(FFilename))) {
    TDictionaryStamp Present = GetDictionaryStamp(FFilename);
    if (!Present.Exists) {
      // A missing file counts as unchanged, so the whole dictionary is written anew.
      Present = FStamp;
    }
    if (Present == FStamp) {
      SaveDictionary(FFilename);
    } else {
      // Another program saved the file since it was loaded: replay this instance's changes onto its contents.
      auto Other = CreateInstance();
      // Other loads the file at its first addition or removal. Words it already has, or no longer
      // has, are simply refused during the replay.
      Other->WriteFilename(FFilename);
      for (const auto& W : FAdded[kiIgnore]) {
        Other->AddIgnore(W);
      }
      for (const auto& W : FAdded[kiExclude]) {
        Other->AddExclude(W);
      }
      for (std::size_t I = 0; I < FAdded[kiAutoCorrect].size(); ++I) {
        Other->AddAutoCorrect(FAdded[kiAutoCorrect][I], I < FAddedReplacements.size() ? FAddedReplacements[I] : "");
      }
      for (const auto& W : FRemoved[kiIgnore]) {
        Other->RemoveIgnore(W);
      }
      for (const auto& W : FRemoved[kiExclude]) {
        Other->RemoveExclude(W);
      }
      for (const auto& W : FRemoved[kiAutoCorrect]) {
        Other->RemoveAutoCorrect(W);
      }
      // Other took its own stamp when it loaded, so this writes directly unless the file has
      // changed yet again.
      Other->Save();
    }
  }
  FModified = false;
  // The log starts over, so a later replay holds only changes made after this save.
  for (int K = 0; K < 3; ++K) {
    FAdded[K].clear();
    FRemoved[K].clear();
  }
  FAddedReplacements.clear();
}

// Writes a copy: FFilename, FModified and the log stay as they are. It loads first, as otherwise
// an unloaded dictionary would be written empty.
void TCustomDictionary::SaveAs(const std::string& Name) {
  if (EnsureLoaded()) {
    SaveDictionary(Name);
  }
}

// Writes the layout that LoadDictionary reads; the table size comes fifth, at offset 16 after the
// head. Only the used part of the area is written. A slot of -1 goes out as 0xFFFFFFFF and is cast
// back on loading.
bool TCustomDictionary::SaveDictionary(const std::string& Name) {
  std::string Bytes(AduFormat::Banner);
  Bytes.push_back('\0');
  Bytes.push_back('\x1A');
  for (int K = 0; K < 3; ++K) {
    PutLE32(Bytes, static_cast<std::uint32_t>(FCounts[K]));
  }
  PutLE32(Bytes, static_cast<std::uint32_t>(FWordCount));
  PutLE32(Bytes, static_cast<std::uint32_t>(FTable.size()));
  for (auto Slot : FTable) {
    PutLE32(Bytes, static_cast<std::uint32_t>(Slot));
  }
  PutLE32(Bytes, static_cast<std::uint32_t>(FUsed));
  Bytes.append(FArea.data(), FUsed);

  // Write beside the file and rename it over the old one, so that a failed write never loses the old file.
  // The file beside it is made new with a unique name: nothing already there is written through.
  std::string Temp = Name + ".saving~XXXXXX";
  const int Fd = CreateUniqueFile(Temp);
  if (Fd >= 0) {
    struct stat Old {};
    // After the rename the new file's own mode counts, so the old file's permission bits are
    // copied to it first.
    if (::stat(Name.c_str(), &Old) == 0) {
      ::fchmod(Fd, Old.st_mode & 07777);
    } else {
      // The mask can be read only by setting it, so it is put back at once. A new file gets the
      // mode a plain open would give: 0644 with a mask of 022.
      const mode_t Mask = ::umask(0);
      ::umask(Mask);
      ::fchmod(Fd, 0666 & ~Mask);
    }
    // The data must be on disk before the rename; otherwise a crash could leave the name on an
    // incomplete file.
    const bool Ok = WriteAll(Fd, Bytes) && ::fsync(Fd) == 0;
    ::close(Fd);
    if (Ok && ::rename(Temp.c_str(), Name.c_str()) == 0) {
      return true;
    }
    // The old file stays as it was.
    ::unlink(Temp.c_str());
    return false;
  }
  // The folder takes no new file (read-only folder): write the file in place.
  const int InPlace = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (InPlace < 0) {
    return false;
  }
  // The file is opened without truncation, so a longer old one is cut afterwards: 700 new bytes
  // over 900 leave 200 to remove.
  const bool Ok = WriteAll(InPlace, Bytes) && ::ftruncate(InPlace, static_cast<off_t>(Bytes.size())) == 0;
  ::close(InPlace);
  return Ok;
}
