// Forms, the application object and the screen.
#include "platform/controls/Forms.h"
#include "platform/win/SessionEnd.h"
#include "platform/classes/FormResources.h"
#include "platform/classes/Threads.h"
#include "platform/controls/Hints.h"
#include "platform/controls/Menus.h"
#include "platform/win/CrossProcess.h"
#include "platform/win/Desktop.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalFocus.h"
#include "platform/win/RegistryStore.h"
#include "platform/win/WindowInternals.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <optional>
#include <utility>

// Implements top-level windows, the message loop that drives them and the state shared across the
// screen. A form joins the screen's list in its constructor and leaves it in BeforeDestruction,
// where the application also drops its pointers to the form. ProcessMessage takes one message from
// the queue and offers it to OnMessage, drag handling and the key preview before dispatching it;
// an empty queue leads to Idle instead. Run and ShowModal both loop over HandleMessage, so a modal
// form runs a nested loop inside a handler of the outer one. The application, screen and mouse
// objects are made on first use and shared from then on.
Z_IMPLEMENT_CLASS_PUBLISHED(TCustomForm, TWinControl, TCustomForm::Publish)
Z_IMPLEMENT_CLASS(TForm, TCustomForm)
Z_IMPLEMENT_CLASS(TApplication, TComponent)
Z_IMPLEMENT_CLASS(TScreen, TComponent)

namespace {

// A plain pointer that owns nothing. ControlDestroyed and FormDestroyed clear it, so it does not
// outlive the control.
TControl* TheCaptureControl = nullptr;

// Hands exceptions from window procedures to the application's handler. The callback gets no
// control, so the sender is null.
void WindowProcException(const std::exception& E) { Application->HandleException(nullptr, &E); }

}  // namespace

// The static makes the object once, on the first call. The constructor must not use Application
// itself: entering this initialisation again while it runs is undefined. The lambdas set up there
// may name it, since they run later.
TApplication* TApplicationRef::Get() {
  static TApplication* App = [] {
    auto* A = new TApplication(nullptr);
    A->AfterConstruction();
    return A;
  }();
  return App;
}

TScreen* TScreenRef::Get() {
  static TScreen* S = [] {
    auto* X = new TScreen(nullptr);
    X->AfterConstruction();
    return X;
  }();
  return S;
}

// ---- TCustomForm ------------------------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  // Set directly in the field, so no window is made or shown yet; a form appears only through Show
  // or a layout that says it is visible.
  FVisible = false;
  FColor = clBtnFace;
  FParentColor = false;
  FParentFont = false;
  FWidth = 320;
  FHeight = 240;
  // The screen keeps a bare pointer, which RemoveForm must take out again before the form's memory
  // goes.
  Screen->AddForm(this);
}

// Entries with a setter method act at once when written. Those that name the same field twice,
// such as BorderStyle, BorderIcons and Position, only store the value, which CreateParams reads
// when it builds the window's styles.
void TCustomForm::Publish(TMetaClass& Meta) {
  TPublisher<TCustomForm> P(Meta);
  P.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  P.Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::BorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  P.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::BorderStyle).Default(bsSizeable);
  P.Property("ClientHeight", &TCustomForm::ClientHeightValue, &TCustomForm::SetClientHeight);
  P.Property("ClientWidth", &TCustomForm::ClientWidthValue, &TCustomForm::SetClientWidth);
  P.Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::FormStyle).Default(fsNormal);
  P.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::KeyPreview).Default(false);
  P.Property("Position", &TCustomForm::Position, &TCustomForm::Position).Default(poDesigned);
  P.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
  P.Property("OnActivate", &TCustomForm::OnActivate, &TCustomForm::OnActivate);
  P.Property("OnClose", &TCustomForm::OnClose, &TCustomForm::OnClose);
  P.Property("OnCloseQuery", &TCustomForm::OnCloseQuery, &TCustomForm::OnCloseQuery);
  P.Property("OnCreate", &TCustomForm::OnCreate, &TCustomForm::OnCreate);
  P.Property("OnDeactivate", &TCustomForm::OnDeactivate, &TCustomForm::OnDeactivate);
  P.Property("OnDestroy", &TCustomForm::OnDestroy, &TCustomForm::OnDestroy);
  P.Property("OnHide", &TCustomForm::OnHide, &TCustomForm::OnHide);
  P.Property("OnShow", &TCustomForm::OnShow, &TCustomForm::OnShow);
}

void TCustomForm::AfterConstruction() {
  // The windows the form makes (its own, its popup lists, its children's) are published to other processes once,
  // when it is made, not at each one.
  CrossProcess::TPublishBatch Batch;
  // The class library's forms read their layout here; forms made with CreateNew (plain TForm) have none.
  if (ClassType() != TForm::StaticClass() && ClassType() != TCustomForm::StaticClass()) {
    // The layout is read before OnCreate runs, so the handler finds the form's components in
    // place.
    InitInheritedComponent(this, TCustomForm::StaticClass());
  }
  inherited::AfterConstruction();
  if (OnCreate) {
    OnCreate(this);
  }
  // A layout that makes the form visible only sets this flag while loading. Showing waits until
  // OnCreate has finished, so the user does not see a half-prepared form.
  if (FVisibleAfterCreate) {
    FVisibleAfterCreate = false;
    Show();
  }
}

void TCustomForm::SetVisible(bool Value) {
  // During loading the wish is only noted; AfterConstruction acts on it.
  if (ComponentState().Contains(csLoading)) {
    FVisibleAfterCreate = Value;
    return;
  }
  TWinControl::SetVisible(Value);
}

namespace {

// The frame a form's styles put around its client area, without a window to ask.
TPoint FrameOf(DWORD Style, DWORD ExStyle) {
  // Measures the frame by growing a 100 by 100 client area. With borders of 4 pixels left and
  // right, the rectangle runs from -4 to 104, is 108 wide, and gives 8. The FALSE means that no
  // menu bar is counted.
  TRect R = Rect(0, 0, 100, 100);
  AdjustWindowRectEx(&R, Style, FALSE, ExStyle);
  return Point(R.Width() - 100, R.Height() - 100);
}

}  // namespace

// Without a window the client area is the outer size less the frame, never below zero: a width of
// 320 with a frame of 8 gives 312, a width of 5 gives 0.
TRect TCustomForm::ClientRect() {
  if (HandleAllocated()) {
    return TWinControl::ClientRect();
  }
  TCreateParams Params;
  // Uses the same styles the real window will get, so the estimate fits it. CreateParams asks for
  // Application->Handle(), so this may create the application's window as a side effect.
  CreateParams(Params);
  TPoint F = FrameOf(Params.Style, Params.ExStyle);
  return Rect(0, 0, std::max(FWidth - F.X, 0), std::max(FHeight - F.Y, 0));
}

// Has three ways: during reading the value is kept for Loaded, with a window the base class
// resizes it, and without one the frame is added to get the outer width, so 312 with a frame of 8
// sets 320.
void TCustomForm::SetClientWidth(int Value) {
  if (ComponentState().Contains(csReading)) {
    FLoadedClientWidth = Value;
  } else if (HandleAllocated()) {
    TWinControl::SetClientWidth(Value);
  } else {
    TCreateParams Params;
    CreateParams(Params);
    SetWidth(Value + FrameOf(Params.Style, Params.ExStyle).X);
  }
}

// Works as SetClientWidth does; here the frame's share includes the caption, if the border style
// has one.
void TCustomForm::SetClientHeight(int Value) {
  if (ComponentState().Contains(csReading)) {
    FLoadedClientHeight = Value;
  } else if (HandleAllocated()) {
    TWinControl::SetClientHeight(Value);
  } else {
    TCreateParams Params;
    CreateParams(Params);
    SetHeight(Value + FrameOf(Params.Style, Params.ExStyle).Y);
  }
}

void TCustomForm::Loaded() {
  // The client size needs the border style, which the layout may give after it.
  if (FLoadedClientWidth >= 0) {
    // -1 means that the layout gave no size, so 0 stays a valid one. The exchange empties the
    // field, and a second Loaded changes nothing. Reading must be over by now, or the setter would
    // only store the value again.
    SetClientWidth(std::exchange(FLoadedClientWidth, -1));
  }
  if (FLoadedClientHeight >= 0) {
    SetClientHeight(std::exchange(FLoadedClientHeight, -1));
  }
  TWinControl::Loaded();
}

void TCustomForm::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (int I = 0; I < ComponentCount(); ++I) {
    TComponent* C = Components(I);
    // Components that belong under another (actions in their list, menu items in their menu) are written there;
    // a control without a parent is written here.
    auto* Control = dynamic_cast<TControl*>(C);
    // A control is judged by its Parent, any other component by HasParent.
    if (Control ? !Control->Parent() : !C->HasParent()) {
      Proc(C);
    }
  }
  TWinControl::GetChildren(Proc, Root);
}

void TCustomForm::BeforeDestruction() {
  // The flag lives on the stack of ShowModal. It is set first, before a handler can run, so the
  // loop knows that the form is going whatever happens next.
  if (FModalLoopEnded != nullptr) {
    *FModalLoopEnded = true;  // the loop below ends at once and no longer touches the form
    FModalLoopEnded = nullptr;
  }
  // The handler runs while the form is still registered and whole; only then do the screen and the
  // application forget it. If destruction is already under way, the handler is skipped.
  if (OnDestroy && !ComponentState().Contains(csDestroying)) {
    OnDestroy(this);
  }
  Screen->RemoveForm(this);
  Application->FormDestroyed(this);
  inherited::BeforeDestruction();
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // A form is a top-level window, so the child style from the base class goes. For such a window
  // WndParent names the owner, not a parent.
  Params.Style &= ~(WS_CHILD | WS_CLIPSIBLINGS);
  Params.WndParent = Application->Handle();
  switch (BorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle: case bsToolWindow: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: case bsSizeToolWin: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (BorderStyle == bsToolWindow || BorderStyle == bsSizeToolWin) {
    Params.ExStyle |= WS_EX_TOOLWINDOW;
  }
  // The minimize and maximize boxes are tied to the system menu: without biSystemMenu neither
  // appears, and a dialog gets neither in any case.
  if (BorderStyle != bsNone && BorderIcons.Contains(biSystemMenu)) {
    Params.Style |= WS_SYSMENU;
    if (BorderStyle != bsDialog && BorderIcons.Contains(biMinimize)) {
      Params.Style |= WS_MINIMIZEBOX;
    }
    if (BorderStyle != bsDialog && BorderIcons.Contains(biMaximize)) {
      Params.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (FormStyle == fsStayOnTop) {
    Params.ExStyle |= WS_EX_TOPMOST;
  }
  // Where the form first appears.
  auto CenterOn = [&](const TRect& R) {
    // A form 320 wide on an area from 0 to 1920 lands at (1920 - 320) / 2 = 800. A form wider than
    // the area starts to the left of it.
    Params.X = R.Left + (R.Width() - Params.Width) / 2;
    Params.Y = R.Top + (R.Height() - Params.Height) / 2;
  };
  TCustomForm* Over = nullptr;
  switch (Position) {
    case poScreenCenter: case poDesktopCenter: CenterOn(Screen->WorkAreaRect()); break;
    case poOwnerFormCenter:
      // Null when the owner is not a form; the next case then tries the main form.
      Over = dynamic_cast<TCustomForm*>(Owner());
      [[fallthrough]];
    case poMainFormCenter:
      if (!Over) {
        Over = Application->MainForm();
      }
      // A form cannot be centred on itself or on one without a window; the work area takes over
      // then.
      if (Over && Over != this && Over->HandleAllocated()) {
        TRect R;
        GetWindowRect(Over->Handle(), &R);
        CenterOn(R);
      } else {
        CenterOn(Screen->WorkAreaRect());
      }
      break;
    // CW_USEDEFAULT leaves the choice to the window system. With the remaining values of Position
    // the form keeps the numbers the base class filled in.
    case poDefault: Params.X = Params.Y = Params.Width = Params.Height = CW_USEDEFAULT; break;
    case poDefaultPosOnly: Params.X = Params.Y = CW_USEDEFAULT; break;
    case poDefaultSizeOnly: Params.Width = Params.Height = CW_USEDEFAULT; break;
    default: break;
  }
  // An assignment, not an OR: class styles set by the base class are dropped. CS_DBLCLKS is needed
  // for the window to get double-click messages.
  Params.WindowClass.style = CS_DBLCLKS;
}

void TCustomForm::Show() {
  // A form that is already visible goes on to the lines below, so Show also serves to bring it to
  // the front.
  SetVisible(true);
  if (HandleAllocated()) {
    // A window that never takes the activation comes to the top and leaves the active window as it is.
    if ((GetWindowLongPtr(Handle(), GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0) {
      SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
      BringWindowToTop(Handle());
    }
  }
}

// An existing window is asked, since the user may have changed its state; the field counts only
// while there is none.
TWindowState TCustomForm::WindowState() const {
  if (FHandle) {
    return IsIconic(FHandle) ? wsMinimized : IsZoomed(FHandle) ? wsMaximized : wsNormal;
  }
  return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState Value) {
  // Kept even when nothing can be shown yet: ShowCommand reads it later.
  FWindowState = Value;
  if (FHandle && Showing()) {
    ::ShowWindow(FHandle, Value == wsMinimized ? SW_MINIMIZE : Value == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
  }
}

int TCustomForm::ShowCommand() {
  // Reads the field and not WindowState(), which would ask a window that exists but has not been
  // shown in its wanted state yet.
  switch (FWindowState) {
    case wsMinimized: return SW_SHOWMINIMIZED;
    case wsMaximized: return SW_SHOWMAXIMIZED;
    default: return SW_SHOW;
  }
}

// Shows the form and runs its own message loop until ModalResult is set and closing is accepted,
// the program ends, or the form is freed. The form must be hidden, enabled and not modal already.
TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || FModal) {
    throw EInvalidOperation("Cannot make a visible window modal");
  }
  // A window that holds the mouse would keep taking the clicks meant for the form. WM_CANCELMODE
  // lets it end its drag or menu first; ReleaseCapture covers the case where it kept the capture.
  if (GetCapture()) {
    SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
  }
  ReleaseCapture();
  // Every other enabled top-level window of the thread waits while the form is up.
  std::vector<HWND> Disabled;
  EnumThreadWindows(GetCurrentThreadId(), [](HWND W, LPARAM L) {
    // Only windows enabled now are listed, so nesting unwinds correctly. With modal form A over
    // the main form, opening B from A lists A alone; closing B enables A and leaves the main form
    // disabled. The form itself is still hidden and so is not in the list.
    if (IsWindowVisible(W) && IsWindowEnabled(W)) {
      reinterpret_cast<std::vector<HWND>*>(L)->push_back(W);
    }
    return TRUE;
  }, reinterpret_cast<LPARAM>(&Disabled));
  HWND ActiveBefore = GetActiveWindow();
  // Disabling the windows takes the keyboard from the control that has it: it gets it back after the form.
  const HWND FocusBefore = GetFocus();
  for (HWND W : Disabled) {
    EnableWindow(W, FALSE);
  }
  // Set before the form is shown, so that Close and CM_RELEASE take their modal way from its first
  // message on.
  FModal = true;
  // A result left from an earlier run would end the loop at once.
  ModalResult = mrNone;
  TModalResult Result = mrNone;
  (void)RegFlushHeldWrites();  // held settings changes reach their files before the wait for the user
  // The form may be freed by a handler its loop runs (the program's end frees some dialogs while they are up): the
  // loop then ends with mrCancel, and only what lives on this stack is touched after it.
  bool Freed = false;
  // BeforeDestruction writes through this pointer, which is how the loop learns that the form is
  // gone.
  FModalLoopEnded = &Freed;
  {
    // A form left by an exception is released (when asked) after the other windows are enabled again.
    TScopeGuard ReleaseAfterFailure([this, &Freed] {
      if (!Freed && FReleaseAfterModal) {
        FReleaseAfterModal = false;
        Release();
      }
    });
    // Guards run in the reverse order of their declaration, so on an exception this one enables
    // the windows first and the one above releases the form afterwards.
    const TScopeGuard Restore([this, &Disabled, &Freed] {
      if (!Freed) {
        FModal = false;
        FModalLoopEnded = nullptr;
      }
      for (HWND W : Disabled) {
        // A listed window may have been destroyed while the loop ran.
        if (IsWindow(W)) {
          EnableWindow(W, TRUE);
        }
      }
    });
    Show();
    SendMessage(Handle(), CM_ACTIVATE, 0, 0);
    while (!Freed) {
      Application->HandleMessage();
      // The message just handled may have deleted the form, so this local flag is tested before
      // any member is read.
      if (Freed) {
        break;
      }
      if (Application->Terminated()) {
        // At the program's end the form closes without asking CloseQuery or OnClose.
        ModalResult = mrCancel;
      } else if (ModalResult != mrNone) {
        // Closing may be refused (OnCloseQuery) or the result reset by OnClose (caNone).
        TCloseAction Action = caNone;
        // Say a button set ModalResult to mrOk. If CloseQuery refuses, Action stays caNone, the
        // result goes back to mrNone and the loop continues. If it agrees, Action starts as
        // caHide, and OnClose may still turn it into caNone with the same effect.
        if (CloseQuery()) {
          Action = caHide;
          DoClose(Action);
        }
        if (Action == caNone) {
          ModalResult = mrNone;
        }
      }
      if (Freed || ModalResult != mrNone) {
        break;
      }
    }
    if (Freed) {
      ReleaseAfterFailure.Release();
      Result = mrCancel;
    } else {
      Result = ModalResult;
      SendMessage(Handle(), CM_DEACTIVATE, 0, 0);
      // From here a release asked for during the loop is handled at the end of the method, after
      // the form is hidden.
      ReleaseAfterFailure.Release();
    }
  }
  if (Freed) {
    if (IsWindow(ActiveBefore)) {
      RestoreFocusAfterModal(ActiveBefore, FocusBefore);
    }
    return Result;
  }
  // The other windows are enabled again by now. Hiding the form earlier would leave no enabled
  // window of the program to take the activation.
  Hide();
  if (IsWindow(ActiveBefore)) {
    RestoreFocusAfterModal(ActiveBefore, FocusBefore);
  }
  // CM_RELEASE arrived while the form was modal and was put off until now. Release may delete the
  // form at once, so the result is returned from a local.
  if (FReleaseAfterModal) {
    FReleaseAfterModal = false;
    Release();
  }
  return Result;
}

bool TCustomForm::CloseQuery() {
  // Without a handler closing is allowed.
  bool CanClose = true;
  if (OnCloseQuery) {
    OnCloseQuery(this, CanClose);
  }
  return CanClose;
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) {
    OnClose(this, Action);
  }
}

void TCustomForm::Close() {
  // Only the result is set; the loop in ShowModal then asks CloseQuery and OnClose, so the
  // questions are not put twice.
  if (FModal) {
    ModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) {
    return;
  }
  TCloseAction Action = caHide;
  DoClose(Action);
  if (Action == caNone) {
    return;
  }
  // For the main form any action but caNone ends the program, so caFree or caMinimize from OnClose
  // has no effect of its own here.
  if (this == Application->MainForm()) {
    Application->Terminate();
    return;
  }
  switch (Action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

// Posting the message lets the handlers now running on the form return before it is deleted.
// Without a window there is nothing to post to and the form dies at once, so a caller must not
// touch it afterwards.
void TCustomForm::Release() {
  if (HandleAllocated()) {
    PostMessage(Handle(), CM_RELEASE, 0, 0);
  } else {
    delete this;
  }
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  FActiveControl = Control;
  // In an inactive form the choice is only stored; the focus follows when the form gets
  // WM_ACTIVATE or WM_SETFOCUS.
  if (Control && FActive && Control->CanFocus()) {
    ::SetFocus(Control->Handle());
  }
}

// Both fields change before anyone is told, so handlers see the new state. The result is false
// when a handler moved the focus elsewhere meanwhile.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (FFocusedControl == Control) {
    FActiveControl = Control;
    return true;
  }
  TWinControl* Old = FFocusedControl;
  FFocusedControl = Control;
  FActiveControl = Control;
  if (Screen->OnActiveControlChange) {
    Screen->OnActiveControlChange(Screen);
  }
  if (Old) {
    Old->Perform(CM_EXIT, 0, 0);
  }
  // A CM_EXIT handler may have focused another control; this one then gets no CM_ENTER.
  if (Control && FFocusedControl == Control) {
    Control->Perform(CM_ENTER, 0, 0);
  }
  return FFocusedControl == Control;
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  // Climbs the parents, so a control also counts when it lies deep inside the one that goes: an
  // edit on a panel is inside the panel.
  auto Inside = [Control](TControl* C) {
    for (; C; C = C->Parent()) {
      if (C == Control) {
        return true;
      }
    }
    return false;
  };
  // On removal the focus record passes to the parent. If the control stays, only the active
  // control is cleared.
  if (Removing && Inside(FFocusedControl)) {
    FFocusedControl = Control->Parent();
  }
  if (Inside(FActiveControl)) {
    FActiveControl = nullptr;
  }
}

void TCustomForm::FocusControl(TWinControl* Control) {
  FActiveControl = Control;
  // Unlike SetActiveControl, this does not ask whether the form is active.
  if (Control && Control->CanFocus()) {
    ::SetFocus(Control->Handle());
  }
}

bool TCustomForm::IsShortCut(TWMKey& Message) {
  bool Handled = false;
  if (OnShortCut) {
    OnShortCut(Message, Handled);
  }
  // Then the form's main menu and the action lists it owns (Menus.h).
  return Handled || FormIsShortCut(this, Message);
}

void TCustomForm::Activate() {
  if (OnActivate) {
    OnActivate(this);
  }
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) {
    OnDeactivate(this);
  }
}

void TCustomForm::SetActive(bool Value) {
  // A repeated activation message raises no second event.
  if (FActive == Value) {
    return;
  }
  FActive = Value;
  // A form that names no active control starts with the first control of its tab order, as dialogs do: the
  // keyboard goes where the user types first.
  if (Value && !FActiveControl && !ComponentState().Contains(csDesigning)) {
    FActiveControl = FindNextControl(nullptr, true, true, false);
  }
  if (Value && Screen->OnActiveFormChange) {
    Screen->OnActiveFormChange(Screen);
  }
  if (Value) {
    Activate();
  } else {
    Deactivate();
  }
}

void TCustomForm::CMDialogKey(TWMKey& Message) {
  // GetKeyState is negative while a key is down, so >= 0 means up. Keys pressed with Alt skip
  // navigation and go straight to the controls, as does Ctrl+Tab.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (Message.CharCode) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          // Shift up moves forward, Shift down backward.
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
        if (FActiveControl && FActiveControl->Parent()) {
          // Arrow keys move among the controls of the same parent, Right and Down forward, Left
          // and Up backward.
          FActiveControl->Parent()->SelectNext(FActiveControl, Message.CharCode == VK_RIGHT || Message.CharCode == VK_DOWN,
                                              false);
          Message.Result = 1;
          return;
        }
        break;
      default: break;
    }
  }
  // Other keys (Return, Escape) go on to every control of the form: a default or cancel button takes them.
  std::function<bool(TWinControl*)> Broadcast = [&](TWinControl* Container) {
    // Walks depth first, each control before its own children, and stops at the first one that
    // answers with a nonzero result.
    for (int I = 0; I < Container->ControlCount(); ++I) {
      TControl* C = Container->Controls(I);
      if (C->Perform(CM_DIALOGKEY, Message.CharCode, Message.KeyData) != 0) {
        return true;
      }
      if (auto* W = dynamic_cast<TWinControl*>(C); W && Broadcast(W)) {
        return true;
      }
    }
    return false;
  };
  Message.Result = Broadcast(this) ? 1 : 0;
}

void TCustomForm::WndProc(TMessage& Message) {
  // The test against this matters: a form that is its own active control would keep setting the
  // focus to itself.
  if (Message.Msg == WM_SETFOCUS && FActiveControl && FActiveControl != this && FActiveControl->CanFocus()) {
    // The form passes the focus on to its active control.
    ::SetFocus(FActiveControl->Handle());
    return;
  }
  if (Message.Msg == CM_TEXTCHANGED) {
    return;  // a form's caption is drawn in its frame, which WM_SETTEXT repaints: the client keeps its image
  }
  TWinControl::WndProc(Message);
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE: {
      // The low word holds the activation state, the high word tells whether the window is
      // minimized; a minimized form passes no focus on.
      bool Now = LOWORD(Message.WParam) != WA_INACTIVE;
      SetActive(Now);
      if (Now && !HIWORD(Message.WParam)) {
        TWinControl* Target = FActiveControl && FActiveControl->CanFocus() ? FActiveControl : nullptr;
        if (Target) {
          HWND F = GetFocus();
          if (F != Target->Handle()) {
            ::SetFocus(Target->Handle());
          }
          // The default handling is left out here, as it would set the focus to the form's own
          // window.
          return;
        }
      }
      TWinControl::Dispatch(Message);
      return;
    }
    case WM_CLOSE:
      Close();
      return;
    case WM_QUERYENDSESSION:
      // Only asks; the form is not closed here. TApplication::QueryEndSession sends this message
      // and acts on the answer.
      Message.Result = CloseQuery() ? 1 : 0;
      return;
    case WM_GETMINMAXINFO: {
      // The default handling fills in the system's limits first, and the constraints then replace
      // single values. Zero means no limit: MinWidth 200 with MaxWidth 0 changes only the smallest
      // width.
      TWinControl::Dispatch(Message);
      auto* MM = reinterpret_cast<MINMAXINFO*>(Message.LParam);
      const TSizeConstraints* C = Constraints();
      if (MM && C) {
        if (C->MinWidth() > 0) MM->ptMinTrackSize.X = C->MinWidth();
        if (C->MinHeight() > 0) MM->ptMinTrackSize.Y = C->MinHeight();
        if (C->MaxWidth() > 0) MM->ptMaxTrackSize.X = C->MaxWidth();
        if (C->MaxHeight() > 0) MM->ptMaxTrackSize.Y = C->MaxHeight();
      }
      return;
    }
    case WM_SIZE:
      TWinControl::Dispatch(Message);
      // The state follows the window once it is on screen (before that, WindowState says how to show it).
      if (FHandle && IsWindowVisible(FHandle)) {
        FWindowState = IsIconic(FHandle) ? wsMinimized : IsZoomed(FHandle) ? wsMaximized : wsNormal;
      }
      if (Application->MainForm() == this) {
        Application->MainFormSized(Message.WParam);
      }
      return;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command itself, so they are masked off. The
      // application window is asked first and gets the address of this message, which is valid
      // because SendMessage returns only after the answer.
      if ((Message.WParam & 0xFFF0) == SC_KEYMENU && Application->HandleAllocated() &&
          SendMessage(Application->Handle(), CM_APPSYSCOMMAND, 0, reinterpret_cast<LPARAM>(&Message)) != 0) {
        return;
      }
      TWinControl::Dispatch(Message);
      return;
    case CM_DIALOGKEY:
      CMDialogKey(MessageAs<TWMKey>(Message));
      return;
    case CM_RELEASE:
      // The modal loop still runs on this form's stack: it frees the form when it ends.
      if (FModal) {
        FReleaseAfterModal = true;
        return;
      }
      // No member may be used after this.
      delete this;
      return;
    case CM_SHOWINGCHANGED:
      // Follows whether the form is really showing, so the events come with the change on screen.
      if (Showing()) {
        if (OnShow) {
          OnShow(this);
        }
      } else if (OnHide) {
        OnHide(this);
      }
      return;
    // ShowModal sends these around its loop; they stop here and do not reach the base class.
    case CM_ACTIVATE:
    case CM_DEACTIVATE:
      return;
    default:
      TWinControl::Dispatch(Message);
      return;
  }
}

// ---- TApplication -----------------------------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  SetWindowExceptionHandler(&WindowProcException);
  // WM_NULL does nothing by itself, but it ends the WaitMessage in Idle, so that CheckSynchronize
  // gets its turn. Without an application window nothing is posted.
  WakeMainThread = [](TObject*) {
    if (Application->HandleAllocated()) {
      PostMessage(Application->Handle(), WM_NULL, 0, 0);
    }
  };
  // The handler holds this, so BeforeDestruction takes it back.
  SessionEnd::SetQueryHandler([this] { return QueryEndSession(); });
}

void TApplication::BeforeDestruction() {
  SessionEnd::SetQueryHandler(nullptr);
  inherited::BeforeDestruction();
  // The window goes before the procedure made for it, since DestroyWindow still sends messages
  // through that procedure.
  if (FHandle) {
    DestroyWindow(FHandle);
  }
  if (FObjectInstance) {
    FreeObjectInstance(FObjectInstance);
  }
}

// Makes the window on first use. It has no size and is not shown; it owns the forms and receives
// messages for the whole program.
HWND TApplication::Handle() {
  if (!FHandle) {
    static const char* ClassName = "TApplication";
    WNDCLASS Existing;
    if (!GetClassInfo(nullptr, ClassName, &Existing)) {
      WNDCLASS WC;
      WC.lpfnWndProc = &DefWindowProc;
      WC.lpszClassName = ClassName;
      RegisterClass(&WC);
    }
    FHandle = CreateWindowEx(WS_EX_TOOLWINDOW, ClassName, Title.c_str(), WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS |
                             WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, 0, 0, nullptr, nullptr);
    // The class starts with DefWindowProc, which takes the messages sent during creation, when
    // FHandle is not set yet. This procedure replaces it afterwards and catches exceptions, which
    // must not pass through the window system.
    FObjectInstance = MakeObjectInstance([this](TMessage& M) {
      try {
        WndProc(M);
      } catch (const std::exception& E) {
        HandleException(this, &E);
      }
    });
    SetWindowLongPtr(FHandle, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FObjectInstance));
  }
  return FHandle;
}

void TApplication::WndProc(TMessage& Message) {
  // Runs over a copy, because a hook may add or remove hooks while it is called. One removed
  // during the pass still sees this message. The first hook to return true ends the handling.
  for (auto Hooks = FHooks; auto& [Id, Hook] : Hooks) {
    if (Hook(Message)) {
      return;
    }
  }
  switch (Message.Msg) {
    case CM_APPKEYDOWN:
      Message.Result = IsShortCut(MessageAs<TWMKey>(Message)) ? 1 : 0;
      return;
    case CM_APPSYSCOMMAND:
      // Zero tells the form to go on with its own handling; a hook can answer otherwise before
      // this point.
      Message.Result = 0;
      return;
    case WM_ACTIVATEAPP:
      // As the class library does, the application window also tells itself (and its hooks) afterwards.
      PostMessage(FHandle, Message.WParam ? CM_ACTIVATE : CM_DEACTIVATE, 0, 0);
      if (Message.WParam) {
        if (OnActivate) OnActivate(this);
      } else if (OnDeactivate) {
        OnDeactivate(this);
      }
      return;
    case WM_CLOSE:
      // The default handling would destroy the application's window; the main form decides
      // instead.
      if (FMainForm) {
        FMainForm->Close();
      }
      return;
    case WM_LAYER_TERMINATE:
      // Sent rather than posted, so the close query has been answered before SessionEnd::Handled
      // is called, whether or not the form agreed.
      if (FMainForm && FMainForm->HandleAllocated()) {
        SendMessage(FMainForm->Handle(), WM_CLOSE, 0, 0);
      } else {
        Terminate();
      }
      SessionEnd::Handled();
      return;
    default:
      Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
      return;
  }
}

int TApplication::HookMainWindow(TWindowHook Hook) {
  // The id is what UnhookMainWindow searches by; numbers count up and are not used again. An
  // unknown id removes nothing.
  int Id = FNextHookId++;
  FHooks.emplace_back(Id, std::move(Hook));
  return Id;
}

void TApplication::UnhookMainWindow(int HookId) {
  FHooks.erase(std::remove_if(FHooks.begin(), FHooks.end(), [&](auto& H) { return H.first == HookId; }),
               FHooks.end());
}

bool TApplication::IsShortCut(TWMKey& Message) {
  bool Handled = false;
  if (OnShortCut) {
    OnShortCut(Message, Handled);
  }
  // Lets the main form's shortcuts work from another form. While a modal form is up the main form
  // is disabled and so is left out.
  if (!Handled && FMainForm && FMainForm->HandleAllocated() && IsWindowEnabled(FMainForm->Handle()) &&
      GetParentForm(FindControl(GetFocus())) != FMainForm) {
    Handled = FMainForm->IsShortCut(Message);
  }
  return Handled;
}

bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST || GetCapture()) {
    return false;
  }
  // The key goes first to the control it is for, as CN_ message (shortcuts, dialog keys).
  HWND Wnd = Msg.hwnd;
  // The key may be for an inner window that is no control, so the search climbs to the nearest one
  // that is. If there is none, the key is dispatched as usual.
  while (Wnd && !FindControl(Wnd)) {
    Wnd = GetParent(Wnd);
  }
  if (!Wnd) {
    return false;
  }
  return SendMessage(Msg.hwnd == Wnd ? Wnd : Msg.hwnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

// Returns whether a message was taken, not whether anyone handled it; false means an empty queue.
bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessage(&Msg, 0, 0, 0, PM_REMOVE)) {
    return false;
  }
  if (Msg.message == WM_QUIT) {
    // WM_QUIT belongs to no window. The flag ends the loop in Run and each modal loop.
    FTerminated = true;
    return true;
  }
  bool Handled = false;
  if (OnMessage) {
    OnMessage(Msg, Handled);
  }
  if (!Handled && DragMessage(Msg)) {
    Handled = true;
  }
  // A key that a control has consumed is not translated, so no character message follows it.
  if (!Handled && !IsKeyMsg(Msg)) {
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
  }
  return true;
}

void TApplication::DoMouseIdle() {
  TPoint P;
  GetCursorPos(&P);
  const ULONGLONG Changes = WindowLayoutChanges();
  TMouseLook& Look = FMouseLook;
  // Finding the window is repeated only when the pointer has moved or the window layout has
  // changed. Valid stays false during the lookup, so a lookup that throws is not taken for a
  // result.
  if (!Look.Valid || Look.Pointer.X != P.X || Look.Pointer.Y != P.Y || Look.LayoutChanges != Changes) {
    Look.Valid = false;
    Look.Window = WindowFromPoint(P);
    TWinControl* W = FindControl(Look.Window);
    Look.Client = W ? W->ScreenToClient(P) : TPoint{};
    Look.Pointer = P;
    Look.LayoutChanges = Changes;
    Look.Valid = true;
  }
  TControl* Under = nullptr;
  // The control is looked up again from the window handle each time, so no pointer to a destroyed
  // control is kept in the cache.
  if (TWinControl* W = FindControl(Look.Window)) {
    Under = W;
    const TPoint C = Look.Client;
    // Goes backwards, so of two overlapping controls the later one wins. Controls with a window of
    // their own are skipped, as WindowFromPoint finds those. Right and bottom edges are outside:
    // from 10 to 20 covers 10 to 19, and neighbours do not both match.
    for (int I = W->ControlCount() - 1; I >= 0; --I) {
      TControl* Child = W->Controls(I);
      TRect B = Child->BoundsRect();
      if (!dynamic_cast<TWinControl*>(Child) && Child->Visible() && C.X >= B.Left && C.X < B.Right &&
          C.Y >= B.Top && C.Y < B.Bottom) {
        Under = Child;
        break;
      }
    }
  }
  if (Under != FMouseControl) {
    TControl* Old = FMouseControl;
    FMouseControl = Under;
    if (Old) {
      Old->Perform(CM_MOUSELEAVE, 0, 0);
    }
    // The leave handler may have destroyed the new control; ControlDestroyed then cleared the
    // field, and the comparison fails before Under is used.
    if (Under && FMouseControl == Under) {
      Under->Perform(CM_MOUSEENTER, 0, 0);
    }
  }
}

void TApplication::ControlDestroyed(TControl* Control) {
  if (FMouseControl == Control) {
    FMouseControl = nullptr;
  }
  if (TheCaptureControl == Control) {
    TheCaptureControl = nullptr;
  }
}

void TApplication::Idle() {
  DoMouseIdle();
  // Stays true unless OnIdle wants to be called again or synchronized calls have run; true leads
  // to the wait below.
  bool Done = true;
  try {
    if (OnIdle) {
      OnIdle(this, Done);
    }
    if (Done) {
      // Menu items and their actions refresh their state while nothing else is waiting.
      UpdateFormActions();
    }
  } catch (const std::exception& E) {
    HandleException(this, &E);
  }
  // Only the main thread may run calls handed over by other threads. After such a call the queue
  // is looked at again before waiting.
  if (GetCurrentThreadId() == MainThreadID && CheckSynchronize()) {
    Done = false;
  }
  if (Done) {
    WaitMessage();
  }
}

void TApplication::HandleMessage() {
  MSG Msg;
  if (!ProcessMessage(Msg)) {
    Idle();
  }
}

void TApplication::ProcessMessages() {
  MSG Msg;
  // Empties the queue without calling Idle, so it does not block when no message is left.
  while (ProcessMessage(Msg)) {
  }
}

namespace {

// The batch that gathers the windows made while the program starts.
std::optional<CrossProcess::TPublishBatch>& StartBatch() {
  static std::optional<CrossProcess::TPublishBatch> Batch;
  return Batch;
}

}  // namespace

void TApplication::Initialize() {
  // A second call keeps the batch already open.
  if (!StartBatch()) {
    StartBatch().emplace();
  }
}

void TApplication::Run() {
  // A quit message still waiting in the queue ends the loop all the same.
  FTerminated = false;
  Hints().Install();
  if (FMainForm && ShowMainForm) {
    FMainForm->Show();
  }
  // Closed only after the main form is shown, so its windows are gathered in the same batch.
  StartBatch().reset();
  // While the loop runs, SIGTERM, SIGHUP and SIGINT close the main form through it, with its close query.
  const bool CatchSignals = !SessionEnd::Started() && SessionEnd::Start(Handle(), WM_LAYER_TERMINATE);
  do {
    // The try sits inside the loop: a failing handler is reported and the next message still
    // comes.
    try {
      HandleMessage();
    } catch (const std::exception& E) {
      HandleException(this, &E);
    }
  } while (!FTerminated);
  // Stops only what this call started.
  if (CatchSignals) {
    SessionEnd::Stop();
  }
}

bool TApplication::QueryEndSession() {
  bool MayEnd = true;
  // The main form answers through its close query; without one the session may end. Agreement also
  // ends the message loop.
  if (FMainForm && FMainForm->HandleAllocated()) {
    MayEnd = SendMessage(FMainForm->Handle(), WM_QUERYENDSESSION, 0, 0) != 0;
  }
  if (MayEnd) {
    Terminate();
  }
  return MayEnd;
}

// Only queues the end: code after the call still runs, and FTerminated turns true when
// ProcessMessage meets WM_QUIT.
void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::HandleException(TObject* Sender, const std::exception* E) {
  // A null exception is replaced by a static one, so handlers can rely on a real object.
  if (!E) {
    static const std::runtime_error Unknown("Unknown exception");
    E = &Unknown;
  }
  if (dynamic_cast<const EAbort*>(E)) {
    return;  // silent, as the class library's EAbort is
  }
  if (OnException) {
    OnException(Sender, *E);
  } else {
    ShowException(*E);
  }
}

void TApplication::ShowException(const std::exception& E) {
  LastExceptionMessage = E.what();
  std::string Msg = E.what();
  // "File not found" gets a full stop, as 'd' lies above '.'; a text that ends in '.' or '!' stays
  // as it is.
  if (!Msg.empty() && Msg.back() > '.') {
    Msg += '.';
  }
  MessageBox(Msg, Title, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, UINT Flags) {
  // The box belongs to the window the user works in (a dialog or a second window the question may come from), and
  // every window of the program waits for it: none of them may be closed or used under it.
  HWND Owner = GetActiveWindow();
  // Falls back to the main form, then to the application's window, when no usable window is
  // active.
  if (!Owner || !IsWindowVisible(Owner) || !IsWindowEnabled(Owner)) {
    Owner = FMainForm && FMainForm->HandleAllocated() ? FMainForm->Handle() : Handle();
  }
  return ::MessageBox(Owner, Text.c_str(), (Caption.empty() ? Title : Caption).c_str(), Flags | MB_TASKMODAL);
}

void TApplication::Minimize() {
  if (FMainForm && FMainForm->HandleAllocated() && !IsIconic(FMainForm->Handle())) {
    ShowWindow(FMainForm->Handle(), SW_MINIMIZE);  // WM_SIZE tells MainFormSized
  } else if (!FMinimized) {
    // Without a window to minimize, the state and its event are changed directly.
    MainFormSized(SIZE_MINIMIZED);
  }
}

void TApplication::Restore() {
  if (FMainForm && FMainForm->HandleAllocated() && IsIconic(FMainForm->Handle())) {
    ShowWindow(FMainForm->Handle(), SW_RESTORE);
  } else if (FMinimized) {
    MainFormSized(SIZE_RESTORED);
  }
}

void TApplication::MainFormSized(WPARAM Kind) {
  // Everything but minimized counts as restored, so going from minimized straight to maximized
  // raises OnRestore. An unchanged state raises nothing.
  bool Now = Kind == SIZE_MINIMIZED;
  if (Now == FMinimized) {
    return;
  }
  FMinimized = Now;
  TNotifyEvent& Event = Now ? OnMinimize : OnRestore;
  if (Event) {
    Event(this);
  }
}

bool TApplication::DoHelp(UINT Command, NativeInt Data, const std::string& Text) {
  // Each request is recorded first, even if no help is shown for it.
  HelpRequests.push_back(THelpRequest{HelpFile, Command, Data, Text});
  bool CallHelp = true;
  bool Result = false;
  if (OnHelp) {
    Result = OnHelp(Command, Data, CallHelp);
  }
  // OnHelp can clear CallHelp to take over entirely. If it leaves it set, its result is replaced
  // by that of WinHelp, which is false without a help file.
  if (CallHelp) {
    HWND Wnd = FMainForm && FMainForm->HandleAllocated() ? FMainForm->Handle() : Handle();
    // A text goes as a pointer that is valid only during the call; without one the number is
    // passed.
    UINT_PTR Arg = Text.empty() ? static_cast<UINT_PTR>(Data) : reinterpret_cast<UINT_PTR>(Text.c_str());
    Result = !HelpFile.empty() && WinHelp(Wnd, HelpFile.c_str(), Command, Arg);
  }
  return Result;
}

bool TApplication::HelpCommand(UINT Command, NativeInt Data) { return DoHelp(Command, Data, {}); }

bool TApplication::HelpContext(int Context) { return DoHelp(HELP_CONTEXT, Context, {}); }

// The id intro becomes JumpID("","intro").
bool TApplication::HelpJump(const std::string& JumpId) { return DoHelp(HELP_COMMAND, 0, "JumpID(\"\",\"" + JumpId + "\")"); }

bool TApplication::HelpKeyword(const std::string& Keyword) { return DoHelp(HELP_KEY, 0, Keyword); }

TControl* TApplication::CaptureControl() { return TheCaptureControl; }

void TApplication::SetCaptureControl(TControl* Control) { TheCaptureControl = Control; }

void TApplication::FormDestroyed(TCustomForm* Form) {
  if (FMainForm == Form) {
    FMainForm = nullptr;
  }
  // Asked while the form still exists, since GetParentForm needs the parents of the captured
  // control.
  if (TheCaptureControl && GetParentForm(TheCaptureControl) == Form) {
    TheCaptureControl = nullptr;
  }
}

// ---- TScreen ----------------------------------------------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

void TScreen::BeforeDestruction() {
  delete FFonts;
  FFonts = nullptr;
  inherited::BeforeDestruction();
}

TCustomForm* TScreen::Forms(int Index) const {
  if (Index < 0 || Index >= FormCount()) {
    throw EListError(Format(RtlConsts::SListIndexError, {Index}));
  }
  // The list is sorted anew on each call, and the order may change between two calls. A loop that
  // shows or closes forms should take FormsInZOrder once instead.
  return FormsInZOrder()[static_cast<std::size_t>(Index)];
}

std::vector<TCustomForm*> TScreen::FormsInZOrder() const {
  const std::vector<HWND> Order = WindowSystem::TopLevelWindows();
  // Each form is placed once (a comparison of the sort would ask the window system about both forms again).
  std::vector<std::pair<std::size_t, TCustomForm*>> Ranked;
  Ranked.reserve(FForms.size());
  for (TCustomForm* F : FForms) {
    // A hidden form, or one without a window, ranks behind all others. With five windows, A
    // hidden, B at 2 and C at 0 rank 5, 2 and 0, which gives C, B, A. The stable sort keeps forms
    // of equal rank in list order.
    std::size_t Rank = Order.size();
    if (F->HandleAllocated() && IsWindowVisible(F->Handle())) {
      Rank = static_cast<std::size_t>(std::find(Order.begin(), Order.end(), F->Handle()) - Order.begin());
    }
    Ranked.emplace_back(Rank, F);
  }
  std::stable_sort(Ranked.begin(), Ranked.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  std::vector<TCustomForm*> Sorted;
  Sorted.reserve(Ranked.size());
  for (const auto& [Rank, F] : Ranked) {
    Sorted.push_back(F);
  }
  return Sorted;
}

TCustomForm* TScreen::ActiveForm() const {
  // Null when the active window is not a form, such as a message box.
  HWND A = GetActiveWindow();
  for (TCustomForm* F : FForms) {
    if (F->HandleAllocated() && F->Handle() == A) {
      return F;
    }
  }
  return nullptr;
}

TWinControl* TScreen::ActiveControl() const { return FindControl(GetFocus()); }

void TScreen::RemoveForm(TCustomForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
}

TRect TScreen::WorkAreaRect() const {
  // A test rectangle counts only if it has an area; then the backend is asked, and the screen's
  // size is the last resort.
  if (const TRect T = ScreenRectForTests(); T.Right > T.Left && T.Bottom > T.Top) {
    return T;
  }
  if (auto* B = WindowBackend()) {
    return B->ScreenRect();
  }
  return Rect(0, 0, Width(), Height());
}

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) {
    return;
  }
  FCursor = Value;
  if (Value != crDefault) {
    ::SetCursor(Cursors(Value));
    return;
  }
  // Back to the windows' own cursors: the window under the pointer chooses again.
  TPoint P;
  GetCursorPos(&P);
  if (HWND W = WindowFromPoint(P)) {
    // Repeats what a mouse move does: find the part of the window under the pointer, then let the
    // window set its cursor. Casting to WORD keeps the low 16 bits, so coordinates left of or
    // above the main screen survive.
    LRESULT Hit = SendMessage(W, WM_NCHITTEST, 0, MAKELONG(static_cast<WORD>(P.X), static_cast<WORD>(P.Y)));
    // Zero means that nobody chose a cursor, so the arrow is set.
    if (SendMessage(W, WM_SETCURSOR, W, MAKELONG(static_cast<WORD>(Hit), static_cast<WORD>(WM_MOUSEMOVE))) == 0) {
      ::SetCursor(CursorOfTCursor(crArrow));
    }
  } else {
    ::SetCursor(CursorOfTCursor(crArrow));
  }
}

HCURSOR TScreen::Cursors(int Index) const {
  // Registered cursors come first, so they can replace built-in numbers. crNone gives no cursor at
  // all, and an unknown number gives the arrow.
  auto It = FCursors.find(Index);
  if (It != FCursors.end()) {
    return It->second;
  }
  if (Index == crNone) {
    return 0;
  }
  HCURSOR C = CursorOfTCursor(static_cast<TCursor>(Index));
  return C ? C : CursorOfTCursor(crArrow);
}

void TScreen::SetCursors(int Index, HCURSOR Handle) {
  // A null handle removes the entry. The handle replaced or removed is not destroyed here.
  if (Handle) {
    FCursors[Index] = Handle;
  } else {
    FCursors.erase(Index);
  }
}

TStrings* TScreen::Fonts() {
  if (!FFonts) {
    FFonts = new TStringList;
    // Must come before the names are added: the list ignores duplicates only while it is sorted.
    FFonts->SetSorted(true);
    FFonts->SetDuplicates(dupIgnore);
    if (auto* B = WindowBackend()) {
      for (const std::string& F : B->FontFamilies()) {
        FFonts->Add(F);
      }
    }
  }
  return FFonts;
}

// The next Fonts call builds the list again. Pointers from earlier calls are invalid after this.
void TScreen::ResetFonts() {
  delete FFonts;
  FFonts = nullptr;
}

// ---- TMouse -----------------------------------------------------------------------------------------------------

TMouse* TMouseRef::Get() {
  static auto* M = new TMouse;
  return M;
}

TPoint TMouse::CursorPos() const {
  TPoint P;
  GetCursorPos(&P);
  return P;
}

void TMouse::SetCursorPos(TPoint Value) { ::SetCursorPos(Value.X, Value.Y); }

// A null window releases the capture.
void TMouse::SetCapture(HWND Value) {
  if (Value) {
    ::SetCapture(Value);
  } else {
    ReleaseCapture();
  }
}
