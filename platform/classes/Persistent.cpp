// TPersistent, TCollectionItem, TCollection and TOwnedCollection.
#include "platform/classes/Persistent.h"

#include "platform/classes/Lists.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

// Provides assignment between objects and ordered collections that own their items. Assign asks
// the source to copy itself through AssignTo, and the attempt ends in AssignError when neither
// side overrides its half. An item and its collection share the membership state: InsertItem and
// RemoveItem keep the list and the item's FCollection in step, while FAnnounced records whether
// the collection has been told of the item. Joining and leaving go through Notify and then
// Changed, which reaches Update only while FUpdateCount is zero. Deleting an item takes it out of
// the list, and the loops that empty a collection depend on that. GetNamePath climbs the GetOwner
// chain to build a name.
Z_IMPLEMENT_CLASS(TPersistent, TObject)
Z_IMPLEMENT_CLASS(TCollectionItem, TPersistent)
Z_IMPLEMENT_CLASS(TCollection, TPersistent)
Z_IMPLEMENT_CLASS(TOwnedCollection, TCollection)

// ---- TPersistent ----

void TPersistent::Assign(TPersistent* Source) {
  if (Source != nullptr) {
    Source->AssignTo(this);
  } else {
    AssignError(nullptr);
  }
}

void TPersistent::AssignTo(TPersistent* Dest) {
  // The error is raised on Dest with this object as its source, so the message names the two
  // classes in the right order.
  Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source) {
  std::string SourceName = Source != nullptr ? Source->ClassName() : std::string("nil");
  throw EConvertError(Format(RtlConsts::SAssignError, {SourceName, ClassName()}));
}

void TPersistent::DefineProperties(TFiler* Filer) {
  (void)Filer;
}

TPersistent* TPersistent::GetOwner() {
  return nullptr;
}

std::string TPersistent::GetNamePath() {
  std::string Result = ClassName();
  if (TPersistent* Owner = GetOwner()) {
    std::string S = Owner->GetNamePath();
    // An owner with an empty path adds nothing, which avoids a name that starts with a dot.
    if (!S.empty()) {
      Result = S + "." + Result;
    }
  }
  return Result;
}

// ---- TCollectionItem ----

TCollectionItem::TCollectionItem(TCollection* ACollection) {
  if (ACollection != nullptr) {
    // Joins quietly; AfterConstruction tells the collection once this item is whole.
    ACollection->InsertItem(this);
  }
}

TCollectionItem::~TCollectionItem() {
  // Normally done by BeforeDestruction; this covers an item whose descendant constructor threw.
  if (FCollection != nullptr) {
    FCollection->RemoveItem(this);
  }
}

void TCollectionItem::AfterConstruction() {
  TPersistent::AfterConstruction();
  // An item that already joined through SetCollection has FAnnounced set, so cnAdded is not sent a
  // second time.
  if (FCollection != nullptr && !FAnnounced) {
    FAnnounced = true;
    FCollection->Notify(this, cnAdded);
    FCollection->Changed();
  }
}

void TCollectionItem::BeforeDestruction() {
  // This clears FCollection, so the destructor finds nothing left to remove.
  SetCollection(nullptr);
  TPersistent::BeforeDestruction();
}

void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) {
    return;
  }
  if (FCollection != nullptr) {
    // Leaving comes first because InsertItem overwrites FCollection, and the old list would
    // otherwise keep a pointer to an item that no longer knows it.
    FCollection->RemoveItem(this);
  }
  if (Value != nullptr) {
    Value->InsertItem(this);
    FAnnounced = true;
    Value->Notify(this, cnAdded);
    Value->Changed();
  }
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection != nullptr && FCollection->FUpdateCount == 0) {
    FCollection->Update(AllItems ? nullptr : this);
  }
}

Integer TCollectionItem::Index() const {
  if (FCollection == nullptr) {
    return -1;
  }
  auto& Items = FCollection->FItems;
  // The position is found by a scan and not stored, so it cannot go stale when other items move,
  // but each call costs time in proportion to the list.
  auto It = std::find(Items.begin(), Items.end(), this);
  return It == Items.end() ? -1 : static_cast<Integer>(It - Items.begin());
}

void TCollectionItem::SetIndex(Integer Value) {
  Integer CurIndex = Index();
  if (CurIndex >= 0 && CurIndex != Value) {
    auto& Items = FCollection->FItems;
    if (Value < 0 || Value >= static_cast<Integer>(Items.size())) {
      TList::Error(RtlConsts::SListIndexError, Value);
    }
    // Value is the final position, counted after the item has been taken out. Moving A from 0 to 2
    // in A, B, C, D gives B, C, D and then B, C, A, D.
    Items.erase(Items.begin() + CurIndex);
    Items.insert(Items.begin() + Value, this);
    Changed(true);
  }
}

std::string TCollectionItem::GetDisplayName() {
  return ClassName();
}

void TCollectionItem::SetDisplayName(const std::string& Value) {
  (void)Value;
  Changed(false);
}

std::string TCollectionItem::GetNamePath() {
  if (FCollection != nullptr) {
    return Format("%s[%d]", {FCollection->GetNamePath(), Index()});
  }
  return ClassName();
}

TPersistent* TCollectionItem::GetOwner() {
  return FCollection;
}

// ---- TCollection ----

TCollection::TCollection(TCollectionItemClass AItemClass) : FItemClass(AItemClass) {}

TCollection::~TCollection() {
  // Normally emptied by BeforeDestruction; items still here only see the base collection now.
  FUpdateCount = 1;
  while (!FItems.empty()) {
    delete FItems.back();
  }
}

void TCollection::BeforeDestruction() {
  // Freeing the items reports nothing: the collection is going.
  FUpdateCount = 1;
  Clear();
  TPersistent::BeforeDestruction();
}

TCollectionItem* TCollection::Add() {
  if (FItemClass == nullptr || !FItemClass->InheritsFrom(TCollectionItem::StaticClass())) {
    throw EInvalidOperation(Format("%s is not a collection item class",
                                   {FItemClass != nullptr ? FItemClass->ClassName() : std::string("nil")}));
  }
  TObject* Obj = FItemClass->NewInstance(this);
  if (Obj == nullptr) {
    throw EInvalidOperation(Format("Cannot create an instance of %s", {FItemClass->ClassName()}));
  }
  return static_cast<TCollectionItem*>(Obj);
}

TCollectionItem* TCollection::Insert(Integer Index) {
  // The item joins at the end and is then moved, so its cnAdded arrives while it is still last.
  // With three items, Insert(3) leaves the new one in place, and Insert(4) raises the index error
  // and deletes it.
  TCollectionItem* Result = Add();
  TScopeGuard Discard([Result] { delete Result; });  // an item that cannot take the place does not stay
  Result->SetIndex(Index);
  Discard.Release();
  return Result;
}

void TCollection::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TCollection*>(Source);
  if (Src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  const TUpdateGuard Update(*this);
  Clear();
  for (TCollectionItem* Item : Src->FItems) {
    Add()->Assign(Item);
  }
}

void TCollection::BeginUpdate() {
  ++FUpdateCount;
}

void TCollection::EndUpdate() {
  --FUpdateCount;
  Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) {
    Update(nullptr);
  }
}

void TCollection::Clear() {
  // Clearing an empty collection returns before the update guard, so no change is reported.
  if (FItems.empty()) {
    return;
  }
  const TUpdateGuard Update(*this);
  while (!FItems.empty()) {
    delete FItems.back();
  }
}

void TCollection::Delete(Integer Index) {
  TCollectionItem* Item = Items(Index);
  // The item is still in the list here. Deleting it then sends cnExtracting from RemoveItem, so a
  // handler sees both actions; Clear sends no cnDeleting.
  Notify(Item, cnDeleting);
  delete Item;
}

TCollectionItem* TCollection::FindItemID(Integer ID) const {
  for (TCollectionItem* Item : FItems) {
    if (Item->FID == ID) {
      return Item;
    }
  }
  return nullptr;
}

std::string TCollection::GetNamePath() {
  std::string Result = ClassName();
  TPersistent* Owner = GetOwner();
  if (Owner == nullptr) {
    return Result;
  }
  std::string S = Owner->GetNamePath();
  // Both the owner's path and the property name are needed; if one is empty, the class name set
  // above stands alone.
  if (S.empty() || FPropName.empty()) {
    return Result;
  }
  return S + "." + FPropName;
}

TCollectionItem* TCollection::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) {
    TList::Error(RtlConsts::SListIndexError, Index);
  }
  return FItems[static_cast<std::size_t>(Index)];
}

void TCollection::SetItems(Integer Index, TCollectionItem* Value) {
  Items(Index)->Assign(Value);
}

void TCollection::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  (void)Item;
  (void)Action;
}

TPersistent* TCollection::GetOwner() {
  return nullptr;
}

void TCollection::SetItemName(TCollectionItem* Item) {
  (void)Item;
}

void TCollection::Update(TCollectionItem* Item) {
  (void)Item;
}

void TCollection::InsertItem(TCollectionItem* Item) {
  if (!Item->InheritsFrom(FItemClass)) {
    // A constructing item only knows its base class yet; let the exact class check pass for those.
    if (FItemClass == nullptr || !FItemClass->InheritsFrom(Item->ClassType())) {
      TList::Error(RtlConsts::SInvalidPropertyValue, 0);
    }
  }
  FItems.push_back(Item);
  Item->FCollection = this;
  // The counter is not wound back when items leave, so a freed ID is not given out again. An item
  // moved here from another collection gets a new ID.
  Item->FID = FNextID++;
  SetItemName(Item);
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // An item that was never announced (its constructor failed) leaves as quietly as it came.
  bool Announced = Item->FAnnounced;
  if (Announced) {
    // Sent before the erase, so a handler can still ask for the item's Index.
    Notify(Item, cnExtracting);
  }
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  if (It != FItems.end()) {
    FItems.erase(It);
  }
  // Both fields are reset before Changed, so Update sees the item as already gone, and a later
  // SetCollection announces it afresh.
  Item->FCollection = nullptr;
  Item->FAnnounced = false;
  if (Announced) {
    Changed();
  }
}

// ---- TOwnedCollection ----

TOwnedCollection::TOwnedCollection(TPersistent* AOwner, TCollectionItemClass AItemClass)
    : TCollection(AItemClass), FOwner(AOwner) {}

TPersistent* TOwnedCollection::GetOwner() {
  return FOwner;
}
