// The list view's model: columns (TListColumn, TListColumns) and items (TListItem, TListItems).
#include "platform/controls/ComCtrls.h"

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfoImpl.h"
#include "platform/controls/ComCtrlsListViewHeader.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/WinGdi.h"
#include "platform/win/NativeControls.h"
#include "platform/win/WinMenu.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Holds the columns and items of a list view and passes their changes on to it. An item with
// FIndex below zero is not in the list and mostly just stores what it is given; once placed, its
// changes go through the view, which handles state and repainting. TListItems owns the items in
// FItems and keeps each FIndex equal to the item's position. In owner-data mode FItems gives way
// to a bare count, and items come from the view's Fetch. Updates nest through a counter, and the
// stored form is one binary block that is read completely before the list changes.
Z_IMPLEMENT_CLASS_PUBLISHED(TListColumn, TCollectionItem, TListColumn::Publish)
Z_IMPLEMENT_CLASS(TListColumns, TCollection)
Z_IMPLEMENT_CLASS(TListItem, TPersistent)
Z_IMPLEMENT_CLASS(TListItems, TPersistent)

// ---- TListColumn ------------------------------------------------------------------------------------------------

void TListColumn::Publish(TMetaClass& Meta) {
  TPublisher<TListColumn> P(Meta);
  P.Property("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment).Default(taLeftJustify);
  P.Property("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize).Default(false);
  P.Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
  P.Property("ImageIndex", &TListColumn::ImageIndex, &TListColumn::SetImageIndex).Default(-1);
  // Width() is not the getter here because it computes the width of an auto-sized column from the
  // current client area, which should not end up in a layout.
  P.Property("Width", &TListColumn::WidthValue, &TListColumn::SetWidth).Default(50);
}

void TListColumn::Assign(TPersistent* Source) {
  // Fields are copied directly so that the columns report one change instead of one per property.
  if (auto* S = dynamic_cast<TListColumn*>(Source)) {
    FAlignment = S->FAlignment;
    FAutoSize = S->FAutoSize;
    FCaption = S->FCaption;
    FImageIndex = S->FImageIndex;
    FWidth = S->FWidth;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TListColumn::SetAlignment(TAlignment Value) {
  if (FAlignment != Value) {
    FAlignment = Value;
    Changed(false);
  }
}
void TListColumn::SetAutoSize(bool Value) {
  if (FAutoSize != Value) {
    FAutoSize = Value;
    Changed(true);
  }
}
void TListColumn::SetCaption(const std::string& Value) {
  if (FCaption != Value) {
    FCaption = Value;
    Changed(false);
  }
}
void TListColumn::SetImageIndex(int Value) {
  if (FImageIndex != Value) {
    FImageIndex = Value;
    Changed(false);
  }
}
void TListColumn::SetWidth(int Value) {
  if (FWidth != Value) {
    FWidth = std::max(0, Value);
    Changed(true);
  }
}

// An auto-sized column takes what the fixed columns leave, with FWidth as its minimum. In a client
// width of 300 with fixed columns of 80 and 60 and an FWidth of 50 it gets 160; in a client width
// of 150 only 10 would be left, so it stays at 50. Other auto-sized columns are not subtracted.
int TListColumn::Width() {
  if (!FAutoSize || !Collection()) {
    return FWidth;
  }
  auto* Cols = static_cast<TListColumns*>(Collection());
  int Others = 0;
  for (int I = 0; I < Cols->Count(); ++I) {
    TListColumn* C = Cols->Items(I);
    if (C != this && !C->FAutoSize) {
      Others += C->FWidth;
    }
  }
  return std::max(FWidth, Cols->Owner()->ClientWidth() - Others);
}

TListColumns::TListColumns(TCustomListView* AOwner) : TCollection(TListColumn::StaticClass()), FOwner(AOwner) {
  SetPropName("Columns");
}

TPersistent* TListColumns::GetOwner() { return FOwner; }

// Which column changed makes no difference: the width of one can alter that of the auto-sized
// ones, so the header and the items are refreshed as a whole.
void TListColumns::Update(TCollectionItem* Item) {
  (void)Item;
  if (FOwner->FHeader) {
    FOwner->FHeader->Invalidate();
  }
  FOwner->ItemsChanged();
}

// ---- TListItem --------------------------------------------------------------------------------------------------

TListItem::TListItem(TListItems* AOwner) : FOwner(AOwner), FSubItems(this) {}

TListItem::~TListItem() = default;

TCustomListView* TListItem::ListView() const { return FOwner ? FOwner->Owner() : nullptr; }

void TListItem::SetCaption(const std::string& Value) {
  TCustomListView* LV = ListView();
  // Unplaced items and owner-data items have no list position to report a change for, so the text
  // is simply stored.
  if (!LV || FIndex < 0 || LV->FOwnerData) {
    FCaption = Value;
    return;
  }
  // The assignment is handed over as a callback, so ChangeText decides at which point the caption
  // changes.
  LV->ChangeText(this, ctText, [&] { FCaption = Value; });
  // A list sorted by text must be put in order again after a caption change, so this item's FIndex
  // may differ afterwards.
  if (LV->FSortType == stText || LV->FSortType == stBoth) {
    LV->AlphaSort();
  }
}

void TListItem::SetImageIndex(int Value) {
  TCustomListView* LV = ListView();
  if (!LV || FIndex < 0 || LV->FOwnerData) {
    FImageIndex = Value;
    return;
  }
  LV->ChangeText(this, ctImage, [&] { FImageIndex = Value; });
}

void TListItem::SetStateIndex(int Value) {
  FStateIndex = Value;
  Update();
}
void TListItem::SetOverlayIndex(int Value) {
  FOverlayIndex = Value;
  Update();
}

void TListItem::SetCut(bool Value) {
  if (TCustomListView* LV = ListView(); LV && FIndex >= 0) {
    // The second argument is the mask and the third the new bits, so only LVIS_CUT is touched and
    // selection and focus stay as they are.
    LV->ChangeState(FIndex, LVIS_CUT, Value ? LVIS_CUT : 0);
  } else {
    FCut = Value;
  }
}

void TListItem::SetDropTarget(bool Value) {
  if (TCustomListView* LV = ListView(); LV && FIndex >= 0) {
    LV->ChangeState(FIndex, LVIS_DROPHILITED, Value ? LVIS_DROPHILITED : 0);
  } else {
    FDropTarget = Value;
  }
}

void TListItem::SetSelected(bool Value) {
  if (TCustomListView* LV = ListView(); LV && FIndex >= 0) {
    // In a single-select list the others are deselected first, so two items are not selected at
    // the same time.
    if (Value && !LV->FMultiSelect) {
      for (int I = 0; I < LV->FItems->Count(); ++I) {
        if (I != FIndex && (LV->StateOf(I) & LVIS_SELECTED)) {
          LV->ChangeState(I, LVIS_SELECTED, 0);
        }
      }
    }
    LV->ChangeState(FIndex, LVIS_SELECTED, Value ? LVIS_SELECTED : 0);
  } else {
    FSelected = Value;
  }
}

bool TListItem::Focused() const {
  TCustomListView* LV = ListView();
  return LV && FIndex >= 0 && LV->FFocusIndex == FIndex;
}

// Focus lives in the view as one index, not in the item, so setting it on an item outside a list
// has no effect. The previous holder loses its state before the new one gets it.
void TListItem::SetFocused(bool Value) {
  if (TCustomListView* LV = ListView(); LV && FIndex >= 0) {
    if (Value && LV->FFocusIndex >= 0 && LV->FFocusIndex != FIndex) {
      LV->ChangeState(LV->FFocusIndex, LVIS_FOCUSED, 0);
    }
    LV->ChangeState(FIndex, LVIS_FOCUSED, Value ? LVIS_FOCUSED : 0);
  }
}

void TListItem::SetChecked(bool Value) {
  // Setting the same value again returns before the view is told, so no change is reported for it.
  if (FChecked == Value) {
    return;
  }
  TCustomListView* LV = ListView();
  if (!LV || FIndex < 0 || LV->FOwnerData) {
    FChecked = Value;
    return;
  }
  LV->ChangeText(this, ctState, [&] { FChecked = Value; });
}

TRect TListItem::DisplayRect(TDisplayCode Code) {
  TCustomListView* LV = ListView();
  return LV && FIndex >= 0 ? LV->ItemRect(FIndex, Code) : TRect{};
}

void TListItem::MakeVisible(bool PartialOK) {
  if (TCustomListView* LV = ListView(); LV && FIndex >= 0) {
    LV->EnsureVisible(FIndex, PartialOK);
  }
}

// Answers -1 for an index without an image, including one out of range. The extras are not created
// just by asking.
int TListItem::SubItemImages(int Index) const {
  const std::vector<int>* Images = FSubItems.FExtras ? &FSubItems.FExtras->Images : nullptr;
  return Images && Index >= 0 && static_cast<std::size_t>(Index) < Images->size()
             ? (*Images)[static_cast<std::size_t>(Index)]
             : -1;
}

void TListItem::SetSubItemImages(int Index, int Value) {
  if (Index < 0 || Index >= FSubItems.Count()) {
    throw EListError(Format(RtlConsts::SListIndexError, {Index}));
  }
  std::vector<int>& Images = FSubItems.Extras().Images;
  if (static_cast<std::size_t>(Index) >= Images.size()) {
    // The image list grows only as far as needed: setting index 3 when it holds one entry makes it
    // four long, with -1 at 1 and 2.
    Images.resize(static_cast<std::size_t>(Index) + 1, -1);
  }
  if (Images[static_cast<std::size_t>(Index)] != Value) {
    Images[static_cast<std::size_t>(Index)] = Value;
    Update();
  }
}

void TListItem::Delete() {
  if (FOwner && FIndex >= 0) {
    FOwner->Delete(FIndex);
  }
}

void TListItem::Update() {
  // During an update the repaint is left to EndUpdate. A view implies an owner, which is why
  // FOwner can be used without a test of its own.
  if (TCustomListView* LV = ListView(); LV && FOwner->FUpdateCount == 0) {
    LV->Invalidate();
  }
}

void TListItem::SetTextCallback(bool Value) {
  if (FTextCallback != Value) {
    FTextCallback = Value;
    if (TCustomListView* LV = ListView(); LV && FIndex >= 0) {
      LV->FCellWidth = -1;
    }
    Update();
  }
}

// ---- TListItems -------------------------------------------------------------------------------------------------

TListItems::TListItems(TCustomListView* AOwner) : FOwner(AOwner) {}

// The items go in the destructor body, while the members still exist: the sub-items of each one
// release their shared texts through FTexts of this object.
TListItems::~TListItems() {
  for (TListItem* Item : FItems) {
    delete Item;
  }
}

int TListItems::Count() const { return FOwner && FOwner->FOwnerData ? FOwnerDataCount : static_cast<int>(FItems.size()); }

// Has an effect only for owner-data lists; elsewhere the count follows from FItems. Going from 10
// to 4 keeps the selection flags of the first four and drops a focus at 6 to -1, while added
// entries start unselected.
void TListItems::SetCount(int Value) {
  if (!FOwner || !FOwner->FOwnerData) {
    return;
  }
  FOwnerDataCount = std::max(0, Value);
  FOwner->FOwnerSelected.resize(static_cast<std::size_t>(FOwnerDataCount), false);
  if (FOwner->FFocusIndex >= FOwnerDataCount) {
    FOwner->FFocusIndex = -1;
  }
  FOwner->ItemsChanged();
}

TListItem* TListItems::Item(int Index) {
  if (Index < 0 || Index >= Count()) {
    throw EListError(Format(RtlConsts::SListIndexError, {Index}));
  }
  if (FOwner && FOwner->FOwnerData) {
    // The index was checked against the owner-data count, and FItems takes no part in this mode.
    return FOwner->Fetch(Index);
  }
  return FItems[static_cast<std::size_t>(Index)];
}

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int Index) {
  if (FOwner && FOwner->FOwnerData) {
    throw EInvalidOperation("Owner data lists take their items from OnData");
  }
  // An index out of range is clamped, so 99 in a list of three appends and -1 inserts at the
  // front.
  return PlaceItem(new TListItem(this), std::clamp(Index, 0, Count()));
}

// Needs an Index from 0 to the size of FItems and an item not yet in it; the callers see to both.
// Positions and focus are put right before the view is notified, so a handler finds a consistent
// list.
TListItem* TListItems::PlaceItem(TListItem* Item, int Index) {
  FItems.insert(FItems.begin() + Index, Item);
  Reindex(Index);
  if (FOwner) {
    // The focus stays with its item: with focus at 2, inserting at 1 moves it to 3, and inserting
    // at 3 leaves it at 2.
    if (FOwner->FFocusIndex >= Index) {
      ++FOwner->FFocusIndex;
    }
    FOwner->NotifyItem(LVN_INSERTITEM, Index, 0, 0, 0);
    FOwner->ItemsChanged();
  }
  return Item;
}

TListItem* TListItems::AddItem(TListItem* Item, int Index) {
  // Unlike Insert, a negative index means the end here, not the front.
  if (Index < 0 || Index > Count()) {
    Index = Count();
  }
  if (Item == nullptr) {
    return Insert(Index);
  }
  if (FOwner && FOwner->FOwnerData) {
    throw EInvalidOperation("Owner data lists take their items from OnData");
  }
  // The item must have been created for this list and not be placed yet; otherwise it could stand
  // in two places and be deleted twice.
  if (Item->FOwner != this || Item->FIndex >= 0) {
    throw EInvalidOperation("The item belongs to other items or is in the list already");
  }
  (void)PlaceItem(Item, Index);
  // The item may arrive with its caption already set, so it is sorted at once. Insert does not
  // sort, since its new item gets its caption later, through SetCaption.
  if (FOwner && (FOwner->FSortType == stText || FOwner->FSortType == stBoth)) {
    FOwner->AlphaSort();
  }
  return Item;
}

// Items before From kept their positions, so only the tail is renumbered.
void TListItems::Reindex(int From) {
  for (std::size_t I = static_cast<std::size_t>(std::max(0, From)); I < FItems.size(); ++I) {
    FItems[I]->FIndex = static_cast<int>(I);
  }
}

void TListItems::Delete(int Index) {
  if (Index < 0 || Index >= Count()) {
    throw EListError(Format(RtlConsts::SListIndexError, {Index}));
  }
  if (FOwner && FOwner->FOwnerData) {
    return;
  }
  // The view carries out the removal, so that it can keep its own state in step with the list.
  FOwner->DeleteItemAt(Index);
}

// Takes a copy because it sorts and removes duplicates: 5, 2, 5 becomes 2, 5. Every index is
// checked before the first removal, so one bad index leaves the list unchanged.
void TListItems::DeleteSeveral(std::vector<int> Indexes) {
  std::sort(Indexes.begin(), Indexes.end());
  Indexes.erase(std::unique(Indexes.begin(), Indexes.end()), Indexes.end());
  for (int Index : Indexes) {
    if (Index < 0 || Index >= Count()) {
      throw EListError(Format(RtlConsts::SListIndexError, {Index}));
    }
  }
  if (Indexes.empty() || (FOwner && FOwner->FOwnerData)) {
    return;
  }
  FOwner->DeleteItemsAt(Indexes);
}

void TListItems::Clear() {
  if (FOwner && FOwner->FOwnerData) {
    SetCount(0);
    return;
  }
  BeginUpdate();
  // Removing from the end means that no remaining item changes its position. The loop ends only
  // because DeleteItemAt takes the item out of FItems.
  while (!FItems.empty()) {
    FOwner->DeleteItemAt(static_cast<int>(FItems.size()) - 1);
  }
  EndUpdate();
}

void TListItems::BeginUpdate() { ++FUpdateCount; }

void TListItems::EndUpdate() {
  // Only the end of the outermost update refreshes the view; an EndUpdate without a matching
  // BeginUpdate is ignored.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FOwner) {
    FOwner->ItemsChanged();
  }
}

void TListItems::SetCapacity(int Value) {
  if (Value > 0) {
    FItems.reserve(static_cast<std::size_t>(Value));
  }
}

int TListItems::IndexOf(TListItem* Value) const {
  // Compares pointers without reading through Value, so a null pointer or an item of another list
  // simply gives -1.
  auto It = std::find(FItems.begin(), FItems.end(), Value);
  return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

void TListItems::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TListItems*>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  Clear();
  for (TListItem* From : Other->FItems) {
    // The fields are filled directly, not through the setters, so a sorted list is not sorted
    // again for every item.
    TListItem* To = Add();
    To->FCaption = From->FCaption;
    To->FSubItems.Assign(&From->FSubItems);
    // The pointer itself is copied, so both items then refer to the same data.
    To->Data = From->Data;
    To->FImageIndex = From->FImageIndex;
    To->FStateIndex = From->FStateIndex;
    To->FOverlayIndex = From->FOverlayIndex;
    if (From->FSubItems.FExtras && !From->FSubItems.FExtras->Images.empty()) {
      To->FSubItems.Extras().Images = From->FSubItems.FExtras->Images;
    }
  }
  EndUpdate();
}

// ---- The stored form --------------------------------------------------------------------------------------------

void TListItems::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // Owner-data lists and empty lists write nothing, as neither has items of its own to store.
  const bool Stored = !(FOwner && FOwner->FOwnerData) && !FItems.empty();
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* S) { ReadData(S); }, [this](TStream* S) { WriteData(S); }, Stored);
}

namespace {
constexpr std::int32_t ItemRecordFixed = 5 * 4;  // three indexes, the sub-item count and the data slot

struct TStoredItem {
  std::string Caption;
  std::int32_t ImageIndex = -1, StateIndex = -1, OverlayIndex = -1;
  std::vector<std::string> SubItems;
  std::vector<std::int32_t> SubItemImages;
};
}  // namespace

// The whole block is checked before the list changes: a block whose size, counts and strings disagree is refused
// and the items stay as they were. The data slot is not read back: a pointer from another run means nothing here.
void TListItems::ReadData(TStream* Stream) {
  // The size counts its own four bytes, so 8 is the smallest block: a size and a count of zero.
  // Testing for that first also keeps Size - 4 from overflowing, and the comparison with the rest
  // of the stream comes before memory is taken.
  std::int32_t Size = 0;
  Stream->ReadBuffer(&Size, sizeof Size);
  if (Size < 8 || Size - 4 > Stream->Size() - Stream->Position()) {
    throw EReadError(RtlConsts::SInvalidImage);
  }
  std::vector<unsigned char> Block(static_cast<std::size_t>(Size - 4));
  Stream->ReadBuffer(Block.data(), static_cast<LongInt>(Block.size()));
  std::size_t Pos = 0;
  auto Need = [&](std::size_t N) {
    // Pos does not pass the end of the block, so this subtraction cannot wrap, whereas Pos + N
    // could.
    if (N > Block.size() - Pos) {
      throw EReadError(RtlConsts::SInvalidImage);
    }
  };
  auto Int = [&] {
    Need(4);
    std::int32_t V;
    // Texts of varying length come before many of the numbers, so they may be unaligned and are
    // copied byte by byte instead of being read through a pointer.
    std::memcpy(&V, Block.data() + Pos, 4);
    Pos += 4;
    return V;
  };
  auto Short = [&] {
    Need(1);
    const std::size_t Len = Block[Pos++];
    Need(Len);
    std::string S(reinterpret_cast<const char*>(Block.data() + Pos), Len);
    Pos += Len;
    return S;
  };
  // The count is bounded before Read is sized by it, so a damaged number cannot ask for a huge
  // allocation. An item needs at least 21 bytes, so a block of 46 can claim two items at most.
  const std::int32_t Count = Int();
  // Every item takes at least its fixed fields and a caption length.
  if (Count < 0 || static_cast<std::size_t>(Count) > Block.size() / static_cast<std::size_t>(ItemRecordFixed + 1)) {
    throw EReadError(RtlConsts::SInvalidImage);
  }
  std::vector<TStoredItem> Read(static_cast<std::size_t>(Count));
  std::size_t SubTotal = 0;
  for (TStoredItem& Item : Read) {
    Item.ImageIndex = Int();
    Item.StateIndex = Int();
    Item.OverlayIndex = Int();
    const std::int32_t SubCount = Int();
    (void)Int();  // the data slot
    // Each sub-item takes at least its length byte, so there cannot be more of them than bytes
    // left. This is a coarse bound; Short checks each text exactly.
    if (SubCount < 0 || static_cast<std::size_t>(SubCount) > Block.size() - Pos) {
      throw EReadError(RtlConsts::SInvalidImage);
    }
    Item.Caption = Short();
    for (std::int32_t J = 0; J < SubCount; ++J) {
      Item.SubItems.push_back(Short());
    }
    SubTotal += static_cast<std::size_t>(SubCount);
  }
  // The sub-item images follow when the block has them (older blocks end here); anything else is damage.
  const std::size_t Rest = Block.size() - Pos;
  // With three sub-items in all, the rest must be either 0 or 12 bytes.
  if (Rest != 0 && Rest != SubTotal * 4) {
    throw EReadError(RtlConsts::SInvalidImage);
  }
  if (Rest != 0) {
    // The images stand together after the last item's texts, so they need a second pass in the
    // same order of items and sub-items.
    for (TStoredItem& Item : Read) {
      for (std::size_t J = 0; J < Item.SubItems.size(); ++J) {
        Item.SubItemImages.push_back(Int());
      }
    }
  }
  const TUpdateGuard Update(*this);
  Clear();
  for (const TStoredItem& From : Read) {
    TListItem* To = Add();
    To->FCaption = From.Caption;
    To->FImageIndex = From.ImageIndex;
    To->FStateIndex = From.StateIndex;
    To->FOverlayIndex = From.OverlayIndex;
    for (const std::string& Sub : From.SubItems) {
      To->FSubItems.Add(Sub);
    }
    // Without stored images the extras are not created, and SubItemImages answers -1 for each
    // sub-item.
    if (!From.SubItemImages.empty()) {
      To->FSubItems.Extras().Images.assign(From.SubItemImages.begin(), From.SubItemImages.end());
    }
  }
}

// Writes the layout ReadData expects. One item "ab" with one sub-item "c" takes 37 bytes: size 4,
// count 4, fixed fields 20, caption 3, sub-item 2 and image 4. A change here must be matched
// there.
void TListItems::WriteData(TStream* Stream) {
  std::vector<unsigned char> Block;
  auto Int = [&](std::int32_t V) {
    const auto* B = reinterpret_cast<const unsigned char*>(&V);
    Block.insert(Block.end(), B, B + 4);
  };
  auto Short = [&](const std::string& S) {
    // The length has a single byte, so the stored text ends after 255 bytes.
    const std::size_t Len = std::min<std::size_t>(S.size(), 255);
    Block.push_back(static_cast<unsigned char>(Len));
    Block.insert(Block.end(), S.begin(), S.begin() + static_cast<std::ptrdiff_t>(Len));
  };
  Int(0);  // the size, filled in below
  Int(static_cast<std::int32_t>(FItems.size()));
  for (TListItem* Item : FItems) {
    Int(Item->FImageIndex);
    Int(Item->FStateIndex);
    Int(Item->FOverlayIndex);
    Int(Item->FSubItems.Count());
    Int(0);  // the data slot
    Short(Item->FCaption);
    for (int J = 0; J < Item->FSubItems.Count(); ++J) {
      Short(Item->FSubItems.Strings(J));
    }
  }
  for (TListItem* Item : FItems) {
    for (int J = 0; J < Item->FSubItems.Count(); ++J) {
      // Each sub-item gets an entry, -1 when it has no image, because ReadData accepts only a
      // complete set or none.
      Int(Item->SubItemImages(J));
    }
  }
  const auto Size = static_cast<std::int32_t>(Block.size());
  // The total is known only now, so it replaces the zero written first; it includes these four
  // bytes.
  std::memcpy(Block.data(), &Size, 4);
  Stream->WriteBuffer(Block.data(), static_cast<LongInt>(Block.size()));
}
