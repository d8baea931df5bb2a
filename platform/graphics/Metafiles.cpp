// Recording drawing calls with their DC state, playing them back scaled, and TMetafile/TMetafileCanvas.
#include "platform/graphics/GdiInternals.h"
#include "platform/graphics/MetafileRecording.h"
#include "platform/graphics/Metafiles.h"

#include <cmath>
#include <cstring>

// Drawing calls are captured as closures, each paired with a snapshot of the DC state it ran
// under, and are later replayed into another DC scaled to a destination rectangle. A
// TMetafileCanvas owns a DC that points at a recording; Record appends to that recording, and the
// canvas destructor hands it to the metafile. Until the canvas is destroyed the metafile does not
// have the new drawing. TMetafile::Draw then passes the recording to Play, with the metafile's
// width and height as the frame that maps onto the target rectangle.
Z_IMPLEMENT_CLASS(TMetafile, TGraphic)
Z_IMPLEMENT_CLASS(TMetafileCanvas, TCanvas)

namespace Gdi {

TBrushCopy CopyBrush(const TDCRec& D, HBRUSH Brush) {
  TBrushCopy B;
  bool Null = false;
  B.Color = BrushColor(D, Brush, Null);
  B.Null = Null;
  if (auto O = Object(Brush, OBJ_BRUSH)) {
    B.Style = O->Brush.lbStyle;
    if (O->Pattern) {
      auto P = std::make_shared<TPixels>(*O->Pattern);
      // Monochrome patterns take the DC's colours now, as drawing would.
      if (P->Mono) {
        // Colours are read from the original brush object O, so overwriting the copy in place does
        // not disturb later reads.
        for (int Y = 0; Y < 8; ++Y) {
          for (int X = 0; X < 8; ++X) {
            P->Row(Y)[X] = BrushPixel(D, *O, X + D.S.BrushOrg.X, Y + D.S.BrushOrg.Y);
          }
        }
        P->Mono = false;
        P->BitsPixel = 32;
      }
      B.Pattern = P;
    }
  }
  return B;
}

// Null wins over a pattern, and a pattern over the solid colour. The caller deletes the result.
HBRUSH MakeBrush(const TBrushCopy& B) {
  if (B.Null) {
    return GetStockObject(NULL_BRUSH);
  }
  if (B.Pattern) {
    HBITMAP Bmp = CreateBitmap(8, 8, 1, 32, nullptr);
    auto P = Object(Bmp, OBJ_BITMAP)->Bitmap;
    for (int Y = 0; Y < 8; ++Y) {
      // Copies 32-bit rows, which is why CopyBrush turns monochrome patterns into 32-bit ones
      // first.
      std::memcpy(P->Row(Y), B.Pattern->Row(Y), 8 * 4);
    }
    HBRUSH H = CreatePatternBrush(Bmp);
    DeleteObject(Bmp);
    return H;
  }
  return CreateSolidBrush(B.Color);
}

// Negative extents are normalised without mirroring: X = 10 with W = -4 copies 4 columns starting
// at 6. Pixels outside the source surface, or all of them if there is none, stay 0xFFFFFFFF.
PPixels CopyPixels(const TDCRec& Src, int X, int Y, int W, int H) {
  auto P = std::make_shared<TPixels>();
  P->Width = std::abs(W);
  P->Height = std::abs(H);
  P->Data.assign(static_cast<std::size_t>(P->Width) * static_cast<std::size_t>(P->Height), 0xFFFFFFFF);
  PPixels S = Surface(Src);
  if (!S) {
    return P;
  }
  TPoint O = ToSurface(Src, std::min(X, X + W), std::min(Y, Y + H));
  for (int Yy = 0; Yy < P->Height; ++Yy) {
    for (int Xx = 0; Xx < P->Width; ++Xx) {
      int Sx = O.X + Xx, Sy = O.Y + Yy;
      if (Sx >= 0 && Sy >= 0 && Sx < S->Width && Sy < S->Height) {
        std::uint32_t Px = S->Row(Sy)[Sx];
        if (S->Mono) {
          Px = (Px & 0xFFFFFF) ? ToPixel(Src.S.BkColor) : ToPixel(Src.S.TextColor);
        }
        P->Row(Yy)[Xx] = Px;
      }
    }
  }
  return P;
}

// D.Record must be set. Items, Forms and Bounds grow together, so one index refers to the same
// call in all three.
void Record(TDCRec& D, const TRect& Bounds, TPlayCall Call, std::shared_ptr<const TRecordForm> Form) {
  TRecordedState S;
  auto Pen = Object(D.S.Pen, OBJ_PEN);
  S.NullPen = !Pen || (Pen->Pen.lopnStyle & PS_STYLE_MASK) == PS_NULL;
  if (Pen) {
    S.Pen = Pen->Pen;
    // The stock DC pen takes its colour from the DC, so that colour is fixed here.
    if (D.S.Pen == GetStockObject(DC_PEN)) {
      S.Pen.lopnColor = D.S.DCPenColor;
    }
  }
  S.Brush = CopyBrush(D, D.S.Brush);
  auto Font = Object(D.S.Font, OBJ_FONT);
  S.Font = Font ? Font->Font : Object(GetStockObject(SYSTEM_FONT))->Font;
  S.TextColor = D.S.TextColor;
  S.BkColor = D.S.BkColor;
  S.BkMode = D.S.BkMode;
  S.Rop2 = D.S.Rop2;
  // With TA_UPDATECP, text output would use the target's current position instead of the
  // coordinates it is given.
  S.TextAlign = D.S.TextAlign & ~TA_UPDATECP;
  S.BrushOrg = D.S.BrushOrg;
  S.Clip = D.S.Clip;
  TRecording& R = *D.Record;
  // Bounds may arrive reversed: (50, 10, 20, 40) becomes (20, 10, 50, 40), so the union below
  // works on ordered edges.
  TRect B = Rect(std::min(Bounds.Left, Bounds.Right), std::min(Bounds.Top, Bounds.Bottom),
                 std::max(Bounds.Left, Bounds.Right), std::max(Bounds.Top, Bounds.Bottom));
  if (!R.HasExtent) {
    R.Extent = B;
    R.HasExtent = true;
  } else {
    R.Extent = Rect(std::min(R.Extent.Left, B.Left), std::min(R.Extent.Top, B.Top), std::max(R.Extent.Right, B.Right),
                    std::max(R.Extent.Bottom, B.Bottom));
  }
  R.Items.emplace_back(std::move(S), std::move(Call));
  R.Forms.push_back(std::move(Form));
  R.Bounds.push_back(B);
}

void Play(HDC Target, const TRecording& R, const TRect& Dest, TSize Frame) {
  if (Frame.cx <= 0 || Frame.cy <= 0) {
    return;
  }
  TPlayScale Scale;
  // A 100 x 50 frame drawn into (10, 10, 210, 60) gives Sx = 2, Sy = 1 and an origin of 10, 10.
  Scale.Sx = static_cast<double>(Dest.Width()) / Frame.cx;
  Scale.Sy = static_cast<double>(Dest.Height()) / Frame.cy;
  Scale.Ox = Dest.Left;
  Scale.Oy = Dest.Top;
  for (const auto& [S, Call] : R.Items) {
    // Saving and restoring around each item keeps one call's state and clip from leaking into the
    // next.
    int Saved = SaveDC(Target);
    LOGPEN P = S.Pen;
    // Widths of 0 or 1 are left unscaled, and wider pens never shrink below 1: width 2 at scale
    // 0.1 rounds to 0 and is raised to 1.
    if (P.lopnWidth.X > 1) {
      P.lopnWidth.X = std::max<LONG>(1, static_cast<LONG>(std::lround(P.lopnWidth.X * Scale.Sx)));
    }
    HPEN Pen = S.NullPen ? GetStockObject(NULL_PEN) : CreatePenIndirect(&P);
    HBRUSH Brush = MakeBrush(S.Brush);
    LOGFONT F = S.Font;
    // The sign of the height survives scaling, so -12 at 1.5 becomes -18, and 0 still asks for the
    // default size.
    F.lfHeight = static_cast<LONG>(std::lround(F.lfHeight * Scale.Sy));
    F.lfWidth = static_cast<LONG>(std::lround(F.lfWidth * Scale.Sx));
    HFONT Font = CreateFontIndirect(&F);
    SelectObject(Target, Pen);
    SelectObject(Target, Brush);
    SelectObject(Target, Font);
    SetTextColor(Target, S.TextColor);
    SetBkColor(Target, S.BkColor);
    SetBkMode(Target, S.BkMode);
    SetROP2(Target, S.Rop2);
    SetTextAlign(Target, S.TextAlign);
    SetBrushOrgEx(Target, Scale.X(S.BrushOrg.X), Scale.Y(S.BrushOrg.Y), nullptr);
    if (S.Clip) {
      // The recorded clip region, scaled and placed like the drawing.
      TRegionData Clip;
      for (const TRect& C : S.Clip->Rects()) {
        TRect Sc = Scale.R(C);
        TPoint Pts[2] = {{Sc.Left, Sc.Top}, {Sc.Right, Sc.Bottom}};
        // Clip regions are in device units, so the scaled corners must go through the target's own
        // mapping.
        LPtoDP(Target, Pts, 2);
        Clip = TRegionData::Combine(Clip, TRegionData(Rect(Pts[0].X, Pts[0].Y, Pts[1].X, Pts[1].Y)), RGN_OR);
      }
      auto O = std::make_shared<TGdiObject>();
      O->Type = OBJ_REGION;
      O->Region = Clip;
      HRGN Rgn = AddObject(O);
      // Intersecting keeps whatever clipping the target already had. A recorded clip with no
      // rectangles therefore hides the call entirely.
      ExtSelectClipRgn(Target, Rgn, RGN_AND);
      DeleteObject(Rgn);
    }
    Call(Target, Scale);
    // Restoring first deselects the pen, brush and font, which must not be deleted while selected.
    RestoreDC(Target, Saved);
    DeleteObject(Pen);
    DeleteObject(Brush);
    DeleteObject(Font);
  }
}

}  // namespace Gdi

// ---- TMetafile ---------------------------------------------------------------------------------------------------

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

bool TMetafile::Empty() const { return !FRecording || FRecording->Items.empty(); }

// Only the frame changes, not the recorded calls: doubling the width makes the drawing half as
// wide in the same destination.
void TMetafile::SetWidth(Integer Value) {
  FWidth = Value;
  Changed();
}

void TMetafile::SetHeight(Integer Value) {
  FHeight = Value;
  Changed();
}

void TMetafile::Clear() {
  // Drops this metafile's reference only; others that share the recording through Assign keep it.
  FRecording.reset();
  FWidth = FHeight = 0;
  Changed();
}

void TMetafile::Assign(TPersistent* Source) {
  if (auto* M = dynamic_cast<TMetafile*>(Source)) {
    FRecording = M->FRecording;  // recordings are never changed once made: sharing is safe
    FWidth = M->FWidth;
    FHeight = M->FHeight;
    Enhanced = M->Enhanced;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& R) {
  if (FRecording) {
    Gdi::Play(ACanvas->Handle(), *FRecording, R, TSize{FWidth, FHeight});
  }
}

// The HDC argument is ignored. The canvas and its DC share one recording, so it outlives the DC's
// deletion in the destructor.
TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC) : FMetafile(AMetafile) {
  FRecording = std::make_shared<TRecording>();
  auto D = std::make_shared<TDCRec>();
  D->Screen = true;  // measures like the screen, draws nowhere
  D->Record = FRecording;
  FDC = Gdi::AddDC(D);
  SetHandle(FDC);
}

TMetafileCanvas::~TMetafileCanvas() {
  // The canvas lets go of the handle before the DC behind it is deleted.
  SetHandle(0);
  DeleteDC(FDC);
  if (FMetafile) {
    // Replaces any earlier recording rather than adding to it.
    FMetafile->FRecording = FRecording;
    // If either dimension is missing, both are replaced. An extent of (20, 10)-(50, 40) gives 50 x
    // 40, not 30 x 30, which keeps the blank margin at the left and top.
    if (FMetafile->FWidth <= 0 || FMetafile->FHeight <= 0) {
      // No size given: the picture reaches from the origin to the far corner of what was drawn.
      FMetafile->FWidth = FRecording->HasExtent ? std::max<LONG>(1, FRecording->Extent.Right) : 1;
      FMetafile->FHeight = FRecording->HasExtent ? std::max<LONG>(1, FRecording->Extent.Bottom) : 1;
    }
    FMetafile->Changed();
  }
}
