// Scrolling, extents and coordinate mapping, and the window side of the editor: creation, scroll bars, focus,
// the cursor shape, the wheel and the messages it answers.
#include "editor/Easyeditor.h"

#include "editor/Easystrings.h"
#include "editor/Easytab.h"
#include "editor/Easyutils.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Caret.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/WinGdi.h"

#include <algorithm>
#include <string>

namespace {
// Passed as a line or column it means the end, and a mapped coordinate equal to it has no pixel
// position, so it is tested for before offsets are added.
constexpr int MaxInt = EasyMaxInt;
// Flat scroll-bar properties and the flat style.
constexpr UINT WsbPropVStyle = 0x0100;
constexpr UINT WsbPropHStyle = 0x0200;
constexpr std::intptr_t FsbFlatMode = 2;
}  // namespace

// ---- scroll commands ----

void TCustomEasyEdit::DoVScroll(int Code, int Pos) {
  // UpdateScrollPos raises this flag while it sets the bars; a scroll command arriving then is
  // dropped, so setting a bar cannot move the view again.
  if (UpdatingScrollPos) {
    return;
  }
  // Outside page layout the view moves by display rows, in page layout by pixels.
  const bool Pixels = PageLayout();
  const int OldLine = FWindowLine;
  const int Step = Pixels ? FPainter->GetTopLineHeight() : 1;
  const int PageStep = Pixels ? ClientHeight() : std::max(ScrollPageSize().cy, 1);
  auto MaxLine = [&] { return Pixels ? PageLayoutMaxWindowLine() : MaxVisibleLine(); };
  switch (Code) {
    case SB_LINEUP: InternalSetWindowLine(std::max(FWindowLine - Step, 0)); break;
    case SB_LINEDOWN: InternalSetWindowLine(std::min(FWindowLine + Step, MaxLine())); break;
    case SB_PAGEUP: InternalSetWindowLine(std::max(FWindowLine - PageStep, 0)); break;
    case SB_PAGEDOWN: InternalSetWindowLine(std::min(FWindowLine + PageStep, MaxLine())); break;
    case SB_THUMBPOSITION: InternalSetWindowLine(std::max(Pos, 0)); break;
    // Without eoThumbTracking a drag leaves the view where it was until the thumb is released and
    // SB_THUMBPOSITION arrives.
    case SB_THUMBTRACK:
      if (FOptions.Contains(eoThumbTracking)) {
        InternalSetWindowLine(std::max(Pos, 0));
      }
      break;
    case SB_TOP: InternalSetWindowLine(0); break;
    case SB_BOTTOM: InternalSetWindowLine(MaxLine()); break;
    case SB_ENDSCROLL:
      if (FWordWrap) {
        UpdateScrollBars();
        UpdateScrollPos();
      }
      return;
    default: break;
  }
  RepaintControl(FWindowChar, OldLine);
  UpdateScrollPos();
  DoScroll(true, Code);
}

// Moves by columns outside page layout. The left end is held at 0, but a step or page to the right
// has no upper limit here, so the view may pass the widest line.
void TCustomEasyEdit::DoHScroll(int Code, int Pos) {
  if (UpdatingScrollPos) {
    return;
  }
  if (PageLayout()) {
    PageLayoutHScroll(Code, Pos);
    return;
  }
  const int OldChar = FWindowChar;
  const int Columns = std::max(ScrollPageSize().cx, 1);
  switch (Code) {
    case SB_LINELEFT: FWindowChar = std::max(FWindowChar - 1, 0); break;
    case SB_LINERIGHT: FWindowChar = FWindowChar + 1; break;
    case SB_PAGELEFT: FWindowChar = std::max(FWindowChar - Columns, 0); break;
    case SB_PAGERIGHT: FWindowChar = FWindowChar + Columns; break;
    case SB_THUMBPOSITION: FWindowChar = std::max(Pos, 0); break;
    case SB_THUMBTRACK:
      if (FOptions.Contains(eoThumbTracking)) {
        FWindowChar = std::max(Pos, 0);
      }
      break;
    case SB_LEFT: FWindowChar = 0; break;
    // The right end: the last page of the horizontal range, in columns as the range is.
    case SB_RIGHT: FWindowChar = std::max(GetMaxScrollWidth() - ScrollPageSize().cx, 0); break;
    default: break;
  }
  RepaintControl(OldChar, FWindowLine);
  UpdateScrollPos();
  UpdateRulers();
  DoScroll(false, Code);
}

TSize TCustomEasyEdit::ScrollPageSize() {
  TSize Size{0, 0};
  const TRect R = Rect(PageLayout() ? 0 : GetLeftIndent(), GetTopRulerIndent(), ClientWidth(), ClientHeight());
  FPainter->ScrollPageSize(R, Size);
  return Size;
}

// ---- scroll bars ----

void TCustomEasyEdit::UpdateScrollBars() {
  if (!HandleAllocated()) {
    return;
  }
  const int W = ClientWidth();
  // A bar that appears or vanishes changes the page of the other; two passes settle both.
  for (int Pass = 0; Pass < 2; ++Pass) {
    const TRect Before = ClientRect();
    SetBarRanges();
    const TRect After = ClientRect();
    if (Before.Right == After.Right && Before.Bottom == After.Bottom) {
      break;
    }
  }
  if (FWordWrap && ClientWidth() != W) {
    UpdateWordWrap(0, MaxInt, false);
  }
}

// Works out a range and a page for each direction, in rows and columns outside page layout. A page
// of -1 asks for no bar: SetScrollSize turns it into the largest unsigned value, which Windows
// cuts down to the whole range, and a bar whose page covers its range is hidden.
void TCustomEasyEdit::SetBarRanges() {
  if (PageLayout()) {
    PageLayoutScrollBars();
    return;
  }
  const int W = ClientWidth();
  const TSize Page = ScrollPageSize();
  int Range = -1;
  int PageSize = -1;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
    Range = MaxVisibleLine();
    PageSize = Page.cy;
    // With MaxVisibleLine 10 and a page of 20 rows the page becomes -1 and the bar goes. Without
    // FHideScrollBars, SetScrollBarInfo widens the range to 0..20, which is 21 positions for a
    // page of 20, and the bar stays.
    if (FHideScrollBars && Range < PageSize) {
      PageSize = -1;
    }
  }
  SetScrollBarInfo(Range, PageSize, true);
  Range = -1;
  PageSize = -1;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
    Range = GetMaxScrollWidth();
    PageSize = Page.cx;
    if (FHideScrollBars) {
      if (FWordWrap) {
        // Wrapping at the window edge leaves nothing to scroll sideways. Words broken at a margin
        // wider than the client area do, and then range and page are in pixels.
        const int MarginWidth = std::max(FMargin->Position(), 1) * FPainter->GetDefaultCharWidth();
        if (FOptions.Contains(eoBreakWordsAtMargin) && MarginWidth > W) {
          Range = MarginWidth;
          PageSize = W;
        } else {
          Range = 0;
          PageSize = -1;
        }
      } else {
        Range = GetMaxLineWidth();
        if (Range < PageSize) {
          PageSize = -1;
        }
      }
    }
  }
  SetScrollBarInfo(Range, PageSize, false);
}

void TCustomEasyEdit::SetScrollBarInfo(int Max, int Page, bool Vertical) {
  if (HandleAllocated()) {
    SetScrollSize(Vertical ? SB_VERT : SB_HORZ, 0, Page, std::max(Max, Page));
  }
}

void TCustomEasyEdit::UpdateScrollPos() {
  if (!HandleAllocated()) {
    return;
  }
  // Held only while the bars are set, and lowered by the guard even if that throws; the caret
  // update below runs with the flag down.
  UpdatingScrollPos = true;
  {
    TScopeGuard Done([this] { UpdatingScrollPos = false; });
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
      SetScrollPos(SB_VERT, FWindowLine);
    }
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
      SetScrollPos(SB_HORZ, FWindowChar);
    }
  }
  if (!WrapUpdating) {
    UpdateCaret();
  }
}

int TCustomEasyEdit::GetScrollPos(int Bar) {
  if (!HandleAllocated()) {
    return 0;
  }
  SCROLLINFO Info;
  Info.fMask = SIF_POS | SIF_TRACKPOS;
  if (FlatScrollBarsActive) {
    FlatSB_GetScrollInfo(Handle(), Bar, &Info);
  } else {
    GetScrollInfo(Handle(), Bar, &Info);
  }
  return Info.nPos;
}

void TCustomEasyEdit::SetScrollPos(int Bar, int Pos) {
  if (FlatScrollBarsActive) {
    FlatSB_SetScrollPos(Handle(), Bar, Pos, TRUE);
  } else {
    ::SetScrollPos(Handle(), Bar, Pos, TRUE);
  }
}

void TCustomEasyEdit::SetScrollSize(int Bar, int Min, int Page, int Max) {
  SCROLLINFO Info;
  Info.fMask = SIF_RANGE | SIF_PAGE;
  Info.nMin = Min;
  Info.nMax = Max;
  Info.nPage = static_cast<UINT>(Page);
  if (FlatScrollBarsActive) {
    FlatSB_SetScrollInfo(Handle(), Bar, &Info, TRUE);
  } else {
    SetScrollInfo(Handle(), Bar, &Info, TRUE);
  }
}

// ---- extents ----

int TCustomEasyEdit::GetMaxScrollHeight() {
  if (PageLayout()) {
    return PagedMaxScrollHeight();
  }
  // A cached 0 means not yet worked out; code that changes the line count or the line height has
  // to reset it, or the old height is returned.
  if (ScrollHeightCache == 0) {
    ScrollHeightCache = VisibleLineCount() * FPainter->GetDefaultLineHeight();
  }
  return ScrollHeightCache;
}

// Uses the same 0 mark. Outside page layout the range is FMaxScrollPos; in page layout it is the
// widest page plus twice its left gutter, so a switch of layout needs the cache cleared.
int TCustomEasyEdit::GetMaxScrollWidth() {
  if (ScrollWidthCache == 0) {
    ScrollWidthCache = FMaxScrollPos;
    if (PageLayout()) {
      ScrollWidthCache = 0;
      for (int I = 0; I < FPages->Count(); ++I) {
        TEasyPage* P = FPages->Page(I);
        ScrollWidthCache = std::max(ScrollWidthCache, P->GetRealPageSize().cx + 2 * P->GetLeftGutterWidth());
      }
    }
  }
  return ScrollWidthCache;
}

int TCustomEasyEdit::WrapLineCount() const { return FWordWrap ? std::max(LineCount(), FWrapList->Count()) : LineCount(); }

// Rows the view can scroll through: 100 lines with 10 hidden and the fmEof mark shown give 91, as
// the mark has a row of its own.
int TCustomEasyEdit::VisibleLineCount() {
  int N = WrapLineCount();
  if (InvisibleLines()) {
    N -= GetLines()->GetHiddenCount();
  }
  if (FOptions.Contains(eoPaintFormattingMarks) && GetFmtMark(fmEof) != 0) {
    ++N;
  }
  return N;
}

int TCustomEasyEdit::MaxVisibleLine() { return std::max(VisibleLineCount() - 1, 0); }

void TCustomEasyEdit::GetVisibleLineIndex(int& Line) {
  if (InvisibleLines()) {
    Line = GetLines()->RealToVisibleLineIndex(Line);
  }
}

void TCustomEasyEdit::GetRealLineIndex(int& Line) {
  if (InvisibleLines()) {
    Line = GetLines()->VisibleToRealLineIndex(Line);
  }
}

// ---- the widest line ----

void TCustomEasyEdit::UpdateLines(int First, int Last) {
  // Joins the new range to the one waiting for GetMaxLineWidth: 5..8 followed by 3..6 gives 3..8.
  // A first line of -1 stands for nothing pending, so passing -1 as First clears the request.
  DirtyFirstLine = (DirtyFirstLine == -1 || First == -1) ? First : std::min(DirtyFirstLine, First);
  DirtyLastLine = (DirtyLastLine == -1 || Last == -1) ? Last : std::max(DirtyLastLine, Last);
}

int TCustomEasyEdit::LineWidth(int Line) { return GetEditSource()->LineLength(Line); }

int TCustomEasyEdit::GetMaxLineWidth() {
  if (DirtyFirstLine != -1) {
    // A full update is needed when several lines changed, when the widest line itself changed and
    // may now be shorter, or when no widest line is known. One other line matters only if it has
    // grown past the known width.
    if (DirtyFirstLine != DirtyLastLine || DirtyFirstLine == MaxWidthLine || MaxWidthLine == -1) {
      UpdateMaxLine();
    } else if (LineWidth(DirtyFirstLine) > MaxLineWidth) {
      UpdateMaxLine();
    }
    DirtyFirstLine = DirtyLastLine = -1;
  }
  return MaxLineWidth;
}

void TCustomEasyEdit::UpdateMaxLine() {
  TCustomEasyEditSource* Source = GetEditSource();
  TEasyStrings* Strings = Source->Strings();
  // The same text measured the same way gives the same answer: opening a document asks several times in a row.
  const TWidestLine Key{Strings, Strings->TextStamp(), Strings->Count(), Source->NeedTabs(), Source->Utf8(),
                        Source->NeedTabs() ? Source->GetTabStops() : std::string(), 0, -1};
  // Key holds what a width depends on: the text's identity, stamp and line count, and how tabs and
  // UTF-8 are treated. A new setting that affects line length has to join it, or a stale width
  // comes back.
  if (FWidest.Strings == Key.Strings && FWidest.Stamp == Key.Stamp && FWidest.Count == Key.Count &&
      FWidest.Tabs == Key.Tabs && FWidest.Utf8 == Key.Utf8 && FWidest.TabStops == Key.TabStops) {
    MaxLineWidth = FWidest.Width;
    MaxWidthLine = FWidest.Line;
    return;
  }
  MaxLineWidth = 0;
  MaxWidthLine = -1;
  int Loaded = -1;
  int Length = 0;
  bool LoadTabs = false;
  // With tabs expanded, the longest line of a text that holds tabs need not be the widest: at
  // stops of 8, a tab and one character already take 9 columns.
  if (Strings->LongestLoaded(Loaded, Length, LoadTabs) && !(Key.Tabs && LoadTabs)) {
    // A text as its load made it: the load noted its longest line, and without tabs a line's width is its length.
    MaxLineWidth = Length;
    MaxWidthLine = Loaded;
  } else {
    UpdateMaxLineWalk(Key.Count, Key.Tabs);
  }
  FWidest = Key;
  FWidest.Width = MaxLineWidth;
  FWidest.Line = MaxWidthLine;
}

// Expects UpdateMaxLine to have set MaxLineWidth to 0 and MaxWidthLine to -1. Of equally wide
// lines the last one is kept, and a text of blank lines still gets a widest line; a Count of 0
// leaves -1.
void TCustomEasyEdit::UpdateMaxLineWalk(int Count, bool Tabs) {
  TCustomEasyEditSource* Source = GetEditSource();
  TEasyStrings* Strings = Source->Strings();
  // Lines are read in place (a line still packed gets no record); only a line that may hold a tab is measured in
  // columns, the others are as wide as they are long.
  for (int I = 0; I < Count; ++I) {
    int W = static_cast<int>(Strings->GetStrView(I).size());
    if (Tabs && Strings->MayHoldTab(I)) {
      W = Source->LineLength(I);
    }
    if (W >= MaxLineWidth) {
      MaxLineWidth = W;
      MaxWidthLine = I;
    }
  }
}

// ---- indents and line numbers ----

int TCustomEasyEdit::GetGutterIndent(bool WithFoldButtons) {
  // Adds up the strips left of the text: gutter, line numbers if they have their own strip, the
  // gutter's indent, and fold buttons drawn outside the gutter. LineNumberWidth is read as stored,
  // so GetLineNumberWidth must have run since the last change.
  int N = FOptions.Contains(eoPaintGutter) ? FGutter->GetWidth() : 0;
  if (FLineNumbers->Visible() && !FLineNumbers->Options().Contains(lnPaintOnGutter)) {
    N += LineNumberWidth;
  }
  N += FGutter->Indent();
  if (WithFoldButtons && InvisibleLines() && !FOptions.Contains(eoCollapseButtonOnGutter)) {
    N += FGutter->Images()->Width();
  }
  return N;
}

int TCustomEasyEdit::GetLeftIndent() { return GetGutterIndent(true) + (PageLayout() ? 0 : GetLeftRulerIndent()); }

// Digits needed for the highest number: 99 lines starting from 1 need 2, and with lnPaintBeyondEof
// the row after the text is counted too, which makes 100 and 3 digits.
int TCustomEasyEdit::GetLineNumberLength() {
  int N = LineCount() + FLineNumbers->StartFrom() - 1;
  if (FLineNumbers->Options().Contains(lnPaintBeyondEof)) {
    ++N;
    // The rows in view can reach past the text and need more digits. MeasuringLineNumbers makes a
    // call that comes back here through ScrollPageSize skip this block, so measuring cannot
    // recurse without end.
    if (!MeasuringLineNumbers && !WrapUpdating) {
      MeasuringLineNumbers = true;
      const int Bottom = FWindowLine + std::max(ScrollPageSize().cy, 0);
      MeasuringLineNumbers = false;
      N = std::max(N, Bottom + FLineNumbers->StartFrom());
    }
  }
  return static_cast<int>(std::to_string(std::max(N, 0)).size());
}

// Also stores the width that GetGutterIndent reads; LineNumberDigits has to be current first, as
// UpdateLineNumbers makes sure.
int TCustomEasyEdit::GetLineNumberWidth() {
  LineNumberWidth = FPainter->GetDefaultCharWidth() * LineNumberDigits + FLineNumbers->Indent() +
                    FLineNumbers->LeftIndent();
  return LineNumberWidth;
}

// Returns whether the digit count changed, not whether work was done: a forced call lays out again
// and still gives false for the same count.
bool TCustomEasyEdit::UpdateLineNumbers(bool Force) {
  if (!FLineNumbers->Visible()) {
    return false;
  }
  const int Digits = GetLineNumberLength();
  const bool Changed = Digits != LineNumberDigits;
  LineNumberDigits = Digits;
  if (Changed || Force) {
    GetLineNumberWidth();
    UpdateWordWrap(0, MaxInt, true);
    PaintBackground();
    if (HandleAllocated()) {
      UpdateCaret();
    }
  }
  return Changed;
}

// ---- mapping ----

TPoint TCustomEasyEdit::TextToPixelPoint(const TPoint& P, bool AtRowEnd) {
  // Shifts the painter's x by the left indent less the part scrolled away: with an indent of 40
  // and 5 columns of 8 pixels scrolled off, x 80 stays 80. MaxInt marks no position and is passed
  // on unshifted, as adding to it could overflow.
  if (PageLayout()) {
    return PageLayoutTextToPixel(P, AtRowEnd);
  }
  TPoint Q = FPainter->TextToPixelPoint(P, TPoint{0, FWindowLine}, true, AtRowEnd);
  if (Q.X != MaxInt) {
    Q.X += GetLeftIndent() - FPainter->GetOffsetFromChar(FWindowChar);
  }
  if (Q.Y != MaxInt) {
    Q.Y += GetTopIndent();
  }
  return Q;
}

TPoint TCustomEasyEdit::PixelToTextPoint(const TPoint& Q, bool AtRowEnd) {
  return PixelToTextPointEx(Q, AtRowEnd, true, false, false);
}

// The way back from TextToPixelPoint: the scrolled width is added and the indent taken off before
// the painter looks up the text. AtRowEnd has an effect in page layout only.
TPoint TCustomEasyEdit::PixelToTextPointEx(const TPoint& Q, bool AtRowEnd, bool ClampToRow, bool AllowRowEnd,
                                           bool NoRound) {
  if (PageLayout()) {
    return PageLayoutPixelToText(Q, AtRowEnd, ClampToRow, AllowRowEnd, NoRound);
  }
  (void)AtRowEnd;
  const int Y = Q.Y - GetTopIndent();
  const int X = Q.X == MaxInt ? MaxInt : Q.X + FPainter->GetOffsetFromChar(FWindowChar) - GetLeftIndent();
  return FPainter->PixelToTextPoint(TPoint{X, Y}, TPoint{0, FWindowLine}, MaxInt, true, ClampToRow, AllowRowEnd,
                                    NoRound);
}

int TCustomEasyEdit::PixelToTextChar(int& Row, int X, bool ClampToRow, bool AllowRowEnd, bool NoRound) {
  if (PageLayout()) {
    return PageLayoutPixelToTextChar(Row, X, ClampToRow, AllowRowEnd, NoRound);
  }
  const int TextX = X + FPainter->GetOffsetFromChar(FWindowChar) - GetLeftIndent();
  return FPainter->PixelToTextChar(Row, TextX, ClampToRow, AllowRowEnd, NoRound);
}

// Turns a column of the tab-expanded line into a position in the stored line. Without tabs the two
// are equal, and MaxInt passes through as the end of the line.
int TCustomEasyEdit::GetRealChar(int Line, int Column) {
  TCustomEasyEditSource* Source = GetEditSource();
  if (Source->NeedTabs() && Column != MaxInt) {
    return Source->TabStopList()->LinePosToRealPos(*Source->Strings(), Line, Column);
  }
  return Column;
}

// Pixel area to repaint for a text range, cut to the client area. End.Y is the top of the last
// row, so a line height is added; an end without a position reaches the client edge. The result
// may be empty or inverted, so callers test it before invalidating.
TRect TCustomEasyEdit::RectFromTextPoint(const TRect& Range) {
  const int H = FPainter->GetDefaultLineHeight();
  const TPoint Start = TextToPixelPoint(TPoint{Range.Left, Range.Top}, SelStartAtRowEnd);
  const TPoint End = TextToPixelPoint(TPoint{Range.Right, Range.Bottom}, SelEndAtRowEnd);
  TRect R;
  R.Top = Start.Y;
  R.Bottom = End.Y == MaxInt ? ClientHeight() : End.Y + H;
  R.Right = End.X == MaxInt ? ClientWidth() : End.X;
  R.Left = DirtyLeft(Start.X);
  R.Top = std::max(R.Top, 0);
  R.Right = std::min(R.Right, ClientWidth());
  R.Bottom = std::min(R.Bottom, ClientHeight());
  return R;
}

// Chooses how far left a repaint must begin: at 0 when the gutter may show something that depends
// on the change, at the gutter's right edge when line numbers have their own strip, else no
// further right than the text's left edge.
int TCustomEasyEdit::DirtyLeft(int StartX) {
  const TEasyEditSourceStates Pending = GetEditSource()->State;
  const bool GutterDepends =
      FOptions.Contains(eoPaintGutter) &&
      (Pending.Contains(csBookMarkChanged) || Pending.Contains(csLineStyleChanged) || InvisibleLines() ||
       (FOptions.Contains(eoPaintWrapBookmark) && FWordWrap) ||
       (FLineNumbers->Visible() && FLineNumbers->Options().Contains(lnPaintOnGutter)));
  if (GutterDepends) {
    return 0;
  }
  if (FLineNumbers->Visible() && !FLineNumbers->Options().Contains(lnPaintOnGutter)) {
    return std::max(GetLeftRulerIndent() + FGutter->GetWidth(), 0);
  }
  return std::max(std::min(StartX, GetLeftIndent()), 0);
}

void TCustomEasyEdit::InvalidateEditor(int First, int Last) {
  if (!HandleAllocated()) {
    return;
  }
  // Lines below the view need no painting: the range ends at the last line the view can show (each shown line
  // takes a row at least), so that a change far down a large text does not lay out every line above it.
  if (!NeedPages() && !InvisibleLines()) {
    const int Row = std::max(FPainter->GetDefaultLineHeight(), 1);
    const long long LastShown = static_cast<long long>(WindowLine()) + ClientHeight() / Row + 1;
    if (First > LastShown) {
      return;
    }
    Last = static_cast<int>(std::min<long long>(Last, LastShown));
  }
  const TRect R = RectFromTextPoint(Rect(0, First, MaxInt, Last));
  if (R.Right > R.Left && R.Bottom > R.Top) {
    InvalidateRect(Handle(), &R, FALSE);
  }
}

// Works on display rows, not text lines. With the view at row 100 and rows 16 pixels high, rows 98
// to 102 are cut to 100 to 102 and cover 48 pixels below the top indent.
void TCustomEasyEdit::InvalidateRows(int First, int Last, int Left) {
  if (!HandleAllocated()) {
    return;
  }
  const int H = std::max(FPainter->GetDefaultLineHeight(), 1);
  const long long Top = std::max(First, FWindowLine);
  // Last may be MaxInt, so it is cut to the view before the pixel products below, which would
  // otherwise overflow.
  const long long Bottom = std::min<long long>(Last, static_cast<long long>(FWindowLine) + ClientHeight() / H + 1);
  if (Top > Bottom) {
    return;
  }
  TRect R;
  R.Left = Left;
  R.Right = ClientWidth();
  R.Top = std::max(static_cast<int>(Top - FWindowLine) * H + GetTopIndent(), 0);
  R.Bottom = std::min(static_cast<int>(Bottom - FWindowLine + 1) * H + GetTopIndent(), ClientHeight());
  if (R.Right > R.Left && R.Bottom > R.Top) {
    InvalidateRect(Handle(), &R, FALSE);
  }
}

// Repaints one line's text and spares the gutter. Where bookmarks or line styles changed too, or
// with pages or hidden lines, InvalidateEditor takes over.
void TCustomEasyEdit::InvalidateLineText(int Line) {
  const TEasyEditSourceStates Pending = GetEditSource()->State;
  if (!HandleAllocated() || NeedPages() || InvisibleLines() || Pending.Contains(csBookMarkChanged) ||
      Pending.Contains(csLineStyleChanged)) {
    InvalidateEditor(Line, Line);
    return;
  }
  const int Row = std::max(FPainter->GetDefaultLineHeight(), 1);
  if (static_cast<long long>(Line) > static_cast<long long>(WindowLine()) + ClientHeight() / Row + 1) {
    return;
  }
  TRect R = RectFromTextPoint(Rect(0, Line, MaxInt, Line));
  R.Left = std::max(R.Left, GetLeftIndent());
  if (R.Right > R.Left && R.Bottom > R.Top) {
    InvalidateRect(Handle(), &R, FALSE);
  }
}

// Tries to repaint only the rows an edit of a wrapped line touched. False means nothing was
// invalidated and the caller has to repaint another way; true means the job is done, even if no
// row was in view.
bool TCustomEasyEdit::InvalidateEdit(int Line) {
  // Taken and cleared at once, so that the record of this edit cannot serve a later one, whichever
  // return follows.
  const TSplicedRows Rows = FSplicedRows;
  FSplicedRows = TSplicedRows();
  TCustomEasyEditSource* Source = GetEditSource();
  if (!HandleAllocated() || !FWordWrap || NeedPages() || InvisibleLines() || Rows.Line != Line) {
    return false;
  }
  std::vector<std::pair<std::size_t, std::size_t>> Restyled;
  if (!Source->RestyledRanges(Line, Restyled)) {
    return false;
  }
  // The change itself lies in the rows put in place.
  const int Changed = FWrapList->IndexFromPoint(TPoint{std::max(Source->FirstChangedChar, 0), Line}, false);
  if (Changed < Rows.First || Changed > Rows.Last) {
    return false;
  }
  int First = Rows.First;
  // Moved rows shift what lies beneath them, so the repaint runs to the bottom of the view.
  int Last = Rows.Moved ? MaxInt : Rows.Last;
  int RestyledFirst = MaxInt;
  int RestyledLast = -1;
  // Rows out of the view are left out before the rows that remain are joined into one rectangle.
  const int Shown = ClientHeight() / std::max(FPainter->GetDefaultLineHeight(), 1) + 1;
  TEasyStrings* Strings = Source->Strings();
  for (const auto& [From, To] : Restyled) {
    if (From >= To) {
      continue;
    }
    if (To > static_cast<std::size_t>(MaxInt)) {
      return false;
    }
    // The styles are the stored characters'; the rows hold positions, those of the expanded line after a tab.
    int PosFrom = static_cast<int>(From);
    int PosLast = static_cast<int>(To) - 1;
    if (Source->NeedTabs() && Strings->TabBefore(Line, To)) {
      TTabStopList* Tabs = Source->TabStopList();
      PosFrom = Tabs->LineRealPosToPos(*Strings, Line, PosFrom);
      // The end is converted before 1 is taken off, so that a tab is covered in full: if
      // characters 0 and 1 stand at columns 0 and 8, the range from 0 up to 1 gives columns 0 to
      // 7.
      PosLast = Tabs->LineRealPosToPos(*Strings, Line, static_cast<int>(To)) - 1;
    }
    const int A = FWrapList->IndexFromPoint(TPoint{PosFrom, Line}, false);
    const int B = FWrapList->IndexFromPoint(TPoint{PosLast, Line}, false);
    if (A < 0 || B < 0) {
      return false;
    }
    if (B < FWindowLine || A > FWindowLine + Shown) {
      continue;
    }
    First = std::min(First, A);
    Last = std::max(Last, B);
    RestyledFirst = std::min(RestyledFirst, A);
    RestyledLast = std::max(RestyledLast, B);
  }
  // What the gutter shows beside a row (its line's number on the first row, a wrap mark on the others, bookmarks
  // and line images) changes only when rows move or a bookmark or line style moves: else the rows repaint from
  // the text's left edge.
  const TEasyEditSourceStates Pending = Source->State;
  const bool GutterKept = !Rows.Moved && !Pending.Contains(csBookMarkChanged) && !Pending.Contains(csLineStyleChanged);
  const int Left = GutterKept ? GetLeftIndent() : DirtyLeft(GetLeftIndent());
  // KeptCells counts from the start of a row, so it cannot be used in a view scrolled sideways,
  // nor when it lacks one entry per row; one rectangle then covers the rows.
  if (!GutterKept || Rows.Moved || FWindowChar != 0 ||
      static_cast<int>(Rows.KeptCells.size()) != Rows.Last - Rows.First + 1) {
    InvalidateRows(First, Last, Left);
    return true;
  }
  // A row put in place repaints from its first cell that may show something else (the cells before it show what
  // they showed), unless its styles changed; rows of one left edge one above the other go as one rectangle.
  const int CharW = FPainter->GetDefaultCharWidth();
  // Row 12 of rows starting at 10 reads entry 2; with 5 kept cells of 8 pixels it repaints from 40
  // pixels right of Left. Rows outside the record, or restyled, start at Left itself.
  auto LeftOf = [&](int Row) {
    if (Row < Rows.First || Row > Rows.Last || (Row >= RestyledFirst && Row <= RestyledLast)) {
      return Left;
    }
    const long long Cells = Rows.KeptCells[static_cast<std::size_t>(Row - Rows.First)];
    return static_cast<int>(std::min<long long>(Left + Cells * CharW, ClientWidth()));
  };
  const int To = std::min(Last, FWindowLine + Shown);
  for (int Row = std::max(First, FWindowLine); Row <= To;) {
    const int RowLeft = LeftOf(Row);
    int End = Row;
    while (End < To && LeftOf(End + 1) == RowLeft) {
      ++End;
    }
    if (RowLeft < ClientWidth()) {
      InvalidateRows(Row, End, RowLeft);
    }
    Row = End + 1;
  }
  return true;
}

// ---- size ----

void TCustomEasyEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The order matters: the top text and the caret's visibility are noted while the wrap list still
  // holds the old rows, then the window changes, bars and rows are redone, and only then is the
  // view moved back.
  const int OldWidth = Width();
  const int OldHeight = Height();
  // Wrapped rows are laid out anew at another width, and the row the view starts at with them: the view keeps the
  // text at its top (in a wider window a text takes fewer rows, and a view kept at its old row could start below
  // the last one and show nothing).
  const bool KeepTop = AWidth != OldWidth && FWordWrap && !PageLayout() && HandleAllocated() && FWrapList->Count() > 0;
  const TPoint Top = KeepTop ? FWrapList->WrapPointToPoint(TPoint{0, FWindowLine}) : TPoint{};
  // The caret's line, when in view, stays in view in a shorter window (the results docked below, a window
  // restored from maximized) or a narrower one that wraps it further down.
  const bool KeepCaret = HandleAllocated() && !PageLayout() && (AHeight < OldHeight || KeepTop) &&
                         ClientHeight() >= FPainter->GetDefaultLineHeight() && IsCurrentLineVisble();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (Width() == OldWidth && Height() == OldHeight) {
    return;
  }
  UpdateScrollBars();
  UpdateScrollPos();
  PaintBackground();
  if (Width() != OldWidth && !PageLayout()) {
    UpdateWordWrap(0, MaxInt, true);
    if (const int Row = KeepTop ? FWrapList->IndexFromPoint(Top, false) : -1; Row >= 0 && Row != FWindowLine) {
      InternalSetWindowLine(Row);
      UpdateScrollPos();
      Invalidate();
    }
  }
  if (KeepCaret && ClientHeight() >= FPainter->GetDefaultLineHeight() && !IsCurrentLineVisble()) {
    const int Row = CaretViewRow();
    const int Rows = std::max(ScrollPageSize().cy, 1);
    // A caret above the view becomes its first row, one below becomes its last: caret row 50 with
    // 20 rows in view starts the view at 31.
    InternalSetWindowLine(Row < FWindowLine ? Row : std::max(Row - Rows + 1, 0));
    UpdateScrollPos();
    Invalidate();
  }
  // With lnPaintBeyondEof the height helps decide the highest number shown, so a taller window can
  // need another digit.
  if (Height() != OldHeight && UpdateLineNumbers(false)) {
    Invalidate();
  }
  UpdateRulers();
}

// Collects wheel movement until it makes whole notches of 120: deltas of 40 scroll at the third,
// and 150 scrolls one notch and leaves 30. Forward movement is positive and lowers the window
// line.
void TCustomEasyEdit::MouseWheel(int Delta) {
  WheelDelta = static_cast<SmallInt>(WheelDelta + Delta);
  const int Notches = WheelDelta / WHEEL_DELTA;
  if (Notches == 0) {
    return;
  }
  const int Lines = std::max(Mouse->WheelScrollLines, 1);
  if (PageLayout()) {
    SetWindowLine(
        std::min(FWindowLine - Notches * Lines * FPainter->GetDefaultLineHeight(), PageLayoutMaxWindowLine()));
  } else {
    SetWindowLine(std::min(FWindowLine - Notches * Lines, MaxVisibleLine()));
  }
  WheelDelta = static_cast<SmallInt>(WheelDelta - Notches * WHEEL_DELTA);
}

// ---- the window ----

void TCustomEasyEdit::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_TABSTOP;
  // Assigned rather than added, so class styles set by the base class are dropped; CS_DBLCLKS is
  // what makes Windows send double-click messages.
  Params.WindowClass.style = CS_DBLCLKS;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) {
      Params.Style &= ~WS_BORDER;
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      Params.Style |= WS_BORDER;
    }
  }
}

// Flat bars are set up per window handle, so this happens at each creation. FlatScrollBarsActive
// is raised only if the setup works, and it decides which set of scroll calls the other methods
// use.
void TCustomEasyEdit::CreateWnd() {
  TCustomControl::CreateWnd();
  if (FFlatScrollBars) {
    if (InitializeFlatSB(Handle())) {
      FlatScrollBarsActive = true;
      FlatSB_SetScrollProp(Handle(), WsbPropVStyle, FsbFlatMode, TRUE);
      FlatSB_SetScrollProp(Handle(), WsbPropHStyle, FsbFlatMode, TRUE);
    }
  } else if (FlatScrollBarsActive) {
    UninitializeFlatSB(Handle());
    FlatScrollBarsActive = false;
  }
  DoCreateWnd();
}

// Brings a new window up to date in dependent steps: bars first, as they affect the client width,
// then wrapping, line number digits and background, and last the page, rulers and caret view.
void TCustomEasyEdit::DoCreateWnd() {
  UpdateScrollBars();
  UpdateWordWrap(0, MaxInt, true);
  UpdateLineNumbers(false);
  PaintBackground();
  if (TEasyPage* Page = GetDefaultPage()) {
    Page->UpdatePage();
  }
  UpdateRulers();
  if (CaretViewPending) {
    CaretViewPending = false;
    EnsureCaretVisible();
  }
}

void TCustomEasyEdit::DestroyWnd() {
  DisableSelTimer();
  DisableAutoCompleteTimer();
  TCustomControl::DestroyWnd();
}

void TCustomEasyEdit::DoSetFocus() {
  GetEditSource()->ActiveEditor = this;
  FFocused = true;
  if (!FHideCaret) {
    CreateCaret();
    UpdateCaret();
  }
  // What depends on focus is repainted: the whole view for a highlighted current line, else just
  // the selection, and that only if its active and inactive colours differ. DoKillFocus mirrors
  // this.
  if (FLineDivider->Options().Contains(ldHighlightCurrentLine)) {
    Invalidate();
  } else if (SelType != slNone && (FColors->SelColor != FColors->InActiveSelColor ||
                                   FColors->SelBackColor != FColors->InActiveSelBackColor)) {
    InvalidateSelection(SelRect, SelType);
  }
}

void TCustomEasyEdit::DoKillFocus() {
  FFocused = false;
  if (HandleAllocated()) {
    ::HideCaret(Handle());
    DestroyCaret();
  }
  CaretWidth = CaretHeight = 0;
  if (FLineDivider->Options().Contains(ldHighlightCurrentLine)) {
    Invalidate();
  } else if (SelType != slNone && (FColors->SelColor != FColors->InActiveSelColor ||
                                   FColors->SelBackColor != FColors->InActiveSelBackColor)) {
    InvalidateSelection(SelRect, SelType);
  }
}

void TCustomEasyEdit::DoEnabledChanged() {
  if (FOptions.Contains(eoUseDisabledColor)) {
    Invalidate();
  }
  // Runs on enabling as well as on disabling, so either change drops the selection.
  SetSelType(slNone);
  if (!Enabled() && HandleAllocated()) {
    ::HideCaret(Handle());
  }
}

void TCustomEasyEdit::DoColorChanged() {
  if (TCustomEasyParser* P = GetParser()) {
    P->ColorChanged(Color());
  }
}

void TCustomEasyEdit::DoMouseLeave() {
  HidePopupHint();
  if (OnMouseLeave) {
    OnMouseLeave(this);
  }
}

// Sets the arrow over the left strip and over selected text and returns true; false leaves the
// pointer to the base class through WM_SETCURSOR.
bool TCustomEasyEdit::DoSetCursor() {
  TPoint P{0, 0};
  ::GetCursorPos(&P);
  P = ScreenToClient(P);
  bool Arrow = P.X < GetLeftIndent();
  if (PageLayout()) {
    // In page layout FWindowChar and FWindowLine are pixel offsets, so adding them turns the
    // client point into one on the laid-out pages; the sides of the page's rectangle replace the
    // indent test.
    const TRect Text = GetPageAt(TPoint{P.X + FWindowChar, P.Y + FWindowLine}, false)->PageRect();
    Arrow = P.X < Text.Left || P.X > Text.Right;
  }
  if (!Arrow && SelType != slNone) {
    const TPoint T = PixelToTextPoint(P, CaretAtRowEnd);
    Arrow = InsideBlock(T.X, T.Y) &&
            (T.Y < LineCount() || GetSourceOptions().Contains(srBeyondEol));
  }
  if (Arrow) {
    ::SetCursor(LoadCursor(0, MAKEINTRESOURCE(IDC_ARROW)));
  }
  return Arrow;
}

// A message answered with true stops here; others go on to the base class. Cases that call the
// base class themselves return true, so it does not get the message twice.
void TCustomEasyEdit::WndProc(TMessage& Message) {
  if (!HandleEditorMessage(Message)) {
    TCustomControl::WndProc(Message);
  }
}

bool TCustomEasyEdit::HandleEditorMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; return true;
    case WM_UNICHAR:
      // The query whether characters beyond the code page arrive this way is answered yes.
      if (Message.WParam != UNICODE_NOCHAR) {
        UnicodeCharTyped(static_cast<char32_t>(Message.WParam));
      }
      Message.Result = 1;
      return true;
    case WM_VSCROLL:
      Message.Result = 1;
      // The position is read from the bar, not from the message, whose 16 bits could not hold a
      // line above 65535.
      DoVScroll(LOWORD(Message.WParam), GetScrollPos(SB_VERT));
      ProcessVScroll(LOWORD(Message.WParam), -1);
      return true;
    case WM_HSCROLL:
      Message.Result = 1;
      DoHScroll(LOWORD(Message.WParam), GetScrollPos(SB_HORZ));
      return true;
    // Tells a dialog which keys the editor keeps: Tab only with FWantTabs, and without
    // FWantReturns the claim to all keys is dropped, so Enter can reach the dialog's default
    // button.
    case WM_GETDLGCODE: {
      LRESULT Code = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
      if (FWantTabs) {
        Code |= DLGC_WANTTAB;
      }
      if (!FWantReturns) {
        Code &= ~DLGC_WANTALLKEYS;
      }
      Message.Result = Code;
      return true;
    }
    case WM_SETFOCUS: TCustomControl::WndProc(Message); DoSetFocus(); return true;
    case WM_KILLFOCUS: TCustomControl::WndProc(Message); DoKillFocus(); return true;
    case CM_ENTER: TCustomControl::WndProc(Message); GetEditSource()->SetFocused(true); return true;
    case CM_EXIT: TCustomControl::WndProc(Message); GetEditSource()->SetFocused(false); return true;
    case CM_ENABLEDCHANGED: TCustomControl::WndProc(Message); DoEnabledChanged(); return true;
    case CM_COLORCHANGED: TCustomControl::WndProc(Message); DoColorChanged(); return true;
    case CM_FONTCHANGED: TCustomControl::WndProc(Message); DoFontChanged(this); return true;
    case CM_MOUSELEAVE: TCustomControl::WndProc(Message); DoMouseLeave(); return true;
    case WM_SETCURSOR:
      if (DoSetCursor()) {
        Message.Result = 1;
        return true;
      }
      return false;
    case WM_MOUSEWHEEL:
      MouseWheel(static_cast<SmallInt>(HIWORD(Message.WParam)));
      Message.Result = 1;
      return true;
    case WM_TIMER:
      if (Message.WParam == EasySelTimerId) {
        MouseSelect();
      } else if (Message.WParam == EasyAutoCompleteTimerId) {
        // Stopped before completion opens, so that one start of the timer gives one completion.
        DisableAutoCompleteTimer();
        DoCodeCompletion();
      }
      return true;
    case WM_KEYUP: {
      TCustomControl::WndProc(Message);
      // Auto-correction waits for the key-up and runs only if the last typed character is a
      // delimiter, compared without regard to case. The character is then forgotten, so the next
      // key-up does not check it again.
      if (LastTypedChar != 0 && GetSourceOptions().Contains(srAutoCorrect)) {
        const char C = static_cast<char>(std::tolower(static_cast<unsigned char>(LastTypedChar)));
        for (char D : FAutoCorrectDelims) {
          if (std::tolower(static_cast<unsigned char>(D)) == static_cast<unsigned char>(C)) {
            CheckAutoCorrect();
            break;
          }
        }
      }
      LastTypedChar = 0;
      return true;
    }
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      // A pending prefix (or a system key) is looked up before the form's dialog keys see the key.
      if (Message.Msg == CN_SYSKEYDOWN || KeyState != 0) {
        Word Key = static_cast<Word>(Message.WParam);
        KeyDown(Key, KeyDataToShiftState(Message.LParam));
        // A key set to 0 by KeyDown has been used and goes no further; otherwise the message
        // continues to the base class.
        if (Key == 0) {
          Message.Result = 1;
          return true;
        }
      }
      return false;
    case WM_DESTROY:
      // The flat bars are released while the handle is still valid, and returning false lets the
      // base class handle the message too.
      if (FlatScrollBarsActive) {
        UninitializeFlatSB(Handle());
        FlatScrollBarsActive = false;
      }
      return false;
    default: return HandleEditMessage(Message);
  }
  return false;
}
