// The field chooser: the chosen fields it opens with, moving and ordering fields, and its routine's answers.
#include "suitebase/Dcfieldsselectdlg.h"
#include "suitebase/Dcvcllib.h"
#include "tests/suitebase/SuiteEnvironment.h"
#include "tests/support/Forms.h"
#include "tests/support/ModalWindowDriver.h"

#include <memory>

using namespace Dcfieldsselectdlg;
using TestSupport::TModalWindowDriver;

namespace {

// Copies the items into a vector, so a test can compare a whole list at once, including its order.
std::vector<std::string> Lines(TListBox* List) {
  std::vector<std::string> Result;
  for (int I = 0; I < List->Items()->Count(); ++I) {
    Result.push_back(List->Items()->Strings(I));
  }
  return Result;
}

class TFieldUser : public TComponent {
  Z_CLASS(TFieldUser, TComponent)
public:
  using TComponent::TComponent;
  std::string FFields = "b";
  static void Publish(TMetaClass& Meta) {
    // Getter and setter are both the field itself, so an edit made through the property shows
    // directly in FFields.
    TPublisher<TFieldUser>(Meta).Property("Fields", &TFieldUser::FFields, &TFieldUser::FFields);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TFieldUser, TComponent, TFieldUser::Publish)

class TTwoFields : public Dcvcllib::ZEZMultiFieldsProperty {
  Z_CLASS(TTwoFields, Dcvcllib::ZEZMultiFieldsProperty)
public:
  // Supplies the names the chooser offers, so the editor can be tested without a data source.
  void GetFieldsList(TStrings* List) override {
    List->Add("a");
    List->Add("b");
  }
};
Z_IMPLEMENT_CLASS(TTwoFields, Dcvcllib::ZEZMultiFieldsProperty)

void ClearSelectionOf(TListBox* List) {
  // These lists allow several selected rows, and selecting one does not clear the others, so each
  // row is cleared in turn.
  for (int I = 0; I < List->Items()->Count(); ++I) {
    List->SetSelected(I, false);
  }
}

// Replaces the dialog service with a scripted one for each test, so messages are recorded instead
// of waiting for a user. The replacement ends before the base tears down, and Scripted is declared
// before Dialogs so that it outlives it.
class FieldsTest : public TestSupport::TFormTest {
protected:
  void SetUp() override {
    TFormTest::SetUp();
    Dialogs = std::make_unique<TScopedDialogService>(Scripted);
  }
  void TearDown() override {
    Dialogs.reset();
    TFormTest::TearDown();
  }
  std::unique_ptr<ZEZFieldsSelection> Make(std::initializer_list<const char*> Available) {
    std::unique_ptr<ZEZFieldsSelection> F(
        static_cast<ZEZFieldsSelection*>(ZEZFieldsSelection::StaticClass()->NewInstance(Application)));
    for (const char* S : Available) {
      F->SrcList->Items()->Add(S);
    }
    return F;
  }
  TScriptedDialogs Scripted;
  std::unique_ptr<TScopedDialogService> Dialogs;
};

TEST_F(FieldsTest, TheLayoutAndTheFirstButtons) {
  auto F = Make({});
  EXPECT_EQ(F->Caption(), "Choices Dialog");
  EXPECT_EQ(F->ClientWidth(), 376);
  EXPECT_EQ(F->ClientHeight(), 254);
  EXPECT_TRUE(F->SrcList->Sorted());
  EXPECT_TRUE(F->SrcList->MultiSelect());
  EXPECT_FALSE(F->DstList->Sorted());
  EXPECT_EQ(F->CancelBtn->Caption(), "Cancel");
  // Nothing has been chosen, so there is nothing to take back or to move.
  EXPECT_FALSE(F->ExcludeBtn->Enabled());
  EXPECT_FALSE(F->ExAllBtn->Enabled());
  EXPECT_FALSE(F->MoveUpBtn->Enabled());
  EXPECT_FALSE(F->MoveDownBtn->Enabled());
  EXPECT_FALSE(F->MoveUpBtn->Glyph()->Empty());
}

// Each available name stands once, at its last place; names that are not available vanish.
TEST_F(FieldsTest, ChosenFieldsKeepTheirOrderAndTheLastPlaceOfARepeatedName) {
  auto F = Make({"A", "B"});
  // The space before A is trimmed, X is not available and drops out, and the second B overrides
  // the first, which leaves A, B. Both names have moved, so the source list is empty and including
  // is disabled.
  F->SetChosenFields("B; A;X;B");
  EXPECT_EQ(Lines(F->DstList), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(Lines(F->SrcList).empty());
  EXPECT_EQ(F->GetChosenFields(), "A;B");
  EXPECT_FALSE(F->IncludeBtn->Enabled());
  EXPECT_TRUE(F->ExAllBtn->Enabled());
}

TEST_F(FieldsTest, FieldsMoveBetweenTheListsAndUpAndDown) {
  auto F = Make({"c", "a", "d", "b"});
  F->Show();
  EXPECT_EQ(Lines(F->SrcList), (std::vector<std::string>{"a", "b", "c", "d"}));
  // The names were added unsorted but stand as a, b, c, d, so rows 1 and 3 are b and d.
  F->SrcList->SetSelected(1, true);
  F->SrcList->SetSelected(3, true);
  F->IncludeBtnClick(nullptr);
  EXPECT_EQ(Lines(F->DstList), (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(Lines(F->SrcList), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(F->SrcList->Selected(1));  // the first selected place, kept within the list
  // The remaining names a and c are appended behind b and d; the chosen list is not sorted.
  F->IncAllBtnClick(nullptr);
  EXPECT_EQ(Lines(F->DstList), (std::vector<std::string>{"b", "d", "a", "c"}));
  EXPECT_FALSE(F->IncludeBtn->Enabled());
  // Up and down move the selected names one place and keep them selected.
  F->DstList->SetSelected(2, true);
  F->DstList->SetSelected(3, true);
  // The handler is called by hand to bring the buttons up to date with the selection made in code.
  // Rows 2 and 3 include the last one, so only moving up is possible.
  F->DstListClick(nullptr);
  EXPECT_TRUE(F->MoveUpBtn->Enabled());
  EXPECT_FALSE(F->MoveDownBtn->Enabled());
  // The block a, c moves above d, from b, d, a, c to b, a, c, d, and its selection moves along to
  // rows 1 and 2.
  F->MoveUpBtnClick(nullptr);
  EXPECT_EQ(Lines(F->DstList), (std::vector<std::string>{"b", "a", "c", "d"}));
  EXPECT_TRUE(F->DstList->Selected(1) && F->DstList->Selected(2));
  F->MoveDownBtnClick(nullptr);
  EXPECT_EQ(Lines(F->DstList), (std::vector<std::string>{"b", "d", "a", "c"}));
  F->MoveDownBtnClick(nullptr);  // the last one is selected: nothing
  EXPECT_EQ(Lines(F->DstList), (std::vector<std::string>{"b", "d", "a", "c"}));
  // Back to the sorted list.
  ClearSelectionOf(F->DstList);
  F->DstList->SetSelected(0, true);
  F->ExcludeBtnClick(nullptr);
  EXPECT_EQ(Lines(F->SrcList), std::vector<std::string>{"b"});
  F->ExcAllBtnClick(nullptr);
  EXPECT_EQ(Lines(F->SrcList), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_TRUE(Lines(F->DstList).empty());
  EXPECT_FALSE(F->ExAllBtn->Enabled());
}

TEST_F(FieldsTest, TheRoutineAnswersNoFieldsOkAndCancel) {
  TStringList Available;
  std::string Fields = "A";
  // With nothing available the routine shows a message instead of the chooser, returns false and
  // leaves Fields alone.
  EXPECT_FALSE(DCShowFieldsDialog("Pick", Fields, &Available));
  ASSERT_EQ(Scripted.Shown().size(), 1u);
  EXPECT_EQ(Scripted.Shown()[0].Text, "No fields are available.");
  EXPECT_EQ(Fields, "A");

  Available.Add("A");
  Available.Add("B");
  TModalWindowDriver Cancel("Pick", [](TForm& F) { TModalWindowDriver::Press(F, "CancelBtn"); });
  // The routine blocks while its dialog is open, so the driver has to be armed before the call.
  // Driven() then confirms that the dialog really appeared.
  Cancel.Arm();
  EXPECT_FALSE(DCShowFieldsDialog("Pick", Fields, &Available));
  EXPECT_TRUE(Cancel.Driven());
  EXPECT_EQ(Fields, "A");

  TModalWindowDriver Empty("Pick", [](TForm& F) {
    static_cast<ZEZFieldsSelection&>(F).ExcAllBtnClick(nullptr);
    TModalWindowDriver::Press(F, "OKBtn");
  });
  Empty.Arm();
  // Confirming an empty choice is a valid answer: the result is true and Fields becomes empty,
  // whereas Cancel kept "A".
  EXPECT_TRUE(DCShowFieldsDialog("Pick", Fields, &Available));
  EXPECT_EQ(Fields, "");
}

// The fields property editor opens the chooser captioned with the class name and keeps a confirmed choice.
TEST_F(FieldsTest, TheFieldsPropertyEditorEditsInTheChooser) {
  TFieldUser User(nullptr);
  TTwoFields Editor;
  // Room for one property is set up first and entry 0 is filled next; both come before the editor
  // is asked for anything.
  Editor.Initialize(nullptr, 1);
  Editor.SetPropEntry(0, &User, GetPropInfo(&User, "Fields"));
  EXPECT_TRUE(Editor.GetAttributes().Contains(paDialog));
  std::vector<std::string> Seen;
  TModalWindowDriver Choose("TFieldUser", [&Seen](TForm& F) {
    auto& Dialog = static_cast<ZEZFieldsSelection&>(F);
    // The chosen names are noted before the rest is included, so Seen shows what the dialog opened
    // with. The existing "b" keeps its place and "a" is added behind it, giving "b;a".
    Seen = Lines(Dialog.DstList);
    Dialog.IncAllBtnClick(nullptr);
    TModalWindowDriver::Press(F, "OKBtn");
  });
  Choose.Arm();
  Editor.Edit();
  EXPECT_TRUE(Choose.Driven());
  EXPECT_EQ(Seen, std::vector<std::string>{"b"});
  EXPECT_EQ(User.FFields, "b;a");
}

}  // namespace
