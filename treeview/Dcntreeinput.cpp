// ZEZCustomTreeView: hit testing, the mouse buttons, double clicks, keys, type-ahead search, hot tracking, the
// right-click highlight and the view's timers.
#include "treeview/Dcntree.h"
#include "treeview/Dcntreetooltip.h"

#include "platform/controls/Forms.h"
#include "platform/win/Clock.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {
// Milliseconds between the release of a click on the focused node's text and the opening of the
// editor. It is longer than the usual default double-click time of 500, so a double click can
// still cancel the edit.
constexpr Integer ClickEditDelay = 750;
// The longest pause in milliseconds between two typed characters that still belong to one search
// text.
constexpr DWORD SearchPause = 500;
// Pixels the mouse may wander before a press counts as a drag or a band, or a right-click
// highlight is given up.
constexpr Integer MoveSlop = 5;

// The right and bottom edges are outside, so a point on the border of two parts belongs to one of
// them only.
bool Inside(const TRect& R, Integer X, Integer Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

// Folds the ASCII letters alone; other bytes must match exactly.
char UpperAscii(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

bool StartsWithFolded(const std::string& Text, const std::string& Prefix) {
  // Also keeps the index in the loop within Text.
  if (Text.size() < Prefix.size()) {
    return false;
  }
  for (std::size_t I = 0; I < Prefix.size(); ++I) {
    if (UpperAscii(Text[I]) != UpperAscii(Prefix[I])) {
      return false;
    }
  }
  return true;
}

bool FarFrom(TPoint A, Integer X, Integer Y, Integer Distance) {
  // MouseMove parks the press point at INT_MAX when a drag starts, and subtracting that from a
  // negative coordinate would overflow 32 bits.
  const long long DX = static_cast<long long>(X) - A.X;
  const long long DY = static_cast<long long>(Y) - A.Y;
  // Either axis is enough, so the limit is a square around the point and not a circle.
  return std::llabs(DX) >= Distance || std::llabs(DY) >= Distance;
}
}  // namespace

// ---- hit testing -----------------------------------------------------------------------------------------------

ZEZCustomTreeView::ZEZHitInfo ZEZCustomTreeView::GetHitTest(Integer X, Integer Y) {
  ZEZHitInfo Hit;
  const TRect H = GetHitTestRect();
  // Two of these can hold at once, such as above and to the left. A point outside returns without
  // a node.
  if (Y < H.Top) Hit.HitTests.Include(dhtAbove);
  if (Y >= H.Bottom) Hit.HitTests.Include(dhtBelow);
  if (X < H.Left) Hit.HitTests.Include(dhtToLeft);
  if (X > H.Right) Hit.HitTests.Include(dhtToRight);
  if (!Hit.HitTests.Empty()) {
    return Hit;
  }
  if (Destroying() || !FTopItem) {
    Hit.HitTests.Include(dhtNowhere);
    return Hit;
  }
  const TRect D = GetDrawRect();
  ZEZNodeDispInfo Info;
  for (ZEZTreeNode* N = FTopItem; N; N = N->GetNextVisibleSimple()) {
    N->GetNodeDispInfo(Info);
    const TRect& Row = Info.Rects[npLines];
    // Rows run downwards, so none after this one can contain the point.
    if (Row.Top >= H.Bottom) {
      break;
    }
    // The parts of a row share top and bottom, so the line part stands for the full row height.
    if (Y < Row.Top || Y >= Row.Bottom) {
      continue;
    }
    Hit.Node = N;
    bool Found = false;
    for (int P = npLines; P <= npText && !Found; ++P) {
      const TRect& R = Info.Rects[P];
      // The draw area is tested as well, because the hit test rectangle checked above may be a
      // different one.
      if (!Inside(R, X, Y) || !Inside(D, X, Y)) {
        continue;
      }
      Found = true;
      switch (static_cast<TNodePart>(P)) {
        case npLines: Hit.HitTests.Include(dhtOnIndent); break;
        case npButton:
          // Where there is nothing to expand no button is hit, so a click there counts as one on
          // the indent. GetHasChildren also covers nodes that are marked as having children but
          // hold none yet.
          Hit.HitTests.Include(N->GetFirstChild() || N->GetHasChildren() ? dhtOnButton : dhtOnIndent);
          break;
        case npCheckBox: {
          const TSize G = SystemCheckBoxSize();
          // The sensitive area is the glyph less one pixel on each side, centred in the column. A
          // glyph of 13 gives 11, which in a 17 pixel column starts at 3. A point beside it still
          // reports the node, but no flag.
          const Integer W = G.cx - 2;
          const Integer Ht = G.cy - 2;
          const Integer L = R.Left + (R.Width() - W) / 2;
          const Integer T = R.Top + (R.Height() - Ht) / 2;
          if (Inside(Rect(L, T, L + W, T + Ht), X, Y)) {
            Hit.HitTests.Include(dhtOnCheckBox);
          }
          break;
        }
        case npStateImage: Hit.HitTests.Include(dhtOnStateIcon); break;
        case npImage: Hit.HitTests.Include(dhtOnIcon); break;
        case npText: Hit.HitTests.Include(dhtOnLabel); break;
      }
    }
    if (!Found) {
      // The point is in the row but on none of its parts, for instance to the right of the text.
      Hit.HitTests = GetAnotherHitTest(Point(X, Y), Info);
    }
    break;
  }
  if (!Hit.Node) {
    Hit.HitTests.Include(dhtNowhere);
    return Hit;
  }
  // dhtOnItem sums up the places that count as the node itself. Indent, button and check box are
  // not among them, which is why a press there does not select.
  for (ZEZHitTest T : {dhtOnStateIcon, dhtOnIcon, dhtOnLabel, dhtOnRight}) {
    if (Hit.HitTests.Contains(T)) {
      Hit.HitTests.Include(dhtOnItem);
      break;
    }
  }
  return Hit;
}

TPoint ZEZCustomTreeView::GetCursorPos() {
  TPoint P{0, 0};
  ::GetCursorPos(&P);
  // Without a window the point stays in screen coordinates.
  if (HandleAllocated()) {
    ::ScreenToClient(Handle(), &P);
  }
  return P;
}

ZEZCustomTreeView::ZEZHitInfo ZEZCustomTreeView::GetHitTestAtCursor() {
  const TPoint P = GetCursorPos();
  return GetHitTest(P.X, P.Y);
}

THitTests ZEZCustomTreeView::GetHitTestInfoAt(Integer X, Integer Y) {
  static constexpr struct {
    ZEZHitTest From;
    THitTest To;
  } Map[] = {{dhtNowhere, htNowhere},   {dhtAbove, htAbove},       {dhtBelow, htBelow},
             {dhtToLeft, htToLeft},     {dhtToRight, htToRight},   {dhtOnItem, htOnItem},
             {dhtOnIndent, htOnIndent}, {dhtOnButton, htOnButton}, {dhtOnStateIcon, htOnStateIcon},
             {dhtOnIcon, htOnIcon},     {dhtOnLabel, htOnLabel},   {dhtOnRight, htOnRight}};
  const ZEZHitTests Hit = GetHitTest(X, Y).HitTests;
  THitTests Result;
  // Flags without an entry are dropped; a hit on the check box therefore has no public counterpart
  // and yields an empty set.
  for (const auto& M : Map) {
    if (Hit.Contains(M.From)) {
      Result.Include(M.To);
    }
  }
  return Result;
}

THitTests ZEZCustomTreeView::GetHitTestInfoAtCursor() {
  const TPoint P = GetCursorPos();
  return GetHitTestInfoAt(P.X, P.Y);
}

ZEZTreeNode* ZEZCustomTreeView::GetNodeAt(Integer X, Integer Y) {
  const ZEZHitInfo Hit = GetHitTest(X, Y);
  const TRect D = GetDrawRect();
  // A node is returned for hits on the item only, so a point on its indent, button or check box
  // gives null.
  return Hit.HitTests.Contains(dhtOnItem) && X >= D.Left && X < D.Right ? Hit.Node : nullptr;
}

ZEZTreeNode* ZEZCustomTreeView::GetNodeAtCursor() {
  const TPoint P = GetCursorPos();
  return GetNodeAt(P.X, P.Y);
}

// Narrower than dhtOnItem: only the text counts, as MouseUp needs when it decides about editing.
bool ZEZCustomTreeView::IsOnItem(Integer X, Integer Y) { return GetHitTest(X, Y).HitTests.Contains(dhtOnLabel); }

// Also true when both are null, so the caller has to check that a node was pressed at all.
bool ZEZCustomTreeView::IsDownAndUpEqual(Integer X, Integer Y) { return GetNodeAt(X, Y) == FMouseDownNode; }

// ---- the message side ------------------------------------------------------------------------------------------

bool ZEZCustomTreeView::InputMessage(TMessage& Message) {
  // The editors' messages come first. A result of true means the message is finished here, while
  // false leaves it to the caller, even where a case below has already reacted to it.
  if (EditorMessage(Message)) {
    return true;
  }
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(Message); return true;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); return true;
    case WM_LBUTTONUP:
      TWinControl::Dispatch(Message);
      // Checked after the base class has handled the release, so the capture is still held while
      // MouseUp runs.
      if (MouseCapture()) {
        SetMouseCapture(false);
      }
      return true;
    case WM_RBUTTONDOWN: WMRButtonDown(Message); return true;
    case WM_RBUTTONUP:
      RemoveHotTrackNode();
      TWinControl::Dispatch(Message);
      return true;
    case WM_TIMER: OnTimer(static_cast<Integer>(Message.WParam)); return true;
    case CM_DRAG: CMDragMessage(Message); return true;
    case WM_SETCURSOR: WMSetCursor(Message); return true;
    case WM_KEYDOWN:
    case WM_CHAR:
      // While a band runs, only Escape gets through.
      if (FRubberBand && Message.WParam != VK_ESCAPE && Message.WParam != 27) {
        return true;
      }
      return false;
    case WM_CANCELMODE:
      DoCancelMode();
      return false;
    case WM_CAPTURECHANGED:
      // A band needs the mouse: another window taking it ends the band. (A drag's mouse is its drag object's,
      // which ends the drag itself when it loses it.)
      TWinControl::Dispatch(Message);
      if (FRubberBand) {
        MouseSelectCancel();
      }
      return true;
    case CM_MOUSELEAVE:
      TWinControl::Dispatch(Message);
      UpdateHotTrack();
      return true;
    case WM_SETFOCUS:
      UpdateSelected();
      return false;
    case WM_KILLFOCUS:
      // Without the focus no band or drag may go on, and a pending edit must not open an editor
      // later.
      DoCancelMode();
      KillEditTimer();
      return false;
    default: return false;
  }
}

void ZEZCustomTreeView::DoCancelMode() {
  MouseSelectCancel();
  if (Dragging()) {
    EndDrag(false);
  }
}

void ZEZCustomTreeView::WMLButtonDown(TMessage& Message) {
  const auto& Mouse = MessageAs<TWMMouse>(Message);
  const Integer X = Mouse.XPos;
  const Integer Y = Mouse.YPos;
  EndEditNode(false);
  // Read before SetFocus below, after which the answer would be lost. MouseUp uses it so that a
  // click that merely activates the view does not start editing.
  FWasUnfocused = !IsFocused();
  if (Dragging()) {
    EndDrag(false);
  }
  if (HandleAllocated() && GetFocus() != Handle() && CanFocus()) {
    SetFocus();
  }
  TWinControl::Dispatch(Message);
  UnHighlightNode();
  // Stored before LeftPressActions can move the focus, so it names the node that had it before
  // this press.
  FPrevFocused = FFocused;
  const ZEZHitInfo Hit = GetHitTest(X, Y);
  LeftPressActions(Hit, Mouse.Keys, X, Y);
  if (GetKeyState(VK_LBUTTON) < 0 || (Mouse.Keys & MK_LBUTTON)) {
    // The press is only recorded here. Whether it becomes a drag is decided in MouseMove, and
    // whether it starts editing in MouseUp.
    FMouseDownPoint = Point(X, Y);
    FMouseDownNode = Hit.Node;
    FDragPending = DragButtons.Contains(mbLeft);
  }
}

void ZEZCustomTreeView::LeftPressActions(const ZEZHitInfo& Hit, WPARAM Keys, Integer X, Integer Y) {
  ZEZTreeNode* Node = Hit.Node;
  if (Hit.HitTests.Contains(dhtOnItem) && Node) {
    if (AutoExpand) {
      ZEZTreeNode* Sel = Selected();
      // The branch left behind is closed unless the pressed node lies inside it, since that would
      // hide the node just clicked.
      if (Sel && Sel != Node && !Node->HasAsParent(Sel)) {
        Sel->Collapse(false);
      }
      // An open node closes when pressed, except the one already selected, which stays open.
      if (Node->GetExpanded() && Node != Sel) {
        Node->Collapse(false);
      } else {
        Node->Expand(false);
      }
    }
    // Removes other key bits so that the comparisons below can be exact. Ctrl and Shift together
    // match neither of them and act like a plain press.
    const WPARAM Mods = Keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL);
    if (MultiSelect()) {
      if (Mods == (MK_LBUTTON | MK_CONTROL)) {
        Node->SetSelected(!Node->GetSelected());
      } else if (Mods == (MK_LBUTTON | MK_SHIFT)) {
        // Deselecting and selecting the range form one change, so both run under the lock. The
        // order matters: the old range has to go before the new one is built from the anchor.
        LockSelectionChanged();
        DeselectPrevious(FShiftAnchor);
        ProcessShiftSelect(Node);
        UnlockSelectionChanged();
      } else if (AllowMultiDrag && Node->GetSelected()) {
        // Pressing a node that is already selected moves only the focus, so the whole selection is
        // kept for a drag.
        Node->SetFocused(true);
      } else {
        SetSelected(Node);
      }
    } else {
      SetSelected(Node);
    }
  } else if (Hit.HitTests.Contains(dhtOnButton) && Node) {
    Node->GetExpanded() ? Node->Collapse(false) : Node->Expand(false);
  } else if (Hit.HitTests.Contains(dhtOnCheckBox) && Node) {
    if (Node->NodeType() != ntNone) {
      Node->SwitchToNextState();
      DoCheckClick(Node);
    }
  } else if (MultiSelect()) {
    // A press beside the items, such as on the indent or on empty space, starts a band.
    MouseSelectBegin(X, Y);
  }
}

void ZEZCustomTreeView::WMLButtonDblClk(TMessage& Message) {
  const auto& Mouse = MessageAs<TWMMouse>(Message);
  const TPoint P = Point(Mouse.XPos, Mouse.YPos);
  // Tested before the base class runs, so that the double click is judged by the layout the user
  // saw, even if a handler changes the tree.
  const ZEZHitInfo Hit = GetHitTest(P.X, P.Y);
  TWinControl::Dispatch(Message);
  EndEditNode(false);
  KillEditTimer();
  ZEZTreeNode* Node = Hit.Node;
  if (Hit.HitTests.Contains(dhtOnItem) && Node) {
    Node->GetExpanded() ? Node->Collapse(false) : Node->Expand(false);
  } else if (Hit.HitTests.Contains(dhtOnIndent) && Node) {
    ZEZTreeNode* A = Node->Parent();
    if (A) {
      Integer Left = A->GetPositionX();
      Integer Right = Left + A->GetIndent();
      // Beyond this edge lies the node's own column, and nothing happens. Otherwise the loop moves
      // outwards until the point is within an ancestor's column. With a parent at 19 and indents
      // of 19, a click at 10 misses 19 to 38, then falls within 0 to 19 and collapses the
      // grandparent.
      if (P.X <= Right) {
        while (A) {
          if (P.X >= Left) {
            A->Collapse(false);
            break;
          }
          A = A->Parent();
          if (!A) {
            break;
          }
          Right = Left;
          Left = Right - A->GetIndent();
        }
      }
    }
  } else {
    // The second press of a double click arrives as this message, so quick clicks on a button or
    // check box are each acted on.
    LeftPressActions(Hit, Mouse.Keys, P.X, P.Y);
  }
  // Keeps the release that ends the double click from starting the edit timer in MouseUp.
  FWasUnfocused = true;
}

void ZEZCustomTreeView::WMRButtonDown(TMessage& Message) {
  const auto& Mouse = MessageAs<TWMMouse>(Message);
  KillEditTimer();
  if (Dragging()) {
    EndDrag(false);
  }
  if (HandleAllocated() && GetFocus() != Handle() && CanFocus()) {
    SetFocus();
  }
  TWinControl::Dispatch(Message);
  if (GetKeyState(VK_RBUTTON) < 0 || (Mouse.Keys & MK_RBUTTON)) {
    UnHighlightNode();
    FMouseDownPoint = Point(Mouse.XPos, Mouse.YPos);
    FMouseDownNode = GetNodeAt(Mouse.XPos, Mouse.YPos);
    FDragPending = DragButtons.Contains(mbRight);
    // The highlight is temporary: MouseUp or a larger mouse movement takes it back.
    if (RightClickSelect && FMouseDownNode) {
      HighlightNode();
    }
  }
}

void ZEZCustomTreeView::WMSetCursor(TMessage& Message) {
  const TPoint P = GetCursorPos();
  if (HandleAllocated() && Inside(ClientRect(), P.X, P.Y) && UpdateCursorAt(P.X, P.Y)) {
    ::SetCursor(Screen->Cursors(crHandPoint));
    // A result of 1 tells Windows that the cursor is set and that processing should stop.
    Message.Result = 1;
    return;
  }
  TWinControl::Dispatch(Message);
}

void ZEZCustomTreeView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  DoUnHighlightNode();
  FDragPending = false;
  TWinControl::MouseUp(Button, Shift, X, Y);
  // Releasing the button ends the band and must not count as a click on a node.
  if (FRubberBand) {
    MouseSelectCancel();
    return;
  }
  const bool NoShift = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  if (Button != mbLeft || !NoShift || !FMouseDownNode || Dragging()) {
    return;
  }
  // Editing needs four things: the view had the focus before the press, the release is on a text,
  // the previous focus check passes, and press and release hit the same node. Otherwise a pending
  // edit is cancelled.
  if (!FWasUnfocused && IsOnItem(X, Y) && IsSameAsPrev() && IsDownAndUpEqual(X, Y)) {
    TryEditNode();
  } else {
    KillEditTimer();
  }
}

void ZEZCustomTreeView::MouseMove(TShiftState Shift, int X, int Y) {
  UnHighlightNode();
  UpdateHotTrack();
  UpdateToolTip();
  // Small movements start neither. A running band goes before a drag, and a drag also needs
  // automatic mode and a press on a node with a button allowed to drag.
  if (FarFrom(FMouseDownPoint, X, Y, MoveSlop)) {
    if (FRubberBand) {
      MouseSelectProcess();
    } else if (DragMode == dmAutomatic && !Dragging() && FDragPending && FMouseDownNode) {
      FMouseDownPoint = Point(INT_MAX, INT_MAX);
      BeginDrag(true);
    }
  }
  TWinControl::MouseMove(Shift, X, Y);
}

// ---- right-click highlight -------------------------------------------------------------------------------------

void ZEZCustomTreeView::DoRightClickNode(ZEZTreeNode* Node, TRightClickAction& Action) {
  if (OnRightClickNode) OnRightClickNode(this, Node, Action);
}

void ZEZCustomTreeView::HighlightNode() {
  // Kept as the reference point for UnHighlightNode.
  FHighlightPoint = GetCursorPos();
  FHighlighted = GetNodeAt(FHighlightPoint.X, FHighlightPoint.Y);
  if (!FHighlighted) {
    return;
  }
  TRightClickAction Action = raSelect;
  DoRightClickNode(FHighlighted, Action);
  // Tested again because the handler may have caused the highlight to be removed.
  if (!FHighlighted) {
    return;
  }
  if (Action == raMakeSelected) {
    SetSelected(FHighlighted);
  }
  // A node that is already selected needs no temporary highlight, and forgetting it here keeps
  // DoUnHighlightNode from deselecting it later.
  if (!FHighlighted || FHighlighted->GetSelected() || FHighlighted == Selected() || Action == raNothing) {
    FHighlighted = nullptr;
    return;
  }
  LockSelectionChanged();
  DeselectPrevious(nullptr);
  // The node takes on the selected look and the focused one loses it, while the focus stays where
  // it is, so DoUnHighlightNode knows what to restore.
  FHighlighted->InternalSetSelected(true);
  if (FFocused) {
    FFocused->InternalSetSelected(false);
  }
  // Cleared before the unlock, so that the temporary change leaves no pending selection behind.
  FSelectPending = false;
  UnlockSelectionChanged();
}

void ZEZCustomTreeView::DoUnHighlightNode() {
  if (!FHighlighted) {
    return;
  }
  ZEZTreeNode* H = FHighlighted;
  // Forgotten first, so a nested call finds nothing left to undo.
  FHighlighted = nullptr;
  if (FFocused) {
    FFocused->InternalSetSelected(true);
    // The highlight may have emptied the list; the search prevents a second entry if it did not.
    if (std::find(FSelection.begin(), FSelection.end(), FFocused) == FSelection.end()) {
      FSelection.push_back(FFocused);
    }
  }
  // If the highlighted node has become the focused one meanwhile, it has to stay selected.
  if (H != FFocused) {
    H->InternalSetSelected(false);
  }
}

void ZEZCustomTreeView::UnHighlightNode() {
  if (!FHighlighted) {
    return;
  }
  const TPoint P = GetCursorPos();
  // Exactly 5 pixels still keep the highlight, whereas FarFrom already reports a distance of 5.
  if (std::abs(P.X - FHighlightPoint.X) > MoveSlop || std::abs(P.Y - FHighlightPoint.Y) > MoveSlop) {
    DoUnHighlightNode();
  }
}

// ---- hot tracking ----------------------------------------------------------------------------------------------

void ZEZCustomTreeView::UpdateHotTrack() {
  if (!HotTrack() || MultiLineNodes() || Dragging() || !HandleAllocated() ||
      ComponentState().Contains(csDesigning)) {
    return;
  }
  ZEZTreeNode* N = GetNodeAtCursor();
  // Comes with each mouse move, so without a change nothing is repainted.
  if (N == FHotNode) {
    return;
  }
  ZEZTreeNode* Old = FHotNode;
  FHotNode = N;
  if (Old) Old->Invalidate({npText});
  if (N) N->Invalidate({npText});
}

void ZEZCustomTreeView::RemoveHotTrackNode() {
  if (FHotNode) {
    ZEZTreeNode* Old = FHotNode;
    // Cleared before the repaint request, so the text is drawn in its normal look.
    FHotNode = nullptr;
    Old->Invalidate({npText});
  }
}

bool ZEZCustomTreeView::UpdateCursorAt(Integer X, Integer Y) {
  return !ComponentState().Contains(csDesigning) && HotTrack() && !MultiLineNodes() && GetNodeAt(X, Y);
}

void ZEZCustomTreeView::AfterUpdateScrollBars() {
  // Scrolling moves rows under a resting mouse without any mouse message, so both are worked out
  // again.
  UpdateHotTrack();
  UpdateToolTip();
}

// ---- keyboard --------------------------------------------------------------------------------------------------

void ZEZCustomTreeView::KeyDown(Word& Key, TShiftState Shift) {
  if (FItems->Locked()) {
    TWinControl::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE) {
    OnEscapeKey();
  }
  // Drops the mouse button flags so that the comparisons are exact. Combinations such as Ctrl with
  // Shift match no branch and go straight to the base class.
  const TShiftState Mods = Shift * TShiftState{ssShift, ssCtrl, ssAlt};
  ZEZTreeNode* Sel = Selected();
  if (Mods.Empty()) {
    FTrackIndex = -1;
    if (Sel) {
      switch (Key) {
        case VK_PRIOR: SetSelectedKey(PageUpItem(Sel)); break;
        case VK_NEXT: SetSelectedKey(PageDownItem(Sel)); break;
        case VK_END: SetSelectedKey(GetLastVisibleNode()); break;
        case VK_HOME: SetSelectedKey(GetFirstVisibleNode()); break;
        case VK_LEFT:
          // An open node is closed first; pressing the key again moves to its parent.
          if (Sel->HasDescendants() && Sel->GetExpanded()) {
            Sel->Collapse(false);
          } else {
            SetSelectedKey(Sel->Parent());
          }
          break;
        case VK_UP: SetSelectedKey(Sel->GetPrevVisibleExternal()); break;
        case VK_RIGHT:
          // A closed node is opened first; pressing the key again moves to its first child.
          if (Sel->HasDescendants() || Sel->GetHasChildren()) {
            if (Sel->GetExpanded()) {
              SetSelectedKey(Sel->GetFirstChild());
            } else {
              Sel->Expand(false);
            }
          }
          break;
        case VK_DOWN: SetSelectedKey(Sel->GetNextVisibleExternal()); break;
        default: break;
      }
    }
  } else if (Mods == TShiftState{ssShift}) {
    if (MultiSelect() && Sel) {
      auto Extend = [this](ZEZTreeNode* Target) {
        // No target means there is no further row in that direction, and the selection stays as it
        // is. Otherwise the range is rebuilt from the anchor as with a Shift click, which also
        // lets it shrink again.
        if (!Target) {
          return;
        }
        LockSelectionChanged();
        DeselectPrevious(FShiftAnchor);
        ProcessShiftSelect(Target);
        UnlockSelectionChanged();
      };
      switch (Key) {
        case VK_PRIOR: {
          Sel->MakeVisible();
          ZEZTreeNode* N = PageUpItem(Sel);
          SetTopItem(N);
          Extend(N);
          break;
        }
        case VK_NEXT: {
          Sel->MakeVisible();
          ZEZTreeNode* N = PageDownItem(Sel);
          // Paging down moves the old row to the top, while paging up puts the target there.
          SetTopItem(Sel);
          Extend(N);
          break;
        }
        case VK_HOME: {
          FTrackIndex = 0;
          ZEZTreeNode* N = FItems->GetFirstNode();
          SetTopItem(N);
          Extend(N);
          break;
        }
        case VK_END: {
          // The last index counted from zero: 20 visible rows give 19.
          FTrackIndex = FRoot ? FRoot->VisibleCount() - 1 : -1;
          ZEZTreeNode* N = GetLastVisibleNode();
          SetTopItem(N);
          Extend(N);
          break;
        }
        case VK_UP: Extend(Sel->GetPrevVisibleExternal()); break;
        case VK_DOWN: Extend(Sel->GetNextVisibleExternal()); break;
        default: break;
      }
    }
  } else if (Mods == TShiftState{ssCtrl}) {
    // Ctrl scrolls the view and leaves the selection alone.
    switch (Key) {
      case VK_PRIOR: Scroll(smPageUp); break;
      case VK_NEXT: Scroll(smPageDown); break;
      case VK_END: Scroll(smToRight); break;
      case VK_HOME: Scroll(smToLeft); break;
      case VK_LEFT: Scroll(smLineLeft); break;
      case VK_UP: Scroll(smLineUp); break;
      case VK_RIGHT: Scroll(smLineRight); break;
      case VK_DOWN: Scroll(smLineDown); break;
      case VK_MULTIPLY: FullExpand(); break;
      default: break;
    }
  }
  TWinControl::KeyDown(Key, Shift);
}

void ZEZCustomTreeView::KeyPress(char& Key) {
  ZEZTreeNode* Sel = Selected();
  if (!FEditing && !FItems->Locked() && Sel) {
    // As a signed char, a byte above 127 would be negative and fail the comparison with 46 below.
    const unsigned char C = static_cast<unsigned char>(Key);
    // A space toggles the check box if the node has one; otherwise it goes on to the search.
    if (C == ' ' && Sel->NodeType() != ntNone) {
      Sel->SwitchToNextState();
      DoCheckClick(Sel);
    } else if (C == '*') {
      Sel->Expand(true);
    } else if (C == '+') {
      Sel->Expand(false);
    } else if (C == '-') {
      Sel->Collapse(false);
    } else if (C == ' ' || C >= 46) {
      ProcessQuickSearch(Key);
    }
  }
  TWinControl::KeyPress(Key);
}

void ZEZCustomTreeView::ProcessQuickSearch(char Ch) {
  ZEZTreeNode* First = GetFirstVisibleNode();
  if (!First) {
    return;
  }
  const DWORD T = GetTickCount();
  // The unsigned difference stays correct when the tick counter wraps round. Within the pause the
  // character extends the text, after it a new text begins.
  const std::string Candidate = T - FSearchTick <= SearchPause ? FSearchText + Ch : std::string(1, Ch);
  FSearchTick = T;
  ZEZTreeNode* Start = Selected() ? Selected() : First;
  ZEZTreeNode* Match = nullptr;
  // Starts at the selected node itself, so a growing text stays there as long as it still fits.
  for (ZEZTreeNode* N = Start; N && !Match; N = N->GetNextVisibleSimple()) {
    if (StartsWithFolded(N->GetText(), Candidate)) Match = N;
  }
  // Continues from the first row down to the starting point, so each row is compared at most once.
  for (ZEZTreeNode* N = First; N && N != Start && !Match; N = N->GetNextVisibleSimple()) {
    if (StartsWithFolded(N->GetText(), Candidate)) Match = N;
  }
  // A character that finds nothing is not kept, though its time counts. If "ab" matched and "abx"
  // does not, a quick "c" next tries "abc".
  if (Match) {
    FSearchText = Candidate;
    SetSelected(Match);
  }
}

// ---- timers ----------------------------------------------------------------------------------------------------

void ZEZCustomTreeView::StartTimer(Integer Id, Integer Interval, bool& Flag) {
  // Flag tells whether the timer runs, and a second start does not extend it. To begin the
  // interval again, stop it first as TryEditNode does.
  if (Flag || !HandleAllocated()) {
    return;
  }
  ::SetTimer(Handle(), static_cast<UINT_PTR>(Id), static_cast<UINT>(std::max<Integer>(1, Interval)), nullptr);
  Flag = true;
}

void ZEZCustomTreeView::StopTimer(Integer Id, bool& Flag) {
  if (Flag && HandleAllocated()) {
    ::KillTimer(Handle(), static_cast<UINT_PTR>(Id));
  }
  // Reset even without a window, since its timers went with it and a new window must be able to
  // start them.
  Flag = false;
}

void ZEZCustomTreeView::KillEditTimer() {
  StopTimer(4, FEditTimerOn);
  FPrevFocused = nullptr;
}

void ZEZCustomTreeView::TryEditNode() {
  // Stopped first, so that the full delay counts from the latest click.
  StopTimer(4, FEditTimerOn);
  if (!ReadOnly) {
    StartTimer(4, ClickEditDelay, FEditTimerOn);
  }
}

void ZEZCustomTreeView::OnTimer(Integer Id) {
  switch (Id) {
    case 1: SelectionChanged(); break;
    case 2: ProcessScrollTimer(); break;
    case 3:
      // Windows timers repeat until they are killed, so this one is stopped before it acts.
      StopTimer(3, FExpandTimerOn);
      // The drag may have moved on since the timer was started; the node is opened only if it is
      // still the drop target.
      if (FDragOver && FDragExpandNode && FDropTarget == FDragExpandNode) {
        FDragExpandNode->Expand(false);
      }
      break;
    case 4:
      StopTimer(4, FEditTimerOn);
      // Edits the node that is focused when the time is up, not one remembered from the click.
      if (FFocused) EditNode(FFocused);
      break;
    default: break;
  }
}

// ---- tooltips --------------------------------------------------------------------------------------------------

void ZEZCustomTreeView::CreateToolTipWindow() {
  if (!FToolTips || ComponentState().Contains(csDesigning)) {
    return;
  }
  // The object is made once and kept, while its window is made whenever the view has a handle and
  // the tooltip has none, as after the view's window was recreated.
  if (!FToolTip) {
    FToolTip = new ZEZTreeToolTip(this);
    FToolTip->AfterConstruction();
  }
  if (HandleAllocated() && !FToolTip->HandleAllocated()) {
    FToolTip->Parent = this;
    FToolTip->CreateToolTipWindow();
    FToolTip->SetInitialTime(0);
    UpdateToolTip();
  }
}

void ZEZCustomTreeView::DestroyToolTipWindowOfView() {
  if (FToolTip) {
    FToolTip->SetNode(nullptr);
    // Only the window goes; the object stays for the next CreateToolTipWindow.
    FToolTip->DestroyToolTipWindow();
  }
}

void ZEZCustomTreeView::UpdateToolTip() {
  if (!FToolTip || !FToolTips || WordWrap() || !HandleAllocated() || !FToolTip->HandleAllocated()) {
    return;
  }
  // Stays null when the mouse is not on an item or no tooltip is allowed, which takes away the
  // node shown before.
  ZEZTreeNode* Node = nullptr;
  if (AllowShowToolTip()) {
    const ZEZHitInfo Hit = GetHitTestAtCursor();
    if (Hit.HitTests.Contains(dhtOnItem)) {
      Node = Hit.Node;
    }
  }
  FToolTip->SetNode(Node);
}

void ZEZCustomTreeView::HideToolTip() {
  if (FToolTip) {
    FToolTip->SetNode(nullptr);
  }
}
