// Code editor control: metrics, gutter geometry, text styles resolution, word wrap, position conversion,
// scrolling and the caret.
#include "codeeditor/Vuvudi.h"
#include "platform/graphics/Caret.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/WinGdi.h"
#include "treeview/Fontman.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Vuvudi {

using namespace Dcstring;

// --- word-wrap list -----------------------------------------------------------------------------------------------

namespace {
// Converts between text positions, display rows and pixels for the editor, and drives its scroll
// bars and caret from the results. A list of breaks sorted by line and column is the shared base:
// a display row is its line's index plus the number of breaks up to it. Wrapping runs lazily, with
// FWrappedUpTo marking how far it has got, and the conversions push it further when they need a
// later row. FWrapping is set during that work so that the caret is not repositioned from inside a
// conversion. Metrics are cached, with zero meaning not yet measured.
bool Before(const TWordBreak& A, Integer Column, Integer Line) {
  return A.Line < Line || (A.Line == Line && A.Column < Column);
}
}  // namespace

// Inserts at the lower bound, which keeps the list ordered by line, then column. The binary
// searches and the row arithmetic depend on that order; an equal break would go in front of the
// existing one.
void TWordWrapList::Add(const TWordBreak& B) {
  const Integer I = LowerBound(B.Column, B.Line);
  FItems.insert(FItems.begin() + I, B);
}

// The searched value 0 is a dummy, since the comparison uses the captured column and line. The
// result is Count() when all breaks lie before the position, so callers must test it before
// indexing.
Integer TWordWrapList::LowerBound(Integer Column, Integer Line) const {
  auto It = std::lower_bound(FItems.begin(), FItems.end(), 0,
                             [&](const TWordBreak& A, int) { return Before(A, Column, Line); });
  return static_cast<Integer>(It - FItems.begin());
}

Integer TWordWrapList::FindNear(Integer Column, Integer Line, bool& Exact) const {
  // The last break at or before (Column, Line).
  auto It = std::upper_bound(FItems.begin(), FItems.end(), 0, [&](int, const TWordBreak& A) {
    return Line < A.Line || (Line == A.Line && Column < A.Column);
  });
  const Integer I = static_cast<Integer>(It - FItems.begin()) - 1;
  Exact = I >= 0 && FItems[I].Line == Line && FItems[I].Column == Column;
  return I;
}

Integer TWordWrapList::FindRow(Integer Row) const {
  // Break i begins display row Line(i) + i + 1; that row number grows strictly with i.
  Integer Lo = 0, Hi = Count() - 1, Found = -1;
  while (Lo <= Hi) {
    const Integer Mid = (Lo + Hi) / 2;
    if (FItems[Mid].Line + Mid + 1 <= Row) {
      Found = Mid;
      Lo = Mid + 1;
    } else {
      Hi = Mid - 1;
    }
  }
  return Found;
}

// Both ends are inclusive. Breaks of later lines keep their line numbers; only their indexes move
// down, and with them the display rows worked out from those indexes.
void TWordWrapList::ClearRange(Integer FirstLine, Integer LastLine) {
  const Integer A = LowerBound(0, FirstLine);
  // MaxInt stands for "to the end"; testing for it first keeps LastLine + 1 from overflowing.
  const Integer B = LastLine >= MaxInt - 1 ? Count() : LowerBound(0, LastLine + 1);
  if (A < B) {
    FItems.erase(FItems.begin() + A, FItems.begin() + B);
  }
}

Integer TWordWrapList::CountInLines(Integer FirstLine, Integer LastLine) const {
  const Integer A = LowerBound(0, FirstLine);
  const Integer B = LastLine >= MaxInt - 1 ? Count() : LowerBound(0, LastLine + 1);
  // A range whose first line lies after its last can give a negative difference, which counts as
  // no breaks.
  return std::max<Integer>(0, B - A);
}

// --- metrics ------------------------------------------------------------------------------------------------------

Integer TCustomVUVudi::GetAveLineHeight() {
  if (FLineHeight == 0) {
    Integer H = TreeFonts::GetFontInfo(FFont->Handle()).Height;
    // In monospaced mode one height serves all rows, so it has to hold the tallest font among the
    // styles.
    if (FUseMonoFont) {
      H = std::max(H, FTextStyles->GetMaxCharHeight());
    }
    if (Dorazori::TSimpleParser* P = GetSource()->SyntaxParser()) {
      if (TFont* F = P->GetFont(-1)) {
        H = std::max(H, TreeFonts::GetFontInfo(F->Handle()).Height);
      }
    }
    // At least 1, both because zero is the mark for "not measured" and because the height is used
    // as a divisor.
    FLineHeight = std::max<Integer>(H, 1);
  }
  return FLineHeight;
}

Integer TCustomVUVudi::GetAveCharWidth() {
  if (FCharWidth == 0) {
    Integer W = TreeFonts::GetFontInfo(FFont->Handle()).DoubleAverageWidth / 2;
    if (FUseMonoFont) {
      W = std::max(W, FTextStyles->GetMaxCharWidth());
    }
    if (Dorazori::TSimpleParser* P = GetSource()->SyntaxParser()) {
      if (TFont* F = P->GetFont(-1)) {
        W = std::max(W, TreeFonts::GetFontInfo(F->Handle()).DoubleAverageWidth / 2);
      }
    }
    // Must be stored before UpdateCharSp runs: that method calls back here, and with FCharWidth
    // still zero the two would call each other without end.
    FCharWidth = std::max<Integer>(W, 1);
    // UpdateCharSp refills the array only when it is too short, so without this the widths of the
    // former font would stay.
    FCharSp.clear();
    UpdateCharSp(512);
  }
  return FCharWidth;
}

void TCustomVUVudi::UpdateLineHeight() {
  FLineHeight = 0;
  GetAveLineHeight();
}

void TCustomVUVudi::UpdateAVESize() {
  FLineHeight = 0;
  FCharWidth = 0;
  GetAveLineHeight();
  GetAveCharWidth();
}

// Grows the array and never shrinks it. When it does grow, all entries are replaced by the current
// average width, not just the added ones.
void TCustomVUVudi::UpdateCharSp(Integer Count) {
  if (static_cast<Integer>(FCharSp.size()) < Count) {
    FCharSp.assign(static_cast<std::size_t>(Count), GetAveCharWidth());
  }
}

void TCustomVUVudi::FontOnChange(TObject*) {
  if (!FReady) {
    return;
  }
  Invalidate();
  UpdateLineHeight();
  UpdateLineNumbersWidth();
  FTextStyles->UpdateParams();
  FCharWidth = 0;
  GetAveCharWidth();
  FGutterBackground->PaintBackground();
  // A zero size makes UpdateCaretMode see a difference and build the caret again for the new font.
  // Where that method returns early, as it does without the focus, CreateCaret measures later on
  // finding the zero.
  FCaretWidth = FCaretHeight = 0;
  UpdateCaretMode();
  // The columns that fit in a row follow from the character width, so wrapping comes after the
  // width has been measured again, and the scroll ranges come after the wrapping.
  RewrapAll();
  UpdateScrollSize();
  UpdateScrollPos();
  UpdateMaxLine(true);
  UpdateMonoFontFlag();
  if (!FUseMonoFont) {
    GetSource()->ParserChanged();
  }
}

// Takes a font as fixed-pitch when its average and maximum character widths agree, and requires
// this of the control's own font and of each style's font.
bool TCustomVUVudi::IsMemoFontMonoSpaced() {
  auto Mono = [](TFont* F) {
    HDC DC = GetDC(0);
    HGDIOBJ Old = SelectObject(DC, F->Handle());
    TEXTMETRIC Tm{};
    GetTextMetrics(DC, &Tm);
    // The earlier font goes back into the device context before the release, since a context must
    // not be given back with a foreign object still selected.
    SelectObject(DC, Old);
    ReleaseDC(0, DC);
    return Tm.tmAveCharWidth == Tm.tmMaxCharWidth;
  };
  if (!Mono(FFont.get())) {
    return false;
  }
  const HFONT H = FFont->Handle();
  for (Integer I = 0; I < FTextStyles->Count(); ++I) {
    TFont* F = FTextStyles->GetItem(I)->Font();
    // Two fixed-pitch fonts of different size still have cells of different width, so name and
    // height must match the control's font as well.
    if (F->Name() != FFont->Name() || F->Height() != FFont->Height() || !Mono(F)) {
      return false;
    }
    (void)H;
  }
  return true;
}

void TCustomVUVudi::UpdateMonoFontFlag() {
  if (FReady) {
    FMonoSpaced = IsMemoFontMonoSpaced();
  }
}

void TCustomVUVudi::TextStylesChanged(TObject*) {
  FStylesChanged = true;
  Invalidate();
  UpdateLineHeight();
}

// --- text styles resolution -------------------------------------------------------------------------------------

TFont* TCustomVUVudi::GetFontFromTextStyle(Integer Style) {
  // Looks in order at the parser, the style table and the control's own font, so an unknown or
  // negative style still yields a font. FStyleLock leaves out the parser step.
  TFont* Result = nullptr;
  Dorazori::TSimpleParser* P = GetSource()->SyntaxParser();
  if (!FStyleLock && P) {
    Result = P->GetFont(Style);
  }
  if (!Result && Style >= 0 && Style < FTextStyles->Count()) {
    Result = FTextStyles->GetItem(Style)->Font();
  }
  if (!Result) {
    Result = FFont.get();
  }
  TColor Scratch = 0;
  DoGetFontFromStyle(Style, FFont.get(), Scratch);
  return Result;
}

TColor TCustomVUVudi::GetColorFromTextStyle(Integer Style) {
  TColor Result = Color();
  Dorazori::TSimpleParser* P = GetSource()->SyntaxParser();
  TColor C = 0;
  if (!FStyleLock && P && P->GetBackColor(Style, C)) {
    // A parser colour of -1 means the style has no background of its own, and the control's colour
    // takes its place.
    Result = C == TColor(-1) ? Color() : C;
  } else if (Style >= 0 && Style < FTextStyles->Count()) {
    Result = FTextStyles->GetItem(Style)->Color();
  }
  // The read-only colour is applied before the event, so a handler sees it and has the last word.
  Result = CheckReadOnlyColor(Result);
  DoGetFontFromStyle(Style, nullptr, Result);
  return Result;
}

// Replaces a value only when it equals the control's own background. A style with a different
// background therefore keeps it in a read-only text.
TColor TCustomVUVudi::CheckReadOnlyColor(TColor Value) {
  if (HasOption(moUseReadOnlyColor) && Value == Color() && GetSource()->ReadOnly()) {
    return FReadOnlyColor;
  }
  return Value;
}

// Font can be null: GetColorFromTextStyle passes nullptr because it wants only the colour, so
// handlers must test it before use.
void TCustomVUVudi::DoGetFontFromStyle(Integer Style, TFont* Font, TColor& Color) {
  if (OnGetFontFromStyle) {
    OnGetFontFromStyle(this, Style, Font, Color);
  }
}

bool TCustomVUVudi::IsUpperCaseStyle(Integer Style) {
  Dorazori::TSimpleParser* P = GetSource()->SyntaxParser();
  // Follows the same precedence as the font lookup: where the parser supplies the font, the
  // upper-case flag of the style table does not count.
  if (!FStyleLock && P && P->GetFont(Style)) {
    return false;
  }
  return Style >= 0 && Style < FTextStyles->Count() && FTextStyles->GetItem(Style)->UpperCase();
}

// A negative style matches any other, so an unset style does not by itself count as a difference.
// IgnoreColor leaves out both background and font colour; the font handles and the upper-case
// flags are compared in either case.
bool TCustomVUVudi::EqualStyles(Integer A, Integer B, bool IgnoreColor) {
  if (A < 0 || B < 0) {
    return true;
  }
  if (!IgnoreColor && GetColorFromTextStyle(A) != GetColorFromTextStyle(B)) {
    return false;
  }
  TFont* FA = GetFontFromTextStyle(A);
  TFont* FB = GetFontFromTextStyle(B);
  return IsUpperCaseStyle(A) == IsUpperCaseStyle(B) && FA->Handle() == FB->Handle() &&
         (IgnoreColor || FA->Color() == FB->Color());
}

// With FHideSelection set and the focus elsewhere, this and GetSelBkColor answer ordinary text and
// background colours, so the selection blends into the text while it still exists.
TColor TCustomVUVudi::GetSelColor() {
  if (!FHideSelection || Focused()) {
    return FSelColor;
  }
  return Canvas()->Font()->Color();
}

TColor TCustomVUVudi::GetSelBkColor() {
  if (!FHideSelection || Focused()) {
    return FSelBackColor;
  }
  return Color();
}

// Selects by inverting: the style's background becomes the text colour and its font colour the
// background, so black on white turns into white on black. Style 0, negative or unknown styles,
// and moDisableInvertedSel use the common selection colours.
void TCustomVUVudi::GetSelColorsFromStyle(Integer Style, TColor& FontColor, TColor& BackColor) {
  if (Style <= 0 || HasOption(moDisableInvertedSel) || Style >= FTextStyles->Count()) {
    FontColor = GetSelColor();
    BackColor = GetSelBkColor();
    return;
  }
  // Held only around the two lookups so that both colours come from the style table. Left set, it
  // would shut the parser out of all later painting.
  FStyleLock = true;
  FontColor = GetColorFromTextStyle(Style);
  BackColor = GetFontColorFromTextStyle(Style);
  FStyleLock = false;
}

void TCustomVUVudi::DoColorChanged() {
  FTextStyles->UpdateParams();
  Invalidate();
}

Integer TCustomVUVudi::TempHighlightLineWithStyle(Integer Line, const std::string& StyleName) {
  const Integer I = FTextStyles->IndexOfName(StyleName);
  if (I >= 0) {
    GetSource()->TempHighlightLine(Line, static_cast<Byte>(I));
  }
  // An unknown name leaves the line as it is and hands the negative index to the caller.
  return I;
}

void TCustomVUVudi::ToggleImageAndTextStyle(const std::string& Name) {
  const Integer Style = FTextStyles->IndexOfName(Name);
  const Integer Image = FGutterImgs->IndexOfName(Name);
  TCustomMemoSource* S = GetSource();
  const Integer Line = S->GetCurLine();
  // Needs both a text style and a gutter image of this name. The caret can also stand below the
  // last line, where there is nothing to mark.
  if (Style < 0 || Image < 0 || Line >= S->GetStrCount()) {
    return;
  }
  // The image bit alone holds the toggle's state. The text style follows it, so switching off sets
  // style 0 whatever style the line had in the meantime.
  const bool Set = !S->GetImageBit(Line, Image);
  S->SetImageBit(Line, Image, Set);
  S->SetLineTextStyle(Line, static_cast<Byte>(Set ? Style : 0));
}

// --- gutter geometry ----------------------------------------------------------------------------------------------

Integer TCustomVUVudi::GetRealGutterWidth() {
  if (!HasOption(moDrawGutter)) {
    return 0;
  }
  // A gutter that carries the line numbers widens to hold them: numbers 40 wide with an indent of
  // 3 need 45, which wins over an FGutterWidth of 30.
  if (HasOption(moLineNumbers) && HasOption(moLineNumbersOnGutter)) {
    return std::max(FLineNumWidth + FGutterLineIndent + 2, FGutterWidth);
  }
  return FGutterWidth;
}

// Gives the client x where the text begins when it is not scrolled sideways. Wrapping, painting
// positions and mouse conversion all start from it, so whatever widens the margin also shortens
// the wrapped rows.
Integer TCustomVUVudi::GetPaintX() {
  Integer X = GetRealGutterWidth();
  const bool OnGutter = HasOption(moLineNumbersOnGutter) && HasOption(moDrawGutter);
  // Numbers drawn on the gutter are already part of its width and would be counted twice here.
  // When the gutter itself is off they get a strip of their own, even with moLineNumbersOnGutter
  // set.
  if (HasOption(moLineNumbers) && !OnGutter) {
    X += FLineNumWidth;
  }
  if (HasOption(moLeftIndent) && FLeftIndent > 0) {
    X += FLeftIndent;
  }
  if (HideLines()) {
    X += GetAveLineHeight();
  }
  return X;
}

// Answers true when the width changed, which tells ScrollScreenVert to repaint everything, since
// the text has then moved sideways.
bool TCustomVUVudi::UpdateLineNumbersWidth() {
  if (!HasOption(moLineNumbers)) {
    if (FLineNumWidth != 0) {
      FLineNumWidth = 0;
      FLineNumDigits = 0;
      return true;
    }
    return false;
  }
  Integer N = GetSource()->GetStrCount();
  if (!HasOption(moLimitLineNumbers)) {
    const Integer Rows = FLineHeight > 0 ? std::max<Integer>(ClientHeight() / FLineHeight, 1) : 1;
    // Unless numbers are limited to existing lines, the rows shown below the end count too. With
    // 95 lines, top row 90 and 20 rows in view, N becomes 111 and the strip needs three digits
    // instead of two.
    N = std::max(N, FWinLine + Rows + 1);
  }
  Integer D = static_cast<Integer>(std::to_string(std::max<Integer>(N, 1)).size());
  if (OnGetLineNumber) {
    std::string S;
    // The handler receives D by reference and may change the number of digits to reserve, for
    // instance for longer labels.
    OnGetLineNumber(this, S, D);
  }
  if (D == FLineNumDigits) {
    return false;
  }
  FLineNumDigits = D;
  FLineNumWidth = GetAveCharWidth() * (D + 1);
  if (HandleAllocated() && FReady) {
    if (FWordWrap) {
      // A wider number strip leaves less room for the text, so the breaks found before no longer
      // fit.
      RewrapAll();
    }
    FGutterBackground->PaintBackground();
    UpdateCaret();
  }
  return true;
}

void TCustomVUVudi::OnGutterImgsChange(TObject*) {
  FImagesChanged = true;
  FBookmarkImages.fill(0);
  for (Integer I = 0; I < FGutterImgs->Count(); ++I) {
    const Integer B = FGutterImgs->GetItem(I)->BookmarkIndex();
    if (B >= 0 && B <= 9) {
      // Stored as index plus one, because zero marks a bookmark without an image. If two images
      // name the same bookmark, the later one wins.
      FBookmarkImages[static_cast<std::size_t>(B)] = I + 1;
    }
  }
  Invalidate();
}

void TCustomVUVudi::CalcGutterImgSize(Integer Index, Integer& Width, Integer& Height) {
  TBitmap* G = FGutterImgs->GetItem(Index)->Glyph();
  const Integer GH = G->Height(), GW = G->Width();
  Height = std::min<Integer>(GH, GetAveLineHeight() - 1);
  // An empty glyph also takes this branch, which keeps GH out of the division when it is zero.
  if (Height == GH || GH == 0) {
    Width = GW;
  } else {
    // Scales the width by the same factor, rounded to the nearest pixel. A glyph 18 wide and 20
    // high in a line of 16 becomes 15 high, and 13.5 rounds to 14 through (540 + 20) / 40.
    Width = (GW * Height * 2 + GH) / (2 * GH);
  }
}

bool TCustomVUVudi::DoPaintGutter(const TRect& Rect, TDrawState DrawState) {
  bool Owner = false;
  if (OnDrawGutter) {
    OnDrawGutter(this, Canvas(), Rect, DrawState, Owner);
  }
  return Owner;
}

// --- word wrap ----------------------------------------------------------------------------------------------------

Integer TCustomVUVudi::GetWrapMargin() {
  if (HasOption(moBreakWordAtMargin)) {
    // FMarginPos counts text columns, so the offset of the text is added to get a client x, as in
    // the other branch.
    return GetAveCharWidth() * FMarginPos + GetPaintX();
  }
  return ClientWidth();
}

// FWrapColumns is one less than the characters a full row holds, because WordWrapLines lets a row
// run from Pos to Pos + M inclusive. Without Force an already usable value stays.
void TCustomVUVudi::CheckWBCount(bool Force) {
  if (Force || FWrapColumns < 2) {
    if (HasOption(moBreakWordAtMargin)) {
      FWrapColumns = std::max<Integer>(FMarginPos - 1, 1);
    } else {
      const Integer W = GetAveCharWidth();
      // With a client width of 640, text starting at 40 and cells of 8 this gives 74, so rows hold
      // 75 characters, exactly the 600 pixels available.
      FWrapColumns = std::max<Integer>((ClientWidth() - W - GetPaintX()) / W, 1);
    }
  }
}

// Finds the breaks of lines First to Last and replaces those stored. Last equal to MaxInt asks for
// lazy work: only the lines near the view are wrapped, and the conversions continue from
// FWrappedUpTo when a later row is needed.
void TCustomVUVudi::WordWrapLines(Integer First, Integer Last, bool) {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) {
    return;
  }
  TCustomMemoSource* S = GetSource();
  const Integer Count = S->GetStrCount();
  if (!FWordWrap || Count == 0) {
    FWordWrapList.Clear();
    FLineInfoList.Clear();
    FWrappedUpTo = 0;
    return;
  }
  CheckWBCount(true);
  const bool Lazy = Last == MaxInt;
  // Counted before the old breaks go, to tell at the end whether the rows below have shifted.
  const Integer Before = FWordWrapList.CountInLines(First, Last);
  if (Lazy) {
    Last = FWinLine + LazyWrapRows;
    FWrappedUpTo = Last;
    // Starting from the first line, the whole list goes, or stale breaks beyond the lazy limit
    // would still be counted into the display rows.
    if (First == 0) {
      FWordWrapList.Clear();
      FLineInfoList.Clear();
    }
  } else {
    FWrappedUpTo = std::max(FWrappedUpTo, Last);
  }
  Last = std::min(Last, Count - 1);
  // Old breaks of the range must go before new ones are added; otherwise a line wrapped twice
  // would hold its breaks twice.
  FWordWrapList.ClearRange(First, Last);
  FLineInfoList.ClearRange(First, Last);
  const bool Mono = FUseMonoFont;
  const Integer RowWidth = std::max<Integer>(GetWrapMargin() - GetPaintX(), 1);
  Integer M = FWrapColumns;
  TInternalStrings* Strings = S->GetStrings();
  for (Integer L = First; L <= Last; ++L) {
    // Short lines need no break: decided without copying the line (by its measured width in proportional mode).
    if (Mono) {
      if (const TStringItem* Item = Strings->Items(L)) {
        const std::string& Raw = Item->Text;
        // Works on the stored text for speed. A tab rules the shortcut out, because the displayed
        // text can then be longer than the stored one.
        if (static_cast<Integer>(Raw.size()) <= M + 1 && std::memchr(Raw.data(), '\t', Raw.size()) == nullptr) {
          continue;
        }
      }
    } else if (GetRealLineWidth(L) <= RowWidth) {
      continue;
    }
    std::string Text, Colors;
    if (Mono) {
      Text = S->GetDisplay(L);
    } else {
      GetStrData(L, Text, Colors);
    }
    const Integer Len = static_cast<Integer>(Text.size());
    // The displayed text may still fit after all, for example when its tabs expand to only a few
    // blanks.
    if (Mono && Len <= M + 1) {
      continue;
    }
    // The 1-based position of the character that starts the current row.
    Integer Pos = 1;
    bool Broke = false;
    while (true) {
      if (!Mono) {
        // The room of this row: the characters from Pos that fit the row's width.
        TRect Room{0, 0, RowWidth, GetAveLineHeight()};
        Integer Extra = 0;
        // Proportional rows hold differing numbers of characters, so M is found anew for each. It
        // is one less than the number that fits, to match the inclusive row, and at least 1 so
        // that the loop moves on.
        M = std::max<Integer>(SymbolsDrawn(L, Pos - 1, Text, Colors, Room, Extra, true) - 1, 1);
      }
      if (Len - Pos <= M) {
        break;
      }
      // The cut used when no delimiter is found: a word longer than the row is split where the
      // room ends.
      Integer Break = Pos + M;
      // Searches back from the row's last character, and the delimiter stays at the end of its
      // row. With M = 9 and blanks as delimiters, "hello world again" breaks after positions 6 and
      // 12, giving "hello ", "world " and "again".
      for (Integer I = Pos + M; I >= Pos; --I) {
        if (S->IsDelimiter(Text[static_cast<std::size_t>(I - 1)])) {
          Break = I;
          break;
        }
      }
      Pos = Break + 1;
      // A delimiter at the very end of the text would otherwise start an empty row.
      if (Pos > Len) {
        break;
      }
      // Stored as the 0-based column where the new row starts, which equals the number of
      // characters before it.
      FWordWrapList.Add({Pos - 1, L, 0, 0, 0});
      Broke = true;
    }
    if (Broke) {
      // One entry for each wrapped line, however many breaks it has.
      FLineInfoList.Add({0, L, 0, 0, 0});
    }
  }
  WordWrapUpdated();
  if (HandleAllocated()) {
    if (First == 0 && Lazy) {
      // Another number of breaks moves the rows below, so the repaint runs to the end of the text;
      // with the same number only the wrapped lines change.
      Invalidate();
    } else if (FWordWrapList.CountInLines(First, Last) != Before) {
      InvalidateLines(First, MaxInt);
    } else {
      InvalidateLines(First, Last);
    }
  }
}

// Wraps without repositioning the caret. That step converts positions, which may in turn ask for
// more wrapping and lead back here. The earlier flag is restored rather than cleared, so a nested
// call does not end the outer one's protection.
void TCustomVUVudi::SafeWordWrapLines(Integer First, Integer Last) {
  const bool Old = FWrapping;
  FWrapping = true;
  WordWrapLines(First, Last, true);
  FWrapping = Old;
}

void TCustomVUVudi::WordWrapUpdated() {
  if (!FWrapping) {
    RecalculatePosition();
    UpdateCaret();
  }
  // Done even during guarded wrapping, because new breaks add rows to the vertical range.
  UpdateScrollSize();
  UpdateScrollPos();
}

// Makes sure the breaks of Line exist before they are looked up. Work resumes at the last wrapped
// line, whose breaks are cleared and found again, and goes WrapStep lines past the wanted one so
// that the next lookups need none.
void TCustomVUVudi::CheckLastWrappedLine(Integer Line) {
  if (FWordWrap && Line >= FWrappedUpTo && !FWrapping) {
    const Integer From = FWrappedUpTo;
    SafeWordWrapLines(From, Line + WrapStep);
  }
}

void TCustomVUVudi::GetWBPositionEx(const TPoint& P, TPoint& D, Integer& RowStart) {
  D = P;
  RowStart = 0;
  if (!FWordWrap) {
    return;
  }
  CheckLastWrappedLine(P.Y);
  bool Exact = false;
  const Integer I = FWordWrapList.FindNear(P.X, P.Y, Exact);
  if (I >= 0) {
    const TWordBreak& B = FWordWrapList[I];
    // A break of an earlier line still counts towards the row, but the column is reduced only by a
    // break of this line.
    if (B.Line == P.Y) {
      D.X = P.X - B.Column;
      RowStart = B.Column;
    }
    D.Y = P.Y + I + 1;
  }
  if (FWrapColumns > 0 && D.X > FWrapColumns + 1) {
    // Beyond the line's end in monospaced mode: carried over into further rows.
    const bool LastRow = I + 1 >= FWordWrapList.Count() || FWordWrapList[I + 1].Line != P.Y;
    if (LastRow && P.X > static_cast<Integer>(GetSource()->GetDisplay(P.Y).size())) {
      D.Y += D.X / FWrapColumns;
      D.X = 0;
    }
  }
}

void TCustomVUVudi::GetWBPosition(const TPoint& P, TPoint& D) {
  Integer RowStart = 0;
  GetWBPositionEx(P, D, RowStart);
}

void TCustomVUVudi::GetRealPosition(const TPoint& D, TPoint& P) {
  P = D;
  if (!FWordWrap) {
    return;
  }
  // Rows of the wrapped lines are lines plus breaks: wrap on, step by step, only until the row is known.
  const Integer Count = GetSource()->GetStrCount();
  // FWrappedUpTo plus the breaks found so far is the last row known for certain. FWrapping stops
  // the loop, since wrapping may itself end up in this conversion.
  while (!FWrapping && FWrappedUpTo < Count - 1 && D.Y >= FWrappedUpTo + FWordWrapList.Count()) {
    SafeWordWrapLines(FWrappedUpTo, FWrappedUpTo + WrapStep);
  }
  const Integer I = FWordWrapList.FindRow(D.Y);
  P.Y = D.Y - (I + 1);
  if (I >= 0 && FWordWrapList[I].Line == P.Y) {
    P.X = D.X + FWordWrapList[I].Column;
  }
}

// Converts display column 0, so the text column that comes back is the row's first one. Without
// wrap this is 0 and the line equals the row.
Integer TCustomVUVudi::GetRealLineIndex(Integer Row, Integer& RowStart) {
  TPoint P;
  GetRealPosition({0, Row}, P);
  RowStart = P.X;
  return P.Y;
}

// On the last row of a line one extra place is counted for the caret behind the text, unless Flag
// is set. A row followed by another row of the same line has no such place, as that column already
// belongs to the next row. Without wrap Flag has no effect.
Integer TCustomVUVudi::GetWBStringLength(Integer Line, Integer Row, bool Flag) {
  const Integer Len = static_cast<Integer>(GetSource()->GetDisplay(Line).size());
  if (!FWordWrap) {
    return Len + 1;
  }
  Integer RowStart = 0;
  GetRealLineIndex(Row, RowStart);
  bool Exact = false;
  const Integer I = FWordWrapList.FindNear(RowStart, Line, Exact);
  const Integer Next = I + 1;
  if (Next < FWordWrapList.Count() && FWordWrapList[Next].Line == Line) {
    return FWordWrapList[Next].Column - RowStart;
  }
  return Len - RowStart + (Flag ? 0 : 1);
}

// Breaks on the first line at or before FromColumn are taken off again. With breaks at 10 and 20
// there and FromColumn 10, only the one at 20 counts for that line.
Integer TCustomVUVudi::GetWordBreakCount(Integer FirstLine, Integer FromColumn, Integer LastLine) {
  Integer N = FWordWrapList.CountInLines(FirstLine, LastLine);
  const Integer A = FWordWrapList.LowerBound(0, FirstLine);
  for (Integer I = A; I < FWordWrapList.Count() && FWordWrapList[I].Line == FirstLine; ++I) {
    if (FWordWrapList[I].Column <= FromColumn) {
      --N;
    }
  }
  return N;
}

// Gives the index of the last display row, not a number of rows: 5 lines with 2 breaks give 6, and
// an empty text gives -1 unless lines are hidden. Only breaks found so far are included, so the
// value can grow as lazy wrapping goes on.
Integer TCustomVUVudi::GetRealStrCount() {
  Integer N = GetSource()->GetStrCount() - 1;
  if (FWordWrap) {
    N += FWordWrapList.Count();
  }
  if (HideLines()) {
    N = GetSource()->RealToVisibleIndex(std::max<Integer>(N, 0));
  }
  return N;
}

Integer TCustomVUVudi::GetRealStrCountEx() { return GetRealStrCount() + (DrawEof() ? 1 : 0); }

// Takes block selection away while Switch holds and puts the user's choice back afterwards: bkBoth
// becomes bkStreamSel and bkBlockSel becomes bkNone.
void TCustomVUVudi::CheckBlockOptions(bool Switch) {
  TCustomMemoSource* S = GetSource();
  if (Switch) {
    // Saved only on the first switch. A second call would otherwise save the reduced option and
    // lose the original.
    if (!FBlockOptionSwitched) {
      FSavedBlockOption = S->BlockOption();
    }
    TBlockOption B = FSavedBlockOption;
    if (B == bkBoth) {
      B = bkStreamSel;
    } else if (B == bkBlockSel) {
      B = bkNone;
    }
    S->SetBlockOption(B);
    FBlockOptionSwitched = true;
  } else if (FBlockOptionSwitched) {
    FBlockOptionSwitched = false;
    S->SetBlockOption(FSavedBlockOption);
  }
}

void TCustomVUVudi::SetWordWrap(bool Value) {
  if (Value == FWordWrap) {
    return;
  }
  // Set before RewrapAll, because WordWrapLines reads it to decide between finding breaks and
  // clearing the lists.
  FWordWrap = Value;
  RewrapAll();
  if (!Value && !FUseMonoFont) {
    GetSource()->ParserChanged();
  }
  CheckBlockOptions(Value || (!FUseMonoFont && !FMonoSpaced));
  if (Value) {
    // Wrapped rows fit the width, so the view returns to the first column.
    FWinChar = 0;
  } else {
    WordWrapUpdated();
  }
  Invalidate();
  UpdateMaxLine(false);
}

// Adds one string for each display row; an empty line still adds one empty string. Joined
// together, the rows of a line give its displayed text unchanged.
void TCustomVUVudi::GetWrapLines(TStrings* Strings) {
  Strings->BeginUpdate();
  Strings->Clear();
  TCustomMemoSource* S = GetSource();
  for (Integer L = 0; L < S->GetStrCount(); ++L) {
    const std::string T = S->GetDisplay(L);
    if (!FWordWrap) {
      Strings->Add(T);
      continue;
    }
    // Breaks of lines further down may not have been found yet; without this such a line would
    // come out as a single row.
    CheckLastWrappedLine(L);
    Integer Start = 0;
    const Integer A = FWordWrapList.LowerBound(0, L);
    for (Integer I = A; I < FWordWrapList.Count() && FWordWrapList[I].Line == L; ++I) {
      Strings->Add(
          T.substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(FWordWrapList[I].Column - Start)));
      Start = FWordWrapList[I].Column;
    }
    // The start is limited to the text's length because substr throws when it begins beyond the
    // end.
    Strings->Add(T.substr(std::min<std::size_t>(static_cast<std::size_t>(Start), T.size())));
  }
  Strings->EndUpdate();
}

void TCustomVUVudi::GetBlockWrapLines(TStrings* Strings) {
  TCustomMemoSource* S = GetSource();
  if (!FWordWrap || S->SelectionType() != stStreamSel) {
    Strings->Assign(S->SelectionStrings());
    return;
  }
  Strings->BeginUpdate();
  Strings->Clear();
  const TRect R = S->GetSelectionRect();
  for (Integer L = std::max<Integer>(R.Top, 0); L <= R.Bottom && L < S->GetStrCount(); ++L) {
    const std::string T = S->GetDisplay(L);
    const auto Len = static_cast<Integer>(T.size());
    // Only the first and last selected lines are cut. The clamps cover a selection that reaches
    // beyond the end of a line.
    const Integer From = L == R.Top ? std::clamp<Integer>(R.Left, 0, Len) : 0;
    const Integer To = L == R.Bottom ? std::clamp<Integer>(R.Right, From, Len) : Len;
    CheckLastWrappedLine(L);
    // The rows of the line are cut at its wrap columns; each row keeps what of it lies in [From, To).
    std::vector<Integer> Cuts{0};
    for (Integer I = FWordWrapList.LowerBound(0, L); I < FWordWrapList.Count() && FWordWrapList[I].Line == L; ++I) {
      Cuts.push_back(FWordWrapList[I].Column);
    }
    Cuts.push_back(Len);
    bool Added = false;
    // With cuts 0, 10, 20, 25 and a selection from 5 to 15, the rows give 5 to 10 and 10 to 15,
    // and the third gives nothing.
    for (std::size_t I = 0; I + 1 < Cuts.size(); ++I) {
      const Integer A = std::max(Cuts[I], From);
      const Integer B = std::min(Cuts[I + 1], To);
      if (A < B) {
        Strings->Add(T.substr(static_cast<std::size_t>(A), static_cast<std::size_t>(B - A)));
        Added = true;
      }
    }
    if (!Added) {
      // A line that contributes no characters, such as an empty one, still gets its entry, so line
      // ends within the selection are kept.
      Strings->Add(std::string());
    }
  }
  Strings->EndUpdate();
}

Integer TCustomVUVudi::RealToVisible(Integer Line) {
  return HideLines() ? GetSource()->RealToVisibleIndex(Line) : Line;
}

Integer TCustomVUVudi::VisibleToReal(Integer Row) { return HideLines() ? GetSource()->VisibleToRealIndex(Row) : Row; }

// --- conversion ---------------------------------------------------------------------------------------------------

Integer TCustomVUVudi::VisibleRows() {
  if (FUseMonoFont) {
    return std::max<Integer>(ClientHeight() / GetAveLineHeight(), 1);
  }
  // Rows that fit whole from the top row down.
  Integer Top = 0;
  const Integer Row = PixelToRow(ClientHeight(), Top);
  // At least one row, even in a window lower than a single line.
  return std::max<Integer>(Row - FWinLine, 1);
}

// ColorS holds one style byte for each character. It stays empty when neither syntax nor links are
// painted, and readers take missing bytes as style 0. A line outside the text leaves both strings
// empty.
void TCustomVUVudi::GetStrData(Integer Line, std::string& S, std::string& ColorS) {
  TCustomMemoSource* Src = GetSource();
  S.clear();
  ColorS.clear();
  if (Line < 0 || Line >= Src->GetStrCount()) {
    return;
  }
  S = Src->GetDisplay(Line);
  if (NeedSyntaxPaint() || Src->HighlightUrls()) {
    ColorS = Src->GetColorData(Line);
  }
}

namespace {
// Width of the first N characters of a row in proportional mode, each run in its style's font.
Integer MeasureRow(TCustomVUVudi* M, const std::string& S, const std::string& C, Integer From, Integer N) {
  Integer W = 0;
  Integer I = From;
  const Integer End = std::min<Integer>(From + N, static_cast<Integer>(S.size()));
  while (I < End) {
    // The cast to Byte keeps styles above 127 from turning negative where char is signed.
    const Integer Style = I < static_cast<Integer>(C.size()) ? static_cast<Byte>(C[static_cast<std::size_t>(I)]) : 0;
    Integer J = I + 1;
    while (J < End &&
           (J < static_cast<Integer>(C.size()) ? static_cast<Byte>(C[static_cast<std::size_t>(J)]) : 0) == Style) {
      ++J;
    }
    // Measures a run of equal style in one call, since looking up a font for each character would
    // cost more.
    W += TreeFonts::GetWidth(M->GetFontFromTextStyle(Style)->Handle(), S.data() + I, J - I);
    I = J;
  }
  return W;
}
}  // namespace

// Gives 0 without a window handle, which is why callers that divide by the result raise it to 1
// first.
Integer TCustomVUVudi::CalcSpacesSize(Integer Count, const TPoint&) {
  if (Count == 0 || !HandleAllocated()) {
    return 0;
  }
  const Integer W = TreeFonts::GetWidth(FFont->Handle(), " ", 1) * Count;
  return W == 0 ? 1 : W;
}

Integer TCustomVUVudi::TextToPixelLine(const TPoint& P) {
  TPoint D;
  GetWBPosition(P, D);
  return RowTop(RealToVisible(D.Y));
}

Integer TCustomVUVudi::TextToPixelChar(const TPoint& P) {
  Integer RowStart = 0;
  TPoint D;
  GetWBPositionEx(P, D, RowStart);
  // The view is scrolled by whole average character widths in proportional mode too, so this
  // offset must match the one in PixelToTextChar.
  const Integer Origin = GetPaintX() - FWinChar * GetAveCharWidth();
  if (FUseMonoFont) {
    return Origin + D.X * GetAveCharWidth();
  }
  std::string S, C;
  GetStrData(P.Y, S, C);
  const Integer Len = static_cast<Integer>(S.size());
  Integer W;
  if (D.X <= 0) {
    W = CalcSpacesSize(1, P) * D.X;
  } else {
    // Columns past the end of the text count as blanks: a row starting at 10 in a text of 25 with
    // D.X = 20 measures 15 characters and adds 5 blanks.
    const Integer InRow = std::min(D.X, std::max<Integer>(Len - RowStart, 0));
    W = MeasureRow(this, S, C, RowStart, InRow);
    if (D.X > InRow) {
      W += CalcSpacesSize(D.X - InRow, P);
    }
  }
  return Origin + W;
}

// With breaks at 10 and 20 in a line of 25 characters, Pos = 13 selects the row from 10 to 20, so
// the width covers 10 characters and Pos comes back as 21.
Integer TCustomVUVudi::GetWrappedLineWidth(Integer Line, Integer& Pos, bool) {
  // The pixel width of the row of Line holding column Pos - 1; Pos becomes that row's break column + 1.
  CheckLastWrappedLine(Line);
  // The monospaced width needs only the length: the line is neither coloured nor copied with its colours.
  std::string S, C;
  if (FUseMonoFont) {
    S = GetSource()->GetDisplay(Line);
  } else {
    GetStrData(Line, S, C);
  }
  bool Exact = false;
  const Integer I = FWordWrapList.FindNear(std::max<Integer>(Pos - 1, 0), Line, Exact);
  Integer Start = 0;
  if (I >= 0 && FWordWrapList[I].Line == Line) {
    Start = FWordWrapList[I].Column;
  }
  Integer End = static_cast<Integer>(S.size());
  if (I + 1 < FWordWrapList.Count() && FWordWrapList[I + 1].Line == Line) {
    End = FWordWrapList[I + 1].Column;
  }
  Pos = End + 1;
  if (FUseMonoFont) {
    return (End - Start) * GetAveCharWidth();
  }
  return MeasureRow(this, S, C, Start, End - Start);
}

// Pos is the 1-based column where the row starts. Clamp keeps the answer within a wrapped row;
// without it a position past the text yields columns beyond the end, counted in blanks.
Integer TCustomVUVudi::PixelToTextChar(Integer Line, Integer Pos, bool Clamp, Integer X) {
  Pos = std::max<Integer>(Pos, 1);
  const Integer W = GetAveCharWidth();
  // Monospaced mode adds FWinChar later as columns, while proportional mode must measure from the
  // row's true start and so adds the scroll in pixels now.
  const Integer Xp = X - GetPaintX() + (FUseMonoFont ? 0 : FWinChar * W);
  Integer Col;
  bool RoundedUp = false;
  if (FUseMonoFont) {
    // Rounds down for negative offsets as well, where plain division would round towards zero:
    // with W = 8, an offset of -3 gives -1, not 0.
    Col = (Xp >= 0 ? Xp / W : -((-Xp + W - 1) / W)) + FWinChar;
    const Integer Rem = Xp - (Col - FWinChar) * W;
    // Goes to the nearer edge of the character, so a click on its right half lands behind it. From
    // the wrap margin on there is no rounding up.
    if (X < GetWrapMargin() && 2 * Rem > W) {
      ++Col;
      RoundedUp = true;
    }
    if (FWordWrap && Clamp) {
      Integer P2 = Pos;
      const Integer RowW = GetWrappedLineWidth(Line, P2, true);
      const Integer RowEnd = P2 - 1;
      const bool LastRowOfLine = RowEnd >= static_cast<Integer>(GetSource()->GetDisplay(Line).size());
      if (RowW <= Xp || (RoundedUp && Xp >= RowW - W / 2)) {
        // On an inner row the answer stops one short, because column RowEnd already belongs to the
        // next row and the caret would appear there.
        return LastRowOfLine ? RowEnd : RowEnd - 1;
      }
      // Col has been counted from the row's start so far and now becomes a column of the whole
      // line.
      Col += Pos - 1;
    }
    return Col;
  }
  // Proportional: walk the row's characters.
  if (Xp < 0) {
    const Integer B = std::max<Integer>(CalcSpacesSize(1, {0, Line}), 1);
    return -((-Xp + B - 1) / B);
  }
  std::string S, C;
  GetStrData(Line, S, C);
  Integer RowEnd = static_cast<Integer>(S.size());
  if (FWordWrap) {
    Integer P2 = Pos;
    const Integer RowW = GetWrappedLineWidth(Line, P2, true);
    RowEnd = P2 - 1;
    const bool LastRowOfLine = RowEnd >= static_cast<Integer>(S.size());
    if (Xp >= RowW && Clamp) {
      return LastRowOfLine ? RowEnd : RowEnd - 1;
    }
  }
  const bool Truncate = X >= GetWrapMargin();
  Integer Acc = 0;
  Integer I = Pos - 1;
  for (; I < RowEnd; ++I) {
    const Integer Style = I < static_cast<Integer>(C.size()) ? static_cast<Byte>(C[static_cast<std::size_t>(I)]) : 0;
    // Each character is measured in the font of its own style, as widths differ between styles as
    // well as between characters.
    const Integer Cw = TreeFonts::GetWidth(GetFontFromTextStyle(Style)->Handle(), S.data() + I, 1);
    if (Acc + Cw > Xp) {
      if (!Truncate && 2 * (Xp - Acc) > Cw) {
        ++I;
      }
      return I;
    }
    Acc += Cw;
  }
  if (FWordWrap && RowEnd < static_cast<Integer>(S.size())) {
    return RowEnd - 1;
  }
  const Integer B = std::max<Integer>(CalcSpacesSize(1, {0, Line}), 1);
  const Integer Rest = Xp - Acc;
  // Past the text the remainder is counted in blanks, rounded to the nearest: with B = 5 and 8
  // pixels left, (16 + 5) / 10 gives 2, while truncation gives 1.
  return I + (Truncate ? Rest / B : (2 * Rest + B) / (2 * B));
}

void TCustomVUVudi::MouseToTextPoint(Integer X, Integer Y, TPoint& P, bool Clamp) {
  Integer Top = 0;
  Integer Row = PixelToRow(Y, Top);
  if (Clamp && !GetSource()->Options().Contains(soBeyondFileEnd)) {
    // GetRealStrCount is the index of the last row, so it can serve as the limit directly.
    Row = std::min(Row, GetRealStrCount());
  }
  Row = std::max<Integer>(Row, 0);
  Integer RowStart = 0;
  Integer Line = Row;
  if (FWordWrap) {
    Line = GetRealLineIndex(Row, RowStart);
  }
  // Wrapping is undone first and hidden lines second, the reverse of the way from text to screen.
  Line = VisibleToReal(Line);
  P.Y = Line;
  P.X = PixelToTextChar(Line, RowStart + 1, Clamp || FWordWrap, X);
}

void TCustomVUVudi::ConvertMousePosEx(Integer X, Integer Y, TPoint& P, bool Clamp) {
  if (FWordWrap) {
    // A click to the right of the margin counts as one at the margin and so stays on the row it
    // hit.
    X = std::min(X, GetWrapMargin());
  }
  MouseToTextPoint(X, Y, P, Clamp);
}

bool TCustomVUVudi::IsPointVisible(const TPoint& P) {
  TPoint D;
  GetWBPosition(P, D);
  const Integer Row = RealToVisible(D.Y);
  // The upper bound is inclusive, so the row after the last whole one, which may show in part,
  // counts as visible. Only the vertical place is tested.
  return Row >= FWinLine && Row <= FWinLine + VisibleRows();
}

void TCustomVUVudi::CenterScreenOnLine() {
  RecalculatePosition();
  TPoint D;
  GetWBPosition(GetCaretPoint(), D);
  // Half a view above the caret's row. Targets near the top of the text go straight to row 0.
  const Integer Target = RealToVisible(D.Y) - VisibleRows() / 2;
  if (Target < 1) {
    SetWinLine(0);
  } else {
    ScrollScreenVert(Target - FWinLine);
  }
}

void TCustomVUVudi::CenterScreenOnLineEx() {
  if (IsPointVisible(GetCaretPoint())) {
    RecalculatePosition();
  } else {
    CenterScreenOnLine();
  }
}

// --- scrolling ----------------------------------------------------------------------------------------------------

void TCustomVUVudi::ScrollScreenVert(Integer Delta) {
  // Delta counts display rows. It is limited so that the top row stays at 0 or below, and, unless
  // soBeyondFileEnd is set, at the last row at most: from row 95 with last row 100, a Delta of 20
  // becomes 5.
  if (Delta < 0) {
    Delta = std::max(Delta, -FWinLine);
  }
  if (!GetSource()->Options().Contains(soBeyondFileEnd)) {
    const Integer Last = std::max<Integer>(GetRealStrCount(), 0);
    if (FWinLine + Delta > Last) {
      Delta = std::max<Integer>(0, Last - FWinLine);
    }
  }
  if (Delta == 0) {
    return;
  }
  FWinLine += Delta;
  if (FWordWrap) {
    TPoint P;
    // The result is not used; the call makes lazy wrapping reach the bottom of the new view before
    // it is painted.
    GetRealPosition({0, FWinLine + VisibleRows()}, P);
  }
  if (HandleAllocated()) {
    Integer Dy = -Delta * GetAveLineHeight();
    if (!FUseMonoFont && std::abs(Delta) <= VisibleRows() + 1) {
      Dy = RowTop(FWinLine - Delta);  // where the old top row sits now: the heights of the rows passed
    }
    // While part of the old picture stays in view it is moved, and only the uncovered strip needs
    // painting. A longer way repaints everything.
    if (std::abs(Dy) < ClientHeight()) {
      ScrollWindow(Handle(), 0, Dy, nullptr, nullptr);
      FWindowScrolled = true;
    } else {
      Invalidate();
    }
    // A new top row can bring longer line numbers. The text then starts further right and the
    // moved pixels are of no use.
    if (HasOption(moLineNumbers) && UpdateLineNumbersWidth()) {
      Invalidate();
    }
  }
  UpdateCaret();
  UpdateScrollPos();
  DoMemoScroll(ssVertical, Delta);
}

// Limited on the left only; Delta counts columns of average width.
void TCustomVUVudi::ScrollScreenHorz(Integer Delta) {
  if (Delta < 0) {
    Delta = std::max(Delta, -FWinChar);
  }
  if (Delta == 0) {
    return;
  }
  FWinChar += Delta;
  if (HandleAllocated()) {
    const Integer Dx = -Delta * GetAveCharWidth();
    // Used both as the area to move and as its clip, so the gutter and the line numbers stay in
    // place.
    const TRect R{GetPaintX(), 0, ClientWidth(), ClientHeight()};
    if (std::abs(Dx) < R.Width()) {
      ScrollWindow(Handle(), Dx, 0, &R, &R);
      FWindowScrolled = true;
    } else {
      Invalidate();
    }
  }
  UpdateCaret();
  UpdateScrollPos();
  DoMemoScroll(ssHorizontal, Delta);
}

void TCustomVUVudi::ScrollPageUp() { ScrollScreenVert(-(ClientHeight() / GetAveLineHeight())); }
void TCustomVUVudi::ScrollPageDown() { ScrollScreenVert(ClientHeight() / GetAveLineHeight()); }
// The difference is negative while the text area has any width, which makes it a move to the left.
void TCustomVUVudi::ScrollPageLeft() { ScrollScreenHorz((GetPaintX() - ClientWidth()) / GetAveCharWidth()); }
void TCustomVUVudi::ScrollPageRight() { ScrollScreenHorz((ClientWidth() - GetPaintX()) / GetAveCharWidth()); }

void TCustomVUVudi::DoMemoScroll(TScrollStyle ScrollStyle, Integer Delta) {
  if (OnMemoScroll) {
    OnMemoScroll(this, ScrollStyle, Delta);
  }
}

void TCustomVUVudi::ModifyScrollBar(Integer ScrollBar, Integer ScrollCode, Integer Pos) {
  if (Visible() && CanFocus() && TabStop && !ComponentState().Contains(csDesigning) && !Focused()) {
    SetFocus();
  }
  const bool Vert = ScrollBar == 1;
  if (ScrollCode == SB_THUMBTRACK) {
    // Without moThumbTracking the view waits until the thumb is released; with it each drag step
    // is handled like a release.
    if (!HasOption(moThumbTracking)) {
      return;
    }
    ScrollCode = SB_THUMBPOSITION;
  }
  switch (ScrollCode) {
    case SB_LINEUP: Vert ? ScrollUp() : ScrollLeft(); break;
    case SB_LINEDOWN: Vert ? ScrollDown() : ScrollRight(); break;
    case SB_PAGEUP: Vert ? ScrollPageUp() : ScrollPageLeft(); break;
    case SB_PAGEDOWN: Vert ? ScrollPageDown() : ScrollPageRight(); break;
    case SB_THUMBPOSITION:
      if (Vert) {
        ScrollScreenVert(Pos - FWinLine);
      } else if (CharScrollSize()) {
        ScrollScreenHorz(Pos - FWinChar);
      } else {
        // The bar counts pixels in this mode, as set in UpdateScrollPos, so the position is turned
        // into columns first.
        ScrollScreenHorz(Pos / GetAveCharWidth() - FWinChar);
      }
      break;
    case SB_TOP:
      if (Vert) {
        GetSource()->JumpToFileBegin();
      } else {
        ScrollScreenHorz(-GetSource()->GetCurChar());
      }
      break;
    case SB_BOTTOM:
      if (Vert) {
        GetSource()->JumpToFileEnd();
      } else {
        ScrollScreenHorz(FHorzMaxPos - GetSource()->GetCurChar());
      }
      break;
    default: break;
  }
}

// Shows the line number that the thumb has reached and removes the hint when scrolling ends.
void TCustomVUVudi::VerticalScroll(Integer ScrollCode) {
  if (!HasOption(moShowScrollHint) || (ScrollCode != SB_THUMBTRACK && ScrollCode != SB_ENDSCROLL)) {
    return;
  }
  Integer Top = FWinLine;
  // The view does not follow the thumb in this case, so FWinLine is still the old row and the
  // place must come from the bar itself.
  if (!HasOption(moThumbTracking) && HandleAllocated()) {
    SCROLLINFO Si;
    Si.fMask = SIF_TRACKPOS;
    GetScrollInfo(Handle(), SB_VERT, &Si);
    Top = Si.nTrackPos;
  }
  Integer Start = 0;
  Top = VisibleToReal(FWordWrap ? GetRealLineIndex(Top, Start) : Top);
  bool Show = true;
  std::string Hint = "Line " + std::to_string(Top + 1);
  if (OnVerticalScroll) {
    OnVerticalScroll(this, Top, ScrollCode == SB_ENDSCROLL, Show, Hint);
  }
  // Cleared when scrolling ends or the handler declines, so it holds text only during a drag.
  FLastScrollHint = Show && ScrollCode != SB_ENDSCROLL ? Hint : std::string();
  if (!Show) {
    return;
  }
  if (ScrollCode == SB_ENDSCROLL) {
    HidePopupHint();
    return;
  }
  if (Hint.empty() || !HandleAllocated()) {
    return;
  }
  // Right-aligned with the client area, at the mouse's height but never outside the client area.
  const TPoint TopLeft = ClientToScreen({0, 0});
  const TPoint BottomRight = ClientToScreen({ClientWidth(), ClientHeight()});
  TPoint Mouse{};
  GetCursorPos(&Mouse);
  const TPoint Size = FPopupHint->GetSize(Hint);
  // The inner max keeps the upper limit from falling below the lower one, for which clamp is
  // undefined.
  const Integer Y = std::clamp<Integer>(Mouse.Y, TopLeft.Y, std::max(TopLeft.Y, BottomRight.Y));
  ShowPopupHint(Hint, {BottomRight.X - Size.X, Y}, false);
}

// Answers whether the horizontal bar counts columns (true) or pixels (false). The conditions must
// agree with the ranges chosen in UpdateScrollSize, or position and range would be in different
// units.
bool TCustomVUVudi::CharScrollSize() {
  if (FWordWrap && FHideScrollBars && ClientWidth() < GetWrapMargin()) {
    return false;
  }
  if (FHideScrollBars && !FUseMonoFont && GetSource()->MaxLineLength != 0) {
    return false;
  }
  return true;
}

void TCustomVUVudi::UpdateScrollSize() {
  if (!HandleAllocated() || !FReady) {
    return;
  }
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
    Integer Page;
    Integer Max = FHorzMaxPos;
    if (FHideScrollBars && !FUseMonoFont && GetSource()->MaxLineLength != 0) {
      Page = ClientWidth() - GetPaintX();
    } else {
      Page = std::max<Integer>(GetMaxCaretChar() + 1, 1);
    }
    if (FHideScrollBars) {
      if (FWordWrap) {
        if (ClientWidth() < GetWrapMargin()) {
          Max = GetWrapMargin();
          Page = ClientWidth();
        } else {
          // A page of -1 marks that everything fits and no bar is wanted.
          Page = -1;
          Max = 0;
        }
      } else {
        Max = GetSource()->MaxLineLength;
        if (Max < Page) {
          Page = -1;
        }
      }
    }
    SCROLLINFO Si;
    Si.fMask = SIF_RANGE | SIF_PAGE;
    Si.nMin = 0;
    // Range 0 to 0 with page 1 leaves nothing to scroll, and Windows hides a bar whose page covers
    // its whole range.
    Si.nMax = Page < 0 ? 0 : Max;
    Si.nPage = Page < 0 ? 1 : static_cast<UINT>(Page);
    SetScrollInfo(Handle(), SB_HORZ, &Si, TRUE);
  }
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
    // Showing or hiding the vertical bar changes the width left for text, so it is kept for
    // comparison and wrapped text is broken again if it differs.
    const Integer OldWidth = TextWidthForBounds();
    Integer Page = RealToVisible(GetMaxCaretLine()) + 1;
    Integer Max = GetRealStrCountEx();
    if (FHideScrollBars) {
      if (Max < Page) {
        Page = -1;
      } else {
        Max = std::max(Max, Page);
      }
    }
    SCROLLINFO Si;
    Si.fMask = SIF_RANGE | SIF_PAGE;
    Si.nMin = 0;
    Si.nMax = Page < 0 ? 0 : Max;
    Si.nPage = Page < 0 ? 1 : static_cast<UINT>(Page);
    SetScrollInfo(Handle(), SB_VERT, &Si, TRUE);
    if (FWordWrap && TextWidthForBounds() != OldWidth) {
      RewrapAll();
    }
  }
}

void TCustomVUVudi::UpdateScrollPos() {
  if (!HandleAllocated() || !FReady) {
    return;
  }
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
    const Integer P = CharScrollSize() ? FWinChar : FWinChar * GetAveCharWidth();
    // Sets the position only if it differs, which spares the bar a needless redraw.
    if (GetScrollPos(Handle(), SB_HORZ) != P) {
      SetScrollPos(Handle(), SB_HORZ, P, TRUE);
    }
  }
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
    if (GetScrollPos(Handle(), SB_VERT) != FWinLine) {
      SetScrollPos(Handle(), SB_VERT, FWinLine, TRUE);
    }
  }
}

void TCustomVUVudi::UpdateMaxLine(bool Force) {
  if (!FReady || ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) {
    return;
  }
  TCustomMemoSource* S = GetSource();
  if (Force || S->MaxLineIndex < 0) {
    // Finding the longest line is costly, so it happens only where a horizontal bar that may hide
    // depends on it. Without Force it happens only when MaxLineIndex is negative.
    const bool Track = FHideScrollBars && !FWordWrap && (FScrollBars == ssHorizontal || FScrollBars == ssBoth);
    if (Track) {
      S->UpdateMaxLine(true);
      S->ReCalculateMaxLine();
    }
  }
  UpdateScrollSize();
  UpdateScrollPos();
}

// --- caret and view -----------------------------------------------------------------------------------------------

Integer TCustomVUVudi::GetCaretWidth() {
  if (HasOption(moOverwriteCaret) && TCustomMemoSource::GetOverwrite()) {
    return GetAveCharWidth();
  }
  return FThinCaretWidth;
}

void TCustomVUVudi::GetCaretSize(TSize& Size) {
  // Zero tells UpdateCaret that no shift to the baseline is needed; the hidden and the monospaced
  // caret leave it so.
  FCaretBaseLine = 0;
  if (FHideCaret) {
    Size = {1, 1};
    return;
  }
  if (FUseMonoFont) {
    Size = {GetCaretWidth(), GetAveLineHeight()};
    return;
  }
  // The size of the character under the caret, in its own font; an empty line gives a blank of the line.
  TPoint R;
  GetRealPoint(GetCaretPoint(), R);
  std::string S, C;
  GetStrData(R.Y, S, C);
  Integer W;
  Integer H;
  if (S.empty()) {
    W = CalcSpacesSize(1, R);
    H = GetRealLineHeight(R.Y);
    FCaretBaseLine = GetBaseLine(R.Y);
  } else {
    // Behind the end of the text the last character sets the size.
    const Integer Col = std::clamp<Integer>(R.X, 0, static_cast<Integer>(S.size()) - 1);
    TSize One{};
    CalcStringSize(S, C, One, FCaretBaseLine, 1, Col);
    W = One.cx;
    H = One.cy > 0 ? One.cy : GetRealLineHeight(R.Y);
  }
  Size = {HasOption(moOverwriteCaret) && TCustomMemoSource::GetOverwrite() ? W : FThinCaretWidth, H};
}

void TCustomVUVudi::CreateCaret() {
  if (FCaretWidth == 0 || FCaretHeight == 0) {
    TSize S;
    GetCaretSize(S);
    FCaretWidth = S.cx;
    FCaretHeight = S.cy;
  }
  if (HandleAllocated()) {
    ::CreateCaret(Handle(), 0, FCaretWidth, FCaretHeight);
    ::ShowCaret(Handle());
    FCaretCreated = true;
  }
}

// Answers true only when the caret was rebuilt, in which case it has been placed as well. Callers
// therefore call UpdateCaret only on false.
bool TCustomVUVudi::UpdateCaretMode() {
  if (!HandleAllocated() || ComponentState().Contains(csDesigning) || !Enabled() || !Focused()) {
    return false;
  }
  const Integer OldBaseLine = FCaretBaseLine;
  TSize S;
  GetCaretSize(S);
  if (S.cx == FCaretWidth && S.cy == FCaretHeight && FCaretBaseLine == OldBaseLine) {
    return false;
  }
  FCaretWidth = S.cx;
  FCaretHeight = S.cy;
  if (FCaretCreated) {
    ::HideCaret(Handle());
  }
  UpdateCaret();
  CreateCaret();
  UpdateCaret();
  return true;
}

void TCustomVUVudi::UpdateCaret() {
  if (!FReady) {
    return;
  }
  TPoint P{-5, -5};
  if (!FHideCaret) {
    TPoint R;
    GetRealPoint(GetCaretPoint(), R);
    P = TextToPixelPoint(R);
    if (P.X < GetPaintX() || P.Y < 0) {
      // A caret left of the text or above the view goes outside the window, so that it does not
      // blink over the gutter.
      P = {-GetAveCharWidth() - 10, -10};
    } else if (FCaretBaseLine != 0) {
      // A smaller character than the row's tallest: the caret stands on the row's baseline.
      P.Y += GetBaseLine(R.Y) - FCaretBaseLine;
    }
  }
  // Kept even without the focus, while the system caret is moved only when this control owns it.
  FCaretPixel = P;
  if (HandleAllocated() && Focused() && FCaretCreated) {
    ::SetCaretPos(P.X, P.Y);
  }
}

void TCustomVUVudi::GetRealPoint(const TPoint& P, TPoint& R) { R = P; }

// Returns the caret to the display position recorded in FLastCaretDisplay if the source's caret
// now stands elsewhere. A negative X means that no position has been kept.
void TCustomVUVudi::CheckRealPosition() {
  TPoint P;
  GetRealPosition(FLastCaretDisplay, P);
  if (FLastCaretDisplay.X >= 0 && P != GetCaretPoint()) {
    GetSource()->JumpTo(P.X, P.Y);
  }
}

void TCustomVUVudi::EnsurePointVisible(const TPoint& P) {
  TPoint D;
  GetWBPosition(P, D);
  const Integer Row = RealToVisible(D.Y);
  if (Row < FWinLine) {
    FWinLine = Row;
  } else {
    // Rows of different heights: the number that fits changes with the top row, so settle it in a few steps.
    for (Integer Step = 0; Step < (FUseMonoFont ? 1 : 10); ++Step) {
      const Integer N = FUseMonoFont ? RealToVisible(GetMaxCaretLine()) : GetMaxCaretLine();
      if (Row <= FWinLine + N) {
        break;
      }
      // Brings the row to the bottom of the view, the shortest move that shows it.
      FWinLine = Row - N;
    }
  }
  if (!FWordWrap) {
    const Integer W = GetAveCharWidth();
    const Integer X = TextToPixelChar(P);
    if (X < GetPaintX()) {
      // Rounds up to whole columns: text starting at 40, X at 17 and W of 8 give 30 / 8 = 3
      // columns, which puts the caret at 41.
      FWinChar -= (GetPaintX() + W - X - 1) / W;
    } else if (X > ClientWidth() - W && HandleAllocated()) {
      // With X at 650, a client width of 640 and W of 8 this gives 18 / 8 + 1 = 3 columns, so the
      // caret lands at 626 with room for its character.
      FWinChar += (X - ClientWidth() + W) / W + 1;
    }
    FWinChar = std::max<Integer>(FWinChar, 0);
  }
  if (!UpdateCaretMode()) {
    UpdateCaret();
  }
}

void TCustomVUVudi::RecalculatePosition() {
  TPoint D;
  GetWBPosition(GetCaretPoint(), D);
  // The highlight covers a line, so both the line left and the line entered need painting.
  // FLastCaretDisplay still holds the old row here and must be overwritten only afterwards.
  if (FLineHighlight->Visible() && D.Y != FLastCaretDisplay.Y && HandleAllocated()) {
    TPoint Old;
    GetRealPosition({0, std::max<Integer>(FLastCaretDisplay.Y, 0)}, Old);
    InvalidateLines(Old.Y, Old.Y);
    InvalidateLines(GetCaretPoint().Y, GetCaretPoint().Y);
  }
  FLastCaretDisplay = D;
  EnsureCaretVisible();
}

Integer TCustomVUVudi::GetMaxCaretCharEx(bool Flag) {
  const Integer W = GetAveCharWidth();
  if (FUseMonoFont || (Flag && GetSource()->MaxLineLength == 0)) {
    return (ClientWidth() - W - GetPaintX()) / W;
  }
  // Proportional: the columns of the caret line between the text's left edge and the client's right edge.
  const Integer Line = GetCaretPoint().Y;
  // Measured on the caret's line, so the result varies from line to line with the characters in
  // view.
  return PixelToTextChar(Line, 1, false, ClientWidth()) - PixelToTextChar(Line, 1, false, GetPaintX()) - 1;
}

// Gives the last whole row counted from the top row, not a number of rows: a height of 100 with
// lines of 16 holds 6 rows and gives 5.
Integer TCustomVUVudi::GetMaxCaretLineEx(Integer Height) {
  if (FUseMonoFont) {
    return std::max<Integer>(0, Height / GetAveLineHeight() - 1);
  }
  Integer Top = 0;
  return std::max<Integer>(0, PixelToRow(Height, Top) - FWinLine - 1);
}

// Rewrites a requested move, counted in display rows and columns, into the difference in lines and
// columns the source must apply. Both deltas are input and output.
void TCustomVUVudi::GetNavigation(TObject*, Integer& DeltaLine, Integer& DeltaChar) {
  TCustomMemoSource* S = GetSource();
  if (S->Jumping()) {
    FGoalValid = false;  // a jump goes where it was told
    return;
  }
  if (DeltaChar != 0) {
    FGoalValid = false;
  }
  const TPoint C = S->GetCaretPoint();
  const auto SkipHidden = [&] {
    if (HideLines() && DeltaLine != 0) {
      const Integer V = S->RealToVisibleIndex(C.Y) + DeltaLine;
      DeltaLine = S->VisibleToRealIndex(std::max<Integer>(V, 0)) - C.Y;
    }
  };
  // Row mode: moves count display rows, and vertical moves keep a pixel column (proportional fonts differ from
  // line to line; with soRetainColumn also monospaced text).
  const bool Vertical = DeltaChar == 0 && DeltaLine != 0;
  if (!FWordWrap && !(Vertical && (!FUseMonoFont || S->Options().Contains(soRetainColumn)))) {
    SkipHidden();
    return;
  }
  if (!FWordWrap) {
    SkipHidden();  // without wrap a display row is a line: hidden lines are stepped over
  }
  TPoint D;
  Integer RowStart = 0;
  GetWBPositionEx(C, D, RowStart);
  TPoint Target;
  if (Vertical) {
    // The goal is taken at the first of several vertical moves and kept, so passing through a
    // short line does not lose the original column. Sideways moves and jumps drop it.
    if (!FGoalValid) {
      FGoalX = TextToPixelChar(C);
      FGoalWinChar = FWinChar;
      FGoalValid = true;
    }
    const Integer Row = D.Y + DeltaLine;
    if (Row < 0) {
      // On the first row a move up does nothing; a longer move from further down ends at the start
      // of the text.
      if (D.Y == 0) {
        DeltaLine = 0;
        return;
      }
      Target = {0, 0};
    } else {
      Integer Start = 0;
      const Integer Line = GetRealLineIndex(Row, Start);
      if (Line >= S->GetStrCount()) {
        Target = {C.X, Line};
      } else {
        // The goal pixel is measured with the view's horizontal scroll of the first move.
        const Integer SavedWinChar = FWinChar;
        FWinChar = FGoalWinChar;
        Target = {PixelToTextChar(Line, Start + 1, true, FGoalX), Line};
        FWinChar = SavedWinChar;
      }
    }
  } else {
    TPoint P;
    // Sideways moves go through display coordinates too, so a step past a row's edge is turned
    // into a column of the same line.
    GetRealPosition({D.X + DeltaChar, D.Y + DeltaLine}, P);
    Target = P;
  }
  // Without soBeyondFileEnd a move below the text stops on the last line and keeps the column.
  if (!S->Options().Contains(soBeyondFileEnd) && Target.Y >= S->GetStrCount()) {
    Target = {C.X, std::max<Integer>(S->GetStrCount() - 1, 0)};
  }
  DeltaLine = Target.Y - C.Y;
  DeltaChar = Target.X - C.X;
}

void TCustomVUVudi::DoSetFocus() {
  TCustomMemoSource* S = GetSource();
  TakeActive(S);
  CurrentFindSource = S;
  // Runs before the caret is created, so that it appears at this view's own position.
  CheckRealPosition();
  UpdateHiddenSelection();
  CreateCaret();
  if (!UpdateCaretMode()) {
    UpdateCaret();
  }
  if (FLineHighlight->Visible()) {
    InvalidateLines(S->GetCurLine(), S->GetCurLine());
  }
  StateChanged(TMemoStates{msPositionChanged, msInsState, msCountChanged, msModifiedChanged, msObjNameChanged});
}

void TCustomVUVudi::DoKillFocus() {
  CancelDragging();
  UpdateHiddenSelection();
  // Windows has one caret for all windows of a thread, so it is given up when the focus goes.
  if (FCaretCreated) {
    ::HideCaret(Handle());
    ::DestroyCaret();
    FCaretCreated = false;
  }
  TCustomMemoSource* S = GetSource();
  if (FLineHighlight->Visible()) {
    InvalidateLines(S->GetCurLine(), S->GetCurLine());
  }
  HidePopupHint();
  TPoint D;
  GetWBPosition(S->GetCaretPoint(), D);
  // Kept for CheckRealPosition, which restores this place when the focus returns.
  FLastCaretDisplay = D;
  // Another control may have become active on the same source by now, and its handler must stay.
  if (S->ActiveMemo == this) {
    S->OnGetPosition = nullptr;
  }
}

void TCustomVUVudi::UpdateHiddenSelection() {
  if (FHideSelection && GetSource()->SelectionType() != stNotSelected) {
    Invalidate();
  }
}

}  // namespace Vuvudi
