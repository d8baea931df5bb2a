// The tree view control: rows and hit tests, scrolling, properties, the TVN_ notifications in the platform's
// order, sorting; TTreeView's published properties.
#include "platform/controls/ComCtrls.h"

#include "platform/classes/TypInfoImpl.h"
#include "platform/controls/ComCtrlsShared.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/WinGdi.h"
#include "platform/win/NativeControls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Turns a node tree into rows on screen and reports selection, expansion, deletion and drawing as
// notifications that handlers can answer. Rows are not stored: Rows and RowOf walk the tree
// afresh, and FTopRow, an index into that walk, links rows to pixels for scrolling and hit tests.
// Changes that alter the row count or row height end in NodesChanged, which clamps FTopRow,
// updates the scroll bar and repaints. DoSelect and DoExpand ask before they act and tell
// afterwards. CNNotify turns the codes into method calls that raise the events, and a nonzero
// result refuses the change.
Z_IMPLEMENT_CLASS(TCustomTreeView, TCustomControl)
Z_IMPLEMENT_CLASS_PUBLISHED(TTreeView, TCustomTreeView, TTreeView::Publish)

// ---- TCustomTreeView --------------------------------------------------------------------------------------------

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TTreeNodes>(this)) {
  // TabStop and FParentColor set here must agree with the defaults TTreeView::Publish declares for
  // them; change both together, or a layout that leaves the property out gets a different value.
  FWidth = 121;
  FHeight = 97;
  TabStop = true;
  FColor = clWindow;
  FParentColor = false;
  FImageLink = std::make_unique<TChangeLink>();
  // Row height depends on the image height, so a change in the list needs the same clamp and
  // scroll bar update as a change in the nodes.
  FImageLink->OnChange = [this](TObject*) { NodesChanged(); };
}

void TCustomTreeView::BeforeDestruction() {
  // Every node is announced as it goes (children first), so descendants can free what they keep in Data.
  EndEditing(true);
  // No EndUpdate follows, so NodesChanged returns early while the nodes go and no scroll bar work
  // is done for a tree that is being emptied.
  FItems->BeginUpdate();
  FItems->Clear();
  // Set only after Clear, because Notify passes this flag on with each notification and the
  // deletions above must still be announced. From here on NodesChanged and UpdateScrollBar return
  // at once.
  FDestroying = true;
  DestroyToolTip();
  // Takes FImageLink off the list's register; its handler captures this control, which the list
  // may outlive.
  SetImages(nullptr);
  SetStateImages(nullptr);
  TCustomControl::BeforeDestruction();
}

void TCustomTreeView::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_VSCROLL;
  if (FHotTrack) {
    Params.Style |= TVS_TRACKSELECT;
  }
  // The style bit is the reverse of the property: it is set when tooltips are off.
  if (!FToolTips) {
    Params.Style |= TVS_NOTOOLTIPS;
  }
  AddBorder(Params);
}

void TCustomTreeView::CreateWnd() {
  TCustomControl::CreateWnd();
  if (TipsStyle()) {
    CreateToolTip();
  }
  // Before the window exists UpdateScrollBar returns without doing anything, so nodes added
  // earlier get their scroll range here.
  NodesChanged();
}

void TCustomTreeView::DestroyWnd() {
  DestroyToolTip();
  SetHotNode(nullptr);
  TCustomControl::DestroyWnd();
}

int TCustomTreeView::TextWidth(const std::string& Text) { return ComCtrlsShared::MeasureText(Font(), Text).cx; }

int TCustomTreeView::ItemHeight() {
  // All rows share one height. Text 13 pixels high gives 16, and a 32-pixel image list raises
  // every row to 32, whether or not a node uses an image.
  int H = ComCtrlsShared::MeasureText(Font(), "Wg").cy + 3;
  if (FImages) {
    H = std::max(H, FImages->Height());
  }
  if (FStateImages) {
    H = std::max(H, FStateImages->Height());
  }
  return H;
}

// Counts whole rows only: a client height of 97 with 16-pixel rows gives 6, and the cut-off
// seventh is left out. A very low window gives 0, so the scrolling code raises the page to at
// least 1.
int TCustomTreeView::VisibleRowCount() {
  int H = ItemHeight();
  return H > 0 ? ClientHeight() / H : 0;
}

// A node's position in the result is its absolute row number, counted from the first node and not
// from FTopRow. Each call walks all the visible nodes, so avoid calling it in a loop over rows.
std::vector<TTreeNode*> TCustomTreeView::Rows() {
  std::vector<TTreeNode*> Result;
  for (TTreeNode* N = FItems->GetFirstNode(); N; N = N->GetNextVisible()) {
    Result.push_back(N);
  }
  return Result;
}

// Counts along the same walk as Rows, so both give the same number. A null node, or one that is
// not visible, gives -1, and callers must test for that before using it as a row.
int TCustomTreeView::RowOf(TTreeNode* Node) {
  if (!Node || !Node->IsVisible()) {
    return -1;
  }
  int Row = 0;
  for (TTreeNode* N = FItems->GetFirstNode(); N; N = N->GetNextVisible(), ++Row) {
    if (N == Node) {
      return Row;
    }
  }
  return -1;
}

// Where the node's state image (else its image, else its label) starts.
int TCustomTreeView::IndentOf(TTreeNode* Node) {
  // Top-level nodes get a step of their own only when the root is shown and there are lines or
  // buttons to put in it. With FIndent 19, a level 1 node then starts at 2 * 19 + 2 = 40,
  // otherwise at 21.
  int Steps = Node->Level() + ((FShowRoot && (FShowLines || FShowButtons)) ? 1 : 0);
  return Steps * FIndent + 2;
}

// Row is an absolute row, and the result is in client pixels, so rows above FTopRow get a negative
// Y. With FTopRow 5 and 16-pixel rows, row 7 starts at Y 32. State image width is added only for
// nodes whose state index is above 0, while the ordinary image width is added for each node once
// FImages is set.
TRect TCustomTreeView::LabelRect(TTreeNode* Node, int Row) {
  int H = ItemHeight();
  int X = IndentOf(Node);
  if (FStateImages && Node->FStateIndex > 0) {
    X += FStateImages->Width();
  }
  if (FImages) {
    X += FImages->Width() + 1;
  }
  int Y = (Row - FTopRow) * H;
  return Rect(X, Y, X + TextWidth(Node->FText) + 4, Y + H);
}

// The whole width of a row counts as its node, including the indent and the space right of the
// label. Y has no upper check here; GetHitTestInfoAt turns away points below the client area
// before it calls.
TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) {
  if (Y < 0 || X < 0 || X >= ClientWidth()) {
    return nullptr;
  }
  // With FTopRow 5 and 16-pixel rows, Y 40 gives 5 + 2 = row 7. A row past the last node yields
  // null.
  int Row = FTopRow + Y / ItemHeight();
  std::vector<TTreeNode*> All = Rows();
  return Row < static_cast<int>(All.size()) ? All[static_cast<std::size_t>(Row)] : nullptr;
}

THitTests TCustomTreeView::GetHitTestInfoAt(int X, int Y) {
  THitTests Result;
  if (Y < 0) {
    Result.Include(htAbove);
  }
  if (Y >= ClientHeight()) {
    Result.Include(htBelow);
  }
  if (X < 0) {
    Result.Include(htToLeft);
  }
  if (X >= ClientWidth()) {
    Result.Include(htToRight);
  }
  // A point outside can carry two flags, such as above and to the left at a corner. Returning here
  // means the rest deals only with points inside the client area.
  if (!Result.Empty()) {
    return Result;
  }
  TTreeNode* Node = GetNodeAt(X, Y);
  if (!Node) {
    Result.Include(htNowhere);
    return Result;
  }
  int Start = IndentOf(Node);
  int Row = RowOf(Node);
  TRect Label = LabelRect(Node, Row);
  if (X < Start) {
    // A top-level node has a button only when the root is shown, since otherwise it has no step to
    // hold one.
    bool ButtonShown = FShowButtons && Node->HasChildren() && (Node->Parent() || FShowRoot);
    // The button's zone is the one step just before the node's start. With FIndent 19 and Start
    // 40, X from 19 to 39 is the button and anything less is indent.
    Result.Include(ButtonShown && X >= Start - 2 - FIndent ? htOnButton : htOnIndent);
    return Result;
  }
  // X0 moves across the state image and then the image in the order and widths LabelRect uses.
  // Change the two together, or clicks will land on the wrong part.
  int X0 = Start;
  if (FStateImages && Node->FStateIndex > 0) {
    if (X < X0 + FStateImages->Width()) {
      Result.Include(htOnStateIcon);
      Result.Include(htOnItem);
      return Result;
    }
    X0 += FStateImages->Width();
  }
  // The one-pixel gap between image and label counts as the image.
  if (FImages && X < X0 + FImages->Width() + 1) {
    Result.Include(htOnIcon);
    Result.Include(htOnItem);
    return Result;
  }
  if (X < Label.Right) {
    Result.Include(htOnLabel);
    Result.Include(htOnItem);
    return Result;
  }
  Result.Include(htOnRight);
  return Result;
}

TTreeNode* TCustomTreeView::TopItem() {
  std::vector<TTreeNode*> All = Rows();
  return FTopRow < static_cast<int>(All.size()) ? All[static_cast<std::size_t>(FTopRow)] : nullptr;
}

// A hidden or null node leaves the scroll position alone. A node near the end may not reach the
// top, because ScrollTo stops at the last full page.
void TCustomTreeView::SetTopItem(TTreeNode* Node) {
  int Row = RowOf(Node);
  if (Row >= 0) {
    ScrollTo(Row);
  }
}

void TCustomTreeView::ScrollTo(int TopRow) {
  int Count = static_cast<int>(Rows().size());
  int Page = std::max(1, VisibleRowCount());
  // The last page stays full: 30 rows with a page of 6 allow a top row from 0 to 24. When all the
  // rows fit, the upper limit becomes 0.
  TopRow = std::clamp(TopRow, 0, std::max(0, Count - Page));
  if (TopRow != FTopRow) {
    FTopRow = TopRow;
    ClearTip();  // the labels moved from under it
    Invalidate();
  }
  // Runs even when FTopRow did not change, so the bar shows the clamped row and not the one asked
  // for.
  UpdateScrollBar();
}

// Node must not be null. Closed ancestors are opened from the nearest upwards, each through
// DoExpand, so a handler can refuse. If one stays closed the node has no row and nothing scrolls.
void TCustomTreeView::EnsureVisible(TTreeNode* Node) {
  for (TTreeNode* P = Node->Parent(); P; P = P->Parent()) {
    if (!P->FExpanded) {
      DoExpand(P, true, TVC_UNKNOWN);
    }
  }
  int Row = RowOf(Node);
  if (Row < 0) {
    return;
  }
  int Page = std::max(1, VisibleRowCount());
  if (Row < FTopRow) {
    ScrollTo(Row);
  } else if (Row >= FTopRow + Page) {
    // Scrolls just far enough to make the node the last full row: row 20 with a page of 6 gives a
    // top row of 15, showing rows 15 to 20.
    ScrollTo(Row - Page + 1);
  }
}

void TCustomTreeView::UpdateScrollBar() {
  if (!HandleAllocated() || FDestroying) {
    return;
  }
  SCROLLINFO Info;
  Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  Info.nMin = 0;
  // The range is inclusive, so this is the last row's index. Windows lets the thumb reach nMax -
  // nPage + 1: for 30 rows and a page of 6 that is 29 - 6 + 1 = 24, the same limit ScrollTo
  // applies.
  Info.nMax = static_cast<int>(Rows().size()) - 1;
  Info.nPage = static_cast<UINT>(std::max(0, VisibleRowCount()));
  Info.nPos = FTopRow;
  SetScrollInfo(FHandle, SB_VERT, &Info, TRUE);
}

// Does nothing while an update is open, so a batch of node changes needs a call once the update
// has closed.
void TCustomTreeView::NodesChanged() {
  if (FItems->Updating() || FDestroying) {
    return;
  }
  int Count = static_cast<int>(Rows().size());
  int Page = std::max(1, VisibleRowCount());
  // Fewer rows or a taller window can leave FTopRow past the last full page; without the clamp the
  // view would show empty space below the nodes.
  FTopRow = std::clamp(FTopRow, 0, std::max(0, Count - Page));
  UpdateScrollBar();
  Invalidate();
}

void TCustomTreeView::Resize() {
  NodesChanged();
  TCustomControl::Resize();
}

void TCustomTreeView::SetHideSelection(bool Value) {
  FHideSelection = Value;
  Invalidate();
}
void TCustomTreeView::SetShowRoot(bool Value) {
  FShowRoot = Value;
  Invalidate();
}
void TCustomTreeView::SetShowLines(bool Value) {
  FShowLines = Value;
  Invalidate();
}
void TCustomTreeView::SetShowButtons(bool Value) {
  FShowButtons = Value;
  Invalidate();
}
void TCustomTreeView::SetIndent(int Value) {
  FIndent = std::max(Value, 0);
  Invalidate();
}
void TCustomTreeView::SetRowSelect(bool Value) {
  FRowSelect = Value;
  Invalidate();
}

// Only a switch to stText or stBoth sorts at once, and it covers the whole tree. Other values
// leave the nodes in their present order.
void TCustomTreeView::SetSortType(TSortType Value) {
  if (FSortType != Value) {
    FSortType = Value;
    if (Value == stText || Value == stBoth) {
      AlphaSort(true);
    }
  }
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  if (FImages == Value) {
    return;
  }
  if (FImages) {
    FImages->UnRegisterChanges(FImageLink.get());
    RemoveFreeNotification(FImages);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageLink.get());
    FreeNotification(FImages);
  }
  // The new list may have another height, which changes the row height and so the page size.
  NodesChanged();
}

void TCustomTreeView::SetStateImages(TCustomImageList* Value) {
  if (FStateImages == Value) {
    return;
  }
  if (FStateImages) {
    RemoveFreeNotification(FStateImages);
  }
  FStateImages = Value;
  if (FStateImages) {
    FreeNotification(FStateImages);
  }
  NodesChanged();
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    if (AComponent == FImages) {
      FImages = nullptr;
      NodesChanged();
    }
    // A separate test and not an else, because one list can serve as both FImages and FStateImages
    // and both pointers must then be dropped.
    if (AComponent == FStateImages) {
      FStateImages = nullptr;
      NodesChanged();
    }
  }
}

TTreeNode* TCustomTreeView::DropTarget() const { return FDropTarget; }

// The node's own flag mirrors FDropTarget and feeds TVIS_DROPHILITED in NotifyTree, so the old
// node's flag is cleared before the pointer moves. Null just removes the mark.
void TCustomTreeView::SetDropTarget(TTreeNode* Node) {
  if (FDropTarget) {
    FDropTarget->FDropTarget = false;
  }
  FDropTarget = Node;
  if (Node) {
    Node->FDropTarget = true;
  }
  Invalidate();
}

// ---- Notifications ----------------------------------------------------------------------------------------------

LRESULT TCustomTreeView::Notify(NMHDR& Header, UINT Code) {
  return ComCtrlsShared::SendNotify(this, Header, Code, FDestroying);
}

// Action holds a TVC_ cause for selection changes and a TVE_ direction for expansion, and CNNotify
// reads it by code. For a null node Fill returns without touching the item.
LRESULT TCustomTreeView::NotifyTree(UINT Code, UINT Action, TTreeNode* OldNode, TTreeNode* NewNode, TPoint Pt) {
  NMTREEVIEW NM;
  NM.action = Action;
  auto Fill = [](TVITEM& Item, TTreeNode* Node) {
    if (!Node) {
      return;
    }
    Item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
    Item.hItem = Node;
    Item.lParam = reinterpret_cast<LPARAM>(Node);
    Item.state = (Node->Selected() ? TVIS_SELECTED : 0) | (Node->FExpanded ? TVIS_EXPANDED : 0) |
                 (Node->FCut ? TVIS_CUT : 0) | (Node->FDropTarget ? TVIS_DROPHILITED : 0);
    // Points into the node's own string, so a receiver must copy it if it needs the text after the
    // call or changes the node's text.
    Item.pszText = const_cast<char*>(Node->FText.c_str());
    Item.cChildren = Node->HasChildren() ? 1 : 0;
  };
  Fill(NM.itemOld, OldNode);
  Fill(NM.itemNew, NewNode);
  NM.ptDrag = Pt;
  return Notify(NM.hdr, Code);
}

// Returns true when the node is or becomes selected, and false only when TVN_SELCHANGING is
// refused, which leaves everything as it was. Selecting the current node again sends nothing. A
// null node clears the selection.
bool TCustomTreeView::DoSelect(TTreeNode* Node, UINT Action) {
  if (Node == FSelected) {
    return true;
  }
  if (NotifyTree(TVN_SELCHANGING, Action, FSelected, Node) != 0) {
    return false;
  }
  TTreeNode* Old = FSelected;
  FSelected = Node;
  if (Node) {
    // May open ancestors, so the expansion notifications for them arrive between TVN_SELCHANGING
    // and TVN_SELCHANGED, with FSelected already holding the new node.
    EnsureVisible(Node);
  }
  Invalidate();
  NotifyTree(TVN_SELCHANGED, Action, Old, Node);
  return true;
}

void TCustomTreeView::SetSelected(TTreeNode* Node) {
  // A node of another tree is ignored; null passes and clears the selection.
  if (Node && Node->FOwner != FItems.get()) {
    return;
  }
  DoSelect(Node, TVC_UNKNOWN);
}

// Expanding asks first (TVN_ITEMEXPANDING); a node that was only promised children and got none on the way
// loses its button instead of opening.
bool TCustomTreeView::DoExpand(TTreeNode* Node, bool Expand, UINT Action) {
  // True means the node is in the wanted state, even if nothing had to be done. False means it was
  // refused or has no children to show.
  if (Node->FExpanded == Expand) {
    return true;
  }
  UINT Code = Expand ? TVE_EXPAND : TVE_COLLAPSE;
  (void)Action;
  if (Expand && !Node->HasChildren()) {
    return false;
  }
  if (NotifyTree(TVN_ITEMEXPANDING, Code, nullptr, Node) != 0) {
    return false;
  }
  // Tested after the notification, so an OnExpanding handler can add the children at the moment
  // they are needed.
  if (Expand && Node->FChildren.empty()) {
    Node->FHasChildren = false;
    NodesChanged();
    return false;
  }
  Node->FExpanded = Expand;
  ClearTip();  // the rows below moved
  if (!Expand && FSelected && FSelected->HasAsParent(Node)) {
    // The selection may not hide under a collapsed node: it moves up to it.
    TTreeNode* Old = FSelected;
    // Set directly and not through DoSelect, so no TVN_SELCHANGING goes out and a handler cannot
    // refuse the move; only TVN_SELCHANGED reports it.
    FSelected = Node;
    NotifyTree(TVN_SELCHANGED, TVC_UNKNOWN, Old, Node);
  }
  // Comes before TVN_ITEMEXPANDED, so a handler finds the row count and top row already brought up
  // to date, unless an update is open.
  NodesChanged();
  NotifyTree(TVN_ITEMEXPANDED, Code, nullptr, Node);
  return true;
}

// Clears the control's plain pointers to a node that is about to go, since they would otherwise
// dangle. A new field that remembers a node in this way needs its own test here.
void TCustomTreeView::NodeGoing(TTreeNode* Node) {
  if (Node == FEditNode) {
    EndEditing(true);
  }
  // Sent while the node is still whole, so an OnDeletion handler can read it and release what its
  // Data refers to.
  NotifyTree(TVN_DELETEITEM, 0, Node, nullptr);
  if (Node == FDropTarget) {
    FDropTarget = nullptr;
  }
  if (Node == FDragNode) {
    FDragNode = nullptr;
  }
  if (Node == FRClickNode) {
    FRClickNode = nullptr;
  }
  if (Node == FHotNode) {
    FHotNode = nullptr;
  }
  if (Node == FTipNode) {
    ClearTip();
  }
  if (Node == FChangeNode) {
    FChangeNode = nullptr;
  }
}

// The code decides which structure LParam points to, so NM may be read only in the cases for
// selection, expansion and deletion; the others cast again. For the asking codes 0 allows and 1
// refuses, and a code not handled here leaves 0.
void TCustomTreeView::CNNotify(TMessage& Message) {
  auto* Header = reinterpret_cast<NMHDR*>(Message.LParam);
  auto* NM = reinterpret_cast<NMTREEVIEW*>(Message.LParam);
  Message.Result = 0;
  switch (Header->code) {
    case TVN_SELCHANGING: Message.Result = CanChange(NM->itemNew.hItem) ? 0 : 1; break;
    case TVN_SELCHANGED: SelectionChanged(NM->itemNew.hItem); break;
    case TVN_ITEMEXPANDING: {
      TTreeNode* Node = NM->itemNew.hItem;
      bool Allowed = NM->action == TVE_EXPAND ? CanExpand(Node) : CanCollapse(Node);
      Message.Result = Allowed ? 0 : 1;
      break;
    }
    case TVN_ITEMEXPANDED:
      if (NM->action == TVE_EXPAND) {
        Expand(NM->itemNew.hItem);
      } else {
        Collapse(NM->itemNew.hItem);
      }
      break;
    case TVN_DELETEITEM: Delete(NM->itemOld.hItem); break;
    case TVN_GETDISPINFO: {
      auto* Info = reinterpret_cast<NMTVDISPINFO*>(Message.LParam);
      // The node comes from lParam when that is set, else from hItem. The mask tells which index
      // is wanted; the event handler gets the chance to set it on the node first, and the node's
      // value is then copied into the reply.
      TTreeNode* Node = Info->item.lParam ? reinterpret_cast<TTreeNode*>(Info->item.lParam) : Info->item.hItem;
      if (Node && (Info->item.mask & TVIF_IMAGE)) {
        GetImageIndex(Node);
        Info->item.iImage = Node->FImageIndex;
      }
      if (Node && (Info->item.mask & TVIF_SELECTEDIMAGE)) {
        GetSelectedIndex(Node);
        Info->item.iSelectedImage = Node->FSelectedIndex;
      }
      break;
    }
    case TVN_BEGINLABELEDIT: {
      auto* Info = reinterpret_cast<NMTVDISPINFO*>(Message.LParam);
      Message.Result = CanEdit(reinterpret_cast<TTreeNode*>(Info->item.hItem)) ? 0 : 1;
      break;
    }
    case TVN_ENDLABELEDIT: {
      auto* Info = reinterpret_cast<NMTVDISPINFO*>(Message.LParam);
      // A null text means the edit was cancelled, so the node keeps its text and OnEdited is not
      // raised.
      if (Info->item.pszText) {
        std::string S = Info->item.pszText;
        auto* Node = reinterpret_cast<TTreeNode*>(Info->item.hItem);
        Edit(Node, S);
      }
      break;
    }
    case TVN_BEGINDRAG:
    case TVN_BEGINRDRAG:
      // Only a left-button drag starts one automatically; a right-button drag arrives here too but
      // has no effect.
      if (DragMode == dmAutomatic && Header->code == TVN_BEGINDRAG) {
        BeginDrag(true);
      }
      break;
    case NM_RCLICK:
      if (RightClickSelect && FRClickNode) {
        SetSelected(FRClickNode);
      }
      // Cleared whether or not it was used, so a later right click cannot select a node left from
      // this one.
      FRClickNode = nullptr;
      break;
    case NM_CUSTOMDRAW: {
      auto* CD = reinterpret_cast<NMTVCUSTOMDRAW*>(Message.LParam);
      LRESULT R = CDRF_DODEFAULT;
      TCanvas* C = Canvas();
      switch (CD->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
          if (OnCustomDraw && !CustomDraw(CD->nmcd.rc, cdPrePaint)) {
            R = CDRF_SKIPDEFAULT;
          } else if (OnCustomDrawItem) {
            // Asks for a CDDS_ITEMPREPAINT for each item. Without this answer the item stage below
            // is not reached, so the cost is paid only when OnCustomDrawItem is set.
            R = CDRF_NOTIFYITEMDRAW;
          }
          break;
        case CDDS_ITEMPREPAINT: {
          auto* Node = reinterpret_cast<TTreeNode*>(CD->nmcd.lItemlParam);
          TCustomDrawState State;
          UINT S = CD->nmcd.uItemState;
          if (S & CDIS_SELECTED) State.Include(cdsSelected);
          if (S & CDIS_FOCUS) State.Include(cdsFocused);
          if (S & CDIS_HOT) State.Include(cdsHot);
          if (S & CDIS_DISABLED) State.Include(cdsDisabled);
          C->Font()->Assign(Font());
          C->Font()->SetColor(static_cast<TColor>(CD->clrText));
          C->Brush()->SetColor(static_cast<TColor>(CD->clrTextBk));
          // The canvas starts with the row's own colours, and these copies show whether the
          // handler changed them. If it did, the new colours go back in the message with
          // CDRF_NEWFONT, and the default drawing then uses them.
          const TColor TextBefore = C->Font()->Color(), BackBefore = C->Brush()->Color();
          if (!CustomDrawItem(Node, State, cdPrePaint)) {
            R = CDRF_SKIPDEFAULT;
          } else if (C->Font()->Color() != TextBefore || C->Brush()->Color() != BackBefore) {
            CD->clrText = ColorToRGB(C->Font()->Color());
            CD->clrTextBk = ColorToRGB(C->Brush()->Color());
            R = CDRF_NEWFONT;
          }
          break;
        }
        default: break;
      }
      Message.Result = R;
      break;
    }
    default: break;
  }
}

bool TCustomTreeView::CanChange(TTreeNode* Node) {
  bool Allow = true;
  if (OnChanging) {
    OnChanging(this, Node, Allow);
  }
  return Allow;
}

void TCustomTreeView::Change(TTreeNode* Node) {
  if (OnChange) {
    OnChange(this, Node);
  }
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool Allow = true;
  if (OnExpanding) {
    OnExpanding(this, Node, Allow);
  }
  return Allow;
}

// Called after the node has opened, so it only raises the event and does not change FExpanded;
// DoExpand is what opens a node.
void TCustomTreeView::Expand(TTreeNode* Node) {
  if (OnExpanded) {
    OnExpanded(this, Node);
  }
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool Allow = true;
  if (OnCollapsing) {
    OnCollapsing(this, Node, Allow);
  }
  return Allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node) {
  if (OnCollapsed) {
    OnCollapsed(this, Node);
  }
}

// ReadOnly is decided first and OnEditing is then not asked, so a handler can forbid an edit but
// cannot permit one in a read-only tree.
bool TCustomTreeView::CanEdit(TTreeNode* Node) {
  bool Allow = !ReadOnly;
  if (Allow && OnEditing) {
    OnEditing(this, Node, Allow);
  }
  return Allow;
}

// S is passed by reference, so the handler may correct the typed text, and what it leaves there
// becomes the node's text.
void TCustomTreeView::Edit(TTreeNode* Node, std::string& S) {
  if (OnEdited) {
    OnEdited(this, Node, S);
  }
  if (Node) {
    Node->SetText(S);
  }
}

void TCustomTreeView::Delete(TTreeNode* Node) {
  if (OnDeletion) {
    OnDeletion(this, Node);
  }
}

void TCustomTreeView::GetImageIndex(TTreeNode* Node) {
  if (OnGetImageIndex) {
    OnGetImageIndex(this, Node);
  }
}

void TCustomTreeView::GetSelectedIndex(TTreeNode* Node) {
  if (OnGetSelectedIndex) {
    OnGetSelectedIndex(this, Node);
  }
}

bool TCustomTreeView::CustomDraw(const TRect& ARect, TCustomDrawStage Stage) {
  bool Default = true;
  if (OnCustomDraw && Stage == cdPrePaint) {
    OnCustomDraw(this, ARect, Default);
  }
  return Default;
}

bool TCustomTreeView::CustomDrawItem(TTreeNode* Node, TCustomDrawState State, TCustomDrawStage Stage) {
  bool Default = true;
  if (OnCustomDrawItem && Stage == cdPrePaint) {
    OnCustomDrawItem(this, Node, State, Default);
  }
  return Default;
}

// ---- Sorting ----------------------------------------------------------------------------------------------------

int TCustomTreeView::Compare(TTreeNode* Node1, TTreeNode* Node2, LPARAM Data) {
  // A handler replaces the text comparison entirely. If it leaves Result at 0 the nodes count as
  // equal and keep their order, because the sort is stable.
  if (OnCompare) {
    int Result = 0;
    OnCompare(this, Node1, Node2, static_cast<int>(Data), Result);
    return Result;
  }
  // Compares bytes, so case matters: "B" (66) comes before "a" (97).
  return std::strcmp(Node1->FText.c_str(), Node2->FText.c_str());
}

// An empty Proc falls back to Compare. The comparison must order nodes consistently, as
// std::stable_sort requires, and must not add or remove children of Parent, whose vector is being
// sorted in place. Nothing is repainted here; CustomSort does that after the whole pass.
void TCustomTreeView::SortChildren(TTreeNode* Parent, const TTVCompare& Proc, LPARAM Data, bool Recurse) {
  auto& C = Parent->FChildren;
  std::stable_sort(C.begin(), C.end(), [&](TTreeNode* A, TTreeNode* B) {
    return (Proc ? Proc(A, B, Data) : Compare(A, B, Data)) < 0;
  });
  if (Recurse) {
    for (TTreeNode* Child : C) {
      SortChildren(Child, Proc, Data, true);
    }
  }
}

// Sorts one parent's direct children only, and does not repaint, so the caller must call
// NodesChanged.
void TCustomTreeView::AutoSort(TTreeNode* Parent) {
  if (FSortType == stText || FSortType == stBoth) {
    SortChildren(Parent, nullptr, 0, false);
  }
}

bool TCustomTreeView::AlphaSort(bool Recurse) { return CustomSort(nullptr, 0, Recurse); }

bool TCustomTreeView::CustomSort(const TTVCompare& SortProc, LPARAM Data, bool Recurse) {
  // Starts at the root that holds the top-level nodes, so they are sorted too; without Recurse
  // they are the only ones. FTopRow stays the same number, so another node may now be at the top.
  SortChildren(&FItems->FRoot, SortProc, Data, Recurse);
  NodesChanged();
  return true;
}

void TCustomTreeView::FullExpand() {
  // Visits only the top-level nodes; the true argument carries the work down to those beneath.
  for (TTreeNode* N = FItems->GetFirstNode(); N; N = N->getNextSibling()) {
    N->Expand(true);
  }
}

void TCustomTreeView::FullCollapse() {
  for (TTreeNode* N = FItems->GetFirstNode(); N; N = N->getNextSibling()) {
    N->Collapse(true);
  }
}

// ---- TTreeView --------------------------------------------------------------------------------------------------

void TTreeView::Publish(TMetaClass& Meta) {
  TPublisher<TTreeView> P(Meta);
  // Published again with the defaults this control's constructor gives, so layouts leave them out.
  P.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::TabStop).Default(true);
  P.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  P.Property("Items", &TTreeView::Items, &TTreeView::SetItems);
  // AutoExpand, ReadOnly and RightClickSelect are written straight to their fields, as they change
  // nothing already drawn. Properties that affect the picture go through setters that repaint.
  // Each default here must match the field's starting value.
  P.Property("AutoExpand", &TTreeView::AutoExpand, &TTreeView::AutoExpand).Default(false);
  P.Property("HideSelection", &TTreeView::HideSelection, &TTreeView::SetHideSelection).Default(true);
  P.Property("ChangeDelay", &TTreeView::ChangeDelay, &TTreeView::SetChangeDelay).Default(0);
  P.Property("HotTrack", &TTreeView::HotTrack, &TTreeView::SetHotTrack).Default(false);
  P.Property("Images", &TTreeView::Images, &TTreeView::SetImages);
  P.Property("Indent", &TTreeView::Indent, &TTreeView::SetIndent).Default(19);
  P.Property("ReadOnly", &TTreeView::ReadOnly, &TTreeView::ReadOnly).Default(false);
  P.Property("RightClickSelect", &TTreeView::RightClickSelect, &TTreeView::RightClickSelect).Default(false);
  P.Property("RowSelect", &TTreeView::RowSelect, &TTreeView::SetRowSelect).Default(false);
  P.Property("ShowButtons", &TTreeView::ShowButtons, &TTreeView::SetShowButtons).Default(true);
  P.Property("ShowLines", &TTreeView::ShowLines, &TTreeView::SetShowLines).Default(true);
  P.Property("ShowRoot", &TTreeView::ShowRoot, &TTreeView::SetShowRoot).Default(true);
  P.Property("SortType", &TTreeView::SortType, &TTreeView::SetSortType).Default(stNone);
  P.Property("StateImages", &TTreeView::StateImages, &TTreeView::SetStateImages);
  P.Property("ToolTips", &TTreeView::ToolTips, &TTreeView::SetToolTips).Default(true);
  P.Property("OnChange", &TTreeView::OnChange, &TTreeView::OnChange);
  P.Property("OnChanging", &TTreeView::OnChanging, &TTreeView::OnChanging);
  P.Property("OnCollapsed", &TTreeView::OnCollapsed, &TTreeView::OnCollapsed);
  P.Property("OnCollapsing", &TTreeView::OnCollapsing, &TTreeView::OnCollapsing);
  P.Property("OnCompare", &TTreeView::OnCompare, &TTreeView::OnCompare);
  P.Property("OnCustomDraw", &TTreeView::OnCustomDraw, &TTreeView::OnCustomDraw);
  P.Property("OnCustomDrawItem", &TTreeView::OnCustomDrawItem, &TTreeView::OnCustomDrawItem);
  P.Property("OnDeletion", &TTreeView::OnDeletion, &TTreeView::OnDeletion);
  P.Property("OnEdited", &TTreeView::OnEdited, &TTreeView::OnEdited);
  P.Property("OnEditing", &TTreeView::OnEditing, &TTreeView::OnEditing);
  P.Property("OnExpanded", &TTreeView::OnExpanded, &TTreeView::OnExpanded);
  P.Property("OnExpanding", &TTreeView::OnExpanding, &TTreeView::OnExpanding);
  P.Property("OnGetImageIndex", &TTreeView::OnGetImageIndex, &TTreeView::OnGetImageIndex);
  P.Property("OnGetSelectedIndex", &TTreeView::OnGetSelectedIndex, &TTreeView::OnGetSelectedIndex);
}
