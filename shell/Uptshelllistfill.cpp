// The shell list's contents: item data, the file filter, filling and the merge refresh, columns and their width
// memory, sorting, and texts and icons on demand.
#include "shell/Uptshelllist.h"

#include "platform/classes/Registry.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Files.h"
#include "platform/win/MessageBox.h"
#include "shell/Uptshconsts.h"

#include <algorithm>
#include <cstring>

namespace {
// Fills a list view with the contents of one shell folder and keeps it current. FillItems resolves
// the folder and hands it to FillList, which builds the columns, collects one data object per
// entry, filters them and adds the survivors; SortList then orders the items. RefreshItems instead
// compares the shown items with a new enumeration and changes only the differences. Names, column
// texts and icons are fetched when the control asks for them, through GetDispInfo and the item
// data. The folder's id list, interface and details object belong together and are replaced
// together, while column widths are shared by all lists of the process.
const char* const SExceptionInAddNewShellItem = "Exception in AddNewShellItem";
const char* const SExplorerKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
constexpr int DirectoryColsMax = 22;

// The "DirectoryCols" bytes seen at the last rebuild of the default columns (length 0 before the first).
std::string& KeptDirectoryCols() {
  static std::string Kept;
  return Kept;
}
}  // namespace

TMemoryStream* PTShellListColumnMemory() {
  static TMemoryStream Memory;
  return &Memory;
}

// Each width is two bytes, low byte first: 44, 1 gives 44 + 256 = 300. The defaults are 200, 60,
// 100 and 120, and a stored value shorter than eight bytes replaces only the leading ones. Bytes
// returns the raw value so that InitColumns can tell later whether it changed.
void PTReadDirectoryCols(int Widths[4], std::string& Bytes) {
  unsigned char Buffer[DirectoryColsMax] = {200, 0, 60, 0, 100, 0, 120, 0, 50, 0};
  int Length = 10;
  try {
    TRegistry Reg(KEY_READ);
    Reg.SetRootKey(HKEY_CURRENT_USER);
    if (Reg.OpenKeyReadOnly(SExplorerKey)) {
      const int Size = Reg.GetDataSize("DirectoryCols");
      // A value larger than the buffer is ignored as a whole, which leaves the ten default bytes
      // in force.
      if (Size >= 0 && Size <= DirectoryColsMax) {
        Length = Reg.ReadBinaryData("DirectoryCols", Buffer, DirectoryColsMax);
      }
    }
  } catch (...) {
    // Another program's value: anything wrong with it leaves the defaults.
  }
  for (int I = 0; I < 4; ++I) {
    Widths[I] = Buffer[2 * I] | (Buffer[2 * I + 1] << 8);
  }
  Bytes.assign(reinterpret_cast<const char*>(Buffer), static_cast<std::size_t>(std::max(0, Length)));
}

// ---- TPTShListData ------------------------------------------------------------------------------------------------

TPTShListData::~TPTShListData() {
  ShellMemFree(FAbsPidl);
  ShellMemFree(FRelPidl);
}

// Takes ownership of Relative, which must come from the shell allocator because the destructor
// frees it there. Passing the list already held frees nothing and only drops the cached values.
void TPTShListData::SetData(LPITEMIDLIST Relative) {
  if (Relative != FRelPidl) {
    ShellMemFree(FRelPidl);
  }
  FRelPidl = Relative;
  Flush();
}

// Everything derived from the relative list is dropped here. The size, type and date strings keep
// their old text, but the cleared flag makes the next getter reload them.
void TPTShListData::Flush() {
  ShellMemFree(FAbsPidl);
  FAbsPidl = nullptr;
  FDisplayName.clear();
  FDisplayNameLoaded = false;
  FExtraLoaded = false;
}

// Built on first use from the list's current folder and the relative list, then cached. The result
// belongs to this object and is valid until Flush or destruction.
LPCITEMIDLIST TPTShListData::GetAbsoluteIdList() {
  if (!FAbsPidl) {
    FAbsPidl = ConcatIdLists(nullptr, FList->FFolderPidl, FRelPidl);
  }
  return FAbsPidl;
}

std::string TPTShListData::GetPathName() {
  std::string Path;
  ShellGetPathFromIdList(GetAbsoluteIdList(), Path);
  return Path;
}

std::string TPTShListData::GetFilename() { return ExtractFileName(GetPathName()); }

std::string TPTShListData::GetDisplayName() {
  if (!FDisplayNameLoaded) {
    // The folder's own name of the item: file information would cut names at MAX_PATH bytes.
    if (FList->FFolderShf) {
      ShellGetFriendlyNameFromIdList(FList->FFolderShf, FRelPidl, ptfnInFolder, FDisplayName);
    }
    // Set even when the name could not be read, so a failing item is not asked again until Flush.
    FDisplayNameLoaded = true;
  }
  return FDisplayName;
}

ULONG TPTShListData::GetAttributes() {
  ULONG Asked = PTShListDataAttributes;
  const std::string Path = GetPathName();
  // A path of three characters is a drive root such as "A:\" and keeps the full question; only
  // longer paths on a removable drive are asked without the read-only attribute.
  if (Path.size() > 3 && GetDriveType(Path.c_str()) == DRIVE_REMOVABLE) {
    Asked &= ~SFGAO_READONLY;
  }
  ULONG Attr = Asked;
  LPCITEMIDLIST Rel = FRelPidl;
  // The mask goes in as the question and comes back as the answer. If there is no folder or the
  // call fails, the asked mask itself is returned.
  if (!FList->FFolderShf || FAILED(FList->FFolderShf->GetAttributesOf(1, &Rel, &Attr))) {
    Attr = Asked;
  }
  return Attr;
}

bool TPTShListData::IsValid() {
  // The validate flag makes the folder check that the item still exists instead of answering from
  // the id list alone; only success matters here, not the returned bits.
  ULONG Attr = SFGAO_VALIDATE;
  LPCITEMIDLIST Rel = FRelPidl;
  return FList->FFolderShf && SUCCEEDED(FList->FFolderShf->GetAttributesOf(1, &Rel, &Attr));
}

bool TPTShListData::IsLnkShortcut() {
  const std::string Path = GetPathName();
  return !Path.empty() && IsShortcutPath(Path);
}

std::string TPTShListData::GetColText(int Column) {
  // Column 0 is the name, which GetDispInfo takes from GetDisplayName.
  if (Column == 0) {
    return {};
  }
  // A folder with its own details object defines its own columns, so the fixed size, type and date
  // columns apply only without one. A failed query gives an empty text.
  if (IShellDetails* Details = FList->GetCurrentFolderIShellDetails()) {
    SHELLDETAILS D;
    std::string Text;
    if (SUCCEEDED(Details->GetDetailsOf(FRelPidl, static_cast<UINT>(Column), &D))) {
      StrretToString(FRelPidl, D.str, Text);
      StrretFree(D.str);
    }
    return Text;
  }
  switch (Column) {
    case 1: return GetSize();
    case 2: return GetFileType();
    case 3: return GetModified();
    default: return {};
  }
}

// Size, date and type are loaded together on the first request for one of them, so a folder whose
// rows are never displayed does not pay for them.
void TPTShListData::GetExtraData() {
  if (FExtraLoaded) {
    return;
  }
  PTShGetSizeAndDate(GetAbsoluteIdList(), FSize, FModified);
  FType = PTShGetTypeName(GetAbsoluteIdList(), GetAttributes());
  FExtraLoaded = true;
}

const std::string& TPTShListData::GetSize() {
  GetExtraData();
  return FSize;
}
const std::string& TPTShListData::GetFileType() {
  GetExtraData();
  return FType;
}
const std::string& TPTShListData::GetModified() {
  GetExtraData();
  return FModified;
}

// ---- The file filter ---------------------------------------------------------------------------------------------

void TPTCustomShellList::FilterPreApply() {
  FMatched.reset();
  std::string Path;
  ShellGetPathFromIdList(FFolderPidl, Path);
  if (Path.empty() || FFileFilter.empty() || FFileFilter == "*" || FFileFilter == "*.*" || !FMasks) {
    return;
  }
  FMatched = std::make_unique<TStringList>();
  FMatched->SetCaseSensitive(true);
  FMatched->SetDuplicates(dupIgnore);
  std::vector<std::string> Names;
  const std::string Dir = IncludeTrailingPathDelimiter(Path);
  // A file type's masks name extensions in any case ("*.HTM" lets "page.htm" through), as the names they are
  // compared with are: the folder is read once and each name matched in upper case.
  std::vector<std::string> Masks;
  for (int I = 0; I < FMasks->Count(); ++I) {
    Masks.push_back(AnsiUpperCase(FMasks->Strings(I)));
  }
  WIN32_FIND_DATA Found;
  HANDLE H = FindFirstFile((Dir + "*").c_str(), &Found);
  if (H != INVALID_HANDLE_VALUE) {
    do {
      // Directories need no entry because FilterApply lets folders through before it looks at the
      // names.
      if (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        continue;
      }
      std::string Upper = AnsiUpperCase(Found.cFileName);
      if (std::any_of(Masks.begin(), Masks.end(), [&](const std::string& M) { return MatchesFileMask(Upper, M); })) {
        Names.push_back(std::move(Upper));
      }
    } while (FindNextFile(H, &Found));
    FindClose(H);
  }
  // One sort of the whole set: adding to a sorted list one by one would be quadratic in a large folder.
  std::sort(Names.begin(), Names.end());
  // Sorting puts equal names side by side, which is what unique needs. FMatched receives them in
  // this order and FilterApply's binary search depends on it.
  Names.erase(std::unique(Names.begin(), Names.end()), Names.end());
  FMatched->BeginUpdate();
  for (const std::string& N : Names) {
    FMatched->Add(N);
  }
  FMatched->EndUpdate();
}

bool TPTCustomShellList::FilterApply(IShellFolder_NRC* Folder, LPCITEMIDLIST Relative, ULONG Attributes) {
  if (!FMatched || (Attributes & SFGAO_FOLDER)) {
    return true;
  }
  std::string Name;
  // The parsing name is compared rather than the display name, since the shell may hide extensions
  // in the latter and the masks were matched against real file names.
  ShellGetFriendlyNameFromIdList(Folder, Relative, ptfnForParsing, Name);
  const std::string Upper = AnsiUpperCase(ExtractFileName(Name));
  // The names were sorted by bytes; look them up the same way.
  int Lo = 0, Hi = FMatched->Count() - 1;
  // With A.TXT, B.TXT and C.TXT, a search for C.TXT first tries index 1, moves Lo to 2 and finds
  // it there.
  while (Lo <= Hi) {
    const int Mid = (Lo + Hi) / 2;
    const int C = FMatched->Strings(Mid).compare(Upper);
    if (C == 0) {
      return true;
    }
    if (C < 0) {
      Lo = Mid + 1;
    } else {
      Hi = Mid - 1;
    }
  }
  return false;
}

// Dropping the set ends the filtering: from here on FilterApply accepts every item until the next
// FilterPreApply.
void TPTCustomShellList::FilterPostApply() { FMatched.reset(); }

// ---- Filling -----------------------------------------------------------------------------------------------------

void TPTCustomShellList::FillStart() {
  if (OnFillStart) {
    OnFillStart(this);
  }
}

void TPTCustomShellList::FillComplete() {
  if (OnFillComplete) {
    OnFillComplete(this);
  }
}

DWORD TPTCustomShellList::EnumFlags() const {
  DWORD Flags = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS;
  if (FOptions.Contains(ptsloShowHidden)) {
    Flags |= SHCONTF_INCLUDEHIDDEN;
  }
  return Flags;
}

// Reloads the whole list from FFolder. Nothing happens without a window handle, and a folder that
// cannot be opened raises a system error after the old items have been cleared.
void TPTCustomShellList::FillItems() {
  if (!HandleAllocated()) {
    return;
  }
  // Items must not disappear under a running drag, menu or name edit, so the request is only noted
  // in FRefreshPending.
  if (FInDragOrMenu || IsEditing()) {
    FRefreshPending = true;
    return;
  }
  {
    TPTBusyCursor Busy;
    ClearItems();
    IShellFolder_NRC* Folder = nullptr;
    LPCITEMIDLIST Target = FFolder->GetIdList();
    const HRESULT Hr = ShellGetFolderFromIdList(Target, Folder);
    if (FAILED(Hr) || !Folder) {
      PTShRaiseSysError(FAILED(Hr) ? Hr : E_FAIL);
    }
    // The locator frees its own list when it changes, and event handlers run during the fill, so
    // FillList works on a private copy.
    LPITEMIDLIST Copy = CopyIdList(nullptr, Target);
    Items()->BeginUpdate();
    TScopeGuard Done([&] {
      Items()->EndUpdate();
      Folder->Release();
      ShellMemFree(Copy);
    });
    FillList(Folder, Copy);
  }
  // Sorting comes after the block so that the guard has already ended the update and released the
  // folder; SortList uses the list's own FFolderShf.
  SortList();
  if (Items()->Count() > 0) {
    Items()->Item(0)->SetFocused(true);
  }
  if (ViewStyle() == vsIcon || ViewStyle() == vsSmallIcon) {
    // A distance far beyond any content brings the icon views back to their top left corner.
    Scroll(-1000000, -1000000);
  }
  if (FOptions.Contains(ptsloDynamicRefresh) && !IsDesigning()) {
    InstallChangeHandler();
  }
}

// Switches the list to Folder and adds its items. The old id list and interface are kept aside
// until the fill has succeeded, so each earlier way out can restore them. Folder gets its own
// reference and FolderIdList is copied, so the caller keeps ownership of both.
void TPTCustomShellList::FillList(IShellFolder_NRC* Folder, LPCITEMIDLIST FolderIdList) {
  Items()->BeginUpdate();
  FillStart();
  LPITEMIDLIST OldPidl = FFolderPidl;
  IShellFolder_NRC* OldFolder = FFolderShf;
  std::vector<TPTShListData*> Collected;
  IEnumIDList_NRC* Enum = nullptr;
  // A folder that cannot be read leaves the list with the folder it had.
  auto RestoreOld = [&] {
    ShellMemFree(FFolderPidl);
    FFolderPidl = OldPidl;
    if (FFolderShf) {
      FFolderShf->Release();
    }
    FFolderShf = OldFolder;
    // The details object was obtained from the folder being abandoned; clearing it together with
    // the flag makes the next request ask the restored folder.
    if (FDetails) {
      FDetails->Release();
      FDetails = nullptr;
    }
    FDetailsFetched = false;
  };
  auto Finish = [&] {
    // Data objects already handed to AddItem have a null entry here, so only the ones still
    // waiting are deleted.
    for (TPTShListData* D : Collected) {
      delete D;
    }
    Collected.clear();
    if (Enum) {
      Enum->Release();
      Enum = nullptr;
    }
    Items()->EndUpdate();
    FillComplete();
  };
  TScopeGuard Done(Finish);
  // A failure puts the old folder back; the ways out that keep it do so themselves.
  TScopeGuard Undo([&] {
    FilterPostApply();
    RestoreOld();
  });
  FFolderPidl = CopyIdList(nullptr, FolderIdList);
  Folder->AddRef();
  FFolderShf = Folder;
  if (FDetails) {
    FDetails->Release();
    FDetails = nullptr;
  }
  FDetailsFetched = false;
  // The new folder's fields must be set by now, because the details object is requested from
  // FFolderShf and InitColumns reads the path from FFolderPidl.
  InitColumns(GetCurrentFolderIShellDetails());
  if (FAILED(Folder->EnumObjects(Handle(), EnumFlags(), &Enum)) || !Enum) {
    Enum = nullptr;
    // This way out restores the folder itself, so the guard is released first; otherwise
    // RestoreOld would run twice and free the old id list that is in use again.
    Undo.Release();
    RestoreOld();
    return;
  }
  HRESULT Hr = S_OK;
  // The enumeration is completed before the first item is added, so an error in the middle leaves
  // no partly filled list. Each id list returned by Next passes to its data object.
  for (;;) {
    LPITEMIDLIST Item = nullptr;
    ULONG Fetched = 0;
    Hr = Enum->Next(1, &Item, &Fetched);
    if (Hr != S_OK || Fetched == 0 || !Item) {
      break;
    }
    if (Collected.size() == Collected.capacity()) {
      Collected.reserve(Collected.size() + 500);
    }
    auto* Data = new TPTShListData(this);
    Data->SetData(Item);
    Collected.push_back(Data);
  }
  if (Hr != S_OK && Hr != S_FALSE && Hr != HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS)) {
    // E_FAIL ends the fill quietly with the old folder restored; other errors are raised, and the
    // guards clean up on the way out.
    if (Hr == E_FAIL) {
      Undo.Release();
      RestoreOld();
      return;
    }
    PTShRaiseSysError(Hr);
  }
  FilterPreApply();
  Items()->SetCapacity(static_cast<int>(Collected.size()));
  for (std::size_t I = 0; I < Collected.size(); ++I) {
    TPTShListData* Data = Collected[I];
    // Ownership leaves the vector before anything can throw, since AddItem frees the data itself
    // on failure and Finish would otherwise delete it a second time.
    Collected[I] = nullptr;
    ULONG Attr = 0;
    if (ShouldInclude(Folder, Data->GetRelativeIdList(), Attr)) {
      AddItem(Data, Attr);
    } else {
      delete Data;
    }
  }
  FilterPostApply();
  // From here the new folder stays, so the old id list and interface can be given up.
  Undo.Release();
  ShellMemFree(OldPidl);
  if (OldFolder) {
    OldFolder->Release();
  }
}

// Decides whether an entry is shown and returns its attributes for AddItem. The tests run from
// option checks to the file filter and the OnAddItem handler, so the handler sees only entries
// that passed everything else.
bool TPTCustomShellList::ShouldInclude(IShellFolder_NRC* Folder, LPCITEMIDLIST Relative, ULONG& Attributes) {
  ULONG A = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_REMOVABLE | SFGAO_GHOSTED | SFGAO_SHARE |
            SFGAO_LINK;
  LPCITEMIDLIST One = Relative;
  if (FAILED(Folder->GetAttributesOf(1, &One, &A))) {
    return false;  // gone since the enumeration
  }
  Attributes = A;
  // An entry that is neither in the file system nor an ancestor of file-system items appears only
  // when the option asks for it.
  if (!FOptions.Contains(ptsloNonFilesystemAncestors) && !(A & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR))) {
    return false;
  }
  // When a shell tree is linked, the option leaves file-system folders to the tree. Virtual
  // folders stay in the list.
  if (FOptions.Contains(ptsloHideFoldersWhenLinkedToTree) && FShellTree && (A & SFGAO_FOLDER) &&
      (A & SFGAO_FILESYSTEM)) {
    return false;
  }
  return CanAdd(Folder, FFolderPidl, Relative, A);
}

bool TPTCustomShellList::CanAdd(IShellFolder_NRC* Folder, LPCITEMIDLIST ParentAbs, LPCITEMIDLIST Relative,
                                ULONG Attributes) {
  bool Allow = FilterApply(Folder, Relative, Attributes);
  // The handler can refuse an entry the filter accepted, but it is not asked about one the filter
  // rejected.
  if (Allow && OnAddItem) {
    OnAddItem(this, Folder, ParentAbs, Relative, static_cast<int>(Attributes), Allow);
  }
  return Allow;
}

// Takes ownership of Data at once. Items()->Add() has no parameter for it, so the data and
// attributes wait in the pending fields for InsertItem to pick up; the caller must not free Data
// afterwards.
void TPTCustomShellList::AddItem(TPTShListData* Data, ULONG Attributes) {
  FPendingData = Data;
  FPendingAttributes = Attributes;
  // An item that did not reach InsertItem leaves its data behind.
  TScopeGuard Drop([this] {
    delete FPendingData;
    FPendingData = nullptr;
  });
  Items()->Add();
}

void TPTCustomShellList::InsertItem(TListItem* Item) {
  if (FPendingData && Item) {
    Item->Data = FPendingData;
    // Clearing the field tells AddItem's guard that the item now owns the data; Delete frees it
    // later.
    FPendingData = nullptr;
    const ULONG A = FPendingAttributes;
    // An item has one overlay, so a shared item that is also a link shows the share overlay.
    if (A & SFGAO_SHARE) {
      Item->SetOverlayIndex(0);
    } else if (A & SFGAO_LINK) {
      Item->SetOverlayIndex(1);
    }
    if (A & SFGAO_GHOSTED) {
      Item->SetCut(true);
    }
    // Column 0 is the caption, so five columns from a details object need four subitems; the
    // built-in set has three besides the name. The empty strings reserve the places, and
    // GetDispInfo reads an empty text as a request to ask the data.
    const int Extra = FDetails ? Columns()->Count() - 1 : 3;
    for (int I = 0; I < Extra; ++I) {
      Item->SubItems()->Add(std::string());
    }
    Item->SetTextCallback(true);
  }
  TPTCustomListView::InsertItem(Item);
}

// Returns S_FALSE for an entry that is filtered out. The id list is copied because the caller
// keeps its own, as RefreshItems does with its temporary list. An exception is shown to the user
// and then passed on.
HRESULT TPTCustomShellList::AddNewShellItem(IShellFolder_NRC* Folder, LPCITEMIDLIST Relative) {
  try {
    ULONG Attr = 0;
    if (!ShouldInclude(Folder, Relative, Attr)) {
      return S_FALSE;
    }
    auto* Data = new TPTShListData(this);
    Data->SetData(CopyIdList(nullptr, Relative));
    AddItem(Data, Attr);
    return S_OK;
  } catch (...) {
    MessageBox(PTShGetOwnerFormHandle(this), PTLoadStr(SExceptionInAddNewShellItem).c_str(), "",
               MB_OK | MB_ICONERROR);
    throw;
  }
}

// The handler runs first, while the item and its data are still connected. The link is then cut
// before the base class handles the item, and the data is deleted last.
void TPTCustomShellList::Delete(TListItem* Item) {
  TPTShListData* D = GetDataFromItem(Item);
  if (D && OnDeleteItem) {
    OnDeleteItem(this, Item, D);
  }
  if (Item == FDropItem) {
    FDropItem = nullptr;
  }
  if (D) {
    Item->Data = nullptr;
  }
  TPTCustomListView::Delete(Item);
  delete D;
}

// ---- The merge refresh ---------------------------------------------------------------------------------------------

void TPTCustomShellList::RefreshItems() {
  if (FInDragOrMenu || IsEditing()) {
    FRefreshPending = true;
    return;
  }
  if (Items()->Count() == 0 || !FFolderShf) {
    FillItems();
    return;
  }
  TPTBusyCursor Busy;
  FillStart();
  FilterPreApply();
  IShellFolder_NRC* Folder = FFolderShf;
  // The extra reference keeps the folder alive while handlers run during the merge; the guard
  // below releases it.
  Folder->AddRef();
  std::string Path;
  ShellGetPathFromIdList(FFolderPidl, Path);
  TPTPidlList A;
  // File-system items compare by their bytes; a virtual folder's items only through the folder's own order.
  A.CompareFolder = Path.empty() ? Folder : nullptr;
  A.DuplicatesPolicy = 1;
  A.SetCapacity(Items()->Count());
  for (int I = 0; I < Items()->Count(); ++I) {
    TListItem* Item = Items()->Item(I);
    if (TPTShListData* D = GetDataFromItem(Item)) {
      // A only borrows the id lists from the items' data and carries the list item as the object.
      // B, in contrast, owns what the enumeration returns and is given the allocator to free it.
      A.AddObject(const_cast<LPITEMIDLIST>(D->GetRelativeIdList()), reinterpret_cast<TObject*>(Item));
    }
  }
  // Sorting after all entries are in orders them once, ready for the searches by IndexOf below.
  A.SetSorted(true);
  TPTPidlList B;
  B.FreeAllocator = ShellIMalloc();
  B.DuplicatesPolicy = 1;
  IEnumIDList_NRC* Enum = nullptr;
  if (SUCCEEDED(Folder->EnumObjects(Handle(), EnumFlags(), &Enum)) && Enum) {
    for (;;) {
      LPITEMIDLIST Item = nullptr;
      ULONG Fetched = 0;
      if (Enum->Next(1, &Item, &Fetched) != S_OK || Fetched == 0 || !Item) {
        break;
      }
      B.Add(Item);
    }
    Enum->Release();
  }
  // Entries found on both sides are marked rather than removed: removing them one by one from the middle of
  // the lists would make the merge of a large folder quadratic.
  std::vector<bool> New(static_cast<std::size_t>(B.GetCount()), true);
  for (int I = B.GetCount() - 1; I >= 0; --I) {
    const int J = A.IndexOf(B.GetPIDL(I));
    if (J >= 0 && A.GetObject(J)) {
      // A null object marks the entry as still present, so what keeps its object after the loop
      // has vanished from the folder.
      A.SetObject(J, nullptr);
      New[static_cast<std::size_t>(I)] = false;
    }
  }
  Items()->BeginUpdate();
  TScopeGuard Done([&] {
    Items()->EndUpdate();
    FilterPostApply();
    Folder->Release();
    FillComplete();
  });
  // All indexes are gathered before the first deletion, because each deletion would shift the ones
  // behind it. Deleting an item also frees the id list that A borrowed, so A must not be searched
  // after this.
  std::vector<int> Gone;
  for (int I = 0; I < A.GetCount(); ++I) {
    if (auto* Item = reinterpret_cast<TListItem*>(A.GetObject(I))) {
      Gone.push_back(Item->Index());
    }
  }
  Items()->DeleteSeveral(Gone);
  for (int I = 0; I < B.GetCount(); ++I) {
    if (New[static_cast<std::size_t>(I)]) {
      AddNewShellItem(Folder, B.GetPIDL(I));
    }
  }
}

// ---- Columns -----------------------------------------------------------------------------------------------------

IShellDetails* TPTCustomShellList::GetCurrentFolderIShellDetails() {
  if (FDetailsFetched || !FFolderShf) {
    return FDetails;
  }
  FDetailsFetched = true;
  void* Out = nullptr;
  if (SUCCEEDED(FFolderShf->QueryInterface(IID_IShellDetails, &Out)) && Out) {
    // Some folders offer the interface directly, others only through a view object, so the second
    // way is tried when the first fails.
    FDetails = static_cast<IShellDetails*>(Out);
  } else if (SUCCEEDED(FFolderShf->CreateViewObject(HandleAllocated() ? Handle() : 0, IID_IShellDetails, &Out)) &&
             Out) {
    FDetails = static_cast<IShellDetails*>(Out);
  }
  return FDetails;
}

// Writes a 32-bit count followed by one 32-bit width per column: four columns take 20 bytes.
// FWidthsRemembered is false for columns whose widths must not replace the shared ones, such as
// those of a virtual folder with its own details.
void TPTCustomShellList::RememberColumnWidths() {
  if (Columns()->Count() == 0 || !FWidthsRemembered) {
    return;
  }
  TMemoryStream* M = PTShellListColumnMemory();
  M->Clear();
  const std::int32_t Count = Columns()->Count();
  M->WriteBuffer(&Count, 4);
  for (int I = 0; I < Count; ++I) {
    const std::int32_t W = Columns()->Items(I)->Width();
    M->WriteBuffer(&W, 4);
  }
}

void TPTCustomShellList::ApplyRememberedWidths() {
  TMemoryStream* M = PTShellListColumnMemory();
  if (M->Size() == 0) {
    return;
  }
  M->SetPosition(0);
  std::int32_t Count = 0;
  if (M->Read(&Count, 4) != 4) {
    return;
  }
  // The stored and current column counts may differ: with five widths stored and four columns
  // present, the first four are used and the last is ignored.
  Count = std::min<std::int32_t>(Count, Columns()->Count());
  for (std::int32_t I = 0; I < Count; ++I) {
    std::int32_t W = 0;
    if (M->Read(&W, 4) != 4) {
      break;
    }
    Columns()->Items(I)->SetWidth(W);
  }
}

void TPTCustomShellList::InitColumns(IShellDetails* Details) {
  // This must come before the columns are cleared, since their current widths are lost then.
  RememberColumnWidths();
  {
    TUpdateGuard Update(*Columns());
    Columns()->Clear();
    std::string Path;
    ShellGetPathFromIdList(FFolderPidl, Path);
    if (Details) {
      // The number of columns is not known in advance; header texts are requested with a null item
      // until the folder refuses an index.
      for (UINT C = 0;; ++C) {
        SHELLDETAILS D;
        if (FAILED(Details->GetDetailsOf(nullptr, C, &D))) {
          break;
        }
        TListColumn* Col = Columns()->Add();
        std::string Caption;
        StrretToString(nullptr, D.str, Caption);
        StrretFree(D.str);
        Col->SetCaption(Caption);
        Col->SetAlignment(D.fmt == 1 ? taRightJustify : D.fmt == 2 ? taCenter : taLeftJustify);
        // The details object gives widths in characters, counted here as 7 pixels each: 20
        // characters become 140.
        Col->SetWidth(D.cxChar * 7);
      }
      // Only folders with a file-system path take part in the shared widths, both for applying
      // them now and for saving them at the next rebuild.
      FWidthsRemembered = !Path.empty();
      if (FWidthsRemembered) {
        ApplyRememberedWidths();
      }
    } else {
      int Widths[4];
      std::string Bytes;
      PTReadDirectoryCols(Widths, Bytes);
      const char* Captions[4] = {Uptshconsts::SColName, Uptshconsts::SColSize, Uptshconsts::SColType,
                                 Uptshconsts::SColModified};
      for (int I = 0; I < 4; ++I) {
        TListColumn* Col = Columns()->Add();
        Col->SetCaption(PTLoadStr(Captions[I]));
        Col->SetAlignment(I == 1 ? taRightJustify : taLeftJustify);
        Col->SetWidth(Widths[I]);
      }
      // The remembered widths hold while "DirectoryCols" stays as it was when they were remembered.
      std::string& Kept = KeptDirectoryCols();
      // On the first rebuild Kept is empty and the registry widths are used. Later a changed value
      // means new widths were set elsewhere, and they win over the remembered ones.
      if (PTShellListColumnMemory()->Size() > 0 && !Kept.empty() && Kept == Bytes) {
        ApplyRememberedWidths();
      }
      Kept = Bytes;
      FWidthsRemembered = true;
    }
  }
  SetHeaderODStyle();
  if (FSortColumn > Columns()->Count()) {
    FSortColumn = 1;
  }
  // The value is unchanged here, so this only puts the sort mark on the rebuilt header; FillItems
  // sorts once the items are in.
  SetSortColumn(FSortColumn);
}

// ---- Sorting -----------------------------------------------------------------------------------------------------

void TPTCustomShellList::SetSortColumn(int Column) {
  SetHeaderSortColumn(Column == 0 ? -1 : std::abs(Column) - 1);
  SetHeaderSortDirection(Column >= 0 ? ptsdDesc : ptsdAsc);
  // Tells ColClick that a sort was already chosen while its event handler ran.
  FHandlerSetSort = true;
  if (Column != FSortColumn) {
    FSortColumn = Column;
    SortList();
  }
}

void TPTCustomShellList::SortList() {
  const int Count = Items()->Count();
  if (Count < 2) {
    return;
  }
  if (FSortColumn == 0 || !FFolderShf) {
    AlphaSort();
    return;
  }
  IShellFolder_NRC* Folder = FFolderShf;
  // The shell counts columns from zero: FSortColumn -2 compares column 1 in reverse.
  const LPARAM Column = std::abs(FSortColumn) - 1;
  const bool Reverse = FSortColumn < 0;
  // The keys are sorted in one compact array (a large folder compares a great many times), then the items are
  // put in that order. Items without shell data keep their order after the others.
  struct TKey {
    LPCITEMIDLIST Relative;
    int Index;
  };
  std::vector<TKey> Keys, Others;
  Keys.reserve(static_cast<std::size_t>(Count));
  for (int I = 0; I < Count; ++I) {
    if (TPTShListData* D = GetDataFromItem(Items()->Item(I))) {
      Keys.push_back({D->GetRelativeIdList(), I});
    } else {
      Others.push_back({nullptr, I});
    }
  }
  // The sort is stable, so items that compare equal keep their present order, in both directions,
  // because Reverse turns the test around rather than the result.
  std::stable_sort(Keys.begin(), Keys.end(), [Folder, Column, Reverse](const TKey& A, const TKey& B) {
    const HRESULT Hr = Folder->CompareIDs(Column, A.Relative, B.Relative);
    if (FAILED(Hr)) {
      return false;  // a failed comparison counts as equal
    }
    // The order is in the low 16 bits as a signed number: 0xFFFF becomes -1, meaning A comes
    // first. Without the cast it would read as 65535.
    const int R = static_cast<short>(Hr & 0xFFFF);
    return Reverse ? R > 0 : R < 0;
  });
  std::vector<int> Order;
  Order.reserve(static_cast<std::size_t>(Count));
  for (const TKey& K : Keys) {
    Order.push_back(K.Index);
  }
  for (const TKey& K : Others) {
    Order.push_back(K.Index);
  }
  SortByOrder(Order);
}

void TPTCustomShellList::ColClick(TListColumn* Column) {
  // The base class runs the click handler, which may call SetSortColumn itself. The flag is
  // cleared first so that such a choice is recognised and the default below does not override it.
  FHandlerSetSort = false;
  TPTCustomListView::ColClick(Column);
  if (FHandlerSetSort || !Column) {
    return;
  }
  const int Clicked = Column->Index() + 1;
  // A second click on the same column turns the order around: with FSortColumn 2 the second header
  // gives -2, and the next click gives 2 again.
  SetSortColumn(Clicked == FSortColumn ? -FSortColumn : Clicked);
}

// ---- Items and texts on demand -------------------------------------------------------------------------------------

bool TPTCustomShellList::ItemHasData(TListItem* Item) { return GetDataFromItem(Item) != nullptr; }

TPTShListData* TPTCustomShellList::GetDataFromItem(TListItem* Item) {
  // Data must be null or point to a TObject; an item that carries another class gives null and is
  // treated as having no shell data.
  return Item && Item->Data ? dynamic_cast<TPTShListData*>(static_cast<TObject*>(Item->Data)) : nullptr;
}

TPTShListData* TPTCustomShellList::GetShListData(int Index) {
  return Index >= 0 && Index < Items()->Count() ? GetDataFromItem(Items()->Item(Index)) : nullptr;
}

TPTShListData* TPTCustomShellList::GetSelectedItem() { return GetDataFromItem(Selected()); }

// Counts only selected items with shell data, so the result matches the number of lists from
// SelectedIdLists.
int TPTCustomShellList::ShellSelCount() {
  int N = 0;
  for (int I = 0; I < Items()->Count(); ++I) {
    TListItem* Item = Items()->Item(I);
    if (Item->Selected() && ItemHasData(Item)) {
      ++N;
    }
  }
  return N;
}

// The pointers belong to the items' data and are relative to the list's folder. They end with
// their items, so a caller that may trigger a refresh must copy them first.
std::vector<LPCITEMIDLIST> TPTCustomShellList::SelectedIdLists() {
  std::vector<LPCITEMIDLIST> Lists;
  for (int I = 0; I < Items()->Count(); ++I) {
    TListItem* Item = Items()->Item(I);
    if (Item->Selected()) {
      if (TPTShListData* D = GetDataFromItem(Item)) {
        Lists.push_back(D->GetRelativeIdList());
      }
    }
  }
  return Lists;
}

// Answers the control's request for the text or icon of one cell. The name is stored in the
// caption at the first request and served from there afterwards.
void TPTCustomShellList::GetDispInfo(NMLVDISPINFO& Info) {
  auto* Item = reinterpret_cast<TListItem*>(Info.item.lParam);
  TPTShListData* D = GetDataFromItem(Item);
  if (!D) {
    return;
  }
  if ((Info.item.mask & LVIF_TEXT) && Info.item.pszText && Info.item.cchTextMax > 0) {
    std::string Text;
    if (Info.item.iSubItem == 0) {
      if (Item->Caption().empty()) {
        Item->SetCaption(D->GetDisplayName());
      }
      Text = Item->Caption();
    } else {
      const int N = Info.item.iSubItem;
      if (N <= Item->SubItems()->Count()) {
        // Subitem texts start at index 0 for column 1. A text that was set explicitly wins; an
        // empty one is asked from the data.
        Text = Item->SubItems()->Strings(N - 1);
        if (Text.empty()) {
          Text = D->GetColText(N);
        }
      }
    }
    // One byte is kept for the terminator: a buffer of 260 takes at most 259 bytes of text, and
    // longer texts are cut.
    const std::size_t Max = static_cast<std::size_t>(Info.item.cchTextMax - 1);
    const std::size_t Len = std::min(Text.size(), Max);
    std::memcpy(Info.item.pszText, Text.data(), Len);
    Info.item.pszText[Len] = 0;
  }
  if ((Info.item.mask & LVIF_IMAGE) && Info.item.iSubItem == 0) {
    // An image index below 1 counts as not set, and the shell is asked for the icon each time.
    if (Item->ImageIndex() < 1) {
      Info.item.iImage = ShellGetIconIndex(D->GetAbsoluteIdList(), SHGFI_SMALLICON);
    } else {
      Info.item.iImage = Item->ImageIndex();
    }
  }
}

void TPTCustomShellList::PTCustomDraw(NMLVCUSTOMDRAW* Notification, LRESULT& Result) {
  Result = 0;
  const DWORD Stage = Notification->nmcd.dwDrawStage;
  // The item parameter is meaningful only in item stages; in the stages of the whole control Item
  // and its data are null, which handlers must expect.
  TListItem* Item = (Stage & CDDS_ITEM) ? reinterpret_cast<TListItem*>(Notification->nmcd.lItemlParam) : nullptr;
  SetCustomDraw(CreateCustomDraw(Notification, &Result));
  PTCustomDrawSh(CurrentCustomDraw(), Item, GetDataFromItem(Item));
  CurrentCustomDraw()->Apply();
  if (Stage & CDDS_PREPAINT) {
    // Without this bit the control would send no notifications for single items. It is added after
    // Apply so that it joins the result left there.
    Result |= CDRF_NOTIFYITEMDRAW;
  }
}

void TPTCustomShellList::PTCustomDrawSh(TPTCustomDraw* CD, TListItem* Item, TPTShListData* Data) {
  if (OnCustomDrawShEx) {
    OnCustomDrawShEx(this, CD, Item, Data);
  }
  // OnCustomDrawShEx is called for every stage, OnCustomDrawSh only before an item is painted.
  if (OnCustomDrawSh && CD->GetDrawStage() == ptcdsItemPrePaint) {
    OnCustomDrawSh(this, CD, Item, Data);
  }
}
