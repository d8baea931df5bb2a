// Window geometry: frames and client rectangles, positions and z-order, showing, minimising and maximising,
// coordinate mapping and the windows under a point.
#include "platform/win/WindowInternals.h"
#include "platform/win/SystemParams.h"

#include <algorithm>

using namespace WindowSystem;

namespace {

// Bringing a window into view is the one change that may create the backend, and so load the
// toolkit. Other changes reach a backend only if it already exists, so windows that stay hidden
// never force one into being.
void Notify(HWND Wnd, TWindowChange What) {
  if (What == TWindowChange::Visibility && IsWindowVisible(Wnd)) {
    WindowBackend();  // a window that comes to show needs the toolkit
  }
  if (auto* B = ExistingWindowBackend()) {
    B->WindowChanged(Wnd, What);
  }
}

TRect Offset(TRect R, LONG Dx, LONG Dy) { return Rect(R.Left + Dx, R.Top + Dy, R.Right + Dx, R.Bottom + Dy); }

// Left and top edges count as inside, right and bottom as outside, so a point on the border
// between two adjoining rectangles belongs to just one of them.
bool Contains(const TRect& R, TPoint P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

// Takes the place of the real screen while it has a positive width and height; an empty rectangle
// hands the question back to the backend.
TRect TestScreen;

// Asking for the work area may create the backend as a side effect. The fixed 800 by 600 answers
// when WindowBackend gives null, as it does on threads other than the user-interface thread.
TRect WorkArea() {
  if (TestScreen.Right > TestScreen.Left && TestScreen.Bottom > TestScreen.Top) {
    return TestScreen;
  }
  if (auto* B = WindowBackend()) {
    return B->ScreenRect();
  }
  return Rect(0, 0, 800, 600);
}

}  // namespace

namespace {

// Moves a window within its sibling list, whose front is the top of the z-order. Topmost top-level
// windows come first: with [T, A, B] and T topmost, raising B by HWND_TOP takes it out, steps over
// T and gives [T, B, A].
void RestackWindow(const PWindowRec& R, HWND InsertAfter) {
  auto IsTopmost = [](HWND W) {
    auto X = Find(W);
    return X && (X->ExStyle & WS_EX_TOPMOST);
  };
  // Held from reading the list to writing it back, so that a change to the order made under the
  // same lock cannot fall in between and be overwritten by this copy.
  std::lock_guard G(TableLock());
  std::vector<HWND> List = ChildrenOf(R->Parent);
  if (R->MessageOnly) {
    return;
  }
  auto It = std::find(List.begin(), List.end(), R->Handle);
  if (It == List.end()) {
    return;
  }
  List.erase(It);
  // The style bit has to change before the position is sought, because the search below reads it
  // to decide whether the window may go ahead of the other topmost ones.
  if (InsertAfter == HWND_TOPMOST) {
    R->ExStyle |= WS_EX_TOPMOST;
  } else if (InsertAfter == HWND_NOTOPMOST) {
    R->ExStyle &= ~WS_EX_TOPMOST;
  }
  auto Pos = List.begin();
  if (InsertAfter == HWND_BOTTOM) {
    Pos = List.end();
    if (!R->Parent && (R->ExStyle & WS_EX_TOPMOST)) {
      R->ExStyle &= ~WS_EX_TOPMOST;  // a topmost window sent to the bottom loses its topmost place
    }
  } else if (InsertAfter == HWND_TOP || InsertAfter == HWND_TOPMOST || InsertAfter == HWND_NOTOPMOST) {
    if (!R->Parent && !(R->ExStyle & WS_EX_TOPMOST)) {
      while (Pos != List.end() && IsTopmost(*Pos)) {
        ++Pos;
      }
    }
  } else {
    // Any other value names a sibling, and the window goes directly below it, one place further on
    // in the list.
    Pos = std::find(List.begin(), List.end(), InsertAfter);
    Pos = Pos == List.end() ? List.begin() : Pos + 1;
  }
  List.insert(Pos, R->Handle);
  if (R->Parent) {
    Find(R->Parent)->Children = List;
    NoteLayoutChange();
  } else {
    ReorderTopLevel(List);
  }
}

}  // namespace

namespace WindowSystem {

// Works out the client area from styles alone, in the coordinates of W. A window (0, 0, 200, 100)
// with a thick frame and a caption loses 4 on each side and 19 more at the top, which leaves (4,
// 23, 196, 96). A minimized window has no frame taken off.
TRect DefaultClientRect(DWORD Style, DWORD ExStyle, const TRect& W) {
  TRect C = W;
  auto Inset = [&](LONG Dx, LONG Dy) {
    C.Left += Dx;
    C.Right -= Dx;
    C.Top += Dy;
    C.Bottom -= Dy;
  };
  if (!(Style & WS_MINIMIZE)) {
    // Only one of these three frames applies, the widest style first. The client and static edges
    // further down are added on top of it.
    if (Style & WS_THICKFRAME) {
      Inset(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
    } else if ((Style & WS_DLGFRAME) || (ExStyle & WS_EX_DLGMODALFRAME)) {
      Inset(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
    } else if (Style & WS_BORDER) {
      Inset(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
    }
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be present; testing
    // for either one would give a caption to windows that have only a border.
    if ((Style & WS_CAPTION) == WS_CAPTION) {
      C.Top += (ExStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    }
    if (ExStyle & WS_EX_CLIENTEDGE) {
      Inset(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
    }
    if (ExStyle & WS_EX_STATICEDGE) {
      Inset(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
    }
    if (Style & WS_VSCROLL) {
      C.Right -= GetSystemMetrics(SM_CXVSCROLL);
    }
    if (Style & WS_HSCROLL) {
      C.Bottom -= GetSystemMetrics(SM_CYHSCROLL);
    }
  }
  // A window smaller than its own frame would come out inverted; it gets an empty client area
  // instead of a negative width or height.
  C.Right = std::max(C.Right, C.Left);
  C.Bottom = std::max(C.Bottom, C.Top);
  return C;
}

// With FALSE as its first parameter the message carries a single rectangle: the window's on the
// way in, the client area's on the way out. The copy keeps the handler from writing into the
// stored window rectangle.
void RecalcClient(const PWindowRec& R) {
  TRect Rc = R->Window;
  SendMessage(R->Handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&Rc));
  R->Client = Rc;
  NoteLayoutChange();
}

// Client rectangles are stored relative to the parent's client area, so adding them up along the
// parents gives screen coordinates. A parent client area at (104, 73) with a child's at (10, 10)
// yields (114, 83). Handle 0 yields (0, 0), which lets callers use it for the screen.
TPoint ClientOriginOnScreen(HWND Wnd) {
  TPoint P;
  for (auto R = Find(Wnd); R; R = Find(R->Parent)) {
    P.X += R->Client.Left;
    P.Y += R->Client.Top;
  }
  return P;
}

// Only the parent's client origin is added, as the window's own rectangle is already relative to
// it. A top-level window has nothing added, and an unknown handle gives an empty rectangle.
TRect WindowRectOnScreen(HWND Wnd) {
  auto R = Find(Wnd);
  if (!R) {
    return {};
  }
  TPoint O = ClientOriginOnScreen(R->Parent);
  return Offset(R->Window, O.X, O.Y);
}

}  // namespace WindowSystem

void SetScreenRectForTests(TRect R) { TestScreen = R; }

namespace {

// Kept apart from the rectangle so that an empty clip can be told from no clip at all.
bool CursorClipped = false;
TRect CursorClip;

}  // namespace

BOOL ClipCursor(const RECT* Rect) {
  CursorClipped = Rect != nullptr;
  CursorClip = Rect ? *Rect : TRect{};
  return TRUE;
}

// Without a clip the answer is the whole work area, so the caller gets a usable rectangle either
// way.
BOOL GetClipCursor(RECT* Rect) {
  if (!Rect) {
    return FALSE;
  }
  *Rect = CursorClipped ? CursorClip : WorkArea();
  return TRUE;
}

TRect ScreenRectForTests() { return TestScreen; }

// Frame and caption sizes are constants and need no toolkit, while the screen sizes go through
// WorkArea and may create the backend. An index not listed gives 0.
int GetSystemMetrics(int Index) {
  switch (Index) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: case SM_CXVIRTUALSCREEN: case SM_CXMAXIMIZED:
      return WorkArea().Width();
    case SM_CYSCREEN: case SM_CYFULLSCREEN: case SM_CYVIRTUALSCREEN: case SM_CYMAXIMIZED:
      return WorkArea().Height();
    // The extra 12 leaves room for a maximized window whose frame hangs over the edges: an area
    // 800 wide allows 812, and a frame of 4 on both sides needs 808.
    case SM_CXMAXTRACK: return WorkArea().Width() + 12;
    case SM_CYMAXTRACK: return WorkArea().Height() + 12;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: case SM_CYVTHUMB:
    case SM_CXHTHUMB: case SM_CXSMICON: case SM_CYSMICON:
      return 16;
    case SM_CYCAPTION: return 19;
    case SM_CYSMCAPTION: return 15;
    case SM_CYMENU: return 19;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXSIZE: return 18;
    case SM_CYSIZE: return 18;
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_CMONITORS: return 1;
    case SM_MENUDROPALIGNMENT: {
      // Starts as FALSE so that the answer is left alignment if the call leaves the variable
      // untouched.
      BOOL Right = FALSE;
      SystemParametersInfo(SPI_GETMENUDROPALIGNMENT, 0, &Right, 0);
      return Right ? 1 : 0;
    }
    default: return 0;
  }
}

// The reverse of DefaultClientRect: grows a wanted client rectangle to the window around it. For a
// thick frame with a caption, (0, 0, 200, 100) becomes (-4, -23, 204, 104), and a menu lifts the
// top by another 19 to -42.
BOOL AdjustWindowRectEx(TRect* Rc, DWORD Style, BOOL Menu, DWORD ExStyle) {
  if (!Rc) {
    return FALSE;
  }
  // The frame is the same on every side except the top; measure it on a large rectangle.
  TRect Big = Rect(0, 0, 10000, 10000);
  // Scroll bars are masked out because they are not part of the frame this call accounts for; a
  // caller that wants them adds their size itself.
  TRect C = DefaultClientRect(Style & ~(WS_VSCROLL | WS_HSCROLL), ExStyle, Big);
  Rc->Left -= C.Left;
  Rc->Top -= C.Top + (Menu ? GetSystemMetrics(SM_CYMENU) : 0);
  Rc->Right += Big.Right - C.Right;
  Rc->Bottom += Big.Bottom - C.Bottom;
  return TRUE;
}

// ---- Rectangles and mapping ---------------------------------------------------------------------------------------

BOOL GetWindowRect(HWND Wnd, TRect* Rc) {
  if (!IsWindow(Wnd) || !Rc) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *Rc = WindowRectOnScreen(Wnd);
  return TRUE;
}

// The stored client rectangle is relative to the parent, so only its size is handed out and the
// origin is always (0, 0).
BOOL GetClientRect(HWND Wnd, TRect* Rc) {
  auto R = Find(Wnd);
  if (!R || !Rc) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *Rc = Rect(0, 0, R->Client.Width(), R->Client.Height());
  return TRUE;
}

BOOL ClientToScreen(HWND Wnd, TPoint* P) {
  if (!IsWindow(Wnd) || !P) {
    return FALSE;
  }
  TPoint O = ClientOriginOnScreen(Wnd);
  P->X += O.X;
  P->Y += O.Y;
  return TRUE;
}

BOOL ScreenToClient(HWND Wnd, TPoint* P) {
  if (!IsWindow(Wnd) || !P) {
    return FALSE;
  }
  TPoint O = ClientOriginOnScreen(Wnd);
  P->X -= O.X;
  P->Y -= O.Y;
  return TRUE;
}

// A null handle on either side stands for the screen. Every point moves by the same amount, which
// is also returned with the horizontal part in the low word and the vertical in the high word,
// each cut to 16 bits. A result of 0 may therefore mean failure or simply no shift.
int MapWindowPoints(HWND From, HWND To, TPoint* Points, UINT Count) {
  if ((From && !IsWindow(From)) || (To && !IsWindow(To))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  TPoint A = ClientOriginOnScreen(From);
  TPoint B = ClientOriginOnScreen(To);
  LONG Dx = A.X - B.X;
  LONG Dy = A.Y - B.Y;
  for (UINT I = 0; I < Count; ++I) {
    Points[I].X += Dx;
    Points[I].Y += Dy;
  }
  return MAKELONG(static_cast<WORD>(Dx), static_cast<WORD>(Dy));
}

namespace {

// The child of Parent under a point of the screen, deepest first. Origin is where Parent's client area lies on the
// screen: each step down adds a child's own offset instead of walking up to the top again (this runs whenever the
// program goes idle, over every window along the way).
HWND ChildAt(HWND Parent, TPoint Origin, TPoint Screen) {
  // The list runs from the top of the z-order down, so the first child that holds the point hides
  // the siblings after it, and the search never comes back to them.
  for (HWND C : ChildrenOf(Parent)) {
    auto R = Find(C);
    // Hidden and disabled children let the point fall to a sibling beneath or to the parent.
    if (!R || !(R->Style & WS_VISIBLE) || (R->Style & WS_DISABLED)) {
      continue;
    }
    if (Contains(Offset(R->Window, Origin.X, Origin.Y), Screen) && InsideWindowRegion(*R, Screen)) {
      HWND Deeper = ChildAt(C, TPoint{Origin.X + R->Client.Left, Origin.Y + R->Client.Top}, Screen);
      return Deeper ? Deeper : C;
    }
  }
  return 0;
}

}  // namespace

HWND WindowFromPoint(TPoint Point) {
  for (HWND W : TopLevelWindows()) {
    auto R = Find(W);
    // Layered windows with WS_EX_TRANSPARENT (drag images and the like) let the point through.
    constexpr DWORD ClickThrough = WS_EX_LAYERED | WS_EX_TRANSPARENT;
    // Both bits are needed to let the point through; a window with just one of them is still hit.
    // Unlike a child, a disabled top-level window is found too.
    if (!R || !(R->Style & WS_VISIBLE) || (R->ExStyle & ClickThrough) == ClickThrough) {
      continue;
    }
    if (Contains(WindowRectOnScreen(W), Point) && InsideWindowRegion(*R, Point)) {
      HWND C = ChildAt(W, ClientOriginOnScreen(W), Point);
      return C ? C : W;
    }
  }
  return 0;
}

// Point is in Parent's client coordinates. Only direct children are looked at, and hidden or
// disabled ones count as well. Parent itself is the answer when no child holds the point.
HWND ChildWindowFromPoint(HWND Parent, TPoint Point) {
  auto P = Find(Parent);
  if (!P) {
    return 0;
  }
  // The second test brings the window rectangle into client coordinates, so the frame counts as
  // inside. A window at (100, 50) with its client area at (104, 73) starts at (-4, -23) here.
  if (!Contains(Rect(0, 0, P->Client.Width(), P->Client.Height()), Point) &&
      !Contains(Offset(P->Window, -P->Client.Left, -P->Client.Top), Point)) {
    return 0;
  }
  for (HWND C : ChildrenOf(Parent)) {
    if (auto R = Find(C); R && Contains(R->Window, Point)) {
      return C;
    }
  }
  return Parent;
}

// ---- Positions, z-order, showing --------------------------------------------------------------------------------

BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags) {
  // The request is completed, offered to the window, stored, and then compared with the old state
  // to find what really changed. The backend hears of the changes before the window gets
  // WM_WINDOWPOSCHANGED. Handlers may destroy the window, hence the checks of Dead after messages.
  auto R = Find(Wnd);
  if (!R || R->Dead) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool Visible = R->Style & WS_VISIBLE;
  // Showing a visible window or hiding a hidden one is no change; dropping the flag keeps the
  // visibility steps below from running.
  if ((Flags & SWP_SHOWWINDOW) && Visible) {
    Flags &= ~SWP_SHOWWINDOW;
  }
  if ((Flags & SWP_HIDEWINDOW) && !Visible) {
    Flags &= ~SWP_HIDEWINDOW;
  }
  if (R->Style & WS_CHILD) {
    Flags |= SWP_NOACTIVATE;
  }
  WINDOWPOS WP{Wnd, InsertAfter, X, Y, Cx, Cy, Flags};
  // Fills in the current values where the caller gave none that count, so the handler of
  // WM_WINDOWPOSCHANGING sees a complete rectangle.
  if (Flags & SWP_NOMOVE) {
    WP.x = R->Window.Left;
    WP.y = R->Window.Top;
  }
  if (Flags & SWP_NOSIZE) {
    WP.cx = R->Window.Width();
    WP.cy = R->Window.Height();
  }
  if (WP.x == R->Window.Left && WP.y == R->Window.Top) {
    WP.flags |= SWP_NOMOVE;
  }
  if (WP.cx == R->Window.Width() && WP.cy == R->Window.Height()) {
    WP.flags |= SWP_NOSIZE;
  }
  if (!(Flags & SWP_NOSENDCHANGING)) {
    SendMessage(Wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&WP));
    if (R->Dead) {
      return FALSE;
    }
  }
  // Applied after the handler has run, because it may have written a negative size itself.
  WP.cx = std::max(WP.cx, 0);
  WP.cy = std::max(WP.cy, 0);
  TRect OldWindow = R->Window;
  TRect OldClient = R->Client;
  // Taken from the values in WP, not from its flags. Where nothing was to move or resize, WP holds
  // the present values, so the rectangle stays the same unless the handler changed them.
  TRect NewWindow = Rect(WP.x, WP.y, WP.x + WP.cx, WP.y + WP.cy);
  bool SizeChanged = NewWindow.Width() != OldWindow.Width() || NewWindow.Height() != OldWindow.Height();
  R->Window = NewWindow;
  if (SizeChanged || (WP.flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS P;
    // On the way in, the first rectangle is the new window rectangle; on return it holds the new
    // client area. The other two give the handler the old window and client rectangles.
    P.rgrc[0] = NewWindow;
    P.rgrc[1] = OldWindow;
    P.rgrc[2] = OldClient;
    P.lppos = &WP;
    SendMessage(Wnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&P));
    if (R->Dead) {
      return FALSE;
    }
    R->Client = P.rgrc[0];
  } else {
    // A plain move carries the client area along without asking the window: going from 100 to 130
    // takes a client left edge of 104 to 134.
    R->Client = Offset(OldClient, NewWindow.Left - OldWindow.Left, NewWindow.Top - OldWindow.Top);
  }
  NoteLayoutChange();
  // The move and size flags are worked out afresh from the rectangles, since the handler may have
  // altered the request. A pure move ends with SWP_NOSIZE and SWP_NOCLIENTSIZE set and SWP_NOMOVE
  // clear.
  UINT Changed = WP.flags & ~(SWP_NOMOVE | SWP_NOSIZE | SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
  if (NewWindow.Left == OldWindow.Left && NewWindow.Top == OldWindow.Top) {
    Changed |= SWP_NOMOVE;
  }
  if (!SizeChanged) {
    Changed |= SWP_NOSIZE;
  }
  if (R->Client.Width() == OldClient.Width() && R->Client.Height() == OldClient.Height()) {
    Changed |= SWP_NOCLIENTSIZE;
  }
  if (R->Client.Left == OldClient.Left && R->Client.Top == OldClient.Top) {
    Changed |= SWP_NOCLIENTMOVE;
  }
  WP.flags = Changed;
  if (!(Changed & SWP_NOZORDER)) {
    RestackWindow(R, WP.hwndInsertAfter);
    Notify(Wnd, TWindowChange::ZOrder);
  }
  if (!(Changed & SWP_NOMOVE) || !(Changed & SWP_NOSIZE) || (Changed & SWP_FRAMECHANGED)) {
    Notify(Wnd, TWindowChange::Geometry);
    // A pure move keeps the window's contents; a new size or frame needs all of it painted again.
    if (!(Changed & SWP_NOSIZE) || (Changed & SWP_FRAMECHANGED)) {
      InvalidateWhole(Wnd);
    }
    if (!(Changed & SWP_HIDEWINDOW) && CoversParent(*R)) {
      UncoverParent(*R, OldWindow, R->Window);
    }
  }
  if (Changed & SWP_SHOWWINDOW) {
    // The bit must be set before Notify, which asks whether the window is visible to decide if the
    // toolkit has to be brought in.
    R->Style |= WS_VISIBLE;
    if (!(R->Style & WS_CHILD)) {
      PaintBeforeToolkitShows();
    }
    NoteLayoutChange();
    Notify(Wnd, TWindowChange::Visibility);
    InvalidateWhole(Wnd);
  } else if (Changed & SWP_HIDEWINDOW) {
    if (CoversParent(*R)) {
      // The empty rectangle stands for the window's new place: nothing of its old area stays
      // covered once it is hidden.
      UncoverParent(*R, OldWindow, TRect{});
    }
    R->Style &= ~WS_VISIBLE;
    NoteLayoutChange();
    Notify(Wnd, TWindowChange::Visibility);
    WindowHidden(Wnd);
  }
  SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&WP));
  // Only a living, visible top-level window is activated, and only if it was just shown or
  // restacked. Moving one with SWP_NOZORDER leaves the active window as it is.
  if (!R->Dead && !R->Parent && !(Changed & SWP_NOACTIVATE) && (R->Style & WS_VISIBLE) &&
      ((Changed & SWP_SHOWWINDOW) || !(Changed & SWP_NOZORDER))) {
    SetActiveWindow(Wnd);
  }
  return TRUE;
}

BOOL MoveWindow(HWND Wnd, int X, int Y, int Width, int Height, BOOL Repaint) {
  return SetWindowPos(Wnd, 0, X, Y, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0 : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is left out, so a visible top-level window also becomes the active one.
BOOL BringWindowToTop(HWND Wnd) { return SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace {

void SetPlacement(const PWindowRec& R, DWORD Set, DWORD Clear, const TRect& NewRect, UINT Flags) {
  // Normal bounds are saved only from the normal state. Going from maximized to minimized keeps
  // the earlier ones, so a later restore does not return to the maximized rectangle.
  if (!(R->Style & (WS_MINIMIZE | WS_MAXIMIZE))) {
    R->Normal = R->Window;
  }
  // The state bits change before the move, so that the client area is worked out for the new
  // state; SWP_FRAMECHANGED forces that even if the size stays the same.
  R->Style = (R->Style & ~Clear) | Set;
  NoteLayoutChange();
  SetWindowPos(R->Handle, HWND_TOP, NewRect.Left, NewRect.Top, NewRect.Width(), NewRect.Height(),
               Flags | SWP_FRAMECHANGED);
}

TRect MaximizedRect(const PWindowRec& R) {
  TRect Area = R->Parent ? Rect(0, 0, Find(R->Parent)->Client.Width(), Find(R->Parent)->Client.Height())
                         : WorkArea();
  // Measured on a rectangle at (0, 0), Left and Top are the frame's thickness. The caption is
  // masked out so that it stays on screen: a measured frame of 4 on an 800 by 600 area gives 808
  // by 608 at (-4, -4).
  TRect Frame = DefaultClientRect(R->Style & ~WS_CAPTION, R->ExStyle & ~WS_EX_CLIENTEDGE, Rect(0, 0, 1000, 1000));
  MINMAXINFO MM;
  MM.ptMaxSize = Point(Area.Width() + 2 * Frame.Left, Area.Height() + 2 * Frame.Top);
  MM.ptMaxPosition = Point(Area.Left - Frame.Left, Area.Top - Frame.Top);
  MM.ptMinTrackSize = Point(GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK));
  MM.ptMaxTrackSize = Point(GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK));
  // The window may change the proposal; only the maximized size and position are read back.
  SendMessage(R->Handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&MM));
  return Rect(MM.ptMaxPosition.X, MM.ptMaxPosition.Y, MM.ptMaxPosition.X + MM.ptMaxSize.X,
              MM.ptMaxPosition.Y + MM.ptMaxSize.Y);
}

}  // namespace

// The result tells whether the window was visible before, not whether the call worked: showing a
// hidden window returns FALSE.
BOOL ShowWindow(HWND Wnd, int CmdShow) {
  auto R = Find(Wnd);
  if (!R || R->Dead) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  BOOL WasVisible = (R->Style & WS_VISIBLE) ? TRUE : FALSE;
  UINT NoActivate = 0;
  switch (CmdShow) {
    case SW_SHOWNOACTIVATE: case SW_SHOWNA: case SW_SHOWMINNOACTIVE: case SW_MINIMIZE: case SW_FORCEMINIMIZE:
      NoActivate = SWP_NOACTIVATE;
      break;
    default: break;
  }
  if (CmdShow == SW_HIDE) {
    if (!WasVisible) {
      return FALSE;
    }
    SendMessage(Wnd, WM_SHOWWINDOW, FALSE, 0);
    SetWindowPos(Wnd, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return WasVisible;
  }
  if (!WasVisible) {
    SendMessage(Wnd, WM_SHOWWINDOW, TRUE, 0);
    if (R->Dead) {
      return FALSE;
    }
  }
  UINT Show = SWP_SHOWWINDOW | NoActivate;
  switch (CmdShow) {
    case SW_SHOWMINIMIZED: case SW_MINIMIZE: case SW_SHOWMINNOACTIVE: case SW_FORCEMINIMIZE:
      if (!(R->Style & WS_MINIMIZE)) {
        // Minimizing clears WS_MAXIMIZE, so this flag is what remembers that SW_RESTORE should
        // bring the window back maximized.
        R->RestoreMaximized = (R->Style & WS_MAXIMIZE) != 0;
        // Parks the minimized window far outside the screen, at a small fixed size of 160 by 24.
        TPoint P = Point(-32000, -32000);
        SetPlacement(R, WS_MINIMIZE, WS_MAXIMIZE, Rect(P.X, P.Y, P.X + 160, P.Y + 24), Show);
        return WasVisible;
      }
      break;
    case SW_SHOWMAXIMIZED:
      if (!(R->Style & WS_MAXIMIZE)) {
        SetPlacement(R, WS_MAXIMIZE, WS_MINIMIZE, MaximizedRect(R), Show);
        return WasVisible;
      }
      break;
    case SW_RESTORE: case SW_SHOWNORMAL: case SW_SHOWDEFAULT:
      // A window minimised from maximised is restored maximised, as the platform remembers it.
      if (CmdShow == SW_RESTORE && (R->Style & WS_MINIMIZE) && R->RestoreMaximized) {
        R->RestoreMaximized = false;
        SetPlacement(R, WS_MAXIMIZE, WS_MINIMIZE, MaximizedRect(R), Show);
        return WasVisible;
      }
      // Reached by SW_SHOWNORMAL even for a window minimized from maximized: it goes to its normal
      // bounds and the remembered state is dropped.
      R->RestoreMaximized = false;
      if (R->Style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        TRect N = R->Normal;
        R->Style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        NoteLayoutChange();
        SetWindowPos(Wnd, HWND_TOP, N.Left, N.Top, N.Width(), N.Height(), Show | SWP_FRAMECHANGED);
        return WasVisible;
      }
      break;
    default: break;
  }
  // Showing a child leaves its place among its siblings (their order is the tab and group order of dialogs).
  bool KeepOrder = NoActivate || (R->Style & WS_CHILD);
  // For a window already visible, SetWindowPos drops the show flag; a top-level one is then
  // activated because it is restacked.
  SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, Show | SWP_NOMOVE | SWP_NOSIZE | (KeepOrder ? SWP_NOZORDER : 0));
  return WasVisible;
}

// Carries a change made on the desktop back into the layer. Only visible top-level windows take
// part, so the desktop's screen coordinates can be compared with the window rectangle directly.
// The toolkit is never loaded for this.
void WindowSystem::ApplyDesktopPlacement(HWND Wnd) {
  TWindowBackend* Backend = WindowBackendIfLoaded();
  auto R = Find(Wnd);
  TRect Placed;
  bool Maximized = false;
  bool Minimized = false;
  if (!Backend || !R || R->Dead || R->Parent || !(R->Style & WS_VISIBLE) ||
      !Backend->DesktopPlacement(Wnd, Placed, Maximized, Minimized)) {
    return;
  }
  // Iconifying and showing again are the window's system commands too (a window minimized from maximized comes
  // back maximized); an iconified window keeps its place. A window the desktop maximized and iconified before the
  // layer took the first takes both, in that order, so that it comes back maximized.
  if (Minimized && Maximized && !(R->Style & (WS_MINIMIZE | WS_MAXIMIZE))) {
    SendMessage(Wnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    R = Find(Wnd);
    if (!R || R->Dead) {
      return;
    }
  }
  if (Minimized != ((R->Style & WS_MINIMIZE) != 0)) {
    SendMessage(Wnd, WM_SYSCOMMAND, Minimized ? SC_MINIMIZE : SC_RESTORE, 0);
    // The command runs the window's own code, which may destroy it, so the record is looked up
    // again before use.
    R = Find(Wnd);
    if (!R || R->Dead) {
      return;
    }
  }
  if (Minimized || (R->Style & WS_MINIMIZE)) {
    return;
  }
  // Maximizing and restoring are the window's system commands, so a form keeps its state and its normal bounds as
  // if its own caption button had been used; the rectangle the desktop gave it wins over the one the layer would
  // choose.
  if (Maximized != ((R->Style & WS_MAXIMIZE) != 0)) {
    // Taken before the command is sent, since handling it may already move the window.
    const TRect Before = R->Window;
    SendMessage(Wnd, WM_SYSCOMMAND, Maximized ? SC_MAXIMIZE : SC_RESTORE, 0);
    R = Find(Wnd);
    if (!R || R->Dead || (R->Style & WS_MINIMIZE)) {
      return;
    }
    // A window manager may report the new state before the geometry that goes with it (X11 managers do). A
    // rectangle still the one the window had in its old state is no placement for the new one: set again, it
    // would go back to the desktop as the program's own request and undo the desktop's change (a restored window
    // kept at the maximized size). The desktop's rectangle for the new state comes as a placement of its own.
    if (Placed == Before) {
      return;
    }
  }
  // With the rectangle already in place, a call would only send the window needless position
  // messages.
  if (R->Window != Placed) {
    SetWindowPos(Wnd, 0, Placed.Left, Placed.Top, Placed.Width(), Placed.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}
