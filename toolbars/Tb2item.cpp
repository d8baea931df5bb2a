// Item trees: the subitem list, change notifications, options, image-list links and streaming.
#include "toolbars/Tb2item.h"

#include "platform/classes/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "toolbars/Tb2consts.h"
#include "toolbars/Tb2itemviewer.h"

#include <algorithm>

// Keeps a tree of items in which each node holds raw pointers to its subitems and tells registered
// procedures about changes. List edits are announced on the node whose list changes, while an
// item's own changes (caption, check mark, size) go out through its parent. Embedded groups pass
// their changes on to the item that contains them. Options flow the other way: an item's effective
// set is worked out from its parent's and then pushed down to the children that inherit. Links to
// image lists, actions and other items' subitems are undone when either side goes away.
Z_IMPLEMENT_CLASS(ETBItemError, Exception)
Z_IMPLEMENT_CLASS(TTBImageChangeLink, TChangeLink)
Z_IMPLEMENT_CLASS(TTBCustomItem, TComponent)
Z_IMPLEMENT_CLASS(TTBRootItem, TTBCustomItem)

// Defined with the click window (Tb2itemclick.cpp).
void TBItemCreated();
void TBItemDestroyed(TTBCustomItem* Item);

TTBCustomItem::TTBCustomItem(TComponent* AOwner) : TComponent(AOwner) { TBItemCreated(); }

TTBCustomItem::~TTBCustomItem() { TBItemDestroyed(this); }

// Taking the tree apart happens here, not in the destructor, while the item can still notify and
// its lists are intact.
void TTBCustomItem::BeforeDestruction() {
  // Subitems go with their parent (those their owner is already freeing are only let go).
  while (!FItems.empty()) {
    TTBCustomItem* Child = FItems.back();
    if (Child->ComponentState().Contains(csDestroying)) {
      Delete(Count() - 1);
    } else {
      // The child's own BeforeDestruction calls Remove on this item, which shrinks FItems; without
      // that step the loop would not end.
      delete Child;
    }
  }
  if (FParent) {
    FParent->Remove(this);
  }
  SetLinkSubitems(nullptr);
  // Items showing this one's subitems forget it.
  for (TTBCustomItem* P : std::vector<TTBCustomItem*>(FLinkParents)) {
    if (P->FLinkSubitems == this) {
      P->SetLinkSubitems(nullptr);
    }
  }
  FActionLink.reset();
  // FParent is null by now, so the Change call inside SetImages reaches nobody.
  SetImages(nullptr);
  SetSubMenuImages(nullptr);
  TComponent::BeforeDestruction();
  // Cleared last, since the steps above may still send notifications from this item.
  FNotifyList.clear();
}

void TTBCustomItem::IndexError() const { throw ETBItemError(STBToolbarIndexOutOfBounds); }

TTBCustomItem* TTBCustomItem::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) {
    IndexError();
  }
  return FItems[static_cast<std::size_t>(Index)];
}

void TTBCustomItem::Add(TTBCustomItem* AItem) { Insert(Count(), AItem); }

// An item can sit in one list only, so it must leave its old parent before it is inserted again.
// NewIndex may equal Count(), which appends. Both checks run before anything is changed.
void TTBCustomItem::Insert(int NewIndex, TTBCustomItem* AItem) {
  if (AItem->FParent) {
    throw ETBItemError(STBToolbarItemReinserted);
  }
  if (NewIndex < 0 || NewIndex > Count()) {
    IndexError();
  }
  FItems.insert(FItems.begin() + NewIndex, AItem);
  AItem->FParent = this;
  ViewBeginUpdate();
  // The guard sends the closing notification even if a procedure or RefreshOptions throws, so
  // begin and end stay paired.
  TScopeGuard End([this] { ViewEndUpdate(); });
  Notify(this, tbicInserted, NewIndex, AItem);
  // Effective options depend on the parent, so they are worked out again once FParent is set.
  AItem->RefreshOptions();
}

void TTBCustomItem::Delete(int Index) {
  if (Index < 0 || Index >= Count()) {
    IndexError();
  }
  TTBCustomItem* Item = FItems[static_cast<std::size_t>(Index)];
  // Sent while the item is still in the list and still has its parent, so procedures can look it
  // up at Index.
  Notify(this, tbicDeleting, Index, Item);
  Item->FParent = nullptr;
  // A notification procedure may have changed the list; find the item again.
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  if (It != FItems.end()) {
    FItems.erase(It);
  }
}

// Returns the index the item had, or -1 if it was not in the list, in which case nothing happens.
int TTBCustomItem::Remove(TTBCustomItem* Item) {
  const int I = IndexOf(Item);
  if (I >= 0) {
    Delete(I);
  }
  return I;
}

int TTBCustomItem::IndexOf(const TTBCustomItem* AItem) const {
  for (std::size_t I = 0; I < FItems.size(); ++I) {
    if (FItems[I] == AItem) {
      return static_cast<int>(I);
    }
  }
  return -1;
}

void TTBCustomItem::Clear() {
  // Each deleted subitem takes itself out of FItems, as in BeforeDestruction.
  while (!FItems.empty()) {
    delete FItems.back();
  }
}

void TTBCustomItem::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) {
    return;
  }
  // NewIndex is the position after the move. With three items, Move(0, 2) deletes index 0, leaving
  // two, and Insert(2) then appends. Checking first keeps a bad index from leaving the item
  // outside the list.
  if (NewIndex < 0 || NewIndex >= Count()) {
    IndexError();
  }
  TTBCustomItem* Item = GetItem(CurIndex);
  // Insert sends a begin/end pair of its own inside this one, so receivers must cope with nested
  // pairs.
  ViewBeginUpdate();
  TScopeGuard End([this] { ViewEndUpdate(); });
  Delete(CurIndex);
  Insert(NewIndex, Item);
}

// True for the item itself as well as for anything below it; null gives false. It climbs FParent
// and so does not follow LinkSubitems.
bool TTBCustomItem::ContainsItem(const TTBCustomItem* AItem) const {
  for (const TTBCustomItem* I = AItem; I; I = I->FParent) {
    if (I == this) {
      return true;
    }
  }
  return false;
}

void TTBCustomItem::ViewBeginUpdate() { Notify(this, tbicSubitemsBeginUpdate, 0, nullptr); }

void TTBCustomItem::ViewEndUpdate() { Notify(this, tbicSubitemsEndUpdate, 0, nullptr); }

// ---- Notifications ----------------------------------------------------------------------------------------------

void TTBCustomItem::RegisterNotification(const TTBItemChangedProc& Proc) {
  for (TNotifyEntry& E : FNotifyList) {
    if (MethodsEqual(E.Proc, Proc)) {
      ++E.RefCount;
      return;
    }
  }
  FNotifyList.push_back({Proc, 1});
}

void TTBCustomItem::UnregisterNotification(const TTBItemChangedProc& Proc) {
  for (std::size_t I = 0; I < FNotifyList.size(); ++I) {
    if (MethodsEqual(FNotifyList[I].Proc, Proc)) {
      if (--FNotifyList[I].RefCount <= 0) {
        FNotifyList.erase(FNotifyList.begin() + static_cast<std::ptrdiff_t>(I));
      }
      return;
    }
  }
}

void TTBCustomItem::Notify(TTBCustomItem* Ancestor, TTBItemChangedAction Action, int Index, TTBCustomItem* Item) {
  if (Ancestor == this) {
    // A group relays its changes to the item that embeds it, also where it is embedded through a link.
    if (FItemStyle.Contains(tbisEmbeddedGroup) && FParent) {
      // The parent's procedures receive the group as Sender, with Relayed true because Ancestor is
      // not the parent.
      FParent->Notify(this, Action, Index, Item);
    }
    for (TTBCustomItem* P : std::vector<TTBCustomItem*>(FLinkParents)) {
      if (P != FParent && P->FItemStyle.Contains(tbisEmbeddedGroup) && P->FParent) {
        P->FParent->Notify(P, Action, Index, Item);
      }
    }
  }
  // A procedure may unregister itself or others while it runs: the position advances only when the entry there
  // is still the procedure just called.
  std::size_t I = 0;
  while (I < FNotifyList.size()) {
    // Copied, because the call may grow or shrink FNotifyList and so invalidate a reference into
    // it.
    TTBItemChangedProc Proc = FNotifyList[I].Proc;
    Proc.Fn(Ancestor, Ancestor != this, Action, Index, Item);
    if (I < FNotifyList.size() && MethodsEqual(FNotifyList[I].Proc, Proc)) {
      ++I;
    }
  }
}

// Goes through the parent's notification list, with this item as the Item argument; an item
// without a parent changes silently.
void TTBCustomItem::Change(bool NeedResize) {
  if (FParent) {
    FParent->Notify(FParent, NeedResize ? tbicInvalidateAndResize : tbicInvalidate, 0, this);
  }
}

void TTBCustomItem::RecreateItemViewers() {
  if (FParent) {
    FParent->Notify(FParent, tbicRecreateItemViewers, 0, this);
  }
}

void TTBCustomItem::SubMenuImagesChanged() { Notify(this, tbicSubMenuImagesChanged, 0, nullptr); }

void TTBCustomItem::EnabledChanged() { Change(false); }

TTBItemViewerClass TTBCustomItem::GetItemViewerClass(TTBView* AView) {
  (void)AView;
  return &TTBItemViewer::Create;
}

// ---- Properties -------------------------------------------------------------------------------------------------

void TTBCustomItem::SetCaption(const std::string& Value) {
  if (Value != FCaption) {
    FCaption = Value;
    Change(true);
  }
}

void TTBCustomItem::SetChecked(bool Value) {
  if (Value != FChecked) {
    FChecked = Value;
    Change(false);
    // FChecked is already set here. The siblings get SetChecked(false), which never enters this
    // branch, so the calls do not bounce back.
    if (Value) {
      TurnSiblingsOff();
    }
  }
}

void TTBCustomItem::SetDisplayMode(TTBItemDisplayMode Value) {
  if (Value != FDisplayMode) {
    FDisplayMode = Value;
    Change(true);
  }
}

void TTBCustomItem::SetEnabled(bool Value) {
  if (Value != FEnabled) {
    FEnabled = Value;
    EnabledChanged();
  }
}

void TTBCustomItem::SetGroupIndex(int Value) {
  if (Value != FGroupIndex) {
    FGroupIndex = Value;
    if (FChecked) {
      TurnSiblingsOff();
    }
  }
}

void TTBCustomItem::SetImageIndex(TImageIndex Value) {
  if (Value != FImageIndex) {
    // Only gaining or losing an image affects the size: going from -1 to 3 asks for a resize, 3 to
    // 5 just repaints.
    const bool Resize = (FImageIndex == -1) != (Value == -1);
    FImageIndex = Value;
    Change(Resize);
  }
}

void TTBCustomItem::SetImages(TCustomImageList* Value) {
  if (Value != FImages) {
    Change(ChangeImages(FImages, Value, FImagesChangeLink));
  }
}

void TTBCustomItem::SetSubMenuImages(TCustomImageList* Value) {
  if (Value != FSubMenuImages) {
    // The result is dropped because tbicSubMenuImagesChanged is sent whether or not the size
    // differs.
    ChangeImages(FSubMenuImages, Value, FSubMenuImagesChangeLink);
    SubMenuImagesChanged();
  }
}

void TTBCustomItem::SetVisible(bool Value) {
  if (Value != FVisible) {
    FVisible = Value;
    Change(true);
  }
}

void TTBCustomItem::SetOptions(TTBItemOptions Value) {
  Value = FixOptions(Value);
  if (Value != FOptions) {
    FOptions = Value;
    RefreshOptions();
  }
}

void TTBCustomItem::SetMaskOptions(TTBItemOptions Value) {
  if (Value != FMaskOptions) {
    FMaskOptions = Value;
    RefreshOptions();
  }
}

void TTBCustomItem::SetInheritOptions(bool Value) {
  if (Value != FInheritOptions) {
    FInheritOptions = Value;
    RefreshOptions();
  }
}

// Keeps both directions of the link in step: FLinkSubitems here and FLinkParents on the target,
// which Notify uses to relay group changes. Linking an item to itself counts as no link.
void TTBCustomItem::SetLinkSubitems(TTBCustomItem* Value) {
  if (Value == this) {
    Value = nullptr;
  }
  if (Value == FLinkSubitems) {
    return;
  }
  if (FLinkSubitems) {
    auto& L = FLinkSubitems->FLinkParents;
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
    FLinkSubitems->RemoveFreeNotification(this);
  }
  FLinkSubitems = Value;
  if (Value) {
    Value->FLinkParents.push_back(this);
    Value->FreeNotification(this);
  }
  Notify(this, tbicSubitemsChanged, 0, nullptr);
}

TTBItemOptions TTBCustomItem::FixOptions(TTBItemOptions Value) {
  if (!Value.Contains(tboToolbarStyle)) {
    Value.Exclude(tboToolbarSize);
  }
  return Value;
}

// Takes the parent's effective options, removes the masked ones and adds the item's own. If the
// parent has tboDefault, tboShowHint and tboImageAboveCaption, the mask is tboShowHint and the own
// option is tboNoRotation, the result is tboImageAboveCaption and tboNoRotation. tboDefault is
// never inherited.
void TTBCustomItem::RefreshOptions() {
  TTBItemOptions Inherited;
  if (FInheritOptions && FParent) {
    Inherited = FParent->FEffectiveOptions;
    Inherited.Exclude(tboDefault);
  }
  const TTBItemOptions NewOptions = FixOptions((Inherited - FMaskOptions) + FOptions);
  // Children depend only on FEffectiveOptions, so an unchanged set also ends the walk down the
  // tree.
  if (NewOptions == FEffectiveOptions) {
    return;
  }
  // The options present in just one of the two sets. If only the two hint options differ, no
  // redraw or resize is requested.
  const TTBItemOptions Changed = (NewOptions - FEffectiveOptions) + (FEffectiveOptions - NewOptions);
  FEffectiveOptions = NewOptions;
  if (!(Changed - TTBItemOptions{tboLongHintInMenuOnly, tboShowHint}).Empty()) {
    Change(true);
  }
  for (TTBCustomItem* Child : std::vector<TTBCustomItem*>(FItems)) {
    if (Child->FInheritOptions) {
      Child->RefreshOptions();
    }
  }
}

void TTBCustomItem::TurnSiblingsOff() {
  // Group 0 means no group, so such items are checked independently of each other.
  if (FGroupIndex == 0 || !FParent) {
    return;
  }
  for (TTBCustomItem* Sibling : std::vector<TTBCustomItem*>(FParent->FItems)) {
    if (Sibling != this && Sibling->FGroupIndex == FGroupIndex) {
      Sibling->SetChecked(false);
    }
  }
}

// Swaps the list held in AImages and moves the change link and free notification with it. Returns
// whether the image size may differ: 16x16 to another 16x16 list gives false, to 24x24 gives true,
// and dropping the list gives true.
bool TTBCustomItem::ChangeImages(TCustomImageList*& AImages, TCustomImageList* Value,
                                 std::unique_ptr<TTBImageChangeLink>& ALink) {
  // No real list has size -1, so going from no list to any list counts as a size change.
  int OldWidth = -1;
  int OldHeight = -1;
  bool Result = false;
  if (AImages) {
    OldWidth = AImages->Width();
    OldHeight = AImages->Height();
    if (ALink) {
      AImages->UnRegisterChanges(ALink.get());
    }
    AImages->RemoveFreeNotification(this);
    if (!Value) {
      ALink.reset();
      Result = true;
    }
  }
  AImages = Value;
  if (Value) {
    Result = OldWidth != Value->Width() || OldHeight != Value->Height();
    if (!ALink) {
      ALink = std::make_unique<TTBImageChangeLink>();
      ALink->OnChange = [this](TObject* Sender) { ImageListChangeHandler(Sender); };
    }
    // Remembered so that ImageListChangeHandler can tell a new image size from new pictures of the
    // same size.
    ALink->LastWidth = Value->Width();
    ALink->LastHeight = Value->Height();
    Value->RegisterChanges(ALink.get());
    Value->FreeNotification(this);
  }
  return Result;
}

void TTBCustomItem::ImageListChangeHandler(TObject* Sender) {
  TCustomImageList* List = FSubMenuImagesChangeLink && Sender == FSubMenuImagesChangeLink.get()
                               ? FSubMenuImages
                               : (FImagesChangeLink && Sender == FImagesChangeLink.get() ? FImages : nullptr);
  if (!List) {
    // Senders may be the list itself.
    List = dynamic_cast<TCustomImageList*>(Sender);
  }
  if (List && List == FSubMenuImages) {
    FSubMenuImagesChangeLink->LastWidth = List->Width();
    FSubMenuImagesChangeLink->LastHeight = List->Height();
    SubMenuImagesChanged();
  } else if (List && List == FImages) {
    // Images growing from 16 to 24 pixels need a new layout; replaced pictures of equal size need
    // only a repaint.
    if (List->Width() != FImagesChangeLink->LastWidth || List->Height() != FImagesChangeLink->LastHeight) {
      FImagesChangeLink->LastWidth = List->Width();
      FImagesChangeLink->LastHeight = List->Height();
      Change(true);
    } else {
      Change(false);
    }
  }
}

// ---- Streaming --------------------------------------------------------------------------------------------------

TComponent* TTBCustomItem::GetParentComponent() {
  // For a child of a root item, this names the component that holds the root, so streaming sees
  // that component as the parent. SetParentComponent goes back the other way through ITBItems.
  if (FParent && FParent->FParentComponent) {
    return FParent->FParentComponent;
  }
  return FParent;
}

void TTBCustomItem::SetParentComponent(TComponent* Value) {
  TTBCustomItem* Target = dynamic_cast<TTBCustomItem*>(Value);
  if (!Target) {
    if (auto* Intf = dynamic_cast<ITBItems*>(Value)) {
      Target = Intf->GetItems();
    }
  }
  // Insert throws for an item that still has a parent, so it leaves the old one first. If Value is
  // null or holds no items, the item simply ends up without a parent.
  if (FParent) {
    FParent->Remove(this);
  }
  if (Target) {
    Target->Add(this);
  }
}

void TTBCustomItem::SetName(const TComponentName& NewName) {
  if (NewName != Name()) {
    TComponent::SetName(NewName);
    if (FParent) {
      FParent->Notify(FParent, tbicNameChanged, 0, this);
    }
  }
}

void TTBCustomItem::GetChildren(TGetChildProc Proc, TComponent* Root) {
  (void)Root;
  for (TTBCustomItem* I : std::vector<TTBCustomItem*>(FItems)) {
    Proc(I);
  }
}

void TTBCustomItem::SetChildOrder(TComponent* Child, Integer Order) {
  auto* I = dynamic_cast<TTBCustomItem*>(Child);
  const int Cur = IndexOf(I);
  // A child that is not in the list, or an order outside it, is ignored, where Move would throw.
  if (Cur >= 0 && Order >= 0 && Order < Count()) {
    Move(Cur, Order);
  }
}

void TTBCustomItem::ReadState(TReader* Reader) {
  // An item that already has a parent is left alone; setting it again would move it to the end of
  // the list.
  if (Reader->Parent() && !FParent) {
    SetParentComponent(Reader->Parent());
  }
  TComponent::ReadState(Reader);
}

void TTBCustomItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) {
    return;
  }
  FLinkParents.erase(std::remove(FLinkParents.begin(), FLinkParents.end(), AComponent), FLinkParents.end());
  if (FActionLink && AComponent == FActionLink->Action()) {
    // Goes through the setters here and below, not by clearing fields, so that change links are
    // unregistered and views are told.
    SetAction(nullptr);
  }
  if (AComponent == FImages) {
    SetImages(nullptr);
  }
  if (AComponent == FSubMenuImages) {
    SetSubMenuImages(nullptr);
  }
  if (AComponent == FLinkSubitems) {
    SetLinkSubitems(nullptr);
  }
}
