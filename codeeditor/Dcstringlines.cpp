// The line store of the memo source and its tracked positions.
#include "codeeditor/Dcstringlines.h"

#include "platform/rtl/LargeBlock.h"

#include <algorithm>
#include <limits>
#include <new>

namespace Dcstring {

// Keeps the text as an array of pointers to line records. A record lives either in a large block
// made for a bulk load or on the heap by itself, and NewItem and FreeItem are the pair that hides
// the difference. A load calls ReserveLines, then AppendLine for each line; edits go through Put,
// InsertObject and Delete. Changes of text or of the set of lines raise FGeneration, so a reader
// can tell whether what it remembered still holds.
Z_IMPLEMENT_CLASS(TStringItem, TObject)
Z_IMPLEMENT_CLASS(TInternalStrings, TStrings)
Z_IMPLEMENT_CLASS(TPosition, TCollectionItem)

namespace {
constexpr Integer MinGrowth = 64;
}  // namespace

// The rare part is made just for a non-null object and dropped again once neither an object nor a
// saved text is left, so a plain line pays for one null pointer.
void TStringItem::SetObject(TObject* Value) {
  if (Value != nullptr && !FRare) {
    FRare = std::make_unique<TRare>();
  }
  if (FRare) {
    FRare->Object = Value;
    DropRareIfEmpty();
  }
}

const std::string& TStringItem::SavedText() const {
  static const std::string None;
  return FRare ? FRare->SavedText : None;
}

void TStringItem::SetSavedText(std::string Value) {
  if (!Value.empty() && !FRare) {
    FRare = std::make_unique<TRare>();
  }
  if (FRare) {
    FRare->SavedText = std::move(Value);
    DropRareIfEmpty();
  }
}

// FRare must not be null here; both setters test it first.
void TStringItem::DropRareIfEmpty() {
  if (FRare->Object == nullptr && FRare->SavedText.empty()) {
    FRare.reset();
  }
}

TInternalStrings::~TInternalStrings() { FreeAll(); }

// Tries a slot given back by FreeItem, then the unused tail of a block, then the heap. Blocks
// serve the plain item class alone, because their slots have exactly the size of TStringItem.
TStringItem* TInternalStrings::NewItem() {
  if (PlainItems()) {
    if (!FFreeSlots.empty()) {
      void* Slot = FFreeSlots.back();
      FFreeSlots.pop_back();
      return ::new (Slot) TStringItem;
    }
    // The newest block first: a load fills its blocks in the order they were made.
    for (auto Block = FBlocks.rbegin(); Block != FBlocks.rend(); ++Block) {
      if (Block->Used < Block->Slots) {
        return ::new (Block->Memory + Block->Used++ * sizeof(TStringItem)) TStringItem;
      }
    }
    return new TStringItem();
  }
  TObject* Made = FItemClass != nullptr ? FItemClass->NewInstance(nullptr) : nullptr;
  if (auto* Item = dynamic_cast<TStringItem*>(Made)) {
    return Item;
  }
  // The item class made something that is not a line record, or nothing at all; a plain record
  // takes its place, so callers get a usable item either way.
  delete Made;
  return new TStringItem();
}

// Compares addresses as integers, since ordering pointers into unrelated allocations has no
// specified result.
bool TInternalStrings::Pooled(const TStringItem* Item) const {
  const auto At = reinterpret_cast<std::uintptr_t>(Item);
  for (const TItemBlock& Block : FBlocks) {
    const auto First = reinterpret_cast<std::uintptr_t>(Block.Memory);
    if (At >= First && At < First + Block.Slots * sizeof(TStringItem)) {
      return true;
    }
  }
  return false;
}

// Where the record lies decides how it is freed, not the current item class, which SetItemClass
// may have changed since. A pooled record must not reach delete, as its memory belongs to the
// block, so its teardown is run by hand and the slot is kept for NewItem.
void TInternalStrings::FreeItem(TStringItem* Item) {
  if (Item == nullptr || !Pooled(Item)) {
    delete Item;
    return;
  }
  Item->BeforeDestruction();
  Item->~TStringItem();
  FFreeSlots.push_back(Item);
}

// The records go before the blocks: FreeItem needs FBlocks to recognise pooled ones, and their
// destructors release strings held outside the block.
void TInternalStrings::FreeAll() {
  for (TStringItem* Item : FItems) {
    FreeItem(Item);
  }
  FItems.clear();
  FreeBlocks();
}

// No record in a block may still be alive. The free slots point into the blocks, so they are
// forgotten too.
void TInternalStrings::FreeBlocks() {
  FFreeSlots.clear();
  for (const TItemBlock& Block : FBlocks) {
    FreeLargeBlock(Block.Memory, Block.Slots * sizeof(TStringItem), Block.Mapped);
  }
  FBlocks.clear();
}

// Slots given back plus tails never used: a block of 100 with 90 used and 5 given back counts 15.
std::size_t TInternalStrings::FreeRecords() const {
  std::size_t Free = FFreeSlots.size();
  for (const TItemBlock& Block : FBlocks) {
    Free += Block.Slots - Block.Used;
  }
  return Free;
}

void TInternalStrings::ReserveLines(Integer Lines) {
  if (Lines <= 0) {
    return;
  }
  const bool Pool = PlainItems();
  const std::size_t MostMore = static_cast<std::size_t>(std::numeric_limits<Integer>::max() - GetCount());
  const auto Room = static_cast<Integer>(
      std::min(static_cast<std::size_t>(Lines) + (Pool ? FreeRecords() : 0), MostMore));
  if (GetCount() + Room > FCapacity) {
    FCapacity = GetCount() + Room;
    FItems.reserve(static_cast<std::size_t>(FCapacity));
  }
  if (Pool) {
    // One block for every record of the load (with huge pages when it is large, so filling it faults rarely).
    FBlocks.reserve(FBlocks.size() + 1);
    TItemBlock Block;
    Block.Memory = static_cast<std::byte*>(AllocateLargeBlock(static_cast<std::size_t>(Lines) * sizeof(TStringItem),
                                                              Block.Mapped));
    // Without memory for a block the load still works: NewItem falls back to single heap records.
    if (Block.Memory != nullptr) {
      Block.Slots = static_cast<std::size_t>(Lines);
      FBlocks.push_back(Block);
    }
  }
}

void TInternalStrings::TakeLines(TInternalStrings& Other) {
  // Taking over from itself would free the very lines it is meant to keep.
  if (&Other == this) {
    return;
  }
  ++FGeneration;
  ++Other.FGeneration;
  FreeAll();
  FItems = std::move(Other.FItems);
  FBlocks = std::move(Other.FBlocks);
  FFreeSlots = std::move(Other.FFreeSlots);
  FCapacity = std::max(Other.FCapacity, static_cast<Integer>(FItems.size()));
  Other.FItems.clear();
  Other.FBlocks.clear();
  Other.FFreeSlots.clear();
  Other.FCapacity = 0;
}

void TInternalStrings::AppendLine(std::string&& S) {
  if (GetCount() == FCapacity) {
    // Starting from 0 the capacity runs 64, 128, 192, 288: the minimum step rules until half the
    // capacity exceeds it.
    FCapacity += std::max(FCapacity / 2, MinGrowth);
    FItems.reserve(static_cast<std::size_t>(FCapacity));
  }
  ++FGeneration;
  TStringItem* Item = NewItem();
  Item->Text = std::move(S);
  FItems.push_back(Item);
}

TStringItem* TInternalStrings::Items(Integer Index) const {
  return Index >= 0 && Index < GetCount() ? FItems[static_cast<std::size_t>(Index)] : nullptr;
}

std::string TInternalStrings::GetRaw(Integer Index) const {
  const TStringItem* Item = Items(Index);
  return Item != nullptr ? Item->Text : std::string();
}

std::string TInternalStrings::Get(Integer Index) const {
  const TStringItem* Item = Items(Index);
  if (Item == nullptr) {
    return {};
  }
  return FReadHook && !IgnoreTabs ? FReadHook(Item->Text) : Item->Text;
}

TObject* TInternalStrings::GetObject(Integer Index) const {
  const TStringItem* Item = Items(Index);
  return Item != nullptr ? Item->Object() : nullptr;
}

void TInternalStrings::Put(Integer Index, const std::string& S) {
  if (TStringItem* Item = Items(Index)) {
    ++FGeneration;
    Item->Text = S;
    Item->ItemState.Exclude(isWasParsed);
  }
}

// Leaves FGeneration alone, since an object changes neither a text nor the set of lines.
void TInternalStrings::PutObject(Integer Index, TObject* AObject) {
  if (TStringItem* Item = Items(Index)) {
    Item->SetObject(AObject);
  }
}

void TInternalStrings::Clear() {
  ++FGeneration;
  FreeAll();
  FItems.shrink_to_fit();
  FCapacity = 0;
}

void TInternalStrings::Delete(Integer Index) {
  if (Index < 0 || Index >= GetCount()) {
    return;
  }
  ++FGeneration;
  FreeItem(FItems[static_cast<std::size_t>(Index)]);
  FItems.erase(FItems.begin() + Index);
  // With the last line gone no block holds a live record, so the memory of a bulk load can be
  // returned.
  if (FItems.empty()) {
    FreeBlocks();
  }
}

void TInternalStrings::Insert(Integer Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TInternalStrings::InsertObject(Integer Index, const std::string& S, TObject* AObject) {
  if (Index < 0 || Index > GetCount()) {
    return;
  }
  if (GetCount() == FCapacity) {
    // Grows by half again, at least 64 lines: inserting many lines moves pointers, never text.
    FCapacity += std::max(FCapacity / 2, MinGrowth);
    FItems.reserve(static_cast<std::size_t>(FCapacity));
  }
  ++FGeneration;
  TStringItem* Item = NewItem();
  Item->Text = S;
  Item->SetObject(AObject);
  FItems.insert(FItems.begin() + Index, Item);
}

void TInternalStrings::Exchange(Integer, Integer) {}

// Lines "a" and "b" give "a", CR LF, "b". A store with one empty line and a store with none both
// give an empty string.
std::string TInternalStrings::GetTextStr() const {
  std::string Text;
  for (const TStringItem* Item : FItems) {
    Text += Item->Text;
    Text += "\r\n";
  }
  // At most two trailing line-break characters go: the final line break.
  for (int I = 0; I < 2 && !Text.empty() && (Text.back() == '\r' || Text.back() == '\n'); ++I) {
    Text.pop_back();
  }
  return Text;
}

// Copies the line and column but not OnAllowUpdate, so the target keeps its own handler.
void TPosition::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TPosition*>(Source)) {
    SetPosition(S->CharPos, S->LinePos);
    return;
  }
  TCollectionItem::Assign(Source);
}

}  // namespace Dcstring
