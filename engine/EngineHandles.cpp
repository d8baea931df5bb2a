// Properties of the engine's handles: what jobs, results and configurations give and take by identifier.
#include "engine/EngineHandles.h"

#include "engine/EngineState.h"
#include "engine/EngineTexts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <string>

namespace zubengine {

namespace {

// Line blocks from this size on are mapped on their own, in steps of this size.
constexpr std::size_t MappedLines = std::size_t{1} << 20;

template <class V>
bool InRange(ZUBInt I, const V& Items) {
  return I >= 0 && I < static_cast<ZUBInt>(Items.size());
}

// Messages are numbered from 1.
const TMessage* MessageAt(const TResult& R, ZUBInt Number) {
  // With three messages, Number 3 gives index 2, while 0 and 4 give null. The test has to come
  // before the subtraction below, which would wrap for 0.
  if (Number < 1 || Number > static_cast<ZUBInt>(R.Messages.size())) {
    return nullptr;
  }
  return &R.Messages[static_cast<std::size_t>(Number - 1)];
}

// Null for an index out of range; otherwise the pointer is into the stored string, so it lasts
// only until that string changes or goes.
const char* ItemAt(const std::vector<std::string>& Items, ZUBInt I) {
  return InRange(I, Items) ? Items[static_cast<std::size_t>(I)].c_str() : nullptr;
}

const char* ItemAt(const TTextList& Items, ZUBInt I) {
  return InRange(I, Items) ? Items[static_cast<std::size_t>(I)] : nullptr;
}

bool IsConfigFlagWord(ZUBInt Id) {
  return Id >= ZUB_CONFIG_FLAG_WORD_FIRST && Id <= ZUB_CONFIG_FLAG_WORD_LAST;
}

// Program flags are addressed by number, not by mask as in Apply and Tested. FlagOf and SetFlagOf
// test the number here before it becomes an index; 0 is not a flag.
bool IsProgramFlag(ZUBInt Bit) { return Bit > 0 && Bit < ZUB_PROGRAM_FLAG_LIMIT; }

// Bit is a mask and may hold several bits, which are all set or all cleared together. With Word 5
// and Bit 6, a nonzero Value gives 7 and a zero Value gives 1.
std::uint32_t Apply(std::uint32_t Word, ZUBInt Bit, ZUBInt Value) {
  const auto Mask = static_cast<std::uint32_t>(Bit);
  return Value ? (Word | Mask) : (Word & ~Mask);
}

// With several bits in the mask, one of them being set is enough for 1.
ZUBInt Tested(std::uint32_t Word, ZUBInt Bit) { return (Word & static_cast<std::uint32_t>(Bit)) ? 1 : 0; }

// Ok is only ever cleared here, so the caller sets it to true first. The same holds for the other
// helpers that take Ok.
ZUBInt ResultInteger(const TResult& R, ZUBInt Id, bool& Ok) {
  switch (Id) {
    case ZUB_RESULT_ERRORS: return R.Errors;
    case ZUB_RESULT_WARNINGS: return R.Warnings;
    case ZUB_RESULT_NEW_TEXT_LINES: return static_cast<ZUBInt>(R.NewText.size());
    case ZUB_RESULT_MESSAGES: return static_cast<ZUBInt>(R.Messages.size());
    case ZUB_RESULT_STRUCTURE_LINES: return static_cast<ZUBInt>(R.Structure.size());
    case ZUB_RESULT_STRUCTURE_OPTION: return R.StructureOption;
    case ZUB_RESULT_TAG_STATS: return static_cast<ZUBInt>(R.TagStats.size());
    case ZUB_RESULT_PLAIN_MESSAGES: return R.Plain;
    case ZUB_RESULT_COMMENTS: return R.Comments;
    case ZUB_RESULT_MISSPELLINGS: return R.Misspellings;
    case ZUB_RESULT_QUOTED_VALUES: return R.Quoted;
    default: Ok = false; return -1;
  }
}

// Ok is needed beside the returned value: a job's ConfigIndex starts as -1, the same number that
// an unknown identifier returns.
ZUBInt JobInteger(const TJob& J, ZUBInt Id, bool& Ok) {
  switch (Id) {
    case ZUB_JOB_SOURCE: return J.Source;
    case ZUB_JOB_KIND: return J.JobKind;
    // Reading this identifier gives the number of lines held; writing it through SetIntegerOf
    // empties them.
    case ZUB_JOB_TEXT_START: return static_cast<ZUBInt>(J.Lines.size());
    case ZUB_JOB_CONFIGURATION: return J.ConfigIndex;
    default: Ok = false; return -1;
  }
}

ZUBInt ConfigInteger(const TEngineConfig& C, ZUBInt Id, bool& Ok) {
  switch (Id) {
    case ZUB_CONFIG_PROXY_FLAGS: return C.ProxyFlags;
    case ZUB_CONFIG_CONFIGURATION_COUNT: return static_cast<ZUBInt>(C.Configurations.size());
    case ZUB_CONFIG_LINK_CHECK_MENU: return C.LinkCheckOnlyMenu;
    case ZUB_CONFIG_MESSAGE_IDS: return C.MessageIdsInUse;
    default: Ok = false; return -1;
  }
}

ZUBInt MessageInteger(const TMessage& M, ZUBInt Id, bool& Ok) {
  switch (Id) {
    case ZUB_MSG_TYPE: return M.Type;
    case ZUB_MSG_LINE: return M.Line;
    case ZUB_MSG_CHAR: return M.Char;
    case ZUB_MSG_LENGTH: return M.Length;
    case ZUB_MSG_FLAG1: return M.Flag1;
    case ZUB_MSG_KIND: return M.Kind;
    case ZUB_MSG_FLAG2: return M.Flag2;
    case ZUB_MSG_ID: return M.Id;
    default: Ok = false; return -1;
  }
}

ZUBInt ResultIndexedInteger(const TResult& R, ZUBInt Id, ZUBInt I, bool& Ok) {
  switch (Id) {
    case ZUB_TAG_OPENED:
    case ZUB_TAG_CLOSED:
    case ZUB_TAG_USED: {
      if (!InRange(I, R.TagStats)) {
        break;
      }
      const TTagStat& S = R.TagStats[static_cast<std::size_t>(I)];
      return Id == ZUB_TAG_OPENED ? S.Opened : Id == ZUB_TAG_CLOSED ? S.Closed : S.Used;
    }
    case ZUB_LIST_SIZE:
      if (!InRange(I, R.Lists)) {
        break;
      }
      return static_cast<ZUBInt>(R.Lists[static_cast<std::size_t>(I)].Items.size());
    case ZUB_STRUCTURE_LINE:
    case ZUB_STRUCTURE_CHAR: {
      if (!InRange(I, R.Structure)) {
        break;
      }
      const auto At = static_cast<std::size_t>(I);
      return Id == ZUB_STRUCTURE_LINE ? R.Structure.Line(At) : R.Structure.Column(At);
    }
    default:
      // Identifiers not listed above are tried as message properties: MessageAt checks the number,
      // then MessageInteger decides whether the identifier applies.
      if (const TMessage* M = MessageAt(R, I)) {
        return MessageInteger(*M, Id, Ok);
      }
      break;
  }
  Ok = false;
  return -1;
}

const char* ConfigString(TConfigHandle& C, ZUBInt Id) {
  const TEngineConfig& K = C.Config;
  switch (Id) {
    case ZUB_CONFIG_FILE_NAME:
    case ZUB_CONFIG_LOADED_FILE_NAME:
      // The name is kept in the handle so that the returned pointer outlives this call. Asking for
      // either file name again assigns the same string anew, which can end the earlier pointer.
      C.FileNameText = K.FileName.empty() ? DefaultConfigFileName() : K.FileName;
      return C.FileNameText.c_str();
    case ZUB_CONFIG_PROXY_HOST: return K.ProxyHost.c_str();
    case ZUB_CONFIG_PROXY_PORT: return K.ProxyPort.c_str();
    case ZUB_CONFIG_PROXY_USER: return K.ProxyUser.c_str();
    case ZUB_CONFIG_PROXY_PASSWORD: return K.ProxyPassword.c_str();
    case ZUB_CONFIG_LOG_FILE: return K.LogFile.c_str();
    case ZUB_CONFIG_LOAD_REPORT: return C.LoadReport.c_str();
    default: return nullptr;
  }
}

const char* ResultIndexedString(TResult& R, ZUBInt Id, ZUBInt I) {
  switch (Id) {
    case ZUB_RESULT_NEW_TEXT_LINE: return ItemAt(R.NewText, I);
    case ZUB_MSG_TEXT:
    case ZUB_MSG_CATEGORY: {
      const TMessage* M = MessageAt(R, I);
      if (!M) {
        return nullptr;
      }
      return Id == ZUB_MSG_TEXT ? M->Text.c_str() : M->Category.c_str();
    }
    case ZUB_RESULT_STRUCTURE_LINE:
      return InRange(I, R.Structure) ? R.Structure.Text(static_cast<std::size_t>(I)) : nullptr;
    case ZUB_RESULT_TAG_NAME:
      return InRange(I, R.TagStats) ? R.TagStats[static_cast<std::size_t>(I)].Name.c_str() : nullptr;
    case ZUB_RESULT_REPORT_LINE:
      // The report has to exist before ItemAt checks the index against its lines. This is why the
      // result is taken as non-const.
      MakeReport(R);
      return ItemAt(R.Report, I);
    default: return nullptr;
  }
}

}  // namespace

// The lines go in through Add, so they end up in memory of their own even if the object was lying
// in the shared block.
void TJobLines::Assign(const std::vector<std::string>& Lines) {
  clear();
  for (const std::string& L : Lines) {
    Add(L);
  }
}

namespace {

// Rounds up to whole megabytes: 1 byte becomes 1048576, exactly 1048576 stays, and 1048577 becomes
// 2097152. Zero stays zero.
std::size_t WholeSteps(std::size_t Bytes) { return (Bytes + MappedLines - 1) / MappedLines * MappedLines; }

}  // namespace

// Makes room for Bytes more after Size, trying in turn to extend the shared block, to enter it, to
// reallocate a small block and to map a large one. A failed allocation throws before Data is
// replaced, and Append records the new start only afterwards, so the lines already held stay as
// they were.
void TJobLines::Grow(std::size_t Bytes, bool Share) {
  TCheckerClient& Checker = Engine().Checker;
  // Remembered so that leaving the block or changing its tenant later goes through Host and needs
  // no call to Engine().
  Host = &Checker;
  // Without the checker's lock (a job runs on another thread) the lines stay in memory of their own: while a job
  // runs so, its own lines are the block's only tenant.
  Share = Share && CheckerHere();
  ZUBQ_ASSERT(!Shared || CheckerHere());
  if (Shared) {
    // A megabyte more of the shared block at a time (its memory taken as it is asked for).
    const std::size_t Wanted = WholeSteps(Size + Bytes);
    if (char* Block = Checker.LetShared(*this, Wanted)) {
      // Data is taken from the answer again because the block may start elsewhere once it has
      // grown.
      Data = Block;
      Room = Wanted;
      return;
    }
    // The block cannot grow: the lines go on in memory of their own.
    if (!MoveOut()) {
      throw std::bad_alloc();
    }
    Checker.LeaveShared(*this);
    // Moving out a large text rounds its room up to whole megabytes, so the remainder may already
    // be enough. A smaller text gets room for just its own bytes and normally goes on to grow
    // below.
    if (Room - Size >= Bytes) {
      return;
    }
  }
  // At least doubled, so that a page handed over line by line is moved a few times only.
  std::size_t NewRoom = std::max({Size + Bytes, Room * 2, std::size_t{4096}});
  // Past a megabyte the lines go on in the shared block (its tenant moving out); from the start while it is free.
  if (Share && !Mapped && (NewRoom >= MappedLines || Checker.SharedFree())) {
    // The block is asked for what is needed now, not for the doubled NewRoom. With Size and Room
    // 600000 and Bytes 100, NewRoom is 1200000, which passes the megabyte, but Wanted is 1048576.
    const std::size_t Wanted = WholeSteps(Size + Bytes);
    if (char* Block = Checker.LetShared(*this, Wanted)) {
      if (Size > 0) {
        std::memcpy(Block, Data, Size);
        // In memory of their own the lines end with NUL, in the shared block with LF, so the
        // copied ends are rewritten.
        EndLinesWith(Block, '\n');
      }
      // Mapped is false on this path, so Data is null or came from the heap, and std::free suits
      // both.
      std::free(Data);
      Data = Block;
      Room = Wanted;
      Shared = true;
      return;
    }
  }
  if (NewRoom < MappedLines) {
    // A mapped block holds at least a megabyte and NewRoom is at least twice Room, so a block
    // reaching this branch is not mapped. With Data null, realloc allocates afresh; when it fails,
    // the old block stays valid.
    char* Grown = static_cast<char*>(std::realloc(Data, NewRoom));
    if (Grown == nullptr) {
      throw std::bad_alloc();
    }
    Data = Grown;
    Room = NewRoom;
    return;
  }
  NewRoom = WholeSteps(NewRoom);
  void* Grown = MAP_FAILED;
  if (Mapped) {
    // Moves the existing pages and releases the old range itself, so nothing is copied or unmapped
    // here.
    Grown = ::mremap(Data, Room, NewRoom, MREMAP_MAYMOVE);
  } else {
    Grown = ::mmap(nullptr, NewRoom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // First step from the heap to a mapping: the text is copied once, and the heap block is freed
    // only after the mapping is known to have succeeded.
    if (Grown != MAP_FAILED && Size > 0) {
      std::memcpy(Grown, Data, Size);
    }
  }
  if (Grown == MAP_FAILED) {
    throw std::bad_alloc();
  }
  if (!Mapped) {
    std::free(Data);
  }
  Data = static_cast<char*>(Grown);
  Mapped = true;
  Room = NewRoom;
}

// Changes only where the lines lie, not what they say, which is why a const reader such as c_str
// may call it. On failure nothing has changed and the lines are still in the block. On success the
// caller must still give up the tenancy.
bool TJobLines::MoveOut() const noexcept {
  const bool Large = Size >= MappedLines;
  // Asks for at least one byte, since malloc(0) may return null and would then look like a
  // failure.
  const std::size_t NewRoom = Large ? WholeSteps(Size) : std::max(Size, std::size_t{1});
  char* Own = nullptr;
  if (Large) {
    void* P = ::mmap(nullptr, NewRoom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    Own = P == MAP_FAILED ? nullptr : static_cast<char*>(P);
  } else {
    Own = static_cast<char*>(std::malloc(NewRoom));
  }
  if (Own == nullptr) {
    return false;
  }
  if (Size > 0) {
    std::memcpy(Own, Data, Size);
  }
  Data = Own;
  Room = NewRoom;
  // Keeps Mapped in step with how the memory was obtained, since Grow, clear and Free choose
  // realloc, mremap, munmap or free by it.
  Mapped = Large;
  Shared = false;
  EndLinesWith(Data, '\0');
  return true;
}

void TJobLines::KeepOwn() {
  // With no text there is nothing to copy: the pointer into the block is dropped without freeing
  // it, and the next Append grows from nothing.
  if (Size == 0) {
    Data = nullptr;
    Room = 0;
    Shared = false;
  } else if (!MoveOut()) {
    throw std::bad_alloc();
  }
  // Called last, when Data no longer points into the block.
  Host->LeaveShared(*this);
}

bool TJobLines::MoveOutOfShared() noexcept { return !Shared || MoveOut(); }

// Drops the lines without copying them. Data is not freed, because the block's memory is not this
// object's, and Starts is emptied so that no line refers to text that is gone.
void TJobLines::LoseShared() noexcept {
  if (Shared) {
    Data = nullptr;
    Room = Size = 0;
    Shared = false;
    Starts.clear();
  }
}

void TJobLines::Swap(TJobLines& Other) noexcept {
  std::swap(Data, Other.Data);
  std::swap(Mapped, Other.Mapped);
  std::swap(Shared, Other.Shared);
  std::swap(Size, Other.Size);
  std::swap(Room, Other.Room);
  std::swap(Host, Other.Host);
  Starts.swap(Other.Starts);
  // The shared block's tenant is the object that now holds its lines.
  if (Shared) {
    // The flags have been swapped already, so Shared being set here means that Other was the
    // tenant until now. The block has one tenant at a time, so at most one of the two branches
    // applies.
    Host->ChangeTenant(Other, *this);
  } else if (Other.Shared) {
    Other.Host->ChangeTenant(*this, Other);
  }
}

// The end of a line is the byte before the next line's start. For "ab" and "c", Starts is 0 and 3
// and Size is 5, so bytes 2 and 4 are written. Text may be a copy of the lines as well as Data
// itself.
void TJobLines::EndLinesWith(char* Text, char End) const {
  for (std::size_t I = 1; I < Starts.size(); ++I) {
    Text[Starts[I] - 1] = End;
  }
  if (Size > 0) {
    Text[Size - 1] = End;
  }
}

const char* TJobLines::c_str(std::size_t I) const {
  if (Shared) {
    // A line handed out stays where it is: the lines move out of the block, which the next job writes.
    if (!MoveOut()) {
      throw std::bad_alloc();
    }
    Host->LeaveShared(*this);
  }
  return Data + Starts[I];
}

void TJobLines::clear() {
  if (Mapped && !Shared) {
    ::munmap(Data, Room);
    Data = nullptr;
    Mapped = false;
    // With no room left on record, the next Append calls Grow and does not write through the
    // pointer just dropped.
    Room = 0;
  }
  Size = 0;
  Starts.clear();
}

// Gives the memory back the way it was obtained: the shared block by ending the tenancy, a mapping
// by munmap, a heap block by free, which accepts null.
void TJobLines::Free() {
  if (Shared) {
    Host->LeaveShared(*this);
  } else if (Mapped) {
    ::munmap(Data, Room);
  } else {
    std::free(Data);
  }
  Data = nullptr;
  Mapped = Shared = false;
  Room = Size = 0;
}

void TJobLines::JoinInto(std::string& Out) const {
  // Resizing first also empties Out when there are no lines, since the overload called next
  // returns at once for a Size of zero.
  Out.resize(Size);
  JoinInto(Out.data());
}

void TJobLines::JoinInto(char* Out) const {
  // A line's text holds no NUL: the NULs (or in the shared block, the LFs) just before each next start and at the
  // end are exactly the ends of the lines.
  if (Size == 0 || (Shared && Out == Data)) {
    return;
  }
  // Another tenant's lines in the shared block move out before they are written over.
  if (!Engine().Checker.VacateSharedFor(Out, this)) {
    throw std::bad_alloc();
  }
  // The block is copied whole and only the ends are changed afterwards: "ab", NUL, "c", NUL
  // becomes "ab", LF, "c", LF. Lines copied from the shared block have their LFs already.
  std::memcpy(Out, Data, Size);
  if (!Shared) {
    EndLinesWith(Out, '\n');
  }
}

// A range test, so it depends on the job kinds being numbered without a break between these two.
bool ValidJobKind(ZUBInt Kind) { return Kind >= ZUB_JOB_LOWER_CASE && Kind <= ZUB_JOB_QUOTE_VALUES; }

// The handle's kind selects the set of identifiers. Once a kind matches, its helper's answer is
// final; a handle of none of the three kinds gives -1 with Ok false.
ZUBInt IntegerOf(ZUBInt H, ZUBInt Id, bool& Ok) {
  Ok = true;
  if (auto* R = Find<TResult>(H)) {
    return ResultInteger(*R, Id, Ok);
  }
  if (auto* J = Find<TJob>(H)) {
    return JobInteger(*J, Id, Ok);
  }
  if (auto* C = Find<TConfigHandle>(H)) {
    return ConfigInteger(C->Config, Id, Ok);
  }
  Ok = false;
  return -1;
}

ZUBInt IndexedIntegerOf(ZUBInt H, ZUBInt Id, ZUBInt I, bool& Ok) {
  Ok = true;
  if (auto* R = Find<TResult>(H)) {
    return ResultIndexedInteger(*R, Id, I, Ok);
  }
  if (auto* C = Find<TConfigHandle>(H)) {
    if ((Id == ZUB_CONFIG_MESSAGE_TYPE || Id == ZUB_CONFIG_MESSAGE_ENABLED) && I >= 1) {
      const auto It = C->Config.MessageSettings.find(I);
      // A message without a setting reads as a default TMessageSetting. It is looked up with find,
      // so that reading adds no entry to the configuration.
      const TMessageSetting S = It == C->Config.MessageSettings.end() ? TMessageSetting{} : It->second;
      return Id == ZUB_CONFIG_MESSAGE_TYPE ? S.Type : S.Enabled;
    }
  }
  Ok = false;
  return -1;
}

const char* StringOf(ZUBInt H, ZUBInt Id) {
  if (auto* C = Find<TConfigHandle>(H)) {
    return ConfigString(*C, Id);
  }
  if (auto* J = Find<TJob>(H)) {
    return Id == ZUB_JOB_NAME ? J->Name.c_str() : nullptr;
  }
  return nullptr;
}

const char* IndexedStringOf(ZUBInt H, ZUBInt Id, ZUBInt I) {
  if (auto* R = Find<TResult>(H)) {
    return ResultIndexedString(*R, Id, I);
  }
  if (auto* J = Find<TJob>(H)) {
    return Id == ZUB_JOB_INPUT_LINE && I >= 0 && static_cast<std::size_t>(I) < J->Lines.size()
               ? J->Lines.c_str(static_cast<std::size_t>(I))
               : nullptr;
  }
  if (auto* C = Find<TConfigHandle>(H)) {
    if (Id != ZUB_CONFIG_CONFIGURATION_NAME || I < 0 || I >= static_cast<ZUBInt>(C->Config.Configurations.size())) {
      return nullptr;
    }
    return C->Config.Configurations[static_cast<std::size_t>(I)].Name.c_str();
  }
  return nullptr;
}

// Answers 1 or 0, or -1 when the identifier or program flag number does not apply. Bit is a flag
// number for ZUB_CONFIG_PROGRAM_FLAGS and a mask for the flag words.
ZUBInt FlagOf(ZUBInt H, ZUBInt Id, ZUBInt Bit) {
  if (auto* C = Find<TConfigHandle>(H)) {
    if (Id == ZUB_CONFIG_PROGRAM_FLAGS) {
      if (!IsProgramFlag(Bit)) {
        return -1;
      }
      return C->Config.ProgramFlags.test(static_cast<std::size_t>(Bit)) ? 1 : 0;
    }
    return IsConfigFlagWord(Id) ? Tested(C->Config.Flags(Id), Bit) : -1;
  }
  if (auto* J = Find<TJob>(H)) {
    return Id == ZUB_JOB_FLAGS ? Tested(J->Flags, Bit) : -1;
  }
  if (auto* R = Find<TResult>(H)) {
    if (Id == ZUB_RESULT_FLAGS) {
      return Tested(R->Flags, Bit);
    }
    if (Id == ZUB_RESULT_FLAGS2) {
      return Tested(R->Flags2, Bit);
    }
  }
  return -1;
}

// Flags can be set on configurations and jobs; a result's flags are only read, through FlagOf, so
// a result handle gives -1.
ZUBInt SetFlagOf(ZUBInt H, ZUBInt Id, ZUBInt Bit, ZUBInt Value) {
  if (auto* C = Find<TConfigHandle>(H)) {
    if (Id == ZUB_CONFIG_PROGRAM_FLAGS) {
      if (!IsProgramFlag(Bit)) {
        return -1;
      }
      C->Config.ProgramFlags.set(static_cast<std::size_t>(Bit), Value != 0);
    } else if (IsConfigFlagWord(Id)) {
      std::uint32_t& W = C->Config.FlagWords[Id];
      W = Apply(W, Bit, Value);
    } else {
      return -1;
    }
    // Reached only after a change was accepted, as the refused cases have returned. It is set even
    // when the flag already had that value.
    C->Config.Modified = true;
    return 0;
  }
  if (auto* J = Find<TJob>(H)) {
    if (Id != ZUB_JOB_FLAGS) {
      return -1;
    }
    J->Flags = Apply(J->Flags, Bit, Value);
    return 0;
  }
  return -1;
}

ZUBInt SetIntegerOf(ZUBInt H, ZUBInt Id, ZUBInt Value) {
  if (auto* J = Find<TJob>(H)) {
    switch (Id) {
      case ZUB_JOB_SOURCE:
        if (Value != ZUB_SOURCE_FILE && Value != ZUB_SOURCE_LINES) {
          return -1;
        }
        J->Source = Value;
        return 0;
      case ZUB_JOB_KIND:
        if (!ValidJobKind(Value)) {
          return -1;
        }
        J->JobKind = Value;
        return 0;
      // The value is ignored: writing this identifier just drops the lines collected so far.
      case ZUB_JOB_TEXT_START: J->Lines.clear(); return 0;
      // Stored without a range check; the index is resolved through ConfigurationFor when the job
      // runs.
      case ZUB_JOB_CONFIGURATION: J->ConfigIndex = Value; return 0;
      default: return -1;
    }
  }
  if (auto* R = Find<TResult>(H)) {
    if (Id != ZUB_RESULT_STRUCTURE_OPTION) {
      return -1;
    }
    R->StructureOption = Value;
    return 0;
  }
  if (auto* C = Find<TConfigHandle>(H)) {
    switch (Id) {
      case ZUB_CONFIG_PROXY_FLAGS: C->Config.ProxyFlags = Value; break;
      case ZUB_CONFIG_LINK_CHECK_MENU: C->Config.LinkCheckOnlyMenu = Value; break;
      case ZUB_CONFIG_MESSAGE_IDS: C->Config.MessageIdsInUse = Value; break;
      default: return -1;
    }
    C->Config.Modified = true;
    return 0;
  }
  return -1;
}

ZUBInt SetIndexedIntegerOf(ZUBInt H, ZUBInt Id, ZUBInt Index, ZUBInt Value) {
  if (auto* R = Find<TResult>(H)) {
    // Of a message's properties only its line can be written. The number is checked here, so the
    // subtraction below stays in range.
    if (Id != ZUB_MSG_LINE || !MessageAt(*R, Index)) {
      return -1;
    }
    R->Messages[static_cast<std::size_t>(Index - 1)].Line = Value;
    return 0;
  }
  if (auto* C = Find<TConfigHandle>(H)) {
    if ((Id != ZUB_CONFIG_MESSAGE_TYPE && Id != ZUB_CONFIG_MESSAGE_ENABLED) || Index < 1) {
      return -1;
    }
    // Checked before the entry is looked up below, since that lookup would leave a default entry
    // behind for a refused value. A stored type outside MsgError to MsgMessage is accepted up to
    // MsgEngineDefault, but ApplySettings then keeps the message's own type.
    if (Id == ZUB_CONFIG_MESSAGE_TYPE && (Value < MsgError || Value > MsgEngineDefault)) {
      return -1;
    }
    // Creates a default setting if the message had none, so writing one of the two properties
    // leaves the other at its default.
    TMessageSetting& S = C->Config.MessageSettings[Index];
    if (Id == ZUB_CONFIG_MESSAGE_TYPE) {
      S.Type = Value;
    } else {
      S.Enabled = Value != 0 ? 1 : 0;
    }
    C->Config.Modified = true;
    return 0;
  }
  return -1;
}

ZUBInt SetStringOf(ZUBInt H, ZUBInt Id, const char* Text) {
  if (auto* J = Find<TJob>(H)) {
    if (Id == ZUB_JOB_NAME) {
      J->Name = Text ? Text : "";
      return 0;
    }
    if (Id == ZUB_JOB_LINE) {
      const char* Line = Text ? Text : "";
      // AddTerminated copies the NUL along with the text, which strlen guarantees is there: "ab"
      // takes three bytes.
      J->Lines.AddTerminated(Line, std::strlen(Line));
      return 0;
    }
    return -1;
  }
  if (auto* C = Find<TConfigHandle>(H)) {
    TEngineConfig& K = C->Config;
    // The field is chosen first, so an unknown identifier returns before anything changes, and the
    // null check and the Modified mark are written once for the five of them.
    std::string* Field = nullptr;
    switch (Id) {
      case ZUB_CONFIG_PROXY_HOST: Field = &K.ProxyHost; break;
      case ZUB_CONFIG_PROXY_PORT: Field = &K.ProxyPort; break;
      case ZUB_CONFIG_PROXY_USER: Field = &K.ProxyUser; break;
      case ZUB_CONFIG_PROXY_PASSWORD: Field = &K.ProxyPassword; break;
      case ZUB_CONFIG_LOG_FILE: Field = &K.LogFile; break;
      default: return -1;
    }
    *Field = Text ? Text : "";
    K.Modified = true;
    return 0;
  }
  return -1;
}

// Adds to the lines the job already holds and does not replace them; ZUB_JOB_TEXT_START empties
// them. A Count of zero is accepted and adds nothing.
ZUBInt SetJobLines(const ZUBJobLines* Lines) {
  if (Lines == nullptr || Lines->Line == nullptr || Lines->Count < 0) {
    return -1;
  }
  auto* J = Find<TJob>(Lines->Job);
  if (!J) {
    return -1;
  }
  const auto Count = static_cast<std::size_t>(Lines->Count);
  if (Lines->Bytes > 0) {
    // Bytes is the size of the texts without their ends, so one byte a line is added: three lines
    // of ten bytes in all reserve 13. It only saves moves, as AddHandedOver still grows when the
    // room is too small.
    J->Lines.ReserveHandedOver(Count, Lines->Bytes + Count);
  }
  for (ZUBInt I = 0; I < Lines->Count; ++I) {
    std::size_t Length = 0;
    // The text is copied before the next call, so the callback may reuse one buffer for all its
    // lines.
    const char* Text = Lines->Line(Lines->Context, I, &Length);
    // A null text becomes an empty line and is not skipped, so the lines after it keep their
    // numbers.
    if (Text == nullptr) {
      Text = "";
      Length = 0;
    }
    // As a line handed over on its own: its text ends at its first zero byte.
    if (const void* Zero = std::memchr(Text, 0, Length)) {
      Length = static_cast<std::size_t>(static_cast<const char*>(Zero) - Text);
    }
    J->Lines.AddHandedOver(Text, Length);
  }
  return 0;
}

ZUBInt ListIndexOf(ZUBInt H, ZUBInt Id, const char* Name) {
  auto* R = Find<TResult>(H);
  if (!R || Id != ZUB_LIST_INDEX || !Name) {
    return -1;
  }
  for (std::size_t I = 0; I < R->Lists.size(); ++I) {
    // The whole name must match, case included; with two lists of the same name the first is
    // found.
    if (R->Lists[I].Name == Name) {
      return static_cast<ZUBInt>(I);
    }
  }
  return -1;
}

// List is an index as ListIndexOf returns it, and its -1 for a name not found gives null here.
// Both List and Index count from 0.
const char* ListItemOf(ZUBInt H, ZUBInt Id, ZUBInt List, ZUBInt Index) {
  auto* R = Find<TResult>(H);
  if (!R || Id != ZUB_LIST_ITEM || !InRange(List, R->Lists)) {
    return nullptr;
  }
  return ItemAt(R->Lists[static_cast<std::size_t>(List)].Items, Index);
}

}  // namespace zubengine
