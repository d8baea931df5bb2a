// Every binding of the five keyboard layouts, pressed through the harness's input path, does to the text model
// what calling its command directly does (the model's dump compared), in the state the binding belongs to.
#include "codeeditor/Vuvudi.h"
#include "codeeditor/Vuvudikeys.h"
#include "platform/graphics/Clipbrd.h"
#include "platform/win/VirtualKeys.h"
#include "tests/suitebase/SuiteEnvironment.h"
#include "tests/support/Forms.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Vuvudi;
using Dcstring::TCustomMemoSource;
using Dorazori::TKeyboardMethod;

namespace {

// The editor with its key state under the test's control.
class TTableMemo : public ZEZMemo {
public:
  explicit TTableMemo(TComponent* AOwner) : ZEZMemo(AOwner) { WantTabs = true; }  // Tab reaches the key map
  void ResetKeyState() { FKeyState = 0; }
};

struct TBinding {
  std::int8_t State;
  Word Key;
  TShiftState Shift;
};

class KeyTable : public SuiteFolders, public ::testing::WithParamInterface<const char*> {
protected:
  void SetUp() override {
    SuiteFolders::SetUp();
    Harness::Start();
    Form = TestSupport::Make<TForm>(Application);
    Form->SetBounds(40, 40, 640, 400);
    Memo = TestSupport::Make<TTableMemo>(Form, Form, TRect{0, 0, 600, 340});
    Form->Show();
    Memo->SetFocus();
    Harness::RunUntilIdle();
  }
  void TearDown() override {
    delete Form;
    SuiteFolders::TearDown();
  }
  // The same text, caret, selection, clipboard and modes before each run.
  void Reset() {
    TCustomMemoSource* S = Memo->GetSource();
    Memo->FreePopupListBox();
    Memo->ResetKeyState();
    S->SetInsertMode();
    Memo->SetText("alpha beta gamma\n  (one [two] three)\nline three\n\n    last line here\n");
    S->ClearUndoBuffer();
    S->JumpTo(8, 1);
    S->SetSelection(Dcstring::stStreamSel, 3, 0, 9, 1);
    S->JumpTo(9, 1);
    Clipboard()->SetAsText("clip");
    Memo->SetFocus();
    Harness::RunUntilIdle();
  }
  // Presses Key with Shift through the harness.
  void Press(Word Key, TShiftState Shift) {
    Harness::KeyPress(Key, Harness::TMods{Shift.Contains(ssShift), Shift.Contains(ssCtrl), Shift.Contains(ssAlt)});
    Harness::RunUntilIdle();
  }
  TForm* Form = nullptr;
  TTableMemo* Memo = nullptr;
};

TEST_P(KeyTable, EveryBindingThroughTheKeyboardDoesWhatItsCommandDoes) {
  const std::string Layout = GetParam();
  Memo->SetKeyMapping(Layout);
  ASSERT_EQ(Memo->KeyMapping(), Layout);
  Dorazori::TKeyList* Keys = Memo->KeyList();
  TCustomMemoSource* S = Memo->GetSource();
  // Commands that open a modal dialog, depend on the clock or on chance are left out.
  const std::vector<TKeyboardMethod> Skipped = {
      TKeyboardMethod::Of<&TCustomVUVudi::PromptedGotoLine>(static_cast<TCustomVUVudi*>(Memo)),
      TKeyboardMethod::Of<&TCustomMemoSource::ShowSearchDialog>(S),
      TKeyboardMethod::Of<&TCustomMemoSource::ShowReplaceDialog>(S),
      TKeyboardMethod::Of<&TCustomMemoSource::KeyFindNext>(S),
      TKeyboardMethod::Of<&TCustomMemoSource::KeyReplace>(S),
      TKeyboardMethod::Of<&TCustomMemoSource::InsertGUID>(S)};
  std::vector<TBinding> Bindings;
  for (Integer I = 0; I < Keys->Count(); ++I) {
    auto* D = static_cast<Dorazori::TKeyData*>(Keys->Items(I));
    const std::int8_t State = D->RequiredState < 0 ? 0 : D->RequiredState;
    if (!D->Action || Keys->FindKeyData(D->Key, D->Shift, State) != D) {
      continue;  // a prefix key, or a binding another one shadows
    }
    bool Skip = false;
    for (const TKeyboardMethod& M : Skipped) {
      Skip = Skip || D->Action == M;
    }
    if (!Skip) {
      Bindings.push_back({State, D->Key, D->Shift});
    }
  }
  ASSERT_GT(Bindings.size(), 40u);
  int Checked = 0;
  for (const TBinding& B : Bindings) {
    // The prefix key that leads into the binding's state.
    const Dorazori::TKeyData* Prefix = nullptr;
    for (Integer I = 0; I < Keys->Count() && B.State != 0 && Prefix == nullptr; ++I) {
      auto* D = static_cast<Dorazori::TKeyData*>(Keys->Items(I));
      if (!D->Action && D->NextState == B.State && D->RequiredState == 0) {
        Prefix = D;
      }
    }
    if (B.State != 0 && Prefix == nullptr) {
      continue;  // a state entered by a command (a marking mode): its keys are covered by the layout tests
    }
    const Word PrefixKey = Prefix != nullptr ? Prefix->Key : 0;
    const TShiftState PrefixShift = Prefix != nullptr ? Prefix->Shift : TShiftState{};
    const std::string Where = Layout + " state " + std::to_string(B.State) + " key " + std::to_string(B.Key) +
                              (B.Shift.Contains(ssCtrl) ? " Ctrl" : "") + (B.Shift.Contains(ssAlt) ? " Alt" : "") +
                              (B.Shift.Contains(ssShift) ? " Shift" : "");
    if (std::getenv("ZUBQ_KEYTABLE_TRACE") != nullptr) {
      std::fprintf(stderr, "%s\n", Where.c_str());
    }
    Reset();
    Dorazori::TKeyData* D = Keys->FindKeyData(B.Key, B.Shift, B.State);
    ASSERT_NE(D, nullptr) << Where;
    D->Action();
    Harness::RunUntilIdle();
    const std::string Direct = S->DebugDump();
    Reset();
    if (Prefix != nullptr) {
      Press(PrefixKey, PrefixShift);
      ASSERT_EQ(Memo->KeyState(), B.State) << Where;
    }
    Press(B.Key, B.Shift);
    EXPECT_EQ(S->DebugDump(), Direct) << Where;
    ++Checked;
  }
  EXPECT_GT(Checked, 40);
  Reset();
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeyTable,
                         ::testing::Values("Default", "Classic", "Brief", "Epsilon", "Visual Studio"),
                         [](const ::testing::TestParamInfo<const char*>& I) {
                           std::string N = I.param;
                           N.erase(std::remove(N.begin(), N.end(), ' '), N.end());
                           return N;
                         });

}  // namespace
