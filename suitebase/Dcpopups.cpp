// The free-standing popup list.
#include "suitebase/Dcpopups.h"

#include "platform/controls/Forms.h"
#include "platform/win/Sync.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinHooks.h"

#include <cmath>
#include <map>

namespace Dcedit {

// Shows a list box as a top-level window that never takes the activation, and feeds it the
// keyboard messages of its parent window. Popup sizes and places the window, then installs a mouse
// hook, a main window hook and a replacement window procedure on the parent. Close, DestroyWnd and
// the destructor take these away again. The hooks do not close the list directly but post
// CM_CLOSEPOPUP, which Dispatch turns into Close. One list at a time is watched, so opening
// another closes the first.
Z_IMPLEMENT_CLASS(ZEZPopupListBox, TPopupListBox)

namespace {
// Maps a replaced parent window to its list, because the static ParentWndProc is given just a
// window handle.
std::map<HWND, ZEZPopupListBox*>& HookedParents() {
  static std::map<HWND, ZEZPopupListBox*> M;
  return M;
}

// The one shown list the mouse hook watches.
struct TWatchedList {
  HHOOK Hook = 0;
  ZEZPopupListBox* List = nullptr;
} Watched;
}  // namespace

ZEZPopupListBox::ZEZPopupListBox(TComponent* AOwner) : TPopupListBox(AOwner) { SetCustomDraw(true); }

ZEZPopupListBox::~ZEZPopupListBox() {
  UnhookWatchers();
  UnhookParent();
}

// A left press or release outside the shown list closes it without a choice; the message always goes on.
LRESULT ZEZPopupListBox::MouseHook(int Code, WPARAM WParam, LPARAM LParam) {
  const HHOOK Hook = Watched.Hook;
  ZEZPopupListBox* List = Watched.List;
  // A negative code must be passed on without being examined, as the Windows hook contract
  // demands.
  if (Code >= 0 && List && LParam && List->HandleAllocated() &&
      (WParam == WM_LBUTTONDOWN || WParam == WM_LBUTTONUP || WParam == WM_NCLBUTTONDOWN || WParam == WM_NCLBUTTONUP)) {
    const TPoint P = reinterpret_cast<const MOUSEHOOKSTRUCT*>(LParam)->pt;
    TRect R{};
    GetWindowRect(List->Handle(), &R);
    // Both the point and the rectangle are in screen coordinates; the right and bottom edges
    // already count as outside.
    if (P.X < R.Left || P.X >= R.Right || P.Y < R.Top || P.Y >= R.Bottom) {
      // Closed after the hook returns: the callback may free the list.
      PostMessage(List->Handle(), CM_CLOSEPOPUP, 0, 0);
    }
  }
  return CallNextHookEx(Hook, Code, WParam, LParam);
}

void ZEZPopupListBox::UnhookWatchers() {
  if (FAppHook) {
    Application->UnhookMainWindow(FAppHook);
    FAppHook = 0;
  }
  // The mouse hook belongs to the watched list, so another list being destroyed leaves it in
  // place.
  if (Watched.List == this) {
    if (Watched.Hook) {
      UnhookWindowsHookEx(Watched.Hook);
    }
    Watched = TWatchedList();
  }
}

void ZEZPopupListBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_CLOSEPOPUP) {
    // A press and its release can each post a message, and one may arrive after the list has
    // closed. The flag keeps the callback from running a second time.
    if (FShown) {
      Close(false);
    }
    return;
  }
  TPopupListBox::Dispatch(Message);
}

void ZEZPopupListBox::CreateWnd() {
  // The window is created as a child first, then detached and restyled, so that it can reach
  // beyond its parent's client area. Parent() still names the control, which Popup needs for the
  // keyboard.
  TPopupListBox::CreateWnd();
  ::SetParent(Handle(), 0);
  SetWindowLongPtr(Handle(), GWL_STYLE,
                   (GetWindowLongPtr(Handle(), GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CHILD)) | WS_POPUP);
}

void ZEZPopupListBox::DestroyWnd() {
  // The hooks use the window handle, so they go before the window does.
  UnhookWatchers();
  UnhookParent();
  TPopupListBox::DestroyWnd();
}

void ZEZPopupListBox::Popup(int X, int Y) {
  HandleNeeded();
  ResetColumnSize();
  int Total = 8;
  for (int I = 0; I < MeasuredColumnCount(); ++I) {
    Total += MeasuredWidth(I);
  }
  // Shrinks the columns in proportion. Widths 100 and 200 make Total 308; with MaxSize 154 they
  // become 50 and 100, and Total becomes 151.
  if (MaxSize > 0 && Total > MaxSize) {
    int Sum = 0;
    for (int I = 0; I < MeasuredColumnCount(); ++I) {
      const int W = static_cast<int>(std::lround(static_cast<double>(MeasuredWidth(I)) * MaxSize / Total));
      SetMeasuredWidth(I, W);
      Sum += W;
    }
    Total = Sum + (Sum != 0 ? 1 : 0);
  }
  AdjustHeight();
  SetClientWidth(std::max(ClientWidth(), Total));
  // Flips the list to the other side of the point: with Y 700, height 200 and a screen height of
  // 768, the top moves to 500. Height and width must be final by now.
  if (Y + Height() > GetSystemMetrics(SM_CYSCREEN)) {
    Y -= Height();
  }
  if (X + Width() > GetSystemMetrics(SM_CXSCREEN)) {
    X -= Width();
  }
  if (Items()->Count() > 0) {
    SetItemIndex(0);
  }
  // SWP_NOACTIVATE leaves the focus where it was, which is why the parent's keys have to be
  // redirected.
  SetWindowPos(Handle(), HWND_TOPMOST, X, Y, Width(), Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetVisible(true);
  FShown = true;
  // A click outside and the application losing activation close the list without a choice.
  if (Watched.List && Watched.List != this) {
    // Closing the other list also restores its parent's window procedure, so two lists on the same
    // parent do not stack their replacements.
    Watched.List->Close(false);
  }
  if (!Watched.Hook) {
    Watched.Hook = SetWindowsHookEx(WH_MOUSE, reinterpret_cast<HOOKPROC>(&ZEZPopupListBox::MouseHook), nullptr,
                                    GetCurrentThreadId());
  }
  Watched.List = this;
  if (!FAppHook) {
    FAppHook = Application->HookMainWindow([this](TMessage& M) {
      if (M.Msg == CM_DEACTIVATE || (M.Msg == WM_ACTIVATEAPP && M.WParam == 0)) {
        PostMessage(Handle(), CM_CLOSEPOPUP, 0, 0);
      }
      return false;
    });
  }
  // The parent's keys come here while the list is shown.
  if (Parent() && Parent()->HandleAllocated() && !FHookedParent) {
    FHookedParent = Parent()->Handle();
    HookedParents()[FHookedParent] = this;
    FOldParentProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(FHookedParent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ZEZPopupListBox::ParentWndProc)));
  }
}

LRESULT ZEZPopupListBox::ParentWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  const auto It = HookedParents().find(Wnd);
  if (It == HookedParents().end()) {
    return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
  ZEZPopupListBox* List = It->second;
  if (Msg >= WM_KEYFIRST && Msg <= WM_KEYLAST) {
    // Every keyboard message goes to the list as if typed into it: key-downs reach KeyDown and OnKeyDown, typed
    // characters OnKeyPress, through the list's own window procedure.
    return List->Perform(Msg, WParam, LParam);
  }
  return CallWindowProc(List->FOldParentProc, Wnd, Msg, WParam, LParam);
}

void ZEZPopupListBox::UnhookParent() {
  if (!FHookedParent) {
    return;
  }
  // The parent's window may already be gone; its map entry is removed in either case, since a
  // handle value can be reused.
  if (IsWindow(FHookedParent)) {
    SetWindowLongPtr(FHookedParent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FOldParentProc));
  }
  HookedParents().erase(FHookedParent);
  FHookedParent = 0;
  FOldParentProc = nullptr;
}

// Hooks go first and the callback comes last, when the list is hidden and no member is used
// afterwards, because the callback may free the list.
void ZEZPopupListBox::Close(bool Accept) {
  UnhookParent();
  UnhookWatchers();
  const int Index = Accept ? ItemIndex() : -1;
  if (HandleAllocated()) {
    ShowWindow(Handle(), SW_HIDE);
  }
  SetVisible(false);
  FShown = false;
  if (CallBack) {
    CallBack(this, Index);
  }
}

ZEZPopupListBox* PopupListbox(TWinControl* Control, TStrings* Items, int X, int Y,
                              std::initializer_list<Dccontrols::TLeftRightAlign> Alignments, TFont* Font,
                              const TPopupListBoxCallback& CallBack, int MaxSize) {
  // Created without an owner, so nothing but the caller frees it. The callback, items and parent
  // must be set before Popup, which measures the columns and hooks the parent.
  auto* List = new ZEZPopupListBox(nullptr);
  List->MaxSize = MaxSize;
  for (Dccontrols::TLeftRightAlign A : Alignments) {
    static_cast<ZEZListBoxColumn*>(List->Columns()->Add())->Alignment = A;
  }
  List->SetParent(Control);
  if (Font) {
    List->Font()->Assign(Font);
  } else {
    List->Font()->SetName("MS Sans Serif");
    List->Font()->SetSize(8);
  }
  List->CallBack = CallBack;
  List->Items()->Assign(Items);
  const TPoint P = Control->ClientToScreen(TPoint{X, Y});
  List->Popup(P.X, P.Y);
  return List;
}

}  // namespace Dcedit
