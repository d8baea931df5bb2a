// ZEZTreeNodes: adding, the update lock, index and visible-row lookup, copying.
#include "treeview/Dcntreenodes.h"

#include "treeview/Dcntree.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"

#include <cstdlib>

// Builds, searches and copies the nodes of a tree that hangs under a hidden root held by the view.
// The adding methods lead to InternalAdd, which creates a node, links it where the mode asks and
// then tells the view. Adding and clearing drop the cached index along with the view's top row
// index and keyboard row, since these hold only for an unchanged tree. BeginUpdate and EndUpdate
// nest through a counter in the view; sorting, recalculation and a pending selection or scroll
// wait for the outermost EndUpdate.
Z_IMPLEMENT_CLASS(ZEZTreeNodes, TPersistent)

ZEZTreeNodes::ZEZTreeNodes(ZEZCustomTreeView* AOwner) : FOwner(AOwner) {}

// ---- adding ----------------------------------------------------------------------------------------------------

ZEZTreeNode* ZEZTreeNodes::Add(ZEZTreeNode* Sibling, const std::string& S) {
  return AddChild(Sibling ? Sibling->Parent() : nullptr, S);
}

ZEZTreeNode* ZEZTreeNodes::AddFirst(ZEZTreeNode* Sibling, const std::string& S) {
  ZEZTreeNode* P = Sibling ? Sibling->InternalParent() : nullptr;
  // The hidden root is turned into null so that InternalAdd reports level 0 for a top-level node
  // instead of counting from the root.
  return AddChildFirst(P == FOwner->Root() ? nullptr : P, S);
}

ZEZTreeNode* ZEZTreeNodes::AddChild(ZEZTreeNode* Parent, const std::string& S) {
  return InternalAdd(Parent, S, nullptr, naAddChild);
}

ZEZTreeNode* ZEZTreeNodes::AddChildFirst(ZEZTreeNode* Parent, const std::string& S) {
  return InternalAdd(Parent, S, nullptr, naAddChildFirst);
}

ZEZTreeNode* ZEZTreeNodes::AddChildObject(ZEZTreeNode* Parent, const std::string& S, void* Ptr) {
  return InternalAdd(Parent, S, Ptr, naAddChild);
}

ZEZTreeNode* ZEZTreeNodes::AddChildObjectFirst(ZEZTreeNode* Parent, const std::string& S, void* Ptr) {
  return InternalAdd(Parent, S, Ptr, naAddChildFirst);
}

// The pointer is set after Add returns, so DoAfterInsert runs while the node's data is still null.
// AddChildObject and InsertObject hand the pointer to InternalAdd, which stores it before that
// call.
ZEZTreeNode* ZEZTreeNodes::AddObject(ZEZTreeNode* Sibling, const std::string& S, void* Ptr) {
  ZEZTreeNode* N = Add(Sibling, S);
  N->SetData(Ptr);
  return N;
}

ZEZTreeNode* ZEZTreeNodes::AddObjectFirst(ZEZTreeNode* Sibling, const std::string& S, void* Ptr) {
  ZEZTreeNode* N = AddFirst(Sibling, S);
  N->SetData(Ptr);
  return N;
}

ZEZTreeNode* ZEZTreeNodes::Insert(ZEZTreeNode* Sibling, const std::string& S) {
  return InternalAdd(Sibling, S, nullptr, naInsert);
}

ZEZTreeNode* ZEZTreeNodes::InsertObject(ZEZTreeNode* Sibling, const std::string& S, void* Ptr) {
  return InternalAdd(Sibling, S, Ptr, naInsert);
}

// Node is the parent in the two child modes and a sibling in the others; null stands for the
// hidden root, so a null sibling with naInsert appends at the top level.
ZEZTreeNode* ZEZTreeNodes::InternalAdd(ZEZTreeNode* Node, const std::string& S, void* Ptr, TNodeAttachMode Mode) {
  ClearCache();
  ZEZCustomTreeView* V = FOwner;
  V->EraseSelectFrame();
  const ZEZTreeNodeClass Remembered = V->FDefaultNodeClass;
  if (V->OnCreateNodeClass) {
    Integer Level = 0;
    if (Node) {
      // A child of a level 2 node is announced as level 3, a node inserted before it as level 2.
      Level = Node->GetLevel() + (Mode == naAddChild || Mode == naAddChildFirst ? 1 : 0);
    }
    ZEZTreeNodeClass C = V->FDefaultNodeClass;
    V->OnCreateNodeClass(V, Level, C);
    // A null class or one not derived from ZEZTreeNode is ignored, and the default class stays in
    // force.
    if (C && C->InheritsFrom(ZEZTreeNode::StaticClass())) {
      V->FDefaultNodeClass = C;
    }
  }
  ZEZTreeNode* N = nullptr;
  {
    // The class the event chose makes this node only.
    TScopeGuard Restore([V, Remembered] { V->FDefaultNodeClass = Remembered; });
    N = V->CreateNode();
    ZEZTreeNode* Root = V->Root();
    ZEZTreeNode* Container = Node ? Node : Root;
    switch (Mode) {
      case naAdd: N->LinkLast(Container == Root ? Root : Container->InternalParent()); break;
      case naAddFirst: N->LinkFirst(Container == Root ? Root : Container->InternalParent()); break;
      case naAddChild: N->LinkLast(Container); break;
      case naAddChildFirst: N->LinkFirst(Container); break;
      case naInsert:
        if (Container == Root) {
          N->LinkLast(Root);
        } else {
          N->LinkBefore(Container);
        }
        break;
    }
    // Top-level nodes are linked to the root through FInternalParent but show a null FParent,
    // which is what ends walks up through Parent().
    N->FParent = N->FInternalParent == Root ? nullptr : N->FInternalParent;
  }
  N->SetTextInternal(S);
  N->FData = Ptr;
  // Called last, so the view sees a node that is already linked and has its text and data.
  V->DoAfterInsert(N);
  return N;
}

// ---- clearing and deleting -------------------------------------------------------------------------------------

void ZEZTreeNodes::Clear() {
  TUpdateGuard Update(*this);
  InternalClear();
}

void ZEZTreeNodes::InternalClear() {
  ZEZCustomTreeView* V = FOwner;
  // The selection is dropped while its nodes still exist.
  V->SetSelected(nullptr);
  ZEZTreeNode* Root = V->Root();
  if (!Root) {
    return;
  }
  // The loop relies on each deleted node unlinking itself, which moves FFirstChild on to the next
  // one.
  while (Root->FFirstChild) {
    delete Root->FFirstChild;
  }
  Root->FWidestNode = Root;
  Root->FWidestWidth = 0;
  ClearCache();
}

void ZEZTreeNodes::Delete(ZEZTreeNode* Node) { Node->Delete(); }

// ---- the update lock -------------------------------------------------------------------------------------------

void ZEZTreeNodes::BeginUpdate() { ++FOwner->FLockCount; }

// Lowers the counter without the sorting, redrawing and recalculation that EndUpdate does when it
// reaches zero.
void ZEZTreeNodes::EndLock() {
  if (FOwner->FLockCount > 0) {
    --FOwner->FLockCount;
  }
}

bool ZEZTreeNodes::Locked() const { return FOwner->FLockCount > 0; }

// An unmatched call does nothing, and inner calls only count down. With two BeginUpdate calls
// open, the first EndUpdate leaves the counter at 1 and returns; the second does the postponed
// work.
void ZEZTreeNodes::EndUpdate() {
  ZEZCustomTreeView* V = FOwner;
  if (V->FLockCount == 0) {
    return;
  }
  if (--V->FLockCount > 0) {
    return;
  }
  if (V->IsSorted()) {
    V->AlphaSort();
  }
  if (V->HandleAllocated()) {
    const TRect R = Rect(0, 0, V->Width(), V->Height());
    RedrawWindow(V->Handle(), &R, 0, RDW_INVALIDATE | RDW_FRAME);
    ++V->FFullRedrawCount;
  }
  V->RecalcAll();
  if (!V->FFocused && V->FPendingSelected) {
    ZEZTreeNode* P = V->FPendingSelected;
    // The pending field is emptied before the call, so a nested EndUpdate does not apply the same
    // node twice.
    V->FPendingSelected = nullptr;
    V->SetSelected(P);
  }
  V->UpdateToolTip();
  if (V->FPendingMakeVisible) {
    ZEZTreeNode* P = V->FPendingMakeVisible;
    V->FPendingMakeVisible = nullptr;
    P->MakeVisible();
  }
}

// ---- lookup ----------------------------------------------------------------------------------------------------

Integer ZEZTreeNodes::GetCount() const { return FOwner->Root() ? FOwner->Root()->ItemCount() : 0; }

Integer ZEZTreeNodes::GetVisibleCount() const { return FOwner->Root() ? FOwner->Root()->VisibleCount() : 0; }

ZEZTreeNode* ZEZTreeNodes::GetFirstNode() const { return FOwner->Root() ? FOwner->Root()->GetFirstChild() : nullptr; }

ZEZTreeNode* ZEZTreeNodes::GetLastNode() const {
  ZEZTreeNode* N = FOwner->Root() ? FOwner->Root()->GetLastChild() : nullptr;
  while (N && N->GetLastChild()) {
    N = N->GetLastChild();
  }
  return N;
}

// Descends through last children like GetLastNode but stops at a collapsed node, whose children
// have no rows.
ZEZTreeNode* ZEZTreeNodes::GetLastVisibleNode() const {
  ZEZTreeNode* N = FOwner->Root() ? FOwner->Root()->GetLastChild() : nullptr;
  while (N && N->GetLastChild() && N->GetExpanded()) {
    N = N->GetLastChild();
  }
  return N;
}

void ZEZTreeNodes::ClearCache() {
  FCacheNode = nullptr;
  FOwner->FTopIndexValid = false;
  FOwner->FKeyboardRow = -1;
}

ZEZTreeNode* ZEZTreeNodes::GetItem(Integer Index) {
  if (Index < 0 || Index >= GetCount()) {
    InvalidOperationFmt("Index out of bounds (%d)", {Index});
  }
  // A neighbour of the last index asked is reached by one GetNext or GetPrev, which makes a loop
  // over ascending or descending indexes cheap.
  if (FCacheNode && std::abs(Index - FCacheIndex) <= 1) {
    ZEZTreeNode* N = FCacheNode;
    if (Index == FCacheIndex + 1) {
      N = N->GetNext();
    } else if (Index == FCacheIndex - 1) {
      N = N->GetPrev();
    }
    FCacheNode = N;
    FCacheIndex = Index;
    return N;
  }
  Integer I = 0;
  ZEZTreeNode* K = FOwner->Root()->GetFirstChild();
  while (K) {
    if (Index == I) {
      break;
    }
    // ItemCount tells whether the index lies inside K's subtree. If the first node has 2
    // descendants, index 3 fails 3 < 0 + 2 + 1, so the walk jumps to its sibling at index 3
    // without entering it.
    if (Index < I + K->ItemCount() + 1) {
      ++I;
      K = K->GetFirstChild();
    } else {
      I += K->ItemCount() + 1;
      K = K->GetNextSibling();
    }
  }
  FCacheNode = K;
  FCacheIndex = Index;
  return K;
}

ZEZTreeNode* ZEZTreeNodes::GetVisibleItem(Integer Index) const {
  const Integer Count = GetVisibleCount();
  if (Index < 0 || Index >= Count) {
    InvalidOperationFmt("Index out of bounds (%d)", {Index});
  }
  ZEZCustomTreeView* V = FOwner;
  ZEZTreeNode* Fwd = GetFirstNode();
  Integer FwdRow = 0;
  ZEZTreeNode* Back = GetLastVisibleNode();
  Integer BackRow = Count - 1;
  // The view's top row replaces one end of the range, keeping FwdRow <= Index <= BackRow. With 100
  // rows and top row 40, row 30 is sought between 0 and 40, row 50 between 40 and 99.
  if (V->FTopIndexValid && V->FTopItem) {
    if (Index < V->FTopIndex) {
      Back = V->FTopItem;
      BackRow = V->FTopIndex;
    } else {
      Fwd = V->FTopItem;
      FwdRow = V->FTopIndex;
    }
  }
  ZEZTreeNode* N = nullptr;
  Integer R = 0;
  // Starts from the nearer end; a tie goes backward.
  if (std::abs(Index - BackRow) <= std::abs(Index - FwdRow)) {
    N = Back;
    R = BackRow;
    while (N && R != Index) {
      ZEZTreeNode* P = N->GetPrevSibling();
      if (P) {
        const Integer E = P->GetExpanded() ? P->VisibleCount() : 0;
        // P's visible descendants fill rows R - E to R - 1 and P itself is at R - E - 1. From row
        // 10 with E = 4, row 7 is reached forward from P's first child at row 6, while row 5 is P.
        if (Index >= R - E) {
          N = P->GetFirstChild();
          R = R - E;
          break;  // continue forward inside P's subtree
        }
        N = P;
        R = R - E - 1;
      } else {
        N = N->Parent();
        R = R - 1;
      }
    }
    if (R == Index) {
      return N;
    }
  } else {
    N = Fwd;
    R = FwdRow;
  }
  while (N) {
    if (R == Index) {
      return N;
    }
    const Integer E = N->GetExpanded() ? N->VisibleCount() : 0;
    // Either steps into N's children or passes N with its E visible descendants, moving R by the
    // same number of rows.
    if (Index < R + 1 + E) {
      N = N->GetFirstChild();
      R = R + 1;
    } else {
      R = R + 1 + E;
      N = N->GetNextVisibleNonExpanded();
    }
  }
  return nullptr;
}

ZEZTreeNode* ZEZTreeNodes::GetFirstVisibleInTreeView() const {
  ZEZTreeNode* First = GetFirstNode();
  if (!First) {
    return nullptr;
  }
  const TRect D = FOwner->GetDrawRect();
  const TRect Row = First->DisplayRectPart(npLines, npText, true);
  // Two half-open spans overlap when either one's top lies within the other; spans that only touch
  // do not count.
  if ((Row.Top >= D.Top && Row.Top < D.Bottom) || (D.Top >= Row.Top && D.Top < Row.Bottom)) {
    return First;
  }
  return First->GetNextVisibleSimple();
}

ZEZTreeNode* ZEZTreeNodes::GetFirstVisibleRect(const TRect& R) const {
  ZEZTreeNode* Top = FOwner->TopItem();
  if (!Top) {
    return nullptr;
  }
  const TRect Row = Top->DisplayRectPart(npLines, npText, true);
  if ((Row.Top >= R.Top && Row.Top < R.Bottom) || (R.Top >= Row.Top && R.Top < Row.Bottom)) {
    return Top;
  }
  return Top->GetNextVisibleRect(true, R);
}

// ---- copying ---------------------------------------------------------------------------------------------------

void ZEZTreeNodes::Assign(TPersistent* Source) {
  auto* S = Source && Source->Is<ZEZTreeNodes>() ? static_cast<ZEZTreeNodes*>(Source) : nullptr;
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  // Without this test, Clear would empty the very nodes to be copied.
  if (S == this) {
    return;
  }
  TUpdateGuard Update(*this);
  Clear();
  struct TFrame {
    ZEZTreeNode* Source;
    ZEZTreeNode* DestParent;
    ZEZTreeNode* Dest;  // set once added; assigned when its children are done
    bool ChildrenDone;
  };
  std::vector<TFrame> Stack;
  // Pushed from last to first, so the first node is popped first and AddChild, which appends,
  // keeps the source order.
  for (ZEZTreeNode* N = S->GetFirstNode() ? S->Owner()->Root()->GetLastChild() : nullptr; N; N = N->GetPrevSibling()) {
    Stack.push_back({N, nullptr, nullptr, false});
  }
  while (!Stack.empty()) {
    TFrame F = Stack.back();
    Stack.pop_back();
    // A node is popped twice: first to be added, then, once its whole subtree is built, to take
    // over the source's properties.
    if (F.ChildrenDone) {
      F.Dest->Assign(F.Source);
      continue;
    }
    FOwner->SetDefaultNodeClass(F.Source->ClassType());
    ZEZTreeNode* D = AddChild(F.DestParent, "");
    // Runs before the source's children are read, so children added during this call are copied as
    // well.
    FOwner->DoExpandNode(F.Source);
    Stack.push_back({F.Source, F.DestParent, D, true});
    for (ZEZTreeNode* C = F.Source->GetLastChild(); C; C = C->GetPrevSibling()) {
      Stack.push_back({C, D, nullptr, false});
    }
  }
}
