// The page model: sheet geometry, the lazy layout of pages over the text and the lookup of the page that holds
// a text position or a document pixel.
#include "editor/Easypages.h"

#include "editor/Easyeditor.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

// Divides an editor's text over sheets and tells which sheet holds a text position or a document
// pixel. A changed page setting ends in TEasyPage::UpdatePage, which passes it to the editor
// unless an update is open. Layout runs from page to page, since a page's start and top come from
// the end of the one before, and LaidOut counts the leading pages whose results are current.
// GetPageIndexAt drives this on demand: it tries the page found last, then the laid-out pages,
// then lays out further ones, and at last adds pages until the position or the end of the text is
// reached.
Z_IMPLEMENT_CLASS_PUBLISHED(TEasyPage, TCollectionItem, TEasyPage::Publish)
Z_IMPLEMENT_CLASS(TEasyPages, TOwnedCollection)

namespace {
// Serves as a marker in the layout fields: as LastChar it means the page ends with a whole line,
// as LastLine that the page has no computed end, as FirstLine that the page starts past the text.
constexpr int MaxInt = EasyMaxInt;
}

// Indexed by TEasyPageSize, so the rows must keep the order of the enum. The psOther row only
// fills the table: Assign and UpdatePageSize skip the lookup for that size.
const TPoint PageSizeValues[psOther + 1] = {
    {216, 279}, {216, 357}, {184, 267}, {297, 420}, {210, 297}, {148, 210},
    {105, 241}, {110, 220}, {162, 229}, {98, 191},  {210, 297},
};

TPoint ScreenPixelsPerInch() {
  // Falls back to 96 when there is no screen object or it reports no positive resolution, so sheet
  // sizes in pixels never collapse to zero for that reason.
  const int Dpi = Screen != nullptr && Screen->PixelsPerInch > 0 ? Screen->PixelsPerInch : 96;
  return TPoint{Dpi, Dpi};
}

// ---- TEasyPage ----

TEasyPage::TEasyPage(TCollection* ACollection) : TCollectionItem(ACollection) {}

void TEasyPage::Publish(TMetaClass& Meta) {
  TPublisher<TEasyPage> P(Meta);
  // Width and height are stored only for psOther, because any other size gets them from
  // PageSizeValues. The defaults below repeat the field initialisers in the class, so both have to
  // change together.
  P.Property("PageWidth", &TEasyPage::PageWidth, &TEasyPage::SetPageWidth).Stored(&TEasyPage::IsPageWidthStored);
  P.Property("PageHeight", &TEasyPage::PageHeight, &TEasyPage::SetPageHeight).Stored(&TEasyPage::IsPageHeightStored);
  P.Property("PageSize", &TEasyPage::PageSize, &TEasyPage::SetPageSize).Default(psLetter);
  P.Property("Orientation", &TEasyPage::Orientation, &TEasyPage::SetOrientation).Default(pgPortrait);
  P.Property("LeftIndent", &TEasyPage::LeftIndent, &TEasyPage::SetLeftIndent).Default(24);
  P.Property("TopIndent", &TEasyPage::TopIndent, &TEasyPage::SetTopIndent).Default(24);
  P.Property("RightIndent", &TEasyPage::RightIndent, &TEasyPage::SetRightIndent).Default(24);
  P.Property("BottomIndent", &TEasyPage::BottomIndent, &TEasyPage::SetBottomIndent).Default(24);
  P.Property("LeftGutterWidth", &TEasyPage::LeftGutterWidth, &TEasyPage::SetLeftGutterWidth).Default(64);
  P.Property("TopGutterHeight", &TEasyPage::TopGutterHeight, &TEasyPage::SetTopGutterHeight).Default(24);
  P.Property("NumAlignment", &TEasyPage::NumAlignment, &TEasyPage::SetNumAlignment).Default(taLeftJustify);
  P.Property("PaintPageNumber", &TEasyPage::PaintPageNumber, &TEasyPage::SetPaintPageNumber).Default(false);
}

// Writes the fields directly, as SetPageWidth and SetPageHeight would turn the size into psOther,
// and reports once through EndUpdate. Only the settings are copied; the text range and place of
// the page stay its own.
void TEasyPage::Assign(TPersistent* Source) {
  auto* P = dynamic_cast<TEasyPage*>(Source);
  if (P == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  BeginUpdate();
  FPageWidth = P->FPageWidth;
  FPageHeight = P->FPageHeight;
  FPageSize = P->FPageSize;
  // For a named size the table wins over the copied width and height; only psOther keeps the
  // source's own numbers.
  if (FPageSize != psOther) {
    FPageWidth = PageSizeValues[FPageSize].X;
    FPageHeight = PageSizeValues[FPageSize].Y;
  }
  FOrientation = P->FOrientation;
  FLeftIndent = P->FLeftIndent;
  FTopIndent = P->FTopIndent;
  FRightIndent = P->FRightIndent;
  FBottomIndent = P->FBottomIndent;
  FLeftGutterWidth = P->FLeftGutterWidth;
  FTopGutterHeight = P->FTopGutterHeight;
  FPaintPageNumber = P->FPaintPageNumber;
  FNumAlignment = P->FNumAlignment;
  EndUpdate();
}

void TEasyPage::SetPageWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value != FPageWidth) {
    FPageWidth = Value;
    UpdatePageSize(false);
  }
}

void TEasyPage::SetPageHeight(int Value) {
  Value = std::max(Value, 0);
  if (Value != FPageHeight) {
    FPageHeight = Value;
    UpdatePageSize(false);
  }
}

void TEasyPage::SetPageSize(TEasyPageSize Value) {
  if (Value != FPageSize) {
    FPageSize = Value;
    UpdatePageSize(true);
  }
}

// Keeps the named size and the measurements in step. Choosing psA4 loads 210 x 297; setting the
// width to 200 after that leaves 200 x 297 and turns the size into psOther. Choosing psOther
// itself keeps the current measurements.
void TEasyPage::UpdatePageSize(bool FromTable) {
  if (FromTable) {
    if (FPageSize != psOther) {
      FPageWidth = PageSizeValues[FPageSize].X;
      FPageHeight = PageSizeValues[FPageSize].Y;
    }
  } else {
    FPageSize = psOther;
  }
  UpdatePage();
}

namespace {
// The callers clamp before the comparison, so setting -5 on an indent that is already 0 changes
// nothing and does not make the layout stale.
template <class T>
void SetAndUpdate(TEasyPage* Page, T& Field, T Value) {
  if (Value != Field) {
    Field = Value;
    Page->UpdatePage();
  }
}
}  // namespace

void TEasyPage::SetOrientation(TEasyPageOrientation Value) { SetAndUpdate(this, FOrientation, Value); }
void TEasyPage::SetLeftIndent(int Value) { SetAndUpdate(this, FLeftIndent, std::max(Value, 0)); }
void TEasyPage::SetTopIndent(int Value) { SetAndUpdate(this, FTopIndent, std::max(Value, 0)); }
void TEasyPage::SetRightIndent(int Value) { SetAndUpdate(this, FRightIndent, std::max(Value, 0)); }
void TEasyPage::SetBottomIndent(int Value) { SetAndUpdate(this, FBottomIndent, std::max(Value, 0)); }
void TEasyPage::SetLeftGutterWidth(int Value) { SetAndUpdate(this, FLeftGutterWidth, std::max(Value, 0)); }
void TEasyPage::SetTopGutterHeight(int Value) { SetAndUpdate(this, FTopGutterHeight, std::max(Value, 0)); }

// Alignment moves no text, so a repaint is enough and the layout stays valid; without a painted
// number there is nothing to redraw.
void TEasyPage::SetNumAlignment(TAlignment Value) {
  if (Value != FNumAlignment) {
    FNumAlignment = Value;
    if (FPaintPageNumber) {
      RepaintPage();
    }
  }
}

void TEasyPage::SetPaintPageNumber(bool Value) {
  if (Value != FPaintPageNumber) {
    FPaintPageNumber = Value;
    if (Value) {
      RepaintPage();
    }
  }
}

void TEasyPage::RepaintPage() {
  if (auto* Pages = dynamic_cast<TEasyPages*>(Collection())) {
    Pages->InvalidatePage(this);
  }
}

void TEasyPage::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, and with nested updates only the
  // outermost one reports.
  if (UpdateCount > 0 && --UpdateCount == 0) {
    UpdatePage();
  }
}

void TEasyPage::UpdatePage() {
  CachedWindowLine = -1;
  if (UpdateCount == 0) {
    if (TCustomEasyEdit* E = GetEdit()) {
      if (!E->IsDestroying()) {
        E->PageGeometryChanged(this);
        E->PageChanged(this);
      }
    }
  }
}

TCustomEasyEdit* TEasyPage::GetEdit() const {
  auto* Pages = dynamic_cast<TEasyPages*>(Collection());
  return Pages != nullptr ? Pages->Edit() : nullptr;
}

TSize TEasyPage::GetRealPageSize() const {
  const TPoint Dpi = ScreenPixelsPerInch();
  // An inch is 25.4 mm; the factor ten keeps the sum in integers. At 96 dpi a width of 210 mm
  // gives 2100 * 96 / 254, rounded to 794 pixels.
  TSize S{MulDiv(FPageWidth * 10, Dpi.X, 254), MulDiv(FPageHeight * 10, Dpi.Y, 254)};
  if (FOrientation == pgLandscape) {
    std::swap(S.cx, S.cy);
  }
  return S;
}

TRect TEasyPage::GetRealPageRect() const { return Rect(0, Top, GetRealPageSize().cx, Top + Height); }

int TEasyPage::GetTopGutterHeight() const {
  int H = FTopGutterHeight;
  // Only the first page makes room for the top ruler, whereas the left ruler narrows the space
  // beside every page.
  if (Index() == 0) {
    if (TCustomEasyEdit* E = GetEdit()) {
      H += E->GetTopRulerIndent();
    }
  }
  return H;
}

int TEasyPage::GetLeftGutterWidth() const {
  int W = FLeftGutterWidth;
  if (TCustomEasyEdit* E = GetEdit()) {
    W += E->GetLeftRulerIndent();
  }
  return W;
}

TRect TEasyPage::PageOuterRect(bool Grow) {
  TCustomEasyEdit* E = GetEdit();
  TRect R;
  if (E != nullptr && E->PageLayout()) {
    R = Rect(0, Top, GetRealPageSize().cx, Top + Height);
    // In page layout WindowChar and WindowLine are subtracted as pixel offsets. Outside it they
    // count characters and lines and must go through the painter, as GetPageTop does.
    const int Dx = GetLeftGutterWidth() - E->WindowChar();
    const int Dy = -E->WindowLine();
    R = Rect(R.Left + Dx, R.Top + Dy, R.Right + Dx, R.Bottom + Dy);
  } else {
    const int PageTop = GetPageTop();
    R = Rect(0, PageTop, E != nullptr ? E->ClientWidth() : GetRealPageSize().cx, PageTop + Height);
  }
  if (Grow) {
    R = Rect(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1);
  }
  return R;
}

TRect TEasyPage::GetPageRect(bool Scrolled, bool FullHeight) {
  TCustomEasyEdit* E = GetEdit();
  const TSize Real = GetRealPageSize();
  TRect R;
  if (E != nullptr && E->PageLayout()) {
    const int Gutter = GetLeftGutterWidth();
    // With a gutter of 64, indents of 24 and a sheet 816 pixels wide, the text runs from 88 to
    // 856. FullHeight has no effect in page layout.
    R = Rect(Gutter + FLeftIndent, Top + FTopIndent, Gutter + Real.cx - FRightIndent, Top + Height - FBottomIndent);
    if (Scrolled) {
      R = Rect(R.Left - E->WindowChar(), R.Top - E->WindowLine(), R.Right - E->WindowChar(),
               R.Bottom - E->WindowLine());
    }
  } else {
    R.Left = E != nullptr ? -E->Painter()->GetOffsetFromChar(E->WindowChar()) : 0;
    R.Top = 0;
    R.Bottom = Height;
    // With neither flag set the rectangle stays relative to the page, with its top at 0.
    if (Scrolled || FullHeight) {
      R.Top = GetPageTop();
      R.Bottom = FullHeight ? R.Top + Real.cy - FTopIndent - FBottomIndent : R.Top + Height;
    }
    const bool Shown = E != nullptr && E->NeedPages();
    if ((Shown && !Scrolled) || FullHeight) {
      R.Right = R.Left + Real.cx + FRightIndent - FLeftIndent;
    } else {
      R.Right = E != nullptr ? E->ClientWidth() : Real.cx;
    }
    // Without shown pages the text has no lower limit, whatever FullHeight asked for.
    if (!Shown) {
      R.Bottom = MaxInt;
    }
  }
  if (E != nullptr) {
    R.Left += E->GetLeftIndent();
  }
  return R;
}

int TEasyPage::GetPageTop() {
  TCustomEasyEdit* E = GetEdit();
  if (E == nullptr) {
    return 0;
  }
  if (PageInitialized() && CachedWindowLine == E->WindowLine()) {
    return CachedTop;
  }
  const TPoint P =
      E->Painter()->TextToPixelPoint(TPoint{FirstChar, FirstLine}, TPoint{0, E->WindowLine()}, true, false);
  const int PageTop = P.Y + E->GetTopIndent();
  if (PageInitialized()) {
    CachedWindowLine = E->WindowLine();
    CachedTop = PageTop;
  }
  return PageTop;
}

int TEasyPage::LinesOnPage(int& LastCharOut) {
  // Preset for the early return; the value means that the last line is not cut.
  LastCharOut = MaxInt;
  TCustomEasyEdit* E = GetEdit();
  // A page that starts past the text (after one never laid out) holds no lines to measure.
  if (E == nullptr || FirstLine == MaxInt) {
    return 0;
  }
  return E->Painter()->LinesOnPage(TPoint{FirstChar, FirstLine}, PageRect(), LastCharOut);
}

int TEasyPage::TextRows() const {
  TCustomEasyEdit* E = GetEdit();
  const int H = E != nullptr ? std::max(E->Painter()->GetDefaultLineHeight(), 1) : 1;
  // A letter sheet of 1054 pixels with indents of 24 leaves 1006, which is 62 rows of 16 pixels.
  // The line height is raised to at least 1 to keep the division valid.
  return std::max((GetRealPageSize().cy - FTopIndent - FBottomIndent) / H, 1);
}

int TEasyPage::GetRealPageHeight() {
  TCustomEasyEdit* E = GetEdit();
  if (E == nullptr) {
    return Height;
  }
  TCustomEasyPainter* P = E->Painter();
  const TPoint D = P->TextToPixelPoint(TPoint{LastChar, LastLine}, TPoint{FirstChar, FirstLine}, false, false);
  return std::max(D.Y + P->GetDefaultLineHeight(), 0);
}

// Gives the page the whole text, from the first position to MaxInt, which is the state of a page
// while pages are not shown.
void TEasyPage::InitPage() {
  Top = Height = 0;
  FirstLine = FirstChar = 0;
  LastLine = LastChar = MaxInt;
  TopValid = false;
  CachedWindowLine = -1;
}

// ---- TEasyPages ----

TEasyPages::TEasyPages(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TEasyPage::StaticClass()), FEdit(dynamic_cast<TCustomEasyEdit*>(AOwner)) {}

// AItemClass must derive from TEasyPage, because GetItem casts the items without a check.
TEasyPages::TEasyPages(TCustomEasyEdit* AEdit, TCollectionItemClass AItemClass)
    : TOwnedCollection(AEdit, AItemClass), FEdit(AEdit) {}

void TEasyPages::BeginUpdate() {
  ++UpdateCount;
  TOwnedCollection::BeginUpdate();
}

void TEasyPages::EndUpdate() {
  // The base class closes its update first, while UpdateCount is still raised, so an UpdatePages
  // call made from there is held back and the one below does the work.
  TOwnedCollection::EndUpdate();
  if (UpdateCount > 0 && --UpdateCount == 0) {
    UpdatePages();
  }
}

void TEasyPages::UpdatePages() {
  // A call turned away here is not remembered; only the list's own EndUpdate makes up for it.
  if (UpdateCount != 0 || FEdit == nullptr || FEdit->IsDestroying() || !FEdit->PageLayout() || FEdit->WrapUpdating ||
      FEdit->GetEditSource()->UpdateCount() != 0) {
    return;
  }
  FEdit->ScrollHeightCache = 0;
  FEdit->ScrollWidthCache = 0;
  FEdit->UpdateScrollBars();
}

void TEasyPages::InvalidatePage(TEasyPage* Page) {
  if (FEdit != nullptr && Page != nullptr && FEdit->HandleAllocated()) {
    const TRect R = Page->PageOuterRect(true);
    InvalidateRect(FEdit->Handle(), &R, FALSE);
  }
}

TEasyPage* TEasyPages::Add() {
  auto* P = static_cast<TEasyPage*>(TOwnedCollection::Add());
  if (P->Index() > 0) {
    // The new page is laid out below; copying the settings needs no report of a changed layout.
    ++P->UpdateCount;
    P->Assign(Page(0));
    --P->UpdateCount;
  }
  if (FEdit != nullptr && FEdit->NeedPages()) {
    // While the wrapping is being updated the new page stays stale and the view is just repainted.
    // Otherwise all pages from LaidOut up to the new one are laid out in order, since each needs
    // the end of the one before.
    if (FEdit->WrapUpdating) {
      FEdit->Invalidate();
    } else {
      for (int I = LaidOut; I < Count(); ++I) {
        CalcPageInternalSize(I, true);
      }
      InvalidatePage(P);
    }
  }
  UpdatePages();
  return P;
}

void TEasyPages::RemoveExtraPages() {
  if (FEdit != nullptr && Count() > 1) {
    const int Last = FEdit->LineCount() - 1;
    if (Page(Count() - 1)->LastLine >= Last) {
      while (Count() > 1 && Page(Count() - 1)->FirstLine > Last) {
        InvalidatePage(Page(Count() - 1));
        Delete(Count() - 1);
      }
    }
  }
  // Both indexes must stay inside the shortened list, as lookups use them without checking again.
  LaidOut = std::min(LaidOut, Count());
  if (LastFound >= Count()) {
    LastFound = -1;
  }
}

bool TEasyPages::TextEndsOnPage(int I) {
  if (FEdit == nullptr) {
    return true;
  }
  const TEasyPage* P = Page(I);
  const int Last = FEdit->LineCount() - 1;
  if (P->LastLine > Last) {
    return true;
  }
  // The last line may itself be cut by a page end. With LastChar at 79 a line of 80 characters
  // ends here, while one of 81 needs another page.
  return P->LastLine == Last && (P->LastChar == MaxInt || FEdit->GetEditSource()->LineLength(Last) <= P->LastChar + 1);
}

void TEasyPages::UpdateEndLine(int I) {
  TEasyPage* P = Page(I);
  // Must come before the start moves: LinesOnPage asks for the page's top through PageRect and
  // would otherwise get the one cached for the old start.
  P->TopValid = false;
  P->CachedWindowLine = -1;
  if (I == 0) {
    P->FirstLine = 0;
    P->FirstChar = 0;
  } else {
    const TEasyPage* Prev = Page(I - 1);
    if (Prev->LastChar != MaxInt) {
      P->FirstLine = Prev->LastLine;
      P->FirstChar = Prev->LastChar + 1;
    } else {
      // A previous page that was never laid out reaches to the end: this one starts past the text.
      P->FirstLine = Prev->LastLine == MaxInt ? MaxInt : Prev->LastLine + 1;
      P->FirstChar = 0;
    }
  }
  int Last = MaxInt;
  const int Lines = P->LinesOnPage(Last);
  P->LastChar = Last;
  // A page too low for one line still takes one, so that the layout always moves on through the text.
  P->LastLine = P->FirstLine == MaxInt ? MaxInt : P->FirstLine + (std::max(Lines, 1) - 1);
  P->TopValid = true;
}

void TEasyPages::CalcPageInternalSize(int I, bool Full) {
  TEasyPage* P = Page(I);
  if (FEdit == nullptr || !FEdit->NeedPages()) {
    P->InitPage();
    return;
  }
  const bool Layout = FEdit->PageLayout();
  P->Top = 0;
  // Has to be set before UpdateEndLine, which measures how many lines fit into this height.
  // Outside page layout it is first the room between the indents and is then replaced by the
  // height of the text found.
  P->Height = P->GetRealPageSize().cy - (Layout ? 0 : P->TopIndent() + P->BottomIndent());
  if (I == 0) {
    if (Layout) {
      P->Top = P->GetTopGutterHeight();
    }
  } else {
    const TEasyPage* Prev = Page(I - 1);
    // With gutters of 24, no ruler and sheets of 1054 pixels, page 0 starts at 24 and page 1 at 24
    // + 1054 + 24 = 1102.
    P->Top = Prev->Top + Prev->Height + (Layout ? P->GetTopGutterHeight() : 0);
  }
  if (Full) {
    UpdateEndLine(I);
    if (!Layout) {
      P->Height = P->GetRealPageHeight();
    }
    // Only a page right after the laid-out ones extends them: one laid out past a gap starts from stale ranges.
    if (I <= LaidOut) {
      LaidOut = std::max(LaidOut, I + 1);
    }
  }
}

int TEasyPages::ComparePage(const TPoint& P, bool ByText, int I) {
  const TEasyPage* Pg = Page(I);
  int Result = 0;
  if (ByText) {
    // A position at a wrapped page end belongs to two pages. If one page ends at character 79,
    // character 80 of that line is on the next page, but on the earlier one while the caret stands
    // at the row end.
    const bool RowEnd = FEdit != nullptr && FEdit->CaretAtRowEnd;
    if (P.Y < Pg->FirstLine) {
      Result = 1;
    } else if (P.Y > Pg->LastLine) {
      Result = -1;
    } else {
      if (P.Y == Pg->FirstLine) {
        if (P.X < Pg->FirstChar) {
          Result = 1;
        } else if (P.X == Pg->FirstChar && I > 0 && RowEnd && Page(I - 1)->LastChar != MaxInt &&
                   Page(I - 1)->LastChar + 1 == P.X && Page(I - 1)->LastLine == P.Y) {
          Result = 1;
        }
      }
      if (Result == 0 && P.Y == Pg->LastLine && Pg->LastChar != MaxInt && P.X > Pg->LastChar &&
          !(P.X == Pg->LastChar + 1 && RowEnd)) {
        Result = -1;
      }
    }
  } else if (P.Y <= Pg->Top - Pg->GetTopGutterHeight()) {
    Result = 1;
  } else if (P.Y > Pg->Top + Pg->Height) {
    Result = -1;
  }
  if (Result == 0) {
    LastFound = I;
  }
  return Result;
}

// Binary search over the first Count pages, which must be in document order. It goes on to the
// left after a match, so Index ends at the lowest matching page, or at the place where the
// position would fall.
bool TEasyPages::Find(const TPoint& P, bool ByText, int& Index, int Count) {
  int L = 0;
  int H = Count - 1;
  bool Found = false;
  while (L <= H) {
    const int I = (L + H) / 2;
    const int C = ComparePage(P, ByText, I);
    if (C < 0) {
      L = I + 1;
    } else {
      H = I - 1;
      if (C == 0) {
        Found = true;
      }
    }
  }
  Index = L;
  if (Found) {
    LastFound = L;
  }
  return Found;
}

int TEasyPages::SearchInUpdatedPages(const TPoint& P, bool ByText) {
  // A position past the last laid-out page extends the layout one page at a time and stops as soon
  // as a page holds the position or starts after it. Anything earlier is searched among the
  // laid-out pages only.
  if (LaidOut == 0 || ComparePage(P, ByText, LaidOut - 1) < 0) {
    while (LaidOut < Count()) {
      const int I = LaidOut;
      CalcPageInternalSize(I, true);
      const int C = ComparePage(P, ByText, I);
      if (C == 0) {
        return I;
      }
      if (C > 0) {
        return -1;
      }
    }
    return -1;
  }
  int Index = 0;
  return Find(P, ByText, Index, LaidOut) ? Index : -1;
}

int TEasyPages::GetPageIndexAt(TPoint P, bool ByText) {
  P.X = std::max(P.X, 0);
  P.Y = std::max(P.Y, 0);
  if (Count() == 0) {
    return -1;
  }
  // No layout is done for text lookups during a wrap update: a position at or after the start
  // noted for the first stale page is answered with that page.
  if (FEdit != nullptr && FEdit->WrapUpdating && ByText && LaidOut < Count()) {
    const TEasyPage* Next = Page(LaidOut);
    if (P.Y > Next->FirstLine || (P.Y == Next->FirstLine && P.X >= Next->FirstChar)) {
      return LaidOut;
    }
  }
  if (P.X == 0 && P.Y == 0) {
    if (LaidOut == 0) {
      CalcPageInternalSize(0, true);
    }
    return -1;
  }
  if (LastFound >= LaidOut - 1) {
    LastFound = -1;
  } else if (LastFound >= 0) {
    // Copied because ComparePage overwrites LastFound on a match. Trying the last hit and its
    // neighbours first spares the search when lookups stay close together.
    const int Last = LastFound;
    for (const int I : {Last, Last - 1, Last + 1}) {
      if (I >= 0 && I < LaidOut && ComparePage(P, ByText, I) == 0) {
        return I;
      }
    }
  }
  int Result = SearchInUpdatedPages(P, ByText);
  if (Result >= 0) {
    return Result;
  }
  if (LaidOut == Count() && ComparePage(P, ByText, Count() - 1) < 0) {
    {
      // Holds back UpdatePages, which Add calls for each page, so the scroll bars are updated once
      // when the block ends.
      TUpdateGuard Updating(*this);
      while (!TextEndsOnPage(Count() - 1)) {
        TEasyPage* New = Add();
        if (New->LastLine < New->FirstLine) {
          break;
        }
        const int C = ComparePage(P, ByText, Count() - 1);
        if (C == 0) {
          Result = Count() - 1;
          break;
        }
        if (C > 0) {
          break;
        }
      }
    }
    return Result;
  }
  // Reached when stale pages remain or the position is not past the last page; the search then
  // covers the whole list.
  int Index = 0;
  return Find(P, ByText, Index, Count()) ? Index : -1;
}

TEasyPage* TEasyPages::GetPageAt(const TPoint& P, bool ByText) {
  const int I = GetPageIndexAt(P, ByText);
  return I >= 0 ? Page(I) : nullptr;
}
