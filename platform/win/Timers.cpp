// Timers: per window and id, due by the current clock, synthesized as WM_TIMER when nothing else is queued.
#include "platform/win/WindowInternals.h"
#include "platform/win/Clock.h"

#include <algorithm>

using namespace WindowSystem;

namespace {

constexpr UINT MinimumElapse = 10;  // the platform's shortest period (USER_TIMER_MINIMUM)
// In milliseconds, a little under 25 days.
constexpr UINT MaximumElapse = 0x7FFFFFFF;

// Widened before multiplying, because even 5,000 ms in nanoseconds overflows 32 bits.
UInt64 PeriodNs(UINT Elapse) { return static_cast<UInt64>(Elapse) * 1000000ull; }

// SetTimer and SetQuietTimer both draw from this counter, so a quiet timer does not get an id
// already handed out to a thread timer.
UINT_PTR NewThreadTimerId() {
  static UINT_PTR NextId = 0x7F00;
  return ++NextId;
}

}  // namespace

UINT_PTR SetTimer(HWND Wnd, UINT_PTR IdEvent, UINT Elapse, TIMERPROC TimerFunc) {
  auto& Q = CurrentQueue();
  if (Wnd) {
    auto R = Find(Wnd);
    if (!R || R->Dead) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // Timers are kept in the calling thread's queue, so the window has to belong to that same
    // queue.
    if (R->Queue.get() != &Q) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  Elapse = std::clamp(Elapse, MinimumElapse, MaximumElapse);
  UInt64 Due = Clock().MonotonicNs() + PeriodNs(Elapse);
  if (!Wnd) {
    // Thread timers get a fresh id unless an existing thread timer is named.
    auto It = std::find_if(Q.Timers.begin(), Q.Timers.end(), [&](auto& T) { return !T.Wnd && T.Id == IdEvent; });
    // A non-zero id that matches no thread timer is replaced as well, so the caller must keep the
    // returned id for KillTimer.
    if (IdEvent == 0 || It == Q.Timers.end()) {
      IdEvent = NewThreadTimerId();
      Q.Timers.push_back(TTimerRec{0, IdEvent, Elapse, TimerFunc, Due});
    } else {
      *It = TTimerRec{0, IdEvent, Elapse, TimerFunc, Due};
    }
    return IdEvent;
  }
  // Setting the same window and id again replaces the record and restarts its period, so there is
  // no second timer.
  auto It = std::find_if(Q.Timers.begin(), Q.Timers.end(), [&](auto& T) { return T.Wnd == Wnd && T.Id == IdEvent; });
  if (It != Q.Timers.end()) {
    *It = TTimerRec{Wnd, IdEvent, Elapse, TimerFunc, Due};
  } else {
    Q.Timers.push_back(TTimerRec{Wnd, IdEvent, Elapse, TimerFunc, Due});
  }
  // Zero would mean failure, so a window timer with id 0 returns 1; its record and its WM_TIMER
  // still carry 0, and KillTimer needs 0 to find it.
  return IdEvent ? IdEvent : 1;
}

// Searches the calling thread's queue alone. Wnd 0 with the id from SetQuietTimer ends a quiet
// timer too.
BOOL KillTimer(HWND Wnd, UINT_PTR IdEvent) {
  auto& Q = CurrentQueue();
  auto It = std::find_if(Q.Timers.begin(), Q.Timers.end(), [&](auto& T) { return T.Wnd == Wnd && T.Id == IdEvent; });
  if (It == Q.Timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Q.Timers.erase(It);
  return TRUE;
}

namespace WindowSystem {

// Earliest due time in monotonic nanoseconds, or 0 when the thread has no timers. Quiet timers
// count as well, although TakeDueTimer passes them over.
UInt64 NextTimerDue() {
  auto& Q = CurrentQueue();
  UInt64 Best = 0;
  for (auto& T : Q.Timers) {
    if (!Best || T.DueNs < Best) {
      Best = T.DueNs;
    }
  }
  return Best;
}

bool TakeDueTimer(MSG& Msg, HWND Filter, UINT Min, UINT Max, bool Remove) {
  auto& Q = CurrentQueue();
  if (Q.Timers.empty()) {
    return false;
  }
  UInt64 Now = Clock().MonotonicNs();
  TTimerRec* Best = nullptr;
  for (auto& T : Q.Timers) {
    if (T.DueNs > Now || T.Quiet) {
      continue;
    }
    // A trial message lets the caller's window and message range filter decide whether this timer
    // may be reported.
    MSG M;
    M.hwnd = T.Wnd;
    M.message = WM_TIMER;
    if (!MessageMatches(M, Filter, Min, Max)) {
      continue;
    }
    // The longest overdue timer wins; on a tie the earlier record stays.
    if (!Best || T.DueNs < Best->DueNs) {
      Best = &T;
    }
  }
  if (!Best) {
    return false;
  }
  Msg = MSG{};
  Msg.hwnd = Best->Wnd;
  Msg.message = WM_TIMER;
  Msg.wParam = Best->Id;
  Msg.lParam = reinterpret_cast<LPARAM>(Best->Proc);
  // Without Remove the timer stays due and can be reported again. With it, a 100 ms timer due at
  // 1000 ms but taken at 1350 ms is next due at 1450 ms.
  if (Remove) {
    // One message however many periods were missed; the next one is a full period from now.
    Best->DueNs = Now + PeriodNs(Best->Elapse);
  }
  return true;
}

UINT_PTR SetQuietTimer(UINT Elapse, TIMERPROC Proc) {
  auto& Q = CurrentQueue();
  Elapse = std::clamp(Elapse, MinimumElapse, MaximumElapse);
  TTimerRec T{0, NewThreadTimerId(), Elapse, Proc, Clock().MonotonicNs() + PeriodNs(Elapse)};
  T.Quiet = true;
  Q.Timers.push_back(T);
  return T.Id;
}

void RunDueQuietTimers() {
  auto& Q = CurrentQueue();
  if (Q.Timers.empty()) {
    return;
  }
  const UInt64 Now = Clock().MonotonicNs();
  // Ids are gathered first because a procedure may add or remove timers, which would invalidate
  // iteration over Q.Timers.
  std::vector<UINT_PTR> Due;
  for (auto& T : Q.Timers) {
    if (T.Quiet && T.DueNs <= Now) {
      // Rearmed before its procedure runs, so a nested call does not find the same expiry due
      // again.
      T.DueNs = Now + PeriodNs(T.Elapse);
      Due.push_back(T.Id);
    }
  }
  for (UINT_PTR Id : Due) {
    // A procedure may have ended another timer (or its own).
    auto It = std::find_if(Q.Timers.begin(), Q.Timers.end(), [&](auto& T) { return T.Quiet && T.Id == Id; });
    if (It != Q.Timers.end() && It->Proc) {
      try {
        It->Proc(0, WM_TIMER, Id, GetTickCount());
      } catch (const std::exception& E) {
        // Exceptions are reported per timer, so one failing procedure does not keep the remaining
        // due ones from running.
        ReportException(E);
      } catch (...) {
        ReportUnknownException();
      }
    }
  }
}

// Works on the calling thread's queue. Wnd 0 would match its thread timers and quiet timers.
void KillTimersOf(HWND Wnd) {
  auto& Q = CurrentQueue();
  Q.Timers.erase(std::remove_if(Q.Timers.begin(), Q.Timers.end(), [&](auto& T) { return T.Wnd == Wnd; }),
                 Q.Timers.end());
}

}  // namespace WindowSystem
