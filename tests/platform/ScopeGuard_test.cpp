// The scope guard and the update bracket: clean-up on every way out, release, and what happens to a clean-up that
// raises on a normal exit and during unwinding.
#include "platform/rtl/ScopeGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(ScopeGuardTest, RunsOnceOnNormalExitOnReturnAndOnException) {
  int Runs = 0;
  {
    TScopeGuard Guard([&] { ++Runs; });
  }
  EXPECT_EQ(Runs, 1);

  auto EarlyReturn = [&] {
    TScopeGuard Guard([&] { ++Runs; });
    return 7;
  };
  EXPECT_EQ(EarlyReturn(), 7);
  EXPECT_EQ(Runs, 2);

  EXPECT_THROW(
      {
        TScopeGuard Guard([&] { ++Runs; });
        throw std::runtime_error("body");
      },
      std::runtime_error);
  EXPECT_EQ(Runs, 3);
}

TEST(ScopeGuardTest, ReleasedGuardDoesNotRun) {
  int Runs = 0;
  {
    TScopeGuard Guard([&] { ++Runs; });
    Guard.Release();
  }
  EXPECT_EQ(Runs, 0);
}

TEST(ScopeGuardTest, CleanupThatRaisesOnNormalExitReachesTheCaller) {
  EXPECT_THROW({ TScopeGuard Guard([] { throw std::logic_error("clean-up"); }); }, std::logic_error);
}

TEST(ScopeGuardTest, CleanupThatRaisesDuringUnwindingLeavesTheFirstErrorGoingOn) {
  std::string Caught;
  try {
    TScopeGuard Guard([] { throw std::logic_error("clean-up"); });
    throw std::runtime_error("body");
  } catch (const std::exception& E) {
    Caught = E.what();
  }
  EXPECT_EQ(Caught, "body");
}

// A guard made inside a destructor that runs during unwinding counts only exceptions raised after it was made: its
// clean-up raising on its own block's normal exit reaches the code around it.
TEST(ScopeGuardTest, GuardInsideUnwindingDestructorPassesItsCleanupErrorOn) {
  bool InnerCaught = false;
  struct TInner {
    bool* Caught;
    ~TInner() {
      try {
        TScopeGuard Guard([] { throw std::logic_error("clean-up"); });
      } catch (const std::logic_error&) {
        *Caught = true;
      }
    }
  };
  EXPECT_THROW(
      {
        TInner Inner{&InnerCaught};
        throw std::runtime_error("outer");
      },
      std::runtime_error);
  EXPECT_TRUE(InnerCaught);
}

struct TCounted {
  int Level = 0;
  int LastReason = -1;
  int Ends = 0;
  bool FailBegin = false;
  void BeginUpdate(int Reason = 0) {
    if (FailBegin) {
      throw std::runtime_error("begin");
    }
    ++Level;
    LastReason = Reason;
  }
  void EndUpdate() {
    --Level;
    ++Ends;
  }
};

TEST(UpdateGuardTest, BracketsTheScopeAndPassesTheBeginArguments) {
  TCounted Target;
  {
    TUpdateGuard Bracket(Target, 42);
    EXPECT_EQ(Target.Level, 1);
    EXPECT_EQ(Target.LastReason, 42);
  }
  EXPECT_EQ(Target.Level, 0);

  EXPECT_THROW(
      {
        TUpdateGuard Bracket(Target);
        throw std::runtime_error("body");
      },
      std::runtime_error);
  EXPECT_EQ(Target.Level, 0);
  EXPECT_EQ(Target.Ends, 2);
}

TEST(UpdateGuardTest, BeginThatRaisesEndsNothing) {
  TCounted Target;
  Target.FailBegin = true;
  EXPECT_THROW({ TUpdateGuard Bracket(Target); }, std::runtime_error);
  EXPECT_EQ(Target.Ends, 0);
}

}  // namespace
