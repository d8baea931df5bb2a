// A long Replace All in the main window's editor: the wait window shows how far it got and that Escape stops it
// while it runs, and goes at its end, leaving the keyboard with the editor.
#include "MainFormFixture.h"

#include "editor/Easysettings.h"
#include "mainwindow/Updatecheckform.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinUser.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

class MainFormReplaceProgress : public MainFormTest {
protected:
  void SetUp() override {
    MainFormTest::SetUp();
    ASSERT_EQ(Form->UpdateTabControls(), 0);
    Form->Show();
    // The first start's questions wait in the command queue: they are not this test's.
    (void)prg->volatileState->commandQueue.removeAllPointers(1);
  }
};

TEST_F(MainFormReplaceProgress, TheWaitWindowFollowsALongReplaceAll) {
  std::string Text;
  for (int I = 0; I < 300; ++I) {
    Text += "\t<p class=\"x\">caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC</p>\n";
  }
  const std::string Path = Dir + "/page.html";
  std::ofstream(Path, std::ios::binary) << Text;
  ASSERT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0);
  TEasyEdit* Edit = Form->CurrentEditor;
  ASSERT_NE(Edit, nullptr);
  Edit->SetFocus();
  Harness::RunUntilIdle();
  ASSERT_EQ(GetFocus(), Edit->Handle());
  // What the wait window shows each time the run reports.
  std::vector<std::string> Seen;
  bool Fits = true;
  bool StaysActive = true;
  const TReplaceProgressEvent Shown = OnReplaceProgress;
  ASSERT_TRUE(static_cast<bool>(Shown));
  OnReplaceProgress = [&](TObject* Sender, TReplaceProgressKind Kind, int Percent, int Replaced) {
    Shown(Sender, Kind, Percent, Replaced);
    TUpdateCheckForm* Wait = Form->WaitWindow;
    Seen.push_back(Wait != nullptr && Wait->Visible() ? Wait->Caption() + "|" + Wait->MainLabel->Caption()
                                                      : std::string("none"));
    StaysActive = StaysActive && GetActiveWindow() == Form->Handle();
    if (Wait != nullptr && Wait->Visible()) {
      // Both lines are in view: the label is two lines high, the animation below it, all inside the window.
      const TLabel* Label = Wait->MainLabel;
      const TAnimate* Animation = Wait->Animate;
      Fits = Fits && Label->Height() >= 2 * 16 && Animation->Top() >= Label->Top() + Label->Height() &&
             Animation->Top() + Animation->Height() <= Wait->ClientHeight();
    }
  };
  TScopeGuard Restore([Shown] {
    OnReplaceProgress = Shown;
    ReplaceAllEscapeAfterMs = 1000;
  });
  TEasySearchSettings* S = SearchSettings();
  S->Init();
  S->TextToFind = "class";
  S->ReplaceWith = "klasse";
  S->PromptOnReplace = false;
  S->ReplaceAll = true;
  S->ShowNotFound = false;
  ReplaceAllEscapeAfterMs = 0;  // long enough at once
  int Count = 0;
  Edit->ReplaceEx(Count);
  EXPECT_EQ(Count, 300);
  ASSERT_GE(Seen.size(), 2u);
  EXPECT_EQ(Seen.front(), "Quillon: Replacing|Replacing... 21% (64 replaced)\nPress Escape to stop.");
  EXPECT_EQ(Seen.back(), "none");
  EXPECT_TRUE(Fits) << "the wait window cuts its second line off";
  EXPECT_TRUE(StaysActive) << "the wait window took the activation from the main window";
  EXPECT_EQ(Form->WaitWindow, nullptr);
  Harness::RunUntilIdle();
  EXPECT_EQ(GetFocus(), Edit->Handle());
}

}  // namespace
