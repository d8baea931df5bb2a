// Code editor control: the painter (text runs, selection, special symbols, margin, line highlight, bookmarks,
// collapse boxes) and the gutter (background, line numbers, images).
#include "codeeditor/Vuvudi.h"
#include "platform/graphics/Caret.h"
#include "platform/win/WinGdi.h"
#include "treeview/Fontman.h"

#include <algorithm>

namespace Vuvudi {

using namespace Dcstring;

// Paints a code editor's text area and gutter and turns ranges of changed lines into window
// invalidation. Paint walks the display rows from the top of the clip to its bottom and hands each
// row of text to PaintLine, which fills a TRowPaint and passes it through the row's phases:
// background, text runs, then marks and lines. The text runs move the record's X along, and the
// phases for the line's end read it, so they must come later. The gutter follows the text and
// walks the rows again for numbers and for images.
bool TCustomVUVudi::NeedSyntaxPaint() { return HasOption(moColorSyntax) && GetSource()->SyntaxParser() != nullptr; }

bool TCustomVUVudi::InFoundRect(Integer Column, Integer Line) {
  const TRect& R = GetSource()->FoundRect;
  // Right <= Left means empty just for a range of one line; over several lines it is a normal
  // range.
  if (R.Bottom <= R.Top || (R.Bottom == R.Top + 1 && R.Right <= R.Left)) {
    return false;
  }
  const bool AfterStart = Line > R.Top || (Line == R.Top && Column >= R.Left);
  const bool BeforeEnd = Line < R.Bottom - 1 || (Line == R.Bottom - 1 && Column < R.Right);
  return AfterStart && BeforeEnd;
}

bool TCustomVUVudi::DrawEof() { return HasOption(moDrawSpecialSymbols) && !FSpecialSymbols->EOFString().empty(); }

// Turns a range of real lines into a band of client pixels. A Last below First, or one at MaxInt -
// 1 or above, extends the band to the bottom of the client area.
void TCustomVUVudi::InvalidateLines(Integer First, Integer Last) {
  if (!HandleAllocated()) {
    return;
  }
  First = std::max<Integer>(First, 0);
  TPoint D;
  GetWBPosition({0, First}, D);
  const Integer FirstRow = RealToVisible(D.Y);
  if (FirstRow > FWinLine + VisibleRows() + 1) {
    return;  // below the view
  }
  // Both ends are held close to the view before RowTop is asked for a pixel position; the exact
  // cut to the client area comes below.
  Integer Top = RowTop(std::max(FirstRow, FWinLine - 1));
  Integer Bottom = ClientHeight();
  // The upper bound also keeps Last + 1 from overflowing.
  if (Last < MaxInt - 1 && Last >= First) {
    TPoint E;
    // The band ends where the line after Last begins, so every wrapped row of Last is inside it.
    GetWBPosition({0, Last + 1}, E);
    const Integer EndRow = RealToVisible(E.Y);
    if (EndRow < FWinLine) {
      return;  // above the view
    }
    Bottom = RowTop(std::min(EndRow, FWinLine + VisibleRows() + 2));
  }
  Top = std::max<Integer>(Top, 0);
  Bottom = std::min<Integer>(Bottom, ClientHeight());
  if (Bottom <= Top) {
    return;
  }
  const TRect R{0, Top, ClientWidth(), Bottom};
  // No background erase is requested, because Paint fills the area itself.
  InvalidateRect(Handle(), &R, FALSE);
}

void TCustomVUVudi::Paint() {
  TCanvas* C = Canvas();
  const TRect Clip = C->ClipRect();
  FPaintRect = Clip;
  const Integer TextX = GetPaintX();
  TCustomMemoSource* S = GetSource();
  // A true result skips the text area and the margin, but the gutter and the dsAfterPaint call
  // still run.
  bool Handled = CustomDraw(C, Clip, TDrawStates{dsBeforePaint}, -1, -1, std::string());
  if (!Handled) {
    // The text area's background: the control's colour, or its background picture.
    const TRect Area{std::max<Integer>(GetRealGutterWidth(), Clip.Left), Clip.Top, Clip.Right, Clip.Bottom};
    if (FMemoBackground->NeedPaint() && FMemoBackground->PaintedBitmap()) {
      // Source and target are the same rectangle, so the picture stays fixed to client coordinates
      // whatever part is repainted.
      C->CopyRect(Area, FMemoBackground->PaintedBitmap()->Canvas(), Area);
    } else {
      C->Brush()->SetColor(Enabled() ? CheckReadOnlyColor(Color()) : FDisabledColor);
      C->FillRect(Area);
    }
    Integer Y = 0;
    // Y receives the top of the row found, which the loop then advances row by row.
    Integer Row = PixelToRow(Clip.Top, Y);
    const Integer LastDisplay = GetRealStrCount();
    // The step order matters: Y moves by the height of the row just painted before RH is read for
    // the next one.
    for (Integer RH = RowHeight(Row); Y < Clip.Bottom; Y += RH, ++Row, RH = RowHeight(Row)) {
      if (Row > LastDisplay) {
        // The end-of-file text goes on the first row after the last display row; the rows further
        // down keep the plain background.
        if (Row == LastDisplay + 1 && DrawEof()) {
          C->Font()->Assign(FFont.get());
          SetBkMode(C->Handle(), TRANSPARENT);
          SetTextColor(C->Handle(), ColorToRGB(FFont->Color()));
          C->TextOut(TextX - FWinChar * GetAveCharWidth(), Y, FSpecialSymbols->EOFString());
          SetBkMode(C->Handle(), OPAQUE);
        }
        continue;
      }
      Integer RowStart = 0;
      Integer Line = FWordWrap ? GetRealLineIndex(Row, RowStart) : VisibleToReal(Row);
      if (Line >= S->GetStrCount()) {
        continue;
      }
      const std::string Text = S->GetDisplay(Line);
      Integer RowEnd = static_cast<Integer>(Text.size());
      if (FWordWrap) {
        // P goes in as the row's start counted from 1 and comes back past the row's end, so P - 1
        // serves as the exclusive end counted from 0.
        Integer P = RowStart + 1;
        GetWrappedLineWidth(Line, P, true);
        RowEnd = std::min<Integer>(P - 1, RowEnd);
      }
      // The last argument is true when the row reaches the end of the text, which enables the
      // parts drawn once per line, such as the end-of-line symbol.
      PaintLine(C, Line, RowStart, RowEnd, Y, RH, RowEnd >= static_cast<Integer>(Text.size()));
    }
    PaintMargin(C, Clip);
  }
  PaintGutter(C, Clip);
  CustomDraw(C, Clip, TDrawStates{dsAfterPaint}, -1, -1, std::string());
}

// What the phases of one row's painting share, worked out once by PrepareRow.
struct TCustomVUVudi::TRowPaint {
  // RowStart is the row's first column and RowEnd is exclusive.
  Integer Line = 0, RowStart = 0, RowEnd = 0, Y = 0, RowHeight = 0;
  bool LastRow = false;
  // Colors holds one style byte per character of Text; characters past its end count as style 0.
  std::string Text, Colors;
  Integer Len = 0;
  Integer CharWidth = 0;
  Integer TextX = 0;   // the text area's left edge
  Integer Origin = 0;  // where column 0 is, scrolled
  Integer Right = 0;
  bool Focus = false;
  bool CaretRow = false;
  Byte LineStyle = 0;
  bool LineStyled = false;
  TColor BaseBack = clNone;
  bool Picture = false;
  bool HasSel = false;
  // SelFrom is inclusive and SelTo exclusive; SelTo may lie beyond Len.
  Integer SelFrom = 0, SelTo = 0;
  bool UseLinks = false;
  Integer RowAscent = 0;  // proportional mode: the baseline the row's runs share
  Integer X = 0;          // where the next run starts; after the runs, the end of the row's text
};

void TCustomVUVudi::PaintLine(TCanvas* C, Integer Line, Integer RowStart, Integer RowEnd, Integer Y, Integer RowHeight,
                              bool LastRow) {
  TRowPaint P;
  P.Line = Line;
  P.RowStart = RowStart;
  P.RowEnd = RowEnd;
  P.Y = Y;
  P.RowHeight = RowHeight;
  P.LastRow = LastRow;
  // This must run first, since the later phases read what it works out, and the background must
  // precede the runs or it would cover their text.
  PrepareRow(P);
  PaintRowBackground(C, P);
  SetBkMode(C->Handle(), TRANSPARENT);
  PaintTextRuns(C, P);
  if (P.LastRow) {
    PaintSelectionBeyondEnd(C, P);
    if (HasOption(moDrawSpecialSymbols)) {
      PaintEndOfLineSymbol(C, P);
    }
  }
  if (HasOption(moDrawLineBookmarks)) {
    PaintLineBookmark(C, P);
  }
  PaintRowLines(C, P);
  // On a wrapped line the box belongs to the first row alone.
  if (HideLines() && P.RowStart == 0) {
    PaintCollapseBox(C, P);
  }
  SetBkMode(C->Handle(), OPAQUE);
}

void TCustomVUVudi::PrepareRow(TRowPaint& P) {
  TCustomMemoSource* S = GetSource();
  GetStrData(P.Line, P.Text, P.Colors);
  if (HasOption(moDrawSpecialSymbols) && (FSpecialSymbols->TabChar() != 0 || FSpecialSymbols->SpaceChar() != 0)) {
    // Visible blanks and tabs; a tab keeps its expanded width, so columns stay where they were.
    P.Text = S->GetSpecialString(P.Line, true, FSpecialSymbols->TabChar(), FSpecialSymbols->SpaceChar());
  }
  DoCustomString(P.Text, P.Colors);
  // Measured after the special characters and the custom string step, so that the length matches
  // the text to be drawn.
  P.Len = static_cast<Integer>(P.Text.size());
  P.CharWidth = GetAveCharWidth();
  P.TextX = GetPaintX();
  // With TextX 40, CharWidth 8 and 5 columns scrolled away, Origin is 0 and column 5 lands on the
  // text edge at 40.
  P.Origin = P.TextX - FWinChar * P.CharWidth;
  P.Right = ClientWidth();
  P.Focus = Focused();
  P.CaretRow = FLineHighlight->Visible() && P.Focus && P.Line == S->GetCurLine();
  P.LineStyle = S->GetLineTextStyle(P.Line);
  // Style 0 means no line style, and a number outside the style list is ignored.
  P.LineStyled = P.LineStyle > 0 && P.LineStyle < FTextStyles->Count() && HasOption(moColoredLineStyle);
  P.BaseBack = Enabled() ? CheckReadOnlyColor(Color()) : FDisabledColor;
  P.Picture = FMemoBackground->NeedPaint() && FMemoBackground->PaintedBitmap();
  // Selection bounds on this line.
  P.HasSel = S->SelectionType() != stNotSelected && (!FHideSelection || P.Focus);
  if (P.HasSel) {
    S->SelectionBounds(P.Line, P.SelFrom, P.SelTo);
  }
  P.UseLinks = !HasOption(moColorSyntax) && S->HighlightUrls();
  P.X = P.Origin;
  // Proportional mode: runs in fonts of different sizes share the row's baseline (the largest ascent).
  P.RowAscent = FUseMonoFont ? 0 : GetBaseLine(P.Line);
  // Without a ready baseline, the largest ascent among the fonts of this row's characters is
  // taken. Fonts with ascents 12 and 15 give 15.
  if (!FUseMonoFont && P.RowAscent == 0) {
    for (Integer K = std::max<Integer>(P.RowStart, 0); K < P.RowEnd && K < P.Len; ++K) {
      const Integer St =
          K < static_cast<Integer>(P.Colors.size()) ? static_cast<Byte>(P.Colors[static_cast<std::size_t>(K)]) : 0;
      P.RowAscent = std::max(P.RowAscent, TreeFonts::GetFontInfo(GetFontFromTextStyle(St)->Handle()).Ascent);
    }
  }
}

void TCustomVUVudi::PaintRowBackground(TCanvas* C, const TRowPaint& P) {
  // The row's own background: the line style, the caret row's highlight or the control's colour.
  const TRect RowRect{P.TextX, P.Y, P.Right, P.Y + P.RowHeight};
  // A line style wins over the caret row's highlight. If neither applies, nothing is filled here
  // and the background laid down by Paint remains.
  if (P.LineStyled) {
    FStyleLock = true;
    C->Brush()->SetColor(GetColorFromTextStyle(P.LineStyle));
    FStyleLock = false;
    C->FillRect(RowRect);
  } else if (P.CaretRow) {
    C->Brush()->Assign(FLineHighlight->Brush());
    C->FillRect(RowRect);
  }
}

void TCustomVUVudi::PaintTextRuns(TCanvas* C, TRowPaint& P) {
  // Runs: characters of equal style and equal selection state.
  auto StyleAt = [&](Integer K) {
    Integer St =
        K < static_cast<Integer>(P.Colors.size()) ? static_cast<Byte>(P.Colors[static_cast<std::size_t>(K)]) : 0;
    if (!HasOption(moColorSyntax) && !(P.UseLinks && St == 12)) {
      St = 0;
    }
    DoGetColorStyle({K, P.Line}, St);
    return St;
  };
  auto Selected = [&](Integer K) { return P.HasSel && K >= P.SelFrom && K < P.SelTo; };
  Integer I = std::max<Integer>(P.RowStart, 0);
  // Ten characters of one style with columns 3 to 5 selected give the runs 0-3, 3-6 and 6-10, ends
  // exclusive. J starts at I + 1, so each pass consumes at least one character.
  while (I < P.RowEnd && I < P.Len) {
    const Integer Style = StyleAt(I);
    const bool Sel = Selected(I);
    const bool Found = InFoundRect(I, P.Line);
    Integer J = I + 1;
    while (J < P.RowEnd && J < P.Len && StyleAt(J) == Style && Selected(J) == Sel && InFoundRect(J, P.Line) == Found) {
      ++J;
    }
    PaintTextRun(C, P, I, J, Style, Sel, Found);
    I = J;
  }
}

void TCustomVUVudi::PaintTextRun(TCanvas* C, TRowPaint& P, Integer From, Integer To, Integer Style, bool Sel,
                                 bool Found) {
  std::string Run = P.Text.substr(static_cast<std::size_t>(From), static_cast<std::size_t>(To - From));
  // Just the copy is changed, byte for byte, so the run keeps its length and its columns.
  if (IsUpperCaseStyle(Style)) {
    std::transform(Run.begin(), Run.end(), Run.begin(),
                   [](char Ch) { return static_cast<char>(std::toupper(static_cast<unsigned char>(Ch))); });
  }
  TFont* F = GetFontFromTextStyle(Style);
  // The colours are settled in layers, a later one replacing an earlier one: text style, line
  // style, selection, found text. A disabled control then greys the text but leaves the background
  // colour.
  TColor Fg = F->Color();
  TColor Bg = GetColorFromTextStyle(Style);
  if (P.LineStyled) {
    FStyleLock = true;
    Fg = GetFontColorFromTextStyle(P.LineStyle);
    Bg = GetColorFromTextStyle(P.LineStyle);
    FStyleLock = false;
  }
  if (Sel) {
    GetSelColorsFromStyle(P.LineStyle < FTextStyles->Count() ? P.LineStyle : 0, Fg, Bg);
  }
  if (Found) {
    Fg = FMatchColor;
    Bg = FMatchBackColor;
  }
  if (!Enabled()) {
    Fg = clGrayText;
  }
  const Integer X = P.X;
  const Integer Y = P.Y;
  const Integer RunW = FUseMonoFont ? (To - From) * P.CharWidth
                                    : TreeFonts::GetWidth(F->Handle(), Run.data(), static_cast<Integer>(Run.size()));
  // X advances before the early return below, so runs that are scrolled out or drawn by CustomDraw
  // still push the next run to its right place.
  P.X += RunW;
  const TRect RunRect{X, Y, X + RunW, Y + P.RowHeight};
  TDrawStates DS{dsText};
  if (Sel) {
    DS.Include(dsSelection);
  }
  if (Found) {
    DS.Include(dsMarkedText);
  }
  // A run wholly left of the text area is dropped without asking CustomDraw; for the others a true
  // result means the run is already drawn.
  if (RunRect.Right <= P.TextX || CustomDraw(C, RunRect, DS, P.Line, From, Run)) {
    return;
  }
  // On the caret row a background equal to the control's colour does not count as special,
  // otherwise each plain run would punch a hole in the highlight.
  const bool PaintBack = Sel || Found || P.LineStyled || (Bg != P.BaseBack && !(P.CaretRow && Bg == Color()));
  // Plain runs are filled just where no picture, highlight or line style lies beneath them.
  if (PaintBack || (!P.Picture && !P.CaretRow && !P.LineStyled)) {
    C->Brush()->SetColor(PaintBack ? Bg : P.BaseBack);
    TRect Cl = RunRect;
    // A run partly scrolled out to the left must not paint over the gutter.
    Cl.Left = std::max<Integer>(Cl.Left, P.TextX);
    if (Cl.Right > Cl.Left) {
      C->FillRect(Cl);
    }
  }
  C->Font()->Assign(F);
  HDC DC = C->Handle();
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, ColorToRGB(Fg));
  const TRect TextClip{std::max<Integer>(X, P.TextX), Y, RunRect.Right, Y + P.RowHeight};
  if (FUseMonoFont) {
    // FCharSp gives the advance of each character, so the text keeps to the cells assumed by RunW.
    // It has to be prepared for this run's length before its data is passed on.
    UpdateCharSp(static_cast<Integer>(Run.size()));
    ExtTextOut(DC, X, Y, ETO_CLIPPED, &TextClip, Run.data(), static_cast<UINT>(Run.size()), FCharSp.data());
  } else {
    // Moves smaller fonts down to the shared baseline: with a row ascent of 15, a font of ascent
    // 12 is drawn 3 pixels lower.
    const Integer Dy = P.RowAscent - TreeFonts::GetFontInfo(F->Handle()).Ascent;
    ExtTextOut(DC, X, Y + Dy, ETO_CLIPPED, &TextClip, Run.data(), static_cast<UINT>(Run.size()), nullptr);
  }
}

void TCustomVUVudi::PaintSelectionBeyondEnd(TCanvas* C, const TRowPaint& P) {
  // The selection beyond the line's end, up to its column or to the right edge.
  if (!P.HasSel || HasOption(moSelectOnlyText) || P.SelTo <= P.Len) {
    return;
  }
  TColor Fg, Bg;
  GetSelColorsFromStyle(P.LineStyle < FTextStyles->Count() ? P.LineStyle : 0, Fg, Bg);
  // A SelTo of MaxInt / 2 or more means up to the right edge, which also keeps such values out of
  // the multiplication. In proportional mode the columns past the text count as average widths: 4
  // of them at 8 pixels end 32 pixels after P.X.
  const Integer SelEndX =
      P.SelTo >= MaxInt / 2
          ? P.Right
          : P.Origin + (FUseMonoFont ? P.SelTo * P.CharWidth : P.X - P.Origin + (P.SelTo - P.Len) * P.CharWidth);
  const TRect R{std::max<Integer>(P.X, P.TextX), P.Y, std::min<Integer>(SelEndX, P.Right), P.Y + P.RowHeight};
  if (R.Right > R.Left) {
    C->Brush()->SetColor(Bg);
    C->FillRect(R);
  }
}

void TCustomVUVudi::PaintEndOfLineSymbol(TCanvas* C, const TRowPaint& P) {
  C->Font()->Assign(FFont.get());
  HDC DC = C->Handle();
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, ColorToRGB(FFont->Color()));
  const std::string& Eol = FSpecialSymbols->EOLString();
  // P.X is the end of the drawn text, so a line whose end is scrolled out to the left gets no
  // symbol.
  if (P.X >= P.TextX && !Eol.empty()) {
    ExtTextOut(DC, P.X, P.Y, 0, nullptr, Eol.data(), static_cast<UINT>(Eol.size()), nullptr);
  }
}

void TCustomVUVudi::PaintLineBookmark(TCanvas* C, const TRowPaint& P) {
  // A small triangle under the first bookmarked column of the row.
  TCustomMemoSource* S = GetSource();
  // RowEnd is included so that a bookmark just after the last character is found. The search stops
  // at the first hit, even if that column is scrolled out and nothing is drawn.
  for (Integer Col = P.RowStart; Col <= P.RowEnd; ++Col) {
    if (S->GetBookmarkFromRange(P.Line, Col, Col + 1) > 0) {
      const Integer Bx = P.Origin + (Col - P.RowStart) * P.CharWidth;
      if (Bx >= P.TextX) {
        const Integer Bottom = P.Y + P.RowHeight;
        C->Pen()->SetColor(FLineBookmarkColor);
        C->Brush()->SetColor(FLineBookmarkColor);
        // The tip points down at the row's last pixel line, and the base lies 4 pixels higher,
        // reaching 3 pixels to each side.
        C->Polygon({{Bx, Bottom - 1}, {Bx - 3, Bottom - 5}, {Bx + 3, Bottom - 5}});
      }
      return;
    }
  }
}

void TCustomVUVudi::PaintRowLines(TCanvas* C, const TRowPaint& P) {
  const Integer Bottom = P.Y + P.RowHeight - 1;
  // The caret row's lines.
  if (P.CaretRow) {
    C->Pen()->Assign(FLineHighlight->Pen());
    // This shape adds a line along the top of the row; the bottom line is drawn for every shape.
    if (FLineHighlight->Shape() == shDoubleLine) {
      C->MoveTo(P.TextX, P.Y);
      C->LineTo(P.Right, P.Y);
    }
    C->MoveTo(P.TextX, Bottom);
    C->LineTo(P.Right, Bottom);
  }
  // Line separators.
  if (!FLineSeparator->Options().Empty() && (P.LastRow || FLineSeparator->Options().Contains(moWrappedLineSeparator))) {
    C->Pen()->Assign(FLineSeparator->Pen());
    C->MoveTo(P.TextX, Bottom);
    C->LineTo(P.Right, Bottom);
  }
}

void TCustomVUVudi::PaintCollapseBox(TCanvas* C, const TRowPaint& P) {
  // The collapse box left of the text.
  const TCollapseState Cs = GetSource()->GetCollapseState(P.Line);
  if (Cs == csNone) {
    return;
  }
  const Integer RowHeight = P.RowHeight;
  // The lowest bit makes the size odd, so the box has a true middle pixel for its sign. A row
  // height of 16 gives a box of 9, placed 3 pixels below the row's top and 13 pixels left of the
  // text.
  const Integer Box = std::max<Integer>(RowHeight / 2, 5) | 1;
  const Integer Bx = P.TextX - RowHeight + (RowHeight - Box) / 2;
  const Integer By = P.Y + (RowHeight - Box) / 2;
  C->Pen()->SetColor(clGray);
  C->Brush()->SetColor(clWindow);
  C->Rectangle(Bx, By, Bx + Box, By + Box);
  C->Pen()->SetColor(clBlack);
  C->MoveTo(Bx + 2, By + Box / 2);
  C->LineTo(Bx + Box - 2, By + Box / 2);
  // The horizontal stroke alone is a minus; a collapsed line gets the vertical one too, which
  // makes a plus.
  if (Cs == csCollapsed) {
    C->MoveTo(Bx + Box / 2, By + 2);
    C->LineTo(Bx + Box / 2, By + Box - 2);
  }
}

void TCustomVUVudi::PaintMargin(TCanvas* C, const TRect& Clip) {
  if (!HasOption(moDrawMargin)) {
    return;
  }
  // With the margin at column 80, 10 columns scrolled away and a width of 8, the line stands 560
  // pixels right of the text edge. Once scrolled past that edge it is not drawn.
  const Integer X = GetPaintX() + (FMarginPos - FWinChar) * GetAveCharWidth();
  if (X < GetPaintX() || X >= Clip.Right + 2) {
    return;
  }
  C->Pen()->Assign(FMarginPen.get());
  C->MoveTo(X, Clip.Top);
  C->LineTo(X, Clip.Bottom);
}

// X is a cursor shared by the images of one row: it moves right for iaLeft and left otherwise, by
// the image's width plus one pixel. Starting at 1, an image 16 wide leaves X at 18.
void TCustomVUVudi::DrawGutterImage(TCanvas* C, Integer Index, Integer& X, Integer Y, Integer RowHeight,
                                    Integer RightLimit) {
  Integer Iw = 0, Ih = 0;
  CalcGutterImgSize(Index, Iw, Ih);
  if (Iw <= 0 || Ih <= 0) {
    return;
  }
  Integer Dx = X;
  if (FGutterImgsAlign == iaLeft) {
    if (X + Iw + 1 > RightLimit) {
      return;  // does not fit: skipped, the line's other images still get their chance
    }
    X += Iw + 1;
  } else {
    // Here X is moved first, because the image lies left of the cursor; if it would start below 0
    // the move is undone so that a narrower image can still fit.
    X -= Iw + 1;
    Dx = X;
    if (X < 0) {
      X += Iw + 1;
      return;
    }
  }
  const Integer Dy = Y + (RowHeight - Ih) / 2;
  C->StretchDraw(TRect{Dx, Dy, Dx + Iw, Dy + Ih}, FGutterImgs->GetItem(Index)->Glyph());
}

void TCustomVUVudi::PaintGutter(TCanvas* C, const TRect& Clip) {
  const Integer RW = GetRealGutterWidth();
  TCustomMemoSource* S = GetSource();
  TRect G{0, 0, RW, ClientHeight() + 1};
  TRect R{std::max(G.Left, Clip.Left), std::max(G.Top, Clip.Top), std::min(G.Right, Clip.Right),
          std::min(G.Bottom, Clip.Bottom)};
  // Covers the background and the two DoPaintGutter calls. The number and image passes test their
  // own options, since line numbers may also stand outside the gutter.
  const bool Gutter = HasOption(moDrawGutter) && R.Right > R.Left && R.Bottom > R.Top;
  // A true result replaces the background below, but not the numbers, the images or the
  // dsAfterPaint call.
  if (Gutter && !DoPaintGutter(R, dsBeforePaint)) {
    if (FGutterBackground->NeedPaint() && FGutterBackground->PaintedBitmap()) {
      C->CopyRect(R, FGutterBackground->PaintedBitmap()->Canvas(), R);
    } else {
      TRect F = R;
      // The two rightmost pixel columns are left out of the fill, as the two vertical lines below
      // occupy them.
      F.Right = std::min<Integer>(F.Right, RW - 2);
      C->Brush()->Assign(FGutterBrush.get());
      if (F.Right > F.Left) {
        C->FillRect(F);
      }
      C->Pen()->SetStyle(psSolid);
      C->Pen()->SetWidth(1);
      C->Pen()->SetColor(FGutterBackColor);
      C->MoveTo(RW - 2, R.Top);
      C->LineTo(RW - 2, R.Bottom + 1);
      C->Pen()->SetColor(FGutterLineColor);
      C->MoveTo(RW - 1, R.Top);
      C->LineTo(RW - 1, R.Bottom + 1);
    }
  }
  Integer FirstTop = 0;
  const Integer FirstRow = PixelToRow(Clip.Top, FirstTop);
  const Integer LastDisplay = GetRealStrCount();
  // Line numbers.
  if (HasOption(moLineNumbers)) {
    const bool OnGutter = HasOption(moLineNumbersOnGutter) && HasOption(moDrawGutter);
    Integer X;
    if (!OnGutter) {
      X = RW + (HasOption(moLeftIndent) && FLeftIndent > 0 ? FLeftIndent : 0);
    } else {
      // Right-justified numbers are placed by the width of the whole number column, measured back
      // from the gutter's right side; the padding then aligns the digits.
      X = FLineNumAlign == taRightJustify ? RW - FLineNumWidth - FGutterLineIndent : FGutterLineIndent;
    }
    C->Font()->Assign(FFont.get());
    HDC DC = C->Handle();
    SetTextColor(DC, ColorToRGB(FLineNumColor));
    SetBkMode(DC, TRANSPARENT);
    Integer Y = FirstTop;
    for (Integer Row = FirstRow, H = RowHeight(Row); Y < Clip.Bottom; Y += H, ++Row, H = RowHeight(Row)) {
      if (!OnGutter) {
        // Filled before the test below, so rows without a number still get the number column's
        // background.
        C->Brush()->SetColor(FLineNumBackColor);
        C->FillRect(TRect{X, Y, X + FLineNumWidth, Y + H});
      }
      Integer RowStart = 0;
      const Integer Line = FWordWrap ? GetRealLineIndex(Row, RowStart) : VisibleToReal(Row);
      // Continuation rows of a wrapped line carry no number. Without moLimitLineNumbers the
      // numbering goes on below the last line of the text.
      if (RowStart != 0 || (HasOption(moLimitLineNumbers) && (Row > LastDisplay || Line >= S->GetStrCount()))) {
        continue;
      }
      std::string N = std::to_string(Line + 1);
      Integer D = FLineNumDigits;
      if (static_cast<Integer>(N.size()) < D) {
        const std::string Pad(static_cast<std::size_t>(D) - N.size(), ' ');
        N = FLineNumAlign == taLeftJustify ? N + Pad : Pad + N;
      }
      if (OnGetLineNumber) {
        OnGetLineNumber(this, N, D);
      }
      // The handle, mode and colour are set again here, so the output does not depend on the state
      // the handler leaves behind.
      DC = C->Handle();
      SetBkMode(DC, TRANSPARENT);
      SetTextColor(DC, ColorToRGB(FLineNumColor));
      ExtTextOut(DC, X, Y, 0, nullptr, N.data(), static_cast<UINT>(N.size()), nullptr);
    }
    SetBkMode(C->Handle(), OPAQUE);
  }
  // Images: the line's image bits on its first row, then its bookmark.
  if (HasOption(moDrawGutter) && FGutterImgs->Count() > 0) {
    const Integer RightLimit = RW - 3;
    Integer Y = FirstTop;
    for (Integer Row = FirstRow, H = RowHeight(Row); Y < Clip.Bottom && Row <= LastDisplay;
         Y += H, ++Row, H = RowHeight(Row)) {
      Integer RowStart = 0;
      const Integer Line = FWordWrap ? GetRealLineIndex(Row, RowStart) : VisibleToReal(Row);
      if (Line >= S->GetStrCount()) {
        continue;
      }
      Integer X = FGutterImgsAlign == iaLeft ? 1 : RightLimit - 1;
      if (RowStart == 0) {
        // At most 16 image bits per line are looked at, and no more than there are images.
        for (Integer I = 0; I < std::min<Integer>(FGutterImgs->Count(), 16); ++I) {
          if (S->GetImageBit(Line, I)) {
            DrawGutterImage(C, I, X, Y, H, RightLimit);
          }
        }
      }
      // An unwrapped line is searched to its end; a wrapped one just within this row, so a
      // bookmark's image appears on the row that holds its column.
      Integer RowEnd = MaxInt;
      if (FWordWrap) {
        Integer P = RowStart + 1;
        GetWrappedLineWidth(Line, P, true);
        RowEnd = P - 1;
      }
      const Integer B = S->GetBookmarkFromRange(Line, RowStart, RowEnd);
      if (B >= 1 && B <= 10) {
        // Bookmark 10 uses slot 0, the others their own number. The entry counts images from 1 and
        // 0 stands for none, so an entry of 3 draws image 2, next to the line images already
        // placed through X.
        const Integer Entry = FBookmarkImages[static_cast<std::size_t>(B == 10 ? 0 : B)];
        if (Entry != 0) {
          DrawGutterImage(C, Entry - 1, X, Y, H, RightLimit);
        }
      }
    }
  }
  if (Gutter) {
    DoPaintGutter(R, dsAfterPaint);
  }
}

}  // namespace Vuvudi
