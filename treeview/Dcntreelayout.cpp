// ZEZCustomTreeView: measuring rows, keeping counts and widths current as nodes come and go, choosing the top
// row, sizing the scroll bars, scrolling the picture and turning the wheel into rows.
#include "treeview/Dcntree.h"

#include "platform/win/ScrollBars.h"
#include "platform/win/SystemParams.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Adding one and clearing the lowest bit takes 7 to 8 and leaves 8 as it is.
Integer RoundUpEven(Integer V) { return (V + 1) & ~1; }
}  // namespace

// ---- measuring -------------------------------------------------------------------------------------------------

void ZEZCustomTreeView::SelectNodeFont(ZEZTreeNode* Node) {
  // Assigning a font makes a new font object; rows mostly share one font, so only a different one is assigned.
  TFont* F = Node->GetInternalFont();
  if (!FontsEqual(FCanvas->Font(), F) || FCanvas->Font()->Style() != F->Style()) {
    FCanvas->SetFont(F);
  }
}

// The font has to be selected first, because the default measuring reads it from FCanvas. A
// measured height of 15 is rounded to 16 and becomes 18 with the margin; if FImages is 24 high,
// the row takes 24 instead.
Integer ZEZCustomTreeView::NodeHeight(ZEZTreeNode* Node, Integer Column) {
  SelectNodeFont(Node);
  const Integer H = GetEditorHeight(Node, Node->GetText(), Column);
  Integer Result = RoundUpEven(H) + 2;
  if (FImages) {
    Result = std::max<Integer>(Result, RoundUpEven(FImages->Height()));
  }
  // A row never gets a height of zero, so the loops that subtract row heights from a page use up
  // some room with each row.
  return std::max<Integer>(Result, 4);
}

Integer ZEZCustomTreeView::NodeWidth(ZEZTreeNode* Node, Integer Column) {
  SelectNodeFont(Node);
  return RoundUpEven(GetEditorWidth(Node, Node->GetText(), Column)) + 2;
}

// A node's editor control is asked first, through DMMeasure. No editor, or an answer of zero,
// falls back to measuring the text. The extra 2 pixels belong to the fallback; an editor's own
// answer is taken unchanged.
Integer ZEZCustomTreeView::GetEditorHeight(ZEZTreeNode* Node, const std::string& Text, Integer Column) {
  if (TControl* E = GetEditor(Node, Column)) {
    const TRect R = GetNodeWordWrapRect(Node, Column);
    TDMMeasure M{Text.c_str(), R.Left, R.Right, IsWordWrap(), true};
    if (const LRESULT A = E->Perform(DMMeasure, reinterpret_cast<WPARAM>(&M), 0)) {
      return static_cast<Integer>(A);
    }
  }
  return GetDefaultEditorHeight(Node, Text, Column) + 2;
}

Integer ZEZCustomTreeView::GetEditorWidth(ZEZTreeNode* Node, const std::string& Text, Integer Column) {
  if (TControl* E = GetEditor(Node, Column)) {
    const TRect R = GetNodeWordWrapRect(Node, Column);
    // The last field is what sets this request apart from the one for height: false asks for the
    // width, true for the height.
    TDMMeasure M{Text.c_str(), R.Left, R.Right, IsWordWrap(), false};
    if (const LRESULT A = E->Perform(DMMeasure, reinterpret_cast<WPARAM>(&M), 0)) {
      return static_cast<Integer>(A);
    }
  }
  return GetDefaultEditorWidth(Node, Text, Column) + 2;
}

// Without multi-line nodes the text plays no part, and the font height alone decides. Otherwise
// the text is measured against the width left for it by GetNodeWordWrapRect.
Integer ZEZCustomTreeView::GetDefaultEditorHeight(ZEZTreeNode* Node, const std::string& Text, Integer Column) {
  if (!FMultiLineNodes) {
    return GetFontHeight(FCanvas->Font());
  }
  const TRect R = GetNodeWordWrapRect(Node, Column);
  return GetMultiLineTextHeight(FCanvas.get(), Text, R.Width(), IsColumnWordWrap(Column));
}

Integer ZEZCustomTreeView::GetDefaultEditorWidth(ZEZTreeNode* Node, const std::string& Text, Integer Column) {
  if (FMultiLineNodes) {
    const TRect R = GetNodeWordWrapRect(Node, Column);
    return GetMultiLineTextWidth(FCanvas.get(), Text, R.Width(), IsColumnWordWrap(Column));
  }
  return GetRealTextWidth(FCanvas.get(), Text);
}

// Just the horizontal extent is meaningful; top and bottom stay zero. The text starts after the
// indent, check box, state image and image, and ends 2 pixels short of the drawing area. Because
// the right edge follows the client width, wrapped heights go stale when the control is resized.
TRect ZEZCustomTreeView::GetNodeWordWrapRect(ZEZTreeNode* Node, Integer Column) {
  (void)Column;
  const Integer Left = Node->GetPositionX() + Node->GetIndent() + Node->GetCheckBoxWidth() +
                       Node->GetStateImageWidth() + Node->GetImageWidth() + 2;
  Integer Right = GetDrawRect().Right - 2;
  // An odd width loses one pixel: Left 41 and Right 198 give 157, so Right becomes 197. Testing
  // for "not 0" also catches a negative odd width, whose remainder is -1.
  if ((Right - Left) % 2 != 0) {
    --Right;
  }
  return Rect(Left, 0, Right, 0);
}

// ---- caches and counts -----------------------------------------------------------------------------------------

void ZEZCustomTreeView::ResetCache() {
  ForEachNode(FRoot, [](ZEZTreeNode* N) {
    N->FStates.Exclude(nsWidthCalculated);
    N->FStates.Exclude(nsHeightCalculated);
  });
}

void ZEZCustomTreeView::ResetTextCache() {
  ForEachNode(FRoot, [](ZEZTreeNode* N) {
    // Nodes with a font of their own are unaffected by a change of the shared font and keep their
    // measurements.
    if (N->GetParentFont()) {
      N->FStates.Exclude(nsWidthCalculated);
      N->FStates.Exclude(nsHeightCalculated);
    }
  });
}

// The count leaves out Node itself and treats it as expanded whatever its state. Three children,
// one of them expanded with two children of its own, give 5. A collapsed child adds one row, and
// its own stored count is left untouched.
Integer ZEZCustomTreeView::RecalcExpandedCount(ZEZTreeNode* Node) {
  // Post-order over the expanded part of the subtree, without recursion.
  struct TFrame {
    ZEZTreeNode* Node;
    ZEZTreeNode* Child;
    Integer Sum;
  };
  std::vector<TFrame> Stack;
  Stack.push_back({Node, Node->GetFirstChild(), 0});
  Integer Result = 0;
  while (!Stack.empty()) {
    TFrame& F = Stack.back();
    if (F.Child) {
      ZEZTreeNode* C = F.Child;
      // The frame moves on to the next sibling before anything is pushed. The push may reallocate
      // the vector and leave F dangling, so F must not be used after it.
      F.Child = C->GetNextSibling();
      F.Sum += 1;
      if (C->GetExpanded()) {
        Stack.push_back({C, C->GetFirstChild(), 0});
      }
      continue;
    }
    // With its children used up, the frame's sum is final. It is copied to Result before the pop
    // destroys the frame, then added to the parent's sum, which already counted this node itself
    // as 1.
    F.Node->FExpandedCount = F.Sum;
    Result = F.Sum;
    Stack.pop_back();
    if (!Stack.empty()) {
      Stack.back().Sum += Result;
    }
  }
  return Result;
}

void ZEZCustomTreeView::RecalcHorzInfo(bool Full) {
  if (!FRoot) {
    return;
  }
  (void)Full;  // the root's recalculation rebuilds every expanded level bottom-up
  FRoot->CalcMaxWidthInfo();
}

// Counting rows needs neither a window nor a font, so it is done even while the list is locked.
// Widths and scroll bars are put off, with FNeedRecalc recording that they are due.
void ZEZCustomTreeView::RecalcAll() {
  if (!HandleAllocated() || FItems->Locked()) {
    FNeedRecalc = true;
    RecalcExpandedCount(FRoot);
    return;
  }
  RecalcHorzInfo(false);
  RecalcExpandedCount(FRoot);
  UpdateScroll(true, true);
}

// The cached sizes are dropped first, since they were wrapped to the old width. The scroll bars
// come after the widths because their range is read from them.
void ZEZCustomTreeView::WordWrapTree() {
  ResetCache();
  RecalcHorzInfo(true);
  UpdateScroll(true, true);
  Invalidate();
}

// ---- insertion and deletion ------------------------------------------------------------------------------------

void ZEZCustomTreeView::DoAfterInsert(ZEZTreeNode* Node) {
  if (!FTopItem) {
    FTopItem = Node;
    FTopIndex = 0;
    FTopIndexValid = true;
  }
  ZEZTreeNode* P = Node->InternalParent();
  P->IncItemCount(1);
  P->IncExpandedCount(1);
  const bool Locked = FItems->Locked();
  if (Node->GetIsVisible()) {
    Node->ReSortNode();
    if (Locked || !HandleAllocated()) {
      FNeedRecalc = true;
    } else {
      Node->WidestAfterInsert();
      UpdateScroll(false, false);
    }
  }
  MouseSelectUpdate(Node);
  ZEZTreeNode* Parent = Node->Parent();
  if (Parent) {
    Parent->FStates.Include(nsHasChildren);
  }
  if (!Locked && HandleAllocated()) {
    if (Parent && !Parent->GetExpanded()) {
      Parent->Invalidate({npButton});
    }
    ZEZTreeNode* Prev = Node->GetPrevSibling();
    ZEZTreeNode* Next = Node->GetNextSibling();
    // A node added at the end takes over the role of last sibling, so the previous one needs its
    // connecting lines and button redrawn. A node added at the front changes the button of the one
    // that used to be first.
    if (Prev && !Next) {
      Prev->InvalidateChild({npLines});
      Prev->Invalidate({npButton});
    } else if (Next && !Prev) {
      Next->Invalidate({npButton});
    }
    Node->InvalidateBelow(true);
  }
  // The check box type is set before the event, so a handler already sees it and can override it.
  if (FCheckBoxesType == ctAll) {
    Node->SetNodeType(ntCheckBox);
  }
  if (OnAfterInsert) {
    OnAfterInsert(this, Node);
  }
}

// Must run while Node is still linked: it needs the siblings to find out whether Prev is about to
// become the last one, and the node's place to repaint from there down.
void ZEZCustomTreeView::DoBeforeDelete1(ZEZTreeNode* Node) {
  if (FItems->Locked() || !HandleAllocated()) {
    return;
  }
  ZEZTreeNode* Prev = Node->GetPrevSibling();
  if (Prev && !Node->GetNextSibling()) {
    Prev->InvalidateChild({npLines});
    Prev->Invalidate({npButton});
  }
  Node->InvalidateBelow(true);
}

void ZEZCustomTreeView::DoBeforeDelete2(ZEZTreeNode* Node) {
  ZEZTreeNode* P = Node->FInternalParent;
  if (!P) {
    return;
  }
  // The node is already out of its sibling list (its parent's child count fixed by the unlinking).
  P->IncExpandedCount(-(Node->FExpandedCount + 1));
  P->IncItemCount(-(Node->FItemCount + 1));
  // A parent left without children gives up its expanded state; the root is exempt.
  if (P != FRoot && P->FItemCount == 0) {
    P->FStates.Exclude(nsExpanded);
  }
  if (!FItems->Locked() && !Destroying() && HandleAllocated()) {
    Node->WidestAfterRemove();
    UpdateScroll(true, true);
  }
}

// ---- scroll bars -----------------------------------------------------------------------------------------------

TRect ZEZCustomTreeView::GetDrawRect() {
  if (!HandleAllocated()) {
    return Rect(0, 0, Width(), Height());
  }
  return ClientRect();
}

TSize ZEZCustomTreeView::GetPageSize() {
  const TRect D = GetDrawRect();
  return TSize{D.Width(), D.Height()};
}

// Adds back the space taken by the bars now showing, giving the size the view would have without
// them. A client width of 183 beside a 17 pixel bar yields 200. UpdateScroll can then decide on
// both bars afresh.
TSize ZEZCustomTreeView::GetRealPageSize() {
  TSize S = GetPageSize();
  if (HandleAllocated()) {
    const LONG Style = GetWindowLong(Handle(), GWL_STYLE);
    if (Style & WS_HSCROLL) {
      S.cy += GetSystemMetrics(SM_CYHSCROLL);
    }
    if (Style & WS_VSCROLL) {
      S.cx += GetSystemMetrics(SM_CXVSCROLL);
    }
  }
  return S;
}

Integer ZEZCustomTreeView::GetMaxWidth() const { return FRoot ? FRoot->WidestWidth() : 0; }

// Counts the rows that fit completely, from the top row down. If the tree ends early, rows above
// the top fill the rest: with 100 pixels, rows of 20 and three rows left from the top, 40 pixels
// remain and two rows above make it 5. At least 1 is returned once there is a top row.
Integer ZEZCustomTreeView::CalcVertPage(TSize Size) {
  if (!FTopItem) {
    return 0;
  }
  Integer Rows = 0;
  Integer Room = Size.cy;
  for (ZEZTreeNode* N = FTopItem; N; N = N->GetNextVisibleSimple()) {
    Room -= N->GetHeight();
    if (Room < 0) {
      break;
    }
    ++Rows;
  }
  if (Room > 0) {
    for (ZEZTreeNode* N = FTopItem->GetPrevVisibleSimple(); N; N = N->GetPrevVisibleSimple()) {
      Room -= N->GetHeight();
      if (Room < 0) {
        break;
      }
      ++Rows;
    }
  }
  return std::max<Integer>(Rows, 1);
}

void ZEZCustomTreeView::UpdateScroll(bool UpdateHorz, bool UpdateTop) {
  if (Destroying() || !HandleAllocated() || FItems->Locked()) {
    return;
  }
  BeforeUpdateScrollBars();
  // Each bar takes room from the other direction, so the order matters. Take a view of 200 by 100,
  // 17 pixel bars, a width range of 190 and ten rows of 20. No horizontal bar is needed at first,
  // but 5 rows are fewer than 10, so the vertical bar cuts the width to 183. That is below 190, so
  // a horizontal bar follows, the height drops to 83 and the page to 4 rows.
  TSize Size = GetRealPageSize();
  FHorzRange = FRoot ? GetMaxWidth() : 0;
  Integer Rows = CalcVertPage(Size);
  bool HorzBar = false;
  if (Size.cx < FHorzRange) {
    HorzBar = true;
    Size.cy -= GetSystemMetrics(SM_CYHSCROLL);
    Rows = CalcVertPage(Size);
  }
  const Integer Total = FRoot->VisibleCount();
  if (Rows < Total) {
    Size.cx -= GetSystemMetrics(SM_CXVSCROLL);
    // HorzBar keeps the height of the horizontal bar from being subtracted twice.
    if (!HorzBar && Size.cx < FHorzRange) {
      Size.cy -= GetSystemMetrics(SM_CYHSCROLL);
      Rows = CalcVertPage(Size);
    }
  }
  SetHorzScrollInfo(Size.cx, FHorzRange);
  SetVertScrollInfo(Rows, Total);
  UpdateToolTip();
  UpdateHotTrack();
  // Passing the current position back in clamps it to the new range and page.
  if (UpdateHorz) {
    ProcessHScroll(FHorzPos);
  }
  // Setting the same top row again lets GetNewTopItem move it up when rows have gone and blank
  // space would show below.
  if (UpdateTop) {
    SetTopItemInternal(FTopItem);
  }
  AfterUpdateScrollBars();
}

void ZEZCustomTreeView::SetVertScrollInfo(Integer Page, Integer Range) {
  if (!HandleAllocated()) {
    return;
  }
  SCROLLINFO Si;
  Si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  Si.nMin = 0;
  // The maximum is inclusive, so ten rows run from 0 to 9. Windows hides the bar when the page
  // covers the whole range.
  Si.nMax = Range - 1;
  Si.nPage = static_cast<UINT>(std::max<Integer>(Page, 0));
  Si.nPos = 0;
  // The position is read afresh from the top row, which also corrects FTopIndex. When all rows
  // fit, the bar is set to 0 and FTopIndex stays as it was.
  if (Page < Range && FTopItem) {
    FTopIndex = FTopItem->GetVisibleIndex();
    FTopIndexValid = true;
    Si.nPos = FTopIndex;
  }
  if (FFlatScrollBars) {
    FlatSB_SetScrollInfo(Handle(), SB_VERT, &Si, TRUE);
  } else {
    SetScrollInfo(Handle(), SB_VERT, &Si, TRUE);
  }
}

void ZEZCustomTreeView::SetHorzScrollInfo(Integer Page, Integer Range) {
  if (!HandleAllocated()) {
    return;
  }
  SCROLLINFO Si;
  // The position is left out on purpose of the mask; ProcessHScroll sets it. Units here are
  // pixels, while the vertical bar counts rows.
  Si.fMask = SIF_RANGE | SIF_PAGE;
  Si.nMin = 0;
  Si.nMax = Range - 1;
  Si.nPage = static_cast<UINT>(std::max<Integer>(Page, 0));
  if (FFlatScrollBars) {
    FlatSB_SetScrollInfo(Handle(), SB_HORZ, &Si, TRUE);
  } else {
    SetScrollInfo(Handle(), SB_HORZ, &Si, TRUE);
  }
}

Integer ZEZCustomTreeView::GetScrollPosition(int Bar, bool Track) {
  SCROLLINFO Si;
  // The track position follows the thumb during a drag, and it is read here in full because the
  // scroll message carries only 16 bits of it.
  Si.fMask = Track ? SIF_TRACKPOS : SIF_POS;
  if (FFlatScrollBars) {
    FlatSB_GetScrollInfo(Handle(), Bar, &Si);
  } else {
    GetScrollInfo(Handle(), Bar, &Si);
  }
  return Track ? Si.nTrackPos : Si.nPos;
}

void ZEZCustomTreeView::SetScrollPosition(int Bar, Integer Pos) {
  if (FFlatScrollBars) {
    FlatSB_SetScrollPos(Handle(), Bar, Pos, TRUE);
  } else {
    ::SetScrollPos(Handle(), Bar, Pos, TRUE);
  }
}

// ---- the top row -----------------------------------------------------------------------------------------------

ZEZTreeNode* ZEZCustomTreeView::GetNewTopItem(ZEZTreeNode* Node, Integer& Delta) {
  Delta = 0;
  if (!Node) {
    return nullptr;
  }
  Integer Avail = GetDrawRect().Height() - Node->GetHeight();
  for (ZEZTreeNode* N = Node->GetNextVisibleExternal(); N; N = N->GetNextVisibleExternal()) {
    Avail -= N->GetHeight();
    // Stopping as soon as the page is full avoids walking the rest of a long tree.
    if (Avail <= 0) {
      return Node;
    }
  }
  if (Avail <= 0) {
    return Node;
  }
  ZEZTreeNode* Result = Node;
  for (ZEZTreeNode* N = Node->GetPrevVisibleExternal(); N; N = N->GetPrevVisibleExternal()) {
    if (Avail - N->GetHeight() < 0) {
      break;
    }
    Avail -= N->GetHeight();
    --Delta;
    Result = N;
  }
  return Result;
}

void ZEZCustomTreeView::SetTopItem(ZEZTreeNode* Node) {
  if (!Node || Node == FTopItem) {
    return;
  }
  // The node's parents are opened first, because SetTopItemInternal replaces a node that is not
  // shown with the first visible one.
  Node->EnsureExpanded();
  SetTopItemInternal(Node);
}

bool ZEZCustomTreeView::IsNodeShown(const ZEZTreeNode* Node) const { return FPrinting || Node->GetIsVisible(); }

void ZEZCustomTreeView::SetTopItemInternal(ZEZTreeNode* Node) {
  if (!Node || !HandleAllocated()) {
    return;
  }
  if (!IsNodeShown(Node)) {
    Node = FItems->GetFirstVisibleInTreeView();
    if (!Node) {
      return;
    }
  }
  Integer Delta = 0;
  ZEZTreeNode* New = GetNewTopItem(Node, Delta);
  if (New == FTopItem) {
    return;
  }
  EndEditNode(false);
  BeforeSetTopItem(New);
  BeforeScrollUpdate();
  ZEZTreeNode* OldTop = FTopItem;
  // A thumb drag already knows the index, provided GetNewTopItem kept the requested node. If the
  // request was for the current top row, the old index is shifted: 12 with a Delta of -2 gives 10.
  // In other cases the node is asked for its index.
  if (New == Node && FTrackIndex >= 0) {
    FTopIndex = FTrackIndex;
  } else if (Node == OldTop && FTopIndexValid) {
    FTopIndex += Delta;
  } else {
    FTopIndex = New->GetVisibleIndex();
  }
  FTrackIndex = -1;
  // A former top row that is hidden or being deleted has no usable place among the visible rows,
  // so no distance can be measured and the whole view is repainted.
  if (!OldTop || !OldTop->GetIsVisible() || OldTop->GetDeleting()) {
    FTopItem = New;
    // Going up by two rows of 20 moves the picture down by 40; going down by the same rows moves
    // it by -40.
    Invalidate();
  } else if (CompareVisibleOrder(New, OldTop) < 0) {
    FTopItem = New;
    ScrollAbs(0, ScrollDelta(New, OldTop));
  } else {
    const Integer D = ScrollDelta(OldTop, New);
    FTopItem = New;
    ScrollAbs(0, -D);
  }
  Update();
  FTopIndexValid = true;
  // False for the top row keeps UpdateScroll from calling straight back into this method.
  UpdateScroll(true, false);
  AfterScrollUpdate();
  AfterSetTopItem(New);
}

// Adds the heights from From up to, but not including, To, so From has to be the upper row. The
// sum stops growing once it passes the control's height, which spares a long walk on far jumps;
// the result is then no exact distance.
Integer ZEZCustomTreeView::ScrollDelta(ZEZTreeNode* From, ZEZTreeNode* To) {
  Integer Sum = 0;
  const Integer Limit = Height();
  for (ZEZTreeNode* N = From; N && N != To; N = N->GetNextVisibleSimple()) {
    Sum += N->GetHeight();
    if (Sum > Limit) {
      break;
    }
  }
  return Sum;
}

void ZEZCustomTreeView::ScrollAbs(Integer DX, Integer DY) {
  HideToolTip();
  FScrollSumX += DX;
  FScrollSumY += DY;
  const TRect R = GetScrollRect(DX, DY);
  // Both this step and the running sums are checked. In a rectangle 100 high, two steps of 60
  // bring the sum to 120, and a full repaint replaces the second pixel move.
  if (std::abs(FScrollSumX) > R.Width() || std::abs(DX) > R.Width() || std::abs(FScrollSumY) > R.Height() ||
      std::abs(DY) > R.Height()) {
    Invalidate();
    return;
  }
  // The drag image is kept out of the moved pixels.
  HideDragImage();
  ScrollWindowEx(Handle(), DX, DY, &R, &R, 0, nullptr, SW_INVALIDATE);
  ShowDragImage();
}

void ZEZCustomTreeView::TopItemChanged() {
  if (!HandleAllocated() || !FTopItem) {
    return;
  }
  Integer Delta = 0;
  // The top row is replaced without moving any pixels, which is why the whole view is invalidated
  // at the end.
  FTopItem = GetNewTopItem(FTopItem, Delta);
  FTopIndex = FTopItem ? FTopItem->GetVisibleIndex() : 0;
  FTopIndexValid = true;
  UpdateScroll(true, true);
  UpdateHotTrack();
  UpdateToolTip();
  Invalidate();
}

// Positive values go down, negative ones up. Reaching either end of the tree stops the walk at the
// last row found.
void ZEZCustomTreeView::ScrollByLines(Integer N) {
  ZEZTreeNode* Node = FTopItem;
  if (!Node) {
    return;
  }
  for (Integer I = 0; I < std::abs(N); ++I) {
    ZEZTreeNode* Next = N > 0 ? Node->GetNextVisibleSimple() : Node->GetPrevVisibleSimple();
    if (!Next) {
      break;
    }
    Node = Next;
  }
  SetTopItem(Node);
}

// Returns the last row that fits completely, so it stays in sight as the new top: with 100 pixels
// and rows of 20, row 0 leads to row 4. If not even the next row fits beside Node, that row is
// returned, so paging still advances.
ZEZTreeNode* ZEZCustomTreeView::PageDownItem(ZEZTreeNode* Node) {
  Integer Avail = GetDrawRect().Height() - Node->GetHeight();
  ZEZTreeNode* Last = Node;
  for (ZEZTreeNode* N = Node->GetNextVisibleExternal(); N; N = N->GetNextVisibleExternal()) {
    Avail -= N->GetHeight();
    if (Avail < 0) {
      return Last == Node ? N : Last;
    }
    Last = N;
  }
  return Last;
}

// Mirrors PageDownItem: under the same sizes, row 10 leads to row 6, and the old top row ends up
// at the bottom.
ZEZTreeNode* ZEZCustomTreeView::PageUpItem(ZEZTreeNode* Node) {
  Integer Avail = GetDrawRect().Height() - Node->GetHeight();
  ZEZTreeNode* Last = Node;
  for (ZEZTreeNode* N = Node->GetPrevVisibleExternal(); N; N = N->GetPrevVisibleExternal()) {
    Avail -= N->GetHeight();
    if (Avail < 0) {
      return Last == Node ? N : Last;
    }
    Last = N;
  }
  return Last;
}

ZEZTreeNode* ZEZCustomTreeView::GetFirstVisibleNode() const { return FItems->GetFirstNode(); }
ZEZTreeNode* ZEZCustomTreeView::GetLastVisibleNode() const { return FItems->GetLastVisibleNode(); }
ZEZTreeNode* ZEZCustomTreeView::GetVisibleItem(Integer Index) const { return FItems->GetVisibleItem(Index); }

TPoint ZEZCustomTreeView::GetTopItemAbsPt() {
  return FTopItem ? Point(FHorzPos, FTopItem->GetAbsolutePointY()) : Point(0, 0);
}

void ZEZCustomTreeView::ProcessHScroll(Integer Pos) {
  const Integer Page = GetPageSize().cx;
  // The lower bound is applied last. A range of 150 on a page of 200 gives a limit of -50, which
  // then becomes 0.
  Pos = std::max<Integer>(0, std::min<Integer>(Pos, FHorzRange - Page));
  if (Pos == FHorzPos) {
    return;
  }
  BeforeScrollUpdate();
  const Integer Old = FHorzPos;
  FHorzPos = Pos;
  if (HandleAllocated()) {
    // The picture moves against the position: going from 10 to 30 shifts it by -20.
    ScrollAbs(Old - Pos, 0);
    SetScrollPosition(SB_HORZ, Pos);
    Update();
  }
  AfterScrollUpdate();
}

// Takes client coordinates; a rectangle outside the client area is ignored and others are clipped
// to it. The background is not erased, so painting has to cover the whole area.
void ZEZCustomTreeView::InvalidateRect(const TRect& Rect) {
  if (!HandleAllocated()) {
    return;
  }
  const TRect C = ClientRect();
  if (Rect.Right < C.Left || Rect.Bottom < C.Top || Rect.Left > C.Right || Rect.Top > C.Bottom) {
    return;
  }
  TRect R = Rect;
  ClipRectToBounds(R, C);
  ::InvalidateRect(Handle(), &R, FALSE);
}

void ZEZCustomTreeView::Scroll(ZEZScrollMode Mode) {
  HideToolTip();
  // The table is indexed by the value of Mode, so its order has to match the enumeration. Sending
  // the codes through the message handlers gives scrolling from code the same path as the bars.
  static const struct {
    UINT Msg;
    WORD Code;
  } Map[] = {{WM_HSCROLL, SB_LINELEFT},  {WM_HSCROLL, SB_PAGELEFT},  {WM_HSCROLL, SB_LEFT},
             {WM_VSCROLL, SB_LINEUP},    {WM_VSCROLL, SB_PAGEUP},    {WM_VSCROLL, SB_TOP},
             {WM_HSCROLL, SB_LINERIGHT}, {WM_HSCROLL, SB_PAGERIGHT}, {WM_HSCROLL, SB_RIGHT},
             {WM_VSCROLL, SB_LINEDOWN},  {WM_VSCROLL, SB_PAGEDOWN},  {WM_VSCROLL, SB_BOTTOM}};
  TMessage M;
  M.Msg = Map[Mode].Msg;
  M.WParam = Map[Mode].Code;
  if (M.Msg == WM_VSCROLL) {
    WMVScroll(M);
  } else {
    WMHScroll(M);
  }
  UpdateToolTip();
}

// ---- scroll messages -------------------------------------------------------------------------------------------

void ZEZCustomTreeView::WMVScroll(TMessage& Message) {
  Message.Result = 1;
  if (!FTopItem) {
    return;
  }
  EndEditNode(false);
  // Clearing the index here means that a value of 0 or more further down can come only from a
  // thumb drag in this message.
  FTrackIndex = -1;
  ZEZTreeNode* Target = nullptr;
  switch (LOWORD(Message.WParam)) {
    case SB_LINEUP: Target = FTopItem->GetPrevVisibleSimple(); break;
    case SB_LINEDOWN: Target = FTopItem->GetNextVisibleSimple(); break;
    case SB_PAGEUP: Target = PageUpItem(FTopItem); break;
    case SB_PAGEDOWN: Target = PageDownItem(FTopItem); break;
    case SB_THUMBTRACK: FTrackIndex = GetScrollPosition(SB_VERT, true); break;
    case SB_TOP: Target = GetFirstVisibleNode(); break;
    case SB_BOTTOM: Target = GetLastVisibleNode(); break;
    // The end of a drag lands here too; the view has already followed the thumb through
    // SB_THUMBTRACK.
    default: return;
  }
  if (FTrackIndex >= 0 && FTrackIndex < FRoot->VisibleCount()) {
    Target = GetVisibleItem(FTrackIndex);
  }
  if (Target && Target != FTopItem) {
    SetTopItemInternal(Target);
  }
  Update();
}

void ZEZCustomTreeView::WMHScroll(TMessage& Message) {
  Message.Result = 1;
  EndEditNode(false);
  const Integer Page = GetPageSize().cx;
  Integer Pos = FHorzPos;
  switch (LOWORD(Message.WParam)) {
    case SB_LINELEFT: Pos -= 5; break;
    case SB_LINERIGHT: Pos += 5; break;
    // Paging keeps 5 pixels of overlap: a page of 200 moves by 195.
    case SB_PAGELEFT: Pos -= Page - 5; break;
    case SB_PAGERIGHT: Pos += Page - 5; break;
    case SB_LEFT: Pos = 0; break;
    // This is past the last valid position; ProcessHScroll clamps it, as it does the other results
    // here.
    case SB_RIGHT: Pos = GetMaxWidth(); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: Pos = GetScrollPosition(SB_HORZ, true); break;
    default: return;
  }
  ProcessHScroll(Pos);
  if (FRowSelect && FFocused) {
    FFocused->Invalidate({npText});
  }
  Update();
}

void ZEZCustomTreeView::WMMouseWheel(TMessage& Message) {
  // The cast to short keeps the sign, which is negative when the wheel turns towards the user.
  // Fine wheels send less than a full notch, so the remainder is carried over: three turns of 50
  // make 150, which scrolls one notch and leaves 30.
  FWheelRest += static_cast<short>(HIWORD(Message.WParam));
  const Integer N = FWheelRest / WHEEL_DELTA;
  if (N != 0) {
    // The value 3 stays in force if the system setting cannot be read.
    UINT Lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
    // A positive turn means up, while ScrollByLines takes positive as down, hence the minus.
    ScrollByLines(-N * static_cast<Integer>(Lines));
    FWheelRest -= N * WHEEL_DELTA;
  }
  Message.Result = 1;
}

void ZEZCustomTreeView::WMSize(TMessage& Message) {
  TWinControl::Dispatch(Message);
  if (FRowSelect) {
    for (ZEZTreeNode* N : FSelection) {
      N->Invalidate({npText});
    }
  }
  // With word wrap a new width can change the row heights, so everything is measured again.
  // Otherwise the bars and positions are enough.
  if (IsWordWrap()) {
    WordWrapTree();
  } else {
    UpdateScroll(true, true);
  }
}

// ---- visible order ---------------------------------------------------------------------------------------------

Integer ZEZCustomTreeView::CompareVisibleOrder(ZEZTreeNode* A, ZEZTreeNode* B) {
  if (A == B) {
    return 0;
  }
  ZEZTreeNode* AFwd = A;
  ZEZTreeNode* ABack = A;
  ZEZTreeNode* BFwd = B;
  ZEZTreeNode* BBack = B;
  // Four walks advance in step, up and down from each node, so the search ends at the nearest
  // evidence. Meeting the other node settles the order, and so does running off an end: if A
  // reaches the top without passing B, A is above it. With A at row 2 and B at row 500, three
  // steps suffice.
  while (true) {
    AFwd = AFwd ? AFwd->GetNextVisibleSimple() : nullptr;
    ABack = ABack ? ABack->GetPrevVisibleSimple() : nullptr;
    BFwd = BFwd ? BFwd->GetNextVisibleSimple() : nullptr;
    BBack = BBack ? BBack->GetPrevVisibleSimple() : nullptr;
    if (AFwd == B || BBack == A || !ABack || !BFwd) {
      return -1;
    }
    if (BFwd == A || ABack == B || !BBack || !AFwd) {
      return 1;
    }
  }
}
