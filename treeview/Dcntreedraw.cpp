// Drawing helpers and the tree's canvas.
#include "treeview/Dcntreedraw.h"

#include "treeview/Dcntreenode.h"
#include "treeview/Fontman.h"

#include "platform/graphics/CaptionText.h"
#include "platform/graphics/Images.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <memory>

using namespace TreeFonts;

// Measures, wraps, aligns and paints text for a tree view, and draws dotted lines and focus frames
// on a control's canvas. Text painting and wrapped-height measurement share one line breaker, so
// the height computed for a row matches the lines later drawn in it. Font heights are kept in a
// process-wide cache that lives while at least one user is registered. The canvas copies its
// dotted lines from small pattern strips, created on the first line drawn and repainted when the
// pattern or the pen or brush colour changes. The rectangle helpers place text inside its bounds
// and also stand alone.
Z_IMPLEMENT_CLASS(ZEZCanvas, TControlCanvas)

// ---- font comparison and the font-height cache ----------------------------------------------------------------

bool FontsEqual(TFont* A, TFont* B) {
  // A null font equals nothing, not even another null. Colour counts as well as the handle, so two
  // fonts that differ only in colour are different here.
  return A && B && A->Handle() == B->Handle() && A->Color() == B->Color();
}

namespace {

struct TFontHeightEntry {
  // Counts the hits since the entry was filled; the entry with the lowest count is the one
  // replaced when the cache is full.
  Integer UseCount = 0;
  std::unique_ptr<TFont> Font;
  Integer Height = 0;
};

constexpr std::size_t FontHeightCacheSize = 20;

struct TFontHeightCache {
  std::vector<TFontHeightEntry> Entries;
};

TFontHeightCache* HeightCache = nullptr;
// HeightCache is non-null exactly while this count is above zero.
Integer HeightCacheUsers = 0;

}  // namespace

// The first user creates the cache and the last release deletes it, so each call needs one
// matching ReleaseFontHeightCacheUser.
void AddFontHeightCacheUser() {
  if (HeightCacheUsers++ == 0) {
    HeightCache = new TFontHeightCache;
  }
}

void ReleaseFontHeightCacheUser() {
  // The check for a positive count makes a surplus release harmless: the count cannot go negative
  // and spoil the next creation.
  if (HeightCacheUsers > 0 && --HeightCacheUsers == 0) {
    delete HeightCache;
    HeightCache = nullptr;
  }
}

bool FontHeightCacheExists() { return HeightCache != nullptr; }
Integer FontHeightCacheCount() { return HeightCache ? static_cast<Integer>(HeightCache->Entries.size()) : 0; }

Integer GetFontHeight(TFont* Font) {
  // Without a view nothing holds the cache: measure directly.
  TFontHeightCache* Cache = HeightCache;
  if (Cache) {
    for (auto& E : Cache->Entries) {
      if (FontsEqual(E.Font.get(), Font)) {
        // A hit raises the count, which keeps fonts in frequent use from being replaced.
        ++E.UseCount;
        return E.Height;
      }
    }
  }
  TFontHeightEntry Scratch;
  // Without a cache the measurement goes into this local entry, which is dropped on return, so the
  // code below needs no second path.
  TFontHeightEntry* E = &Scratch;
  if (Cache) {
    if (Cache->Entries.size() >= FontHeightCacheSize) {
      // The full cache reuses its least used entry in place, so it never grows past
      // FontHeightCacheSize.
      E = &*std::min_element(Cache->Entries.begin(), Cache->Entries.end(),
                             [](const TFontHeightEntry& A, const TFontHeightEntry& B) { return A.UseCount < B.UseCount; });
    } else {
      Cache->Entries.emplace_back();
      // The pointer is taken after the append, because growing the vector may move its entries.
      E = &Cache->Entries.back();
    }
  }
  if (!E->Font) {
    E->Font = std::make_unique<TFont>();
  }
  // The entry keeps its own font object, so a later change to the caller's font does not alter the
  // key.
  E->Font->Assign(Font);
  E->UseCount = 1;
  HDC DC = GetDC(0);
  HGDIOBJ Old = SelectObject(DC, Font->Handle());
  TEXTMETRIC Tm;
  GetTextMetrics(DC, &Tm);
  // The old font goes back before the DC is released, so the caller's font is not left selected in
  // a shared screen DC.
  SelectObject(DC, Old);
  ReleaseDC(0, DC);
  // Rounds the height up to an even number: 13 becomes 14, 16 stays 16.
  E->Height = (Tm.tmHeight + 1) & ~1;
  return E->Height;
}

// ---- multi-line text ------------------------------------------------------------------------------------------

namespace {

TEXTMETRIC CanvasMetrics(TCanvas* Canvas) {
  TEXTMETRIC Tm;
  GetTextMetrics(Canvas->Handle(), &Tm);
  return Tm;
}

// Reading past the end yields '\0', so the scanners below need no length checks. An embedded '\0'
// therefore also ends the text.
char CharAt(const std::string& Text, std::size_t I) { return I < Text.size() ? Text[I] : '\0'; }

// Steps over the line end at I (LF, CR LF or a lone CR); false at the end of the text.
bool StepLineEnd(const std::string& Text, std::size_t& I) {
  const char C = CharAt(Text, I);
  if (C == '\0') {
    return false;
  }
  if (C == '\r' && CharAt(Text, I + 1) == '\n') {
    I += 2;
  } else if (C == '\r' || C == '\n') {
    ++I;
  }
  return true;
}

std::size_t FindLineEnd(const std::string& Text, std::size_t I) {
  while (true) {
    const char C = CharAt(Text, I);
    if (C == '\0' || C == '\n' || C == '\r') {
      return I;
    }
    ++I;
  }
}

}  // namespace

void FindLineBreak(TCanvas* Canvas, const std::string& Text, std::size_t& Start, std::size_t& End, Integer Width,
                   Integer Overhang) {
  // Drops one leading space, such as the one the previous line broke at. Start is changed for the
  // caller too, so the drawn piece begins after it.
  if (CharAt(Text, Start) == ' ') {
    ++Start;
  }
  End = Start;
  HFONT Font = Canvas->Font()->Handle();
  // Widths are fetched in runs of up to 256 characters; a longer line refills the buffer when End
  // leaves the covered run.
  Integer Widths[256];
  std::size_t Filled = 0;  // characters from FillStart covered by Widths
  std::size_t FillStart = Start;
  Integer Remaining = Width;
  while (true) {
    const char C = CharAt(Text, End);
    if (C == '\0' || C == '\n' || C == '\r') {
      return;
    }
    if (End >= FillStart + Filled) {
      FillStart = End;
      const std::size_t N = std::min<std::size_t>(256, Text.size() - End);
      GetWidthAndInfo(Font, Text.data() + End, static_cast<Integer>(N), nullptr, Widths);
      Filled = N;
    }
    Remaining -= Widths[End - FillStart];
    // The line is full once the width left would fall below the font's overhang, which is kept
    // free for the last glyph.
    if (Remaining < Overhang) {
      if (End == Start) {
        // Even a character wider than the line is taken, since an empty line would make the
        // callers' loops run forever.
        ++End;
      } else if (C != ' ') {
        std::size_t Space = End;
        bool Found = false;
        // Walks back to the last space after the line's first character. With 10-pixel characters,
        // width 50 and no overhang, "ab cdef" overflows at 'e' (index 5); the space at 2 is found
        // and End becomes 3, so "cdef" starts the next line. Without such a space the word is
        // split at End.
        while (Space > Start + 1) {
          --Space;
          if (Text[Space] == ' ') {
            Found = true;
            break;
          }
        }
        if (Found) {
          End = Space + 1;
        }
      }
      return;
    }
    ++End;
  }
}

Integer GetWrappedTextHeight(TCanvas* Canvas, const std::string& Text, Integer Width) {
  const TEXTMETRIC Tm = CanvasMetrics(Canvas);
  Integer Height = 0;
  std::size_t Start = 0;
  while (true) {
    std::size_t End = Start;
    FindLineBreak(Canvas, Text, Start, End, Width, Tm.tmOverhang);
    Height += Tm.tmHeight;
    const char C = CharAt(Text, End);
    if (C == '\0') {
      break;
    }
    // Only a real line end is stepped over; after a wrap the next line starts right at End. Text
    // ending in a line feed thus counts one more, empty line.
    if (C == '\n' || C == '\r') {
      StepLineEnd(Text, End);
    }
    Start = End;
  }
  return Height;
}

void DrawMultiLineText(TCanvas* Canvas, const std::string& Text, const TRect& Rect, bool WordWrap) {
  const TEXTMETRIC Tm = CanvasMetrics(Canvas);
  HDC DC = Canvas->Handle();
  // The parameter Rect hides the function of that name, hence the leading "::".
  TRect Line = ::Rect(Rect.Left, Rect.Top, Rect.Right, Rect.Top + Tm.tmHeight);
  std::size_t Start = 0;
  while (Line.Top < Rect.Bottom) {
    std::size_t End = Start;
    if (WordWrap) {
      FindLineBreak(Canvas, Text, Start, End, Rect.Width(), Tm.tmOverhang);
    } else {
      End = FindLineEnd(Text, Start);
    }
    TRect Clipped = Line;
    // The last line may fit only in part; it is cut at the bottom of the rectangle.
    Clipped.Bottom = std::min(Clipped.Bottom, Rect.Bottom);
    // ETO_OPAQUE paints the background across the full line width, so shorter text also covers
    // what was there before.
    CaptionTextOut(DC, Line.Left, Line.Top, ETO_OPAQUE | ETO_CLIPPED, &Clipped,
                   std::string_view(Text).substr(Start, End - Start));
    Line.Top += Tm.tmHeight;
    Line.Bottom += Tm.tmHeight;
    if (CharAt(Text, End) == '\0') {
      // The lines painted only their own strips, so the area below the last one is filled here.
      if (Line.Top < Rect.Bottom) {
        TRect Rest = ::Rect(Rect.Left, Line.Top, Rect.Right, Rect.Bottom);
        Canvas->FillRect(Rest);
      }
      return;
    }
    if (!WordWrap || CharAt(Text, End) == '\n' || CharAt(Text, End) == '\r') {
      StepLineEnd(Text, End);
    }
    Start = End;
  }
}

Integer GetMultiLineTextHeight(TCanvas* Canvas, const std::string& Text, Integer Width, bool WordWrap) {
  if (Text.empty()) {
    // Empty text still takes up one line.
    return CanvasMetrics(Canvas).tmHeight;
  }
  if (WordWrap) {
    return GetWrappedTextHeight(Canvas, Text, Width);
  }
  // DT_CALCRECT measures without drawing, and DT_NOPREFIX keeps an ampersand as a plain character.
  TRect R = Rect(0, 0, Width, 0);
  return ::DrawText(Canvas->Handle(), Text.c_str(), static_cast<int>(Text.size()), &R, DT_NOPREFIX | DT_CALCRECT);
}

Integer GetMultiLineTextWidth(TCanvas* Canvas, const std::string& Text, Integer MaxWidth, bool WordWrap) {
  if (Text.empty()) {
    return 0;
  }
  TRect R = Rect(0, 0, MaxWidth, 0);
  ::DrawText(Canvas->Handle(), Text.c_str(), static_cast<int>(Text.size()), &R, DT_NOPREFIX | DT_CALCRECT);
  const Integer W = R.Width();
  // The measurement itself does not wrap, so with WordWrap the widest unwrapped line is capped at
  // MaxWidth.
  return WordWrap ? std::min(W, MaxWidth) : W;
}

Integer GetRealTextWidth(TCanvas* Canvas, const std::string& Text) {
  // The canvas measures with the same advance widths the metrics cache keeps; the cache saves the device context
  // round trips of measuring every row.
  const HFONT Font = Canvas->Font()->Handle();
  // A UTF-8 text (a document's words, a file's name) is measured as it is drawn, a character at a time.
  const Integer W = IsUtf8Caption(Text) ? Canvas->TextExtent(Text).cx
                                        : GetWidth(Font, Text.data(), static_cast<Integer>(Text.size()));
  return W + GetFontInfo(Font).Overhang;
}

// ---- rectangles ------------------------------------------------------------------------------------------------

void ShrinkRectInRect(TRect& R, const TRect& Bounds) {
  // Keeps R at least one pixel inside Bounds on each side: with Bounds from 0 to 100, an R from 0
  // to 120 becomes 1 to 99. Sides already inside stay put.
  if (Bounds.Left >= R.Left) {
    R.Left = Bounds.Left + 1;
  }
  if (Bounds.Top >= R.Top) {
    R.Top = Bounds.Top + 1;
  }
  if (R.Right >= Bounds.Right) {
    R.Right = Bounds.Right - 1;
  }
  if (R.Bottom >= Bounds.Bottom) {
    R.Bottom = Bounds.Bottom - 1;
  }
}

// Rectangles that do not overlap give a result with Right below Left or Bottom below Top, so
// callers must test for emptiness.
void ClipRectToBounds(TRect& R, const TRect& Bounds) {
  R.Left = std::max(R.Left, Bounds.Left);
  R.Top = std::max(R.Top, Bounds.Top);
  R.Right = std::min(R.Right, Bounds.Right);
  R.Bottom = std::min(R.Bottom, Bounds.Bottom);
}

namespace {
// Rounds toward minus infinity, where plain division rounds toward zero: -3 gives -2, not -1.
// Centring therefore behaves the same on both sides of the origin.
Integer FloorDiv2(Integer V) { return V >= 0 ? V / 2 : -((-V + 1) / 2); }
void MoveHorz(TRect& R, Integer Left) {
  const Integer W = R.Width();
  R.Left = Left;
  R.Right = Left + W;
}
void MoveVert(TRect& R, Integer Top) {
  const Integer H = R.Height();
  R.Top = Top;
  R.Bottom = Top + H;
}
}  // namespace

void AlignRectLeft(TRect& R, const TRect& Bounds) { MoveHorz(R, Bounds.Left); }
void CenterRectHorz(TRect& R, const TRect& Bounds) { MoveHorz(R, FloorDiv2(Bounds.Left + Bounds.Right - R.Width())); }
void AlignRectRight(TRect& R, const TRect& Bounds) { MoveHorz(R, Bounds.Right - R.Width()); }
void AlignRectTop(TRect& R, const TRect& Bounds) { MoveVert(R, Bounds.Top); }
void CenterRectVert(TRect& R, const TRect& Bounds) { MoveVert(R, FloorDiv2(Bounds.Top + Bounds.Bottom - R.Height())); }
void AlignRectBottom(TRect& R, const TRect& Bounds) { MoveVert(R, Bounds.Bottom - R.Height()); }
void CenterRect(TRect& R, const TRect& Bounds) {
  CenterRectHorz(R, Bounds);
  CenterRectVert(R, Bounds);
}
void CenterRectVertEven(TRect& R, const TRect& Bounds) {
  // Clearing the low bit puts the top on an even coordinate: height 4 in 0 to 17 gives (17 - 4 +
  // 1) / 2 = 7, then 6.
  MoveVert(R, FloorDiv2(Bounds.Top + Bounds.Bottom - R.Height() + 1) & ~1);
}
// Gives the middle pixel of the range from A up to but not including B: 0 and 10 give 4, 0 and 9
// also 4. An empty range gives A - 1.
Integer MidPoint(Integer A, Integer B) { return A + FloorDiv2(B - A - 1); }

// ---- errors ----------------------------------------------------------------------------------------------------

void Error(const std::string& Msg) { throw Exception(Msg); }
void InvalidOperation(const std::string& Msg) { throw EInvalidOperation(Msg); }
void InvalidOperationFmt(std::string_view Fmt, TVarRecList Args) { throw EInvalidOperation(Format(Fmt, Args)); }

// ---- selection lists -------------------------------------------------------------------------------------------

void ApplySelectionList(const std::vector<ZEZTreeNode*>& Old, const std::vector<ZEZTreeNode*>& New) {
  auto Has = [](const std::vector<ZEZTreeNode*>& L, ZEZTreeNode* N) { return std::find(L.begin(), L.end(), N) != L.end(); };
  // Additions come before removals, and nodes in both lists are not touched. The loops run over
  // the caller's vectors, so SetSelected must not change them meanwhile.
  for (ZEZTreeNode* N : New) {
    if (!Has(Old, N)) {
      N->SetSelected(true);
    }
  }
  for (auto It = Old.rbegin(); It != Old.rend(); ++It) {
    if (!Has(New, *It)) {
      (*It)->SetSelected(false);
    }
  }
}

TSize SystemCheckBoxSize() {
  static const TSize Size = [] {
    // Used when the system bitmap cannot be loaded or queried.
    TSize S{13, 13};
    HBITMAP B = LoadBitmap(0, reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(OBM_CHECKBOXES)));
    if (B) {
      BITMAP Info{};
      if (GetObject(B, sizeof(Info), &Info)) {
        // The system bitmap holds a grid of boxes, four across and three down, so 52 by 39 pixels
        // gives 13 by 13. The result is computed once and kept.
        S = TSize{Info.bmWidth / 4, Info.bmHeight / 3};
      }
      DeleteObject(B);
    }
    return S;
  }();
  return Size;
}

// ---- ZEZCanvas -------------------------------------------------------------------------------------------------

ZEZCanvas::~ZEZCanvas() {
  SetControl(nullptr);
  FreeDotPatterns();
}

void ZEZCanvas::SetPattern(Byte P) {
  if (P != FPattern) {
    FPattern = P;
    // Only marks the strips as stale; they are repainted by CheckDotPatterns when a line is next
    // drawn.
    FPatternsDirty = true;
  }
}

Byte ZEZCanvas::MirrorPattern(Byte P) {
  Byte R = 0;
  for (int I = 0; I < 8; ++I) {
    if (P & (1 << I)) {
      R = static_cast<Byte>(R | (0x80 >> I));
    }
  }
  return R;
}

void ZEZCanvas::CheckDotPatterns() {
  if (FPatternsCreated) {
    InitPatterns();
  } else {
    CreateDotPatterns();
  }
}

void ZEZCanvas::CreateDotPatterns() {
  HDC Screen = GetDC(0);
  FHorzDC = CreateCompatibleDC(Screen);
  FVertDC = CreateCompatibleDC(Screen);
  // The bitmaps are made from the screen DC because a new memory DC holds a monochrome bitmap, and
  // one compatible with it would lose the colours.
  FHorzBitmap = CreateCompatibleBitmap(Screen, FPatternLength, 1);
  FVertBitmap = CreateCompatibleBitmap(Screen, 1, FPatternLength);
  FOldHorz = SelectObject(FHorzDC, FHorzBitmap);
  FOldVert = SelectObject(FVertDC, FVertBitmap);
  ReleaseDC(0, Screen);
  FPatternsCreated = true;
  FPatternsDirty = true;
  InitPatterns();
}

void ZEZCanvas::InitPatterns() {
  const TColor BrushColor = Brush()->Color();
  const TColor PenColor = Pen()->Color();
  if (BrushColor == FLastBrushColor && PenColor == FLastPenColor && !FPatternsDirty) {
    return;
  }
  const COLORREF On = ColorToRGB(PenColor);
  const COLORREF Off = ColorToRGB(BrushColor);
  for (Integer I = 0; I < FPatternLength; ++I) {
    // The highest bit is the first pixel, and the pattern repeats every eight. Set bits take the
    // pen colour, clear bits the brush colour.
    const COLORREF C = (FPattern & (1 << (7 - I % 8))) ? On : Off;
    SetPixel(FHorzDC, I, 0, C);
    SetPixel(FVertDC, 0, I, C);
  }
  FLastBrushColor = BrushColor;
  FLastPenColor = PenColor;
  FPatternsDirty = false;
}

void ZEZCanvas::FreeDotPatterns() {
  if (!FPatternsCreated) {
    return;
  }
  // The original bitmaps go back first, because a bitmap should not be deleted while it is
  // selected into a DC.
  SelectObject(FHorzDC, FOldHorz);
  SelectObject(FVertDC, FOldVert);
  DeleteObject(FHorzBitmap);
  DeleteObject(FVertBitmap);
  DeleteDC(FHorzDC);
  DeleteDC(FVertDC);
  FPatternsCreated = false;
}

// Draws from X1 up to but not including X2, in either direction; equal ends draw nothing. The
// pattern always starts at X1, which is why a leftward line uses the mirrored pattern. FPattern is
// restored afterwards.
void ZEZCanvas::DrawHorzDotLine(Integer X1, Integer Y, Integer X2) {
  HDC DC = Handle();
  const Byte Saved = FPattern;
  const bool RightToLeft = X1 >= X2;
  if (RightToLeft) {
    SetPattern(MirrorPattern(Saved));
  }
  CheckDotPatterns();
  if (!RightToLeft) {
    for (Integer X = X1; X < X2; X += FPatternLength) {
      const Integer N = std::min(FPatternLength, X2 - X);
      BitBlt(DC, X, Y, N, 1, FHorzDC, 0, 0, static_cast<DWORD>(CopyMode));
      ++FBlitCount;
    }
  } else {
    // Right to left: pixels X1 down to X2 + 1; each piece ends at the pixel before the previous piece.
    for (Integer End = X1 + 1; End > X2 + 1; End -= FPatternLength) {
      const Integer N = std::min(FPatternLength, End - (X2 + 1));
      // Pieces are taken from the right end of the strip, where the mirrored pattern has its first
      // bit. From 10 to 4 with a strip of at least 6 pixels, End is 11 and N is 6, covering pixels
      // 5 to 10.
      BitBlt(DC, End - N, Y, N, 1, FHorzDC, FPatternLength - N, 0, static_cast<DWORD>(CopyMode));
      ++FBlitCount;
    }
  }
  SetPattern(Saved);
}

void ZEZCanvas::DrawVertDotLine(Integer X, Integer Y1, Integer Y2) {
  HDC DC = Handle();
  const Byte Saved = FPattern;
  const bool BottomToTop = Y1 >= Y2;
  if (BottomToTop) {
    SetPattern(MirrorPattern(Saved));
  }
  CheckDotPatterns();
  if (!BottomToTop) {
    for (Integer Y = Y1; Y < Y2; Y += FPatternLength) {
      const Integer N = std::min(FPatternLength, Y2 - Y);
      BitBlt(DC, X, Y, 1, N, FVertDC, 0, 0, static_cast<DWORD>(CopyMode));
      ++FBlitCount;
    }
  } else {
    // Works like the leftward horizontal line: Y1 is drawn, Y2 is not, and pieces come from the
    // bottom end of the strip.
    for (Integer End = Y1 + 1; End > Y2 + 1; End -= FPatternLength) {
      const Integer N = std::min(FPatternLength, End - (Y2 + 1));
      BitBlt(DC, X, End - N, 1, N, FVertDC, 0, FPatternLength - N, static_cast<DWORD>(CopyMode));
      ++FBlitCount;
    }
  }
  SetPattern(Saved);
}

// Goes round the frame clockwise so that dots alternate across the corners. Each side starts on a
// lit pixel, so whether a corner belongs to the side before or after it depends on parity. For a
// 10 by 6 frame at 0,0 the top ends dark at x = 9, so the right side starts at y = 1 and stops
// before y = 5; the bottom then runs from 9 to 0 and the left side from y = 4 up to 1.
void ZEZCanvas::DrawFocusRect(const TRect& R) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) {
    return;
  }
  SetPattern(0xAA);
  const Integer L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  const bool EvenWidth = (Rt - L) % 2 == 0;
  DrawHorzDotLine(L, T, EvenWidth ? Rt : Rt - 1);
  const Integer Y1 = EvenWidth ? T + 1 : T;
  // Comparing the remainder with zero rather than one also works for negative differences, as in
  // UsedL1 below, where L is usually less than X1.
  const bool UsedB = (B - 1 - Y1) % 2 != 0;
  DrawVertDotLine(Rt - 1, Y1, UsedB ? B : B - 1);
  const Integer X1 = UsedB ? Rt - 2 : Rt - 1;
  const bool UsedL1 = (L - X1) % 2 != 0;
  DrawHorzDotLine(X1, B - 1, UsedL1 ? L - 1 : L);
  DrawVertDotLine(L, UsedL1 ? B - 2 : B - 1, T);
}

void ZEZCanvas::DrawText(const std::string& Text, TRect& R, TDrawTextFlags DrawFlags) {
  if (DrawFlags.Contains(dtfEndEllipsis) && DrawFlags.Contains(dtfPathEllipsis)) {
    InvalidOperation("Invalid flags");
  }
  HDC DC = Handle();
  UINT Format = 0;
  if (DrawFlags.Contains(dtfEndEllipsis)) Format |= DT_END_ELLIPSIS;
  if (DrawFlags.Contains(dtfPathEllipsis)) Format |= DT_PATH_ELLIPSIS;
  if (DrawFlags.Contains(dtfWordBreak)) Format |= DT_WORDBREAK;
  if (DrawFlags.Contains(dtfSingleLine)) Format |= DT_SINGLELINE;
  if (!DrawFlags.Contains(dftPrefix)) Format |= DT_NOPREFIX;
  TRect M = R;
  ::DrawText(DC, Text.c_str(), static_cast<int>(Text.size()), &M, Format | DT_CALCRECT);
  // Text wider than R is held to R's width, so an ellipsis can take effect and the filling below
  // can rely on M staying within R horizontally.
  M.Right = M.Left + std::min<Integer>(M.Width(), R.Width());
  switch (HorzAlign) {
    case haLeft: AlignRectLeft(M, R); break;
    case haCenter: CenterRectHorz(M, R); break;
    case haRight: AlignRectRight(M, R); break;
  }
  switch (VertAlign) {
    case vaTop: AlignRectTop(M, R); break;
    case vaCenter: CenterRectVert(M, R); break;
    case vaBottom: AlignRectBottom(M, R); break;
  }
  if (DrawFlags.Contains(dtfCalcRect)) {
    // A measuring call returns the aligned text rectangle through R and paints nothing.
    R = M;
    return;
  }
  if (Text.empty()) {
    // An empty M makes FillRectExclude fill the whole of R.
    M.Right = M.Left;
    M.Bottom = M.Top;
  }
  TRect Placed = M;
  ::DrawText(DC, Text.c_str(), static_cast<int>(Text.size()), &Placed, Format);
  if (!Flags.Contains(cfNoTextFill)) {
    // Filling comes after the text, so it must leave out the text's rectangle.
    FillRectExclude(R, M);
  }
}

void ZEZCanvas::FillRectExclude(const TRect& R, const TRect& Exclude) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) {
    return;
  }
  if (Exclude.Right <= Exclude.Left || Exclude.Bottom <= Exclude.Top) {
    FillRect(R);
    return;
  }
  auto Fill = [this](TRect B) {
    if (B.Right > B.Left && B.Bottom > B.Top) {
      FillRect(B);
    }
  };
  // The side strips take the full height and the other two only the width between them, so nothing
  // is painted twice. For R 0,0,100,20 and Exclude 10,5,60,15 they cover x 0 to 10 and 60 to 100,
  // then y 0 to 5 and 15 to 20 between. Exclude must lie within R horizontally, or the upper and
  // lower strips would reach outside R.
  Fill(Rect(R.Left, R.Top, Exclude.Left, R.Bottom));
  Fill(Rect(Exclude.Right, R.Top, R.Right, R.Bottom));
  Fill(Rect(Exclude.Left, R.Top, Exclude.Right, Exclude.Top));
  Fill(Rect(Exclude.Left, Exclude.Bottom, Exclude.Right, R.Bottom));
}
