// The editor's paged views: page lookups, the page-layout branches of mapping, extents and scrolling, the page
// frames, numbers and breaks of the paint pass, single-page painting for the preview and printer, the rulers'
// link to the current page, and the page-layout helpers of caret and mouse handling.
#include "editor/Easyeditor.h"

#include "editor/Easyruler.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinGdi.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace {

// As a coordinate this value marks "no limit". The mapping code passes it through without adding
// offsets, since a shifted value would no longer be recognised as the marker.
constexpr int MaxInt = EasyMaxInt;

// Rectangles that are apart give the all-zero rectangle, which also loses their position.
// Rectangles that only touch, such as 0..10 and 10..20, keep their place with zero width.
TRect Intersect(const TRect& A, const TRect& B) {
  TRect I =
      Rect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom));
  if (I.Right < I.Left || I.Bottom < I.Top) {
    I = TRect{0, 0, 0, 0};
  }
  return I;
}

}  // namespace

// ---- page lookups ----

int TCustomEasyEdit::GetPageIndexAt(TPoint P, bool ByText) {
  // Index 0 is also the answer when there is no page at all, so a caller must check the count
  // before using it, as GetPageAt does.
  if (!NeedPages() || FPages->Count() == 0) {
    return 0;
  }
  if (!ByText) {
    P.X = std::max(P.X, 0);
  }
  const int I = FPages->GetPageIndexAt(P, ByText);
  // A lookup that finds no page falls back to the first one, so the result is never negative.
  return I < 0 ? 0 : I;
}

TEasyPage* TCustomEasyEdit::GetPageAt(const TPoint& P, bool ByText) {
  if (FPages->Count() == 0) {
    return nullptr;
  }
  return FPages->Page(GetPageIndexAt(P, ByText));
}

TEasyPage* TCustomEasyEdit::GetCurrentPage() {
  if (NeedPages()) {
    if (TEasyPage* P = GetPageAt(GetCurrentPosition(), true)) {
      return P;
    }
  }
  return GetDefaultPage();
}

// ---- mapping ----

TEasyPage* TCustomEasyEdit::GetPageAtPoint(const TPoint& P, bool AtRowEnd) {
  // The lookup reads the row-end flag from the caret's; the position's own flag stands in for the call.
  const bool Saved = CaretAtRowEnd;
  CaretAtRowEnd = AtRowEnd;
  // The guard runs after the result is computed and also when the lookup throws, so the caret's
  // own flag comes back on each way out.
  TScopeGuard Restore([this, Saved] { CaretAtRowEnd = Saved; });
  return GetPageAt(P, true);
}

TPoint TCustomEasyEdit::PageLayoutTextToPixel(const TPoint& P, bool AtRowEnd) {
  // The end of the text stands for "to the bottom": no page is looked up (and none laid out) for it.
  TEasyPage* Page = P.Y == MaxInt ? GetDefaultPage() : GetPageAtPoint(P, AtRowEnd);
  // The painter measures from the page's first character and line. The page's place, its margins
  // and the scroll offset are added below: 40 from the painter, indent 30, gutter 0, margin 50 and
  // a window offset of 20 give X = 100.
  TPoint Q = FPainter->TextToPixelPoint(P, TPoint{Page->FirstChar, Page->FirstLine}, false, AtRowEnd);
  if (Q.X != MaxInt) {
    Q.X += GetLeftIndent() + Page->GetLeftGutterWidth() + Page->LeftIndent() - FWindowChar;
  }
  if (Q.Y != MaxInt) {
    Q.Y += Page->Top + Page->TopIndent() - FWindowLine + GetTopIndent();
  }
  return Q;
}

TPoint TCustomEasyEdit::PageLayoutPixelToText(const TPoint& Q, bool AtRowEnd, bool ClampToRow, bool AllowRowEnd,
                                              bool NoRound) {
  (void)AtRowEnd;
  const int Y = Q.Y - GetTopIndent();
  // FWindowChar and FWindowLine are pixel offsets in page layout, so adding them turns a client
  // point into a document point for the page lookup.
  TEasyPage* Page = GetPageAt(TPoint{Q.X + FWindowChar, Y + FWindowLine}, false);
  const TRect Text = Page->PageRect();
  // A point in a side margin maps to the nearest text edge. The inner max keeps the upper bound
  // from falling below the lower one, which std::clamp requires.
  const int X = std::clamp(Q.X, Text.Left, std::max(Text.Right, Text.Left));
  const int Bottom = Page->Height - Page->TopIndent() - Page->BottomIndent();
  const int PX = std::max(X - Text.Left, 0);
  // Points in the top or bottom margin land on the first or last text pixel: a page 1000 high with
  // margins of 100 has Bottom = 800, so PY stays within 0 to 799.
  const int PY = std::clamp(Y + FWindowLine - Page->Top - Page->TopIndent(), 0, std::max(Bottom - 1, 0));
  return FPainter->PixelToTextPoint(TPoint{PX, PY}, TPoint{Page->FirstChar, Page->FirstLine}, Bottom, false, ClampToRow,
                                    AllowRowEnd, NoRound);
}

int TCustomEasyEdit::PageLayoutPixelToTextChar(int& Row, int X, bool ClampToRow, bool AllowRowEnd, bool NoRound) {
  // With word wrap Row is a display row: its page is the one its first character lies on.
  TEasyPage* Page = FWordWrap ? GetPageAtPoint(FWrapList->WrapPointToPoint(TPoint{0, std::max(Row, 0)}), false)
                              : GetPageAt(TPoint{0, Row}, true);
  // This undoes the horizontal shift of PageLayoutTextToPixel term by term, so a change to one
  // must be made in the other.
  const int TextX = X + FWindowChar - Page->GetLeftGutterWidth() - Page->LeftIndent() - GetLeftIndent();
  return FPainter->PixelToTextChar(Row, TextX, ClampToRow, AllowRowEnd, NoRound);
}

int TCustomEasyEdit::PageLayoutRowAt(int Y) {
  TEasyPage* Page = GetPageAt(TPoint{0, Y + FWindowLine}, false);
  const int Origin = FWrapList->IndexFromPoint(TPoint{Page->FirstChar, Page->FirstLine}, false);
  if (Origin < 0) {
    return -1;
  }
  const int H = std::max(FPainter->GetDefaultLineHeight(), 1);
  const int Dy = Y + FWindowLine - Page->Top - Page->TopIndent();
  // The division rounds down on both sides of zero: with H = 16, Dy = 40 gives row 2 and Dy = -1
  // gives -1. The clamp then keeps the row on the page, so the top margin counts as the first row.
  // TextRows() must be at least 1 for the clamp to be valid.
  const int Row = Dy >= 0 ? Dy / H : -((-Dy + H - 1) / H);
  return Origin + std::clamp(Row, 0, Page->TextRows() - 1);
}

void TCustomEasyEdit::PageGeometryChanged(TEasyPage* Page) {
  // Reset ahead of the early return, so a geometry change takes effect here even when no rows have
  // to be wrapped again.
  FSheetsAlike = -1;
  if (!FWordWrap || !PageLayout() || FOptions.Contains(eoBreakWordsAtMargin) || WrapUpdating ||
      FWrapList->Count() == 0 || Page == nullptr) {
    return;
  }
  // The rows from the page before on are dropped (the two may share a line) and wrapped again as they are
  // needed, at the new width; the pages from there on are laid out again.
  const int Before = std::min(Page->Index(), FPages->LaidOut) - 1;
  const int Line = Before >= 0 ? FPages->Page(Before)->FirstLine : 0;
  FWrapList->ClearLines(Line, MaxInt);
  WrappedUpTo = std::min(WrappedUpTo, Line - 1);
  FPages->LaidOut = std::min(FPages->LaidOut, std::max(Before, 0));
}

// ---- extents and scrolling ----

int TCustomEasyEdit::PagedMaxScrollHeight() {
  TEasyPage* Last = GetLastPage();
  // A cached 0 means "not computed yet" and -1 means "no pages". A last page with height 0 is laid
  // out first, because its height is part of the sum.
  if (ScrollHeightCache == 0) {
    if (Last != nullptr) {
      if (Last->Height == 0) {
        FPages->CalcPageInternalSize(FPages->Count() - 1, true);
      }
      ScrollHeightCache = Last->Top + Last->Height;
    } else {
      ScrollHeightCache = -1;
    }
  }
  // The top gutter is added on each call and stays out of the cache.
  return ScrollHeightCache + (PageLayout() && Last != nullptr ? Last->GetTopGutterHeight() : 0);
}

int TCustomEasyEdit::GetEstimatedHeight() {
  if (FPages->LaidOut != 0 && GetLastPage() != nullptr) {
    const TEasyPage* Q = FPages->Page(std::min(FPages->LaidOut - 1, FPages->Count() - 1));
    const int K = Q->LastLine;
    const int N = LineCount();
    if (K < N || N < 0 || K <= 0) {
      return std::max(GetMaxScrollHeight(), MulDiv(Q->Top + Q->Height, std::max(N - 1, 0), K));
    }
  }
  return GetMaxScrollHeight();
}

int TCustomEasyEdit::PageLayoutMaxWindowLine() { return std::max(GetMaxScrollHeight() - ClientHeight(), 0); }

int TCustomEasyEdit::PageLayoutMaxWindowChar() { return std::max(GetMaxScrollWidth() - ClientWidth(), 0); }

void TCustomEasyEdit::PageLayoutHScroll(int Code, int Pos) {
  const int OldChar = FWindowChar;
  const int Step = FPainter->GetDefaultCharWidth();
  switch (Code) {
    case SB_LINELEFT: FWindowChar = std::max(FWindowChar - Step, 0); break;
    case SB_LINERIGHT: FWindowChar = std::min(FWindowChar + Step, PageLayoutMaxWindowChar()); break;
    case SB_PAGELEFT: FWindowChar = std::max(FWindowChar - ClientWidth(), 0); break;
    case SB_PAGERIGHT: FWindowChar = std::min(FWindowChar + ClientWidth(), PageLayoutMaxWindowChar()); break;
    case SB_THUMBPOSITION: FWindowChar = std::max(Pos, 0); break;
    case SB_THUMBTRACK:
      // Without this option the view stays put while the thumb is dragged and moves on
      // SB_THUMBPOSITION, when it is released.
      if (FOptions.Contains(eoThumbTracking)) {
        FWindowChar = std::max(Pos, 0);
      }
      break;
    case SB_LEFT: FWindowChar = 0; break;
    case SB_RIGHT: FWindowChar = PageLayoutMaxWindowChar(); break;
    default: break;
  }
  // RepaintControl is given the old offset, so FWindowChar must already hold the new one here.
  RepaintControl(OldChar, FWindowLine);
  UpdateScrollPos();
  UpdateRulers();
  DoScroll(false, Code);
}

void TCustomEasyEdit::PageLayoutScrollBars() {
  const bool Vert = FScrollBars == ssVertical || FScrollBars == ssBoth;
  const bool Horz = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  // A bar that is switched off gets -1 for both range and page size. The vertical range is an
  // estimate, as later pages may not be laid out yet.
  SetScrollBarInfo(Vert ? GetEstimatedHeight() : -1, Vert ? ClientHeight() : -1, true);
  SetScrollBarInfo(Horz ? GetMaxScrollWidth() : -1, Horz ? ClientWidth() : -1, false);
}

// ---- painting ----

TRect TCustomEasyEdit::PageTextPaintRect(TEasyPage* Page) {
  TRect R = Page->PageRect();
  const int Bottom = R.Bottom;
  R.Bottom = R.Top + Page->GetRealPageHeight();
  if (PageLayout()) {
    // Nothing is painted below the sheet's bottom margin.
    R.Bottom = std::min(R.Bottom, Bottom);
  }
  return R;
}

// Chooses the first page to paint, then gives the painter one record per page until R is covered
// or the text ends. FirstPaintPage and LastPaintPage are left for PaintPages, which relies on this
// having run. At least one page must exist.
void TCustomEasyEdit::InitPagedPainter(const TRect& R) {
  const bool Layout = PageLayout();
  const int LeftIndent = GetLeftIndent();
  const int TopIndent = GetTopIndent();
  int Index = 0;
  if (PaintSinglePage) {
    Index = std::clamp(PaintPageIndex, 0, FPages->Count() - 1);
    if (Index >= FPages->LaidOut) {
      // Pages are laid out in order up to the requested one, with none skipped.
      for (int I = FPages->LaidOut; I <= Index; ++I) {
        FPages->CalcPageInternalSize(I, true);
      }
    }
  } else if (Layout) {
    // FWindowLine is a pixel offset in page layout but a row or line position otherwise, so each
    // branch needs its own lookup.
    Index = GetPageIndexAt(TPoint{0, R.Top + FWindowLine}, false);
  } else if (FWordWrap) {
    // WindowLine is a display row: the page of its first character.
    Index = GetPageAtPoint(FWrapList->WrapPointToPoint(TPoint{0, FWindowLine}), false)->Index();
  } else {
    int Line = FWindowLine;
    GetRealLineIndex(Line);
    Index = GetPageIndexAt(TPoint{0, Line}, true);
  }
  FirstPaintPage = Index;
  LastPaintPage = Index;
  const int LastLine = LineCount() - 1;
  for (;;) {
    TEasyPage* Page = FPages->Page(Index);
    // The page must be laid out before its rectangles and first position are read below.
    if (Index >= FPages->LaidOut) {
      FPages->CalcPageInternalSize(Index, true);
    }
    const TRect PageR = PageTextPaintRect(Page);
    TRect Paint = R;
    if (Layout) {
      // Keeps at least one pixel column in common with the page. With R ending at 20 and the text
      // starting at 50, the overlap is 50..51; without this, Intersect would return all zeros and
      // lose the top and bottom too.
      Paint.Right = std::max(Paint.Right, PageR.Left + 1);
    } else {
      Paint.Left = std::max(Paint.Left, LeftIndent);
      Paint.Right = std::max(Paint.Right, LeftIndent + 1);
    }
    Paint.Top = std::max(Paint.Top, TopIndent);
    TCustomPainterRecord* Rec = FPainter->NewPainterRecord();
    Rec->PageIndex = Index;
    Rec->Rect = Intersect(Paint, PageR);
    Rec->VisibleRect = Intersect(PageR, Paint);
    Rec->PageTextRect = PageR;
    Rec->PageFirstLine = Page->FirstLine;
    Rec->PageFirstChar = Page->FirstChar;
    Rec->GutterOffset = Layout ? Page->GetLeftGutterWidth() : 0;
    FPainter->InitPainterRecord(Rec);
    FPainter->AddRecord(Rec);
    LastPaintPage = Index;
    // A single-page paint stops after one record; otherwise the loop ends once this page reaches
    // the bottom of R.
    if (PaintSinglePage || R.Bottom <= Page->PageOuterRect(false).Bottom) {
      break;
    }
    if (Index + 1 >= FPages->Count()) {
      if (FPages->TextEndsOnPage(Index)) {
        break;
      }
      FPages->Add();
      // Adding a page need not raise the count, so it is checked again before page Index + 1 is
      // read.
      if (Index + 1 >= FPages->Count()) {
        break;
      }
    } else if (Index + 1 >= FPages->LaidOut) {
      FPages->CalcPageInternalSize(Index + 1, true);
    }
    // A following page that starts after the last line has no text and gets no record.
    if (FPages->Page(Index + 1)->FirstLine > LastLine) {
      break;
    }
    ++Index;
  }
  LastPaintPage = std::min(LastPaintPage, FPages->Count() - 1);
}

void TCustomEasyEdit::PaintPages(const TRect& R) {
  if (FPages->Count() == 0) {
    return;
  }
  for (int I = FirstPaintPage; I <= LastPaintPage; ++I) {
    PaintPage(I, R, FPages->Page(I)->PageOuterRect(false));
  }
  if (PaintSinglePage) {
    return;
  }
  // In page layout the frame and its shadow reach two pixels below the sheet: for a bottom of 500
  // the frame is on row 500, the shadow on 501, and the fill starts at 502.
  const int Y = FPages->Page(LastPaintPage)->PageOuterRect(false).Bottom + (PageLayout() ? 2 : 0);
  if (Y < R.Bottom) {
    if (PageLayout()) {
      Canvas()->Brush()->SetColor(FBorderColor);
      Canvas()->FillRect(Rect(R.Left, Y, R.Right, R.Bottom));
    } else {
      DoFillRect(Rect(std::max(R.Left, GetLeftIndent()), Y, R.Right, R.Bottom));
    }
  }
  Canvas()->Brush()->SetColor(GetEditorColor());
}

void TCustomEasyEdit::PaintPage(int Index, const TRect& Clip, const TRect& Outer) {
  (void)Clip;
  TEasyPage* Page = FPages->Page(Index);
  const TRect Text = PageTextPaintRect(Page);
  if (PageLayout()) {
    const int Gutter = GetLeftIndent();
    PaintBoundsRect(Rect(Outer.Left + Gutter, Outer.Top, Outer.Right, Outer.Bottom), Text, GetEditorColor());
    if (Gutter != 0) {
      PaintGutter(Rect(Outer.Left, Outer.Top, Outer.Left + Gutter, Outer.Bottom));
    }
    // Print output gets the margins and gutter but none of the frame, shadow or surrounding band.
    if (Printing) {
      return;
    }
    TCanvas* C = Canvas();
    const TColor OldPen = C->Pen()->Color();
    const TRect G = Rect(Outer.Left - 1, Outer.Top - 1, Outer.Right + 1, Outer.Bottom + 1);
    // Sheets after the first start their band two pixels lower, the same two pixels that
    // PaintPages allows for the frame and shadow.
    const int BandTop = Page->Top - Page->GetTopGutterHeight() - FWindowLine + (Index > 0 ? 2 : 0);
    PaintBoundsRect(Rect(0, BandTop, ClientWidth(), G.Bottom + 2), G, FBorderColor);
    C->Brush()->SetColor(clBlack);
    C->FrameRect(G);
    C->Pen()->SetColor(clBlack);
    C->MoveTo(G.Right + 1, G.Top + 1);
    // LineTo leaves out its end pixel, so this line reaches row G.Bottom, and the horizontal one
    // stops at column G.Right, right beside it.
    C->LineTo(G.Right + 1, G.Bottom + 1);
    C->MoveTo(G.Left + 1, G.Bottom);
    C->LineTo(G.Right + 1, G.Bottom);
    C->Pen()->SetColor(OldPen);
    C->Brush()->SetColor(GetEditorColor());
  } else {
    PaintBoundsRect(Rect(GetLeftIndent(), Outer.Top, ClientWidth(), Outer.Bottom), Text, GetEditorColor());
  }
}

void TCustomEasyEdit::PaintPageNumber(int Index, const TRect& R) {
  if (Index < 0 || Index >= FPages->Count() || !FPages->Page(Index)->PaintPageNumber()) {
    return;
  }
  TEasyPage* Page = FPages->Page(Index);
  const std::string Text = std::to_string(Index + 1);
  TCanvas* C = Canvas();
  C->Font()->Assign(FPageNumFont.get());
  {
    // The canvas is shared with the text painting, so it gets the control's font back at the end
    // of this block, even on an exception.
    TScopeGuard RestoreFont([this, C] { C->Font()->Assign(Font()); });
    HDC DC = C->Handle();
    const int OldMode = SetBkMode(DC, TRANSPARENT);
    const TSize S = C->TextExtent(Text);
    // Left alignment is the default. For R from 100 to 300 and a number 20 wide, X is 102 on the
    // left, 190 centred and 278 on the right.
    int X = R.Left + 2;
    if (Page->NumAlignment() == taRightJustify) {
      X = R.Right - S.cx - 2;
    } else if (Page->NumAlignment() == taCenter) {
      X = (R.Left + R.Right - S.cx) / 2;
    }
    C->TextOut(X, R.Bottom - S.cy - 1, Text);
    SetBkMode(DC, OldMode);
  }
}

void TCustomEasyEdit::PaintPageBreak(int Index, int Y) {
  if (FPageType != ptPageBreaks || Index < 0 || Index >= FPages->Count() || FPages->TextEndsOnPage(Index)) {
    return;
  }
  // The next page's first line is consulted only if that page is laid out; when it lies past the
  // last line, no text follows and no break is drawn.
  if (Index + 1 < FPages->Count() && Index + 1 < FPages->LaidOut &&
      FPages->Page(Index + 1)->FirstLine > LineCount() - 1) {
    return;
  }
  HDC DC = Canvas()->Handle();
  HPEN Pen = CreatePen(PS_DOT, 1, ColorToRGB(clBlack));
  HGDIOBJ Old = SelectObject(DC, Pen);
  MoveToEx(DC, 0, Y, nullptr);
  LineTo(DC, ClientWidth(), Y);
  // The old pen must be selected back before the delete, because GDI does not free a pen properly
  // while it is selected into a device context.
  SelectObject(DC, Old);
  DeleteObject(Pen);
}

// Scrolls to the page's top, points the control's own canvas at the target's device context and
// runs the normal Paint. An index out of range paints nothing. The window offsets keep their new
// values afterwards, so a caller that needs the old ones must save them.
void TCustomEasyEdit::PaintSinglePageTo(TCanvas* Target, int PageIndex) {
  if (PageIndex < 0 || PageIndex >= FPages->Count()) {
    return;
  }
  TEasyPage* Page = FPages->Page(PageIndex);
  NoScrollRepaint = true;
  FWindowChar = 0;
  FWindowLine = Page->Top;
  NoScrollRepaint = false;
  PaintSinglePage = true;
  PaintPageIndex = PageIndex;
  TCanvas* C = Canvas();
  C->Lock();
  // Set up before the handle is attached, so a throwing Paint still detaches it. The handle is
  // cleared before the unlock, so the next user of the canvas does not draw on the target.
  TScopeGuard Release([this, C] {
    C->SetHandle(0);
    C->Unlock();
    PaintSinglePage = false;
  });
  C->SetHandle(Target->Handle());
  Paint();
}

// Together with SelRowRight this gives the horizontal extent of a line's row: the text edges of
// its page in page layout, otherwise from the left indent to the client edge.
int TCustomEasyEdit::SelRowLeft(int Line) {
  if (PageLayout()) {
    return GetPageAt(TPoint{0, Line}, true)->PageRect().Left;
  }
  return GetLeftIndent();
}

int TCustomEasyEdit::SelRowRight(int Line) {
  if (PageLayout()) {
    return GetPageAt(TPoint{0, Line}, true)->PageRect().Right;
  }
  return ClientWidth();
}

// ---- rulers ----

void TCustomEasyEdit::UpdateRulers() {
  if (!HandleAllocated() || FPages == nullptr || FRuler == nullptr ||
      (!FRuler->HorzRulerVisible() && !FRuler->VertRulerVisible())) {
    return;
  }
  TEasyPage* Page = GetCurrentPage();
  if (Page == nullptr) {
    return;
  }
  const bool Layout = PageLayout();
  // The rulers measure the whole sheet in page layout, so that the margins show as indents; in the
  // other modes they measure the text area.
  const TRect Ref = Layout ? Page->PageOuterRect(false) : Page->PageRect();
  if (FRuler->HorzRulerVisible()) {
    TEasyRuler* H = FRuler->HorzRuler();
    H->SetPageStart(Ref.Left);
    H->SetPageEnd(NeedPages() ? Ref.Right : ClientWidth());
    TEasyRulerOptions O = H->Options();
    NeedStoreInfo() ? O.Include(roShowSliders) : O.Exclude(roShowSliders);
    Layout ? O.Exclude(roFixedIndents) : O.Include(roFixedIndents);
    H->SetOptions(O);
    // The gutter is included in the ruler's indent, and RulerChanged takes it off again: a margin
    // of 50 with a gutter of 30 shows as 80, and moving it to 90 stores 60.
    H->SetLeftPageIndent(Layout ? Page->LeftIndent() + GetGutterIndent(true) : 0);
    H->SetRightPageIndent(Layout ? Page->RightIndent() : 0);
    H->Invalidate();
  }
  if (FRuler->VertRulerVisible()) {
    TEasyRuler* V = FRuler->VertRuler();
    if (NeedPages()) {
      // Subtracting the ruler's own top converts client coordinates into the ruler's.
      V->SetPageStart(Ref.Top - V->Top());
      V->SetPageEnd(Ref.Bottom - V->Top());
    } else {
      V->SetPageStart(0);
      V->SetPageEnd(ClientHeight());
    }
    TEasyRulerOptions O = V->Options();
    Layout ? O.Exclude(roFixedIndents) : O.Include(roFixedIndents);
    V->SetOptions(O);
    V->SetLeftPageIndent(Layout ? Page->TopIndent() : 0);
    V->SetRightPageIndent(Layout ? Page->BottomIndent() : 0);
    V->Invalidate();
  }
}

// Writes a moved ruler indent back to the current page, the reverse of UpdateRulers. Indentation 1
// means the right or bottom margin, other non-negative values the left or top one, and negative
// values are ignored.
void TCustomEasyEdit::RulerChanged(TObject* Ruler, int Indentation) {
  TEasyPage* Page = GetCurrentPage();
  if (Page == nullptr || Indentation < 0) {
    return;
  }
  if (Ruler == FRuler->VertRuler() && Ruler != nullptr) {
    TEasyRuler* V = FRuler->VertRuler();
    if (Indentation == 1) {
      Page->SetBottomIndent(V->RightPageIndent());
    } else {
      Page->SetTopIndent(V->LeftPageIndent());
    }
  } else if (Ruler == FRuler->HorzRuler() && Ruler != nullptr) {
    TEasyRuler* H = FRuler->HorzRuler();
    if (Indentation == 1) {
      Page->SetRightIndent(H->RightPageIndent());
    } else {
      Page->SetLeftIndent(H->LeftPageIndent() - (PageLayout() ? GetGutterIndent(true) : 0));
    }
  }
  // A new margin can change the wrap width, so the whole text is wrapped again before the repaint.
  UpdateWordWrap(0, MaxInt, true);
  Invalidate();
}

// ---- caret and mouse helpers of page layout ----

void TCustomEasyEdit::PageLayoutEnsureVisible(const TPoint& P) {
  if (!HandleAllocated()) {
    return;
  }
  PageScrollDone = false;
  const TSize Caret = FPainter->GetCaretSize();
  // Taken once, before scrolling. The vertical step makes Q.Y stale, but only Q.X is used after
  // it.
  const TPoint Q = TextToPixelPoint(P, CaretAtRowEnd);
  const int TopRuler = GetTopRulerIndent();
  if (Q.Y < TopRuler) {
    SetWindowLine(FWindowLine + Q.Y - TopRuler);
  } else if (Q.Y > ClientHeight() - Caret.cy) {
    // Scrolls just far enough to show the whole caret: with a client height of 600, a caret of 16,
    // Q.Y = 620 and an offset of 1000, the new offset is 1036 and the caret stands at 584.
    SetWindowLine(Q.Y + FWindowLine - (ClientHeight() - Caret.cy));
  }
  if (Q.X < 0) {
    SetWindowChar(Q.X + FWindowChar);
  } else if (Q.X > ClientWidth() - 2) {
    // Two pixels are kept free at the right edge for the caret: in a view 800 wide, a caret at 810
    // scrolls by 12 and ends up at 798.
    SetWindowChar(Q.X + FWindowChar - ClientWidth() + 2);
  }
}

bool TCustomEasyEdit::PageLayoutIsCurrentLineVisible() {
  const int Y = TextToPixelPoint(GetCurrentPosition(), CaretAtRowEnd).Y;
  return Y >= 0 && Y <= ClientHeight() - FPainter->GetCaretSize().cy;
}

void TCustomEasyEdit::PageLayoutCenterCurrentLine() {
  const int Y = TextToPixelPoint(GetCurrentPosition(), CaretAtRowEnd).Y;
  // Puts the caret in the middle of the view: with height 600, caret 16, Y = 700 and offset 1000,
  // the new offset is 1408 and the caret lands at 292.
  SetWindowLine(Y + FWindowLine - (ClientHeight() - FPainter->GetCaretSize().cy) / 2);
}

// One line less than the view, so a line of the old view stays visible after a page step.
int TCustomEasyEdit::PageLayoutPageStep() { return ClientHeight() - FPainter->GetDefaultLineHeight(); }

TPoint TCustomEasyEdit::PageLayoutVisiblePoint(bool Bottom) {
  return PixelToTextPoint(TPoint{0, Bottom ? ClientHeight() : 0}, false);
}

int TCustomEasyEdit::PageLayoutWrapWidth(TEasyPage* Page) {
  const TRect R = Page->GetPageRect(false, true);
  return R.Right - R.Left - 2;
}

bool TCustomEasyEdit::PageLayoutMouseOnGutter(const TPoint& P) {
  if (!FOptions.Contains(eoPaintGutter)) {
    return false;
  }
  TEasyPage* Page = GetPageAt(TPoint{P.X + FWindowChar, P.Y + FWindowLine - GetTopIndent()}, false);
  // The range is half open and ends where the sheet's left margin begins: a left gutter width of
  // 10, a text edge at 90 and a margin of 50 make 10 to 39 the gutter when not scrolled.
  return Page->GetLeftGutterWidth() - FWindowChar <= P.X && P.X < Page->PageRect().Left - Page->LeftIndent();
}

int TCustomEasyEdit::PageLayoutGutterLeft(const TPoint& P) {
  TEasyPage* Page = GetPageAt(TPoint{P.X + FWindowChar, P.Y + FWindowLine - GetTopIndent()}, false);
  return Page->GetLeftGutterWidth() - FWindowChar;
}

// Only the areas under the top and left rulers are ruled out; the right and bottom edges are not
// checked here.
bool TCustomEasyEdit::PageLayoutCaretPlaceable(int X, int Y) {
  return Y >= GetTopRulerIndent() && X >= GetLeftRulerIndent();
}
