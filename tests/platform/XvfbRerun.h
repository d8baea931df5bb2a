// Tests of what only an X server shows: the test program runs itself again under xvfb-run on Qt's xcb platform,
// with a variable set that tells the inner run to take the X11 cases.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace XvfbRerun {

// Whether this is the inner run, the one under xvfb-run.
inline bool Inside(const char* InnerVariable) { return std::getenv(InnerVariable) != nullptr; }

// Runs the cases of InnerSuite in this program again under xvfb-run and expects them to pass; What names what is
// tried, for the skip message when xvfb-run is missing. Skips in the inner run itself.
inline void RunInnerSuite(const char* InnerVariable, const std::string& InnerSuite, const std::string& What) {
  if (Inside(InnerVariable)) {
    GTEST_SKIP() << "the inner run only runs the X11 cases";
  }
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xvfb-run (package xvfb) is not installed: " << What << " not tried";
  }
  char Self[4096] = {};
  const ssize_t N = readlink("/proc/self/exe", Self, sizeof Self - 1);
  ASSERT_GT(N, 0);
  const std::string Command = std::string("xvfb-run -a env QT_QPA_PLATFORM=xcb ") + InnerVariable + "=1 '" + Self +
                              "' --gtest_filter='" + InnerSuite + ".*'";
  EXPECT_EQ(std::system(Command.c_str()), 0) << Command;
}

}  // namespace XvfbRerun
