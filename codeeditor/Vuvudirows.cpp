// Code editor control: row geometry and proportional measuring: line heights, widths and baselines, rows at
// pixels and pixels of rows, how many characters fit, and the view helpers built on them.
#include "codeeditor/Vuvudi.h"
#include "platform/win/WinGdi.h"
#include "treeview/Fontman.h"

#include <algorithm>

namespace Vuvudi {

using namespace Dcstring;

namespace {

Integer StyleAt(const std::string& C, Integer I) {
  return I < static_cast<Integer>(C.size()) ? static_cast<Byte>(C[static_cast<std::size_t>(I)]) : 0;
}

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// bytes above 127 have where char is signed.
std::string Upper(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(),
                 [](char Ch) { return static_cast<char>(std::toupper(static_cast<unsigned char>(Ch))); });
  return S;
}

// Width, largest ascent and largest descent of N characters of S from From, each run of one style in its font.
struct TRunMetrics {
  // Ascent and Descent are maximised separately, so their sum can exceed the height of each single
  // font: runs of 12+3 and 10+5 give 12+5 = 17.
  Integer Width = 0, Ascent = 0, Descent = 0;
};

TRunMetrics MeasureRuns(TCustomVUVudi* M, const std::string& S, const std::string& C, Integer From, Integer N) {
  TRunMetrics R;
  // End is taken from the unclipped From, so a negative start loses its missing characters: From
  // -2 with N 5 measures characters 0 to 2.
  const Integer End = std::min<Integer>(From + N, static_cast<Integer>(S.size()));
  Integer I = std::max<Integer>(From, 0);
  while (I < End) {
    const Integer Style = StyleAt(C, I);
    Integer J = I + 1;
    while (J < End && StyleAt(C, J) == Style) {
      ++J;
    }
    const HFONT F = M->GetFontFromTextStyle(Style)->Handle();
    if (M->IsUpperCaseStyle(Style)) {
      const std::string Run = Upper(S.substr(static_cast<std::size_t>(I), static_cast<std::size_t>(J - I)));
      R.Width += TreeFonts::GetWidth(F, Run.data(), J - I);
    } else {
      R.Width += TreeFonts::GetWidth(F, S.data() + I, J - I);
    }
    const TreeFonts::TFontInfo Info = TreeFonts::GetFontInfo(F);
    R.Ascent = std::max(R.Ascent, Info.Ascent);
    R.Descent = std::max(R.Descent, Info.Descent);
    I = J;
  }
  return R;
}

}  // namespace

// --- rows -------------------------------------------------------------------------------------------------------

Integer TCustomVUVudi::RowLine(Integer Row, Integer& RowStart) {
  // RowStart is the offset of the row's first character within its line. It stays 0 without word
  // wrap, where a row is a whole line and just hidden lines need translating.
  RowStart = 0;
  return FWordWrap ? GetRealLineIndex(Row, RowStart) : VisibleToReal(Row);
}

Integer TCustomVUVudi::RowHeight(Integer Row) {
  // Rows above the text, and below it those past the last line, count as average height.
  // PixelToRow relies on this to get an answer for pixels outside the text.
  if (FUseMonoFont || Row < 0) {
    return GetAveLineHeight();
  }
  Integer RowStart = 0;
  const Integer Line = RowLine(Row, RowStart);
  if (Line >= GetSource()->GetStrCount()) {
    return GetAveLineHeight();
  }
  return GetRealLineHeight(Line);
}

// The result is relative to the top visible row FWinLine, so rows above it come out negative. With
// FWinLine 10 and a fixed height of 16, row 12 is at 32 and row 9 at -16. In proportional mode the
// heights between the two rows are summed, so the cost grows with the distance.
Integer TCustomVUVudi::RowTop(Integer Row) {
  if (FUseMonoFont) {
    return (Row - FWinLine) * GetAveLineHeight();
  }
  Integer Y = 0;
  if (Row >= FWinLine) {
    for (Integer R = FWinLine; R < Row; ++R) {
      Y += RowHeight(R);
    }
  } else {
    for (Integer R = Row; R < FWinLine; ++R) {
      Y -= RowHeight(R);
    }
  }
  return Y;
}

Integer TCustomVUVudi::PixelToRow(Integer Y, Integer& Top) {
  if (FUseMonoFont) {
    const Integer H = GetAveLineHeight();
    // C++ division rounds toward zero, so negative pixels are rounded up in magnitude to reach the
    // row that contains them. With H = 16, Y = -1 and Y = -16 both give -1, and Y = -17 gives -2.
    const Integer Rows = Y >= 0 ? Y / H : -((-Y + H - 1) / H);
    Top = Rows * H;
    return FWinLine + Rows;
  }
  Integer Row = FWinLine;
  Integer Acc = 0;
  if (Y >= 0) {
    // Rows beyond the text have the average height, so the walk always ends.
    while (true) {
      const Integer H = RowHeight(Row);
      // A row owns the pixels from its top up to, but not including, the top of the next row.
      if (Y < Acc + H) {
        break;
      }
      Acc += H;
      ++Row;
    }
  } else {
    // Steps up until the row's top is at or above Y. With heights 16 and 18 above the window and Y
    // = -20, Acc goes to -16 and then to -34, which ends the walk on the second row up.
    while (Acc > Y && Row > 0) {
      --Row;
      Acc -= RowHeight(Row);
    }
    if (Acc > Y) {
      // Above row 0: rows of average height.
      const Integer H = GetAveLineHeight();
      // Rounds up the number of rows still needed. With Acc = -16, Y = -40 and H = 16, N is (24 +
      // 15) / 16 = 2, so the row is -2 and its top -48.
      const Integer N = (Acc - Y + H - 1) / H;
      Row -= N;
      Acc -= N * H;
    }
  }
  Top = Acc;
  return Row;
}

// --- lines --------------------------------------------------------------------------------------------------------

void TCustomVUVudi::GetLineHeight(TObject*, Integer Index, TStringItem* Item) {
  // The defaults go in first because the returns for a fixed font and for an empty line leave them
  // as the final result.
  Item->LineHeight = GetAveLineHeight();
  Item->LineWidth = 0;
  Item->BaseLine = 0;
  if (FUseMonoFont) {
    return;
  }
  // Called while the source colours the line: its colour data is read from the item, never asked for again.
  TCustomMemoSource* S = GetSource();
  const std::string Text = S->GetDisplay(Index);
  if (Text.empty()) {
    return;
  }
  // When neither syntax colouring nor URL highlighting is on, the empty colour string makes
  // MeasureRuns treat the whole line as style 0.
  const std::string Colors = NeedSyntaxPaint() || S->HighlightUrls() ? Item->ColorData : std::string();
  TSize Size{};
  Integer Base = 0;
  CalcStringSize(Text, Colors, Size, Base, static_cast<Integer>(Text.size()), 0);
  Item->LineWidth = Size.cx;
  Item->LineHeight = Size.cy > 0 ? Size.cy : GetAveLineHeight();
  Item->BaseLine = Base;
}

namespace {
// The line's record, coloured and measured first.
TStringItem* MeasuredItem(TCustomMemoSource* S, Integer Line) {
  TStringItem* Item = S->GetStringItem(Line);
  // Parsing leads back to GetLineHeight, which fills the size fields. The pointer is fetched
  // before the parse and returned after it, so the parse has to update this record in place. A
  // null record is passed on, and the callers check for it.
  if (Item != nullptr && !Item->ItemState.Contains(isWasParsed)) {
    S->ParseToString(Line, true);
  }
  return Item;
}
}  // namespace

Integer TCustomVUVudi::GetRealLineHeight(Integer Line) {
  if (FUseMonoFont) {
    return GetAveLineHeight();
  }
  const TStringItem* Item = MeasuredItem(GetSource(), Line);
  // A height of 0 means that the line has not been measured, and the average stands in for it.
  if (Item == nullptr || Item->LineHeight == 0) {
    return GetAveLineHeight();
  }
  return Item->LineHeight;
}

Integer TCustomVUVudi::GetRealLineWidth(Integer Line) {
  TCustomMemoSource* S = GetSource();
  const Integer Len = static_cast<Integer>(S->GetDisplay(Line).size());
  if (FUseMonoFont) {
    return Len * GetAveCharWidth();
  }
  const TStringItem* Item = MeasuredItem(S, Line);
  // Width 0 stands for both an unmeasured and an empty line. The estimate suits both, since an
  // empty line gives 0 times the average width.
  if (Item == nullptr || Item->LineWidth == 0) {
    return Len * GetAveCharWidth();
  }
  return Item->LineWidth;
}

Integer TCustomVUVudi::GetBaseLine(Integer Line) {
  if (FUseMonoFont) {
    return 0;
  }
  const TStringItem* Item = MeasuredItem(GetSource(), Line);
  return Item == nullptr ? 0 : Item->BaseLine;
}

Integer TCustomVUVudi::GetStringSize(Integer Line, Integer Start, Integer Count) {
  if (FUseMonoFont) {
    return Count * GetAveCharWidth();
  }
  // The width is the distance between two character positions on the line, so it agrees with where
  // TextToPixelChar places the text.
  return TextToPixelChar({Start + Count, Line}) - TextToPixelChar({Start, Line});
}

// Measures without a window too: the metrics come from the font cache, so a line measured before the window
// exists has its real size.
void TCustomVUVudi::CalcStringSize(const std::string& S, const std::string& ColorS, TSize& Size, Integer& Extra,
                                   Integer Count, Integer Start) {
  // Count and Start swap places here: this method takes the count first, MeasureRuns the start.
  // Extra receives the ascent, which GetLineHeight stores as the baseline.
  const TRunMetrics R = MeasureRuns(this, S, ColorS, Start, Count);
  Size = {R.Width, R.Ascent + R.Descent};
  Extra = R.Ascent;
}

// Counts the characters from Start that fit into Rect.Right pixels, and returns in Extra the
// pixels they take. Runs of one style are fitted one after another, each into the width left by
// those before it. Space behind the text is counted in blanks, so the result can exceed the length
// of S.
Integer TCustomVUVudi::SymbolsDrawn(Integer Line, Integer Start, const std::string& S, const std::string& ColorS,
                                    TRect& Rect, Integer& Extra, bool Truncate) {
  Extra = 0;
  const Integer Width = Rect.Right;
  if (Width <= 0) {
    return 0;
  }
  // At least 1, because the blank width is a divisor below.
  const Integer Blank = std::max<Integer>(CalcSpacesSize(1, {Start, Line}), 1);
  const Integer Len = static_cast<Integer>(S.size());
  Integer Used = 0;
  Integer I = std::max<Integer>(Start, 0);
  while (I < Len) {
    const Integer Style = StyleAt(ColorS, I);
    Integer J = I + 1;
    while (J < Len && StyleAt(ColorS, J) == Style) {
      ++J;
    }
    const HFONT F = GetFontFromTextStyle(Style)->Handle();
    std::string Run = S.substr(static_cast<std::size_t>(I), static_cast<std::size_t>(J - I));
    if (IsUpperCaseStyle(Style)) {
      Run = Upper(Run);
    }
    Integer RunUsed = 0;
    const Integer Fit = TreeFonts::GetCharsInWidth(F, Run.data(), J - I, Width - Used, false, Truncate, RunUsed);
    Used += RunUsed;
    if (Fit < J - I) {
      Extra = Used;
      return I + Fit - Start;
    }
    I = J;
  }
  // All characters fit: the rest of the width holds virtual blanks.
  const Integer Rest = Width - Used;
  // Truncate counts whole blanks, otherwise the count is rounded to the nearest. With Rest = 20
  // and Blank = 8 that is 2 against (40 + 8) / 16 = 3.
  const Integer Blanks = Truncate ? Rest / Blank : (2 * Rest + Blank) / (2 * Blank);
  Extra = Used + Blanks * Blank;
  return std::max<Integer>(Len - std::max<Integer>(Start, 0), 0) + Blanks;
}

// P goes in as a position in the text and, with word wrap, comes back as a wrapped position. S and
// ColorS are then cut to begin at the first character of that row, so that their indexes match the
// new P.X.
void TCustomVUVudi::GetStrDataEx(TPoint& P, std::string& S, std::string& ColorS) {
  const Integer Line = P.Y;
  GetStrData(Line, S, ColorS);
  if (!FWordWrap) {
    return;
  }
  Integer RowStart = 0;
  TPoint D;
  GetWBPositionEx(P, D, RowStart);
  P = D;
  if (RowStart > 0) {
    S.erase(0, std::min<std::size_t>(static_cast<std::size_t>(RowStart), S.size()));
    // The colour string may be shorter than the text, so its cut is limited by its own length.
    ColorS.erase(0, std::min<std::size_t>(static_cast<std::size_t>(RowStart), ColorS.size()));
  }
}

// Pos counts from 1, while break columns count from 0. With OneRow the result is one row's height
// and Pos moves to the next row's start, so a caller can step through the rows; otherwise it is
// the height from Pos's row to the line's end. With breaks at 40 and 80, Pos 45 lies in row 1 and
// gives (2 + 1 - 1) * H = 2H.
Integer TCustomVUVudi::GetWrappedLineHeightEx(Integer Line, Integer& Pos, bool Next, bool OneRow, Integer& BaseLine) {
  BaseLine = GetBaseLine(Line);
  const Integer H = GetRealLineHeight(Line);
  if (!FWordWrap) {
    return H;
  }
  CheckLastWrappedLine(Line);
  // Rows of the line: its breaks plus one.
  const Integer First = FWordWrapList.LowerBound(0, Line);
  Integer Breaks = 0;
  Integer RowOfPos = 0;
  for (Integer I = First; I < FWordWrapList.Count() && FWordWrapList[I].Line == Line; ++I) {
    ++Breaks;
    if (FWordWrapList[I].Column <= std::max<Integer>(Pos - 1, 0)) {
      RowOfPos = Breaks;
    }
  }
  if (Next) {
    ++RowOfPos;
  }
  // Next was asked for on the last row: height 0 tells the caller that the line has no further
  // row.
  if (RowOfPos > Breaks) {
    return 0;
  }
  if (OneRow) {
    // The break with index First + RowOfPos ends the current row, so its column plus 1 is the next
    // row's first position. MaxInt marks the last row.
    Pos = RowOfPos < Breaks ? FWordWrapList[First + RowOfPos].Column + 1 : MaxInt;
    return H;
  }
  return (Breaks + 1 - RowOfPos) * H;
}

Integer TCustomVUVudi::GetWrappedLineHeight(Integer Line) {
  if (!FWordWrap) {
    return GetRealLineHeight(Line);
  }
  // Position 1 lies in the first row, so the result covers all rows of the line.
  Integer Pos = 1;
  Integer Base = 0;
  return GetWrappedLineHeightEx(Line, Pos, false, false, Base);
}

// Sums the rows from the one holding Pos in FromLine down to the first row of ToLine, which is not
// included. The result is 0 when ToLine does not lie below.
Integer TCustomVUVudi::LineToPixel(Integer FromLine, Integer ToLine, Integer Pos) {
  TPoint A, B;
  GetWBPosition({Pos > 1 ? Pos - 1 : 0, FromLine}, A);
  GetWBPosition({0, ToLine}, B);
  const Integer RowA = RealToVisible(A.Y), RowB = RealToVisible(B.Y);
  Integer H = 0;
  for (Integer R = RowA; R < RowB; ++R) {
    H += RowHeight(R);
  }
  return H;
}

// Y is replaced by the top pixel of the row found, and Pos receives the position, counted from 1,
// of that row's first character. Clamp takes effect when the source does not allow positions
// beyond the file end.
Integer TCustomVUVudi::PixelToTextLine(Integer& Y, Integer& Pos, bool Clamp) {
  Integer Top = 0;
  Integer Row = PixelToRow(Y, Top);
  if (Clamp && !GetSource()->Options().Contains(soBeyondFileEnd)) {
    const Integer Last = std::max<Integer>(GetRealStrCount(), 0);
    if (Row > Last) {
      Top = RowTop(Last);
      Row = Last;
    }
  }
  Row = std::max<Integer>(Row, 0);
  Integer RowStart = 0;
  const Integer Line = RowLine(Row, RowStart);
  Pos = RowStart + 1;
  Y = Top;
  return Line;
}

void TCustomVUVudi::TextAtMousePoint(const TPoint& P, std::string& S) {
  TPoint T;
  ConvertMousePos(P.X, P.Y, T);
  S = GetSource()->CorrectTextAt(T.X, T.Y);
}

// --- view helpers -------------------------------------------------------------------------------------------------

Integer TCustomVUVudi::GetCaretChar() {
  TPoint R;
  GetRealPoint(GetCaretPoint(), R);
  if (!FUseMonoFont) {
    return TextToPixelChar(R);
  }
  TPoint D;
  GetWBPosition(R, D);
  return D.X - PixelToTextChar(R.Y, 1, false, GetPaintX());
}

Integer TCustomVUVudi::GetCaretLine() {
  TPoint R;
  GetRealPoint(GetCaretPoint(), R);
  if (!FUseMonoFont) {
    return TextToPixelLine(R);
  }
  TPoint D;
  GetWBPosition(R, D);
  return RealToVisible(D.Y) - FWinLine;
}

void TCustomVUVudi::MakeSearchPointVisible(const TRect& Rect, bool UseStart) {
  // Rect.Bottom is exclusive, so the last line of the match is Bottom - 1.
  EnsurePointVisible(UseStart ? TPoint{Rect.Left, Rect.Top} : TPoint{Rect.Right, Rect.Bottom - 1});
}

void TCustomVUVudi::CheckVisibleIndex(Integer& Index, bool ToVisible) {
  if (HideLines()) {
    Index = ToVisible ? GetSource()->RealToVisibleIndex(Index) : GetSource()->VisibleToRealIndex(Index);
  }
}

// The attribute parser that keeps per-character fonts comes with rich text; plain parsers take nothing.
void TCustomVUVudi::AssignAttributeFont() {}

// Expects FWinChar and FWinLine to hold the new position already. A step of one column or one row
// shifts the existing picture and leaves the uncovered strip to be painted; larger or diagonal
// moves repaint everything.
void TCustomVUVudi::QuickPaint(Integer OldWinChar, Integer OldWinLine) {
  if (!HandleAllocated()) {
    return;
  }
  // A background that paints itself must not move along with the text, so shifting the picture is
  // ruled out.
  if (FMemoBackground->NeedPaint()) {
    Invalidate();
    return;
  }
  const Integer X0 = GetPaintX();
  if (FWinLine == OldWinLine && std::abs(FWinChar - OldWinChar) == 1) {
    // The rectangle starts right of the gutter, which stays in place when the text moves sideways.
    // Going from column 5 to 6 shifts the text by minus one character width.
    const TRect R{X0, 0, ClientWidth(), ClientHeight()};
    ScrollWindow(Handle(), (OldWinChar - FWinChar) * GetAveCharWidth(), 0, &R, &R);
  } else if (FWinChar == OldWinChar && std::abs(FWinLine - OldWinLine) == 1) {
    // The picture moves by the height of the row that leaves (down) or enters (up) at the top.
    const Integer Dy = FWinLine > OldWinLine ? -RowHeight(OldWinLine) : RowHeight(FWinLine);
    ScrollWindow(Handle(), 0, Dy, nullptr, nullptr);
  } else {
    Invalidate();
  }
  // The vertical scroll moves the gutter too, and a picture or pattern would be displaced with it,
  // so the gutter is painted again.
  if (FGutterBackground->NeedPaint() || FGutterBrush->Style() != bsSolid) {
    const TRect G{0, 0, GetRealGutterWidth(), ClientHeight()};
    InvalidateRect(Handle(), &G, FALSE);
  }
}

}  // namespace Vuvudi
