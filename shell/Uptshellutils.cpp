// Shell utilities: id lists, folders, names, icons, special folders, shortcuts, strings, TPTPidlList and the
// device-change relay.
#include "shell/Uptshellutils.h"

#include "platform/classes/StringList.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Messages.h"
#include "platform/win/Modules.h"
#include "platform/win/Shell.h"
#include "platform/win/UtilWindow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Counts nested locks; while it is above zero, FlushDriveInfoCache does nothing.
int FlushLock = 0;
// Created by the first call of PTDeviceChangeHandler and destroyed by PTFreeDeviceChangeHandler,
// after which a new request creates another.
std::unique_ptr<TPTDeviceChangeHandler> Relay;

TPTModuleVersion ReadComCtlVersion() {
  TPTModuleVersion V;
  if (!GetModuleVersion("comctl32.dll", V)) {
    V = TPTModuleVersion();
  }
  return V;
}

// Turns %XX escapes back into bytes: %20 gives 2 * 16 + 0 = 32, a space. A percent sign without
// two hex digits after it is copied unchanged, so "50%" stays as it is.
std::string HexDecode(std::string_view S) {
  std::string Out;
  for (std::size_t I = 0; I < S.size(); ++I) {
    auto Hex = [](char C) { return C >= '0' && C <= '9' ? C - '0' : C >= 'a' && C <= 'f' ? C - 'a' + 10 : C >= 'A' && C <= 'F' ? C - 'A' + 10 : -1; };
    if (S[I] == '%' && I + 2 < S.size() + 0 && Hex(S[I + 1]) >= 0 && I + 2 < S.size() && Hex(S[I + 2]) >= 0) {
      Out += static_cast<char>(Hex(S[I + 1]) * 16 + Hex(S[I + 2]));
      I += 2;
    } else {
      Out += S[I];
    }
  }
  return Out;
}

// Splits an Exec value into its program and the rest, undoing the quoting of the program.
void SplitExec(const std::string& Exec, std::string& Program, std::string& Rest) {
  Program.clear();
  std::size_t I = 0;
  // A quoted program may contain spaces, and a backslash takes the next character literally:
  // "/opt/my app/run" -x gives the program /opt/my app/run and the rest -x.
  if (!Exec.empty() && Exec[0] == '"') {
    for (I = 1; I < Exec.size() && Exec[I] != '"'; ++I) {
      if (Exec[I] == '\\' && I + 1 < Exec.size()) {
        ++I;
      }
      Program += Exec[I];
    }
    ++I;
  } else {
    // Without a space, find returns npos, and the minimum turns that into the whole string.
    I = std::min(Exec.find(' '), Exec.size());
    Program = Exec.substr(0, I);
  }
  while (I < Exec.size() && Exec[I] == ' ') {
    ++I;
  }
  Rest = I < Exec.size() ? Exec.substr(I) : std::string();
}

// The whole string must be a number: "12" gives 12, while "12x", an empty string or a value out of
// range gives Default.
int ToInt(const std::string& S, int Default) {
  try {
    std::size_t Used = 0;
    const int V = std::stoi(S, &Used);
    return Used == S.size() ? V : Default;
  } catch (...) {
    return Default;
  }
}

}  // namespace

DWORD PTFriendlyNameFlagsValue(TPTFriendlyNameFlags Kind) {
  switch (Kind) {
    case ptfnInFolder: return SHGDN_INFOLDER;
    case ptfnForParsing: return SHGDN_FORPARSING;
    // SHGDN_INFOLDER is added so that the name to edit is relative to its folder.
    case ptfnForEditing: return SHGDN_FOREDITING | SHGDN_INFOLDER;
    default: return SHGDN_NORMAL;
  }
}

const TPTModuleVersion& PTComCtlVersion() {
  static const TPTModuleVersion V = ReadComCtlVersion();
  return V;
}

// ---- Version tests ----------------------------------------------------------------------------------------------------

namespace {
OSVERSIONINFOA& OsRecord() {
  static OSVERSIONINFOA V = [] {
    OSVERSIONINFOA R{};
    // GetVersionEx requires the structure size to be filled in before the call.
    R.dwOSVersionInfoSize = sizeof R;
    GetVersionEx(&R);
    return R;
  }();
  return V;
}
}  // namespace

bool IsWin95() { return OsRecord().dwPlatformId == 1; }
// On this platform the high word of the build number repeats the major and minor version, so only
// the low word is compared.
bool IsOSR2OrGreater() { return IsWin95() && (OsRecord().dwBuildNumber & 0xFFFF) > 1000; }
bool IsWinNT() { return OsRecord().dwPlatformId == 2; }
bool IsWin2000() { return IsWinNT() && OsRecord().dwMajorVersion > 4; }
bool HasWin95Shell() { return IsWin95() || (IsWinNT() && OsRecord().dwMajorVersion > 3); }

// Reads the fixed version block of a module. Version is written only on success, so a caller's
// value survives every failure.
bool GetModuleVersion(const std::string& FileName, TPTModuleVersion& Version) {
  DWORD Handle = 0;
  const DWORD Size = GetFileVersionInfoSize(FileName.c_str(), &Handle);
  if (Size == 0) {
    return false;
  }
  std::vector<char> Buffer(Size);
  if (!GetFileVersionInfo(FileName.c_str(), Handle, Size, Buffer.data())) {
    return false;
  }
  void* Fixed = nullptr;
  UINT Len = 0;
  if (!VerQueryValue(Buffer.data(), "\\", &Fixed, &Len) || Len < sizeof(VS_FIXEDFILEINFO)) {
    return false;
  }
  // Info points into Buffer, so the values are copied out before Buffer goes away.
  const auto* Info = static_cast<const VS_FIXEDFILEINFO*>(Fixed);
  Version.MS = Info->dwFileVersionMS;
  Version.LS = Info->dwFileVersionLS;
  return true;
}

// ---- Allocation ---------------------------------------------------------------------------------------------------------

IMalloc_NRC* ShellIMalloc() {
  IMalloc* M = nullptr;
  SHGetMalloc(&M);
  return M;
}
void* ShellMemAlloc(std::size_t Size) { return ShellIMalloc()->Alloc(Size); }
// A null list gives null rather than a new block, unlike the C function realloc.
void* ShellMemRealloc(void* List, std::size_t Size) { return List ? ShellIMalloc()->Realloc(List, Size) : nullptr; }
void ShellMemFree(void* List) {
  if (List) {
    ShellIMalloc()->Free(List);
  }
}

// ---- Id lists -----------------------------------------------------------------------------------------------------------

UINT IdListLen(LPCITEMIDLIST List) { return List ? ILGetSize(List) : 0; }

// Returns a new list that the caller must free with the same allocator; a null Allocator means the
// shell's. A null List gives an empty list, which is just the two zero bytes of the terminator,
// and null comes back only when the allocation fails.
LPITEMIDLIST CopyIdList(IMalloc_NRC* Allocator, LPCITEMIDLIST List) {
  const UINT Size = List ? IdListLen(List) : 2;
  auto* Copy = static_cast<BYTE*>((Allocator ? Allocator : ShellIMalloc())->Alloc(Size));
  if (!Copy) {
    return nullptr;
  }
  if (List) {
    std::memcpy(Copy, List, Size);
  } else {
    Copy[0] = Copy[1] = 0;
  }
  return reinterpret_cast<LPITEMIDLIST>(Copy);
}

// Each length loses the 2 bytes of its terminator, and one new terminator is written at the end:
// lists of 10 and 8 bytes give 8 + 6 + 2 = 16. A null list counts as empty.
LPITEMIDLIST ConcatIdLists(IMalloc_NRC* Allocator, LPCITEMIDLIST First, LPCITEMIDLIST Second) {
  const UINT A = First ? IdListLen(First) - 2 : 0;
  const UINT B = Second ? IdListLen(Second) - 2 : 0;
  auto* Out = static_cast<BYTE*>((Allocator ? Allocator : ShellIMalloc())->Alloc(A + B + 2));
  if (!Out) {
    return nullptr;
  }
  if (A) {
    std::memcpy(Out, First, A);
  }
  if (B) {
    std::memcpy(Out + A, Second, B);
  }
  Out[A + B] = Out[A + B + 1] = 0;
  return reinterpret_cast<LPITEMIDLIST>(Out);
}

// Zero means the same item. When just one side is null or empty the result is -1 whichever side it
// is, so callers may test for equality but must not sort by that result.
int CompareAbsIdLists(LPCITEMIDLIST A, LPCITEMIDLIST B) {
  if (!A && !B) {
    return 0;
  }
  if (!A || !B) {
    return -1;
  }
  const bool EmptyA = IdListLen(A) <= 2, EmptyB = IdListLen(B) <= 2;
  if (EmptyA && EmptyB) {
    return 0;
  }
  if (EmptyA || EmptyB) {
    return -1;
  }
  IShellFolder_NRC* Desktop = nullptr;
  if (FAILED(ShellGetDesktopFolder(Desktop))) {
    return PTCompareFailed;
  }
  const HRESULT Hr = Desktop->CompareIDs(0, A, B);
  Desktop->Release();
  // The order is a signed number in the low 16 bits of the result, so 0xFFFF must become -1 and
  // not 65535.
  return FAILED(Hr) ? PTCompareFailed : static_cast<short>(Hr & 0xFFFF);
}

int TPTIdListArray::GetCount() const {
  if (!FList) {
    return 0;
  }
  int N = 0;
  const auto* At = reinterpret_cast<const BYTE*>(FList);
  // Each item starts with a 2-byte size that includes those bytes, and a size of 0 ends the list.
  // Sizes 20, 12 and 0 are read at offsets 0, 20 and 32 and give a count of 2. The copy through
  // memcpy avoids relying on alignment.
  for (USHORT Cb = 0; std::memcpy(&Cb, At, 2), Cb != 0; At += Cb) {
    ++N;
  }
  return N;
}

// Returns one item as a list of its own. The result belongs to this object and lives only until
// the next call of GetItem or GoUp, as both free FScratch. An index out of range gives null, but
// index 0 of an empty list gives an empty list.
LPITEMIDLIST TPTIdListArray::GetItem(int Index) {
  const int Count = GetCount();
  if (!FList || Index < 0 || (Index >= Count && Count != 0) || (Count == 0 && Index != 0)) {
    return nullptr;
  }
  ShellMemFree(FScratch);
  FScratch = nullptr;
  const auto* At = reinterpret_cast<const BYTE*>(FList);
  for (int I = 0; I < Index; ++I) {
    USHORT Cb = 0;
    std::memcpy(&Cb, At, 2);
    At += Cb;
  }
  USHORT Cb = 0;
  std::memcpy(&Cb, At, 2);
  auto* Out = static_cast<BYTE*>(ShellMemAlloc(Cb + 2u));
  if (Out) {
    std::memcpy(Out, At, Cb);
    Out[Cb] = Out[Cb + 1] = 0;
  }
  FScratch = reinterpret_cast<LPITEMIDLIST>(Out);
  return FScratch;
}

// Returns the list without its last Levels items, in the same shared scratch buffer as GetItem. Of
// three items, Levels 1 keeps the first two, Levels 3 gives an empty list, and Levels 4 gives
// null.
LPITEMIDLIST TPTIdListArray::GoUp(int Levels) {
  const int Count = GetCount();
  if (!FList || Levels < 0 || Levels > Count) {
    return nullptr;
  }
  ShellMemFree(FScratch);
  FScratch = nullptr;
  const auto* Start = reinterpret_cast<const BYTE*>(FList);
  const BYTE* At = Start;
  for (int I = 0; I < Count - Levels; ++I) {
    USHORT Cb = 0;
    std::memcpy(&Cb, At, 2);
    At += Cb;
  }
  const auto Size = static_cast<std::size_t>(At - Start);
  auto* Out = static_cast<BYTE*>(ShellMemAlloc(Size + 2));
  if (Out) {
    std::memcpy(Out, Start, Size);
    Out[Size] = Out[Size + 1] = 0;
  }
  FScratch = reinterpret_cast<LPITEMIDLIST>(Out);
  return FScratch;
}

// ---- Folders and names -----------------------------------------------------------------------------------------------

HRESULT ShellGetDesktopFolder(IShellFolder_NRC*& Folder) {
  Folder = nullptr;
  return SHGetDesktopFolder(&Folder);
}

HRESULT ShellGetFolderFromIdList(LPCITEMIDLIST List, IShellFolder_NRC*& Folder) {
  Folder = nullptr;
  IShellFolder_NRC* Desktop = nullptr;
  HRESULT Hr = ShellGetDesktopFolder(Desktop);
  if (FAILED(Hr)) {
    return Hr;
  }
  // An empty list means the desktop itself, so its reference passes to the caller instead of being
  // released.
  if (!List || IdListLen(List) <= 2) {
    Folder = Desktop;
    return S_OK;
  }
  void* Out = nullptr;
  Hr = Desktop->BindToObject(List, nullptr, IID_IShellFolder, &Out);
  Desktop->Release();
  Folder = static_cast<IShellFolder_NRC*>(Out);
  return Hr;
}

HRESULT ShellGetIdListFromPath(const std::string& Path, LPITEMIDLIST& List) {
  List = nullptr;
  IShellFolder_NRC* Desktop = nullptr;
  HRESULT Hr = ShellGetDesktopFolder(Desktop);
  if (FAILED(Hr)) {
    return Hr;
  }
  // The path travels as its bytes (file names need not be text of any code page).
  const std::string Limited = Path.substr(0, std::min<std::size_t>(Path.size(), 4096));
  LPITEMIDLIST Out = nullptr;
  Hr = SHParseDisplayName(Limited, &Out);
  Desktop->Release();
  List = Out;
  return Hr;
}

void ShellGetPathFromIdList(LPCITEMIDLIST List, std::string& Path) {
  static const BYTE Empty[2] = {0, 0};
  Path = PathFromIdList(List ? List : reinterpret_cast<LPCITEMIDLIST>(Empty));
}

// Takes the path to an id list and back, so the result is the path as the shell gives it. Path2 is
// empty if the path cannot be parsed.
void ShellGetDisplayPathName(const std::string& Path, std::string& Path2) {
  Path2.clear();
  LPITEMIDLIST List = nullptr;
  if (SUCCEEDED(ShellGetIdListFromPath(Path, List))) {
    ShellGetPathFromIdList(List, Path2);
  }
  ShellMemFree(List);
}

HRESULT ShellGetSpecialFolderIdList(HWND Owner, TCSIDL Csidl, LPITEMIDLIST& List) {
  List = nullptr;
  return SHGetSpecialFolderLocation(Owner, static_cast<int>(Csidl) & ~0x80, &List);
}

void ShellGetSpecialFolderPath(HWND Owner, TCSIDL Csidl, std::string& Path) {
  Path.clear();
  LPITEMIDLIST List = nullptr;
  if (SUCCEEDED(ShellGetSpecialFolderIdList(Owner, Csidl, List))) {
    ShellGetPathFromIdList(List, Path);
  }
  ShellMemFree(List);
}

// Tries the special folders in ascending order, so the lowest id wins when several stand for the
// same place. Ids that have no folder are passed over, and csidlNone means that none matched.
TCSIDL ShellFindCSIDLFromIdList(LPCITEMIDLIST List) {
  for (int C = 0; C < csidlNone; ++C) {
    LPITEMIDLIST Special = nullptr;
    if (SUCCEEDED(ShellGetSpecialFolderIdList(0, static_cast<TCSIDL>(C), Special))) {
      const bool Same = CompareAbsIdLists(Special, List) == 0;
      ShellMemFree(Special);
      if (Same) {
        return static_cast<TCSIDL>(C);
      }
    }
  }
  return csidlNone;
}

// A special folder that cannot be found raises an exception, so false always means that the two
// lists differ.
bool ShellCSIDLEqualsIdList(LPCITEMIDLIST List, TCSIDL Csidl) {
  LPITEMIDLIST Special = nullptr;
  if (FAILED(ShellGetSpecialFolderIdList(0, Csidl, Special))) {
    throw Exception("Cannot locate special folder " + std::to_string(static_cast<int>(Csidl)));
  }
  const bool Same = CompareAbsIdLists(Special, List) == 0;
  ShellMemFree(Special);
  return Same;
}

void StrretToString(LPCITEMIDLIST List, const STRRET& Strret, std::string& S) {
  S.clear();
  switch (Strret.uType) {
    case STRRET_WSTR: {
      // The namespace hands names out as UTF-16 of code page 1252 text.
      for (const char16_t* P = Strret.pOleStr; P && *P; ++P) {
        const int B = UnicodeToCp1252(*P);
        S += static_cast<char>(B < 0 ? '?' : B);
      }
      break;
    }
    case STRRET_OFFSET:
      // In this form the text lies inside the id list, so List must be the very list the name was
      // asked for.
      if (List) {
        S = reinterpret_cast<const char*>(List) + Strret.uOffset;
      }
      break;
    // The length is bounded by the buffer, which may be full and lack a terminator.
    case STRRET_CSTR: S.assign(Strret.cStr, strnlen(Strret.cStr, sizeof Strret.cStr)); break;
    default: break;
  }
}

void StrretFree(STRRET& Strret) {
  // Only the wide form owns separate memory. The pointer is cleared so that a second call does not
  // free it again.
  if (Strret.uType == STRRET_WSTR) {
    CoTaskMemFree(Strret.pOleStr);
    Strret.pOleStr = nullptr;
  }
}

void ShellGetFriendlyNameFromIdList(IShellFolder_NRC* Folder, LPCITEMIDLIST List, TPTFriendlyNameFlags Kind,
                                    std::string& Name) {
  Name.clear();
  IShellFolder_NRC* Desktop = nullptr;
  // A null folder means the desktop. Desktop stays null when the caller passed a folder, so the
  // release at the end touches only the reference taken here.
  if (!Folder) {
    if (FAILED(ShellGetDesktopFolder(Desktop))) {
      return;
    }
    Folder = Desktop;
  }
  STRRET R;
  R.uType = STRRET_CSTR;
  static const BYTE Empty[2] = {0, 0};
  const LPCITEMIDLIST Asked = List ? List : reinterpret_cast<LPCITEMIDLIST>(Empty);
  if (SUCCEEDED(Folder->GetDisplayNameOf(Asked, PTFriendlyNameFlagsValue(Kind), &R))) {
    // The text must be taken out before StrretFree releases the memory it may lie in.
    StrretToString(Asked, R, Name);
    StrretFree(R);
  }
  if (Desktop) {
    Desktop->Release();
  }
}

void ShellGetFriendlyNameForLastIdListElement(LPCITEMIDLIST List, std::string& Name) {
  Name.clear();
  TPTIdListArray Chain(List);
  if (Chain.GetCount() > 1) {
    // Both results are copied because GoUp and GetItem share one scratch buffer, and the second
    // call would free what the first returned.
    LPITEMIDLIST Parent = CopyIdList(nullptr, Chain.GoUp(1));
    LPITEMIDLIST Last = CopyIdList(nullptr, Chain.GetItem(Chain.GetCount() - 1));
    IShellFolder_NRC* Folder = nullptr;
    if (SUCCEEDED(ShellGetFolderFromIdList(Parent, Folder)) && Folder) {
      ShellGetFriendlyNameFromIdList(Folder, Last, ptfnInFolder, Name);
      Folder->Release();
    }
    ShellMemFree(Parent);
    ShellMemFree(Last);
    return;
  }
  // A list of one item or none has the desktop as its parent, so the name can be asked for
  // directly.
  ShellGetFriendlyNameFromIdList(nullptr, List, ptfnInFolder, Name);
}

// ---- Icons -----------------------------------------------------------------------------------------------------------

int ShellGetIconIndex(LPCITEMIDLIST List, UINT Flags) {
  static const BYTE Empty[2] = {0, 0};
  SHFILEINFO Info;
  const LPCITEMIDLIST Asked = List ? List : reinterpret_cast<LPCITEMIDLIST>(Empty);
  // With SHGFI_PIDL the first argument is an id list and not a path, hence the cast.
  if (!SHGetFileInfo(reinterpret_cast<const char*>(Asked), 0, &Info, sizeof Info,
                     SHGFI_SYSICONINDEX | SHGFI_PIDL | Flags)) {
    return 0;
  }
  return Info.iIcon;
}

int ShellGetIconIndexFromPath(const std::string& Path, UINT Flags) {
  SHFILEINFO Info;
  return SHGetFileInfo(Path.c_str(), 0, &Info, sizeof Info, SHGFI_SYSICONINDEX | Flags) ? Info.iIcon : 0;
}

// SHGFI_USEFILEATTRIBUTES has the icon chosen from the name and the given attributes alone, so the
// file need not exist.
int ShellGetIconIndexFromExt(const std::string& Name, UINT Flags) {
  SHFILEINFO Info;
  return SHGetFileInfo(Name.c_str(), FILE_ATTRIBUTE_NORMAL, &Info, sizeof Info,
                       SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | Flags)
             ? Info.iIcon
             : 0;
}

int ShellGetSpecialFolderIconIndex(TCSIDL Csidl, UINT Flags) {
  LPITEMIDLIST List = nullptr;
  if (FAILED(ShellGetSpecialFolderIdList(0, Csidl, List))) {
    throw Exception("Cannot locate special folder " + std::to_string(static_cast<int>(Csidl)));
  }
  const int I = ShellGetIconIndex(List, Flags);
  ShellMemFree(List);
  return I;
}

HIMAGELIST ShellGetSystemImageList(TPTShellIconSize Size) {
  // The namespace's shared lists, asked for by the empty name: they carry the shared-folder and shortcut marks as
  // overlays 1 and 2 from the first icon index given out, before any item shows one.
  SHFILEINFO Info;
  return static_cast<HIMAGELIST>(
      SHGetFileInfo("", 0, &Info, sizeof Info, SHGFI_SYSICONINDEX | (Size == ptsizSmall ? SHGFI_SMALLICON : 0)));
}

TCustomImageList* PTSystemImageList(TPTShellIconSize Size) {
  static TCustomImageList* Lists[2] = {nullptr, nullptr};
  // One wrapper per size is created on first use and shared by all callers, who must not delete
  // it. ShareImages keeps the wrapper from destroying a handle it does not own.
  TCustomImageList*& L = Lists[Size == ptsizSmall ? 0 : 1];
  if (!L) {
    L = new TCustomImageList(nullptr);
    L->ShareImages = true;
    L->SetHandle(ShellGetSystemImageList(Size));
  }
  return L;
}

// ---- Shortcuts and file types ------------------------------------------------------------------------------------------
// A shortcut is a desktop entry: Type=Link with URL=file://<target> (Type=Application entries are read with
// Exec's program as the target and the rest as the arguments); Comment = Description, Icon = IconFile, Path =
// StartFolder, and X-Arguments, X-IconNumber, X-ShowCommand, X-HotKey for the fields desktop entries have no key
// for, so that a shortcut round-trips.

HRESULT CreateShortcut(const std::string& LinkFile, const TLinkData& Data) {
  TDesktopEntry E;
  E.Set("Type", "Link");
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole target becomes the
  // name. A target that ends in a slash gives an empty name and falls back to the full target.
  std::string Name = Data.Target.substr(Data.Target.rfind('/') + 1);
  E.Set("Name", Name.empty() ? Data.Target : Name);
  // Only an absolute path is turned into a file address; anything else is stored as given.
  E.Set("URL", Data.Target.empty() || Data.Target[0] != '/' ? Data.Target : FileAddress(Data.Target));
  if (Data.Use.Contains(ldoUseDesc)) {
    E.Set("Comment", Data.Description);
  }
  if (Data.Use.Contains(ldoUseArgs)) {
    E.Set("X-Arguments", Data.Arguments);
  }
  if (Data.Use.Contains(ldoUseIcon)) {
    E.Set("Icon", Data.IconFile);
    E.Set("X-IconNumber", std::to_string(Data.IconNumber));
  }
  if (Data.Use.Contains(ldoUseWorkDir)) {
    E.Set("Path", Data.StartFolder);
  }
  if (Data.Use.Contains(ldoUseHotKey)) {
    E.Set("X-HotKey", std::to_string(Data.HotKeyCode));
  }
  if (Data.Use.Contains(ldoUseShowCmd)) {
    E.Set("X-ShowCommand", std::to_string(Data.ShowCommand));
  }
  const std::string Text = FormatDesktopEntry(E);
  // The text goes to a side file that is then renamed over the link, so a failed write leaves an
  // existing shortcut as it was.
  const std::string Temp = LinkFile + ".tmp";
  {
    std::ofstream Out(Temp, std::ios::binary | std::ios::trunc);
    Out << Text;
    if (!Out.flush()) {
      std::remove(Temp.c_str());
      return HRESULT_FROM_WIN32(static_cast<LONG>(ErrorFromErrno(errno ? errno : EACCES, LinkFile)));
    }
  }
  if (std::rename(Temp.c_str(), LinkFile.c_str()) != 0) {
    // The error code is saved first, because remove may overwrite errno.
    const int E2 = errno;
    std::remove(Temp.c_str());
    return HRESULT_FROM_WIN32(static_cast<LONG>(ErrorFromErrno(E2, LinkFile)));
  }
  return S_OK;
}

HRESULT CreateQuickShortcut(const std::string& LinkFile, const std::string& Target) {
  TLinkData D;
  D.Target = Target;
  D.Description = Target;
  // The start folder keeps its slash: /home/u/a.txt gives /home/u/, and a target without a slash
  // gives an empty folder.
  D.StartFolder = Target.substr(0, Target.rfind('/') + 1);
  D.Use = TLinkDataOptions{ldoUseDesc, ldoUseWorkDir};
  return CreateShortcut(LinkFile, D);
}

// Reads a symbolic link or a desktop entry into Data. TargetIdList is cleared first, so it is null
// after every failure. When WantIdList is set, the new list is left in Data and is not freed here.
HRESULT ResolveShortcut(const std::string& LinkFile, TLinkData& Data, bool WantIdList) {
  Data.TargetIdList = nullptr;
  struct stat St {};
  // lstat looks at the link itself, where stat would follow it and hide that it is one.
  if (lstat(LinkFile.c_str(), &St) != 0) {
    return HRESULT_FROM_WIN32(static_cast<LONG>(ErrorFromErrno(errno, LinkFile)));
  }
  if (S_ISLNK(St.st_mode)) {
    char Buf[4096];
    const ssize_t N = readlink(LinkFile.c_str(), Buf, sizeof Buf - 1);
    if (N < 0) {
      return HRESULT_FROM_WIN32(static_cast<LONG>(ErrorFromErrno(errno, LinkFile)));
    }
    // readlink writes no terminator, so the string is built from the returned length.
    std::string Target(Buf, static_cast<std::size_t>(N));
    if (Target.empty() || Target[0] != '/') {
      // A relative link counts from the folder that holds it: ../x in /home/u/link gives
      // /home/u/../x.
      Target = LinkFile.substr(0, LinkFile.rfind('/') + 1) + Target;
    }
    Data.Target = Target;
    Data.Arguments.clear();
    Data.Description.clear();
    Data.IconFile.clear();
    Data.IconNumber = 0;
    Data.StartFolder = Target.substr(0, Target.rfind('/') + 1);
    Data.ShowCommand = 1;
    Data.HotKeyCode = 0;
  } else {
    std::ifstream In(LinkFile, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    TDesktopEntry E;
    if (!In.good() && !In.eof()) {
      return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    }
    if (!ParseDesktopEntry(S.str(), E)) {
      return E_FAIL;
    }
    std::string Url = E.Get("URL"), Rest;
    if (Url.rfind("file://", 0) == 0) {
      Url = HexDecode(Url.substr(7));
    }
    // Exec is used only when there is no URL. Its remainder serves as the arguments unless
    // X-Arguments is given.
    if (Url.empty() && !E.Get("Exec").empty()) {
      SplitExec(E.Get("Exec"), Url, Rest);
    }
    Data.Target = Url.substr(0, 259);
    Data.Arguments = (E.Get("X-Arguments").empty() ? Rest : E.Get("X-Arguments")).substr(0, 259);
    Data.Description = E.Get("Comment").substr(0, 259);
    Data.IconFile = E.Get("Icon").substr(0, 259);
    Data.IconNumber = ToInt(E.Get("X-IconNumber"), 0);
    Data.StartFolder = E.Get("Path").substr(0, 259);
    Data.ShowCommand = ToInt(E.Get("X-ShowCommand"), 1);
    Data.HotKeyCode = static_cast<WORD>(ToInt(E.Get("X-HotKey"), 0));
  }
  Data.Use = TLinkDataOptions{ldoUseDesc, ldoUseArgs, ldoUseIcon, ldoUseWorkDir, ldoUseHotKey, ldoUseShowCmd};
  Data.TargetFindData = WIN32_FIND_DATA();
  const HANDLE Find = FindFirstFile(Data.Target.c_str(), &Data.TargetFindData);
  // A missing target is not an error at this point; the shortcut is still reported.
  if (Find != INVALID_HANDLE_VALUE) {
    FindClose(Find);
  }
  if (WantIdList) {
    LPITEMIDLIST List = nullptr;
    const HRESULT Hr = ShellGetIdListFromPath(Data.Target, List);
    if (FAILED(Hr)) {
      return Hr;
    }
    Data.TargetIdList = List;
  }
  return S_OK;
}

bool PTClsidFromFileType(const std::string&, GUID&) {
  // The desktop keeps no class ids for file types.
  return false;
}

// ---- Drive information -----------------------------------------------------------------------------------------------

void FlushDriveInfoCache() {
  if (FlushLock > 0) {
    return;
  }
  IShellFolder_NRC* Drives = nullptr;
  LPITEMIDLIST List = nullptr;
  HRESULT Hr = ShellGetSpecialFolderIdList(0, csidlDrives, List);
  if (SUCCEEDED(Hr)) {
    Hr = ShellGetFolderFromIdList(List, Drives);
  }
  // The list is freed before the result is tested, so the path that throws does not leak it.
  ShellMemFree(List);
  if (FAILED(Hr) || !Drives) {
    throw Exception(PTSysErrorMessage(static_cast<DWORD>(Hr)));
  }
  ULONG Attr = SFGAO_VALIDATE;
  // Asking for SFGAO_VALIDATE with no items tells the folder to drop the information it has cached
  // about its contents.
  Hr = Drives->GetAttributesOf(0, nullptr, &Attr);
  Drives->Release();
  if (FAILED(Hr)) {
    throw Exception(PTSysErrorMessage(static_cast<DWORD>(Hr)));
  }
}
// Each lock needs its own unlock, preferably through a scope guard as in DeviceChangeDetected, or
// flushing stays off for good.
void LockFlushDriveInfoCache() { ++FlushLock; }
void UnlockFlushDriveInfoCache() { --FlushLock; }

// ---- Strings ---------------------------------------------------------------------------------------------------------

std::string FormatStrPos(const std::string& Fmt, const std::vector<std::string>& Args, int Count) {
  if (Fmt.empty()) {
    return {};
  }
  if (Count >= 50) {
    throw Exception("FormatStrPos: Too many substitution strings");
  }
  std::string Out;
  for (std::size_t I = 0; I < Fmt.size(); ++I) {
    if (Fmt[I] != '%' || I + 1 >= Fmt.size()) {
      Out += Fmt[I];
      continue;
    }
    const char C = Fmt[I + 1];
    if (C >= '1' && C <= '9') {
      // An insert has one or two digits, so %12 means argument 12 and not argument 1 followed by a
      // 2.
      int N = C - '0';
      std::size_t J = I + 2;
      if (J < Fmt.size() && Fmt[J] >= '0' && Fmt[J] <= '9') {
        N = N * 10 + (Fmt[J] - '0');
        ++J;
      }
      // Count is the highest index and not the number of arguments: with Count 1, %1 and %2 are
      // accepted and %3 makes the whole result empty.
      if (N - 1 > Count || N - 1 >= static_cast<int>(Args.size())) {
        return {};  // an insert without an argument: the formatter fails
      }
      Out += Args[static_cast<std::size_t>(N - 1)];
      I = J - 1;
    } else if (C == '%') {
      Out += '%';
      ++I;
    } else if (C == 'n') {
      Out += "\r\n";
      ++I;
    } else {
      Out += C;
      ++I;
    }
  }
  return Out;
}

std::string EnsureTrailingCharDB(const std::string& S, char Ch) {
  // An empty string stays empty, so a missing path does not turn into a lone separator.
  if (S.empty() || S.back() == Ch) {
    return S;
  }
  return S + Ch;
}

std::string TrimRightDB(const std::string& S) {
  std::size_t End = S.size();
  // The cast keeps bytes from 128 up from counting as negative and being trimmed like spaces.
  // Control characters go as well.
  while (End > 0 && static_cast<unsigned char>(S[End - 1]) <= 32) {
    --End;
  }
  return S.substr(0, End);
}

// Pos counts from 1 and moves on even when it is out of range, which ParametizeCmdLineDB relies on
// to advance its loop.
void CopyCharDB(int& Pos, const std::string& S, std::string& Dest) {
  // Code page 1252 has no lead bytes: every character is one byte.
  if (Pos >= 1 && Pos <= static_cast<int>(S.size())) {
    Dest += S[static_cast<std::size_t>(Pos - 1)];
  }
  ++Pos;
}

// Splits a command line at blanks and quotes with a three-state machine. A quote also ends a plain
// argument, so ab"c d"e gives ab, c d and e. Quotes are not kept, and an argument that is empty
// after trimming is not added.
void ParametizeCmdLineDB(const std::string& CommandLine, TStrings* List) {
  enum { Between, Plain, Quoted } State = Between;
  std::string Arg;
  auto Flush = [&] {
    const std::string T = TrimRightDB(Arg);
    if (!T.empty()) {
      List->Add(T);
    }
    Arg.clear();
  };
  for (int Pos = 1; Pos <= static_cast<int>(CommandLine.size());) {
    const char C = CommandLine[static_cast<std::size_t>(Pos - 1)];
    switch (State) {
      case Between:
        if (C == ' ' || C == '\t') {
          ++Pos;
        } else if (C == '"') {
          State = Quoted;
          ++Pos;
        } else {
          State = Plain;
          CopyCharDB(Pos, CommandLine, Arg);
        }
        break;
      case Plain:
        if (C == ' ' || C == '\t' || C == '"') {
          Flush();
          State = C == '"' ? Quoted : Between;
          ++Pos;
        } else {
          CopyCharDB(Pos, CommandLine, Arg);
        }
        break;
      case Quoted:
        if (C == '"') {
          Flush();
          State = Between;
          ++Pos;
        } else {
          CopyCharDB(Pos, CommandLine, Arg);
        }
        break;
    }
  }
  // The last argument has no blank or quote after it to end it, so it is added here.
  Flush();
}

std::string PTSysErrorMessage(DWORD Code) {
  DWORD E = Code;
  // An HRESULT that wraps a system error is reduced to that error: 0x80070005 becomes 5 and reads
  // "Access is denied." The fallback text shows the code as it was passed in.
  if ((Code & 0xFFFF0000u) == 0x80070000u) {
    E = Code & 0xFFFF;
  }
  switch (E) {
    case 2: return "The system cannot find the file specified.";
    case 3: return "The system cannot find the path specified.";
    case 5: return "Access is denied.";
    case 80: return "The file exists.";
    case 123: return "The filename, directory name, or volume label syntax is incorrect.";
    case 183: return "Cannot create a file when that file already exists.";
    case 267: return "The directory name is invalid.";
    case 0x80004005u: return "Unspecified error";
    case 0x80070057u: return "The parameter is incorrect.";
    default: {
      char Buf[64];
      std::snprintf(Buf, sizeof Buf, "System error.  Code: %u.", static_cast<unsigned>(Code));
      return Buf;
    }
  }
}

// ---- TPTPidlList -----------------------------------------------------------------------------------------------------

TPTPidlList::~TPTPidlList() { Clear(); }

// The folder decides the order if one is set. Otherwise the bytes are compared, and when one list
// begins with the other, the shorter comes first. Entries sorted under one CompareFolder must not
// be searched under another.
int TPTPidlList::CompareEntry(LPCITEMIDLIST Entry, LPCITEMIDLIST Key) const {
  if (CompareFolder) {
    return static_cast<short>(CompareFolder->CompareIDs(0, Entry, Key) & 0xFFFF);
  }
  const UINT La = IdListLen(Entry), Lb = IdListLen(Key);
  const auto* A = reinterpret_cast<const unsigned char*>(Entry);
  const auto* B = reinterpret_cast<const unsigned char*>(Key);
  for (UINT I = 0; I < std::min(La, Lb); ++I) {
    if (A[I] != B[I]) {
      return static_cast<int>(A[I]) - static_cast<int>(B[I]);
    }
  }
  return static_cast<int>(La) - static_cast<int>(Lb);
}

// Binary search that needs sorted entries. On a miss, Index is the place where Key belongs, which
// AddObject uses for its insertion.
bool TPTPidlList::Find(LPCITEMIDLIST Key, int& Index) const {
  int Low = 0, High = GetCount() - 1;
  bool Hit = false;
  while (Low <= High) {
    const int Middle = (Low + High) / 2;
    const int C = CompareEntry(FEntries[static_cast<std::size_t>(Middle)].List, Key);
    if (C < 0) {
      Low = Middle + 1;
    } else {
      High = Middle - 1;
      if (C == 0) {
        Hit = true;
        // Setting Low to Middle ends the loop at the hit. With policy 1 the search goes on to the
        // left and finds the first equal entry: for b in a, b, b, b, c it hits index 2, then index
        // 1, and returns 1.
        if (DuplicatesPolicy != 1) {
          Low = Middle;
        }
      }
    }
  }
  Index = Low;
  return Hit;
}

int TPTPidlList::Add(LPITEMIDLIST List) { return AddObject(List, nullptr); }

// An unsorted list appends without looking for duplicates. In a sorted one, policy 0 returns the
// index of the existing entry, and the list passed in is neither stored nor freed, so it remains
// the caller's. Policy 2 throws, and policy 1 inserts before the equal entries.
int TPTPidlList::AddObject(LPITEMIDLIST List, TObject* Object) {
  if (!FSorted) {
    FEntries.push_back(TEntry{List, Object});
    return GetCount() - 1;
  }
  int Index = 0;
  if (Find(List, Index)) {
    if (DuplicatesPolicy == 0) {
      return Index;
    }
    if (DuplicatesPolicy == 2) {
      throw Exception("TPTPidlList: Duplicate PIDL");
    }
  }
  InsertObject(Index, List, Object);
  return Index;
}

void TPTPidlList::InsertObject(int Index, LPITEMIDLIST List, TObject* Object) {
  Index = std::clamp(Index, 0, GetCount());
  FEntries.insert(FEntries.begin() + Index, TEntry{List, Object});
}

// Removes an entry and frees its id list if the list owns its entries, that is, if FreeAllocator
// is set. The attached object is never freed, and an index out of range is ignored.
void TPTPidlList::Delete(int Index) {
  if (Index < 0 || Index >= GetCount()) {
    return;
  }
  if (FreeAllocator && FEntries[static_cast<std::size_t>(Index)].List) {
    FreeAllocator->Free(FEntries[static_cast<std::size_t>(Index)].List);
  }
  FEntries.erase(FEntries.begin() + Index);
}

void TPTPidlList::Clear() {
  if (FreeAllocator) {
    for (TEntry& E : FEntries) {
      if (E.List) {
        FreeAllocator->Free(E.List);
      }
    }
  }
  FEntries.clear();
}

// Returns -1 if nothing matches. A sorted list is searched by halves and an unsorted one from the
// front.
int TPTPidlList::IndexOf(LPCITEMIDLIST List) {
  if (FSorted) {
    int Index = 0;
    return Find(List, Index) ? Index : -1;
  }
  for (int I = 0; I < GetCount(); ++I) {
    if (CompareEntry(FEntries[static_cast<std::size_t>(I)].List, List) == 0) {
      return I;
    }
  }
  return -1;
}

void TPTPidlList::Sort() {
  // The sort is stable, so equal entries keep the order in which they were added.
  std::stable_sort(FEntries.begin(), FEntries.end(),
                   [this](const TEntry& A, const TEntry& B) { return CompareEntry(A.List, B.List) < 0; });
}

void TPTPidlList::SetSorted(bool Value) {
  // Sorting happens only on the change from unsorted to sorted. Switching it off leaves the
  // entries in their present order.
  if (Value && !FSorted) {
    Sort();
  }
  FSorted = Value;
}

// ---- The device-change relay ---------------------------------------------------------------------------------------

TPTDeviceChangeHandler::TPTDeviceChangeHandler() {
  // The window procedure captures this object, so the window must not outlive it; the destructor
  // destroys it.
  FWnd = AllocateHWnd([this](TMessage& M) { WndProc(M); });
  WatchDeviceChanges();
}

TPTDeviceChangeHandler::~TPTDeviceChangeHandler() {
  if (FWnd) {
    DeallocateHWnd(FWnd);
  }
}

void TPTDeviceChangeHandler::Add(void* Owner, int Id, TPTDeviceChangeEvent Handler) {
  FHandlers.push_back(TEntry{Owner, Id, std::move(Handler)});
}

// Removes the first entry with this owner and id. The return must follow the erase, which
// invalidates the iterator.
void TPTDeviceChangeHandler::Remove(void* Owner, int Id) {
  for (auto It = FHandlers.begin(); It != FHandlers.end(); ++It) {
    if (It->Owner == Owner && It->Id == Id) {
      FHandlers.erase(It);
      return;
    }
  }
}

void TPTDeviceChangeHandler::WndProc(TMessage& Message) {
  if (Message.Msg == WM_DEVICECHANGE) {
    // The notice is posted back to the same window, so the handlers run after the broadcast has
    // been answered and do not hold it up.
    PostMessage(FWnd, AM_DEVICECHANGE, Message.WParam, Message.LParam);
    Message.Result = DefWindowProc(FWnd, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  if (Message.Msg == AM_DEVICECHANGE) {
    if (Enabled) {
      // A handler may remove itself or another: call over a copy, skipping those removed meanwhile.
      const std::vector<TEntry> Copy = FHandlers;
      for (const TEntry& E : Copy) {
        const bool Still = std::any_of(FHandlers.begin(), FHandlers.end(),
                                       [&](const TEntry& H) { return H.Owner == E.Owner && H.Id == E.Id; });
        if (Still) {
          // Each handler gets its own copy under the original message number, so what one changes
          // does not reach the next.
          TMessage M = Message;
          M.Msg = WM_DEVICECHANGE;
          E.Handler(this, M);
        }
      }
    }
    return;
  }
  Message.Result = DefWindowProc(FWnd, Message.Msg, Message.WParam, Message.LParam);
}

TPTDeviceChangeHandler* PTDeviceChangeHandler() {
  if (!Relay) {
    Relay = std::make_unique<TPTDeviceChangeHandler>();
  }
  return Relay.get();
}

void PTFreeDeviceChangeHandler() { Relay.reset(); }

Z_IMPLEMENT_CLASS(TPTPidlList, TObject)
Z_IMPLEMENT_CLASS(TPTDeviceChangeHandler, TObject)
