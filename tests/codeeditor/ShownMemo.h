// A shown form holding one focused code editor control, for tests that type and click into it.
#pragma once

#include "codeeditor/Vuvudi.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "tests/suitebase/SuiteEnvironment.h"
#include "tests/support/Forms.h"

// The control fills the top MemoHeight pixels of a 640 x 400 form at (40, 40), 600 pixels wide.
template <int MemoHeight>
class ShownMemo : public SuiteFolders {
protected:
  void SetUp() override {
    SuiteFolders::SetUp();
    Harness::Start();
    Form = TestSupport::Make<TForm>(Application);
    Form->SetBounds(40, 40, 640, 400);
    Memo = TestSupport::Make<Vuvudi::ZEZMemo>(Form, Form, TRect{0, 0, 600, MemoHeight});
    Form->Show();
    Memo->SetFocus();
    Harness::RunUntilIdle();
  }
  void TearDown() override {
    delete Form;
    SuiteFolders::TearDown();
  }
  // Replaces the text and puts the caret at its start.
  void SetText(const std::string& Text) {
    Memo->SetText(Text);
    Memo->GetSource()->JumpTo(0, 0);
    Harness::RunUntilIdle();
  }
  void Key(WORD Vk, Harness::TMods Mods = {}) {
    Harness::KeyPress(Vk, Mods);
    Harness::RunUntilIdle();
  }
  TForm* Form = nullptr;
  Vuvudi::ZEZMemo* Memo = nullptr;
};
