// The shell namespace's id lists: the task allocator, item encoding, resolving lists to places, parsing paths,
// special-folder locations, display-name text conversion and file information.
#include "platform/graphics/ImgList.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/Files.h"
#include "platform/win/ShellInternals.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The allocator given out by SHGetMalloc. It uses the same malloc and free as CoTaskMemAlloc and
// CoTaskMemFree, so a block from one pair may be released through the other; changing only one of
// them would break that.
class TTaskAllocator final : public IMalloc {
public:
  HRESULT QueryInterface(REFIID Riid, void** Object) override {
    if (!Object) {
      return E_POINTER;
    }
    if (Riid == IID_IUnknown || Riid == IID_IMalloc) {
      *Object = static_cast<IMalloc*>(this);
      return S_OK;
    }
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  // The allocator lives as long as the process: counting is kept only for the interface's sake.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // malloc may answer a size of zero with null, which callers would take for lack of memory, so at
  // least one byte is requested.
  void* Alloc(std::size_t Size) override { return std::malloc(Size ? Size : 1); }
  // Size zero is raised to one here as well, because realloc with zero may free the block.
  void* Realloc(void* Block, std::size_t Size) override { return std::realloc(Block, Size ? Size : 1); }
  void Free(void* Block) override { std::free(Block); }
  // The C library has no portable way to ask for a block's size, so the largest value stands for
  // "not known".
  std::size_t GetSize(void*) override { return static_cast<std::size_t>(-1); }
  int DidAlloc(void*) override { return -1; }
  void HeapMinimize() override {}
};

// The object is made on first use and deliberately not deleted, so it can still free blocks while
// static objects are being destroyed at exit.
TTaskAllocator& Allocator() {
  static TTaskAllocator* A = new TTaskAllocator;
  return *A;
}

// Items follow each other without padding, so after an item of 5 bytes the next count lies at an
// odd address. Copying the bytes avoids an unaligned read.
USHORT ReadCount(const BYTE* At) {
  USHORT Cb = 0;
  std::memcpy(&Cb, At, sizeof Cb);
  return Cb;
}

// Cleans up a path by its text alone: "/a/./b//../c/" becomes "/a/c". A ".." at the root is
// dropped, and links are not followed, so "link/.." is the folder that holds the link.
std::string Normalise(const std::string& Path) {
  std::vector<std::string> Parts;
  // The loop includes the position at the end of the text, where the last part is empty and adds
  // nothing; the step to J + 1 then ends it.
  for (std::size_t I = 0; I <= Path.size();) {
    std::size_t J = Path.find('/', I);
    if (J == std::string::npos) {
      J = Path.size();
    }
    const std::string Part = Path.substr(I, J - I);
    if (Part == "..") {
      if (!Parts.empty()) {
        Parts.pop_back();
      }
    } else if (!Part.empty() && Part != ".") {
      Parts.push_back(Part);
    }
    I = J + 1;
  }
  std::string R;
  for (const std::string& P : Parts) {
    R += "/" + P;
  }
  return R.empty() ? "/" : R;
}

// stat follows links, so a link to a folder counts as one; a missing path is simply no folder.
bool IsDirectory(const std::string& Path) {
  struct stat St {};
  return stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// The name items of the components of Rest (a path below a base, without the leading '/').
void AppendComponents(const std::string& Base, std::string_view Rest, std::vector<std::string>& Items) {
  // The root starts as an empty text because each component brings its own slash; otherwise "/etc"
  // would be looked up as "//etc".
  std::string At = Base == "/" ? std::string() : Base;
  for (std::size_t I = 0; I < Rest.size();) {
    std::size_t J = Rest.find('/', I);
    if (J == std::string_view::npos) {
      J = Rest.size();
    }
    const std::string_view Name = Rest.substr(I, J - I);
    // Empty parts are skipped, so a leading or doubled slash in Rest does no harm.
    if (!Name.empty()) {
      At += "/";
      At += Name;
      Items.push_back(ShellNs::ItemBytes(IsDirectory(At) ? ItemKindFolder : ItemKindFile, Name));
    }
    I = J + 1;
  }
}

}  // namespace

namespace ShellNs {

// Takes a list apart into items without copying. Each item is a 16-bit count that includes itself,
// a kind byte and the payload: count 5, a kind and "ab". The views point into Pidl, which must
// outlive them. A null list is a valid empty one. The walk relies on the terminating zero count,
// so bytes of unknown origin have to pass ILIsValid first.
bool SplitItems(LPCITEMIDLIST Pidl, std::vector<TItem>& Items) {
  Items.clear();
  if (!Pidl) {
    return true;
  }
  const auto* At = reinterpret_cast<const BYTE*>(Pidl);
  for (;;) {
    const USHORT Cb = ReadCount(At);
    if (Cb == 0) {
      return true;
    }
    // Three bytes are the least an item can have, the count and the kind. A smaller count would
    // make Cb - 3u wrap round to a huge length.
    if (Cb < 3) {
      return false;
    }
    Items.push_back(TItem{At[2], std::string_view(reinterpret_cast<const char*>(At + 3), Cb - 3u)});
    At += Cb;
  }
}

std::string ItemBytes(BYTE Kind, std::string_view Payload) {
  std::string S;
  S += static_cast<char>(Kind);
  S.append(Payload);
  return S;
}

// Builds a list in one block, to be freed with ILFree. Data of 3 bytes, a kind and "ab", gets the
// count 5, and with the two bytes of the terminator the block has 7. No data at all gives the bare
// terminator, the list of the desktop. The count has 16 bits, so one item's data may have at most
// 65533 bytes.
LPITEMIDLIST MakeList(const std::vector<std::string>& ItemData) {
  std::size_t Total = 2;
  for (const std::string& D : ItemData) {
    Total += 2 + D.size();
  }
  auto* Bytes = static_cast<BYTE*>(CoTaskMemAlloc(Total));
  if (!Bytes) {
    return nullptr;
  }
  BYTE* At = Bytes;
  for (const std::string& D : ItemData) {
    const auto Cb = static_cast<USHORT>(2 + D.size());
    std::memcpy(At, &Cb, 2);
    std::memcpy(At + 2, D.data(), D.size());
    At += Cb;
  }
  At[0] = At[1] = 0;
  return reinterpret_cast<LPITEMIDLIST>(Bytes);
}

LPITEMIDLIST MakeItem(BYTE Kind, std::string_view Payload) { return MakeList({ItemBytes(Kind, Payload)}); }

std::string HomeFolder() { return SpecialFolderPath(CSIDL_PROFILE); }
std::string DesktopFolder() { return SpecialFolderPath(CSIDL_DESKTOPDIRECTORY); }
std::string TrashFolder() { return SpecialFolderPath(CSIDL_LOCAL_APPDATA) + "/Trash"; }

bool IsNameItem(BYTE Kind) { return Kind == ItemKindFile || Kind == ItemKindFolder; }

// Makes one step down the namespace: the place that Item names inside Folder. The default place
// returned on failure is invalid, and an invalid Folder gives an invalid result, so callers may
// chain steps and check once. The disk is not asked whether the item exists; callers do that where
// it matters.
TPlace ChildPlace(const TPlace& Folder, const TItem& Item) {
  TPlace P;
  if (!Folder.Valid) {
    return P;
  }
  if (Folder.Virtual == VirtualComputer) {
    // Computer holds volumes only, and these are the only items whose payload is a whole path.
    if (Item.Kind != ItemKindVolume || Item.Payload.empty() || Item.Payload[0] != '/') {
      return P;
    }
    P.Valid = P.FileSystem = true;
    P.Path = P.ChildBase = std::string(Item.Payload);
    return P;
  }
  // Virtual items are understood directly below the desktop and nowhere else.
  if (Folder.Desktop && Item.Kind == ItemKindVirtual && Item.Payload.size() == 1) {
    P.Valid = true;
    P.Virtual = static_cast<BYTE>(Item.Payload[0]);
    switch (P.Virtual) {
      case VirtualHome:
        P.FileSystem = true;
        P.Path = P.ChildBase = HomeFolder();
        break;
      case VirtualComputer: break;
      // The trash can be listed through ChildBase but has no Path, so it does not pass for an
      // ordinary folder that could be copied or renamed.
      case VirtualTrash: P.ChildBase = TrashFolder() + "/files"; break;
      default: P.Valid = false; break;
    }
    return P;
  }
  // The payload must be a single plain name. This keeps every step inside its folder: "..", a
  // slash or a NUL could make the path lead elsewhere or be cut short.
  if (!IsNameItem(Item.Kind) || Item.Payload.empty() || Item.Payload == "." || Item.Payload == ".." ||
      Item.Payload.find('/') != std::string_view::npos || Item.Payload.find('\0') != std::string_view::npos ||
      Folder.ChildBase.empty()) {
    return P;
  }
  P.Valid = P.FileSystem = true;
  P.Path = (Folder.ChildBase == "/" ? std::string() : Folder.ChildBase) + "/" + std::string(Item.Payload);
  P.ChildBase = P.Path;
  return P;
}

// Walks an absolute list from the desktop down. An empty or null list is the desktop itself, and
// the first item that fits nowhere makes the result invalid.
TPlace Resolve(LPCITEMIDLIST Absolute) {
  TPlace P;
  std::vector<TItem> Items;
  if (!SplitItems(Absolute, Items)) {
    return P;
  }
  P.Valid = P.Desktop = true;
  P.ChildBase = DesktopFolder();
  // ChildBase is set even if the desktop folder is missing, while Path is set only if it exists;
  // so enumeration may find nothing, but no path to a missing folder is reported.
  if (IsDirectory(P.ChildBase)) {
    P.Path = P.ChildBase;
  }
  for (const TItem& Item : Items) {
    P = ChildPlace(P, Item);
    if (!P.Valid) {
      break;
    }
  }
  return P;
}

std::string DisplayFromFileName(std::string_view Name) {
  // Valid UTF-8 whose characters code page 1252 holds is shown converted; anything else as its bytes.
  std::string Out;
  for (std::size_t I = 0; I < Name.size();) {
    const auto B = static_cast<unsigned char>(Name[I]);
    if (B < 0x80) {
      Out += static_cast<char>(B);
      ++I;
      continue;
    }
    // The first byte tells the length of the sequence. Continuation bytes, and 0xC0 and 0xC1,
    // which could only start overlong forms, give 0 and end the conversion.
    const int Len = B >= 0xF0 && B < 0xF5 ? 4 : B >= 0xE0 ? 3 : B >= 0xC2 && B < 0xE0 ? 2 : 0;
    if (Len == 0 || I + Len > Name.size()) {
      return std::string(Name);
    }
    // For the bytes C3 A9 the mask leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9, which code
    // page 1252 holds as the single byte E9.
    char32_t C = B & (Len == 2 ? 0x1F : Len == 3 ? 0x0F : 0x07);
    for (int K = 1; K < Len; ++K) {
      const auto Next = static_cast<unsigned char>(Name[I + K]);
      if ((Next & 0xC0) != 0x80) {
        return std::string(Name);
      }
      C = (C << 6) | (Next & 0x3F);
    }
    const int Byte = UnicodeToCp1252(C);
    // One character outside the code page returns the entire name unconverted, so a result is
    // never half in one encoding and half in the other.
    if (Byte < 0) {
      return std::string(Name);
    }
    Out += static_cast<char>(Byte);
    I += Len;
  }
  return Out;
}

// Converts display text to UTF-8. Three bytes are enough for each character of the code page: byte
// 80 is the euro sign, U+20AC, and becomes E2 82 AC.
std::string FileNameFromDisplay(std::string_view Display) {
  std::string Out;
  for (char Ch : Display) {
    const char32_t C = Cp1252ToUnicode(static_cast<unsigned char>(Ch));
    if (C < 0x80) {
      Out += static_cast<char>(C);
    } else if (C < 0x800) {
      Out += static_cast<char>(0xC0 | (C >> 6));
      Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
      Out += static_cast<char>(0xE0 | (C >> 12));
      Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (C & 0x3F));
    }
  }
  return Out;
}

// Null gives an empty text. A character the code page lacks becomes '?', so the conversion loses
// information and its result may no longer match a name on disk.
std::string FromUtf16(const char16_t* Text) {
  std::string Out;
  for (; Text && *Text; ++Text) {
    const int B = UnicodeToCp1252(*Text);
    Out += static_cast<char>(B < 0 ? '?' : B);
  }
  return Out;
}

// Each byte becomes one UTF-16 unit, so the length is known beforehand and needs only one more
// unit for the end. The caller frees the block with CoTaskMemFree.
char16_t* DupUtf16(std::string_view Text1252) {
  auto* W = static_cast<char16_t*>(CoTaskMemAlloc((Text1252.size() + 1) * sizeof(char16_t)));
  if (!W) {
    return nullptr;
  }
  for (std::size_t I = 0; I < Text1252.size(); ++I) {
    W[I] = static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(Text1252[I])));
  }
  W[Text1252.size()] = 0;
  return W;
}

HRESULT ErrnoResult(int Errno) { return HRESULT_FROM_WIN32(static_cast<LONG>(ErrorFromErrno(Errno))); }

}  // namespace ShellNs

using namespace ShellNs;

HRESULT SHGetMalloc(IMalloc** Malloc) {
  if (!Malloc) {
    return E_INVALIDARG;
  }
  *Malloc = &Allocator();
  return S_OK;
}

void* CoTaskMemAlloc(std::size_t Size) { return std::malloc(Size ? Size : 1); }
void CoTaskMemFree(void* Block) { std::free(Block); }

namespace {
std::atomic<int> ComCount{0};
}
// The count is shared by the whole process, not kept per thread: the first call gets S_OK, later
// ones S_FALSE, and each of them needs its CoUninitialize.
HRESULT CoInitialize(void*) { return ComCount++ == 0 ? S_OK : S_FALSE; }
void CoUninitialize() {
  // A call without its partner is ignored at zero; a negative count would make the next first
  // CoInitialize answer S_FALSE.
  if (ComCount > 0) {
    --ComCount;
  }
}

// The size in bytes including the two of the terminator: 2 for an empty list, 0 for null, which
// has no bytes at all.
UINT ILGetSize(LPCITEMIDLIST Pidl) {
  if (!Pidl) {
    return 0;
  }
  const auto* Start = reinterpret_cast<const BYTE*>(Pidl);
  const BYTE* At = Start;
  while (USHORT Cb = ReadCount(At)) {
    At += Cb;
  }
  return static_cast<UINT>(At - Start) + 2;
}

// Null becomes a real empty list, so the result is null only when memory ran out.
LPITEMIDLIST ILClone(LPCITEMIDLIST Pidl) {
  const UINT Size = Pidl ? ILGetSize(Pidl) : 2;
  auto* Copy = static_cast<BYTE*>(CoTaskMemAlloc(Size));
  if (Copy) {
    if (Pidl) {
      std::memcpy(Copy, Pidl, Size);
    } else {
      Copy[0] = Copy[1] = 0;
    }
  }
  return reinterpret_cast<LPITEMIDLIST>(Copy);
}

// Joins two lists by dropping the first one's terminator and keeping the second one's: sizes 7 and
// 9 give 5 + 9 = 14 bytes. Null stands for an empty list on either side. Both inputs stay with the
// caller.
LPITEMIDLIST ILCombine(LPCITEMIDLIST First, LPCITEMIDLIST Second) {
  const UINT A = First ? ILGetSize(First) - 2 : 0;
  const UINT B = Second ? ILGetSize(Second) : 2;
  auto* Out = static_cast<BYTE*>(CoTaskMemAlloc(A + B));
  if (!Out) {
    return nullptr;
  }
  if (A) {
    std::memcpy(Out, First, A);
  }
  if (Second) {
    std::memcpy(Out + A, Second, B);
  } else {
    Out[A] = Out[A + 1] = 0;
  }
  return reinterpret_cast<LPITEMIDLIST>(Out);
}

// Checks that the chain of counts ends inside Size before other functions walk it unbounded. With
// a single item of 5 bytes, Size 7 is accepted, while Size 6 fails because the terminator does not
// fit. Bytes after the terminator are not looked at.
bool ILIsValid(const void* Bytes, std::size_t Size) {
  const auto* At = static_cast<const BYTE*>(Bytes);
  std::size_t Pos = 0;
  for (;;) {
    if (!Bytes || Pos + 2 > Size) {
      return false;
    }
    const USHORT Cb = ReadCount(At + Pos);
    if (Cb == 0) {
      return true;
    }
    if (Cb < 3 || Pos + Cb > Size) {
      return false;
    }
    Pos += Cb;
  }
}

void ILFree(LPITEMIDLIST Pidl) { CoTaskMemFree(Pidl); }

// Invalid lists, Computer and the trash all give an empty text, as none of them has a path.
std::string PathFromIdList(LPCITEMIDLIST Pidl) {
  const TPlace P = Resolve(Pidl);
  return P.Valid ? P.Path : std::string();
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST Pidl, LPSTR Path) {
  if (!Path) {
    return FALSE;
  }
  // Null means no path here, although Resolve would take it for the desktop. The buffer is
  // expected to hold MAX_PATH characters, so a path that leaves no room for the NUL is refused,
  // not cut.
  const std::string P = Pidl ? PathFromIdList(Pidl) : std::string();
  if (P.empty() || P.size() >= static_cast<std::size_t>(MAX_PATH)) {
    *Path = '\0';
    return FALSE;
  }
  std::memcpy(Path, P.c_str(), P.size() + 1);
  return TRUE;
}

// Finds the one list that stands for an absolute path. What lies in the home folder goes through
// Home and the rest through Computer and a volume, so equal paths give equal lists. The entry must
// exist, though a broken link will do.
HRESULT SHParseDisplayName(const std::string& Path, LPITEMIDLIST* Pidl) {
  if (!Pidl) {
    return E_INVALIDARG;
  }
  *Pidl = nullptr;
  if (Path.empty() || Path[0] != '/') {
    return E_INVALIDARG;
  }
  const std::string P = Normalise(Path);
  struct stat St {};
  if (lstat(P.c_str(), &St) != 0) {
    return ErrnoResult(errno);
  }
  std::vector<std::string> Items;
  const std::string Home = Normalise(HomeFolder());
  // The added slash keeps "/home/ab" from counting as part of "/home/a". A home folder of "/" is
  // left out, since it would claim every path and no volume would be used.
  if (Home != "/" && (P == Home || P.rfind(Home + "/", 0) == 0)) {
    Items.push_back(ItemBytes(ItemKindVirtual, std::string(1, static_cast<char>(VirtualHome))));
    AppendComponents(Home, std::string_view(P).substr(Home.size()), Items);
  } else {
    std::string Best = "/";
    for (const TMountEntry& V : ShownVolumes()) {
      const std::string& M = V.MountPoint;
      // The longest matching mount point wins: "/media/usb/docs" belongs to "/media/usb" even
      // though "/" also contains it.
      if (M.size() > Best.size() && (P == M || P.rfind(M + "/", 0) == 0)) {
        Best = M;
      }
    }
    Items.push_back(ItemBytes(ItemKindVirtual, std::string(1, static_cast<char>(VirtualComputer))));
    Items.push_back(ItemBytes(ItemKindVolume, Best));
    // With the root as volume the whole path remains to be split, otherwise only what follows the
    // mount point. "/media/usb/docs" gives Computer, the volume "/media/usb" and the item "docs".
    AppendComponents(Best, std::string_view(P).substr(Best == "/" ? 0 : Best.size()), Items);
  }
  *Pidl = MakeList(Items);
  return *Pidl ? S_OK : E_OUTOFMEMORY;
}

// The folders with a virtual item are answered directly; the others are looked up as paths and
// parsed, so they must exist or be created by CSIDL_FLAG_CREATE.
HRESULT SHGetSpecialFolderLocation(HWND, int Csidl, LPITEMIDLIST* Pidl) {
  if (!Pidl) {
    return E_INVALIDARG;
  }
  *Pidl = nullptr;
  BYTE Virtual = 0;
  switch (Csidl & ~CSIDL_FLAG_CREATE) {
    // The desktop is the root of the namespace, so its list has no items.
    case CSIDL_DESKTOP: *Pidl = MakeList({}); return *Pidl ? S_OK : E_OUTOFMEMORY;
    case CSIDL_DRIVES: Virtual = VirtualComputer; break;
    case CSIDL_BITBUCKET: Virtual = VirtualTrash; break;
    case CSIDL_PROFILE: Virtual = VirtualHome; break;
    default: break;
  }
  if (Virtual) {
    *Pidl = MakeItem(ItemKindVirtual, std::string(1, static_cast<char>(Virtual)));
    return *Pidl ? S_OK : E_OUTOFMEMORY;
  }
  char Path[MAX_PATH];
  if (!SHGetSpecialFolderPath(0, Path, Csidl & ~CSIDL_FLAG_CREATE, (Csidl & CSIDL_FLAG_CREATE) != 0)) {
    return E_FAIL;
  }
  return SUCCEEDED(SHParseDisplayName(Path, Pidl)) ? S_OK : E_FAIL;
}

HRESULT SHGetDesktopFolder(IShellFolder** Folder) {
  if (!Folder) {
    return E_INVALIDARG;
  }
  // If this allocation fails, Resolve and ILClone both read null as the empty list. The folder
  // keeps its own clone, so Empty is freed here.
  LPITEMIDLIST Empty = MakeList({});
  *Folder = NewFolder(Empty, Resolve(Empty));
  ILFree(Empty);
  return *Folder ? S_OK : E_OUTOFMEMORY;
}

// Finds the place first, from a list, a bare name or a path, and then fills the fields chosen by
// Flags. The result is the image list when SHGFI_SYSICONINDEX is set, otherwise 1, and 0 on
// failure. Info may be null for a caller who wants only the result.
DWORD_PTR SHGetFileInfo(const char* Path, DWORD FileAttributes, SHFILEINFO* Info, UINT Size, UINT Flags) {
  if (Info && Size < sizeof(SHFILEINFO)) {
    return 0;
  }
  TPlace Place;
  LPITEMIDLIST Parsed = nullptr;
  LPCITEMIDLIST Pidl = nullptr;
  if (Flags & SHGFI_PIDL) {
    // With SHGFI_PIDL the Path argument is not text but a pointer to an id list, which stays with
    // the caller. Parsed remains null in that case, so freeing it later does nothing.
    Pidl = reinterpret_cast<LPCITEMIDLIST>(Path);
    Place = Resolve(Pidl);
  } else if (Flags & SHGFI_USEFILEATTRIBUTES) {
    // The place is made up from the text without looking at the disk, so a file that does not
    // exist can have an icon and a type.
    Place.Valid = Place.FileSystem = true;
    Place.Path = Path ? Path : "";
  } else if (Path && SUCCEEDED(SHParseDisplayName(Path, &Parsed))) {
    Pidl = Parsed;
    Place = Resolve(Parsed);
  }
  if (!Place.Valid) {
    ILFree(Parsed);
    // An empty path asks for nothing but the system image list, as programs do to share it: its images are found
    // when the first icon is asked for, each of which is drawn with an index given out after that.
    if ((Flags & SHGFI_SYSICONINDEX) && !(Flags & SHGFI_PIDL) && Path && *Path == 0) {
      return static_cast<DWORD_PTR>(SystemImages((Flags & SHGFI_SMALLICON) != 0, false));
    }
    return 0;
  }
  std::string Name;
  if (!Place.Path.empty() && !Place.Virtual && !Place.Desktop) {
    Name = Place.Path.substr(Place.Path.rfind('/') + 1);
  }
  if (Info) {
    *Info = SHFILEINFO();
    const bool Open = (Flags & SHGFI_OPENICON) != 0;
    if (Flags & (SHGFI_SYSICONINDEX | SHGFI_ICON)) {
      // The caller's attribute decides that this is a folder, so the general folder icon is used.
      if ((Flags & SHGFI_USEFILEATTRIBUTES) && (FileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Place.Virtual = 0;
        Place.ChildBase = Place.Path;
        Info->iIcon = FolderIconIndex(Open);
      } else if (Flags & SHGFI_USEFILEATTRIBUTES) {
        Info->iIcon = FileIconIndex(Name);  // by its name alone, whatever is on disk
      } else {
        Info->iIcon = IconIndexOf(Place, Open);
      }
      if (Flags & SHGFI_ICON) {
        Info->hIcon = ImageList_GetIcon(SystemImages((Flags & SHGFI_SMALLICON) != 0), Info->iIcon, 0);
      }
    }
    if (Flags & SHGFI_ATTRIBUTES) {
      Info->dwAttributes = PlaceAttributes(Place, Name);
    }
    if (Flags & SHGFI_DISPLAYNAME) {
      STRRET R;
      std::string Text;
      IShellFolder* Desktop = nullptr;
      // The list is absolute and the desktop is the root, so the desktop folder can name it
      // directly. A place made from a bare name has no list and uses its file name instead.
      if (Pidl && SUCCEEDED(SHGetDesktopFolder(&Desktop))) {
        if (SUCCEEDED(Desktop->GetDisplayNameOf(Pidl, SHGDN_NORMAL, &R))) {
          Text = R.uType == STRRET_WSTR ? FromUtf16(R.pOleStr) : R.uType == STRRET_CSTR ? R.cStr : "";
          if (R.uType == STRRET_WSTR) {
            CoTaskMemFree(R.pOleStr);
          }
        }
        Desktop->Release();
      } else {
        Text = DisplayFromFileName(Name);
      }
      // The structure was cleared above and at most its size less one is copied, so even a
      // shortened text ends in a NUL.
      std::strncpy(Info->szDisplayName, Text.c_str(), sizeof Info->szDisplayName - 1);
    }
    if (Flags & SHGFI_TYPENAME) {
      std::strncpy(Info->szTypeName, TypeNameOf(Place).c_str(), sizeof Info->szTypeName - 1);
    }
  }
  // Pidl may point to the same list as Parsed, so it can be freed only after the display name has
  // been read.
  ILFree(Parsed);
  if (Flags & SHGFI_SYSICONINDEX) {
    return static_cast<DWORD_PTR>(SystemImages((Flags & SHGFI_SMALLICON) != 0));
  }
  return 1;
}
