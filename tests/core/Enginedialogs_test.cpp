// The engine's windows opened for the window the user works in, the windows that own the engine's jobs, the
// default-tool chooser's creation and the engine's configuration kept across a reload of the engine.
#include "FakeMainWindow.h"
#include "SettingsTestSupport.h"

#include "core/Enginedialogs.h"
#include "core/Enginejobs.h"
#include "core/Validatorlib.h"

#include "platform/controls/TestHarness.h"
#include "tests/support/ModalWindowDriver.h"

#include <fstream>
#include <vector>

using TestSupport::TModalWindowDriver;

namespace {

// Each TModalWindowDriver below is given one of these two captions to name the engine window it
// has to drive.
const char* const OptionsCaption = "Validator Engine Options (Validator/Logging/Tools/Network)";
const char* const EditorCaption = "ZUB Quillon Pro Configuration Editor";

// Every test starts with a freshly loaded engine and may fill MainForm and DropForm. A form left
// there is deleted in TearDown, and a null one costs nothing, since deleting a null pointer does
// nothing.
class Enginedialogs : public SettingsTest {
protected:
  void SetUp() override {
    Harness::Start();
    SettingsTest::SetUp();
    // Cleared before the engine is loaded, so that a value inherited from the environment cannot
    // make calls fail in a test that did not ask for it.
    unsetenv("ZUBQ_ENGINE_FAIL");
    MakeRoot();
    ASSERT_EQ(prg->volatileState->LoadValidatorLibrary(0, 0), 0);
  }
  void TearDown() override {
    // The slots are reached through free functions and are not part of the fixture, so they are
    // emptied here, while the forms they may point to still exist.
    for (auto Slot : {EngineDialogOwnerSlot::MainWindow, EngineDialogOwnerSlot::BatchWizard,
                      EngineDialogOwnerSlot::DragDropWindow}) {
      SetEngineDialogOwner(Slot, nullptr);
    }
    delete MainForm;
    delete DropForm;
    unsetenv("ZUBQ_ENGINE_FAIL");
    SettingsTest::TearDown();
  }
  TForm* NewForm() {
    auto* F = new TForm(Application);
    F->AfterConstruction();
    F->SetBounds(10, 10, 200, 100);
    F->Show();
    return F;
  }
  TForm* MainForm = nullptr;
  TForm* DropForm = nullptr;
};

TEST_F(Enginedialogs, EachWindowIsOwnedByTheWindowTheFlagsName) {
  MainForm = NewForm();
  DropForm = NewForm();
  SetEngineDialogOwner(EngineDialogOwnerSlot::MainWindow, MainForm);
  SetEngineDialogOwner(EngineDialogOwnerSlot::DragDropWindow, DropForm);
  struct TCase {
    bool Options;
    int Value, Flags;
    HWND Owner;
  };
  // Each row gives the call's two arguments and the owner expected. {true, 4, 2, ...} calls
  // OpenValidatorOptions(4, 2) and expects the drag-drop form, while flags 4 mean no owner for the
  // options window but the main form for the editor.
  const TCase Cases[] = {
      {true, 4, 4, 0},                    // no owner, even while the main window exists
      {true, 2, 0, MainForm->Handle()},
      {true, 4, 1, 0},                    // the batch wizard was never shown
      {true, 4, 2, DropForm->Handle()},
      {false, 4, 2, DropForm->Handle()},
      {false, 4, 1, 0},
      {false, 0, 4, MainForm->Handle()},  // 4 is like 0 for the editor
  };
  for (const TCase& C : Cases) {
    TModalWindowDriver Driver(C.Options ? OptionsCaption : EditorCaption,
                              [](TForm& F) { TModalWindowDriver::Press(F, "CancelButton"); });
    // Arming has to come before the open call, which returns only after the window has closed; the
    // driver presses Cancel from inside that call.
    Driver.Arm();
    const int R = C.Options ? OpenValidatorOptions(C.Value, C.Flags) : OpenConfigurationEditor(C.Value, C.Flags);
    EXPECT_EQ(R, 0);
    // Fatal, because the owner and window read next mean nothing if no window was driven.
    ASSERT_TRUE(Driver.Driven());
    EXPECT_EQ(Driver.OwnerWindow(), C.Owner) << C.Options << " " << C.Flags;
    EXPECT_FALSE(IsWindow(Driver.Window()));
  }
  EXPECT_TRUE(Dialogs.Shown().empty());
  // A window that goes empties its slot.
  delete DropForm;
  // TearDown deletes DropForm too, so without the null the form would be deleted twice.
  DropForm = nullptr;
  EXPECT_EQ(GetEngineDialogOwner(EngineDialogOwnerSlot::DragDropWindow), nullptr);
  // An emptied slot gives 0 and does not fall back to the main form, whose slot is still filled.
  EXPECT_EQ(EngineDialogOwnerWindow(DIALOG_OWNER_DRAG_DROP_WINDOW, false), 0u);
  EXPECT_EQ(EngineDialogOwnerWindow(DIALOG_OWNER_MAIN_WINDOW, false), MainForm->Handle());
}

// The owner window of every job the engine runs, in order.
std::vector<HWND> JobOwners;
ZUBRunJob_t RealRunJob = nullptr;
// Stands in for the engine's entry in ZUBCalls, notes the owner and passes the call on, so the job
// really runs. RealRunJob must be set before this is put in the table.
ZUBInt RecordRunJob(ZUBWindow Owner, ZUBInt Config, ZUBInt Job, ZUBInt Flags) {
  JobOwners.push_back(static_cast<HWND>(Owner));
  return RealRunJob(Owner, Config, Job, Flags);
}

TEST_F(Enginedialogs, AToolJobBelongsToTheMainWindowTheLinkCheckToNoWindow) {
  class TMainWindow : public FakeMainWindow {
  public:
    TForm* Form = nullptr;
    TForm* MainForm() override { return Form; }
    HWND GetApplicationWindow() override { return Application->Handle(); }
  } Main;
  MainForm = NewForm();
  Main.Form = MainForm;
  const std::string Page = Dir + "/temp/page.html";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the tool reads it.
  std::ofstream(Page) << "<P>Text</P>\n";
  // RunTool gets no path, only TOOL_NAMED_FILE; the page's name reaches it through this field.
  prg->volatileState->lastValidatedFile.assign(Page.c_str());
  RealRunJob = ZUBCalls.ZUBRunJob;
  ZUBCalls.ZUBRunJob = RecordRunJob;
  JobOwners.clear();
  const int Tool = RunTool(ZUB_JOB_LOWER_CASE, TOOL_NAMED_FILE | TOOL_QUIET);
  const int Check = RunLinkCheckJob(0);
  // The engine's own entry goes back before the first check, so a failing assertion cannot leave
  // the recorder in the table for later tests.
  ZUBCalls.ZUBRunJob = RealRunJob;
  EXPECT_EQ(Tool, 0);
  EXPECT_EQ(Check, 0);
  ASSERT_EQ(JobOwners.size(), 2u);
  EXPECT_EQ(JobOwners[0], MainForm->Handle());
  EXPECT_EQ(JobOwners[1], HWND{0});
  EXPECT_TRUE(Main.Boxes.empty());
  EXPECT_TRUE(Dialogs.Shown().empty());
}

TEST_F(Enginedialogs, TheEditorsFailureIsReportedTheOptionsWindowsIsSilent) {
  TModalWindowDriver Driver(OptionsCaption, [](TForm& F) {
    TModalWindowDriver::Click(F, "AccessibilityCheck");
    TModalWindowDriver::Click(F, "OKButton");
  });
  Driver.Arm();
  EXPECT_EQ(OpenValidatorOptions(0, 0), 1);  // changed
  // The variable takes a comma-separated list of the engine calls that are to fail.
  setenv("ZUBQ_ENGINE_FAIL", "ZUBOpenConfigurationEditor,ZUBOpenValidatorOptions", 1);
  EXPECT_LT(OpenConfigurationEditor(0, 0), 0);
  // A failed open gives 0, the same value as a cancelled window, so the caller cannot tell the two
  // apart.
  EXPECT_EQ(OpenValidatorOptions(0, 0), 0);
  unsetenv("ZUBQ_ENGINE_FAIL");
  const auto Shown = Dialogs.Shown();
  // Two calls failed but one message was shown, the editor's.
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Caption, "Quillon: Error Opening Configuration Editor");
  // rfind with position 0 tests only the start of the text; what follows the bracket is left open.
  EXPECT_EQ(Shown[0].Text.rfind("The Configuration Editor could not be opened. Please contact Palvane (", 0), 0u);
}

TEST_F(Enginedialogs, ANewNamedConfigurationIsReadBackAfterTheEngineIsLoadedAgain) {
  TModalWindowDriver Driver(EditorCaption, [](TForm& F) {
    TModalWindowDriver::Find<TEdit>(F, "NameEdit")->SetText("Site Rules");
    TModalWindowDriver::Click(F, "NewButton");
    TModalWindowDriver::Click(F, "OKButton");
  });
  Driver.Arm();
  EXPECT_EQ(OpenConfigurationEditor(0, 0), 1);
  volatileclass& Vol = *prg->volatileState;
  // The save has to come before the library is freed, since it goes through the loaded engine and
  // its configuration handle.
  ASSERT_EQ(ZUBCalls.ZUBHTMLConfiguration(0, Vol.configHandle, ZUB_CONFIG_SAVE), 0);
  Vol.FreeValidatorLibrary();
  ASSERT_EQ(Vol.LoadValidatorLibrary(0, 0), 0);
  const int Count = ZUBCalls.ZUBGetIntegerEZ(Vol.configHandle, ZUB_CONFIG_CONFIGURATION_COUNT);
  ASSERT_EQ(Count, 5);
  // Names are counted from 0, so index 4 is the last of the 5: the new configuration was added at
  // the end.
  EXPECT_STREQ(ZUBCalls.ZUBGetString2(Vol.configHandle, ZUB_CONFIG_CONFIGURATION_NAME, 4), "Site Rules");
  EXPECT_TRUE(Dialogs.Shown().empty());
}

// The engine's windows are read from their layouts again after the engine was unloaded and loaded: what the first
// load's classes left behind (their published fields) is not taken for the second load's.
TEST_F(Enginedialogs, TheOptionsWindowOpensAgainAfterTheEngineIsLoadedAgain) {
  volatileclass& Vol = *prg->volatileState;
  // Round 0 uses the engine loaded by SetUp, rounds 1 and 2 a reloaded one. The last reload leaves
  // an engine loaded for TearDown.
  for (int Round = 0; Round < 3; ++Round) {
    TModalWindowDriver Driver(OptionsCaption, [](TForm& F) { TModalWindowDriver::Press(F, "CancelButton"); });
    Driver.Arm();
    EXPECT_EQ(OpenValidatorOptions(0, 0), 0) << Round;
    ASSERT_TRUE(Driver.Driven()) << Round;
    Vol.FreeValidatorLibrary();
    ASSERT_EQ(Vol.LoadValidatorLibrary(0, 0), 0);
  }
  EXPECT_TRUE(Dialogs.Shown().empty());
}

// What the main window's services make of the chooser, as the core sees it.
class ChooserWindow : public MainWindowStandIn {
public:
  // The object registers itself and takes itself out again when destroyed, so the services pointer
  // does not outlive the test's local variable.
  ChooserWindow() { SetMainWindowServices(this); }
  ~ChooserWindow() override { SetMainWindowServices(nullptr); }
  TForm* CreateDragDropToolForm() override {
    // Noted before any of the three outcomes, so the parent is known even when creation throws or
    // gives no form.
    ParentSeen = prg->volatileState->dialogParent;
    if (Fail) {
      throw Exception("no layout");
    }
    if (!Make) {
      return nullptr;
    }
    auto* F = new TForm(Application);
    F->AfterConstruction();
    // The close is posted, not carried out inside OnShow, so it is handled only once the dialog's
    // message loop runs.
    F->OnShow = [F](TObject*) { PostMessage(F->Handle(), WM_CLOSE, 0, 0); };
    return F;
  }
  bool Make = false;
  bool Fail = false;
  HWND ParentSeen = 0;
};

TEST_F(Enginedialogs, TheChooserTakesTheOwnersHandleWhileItIsMadeAndGivesMinusOneWithoutAForm) {
  DropForm = NewForm();
  SetEngineDialogOwner(EngineDialogOwnerSlot::DragDropWindow, DropForm);
  ChooserWindow Services;
  EXPECT_EQ(ShowDragDropToolDialog(DIALOG_OWNER_DRAG_DROP_WINDOW), -1);
  EXPECT_EQ(Services.ParentSeen, DropForm->Handle());
  EXPECT_EQ(prg->volatileState->dialogParent, 0u);
  // The exception must not leave ShowDragDropToolDialog: it becomes -1 as a missing form does, and
  // dialogParent is set back to 0 on this path too.
  Services.Fail = true;
  EXPECT_EQ(ShowDragDropToolDialog(DIALOG_OWNER_DRAG_DROP_WINDOW), -1);
  EXPECT_EQ(prg->volatileState->dialogParent, 0u);
  Services.Fail = false;
  Services.Make = true;
  EXPECT_EQ(ShowDragDropToolDialog(DIALOG_OWNER_BATCH_WIZARD), mrCancel);  // closed: cancelled
  EXPECT_EQ(Services.ParentSeen, 0u);  // no batch wizard
  EXPECT_EQ(prg->volatileState->dialogParent, 0u);
}

}  // namespace
