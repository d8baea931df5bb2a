// Views: the viewer array kept in step with the item tree, selection state and drawing entry points.
#include "toolbars/Tb2view.h"

#include "platform/win/WinGdi.h"
#include "toolbars/Tb2consts.h"
#include "toolbars/Tb2imagelist.h"
#include "toolbars/Tbskins.h"

#include <algorithm>

// Keeps an array of viewers in step with the subitems of a parent item, and lays them out, selects
// among them and draws them on one window. Changes in the item tree arrive through
// ItemNotification, which edits the array, marks the layout stale and tries to compute it again.
// Layout is lazy: InvalidatePositions clears FValidated, and hit testing and drawing call
// ValidatePositions before they read a viewer's bounds. FViewers owns the viewers, while
// FPriorityList, FSelected and FOpenViewer only point at them, so they must be cleared or
// redirected before a viewer is deleted.
Z_IMPLEMENT_CLASS(TTBView, TComponent)

namespace {

// Where the rectangles do not meet, the result is inverted rather than empty: spans 0..10 and
// 20..30 give Left 20 and Right 10. Overlap relies on this.
TRect Common(const TRect& A, const TRect& B) {
  return Rect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
              std::min(A.Bottom, B.Bottom));
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: 0..10 and
// 10..20 give Left and Right both 10.
bool Overlap(const TRect& A, const TRect& B) {
  const TRect C = Common(A, B);
  return C.Left < C.Right && C.Top < C.Bottom;
}

}  // namespace

TTBView::TTBView(TComponent* AOwner, TTBView* AParentView, TTBCustomItem* AParentItem, TWinControl* AWindow,
                 bool AIsToolbar, bool ACustomizing, bool AUsePriorityList)
    : TComponent(AOwner),
      FCustomizing(ACustomizing),
      FIsPopup(!AIsToolbar),
      FIsToolbar(AIsToolbar),
      FParentView(AParentView),
      FParentItem(AParentItem),
      FUsePriorityList(AUsePriorityList),
      FWindow(AWindow) {
  // The two registrations serve different ends: LinkNotification hears that the item's subitems
  // now come from elsewhere, and the free notification leads to Notification when the item is
  // destroyed.
  if (FParentItem) {
    FParentItem->RegisterNotification(TBMethod<&TTBView::LinkNotification>(this));
    FParentItem->FreeNotification(this);
  }
  if (FParentView) {
    ReplaceFreeNotified(FSkin, FParentView->FSkin);
  }
  // Comes last because it creates the viewers, which are handed this view and may read the fields
  // set above.
  UpdateCurParentItem();
}

void TTBView::BeforeDestruction() {
  // When the popup is closed by the parent's CloseChildPopups, FOpenViewer is already null here
  // and that method repaints the opener itself. This branch covers a popup destroyed in another
  // way.
  if (FParentView && FParentView->FIsToolbar) {
    FParentView->FState.Include(vsNoAnimation);
    if (FParentView->FOpenViewer) {
      FParentView->Invalidate(FParentView->FOpenViewer);
    }
  }
  CloseChildPopups();
  // Both registrations are withdrawn before the viewers go, so that no item change is delivered to
  // a view that is half taken down.
  if (FCurParentItem) {
    FCurParentItem->UnregisterNotification(TBMethod<&TTBView::ItemNotification>(this));
    FCurParentItem = nullptr;
  }
  if (FParentItem) {
    FParentItem->UnregisterNotification(TBMethod<&TTBView::LinkNotification>(this));
    FParentItem->RemoveFreeNotification(this);
    FParentItem = nullptr;
  }
  FreeViewers();
  TComponent::BeforeDestruction();
}

// The array is swapped into a local and the pointers into it are cleared before the first delete,
// so code reached from a viewer's destructor finds an empty view and no pointer to a deleted
// viewer.
void TTBView::FreeViewers() {
  FPriorityList.clear();
  std::vector<TTBItemViewer*> Old;
  Old.swap(FViewers);
  FSelected = nullptr;
  FOpenViewer = nullptr;
  for (TTBItemViewer* V : Old) {
    delete V;
  }
}

void TTBView::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) {
    return;
  }
  if (AComponent == FParentItem) {
    // With the parent item null, UpdateCurParentItem finds no subitem source and drops the viewers
    // that showed its subitems.
    FParentItem = nullptr;
    UpdateCurParentItem();
    if (FParentView) {
      FParentView->CloseChildPopups();
    }
  } else if (FOpenViewerWindow && AComponent == FOpenViewerWindow) {
    // The popup window is already being destroyed by someone else, so the pointers are only
    // forgotten; deleting it here would destroy it twice.
    FOpenViewerWindow = nullptr;
    FOpenViewerView = nullptr;
    FOpenViewer = nullptr;
  } else if (AComponent == FChevronParentView) {
    FChevronParentView = nullptr;
  } else if (AComponent == FSkin) {
    // Losing its own skin sends the view back to the default one through ActiveSkin, with a new
    // layout and repaint.
    SetSkin(nullptr);
  }
}

void TTBView::CloseChildPopups() {
  // Popups close from the deepest level upwards: the open child closes its own popups before its
  // window is deleted below.
  if (FOpenViewerView) {
    FOpenViewerView->CloseChildPopups();
  }
  // The fields are copied and cleared before the delete, so a nested call made while the window is
  // destroyed finds nothing left to close.
  TWinControl* Window = FOpenViewerWindow;
  TTBItemViewer* Opener = FOpenViewer;
  FOpenViewerWindow = nullptr;
  FOpenViewerView = nullptr;
  FOpenViewer = nullptr;
  if (Window) {
    // Withdrawn first, so the delete does not come back through Notification.
    Window->RemoveFreeNotification(this);
    delete Window;
  }
  if (Opener && FIsToolbar) {
    Invalidate(Opener);
  }
}

// ---- The viewer array -------------------------------------------------------------------------------------------

void TTBView::UpdateCurParentItem() {
  // The subitems shown may belong to an item other than FParentItem, so FCurParentItem holds their
  // real source. When the source is unchanged the method returns, and the viewers, the selection
  // and any open popup are kept.
  TTBCustomItem* Value = FParentItem ? FParentItem->SubitemSource() : nullptr;
  if (Value == FCurParentItem) {
    return;
  }
  CloseChildPopups();
  if (FCurParentItem) {
    FCurParentItem->UnregisterNotification(TBMethod<&TTBView::ItemNotification>(this));
  }
  // Must be set before RecreateAllViewers, which reads the subitems from it.
  FCurParentItem = Value;
  if (Value) {
    Value->RegisterNotification(TBMethod<&TTBView::ItemNotification>(this));
  }
  RecreateAllViewers();
  if (Value && !Value->ComponentState().Contains(csDesigning)) {
    for (TTBItemViewer* V : std::vector<TTBItemViewer*>(FViewers)) {
      V->Item()->InitiateAction();
    }
  }
}

// Builds the array in a fixed order: the MDI system menu, the subitems with an embedded group's
// items straight after the group, the MDI buttons, then the chevron. For subitems A, G (holding g1
// and g2) and B plus a chevron that is A, G, g1, g2, B, chevron, with FInternalViewersAtEnd at 1.
// ItemInserted depends on this order and on that count.
void TTBView::RecreateAllViewers() {
  CloseChildPopups();
  // Done while the old viewers still exist, because the selected one is told that it is being
  // left.
  SetSelected(nullptr);
  InvalidatePositions();
  FreeViewers();
  FInternalViewersAtFront = 0;
  FInternalViewersAtEnd = 0;
  // The view's internal viewers are appended with Priority false and so stay out of FPriorityList.
  auto Append = [this](TTBCustomItem* Item, bool Priority) {
    TTBItemViewer* V = Item->GetItemViewerClass(this)(this, Item);
    FViewers.push_back(V);
    if (Priority && FUsePriorityList) {
      FPriorityList.push_back(V);
    }
  };
  if (TTBCustomItem* Sys = GetMDISystemMenuItem()) {
    Append(Sys, false);
    FInternalViewersAtFront = 1;
  }
  if (FCurParentItem) {
    for (int I = 0; I < FCurParentItem->Count(); ++I) {
      TTBCustomItem* Item = FCurParentItem->Items(I);
      Append(Item, true);
      // While customizing, a group stands as a single viewer. Its subitems are expanded one level
      // only.
      if (Item->ItemStyle().Contains(tbisEmbeddedGroup) && !FCustomizing) {
        TTBCustomItem* Source = Item->SubitemSource();
        for (int J = 0; J < Source->Count(); ++J) {
          Append(Source->Items(J), true);
        }
      }
    }
  }
  if (TTBCustomItem* Mdi = GetMDIButtonsItem()) {
    for (int I = 0; I < Mdi->Count(); ++I) {
      Append(Mdi->Items(I), false);
      ++FInternalViewersAtEnd;
    }
  }
  if (TTBCustomItem* Chevron = GetChevronItem()) {
    Append(Chevron, false);
    ++FInternalViewersAtEnd;
  }
}

// Swaps the viewer in place, so the item keeps its index, its rank in the priority list, the
// selection and its open popup. Neither Leaving nor Entering is called, and the old viewer is
// deleted once these pointers lead to the new one.
void TTBView::RecreateItemViewer(int I) {
  TTBItemViewer* Old = FViewers[static_cast<std::size_t>(I)];
  TTBCustomItem* Item = Old->Item();
  TTBItemViewer* New = Item->GetItemViewerClass(this)(this, Item);
  FViewers[static_cast<std::size_t>(I)] = New;
  std::replace(FPriorityList.begin(), FPriorityList.end(), Old, New);
  if (FSelected == Old) {
    FSelected = New;
  }
  if (FOpenViewer == Old) {
    FOpenViewer = New;
  }
  delete Old;
}

TTBItemViewer* TTBView::Find(TTBCustomItem* Item) {
  for (TTBItemViewer* V : FViewers) {
    if (V->Item() == Item) {
      return V;
    }
  }
  // A missing item is an error here, whereas IndexOf answers -1 for an unknown or null viewer.
  throw ETBItemError(STBViewerNotFound);
}

int TTBView::IndexOf(const TTBItemViewer* V) const {
  if (!V) {
    return -1;
  }
  auto It = std::find(FViewers.begin(), FViewers.end(), V);
  return It == FViewers.end() ? -1 : static_cast<int>(It - FViewers.begin());
}

TTBItemViewer* TTBView::ViewerFromPoint(TPoint P) {
  // Needed because FShow and FBoundsRect are current only after a layout. If rectangles overlap,
  // the first viewer in array order is returned.
  ValidatePositions();
  for (TTBItemViewer* V : FViewers) {
    if (V->FShow && PointInRect(V->FBoundsRect, P)) {
      return V;
    }
  }
  return nullptr;
}

void TTBView::InsertItemViewers(int NewIndex, const std::vector<TTBItemViewer*>& AViewers) {
  FViewers.insert(FViewers.begin() + NewIndex, AViewers.begin(), AViewers.end());
  // New viewers join the end of the priority list wherever they stand in the array.
  if (FUsePriorityList) {
    FPriorityList.insert(FPriorityList.end(), AViewers.begin(), AViewers.end());
  }
}

// Handles both a direct subitem, where the range searched is the whole array, and a subitem of an
// embedded group, where it is the run behind the group's viewer. An insertion into an item not
// shown that way leaves the view unchanged.
void TTBView::ItemInserted(TTBCustomItem* Parent, int Index, TTBCustomItem* Item) {
  int RangeStart = 0;
  int RangeEnd = ViewerCount();
  if (Parent != FCurParentItem) {
    // A subitem of an embedded group: the run of viewers after the group's own one.
    int G = -1;
    for (int I = 0; I < ViewerCount(); ++I) {
      if (FViewers[static_cast<std::size_t>(I)]->Item() == Parent) {
        G = I;
        break;
      }
    }
    if (G < 0 || !Parent->ItemStyle().Contains(tbisEmbeddedGroup) || FCustomizing) {
      return;
    }
    TTBCustomItem* Source = Parent->SubitemSource();
    RangeStart = G + 1;
    RangeEnd = RangeStart;
    // The group's run ends at the first viewer whose item has another parent, so it needs no
    // stored length.
    while (RangeEnd < ViewerCount() && FViewers[static_cast<std::size_t>(RangeEnd)]->Item()->Parent() == Source &&
           FViewers[static_cast<std::size_t>(RangeEnd)]->Item() != Item) {
      ++RangeEnd;
    }
  }
  // Keeps new items in front of the MDI buttons and the chevron: with 6 viewers, one of them
  // internal at the end, the range ends at 5.
  if (RangeEnd == ViewerCount()) {
    RangeEnd -= FInternalViewersAtEnd;
  }
  int At = RangeEnd;
  TTBCustomItem* Source = Parent->SubitemSource();
  // The tree already holds the new item at Index, so its next sibling is at Index + 1, and the new
  // viewer goes in front of that sibling's. Placed between group G and B in A, G, g1, g2, B, it
  // lands at 4, behind the whole group. With no next sibling, or none in the range, it goes to the
  // range's end.
  if (Index + 1 < Source->Count()) {
    TTBCustomItem* Next = Source->Items(Index + 1);
    for (int I = RangeStart; I < RangeEnd; ++I) {
      if (FViewers[static_cast<std::size_t>(I)]->Item() == Next) {
        At = I;
        break;
      }
    }
  }
  std::vector<TTBItemViewer*> New{Item->GetItemViewerClass(this)(this, Item)};
  // A group inserted whole brings viewers for its subitems at once, in the same order
  // RecreateAllViewers would give.
  if (Parent == FCurParentItem && Item->ItemStyle().Contains(tbisEmbeddedGroup) && !FCustomizing) {
    TTBCustomItem* GroupSource = Item->SubitemSource();
    for (int J = 0; J < GroupSource->Count(); ++J) {
      New.push_back(GroupSource->Items(J)->GetItemViewerClass(this)(this, GroupSource->Items(J)));
    }
  }
  InsertItemViewers(At, New);
  InvalidatePositions();
}

// FSelected is cleared directly, so Leaving is not called. A popup opened from this viewer is
// closed while its opener still exists.
void TTBView::DeletingViewer(TTBItemViewer* Viewer) {
  if (FSelected == Viewer) {
    FSelected = nullptr;
  }
  if (FOpenViewer == Viewer) {
    CloseChildPopups();
  }
  FPriorityList.erase(std::remove(FPriorityList.begin(), FPriorityList.end(), Viewer), FPriorityList.end());
  FViewers.erase(std::remove(FViewers.begin(), FViewers.end(), Viewer), FViewers.end());
  delete Viewer;
}

void TTBView::ItemDeleting(TTBCustomItem* Parent, TTBCustomItem* Item) {
  const bool DirectGroup = Parent == FCurParentItem && Item->ItemStyle().Contains(tbisEmbeddedGroup);
  // Runs backwards because DeletingViewer erases from the array, which shifts only the indexes
  // already visited. Removing group G from A, G, g1, g2, B deletes g2, g1 and G, leaving A and B.
  for (int I = ViewerCount() - 1; I >= 0; --I) {
    TTBItemViewer* V = FViewers[static_cast<std::size_t>(I)];
    if (V->Item() == Item ||
        (DirectGroup && !FCustomizing && V->Item()->Parent() == Item->SubitemSource() && V->Item() != Item)) {
      DeletingViewer(V);
    }
  }
  InvalidatePositions();
}

// Receives changes from the item whose subitems are shown. Whatever the action, it ends by trying
// to bring the layout up to date, which does nothing if the positions are still valid.
void TTBView::ItemNotification(TTBCustomItem* Sender, bool Relayed, TTBItemChangedAction Action, int Index,
                               TTBCustomItem* Item) {
  (void)Relayed;
  switch (Action) {
    case tbicInserted: ItemInserted(Sender, Index, Item); break;
    case tbicDeleting: ItemDeleting(Sender, Item); break;
    case tbicSubitemsChanged: RecreateAllViewers(); break;
    case tbicSubitemsBeginUpdate: BeginUpdate(); break;
    case tbicSubitemsEndUpdate: EndUpdate(); break;
    case tbicInvalidate:
      // Does not stop at the first match, so an item with several viewers has them all repainted.
      for (TTBItemViewer* V : FViewers) {
        if (V->Item() == Item) {
          Invalidate(V);
        }
      }
      break;
    case tbicInvalidateAndResize: InvalidatePositions(); break;
    case tbicRecreateItemViewers:
      // Marked stale first, so that the replacement viewers get their bounds from the layout at
      // the end of this method.
      InvalidatePositions();
      for (int I = 0; I < ViewerCount(); ++I) {
        if (FViewers[static_cast<std::size_t>(I)]->Item() == Item) {
          RecreateItemViewer(I);
        }
      }
      break;
    case tbicSubMenuImagesChanged: ImagesChanged(); break;
    case tbicNameChanged: break;
  }
  TryValidatePositions();
}

void TTBView::LinkNotification(TTBCustomItem* Sender, bool Relayed, TTBItemChangedAction Action, int Index,
                               TTBCustomItem* Item) {
  (void)Relayed;
  (void)Index;
  (void)Item;
  // Listens to FParentItem itself, while ItemNotification listens to the source of the subitems;
  // the two can be different items.
  if (Sender != FParentItem) {
    return;
  }
  if (Action == tbicSubitemsChanged) {
    UpdateCurParentItem();
  } else if (Action == tbicSubMenuImagesChanged && FParentItem != FCurParentItem) {
    // Reached only when the two items differ; when they are the same, ItemNotification deals with
    // the change.
    ImagesChanged();
  }
}

void TTBView::ImagesChanged() {
  InvalidatePositions();
  TryValidatePositions();
  // Passed down the chain of open popups, where each view lays itself out again.
  if (FOpenViewerView) {
    FOpenViewerView->ImagesChanged();
  }
}

// ---- Positions --------------------------------------------------------------------------------------------------

void TTBView::InvalidatePositions() {
  // The whole window is about to be repainted, so the shortcut of drawing single items no longer
  // holds. The repaint is requested only when valid positions become invalid, so several changes
  // in a row ask for it once.
  FOnlyItemDamage = false;
  if (FValidated) {
    FValidated = false;
    if (FWindow && FWindow->HandleAllocated()) {
      InvalidateRect(FWindow->Handle(), nullptr, TRUE);
    }
  }
}

void TTBView::ValidatePositions() {
  if (!FValidated) {
    UpdatePositions();
  }
}

void TTBView::TryValidatePositions() {
  // Puts the layout off during an update or while the parent item or its owner is loading.
  // FValidated stays false meanwhile, so EndUpdate or the next ValidatePositions catches up.
  // ValidatePositions itself does not wait for either.
  if (FUpdating == 0 && !(FParentItem && FParentItem->ComponentState().Contains(csLoading)) &&
      !(FParentItem && FParentItem->Owner() && FParentItem->Owner()->ComponentState().Contains(csLoading))) {
    ValidatePositions();
  }
}

// Computes the layout even when the positions are valid, and returns the total size.
TPoint TTBView::UpdatePositions() {
  TPoint Size{0, 0};
  DoUpdatePositions(Size);
  return Size;
}

void TTBView::DoUpdatePositions(TPoint& ASize) {
  const bool Changed = CalculatePositions(true, FOrientation, FWrapOffset, FChevronOffset, FChevronSize, FBaseSize,
                                          ASize, FWrappedLines);
  // Set before AutoSize, so that a ValidatePositions call made while the window is being resized
  // does not start a second layout.
  FValidated = true;
  AutoSize(ASize.X, ASize.Y);
  if (Changed && FWindow && FWindow->HandleAllocated()) {
    // Repainted as a whole, so that no item shows at its old place.
    InvalidateRect(FWindow->Handle(), nullptr, TRUE);
  }
}

void TTBView::GetOffEdgeControlList(std::vector<TWinControl*>& List) {
  for (TTBItemViewer* V : FViewers) {
    if (auto* CI = dynamic_cast<TTBControlItem*>(V->Item()); CI && V->FOffEdge) {
      if (auto* W = dynamic_cast<TWinControl*>(CI->Control())) {
        List.push_back(W);
      }
    }
  }
}

void TTBView::BeginUpdate() { ++FUpdating; }

void TTBView::EndUpdate() {
  // Updates nest, and only the outermost end lays out: after two BeginUpdate calls the first
  // EndUpdate leaves the count at 1. A call without a matching begin is ignored.
  if (FUpdating > 0 && --FUpdating == 0) {
    TryValidatePositions();
  }
}

void TTBView::AutoSize(int AWidth, int AHeight) {
  if (!FWindow) {
    return;
  }
  // The arguments are client sizes, so the window's frame is added: a window 206 wide with a 200
  // wide client has DW 6, and AWidth 150 makes it 156. An unchanged size skips SetBounds.
  const int DW = FWindow->Width() - FWindow->ClientWidth();
  const int DH = FWindow->Height() - FWindow->ClientHeight();
  if (FWindow->Width() != AWidth + DW || FWindow->Height() != AHeight + DH) {
    FWindow->SetBounds(FWindow->Left(), FWindow->Top(), AWidth + DW, AHeight + DH);
  }
}

TRect TTBView::GetMargins(TTBViewOrientation AOrientation) {
  if (AOrientation == tbvoFloating) {
    // The rectangle carries four margins, not corners: left 4, top 2, right 4, bottom 1.
    return Rect(4, 2, 4, 1);
  }
  return Rect(0, 0, 0, 0);
}

TFont* TTBView::GetFont() { return ToolbarFont(); }

void TTBView::SetChevronParentView(TTBView* Value) { ReplaceFreeNotified(FChevronParentView, Value); }

// Like the other layout setters, it only marks the positions stale, so several changed together
// cost one layout.
void TTBView::SetChevronOffset(int Value) {
  if (Value != FChevronOffset) {
    FChevronOffset = Value;
    InvalidatePositions();
  }
}

void TTBView::SetChevronSize(int Value) {
  if (Value != FChevronSize) {
    FChevronSize = Value;
    InvalidatePositions();
  }
}

void TTBView::SetCustomizing(bool Value) {
  if (Value != FCustomizing) {
    FCustomizing = Value;
    // A rebuild rather than a new layout, because embedded groups are expanded only outside
    // customizing.
    RecreateAllViewers();
  }
}

void TTBView::SetMaxHeight(int Value) {
  if (Value != FMaxHeight) {
    FMaxHeight = Value;
    InvalidatePositions();
  }
}

void TTBView::SetOrientation(TTBViewOrientation Value) {
  if (Value != FOrientation) {
    FOrientation = Value;
    InvalidatePositions();
  }
}

void TTBView::SetWrapOffset(int Value) {
  if (Value != FWrapOffset) {
    FWrapOffset = Value;
    InvalidatePositions();
  }
}

void TTBView::SetSkin(TTBBaseSkin* Value) {
  if (Value == FSkin) {
    return;
  }
  ReplaceFreeNotified(FSkin, Value);
  InvalidatePositions();
  // InvalidatePositions requests a repaint only if the positions were valid; this covers the case
  // where they were stale already.
  if (FWindow && FWindow->HandleAllocated()) {
    InvalidateRect(FWindow->Handle(), nullptr, TRUE);
  }
  TryValidatePositions();
}

TTBBaseSkin* TTBView::ActiveSkin() const {
  TTBBaseSkin* S = FSkin ? FSkin : DefaultSkin;
  // A disabled skin of the view's own gives null and does not fall back to the default skin.
  return S && S->SkinType() != tbsDisabled ? S : nullptr;
}

// ---- Selection --------------------------------------------------------------------------------------------------

void TTBView::SetSelected(TTBItemViewer* Value) {
  TTBItemViewer* Old = FSelected;
  if (Value != Old) {
    // Runs while FSelected is still the old viewer, so that one is told of the lost capture before
    // it is left.
    CancelCapture();
    if (Old) {
      Old->Leaving();
    }
    FSelected = Value;
  }
  bool MouseOver = false;
  if (Value && FWindow && FWindow->HandleAllocated()) {
    const DWORD Pos = GetMessagePos();
    // The casts keep the sign, since screen coordinates are negative on a monitor left of or above
    // the primary one: 0xFFF6 becomes -10, not 65526.
    TPoint P{static_cast<short>(LOWORD(Pos)), static_cast<short>(HIWORD(Pos))};
    // Another window may cover this one at that point, in which case the mouse is not over the
    // viewer.
    if (WindowFromPoint(P) == FWindow->Handle()) {
      const TPoint C = FWindow->ScreenToClient(P);
      if (ViewerFromPoint(C) == Value) {
        const TPoint VP = Value->ScreenToClient(P);
        // During capture only the viewer's button part counts as under the mouse.
        MouseOver = !FCapture || Value->IsPtInButtonPart(VP.X, VP.Y);
      }
    }
  }
  if (Value == Old) {
    // Same selection, so only the mouse-over state can change. That shows only during capture, and
    // for items that ask to be redrawn for it.
    if (MouseOver != FMouseOverSelected) {
      FMouseOverSelected = MouseOver;
      if (Value && FCapture && Value->Item()->ItemStyle().Contains(tbisRedrawOnMouseOverChange)) {
        Invalidate(Value);
      }
    }
    return;
  }
  FMouseOverSelected = MouseOver;
  if (Old && Old->Item()->ItemStyle().Contains(tbisRedrawOnSelChange)) {
    Invalidate(Old);
  }
  if (Value) {
    if (Value->Item()->ItemStyle().Contains(tbisRedrawOnSelChange)) {
      Invalidate(Value);
    }
    // Called last, when FSelected and FMouseOverSelected already describe the new state.
    Value->Entering();
  }
}

// Repaints the selected viewer on a change whatever the item's style or the capture, unlike
// SetSelected.
void TTBView::SetMouseOverSelected(bool Value) {
  if (Value != FMouseOverSelected) {
    FMouseOverSelected = Value;
    if (FSelected) {
      Invalidate(FSelected);
    }
  }
}

// Sets the view's own flag only; the platform's mouse capture is not touched.
void TTBView::SetCapture() { FCapture = true; }

void TTBView::CancelCapture() {
  if (FCapture) {
    // Cleared before LosingCapture, so a nested call from the viewer does nothing.
    FCapture = false;
    TBMarkLoopCursorStale();
    if (FSelected) {
      FSelected->LosingCapture();
    }
  }
}

void TTBView::SetAccelsVisibility(bool AShowAccels) {
  // Accelerators are hidden only if all three agree: the caller does not ask for them, the style
  // allows hiding, and the system does not keep keyboard cues on.
  const bool Show = AShowAccels || !FStyle.Contains(vsUseHiddenAccels) || AreKeyboardCuesEnabled();
  if (Show == FState.Contains(vsShowAccels)) {
    return;
  }
  if (Show) {
    FState.Include(vsShowAccels);
  } else {
    FState.Exclude(vsShowAccels);
  }
  for (TTBItemViewer* V : FViewers) {
    if (V->CaptionShown() && FindAccelChar(V->GetCaptionText()) != 0) {
      Invalidate(V);
    }
  }
}

TTBView* TTBView::GetParentToolbarView() {
  // The search starts with this view, so a toolbar view answers itself. The result is null when no
  // view up the chain is a toolbar.
  for (TTBView* V = this; V; V = V->FParentView) {
    if (V->FIsToolbar) {
      return V;
    }
  }
  return nullptr;
}

// ---- Drawing ----------------------------------------------------------------------------------------------------

void TTBView::Invalidate(TTBItemViewer* AViewer) {
  if (FValidated && FWindow && FWindow->HandleAllocated() && AViewer->FShow && !RectEmpty(AViewer->FBoundsRect) &&
      !dynamic_cast<TTBControlItem*>(AViewer->Item())) {
    // The window keeps one invalid rectangle: whether it will hold these items' rectangles alone. The window's
    // other repaints (a new layout, a resize, a look changed) take the whole window and erase it.
    const HWND W = FWindow->Handle();
    TRect Client;
    GetClientRect(W, &Client);
    // Clipped because the system's update rectangle never reaches outside the client area; an
    // unclipped one could not match Pending later.
    const TRect Item = Common(AViewer->FBoundsRect, Client);
    TRect Pending;
    // Nothing is pending, so this item is the whole damage. If the pending rectangle equals the
    // recorded one, nobody else has added to it and the box grows: items at 0..20 and 60..80 give
    // 0..80. Any other pending rectangle holds foreign damage and turns the shortcut off.
    if (!GetUpdateRect(W, &Pending, FALSE)) {
      FOnlyItemDamage = true;
      FItemDamage = Item;
    } else if (FOnlyItemDamage && Pending == FItemDamage) {
      FItemDamage = Rect(std::min(FItemDamage.Left, Item.Left), std::min(FItemDamage.Top, Item.Top),
                         std::max(FItemDamage.Right, Item.Right), std::max(FItemDamage.Bottom, Item.Bottom));
    } else {
      FOnlyItemDamage = false;
    }
    AViewer->FState.Include(tbisInvalidated);
    InvalidateRect(W, &AViewer->FBoundsRect, FALSE);
  }
}

void TTBView::DrawSubitems(TCanvas* ACanvas) {
  ValidatePositions();
  // The window keeps one invalid rectangle, so repainting single items (a moved highlight, buttons enabled) also
  // reaches the items between them. When the repaint is known to be for invalidated items alone, only they (and
  // any item overlapping one of them) are drawn: the others' pixels stand as they are. Otherwise every item in the
  // repaint is drawn, and with items invalidated each one erases its own rectangle first, since the window's
  // background was not erased, or its text would be drawn again over itself and look bold.
  const bool ItemsInvalidated = std::any_of(FViewers.begin(), FViewers.end(),
                                            [](const TTBItemViewer* V) { return V->FState.Contains(tbisInvalidated); });
  bool ChangedOnly = false;
  if (ItemsInvalidated && FOnlyItemDamage && FWindow && FWindow->HandleAllocated()) {
    TRect Clip, Client;
    GetClientRect(FWindow->Handle(), &Client);
    // The shortcut needs the clip to be exactly the recorded damage. A clip equal to the whole
    // client area is treated as a full repaint, even if the items happen to fill it.
    ChangedOnly = GetClipBox(ACanvas->Handle(), &Clip) != NULLREGION && Clip == FItemDamage && !(Clip == Client);
  }
  // The record is used up by this paint; the next Invalidate starts a new one.
  FOnlyItemDamage = false;
  std::vector<TTBItemViewer*> Draw;
  Draw.reserve(FViewers.size());
  for (TTBItemViewer* V : FViewers) {
    if (!ChangedOnly || V->FState.Contains(tbisInvalidated) ||
        std::any_of(FViewers.begin(), FViewers.end(), [V](const TTBItemViewer* Changed) {
          return Changed != V && Changed->FState.Contains(tbisInvalidated) &&
                 Overlap(Changed->FBoundsRect, V->FBoundsRect);
        })) {
      Draw.push_back(V);
    }
  }
  // Normally the selected viewer is drawn last, so it lies on top where it overlaps its
  // neighbours. vsDrawInOrder suspends that for a single paint and is cleared at the end.
  if (FState.Contains(vsDrawInOrder)) {
    for (TTBItemViewer* V : Draw) {
      DrawItem(V, ACanvas, ItemsInvalidated);
    }
  } else {
    for (TTBItemViewer* V : Draw) {
      if (V != FSelected) {
        DrawItem(V, ACanvas, ItemsInvalidated);
      }
    }
    // The selected viewer may have been left out of this repaint, so it is drawn only if it was
    // chosen above.
    if (FSelected && std::find(Draw.begin(), Draw.end(), FSelected) != Draw.end()) {
      DrawItem(FSelected, ACanvas, ItemsInvalidated);
    }
  }
  FState.Exclude(vsDrawInOrder);
}

void TBSetDropDownMenus(TTBView* V, bool On) {
  if (!V) {
    return;
  }
  // State returns a copy, so the changed set has to be written back with SetState.
  TTBViewState S = V->State();
  if (On) {
    S.Include(vsDropDownMenus);
  } else {
    S.Exclude(vsDropDownMenus);
  }
  V->SetState(S);
}
