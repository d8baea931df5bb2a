// Window scroll bars: their state per window, the visibility rule, drawing in the frame and mouse tracking; and
// the scroll bar control class in its size box and size grip kinds.
#include "platform/win/ScrollBars.h"
#include "platform/graphics/GdiInternals.h"
#include "platform/win/WinGdi.h"
#include "platform/win/NativeControls.h"
#include "platform/win/WindowInternals.h"

#include <map>
#include <mutex>

namespace {

// Keeps the state of each window's two bars in a table keyed by its handle, made on first use. A
// change of range or page goes through Update, which switches the window's scroll bar style, and
// the bars are then redrawn if their look or the window's image differs from what was drawn last.
// Drawing and mouse tracking both take the bar's place from Geometry and its parts from PartsOf,
// so a click lands on what is seen. Update has to precede the redraw, since Geometry reads the
// style and client area. The size box control shares none of this state.
struct TBar {
  SCROLLINFO Info;
  bool Shown = false;
  bool DisableNoScroll = false;  // kept shown (disabled) when nothing scrolls
  UINT Disabled = ESB_ENABLE_BOTH;
};

// What a window's bars show: per bar whether it is in the frame, its place, its thumb and which arrows are off.
struct TBarsLook {
  struct TOne {
    bool InFrame = false;
    TRect Place{}, Thumb{};
    bool Off = false;
    UINT Disabled = ESB_ENABLE_BOTH;
    bool operator==(const TOne&) const = default;
  };
  TOne Horz, Vert;
  bool operator==(const TBarsLook&) const = default;
};

struct TBars {
  TBar Horz;
  TBar Vert;
  // What was last drawn and into which image of the window: drawing again is needed only when either differs.
  TBarsLook Drawn;
  // Weak, so that this record doesn't keep a replaced image alive; once that image is freed, lock
  // gives null and the bars count as not drawn.
  std::weak_ptr<TPixels> DrawnInto;
};

std::map<HWND, TBars>& Table() {
  static std::map<HWND, TBars> T;
  return T;
}

// Finds or makes the bar's entry; null for a handle that is no window and for a Bar other than
// SB_HORZ and SB_VERT, SB_BOTH included. Map nodes stay put when others come and go, so the
// pointer lasts until this window's own entry is erased.
TBar* BarOf(HWND Wnd, int Bar) {
  if (!IsWindow(Wnd) || (Bar != SB_HORZ && Bar != SB_VERT)) {
    return nullptr;
  }
  auto& T = Table();
  // Bars of windows that are gone go when a new window's bars are made.
  if (T.find(Wnd) == T.end()) {
    for (auto It = T.begin(); It != T.end();) {
      It = IsWindow(It->first) ? std::next(It) : T.erase(It);
    }
  }
  TBars& B = T[Wnd];
  return Bar == SB_VERT ? &B.Vert : &B.Horz;
}

// The window's bars and what was drawn of them; null when Wnd is no window.
TBars* BarsOf(HWND Wnd) {
  if (BarOf(Wnd, SB_VERT) == nullptr) {
    return nullptr;
  }
  return &Table()[Wnd];
}

// The largest position the thumb can reach, as the last page starts nPage - 1 before nMax. With 0
// to 99 and a page of 10 it is 90, with no page 99. It is never below nMin, so it can serve as the
// upper bound of std::clamp.
int MaxPos(const SCROLLINFO& I) {
  return std::max(I.nMin, I.nMax - std::max<int>(static_cast<int>(I.nPage) - 1, 0));
}

// For 0 to 99 a page of 99 still scrolls by one, and a page of 100 doesn't. The difference is
// taken in 64 bits so that a very wide range can't overflow.
bool Scrolls(const SCROLLINFO& I) {
  return I.nMax > I.nMin && (I.nPage == 0 || static_cast<long long>(I.nPage) <= static_cast<long long>(I.nMax) - I.nMin);
}

// Shows or hides a bar through the window's style; the frame change recomputes the client area.
void SetShown(HWND Wnd, int Bar, bool Show) {
  DWORD Flag = Bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  DWORD Style = static_cast<DWORD>(GetWindowLong(Wnd, GWL_STYLE));
  if (((Style & Flag) != 0) == Show) {
    return;
  }
  SetWindowLong(Wnd, GWL_STYLE, static_cast<LONG>(Show ? (Style | Flag) : (Style & ~Flag)));
  SetWindowPos(Wnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The bar's rectangle in the window's image, and its arrow size.
bool Geometry(HWND Wnd, int Bar, TRect& R) {
  auto W = WindowSystem::Find(Wnd);
  if (!W) {
    return false;
  }
  DWORD Flag = Bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  if (!(W->Style & Flag)) {
    return false;
  }
  // Client minus Window is the client area's offset inside the window's image. The bars lie just
  // outside the client area: with an offset of 4 and a client width of 300, the vertical bar
  // starts at 304.
  int Cx = W->Client.Left - W->Window.Left, Cy = W->Client.Top - W->Window.Top;
  if (Bar == SB_VERT) {
    R = Rect(Cx + W->Client.Width(), Cy, Cx + W->Client.Width() + GetSystemMetrics(SM_CXVSCROLL), Cy + W->Client.Height());
  } else {
    R = Rect(Cx, Cy + W->Client.Height(), Cx + W->Client.Width(), Cy + W->Client.Height() + GetSystemMetrics(SM_CYHSCROLL));
  }
  return true;
}

struct TParts {
  TRect Bar, Less, More, Thumb;  // arrows at the start and end, the thumb (empty when disabled)
  int TrackStart = 0, TrackLength = 0, ThumbLength = 0;
};

// Splits the bar into arrows, track and thumb. For a vertical bar 200 high with arrows of 16, the
// track is 168 long. A range of 0 to 99 with a page of 10 gives a thumb of 168 * 10 / 100 = 16; at
// position 45 of at most 90 it is moved by (168 - 16) * 45 / 90 = 76 and starts 92 below the bar's
// top.
TParts PartsOf(const TRect& R, int Bar, const TBar& B) {
  TParts P;
  P.Bar = R;
  bool Vert = Bar == SB_VERT;
  int Len = Vert ? R.Height() : R.Width();
  int Arrow = std::min(Vert ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL), Len / 2);
  if (Vert) {
    P.Less = Rect(R.Left, R.Top, R.Right, R.Top + Arrow);
    P.More = Rect(R.Left, R.Bottom - Arrow, R.Right, R.Bottom);
  } else {
    P.Less = Rect(R.Left, R.Top, R.Left + Arrow, R.Bottom);
    P.More = Rect(R.Right - Arrow, R.Top, R.Right, R.Bottom);
  }
  P.TrackStart = (Vert ? R.Top : R.Left) + Arrow;
  P.TrackLength = std::max(0, Len - 2 * Arrow);
  const SCROLLINFO& I = B.Info;
  int Range = I.nMax - I.nMin + 1;
  if (!Scrolls(I) || B.Disabled == ESB_DISABLE_BOTH || Range <= 0) {
    return P;
  }
  P.ThumbLength = I.nPage ? static_cast<int>(static_cast<long long>(P.TrackLength) * I.nPage / Range)
                          : GetSystemMetrics(SM_CYVTHUMB);
  P.ThumbLength = std::clamp(P.ThumbLength, std::min(8, P.TrackLength), P.TrackLength);
  int Span = MaxPos(I) - I.nMin;
  int Offset = Span > 0 ? static_cast<int>(static_cast<long long>(P.TrackLength - P.ThumbLength) * (I.nPos - I.nMin) / Span) : 0;
  int Start = P.TrackStart + Offset;
  P.Thumb = Vert ? Rect(R.Left, Start, R.Right, Start + P.ThumbLength) : Rect(Start, R.Top, Start + P.ThumbLength, R.Bottom);
  return P;
}

void DrawBar(HDC DC, int Bar, const TBar& B, const TRect& R) {
  TParts P = PartsOf(R, Bar, B);
  // The track: the classic halftone of button face and highlight.
  WORD Bits[8];
  // Alternate rows are shifted by one pixel, which makes a checkerboard. In a monochrome pattern
  // the 0 bits take the text colour and the 1 bits the background colour, hence the two colours
  // set before the fill.
  for (int I = 0; I < 8; ++I) {
    Bits[I] = static_cast<WORD>((I % 2) ? 0xAAAA : 0x5555);
  }
  HBITMAP Pattern = CreateBitmap(8, 8, 1, 1, Bits);
  HBRUSH Halftone = CreatePatternBrush(Pattern);
  DeleteObject(Pattern);
  SetTextColor(DC, GetSysColor(COLOR_BTNFACE));
  SetBkColor(DC, GetSysColor(COLOR_BTNHIGHLIGHT));
  FillRect(DC, &R, Halftone);
  DeleteObject(Halftone);
  bool Vert = Bar == SB_VERT;
  bool Off = !Scrolls(B.Info) || B.Disabled == ESB_DISABLE_BOTH;
  TRect Less = P.Less, More = P.More;
  DrawFrameControl(DC, &Less, DFC_SCROLL, (Vert ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) |
                                              ((Off || (B.Disabled & ESB_DISABLE_LTUP)) ? DFCS_INACTIVE : 0));
  DrawFrameControl(DC, &More, DFC_SCROLL, (Vert ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) |
                                              ((Off || (B.Disabled & ESB_DISABLE_RTDN)) ? DFCS_INACTIVE : 0));
  if (P.Thumb.Right > P.Thumb.Left) {
    TRect T = P.Thumb;
    DrawEdge(DC, &T, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
}

TBarsLook LookOf(HWND Wnd) {
  TBarsLook L;
  for (int Bar : {SB_HORZ, SB_VERT}) {
    TBarsLook::TOne& One = Bar == SB_VERT ? L.Vert : L.Horz;
    const TBar* B = BarOf(Wnd, Bar);
    // Geometry writes Place only on success, so a bar out of the frame keeps its defaults and two
    // hidden bars compare equal whatever their ranges are.
    if (B == nullptr || !Geometry(Wnd, Bar, One.Place)) {
      continue;
    }
    One.InFrame = true;
    One.Thumb = PartsOf(One.Place, Bar, *B).Thumb;
    One.Off = !Scrolls(B->Info) || B->Disabled == ESB_DISABLE_BOTH;
    One.Disabled = B->Disabled;
  }
  return L;
}

void Redraw(HWND Wnd, BOOL Redraw) {
  if (Redraw) {
    Gdi::DrawChangedScrollBars(Wnd);
  }
}

// Applies the visibility rule after a change.
void Update(HWND Wnd, int Bar, TBar& B) {
  bool Want = Scrolls(B.Info) || B.DisableNoScroll;
  B.Shown = Want;
  SetShown(Wnd, Bar, Want);
}

}  // namespace

// Applies range, page and position in that order, because each later value is limited by the
// earlier ones. Returns the position after limiting, or 0 for a bad window or bar or a null Info.
int SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO* Info, BOOL Redraw) {
  TBar* B = BarOf(Wnd, Bar);
  if (!B || !Info) {
    return 0;
  }
  SCROLLINFO& I = B->Info;
  if (Info->fMask & SIF_RANGE) {
    I.nMin = Info->nMin;
    I.nMax = std::max(Info->nMin, Info->nMax);
  }
  if (Info->fMask & SIF_PAGE) {
    I.nPage = std::min<UINT>(Info->nPage, static_cast<UINT>(I.nMax - I.nMin + 1));
  }
  if (Info->fMask & SIF_POS) {
    I.nPos = Info->nPos;
  }
  // Runs even when no position was passed: shrinking 0 to 99 down to 0 to 49 with a page of 10
  // pulls a position of 80 back to 40.
  I.nPos = std::clamp(I.nPos, I.nMin, MaxPos(I));
  // With the flag, a bar that can't scroll is kept from now on, and one that scrolls keeps the
  // earlier choice. A call without the flag clears it, and Update then hides a bar that can't
  // scroll.
  B->DisableNoScroll = (Info->fMask & SIF_DISABLENOSCROLL) != 0 && !Scrolls(I) ? true
                       : (Info->fMask & SIF_DISABLENOSCROLL) != 0                ? B->DisableNoScroll
                                                                                 : false;
  // Read before Update, whose frame change can run the window's own message handling and so change
  // the stored position.
  int Pos = I.nPos;
  Update(Wnd, Bar, *B);
  ::Redraw(Wnd, Redraw);
  return Pos;
}

BOOL GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO* Info) {
  TBar* B = BarOf(Wnd, Bar);
  if (!B || !Info) {
    return FALSE;
  }
  UINT Mask = Info->fMask;
  if (Mask & SIF_RANGE) {
    Info->nMin = B->Info.nMin;
    Info->nMax = B->Info.nMax;
  }
  if (Mask & SIF_PAGE) {
    Info->nPage = B->Info.nPage;
  }
  if (Mask & SIF_POS) {
    Info->nPos = B->Info.nPos;
  }
  if (Mask & SIF_TRACKPOS) {
    Info->nTrackPos = B->Info.nTrackPos;
  }
  return TRUE;
}

int SetScrollPos(HWND Wnd, int Bar, int Pos, BOOL Redraw) {
  TBar* B = BarOf(Wnd, Bar);
  if (!B) {
    return 0;
  }
  int Old = B->Info.nPos;
  B->Info.nPos = std::clamp(Pos, B->Info.nMin, MaxPos(B->Info));
  ::Redraw(Wnd, Redraw);
  return Old;
}

int GetScrollPos(HWND Wnd, int Bar) {
  TBar* B = BarOf(Wnd, Bar);
  return B ? B->Info.nPos : 0;
}

// Passes only SIF_RANGE: the page is kept, the position is limited to the new range, and the
// missing SIF_DISABLENOSCROLL clears an earlier one. The comma expression drops the position that
// SetScrollInfo returns.
BOOL SetScrollRange(HWND Wnd, int Bar, int Min, int Max, BOOL Redraw) {
  SCROLLINFO I;
  I.fMask = SIF_RANGE;
  I.nMin = Min;
  I.nMax = Max;
  return BarOf(Wnd, Bar) ? (SetScrollInfo(Wnd, Bar, &I, Redraw), TRUE) : FALSE;
}

BOOL GetScrollRange(HWND Wnd, int Bar, int* Min, int* Max) {
  TBar* B = BarOf(Wnd, Bar);
  if (!B || !Min || !Max) {
    return FALSE;
  }
  *Min = B->Info.nMin;
  *Max = B->Info.nMax;
  return TRUE;
}

// Sets the style directly, against the visibility rule if need be. The choice holds until the next
// SetScrollInfo or SetScrollRange, which applies the rule again.
BOOL ShowScrollBar(HWND Wnd, int Bar, BOOL Show) {
  if (!IsWindow(Wnd)) {
    return FALSE;
  }
  for (int B : {SB_HORZ, SB_VERT}) {
    if (Bar == B || Bar == SB_BOTH) {
      BarOf(Wnd, B)->Shown = Show;
      SetShown(Wnd, B, Show);
    }
  }
  Gdi::DrawScrollBars(Wnd);
  return TRUE;
}

BOOL EnableScrollBar(HWND Wnd, UINT Bar, UINT Arrows) {
  if (!IsWindow(Wnd)) {
    return FALSE;
  }
  for (int B : {SB_HORZ, SB_VERT}) {
    if (static_cast<int>(Bar) == B || Bar == SB_BOTH) {
      // Replaces the whole mask, so an arrow disabled earlier and not named in Arrows is enabled
      // again.
      BarOf(Wnd, B)->Disabled = Arrows;
    }
  }
  Gdi::DrawScrollBars(Wnd);
  return TRUE;
}

BOOL InitializeFlatSB(HWND Wnd) { return IsWindow(Wnd); }
std::int32_t UninitializeFlatSB(HWND) { return 0; }
int FlatSB_SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO* Info, BOOL Redraw) {
  return SetScrollInfo(Wnd, Bar, Info, Redraw);
}
BOOL FlatSB_GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO* Info) { return GetScrollInfo(Wnd, Bar, Info); }
int FlatSB_SetScrollPos(HWND Wnd, int Bar, int Pos, BOOL Redraw) { return SetScrollPos(Wnd, Bar, Pos, Redraw); }
int FlatSB_GetScrollPos(HWND Wnd, int Bar) { return GetScrollPos(Wnd, Bar); }
int FlatSB_SetScrollRange(HWND Wnd, int Bar, int Min, int Max, BOOL Redraw) {
  return SetScrollRange(Wnd, Bar, Min, Max, Redraw);
}
BOOL FlatSB_GetScrollRange(HWND Wnd, int Bar, int* Min, int* Max) { return GetScrollRange(Wnd, Bar, Min, Max); }
BOOL FlatSB_ShowScrollBar(HWND Wnd, int Bar, BOOL Show) { return ShowScrollBar(Wnd, Bar, Show); }
BOOL FlatSB_EnableScrollBar(HWND Wnd, int Bar, UINT Arrows) {
  return EnableScrollBar(Wnd, static_cast<UINT>(Bar), Arrows);
}
BOOL FlatSB_SetScrollProp(HWND Wnd, UINT, std::intptr_t, BOOL) { return IsWindow(Wnd); }

namespace Gdi {

void DrawChangedScrollBars(HWND Wnd) {
  const TBars* Bars = BarsOf(Wnd);
  if (Bars == nullptr) {
    return;
  }
  const PPixels Image = ExistingBackingImage(Wnd);
  // Compares the image as well as the look, since a new image doesn't hold the bars drawn into the
  // old one.
  if (Image == nullptr || Bars->DrawnInto.lock() != Image || !(Bars->Drawn == LookOf(Wnd))) {
    DrawScrollBars(Wnd);
  }
}

void DrawScrollBars(HWND Wnd) {
  TRect R;
  bool Any = false;
  HDC DC = 0;
  for (int Bar : {SB_HORZ, SB_VERT}) {
    if (Geometry(Wnd, Bar, R)) {
      if (!DC) {
        DC = GetWindowDC(Wnd);
      }
      DrawBar(DC, Bar, *BarOf(Wnd, Bar), R);
      Any = true;
    }
  }
  if (Any) {
    TRect V, H;
    if (Geometry(Wnd, SB_VERT, V) && Geometry(Wnd, SB_HORZ, H)) {
      TRect Corner = Rect(V.Left, H.Top, V.Right, H.Bottom);  // the size box between the bars
      FillRect(DC, &Corner, GetSysColorBrush(COLOR_BTNFACE));
    }
    ReleaseDC(Wnd, DC);
  }
  // The count check keeps a window that never had bars out of the table, to which BarsOf would add
  // it. An entry with no bar left in the frame is still recorded, so the stored look follows a bar
  // being hidden.
  if (Any || Table().count(Wnd) != 0) {
    if (TBars* Bars = BarsOf(Wnd)) {
      Bars->Drawn = LookOf(Wnd);
      Bars->DrawnInto = ExistingBackingImage(Wnd);
    }
  }
}

// Runs the press in its own message loop until the button goes up or the capture is lost. Outside
// the thumb the window gets one line or page message; on the thumb it gets SB_THUMBTRACK for its
// mouse moves and SB_THUMBPOSITION at the end. The bar's nPos isn't changed here: the window's
// handler has to set it.
void ScrollBarClick(HWND Wnd, WPARAM HitTest, LPARAM ScreenPoint) {
  int Bar = HitTest == HTVSCROLL ? SB_VERT : SB_HORZ;
  UINT Msg = Bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  TRect R;
  TBar* B = BarOf(Wnd, Bar);
  if (!B || !Geometry(Wnd, Bar, R)) {
    return;
  }
  TRect Win;
  GetWindowRect(Wnd, &Win);
  TPoint P = Point(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(ScreenPoint))) - Win.Left,
                   static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(ScreenPoint))) - Win.Top);
  TParts Parts = PartsOf(R, Bar, *B);
  auto In = [&](const TRect& Rc) { return P.X >= Rc.Left && P.X < Rc.Right && P.Y >= Rc.Top && P.Y < Rc.Bottom; };
  bool Vert = Bar == SB_VERT;
  if (!Scrolls(B->Info) || B->Disabled == ESB_DISABLE_BOTH) {
    return;
  }
  bool Thumb = In(Parts.Thumb);
  if (!Thumb) {
    // The horizontal codes share the values of the vertical ones (SB_LINELEFT equals SB_LINEUP),
    // so one set serves both directions.
    int Code = In(Parts.Less) ? SB_LINEUP : In(Parts.More) ? SB_LINEDOWN
               : ((Vert ? P.Y : P.X) < (Vert ? Parts.Thumb.Top : Parts.Thumb.Left)) ? SB_PAGEUP : SB_PAGEDOWN;
    SendMessage(Wnd, Msg, static_cast<WPARAM>(Code), 0);
  }
  // Follow the mouse until the button goes up.
  SetCapture(Wnd);
  int Grab = (Vert ? P.Y - Parts.Thumb.Top : P.X - Parts.Thumb.Left);
  int Track = B->Info.nPos;
  TPoint ClientOrigin = Point(0, 0);
  ClientToScreen(Wnd, &ClientOrigin);
  MSG M;
  while (GetCapture() == Wnd && GetMessage(&M, 0, 0, 0)) {
    if (M.message == WM_LBUTTONUP || M.message == WM_NCLBUTTONUP) {
      break;
    }
    if (M.message == WM_MOUSEMOVE && M.hwnd == Wnd && Thumb) {
      // Client coordinates to the window image's, then to a position on the track.
      int X = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(M.lParam))) + ClientOrigin.X - Win.Left;
      int Y = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(M.lParam))) + ClientOrigin.Y - Win.Top;
      int Along = (Vert ? Y : X) - Grab - Parts.TrackStart;
      int Room = std::max(1, Parts.TrackLength - Parts.ThumbLength);
      int Span = MaxPos(B->Info) - B->Info.nMin;
      // The inverse of the thumb offset in PartsOf, rounded. With 152 pixels of room and 90
      // positions, 76 along the track gives (76 * 90 + 76) / 152 = 45. The clamp handles a mouse
      // dragged beyond either end.
      Track = std::clamp(B->Info.nMin + static_cast<int>((static_cast<long long>(Along) * Span + Room / 2) / Room),
                         B->Info.nMin, MaxPos(B->Info));
      // Stored before the message is sent, as that carries only the low 16 bits: for 70000 it
      // holds 4464. A handler gets the full value from GetScrollInfo with SIF_TRACKPOS.
      B->Info.nTrackPos = Track;
      SendMessage(Wnd, Msg, MAKELONG(SB_THUMBTRACK, static_cast<WORD>(Track)), 0);
      continue;
    }
    if (M.message >= WM_MOUSEFIRST && M.message <= WM_MOUSELAST) {
      continue;  // other mouse input belongs to the tracking
    }
    TranslateMessage(&M);
    DispatchMessage(&M);
  }
  if (GetCapture() == Wnd) {
    ReleaseCapture();
  }
  // GetMessage has removed WM_QUIT from the queue, so it is posted again for the outer message
  // loop to end as well.
  if (M.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(M.wParam));
  }
  if (Thumb) {
    SendMessage(Wnd, Msg, MAKELONG(SB_THUMBPOSITION, static_cast<WORD>(Track)), 0);
  }
  SendMessage(Wnd, Msg, SB_ENDSCROLL, 0);
}

}  // namespace Gdi

// ---- The scroll bar control: size boxes and size grips -----------------------------------------------------------

namespace {

bool IsSizeBox(HWND Wnd) { return static_cast<DWORD>(GetWindowLong(Wnd, GWL_STYLE)) & (SBS_SIZEBOX | SBS_SIZEGRIP); }

// A size box (SBS_SIZEBOX; drawn as the grip with SBS_SIZEGRIP) takes the system's size at the aligned corner of
// the rectangle it was made with, and a drag on it sizes its top-level window from the bottom-right corner.
// Scroll bar controls of the other kinds are not provided: they act as plain windows.
LRESULT ScrollBarControlProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!IsSizeBox(Wnd)) {
    return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
  switch (Msg) {
    case WM_CREATE: {
      const auto* C = reinterpret_cast<const CREATESTRUCT*>(LParam);
      const DWORD Style = static_cast<DWORD>(C->style);
      const int W = GetSystemMetrics(SM_CXVSCROLL), H = GetSystemMetrics(SM_CYHSCROLL);
      // A bottom-right box made at 0, 0 as 300 by 200, with metrics of 17, moves to 283, 183.
      // Without an alignment style the control keeps its given rectangle.
      if (Style & SBS_SIZEBOXBOTTOMRIGHTALIGN) {
        MoveWindow(Wnd, C->x + C->cx - W, C->y + C->cy - H, W, H, FALSE);
      } else if (Style & SBS_SIZEBOXTOPLEFTALIGN) {
        MoveWindow(Wnd, C->x, C->y, W, H, FALSE);
      }
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers it all
    case WM_PAINT: {
      PAINTSTRUCT Ps;
      HDC DC = BeginPaint(Wnd, &Ps);
      TRect R{};
      GetClientRect(Wnd, &R);
      if (GetWindowLong(Wnd, GWL_STYLE) & SBS_SIZEGRIP) {
        DrawFrameControl(DC, &R, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
      } else {
        FillRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
      }
      EndPaint(Wnd, &Ps);
      return 0;
    }
    case WM_NCHITTEST: {
      // The bottom-right sizing corner of the top-level window, while that can be sized.
      const LRESULT Hit = DefWindowProc(Wnd, Msg, WParam, LParam);
      HWND Root = GetAncestor(Wnd, GA_ROOT);
      // Only a client hit is changed. Answering HTBOTTOMRIGHT makes a press on the control arrive
      // as the WM_NCLBUTTONDOWN handled below.
      return Hit == HTCLIENT && Root && !IsZoomed(Root) && !IsIconic(Root) ? HTBOTTOMRIGHT : Hit;
    }
    case WM_NCLBUTTONDOWN:
      if (WParam == HTBOTTOMRIGHT) {
        // Sent to the top-level window, because the default handling would size this child
        // instead.
        SendMessage(GetAncestor(Wnd, GA_ROOT), WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, LParam);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

const ATOM ScrollBarControlClass = [] {
  WNDCLASS WC;
  WC.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  WC.lpfnWndProc = &ScrollBarControlProc;
  WC.lpszClassName = WC_SCROLLBAR;
  return RegisterClass(&WC);
}();

}  // namespace
