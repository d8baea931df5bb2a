// The browser engine at a program's end, in the order the program ends: its units (the views left go), then the
// toolkit, before the process's exit handlers. The engine's threads must be gone by then: running on, they use what
// the exit handlers free. A program of its own, as the toolkit cannot be used after its end.
#include "platform/controls/BrowserControl.h"

#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/UnitInit.h"
#include "platform/win/WindowBackend.h"
#include "support/SiteServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// The names of the process's threads.
std::set<std::string> ThreadNames() {
  std::set<std::string> Names;
  std::error_code Error;
  for (const auto& Task : std::filesystem::directory_iterator("/proc/self/task", Error)) {
    std::string Name;
    std::getline(std::ifstream(Task.path() / "comm"), Name);
    Names.insert(Name);
  }
  return Names;
}

// The engine's threads that carry its pages: input and output, drawing, the compositor and its tiles.
const std::set<std::string> PageThreads = {"Chrome_IOThread", "VizCompositorTh", "CompositorTileW", "Chrome_InProcGp",
                                           "Chrome_ChildIOT"};

std::set<std::string> PageThreadsRunning() {
  std::set<std::string> Running;
  for (const std::string& Name : ThreadNames()) {
    if (PageThreads.count(Name) != 0) {
      Running.insert(Name);
    }
  }
  return Running;
}

TEST(BrowserEngineEnd, TheEnginesThreadsStopWhenTheToolkitEndsAfterTheUnits) {
  InitializeUnits();
  Harness::Start();
  if (!TBrowserControl::EngineAvailable()) {
    GTEST_SKIP() << "no browser engine in this build";
  }
  NetTest::TSiteServer Site{""};
  NetTest::TSiteServer::TRoute Page;
  Page.body = "<html><body style=\"background:#00ff00\"><input><p>shown</p></body></html>";
  Site.SetRoute("/page.html", Page);
  // The window stays, as a program's main window does to the end.
  auto* Form = new TForm(Application);
  Form->AfterConstruction();
  Form->SetBounds(20, 20, 640, 480);
  auto* Browser = new TBrowserControl(Form);
  Browser->SetParent(Form);
  Browser->SetAlign(alClient);
  int Completed = 0;
  Browser->OnDocumentComplete = [&](TObject*, TObject*, const std::string&) { ++Completed; };
  Form->Show();
  Browser->Navigate(Site.Url("/page.html"));
  ASSERT_TRUE(Harness::RunUntil([&] { return Completed > 0 && !Browser->Busy(); }, 20000));
  ASSERT_TRUE(Harness::RunUntil([&] { return PageThreadsRunning().count("Chrome_IOThread") != 0; }, 5000))
      << "the engine runs without the threads this test looks for";

  FinalizeUnits();
  EndToolkit();
  EXPECT_EQ(PageThreadsRunning(), std::set<std::string>{});
}

}  // namespace
