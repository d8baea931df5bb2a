// Item viewers: queries, events and measuring, and the view's drawing entry point.
#include "toolbars/Tb2itemviewer.h"

#include "platform/win/WinGdi.h"
#include "toolbars/Tb2toolbar.h"
#include "toolbars/Tb2view.h"
#include "toolbars/Tbskins.h"

#include <algorithm>

// Answers for one item within one view: which parts show, how large it is, what a mouse press or
// release means, and how its caption is drawn. The mouse handlers do not run commands; they record
// a done action and set Exit in the event data, and ExecuteDoneAction later acts on that record.
// Most answers depend on whether the item has toolbar or menu style, which comes from the view or
// from the item's options. TTBView::DrawItem prepares the canvas and then hands over to the
// viewer's Paint in item coordinates.
Z_IMPLEMENT_CLASS(TTBItemViewer, TObject)
Z_IMPLEMENT_CLASS(TTBSeparatorItemViewer, TTBItemViewer)
Z_IMPLEMENT_CLASS(TTBChevronItemViewer, TTBItemViewer)

namespace {

// False when the view has no active skin.
bool OfficeXPLook(TTBView* View) {
  TTBBaseSkin* S = View->ActiveSkin();
  return S && S->SkinType() == tbsOfficeXP;
}

}  // namespace

TTBItemViewer::TTBItemViewer(TTBView* AView, TTBCustomItem* AItem) : FItem(AItem), FView(AView) {}

std::string TTBItemViewer::GetCaptionText() {
  const std::string& C = FItem->Caption();
  // Drops the tab and the shortcut text after it, which GetShortCutText returns; without a tab the
  // whole caption is kept.
  return C.substr(0, C.find('\t'));
}

// At toolbar size an item with an image hides its caption unless the display mode asks for text.
// With image 3 and nbdmDefault the caption is hidden on a toolbar and shown in a menu.
// tboImageAboveCaption gives true in any case, even for an empty caption.
bool TTBItemViewer::CaptionShown() {
  if (!GetCaptionText().empty() &&
      (!IsToolbarSize() || FItem->ImageIndex() < 0 || FItem->DisplayMode() == nbdmTextOnly ||
       FItem->DisplayMode() == nbdmImageAndText)) {
    return true;
  }
  return FItem->EffectiveOptions().Contains(tboImageAboveCaption);
}

bool TTBItemViewer::ImageShown() {
  const TTBItemDisplayMode M = FItem->DisplayMode();
  return FItem->ImageIndex() >= 0 &&
         (M == nbdmDefault || M == nbdmImageAndText || (M == nbdmTextOnlyInMenus && IsToolbarStyle()));
}

// The item's own list wins. Otherwise the search goes from this view out through its parent views,
// trying CurParentItem before ParentItem at each, so the nearest submenu list is used. Null means
// no list was found, and callers must allow for it.
TCustomImageList* TTBItemViewer::GetImageList() {
  if (FItem->Images()) {
    return FItem->Images();
  }
  for (TTBView* V = FView; V; V = V->ParentView()) {
    if (V->CurParentItem() && V->CurParentItem()->SubMenuImages()) {
      return V->CurParentItem()->SubMenuImages();
    }
    if (V->ParentItem() && V->ParentItem()->SubMenuImages()) {
      return V->ParentItem()->SubMenuImages();
    }
  }
  return nullptr;
}

bool TTBItemViewer::IsRotated() {
  const TTBItemOptions O = FItem->EffectiveOptions();
  return FView->Orientation() == tbvoVertical && !O.Contains(tboNoRotation) && !O.Contains(tboImageAboveCaption);
}

// Size and style are separate options, so an item in a popup can take either one from the toolbar
// without the other.
bool TTBItemViewer::IsToolbarSize() {
  return FView->IsToolbar() || FItem->EffectiveOptions().Contains(tboToolbarSize);
}

bool TTBItemViewer::IsToolbarStyle() {
  return FView->IsToolbar() || FItem->EffectiveOptions().Contains(tboToolbarStyle);
}

// X is relative to the item's left edge. A plain item is all button and a plain submenu has no
// button part. A combo is split: 40 wide in toolbar style, X from 0 to 28 is the button and the
// last 11 pixels are the arrow.
bool TTBItemViewer::IsPtInButtonPart(int X, int Y) {
  (void)Y;
  if (!FItem->ItemStyle().Contains(tbisCombo)) {
    return !FItem->ItemStyle().Contains(tbisSubmenu);
  }
  const int ArrowWidth = IsToolbarStyle() ? 11 : GetSystemMetrics(SM_CXMENUCHECK);
  return X < FBoundsRect.Width() - ArrowWidth;
}

int TTBItemViewer::GetIndex() { return FView->IndexOf(this); }

// The result is relative to the item's rectangle, not the window. Without a window the point is
// taken as already being in the view's coordinates.
TPoint TTBItemViewer::ScreenToClient(TPoint P) {
  TPoint C = FView->Window() ? FView->Window()->ScreenToClient(P) : P;
  return TPoint{C.X - FBoundsRect.Left, C.Y - FBoundsRect.Top};
}

void TTBItemViewer::Entering() {
  if (FItem->OnSelect) {
    FItem->OnSelect(FItem, this, true);
  }
}

void TTBItemViewer::Leaving() {
  if (FItem->OnSelect) {
    FItem->OnSelect(FItem, this, false);
  }
}

// The pushed look in DrawItem depends on the capture, so the item has to be redrawn.
void TTBItemViewer::LosingCapture() { FView->Invalidate(this); }

void TTBItemViewer::KeyDown(WORD& Key, TShiftState Shift, TTBItemEventData& Data) {
  (void)Key;
  (void)Shift;
  (void)Data;
}

// A press on the button part only prepares a click, which MouseUp completes; a press on the
// submenu part opens the popup at once. A disabled item ends the loop only when it sits in toolbar
// style on the root view.
void TTBItemViewer::MouseDown(TShiftState Shift, int X, int Y, TTBItemEventData& Data) {
  if (!FItem->Enabled()) {
    if (IsToolbarStyle() && FView == Data.RootView) {
      Data.Exit = true;
    }
    return;
  }
  if (IsPtInButtonPart(X, Y)) {
    if (IsToolbarStyle()) {
      if (FView->GetParentToolbarView() == FView) {
        TBSetDropDownMenus(FView, false);
      }
      FView->CloseChildPopups();
      // MouseUp accepts a toolbar-style click only if the view had the capture, so a release
      // without this press does not click.
      FView->SetCapture();
      FView->Invalidate(this);
    }
    return;
  }
  TTBView* T = FView->GetParentToolbarView();
  // Read before the popup opens and the mode is set below. It tells a press on a toolbar already
  // in drop-down mode from the press that starts that mode.
  const bool WasDropDown = T == FView && FView->State().Contains(vsDropDownMenus);
  if (!FView->OpenChildPopup(false)) {
    return;
  }
  if (WasDropDown) {
    Data.MouseDownOnMenu = true;
  }
  if (T) {
    TBSetDropDownMenus(T, true);
  }
  if (Shift.Contains(ssDouble) && !FItem->ItemStyle().Contains(tbisCombo)) {
    // A double click on a submenu button chooses the submenu's default item.
    if (TTBView* Sub = FView->OpenViewerView()) {
      for (int I = 0; I < Sub->ViewerCount(); ++I) {
        TTBItemViewer* V = Sub->Viewers(I);
        TTBCustomItem* It = V->Item();
        if (V->Show() && It->EffectiveOptions().Contains(tboDefault) && It->ItemStyle().Contains(tbisSelectable) &&
            It->Enabled() && It->Visible()) {
          Sub->GivePriority(V);
          if (Data.DoneActionData) {
            Data.DoneActionData->DoneAction = tbdaClickItem;
            Data.DoneActionData->ClickItem = It;
            // Silent only when the item is chosen directly on a root view that is not a popup.
            Data.DoneActionData->Sound = Data.RootView != FView || Data.RootView->IsPopup();
          }
          Data.Exit = true;
          break;
        }
      }
    }
  }
}

void TTBItemViewer::MouseUp(int X, int Y, TTBItemEventData& Data) {
  // Must be read before CancelCapture gives the capture up.
  const bool HadCapture = FView->Capture();
  FView->CancelCapture();
  const bool RootToolbarLoop = Data.RootView == FView && !FView->IsPopup();
  // A release away from the selected item chooses nothing; on a root toolbar it also ends the
  // loop, while popups stay open.
  if (!(FView->Selected() == this && FView->MouseOverSelected())) {
    if (RootToolbarLoop) {
      Data.Exit = true;
    }
    return;
  }
  if (!FItem->Enabled() || FItem->ItemStyle().Contains(tbisClicksTransparent)) {
    return;
  }
  if (!FItem->ItemStyle().Contains(tbisSubmenu) || IsPtInButtonPart(X, Y)) {
    // In toolbar style the press must have started the capture. Menu items need none, so a button
    // pressed elsewhere can be released on them.
    if (IsToolbarStyle() && !HadCapture) {
      return;
    }
    FView->GivePriority(this);
    if (Data.DoneActionData) {
      Data.DoneActionData->DoneAction = tbdaClickItem;
      Data.DoneActionData->ClickItem = FItem;
      Data.DoneActionData->Sound = !RootToolbarLoop;
    }
    Data.Exit = true;
  } else if (RootToolbarLoop && Data.MouseDownOnMenu) {
    Data.Exit = true;  // a second click on an open menu button closes it
  }
}

// ---- Measuring --------------------------------------------------------------------------------------------------

void TTBItemViewer::CalcSize(TCanvas* Canvas, int& AWidth, int& AHeight) {
  // Toolbar style starts from a 6 pixel margin and adds caption, image and arrow. Without the
  // Office XP look, a 40 by 13 caption beside a 16 by 16 image gives a width of 6 + 40 + 6 + 17 =
  // 69 and a height of max(19, 22) = 22.
  const bool ToolbarStyle = IsToolbarStyle();
  const bool OfficeXP = OfficeXPLook(FView);
  HDC DC = Canvas->Handle();
  AWidth = ToolbarStyle ? 6 : 0;
  AHeight = ToolbarStyle ? 6 : 0;
  if (ToolbarStyle && OfficeXP) {
    // Office XP menu bars are a little lower than toolbars.
    auto* Bar = dynamic_cast<TTBCustomToolbar*>(FView->Window());
    if (Bar && Bar->MenuBar()) {
      AHeight = 4;
    }
  }
  TCustomImageList* Images = GetImageList();
  if (!ToolbarStyle || CaptionShown()) {
    const std::string Text = GetCaptionText();
    if (IsRotated()) {
      // The rotated font must be deselected before it is deleted, as GDI does not delete a font
      // still selected into a DC. Text height counts towards the width here, and text width
      // towards the height.
      HFONT Rotated = CreateRotatedFont(DC);
      HGDIOBJ Old = SelectObject(DC, Rotated);
      AWidth += GetTextHeight(DC);
      AHeight += GetTextWidth(DC, Text, true);
      SelectObject(DC, Old);
      DeleteObject(Rotated);
      if (ToolbarStyle) {
        AHeight += 6;
      }
    } else {
      AHeight += GetTextHeight(DC);
      AWidth += GetTextWidth(DC, Text, true);
      if (ToolbarStyle) {
        AWidth += 6;
      }
      if (OfficeXP) {
        AHeight += 3;
      }
    }
  }
  if (ToolbarStyle && ImageShown() && Images) {
    // Image and caption are stacked, so heights add up and the width is the larger of the two;
    // side by side it is the other way round.
    if (IsRotated() || FItem->EffectiveOptions().Contains(tboImageAboveCaption)) {
      AHeight += Images->Height();
      AWidth = std::max(AWidth, Images->Width() + 7);
    } else {
      AWidth += Images->Width() + 1;
      AHeight = std::max(AHeight, Images->Height() + 6);
    }
  }
  if (ToolbarStyle && FItem->ItemStyle().Contains(tbisSubmenu)) {
    if (FItem->ItemStyle().Contains(tbisCombo)) {
      AWidth += 11;
    } else if (FItem->EffectiveOptions().Contains(tboDropdownArrow)) {
      if (FView->Orientation() == tbvoVertical) {
        AHeight += 8;
      } else {
        AWidth += 8;
      }
    }
  }
  if (!ToolbarStyle) {
    TEXTMETRIC TM;
    GetTextMetrics(DC, &TM);
    AHeight += TM.tmExternalLeading + 4;
    if (OfficeXP) {
      AHeight += 2;
    }
    // Without images the column is a square of the row height. With them it keeps the proportions
    // of the padded image: a 16 by 16 image in a row 25 high gives 19 * 25 / 19 = 25.
    int ImageColumn = AHeight;
    if (Images) {
      AHeight = std::max(AHeight, Images->Height() + 3);
      ImageColumn = MulDiv(Images->Width() + 3, AHeight, Images->Height() + 3);
    }
    AWidth += ImageColumn + 6;
    const std::string ShortCut = FItem->GetShortCutText();
    if (!ShortCut.empty()) {
      // With row height 19, an image column of 19, a caption of 50 and a shortcut of 30, the width
      // is 50 + 25 + 43 + 19 = 137.
      AWidth += GetTextWidth(DC, ShortCut, false) + AHeight - 6;
    }
    AWidth += AHeight;
  }
}

void TTBSeparatorItemViewer::CalcSize(TCanvas* Canvas, int& AWidth, int& AHeight) {
  if (IsToolbarStyle()) {
    AWidth = 6;
    AHeight = 6;
    return;
  }
  AWidth = 0;
  // Without a skin, two thirds of the text height rounded up: 13 gives 9.
  AHeight = FView->ActiveSkin() ? 3 : DivRoundUp(2 * GetTextHeight(Canvas->Handle()), 3);
}

// ---- Captions ---------------------------------------------------------------------------------------------------

void TTBItemViewer::DrawItemCaption(TCanvas* Canvas, TRect ARect, const std::string& ACaption, bool ADrawDisabled,
                                    UINT AFormat, bool AEmboss) {
  HDC DC = Canvas->Handle();
  SetBkMode(DC, TRANSPARENT);
  // R is taken by value, because DrawText may alter the rectangle and the embossed caption is
  // drawn twice.
  auto Draw = [&](TRect R) {
    if (IsRotated()) {
      DrawRotatedText(DC, ACaption, R, AFormat);
    } else {
      DrawText(DC, ACaption.c_str(), static_cast<int>(ACaption.size()), &R, AFormat);
    }
  };
  if (!ADrawDisabled) {
    Draw(ARect);
    return;
  }
  const COLORREF Saved = GetTextColor(DC);
  // The highlight copy, one pixel down and right, goes first so that the shadow-coloured text lies
  // over it.
  if (!FView->ActiveSkin() || AEmboss) {
    SetTextColor(DC, GetSysColor(COLOR_BTNHIGHLIGHT));
    TRect R = ARect;
    MoveRect(R, 1, 1);
    Draw(R);
  }
  SetTextColor(DC, GetSysColor(COLOR_BTNSHADOW));
  Draw(ARect);
  SetTextColor(DC, Saved);
}

// ---- The view's drawing entry point -----------------------------------------------------------------------------

void TTBView::DrawItem(TTBItemViewer* Viewer, TCanvas* DrawTo, bool Erase) {
  // Positions are brought up to date first, because the visibility and bounds tests below depend
  // on them.
  ValidatePositions();
  // A pending invalidation forces an erase even if the caller did not ask for one. The flag is
  // cleared before the early return, so a hidden item does not keep it.
  if (Viewer->FState.Contains(tbisInvalidated)) {
    Viewer->FState.Exclude(tbisInvalidated);
    Erase = true;
  }
  // A control item is left out because its control is a window element of its own.
  if (!Viewer->FShow || RectEmpty(Viewer->FBoundsRect) || dynamic_cast<TTBControlItem*>(Viewer->Item())) {
    return;
  }
  const bool IsSelected = Viewer == FSelected;
  // Pushed means that its popup is open, or that the mouse is held down over it with the capture.
  const bool IsPushed = IsSelected && (Viewer == FOpenViewer || (FMouseOverSelected && FCapture));
  const TRect& B = Viewer->FBoundsRect;
  HDC DC = DrawTo->Handle();
  const int Saved = SaveDC(DC);
  IntersectClipRect(DC, B.Left, B.Top, B.Right, B.Bottom);
  TRect Clip;
  // Nothing of the item is visible, but the saved state must still be restored to keep SaveDC and
  // RestoreDC paired.
  if (GetClipBox(DC, &Clip) == NULLREGION || RectEmpty(Clip)) {
    RestoreDC(DC, Saved);
    return;
  }
  TCanvas* Canvas = DrawTo;
  if (Erase) {
    // An item drawn alone erases its own rectangle first, since the window's background was not erased for it.
    // It is drawn on the window's canvas as any item is (the canvas reaches the screen only when the paint ends,
    // so nothing flickers), from the pen and brush a new canvas has, so that it looks the same whatever the item
    // drawn before it left selected.
    const int ESaved = SaveDC(DC);
    if (FWindow) {
      FWindow->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
    }
    RestoreDC(DC, ESaved);
    TPen* Pen = Canvas->Pen();
    Pen->SetColor(clBlack);
    Pen->SetStyle(psSolid);
    Pen->SetWidth(1);
    Pen->SetMode(pmCopy);
    Canvas->Brush()->SetColor(clWhite);
    Canvas->Brush()->SetStyle(bsSolid);
  }
  // Moves the origin so that the item's corner becomes 0,0: for an item at 40,2, a point drawn at
  // 0,0 lands on 40,2.
  OffsetWindowOrgEx(DC, -B.Left, -B.Top, nullptr);
  // Follows the odd or even position of the item, so a pattern repeating every two pixels starts
  // the same way in each item.
  SetBrushOrgEx(DC, B.Left % 2, B.Top % 2, nullptr);
  DrawTo->Refresh();
  const bool ToolbarStyle = Viewer->IsToolbarStyle();
  const bool Enabled = Viewer->Item()->Enabled();
  // Only a selected menu row gets a fill brush here; other items start with a clear one.
  if (IsSelected && !ToolbarStyle) {
    Canvas->Brush()->SetColor(AreFlatMenusEnabled() ? clMenuHighlight : clHighlight);
  } else {
    Canvas->Brush()->SetStyle(bsClear);
  }
  Canvas->Font()->Assign(GetFont());
  bool UseDisabledShadow = false;
  if (Enabled) {
    Canvas->Font()->SetColor(IsSelected && !ToolbarStyle ? clHighlightText : (ToolbarStyle ? clBtnText : clMenuText));
  } else {
    Canvas->Font()->SetColor(clGrayText);
    const COLORREF Window = GetSysColor(COLOR_WINDOW);
    const COLORREF Gray = GetSysColor(COLOR_GRAYTEXT);
    // Toolbar style asks for the shadow on any disabled item. A menu item needs it when gray text
    // has the window colour or, if unselected, when the window colour equals the button face.
    UseDisabledShadow = ToolbarStyle || (IsSelected && Window == Gray) ||
                        (!IsSelected && (Window == GetSysColor(COLOR_BTNFACE) || Window == Gray));
  }
  Viewer->Paint(Canvas, Rect(0, 0, B.Width(), B.Height()), IsSelected, IsPushed, UseDisabledShadow);
  RestoreDC(DC, Saved);
  // RestoreDC has put back the DC's earlier objects without the canvas knowing, so the canvas must
  // be refreshed before its next use.
  DrawTo->Refresh();
}
