// Shell node data and the shared shell operations.
#include "shell/Uptshelldata.h"

#include "platform/controls/Forms.h"
#include "platform/win/ScrollBars.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Clock.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/WinMenu.h"
#include "shell/Uptshconsts.h"
#include "shell/Uptshelltree.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>

// ---- TPTShTreeData -----------------------------------------------------------------------------------------------------

TPTShTreeData::~TPTShTreeData() {
  // The two folder pointers are held references and the two lists are owned copies, so each is
  // given back here. FParent is a plain pointer that is not released, and the parent node must
  // therefore outlive this one.
  if (FThisFolder) {
    FThisFolder->Release();
  }
  if (FRootParentFolder) {
    FRootParentFolder->Release();
  }
  ShellMemFree(FRelPidl);
  ShellMemFree(FAbsPidl);
}

// With a Parent, List is taken as the item below it, and the absolute list stays null until
// GetAbsPidl builds it. Without one, List is absolute and its last item becomes the relative list:
// A-B-C gives FRelPidl C and FAbsPidl A-B-C. The old lists are freed before List is copied, so
// List must not be one of this node's own.
void TPTShTreeData::SetData(TPTShTreeData* Parent, LPCITEMIDLIST List) {
  FParent = Parent;
  ShellMemFree(FRelPidl);
  ShellMemFree(FAbsPidl);
  FRelPidl = FAbsPidl = nullptr;
  if (Parent) {
    FRelPidl = CopyIdList(nullptr, List);
    return;
  }
  TPTIdListArray Chain(List);
  const int Count = Chain.GetCount();
  FRelPidl = CopyIdList(nullptr, Count > 0 ? Chain.GetItem(Count - 1) : List);
  FAbsPidl = CopyIdList(nullptr, List);
}

// Built on first use by walking up to the root, with each ancestor caching its own list on the
// way. The node keeps ownership: callers must not free the result, and it becomes invalid after
// SetData, SetRelPidl or, below a root, Flush.
LPCITEMIDLIST TPTShTreeData::GetAbsPidl() {
  if (!FAbsPidl && FParent) {
    FAbsPidl = ConcatIdLists(nullptr, FParent->GetAbsPidl(), FRelPidl);
  }
  return FAbsPidl;
}

// Bound on first use and then kept. A child binds through its parent's folder, so one call may
// bind the whole chain of ancestors. No reference is added for the caller. A failure is not
// remembered, so the next call tries again.
IShellFolder_NRC* TPTShTreeData::GetThisIShf() {
  if (FThisFolder) {
    return FThisFolder;
  }
  if (FParent) {
    IShellFolder_NRC* Parent = FParent->GetThisIShf();
    void* Out = nullptr;
    if (Parent && SUCCEEDED(Parent->BindToObject(FRelPidl, nullptr, IID_IShellFolder, &Out))) {
      FThisFolder = static_cast<IShellFolder_NRC*>(Out);
    }
    return FThisFolder;
  }
  IShellFolder_NRC* F = nullptr;
  const HRESULT Hr = ShellGetFolderFromIdList(GetAbsPidl(), F);
  if (FAILED(Hr) || !F) {
    // A list of at most two bytes holds just the terminator and stands for the desktop. Failing to
    // bind that raises, while any other root gives null, which callers have to check for.
    if (IdListLen(GetAbsPidl()) <= 2) {
      PTShRaiseSysError(Hr);
    }
    return nullptr;
  }
  FThisFolder = F;
  return FThisFolder;
}

void TPTShTreeData::SetThisIShf(IShellFolder_NRC* Folder) {
  // The new reference is taken before the old one is dropped, so that passing in the folder
  // already held cannot destroy it in between.
  if (Folder) {
    Folder->AddRef();
  }
  if (FThisFolder) {
    FThisFolder->Release();
  }
  FThisFolder = Folder;
}

IShellFolder_NRC* TPTShTreeData::GetParentIShf() {
  if (FParent) {
    return FParent->GetThisIShf();
  }
  // A root has no parent node to ask, so its holding folder is found anew on each call and the
  // previous one is released. A pointer returned for a root is thus good only until the next call,
  // unless the caller adds a reference.
  if (FRootParentFolder) {
    FRootParentFolder->Release();
    FRootParentFolder = nullptr;
  }
  IShellFolder_NRC* Folder = nullptr;
  LPITEMIDLIST ParentList = nullptr, Item = nullptr;
  if (SUCCEEDED(PTShSplitIdList(GetAbsPidl(), Folder, ParentList, Item))) {
    FRootParentFolder = Folder;
  }
  ShellMemFree(ParentList);
  ShellMemFree(Item);
  return FRootParentFolder;
}

ULONG TPTShTreeData::GetAttributes() {
  ULONG Asked = PTShTreeDataAttributes;
  const std::string Path = GetPathName();
  // Taking the bit out of the mask, and not out of the result, keeps it out of the fallback value
  // below as well.
  if (Path.size() > 3 && GetDriveType(Path.c_str()) == DRIVE_REMOVABLE) {
    Asked &= ~SFGAO_READONLY;
  }
  IShellFolder_NRC* Parent = GetParentIShf();
  LPCITEMIDLIST Rel = FParent ? FRelPidl : nullptr;
  LPITEMIDLIST Split = nullptr;
  // A root's item has to be cut out of its absolute list. The folder that comes with it is
  // released at once, because GetParentIShf already holds one, but Split must live until the
  // attributes have been asked for.
  if (!FParent) {
    IShellFolder_NRC* Ignored = nullptr;
    LPITEMIDLIST ParentList = nullptr;
    if (SUCCEEDED(PTShSplitIdList(GetAbsPidl(), Ignored, ParentList, Split)) && Ignored) {
      Ignored->Release();
    }
    ShellMemFree(ParentList);
    Rel = Split;
  }
  ULONG Attr = Asked;
  // GetAttributesOf uses Attr for both the question and the answer, so a failed call may have
  // changed it. It is put back to the full mask, and callers then see each asked attribute as set.
  if (!Parent || !Rel || FAILED(Parent->GetAttributesOf(1, &Rel, &Attr))) {
    Attr = Asked;
  }
  ShellMemFree(Split);
  return Attr;
}

bool TPTShTreeData::GetEditable() {
  if (!FParent || IdListLen(GetAbsPidl()) <= 2) {
    return false;
  }
  IShellFolder_NRC* Parent = GetParentIShf();
  ULONG Attr = PTShEditableAttributes;
  LPCITEMIDLIST Rel = FRelPidl;
  // The call can succeed and still clear the bit, so both the result code and the bit are tested.
  return Parent && SUCCEEDED(Parent->GetAttributesOf(1, &Rel, &Attr)) && (Attr & SFGAO_CANRENAME);
}

std::string TPTShTreeData::GetPathName() {
  std::string Path;
  ShellGetPathFromIdList(GetAbsPidl(), Path);
  return Path;
}

bool TPTShTreeData::IsRootDir() {
  // A volume's root: the file system's "/" or a mount point shown under Computer.
  const std::string Path = GetPathName();
  if (Path == "/") {
    return true;
  }
  for (const TMountEntry& V : ShownVolumes()) {
    if (V.MountPoint == Path) {
      return true;
    }
  }
  return false;
}

// Gives the node another item under the same parent. The bound folder belonged to the old item, so
// it is dropped and bound again on demand. Absolute lists already cached by child nodes are not
// touched here and still contain the old item until those nodes are flushed.
void TPTShTreeData::SetRelPidl(LPCITEMIDLIST List) {
  ShellMemFree(FRelPidl);
  ShellMemFree(FAbsPidl);
  FAbsPidl = nullptr;
  if (FThisFolder) {
    FThisFolder->Release();
    FThisFolder = nullptr;
  }
  FRelPidl = CopyIdList(nullptr, List);
  FAbsPidl = FParent ? ConcatIdLists(nullptr, FParent->GetAbsPidl(), FRelPidl) : CopyIdList(nullptr, FRelPidl);
}

// Drops what can be derived again. A root keeps its absolute list, since GetAbsPidl can rebuild
// one only from a parent.
void TPTShTreeData::Flush() {
  if (FParent) {
    ShellMemFree(FAbsPidl);
    FAbsPidl = nullptr;
  }
  if (FThisFolder) {
    FThisFolder->Release();
    FThisFolder = nullptr;
  }
}

// A child asks its parent's folder directly, while a root goes through PTShGetUIObjectOf, which
// finds the holding folder itself and passes no owner window. E_FAIL remains when the parent
// cannot be bound. On success the caller owns a reference to Target.
HRESULT TPTShTreeData::GetIDropTarget(HWND Owner, IDropTarget_NRC*& Target) {
  Target = nullptr;
  void* Out = nullptr;
  HRESULT Hr = E_FAIL;
  if (FParent) {
    IShellFolder_NRC* Parent = FParent->GetThisIShf();
    LPCITEMIDLIST Rel = FRelPidl;
    if (Parent) {
      Hr = Parent->GetUIObjectOf(Owner, 1, &Rel, IID_IDropTarget, nullptr, &Out);
    }
  } else {
    Hr = PTShGetUIObjectOf(GetAbsPidl(), IID_IDropTarget, Out);
  }
  Target = SUCCEEDED(Hr) ? static_cast<IDropTarget_NRC*>(Out) : nullptr;
  return Hr;
}

// ---- Shared operations -------------------------------------------------------------------------------------------------

namespace {

// Makes one folder; 0, ERROR_ALREADY_EXISTS or another error.
DWORD MakeFolder(const std::string& Path) {
  // The process's umask still narrows these permissions. EEXIST is also reported when a plain file
  // has the name, so such a name counts as taken too.
  if (mkdir(Path.c_str(), 0777) == 0) {
    return 0;
  }
  return errno == EEXIST ? static_cast<DWORD>(ERROR_ALREADY_EXISTS) : ErrorFromErrno(errno, Path);
}

void WarnFolder(HWND Owner, DWORD Error, const std::string& Name) {
  const std::string Text =
      FormatStrPos(PTLoadStr(Uptshconsts::SUnableToCreateFolder), {PTSysErrorMessage(Error), Name}, 1);
  MessageBox(Owner, Text.c_str(), PTLoadStr(Uptshconsts::SNewFolder).c_str(), MB_OK | MB_ICONWARNING);
}

enum class TNamingRound { Made, AllTaken, Failed };

// One naming round: a folder made, every name of the round taken, or another failure (told in a warning).
TNamingRound NamingRound(const std::string& Dir, bool Long, std::string& Name, HWND Owner) {
  for (int N = 1; N <= 50; ++N) {
    const std::string Base = PTLoadStr(Long ? Uptshconsts::SNewFolder : Uptshconsts::SNewFolderShort);
    // For a base text B the long round tries B, B (2), B (3) up to B (50), and the short round B,
    // B2, B3 up to B50.
    Name = N == 1 ? Base : Long ? Base + " (" + std::to_string(N) + ")" : Base + std::to_string(N);
    // Making the folder is itself the test for a free name. Looking first and creating afterwards
    // would leave a gap in which another program could take the name.
    const DWORD E = MakeFolder(Dir + Name);
    if (E == 0) {
      return TNamingRound::Made;
    }
    if (E != static_cast<DWORD>(ERROR_ALREADY_EXISTS)) {
      WarnFolder(Owner, E, Name);
      return TNamingRound::Failed;
    }
  }
  return TNamingRound::AllTaken;
}

}  // namespace

// Name is output only: the made folder's name without its directory, or empty on failure. An empty
// Directory means the current working directory. When false comes back the user has already been
// told, so callers need not warn again.
bool PTShCreateNewFolder(const std::string& Directory, std::string& Name, HWND Owner) {
  std::string Dir = Directory;
  if (Dir.empty()) {
    char Buf[4096];
    Dir = getcwd(Buf, sizeof Buf) ? Buf : ".";
  }
  Dir = EnsureTrailingCharDB(Dir, '/');
  // The short names are tried only when every long one is taken; a failure for another reason has been told with
  // its own reason and ends the attempt (another round would fail alike, and "already exists" would be untrue).
  TNamingRound R = NamingRound(Dir, true, Name, Owner);
  if (R == TNamingRound::AllTaken) {
    R = NamingRound(Dir, false, Name, Owner);
  }
  if (R == TNamingRound::Made) {
    return true;
  }
  // NamingRound shows nothing when it merely runs out of names, so that case is reported here,
  // once for both rounds.
  if (R == TNamingRound::AllTaken) {
    WarnFolder(Owner, static_cast<DWORD>(ERROR_ALREADY_EXISTS), PTLoadStr(Uptshconsts::SNewFolder));
  }
  Name.clear();
  return false;
}

// On success the caller owns both results and must release ContextMenu and destroy Popup. Failures
// arrive in two ways: a folder that offers no menu object gives its error code, while a menu that
// cannot be filled raises after both have been cleaned up.
HRESULT PTShGetContextMenu(HWND Owner, IShellFolder_NRC* Folder, UINT Count, LPCITEMIDLIST* Items, UINT Flags,
                           UINT FirstId, IContextMenu_NRC*& ContextMenu, HMENU& Popup) {
  ContextMenu = nullptr;
  Popup = 0;
  void* Out = nullptr;
  const HRESULT Hr = Folder->GetUIObjectOf(Owner, Count, Items, IID_IContextMenu, nullptr, &Out);
  if (FAILED(Hr)) {
    return Hr;
  }
  ContextMenu = static_cast<IContextMenu_NRC*>(Out);
  Popup = CreatePopupMenu();
  // A successful QueryContextMenu carries a command count in its code, which is why Fill is only
  // tested and Hr is what gets returned.
  const HRESULT Fill = ContextMenu->QueryContextMenu(Popup, 0, FirstId, 0x7FFF, Flags);
  if (FAILED(Fill)) {
    ContextMenu->Release();
    ContextMenu = nullptr;
    DestroyMenu(Popup);
    Popup = 0;
    PTShRaiseSysError(Fill);
  }
  return Hr;
}

// Fills a throwaway menu whose ids start at 1000 and asks for each entry's verb, ignoring case.
// The result is the offset from that start, so id 1003 gives 3. Only the top level is searched.
int PTShFindVerb(IContextMenu_NRC* ContextMenu, const std::string& Verb) {
  HMENU Menu = CreatePopupMenu();
  ContextMenu->QueryContextMenu(Menu, 0, 1000, 0x7FFF, CMF_EXPLORE);
  int Offset = 0;
  const int Count = GetMenuItemCount(Menu);
  for (int I = 0; I < Count; ++I) {
    const UINT Id = GetMenuItemID(Menu, I);
    // An id of -1 marks an entry that opens a submenu, and ids under 1000 were not given out by
    // this context menu. Neither has an offset to ask about.
    if (Id == static_cast<UINT>(-1) || Id < 1000) {
      continue;
    }
    char Name[261] = {};
    if (SUCCEEDED(ContextMenu->GetCommandString(Id - 1000, GCS_VERBA, nullptr, Name, 260)) && SameText(Name, Verb)) {
      Offset = static_cast<int>(Id - 1000);
      break;
    }
  }
  DestroyMenu(Menu);
  return Offset;
}

HRESULT PTShInvokeCommand(HWND Owner, IContextMenu_NRC* ContextMenu, const char* VerbOrOffset) {
  // The argument is either a small number or a pointer to text, told apart by the bits above the
  // lowest 16. A value of 5 is used as offset 5, while a real string address has higher bits set
  // and is looked up as a verb.
  const auto Raw = reinterpret_cast<std::uintptr_t>(VerbOrOffset);
  const UINT Offset =
      (Raw >> 16) == 0 ? static_cast<UINT>(Raw) : static_cast<UINT>(PTShFindVerb(ContextMenu, VerbOrOffset));
  CMINVOKECOMMANDINFO Info;
  Info.cbSize = 36;
  Info.hwnd = Owner;
  Info.lpVerb = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(Offset));
  Info.nShow = 1;
  return ContextMenu->InvokeCommand(&Info);
}

// Splits an absolute list into the holding folder, that folder's list and the item in it. The
// caller releases Folder and frees both lists, even after a failure, because the lists are filled
// before the folder is bound. A null or empty list stands for the desktop directory.
HRESULT PTShSplitIdList(LPCITEMIDLIST Absolute, IShellFolder_NRC*& Folder, LPITEMIDLIST& ParentList,
                        LPITEMIDLIST& Item) {
  Folder = nullptr;
  ParentList = Item = nullptr;
  LPITEMIDLIST Desktop = nullptr;
  if (!Absolute || IdListLen(Absolute) <= 2) {
    std::string Path;
    ShellGetSpecialFolderPath(0, csidlDesktop, Path);
    const HRESULT Hr = ShellGetIdListFromPath(Path, Desktop);
    if (FAILED(Hr)) {
      return Hr;
    }
    Absolute = Desktop;
  }
  TPTIdListArray Chain(Absolute);
  HRESULT Hr = S_OK;
  // A-B-C gives ParentList A-B, Item C and the folder bound to A-B. A single item lies directly in
  // the desktop folder, and ParentList then stays null.
  if (Chain.GetCount() == 1) {
    Hr = ShellGetDesktopFolder(Folder);
    Item = CopyIdList(nullptr, Absolute);
  } else {
    ParentList = CopyIdList(nullptr, Chain.GoUp(1));
    Item = CopyIdList(nullptr, Chain.GetItem(Chain.GetCount() - 1));
    Hr = ShellGetFolderFromIdList(ParentList, Folder);
  }
  // Absolute may point at this list, so it can be freed only after the item and parent have been
  // copied out.
  ShellMemFree(Desktop);
  return Hr;
}

// The folder and lists are needed only for the call. Object holds its own reference, so it
// outlives them and the caller must release it.
HRESULT PTShGetUIObjectOf(LPCITEMIDLIST Absolute, REFIID Riid, void*& Object) {
  Object = nullptr;
  IShellFolder_NRC* Folder = nullptr;
  LPITEMIDLIST ParentList = nullptr, Item = nullptr;
  HRESULT Hr = PTShSplitIdList(Absolute, Folder, ParentList, Item);
  if (SUCCEEDED(Hr) && Folder) {
    LPCITEMIDLIST One = Item;
    Hr = Folder->GetUIObjectOf(0, 1, &One, Riid, nullptr, &Object);
  }
  if (Folder) {
    Folder->Release();
  }
  ShellMemFree(ParentList);
  ShellMemFree(Item);
  return Hr;
}

HRESULT PTShGetDesktopDropTarget(IDropTarget_NRC*& Target) {
  void* Out = nullptr;
  // The null list is what makes PTShSplitIdList fall back to the desktop directory.
  const HRESULT Hr = PTShGetUIObjectOf(nullptr, IID_IDropTarget, Out);
  Target = static_cast<IDropTarget_NRC*>(Out);
  return Hr;
}

void PTShMenuSelect(IContextMenu_NRC* ContextMenu, TMessage& Message,
                    const std::function<void(const std::string&)>& Hint) {
  if (!ContextMenu || !Hint) {
    return;
  }
  // The low word is the command id and the high word the flags, which are 0xFFFF when the menu
  // closes. Closing, submenus and foreign ids all pass an empty text to Hint, which clears the
  // previous one. The menu must have been filled with 1000 as its first id for the offset to be
  // right.
  const UINT Id = LOWORD(Message.WParam), Flags = HIWORD(Message.WParam);
  std::string Text;
  if (Id >= 1000 && !(Flags & (MF_POPUP | MF_SYSMENU)) && Flags != 0xFFFF) {
    char Buf[261] = {};
    if (SUCCEEDED(ContextMenu->GetCommandString(Id - 1000, GCS_HELPTEXTA, nullptr, Buf, 260))) {
      Text = Buf;
    }
  }
  Hint(Text);
}

HWND PTShGetOwnerFormHandle(TControl* Control) {
  TCustomForm* Form = Control ? GetParentForm(Control) : nullptr;
  return Form && Form->HandleAllocated() ? Form->Handle() : 0;
}

// The cursor found on entry is put back by the destructor, so nested uses unwind correctly and an
// exception cannot leave the hourglass showing.
TPTBusyCursor::TPTBusyCursor() : FSaved(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
TPTBusyCursor::~TPTBusyCursor() { Screen->SetCursor(FSaved); }

void PTShBusyWait(DWORD Milliseconds) {
  TPTBusyCursor Busy;
  Sleep(Milliseconds);
}

void PTShScrollStep(TWinControl* Control, int Bar, int Code) {
  if (!Control || !Control->HandleAllocated()) {
    return;
  }
  SCROLLINFO Info;
  Info.cbSize = sizeof Info;
  Info.fMask = SIF_ALL;
  if (!GetScrollInfo(Control->Handle(), Bar, &Info)) {
    return;
  }
  // Nothing is sent when the page covers the range: 0 to 99 with a page of 100 gives -1, with a
  // page of 20 it gives 79. The step goes out as a scroll message, so the control's own handling
  // does the moving.
  if (Info.nMax - Info.nMin - static_cast<int>(Info.nPage) > 0) {
    SendMessage(Control->Handle(), Bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, static_cast<WPARAM>(Code), 0);
  }
}

void PTShWheelScroll(TWinControl* Control, int Bar, int LineCode, int PageCode) {
  const int Lines = Mouse->WheelScrollLines;
  // -1 is the system setting for scrolling a page at a time. Otherwise a vertical bar gets one
  // message per line, three for a setting of 3, and a horizontal bar gets a single one.
  if (Lines == -1) {
    PTShScrollStep(Control, Bar, PageCode);
    return;
  }
  const int Steps = Bar == SB_VERT ? Lines : 1;
  for (int I = 0; I < Steps; ++I) {
    PTShScrollStep(Control, Bar, LineCode);
  }
}

std::string PTShFormatSizeKB(unsigned long long Bytes) {
  // Rounds up, so 1025 bytes count as 2 KB and only an empty file shows 0.
  const unsigned long long KB = Bytes / 1024 + (Bytes % 1024 ? 1 : 0);
  std::string Digits = std::to_string(KB), Grouped;
  for (std::size_t I = 0; I < Digits.size(); ++I) {
    // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets one
    // before the 2 and one before the 5, giving 1,234,567.
    if (I > 0 && (Digits.size() - I) % 3 == 0) {
      Grouped += ',';
    }
    Grouped += Digits[I];
  }
  // The first two characters of the loaded text are overwritten with the positional marker, so
  // that text has to begin with a two-character placeholder.
  return FormatStrPos(std::string(PTLoadStr(Uptshconsts::SSizeKB)).replace(0, 2, "%1"), {Grouped}, 0);
}

// Both texts stay empty when the path has at most three characters or stat fails. A folder gets a
// date but no size.
void PTShGetSizeAndDate(LPCITEMIDLIST Absolute, std::string& Size, std::string& Modified) {
  Size.clear();
  Modified.clear();
  std::string Path;
  ShellGetPathFromIdList(Absolute, Path);
  if (Path.size() <= 3) {
    return;
  }
  struct stat St {};
  if (stat(Path.c_str(), &St) != 0) {
    return;
  }
  if (!S_ISDIR(St.st_mode)) {
    Size = PTShFormatSizeKB(static_cast<unsigned long long>(St.st_size));
  }
  // A modification time of zero counts as not set, and the status change time is shown instead.
  const std::time_t When = St.st_mtime ? St.st_mtime : St.st_ctime;
  std::tm Tm{};
  localtime_r(&When, &Tm);
  // The C library counts years from 1900 and months from 0, hence the corrections. The time of day
  // is added as a fraction of a day: 18:00 is 64800 / 86400, or 0.75.
  const TDateTime D = EncodeDate(static_cast<Word>(Tm.tm_year + 1900), static_cast<Word>(Tm.tm_mon + 1),
                                 static_cast<Word>(Tm.tm_mday)) +
                      (Tm.tm_hour * 3600.0 + Tm.tm_min * 60.0 + Tm.tm_sec) / 86400.0;
  Modified = FormatDateTime("ddddd t", D);
}

std::string PTShGetTypeName(LPCITEMIDLIST Absolute, ULONG Attributes) {
  if (!(Attributes & SFGAO_FILESYSTEM)) {
    return PTLoadStr(Uptshconsts::SSystemFolder);
  }
  SHFILEINFO Info;
  // With SHGFI_PIDL the first argument is read as an item list although its type is that of a
  // path, which is the reason for the cast.
  if (!SHGetFileInfo(reinterpret_cast<const char*>(Absolute), 0, &Info, sizeof Info, SHGFI_PIDL | SHGFI_TYPENAME)) {
    return {};
  }
  return std::string(Info.szTypeName).substr(0, 80);
}

void PTShRaiseSysError(HRESULT Code) { throw Exception(PTSysErrorMessage(static_cast<DWORD>(Code))); }

// ---- The keyboard table ------------------------------------------------------------------------------------------------

namespace {
std::string KeyName(int Code) {
  switch (Code) {
    case 8: return "BkSp";
    case 9: return "Tab";
    case 13: return "Enter";
    case 27: return "Esc";
    case 32: return "Space";
    case 33: return "PgUp";
    case 34: return "PgDn";
    case 35: return "End";
    case 36: return "Home";
    case 37: return "Left";
    case 38: return "Up";
    case 39: return "Right";
    case 40: return "Down";
    case 45: return "Ins";
    case 46: return "Del";
    default: break;
  }
  if ((Code >= '0' && Code <= '9') || (Code >= 'A' && Code <= 'Z')) {
    return std::string(1, static_cast<char>(Code));
  }
  // The number pad's digits share their names with the main row, so a name alone does not tell the
  // two apart.
  if (Code >= 96 && Code <= 105) {
    return std::string(1, static_cast<char>('0' + Code - 96));
  }
  if (Code >= 112 && Code <= 135) {
    return "F" + std::to_string(Code - 111);
  }
  // Any other code gets a name that PTTextToShortCut can read back, such as #186.
  return "#" + std::to_string(Code);
}
}  // namespace

// Strips modifier prefixes in any order, passing over the list until none matches, then looks up
// the rest as a key name. Alt+Ctrl+X loses Alt+ in the first pass and Ctrl+ in the second; X is
// 0x58, so the result is 0xC058. Unknown text gives 0.
WORD PTTextToShortCut(const std::string& Text) {
  WORD Mods = 0;
  std::string Rest = Text;
  for (bool Again = true; Again;) {
    Again = false;
    for (const auto& [Prefix, Bit] : {std::pair<const char*, WORD>{"Shift+", 0x2000}, {"Ctrl+", 0x4000},
                                      {"^", 0x4000}, {"Alt+", 0x8000}}) {
      const std::size_t N = std::strlen(Prefix);
      // The text must be longer than the prefix, so a prefix standing alone is kept as the key
      // name.
      if (Rest.size() > N && SameText(Rest.substr(0, N), Prefix)) {
        Mods |= Bit;
        Rest = Rest.substr(N);
        Again = true;
      }
    }
  }
  // The lowest matching code wins, so 5 means the main row's key 53 and not the number pad's 101.
  for (int Code = 8; Code <= 597; ++Code) {
    if (SameText(KeyName(Code), Rest)) {
      return static_cast<WORD>(Mods | Code);
    }
  }
  return 0;
}

// Built from the loaded texts on the first call and then kept, so texts that change later have no
// effect on it.
const std::array<WORD, 7>& PTShKeyTable() {
  static const std::array<WORD, 7> Table = {
      PTTextToShortCut(PTLoadStr(Uptshconsts::SCtrlA)), PTTextToShortCut(PTLoadStr(Uptshconsts::SDel)),
      PTTextToShortCut(PTLoadStr(Uptshconsts::SCtrlC)), PTTextToShortCut(PTLoadStr(Uptshconsts::SCtrlX)),
      PTTextToShortCut(PTLoadStr(Uptshconsts::SCtrlV)), PTTextToShortCut(PTLoadStr(Uptshconsts::SF5)),
      PTTextToShortCut(PTLoadStr(Uptshconsts::SF2))};
  return Table;
}

// Uses the same modifier bits as PTTextToShortCut, so a pressed key can be compared directly with
// the table: key 67 with Ctrl gives 0x4043.
WORD PTShortCut(WORD Key, TShiftState Shift) {
  WORD R = Key;
  if (Shift.Contains(ssShift)) {
    R |= 0x2000;
  }
  if (Shift.Contains(ssCtrl)) {
    R |= 0x4000;
  }
  if (Shift.Contains(ssAlt)) {
    R |= 0x8000;
  }
  return R;
}

Z_IMPLEMENT_CLASS(TPTShTreeData, TObject)
