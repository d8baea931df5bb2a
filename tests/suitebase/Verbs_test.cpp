// The verb dispatcher through the harness: menu items, speed buttons and buttons kept in step with their verbs.
#include "platform/controls/Buttons.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "suitebase/Notifiers.h"
#include "suitebase/Verbs.h"
#include "tests/support/Forms.h"

using namespace Dccommon;

namespace {

// The verb's procedures are plain functions that capture nothing, so the state they report and the
// counts they keep live at namespace scope.
Dorazori::TVerbStates SaveState{Dorazori::vsVisible, Dorazori::vsEnabled};
int SaveRuns = 0;
int UpdateCountSeen = -1;
void SaveGetState(Dorazori::TVerbStates& State) { State = SaveState; }
void SaveExecute() {
  ++SaveRuns;
  // Stores the update depth as seen from inside the verb; the initial -1 marks a verb that has not
  // run.
  UpdateCountSeen = Dorazori::IDEUpdateCount();
}

// Binds one verb to four kinds of component. The tests change SaveState, broadcast a notice and
// look at what the dispatcher did to each.
class VerbsTest : public TestSupport::TFormTest {
protected:
  void SetUp() override {
    TFormTest::SetUp();
    // SetUp runs for each test but this initialiser once per process, so the verb is not
    // registered again. Since its procedures read the globals, resetting those below is enough for
    // a fresh start.
    static const bool Registered = [] {
      Dorazori::RegisterVerb("File.Save", &SaveGetState, &SaveExecute);
      return true;
    }();
    (void)Registered;
    SaveState = Dorazori::TVerbStates{Dorazori::vsVisible, Dorazori::vsEnabled};
    SaveRuns = 0;
    Dispatcher = TestSupport::Make<TVerbDispatcher>(Form);
    Item = new TMenuItem(Form);
    Speed = TestSupport::Make<TSpeedButton>(Form, Form, TRect{0, 0, 20, 20});
    Button = TestSupport::Make<TButton>(Form, Form, TRect{30, 0, 100, 25});
    Label = TestSupport::Make<TLabel>(Form, Form, TRect{0, 40, 100, 60});
    // The order matters to the tests, which look items up by index: 0 is the menu item and 2 the
    // button.
    for (TComponent* C : std::initializer_list<TComponent*>{Item, Speed, Button, Label}) {
      TVerbListItem* V = Dispatcher->VerbList()->Add();
      V->SetVerbComp(C);
      V->SetVerbName("  File.Save ");
    }
    Form->Show();
    Harness::RunUntilIdle();
  }
  TVerbDispatcher* Dispatcher = nullptr;
  TMenuItem* Item = nullptr;
  TSpeedButton* Speed = nullptr;
  TButton* Button = nullptr;
  TLabel* Label = nullptr;
};

TEST_F(VerbsTest, ControlsFollowTheVerbsStateOnEveryChangeNotice) {
  EXPECT_EQ(Dispatcher->VerbList()->Items(0)->VerbName(), "File.Save");  // trimmed, and bound
  EXPECT_TRUE(Item->OnClick());
  EXPECT_TRUE(Button->OnClick);
  EXPECT_FALSE(Label->OnClick);  // no assign procedure: never touched
  // Checked without enabled: the controls turn grey while the menu item gets its mark, so the two
  // flags are carried over separately.
  SaveState = Dorazori::TVerbStates{Dorazori::vsVisible, Dorazori::vsChecked};
  Dorazori::BroadCastToNotifiers(nullptr, Dorazori::SM_IDECHANGED, 0, 0);
  EXPECT_FALSE(Item->Enabled());
  EXPECT_TRUE(Item->Checked());
  EXPECT_FALSE(Speed->Enabled());
  EXPECT_FALSE(Button->Enabled());
  // Leaving out vsVisible hides the controls, yet the button still becomes enabled. The label
  // stays visible because it is not driven at all.
  SaveState = Dorazori::TVerbStates{Dorazori::vsEnabled};
  Dorazori::BroadCastToNotifiers(nullptr, SM_PROPCHANGED, 0, 0);
  EXPECT_FALSE(Item->Visible());
  EXPECT_FALSE(Button->Visible());
  EXPECT_TRUE(Button->Enabled());
  EXPECT_TRUE(Label->Visible());
}

TEST_F(VerbsTest, AClickRunsTheVerbInsideTheUpdateBracket) {
  // The click goes through the window, so the messages must be drained before the counts are read.
  // The depth is 1 during the verb and back to 0 after it.
  Harness::Click(Button->Handle(), TPoint{5, 5});
  Harness::RunUntilIdle();
  EXPECT_EQ(SaveRuns, 1);
  EXPECT_EQ(UpdateCountSeen, 1);
  EXPECT_EQ(Dorazori::IDEUpdateCount(), 0);
  Item->Click();
  EXPECT_EQ(SaveRuns, 2);
}

TEST_F(VerbsTest, FreeingTheButtonUnbindsAndFreeingAnItemClearsTheClick) {
  delete Button;
  // The list item outlives its component and merely loses the reference, so index 2 still names
  // the same entry.
  EXPECT_EQ(Dispatcher->VerbList()->Items(2)->VerbComp(), nullptr);
  Dorazori::BroadCastToNotifiers(nullptr, Dorazori::SM_IDECHANGED, 0, 0);  // nothing touches the freed button
  // The reverse case: the list item goes while the menu item lives on, and its click handler must
  // go too, or it would lead to a freed item.
  delete Dispatcher->VerbList()->Items(0);
  EXPECT_FALSE(Item->OnClick());
}

}  // namespace

namespace {
// Counts runs of the late verb apart from SaveRuns, which the fixture resets.
int LateRuns = 0;
void LateExecute() { ++LateRuns; }
}  // namespace

// A verb registered after its item was named (its package loaded later) binds on the package-loaded notice; with
// no state procedure its control stays visible and enabled. Inside an update bracket change notices wait.
TEST_F(VerbsTest, ALateVerbBindsWhenItsPackageLoadsAndNoticesWaitForTheUpdateBracket) {
  TButton* Late = TestSupport::Make<TButton>(Form, Form, TRect{0, 70, 60, 95});
  // Disabled beforehand, so that finding it enabled later shows the binding did it.
  Late->SetEnabled(false);
  TVerbListItem* V = Dispatcher->VerbList()->Add();
  V->SetVerbComp(Late);
  V->SetVerbName("Later.Open");
  EXPECT_FALSE(Late->OnClick);  // unknown verb: the button is not touched
  static const bool Registered = [] {
    Dorazori::RegisterVerb("Later.Open", nullptr, &LateExecute);
    return true;
  }();
  (void)Registered;
  // The name was set before the verb existed, and registering alone does not announce it; this
  // notice makes the items look their names up again.
  Dorazori::BroadCastToNotifiers(nullptr, SM_PACKAGELOADED, 0, 0);
  ASSERT_TRUE(Late->OnClick);
  EXPECT_TRUE(Late->Enabled());
  EXPECT_TRUE(Late->Visible());
  Late->OnClick(Late);
  EXPECT_EQ(LateRuns, 1);

  Dorazori::IDEBeginUpdate();
  // The verb now reports itself disabled, but the button must not show that while the bracket is
  // open.
  SaveState = Dorazori::TVerbStates{Dorazori::vsVisible};
  Dorazori::BroadCastToNotifiers(nullptr, SM_PROPCHANGED, 0, 0);
  EXPECT_TRUE(Button->Enabled());  // held while the update runs
  Dorazori::IDEEndUpdate();
  // A fresh notice is sent after the bracket closes, so the check does not rest on IDEEndUpdate
  // delivering the one that was held.
  Dorazori::BroadCastToNotifiers(nullptr, SM_PROPCHANGED, 0, 0);
  EXPECT_FALSE(Button->Enabled());
}
