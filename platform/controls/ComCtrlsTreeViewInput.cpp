// The tree view's label editing over a native edit, its keys and its mouse.
#include "platform/controls/ComCtrls.h"

#include "platform/classes/TypInfoImpl.h"
#include "platform/controls/ComCtrlsShared.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ToolTipControl.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Clock.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/WinGdi.h"
#include "platform/win/NativeControls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

// ---- Label editing ----------------------------------------------------------------------------------------------

bool TTreeNode::EditText() {
  TCustomTreeView* TV = TreeView();
  // Editing needs a tree that has its window and is not read-only. Without them the call fails
  // before an open edit or the scroll position is touched.
  if (!TV || TV->ReadOnly || !TV->HandleAllocated()) {
    return false;
  }
  // The tree keeps one edit at a time in FEditWnd and FEditNode, so an edit still open is finished
  // first and its text is offered to the handler. EnsureVisible must come before DisplayRect
  // below, which measures the label at the place where the edit will lie.
  TV->EndEditing(false);
  TV->EnsureVisible(this);
  NMTVDISPINFO Info;
  Info.item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_PARAM;
  Info.item.hItem = this;
  Info.item.lParam = reinterpret_cast<LPARAM>(this);
  Info.item.pszText = FText.data();
  // The length counts the terminating null: a label of 5 characters gives 6.
  Info.item.cchTextMax = static_cast<int>(FText.size()) + 1;
  // A nonzero answer refuses the edit. FEditNode is not set yet, so there is nothing to undo.
  if (TV->Notify(Info.hdr, TVN_BEGINLABELEDIT) != 0) {
    return false;
  }
  TRect R = DisplayRect(true);
  // The tip lies over the same label, so it goes before the edit opens there. While FEditNode
  // names this node, MouseOver gives it no new tip; a failed open must therefore reset the field.
  TV->ClearTip();
  TV->FEditNode = this;
  if (!ComCtrlsShared::OpenLabelEdit(TV, FText, R, &TCustomTreeView::EditProc, TV->FEditWnd, TV->FEditOldProc)) {
    TV->FEditNode = nullptr;
    return false;
  }
  return true;
}

// A node that is not the one being edited does nothing here, so it can't close another node's
// edit.
void TTreeNode::EndEdit(bool Cancel) {
  TCustomTreeView* TV = TreeView();
  if (TV && TV->FEditNode == this) {
    TV->EndEditing(Cancel);
  }
}

// The edit's user data holds the tree as a TWinControl pointer, so it is cast to that type first
// and only then down to the tree. The comparison with FEditWnd tells LabelEditMessage whether this
// is still the tree's open edit: EndEditing clears the field before it closes the window, so
// messages sent during the closing arrive with false.
LRESULT TCustomTreeView::EditProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* TV = static_cast<TCustomTreeView*>(reinterpret_cast<TWinControl*>(GetWindowLongPtr(Wnd, GWLP_USERDATA)));
  WNDPROC Old = TV ? TV->FEditOldProc : nullptr;
  return ComCtrlsShared::LabelEditMessage(Wnd, Msg, WParam, LParam, Old, TV && TV->FEditWnd == Wnd,
                                          [TV](bool Cancel) { TV->EndEditing(Cancel); });
}

void TCustomTreeView::EndEditing(bool Cancel) {
  if (!FEditWnd) {
    return;
  }
  // Both fields move to locals and are cleared before anything else runs. Closing the edit can
  // send it further messages, and a nested call then stops at the check above instead of ending
  // the same edit twice.
  HWND Wnd = FEditWnd;
  TTreeNode* Node = FEditNode;
  FEditWnd = 0;
  FEditNode = nullptr;
  // The text has to be read while the edit window still exists, before CloseLabelEdit.
  std::string Text = GetWindowTextString(Wnd);
  NMTVDISPINFO Info;
  Info.item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_PARAM;
  Info.item.hItem = Node;
  Info.item.lParam = reinterpret_cast<LPARAM>(Node);
  // A null text pointer tells the handler that the edit was cancelled.
  Info.item.pszText = Cancel ? nullptr : Text.data();
  Info.item.cchTextMax = static_cast<int>(Text.size()) + 1;
  ComCtrlsShared::CloseLabelEdit(this, Wnd, FEditOldProc);
  // The handler runs once the edit is closed and the fields are empty, so an EditText call from it
  // finds no edit in the way.
  Notify(Info.hdr, TVN_ENDLABELEDIT);
  Invalidate();
}

// ---- Input ------------------------------------------------------------------------------------------------------

void TCustomTreeView::KeyDown(Word& Key, TShiftState Shift) {
  // A flag left by an earlier key must not swallow the character of this one, even if a handler
  // takes the key below.
  FSkipChar = false;
  TCustomControl::KeyDown(Key, Shift);
  // The inherited call can set Key to 0 to consume it. Then neither TVN_KEYDOWN nor the navigation
  // follows.
  if (Key == 0) {
    return;
  }
  // These keys open and close nodes but also produce a character. IncrementalSearch reads the flag
  // and drops that character, so it doesn't start a search.
  FSkipChar = Key == VK_ADD || Key == VK_SUBTRACT || Key == VK_MULTIPLY;
  NMTVKEYDOWN KD;
  KD.wVKey = Key;
  Notify(KD.hdr, TVN_KEYDOWN);
  // The rows are collected after the handlers have run, so nodes they added or removed are already
  // accounted for.
  std::vector<TTreeNode*> All = Rows();
  if (All.empty()) {
    return;
  }
  int Row = RowOf(FSelected);
  int Last = static_cast<int>(All.size()) - 1;
  int Page = std::max(1, VisibleRowCount());
  // The clamp spares each key its own bounds check: with 10 rows, a target of 12 selects row 9 and
  // a target of -3 selects row 0.
  auto Go = [&](int R) { DoSelect(All[static_cast<std::size_t>(std::clamp(R, 0, Last))], TVC_BYKEYBOARD); };
  switch (Key) {
    // A negative Row means that the selection is not among the rows; both arrows then start at the
    // first one.
    case VK_DOWN: Go(Row < 0 ? 0 : Row + 1); break;
    case VK_UP: Go(Row < 0 ? 0 : Row - 1); break;
    case VK_HOME: Go(0); break;
    case VK_END: Go(Last); break;
    // A page keeps one row of overlap: with 10 visible rows, Page Down goes from row 3 to row 12.
    case VK_NEXT: Go(Row + Page - 1); break;
    case VK_PRIOR: Go(Row - Page + 1); break;
    // Left first closes an open node and, pressed again, goes to its parent. Right mirrors this:
    // it opens a closed node, then goes to the first child.
    case VK_LEFT:
      if (FSelected && FSelected->FExpanded) {
        DoExpand(FSelected, false, TVC_BYKEYBOARD);
      } else if (FSelected && FSelected->Parent()) {
        DoSelect(FSelected->Parent(), TVC_BYKEYBOARD);
      }
      break;
    case VK_RIGHT:
      if (FSelected && FSelected->HasChildren() && !FSelected->FExpanded) {
        DoExpand(FSelected, true, TVC_BYKEYBOARD);
      } else if (FSelected && FSelected->FExpanded && FSelected->getFirstChild()) {
        DoSelect(FSelected->getFirstChild(), TVC_BYKEYBOARD);
      }
      break;
    case VK_ADD:
      if (FSelected) DoExpand(FSelected, true, TVC_BYKEYBOARD);
      break;
    case VK_SUBTRACT:
      if (FSelected) DoExpand(FSelected, false, TVC_BYKEYBOARD);
      break;
    case VK_MULTIPLY:
      if (FSelected) FSelected->Expand(true);
      break;
    case VK_F2:
      if (FSelected) FSelected->EditText();
      break;
    default: break;
  }
}

void TCustomTreeView::IncrementalSearch(char Ch) {
  // As a signed char, a letter above 0x7F would be negative and pass for a control character in
  // the test below.
  const auto C = static_cast<unsigned char>(Ch);
  const bool Skip = std::exchange(FSkipChar, false);
  const DWORD Now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps to zero. With a double-click
  // time of 500 ms, a character extends the search if it comes within 1000 ms of the last accepted
  // one.
  const bool Extend = !FSearchText.empty() && Now - FSearchTick <= 2 * GetDoubleClickTime();
  if (Skip || C < ' ' || C == 0x7F || (C == ' ' && !Extend)) {
    // Enter, Escape, Tab, Backspace and the like end the search; a space only continues one.
    FSearchText.clear();
    return;
  }
  FSearchTick = Now;
  FSearchText = Extend ? FSearchText + Ch : std::string(1, Ch);
  const std::vector<TTreeNode*> All = Rows();
  if (All.empty()) {
    return;
  }
  const auto Count = static_cast<int>(All.size());
  const int Row = RowOf(FSelected);
  // The first node from Start on (round to the top) whose label starts with Text.
  auto Find = [&](int Start, const std::string& Text) -> TTreeNode* {
    for (int I = 0; I < Count; ++I) {
      // The remainder wraps the search: with 5 rows and Start 3 the order is 3, 4, 0, 1, 2. It
      // also lets Start be one past the last row.
      TTreeNode* N = All[static_cast<std::size_t>((Start + I) % Count)];
      // A label shorter than the text can't match. The comparison ignores case.
      if (N->FText.size() >= Text.size() &&
          AnsiCompareText(std::string_view(N->FText).substr(0, Text.size()), Text) == 0) {
        return N;
      }
    }
    return nullptr;
  };
  // A longer text may still fit the selected node; a new one starts after it.
  TTreeNode* Match = Find(Extend ? std::max(Row, 0) : Row + 1, FSearchText);
  // Repeating one letter steps through the labels that start with it. With Apple selected and
  // Avocado below it, a second "a" makes "aa", which fits neither, so the search for "a" from the
  // next row finds Avocado.
  if (!Match && FSearchText.find_first_not_of(Ch) == std::string::npos) {
    Match = Find(Row + 1, std::string(1, Ch));
  }
  // Without a match the selection stays, but the typed text is kept and the next character still
  // extends it.
  if (Match) {
    DoSelect(Match, TVC_BYKEYBOARD);
  }
}

void TCustomTreeView::DefaultHandler(TMessage& Message) {
  if (Message.Msg == WM_CHAR) {
    IncrementalSearch(static_cast<char>(Message.WParam));
    Message.Result = 0;
    return;
  }
  if (Message.Msg != WM_MOUSEWHEEL) {
    TCustomControl::DefaultHandler(Message);
    return;
  }
  // Whole notches scroll WheelScrollLines rows each; the rest waits for the next turn.
  const int Notches = ComCtrlsShared::TakeWheelNotches(FWheelRest, Message.WParam);
  if (Notches != 0) {
    // One notch with 3 lines takes the top row from 10 to 7; a negative count goes down the list.
    ScrollTo(FTopRow - Notches * Mouse->WheelScrollLines);
  }
  Message.Result = 0;
}

// A press with an automatic drag is the view's own (ComCtrlsShared::KeepPressFromAutomaticDrag).
void TCustomTreeView::WndProc(TMessage& Message) {
  // Such a press skips the inherited WndProc but still reaches Dispatch, so focus, selection and
  // the drag start below work for it too.
  if (ComCtrlsShared::KeepPressFromAutomaticDrag(this, Message.Msg)) {
    Dispatch(Message);
    return;
  }
  TCustomControl::WndProc(Message);
}

void TCustomTreeView::Dispatch(TMessage& Message) {
  // Pointer messages pass through MouseOver first, so the hot node and the tip are updated before
  // a press changes the selection. The second switch then handles the message: a case that returns
  // has finished it, one that breaks passes it on to the inherited Dispatch.
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (HandleAllocated()) {
        MouseOver(Message.Msg, Message.WParam, Message.LParam);
      }
      break;
    default: break;
  }
  switch (Message.Msg) {
    case CN_NOTIFY:
      CNNotify(Message);
      return;
    case WM_NOTIFY:
      if (auto* H = reinterpret_cast<NMHDR*>(Message.LParam); H && FToolTip && H->hwndFrom == FToolTip) {
        // The result 1 tells the tooltip that PlaceTip has positioned it; with 0 it takes its own
        // default place.
        Message.Result = H->code == TTN_SHOW && PlaceTip() ? 1 : 0;
        return;
      }
      break;
    case WM_SETCURSOR:
      // The message also comes up from child windows such as the label edit. Comparing the handle
      // leaves their cursor alone.
      if (LOWORD(static_cast<DWORD_PTR>(Message.LParam)) == HTCLIENT && static_cast<HWND>(Message.WParam) == FHandle &&
          SetCursorOverLabel()) {
        Message.Result = 1;
        return;
      }
      break;
    case TVM_GETTOOLTIPS:
      Message.Result = static_cast<LRESULT>(FToolTip);
      return;
    case TVM_SETTOOLTIPS:
      Message.Result = static_cast<LRESULT>(ReplaceToolTip(static_cast<HWND>(Message.WParam)));
      return;
    case WM_TIMER:
      // Timers with another id go on to the inherited handling.
      if (ChangeTimerFired(static_cast<UINT_PTR>(Message.WParam))) {
        return;
      }
      break;
    case WM_DESTROY:
      // The window goes with its parent's: the tip the tree made goes with it.
      DestroyToolTip();
      break;
    case WM_GETDLGCODE:
      // In a dialog, arrows and characters would otherwise serve to move between controls and
      // never reach KeyDown and the search.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      // The coordinates are signed 16-bit values: 0xFFFF means -1, a point just left of or above
      // the client area.
      auto X = static_cast<short>(LOWORD(Message.LParam)), Y = static_cast<short>(HIWORD(Message.LParam));
      // The press ends a label edit and keeps its text. This comes before the hit test because the
      // handler it calls may change the tree.
      EndEditing(false);
      if (CanFocus() && HandleAllocated() && GetFocus() != FHandle) {
        SetFocus();
      }
      TTreeNode* Node = GetNodeAt(X, Y);
      THitTests Hit = GetHitTestInfoAt(X, Y);
      if (Message.Msg == WM_LBUTTONDOWN) {
        if (Node && Hit.Contains(htOnButton)) {
          DoExpand(Node, !Node->FExpanded, TVC_BYMOUSE);
        } else if (Node && (Hit.Contains(htOnItem) || FRowSelect)) {
          // This is read before DoSelect, after which the node would count as selected on the
          // first click too. AutoExpand toggles here only for a node that was selected already.
          bool WasSelected = Node == FSelected;
          DoSelect(Node, TVC_BYMOUSE);
          FDragNode = Node;
          FDragStart = Point(X, Y);
          if (WasSelected && AutoExpand) {
            DoExpand(Node, !Node->FExpanded, TVC_BYMOUSE);
          }
        }
      } else {
        // A right press doesn't move the selection; it only remembers the node, for the click and
        // for a possible drag.
        FRClickNode = Node && (Hit.Contains(htOnItem) || FRowSelect) ? Node : nullptr;
        FDragNode = FRClickNode;
        FDragStart = Point(X, Y);
      }
      break;
    }
    case WM_MOUSEMOVE:
      if (FDragNode && (Message.WParam & (MK_LBUTTON | MK_RBUTTON))) {
        if (ComCtrlsShared::PastDragThreshold(FDragStart, ComCtrlsShared::MousePos(Message.LParam))) {
          TTreeNode* Node = FDragNode;
          // Clearing the node first lets one press start at most one drag, however far the pointer
          // moves on. The notification carries the point of the press, not the present one.
          FDragNode = nullptr;
          NotifyTree((Message.WParam & MK_LBUTTON) ? TVN_BEGINDRAG : TVN_BEGINRDRAG, 0, nullptr, Node, FDragStart);
        }
      }
      break;
    case WM_LBUTTONUP: {
      FDragNode = nullptr;
      // The inherited handling runs before NM_CLICK is sent, so the case returns rather than
      // dispatching the message a second time.
      TCustomControl::Dispatch(Message);
      NMHDR H;
      Notify(H, NM_CLICK);
      return;
    }
    case WM_RBUTTONUP: {
      FDragNode = nullptr;
      NMHDR H;
      // A nonzero answer ends the message here; otherwise the inherited handling follows.
      if (Notify(H, NM_RCLICK) != 0) {
        return;
      }
      break;
    }
    case WM_LBUTTONDBLCLK: {
      // The second press selects as the first did (a button toggles again); then the double click opens or
      // closes the item unless NM_DBLCLK was handled.
      auto X = static_cast<short>(LOWORD(Message.LParam)), Y = static_cast<short>(HIWORD(Message.LParam));
      TTreeNode* Node = GetNodeAt(X, Y);
      THitTests Hit = GetHitTestInfoAt(X, Y);
      if (Node && Hit.Contains(htOnButton)) {
        DoExpand(Node, !Node->FExpanded, TVC_BYMOUSE);
      } else if (Node && (Hit.Contains(htOnItem) || FRowSelect)) {
        DoSelect(Node, TVC_BYMOUSE);
      }
      TCustomControl::Dispatch(Message);
      NMHDR H;
      if (Notify(H, NM_DBLCLK) == 0 && Node && Hit.Contains(htOnItem) && Node->FOwner == FItems.get()) {
        DoExpand(Node, !Node->FExpanded, TVC_BYMOUSE);
      }
      return;
    }
    case WM_VSCROLL: {
      int Page = std::max(1, VisibleRowCount());
      int Top = FTopRow;
      // The cases only work out the wanted row and apply no limits: a line up from row 0 asks
      // ScrollTo for -1.
      switch (static_cast<int>(LOWORD(Message.WParam))) {
        case SB_LINEUP: --Top; break;
        case SB_LINEDOWN: ++Top; break;
        case SB_PAGEUP: Top -= Page; break;
        case SB_PAGEDOWN: Top += Page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: Top = static_cast<short>(HIWORD(Message.WParam)); break;
        case SB_TOP: Top = 0; break;
        case SB_BOTTOM: Top = static_cast<int>(Rows().size()); break;
        default: break;
      }
      ScrollTo(Top);
      Message.Result = 0;
      return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The selection colours and the focus rectangle depend on the focus, so the rows are drawn
      // again when it comes or goes.
      Invalidate();
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}
