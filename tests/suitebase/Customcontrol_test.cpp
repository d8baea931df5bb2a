// The keyboard-driven control base through real key input: key map, sequences, layouts and dialog keys.
#include "platform/controls/StdCtrls.h"
#include "platform/win/VirtualKeys.h"
#include "suitebase/Customcontrol.h"
#include "tests/support/Forms.h"

using namespace Dccommon;
using Dorazori::TKeyboardMethod;

namespace {

// Separates the two ways a key can end: a bound action appends its name to Actions, while a
// character that gets through to InsertChar is added to Typed. A test checks both to show that a
// key ran its action and typed nothing, or the reverse.
class TKeyControl : public ZEZCustomControl {
  Z_CLASS(TKeyControl, ZEZCustomControl)
public:
  explicit TKeyControl(TComponent* AOwner) : ZEZCustomControl(AOwner) { TabStop = true; }
  using ZEZCustomControl::SetDesigning;
  std::string Typed;
  std::vector<std::string> Actions;
  int DefaultFills = 0;
  void Bold() { Actions.push_back("bold"); }
  void NextPage() { Actions.push_back("next-page"); }
  void Undo() { Actions.push_back("undo"); }
  void DeleteLeft() { Actions.push_back("delete-left"); }
  void Outline() { Actions.push_back("outline"); }
  void Grow() { Actions.push_back("grow"); }

protected:
  // Adds nine entries, the number the layout test expects from Count() after falling back to this
  // layout. The last two arguments of AddKey are the state in which the key applies and the state
  // it leaves behind: Ctrl+K goes from 0 to 1, and each B entry goes from 1 back to 0.
  void InitDefaultKeyMapping() override {
    ++DefaultFills;
    KeyList()->AddKey('K', TShiftState{ssCtrl}, {}, 0, 1);  // opens a sequence, no action
    KeyList()->AddKey('B', TShiftState{}, TKeyboardMethod::Of<&TKeyControl::Bold>(this), 1, 0);
    KeyList()->AddKey('B', TShiftState{ssCtrl}, TKeyboardMethod::Of<&TKeyControl::Bold>(this), 1, 0);
    KeyList()->AddKey('B', TShiftState{ssShift}, TKeyboardMethod::Of<&TKeyControl::Bold>(this), 1, 0);
    // Bound with an empty shift state, yet the Tab test reaches it with Ctrl+Tab, since plain Tab
    // moves the focus instead.
    KeyList()->AddSimpleKey(VK_TAB, TShiftState{}, TKeyboardMethod::Of<&TKeyControl::NextPage>(this));
    KeyList()->AddSimpleKey(VK_BACK, TShiftState{}, TKeyboardMethod::Of<&TKeyControl::DeleteLeft>(this));
    KeyList()->AddSimpleKey(VK_BACK, TShiftState{ssAlt}, TKeyboardMethod::Of<&TKeyControl::Undo>(this));
    KeyList()->AddSimpleKey('O', TShiftState{ssCtrl, ssAlt}, TKeyboardMethod::Of<&TKeyControl::Outline>(this));
    KeyList()->AddSimpleKey(VK_ADD, TShiftState{}, TKeyboardMethod::Of<&TKeyControl::Grow>(this));
  }
  bool InsertChar(char Ch) override {
    Typed += Ch;
    return true;
  }
};
Z_IMPLEMENT_CLASS(TKeyControl, ZEZCustomControl)

int BriefFills = 0;
// The downcast holds because the procedure is registered for TKeyControl. It adds a single entry,
// so a Count() of 1 afterwards shows that the nine default entries were dropped first.
void BriefLayout(TObject* Control) {
  ++BriefFills;
  static_cast<TKeyControl*>(Control)->KeyList()->AddSimpleKey('Q', TShiftState{ssCtrl}, {});
}

class CustomControlTest : public TestSupport::TFormTest {
protected:
  void SetUp() override {
    TFormTest::SetUp();
    Control = TestSupport::Make<TKeyControl>(Form, Form, TRect{10, 10, 110, 60});
    // Gives plain Tab another control to move the focus to.
    Other = TestSupport::Make<TEdit>(Form, Form, TRect{10, 80, 110, 100});
    Form->Show();
    Control->SetFocus();
    Harness::RunUntilIdle();
  }
  // Runs the message loop until it is idle, so the key and whatever it posts are handled before
  // the next expectation reads the control.
  void Press(WORD Vk, Harness::TMods Mods = {}) {
    Harness::KeyPress(Vk, Mods);
    Harness::RunUntilIdle();
  }
  TKeyControl* Control = nullptr;
  TEdit* Other = nullptr;
};

TEST_F(CustomControlTest, ATwoKeySequenceRunsItsActionAndTypesNothing) {
  EXPECT_EQ(Control->DefaultFills, 1);
  Press('K', {.Ctrl = true});
  EXPECT_EQ(Control->KeyState(), 1);
  Press('B');
  EXPECT_EQ(Control->Actions, std::vector<std::string>{"bold"});
  // The press of B must not leave a character behind: once the key has run Bold, nothing may reach
  // InsertChar.
  EXPECT_EQ(Control->Typed, "");
  EXPECT_EQ(Control->KeyState(), 0);
  Harness::TypeText("b");
  Harness::RunUntilIdle();
  EXPECT_EQ(Control->Typed, "b");  // in state 0 the same key is typed
}

// The modifier's own key-down that comes before the second key must not end the sequence.
TEST_F(CustomControlTest, ASecondKeyWithAModifierCompletesTheSequence) {
  for (const Harness::TMods Mods : {Harness::TMods{.Ctrl = true}, Harness::TMods{.Shift = true}}) {
    // Cleared in each pass, so that each modifier has to produce exactly one "bold" by itself.
    Control->Actions.clear();
    Press('K', {.Ctrl = true});
    Press('B', Mods);
    EXPECT_EQ(Control->Actions, std::vector<std::string>{"bold"});
    EXPECT_EQ(Control->KeyState(), 0);
  }
  // Ctrl held down through both keys, repeating its own key-down in between.
  Control->Actions.clear();
  Harness::KeyDown(VK_CONTROL);
  Press('K', {.Ctrl = true});
  // This repeat arrives while the state is 1. If it counted as an unbound second key, the state
  // would drop to 0 and the following Ctrl+B would not run Bold.
  Harness::KeyDown(VK_CONTROL, {.Ctrl = true});
  Press('B', {.Ctrl = true});
  Harness::KeyUp(VK_CONTROL);
  Harness::RunUntilIdle();
  EXPECT_EQ(Control->Actions, std::vector<std::string>{"bold"});
  EXPECT_EQ(Control->Typed, "");
}

TEST_F(CustomControlTest, AnUnboundSecondKeyResetsTheStateAndIsTyped) {
  Press('K', {.Ctrl = true});
  // The key that breaks a sequence is not lost: x has no entry for state 1, so the state falls
  // back to 0 and the character still goes to InsertChar.
  Harness::TypeText("x");
  Harness::RunUntilIdle();
  EXPECT_EQ(Control->KeyState(), 0);
  EXPECT_EQ(Control->Typed, "x");
  EXPECT_TRUE(Control->Actions.empty());
}

// Keys with Alt find their Alt binding although the harness lets Alt go before the control reads them, and a
// key whose binding ran (Ctrl+Alt+letter, the keypad's plus) types no character after it.
TEST_F(CustomControlTest, AltAndCtrlAltBindingsRunAndTypeNothing) {
  // Backspace is also bound without Alt, to DeleteLeft, so a lost Alt would show up as
  // "delete-left" instead of "undo". The keypad's plus covers a binding without modifiers.
  const struct {
    WORD Vk;
    Harness::TMods Mods;
    const char* Action;
  } Cases[] = {{VK_BACK, {.Alt = true}, "undo"},
               {'O', {.Ctrl = true, .Alt = true}, "outline"},
               {VK_ADD, {}, "grow"}};
  for (const auto& C : Cases) {
    Control->Actions.clear();
    Control->Typed.clear();
    Press(C.Vk, C.Mods);
    EXPECT_EQ(Control->Actions, std::vector<std::string>{C.Action}) << C.Action;
    EXPECT_EQ(Control->Typed, "") << C.Action;
  }
  // Ctrl+O without Alt is not the Ctrl+Alt binding; the next typed key is typed again.
  Control->Actions.clear();
  Press('O', {.Ctrl = true});
  // Cleared after Ctrl+O, so that the check below concerns the typed "o" alone and not anything
  // Ctrl+O may have left.
  Control->Typed.clear();
  Harness::TypeText("o");
  Harness::RunUntilIdle();
  EXPECT_TRUE(Control->Actions.empty());
  EXPECT_EQ(Control->Typed, "o");
}

TEST_F(CustomControlTest, TabNavigatesButCtrlTabReachesTheKeyMap) {
  Press(VK_TAB, {.Ctrl = true});
  EXPECT_EQ(Control->Actions, std::vector<std::string>{"next-page"});
  EXPECT_TRUE(Control->Focused());
  Press(VK_TAB);
  // Still the one entry from Ctrl+Tab: plain Tab did not run NextPage.
  EXPECT_EQ(Control->Actions.size(), 1u);
  EXPECT_TRUE(Other->Focused());
}

TEST_F(CustomControlTest, LayoutsRebuildOnlyOnAChangeAndFallBackToTheDefault) {
  Dorazori::RegisterKeyboardInitProc(TKeyControl::StaticClass(), "Brief", &BriefLayout);
  Control->SetKeyMapping("Default");
  // Still 1 from the first build, because asking for the layout already in use rebuilds nothing.
  EXPECT_EQ(Control->KeyMappingUpdates(), 1);
  Control->SetKeyMapping("Brief");
  EXPECT_EQ(BriefFills, 1);
  EXPECT_EQ(Control->KeyList()->Count(), 1);
  Control->SetKeyMapping("Brief");
  EXPECT_EQ(BriefFills, 1);
  Control->SetKeyMapping("Nobody's");
  // A name that was not registered runs InitDefaultKeyMapping a second time, which takes the list
  // from one entry back to nine.
  EXPECT_EQ(Control->DefaultFills, 2);
  EXPECT_EQ(Control->KeyList()->Count(), 9);  // the default layout again
}

TEST_F(CustomControlTest, InDesignModeNoKeyReachesTheMapOrTheCharacterHook) {
  Control->SetDesigning(true);
  // Outside design mode this would move the state to 1, and the z after it would be typed.
  Press('K', {.Ctrl = true});
  Harness::TypeText("z");
  Harness::RunUntilIdle();
  EXPECT_EQ(Control->KeyState(), 0);
  EXPECT_EQ(Control->Typed, "");
}

TEST_F(CustomControlTest, DialogCodes) {
  // WantReturns is behind DLGC_WANTALLKEYS and WantTabs behind DLGC_WANTTAB. Before the properties
  // are changed the control does not ask for Tab, which fits the test where plain Tab leaves it.
  EXPECT_EQ(Control->Perform(WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS);
  Control->WantTabs = true;
  Control->WantReturns = false;
  EXPECT_EQ(Control->Perform(WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB);
}

}  // namespace
