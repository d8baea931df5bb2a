// Tests of the replaceable clock, the counters and the calendar time conversions.
#include "platform/win/Clock.h"
#include "platform/win/TimeApi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {
// Leaves wDayOfWeek unset; tests that check the weekday compare the converted result with a value
// of their own.
SYSTEMTIME St(WORD Y, WORD M, WORD D, WORD H = 0, WORD N = 0, WORD S = 0, WORD Ms = 0) {
  SYSTEMTIME T;
  T.wYear = Y;
  T.wMonth = M;
  T.wDay = D;
  T.wHour = H;
  T.wMinute = N;
  T.wSecond = S;
  T.wMilliseconds = Ms;
  return T;
}

// Sets a time zone for one test (a POSIX rule, so no zone database is needed) and restores the old one.
class TScopedTimeZone {
public:
  explicit TScopedTimeZone(const char* Tz) {
    const char* Old = std::getenv("TZ");
    // Kept apart from the value, so that a variable that was not set is removed again and not left
    // behind as an empty one.
    HadOld = Old != nullptr;
    // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
    OldValue = Old ? Old : "";
    setenv("TZ", Tz, 1);
    // The C library takes up the changed TZ only when told to. The setting is shared by the whole
    // process, so it affects other threads too.
    tzset();
  }
  ~TScopedTimeZone() {
    if (HadOld) {
      setenv("TZ", OldValue.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

private:
  bool HadOld = false;
  std::string OldValue;
};
}  // namespace

TEST(Clock, ManualClockDrivesTickCountsCountersAndSleep) {
  TManualClock Manual;
  // Declared after Manual and so destroyed before it: the old clock is back in place before the
  // manual one is gone.
  TScopedClock Scope(Manual);
  const DWORD T0 = GetTickCount();
  LARGE_INTEGER C0;
  LARGE_INTEGER Freq;
  ASSERT_TRUE(QueryPerformanceCounter(&C0));
  ASSERT_TRUE(QueryPerformanceFrequency(&Freq));
  EXPECT_EQ(GetTickCount(), T0);  // stands still

  Manual.Advance(250);
  // Unsigned subtraction gives the right distance even if the tick count wraps between the two
  // readings.
  EXPECT_EQ(GetTickCount() - T0, 250u);
  LARGE_INTEGER C1;
  QueryPerformanceCounter(&C1);
  // Multiplying before dividing keeps the integer arithmetic from losing the fraction of a second:
  // a quarter of Freq counts becomes 250 ms, not 0.
  EXPECT_EQ((C1.QuadPart - C0.QuadPart) * 1000 / Freq.QuadPart, 250);

  // Sleep on a manual clock in its default mode moves the clock and returns at once.
  Sleep(1000);
  // 250 ms from Advance plus 1000 ms from Sleep. Only the Sleep appears in SleepCalls.
  EXPECT_EQ(GetTickCount() - T0, 1250u);
  EXPECT_EQ(Manual.SleepCalls(), std::vector<DWORD>{1000});

  // The wall-clock time moves along with it.
  FILETIME F0;
  GetSystemTimeAsFileTime(&F0);
  Manual.Advance(2000);
  FILETIME F1;
  GetSystemTimeAsFileTime(&F1);
  // File times count steps of 100 ns, 10000 to the millisecond, so 2000 ms make 20000000.
  EXPECT_EQ(FileTimeToInt64(F1) - FileTimeToInt64(F0), 20000000);
}

TEST(Clock, TickCountWrapsAfter49DaysButTheWideCountDoesNot) {
  // Starting from 0 makes the tick count equal to the milliseconds advanced.
  TManualClock Manual(TManualClock::smAdvance, 0);
  TScopedClock Scope(Manual);
  Manual.Advance(0xFFFFFFFFull);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);
  Manual.Advance(11);
  // 4294967295 + 11 = 4294967306, which less 2^32 (4294967296) leaves 10 in 32 bits.
  EXPECT_EQ(GetTickCount(), 10u);
  EXPECT_EQ(GetTickCount64(), 0x100000000ull + 10);
}

TEST(Clock, BlockingSleepAndTimedWaitsWakeWhenTheClockIsAdvanced) {
  TManualClock Manual(TManualClock::smBlock);
  TScopedClock Scope(Manual);
  std::atomic<bool> SleepDone{false};
  std::atomic<bool> WaitDone{false};
  std::atomic<bool> WaitTimed{false};
  std::thread Sleeper([&] {
    Sleep(500);
    SleepDone = true;
  });
  std::thread Waiter([&] {
    std::mutex M;
    std::condition_variable C;
    std::unique_lock<std::mutex> L(M);
    // An absolute time, 300 ms ahead in nanoseconds. WaitTimed is set only after it is taken, so
    // the test cannot move the clock first and push the deadline out of reach.
    const UInt64 Deadline = Clock().MonotonicNs() + 300 * 1000000ull;
    WaitTimed = true;
    // Checked again after each wake-up, since a condition variable may wake without the time
    // having come.
    while (Clock().MonotonicNs() < Deadline) {
      Clock().WaitUntil(C, L, Deadline);
    }
    WaitDone = true;
  });
  // Both have taken their start time before the clock moves, however slowly the threads start.
  for (int I = 0; I < 2000 && (Manual.SleepCalls().empty() || !WaitTimed); ++I) {
    // Polls in real time, for about ten seconds at most, as the manual clock stands still here.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(WaitTimed && Manual.SleepCalls().size() == 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(SleepDone);
  EXPECT_FALSE(WaitDone);
  // Reaches the waiter's deadline exactly and leaves the sleeper 200 ms short, which the second
  // Advance supplies.
  Manual.Advance(300);
  Waiter.join();
  EXPECT_TRUE(WaitDone);
  EXPECT_FALSE(SleepDone);
  Manual.Advance(200);
  Sleeper.join();
  EXPECT_TRUE(SleepDone);
}

TEST(Clock, RealClockIsRestoredAndMoves) {
  {
    TManualClock Manual;
    TScopedClock Scope(Manual);
  }
  // The real clock is back: real sleeping moves it (the manual one would stand still).
  const ULONGLONG A = GetTickCount64();
  // Long enough for a count in whole milliseconds to change.
  Sleep(20);
  EXPECT_GT(GetTickCount64(), A);
}

TEST(TimeApi, FileTimeAndSystemTimeRoundTrip) {
  struct TCase {
    SYSTEMTIME Time;
    Int64 Ticks;
    // The expected weekday, counted from Sunday as 0.
    WORD DayOfWeek;
  };
  const TCase Cases[] = {
      {St(1601, 1, 1), 0, 1},                                            // Monday
      {St(1970, 1, 1), UnixEpochFileTime, 4},                            // Thursday
      {St(2000, 2, 29, 23, 59, 59, 999), 125963423999990000ll, 2},       // leap day, Tuesday
      {St(2024, 12, 31, 12, 0, 0), 133801200000000000ll, 2},
  };
  for (const TCase& C : Cases) {
    FILETIME Ft;
    ASSERT_TRUE(SystemTimeToFileTime(&C.Time, &Ft)) << C.Time.wYear;
    // In the leap day case the time is 1 ms before midnight, so its ticks are 10000 short of those
    // of 1 March.
    EXPECT_EQ(FileTimeToInt64(Ft), C.Ticks) << C.Time.wYear;
    SYSTEMTIME Back;
    ASSERT_TRUE(FileTimeToSystemTime(&Ft, &Back));
    EXPECT_EQ(Back.wYear, C.Time.wYear);
    EXPECT_EQ(Back.wMonth, C.Time.wMonth);
    EXPECT_EQ(Back.wDay, C.Time.wDay);
    EXPECT_EQ(Back.wHour, C.Time.wHour);
    EXPECT_EQ(Back.wMinute, C.Time.wMinute);
    EXPECT_EQ(Back.wSecond, C.Time.wSecond);
    EXPECT_EQ(Back.wMilliseconds, C.Time.wMilliseconds);
    EXPECT_EQ(Back.wDayOfWeek, C.DayOfWeek) << C.Time.wYear;
  }
}

TEST(TimeApi, InvalidSystemTimesAreRejected) {
  // Each entry breaks one limit: 29 February in a common year, month 13, day 0, hour 24, minute
  // 60, a year before 1601, and 1000 milliseconds.
  const SYSTEMTIME Bad[] = {St(2023, 2, 29), St(2024, 13, 1), St(2024, 1, 0), St(2024, 1, 1, 24),
                            St(2024, 1, 1, 0, 60), St(1600, 12, 31), St(2024, 1, 1, 0, 0, 0, 1000)};
  for (const SYSTEMTIME& T : Bad) {
    FILETIME Ft;
    // Cleared every round, so an error code left by the previous entry cannot pass for this one's.
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&T, &Ft)) << T.wYear << "-" << T.wMonth << "-" << T.wDay;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST(TimeApi, LocalTimeFollowsTheZoneAndItsDaylightSaving) {
  // POSIX offsets count westwards, so CET-1 is one hour ahead of UTC. Summer time runs from the
  // last Sunday in March to the last Sunday in October, ending at 03:00 local time.
  TScopedTimeZone Zone("CET-1CEST,M3.5.0,M10.5.0/3");
  FILETIME Winter;
  FILETIME Summer;
  SYSTEMTIME W = St(2024, 1, 15, 12, 0, 0);
  SYSTEMTIME S = St(2024, 7, 15, 12, 0, 0);
  SystemTimeToFileTime(&W, &Winter);
  SystemTimeToFileTime(&S, &Summer);
  FILETIME Local;
  ASSERT_TRUE(FileTimeToLocalFileTime(&Winter, &Local));
  EXPECT_EQ(FileTimeToInt64(Local) - FileTimeToInt64(Winter), 3600ll * 10000000);
  ASSERT_TRUE(FileTimeToLocalFileTime(&Summer, &Local));
  EXPECT_EQ(FileTimeToInt64(Local) - FileTimeToInt64(Summer), 7200ll * 10000000);
  FILETIME Utc;
  // Local still holds the summer value from the conversion above, so the way back must take off
  // two hours, not one.
  ASSERT_TRUE(LocalFileTimeToFileTime(&Local, &Utc));
  EXPECT_EQ(FileTimeToInt64(Utc), FileTimeToInt64(Summer));

  // GetLocalTime and GetSystemTime read the layer's clock.
  TManualClock Manual(TManualClock::smAdvance, 1000000000ull, FileTimeToInt64(Summer));
  TScopedClock Scope(Manual);
  SYSTEMTIME Sys;
  SYSTEMTIME Loc;
  GetSystemTime(&Sys);
  GetLocalTime(&Loc);
  EXPECT_EQ(Sys.wHour, 12);
  // The clock stands at the summer instant, 12:00 UTC, and summer time adds two hours.
  EXPECT_EQ(Loc.wHour, 14);
  EXPECT_EQ(Loc.wDayOfWeek, 1);  // 2024-07-15 was a Monday

  TIME_ZONE_INFORMATION Tzi;
  EXPECT_EQ(GetTimeZoneInformation(&Tzi), TIME_ZONE_ID_DAYLIGHT);
  // Biases are minutes to add to local time to get UTC. In summer both apply, -60 and -60, which
  // matches the 7200 seconds above.
  EXPECT_EQ(Tzi.Bias, -60);
  EXPECT_EQ(Tzi.DaylightBias, -60);
  EXPECT_STREQ(Tzi.StandardName, "CET");
}

TEST(TimeApi, DosDateTimeKeepsTwoSecondStepsAndItsYearRange) {
  SYSTEMTIME T = St(2010, 6, 7, 8, 9, 11);
  FILETIME Ft;
  SystemTimeToFileTime(&T, &Ft);
  WORD D = 0;
  WORD Tm = 0;
  ASSERT_TRUE(FileTimeToDosDateTime(&Ft, &D, &Tm));
  // The year since 1980 sits above bit 9, the month above bit 5 and the day below: 15360 + 192 + 7
  // = 15559.
  EXPECT_EQ(D, ((2010 - 1980) << 9) | (6 << 5) | 7);
  // Seconds are stored halved, so 11 becomes 5, and converting back gives 10.
  EXPECT_EQ(Tm, (8 << 11) | (9 << 5) | 5);
  FILETIME Back;
  ASSERT_TRUE(DosDateTimeToFileTime(D, Tm, &Back));
  EXPECT_EQ(FileTimeToInt64(Ft) - FileTimeToInt64(Back), 10000000);  // the odd second is lost

  // The last day before the DOS range, which begins with 1980.
  SYSTEMTIME Old = St(1979, 12, 31);
  SystemTimeToFileTime(&Old, &Ft);
  EXPECT_FALSE(FileTimeToDosDateTime(&Ft, &D, &Tm));
}
