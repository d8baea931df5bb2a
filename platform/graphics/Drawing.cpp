// Drawing on device contexts: rectangles, raster operations and blits, gradients, lines and shapes, pixels.
#include "platform/graphics/GdiInternals.h"
#include "platform/win/Modules.h"

#include <algorithm>
#include <cstdlib>

namespace {

// One drawing call's view of its DC: the surface and what may be touched on it.
struct TDraw {
  // D is null for a bad handle. P is null when the DC is valid but has no surface, and Clip then
  // stays as it was built. Callers therefore test D first, do their recording, and ask Ok() just
  // before touching pixels.
  PDCRec D;
  PPixels P;
  TRegionData Clip;
  // False with D set means there is nothing to draw on, which most callers report as success.
  // SetPixel and GetPixel return CLR_INVALID instead, since they have no pixel to answer with.
  bool Ok() const { return D && P && !Clip.Empty(); }
};

// Looks up the DC, then its surface, then the clip, stopping at the first that is missing. The
// last error is set just for a bad handle. Callers take Gdi::Lock() before calling this and hold
// it while they use the result.
TDraw Open(HDC DC) {
  TDraw T;
  T.D = Gdi::DC(DC);
  if (!T.D) {
    SetLastError(ERROR_INVALID_HANDLE);
    return T;
  }
  T.P = Gdi::Surface(*T.D);
  if (T.P) {
    T.Clip = Gdi::EffectiveClip(*T.D);
  }
  return T;
}

// Logical coordinates to the recording DC's device coordinates.
TRect DeviceRect(const TDCRec& D, int L, int T, int R, int B) {
  // The two corners are mapped as given and not sorted here, unlike in SurfaceRect below.
  TPoint A = Gdi::ToDevice(D, L, T);
  TPoint Z = Gdi::ToDevice(D, R, B);
  return Rect(A.X, A.Y, Z.X, Z.Y);
}

// A Count of zero or less gives an empty vector, which BoundsOf can't take. Polyline and Polygon
// turn away counts below 2 before they get here.
std::vector<TPoint> DevicePoints(const TDCRec& D, const TPoint* Pts, int Count) {
  std::vector<TPoint> V;
  for (int I = 0; I < Count; ++I) {
    V.push_back(Gdi::ToDevice(D, Pts[I].X, Pts[I].Y));
  }
  return V;
}

// V must hold at least one point, as V[0] is read unchecked. Right and bottom are exclusive, so
// one is added to them: points (2,3) and (5,3) give the box 2,3,6,4, and a level line still has a
// height of one.
TRect BoundsOf(const std::vector<TPoint>& V) {
  TRect B = Rect(V[0].X, V[0].Y, V[0].X, V[0].Y);
  for (const TPoint& P : V) {
    B = Rect(std::min(B.Left, P.X), std::min(B.Top, P.Y), std::max(B.Right, P.X + 1), std::max(B.Bottom, P.Y + 1));
  }
  return B;
}

// Adds the three colour channels (0 to 765) and cuts at 384, so grey 128 (sum 384) turns white and
// grey 127 (sum 381) turns black. The alpha of the input plays no part, and the result is opaque.
std::uint32_t ToMono(std::uint32_t Px) {
  int Sum = static_cast<int>(((Px >> 16) & 0xFF) + ((Px >> 8) & 0xFF) + (Px & 0xFF));
  return Sum >= 384 ? 0xFFFFFFFF : 0xFF000000;
}

// Mode counts from 1, and Mode - 1 is a four-entry truth table indexed by pen bit * 2 +
// destination bit. R2_XORPEN is 7, giving 6 or binary 0110: entries 1 and 2 are set, so the result
// is (~Pen & Dst) | (Pen & ~Dst).
std::uint32_t Rop2(std::uint32_t Pen, std::uint32_t Dst, int Mode) {
  unsigned Table = static_cast<unsigned>(Mode - 1);
  std::uint32_t R = 0;
  for (unsigned I = 0; I < 4; ++I) {
    if (Table & (1u << I)) {
      R |= ((I & 2) ? Pen : ~Pen) & ((I & 1) ? Dst : ~Dst);
    }
  }
  // The table works on the alpha bits as well, so they are forced back to opaque here.
  return R | 0xFF000000;
}

// Calls Fn(X, Y, Pixel&) for every pixel of R (surface coordinates) inside the clip.
template <class F>
void ForRect(TDraw& T, const TRect& R, F&& Fn) {
  // Rows are indexed below with no check against the surface's size, so the clip must lie inside
  // the surface. A callback that inverts also relies on the clip's rectangles not overlapping,
  // because a pixel in two of them would be visited twice.
  for (const TRect& C : T.Clip.Rects()) {
    TRect I = Rect(std::max(C.Left, R.Left), std::max(C.Top, R.Top), std::min(C.Right, R.Right),
                   std::min(C.Bottom, R.Bottom));
    if (I.Right <= I.Left || I.Bottom <= I.Top) {
      continue;
    }
    Gdi::Touch(*T.D, I);
    bool Mono = T.P->Mono;
    for (int Y = I.Top; Y < I.Bottom; ++Y) {
      std::uint32_t* Row = T.P->Row(Y);
      for (int X = I.Left; X < I.Right; ++X) {
        Fn(X, Y, Row[X]);
      }
      // Callbacks write full colour and this second pass brings the row back to black and white,
      // so they need not care about monochrome surfaces. Pixels the callback left alone pass
      // through unchanged, because ToMono maps black to black and white to white.
      if (Mono) {
        for (int X = I.Left; X < I.Right; ++X) {
          Row[X] = ToMono(Row[X]);
        }
      }
    }
  }
}

// The single-pixel counterpart of ForRect, used for slanted thin lines. The clip test has to come
// before Row(Y)[X], since the line walk can hand in coordinates far outside the surface.
void Plot(TDraw& T, int X, int Y, std::uint32_t Pen, int Mode) {
  if (!T.Clip.Contains(X, Y)) {
    return;
  }
  std::uint32_t& Px = T.P->Row(Y)[X];
  Px = Rop2(Pen, Px, Mode);
  if (T.P->Mono) {
    Px = ToMono(Px);
  }
  Gdi::Touch(*T.D, Rect(X, Y, X + 1, Y + 1));
}

// Sorts the mapped corners so that loops can run from Left to Right. With no offset, X = 10 and a
// width of -4 give the corners 10 and 6 and so the span 6 to 10. The direction is lost here, which
// is why Blit works out its flips separately.
TRect SurfaceRect(const TDCRec& D, int L, int T, int R, int B) {
  TPoint A = Gdi::ToSurface(D, L, T);
  TPoint Z = Gdi::ToSurface(D, R, B);
  return Rect(std::min(A.X, Z.X), std::min(A.Y, Z.Y), std::max(A.X, Z.X), std::max(A.Y, Z.Y));
}

// Fills R (surface coordinates) with a brush through a raster operation of pattern and destination.
bool PaintRect(TDraw& T, const TRect& R, HBRUSH Brush, BYTE Rop) {
  bool Null = false;
  COLORREF Solid = Gdi::BrushColor(*T.D, Brush, Null);
  auto B = Gdi::Object(Brush, OBJ_BRUSH);
  bool Pattern = B && B->Pattern;
  // A null brush paints nothing unless the operation ignores the pattern: 0x55 inverts the
  // destination, 0x00 gives black and 0xFF white. Those three must still run.
  if (Null && Rop != 0x55 && Rop != 0x00 && Rop != 0xFF) {
    return true;
  }
  std::uint32_t SolidPx = Gdi::ToPixel(Solid);
  // Plain copying of a solid colour needs neither the old pixel nor a per-pixel call, so whole row
  // spans are filled. This path goes round ForRect and must do its own clipping, its own Touch
  // and, just below, its own monochrome conversion.
  if (Rop == 0xF0 && !Pattern) {
    std::uint32_t Fill = T.P->Mono ? ToMono(SolidPx) : SolidPx;
    for (const TRect& C : T.Clip.Rects()) {
      TRect I = Rect(std::max(C.Left, R.Left), std::max(C.Top, R.Top), std::min(C.Right, R.Right),
                     std::min(C.Bottom, R.Bottom));
      if (I.Right <= I.Left || I.Bottom <= I.Top) {
        continue;
      }
      Gdi::Touch(*T.D, I);
      for (int Y = I.Top; Y < I.Bottom; ++Y) {
        Gdi::FillPixels(T.P->Row(Y) + I.Left, static_cast<std::size_t>(I.Right - I.Left), Fill);
      }
    }
  } else {
    ForRect(T, R, [&](int X, int Y, std::uint32_t& Px) {
      // BrushPixel gets surface coordinates, and B is known to be set when Pattern is true. The
      // source operand passed to Rop3 is 0, which has no effect because PatBlt refuses codes that
      // depend on a source.
      std::uint32_t Pat = Pattern ? Gdi::BrushPixel(*T.D, *B, X, Y) : SolidPx;
      Px = Gdi::Rop3(0, Px, Pat, Rop);
    });
  }
  return true;
}

// Null starts out true, so a default TPenInfo means "draw no line", and PenOf can return it
// untouched for PS_NULL or for a handle that isn't a pen.
struct TPenInfo {
  bool Null = true;
  std::uint32_t Color = 0xFF000000;
  int Width = 1;
  UINT Style = PS_SOLID;
};

TPenInfo PenOf(const TDCRec& D) {
  TPenInfo I;
  auto P = Gdi::Object(D.S.Pen, OBJ_PEN);
  if (!P || (P->Pen.lopnStyle & PS_STYLE_MASK) == PS_NULL) {
    return I;
  }
  I.Null = false;
  I.Style = P->Pen.lopnStyle & PS_STYLE_MASK;
  // A pen of width 0 is drawn one pixel wide. The width is used as a count of surface pixels, with
  // no mapping applied here.
  I.Width = std::max<int>(1, P->Pen.lopnWidth.X);
  // The stock DC_PEN has no colour of its own that counts: its colour is kept in the DC's state,
  // so it is compared by handle.
  I.Color = Gdi::ToPixel(D.S.Pen == GetStockObject(DC_PEN) ? D.S.DCPenColor : P->Pen.lopnColor);
  return I;
}

// Whether the n-th pixel of a cosmetic styled line is drawn.
bool StyleOn(UINT Style, int N) {
  // N counts pixels from the start of the line and must not be negative. PS_DASH repeats every 24
  // pixels: 0 to 17 are drawn, 18 to 23 are a gap, and 24 starts the next dash. Gaps are left
  // untouched, not filled with the background colour.
  switch (Style) {
    case PS_DASH: return N % 24 < 18;
    case PS_DOT: return N % 6 < 3;
    case PS_DASHDOT: { int M = N % 24; return M < 9 || (M >= 15 && M < 18); }
    case PS_DASHDOTDOT: { int M = N % 24; return M < 9 || (M >= 12 && M < 15) || (M >= 18 && M < 21); }
    case PS_ALTERNATE: return N % 2 == 0;
    default: return true;
  }
}

// A level or upright line of a thin pen from A to B (surface coordinates), B left out: only the pixels of it that the
// clip shows are visited (an editor's margin line runs the window's height at every paint, which mostly shows a
// row or two of it). The pen's style runs on along the whole line, shown or not, as it does pixel by pixel.
void DrawStraightLine(TDraw& T, TPoint A, TPoint B, const TPenInfo& Pen, int& StyleCounter) {
  const bool Level = A.Y == B.Y;
  const int From = Level ? A.X : A.Y;
  const int To = Level ? B.X : B.Y;
  const int Step = To >= From ? 1 : -1;
  // Going left from 10 to 5, Step is -1 and the range becomes [6, 11): pixel 10 is drawn and the
  // end pixel 5 is left out. When A equals B the range is empty and ForRect does nothing.
  const int Lo = Step > 0 ? From : To + 1;  // the pixels drawn, [Lo, Hi) along the line
  const int Hi = Step > 0 ? To : From + 1;
  const int Start = StyleCounter;
  const int Mode = T.D->S.Rop2;
  ForRect(T, Level ? Rect(Lo, A.Y, Hi, A.Y + 1) : Rect(A.X, Lo, A.X + 1, Hi), [&](int X, int Y, std::uint32_t& Px) {
    // The style follows the distance from A, not the order of visiting. On the line from 10 to 5,
    // pixel 8 has index (8 - 10) * -1 = 2, although ForRect reaches it from the left.
    if (StyleOn(Pen.Style, Start + ((Level ? X : Y) - From) * Step)) {
      Px = Rop2(Pen.Color, Px, Mode);
    }
  });
  // The counter moves on by the line's full length, clipped or not, so the next segment of a
  // polyline carries on the pattern in the right place.
  StyleCounter = Start + (Hi - Lo);
}

// Draws a line from A to B (surface coordinates) leaving out B, as the platform's lines do.
void DrawLine(TDraw& T, TPoint A, TPoint B, const TPenInfo& Pen, int& StyleCounter) {
  // Thin level and upright lines take the clipped shortcut. Slanted ones and wide pens are walked
  // pixel by pixel below.
  if (Pen.Width <= 1 && (A.X == B.X || A.Y == B.Y)) {
    DrawStraightLine(T, A, B, Pen, StyleCounter);
    return;
  }
  int Dx = std::abs(B.X - A.X), Sx = A.X < B.X ? 1 : -1;
  int Dy = -std::abs(B.Y - A.Y), Sy = A.Y < B.Y ? 1 : -1;
  // Dy is kept negative, so Err holds the balance between both axes. From (0,0) to (3,1), Err
  // starts at 3 - 1 = 2 and the walk visits (0,0), (1,0) and (2,1), then stops on reaching (3,1).
  int Err = Dx + Dy;
  int X = A.X, Y = A.Y;
  // A square of Width pixels is stamped around the point. Width 3 reaches from X - 1 to X + 1. An
  // even width leans right and down: width 4 reaches from X - 1 to X + 2. Wide pens don't consult
  // StyleOn, so they draw solid.
  int Half = (Pen.Width - 1) / 2;
  bool Wide = Pen.Width > 1;
  // The end is tested before drawing, so B is left out and a line of no length draws nothing.
  while (!(X == B.X && Y == B.Y)) {
    if (Wide) {
      // Only the part of the pen's square on the surface is visited: a long line far outside costs little.
      const int X0 = std::max(X - Half, 0), X1 = std::min(X - Half + Pen.Width, T.P->Width);
      const int Y0 = std::max(Y - Half, 0), Y1 = std::min(Y - Half + Pen.Width, T.P->Height);
      for (int Yy = Y0; Yy < Y1; ++Yy) {
        for (int Xx = X0; Xx < X1; ++Xx) {
          if (T.Clip.Contains(Xx, Yy)) {
            T.P->Row(Yy)[Xx] = T.P->Mono ? ToMono(Pen.Color) : Rop2(Pen.Color, T.P->Row(Yy)[Xx], T.D->S.Rop2);
          }
        }
      }
      if (X0 < X1 && Y0 < Y1) {
        Gdi::Touch(*T.D, Rect(X0, Y0, X1, Y1));
      }
    } else if (StyleOn(Pen.Style, StyleCounter)) {
      Plot(T, X, Y, Pen.Color, T.D->S.Rop2);
    }
    ++StyleCounter;
    // E2 is taken once, before either axis moves, so that both tests see the same error and one
    // turn can step diagonally.
    int E2 = 2 * Err;
    if (E2 >= Dy) {
      Err += Dy;
      X += Sx;
    }
    if (E2 <= Dx) {
      Err += Dx;
      Y += Sy;
    }
  }
}

// Paints the pixels set in the mask with the brush through the DC's Rop2 mode, whereas FillRect
// copies the brush whatever that mode is. A null brush leaves the interior as it was.
void FillMask(TDraw& T, const TMask& M, HBRUSH Brush) {
  bool Null = false;
  COLORREF C = Gdi::BrushColor(*T.D, Brush, Null);
  if (Null) {
    return;
  }
  auto B = Gdi::Object(Brush, OBJ_BRUSH);
  bool Pattern = B && B->Pattern;
  std::uint32_t Solid = Gdi::ToPixel(C);
  int Mode = T.D->S.Rop2;
  ForRect(T, M.Box, [&](int X, int Y, std::uint32_t& Px) {
    if (M.At(X, Y)) {
      Px = Rop2(Pattern ? Gdi::BrushPixel(*T.D, *B, X, Y) : Solid, Px, Mode);
    }
  });
}

// The outline is what lies in Outer but not in Inner, so its thickness comes from how far the
// caller shrank Inner. An Inner with nothing set pens the whole shape. The pen's dash style isn't
// used here.
void PenMask(TDraw& T, const TMask& Outer, const TMask& Inner, const TPenInfo& Pen) {
  int Mode = T.D->S.Rop2;
  ForRect(T, Outer.Box, [&](int X, int Y, std::uint32_t& Px) {
    if (Outer.At(X, Y) && !Inner.At(X, Y)) {
      Px = Rop2(Pen.Color, Px, Mode);
    }
  });
}

// The result is not clamped: a rectangle 10 wide shrunk by 6 comes out with a width of -2.
// Rectangle checks for that before it builds a mask.
TRect Shrink(const TRect& R, int N) { return Rect(R.Left + N, R.Top + N, R.Right - N, R.Bottom - N); }

// A pixel of the blit source as it arrives at the destination: monochrome sources take the destination DC's text
// (0) and background (1) colours; colour sources going to a monochrome destination become 1 where they match
// the source DC's background colour.
std::uint32_t SourcePixel(const TDCRec& SrcDC, const TPixels& Src, const TDCRec& DstDC, const TPixels& Dst, int X,
                          int Y) {
  // Parts of the source rectangle that lie off the source surface read as opaque black, so a blit
  // may reach past the edges.
  if (X < 0 || Y < 0 || X >= Src.Width || Y >= Src.Height) {
    return 0xFF000000;
  }
  std::uint32_t Px = Src.Row(Y)[X];
  if (Src.Mono && !Dst.Mono) {
    return (Px & 0xFFFFFF) ? Gdi::ToPixel(DstDC.S.BkColor) : Gdi::ToPixel(DstDC.S.TextColor);
  }
  if (!Src.Mono && Dst.Mono) {
    return (Px & 0xFFFFFF) == (Gdi::ToPixel(SrcDC.S.BkColor) & 0xFFFFFF) ? 0xFFFFFFFF : 0xFF000000;
  }
  return Px;
}

// A raster code is a truth table with index pattern * 4 + source * 2 + destination. Shifting by 2
// lays the entries with source 1 over those with source 0 (mask 0x33), and a difference means the
// source matters. 0xCC gives 0x33 against 0x00, so yes; 0xF0 gives 0x30 against 0x30, so no.
bool RopUsesSource(BYTE R) { return ((R >> 2) & 0x33) != (R & 0x33); }
// The same test for the pattern, whose bit splits the table into its high and low halves: 0xF0
// compares F with 0 and needs a brush, 0xCC compares C with C and doesn't.
bool RopUsesPattern(BYTE R) { return ((R >> 4) & 0x0F) != (R & 0x0F); }

// Shared body of BitBlt, StretchBlt and MaskBlt. It checks the handles, records the call if the DC
// records, makes a scaled copy of the source, then combines copy, brush and destination for each
// visible pixel. Negative sizes mirror the picture.
BOOL Blit(HDC Dest, int X, int Y, int W, int H, HDC Src, int SrcX, int SrcY, int SrcW, int SrcH, DWORD Rop,
          HBITMAP Mask, int MaskX, int MaskY) {
  std::lock_guard G(Gdi::Lock());
  TDraw T = Open(Dest);
  if (!T.D) {
    return FALSE;
  }
  // The operation sits in bits 16 to 23, so SRCCOPY (0x00CC0020) gives 0xCC. With a mask, bits 24
  // to 31 hold the code for pixels where the mask is off; without one both codes are equal.
  BYTE Fore = static_cast<BYTE>((Rop >> 16) & 0xFF);
  BYTE Back = Mask ? static_cast<BYTE>((Rop >> 24) & 0xFF) : Fore;
  bool NeedSrc = RopUsesSource(Fore) || RopUsesSource(Back);
  PDCRec S;
  PPixels SP;
  // Src is looked up only if one of the codes reads it, so fills such as BLACKNESS may pass a null
  // source DC.
  if (NeedSrc) {
    S = Gdi::DC(Src);
    if (!S) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // Reading the desktop before anything was drawn on it (a menu's shadow takes what is under it) reads black
    // without making its image, a screen's worth of pixels kept for as long as the program runs.
    SP = S->Desktop && !S->Target ? Gdi::ExistingDesktopImage() : Gdi::Surface(*S);
  }
  if (T.D->Record && !Mask) {
    TRect DR = DeviceRect(*T.D, X, Y, X + W, Y + H);
    // The source is copied at recording time, because its DC may be redrawn or deleted before the
    // recording is played.
    PPixels Copy = NeedSrc ? Gdi::CopyPixels(*S, SrcX, SrcY, SrcW, SrcH) : nullptr;
    bool FlipX = (W < 0) != (SrcW < 0), FlipY = (H < 0) != (SrcH < 0);
    std::shared_ptr<TRecordForm> Form;
    // The plain description in Form has no way to say that the picture is mirrored, so it is made
    // just for unflipped, non-empty colour copies. Other cases rely on the closure alone.
    if (Copy && !FlipX && !FlipY && !Copy->Mono && Copy->Width > 0 && Copy->Height > 0) {
      Form = std::make_shared<TRecordForm>();
      Form->Kind = TRecordForm::rfBits;
      Form->Rect = DR;
      Form->Bits = Copy;
      Form->Rop = Rop;
    }
    Gdi::Record(
        *T.D, DR,
        [DR, Copy, Rop, FlipX, FlipY](HDC Target, const TPlayScale& Sc) {
          TRect R = Sc.R(DR);
          // When the operation reads no source nothing was copied, and a pattern blit does the
          // same job.
          if (!Copy) {
            PatBlt(Target, R.Left, R.Top, R.Width(), R.Height(), Rop);
            return;
          }
          HDC Mem = CreateCompatibleDC(0);
          HBITMAP B = CreateBitmap(Copy->Width, Copy->Height, 1, 32, nullptr);
          *Gdi::Object(B, OBJ_BITMAP)->Bitmap = *Copy;
          HGDIOBJ Old = SelectObject(Mem, B);
          StretchBlt(Target, FlipX ? R.Right : R.Left, FlipY ? R.Bottom : R.Top, FlipX ? -R.Width() : R.Width(),
                     FlipY ? -R.Height() : R.Height(), Mem, 0, 0, Copy->Width, Copy->Height, Rop);
          // The old bitmap goes back into the memory DC first, since a bitmap can't be deleted
          // while it is selected.
          SelectObject(Mem, Old);
          DeleteObject(B);
          DeleteDC(Mem);
        },
        std::move(Form));
  }
  // Comes after the recording, because a recording DC may have nothing to draw on and must still
  // keep the call. An empty size counts as success.
  if (!T.Ok() || W == 0 || H == 0) {
    return TRUE;
  }
  PPixels MaskPx;
  if (Mask) {
    auto M = Gdi::Object(Mask, OBJ_BITMAP);
    if (!M) {
      return FALSE;
    }
    MaskPx = M->Bitmap;
  }
  // Copy the source first: source and destination may be the same surface.
  TRect DR = SurfaceRect(*T.D, X, Y, X + W, Y + H);
  // The destination rectangle was sorted, so mirroring is carried here. It takes different signs:
  // with both widths negative the two flips cancel out.
  bool FlipX = (W < 0) != (SrcW < 0);
  bool FlipY = (H < 0) != (SrcH < 0);
  int AbsSW = std::abs(SrcW), AbsSH = std::abs(SrcH);
  int DW = DR.Width(), DH = DR.Height();
  // The scaled source is copied whole before it is drawn; a destination beyond 64 M pixels (a damaged or hostile
  // picture's record, not a real drawing) is refused instead of asking for gigabytes.
  constexpr long long MaxCopyPixels = 1LL << 26;
  // The product is taken in 64 bits so that it can't wrap. 8192 by 8192 is exactly the limit and
  // still passes. The limit also keeps the int index into Copy below in range.
  if (NeedSrc && SP && static_cast<long long>(DW) * static_cast<long long>(DH) > MaxCopyPixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  std::vector<std::uint32_t> Copy;
  if (NeedSrc && SP) {
    TPoint SO = Gdi::ToSurface(*S, std::min(SrcX, SrcX + SrcW), std::min(SrcY, SrcY + SrcH));
    Copy.resize(static_cast<std::size_t>(DW) * static_cast<std::size_t>(DH));
    for (int Yy = 0; Yy < DH; ++Yy) {
      // Nearest-neighbour scaling: 2 source rows stretched to 4 are read as 0, 0, 1, 1, or as 1,
      // 1, 0, 0 when flipped. Flipping the destination index keeps the result counted from the
      // lowest source row.
      int Sy = (FlipY ? DH - 1 - Yy : Yy) * AbsSH / std::max(1, DH);
      for (int Xx = 0; Xx < DW; ++Xx) {
        int Sx = (FlipX ? DW - 1 - Xx : Xx) * AbsSW / std::max(1, DW);
        Copy[static_cast<std::size_t>(Yy * DW + Xx)] = SourcePixel(*S, *SP, *T.D, *T.P, SO.X + Sx, SO.Y + Sy);
      }
    }
  }
  auto Brush = Gdi::Object(T.D->S.Brush, OBJ_BRUSH);
  bool NullBrush = false;
  std::uint32_t SolidPat = Gdi::ToPixel(Gdi::BrushColor(*T.D, T.D->S.Brush, NullBrush));
  bool Pattern = Brush && Brush->Pattern;
  bool NeedPat = RopUsesPattern(Fore) || RopUsesPattern(Back);
  ForRect(T, DR, [&](int Px, int Py, std::uint32_t& D) {
    // Copy is laid out from the destination's top-left corner, DW pixels to a row. It is empty
    // when the source isn't needed or has no surface, and the source operand is then 0.
    std::uint32_t Sv = Copy.empty() ? 0 : Copy[static_cast<std::size_t>((Py - DR.Top) * DW + (Px - DR.Left))];
    std::uint32_t Pv = !NeedPat ? 0 : Pattern ? Gdi::BrushPixel(*T.D, *Brush, Px, Py) : SolidPat;
    BYTE Code = Fore;
    if (MaskPx) {
      // The mask is read without scaling, from MaskX, MaskY onwards. Positions outside it count as
      // off and take the background code.
      int Mx = MaskX + (Px - DR.Left), My = MaskY + (Py - DR.Top);
      bool On = Mx >= 0 && My >= 0 && Mx < MaskPx->Width && My < MaskPx->Height && (MaskPx->Row(My)[Mx] & 0xFFFFFF);
      Code = On ? Fore : Back;
    }
    if (Code == 0xCC) {
      D = Sv | 0xFF000000;
    } else {
      D = Gdi::Rop3(Sv, D, Pv, Code);
    }
  });
  return TRUE;
}

}  // namespace

namespace Gdi {

// Combines the three operands bit by bit, using Code as the truth table described at
// RopUsesSource. The listed cases give what the loop would, without running it. Alpha comes out
// opaque in every case.
std::uint32_t Rop3(std::uint32_t S, std::uint32_t D, std::uint32_t P, BYTE Code) {
  switch (Code) {
    case 0xCC: return S | 0xFF000000;
    case 0xF0: return P | 0xFF000000;
    case 0x66: return (S ^ D) | 0xFF000000;
    case 0x88: return (S & D) | 0xFF000000;
    case 0xEE: return (S | D) | 0xFF000000;
    case 0x5A: return (P ^ D) | 0xFF000000;
    case 0x55: return ~D | 0xFF000000;
    case 0x00: return 0xFF000000;
    case 0xFF: return 0xFFFFFFFF;
    default: break;
  }
  std::uint32_t R = 0;
  // MERGECOPY (0xC0) has entries 6 and 7 set: P & S & ~D together with P & S & D, which is P & S.
  for (unsigned I = 0; I < 8; ++I) {
    if (Code & (1u << I)) {
      R |= ((I & 4) ? P : ~P) & ((I & 2) ? S : ~S) & ((I & 1) ? D : ~D);
    }
  }
  return R | 0xFF000000;
}

}  // namespace Gdi

// Returns 1 for a valid DC and rectangle even if nothing is visible. A recording DC keeps the call
// and, if it also has a surface, is painted as well.
int FillRect(HDC DC, const TRect* Rc, HBRUSH Brush) {
  std::lock_guard G(Gdi::Lock());
  TDraw T = Open(DC);
  if (!T.D || !Rc) {
    return 0;
  }
  if (T.D->Record) {
    TRect DR = DeviceRect(*T.D, Rc->Left, Rc->Top, Rc->Right, Rc->Bottom);
    // The brush is copied by value, as the caller may delete the handle long before playback. The
    // closure builds a brush of its own from the copy and deletes it after use.
    Gdi::TBrushCopy BC = Gdi::CopyBrush(*T.D, Brush);
    std::shared_ptr<TRecordForm> Form;
    if (!BC.Null && !BC.Pattern && BC.Style == BS_SOLID) {
      Form = std::make_shared<TRecordForm>();
      Form->Kind = TRecordForm::rfFill;
      Form->Rect = DR;
      Form->Color = BC.Color;
    }
    Gdi::Record(
        *T.D, DR,
        [DR, BC](HDC Target, const TPlayScale& Sc) {
          TRect R = Sc.R(DR);
          HBRUSH B = Gdi::MakeBrush(BC);
          FillRect(Target, &R, B);
          DeleteObject(B);
        },
        std::move(Form));
  }
  if (T.Ok()) {
    PaintRect(T, SurfaceRect(*T.D, Rc->Left, Rc->Top, Rc->Right, Rc->Bottom), Brush, 0xF0);
  }
  return 1;
}

int FrameRect(HDC DC, const TRect* Rc, HBRUSH Brush) {
  std::lock_guard G(Gdi::Lock());
  TDraw T = Open(DC);
  if (!T.D || !Rc) {
    return 0;
  }
  // An empty or reversed rectangle has no frame and is not recorded either, unlike in FillRect.
  if (Rc->Right <= Rc->Left || Rc->Bottom <= Rc->Top) {
    return 1;
  }
  if (T.D->Record) {
    TRect DR = DeviceRect(*T.D, Rc->Left, Rc->Top, Rc->Right, Rc->Bottom);
    Gdi::TBrushCopy BC = Gdi::CopyBrush(*T.D, Brush);
    Gdi::Record(*T.D, DR, [DR, BC](HDC Target, const TPlayScale& Sc) {
      TRect R = Sc.R(DR);
      HBRUSH B = Gdi::MakeBrush(BC);
      FrameRect(Target, &R, B);
      DeleteObject(B);
    });
  }
  if (T.Ok()) {
    TRect R = SurfaceRect(*T.D, Rc->Left, Rc->Top, Rc->Right, Rc->Bottom);
    // The top and bottom rows take the corners and the sides fill the rows between: 5 by 4 pixels
    // give 5 + 5 + 2 + 2 = 14. On a rectangle one pixel high both rows coincide, which does no
    // harm when copying, and the sides are empty.
    PaintRect(T, Rect(R.Left, R.Top, R.Right, R.Top + 1), Brush, 0xF0);
    PaintRect(T, Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom), Brush, 0xF0);
    PaintRect(T, Rect(R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1), Brush, 0xF0);
    PaintRect(T, Rect(R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1), Brush, 0xF0);
  }
  return 1;
}

BOOL InvertRect(HDC DC, const TRect* Rc) {
  std::lock_guard G(Gdi::Lock());
  TDraw T = Open(DC);
  if (!T.D || !Rc) {
    return FALSE;
  }
  if (T.D->Record) {
    TRect DR = DeviceRect(*T.D, Rc->Left, Rc->Top, Rc->Right, Rc->Bottom);
    Gdi::Record(*T.D, DR, [DR](HDC Target, const TPlayScale& Sc) {
      TRect R = Sc.R(DR);
      InvertRect(Target, &R);
    });
  }
  if (T.Ok()) {
    // Inverting the same rectangle a second time brings the colours back. The alpha is set again
    // because the inversion clears it.
    ForRect(T, SurfaceRect(*T.D, Rc->Left, Rc->Top, Rc->Right, Rc->Bottom),
            [](int, int, std::uint32_t& Px) { Px = ~Px | 0xFF000000; });
  }
  return TRUE;
}

BOOL PatBlt(HDC DC, int X, int Y, int Width, int Height, DWORD Rop) {
  std::lock_guard G(Gdi::Lock());
  TDraw T = Open(DC);
  if (!T.D) {
    return FALSE;
  }
  BYTE Code = static_cast<BYTE>((Rop >> 16) & 0xFF);
  // There is no source DC here, so a code that depends on one, such as SRCCOPY's, is refused
  // before anything is recorded.
  if (RopUsesSource(Code)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (T.D->Record) {
    TRect DR = DeviceRect(*T.D, X, Y, X + Width, Y + Height);
    // No brush is captured, unlike in FillRect: playback uses the one selected in Target at that
    // moment.
    Gdi::Record(*T.D, DR, [DR, Rop](HDC Target, const TPlayScale& Sc) {
      TRect R = Sc.R(DR);
      PatBlt(Target, R.Left, R.Top, R.Width(), R.Height(), Rop);
    });
  }
  if (T.Ok()) {
    PaintRect(T, SurfaceRect(*T.D, X, Y, X + Width, Y + Height), T.D->S.Brush, Code);
  }
  return TRUE;
}

BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY, DWORD Rop) {
  return Blit(Dest, X, Y, Width, Height, Src, SrcX, SrcY, Width, Height, Rop, 0, 0, 0);
}

BOOL StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY, int SrcWidth,
                int SrcHeight, DWORD Rop) {
  return Blit(Dest, X, Y, Width, Height, Src, SrcX, SrcY, SrcWidth, SrcHeight, Rop, 0, 0, 0);
}

BOOL MaskBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY, HBITMAP Mask, int MaskX,
             int MaskY, DWORD Rop) {
  return Blit(Dest, X, Y, Width, Height, Src, SrcX, SrcY, Width, Height, Rop, Mask, MaskX, MaskY);
}

BOOL GradientFill(HDC DC, TRIVERTEX* Vertices, ULONG NumVertices, void* Mesh, ULONG NumMesh, ULONG Mode) {
  std::lock_guard G(Gdi::Lock());
  TDraw T = Open(DC);
  // Triangle meshes are not handled, just the two rectangle modes. A bad DC also ends up with
  // ERROR_INVALID_PARAMETER, replacing the error set by Open.
  if (!T.D || !Vertices || !Mesh || (Mode != GRADIENT_FILL_RECT_H && Mode != GRADIENT_FILL_RECT_V)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (T.D->Record) {
    // Both arrays belong to the caller and are copied for playback. The vertices are turned into
    // device coordinates now; the mesh holds plain indices and stays as it is.
    std::vector<TRIVERTEX> Vs(Vertices, Vertices + NumVertices);
    const auto* Gr = static_cast<const GRADIENT_RECT*>(Mesh);
    std::vector<GRADIENT_RECT> Ms(Gr, Gr + NumMesh);
    for (TRIVERTEX& V : Vs) {
      TPoint P = Gdi::ToDevice(*T.D, V.x, V.y);
      V.x = P.X;
      V.y = P.Y;
    }
    std::vector<TPoint> Pts;
    for (const TRIVERTEX& V : Vs) {
      Pts.push_back(Point(V.x, V.y));
    }
    Gdi::Record(*T.D, BoundsOf(Pts), [Vs, Ms, Mode](HDC Target, const TPlayScale& Sc) {
      // The captured vectors are const inside the closure, and scaling them in place would spoil a
      // second playback, so each playback works on fresh copies.
      std::vector<TRIVERTEX> S = Vs;
      std::vector<GRADIENT_RECT> M = Ms;
      for (TRIVERTEX& V : S) {
        V.x = Sc.X(V.x);
        V.y = Sc.Y(V.y);
      }
      GradientFill(Target, S.data(), static_cast<ULONG>(S.size()), M.data(), static_cast<ULONG>(M.size()), Mode);
    });
  }
  if (!T.Ok()) {
    return TRUE;
  }
  const auto* Rects = static_cast<const GRADIENT_RECT*>(Mesh);
  for (ULONG I = 0; I < NumMesh; ++I) {
    // The indices come from the caller and are checked before use. A bad one ends the call, but
    // the rectangles before it have been drawn by then.
    if (Rects[I].UpperLeft >= NumVertices || Rects[I].LowerRight >= NumVertices) {
      return FALSE;
    }
    const TRIVERTEX& A = Vertices[Rects[I].UpperLeft];
    const TRIVERTEX& B = Vertices[Rects[I].LowerRight];
    TRect R = SurfaceRect(*T.D, A.x, A.y, B.x, B.y);
    bool Horz = Mode == GRADIENT_FILL_RECT_H;
    // Colours follow the vertex order along the axis, even if the rectangle was given backwards.
    int Span = std::max(1, Horz ? R.Width() : R.Height());
    bool Reverse = Horz ? A.x > B.x : A.y > B.y;
    const TRIVERTEX& From = Reverse ? B : A;
    const TRIVERTEX& To = Reverse ? A : B;
    ForRect(T, R, [&](int X, int Y, std::uint32_t& Px) {
      int Pos = Horz ? X - R.Left : Y - R.Top;
      // Channels have 16 bits: they are mixed at full precision and the high byte is kept. From 0
      // to 0xFF00 over 256 pixels, position 128 gives 32640 >> 8 = 127. Pos stops at Span - 1, so
      // the end colour itself is not quite reached.
      auto Mix = [&](int C0, int C1) { return ((C0 + (C1 - C0) * Pos / Span) >> 8) & 0xFF; };
      Px = 0xFF000000u | (static_cast<std::uint32_t>(Mix(From.Red, To.Red)) << 16) |
           (static_cast<std::uint32_t>(Mix(From.Green, To.Green)) << 8) | static_cast<std::uint32_t>(Mix(From.Blue, To.Blue));
    });
  }
  return TRUE;
}

// ---- Lines -------------------------------------------------------------------------------------------------------

BOOL MoveToEx(HDC DC, int X, int Y, TPoint* Old) {
  std::lock_guard G(Gdi::Lock());
  auto D = Gdi::DC(DC);
  if (!D) {
    return FALSE;
  }
  if (Old) {
    *Old = D->S.CurPos;
  }
  // The position is stored in logical coordinates and mapped when LineTo draws, so a change of
  // mapping in between moves the start of the line.
  D->S.CurPos = Point(X, Y);
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC DC, TPoint* Pos) {
  auto D = Gdi::DC(DC);
  if (!D || !Pos) {
    return FALSE;
  }
  *Pos = D->S.CurPos;
  return TRUE;
}

BOOL LineTo(HDC DC, int X, int Y) {
  std::lock_guard G(Gdi::Lock());
  TDraw T = Open(DC);
  if (!T.D) {
    return FALSE;
  }
  TPenInfo Pen = PenOf(*T.D);
  if (T.D->Record) {
    TPoint A = Gdi::ToDevice(*T.D, T.D->S.CurPos.X, T.D->S.CurPos.Y), B = Gdi::ToDevice(*T.D, X, Y);
    auto Form = std::make_shared<TRecordForm>();
    Form->Kind = TRecordForm::rfLine;
    Form->From = A;
    Form->To = B;
    Gdi::Record(
        *T.D, BoundsOf({A, B}),
        [A, B](HDC Target, const TPlayScale& Sc) {
          // Playback sets the start itself, so the recorded line doesn't depend on where an
          // earlier record left the position.
          MoveToEx(Target, Sc.X(A.X), Sc.Y(A.Y), nullptr);
          LineTo(Target, Sc.X(B.X), Sc.Y(B.Y));
        },
        std::move(Form));
  }
  if (T.Ok() && !Pen.Null) {
    int Counter = 0;
    DrawLine(T, Gdi::ToSurface(*T.D, T.D->S.CurPos.X, T.D->S.CurPos.Y), Gdi::ToSurface(*T.D, X, Y), Pen, Counter);
  }
  // The position moves on even if the pen is null or nothing is visible, otherwise the next LineTo
  // would start from the wrong place.
  T.D->S.CurPos = Point(X, Y);
  return TRUE;
}

BOOL Polyline(HDC DC, const TPoint* Points, int Count) {
  std::lock_guard G(Gdi::Lock());
  TDraw T = Open(DC);
  if (!T.D || !Points || Count < 2) {
    return FALSE;
  }
  if (T.D->Record) {
    auto Pts = DevicePoints(*T.D, Points, Count);
    Gdi::Record(*T.D, BoundsOf(Pts), [Pts](HDC Target, const TPlayScale& Sc) {
      std::vector<TPoint> S;
      for (const TPoint& P : Pts) {
        S.push_back(Sc.P(P));
      }
      Polyline(Target, S.data(), static_cast<int>(S.size()));
    });
  }
  TPenInfo Pen = PenOf(*T.D);
  if (T.Ok() && !Pen.Null) {
    // One counter runs through all segments, so dashes continue round the corners. As a segment
    // leaves out its end point and the next begins there, a thin pen draws a joint once; the last
    // point of the polyline stays undrawn.
    int Counter = 0;
    for (int I = 1; I < Count; ++I) {
      DrawLine(T, Gdi::ToSurface(*T.D, Points[I - 1].X, Points[I - 1].Y),
               Gdi::ToSurface(*T.D, Points[I].X, Points[I].Y), Pen, Counter);
    }
  }
  return TRUE;
}

BOOL Polygon(HDC DC, const TPoint* Points, int Count) {
  std::lock_guard G(Gdi::Lock());
  TDraw T = Open(DC);
  if (!T.D || !Points || Count < 2) {
    return FALSE;
  }
  if (T.D->Record) {
    auto Dev = DevicePoints(*T.D, Points, Count);
    Gdi::Record(*T.D, BoundsOf(Dev), [Dev](HDC Target, const TPlayScale& Sc) {
      std::vector<TPoint> S;
      for (const TPoint& P : Dev) {
        S.push_back(Sc.P(P));
      }
      Polygon(Target, S.data(), static_cast<int>(S.size()));
    });
  }
  if (!T.Ok()) {
    return TRUE;
  }
  std::vector<TPoint> Pts;
  for (int I = 0; I < Count; ++I) {
    Pts.push_back(Gdi::ToSurface(*T.D, Points[I].X, Points[I].Y));
  }
  // The interior is filled first so that the outline lies on top of it.
  FillMask(T, Gdi::PolygonMask(Pts, false), T.D->S.Brush);
  TPenInfo Pen = PenOf(*T.D);
  if (!Pen.Null) {
    int Counter = 0;
    for (int I = 0; I < Count; ++I) {
      // The remainder closes the figure: with three points the segments are 0-1, 1-2 and 2-0.
      DrawLine(T, Pts[static_cast<std::size_t>(I)], Pts[static_cast<std::size_t>((I + 1) % Count)], Pen, Counter);
    }
  }
  return TRUE;
}

BOOL Rectangle(HDC DC, int Left, int Top, int Right, int Bottom) {
  std::lock_guard G(Gdi::Lock());
  TDraw T = Open(DC);
  if (!T.D) {
    return FALSE;
  }
  if (T.D->Record) {
    TRect DR = DeviceRect(*T.D, Left, Top, Right, Bottom);
    Gdi::Record(*T.D, DR, [DR](HDC Target, const TPlayScale& Sc) {
      TRect Rs = Sc.R(DR);
      Rectangle(Target, Rs.Left, Rs.Top, Rs.Right, Rs.Bottom);
    });
  }
  if (!T.Ok()) {
    return TRUE;
  }
  TRect R = SurfaceRect(*T.D, Left, Top, Right, Bottom);
  TPenInfo Pen = PenOf(*T.D);
  if (Pen.Null) {
    // Without a pen the platform fills one pixel less to the right and bottom.
    TMask M;
    M.Box = Rect(R.Left, R.Top, R.Right - 1, R.Bottom - 1);
    if (M.Box.Width() > 0 && M.Box.Height() > 0) {
      M.Bits.assign(static_cast<std::size_t>(M.Box.Width() * M.Box.Height()), 1);
      FillMask(T, M, T.D->S.Brush);
    }
    return TRUE;
  }
  int W = Pen.Width;
  TMask Inner;
  // Interior and outline share no pixel, so an inverting Rop2 mode touches each once. A 10 by 6
  // rectangle with a pen of 1 fills 8 by 4 = 32 pixels and pens the other 28.
  Inner.Box = Shrink(R, W);
  if (Inner.Box.Width() > 0 && Inner.Box.Height() > 0) {
    Inner.Bits.assign(static_cast<std::size_t>(Inner.Box.Width() * Inner.Box.Height()), 1);
    FillMask(T, Inner, T.D->S.Brush);
  }
  TMask Outer;
  Outer.Box = R;
  if (R.Width() > 0 && R.Height() > 0) {
    Outer.Bits.assign(static_cast<std::size_t>(R.Width() * R.Height()), 1);
    // A pen too thick for the rectangle leaves no interior: 3 by 3 with a pen of 2 shrinks to -1
    // by -1. The mask is reset to an empty one so that PenMask covers the whole rectangle.
    if (Inner.Box.Width() <= 0 || Inner.Box.Height() <= 0) {
      Inner = TMask{};
    }
    PenMask(T, Outer, Inner, Pen);
  }
  return TRUE;
}

BOOL Ellipse(HDC DC, int Left, int Top, int Right, int Bottom) {
  std::lock_guard G(Gdi::Lock());
  TDraw T = Open(DC);
  if (!T.D) {
    return FALSE;
  }
  if (T.D->Record) {
    TRect DR = DeviceRect(*T.D, Left, Top, Right, Bottom);
    Gdi::Record(*T.D, DR, [DR](HDC Target, const TPlayScale& Sc) {
      TRect Rs = Sc.R(DR);
      Ellipse(Target, Rs.Left, Rs.Top, Rs.Right, Rs.Bottom);
    });
  }
  if (!T.Ok()) {
    return TRUE;
  }
  TRect R = SurfaceRect(*T.D, Left, Top, Right, Bottom);
  TPenInfo Pen = PenOf(*T.D);
  TMask Outer = Gdi::EllipseMask(R);
  // Without a pen the fill takes the whole ellipse; with one, it stops where the outline begins.
  TMask Inner = Pen.Null ? Outer : Gdi::EllipseMask(Shrink(R, Pen.Width));
  FillMask(T, Inner, T.D->S.Brush);
  if (!Pen.Null) {
    PenMask(T, Outer, Inner, Pen);
  }
  return TRUE;
}

BOOL RoundRect(HDC DC, int Left, int Top, int Right, int Bottom, int Width, int Height) {
  std::lock_guard G(Gdi::Lock());
  TDraw T = Open(DC);
  if (!T.D) {
    return FALSE;
  }
  if (T.D->Record) {
    TRect DR = DeviceRect(*T.D, Left, Top, Right, Bottom);
    Gdi::Record(*T.D, DR, [DR, Width, Height](HDC Target, const TPlayScale& Sc) {
      TRect Rs = Sc.R(DR);
      RoundRect(Target, Rs.Left, Rs.Top, Rs.Right, Rs.Bottom, static_cast<int>(Width * Sc.Sx),
                static_cast<int>(Height * Sc.Sy));
    });
  }
  if (!T.Ok()) {
    return TRUE;
  }
  TRect R = SurfaceRect(*T.D, Left, Top, Right, Bottom);
  TPenInfo Pen = PenOf(*T.D);
  TMask Outer = Gdi::RoundRectMask(R, Width, Height);
  // Width and Height are the full axes of the corner ellipse, so the inner ones lose the pen's
  // width twice: 10 with a pen of 2 becomes 6. The floor of 0 leaves square inner corners under a
  // thick pen.
  TMask Inner = Pen.Null ? Outer
                         : Gdi::RoundRectMask(Shrink(R, Pen.Width), std::max(0, Width - 2 * Pen.Width),
                                              std::max(0, Height - 2 * Pen.Width));
  FillMask(T, Inner, T.D->S.Brush);
  if (!Pen.Null) {
    PenMask(T, Outer, Inner, Pen);
  }
  return TRUE;
}

COLORREF SetPixel(HDC DC, int X, int Y, COLORREF Color) {
  std::lock_guard G(Gdi::Lock());
  TDraw T = Open(DC);
  // Unlike the shapes above, a recorded pixel returns at once and does not go on to the surface.
  if (T.D && T.D->Record) {
    TPoint P = Gdi::ToDevice(*T.D, X, Y);
    Gdi::Record(*T.D, Rect(P.X, P.Y, P.X + 1, P.Y + 1), [P, Color](HDC Target, const TPlayScale& Sc) {
      // A pixel grows with the picture.
      TRect R = Sc.R(Rect(P.X, P.Y, P.X + 1, P.Y + 1));
      HBRUSH B = CreateSolidBrush(Color);
      FillRect(Target, &R, B);
      DeleteObject(B);
    });
    return Color & 0xFFFFFF;
  }
  if (!T.Ok()) {
    return CLR_INVALID;
  }
  TPoint P = Gdi::ToSurface(*T.D, X, Y);
  if (!T.Clip.Contains(P.X, P.Y)) {
    return CLR_INVALID;
  }
  std::uint32_t& Px = T.P->Row(P.Y)[P.X];
  // The colour is stored directly, without the Rop2 mode. The return value is read back from the
  // stored pixel, so a monochrome surface answers black or white.
  Px = T.P->Mono ? ToMono(Gdi::ToPixel(Color)) : Gdi::ToPixel(Color);
  Gdi::Touch(*T.D, Rect(P.X, P.Y, P.X + 1, P.Y + 1));
  return Gdi::FromPixel(Px);
}

COLORREF GetPixel(HDC DC, int X, int Y) {
  std::lock_guard G(Gdi::Lock());
  TDraw T = Open(DC);
  if (!T.Ok()) {
    return CLR_INVALID;
  }
  TPoint P = Gdi::ToSurface(*T.D, X, Y);
  // Reading obeys the clip too: a pixel outside it gives CLR_INVALID even if the surface has one
  // there.
  if (!T.Clip.Contains(P.X, P.Y)) {
    return CLR_INVALID;
  }
  return Gdi::FromPixel(T.P->Row(P.Y)[P.X]);
}

// ---- Regions drawn -----------------------------------------------------------------------------------------------

namespace {

// Runs Fn once for each rectangle of the region, mapped to surface coordinates. Both handles must
// be valid or it returns FALSE; having nothing to draw on is still a success.
template <class F>
BOOL ForRegion(HDC DC, HRGN Rgn, F&& Fn) {
  std::lock_guard G(Gdi::Lock());
  TDraw T = Open(DC);
  auto R = Gdi::Object(Rgn, OBJ_REGION);
  if (!T.D || !R) {
    return FALSE;
  }
  if (!T.Ok()) {
    return TRUE;
  }
  for (const TRect& Rc : R->Region.Rects()) {
    Fn(T, SurfaceRect(*T.D, Rc.Left, Rc.Top, Rc.Right, Rc.Bottom));
  }
  return TRUE;
}

}  // namespace

BOOL FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush) {
  return ForRegion(DC, Rgn, [&](TDraw& T, const TRect& R) { PaintRect(T, R, Brush, 0xF0); });
}

BOOL InvertRgn(HDC DC, HRGN Rgn) {
  return ForRegion(DC, Rgn, [](TDraw& T, const TRect& R) {
    // Like ForRect, this relies on the region's rectangles not overlapping, or the shared pixels
    // would be inverted back.
    ForRect(T, R, [](int, int, std::uint32_t& Px) { Px = ~Px | 0xFF000000; });
  });
}

BOOL FrameRgn(HDC DC, HRGN Rgn, HBRUSH Brush, int Width, int Height) {
  std::lock_guard G(Gdi::Lock());
  auto R = Gdi::Object(Rgn, OBJ_REGION);
  if (!R) {
    return FALSE;
  }
  // The frame is the region minus the region shrunk by Width and Height from every side.
  TRegionData Inner = R->Region;
  // A pixel stays in Inner if it is also in the copies shifted both ways. A span 0 to 10 with a
  // Width of 2 meets -2 to 8 and 2 to 12, leaving 2 to 8, so the frame is 0 to 2 and 8 to 10.
  for (int Dx : {-Width, Width}) {
    TRegionData S = R->Region;
    S.Offset(Dx, 0);
    Inner = TRegionData::Combine(Inner, S, RGN_AND);
  }
  for (int Dy : {-Height, Height}) {
    TRegionData S = R->Region;
    S.Offset(0, Dy);
    Inner = TRegionData::Combine(Inner, S, RGN_AND);
  }
  // FillRgn takes a handle, so the frame is wrapped in a temporary region object and deleted
  // afterwards. FillRgn also takes Gdi::Lock() again while it is held here, so that lock must
  // allow the same thread in twice.
  auto Tmp = std::make_shared<TGdiObject>();
  Tmp->Type = OBJ_REGION;
  Tmp->Region = TRegionData::Combine(R->Region, Inner, RGN_DIFF);
  HRGN H = Gdi::AddObject(Tmp);
  BOOL Ok = FillRgn(DC, H, Brush);
  DeleteObject(H);
  return Ok;
}

namespace {

// msimg32's exports, found by the callers that bind them by name.
struct TRegisterExports {
  // Runs while static objects are being initialised, so RegisterModuleExport has to work before
  // main starts.
  TRegisterExports() {
    RegisterModuleExport("msimg32.dll", "GradientFill", reinterpret_cast<void*>(&GradientFill));
  }
} RegisterExports;

}  // namespace
