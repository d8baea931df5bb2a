// The end of a process that loaded the toolkit: no thread the layer started still runs under the exit handlers.
#include "platform/win/WindowBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

int ThreadsOfThisProcess() {
  int N = 0;
  for ([[maybe_unused]] const auto& E : std::filesystem::directory_iterator("/proc/self/task")) {
    ++N;
  }
  return N;
}

// Registered before anything of the layer, so it runs after every exit handler the layer registers: by then the
// main thread is the only one left.
void FailWhenAThreadIsLeft() {
  if (ThreadsOfThisProcess() != 1) {
    ::_exit(3);
  }
}

[[noreturn]] void LoadTheToolkitAndExit() {
  std::atexit(&FailWhenAThreadIsLeft);
  (void)WindowBackend();
  std::exit(0);
}

// Run in a process of its own (the death test starts the program again for it), which ends at once, as a batch run
// stopped right after its first download made the toolkit load.
TEST(ProcessEnd, AProcessEndingRightAfterLoadingTheToolkitLeavesNoThreadRunning) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LoadTheToolkitAndExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
