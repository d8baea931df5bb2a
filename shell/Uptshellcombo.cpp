// The shell combo box: its entries' data, filling from the selected folder, the entries' lazy texts and icons,
// choosing and going up, and the links to a shell tree or shell list.
#include "shell/Uptshellcombo.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/controls/Forms.h"
#include "platform/win/ListControls.h"
#include "platform/win/Messages.h"

#include <algorithm>

// Keeps a drop-down list of shell folders in step with one selected folder and with a linked shell
// tree or list. A change of FSelectedFolder runs SelectedFolderChanged, which hands the folder to
// the linked control and then rebuilds the entries through FillItems. While FNesting is above zero
// that handler does nothing, so changes echoed back by the linked control or made during a rebuild
// cannot loop. Each entry owns a TPTShComboData with its folder reference and id lists; most
// captions and icons stay blank until GetItemData supplies them, and DeleteItem frees entry and
// data together.
Z_IMPLEMENT_CLASS(TPTShComboData, TObject)
Z_IMPLEMENT_CLASS(TPTCustomShellCombo, TPTCustomImageCombo)
Z_IMPLEMENT_CLASS_PUBLISHED(TPTShellCombo, TPTCustomShellCombo, TPTShellCombo::Publish)

namespace {

// Frees an id list when the scope ends.
struct TIdListHolder {
  LPITEMIDLIST List = nullptr;
  ~TIdListHolder() { ShellMemFree(List); }
};

// Releases a folder reference when the scope ends.
struct TFolderHolder {
  IShellFolder_NRC* Folder = nullptr;
  ~TFolderHolder() {
    if (Folder) {
      Folder->Release();
    }
  }
};

// The attributes an entry is chosen and decorated by.
constexpr ULONG ComboAttributes = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER |
                                  SFGAO_HIDDEN | SFGAO_SHARE | SFGAO_LINK;

// The folder whose order the sort of subfolders uses; set only while one runs.
IShellFolder_NRC* SortFolder = nullptr;

// Sorts relative lists in the folder's order for column 0.
void SortPidls(IShellFolder_NRC* Folder, std::vector<LPITEMIDLIST>& Lists) {
  // The comparison function reaches its folder through the global, so a nested sort would swap the
  // folder under the outer one; it is refused instead. FillCombo finishes its sort before it
  // descends into the drives, so its own recursion does not trip this.
  if (SortFolder) {
    throw Exception("Recursive call to SortPidls");
  }
  SortFolder = Folder;
  TScopeGuard Done([] { SortFolder = nullptr; });
  std::stable_sort(Lists.begin(), Lists.end(), [](LPITEMIDLIST A, LPITEMIDLIST B) {
    // CompareIDs returns its order in the low 16 bits as a signed number: 0xFFFF becomes -1, which
    // puts A before B, while 0 leaves the two in the order they were enumerated.
    return static_cast<short>(SortFolder->CompareIDs(0, A, B) & 0xFFFF) < 0;
  });
}

// A failed comparison counts as "not the same", so an error code cannot mark an entry as part of
// the selected path.
bool SameItem(IShellFolder_NRC* Folder, LPCITEMIDLIST A, LPCITEMIDLIST B) {
  const HRESULT Hr = Folder->CompareIDs(0, A, B);
  return SUCCEEDED(Hr) && static_cast<short>(Hr & 0xFFFF) == 0;
}

// The mask works both ways: it goes in as the attributes asked for and comes back as those the
// item has. After a failure all the asked bits are reported, so the item still passes the
// file-system test in FillCombo.
ULONG AttributesOf(IShellFolder_NRC* Folder, LPCITEMIDLIST Relative) {
  ULONG Attributes = ComboAttributes;
  LPCITEMIDLIST Items[1] = {Relative};
  if (FAILED(Folder->GetAttributesOf(1, Items, &Attributes))) {
    Attributes = ComboAttributes;
  }
  return Attributes;
}

// The name of an item as its folder gives it for the flags.
std::string DisplayName(IShellFolder_NRC* Folder, LPCITEMIDLIST Relative, DWORD Flags) {
  static const BYTE Empty[2] = {0, 0};
  // An id list with a zero length asks the folder for its own name; FillCombo uses this for the
  // desktop entry. If the folder gives no name, the result is an empty string.
  const LPCITEMIDLIST Asked = Relative ? Relative : reinterpret_cast<LPCITEMIDLIST>(Empty);
  STRRET R;
  std::string Name;
  if (SUCCEEDED(Folder->GetDisplayNameOf(Asked, Flags, &R))) {
    StrretToString(Asked, R, Name);
    StrretFree(R);
  }
  return Name;
}

// Returns a reference that the caller must release. A call that succeeds but yields no folder is
// raised as E_FAIL, so callers need no null check.
IShellFolder_NRC* BindFolder(IShellFolder_NRC* Parent, LPCITEMIDLIST Relative) {
  void* Out = nullptr;
  const HRESULT Hr = Parent->BindToObject(Relative, nullptr, IID_IShellFolder, &Out);
  if (FAILED(Hr) || !Out) {
    PTShRaiseSysError(FAILED(Hr) ? Hr : E_FAIL);
  }
  return static_cast<IShellFolder_NRC*>(Out);
}

}  // namespace

// ---- TPTShComboData ----------------------------------------------------------------------------------------------

TPTShComboData::~TPTShComboData() {
  if (FThisFolder) {
    FThisFolder->Release();
  }
  if (FParentFolder) {
    FParentFolder->Release();
  }
  ShellMemFree(FParentAbs);
  ShellMemFree(FRelPidl);
  ShellMemFree(FAbsPidl);
}

// Takes its own reference and its own copies, so the caller keeps ownership of everything passed
// in. The lists passed in must not be this object's own, because those are freed before the copies
// are made. A null Relative leaves the absolute list null, which marks the desktop.
void TPTShComboData::SetData(IShellFolder_NRC* ParentFolder, LPCITEMIDLIST ParentAbs, LPCITEMIDLIST Relative) {
  // The new reference is taken before the old one is released, so passing the folder already held
  // cannot destroy it in between.
  if (ParentFolder) {
    ParentFolder->AddRef();
  }
  if (FParentFolder) {
    FParentFolder->Release();
  }
  FParentFolder = ParentFolder;
  ShellMemFree(FParentAbs);
  ShellMemFree(FRelPidl);
  ShellMemFree(FAbsPidl);
  FParentAbs = ParentAbs ? CopyIdList(nullptr, ParentAbs) : nullptr;
  FRelPidl = Relative ? CopyIdList(nullptr, Relative) : nullptr;
  FAbsPidl = Relative ? ConcatIdLists(nullptr, ParentAbs, Relative) : nullptr;
  // The cached folder belongs to the previous item; the next GetThisIShf binds the new one.
  if (FThisFolder) {
    FThisFolder->Release();
    FThisFolder = nullptr;
  }
}

// Binds on first use and caches the result. The reference stays with this object: callers must not
// release it, and it is dropped by the next SetData or the destructor.
IShellFolder_NRC* TPTShComboData::GetThisIShf() {
  if (FThisFolder) {
    return FThisFolder;
  }
  if (!FAbsPidl) {
    const HRESULT Hr = ShellGetDesktopFolder(FThisFolder);
    if (FAILED(Hr)) {
      PTShRaiseSysError(Hr);
    }
    return FThisFolder;
  }
  FThisFolder = BindFolder(FParentFolder, FRelPidl);
  return FThisFolder;
}

// ---- TPTCustomShellCombo: lifecycle and links --------------------------------------------------------------------

TPTCustomShellCombo::TPTCustomShellCombo(TComponent* AOwner)
    : TPTCustomImageCombo(AOwner),
      FImages(std::make_unique<TCustomImageList>(nullptr)),
      FSelectedFolder(std::make_unique<TPTShellLocator>()) {
  PTInitializeCom();
  // The handle is the system's own image list; sharing keeps FImages from destroying it when
  // FImages is freed.
  FImages->ShareImages = true;
  FImages->SetHandle(ShellGetSystemImageList(ptsizSmall));
  SetImageList(FImages.get());
  FSelectedFolder->OnChange = [this](TObject*) { SelectedFolderChanged(); };
}

TPTCustomShellCombo::~TPTCustomShellCombo() {
  // Cut off first, so that no folder change during the teardown starts a refill or calls a linked
  // control.
  FSelectedFolder->OnChange = nullptr;
  if (FShellTree) {
    FShellTree->SetShellCombo(nullptr);
  }
  if (FShellList) {
    FShellList->SetShellCombo(nullptr);
  }
  // The entries (and their data) go with the window, before the image list goes.
  if (HandleAllocated()) {
    ClearItems();
  }
  SetImageList(nullptr);
}

void TPTCustomShellCombo::SetShellTree(TPTCustomShellTree* Tree) {
  // A combo is linked to a tree or to a list, not both: a new tree is ignored while a list is
  // linked, and SetShellList mirrors this. The existing link has to be cleared with null first.
  if (Tree && FShellList) {
    return;
  }
  if (Tree == FShellTree) {
    return;
  }
  if (FShellTree) {
    FShellTree->SetShellCombo(nullptr);
    FShellTree->RemoveFreeNotification(this);
  }
  // Stored before the tree is told, so if the tree calls back with itself, the equality test above
  // ends the exchange.
  FShellTree = Tree;
  if (FShellTree) {
    FShellTree->FreeNotification(this);
    FShellTree->SetShellCombo(this);
  }
}

void TPTCustomShellCombo::SetShellList(TPTShellListLink* List) {
  if (List && FShellTree) {
    return;
  }
  if (List == FShellList) {
    return;
  }
  if (FShellList) {
    TPTShellListLink* Old = FShellList;
    // Cleared before the old list is told, so a call back into ListUnlinked finds no match and the
    // notification is removed once.
    FShellList = nullptr;
    Old->SetShellCombo(nullptr);
    if (TComponent* C = Old->LinkComponent()) {
      C->RemoveFreeNotification(this);
    }
  }
  FShellList = List;
  if (FShellList) {
    if (TComponent* C = FShellList->LinkComponent()) {
      C->FreeNotification(this);
    }
    FShellList->SetShellCombo(this);
  }
}

void TPTCustomShellCombo::SetShellListComponent(TComponent* Value) {
  // A component that is not a shell list link casts to null, which unlinks the current list.
  SetShellList(dynamic_cast<TPTShellListLink*>(Value));
}

// Drops the link without calling SetShellCombo on the list, so the list's side can end the link
// without a round trip.
void TPTCustomShellCombo::ListUnlinked(TPTShellListLink* List) {
  if (List && List == FShellList) {
    if (TComponent* C = FShellList->LinkComponent()) {
      C->RemoveFreeNotification(this);
    }
    FShellList = nullptr;
  }
}

void TPTCustomShellCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TPTCustomImageCombo::Notification(AComponent, Operation);
  if (Operation != opRemove) {
    return;
  }
  if (FShellTree && AComponent == FShellTree) {
    FShellTree = nullptr;
  }
  if (FShellList && FShellList->LinkComponent() == AComponent) {
    FShellList = nullptr;
  }
}

void TPTCustomShellCombo::CreateWnd() {
  TPTCustomImageCombo::CreateWnd();
  // During loading the fill is left to Loaded, when the other properties have been read.
  if (FOptions.Contains(ptscoAutofill) && !ComponentState().Contains(csLoading)) {
    FillItems();
  }
}

void TPTCustomShellCombo::DestroyWnd() {
  // The entries must go while the window still exists, since their data is freed through
  // DeleteItem; CreateWnd fills them again if autofill is on.
  ClearItems();
  TPTCustomImageCombo::DestroyWnd();
}

void TPTCustomShellCombo::Loaded() {
  TPTCustomImageCombo::Loaded();
  if (!FOptions.Contains(ptscoAutofill)) {
    return;
  }
  // Held over the whole hand-over, so the linked control's reaction to the folder does not come
  // back through SelectedFolderChanged.
  ++FNesting;
  TScopeGuard Done([this] { --FNesting; });
  FillItems();
  if (FShellTree) {
    FShellTree->SetSelectedFolder(FSelectedFolder.get());
    FShellTree->RefreshNodes();
  } else if (FShellList) {
    FShellList->ListFolder()->Assign(FSelectedFolder.get());
  }
}

// ---- Selection and links in motion -------------------------------------------------------------------------------

void TPTCustomShellCombo::SelectedFolderChanged() {
  if (FNesting > 0) {
    return;
  }
  {
    ++FNesting;
    TScopeGuard Done([this] { --FNesting; });
    if (FShellTree) {
      FShellTree->SetSelectedFolder(FSelectedFolder.get());
    } else if (FShellList) {
      FShellList->ListFolder()->SetIdList(FSelectedFolder->GetIdList());
    }
  }
  // Runs after the inner block has lowered the nesting count; FillItems raises it again for
  // itself.
  FillItems();
}

// Only the selected node counts, so changes to other nodes leave the combo's folder alone.
void TPTCustomShellCombo::TreeChanged(TTreeNode* Node) {
  if (!Node || !FShellTree || !Node->Selected()) {
    return;
  }
  if (TPTShTreeData* D = FShellTree->GetDataFromNode(Node)) {
    FSelectedFolder->SetIdList(D->GetAbsPidl());
  }
}

// The nesting count stops SelectedFolderChanged from sending the folder back to the tree it came
// from; as that also skips the refill, FillItems is called here.
void TPTCustomShellCombo::SetFolderFromTree(TPTShellLocator* Folder) {
  ++FNesting;
  FSelectedFolder->Assign(Folder);
  --FNesting;
  FillItems();
}

void TPTCustomShellCombo::Synchronize(bool Propagate) {
  if (!Propagate) {
    return;
  }
  if (FShellTree) {
    // Passing false keeps the tree from propagating the call further.
    FShellTree->Synchronize(false);
  }
  if (FShellList) {
    FShellList->SynchronizeFromLink();
  }
}

void TPTCustomShellCombo::SelEndOk() {
  TPTCustomImageCombo::SelEndOk();
  if (TPTShComboData* D = GetShComboData(ItemIndex())) {
    // The desktop entry has a null absolute list, so choosing it sets the folder to null, which
    // stands for the desktop.
    FSelectedFolder->SetIdList(D->AbsPidl());
  }
}

void TPTCustomShellCombo::GoUp(int Levels) {
  const int Selected = ItemIndex();
  TPTImageComboItem* Item = GetImageComboItem(Selected);
  if (!Item) {
    return;
  }
  // The walk upwards stops at the first entry whose indent is at most the selected indent minus
  // Levels. From indent 4 with Levels 1 the floor is 4, so siblings at 4 are passed and the parent
  // at 3 is taken; with Levels 2 the floor is 3 and the stop is at 2. It ends at entry 0, the
  // desktop, at the latest.
  const int Floor = Item->Indent() - Levels + 1;
  int I = Selected;
  while (I > 0) {
    TPTImageComboItem* At = GetImageComboItem(I);
    if (!At || At->Indent() < Floor) {
      break;
    }
    --I;
  }
  if (I != Selected) {
    if (TPTShComboData* D = GetShComboData(I)) {
      FSelectedFolder->SetIdList(D->AbsPidl());
    }
  }
}

TPTShComboData* TPTCustomShellCombo::GetShComboData(int Index) {
  TPTImageComboItem* Item = Index >= 0 ? GetImageComboItem(Index) : nullptr;
  return Item ? dynamic_cast<TPTShComboData*>(Item->Data) : nullptr;
}

// Accepts every subfolder. FillCombo asks for the children of the desktop and of the drives
// folder; entries added by AddChainBelow are not asked about. A refusal also leaves out the path
// below that folder.
bool TPTCustomShellCombo::CanAdd(IShellFolder_NRC* Folder, LPCITEMIDLIST ParentAbs, int Level, ULONG Attributes,
                                 LPCITEMIDLIST Relative) {
  (void)Folder;
  (void)ParentAbs;
  (void)Level;
  (void)Attributes;
  (void)Relative;
  return true;
}

// ---- Filling -----------------------------------------------------------------------------------------------------

void TPTCustomShellCombo::FillItems() {
  if (!HandleAllocated()) {
    return;
  }
  ++FNesting;
  SendMessage(FHandle, WM_SETREDRAW, FALSE, 0);
  auto Finish = [this] {
    SendMessage(FHandle, WM_SETREDRAW, TRUE, 0);
    Invalidate();
    --FNesting;
  };
  std::vector<LPITEMIDLIST> Chain;
  TFolderHolder Desktop;
  // Runs on errors too, so the chain is freed, painting comes back on and the nesting count is
  // restored even when the shell raises.
  TScopeGuard Done([&] {
    for (LPITEMIDLIST L : Chain) {
      ShellMemFree(L);
    }
    Finish();
  });
  SetItemIndex(-1);
  ClearItems();
  TPTIdListArray Array(FSelectedFolder->GetIdList());
  // Splits the selected folder's list into one single-item list per level, so Chain[0] is a child
  // of the desktop and Chain[1] a child of that.
  for (int I = 0; I < Array.GetCount(); ++I) {
    Chain.push_back(CopyIdList(nullptr, Array.GetItem(I)));
  }
  const HRESULT Hr = ShellGetDesktopFolder(Desktop.Folder);
  if (FAILED(Hr)) {
    PTShRaiseSysError(Hr);
  }
  FillCombo(Desktop.Folder, nullptr, &Chain, -1);
  // Nothing is selected when the folder is the desktop itself, whose chain is empty, or when its
  // path met no listed entry; both fall back to the desktop entry.
  if (ItemIndex() < 0 && ItemCount() > 0) {
    SetItemIndex(0);
  }
}

TPTImageComboItem* TPTCustomShellCombo::AddFolderEntry(IShellFolder_NRC* Folder, LPCITEMIDLIST ParentAbs,
                                                       LPCITEMIDLIST Relative, ULONG Attributes, int Indent,
                                                       bool Selected) {
  auto Data = std::make_unique<TPTShComboData>(this);
  Data->SetData(Folder, ParentAbs, Relative);
  TPTImageComboItem* Item = nullptr;
  if (Selected) {
    // The selected entry gets its address-bar name and open-folder icon at once. The others start
    // with an empty caption and image -1, the two marks GetItemData looks for.
    Item = AddItem(DisplayName(Folder, Relative, SHGDN_FORADDRESSBAR | SHGDN_INFOLDER), -1, Indent);
    SetItemValues(Item, Item->Caption(), ShellGetIconIndex(Data->AbsPidl(), SHGFI_SMALLICON | SHGFI_OPENICON));
  } else {
    Item = AddItem("", -1, Indent);
  }
  // Ownership passes to the entry only here; if adding the entry raises, the data is still freed.
  Item->Data = Data.release();
  // An item that is both shared and a link shows only the share overlay.
  if (Attributes & SFGAO_SHARE) {
    Item->SetOverlayIndex(0);
  } else if (Attributes & SFGAO_LINK) {
    Item->SetOverlayIndex(1);
  }
  if (Selected) {
    SetItemIndex(Item->Index());
  }
  return Item;
}

// Adds the levels below Chain[Start - 1], whose absolute list is Abs. For the drives folder, C:,
// Work and Docs, the call comes at C: with Start 2: Work is added at indent 3, then Docs at indent
// 4 and selected. Start must be at least 1 and less than the chain's length, or there is nothing
// to add.
void TPTCustomShellCombo::AddChainBelow(IShellFolder_NRC* Folder, LPCITEMIDLIST Abs,
                                        const std::vector<LPITEMIDLIST>& Chain, int Start) {
  TFolderHolder Current;
  Current.Folder = BindFolder(Folder, Chain[static_cast<std::size_t>(Start) - 1]);
  TIdListHolder CurrentAbs;
  CurrentAbs.List = CopyIdList(nullptr, Abs);
  const int Count = static_cast<int>(Chain.size());
  for (int K = Start; K < Count; ++K) {
    LPCITEMIDLIST Id = Chain[static_cast<std::size_t>(K)];
    const ULONG Attributes = AttributesOf(Current.Folder, Id);
    const bool Last = K == Count - 1;
    AddFolderEntry(Current.Folder, CurrentAbs.List, Id, Attributes, K + 1, Last);
    if (Last) {
      break;
    }
    // The next folder is bound before the current one is released, since the binding goes through
    // it; if it raises, the holder still owns the current one.
    IShellFolder_NRC* Next = BindFolder(Current.Folder, Id);
    Current.Folder->Release();
    Current.Folder = Next;
    LPITEMIDLIST Deeper = ConcatIdLists(nullptr, CurrentAbs.List, Id);
    ShellMemFree(CurrentAbs.List);
    CurrentAbs.List = Deeper;
  }
}

// Lists the subfolders of one folder at indent Level. Level -1 starts the fill: it adds the
// desktop at indent 0 and goes on as level 1. The only recursion is into the drives folder with
// level 2, where no further drives folder is looked for. Chain may be null, meaning that no entry
// is on the selected path.
void TPTCustomShellCombo::FillCombo(IShellFolder_NRC* Folder, LPCITEMIDLIST ParentAbs, std::vector<LPITEMIDLIST>* Chain,
                                    int Level) {
  TIdListHolder Drives;
  HRESULT Hr = ShellGetSpecialFolderIdList(FHandle, csidlDrives, Drives.List);
  if (FAILED(Hr)) {
    PTShRaiseSysError(Hr);
  }
  if (Level == -1) {
    auto Data = std::make_unique<TPTShComboData>(this);
    Data->SetData(Folder, nullptr, nullptr);
    TPTImageComboItem* Desktop =
        AddItem(DisplayName(Folder, nullptr, SHGDN_NORMAL), ShellGetIconIndex(nullptr, SHGFI_SMALLICON), 0);
    Desktop->Data = Data.release();
    Level = 1;
  }
  IEnumIDList_NRC* Enum = nullptr;
  Hr = Folder->EnumObjects(FHandle, SHCONTF_FOLDERS, &Enum);
  if (FAILED(Hr) || !Enum) {
    PTShRaiseSysError(FAILED(Hr) ? Hr : E_FAIL);
  }
  std::vector<LPITEMIDLIST> Subfolders;
  auto FreeAll = [&] {
    for (LPITEMIDLIST L : Subfolders) {
      ShellMemFree(L);
    }
    Subfolders.clear();
    if (Enum) {
      Enum->Release();
      Enum = nullptr;
    }
  };
  // From here the enumerator and the collected lists are freed on every way out, including errors
  // raised while entries are added.
  TScopeGuard Free(FreeAll);
  for (;;) {
    LPITEMIDLIST Item = nullptr;
    ULONG Fetched = 0;
    if (Enum->Next(1, &Item, &Fetched) != S_OK || Fetched == 0) {
      break;
    }
    Subfolders.push_back(Item);
  }
  SortPidls(Folder, Subfolders);
  for (LPITEMIDLIST Id : Subfolders) {
    const ULONG Attributes = AttributesOf(Folder, Id);
    // Without the option, only items in the file system or holding parts of it are listed; the
    // second attribute lets in a folder such as the drives folder, which has no path of its own.
    const bool Wanted = FOptions.Contains(ptscoNonFilesystemAncestors) ||
                        (Attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)) != 0;
    if (!Wanted || !CanAdd(Folder, ParentAbs, Level, Attributes, Id)) {
      continue;
    }
    const int Depth = Chain ? static_cast<int>(Chain->size()) : 0;
    // Chain[Level - 1] is the path's item at this indent. With a chain of three, a match at level
    // 1 is on the path but not selected; only a match at level 3 would be, so AddChainBelow adds
    // the rest.
    const bool OnPath = Depth >= Level && SameItem(Folder, Id, (*Chain)[static_cast<std::size_t>(Level) - 1]);
    const bool IsSelected = OnPath && Depth == Level;
    TIdListHolder Abs;
    Abs.List = ConcatIdLists(nullptr, ParentAbs, Id);
    const bool IsDrives = Level == 1 && PTIdListsEqual(Abs.List, Drives.List);
    AddFolderEntry(Folder, ParentAbs, Id, Attributes, Level, IsSelected);
    if (OnPath) {
      if (!IsSelected && !IsDrives) {
        AddChainBelow(Folder, Abs.List, *Chain, Level);
      }
      // The drives folder keeps the chain: it is matched against the drives below it.
      if (!IsDrives) {
        // The path has been placed, so the remaining siblings need no comparison.
        Chain = nullptr;
      }
    }
    if (IsDrives) {
      TFolderHolder DrivesFolder;
      DrivesFolder.Folder = BindFolder(Folder, Id);
      // The drives are listed even when the selection lies elsewhere. If the drives folder is
      // itself selected, the chain ends there and none is passed on.
      FillCombo(DrivesFolder.Folder, Abs.List, IsSelected ? nullptr : Chain, 2);
      if (OnPath) {
        Chain = nullptr;
      }
    }
  }
}

// ---- Entries -----------------------------------------------------------------------------------------------------

void TPTCustomShellCombo::GetItemData(TPTImageComboItem* Item) {
  auto* D = dynamic_cast<TPTShComboData*>(Item->Data);
  if (D && D->ParentFolder()) {
    std::string Caption = Item->Caption();
    int Image = Item->ImageIndex();
    // Only missing values are fetched, so the selected entry keeps its address-bar name and open
    // icon, and an entry already filled costs no further shell calls.
    if (Caption.empty()) {
      ShellGetFriendlyNameFromIdList(D->ParentFolder(), D->RelPidl(), ptfnInFolder, Caption);
    }
    if (Image < 0) {
      Image = ShellGetIconIndex(D->AbsPidl(), SHGFI_SMALLICON);
    }
    SetItemValues(Item, Caption, Image);
  }
  TPTCustomImageCombo::GetItemData(Item);
}

void TPTCustomShellCombo::DeleteItem(void* Item) {
  auto* Entry = static_cast<TPTImageComboItem*>(Item);
  // Called first, while the entry and its data are still whole; Item must not be used after the
  // deletes below.
  TPTCustomCombobox::DeleteItem(Item);
  delete Entry->Data;
  Entry->Data = nullptr;
  delete Entry;
}

void TPTCustomShellCombo::DropDown() {
  if (FAutoDropDownCount && Parent()) {
    // Fits the list between the box's lower edge and the bottom of the screen: with a height of
    // 1080, an edge at 600 and rows of 16, (1080 - 600 - 1) / 16 gives 29 rows. The limits of 1
    // avoid a division by zero and a list without rows.
    const int Y = Parent()->ClientToScreen(Point(0, Top() + Height())).Y;
    const int H = std::max(ItemHeight(), 1);
    DropDownCount = std::max((Screen->Height() - Y - 1) / H, 1);
  }
  TPTCustomImageCombo::DropDown();
}

void TPTCustomShellCombo::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT && !ComponentState().Contains(csDestroying)) {
    // The shared system images are drawn on the box's colour while it paints.
    const HIMAGELIST List = FImages->Handle();
    const COLORREF Kept = ImageList_SetBkColor(List, ColorToRGB(Color()));
    // Other controls draw from the same system list, so its former colour is put back even if
    // painting raises.
    TScopeGuard Restore([List, Kept] { ImageList_SetBkColor(List, Kept); });
    TPTCustomImageCombo::Dispatch(Message);
    return;
  }
  TPTCustomImageCombo::Dispatch(Message);
}

void TPTShellCombo::Publish(TMetaClass& Meta) {
  TPublisher<TPTShellCombo> P(Meta);
  P.Property("AutoDropDownCount", &TPTCustomShellCombo::AutoDropDownCount, &TPTCustomShellCombo::SetAutoDropDownCount)
      .Default(true);
  P.Property("ShellTree", &TPTCustomShellCombo::ShellTree, &TPTCustomShellCombo::SetShellTree);
  // Published as a component, because the link type is not one; SetShellListComponent casts it
  // back.
  P.Property("ShellList", &TPTCustomShellCombo::ShellListComponent, &TPTCustomShellCombo::SetShellListComponent);
  P.Property("IndentPixels", &TPTCustomImageCombo::IndentPixels, &TPTCustomImageCombo::SetIndentPixels).Default(12);
  P.Property("Options", &TPTCustomShellCombo::Options, &TPTCustomShellCombo::SetOptions);
  P.Property("OnDeleteItem", &TPTCustomCombobox::OnDeleteItem, &TPTCustomCombobox::OnDeleteItem);
  P.Property("OnCloseUp", &TCustomComboBox::OnCloseUp, &TCustomComboBox::OnCloseUp);
  P.Property("OnSelEndCancel", &TPTCustomCombobox::OnSelEndCancel, &TPTCustomCombobox::OnSelEndCancel);
  P.Property("OnSelEndOk", &TPTCustomCombobox::OnSelEndOk, &TPTCustomCombobox::OnSelEndOk);
  P.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::TabStop).Default(true);
  P.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  P.Property("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::DropDownCount).Default(8);
}
