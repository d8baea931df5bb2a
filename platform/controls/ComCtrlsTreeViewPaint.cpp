// The tree view's painting with custom draw: lines, buttons, images and labels.
#include "platform/controls/ComCtrls.h"

#include "platform/classes/TypInfoImpl.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/WinGdi.h"
#include "platform/win/NativeControls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Draws the visible rows from FTopRow down and lets the owner step in through NM_CUSTOMDRAW. The
// answer to the first notification decides the rest: whether the tree draws at all, whether each
// row is announced and whether a final notice follows. For a row, the colours are settled first,
// then the lines, the button, the state image, the image and the label are drawn from left to
// right, with X moving on past each image. The row being painted comes from the same Rows list
// that the keys and scrolling use.
void TCustomTreeView::Paint() {
  TCanvas* C = Canvas();
  HDC DC = C->Handle();
  const TRect Client = ClientRect();
  NMTVCUSTOMDRAW CD;
  CD.nmcd.dwDrawStage = CDDS_PREPAINT;
  CD.nmcd.hdc = DC;
  CD.nmcd.rc = Client;
  // The background is filled before the first notification, so whatever a handler paints in answer
  // to it stays visible under the rows.
  C->Brush()->SetColor(Color());
  C->FillRect(Client);
  LRESULT Pre = Notify(CD.nmcd.hdr, NM_CUSTOMDRAW);
  if (Pre & CDRF_SKIPDEFAULT) {
    return;
  }
  const bool Focus = HandleAllocated() && GetFocus() == FHandle;
  const int H = ItemHeight();
  std::vector<TTreeNode*> All = Rows();
  // The extra row covers the one cut off at the bottom: a height of 100 with rows of 16 gives 6 +
  // 1 = 7, the last starting at 96. A row height of zero draws no rows and avoids the division.
  const int Page = H > 0 ? Client.Height() / H + 1 : 0;
  for (int Row = FTopRow; Row < static_cast<int>(All.size()) && Row < FTopRow + Page; ++Row) {
    TTreeNode* Node = All[static_cast<std::size_t>(Row)];
    const int Y = (Row - FTopRow) * H;
    const int Start = IndentOf(Node);
    const bool Sel = Node == FSelected, Drop = Node == FDropTarget;
    // A drop target is highlighted regardless of focus. The selected row without focus shows only
    // if FHideSelection is off, and then in the button colours.
    const bool Shown = Drop || (Sel && (Focus || !FHideSelection));
    const bool Hot = Node == FHotNode && TrackingStyle();
    COLORREF Text = ColorToRGB(Shown ? (Focus || Drop ? clHighlightText : clBtnText) : Hot ? clHotLight : Font()->Color());
    COLORREF Back = ColorToRGB(Shown ? (Focus || Drop ? clHighlight : clBtnFace) : Color());
    LRESULT ItemResult = CDRF_DODEFAULT;
    if (Pre & CDRF_NOTIFYITEMDRAW) {
      NMTVCUSTOMDRAW Item;
      Item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      Item.nmcd.hdc = DC;
      Item.nmcd.rc = Rect(0, Y, Client.Width(), Y + H);
      Item.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(Node);
      Item.nmcd.uItemState = (Sel ? CDIS_SELECTED : 0) | (Sel && Focus ? CDIS_FOCUS : 0) | (Hot ? CDIS_HOT : 0);
      Item.nmcd.lItemlParam = reinterpret_cast<LPARAM>(Node);
      Item.clrText = Text;
      Item.clrTextBk = Back;
      Item.iLevel = Node->Level();
      ItemResult = Notify(Item.nmcd.hdr, NM_CUSTOMDRAW);
      // The handler has drawn the whole row, so its lines, images and label are all left out.
      if (ItemResult & CDRF_SKIPDEFAULT) {
        continue;
      }
      // Colours changed by the handler count only together with this flag, and then they replace
      // the selection and hot colours too.
      if (ItemResult & CDRF_NEWFONT) {
        Text = Item.clrText;
        Back = Item.clrTextBk;
      }
    }
    // Lines and the button.
    const int Mid = Y + H / 2;
    // Top-level nodes get lines and buttons only when this holds; deeper nodes don't depend on it.
    const bool RootSpace = FShowRoot && (FShowLines || FShowButtons);
    if (FShowLines && (Node->Parent() || RootSpace)) {
      // With Start 40 and FIndent 20 the vertical line stands at 28, and the horizontal dots run
      // from 28 to 36.
      int LX = Start - 2 - FIndent / 2;
      for (int X = LX; X < Start - 2; X += 2) {
        SetPixel(DC, X, Mid, ColorToRGB(clGray));
      }
      // The last sibling's line stops at the middle and forms a corner. The first top-level node
      // has nothing above it, so its line begins at the middle.
      int Bottom = Node->getNextSibling() ? Y + H : Mid;
      for (int YY = (Node->getPrevSibling() || Node->Parent()) ? Y : Mid; YY < Bottom; YY += 2) {
        SetPixel(DC, LX, YY, ColorToRGB(clGray));
      }
      int Level = 1;
      // An ancestor with a later sibling has its line running through this row. In the example
      // above, the parent's line stands at 28 - 20 = 8.
      for (TTreeNode* P = Node->Parent(); P; P = P->Parent(), ++Level) {
        if (P->getNextSibling() && (P->Parent() || RootSpace)) {
          int PX = LX - Level * FIndent;
          for (int YY = Y; YY < Y + H; YY += 2) {
            SetPixel(DC, PX, YY, ColorToRGB(clGray));
          }
        }
      }
    }
    if (FShowButtons && Node->HasChildren() && (Node->Parent() || RootSpace)) {
      int BX = Start - 2 - FIndent / 2;
      // The box is 9 pixels square, since the right and bottom edges are exclusive. It is filled
      // after the lines are drawn, to cover those that cross it.
      TRect Box = Rect(BX - 4, Mid - 4, BX + 5, Mid + 5);
      C->Brush()->SetColor(Color());
      C->FillRect(Box);
      C->Brush()->SetColor(clGray);
      FrameRect(DC, &Box, C->Brush()->Handle());
      C->Brush()->SetColor(clBlack);
      C->FillRect(Rect(BX - 2, Mid, BX + 3, Mid + 1));
      if (!Node->FExpanded) {
        C->FillRect(Rect(BX, Mid - 2, BX + 1, Mid + 3));
      }
    }
    int X = Start;
    if (FStateImages && Node->FStateIndex > 0) {
      FStateImages->Draw(C, X, Y + (H - FStateImages->Height()) / 2, Node->FStateIndex, Enabled());
      X += FStateImages->Width();
    }
    if (FImages) {
      // The image is asked for as the platform's control asks: TVN_GETDISPINFO, answered by GetImageIndex /
      // GetSelectedIndex.
      NMTVDISPINFO Info;
      Info.item.mask = Sel ? TVIF_SELECTEDIMAGE : TVIF_IMAGE;
      Info.item.hItem = Node;
      Info.item.lParam = reinterpret_cast<LPARAM>(Node);
      Info.item.iImage = Node->FImageIndex;
      Info.item.iSelectedImage = Node->FSelectedIndex;
      Notify(Info.hdr, TVN_GETDISPINFO);
      // The handler may have replaced the index, so it is checked against the list before drawing.
      int Image = Sel ? Info.item.iSelectedImage : Info.item.iImage;
      if (Image >= 0 && Image < FImages->Count()) {
        FImages->Draw(C, X, Y + (H - FImages->Height()) / 2, Image, Enabled() && !Node->FCut);
        if (Node->FOverlayIndex >= 0) {
          FImages->DrawOverlay(C, X, Y + (H - FImages->Height()) / 2, Image, static_cast<TOverlay>(Node->FOverlayIndex),
                               Enabled());
        }
      }
      // The width is added even when no image was drawn, which keeps the labels of one level
      // aligned.
      X += FImages->Width() + 1;
    }
    // The 4 extra pixels leave 2 on each side of the text, which starts at Left + 2.
    TRect Label = Rect(X, Y, X + TextWidth(Node->FText) + 4, Y + H);
    TRect Fill = FRowSelect ? Rect(0, Y, Client.Width(), Y + H) : Label;
    if (Shown || (ItemResult & CDRF_NEWFONT)) {
      C->Brush()->SetColor(static_cast<TColor>(Back));
      C->FillRect(Fill);
    }
    // The font is assigned afresh for each row; otherwise the underline and colour of the row
    // before would carry over.
    C->Font()->Assign(Font());
    C->Font()->SetColor(static_cast<TColor>(Text));
    if (Hot) {
      TFontStyles Style = C->Font()->Style();
      Style.Include(fsUnderline);
      C->Font()->SetStyle(Style);
    }
    // The text is drawn without a background box of its own. The solid style has to come back for
    // the fills of the next row.
    C->Brush()->SetStyle(bsClear);
    C->TextOut(Label.Left + 2, Y + (H - C->TextHeight("Wg")) / 2, Node->FText);
    C->Brush()->SetStyle(bsSolid);
    if (Sel && Focus) {
      TRect FR = Fill;
      DrawFocusRect(DC, &FR);
    }
  }
  if (Pre & CDRF_NOTIFYPOSTPAINT) {
    NMTVCUSTOMDRAW Post;
    Post.nmcd.dwDrawStage = CDDS_POSTPAINT;
    Post.nmcd.hdc = DC;
    Post.nmcd.rc = Client;
    Notify(Post.nmcd.hdr, NM_CUSTOMDRAW);
  }
}
