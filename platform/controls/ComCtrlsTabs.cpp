// The tab control and the page control: tab rows or one row scrolled by arrows, painting, clicks, sheets.
#include "platform/controls/ComCtrls.h"
#include "platform/graphics/CaptionText.h"

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfoImpl.h"
#include "platform/controls/ComCtrlsShared.h"
#include "platform/controls/Forms.h"
#include "platform/win/WinGdi.h"

#include <algorithm>

// Lays tabs out along one edge, paints them and turns clicks, keys and messages into selection
// changes. Layout is lazy: a change clears FLayoutValid, and readers of the tab rectangles or
// scroll state call Layout first. TabsChanged lays out anew after a change, then repaints the
// whole control, the tab band or just the strip that differs. The base class asks virtual methods
// for count, captions and images, answered from a string list in TTabControl and from the sheets
// in TPageControl, which also keeps sheet list, active page and sheet visibility in step.
Z_IMPLEMENT_CLASS(TCustomTabControl, TCustomControl)
Z_IMPLEMENT_CLASS_PUBLISHED(TTabControl, TCustomTabControl, TTabControl::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TTabSheet, TCustomControl, TTabSheet::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TPageControl, TCustomTabControl, TPageControl::Publish)

namespace {
constexpr int TabPadding = 6;  // text margin on each side of a tab
constexpr int RaiseBy = 2;     // how far the selected tab stands out
constexpr int Border = 4;      // display frame and margin around the children

bool Overlap(const TRect& A, const TRect& B) {
  // Right and bottom edges are exclusive, so rectangles that only share an edge do not overlap.
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}
}  // namespace

// ---- TCustomTabControl ------------------------------------------------------------------------------------------

TCustomTabControl::TCustomTabControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FWidth = 289;
  FHeight = 193;
  TabStop = true;
  FColor = clBtnFace;
  FParentColor = false;
  ControlStyle = TControlStyle{csAcceptsControls, csDoubleClicks};
  FImageLink = std::make_unique<TChangeLink>();
  // An image list that changes may change the row height and tab widths, so the tabs are laid out
  // again, not just repainted.
  FImageLink->OnChange = [this](TObject*) { TabsChanged(); };
}

void TCustomTabControl::BeforeDestruction() {
  // Takes FImageLink off the image list before the link is destroyed with this control. SetImages
  // ends in TabsChanged, which calls the derived class's TabCount, so it has to run while the
  // object is still whole.
  SetImages(nullptr);
  TCustomControl::BeforeDestruction();
}

void TCustomTabControl::SetHotTrack(bool Value) {
  FHotTrack = Value;
  if (!Value) {
    FHotTab = -1;
  }
  Invalidate();
}

void TCustomTabControl::SetMultiLine(bool Value) {
  if (FMultiLine != Value) {
    FMultiLine = Value;
    TabsChanged();
  }
}

void TCustomTabControl::SetTabPosition(TTabPosition Value) {
  if (FTabPosition != Value) {
    FTabPosition = Value;
    TabsChanged();
  }
}

void TCustomTabControl::SetTabHeight(int Value) {
  // Negative values are ignored; 0 is kept and makes RowHeight work the height out from font and
  // images.
  if (FTabHeight != Value && Value >= 0) {
    FTabHeight = Value;
    TabsChanged();
  }
}

void TCustomTabControl::SetTabWidth(int Value) {
  // As with the height, 0 means automatic: Layout then fits each tab to its caption and image.
  if (FTabWidth != Value && Value >= 0) {
    FTabWidth = Value;
    TabsChanged();
  }
}

void TCustomTabControl::SetImages(TCustomImageList* Value) {
  if (FImages == Value) {
    return;
  }
  if (FImages) {
    // The old list has to drop the link and the free notification before FImages is overwritten,
    // as the pointer is needed to reach it.
    FImages->UnRegisterChanges(FImageLink.get());
    RemoveFreeNotification(FImages);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageLink.get());
    FreeNotification(FImages);
  }
  TabsChanged();
}

void TCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    // The list is going away, so the pointer is cleared before TabsChanged measures and repaints
    // without images.
    FImages = nullptr;
    TabsChanged();
  }
}

// Call after anything that may change captions, sizes, images or selection. The layout is thrown
// away first, or DisplayRect would answer from the old one and FChanged would describe an earlier
// change.
void TCustomTabControl::TabsChanged(TTabsChange Change) {
  FLayoutValid = false;
  // The hot tab may have been removed; an index past the end must not stay behind.
  if (FHotTab >= TabCount()) {
    FHotTab = -1;
  }
  TRect Display = DisplayRect();  // lays the tabs out anew, noting what changed
  // A different display area, as when a second row appears, moves the child controls too, so they
  // are realigned and everything is repainted.
  if (Display != FLastDisplay) {
    FLastDisplay = Display;
    Realign();
    Invalidate();
    return;
  }
  if (!HandleAllocated()) {
    return;
  }
  // A renamed tab repaints from where its caption changed, and the tabs it moved; Paint fills what it repaints.
  if (Change == TTabsChange::CaptionsOrSelection && FChanged) {
    // An empty area means the new layout paints just like the old, so nothing is invalidated.
    if (FChanged->Right > FChanged->Left) {
      InvalidateRect(Handle(), &*FChanged, FALSE);
    }
    return;
  }
  InvalidateTabs();
}

TRect TCustomTabControl::BandRect() const {
  // Border is added so that the frame line, which the selected tab breaks through, is repainted
  // with the tabs.
  const int Depth = FBand + Border;
  switch (FTabPosition) {
    case tpTop: return Rect(0, 0, FWidth, Depth);
    case tpBottom: return Rect(0, FHeight - Depth, FWidth, FHeight);
    case tpLeft: return Rect(0, 0, Depth, FHeight);
    case tpRight: return Rect(FWidth - Depth, 0, FWidth, FHeight);
  }
  return Rect(0, 0, FWidth, FHeight);
}

void TCustomTabControl::InvalidateTabs() {
  if (!HandleAllocated()) {
    return;
  }
  // The tab rows and the frame line they stand on; Paint fills what it repaints, so no erase first.
  Layout();
  const TRect Band = BandRect();
  InvalidateRect(Handle(), &Band, FALSE);
}

void TCustomTabControl::Resize() {
  // Row breaks, scrolling and the places of bottom and right tabs depend on the size, so the
  // layout is renewed before the base class handles the resize.
  TabsChanged();
  TCustomControl::Resize();
}

TSize TCustomTabControl::MeasureText(const std::string& Text) {
  return ComCtrlsShared::MeasureText(Font(), Text);
}

void TCustomTabControl::MeasureFont() {
  // A negative height marks the font as not measured yet; CM_FONTCHANGED sets it so again. One
  // pass then serves until the font changes.
  if (FTextHeight >= 0) {
    return;
  }
  HDC DC = CreateCompatibleDC(0);
  HGDIOBJ Old = SelectObject(DC, Font()->Handle());
  TEXTMETRIC Tm{};
  GetTextMetrics(DC, &Tm);
  if (!GetCharWidth32(DC, 0, 255, FCharWidths.data())) {
    // If no widths can be had they count as zero, so that no stale or unset values enter the
    // layout.
    FCharWidths.fill(0);
  }
  SelectObject(DC, Old);
  DeleteDC(DC);
  FTextHeight = Tm.tmHeight;
}

int TCustomTabControl::TextHeight() {
  MeasureFont();
  return FTextHeight;
}

int TCustomTabControl::Width1252(std::string_view Text) {
  MeasureFont();
  int Width = 0;
  for (const char C : Text) {
    // Through unsigned char, as a byte above 127 would otherwise become a negative index where
    // char is signed.
    Width += FCharWidths[static_cast<unsigned char>(C)];
  }
  return Width;
}

// Looks for a width already measured, first at the same index, then at the others, which finds
// captions that moved when a tab was inserted or removed. Only a new caption is measured. The
// stored widths hold for one font, so CM_FONTCHANGED clears them.
int TCustomTabControl::TextWidthOf(const std::string& Caption, int Index) {
  const auto At = static_cast<std::size_t>(Index);
  if (At < FTabTexts.size() && FTabTexts[At].Caption == Caption) {
    return FTabTexts[At].Width;
  }
  for (const TTabText& Known : FTabTexts) {
    if (Known.Caption == Caption) {
      return Known.Width;
    }
  }
  // The width table has one advance per byte, so a caption of multi-byte characters has to be
  // measured as a whole.
  return IsUtf8Caption(Caption) ? MeasureText(Caption).cx : Width1252(Caption);
}

int TCustomTabControl::RowHeight() {
  if (FTabHeight > 0) {
    return FTabHeight;
  }
  int H = TextHeight();
  if (FImages) {
    // Side tabs stand the image upright across the row as well.
    const bool Vertical = FTabPosition == tpLeft || FTabPosition == tpRight;
    // The taller of text and image decides: text of 13 with images of 16 gives a row of 16 + 5 =
    // 21.
    H = std::max(H, Vertical ? FImages->Width() : FImages->Height());
  }
  return H + 5;
}

// Where a tab is painted, as opposed to its layout rectangle used for hit tests. A selected top
// tab at (50, 2, 100, 20) is painted at (48, 0, 102, 21), over its neighbours and one pixel into
// the frame.
TRect TCustomTabControl::PaintedRect(const TRect& R, bool Selected) const {
  if (!Selected) {
    return R;
  }
  // Grows by the raise on every side but the display's, and joins the frame.
  switch (FTabPosition) {
    case tpTop: return Rect(R.Left - RaiseBy, R.Top - RaiseBy, R.Right + RaiseBy, R.Bottom + 1);
    case tpBottom: return Rect(R.Left - RaiseBy, R.Top - 1, R.Right + RaiseBy, R.Bottom + RaiseBy);
    case tpLeft: return Rect(R.Left - RaiseBy, R.Top - RaiseBy, R.Right + 1, R.Bottom + RaiseBy);
    case tpRight: return Rect(R.Left - 1, R.Top - RaiseBy, R.Right + RaiseBy, R.Bottom + RaiseBy);
  }
  return R;
}

// Has to agree with where Paint starts the caption, as ChangedArea uses it to find the first pixel
// that differs.
int TCustomTabControl::CaptionLeft(int Index, const TRect& Painted) const {
  int X = Painted.Left + TabPadding;
  if (FImages && TabImageIndex(Index) >= 0) {
    X += FImages->Width() + 3;
  }
  return X;
}

// Compares the layout before with the one just made. No value means the difference cannot be told
// and the whole band must be repainted; an empty rectangle means nothing differs. Otherwise the
// result runs from the leftmost to the rightmost change over the full depth of the band. Side tabs
// and a changed tab count or band depth are not compared.
std::optional<TRect> TCustomTabControl::ChangedArea(const std::vector<TRect>& OldRects,
                                                    const std::vector<TTabText>& OldTexts, int OldSelected,
                                                    int OldBand) {
  if (!FLaidOut || OldRects.size() != FTabRects.size() || OldTexts.size() != FTabTexts.size() || OldBand != FBand || FTabPosition == tpLeft ||
      FTabPosition == tpRight) {
    return std::nullopt;
  }
  const int Selected = SelectedTab();
  int Left = FWidth, Right = 0;
  for (std::size_t I = 0; I < FTabRects.size(); ++I) {
    const int Index = static_cast<int>(I);
    // Painted rectangles are compared, so a selection change alone marks both tabs: one loses its
    // raise and the other gains it.
    const TRect Was = PaintedRect(OldRects[I], Index == OldSelected);
    const TRect Now = PaintedRect(FTabRects[I], Index == Selected);
    const std::string& OldCaption = OldTexts[I].Caption;
    const std::string& Caption = FTabTexts[I].Caption;
    if (Was == Now && OldCaption == Caption) {
      continue;
    }
    int From = std::min(Was.Left, Now.Left);
    if (Was.Left == Now.Left && Was.Top == Now.Top && Was.Bottom == Now.Bottom && OldCaption != Caption &&
        !IsUtf8Caption(OldCaption) && !IsUtf8Caption(Caption)) {
      // The same tab with a caption that changed after a common beginning: what stands before the last common
      // character is painted as it was (that character again, as a glyph may reach a little past its advance).
      const auto Common = static_cast<std::size_t>(
          std::mismatch(OldCaption.begin(), OldCaption.end(), Caption.begin(), Caption.end()).first -
          OldCaption.begin());
      // From "Page 1" to "Page 2" five characters agree, so the repaint starts after the first
      // four, at the space. With fewer than two in common the whole tab is repainted.
      if (Common >= 2) {
        From = CaptionLeft(Index, Now) + Width1252(std::string_view(Caption).substr(0, Common - 1));
      }
    }
    Left = std::min(Left, From);
    Right = std::max(Right, std::max(Was.Right, Now.Right));
  }
  // Left and Right keep their starting values when no tab differed.
  if (Left >= Right) {
    return TRect{};
  }
  const TRect Band = BandRect();
  // Scrolled tabs and raised edges may reach outside the control, so the span is cut to its width.
  return Rect(std::max(Left, 0), Band.Top, std::min(Right, FWidth), Band.Bottom);
}

// Lays the tabs out along the edge, wrapping into rows with MultiLine; the row with the selected tab goes next
// to the display area and the other rows keep their order, rotated behind it.
void TCustomTabControl::Layout() {
  if (FLayoutValid) {
    return;
  }
  const int Count = TabCount();
  const bool Vertical = FTabPosition == tpLeft || FTabPosition == tpRight;
  // Length is the limit for wrapping; Pos starts at RaiseBy to leave the first tab room to stand
  // out.
  const int Length = (Vertical ? FHeight : FWidth) - 2 * RaiseBy;
  const int RH = RowHeight();
  std::vector<int> Row(static_cast<std::size_t>(Count)), Along(static_cast<std::size_t>(Count)),
      Size(static_cast<std::size_t>(Count));
  std::vector<TTabText> Texts(static_cast<std::size_t>(Count));
  int Rows = 1, Pos = RaiseBy;
  for (int I = 0; I < Count; ++I) {
    TTabText& Text = Texts[static_cast<std::size_t>(I)];
    Text.Caption = TabCaption(I);
    Text.Width = TextWidthOf(Text.Caption, I);
    int W = FTabWidth;
    if (W <= 0) {
      W = Text.Width + 2 * TabPadding;
      if (FImages && TabImageIndex(I) >= 0) {
        W += (Vertical ? FImages->Height() : FImages->Width()) + 3;
      }
    }
    // A row takes at least one tab even if that is too long for it, or an empty row would come
    // before it. At a width of 200 the limit is 196: of three tabs of 80, two end at 162 and the
    // third, which would end at 242, starts the next row.
    if (FMultiLine && Pos > RaiseBy && Pos + W > Length) {
      ++Rows;
      Pos = RaiseBy;
    }
    Row[static_cast<std::size_t>(I)] = Rows - 1;
    Along[static_cast<std::size_t>(I)] = Pos;
    Size[static_cast<std::size_t>(I)] = W;
    Pos += W;
  }
  const int OldBand = FBand;
  const bool OldScrolls = FScrolls;
  const int OldFirst = FFirstTab;
  FRows = Rows;
  // Set before LayOutScroll and ChangedArea, which take the arrows' place and the band from it.
  // Without tabs there is no band and the display area gets the room.
  FBand = Count > 0 ? Rows * RH + RaiseBy : 0;
  int Sel = SelectedTab();
  int SelRow = Sel >= 0 && Sel < Count ? Row[static_cast<std::size_t>(Sel)] : 0;
  // Also settles FFirstTab and FScrolls, which is why their old values were saved above.
  const int Offset = LayOutScroll(Along, Size, Pos, Sel, RH);
  std::vector<TRect> OldRects(static_cast<std::size_t>(Count), TRect{});
  // After the swap OldRects holds the previous rectangles and FTabRects the blank ones to fill.
  OldRects.swap(FTabRects);
  for (int I = 0; I < Count; ++I) {
    auto U = static_cast<std::size_t>(I);
    // Rotates the rows: with two rows and the selection in row 1, row 1 gives (1 - 1 + 2) % 2 = 0
    // and row 0 gives (0 - 1 + 2) % 2 = 1, the outer place.
    int P = (Row[U] - SelRow + Rows) % Rows;  // 0: next to the display area
    int A = Along[U] - Offset, B = Along[U] + Size[U] - Offset;
    TRect& R = FTabRects[U];
    switch (FTabPosition) {
      // With two rows of 18 the band is 38 deep: the row at the display area spans 20 to 38 and
      // the outer one 2 to 20, leaving two pixels for the raise.
      case tpTop: R = Rect(A, FBand - (P + 1) * RH, B, FBand - P * RH); break;
      case tpBottom: R = Rect(A, FHeight - FBand + P * RH, B, FHeight - FBand + (P + 1) * RH); break;
      case tpLeft: R = Rect(FBand - (P + 1) * RH, A, FBand - P * RH, B); break;
      case tpRight: R = Rect(FWidth - FBand + P * RH, A, FWidth - FBand + (P + 1) * RH, B); break;
    }
  }
  // Texts now holds the previous captions, which ChangedArea compares with the new ones.
  Texts.swap(FTabTexts);
  FChanged = ChangedArea(OldRects, Texts, FLaidOutSelected, OldBand);
  if (FScrolls != OldScrolls || FFirstTab != OldFirst) {
    FChanged = std::nullopt;  // the tabs moved or the arrows came or went: the whole band is repainted
  }
  // Stored only after LayOutScroll and ChangedArea have compared the new selection with the old.
  FLaidOutSelected = Sel;
  FLaidOut = true;
  FLayoutValid = true;
}

// Decides whether the row scrolls and which tab it shows first, given where the tabs lie unscrolled (they end at
// End); returns how far the row is scrolled. The selected tab is brought into view when it is newly selected, when
// the row starts to scroll and when the control is resized (a window made narrow keeps its tab in sight); no room
// is left empty after the last tab while tabs scrolled out to the left would fill it.
int TCustomTabControl::LayOutScroll(const std::vector<int>& Along, const std::vector<int>& Size, int End, int Sel,
                                    int RH) {
  const int Count = static_cast<int>(Along.size());
  const bool WasScrolling = FScrolls;
  // The width is remembered from call to call to tell a resize from other reasons for a layout.
  const bool Resized = FScrollWidth != FWidth;
  FScrollWidth = FWidth;
  // Only a single row along the top or bottom scrolls. Count > 0 also keeps the clamp of FFirstTab
  // below within valid bounds.
  FScrolls = !FMultiLine && (FTabPosition == tpTop || FTabPosition == tpBottom) && Count > 0 &&
             End > FWidth - RaiseBy;
  if (!FScrolls) {
    FFirstTab = 0;
    FTabsEnd = End;
    FArrows = TRect{};
    return 0;
  }
  const int S = std::max(RH - RaiseBy, 8);  // each arrow is a square as deep as the row less the raise
  const int Top = FTabPosition == tpTop ? FBand - RH : FHeight - FBand + RH - S;
  // Two squares side by side at the right end; their left edge is the limit of the visible tabs,
  // so ScrollRoom is valid from here on.
  FArrows = Rect(FWidth - 2 * S, Top, FWidth, Top + S);
  const int Room = ScrollRoom();
  auto EndFrom = [&](int First, int Last) {
    const auto L = static_cast<std::size_t>(Last);
    // The right edge tab Last would have if the row began with First. With tabs of 80 starting at
    // 2, 82, 162 and 242, the last one ends at 322 - 80 = 242 when tab 1 comes first.
    return Along[L] + Size[L] - (Along[static_cast<std::size_t>(First)] - RaiseBy);
  };
  // Tabs may have been removed since, leaving the first shown tab past the end.
  FFirstTab = std::clamp(FFirstTab, 0, Count - 1);
  // In other layouts the selection may stay out of view, so that the user can scroll away from it.
  if ((Sel != FLaidOutSelected || !WasScrolling || Resized) && Sel >= 0 && Sel < Count) {
    FFirstTab = std::min(FFirstTab, Sel);
    // Drops tabs on the left until the selected one fits, or stands first itself. With those tabs
    // and a room of 168, selecting tab 3 gives ends of 322, 242 and 162, so the row begins with
    // tab 2.
    while (FFirstTab < Sel && EndFrom(FFirstTab, Sel) > Room) {
      ++FFirstTab;
    }
  }
  // Goes back to the left while the tabs up to the last still fit, as after a removal or a
  // widening.
  while (FFirstTab > 0 && EndFrom(FFirstTab - 1, Count - 1) <= Room) {
    --FFirstTab;
  }
  const int Offset = Along[static_cast<std::size_t>(FFirstTab)] - RaiseBy;
  FTabsEnd = End - Offset;
  return Offset;
}

int TCustomTabControl::ScrollRoom() const { return FArrows.Left; }

TRect TCustomTabControl::ScrollArrowsRect() {
  Layout();
  return FArrows;
}

int TCustomTabControl::FirstShownTab() {
  Layout();
  return FFirstTab;
}

void TCustomTabControl::ScrollTabs(bool Forward) {
  Layout();
  // The same conditions grey the arrows in PaintScrollArrows, so a greyed arrow does nothing.
  if (!FScrolls || (Forward ? FTabsEnd <= ScrollRoom() : FFirstTab == 0)) {
    return;
  }
  FFirstTab += Forward ? 1 : -1;
  // FFirstTab is taken over by the next layout, which computes the offset from it and may still
  // correct it.
  FLayoutValid = false;
  InvalidateTabs();
}

TRect TCustomTabControl::TabRect(int Index) {
  Layout();
  if (Index < 0 || Index >= static_cast<int>(FTabRects.size())) {
    return TRect{};
  }
  return FTabRects[static_cast<std::size_t>(Index)];
}

int TCustomTabControl::IndexOfTabAt(int X, int Y) {
  Layout();
  if (FScrolls && X >= ScrollRoom()) {
    return -1;  // the arrows, or the clipped part of a tab under them
  }
  // While scrolling, the tabs before the first shown one lie left of the control and are passed
  // over.
  for (std::size_t I = FScrolls ? static_cast<std::size_t>(FFirstTab) : 0; I < FTabRects.size(); ++I) {
    const TRect& R = FTabRects[I];
    if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) {
      return static_cast<int>(I);
    }
  }
  return -1;
}

int TCustomTabControl::RowCount() {
  Layout();
  return FRows;
}

TRect TCustomTabControl::DisplayRect() {
  Layout();
  TRect R = Rect(0, 0, FWidth, FHeight);
  switch (FTabPosition) {
    case tpTop: R.Top += FBand; break;
    case tpBottom: R.Bottom -= FBand; break;
    case tpLeft: R.Left += FBand; break;
    case tpRight: R.Right -= FBand; break;
  }
  R = Rect(R.Left + Border, R.Top + Border, R.Right - Border, R.Bottom - Border);
  // A control smaller than its tabs and borders gets an empty display area, not one turned inside
  // out.
  if (R.Right < R.Left) {
    R.Right = R.Left;
  }
  if (R.Bottom < R.Top) {
    R.Bottom = R.Top;
  }
  return R;
}

// Children aligned in this control, the sheets among them, are laid out in the display area, clear
// of the tabs and frame.
void TCustomTabControl::AdjustClientRect(TRect& Rect) { Rect = DisplayRect(); }

// Without an OnChanging handler a change is allowed; a handler refuses it by setting Allow to
// false.
bool TCustomTabControl::CanChange() {
  bool Allow = true;
  if (OnChanging) {
    OnChanging(this, Allow);
  }
  return Allow;
}

void TCustomTabControl::Change() {
  if (OnChange) {
    OnChange(this);
  }
}

// Sends the notification to the parent window when both windows exist, otherwise straight to this
// control as CN_NOTIFY. Dispatch answers CN_NOTIFY by running CanChange and Change, so the events
// work without a parent window too.
LRESULT TCustomTabControl::NotifyParent(UINT Code) {
  NMHDR Header;
  Header.hwndFrom = HandleAllocated() ? FHandle : 0;
  Header.idFrom = HandleAllocated() ? static_cast<UINT_PTR>(GetDlgCtrlID(FHandle)) : 0;
  Header.code = Code;
  auto L = reinterpret_cast<LPARAM>(&Header);
  if (HandleAllocated() && FParent && FParent->HandleAllocated()) {
    return SendMessage(FParent->Handle(), WM_NOTIFY, Header.idFrom, L);
  }
  return Perform(CN_NOTIFY, Header.idFrom, L);
}

// Selection by the user, with both notifications: a nonzero answer to TCN_SELCHANGING stops it
// before anything has changed, and TCN_SELCHANGE follows once the new tab is selected and laid
// out. Choosing the selected tab again sends nothing.
bool TCustomTabControl::UserSelectTab(int Index) {
  if (Index < 0 || Index >= TabCount() || Index == SelectedTab()) {
    return false;
  }
  if (NotifyParent(TCN_SELCHANGING) != 0) {
    return false;
  }
  SelectTab(Index);
  TabsChanged();
  NotifyParent(TCN_SELCHANGE);
  return true;
}

void TCustomTabControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      auto* Header = reinterpret_cast<NMHDR*>(Message.LParam);
      if (Header->code == TCN_SELCHANGING) {
        // The answer is inverted: in this notification a nonzero result forbids the change.
        Message.Result = CanChange() ? 0 : 1;
        return;
      }
      if (Header->code == TCN_SELCHANGE) {
        Change();
        return;
      }
      break;
    }
    case CM_MOUSELEAVE:
      if (Message.LParam == 0 && FHotTab >= 0) {
        FHotTab = -1;
        InvalidateTabs();
      }
      break;
    case CM_FONTCHANGED:
      // The captions are measured again in the new font.
      FTabTexts.clear();
      // Marks the font as unmeasured. Clearing FLaidOut as well makes ChangedArea give up, since
      // captions and even rectangles may be equal while the glyphs differ.
      FTextHeight = -1;
      FLaidOut = false;
      FLayoutValid = false;
      break;
    case TCM_GETITEMCOUNT: Message.Result = TabCount(); return;
    case TCM_GETCURSEL: Message.Result = SelectedTab(); return;
    case TCM_SETCURSEL: {
      int Old = SelectedTab();
      auto Index = static_cast<int>(Message.WParam);
      // Selects without notifications, unlike UserSelectTab. An index out of range changes
      // nothing, and the result is the previous index either way.
      if (Index >= 0 && Index < TabCount()) {
        SelectTab(Index);
        TabsChanged();
      }
      Message.Result = Old;
      return;
    }
    case TCM_GETITEMRECT: {
      auto Index = static_cast<int>(Message.WParam);
      if (Index < 0 || Index >= TabCount() || !Message.LParam) {
        Message.Result = 0;
        return;
      }
      *reinterpret_cast<TRect*>(Message.LParam) = TabRect(Index);
      Message.Result = 1;
      return;
    }
    case TCM_GETROWCOUNT: Message.Result = RowCount(); return;
    case TCM_ADJUSTRECT: {
      // wParam false: the display area for a window rectangle; true: the window for a display area.
      if (auto* R = reinterpret_cast<TRect*>(Message.LParam)) {
        TRect D = DisplayRect();
        // The distances from the control's edges to the display area. For 289 by 193 with a top
        // band of 20 they are 4, 24, 4 and 4, so (0, 0, 289, 193) becomes (4, 24, 285, 189), and
        // the reverse.
        int L = D.Left, T = D.Top, Rt = FWidth - D.Right, B = FHeight - D.Bottom;
        *R = Message.WParam ? Rect(R->Left - L, R->Top - T, R->Right + Rt, R->Bottom + B)
                            : Rect(R->Left + L, R->Top + T, R->Right - Rt, R->Bottom - B);
      }
      return;
    }
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

void TCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    const TRect Arrows = ScrollArrowsRect();
    // Without scrolling the arrow rectangle is empty and no point falls inside it.
    if (X >= Arrows.Left && X < Arrows.Right && Y >= Arrows.Top && Y < Arrows.Bottom) {
      // The right half scrolls forward, the left half back.
      ScrollTabs(X >= (Arrows.Left + Arrows.Right) / 2);
      return;  // the arrows act as a control of their own: no tab is chosen and the focus stays
    }
    int Index = IndexOfTabAt(X, Y);
    // The control takes the focus before the tab changes, and also when the pressed tab is already
    // selected.
    if (Index >= 0 && CanFocus() && TabStop && HandleAllocated()) {
      SetFocus();
    }
    if (Index >= 0 && Index != SelectedTab()) {
      UserSelectTab(Index);
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomTabControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (FHotTrack) {
    int Hot = IndexOfTabAt(X, Y);
    // Repaints only when the mouse enters another tab or leaves them, not on each move within one.
    if (Hot != FHotTab) {
      FHotTab = Hot;
      InvalidateTabs();
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomTabControl::Paint() {
  Layout();
  TCanvas* C = Canvas();
  HDC DC = C->Handle();
  TRect Clip;
  // An empty clip region ends the paint before anything is drawn. Clip is used further down to
  // skip tabs and leading characters outside the repaint.
  if (GetClipBox(DC, &Clip) == NULLREGION) {
    return;
  }
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  TRect Frame = DisplayRect();
  // Frame is the display area with the margin added back, so the tabs stand directly on its edge.
  Frame = Rect(Frame.Left - Border, Frame.Top - Border, Frame.Right + Border, Frame.Bottom + Border);
  DrawEdge(DC, &Frame, EDGE_RAISED, BF_RECT);
  const int Sel = SelectedTab();
  // The selected tab last, so it covers its neighbours and the frame line under it.
  std::vector<int> Order;
  for (int I = FScrolls ? FFirstTab : 0; I < TabCount(); ++I) {
    if (I != Sel) {
      Order.push_back(I);
    }
  }
  // A selected tab scrolled out to the left is not painted.
  if (Sel >= (FScrolls ? FFirstTab : 0) && Sel < TabCount()) {
    Order.push_back(Sel);
  }
  // While the row scrolls the tabs are clipped to the room left of the arrows; the clip is given back after them,
  // for the controls painted on this one.
  HRGN Kept = 0;
  int HadClip = 0;
  if (FScrolls) {
    PaintScrollArrows();
    Kept = CreateRectRgn(0, 0, 0, 0);
    // The result tells whether a clip region was set at all: 1 if so, and only then does Kept hold
    // it.
    HadClip = GetClipRgn(DC, Kept);
    IntersectClipRect(DC, 0, 0, ScrollRoom(), FHeight);
  }
  for (int I : Order) {
    const TRect R = PaintedRect(FTabRects[static_cast<std::size_t>(I)], I == Sel);
    if (!Overlap(R, Clip)) {
      continue;  // outside the repaint: its pixels stand
    }
    UINT Sides = 0;
    // The side facing the display area gets no edge, so a tab opens into the frame.
    switch (FTabPosition) {
      case tpTop: Sides = BF_LEFT | BF_TOP | BF_RIGHT; break;
      case tpBottom: Sides = BF_LEFT | BF_BOTTOM | BF_RIGHT; break;
      case tpLeft: Sides = BF_LEFT | BF_TOP | BF_BOTTOM; break;
      case tpRight: Sides = BF_RIGHT | BF_TOP | BF_BOTTOM; break;
    }
    C->Brush()->SetColor(Color());
    C->FillRect(R);
    TRect Edge = R;
    DrawEdge(DC, &Edge, EDGE_RAISED, Sides | BF_SOFT);
    C->Font()->Assign(Font());
    if (!Enabled()) {
      C->Font()->SetColor(clGrayText);
    } else if (FHotTrack && I == FHotTab) {
      C->Font()->SetColor(clHotLight);
    }
    if (FTabPosition == tpLeft || FTabPosition == tpRight) {
      PaintSideTab(I, R);
      continue;
    }
    int X = R.Left + TabPadding;
    int Image = TabImageIndex(I);
    if (FImages && Image >= 0) {
      FImages->Draw(C, X, R.Top + (R.Height() - FImages->Height()) / 2, Image, Enabled());
      X += FImages->Width() + 3;
    }
    C->Brush()->SetStyle(bsClear);
    const std::string& Text = FTabTexts[static_cast<std::size_t>(I)].Caption;
    const int Y = R.Top + (R.Height() - TextHeight()) / 2;
    std::size_t From = 0;
    // Only for captions of one byte per character, whose places follow from the width table.
    if (Clip.Left > X && !IsUtf8Caption(Text)) {
      // The characters wholly left of the repaint are not drawn again; the one before the first it reaches is,
      // as a glyph may reach a little past its advance. Characters are placed by their advances alone.
      MeasureFont();
      auto Advance = [this](char Ch) { return FCharWidths[static_cast<unsigned char>(Ch)]; };
      int Start = X;
      std::size_t K = 0;
      // With advances of 6, a start at 10 and a repaint from 30, three characters end at 16, 22
      // and 28, so K is 3 and Start 28; drawing begins with the third character at 22.
      while (K < Text.size() && Start + Advance(Text[K]) <= Clip.Left) {
        Start += Advance(Text[K]);
        ++K;
      }
      // The rest of a caption might by itself pass as UTF-8 where the whole does not, and would
      // then be drawn as other characters; in that case the full text is drawn.
      if (K >= 2 && !IsUtf8Caption(std::string_view(Text).substr(K - 1))) {
        From = K - 1;
        X = Start - Advance(Text[K - 1]);
      }
    }
    C->TextRect(R, X, Y, From == 0 ? Text : Text.substr(From));
    C->Brush()->SetStyle(bsSolid);
  }
  if (Kept) {
    // If the DC had no clip region before, passing 0 removes the one set here.
    SelectClipRgn(DC, HadClip == 1 ? Kept : 0);
    DeleteObject(Kept);
  }
}

// The left arrow greys at the first tab, the right one once the last tab ends inside the room.
void TCustomTabControl::PaintScrollArrows() {
  HDC DC = Canvas()->Handle();
  const int Mid = (FArrows.Left + FArrows.Right) / 2;
  TRect Less = Rect(FArrows.Left, FArrows.Top, Mid, FArrows.Bottom);
  TRect More = Rect(Mid, FArrows.Top, FArrows.Right, FArrows.Bottom);
  DrawFrameControl(DC, &Less, DFC_SCROLL, DFCS_SCROLLLEFT | (FFirstTab == 0 ? DFCS_INACTIVE : 0));
  // FTabsEnd is already moved by the scroll offset, so it compares directly with the room.
  DrawFrameControl(DC, &More, DFC_SCROLL, DFCS_SCROLLRIGHT | (FTabsEnd <= ScrollRoom() ? DFCS_INACTIVE : 0));
}

// A tab on the left reads from bottom to top, one on the right from top to bottom, as the platform draws them
// with a turned font; the image comes first in reading order.
void TCustomTabControl::PaintSideTab(int Index, const TRect& R) {
  TCanvas* C = Canvas();
  HDC DC = C->Handle();
  const bool Left = FTabPosition == tpLeft;
  // Along is the place where the next item starts in reading order: from the bottom going up on
  // the left, from the top going down on the right.
  int Along = Left ? R.Bottom - TabPadding : R.Top + TabPadding;
  const int Image = TabImageIndex(Index);
  if (FImages && Image >= 0) {
    const int IX = R.Left + (R.Width() - FImages->Width()) / 2;
    // On the left the image ends at Along, so its top lies one image height higher. A tab from 2
    // to 82 starts at 76; a 16-high image fills 60 to 76 and the text starts at 57.
    FImages->Draw(C, IX, Left ? Along - FImages->Height() : Along, Image, Enabled());
    Along += (Left ? -1 : 1) * (FImages->Height() + 3);
  }
  LOGFONT LF;
  if (GetObject(C->Font()->Handle(), sizeof LF, &LF) != static_cast<int>(sizeof LF)) {
    return;
  }
  // In tenths of a degree, anticlockwise: 90 degrees reads upwards, 270 downwards.
  LF.lfEscapement = LF.lfOrientation = Left ? 900 : 2700;
  HFONT Turned = CreateFontIndirect(&LF);
  HGDIOBJ Old = SelectObject(DC, Turned);
  const std::string Text = TabCaption(Index);
  TEXTMETRIC Tm;
  // Taken with the turned font selected; its height now counts across the tab.
  GetTextMetrics(DC, &Tm);
  // The reference point is the text's top left corner, turned with it: on the left the text's top faces left,
  // on the right it faces right.
  const int Across = (R.Width() - Tm.tmHeight) / 2;
  const int X = Left ? R.Left + Across : R.Right - Across;
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, ColorToRGB(C->Font()->Color()));
  SetTextAlign(DC, TA_TOP | TA_LEFT);
  TRect Clip = R;
  CaptionTextOut(DC, X, Along, ETO_CLIPPED, &Clip, Text);
  // A font must be out of the DC before it is deleted, so the old one is selected back first.
  SelectObject(DC, Old);
  DeleteObject(Turned);
}

// ---- TTabControl ------------------------------------------------------------------------------------------------

TTabControl::TTabControl(TComponent* AOwner) : TCustomTabControl(AOwner), FTabs(std::make_unique<TStringList>()) {
  FTabs->SetOnChange([this](TObject*) {
    int Count = FTabs->Count();
    // When the list gets shorter than the index, the last tab is selected, or none (-1) once the
    // list is empty: with index 2 of three tabs, removing one gives index 1.
    if (FTabIndex >= Count) {
      FTabIndex = Count - 1;
    } else if (FTabIndex < 0 && Count > 0) {
      FTabIndex = 0;  // the platform's control selects the first tab added
    }
    // Captions and perhaps the selection are all that changed here, which allows the narrow
    // repaint.
    TabsChanged(TTabsChange::CaptionsOrSelection);
  });
}

void TTabControl::Publish(TMetaClass& Meta) {
  TPublisher<TTabControl> P(Meta);
  // Published again with the defaults this control's constructor gives, so layouts leave them out.
  P.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::TabStop).Default(true);
  P.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  P.Property("HotTrack", &TTabControl::HotTrack, &TTabControl::SetHotTrack).Default(false);
  P.Property("Images", &TTabControl::Images, &TTabControl::SetImages);
  P.Property("MultiLine", &TTabControl::MultiLine, &TTabControl::SetMultiLine).Default(false);
  P.Property("TabHeight", &TTabControl::TabHeight, &TTabControl::SetTabHeight).Default(0);
  P.Property("TabPosition", &TTabControl::TabPosition, &TTabControl::SetTabPosition).Default(tpTop);
  P.Property("Tabs", &TTabControl::Tabs, &TTabControl::SetTabs);
  // SetTabIndex refuses an index beyond the tabs, so a stored index takes effect only once Tabs is
  // filled.
  P.Property("TabIndex", &TTabControl::TabIndex, &TTabControl::SetTabIndex).Default(-1);
  P.Property("TabWidth", &TTabControl::TabWidth, &TTabControl::SetTabWidth).Default(0);
  P.Property("OnChange", &TTabControl::OnChange, &TTabControl::OnChange);
  P.Property("OnChanging", &TTabControl::OnChanging, &TTabControl::OnChanging);
}

void TTabControl::SetTabIndex(int Value) {
  // -1 is accepted and selects no tab. Setting the index from code raises neither OnChanging nor
  // OnChange.
  if (Value < -1 || Value >= FTabs->Count() || Value == FTabIndex) {
    return;
  }
  FTabIndex = Value;
  TabsChanged(TTabsChange::CaptionsOrSelection);
}

int TTabControl::TabCount() const { return FTabs->Count(); }
std::string TTabControl::TabCaption(int Index) const { return FTabs->Strings(Index); }
// Tab and image share their index: the third tab shows the third image.
int TTabControl::TabImageIndex(int Index) const { return Index; }

// ---- TTabSheet --------------------------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  FAlign = alClient;
  // A sheet starts hidden and is shown when SetActivePage makes it the active page; alClient then
  // fits it to the display area.
  FVisible = false;
  FColor = clBtnFace;
  ControlStyle = TControlStyle{csAcceptsControls};
}

void TTabSheet::BeforeDestruction() {
  if (FPageControl) {
    // Leaves the page control while both still exist, so that it keeps no pointer to a destroyed
    // sheet and can activate another page.
    FPageControl->RemovePage(this);
  }
  TCustomControl::BeforeDestruction();
}

void TTabSheet::Publish(TMetaClass& Meta) {
  TPublisher<TTabSheet> P(Meta);
  P.Property("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).Default(-1);
  // Not stored, as the index is just the sheet's place in the page control's list.
  P.Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored(false);
  P.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
  P.Property("OnShow", &TTabSheet::OnShow, &TTabSheet::OnShow);
  P.Property("OnHide", &TTabSheet::OnHide, &TTabSheet::OnHide);
}

// Moves the sheet to another page control, or to none with a null value: out of the old list, over
// to the new parent, into the new list. Setting the present one again does nothing.
void TTabSheet::SetPageControl(TPageControl* Value) {
  if (FPageControl == Value) {
    return;
  }
  // SetParent below would otherwise add the sheet to the list itself, and InsertPage would then
  // add it a second time.
  FSettingPageControl = true;
  if (FPageControl) {
    FPageControl->RemovePage(this);
  }
  SetParent(Value);
  if (Value) {
    Value->InsertPage(this);
  }
  FSettingPageControl = false;
}

void TTabSheet::SetParent(TWinControl* AParent) {
  TCustomControl::SetParent(AParent);
  // Reached when the parent is set directly: the sheet joins the list of a parent that is a page
  // control and leaves the old list. Any other parent, or none, just removes it.
  if (!FSettingPageControl) {
    auto* Pages = dynamic_cast<TPageControl*>(AParent);
    if (Pages != FPageControl) {
      if (FPageControl) {
        FPageControl->RemovePage(this);
      }
      if (Pages) {
        Pages->InsertPage(this);
      }
    }
  }
}

void TTabSheet::ReadState(TReader* Reader) {
  TCustomControl::ReadState(Reader);
  // A sheet read from a layout belongs to the page control it is nested in there; SetPageControl
  // does nothing if it has joined already.
  if (auto* Pages = dynamic_cast<TPageControl*>(Reader->Parent())) {
    SetPageControl(Pages);
  }
}

void TTabSheet::SetText(const std::string& Value) {
  TCustomControl::SetText(Value);
  if (FPageControl) {
    // The sheet's caption is the text of its tab, so tab widths and perhaps rows change with it.
    FPageControl->TabsChanged();
  }
}

int TTabSheet::PageIndex() const {
  if (!FPageControl) {
    return -1;
  }
  const auto& Pages = FPageControl->FPages;
  // The place among all pages, hidden tabs included, unlike TabIndex.
  return static_cast<int>(std::find(Pages.begin(), Pages.end(), this) - Pages.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (!FPageControl || Value < 0 || Value >= FPageControl->PageCount()) {
    return;
  }
  auto& Pages = FPageControl->FPages;
  // Value is the final place: moving A in A B C to 2 leaves B C after the erase, and inserting at
  // 2 gives B C A. The range check keeps the insertion within the shortened list.
  Pages.erase(Pages.begin() + PageIndex());
  Pages.insert(Pages.begin() + Value, this);
  FPageControl->TabsChanged();
}

// Counts the visible tabs before this one. With A, B and C where B is hidden, C has tab index 1
// and page index 2, and B has tab index -1.
int TTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) {
    return -1;
  }
  int Index = 0;
  for (TTabSheet* Page : FPageControl->FPages) {
    if (Page == this) {
      return Index;
    }
    Index += Page->FTabVisible ? 1 : 0;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) {
    return;
  }
  // Read before the flag changes, since a hidden tab has no index any more and TabHidden needs its
  // old place.
  int OldTab = TabIndex();
  FTabVisible = Value;
  if (FPageControl) {
    if (!Value) {
      FPageControl->TabHidden(this, OldTab);
    }
    FPageControl->TabsChanged();
  }
}

void TTabSheet::SetImageIndex(int Value) {
  if (FImageIndex != Value) {
    FImageIndex = Value;
    if (FPageControl) {
      FPageControl->TabsChanged();
    }
  }
}

void TTabSheet::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
  TCustomControl::Paint();
}

// ---- TPageControl -----------------------------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {
  // Leaves out csAcceptsControls, which the base class sets: the sheets accept controls instead.
  ControlStyle = TControlStyle{csDoubleClicks};
}

void TPageControl::BeforeDestruction() {
  for (TTabSheet* Page : std::vector<TTabSheet*>(FPages)) {
    // A sheet destroyed later must not call RemovePage on this control. With the list emptied, the
    // layout made by the base class below finds no tabs.
    Page->FPageControl = nullptr;
  }
  FPages.clear();
  FActivePage = nullptr;
  TCustomTabControl::BeforeDestruction();
}

void TPageControl::Publish(TMetaClass& Meta) {
  TPublisher<TPageControl> P(Meta);
  // Published again with the defaults this control's constructor gives, so layouts leave them out.
  P.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::TabStop).Default(true);
  P.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  P.Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
  P.Property("HotTrack", &TPageControl::HotTrack, &TPageControl::SetHotTrack).Default(false);
  P.Property("Images", &TPageControl::Images, &TPageControl::SetImages);
  P.Property("MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine).Default(false);
  P.Property("TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight).Default(0);
  P.Property("TabPosition", &TPageControl::TabPosition, &TPageControl::SetTabPosition).Default(tpTop);
  P.Property("TabWidth", &TPageControl::TabWidth, &TPageControl::SetTabWidth).Default(0);
  P.Property("OnChange", &TPageControl::OnChange, &TPageControl::OnChange);
  P.Property("OnChanging", &TPageControl::OnChanging, &TPageControl::OnChanging);
}

void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  // Set before SetActivePage, which refuses a page belonging to another control.
  Page->FPageControl = this;
  TabsChanged();
  // While a layout loads no page is activated, so that its ActivePage decides; Loaded picks one if
  // none was given.
  if (!FActivePage && Page->FTabVisible && !ComponentState().Contains(csLoading)) {
    SetActivePage(Page);
  }
}

void TPageControl::RemovePage(TTabSheet* Page) {
  auto It = std::find(FPages.begin(), FPages.end(), Page);
  if (It == FPages.end()) {
    return;
  }
  TTabSheet* Next = nullptr;
  if (Page == FActivePage) {
    // Looked up before the erase, since FindNextPage starts from the page's place in the list. It
    // returns the page itself when no other has a visible tab, which counts as none.
    Next = FindNextPage(Page, true, true);
    if (Next == Page) {
      Next = nullptr;
    }
  }
  FPages.erase(It);
  Page->FPageControl = nullptr;
  if (Page == FActivePage) {
    // Cleared first so that SetActivePage sees no old page: the removed sheet is neither hidden
    // nor sent OnHide.
    FActivePage = nullptr;
    SetActivePage(Next);
  }
  TabsChanged();
}

void TPageControl::TabHidden(TTabSheet* Page, int OldTabIndex) {
  if (Page != FActivePage) {
    return;
  }
  int Count = TabCount();  // without the hidden tab
  if (Count == 0) {
    return;  // the page stays shown without a tab
  }
  // The tab that moved into the hidden one's place becomes active, or the last one. Hiding B in A
  // B C activates C; hiding C gives min(2, 1) = 1, which is B.
  SetActivePage(VisibleTab(std::min(OldTabIndex, Count - 1)));
}

void TPageControl::Loaded() {
  TCustomTabControl::Loaded();
  // Takes the first page with a visible tab, and only if the layout named no active page.
  if (!FActivePage) {
    for (TTabSheet* Page : FPages) {
      if (Page->FTabVisible) {
        SetActivePage(Page);
        break;
      }
    }
  }
  TabsChanged();
}

TTabSheet* TPageControl::VisibleTab(int Index) const {
  for (TTabSheet* Page : FPages) {
    // Index counts down on visible tabs only, so hidden pages are passed over; a negative or too
    // large index ends in nullptr.
    if (Page->FTabVisible && Index-- == 0) {
      return Page;
    }
  }
  return nullptr;
}

int TPageControl::TabCount() const {
  return static_cast<int>(std::count_if(FPages.begin(), FPages.end(), [](TTabSheet* P) { return P->FTabVisible; }));
}

std::string TPageControl::TabCaption(int Index) const {
  TTabSheet* Page = VisibleTab(Index);
  return Page ? Page->Caption() : std::string();
}

int TPageControl::TabImageIndex(int Index) const {
  TTabSheet* Page = VisibleTab(Index);
  return Page ? Page->FImageIndex : -1;
}

void TPageControl::SelectTab(int Index) { SetActivePage(VisibleTab(Index)); }

// Changes the page without asking OnChanging or raising OnChange, which is left to the callers;
// OnShow and OnHide are raised here. A null page leaves none active, and a page of another control
// is ignored.
void TPageControl::SetActivePage(TTabSheet* Page) {
  if (Page && Page->FPageControl != this) {
    return;
  }
  if (Page == FActivePage) {
    return;
  }
  TTabSheet* Old = FActivePage;
  // The focus must not stay on a page going out of view: the page control takes it.
  if (Old && Old->HandleAllocated()) {
    HWND Focus = GetFocus();
    // IsChild also finds the focus in controls nested deeper on the page.
    if (Focus && (Focus == Old->Handle() || IsChild(Old->Handle(), Focus)) && CanFocus() && HandleAllocated()) {
      SetFocus();
    }
  }
  // Set before the events, so an OnShow handler already sees the new page as active.
  FActivePage = Page;
  if (Page) {
    // The new page is shown before the old one is hidden, so the display area is not bare in
    // between; OnShow therefore comes before OnHide.
    Page->SetVisible(true);
    if (Page->OnShow) {
      Page->OnShow(Page);
    }
  }
  if (Old) {
    Old->SetVisible(false);
    if (Old->OnHide) {
      Old->OnHide(Old);
    }
  }
  TabsChanged();
}

void TPageControl::SetActivePageIndex(int Value) {
  if (Value >= 0 && Value < PageCount()) {
    SetActivePage(Pages(Value));
  } else {
    // An index out of range leaves no page active, where SetTabIndex of the tab control would
    // ignore it.
    SetActivePage(nullptr);
  }
}

// Searches in a circle and looks at CurPage last, so it can return CurPage itself when no other
// page qualifies. The result is nullptr if there are no pages or none passes the check.
TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) {
  const int Count = PageCount();
  if (Count == 0) {
    return nullptr;
  }
  auto It = std::find(FPages.begin(), FPages.end(), CurPage);
  // For a page not in the list the start is chosen so that the first step lands on the first page
  // going forward and on the last going back.
  int Start = It == FPages.end() ? (GoForward ? Count - 1 : 0) : static_cast<int>(It - FPages.begin());
  int I = Start;
  do {
    // Count is added going back so that the step from 0 gives Count - 1 and not a negative
    // remainder.
    I = GoForward ? (I + 1) % Count : (I + Count - 1) % Count;
    TTabSheet* Page = FPages[static_cast<std::size_t>(I)];
    if (!CheckTabVisible || Page->FTabVisible) {
      return Page;
    }
  } while (I != Start);
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* Page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  // Asks and reports like a change by the user, but calls CanChange and Change directly instead of
  // notifying the parent.
  if (Page && Page != FActivePage && CanChange()) {
    SetActivePage(Page);
    Change();
  }
}

void TPageControl::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGKEY && Message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
    // Ctrl+Tab anywhere on the form turns the page of a page control that holds the focus.
    HWND Focus = GetFocus();
    if (HandleAllocated() && Focus && (Focus == FHandle || IsChild(FHandle, Focus))) {
      // GetKeyState is negative while a key is down, so Ctrl+Tab goes forward and Ctrl+Shift+Tab
      // back. The key counts as handled even if no other page could be shown.
      SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
      Message.Result = 1;
      return;
    }
  }
  TCustomTabControl::Dispatch(Message);
}
