// The list view control: the four views' geometry, properties, item state with its notifications, selection and
// sorting; TListView's published properties.
#include "platform/controls/ComCtrls.h"

#include "platform/classes/TypInfoImpl.h"
#include "platform/controls/ComCtrlsListViewHeader.h"
#include "platform/controls/ComCtrlsShared.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/WinGdi.h"
#include "platform/win/NativeControls.h"
#include "platform/win/WinMenu.h"

#include <algorithm>
#include <cstring>

// Places a list view's items in its four view styles, keeps their state and sorts them. A change
// of state, caption or image is first asked with LVN_ITEMCHANGING, then stored, then reported with
// LVN_ITEMCHANGED; CNNotify turns these notifications into overridable methods and event handlers.
// All geometry starts from FTop, the first row shown (the first column in vsList), and from
// FCellWidth, where -1 means measure again. ItemsChanged drops what is remembered about positions
// and refreshes header, scroll bars and picture. With FOwnerData there are no stored items: Fetch
// refills one shared item per request and FOwnerSelected holds the selection.
Z_IMPLEMENT_CLASS(TCustomListView, TCustomControl)
Z_IMPLEMENT_CLASS_PUBLISHED(TListView, TCustomListView, TListView::Publish)

namespace {

// The right and bottom edges lie outside, so two cells that touch never both claim a point: a cell
// from 0 to 75 holds x 0 to 74.
bool PtIn(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

constexpr int IconCellWidth = 75;

}  // namespace

// ---- TCustomListView --------------------------------------------------------------------------------------------

TCustomListView::TCustomListView(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TListItems>(this)),
      FColumns(std::make_unique<TListColumns>(this)) {
  FWidth = 250;
  FHeight = 150;
  TabStop = true;
  FColor = clWindow;
  FParentColor = false;
}

void TCustomListView::BeforeDestruction() {
  // An open label edit ends first, while the item it belongs to still exists.
  EndEditing(true);
  // Every item is announced as it goes, so the program can free what it keeps in Data.
  if (!FOwnerData) {
    // No EndUpdate follows: with the update count up, ItemsChanged returns early for each deleted
    // item instead of setting scroll bars and repainting a control that is going away.
    FItems->BeginUpdate();
    FItems->Clear();
  }
  // Raised only after the items are gone, because Notify hands this flag to SendNotify with each
  // message and the deletions above still have to be announced.
  FDestroying = true;
  delete FHeader;
  FHeader = nullptr;
  TCustomControl::BeforeDestruction();
}

void TCustomListView::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Both scroll bars are asked for at creation whatever the view; UpdateScrollBars later gives the
  // direction a view does not use an empty range.
  Params.Style |= WS_VSCROLL | WS_HSCROLL;
  AddBorder(Params);
}

void TCustomListView::CreateWnd() {
  TCustomControl::CreateWnd();
  // The header is made once and kept if the window is created again. It starts hidden; the
  // ItemsChanged call below sizes it and shows it only in the report view.
  if (!FHeader) {
    FHeader = new TListViewHeader(this);
    FHeader->AfterConstruction();
    FHeader->SetVisible(false);
    FHeader->SetParent(this);
  }
  ItemsChanged();
}

HWND TCustomListView::HeaderHandle() {
  // Making the window runs CreateWnd, which makes the header, so the handle can be asked for
  // before the list was ever shown.
  HandleNeeded();
  return FHeader ? FHeader->Handle() : 0;
}

void TCustomListView::AdjustClientRect(TRect& Rect) { Rect.Top += HeaderHeight(); }

int TCustomListView::TextWidth(const std::string& Text) { return ComCtrlsShared::MeasureText(Font(), Text).cx; }

int TCustomListView::HeaderHeight() {
  // Zero outside the report view, so other code can add or subtract it without looking at the view
  // style. A text height of 13 gives a header of 19.
  return FViewStyle == vsReport && ShowColumnHeaders ? ComCtrlsShared::MeasureText(Font(), "Wg").cy + 6 : 0;
}

int TCustomListView::ItemHeight() {
  // A row is as high as the tallest of text, small image and state image, each with its own
  // spacing: text of 13 asks for 16, an image of 16 asks for 17, so the row is 17.
  int H = ComCtrlsShared::MeasureText(Font(), "Wg").cy + 3;
  if (FSmallImages) {
    H = std::max(H, FSmallImages->Height() + 1);
  }
  if (FStateImages) {
    H = std::max(H, FStateImages->Height() + 1);
  }
  return H;
}

// List and small-icon cells: as wide as the widest caption (a fixed width with owner data, which is never asked
// for items out of view).
// Items whose texts come on demand count as the width of twenty average characters, so that measuring never asks
// for the texts of items out of view. The width is measured once per change of the items.
int TCustomListView::CellWidth() {
  if (FViewStyle == vsIcon) {
    return IconCellWidth;
  }
  // Negative means not measured since the last change. With a widest caption of 80, small images
  // 16 wide and check boxes, the cell is 84 + 18 + 16 + 8 = 126.
  if (FCellWidth < 0) {
    int W = 100;
    if (!FOwnerData) {
      W = 0;
      bool Callback = false;
      for (TListItem* Item : FItems->FItems) {
        if (Item->FTextCallback) {
          Callback = true;
        } else {
          W = std::max(W, TextWidth(Item->FCaption));
        }
      }
      if (Callback) {
        W = std::max(W, TextWidth(std::string(20, 'n')));
      }
      W += 4;
    }
    FCellWidth = W;
  }
  // Image and check box widths are added on each call and are not part of the remembered width, so
  // switching Checkboxes needs no new measuring.
  int Icon = FSmallImages ? FSmallImages->Width() + 2 : 0;
  int Check = Checkboxes ? 16 : 0;
  return FCellWidth + Icon + Check + 8;
}

int TCustomListView::CellHeight() {
  if (FViewStyle == vsIcon) {
    // Without an image list a 32 pixel icon is assumed. Below it is room for two lines of text:
    // with a text height of 13 the cell is 32 + 26 + 10 = 68 high.
    int IconH = FLargeImages ? FLargeImages->Height() : 32;
    return IconH + 2 * ComCtrlsShared::MeasureText(Font(), "Wg").cy + 10;
  }
  return ItemHeight();
}

int TCustomListView::PerColumn() {
  int H = ClientHeight() - HeaderHeight();
  // Only whole rows count: 150 pixels with rows of 16 hold 9. At least 1, because the callers
  // divide by it even when the window is lower than one row.
  return std::max(1, H / std::max(1, ItemHeight()));
}

int TCustomListView::PerRow() { return std::max(1, ClientWidth() / std::max(1, CellWidth())); }

int TCustomListView::VisibleRowCount() {
  switch (FViewStyle) {
    // May be zero or less when the window is hardly higher than the header; EnsureVisible and
    // UpdateScrollBars therefore put a lower limit on it.
    case vsReport: return (ClientHeight() - HeaderHeight()) / std::max(1, ItemHeight());
    case vsList: return PerColumn();
    default: return std::max(1, ClientHeight() / std::max(1, CellHeight()));
  }
}

TRect TCustomListView::ItemRect(int Index, TDisplayCode Code) {
  // An index out of range gives an empty rectangle. An item scrolled out of view still gets its
  // true place, which may be negative or past the client area, so callers check visibility
  // themselves.
  if (Index < 0 || Index >= FItems->Count()) {
    return TRect{};
  }
  TRect Bounds;
  const int IH = ItemHeight();
  switch (FViewStyle) {
    case vsReport: {
      // FTop counts rows here: with a header of 19, rows of 16 and FTop 3, item 5 starts at 19 + 2
      // * 16 = 51.
      int Y = HeaderHeight() + (Index - FTop) * IH;
      int Total = 0;
      for (int I = 0; I < FColumns->Count(); ++I) {
        Total += FColumns->Items(I)->Width();
      }
      // Without columns a row would have no width and could never be seen or hit, so it takes the
      // client width.
      if (FColumns->Count() == 0) {
        Total = ClientWidth();
      }
      Bounds = Rect(-FScrollX, Y, Total - FScrollX, Y + IH);
      break;
    }
    case vsList: {
      // Items run down a column and then on to the next one. With 9 per column and FTop 1, item 20
      // is in column 20 / 9 - 1 = 1, row 20 % 9 = 2.
      int Col = Index / PerColumn() - FTop, Row = Index % PerColumn();
      Bounds = Rect(Col * CellWidth(), Row * IH, (Col + 1) * CellWidth(), (Row + 1) * IH);
      break;
    }
    case vsSmallIcon:
    case vsIcon: {
      int W = CellWidth(), H = CellHeight();
      // Items run along a row and then down. With 3 per row and FTop 1, item 7 is in row 7 / 3 - 1
      // = 1, column 7 % 3 = 1.
      int Row = Index / PerRow() - FTop, Col = Index % PerRow();
      Bounds = Rect(Col * W, Row * H, (Col + 1) * W, (Row + 1) * H);
      break;
    }
  }
  if (Code == drBounds) {
    return Bounds;
  }
  // Owner data is not fetched here: the caption stays empty, so working out a rectangle never runs
  // the program's OnData handler.
  TListItem* Item = FOwnerData ? nullptr : FItems->FItems[static_cast<std::size_t>(Index)];
  std::string Caption = Item ? Item->FCaption : std::string();
  if (FViewStyle == vsIcon) {
    int IW = FLargeImages ? FLargeImages->Width() : 32, IHh = FLargeImages ? FLargeImages->Height() : 32;
    TRect Icon = Rect(Bounds.Left + (Bounds.Width() - IW) / 2, Bounds.Top + 2, 0, 0);
    Icon.Right = Icon.Left + IW;
    Icon.Bottom = Icon.Top + IHh;
    // The label is as wide as its text plus 4 but keeps inside the cell: in a cell of 75, text of
    // 30 gives 34 and text of 100 gives 71. It is then centred under the icon.
    int LW = std::min(Bounds.Width() - 4, TextWidth(Caption) + 4);
    TRect Label = Rect(Bounds.Left + (Bounds.Width() - LW) / 2, Icon.Bottom + 2, 0, Bounds.Bottom - 2);
    Label.Right = Label.Left + LW;
    if (Code == drIcon) return Icon;
    if (Code == drLabel) return Label;
    // What is left is the area that counts as the item itself: the smallest rectangle around both
    // the icon and the label.
    return Rect(std::min(Icon.Left, Label.Left), Icon.Top, std::max(Icon.Right, Label.Right), Label.Bottom);
  }
  // From the left come a margin of 2, the check box, the state image, the small image and then the
  // label; each absent part takes no room.
  int X = Bounds.Left + 2 + (Checkboxes ? 16 : 0);
  if (FStateImages) {
    X += FStateImages->Width();
  }
  TRect Icon = Rect(X, Bounds.Top, X + (FSmallImages ? FSmallImages->Width() : 0), Bounds.Bottom);
  // In the report view the label fills the rest of the first column whatever its text. In the
  // other views it ends with the text, at the cell's edge at the latest.
  int LabelRight = FViewStyle == vsReport
                       ? Bounds.Left + (FColumns->Count() ? FColumns->Items(0)->Width() : Bounds.Width())
                       : std::min(Bounds.Right, Icon.Right + 2 + TextWidth(Caption) + 4);
  // The caption was left empty for owner data, so its width says nothing; the label takes the rest
  // of the cell instead.
  if (FViewStyle != vsReport && FOwnerData) {
    LabelRight = Bounds.Right;
  }
  // A first column narrower than its images would put the label's right edge before its left one;
  // the maximum makes the label empty instead.
  TRect Label = Rect(Icon.Right + (FSmallImages ? 2 : 0), Bounds.Top, std::max(LabelRight, Icon.Right), Bounds.Bottom);
  if (Code == drIcon) return Icon;
  if (Code == drLabel) return Label;
  if (FViewStyle == vsReport && RowSelect) return Bounds;
  return Rect(Icon.Left, Bounds.Top, Label.Right, Bounds.Bottom);
}

std::vector<int> TCustomListView::VisibleItems() {
  std::vector<int> Result;
  // First works out from FTop which indexes can be in view, then checks each one's rectangle, so
  // the cost depends on the window's size and not on the length of the list. The result is in
  // ascending order, which TopItem relies on.
  const int Count = FItems->Count();
  if (Count == 0) {
    return Result;
  }
  TRect Area = Rect(0, HeaderHeight(), ClientWidth(), ClientHeight());
  int First = 0, Last = Count - 1;
  switch (FViewStyle) {
    case vsReport:
      First = FTop;
      // Rounded up so that a row cut off at the bottom counts too: 131 pixels with rows of 16 give
      // 9 rows, so Last is FTop + 8.
      Last = FTop + (Area.Height() + ItemHeight() - 1) / std::max(1, ItemHeight()) - 1;
      break;
    case vsList:
      First = FTop * PerColumn();
      Last = First + ((Area.Width() + CellWidth() - 1) / CellWidth()) * PerColumn() - 1;
      break;
    default:
      First = FTop * PerRow();
      Last = First + ((Area.Height() + CellHeight() - 1) / CellHeight()) * PerRow() - 1;
      break;
  }
  for (int I = std::max(0, First); I <= std::min(Last, Count - 1); ++I) {
    TRect R = ItemRect(I, drBounds);
    // The range above is only an estimate; this drops items with no pixel in the area, such as
    // report rows scrolled sideways out of view.
    if (R.Right > Area.Left && R.Left < Area.Right && R.Bottom > Area.Top && R.Top < Area.Bottom) {
      Result.push_back(I);
    }
  }
  return Result;
}

// An item under a point: on its icon or label (anywhere in the row with RowSelect in the report view).
TListItem* TCustomListView::GetItemAt(int X, int Y) {
  // Only items in view are tested, so a point never finds an item that is scrolled away. A point
  // beside the items gives null, which callers take as no item.
  for (int I : VisibleItems()) {
    if (PtIn(ItemRect(I, drSelectBounds), X, Y)) {
      return FItems->Item(I);
    }
  }
  return nullptr;
}

TListItem* TCustomListView::TopItem() {
  std::vector<int> V = VisibleItems();
  return V.empty() ? nullptr : FItems->Item(V.front());
}

// Takes pixels but moves by whole rows or columns, and drops the rest: DY 40 with rows of 16 moves
// 2 rows. Only the report view's sideways scrolling goes by single pixels.
void TCustomListView::Scroll(int DX, int DY) {
  int Count = FItems->Count();
  switch (FViewStyle) {
    case vsReport: {
      int Rows = DY / std::max(1, ItemHeight());
      // The last position still fills the window: 100 items with 9 in view stop at 91. The inner
      // maximum keeps the upper limit from falling below 0 when all items fit, as std::clamp needs
      // the limits in order.
      FTop = std::clamp(FTop + Rows, 0, std::max(0, Count - VisibleRowCount()));
      int Total = 0;
      for (int I = 0; I < FColumns->Count(); ++I) {
        Total += FColumns->Items(I)->Width();
      }
      FScrollX = std::clamp(FScrollX + DX, 0, std::max(0, Total - ClientWidth()));
      break;
    }
    case vsList: {
      // Rounded up so that a partly filled last column counts: 20 items at 9 per column make 3
      // columns.
      int Cols = (Count + PerColumn() - 1) / PerColumn();
      int Visible = std::max(1, ClientWidth() / CellWidth());
      FTop = std::clamp(FTop + DX / std::max(1, CellWidth()), 0, std::max(0, Cols - Visible));
      break;
    }
    default: {
      int Rows = (Count + PerRow() - 1) / PerRow();
      FTop = std::clamp(FTop + DY / std::max(1, CellHeight()), 0, std::max(0, Rows - VisibleRowCount()));
      break;
    }
  }
  UpdateScrollBars();
  if (FHeader) {
    FHeader->Invalidate();
  }
  Invalidate();
}

void TCustomListView::EnsureVisible(int Index, bool PartialOK) {
  (void)PartialOK;
  // Scrolls no further than needed: an item before the view becomes the first one shown, an item
  // after it the last. With FTop 0, a page of 9 and index 12 the list moves 12 - 0 - 9 + 1 = 4
  // rows. The distance is given in pixels because Scroll divides it by the same size again.
  switch (FViewStyle) {
    case vsReport: {
      int Page = std::max(1, VisibleRowCount());
      if (Index < FTop) {
        Scroll(0, (Index - FTop) * ItemHeight());
      } else if (Index >= FTop + Page) {
        Scroll(0, (Index - FTop - Page + 1) * ItemHeight());
      }
      break;
    }
    case vsList: {
      int Col = Index / PerColumn();
      int Visible = std::max(1, ClientWidth() / CellWidth());
      if (Col < FTop) {
        Scroll((Col - FTop) * CellWidth(), 0);
      } else if (Col >= FTop + Visible) {
        Scroll((Col - FTop - Visible + 1) * CellWidth(), 0);
      }
      break;
    }
    default: {
      int Row = Index / PerRow();
      int Page = std::max(1, VisibleRowCount());
      if (Row < FTop) {
        Scroll(0, (Row - FTop) * CellHeight());
      } else if (Row >= FTop + Page) {
        Scroll(0, (Row - FTop - Page + 1) * CellHeight());
      }
      break;
    }
  }
}

void TCustomListView::UpdateScrollBars() {
  // There are no scroll bars to set before the window exists; CreateWnd calls ItemsChanged, which
  // comes back here once it does.
  if (!HandleAllocated() || FDestroying) {
    return;
  }
  int Count = FItems->Count();
  SCROLLINFO V, H;
  V.fMask = H.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  switch (FViewStyle) {
    case vsReport: {
      // Positions count from 0, so the range ends at Count - 1. With 100 items and a page of 9 the
      // bar's last position is 91, the same limit that Scroll keeps.
      V.nMax = Count - 1;
      V.nPage = static_cast<UINT>(std::max(0, VisibleRowCount()));
      V.nPos = FTop;
      int Total = 0;
      for (int I = 0; I < FColumns->Count(); ++I) {
        Total += FColumns->Items(I)->Width();
      }
      H.nMax = Total - 1;
      H.nPage = static_cast<UINT>(std::max(0, ClientWidth()));
      H.nPos = FScrollX;
      break;
    }
    case vsList:
      H.nMax = (Count + PerColumn() - 1) / PerColumn() - 1;
      H.nPage = static_cast<UINT>(std::max(1, ClientWidth() / CellWidth()));
      H.nPos = FTop;
      // This view scrolls sideways only, so the vertical range is left with nothing in it.
      V.nMax = -1;
      break;
    default:
      V.nMax = (Count + PerRow() - 1) / PerRow() - 1;
      V.nPage = static_cast<UINT>(std::max(0, VisibleRowCount()));
      V.nPos = FTop;
      H.nMax = -1;
      break;
  }
  SetScrollInfo(FHandle, SB_VERT, &V, TRUE);
  SetScrollInfo(FHandle, SB_HORZ, &H, TRUE);
}

void TCustomListView::ItemsChanged() {
  // Items moved under the pointer: the next move finds the hot one again.
  FHotIndex = -1;
  // Forgotten even while an update is running, before the return below, so that a measurement in
  // the middle of an update never uses an old width.
  FCellWidth = -1;
  // During an update only the remembered values are dropped; header, scroll bars and repainting
  // wait for a call made after the count is back at zero.
  if (FDestroying || FItems->FUpdateCount > 0) {
    return;
  }
  if (FHeader) {
    bool Show = FViewStyle == vsReport && ShowColumnHeaders;
    FHeader->SetBounds(0, 0, ClientWidth(), HeaderHeight());
    FHeader->SetVisible(Show);
    FHeader->Invalidate();
  }
  UpdateScrollBars();
  Invalidate();
}

void TCustomListView::Resize() {
  // The header's width, the scroll pages and the number of items per row or column all follow the
  // client size.
  ItemsChanged();
  TCustomControl::Resize();
}

void TCustomListView::SetViewStyle(TViewStyle Value) {
  if (FViewStyle != Value) {
    FViewStyle = Value;
    // FTop counts rows in one view and columns in another, so the old value would mean a different
    // place in the new view.
    FTop = 0;
    FScrollX = 0;
    ItemsChanged();
  }
}

void TCustomListView::SetOwnerData(bool Value) {
  if (FOwnerData == Value) {
    return;
  }
  // Cleared while the old mode still holds, since the flag decides how items are looked up and
  // announced while they are removed.
  FItems->Clear();
  FOwnerData = Value;
  FItems->FOwnerDataCount = 0;
  FOwnerSelected.clear();
  // The shared item exists only while owner data is on; Fetch uses it without a test.
  FItems->FTemp = Value ? std::make_unique<TListItem>(FItems.get()) : nullptr;
  ItemsChanged();
}

void TCustomListView::SetMultiSelect(bool Value) {
  FMultiSelect = Value;
  if (!Value) {
    // Going back to single selection keeps the first selected item: of 2, 5 and 7 only 2 stays.
    // The others go through ChangeState, so handlers hear of each one and may refuse.
    TListItem* First = Selected();
    // The index is read before any state changes, because with owner data the notifications run
    // Fetch, which gives the shared item another index.
    int Keep = First ? First->Index() : -1;
    for (int I = 0; I < FItems->Count(); ++I) {
      if (I != Keep && (StateOf(I) & LVIS_SELECTED)) {
        ChangeState(I, LVIS_SELECTED, 0);
      }
    }
  }
}

void TCustomListView::SetSortType(TSortType Value) {
  if (FSortType != Value) {
    FSortType = Value;
    // Only these two kinds sort at once; the other values are just stored.
    if (Value == stText || Value == stBoth) {
      AlphaSort();
    }
  }
}

void TCustomListView::SetLargeImages(TCustomImageList* Value) {
  // The notification moves with the pointer: without it the list view would not hear that the
  // image list is freed and would go on measuring with a dead object.
  if (FLargeImages) RemoveFreeNotification(FLargeImages);
  FLargeImages = Value;
  if (Value) FreeNotification(Value);
  ItemsChanged();
}
void TCustomListView::SetSmallImages(TCustomImageList* Value) {
  if (FSmallImages) RemoveFreeNotification(FSmallImages);
  FSmallImages = Value;
  if (Value) FreeNotification(Value);
  ItemsChanged();
}
void TCustomListView::SetStateImages(TCustomImageList* Value) {
  if (FStateImages) RemoveFreeNotification(FStateImages);
  FStateImages = Value;
  if (Value) FreeNotification(Value);
  ItemsChanged();
}

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    // Each pointer is tested on its own, because one image list may serve in more than one of
    // these roles.
    if (AComponent == FLargeImages) FLargeImages = nullptr;
    if (AComponent == FSmallImages) FSmallImages = nullptr;
    if (AComponent == FStateImages) FStateImages = nullptr;
  }
}

// ---- Items, state and notifications -----------------------------------------------------------------------------

TListItem* TCustomListView::Fetch(int Index) {
  // Ordinary items come straight from the list with no range check, so the caller must pass an
  // index that exists.
  if (!FOwnerData) {
    return FItems->FItems[static_cast<std::size_t>(Index)];
  }
  TListItem* T = FItems->FTemp.get();
  // The shared item is emptied first, so a handler that sets only some of the values does not show
  // those of the row fetched before. What is returned holds good only until the next Fetch.
  T->FCaption.clear();
  T->FSubItems.Clear();
  T->Data = nullptr;
  T->FImageIndex = -1;
  T->FStateIndex = -1;
  T->FOverlayIndex = -1;
  T->FIndex = Index;
  // FOwnerSelected may be shorter than the list; rows past its end count as not selected.
  T->FSelected = Index < static_cast<int>(FOwnerSelected.size()) && FOwnerSelected[static_cast<std::size_t>(Index)];
  NMLVDISPINFO Info;
  Info.item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  Info.item.iItem = Index;
  // The item travels in lParam: CNNotify takes it out again and passes it to OwnerDataFetch, which
  // lets OnData fill it in place.
  Info.item.lParam = reinterpret_cast<LPARAM>(T);
  Notify(Info.hdr, LVN_GETDISPINFO);
  return T;
}

UINT TCustomListView::StateOf(int Index) {
  UINT S = Index == FFocusIndex ? LVIS_FOCUSED : 0;
  // Owner data knows only focus and selection; the cut and drop target states need a stored item.
  if (FOwnerData) {
    if (Index >= 0 && Index < static_cast<int>(FOwnerSelected.size()) && FOwnerSelected[static_cast<std::size_t>(Index)]) {
      S |= LVIS_SELECTED;
    }
    return S;
  }
  TListItem* Item = FItems->FItems[static_cast<std::size_t>(Index)];
  return S | (Item->FSelected ? LVIS_SELECTED : 0) | (Item->FCut ? LVIS_CUT : 0) |
         (Item->FDropTarget ? LVIS_DROPHILITED : 0);
}

LRESULT TCustomListView::Notify(NMHDR& Header, UINT Code) {
  return ComCtrlsShared::SendNotify(this, Header, Code, FDestroying);
}

LRESULT TCustomListView::NotifyItem(UINT Code, int Index, UINT Changed, UINT OldState, UINT NewState, TPoint Pt) {
  NMLISTVIEW NM;
  NM.iItem = Index;
  NM.uChanged = Changed;
  NM.uOldState = OldState;
  NM.uNewState = NewState;
  NM.ptAction = Pt;
  // Ordinary items send their pointer along. With owner data there is no lasting object to point
  // to, so it is 0 and the receiver goes by the index.
  NM.lParam = !FOwnerData && Index >= 0 && Index < static_cast<int>(FItems->FItems.size())
                  ? reinterpret_cast<LPARAM>(FItems->FItems[static_cast<std::size_t>(Index)])
                  : 0;
  return Notify(NM.hdr, Code);
}

bool TCustomListView::ChangeState(int Index, UINT Mask, UINT Value) {
  if (Index < 0 || Index >= FItems->Count()) {
    return false;
  }
  UINT Old = StateOf(Index);
  // Bits outside Mask keep their value: an item both selected and focused, changed with Mask
  // LVIS_SELECTED and Value 0, stays focused.
  UINT New = (Old & ~Mask) | (Value & Mask);
  // Nothing to change counts as success and sends no notification, so handlers hear only of real
  // changes.
  if (Old == New) {
    return true;
  }
  // A nonzero answer refuses the change. Nothing is stored yet, so there is nothing to undo.
  if (NotifyItem(LVN_ITEMCHANGING, Index, LVIF_STATE, Old, New) != 0) {
    return false;
  }
  if ((Old ^ New) & LVIS_FOCUSED) {
    // The list has one focus index, so giving the focus to an item also takes it from the one that
    // had it.
    FFocusIndex = (New & LVIS_FOCUSED) ? Index : -1;
  }
  if (FOwnerData) {
    // Grown only when a state is first stored, so a long owner data list on which nothing was
    // changed keeps no flags.
    if (FOwnerSelected.size() < static_cast<std::size_t>(FItems->Count())) {
      FOwnerSelected.resize(static_cast<std::size_t>(FItems->Count()), false);
    }
    FOwnerSelected[static_cast<std::size_t>(Index)] = (New & LVIS_SELECTED) != 0;
  } else {
    TListItem* Item = FItems->FItems[static_cast<std::size_t>(Index)];
    Item->FSelected = (New & LVIS_SELECTED) != 0;
    Item->FCut = (New & LVIS_CUT) != 0;
    Item->FDropTarget = (New & LVIS_DROPHILITED) != 0;
  }
  Invalidate();
  // Sent after storing, so a handler that reads the item's state sees the new one.
  NotifyItem(LVN_ITEMCHANGED, Index, LVIF_STATE, Old, New);
  return true;
}

bool TCustomListView::ChangeText(TListItem* Item, TItemChange What, const std::function<void()>& Apply) {
  UINT Flag = What == ctText ? LVIF_TEXT : What == ctImage ? LVIF_IMAGE : LVIF_STATE;
  // Both states are sent as 0, so CNNotify sees no selection bit change and calls no selection
  // event. Apply holds the actual assignment and runs only if no handler refuses.
  if (NotifyItem(LVN_ITEMCHANGING, Item->FIndex, Flag, 0, 0) != 0) {
    return false;
  }
  Apply();
  if (What == ctText && !Item->FTextCallback) {
    FCellWidth = -1;  // items with texts on demand never count with their own caption
  }
  Invalidate();
  NotifyItem(LVN_ITEMCHANGED, Item->FIndex, Flag, 0, 0);
  return true;
}

void TCustomListView::DeleteItemAt(int Index) {
  if (FHotIndex >= Index) {
    FHotIndex = -1;
  }
  if (Index == FEditIndex) {
    EndEditing(true);
  }
  // Announced while the item is still in its place, so the handler can read it and its index.
  NotifyItem(LVN_DELETEITEM, Index, 0, 0, 0);
  auto& V = FItems->FItems;
  TListItem* Item = V[static_cast<std::size_t>(Index)];
  V.erase(V.begin() + Index);
  // The items after the gap have moved up by one; until they are renumbered their FIndex is one
  // too high.
  FItems->Reindex(Index);
  if (FFocusIndex == Index) {
    FFocusIndex = -1;
  } else if (FFocusIndex > Index) {
    // The focus stays with its item: focused at 5, it is at 4 once item 2 is gone.
    --FFocusIndex;
  }
  // By now neither the list nor the focus refers to the item, so nothing reached while it is being
  // deleted can find it there.
  Item->FIndex = -1;
  delete Item;
  ItemsChanged();
}

void TCustomListView::DeleteItemsAt(const std::vector<int>& Indexes) {
  // Indexes: sorted, unique, in range. Every item is announced while the list is still whole, from the last.
  FHotIndex = -1;
  // An edit goes on unless its own item is among those deleted; the binary search relies on
  // Indexes being sorted.
  if (FEditIndex >= 0 && std::binary_search(Indexes.begin(), Indexes.end(), FEditIndex)) {
    EndEditing(true);
  }
  std::vector<TListItem*> Gone;
  Gone.reserve(Indexes.size());
  for (auto It = Indexes.rbegin(); It != Indexes.rend(); ++It) {
    NotifyItem(LVN_DELETEITEM, *It, 0, 0, 0);
    Gone.push_back(FItems->FItems[static_cast<std::size_t>(*It)]);
  }
  auto& V = FItems->FItems;
  const int OldFocus = FFocusIndex;
  // The focused item is remembered by pointer, since its index changes as items before it go.
  TListItem* Focused = OldFocus >= 0 && OldFocus < static_cast<int>(V.size()) ? V[static_cast<std::size_t>(OldFocus)]
                                                                              : nullptr;
  std::vector<TListItem*> Kept;
  Kept.reserve(V.size() - Gone.size());
  std::size_t Next = 0;
  for (std::size_t I = 0; I < V.size(); ++I) {
    // One pass walks the list and the sorted indexes side by side: removing 1 and 3 from five
    // items keeps 0, 2 and 4. A duplicate index would hold Next back, so later items would stay in
    // the list although they are deleted below.
    if (Next < Indexes.size() && Indexes[Next] == static_cast<int>(I)) {
      ++Next;
      continue;
    }
    Kept.push_back(V[I]);
  }
  V.swap(Kept);
  FItems->Reindex(0);
  FFocusIndex = -1;
  // The anchor is only an index and might now stand for another item, so the next Shift click
  // starts without one.
  FAnchor = -1;
  for (TListItem* Item : Gone) {
    // Checked before the deletion, so that the focus is not read from an item that no longer
    // exists.
    if (Item == Focused) {
      Focused = nullptr;
    }
    Item->FIndex = -1;
    delete Item;
  }
  if (Focused) {
    FFocusIndex = Focused->FIndex;
  }
  ItemsChanged();
}

void TCustomListView::CNNotify(TMessage& Message) {
  auto* Header = reinterpret_cast<NMHDR*>(Message.LParam);
  auto* NM = reinterpret_cast<NMLISTVIEW*>(Message.LParam);
  Message.Result = 0;
  // Gives null for an index outside the list, so handlers may be called without an item. With
  // owner data each call fetches the row again and so runs OnData.
  auto ItemOf = [&](int Index) -> TListItem* {
    if (Index < 0 || Index >= FItems->Count()) {
      return nullptr;
    }
    return FOwnerData ? Fetch(Index) : FItems->FItems[static_cast<std::size_t>(Index)];
  };
  auto ChangeOf = [](UINT Changed) { return Changed == LVIF_TEXT ? ctText : Changed == LVIF_IMAGE ? ctImage : ctState; };
  switch (Header->code) {
    case LVN_ITEMCHANGING:
      // Here 1 means refused; ChangeState and ChangeText stop on any nonzero answer.
      Message.Result = CanChange(ItemOf(NM->iItem), ChangeOf(NM->uChanged)) ? 0 : 1;
      break;
    case LVN_ITEMCHANGED: {
      TListItem* Item = ItemOf(NM->iItem);
      Change(Item, ChangeOf(NM->uChanged));
      // Only a flipped selection bit raises the selection event; a move of the focus alone reports
      // just the change.
      if (NM->uChanged == LVIF_STATE && ((NM->uOldState ^ NM->uNewState) & LVIS_SELECTED)) {
        DoSelectItem(Item, (NM->uNewState & LVIS_SELECTED) != 0);
      }
      break;
    }
    case LVN_INSERTITEM: InsertItem(ItemOf(NM->iItem)); break;
    case LVN_DELETEITEM: Delete(ItemOf(NM->iItem)); break;
    case LVN_COLUMNCLICK:
      if (NM->iSubItem >= 0 && NM->iSubItem < FColumns->Count()) {
        ColClick(FColumns->Items(NM->iSubItem));
      }
      break;
    case LVN_GETDISPINFO: {
      // Items of an ordinary list arrive with their stored texts already in the answer.
      auto* Info = reinterpret_cast<NMLVDISPINFO*>(Message.LParam);
      if (FOwnerData) {
        OwnerDataFetch(reinterpret_cast<TListItem*>(Info->item.lParam));
      }
      break;
    }
    case LVN_BEGINLABELEDIT: {
      auto* Info = reinterpret_cast<NMLVDISPINFO*>(Message.LParam);
      Message.Result = CanEdit(reinterpret_cast<TListItem*>(Info->item.lParam)) ? 0 : 1;
      break;
    }
    case LVN_ENDLABELEDIT: {
      auto* Info = reinterpret_cast<NMLVDISPINFO*>(Message.LParam);
      // A null text means that the edit was cancelled, so neither the event nor the caption is
      // touched.
      if (Info->item.pszText) {
        std::string S = Info->item.pszText;
        Edit(reinterpret_cast<TListItem*>(Info->item.lParam), S);
      }
      break;
    }
    case LVN_BEGINDRAG:
      if (DragMode == dmAutomatic) {
        BeginDrag(true);
      }
      break;
    case NM_CUSTOMDRAW: {
      auto* CD = reinterpret_cast<NMLVCUSTOMDRAW*>(Message.LParam);
      TCanvas* C = Canvas();
      LRESULT R = CDRF_DODEFAULT;
      DWORD Stage = CD->nmcd.dwDrawStage;
      if (Stage == CDDS_PREPAINT) {
        bool Default = true;
        if (OnCustomDraw) {
          OnCustomDraw(this, CD->nmcd.rc, Default);
        }
        // The answer decides what follows: skip the default painting, ask for a message per item,
        // or neither. Without CDRF_NOTIFYITEMDRAW the item handlers would get no call.
        R = !Default ? CDRF_SKIPDEFAULT : (OnCustomDrawItem || OnCustomDrawSubItem) ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
      } else if (Stage == CDDS_ITEMPREPAINT || Stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        auto* Item = reinterpret_cast<TListItem*>(CD->nmcd.lItemlParam);
        TCustomDrawState State;
        if (CD->nmcd.uItemState & CDIS_SELECTED) State.Include(cdsSelected);
        if (CD->nmcd.uItemState & CDIS_FOCUS) State.Include(cdsFocused);
        if (CD->nmcd.uItemState & CDIS_HOT) State.Include(cdsHot);
        // The canvas is loaded with the item's own font and colours, so a handler can start from
        // them and change only what it wants.
        C->Font()->Assign(Font());
        C->Font()->SetColor(static_cast<TColor>(CD->clrText));
        C->Brush()->SetColor(static_cast<TColor>(CD->clrTextBk));
        // Read back from the canvas, not from CD, so that the comparison below sees only what a
        // handler changed.
        const TColor TextBefore = C->Font()->Color(), BackBefore = C->Brush()->Color();
        bool Default = true;
        if (Stage == CDDS_ITEMPREPAINT) {
          if (OnCustomDrawItem) {
            OnCustomDrawItem(this, Item, State, Default);
          }
          // Sub-item messages are asked for only if the item handler left the default painting on.
          if (Default && OnCustomDrawSubItem) {
            R |= CDRF_NOTIFYSUBITEMDRAW;
          }
        } else if (OnCustomDrawSubItem) {
          OnCustomDrawSubItem(this, Item, CD->iSubItem, State, Default);
        }
        if (!Default) {
          // Replaces the answer instead of adding to it, which also drops a request for sub-item
          // messages.
          R = CDRF_SKIPDEFAULT;
        } else if (C->Font()->Color() != TextBefore || C->Brush()->Color() != BackBefore) {
          // Changed colours go back as plain RGB values, since a TColor may name a system colour;
          // CDRF_NEWFONT tells the painter to take them up.
          CD->clrText = ColorToRGB(C->Font()->Color());
          CD->clrTextBk = ColorToRGB(C->Brush()->Color());
          R |= CDRF_NEWFONT;
        }
      }
      Message.Result = R;
      break;
    }
    default: break;
  }
}

void TCustomListView::HeaderNotify(TMessage& Message) {
  auto* NM = reinterpret_cast<NMHEADER*>(Message.LParam);
  Message.Result = 0;
  switch (NM->hdr.code) {
    case HDN_ITEMCLICKA:
    case HDN_ITEMCLICKW: {
      // A click on the header is sent on as the list's own column click, with no item (-1) and the
      // column in iSubItem; CNNotify checks that column before it calls ColClick.
      NMLISTVIEW LV;
      LV.iItem = -1;
      LV.iSubItem = NM->iItem;
      Notify(LV.hdr, LVN_COLUMNCLICK);
      break;
    }
    case HDN_ITEMCHANGED:
    case HDN_ENDTRACK:
      // New column widths change the row width and with it the sideways scroll range.
      ItemsChanged();
      break;
    default: break;
  }
}

bool TCustomListView::CanChange(TListItem* Item, TItemChange AChange) {
  bool Allow = true;
  if (OnChanging) {
    OnChanging(this, Item, AChange, Allow);
  }
  return Allow;
}

void TCustomListView::Change(TListItem* Item, TItemChange AChange) {
  if (OnChange) {
    OnChange(this, Item, AChange);
  }
}

void TCustomListView::DoSelectItem(TListItem* Item, bool IsSelected) {
  if (OnSelectItem) {
    OnSelectItem(this, Item, IsSelected);
  }
}

void TCustomListView::ColClick(TListColumn* Column) {
  if (OnColumnClick) {
    OnColumnClick(this, Column);
  }
}

void TCustomListView::Delete(TListItem* Item) {
  if (OnDeletion) {
    OnDeletion(this, Item);
  }
}

void TCustomListView::InsertItem(TListItem* Item) {
  if (OnInsert) {
    OnInsert(this, Item);
  }
}

bool TCustomListView::CanEdit(TListItem* Item) {
  // ReadOnly decides first: OnEditing is not asked then and cannot allow the edit.
  bool Allow = !ReadOnly;
  if (Allow && OnEditing) {
    OnEditing(this, Item, Allow);
  }
  return Allow;
}

void TCustomListView::Edit(TListItem* Item, std::string& S) {
  if (OnEdited) {
    OnEdited(this, Item, S);
  }
  // The handler ran first and may have rewritten S, so its version becomes the caption. With owner
  // data the program keeps the text itself and nothing is stored here.
  if (Item && !FOwnerData) {
    Item->SetCaption(S);
  }
}

std::string TCustomListView::DisplayText(TListItem* Item, int Column, int* Image) {
  // Column 0 is the caption and column N is sub-item N - 1; a column with no sub-item shows as
  // empty.
  std::string Stored = Column == 0                            ? Item->FCaption
                       : Column - 1 < Item->FSubItems.Count() ? Item->FSubItems.Strings(Column - 1)
                                                              : std::string();
  if (Image) {
    *Image = Item->FImageIndex;
  }
  if (!Item->FTextCallback || FOwnerData) {
    return Stored;
  }
  char Buffer[MAX_PATH + 1] = {};
  // The handler finds the stored text as the starting value. Copying at most MAX_PATH characters
  // leaves the last zero of the buffer in place, because copy adds none of its own.
  Stored.copy(Buffer, MAX_PATH);
  NMLVDISPINFO Info;
  Info.item.mask = LVIF_TEXT | LVIF_PARAM | (Image ? LVIF_IMAGE : 0);
  Info.item.iItem = Item->FIndex;
  Info.item.iSubItem = Column;
  Info.item.pszText = Buffer;
  Info.item.cchTextMax = MAX_PATH + 1;
  Info.item.iImage = Item->FImageIndex;
  Info.item.lParam = reinterpret_cast<LPARAM>(Item);
  Notify(Info.hdr, LVN_GETDISPINFO);
  if (Image) {
    *Image = Info.item.iImage;
  }
  // Read through pszText and not from Buffer, since a handler may point it at its own text; a null
  // pointer gives an empty text.
  return Info.item.pszText ? std::string(Info.item.pszText) : std::string();
}

bool TCustomListView::OwnerDataFetch(TListItem* Item) {
  if (OnData && Item) {
    OnData(this, Item);
    return true;
  }
  return false;
}

// ---- Selection --------------------------------------------------------------------------------------------------

TListItem* TCustomListView::Selected() {
  for (int I = 0; I < FItems->Count(); ++I) {
    if (StateOf(I) & LVIS_SELECTED) {
      return FItems->Item(I);
    }
  }
  return nullptr;
}

void TCustomListView::SetSelected(TListItem* Item) {
  // With no item Keep is -1, which no index equals, so the whole selection is cleared. The old
  // selection goes before the new item is selected.
  int Keep = Item ? Item->Index() : -1;
  for (int I = 0; I < FItems->Count(); ++I) {
    if (I != Keep && (StateOf(I) & LVIS_SELECTED)) {
      ChangeState(I, LVIS_SELECTED, 0);
    }
  }
  if (Keep >= 0) {
    ChangeState(Keep, LVIS_SELECTED, LVIS_SELECTED);
  }
}

TListItem* TCustomListView::ItemFocused() { return FFocusIndex >= 0 ? FItems->Item(FFocusIndex) : nullptr; }

void TCustomListView::SetItemFocused(TListItem* Item) {
  if (Item) {
    Item->SetFocused(true);
  } else if (FFocusIndex >= 0) {
    ChangeState(FFocusIndex, LVIS_FOCUSED, 0);
  }
}

int TCustomListView::SelCount() {
  int N = 0;
  for (int I = 0; I < FItems->Count(); ++I) {
    N += (StateOf(I) & LVIS_SELECTED) ? 1 : 0;
  }
  return N;
}

void TCustomListView::ClearSelection() { SetSelected(nullptr); }

void TCustomListView::SelectAll() {
  if (!FMultiSelect) {
    return;
  }
  for (int I = 0; I < FItems->Count(); ++I) {
    ChangeState(I, LVIS_SELECTED, LVIS_SELECTED);
  }
}

// A click: the item alone selected and focused; Ctrl toggles it and Shift selects the run from the anchor when
// several may be selected. A click beside the items clears the selection.
void TCustomListView::ClickItem(int Index, TShiftState Shift) {
  bool Ctrl = FMultiSelect && Shift.Contains(ssCtrl);
  bool Range = FMultiSelect && Shift.Contains(ssShift) && FAnchor >= 0;
  if (Index < 0) {
    // A click beside the items with Ctrl held leaves the selection alone, so a missed click does
    // not lose it.
    if (!Ctrl) {
      SetSelected(nullptr);
    }
    return;
  }
  if (Ctrl) {
    // The item gets the focus either way and only its selection flips. This branch returns before
    // the run is looked at, so Ctrl wins when Shift is held too.
    ChangeState(Index, LVIS_SELECTED | LVIS_FOCUSED, (StateOf(Index) & LVIS_SELECTED) ? LVIS_FOCUSED : LVIS_SELECTED | LVIS_FOCUSED);
    FAnchor = Index;
    return;
  }
  // The run works in both directions: anchor 7 and a click on 3 give 3 to 7. Without Shift both
  // ends are the clicked item.
  int Lo = Range ? std::min(FAnchor, Index) : Index, Hi = Range ? std::max(FAnchor, Index) : Index;
  for (int I = 0; I < FItems->Count(); ++I) {
    if ((I < Lo || I > Hi) && (StateOf(I) & (LVIS_SELECTED | LVIS_FOCUSED))) {
      // A handler that refuses to let an old item go stops the whole click, before anything new is
      // selected.
      if (!ChangeState(I, LVIS_SELECTED | LVIS_FOCUSED, 0)) {
        return;
      }
    }
  }
  for (int I = Lo; I <= Hi; ++I) {
    // The mask covers both bits, so the other items of the run lose the focus and only the clicked
    // one has it.
    UINT Want = LVIS_SELECTED | (I == Index ? LVIS_FOCUSED : 0);
    ChangeState(I, LVIS_SELECTED | LVIS_FOCUSED, Want);
  }
  // Shift leaves the anchor where it was, so a second Shift click spans a new run from the same
  // start.
  if (!Range) {
    FAnchor = Index;
  }
  EnsureVisible(Index, false);
}

// ---- Sorting ----------------------------------------------------------------------------------------------------

void TCustomListView::SortItems(const TLVCompare& Proc, LPARAM Data) {
  auto& V = FItems->FItems;
  // Compares with Proc if given, then with OnCompare, else by the captions' bytes, where "Z" comes
  // before "a". The sort is stable, so equal items keep their order and a second sort by another
  // key keeps the first within equal rows. The comparison must be consistent, as std::stable_sort
  // requires.
  std::stable_sort(V.begin(), V.end(), [&](TListItem* A, TListItem* B) {
    if (Proc) {
      return Proc(A, B, Data) < 0;
    }
    if (OnCompare) {
      int R = 0;
      OnCompare(this, A, B, static_cast<int>(Data), R);
      return R < 0;
    }
    return std::strcmp(A->FCaption.c_str(), B->FCaption.c_str()) < 0;
  });
  int Focus = FFocusIndex >= 0 && FFocusIndex < static_cast<int>(V.size()) ? FFocusIndex : -1;
  TListItem* Focused = nullptr;
  if (Focus >= 0) {
    for (TListItem* I : V) {
      // The items still carry their index from before the sort, which is how the focused one is
      // found again; this has to happen before Reindex overwrites it.
      if (I->FIndex == Focus) {
        Focused = I;
      }
    }
  }
  FItems->Reindex(0);
  if (Focused) {
    FFocusIndex = Focused->FIndex;
  }
  Invalidate();
}

bool TCustomListView::SortByOrder(const std::vector<int>& Order) {
  auto& V = FItems->FItems;
  if (FOwnerData || Order.size() != V.size()) {
    return false;
  }
  // Order names for each new place the old index: 2, 0, 1 turns A, B, C into C, A, B. Each index
  // must occur exactly once, or one item would stand in the list twice and another be lost. All is
  // checked before anything moves.
  std::vector<bool> Seen(V.size(), false);
  for (int From : Order) {
    if (From < 0 || static_cast<std::size_t>(From) >= V.size() || Seen[static_cast<std::size_t>(From)]) {
      return false;
    }
    Seen[static_cast<std::size_t>(From)] = true;
  }
  // Taken before the swap, while the focus index still fits the old order.
  TListItem* Focused = FFocusIndex >= 0 && FFocusIndex < static_cast<int>(V.size())
                           ? V[static_cast<std::size_t>(FFocusIndex)]
                           : nullptr;
  std::vector<TListItem*> Sorted;
  Sorted.reserve(V.size());
  for (int From : Order) {
    Sorted.push_back(V[static_cast<std::size_t>(From)]);
  }
  V.swap(Sorted);
  FItems->Reindex(0);
  if (Focused) {
    FFocusIndex = Focused->FIndex;
  }
  Invalidate();
  return true;
}

bool TCustomListView::AlphaSort() {
  // With owner data the program holds the rows, so there is nothing here to put in order.
  if (FOwnerData) {
    return false;
  }
  SortItems(nullptr, 0);
  return true;
}

bool TCustomListView::CustomSort(const TLVCompare& SortProc, LPARAM Data) {
  if (FOwnerData) {
    return false;
  }
  SortItems(SortProc, Data);
  return true;
}

// ---- TListView --------------------------------------------------------------------------------------------------

void TListView::Publish(TMetaClass& Meta) {
  TPublisher<TListView> P(Meta);
  // Published again with the defaults this control's constructor gives, so layouts leave them out.
  P.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::TabStop).Default(true);
  P.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  // Properties whose value is simply stored name the member for both reading and writing; those
  // whose change has to act at once, such as the image lists, name a Set method for writing.
  P.Property("Checkboxes", &TListView::Checkboxes, &TListView::Checkboxes).Default(false);
  P.Property("Columns", &TListView::Columns, &TListView::SetColumns);
  P.Property("GridLines", &TListView::GridLines, &TListView::GridLines).Default(false);
  P.Property("HideSelection", &TListView::HideSelection, &TListView::HideSelection).Default(true);
  P.Property("HotTrack", &TListView::HotTrack, &TListView::SetHotTrack).Default(false);
  P.Property("HotTrackStyles", &TListView::HotTrackStyles, &TListView::SetHotTrackStyles).Default(THotTrackStyles{});
  P.Property("Items", &TListView::Items, &TListView::SetItems);
  P.Property("LargeImages", &TListView::LargeImages, &TListView::SetLargeImages);
  P.Property("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect).Default(false);
  P.Property("OwnerData", &TListView::OwnerData, &TListView::SetOwnerData).Default(false);
  P.Property("ReadOnly", &TListView::ReadOnly, &TListView::ReadOnly).Default(false);
  P.Property("RowSelect", &TListView::RowSelect, &TListView::RowSelect).Default(false);
  P.Property("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::ShowColumnHeaders).Default(true);
  P.Property("SmallImages", &TListView::SmallImages, &TListView::SetSmallImages);
  P.Property("SortType", &TListView::SortType, &TListView::SetSortType).Default(stNone);
  P.Property("StateImages", &TListView::StateImages, &TListView::SetStateImages);
  P.Property("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle).Default(vsIcon);
  P.Property("OnChange", &TListView::OnChange, &TListView::OnChange);
  P.Property("OnChanging", &TListView::OnChanging, &TListView::OnChanging);
  P.Property("OnColumnClick", &TListView::OnColumnClick, &TListView::OnColumnClick);
  P.Property("OnCompare", &TListView::OnCompare, &TListView::OnCompare);
  P.Property("OnCustomDraw", &TListView::OnCustomDraw, &TListView::OnCustomDraw);
  P.Property("OnCustomDrawItem", &TListView::OnCustomDrawItem, &TListView::OnCustomDrawItem);
  P.Property("OnCustomDrawSubItem", &TListView::OnCustomDrawSubItem, &TListView::OnCustomDrawSubItem);
  P.Property("OnData", &TListView::OnData, &TListView::OnData);
  P.Property("OnDeletion", &TListView::OnDeletion, &TListView::OnDeletion);
  P.Property("OnEdited", &TListView::OnEdited, &TListView::OnEdited);
  P.Property("OnEditing", &TListView::OnEditing, &TListView::OnEditing);
  P.Property("OnInsert", &TListView::OnInsert, &TListView::OnInsert);
  P.Property("OnSelectItem", &TListView::OnSelectItem, &TListView::OnSelectItem);
}

// ---- Hot tracking -----------------------------------------------------------------------------------------------

void TCustomListView::SetHotTrack(bool Value) {
  if (FHotTrack != Value) {
    FHotTrack = Value;
    if (!Value) {
      // Run while the hot index is still known, so the item that was highlighted is repainted.
      SetHotIndex(-1);
    }
    Invalidate();
  }
}

void TCustomListView::SetHotTrackStyles(THotTrackStyles Value) {
  if (FHotTrackStyles != Value) {
    FHotTrackStyles = Value;
    Invalidate();
  }
}

void TCustomListView::SetHotIndex(int Index) {
  if (Index == FHotIndex) {
    return;
  }
  // Only the items losing and gaining the highlight are repainted, not the list. The range check
  // covers -1, which stands for no hot item.
  auto InvalidateItem = [this](int I) {
    if (I >= 0 && I < FItems->Count() && HandleAllocated()) {
      TRect R = ItemRect(I, drBounds);
      InvalidateRect(FHandle, &R, TRUE);
    }
  };
  InvalidateItem(FHotIndex);
  FHotIndex = Index;
  InvalidateItem(FHotIndex);
}

void TCustomListView::TrackHot(UINT Msg, LPARAM LParam) {
  if (!FHotTrack || Msg == WM_MOUSELEAVE) {
    SetHotIndex(-1);
    return;
  }
  // Windows reports the pointer's leaving once per request, so each move asks again; without it
  // the last item would stay highlighted after the pointer has left.
  TRACKMOUSEEVENT Track;
  Track.dwFlags = TME_LEAVE;
  Track.hwndTrack = FHandle;
  TrackMouseEvent(&Track);
  const TPoint P = ComCtrlsShared::MousePos(LParam);
  // A point over the visible header belongs to no item, even where an item's rectangle would reach
  // under it.
  TListItem* Item = FHeader && FHeader->Visible() && P.Y < HeaderHeight() ? nullptr : GetItemAt(P.X, P.Y);
  SetHotIndex(Item ? Item->Index() : -1);
}

bool TCustomListView::SetHotCursor() {
  // A cursor set for the control itself comes before the hand; false tells the caller that no
  // cursor was set here.
  if (!FHotTrack || !FHotTrackStyles.Contains(htHandPoint) || Cursor != crDefault) {
    return false;
  }
  TPoint P;
  // No position is passed in, so the pointer's place is asked for in screen coordinates and turned
  // into the client coordinates that GetItemAt expects.
  GetCursorPos(&P);
  P = ScreenToClient(P);
  if (!GetItemAt(P.X, P.Y)) {
    return false;
  }
  ::SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_HAND)));
  return true;
}
