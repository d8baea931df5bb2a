// Free routines the framework shares.
#include "toolbars/Tb2common.h"

#include "platform/controls/Controls.h"
#include "platform/graphics/CaptionText.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Modules.h"
#include "platform/win/Monitors.h"
#include "platform/win/SystemParams.h"
#include "platform/win/WinReg.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Supplies drawing, measuring, sorting, settings, monitor and message-loop helpers on top of the
// Windows API. The caption routines share StripAccels, which yields the plain text and the
// accelerator's position in it. The outline routines build ring-shaped regions and invert them, so
// that inverting the same ring again erases it. Functions that return a region, font or brush hand
// it to the caller, who must delete it. InitTrackMouseEvent has to run before CallTrackMouseEvent
// can succeed.
constexpr UINT PrfCheckVisible = 0x01;
constexpr UINT PrfNonClient = 0x02;
constexpr UINT PrfClient = 0x04;
constexpr UINT PrfEraseBkgnd = 0x08;
constexpr UINT PrfChildren = 0x10;
constexpr UINT PrfOwned = 0x20;

using TTrackMouseEventFunc = BOOL (*)(TRACKMOUSEEVENT*);
// Null until InitTrackMouseEvent has run; CallTrackMouseEvent reports failure while it is null.
TTrackMouseEventFunc TrackMouseEventFunc = nullptr;
int TrackMouseEventUsers = 0;

// The text without its "&" marks ("&&" stands for one "&"); AccelPos, when given, gets where the character after
// the last single "&" (the accelerator) is in that text, or -1.
std::string StripAccels(const std::string& S, int* AccelPos = nullptr) {
  std::string Out;
  Out.reserve(S.size());
  if (AccelPos) {
    *AccelPos = -1;
  }
  for (std::size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '&') {
      // The character after "&" is copied without being tested as a mark itself, which is how "&&"
      // yields one "&". "A&&B&C" becomes "A&BC" with AccelPos 3, and a lone "&" at the end is
      // dropped.
      ++I;
      if (I >= S.size()) {
        break;
      }
      if (AccelPos && S[I] != '&') {
        *AccelPos = static_cast<int>(Out.size());
      }
    }
    Out += S[I];
  }
  return Out;
}

// Sorts the inclusive range L..R in place. The left part is sorted by recursion and the right part
// by going round the outer loop again. The inner scans have no bounds check: they rely on Compare
// being consistent and returning 0 for an item against itself.
void QuickSort(TList* List, int L, int R, const TListSortExCompare& Compare, void* Extra) {
  int I = 0;
  do {
    I = L;
    int J = R;
    // The pivot is held as the item's pointer, not its index, because the exchanges below may move
    // it.
    void* P = List->Items(static_cast<Integer>((L + R) / 2));
    do {
      while (Compare(List->Items(I), P, Extra) < 0) {
        ++I;
      }
      while (Compare(List->Items(J), P, Extra) > 0) {
        --J;
      }
      if (I <= J) {
        List->Exchange(I, J);
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J) {
      QuickSort(List, L, J, Compare, Extra);
    }
    L = I;
  } while (I < R);
}

}  // namespace

// GetActiveWindow looks only at the calling thread's windows, so the answer holds for the thread
// that asks.
bool ApplicationIsActive() { return GetActiveWindow() != 0; }

void ListSortEx(TList* List, const TListSortExCompare& Compare, void* Extra) {
  if (List && List->Count() > 1) {
    QuickSort(List, 0, List->Count() - 1, Compare, Extra);
  }
}

// Prints in the order frame, background, client area, child windows, owned windows, so that later
// parts lie over earlier ones. Children and owned windows are reached only when the client flag is
// set too. The context's state is saved first and restored at the end.
void HandleWMPrint(HWND Wnd, TMessage& Message, THandleWMPrintNCPaintProc NCPaintFunc, LPARAM AppData) {
  Message.Result = 1;
  const UINT Flags = static_cast<UINT>(Message.LParam);
  HDC DC = reinterpret_cast<HDC>(Message.WParam);
  if ((Flags & PrfCheckVisible) && !IsWindowVisible(Wnd)) {
    return;
  }
  const int Saved = SaveDC(DC);
  if ((Flags & PrfNonClient) && NCPaintFunc) {
    const int SavedNC = SaveDC(DC);
    NCPaintFunc(Wnd, DC, AppData);
    RestoreDC(DC, SavedNC);
  }
  TRect WR;
  GetWindowRect(Wnd, &WR);
  TPoint Origin{0, 0};
  ClientToScreen(Wnd, &Origin);
  const TPoint Offset{Origin.X - WR.Left, Origin.Y - WR.Top};
  if (Flags & PrfClient) {
    // With the frame included, the context's origin is the window's corner, so client drawing has
    // to be shifted. For a client area 4 right of and 24 below that corner, the window origin
    // moves by (-4, -24) and client point (0, 0) lands at (4, 24). Without the frame, the client
    // area starts at the origin itself.
    if (Flags & PrfNonClient) {
      OffsetWindowOrgEx(DC, -Offset.X, -Offset.Y, nullptr);
    }
    if (Flags & PrfEraseBkgnd) {
      SendMessage(Wnd, WM_ERASEBKGND, Message.WParam, 0);
    }
    SendMessage(Wnd, WM_PRINTCLIENT, Message.WParam, 0);
    // A child or owned window is printed where it lies over this window's client area, clipped to itself.
    auto PrintAt = [&](HWND Other, LPARAM OtherFlags) {
      TRect CR;
      GetWindowRect(Other, &CR);
      const int ChildSaved = SaveDC(DC);
      TPoint Org;
      GetWindowOrgEx(DC, &Org);
      const int X = CR.Left - Origin.X;
      const int Y = CR.Top - Origin.Y;
      // The clip rectangle is in this window's client coordinates, so it must be set before the
      // origin moves to the other window's corner.
      IntersectClipRect(DC, X, Y, X + CR.Width(), Y + CR.Height());
      // Builds on the current origin to keep the frame shift: with Org.X -4 and X 10 the new
      // origin is -14, so the child's left edge lands at 14.
      SetWindowOrgEx(DC, Org.X - X, Org.Y - Y, nullptr);
      SendMessage(Other, WM_PRINT, Message.WParam, OtherFlags);
      RestoreDC(DC, ChildSaved);
    };
    if (Flags & PrfChildren) {
      for (HWND Child = GetWindow(Wnd, GW_CHILD); Child; Child = GetWindow(Child, GW_HWNDNEXT)) {
        if (IsWindowVisible(Child)) {
          PrintAt(Child, PrfNonClient | PrfClient | PrfEraseBkgnd | PrfChildren);
        }
      }
    }
    if (Flags & PrfOwned) {
      // The owned windows are collected first and printed after the enumeration, so no WM_PRINT
      // handler runs inside the callback. The callback captures nothing and gets the owner and the
      // list through its LPARAM.
      struct TOwned {
        HWND Owner;
        std::vector<HWND> Windows;
      } Owned{Wnd, {}};
      EnumWindows(
          [](HWND W, LPARAM Data) -> BOOL {
            auto* O = reinterpret_cast<TOwned*>(Data);
            if (GetWindow(W, GW_OWNER) == O->Owner && IsWindowVisible(W)) {
              O->Windows.push_back(W);
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&Owned));
      for (HWND W : Owned.Windows) {
        // Owned windows get the caller's full flags, including the owned flag, so windows that
        // they own in turn can be printed as well.
        PrintAt(W, static_cast<LPARAM>(Flags));
      }
    }
  }
  RestoreDC(DC, Saved);
}

void HandleWMPrintClient(TWinControl* Control, TMessage& Message) {
  HDC DC = reinterpret_cast<HDC>(Message.WParam);
  const int Saved = SaveDC(DC);
  // Passes the context as the WPARAM of WM_PAINT, so the control's paint handler must draw into a
  // context given that way.
  Control->Perform(WM_PAINT, Message.WParam, 0);
  RestoreDC(DC, Saved);
}

int DivRoundUp(int Dividend, int Divisor) {
  // Away from zero: the sign of the exact quotient decides, not the truncated one (which is 0 for -1 / 2).
  int Q = Dividend / Divisor;
  // 7 / 2 truncates to 3 and becomes 4; -7 / 2 truncates to -3 and becomes -4; 6 / 2 has no
  // remainder and stays 3. Divisor must not be 0.
  if (Dividend % Divisor != 0) {
    Q += (Dividend >= 0) == (Divisor >= 0) ? 1 : -1;
  }
  return Q;
}

int GetTextHeight(HDC DC) {
  TEXTMETRIC TM;
  GetTextMetrics(DC, &TM);
  return TM.tmHeight;
}

int GetTextWidth(HDC DC, std::string Text, bool Prefix) {
  if (Prefix) {
    Text = StripAccels(Text);
  }
  return CaptionTextExtent(DC, Text).cx;
}

void ProcessPaintMessages() {
  MSG Msg;
  while (PeekMessage(&Msg, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE)) {
    if (Msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(Msg.wParam));
      return;
    }
    if (!PeekMessage(&Msg, 0, WM_PAINT, WM_PAINT, PM_REMOVE)) {
      return;
    }
    // WM_PAINT keeps coming while a window has an update region, so this loop ends only if the
    // window's handler validates it.
    DispatchMessage(&Msg);
  }
}

void RemoveMessages(UINT First, UINT Last) {
  MSG Msg;
  while (PeekMessage(&Msg, 0, First, Last, PM_REMOVE)) {
    // PeekMessage returns WM_QUIT whatever the filter range and has just removed it, so it is
    // posted again; otherwise the application's main loop would never see it.
    if (Msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(Msg.wParam));
      return;
    }
  }
}

void SelectNCUpdateRgn(HWND Wnd, HDC DC, HRGN Rgn) {
  // WM_NCPAINT passes 1 instead of a region handle when the whole frame needs painting, so the
  // context is then left unclipped.
  if (Rgn == 0 || Rgn == static_cast<HRGN>(1)) {
    return;
  }
  // If the region cannot be selected, the whole window rectangle is used instead.
  if (SelectClipRgn(DC, Rgn) == ERROR) {
    TRect R;
    GetWindowRect(Wnd, &R);
    HRGN All = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
    SelectClipRgn(DC, All);
    DeleteObject(All);
  }
  TRect R;
  GetWindowRect(Wnd, &R);
  // The update region is in screen coordinates while the context starts at the window's corner.
  // For a window at (100, 50), a region spanning 100 to 300 across becomes 0 to 200.
  OffsetClipRgn(DC, -R.Left, -R.Top);
}

// Keeps items unique: returns true only when Item was added, false when it was already there.
bool AddToList(std::unique_ptr<TList>& List, void* Item) {
  if (!List) {
    List = std::make_unique<TList>();
  }
  if (List->IndexOf(Item) >= 0) {
    return false;
  }
  List->Add(Item);
  return true;
}

void RemoveFromList(std::unique_ptr<TList>& List, void* Item) {
  if (!List) {
    return;
  }
  List->Remove(Item);
  // Freeing the emptied list keeps the rule that a null pointer means no items.
  if (List->Count() == 0) {
    List.reset();
  }
}

int ReadMenuShowDelayFromRegistry() {
  HKEY Key = 0;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &Key) != ERROR_SUCCESS) {
    return 400;
  }
  char Buffer[32] = {};
  // One byte is held back so that the zero-filled buffer always ends in a zero, even if the stored
  // string has no terminator.
  DWORD Size = sizeof(Buffer) - 1;
  DWORD Type = 0;
  const LONG Result = RegQueryValueEx(Key, "MenuShowDelay", nullptr, &Type, reinterpret_cast<BYTE*>(Buffer), &Size);
  RegCloseKey(Key);
  if (Result == ERROR_FILE_NOT_FOUND) {
    return 400;
  }
  // Also covers a value too long for the buffer, which comes back as an error and gives 0.
  if (Result != ERROR_SUCCESS || Type != REG_SZ) {
    return 0;
  }
  const int Value = StrToIntDef(std::string(Buffer, strnlen(Buffer, Size)), 0);
  return Value < 0 ? 0 : Value;
}

int GetMenuShowDelay() {
  DWORD Delay = 0;
  int Result = 0;
  if (SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &Delay, 0)) {
    Result = static_cast<int>(Delay);
  } else {
    // Read once per process, so later registry changes go unnoticed on this path.
    static const int Cached = ReadMenuShowDelayFromRegistry();
    Result = Cached;
  }
  return Result < 0 ? 0 : Result;
}

bool AreFlatMenusEnabled() {
  BOOL Flat = FALSE;
  return IsWindowsXP() && SystemParametersInfo(SPI_GETFLATMENU, 0, &Flat, 0) && Flat;
}

bool AreKeyboardCuesEnabled() {
  BOOL Cues = FALSE;
  // If the system does not know the setting, the query fails and cues count as enabled.
  return !SystemParametersInfo(SPI_GETKEYBOARDCUES, 0, &Cues, 0) || Cues;
}

HRGN CreateNullRegion() { return CreateRectRgn(0, 0, 0, 0); }

namespace {

// The ring of R: R minus R deflated by Size (limited to R).
HRGN RingRegion(const TRect& R, TSize Size) {
  HRGN Ring = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
  TRect Inner = R;
  Inner.Left += Size.cx;
  Inner.Top += Size.cy;
  Inner.Right -= Size.cx;
  Inner.Bottom -= Size.cy;
  // A rectangle thinner than two borders would turn the hole inside out. With width 10 and Size.cx
  // 6 the inner edges are 6 and 4; the right one is set to 6, the hole is empty and the ring is
  // the whole rectangle.
  if (Inner.Right < Inner.Left) {
    Inner.Right = Inner.Left;
  }
  if (Inner.Bottom < Inner.Top) {
    Inner.Bottom = Inner.Top;
  }
  HRGN Hole = CreateRectRgn(Inner.Left, Inner.Top, Inner.Right, Inner.Bottom);
  CombineRgn(Ring, Ring, Hole, RGN_XOR);
  DeleteObject(Hole);
  return Ring;
}

// Leaves Rgn selected as the context's clip region, so the caller must save and restore the
// context. GDI clips with a copy, so the caller still owns Rgn.
void InvertRegion(HDC DC, HRGN Rgn, HBRUSH Brush) {
  SelectClipRgn(DC, Rgn);
  TRect Box;
  GetClipBox(DC, &Box);
  HGDIOBJ Old = SelectObject(DC, Brush);
  PatBlt(DC, Box.Left, Box.Top, Box.Width(), Box.Height(), PATINVERT);
  SelectObject(DC, Old);
}

}  // namespace

// A null NewRect only erases the old outline and a null OldRect only draws the new one. OldRect
// and OldSize must match the previous call, or remains of that outline stay on the screen.
void DrawInvertRect(HDC DC, const TRect* NewRect, const TRect* OldRect, TSize NewSize, TSize OldSize,
                    HBRUSH Brush, HBRUSH BrushLast) {
  const int Saved = SaveDC(DC);
  HRGN NewRgn = NewRect ? RingRegion(*NewRect, NewSize) : CreateNullRegion();
  HRGN OldRgn = OldRect ? RingRegion(*OldRect, OldSize) : CreateNullRegion();
  if (!BrushLast || BrushLast == Brush) {
    HRGN Both = CreateNullRegion();
    // Pixels in both rings would be inverted twice and end up unchanged, so they are left out, and
    // an outline that has not moved does not flicker.
    CombineRgn(Both, NewRgn, OldRgn, RGN_XOR);
    InvertRegion(DC, Both, Brush);
    DeleteObject(Both);
  } else {
    // With two brushes the overlap cannot cancel, so the old ring is inverted with the brush that
    // drew it before the new one is drawn.
    InvertRegion(DC, OldRgn, BrushLast);
    InvertRegion(DC, NewRgn, Brush);
  }
  DeleteObject(NewRgn);
  DeleteObject(OldRgn);
  RestoreDC(DC, Saved);
}

HBRUSH CreateHalftoneBrush() {
  WORD Pattern[8];
  for (int I = 0; I < 8; ++I) {
    // Rows alternate between 01010101 and 10101010, giving a one-pixel checkerboard. Each row
    // takes a WORD because CreateBitmap expects word-aligned rows.
    Pattern[I] = static_cast<WORD>(I % 2 == 0 ? 0x55 : 0xAA);
  }
  HBITMAP Bmp = CreateBitmap(8, 8, 1, 1, Pattern);
  HBRUSH Brush = CreatePatternBrush(Bmp);
  // The brush keeps its own copy of the pattern, so the bitmap can go at once.
  DeleteObject(Bmp);
  return Brush;
}

void DrawHalftoneInvertRect(HDC DC, const TRect* NewRect, const TRect* OldRect, TSize NewSize, TSize OldSize) {
  HBRUSH Brush = CreateHalftoneBrush();
  // With 0 as the last brush both rings use this one. A new brush on each call still erases the
  // earlier outline because the pattern is the same each time.
  DrawInvertRect(DC, NewRect, OldRect, NewSize, OldSize, Brush, 0);
  DeleteObject(Brush);
}

TRect GetRectOfPrimaryMonitor(bool WorkArea) {
  TRect R;
  // If the work area cannot be read, the full primary screen is returned instead.
  if (WorkArea && SystemParametersInfo(SPI_GETWORKAREA, 0, &R, 0)) {
    return R;
  }
  return Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

bool UsingMultipleMonitors() {
  const int Count = GetSystemMetrics(SM_CMONITORS);
  // GetSystemMetrics gives 0 for a metric the system does not know; that counts as a single
  // monitor.
  return Count != 0 && Count != 1;
}

namespace {

TRect MonitorRect(HMONITOR Monitor, bool WorkArea) {
  MONITORINFO Info;
  // GetMonitorInfo fails unless the structure's size is filled in first.
  Info.cbSize = sizeof(Info);
  if (Monitor && GetMonitorInfo(Monitor, &Info)) {
    return WorkArea ? Info.rcWork : Info.rcMonitor;
  }
  return GetRectOfPrimaryMonitor(WorkArea);
}

}  // namespace

TRect GetRectOfMonitorContainingRect(const TRect& R, bool WorkArea) {
  if (!UsingMultipleMonitors()) {
    return GetRectOfPrimaryMonitor(WorkArea);
  }
  // With the nearest-monitor option, a rectangle that lies off every screen still gets a usable
  // monitor.
  return MonitorRect(MonitorFromRect(&R, MONITOR_DEFAULTTONEAREST), WorkArea);
}

TRect GetRectOfMonitorContainingPoint(const TPoint& P, bool WorkArea) {
  if (!UsingMultipleMonitors()) {
    return GetRectOfPrimaryMonitor(WorkArea);
  }
  return MonitorRect(MonitorFromPoint(P, MONITOR_DEFAULTTONEAREST), WorkArea);
}

TRect GetRectOfMonitorContainingWindow(HWND W, bool WorkArea) {
  if (!UsingMultipleMonitors()) {
    return GetRectOfPrimaryMonitor(WorkArea);
  }
  return MonitorRect(MonitorFromWindow(W, MONITOR_DEFAULTTONEAREST), WorkArea);
}

void InitTrackMouseEvent() {
  // Only the first call looks the routine up; later calls just raise the count. If the lookup
  // finds nothing, the directly linked function is used.
  if (TrackMouseEventUsers++ == 0 && !TrackMouseEventFunc) {
    if (HMODULE User = GetModuleHandle("user32.dll")) {
      TrackMouseEventFunc = reinterpret_cast<TTrackMouseEventFunc>(GetProcAddress(User, "TrackMouseEvent"));
    }
    if (!TrackMouseEventFunc) {
      TrackMouseEventFunc = &TrackMouseEvent;
    }
  }
}

bool CallTrackMouseEvent(HWND Wnd, DWORD Flags) {
  if (!TrackMouseEventFunc) {
    return false;
  }
  TRACKMOUSEEVENT Track;
  Track.dwFlags = Flags;
  Track.hwndTrack = Wnd;
  Track.dwHoverTime = 0;
  return TrackMouseEventFunc(&Track) != FALSE;
}

HFONT CreateRotatedFont(HDC DC) {
  LOGFONT LF;
  GetObject(GetCurrentObject(DC, OBJ_FONT), sizeof(LF), &LF);
  // Angles are in tenths of a degree counter-clockwise, so 2700 makes the text run downwards with
  // the tops of its letters to the right.
  LF.lfEscapement = 2700;
  LF.lfOrientation = 2700;
  LF.lfOutPrecision = 7;  // TrueType only
  // MS Sans Serif is a bitmap font that GDI cannot turn, so an outline font takes the place of
  // these faces.
  if (SameText(LF.lfFaceName, "MS Sans Serif") || SameText(LF.lfFaceName, "Microsoft Sans Serif")) {
    std::strcpy(LF.lfFaceName, "Arial");
  }
  return CreateFontIndirect(&LF);
}

void DrawRotatedText(HDC DC, std::string AText, const TRect& ARect, UINT AFormat) {
  HFONT Font = CreateRotatedFont(DC);
  HGDIOBJ OldFont = SelectObject(DC, Font);
  TEXTMETRIC TM;
  GetTextMetrics(DC, &TM);
  // The accelerator: the character after the last single "&", found by its position in the stripped text.
  int AccelPos = -1;
  const std::string Stripped = StripAccels(AText, &AccelPos);
  const TSize Size = CaptionTextExtent(DC, Stripped);
  // In turned text the line height runs across and the text width runs down. In a 20 by 100
  // rectangle, a line height of 14 and a text width of 60 give offsets of 3 and 20.
  const int X = ARect.Left + (ARect.Width() - TM.tmHeight) / 2;
  const int Y = ARect.Top + (ARect.Height() - Size.cx) / 2;
  // The bottoms of the turned letters face left, so bottom alignment makes X the left edge of the
  // line.
  const UINT OldAlign = SetTextAlign(DC, TA_BOTTOM);
  CaptionTextOut(DC, X, Y, 0, nullptr, Stripped);
  SetTextAlign(DC, OldAlign);
  if (AccelPos >= 0 && !(AFormat & DT_HIDEPREFIX)) {
    // The accelerator is a whole character: all of its sequence in a UTF-8 caption.
    const std::string_view S(Stripped);
    const std::size_t Next = IsUtf8Caption(S) ? Utf8NextCharEnd(S, static_cast<std::size_t>(AccelPos))
                                              : static_cast<std::size_t>(AccelPos) + 1;
    // The widths of the text before the accelerator and up to its end give the underline's start
    // and end down the line.
    const TSize Before = CaptionTextExtent(DC, S.substr(0, static_cast<std::size_t>(AccelPos)));
    const TSize Upto = CaptionTextExtent(DC, S.substr(0, Next));
    HPEN Pen = CreatePen(PS_SOLID, 1, GetTextColor(DC));
    HGDIOBJ OldPen = SelectObject(DC, Pen);
    // The baseline lies tmDescent to the right of X, so the underline runs 2 pixels below it as
    // the text is read.
    MoveToEx(DC, X + TM.tmDescent - 2, Y + Before.cx, nullptr);
    LineTo(DC, X + TM.tmDescent - 2, Y + Upto.cx);
    SelectObject(DC, OldPen);
    DeleteObject(Pen);
  }
  // The font has to be out of the context before it is deleted.
  SelectObject(DC, OldFont);
  DeleteObject(Font);
}

bool NeedToPlaySound(const std::string& Alias) {
  HKEY Key = 0;
  const std::string Path = "AppEvents\\Schemes\\Apps\\.Default\\" + Alias + "\\.Current";
  if (RegOpenKeyEx(HKEY_CURRENT_USER, Path.c_str(), 0, KEY_QUERY_VALUE, &Key) != ERROR_SUCCESS) {
    return false;
  }
  char Buffer[8] = {};
  DWORD Size = sizeof(Buffer);
  const LONG Result = RegQueryValueEx(Key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(Buffer), &Size);
  RegCloseKey(Key);
  // Only whether the value is empty matters, so 8 bytes are enough: ERROR_MORE_DATA means that the
  // value is longer than that, hence not empty.
  return Result == ERROR_MORE_DATA || (Result == ERROR_SUCCESS && Size > 0 && Buffer[0] != '\0');
}

char FindAccelChar(const std::string& S) {
  int AccelPos = -1;
  const std::string Stripped = StripAccels(S, &AccelPos);
  // The index is valid because StripAccels records it just before appending that character.
  // "E&xit" gives 'x' in the case it was written; "A&&B" gives 0.
  return AccelPos >= 0 ? Stripped[static_cast<std::size_t>(AccelPos)] : 0;
}

bool IsWindowsXP() {
  // Version 5.1 and everything later on the NT platform counts, so 5.0 gives false and 6.0 gives
  // true.
  return Win32Platform == VER_PLATFORM_WIN32_NT &&
         (Win32MajorVersion > 5 || (Win32MajorVersion == 5 && Win32MinorVersion >= 1));
}

TPoint TBMessagePoint(const MSG& Msg) {
  // The range stops before the wheel message, whose LPARAM already holds screen coordinates.
  if (Msg.message >= WM_MOUSEMOVE && Msg.message <= WM_MBUTTONDBLCLK && Msg.hwnd) {
    // The casts to short keep the sign of positions left of or above the client area, as happens
    // during capture: 65526 becomes -10.
    POINT P{static_cast<short>(LOWORD(Msg.lParam)), static_cast<short>(HIWORD(Msg.lParam))};
    ::ClientToScreen(Msg.hwnd, &P);
    return P;
  }
  return Msg.pt;
}

void TBFillSolid(HDC DC, const TRect& R, COLORREF C) {
  HBRUSH B = CreateSolidBrush(C);
  TRect Rc = R;
  FillRect(DC, &Rc, B);
  DeleteObject(B);
}

void TBFrameSolid(HDC DC, const TRect& R, COLORREF C) {
  HBRUSH B = CreateSolidBrush(C);
  TRect Rc = R;
  FrameRect(DC, &Rc, B);
  DeleteObject(B);
}

bool TBNextCaptureMessage(HWND Wnd, MSG& Msg) {
  bool Idle = false;
  while (GetCapture() == Wnd) {
    // Waiting starts only after a peek has found the queue empty, so messages already queued are
    // taken first. The capture is tested again on each round, because a peek can also deliver sent
    // messages whose handlers release it.
    if (Idle) {
      WaitMessage();
    }
    if (!PeekMessage(&Msg, 0, 0, 0, PM_REMOVE)) {
      Idle = true;
      continue;
    }
    if (Msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(Msg.wParam));
      return false;
    }
    return true;
  }
  return false;
}

void TBDispatchCaptureMessage(MSG& Msg) {
  if ((Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST) ||
      (Msg.message >= WM_RBUTTONDOWN && Msg.message <= WM_MBUTTONDBLCLK)) {
    return;
  }
  TranslateMessage(&Msg);
  DispatchMessage(&Msg);
}
