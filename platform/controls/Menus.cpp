// Menus: shortcut text, menu items and their platform menus, main and popup menus, the popup list window.
#include "platform/controls/Menus.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlTree.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImgList.h"
#include "platform/win/WinGdi.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>


// Keeps menus as trees of items and mirrors each tree into platform menus that are created when
// first asked for. Window messages and key presses are matched to an item by command number,
// submenu handle or shortcut, and end in the item's Click, which runs its own handler or its
// linked action. A changed item refills its parent's platform menu and then tells the owning menu.
// Popup menus share one message window and one list, while main menus are mapped to their forms.
// An idle pass over the live menus and the registered action clients refreshes action states. The
// shared registries are plain statics without locking, meant for the user-interface thread.
Z_IMPLEMENT_CLASS(EMenuError, Exception)
Z_IMPLEMENT_CLASS(TMenuActionLink, TActionLink)
Z_IMPLEMENT_CLASS_PUBLISHED(TMenuItem, TComponent, TMenuItem::Publish)
Z_IMPLEMENT_CLASS(TMenu, TComponent)
Z_IMPLEMENT_CLASS_PUBLISHED(TMainMenu, TMenu, TMainMenu::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TPopupMenu, TMenu, TPopupMenu::Publish)

// ---- Shortcuts --------------------------------------------------------------------------------------------------

namespace {

// Gives null for keys outside its tables, which sends ShortCutToText on to its other ranges. The
// second table covers nine consecutive codes from 0x20, so 0x25 picks entry 5, "Left".
const char* KeyName(Word Key) {
  static const char* const Names[] = {"BkSp", "Tab"};
  static const char* const Nav[] = {"Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down"};
  switch (Key) {
    case 0x08: case 0x09: return Names[Key - 0x08];
    case 0x0D: return "Enter";
    case 0x1B: return "Esc";
    case 0x2D: return "Ins";
    case 0x2E: return "Del";
    default: break;
  }
  if (Key >= 0x20 && Key <= 0x28) {
    return Nav[Key - 0x20];
  }
  return nullptr;
}

// Key names of the keyboard for keys outside the fixed table (as the platform's key name text gives them on a
// US keyboard).
const char* SpecialName(Word Key) {
  switch (Key) {
    case VK_OEM_1: return ";";
    case VK_OEM_PLUS: return "=";
    case VK_OEM_COMMA: return ",";
    case VK_OEM_MINUS: return "-";
    case VK_OEM_PERIOD: return ".";
    case VK_OEM_2: return "/";
    case VK_OEM_3: return "`";
    case VK_OEM_4: return "[";
    case VK_OEM_5: return "\\";
    case VK_OEM_6: return "]";
    case VK_OEM_7: return "'";
    case VK_MULTIPLY: return "Num *";
    case VK_ADD: return "Num +";
    case VK_SUBTRACT: return "Num -";
    case VK_DECIMAL: return "Num Del";
    case VK_DIVIDE: return "Num /";
    case VK_PAUSE: return "Pause";
    case VK_CAPITAL: return "Caps Lock";
    case VK_NUMLOCK: return "Num Lock";
    case VK_SCROLL: return "Scroll Lock";
    case VK_APPS: return "Application";
    default: return nullptr;
  }
}

// Compares without regard to case and shortens Text only on a match: "ctrl+s" with the front
// "Ctrl+" leaves "s".
bool TakeFront(std::string& Text, const char* Front) {
  const std::size_t N = std::strlen(Front);
  if (Text.size() >= N && SameText(Text.substr(0, N), Front)) {
    Text.erase(0, N);
    return true;
  }
  return false;
}

}  // namespace

// The key takes the low byte and the modifier flags lie above it, so 'S' with Ctrl is 0x53 |
// scCtrl. A key code above 0xFF would be read as modifiers and gives scNone instead.
TShortCut ShortCut(Word Key, TShiftState Shift) {
  if (Key & 0xFF00) {
    return scNone;
  }
  TShortCut Result = Key;
  if (Shift.Contains(ssShift)) Result |= scShift;
  if (Shift.Contains(ssCtrl)) Result |= scCtrl;
  if (Shift.Contains(ssAlt)) Result |= scAlt;
  return Result;
}

// The inverse of ShortCut: the low byte is the key, and Shift is emptied before the flags are
// read, so earlier contents do not survive.
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift) {
  Key = ShortCut & 0xFF;
  Shift = {};
  if (ShortCut & scShift) Shift.Include(ssShift);
  if (ShortCut & scCtrl) Shift.Include(ssCtrl);
  if (ShortCut & scAlt) Shift.Include(ssAlt);
}

// The modifiers come out in a fixed order, as in "Shift+Ctrl+S". A key without a name gives an
// empty text even when modifiers are set, so a lone "Ctrl+" is not produced.
std::string ShortCutToText(TShortCut ShortCut) {
  const Word Key = ShortCut & 0xFF;
  std::string Name;
  if (const char* N = KeyName(Key)) {
    Name = N;
  } else if (Key >= '0' && Key <= '9') {
    Name = std::string(1, static_cast<char>(Key));
  } else if (Key >= 'A' && Key <= 'Z') {
    Name = std::string(1, static_cast<char>(Key));
  } else if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD0 + 9) {
    // Number pad digits get the same names as the digit row, so the text alone does not tell the
    // two apart.
    Name = std::string(1, static_cast<char>('0' + Key - VK_NUMPAD0));
  } else if (Key >= VK_F1 && Key <= VK_F24) {
    Name = "F" + std::to_string(Key - VK_F1 + 1);
  } else if (const char* S = SpecialName(Key)) {
    Name = S;
  }
  if (Name.empty()) {
    return {};
  }
  std::string Result;
  if (ShortCut & scShift) Result += "Shift+";
  if (ShortCut & scCtrl) Result += "Ctrl+";
  if (ShortCut & scAlt) Result += "Alt+";
  return Result + Name;
}

// Takes modifiers off the front in whatever order they stand, with "^" as a short form of "Ctrl+",
// then looks for a key whose own text equals the rest. "Ctrl+Shift+S" and "^shift+s" give the same
// shortcut.
TShortCut TextToShortCut(std::string Text) {
  TShortCut Shift = 0;
  while (true) {
    if (TakeFront(Text, "Shift+")) {
      Shift |= scShift;
    } else if (TakeFront(Text, "^") || TakeFront(Text, "Ctrl+")) {
      Shift |= scCtrl;
    } else if (TakeFront(Text, "Alt+")) {
      Shift |= scAlt;
    } else {
      break;
    }
  }
  // Modifiers without a key are no shortcut.
  if (Text.empty()) {
    return scNone;
  }
  // The lowest matching code wins: "5" gives 0x35 of the digit row, not 0x65 of the number pad.
  // Codes without a name give an empty text, which cannot match because Text is not empty here.
  for (Word Key = 0x08; Key <= 0xFF; ++Key) {
    if (SameText(Text, ShortCutToText(Key))) {
      return static_cast<TShortCut>(Key | Shift);
    }
  }
  return scNone;
}

// "Save && E&xit" becomes "Save & Exit"; a single prefix at the very end is dropped.
std::string StripHotkey(const std::string& Text) {
  std::string Out;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == cHotkeyPrefix && I + 1 < Text.size()) {
      ++I;  // "&x" gives "x", "&&" gives "&"
    } else if (Text[I] == cHotkeyPrefix) {
      continue;
    }
    Out += Text[I];
  }
  return Out;
}

// Returns the marked character in upper case, or 0 when there is none. In "Save && E&xit" the
// doubled prefix is passed as a pair and the answer is 'X'. The loop ends one short because a
// prefix in last place marks nothing.
char GetHotkey(const std::string& Text) {
  for (std::size_t I = 0; I + 1 < Text.size(); ++I) {
    if (Text[I] == cHotkeyPrefix) {
      if (Text[I + 1] == cHotkeyPrefix) {
        ++I;
        continue;
      }
      return static_cast<char>(std::toupper(static_cast<unsigned char>(Text[I + 1])));
    }
  }
  return 0;
}

// "Open|Opens a file" gives "Open" here and "Opens a file" from GetLongHint. Without a bar both
// return the whole text.
std::string GetShortHint(const std::string& Hint) {
  auto Bar = Hint.find('|');
  return Bar == std::string::npos ? Hint : Hint.substr(0, Bar);
}

std::string GetLongHint(const std::string& Hint) {
  auto Bar = Hint.find('|');
  return Bar == std::string::npos ? Hint : Hint.substr(Bar + 1);
}

// ---- Commands ---------------------------------------------------------------------------------------------------

namespace {

std::vector<bool>& CommandPool() {
  static std::vector<bool> Pool(1, true);  // 0 is never given out: it means "no command"
  return Pool;
}

// Hands out the lowest released number before the pool grows: after 2 is released from 1, 2 and 3,
// the next item gets 2. Reuse keeps the numbers low, which matters because WM_COMMAND carries 16
// bits of them.
UINT UniqueCommand() {
  auto& Pool = CommandPool();
  for (std::size_t I = 1; I < Pool.size(); ++I) {
    if (!Pool[I]) {
      Pool[I] = true;
      return static_cast<UINT>(I);
    }
  }
  Pool.push_back(true);
  return static_cast<UINT>(Pool.size() - 1);
}

// Number 0 and numbers beyond the pool are ignored, so the reserved entry stays taken.
void ReleaseCommand(UINT Command) {
  auto& Pool = CommandPool();
  if (Command < Pool.size() && Command != 0) {
    Pool[Command] = false;
  }
}

// Holds pointers without owning them: the TPopupMenu constructor adds itself and BeforeDestruction
// takes itself out.
std::vector<TPopupMenu*>& PopupList() {
  static std::vector<TPopupMenu*> List;
  return List;
}

}  // namespace

// ---- TMenuActionLink --------------------------------------------------------------------------------------------

void TMenuActionLink::AssignClient(TObject* AClient) { FClient = dynamic_cast<TMenuItem*>(AClient); }

namespace {
// Null for an action that is not a TCustomAction. The link tests below dereference the result, so
// they depend on the inherited test coming first and answering false in that case.
TCustomAction* Custom(TBasicAction* A) { return dynamic_cast<TCustomAction*>(A); }
}  // namespace

// A property counts as linked as long as the item's value equals the action's. Once an item is
// given a caption of its own, later changes of the action's caption pass it by. The other tests
// follow the same rule.
bool TMenuActionLink::IsCaptionLinked() {
  return TActionLink::IsCaptionLinked() && FClient->Caption() == Custom(FAction)->Caption();
}
bool TMenuActionLink::IsCheckedLinked() {
  return TActionLink::IsCheckedLinked() && FClient->Checked() == Custom(FAction)->Checked();
}
bool TMenuActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && FClient->Enabled() == Custom(FAction)->Enabled();
}
bool TMenuActionLink::IsHelpContextLinked() {
  return TActionLink::IsHelpContextLinked() && FClient->HelpContext() == Custom(FAction)->HelpContext();
}
bool TMenuActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && FClient->Hint() == Custom(FAction)->Hint();
}
bool TMenuActionLink::IsGroupIndexLinked() {
  return TActionLink::IsGroupIndexLinked() && FClient->GroupIndex() == Custom(FAction)->GroupIndex();
}
bool TMenuActionLink::IsImageIndexLinked() {
  return TActionLink::IsImageIndexLinked() && FClient->ImageIndex() == Custom(FAction)->ImageIndex();
}
bool TMenuActionLink::IsShortCutLinked() {
  return TActionLink::IsShortCutLinked() && FClient->ShortCut() == Custom(FAction)->ShortCut();
}
bool TMenuActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && FClient->Visible() == Custom(FAction)->Visible();
}
// Event handlers held in function objects cannot be compared for equality, so a flag records
// whether the present handler came from the action.
bool TMenuActionLink::IsOnExecuteLinked() {
  return TActionLink::IsOnExecuteLinked() && FClient->FClickIsActionExecute;
}
// There is no linked test for this one: the value goes through for every TCustomAction.
void TMenuActionLink::SetAutoCheck(bool Value) {
  if (Custom(FAction)) FClient->SetAutoCheck(Value);
}
// The test compares with the caption the action holds right now, so the action has to tell its
// links before it stores the new value. Told afterwards, the two would differ and the item would
// keep the old text. The setters below that use a linked test share this need.
void TMenuActionLink::SetCaption(const std::string& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TMenuActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FClient->SetChecked(Value);
}
void TMenuActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TMenuActionLink::SetHelpContext(THelpContext Value) {
  if (IsHelpContextLinked()) FClient->SetHelpContext(Value);
}
void TMenuActionLink::SetHint(const std::string& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TMenuActionLink::SetImageIndex(TImageIndex Value) {
  if (IsImageIndexLinked()) FClient->SetImageIndex(Value);
}
void TMenuActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}
void TMenuActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}
void TMenuActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) {
    // The field is written directly because SetOnClick would mark the handler as the item's own.
    FClient->FOnClick = Value;
    FClient->FClickIsActionExecute = true;
  }
}

// ---- TMenuItem --------------------------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(UniqueCommand()) {}

TMenuItem::~TMenuItem() {
  ReleaseCommand(FCommand);
}

void TMenuItem::BeforeDestruction() {
  // Leaving the parent first refills the parent's platform menu without this item, before the
  // item's own submenu handle is destroyed below.
  if (FParent) {
    FParent->Remove(this);
  }
  // Subitems go with their parent (those their owner is already freeing are only let go).
  while (!FItems.empty()) {
    // A child being deleted removes itself from FItems through its own BeforeDestruction, and that
    // is what brings this loop to its end.
    TMenuItem* Child = FItems.back();
    if (Child->ComponentState().Contains(csDestroying)) {
      Remove(Child);
    } else {
      delete Child;
    }
  }
  FActionLink.reset();
  DestroyHandle();
  TComponent::BeforeDestruction();
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) {
    throw EMenuError("Menu index out of range");
  }
  return FItems[static_cast<std::size_t>(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// Null is ignored, and an item that still has a parent must be removed from it first. An Index
// equal to Count appends.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) {
    return;
  }
  if (Item->FParent) {
    throw EMenuError("Menu inserted twice");
  }
  if (Index < 0 || Index > Count()) {
    throw EMenuError("Menu index out of range");
  }
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  // Keeps at most one checked radio item per group among siblings when a checked one joins.
  if (Item->FChecked && Item->FRadioItem) {
    Item->TurnSiblingsOff();
  }
  // The first child turns a leaf into a submenu, so the parent's entry has to be made again with a
  // submenu handle; MenuChanged refills the parent and RebuildHandle refills this item's own menu.
  MenuChanged(Count() == 1);
  RebuildHandle();
}

// Lets the item go without freeing it; the caller or its owner still has to. Items does the range
// check and throws for a bad Index.
void TMenuItem::Delete(int Index) {
  TMenuItem* Item = Items(Index);
  FItems.erase(FItems.begin() + Index);
  Item->FParent = nullptr;
  if (FItems.empty() && FMenu == nullptr) {
    // A leaf again: its submenu goes, and the parent's entry is rebuilt without it.
    DestroyHandle();
    MenuChanged(true);
  } else {
    RebuildHandle();
    MenuChanged(false);
  }
}

void TMenuItem::Remove(TMenuItem* Item) {
  const int I = IndexOf(Item);
  if (I < 0) {
    throw EMenuError("Sub-menu is not in menu");
  }
  Delete(I);
}

// Unlike Delete, this frees the children. Each one takes itself out of FItems while it is
// destroyed, so the loop moves on.
void TMenuItem::Clear() {
  while (!FItems.empty()) {
    delete FItems.back();
  }
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

// Looks at direct children only and ignores case and hotkey marks, so "open" finds "&Open".
TMenuItem* TMenuItem::Find(const std::string& ACaption) const {
  const std::string Wanted = StripHotkey(ACaption);
  for (auto* I : FItems) {
    if (SameText(Wanted, StripHotkey(I->FCaption))) {
      return I;
    }
  }
  return nullptr;
}

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(int Value) {
  if (!FParent) {
    return;
  }
  TMenuItem* P = FParent;
  const int Cur = MenuIndex();
  // Value is the place the item has after the move. With A, B, C, D and A sent to 2, taking A out
  // leaves B, C, D, and inserting at 2 gives B, C, A, D. Values out of range go to the nearest
  // end.
  Value = std::clamp(Value, 0, P->Count() - 1);
  if (Value == Cur) {
    return;
  }
  P->FItems.erase(P->FItems.begin() + Cur);
  P->FItems.insert(P->FItems.begin() + Value, this);
  P->RebuildHandle();
  P->MenuChanged(true);
}

// FMenu is looked up on the topmost item, where the TMenu constructor sets it; a tree not attached
// to a menu gives null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* I = this;
  while (I->FParent) {
    I = I->FParent;
  }
  return I->FMenu;
}

HMENU TMenuItem::Handle() {
  if (!FHandle) {
    // Only the root of a main menu becomes a menu bar. The handle must be stored before
    // RebuildHandle, which does nothing without one; filling it asks each subitem that has
    // children for its handle, so the whole visible tree is built from here.
    FHandle = (FMenu && FMenu->IsMainMenu()) ? ::CreateMenu() : ::CreatePopupMenu();
    RebuildHandle();
  }
  return FHandle;
}

// DestroyMenu also destroys submenus still attached, so the entries are detached with RemoveMenu
// first.
void TMenuItem::DestroyHandle() {
  if (FHandle) {
    // Keep the subitems' own handles: they are destroyed with their items.
    while (GetMenuItemCount(FHandle) > 0) {
      RemoveMenu(FHandle, 0, MF_BYPOSITION);
    }
    DestroyMenu(FHandle);
    FHandle = 0;
  }
}

// Does nothing until the platform menu exists, so a menu can be put together cheaply beforehand.
// Hidden items get no entry, which means platform positions can differ from indexes in FItems.
void TMenuItem::RebuildHandle() {
  if (!FHandle) {
    return;
  }
  while (GetMenuItemCount(FHandle) > 0) {
    RemoveMenu(FHandle, 0, MF_BYPOSITION);
  }
  for (auto* I : FItems) {
    if (I->FVisible) {
      I->AppendTo(FHandle);
    }
  }
}

void TMenuItem::AppendTo(HMENU Menu) {
  MENUITEMINFO Info;
  Info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
  TMenu* ParentMenu = GetParentMenu();
  if (IsLine()) {
    Info.fType = MFT_SEPARATOR;
  } else {
    Info.fType = MFT_STRING;
    if (FRadioItem) Info.fType |= MFT_RADIOCHECK;
    if (ParentMenu && ParentMenu->OwnerDraw()) Info.fType |= MFT_OWNERDRAW;
  }
  if (FBreak == mbBreak) Info.fType |= MFT_MENUBREAK;
  if (FBreak == mbBarBreak) Info.fType |= MFT_MENUBARBREAK;
  if (FChecked) Info.fState |= MFS_CHECKED;
  if (!FEnabled) Info.fState |= MFS_GRAYED;
  if (FDefault) Info.fState |= MFS_DEFAULT;
  Info.wID = FCommand;
  // Asking for the handle creates and fills the submenu when needed; a leaf passes 0 and becomes a
  // plain command.
  Info.hSubMenu = FItems.empty() ? 0 : Handle();
  Info.dwItemData = reinterpret_cast<ULONG_PTR>(this);
  std::string Text = FCaption;
  // The shortcut follows a tab, as in "Open\tCtrl+O". Entries directly on a main menu's bar get
  // none: there the parent is the root, whose FMenu is set. Top entries of a popup menu do show
  // theirs.
  if (FShortCut != scNone && FParent && !(ParentMenu && ParentMenu->IsMainMenu() && FParent->FMenu)) {
    Text += "\t" + ShortCutToText(FShortCut);
  }
  // The text is passed by pointer, so the local string has to live until InsertMenuItem returns.
  Info.dwTypeData = Text.data();
  // Position -1, counted by position, appends the entry at the end.
  InsertMenuItem(Menu, static_cast<UINT>(-1), TRUE, &Info);
}

// The one way a changed property reaches the screen: the parent's platform menu is refilled whole,
// and then the owning menu hears of it. Rebuild is merely passed on to the menu. An item without a
// parent or menu changes silently.
void TMenuItem::MenuChanged(bool Rebuild) {
  if (FParent) {
    FParent->RebuildHandle();
  }
  if (TMenu* M = GetParentMenu()) {
    M->MenuChanged(this, Rebuild);
  }
}

// Searches depth first below this item and returns the first match; the item itself is not tested.
// A zero handle and scNone do not count as matches, as many items share them.
TMenuItem* TMenuItem::FindItem(UINT Value, TFindItemKind Kind) {
  for (auto* I : FItems) {
    const bool Match = (Kind == fkCommand && I->FCommand == Value) ||
                       (Kind == fkHandle && I->FHandle != 0 && I->FHandle == Value) ||
                       (Kind == fkShortCut && I->FShortCut != scNone && I->FShortCut == Value);
    if (Match) {
      return I;
    }
    if (TMenuItem* Found = I->FindItem(Value, Kind)) {
      return Found;
    }
  }
  return nullptr;
}

void TMenuItem::Click() {
  if (!FEnabled) {
    return;
  }
  // The check mark changes before the handler runs, so the handler sees the new state.
  if (FAutoCheck && !ComponentState().Contains(csDesigning)) {
    SetChecked(!FChecked);
  }
  // An action runs unless the item has been given a handler of its own; a handler copied from the
  // action does not count as one.
  const bool ViaAction = FActionLink && FActionLink->Action() &&
                         (!FOnClick || FClickIsActionExecute) && !ComponentState().Contains(csDesigning);
  if (ViaAction) {
    FActionLink->Execute(this);
  } else if (FOnClick) {
    FOnClick(this);
  }
}

void TMenuItem::InitiateAction() {
  if (FActionLink) {
    FActionLink->Update();
  }
}

void TMenuItem::SetCaption(const std::string& Value) {
  if (Value != FCaption) {
    FCaption = Value;
    MenuChanged(true);
  }
}

void TMenuItem::TurnSiblingsOff() {
  if (!FParent) {
    return;
  }
  // Walks a copy, because each SetChecked reaches the menu's OnChange, whose handler may alter the
  // list. Passing false does not call back into this method, so there is no endless recursion.
  for (auto* I : std::vector<TMenuItem*>(FParent->FItems)) {
    if (I != this && I->FRadioItem && I->FGroupIndex == FGroupIndex) {
      I->SetChecked(false);
    }
  }
}

void TMenuItem::SetChecked(bool Value) {
  if (Value == FChecked) {
    return;
  }
  // The new state is stored before the siblings are cleared, so a handler called during that
  // already sees this item checked.
  FChecked = Value;
  if (Value && FRadioItem) {
    TurnSiblingsOff();
  }
  MenuChanged(false);
}

void TMenuItem::SetRadioItem(bool Value) {
  if (Value == FRadioItem) {
    return;
  }
  FRadioItem = Value;
  if (FChecked && FRadioItem) {
    TurnSiblingsOff();
  }
  MenuChanged(false);
}

// Moving a checked radio item into another group unchecks the one that was checked there, as
// Insert and SetRadioItem do in their cases.
void TMenuItem::SetGroupIndex(Byte Value) {
  if (Value == FGroupIndex) {
    return;
  }
  FGroupIndex = Value;
  if (FChecked && FRadioItem) {
    TurnSiblingsOff();
  }
  MenuChanged(false);
}

void TMenuItem::SetEnabled(bool Value) {
  if (Value != FEnabled) {
    FEnabled = Value;
    MenuChanged(false);
  }
}

void TMenuItem::SetVisible(bool Value) {
  if (Value != FVisible) {
    FVisible = Value;
    MenuChanged(true);
  }
}

void TMenuItem::SetDefault(bool Value) {
  if (Value == FDefault) {
    return;
  }
  // One default item per submenu.
  if (Value && FParent) {
    for (auto* I : FParent->FItems) {
      if (I != this) {
        // The fields are cleared directly; the single MenuChanged below refills the parent's menu
        // and so updates the siblings' entries too.
        I->FDefault = false;
      }
    }
  }
  FDefault = Value;
  MenuChanged(false);
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (Value != FShortCut) {
    FShortCut = Value;
    MenuChanged(false);
  }
}

void TMenuItem::SetImageIndex(TImageIndex Value) {
  if (Value != FImageIndex) {
    FImageIndex = Value;
    MenuChanged(false);
  }
}

void TMenuItem::SetBreak(TMenuBreak Value) {
  if (Value != FBreak) {
    FBreak = Value;
    MenuChanged(true);
  }
}

// From here on the handler counts as the item's own: Click prefers it to the action, and later
// changes of the action's OnExecute do not replace it.
void TMenuItem::SetOnClick(const TNotifyEvent& Value) {
  FOnClick = Value;
  FClickIsActionExecute = false;
}

void TMenuItem::SetAction(TBasicAction* Value) {
  // Dropping the action leaves the values copied from it in place.
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) {
    FActionLink = std::make_unique<TMenuActionLink>(this);
  }
  FActionLink->SetAction(Value);
  FActionLink->OnChange = [this](TObject* Sender) { DoActionChange(Sender); };
  // While the action is still loading its values may be incomplete, so just the properties still
  // at their defaults are filled in; otherwise the action overwrites them all.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
  // Lets Notification drop the link when the action is freed before the item.
  Value->FreeNotification(this);
}

// With CheckDefaults on, a value the item already has wins: an item with the caption "Save" and no
// hint keeps its caption and takes the action's hint. With it off, everything is copied.
void TMenuItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  if (!A) {
    return;
  }
  if (!CheckDefaults || FCaption.empty()) SetCaption(A->Caption());
  if (!CheckDefaults || !FChecked) SetChecked(A->Checked());
  if (!CheckDefaults || FEnabled) SetEnabled(A->Enabled());
  if (!CheckDefaults || FHelpContext == 0) SetHelpContext(A->HelpContext());
  if (!CheckDefaults || FHint.empty()) SetHint(A->Hint());
  if (!CheckDefaults || FImageIndex == -1) SetImageIndex(A->ImageIndex());
  if (!CheckDefaults || FShortCut == scNone) SetShortCut(A->ShortCut());
  if (!CheckDefaults || FVisible) SetVisible(A->Visible());
  if (!CheckDefaults || !FAutoCheck) SetAutoCheck(A->AutoCheck());
  if (!CheckDefaults || !FOnClick) {
    // Written past SetOnClick, which would clear the flag that marks the handler as the action's.
    FOnClick = A->OnExecute();
    FClickIsActionExecute = true;
  }
}

void TMenuItem::DoActionChange(TObject* Sender) {
  if (Sender == Action()) {
    ActionChange(Sender, false);
  }
}

// A value that still equals the action's need not be saved, since Loaded takes it from the action
// again. The tests below work the same way for their properties.
bool TMenuItem::IsCaptionStored() const { return !FActionLink || !FActionLink->IsCaptionLinked(); }
bool TMenuItem::IsCheckedStored() const { return !FActionLink || !FActionLink->IsCheckedLinked(); }
bool TMenuItem::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TMenuItem::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TMenuItem::IsHelpContextStored() const { return !FActionLink || !FActionLink->IsHelpContextLinked(); }
bool TMenuItem::IsImageIndexStored() const { return !FActionLink || !FActionLink->IsImageIndexLinked(); }
bool TMenuItem::IsShortCutStored() const { return !FActionLink || !FActionLink->IsShortCutLinked(); }
bool TMenuItem::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }
bool TMenuItem::IsOnClickStored() const { return !FActionLink || !FActionLink->IsOnExecuteLinked(); }

// Items on the top level name the menu as their parent, because the root item above them is the
// menu's own and not part of a layout. SetParentComponent translates the other way, from a menu to
// its root.
TComponent* TMenuItem::GetParentComponent() {
  if (FParent && FParent->FMenu) {
    return FParent->FMenu;
  }
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  TMenuItem* Target = nullptr;
  if (auto* M = dynamic_cast<TMenu*>(Value)) {
    Target = M->Items();
  } else {
    Target = dynamic_cast<TMenuItem*>(Value);
  }
  // An unchanged parent leaves the item at its present index; otherwise it is removed from the old
  // one first, since Insert refuses an item that has a parent.
  if (Target == FParent) {
    return;
  }
  if (FParent) {
    FParent->Remove(this);
  }
  if (Target) {
    Target->Add(this);
  }
}

void TMenuItem::GetChildren(TGetChildProc Proc, TComponent* Root) {
  (void)Root;
  // Iterates over a copy, so Proc may move or remove items.
  for (auto* I : std::vector<TMenuItem*>(FItems)) {
    Proc(I);
  }
}

void TMenuItem::SetChildOrder(TComponent* Child, Integer Order) {
  if (auto* I = dynamic_cast<TMenuItem*>(Child); I && I->FParent == this) {
    I->SetMenuIndex(Order);
  }
}

void TMenuItem::ReadState(TReader* Reader) {
  // A parent set earlier is kept.
  if (Reader->Parent() && !FParent) {
    SetParentComponent(Reader->Parent());
  }
  TComponent::ReadState(Reader);
}

void TMenuItem::Loaded() {
  TComponent::Loaded();
  if (TBasicAction* A = Action()) {
    // The defaults check is on, so values read from the layout win over the action's.
    ActionChange(A, true);
  }
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The link must not outlive its action, since Click and the linked tests go through it.
  if (Operation == opRemove && FActionLink && AComponent == FActionLink->Action()) {
    FActionLink.reset();
  }
}

// Width and Height arrive holding the standard size, which stays in force when there is no
// handler.
void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height) {
  if (OnMeasureItem) {
    OnMeasureItem(this, ACanvas, Width, Height);
  }
}

void TMenuItem::DrawItem(TCanvas* ACanvas, TRect ARect, bool Selected) {
  if (OnDrawItem) {
    OnDrawItem(this, ACanvas, ARect, Selected);
  }
}

void TMenuItem::Publish(TMetaClass& Meta) {
  TPublisher<TMenuItem> P(Meta);
  P.Property("Action", &TMenuItem::Action, &TMenuItem::SetAction);
  P.Property("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(false);
  P.Property("AutoHotkeys", &TMenuItem::AutoHotkeys, &TMenuItem::SetAutoHotkeys).Default(maParent);
  P.Property("Break", &TMenuItem::Break, &TMenuItem::SetBreak).Default(mbNone);
  P.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption).Stored(&TMenuItem::IsCaptionStored);
  P.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false)
      .Stored(&TMenuItem::IsCheckedStored);
  P.Property("Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false);
  P.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true)
      .Stored(&TMenuItem::IsEnabledStored);
  P.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
  P.Property("HelpContext", &TMenuItem::HelpContext, &TMenuItem::SetHelpContext).Default(0)
      .Stored(&TMenuItem::IsHelpContextStored);
  P.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint).Stored(&TMenuItem::IsHintStored);
  P.Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1)
      .Stored(&TMenuItem::IsImageIndexStored);
  P.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
  P.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0)
      .Stored(&TMenuItem::IsShortCutStored);
  P.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true)
      .Stored(&TMenuItem::IsVisibleStored);
  P.Property("OnClick", &TMenuItem::OnClick, &TMenuItem::SetOnClick).Stored(&TMenuItem::IsOnClickStored);
  P.Property("OnDrawItem", &TMenuItem::OnDrawItem, &TMenuItem::OnDrawItem);
  P.Property("OnMeasureItem", &TMenuItem::OnMeasureItem, &TMenuItem::OnMeasureItem);
}

// ---- TMenu ------------------------------------------------------------------------------------------------------

namespace {
// Every menu alive, in the order they were made: the idle refresh of menu items looks for a form's menus here
// rather than among all the form's components.
std::vector<TMenu*>& LiveMenus() {
  static std::vector<TMenu*> Menus;
  return Menus;
}

// Runs from both BeforeDestruction and the destructor, so a menu that is already gone from the
// list is accepted.
void ForgetMenu(TMenu* Menu) {
  auto& Menus = LiveMenus();
  if (auto It = std::find(Menus.begin(), Menus.end(), Menu); It != Menus.end()) {
    Menus.erase(It);
  }
}
}  // namespace

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner) {
  // The root item is not an entry itself: it holds the top level and is the link from the tree to
  // this menu. Setting its FMenu is what lets GetParentMenu and Handle recognise it.
  FItems = new TMenuItem(this);
  FItems->FMenu = this;
  LiveMenus().push_back(this);
}

TMenu::~TMenu() { ForgetMenu(this); }

// The menu leaves the live list first, so the idle pass cannot pick it up half destroyed. FItems
// is cleared at the end, after which searches find nothing instead of touching the freed root.
void TMenu::BeforeDestruction() {
  ForgetMenu(this);
  // The root goes first, with every item still in the menu.
  if (FItems && !FItems->ComponentState().Contains(csDestroying)) {
    delete FItems;
  }
  FItems = nullptr;
  TComponent::BeforeDestruction();
}

// The result tells whether the number belongs to this menu, which lets a caller try several menus
// in turn.
bool TMenu::DispatchCommand(Word ACommand) {
  if (TMenuItem* I = FindItem(ACommand, fkCommand)) {
    I->Click();
    return true;
  }
  return false;
}

// Called when a submenu is about to open: clicking its item gives the OnClick handler the chance
// to fill or update it. The root has nothing to click but still answers true, so the search ends
// there.
bool TMenu::DispatchPopup(HMENU AMenu) {
  if (FItems && FItems->FHandle == AMenu && AMenu != 0) {
    return true;
  }
  if (TMenuItem* I = FindItem(static_cast<UINT>(AMenu), fkHandle)) {
    I->Click();
    return true;
  }
  return false;
}

TMenuItem* TMenu::FindItem(UINT Value, TFindItemKind Kind) { return FItems ? FItems->FindItem(Value, Kind) : nullptr; }

// Needs an attached window, and asks first whether the key is bound to anything, which spares the
// tree search for ordinary typing.
bool TMenu::IsShortCut(TWMKey& Message) {
  if (!FWindowHandle || !FItems) {
    return false;
  }
  const TShortCut Key = ::ShortCut(Message.CharCode, KeyDataToShiftState(Message.KeyData));
  if (!IsShortCutBound(Key)) {
    return false;
  }
  // The parents are clicked first (their OnClick may rebuild the submenu); when the shortcut then belongs to
  // another item, the search starts again.
  for (int Attempt = 0; Attempt < 8; ++Attempt) {
    // Searched again on each attempt, because a handler may have replaced the items. The limit of
    // eight ends the matter when handlers keep rebuilding the menu.
    TMenuItem* Item = FindItem(Key, fkShortCut);
    if (!Item) {
      return false;
    }
    std::vector<TMenuItem*> Chain;
    // Collects the item and its ancestors below the root. For File, Export, Picture the reversed
    // chain clicks File, then Export, and finally Picture, as opening the menus by mouse would.
    for (TMenuItem* I = Item; I && I != FItems; I = I->FParent) {
      Chain.push_back(I);
    }
    std::reverse(Chain.begin(), Chain.end());
    bool Moved = false;
    try {
      for (TMenuItem* I : Chain) {
        // Refreshing the action comes before the Enabled test, which would otherwise judge by a
        // state left from the last idle pass.
        I->InitiateAction();
        // A disabled item or ancestor leaves the key unused, so the caller can offer it elsewhere.
        if (!I->Enabled()) {
          return false;
        }
        if (I != Item) {
          I->Click();
          // After a parent's handler the pointers in Chain may be stale, so they are used further
          // only if the search still gives the same item.
          if (FindItem(Key, fkShortCut) != Item) {
            Moved = true;
            break;
          }
        }
      }
      if (!Moved) {
        Item->Click();
        return true;
      }
    } catch (const std::exception& E) {
      // The error is reported here and the key counts as handled, since a handler has already run.
      Application->HandleException(this, &E);
      return true;
    }
  }
  return false;
}

void TMenu::SetImages(TCustomImageList* Value) {
  if (Value == FImages) {
    return;
  }
  ReplaceFreeNotified(FImages, Value);
  MenuChanged(nullptr, false);
}

void TMenu::SetOwnerDraw(bool Value) {
  if (Value != FOwnerDraw) {
    FOwnerDraw = Value;
    if (FItems) {
      // Every entry changes its type: rebuild each allocated submenu.
      std::function<void(TMenuItem*)> Rebuild = [&](TMenuItem* I) {
        // Submenus without a handle are passed over by RebuildHandle itself, but their children
        // are still visited, as those may have one.
        I->RebuildHandle();
        for (auto* C : I->FItems) {
          Rebuild(C);
        }
      };
      Rebuild(FItems);
    }
    MenuChanged(nullptr, true);
  }
}

void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root) {
  if (FItems) {
    for (auto* I : std::vector<TMenuItem*>(FItems->FItems)) {
      // Items owned by something other than Root are left out. The copy lets Proc change the list.
      if (I->Owner() == Root) {
        Proc(I);
      }
    }
  }
}

void TMenu::SetChildOrder(TComponent* Child, Integer Order) {
  if (FItems) {
    FItems->SetChildOrder(Child, Order);
  }
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Clears the pointer when the image list is freed first, so the menu does not keep a dangling
  // one.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
  }
}

void TMenu::MenuChanged(TMenuItem* Source, bool Rebuild) {
  // A visible menu bar does not repaint itself when its entries change, so it is asked to here.
  if (IsMainMenu() && FWindowHandle) {
    DrawMenuBar(FWindowHandle);
  }
  // Handlers are not called while the menu is being loaded or destroyed, when its tree is
  // incomplete.
  if (OnChange && !ComponentState().Contains(csDestroying) && !ComponentState().Contains(csLoading)) {
    OnChange(this, Source, Rebuild);
  }
}

void TMainMenu::Publish(TMetaClass& Meta) {
  TPublisher<TMainMenu> P(Meta);
  P.Property("AutoHotkeys", &TMainMenu::AutoHotkeys, &TMainMenu::AutoHotkeys).Default(maAutomatic);
  P.Property("AutoLineReduction", &TMainMenu::AutoLineReduction, &TMainMenu::AutoLineReduction).Default(true);
  P.Property("Images", &TMainMenu::Images, &TMainMenu::SetImages);
  P.Property("OwnerDraw", &TMainMenu::OwnerDraw, &TMainMenu::SetOwnerDraw).Default(false);
  P.Property("OnChange", &TMainMenu::OnChange, &TMainMenu::OnChange);
}

// ---- The popup list ---------------------------------------------------------------------------------------------

namespace {

void SetApplicationHint(const std::string& Hint) {
  TApplication* App = Application;
  // OnHint is raised on a real change only, so moving between entries with the same hint stays
  // quiet.
  if (App->Hint != Hint) {
    App->Hint = Hint;
    if (App->OnHint) {
      App->OnHint(App);
    }
  }
}

// Command numbers come from one pool for all items, so at most one living item matches, whichever
// popup menu holds it.
TMenuItem* FindInPopups(UINT Value, TFindItemKind Kind) {
  for (auto* M : std::vector<TPopupMenu*>(PopupList())) {
    if (TMenuItem* I = M->FindItem(Value, Kind)) {
      return I;
    }
  }
  return nullptr;
}

// Measures or draws an owner-drawn menu item on a canvas over the given device context.
void OwnerDraw(TMessage& Message) {
  if (Message.Msg == WM_MEASUREITEM) {
    auto* M = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
    if (!M || M->CtlType != ODT_MENU) {
      return;
    }
    if (TMenuItem* I = FindInPopups(M->itemID, fkCommand)) {
      // WM_MEASUREITEM brings no device context, so a memory one is made for measuring the text.
      // It is taken off the canvas again before it is deleted.
      HDC DC = CreateCompatibleDC(0);
      TCanvas Canvas;
      Canvas.SetHandle(DC);
      // Room for the check mark column on both sides of the text, as the platform leaves it.
      int W = Canvas.TextWidth(StripHotkey(I->Caption())) + 2 * GetSystemMetrics(SM_CXSMICON);
      int H = GetSystemMetrics(SM_CYMENU);
      I->MeasureItem(&Canvas, W, H);
      Canvas.SetHandle(0);
      DeleteDC(DC);
      // A handler may set negative sizes, which would turn into huge values in the unsigned
      // fields.
      M->itemWidth = static_cast<UINT>(std::max(W, 0));
      M->itemHeight = static_cast<UINT>(std::max(H, 0));
      Message.Result = 1;
    }
    return;
  }
  auto* D = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  if (!D || D->CtlType != ODT_MENU) {
    return;
  }
  if (TMenuItem* I = FindInPopups(D->itemID, fkCommand)) {
    TCanvas Canvas;
    // The context belongs to the sender of the message; it is only lent to the canvas and detached
    // again after drawing.
    Canvas.SetHandle(D->hDC);
    I->DrawItem(&Canvas, D->rcItem, (D->itemState & ODS_SELECTED) != 0);
    Canvas.SetHandle(0);
    Message.Result = 1;
  }
}

void PopupListWndProc(TMessage& Message) {
  // Exceptions from handlers are caught here so they do not run through the platform code that
  // called the window procedure.
  try {
    switch (Message.Msg) {
      case WM_COMMAND:
        // A copy is walked because a click may create or free popup menus. A menu that answers
        // false has run no handler, so the rest of the copy is still valid, and after true the
        // loop is left at once.
        for (auto* M : std::vector<TPopupMenu*>(PopupList())) {
          if (M->DispatchCommand(LOWORD(Message.WParam))) {
            return;
          }
        }
        break;
      case WM_INITMENUPOPUP:
        for (auto* M : std::vector<TPopupMenu*>(PopupList())) {
          if (M->DispatchPopup(static_cast<HMENU>(Message.WParam))) {
            return;
          }
        }
        break;
      case WM_MENUSELECT: {
        const WORD Flags = HIWORD(Message.WParam);
        const WORD Id = LOWORD(Message.WParam);
        const HMENU Menu = static_cast<HMENU>(Message.LParam);
        TMenuItem* Item = nullptr;
        // Flags of 0xFFFF with no menu mean that the menu has closed; Item stays null and the hint
        // is cleared.
        if (Flags != 0xFFFF || Menu != 0) {
          // For an entry that opens a submenu Id is its position, so the submenu's handle is
          // looked up; for other entries Id is the command number.
          Item = (Flags & MF_POPUP) ? FindInPopups(static_cast<UINT>(GetSubMenu(Menu, Id)), fkHandle)
                                    : FindInPopups(Id, fkCommand);
        }
        SetApplicationHint(Item ? GetLongHint(Item->Hint()) : std::string());
        return;
      }
      case WM_MEASUREITEM:
      case WM_DRAWITEM:
        OwnerDraw(Message);
        return;
      default:
        break;
    }
  } catch (const std::exception& E) {
    Application->HandleException(nullptr, &E);
    return;
  }
  Message.Result = DefWindowProc(PopupListWindow(), Message.Msg, Message.WParam, Message.LParam);
}

}  // namespace

HWND PopupListWindow() {
  // Created on the first call and shared by all popup menus from then on.
  static HWND Wnd = AllocateHWnd(&PopupListWndProc);
  return Wnd;
}

// ---- TPopupMenu -------------------------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {
  PopupList().push_back(this);
  FWindowHandle = PopupListWindow();
}

void TPopupMenu::BeforeDestruction() {
  // Out of the list first, so messages of the shared window no longer reach a menu that is being
  // destroyed.
  std::erase(PopupList(), this);
  SetPopupComponent(nullptr);
  TMenu::BeforeDestruction();
}

void TPopupMenu::DoPopup(TObject* Sender) {
  if (OnPopup) {
    OnPopup(Sender);
  }
}

void TPopupMenu::Popup(int X, int Y) {
  FPopupPoint = Point(X, Y);
  // The handler runs before the flags are worked out and the platform menu is asked for, so it may
  // still change the items, the alignment or the button.
  DoPopup(this);
  UINT Flags = TrackButton == tbRightButton ? TPM_RIGHTBUTTON : TPM_LEFTBUTTON;
  Flags |= Alignment == paRight ? TPM_RIGHTALIGN : Alignment == paCenter ? TPM_CENTERALIGN : TPM_LEFTALIGN;
  // The chosen command is not returned here; it arrives as WM_COMMAND at the shared window, whose
  // procedure finds the item and clicks it.
  TrackPopupMenu(FItems->Handle(), Flags, X, Y, 0, FWindowHandle, nullptr);
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (Value == FPopupComponent) {
    return;
  }
  ReplaceFreeNotified(FPopupComponent, Value);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  // The control the menu was last opened for may be freed before the menu.
  if (Operation == opRemove && AComponent == FPopupComponent) {
    FPopupComponent = nullptr;
  }
}

void TPopupMenu::Publish(TMetaClass& Meta) {
  TPublisher<TPopupMenu> P(Meta);
  P.Property("Alignment", &TPopupMenu::Alignment, &TPopupMenu::Alignment).Default(paLeft);
  P.Property("AutoHotkeys", &TPopupMenu::AutoHotkeys, &TPopupMenu::AutoHotkeys).Default(maAutomatic);
  P.Property("AutoLineReduction", &TPopupMenu::AutoLineReduction, &TPopupMenu::AutoLineReduction).Default(true);
  P.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::AutoPopup).Default(true);
  P.Property("HelpContext", &TPopupMenu::HelpContext, &TPopupMenu::HelpContext).Default(0);
  P.Property("Images", &TPopupMenu::Images, &TPopupMenu::SetImages);
  P.Property("OwnerDraw", &TPopupMenu::OwnerDraw, &TPopupMenu::SetOwnerDraw).Default(false);
  P.Property("TrackButton", &TPopupMenu::TrackButton, &TPopupMenu::TrackButton).Default(tbRightButton);
  P.Property("OnChange", &TPopupMenu::OnChange, &TPopupMenu::OnChange);
  P.Property("OnPopup", &TPopupMenu::OnPopup, &TPopupMenu::OnPopup);
}

// A control's context menu (WM_CONTEXTMENU): the menu pops up when it pops up automatically, with the control
// as its PopupComponent.
namespace {
// Answers false when the menu is not meant to open by itself. The control is stored before Popup
// so that the OnPopup handler can read it.
bool PopupForControl(TPopupMenu* Menu, TControl* Control, TPoint ScreenPos) {
  if (!Menu->AutoPopup) {
    return false;
  }
  Menu->SetPopupComponent(Control);
  Menu->Popup(ScreenPos.X, ScreenPos.Y);
  return true;
}

// The constructor of the static object below registers the handler while the program starts, so no
// one has to call an initialising routine.
struct TInstallPopupHandler {
  TInstallPopupHandler() { SetPopupMenuHandler(&PopupForControl); }
} InstallPopupHandler;
}  // namespace

// ---- Forms and their menus --------------------------------------------------------------------------------------

namespace {
// Neither forms nor menus are owned by this map; an entry stays until SetFormMenu is called with a
// null menu.
std::map<TCustomForm*, TMainMenu*>& FormMenus() {
  static std::map<TCustomForm*, TMainMenu*> M;
  return M;
}
}  // namespace

void SetFormMenu(TCustomForm* Form, TMainMenu* Menu) {
  if (!Form) {
    return;
  }
  if (Menu) {
    FormMenus()[Form] = Menu;
    // IsShortCut and the redrawing of the bar both do nothing until the menu knows its window.
    Menu->SetWindowHandle(Form->Handle());
    SetMenu(Form->Handle(), Menu->Handle());
  } else {
    if (auto It = FormMenus().find(Form); It != FormMenus().end()) {
      It->second->SetWindowHandle(0);
      FormMenus().erase(It);
    }
    // Asking for Handle may create a window, which would be pointless just to take a menu off it.
    if (Form->HandleAllocated()) {
      SetMenu(Form->Handle(), 0);
    }
  }
}

TMainMenu* FormMenu(TCustomForm* Form) {
  // find is used rather than the index operator, which would add an empty entry for every form
  // asked about.
  auto It = FormMenus().find(Form);
  return It == FormMenus().end() ? nullptr : It->second;
}

bool FormIsShortCut(TCustomForm* Form, TWMKey& Message) {
  // Most keys are no shortcut of anything: answered without looking at the form.
  if (!Form || !IsShortCutBound(::ShortCut(Message.CharCode, KeyDataToShiftState(Message.KeyData)))) {
    return false;
  }
  // The main menu is asked first, so its items win over actions in the form's lists that share the
  // shortcut.
  if (TMainMenu* M = FormMenu(Form); M && M->WindowHandle() && M->IsShortCut(Message)) {
    return true;
  }
  // A form owns thousands of components and this runs for every key: the class is told by the meta class, which
  // costs a few pointer steps, where a cast across the program's libraries compares type names.
  const TClass ListClass = TCustomActionList::StaticClass();
  for (int I = 0; I < Form->ComponentCount(); ++I) {
    TComponent* C = Form->Components(I);
    if (C->ClassType()->InheritsFrom(ListClass) && static_cast<TCustomActionList*>(C)->IsShortCut(Message)) {
      return true;
    }
  }
  return false;
}

namespace {
// Every item under Root, depth first, refreshes its action's state.
void InitiateItemActions(TMenuItem* Root) {
  // Count is read anew on each turn because refreshing an action may add or remove items.
  for (int K = 0; K < Root->Count(); ++K) {
    TMenuItem* C = Root->Items(K);
    C->InitiateAction();
    if (C->Count() > 0) {
      InitiateItemActions(C);
    }
  }
}
}  // namespace

namespace {
std::vector<std::pair<TClass, TActionClientUpdate>>& ActionClientUpdates() {
  static std::vector<std::pair<TClass, TActionClientUpdate>> Updates;
  return Updates;
}

// The routine registered for the control's class or its nearest registered ancestor; null when none.
TActionClientUpdate ActionClientUpdateFor(TControl* Control) {
  TActionClientUpdate Found = nullptr;
  TClass FoundClass = nullptr;
  for (const auto& [Class, Update] : ActionClientUpdates()) {
    // A later entry replaces the one found only if its class is more derived. With entries for a
    // class and its subclass, a control of the subclass gets the subclass's routine in whichever
    // order they were registered.
    if (Control->ClassType()->InheritsFrom(Class) && (FoundClass == nullptr || Class->InheritsFrom(FoundClass))) {
      Found = Update;
      FoundClass = Class;
    }
  }
  return Found;
}

// The controls under Container, depth first, whose class has an update registered: the walk visits every control
// of a form (thousands), the list a few.
void CollectActionClients(TWinControl* Container, std::vector<TControl*>& Out) {
  const TClass WinControlClass = TWinControl::StaticClass();
  for (int I = 0; I < Container->ControlCount(); ++I) {
    TControl* C = Container->Controls(I);
    if (ActionClientUpdateFor(C) != nullptr) {
      Out.push_back(C);
    }
    // A control that is a client itself may still contain others, so the descent does not depend
    // on the test above.
    if (C->ClassType()->InheritsFrom(WinControlClass)) {
      auto* W = static_cast<TWinControl*>(C);
      if (W->ControlCount() > 0) {
        CollectActionClients(W, Out);
      }
    }
  }
}

// Each form's action clients, made again once any parent's list of controls has changed since.
struct TActionClients {
  std::uint64_t Generation = 0;
  std::vector<TControl*> Clients;
};
std::map<TCustomForm*, TActionClients>& ActionClientsOfForms() {
  static std::map<TCustomForm*, TActionClients> Forms;
  return Forms;
}

const std::vector<TControl*>& ActionClientsOf(TCustomForm* Form) {
  auto& Forms = ActionClientsOfForms();
  const std::uint64_t Now = ControlTree::Generation();
  // Looking at one entry is enough: the whole map is emptied when the generation moves on, so all
  // entries in it carry the same one.
  if (!Forms.empty() && Forms.begin()->second.Generation != Now) {
    Forms.clear();  // every list is stale, and some of their forms may be gone
  }
  auto [It, Made] = Forms.try_emplace(Form);
  if (Made) {
    It->second.Generation = Now;
    CollectActionClients(Form, It->second.Clients);
  }
  return It->second.Clients;
}

// A client is updated while it is visible and every container from its form down to it is showing.
bool ClientShowing(TCustomForm* Form, TControl* C) {
  if (!C->ControlStyle.Contains(csActionClient) || !C->Visible()) {
    return false;
  }
  // Climbs from the control to the form and fails at the first parent that is not showing. A
  // control whose chain ends without meeting Form is not counted either.
  for (TWinControl* P = C->Parent(); P != nullptr; P = P->Parent()) {
    if (!P->Showing()) {
      return false;
    }
    if (P == Form) {
      return true;
    }
  }
  return false;
}

// Every visible action client among the controls under a showing form, depth first. An update may add or remove
// controls: the list is then made again and the clients not yet updated in this pass follow.
void InitiateClientActions(TCustomForm* Form) {
  if (!Form->Showing()) {
    return;
  }
  // Guarantees that each client is updated at most once in a pass, even when the list has to be
  // made again several times.
  std::vector<TControl*> Done;
  for (bool Again = true; Again;) {
    Again = false;
    const std::uint64_t Generation = ControlTree::Generation();
    // A copy, because an update may lead to the cached lists being emptied while this loop still
    // runs.
    const std::vector<TControl*> Clients = ActionClientsOf(Form);
    for (TControl* C : Clients) {
      if (std::find(Done.begin(), Done.end(), C) != Done.end()) {
        continue;
      }
      // Marked before the update and also when hidden, so a new round does not come back to it.
      Done.push_back(C);
      if (ClientShowing(Form, C)) {
        if (TActionClientUpdate Update = ActionClientUpdateFor(C)) {
          Update(C);
        }
      }
      // After a change the remaining pointers may belong to freed controls, so the loop stops
      // using them at once. Done is merely compared by address and not followed.
      if (ControlTree::Generation() != Generation) {
        Again = true;
        break;
      }
    }
  }
}
}  // namespace

void RegisterActionClientUpdate(TClass Class, TActionClientUpdate Update) {
  ControlTree::Changed();  // the forms' lists of clients are made again with it
  for (auto& Entry : ActionClientUpdates()) {
    // Registering the same class again replaces its routine instead of adding a second entry.
    if (Entry.first == Class) {
      Entry.second = Update;
      return;
    }
  }
  ActionClientUpdates().emplace_back(Class, Update);
}

void UpdateFormActions() {
  // Without a client linked to an action there is nothing to update: the walk of every menu item and toolbar item
  // would find no action (this runs whenever the program goes idle, after every key).
  if (TBasicAction::LinkedClients() == 0) {
    return;
  }
  // The forms' order is taken once for the pass; an update may free a form, so each is looked for again before use.
  for (TCustomForm* Form : Screen->FormsInZOrder()) {
    if (!Screen->HasForm(Form)) {
      continue;
    }
    // Hidden forms and forms disabled by a modal dialog are passed over, since the user cannot
    // reach their commands.
    if (!Form->HandleAllocated() || !IsWindowVisible(Form->Handle()) || !IsWindowEnabled(Form->Handle())) {
      continue;
    }
    // The form's menus, from the few menus alive rather than the form's thousands of components: this runs
    // whenever the program goes idle, after every key. (An item's update may make or free menus: each is looked
    // for again before it is used.)
    const std::vector<TMenu*> Menus = LiveMenus();
    for (TMenu* M : Menus) {
      if (std::find(LiveMenus().begin(), LiveMenus().end(), M) != LiveMenus().end() && M->Owner() == Form &&
          M->Items() != nullptr) {
        InitiateItemActions(M->Items());
      }
    }
    // Refreshing the menu items may have freed the form, so it is looked for once more before its
    // controls are touched.
    if (!ActionClientUpdates().empty() && Screen->HasForm(Form)) {
      InitiateClientActions(Form);
    }
  }
}

// ---- Building menus in code -------------------------------------------------------------------------------------

TMenuItem* NewItem(const std::string& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                   TNotifyEvent AOnClick, THelpContext HelpContext, const std::string& AName) {
  // Made without an owner: until it is added to a menu the caller must free it, and after that it
  // is destroyed with its parent item.
  auto* Item = new TMenuItem(nullptr);
  Item->SetName(AName);
  Item->SetCaption(ACaption);
  Item->SetShortCut(AShortCut);
  Item->SetChecked(AChecked);
  Item->SetEnabled(AEnabled);
  Item->SetOnClick(std::move(AOnClick));
  Item->SetHelpContext(HelpContext);
  return Item;
}

TMenuItem* NewLine() {
  auto* Item = new TMenuItem(nullptr);
  Item->SetCaption(cLineCaption);
  return Item;
}

// The given items must not have a parent yet, since Add throws for those that do. The new item
// then frees them when it is destroyed.
TMenuItem* NewSubMenu(const std::string& ACaption, THelpContext HelpContext, const std::string& AName,
                      const std::vector<TMenuItem*>& Items, bool AEnabled) {
  auto* Item = NewItem(ACaption, scNone, false, AEnabled, nullptr, HelpContext, AName);
  for (auto* I : Items) {
    Item->Add(I);
  }
  return Item;
}

TPopupMenu* NewPopupMenu(TComponent* Owner, const std::string& AName, TPopupAlignment Alignment, bool AutoPopup,
                         const std::vector<TMenuItem*>& Items) {
  auto* Menu = new TPopupMenu(Owner);
  Menu->AfterConstruction();
  Menu->SetName(AName);
  Menu->Alignment = Alignment;
  Menu->AutoPopup = AutoPopup;
  for (auto* I : Items) {
    // The items go under the menu's root, which frees them together with the menu.
    Menu->Items()->Add(I);
  }
  return Menu;
}
