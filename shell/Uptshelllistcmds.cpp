// The shell list's commands: opening items, context menus and verbs, the keyboard table, renaming in place, new
// folders, the selection's shell objects and the mouse wheel.
#include "shell/Uptshelllist.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinMenu.h"

#include <cstdint>

namespace {
// Context menu calls accept a command offset in place of a verb string: a pointer whose value is
// just the small number. Menus here start their ids at 1000, so id 1017 becomes the pointer value
// 17.
const char* VerbOffset(UINT Offset) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(Offset)); }
// Only the low 16 bits may be set for an offset; a real string lies at a higher address. A null
// pointer also passes, as offset 0.
bool IsVerbOffset(const char* Verb) { return (reinterpret_cast<std::uintptr_t>(Verb) >> 16) == 0; }

// Whether a context menu offers a verb (its explore flavour, compared without case).
bool HasVerb(IContextMenu_NRC* Menu, const char* Verb) {
  // The menu is filled only to read its verbs and is never shown, so it must be destroyed before
  // returning.
  HMENU Popup = CreatePopupMenu();
  Menu->QueryContextMenu(Popup, 0, 1000, 0x7FFF, CMF_EXPLORE);
  bool Found = false;
  const int Count = GetMenuItemCount(Popup);
  for (int I = 0; I < Count && !Found; ++I) {
    // A submenu entry reports an id of -1, so its children are not searched. Ids below 1000 do not
    // come from QueryContextMenu, and the subtraction below would wrap for them.
    const UINT Id = GetMenuItemID(Popup, I);
    // The buffer holds one byte more than the length passed below, so the zeroed last byte ends
    // the string even if the handler fills all 260.
    char Name[261] = {};
    Found = Id != static_cast<UINT>(-1) && Id >= 1000 &&
            SUCCEEDED(Menu->GetCommandString(Id - 1000, GCS_VERBA, nullptr, Name, 260)) && SameText(Name, Verb);
  }
  DestroyMenu(Popup);
  return Found;
}
}  // namespace

// ---- Shell objects of the selection ------------------------------------------------------------------------------

HRESULT TPTCustomShellList::GetUIObjectForItem(REFIID Riid, TListItem* Item, void*& Object) {
  // Cleared first, so the caller finds null on every early return.
  Object = nullptr;
  TPTShListData* D = GetDataFromItem(Item);
  if (!D || !FFolderShf) {
    return E_INVALIDARG;
  }
  LPCITEMIDLIST Rel = D->GetRelativeIdList();
  return FFolderShf->GetUIObjectOf(PTShGetOwnerFormHandle(this), 1, &Rel, Riid, nullptr, &Object);
}

// Asks the folder for one object that covers the whole selection. An empty selection gives E_FAIL,
// while a single item without data gives E_INVALIDARG above.
HRESULT TPTCustomShellList::GetUIObjectForAllSelected(REFIID Riid, void*& Object) {
  Object = nullptr;
  std::vector<LPCITEMIDLIST> Lists = SelectedIdLists();
  if (Lists.empty() || !FFolderShf) {
    return E_FAIL;
  }
  return FFolderShf->GetUIObjectOf(PTShGetOwnerFormHandle(this), static_cast<UINT>(Lists.size()), Lists.data(), Riid,
                                   nullptr, &Object);
}

DWORD TPTCustomShellList::GetDragDropAttributesForItem(TListItem* Item) {
  TPTShListData* D = GetDataFromItem(Item);
  if (!D || !FFolderShf) {
    return 0;
  }
  // The flags go in as the question and come back reduced to the ones that hold.
  ULONG Attr = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK;
  LPCITEMIDLIST Rel = D->GetRelativeIdList();
  if (FAILED(FFolderShf->GetAttributesOf(1, &Rel, &Attr))) {
    return 0;
  }
  // The three capability bits have the same values as the copy, move and link drop effects, so the
  // result can serve directly as a set of allowed effects. An item that can be copied (1) and
  // linked (4) but not moved gives 5.
  return Attr & 7;
}

// With several items the folder returns the attributes they have in common, so one item that
// cannot be moved takes move away from the whole selection.
DWORD TPTCustomShellList::GetDragDropAttributesForAllSelected() {
  std::vector<LPCITEMIDLIST> Lists = SelectedIdLists();
  if (Lists.empty() || !FFolderShf) {
    return 0;
  }
  ULONG Attr = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK;
  if (FAILED(FFolderShf->GetAttributesOf(static_cast<UINT>(Lists.size()), Lists.data(), &Attr))) {
    return 0;
  }
  return Attr & 7;
}

void TPTCustomShellList::SelectAll() {
  if (!MultiSelect()) {
    return;
  }
  // The update bracket keeps the control from redrawing after each of the selections.
  Items()->BeginUpdate();
  for (int I = 0; I < Items()->Count(); ++I) {
    Items()->Item(I)->SetSelected(true);
  }
  Items()->EndUpdate();
}

// ---- Opening ------------------------------------------------------------------------------------------------------

void TPTCustomShellList::DblClickOpen(bool& Handled) {
  // Without a handler Handled keeps the caller's value, so callers set it to false first.
  if (OnDblClickOpen) {
    OnDblClickOpen(this, Handled);
  }
}

// Tries three ways in order: a folder, or a shortcut to an existing directory, is navigated to
// inside the list; otherwise the event may handle the item; failing that, the default command of
// the item's context menu runs.
void TPTCustomShellList::OpenItem(TListItem* Item) {
  Synchronize(true);
  TPTShListData* D = GetDataFromItem(Item);
  // An item without shell data has no menu to fall back on, so the event is its only way to open
  // and the answer in Handled does not matter.
  if (!D) {
    bool Handled = false;
    DblClickOpen(Handled);
    return;
  }
  // Stays null unless the item leads to a folder. Both ways of filling it give a list this method
  // owns and frees after navigating.
  LPITEMIDLIST Target = nullptr;
  {
    TPTBusyCursor Busy;
    if (D->IsFolder()) {
      // Copied because the list is freed below, while the original still belongs to the item's
      // data.
      Target = CopyIdList(nullptr, D->GetAbsoluteIdList());
    } else if (D->IsLnkShortcut()) {
      TLinkData Link;
      Link.Silent = true;
      // A shortcut to a file fails the directory test and falls through to the default command,
      // which then runs on the shortcut itself.
      if (SUCCEEDED(ResolveShortcut(D->GetPathName(), Link, false)) && !Link.Target.empty() &&
          DirectoryExists(Link.Target)) {
        LPITEMIDLIST L = nullptr;
        if (SUCCEEDED(ShellGetIdListFromPath(Link.Target, L))) {
          Target = L;
        }
      }
      // Freed whether or not the shortcut resolved; the navigation uses a separate list built from
      // the target path.
      ShellMemFree(Link.TargetIdList);
    }
  }
  if (Target) {
    NavigateTo(Target);
    ShellMemFree(Target);
    return;
  }
  bool Handled = false;
  DblClickOpen(Handled);
  if (Handled) {
    return;
  }
  LPCITEMIDLIST Rel = D->GetRelativeIdList();
  IContextMenu_NRC* Menu = nullptr;
  HMENU Popup = 0;
  if (FAILED(PTShGetContextMenu(PTShGetOwnerFormHandle(this), FFolderShf, 1, &Rel, CMF_EXPLORE,
                                1000, Menu, Popup)) ||
      !Menu) {
    return;
  }
  // With these arguments the call returns an id, skips disabled entries and gives -1 when the menu
  // has no default. The id is then turned back into an offset, so 1000 becomes 0.
  const UINT Id = GetMenuDefaultItem(Popup, FALSE, 0);
  if (Id != static_cast<UINT>(-1) && Id >= 1000) {
    PTShInvokeCommand(PTShGetOwnerFormHandle(this), Menu, VerbOffset(Id - 1000));
  }
  Menu->Release();
  DestroyMenu(Popup);
}

// Fewer than two items go through OpenItem, so a single folder is entered in place. Several items
// share one event and one menu, and folders among them get the menu's default command instead of
// navigation.
void TPTCustomShellList::OpenSelectedItems() {
  Synchronize(true);
  std::vector<LPCITEMIDLIST> Lists = SelectedIdLists();
  if (Lists.size() < 2) {
    if (TListItem* Item = Selected()) {
      OpenItem(Item);
    }
    return;
  }
  bool Handled = false;
  DblClickOpen(Handled);
  if (Handled || !FFolderShf) {
    return;
  }
  IContextMenu_NRC* Menu = nullptr;
  HMENU Popup = 0;
  // One menu is built for all the items, so the default command is invoked once for the whole
  // group.
  if (FAILED(PTShGetContextMenu(PTShGetOwnerFormHandle(this), FFolderShf, static_cast<UINT>(Lists.size()),
                                Lists.data(), CMF_EXPLORE, 1000, Menu, Popup)) ||
      !Menu) {
    return;
  }
  const UINT Id = GetMenuDefaultItem(Popup, FALSE, 0);
  if (Id != static_cast<UINT>(-1) && Id >= 1000) {
    PTShInvokeCommand(PTShGetOwnerFormHandle(this), Menu, VerbOffset(Id - 1000));
  }
  Menu->Release();
  DestroyMenu(Popup);
}

// ---- Context menus and verbs --------------------------------------------------------------------------------------

void TPTCustomShellList::ItemContextMenu(TListItem* Item, TPoint Pt, TPopupMenu*& Menu) {
  TPTCustomListView::ItemContextMenu(Item, Pt, Menu);
  // FInDragOrMenu keeps a second menu from opening while one is up or a drag is running.
  if (FOptions.Contains(ptsloContextMenus) && !IsDesigning() && !FInDragOrMenu) {
    ProcessMenuForAllSelected(Pt);
    // The shell menu has already been shown and finished by now, so no popup menu is handed back
    // to be shown after it.
    Menu = nullptr;
  }
}

// Shows the shell menu for Lists at the client point Pt and carries out the choice. RenameItem is
// the item edited if rename is chosen. Guarded marks the list as busy for the duration and runs a
// refresh that became pending meanwhile.
void TPTCustomShellList::RunMenu(IShellFolder_NRC* Folder, const std::vector<LPCITEMIDLIST>& Lists,
                                 TListItem* RenameItem, bool CanRename, TPoint Pt, bool Guarded) {
  IContextMenu_NRC* Menu = nullptr;
  HMENU Popup = 0;
  const UINT Flags = CMF_EXPLORE | (CanRename ? CMF_CANRENAME : 0);
  if (FAILED(PTShGetContextMenu(PTShGetOwnerFormHandle(this), Folder, static_cast<UINT>(Lists.size()),
                                const_cast<LPCITEMIDLIST*>(Lists.data()), Flags, 1000, Menu, Popup)) ||
      !Menu) {
    return;
  }
  if (Guarded) {
    FInDragOrMenu = true;
    FRefreshPending = false;
  }
  // Also tells the scope guard whether cleanup is still due: Done sets it back to null, so the
  // menu is released exactly once.
  FOpenMenu = Menu;
  const TPoint Screen = ClientToScreen(Pt);
  int Id = 0;
  auto Done = [&] {
    FOpenMenu = nullptr;
    Menu->Release();
    DestroyMenu(Popup);
    if (Guarded) {
      FInDragOrMenu = false;
    }
  };
  {
    // Every way through closes the menu; a failure before that closes it here.
    TScopeGuard Close([&] {
      if (FOpenMenu) {
        Done();
      }
    });
    // TPM_RETURNCMD makes the call wait and return the chosen id instead of posting a command
    // message; 0 means nothing was chosen.
    Id = TrackPopupMenu(Popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, Screen.X, Screen.Y, 0, Handle(), nullptr);
    if (Id == static_cast<int>(1000 + ShellCmdRename)) {
      // Rename is done by the list itself through in-place editing. The menu is closed first so
      // that editing starts with FInDragOrMenu already cleared.
      Done();
      StartRename(RenameItem);
    } else if (Id >= 1000) {
      // A suppression left over from an earlier operation must not swallow the notice this command
      // may cause.
      FSuppressNextNotice = false;
      PTShInvokeCommand(PTShGetOwnerFormHandle(this), Menu, VerbOffset(static_cast<UINT>(Id - 1000)));
      Done();
      // The namespace does its work at once: show it now rather than after the change notice's quiet time.
      RefreshItems();
    } else {
      Done();
      // Ids from 1 to 999 lie below the shell's range and are passed on counting from zero, so id
      // 5 gives index 4.
      if (Id >= 1) {
        ProcessSendTo(Id - 1);
      }
    }
  }
  // Waits until Done has cleared FInDragOrMenu; the flag is reset before the refresh so that the
  // same request is not served twice.
  if (Guarded && FRefreshPending) {
    FRefreshPending = false;
    RefreshItems();
  }
}

void TPTCustomShellList::ProcessMenuForAllSelected(TPoint Pt) {
  std::vector<LPCITEMIDLIST> Lists = SelectedIdLists();
  if (Lists.empty() || !FFolderShf) {
    return;
  }
  // The menu acts on the selection, but rename edits only the focused item, so rename is offered
  // on the strength of that item alone: it needs shell data and a path name.
  TListItem* Focus = ItemFocused();
  TPTShListData* D = GetDataFromItem(Focus);
  const bool CanRename = D && !D->GetPathName().empty() && !ReadOnly;
  RunMenu(FFolderShf, Lists, Focus, CanRename, Pt, true);
}

void TPTCustomShellList::ProcessMenu(TListItem* Item, TPoint Pt) {
  TPTShListData* D = GetDataFromItem(Item);
  if (!D || !FFolderShf) {
    return;
  }
  // Works on the given item whatever is selected. Unlike the selection's menu, it offers rename
  // without looking for a path name.
  RunMenu(FFolderShf, {D->GetRelativeIdList()}, Item, !ReadOnly, Pt, true);
}

// Runs a verb, given by name or by menu offset, on items of the current folder. Failures come back
// as a result code and are not raised, unlike in DoCommandForFolder.
HRESULT TPTCustomShellList::RunVerb(const std::vector<LPCITEMIDLIST>& Lists, const char* Verb) {
  if (Lists.empty() || !FFolderShf) {
    return E_FAIL;
  }
  void* Out = nullptr;
  if (FAILED(FFolderShf->GetUIObjectOf(PTShGetOwnerFormHandle(this), static_cast<UINT>(Lists.size()),
                                       const_cast<LPCITEMIDLIST*>(Lists.data()), IID_IContextMenu, nullptr, &Out)) ||
      !Out) {
    return E_FAIL;
  }
  auto* Menu = static_cast<IContextMenu_NRC*>(Out);
  HRESULT Hr = E_FAIL;
  try {
    // A verb the items' menu does not offer (delete on a virtual folder) runs nothing: looked up by offset it
    // would fall back to the menu's first command and open the items instead.
    if (IsVerbOffset(Verb) || HasVerb(Menu, Verb)) {
      Hr = PTShInvokeCommand(PTShGetOwnerFormHandle(this), Menu, Verb);
    } else {
      Hr = E_INVALIDARG;
    }
  } catch (...) {
    // Verbs on items fail quietly.
    Hr = E_FAIL;
  }
  // Reached on every path, since the handler above swallows whatever the verb throws.
  Menu->Release();
  // On a network share the list is reread even when the verb failed.
  if (IsFolderNetworkShare()) {
    RefreshItems();
  }
  return Hr;
}

HRESULT TPTCustomShellList::DoCommandForItem(TListItem* Item, const char* Verb) {
  TPTShListData* D = GetDataFromItem(Item);
  if (!D) {
    return E_INVALIDARG;
  }
  return RunVerb({D->GetRelativeIdList()}, Verb);
}

HRESULT TPTCustomShellList::DoCommandForAllSelected(const char* Verb) { return RunVerb(SelectedIdLists(), Verb); }

// Uses the menu of the folder itself, not of its items, so that paste puts things into the folder
// being shown. A failure is raised as an exception, so code after the call runs only on success.
HRESULT TPTCustomShellList::DoCommandForFolder(const char* Verb) {
  void* Out = nullptr;
  const HRESULT Got = PTShGetUIObjectOf(FFolderPidl, IID_IContextMenu, Out);
  if (FAILED(Got) || !Out) {
    // A call that succeeds without giving a menu is raised as E_FAIL, since its own code would say
    // success.
    PTShRaiseSysError(FAILED(Got) ? Got : E_FAIL);
  }
  auto* Menu = static_cast<IContextMenu_NRC*>(Out);
  HRESULT Hr = E_FAIL;
  {
    // Releases the menu even if the verb throws, and before a failed result is raised below.
    TScopeGuard Release([Menu] { Menu->Release(); });
    Hr = IsVerbOffset(Verb) || HasVerb(Menu, Verb) ? PTShInvokeCommand(PTShGetOwnerFormHandle(this), Menu, Verb)
                                                   : E_INVALIDARG;
  }
  if (FAILED(Hr)) {
    PTShRaiseSysError(Hr);
  }
  return Hr;
}

void TPTCustomShellList::ProcessSendTo(int Index) {
  // The desktop keeps no Send To folder, so the menus offer no Send To entries.
  (void)Index;
}

// ---- Keyboard and mouse --------------------------------------------------------------------------------------------

void TPTCustomShellList::KeyDown(Word& Key, TShiftState Shift) {
  // The base class goes first and may consume the key by setting it to 0, in which case nothing
  // more happens here.
  TPTCustomListView::KeyDown(Key, Shift);
  if (Key == 0 || IsEditing() || IsDesigning() || !FOptions.Contains(ptsloDefaultKeyHandling)) {
    return;
  }
  if (Key == VK_BACK && Shift.Empty()) {
    Key = 0;
    GoUp(1);
    return;
  }
  if (Key == VK_RETURN && Shift.Empty()) {
    Key = 0;
    OpenSelectedItems();
    return;
  }
  // Key and modifiers are packed into one word so they can be compared with the key table. The
  // position in the table fixes the command: 0 select all, 1 delete, 2 copy, 3 cut, 4 paste, 5
  // refill, 6 rename.
  const WORD Pressed = PTShortCut(Key, Shift);
  const auto& Table = PTShKeyTable();
  if (Pressed == Table[0]) {
    Key = 0;
    SelectAll();
  } else if (Pressed == Table[5]) {
    Key = 0;
    FillItems();
  } else if (Pressed == Table[2]) {
    Key = 0;
    DoCommandForAllSelected("copy");
  } else if (Pressed == Table[3]) {
    Key = 0;
    DoCommandForAllSelected("cut");
  } else if (Pressed == Table[4]) {
    Key = 0;
    // If the paste fails this raises, and the refresh after it is skipped.
    DoCommandForFolder("paste");
    RefreshItems();
  } else if (Pressed == Table[6]) {
    Key = 0;
    StartRename(ItemFocused());
  } else if (Pressed == Table[1] || (Pressed & ~0x2000) == Table[1]) {
    Key = 0;
    DoCommandForAllSelected("delete");
    RefreshItems();
  }
}

void TPTCustomShellList::KeyPress(char& Key) {
  // Enter and Backspace were handled at their key-down; their characters go nowhere.
  if ((Key == '\r' || Key == '\b') && FOptions.Contains(ptsloDefaultKeyHandling) && !IsEditing()) {
    Key = 0;
    return;
  }
  TPTCustomListView::KeyPress(Key);
}

void TPTCustomShellList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPTCustomListView::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Shift.Contains(ssDouble) && !IsDesigning()) {
    // Acts on the whole selection, not just the item under the pointer.
    OpenSelectedItems();
  }
}

// The base class gets the first chance. After that a shell tree or list under the pointer receives
// the wheel step, and only otherwise does this list scroll itself.
bool TPTCustomShellList::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TPTCustomListView::DoMouseWheelDown(Shift, MousePos)) {
    return true;
  }
  TPoint P;
  GetCursorPos(&P);
  TWinControl* Under = FindControl(WindowFromPoint(P));
  // Leaving out this list keeps it from sending the message to itself again and again.
  if (Under && Under != this && (dynamic_cast<TPTCustomShellTree*>(Under) || dynamic_cast<TPTCustomListView*>(Under))) {
    // The distance belongs in the high word. Narrowing -120 to a word gives 0xFF88, so the
    // parameter becomes 0xFF880000 with no sign bits spilling above it.
    SendMessage(Under->Handle(), WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(-WHEEL_DELTA)) << 16, 0);
    return true;
  }
  // The vsList style is scrolled sideways, the other styles up and down.
  if (ViewStyle() == vsList) {
    PTShWheelScroll(this, SB_HORZ, SB_LINEDOWN, SB_PAGEDOWN);
  } else {
    PTShWheelScroll(this, SB_VERT, SB_LINEDOWN, SB_PAGEDOWN);
  }
  return true;
}

bool TPTCustomShellList::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TPTCustomListView::DoMouseWheelUp(Shift, MousePos)) {
    return true;
  }
  TPoint P;
  GetCursorPos(&P);
  TWinControl* Under = FindControl(WindowFromPoint(P));
  if (Under && Under != this && (dynamic_cast<TPTCustomShellTree*>(Under) || dynamic_cast<TPTCustomListView*>(Under))) {
    // An upward step is positive: 120 is 0x0078, which gives 0x00780000.
    SendMessage(Under->Handle(), WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(WHEEL_DELTA)) << 16, 0);
    return true;
  }
  if (ViewStyle() == vsList) {
    PTShWheelScroll(this, SB_HORZ, SB_LINEUP, SB_PAGEUP);
  } else {
    PTShWheelScroll(this, SB_VERT, SB_LINEUP, SB_PAGEUP);
  }
  return true;
}

// ---- Renaming -----------------------------------------------------------------------------------------------------

void TPTCustomShellList::StartRename(TListItem* Item) {
  // Null is accepted, so the rename key can pass the focused item without checking that there is
  // one.
  if (!Item) {
    return;
  }
  Item->EditCaption();
}

// Besides answering, this may change the caption to the editing form of the name, which can differ
// from the one shown. Edit puts the in-folder form back afterwards.
bool TPTCustomShellList::CanEdit(TListItem* Item) {
  TPTShListData* D = GetDataFromItem(Item);
  if (!D) {
    return TPTCustomListView::CanEdit(Item);
  }
  if (!D->GetEditable() || !TPTCustomListView::CanEdit(Item) || IsDesigning()) {
    return false;
  }
  // The edit box starts with the name as it is written for editing.
  std::string Name;
  ShellGetFriendlyNameFromIdList(FFolderShf, D->GetRelativeIdList(), ptfnForEditing, Name);
  if (!Name.empty() && Name != Item->Caption()) {
    Item->SetCaption(Name);
  }
  return true;
}

// S brings in the typed text and takes out the caption to show, which is the old name again if the
// folder refuses the new one.
void TPTCustomShellList::Edit(TListItem* Item, std::string& S) {
  TPTShListData* D = GetDataFromItem(Item);
  if (!D) {
    TPTCustomListView::Edit(Item, S);
    return;
  }
  std::string Name = Trim(S);
  // The handler is given the trimmed name before it is compared with the current one.
  if (OnEdited) {
    OnEdited(this, Item, Name);
  }
  std::string Current;
  ShellGetFriendlyNameFromIdList(FFolderShf, D->GetRelativeIdList(), ptfnForEditing, Current);
  if (Name == Current) {
    // Nothing to rename: no change notice would come to be dropped, and the next real one must not be.
    ShellGetFriendlyNameFromIdList(FFolderShf, D->GetRelativeIdList(), ptfnInFolder, S);
    Item->SetCaption(S);
    return;
  }
  TPTBusyCursor Busy;
  // Set before the rename, because its change notice may arrive as soon as the folder has acted.
  FSuppressNextNotice = true;
  std::u16string Wide;
  // Takes at most 260 characters and widens each Windows-1252 byte to one UTF-16 unit; byte 0x80,
  // the euro sign, becomes 0x20AC.
  for (char C : Name.substr(0, 260)) {
    Wide += static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(C)));
  }
  LPITEMIDLIST NewPidl = nullptr;
  const HRESULT Hr = FFolderShf ? FFolderShf->SetNameOf(PTShGetOwnerFormHandle(this), D->GetRelativeIdList(),
                                                        Wide.c_str(), 0x20, &NewPidl)
                                : E_FAIL;
  std::string Caption = Item->Caption();
  if (SUCCEEDED(Hr)) {
    if (NewPidl) {
      ShellGetFriendlyNameFromIdList(FFolderShf, NewPidl, ptfnInFolder, Caption);
      D->SetData(NewPidl);
      // The item's data now holds the new list, so the pointer is cleared to keep the free below
      // from releasing it.
      NewPidl = nullptr;
    } else {
      ShellGetFriendlyNameFromIdList(FFolderShf, D->GetRelativeIdList(), ptfnInFolder, Caption);
      D->Flush();
    }
  } else {
    // The folder told the user why; the caption stays, and no notice will come for a rename that did not happen.
    FSuppressNextNotice = false;
    D->Flush();
    ShellGetFriendlyNameFromIdList(FFolderShf, D->GetRelativeIdList(), ptfnInFolder, Caption);
  }
  ShellMemFree(NewPidl);
  S = Caption;
  Item->SetCaption(Caption);
  // Left until last, since a refresh may replace the items; neither Item nor D is used after it.
  if (FRefreshPending) {
    FRefreshPending = false;
    RefreshItems();
  }
}

// Second half of CreateNewFolder: finds the new folder by display name, then focuses it and starts
// editing. If no item has that name, nothing happens.
void TPTCustomShellList::AMDeferredEdit() {
  if (FNewFolderName.empty()) {
    return;
  }
  const std::string Name = FNewFolderName;
  // Cleared before the search, so each request is tried once and a stray message finds nothing to
  // do.
  FNewFolderName.clear();
  for (int I = 0; I < Items()->Count(); ++I) {
    TListItem* Item = Items()->Item(I);
    TPTShListData* D = GetDataFromItem(Item);
    if (D && D->GetDisplayName() == Name) {
      if (CanFocus()) {
        SetFocus();
      }
      SetSelected(Item);
      Item->SetFocused(true);
      Item->MakeVisible(false);
      Item->EditCaption();
      return;
    }
  }
}

// ---- New folders --------------------------------------------------------------------------------------------------

bool TPTCustomShellList::CreateNewFolder(bool StartRename) {
  std::string Path;
  ShellGetPathFromIdList(FFolderPidl, Path);
  // The refresh below already shows the new folder, so its change notice would only repeat the
  // work. A failed creation takes the flag back.
  FSuppressNextNotice = true;
  std::string Name;
  if (!PTShCreateNewFolder(Path, Name, PTShGetOwnerFormHandle(this))) {
    FSuppressNextNotice = false;
    return false;
  }
  // Folders with an id list length of two or less get an extra wait before the list is reread.
  if (IdListLen(FFolderPidl) <= 2) {
    PTShBusyWait(2100);
  }
  RefreshItems();
  if (StartRename && HandleAllocated()) {
    FNewFolderName = Name;
    // Posted rather than called, so editing starts from the message loop after this method has
    // returned. The name must be stored first, as the message carries none.
    PostMessage(Handle(), AM_DEFERREDEDIT, 0, 0);
  }
  return true;
}
