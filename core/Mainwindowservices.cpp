// The registration of the main window's services and the roles it serves.
#include "core/Mainwindowservices.h"

#include "editor/Easysettings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Exceptions.h"

#include <string>

namespace {

// Borrowed, not owned: nothing here deletes it, so whoever registers an object must register null
// or a replacement before that object is destroyed. Each accessor below reads it afresh, so a
// reference kept by a caller can outlive a change of registration.
MainWindowServices* Registered = nullptr;

MainWindowServices& Idle() {
  static MainWindowStandIn None;
  return None;
}

// A long Replace All in any editor shows in the wait window how far it got and that Escape stops it.
void ShowReplaceProgress(TObject*, TReplaceProgressKind Kind, int Percent, int Replaced) {
  if (Kind == rpHide) {
    MainWindowStatus().HideWaitWindow();
    return;
  }
  // With Percent 40 and Replaced 12 the first line reads "Replacing... 40% (12 replaced)".
  const std::string Text = "Replacing... " + std::to_string(Percent) + "% (" + std::to_string(Replaced) +
                           " replaced)\nPress Escape to stop.";
  MainWindowStatus().ShowWaitWindow("Quillon: Replacing", Text.c_str());
}

}  // namespace

void SetMainWindowServices(MainWindowServices* Services) {
  Registered = Services;
  // The progress hook follows the registration: null installs an empty event, so replacements no
  // longer report to this function.
  OnReplaceProgress = Services != nullptr ? TReplaceProgressEvent(ShowReplaceProgress) : TReplaceProgressEvent();
}

MainWindowServices& MainWindow() { return Registered != nullptr ? *Registered : Idle(); }

bool HasMainWindow() { return Registered != nullptr; }

DocumentTabServices& MainWindowTabs() { return MainWindow(); }
ResultsViewServices& MainWindowResults() { return MainWindow(); }
StatusServices& MainWindowStatus() { return MainWindow(); }
FrameServices& MainWindowFrame() { return MainWindow(); }
WebBrowserServices& MainWindowWeb() { return MainWindow(); }
ShellPaneServices& MainWindowShell() { return MainWindow(); }
WindowCommandServices& MainWindowCommands() { return MainWindow(); }
EditorViewServices& MainWindowEditors() { return MainWindow(); }

// ---- The main form's components and handlers by name ------------------------------------------------------

TComponent* MainFormComponent(const char* Name) {
  TForm* Form = MainWindowFrame().MainForm();
  return Form != nullptr && Name != nullptr ? Form->FindComponent(Name) : nullptr;
}

bool BindMainFormHandler(TPersistent* Instance, const char* Event, const char* Method) {
  TForm* Form = MainWindowFrame().MainForm();
  if (Form == nullptr || Instance == nullptr) {
    return false;
  }
  const TMethodEntry* Code = MethodAddress(Form->ClassType(), Method);
  PPropInfo Info = GetPropInfo(Instance, Event);
  // Only a property of method type may reach SetMethodProp; an unknown name or an ordinary
  // property ends here with nothing changed.
  if (Code == nullptr || Info == nullptr || Info->PropType == nullptr || Info->PropType->Kind != tkMethod) {
    return false;
  }
  try {
    // Pairing the code with Form makes the handler run on the main form, not on Instance.
    SetMethodProp(Instance, Info, TMethod{Code, Form});
  } catch (const Exception&) {
    // A handler of another signature than the event's: the event keeps what it had.
    return false;
  }
  return true;
}

// ---- The batch wizard ---------------------------------------------------------------------------------------

namespace {

BatchWizardServices* RegisteredBatchWizard = nullptr;
bool BatchWizardFirstShowingTaken = false;

BatchWizardServices& NoBatchWizard() {
  static BatchWizardServices None;
  return None;
}

}  // namespace

void SetBatchWizardServices(BatchWizardServices* Services) {
  RegisteredBatchWizard = Services;
  BatchWizardFirstShowingTaken = false;
}

BatchWizardServices& BatchWizard() {
  return RegisteredBatchWizard != nullptr ? *RegisteredBatchWizard : NoBatchWizard();
}

bool HasBatchWizard() { return RegisteredBatchWizard != nullptr; }

// Asking uses the answer up: the first call gives true, later ones false until
// SetBatchWizardServices clears the flag, so call it only when the showing really takes place.
bool TakeBatchWizardFirstShowing() {
  const bool First = !BatchWizardFirstShowingTaken;
  BatchWizardFirstShowingTaken = true;
  return First;
}
