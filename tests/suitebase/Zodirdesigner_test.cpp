// The run-time form designer: selection and modification notices, component lookups, property editors found by
// path, and the property-change registry.
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Clipbrd.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/Files.h"
#include "platform/rtl/Exceptions.h"
#include "suitebase/Notifiers.h"
#include "suitebase/Zodirdesigner.h"
#include "tests/support/Forms.h"

using namespace Zodir;

namespace {

// Records the designer notices: message, and the size and first object of the list they carry.
class TRecorder : public Dorazori::TMessageAnswer {
public:
  // Count and First are taken while the message is handled, so a later change to the sender's list
  // does not alter a recorded notice.
  struct TNotice {
    UINT Msg;
    Integer Count;
    void* First;
  };
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == SM_SELECTIONCHANGED || Message.Msg == SM_DESIGNERMODIFIED) {
      auto* List = reinterpret_cast<TList*>(Message.WParam);
      // An empty list has no item 0, so First is recorded as null instead of reading past the end.
      Notices.push_back({Message.Msg, List->Count(), List->Count() > 0 ? List->Items(0) : nullptr});
    }
    Dorazori::TMessageAnswer::Dispatch(Message);
  }
  std::vector<TNotice> Notices;
};

class DesignerTest : public TestSupport::TFormTest {
protected:
  // The base class must run first because it supplies the form. The designer is reference counted:
  // the _AddRef here is the fixture's own reference, which keeps the designer alive through the
  // test.
  void SetUp() override {
    TFormTest::SetUp();
    Form->SetName("Form1");
    Button = TestSupport::Make<TButton>(Form, Form, TRect{10, 10, 90, 35});
    Button->SetName("Button1");
    Designer = new TFDesigner();
    Designer->_AddRef();
    Designer->SetOwnerControl(Form);
    Designer->SetCustomForm(Form);
  }
  void TearDown() override {
    // Gives back the reference taken in SetUp, ahead of the base class's own tear-down.
    Designer->_Release();
    TFormTest::TearDown();
  }
  TButton* Button = nullptr;
  TFDesigner* Designer = nullptr;
};

TEST_F(DesignerTest, SelectionAndModificationNotices) {
  // Created after SetUp has attached the designer, so the recorder counts just the notices raised
  // by the calls below.
  TRecorder Recorder;
  Designer->SelectComponent(Button);
  Designer->DeselectComponent(Button);
  ASSERT_EQ(Recorder.Notices.size(), 2u);
  EXPECT_EQ(Recorder.Notices[0].Msg, SM_SELECTIONCHANGED);
  EXPECT_EQ(Recorder.Notices[0].First, Button);
  EXPECT_EQ(Recorder.Notices[1].Msg, SM_SELECTIONCHANGED);
  ASSERT_EQ(Designer->GetSelection()->Count(), 1);
  EXPECT_EQ(Designer->GetSelection()->Items(0), Form);  // the owner control stands in

  Designer->GetSelection()->Clear();
  Recorder.Notices.clear();
  Designer->Modified();
  ASSERT_EQ(Recorder.Notices.size(), 1u);
  EXPECT_EQ(Recorder.Notices[0].Msg, SM_DESIGNERMODIFIED);
  EXPECT_EQ(Recorder.Notices[0].Count, 1);
  EXPECT_EQ(Recorder.Notices[0].First, Form);
  EXPECT_EQ(Designer->GetSelection()->Count(), 0);

  // A refused control raises and leaves the limit as it was, here null. The group box below is
  // accepted.
  EXPECT_THROW(Designer->SetLimitControl(Button), EPropertyError);
  EXPECT_EQ(Designer->GetLimitControl(), nullptr);
  auto* Box = TestSupport::Make<TGroupBox>(Form, Form, TRect{100, 10, 200, 100});
  Designer->SetLimitControl(Box);
  EXPECT_EQ(Designer->GetLimitControl(), Box);
}

TEST_F(DesignerTest, NamesAndComponents) {
  // The lookup ignores case and also finds the form itself, not just the components it owns.
  EXPECT_EQ(Designer->GetComponent("form1"), Form);
  EXPECT_EQ(Designer->GetComponent("Button1"), Button);
  EXPECT_EQ(Designer->GetComponent("Form1.Button1"), Button);  // the global lookup
  EXPECT_EQ(Designer->GetComponent("Nothing"), nullptr);
  EXPECT_EQ(Designer->GetComponentName(Button), "Button1");
  EXPECT_EQ(Designer->GetComponentName(nullptr), "");
  EXPECT_EQ(Designer->GetRootClassName(), "TForm");
  EXPECT_EQ(GetFormDesigner(Button), Designer);
  // No method is created at run time, so the result has a null Code.
  EXPECT_EQ(Designer->CreateMethod("NoSuchMethod").Code, nullptr);
}

TEST_F(DesignerTest, PropertyEditorsFoundByPath) {
  TPropertyEditor* SetEditor = nullptr;
  // The caller owns the returned editor, hence the smart pointer.
  std::unique_ptr<TPropertyEditor> Name(GetPropertyEditor(Button, "Font.Name", SetEditor));
  ASSERT_TRUE(Name);
  EXPECT_EQ(Name->GetName(), "Name");
  EXPECT_EQ(Name->GetValue(), Button->Font()->Name());
  EXPECT_EQ(SetEditor, nullptr);  // the font is no set
  // A path that ends in a set element yields two editors: the element's as the result and the
  // enclosing set's through the last argument. The caller frees both, and Style can take over the
  // second one only in a statement of its own, after the call has filled SetEditor.
  std::unique_ptr<TPropertyEditor> Bold(GetPropertyEditor(Button, "Font.Style.fsBold", SetEditor));
  std::unique_ptr<TPropertyEditor> Style(SetEditor);
  ASSERT_TRUE(Bold);
  ASSERT_TRUE(Style);
  // The value is written through the whole path, from the element to the set and on to the
  // button's own font.
  Bold->SetValue("True");
  EXPECT_TRUE(Button->Font()->Style().Contains(fsBold));
  // A path step that does not exist and a null instance both give null instead of raising.
  EXPECT_EQ(GetPropertyEditor(Button, "Font.Nothing", SetEditor), nullptr);
  EXPECT_EQ(GetPropertyEditor(nullptr, "Caption", SetEditor), nullptr);
  // A temporary designer for an object on no designed form ends with the call.
  TButton Loose(nullptr);
  const Integer Designers = DesignerList().Count();
  std::unique_ptr<TPropertyEditor> Caption(GetPropertyEditor(&Loose, "Caption", SetEditor));
  ASSERT_TRUE(Caption);
  // Compared while the Caption editor is still alive, which shows that the temporary designer does
  // not wait for the editor to be freed.
  EXPECT_EQ(DesignerList().Count(), Designers);
  CallPropertyEditor(&Loose, "NoSuchProperty");  // nothing happens
}

// Registrations are kept in the order of their instances; each hears a notice once, however often its instance
// stands in the list; a procedure that no registration of the instance has still takes one of them out.
TEST_F(DesignerTest, PropertyChangeRegistrationsAreCalledOnceInInstanceOrder) {
  InitPropChanges();
  std::vector<std::pair<std::string, TObject*>> Calls;
  // The callbacks are plain function pointers, so the lambdas cannot capture the local vector;
  // they reach it through this static pointer, which is set anew on each run.
  static std::vector<std::pair<std::string, TObject*>>* Log = nullptr;
  Log = &Calls;
  // A and B serve as templates with a null object. Each registration below pairs their code with
  // the instance that should arrive as Self.
  const TPropChangesMethod A{[](TObject* Self, TList*) { Log->emplace_back("A", Self); }, nullptr};
  const TPropChangesMethod B{[](TObject* Self, TList*) { Log->emplace_back("B", Self); }, nullptr};
  // Registrations are ordered by instance address, and whether the button or the form has the
  // lower one can differ between runs. The expectations are therefore written in terms of Low and
  // High.
  TPersistent* Low = std::min<TPersistent*>(Button, Form);
  TPersistent* High = std::max<TPersistent*>(Button, Form);
  RegisterPropChangesNotifier(High, TPropChangesMethod{A.Code, High});
  RegisterPropChangesNotifier(Low, TPropChangesMethod{B.Code, Low});
  RegisterPropChangesNotifier(Button, TPropChangesMethod{A.Code, Button});  // a second one for the button
  // High stands in the selection twice. The button has two registrations and the form one, so
  // three calls are expected; counting the repeat would give four if High is the form and five if
  // it is the button.
  Designer->SetSelections({High, Low, High});
  Designer->Modified();
  ASSERT_EQ(Calls.size(), 3u);
  EXPECT_EQ(Calls[0].second, Low);
  EXPECT_EQ(Calls[2].second, High);
  // Within one instance the later registration is called first. If Low is the button, it received
  // B and then A, so A comes first; if Low is the form, B is its only registration.
  EXPECT_EQ(Calls[0].first, Low == Button ? "A" : "B");

  Calls.clear();
  // B carries a null object, so it matches no registration of the form exactly, yet the form's
  // single one is removed and the count falls from 3 to 2. The second call finds nothing for the
  // form and leaves the button's two alone.
  UnRegisterPropChangesNotifier(Form, B);  // whatever procedure is given
  UnRegisterPropChangesNotifier(Form, B);  // none left: nothing
  EXPECT_EQ(PropChangesNotifierCount(), 2);
  Designer->Modified();
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[0].second, Button);
  EXPECT_EQ(Calls[1].second, Button);
  // Drops the two registrations that are left, so later tests start from none.
  DonePropChanges();
  EXPECT_EQ(PropChangesNotifierCount(), 0);
}

// Two listeners of one instance: the one that leaves takes its own registration, the other still hears.
TEST_F(DesignerTest, AListenerThatLeavesTakesItsOwnRegistration) {
  InitPropChanges();
  static std::vector<TObject*>* Heard = nullptr;
  std::vector<TObject*> Calls;
  Heard = &Calls;
  // Both registrations share this code and differ only in their object, so removing the right one
  // depends on comparing the object too.
  const TPropChangesProc Note = [](TObject* Self, TList*) { Heard->push_back(Self); };
  TObject First;
  TObject Second;
  RegisterPropChangesNotifier(Button, TPropChangesMethod{Note, &First});
  RegisterPropChangesNotifier(Button, TPropChangesMethod{Note, &Second});
  // Selecting does not call the listeners: Calls is not cleared before the check below, which
  // still finds only the one call from Modified.
  Designer->SelectComponent(Button);
  UnRegisterPropChangesNotifier(Button, TPropChangesMethod{Note, &First});
  Designer->Modified();
  EXPECT_EQ(Calls, std::vector<TObject*>{&Second});
  // With the last listener gone, Modified calls nobody and the count is zero even before
  // DonePropChanges.
  UnRegisterPropChangesNotifier(Button, TPropChangesMethod{Note, &Second});
  Calls.clear();
  Designer->Modified();
  EXPECT_TRUE(Calls.empty());
  EXPECT_EQ(PropChangesNotifierCount(), 0);
  DonePropChanges();
}

TEST_F(DesignerTest, FixedAnswersOfTheRunTimeDesigner) {
  IFormDesigner* I = Designer;
  TMessage Message{WM_PAINT, 0, 0, 0};
  const TPoint Scroll{7, 9};
  TPopupMenu Menu(nullptr);
  struct TCase {
    const char* Name;
    bool Got;
    bool Expected;
  };
  // The calls are all made while the array is being built, before the loop looks at any result.
  // The loop uses EXPECT, so one wrong answer does not hide the others, and the name identifies
  // the row.
  const TCase Cases[] = {
      {"AllowPropShow", Designer->AllowPropShow(Button), true},
      {"AllowEdit", Designer->AllowEdit(Button), true},
      {"CanBeSelected", Designer->CanBeSelected(Button), true},
      {"AllowPropShowList", Designer->AllowPropShowList({Button, Form}), true},
      {"AllowEditList", Designer->AllowEditList({Button, Form}), true},
      {"InUpdate", Designer->InUpdate(), false},
      {"IsDesignMsg", I->IsDesignMsg(Button, Message), false},
      {"MethodFromAncestor", I->MethodFromAncestor(TMethod{}), false},
      {"IsComponentLinkable", I->IsComponentLinkable(Button), false},
      {"GetIsDormant", I->GetIsDormant(), false},
      {"HasInterface", I->HasInterface(), false},
      {"HasInterfaceMember", I->HasInterfaceMember("Click"), false},
      {"GetIsControl", I->GetIsControl(), false},
      {"IsSourceReadOnly", I->IsSourceReadOnly(), false},
      {"CreateComponent is null", Designer->CreateComponent(TButton::StaticClass(), Form, 0, 0, 10, 10) == nullptr,
       true},
      {"GetObject is null", I->GetObject("Button1") == nullptr, true},
      {"GetAncestorDesigner is null", I->GetAncestorDesigner() == nullptr, true},
      {"BuildLocalMenu gives the menu", I->BuildLocalMenu(&Menu, 0) == &Menu, true},
      {"GetScrollRanges gives the point", Designer->GetScrollRanges(Scroll) == Scroll, true},
      {"GetContainerWindow is the form", Designer->GetContainerWindow() == Form, true},
      {"IsFDesigner", IsFDesigner(Designer), true},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(C.Got, C.Expected) << C.Name;
  }
  // The one component is the button from SetUp.
  EXPECT_EQ(Form->ComponentCount(), 1);  // nothing was created
  // The operations leave the selection and the form as they were.
  Designer->SelectComponent(Button);
  Designer->CopySelection();
  Designer->CutSelection();
  Designer->PasteSelection();
  Designer->DeleteSelection();
  I->NoSelection();
  EXPECT_TRUE(Designer->IsSelected(Button));
  EXPECT_EQ(Form->ComponentCount(), 1);

  EXPECT_EQ(Designer->GetPrivateDirectory(), ExtractFilePath(GetModuleFileNameString(nullptr)));
  EXPECT_EQ(Designer->GetObjectName(Button), "Button1");
  // A font is not a component and has no name of its own, so its name path is given instead.
  EXPECT_EQ(Designer->GetObjectName(Button->Font()), Button->Font()->GetNamePath());
  // The test puts its own text on the clipboard, so the result does not depend on what was there
  // before.
  Clipboard()->SetAsText("pasted");
  EXPECT_TRUE(Designer->CanPaste());
  Clipboard()->Clear();
  EXPECT_FALSE(DesignerCanPaste());

  // The suite's own interface reads and sets the form; other designers have none.
  TForm Other(nullptr);
  DCSetDesignerForm(Designer, &Other);
  EXPECT_EQ(DCGetDesignerForm(Designer), &Other);
  // Other is destroyed when the test body ends, which is before TearDown releases the designer.
  // Without this line the designer would still refer to it then.
  DCSetDesignerForm(Designer, Form);
  IFormDesigner Plain;
  EXPECT_FALSE(IsFDesigner(&Plain));
  EXPECT_EQ(DCGetDesignerForm(&Plain), nullptr);
  EXPECT_EQ(GetDesigner(Button), static_cast<IDesigner*>(Designer));
  ASSERT_GT(DesignerList().Count(), 0);
  EXPECT_EQ(DesignerList().GetDesigner(DesignerList().IndexOf(Designer)), Designer);
}

TEST_F(DesignerTest, SelectionsCopyToAndFromLists) {
  Dorazori::ZEZPersistentList Selections;
  Selections.Add(Button);
  Selections.Add(Form);
  TList List;
  List.Add(nullptr);  // emptied first
  IDesignerSelectionsToList(Selections, &List);
  ASSERT_EQ(List.Count(), 2);
  EXPECT_EQ(List.Items(0), Button);
  CompListToList({Form}, &List);
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List.Items(0), Form);
  // Starts non-empty to show the difference in direction: filling a TList replaces its content,
  // while filling a selection keeps Button and adds Form behind it.
  TDesignerSelections Out{Button};
  ListToCompList(&List, Out);  // appends
  EXPECT_EQ(Out, (TDesignerSelections{Button, Form}));
}

// A data module is designed on a wrapper form: its components find the wrapper's designer, the wrapper stands
// for the data module in a selection, and freeing either ends the pairing.
TEST_F(DesignerTest, DataModulesAreDesignedThroughTheirWrapperForms) {
  // The module has no owner, so the test must free it; the timer below belongs to the module and
  // goes with it.
  std::unique_ptr<TDataModule> Module(CreateDataModule());
  ASSERT_TRUE(Module);
  EXPECT_EQ(Module->Owner(), nullptr);
  auto* Timer = new TComponent(Module.get());
  auto Wrapper = std::make_unique<TForm>(nullptr);
  DataModuleWrappers()->Add(Module.get(), Wrapper.get());
  EXPECT_EQ(DataModuleByWrapper(Wrapper.get()), Module.get());
  EXPECT_EQ(GetDataModuleWrapper(Module.get()), Wrapper.get());
  EXPECT_EQ(DataModuleByWrapper(Form), nullptr);

  auto* ModuleDesigner = new TFDesigner();
  ModuleDesigner->_AddRef();
  ModuleDesigner->SetCustomForm(Wrapper.get());
  // The timer is not on a form. The lookup goes from the timer to its module, from there to the
  // paired wrapper, and finds the designer set on that form.
  EXPECT_EQ(GetFormDesigner(Timer), ModuleDesigner);
  ModuleDesigner->SetSelections({Wrapper.get()});
  ASSERT_EQ(ModuleDesigner->GetSelection()->Count(), 1);
  EXPECT_EQ(ModuleDesigner->GetSelection()->Items(0), Module.get());

  // Destroying the wrapper is enough to remove the pair; the module lives on but no longer has a
  // wrapper.
  Wrapper.reset();
  EXPECT_EQ(GetDataModuleWrapper(Module.get()), nullptr);
  EXPECT_EQ(DataModuleWrappers()->Count(), 0);
  ModuleDesigner->_Release();
  FreeDataModuleWrappers();
}

}  // namespace
