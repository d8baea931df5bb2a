// Messages: sending and posting, the reading order and filters, WM_PAINT and WM_TIMER synthesis, WM_QUIT, threads,
// exceptions from window procedures, hooks, atoms and registered messages, TranslateMessage.
#include "platform/win/Atoms.h"
#include "platform/win/Clock.h"
#include "platform/win/WinHooks.h"
#include "platform/win/WinUser.h"
#include "platform/rtl/Exceptions.h"
#include "WindowTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace WinTest;
using Strings = std::vector<std::string>;

namespace {

// Drives the Win32-style message layer and checks which messages reach which window, and in what
// order. Typically a test makes windows, may give one its own handler through Handlers, posts or
// sends messages, runs the queue with Drain or its own loop, and compares the strings from
// TakeLog, which read as title, colon, message. Timing tests put a hand-advanced clock in place
// first, so timers fall due only when the test moves it. Hook and timer callbacks are plain
// functions that cannot capture, so they share namespace-level variables with their tests, and
// each hook test removes its own hooks. Fixture tests end in Reset; the atom tests need no window
// and no fixture.
class Messages : public ::testing::Test {
protected:
  void TearDown() override { Reset(); }
};

TEST_F(Messages, SentMessagesRunAtOncePostedOnesInOrderAndDeadTargetsDropTheirs) {
  HWND A = Make("A", WS_POPUP, 0, 0, 1, 1);
  HWND B = Make("B", WS_POPUP, 0, 0, 1, 1);
  // Throws away what creating the windows logged, so the comparisons below see only the messages
  // of this test.
  TakeLog();
  PostMessage(A, WM_USER, 0, 0);
  PostMessage(B, WM_USER + 1, 0, 0);
  PostMessage(A, WM_USER + 2, 0, 0);
  SendMessage(B, WM_USER, 0, 0);
  // The send overtakes three messages posted before it: it runs inside SendMessage, while the
  // posted ones wait for Drain.
  EXPECT_EQ(TakeLog(), Strings{"B:USER"});
  // B's WM_USER + 1 is still queued here and goes with the window, so Drain delivers just A's two
  // messages, in posting order.
  DestroyWindow(B);
  TakeLog();
  Drain();
  EXPECT_EQ(TakeLog(), (Strings{"A:USER", "A:USER2"}));
  EXPECT_FALSE(PostMessage(B, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Messages, PeekHonoursWindowAndRangeFiltersAndNoRemove) {
  HWND A = Make("A", WS_POPUP, 0, 0, 1, 1);
  HWND B = Make("B", WS_POPUP, 0, 0, 1, 1);
  PostMessage(A, WM_USER, 1, 0);
  PostMessage(B, WM_USER + 1, 2, 0);
  PostMessage(A, WM_USER + 2, 3, 0);
  MSG M;
  // The wParam values 1, 2 and 3 tell the messages apart. The window filter skips A's older
  // message 1, and PM_NOREMOVE leaves message 2 queued, to be read again further down.
  ASSERT_TRUE(PeekMessage(&M, B, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(M.wParam, 2u);
  // Takes message 3 out of turn by its range; 1 and 2 keep their places.
  ASSERT_TRUE(PeekMessage(&M, 0, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(M.wParam, 3u);
  // Both filters must match: B's remaining message is in the range but for another window, and A's
  // remaining one is WM_USER, below the range.
  EXPECT_FALSE(PeekMessage(&M, A, WM_USER + 1, WM_USER + 2, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&M, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(M.wParam, 1u);
  ASSERT_TRUE(PeekMessage(&M, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(M.wParam, 2u);
  EXPECT_FALSE(PeekMessage(&M, 0, 0, 0, PM_REMOVE));
  // Thread messages (no window) are read with the window filter -1 only, besides no filter.
  PostThreadMessage(GetCurrentThreadId(), WM_USER, 9, 0);
  EXPECT_FALSE(PeekMessage(&M, A, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&M, static_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(M.wParam, 9u);
}

TEST_F(Messages, PaintAndTimersComeOnlyWhenNothingElseIsQueued) {
  TManualClock Manual;
  TScopedClock Use(Manual);
  HWND W = Make("W", WS_POPUP, 0, 0, 10, 10);
  SetTimer(W, 5, 100, nullptr);
  InvalidateRect(W, nullptr, FALSE);
  Drain();  // hidden windows are not painted; the timer is not due
  TakeLog();
  ShowWindow(W, SW_SHOWNOACTIVATE);
  Manual.Advance(1000);  // ten periods pass: one WM_TIMER
  PostMessage(W, WM_USER, 0, 0);
  TakeLog();
  Drain();
  // The posted message comes first although the paint was requested earlier and the timer was
  // already due; the paint then goes ahead of the timer.
  EXPECT_EQ(TakeLog(), (Strings{"W:USER", "W:PAINT", "W:TIMER"}));
  Drain();
  EXPECT_TRUE(TakeLog().empty());
  Manual.Advance(100);
  MSG M;
  // A further 100 ms is one full period, so the timer is due again. Its wParam carries the timer
  // id, 5.
  ASSERT_TRUE(PeekMessage(&M, W, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(M.wParam, 5u);
  EXPECT_TRUE(KillTimer(W, 5));
  EXPECT_FALSE(KillTimer(W, 5));
  // Ten periods pass, yet the killed timer yields nothing, even to a read without filters.
  Manual.Advance(1000);
  EXPECT_FALSE(PeekMessage(&M, 0, 0, 0, PM_REMOVE));
}

// A stream of posted messages that keeps the queue busy (each handled one posts the next, as a socket that receives
// without pause does) lets a due timer and a paint through once it has run a while, and goes on after them.
TEST_F(Messages, AStreamOfPostedMessagesLetsPaintsAndTimersThrough) {
  TManualClock Manual;
  TScopedClock Use(Manual);
  HWND W = Make("W", WS_POPUP, 0, 0, 10, 10);
  HWND Stream = Make("S", WS_POPUP, 0, 0, 1, 1);
  ShowWindow(W, SW_SHOWNOACTIVATE);
  Drain();
  // Real time, unlike the manual clock that drives the timer. The limit stops the handler from
  // posting again, so the stream cannot run forever if the test fails.
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  Handlers[Stream] = [&](HWND Wnd, UINT Msg, WPARAM, LPARAM, LRESULT& Result) {
    if (Msg != WM_USER) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (std::chrono::steady_clock::now() < Until) {
      // Posting from inside the handler means the next message is already queued when the loop
      // looks again, so the queue is never empty between two of them.
      PostMessage(Wnd, WM_USER, 0, 0);
    }
    Result = 0;
    return true;
  };
  SetTimer(W, 5, 100, nullptr);
  Manual.Advance(100);
  InvalidateRect(W, nullptr, FALSE);
  PostMessage(Stream, WM_USER, 0, 0);
  TakeLog();
  const auto Start = std::chrono::steady_clock::now();
  Strings Seen;
  while (std::chrono::steady_clock::now() < Until && Seen.size() < 2) {
    // One message a turn, so that the time limit and the count of seen messages are checked
    // between messages.
    Drain(1);
    for (const std::string& L : TakeLog()) {
      if (L == "W:PAINT" || L == "W:TIMER") {
        Seen.push_back(L);
      }
    }
  }
  const auto Waited = std::chrono::steady_clock::now() - Start;
  EXPECT_EQ(Seen, (Strings{"W:PAINT", "W:TIMER"}));
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Waited).count(), 5000);
  // The stream goes on after them.
  EXPECT_EQ(Drain(3), 3);
  EXPECT_EQ(TakeLog(), (Strings{"S:USER", "S:USER", "S:USER"}));
  // The handler refers to the local Until and posts a successor each time, so it is removed before
  // the test body ends.
  Handlers.erase(Stream);
  KillTimer(W, 5);
}

int TimerProcCalls = 0;
void CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) { ++TimerProcCalls; }

TEST_F(Messages, TimerCallbacksRunFromDispatchAndDieWithTheirWindow) {
  TManualClock Manual;
  TScopedClock Use(Manual);
  HWND W = Make("W", WS_POPUP, 0, 0, 10, 10);
  SetTimer(W, 1, 50, &CountingTimerProc);
  // With no window the caller gets a generated id back, which KillTimer needs later.
  UINT_PTR Thread = SetTimer(0, 0, 50, &CountingTimerProc);
  EXPECT_NE(Thread, 0u);
  Manual.Advance(50);
  TakeLog();
  Drain();
  // One call from the window's timer and one from the thread's.
  EXPECT_EQ(TimerProcCalls, 2);
  EXPECT_TRUE(TakeLog().empty());  // the window procedure never saw WM_TIMER
  // Nothing kills W's timer explicitly; destroying the window has to end it. The thread timer has
  // no window, so it is killed by id.
  DestroyWindow(W);
  KillTimer(0, Thread);
  Manual.Advance(50);
  Drain();
  EXPECT_EQ(TimerProcCalls, 2);
}

TEST_F(Messages, QuitComesAfterPostedMessagesAndEndsGetMessage) {
  HWND W = Make("W", WS_POPUP, 0, 0, 1, 1);
  // Quit is requested before the message is posted but is read after it. The exit code 3 arrives
  // in wParam, and GetMessage returns FALSE.
  PostQuitMessage(3);
  PostMessage(W, WM_USER, 0, 0);
  MSG M;
  ASSERT_TRUE(GetMessage(&M, 0, 0, 0));
  EXPECT_EQ(M.message, WM_USER);
  EXPECT_FALSE(GetMessage(&M, 0, 0, 0));
  EXPECT_EQ(M.message, WM_QUIT);
  EXPECT_EQ(M.wParam, 3u);
}

TEST_F(Messages, WorkerThreadsPostAndSendToTheWindowsThread) {
  HWND W = Make("W", WS_POPUP, 0, 0, 1, 1);
  DWORD UiThread = GetCurrentThreadId();
  std::vector<DWORD> HandledOn;
  Handlers[W] = [&](HWND, UINT M, WPARAM Wp, LPARAM, LRESULT& R) {
    if (M == WM_USER || M == WM_USER + 1) {
      HandledOn.push_back(GetCurrentThreadId());
      // True just for the message sent by the worker; the posted one is handled outside any send.
      EXPECT_EQ(InSendMessage(), M == WM_USER + 1);
      R = static_cast<LRESULT>(Wp * 2);
      if (M == WM_USER) {
        // The posted message is the worker's last, so quitting here ends the loop below with both
        // messages handled.
        PostQuitMessage(0);
      }
      return true;
    }
    return false;
  };
  std::atomic<LRESULT> SendResult{0};
  std::thread Worker([&] {
    SendResult = SendMessage(W, WM_USER + 1, 21, 0);  // waits for the window's thread
    PostMessage(W, WM_USER, 0, 0);
  });
  MSG M;
  while (GetMessage(&M, 0, 0, 0)) {
    DispatchMessage(&M);
  }
  // Join only after the loop: the worker's SendMessage cannot return until this thread handles it,
  // so joining first would deadlock.
  Worker.join();
  EXPECT_EQ(SendResult.load(), 42);
  EXPECT_EQ(HandledOn, (std::vector<DWORD>{UiThread, UiThread}));
}

// A message sent from another thread is handled inside a wait for messages and ends it, as a posted one does: its
// handler may have changed what the waiting caller looks at (the clock stands still here, so only a message ends the
// wait; the worker posts one after five seconds to end a stuck wait).
TEST_F(Messages, ASentMessageHandledInsideAWaitEndsTheWait) {
  TManualClock Still;
  TScopedClock UseStill(Still);
  HWND W = Make("W", WS_POPUP, 0, 0, 1, 1);
  // A plain bool is enough, since the handler runs on the window's own thread, the one that reads
  // it. The two atomics below are shared with the worker.
  bool SentHandled = false;
  Handlers[W] = [&](HWND, UINT M, WPARAM, LPARAM, LRESULT& R) {
    if (M == WM_USER + 1) {
      SentHandled = true;
      R = 0;
      return true;
    }
    return false;
  };
  std::atomic<bool> Returned{false};
  std::atomic<bool> Rescued{false};
  std::thread Worker([&] {
    (void)SendMessage(W, WM_USER + 1, 0, 0);  // returns once the wait handled it
    // 500 turns of 10 ms make the five seconds; setting Returned ends the loop early.
    for (int I = 0; I < 500 && !Returned; ++I) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!Returned) {
      Rescued = true;
      PostMessage(W, WM_USER + 2, 0, 0);
    }
  });
  const DWORD R = MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
  Returned = true;
  Worker.join();
  // With no handles to wait for, the result for an arrived message is WAIT_OBJECT_0 plus a count
  // of zero.
  EXPECT_EQ(R, WAIT_OBJECT_0);
  EXPECT_TRUE(SentHandled);
  EXPECT_FALSE(Rescued);
  MSG M;
  while (PeekMessage(&M, 0, 0, 0, PM_REMOVE)) {
  }
}

std::vector<std::string> Reported;
void RecordException(const std::exception& E) { Reported.push_back(E.what()); }

TEST_F(Messages, ExceptionsFromWindowProceduresReachTheHandlerAndTheLoopGoesOn) {
  // The handler is not tied to a window, so the earlier one is kept and put back at the end.
  auto Old = SetWindowExceptionHandler(&RecordException);
  HWND W = Make("W", WS_POPUP, 0, 0, 1, 1);
  Handlers[W] = [](HWND, UINT M, WPARAM, LPARAM, LRESULT&) -> bool {
    if (M == WM_USER) {
      throw EListError("boom");
    }
    return false;
  };
  PostMessage(W, WM_USER, 0, 0);
  PostMessage(W, WM_USER + 1, 0, 0);
  TakeLog();
  Drain();
  EXPECT_EQ(Reported, Strings{"boom"});
  // The throwing message is logged too, and the one behind it still arrives.
  EXPECT_EQ(TakeLog(), (Strings{"W:USER", "W:USER1"}));
  // A direct SendMessage lets the exception reach the caller.
  EXPECT_THROW(SendMessage(W, WM_USER, 0, 0), EListError);
  SetWindowExceptionHandler(Old);
}

// ---- Hooks ----

std::vector<std::string> HookLog;
HHOOK HookA = 0, HookB = 0;
// Runs before the window procedure. It records WM_USER alone, so other traffic does not disturb
// the expected order.
LRESULT CALLWNDPROCHook(int Code, WPARAM W, LPARAM L) {
  auto* C = reinterpret_cast<CWPSTRUCT*>(L);
  if (C->message == WM_USER) {
    HookLog.push_back("call");
  }
  return CallNextHookEx(HookA, Code, W, L);
}
LRESULT RETHook(int Code, WPARAM W, LPARAM L) {
  auto* C = reinterpret_cast<CWPRETSTRUCT*>(L);
  if (C->message == WM_USER) {
    // This hook runs after the procedure and can read its result: 5 gives "ret 5".
    HookLog.push_back("ret " + std::to_string(C->lResult));
  }
  return CallNextHookEx(HookB, Code, W, L);
}

TEST_F(Messages, CallWndProcHooksSurroundTheProcedure) {
  HWND W = Make("W", WS_POPUP, 0, 0, 1, 1);
  Handlers[W] = [](HWND, UINT M, WPARAM, LPARAM, LRESULT& R) {
    if (M == WM_USER) {
      HookLog.push_back("proc");
      R = 5;
      return true;
    }
    return false;
  };
  HookA = SetWindowsHookEx(WH_CALLWNDPROC, &CALLWNDPROCHook, nullptr, GetCurrentThreadId());
  HookB = SetWindowsHookEx(WH_CALLWNDPROCRET, &RETHook, nullptr, 0);
  SendMessage(W, WM_USER, 0, 0);
  EXPECT_EQ(HookLog, (Strings{"call", "proc", "ret 5"}));
  EXPECT_TRUE(UnhookWindowsHookEx(HookA));
  EXPECT_TRUE(UnhookWindowsHookEx(HookB));
  // The handle is already gone, so a second removal fails.
  EXPECT_FALSE(UnhookWindowsHookEx(HookB));
  HookLog.clear();
  SendMessage(W, WM_USER, 0, 0);
  EXPECT_EQ(HookLog, Strings{"proc"});
  HookLog.clear();
}

HHOOK CbtHook = 0;
std::vector<int> CbtCodes;
bool VetoDestroy = false;
// A nonzero return vetoes the action. The code is recorded before that decision, so refused
// attempts appear in CbtCodes as well. Windows created while the hook is in place need a title,
// because a string is built from it.
LRESULT CbtProc(int Code, WPARAM W, LPARAM L) {
  CbtCodes.push_back(Code);
  if (Code == HCBT_CREATEWND) {
    auto* C = reinterpret_cast<CBT_CREATEWND*>(L);
    if (std::string(C->lpcs->lpszName) == "veto") {
      return 1;
    }
  }
  if (Code == HCBT_DESTROYWND && VetoDestroy) {
    return 1;
  }
  return CallNextHookEx(CbtHook, Code, W, L);
}

TEST_F(Messages, CbtHookSeesAndCanVetoCreationDestructionAndActivation) {
  CbtHook = SetWindowsHookEx(WH_CBT, &CbtProc, nullptr, 0);
  EXPECT_EQ(Make("veto", WS_POPUP, 0, 0, 1, 1), 0u);
  HWND W = Make("W", WS_POPUP, 0, 0, 1, 1);
  ASSERT_NE(W, 0u);
  SetActiveWindow(W);
  VetoDestroy = true;
  EXPECT_FALSE(DestroyWindow(W));
  EXPECT_TRUE(IsWindow(W));
  VetoDestroy = false;
  EXPECT_TRUE(DestroyWindow(W));
  UnhookWindowsHookEx(CbtHook);
  // Two creations (one refused), activation and focus from SetActiveWindow, two destructions (one
  // refused), then the focus change as the active window goes away.
  EXPECT_EQ(CbtCodes, (std::vector<int>{HCBT_CREATEWND, HCBT_CREATEWND, HCBT_ACTIVATE, HCBT_SETFOCUS,
                                        HCBT_DESTROYWND, HCBT_DESTROYWND, HCBT_SETFOCUS}));
}

HHOOK GetMsgHook = 0;
LRESULT GetMsgProc(int Code, WPARAM W, LPARAM L) {
  auto* M = reinterpret_cast<MSG*>(L);
  // For this hook wParam says whether the message is being removed, so a mere peek leaves it
  // unchanged.
  if (M->message == WM_USER && W == PM_REMOVE) {
    M->message = WM_USER + 2;  // a hook may change the message before it is handled
  }
  return CallNextHookEx(GetMsgHook, Code, W, L);
}

TEST_F(Messages, GetMessageHookMayRewriteTheMessage) {
  HWND W = Make("W", WS_POPUP, 0, 0, 1, 1);
  GetMsgHook = SetWindowsHookEx(WH_GETMESSAGE, &GetMsgProc, nullptr, 0);
  PostMessage(W, WM_USER, 0, 0);
  TakeLog();
  Drain();
  UnhookWindowsHookEx(GetMsgHook);
  EXPECT_EQ(TakeLog(), Strings{"W:USER2"});
}

// The hook sees messages retrieved (removed or peeked at), not the looks of WaitMessage and its kin, which
// retrieve nothing: a program's hook does no work for each turn its loop waits.
int GetMsgCalls = 0;
LRESULT CountingGetMsgProc(int Code, WPARAM W, LPARAM L) {
  ++GetMsgCalls;
  return CallNextHookEx(GetMsgHook, Code, W, L);
}

TEST_F(Messages, GetMessageHookSeesRetrievedMessagesOnly) {
  HWND W = Make("W", WS_POPUP, 0, 0, 1, 1);
  GetMsgHook = SetWindowsHookEx(WH_GETMESSAGE, &CountingGetMsgProc, nullptr, 0);
  GetMsgCalls = 0;
  PostMessage(W, WM_USER, 0, 0);
  // The message is already queued, so this returns at once, and so does the zero-timeout wait
  // after it.
  EXPECT_TRUE(WaitMessage());
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
  EXPECT_EQ(GetMsgCalls, 0);
  MSG M;
  ASSERT_TRUE(PeekMessage(&M, 0, WM_USER, WM_USER, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessage(&M, 0, WM_USER, WM_USER, PM_REMOVE));
  // The peek that leaves the message and the one that removes it count once each.
  EXPECT_EQ(GetMsgCalls, 2);
  UnhookWindowsHookEx(GetMsgHook);
}

// ---- Atoms and registered messages ----

TEST(Atoms, CountReferencesCompareWithoutCaseAndLimitTheLength) {
  ATOM A = GlobalAddAtom("Zub Command Line");
  EXPECT_GE(A, 0xC000);
  // Adding the same name again returns the same atom and takes a second reference, so two
  // deletions are needed below.
  EXPECT_EQ(GlobalAddAtom("ZUB COMMAND LINE"), A);
  EXPECT_EQ(GlobalFindAtom("zub command line"), A);
  char Buf[64];
  EXPECT_EQ(GlobalGetAtomName(A, Buf, sizeof Buf), 16u);
  EXPECT_STREQ(Buf, "Zub Command Line");  // the first spelling is kept
  // A buffer of 4 holds three characters and the terminator; the returned length leaves the
  // terminator out.
  EXPECT_EQ(GlobalGetAtomName(A, Buf, 4), 3u);
  EXPECT_STREQ(Buf, "Zub");
  EXPECT_EQ(GlobalDeleteAtom(A), 0);
  EXPECT_EQ(GlobalFindAtom("Zub Command Line"), A);  // one reference is left
  EXPECT_EQ(GlobalDeleteAtom(A), 0);
  EXPECT_EQ(GlobalFindAtom("Zub Command Line"), 0);
  // Zero means success, so a failed deletion hands the atom back.
  EXPECT_EQ(GlobalDeleteAtom(A), A);

  // 255 characters is the longest name accepted; 256 fails.
  EXPECT_NE(GlobalAddAtom(std::string(255, 'x').c_str()), 0);
  EXPECT_EQ(GlobalAddAtom(std::string(256, 'x').c_str()), 0);
  EXPECT_EQ(GlobalAddAtom(""), 0);
  // Small integers stand for themselves as atoms, and "#42" is the text form of the same one.
  EXPECT_EQ(GlobalAddAtom(MAKEINTATOM(42)), 42);
  EXPECT_EQ(GlobalAddAtom("#42"), 42);
  EXPECT_EQ(GlobalGetAtomName(42, Buf, sizeof Buf), 3u);
  EXPECT_STREQ(Buf, "#42");
}

TEST(Atoms, RegisteredMessagesAreStableAndNeverReleased) {
  UINT M = RegisterWindowMessage("ZubQuillonShowMe");
  EXPECT_GE(M, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("zubquillonshowme"), M);
  // The name was registered twice, so two deletions would free it if ordinary reference counting
  // applied; it keeps its number.
  GlobalDeleteAtom(static_cast<ATOM>(M));
  GlobalDeleteAtom(static_cast<ATOM>(M));
  EXPECT_EQ(RegisterWindowMessage("ZubQuillonShowMe"), M);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

// ---- Translation of key messages posted by code ----

TEST_F(Messages, TranslateMessageUsesTheKeyStateForCharacters) {
  HWND W = Make("W", WS_POPUP, 0, 0, 1, 1);
  std::string Typed;
  Handlers[W] = [&](HWND, UINT M, WPARAM Wp, LPARAM, LRESULT&) {
    if (M == WM_CHAR) {
      Typed += static_cast<char>(Wp);
    }
    return false;
  };
  BYTE Keys[256] = {};
  auto Type = [&](WORD Vk, bool Shift, bool Ctrl) {
    // The high bit, 0x80, marks a key as held down.
    Keys[VK_SHIFT] = Shift ? 0x80 : 0;
    Keys[VK_CONTROL] = Ctrl ? 0x80 : 0;
    SetKeyboardState(Keys);
    MSG M{W, WM_KEYDOWN, Vk, 1, 0, {}};
    // The key message goes straight to translation and is never queued itself; Drain then delivers
    // the WM_CHAR it produced, if any.
    TranslateMessage(&M);
    Drain();
  };
  Type('A', false, false);
  Type('A', true, false);
  Type('1', true, false);
  Type(VK_OEM_4, false, false);
  Type(VK_OEM_6, true, false);
  Type('C', false, true);
  Type(VK_LEFT, false, false);  // no character
  Type(VK_RETURN, false, false);
  // In order: a, Shift+A, Shift+1, the two bracket keys (the second shifted), Ctrl+C as character
  // 3, and Return as carriage return. The symbols are those of the US layout.
  EXPECT_EQ(Typed, std::string("aA![}\x03\r"));
  // Leaves all keys up, even if the last Type call above is changed to one that holds Shift or
  // Ctrl.
  std::fill(std::begin(Keys), std::end(Keys), 0);
  SetKeyboardState(Keys);
}

}  // namespace
