// ZEZPopupWindow and SizeablePopup: the borderless, resizable drop-down window that borrows a control.
#include "treeview/Dcntreepopup.h"

#include "platform/graphics/Images.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/SystemParams.h"
#include "platform/win/WinHooks.h"

#include <algorithm>
#include <memory>

// Lends a window to an existing control, runs it modally and reports whether the user accepted.
// SizeablePopup saves the control's state, moves it into the popup, calls PopupShow and puts
// everything back through a scope guard. While the popup is shown, a mouse hook and an application
// hook watch for outside clicks and deactivation. These, the keys and the buttons end in
// PopupHide, which sets the modal result. GPopup and GMouseHook are shared with the hook function,
// so RemoveHooks must clear them before the window dies.
Z_IMPLEMENT_CLASS(ZEZPopupWindow, TCustomForm)

namespace {
constexpr Integer PanelHeight = 19;
constexpr Integer PanelButtonWidth = 17;
constexpr Integer MinWidth = 50;
constexpr Integer MinHeight = 40;

// One popup at a time in the process: the one on screen and its mouse hook.
ZEZPopupWindow* GPopup = nullptr;
HHOOK GMouseHook = 0;

// The cross of the cancel button: 11 x 11, black on a see-through background (the bottom-left colour).
std::unique_ptr<TBitmap> MakeCrossGlyph() {
  constexpr int Size = 11;
  auto B = std::make_unique<TBitmap>();
  B->SetWidth(Size);
  B->SetHeight(Size);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clOlive);
  C->FillRect(Rect(0, 0, Size, Size));
  // Two diagonals, two pixels thick, from (2, 2) to (8, 8) and from (8, 2) to (2, 8).
  for (int I = 2; I <= 8; ++I) {
    // At I = 2 one stroke sets columns 2 and 3, the other 8 and 7; at I = 5 they cross on columns
    // 4 to 6.
    C->SetPixels(I, I, clBlack);
    C->SetPixels(I + 1, I, clBlack);
    C->SetPixels(Size - 1 - I, I, clBlack);
    C->SetPixels(Size - 2 - I, I, clBlack);
  }
  return B;
}
}  // namespace

LRESULT PopupMouseHook(int Code, WPARAM WParam, LPARAM LParam) {
  ZEZPopupWindow* Popup = GPopup;
  const auto Msg = static_cast<UINT>(WParam);
  // A negative code has to go straight to the next hook. HandleAllocated is tested so that asking
  // for Handle() does not create a window here.
  if (Code >= 0 && Popup && Popup->Visible() && Popup->HandleAllocated() &&
      (Msg == WM_NCLBUTTONDOWN || Msg == WM_NCLBUTTONUP || Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONUP)) {
    const auto* Info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(LParam);
    TRect R;
    GetWindowRect(Popup->Handle(), &R);
    const TPoint P = Info->pt;
    if (P.X < R.Left || P.X >= R.Right || P.Y < R.Top || P.Y >= R.Bottom) {
      // A window the popup owns (a drop-down of the hosted control) does not close it.
      bool Own = false;
      // GetParent gives a child's parent or a popup's owner, so the walk climbs from the window
      // under the mouse until it meets this one or runs out.
      for (HWND W = WindowFromPoint(P); W && !Own; W = GetParent(W)) {
        Own = W == Popup->Handle();
      }
      if (!Own) {
        Popup->PopupHide(mrCancel);
        // A non-zero result swallows the click: it closes the popup without also acting on the
        // window beneath.
        return 1;
      }
    }
  }
  return CallNextHookEx(GMouseHook, Code, WParam, LParam);
}

ZEZPopupWindow* ZEZPopupWindow::Current() { return GPopup; }

ZEZPopupWindow::ZEZPopupWindow(TComponent* AOwner) : TCustomForm(AOwner) {
  // Lets the form see Enter and Escape before the focused control inside it does.
  KeyPreview = true;
  BorderStyle = bsNone;
  SetVisible(false);
  OnKeyDown = [this](TObject* S, Word& Key, TShiftState Shift) { PopupKeyDown(S, Key, Shift); };
  OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Shift, int X, int Y) { PopupMouseUp(S, B, Shift, X, Y); };

  FPanel = new TPanel(this);
  FPanel->AfterConstruction();
  FPanel->SetParent(this);
  FPanel->SetHeight(PanelHeight);
  FPanel->SetAlign(alBottom);
  FPanel->BevelOuter = bvLowered;
  FPanel->SetCaption("");

  FCancelBtn = new TSpeedButton(this);
  FCancelBtn->AfterConstruction();
  FCancelBtn->SetParent(FPanel);
  FCancelBtn->SetWidth(PanelButtonWidth);
  FCancelBtn->SetAlign(alLeft);
  FCancelBtn->SetFlat(true);
  // The temporary bitmap lives only until the end of this statement.
  FCancelBtn->SetGlyph(MakeCrossGlyph().get());
  FCancelBtn->OnClick = [this](TObject* S) { CancelBtnClick(S); };

  FSizeGrip = new TImage(this);
  FSizeGrip->AfterConstruction();
  FSizeGrip->SetParent(FPanel);
  FSizeGrip->SetWidth(PanelButtonWidth);
  FSizeGrip->SetAlign(alRight);
  if (HBITMAP Grip = LoadBitmap(0, MAKEINTRESOURCE(OBM_SIZE))) {
    FSizeGrip->Picture()->Bitmap()->SetHandle(Grip);  // the bitmap takes the handle
  }
  FSizeGrip->Cursor = crSizeNWSE;
  FSizeGrip->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    SizeGripMouseDown(S, B, Sh, X, Y);
  };
  FSizeGrip->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { SizeGripMouseMove(S, Sh, X, Y); };
  FSizeGrip->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    SizeGripMouseUp(S, B, Sh, X, Y);
  };
}

// The panel, the button and the grip are the window's components and go with it.
ZEZPopupWindow::~ZEZPopupWindow() { RemoveHooks(); }

void ZEZPopupWindow::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  // Assigned rather than or-ed in, so the style bits set by the inherited call are dropped.
  Params.Style = WS_POPUP | WS_CLIPCHILDREN | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void ZEZPopupWindow::PopupKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Shift.Contains(ssShift) || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl)) {
    return;
  }
  if (Key == VK_RETURN) {
    PopupHide(mrOk);
  } else if (Key == VK_ESCAPE) {
    PopupHide(mrCancel);
  }
}

void ZEZPopupWindow::PopupMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button == mbLeft) {
    const TRect C = ClientRect();
    CloseUp(X >= C.Left && X < C.Right && Y >= C.Top && Y < C.Bottom);
  }
}

// Only raises the event; ending the modal show is left to PopupHide.
void ZEZPopupWindow::CloseUp(bool Accept) {
  if (OnCloseUp) {
    OnCloseUp(this, Accept);
  }
}

bool ZEZPopupWindow::AppHook(TMessage& Message) {
  if (Message.Msg == CM_DEACTIVATE) {
    PopupHide(mrCancel);
    return true;
  }
  return false;
}

// Can run more than once for a single showing: from PopupHide, from the guard in PopupShow and
// from the destructor. The id of -1 and the cleared GPopup turn repeats into no-ops, and the
// GPopup test keeps a window that is not the current popup from removing another one's mouse hook.
void ZEZPopupWindow::RemoveHooks() {
  if (FAppHookId >= 0) {
    Application->UnhookMainWindow(FAppHookId);
    FAppHookId = -1;
  }
  if (GPopup == this) {
    if (GMouseHook) {
      UnhookWindowsHookEx(GMouseHook);
    }
    GMouseHook = 0;
    GPopup = nullptr;
  }
}

void ZEZPopupWindow::PopupShow(TPoint P) {
  if (Visible()) {
    return;
  }
  GPopup = this;
  GMouseHook = SetWindowsHookEx(WH_MOUSE, &PopupMouseHook, nullptr, 0);
  FAppHookId = Application->HookMainWindow([this](TMessage& M) { return AppHook(M); });
  TRect Work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &Work, 0);
  // The right and bottom limits are applied last and so win. With a work area from 0 to 1920 and a
  // width of 300, an X of 1800 becomes 1620.
  P.X = std::max(P.X, Work.Left);
  P.Y = std::max(P.Y, Work.Top);
  P.X = std::min(P.X, Work.Right - Width());
  P.Y = std::min(P.Y, Work.Bottom - Height());
  SetBounds(P.X, P.Y, Width(), Height());
  // ShowModal blocks, so the hooks are set before it; the guard removes them even if it throws.
  TScopeGuard Unhook([this] { RemoveHooks(); });
  ShowModal();
}

// Does nothing unless the window is visible. SendMessage returns only after the hosted control has
// handled the focus loss, so that happens before the result is set and ShowModal can return.
void ZEZPopupWindow::PopupHide(TModalResult Result) {
  if (!Visible()) {
    return;
  }
  if (auto* W = dynamic_cast<TWinControl*>(FControl); W && W->HandleAllocated()) {
    SendMessage(W->Handle(), WM_KILLFOCUS, 0, 0);
  }
  RemoveHooks();
  ModalResult = Result;
}

void ZEZPopupWindow::SizeGripMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  FSizing = true;
  const TPoint P = FSizeGrip->ClientToScreen(Point(X, Y));
  // Screen coordinates are used because the grip itself moves as the window grows. A 200 wide
  // window gripped at screen X 590 stores -390; dragging to 640 gives 250, and dragging to 400
  // gives 10, which is raised to MinWidth.
  FOffsetX = Width() - P.X;
  FOffsetY = Height() - P.Y;
}

void ZEZPopupWindow::SizeGripMouseMove(TObject*, TShiftState, int X, int Y) {
  if (!FSizing) {
    return;
  }
  const TPoint P = FSizeGrip->ClientToScreen(Point(X, Y));
  SetBounds(Left(), Top(), std::max(FOffsetX + P.X, MinWidth), std::max(FOffsetY + P.Y, MinHeight));
}

void ZEZPopupWindow::SizeGripMouseUp(TObject*, TMouseButton, TShiftState, int, int) { FSizing = false; }

// ---- SizeablePopup ---------------------------------------------------------------------------------------------

bool SizeablePopup(TControl* Control, TControl* Origin, Integer X, Integer Y, bool ShowPanel) {
  auto Popup = std::make_unique<ZEZPopupWindow>(nullptr);
  Popup->AfterConstruction();
  Popup->SetControl(Control);
  struct TSaved {
    TWinControl* Parent = nullptr;
    bool Visible = false;
    TAlign Align = alNone;
    TRect Bounds;
    TNotifyEvent OnDblClick;
  } Saved;
  // The alignment goes back before the bounds, since alClient would override them. The handler and
  // the parent are restored while the popup still exists, because the handler points to it and the
  // control is its child.
  auto Restore = [&] {
    if (Control) {
      Control->SetAlign(Saved.Align);
      Control->SetBounds(Saved.Bounds.Left, Saved.Bounds.Top, Saved.Bounds.Width(), Saved.Bounds.Height());
      Control->OnDblClick = Saved.OnDblClick;
      Control->SetParent(Saved.Parent);
      Control->SetVisible(Saved.Visible);
    }
    Popup->SetControl(nullptr);
    Popup.reset();
  };
  // Declared after Popup, so it runs first on every way out and leaves Popup empty.
  TScopeGuard Done(Restore);
  if (Control) {
    Saved.Parent = Control->Parent();
    Saved.Visible = Control->Visible();
    Saved.Align = Control->Align();
    Saved.Bounds =
        Rect(Control->Left(), Control->Top(), Control->Left() + Control->Width(), Control->Top() + Control->Height());
    Saved.OnDblClick = Control->OnDblClick;
    Popup->SetClientWidth(Control->Width());
    Popup->Panel()->SetVisible(ShowPanel);
    // The panel's height is added so that the control keeps its own: 200 high with a 19 high panel
    // needs a client height of 219.
    Popup->SetClientHeight(Control->Height() + (ShowPanel ? Popup->Panel()->Height() : 0));
    Control->SetVisible(false);
    Control->SetAlign(alClient);
    ZEZPopupWindow* Window = Popup.get();
    Control->OnDblClick = [Window](TObject* Sender) { Window->OKBtnClick(Sender); };
    Control->SetParent(Popup.get());
    Control->SetVisible(true);
  } else {
    Popup->Panel()->SetVisible(ShowPanel);
    Popup->SetBounds(Popup->Left(), Popup->Top(), MinWidth, MinHeight);
  }
  // Without an Origin, X and Y are taken as screen coordinates.
  const TPoint P = Origin ? Origin->ClientToScreen(Point(X, Y)) : Point(X, Y);
  Popup->PopupShow(P);
  // The result is read before the guard destroys the window.
  return Popup->ModalResult == mrOk;
}
