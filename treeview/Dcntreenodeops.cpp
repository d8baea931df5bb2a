// ZEZTreeNode: expanding and collapsing, moving, deleting, sorting and copying.
#include "treeview/Dcntree.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

// ---- expand and collapse ---------------------------------------------------------------------------------------

void ZEZTreeNode::EnsureExpanded() {
  // Works from the nearest parent outward. If A lies in B and both are collapsed, A opens while
  // still hidden and only B's step repaints.
  for (ZEZTreeNode* A = FParent; A; A = A->FParent) {
    A->Expand(false);
  }
}

void ZEZTreeNode::Expand(bool Recurse) {
  ZEZCustomTreeView* V = FTreeView;
  if (!GetHasChildren() || !V) {
    return;
  }
  // A plain call on an expanded node does nothing. With Recurse the work goes on even then, so
  // that collapsed nodes deeper down are reached.
  if (!((!GetExpanded() && V->CanExpand(this)) || Recurse)) {
    return;
  }
  FOwner->ClearCache();
  V->EndEditNode(false);
  V->DoExpandNode(this);
  // Tested after DoExpandNode, so children added during that call count. A node that still has
  // none does not get the expanded flag, and DoExpanded is not called.
  if (!FFirstChild) {
    return;
  }
  FStates.Include(nsExpanded);
  if (Recurse) {
    // Depth first without recursion: a stack of the children still to visit.
    struct TFrame {
      ZEZTreeNode* Child;
      ZEZTreeNode* Expanded;  // the node expanded at this level, announced when its subtree is done
    };
    std::vector<TFrame> Stack;
    Stack.push_back({FFirstChild, nullptr});
    while (!Stack.empty()) {
      TFrame& F = Stack.back();
      if (!F.Child) {
        ZEZTreeNode* Done = F.Expanded;
        Stack.pop_back();
        if (Done) {
          V->DoExpanded(Done);
        }
        continue;
      }
      ZEZTreeNode* C = F.Child;
      // Advance the frame before anything is pushed: push_back may reallocate the vector and leave
      // F dangling.
      F.Child = C->FNext;
      if (!C->GetHasChildren()) {
        continue;
      }
      bool ExpandedHere = false;
      if (!C->GetExpanded() && V->CanExpand(C)) {
        V->DoExpandNode(C);
        if (C->FFirstChild) {
          C->FStates.Include(nsExpanded);
          ExpandedHere = true;
        }
      }
      // Descends into nodes that were already open or were refused, too, but with a null marker,
      // so DoExpanded is called only for nodes opened by this walk, after their subtrees.
      if (C->FFirstChild) {
        Stack.push_back({C->FFirstChild, ExpandedHere ? C : nullptr});
      }
    }
  }
  // The walk set flags without adjusting any counts, so one recount covers the whole subtree and
  // only the difference goes up. If 3 rows become 8, the ancestors gain 5, as far as the first
  // collapsed one.
  const Integer Old = FExpandedCount;
  const Integer New = V->RecalcExpandedCount(this);
  if (FInternalParent && New != Old) {
    FInternalParent->IncExpandedCount(New - Old);
  }
  if (!Locked() && GetIsVisible()) {
    WidestAfterExpand();
    InvalidateBelow(false);
    Repaint({npButton});
    V->UpdateScroll(true, true);
  }
  V->DoExpanded(this);
}

void ZEZTreeNode::Collapse(bool Recurse) {
  ZEZCustomTreeView* V = FTreeView;
  if (!GetHasChildren() || !V) {
    return;
  }
  if (!((GetExpanded() && V->CanCollapse(this)) || Recurse)) {
    return;
  }
  FOwner->ClearCache();
  V->EndEditNode(false);
  // Kept because WidestAfterCollapse needs the node that was widest while the subtree was still
  // showing.
  ZEZTreeNode* FormerWidest = FWidestNode;
  FStates.Exclude(nsExpanded);
  if (Recurse) {
    struct TFrame {
      ZEZTreeNode* Child;
      ZEZTreeNode* Collapsed;
    };
    std::vector<TFrame> Stack;
    // FFirstChild may be null for a node that only announces children; the frame is then popped at
    // once.
    Stack.push_back({FFirstChild, nullptr});
    while (!Stack.empty()) {
      TFrame& F = Stack.back();
      if (!F.Child) {
        ZEZTreeNode* Done = F.Collapsed;
        Stack.pop_back();
        if (Done) {
          V->DoCollapsed(Done);
        }
        continue;
      }
      ZEZTreeNode* C = F.Child;
      F.Child = C->FNext;
      bool CollapsedHere = false;
      if (C->GetExpanded() && V->CanCollapse(C)) {
        C->FStates.Exclude(nsExpanded);
        // Nested counts are zeroed without telling the ancestors, since this node's full count,
        // which includes those rows, is subtracted once below.
        C->FExpandedCount = 0;
        CollapsedHere = true;
      }
      if (C->FFirstChild) {
        Stack.push_back({C->FFirstChild, CollapsedHere ? C : nullptr});
      } else if (CollapsedHere) {
        V->DoCollapsed(C);
      }
    }
  }
  // Has to come before FExpandedCount is cleared. For a node showing 2 children, one of them with
  // 3 rows of its own, the ancestors lose 5. If the node was already collapsed the count is 0 and
  // nothing changes.
  if (FInternalParent) {
    FInternalParent->IncExpandedCount(-FExpandedCount);
  }
  FExpandedCount = 0;
  // A top row inside the collapsed subtree is no longer displayed, so this node takes its place
  // and the stored index is marked stale. The selection moves up in the same way.
  if (V->FTopItem && V->FTopItem->HasAsParent(this)) {
    V->FTopItem = this;
    V->FTopIndexValid = false;
  }
  ZEZTreeNode* Sel = V->Selected();
  if (Sel && Sel->HasAsParent(this)) {
    V->SetSelected(this);
  }
  V->DeselectPrevious(V->Selected());
  if (!Locked() && GetIsVisible()) {
    WidestAfterCollapse(FormerWidest);
    InvalidateBelow(false);
    Repaint({npButton});
    V->UpdateScroll(true, true);
  }
  V->DoCollapsed(this);
}

// ---- moving ----------------------------------------------------------------------------------------------------

void ZEZTreeNode::MoveTo(ZEZTreeNode* Destination, TNodeAttachMode Mode, bool EnsureShown) {
  ZEZCustomTreeView* V = FTreeView;
  // All checks stand before the first change to the tree. Moving a node below its own descendant
  // would cut the subtree off in a cycle. A null Destination means the top level, which makes
  // sense only for the modes that do not add a child.
  if (Destination && Destination->HasAsParent(this)) {
    InvalidOperation("Trying move to child");
  }
  if (Destination == this || (!Destination && (Mode == naAddChild || Mode == naAddChildFirst))) {
    InvalidOperation("Invalid operation");
  }
  if (Destination && Destination->FTreeView != V) {
    InvalidOperation("Invalid Node");
  }
  V->EndEditNode(false);
  FOwner->ClearCache();
  ZEZTreeNode* NewTop = nullptr;
  if (V->FTopItem == this) {
    // Has to be read while the node is linked, because Unlink clears FNext.
    NewTop = GetNextVisibleSimple();
  }
  // Detach.
  // The node leaves its sibling list before its rows leave the counts: a parent never counts fewer rows below it
  // than it has children.
  ZEZTreeNode* OldParent = FInternalParent;
  Unlink();
  // The extra one is the node itself: with 4 descendants of which 2 are showing, the old ancestors
  // lose 3 rows and 5 items. Rows go before items so that no node briefly counts more rows than
  // items.
  OldParent->IncExpandedCount(-(FExpandedCount + 1));
  OldParent->IncItemCount(-(FItemCount + 1));
  if (OldParent->FCheckedRadioChild == this) {
    OldParent->FCheckedRadioChild = nullptr;
  }
  if (V->FShiftAnchor == this) {
    V->FShiftAnchor = nullptr;
  }
  // FParent still names the old parent here; after the attach step the wrong node would lose its
  // button.
  UpdateButton();
  // Attach.
  ZEZTreeNode* Root = V->FRoot;
  // The add modes without Child make the node a sibling of Destination, at the end or the start of
  // that list. FInternalParent comes from the link call, while FParent is copied from Destination,
  // so it stays null at the top level even though the internal parent is the root.
  switch (Mode) {
    case naAdd:
    case naAddFirst:
      if (Destination) {
        ZEZTreeNode* P = Destination->FInternalParent;
        Mode == naAdd ? LinkLast(P) : LinkFirst(P);
        if (P != Root) {
          P->FStates.Include(nsHasChildren);
        }
        FParent = Destination->FParent;
      } else {
        Mode == naAdd ? LinkLast(Root) : LinkFirst(Root);
        FParent = nullptr;
      }
      break;
    case naAddChild:
    case naAddChildFirst:
      Destination->FStates.Include(nsHasChildren);
      Mode == naAddChild ? LinkLast(Destination) : LinkFirst(Destination);
      FParent = Destination;
      break;
    // Places the node directly before Destination, or last at the top level when there is none.
    case naInsert:
      if (Destination) {
        LinkBefore(Destination);
        FParent = Destination->FParent;
      } else {
        LinkLast(Root);
        FParent = nullptr;
      }
      break;
  }
  // Opposite order to the detach step: items first, then rows, which keeps rows within items.
  // Under a collapsed parent the row count stays unchanged.
  FInternalParent->IncItemCount(FItemCount + 1);
  FInternalParent->IncExpandedCount(FExpandedCount + 1);
  if (FNodeType == ntRadioButton && FState == cbChecked) {
    ZEZTreeNode* Old = FInternalParent->FCheckedRadioChild;
    // The moved radio button wins over the one checked in the new group. The slot is reassigned
    // first, so Old's SetState finds another node there and does not clear it.
    FInternalParent->FCheckedRadioChild = this;
    if (Old && Old != this) {
      Old->SetState(cbUnchecked);
    }
  }
  if (NewTop) {
    V->FTopItem = NewTop;
    V->FTopIndexValid = false;
  }
  // A sorted view overrides the requested position: the list that received the node is sorted
  // again.
  if (V->SortType() != stNone) {
    if (Mode == naAdd || Mode == naAddFirst || Mode == naInsert) {
      if (Destination) {
        Destination->FInternalParent->CustomSort(nullptr, 0);
      } else {
        Root->AlphaSort();
      }
    } else {
      Destination->AlphaSort();
    }
  }
  if (EnsureShown) {
    EnsureExpanded();
  }
  V->TopItemChanged();
  V->RecalcAll();
  V->Invalidate();
}

// ---- deleting --------------------------------------------------------------------------------------------------

void ZEZTreeNode::Delete() {
  // The destructor sets the deleting flag, so a Delete called from a notification during
  // destruction does not free the node twice.
  if (!GetDeleting()) {
    delete this;
  }
}

void ZEZTreeNode::DeleteChildren() {
  if (!FFirstChild) {
    return;
  }
  {
    TUpdateGuard Update(*FOwner);
    // The destructor of a child in a view unlinks it, which moves FFirstChild on. Reading the head
    // each time also tolerates handlers that delete further siblings.
    while (FFirstChild) {
      delete FFirstChild;
    }
  }
  if (GetIsVisible()) {
    InvalidateBelow(false);
    if (FTreeView) {
      FTreeView->UpdateScroll(true, true);
    }
  }
}

ZEZTreeNode::~ZEZTreeNode() {
  ZEZCustomTreeView* V = FTreeView;
  // The internal root has no siblings, selection entry or row of its own, so the steps that detach
  // a node from the view are skipped for it.
  const bool IsRoot = V && V->FRoot == this;
  if (V && !IsRoot) {
    // The edit is ended while the node and its children are still intact.
    if (V->FEditNode == this) {
      V->EndEditNode(false);
    }
    FOwner->ClearCache();
  }
  FStates.Include(nsDeleting);
  // Children go first, while this node is still linked, so each can update its parent and the
  // successor search below cannot pick one of them.
  while (FFirstChild) {
    delete FFirstChild;
  }
  if (V && V->FLastDropNode == this) {
    V->FLastDropNode = nullptr;
  }
  if (V && !IsRoot) {
    const bool ViewGoing = V->Destroying();
    ZEZTreeNode* NewTop = nullptr;
    ZEZTreeNode* NewSelected = nullptr;
    const bool WasSelected = V->FFocused == this;
    if (!ViewGoing) {
      if (V->FPendingMakeVisible == this) {
        V->FPendingMakeVisible = nullptr;
      }
      // The successor is the next visible node or, at the end of the tree, the previous one. It
      // has to be found before Unlink clears the links; the same holds for the new selection.
      if (V->FTopItem == this) {
        NewTop = GetNextVisibleSimple();
        if (!NewTop) {
          NewTop = GetPrevVisibleSimple();
        }
      }
      if (V->FEditNode == this) {
        V->StopEditTimer();
      }
      if (WasSelected || V->FPendingSelected == this) {
        NewSelected = GetNextVisibleSimple();
        if (!NewSelected) {
          NewSelected = GetPrevVisibleSimple();
        }
      }
      V->SelectionNodeGone(this);
      V->DoBeforeDelete1(this);
      // The replacement top row takes over before the counts change, so that no scroll update in between
      // measures from a row that is no longer in the tree.
      if (V->FTopItem == this) {
        V->FTopItem = NewTop;
        V->FTopIndexValid = false;
      }
    }
    // Runs even while the view is being destroyed, so that its selection list keeps no pointer to
    // a freed node.
    auto It = std::find(V->FSelection.begin(), V->FSelection.end(), this);
    if (It != V->FSelection.end()) {
      V->FSelection.erase(It);
    }
    ZEZTreeNode* P = FInternalParent;
    // Deleting the children may have cached the top row's index again; this node's rows go now.
    FOwner->ClearCache();
    Unlink();
    if (!ViewGoing) {
      if (P && P->FCheckedRadioChild == this) {
        P->FCheckedRadioChild = nullptr;
      }
      // The first notification saw the node in its list; this one comes after it has left.
      V->DoBeforeDelete2(this);
      if (WasSelected) {
        // Cleared before SetSelected, so that the view does not treat the dying node as the one
        // losing the focus. While the collection is locked, the successor is only noted in
        // FPendingSelected.
        V->FFocused = nullptr;
        if (V->FItems->Locked()) {
          V->FPendingSelected = NewSelected;
        } else {
          V->SetSelected(NewSelected);
        }
      } else if (V->FPendingSelected == this) {
        V->FPendingSelected = NewSelected;
      }
    } else if (V->FTopItem == this) {
      V->FTopItem = nullptr;
    }
    V->DoDeletion(this);
    // Needs the state after Unlink: if this was the last child, the parent loses its expanded and
    // children flags.
    UpdateButton();
  }
  // The node owns its font, created by CreateFont; the view's font is never stored in FFont.
  delete FFont;
  FFont = nullptr;
}

// ---- sorting ---------------------------------------------------------------------------------------------------

bool ZEZTreeNode::CustomSort(const TZEZTVCompare& SortProc, Integer Data) {
  if (!FFirstChild) {
    return true;
  }
  ZEZCustomTreeView* V = FTreeView;
  TZEZTVCompare Compare = SortProc;
  if (!Compare) {
    Compare = [V](ZEZTreeNode* A, ZEZTreeNode* B, Integer D) { return V->DefaultNodeCompare(A, B, D); };
  }
  // A search tree over the children, made of their own links: FPrev = left, FNext = right, FInternalParent =
  // the tree parent. Equal keys go right, so an in-order walk keeps them in their old order.
  ZEZTreeNode* Child = FFirstChild;
  ZEZTreeNode* Rest = Child->FNext;
  ZEZTreeNode* TreeRoot = Child;
  TreeRoot->FPrev = TreeRoot->FNext = nullptr;
  TreeRoot->FInternalParent = nullptr;
  // Min and Max are shortcuts: a child below the smallest or above the largest key is placed
  // without descending, so input that is already sorted or reversed needs few comparisons.
  ZEZTreeNode* Min = TreeRoot;
  ZEZTreeNode* Max = TreeRoot;
  bool Pending = false;  // Child was taken from the list but is not in the search tree yet
  auto Rebuild = [&] {
    if (Pending) {
      // The comparison raised while Child was being placed: it goes in front of the unsorted rest.
      Child->FNext = Rest;
      Rest = Child;
    }
    // In-order walk without recursion.
    std::vector<ZEZTreeNode*> Order;
    // Reserve uses the old FCount, which is reset further down because LinkLast counts each child
    // again.
    Order.reserve(static_cast<std::size_t>(FCount));
    std::vector<ZEZTreeNode*> Stack;
    ZEZTreeNode* N = TreeRoot;
    while (N || !Stack.empty()) {
      while (N) {
        Stack.push_back(N);
        N = N->FPrev;
      }
      N = Stack.back();
      Stack.pop_back();
      Order.push_back(N);
      N = N->FNext;
    }
    // Reverses the whole sequence, equal keys included: a1, a2, b becomes b, a2, a1.
    if (V && V->SortOrder() == soDescending) {
      std::reverse(Order.begin(), Order.end());
    }
    // Children not yet inserted (the comparison raised) keep their order after the sorted ones.
    for (ZEZTreeNode* R = Rest; R;) {
      ZEZTreeNode* Next = R->FNext;
      Order.push_back(R);
      R = Next;
    }
    // Relinking restores FPrev, FNext and FInternalParent, all borrowed by the search tree.
    // Subtree and row counts stay valid, since the same children remain under the same parent.
    FFirstChild = FLastChild = nullptr;
    FCount = 0;
    for (ZEZTreeNode* C : Order) {
      C->LinkLast(this);
    }
  };
  {
    // Runs on normal exit and when a comparison raises. Without it the children would be left
    // linked as a search tree and the node's list would be unusable.
    TScopeGuard Relink([&] {
      Rebuild();
      FOwner->ClearCache();
    });
    while (Rest) {
      Child = Rest;
      // Rest moves on before the child's links are cleared, or the remaining list would be lost.
      Rest = Rest->FNext;
      Child->FPrev = Child->FNext = nullptr;
      Pending = true;
      // For keys 3, 1, 2 the root is 3 and 1 goes to its left as the new Min. Then 2 is neither
      // below 1 nor above 3, so it descends from 3 to 1 and becomes the right child of 1; the walk
      // yields 1, 2, 3.
      if (Compare(Child, Min, Data) < 0) {
        if (!TreeRoot->FPrev) {
          TreeRoot->FPrev = Child;
          Child->FInternalParent = TreeRoot;
        } else {
          // The child precedes every node so far, so it can become the root with the whole old
          // tree on its right.
          Child->FNext = TreeRoot;
          TreeRoot->FInternalParent = Child;
          Child->FInternalParent = nullptr;
          TreeRoot = Child;
        }
        Min = Child;
      } else if (Compare(Max, Child, Data) < 0) {
        if (!TreeRoot->FNext) {
          TreeRoot->FNext = Child;
          Child->FInternalParent = TreeRoot;
        } else {
          Child->FPrev = TreeRoot;
          TreeRoot->FInternalParent = Child;
          Child->FInternalParent = nullptr;
          TreeRoot = Child;
        }
        Max = Child;
      } else {
        ZEZTreeNode* T = TreeRoot;
        while (true) {
          if (Compare(T, Child, Data) > 0) {
            if (!T->FPrev) {
              T->FPrev = Child;
              break;
            }
            T = T->FPrev;
          } else {
            if (!T->FNext) {
              T->FNext = Child;
              break;
            }
            T = T->FNext;
          }
        }
        Child->FInternalParent = T;
      }
      Pending = false;
    }
  }
  if (V && !FOwner->Locked()) {
    V->TopItemChanged();
  }
  return true;
}

void ZEZTreeNode::ReSortNode() {
  ZEZCustomTreeView* V = FTreeView;
  // A locked collection is left alone, as are lists of fewer than two nodes.
  if (!V || !V->IsSorted() || !FInternalParent || FInternalParent->FCount < 2 || FOwner->Locked()) {
    return;
  }
  FOwner->ClearCache();
  // Relies on the other siblings being in order, so only this node has to move. The factor flips
  // the comparison for a descending view, and one set of tests serves both directions.
  const Integer D = V->SortOrder() == soDescending ? -1 : 1;
  auto Cmp = [&](ZEZTreeNode* Other) { return D * V->DefaultNodeCompare(this, Other, 0); };
  ZEZTreeNode* Target = nullptr;
  bool Moved = false;
  if (FPrev && Cmp(FPrev) < 0) {
    // Target ends as the farthest earlier sibling that belongs after this node. In 2, 5, 7, 4 the
    // node 4 passes 7 and 5, stops at 2 and is linked before 5. Strict comparisons leave equal
    // keys in place.
    for (ZEZTreeNode* S = FPrev; S && Cmp(S) < 0; S = S->FPrev) {
      Target = S;
    }
    ZEZTreeNode* P = FInternalParent;
    Unlink();
    LinkBefore(Target);
    FInternalParent = P;
    Moved = true;
  } else if (FNext && Cmp(FNext) > 0) {
    ZEZTreeNode* S = FNext;
    // Stops at the first later sibling that is not smaller, or at null, which means the end of the
    // list. In 6, 3, 5, 8 the node 6 goes before 8.
    while (S && Cmp(S) > 0) {
      S = S->FNext;
    }
    ZEZTreeNode* P = FInternalParent;
    Unlink();
    if (S) {
      LinkBefore(S);
    } else {
      LinkLast(P);
    }
    Moved = true;
  }
  if (Moved) {
    V->TopItemChanged();
  }
}

// ---- copying ---------------------------------------------------------------------------------------------------

void ZEZTreeNode::Assign(TPersistent* Source) {
  // A source that is not a tree node goes to the base class. For a node, the properties are copied
  // but neither its children nor its position.
  auto* S = Source && Source->Is<ZEZTreeNode>() ? static_cast<ZEZTreeNode*>(Source) : nullptr;
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  SetChecked(S->GetChecked());
  SetData(S->Data());
  SetAllowGrayed(S->GetAllowGrayed());
  SetParentColor(S->GetParentColor());
  // SetColor clears nsParentColor, so it is called only for a source with its own colour; SetFont
  // below follows the same rule.
  if (!S->GetParentColor()) {
    SetColor(S->Color());
  }
  // Takes effect only if this node has children of its own, since Expand stops without them.
  SetExpanded(S->GetExpanded());
  if (!S->FFirstChild) {
    SetHasChildren(S->GetHasChildren());
  }
  SetImageIndex(S->ImageIndex());
  SetNodeType(S->NodeType());
  SetOverlayIndex(S->OverlayIndex());
  SetParentFont(S->GetParentFont());
  SetReadOnly(S->GetReadOnly());
  SetSelectedIndex(S->SelectedIndex());
  // The state is set again because the gray permission and node type are now final: SetChecked
  // could not carry over grayed, and a radio button has to enter its group under the right type.
  SetState(S->State());
  SetStateIndex(S->StateIndex());
  SetText(S->GetText());
  if (!S->GetParentFont()) {
    SetFont(S->GetFont());
  }
}
