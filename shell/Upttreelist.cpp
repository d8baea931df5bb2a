// The base tree control of the shell controls: custom draw and node context menus.
#include "shell/Upttreelist.h"

#include "platform/win/WinGdi.h"
#include "shell/Uptshellutils.h"
#include "platform/win/VirtualKeys.h"

// ---- Custom-draw wrappers ---------------------------------------------------------------------------------------------

TPTCustomDraw::~TPTCustomDraw() = default;

// Binds the wrapper to one notification. The font, brush and canvas are dropped because they were
// built from the previous device context and colours; the getters build them again on demand.
// NotifyItemDraw is not touched, so it may be set beforehand. Apply writes through both pointers,
// so they must stay valid until it has run.
void TPTCustomDraw::Reset(NMCUSTOMDRAW* Notification, LRESULT* Result) {
  FRecord = Notification;
  FResult = Result;
  ResultSet = false;
  SkipDefault = false;
  FFont.reset();
  FBrush.reset();
  FFontChanged = FBrushChanged = false;
  FCanvas.reset();
}

// The values are compared whole, so a sub-item stage, which adds a further bit to the item stage,
// comes out as ptcdsUnknown and Apply adds nothing for it.
TPTCustomDrawStage TPTCustomDraw::GetDrawStage() const {
  switch (GetRawDrawStage()) {
    case CDDS_PREPAINT: return ptcdsPrePaint;
    case CDDS_POSTPAINT: return ptcdsPostPaint;
    case CDDS_ITEMPREPAINT: return ptcdsItemPrePaint;
    case CDDS_ITEMPOSTPAINT: return ptcdsItemPostPaint;
    default: return ptcdsUnknown;
  }
}

// Starts from the control's font, then takes the text colour of the device context, then, for an
// item, the colour in the notification, so the most specific source wins.
void TPTCustomDraw::CreateFont() {
  if (FFont) {
    return;
  }
  FFont = std::make_unique<TFont>();
  if (FControlFont) {
    FFont->Assign(FControlFont);
  }
  if (GetHandle()) {
    FFont->SetColor(static_cast<TColor>(GetTextColor(GetHandle())));
  }
  // The cast serves lists too: the tree's and the list's records both begin with the common part
  // followed by the text and background colours.
  if (auto* Tv = reinterpret_cast<NMTVCUSTOMDRAW*>(FRecord); Tv && GetIsItem()) {
    FFont->SetColor(static_cast<TColor>(Tv->clrText));
  }
  // Attached last, so that the colours loaded above do not count as a change made by an event
  // handler.
  FFont->OnChange = [this](TObject* S) { OnFontChange(S); };
}

// Built like the font: the device context's background colour first, then the item's own, with
// OnChange attached after the setup.
void TPTCustomDraw::CreateBrush() {
  if (FBrush) {
    return;
  }
  FBrush = std::make_unique<TBrush>();
  FBrush->SetStyle(bsSolid);
  if (GetHandle()) {
    FBrush->SetColor(static_cast<TColor>(GetBkColor(GetHandle())));
  }
  if (auto* Tv = reinterpret_cast<NMTVCUSTOMDRAW*>(FRecord); Tv && GetIsItem()) {
    FBrush->SetColor(static_cast<TColor>(Tv->clrTextBk));
  }
  FBrush->OnChange = [this](TObject* S) { OnBrushChange(S); };
}

TCanvas* TPTCustomDraw::GetCanvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TCanvas>();
    FCanvas->SetHandle(GetHandle());
  }
  return FCanvas.get();
}

TFont* TPTCustomDraw::GetFont() {
  CreateFont();
  return FFont.get();
}

// Assigning through GetFont creates the font with its OnChange first, so the assignment is noticed
// as a change.
void TPTCustomDraw::SetFont(TFont* Value) { GetFont()->Assign(Value); }

TBrush* TPTCustomDraw::GetBrush() {
  CreateBrush();
  return FBrush.get();
}

void TPTCustomDraw::SetBrush(TBrush* Value) { GetBrush()->Assign(Value); }

// ResultSet records that a handler chose the result itself; the tree's Apply then neither clears
// it nor adds its own notify or skip flags.
void TPTCustomDraw::SetResult(LRESULT Value) {
  if (FResult) {
    *FResult = Value;
  }
  ResultSet = true;
}

// Hands a handler's changes back to the control. The two references lead into the notification
// record, so writing them is what passes the colours on, and CDRF_NEWFONT tells the control to use
// the changed values. Properties that were merely read leave the record untouched.
void TPTCustomDraw::ApplyItem(COLORREF& TextColour, COLORREF& BackColour) {
  if (FFontChanged && FFont) {
    if (GetHandle()) {
      SelectObject(GetHandle(), FFont->Handle());
    }
    // A TColor can name a system colour, while the control expects a plain RGB value.
    TextColour = ColorToRGB(FFont->Color());
    *FResult |= CDRF_NEWFONT;
  }
  if (FBrushChanged && FBrush) {
    BackColour = ColorToRGB(FBrush->Color());
    *FResult |= CDRF_NEWFONT;
  }
}

// Turns what the handler did into the control's return code. Before the whole tree is painted it
// asks for item notifications; before an item it either suppresses the default drawing or passes
// on the font and colours. Other stages add nothing.
void TPTTvCustomDraw::Apply() {
  if (!FResult) {
    return;
  }
  if (!ResultSet) {
    *FResult = 0;
  }
  switch (GetDrawStage()) {
    case ptcdsPrePaint:
      if (!ResultSet && NotifyItemDraw) {
        *FResult |= CDRF_NOTIFYITEMDRAW;
      }
      break;
    case ptcdsItemPrePaint:
      if (SkipDefault) {
        if (!ResultSet) {
          *FResult |= CDRF_SKIPDEFAULT;
        }
      } else {
        ApplyItem(GetMpTvCd()->clrText, GetMpTvCd()->clrTextBk);
      }
      break;
    default: break;
  }
}

void TPTLvCustomDraw::Apply() {
  if (!FResult) {
    return;
  }
  *FResult = 0;
  switch (GetDrawStage()) {
    case ptcdsPrePaint:
      if (NotifyItemDraw) {
        *FResult |= CDRF_NOTIFYITEMDRAW;
      }
      break;
    // SkipDefault means the handler has painted the item itself, so its colours are not passed on.
    case ptcdsItemPrePaint:
      if (SkipDefault) {
        *FResult |= CDRF_SKIPDEFAULT;
      } else {
        ApplyItem(GetMpLvCd()->clrText, GetMpLvCd()->clrTextBk);
      }
      break;
    default: break;
  }
}

// ---- The tree ------------------------------------------------------------------------------------------------------------

TPTCustomTreeView::TPTCustomTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}

TPTCustomTreeView::~TPTCustomTreeView() = default;

void TPTCustomTreeView::BeforeDestruction() {
  // Every node is told of its deletion once (children first) while the tree is still whole, so descendants free
  // what their nodes hold.
  if (HandleAllocated() && Items()->Count() > 0) {
    Items()->Clear();
  }
  FCustomDraw.reset();
  TCustomTreeView::BeforeDestruction();
}

void TPTCustomTreeView::CreateParams(TCreateParams& Params) {
  TCustomTreeView::CreateParams(Params);
}

void TPTCustomTreeView::InvalidateNode(TTreeNode* Node, bool TextOnly, bool Erase) {
  if (!Node || !HandleAllocated()) {
    return;
  }
  // With TextOnly the rectangle covers just the label, so the rest of the row is not repainted.
  TRect R = Node->DisplayRect(TextOnly);
  InvalidateRect(Handle(), &R, Erase ? TRUE : FALSE);
}

// The caller owns the new wrapper; PTCustomDraw keeps it in FCustomDraw.
TPTCustomDraw* TPTCustomTreeView::CreateCustomDraw(NMTVCUSTOMDRAW* Notification, LRESULT* Result) {
  auto* CD = new TPTTvCustomDraw(Font());
  CD->NotifyItemDraw = true;
  CD->Reset(&Notification->nmcd, Result);
  return CD;
}

// OnPTCustomDrawEx is called at each stage that arrives, OnPTCustomDraw only before an item is
// painted; with both assigned they share one wrapper, so the second sees the first one's changes.
// The wrapper keeps a pointer to Result, so Apply runs before this returns. It stays in
// FCustomDraw until the next notification, so a font selected into the device context outlives the
// call.
void TPTCustomTreeView::PTCustomDraw(NMTVCUSTOMDRAW* Notification, LRESULT& Result) {
  Result = 0;
  const DWORD Stage = Notification->nmcd.dwDrawStage;
  // The item parameter is read as a node only when the stage has the item bit; at the other stages
  // the handlers get a null node.
  TTreeNode* Node = (Stage & CDDS_ITEM) ? reinterpret_cast<TTreeNode*>(Notification->nmcd.lItemlParam) : nullptr;
  if (OnPTCustomDrawEx) {
    FCustomDraw.reset(CreateCustomDraw(Notification, &Result));
    OnPTCustomDrawEx(this, FCustomDraw.get(), Node);
  }
  if (OnPTCustomDraw && Stage == CDDS_ITEMPREPAINT) {
    if (!FCustomDraw) {
      FCustomDraw.reset(CreateCustomDraw(Notification, &Result));
    }
    OnPTCustomDraw(this, FCustomDraw.get(), Node);
  }
  if (FCustomDraw) {
    FCustomDraw->Apply();
  }
  // With only OnPTCustomDraw assigned no wrapper exists at the tree's first stage, so item
  // notifications are requested here; without them the item stage would never arrive. This comes
  // after Apply, which may clear the result.
  if ((Stage & CDDS_PREPAINT) && (OnPTCustomDraw || OnPTCustomDrawEx)) {
    Result |= CDRF_NOTIFYITEMDRAW;
  }
}

// Menu enters as the control's own popup menu. The handler may replace it, or set it to null so
// that ShowMenu opens nothing.
void TPTCustomTreeView::NodeContextMenu(TTreeNode* Node, TPoint Pt, TPopupMenu*& Menu) {
  if (OnNodeContextMenu) {
    OnNodeContextMenu(this, Node, Pt, Menu);
  }
}

void TPTCustomTreeView::ShowMenu(TPopupMenu* Menu, TPoint Client) {
  if (!Menu) {
    return;
  }
  const TPoint Screen = ClientToScreen(Client);
  // Set before the popup, so the menu's handlers can tell which control it was opened for.
  Menu->SetPopupComponent(this);
  Menu->Popup(Screen.X, Screen.Y);
}

void TPTCustomTreeView::DoNodeContextMenu(TTreeNode* Node, TPoint Pt) {
  TPopupMenu* Menu = PopupMenu();
  NodeContextMenu(Node, Pt, Menu);
  // A menu changed by the handler marks the click as handled, so that a following WM_CONTEXTMENU
  // opens no second one.
  if (Menu != PopupMenu()) {
    FRightClickHandled = true;
  }
  ShowMenu(Menu, Pt);
}

// The keyboard gives no pointer position, so the menu opens at the middle of the selected node's
// label: a label from 40 to 100 across and 16 to 32 down gives (70, 24). Without a selection the
// control's own menu opens at the client origin.
void TPTCustomTreeView::DoPreNodeContextMenu() {
  if (TTreeNode* Node = Selected()) {
    const TRect R = Node->DisplayRect(true);
    DoNodeContextMenu(Node, Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
  } else if (PopupMenu()) {
    ShowMenu(PopupMenu(), Point(0, 0));
  }
}

void TPTCustomTreeView::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_APPS || (Key == VK_F10 && Shift.Contains(ssShift))) {
    Key = 0;
    // Set before the menu opens, so the WM_CONTEXTMENU made by the same key is recognised whenever
    // it arrives.
    FKeyMenuShown = true;
    DoPreNodeContextMenu();
  }
  TCustomTreeView::KeyDown(Key, Shift);
}

void TPTCustomTreeView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      auto* Header = reinterpret_cast<NMHDR*>(Message.LParam);
      if (Header->code == NM_CUSTOMDRAW) {
        if (IsDesigning()) {
          Message.Result = 0;
          return;
        }
        // Handlers on the inherited custom-draw events take precedence; the base class then serves
        // the notification.
        if (OnCustomDraw || OnCustomDrawItem) {
          break;
        }
        FCustomDraw.reset();
        LRESULT R = 0;
        PTCustomDraw(reinterpret_cast<NMTVCUSTOMDRAW*>(Message.LParam), R);
        Message.Result = R;
        return;
      }
      if (Header->code == NM_RCLICK && !IsDesigning()) {
        TPoint P;
        GetCursorPos(&P);
        P = ScreenToClient(P);
        // The node under the pointer is used, which need not be the selected one. A click beside
        // the nodes leaves the flag clear and goes on to the base class.
        if (TTreeNode* Node = GetNodeAt(P.X, P.Y)) {
          TPopupMenu* Menu = PopupMenu();
          NodeContextMenu(Node, P, Menu);
          ShowMenu(Menu, P);
          FRightClickHandled = true;
        }
      }
      break;
    }
    case WM_RBUTTONUP: {
      // Default processing of this message is what produces WM_CONTEXTMENU, so the flag must still
      // be set during the call and is cleared afterwards, ready for the next click.
      TCustomTreeView::Dispatch(Message);
      FRightClickHandled = false;
      return;
    }
    case WM_CONTEXTMENU:
      // Ignored at design time, with a selected node (its menu came from the click or the key) and right after a
      // right click was handled.
      if (static_cast<LONG>(Message.LParam) == -1 && FKeyMenuShown) {
        // The key's own menu is already shown: the context-menu message the same key makes opens no second one.
        FKeyMenuShown = false;
        Message.Result = 1;
        return;
      }
      if (IsDesigning() || FRightClickHandled || Selected()) {
        Message.Result = 1;
        return;
      }
      if (static_cast<LONG>(Message.LParam) == -1) {
        DoPreNodeContextMenu();
      } else {
        // The message carries screen coordinates, which are negative on a monitor to the left of
        // or above the primary one; the SHORT casts keep the sign. No node is selected at this
        // point, so the handler receives a null node.
        TPoint P = Point(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(Message.LParam))),
                         static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(Message.LParam))));
        DoNodeContextMenu(Selected(), ScreenToClient(P));
      }
      Message.Result = 1;
      return;
    default: break;
  }
  TCustomTreeView::Dispatch(Message);
}

Z_IMPLEMENT_CLASS(TPTCustomDraw, TObject)
Z_IMPLEMENT_CLASS(TPTTvCustomDraw, TPTCustomDraw)
Z_IMPLEMENT_CLASS(TPTLvCustomDraw, TPTCustomDraw)
Z_IMPLEMENT_CLASS(TPTCustomTreeView, TCustomTreeView)
Z_IMPLEMENT_CLASS(TPTTreeView, TPTCustomTreeView)

// ---- The list ---------------------------------------------------------------------------------------------------------

namespace {
// Common controls of version 6 draw the sort marks themselves.
bool HeaderDrawsSortMarks() { return PTComCtlVersion().MS > 0x5FFFF; }
}  // namespace

TPTCustomListView::TPTCustomListView(TComponent* AOwner)
    : TCustomListView(AOwner), FHeaderCanvas(std::make_unique<TCanvas>()) {}

TPTCustomListView::~TPTCustomListView() = default;

HWND TPTCustomListView::GetHeaderHandle() { return HandleAllocated() ? HeaderHandle() : 0; }

void TPTCustomListView::SetViewStyle(TViewStyle Value) {
  TCustomListView::SetViewStyle(Value);
  // The header is present in report view, so its items are styled again when the list switches to
  // it.
  if (Value == vsReport) {
    SetHeaderODStyle();
  }
}

void TPTCustomListView::CreateWnd() {
  TCustomListView::CreateWnd();
  // A newly created window brings a new header without the formats set earlier.
  SetHeaderODStyle();
}

// Decides for each column whether the header draws itself or asks the list through WM_DRAWITEM.
// The header does the work when no mark is wanted, or when the mark goes right of the text and
// version 6 can draw it; the remaining modes are owner-drawn.
void TPTCustomListView::SetHeaderODStyle() {
  const HWND Header = GetHeaderHandle();
  // Setting an item makes the header send HDN_ITEMCHANGED, and Dispatch answers that by calling
  // this method again. FStyling stops this recursion.
  if (FStyling > 0 || !Header || ViewStyle() != vsReport) {
    return;
  }
  ++FStyling;
  const int Count = static_cast<int>(SendMessage(Header, HDM_GETITEMCOUNT, 0, 0));
  for (int I = Count - 1; I >= 0; --I) {
    HDITEM Item;
    Item.mask = HDI_FORMAT;
    SendMessage(Header, HDM_GETITEM, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(&Item));
    // Keeping just the alignment bits drops an earlier owner-draw flag or sort mark, so a column
    // that is no longer sorted loses its arrow.
    int Fmt = Item.fmt & HDF_JUSTIFYMASK;
    if (FDisplayMode == ptlvNone || (FDisplayMode == ptlvRightOfText && HeaderDrawsSortMarks())) {
      Fmt |= HDF_STRING;
      if (I == FSortColumn && FDisplayMode != ptlvNone) {
        Fmt |= FSortDirection == ptsdAsc ? HDF_SORTUP : HDF_SORTDOWN;
      }
    } else {
      Fmt |= HDF_OWNERDRAW;
    }
    Item.fmt = Fmt;
    SendMessage(Header, HDM_SETITEM, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(&Item));
  }
  InvalidateRect(Header, nullptr, TRUE);
  --FStyling;
}

// A negative column means no sort column and is ignored, so callers can pass FSortColumn
// unchecked.
void TPTCustomListView::InvalidateHeaderItem(int Column) {
  const HWND Header = GetHeaderHandle();
  if (!Header || Column < 0) {
    return;
  }
  TRect R{};
  if (SendMessage(Header, HDM_GETITEMRECT, static_cast<WPARAM>(Column), reinterpret_cast<LPARAM>(&R))) {
    InvalidateRect(Header, &R, TRUE);
  }
}

void TPTCustomListView::SetHeaderSortColumn(int Column) {
  if (Column == FSortColumn) {
    return;
  }
  // The old column is repainted to lose its mark and the new one to gain it. The old one must be
  // handled before FSortColumn is overwritten.
  InvalidateHeaderItem(FSortColumn);
  InvalidateHeaderItem(Column);
  FSortColumn = Column;
  // A header that draws the marks itself keeps them in the item formats, so a repaint alone would
  // not move the arrow.
  if (HeaderDrawsSortMarks()) {
    SetHeaderODStyle();
  }
}

void TPTCustomListView::SetHeaderSortDirection(TPTLvSortDirection Direction) {
  if (Direction == FSortDirection) {
    return;
  }
  InvalidateHeaderItem(FSortColumn);
  FSortDirection = Direction;
  if (HeaderDrawsSortMarks() && FSortColumn >= 0) {
    SetHeaderODStyle();
  }
  Invalidate();
}

void TPTCustomListView::SetHeaderSortDisplayMode(TPTLvHeaderSortDisplayMode Mode) {
  if (Mode == FDisplayMode) {
    return;
  }
  // With a common-controls version up to 0x40045 any requested mode is stored as ptlvNone, which
  // leaves the drawing to the header.
  FDisplayMode = PTComCtlVersion().MS > 0x40045 ? Mode : ptlvNone;
  SetHeaderODStyle();
}

// Paints one header item on FHeaderCanvas, which has a device context only while WM_DRAWITEM is
// handled. The rectangle loses 2 pixels on each side, so an item from 0 to 20 down is drawn from 2
// to 18.
void TPTCustomListView::DrawHeader(int Index, TRect R) {
  TCanvas* C = FHeaderCanvas.get();
  C->Font()->Assign(Font());
  C->Brush()->SetColor(clBtnFace);
  R = Rect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
  if (HeaderDefaultDrawing) {
    DefaultDrawHeader(Index, R);
  }
}

// Draws the caption and places the sort mark by display mode. For a rectangle from 2 to 18 down, S
// is 20 / 2 - 1 = 9, and the box becomes 10 wide and reaches from 4 to 13. The calculation relies
// on header items starting near the top of the header, since S comes from the vertical middle.
void TPTCustomListView::DefaultDrawHeader(int Index, TRect R) {
  TCanvas* C = FHeaderCanvas.get();
  if (Index < 0 || Index >= Columns()->Count()) {
    return;
  }
  TListColumn* Col = Columns()->Items(Index);
  TRect Text = Rect(R.Left + 4, R.Top, R.Right - 4, R.Bottom);
  const int S = (Text.Top + Text.Bottom) / 2 - 1;
  TRect Box;
  Box.Left = Text.Left;
  Box.Right = Box.Left + S + 1;
  Box.Top = (Text.Top + Text.Bottom - S) / 2 - 1;
  Box.Bottom = Box.Top + S;
  const bool Sorted = Index == FSortColumn;
  const bool RightJustified = Col->Alignment() == taRightJustify;
  UINT Align = RightJustified ? DT_RIGHT : Col->Alignment() == taCenter ? DT_CENTER : DT_LEFT;
  const UINT Flags = Align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
  // Moves the box to 5 pixels from the right end and keeps its width: with the text ending at 90,
  // a box 10 wide runs from 75 to 85, and a caption shortened for it ends at 71.
  auto MoveBoxRight = [&] {
    const int W = Box.Right - Box.Left;
    Box.Right = Text.Right - 5;
    Box.Left = Box.Right - W;
  };
  switch (FDisplayMode) {
    case ptlvLeftAlign:
      // In a column of 15 pixels or less the mark is left out and the caption keeps the whole
      // space.
      if (Sorted && Col->Width() > 15) {
        DrawHeaderGlyphs(Index, Box);
        Text.Left = Box.Right + 5;
      }
      break;
    case ptlvRightOfText:
      if (!RightJustified) {
        TRect Measure = Text;
        // DT_CALCRECT measures without drawing. The mark then goes 5 pixels after the caption, or
        // after the available space if the caption is cut short.
        DrawText(C->Handle(), Col->Caption().c_str(), -1, &Measure, Flags | DT_CALCRECT);
        DrawText(C->Handle(), Col->Caption().c_str(), -1, &Text, Flags);
        const int W = Box.Right - Box.Left;
        Box.Left = std::min(Measure.Right, Text.Right) + 5;
        Box.Right = Box.Left + W;
        DrawHeaderGlyphs(Index, Box);
        // The caption is already drawn in this branch; going on would draw it twice.
        return;
      }
      if (Sorted) {
        MoveBoxRight();
        Text.Right = Box.Left - 4;
        DrawHeaderGlyphs(Index, Box);
      }
      break;
    case ptlvRightAlign:
      MoveBoxRight();
      if (Sorted) {
        Text.Right = Box.Left - 4;
        DrawHeaderGlyphs(Index, Box);
      }
      break;
    default: break;
  }
  DrawText(C->Handle(), Col->Caption().c_str(), -1, &Text, Flags);
}

// Draws nothing unless this is the sort column and the mark takes less than half of it: a box 10
// wide needs a column wider than 20.
void TPTCustomListView::DrawHeaderGlyphs(int Index, TRect Box) {
  if (Index != FSortColumn || Index < 0 || Index >= Columns()->Count() ||
      2 * (Box.Right - Box.Left) >= Columns()->Items(Index)->Width()) {
    return;
  }
  if (FSortDirection == ptsdDesc) {
    DrawUpArrow(FHeaderCanvas.get(), Box, clBtnFace, clBtnHighlight, clBtnShadow);
  } else {
    DrawDownArrow(FHeaderCanvas.get(), Box, clBtnFace, clBtnHighlight, clBtnShadow);
  }
}

TPTCustomDraw* TPTCustomListView::CreateCustomDraw(NMLVCUSTOMDRAW* Notification, LRESULT* Result) {
  auto* CD = new TPTLvCustomDraw(Font());
  CD->Reset(&Notification->nmcd, Result);
  return CD;
}

// Works like the tree's method, with list items in place of nodes and a fresh wrapper for each
// notification.
void TPTCustomListView::PTCustomDraw(NMLVCUSTOMDRAW* Notification, LRESULT& Result) {
  Result = 0;
  const DWORD Stage = Notification->nmcd.dwDrawStage;
  TListItem* Item = (Stage & CDDS_ITEM) ? reinterpret_cast<TListItem*>(Notification->nmcd.lItemlParam) : nullptr;
  if (OnPTCustomDrawEx) {
    FCustomDraw.reset(CreateCustomDraw(Notification, &Result));
    OnPTCustomDrawEx(this, FCustomDraw.get(), Item);
  }
  if (OnPTCustomDraw && Stage == CDDS_ITEMPREPAINT) {
    if (!FCustomDraw) {
      FCustomDraw.reset(CreateCustomDraw(Notification, &Result));
    }
    OnPTCustomDraw(this, FCustomDraw.get(), Item);
  }
  if (FCustomDraw) {
    FCustomDraw->Apply();
  }
  // Apply sets the result to zero first, so the request for item notifications is added after it.
  // Unlike the tree, the list makes this request whether or not a handler is assigned.
  if (Stage & CDDS_PREPAINT) {
    Result |= CDRF_NOTIFYITEMDRAW;
  }
}

void TPTCustomListView::ItemContextMenu(TListItem* Item, TPoint Pt, TPopupMenu*& Menu) {
  if (OnItemContextMenu) {
    OnItemContextMenu(this, Item, Pt, Menu);
  }
}

void TPTCustomListView::DoItemContextMenu(TPoint Pt) {
  TPopupMenu* Menu = PopupMenu();
  ItemContextMenu(ItemFocused(), Pt, Menu);
  // Set before the menu opens and even when there is none, so the WM_CONTEXTMENU that follows a
  // right click is swallowed.
  FRightClickHandled = true;
  if (Menu) {
    const TPoint Screen = ClientToScreen(Pt);
    Menu->SetPopupComponent(this);
    Menu->Popup(Screen.X, Screen.Y);
  }
}

// With a focused or selected item the menu opens at the middle of that item's icon; Pt is used
// when there is neither, and then for the control's own menu.
void TPTCustomListView::DoPreItemContextMenu(TPoint Pt) {
  TListItem* Item = ItemFocused();
  if (!Item) {
    Item = Selected();
  }
  if (!Item) {
    if (PopupMenu()) {
      const TPoint Screen = ClientToScreen(Pt);
      PopupMenu()->SetPopupComponent(this);
      PopupMenu()->Popup(Screen.X, Screen.Y);
    }
    return;
  }
  const TRect R = Item->DisplayRect(drIcon);
  DoItemContextMenu(Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
}

void TPTCustomListView::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_APPS || (Key == VK_F10 && Shift.Contains(ssShift))) {
    Key = 0;
    // As in the tree, this lets Dispatch drop the WM_CONTEXTMENU that the same key produces.
    FKeyMenuShown = true;
    DoPreItemContextMenu(Point(0, 0));
  }
  TCustomListView::KeyDown(Key, Shift);
}

void TPTCustomListView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      auto* Header = reinterpret_cast<NMHDR*>(Message.LParam);
      // An inherited custom-draw event, here including the sub-item one, leaves the drawing to the
      // base class.
      if (Header->code == NM_CUSTOMDRAW && !IsDesigning() && !OnCustomDraw && !OnCustomDrawItem &&
          !OnCustomDrawSubItem) {
        FCustomDraw.reset();
        LRESULT R = 0;
        PTCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(Message.LParam), R);
        Message.Result = R;
        return;
      }
      if (Header->code == LVN_BEGINDRAG || Header->code == LVN_BEGINRDRAG) {
        FDragStarted = true;
      }
      if (Header->code == NM_RCLICK && !IsDesigning()) {
        TPoint P;
        GetCursorPos(&P);
        DoPreItemContextMenu(ScreenToClient(P));
      }
      break;
    }
    case WM_DRAWITEM: {
      auto* DIS = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      if (DIS && DIS->CtlType == ODT_HEADER) {
        // The device context belongs to the header. Saving and restoring it undoes the font and
        // colours set while drawing, and the canvas lets go of it before the restore.
        const int Saved = SaveDC(DIS->hDC);
        FHeaderCanvas->SetHandle(DIS->hDC);
        DrawHeader(static_cast<int>(DIS->itemID), DIS->rcItem);
        FHeaderCanvas->SetHandle(0);
        RestoreDC(DIS->hDC, Saved);
        Message.Result = 1;
        return;
      }
      break;
    }
    case WM_RBUTTONUP:
      // The flag is cleared after the inherited handling, which may produce the WM_CONTEXTMENU it
      // has to stop.
      TCustomListView::Dispatch(Message);
      FRightClickHandled = false;
      return;
    case WM_CONTEXTMENU:
      if (static_cast<LONG>(Message.LParam) == -1 && FKeyMenuShown) {
        FKeyMenuShown = false;
        Message.Result = 1;
        return;
      }
      // With neither a selected nor a focused item there is nothing to open a menu for, and the
      // message ends here.
      if (IsDesigning() || FRightClickHandled || (!Selected() && !ItemFocused())) {
        Message.Result = 1;
        return;
      }
      if (static_cast<LONG>(Message.LParam) == -1) {
        DoPreItemContextMenu(Point(0, 0));
      } else {
        TPoint P = Point(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(Message.LParam))),
                         static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(Message.LParam))));
        DoItemContextMenu(ScreenToClient(P));
      }
      Message.Result = 1;
      return;
    default: break;
  }
  // The base class handles the header's notifications first; the restyling below then works on the
  // formats it leaves behind.
  TCustomListView::Dispatch(Message);
  if (Message.Msg == WM_NOTIFY) {
    // The header's item changes and divider tracking restyle it.
    if (auto* H = reinterpret_cast<NMHDR*>(Message.LParam);
        H && H->hwndFrom == GetHeaderHandle() &&
        (H->code == HDN_ITEMCHANGED || H->code == HDN_BEGINTRACK || H->code == HDN_ENDTRACK)) {
      SetHeaderODStyle();
    }
  }
}

// The size comes from the height alone, and the right edge of R is ignored. The height is made
// odd: 9 stays 9 and 8 becomes 7, and the width is one more, so the tip is two pixels wide. With
// clNone the background stays as it is.
void DrawDownArrow(TCanvas* Canvas, TRect R, TColor Fill, TColor Light, TColor Shadow) {
  const int H = (R.Height() - 1) | 1, W = H + 1;
  const int L = R.Left, T = R.Top;
  if (Fill != clNone) {
    Canvas->Brush()->SetColor(Fill);
    Canvas->FillRect(Rect(L, T, L + W, T + H));
  }
  Canvas->Pen()->SetColor(Shadow);
  Canvas->MoveTo(L + (W - 1) / 2, T + H - 1);
  Canvas->LineTo(L, T);
  Canvas->LineTo(L + W - 1, T);
  Canvas->Pen()->SetColor(Light);
  Canvas->MoveTo(L + (W - 1) / 2 + 1, T + H - 1);
  // LineTo leaves out its end point, so aiming one pixel beyond the corner makes the edge reach
  // the top row.
  Canvas->LineTo(L + W, T - 1);
}

void DrawUpArrow(TCanvas* Canvas, TRect R, TColor Fill, TColor Light, TColor Shadow) {
  const int H = (R.Height() - 1) | 1, W = H + 1;
  const int L = R.Left, T = R.Top;
  if (Fill != clNone) {
    Canvas->Brush()->SetColor(Fill);
    Canvas->FillRect(Rect(L, T, L + W, T + H));
  }
  Canvas->Pen()->SetColor(Shadow);
  Canvas->MoveTo(L + W / 2, T);
  Canvas->LineTo(L, T + H - 1);
  Canvas->Pen()->SetColor(Light);
  // Continues from the lower left corner, where the shadow line ended, so the base and the right
  // side are light and the left side is dark.
  Canvas->LineTo(L + W - 1, T + H - 1);
  Canvas->LineTo(L + W / 2 + 1, T);
}

Z_IMPLEMENT_CLASS(TPTCustomListView, TCustomListView)
Z_IMPLEMENT_CLASS(TPTListView, TPTCustomListView)
