// The run stack: yielding and resuming in order, the body's failure handed back, what is kept per stack, and work
// that goes on while the thread's own stack waits in a loop of its own (resumed by a timer from that loop).
#include "platform/win/RunStack.h"
#include "platform/win/UtilWindow.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(RunStack, YieldsAndResumesInOrderAndHandsBackTheBodysFailure) {
  std::vector<std::string> Order;
  TRunStack Run([&] {
    Order.push_back("body 1");
    // Deep frames of the body stay intact across the switches.
    std::string Kept(100000, 'x');
    TRunStack::Yield();
    Order.push_back("body 2 " + std::to_string(Kept.size()));
    TRunStack::Yield();
    Order.push_back("body 3");
  });
  Order.push_back("resume");
  EXPECT_FALSE(Run.Resume());
  Order.push_back("resume");
  EXPECT_FALSE(Run.Resume());
  Order.push_back("resume");
  EXPECT_TRUE(Run.Resume());
  EXPECT_TRUE(Run.Resume());  // an ended body is not run again
  EXPECT_NO_THROW(Run.RethrowFailure());
  EXPECT_EQ(Order, (std::vector<std::string>{"resume", "body 1", "resume", "body 2 100000", "resume", "body 3"}));
  EXPECT_EQ(TRunStack::Current(), nullptr);

  TRunStack Failing([] {
    TRunStack::Yield();
    throw std::runtime_error("the work failed");
  });
  EXPECT_FALSE(Failing.Resume());
  EXPECT_TRUE(Failing.Resume());  // the failure does not come out of Resume, which a timer's handler may call
  EXPECT_THROW(
      {
        try {
          Failing.RethrowFailure();
        } catch (const std::runtime_error& E) {
          EXPECT_STREQ(E.what(), "the work failed");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_NO_THROW(Failing.RethrowFailure());  // handed back once

  // The same stack takes new work once its work has ended, and not while it runs.
  Failing.Reset([&] {
    Order.push_back("again");
    TRunStack::Yield();
    EXPECT_THROW(Failing.Reset([] {}), std::logic_error);
  });
  EXPECT_FALSE(Failing.Resume());
  EXPECT_THROW(Failing.Reset([] {}), std::logic_error);
  EXPECT_TRUE(Failing.Resume());
  EXPECT_NO_THROW(Failing.RethrowFailure());
  EXPECT_EQ(Order.back(), "again");
}

TEST(RunStack, WindowProceduresAndTheLastErrorAreCountedPerStack) {
  // A window procedure on the thread's own stack resumes the run: the run is in no procedure of its own and may
  // yield; inside a procedure it calls, it may not. The last error set on one stack is not the other's.
  std::vector<std::string> Seen;
  TRunStack* Run = nullptr;
  HWND Probe = AllocateHWnd([&](TMessage& M) {
    if (M.Msg == WM_USER) {
      Seen.push_back(std::string("in the run's procedure: ") + (TRunStack::CanYield() ? "may yield" : "may not"));
    } else if (M.Msg == WM_USER + 1) {
      SetLastError(5);
      Seen.push_back(std::string("resumed ") + (Run->Resume() ? "to its end" : "to a yield"));
      Seen.push_back("last error after the resume " + std::to_string(GetLastError()));
    } else {
      M.Result = DefWindowProc(0, M.Msg, M.WParam, M.LParam);
    }
  });
  TRunStack Stack([&] {
    Seen.push_back(std::string("run: ") + (TRunStack::CanYield() ? "may yield" : "may not"));
    SetLastError(7);
    (void)SendMessage(Probe, WM_USER, 0, 0);
    TRunStack::Yield();
    Seen.push_back("run's last error " + std::to_string(GetLastError()));
  });
  Run = &Stack;
  EXPECT_FALSE(TRunStack::CanYield());
  (void)SendMessage(Probe, WM_USER + 1, 0, 0);
  (void)SendMessage(Probe, WM_USER + 1, 0, 0);
  DeallocateHWnd(Probe);
  EXPECT_EQ(Seen, (std::vector<std::string>{"run: may yield", "in the run's procedure: may not", "resumed to a yield",
                                            "last error after the resume 5", "run's last error 7", "resumed to its end",
                                            "last error after the resume 5"}));
  EXPECT_THROW(TRunStack::Yield(), std::logic_error);  // off a run stack there is nothing to give the thread to
}

TEST(RunStack, WorkGoesOnWhileTheThreadsOwnStackWaitsInALoopOfItsOwn) {
  // The run gives the thread back at each step; a timer resumes it. A handler on the thread's own stack then runs
  // a loop of its own (as a modal box does) that ends only once the run has ended: the run reaches its end from
  // inside that loop, resumed by the timer the loop dispatches.
  constexpr UINT_PTR ResumeTimer = 1;
  int Steps = 0;
  bool LoopRan = false;
  TRunStack* Run = nullptr;
  HWND Resumer = 0;
  Resumer = AllocateHWnd([&](TMessage& M) {
    if (M.Msg == WM_TIMER) {
      (void)KillTimer(Resumer, ResumeTimer);
      (void)Run->Resume();
    } else if (M.Msg == WM_USER) {
      LoopRan = true;
      MSG Msg;
      while (!Run->Ended() && GetMessage(&Msg, 0, 0, 0) > 0) {
        DispatchMessage(&Msg);
      }
    } else {
      M.Result = DefWindowProc(0, M.Msg, M.WParam, M.LParam);
    }
  });
  TRunStack Stack([&] {
    for (Steps = 1; Steps <= 5; ++Steps) {
      if (Steps == 2) {
        (void)PostMessage(Resumer, WM_USER, 0, 0);  // the loop opens on the thread's own stack meanwhile
      }
      (void)SetTimer(Resumer, ResumeTimer, 0, nullptr);
      TRunStack::Yield();
    }
  });
  Run = &Stack;
  (void)Stack.Resume();
  MSG Msg;
  while (!Stack.Ended() && GetMessage(&Msg, 0, 0, 0) > 0) {
    DispatchMessage(&Msg);
  }
  DeallocateHWnd(Resumer);
  EXPECT_TRUE(LoopRan);
  EXPECT_TRUE(Stack.Ended());
  EXPECT_EQ(Steps, 6);
}

// What a handler rethrows or inspects with current_exception, as a text.
std::string Handled() {
  const std::exception_ptr Current = std::current_exception();
  if (!Current) {
    return "none";
  }
  try {
    std::rethrow_exception(Current);
  } catch (const std::runtime_error& E) {
    return E.what();
  } catch (...) {
    return "another";
  }
}

TEST(RunStack, EachStackHandlesItsOwnExceptionsAcrossTheSwitches) {
  // The run gives the thread back inside a handler (a handler that logs pumps), while the code that resumed it is
  // inside a handler of its own: each side's handler sees, ends and rethrows its own exception.
  std::vector<std::string> Seen;
  TRunStack Run([&] {
    try {
      throw std::runtime_error("the run's");
    } catch (const std::runtime_error&) {
      TRunStack::Yield();
      Seen.push_back("run sees " + Handled());
      try {
        throw;
      } catch (const std::runtime_error& Again) {
        Seen.push_back(std::string("run rethrows ") + Again.what());
      }
      TRunStack::Yield();
    }
    Seen.push_back("run after its handler sees " + Handled() + ", " + std::to_string(std::uncaught_exceptions()));
  });
  try {
    throw std::runtime_error("the resumer's");
  } catch (const std::runtime_error&) {
    EXPECT_FALSE(Run.Resume());
    Seen.push_back("resumer sees " + Handled());
    EXPECT_FALSE(Run.Resume());
    try {
      throw;
    } catch (const std::runtime_error& Again) {
      Seen.push_back(std::string("resumer rethrows ") + Again.what());
    }
  }
  // The resumer's handler has ended while the run's is still open on its stack.
  Seen.push_back("resumer after its handler sees " + Handled());
  EXPECT_TRUE(Run.Resume());
  Seen.push_back("resumer at the end sees " + Handled());
  EXPECT_EQ(Seen,
            (std::vector<std::string>{"resumer sees the resumer's", "run sees the run's", "run rethrows the run's",
                                      "resumer rethrows the resumer's", "resumer after its handler sees none",
                                      "run after its handler sees none, 0", "resumer at the end sees none"}));
}

}  // namespace
