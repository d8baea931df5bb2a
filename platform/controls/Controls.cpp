// The class library's control classes: message dispatch, bounds, windows, focus, mouse and key handling.
#include "platform/controls/Controls.h"
#include "platform/controls/ControlTree.h"
#include "platform/win/NativeControls.h"
#include "platform/win/ListControls.h"
#include "platform/win/WindowBackend.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WindowPlacement.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

// Carries window messages from the system to the controls they concern, and keeps a control's
// bounds, text and visibility in step with its window. A windowed control's messages enter at
// MainWndProc and pass through WndProc, Dispatch and DefaultHandler; a control without a window
// gets its mouse messages and paint calls from its parent. Controls tell one another of changes
// the same way, by sending CM_ messages with Perform. Windows are made when first needed, parent
// before child, and can be destroyed and made again, so fields such as FText and FLeft hold the
// state in between.
Z_IMPLEMENT_CLASS_PUBLISHED(TControl, TComponent, TControl::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TWinControl, TControl, TWinControl::Publish)
Z_IMPLEMENT_CLASS(TCustomControl, TWinControl)
Z_IMPLEMENT_CLASS(TGraphicControl, TControl)

namespace {

// The map is allocated once and never freed, so a window destroyed while the program's static
// objects are being torn down can still look itself up and remove its entry.
std::unordered_map<HWND, TWinControl*>& ControlsByHandle() {
  static auto* M = new std::unordered_map<HWND, TWinControl*>;
  return *M;
}

// The control whose window is being created on this thread. CreateWindowHandle sets it and
// InitWndProc takes it with the window's first message, since nothing else there leads from the
// new handle to its control.
thread_local TWinControl* CreationControl = nullptr;

TPoint MessagePoint(const TWMMouse& M) { return Point(M.XPos, M.YPos); }

// The right and bottom edges lie outside: a rectangle from 0 to 10 holds the points 0 to 9, so of
// two controls side by side only one claims a point on their common edge.
bool Contains(const TRect& R, TPoint P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

}  // namespace

// Shift and Ctrl come from the key state as of the message being handled; Alt comes from bit 29 of
// the key data, the context code that is set while Alt is down.
TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState S;
  if (GetKeyState(VK_SHIFT) < 0) S.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) S.Include(ssCtrl);
  if (KeyData & (1 << 29)) S.Include(ssAlt);
  return S;
}

TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState S;
  if (Keys & MK_SHIFT) S.Include(ssShift);
  if (Keys & MK_CONTROL) S.Include(ssCtrl);
  if (Keys & MK_LBUTTON) S.Include(ssLeft);
  if (Keys & MK_RBUTTON) S.Include(ssRight);
  if (Keys & MK_MBUTTON) S.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) S.Include(ssAlt);
  return S;
}

TWinControl* FindControl(HWND Handle) {
  auto& M = ControlsByHandle();
  auto It = M.find(Handle);
  return It == M.end() ? nullptr : It->second;
}

// Climbs to the topmost parent and returns it only if it is a form. The result is null for a null
// control and for a tree with no form at its top; a form without a parent returns itself, which is
// why callers test Form != this.
TCustomForm* GetParentForm(TControl* Control) {
  while (Control && Control->Parent()) {
    Control = Control->Parent();
  }
  return Control && Control->Is<TCustomForm>() ? static_cast<TCustomForm*>(Control) : nullptr;
}

// ---- TControl ---------------------------------------------------------------------------------------------------

void TControl::Publish(TMetaClass& Meta) {
  TPublisher<TControl> P(Meta);
  P.Property("Left", &TControl::Left, &TControl::SetLeft);
  P.Property("Top", &TControl::Top, &TControl::SetTop);
  P.Property("Width", &TControl::Width, &TControl::SetWidth);
  P.Property("Height", &TControl::Height, &TControl::SetHeight);
  P.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  P.Property("Caption", static_cast<std::string (TControl::*)() const>(&TControl::Caption), &TControl::SetCaption);
  P.Property("Color", &TControl::Color, &TControl::SetColor).Type(TypeInfoColor()).Stored(&TControl::IsColorStored);
  P.Property("Cursor", &TControl::Cursor, &TControl::Cursor).Type(TypeInfoCursor()).Default(crDefault);
  P.Property("Font", &TControl::Font, &TControl::SetFont).Stored(&TControl::IsFontStored);
  P.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);
  P.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  P.Property("Enabled", &TControl::GetEnabled, &TControl::SetEnabled).Default(true);
  P.Property("Hint", &TControl::Hint, &TControl::Hint);
  P.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
  P.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Stored(&TControl::IsShowHintStored);
  P.Property("HelpContext", &TControl::HelpContext, &TControl::HelpContext).Default(0);
  P.Property("HelpKeyword", &TControl::HelpKeyword, &TControl::HelpKeyword);
  P.Property("HelpType", &TControl::HelpType, &TControl::HelpType).Default(htContext);
  P.Property("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).Stored(&TControl::IsBiDiModeStored);
  P.Property("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
  P.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
  P.Property("OnClick", &TControl::OnClick, &TControl::OnClick);
  P.Property("OnDblClick", &TControl::OnDblClick, &TControl::OnDblClick);
  P.Property("OnMouseDown", &TControl::OnMouseDown, &TControl::OnMouseDown);
  P.Property("OnMouseMove", &TControl::OnMouseMove, &TControl::OnMouseMove);
  P.Property("OnMouseUp", &TControl::OnMouseUp, &TControl::OnMouseUp);
  P.Property("OnResize", &TControl::OnResize, &TControl::OnResize);
  P.Property("Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  P.Property("DragCursor", &TControl::DragCursor, &TControl::DragCursor).Default(crDrag);
  P.Property("DragMode", &TControl::DragMode, &TControl::DragMode).Default(dmManual);
  P.Property("DragKind", &TControl::DragKind, &TControl::DragKind).Default(dkDrag);
  P.Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  P.Property("OnContextPopup", &TControl::OnContextPopup, &TControl::OnContextPopup);
  P.Property("OnDragDrop", &TControl::OnDragDrop, &TControl::OnDragDrop);
  P.Property("OnDragOver", &TControl::OnDragOver, &TControl::OnDragOver);
  P.Property("OnEndDrag", &TControl::OnEndDrag, &TControl::OnEndDrag);
  P.Property("OnStartDrag", &TControl::OnStartDrag, &TControl::OnStartDrag);
  P.Property("OnMouseWheel", &TControl::OnMouseWheel, &TControl::OnMouseWheel);
  P.Property("OnMouseWheelDown", &TControl::OnMouseWheelDown, &TControl::OnMouseWheelDown);
  P.Property("OnMouseWheelUp", &TControl::OnMouseWheelUp, &TControl::OnMouseWheelUp);
  P.Property("OnCanResize", &TControl::OnCanResize, &TControl::OnCanResize);
  P.Property("OnConstrainedResize", &TControl::OnConstrainedResize, &TControl::OnConstrainedResize);
  P.Property("OnStartDock", &TControl::OnStartDock, &TControl::OnStartDock);
  P.Property("OnEndDock", &TControl::OnEndDock, &TControl::OnEndDock);
}

// ReplaceFreeNotified gets the field itself; Notification is the other half and empties the field
// when the menu is removed, so that FPopupMenu does not point to a freed menu.
void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (Value != FPopupMenu) {
    ReplaceFreeNotified(FPopupMenu, Value);
  }
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) {
    FPopupMenu = nullptr;
  }
}

TComponent* TControl::GetParentComponent() { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  if (auto* W = dynamic_cast<TWinControl*>(Value)) {
    SetParent(W);
  }
}

void TControl::ReadState(TReader* Reader) {
  // The parent is set before TComponent::ReadState runs, so whatever is set there already finds
  // FParent in place.
  if (auto* P = dynamic_cast<TWinControl*>(Reader->Parent())) {
    SetParent(P);
  }
  TComponent::ReadState(Reader);
}

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FConstraints(std::make_unique<TSizeConstraints>(this)) {
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

void TControl::Loaded() {
  TComponent::Loaded();
  // UpdateAnchorRules does nothing while csLoading is set, so the bounds and the parent's size are
  // recorded here, after the inherited Loaded.
  UpdateAnchorRules();
}

// DragControlDestroyed stops a drag of this control without events, or clears it as the target of
// another drag; RemoveControl then takes it out of the parent's lists. After this neither the drag
// nor the parent holds a pointer to it.
void TControl::BeforeDestruction() {
  DragControlDestroyed(this);
  Application->ControlDestroyed(this);
  if (FParent) {
    FParent->RemoveControl(this);
  }
  inherited::BeforeDestruction();
}

// Sends a message straight to WndProc, without a window or the message queue, so it works for
// graphic controls and for windowed ones whose window is not made yet. An exception from a handler
// reaches the caller, as the catch is in MainWndProc.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage M{Msg, WParam, LParam, 0};
  WndProc(M);
  return M.Result;
}

void TControl::WndProc(TMessage& Message) {
  // Mouse capture follows the left button for controls that ask for it, as the class library does it.
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && DragMode == dmAutomatic && FEnabled) {
    // An automatic drag starts with the press; the press itself goes no further.
    BeginDrag(Mouse->DragImmediate, Mouse->DragThreshold);
    return;
  }
  if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) {
    // The press state and the capture are set before Dispatch, so an OnMouseDown handler already
    // sees them. The release undoes them before Dispatch too, so a click handler that opens
    // another window starts with the mouse free.
    ControlState.Include(csLButtonDown);
    if (ControlStyle.Contains(csCaptureMouse)) {
      SetMouseCapture(true);
    }
    // Only a plain press makes a click: the release after a double click gives none.
    if (Message.Msg == WM_LBUTTONDOWN && ControlStyle.Contains(csClickEvents)) {
      ControlState.Include(csClicked);
    }
  } else if (Message.Msg == WM_LBUTTONUP) {
    ControlState.Exclude(csLButtonDown);
    if (ControlStyle.Contains(csCaptureMouse)) {
      SetMouseCapture(false);
    }
  }
  Dispatch(Message);
}

void TControl::CancelPress() {
  if (!ControlState.Contains(csLButtonDown)) {
    return;
  }
  // The release the control would have had, outside it: a button draws itself up again and makes no click.
  ControlState.Exclude(csClicked);
  // Two words of 0xFFFF read as the point (-1, -1). Going through Perform runs the whole path of a
  // release, with the capture given up and MouseUp called, while the missing csClicked keeps Click
  // from running.
  Perform(WM_LBUTTONUP, 0, MAKELONG(0xFFFF, 0xFFFF));
}

void TControl::Dispatch(TMessage& Message) {
  auto& Mouse = MessageAs<TWMMouse>(Message);
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: DoMouseDown(Mouse, mbLeft, TShiftState{}); return;
    case WM_RBUTTONDOWN: DoMouseDown(Mouse, mbRight, TShiftState{}); return;
    case WM_MBUTTONDOWN: DoMouseDown(Mouse, mbMiddle, TShiftState{}); return;
    case WM_LBUTTONDBLCLK:
      // A double click runs DblClick and then MouseDown with ssDouble. As csClicked is not set for
      // it, two quick clicks give the sequence down, click, up, double click, down, up.
      if (ControlStyle.Contains(csClickEvents)) {
        DblClick();
      }
      DoMouseDown(Mouse, mbLeft, TShiftState{ssDouble});
      return;
    case WM_RBUTTONDBLCLK: DoMouseDown(Mouse, mbRight, TShiftState{ssDouble}); return;
    case WM_LBUTTONUP: {
      // The flag is cleared before Click runs, as the handler may send messages or open a window;
      // a release without its own press then makes no second click. Moving off the control before
      // letting go fails the ClientRect test and so gives no click.
      bool WasClicked = ControlState.Contains(csClicked);
      ControlState.Exclude(csClicked);
      if (WasClicked && Contains(ClientRect(), MessagePoint(Mouse))) {
        Click();
      }
      DoMouseUp(Mouse, mbLeft);
      return;
    }
    case WM_RBUTTONUP: DoMouseUp(Mouse, mbRight); return;
    case WM_MBUTTONUP: DoMouseUp(Mouse, mbMiddle); return;
    case WM_MOUSEMOVE:
      MouseMove(KeysToShiftState(Mouse.Keys), Mouse.XPos, Mouse.YPos);
      DefaultHandler(Message);
      return;
    case WM_CANCELMODE:
      // A modal window coming up ends the press: the release it takes would never come.
      if (MouseCapture()) {
        SetMouseCapture(false);
      }
      CancelPress();
      DefaultHandler(Message);
      return;
    case WM_SETTEXT:
      DefaultHandler(Message);
      return;
    case CM_ENABLEDCHANGED:
    case CM_VISIBLECHANGED:
    case CM_TEXTCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
      Invalidate();
      return;
    case CM_PARENTCOLORCHANGED:
      TakeParentColor();
      return;
    case CM_PARENTFONTCHANGED:
      TakeParentFont();
      return;
    case CM_PARENTSHOWHINTCHANGED:
      TakeParentShowHint();
      return;
    case CM_PARENTBIDIMODECHANGED:
      TakeParentBiDiMode();
      return;
    case WM_MOUSEWHEEL:
      WMMouseWheel(Message);
      return;
    case CM_MOUSEWHEEL:
      CMMouseWheel(Message);
      return;
    case WM_CONTEXTMENU:
      WMContextMenu(Message);
      if (Message.Result == 0) {
        DefaultHandler(Message);
      }
      return;
    case CM_DRAG:
      CMDrag(Message);
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // The parent hears about its children's mouse entering and leaving, with the child in lParam.
      if (Message.LParam == 0 && FParent) {
        FParent->Perform(Message.Msg, 0, reinterpret_cast<LPARAM>(this));
      }
      DefaultHandler(Message);
      return;
    default:
      DefaultHandler(Message);
      return;
  }
}

void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      // WParam is the buffer's size with the terminator counted, so at most WParam - 1 bytes are
      // copied: "Hello" into a buffer of 4 gives "Hel" and the result 3. A size of 0 leaves early,
      // as the unsigned subtraction would wrap round to a huge count.
      if (Message.WParam == 0) {
        Message.Result = 0;
        return;
      }
      std::size_t N = std::min<std::size_t>(FText.size(), Message.WParam - 1);
      std::copy_n(FText.data(), N, reinterpret_cast<char*>(Message.LParam));
      reinterpret_cast<char*>(Message.LParam)[N] = '\0';
      Message.Result = static_cast<LRESULT>(N);
      return;
    }
    case WM_GETTEXTLENGTH: Message.Result = static_cast<LRESULT>(FText.size()); return;
    case WM_SETTEXT: FText = reinterpret_cast<LPCSTR>(Message.LParam); Message.Result = TRUE; return;
    default: return;
  }
}

// ---- The mouse wheel --------------------------------------------------------------------------------------------

namespace {

// True while a wheel message is routed: the platform's default handling passes WM_MOUSEWHEEL on to the parent
// window, which must not route the same turn to the focused control again.
thread_local bool RoutingWheel = false;

}  // namespace

void TControl::WMMouseWheel(TMessage& Message) {
  if (RoutingWheel) {
    DefaultHandler(Message);
    return;
  }
  RoutingWheel = true;
  // Resets the flag even when a handler throws; without that, later wheel turns on this thread
  // would skip the routing and go straight to DefaultHandler.
  const TScopeGuard Routed([] { RoutingWheel = false; });
  Message.Result = 0;
  MouseWheelHandler(Message);
  // Nobody handled it: the window's own handling (a list scrolls).
  if (Message.Result == 0) {
    DefaultHandler(Message);
  }
}

// Finds who gets the turn: a control hands the message up to its form, the form sends it as
// CM_MOUSEWHEEL to its active control, and without a form or another active control it goes to
// this control itself. So the active control is asked first, wherever the pointer is.
void TControl::MouseWheelHandler(TMessage& Message) {
  TCustomForm* Form = GetParentForm(this);
  if (Form && Form != this) {
    Form->MouseWheelHandler(Message);
    return;
  }
  if (Form) {
    if (TWinControl* Focused = Form->ActiveControl(); Focused && Focused != this) {
      Message.Result = Focused->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
      return;
    }
  }
  Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

void TControl::CMMouseWheel(TMessage& Message) {
  const TShiftState Shift = KeysToShiftState(LOWORD(static_cast<DWORD_PTR>(Message.WParam)));
  // The high word is signed: turning towards the user gives negative values, which the cast to
  // SHORT keeps. The position is in screen coordinates, so it goes up to the parents unchanged.
  const int Delta = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(Message.WParam)));
  const TPoint Pos = Point(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(Message.LParam))),
                           static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(Message.LParam))));
  Message.Result = 0;
  if (DoMouseWheel(Shift, Delta, Pos)) {
    Message.Result = 1;
  } else if (FParent) {
    Message.Result = FParent->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
  }
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool Result = false;
  if (OnMouseWheel) {
    OnMouseWheel(this, Shift, WheelDelta, MousePos, Result);
  }
  if (!Result) {
    // Collects turns smaller than a full notch. With WHEEL_DELTA at 120, three messages of 40 give
    // one DoMouseWheelUp on the third; a single -300 gives two DoMouseWheelDown calls and leaves
    // -60 for the next message. A turn that OnMouseWheel handled is not added.
    FWheelAccumulator += WheelDelta;
    while (std::abs(FWheelAccumulator) >= WHEEL_DELTA) {
      if (FWheelAccumulator < 0) {
        FWheelAccumulator += WHEEL_DELTA;
        Result = DoMouseWheelDown(Shift, MousePos);
      } else {
        FWheelAccumulator -= WHEEL_DELTA;
        Result = DoMouseWheelUp(Shift, MousePos);
      }
    }
  }
  return Result;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool Result = false;
  if (OnMouseWheelDown) {
    OnMouseWheelDown(this, Shift, MousePos, Result);
  }
  return Result;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool Result = false;
  if (OnMouseWheelUp) {
    OnMouseWheelUp(this, Shift, MousePos, Result);
  }
  return Result;
}

void TControl::DoMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift) {
  MouseDown(Button, Shift + KeysToShiftState(Message.Keys), Message.XPos, Message.YPos);
  DefaultHandler(reinterpret_cast<TMessage&>(Message));
}

void TControl::DoMouseUp(TWMMouse& Message, TMouseButton Button) {
  MouseUp(Button, KeysToShiftState(Message.Keys), Message.XPos, Message.YPos);
  DefaultHandler(reinterpret_cast<TMessage&>(Message));
}

void TControl::Click() {
  if (OnClick) {
    OnClick(this);
  }
}

void TControl::DblClick() {
  if (OnDblClick) {
    OnDblClick(this);
  }
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) {
    OnMouseDown(this, Button, Shift, X, Y);
  }
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) {
    OnMouseUp(this, Button, Shift, X, Y);
  }
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) {
    OnMouseMove(this, Shift, X, Y);
  }
}

void TControl::Resize() {
  if (OnResize) {
    OnResize(this);
  }
}

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) {
    return;
  }
  if (AParent == this) {
    throw EInvalidOperation("A control cannot have itself as its parent");
  }
  if (FParent) {
    FParent->RemoveControl(this);
  }
  if (AParent) {
    AParent->InsertControl(this);
    // Sent after InsertControl has set FParent: each message asks the control to take over the
    // parent's setting where it follows it.
    Perform(CM_PARENTCOLORCHANGED, 0, 0);
    Perform(CM_PARENTFONTCHANGED, 0, 0);
    Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    if (Is<TWinControl>()) {
      Perform(CM_PARENTCTL3DCHANGED, 0, 0);
    }
  }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Runs first and may change the size, so the comparison below is with the size the control would
  // really get: asking for a width of 500 at a maximum of 300 does nothing when the control
  // already is 300 wide and nothing else differs.
  if (!CheckNewSize(AWidth, AHeight)) {
    return;
  }
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) {
    return;
  }
  // Invalidated at the old bounds and again at the new ones: the parent must repaint both the area
  // left behind and the area now covered.
  Invalidate();
  bool Sized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  Invalidate();
  if (Sized) {
    Resize();
  }
  // A move by code becomes the new starting point for the anchors; during AnchorTo this call does
  // nothing.
  UpdateAnchorRules();
  RequestAlign();
}

bool TControl::CheckNewSize(int& AWidth, int& AHeight) {
  int W = AWidth, H = AHeight;
  // The question is put only for a real change, with copies the handler may alter; a refusal
  // leaves the caller's values as they were. The limits below are applied to the handler's answer,
  // not to the size first asked for.
  if ((W != FWidth || H != FHeight) && !CanResize(W, H)) {
    return false;
  }
  int MinW = 0, MinH = 0, MaxW = 0, MaxH = 0;
  if (FConstraints) {
    MinW = FConstraints->MinWidth();
    MinH = FConstraints->MinHeight();
    MaxW = FConstraints->MaxWidth();
    MaxH = FConstraints->MaxHeight();
  }
  // The limits start from the Constraints property, and OnConstrainedResize can then change them
  // for this one call; zero or less means no limit.
  ConstrainedResize(MinW, MinH, MaxW, MaxH);
  // A maximum below the minimum gives way to it.
  if (MaxW > 0 && W > MaxW) W = MaxW;
  if (MinW > 0 && W < MinW) W = MinW;
  if (MaxH > 0 && H > MaxH) H = MaxH;
  if (MinH > 0 && H < MinH) H = MinH;
  AWidth = W;
  AHeight = H;
  return true;
}

bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  bool Result = true;
  if (OnCanResize) {
    OnCanResize(this, NewWidth, NewHeight, Result);
  }
  return Result;
}

void TControl::ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight) {
  if (OnConstrainedResize) {
    OnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
  }
}

// Takes over bounds the window already has, so it neither asks CanResize nor applies limits nor
// moves anything. UpdateBounds does the aligning afterwards.
void TControl::UpdateBoundsRect(const TRect& R) {
  bool Sized = R.Width() != FWidth || R.Height() != FHeight;
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
  if (Sized) {
    Resize();
  }
}

// Called while the parent is aligning, this ends at once in AlignControls, as FAlignLevel is above
// zero there; so the SetBounds calls of an alignment do not start another.
void TControl::RequestAlign() {
  if (FParent && FAlign != alNone) {
    FParent->AlignControls(this);
  }
}

TRect TControl::ClientRect() { return Rect(0, 0, FWidth, FHeight); }

TPoint TControl::ClientToScreen(TPoint P) {
  // A windowed control's client area starts inside its frame (a form's also below its caption): ask the window.
  // A control without a window sits at its bounds in its parent's client area.
  TPoint Origin{FLeft, FTop};
  auto* W = dynamic_cast<TWinControl*>(this);
  if (W != nullptr && W->HandleAllocated()) {
    Origin = Point(0, 0);
    ::ClientToScreen(W->Handle(), &Origin);
  } else if (FParent) {
    // Climbs until a parent with a window is met: a label at (10, 5) in a panel whose client area
    // starts at screen (200, 100) has its origin at (210, 105).
    Origin = FParent->ClientToScreen(Origin);
  }
  return Point(P.X + Origin.X, P.Y + Origin.Y);
}

TPoint TControl::ScreenToClient(TPoint P) {
  TPoint Origin = ClientToScreen(Point(0, 0));
  return Point(P.X - Origin.X, P.Y - Origin.Y);
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) {
    return;
  }
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
  RequestAlign();
  if (auto* W = dynamic_cast<TWinControl*>(this)) {
    W->UpdateShowing();
  } else if (FParent) {
    // TControl::Invalidate does nothing once FVisible is false, so the whole parent is repainted;
    // that also clears the place of a control just hidden.
    FParent->Invalidate();
  }
}

bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool Value) {
  if (FEnabled != Value) {
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
  }
}

std::string TControl::GetText() {
  // Asks by message, so a control with a window answers with the window's text and one without
  // answers with FText. The extra byte takes the terminator, and the final resize cuts the string
  // to what was really copied.
  auto Len = static_cast<int>(Perform(WM_GETTEXTLENGTH, 0, 0));
  std::string S(static_cast<std::size_t>(Len) + 1, '\0');
  auto N = static_cast<int>(Perform(WM_GETTEXT, static_cast<WPARAM>(Len + 1), reinterpret_cast<LPARAM>(S.data())));
  S.resize(static_cast<std::size_t>(std::max(N, 0)));
  return S;
}

void TControl::SetText(const std::string& Value) {
  // The old text is read back only to leave an equal one alone (no new text, no CM_TEXTCHANGED). For that it is
  // asked for at most one byte longer than the new text, which tells a longer one apart, and so without asking for
  // its length first.
  std::string Old(Value.size() + 2, '\0');
  // For "abc" the buffer has 5 bytes, so at most 4 characters come back: an old text "abcdef"
  // gives 4, which differs from 3, and only an answer of exactly 3 has its bytes compared.
  const auto N = Perform(WM_GETTEXT, static_cast<WPARAM>(Old.size()), reinterpret_cast<LPARAM>(Old.data()));
  if (N != static_cast<LRESULT>(Value.size()) || Old.compare(0, Value.size(), Value) != 0) {
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
    Perform(CM_TEXTCHANGED, 0, 0);
  }
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign != Value) {
    FAlign = Value;
    RequestAlign();
  }
}

void TControl::Invalidate() {
  if (FParent && FParent->HandleAllocated() && FVisible) {
    TRect R = BoundsRect();
    InvalidateRect(FParent->Handle(), &R, TRUE);
  }
}

void TControl::Update() {
  if (FParent) {
    FParent->Update();
  }
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

bool TControl::MouseCapture() {
  auto* W = dynamic_cast<TWinControl*>(this);
  if (W) {
    return W->HandleAllocated() && GetCapture() == W->Handle();
  }
  // The parent's window holds the capture for its windowless children, so the application's record
  // of which child asked must match as well.
  return FParent && FParent->HandleAllocated() && GetCapture() == FParent->Handle() &&
         TApplication::CaptureControl() == this;
}

void TControl::SetMouseCapture(bool Value) {
  if (MouseCapture() == Value) {
    return;
  }
  if (Value) {
    if (auto* W = dynamic_cast<TWinControl*>(this)) {
      SetCapture(W->Handle());
    } else if (FParent) {
      TApplication::SetCaptureControl(this);
      SetCapture(FParent->Handle());
    }
  } else {
    TApplication::SetCaptureControl(nullptr);
    ReleaseCapture();
  }
}

// ---- TWinControl ------------------------------------------------------------------------------------------------

LRESULT InitWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // The first message of a control's new window: attach the window to the control and hand the message on.
  TWinControl* C = CreationControl;
  if (!C) {
    return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
  // Taken at once: a window that a handler creates while this one is still being set up must not
  // be attached to the same control.
  CreationControl = nullptr;
  // Set here and not from CreateWindowEx's result, because the messages sent during creation
  // already need Handle() and FindControl to work.
  C->FHandle = Wnd;
  ControlsByHandle()[Wnd] = C;
  // From now on the system calls the control's own instance procedure, which leads to MainWndProc;
  // this first message is handed to it by the call below.
  SetWindowLongPtr(Wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(C->FObjectInstance));
  return CallWindowProc(C->FObjectInstance, Wnd, Msg, WParam, LParam);
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

void TWinControl::Publish(TMetaClass& Meta) {
  TPublisher<TWinControl> P(Meta);
  P.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
  P.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::TabStop).Default(false);
  P.Property("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  P.Property("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
  P.Property("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown);
  P.Property("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress);
  P.Property("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp);
  P.Property("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Stored(&TWinControl::IsCtl3DStored);
  P.Property("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(true);
  P.Property("ImeMode", &TWinControl::ImeMode, &TWinControl::ImeMode).Default(imDontCare);
  P.Property("ImeName", &TWinControl::ImeName, &TWinControl::ImeName);
  P.Property("DockSite", &TWinControl::DockSite, &TWinControl::DockSite).Default(false);
  P.Property("UseDockManager", &TWinControl::UseDockManager, &TWinControl::UseDockManager).Default(false);
  P.Property("OnDockDrop", &TWinControl::OnDockDrop, &TWinControl::OnDockDrop);
  P.Property("OnDockOver", &TWinControl::OnDockOver, &TWinControl::OnDockOver);
  P.Property("OnUnDock", &TWinControl::OnUnDock, &TWinControl::OnUnDock);
  P.Property("OnGetSiteInfo", &TWinControl::OnGetSiteInfo, &TWinControl::OnGetSiteInfo);
}

void TWinControl::ReadState(TReader* Reader) {
  // Alignment is held back while the children come in one by one, and done once by EnableAlign at
  // the end.
  DisableAlign();
  {
    // A failed read ends the disabled alignment without aligning what was half read.
    TScopeGuard Undisable([this] { --FAlignLevel; });
    TControl::ReadState(Reader);
    Undisable.Release();
  }
  // The children's tab orders as the layout gives them: each child with an order in range takes that place; the
  // others fill the places left, in the order they came.
  std::vector<TWinControl*> Placed(FTabList.size(), nullptr);
  // For children A, B, C with orders 2, -1 and 0, A goes to place 2, C to place 0 and B to the
  // list of the rest; B then fills place 1, giving C, B, A. A duplicate or too large order lands
  // in the rest as well.
  std::vector<TWinControl*> Rest;
  for (TWinControl* W : FTabList) {
    const int J = W->FLoadedTabOrder;
    if (J >= 0 && static_cast<std::size_t>(J) < Placed.size() && !Placed[static_cast<std::size_t>(J)]) {
      Placed[static_cast<std::size_t>(J)] = W;
    } else {
      Rest.push_back(W);
    }
    W->FLoadedTabOrder = -1;
  }
  auto Next = Rest.begin();
  for (TWinControl*& W : Placed) {
    if (!W) {
      // There are as many entries in Rest as there are empty places, so Next cannot run past the
      // end.
      W = *Next++;
    }
  }
  FTabList = std::move(Placed);
  EnableAlign();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TControl* C : FControls) {
    if (C->Owner() == Root) {
      Proc(C);
    }
  }
}

void TWinControl::BeforeDestruction() {
  Destroying();
  // Leaving the parent also destroys this window and those of its children (see RemoveControl).
  // The DestroyHandle below is for a control without a parent, and returns at once when the window
  // is gone already.
  if (FParent) {
    FParent->RemoveControl(this);
  }
  DestroyHandle();
  // A windowed control frees the controls it shows, as the class library's does.
  while (!FControls.empty()) {
    TControl* C = FControls.back();
    RemoveControl(C);
    delete C;
  }
  inherited::BeforeDestruction();
  // The instance procedure goes last, when the control has no window left that could still call
  // it.
  if (FObjectInstance) {
    FreeObjectInstance(FObjectInstance);
    FObjectInstance = nullptr;
  }
}

HWND TWinControl::Handle() {
  if (!FHandle) {
    CreateHandle();
  }
  return FHandle;
}

void TWinControl::CreateHandle() {
  if (FHandle) {
    return;
  }
  CreateWnd();
  // The client area is known for certain now: aligned children follow it.
  Realign();
  // A copy is walked, because creating a window can run handlers that add or remove children.
  // Children that are not showing get no window here; theirs is made when it is needed.
  for (TControl* C : std::vector<TControl*>(FControls)) {
    if (auto* W = dynamic_cast<TWinControl*>(C); W && W->Showing()) {
      W->HandleNeeded();
    }
  }
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FParent) {
    Params.Style |= WS_CLIPCHILDREN;
  }
  if (TabStop) {
    Params.Style |= WS_TABSTOP;
  }
  if (!FEnabled) {
    Params.Style |= WS_DISABLED;
  }
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  Params.WndParent = FParent ? FParent->Handle() : 0;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  // CreateWnd keeps this procedure as FDefWndProc, where DefaultHandler sends what the control
  // leaves alone; CreateSubClass puts the native class's procedure in its place.
  Params.WindowClass.lpfnWndProc = &DefWindowProc;
  Params.WinClassName = ClassName();
}

void TWinControl::CreateSubClass(TCreateParams& Params, const char* ControlClassName) {
  WNDCLASS WC;
  LoadToolkit();  // the native control classes come with the toolkit
  if (!ControlClassName || !GetClassInfo(nullptr, ControlClassName, &WC)) {
    throw EOSError(std::string("Window class '") + (ControlClassName ? ControlClassName : "") + "' is not registered");
  }
  // Takes the native class as a template, with its style, extra bytes and window procedure. The
  // global flag and the name are dropped, as CreateWnd registers the result under WinClassName.
  Params.WindowClass = WC;
  Params.WindowClass.style &= ~CS_GLOBALCLASS;
  Params.WindowClass.lpszClassName = nullptr;
}

bool TWinControl::DoControlMsg(HWND ControlHandle, TMessage& Message) {
  TWinControl* C = FindControl(ControlHandle);
  if (!C) {
    return false;
  }
  // The child gets its own notification back, with CN_BASE added so that it is not mistaken for a
  // message sent by a child of its own: WM_COMMAND arrives as CN_BASE + WM_COMMAND.
  Message.Result = C->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
  return true;
}

void TWinControl::CreateWnd() {
  TCreateParams Params;
  CreateParams(Params);
  if ((Params.Style & WS_CHILD) && !Params.WndParent) {
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  }
  // Kept before the window exists, since the first messages of its creation can already end in
  // DefaultHandler.
  FDefWndProc = Params.WindowClass.lpfnWndProc;
  WNDCLASS Existing;
  // A class is registered by the first control that uses its name, and later ones share it. That
  // works because the class procedure is InitWndProc for them all, and each control then sets its
  // own procedure on its own window.
  if (!GetClassInfo(nullptr, Params.WinClassName.c_str(), &Existing)) {
    WNDCLASS WC = Params.WindowClass;
    WC.lpfnWndProc = &InitWndProc;
    WC.lpszClassName = Params.WinClassName.c_str();
    RegisterClass(&WC);
  }
  if (!FObjectInstance) {
    FObjectInstance = MakeObjectInstance([this](TMessage& M) { MainWndProc(M); });
  }
  CreateWindowHandle(Params);
  if (!FHandle) {
    throw EOSError("Error creating window of '" + ClassName() + "'");
  }
  UpdateBounds();  // the window may have been placed or sized by the system (default positions, limits)
  // A native control draws its text in the control's font from the start, not in the toolkit's.
  Perform(WM_SETFONT, static_cast<WPARAM>(Font()->Handle()), 0);
  FShowing = (GetWindowLong(FHandle, GWL_STYLE) & WS_VISIBLE) != 0;
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  CreationControl = this;
  CreateWindowEx(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X,
                 Params.Y, Params.Width, Params.Height, Params.WndParent, 0, nullptr, Params.Param);
  // Already null if a message arrived; this covers a failed creation that sent none, which would
  // otherwise attach the next window to this control.
  CreationControl = nullptr;
}

void TWinControl::DestroyWnd() {
  // The window's text goes into FText while the window can still be asked, so that GetText and a
  // window made later have it.
  FText = GetText();
  ::DestroyWindow(FHandle);
}

void TWinControl::DestroyHandle() {
  if (!FHandle) {
    return;
  }
  // The children go first so that each can save its text in DestroyWnd; destroying this window
  // alone would take their windows away without that.
  for (TControl* C : FControls) {
    if (auto* W = dynamic_cast<TWinControl*>(C)) {
      W->DestroyHandle();
    }
  }
  ControlState.Include(csDestroyingHandle);
  DestroyWnd();
  ControlState.Exclude(csDestroyingHandle);
}

void TWinControl::RecreateWnd() {
  if (FHandle) {
    DestroyHandle();
    // WM_NCDESTROY has cleared FHandle and FShowing, so this makes a new window if the control
    // should show; a hidden one waits until its handle is asked for.
    UpdateShowing();
  }
}

// The outermost point for messages from the system. Exceptions stop here, because they must not
// pass through the system's own calls to the window procedure; one that is not a std::exception is
// reported with null.
void TWinControl::MainWndProc(TMessage& Message) {
  try {
    WndProc(Message);
  } catch (const std::exception& E) {
    Application->HandleException(this, &E);
  } catch (...) {
    Application->HandleException(this, nullptr);
  }
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      auto* Form = GetParentForm(this);
      if (Form && Form != this && !Form->SetFocusedControl(this)) {
        return;
      }
      break;
    }
    case WM_KILLFOCUS:
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
      if (IsControlMouseMsg(MessageAs<TWMMouse>(Message))) {
        // What the windowless control left alone still gets the platform's default handling (a right button's
        // release makes WM_CONTEXTMENU).
        if (Message.Result == 0 && FHandle) {
          Message.Result = ::DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
        }
        return;
      }
      break;
    default:
      break;
  }
  TControl::WndProc(Message);
}

TControl* TWinControl::ControlAtPos(TPoint P) {
  // Later children lie over earlier ones, so the search runs from the back. Windowed children are
  // skipped, as the system sends them their own messages. Disabled ones are found too, unlike in
  // IsControlMouseMsg.
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It) {
    TControl* C = *It;
    if (!dynamic_cast<TWinControl*>(C) && C->Visible() && Contains(C->BoundsRect(), P)) {
      return C;
    }
  }
  return nullptr;
}

bool TWinControl::IsControlMouseMsg(TWMMouse& Message) {
  // Graphic controls have no window: their parent hands them the mouse messages over them.
  TControl* Target = TApplication::CaptureControl();
  // A control that holds the capture gets the message wherever the pointer is, but only through
  // the window of its own parent.
  if (Target && Target->Parent() != this) {
    Target = nullptr;
  }
  if (!Target) {
    for (auto It = FControls.rbegin(); It != FControls.rend(); ++It) {
      TControl* C = *It;
      if (!dynamic_cast<TWinControl*>(C) && C->Visible() && C->Enabled() &&
          Contains(C->BoundsRect(), Point(Message.XPos, Message.YPos))) {
        Target = C;
        break;
      }
    }
  }
  if (!Target) {
    return false;
  }
  TMessage M = reinterpret_cast<TMessage&>(Message);
  // Turns the point into the child's own coordinates: the mouse at (55, 12) over a child at (40,
  // 10) arrives as (15, 2). The change is made in a copy, so the parent's message keeps its point
  // for the default handling.
  M.LParam = MAKELONG(static_cast<WORD>(Message.XPos - Target->Left()), static_cast<WORD>(Message.YPos - Target->Top()));
  Target->WndProc(M);
  Message.Result = M.Result;
  return true;
}

void TWinControl::Dispatch(TMessage& Message) {
  auto& Key = MessageAs<TWMKey>(Message);
  switch (Message.Msg) {
    case WM_CANCELMODE:
      // The graphic control that holds the mouse through this window ends its press first.
      if (TControl* Held = TApplication::CaptureControl(); Held != nullptr && Held != this && Held->Parent() == this) {
        Held->Perform(WM_CANCELMODE, 0, 0);
      }
      TControl::Dispatch(Message);
      return;
    case WM_ERASEBKGND:
      // The background is the control's own colour (native widgets draw their own).
      if (Message.WParam != 0 && FHandle != 0 && !IsNativeWindow(FHandle)) {
        TRect R;
        GetClientRect(FHandle, &R);
        HBRUSH Brush = CreateSolidBrush(ColorToRGB(Color()));
        FillRect(static_cast<HDC>(Message.WParam), &R, Brush);
        DeleteObject(Brush);
        Message.Result = 1;
        return;
      }
      TControl::Dispatch(Message);
      return;
    case WM_PAINT:
      // A window that does not paint itself still paints the graphic controls it holds, over the background
      // that BeginPaint erased.
      if (HasGraphicChildren()) {
        PAINTSTRUCT Ps;
        // A DC in WParam means the caller wants the picture there, so no BeginPaint or EndPaint is
        // due.
        HDC DC = Message.WParam ? static_cast<HDC>(Message.WParam) : BeginPaint(FHandle, &Ps);
        PaintControls(DC, nullptr);
        if (!Message.WParam) {
          EndPaint(FHandle, &Ps);
        }
        Message.Result = 0;
        return;
      }
      TControl::Dispatch(Message);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!DoKeyDown(Key)) {
        TControl::Dispatch(Message);
      }
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!DoKeyUp(Key)) {
        TControl::Dispatch(Message);
      }
      return;
    case WM_CHAR:
      if (!DoKeyPress(Key)) {
        TControl::Dispatch(Message);
      }
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      CNKeyDown(Key);
      return;
    case CN_CHAR:
      CNChar(Key);
      return;
    case CN_SYSCHAR:
      CNSysChar(Key);
      return;
    case CM_DIALOGCHAR:
      // An underlined letter goes to every control of the container until one takes it.
      for (int I = 0; I < ControlCount(); ++I) {
        if (Controls(I)->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) {
          Message.Result = 1;
          return;
        }
      }
      Message.Result = 0;
      return;
    case WM_WINDOWPOSCHANGED:
      TControl::Dispatch(Message);
      UpdateBounds();
      return;
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
      // The lParam holds the child's window; it is 0 for menu commands and for a window's own
      // scroll bars, which stay with this control.
      if (Message.LParam && DoControlMsg(static_cast<HWND>(Message.LParam), Message)) {
        return;
      }
      TControl::Dispatch(Message);
      return;
    case WM_NOTIFY:
      if (Message.LParam && DoControlMsg(reinterpret_cast<NMHDR*>(Message.LParam)->hwndFrom, Message)) {
        return;
      }
      TControl::Dispatch(Message);
      return;
    case WM_DRAWITEM:
      // Owner-drawn child controls draw themselves (CN_DRAWITEM); menus are drawn by their own window.
      if (auto* D = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
          D && D->CtlType != ODT_MENU && DoControlMsg(D->hwndItem, Message)) {
        return;
      }
      TControl::Dispatch(Message);
      return;
    case WM_MEASUREITEM:
      if (auto* M = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam); M && M->CtlType != ODT_MENU) {
        // The box asking, else (a record sent by other code) the child with the record's id.
        HWND Child = MeasuringItemWindow();
        if (!Child && M->CtlID != 0) {
          Child = GetDlgItem(FHandle, static_cast<int>(M->CtlID));
        }
        if (Child && DoControlMsg(Child, Message)) {
          return;
        }
      }
      TControl::Dispatch(Message);
      return;
    case WM_SETCURSOR:
      if (LOWORD(static_cast<DWORD_PTR>(Message.LParam)) == HTCLIENT &&
          static_cast<HWND>(Message.WParam) == FHandle) {
        // The screen's cursor wins; else the cursor of the control under the pointer.
        int C = Screen->Cursor();
        if (C == crDefault) {
          TPoint P;
          GetCursorPos(&P);
          TControl* Under = ControlAtPos(ScreenToClient(P));
          C = Under ? Under->Cursor : Cursor;
        }
        if (C != crDefault) {
          ::SetCursor(Screen->Cursors(C));
          Message.Result = 1;
          return;
        }
      }
      TControl::Dispatch(Message);
      return;
    case WM_CONTEXTMENU:
      // A windowless child under the pointer has the first say.
      if (Message.LParam != -1) {
        TPoint P = Point(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(Message.LParam))),
                         static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(Message.LParam))));
        if (TControl* Under = ControlAtPos(ScreenToClient(P)); Under && Under != this) {
          if (Under->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam) != 0) {
            Message.Result = 1;
            return;
          }
        }
      }
      TControl::Dispatch(Message);
      return;
    case WM_NCDESTROY:
      TControl::Dispatch(Message);
      // This is the last message a window gets. The entry is removed before FHandle is cleared, as
      // the handle is its key.
      ControlsByHandle().erase(FHandle);
      FHandle = 0;
      FShowing = false;
      return;
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    case CM_ENABLEDCHANGED:
      if (FHandle) {
        EnableWindow(FHandle, FEnabled);
      }
      return;
    case CM_SHOWHINTCHANGED:
    case CM_BIDIMODECHANGED:
      if (Message.Msg == CM_BIDIMODECHANGED) {
        Invalidate();
      }
      for (TControl* C : std::vector<TControl*>(FControls)) {
        C->Perform(Message.Msg == CM_SHOWHINTCHANGED ? CM_PARENTSHOWHINTCHANGED : CM_PARENTBIDIMODECHANGED, 0, 0);
      }
      return;
    case CM_CTL3DCHANGED:
      ApplyBorderStyles();
      Invalidate();
      for (TControl* C : std::vector<TControl*>(FControls)) {
        if (C->Is<TWinControl>()) {
          C->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
        }
      }
      return;
    case CM_PARENTCTL3DCHANGED:
      TakeParentCtl3D();
      return;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
      if (Message.Msg == CM_FONTCHANGED && FHandle) {
        ::SendMessage(FHandle, WM_SETFONT, static_cast<WPARAM>(Font()->Handle()), 0);
      }
      Invalidate();
      // The children that follow their parent take the new colour or font.
      for (TControl* C : std::vector<TControl*>(FControls)) {
        C->Perform(Message.Msg == CM_COLORCHANGED ? CM_PARENTCOLORCHANGED : CM_PARENTFONTCHANGED, 0, 0);
      }
      return;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SETTEXT:
      // With a window the text lives there and FText may be out of date; without one FText is the
      // text. DestroyWnd carries it over in one direction, CreateParams in the other.
      if (FHandle) {
        DefaultHandler(Message);
      } else {
        TControl::DefaultHandler(Message);
      }
      return;
    default:
      TControl::Dispatch(Message);
      return;
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  if (FHandle) {
    // Ends in the procedure that CreateWnd replaced with InitWndProc: the native control's own
    // after CreateSubClass, or DefWindowProc as CreateParams sets it.
    Message.Result = CallWindowProc(FDefWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
  } else {
    TControl::DefaultHandler(Message);
  }
}

void TWinControl::UpdateBounds() {
  if (!FHandle) {
    return;
  }
  TRect R;
  GetWindowRect(FHandle, &R);
  // A minimized window keeps the bounds it is restored to: the control is not laid out again at the size of the
  // desktop's icon (its children squeezed to nothing and left so when it comes back).
  if (WINDOWPLACEMENT P; IsIconic(FHandle) && GetWindowPlacement(FHandle, &P)) {
    R = P.rcNormalPosition;
  }
  if (GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD) {
    HWND P = GetParent(FHandle);
    TPoint Tl{R.Left, R.Top};
    ::ScreenToClient(P, &Tl);
    // A child's bounds count from its parent's client area, but GetWindowRect answers in screen
    // coordinates: with the parent's client area at (200, 100), a window at (240, 130) gets the
    // position (40, 30).
    R = Rect(Tl.X, Tl.Y, Tl.X + R.Width(), Tl.Y + R.Height());
  }
  if (R != BoundsRect()) {
    UpdateBoundsRect(R);
    RequestAlign();
    AlignControls(nullptr);
  }
}

TRect TWinControl::ClientRect() {
  // A minimized window lays its children out in the bounds it keeps (see UpdateBounds), not in the icon's.
  if (FHandle && IsIconic(FHandle)) {
    return TControl::ClientRect();
  }
  if (FHandle) {
    TRect R;
    GetClientRect(FHandle, &R);
    return R;
  }
  return TControl::ClientRect();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!CheckNewSize(AWidth, AHeight)) {
    return;
  }
  if (FHandle) {
    if (ALeft != FLeft || ATop != FTop || AWidth != FWidth || AHeight != FHeight) {
      // The fields are not set here: SetWindowPos sends WM_WINDOWPOSCHANGED before it returns, and
      // UpdateBounds then stores what the window really got. UpdateAnchorRules must therefore come
      // after it.
      SetWindowPos(FHandle, 0, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
      UpdateAnchorRules();
    }
    return;
  }
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Without a window no message will follow, so the children are aligned directly.
  AlignControls(nullptr);
}

void TWinControl::SetEnabled(bool Value) { TControl::SetEnabled(Value); }

std::string TWinControl::GetText() { return TControl::GetText(); }

void TWinControl::SetText(const std::string& Value) { TControl::SetText(Value); }

void TWinControl::Invalidate() {
  if (FHandle) {
    InvalidateRect(FHandle, nullptr, TRUE);
  }
}

void TWinControl::Update() {
  if (FHandle) {
    UpdateWindow(FHandle);
  }
}

namespace ControlTree {
namespace {
std::uint64_t TheGeneration = 0;
}  // namespace

std::uint64_t Generation() { return TheGeneration; }

void Changed() { ++TheGeneration; }

}  // namespace ControlTree

// Joins a child: the lists first, then CM_CONTROLLISTCHANGE, then its window and alignment, and
// CM_CONTROLCHANGE last, when the child is fully in place. RemoveControl sends the two in the
// opposite order, with CM_CONTROLCHANGE while the child is still in the list.
void TWinControl::InsertControl(TControl* AControl) {
  AControl->FParent = this;
  FControls.push_back(AControl);
  ControlTree::Changed();
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) {
    FTabList.push_back(W);
  }
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) {
    W->UpdateShowing();
  }
  if (AControl->Align() != alNone) {
    AlignControls(AControl);
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
}

void TWinControl::RemoveControl(TControl* AControl) {
  auto It = std::find(FControls.begin(), FControls.end(), AControl);
  if (It == FControls.end()) {
    return;
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) {
    // The form forgets a control that leaves it (or goes), so that the focus never comes back to it.
    if (auto* Form = GetParentForm(this)) {
      Form->DefocusControl(W, true);
    }
    // Destroying the window that has the focus would leave the keyboard without a window of the
    // form, so the form takes it first.
    if (auto* Form = GetParentForm(this); Form && W->HandleAllocated() && GetFocus() == W->Handle()) {
      ::SetFocus(Form->HandleAllocated() ? Form->Handle() : 0);
    }
    // The window is a child of this one and cannot stay; the control makes a new one when it is
    // needed under another parent.
    W->DestroyHandle();
  }
  // Searched again rather than through It, because the messages and the window's destruction above
  // may have run code that changed the list and made the iterator invalid.
  FControls.erase(std::find(FControls.begin(), FControls.end(), AControl));
  ControlTree::Changed();
  if (auto T = std::find(FTabList.begin(), FTabList.end(), AControl); T != FTabList.end()) {
    FTabList.erase(T);
  }
  AControl->FParent = nullptr;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
  Realign();
}

void TWinControl::UpdateShowing() {
  bool Want = FVisible && (FParent ? FParent->Showing() : Is<TCustomForm>() && FVisible);
  if (Want) {
    HandleNeeded();
  }
  if (Want == FShowing) {
    return;
  }
  FShowing = Want;
  if (FHandle) {
    ::ShowWindow(FHandle, Want ? ShowCommand() : SW_HIDE);
  }
  // Whether a child shows depends on this control, so the children follow after FShowing is set,
  // each making, showing or hiding its own window.
  for (TControl* C : std::vector<TControl*>(FControls)) {
    if (auto* W = dynamic_cast<TWinControl*>(C)) {
      W->UpdateShowing();
    }
  }
  Perform(CM_SHOWINGCHANGED, 0, 0);
}

int TWinControl::TabOrder() const {
  if (!FParent) {
    return -1;
  }
  const auto& L = FParent->FTabList;
  auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : static_cast<int>(It - L.begin());
}

void TWinControl::SetTabOrder(int Value) {
  // While the layout is read, not all siblings may be there yet; the parent's ReadState sorts them
  // by these values when it is done.
  if (ComponentState().Contains(csReading)) {
    FLoadedTabOrder = Value;
    return;
  }
  if (!FParent) {
    return;
  }
  // Only the tab order moves; the children's order (their stacking and the order a layout lists them) stays.
  auto& L = FParent->FTabList;
  L.erase(std::find(L.begin(), L.end(), this));
  // The position counts in the list without this control: moving B of A, B, C, D to 2 leaves A, C,
  // D and puts B before D, giving A, C, B, D, where B is at 2 as asked. Negative or too large
  // values go to the end.
  const auto Pos = Value < 0 || static_cast<std::size_t>(Value) >= L.size() ? L.end() : L.begin() + Value;
  L.insert(Pos, this);
}

bool TWinControl::CanFocus() {
  for (TControl* C = this; C; C = C->Parent()) {
    if (!C->Visible() || !C->Enabled()) {
      return false;
    }
  }
  return true;
}

bool TWinControl::FocusWithin() { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  if (auto* Form = GetParentForm(this); Form && Form != this) {
    Form->FocusControl(this);
  } else if (FParent) {
    ::SetFocus(Handle());
  } else {
    ::SetFocus(Handle());
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  // The tab list: windowed descendants in tab order, depth first.
  std::vector<TWinControl*> List;
  std::function<void(TWinControl*)> Collect = [&](TWinControl* P) {
    for (TWinControl* W : P->FTabList) {
      List.push_back(W);
      Collect(W);
    }
  };
  Collect(this);
  if (List.empty()) {
    return nullptr;
  }
  auto It = std::find(List.begin(), List.end(), CurControl);
  // If CurControl is not in the list, the start is chosen so that the first step wraps round:
  // forward from the last entry to entry 0, backward from entry 0 to the last.
  std::size_t Start = It == List.end() ? (GoForward ? List.size() - 1 : 0) : static_cast<std::size_t>(It - List.begin());
  std::size_t I = Start;
  for (std::size_t Step = 0; Step < List.size(); ++Step) {
    // Adding size - 1 steps back by one without going below zero: from 0 in a list of 5, (0 + 4) %
    // 5 is 4.
    I = GoForward ? (I + 1) % List.size() : (I + List.size() - 1) % List.size();
    TWinControl* W = List[I];
    if (W == CurControl && It != List.end()) {
      break;
    }
    if ((!CheckTabStop || W->TabStop) && (!CheckParent || W->Parent() == this) && W->CanFocus()) {
      return W;
    }
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* Next = FindNextControl(CurControl, GoForward, CheckTabStop, false)) {
    Next->SetFocus();
  }
}

void TWinControl::EnableAlign() {
  if (--FAlignLevel == 0) {
    AlignControls(nullptr);
  }
}

// Each aligned child takes a strip from R, and later ones get what is left. If R starts as 300 by
// 200, a top panel 30 high leaves R from y 30; a left panel 80 wide then gets (0, 30) with height
// 170, and the client control gets (80, 30) with size 220 by 170.
void TWinControl::AlignControls(TControl* AControl, TRect* ARect) {
  if (FAlignLevel > 0) {
    return;
  }
  TRect R = ARect ? *ARect : ClientRect();
  AdjustClientRect(R);
  // Moving a child calls back here through RequestAlign; the raised level makes those calls
  // return.
  ++FAlignLevel;
  // Within one alignment the controls go by their current position (the control being aligned first), so a
  // splitter stays beside the panel it sizes and a panel shown again returns to its place.
  auto InsertBefore = [](TControl* C1, TControl* C2, TAlign A) {
    switch (A) {
      case alTop: return C1->Top() < C2->Top();
      case alBottom: return C1->Top() + C1->Height() >= C2->Top() + C2->Height();
      case alLeft: return C1->Left() < C2->Left();
      case alRight: return C1->Left() + C1->Width() >= C2->Left() + C2->Width();
      default: return false;
    }
  };
  // The class library's order: top, bottom, left, right, then the client control takes what is left.
  for (TAlign A : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> List;
    if (AControl && AControl->Align() == A && AControl->Visible() && AControl->Parent() == this) {
      List.push_back(AControl);
    }
    for (TControl* C : FControls) {
      if (C == AControl || C->Align() != A || !C->Visible()) {
        continue;
      }
      std::size_t J = 0;
      while (J < List.size() && !InsertBefore(C, List[J], A)) {
        ++J;
      }
      List.insert(List.begin() + static_cast<std::ptrdiff_t>(J), C);
    }
    for (TControl* C : List) {
      int W = C->Width(), H = C->Height();
      switch (A) {
        case alTop: C->SetBounds(R.Left, R.Top, R.Width(), H); R.Top += H; break;
        case alBottom: C->SetBounds(R.Left, R.Bottom - H, R.Width(), H); R.Bottom -= H; break;
        case alLeft: C->SetBounds(R.Left, R.Top, W, R.Height()); R.Left += W; break;
        case alRight: C->SetBounds(R.Right - W, R.Top, W, R.Height()); R.Right -= W; break;
        case alClient: C->SetBounds(R.Left, R.Top, R.Width(), R.Height()); break;
        default: break;
      }
    }
  }
  // Anchors are measured against the whole client area and not against what is left in R, since
  // UpdateAnchorRules recorded the whole client size too.
  TRect Whole = ClientRect();
  for (TControl* C : std::vector<TControl*>(FControls)) {
    C->AnchorTo(Whole.Width(), Whole.Height());
  }
  --FAlignLevel;
}

// ---- Keys -------------------------------------------------------------------------------------------------------

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) {
    OnKeyDown(this, Key, Shift);
  }
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) {
    OnKeyUp(this, Key, Shift);
  }
}

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) {
    OnKeyPress(this, Key);
  }
}

void TWinControl::DoEnter() {
  if (OnEnter) {
    OnEnter(this);
  }
}

void TWinControl::DoExit() {
  if (OnExit) {
    OnExit(this);
  }
}

// The form sees keys first when its KeyPreview is on; a handler that sets the key to 0 eats it.
bool TWinControl::DoKeyDown(TWMKey& Message) {
  TShiftState Shift = KeyDataToShiftState(Message.KeyData);
  auto* Form = GetParentForm(this);
  if (Form && Form != this && Form->KeyPreview && Form->DoKeyDown(Message)) {
    return true;
  }
  // Read after the form had its turn, so a key that the form's handler replaced arrives changed
  // here. Writing it back below gives the default handling the new key as well.
  Word Key = Message.CharCode;
  KeyDown(Key, Shift);
  Message.CharCode = Key;
  return Key == 0;
}

bool TWinControl::DoKeyUp(TWMKey& Message) {
  TShiftState Shift = KeyDataToShiftState(Message.KeyData);
  auto* Form = GetParentForm(this);
  if (Form && Form != this && Form->KeyPreview && Form->DoKeyUp(Message)) {
    return true;
  }
  Word Key = Message.CharCode;
  KeyUp(Key, Shift);
  Message.CharCode = Key;
  return Key == 0;
}

bool TWinControl::DoKeyPress(TWMKey& Message) {
  auto* Form = GetParentForm(this);
  if (Form && Form != this && Form->KeyPreview && Form->DoKeyPress(Message)) {
    return true;
  }
  char C = static_cast<char>(Message.CharCode);
  KeyPress(C);
  // Goes through unsigned char, as a plain char may be signed: 0xE9 would be -23 and widen to
  // 0xFFE9.
  Message.CharCode = static_cast<unsigned char>(C);
  return C == 0;
}

// The popup menus of this control and of its parents come first (the nearest first), then the form's OnShortCut,
// main menu and action lists, then the application.
bool TWinControl::IsMenuKey(TWMKey& Message) {
  if (!ComponentState().Contains(csDesigning)) {
    for (TWinControl* C = this; C; C = C->Parent()) {
      TPopupMenu* Menu = C->GetPopupMenu();
      if (Menu && Menu->WindowHandle() && Menu->IsShortCut(Message)) {
        return true;
      }
    }
  }
  auto* Form = GetParentForm(this);
  if (Form && Form->IsShortCut(Message)) {
    return true;
  }
  return Application && Application->HandleAllocated() &&
         SendMessage(Application->Handle(), CM_APPKEYDOWN, Message.CharCode, Message.KeyData) != 0;
}

// A key on its way to this control: shortcuts first, then the dialog keys (Tab, arrows, Return, Escape) unless
// the control wants them itself.
void TWinControl::CNKeyDown(TWMKey& Message) {
  // Assumes that the key is taken; only the last line, reached when neither a shortcut nor the
  // form's CM_DIALOGKEY used it, sets the result back to 0.
  Message.Result = 1;
  if (IsMenuKey(Message)) {
    return;
  }
  LRESULT Mask = 0;
  switch (Message.CharCode) {
    case VK_TAB: Mask = DLGC_WANTTAB; break;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: Mask = DLGC_WANTARROWS; break;
    case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: Mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  // The form gets the key as a dialog key only if the control claims it in neither way. A control
  // that answers DLGC_WANTTAB keeps Tab for itself: the mask matches, CM_DIALOGKEY is not sent,
  // and the result is 0.
  if (Mask && Perform(CM_WANTSPECIALKEY, Message.CharCode, Message.KeyData) == 0 &&
      (Perform(WM_GETDLGCODE, 0, 0) & Mask) == 0) {
    auto* Form = GetParentForm(this);
    if (Form && Form->Perform(CM_DIALOGKEY, Message.CharCode, Message.KeyData) != 0) {
      return;
    }
  }
  Message.Result = 0;
}

// Alt and a letter: the control of the form whose underlined letter it is acts on it (Alt+Space is the window's
// menu, and a letter no control takes goes on to the menus).
void TWinControl::CNSysChar(TWMKey& Message) {
  Message.Result = 0;
  if (Message.CharCode == VK_SPACE || ComponentState().Contains(csDesigning)) {
    return;
  }
  if (auto* Form = GetParentForm(this); Form && Form->Perform(CM_DIALOGCHAR, Message.CharCode, Message.KeyData) != 0) {
    Message.Result = 1;
  }
}

void TWinControl::CNChar(TWMKey& Message) {
  Message.Result = 1;
  // A control that takes typed characters answers DLGC_WANTCHARS and keeps the letter. For others,
  // such as a button, a plain letter can serve as the underlined one, without Alt.
  if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    auto* Form = GetParentForm(this);
    if (Form && Form->Perform(CM_DIALOGCHAR, Message.CharCode, Message.KeyData) != 0) {
      return;
    }
  }
  Message.Result = 0;
}

// ---- TGraphicControl ----------------------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Dispatch(TMessage& Message) {
  // Paints only when a DC comes along in WParam, as PaintControls sends it; this control has no
  // window to get one from.
  if (Message.Msg != WM_PAINT || Message.WParam == 0) {
    TControl::Dispatch(Message);
    return;
  }
  FCanvas->Lock();
  {
    const TScopeGuard Painted([this] {
      // The DC belongs to the parent's painting, so the canvas lets go of it at the end even if
      // Paint throws.
      FCanvas->SetHandle(0);
      FCanvas->Unlock();
    });
    FCanvas->SetHandle(static_cast<HDC>(Message.WParam));
    FCanvas->SetFont(Font());
    FCanvas->Brush()->SetColor(Color());
    Paint();
  }
  Message.Result = 0;
}

bool TWinControl::HasGraphicChildren() const {
  return std::any_of(FControls.begin(), FControls.end(),
                     [](TControl* C) { return dynamic_cast<TGraphicControl*>(C) != nullptr; });
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  std::size_t Start = 0;
  if (First != nullptr) {
    auto It = std::find(FControls.begin(), FControls.end(), First);
    Start = It == FControls.end() ? 0 : static_cast<std::size_t>(It - FControls.begin());
  }
  // The list may change while a control paints (a handler that frees one): walk a copy.
  const std::vector<TControl*> Children(FControls.begin() + static_cast<std::ptrdiff_t>(Start), FControls.end());
  for (TControl* C : Children) {
    auto* G = dynamic_cast<TGraphicControl*>(C);
    if (G == nullptr || !G->Visible()) {
      continue;
    }
    const TRect R = G->BoundsRect();
    if (!RectVisible(DC, &R)) {
      continue;
    }
    const int Saved = SaveDC(DC);
    TPoint Org;
    GetWindowOrgEx(DC, &Org);
    // Moves the origin so that the control draws from (0, 0): for a control at (40, 10) and an
    // origin of (0, 0) the window origin becomes (-40, -10), and the control's (0, 0) falls on the
    // parent's (40, 10). The clip comes afterwards because it is given in these new coordinates.
    SetWindowOrgEx(DC, Org.X - R.Left, Org.Y - R.Top, nullptr);
    IntersectClipRect(DC, 0, 0, R.Width(), R.Height());
    G->Perform(WM_PAINT, static_cast<WPARAM>(DC), 0);
    // Undoes the origin and the clip as well as any object the control left selected in the DC, so
    // the next control starts from the same state.
    RestoreDC(DC, Saved);
  }
}
