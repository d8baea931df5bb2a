// Docks: row layout of the dockable windows along a form's edge, bound lines and key relays.
#include "toolbars/Tb2dock.h"

#include "platform/win/WinGdi.h"
#include "toolbars/Tb2background.h"
#include "toolbars/Tb2common.h"
#include "toolbars/Tb2dockable.h"
#include "toolbars/Tbskins.h"

#include <algorithm>
#include <sstream>

// Keeps track of the windows that sit in a dock or remember it, paints the dock's frame and
// background, and passes messages on to floating bars. FDockList holds the registered windows,
// FVisibleList those that take part in the layout; changes to the second arrange the rows and then
// raise OnInsertRemoveBar. Most property setters end in ArrangeToolbars or InvalidateBackgrounds,
// and BeginUpdate and EndUpdate bracket a series of changes so that the rows are laid out once.
// Native messages enter through Dispatch, which reserves and paints the bound lines and draws the
// background.
Z_IMPLEMENT_CLASS_PUBLISHED(TTBDock, TCustomControl, TTBDock::Publish)

void TTBDock::Publish(TMetaClass& Meta) {
  TPublisher<TTBDock> P(Meta);
  // The defaults given here repeat the field initialisers of the class, so the two must change
  // together.
  P.Property("Position", &TTBDock::Position, &TTBDock::SetPosition).Default(dpTop);
  P.Property("AllowDrag", &TTBDock::AllowDrag, &TTBDock::SetAllowDrag).Default(true);
  P.Property("Background", &TTBDock::Background, &TTBDock::SetBackground);
  P.Property("BackgroundOnToolbars", &TTBDock::BackgroundOnToolbars, &TTBDock::SetBackgroundOnToolbars).Default(true);
  P.Property("BoundLines", &TTBDock::BoundLines, &TTBDock::SetBoundLines).Default(TTBDockBoundLines{});
  P.Property("FixAlign", &TTBDock::FixAlign, &TTBDock::SetFixAlign).Default(false);
  P.Property("LimitToOneRow", &TTBDock::LimitToOneRow, &TTBDock::SetLimitToOneRow).Default(false);
  P.Property("OnInsertRemoveBar", &TTBDock::OnInsertRemoveBar, &TTBDock::OnInsertRemoveBar);
  P.Property("OnRequestDock", &TTBDock::OnRequestDock, &TTBDock::OnRequestDock);
}

// Floating is tested first, so a floating window gets dtFloating whatever dock is passed; a null
// dock then means a window that lies directly on a form.
TTBDockType TBGetDockTypeOf(const TTBDock* Control, bool Floating) {
  if (Floating) {
    return dtFloating;
  }
  if (!Control) {
    return dtNotDocked;
  }
  return Control->IsVertical() ? dtLeftRight : dtTopBottom;
}

TTBDock::TTBDock(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle.Exclude(csCaptureMouse);
  ControlStyle.Exclude(csClickEvents);
  ControlStyle.Exclude(csOpaque);
  ControlStyle.Include(csAcceptsControls);
  ControlStyle.Include(csMenuEvents);
  SetColor(clBtnFace);
  // Matches the initial dpTop. SetPosition returns early for an unchanged value, so it would not
  // set the alignment of a new dock.
  SetAlign(alTop);
}

void TTBDock::BeforeDestruction() {
  // Windows still listed forget this dock before it goes (they hear it through the free notification too).
  inherited::BeforeDestruction();
  FDockList.clear();
  FVisibleList.clear();
  if (FBackground) {
    // The background outlives the dock, as it is not owned; left registered, it would call
    // BackgroundChanged on a destroyed object.
    FBackground->UnregisterChanges(TBMethod<&TTBDock::BackgroundChanged>(this));
    FBackground->RemoveFreeNotification(this);
    FBackground = nullptr;
  }
}

// Refuses nesting before anything has changed, so a failed call leaves the old parent in place. A
// null parent passes, which lets the dock be taken off its form.
void TTBDock::SetParent(TWinControl* AParent) {
  if (AParent && (AParent->Is<TTBCustomDockableWindow>() || AParent->Is<TTBDock>())) {
    throw EInvalidOperation("A TTBDock control cannot be placed inside a tool window or another TTBDock");
  }
  inherited::SetParent(AParent);
}

void TTBDock::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  if (!ComponentState().Contains(csDesigning)) {
    // With these class styles every size change would repaint the whole dock; without them just
    // the newly uncovered part is invalidated.
    Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
  }
}

// Changes the edge of an empty dock. Child controls block it because they were laid out for the
// old direction, and IsVertical turns rows into columns.
void TTBDock::SetPosition(TTBDockPosition Value) {
  if (Value == FPosition) {
    return;
  }
  if (ControlCount() > 0) {
    throw EInvalidOperation("Cannot change Position of a TTBDock if it already contains controls");
  }
  FPosition = Value;
  // Indexed by the enum's value, so the order must follow TTBDockPosition: dpLeft is 2 and picks
  // alLeft.
  static const TAlign Aligns[] = {alTop, alBottom, alLeft, alRight};
  SetAlign(Aligns[Value]);
}

void TTBDock::SetAllowDrag(bool Value) {
  if (Value == FAllowDrag) {
    return;
  }
  FAllowDrag = Value;
  // The drag handle is part of a docked window's frame, so each window recalculates its frame
  // before the rows are laid out with the new sizes. The child controls are walked rather than
  // FDockList, which may also hold windows that float and just remember this dock.
  for (int I = 0; I < ControlCount(); ++I) {
    if (auto* W = dynamic_cast<TTBCustomDockableWindow*>(Controls(I))) {
      W->RecalcNCArea();
    }
  }
  ArrangeToolbars();
}

void TTBDock::SetBoundLines(TTBDockBoundLines Value) {
  if (Value == FBoundLines) {
    return;
  }
  FBoundLines = Value;
  // One pixel for each line: left and right together give a non-client width of 2, top alone a
  // non-client height of 1. The WM_NCCALCSIZE branch of Dispatch must take off the same amounts.
  FNonClientWidth = (Value.Contains(blLeft) ? 1 : 0) + (Value.Contains(blRight) ? 1 : 0);
  FNonClientHeight = (Value.Contains(blTop) ? 1 : 0) + (Value.Contains(blBottom) ? 1 : 0);
  if (HandleAllocated()) {
    // The size stays the same, so the system would not ask for the client area again by itself;
    // SWP_FRAMECHANGED makes it send WM_NCCALCSIZE.
    SetWindowPos(Handle(), 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  }
  ArrangeToolbars();
}

void TTBDock::SetFixAlign(bool Value) {
  if (Value != FFixAlign) {
    FFixAlign = Value;
    ArrangeToolbars();
  }
}

// Nested updates count down, and the outermost one runs the layout if a request was put off
// meanwhile. A call without a matching BeginUpdate does nothing, as the count stops at zero.
void TTBDock::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FArrangeNeeded) {
    ArrangeToolbars();
  }
}

void TTBDock::Resize() {
  inherited::Resize();
  ArrangeToolbars();
}

void TTBDock::Loaded() {
  inherited::Loaded();
  ArrangeToolbars();
}

// Clears each reference this dock may hold to a component that is going away. The lists and
// pointers are compared by address alone, so the dying object is not called.
void TTBDock::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    auto Drop = [AComponent](std::vector<TTBCustomDockableWindow*>& L) {
      L.erase(std::remove(L.begin(), L.end(), AComponent), L.end());
    };
    Drop(FDockList);
    Drop(FVisibleList);
    if (DragWindow == AComponent) {
      DragWindow = nullptr;
    }
    if (FBackground && AComponent == FBackground) {
      // Dropped without calling into it: it may be partly destroyed already.
      FBackground = nullptr;
      InvalidateBackgrounds();
    }
  }
}

// ---- Background ----

void TTBDock::SetBackground(TTBBasicBackground* Value) {
  if (Value == FBackground) {
    return;
  }
  // The old background is released before the new one is stored, so at no time can two backgrounds
  // report changes to this dock.
  if (FBackground) {
    FBackground->UnregisterChanges(TBMethod<&TTBDock::BackgroundChanged>(this));
    FBackground->RemoveFreeNotification(this);
  }
  FBackground = Value;
  if (FBackground) {
    // The free notification brings the background's removal to Notification, which clears the
    // pointer; the registration brings changes of its picture.
    FBackground->FreeNotification(this);
    FBackground->RegisterChanges(TBMethod<&TTBDock::BackgroundChanged>(this));
  }
  InvalidateBackgrounds();
}

void TTBDock::SetBackgroundOnToolbars(bool Value) {
  if (Value != FBackgroundOnToolbars) {
    FBackgroundOnToolbars = Value;
    InvalidateBackgrounds();
  }
}

void TTBDock::BackgroundChanged(TObject* /*Sender*/) { InvalidateBackgrounds(); }

bool TTBDock::UsingBackground() { return FBackground && FBackground->UsingBackground(); }

// Uses FBackground without a test, so a caller must have seen UsingBackground return true first,
// as DrawBackgroundFor does.
void TTBDock::DrawBackground(HDC DC, const TRect& DrawRect) { FBackground->Draw(DC, DrawRect); }

// Finds where the pattern's anchor lies in the coordinates of DC by taking both origins in screen
// coordinates and subtracting them. Nothing is drawn without a usable background or a native
// window.
void TTBDock::DrawBackgroundFor(TWinControl* Control, HDC DC, const TRect& Area, bool Client) {
  if (!UsingBackground() || !Control->HandleAllocated()) {
    return;
  }
  TPoint Origin{0, 0};
  if (Client) {
    ::ClientToScreen(Control->Handle(), &Origin);
  } else {
    TRect WR;
    // A non-client context starts at the window's outer corner, not at its client area, so the
    // origin is the window rectangle's corner.
    GetWindowRect(Control->Handle(), &WR);
    Origin = Point(WR.Left, WR.Top);
  }
  // The pattern starts at the client origin of the dock's parent (of the dock itself when it has none).
  TPoint Anchor{0, 0};
  TWinControl* AnchorControl = Parent() && Parent()->HandleAllocated() ? Parent() : this;
  if (AnchorControl->HandleAllocated()) {
    ::ClientToScreen(AnchorControl->Handle(), &Anchor);
  }
  // The clipping to Area is confined to this call; the saved state gives the caller its own clip
  // region back.
  const int Saved = SaveDC(DC);
  IntersectClipRect(DC, Area.Left, Area.Top, Area.Right, Area.Bottom);
  // With the anchor at screen (100, 50) and the control's origin at (130, 80), the pattern starts
  // at (-30, -30), and the clip region hides what lies before Area. If the anchor lies right of or
  // below the area's corner, min falls back to that corner so that the whole area is still
  // covered.
  DrawBackground(DC, Rect(std::min(Anchor.X - Origin.X, Area.Left), std::min(Anchor.Y - Origin.Y, Area.Top),
                          Area.Right, Area.Bottom));
  RestoreDC(DC, Saved);
}

void TTBDock::InvalidateBackgrounds() {
  if (HandleAllocated()) {
    InvalidateRect(Handle(), nullptr, TRUE);
  }
  for (TTBCustomDockableWindow* W : FVisibleList) {
    if (W->HandleAllocated()) {
      // RDW_FRAME is needed because the windows' frames may show the pattern as well; plain
      // invalidation would reach their client areas alone.
      RedrawWindow(W->Handle(), nullptr, 0, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
    }
  }
}

// Registers or forgets a window; adding one twice or removing an unlisted one leaves the list as
// it is. The visible list is then brought up to date from the window's parent and visibility, not
// from this list, so a window that is about to leave must also be removed with ForceRemove while
// the dock is still its parent.
void TTBDock::ChangeDockList(bool Insert, TTBCustomDockableWindow* Bar) {
  auto It = std::find(FDockList.begin(), FDockList.end(), Bar);
  if (Insert) {
    if (It == FDockList.end()) {
      FDockList.push_back(Bar);
      Bar->FreeNotification(this);
    }
  } else if (It != FDockList.end()) {
    FDockList.erase(It);
  }
  ToolbarVisibilityChanged(Bar, false);
}

// Being listed is not enough, since a floating window can stay in FDockList. While designing, a
// hidden window counts as visible so that it can still be laid out.
bool TTBDock::ToolbarVisibleOnDock(TTBCustomDockableWindow* AToolbar) const {
  return AToolbar->Parent() == this &&
         (AToolbar->Visible() || AToolbar->ComponentState().Contains(csDesigning));
}

bool TTBDock::HasVisibleToolbars() const {
  return std::any_of(FDockList.begin(), FDockList.end(),
                     [this](TTBCustomDockableWindow* W) { return ToolbarVisibleOnDock(W); });
}

// Compares what should be with what FVisibleList holds and returns if they agree, so repeated
// calls neither arrange again nor raise the event twice.
void TTBDock::ToolbarVisibilityChanged(TTBCustomDockableWindow* Bar, bool ForceRemove) {
  auto It = std::find(FVisibleList.begin(), FVisibleList.end(), Bar);
  const bool Want = !ForceRemove && ToolbarVisibleOnDock(Bar);
  const bool Has = It != FVisibleList.end();
  if (Want == Has) {
    return;
  }
  if (Want) {
    FVisibleList.push_back(Bar);
  } else {
    FVisibleList.erase(It);
  }
  // The layout is requested before the event, so a handler sees the rows already adjusted unless
  // an update is holding the layout back.
  ArrangeToolbars();
  if (OnInsertRemoveBar) {
    OnInsertRemoveBar(this, Want, Bar);
  }
}

// Looks at all registered windows, hidden ones and those that just remember this dock included. An
// empty list gives -1, so the result plus one is a usable new row in that case too.
int TTBDock::GetHighestRow(bool HighestEffective) const {
  int Result = -1;
  for (TTBCustomDockableWindow* W : FDockList) {
    Result = std::max(Result, HighestEffective ? W->EffectiveDockRow() : W->DockRow());
  }
  return Result;
}

int TTBDock::GetCurrentRowSize(int Row, bool& AFullSize) const {
  AFullSize = false;
  // A window not yet placed by the layout has effective row -1; without this test such windows
  // would be measured as if they shared a row.
  if (Row < 0) {
    return 0;
  }
  int Result = 0;
  for (TTBCustomDockableWindow* W : FDockList) {
    if (W->EffectiveDockRow() == Row && ToolbarVisibleOnDock(W)) {
      AFullSize = W->FullSize();
      Result = std::max(Result, IsVertical() ? W->Width() : W->Height());
    }
  }
  return Result;
}

// Asks the windows for the thickness they need instead of measuring their present bounds, as
// GetCurrentRowSize does. Leaving one window out tells what the row would need without it; a row
// with no other visible window gives 0.
int TTBDock::GetMinRowSize(int Row, TTBCustomDockableWindow* ExcludeControl) const {
  int Result = 0;
  if (Row < 0) {
    return 0;
  }
  for (TTBCustomDockableWindow* W : FDockList) {
    if (W != ExcludeControl && ToolbarVisibleOnDock(W) && W->EffectiveDockRow() == Row) {
      Result = std::max(Result, W->RowThickness());
    }
  }
  return Result;
}

// Adds up row sizes until the sum passes the coordinate. With two rows of 26 pixels, 30 gives row
// 1, because 26 is not above 30 but 52 is; 60 lies beyond both and gives row 2, a new one. Rows
// without visible windows have size 0 and are skipped.
int TTBDock::GetDesignModeRowOf(int XY) const {
  const int Highest = GetHighestRow(true);
  int Sum = 0;
  for (int R = 0; R <= Highest + 1; ++R) {
    bool Full = false;
    const int S = GetCurrentRowSize(R, Full);
    if (S > 0) {
      Sum += S;
      if (Sum > XY) {
        return R;
      }
    }
  }
  return Highest + 1;
}

// Makes the places the layout worked out the requested ones. The fields are written directly
// because SetDockRow and SetDockPos would each start another layout in the middle of the loop.
void TTBDock::CommitPositions() {
  for (TTBCustomDockableWindow* W : FVisibleList) {
    W->FDockRow = W->FEffectiveDockRow;
    W->FDockPos = W->FEffectiveDockPos;
  }
}

// Resizes while the edge that touches the form's border stays put. A bottom dock with top 400 and
// height 30 that grows to 56 moves its top to 374, so its lower edge stays at 430. Other
// alignments leave the bounds alone.
void TTBDock::ChangeWidthHeight(int NewWidth, int NewHeight) {
  switch (Align()) {
    case alTop: case alLeft: case alNone:
      SetBounds(Left(), Top(), NewWidth, NewHeight);
      break;
    case alBottom:
      SetBounds(Left(), Top() + Height() - NewHeight, NewWidth, NewHeight);
      break;
    case alRight:
      SetBounds(Left() + Width() - NewWidth, Top(), NewWidth, NewHeight);
      break;
    default:
      break;
  }
}

std::string TTBDock::DebugDump() const {
  // Sorting a copy leaves FVisibleList in its own order; the stable sort keeps that order for
  // windows with equal row and position.
  std::vector<TTBCustomDockableWindow*> L(FVisibleList);
  std::stable_sort(L.begin(), L.end(), [](TTBCustomDockableWindow* A, TTBCustomDockableWindow* B) {
    return A->EffectiveDockRow() != B->EffectiveDockRow() ? A->EffectiveDockRow() < B->EffectiveDockRow()
                                                          : A->EffectiveDockPos() < B->EffectiveDockPos();
  });
  std::ostringstream S;
  for (TTBCustomDockableWindow* W : L) {
    S << (S.tellp() > 0 ? " " : "") << W->EffectiveDockRow() << ":" << W->Name() << "@" << W->Left() << ","
      << W->Top() << "+" << W->Width() << "x" << W->Height();
  }
  return S.str();
}

// Offers the message to the floating, showing and enabled bars registered here until one sets a
// nonzero result, which is then returned; 0 means that none took it.
LRESULT TTBDock::RelayMsgToFloatingBars(TMessage& Message) {
  // Runs over a copy, since a bar that handles the message may dock or undock and so change
  // FDockList during the loop.
  for (TTBCustomDockableWindow* W : std::vector<TTBCustomDockableWindow*>(FDockList)) {
    if (W->ControlStyle.Contains(csMenuEvents) && W->Floating() && W->Showing() && W->Enabled()) {
      W->Dispatch(Message);
      if (Message.Result != 0) {
        return Message.Result;
      }
    }
  }
  return 0;
}

void TTBDock::DrawNCArea(bool DrawToDC, HDC ADC, HRGN Clip) {
  if (FBoundLines.Empty() || !HandleAllocated()) {
    return;
  }
  // A dock without visible windows shows no lines at run time; while designing they stay, so that
  // the empty dock can be seen.
  if (!HasVisibleToolbars() && !ComponentState().Contains(csDesigning)) {
    return;
  }
  // A context fetched here is released at the end, while one handed in stays with the caller. Both
  // use window coordinates, so (0, 0) is the outer corner.
  HDC DC = DrawToDC ? ADC : GetWindowDC(Handle());
  if (!DrawToDC && Clip) {
    SelectNCUpdateRgn(Handle(), DC, Clip);
  }
  const int Saved = SaveDC(DC);
  RECT WR;
  GetWindowRect(Handle(), &WR);
  const int W = WR.Right - WR.Left;
  const int H = WR.Bottom - WR.Top;
  auto Fill = [DC](const TRect& R, TColor C) {
    if (R.Right > R.Left && R.Bottom > R.Top) {
      TBFillSolid(DC, R, ColorToRGB(C));
    }
  };
  // The order of the fills decides the corners: the highlight lines come last and cover the bottom
  // left, bottom right and top right pixels, which leaves the top left one in shadow colour if all
  // four lines are set.
  if (FBoundLines.Contains(blTop)) {
    Fill(Rect(0, 0, W, 1), clBtnShadow);
  }
  if (FBoundLines.Contains(blLeft)) {
    Fill(Rect(0, 0, 1, H), clBtnShadow);
  }
  if (FBoundLines.Contains(blBottom)) {
    Fill(Rect(0, H - 1, W, H), clBtnHighlight);
  }
  if (FBoundLines.Contains(blRight)) {
    Fill(Rect(W - 1, 0, W, H), clBtnHighlight);
  }
  // Between the lines and the client area (a dock whose client area is smaller than its frame leaves such a
  // strip): the dock's own colour.
  const TRect Inside = Rect(FBoundLines.Contains(blLeft) ? 1 : 0, FBoundLines.Contains(blTop) ? 1 : 0,
                            W - (FBoundLines.Contains(blRight) ? 1 : 0), H - (FBoundLines.Contains(blBottom) ? 1 : 0));
  TPoint Origin{0, 0};
  ::ClientToScreen(Handle(), &Origin);
  TRect CR;
  GetClientRect(Handle(), &CR);
  const int CX = Origin.X - WR.Left;
  const int CY = Origin.Y - WR.Top;
  // The client area in window coordinates, cut to the space inside the lines. A 200 by 30 dock
  // with top and bottom lines has Inside from (0, 1) to (200, 29) and a client area of the same
  // extent, so nothing remains to be filled.
  CR = Rect(std::max(CX, Inside.Left), std::max(CY, Inside.Top), std::min(CX + CR.Right, Inside.Right),
            std::min(CY + CR.Bottom, Inside.Bottom));
  const bool ClientEmpty = CR.Right <= CR.Left || CR.Bottom <= CR.Top;
  if (ClientEmpty || CR.Left != Inside.Left || CR.Top != Inside.Top || CR.Right != Inside.Right ||
      CR.Bottom != Inside.Bottom) {
    if (!ClientEmpty) {
      // Keeps the fill off the client area, which paints itself. An empty client area excludes
      // nothing, and all of Inside is filled.
      ExcludeClipRect(DC, CR.Left, CR.Top, CR.Right, CR.Bottom);
    }
    Fill(Inside, Color());
  }
  RestoreDC(DC, Saved);
  if (!DrawToDC) {
    ReleaseDC(Handle(), DC);
  }
}

namespace {

// Lets HandleWMPrint draw the frame into its own context; AppData carries the dock that Dispatch
// passes along with this function.
void PrintDockFrame(HWND Wnd, HDC DC, LPARAM AppData) {
  (void)Wnd;
  reinterpret_cast<TTBDock*>(AppData)->DrawNCArea(true, DC, 0);
}

}  // namespace

// Handles the messages that concern the frame, the background and the relays and hands the rest to
// the base class.
void TTBDock::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: {
      inherited::Dispatch(Message);
      // With a nonzero WParam the message carries a NCCALCSIZE_PARAMS whose first rectangle is the
      // proposed window; otherwise LParam points at the rectangle itself.
      RECT* R = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                               : reinterpret_cast<RECT*>(Message.LParam);
      if (R) {
        R->Top += FBoundLines.Contains(blTop) ? 1 : 0;
        R->Bottom -= FBoundLines.Contains(blBottom) ? 1 : 0;
        R->Left += FBoundLines.Contains(blLeft) ? 1 : 0;
        R->Right -= FBoundLines.Contains(blRight) ? 1 : 0;
        // A dock thinner than its lines would otherwise get a client area with its edges crossed.
        R->Right = std::max(R->Right, R->Left);
        R->Bottom = std::max(R->Bottom, R->Top);
      }
      return;
    }
    case WM_NCPAINT:
      inherited::Dispatch(Message);
      // A WParam of 1 stands for the whole frame, not for a region handle, so it must not be used
      // as one.
      DrawNCArea(false, 0, Message.WParam > 1 ? reinterpret_cast<HRGN>(Message.WParam) : 0);
      return;
    case WM_PRINT: HandleWMPrint(Handle(), Message, &PrintDockFrame, reinterpret_cast<LPARAM>(this)); return;
    case WM_PRINTCLIENT: HandleWMPrintClient(this, Message); return;
    case WM_ERASEBKGND:
      if (Message.WParam != 0 && HandleAllocated() && UsingBackground()) {
        TRect R;
        GetClientRect(Handle(), &R);
        DrawBackgroundFor(this, reinterpret_cast<HDC>(Message.WParam), R, true);
        // Tells the system that the background is drawn, so it is not erased again in the window's
        // colour.
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    case WM_MOVE:
      inherited::Dispatch(Message);
      if (UsingBackground()) {
        InvalidateBackgrounds();  // the pattern is anchored to the parent, so it moves under the dock
      }
      return;
    case CM_SYSCOLORCHANGE:
      inherited::Dispatch(Message);
      if (FBackground) {
        FBackground->SysColorChanged();
      }
      // Skinned windows mix their colours from the system's: they take the new ones.
      for (TTBCustomDockableWindow* W : FVisibleList) {
        if (TTBBaseSkin* S = W->Skin()) {
          S->CalculateColorSet();
        }
      }
      return;
    case WM_SYSCOMMAND:
      // The result comes from the bars alone; the base class does not see this message.
      Message.Result = RelayMsgToFloatingBars(Message);
      return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
      // Floating bars get the key first; the dock's own children are asked when none of them took
      // it.
      if (RelayMsgToFloatingBars(Message) == 0) {
        inherited::Dispatch(Message);
      }
      return;
    default:
      inherited::Dispatch(Message);
  }
}
