// The caret: per-thread state, blinking by a quiet thread timer (run by the queue as the thread looks for messages,
// so the blink wakes no loop of the program and runs none of its idle work), drawn by inverting pixels of its
// window's image. A blink puts only the caret's rectangle on screen, at once, without a paint of the window.
#include "platform/graphics/Caret.h"
#include "platform/graphics/GdiInternals.h"
#include "platform/win/Clock.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinUser.h"
#include "platform/win/WindowInternals.h"

namespace {

struct TCaret {
  HWND Wnd = 0;
  HBITMAP Bitmap = 0;
  int Width = 0;
  int Height = 0;
  TPoint Pos;
  int HideCount = 1;  // a new caret is hidden
  bool Drawn = false;
  UINT_PTR Timer = 0;
  UInt64 BlinkingSince = 0;  // when the blink last started again (clock milliseconds)
};

thread_local TCaret Caret;
UINT BlinkTime = 530;
// As on the platform, a caret that has blinked this long without being moved or shown again stops blinking, drawn:
// an idle program's thread then sleeps until something happens.
constexpr UInt64 BlinkTimeout = 5000;

// Inverts the caret's pixels at its place on DC.
void Invert(HDC DC) {
  TCaret& C = Caret;
  if (C.Bitmap > 1) {
    HDC Mem = CreateCompatibleDC(DC);
    HGDIOBJ Old = SelectObject(Mem, C.Bitmap);
    BitBlt(DC, C.Pos.X, C.Pos.Y, C.Width, C.Height, Mem, 0, 0, SRCINVERT);
    SelectObject(Mem, Old);
    DeleteDC(Mem);
  } else if (C.Bitmap == 1) {
    HBRUSH Gray = CreateSolidBrush(RGB(128, 128, 128));
    HGDIOBJ Old = SelectObject(DC, Gray);
    PatBlt(DC, C.Pos.X, C.Pos.Y, C.Width, C.Height, PATINVERT);
    SelectObject(DC, Old);
    DeleteObject(Gray);
  } else {
    PatBlt(DC, C.Pos.X, C.Pos.Y, C.Width, C.Height, DSTINVERT);
  }
}

// Inverts the caret's pixels; doing it twice restores them. A blink (Blink) puts them on screen by itself; other
// toggles go with the drawing around them (a paint, a move), shown as any drawing is.
void Toggle(bool Blink = false) {
  TCaret& C = Caret;
  if (!IsWindow(C.Wnd)) {
    C.Drawn = false;
    return;
  }
  if (!C.Drawn && !IsWindowVisible(C.Wnd)) {
    // Not drawn in a window that is not on screen: the window's paint when it shows (or the next blink) draws
    // it, and a window being laid out before it shows has no image made at each size it passes through.
    return;
  }
  HDC DC = GetDC(C.Wnd);
  if (Blink) {
    if (PDCRec D = Gdi::DC(DC)) {
      D->AtOnce = true;
    }
  }
  Invert(DC);
  ReleaseDC(C.Wnd, DC);
  C.Drawn = !C.Drawn;
}

// A drawn caret moved to To in one visit of its window's pixels (as a key moves it): erased where it was and
// drawn where it goes. False when it is not drawn or its window is gone or off screen (then the caller erases
// and draws it step by step).
bool MoveDrawn(TPoint To) {
  TCaret& C = Caret;
  if (!C.Drawn || !IsWindow(C.Wnd) || !IsWindowVisible(C.Wnd)) {
    return false;
  }
  HDC DC = GetDC(C.Wnd);
  Invert(DC);
  C.Pos = To;
  Invert(DC);
  ReleaseDC(C.Wnd, DC);
  return true;
}

void Erase() {
  if (Caret.Drawn) {
    Toggle();
  }
}

void BlinkProc(HWND, UINT, UINT_PTR, DWORD) {
  if (!Caret.Wnd || Caret.HideCount != 0) {
    return;
  }
  if (GetTickCount64() - Caret.BlinkingSince >= BlinkTimeout) {
    if (!Caret.Drawn) {
      Toggle(true);
    }
    if (Caret.Drawn) {  // else its window is not on screen: the next blink tries again
      KillTimer(0, Caret.Timer);
      Caret.Timer = 0;
    }
    return;
  }
  Toggle(true);
}

void RestartBlink() {
  if (Caret.Timer) {
    KillTimer(0, Caret.Timer);
    Caret.Timer = 0;
  }
  if (Caret.Wnd && Caret.HideCount == 0 && BlinkTime != static_cast<UINT>(-1)) {
    Caret.Timer = WindowSystem::SetQuietTimer(BlinkTime, &BlinkProc);
    Caret.BlinkingSince = GetTickCount64();
  }
}

bool Mine(HWND Wnd) { return Caret.Wnd && (Wnd == 0 || Wnd == Caret.Wnd); }

}  // namespace

BOOL CreateCaret(HWND Wnd, HBITMAP Bitmap, int Width, int Height) {
  if (!IsWindow(Wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  DestroyCaret();
  Caret = TCaret{};
  Caret.Wnd = Wnd;
  Caret.Bitmap = Bitmap;
  if (Bitmap > 1) {
    BITMAP B;
    if (GetObject(Bitmap, sizeof B, &B) == sizeof B) {
      Width = B.bmWidth;
      Height = B.bmHeight;
    }
  }
  Caret.Width = Width > 0 ? Width : 1;
  Caret.Height = Height > 0 ? Height : 16;
  return TRUE;
}

BOOL DestroyCaret() {
  if (!Caret.Wnd) {
    return FALSE;
  }
  Erase();
  if (Caret.Timer) {
    KillTimer(0, Caret.Timer);
  }
  Caret = TCaret{};
  return TRUE;
}

BOOL HideCaret(HWND Wnd) {
  if (!Mine(Wnd)) {
    return FALSE;
  }
  ++Caret.HideCount;
  Erase();
  RestartBlink();
  return TRUE;
}

BOOL ShowCaret(HWND Wnd) {
  if (!Mine(Wnd) || Caret.HideCount == 0) {
    return FALSE;
  }
  if (--Caret.HideCount == 0) {
    Toggle();  // shown at once, then blinking
    RestartBlink();
  }
  return TRUE;
}

BOOL SetCaretPos(int X, int Y) {
  if (!Caret.Wnd) {
    return FALSE;
  }
  if (MoveDrawn(Point(X, Y))) {
    RestartBlink();  // a moved caret stays on for a whole period
    return TRUE;
  }
  bool WasDrawn = Caret.Drawn;
  Erase();
  Caret.Pos = Point(X, Y);
  if (WasDrawn || Caret.HideCount == 0) {
    Toggle();
    RestartBlink();  // a moved caret stays on for a whole period
  }
  return TRUE;
}

BOOL GetCaretPos(TPoint* Point) {
  if (!Point) {
    return FALSE;
  }
  *Point = Caret.Pos;
  return TRUE;
}

UINT GetCaretBlinkTime() { return BlinkTime; }

BOOL SetCaretBlinkTime(UINT Milliseconds) {
  BlinkTime = Milliseconds;
  RestartBlink();
  return TRUE;
}

namespace Gdi {

void CaretPaintBegin(HWND Wnd) {
  if (Caret.Wnd == Wnd && Wnd) {
    ++Caret.HideCount;
    Erase();
  }
}

void CaretPaintEnd(HWND Wnd) {
  if (Caret.Wnd == Wnd && Wnd && Caret.HideCount > 0 && --Caret.HideCount == 0) {
    Toggle();
  }
}

}  // namespace Gdi
