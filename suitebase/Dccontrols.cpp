// The suite's small drawing routines.
#include "suitebase/Dccontrols.h"

#include "platform/win/Colors.h"
#include "platform/win/WinGdi.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace Vivaridiriz {
// Measures and draws text with one emphasised part, cuts columns out of a string, fills gradients
// and paints expand buttons. ExtractBoldPos takes the tags out of a string and gives a position
// and length in the form DrawWithSelection expects, while CalcStringSize measures a string that
// still has its tags. Both tag readers look at this variable on each call, so changing it affects
// them together. The text routines that switch fonts hold a TFontKeeper, which puts the canvas's
// font back when they return.
char SBoldTag = '~';
}  // namespace Vivaridiriz

namespace Dccontrols {

using Vivaridiriz::SBoldTag;

namespace {

// Keeps the canvas's font and gives it back at the end.
class TFontKeeper {
public:
  // Stores a copy of the font, as the canvas's own one changes during drawing. The destructor
  // restores it on every way out, so the canvas must outlive the keeper.
  explicit TFontKeeper(TCanvas* Canvas) : FCanvas(Canvas) { FSaved.Assign(Canvas->Font()); }
  ~TFontKeeper() { FCanvas->SetFont(&FSaved); }
  // A copied keeper would set the font back a second time, possibly after later changes.
  TFontKeeper(const TFontKeeper&) = delete;
  TFontKeeper& operator=(const TFontKeeper&) = delete;

private:
  TCanvas* FCanvas;
  TFont FSaved;
};

// A null Font measures with whatever font the canvas has at that moment.
TSize ExtentIn(TCanvas* Canvas, TFont* Font, const std::string& S) {
  if (Font) {
    Canvas->SetFont(Font);
  }
  return GetStringExtent(Canvas, S);
}

}  // namespace

TSize GetStringExtent(TCanvas* Canvas, const std::string& S) {
  // Empty text has no height either, so it cannot raise the line height in CalcStringSize.
  if (S.empty()) {
    return TSize{0, 0};
  }
  return Canvas->TextExtent(S);
}

// Cuts S into the parts before, in and after the selection and draws them one after another.
// SelPos counts from 1; a smaller value means no selection. "abcdef" with SelPos 3 and SelLen 2
// gives "ab", "cd" and "ef".
void DrawWithSelection(TCanvas* Canvas, TFont* Font, TFont* SelFont, const TRect& Rect, const std::string& S,
                       int SelPos, int SelLen, TLeftRightAlign Align) {
  std::string First = S;
  std::string Middle;
  std::string Last;
  if (SelPos >= 1) {
    // A position past the end is held at the end, since substr throws beyond it; an overlong
    // SelLen is cut by substr itself.
    const std::size_t P = std::min<std::size_t>(static_cast<std::size_t>(SelPos - 1), S.size());
    First = S.substr(0, P);
    Middle = S.substr(P, static_cast<std::size_t>(std::max(SelLen, 0)));
    Last = S.substr(std::min(S.size(), P + Middle.size()));
  }
  // DT_NOPREFIX draws '&' as it is instead of underlining the next character.
  const UINT Format = (Align == lrLeftJustify ? DT_LEFT : DT_RIGHT) | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
  TFontKeeper Keep(Canvas);
  if (Font) {
    Canvas->SetFont(Font);
  }
  SetBkMode(Canvas->Handle(), TRANSPARENT);
  TRect R = Rect;
  auto Draw = [&](const std::string& Piece, bool Selected) {
    if (Piece.empty()) {
      return;
    }
    if (Selected && SelFont) {
      Canvas->SetFont(SelFont);
    }
    // Measured after the font switch, because the selected font's width decides where the next
    // part starts.
    const int W = Canvas->TextWidth(Piece);
    // DrawText gets a copy, so that only the measured width moves R.
    TRect Box = R;
    DrawText(Canvas->Handle(), Piece.c_str(), static_cast<int>(Piece.size()), &Box, Format);
    if (Align == lrLeftJustify) {
      R.Left += W;
    } else {
      R.Right -= W;
    }
    if (Selected && Font) {
      Canvas->SetFont(Font);
    }
  };
  if (Align == lrLeftJustify) {
    Draw(First, false);
    Draw(Middle, true);
    Draw(Last, false);
  } else {
    // Right-aligned parts are placed from the right edge inwards, so the last one comes first.
    Draw(Last, false);
    Draw(Middle, true);
    Draw(First, false);
  }
}

// Measures up to three parts: widths add up and the tallest sets the height. Only the first pair
// of tags counts; later ones are measured as ordinary characters.
TPoint CalcStringSize(TCanvas* Canvas, TFont* Font, TFont* BoldFont, const std::string& S) {
  TFontKeeper Keep(Canvas);
  const std::size_t P = S.find(SBoldTag);
  TSize Size = ExtentIn(Canvas, Font, P == std::string::npos ? S : S.substr(0, P));
  TPoint Result{Size.cx, Size.cy};
  if (P != std::string::npos) {
    const std::size_t End = S.find(SBoldTag, P + 1);
    // Without a closing tag the bold part runs to the end of S.
    const std::string Bold = S.substr(P + 1, End == std::string::npos ? std::string::npos : End - P - 1);
    Size = ExtentIn(Canvas, BoldFont, Bold);
    Result.X += Size.cx;
    Result.Y = std::max<int>(Result.Y, Size.cy);
    if (End != std::string::npos) {
      Size = ExtentIn(Canvas, Font, S.substr(End + 1));
      Result.X += Size.cx;
      Result.Y = std::max<int>(Result.Y, Size.cy);
    }
  }
  return Result;
}

// "ab~cd~ef" gives "abcdef" with BoldPos 3 and BoldLen 2. Without a tag both are 0, which
// DrawWithSelection takes as no selection.
std::string ExtractBoldPos(const std::string& S, int& BoldPos, int& BoldLen) {
  std::string Result = S;
  const std::size_t First = Result.find(SBoldTag);
  if (First == std::string::npos) {
    BoldPos = 0;
    BoldLen = 0;
    return Result;
  }
  BoldPos = static_cast<int>(First) + 1;
  Result.erase(First, 1);
  // Erasing the first tag moved the next character to First, so the search starts there; "a~~b"
  // gives a length of 0.
  const std::size_t Next = Result.find(SBoldTag, First);
  if (Next != std::string::npos) {
    Result.erase(Next, 1);
    BoldLen = static_cast<int>(Next) + 1 - BoldPos;
  } else {
    BoldLen = static_cast<int>(Result.size()) - BoldPos + 1;
  }
  return Result;
}

// Pos counts from 1 and moves behind the separator for the next call: "ab|c" gives "ab" with Pos
// 4, then "c" with Pos 5. Past the end it gives "" and Pos stays.
std::string ExtractColumn(const std::string& S, int& Pos) {
  const int Start = std::max(Pos, 1);
  int I = Start;
  const int Len = static_cast<int>(S.size());
  while (I <= Len && S[static_cast<std::size_t>(I - 1)] != '|') {
    ++I;
  }
  std::string Result =
      Start <= Len ? S.substr(static_cast<std::size_t>(Start - 1), static_cast<std::size_t>(I - Start)) : std::string();
  Pos = (I <= Len && S[static_cast<std::size_t>(I - 1)] == '|') ? I + 1 : I;
  return Result;
}

void FillGradient(TCanvas* Canvas, int Width, int Height, TColor BeginColor, TColor EndColor, bool Vertical) {
  if (Width <= 0 || Height <= 0) {
    return;
  }
  const COLORREF B = ColorToRGB(BeginColor);
  const COLORREF E = ColorToRGB(EndColor);
  const int BR = GetRValue(B), BG = GetGValue(B), BB = GetBValue(B);
  const int DR = GetRValue(E) - BR, DG = GetGValue(E) - BG, DB = GetBValue(E) - BB;
  // One step for each level of the channel that changes most; equal colours give a single step
  // whose band covers everything.
  const int Steps = std::max({std::abs(DR), std::abs(DG), std::abs(DB)}) + 1;
  const int Length = Vertical ? Height : Width;
  // Rounding up keeps a band at least 1 wide and lets the steps cover the whole length. A length
  // of 1000 with 256 steps gives bands of 4.
  const int Band = Length / Steps + 1;
  TRect R = Vertical ? TRect{0, 0, Width, Band} : TRect{0, 0, Band, Height};
  const TColor Saved = Canvas->Brush()->Color();
  for (int I = 0; I < Steps; ++I) {
    // Integer steps of a band's share of the difference, so the colours reach the end colour at the far edge.
    const auto Channel = [&](int Begin, int D) {
      // With that length and a difference of 255, step 125 starts at 500 and adds 127. The product
      // is formed in long long so that large sizes do not overflow.
      return static_cast<BYTE>(
          std::clamp(Begin + static_cast<int>(static_cast<long long>(I) * Band * D / Length), 0, 255));
    };
    Canvas->Brush()->SetColor(static_cast<TColor>(RGB(Channel(BR, DR), Channel(BG, DG), Channel(BB, DB))));
    Canvas->FillRect(R);
    if (Vertical) {
      R.Top += Band;
      R.Bottom += Band;
      // Rounded-up bands can reach the far edge before the steps run out.
      if (R.Top >= Length) {
        break;
      }
    } else {
      R.Left += Band;
      R.Right += Band;
      if (R.Left >= Length) {
        break;
      }
    }
  }
  Canvas->Brush()->SetColor(Saved);
}

void PaintExpandCollapse(TCanvas* Canvas, int X, int Y, int Size, int Margin, bool Expanded) {
  TRect Button{X + Margin, Y + Margin, X + Size - Margin, Y + Size - Margin};
  DrawFrameControl(Canvas->Handle(), &Button, DFC_BUTTON, DFCS_BUTTONPUSH);
  const int W = Button.Width();
  // An odd stroke length has a middle pixel, so the two strokes cross evenly. A button 9 wide gets
  // strokes of 5, starting 2 from its edge.
  const int K = W < 5 ? 1 : (W < 7 ? 3 : 5);
  const int Left = Button.Left + (W - K) / 2;
  const int Top = Button.Top + (W - K) / 2;
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetWidth(1);
  Canvas->MoveTo(Left, Top + K / 2);
  Canvas->LineTo(Left + K, Top + K / 2);
  // The horizontal stroke alone is the minus of an expanded node; this one turns it into a plus.
  if (!Expanded) {
    Canvas->MoveTo(Left + K / 2, Top);
    Canvas->LineTo(Left + K / 2, Top + K);
  }
}

}  // namespace Dccontrols
