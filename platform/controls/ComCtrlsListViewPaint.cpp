// The list view's painting with custom draw.
#include "platform/controls/ComCtrls.h"

#include "platform/classes/TypInfoImpl.h"
#include "platform/controls/ComCtrlsListViewHeader.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/WinGdi.h"
#include "platform/win/NativeControls.h"
#include "platform/win/WinMenu.h"

#include <algorithm>
#include <cstring>

// Paints the background, then each visible item in turn with its check box, cells, image and focus
// rectangle, and last the vertical grid lines. Custom draw is nested: the answer for the whole
// view decides whether items are announced, and the answer for an item decides whether its cells
// are, with each level able to skip its part. Colours are settled per item and handed down to the
// cells, where a handler can replace them. Report cells after the first take their horizontal
// position from the header window, so they line up with the headings.
void TCustomListView::Paint() {
  TCanvas* C = Canvas();
  HDC DC = C->Handle();
  const TRect Client = ClientRect();
  C->Brush()->SetColor(Color());
  C->FillRect(Client);
  NMLVCUSTOMDRAW Pre;
  Pre.nmcd.dwDrawStage = CDDS_PREPAINT;
  Pre.nmcd.hdc = DC;
  Pre.nmcd.rc = Client;
  LRESULT PreResult = Notify(Pre.nmcd.hdr, NM_CUSTOMDRAW);
  // The background is already filled here, and the post-paint notification is not sent after a
  // skip.
  if (PreResult & CDRF_SKIPDEFAULT) {
    return;
  }
  const bool Focus = HandleAllocated() && GetFocus() == FHandle;
  // At least one pass, so a report without columns still shows its captions.
  const int Cols = FViewStyle == vsReport ? std::max(1, FColumns->Count()) : 1;
  for (int Index : VisibleItems()) {
    TListItem* Item = Fetch(Index);  // owner data: asked for here, for what shows only
    UINT State = StateOf(Index);
    bool Sel = (State & LVIS_SELECTED) != 0;
    // HideSelection takes effect only while the view lacks the focus.
    bool Shown = Sel && (Focus || !HideSelection);
    bool Drop = (State & LVIS_DROPHILITED) != 0;
    const bool Hot = FHotTrack && Index == FHotIndex;
    // The hot item in the hot-track colour; underlined as the styles say (the hot one, or all the others).
    const bool Underlined = FHotTrack && FHotTrackStyles.Contains(Hot ? htUnderlineHot : htUnderlineCold);
    // A drop target is drawn in the highlight colours even without focus; a selection that stays
    // visible without it turns to the button colours.
    COLORREF Text = ColorToRGB(Shown || Drop ? (Focus || Drop ? clHighlightText : clBtnText)
                                             : Hot ? clHotLight : Font()->Color());
    COLORREF Back = ColorToRGB(Shown || Drop ? (Focus || Drop ? clHighlight : clBtnFace) : Color());
    LRESULT ItemResult = CDRF_DODEFAULT;
    NMLVCUSTOMDRAW CD;
    CD.nmcd.hdc = DC;
    CD.nmcd.dwItemSpec = static_cast<DWORD_PTR>(Index);
    CD.nmcd.uItemState = (Sel ? CDIS_SELECTED : 0) | ((State & LVIS_FOCUSED) && Focus ? CDIS_FOCUS : 0) |
                         (Hot ? CDIS_HOT : 0);
    CD.nmcd.lItemlParam = reinterpret_cast<LPARAM>(Item);
    CD.nmcd.rc = ItemRect(Index, drBounds);
    if (PreResult & CDRF_NOTIFYITEMDRAW) {
      CD.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      CD.clrText = Text;
      CD.clrTextBk = Back;
      ItemResult = Notify(CD.nmcd.hdr, NM_CUSTOMDRAW);
      if (ItemResult & CDRF_SKIPDEFAULT) {
        continue;
      }
      // Colours written by the handler count only when it also returns CDRF_NEWFONT.
      if (ItemResult & CDRF_NEWFONT) {
        Text = CD.clrText;
        Back = CD.clrTextBk;
      }
    }
    TRect Icon = ItemRect(Index, drIcon), Label = ItemRect(Index, drLabel);
    if (Checkboxes && FViewStyle != vsIcon) {
      TRect B = ItemRect(Index, drBounds);
      // A 13-pixel box centred in the row: a row of 17 pixels leaves 2 above it.
      TRect Box = Rect(B.Left + 3, B.Top + (B.Height() - 13) / 2, B.Left + 16, B.Top + (B.Height() - 13) / 2 + 13);
      DrawFrameControl(DC, &Box, DFC_BUTTON, DFCS_BUTTONCHECK | (Item->FChecked ? DFCS_CHECKED : 0));
    }
    int Image = -1;
    const std::string Caption = DisplayText(Item, 0, &Image);
    TRect Fill = FViewStyle == vsReport && RowSelect ? ItemRect(Index, drBounds) : Label;
    if (FViewStyle == vsIcon) {
      Fill = Label;
    }
    for (int Col = 0; Col < Cols; ++Col) {
      COLORREF SubText = Text, SubBack = Back;
      TRect Cell = Label;
      std::string S = Caption;
      TAlignment Align = taLeftJustify;
      if (FViewStyle == vsReport && Col > 0) {
        TRect Head = FHeader ? FHeader->ItemRect(Col) : TRect{};
        Cell = Rect(Head.Left, Label.Top, Head.Right, Label.Bottom);
        S = DisplayText(Item, Col, nullptr);
        Align = FColumns->Items(Col)->Alignment();
        // Without whole-row selection the highlight belongs to the first column, so the other
        // cells start again from the view's normal colours.
        if (!RowSelect) {
          SubText = ColorToRGB(Font()->Color());
          SubBack = ColorToRGB(Color());
        }
      }
      if (FViewStyle == vsReport && (ItemResult & CDRF_NOTIFYSUBITEMDRAW)) {
        // Copied from the item's structure, so the cell's notification carries the same item,
        // state and device context.
        NMLVCUSTOMDRAW Sub = CD;
        Sub.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
        Sub.iSubItem = Col;
        Sub.clrText = SubText;
        Sub.clrTextBk = SubBack;
        Sub.nmcd.rc = Cell;
        LRESULT SubResult = Notify(Sub.nmcd.hdr, NM_CUSTOMDRAW);
        if (SubResult & CDRF_SKIPDEFAULT) {
          continue;
        }
        if (SubResult & CDRF_NEWFONT) {
          SubText = Sub.clrText;
          SubBack = Sub.clrTextBk;
        }
      }
      // The client area already has the view's colour, so later cells are filled only when theirs
      // differs. The first is filled for a highlight or for colours given at the item stage.
      if (Col == 0 ? (Shown || Drop || (ItemResult & CDRF_NEWFONT)) : (SubBack != ColorToRGB(Color()))) {
        C->Brush()->SetColor(static_cast<TColor>(SubBack));
        C->FillRect(Col == 0 ? (FViewStyle == vsReport && RowSelect ? Label : Fill) : Cell);
        if (Col == 0 && FViewStyle == vsReport && RowSelect) {
          // The whole row is filled during the first column's pass, before the later cells draw
          // their text; any later and it would cover them.
          C->FillRect(Fill);
        }
      }
      C->Font()->Assign(Font());
      C->Font()->SetColor(static_cast<TColor>(SubText));
      if (Underlined && Col == 0) {
        TFontStyles Style = C->Font()->Style();
        Style.Include(fsUnderline);
        C->Font()->SetStyle(Style);
      }
      // A clear brush lets the text go over the fill without a box of its own; it is set back to
      // solid below for the fills that follow.
      C->Brush()->SetStyle(bsClear);
      int W = C->TextWidth(S);
      int X = Cell.Left + 2;
      if (FViewStyle == vsIcon) {
        X = Cell.Left + (Cell.Width() - W) / 2;
      } else if (Align == taRightJustify) {
        // Right-aligned text ends 6 pixels before the cell's edge: in a cell ending at 200, a text
        // of 50 starts at 144.
        X = Cell.Right - 6 - W;
      } else if (Align == taCenter) {
        X = Cell.Left + (Cell.Width() - W) / 2;
      } else if (Col > 0) {
        X = Cell.Left + 6;
      }
      TRect Clip = Rect(Cell.Left, Cell.Top, Cell.Right - 2, Cell.Bottom);
      C->TextRect(Clip, X, Cell.Top + (FViewStyle == vsIcon ? 1 : (Cell.Height() - C->TextHeight("Wg")) / 2), S);
      C->Brush()->SetStyle(bsSolid);
    }
    // The image goes over the row's fill: a selected row of a whole-row selection is filled under it as well.
    TCustomImageList* Images = FViewStyle == vsIcon ? FLargeImages : FSmallImages;
    if (Images && Image >= 0 && Image < Images->Count()) {
      Images->Draw(C, Icon.Left, Icon.Top + (Icon.Height() - Images->Height()) / 2, Image,
                   Enabled() && !(State & LVIS_CUT));
    }
    if ((State & LVIS_FOCUSED) && Focus) {
      TRect FR = Fill;
      // DrawFocusRect inverts the pixels beneath it, so it has to come after the fill and text it
      // frames.
      DrawFocusRect(DC, &FR);
    }
    if (GridLines && FViewStyle == vsReport) {
      TRect B = ItemRect(Index, drBounds);
      C->Brush()->SetColor(clBtnFace);
      // The line runs on to the client's right edge when the columns end before it.
      C->FillRect(Rect(B.Left, B.Bottom - 1, std::max(B.Right, Client.Right), B.Bottom));
    }
  }
  // Drawn after all the rows so that their fills cannot cover the lines, which also continue below
  // the last item.
  if (GridLines && FViewStyle == vsReport && FHeader) {
    C->Brush()->SetColor(clBtnFace);
    for (int Col = 0; Col < FColumns->Count(); ++Col) {
      TRect Head = FHeader->ItemRect(Col);
      C->FillRect(Rect(Head.Right - 1, HeaderHeight(), Head.Right, Client.Bottom));
    }
  }
  if (PreResult & CDRF_NOTIFYPOSTPAINT) {
    NMLVCUSTOMDRAW Post;
    Post.nmcd.dwDrawStage = CDDS_POSTPAINT;
    Post.nmcd.hdc = DC;
    Post.nmcd.rc = Client;
    Notify(Post.nmcd.hdr, NM_CUSTOMDRAW);
  }
}
