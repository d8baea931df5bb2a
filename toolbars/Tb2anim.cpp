// Menu animation: the timing thread and the steps it asks the window's own thread to show.
#include "toolbars/Tb2anim.h"

#include "platform/win/WinGdi.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Clock.h"
#include "platform/win/Desktop.h"
#include "platform/win/KernelObjects.h"
#include "platform/win/Modules.h"
#include "platform/win/Sync.h"

#include <atomic>

namespace {

using TUpdateLayeredWindowProc = BOOL (*)(HWND, HDC, TPoint*, TSize*, HDC, TPoint*, COLORREF, const BLENDFUNCTION*,
                                          DWORD);

// Records that the search was made, even when it found nothing, so that it is not repeated at each
// animation.
bool LayeredLookedUp = false;
// Null when the function was not found; TBStartAnimation then slides the window instead of fading
// it.
TUpdateLayeredWindowProc UpdateLayeredWindowProc = nullptr;

// The one animation of the process. The worker thread reads the timing values and writes Step, the cursor and
// the flags; everything that draws runs on the window's own thread.
struct TAnimationData {
  HWND Wnd = 0;
  int Duration = 0;
  bool Fade = false;
  TTBAnimationDirection Direction;
  TPoint StartCursor{0, 0};
  TRect ScreenClientRect;
  HDC WindowDC = 0;
  HDC MemDC = 0;
  HBITMAP Bitmap = 0;
  HGDIOBJ OldBitmap = 0;
  int Width = 0;
  int Height = 0;
  // Progress on a scale of 255, in multiples of 16 up to 240. Atomic because the worker stores it
  // while the window's thread reads it.
  std::atomic<int> Step{0};
};

TAnimationData Anim;
// Nonzero while an animation runs; the functions below test it first.
HANDLE ThreadHandle = 0;
HANDLE StopEvent = 0;  // set to ask the thread to stop; also cuts its waits short
std::atomic<bool> Finished{false};
// 1 while a step message is on its way or being drawn. A slow window thus gets one message and
// then the latest step, not a queue of old ones.
volatile LONG StepPending = 0;
// Number of the current animation, sent with each message so that late ones from an earlier
// animation can be told apart.
std::atomic<LPARAM> Serial{0};

// Turns elapsed time into steps until the time is up, a stop is asked for or the pointer moves
// into the menu. With a duration of 200 ms, 90 ms give a target of 115 and step 112; the thread
// then waits MulDiv(13, 200, 255) = 10 ms for step 128.
DWORD AnimationThreadProc(LPVOID) {
  LARGE_INTEGER Frequency, Start, Now;
  QueryPerformanceFrequency(&Frequency);
  const LONGLONG TicksPerMs = std::max<LONGLONG>(1, Frequency.QuadPart / 1000);
  QueryPerformanceCounter(&Start);
  TPoint LastCursor = Anim.StartCursor;
  const HWND Wnd = Anim.Wnd;
  const int Duration = std::max(1, Anim.Duration);
  const LPARAM MySerial = Serial.load();
  while (WaitForSingleObject(StopEvent, 0) == WAIT_TIMEOUT) {
    QueryPerformanceCounter(&Now);
    const LONGLONG Elapsed = (Now.QuadPart - Start.QuadPart) / TicksPerMs;
    const int Target = MulDiv(255, static_cast<int>(std::min<LONGLONG>(Elapsed, 0x7FFFFFFF)), Duration);
    // MulDiv returns -1 when the result overflows; the animation then counts as over.
    if (Target < 0) {
      break;
    }
    const int NewStep = Target & ~15;
    if (NewStep > 240 || Elapsed >= Duration) {
      break;
    }
    TPoint P;
    GetCursorPos(&P);
    // A pointer that merely rests where the menu opens does not end the animation; it has to move.
    if (P.X != LastCursor.X || P.Y != LastCursor.Y) {
      const TRect& R = Anim.ScreenClientRect;
      if (P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom) {
        break;  // the user already points into the menu: show it whole
      }
      LastCursor = P;
    }
    const int Current = Anim.Step.load();
    if (Current < NewStep) {
      Anim.Step.store(NewStep);
      if (InterlockedExchange(&StepPending, 1) != 1) {
        // Does not wait for the window's thread. A blocking send could deadlock with
        // TBEndAnimation, which waits there for this thread.
        SendNotifyMessage(Wnd, WM_TB2K_STEPANIMATION, 0, MySerial);
      }
    } else {
      const DWORD Wait = static_cast<DWORD>(std::max(1, MulDiv(Current - Target + 16, Duration, 255)));
      WaitForSingleObject(StopEvent, Wait);
    }
  }
  // Set before the last message goes out, so that its handler finds the flag and ends the
  // animation.
  Finished.store(true);
  SendNotifyMessage(Wnd, WM_TB2K_STEPANIMATION, 0, MySerial);
  return 0;
}

void SetLayeredAlpha(HWND Wnd, int Alpha, TPoint* Pos, TSize* Size, HDC Src) {
  BLENDFUNCTION Blend;
  Blend.SourceConstantAlpha = static_cast<BYTE>(std::clamp(Alpha, 0, 255));
  TPoint Origin{0, 0};
  UpdateLayeredWindowProc(Wnd, 0, Pos, Size, Src, Src ? &Origin : nullptr, 0, &Blend, ULW_ALPHA);
}

// Gives the window back its plain state and whole picture and frees the captured image.
void Restore() {
  const HWND Wnd = Anim.Wnd;
  if (!Wnd) {
    return;
  }
  // The window may have been destroyed meanwhile; the graphics objects are freed all the same.
  if (IsWindow(Wnd)) {
    if (Anim.Fade) {
      SetWindowLong(Wnd, GWL_EXSTYLE, GetWindowLong(Wnd, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_LAYERED));
    } else {
      SetWindowRgn(Wnd, 0, FALSE);
    }
    if (Anim.WindowDC && Anim.MemDC) {
      BitBlt(Anim.WindowDC, 0, 0, Anim.Width, Anim.Height, Anim.MemDC, 0, 0, SRCCOPY);
    }
  }
  if (Anim.MemDC) {
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(Anim.MemDC, Anim.OldBitmap);
    DeleteDC(Anim.MemDC);
  }
  if (Anim.Bitmap) {
    DeleteObject(Anim.Bitmap);
  }
  if (Anim.WindowDC) {
    ReleaseDC(Wnd, Anim.WindowDC);
  }
  Anim.WindowDC = 0;
  Anim.MemDC = 0;
  Anim.Bitmap = 0;
  Anim.OldBitmap = 0;
  Anim.Wnd = 0;
  if (IsWindow(Wnd)) {
    // Sent last, when the state is already cleared, so a handler that starts a new animation does
    // not have it wiped here.
    SendMessage(Wnd, WM_TB2K_ANIMATIONENDED, 0, 0);
  }
}

}  // namespace

void TBInitLayeredWindows(bool ForceLookup) {
  if (LayeredLookedUp && !ForceLookup) {
    return;
  }
  LayeredLookedUp = true;
  UpdateLayeredWindowProc = nullptr;
  if (HMODULE User32 = GetModuleHandle("user32.dll")) {
    UpdateLayeredWindowProc = reinterpret_cast<TUpdateLayeredWindowProc>(GetProcAddress(User32, "UpdateLayeredWindow"));
  }
}

HWND TBAnimatedWindow() { return ThreadHandle ? Anim.Wnd : 0; }
bool TBAnimationFades() { return ThreadHandle && Anim.Fade; }
int TBAnimationStep() { return Anim.Step.load(); }

// A Wnd of 0 ends whichever animation runs; another window's handle leaves it alone. The thread
// must be finished before Restore, because it reads Anim without a lock.
void TBEndAnimation(HWND Wnd) {
  if (!ThreadHandle || (Wnd && Wnd != Anim.Wnd)) {
    return;
  }
  SetEvent(StopEvent);
  WaitForSingleObject(ThreadHandle, INFINITE);
  CloseHandle(ThreadHandle);
  ThreadHandle = 0;
  Restore();
}

// Captures the window's picture while it is hidden, shows it empty or nearly transparent, and
// starts the thread that times the steps.
void TBStartAnimation(HWND Wnd, int Duration, bool Fade, TTBAnimationDirection Direction) {
  TBEndAnimation(0);
  TBInitLayeredWindows();
  Anim.Wnd = Wnd;
  Anim.Duration = Duration;
  Anim.Fade = Fade && UpdateLayeredWindowProc != nullptr;
  Anim.Direction = Direction;
  Anim.Step.store(0);
  Finished.store(false);
  StepPending = 0;
  GetCursorPos(&Anim.StartCursor);
  TRect Client;
  GetClientRect(Wnd, &Client);
  TPoint TL{Client.Left, Client.Top};
  ClientToScreen(Wnd, &TL);
  // In screen coordinates, because the thread compares it with GetCursorPos.
  Anim.ScreenClientRect = Rect(TL.X, TL.Y, TL.X + Client.Width(), TL.Y + Client.Height());
  // The window's whole picture, frame included, drawn into a memory context before it shows.
  TRect W;
  GetWindowRect(Wnd, &W);
  Anim.Width = W.Width();
  Anim.Height = W.Height();
  Anim.WindowDC = GetDCEx(Wnd, 0, DCX_WINDOW | DCX_CACHE);
  Anim.Bitmap = CreateCompatibleBitmap(Anim.WindowDC, Anim.Width, Anim.Height);
  Anim.MemDC = CreateCompatibleDC(Anim.WindowDC);
  Anim.OldBitmap = SelectObject(Anim.MemDC, Anim.Bitmap);
  SendMessage(Wnd, WM_PRINT, reinterpret_cast<WPARAM>(Anim.MemDC),
              PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  if (Anim.Fade) {
    SetWindowLong(Wnd, GWL_EXSTYLE, GetWindowLong(Wnd, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_LAYERED));
    // The fade starts slightly visible, so the first step the thread sends is 48.
    Anim.Step.store(32);
    TPoint Pos{W.Left, W.Top};
    TSize Size{Anim.Width, Anim.Height};
    SetLayeredAlpha(Wnd, 32, &Pos, &Size, Anim.MemDC);
  } else if (SetWindowRgn(Wnd, CreateRectRgn(0, 0, 0, 0), FALSE) == 0) {
    SetWindowRgn(Wnd, 0, FALSE);
  }
  SetWindowPos(Wnd, 0, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW |
                   SWP_NOOWNERZORDER | SWP_ASYNCWINDOWPOS);
  // Shown without a redraw: the captured picture is what shows, so no paint is due (a paint would end the
  // animation at once).
  ValidateRect(Wnd, nullptr);
  if (!StopEvent) {
    // Manual reset: with an automatic one, the wait between steps would use up the signal and the
    // loop would run on.
    StopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  }
  // Still set from the last TBEndAnimation; left so, the new thread would stop at once.
  ResetEvent(StopEvent);
  // Suspended until ThreadHandle and Serial are set, since the thread reads its number at the
  // start.
  HANDLE Thread = CreateThread(nullptr, 0, &AnimationThreadProc, nullptr, CREATE_SUSPENDED, nullptr);
  if (!Thread) {
    Restore();
    return;
  }
  ThreadHandle = Thread;
  Serial.fetch_add(1);
  ResumeThread(Thread);
}

// Runs on the window's thread and shows the latest step, which may be newer than the one that
// caused the message.
void TBStepAnimation(const TMessage& Message) {
  if (!ThreadHandle || Message.LParam != Serial.load()) {
    return;  // a step of an animation that has already ended
  }
  if (Finished.load()) {
    TBEndAnimation(Anim.Wnd);
    return;
  }
  const int Step = Anim.Step.load();
  if (Anim.Fade) {
    SetLayeredAlpha(Anim.Wnd, Step, nullptr, nullptr, 0);
  } else {
    const int W = Anim.Width;
    const int H = Anim.Height;
    int DX = 0;
    int DY = 0;
    if (Anim.Direction.Contains(tbadDown)) {
      // The picture slides in from above: with H = 200 and step 128, DY is 100 - 200 = -100, so
      // its lower half fills the window's upper half.
      DY = MulDiv(H, Step, 255) - H;
    } else if (Anim.Direction.Contains(tbadUp)) {
      DY = H - MulDiv(H, Step, 255);
    }
    if (Anim.Direction.Contains(tbadRight)) {
      DX = MulDiv(W, Step, 255) - W;
    } else if (Anim.Direction.Contains(tbadLeft)) {
      DX = W - MulDiv(W, Step, 255);
    }
    // The region moves with the picture and is set first, as drawing outside it would be clipped.
    SetWindowRgn(Anim.Wnd, CreateRectRgn(DX, DY, DX + W, DY + H), FALSE);
    BitBlt(Anim.WindowDC, DX, DY, W, H, Anim.MemDC, 0, 0, SRCCOPY);
  }
  // Cleared after drawing, so the thread sends no further step before this one shows.
  StepPending = 0;
}

namespace {
// Unit end: no thread may outlive the program's windows.
struct TAnimationUnit {
  // Stops the thread as TBEndAnimation does but leaves out Restore, as the window may be gone at
  // program end.
  ~TAnimationUnit() {
    if (ThreadHandle) {
      SetEvent(StopEvent);
      WaitForSingleObject(ThreadHandle, INFINITE);
      CloseHandle(ThreadHandle);
      ThreadHandle = 0;
    }
  }
};
const TAnimationUnit AnimationUnit;
}  // namespace
