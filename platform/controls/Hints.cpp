// The hint window and the application's hint cycle.
#include "platform/controls/Hints.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/WinGdi.h"
#include "platform/win/Clock.h"
#include "platform/win/WinHooks.h"

// Shows a small popup with a control's hint text after the mouse has rested on it, and takes it
// away again. Thread hooks feed mouse and key messages to the manager from Hints(): a move onto
// another control starts a timer on the manager's own window, and when that timer expires
// ActivateHint asks the control, then OnShowHint, before it sizes and places the popup.
// FHintControl, FActive and FCursorRect carry the state between moves. The cycle gets its input
// from the hooks, so Install has to run before hints follow the mouse.
Z_IMPLEMENT_CLASS(THintWindow, TCustomControl)

namespace {
// All three timers live on the manager's one window, so the ids must differ; WM_TIMER hands the id
// back in WParam, which TimerExpired tests.
constexpr UINT_PTR ShowTimer = 1;
constexpr UINT_PTR HideTimer = 2;
constexpr UINT_PTR ReshowTimer = 3;

// The hint font: the screen's hint font of the platform (8 points of the default face).
void UseHintFont(TCanvas& C) { C.Font()->SetColor(clInfoText); }
}  // namespace

// ---- THintWindow ------------------------------------------------------------------------------------------------

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clInfoBk);
  SetVisible(false);
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  // A topmost tool window stays above the program's forms and gets no taskbar button.
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = 0;
}

// Measures only: DT_CALCRECT makes DrawText grow the rectangle to the wrapped text without
// drawing. The result starts at 0,0 and includes a margin, so text measuring 80 by 13 gives 86 by
// 15; the caller moves it into place.
TRect THintWindow::CalcHintRect(int MaxWidth, const std::string& AHint, void* AData) {
  (void)AData;
  HDC DC = CreateCompatibleDC(0);
  TCanvas C;
  C.SetHandle(DC);
  C.SetFont(Font());
  TRect R = Rect(0, 0, MaxWidth, 0);
  DrawText(C.Handle(), AHint.c_str(), -1, &R, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  // The canvas lets go of the DC before it is deleted, so it isn't left holding a dead handle.
  C.SetHandle(0);
  DeleteDC(DC);
  R.Right += 6;
  R.Bottom += 2;
  return R;
}

void THintWindow::ActivateHint(TRect Rect, const std::string& AHint) {
  SetCaption(AHint);
  // Kept on the screen, as the platform keeps popups.
  const int ScreenW = GetSystemMetrics(SM_CXSCREEN);
  const int ScreenH = GetSystemMetrics(SM_CYSCREEN);
  // The rectangle is shifted, not shrunk: on a screen 1920 wide, a hint from 1900 to 2000 moves to
  // 1820 to 1920. The left edge is checked last, so a hint wider than the screen starts at 0 and
  // runs off the right.
  if (Rect.Right > ScreenW) {
    Rect = ::Rect(ScreenW - Rect.Width(), Rect.Top, ScreenW, Rect.Bottom);
  }
  if (Rect.Bottom > ScreenH) {
    Rect = ::Rect(Rect.Left, ScreenH - Rect.Height(), Rect.Right, ScreenH);
  }
  if (Rect.Left < 0) {
    Rect = ::Rect(0, Rect.Top, Rect.Width(), Rect.Bottom);
  }
  SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  SetWindowPos(Handle(), HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // SetWindowPos has already shown the window, so only the flag is set here; HintShowing reads it.
  FVisible = true;
  Invalidate();
}

void THintWindow::ActivateHintData(TRect Rect, const std::string& AHint, void* AData) {
  (void)AData;
  ActivateHint(Rect, AHint);
}

// Key, button, wheel and activation messages count. Plain mouse moves are excluded by name, and
// non-client moves because their number lies just below WM_NCLBUTTONDOWN.
bool THintWindow::IsHintMsg(const MSG& Msg) {
  return (Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST) ||
         (Msg.message >= WM_LBUTTONDOWN && Msg.message <= WM_MOUSELAST && Msg.message != WM_MOUSEMOVE) ||
         (Msg.message >= WM_NCLBUTTONDOWN && Msg.message <= WM_NCMBUTTONDBLCLK) || Msg.message == WM_ACTIVATE ||
         Msg.message == WM_ACTIVATEAPP;
}

void THintWindow::ReleaseHandle() {
  if (HandleAllocated()) {
    ShowWindow(Handle(), SW_HIDE);
  }
  FVisible = false;
  DestroyHandle();
}

void THintWindow::Paint() {
  HDC DC = GetDC(Handle());
  TCanvas C;
  C.SetHandle(DC);
  C.SetFont(Font());
  UseHintFont(C);
  TRect R = ClientRect();
  C.Brush()->SetColor(Color());
  C.FillRect(R);
  R = Rect(R.Left + 2, R.Top + 2, R.Right, R.Bottom);
  SetBkMode(C.Handle(), TRANSPARENT);
  const std::string Text = Caption();
  DrawText(C.Handle(), Text.c_str(), -1, &R, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
  C.SetHandle(0);
  ReleaseDC(Handle(), DC);
  TCustomControl::Paint();
}

void THintWindow::NCPaint(HDC DC) {
  TRect R;
  GetWindowRect(Handle(), &R);
  // A window DC has its origin at the window's own corner, so the screen rectangle is reduced to
  // its size.
  R = Rect(0, 0, R.Width(), R.Height());
  TCanvas C;
  C.SetHandle(DC);
  C.Brush()->SetColor(clWindowFrame);
  C.FrameRect(R);
  C.SetHandle(0);
}

void THintWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST:
      // Hit tests fall through to the window beneath in the same thread, so the hint doesn't
      // become the window under the pointer and hide the control it describes.
      Message.Result = HTTRANSPARENT;
      return;
    case WM_MOUSEACTIVATE:
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_NCPAINT: {
      HDC DC = GetWindowDC(Handle());
      NCPaint(DC);
      ReleaseDC(Handle(), DC);
      Message.Result = 0;
      return;
    }
    default:
      break;
  }
  TCustomControl::Dispatch(Message);
}

// ---- The hint cycle ---------------------------------------------------------------------------------------------

std::string GetHintOf(TControl* Control) {
  // The nearest non-empty text wins, whatever ShowHint says on the controls passed on the way up.
  for (TControl* C = Control; C; C = C->Parent()) {
    if (!C->Hint.empty()) {
      return GetShortHint(C->Hint);
    }
  }
  return {};
}

namespace {

// Screen and client coordinates through the window of the control (or of its parent for a windowless one).
TPoint ToClient(TControl* C, TPoint P) {
  if (auto* W = dynamic_cast<TWinControl*>(C); W && W->HandleAllocated()) {
    ::ScreenToClient(W->Handle(), &P);
    return P;
  }
  // A windowless control has no client area of its own in Windows, so its place in the parent is
  // subtracted: parent point 50,30 with the control at 40,20 gives 10,10.
  if (TWinControl* Parent = C->Parent(); Parent && Parent->HandleAllocated()) {
    ::ScreenToClient(Parent->Handle(), &P);
    return Point(P.X - C->Left(), P.Y - C->Top());
  }
  return C->ScreenToClient(P);
}

// Converts by offset: with the client area at screen 100,50, screen 0,0 maps to -100,-50, and
// subtracting that takes 5,5 to 105,55.
TPoint ToScreen(TControl* C, TPoint P) {
  const TPoint Origin = ToClient(C, Point(0, 0));
  return Point(P.X - Origin.X, P.Y - Origin.Y);
}

TControl* ControlAt(HWND Wnd, TPoint ScreenPos) {
  TWinControl* W = FindControl(Wnd);
  // The window may not belong to a control of the library, such as an inner window of a system
  // control; its parents are tried until one does.
  while (!W && Wnd) {
    Wnd = GetParent(Wnd);
    W = FindControl(Wnd);
  }
  if (!W) {
    return nullptr;
  }
  if (TControl* Child = W->ControlAtPos(ToClient(W, ScreenPos))) {
    return Child;
  }
  return W;
}

// The control whose hint shows over C: the nearest of C and its parents with ShowHint on (null: none). A
// hint shows when it, or a parent of it, has hint text.
TControl* HintControlOf(TControl* C) {
  while (C && !C->ShowHint()) {
    C = C->Parent();
  }
  if (C && C->ComponentState().Contains(csDesigning)) {
    return nullptr;
  }
  return C;
}

bool WantsHint(TControl* C) {
  return C && Hints().ShowHint && Application->ShowHint && !GetHintOf(C).empty();
}

LRESULT MouseHook(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code >= 0) {
    const auto* M = reinterpret_cast<const MOUSEHOOKSTRUCT*>(LParam);
    const UINT Msg = static_cast<UINT>(WParam);
    // Moves drive the cycle, the wheel leaves a hint alone, and other mouse messages such as
    // clicks cancel it. Negative codes must go straight to the next hook.
    if (Msg == WM_MOUSEMOVE || Msg == WM_NCMOUSEMOVE) {
      Hints().HintMouseMessage(M->hwnd, M->pt);
    } else if (Msg != WM_MOUSEWHEEL) {
      Hints().CancelHint();
    }
  }
  return CallNextHookEx(0, Code, WParam, LParam);
}

LRESULT KeyHook(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code >= 0) {
    Hints().CancelHint();
  }
  return CallNextHookEx(0, Code, WParam, LParam);
}

}  // namespace

THintManager::THintManager() : HintColor(clInfoBk) {
  FWindow = AllocateHWnd([this](TMessage& M) { WndProc(M); });
}

THintManager::~THintManager() {
  Uninstall();
  if (FWindow) {
    DeallocateHWnd(FWindow);
  }
}

void THintManager::Install() {
  if (!FMouseHook) {
    FMouseHook = SetWindowsHookEx(WH_MOUSE, &MouseHook, nullptr, GetCurrentThreadId());
    FKeyHook = SetWindowsHookEx(WH_KEYBOARD, &KeyHook, nullptr, GetCurrentThreadId());
  }
}

void THintManager::Uninstall() {
  if (FMouseHook) {
    UnhookWindowsHookEx(FMouseHook);
    UnhookWindowsHookEx(FKeyHook);
    FMouseHook = FKeyHook = 0;
  }
}

bool THintManager::HintShowing() const { return FHintWindow && FHintWindow->HandleAllocated() && FHintWindow->Visible(); }

void THintManager::WndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER) {
    // Exceptions from a control's CM_HINTSHOW handler or from OnShowHint are reported here, so
    // they don't escape through the window procedure.
    try {
      TimerExpired(Message.WParam);
    } catch (const std::exception& E) {
      Application->HandleException(nullptr, &E);
    }
    return;
  }
  Message.Result = DefWindowProc(FWindow, Message.Msg, Message.WParam, Message.LParam);
}

void THintManager::HintMouseMessage(HWND Wnd, TPoint CursorPos) {
  TControl* Control = HintControlOf(ControlAt(Wnd, CursorPos));
  if (HintShowing()) {
    if (Control == FHintControl && CursorPos.X >= FCursorRect.Left && CursorPos.X < FCursorRect.Right &&
        CursorPos.Y >= FCursorRect.Top && CursorPos.Y < FCursorRect.Bottom) {
      return;  // still over the hinted area
    }
    // Off the hinted area: the hint goes, and one for the part of the control now under the mouse (a control
    // may hint each of its parts) follows after the short pause.
    HideHint();
    FActive = false;
  }
  // Moves within the same control don't restart a pending timer, so the pause counts from entering
  // it. FActive also stays true when the hint times out, so it doesn't return until the mouse
  // leaves the control or its hinted area, or the hint is cancelled.
  if (Control != FHintControl || !FActive) {
    FHintControl = Control;
    KillTimer(FWindow, ShowTimer);
    FActive = WantsHint(Control);
    if (FActive) {
      // Right after another hint went, the next one comes quicker.
      const bool Recent = FLastHideTick != 0 && GetTickCount() - FLastHideTick < static_cast<DWORD>(HintHidePause);
      SetTimer(FWindow, ShowTimer, static_cast<UINT>(Recent ? HintShortPause : HintPause), nullptr);
    }
  }
}

void THintManager::TimerExpired(UINT_PTR Id) {
  // Windows timers repeat, so each is stopped on its first tick. The show and reshow timers both
  // continue to ActivateHint with the pointer's present position.
  KillTimer(FWindow, Id);
  if (Id == HideTimer) {
    HideHint();
    return;
  }
  TPoint P;
  GetCursorPos(&P);
  ActivateHint(P);
}

bool THintManager::ActivateHint(TPoint CursorPos) {
  TControl* Control = HintControlOf(ControlAt(WindowFromPoint(CursorPos), CursorPos));
  if (!WantsHint(Control)) {
    return false;
  }
  FHintControl = Control;
  THintInfo Info;
  Info.HintControl = Control;
  Info.HintStr = GetHintOf(Control);
  Info.HintColor = HintColor;
  Info.HintMaxWidth = GetSystemMetrics(SM_CXSCREEN);
  Info.CursorPos = ToClient(Control, CursorPos);
  Info.CursorRect = Control->ClientRect();
  // Puts the hint below the pointer image: with a cursor 32 high and the pointer at y 100, it
  // starts at 124.
  Info.HintPos = Point(CursorPos.X, CursorPos.Y + GetSystemMetrics(SM_CYCURSOR) * 3 / 4);
  Info.HideTimeout = HintHidePause;
  // The control may edit Info in place, including text, position, area and timeouts, or refuse
  // with a nonzero result. OnShowHint runs afterwards, sees those edits and has the last word.
  const bool Refused = Control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info)) != 0;
  bool CanShow = !Refused;
  if (CanShow && OnShowHint) {
    OnShowHint(Info.HintStr, CanShow, Info);
  }
  if (!CanShow || Info.HintStr.empty()) {
    HideHint();
    return false;
  }
  if (!FHintWindow) {
    FHintWindow = std::make_unique<THintWindow>(nullptr);
  }
  FHintWindow->SetColor(Info.HintColor);
  TRect R = FHintWindow->CalcHintRect(Info.HintMaxWidth, Info.HintStr, Info.HintData);
  R = Rect(Info.HintPos.X, Info.HintPos.Y, Info.HintPos.X + R.Width(), Info.HintPos.Y + R.Height());
  FHintWindow->ActivateHintData(R, Info.HintStr, Info.HintData);
  // CursorRect is in the control's client coordinates, while HintMouseMessage compares screen
  // positions, so it is converted once here.
  TPoint TopLeft = ToScreen(Control, Point(Info.CursorRect.Left, Info.CursorRect.Top));
  FCursorRect = Rect(TopLeft.X, TopLeft.Y, TopLeft.X + Info.CursorRect.Width(), TopLeft.Y + Info.CursorRect.Height());
  KillTimer(FWindow, HideTimer);
  // With a timeout of zero or less the hint has no time limit and stays until the mouse, a key or
  // a cancel removes it.
  if (Info.HideTimeout > 0) {
    SetTimer(FWindow, HideTimer, static_cast<UINT>(Info.HideTimeout), nullptr);
  }
  if (Info.ReshowTimeout > 0) {
    SetTimer(FWindow, ReshowTimer, static_cast<UINT>(Info.ReshowTimeout), nullptr);
  }
  return true;
}

void THintManager::HideHint() {
  KillTimer(FWindow, HideTimer);
  KillTimer(FWindow, ReshowTimer);
  // The time is noted only if a hint was really showing, so cancelling a pending one doesn't earn
  // the next the short pause.
  if (HintShowing()) {
    FHintWindow->ReleaseHandle();
    FLastHideTick = GetTickCount();
  }
}

void THintManager::CancelHint() {
  KillTimer(FWindow, ShowTimer);
  HideHint();
  // Forgetting the control as well lets the next mouse move start a fresh pause, even over the
  // same control.
  FActive = false;
  FHintControl = nullptr;
}

THintManager& Hints() {
  // Never freed: the hint window must not be torn down after the application object during the program's exit.
  static THintManager* Manager = new THintManager;
  return *Manager;
}
