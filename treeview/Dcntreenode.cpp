// ZEZTreeNode: structure, navigation, properties, check states, expansion, moving, destruction and sorting.
#include "treeview/Dcntreenode.h"

#include "treeview/Dcntree.h"
#include "treeview/Dcntreedraw.h"
#include "treeview/Dcntreenodes.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/rtl/Assert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"

// Keeps one node of the tree view consistent with its siblings, its parent and its view. Siblings
// form a doubly linked list held by FInternalParent; FParent is null for a top-level node, so
// walks over FParent stop short of the internal root. The link methods change only that list and
// the direct child count, and callers adjust FParent and the subtree and row counts. Setters store
// a value, drop the measured width where it may change, then repaint or re-sort. Check states pass
// through SetState, which under auto check runs down the subtree and then up the ancestors.
void ZEZTreeNode::Publish(TMetaClass& Meta) {
  // The defaults mirror the member initialisers in the class, for example -1 for OverlayIndex and
  // StateIndex, so both have to change together. Color and Font also carry a Stored test, which is
  // false while the node follows its view.
  TPublisher<ZEZTreeNode> P(Meta);
  P.Property("AllowGrayed", &ZEZTreeNode::GetAllowGrayed, &ZEZTreeNode::SetAllowGrayed).Default(false);
  P.Property("Color", &ZEZTreeNode::Color, &ZEZTreeNode::SetColor)
      .Type(TypeInfoColor())
      .Default(clWindow)
      .Stored(&ZEZTreeNode::IsColorStored);
  P.Property("Expanded", &ZEZTreeNode::GetExpanded, &ZEZTreeNode::SetExpanded).Default(false);
  P.Property("Font", &ZEZTreeNode::GetFont, &ZEZTreeNode::SetFont).Stored(&ZEZTreeNode::IsFontStored);
  P.Property("HasChildren", &ZEZTreeNode::GetHasChildren, &ZEZTreeNode::SetHasChildren).Default(false);
  P.Property("ImageIndex", &ZEZTreeNode::ImageIndex, &ZEZTreeNode::SetImageIndex).Default(0);
  P.Property("NodeType", &ZEZTreeNode::NodeType, &ZEZTreeNode::SetNodeType).Default(ntNone);
  P.Property("OverlayIndex", &ZEZTreeNode::OverlayIndex, &ZEZTreeNode::SetOverlayIndex).Default(-1);
  P.Property("ReadOnly", &ZEZTreeNode::GetReadOnly, &ZEZTreeNode::SetReadOnly).Default(false);
  P.Property("ParentColor", &ZEZTreeNode::GetParentColor, &ZEZTreeNode::SetParentColor).Default(true);
  P.Property("ParentFont", &ZEZTreeNode::GetParentFont, &ZEZTreeNode::SetParentFont).Default(true);
  P.Property("SelectedIndex", &ZEZTreeNode::SelectedIndex, &ZEZTreeNode::SetSelectedIndex).Default(0);
  P.Property("State", &ZEZTreeNode::State, &ZEZTreeNode::SetState).Default(cbUnchecked);
  P.Property("StateIndex", &ZEZTreeNode::StateIndex, &ZEZTreeNode::SetStateIndex).Default(-1);
  P.Property("Text", &ZEZTreeNode::GetText, &ZEZTreeNode::SetText);
}

Z_IMPLEMENT_CLASS_PUBLISHED(ZEZTreeNode, TPersistent, ZEZTreeNode::Publish)

void RegisterTreeNodeClasses() {
  // The local static runs the lambda on the first call only. The GetClass tests skip a class that
  // is already registered.
  static const bool Done = [] {
    if (!GetClass("TFont")) {
      RegisterClass(TFont::StaticClass());
    }
    if (!GetClass("ZEZTreeNode")) {
      RegisterClass(ZEZTreeNode::StaticClass());
    }
    return true;
  }();
  (void)Done;
}

// A null AOwner gives a node without a view, so methods have to test FTreeView before using it.
// The view's colour is copied once here; FStates starts with nsParentColor, so the copy counts as
// inherited. The new node is in no sibling list yet.
ZEZTreeNode::ZEZTreeNode(ZEZTreeNodes* AOwner) : FOwner(AOwner) {
  FTreeView = AOwner ? AOwner->Owner() : nullptr;
  if (FTreeView) {
    FColor = FTreeView->Color();
  }
  FWidestNode = this;
}

bool ZEZTreeNode::Locked() const { return FOwner && FOwner->Locked(); }

// ---- navigation ------------------------------------------------------------------------------------------------

ZEZTreeNode* ZEZTreeNode::GetNext() const {
  if (FFirstChild) {
    return FFirstChild;
  }
  for (const ZEZTreeNode* N = this; N; N = N->FInternalParent) {
    if (N->FNext) {
      return N->FNext;
    }
  }
  return nullptr;
}

// Mirrors GetNext: the predecessor is the deepest last descendant of the previous sibling, or else
// the parent. FParent is used for the latter, so the first top-level node yields null and not the
// internal root.
ZEZTreeNode* ZEZTreeNode::GetPrev() const {
  ZEZTreeNode* N = FPrev;
  if (!N) {
    return FParent;
  }
  while (N->FLastChild) {
    N = N->FLastChild;
  }
  return N;
}

// Skips this node's own subtree whatever its expansion, which is what a collapsed node needs.
ZEZTreeNode* ZEZTreeNode::GetNextVisibleNonExpanded() const {
  for (const ZEZTreeNode* N = this; N; N = N->FInternalParent) {
    if (N->FNext) {
      return N->FNext;
    }
  }
  return nullptr;
}

ZEZTreeNode* ZEZTreeNode::GetNextVisibleSimple() const {
  return GetExpanded() ? GetNext() : GetNextVisibleNonExpanded();
}

// Descends through expanded nodes only, so a collapsed previous sibling is returned itself and not
// its hidden last child.
ZEZTreeNode* ZEZTreeNode::GetPrevVisibleSimple() const {
  if (!FPrev) {
    return FParent;
  }
  ZEZTreeNode* N = FPrev;
  while (N->FLastChild && N->GetExpanded()) {
    N = N->FLastChild;
  }
  return N;
}

// GetNextVisibleSimple does not check the ancestors of its result. Here a result under a collapsed
// ancestor becomes null; the search does not go on to a later visible node.
ZEZTreeNode* ZEZTreeNode::GetNextVisible() const {
  ZEZTreeNode* N = GetNextVisibleSimple();
  return !N || N->GetIsVisible() ? N : nullptr;
}

ZEZTreeNode* ZEZTreeNode::GetPrevVisible() const {
  ZEZTreeNode* N = GetPrevVisibleSimple();
  return !N || N->GetIsVisible() ? N : nullptr;
}

bool ZEZTreeNode::GetIsVisible() const {
  for (ZEZTreeNode* A = FParent; A; A = A->FParent) {
    if (!A->GetExpanded()) {
      return false;
    }
  }
  return true;
}

bool ZEZTreeNode::HasAsParent(const ZEZTreeNode* Node) const {
  if (!Node) {
    return false;
  }
  for (ZEZTreeNode* A = FParent; A; A = A->FParent) {
    if (A == Node) {
      return true;
    }
  }
  return false;
}

Integer ZEZTreeNode::GetLevel() const {
  Integer L = 0;
  for (ZEZTreeNode* A = FParent; A; A = A->FParent) {
    ++L;
  }
  return L;
}

Integer ZEZTreeNode::GetIndex() const {
  Integer I = 0;
  for (ZEZTreeNode* N = FPrev; N; N = N->FPrev) {
    ++I;
  }
  return I;
}

Integer ZEZTreeNode::IndexOf(const ZEZTreeNode* Child) const {
  Integer I = 0;
  for (ZEZTreeNode* N = FFirstChild; N; N = N->FNext, ++I) {
    if (N == Child) {
      return I;
    }
  }
  return -1;
}

// Walks the list from the first child, so a loop over indexes costs quadratic time where following
// FNext is linear. A negative Index starts at null and one past the end runs off the list; both
// raise EListError.
ZEZTreeNode* ZEZTreeNode::GetItem(Integer Index) const {
  ZEZTreeNode* N = Index >= 0 ? FFirstChild : nullptr;
  for (Integer I = 0; N && I < Index; ++I) {
    N = N->FNext;
  }
  if (!N) {
    throw EListError(Format(RtlConsts::SListIndexError, {Index}));
  }
  return N;
}

// The child at Index stays the same object and takes over Node's properties through Assign; Node
// itself is not linked in.
void ZEZTreeNode::SetItem(Integer Index, ZEZTreeNode* Node) { GetItem(Index)->Assign(Node); }

Integer ZEZTreeNode::GetExpandedCount() const {
  Integer C = 0;
  for (ZEZTreeNode* N = FFirstChild; N; N = N->FNext) {
    C += 1 + N->GetExpandedCount();
  }
  return C;
}

// Adds each earlier sibling with its whole subtree, then the parent's index plus one. With earlier
// siblings of 0 and 3 descendants under a parent at index 2, the sum is 1 + 4 + 3 = 8. The cached
// answer goes stale with any structural change, so code that moves, sorts or deletes nodes clears
// the cache first.
Integer ZEZTreeNode::GetAbsoluteIndex() const {
  if (FOwner && FOwner->FCacheNode == this) {
    return FOwner->FCacheIndex;
  }
  Integer I = 0;
  for (ZEZTreeNode* N = FPrev; N; N = N->FPrev) {
    I += N->FItemCount + 1;
  }
  if (FParent) {
    I += FParent->GetAbsoluteIndex() + 1;
  }
  return I;
}

// Includes this node and climbs to the internal root. The assertion needs a child to be linked
// before its items are added and unlinked before they are taken away.
void ZEZTreeNode::IncItemCount(Integer Delta) {
  for (ZEZTreeNode* N = this; N; N = N->FInternalParent) {
    N->FItemCount += Delta;
    ZUBQ_ASSERT(N->FItemCount >= N->FCount);
  }
}

// Because rows may not exceed items, callers that attach a subtree raise the item counts first,
// and callers that detach one lower the row counts first.
void ZEZTreeNode::IncExpandedCount(Integer Delta) {
  // A collapsed node keeps an expanded count of 0: the walk stops there.
  for (ZEZTreeNode* N = this; N && N->GetExpanded(); N = N->FInternalParent) {
    N->FExpandedCount += Delta;
    ZUBQ_ASSERT(N->FExpandedCount >= 0 && N->FExpandedCount <= N->FItemCount);
  }
}

// ---- linking ---------------------------------------------------------------------------------------------------

void ZEZTreeNode::Unlink() {
  // FInternalParent and FParent stay set after the call, and UpdateButton depends on that to reach
  // the parent just left. Subtree and row counts are not touched; FPrev and FNext are cleared, so
  // neighbours needed later have to be read beforehand.
  ZEZTreeNode* P = FInternalParent;
  if (FPrev) {
    FPrev->FNext = FNext;
  } else if (P) {
    P->FFirstChild = FNext;
  }
  if (FNext) {
    FNext->FPrev = FPrev;
  } else if (P) {
    P->FLastChild = FPrev;
  }
  if (P) {
    ZUBQ_ASSERT(P->FCount > 0);
    --P->FCount;
    ZUBQ_ASSERT((P->FCount == 0) == (P->FFirstChild == nullptr && P->FLastChild == nullptr));
  }
  FPrev = FNext = nullptr;
}

// The node must already be out of any other list, since its old links are overwritten. FParent and
// the ancestors' counts are left to the caller; CustomSort uses this to rebuild a list whose
// totals do not change.
void ZEZTreeNode::LinkLast(ZEZTreeNode* NewParent) {
  FInternalParent = NewParent;
  FPrev = NewParent->FLastChild;
  FNext = nullptr;
  if (FPrev) {
    FPrev->FNext = this;
  } else {
    NewParent->FFirstChild = this;
  }
  NewParent->FLastChild = this;
  ++NewParent->FCount;
}

void ZEZTreeNode::LinkFirst(ZEZTreeNode* NewParent) {
  FInternalParent = NewParent;
  FNext = NewParent->FFirstChild;
  FPrev = nullptr;
  if (FNext) {
    FNext->FPrev = this;
  } else {
    NewParent->FLastChild = this;
  }
  NewParent->FFirstChild = this;
  ++NewParent->FCount;
}

// Sibling has to be linked already, as the parent is taken from it. Its FPrev is read before being
// overwritten, or the earlier neighbour would be lost. FLastChild never changes, because Sibling
// still follows.
void ZEZTreeNode::LinkBefore(ZEZTreeNode* Sibling) {
  ZEZTreeNode* P = Sibling->FInternalParent;
  FInternalParent = P;
  FNext = Sibling;
  FPrev = Sibling->FPrev;
  Sibling->FPrev = this;
  if (FPrev) {
    FPrev->FNext = this;
  } else {
    P->FFirstChild = this;
  }
  ++P->FCount;
}

// ---- properties ------------------------------------------------------------------------------------------------

void ZEZTreeNode::SetText(const std::string& S) {
  if (S == GetText()) {
    return;
  }
  SetTextInternal(S);
  // The stale width has to go before ReSortNode and the repaint calls, which may lead to a new
  // measurement.
  FStates.Exclude(nsWidthCalculated);
  if (FTreeView && FTreeView->IsSorted()) {
    ReSortNode();
  }
  // With multi-line nodes a new text can change the row height and shift the rows underneath, so
  // everything from this node down is invalidated. Otherwise only the part of the row from the
  // text onward is affected.
  if (FTreeView && FTreeView->MultiLineNodes()) {
    NodeWidthChanged();
    InvalidateBelow(true);
  } else if (!Locked() && GetIsVisible()) {
    InvalidateToRight(npText);
    UpdateWidth();
  }
}

// There is no test for an unchanged pointer, so assigning the same one again also re-sorts the
// node. Without an OnCompare handler the data takes no part in this and nothing moves.
void ZEZTreeNode::SetData(void* P) {
  FData = P;
  if (FTreeView && (FTreeView->SortType() == stData || FTreeView->SortType() == stBoth) && FTreeView->OnCompare) {
    ReSortNode();
  }
}

void ZEZTreeNode::SetImageIndex(Integer Value) {
  if (Value != FImageIndex) {
    FImageIndex = Value;
    Repaint({npImage});
  }
}

void ZEZTreeNode::SetOverlayIndex(Integer Value) {
  if (Value != FOverlayIndex) {
    FOverlayIndex = Value;
    Repaint({npImage});
  }
}

void ZEZTreeNode::SetSelectedIndex(Integer Value) {
  if (Value != FSelectedIndex) {
    FSelectedIndex = Value;
    Repaint({npImage, npText});
  }
}

void ZEZTreeNode::SetStateIndex(Integer Value) {
  if (Value == FStateIndex) {
    return;
  }
  // Only the change between a negative index and a real one alters the layout: -1 to 3 changes the
  // width, while 3 to 5 merely repaints the image.
  const bool WidthChanges = (Value < 0) != (FStateIndex < 0);
  FStateIndex = Value;
  if (WidthChanges) {
    FStates.Exclude(nsWidthCalculated);
    if (GetIsVisible() && !Locked()) {
      InvalidateToRight(npStateImage);
      UpdateWidth();
    }
  } else {
    Repaint({npStateImage});
  }
}

// The flag is separate from FFirstChild: a node may announce children before it has any. Expand
// refuses a node without the flag and looks for actual children only after asking the view.
void ZEZTreeNode::SetHasChildren(bool Value) {
  if (Value == GetHasChildren()) {
    return;
  }
  if (Value) {
    FStates.Include(nsHasChildren);
  } else {
    FStates.Exclude(nsHasChildren);
  }
  if (FTreeView) {
    Repaint({npButton});
  }
}

void ZEZTreeNode::SetCut(bool Value) {
  if (Value == GetCut()) {
    return;
  }
  Value ? FStates.Include(nsCut) : FStates.Exclude(nsCut);
  Repaint({npImage});
}

void ZEZTreeNode::SetReadOnly(bool Value) { Value ? FStates.Include(nsReadOnly) : FStates.Exclude(nsReadOnly); }

void ZEZTreeNode::SetColor(TColor Value) {
  // Setting the current colour on a node that still inherits is not a no-op: it must go on to
  // clear nsParentColor, so that the colour becomes the node's own.
  if (Value == FColor && !GetParentColor()) {
    return;
  }
  FColor = Value;
  FStates.Exclude(nsParentColor);
  Repaint({npText});
}

void ZEZTreeNode::SetParentColor(bool Value) {
  if (Value == GetParentColor()) {
    return;
  }
  // Turning inheritance on copies the view's present colour; turning it off keeps the last colour
  // as the node's own.
  if (Value) {
    FStates.Include(nsParentColor);
    if (FTreeView) {
      FColor = FTreeView->Color();
    }
  } else {
    FStates.Exclude(nsParentColor);
  }
  Repaint({npText});
}

// The copy is made before OnChange is attached, so filling the new font does not run OnFontChanged
// and thereby clear nsParentFont. The node owns the result and deletes it.
TFont* ZEZTreeNode::CreateFont(TFont* From) const {
  auto* F = new TFont;
  if (From) {
    F->Assign(From);
  }
  auto* Self = const_cast<ZEZTreeNode*>(this);
  F->OnChange = [Self](TObject* Sender) { Self->OnFontChanged(Sender); };
  return F;
}

TFont* ZEZTreeNode::GetFont() const {
  if (!FFont) {
    FFont = CreateFont(FTreeView ? FTreeView->Font() : nullptr);
  }
  return FFont;
}

// While printing, a node that inherits its font takes the view's print font even if FFont exists.
// Only a node with neither an own font nor a view reaches GetFont, which creates one.
TFont* ZEZTreeNode::GetInternalFont() const {
  if (FTreeView && FTreeView->Printing() && GetParentFont()) {
    return FTreeView->NodeParentFont();
  }
  if (FFont) {
    return FFont;
  }
  if (FTreeView) {
    return FTreeView->Font();
  }
  return GetFont();
}

// Null is ignored, and so is a font equal to the effective one, which leaves an inheriting node
// inheriting. A newly created font sends no notification for its initial copy, so OnFontChanged is
// called by hand.
void ZEZTreeNode::SetFont(TFont* F) {
  if (!F || FontsEqual(F, GetInternalFont())) {
    return;
  }
  if (FFont) {
    FFont->Assign(F);  // the change notification runs OnFontChanged
  } else {
    FFont = CreateFont(F);
    OnFontChanged(FFont);
  }
}

void ZEZTreeNode::OnFontChanged(TObject* Sender) {
  (void)Sender;
  FStates.Exclude(nsWidthCalculated);
  FStates.Exclude(nsParentFont);
  NodeWidthChanged();
  InvalidateBelow(true);
}

void ZEZTreeNode::SetFontColor(TColor Value) {
  TFont* F = GetFont();
  if (Value == F->Color()) {
    return;
  }
  // The handler is detached because colour does not affect the text width; OnFontChanged would
  // drop the measured width and invalidate all rows below. SetFontStyle leaves it attached, since
  // a style can change the width.
  TNotifyEvent Saved = F->OnChange;
  F->OnChange = nullptr;
  F->SetColor(Value);
  F->OnChange = Saved;
  Repaint({npText});
}

void ZEZTreeNode::SetFontStyle(TFontStyles Value) {
  TFont* F = GetFont();
  if (Value != F->Style()) {
    F->SetStyle(Value);
  }
}

void ZEZTreeNode::SetParentFont(bool Value) {
  if (Value) {
    // GetFont can create FFont while nsParentFont is still set, so the flag alone does not prove
    // there is nothing to drop.
    if (GetParentFont() && !FFont) {
      return;
    }
    delete FFont;
    FFont = nullptr;
    FStates.Include(nsParentFont);
    InvalidateBelow(true);
    NodeWidthChanged();
  } else {
    if (!GetParentFont()) {
      return;
    }
    // Starting from a copy of the view's font keeps the node looking the same when inheritance
    // ends.
    if (!FFont) {
      FFont = CreateFont(FTreeView ? FTreeView->Font() : nullptr);
    }
    FStates.Exclude(nsParentFont);
  }
}

void ZEZTreeNode::SetExpanded(bool Value) {
  if (Value) {
    Expand(false);
  } else {
    Collapse(false);
  }
}

void ZEZTreeNode::SetSelected(bool Value) {
  ZEZCustomTreeView* V = FTreeView;
  // In sibling-only mode the first selected node fixes the allowed parent. A request to select a
  // node under another parent becomes a deselection, which ends at the next test if the node was
  // not selected.
  if (V && V->MultiSelect() && V->SelectOnlySiblings() && !V->FSelection.empty() &&
      V->FSelection.front()->FParent != FParent) {
    Value = false;
  }
  if (Value == GetSelected()) {
    return;
  }
  InternalSetSelected(Value);
  if (!V) {
    return;
  }
  if (Value) {
    V->FSelection.push_back(this);
    if (!V->MultiSelect()) {
      V->SetSelected(this);
    }
  } else {
    auto It = std::find(V->FSelection.begin(), V->FSelection.end(), this);
    if (It != V->FSelection.end()) {
      V->FSelection.erase(It);
    }
    if (V->FShiftAnchor == this) {
      V->FShiftAnchor = nullptr;
    }
  }
  V->DoSelectionChanged();
}

// Changes the flag and the painting but not FSelection, so callers have to keep that list in step.
// The image is repainted only when the selected one differs from the normal one.
void ZEZTreeNode::InternalSetSelected(bool Value) {
  Value ? FStates.Include(nsSelected) : FStates.Exclude(nsSelected);
  if (FImageIndex != FSelectedIndex) {
    Repaint({npImage});
  }
  if (FTreeView) {
    FTreeView->NodeSelectionChanged(this);
  }
}

void ZEZTreeNode::SetFocused(bool Value) {
  ZEZCustomTreeView* V = FTreeView;
  Value ? FStates.Include(nsFocused) : FStates.Exclude(nsFocused);
  if (Value && V) {
    // Only one node per view holds the focus, so the former holder loses its flag and is repainted
    // before FFocused moves on.
    if (V->FFocused && V->FFocused != this) {
      ZEZTreeNode* Old = V->FFocused;
      Old->FStates.Exclude(nsFocused);
      V->NodeSelectionChanged(Old);
    }
    V->FFocused = this;
    EnsureExpanded();
    MakeVisibleVert();
  }
  if (V) {
    V->NodeSelectionChanged(this);
  }
}

void ZEZTreeNode::SetDropTarget(bool Value) {
  ZEZCustomTreeView* V = FTreeView;
  if (Value) {
    if (V && V->FDropTarget && V->FDropTarget != this) {
      V->FDropTarget->FStates.Exclude(nsDropTarget);
      V->NodeSelectionChanged(V->FDropTarget);
    }
    FStates.Include(nsDropTarget);
    if (V) {
      V->FDropTarget = this;
    }
  } else {
    FStates.Exclude(nsDropTarget);
    // Clears the view's pointer only if it still names this node, so a late reset cannot undo a
    // newer drop target.
    if (V && V->FDropTarget == this) {
      V->FDropTarget = nullptr;
    }
  }
  if (V) {
    V->NodeSelectionChanged(this);
  }
}

void ZEZTreeNode::EditText() {
  if (FTreeView) {
    FTreeView->EditNode(this);
  }
}

void ZEZTreeNode::EndEdit(bool Cancel) {
  if (FTreeView) {
    FTreeView->EndEditNode(Cancel);
  }
}

// ---- check states ----------------------------------------------------------------------------------------------

void ZEZTreeNode::SetCheckedRadioChild(ZEZTreeNode* Child) {
  // The checked radio button is remembered in the internal parent, so top-level radio buttons form
  // a group as well.
  if (FInternalParent) {
    FInternalParent->FCheckedRadioChild = Child;
  }
}

void ZEZTreeNode::PropagateStateDown(TCheckBoxState NewState) {
  for (ZEZTreeNode* C = FFirstChild; C; C = C->FNext) {
    C->PropagateStateDown(NewState);
    C->SetState(NewState);
  }
}

void ZEZTreeNode::SetState(TCheckBoxState NewState) {
  ZEZCustomTreeView* V = FTreeView;
  if (V) {
    // Called before the comparison, so the view hears of a request even when the state stays as it
    // is.
    V->DoStateChanging(this, NewState);
  }
  if (FState == NewState) {
    return;
  }
  if (FNodeType == ntRadioButton && NewState == cbGrayed) {
    return;
  }
  // The previously checked radio button is cleared first, with its own notifications, while this
  // node still has its old state. There are thus never two checked at once in the group.
  if (FNodeType == ntRadioButton && NewState == cbChecked && FInternalParent) {
    ZEZTreeNode* Old = FInternalParent->FCheckedRadioChild;
    if (Old && Old != this) {
      Old->SetState(cbUnchecked);
    }
  }
  FState = NewState;
  if (FNodeType == ntRadioButton) {
    if (FState == cbChecked) {
      SetCheckedRadioChild(this);
    } else if (FInternalParent && FInternalParent->FCheckedRadioChild == this) {
      SetCheckedRadioChild(nullptr);
    }
  }
  // The two locks keep the directions apart. Checking a node first sets its descendants, with
  // FChildCheckLock stopping each of them from updating its parent. Then FParentCheckLock is
  // raised and the parent recomputes; its SetState skips the way down but continues to the
  // grandparent. The guards restore the counters even if a handler raises.
  if (V && V->AutoCheck()) {
    if (V->FParentCheckLock == 0) {
      ++V->FChildCheckLock;
      TScopeGuard Unlock([V] { --V->FChildCheckLock; });
      PropagateStateDown(NewState);
    }
    if (V->FChildCheckLock == 0) {
      ++V->FParentCheckLock;
      TScopeGuard Unlock([V] { --V->FParentCheckLock; });
      if (FParent) {
        FParent->UpdateAutoCheck();
      }
    }
  }
  Repaint({npCheckBox});
  if (V) {
    V->DoStateChanged(this);
  }
}

// Merges the states of the check box children and ignores other node types. Checked, checked,
// unchecked gives checked, checked, grayed, and once grayed the result stays so. Without any check
// box child the node keeps its state.
void ZEZTreeNode::UpdateAutoCheck() {
  bool Any = false;
  TCheckBoxState Result = cbUnchecked;
  for (ZEZTreeNode* C = FFirstChild; C; C = C->FNext) {
    if (C->FNodeType != ntCheckBox) {
      continue;
    }
    if (!Any) {
      Result = C->FState;
      Any = true;
    } else if (C->FState != Result) {
      Result = cbGrayed;
    }
  }
  if (Any) {
    SetState(Result);
  }
}

void ZEZTreeNode::SetNodeType(ZEZNodeType Value) {
  if (Value == FNodeType) {
    return;
  }
  const TNodeParts All{npCheckBox, npStateImage, npImage, npText};
  // Painted areas are invalidated under the old type here and again under the new one below,
  // because the type decides which parts exist and where they lie.
  Repaint(All);
  if (FNodeType == ntRadioButton && FInternalParent && FInternalParent->FCheckedRadioChild == this) {
    SetCheckedRadioChild(nullptr);
  }
  FNodeType = Value;
  if (FNodeType == ntRadioButton) {
    // A node that becomes a radio button while checked takes over its group. A grayed one drops to
    // unchecked directly, since radio buttons have no grayed state.
    if (FState == cbChecked && FInternalParent) {
      ZEZTreeNode* Old = FInternalParent->FCheckedRadioChild;
      if (Old && Old != this) {
        Old->SetState(cbUnchecked);
      }
      SetCheckedRadioChild(this);
    } else if (FState == cbGrayed) {
      FState = cbUnchecked;
    }
  }
  FStates.Exclude(nsWidthCalculated);
  if (GetIsVisible() && !Locked()) {
    Repaint(All);
    UpdateWidth();
  }
}

void ZEZTreeNode::SetAllowGrayed(bool Value) {
  if (Value) {
    FStates.Include(nsAllowGrayed);
  } else {
    FStates.Exclude(nsAllowGrayed);
    // A grayed node may not outlive the permission, so it falls back to unchecked through
    // SetState, notifications included.
    if (FState == cbGrayed) {
      SetState(cbUnchecked);
    }
  }
}

void ZEZTreeNode::SwitchToNextState() {
  if (FNodeType == ntNone || GetReadOnly()) {
    return;
  }
  TCheckBoxState Next = cbUnchecked;
  // With gray allowed the cycle is unchecked, checked, grayed, unchecked; otherwise it toggles
  // between two states. Auto check rules gray out here, as it then expresses mixed children. A
  // checked radio button stays checked.
  switch (FState) {
    case cbUnchecked: Next = cbChecked; break;
    case cbGrayed: Next = cbUnchecked; break;
    case cbChecked:
      if (FNodeType == ntRadioButton) {
        Next = cbChecked;
      } else if (GetAllowGrayed() && !(FTreeView && FTreeView->AutoCheck())) {
        Next = cbGrayed;
      } else {
        Next = cbUnchecked;
      }
      break;
  }
  SetState(Next);
}

// Acts on the parent, not on this node. It has to run after Unlink, when the parent's list shows
// whether this was the last child, and before FParent is given a new value.
void ZEZTreeNode::UpdateButton() {
  if (FParent && !FParent->FFirstChild) {
    FParent->FStates.Exclude(nsExpanded);
    FParent->FStates.Exclude(nsHasChildren);
    if (FTreeView && !FTreeView->Destroying()) {
      FParent->Repaint({npButton});
    }
  }
}
