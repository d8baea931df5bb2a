// The engine's handle objects (jobs, results, configurations) and the properties read and written through them.
#pragma once

#include "engine/CheckerClient.h"
#include "engine/EngineConfig.h"
#include "engine/EngineTypes.h"
#include "engine/ZubValidator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zubengine {

// What a handle stands for. Owned by the engine's handle table from creation until ZUBFreeHandle or unload. Each
// kind is one class, which names its kind as HandleKind.
struct THandleObject {
  explicit THandleObject(ZUBInt K) : Kind(K) {}
  virtual ~THandleObject() = default;
  THandleObject(const THandleObject&) = delete;
  THandleObject& operator=(const THandleObject&) = delete;
  ZUBInt Kind;
};

// The lines handed to a job, in one block (each line followed by a NUL, so that a line is handed back as it
// stands) with their starts: a large page costs no allocation per line. Adding a line may move the others. Lines
// handed over are written straight into the checker's shared block (while it has no other tenant, or once they
// pass a megabyte), each followed by LF there, so that a page to be checked as markup reaches the worker as it
// was written, neither copied nor joined again; they move into memory of their own (followed by NULs again) when
// the shared block is to hold something else, or when a line of them is handed out (so that the line stays where
// it is until the lines change or the job goes).
class TJobLines final : public TSharedTenant {
public:
  TJobLines() = default;
  ~TJobLines() { Free(); }
  TJobLines(TJobLines&& Other) noexcept { Swap(Other); }
  TJobLines& operator=(TJobLines&& Other) noexcept {
    TJobLines Taken(std::move(Other));
    Swap(Taken);
    return *this;
  }
  // Lines in the shared block move out of it first (only a block of its own changes hands).
  void Swap(TJobLines& Other) noexcept;
  // A line the engine keeps for itself (it reads the text elsewhere): these lines stay in memory of their own.
  void Add(std::string_view Line) {
    if (Shared) {
      KeepOwn();
    }
    char* At = Append(Line.size() + 1, false);
    std::memcpy(At, Line.data(), Line.size());
    At[Line.size()] = '\0';
  }
  // A line handed over, of Size bytes, whose NUL follows it (copied with it; in the shared block an LF stands for
  // the NUL).
  void AddTerminated(const char* Line, std::size_t LineSize) {
    char* At = Append(LineSize + 1, true);
    std::memcpy(At, Line, LineSize + 1);
    if (Shared) {
      At[LineSize] = '\n';
    }
  }
  // A line handed over, of Size bytes (no NUL needs to follow it).
  void AddHandedOver(const char* Line, std::size_t LineSize) {
    char* At = Append(LineSize + 1, true);
    std::memcpy(At, Line, LineSize);
    At[LineSize] = Shared ? '\n' : '\0';
  }
  // Room for Count more lines handed over, of Bytes bytes in all (their ends included), taken at once: in the
  // shared block as AddTerminated would take it, so that adding them moves none.
  void ReserveHandedOver(std::size_t Count, std::size_t Bytes) {
    Starts.reserve(Starts.size() + Count);
    if (Room - Size < Bytes) {
      Grow(Bytes, true);
    }
  }
  void Assign(const std::vector<std::string>& Lines);
  // Room for Count more lines of Bytes bytes in all (their NULs included) in memory of their own, so that adding
  // them moves none (a file's lines, whose size is known before they are added).
  void Reserve(std::size_t Count, std::size_t Bytes) {
    Starts.reserve(Starts.size() + Count);
    if (!Shared && Room - Size < Bytes) {
      Grow(Bytes, false);
    }
  }
  // No lines. The memory is kept for the next ones, or the shared block; a block of its own past a megabyte is
  // given back (the next lines go into the shared block as they pass a megabyte).
  void clear();
  std::size_t size() const { return Starts.size(); }
  // The memory held for the lines' texts (in the shared block: the part of it they may fill).
  std::size_t capacity() const { return Room; }
  // Line I, NUL-terminated; valid until the lines change or the object goes.
  const char* c_str(std::size_t I) const;
  std::string_view Line(std::size_t I) const {
    const std::size_t End = I + 1 < Starts.size() ? Starts[I + 1] : Size;
    return std::string_view(Data + Starts[I], End - Starts[I] - 1);
  }
  // The lines, each followed by LF, into Out (whose memory is reused).
  void JoinInto(std::string& Out) const;
  // The same into Out's first TextSize() bytes. Lines that lie in the shared block are joined there already:
  // nothing is done when Out is their start.
  void JoinInto(char* Out) const;
  std::size_t TextSize() const { return Size; }
  // True while the lines lie in the checker's shared block.
  bool InShared() const { return Shared; }

  bool MoveOutOfShared() noexcept override;
  void LoseShared() noexcept override;
  void SharedMoved(char* Start) noexcept override {
    if (Shared) {
      Data = Start;
    }
  }

private:
  // Room for a new line of Bytes bytes (its NUL included) at the end; where it goes. Share: the lines may go into
  // the shared block.
  char* Append(std::size_t Bytes, bool Share) {
    if (Room - Size < Bytes) {
      Grow(Bytes, Share);
    }
    Starts.push_back(Size);
    char* At = Data + Size;
    Size += Bytes;
    return At;
  }
  void Grow(std::size_t Bytes, bool Share);
  // The lines leave the shared block for memory of their own.
  void KeepOwn();
  // Moves the lines out of the shared block into memory of their own (the block's tenancy is left to the
  // caller); false without memory.
  bool MoveOut() const noexcept;
  // Ends each line with End (the last one too).
  void EndLinesWith(char* Text, char End) const;
  void Free();

  // From std::malloc while small; a large block is mapped on its own and grown by moving its pages (never by
  // copying them beside the old ones, which a heap's block of up to tens of megabytes would be), or lies in the
  // shared block. Where the lines lie is not part of their value: a const reader may move them.
  mutable char* Data = nullptr;
  mutable bool Mapped = false;
  mutable bool Shared = false;
  // The checker whose shared block the lines lie in (the engine's, reached without the engine, which may be going).
  TCheckerClient* Host = nullptr;
  std::size_t Size = 0;          // bytes in use
  mutable std::size_t Room = 0;  // bytes held
  std::vector<std::size_t> Starts;
};

struct TJob final : THandleObject {
  static constexpr ZUBInt HandleKind = ZUB_KIND_JOB;
  TJob() : THandleObject(HandleKind) {}
  ZUBInt JobKind = 0;
  ZUBInt Source = 0;               // ZUB_JOB_SOURCE
  ZUBInt ConfigIndex = -1;         // ZUB_JOB_CONFIGURATION
  std::uint32_t Flags = 0;         // ZUB_JOB_FLAGS
  std::string Name;                // ZUB_JOB_NAME
  TJobLines Lines;  // every ZUB_JOB_LINE text in order (a link check's are its window and message)
};

struct TResult final : THandleObject {
  static constexpr ZUBInt HandleKind = ZUB_KIND_RESULT;
  TResult() : THandleObject(HandleKind) {}
  std::vector<TMessage> Messages;
  ZUBInt Errors = 0;
  ZUBInt Warnings = 0;
  ZUBInt Plain = 0;
  ZUBInt Comments = 0;
  std::vector<std::string> NewText;
  std::uint32_t Flags = 0;   // ZUB_RESULT_FLAGS
  std::uint32_t Flags2 = 0;  // ZUB_RESULT_FLAGS2
  TStructure Structure;
  std::vector<TTagStat> TagStats;
  ZUBInt StructureOption = 0;
  std::vector<TNamedList> Lists;
  std::vector<std::string> Report;  // made when first asked for
  bool ReportMade = false;
  std::string Name;
  ZUBInt Quoted = 0;
  ZUBInt Misspellings = 0;
};

struct TConfigHandle final : THandleObject {
  static constexpr ZUBInt HandleKind = ZUB_KIND_CONFIGURATION;
  TConfigHandle() : THandleObject(HandleKind) {}
  TEngineConfig Config;
  // The configuration file's name as last handed out (the default name while none was loaded or saved).
  std::string FileNameText;
  // What the last load of a file left out (ZUB_CONFIG_LOAD_REPORT).
  std::string LoadReport;
};

// A handle's properties. Integers report whether the identifier applies (Ok); texts are null when it does not
// and otherwise stay valid until the handle is freed or the property changes.
ZUBInt IntegerOf(ZUBInt H, ZUBInt Id, bool& Ok);
ZUBInt IndexedIntegerOf(ZUBInt H, ZUBInt Id, ZUBInt Index, bool& Ok);
const char* StringOf(ZUBInt H, ZUBInt Id);
const char* IndexedStringOf(ZUBInt H, ZUBInt Id, ZUBInt Index);
ZUBInt FlagOf(ZUBInt H, ZUBInt Id, ZUBInt Bit);
ZUBInt SetFlagOf(ZUBInt H, ZUBInt Id, ZUBInt Bit, ZUBInt Value);
ZUBInt SetIntegerOf(ZUBInt H, ZUBInt Id, ZUBInt Value);
ZUBInt SetIndexedIntegerOf(ZUBInt H, ZUBInt Id, ZUBInt Index, ZUBInt Value);
ZUBInt SetStringOf(ZUBInt H, ZUBInt Id, const char* Text);
// The lines of a job handed over in one call (ZUB_JOB_LINES); -1 for a bad record or job.
ZUBInt SetJobLines(const ZUBJobLines* Lines);
// The index of a result's named list; -1 when there is none of that name.
ZUBInt ListIndexOf(ZUBInt H, ZUBInt Id, const char* Name);
const char* ListItemOf(ZUBInt H, ZUBInt Id, ZUBInt List, ZUBInt Index);

bool ValidJobKind(ZUBInt Kind);

}  // namespace zubengine
