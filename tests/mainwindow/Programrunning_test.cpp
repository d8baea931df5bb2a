// The query the main window's handlers ask: it follows the root object, its interface settings and the start of
// shutting down.
#include "mainwindow/Programrunning.h"

#include "core/Prgclass.h"
#include "core/Volatileclass.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

TEST(ProgramRunningTest, FollowsTheRootObjectAndShuttingDown) {
  TestSupport::TTempFolder Temp{"zubprogramrunning"};
  setenv("ZUBQ_REGISTRY_DIR", (Temp.Path() + "/registry").c_str(), 1);
  ASSERT_EQ(prg, nullptr);
  EXPECT_FALSE(ProgramRunning());
  EXPECT_TRUE(ProgramShuttingDown());

  auto Root = std::make_unique<prgclass>();
  EXPECT_TRUE(ProgramRunning());
  EXPECT_FALSE(ProgramShuttingDown());

  Root->volatileState->shuttingDown = 1;
  EXPECT_FALSE(ProgramRunning());
  EXPECT_TRUE(ProgramShuttingDown());
  Root->volatileState->shuttingDown = 0;

  // The root object drops its interface settings first when it goes, while the run-time state is still there:
  // a handler called from that teardown must not act.
  interfaceclass* Interface = Root->interface;
  Root->interface = nullptr;
  EXPECT_FALSE(ProgramRunning());
  Root->interface = Interface;

  Root.reset();
  EXPECT_FALSE(ProgramRunning());
}
