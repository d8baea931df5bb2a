// The suite's keyboard-driven control base.
#include "suitebase/Customcontrol.h"

#include "platform/win/VirtualKeys.h"
#include "suitebase/Containers.h"

namespace Dccommon {

Z_IMPLEMENT_CLASS(ZEZCustomControl, TCustomControl)

ZEZCustomControl::ZEZCustomControl(TComponent* AOwner)
    : TCustomControl(AOwner), FKeyList(std::make_unique<Dorazori::TKeyList>()) {}

ZEZCustomControl::~ZEZCustomControl() = default;

void ZEZCustomControl::AfterConstruction() {
  TCustomControl::AfterConstruction();
  if (FKeyMapping.empty()) {
    SetKeyMapping(Vivaridiriz::ResStr(SDefaultKeyMapping));
  }
}

void ZEZCustomControl::SetKeyMapping(const std::string& Value) {
  if (Value == FKeyMapping) {
    return;
  }
  FKeyMapping = Value;
  KeyboardInitProc = Dorazori::GetKeyboardInitProc(ClassType(), Value);
  UpdateKeyMapping();
}

void ZEZCustomControl::ClearKeys() { FKeyList->Clear(); }

void ZEZCustomControl::UpdateKeyMapping() {
  ClearKeys();
  ++FKeyMappingUpdates;
  if (KeyboardInitProc) {
    KeyboardInitProc(this);
  } else {
    InitDefaultKeyMapping();
  }
}

bool ZEZCustomControl::InsertChar(char) { return false; }

namespace {
// A modifier's own key-down comes before the key it modifies (and repeats while the modifier is held): it must
// not end a pending sequence, or Ctrl+K followed by Ctrl+B, or by a shifted letter, could never complete.
bool IsModifierKey(Word Key) {
  switch (Key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL: return true;
    default: return false;
  }
}
}  // namespace

void ZEZCustomControl::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  KeyHandled = false;
  if ((Key == VK_RETURN && !WantReturns) || (Key == VK_TAB && !WantTabs)) {
    if (!Shift.Contains(ssCtrl)) {
      return;  // left to the dialog keys
    }
    Shift = TShiftState{};  // Ctrl+Tab and Ctrl+Return are looked up as Tab and Return
  }
  if (Key == 0 || ComponentState().Contains(csDesigning)) {
    return;
  }
  if (Dorazori::TKeyData* Data = FKeyList->FindKeyData(Key, Shift, FKeyState)) {
    const Dorazori::TKeyboardMethod Action = Data->Action;  // the action may rebuild the key map
    const std::int8_t Next = Data->NextState;
    if (Action) {
      Action();
    }
    Key = 0;
    FKeyState = Next;
    KeyHandled = true;
  } else if (!IsModifierKey(Key)) {
    FKeyState = 0;
  }
}

void ZEZCustomControl::KeyUp(Word& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  KeyHandled = false;
}

void ZEZCustomControl::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  if (KeyHandled) {
    // The character belongs to a key the key map ran a command for (Ctrl+Alt+letter, a keypad operator).
    KeyHandled = false;
    Key = 0;
    return;
  }
  if (ComponentState().Contains(csDesigning) || FKeyState != 0) {
    return;
  }
  // The OEM code page is the ANSI one here: OemConvert leaves the character as it is.
  if (Key != 0 && InsertChar(Key)) {
    Key = 0;
  }
}

void ZEZCustomControl::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
  if (WantTabs) {
    Message.Result |= DLGC_WANTTAB;
  }
  if (!WantReturns) {
    Message.Result &= ~DLGC_WANTALLKEYS;
  }
}

bool ZEZCustomControl::KeyMapTakes(TMessage& Message) {
  Word Key = static_cast<Word>(Message.WParam);
  KeyDown(Key, Dorazori::KeysToShift());
  if (Key != 0) {
    return false;
  }
  Message.Result = 1;
  return true;
}

void ZEZCustomControl::CNKeyDown(TMessage& Message) {
  // A pending sequence reaches the key map before dialog navigation.
  if (FKeyState != 0 && KeyMapTakes(Message)) {
    return;
  }
  TCustomControl::Dispatch(Message);
}

void ZEZCustomControl::CNSysKeyDown(TMessage& Message) {
  // An Alt key reaches the key map before the menu accelerators.
  if (KeyMapTakes(Message)) {
    return;
  }
  TCustomControl::Dispatch(Message);
}

void ZEZCustomControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: WMGetDlgCode(Message); return;
    case CN_KEYDOWN: CNKeyDown(Message); return;
    case CN_SYSKEYDOWN: CNSysKeyDown(Message); return;
    default: TCustomControl::Dispatch(Message); return;
  }
}

}  // namespace Dccommon
