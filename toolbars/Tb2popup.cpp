// Popup windows: construction, placement beside their opener on the monitor, frame, scroll arrows; popup menus.
#include "toolbars/Tb2popup.h"

#include "platform/controls/Forms.h"
#include "platform/controls/Hints.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinGdi.h"
#include "platform/win/Desktop.h"
#include "platform/win/SystemParams.h"
#include "toolbars/Tb2common.h"
#include "toolbars/Tb2imagelist.h"
#include "toolbars/Tbskins.h"

#include <algorithm>

// Creates, places, frames and shows popup windows, and runs popup menus on top of them.
// TBCreatePopup lets the item's popup events run, builds a window with its view, lays the view out
// to get a size, fits that size beside the opener on its monitor, registers the window with the
// parent view and shows it. The window then paints its frame, background and arrows from its
// messages, and keeps separate shadow windows in step with its own visibility. TBPopupItem adds a
// modal loop and carries out the chosen action after the window is gone. The frame size and the
// side used last are shared state, rewritten by each TBCreatePopup call.
Z_IMPLEMENT_CLASS(TTBPopupView, TTBView)
Z_IMPLEMENT_CLASS(TTBPopupWindow, TCustomControl)
Z_IMPLEMENT_CLASS(TTBPopupMenu, TPopupMenu)

namespace {

// Frame thickness of the popup created last, 3 without a skin. TBCreatePopup sets it before it
// builds the window, so TBPopupNCSize is already right for code that runs during construction.
int PopupNCSize = 3;
// The side the latest popup took. It starts at tbpOther for each popup and changes only when the
// placement leaves the usual side.
thread_local TTBPopupPosition LastPopupPosition = tbpOther;
constexpr int ScrollArrowBand = 19;

// Right and bottom edges are exclusive, so rectangles that merely touch do not overlap: a popup
// starting at row 24 is clear of a button that ends at 24.
bool Overlaps(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

// How many of the view's shown viewers lie wholly inside R (screen coordinates).
int Coverage(TTBView* View, const TRect& R) {
  int N = 0;
  for (int I = 0; I < View->ViewerCount(); ++I) {
    TTBItemViewer* V = View->Viewers(I);
    if (!V->Show()) {
      continue;
    }
    // Viewer bounds are client coordinates and must be moved to the screen before they are
    // compared with R.
    const TPoint TL = View->Window()->ClientToScreen(Point(V->BoundsRect().Left, V->BoundsRect().Top));
    const TRect B = Rect(TL.X, TL.Y, TL.X + V->BoundsRect().Width(), TL.Y + V->BoundsRect().Height());
    N += B.Left >= R.Left && B.Right <= R.Right && B.Top >= R.Top && B.Bottom <= R.Bottom ? 1 : 0;
  }
  return N;
}

}  // namespace

int TBPopupNCSize() { return PopupNCSize; }
TTBPopupPosition TBLastPopupPosition() { return LastPopupPosition; }

TFont* TTBPopupView::GetFont() { return Window() ? Window()->Font() : ToolbarFont(); }

namespace {

bool SkinActive(TTBBaseSkin* S) { return S && S->SkinType() != tbsDisabled; }

// The look of a popup: its opener's when that has one, else its item's, else the default skin when that is one
// of the two skinned looks.
TTBBaseSkin* PopupSkin(TTBView* ParentView, TTBCustomItem* Item) {
  if (ParentView && SkinActive(ParentView->Skin())) {
    return ParentView->Skin();
  }
  if (SkinActive(Item->Skin())) {
    return Item->Skin();
  }
  TTBBaseSkin* D = DefaultSkin;
  return D && (D->SkinType() == tbsOfficeXP || D->SkinType() == tbsWindowsXP) ? D : nullptr;
}

bool MenuAnimationOn() {
  BOOL On = FALSE;
  return SystemParametersInfo(SPI_GETMENUANIMATION, 0, &On, 0) && On;
}

}  // namespace

TTBPopupWindow::TTBPopupWindow(TComponent* AOwner, TTBView* AParentView, TTBCustomItem* AItem, bool ACustomizing)
    : TCustomControl(AOwner) {
  // The flag is set directly because ShowPopup shows the window itself with SetWindowPos, without
  // activating it.
  FVisible = false;
  SetColor(clMenu);
  SetShowHint(true);
  // A press on the popup must not capture the mouse for this one window, since the pointer may
  // move on to other popups before the release.
  ControlStyle.Exclude(csCaptureMouse);
  FSkin = PopupSkin(AParentView, AItem);
  Font()->Assign(AParentView ? AParentView->GetFont() : ToolbarFont());
  FView = new TTBPopupView(this, AParentView, AItem, this, false, ACustomizing, false);
  FView->AfterConstruction();
  FView->SetSkin(FSkin);
  // Index 0 is the right strip, 1 the bottom strip and 2 the opener button's own piece.
  // ShowShadows relies on this order.
  if (FSkin && FSkin->Options().Contains(tboShadow)) {
    for (int I = 0; I < 2; ++I) {
      FShadows[I] = std::make_unique<TShadow>(FSkin->ShadowStyle() == sOfficeXP, I == 0);
      FShadows[I]->AfterConstruction();
      FShadows[I]->ShadowStyle = FSkin->ShadowStyle();
      // Each strip fades in at its start; the bottom one also rounds off the corner below the right one.
      FShadows[I]->Corner1 = true;
      FShadows[I]->Corner2 = I == 1;
    }
    if (FSkin->SkinType() == tbsOfficeXP && AParentView && AParentView->IsToolbar()) {
      // The button that opened the popup looks joined to it, so the two cast one shadow: the button's own piece
      // runs beside it, across the toolbar's rows.
      const bool Vertical = AParentView->Orientation() != tbvoVertical;
      FShadows[2] = std::make_unique<TShadow>(true, Vertical);
      FShadows[2]->AfterConstruction();
      FShadows[2]->ShadowStyle = FSkin->ShadowStyle();
      FShadows[2]->Corner1 = true;
      FShadows[2]->Corner2 = !Vertical;
    }
  }
  if (FSkin) {
    SetColor(static_cast<TColor>(FSkin->RGBColor(cPopup)));
    // The popup fills its whole client area itself when skinned, so nothing behind it needs
    // painting first.
    ControlStyle.Include(csOpaque);
    ControlStyle.Include(csFixedWidth);
    ControlStyle.Include(csFixedHeight);
  } else if (AParentView) {
    TTBViewStyle S = FView->Style();
    TTBViewState St = FView->State();
    if (AParentView->Style().Contains(vsUseHiddenAccels)) {
      S.Include(vsUseHiddenAccels);
    }
    if (AParentView->State().Contains(vsShowAccels)) {
      St.Include(vsShowAccels);
    }
    FView->SetStyle(S);
    FView->SetState(St);
  }
}

void TTBPopupWindow::BeforeDestruction() {
  // The order matters: the animation and the timers need the window handle, and child popups point
  // back to this view, so all of them end before the inherited teardown starts.
  if (HandleAllocated()) {
    TBEndAnimation(Handle());
  }
  if (FView) {
    FView->CloseChildPopups();
    FView->StopAllTimers();
  }
  for (auto& S : FShadows) {
    S.reset();
  }
  inherited::BeforeDestruction();
}

void TTBPopupWindow::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // A popup must reach beyond its opener's window, so it becomes a top-level window instead of a
  // child.
  Params.Style = (Params.Style & ~(WS_CHILD | 0x00030000)) | WS_POPUP;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  // Windows may keep the screen contents under the popup and restore them on closing, which spares
  // the windows below a repaint.
  Params.WindowClass.style |= CS_SAVEBITS;
  if (FSkin) {
    Params.WindowClass.style |= CS_VREDRAW;
  }
  Params.WndParent = 0;
}

void TTBPopupWindow::ShowPopup() {
  // Visibility and selection are read before anything is shown. A popup that opens with a line
  // already selected appears at once, without animation.
  const bool Animate = !IsWindowVisible(Handle()) && !FView->Selected() &&
                       !(FView->ParentView() && FView->ParentView()->State().Contains(vsNoAnimation)) &&
                       MenuAnimationOn();
  BOOL Fade = FALSE;
  if (Animate) {
    SystemParametersInfo(SPI_GETMENUFADE, 0, &Fade, 0);
  }
  FVisible = true;
  // A slide needs a direction; if there is none and fading is off, the popup is shown directly.
  if (Animate && (Fade || !FAnimationDirection.Empty())) {
    // The window is only placed here, without SWP_SHOWWINDOW, because the animation reveals it.
    // Its shadows follow when WM_TB2K_ANIMATIONENDED arrives.
    SetWindowPos(Handle(), HWND_TOPMOST, Left(), Top(), Width(), Height(), SWP_NOACTIVATE);
    TBStartAnimation(Handle(), 150, Fade != FALSE, FAnimationDirection);
    return;
  }
  SetWindowPos(Handle(), HWND_TOPMOST, Left(), Top(), Width(), Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
  ShowShadows();
}

void TTBPopupWindow::ShowShadows() {
  if (!FShadows[0] || !IsWindowVisible(Handle())) {
    return;
  }
  const TRect R = BoundsRect();
  // The right strip leaves its first four rows alone, so its shade starts four pixels below the popup's top; the
  // bottom strip starts four pixels right of the left edge and runs on under the right strip's end.
  const TRect Places[2] = {Rect(R.Right, R.Top, R.Right + 4, R.Bottom),
                           Rect(R.Left + 4, R.Bottom, R.Right + 4, R.Bottom + 4)};
  for (int I = 0; I < 3; ++I) {
    TShadow* S = FShadows[I].get();
    TRect Place = I < 2 ? Places[I] : TRect{};
    // Strips already on screen are skipped, so calling this again is harmless. The button's strip
    // is also skipped when ButtonShadowPlace finds no room for it.
    if (!S || IsWindowVisible(S->Handle()) || (I == 2 && !ButtonShadowPlace(Place))) {
      continue;
    }
    S->SetBounds(Place.Left, Place.Top, Place.Width(), Place.Height());
    S->Prepare();
    // The bounds were set just before, so this call only raises and shows the strip, without
    // taking the focus.
    SetWindowPos(S->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
}

// Beside the button where it stands out of the popup: right of a horizontal toolbar's button above a wider popup,
// below a vertical toolbar's button left of a taller one. Other placements leave the popup's own shadows alone.
bool TTBPopupWindow::ButtonShadowPlace(TRect& Place) const {
  const TTBView* P = FView->ParentView();
  if (RectEmpty(FOpenerRect) || !P || !FView->ParentItem() || FView->ParentItem()->Tag() == 1234567890) {
    return false;
  }
  const TRect R = BoundsRect();
  const TRect& B = FOpenerRect;
  if (P->Orientation() != tbvoVertical) {
    if (FOpenerPosition == tbpTop || B.Right + 4 > R.Right || R.Top <= B.Top) {
      return false;
    }
    // For a button at (100, 2) to (123, 24) and a popup whose top is 22, the strip covers columns
    // 123 to 127 and rows 2 to 22. The popup must reach at least to column 127, or the strip would
    // stick out beyond it.
    Place = Rect(B.Right, B.Top, B.Right + 4, R.Top);
    return true;
  }
  if (FOpenerPosition != tbpRight || B.Bottom + 4 > R.Bottom || R.Left <= B.Left + 4) {
    return false;
  }
  Place = Rect(B.Left + 4, B.Bottom, R.Left, B.Bottom + 4);
  return true;
}

void TTBPopupWindow::HideShadows() {
  for (auto& S : FShadows) {
    // Asking for Handle would create a window, so strips that were never shown are left alone.
    if (S && S->HandleAllocated()) {
      ShowWindow(S->Handle(), SW_HIDE);
      S->UnPrepare();
    }
  }
}

void TTBPopupWindow::Paint() {
  // The lines are drawn first, so that the arrows end up on top of them.
  FView->DrawSubitems(Canvas());
  PaintScrollArrows();
}

void TTBPopupWindow::PaintScrollArrows() {
  auto Triangle = [this](int Top, bool Up) {
    const int CX = ClientWidth() / 2;
    const int CY = Top + ScrollArrowBand / 2;
    Canvas()->Brush()->SetColor(clMenuText);
    Canvas()->Pen()->SetColor(clMenuText);
    for (int Row = 0; Row < 3; ++Row) {
      // The narrowest row comes first. With Top 0, CY is 9: the up arrow widens downwards over
      // rows 8, 9 and 10, the down arrow upwards from row 10 to row 8.
      const int Y = Up ? CY - 1 + Row : CY + 1 - Row;
      Canvas()->FillRect(Rect(CX - Row - 1, Y, CX + Row + 1, Y + 1));  // 2, 4 and 6 pixels across
    }
  };
  if (FView->ShowUpArrow()) {
    Triangle(0, true);
  }
  if (FView->ShowDownArrow()) {
    Triangle(ClientHeight() - ScrollArrowBand, false);
  }
}

void TTBPopupWindow::DrawNCArea(HDC DC) {
  // Coordinates start at the window's own corner, not at the client area, to suit a window device
  // context. WM_NCPAINT and printing both draw through this method.
  TRect R = Rect(0, 0, Width(), Height());
  auto Frame = [DC](TRect Rc, COLORREF C) { TBFrameSolid(DC, Rc, C); };
  auto Line = [DC](int X1, int Y1, int X2, int Y2, COLORREF C) { TBFillSolid(DC, Rect(X1, Y1, X2, Y2), C); };
  TTBBaseSkin* S = FSkin;
  // A popup without a skin, or with the native look, borrows its opener's frame if that has
  // another active skin. Otherwise S is null and the system's menu frame is drawn.
  if (!S || S->SkinType() == tbsNativeXP) {
    TTBView* P = FView->ParentView();
    S = P && SkinActive(P->Skin()) && P->Skin()->SkinType() != tbsNativeXP ? P->Skin() : nullptr;
  }
  if (!S) {
    // Both branches fill three pixels, the unskinned frame size: three single rings when menus are
    // flat, else a two pixel raised edge, which BF_ADJUST takes off R, and one ring inside it.
    if (AreFlatMenusEnabled()) {
      Frame(R, ColorToRGB(clBtnShadow));
      GrowRect(R, -1, -1);
      Frame(R, ColorToRGB(Color()));
      GrowRect(R, -1, -1);
      Frame(R, ColorToRGB(Color()));
    } else {
      DrawEdge(DC, &R, EDGE_RAISED, BF_RECT | BF_ADJUST);
      Frame(R, ColorToRGB(clBtnFace));
    }
    return;
  }
  if (S->SkinType() == tbsOfficeXP) {
    Line(R.Left, R.Top + 1, R.Right, R.Top + 2, S->RGBColor(cPopup));
    Line(R.Left, R.Bottom - 3, R.Right, R.Bottom - 2, S->RGBColor(cPopup));
    // The border comes after the two lines, because they run the full width and would otherwise
    // cut through its sides.
    Frame(R, S->RGBColor(cBorder));
    TTBView* P = FView->ParentView();
    if (P && P->IsToolbar() && !RectEmpty(FOpenerRect) && FView->ParentItem() &&
        FView->ParentItem()->Tag() != 1234567890) {
      // The stretch of border the popup shares with its button takes the button's colour.
      const TRect B = Rect(FOpenerRect.Left - Left(), FOpenerRect.Top - Top(), FOpenerRect.Right - Left(),
                           FOpenerRect.Bottom - Top());
      const COLORREF C = S->RGBColor(cImageList);
      const bool Vertical = P->Orientation() == tbvoVertical;
      if (!Vertical) {
        const int Y = FOpenerPosition == tbpTop ? R.Bottom - 1 : R.Top;
        // One pixel is left at both ends so that the corners keep the border colour. With the
        // popup at 100 and the button from 100 to 123, the coloured stretch runs from 1 to 22.
        Line(std::max(R.Left + 1, B.Left + 1), Y, std::min(R.Right - 1, B.Right - 1), Y + 1, C);
      } else {
        const int X = FOpenerPosition == tbpRight ? R.Left : R.Right - 1;
        Line(X, std::max(R.Top + 1, B.Top + 1), X + 1, std::min(R.Bottom - 1, B.Bottom - 1), C);
      }
    }
    return;
  }
  Frame(R, S->RGBColor(cBorder));
  GrowRect(R, -1, -1);
  Frame(R, S->RGBColor(cPopup));
  GrowRect(R, -1, -1);
  Frame(R, S->RGBColor(cPopup));
}

bool TTBPopupWindow::EraseSkinnedBackground(HDC DC) {
  // False hands the erasing to the inherited handler; unskinned popups and the toolbar's chevron
  // popup take this way.
  if (!FSkin || FView->ChevronParentView()) {
    return false;
  }
  const TTBSkins Look = FSkin->SkinType();
  const TRect Client = ClientRect();
  if (FSkin->PopupStyle() != tbpsDefault && Look != tbsDisabled && Look != tbsNativeXP) {
    FillGradient(DC, Client, static_cast<TColor>(FSkin->RGBColor(cPopupGradStart)),
                 static_cast<TColor>(FSkin->RGBColor(cPopupGradEnd)),
                 FSkin->PopupStyle() == tbpsGradVert ? tbgTopBottom : tbgLeftRight);
  } else {
    TBFillSolid(DC, Client, ColorToRGB(Color()));
  }
  if (Look != tbsOfficeXP && Look != tbsWindowsXP) {
    return true;
  }
  // The image column runs from the left edge to the image margin of the first shown line.
  TTBItemViewer* First = nullptr;
  for (int I = 0; I < FView->ViewerCount() && !First; ++I) {
    if (FView->Viewers(I)->Show()) {
      First = FView->Viewers(I);
    }
  }
  if (!First) {
    return true;
  }
  // The column goes over the fill just made, so it has to come second. A popup with no shown line
  // has no margin to measure and keeps the plain fill.
  const TRect Column = Rect(Client.Left, Client.Top, Client.Left + GetImgListMargin(First), Client.Bottom);
  if (FSkin->ImgBackStyle() != tbimsDefault) {
    FillGradient(DC, Column, static_cast<TColor>(FSkin->RGBColor(cImgGradStart)),
                 static_cast<TColor>(FSkin->RGBColor(cImgGradEnd)),
                 FSkin->ImgBackStyle() == tbimsGradVert ? tbgTopBottom : tbgLeftRight);
  } else if (Look == tbsOfficeXP) {
    TBFillSolid(DC, Column, FSkin->RGBColor(cImageList));
  }
  return true;
}

void TTBPopupWindow::PrintNCArea(HWND, HDC DC, LPARAM AppData) {
  // The callback has no object of its own; WM_PRINT passes the window along as AppData.
  reinterpret_cast<TTBPopupWindow*>(AppData)->DrawNCArea(DC);
}

void TTBPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CLOSE:
      return;  // a popup is not closed by the system command
    case CM_HINTSHOW:
      // The hint is the selected line's, for as long as the mouse stays on that line.
      if (Message.LParam) {
        auto& Info = *reinterpret_cast<THintInfo*>(Message.LParam);
        // With no line selected the text stays empty. Otherwise CursorRect ties the hint to the
        // line's bounds, so moving to another line asks for a new one.
        Info.HintStr.clear();
        if (TTBItemViewer* V = FView->Selected()) {
          Info.HintStr = V->Item()->GetHintText();
          Info.CursorRect = V->BoundsRect();
        }
      }
      Message.Result = 0;
      return;
    case WM_NCCALCSIZE: {
      // Windows passes a parameter block when WParam is nonzero and a bare rectangle otherwise; in
      // both cases the first rectangle becomes the client area.
      TRect* R = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                                : reinterpret_cast<TRect*>(Message.LParam);
      const int N = FSkin ? FSkin->GetPopupNCSize() : 3;
      // The Office XP frame is one pixel thinner at the sides than at top and bottom: with N = 3
      // it takes 2 pixels left and right.
      const int Side = FSkin && FSkin->SkinType() == tbsOfficeXP ? N - 1 : N;
      if (R) {
        *R = Rect(R->Left + Side, R->Top + N, std::max(R->Left + Side, R->Right - Side),
                  std::max(R->Top + N, R->Bottom - N));
      }
      Message.Result = 0;
      return;
    }
    case WM_NCPAINT: {
      HDC DC = GetWindowDC(Handle());
      DrawNCArea(DC);
      ReleaseDC(Handle(), DC);
      return;
    }
    case WM_PRINT: HandleWMPrint(Handle(), Message, &PrintNCArea, reinterpret_cast<LPARAM>(this)); return;
    case WM_PRINTCLIENT: HandleWMPrintClient(this, Message); return;
    case WM_PAINT:
      if (HandleAllocated()) {
        // A request to paint or erase ends a running animation first, so that the two do not draw
        // over each other.
        TBEndAnimation(Handle());
      }
      inherited::Dispatch(Message);
      return;
    case WM_ERASEBKGND:
      if (HandleAllocated()) {
        TBEndAnimation(Handle());
      }
      if (!EraseSkinnedBackground(reinterpret_cast<HDC>(Message.WParam))) {
        inherited::Dispatch(Message);
      }
      // A nonzero result tells Windows that the background is done.
      Message.Result = 1;
      return;
    case WM_TB2K_STEPANIMATION: TBStepAnimation(Message); return;
    case WM_TB2K_ANIMATIONENDED: ShowShadows(); return;
    case WM_WINDOWPOSCHANGED:
      // The shadows are windows of their own and would stay on screen if they were not hidden
      // together with the popup.
      if (reinterpret_cast<WINDOWPOS*>(Message.LParam)->flags & SWP_HIDEWINDOW) {
        TBEndAnimation(Handle());
        HideShadows();
      }
      inherited::Dispatch(Message);
      return;
    case WM_DESTROY:
      TBEndAnimation(Handle());
      // The timers belong to the window handle, so they are stopped while it still exists.
      FView->StopAllTimers();
      inherited::Dispatch(Message);
      return;
    default:
      inherited::Dispatch(Message);
  }
}

TTBPopupWindow* TBCreatePopup(TTBCustomItem* Item, TTBView* ParentView, TTBItemViewer* ParentViewer,
                              bool PositionAsSubmenu, bool SelectFirstItem, bool Customizing, TPoint Pt,
                              TTBPopupAlignment Alignment) {
  LastPopupPosition = tbpOther;
  TTBBaseSkin* Skin = PopupSkin(ParentView, Item);
  PopupNCSize = Skin ? Skin->GetPopupNCSize() : 3;
  TTBCustomItem* Source = Item->LinkSubitems() ? Item->LinkSubitems() : Item;
  if (Source != Item) {
    // The popup events run before the window is built, so a handler can still change the items
    // that the view will show. With linked items their real owner is told first, then the item
    // that was opened.
    Source->DoPopup(Item, true);
  }
  Item->DoPopup(Item, false);
  TTBView* ChevronParent = nullptr;
  if (ParentView && Item == ParentView->GetChevronItem()) {
    ChevronParent = ParentView;
  }
  const bool Opposite = ParentView && ParentView->State().Contains(vsOppositePopup);
  // For the chevron the view is built on the toolbar's own item, since the hidden buttons belong
  // to that and not to the chevron item. The window has no owner, so somebody must free it
  // explicitly.
  auto* Window = new TTBPopupWindow(nullptr, ParentView, ChevronParent ? ParentView->ParentItem() : Item,
                                    Customizing);
  // The window is the caller's once it shows; until then a failure frees it.
  TScopeGuard Free([Window] { delete Window; });
  Window->AfterConstruction();
  TTBPopupView* View = Window->View();
  if (ChevronParent) {
    View->SetChevronParentView(ChevronParent);
    View->SetIsToolbar(true);
    if (ChevronParent->Style().Contains(vsAlwaysShowHints)) {
      View->SetStyle(View->Style() + TTBViewStyle{vsAlwaysShowHints});
    }
    if (!SkinActive(Window->Skin())) {
      // Without a skin the list of hidden buttons looks like the toolbar they come from.
      View->SetBackgroundColor(clBtnFace);
      Window->SetColor(clBtnFace);
    }
  }
  TRect R;
  TRect M;
  if (ParentView) {
    // The opener's bounds are read next, so pending layout must be finished first. A caller that
    // gives ParentView must give ParentViewer too.
    ParentView->ValidatePositions();
    const TRect B = ParentViewer->BoundsRect();
    const TPoint TL = ParentView->Window()->ClientToScreen(Point(B.Left, B.Top));
    R = Rect(TL.X, TL.Y, TL.X + B.Width(), TL.Y + B.Height());
    // A submenu stays on the monitor of its parent view. Only when that view has none recorded is
    // the monitor looked up from the opener's place.
    M = ParentView->MonitorRect();
    if (M.Right <= M.Left || M.Bottom <= M.Top) {
      M = GetRectOfMonitorContainingRect(R, true);
    }
  } else {
    R = Rect(Pt.X, Pt.Y, Pt.X, Pt.Y);
    M = GetRectOfMonitorContainingPoint(Pt, true);
  }
  View->SetMonitorRect(M);
  const int N = PopupNCSize;
  // Hidden buttons wrap into rows within the monitor's width, while an ordinary popup is limited
  // in height. The frame is taken off both ways: 1040 rows with N = 3 leave 1034.
  if (ChevronParent) {
    View->SetWrapOffset(M.Width() - 2 * N);
  } else {
    View->SetMaxHeight(M.Height() - 2 * N);
  }
  // Selecting comes before showing, because ShowPopup looks at the selection to decide about
  // animation.
  if (SelectFirstItem) {
    View->SetSelected(View->FirstSelectable());
  }
  const TPoint Client = View->UpdatePositions();
  const int W = Client.X + 2 * N;
  const int H = Client.Y + 2 * N;
  const bool ParentVertical = ParentView && ParentView->Orientation() == tbvoVertical;
  int X = 0;
  int Y = 0;
  if (!ParentView) {
    X = Pt.X - (Alignment == tbpaRight ? W : Alignment == tbpaCenter ? W / 2 : 0);
    Y = Pt.Y;
  } else if (PositionAsSubmenu) {
    // The submenu overlaps its parent by one frame width, and starts one frame higher so that its
    // first line is level with the opener.
    X = R.Right - N;
    Y = R.Top - N;
  } else if (ChevronParent) {
    X = ParentVertical ? R.Left - W : R.Right - W;
    Y = ParentVertical ? R.Top : R.Bottom;
  } else if (ParentVertical) {
    X = R.Left - W;
    Y = R.Top;
  } else {
    // A nonzero value is the system setting for menus aligned to the right edge of their opener.
    X = GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0 ? R.Right - W : R.Left;
    Y = R.Bottom;
  }
  // Vertical fit: above the opener when there is no room below.
  if (Y + H > M.Bottom && !ParentVertical) {
    // Going up, a submenu ends one frame below its opener, so that its last line is level with it;
    // other popups end at the opener's top.
    const int Above = (PositionAsSubmenu ? R.Bottom + N : R.Top) - H;
    if (Above >= M.Top) {
      Y = Above;
      LastPopupPosition = tbpTop;
    }
  }
  // The bottom is fitted first and the top last, so the first line stays visible even if the popup
  // is too tall. With M.Bottom 1000 and H 300, a Y of 800 becomes 700.
  Y = std::max(M.Top, std::min(Y, M.Bottom - H));
  TTBViewState NewState = View->State();
  if (PositionAsSubmenu) {
    bool Opp = Opposite;
    for (int Pass = 0; Pass < 2; ++Pass) {
      int TryX = R.Right - N;
      // With M.Right 1000, an opener from 700 to 900, N = 3 and W = 200, the right side would end
      // at 1097, so X becomes 700 + 3 - 200 = 503.
      if (Opp || TryX + W > M.Right) {
        TryX = (ParentView ? R.Left + N : R.Left) - W;
        // A cascade already running left turns back once the left side is full. The second pass
        // accepts what it finds, and the limit below keeps it on the monitor.
        if (Opposite && Pass == 0 && TryX < M.Left) {
          Opp = false;  // no room on the left any more: try the right once more
          continue;
        }
        // The state is handed on, so popups opened from this one try the left side first.
        NewState.Include(vsOppositePopup);
      }
      X = TryX;
      break;
    }
    X = std::max(X, M.Left);
  } else {
    if (Alignment == tbpaRight && !ParentView && X < M.Left) {
      // A right-aligned menu that would leave the monitor on the left opens to the right of its
      // point instead.
      X += W;
    }
    if (X + W > M.Right) {
      // A left-aligned menu without a parent flips to the other side of its point; the others are
      // pushed back against the monitor's edge.
      X = (ParentView || Alignment != tbpaLeft) ? M.Right - W : X - W;
    }
    X = std::max(X, M.Left);
    if (ParentView) {
      TRect Here = Rect(X, Y, X + W, Y + H);
      if (ParentVertical) {
        if (R.Right + W <= M.Right) {
          const TRect Right = Rect(R.Right, Y, R.Right + W, Y + H);
          // So far the popup is left of the toolbar. The right side wins if it hides fewer of the
          // toolbar's buttons, or if fitting to the monitor has pushed the popup over its opener.
          if (Coverage(ParentView, Right) < Coverage(ParentView, Here) || Overlaps(Here, R)) {
            X = R.Right;
            LastPopupPosition = tbpRight;
            Here = Right;
          }
          if (Overlaps(Here, R)) {
            Y = std::max(M.Top, R.Bottom + H > M.Bottom ? R.Top - H : R.Bottom);
          }
        }
      } else if (R.Top - H >= M.Top) {
        const TRect Up = Rect(X, R.Top - H, X + W, R.Top);
        // The same choice for a horizontal toolbar, between below and above, and only when the
        // space above is high enough.
        if (Coverage(ParentView, Up) < Coverage(ParentView, Here) || Overlaps(Here, R)) {
          Y = R.Top - H;
          LastPopupPosition = tbpTop;
          Here = Up;
        }
        if (Overlaps(Here, R)) {
          // If both places cover the opener, the popup moves beside it, to the right if it fits
          // there and else to the left.
          X = std::max(M.Left, R.Right + W > M.Right ? R.Left - W : R.Right);
        }
      }
    }
  }
  const bool Overlap = SkinActive(DefaultSkin) && DefaultSkin->Options().Contains(tboPopupOverlap);
  TTBBaseSkin* ParentSkin = ParentView ? ParentView->ActiveSkin() : nullptr;
  if (ParentView && !ParentSkin) {
    if (!Overlap) {
      X += 3;
      Y += 2;
    }
  } else if (ParentSkin && !ParentSkin->Options().Contains(tboPopupOverlap) && PositionAsSubmenu &&
             !ParentView->IsToolbar() && !ChevronParent) {
    X += 2;
    Y += 2;
  }
  TTBAnimationDirection Dir;
  if (PositionAsSubmenu) {
    // The centres are compared because a submenu overlaps its opener, so its edges would not tell
    // the side.
    Dir.Include(X + W / 2 < (R.Left + R.Right) / 2 ? tbadLeft : tbadRight);
  } else {
    // Both axes may apply, or neither if the popup lies over its opener; the direction is then
    // empty. It has to be worked out before the joining shift below, after which a popup directly
    // under its button would no longer count as below it.
    if (Y + H <= R.Top) {
      Dir.Include(tbadUp);
    } else if (Y >= R.Bottom) {
      Dir.Include(tbadDown);
    }
    if (X + W <= R.Left) {
      Dir.Include(tbadLeft);
    } else if (X >= R.Right) {
      Dir.Include(tbadRight);
    }
  }
  Window->SetAnimationDirection(Dir);
  // An Office XP popup overlaps its toolbar button so that the two look joined.
  if (ParentSkin && ParentSkin->SkinType() == tbsOfficeXP && ParentView->IsToolbar()) {
    if (ParentVertical) {
      // The two pixel shift goes towards the button, so its sign depends on the side that was
      // chosen.
      X += LastPopupPosition == tbpRight ? -2 : 2;
    } else {
      Y += LastPopupPosition == tbpTop ? 2 : -2;
    }
  }
  NewState.Include(vsDrawInOrder);
  View->SetState(NewState);
  Window->SetBounds(X, Y, W, H);
  if (ParentView && ParentView->IsToolbar() && !ChevronParent) {
    // The frame and the button's shadow are drawn from this, so it must be set before the window
    // is shown.
    Window->SetOpener(R, LastPopupPosition);
  }
  if (ParentView) {
    // From here on the parent view knows its open child, and can close it or keep its opener
    // selected.
    ParentView->SetOpenViewer(Window, View, ParentViewer);
    if (ParentView->IsToolbar()) {
      ParentView->Invalidate(ParentViewer);
      // The button is repainted at once in its opened look, instead of after the popup has
      // appeared.
      ParentView->Window()->Update();
    }
  }
  // The first popup of the process shows before its sound starts (loading the sound takes a while); later
  // ones start the sound first.
  static bool FirstPopup = true;
  const bool Sound = NeedToPlaySound("MenuPopup");
  if (Sound && !FirstPopup) {
    PlaySound("MenuPopup", 0, SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOSTOP);
  }
  Window->ShowPopup();
  if (Sound && FirstPopup) {
    // Painting is forced first, so that the popup is complete on screen while the sound loads.
    Window->Update();
    PlaySound("MenuPopup", 0, SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOSTOP);
  }
  FirstPopup = false;
  // Until this point an exception frees the window; now it belongs to the caller or to the code
  // that closes it.
  Free.Release();
  return Window;
}

TTBCustomItem* TBPopupItem(TTBCustomItem* Item, TPoint Pt, TTBPopupAlignment Alignment, bool TrackRightButton,
                           bool SelectFirstItem) {
  TTBPopupWindow* Window = TBCreatePopup(Item, nullptr, nullptr, false, SelectFirstItem, false, Pt, Alignment);
  TTBDoneActionData Done;
  {
    // The window is freed at the end of this block, even after an exception, so the chosen item's
    // action runs below with the menu already gone.
    TScopeGuard Free([Window] { delete Window; });
    TTBView* View = Window->View();
    View->SetState(View->State() + TTBViewState{vsIgnoreFirstMouseUp});
    View->RunMenuLoop(false, false, Done, TrackRightButton, SelectFirstItem);
  }
  ExecuteDoneAction(Done);
  // The result is null when the loop ended in another way than a click on an item.
  return Done.DoneAction == tbdaClickItem ? Done.ClickItem : nullptr;
}

TTBPopupMenu::TTBPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}

void TTBPopupMenu::AfterConstruction() {
  inherited::AfterConstruction();
  FItem = new TTBRootItem(this);
  FItem->AfterConstruction();
  // Every opening of the menu clicks its root (also when a toolbar's submenu shows the menu's items through a
  // link, and when a shortcut is looked up), and the menu's popup event follows from there.
  FItem->SetOnClick([this](TObject* Sender) { DoPopup(Sender == FItem ? static_cast<TObject*>(this) : Sender); });
  // Null stands for the default skin. The call must follow the creation of FItem, because SetSkin
  // passes the skin on to it.
  SetSkin(nullptr);
}

void TTBPopupMenu::BeforeDestruction() {
  if (FSkin && FSkin != static_cast<TTBBaseSkin*>(DefaultSkin)) {
    FSkin->RemoveFreeNotification(this);
  }
  inherited::BeforeDestruction();
}

void TTBPopupMenu::SetSkin(TTBBaseSkin* Value) {
  // The default skin is not watched for being freed, so a notification is added or removed only
  // for other skins. This also keeps null away from those calls, since null can only come from an
  // unset default.
  TTBBaseSkin* New = Value ? Value : static_cast<TTBBaseSkin*>(DefaultSkin);
  if (New == FSkin) {
    return;
  }
  if (FSkin && FSkin != static_cast<TTBBaseSkin*>(DefaultSkin)) {
    FSkin->RemoveFreeNotification(this);
  }
  FSkin = New;
  if (FSkin != static_cast<TTBBaseSkin*>(DefaultSkin)) {
    FSkin->FreeNotification(this);
  }
  FItem->SetSkin(FSkin);
}

void TTBPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && FSkin && AComponent == static_cast<TComponent*>(FSkin)) {
    // The pointer is cleared first, or SetSkin would call into the skin that is just being
    // destroyed.
    FSkin = nullptr;
    SetSkin(nullptr);  // a freed skin gives way to the default skin
  }
}

void TTBPopupMenu::Popup(int X, int Y) {
  const TTBPopupAlignment A = Alignment == paRight ? tbpaRight : Alignment == paCenter ? tbpaCenter : tbpaLeft;
  // The call returns only after the menu has closed and the chosen action has run. FLastChosen
  // becomes null if nothing was clicked.
  FLastChosen = TBPopupItem(FItem, Point(X, Y), A, TrackButton == tbRightButton, false);
}
