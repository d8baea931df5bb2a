// The shell tree: folders and links, filling and expanding, sorting, selection by id list, image indexes,
// options and lifecycle.
#include "shell/Uptshelltree.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Messages.h"
#include "platform/win/Ole.h"

// Shows the shell namespace as a tree that loads each folder when its node is first expanded.
// FillItems rebuilds the tree from the base folder, FillTree enumerates one folder, and
// AddNewShellNode turns an enumerated item into a node that owns its shell data. A selection made
// in the control passes through Change to ApplySelection, which updates the selected-folder
// locator and the linked list and combo box; a change of the locator travels the other way through
// DoSetSelectedIdList. FInternalChange, a counter, breaks the loop between the two directions, and
// FApplyNow decides whether a selection is passed on at once or after a delay.
TPTShellTreeOptions PTShellTreeDefaultOptions() {
  return TPTShellTreeOptions{ptstoAutoFill,  ptstoVirtualFolders, ptstoDefaultKeyHandling, ptstoContextMenus,
                             ptstoDynamicRefresh, ptstoOleDrag,  ptstoOleDrop, ptstoShowHidden};
}

// Both locators report back through OnChange, so assigning a folder to either one moves the tree.
// The timer starts disabled and runs when a selection has to wait. The device handler registration
// made here is undone in BeforeDestruction.
TPTCustomShellTree::TPTCustomShellTree(TComponent* AOwner)
    : TPTCustomTreeView(AOwner), FBaseFolder(std::make_unique<TPTShellLocator>()),
      FSelectedFolder(std::make_unique<TPTShellLocator>()), FOptions(PTShellTreeDefaultOptions()),
      FTimer(std::make_unique<TTimer>(nullptr)) {
  PTInitializeCom();
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](TObject* S) { TimerElapsed(S); });
  FBaseFolder->OnChange = [this](TObject*) { BaseFolderChanged(); };
  FSelectedFolder->OnChange = [this](TObject*) { SelectedFolderChanged(); };
  SetShowRoot(false);
  InitImageList();
  PTDeviceChangeHandler()->Add(this, 0, [this](TPTDeviceChangeHandler* S, TMessage& M) { DeviceChangeDetected(S, M); });
}

TPTCustomShellTree::~TPTCustomShellTree() = default;

// The teardown happens here and not in the destructor because deleting nodes calls virtual methods
// and the OnDeleteItem event, which need the complete object. Raising FInternalChange keeps the
// vanishing selection from reaching the linked controls.
void TPTCustomShellTree::BeforeDestruction() {
  PTDeviceChangeHandler()->Remove(this, 0);
  RegisterDropTarget(false);
  if (FDropTarget) {
    FDropTarget->Release();
    FDropTarget = nullptr;
  }
  FTimer->SetEnabled(false);
  DestroyChangeThread();
  ++FInternalChange;
  DeleteAllNodes();
  --FInternalChange;
  TPTCustomTreeView::BeforeDestruction();
}

// The list of watched folders is emptied together with the thread, so that it doesn't name folders
// that nobody watches.
void TPTCustomShellTree::DestroyChangeThread() {
  FChangeThread.reset();
  FWatched.clear();
}

void TPTCustomShellTree::InitImageList() { SetImages(PTSystemImageList(ptsizSmall)); }

// ---- Folders and links -----------------------------------------------------------------------------------------------

void TPTCustomShellTree::SetBaseFolder(TPTShellLocator* Locator) {
  if (ComponentState().Contains(csLoading)) {
    return;
  }
  FBaseFolder->Assign(Locator);
}

void TPTCustomShellTree::BaseFolderChanged() {
  if (ComponentState().Contains(csLoading)) {
    return;
  }
  // The hook is detached while the old selection is cleared; otherwise SelectedFolderChanged would
  // search the nodes of the previous base folder, which are still in the tree.
  FSelectedFolder->OnChange = nullptr;
  FSelectedFolder->Clear();
  FSelectedFolder->OnChange = [this](TObject*) { SelectedFolderChanged(); };
  if (FOptions.Contains(ptstoAutoFill)) {
    // Makes the selection that ends the fill reach a linked list at once instead of after the 500
    // ms wait in Change.
    FApplyNow = true;
    FillItems();
  }
}

void TPTCustomShellTree::SetSelectedFolder(TPTShellLocator* Locator) {
  // During loading or an internal change the request is dropped, and the linked list is given the
  // tree's present folder instead. This stops a linked control that answers a notification from
  // moving the tree again.
  if (ComponentState().Contains(csLoading) || FInternalChange > 0) {
    if (FShellList) {
      FShellList->SetFolderFromTree(FSelectedFolder.get());
    }
    return;
  }
  FSelectedFolder->Assign(Locator);
}

void TPTCustomShellTree::SelectedFolderChanged() {
  // With no nodes yet the folder just stays in the locator; FillItems reads it from there once the
  // tree is built.
  if (Items()->Count() > 0) {
    DoSetSelectedIdList(FSelectedFolder->GetIdList());
  }
}

void TPTCustomShellTree::SetSelectedPathName(const std::string& Path) {
  if (FInternalChange > 0) {
    return;
  }
  FSelectedFolder->SetPathName(Path);
}

std::string TPTCustomShellTree::GetSelectedPathName() {
  TPTShTreeData* D = GetDataFromNode(Selected());
  return D ? D->GetPathName() : std::string();
}

// The tree borrows the link and doesn't own it. The old list is detached and its free notification
// withdrawn before the new one is attached and handed the current folder. Null unlinks, and
// setting the same list again does nothing.
void TPTCustomShellTree::SetShellList(TPTShellTreeLink* List) {
  if (FShellList == List) {
    return;
  }
  if (FShellList) {
    FShellList->SetShellTree(nullptr);
    if (TComponent* C = FShellList->LinkComponent()) {
      C->RemoveFreeNotification(this);
    }
  }
  FShellList = List;
  if (FShellList) {
    FShellList->SetShellTree(this);
    if (TComponent* C = FShellList->LinkComponent()) {
      C->FreeNotification(this);
    }
    FShellList->SetFolderFromTree(FSelectedFolder.get());
  }
}

void TPTCustomShellTree::SetShellCombo(TPTShellTreeLink* Combo) {
  FShellCombo = Combo;
  // The free notification lets Notification reset this borrowed pointer when the combo box is
  // destroyed.
  if (Combo && Combo->LinkComponent()) {
    Combo->LinkComponent()->FreeNotification(this);
  }
}

void TPTCustomShellTree::Notification(TComponent* AComponent, TOperation Operation) {
  TPTCustomTreeView::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    // A link is an interface and not itself a component, so the component being removed is
    // compared with the one the link reports.
    if (FShellList && FShellList->LinkComponent() == AComponent) {
      FShellList = nullptr;
    }
    if (FShellCombo && FShellCombo->LinkComponent() == AComponent) {
      FShellCombo = nullptr;
    }
  }
}

// ---- Nodes -------------------------------------------------------------------------------------------------------------

bool TPTCustomShellTree::NodeHasData(TTreeNode* Node) {
  // The void pointer is cast straight to TObject, so whatever is stored in Data must be a TObject.
  // An object of another class is tolerated and counts as no shell data.
  return Node && Node->Data && dynamic_cast<TPTShTreeData*>(static_cast<TObject*>(Node->Data)) != nullptr;
}

TPTShTreeData* TPTCustomShellTree::GetDataFromNode(TTreeNode* Node) {
  return NodeHasData(Node) ? static_cast<TPTShTreeData*>(static_cast<TObject*>(Node->Data)) : nullptr;
}

TPTShTreeData* TPTCustomShellTree::GetSelectedItem() { return GetDataFromNode(Selected()); }

TPTShTreeData* TPTCustomShellTree::GetShTreeData(int Index) {
  // An index outside the list gives null, the same answer as for a node without shell data.
  if (Index < 0 || Index >= Items()->Count()) {
    return nullptr;
  }
  return GetDataFromNode(Items()->Item(Index));
}

TTreeNode* TPTCustomShellTree::GetFirstRootLevelShellNode() {
  // Root-level nodes without shell data are skipped, so the first node of the control need not be
  // the result.
  for (TTreeNode* N = Items()->GetFirstNode(); N; N = N->getNextSibling()) {
    if (NodeHasData(N)) {
      return N;
    }
  }
  return nullptr;
}

// Searches the children already loaded and doesn't expand the parent. With a null parent the id
// list is ignored and the first root-level shell node is returned.
TTreeNode* TPTCustomShellTree::FindNodeWithIdList(TTreeNode* Parent, LPCITEMIDLIST Relative) {
  if (!Parent) {
    return GetFirstRootLevelShellNode();
  }
  TPTShTreeData* PD = GetDataFromNode(Parent);
  IShellFolder_NRC* Folder = PD ? PD->GetThisIShf() : nullptr;
  if (!Folder) {
    return nullptr;
  }
  for (TTreeNode* C = Parent->getFirstChild(); C; C = C->getNextSibling()) {
    TPTShTreeData* D = GetDataFromNode(C);
    // Relative ids have meaning just within their parent folder, so that folder does the
    // comparing. The whole HRESULT is tested against 0, which means a failed comparison counts as
    // no match.
    if (D && Folder->CompareIDs(0, D->GetRelPidl(), Relative) == 0) {
      return C;
    }
  }
  return nullptr;
}

void TPTCustomShellTree::DoOnInsertItem(TTreeNode* Node) {
  // Recorded before the event so that a handler can already read it. DoSetSelectedIdList also
  // relies on it, because AddNewShellNode returns a status and not the node.
  FLastInserted = Node;
  if (OnInsertItem) {
    OnInsertItem(this, Node);
  }
}

// The event comes first, while the node's data can still be read. Then the remembered pointers to
// this node are dropped, so that they don't dangle, and the data the node owns is freed.
void TPTCustomShellTree::Delete(TTreeNode* Node) {
  TPTShTreeData* D = GetDataFromNode(Node);
  if (OnDeleteItem) {
    OnDeleteItem(this, Node, D);
  }
  if (Node == FLastInserted) {
    FLastInserted = nullptr;
  }
  if (Node == FDragNode) {
    FDragNode = nullptr;
  }
  if (Node && Node->Data) {
    delete static_cast<TObject*>(Node->Data);
    Node->Data = nullptr;
  }
  TPTCustomTreeView::Delete(Node);
}

void TPTCustomShellTree::DeleteAllNodes() {
  // With the selection cleared first, the control doesn't hand it to a neighbour while nodes
  // disappear. Change would record that neighbour in FSelectedFolder even during an internal
  // change, and the folder to restore would be lost.
  SetSelected(nullptr);
  Items()->Clear();
}

// ---- Filling -------------------------------------------------------------------------------------------------------------

HWND TPTCustomShellTree::GetParentHWND() { return FShellDialogSuppression > 0 ? 0 : PTShGetOwnerFormHandle(this); }

void TPTCustomShellTree::FillStart() {
  if (OnFillStart) {
    OnFillStart(this);
  }
}

void TPTCustomShellTree::FillComplete() {
  if (OnFillComplete) {
    OnFillComplete(this);
  }
}

void TPTCustomShellTree::FillItems() {
  // A rebuild would destroy the node being dragged, edited or shown in a menu, so the request is
  // just noted as pending.
  if (FInDragOrMenu || IsEditing()) {
    FRefreshPending = true;
    return;
  }
  TPTBusyCursor Busy;
  ++FInternalChange;
  DeleteAllNodes();
  --FInternalChange;
  IShellFolder_NRC* Folder = nullptr;
  const HRESULT Hr = ShellGetFolderFromIdList(FBaseFolder->GetIdList(), Folder);
  if (FAILED(Hr) || !Folder) {
    PTShRaiseSysError(Hr);
  }
  {
    TScopeGuard Release([Folder] { Folder->Release(); });
    FillTree(Folder, nullptr);
    // The selected folder survived the deletion of the nodes, so the tree can return to it.
    // Without one, the first node is selected and applied at once.
    if (FSelectedFolder->GetIdList()) {
      DoSetSelectedIdList(FSelectedFolder->GetIdList());
    } else if (Items()->Count() > 0) {
      FApplyNow = true;
      SetSelected(Items()->Item(0));
    }
    Synchronize(false);
  }
  if (FOptions.Contains(ptstoDynamicRefresh) && !IsDesigning()) {
    InstallChangeHandlersForAllLocalDrives();
  }
}

// With a null Node this first creates the root node for the base folder and then fills it;
// otherwise it fills the given node, which must have shell data.
void TPTCustomShellTree::FillTree(IShellFolder_NRC* Folder, TTreeNode* Node) {
  FillStart();
  LPITEMIDLIST Abs = nullptr;
  IEnumIDList_NRC* Enum = nullptr;
  bool Created = false;
  auto Cleanup = [&] {
    ShellMemFree(Abs);
    if (Enum) {
      Enum->Release();
    }
    FillComplete();
  };
  // The guard captures by reference, so it frees the values Abs and Enum hold at the end, and it
  // pairs FillStart with FillComplete even when an exception leaves the method.
  TScopeGuard Done(Cleanup);
  if (Node) {
    TPTShTreeData* D = GetDataFromNode(Node);
    Abs = CopyIdList(nullptr, D->ParentData() ? nullptr : D->GetAbsPidl());
    // Root data has no parent and stores the full id list itself. For other nodes the list is
    // joined from the parent's absolute list and the node's relative one.
    if (D->ParentData()) {
      ShellMemFree(Abs);
      Abs = ConcatIdLists(nullptr, D->ParentData()->GetAbsPidl(), D->GetRelPidl());
    }
  } else {
    Abs = CopyIdList(nullptr, FBaseFolder->GetIdList());
    std::string Caption;
    ShellGetFriendlyNameForLastIdListElement(Abs, Caption);
    // The node is added without data, which is attached further down; the insert event is
    // therefore raised by hand after that, when a handler can read the data.
    Node = Items()->AddObject(nullptr, Caption, nullptr);
    Node->SetImageIndex(ShellGetIconIndex(Abs, SHGFI_SMALLICON));
    Node->SetSelectedIndex(ShellGetIconIndex(Abs, SHGFI_SMALLICON | SHGFI_OPENICON));
    auto* Data = new TPTShTreeData(this);
    Data->SetData(nullptr, Abs);
    Data->SetThisIShf(Folder);
    Node->Data = Data;
    DoOnInsertItem(Node);
    Created = true;
  }
  DWORD Flags = SHCONTF_FOLDERS;
  if (FOptions.Contains(ptstoShowHidden)) {
    Flags |= SHCONTF_INCLUDEHIDDEN;
  }
  if (FOptions.Contains(ptstoIncludeNonFolders)) {
    Flags |= SHCONTF_NONFOLDERS;
  }
  if (FAILED(Folder->EnumObjects(GetParentHWND(), Flags, &Enum)) || !Enum) {
    // The node keeps its button so that the user can try again. Abort raises EAbort, which
    // ExpandNode catches quietly; Enum is null by then, so the guard doesn't release it.
    Node->SetHasChildren(true);
    Enum = nullptr;
    Abort();
  }
  HRESULT Hr = S_OK;
  {
    TUpdateGuard Update(*Items());
    for (;;) {
      LPITEMIDLIST Item = nullptr;
      ULONG Fetched = 0;
      Hr = Enum->Next(1, &Item, &Fetched);
      if (Hr != S_OK || Fetched == 0) {
        break;
      }
      // Freed also when an insert handler aborts the fill.
      TScopeGuard FreeItem([Item] { ShellMemFree(Item); });
      const HRESULT Add = AddNewShellNode(Folder, Abs, Item, Node);
      if (FAILED(Add)) {
        PTShRaiseSysError(Add);
      }
    }
  }
  // An empty folder loses its button, which also keeps ExpandNode from enumerating it again.
  if (Node->Count() == 0) {
    Node->SetHasChildren(false);
  }
  // S_FALSE is the normal end of an enumeration. E_FAIL is passed over without a message: the
  // nodes added so far stay, but they are not sorted and a new root is not expanded. Other
  // failures are raised.
  if (Hr != S_FALSE && Hr != S_OK) {
    if (Hr != E_FAIL) {
      PTShRaiseSysError(Hr);
    }
  } else {
    // Nodes were appended in enumeration order, so the sort waits until the folder is complete.
    // Expanding a new root afterwards doesn't fill it twice, as ExpandNode returns for a node that
    // has children or no button.
    SortNode(Node);
    if (Created) {
      Node->Expand(false);
    }
  }
}

HRESULT TPTCustomShellTree::AddNewShellNode(IShellFolder_NRC* Folder, LPCITEMIDLIST ParentAbs,
                                            LPCITEMIDLIST Relative, TTreeNode* ParentNode) {
  if (!Relative) {
    return S_OK;
  }
  // On entry the value names the attributes to ask for; the call replaces it with those the item
  // has.
  ULONG Attr = 0xF20B0000;
  const HRESULT Hr = Folder->GetAttributesOf(1, &Relative, &Attr);
  if (FAILED(Hr)) {
    return Hr;
  }
  // Without ptstoVirtualFolders an item must belong to the file system or contain parts of it. An
  // item left out here or by CanAdd still returns S_OK, so the fill continues with the next one.
  const bool Take = FOptions.Contains(ptstoVirtualFolders) || (Attr & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR));
  if (!Take || !CanAdd(Folder, ParentAbs, Attr, Relative)) {
    return S_OK;
  }
  std::string Caption;
  ShellGetFriendlyNameFromIdList(Folder, Relative, ptfnInFolder, Caption);
  TTreeNode* Node = ParentNode ? Items()->AddChildObject(ParentNode, Caption, nullptr)
                               : Items()->AddObject(nullptr, Caption, nullptr);
  const bool Sub = (Attr & SFGAO_HASSUBFOLDER) != 0, IsFolder = (Attr & SFGAO_FOLDER) != 0;
  // A folder that holds nothing but files has IsFolder set and Sub clear: it gets a button when
  // non-folders are shown, and none when the tree is limited to folders.
  Node->SetHasChildren(FOptions.Contains(ptstoIncludeNonFolders) ? (Sub || IsFolder) : (Sub && IsFolder));
  if (Attr & SFGAO_SHARE) {
    Node->SetOverlayIndex(0);
  } else if (Attr & SFGAO_LINK) {
    Node->SetOverlayIndex(1);
  }
  if (Attr & SFGAO_GHOSTED) {
    Node->SetCut(true);
  }
  auto* Data = new TPTShTreeData(this);
  // The data is complete before the insert event is raised. No icon is looked up here;
  // GetImageIndex and GetSelectedIndex do that when the control asks.
  Data->SetData(GetDataFromNode(ParentNode), Relative);
  Node->Data = Data;
  DoOnInsertItem(Node);
  return S_OK;
}

bool TPTCustomShellTree::CanAdd(IShellFolder_NRC* Folder, LPCITEMIDLIST ParentAbs, ULONG Attributes,
                                LPCITEMIDLIST Relative) {
  bool Allow = true;
  if (OnAddItem) {
    OnAddItem(this, Folder, ParentAbs, Relative, static_cast<int>(Attributes), Allow);
  }
  return Allow;
}

void TPTCustomShellTree::SortNode(TTreeNode* Node) {
  auto Compare = [this](TTreeNode* A, TTreeNode* B, LPARAM) -> int {
    TPTShTreeData* Da = GetDataFromNode(A);
    TPTShTreeData* Db = GetDataFromNode(B);
    if (!Da || !Db) {
      return 0;
    }
    IShellFolder_NRC* Folder = Da->GetParentIShf();
    // Root-level nodes have no parent data and compare as equal. The nodes compared must be
    // siblings, because the folder of the first one judges both ids.
    if (!Folder || !Da->ParentData()) {
      return 0;
    }
    const HRESULT Hr = Folder->CompareIDs(0, Da->GetRelPidl(), Db->GetRelPidl());
    // The order is a signed 16-bit number in the low half of the result: 0xFFFF becomes -1 and
    // puts A before B, while 1 puts it after. A failed comparison counts as equal.
    return FAILED(Hr) ? 0 : static_cast<short>(Hr & 0xFFFF);
  };
  if (Node) {
    Node->CustomSort(Compare, 0, false);
  } else {
    CustomSort(Compare, 0, false);
  }
}

bool TPTCustomShellTree::CanExpand(TTreeNode* Node) {
  if (FExpansionBlock) {
    return false;
  }
  if (!TPTCustomTreeView::CanExpand(Node)) {
    return false;
  }
  // The children must exist before the control opens the node. Expansion is allowed even if the
  // fill was given up.
  ExpandNode(Node);
  return true;
}

void TPTCustomShellTree::ExpandNode(TTreeNode* Node) {
  TPTShTreeData* D = GetDataFromNode(Node);
  // A node that already has children is not filled again, so repeated expansion costs no
  // enumeration and creates no duplicates.
  if (!D || !Node->HasChildren() || Node->Count() > 0) {
    return;
  }
  IShellFolder_NRC* Folder = D->GetThisIShf();
  if (!Folder) {
    // A folder that cannot be opened keeps its button: a second expansion tries again.
    return;
  }
  TPTBusyCursor Busy;
  try {
    FillTree(Folder, Node);
  } catch (const EAbort&) {
    return;
  }
  if (FOptions.Contains(ptstoDynamicRefresh) && !IsDesigning()) {
    const std::string Path = D->GetPathName();
    // A folder without a file-system path can't be watched this way, and passing an empty path to
    // InstallChangeHandler would stop every watch.
    if (!Path.empty()) {
      InstallChangeHandler(Path);
    }
  }
}

void TPTCustomShellTree::Synchronize(bool All) {
  if (All) {
    if (FShellList) {
      FShellList->SynchronizeFromTree();
    }
    if (FShellCombo) {
      FShellCombo->SynchronizeFromTree();
    }
  }
  // A selection or refresh still waiting on the timer is carried out now. With All false this is
  // the method's whole effect.
  if (FTimer->Enabled()) {
    TimerElapsed(FTimer.get());
  }
}

// ---- Selection ---------------------------------------------------------------------------------------------------------

void TPTCustomShellTree::DoSetSelectedIdList(LPCITEMIDLIST Target) {
  // Walks from the root node down to Target, loading folders on the way, and selects the deepest
  // node reached. Target is expected to lie below the base folder, since just the lengths of the
  // two id lists are compared.
  if (FInternalChange > 0) {
    return;
  }
  FApplyNow = true;
  Items()->BeginUpdate();
  TTreeNode* Current = GetFirstRootLevelShellNode();
  TPTIdListArray BaseChain(FBaseFolder->GetIdList());
  TPTIdListArray TargetChain(Target);
  const int B = BaseChain.GetCount(), T = TargetChain.GetCount();
  // An empty target selects the root node as it is; a target no deeper than the base folder also
  // expands it.
  if (T == 0 || B >= T) {
    if (Current && T != 0) {
      Current->Expand(false);
    }
  } else if (Current) {
    Current->Expand(false);
    // The first B ids belong to the base folder and are skipped. With B = 1 and T = 4 the loop
    // follows levels 1, 2 and 3; levels 1 and 2 are expanded, level 3 is normally just found and
    // then selected.
    for (int Level = B; Level < T; ++Level) {
      LPITEMIDLIST Item = CopyIdList(nullptr, TargetChain.GetItem(Level));
      TScopeGuard FreeItem([Item] { ShellMemFree(Item); });
      TTreeNode* Next = FindNodeWithIdList(Current, Item);
      if (!Next) {
        TPTShTreeData* D = GetDataFromNode(Current);
        IShellFolder_NRC* Folder = D ? D->GetThisIShf() : nullptr;
        // A folder missing from the loaded children, for instance one created since the fill, is
        // added on the spot. Because S_OK is also returned for an item left out, the pointer is
        // cleared first and checked afterwards to learn whether a node was really inserted.
        FLastInserted = nullptr;
        const HRESULT Hr = Folder ? AddNewShellNode(Folder, D->GetAbsPidl(), Item, Current) : E_FAIL;
        if (SUCCEEDED(Hr) && FLastInserted && FLastInserted->Parent() == Current) {
          Next = FLastInserted;
          SortNode(Current);
        } else {
          // The folder cannot be followed (gone, or left out): stop at the deepest folder reached.
          MessageBeep(0);
        }
      }
      if (!Next) {
        break;
      }
      // The last folder is expanded too when the linked list hides folders, since its subfolders
      // would then be visible in neither control.
      if (Level < T - 1 || (FShellList && FShellList->HidesFoldersWhenLinked())) {
        Next->Expand(false);
      }
      Current = Next;
    }
  }
  if (Current) {
    SetSelected(Current);
  }
  Items()->EndUpdate();
  if (Current) {
    // Scrolling waits until updates are switched on again and the control has its final layout.
    Current->MakeVisible();
  }
}

void TPTCustomShellTree::ApplySelection(TTreeNode* Node) {
  TPTShTreeData* D = GetDataFromNode(Node);
  if (!D) {
    return;
  }
  // While the counter is raised, linked controls that call back into SetSelectedFolder or
  // SetSelectedPathName can't start another selection. The guard lowers it even if one of them
  // throws.
  ++FInternalChange;
  TScopeGuard Done([this] { --FInternalChange; });
  FSelectedFolder->OnChange = nullptr;
  FSelectedFolder->SetIdList(D->GetAbsPidl());
  FSelectedFolder->OnChange = [this](TObject*) { SelectedFolderChanged(); };
  if (FShellList) {
    FShellList->TreeChanged(Node);
  }
  if (FShellCombo) {
    FShellCombo->TreeChanged(Node);
  }
}

void TPTCustomShellTree::Change(TTreeNode* Node) {
  // A silent change records the folder in the locator and nothing more: no base-class handling, no
  // timer and no message to the linked controls.
  if (FInternalChange > 0 || ComponentState().Contains(csLoading)) {
    if (TPTShTreeData* D = GetDataFromNode(Node)) {
      FSelectedFolder->OnChange = nullptr;
      FSelectedFolder->SetIdList(D->GetAbsPidl());
      FSelectedFolder->OnChange = [this](TObject*) { SelectedFolderChanged(); };
    }
    return;
  }
  TPTCustomTreeView::Change(Node);
  if (!NodeHasData(Node)) {
    return;
  }
  // Without a linked list there is nothing slow to wait for. FApplyNow serves one selection and is
  // then cleared.
  if (FApplyNow || !FShellList) {
    ApplySelection(Node);
    FApplyNow = false;
  } else {
    // Switching the timer off and on restarts the wait, so moving quickly through the tree doesn't
    // load each folder into the list. Key presses at 0, 200 and 400 ms lead to one update at 900
    // ms.
    FTimer->SetEnabled(false);
    FTimer->SetTag(1);
    FTimer->SetInterval(500);
    FTimer->SetEnabled(true);
  }
}

// ---- Images and drawing ---------------------------------------------------------------------------------------------------

void TPTCustomShellTree::GetImageIndex(TTreeNode* Node) {
  // Index 0 stands for an icon not looked up yet. Asking the shell this late spares the lookup for
  // nodes that are not displayed.
  if (TPTShTreeData* D = GetDataFromNode(Node); D && Node->ImageIndex() == 0) {
    Node->SetImageIndex(ShellGetIconIndex(D->GetAbsPidl(), SHGFI_SMALLICON));
  }
  TPTCustomTreeView::GetImageIndex(Node);
}

void TPTCustomShellTree::GetSelectedIndex(TTreeNode* Node) {
  if (TPTShTreeData* D = GetDataFromNode(Node); D && Node->SelectedIndex() == 0) {
    Node->SetSelectedIndex(ShellGetIconIndex(D->GetAbsPidl(), SHGFI_SMALLICON | SHGFI_OPENICON));
  }
  TPTCustomTreeView::GetSelectedIndex(Node);
}

void TPTCustomShellTree::PTCustomDraw(NMTVCUSTOMDRAW* Notification, LRESULT& Result) {
  Result = 0;
  const DWORD Stage = Notification->nmcd.dwDrawStage;
  // The item parameter holds a node just in the item stages; in the others Node stays null and the
  // handlers get null data too.
  TTreeNode* Node = (Stage & CDDS_ITEM) ? reinterpret_cast<TTreeNode*>(Notification->nmcd.lItemlParam) : nullptr;
  SetCustomDraw(CreateCustomDraw(Notification, &Result));
  PTCustomDrawSh(CurrentCustomDraw(), Node, GetDataFromNode(Node));
  CurrentCustomDraw()->Apply();
  // Asks the control to send the item stages as well. The flag is added with OR to keep what the
  // drawing handlers put into Result.
  if (Stage & CDDS_PREPAINT) {
    Result |= CDRF_NOTIFYITEMDRAW;
  }
}

void TPTCustomShellTree::PTCustomDrawSh(TPTCustomDraw* CD, TTreeNode* Node, TPTShTreeData* Data) {
  if (OnCustomDrawShEx) {
    OnCustomDrawShEx(this, CD, Node, Data);
  }
  // The extended event sees each stage that arrives here, the plain one just the moment before an
  // item is painted.
  if (OnCustomDrawSh && CD->GetDrawStage() == ptcdsItemPrePaint) {
    OnCustomDrawSh(this, CD, Node, Data);
  }
}

// ---- Options and lifecycle ------------------------------------------------------------------------------------------------

void TPTCustomShellTree::SetOptions(TPTShellTreeOptions Value) {
  const TPTShellTreeOptions Old = FOptions;
  FOptions = Value;
  // Without a window the stored set is enough, because CreateWnd applies the drag and drop
  // options.
  if (!HandleAllocated()) {
    return;
  }
  if (Old.Contains(ptstoOleDrop) != Value.Contains(ptstoOleDrop)) {
    RegisterDropTarget(Value.Contains(ptstoOleDrop));
  }
  ApplyDragStyle();
  if (Old.Contains(ptstoDynamicRefresh) != Value.Contains(ptstoDynamicRefresh) && !IsDesigning()) {
    if (Value.Contains(ptstoDynamicRefresh)) {
      InstallChangeHandlersForAllLocalDrives();
    } else if (FChangeThread) {
      // The thread is kept with no watches, ready for the option to be switched on again.
      FChangeThread->RemoveAllWatches();
      FWatched.clear();
    }
  }
}

void TPTCustomShellTree::ApplyDragStyle() {
  if (!HandleAllocated()) {
    return;
  }
  const LONG_PTR Style = GetWindowLongPtr(Handle(), GWL_STYLE);
  // The style suppresses the begin-drag notifications that Dispatch handles, so it is set just
  // when neither OLE drag nor the automatic drag mode needs them.
  const bool Disable = !FOptions.Contains(ptstoOleDrag) && DragMode != dmAutomatic;
  SetWindowLongPtr(Handle(), GWL_STYLE, Disable ? (Style | TVS_DISABLEDRAGDROP) : (Style & ~TVS_DISABLEDRAGDROP));
}

void TPTCustomShellTree::CreateWnd() {
  TPTCustomTreeView::CreateWnd();
  ApplyDragStyle();
  if (!IsDesigning() && FOptions.Contains(ptstoOleDrop)) {
    RegisterDropTarget(true);
  }
  if (!ComponentState().Contains(csLoading)) {
    if (FOptions.Contains(ptstoAutoFill) && Items()->Count() == 0) {
      // The fill is posted so that it runs after the window has been created. Dispatch checks the
      // node count again, so the message does nothing if the tree was filled in the meantime.
      PostMessage(Handle(), AM_DEFERREDFILL, 0, 0);
    }
    if (FShellList) {
      FShellList->SetFolderFromTree(FSelectedFolder.get());
    }
  }
}

void TPTCustomShellTree::DestroyWnd() {
  // Marks the period in which Dispatch swallows WM_WINDOWPOSCHANGED. The selected folder is kept,
  // so a later fill in a new window can return to it.
  FDestroyingWindow = true;
  ++FInternalChange;
  DeleteAllNodes();
  --FInternalChange;
  TPTCustomTreeView::DestroyWnd();
  FDestroyingWindow = false;
}

void TPTCustomShellTree::Loaded() {
  if (FOptions.Contains(ptstoAutoFill) && !FShellCombo) {
    if (Items()->Count() == 0 && HandleAllocated()) {
      FillItems();
    }
    if (FShellList) {
      // While csLoading is set, Change records the folder without telling the list, so the list is
      // given it here.
      FShellList->SetFolderFromTree(FSelectedFolder.get());
    }
  }
  // Keeps the inherited Loaded from expanding nodes; CanExpand refuses while the flag is set, and
  // the guard clears it even after an exception.
  FExpansionBlock = true;
  TScopeGuard Done([this] { FExpansionBlock = false; });
  TPTCustomTreeView::Loaded();
}

void TPTCustomShellTree::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case AM_DEFERREDFILL:
      if (Items()->Count() == 0) {
        FillItems();
      }
      return;
    case AM_CHANGENOTIFY: AMChangeNotify(Message); return;
    case WM_NCDESTROY:
      ++FInternalChange;
      // The drop registration and the change thread are given up while the window handle still
      // exists; the message then goes on to the base class.
      RegisterDropTarget(false);
      DestroyChangeThread();
      --FInternalChange;
      break;
    case WM_WINDOWPOSCHANGED:
      if (FDestroyingWindow) {
        return;
      }
      break;
    case WM_MENUSELECT:
      TPTCustomTreeView::Dispatch(Message);
      PTShMenuSelect(FOpenMenu, Message, OnPopupHint ? std::function<void(const std::string&)>(
                                                           [this](const std::string& H) { OnPopupHint(this, H); })
                                                     : nullptr);
      return;
    case CN_NOTIFY: {
      auto* Header = reinterpret_cast<NMHDR*>(Message.LParam);
      if (Header->code == NM_CLICK) {
        // The selection a click makes is delivered at once; the flag ends with the click, so that it cannot make
        // a later move by the keys skip its wait (the click's own move came with the button press already).
        FApplyNow = true;
        TPTCustomTreeView::Dispatch(Message);
        FApplyNow = false;
        return;
      }
      if ((Header->code == TVN_BEGINDRAG || Header->code == TVN_BEGINRDRAG) && FOptions.Contains(ptstoOleDrag)) {
        // The last argument tells the buttons apart: 0 for a left drag, 1 for a right one. The
        // message ends here, so the inherited drag handling doesn't start as well.
        BeginDragNotify(reinterpret_cast<NMTREEVIEW*>(Message.LParam), Header->code == TVN_BEGINDRAG ? 0 : 1);
        Message.Result = 0;
        return;
      }
      break;
    }
    case WM_LBUTTONDOWN:
      // A click applies the selection at once, even to a linked list.
      FApplyNow = true;
      TPTCustomTreeView::Dispatch(Message);
      FApplyNow = false;
      return;
    default: break;
  }
  TPTCustomTreeView::Dispatch(Message);
}

Z_IMPLEMENT_CLASS(TPTCustomShellTree, TPTCustomTreeView)
Z_IMPLEMENT_CLASS(TPTShellTree, TPTCustomShellTree)
