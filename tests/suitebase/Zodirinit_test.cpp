// The suite's design services at start-up: the standard editors outside a development environment (and not
// again inside one), the run-time editors, the application object, the name builder, and a clean shut-down.
#include "platform/controls/StdCtrls.h"
#include "platform/win/DialogService.h"
#include "suitebase/Compnames.h"
#include "suitebase/Zodiractions.h"
#include "suitebase/Zodirdesigner.h"
#include "tests/support/Forms.h"

using namespace Zodir;

namespace {

// Exercises start-up and shut-down of the design services and the helpers around them. A small
// component with two published strings, FileName and ComputerName, shows which property editors
// are chosen by property name. The tests compare the editor classes before start-up, after it and
// after shut-down, once without standard editors present and once with them already registered.
// These services live in global state, so each test puts back the hooks, flags and handlers it
// relies on.
class TFiles : public TComponent {
  Z_CLASS(TFiles, TComponent)
public:
  using TComponent::TComponent;
  std::string FFileName;
  std::string FComputer;
  static void Publish(TMetaClass& Meta) {
    TPublisher<TFiles> P(Meta);
    P.Property("FileName", &TFiles::FFileName, &TFiles::FFileName);
    P.Property("ComputerName", &TFiles::FComputer, &TFiles::FComputer);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TFiles, TComponent, TFiles::Publish)

int Released = 0;
void CountRelease(TObject*) { ++Released; }

TClass EditorOf(TClass Class, const char* Property) { return GetEditorClass(GetPropInfo(Class, Property), Class); }

class ZodirStartUp : public TestSupport::TFormTest {};

TEST_F(ZodirStartUp, OutsideADevelopmentEnvironmentTheStandardEditorsAreRegisteredAndFreedAgain) {
  // Set before start-up, so that there is an earlier procedure to pass released modules on to and
  // to restore at shut-down.
  ReleaseCustomModuleProc = &CountRelease;
  EXPECT_EQ(EditorOf(TButton::StaticClass(), "Color"), TIntegerProperty::StaticClass());
  InitializeZodir();
  ASSERT_NE(App, nullptr);
  EXPECT_FALSE(Dorazori::UnderDelphiIDE);
  EXPECT_EQ(EditorOf(TButton::StaticClass(), "Color"), TColorProperty::StaticClass());
  EXPECT_EQ(EditorOf(TForm::StaticClass(), "Color"), TColorProperty::StaticClass());
  EXPECT_EQ(EditorOf(TFont::StaticClass(), "Size"), TFontSizePropEdit::StaticClass());
  EXPECT_EQ(EditorOf(TButton::StaticClass(), "Font"), TFontProperty::StaticClass());
  EXPECT_EQ(EditorOf(TFiles::StaticClass(), "FileName"), TFileNameEdit::StaticClass());
  EXPECT_EQ(EditorOf(TFiles::StaticClass(), "ComputerName"), TComputerNameProperty::StaticClass());

  Form->SetName("Form1");
  auto* Button = TestSupport::Make<TButton>(Form, Form, TRect{10, 10, 90, 35});
  Button->SetName("Button1");
  auto* Designer = new TFDesigner();
  Designer->_AddRef();
  Designer->SetCustomForm(Form);
  Designer->SetOwnerControl(Form);
  // A designed form is shown with the class its name implies: Form1 gives TForm1, although the
  // object is a plain TForm. The button keeps its real class.
  EXPECT_EQ(Dorazori::BuildCompName(Form, ""), "Form1: TForm1");
  EXPECT_EQ(Dorazori::BuildCompName(Button, ""), "Button1: TButton");
  EXPECT_EQ(Dorazori::BuildCompName(nullptr, ""), "");

  // The hooks of the other units are set: the control tests and the designer lookup.
  ASSERT_NE(Dorazori::DCObjectIsControl, nullptr);
  EXPECT_TRUE(Dorazori::DCObjectIsControl(Button));
  EXPECT_FALSE(Dorazori::DCObjectIsControl(Button->Font()));
  EXPECT_TRUE(Dorazori::DCObjectIsWinControl(Button));
  auto* Label = TestSupport::Make<TLabel>(Form, Form, TRect{10, 40, 90, 60});
  EXPECT_TRUE(Dorazori::DCObjectIsControl(Label));
  // A label is a control without a window, so it tells the two hooks apart.
  EXPECT_FALSE(Dorazori::DCObjectIsWinControl(Label));
  EXPECT_EQ(Dccommon::GetDesignerProc(Button), static_cast<Dccommon::IDesignerNotify*>(Designer));
  Designer->_Release();

  // A released module is passed on to the procedure that was there before.
  ReleaseCustomModuleProc(Form);
  EXPECT_EQ(Released, 1);
  FinalizeZodir();
  EXPECT_EQ(App, nullptr);
  EXPECT_EQ(Dorazori::DCObjectIsControl, nullptr);
  EXPECT_EQ(ReleaseCustomModuleProc, &CountRelease);
  EXPECT_EQ(EditorOf(TButton::StaticClass(), "Color"), TIntegerProperty::StaticClass());
  ReleaseCustomModuleProc = nullptr;
}

TEST_F(ZodirStartUp, InsideADevelopmentEnvironmentNothingIsRegisteredAgain) {
  // The editors go into a group of their own, so they can be removed at the end without touching
  // others.
  const int Group = NewEditorGroup();
  // Must come before start-up, which takes standard editors that are already present as the sign
  // of a development environment.
  RegisterStandardEditors();  // what the development environment brings
  const int Before = PropertyEditorCount();
  InitializeZodir();
  EXPECT_TRUE(Dorazori::UnderDelphiIDE);
  ASSERT_NE(App, nullptr);
  EXPECT_EQ(PropertyEditorCount(), Before + 1);  // only the start-up's own probe editor
  // The run-time editors for file names are not added either, so the property keeps the plain
  // string editor.
  EXPECT_EQ(EditorOf(TFiles::StaticClass(), "FileName"), TStringProperty::StaticClass());
  FinalizeZodir();
  FreeEditorGroup(Group);
  // The flag is global and would otherwise carry over into later tests.
  Dorazori::UnderDelphiIDE = false;
}

TEST_F(ZodirStartUp, ToolWindowStyleModalStateMainFormAndExceptionDisplay) {
  ToolFormsOnTop = true;
  EXPECT_EQ(ToolsFormStyle(), fsStayOnTop);
  ToolFormsOnTop = false;
  EXPECT_EQ(ToolsFormStyle(), fsNormal);

  EXPECT_FALSE(IsFormModal(Form));
  EXPECT_FALSE(IsFormModal(nullptr));
  bool SeenModal = false;
  // ShowModal returns only when the form closes, so the modal state has to be sampled from inside.
  // Setting ModalResult here ends the modal loop.
  Form->OnShow = [&](TObject*) {
    SeenModal = IsFormModal(Form);
    Form->ModalResult = mrOk;
  };
  Form->ShowModal();
  EXPECT_TRUE(SeenModal);
  EXPECT_FALSE(IsFormModal(Form));

  TCustomForm* OldMain = Application->MainForm();
  TForm Main(nullptr);
  SetMainForm(nullptr);  // nothing
  EXPECT_EQ(Application->MainForm(), OldMain);
  SetMainForm(&Main);
  // Making a form the main form also creates its window, though the form was never shown.
  EXPECT_TRUE(Main.HandleAllocated());
  EXPECT_EQ(Application->MainForm(), &Main);
  // Main is a local object, so the application must stop referring to it before the test ends.
  Application->SetMainForm(OldMain);

  TScriptedDialogs Scripted;
  TScopedDialogService Service(Scripted);
  const TExceptionEvent OldHandler = Application->OnException;
  {
    // Constructing the object installs the exception handler. The inner block ends its life before
    // the old handler is put back.
    TAppExceptionObject Handler;
    ASSERT_TRUE(Application->OnException);
    Application->HandleException(nullptr, std::make_unique<Exception>("Disk full").get());
  }
  Application->OnException = OldHandler;
  EXPECT_EQ(Application->LastExceptionMessage, "Disk full");
  ASSERT_FALSE(Scripted.Shown().empty());
  // The dialog text gains a full stop, while the stored message stays as raised.
  EXPECT_EQ(Scripted.Shown().back().Text, "Disk full.");
}

}  // namespace
