// The ruler control: scale, margin bands and sliders, painted into a back bitmap, and the dragging of bands
// and sliders with a guide line across the parent.
#include "editor/Easyruler.h"

#include "editor/Easypages.h"
#include "platform/win/Cursors.h"
#include "platform/win/WinGdi.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <climits>

// Derives every position from a few numbers: the page start and end, the indents of the margin
// bands, and the slider indents, which count from the bands' inner edges. A left press marks one
// slider or band as Pressed, moves turn the mouse position into a snapped indent and shift the
// guide line, and the release clears the mark and calls OnChange. Painting and hit testing share
// the same geometry functions, so the two stay in step. Changing the orientation or the slider
// option rebuilds the sliders, whose indents then start again from zero.
Z_IMPLEMENT_CLASS(TEasyRulerIndentation, TCollectionItem)
Z_IMPLEMENT_CLASS(TEasyRulerSlider, TCollectionItem)
Z_IMPLEMENT_CLASS(TFirstRulerSlider, TEasyRulerSlider)
Z_IMPLEMENT_CLASS(TLeftRulerSlider, TEasyRulerSlider)
Z_IMPLEMENT_CLASS(TRightRulerSlider, TEasyRulerSlider)
Z_IMPLEMENT_CLASS(TBottomRulerSlider, TEasyRulerSlider)
Z_IMPLEMENT_CLASS(TEasyRulerSliders, TOwnedCollection)
Z_IMPLEMENT_CLASS(TEasyRulerIndentations, TOwnedCollection)
Z_IMPLEMENT_CLASS(TEasyRuler, TCustomControl)

namespace {

// Size across the scale: the height of a horizontal ruler, the width of a vertical one. PaintTo
// covers 5 pixels on one side and 7 on the other, which leaves 14 for the marks.
constexpr int Thickness = 26;

// The right and bottom edges are outside, so an empty rectangle contains no point and two touching
// rectangles never both claim one.
bool PtInRect(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
// Least distance in pixels between left and right sliders, and between the bands, while one is
// dragged. It limits the mouse position before that is snapped to a mark.
constexpr int MinGap = 40;

// A five-point shape in R: a rectangle with a pointed end, pointing down or up.
void PaintArrow(TCanvas* C, const TRect& R, TEasySliderOrientation Pointing) {
  // The -1 keeps the corners on the last pixel inside R. For a slider of 10 by 8 pixels at 0,0,
  // Mid is 4 and Half is 4, so the downward shape runs 0,0 - 9,0 - 9,4 - 4,7 - 0,4.
  const int Mid = (R.Left + R.Right - 1) / 2;
  const int Half = (R.Bottom - R.Top) / 2;
  if (Pointing == toDown) {
    C->Polygon({TPoint{R.Left, R.Top}, TPoint{R.Right - 1, R.Top}, TPoint{R.Right - 1, R.Top + Half},
                TPoint{Mid, R.Bottom - 1}, TPoint{R.Left, R.Top + Half}});
  } else {
    C->Polygon({TPoint{Mid, R.Top}, TPoint{R.Right - 1, R.Top + Half}, TPoint{R.Right - 1, R.Bottom - 1},
                TPoint{R.Left, R.Bottom - 1}, TPoint{R.Left, R.Top + Half}});
  }
}

}  // namespace

void TEasyRulerSlider::PaintToCanvas(TCanvas* Canvas, const TRect& R, TEasySliderOrientation P) {
  PaintArrow(Canvas, R, P);
}
void TFirstRulerSlider::PaintToCanvas(TCanvas* Canvas, const TRect& R, TEasySliderOrientation P) {
  PaintArrow(Canvas, R, P);
}
void TLeftRulerSlider::PaintToCanvas(TCanvas* Canvas, const TRect& R, TEasySliderOrientation P) {
  PaintArrow(Canvas, R, P);
}
void TRightRulerSlider::PaintToCanvas(TCanvas* Canvas, const TRect& R, TEasySliderOrientation P) {
  PaintArrow(Canvas, R, P);
}
void TBottomRulerSlider::PaintToCanvas(TCanvas* Canvas, const TRect& R, TEasySliderOrientation) {
  // This shape has no point, so the orientation is ignored; the inset of one pixel makes it
  // slightly smaller than the area that reacts to the mouse.
  Canvas->Rectangle(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
}

TEasyRulerSliders::TEasyRulerSliders(TPersistent* AOwner) : TOwnedCollection(AOwner, TEasyRulerSlider::StaticClass()) {}
TEasyRulerIndentations::TEasyRulerIndentations(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TEasyRulerIndentation::StaticClass()) {}

// ---- construction ----

TEasyRuler::TEasyRuler(TComponent* AOwner)
    : TCustomControl(AOwner),
      FSliders(std::make_unique<TEasyRulerSliders>(this)),
      FIndentations(std::make_unique<TEasyRulerIndentations>(this)),
      FRulerFont(std::make_unique<TFont>()),
      FBackBitmap(std::make_unique<TBitmap>()) {
  // Keeps mouse moves coming while the button is held, even outside the thin ruler, so a drag does
  // not break off.
  ControlStyle.Include(csCaptureMouse);
  ControlStyle.Include(csOpaque);
  // Must be set before UpdateOrientation below, because UpdateSliders creates nothing without
  // roShowSliders.
  FOptions = TEasyRulerOptions{roDiscrete, roShowSliders, roDrawMoveLine};
  // The order matters: LeftPageIndent and RightPageIndent read items 0 and 1, and IndentationMove
  // takes the neighbouring item as the opposite band.
  static_cast<TEasyRulerIndentation*>(FIndentations->Add())->Side = ioLeft;
  static_cast<TEasyRulerIndentation*>(FIndentations->Add())->Side = ioRight;
  FRulerFont->SetName("Times New Roman");
  FRulerFont->SetSize(7);
  // Hooked up after the name and size are set, so the turned font is built once, by the direct
  // call that follows, and again on each later change.
  FRulerFont->OnChange = [this](TObject*) { FontChanged(); };
  FontChanged();
  FPixelsPerMark = 8;
  // Called directly because SetOrientation would see no change from the initial roHorizontal and
  // would skip the setup.
  UpdateOrientation(roHorizontal);
}

TEasyRuler::~TEasyRuler() {
  // The turned font is a bare GDI handle that no TFont owns, so it has to be deleted by hand.
  if (FRotatedFont != 0) {
    DeleteObject(FRotatedFont);
  }
}

void TEasyRuler::FontChanged() {
  // The old handle is not selected in any device context at this point, since PaintMarks puts the
  // previous font back before it returns.
  if (FRotatedFont != 0) {
    DeleteObject(FRotatedFont);
  }
  LOGFONT L{};
  GetObject(FRulerFont->Handle(), sizeof(L), &L);
  // Angles are in tenths of a degree, so 900 turns the text by 90 degrees counterclockwise and it
  // reads upwards. Everything else is copied from the ruler font.
  L.lfEscapement = 900;
  L.lfOrientation = 900;
  FRotatedFont = CreateFontIndirect(&L);
  Invalidate();
}

// ---- properties ----

void TEasyRuler::SetOrientation(TEasyRulerOrientation Value) {
  if (Value != FOrientation) {
    // Has to come before UpdateOrientation, which reaches UpdateSliders, and that reads
    // FOrientation rather than the argument.
    FOrientation = Value;
    UpdateOrientation(Value);
    Invalidate();
  }
}

// Gives the control its default bounds for the orientation, keeping its left and top. Only the
// horizontal case resets the page range, to 0..400; a vertical ruler keeps the one it had.
void TEasyRuler::UpdateOrientation(TEasyRulerOrientation O) {
  FSliders->Clear();
  if (O == roVertical) {
    SetBounds(Left(), Top(), Thickness, 400);
  } else {
    // The bounds come first because UpdateSliders places the sliders by the control's height.
    SetBounds(Left(), Top(), 400, Thickness);
    FPageStart = 0;
    FPageEnd = 400;
    UpdateSliders();
  }
}

void TEasyRuler::UpdateSliders() {
  // Old sliders go even when none are created afterwards, so pointers to them must not be kept
  // across this call.
  FSliders->Clear();
  if (FOrientation == roVertical || !FOptions.Contains(roShowSliders)) {
    return;
  }
  auto Add = [](TEasyRulerSlider* S, TEasyRulerSliderType Type, TEasySliderOrientation P, int Top, bool Right) {
    S->AfterConstruction();
    S->Type = Type;
    S->Pointing = P;
    S->Top = Top;
    S->AnchorRight = Right;
  };
  const int H = Height();
  // The constructor receives the collection, which owns the slider from then on. The order also
  // counts: MouseDown takes the first slider hit, while PaintTo draws the last one on top. At a
  // height of 26 the tops are 3, 11, 11 and 18, so the left and bottom sliders share one pixel row
  // and the left one wins there.
  Add(new TFirstRulerSlider(FSliders.get()), rtFirst, toDown, 3, false);
  Add(new TRightRulerSlider(FSliders.get()), rtRight, toDown, H - 15, true);
  Add(new TLeftRulerSlider(FSliders.get()), rtLeft, toUp, H - 15, false);
  Add(new TBottomRulerSlider(FSliders.get()), rtBottom, toUp, H - 8, false);
}

void TEasyRuler::SetPageStart(int Value) {
  if (Value != FPageStart) {
    FPageStart = Value;
    Invalidate();
  }
}

void TEasyRuler::SetPageEnd(int Value) {
  if (Value != FPageEnd) {
    FPageEnd = Value;
    Invalidate();
  }
}

void TEasyRuler::SetOptions(TEasyRulerOptions Value) {
  if (Value == FOptions) {
    return;
  }
  const bool Sliders = Value.Contains(roShowSliders) != FOptions.Contains(roShowSliders);
  // Stored before UpdateSliders runs, as that reads the new options. The sliders are rebuilt only
  // when roShowSliders itself changed, so other options do not lose their indents.
  FOptions = Value;
  if (Sliders) {
    UpdateSliders();
  }
  Invalidate();
}

void TEasyRuler::SetUnits(TEasyRulerUnits Value) {
  if (Value != FUnits) {
    FUnits = Value;
    Invalidate();
  }
}

void TEasyRuler::SetPixelsPerMark(int Value) {
  // GetDiscreteInterval divides by this value and PaintMarks steps by it, so it must stay at 1 or
  // more.
  Value = std::max(Value, 1);
  if (Value != FPixelsPerMark) {
    FPixelsPerMark = Value;
    if (FUnits == erPixels || FUnits == erCharacters) {
      Invalidate();
    }
  }
}

int TEasyRuler::LeftPageIndent() const {
  return FIndentations->Count() > 0 ? FIndentations->Indentation(0)->Indent() : 0;
}
void TEasyRuler::SetLeftPageIndent(int Value) {
  if (FIndentations->Count() > 0) {
    FIndentations->Indentation(0)->SetIndent(Value);
  }
}
int TEasyRuler::RightPageIndent() const {
  return FIndentations->Count() > 1 ? FIndentations->Indentation(1)->Indent() : 0;
}
void TEasyRuler::SetRightPageIndent(int Value) {
  if (FIndentations->Count() > 1) {
    FIndentations->Indentation(1)->SetIndent(Value);
  }
}

// ---- geometry ----

int TEasyRuler::IndentationPos(TEasyRulerIndentation* I) const {
  // The inner edge of the band, the one that is dragged. With the page at 0..400 and indents of 36
  // the edges are at 36 and 364.
  return I->Side == ioRight ? FPageEnd - I->Indent() : FPageStart + I->Indent();
}

int TEasyRuler::SliderPos(TEasyRulerSlider* S) const {
  // Sliders count from the inner edge of their band, so moving a band carries its sliders along
  // without touching their indents.
  return S->AnchorRight ? FPageEnd - S->Indent() - RightPageIndent() : LeftPageIndent() + FPageStart + S->Indent();
}

TRect TEasyRuler::SliderBoundsRect(TEasyRulerSlider* S) const {
  const int P = SliderPos(S);
  // Ten pixels wide around the position and eight high.
  return Rect(P - 5, S->Top, P + 5, S->Top + 8);
}

TRect TEasyRuler::IndentationBoundsRect(TEasyRulerIndentation* I) const {
  const int A = I->Side == ioRight ? FPageEnd - I->Indent() : FPageStart;
  const int B = I->Side == ioRight ? FPageEnd : FPageStart + I->Indent();
  return FOrientation == roVertical ? Rect(0, A, Width(), B) : Rect(A, 0, B, Height());
}

TRect TEasyRuler::IndentationHitRect(TEasyRulerIndentation* I) const {
  // Only a strip of 8 pixels around the inner edge reacts, not the whole band: an edge at 36 is
  // grabbed from 32 to 39.
  const int P = IndentationPos(I);
  return FOrientation == roVertical ? Rect(0, P - 4, Width(), P + 4) : Rect(P - 4, 0, P + 4, Height());
}

// Cuts a distance down to a whole mark, or returns it unchanged without roDiscrete. Division
// truncates towards zero, so a small negative distance gives 0.
int TEasyRuler::GetDiscreteInterval(int D) const {
  if (!FOptions.Contains(roDiscrete)) {
    return D;
  }
  const int Dpi = ScreenPixelsPerInch().X;
  switch (FUnits) {
    case erMilimeters: {
      // Whole 2.5 mm marks, counted exactly: n marks span n * 25 * dpi / 254 pixels.
      const int N = static_cast<int>(static_cast<long long>(D) * 254 / (25LL * Dpi));
      // At 96 dpi a distance of 164 gives N = 41656 / 2400 = 17, and 17 * 2400 / 254 = 160 pixels.
      // The 64-bit steps keep the products from overflowing.
      return static_cast<int>(static_cast<long long>(N) * 25 * Dpi / 254);
    }
    case erInches: {
      // A quarter inch: 24 pixels at 96 dpi, so 100 becomes 96. The lower bound of 1 prevents a
      // division by zero.
      const int Step = std::max(Dpi / 4, 1);
      return D / Step * Step;
    }
    default: return D / FPixelsPerMark * FPixelsPerMark;
  }
}

int TEasyRuler::MarkDistance(int N) const {
  const int Dpi = ScreenPixelsPerInch().X;
  switch (FUnits) {
    // Lengths are in tenths of a millimetre, 254 to the inch. MulDiv rounds to the nearest pixel:
    // mark 4, which is 10 mm, lies at 38 pixels at 96 dpi.
    case erMilimeters: return MulDiv(N * 25, Dpi, 254);
    case erInches: return MulDiv(N, Dpi, 4);
    case erPixels: return N * FPixelsPerMark;
    // The half step puts the mark in the middle of its character cell: with 8 pixels per mark,
    // mark 1 is at 12.
    case erCharacters: return N * FPixelsPerMark + FPixelsPerMark / 2;
  }
  return 0;
}

// Despite the name this is a ruler position, not an indent: the leftmost place the right slider
// may be dragged to. With a left margin of 36 and all indents zero it is 76. Without left sliders
// INT_MIN sets no limit.
int TEasyRuler::GetMaxLeftIndent() const {
  int Result = INT_MIN;
  for (int I = 0; I < FSliders->Count(); ++I) {
    TEasyRulerSlider* S = FSliders->Slider(I);
    if (!S->AnchorRight) {
      Result = std::max(Result, LeftPageIndent() + FPageStart + S->Indent() + MinGap);
    }
  }
  return Result;
}

// The mirror image for the left sliders: 400 - 36 - 0 - 40 = 324 in the default layout, or
// INT_MAX, meaning no limit, when no slider is anchored right.
int TEasyRuler::GetMinRightIndent() const {
  int Result = INT_MAX;
  for (int I = 0; I < FSliders->Count(); ++I) {
    TEasyRulerSlider* S = FSliders->Slider(I);
    if (S->AnchorRight) {
      Result = std::min(Result, FPageEnd - RightPageIndent() - S->Indent() - MinGap);
    }
  }
  return Result;
}

TEasyRulerSlider* TEasyRuler::FindSlider(TEasyRulerSliderType Type) const {
  for (int I = 0; I < FSliders->Count(); ++I) {
    if (FSliders->Slider(I)->Type == Type) {
      return FSliders->Slider(I);
    }
  }
  return nullptr;
}

void TEasyRuler::UpdateIndent(int Value, TEasyRulerSliderType Type) {
  for (int I = 0; I < FSliders->Count(); ++I) {
    TEasyRulerSlider* S = FSliders->Slider(I);
    if (S->Type != Type) {
      continue;
    }
    Invalidate();
    // The first-line slider is shifted by Value, while the left and bottom ones are set to it.
    // SetIndent turns a negative result into 0.
    if (Type == rtFirst) {
      S->SetIndent(S->Indent() + Value);
    } else if (Type == rtLeft || Type == rtBottom) {
      S->SetIndent(Value);
    }
    Invalidate();
  }
}

// ---- dragging ----

void TEasyRuler::SliderMove(int X) {
  for (int I = 0; I < FSliders->Count(); ++I) {
    TEasyRulerSlider* S = FSliders->Slider(I);
    if (!S->Pressed) {
      continue;
    }
    // Sliders snap relative to the left margin, the same origin PaintMarks counts its marks from.
    const int Origin = FPageStart + LeftPageIndent();
    if (S->AnchorRight) {
      X = std::max(X, GetMaxLeftIndent());
      // Rearranged so that SliderPos comes out at Origin plus the snapped distance. With the page
      // at 0..400, margins of 36 and X at 200, the distance 164 snaps to 160 at 96 dpi in
      // millimetres; the indent is 400 - 36 - 0 - 36 - 160 = 168 and the slider stands at 196.
      S->SetIndent(FPageEnd - RightPageIndent() - FPageStart - LeftPageIndent() - GetDiscreteInterval(X - Origin));
    } else {
      X = std::min(X, GetMinRightIndent());
      // Needed before the change, so that the bottom slider can pass on how far it really moved
      // after snapping.
      const int Old = S->Indent();
      S->SetIndent(GetDiscreteInterval(X - Origin));
      if (S->Type == rtLeft) {
        if (TEasyRulerSlider* Box = FindSlider(rtBottom)) {
          Box->SetIndent(S->Indent());
        }
      } else if (S->Type == rtBottom) {
        if (TEasyRulerSlider* L = FindSlider(rtLeft)) {
          L->SetIndent(S->Indent());
        }
        if (TEasyRulerSlider* F = FindSlider(rtFirst)) {
          // Shifted by the same distance instead of set, which keeps the first line's offset from
          // the left slider: a move from 0 to 48 takes 10 to 58. An offset that would pass the
          // margin stops at 0.
          F->SetIndent(F->Indent() + S->Indent() - Old);
        }
      }
    }
    // Uses the position after limits and snapping, so the guide line follows the slider and not
    // the mouse.
    DrawLine(SliderPos(S));
    Invalidate();
    return;
  }
}

void TEasyRuler::IndentationMove(int X, int Y) {
  const int Coord = FOrientation == roVertical ? Y : X;
  for (int I = 0; I < FIndentations->Count(); ++I) {
    TEasyRulerIndentation* Ind = FIndentations->Indentation(I);
    if (!Ind->Pressed) {
      continue;
    }
    int Value = 0;
    if (Ind->Side == ioRight) {
      const int Prev = I > 0 ? FIndentations->Indentation(I - 1)->Indent() : 0;
      // The second limit keeps the band MinGap away from the left one: 400 - 36 - 0 - 40 = 324 at
      // most, which puts its edge at 76.
      Value = std::min(FPageEnd - Coord, FPageEnd - Prev - FPageStart - MinGap);
    } else {
      const int Next = I + 1 < FIndentations->Count() ? FIndentations->Indentation(I + 1)->Indent() : 0;
      Value = std::min(Coord, FPageEnd - Next - MinGap) - FPageStart;
    }
    // The minimum of 2 applies before snapping. A left band dragged to 350 is limited to 324 and,
    // in millimetres at 96 dpi, ends at 321.
    Ind->SetIndent(GetDiscreteInterval(std::max(Value, 2)));
    DrawLine(IndentationPos(Ind));
    Invalidate();
    return;
  }
}

// Moves the guide line to Pos, in ruler coordinates, or just removes it when Pos is -1. It draws
// straight on the parent's window, from the ruler's edge to the far side of the client area.
void TEasyRuler::DrawLine(int Pos) {
  if (!FOptions.Contains(roDrawMoveLine)) {
    return;
  }
  auto* P = dynamic_cast<TCustomControl*>(Parent());
  if (P == nullptr || !P->HandleAllocated()) {
    return;
  }
  HDC DC = GetDC(P->Handle());
  // R2_NOT inverts what is on the screen, so a second pass over the same line restores it and no
  // background has to be saved.
  const int OldRop = SetROP2(DC, R2_NOT);
  HPEN Pen = CreatePen(PS_DOT, 1, ColorToRGB(clWindowText));
  HGDIOBJ OldPen = SelectObject(DC, Pen);
  auto Line = [&](int At) {
    if (FOrientation == roVertical) {
      const int Y = Top() + At;
      MoveToEx(DC, Left() + Width(), Y, nullptr);
      LineTo(DC, P->ClientWidth(), Y);
    } else {
      const int X = Left() + At;
      MoveToEx(DC, X, Top() + Height(), nullptr);
      LineTo(DC, X, P->ClientHeight());
    }
  };
  if (FGuidePos >= 0) {
    Line(FGuidePos);  // inverting again erases the old line
  }
  // Must match what is on the screen, because the next call erases exactly this line.
  FGuidePos = Pos;
  if (Pos >= 0) {
    Line(Pos);
  }
  // The pen has to be deselected before it can be deleted.
  SelectObject(DC, OldPen);
  DeleteObject(Pen);
  SetROP2(DC, OldRop);
  ReleaseDC(P->Handle(), DC);
}

void TEasyRuler::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) {
    return;
  }
  // No line is on the screen yet; a leftover position would make the first DrawLine invert a line
  // that is not there.
  FGuidePos = -1;
  const TPoint P{X, Y};
  // Sliders are tested before bands, because with an indent of zero they stand right on a band's
  // edge and could not be grabbed otherwise.
  for (int I = 0; I < FSliders->Count(); ++I) {
    TEasyRulerSlider* S = FSliders->Slider(I);
    if (PtInRect(SliderBoundsRect(S), P)) {
      S->Pressed = true;
      Cursor = crDefault;
      return;
    }
  }
  for (int I = 0; I < FIndentations->Count(); ++I) {
    TEasyRulerIndentation* Ind = FIndentations->Indentation(I);
    if (PtInRect(IndentationHitRect(Ind), P)) {
      Ind->Pressed = true;
      return;
    }
  }
}

void TEasyRuler::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  bool OverBand = false;
  // With fixed indents the bands show no sizing cursor, and the same test below keeps them from
  // being moved.
  if (!FOptions.Contains(roFixedIndents)) {
    for (int I = 0; I < FIndentations->Count(); ++I) {
      if (PtInRect(IndentationHitRect(FIndentations->Indentation(I)), TPoint{X, Y})) {
        OverBand = true;
      }
    }
  }
  Cursor = OverBand ? (FOrientation == roVertical ? crSizeNS : crSizeWE) : crDefault;
  if (!Shift.Contains(ssLeft)) {
    return;
  }
  for (int I = 0; I < FSliders->Count(); ++I) {
    if (FSliders->Slider(I)->Pressed) {
      SliderMove(X);
      return;
    }
  }
  if (!FOptions.Contains(roFixedIndents)) {
    IndentationMove(X, Y);
  }
}

void TEasyRuler::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) {
    return;
  }
  // Erased before OnChange runs, since a handler may repaint the parent and a later inversion
  // would then leave a stray line.
  DrawLine(-1);
  for (int I = 0; I < FSliders->Count(); ++I) {
    TEasyRulerSlider* S = FSliders->Slider(I);
    if (S->Pressed) {
      // Cleared before the call, so the handler sees the drag as finished. A press and release
      // without a move is reported too.
      S->Pressed = false;
      if (OnChange) {
        OnChange(this, S);
      }
    }
  }
  for (int I = 0; I < FIndentations->Count(); ++I) {
    TEasyRulerIndentation* Ind = FIndentations->Indentation(I);
    if (Ind->Pressed) {
      Ind->Pressed = false;
      if (OnChange) {
        OnChange(this, Ind);
      }
    }
  }
}

// ---- painting ----

void TEasyRuler::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    // Claims the background as erased; Paint covers the whole control in one copy, so erasing
    // first would only flicker.
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TEasyRuler::Paint() {
  // A bitmap needs at least one pixel each way, even when the control has no size.
  FBackBitmap->SetSize(std::max(Width(), 1), std::max(Height(), 1));
  PaintTo(FBackBitmap.get());
  Canvas()->Draw(0, 0, FBackBitmap.get());
}

void TEasyRuler::PaintTo(TBitmap* Target) {
  const int W = std::max(Width(), 1);
  const int H = std::max(Height(), 1);
  Target->SetSize(W, H);
  TCanvas* C = Target->Canvas();
  const bool Vertical = FOrientation == roVertical;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clWindow);
  C->FillRect(Rect(0, 0, W, H));
  // Later fills cover earlier ones: bands over the page, then the button-coloured strips and the
  // area outside the page over both, and marks and sliders last.
  for (int I = 0; I < FIndentations->Count(); ++I) {
    TEasyRulerIndentation* Ind = FIndentations->Indentation(I);
    const TRect Band = IndentationBoundsRect(Ind);
    C->Brush()->SetColor(clBtnShadow);
    C->FillRect(Band);
    const int P = IndentationPos(Ind);
    // The light line of 2 pixels lies inside its band: 34..36 for a left edge at 36, 364..366 for
    // a right edge at 364.
    const int A = Ind->Side == ioRight ? P : P - 2;
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(Vertical ? Rect(0, A, W, A + 2) : Rect(A, 0, A + 2, H));
  }
  C->Brush()->SetColor(clBtnFace);
  if (Vertical) {
    C->FillRect(Rect(0, 0, 5, H));
    C->FillRect(Rect(W - 7, 0, W, H));
    // A negative page start is cut to 0, so the rectangle does not turn inside out.
    C->FillRect(Rect(0, 0, W, std::max(FPageStart, 0)));
    C->FillRect(Rect(0, FPageEnd, W, H));
  } else {
    C->FillRect(Rect(0, 0, W, 5));
    C->FillRect(Rect(0, H - 7, W, H));
    C->FillRect(Rect(0, 0, std::max(FPageStart, 0), H));
    C->FillRect(Rect(FPageEnd, 0, W, H));
  }
  PaintMarks(C);
  if (!Vertical) {
    C->Pen()->SetColor(clWindowText);
    C->Brush()->SetColor(clBtnFace);
    for (int I = 0; I < FSliders->Count(); ++I) {
      TEasyRulerSlider* S = FSliders->Slider(I);
      S->PaintToCanvas(C, SliderBoundsRect(S), S->Pointing);
    }
  }
}

void TEasyRuler::PaintMarks(TCanvas* C) {
  const bool Vertical = FOrientation == roVertical;
  HDC DC = C->Handle();
  // Without this each label would paint a background box over the bands.
  const int OldMode = SetBkMode(DC, TRANSPARENT);
  C->Font()->Assign(FRulerFont.get());
  // Selected directly into the device context, over the canvas font, and therefore put back by
  // hand at the end.
  HGDIOBJ OldFont = Vertical ? SelectObject(DC, FRotatedFont) : HGDIOBJ(0);
  const int Origin = LeftPageIndent() + FPageStart;
  auto Mark = [&](int N, int Pos) {
    std::string Text;
    // Odd marks get a dot-like sign, every second even one a bar, and multiples of four a number.
    // In millimetres mark 8 is 20 mm and reads 2; in characters it reads 8.
    if (N % 2 == 1) {
      Text = std::string(1, static_cast<char>(183));
    } else if (N % 4 == 2) {
      Text = "|";
    } else {
      Text = std::to_string(FUnits == erCharacters ? N : N / 4);
    }
    TSize S{0, 0};
    GetTextExtentPoint32(DC, Text.data(), static_cast<int>(Text.size()), &S);
    if (Vertical) {
      // Turned text runs upwards from its origin.
      TextOut(DC, 6, Pos + S.cx / 2, Text.data(), static_cast<int>(Text.size()));
    } else {
      // Half the text width to the left centres the label on its mark. The turned case adds it
      // instead: a text 10 long at 100 starts at 105 and ends at 95.
      TextOut(DC, Pos - S.cx / 2, 6, Text.data(), static_cast<int>(Text.size()));
    }
  };
  // Counts from the left margin to the page end; the second loop counts back from the same margin
  // to the page start, so numbers grow both ways. A distance of 0 or less ends the loop, which
  // could otherwise run on without advancing.
  for (int N = 1;; ++N) {
    const int Pos = Origin + MarkDistance(N);
    if (Pos >= FPageEnd || MarkDistance(N) <= 0) {
      break;
    }
    Mark(N, Pos);
  }
  for (int N = 1;; ++N) {
    const int Pos = Origin - MarkDistance(N);
    if (Pos <= FPageStart || MarkDistance(N) <= 0) {
      break;
    }
    Mark(N, Pos);
  }
  if (OldFont != 0) {
    SelectObject(DC, OldFont);
  }
  SetBkMode(DC, OldMode);
}
