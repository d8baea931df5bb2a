// The engine's windows opened for an owner, the default-tool chooser and the start-up refusal.
#include "core/Enginedialogs.h"

#include "core/Enginejobs.h"
#include "core/Errorreport.h"
#include "core/Mainwindowservices.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"

#include "platform/controls/Forms.h"
#include "platform/win/MessageBox.h"

#include <memory>

namespace {

// The three slots. A component, so that a registered window that is freed empties its slot by itself.
class TOwnerSlots : public TComponent {
public:
  TOwnerSlots() : TComponent(nullptr) {}
  // Replaces the slot's window and moves the free notification with it; a null Window just empties
  // the slot.
  void Set(EngineDialogOwnerSlot Slot, TWinControl* Window) {
    TWinControl*& S = Slots[static_cast<int>(Slot)];
    if (S == Window) {
      return;
    }
    // One window may sit in several slots but shares one notification link. If it fills both
    // MainWindow and BatchWizard and the latter is emptied, the link must stay, or freeing the
    // window would leave a dangling pointer in MainWindow.
    if (S && !Holds(S, Slot)) {
      S->RemoveFreeNotification(this);
    }
    S = Window;
    if (Window) {
      Window->FreeNotification(this);
    }
  }
  TWinControl* Get(EngineDialogOwnerSlot Slot) const { return Slots[static_cast<int>(Slot)]; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) {
      // Goes through all slots without stopping at a match, since the freed window may be in more
      // than one.
      for (TWinControl*& S : Slots) {
        if (S == AComponent) {
          S = nullptr;
        }
      }
    }
  }

private:
  // Whether another slot still holds the window (its notification link is then kept).
  bool Holds(TWinControl* Window, EngineDialogOwnerSlot Except) const {
    // The bound must match the slot array and the number of EngineDialogOwnerSlot values.
    for (int I = 0; I < 3; ++I) {
      if (I != static_cast<int>(Except) && Slots[I] == Window) {
        return true;
      }
    }
    return false;
  }
  TWinControl* Slots[3] = {nullptr, nullptr, nullptr};
};

// Lives to the end of the process (windows may unregister themselves while the forms are destroyed).
TOwnerSlots& Slots() {
  static TOwnerSlots* S = new TOwnerSlots();
  return *S;
}

int ConfigHandle() {
  volatileclass* Vol = EngineOwnerState();
  return Vol ? Vol->configHandle : -1;
}

// HandleAllocated is asked first because reading Handle would create the window's handle as a side
// effect.
HWND HandleOf(TWinControl* Window) { return Window && Window->HandleAllocated() ? Window->Handle() : 0; }

// Sets the run-time state's dialog parent for a scope.
class TDialogParentScope {
public:
  explicit TDialogParentScope(HWND Parent) {
    if (prg && prg->volatileState) {
      prg->volatileState->dialogParent = Parent;
    }
  }
  ~TDialogParentScope() {
    if (prg && prg->volatileState) {
      // Resets to 0 rather than to the earlier parent, so these scopes must not be nested.
      prg->volatileState->dialogParent = 0;
    }
  }
  TDialogParentScope(const TDialogParentScope&) = delete;
  TDialogParentScope& operator=(const TDialogParentScope&) = delete;
};

// FindWindow compares the whole title, so these texts must equal the real windows' class and
// captions, or the start-up check finds nothing.
const char* const OptionsWindowClass = "TValOptionsForm";
const char* const OptionsWindowCaption = "Validator Engine Options (Validator/Logging/Tools/Network)";
const char* const ConfigurationEditorCaption = "ZUB Quillon Pro Configuration Editor";

}  // namespace

void SetEngineDialogOwner(EngineDialogOwnerSlot Slot, TWinControl* Window) { Slots().Set(Slot, Window); }

TWinControl* GetEngineDialogOwner(EngineDialogOwnerSlot Slot) { return Slots().Get(Slot); }

HWND EngineDialogOwnerWindow(int Flags, bool AllowNone) {
  switch (Flags) {
    case DIALOG_OWNER_BATCH_WIZARD: return HandleOf(Slots().Get(EngineDialogOwnerSlot::BatchWizard));
    case DIALOG_OWNER_DRAG_DROP_WINDOW: return HandleOf(Slots().Get(EngineDialogOwnerSlot::DragDropWindow));
    case DIALOG_OWNER_NONE:
      if (AllowNone) {
        return 0;
      }
      [[fallthrough]];
    // Unknown flags end here too. DIALOG_OWNER_NONE arrives when AllowNone is false, so flags 4
    // give the main window for the configuration editor.
    default: return HandleOf(Slots().Get(EngineDialogOwnerSlot::MainWindow));
  }
}

int OpenConfigurationEditor(int Value, int Flags) {
  const HWND Owner = EngineDialogOwnerWindow(Flags, false);
  // While this scope lives, LetWindowsWork returns at once and RunBesideTheWindows runs its work
  // on the calling thread.
  const EngineLoopScope Open;
  const int R =
      ZUBCalls.ZUBOpenConfigurationEditor ? ZUBCalls.ZUBOpenConfigurationEditor(Owner, ConfigHandle(), Value) : -1;
  // An absent entry point counts as -1 and is reported like a failure of the engine itself.
  if (R < 0) {
    ReportEngineError(ENGINE_FAILED_CONFIGURATION_EDITOR);
  }
  return R;
}

int OpenValidatorOptions(int Value, int Flags) {
  const HWND Owner = EngineDialogOwnerWindow(Flags, true);
  if (!ZUBCalls.ZUBOpenValidatorOptions) {
    return 0;
  }
  const EngineLoopScope Open;
  return ZUBCalls.ZUBOpenValidatorOptions(Owner, ConfigHandle(), Value) == 1 ? 1 : 0;
}

int ShowDragDropToolDialog(int Flags) {
  std::unique_ptr<TForm> Dialog;
  {
    // The parent is set only while the form is created; the block ends before ShowModal, so the
    // state is already cleared when the dialog runs.
    TDialogParentScope Parent(EngineDialogOwnerWindow(Flags, false));
    try {
      Dialog.reset(MainWindowCommands().CreateDragDropToolForm());
    } catch (...) {
      // A failed creation becomes an empty pointer and thus DIALOG_NOT_MADE, which the caller can
      // tell from a modal result.
      Dialog.reset();
    }
  }
  if (!Dialog) {
    return DIALOG_NOT_MADE;
  }
  return Dialog->ShowModal();
}

int RefuseWhileEngineWindowsOpen() {
  HWND Open = FindWindow(OptionsWindowClass, OptionsWindowCaption);
  if (!Open) {
    // The editor is searched by caption alone, and only when no options window was found. With
    // both open, the options window is the one brought forward.
    Open = FindWindow(nullptr, ConfigurationEditorCaption);
  }
  if (!Open) {
    return 0;
  }
  MessageBox(0,
             "Before running ZUB Quillon Professional, both the options dialog box and Configuration Editor must be "
             "closed.",
             "Quillon: Close Window First", MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
  // Comes after the message is dismissed, so that the window to be closed ends up in front.
  SetForegroundWindow(Open);
  return STARTUP_ENGINE_WINDOW_OPEN;
}
