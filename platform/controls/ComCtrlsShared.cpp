// Helpers the list view and the tree view share: text measuring, WM_NOTIFY sending, drag thresholds and the
// in-place label edit.
#include "platform/controls/ComCtrlsShared.h"
#include "platform/graphics/CaptionText.h"

#include "platform/win/WinGdi.h"
#include "platform/win/NativeControls.h"

#include <algorithm>
#include <cstdlib>

namespace ComCtrlsShared {

// Stateless helpers between the list and tree views and Win32: a memory DC measures text, a filled
// NMHDR carries notifications, and mouse parameters become points, wheel notches and drag
// decisions. The label edit is a sequence: OpenLabelEdit subclasses a native edit,
// LabelEditMessage handles what its procedure receives and reports the end through End, and
// CloseLabelEdit undoes the subclassing and destroys the window. The caller keeps what lasts
// between calls: the wheel remainder, the edit's handle and its old procedure.
TSize MeasureText(TFont* Font, const std::string& Text) {
  HDC DC = CreateCompatibleDC(0);
  HGDIOBJ Old = SelectObject(DC, Font->Handle());
  // A space is measured for an empty text, which has no height of its own.
  TSize Size = CaptionTextExtent(DC, Text.empty() ? std::string_view(" ") : std::string_view(Text));
  if (Text.empty()) {
    Size.cx = 0;
  }
  SelectObject(DC, Old);
  DeleteDC(DC);
  return Size;
}

LRESULT SendNotify(TWinControl* Control, NMHDR& Header, UINT Code, bool Destroying) {
  const bool Allocated = Control->HandleAllocated();
  HWND Own = Allocated ? Control->Handle() : 0;
  Header.hwndFrom = Own;
  Header.idFrom = Allocated ? static_cast<UINT_PTR>(GetDlgCtrlID(Own)) : 0;
  Header.code = Code;
  auto L = reinterpret_cast<LPARAM>(&Header);
  TWinControl* Parent = Control->Parent();
  if (Allocated && Parent && Parent->HandleAllocated() && !Destroying) {
    return SendMessage(Parent->Handle(), WM_NOTIFY, Header.idFrom, L);
  }
  return Control->Perform(CN_NOTIFY, Header.idFrom, L);
}

TPoint MousePos(LPARAM LParam) {
  // The halves are signed: 0xFFFB reads as -5, as happens left of or above a window that has
  // captured the mouse.
  return TPoint{static_cast<short>(LOWORD(LParam)), static_cast<short>(HIWORD(LParam))};
}

int TakeWheelNotches(int& Rest, WPARAM WParam) {
  Rest += static_cast<short>(HIWORD(static_cast<DWORD_PTR>(WParam)));
  // Division truncates towards zero, so both directions work alike: two turns of 80 give 0 and
  // then 1 notch with 40 left, two of -80 give 0 and then -1 with -40 left.
  const int Notches = Rest / WHEEL_DELTA;
  Rest -= Notches * WHEEL_DELTA;
  return Notches;
}

bool PastDragThreshold(const TPoint& Start, const TPoint& Pos) {
  return std::abs(Pos.X - Start.X) >= GetSystemMetrics(SM_CXDRAG) ||
         std::abs(Pos.Y - Start.Y) >= GetSystemMetrics(SM_CYDRAG);
}

bool KeepPressFromAutomaticDrag(TControl* Control, UINT Msg) {
  if ((Msg != WM_LBUTTONDOWN && Msg != WM_LBUTTONDBLCLK) || Control->DragMode != dmAutomatic || Control->Dragging() ||
      Control->ComponentState().Contains(csDesigning)) {
    return false;
  }
  Control->ControlState.Include(csLButtonDown);
  return true;
}

bool OpenLabelEdit(TWinControl* Owner, const std::string& Text, const TRect& R, WNDPROC Proc, HWND& EditWnd,
                   WNDPROC& OldProc) {
  EditWnd = CreateWindowEx(0, WC_EDIT, Text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, R.Left, R.Top,
                           std::max(R.Width() + 40, 60), R.Height() + 2, Owner->Handle(), 0, 0, nullptr);
  if (!EditWnd) {
    return false;
  }
  SetWindowLongPtr(EditWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Owner));
  OldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(EditWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
  SendMessage(EditWnd, EM_SETSEL, 0, -1);
  ::SetFocus(EditWnd);
  return true;
}

LRESULT LabelEditMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, WNDPROC Old, bool Active,
                         const std::function<void(bool Cancel)>& End) {
  if (Active) {
    if (Msg == WM_KEYDOWN && (WParam == VK_RETURN || WParam == VK_ESCAPE)) {
      End(WParam == VK_ESCAPE);
      return 0;
    }
    // The same two keys also arrive as characters, at which a single-line edit would beep.
    if (Msg == WM_CHAR && (WParam == '\r' || WParam == 27)) {
      return 0;
    }
    if (Msg == WM_GETDLGCODE) {
      // Keeps a dialog's keyboard handling from taking Enter and Escape first.
      return DLGC_WANTALLKEYS | CallWindowProc(Old, Wnd, Msg, WParam, LParam);
    }
    if (Msg == WM_KILLFOCUS) {
      // The edit's own handling comes before End, which may destroy the window.
      LRESULT R = CallWindowProc(Old, Wnd, Msg, WParam, LParam);
      End(false);
      return R;
    }
  }
  return Old ? CallWindowProc(Old, Wnd, Msg, WParam, LParam) : DefWindowProc(Wnd, Msg, WParam, LParam);
}

void CloseLabelEdit(TWinControl* Owner, HWND Wnd, WNDPROC OldProc) {
  bool HadFocus = GetFocus() == Wnd;
  // With the old procedure back, the WM_KILLFOCUS of the destruction cannot reach End a second
  // time.
  SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldProc));
  DestroyWindow(Wnd);
  if (HadFocus && Owner->HandleAllocated()) {
    ::SetFocus(Owner->Handle());
  }
}

}  // namespace ComCtrlsShared
