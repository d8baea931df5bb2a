// The keyboard given back after a modal wait.
#include "platform/win/ModalFocus.h"
#include "platform/win/WinUser.h"

void RestoreFocusAfterModal(HWND Wnd, HWND Focus) {
  if (!Wnd || !IsWindow(Wnd) || !IsWindowVisible(Wnd) || !IsWindowEnabled(Wnd)) {
    return;
  }
  // A window that becomes active again takes its focused control back as it handles WM_ACTIVATE.
  if (GetActiveWindow() != Wnd) {
    SetActiveWindow(Wnd);
  }
  if (GetActiveWindow() != Wnd) {
    return;  // a hook refused the activation
  }
  // The wait's own window was none of the layer's (the toolkit's box or dialog), so the window stayed active
  // and saw no WM_ACTIVATE: give the control its keyboard back here.
  const HWND Now = GetFocus();
  if (Now && (Now == Wnd || IsChild(Wnd, Now))) {
    return;
  }
  const bool FocusInside = Focus && IsWindow(Focus) && (Focus == Wnd || IsChild(Wnd, Focus)) &&
                           IsWindowVisible(Focus) && IsWindowEnabled(Focus);
  SetFocus(FocusInside ? Focus : Wnd);
}
