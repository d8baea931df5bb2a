// The shell tree's refresh and commands: the merge refresh, change notices and device broadcasts, renaming in
// place, new folders, shell verbs, the keyboard table, the context menu and going up.
#include "shell/Uptshelltree.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinMenu.h"

#include <algorithm>

// ---- Refresh ---------------------------------------------------------------------------------------------------------

void TPTCustomShellTree::RefreshNodes() {
  // Nodes must not be deleted under an open drag, menu or rename editor, so the request is only
  // noted in FRefreshPending. Edit and OleBeginDrag act on that flag when they finish. This return
  // and the next come before FillStart, which keeps FillStart and FillComplete paired.
  if (FInDragOrMenu || IsEditing()) {
    FRefreshPending = true;
    return;
  }
  if (Items()->Count() == 0) {
    FillItems();
    return;
  }
  TPTBusyCursor Busy;
  FillStart();
  TTreeNode* Remembered = nullptr;
  {
    ++FInternalChange;
    TScopeGuard Unnest([this] { --FInternalChange; });
    Remembered = Selected();
    // The selection is cleared first, so that no selected node is deleted during the merge.
    // RefreshNode moves Remembered up to a surviving parent when its node disappears.
    SetSelected(nullptr);
    TUpdateGuard Update(*Items());
    if (TTreeNode* Root = Items()->GetFirstNode()) {
      RefreshNode(Root, Remembered);
    }
  }
  if (Remembered) {
    // FInternalChange is already back down here, so restoring the selection is not marked as an
    // internal change.
    FApplyNow = true;
    SetSelected(Remembered);
  }
  FillComplete();
  // The merge may have added or removed filled folders, so the watches are rebuilt. This happens
  // only if a change thread already exists.
  if (FOptions.Contains(ptstoDynamicRefresh) && !IsDesigning() && FChangeThread) {
    InstallChangeHandlersForAllLocalDrives();
  }
}

// Merges one folder's current contents into its existing child nodes, then recurses. A holds the
// children the tree shows and B what the folder now contains. With Docs and Music shown and Docs
// and Pics found, Docs drops out of both lists, Music is left in A and its node is deleted, and
// Pics is left in B and gets a node. Matched nodes are kept, and with them their expanded
// subtrees.
void TPTCustomShellTree::RefreshNode(TTreeNode* Node, TTreeNode*& Remembered) {
  if (Node->HasChildren() && Node->Count() == 0) {
    return;  // never expanded: left alone with its whole subtree
  }
  TPTShTreeData* D = GetDataFromNode(Node);
  IShellFolder_NRC* Folder = D ? D->GetThisIShf() : nullptr;
  if (!Folder) {
    return;
  }
  TPTPidlList A;
  // CompareFolder has to be set before sorting and searching, since CompareEntry asks this folder
  // for the order. The null FreeAllocator marks the lists in A as borrowed from the nodes, so A
  // never frees them.
  A.CompareFolder = Folder;
  A.FreeAllocator = nullptr;
  A.DuplicatesPolicy = 1;
  A.SetCapacity(Node->Count());
  for (TTreeNode* C = Node->getFirstChild(); C; C = C->getNextSibling()) {
    if (TPTShTreeData* CD = GetDataFromNode(C)) {
      A.AddObject(const_cast<LPITEMIDLIST>(CD->GetRelPidl()), reinterpret_cast<TObject*>(C));
    }
  }
  // Sorting once after all the adds lets IndexOf below use the binary search.
  A.SetSorted(true);
  TPTPidlList B;
  B.CompareFolder = Folder;
  // B owns the enumerated lists: Delete frees those that match, and the destructor frees the rest.
  B.FreeAllocator = ShellIMalloc();
  B.DuplicatesPolicy = 1;
  DWORD Flags = SHCONTF_FOLDERS;
  if (FOptions.Contains(ptstoShowHidden)) {
    Flags |= SHCONTF_INCLUDEHIDDEN;
  }
  if (FOptions.Contains(ptstoIncludeNonFolders)) {
    Flags |= SHCONTF_NONFOLDERS;
  }
  IEnumIDList_NRC* Enum = nullptr;
  if (SUCCEEDED(Folder->EnumObjects(0, Flags, &Enum)) && Enum) {
    for (;;) {
      LPITEMIDLIST Item = nullptr;
      ULONG Fetched = 0;
      if (Enum->Next(1, &Item, &Fetched) != S_OK || Fetched == 0) {
        break;
      }
      B.Add(Item);
    }
    Enum->Release();
  }
  // A folder whose enumeration fails counts as empty: B stays empty and every child goes.
  for (int I = B.GetCount() - 1; I >= 0; --I) {
    const int J = A.IndexOf(B.GetPIDL(I));
    if (J >= 0) {
      A.Delete(J);
      B.Delete(I);
    }
  }
  for (int I = A.GetCount() - 1; I >= 0; --I) {
    auto* Gone = reinterpret_cast<TTreeNode*>(A.GetObject(I));
    // This test must come before the deletion, because it still walks up through the node that is
    // going. A selection on the node or anywhere below it falls back to the folder being
    // refreshed.
    if (Remembered && (Remembered == Gone || Remembered->HasAsParent(Gone))) {
      Remembered = Node;
    }
    Gone->Delete();
  }
  if (B.GetCount() > 0) {
    LPITEMIDLIST Abs = CopyIdList(nullptr, D->GetAbsPidl());
    for (int I = 0; I < B.GetCount(); ++I) {
      AddNewShellNode(Folder, Abs, B.GetPIDL(I), Node);
    }
    ShellMemFree(Abs);
    SortNode(Node);
  }
  for (TTreeNode* C = Node->getFirstChild(); C; C = C->getNextSibling()) {
    RefreshNode(C, Remembered);
  }
}

// Each notice stops and restarts the timer, so a burst of changes leads to one refresh, counted
// from the last notice. Tag 2 tells TimerElapsed that a refresh is wanted. A notice that arrives
// while FIgnoreNextNotice is set, as Edit and CreateNewFolder do for their own change, is dropped
// and uses the flag up.
void TPTCustomShellTree::AMChangeNotify(TMessage&) {
  if (FIgnoreNextNotice || FInDragOrMenu) {
    FIgnoreNextNotice = false;
    return;
  }
  FTimer->SetEnabled(false);
  FTimer->SetTag(2);
  FTimer->SetInterval(Focused() ? RefreshDelayFocused : RefreshDelayUnfocused);
  FTimer->SetEnabled(true);
}

// The timer works as a one-shot: it is stopped before any work, and the guard resets the tag even
// if the work throws. Tag 1 applies the selection and tag 2 refreshes.
void TPTCustomShellTree::TimerElapsed(TObject*) {
  FTimer->SetEnabled(false);
  const auto Tag = FTimer->Tag();
  TScopeGuard Done([this] { FTimer->SetTag(0); });
  if (Tag == 1) {
    if (NodeHasData(Selected())) {
      ApplySelection(Selected());
    }
  } else if (Tag == 2) {
    RefreshNodes();
  }
}

// Adds a watch on one folder, creating the change thread on first use, which needs a window handle
// to notify. An empty path has a special meaning: it removes all the watches.
void TPTCustomShellTree::InstallChangeHandler(const std::string& Path) {
  if (!FChangeThread) {
    if (!HandleAllocated()) {
      return;
    }
    FChangeThread = std::make_unique<TChangeHandlerThread>(Handle(), AM_CHANGENOTIFY);
  }
  if (Path.empty()) {
    FChangeThread->RemoveAllWatches();
    FWatched.clear();
    return;
  }
  // The folder itself, not its subtree: each expanded folder has its own watch, within the system's limits.
  if (std::find(FWatched.begin(), FWatched.end(), Path) != FWatched.end()) {
    return;
  }
  DWORD Filter = FILE_NOTIFY_CHANGE_DIR_NAME;
  if (FOptions.Contains(ptstoIncludeNonFolders)) {
    Filter |= FILE_NOTIFY_CHANGE_FILE_NAME;
  }
  int Slot = -1;
  // Only a watch that was really added is recorded, so a path that failed is tried again on the
  // next call instead of being taken for a duplicate.
  if (FChangeThread->AddWatch(Path, Filter, Slot, false)) {
    FWatched.push_back(Path);
  }
}

void TPTCustomShellTree::InstallChangeHandlersForAllLocalDrives() {
  if (!HandleAllocated()) {
    return;
  }
  InstallChangeHandler(std::string());
  // Every filled folder is watched (Computer's volumes through their own nodes once expanded), in tree order.
  for (TTreeNode* N = Items()->GetFirstNode(); N; N = N->GetNext()) {
    // A node without children is not filled and needs no watch. The root is the exception and is
    // considered even when empty.
    if (N->Count() == 0 && N->Parent()) {
      continue;
    }
    if (TPTShTreeData* D = GetDataFromNode(N)) {
      const std::string Path = D->GetPathName();
      if (!Path.empty()) {
        const UINT Type = GetDriveType(Path.c_str());
        if (Type == DRIVE_FIXED || Type == DRIVE_REMOTE || Type == DRIVE_RAMDISK || Type == DRIVE_REMOVABLE) {
          InstallChangeHandler(Path);
        }
      }
    }
  }
}

// Only a finished arrival or removal matters. The flush must come before the lock, since
// FlushDriveInfoCache returns at once while the lock count is above zero; the lock then stops
// further flushes during the refresh.
void TPTCustomShellTree::DeviceChangeDetected(TPTDeviceChangeHandler*, TMessage& Message) {
  if (Message.WParam != DBT_DEVICEARRIVAL && Message.WParam != DBT_DEVICEREMOVECOMPLETE) {
    return;
  }
  FlushDriveInfoCache();
  LockFlushDriveInfoCache();
  TScopeGuard Unlock([] { UnlockFlushDriveInfoCache(); });
  RefreshNodes();
}

// ---- Renaming ---------------------------------------------------------------------------------------------------------

bool TPTCustomShellTree::CanEdit(TTreeNode* Node) {
  TPTShTreeData* D = GetDataFromNode(Node);
  if (!D) {
    return TPTCustomTreeView::CanEdit(Node);
  }
  return D->GetEditable() && TPTCustomTreeView::CanEdit(Node) && !IsDesigning();
}

// Renames the item through its parent shell folder and takes the caption from the shell's answer
// rather than from the typed text, as the shell may display the name differently. On failure the
// node keeps its caption.
void TPTCustomShellTree::Edit(TTreeNode* Node, std::string& S) {
  TPTShTreeData* D = GetDataFromNode(Node);
  if (!D) {
    TPTCustomTreeView::Edit(Node, S);
    return;
  }
  std::string Name = Trim(S);
  if (OnEdited) {
    OnEdited(this, Node, Name);
  }
  TPTBusyCursor Busy;
  FIgnoreNextNotice = true;
  ++FInternalChange;
  IShellFolder_NRC* Parent = D->GetParentIShf();
  LPITEMIDLIST NewPidl = nullptr;
  HRESULT Hr = E_FAIL;
  if (Parent) {
    std::u16string Wide;
    // The name is cut to 260 characters, and each code page 1252 byte becomes one UTF-16 unit.
    for (char C : Name.substr(0, 260)) {
      Wide += static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(C)));
    }
    Hr = Parent->SetNameOf(GetParentHWND(), D->GetRelPidl(), Wide.c_str(), 0x20, &NewPidl);
  }
  if (SUCCEEDED(Hr)) {
    std::string Caption;
    if (NewPidl) {
      // The path of every descendant runs through the renamed node, so those with shell data are
      // flushed. GetNext walks in tree order, which puts the descendants in one run, and the first
      // node outside it ends the loop.
      for (TTreeNode* C = Node->GetNext(); C && C->HasAsParent(Node); C = C->GetNext()) {
        if (TPTShTreeData* CD = GetDataFromNode(C)) {
          CD->Flush();
        }
      }
      ShellGetFriendlyNameFromIdList(Parent, NewPidl, ptfnInFolder, Caption);
      D->SetRelPidl(NewPidl);
      // The selected folder, and the linked list and combo box, follow the selected node to its new path when the
      // renamed node is that node or lies above it; renaming any other node leaves them where they are.
      TTreeNode* Sel = Selected();
      TPTShTreeData* SelData = Sel && (Sel == Node || Sel->HasAsParent(Node)) ? GetDataFromNode(Sel) : nullptr;
      if (SelData) {
        // The handler is detached while the id list changes, so that SelectedFolderChanged does
        // not treat the rename as a new selection. It must be attached again afterwards.
        FSelectedFolder->OnChange = nullptr;
        FSelectedFolder->SetIdList(SelData->GetAbsPidl());
        FSelectedFolder->OnChange = [this](TObject*) { SelectedFolderChanged(); };
        if (FShellList) {
          FShellList->SetFolderFromTree(FSelectedFolder.get());
        }
        if (FShellCombo) {
          FShellCombo->SetFolderFromTree(FSelectedFolder.get());
        }
      }
    } else {
      ShellGetFriendlyNameFromIdList(Parent, D->GetRelPidl(), ptfnInFolder, Caption);
    }
    Node->SetText(Caption);
    if (Node->Parent()) {
      SortNode(Node->Parent());
    }
  } else {
    // The shell told the user why; a notice that never comes must not swallow the next real one.
    FIgnoreNextNotice = false;
  }
  --FInternalChange;
  ShellMemFree(NewPidl);
  // A refresh requested while the editor was open was only noted. It is asked for again here,
  // after FInternalChange is back down.
  if (FRefreshPending) {
    FRefreshPending = false;
    RefreshNodes();
  }
}

// ---- New folder, commands, going up ---------------------------------------------------------------------------------------

bool TPTCustomShellTree::CreateNewFolder(bool StartRename) {
  TTreeNode* Node = Selected();
  TPTShTreeData* D = GetDataFromNode(Node);
  const std::string Path = D ? D->GetPathName() : std::string();
  if (!D || Path.empty()) {
    return false;
  }
  // The flag is set before the folder is created, so that the notice caused by the creation is the
  // one ignored. It is taken back on failure.
  FIgnoreNextNotice = true;
  std::string Name;
  if (!PTShCreateNewFolder(Path, Name, GetParentHWND())) {
    FIgnoreNextNotice = false;
    return false;
  }
  // An id list of at most 2 bytes holds only its terminator and so means the desktop, which gets
  // the longer wait.
  PTShBusyWait(IdListLen(FSelectedFolder->GetIdList()) <= 2 ? 2100 : 1000);
  RefreshNodes();
  // The selection is read again because the refresh may have deleted the node held before.
  Node = Selected();
  if (Node) {
    ExpandNode(Node);
    Node->Expand(false);
    if (StartRename) {
      const std::string& Caption = Name;  // the naming rounds use plain ASCII names
      for (TTreeNode* C = Node->getFirstChild(); C; C = C->getNextSibling()) {
        if (C->Text() == Caption) {
          C->EditText();
          break;
        }
      }
    }
  }
  return true;
}

// Runs a shell verb on the node through its context menu object. It returns 1 for the root or a
// node without shell data, and raises an error if the parent folder or the menu object cannot be
// had. The closing refresh may delete Node, so callers must not use it afterwards.
HRESULT TPTCustomShellTree::DoCommandForNode(TTreeNode* Node, const char* Verb) {
  TPTShTreeData* D = GetDataFromNode(Node);
  if (!D || !Node->Parent()) {
    return 1;
  }
  IShellFolder_NRC* Parent = D->GetParentIShf();
  if (!Parent) {
    PTShRaiseSysError(E_FAIL);
  }
  LPCITEMIDLIST Rel = D->GetRelPidl();
  void* Out = nullptr;
  const HRESULT Got = Parent->GetUIObjectOf(GetParentHWND(), 1, &Rel, IID_IContextMenu, nullptr, &Out);
  if (FAILED(Got) || !Out) {
    PTShRaiseSysError(Got);
  }
  auto* Menu = static_cast<IContextMenu_NRC*>(Out);
  HRESULT Hr = E_FAIL;
  TScopeGuard Release([Menu] { Menu->Release(); });
  Hr = PTShInvokeCommand(GetParentHWND(), Menu, Verb);
  RefreshNodes();
  return Hr;
}

void TPTCustomShellTree::GoUp(int Levels) {
  TTreeNode* Node = Selected();
  if (!Node || !Node->Parent()) {
    return;
  }
  // The climb stops at the root: asking for 5 levels from a node 2 levels down selects the root.
  for (int I = 0; I < Levels && Node->Parent(); ++I) {
    Node = Node->Parent();
  }
  FApplyNow = true;
  SetSelected(Node);
}

// ---- Keyboard ---------------------------------------------------------------------------------------------------------

void TPTCustomShellTree::KeyDown(Word& Key, TShiftState Shift) {
  TPTCustomTreeView::KeyDown(Key, Shift);
  // The base class has the first turn, and a key of 0 means it used the key up. The branches below
  // clear Key for the same reason.
  if (Key == 0 || IsEditing() || IsDesigning() || !FOptions.Contains(ptstoDefaultKeyHandling)) {
    return;
  }
  const WORD Pressed = PTShortCut(Key, Shift);
  const auto& Table = PTShKeyTable();
  TTreeNode* Node = Selected();
  if (Pressed == Table[6]) {
    Key = 0;
    if (Node) {
      Node->EditText();
    }
  } else if (Pressed == Table[5]) {
    Key = 0;
    RefreshNodes();
  } else if (Pressed == Table[3]) {
    Key = 0;
    DoCommandForNode(Node, "cut");
  } else if (Pressed == Table[2]) {
    Key = 0;
    DoCommandForNode(Node, "copy");
  } else if (Pressed == Table[4]) {
    Key = 0;
    DoCommandForNode(Node, "paste");
    RefreshNodes();
  } else if (Pressed == Table[1] || (Pressed & ~0x2000) == Table[1]) {
    Key = 0;
    DoCommandForNode(Node, "delete");
    RefreshNodes();
  }
}

// ---- Mouse wheel ------------------------------------------------------------------------------------------------------

namespace {
// The other shell tree or list under the pointer, if any.
TWinControl* OtherShellControlAt(TWinControl* Self) {
  TPoint P;
  GetCursorPos(&P);
  TWinControl* Under = FindControl(WindowFromPoint(P));
  if (Under && Under != Self &&
      (dynamic_cast<TPTCustomShellTree*>(Under) || dynamic_cast<TPTCustomListView*>(Under))) {
    return Under;
  }
  return nullptr;
}
}  // namespace

bool TPTCustomShellTree::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TPTCustomTreeView::DoMouseWheelDown(Shift, MousePos)) {
    return true;
  }
  if (TWinControl* Other = OtherShellControlAt(this)) {
    // The wheel distance travels in the high word: -120 becomes 0xFF88 as a WORD and 0xFF880000
    // after the shift. A tree that receives the message finds itself under the pointer, so it does
    // not pass it on again.
    SendMessage(Other->Handle(), WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(-WHEEL_DELTA)) << 16, 0);
    return true;
  }
  PTShWheelScroll(this, SB_VERT, SB_LINEDOWN, SB_PAGEDOWN);
  return true;
}

bool TPTCustomShellTree::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TPTCustomTreeView::DoMouseWheelUp(Shift, MousePos)) {
    return true;
  }
  if (TWinControl* Other = OtherShellControlAt(this)) {
    SendMessage(Other->Handle(), WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(WHEEL_DELTA)) << 16, 0);
    return true;
  }
  PTShWheelScroll(this, SB_VERT, SB_LINEUP, SB_PAGEUP);
  return true;
}

// ---- Context menu -----------------------------------------------------------------------------------------------------

void TPTCustomShellTree::NodeContextMenu(TTreeNode* Node, TPoint Pt, TPopupMenu*& Menu) {
  TPTCustomTreeView::NodeContextMenu(Node, Pt, Menu);
  if (FOptions.Contains(ptstoContextMenus) && !IsDesigning() && Node) {
    ProcessMenu(Node, Pt);
    // The shell menu has already been shown and closed by now, and clearing Menu keeps the
    // ordinary popup from following it.
    Menu = nullptr;
  }
}

void TPTCustomShellTree::ProcessMenu(TTreeNode* Node, TPoint Pt) {
  TPTShTreeData* D = GetDataFromNode(Node);
  if (!D || IdListLen(D->GetAbsPidl()) <= 2) {
    return;
  }
  IShellFolder_NRC* Parent = D->GetParentIShf();
  if (!Parent) {
    return;
  }
  LPITEMIDLIST Split = nullptr;
  LPCITEMIDLIST Rel = D->GetRelPidl();
  // Without parent data the node's own relative list does not serve, so the last item is split off
  // the absolute list. Split must live until the menu has been built.
  if (!D->ParentData()) {
    IShellFolder_NRC* Ignored = nullptr;
    LPITEMIDLIST ParentList = nullptr;
    if (SUCCEEDED(PTShSplitIdList(D->GetAbsPidl(), Ignored, ParentList, Split)) && Ignored) {
      Ignored->Release();
    }
    ShellMemFree(ParentList);
    Rel = Split;
  }
  IContextMenu_NRC* Menu = nullptr;
  HMENU Popup = 0;
  // From here until the menu closes, RefreshNodes only notes its request, so Node stays valid
  // while the user chooses.
  FInDragOrMenu = true;
  const UINT Flags = CMF_EXPLORE | (ReadOnly ? 0 : CMF_CANRENAME);
  if (FAILED(PTShGetContextMenu(GetParentHWND(), Parent, 1, &Rel, Flags, 1000, Menu, Popup)) || !Menu) {
    FInDragOrMenu = false;
    ShellMemFree(Split);
    return;
  }
  ShellMemFree(Split);
  FOpenMenu = Menu;
  const TPoint Screen = ClientToScreen(Pt);
  const int Id = TrackPopupMenu(Popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, Screen.X, Screen.Y, 0, Handle(), nullptr);
  bool Invoked = false;
  {
    // The guard runs at the end of this block, before the refresh below. With FInDragOrMenu still
    // set, that refresh would only be noted.
    TScopeGuard Close([&] {
      FInDragOrMenu = false;
      FOpenMenu = nullptr;
      Menu->Release();
      DestroyMenu(Popup);
    });
    // Shell commands are numbered from 1000, so an id of 1017 invokes command 17. Rename is taken
    // out because the tree's own editor does it, and an id of 0 means the menu was dismissed.
    if (Id == 1000 + ShellCmdRename) {
      Node->EditText();
    } else if (Id >= 1000) {
      PTShInvokeCommand(GetParentHWND(), Menu, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(Id - 1000)));
      Invoked = true;
    } else if (Id >= 1) {
      ProcessSendTo(Node, Id - 1);
    }
  }
  if (Invoked) {
    FRefreshPending = false;
    RefreshNodes();
  }
}

void TPTCustomShellTree::ProcessSendTo(TTreeNode* Node, int Index) {
  // The desktop has no Send To folder, so no Send To entries are ever offered.
  (void)Node;
  (void)Index;
}
