// Device contexts: memory DCs, the saved state stack, modes, colours, origins and clipping.
#include "platform/graphics/GdiInternals.h"

#include <algorithm>

namespace {

// Keeps the state behind device-context handles: a call looks up the record with Gdi::DC and reads
// or changes it, mostly in D->S, the part that SaveDC stacks and RestoreDC puts back. Logical
// points become device points through the window and viewport origins, and surface points through
// the DC's Origin as well. The program's clip is held in device coordinates. EffectiveClip joins
// it with the surface and the DC's Limit, and the calls that change the clip return the kind of
// that result. Surface finds the pixels, making a window's image when it is first needed.
HBITMAP DefaultMonoBitmap() {
  static HBITMAP B = [] {
    HBITMAP H = CreateBitmap(1, 1, 1, 1, nullptr);
    Gdi::Object(H)->Stock = true;
    return H;
  }();
  return B;
}

// Stores Value in the state field that Field refers to and returns the old content, under the lock
// so that the swap is one step. A bad handle gives Fail and sets the last error.
template <class T, class F>
T Exchange(HDC DC, T Fail, F Field, T Value) {
  std::lock_guard G(Gdi::Lock());
  auto D = Gdi::DC(DC);
  if (!D) {
    SetLastError(ERROR_INVALID_HANDLE);
    return Fail;
  }
  T& Slot = Field(D->S);
  T Old = Slot;
  Slot = Value;
  return Old;
}

// The reading counterpart of Exchange. A bad handle gives Fail, but the last error is left as it
// was.
template <class T, class F>
T Query(HDC DC, T Fail, F Field) {
  std::lock_guard G(Gdi::Lock());
  auto D = Gdi::DC(DC);
  return D ? Field(D->S) : Fail;
}

// Which picks the origin to change. Old may be null; otherwise it receives the origin from before
// the change. With Relative, X and Y are added: (10, 5) moved by (3, -2) becomes (13, 3).
BOOL SetOrg(HDC DC, TPoint TDCState::*Which, int X, int Y, TPoint* Old, bool Relative) {
  std::lock_guard G(Gdi::Lock());
  auto D = Gdi::DC(DC);
  if (!D) {
    return FALSE;
  }
  TPoint& P = D->S.*Which;
  if (Old) {
    *Old = P;
  }
  P = Relative ? Point(P.X + X, P.Y + Y) : Point(X, Y);
  return TRUE;
}

BOOL GetOrg(HDC DC, TPoint TDCState::*Which, TPoint* Out) {
  auto D = Gdi::DC(DC);
  if (!D || !Out) {
    return FALSE;
  }
  *Out = D->S.*Which;
  return TRUE;
}

// The rectangle of the device surface in device coordinates (what a DC could reach without a clip region).
TRect DeviceBounds(const TDCRec& D) {
  // Limit is kept in surface coordinates, so the origin is taken off: a limit starting at 50 with
  // Origin.X 40 starts at 10 for the device.
  if (D.Limit) {
    TRect B = D.Limit->Box();
    return Rect(B.Left - D.Origin.X, B.Top - D.Origin.Y, B.Right - D.Origin.X, B.Bottom - D.Origin.Y);
  }
  if (auto P = Gdi::Surface(D)) {
    return Rect(0, 0, P->Width, P->Height);
  }
  return Rect(0, 0, 0, 0);
}

// The result tells what can really be drawn on, so it may be empty although the program's own clip
// region is not.
int ClipKind(const TDCRec& D) {
  TRegionData Eff = Gdi::EffectiveClip(D);
  return Eff.Kind();
}

// Sorts the corners first, so a rectangle given backwards, such as Left 30 and Right 10, still
// covers 10 to 30.
TRect LogicalToDevice(const TDCRec& D, int Left, int Top, int Right, int Bottom) {
  TPoint A = Gdi::ToDevice(D, std::min(Left, Right), std::min(Top, Bottom));
  TPoint B = Gdi::ToDevice(D, std::max(Left, Right), std::max(Top, Bottom));
  return Rect(A.X, A.Y, B.X, B.Y);
}

}  // namespace

namespace Gdi {

// Returns the pixels that the DC draws on, or null when there are none, which callers must check.
// For a window the image is remembered in Target, even though D is const.
PPixels Surface(const TDCRec& D) {
  if (D.Screen) {
    return nullptr;
  }
  // The selected bitmap is looked up on each call and not kept in Target, so selecting another one
  // takes effect at once.
  if (D.Type == OBJ_MEMDC) {
    auto B = Object(D.S.Bitmap, OBJ_BITMAP);
    return B ? B->Bitmap : nullptr;
  }
  if (D.Desktop && !D.Target) {
    return DesktopImage();  // made on the first drawing, not for a context that only measures
  }
  if (D.Wnd && !D.Target) {
    // A paint whose whole update region lies under the window's children draws nothing: it makes no image (a
    // window covered by its children never needs one), and draws on the one the window has, if any.
    if (D.Painting && D.Limit && D.Limit->Empty()) {
      // If the window has no image yet, Target stays null and the next call looks again.
      D.Target = ExistingBackingImage(D.Wnd);
      return D.Target;
    }
    D.Target = BackingImage(D.Wnd);  // null once the window is gone
  }
  return D.Target;
}

// The result is in surface coordinates. Without a surface it is empty, so nothing counts as
// visible.
TRegionData EffectiveClip(const TDCRec& D) {
  auto P = Surface(D);
  if (!P) {
    return TRegionData{};
  }
  TRegionData R(Rect(0, 0, P->Width, P->Height));
  if (D.Limit) {
    R = TRegionData::Combine(R, *D.Limit, RGN_AND);
  }
  if (D.S.Clip) {
    // Moves a copy, because the stored clip must stay relative to the origin. A clip from 0 to 20
    // with Origin.X 40 covers 40 to 60 on the surface.
    TRegionData C = *D.S.Clip;
    C.Offset(D.Origin.X, D.Origin.Y);
    R = TRegionData::Combine(R, C, RGN_AND);
  }
  return R;
}

// Gathers what was drawn on a window or the desktop into one bounding box; empty rectangles and
// other DCs are ignored. Spans 0 to 10 and 50 to 60 give 0 to 60, the gap included.
void Touch(TDCRec& D, const TRect& Rc) {
  if ((!D.Wnd && !D.Desktop) || Rc.Right <= Rc.Left || Rc.Bottom <= Rc.Top) {
    return;
  }
  // The first rectangle replaces Touched instead of being joined to it, so the box does not
  // stretch to whatever Touched held before.
  if (!D.HasTouched) {
    D.Touched = Rc;
    D.HasTouched = true;
  } else {
    D.Touched = Rect(std::min(D.Touched.Left, Rc.Left), std::min(D.Touched.Top, Rc.Top),
                     std::max(D.Touched.Right, Rc.Right), std::max(D.Touched.Bottom, Rc.Bottom));
  }
}

}  // namespace Gdi

// DC is only checked, and nothing is copied from it; null is accepted.
HDC CreateCompatibleDC(HDC DC) {
  if (DC && !Gdi::DC(DC)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  auto D = std::make_shared<TDCRec>();
  D->Type = OBJ_MEMDC;
  HDC H = Gdi::AddDC(D);
  // A new memory DC starts on the shared 1x1 monochrome bitmap, so it has a surface before the
  // caller selects one.
  D->S.Bitmap = DefaultMonoBitmap();
  return H;
}

BOOL DeleteDC(HDC DC) {
  auto D = Gdi::DC(DC);
  if (!D) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Gdi::RemoveDC(DC);
  return TRUE;
}

// Returns the depth after the push, so the first save is level 1 and 0 is free to mean failure.
int SaveDC(HDC DC) {
  std::lock_guard G(Gdi::Lock());
  auto D = Gdi::DC(DC);
  if (!D) {
    return 0;
  }
  D->Saved.push_back(D->S);
  return static_cast<int>(D->Saved.size());
}

BOOL RestoreDC(HDC DC, int SavedDC) {
  std::lock_guard G(Gdi::Lock());
  auto D = Gdi::DC(DC);
  if (!D) {
    return FALSE;
  }
  int Depth = static_cast<int>(D->Saved.size());
  // A negative SavedDC counts back from the newest level: with three saved, -1 gives 3 and -3
  // gives 1. Zero falls outside 1..Depth and is refused.
  int Target = SavedDC < 0 ? Depth + SavedDC + 1 : SavedDC;
  if (Target < 1 || Target > Depth) {
    return FALSE;
  }
  // The chosen level is taken off the stack together with those above it: restoring level 2 of 3
  // leaves one saved.
  D->S = D->Saved[static_cast<std::size_t>(Target - 1)];
  D->Saved.resize(static_cast<std::size_t>(Target - 1));
  return TRUE;
}

int SetBkMode(HDC DC, int Mode) {
  if (Mode != TRANSPARENT && Mode != OPAQUE) {
    return 0;
  }
  return Exchange(DC, 0, [](TDCState& S) -> int& { return S.BkMode; }, Mode);
}
int GetBkMode(HDC DC) { return Query(DC, 0, [](const TDCState& S) { return S.BkMode; }); }
// The mask clears the top byte, so a colour stored here can't be mistaken for CLR_INVALID when a
// later call returns it.
COLORREF SetBkColor(HDC DC, COLORREF Color) {
  return Exchange(DC, CLR_INVALID, [](TDCState& S) -> COLORREF& { return S.BkColor; }, Color & 0xFFFFFF);
}
COLORREF GetBkColor(HDC DC) { return Query(DC, CLR_INVALID, [](const TDCState& S) { return S.BkColor; }); }
COLORREF SetTextColor(HDC DC, COLORREF Color) {
  return Exchange(DC, CLR_INVALID, [](TDCState& S) -> COLORREF& { return S.TextColor; }, Color & 0xFFFFFF);
}
COLORREF GetTextColor(HDC DC) { return Query(DC, CLR_INVALID, [](const TDCState& S) { return S.TextColor; }); }
COLORREF SetDCBrushColor(HDC DC, COLORREF Color) {
  return Exchange(DC, CLR_INVALID, [](TDCState& S) -> COLORREF& { return S.DCBrushColor; }, Color & 0xFFFFFF);
}
COLORREF SetDCPenColor(HDC DC, COLORREF Color) {
  return Exchange(DC, CLR_INVALID, [](TDCState& S) -> COLORREF& { return S.DCPenColor; }, Color & 0xFFFFFF);
}
UINT SetTextAlign(HDC DC, UINT Align) {
  return Exchange(DC, static_cast<UINT>(0xFFFFFFFF), [](TDCState& S) -> UINT& { return S.TextAlign; }, Align);
}
UINT GetTextAlign(HDC DC) { return Query(DC, static_cast<UINT>(0xFFFFFFFF), [](const TDCState& S) { return S.TextAlign; }); }
// Modes outside R2_BLACK..R2_WHITE are refused before the state is touched. 0 is not a valid mode,
// so it can report failure.
int SetROP2(HDC DC, int Mode) {
  if (Mode < R2_BLACK || Mode > R2_WHITE) {
    return 0;
  }
  return Exchange(DC, 0, [](TDCState& S) -> int& { return S.Rop2; }, Mode);
}
int GetROP2(HDC DC) { return Query(DC, 0, [](const TDCState& S) { return S.Rop2; }); }
// Unlike SetROP2, this stores Mode without checking its range.
int SetStretchBltMode(HDC DC, int Mode) {
  return Exchange(DC, 0, [](TDCState& S) -> int& { return S.StretchMode; }, Mode);
}
int GetStretchBltMode(HDC DC) { return Query(DC, 0, [](const TDCState& S) { return S.StretchMode; }); }

BOOL SetBrushOrgEx(HDC DC, int X, int Y, TPoint* Old) { return SetOrg(DC, &TDCState::BrushOrg, X, Y, Old, false); }
BOOL GetBrushOrgEx(HDC DC, TPoint* Org) { return GetOrg(DC, &TDCState::BrushOrg, Org); }
BOOL SetWindowOrgEx(HDC DC, int X, int Y, TPoint* Old) { return SetOrg(DC, &TDCState::WindowOrg, X, Y, Old, false); }
BOOL GetWindowOrgEx(HDC DC, TPoint* Org) { return GetOrg(DC, &TDCState::WindowOrg, Org); }
BOOL SetViewportOrgEx(HDC DC, int X, int Y, TPoint* Old) {
  return SetOrg(DC, &TDCState::ViewportOrg, X, Y, Old, false);
}
BOOL GetViewportOrgEx(HDC DC, TPoint* Org) { return GetOrg(DC, &TDCState::ViewportOrg, Org); }
BOOL OffsetWindowOrgEx(HDC DC, int X, int Y, TPoint* Old) {
  return SetOrg(DC, &TDCState::WindowOrg, X, Y, Old, true);
}
BOOL OffsetViewportOrgEx(HDC DC, int X, int Y, TPoint* Old) {
  return SetOrg(DC, &TDCState::ViewportOrg, X, Y, Old, true);
}

// Converts the points in place. Points may be null only when Count is zero or less.
BOOL LPtoDP(HDC DC, TPoint* Points, int Count) {
  auto D = Gdi::DC(DC);
  if (!D || (!Points && Count > 0)) {
    return FALSE;
  }
  for (int I = 0; I < Count; ++I) {
    Points[I] = Gdi::ToDevice(*D, Points[I].X, Points[I].Y);
  }
  return TRUE;
}

BOOL DPtoLP(HDC DC, TPoint* Points, int Count) {
  auto D = Gdi::DC(DC);
  if (!D || (!Points && Count > 0)) {
    return FALSE;
  }
  for (int I = 0; I < Count; ++I) {
    // Undoes the two origins; there is no scaling. With WindowOrg.X 100 and ViewportOrg.X 10,
    // device 25 is logical 115.
    Points[I] = Point(Points[I].X + D->S.WindowOrg.X - D->S.ViewportOrg.X,
                      Points[I].Y + D->S.WindowOrg.Y - D->S.ViewportOrg.Y);
  }
  return TRUE;
}

// ---- Clipping ----------------------------------------------------------------------------------------------------

int SelectClipRgn(HDC DC, HRGN Rgn) { return ExtSelectClipRgn(DC, Rgn, RGN_COPY); }

// The region's data is copied into the state, so later changes to Rgn do not affect the DC. A null
// Rgn is accepted only with RGN_COPY, and then removes the clip.
int ExtSelectClipRgn(HDC DC, HRGN Rgn, int Mode) {
  std::lock_guard G(Gdi::Lock());
  auto D = Gdi::DC(DC);
  if (!D) {
    return ERROR;
  }
  if (!Rgn) {
    if (Mode != RGN_COPY) {
      return ERROR;
    }
    D->S.Clip.reset();
    return ClipKind(*D);
  }
  auto R = Gdi::Object(Rgn, OBJ_REGION);
  if (!R) {
    return ERROR;
  }
  // No clip means that the whole device is open, so other modes combine with the device bounds:
  // RGN_DIFF then cuts a hole in them and not in nothing.
  if (Mode == RGN_COPY || !D->S.Clip) {
    TRegionData Base = D->S.Clip ? *D->S.Clip : TRegionData(DeviceBounds(*D));
    D->S.Clip = Mode == RGN_COPY ? R->Region : TRegionData::Combine(Base, R->Region, Mode);
  } else {
    D->S.Clip = TRegionData::Combine(*D->S.Clip, R->Region, Mode);
  }
  return ClipKind(*D);
}

int IntersectClipRect(HDC DC, int Left, int Top, int Right, int Bottom) {
  std::lock_guard G(Gdi::Lock());
  auto D = Gdi::DC(DC);
  if (!D) {
    return ERROR;
  }
  TRegionData R(LogicalToDevice(*D, Left, Top, Right, Bottom));
  // Without a clip the rectangle is stored as it is, even where it passes the surface;
  // EffectiveClip cuts it when it is used.
  D->S.Clip = D->S.Clip ? TRegionData::Combine(*D->S.Clip, R, RGN_AND) : R;
  return ClipKind(*D);
}

int ExcludeClipRect(HDC DC, int Left, int Top, int Right, int Bottom) {
  std::lock_guard G(Gdi::Lock());
  auto D = Gdi::DC(DC);
  if (!D) {
    return ERROR;
  }
  // A difference needs something to cut from, so a missing clip is replaced by the device bounds
  // first.
  TRegionData Base = D->S.Clip ? *D->S.Clip : TRegionData(DeviceBounds(*D));
  D->S.Clip = TRegionData::Combine(Base, TRegionData(LogicalToDevice(*D, Left, Top, Right, Bottom)), RGN_DIFF);
  return ClipKind(*D);
}

int OffsetClipRgn(HDC DC, int X, int Y) {
  std::lock_guard G(Gdi::Lock());
  auto D = Gdi::DC(DC);
  if (!D) {
    return ERROR;
  }
  // With no clip there is nothing to move, and the call just reports the current kind.
  if (D->S.Clip) {
    D->S.Clip->Offset(X, Y);
  }
  return ClipKind(*D);
}

int GetClipBox(HDC DC, TRect* Rc) {
  std::lock_guard G(Gdi::Lock());
  auto D = Gdi::DC(DC);
  if (!D || !Rc) {
    return ERROR;
  }
  // A screen DC has no surface, so its clip would come out empty; it reports the same fixed size
  // as GetDeviceCaps instead.
  if (D->Screen) {
    *Rc = Rect(0, 0, 1024, 768);
    return SIMPLEREGION;
  }
  TRegionData Eff = Gdi::EffectiveClip(*D);
  TRect B = Eff.Box();
  // Surface to logical coordinates.
  int Dx = D->Origin.X + D->S.ViewportOrg.X - D->S.WindowOrg.X;
  // With Origin.Y 40, ViewportOrg.Y 5 and WindowOrg.Y 0 the shift is 45, so surface row 60 is
  // logical row 15.
  int Dy = D->Origin.Y + D->S.ViewportOrg.Y - D->S.WindowOrg.Y;
  *Rc = Eff.Empty() ? TRect{} : Rect(B.Left - Dx, B.Top - Dy, B.Right - Dx, B.Bottom - Dy);
  return Eff.Kind();
}

// Returns -1 for a bad handle, 0 when no clip is set (Rgn is then left alone) and 1 after copying
// it. The copy is in device coordinates and leaves out Limit and the surface.
int GetClipRgn(HDC DC, HRGN Rgn) {
  std::lock_guard G(Gdi::Lock());
  auto D = Gdi::DC(DC);
  auto R = Gdi::Object(Rgn, OBJ_REGION);
  if (!D || !R) {
    return -1;
  }
  if (!D->S.Clip) {
    return 0;
  }
  R->Region = *D->S.Clip;
  return 1;
}

BOOL PtVisible(HDC DC, int X, int Y) {
  auto D = Gdi::DC(DC);
  if (!D) {
    return FALSE;
  }
  TPoint P = Gdi::ToSurface(*D, X, Y);
  return Gdi::EffectiveClip(*D).Contains(P.X, P.Y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC DC, const TRect* Rc) {
  auto D = Gdi::DC(DC);
  if (!D || !Rc) {
    return FALSE;
  }
  TPoint A = Gdi::ToSurface(*D, Rc->Left, Rc->Top);
  TPoint B = Gdi::ToSurface(*D, Rc->Right, Rc->Bottom);
  // Whether the rectangle meets the surface, the DC's limit and its clip together, told part by part without
  // making their intersection: a paint asks this for each piece of text it may skip.
  auto P = Gdi::Surface(*D);
  if (!P) {
    return FALSE;
  }
  // Rectangles that do not meet give a reversed result, which Some then rejects: 0 to 10 and 20 to
  // 30 yield Left 20 and Right 10.
  auto Cut = [](const TRect& X, const TRect& Y) {
    return Rect(std::max(X.Left, Y.Left), std::max(X.Top, Y.Top), std::min(X.Right, Y.Right),
                std::min(X.Bottom, Y.Bottom));
  };
  auto Some = [](const TRect& X) { return X.Right > X.Left && X.Bottom > X.Top; };
  const TRect R = Cut(Rect(A.X, A.Y, B.X, B.Y), Rect(0, 0, P->Width, P->Height));
  if (!Some(R)) {
    return FALSE;
  }
  // The clip is kept relative to the DC's origin.
  auto MeetsClip = [&](const TRect& X) {
    return !D->S.Clip || D->S.Clip->Intersects(Rect(X.Left - D->Origin.X, X.Top - D->Origin.Y, X.Right - D->Origin.X,
                                                    X.Bottom - D->Origin.Y));
  };
  if (!D->Limit) {
    return MeetsClip(R) ? TRUE : FALSE;
  }
  // The clip is tested against each cut piece, not against R as a whole: Limit and clip may both
  // meet R, yet in different places, and then nothing is visible.
  for (const TRect& L : D->Limit->Rects()) {
    const TRect X = Cut(R, L);
    if (Some(X) && MeetsClip(X)) {
      return TRUE;
    }
  }
  return FALSE;
}

int GetDeviceCaps(HDC DC, int Index) {
  auto D = Gdi::DC(DC);
  if (!D) {
    return 0;
  }
  auto P = Gdi::Surface(*D);
  int W = D->Screen ? 1024 : P ? P->Width : 0;
  int H = D->Screen ? 768 : P ? P->Height : 0;
  bool Mono = P && P->Mono;
  if (D->Printer && P) {
    // The paper is the whole surface; the printable area starts at the DC's origin and stops as far from the
    // other edges.
    switch (Index) {
      case LOGPIXELSX:
      case LOGPIXELSY: return D->Dpi;
      case PHYSICALWIDTH: return P->Width;
      case PHYSICALHEIGHT: return P->Height;
      case PHYSICALOFFSETX: return D->Origin.X;
      case PHYSICALOFFSETY: return D->Origin.Y;
      // The margin counts on both sides: a width of 5100 with an origin of 100 leaves 4900.
      case HORZRES: return P->Width - 2 * D->Origin.X;
      case VERTRES: return P->Height - 2 * D->Origin.Y;
      // Millimetres at 25.4 to the inch, scaled by ten to stay in integers: 4900 pixels at 600 dpi
      // give 207.
      case HORZSIZE: return (P->Width - 2 * D->Origin.X) * 254 / (D->Dpi * 10);
      case VERTSIZE: return (P->Height - 2 * D->Origin.Y) * 254 / (D->Dpi * 10);
      // Leaves only this inner switch, so indexes such as BITSPIXEL are answered by the common one
      // below.
      default: break;
    }
  }
  switch (Index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return W;
    case VERTRES: return H;
    // The same sum at the fixed 96 dpi: 1024 pixels give 270 mm.
    case HORZSIZE: return W * 254 / 960;
    case VERTSIZE: return H * 254 / 960;
    case BITSPIXEL: return Mono ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return Mono ? 2 : -1;
    case RASTERCAPS: return 0x7E99;
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;  // only printers have pages
    default: return 0;
  }
}

BOOL GdiFlush() { return TRUE; }
