// Dockable windows: docking, floating, undocking onto the form, last dock, layout requests and visibility.
#include "toolbars/Tb2dockable.h"

#include "platform/classes/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinGdi.h"
#include "toolbars/Tb2common.h"
#include "toolbars/Tb2hook.h"
#include "toolbars/Tbskins.h"

#include <algorithm>
#include <cstdint>
#include <memory>

// Moves a window between a dock, a floating frame and the form itself without losing its native
// window. SetParent is the centre: docking, floating and double clicks end there, and it hides the
// window, suspends both docks, changes the parent, updates the lists and the remembered dock, then
// lays out once. FCurrentDock, FFloating and FDocked mirror the parent's type and must be set
// together with it. Arrange finds the wanted size and leaves a docked window's bounds to its dock.
// A shared hook calls UpdateVisibility on the windows in the floating list when a form or the
// application changes state.
Z_IMPLEMENT_CLASS_PUBLISHED(TTBCustomDockableWindow, TCustomControl, TTBCustomDockableWindow::Publish)
Z_IMPLEMENT_CLASS(TTBFloatingWindowParent, TCustomForm)

namespace {

// The windows whose parent is a floating frame, not owned by the list. UpdateFloatingList adds and
// removes them, and BeforeDestruction takes out a dying one. As a local static, the list exists
// from its first use on, whatever the order in which other statics are set up.
std::vector<TTBCustomDockableWindow*>& FloatingList() {
  static std::vector<TTBCustomDockableWindow*> List;
  return List;
}

// One procedure for all dockable windows: floating windows follow their form's showing and the application's
// activation, and frames owned by a window that goes away are handed to the application's window first.
void DockableWindowHook(THookProcCode Code, HWND Wnd, WPARAM, LPARAM LParam) {
  // Works on a copy, since showing or hiding a window can run code that docks or floats another
  // one.
  const std::vector<TTBCustomDockableWindow*> Floating = FloatingList();
  switch (Code) {
    case hpSendActivateApp:
      for (TTBCustomDockableWindow* W : Floating) {
        W->UpdateVisibility();
      }
      break;
    case hpSendWindowPosChanged: {
      const auto* Pos = reinterpret_cast<const WINDOWPOS*>(LParam);
      // Plain moves and size changes are skipped: they alter nothing that UpdateVisibility looks
      // at.
      if (!Pos || !(Pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED))) {
        break;
      }
      for (TTBCustomDockableWindow* W : Floating) {
        if (W->FloatingMode() != fmOnTopOfParentForm || !W->HandleAllocated()) {
          continue;
        }
        TTBFloatingWindowParent* Frame = W->FloatingParent();
        TCustomForm* Form = Frame ? Frame->ParentForm() : nullptr;
        // The form may itself sit inside another window; when that container is shown or hidden,
        // the form's floating windows must follow as well.
        if (Form && Form->HandleAllocated() && (Form->Handle() == Wnd || IsChild(Wnd, Form->Handle()))) {
          W->UpdateVisibility();
        }
      }
      break;
    }
    case hpPreDestroy:
      for (TTBCustomDockableWindow* W : Floating) {
        TTBFloatingWindowParent* Frame = W->FloatingParent();
        if (Frame && Frame->HandleAllocated() && Frame->Handle() != Wnd &&
            static_cast<HWND>(GetWindowLongPtr(Frame->Handle(), GWLP_HWNDPARENT)) == Wnd) {
          // Windows destroys owned windows together with their owner. Without a new owner the
          // frame would lose its native window, and with it that of the dockable window inside.
          SetWindowLongPtr(Frame->Handle(), GWLP_HWNDPARENT, static_cast<LONG_PTR>(Application->Handle()));
        }
      }
      break;
    default: break;
  }
}

}  // namespace

const std::vector<TTBCustomDockableWindow*>& TBFloatingWindows() { return FloatingList(); }

// Climbs to the topmost form instead of stopping at the first, so a form nested in another is
// passed over. For a floating window the climb ends at its frame, which is then exchanged for the
// form it belongs to; this can be null, as can the result for a control without a form.
TCustomForm* TBGetToolWindowParentForm(TControl* Control) {
  TCustomForm* Result = nullptr;
  for (TControl* C = Control; C; C = C->Parent()) {
    if (auto* F = dynamic_cast<TCustomForm*>(C)) {
      Result = F;
    }
  }
  if (auto* Frame = dynamic_cast<TTBFloatingWindowParent*>(Result)) {
    Result = Frame->ParentForm();
  }
  return Result;
}

// For callers that cannot go on without a form: the missing one becomes an exception that names
// the control.
TCustomForm* TBValidToolWindowParentForm(TControl* Control) {
  TCustomForm* Result = TBGetToolWindowParentForm(Control);
  if (!Result) {
    throw EInvalidOperation("Control '" + Control->Name() + "' has no parent window");
  }
  return Result;
}

void TTBCustomDockableWindow::Publish(TMetaClass& Meta) {
  TPublisher<TTBCustomDockableWindow> P(Meta);
  using W = TTBCustomDockableWindow;
  P.Property("ActivateParent", &W::ActivateParent, &W::ActivateParent).Default(true);
  P.Property("AutoResize", &W::AutoResize, &W::SetAutoResize).Default(true);
  P.Property("BorderStyle", &W::BorderStyle, &W::SetBorderStyle).Default(bsSingle);
  P.Property("CloseButton", &W::CloseButton, &W::SetCloseButton).Default(true);
  P.Property("CloseButtonWhenDocked", &W::CloseButtonWhenDocked, &W::SetCloseButtonWhenDocked).Default(false);
  // Left out of stored layouts because the parent already determines it; SetCurrentDock ignores
  // values while loading for the same reason.
  P.Property("CurrentDock", &W::CurrentDock, &W::SetCurrentDock).Stored(false);
  P.Property("DefaultDock", &W::DefaultDock, &W::SetDefaultDock);
  P.Property("DockableTo", &W::DockableTo, &W::DockableTo).Default(TTBDockableTo{dpTop, dpBottom, dpLeft, dpRight});
  P.Property("DockMode", &W::DockMode, &W::DockMode).Default(dmCanFloat);
  P.Property("DockRow", &W::DockRow, &W::SetDockRow).Default(0);
  P.Property("DockPos", &W::DockPos, &W::SetDockPos).Default(-1);
  P.Property("DragHandleStyle", &W::DragHandleStyle, &W::SetDragHandleStyle).Default(dhSingle);
  P.Property("DockTextAlign", &W::DockTextAlign, &W::DockTextAlign).NoDefault();
  P.Property("FloatingMode", &W::FloatingMode, &W::SetFloatingMode).Default(fmOnTopOfParentForm);
  P.Property("FullSize", &W::FullSize, &W::SetFullSize).Default(false);
  P.Property("HideWhenInactive", &W::HideWhenInactive, &W::HideWhenInactive).Default(true);
  P.Property("LastDock", &W::LastDock, &W::SetLastDock).Stored(&W::IsLastDockStored);
  P.Property("Resizable", &W::Resizable, &W::SetResizable).Default(true);
  P.Property("ShowCaption", &W::ShowCaption, &W::SetShowCaption).Default(true);
  P.Property("Stretch", &W::Stretch, &W::SetStretch).Default(false);
  P.Property("SmoothDrag", &W::SmoothDrag, &W::SmoothDrag).Default(true);
  P.Property("UseLastDock", &W::UseLastDock, &W::SetUseLastDock).Default(true);
  P.Property("Skin", &W::Skin, &W::SetSkin);
  P.Property("OnClose", &W::OnClose, &W::OnClose);
  P.Property("OnCloseQuery", &W::OnCloseQuery, &W::OnCloseQuery);
  P.Property("OnDockChanged", &W::OnDockChanged, &W::OnDockChanged);
  P.Property("OnDockChanging", &W::OnDockChanging, &W::OnDockChanging);
  P.Property("OnDockChangingHidden", &W::OnDockChangingHidden, &W::OnDockChangingHidden);
  P.Property("OnMove", &W::OnMove, &W::OnMove);
  P.Property("OnRecreated", &W::OnRecreated, &W::OnRecreated);
  P.Property("OnRecreating", &W::OnRecreating, &W::OnRecreating);
  P.Property("OnVisibleChanged", &W::OnVisibleChanged, &W::OnVisibleChanged);
}

TTBCustomDockableWindow::TTBCustomDockableWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle.Include(csAcceptsControls);
  ControlStyle.Include(csClickEvents);
  ControlStyle.Include(csSetCaption);
  ControlStyle.Include(csDoubleClicks);
  ControlStyle.Exclude(csCaptureMouse);
  ControlStyle.Exclude(csOpaque);
  SetColor(clBtnFace);
  // Each window installs the shared procedure for itself, and BeforeDestruction uninstalls it
  // once, so the two calls stay paired.
  InstallHookProc(&DockableWindowHook, THookProcCodes{hpSendActivateApp, hpSendWindowPosChanged, hpPreDestroy},
                  ComponentState().Contains(csDesigning));
}

// Cuts every tie in turn: the floating list first, so that the hook no longer reaches this window,
// then the frame, the docks and the skin. The frame is deleted last, when nothing refers to it
// through this window.
void TTBCustomDockableWindow::BeforeDestruction() {
  auto& L = FloatingList();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  TTBFloatingWindowParent* Frame = FFloatFrameCache;
  // Cleared before anything else happens, so that a notification arriving during the steps below
  // finds no cached frame to delete a second time.
  FFloatFrameCache = nullptr;
  const bool InFrame = Frame && Parent() == Frame;
  if (InFrame) {
    // Leave the frame first, so that freeing it does not free this window's native window twice.
    TCustomControl::SetParent(nullptr);
  }
  if (FCurrentDock) {
    FCurrentDock->ChangeDockList(false, this);
  }
  // A window docked in its remembered dock is listed there once and was taken out just above.
  if (FLastDock && FLastDock != FCurrentDock) {
    FLastDock->ChangeDockList(false, this);
  }
  if (FSkin) {
    FSkin->UnregisterDockable(this);
  }
  inherited::BeforeDestruction();
  delete Frame;
  UninstallHookProc(&DockableWindowHook);
}

// A frame is a helper made at run time, so a window inside one reports that it has no parent;
// GetParentComponent keeps to the same rule.
bool TTBCustomDockableWindow::HasParent() {
  return !dynamic_cast<TTBFloatingWindowParent*>(Parent()) && inherited::HasParent();
}

TComponent* TTBCustomDockableWindow::GetParentComponent() {
  return dynamic_cast<TTBFloatingWindowParent*>(Parent()) ? nullptr : inherited::GetParentComponent();
}

void TTBCustomDockableWindow::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  if (!ComponentState().Contains(csDesigning)) {
    // Stops a size change from repainting the whole window; what is newly uncovered is still
    // invalidated.
    Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
  }
}

void TTBCustomDockableWindow::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The mark is written at run time alone and its value is always true; a layout saved while
  // designing lacks it, and Loaded tells the two apart by that.
  Filer->DefineProperty(
      "SavedAtRunTime", [this](TReader* Reader) { FSavedAtRunTime = Reader->ReadBoolean(); },
      [](TWriter* Writer) { Writer->WriteBoolean(true); }, !ComponentState().Contains(csDesigning));
}

void TTBCustomDockableWindow::Loaded() {
  inherited::Loaded();
  // A floating window read from a layout made while designing has its place in the client coordinates of the
  // form it floats over; one saved at run time already has its place on the screen.
  TTBFloatingWindowParent* Frame = FloatingParent();
  if (!FSavedAtRunTime && !ComponentState().Contains(csDesigning) && Frame) {
    TPoint P = Point(Left(), Top());
    if (TCustomForm* Form = Frame->ParentForm(); Form && Form->HandleAllocated()) {
      P = Form->ClientToScreen(P);
    }
    SetFloatingPosition(P);
    // The stored place may come from a larger screen, so the frame is brought into the work area
    // even if part of it shows.
    MoveOnScreen(false);
  }
  // While loading, Arrange just notes that a layout is needed, so it has to be asked for again
  // here.
  Arrange();
}

// Drops each pointer to a component that is being freed: the default and remembered docks, the
// skin and the forms in FDockForms. The comparisons use addresses.
void TTBCustomDockableWindow::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) {
    return;
  }
  if (AComponent == FDefaultDock) {
    FDefaultDock = nullptr;
  }
  if (AComponent == FLastDock) {
    FLastDock = nullptr;
  }
  if (FSkin && AComponent == FSkin) {
    FSkin = nullptr;
  }
  RemoveDockForm(dynamic_cast<TCustomForm*>(AComponent));
  // The form behind the frame is going away. A window that belongs on top of that form leaves the
  // frame, one that floats above all forms keeps the frame without a form, and a frame merely kept
  // for later use is deleted.
  if (FFloatFrameCache && AComponent == FFloatFrameCache->ParentForm()) {
    if (Parent() == FFloatFrameCache) {
      if (FFloatingMode == fmOnTopOfParentForm) {
        TCustomControl::SetParent(nullptr);
      } else {
        FFloatFrameCache->SetParentForm(nullptr);
      }
    } else {
      delete FFloatFrameCache;
      FFloatFrameCache = nullptr;
    }
  }
}

// ---- Where it lives ----

void TTBCustomDockableWindow::SetCurrentDock(TTBDock* Value) {
  if (ComponentState().Contains(csLoading)) {
    return;
  }
  if (Value) {
    SetParent(Value);
  } else {
    SetParent(TBValidToolWindowParentForm(this));
  }
}

TTBFloatingWindowParent* TTBCustomDockableWindow::FloatingParent() const {
  return dynamic_cast<TTBFloatingWindowParent*>(Parent());
}

// Floating means living inside a frame of its own. The flag itself is not set here but follows
// from the new parent, so a change that fails leaves it true to the facts.
void TTBCustomDockableWindow::SetFloating(bool Value) {
  if (Value == FFloating) {
    return;
  }
  TCustomForm* Form = TBValidToolWindowParentForm(this);
  // While designing no frame is made; like a window that stops floating, it goes onto the form.
  if (!Value || ComponentState().Contains(csDesigning)) {
    SetParent(Form);
    return;
  }
  // A frame left from an earlier stage of a drag is used again as long as it belongs to the same
  // form.
  if (!FFloatFrameCache || FFloatFrameCache->ParentForm() != Form) {
    // Held by a unique_ptr so that an exception during the set-up frees the half-prepared frame;
    // the cached one is replaced after all the steps have worked.
    auto Frame = std::make_unique<TTBFloatingWindowParent>(nullptr);
    Frame->AfterConstruction();
    Frame->SetParentForm(Form);
    Frame->SetDockableWindow(this);
    char Buf[40];
    std::snprintf(Buf, sizeof Buf, "NBFloatingWindowParent_%.8x",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(Frame.get())));
    Frame->SetName(Buf);
    Frame->SetCaption(Caption());
    Frame->BorderStyle = bsToolWindow;
    Frame->SetBounds(0, 0, 100, 100);
    // Sets the client size, not the outer size, so that the contents keep their measure whatever
    // border and caption add.
    Frame->SetClientWidth(ClientWidth());
    Frame->SetClientHeight(ClientHeight());
    Frame->SetShowHint(true);
    delete FFloatFrameCache;
    FFloatFrameCache = Frame.release();
  }
  // Brings the form's destruction to Notification, which must then deal with the frame.
  Form->FreeNotification(this);
  SetParent(FFloatFrameCache);
  // Puts the window at the frame's corner; SetBounds also fits the frame around it.
  SetBounds(0, 0, Width(), Height());
}

// The position is kept even when the window is not floating, and UpdateFloatingList applies it the
// next time the window enters a frame.
void TTBCustomDockableWindow::SetFloatingPosition(TPoint Value) {
  FFloatingPosition = Value;
  if (TTBFloatingWindowParent* Frame = FloatingParent()) {
    Frame->SetBounds(Value.X, Value.Y, Frame->Width(), Frame->Height());
  }
}

void TTBCustomDockableWindow::SetLastDock(TTBDock* Value) {
  // While the last dock is being tracked, a docked window's own dock wins over the value passed
  // in.
  if (FUseLastDock && FCurrentDock) {
    Value = FCurrentDock;
  }
  if (Value == FLastDock) {
    return;
  }
  // The dock that is still the parent must go on listing the window, even when another one is
  // remembered.
  if (FLastDock && FLastDock != Parent()) {
    FLastDock->ChangeDockList(false, this);
  }
  FLastDock = Value;
  if (Value) {
    // Naming a dock to remember turns the tracking on, also where it was switched off before.
    FUseLastDock = true;
    Value->FreeNotification(this);
    Value->ChangeDockList(true, this);
  }
}

void TTBCustomDockableWindow::SetUseLastDock(bool Value) {
  if (Value == FUseLastDock) {
    return;
  }
  FUseLastDock = Value;
  if (Value) {
    // Starts from where the window is now; if it is not docked, nothing is remembered yet.
    SetLastDock(FCurrentDock);
  } else {
    // The window stays listed by the dock it sits in; a dock it only remembered lets it go.
    if (FLastDock && FLastDock != Parent()) {
      FLastDock->ChangeDockList(false, this);
    }
    FLastDock = nullptr;
  }
}

void TTBCustomDockableWindow::SetDefaultDock(TTBDock* Value) {
  if (Value != FDefaultDock) {
    FDefaultDock = Value;
    if (Value) {
      // Lets Notification clear the pointer when the dock is freed.
      Value->FreeNotification(this);
    }
  }
}

// Changes the parent while the native window and those of its children survive. The handle is
// hidden from the base class while the old parent lets go, then put back and moved with the system
// call. The caller must repair the state fields if this throws, as SetParent does.
void TTBCustomDockableWindow::ReparentKeepingHandle(TWinControl* AParent) {
  // Without a new parent nothing is kept, and the native window goes the usual way with the old
  // one.
  HWND Kept = AParent ? FHandle : 0;
  FHandle = Kept ? 0 : FHandle;  // taking the old parent's control away must not destroy the window
  {
    // A parent that will not let go keeps the window with its handle.
    TScopeGuard Restore([this, Kept] {
      if (Kept) {
        FHandle = Kept;
      }
    });
    if (Parent()) {
      Parent()->RemoveControl(this);
    }
    Restore.Release();
  }
  // These fields must be right before the SWP_FRAMECHANGED below: it triggers WM_NCCALCSIZE, which
  // reads them to decide whether the window has a docked frame.
  FCurrentDock = dynamic_cast<TTBDock*>(AParent);
  FFloating = dynamic_cast<TTBFloatingWindowParent*>(AParent) != nullptr;
  FDocked = FCurrentDock != nullptr;
  if (Kept) {
    FHandle = Kept;
    ::SetParent(Kept, AParent->Handle());
    SetWindowPos(Kept, 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  }
  TCustomControl::SetParent(AParent);
  // The row in the old dock means nothing in the new one; -1 marks the window as not placed yet.
  FEffectiveDockRow = -1;
}

// Makes the list agree with the parent, without adding a window twice, and moves a frame to the
// remembered floating position.
void TTBCustomDockableWindow::UpdateFloatingList() {
  auto& L = FloatingList();
  auto It = std::find(L.begin(), L.end(), this);
  if (TTBFloatingWindowParent* Frame = FloatingParent()) {
    if (It == L.end()) {
      L.push_back(this);
    }
    Frame->SetBounds(FFloatingPosition.X, FFloatingPosition.Y, Frame->Width(), Frame->Height());
  } else if (It != L.end()) {
    L.erase(It);
  }
}

// Carries out every change between dock, frame and form. The announcing events come first, then
// the move with the window hidden and layouts held back, then the finishing events once everything
// has been released. While the window is being destroyed, or for a null parent, the events are
// left out.
void TTBCustomDockableWindow::SetParent(TWinControl* AParent) {
  auto* OldDock = dynamic_cast<TTBDock*>(Parent());
  auto* NewDock = dynamic_cast<TTBDock*>(AParent);
  const bool NewFloating = dynamic_cast<TTBFloatingWindowParent*>(AParent) != nullptr;
  // The parent stays the same, so no events or layout are needed; the mirrored fields and the
  // floating list are just brought into line with it.
  if (AParent == Parent()) {
    FCurrentDock = NewDock;
    FFloating = NewFloating;
    FDocked = NewDock != nullptr;
    UpdateFloatingList();
    return;
  }
  const bool Destroying = ComponentState().Contains(csDestroying);
  if (!Destroying && AParent) {
    if (OnDockChanging) {
      OnDockChanging(this, NewFloating, NewDock);
    }
    if (OnRecreating) {
      OnRecreating(this);
    }
  }
  // A raised count makes GetShowingState return false, so a floating frame disappears during the
  // change; the second one holds back OnMove.
  ++FHideCount;
  ++FMoveEventLock;
  UpdateVisibility();
  if (OldDock) {
    OldDock->BeginUpdate();
  }
  if (NewDock) {
    NewDock->BeginUpdate();
  }
  ++FPositioningLock;
  // Undoes the locks in its destructor, so that an exception cannot leave the docks suspended or
  // the window hidden.
  struct TUnwind {
    TTBCustomDockableWindow* W;
    TTBDock* Old;
    TTBDock* New;
    ~TUnwind() {
      // The window's own layout runs first, while both docks are still held, so its request merges
      // into the docks' one pass each. Visibility comes last, when sizes and places are final.
      W->EndUpdate();
      --W->FPositioningLock;
      if (New) {
        New->EndUpdate();
      }
      if (Old) {
        Old->EndUpdate();
      }
      --W->FHideCount;
      --W->FMoveEventLock;
      W->UpdateVisibility();
    }
  };
  {
    BeginUpdate();
    TUnwind Unwind{this, OldDock, NewDock};
    if (AParent) {
      DoDockChangingHidden(NewFloating, NewDock);
    }
    // The size a shrunk window had belongs to the old place and must not carry over to the new
    // one.
    FCurrentShrunkSize = 0;
    if (OldDock) {
      // A remembered dock goes on listing the window after it has left; this is how a floating bar
      // still gets the messages the dock relays.
      if (!(FUseLastDock && FLastDock == OldDock)) {
        OldDock->ChangeDockList(false, this);
      }
      // Forced, because the old dock is still the parent at this point and a plain check would
      // find the window visible on it.
      OldDock->ToolbarVisibilityChanged(this, true);
    }
    auto* OldFrame = dynamic_cast<TTBFloatingWindowParent*>(Parent());
    {
      // A move that fails leaves the window's state saying where it still is.
      TScopeGuard Resync([this] {
        FCurrentDock = dynamic_cast<TTBDock*>(Parent());
        FFloating = dynamic_cast<TTBFloatingWindowParent*>(Parent()) != nullptr;
        FDocked = FCurrentDock != nullptr;
      });
      ReparentKeepingHandle(AParent);
      Resync.Release();
    }
    if (FDragMode && OldFrame) {
      // Deleting the frame now would make the next step of the drag build a new one.
      OldFrame->SetShouldShow(false);  // kept for the rest of the drag, out of sight
    }
    if (!FDragMode && OldFrame) {
      // The cache is emptied before the delete, so it does not point at a freed frame. By now the
      // window has left the frame, which therefore does not take it along.
      if (OldFrame == FFloatFrameCache) {
        FFloatFrameCache = nullptr;
      }
      delete OldFrame;
    }
    if (NewDock) {
      if (FUseLastDock && !FDragMode) {
        SetLastDock(NewDock);
        // SetLastDock returns early when this dock was already the remembered one, so the visible
        // list has to be updated separately.
        NewDock->ToolbarVisibilityChanged(this, false);
      } else {
        // During a drag the window is listed in the dock it passes over, but that dock does not
        // become the remembered one.
        NewDock->ChangeDockList(true, this);
      }
    }
    UpdateFloatingList();
    // Held back by the BeginUpdate above; the layout runs when Unwind ends the update.
    Arrange();
  }
  // The move lock is released by now, so this reports the whole change as one move.
  if (Parent()) {
    Moved();
  }
  if (!Destroying && AParent) {
    if (OnRecreated) {
      OnRecreated(this);
    }
    if (OnDockChanged) {
      OnDockChanged(this);
    }
  }
}

// Raised from SetParent when the window is already hidden and the docks are suspended, unlike
// OnDockChanging, which comes before both.
void TTBCustomDockableWindow::DoDockChangingHidden(bool NewFloating, TTBDock* DockingTo) {
  if (!ComponentState().Contains(csDestroying) && OnDockChangingHidden) {
    OnDockChangingHidden(this, NewFloating, DockingTo);
  }
}

// ---- Place in the dock ----

void TTBCustomDockableWindow::SetDockRow(int Value) {
  FDockRow = Value;
  if (FDocked) {
    FCurrentDock->ArrangeToolbars();
  }
}

void TTBCustomDockableWindow::SetDockPos(int Value) {
  FDockPos = Value;
  if (FDocked) {
    FCurrentDock->ArrangeToolbars();
  }
}

void TTBCustomDockableWindow::SetFullSize(bool Value) {
  FFullSize = Value;
  if (FDocked) {
    FCurrentDock->ArrangeToolbars();
  }
}

void TTBCustomDockableWindow::SetStretch(bool Value) {
  FStretch = Value;
  if (FDocked) {
    FCurrentDock->ArrangeToolbars();
  }
}

void TTBCustomDockableWindow::SetAutoResize(bool Value) {
  if (Value != FAutoResize) {
    FAutoResize = Value;
    // Switching it on fits the size at once, whereas switching it off leaves the present size
    // alone.
    if (Value) {
      Arrange();
    }
  }
}

void TTBCustomDockableWindow::SetBorderStyle(TBorderStyle Value) {
  if (Value != FBorderStyle) {
    FBorderStyle = Value;
    RecalcNCArea();
  }
}

void TTBCustomDockableWindow::SetCloseButtonWhenDocked(bool Value) {
  if (Value != FCloseButtonWhenDocked) {
    FCloseButtonWhenDocked = Value;
    RecalcNCArea();
  }
}

void TTBCustomDockableWindow::SetCloseButton(bool Value) {
  if (Value == FCloseButton) {
    return;
  }
  FCloseButton = Value;
  // The button takes no part in the frame's measurements, so repainting the caption is enough.
  if (TTBFloatingWindowParent* Frame = FloatingParent()) {
    Frame->RedrawNCArea(TTBToolWindowNCRedrawWhat{twrdCaption, twrdCloseButton});
  }
}

void TTBCustomDockableWindow::SetShowCaption(bool Value) {
  if (Value == FShowCaption) {
    return;
  }
  FShowCaption = Value;
  if (TTBFloatingWindowParent* Frame = FloatingParent(); Frame && Frame->HandleAllocated()) {
    // Unlike the close button, the caption changes how much of the frame is client area, so the
    // frame is measured anew and the window laid out again.
    SetWindowPos(Frame->Handle(), 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    Arrange();
  }
}

void TTBCustomDockableWindow::SetResizable(bool Value) {
  if (Value == FResizable) {
    return;
  }
  FResizable = Value;
  if (TTBFloatingWindowParent* Frame = FloatingParent(); Frame && Frame->HandleAllocated()) {
    // The frame's style carries the sizing border; it changes in place, so that the window in the frame keeps
    // its native window.
    LONG Style = GetWindowLong(Frame->Handle(), GWL_STYLE);
    // Changes the sizing border's bit and keeps all other style bits. The system caches frame
    // measurements, which is why SetWindowPos with SWP_FRAMECHANGED must follow.
    Style = Value ? (Style | static_cast<LONG>(WS_THICKFRAME)) : (Style & ~static_cast<LONG>(WS_THICKFRAME));
    SetWindowLong(Frame->Handle(), GWL_STYLE, Style);
    SetWindowPos(Frame->Handle(), 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    Arrange();
  }
}

void TTBCustomDockableWindow::SetFloatingMode(TTBFloatingMode Value) {
  if (Value == FFloatingMode) {
    return;
  }
  FFloatingMode = Value;
  if (HandleAllocated()) {
    UpdateVisibility();
  }
}

void TTBCustomDockableWindow::SetDragHandleStyle(TTBDragHandleStyle Value) {
  if (Value != FDragHandleStyle) {
    FDragHandleStyle = Value;
    RecalcNCArea();
  }
}

// Has the system ask for the client area again at an unchanged size. It applies to docked windows
// alone, because CalcNCSizes gives the others no frame.
void TTBCustomDockableWindow::RecalcNCArea() {
  if (FDocked && HandleAllocated()) {
    SetWindowPos(Handle(), 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  }
}

// ---- Layout ----

void TTBCustomDockableWindow::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FArrangeNeeded) {
    Arrange();
  }
}

// Asks DoArrange for the size the contents want and applies it if the window sizes itself. During
// an update, while loading or without a parent it sets FArrangeNeeded and leaves.
void TTBCustomDockableWindow::Arrange() {
  if (FUpdateCount > 0 || ComponentState().Contains(csLoading) || !Parent()) {
    FArrangeNeeded = true;
    return;
  }
  FArrangeNeeded = false;
  const TPoint Size = DoArrange(true, TBGetDockTypeOf(FCurrentDock, FFloating), FFloating, FCurrentDock);
  if (IsAutoResized()) {
    ChangeSize(Size.X, Size.Y);
  }
}

// Applies a wanted client size. For a docked window the numbers are dropped, since the dock works
// out the bounds of all its windows together.
void TTBCustomDockableWindow::ChangeSize(int AWidth, int AHeight) {
  if (FDocked) {
    FCurrentDock->ArrangeToolbars();
    return;
  }
  int NCW = 0, NCH = 0;
  CalcNCSizes(NCW, NCH);
  AWidth += NCW;
  AHeight += NCH;
  if (!FFloating) {
    // A window lying on the form and anchored to both opposite sides is sized by the form, so that
    // dimension is kept.
    if (Anchors().Contains(akLeft) && Anchors().Contains(akRight)) {
      AWidth = Width();
    }
    if (Anchors().Contains(akTop) && Anchors().Contains(akBottom)) {
      AHeight = Height();
    }
  }
  // Marks the change as coming from the layout; SetBounds then does not call SizeChanging, which
  // is meant for sizes set from elsewhere.
  ++FPositioningLock;
  TScopeGuard Unlock([this] { --FPositioningLock; });
  SetBounds(Left(), Top(), AWidth, AHeight);
}

int TTBCustomDockableWindow::DragHandleSize() {
  // The column is the value of TTBDragHandleStyle, so the order must follow that enum. With a
  // close button in the docked frame all three styles take 14 pixels; without one they take 9, 0
  // and 6.
  static const int Sizes[2][3] = {{9, 0, 6}, {14, 14, 14}};
  return Sizes[FCloseButtonWhenDocked ? 1 : 0][FDragHandleStyle];
}

// Gives the space the frame adds around the client area, which is zero unless the window is
// docked.
void TTBCustomDockableWindow::CalcNCSizes(int& AWidth, int& AHeight) {
  AWidth = 0;
  AHeight = 0;
  if (!FDocked) {
    return;
  }
  // Two pixels on each side, the same as WM_NCCALCSIZE takes off. The handle lies at the left in a
  // horizontal dock and at the top in a vertical one: with a 9 pixel handle a horizontal dock
  // gives 13 by 4. The two places must change together.
  AWidth = 4;
  AHeight = 4;
  if (FCurrentDock->AllowDrag()) {
    if (FCurrentDock->IsVertical()) {
      AHeight += DockedHandleSize(true);
    } else {
      AWidth += DockedHandleSize(false);
    }
  }
}

int TTBCustomDockableWindow::GetNonClientWidth() {
  int W = 0, H = 0;
  CalcNCSizes(W, H);
  return W;
}

int TTBCustomDockableWindow::GetNonClientHeight() {
  int W = 0, H = 0;
  CalcNCSizes(W, H);
  return H;
}

// The given size is that of this window; if it floats, the frame around it is resized to match.
void TTBCustomDockableWindow::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (TTBFloatingWindowParent* Frame = FloatingParent(); Frame && !ComponentState().Contains(csDesigning)) {
    // Adds the difference to the client size, so the frame's border stays as it is: a frame 108
    // wide with a client width of 100 becomes 158 for a new width of 150. The frame keeps its
    // position, and the window sits at its client origin.
    Frame->SetBounds(Frame->Left(), Frame->Top(), Frame->Width() + AWidth - Frame->ClientWidth(),
                     Frame->Height() + AHeight - Frame->ClientHeight());
    ALeft = 0;
    ATop = 0;
  }
  // Derived classes may adjust the size through SizeChanging, but sizes from the layout, which
  // holds the positioning lock, pass unchanged.
  if (FPositioningLock == 0 && (AWidth != Width() || AHeight != Height())) {
    SizeChanging(AWidth, AHeight);
  }
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Shifts the frame into the work area without changing its size and remembers the result as the
// floating position. It does nothing for a window that is not floating.
void TTBCustomDockableWindow::MoveOnScreen(bool OnlyIfFullyOffscreen) {
  TTBFloatingWindowParent* Frame = FloatingParent();
  if (!Frame) {
    return;
  }
  TRect R = Frame->BoundsRect();
  const TRect M = Screen->WorkAreaRect();
  // Edges that merely touch do not count as meeting, because right and bottom lie outside a
  // rectangle.
  const bool Meets = R.Left < M.Right && M.Left < R.Right && R.Top < M.Bottom && M.Top < R.Bottom;
  if (OnlyIfFullyOffscreen && Meets) {
    return;
  }
  auto Shift = [&R](int DX, int DY) { R = Rect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY); };
  // Right and bottom are corrected before left and top, so the top left corner wins for a frame
  // larger than the area. With a work area from 0 to 1000, a frame from 100 to 1300 first moves to
  // -200 and then to 0, and its right part stays outside.
  if (R.Right > M.Right) {
    Shift(M.Right - R.Right, 0);
  }
  if (R.Bottom > M.Bottom) {
    Shift(0, M.Bottom - R.Bottom);
  }
  if (R.Left < M.Left) {
    Shift(M.Left - R.Left, 0);
  }
  if (R.Top < M.Top) {
    Shift(0, M.Top - R.Top);
  }
  FFloatingPosition = Point(R.Left, R.Top);
  Frame->SetBounds(R.Left, R.Top, R.Width(), R.Height());
}

// ---- Showing and events ----

bool TTBCustomDockableWindow::GetShowingState() {
  if (FHideCount > 0 || !Visible()) {
    return false;
  }
  if (!FloatingParent()) {
    return Showing();
  }
  if (ComponentState().Contains(csDesigning)) {
    return true;
  }
  if (FFloatingMode == fmOnTopOfParentForm) {
    TCustomForm* Form = FloatingParent()->ParentForm();
    // A minimised form still has Visible set, so IsIconic has to be asked as well.
    if (!Form || !Form->HandleAllocated() || !Form->Visible() || IsIconic(Form->Handle())) {
      return false;
    }
  }
  return !(HideWhenInactive && !ApplicationIsActive());
}

// Brings the caption state, the frame's owner, the topmost flag and finally the showing of a
// floating window up to date; repeated calls find nothing to change in the first three.
void TTBCustomDockableWindow::UpdateVisibility() {
  // A floating window that stays up while the application is inactive shows that with an inactive caption.
  const bool Inactive =
      !ComponentState().Contains(csDesigning) && FFloating && !HideWhenInactive && !ApplicationIsActive();
  if (Inactive != FInactiveCaption) {
    FInactiveCaption = Inactive;
    if (TTBFloatingWindowParent* Frame = FloatingParent()) {
      Frame->RedrawNCArea(TTBToolWindowNCRedrawWhat{twrdBorder, twrdCaption, twrdCloseButton});
    }
  }
  if (TTBFloatingWindowParent* Frame = FloatingParent()) {
    const bool Show = GetShowingState();
    if (Show && Frame->HandleAllocated() && !ComponentState().Contains(csDesigning)) {
      // The frame belongs to its form (or, on top of all forms, to the application) for Z order and minimising.
      TCustomForm* Form = Frame->ParentForm();
      const HWND Owner = FFloatingMode == fmOnTopOfAllForms ? Application->Handle()
                         : Form && Form->HandleAllocated()  ? Form->Handle()
                                                            : HWND(0);
      if (static_cast<HWND>(GetWindowLongPtr(Frame->Handle(), GWLP_HWNDPARENT)) != Owner) {
        SetWindowLongPtr(Frame->Handle(), GWLP_HWNDPARENT, static_cast<LONG_PTR>(Owner));
      }
      UpdateTopmostFlag();
    }
    // Comes after owner and topmost flag, so that the frame appears at its right depth instead of
    // jumping there.
    Frame->SetShouldShow(Show);
  }
}

// A window above all forms is topmost as long as it is enabled. One above its form copies the
// owner's flag, since a topmost form would otherwise not have its bars in the same band. The flag
// is set just when it differs, and without activating the frame.
void TTBCustomDockableWindow::UpdateTopmostFlag() {
  TTBFloatingWindowParent* Frame = FloatingParent();
  if (!Frame || !Frame->HandleAllocated()) {
    return;
  }
  const HWND Owner = static_cast<HWND>(GetWindowLongPtr(Frame->Handle(), GWLP_HWNDPARENT));
  const bool Wanted = FFloatingMode == fmOnTopOfAllForms
                          ? IsWindowEnabled(Handle()) != FALSE
                          : Owner && (GetWindowLong(Owner, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_TOPMOST)) != 0;
  const bool Is = (GetWindowLong(Frame->Handle(), GWL_EXSTYLE) & static_cast<LONG>(WS_EX_TOPMOST)) != 0;
  if (Wanted != Is) {
    SetWindowPos(Frame->Handle(), Wanted ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// Raises OnMove unless the window is loading or SetParent holds the lock, under which intermediate
// positions would be reported.
void TTBCustomDockableWindow::Moved() {
  if (!ComponentState().Contains(csLoading) && FMoveEventLock == 0 && OnMove) {
    OnMove(this);
  }
}

bool TTBCustomDockableWindow::IsMovable() const {
  return (FDocked && FCurrentDock->AllowDrag()) || FFloating;
}

// Switches between docked and undocked. An undocked window prefers the dock it remembers and falls
// back on its default dock; with neither, nothing happens.
void TTBCustomDockableWindow::DoubleClick() {
  if (!FDocked) {
    if (FLastDock) {
      SetParent(FLastDock);
    } else if (FDefaultDock) {
      // Set before the parent changes, so that the layout this sets off already uses them.
      FDockRow = 0;
      FDockPos = -8;
      SetParent(FDefaultDock);
    }
  } else if (DockMode == dmCanFloat) {
    SetFloating(true);
    // The remembered position may lie outside the present screen; a frame that still shows in part
    // stays where it is.
    MoveOnScreen(true);
  }
}

// Hides the window and does not free it, so it can be shown again. OnCloseQuery may clear
// CanClose, and then neither the hiding nor OnClose takes place.
void TTBCustomDockableWindow::Close() {
  bool CanClose = true;
  if (OnCloseQuery) {
    OnCloseQuery(this, CanClose);
  }
  if (CanClose) {
    Hide();
    if (OnClose) {
      OnClose(this);
    }
  }
}

namespace {

// Left and top belong to the rectangle, right and bottom do not, so a point on the border of two
// adjoining controls falls into one of them.
bool Contains(const TRect& R, TPoint P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

}  // namespace

// Tells MouseDown whether a press hit a child control. Hidden children and those
// ChildControlTransparent reports are passed over, so the window can be dragged by them.
bool TTBCustomDockableWindow::ControlExistsAtPos(TPoint P) {
  for (int I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    if (C->Visible() && !ChildControlTransparent(C) && Contains(C->BoundsRect(), P)) {
      return true;
    }
  }
  return false;
}

bool TTBCustomDockableWindow::DockBackgroundShown() const {
  return FDocked && FCurrentDock && FCurrentDock->BackgroundOnToolbars() && FCurrentDock->UsingBackground();
}

void TTBCustomDockableWindow::PaintAfterMove() {
  if (!HandleAllocated()) {
    return;
  }
  // Frame and client are drawn off screen and copied in one go, so the moved pattern shows without flicker; when
  // all of the client area waits for a repaint anyway, invalidating is enough.
  TRect Client;
  GetClientRect(Handle(), &Client);
  TRect Pending;
  // GetUpdateRect returns zero when nothing is pending; then, or when the pending area leaves part
  // of the client uncovered, the window is drawn at once.
  if (!GetUpdateRect(Handle(), &Pending, FALSE) || Pending.Left > Client.Left || Pending.Top > Client.Top ||
      Pending.Right < Client.Right || Pending.Bottom < Client.Bottom) {
    RedrawNCArea();
    if (Client.Right > Client.Left && Client.Bottom > Client.Top) {
      HDC DC = GetDC(Handle());
      HDC Mem = CreateCompatibleDC(DC);
      HBITMAP Bmp = CreateCompatibleBitmap(DC, Client.Right, Client.Bottom);
      HGDIOBJ Old = SelectObject(Mem, Bmp);
      // The background must come before the contents; both go into the memory context because it
      // is passed as WParam.
      Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(Mem), 0);
      Perform(WM_PAINT, reinterpret_cast<WPARAM>(Mem), 0);
      BitBlt(DC, 0, 0, Client.Right, Client.Bottom, Mem, 0, 0, SRCCOPY);
      // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
      // first.
      SelectObject(Mem, Old);
      DeleteObject(Bmp);
      DeleteDC(Mem);
      ReleaseDC(Handle(), DC);
    }
    // The client area is up to date now; left invalid, it would be painted a second time by the
    // next WM_PAINT.
    ValidateRect(Handle(), nullptr);
  } else {
    RedrawWindow(Handle(), nullptr, 0, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
  }
}

void TTBCustomDockableWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  // A press starts a move just on free space of a window that can be moved; the base class has
  // already seen the event in any case.
  if (Button != mbLeft || !IsMovable() || ControlExistsAtPos(Point(X, Y))) {
    return;
  }
  if (Shift.Contains(ssDouble)) {
    DoubleClick();
  } else {
    BeginMoving(X, Y);
    // Completes the press for the base class once BeginMoving returns, at a point outside the
    // client area so that it does not count as a release over the window.
    MouseUp(mbLeft, TShiftState{}, -1, -1);
  }
}

// Null and forms already listed are ignored. The free notification makes Notification call
// RemoveDockForm, so no freed form stays in the list.
void TTBCustomDockableWindow::AddDockForm(TCustomForm* Form) {
  if (Form && std::find(FDockForms.begin(), FDockForms.end(), Form) == FDockForms.end()) {
    FDockForms.push_back(Form);
    Form->FreeNotification(this);
  }
}

void TTBCustomDockableWindow::RemoveDockForm(TCustomForm* Form) {
  FDockForms.erase(std::remove(FDockForms.begin(), FDockForms.end(), Form), FDockForms.end());
}

void TTBCustomDockableWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: {
      inherited::Dispatch(Message);
      // Without a dock the client area fills the whole window, in line with the zero sizes from
      // CalcNCSizes.
      if (!FDocked) {
        return;
      }
      TRect* R = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                                : reinterpret_cast<TRect*>(Message.LParam);
      if (R) {
        const int Handle = FCurrentDock->AllowDrag() ? DockedHandleSize(FCurrentDock->IsVertical()) : 0;
        const bool Vertical = FCurrentDock->IsVertical();
        // For a window of 200 by 26 in a horizontal dock with a 9 pixel handle, the client area
        // runs from (11, 2) to (198, 24), that is 187 by 22, which is 13 and 4 less, as
        // CalcNCSizes says. The max calls below keep a tiny window from getting crossed edges.
        R->Left += 2 + (Vertical ? 0 : Handle);
        R->Top += 2 + (Vertical ? Handle : 0);
        R->Right = std::max(R->Left, R->Right - 2);
        R->Bottom = std::max(R->Top, R->Bottom - 2);
      }
      return;
    }
    case WM_MOVE:
      inherited::Dispatch(Message);
      if (DockBackgroundShown()) {
        PaintAfterMove();  // the dock's pattern is anchored to the dock's parent, so it shifts under the window
      }
      Moved();
      return;
    case WM_ERASEBKGND:
      if (Message.WParam != 0 && HandleAllocated() && DockBackgroundShown()) {
        TRect R;
        GetClientRect(Handle(), &R);
        FCurrentDock->DrawBackgroundFor(this, reinterpret_cast<HDC>(Message.WParam), R, true);
        // Marks the background as drawn, so the system does not erase it in the window's colour.
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    case WM_NCHITTEST:
    case WM_NCPAINT:
    case WM_PRINT:
    case WM_PRINTCLIENT:
    case WM_NCMOUSEMOVE:
    case WM_NCMOUSELEAVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONUP:
    // Everything about the frame is decided in DispatchNonClient; the base class is not called
    // from here for these messages.
    case WM_SETCURSOR: DispatchNonClient(Message); return;
    case CM_MOUSELEAVE:
    case WM_MOUSEMOVE:
      // A mouse over the client area, or gone from the window, is no longer over the frame, so a
      // highlight there has to end.
      CancelNCHover();
      inherited::Dispatch(Message);
      return;
    case WM_ENABLE:
      inherited::Dispatch(Message);
      if (FFloatingMode == fmOnTopOfAllForms) {
        UpdateTopmostFlag();  // a window disabled by a modal dialog leaves the topmost band
      }
      return;
    case CM_COLORCHANGED:
      RedrawNCArea();
      inherited::Dispatch(Message);
      return;
    case CM_VISIBLECHANGED:
      if (FDocked && !ComponentState().Contains(csDesigning)) {
        // The dock hears of it before the base class and OnVisibleChanged, so a handler finds the
        // dock's list already updated. While designing, a hidden window keeps its place in the
        // layout and the dock is not told.
        FCurrentDock->ToolbarVisibilityChanged(this, false);
      }
      inherited::Dispatch(Message);
      UpdateVisibility();
      if (OnVisibleChanged) {
        OnVisibleChanged(this);
      }
      return;
    case CM_TEXTCHANGED:
      inherited::Dispatch(Message);
      if (TTBFloatingWindowParent* Frame = FloatingParent()) {
        // Copied after the base class has handled the change; the frame's title shows the window's
        // caption.
        Frame->SetCaption(Caption());
      }
      return;
    default:
      inherited::Dispatch(Message);
  }
}
