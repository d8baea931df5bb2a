// A long Replace All in an editor of the program shows in the wait window how far it got and that Escape stops it,
// and the window goes when the run ends.
#include "FakeMainWindow.h"

#include "editor/Easyeditor.h"
#include "editor/Easysettings.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/ScopeGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The test runs a Replace All over 400 lines in a real editor on a real form, while a fake main
// window records what the wait window is told. The guards run in reverse order: the time limit is
// restored first, then the form is deleted while the fake window still exists, and the settings
// file is removed last.
TEST(ReplaceProgress, ALongReplaceAllShowsItsProgressInTheWaitWindow) {
  const std::filesystem::path Settings =
      std::filesystem::temp_directory_path() / ("zubq-replace-progress-" + std::to_string(::getpid()) + ".txt");
  SettingsFileName() = Settings.string();
  TScopeGuard Removed([Settings] {
    std::error_code Ignored;
    std::filesystem::remove(Settings, Ignored);
  });
  FakeMainWindow Window;
  Harness::Start();
  TForm* Form = new TForm(Application);
  TScopeGuard Freed([Form] {
    delete Form;
    Harness::RunUntilIdle();
  });
  Form->AfterConstruction();
  Form->SetBounds(0, 0, 640, 480);
  auto* Edit = new TEasyEdit(Form);
  Edit->AfterConstruction();
  Edit->SetParent(Form);
  Edit->SetBounds(0, 0, 600, 400);
  Form->Show();
  Edit->SetUtf8(true);
  std::string Text;
  for (int I = 0; I < 400; ++I) {
    // Lines begin with one, two or three tabs in turn and end in text of two-byte and three-byte
    // characters, so byte and character positions differ.
    Text += (I > 0 ? "\n" : "") + std::string(static_cast<std::size_t>(1 + I % 3), '\t') +
            "class caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC";
  }
  Edit->GetLines()->SetText(Text);
  Harness::RunUntilIdle();
  TEasySearchSettings* S = SearchSettings();
  S->Init();
  S->TextToFind = "class";
  S->ReplaceWith = "klasse";
  S->PromptOnReplace = false;
  S->ReplaceAll = true;
  S->ShowNotFound = false;
  ReplaceAllEscapeAfterMs = 0;  // long enough at once
  // The limit is a global, so it has to be put back for later tests in the same process.
  TScopeGuard Restore([] { ReplaceAllEscapeAfterMs = 1000; });
  int Count = 0;
  Edit->ReplaceEx(Count);
  EXPECT_EQ(Count, 400);
  ASSERT_GE(Window.WaitWindow.size(), 2u);
  EXPECT_EQ(Window.WaitWindow.front(), "show:Quillon: Replacing|Replacing... 15% (64 replaced)\nPress Escape to stop.");
  EXPECT_EQ(Window.WaitWindow.back(), "hide");
  EXPECT_EQ(Edit->GetLines()->GetStr(399), std::string(8, ' ') + "klasse caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC");
}

}  // namespace
