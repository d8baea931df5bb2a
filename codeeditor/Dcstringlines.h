// The memo source's line store: the option and state enumerations of the text model, the record of one line, the
// array of line records behind a string list, and tracked positions.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/rtl/Sets.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Dcstring {

enum TStringsOption {
  soBackUnindents,
  soGroupUndo,
  soBeyondFileEnd,
  soForceCutCopy,
  soAutoIndent,
  soSmartTab,
  soFindTextAtCursor,
  soCreateBackups,
  soPersistentBlocks,
  soOverwriteBlocks,
  soLimitEOL,
  soUseTabCharacter,
  soCursorOnTabs,
  soOptimalFill,
  soSelectFoundText,
  soExcludeReadOnlyLines,
  soCursorAlwaysOnTabs,
  soUsePrevIndent,
  soRetainColumn
};
using TStringsOptions = TSet<TStringsOption, soRetainColumn>;
enum TBlockOption { bkStreamSel, bkBlockSel, bkNone, bkBoth };
enum TOutFormatType { ofWindows, ofMac, ofUnix };
enum TSelectionType { stNotSelected, stStreamSel, stBlockSel };
enum TWordSelectionType { wsWordOnly, wsWordWithSpace, wsUntilNextWord };
enum TStringItemState { isWasParsed, isReadOnly, isHidden, isExpanded, isCollapsed };
// The states of one line, one bit each: every line of the store keeps them.
class TStringItemStates {
public:
  void Include(TStringItemState V) { FBits = static_cast<Byte>(FBits | Bit(V)); }
  void Exclude(TStringItemState V) { FBits = static_cast<Byte>(FBits & ~Bit(V)); }
  bool Contains(TStringItemState V) const { return (FBits & Bit(V)) != 0; }
  bool Empty() const { return FBits == 0; }
  void Clear() { FBits = 0; }

private:
  static unsigned Bit(TStringItemState V) {
    return V >= isWasParsed && V <= isCollapsed ? 1u << static_cast<unsigned>(V) : 0u;
  }
  Byte FBits = 0;
};
enum TCollapseState { csCollapsed, csExpanded, csNone };
enum TMemoState {
  msPositionChanged,
  msEdited,
  msUndo,
  msBlockChanged,
  msInsState,
  msCountChanged,
  msModifiedChanged,
  msFoundRectChanged,
  msObjNameChanged,
  msNeedInvalidate,
  msParserChanged,
  msReadOnlyChanged
};
using TMemoStates = TSet<TMemoState, msReadOnlyChanged>;

// The options a new memo source has: back-unindents, grouped undo, forced cut and copy, auto-indent, smart tab,
// find at cursor, overwrite blocks (the value 635).
inline const TStringsOptions DefaultStringsOptions{soBackUnindents, soGroupUndo,        soForceCutCopy,   soAutoIndent,
                                                   soSmartTab,      soFindTextAtCursor, soOverwriteBlocks};

// Bytes kept beside a line's text, as its style codes. Most lines of a large file have none, so a value never
// set takes one null pointer instead of a whole string. Reads as a string.
class TLineBytes {
public:
  TLineBytes() = default;
  TLineBytes(const TLineBytes& Other) { *this = Other.Str(); }
  TLineBytes(TLineBytes&&) noexcept = default;
  TLineBytes& operator=(const TLineBytes& Other) {
    if (this != &Other) {
      *this = Other.Str();
    }
    return *this;
  }
  TLineBytes& operator=(TLineBytes&&) noexcept = default;
  TLineBytes& operator=(std::string Value) {
    if (Value.empty()) {
      FBytes.reset();
    } else if (FBytes) {
      *FBytes = std::move(Value);
    } else {
      FBytes = std::make_unique<std::string>(std::move(Value));
    }
    return *this;
  }
  TLineBytes& operator=(const char* Value) { return *this = std::string(Value); }

  const std::string& Str() const { return FBytes ? *FBytes : Empty(); }
  operator const std::string&() const { return Str(); }
  std::string& Mutable() {
    if (!FBytes) {
      FBytes = std::make_unique<std::string>();
    }
    return *FBytes;
  }
  // Moves the bytes out and leaves none.
  std::string Take() {
    std::string Result = FBytes ? std::move(*FBytes) : std::string();
    FBytes.reset();
    return Result;
  }

  std::size_t size() const { return FBytes ? FBytes->size() : 0; }
  bool empty() const { return !FBytes || FBytes->empty(); }
  const char* data() const { return Str().data(); }
  char operator[](std::size_t I) const { return Str()[I]; }
  char back() const { return Str().back(); }
  std::string::const_iterator begin() const { return Str().begin(); }
  std::string::const_iterator end() const { return Str().end(); }
  std::string substr(std::size_t Pos, std::size_t Count = std::string::npos) const { return Str().substr(Pos, Count); }

  void clear() { FBytes.reset(); }
  void resize(std::size_t Count, char Fill = '\0') {
    if (Count == 0) {
      FBytes.reset();
    } else {
      Mutable().resize(Count, Fill);
    }
  }
  void assign(std::size_t Count, char Fill) {
    if (Count == 0) {
      FBytes.reset();
    } else {
      Mutable().assign(Count, Fill);
    }
  }
  TLineBytes& erase(std::size_t Pos, std::size_t Count = std::string::npos) {
    if (FBytes) {
      FBytes->erase(Pos, Count);
    } else {
      std::string().erase(Pos, Count);  // throws as a string's erase does when Pos is beyond the end
    }
    return *this;
  }
  TLineBytes& append(std::size_t Count, char Fill) {
    if (Count > 0) {
      Mutable().append(Count, Fill);
    }
    return *this;
  }
  TLineBytes& operator+=(const std::string& Value) {
    if (!Value.empty()) {
      Mutable() += Value;
    }
    return *this;
  }
  TLineBytes& replace(std::size_t Pos, std::size_t Count, const std::string& Value) {
    Mutable().replace(Pos, Count, Value);
    return *this;
  }

  friend bool operator==(const TLineBytes& A, const std::string& B) { return A.Str() == B; }
  friend bool operator==(const TLineBytes& A, const TLineBytes& B) { return A.Str() == B.Str(); }

private:
  static const std::string& Empty() {
    static const std::string Value;
    return Value;
  }
  std::unique_ptr<std::string> FBytes;
};

// One line: its text and what the model and the editors keep per line. Made from the store's item class. The
// store keeps one per line: the fields are ordered so that the record has no holes, and what few lines have (an
// object, a text a split carries over) is kept apart, made when first set.
class TStringItem : public TObject {
  Z_CLASS(TStringItem, TObject)
public:
  TStringItem() = default;
  std::string Text;
  TLineBytes ColorData;  // one style byte per character of Text
  Integer EndState = 0;
  Integer StartState = 0;
  Integer LineHeight = 0;
  Integer LineWidth = 0;
  Integer BaseLine = 0;
  Word ImageBits = 0;
  TStringItemStates ItemState;
  Byte TextStyle = 0;

  TObject* Object() const { return FRare ? FRare->Object : nullptr; }
  void SetObject(TObject* Value);
  // Copied to the new line when a line is split or joined at column 0.
  const std::string& SavedText() const;
  void SetSavedText(std::string Value);

private:
  struct TRare {
    TObject* Object = nullptr;
    std::string SavedText;
  };
  void DropRareIfEmpty();
  std::unique_ptr<TRare> FRare;
};

// Expands the tabs of a stored line for display.
using TReadHook = std::function<std::string(const std::string& Raw)>;

// The array of line records behind the model's lines. An index out of range reads as an empty line with no object
// and is ignored by writes and deletions. Owns its items.
class TInternalStrings : public TStrings {
  Z_CLASS(TInternalStrings, TStrings)
public:
  TInternalStrings() = default;
  ~TInternalStrings() override;

  void Clear() override;  // frees every item; the capacity becomes 0
  void Delete(Integer Index) override;
  void Insert(Integer Index, const std::string& S) override;  // 0 to Count
  void InsertObject(Integer Index, const std::string& S, TObject* AObject) override;
  void Exchange(Integer Index1, Integer Index2) override;  // does nothing
  Integer Capacity() const override { return FCapacity; }

  TStringItem* Items(Integer Index) const;  // null out of range
  std::string GetRaw(Integer Index) const;  // the stored text, never expanded
  void SetItemClass(TClass Value) { FItemClass = Value; }
  TClass ItemClass() const { return FItemClass; }
  void SetReadHook(TReadHook Value) { FReadHook = std::move(Value); }
  // A bulk load at the end: ReserveLines makes room for Lines more lines than the record slots still free and
  // their records in one block, then AppendLine takes each line's text over without copying it.
  void ReserveLines(Integer Lines);
  void AppendLine(std::string&& S);
  // Frees this store's lines and takes Other's over, records and all; Other is left empty. A load fills a store
  // of its own first, so that a read that fails leaves the lines as they were.
  void TakeLines(TInternalStrings& Other);
  // Counts the changes made through the store (texts put, items inserted, deleted or cleared), so that what was
  // learnt about one item's text can be known to be still true.
  std::uint64_t Generation() const { return FGeneration; }
  bool IgnoreTabs = false;

protected:
  std::string Get(Integer Index) const override;  // through the read hook unless IgnoreTabs
  Integer GetCount() const override { return static_cast<Integer>(FItems.size()); }
  TObject* GetObject(Integer Index) const override;
  void Put(Integer Index, const std::string& S) override;  // also clears isWasParsed
  void PutObject(Integer Index, TObject* AObject) override;
  std::string GetTextStr() const override;  // joined with CR LF, without a final line break

private:
  // Records of a bulk load, made in place in one block; a slot given back is used again by the next insertion.
  struct TItemBlock {
    std::byte* Memory = nullptr;
    std::size_t Slots = 0;
    std::size_t Used = 0;
    bool Mapped = false;
  };
  void FreeBlocks();
  TStringItem* NewItem();
  void FreeItem(TStringItem* Item);
  void FreeAll();
  bool Pooled(const TStringItem* Item) const;
  std::size_t FreeRecords() const;  // record slots of the blocks not in use
  bool PlainItems() const { return FItemClass == TStringItem::StaticClass(); }
  std::vector<TStringItem*> FItems;
  std::vector<TItemBlock> FBlocks;
  std::vector<TStringItem*> FFreeSlots;
  Integer FCapacity = 0;
  TClass FItemClass = TStringItem::StaticClass();
  TReadHook FReadHook;
  std::uint64_t FGeneration = 0;
};

// A tracked position (0-based line and display column); all positions of a memo source are one collection.
using TOnAllowUpdate = std::function<void(TObject* Sender, bool& AllowX, bool& AllowY)>;

class TPosition : public TCollectionItem {
  Z_CLASS(TPosition, TCollectionItem)
public:
  explicit TPosition(TCollection* ACollection) : TCollectionItem(ACollection) {}
  void Assign(TPersistent* Source) override;
  void SetPosition(Integer Char, Integer Line) {
    CharPos = Char;
    LinePos = Line;
  }
  bool SameAs(const TPosition* Other) const {
    return Other != nullptr && Other->CharPos == CharPos && Other->LinePos == LinePos;
  }
  Integer LinePos = 0;
  Integer CharPos = 0;
  TOnAllowUpdate OnAllowUpdate;
};

}  // namespace Dcstring
