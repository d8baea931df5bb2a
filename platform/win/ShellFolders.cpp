// The shell namespace's folders: the desktop, home, Computer, the trash and file-system folders, with their
// enumeration, attributes, order, display names and renaming.
#include "platform/win/DialogService.h"
#include "platform/win/ErrorTexts.h"
#include "platform/win/Files.h"
#include "platform/win/ShellInternals.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace ShellNs {
namespace {

// An empty name counts as not hidden, and that test also keeps Name[0] inside the view.
bool HiddenName(std::string_view Name) { return !Name.empty() && Name[0] == '.'; }

// The lengths are compared first because the unsigned difference S.size() - Tail.size() would wrap
// round for an S shorter than Tail.
bool EndsWith(std::string_view S, std::string_view Tail) {
  return S.size() >= Tail.size() && S.substr(S.size() - Tail.size()) == Tail;
}

// Works on the text alone: "/usr/lib" gives "/usr", while "/usr" and a text without any slash give
// "/". Paths are expected without a trailing slash, since "/usr/" would give "/usr".
std::string ParentOf(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  return Slash == 0 || Slash == std::string::npos ? std::string("/") : Path.substr(0, Slash);
}

// Whether a folder holds a folder: exact from the link count where the file system keeps it (2 = none),
// else by reading until the first one. An unreadable folder answers yes, so that expanding it can report why.
bool HasSubfolder(const std::string& Path, const struct stat& St) {
  // Where link counts are kept, a folder has one link for its own name, one for its "." and one
  // for the ".." of each subfolder, so a count of 5 means three subfolders. A count below 2 says
  // nothing and leads on to the reading below.
  if (St.st_nlink > 2) {
    return true;
  }
  if (St.st_nlink == 2) {
    return false;
  }
  DIR* D = opendir(Path.c_str());
  if (!D) {
    return true;
  }
  bool Found = false;
  while (dirent* E = readdir(D)) {
    if (E->d_name[0] == '.' && (E->d_name[1] == 0 || (E->d_name[1] == '.' && E->d_name[2] == 0))) {
      continue;
    }
    if (E->d_type == DT_DIR) {
      Found = true;
    } else if (E->d_type == DT_UNKNOWN || E->d_type == DT_LNK) {
      // For these two entry types readdir does not say what the entry leads to. stat follows
      // links, so a link to a folder counts as a folder and a broken link does not.
      struct stat Child {};
      Found = stat((Path + "/" + E->d_name).c_str(), &Child) == 0 && S_ISDIR(Child.st_mode);
    }
    if (Found) {
      break;
    }
  }
  closedir(D);
  return Found;
}

// Orders names without regard to the case of ASCII letters and returns exactly -1, 0 or 1, the
// values that CompareIDs packs into its result. A name that is the start of another comes first:
// "note" before "notes".
int CompareNames(std::string_view A, std::string_view B) {
  const std::size_t N = std::min(A.size(), B.size());
  for (std::size_t I = 0; I < N; ++I) {
    // Without the step through unsigned char, bytes from 0x80 up could be negative and sort before
    // the letters.
    int X = static_cast<unsigned char>(A[I]), Y = static_cast<unsigned char>(B[I]);
    X = X >= 'A' && X <= 'Z' ? X + 32 : X;
    Y = Y >= 'A' && Y <= 'Z' ? Y + 32 : Y;
    if (X != Y) {
      return X < Y ? -1 : 1;
    }
  }
  if (A.size() != B.size()) {
    return A.size() < B.size() ? -1 : 1;
  }
  // Names that differ only in case still need a fixed order, so the raw bytes decide: "Readme"
  // comes before "readme". Zero therefore means identical bytes, which lets a caller take it for
  // the same item.
  const int R = A.compare(B);
  return R < 0 ? -1 : R > 0 ? 1 : 0;
}

// The rank puts groups of items in order before any name is looked at; kinds not listed here share
// the last group with files.
int KindRank(BYTE Kind) {
  switch (Kind) {
    case ItemKindVirtual: return 0;
    case ItemKindVolume: return 1;
    case ItemKindFolder: return 2;
    default: return 3;
  }
}

// Compares one level of two lists. Different ranks settle it at once, so the code below may take
// it that both items belong to the same group.
int CompareItems(const TItem& A, const TItem& B) {
  const int Ra = KindRank(A.Kind), Rb = KindRank(B.Kind);
  if (Ra != Rb) {
    return Ra < Rb ? -1 : 1;
  }
  // Virtual items carry a single byte instead of a name, and that byte is their order. The checks
  // for empty payloads guard the access to the first byte.
  if (A.Kind == ItemKindVirtual && !A.Payload.empty() && !B.Payload.empty()) {
    return A.Payload[0] < B.Payload[0] ? -1 : A.Payload[0] > B.Payload[0] ? 1 : 0;
  }
  if (A.Kind == ItemKindVolume) {
    // "/" first, then the volumes by path.
    return A.Payload == B.Payload ? 0 : A.Payload == "/" ? -1 : B.Payload == "/" ? 1 : CompareNames(A.Payload, B.Payload);
  }
  return CompareNames(A.Payload, B.Payload);
}

// The label is the last part of the mount point, so "/media/disk" shows as "disk". The root has no
// last part and needs a name of its own.
std::string VolumeLabel(const std::string& MountPoint) {
  return MountPoint == "/" ? std::string("File System") : MountPoint.substr(MountPoint.rfind('/') + 1);
}

// Hands out Text, taken as code page 1252, as newly allocated UTF-16. On success the receiver owns
// pOleStr and releases it with CoTaskMemFree, as SHGetFileInfo does.
HRESULT ReturnName(STRRET* Name, const std::string& Text) {
  Name->uType = STRRET_WSTR;
  Name->pOleStr = DupUtf16(Text);
  return Name->pOleStr ? S_OK : E_OUTOFMEMORY;
}

// Walks over a list of items that EnumObjects has already collected, so files made or deleted
// afterwards do not change a running enumeration. Each string holds a kind byte followed by the
// payload, and becomes an id list of its own only when Next hands it out.
class TEnumIds final : public TShellObject<IEnumIDList, IID_IEnumIDList> {
public:
  explicit TEnumIds(std::vector<std::string> Items) : FItems(std::move(Items)) {}
  // Fills Rgelt with up to Celt one-item lists, which the caller must free with ILFree. With five
  // items and Celt 3, the first call gives three and S_OK, the second gives two and S_FALSE, the
  // sign that the end was reached.
  HRESULT Next(ULONG Celt, LPITEMIDLIST* Rgelt, ULONG* Fetched) override {
    ULONG N = 0;
    while (N < Celt && FPos < FItems.size()) {
      Rgelt[N] = MakeList({FItems[FPos++]});
      if (!Rgelt[N]) {
        break;
      }
      ++N;
    }
    // Fetched is optional; a caller that asks for more than one item needs it to know how many
    // entries of Rgelt were filled.
    if (Fetched) {
      *Fetched = N;
    }
    return N == Celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG Celt) override {
    // The position is held at the end of the list, so a later Next finds nothing instead of
    // reading past it.
    FPos = std::min(FItems.size(), FPos + Celt);
    return FPos < FItems.size() ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    FPos = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumIDList** Enum) override {
    // The copy has its own items and starts at the same position; from then on the two move
    // independently.
    auto* E = new TEnumIds(FItems);
    E->FPos = FPos;
    *Enum = E;
    return S_OK;
  }

private:
  ~TEnumIds() = default;
  std::vector<std::string> FItems;
  std::size_t FPos = 0;
};

// One folder of the namespace, described twice: FPidl is its absolute id list and FPlace says what
// that list stands for on disk. Methods split the relative lists they receive with SplitItems and
// step from FPlace through ChildPlace, one item at a time, to find the place meant. Neither field
// changes after construction, so a folder that is renamed or deleted is noticed only when a method
// next asks the file system.
class TFolder final : public TShellObject<IShellFolder, IID_IShellFolder> {
public:
  // The list is cloned, so the caller keeps ownership of Absolute and may free it straight away.
  TFolder(LPCITEMIDLIST Absolute, TPlace Place) : FPidl(ILClone(Absolute)), FPlace(std::move(Place)) {}


  // Turns display text into a list relative to this folder. The desktop sends absolute paths to
  // SHParseDisplayName; otherwise the text is taken below ChildBase and each component is looked
  // up on disk. Computer has no ChildBase, so it accepts no text.
  HRESULT ParseDisplayName(HWND, IBindCtx*, const char16_t* DisplayName, ULONG* Eaten, LPITEMIDLIST* Pidl,
                           ULONG* Attributes) override {
    if (!Pidl || !DisplayName) {
      return E_INVALIDARG;
    }
    *Pidl = nullptr;
    // The text goes from UTF-16 to code page 1252 and then to the UTF-8 used for names on disk;
    // the lookups below need the last form.
    const std::string Name = FileNameFromDisplay(FromUtf16(DisplayName));
    if (Eaten) {
      *Eaten = 0;
    }
    HRESULT Hr = E_INVALIDARG;
    if (FPlace.Desktop && !Name.empty() && Name[0] == '/') {
      Hr = SHParseDisplayName(Name, Pidl);
    } else if (!FPlace.ChildBase.empty() && !Name.empty()) {
      std::string Full = Name[0] == '/' ? Name : FPlace.ChildBase + "/" + Name;
      // The prefix ends in a slash so that only whole components match: with ChildBase "/data/a"
      // the path "/data/ab/x" is refused. The root is its own prefix, as "//" would match no
      // ordinary path.
      std::string Prefix = FPlace.ChildBase == "/" ? std::string("/") : FPlace.ChildBase + "/";
      if (Full.rfind(Prefix, 0) != 0) {
        return E_INVALIDARG;
      }
      std::vector<std::string> Items;
      // Each component is added with a slash before it, so the root has to start as an empty text.
      std::string At = FPlace.ChildBase == "/" ? std::string() : FPlace.ChildBase;
      std::string_view Rest = std::string_view(Full).substr(Prefix.size());
      for (std::size_t I = 0; I < Rest.size();) {
        std::size_t J = std::min(Rest.find('/', I), Rest.size());
        const std::string_view Part = Rest.substr(I, J - I);
        if (!Part.empty() && Part != ".") {
          At += "/" + std::string(Part);
          struct stat St {};
          // lstat checks the entry itself, so a link whose target is gone can still be named. The
          // first component that does not exist ends the parsing with its error.
          if (lstat(At.c_str(), &St) != 0) {
            return ErrnoResult(errno);
          }
          struct stat Target {};
          // The kind follows the link's target: a link to a folder becomes a folder item, as it
          // does in EnumObjects, so that both produce the same item for one entry.
          const bool Dir = stat(At.c_str(), &Target) == 0 && S_ISDIR(Target.st_mode);
          Items.push_back(ItemBytes(Dir ? ItemKindFolder : ItemKindFile, Part));
        }
        I = J + 1;
      }
      // Only slashes and dots were given, which would name this folder itself; an empty list is
      // not handed out for that.
      if (Items.empty()) {
        return E_INVALIDARG;
      }
      *Pidl = MakeList(Items);
      Hr = *Pidl ? S_OK : E_OUTOFMEMORY;
    }
    if (SUCCEEDED(Hr) && Attributes && *Pidl) {
      // Attributes carries the wanted bits in and the answer out, and GetAttributesOf accepts the
      // list even when it has several levels. A failure there does not undo the parsing.
      LPCITEMIDLIST One = *Pidl;
      GetAttributesOf(1, &One, Attributes);
    }
    return Hr;
  }

  // Collects the folder's items in one pass and leaves the sorting to the caller through
  // CompareIDs. The desktop adds its virtual items to the contents of its folder on disk, Computer
  // lists volumes, and the other places list what lies in ChildBase.
  HRESULT EnumObjects(HWND, DWORD Flags, IEnumIDList** Enum) override {
    if (!Enum) {
      return E_INVALIDARG;
    }
    *Enum = nullptr;
    std::vector<std::string> Items;
    const bool Folders = (Flags & SHCONTF_FOLDERS) != 0, Files = (Flags & SHCONTF_NONFOLDERS) != 0;
    const bool Hidden = (Flags & SHCONTF_INCLUDEHIDDEN) != 0;
    if (FPlace.Desktop && Folders) {
      for (BYTE V : {VirtualHome, VirtualComputer, VirtualTrash}) {
        Items.push_back(ItemBytes(ItemKindVirtual, std::string(1, static_cast<char>(V))));
      }
    }
    if (FPlace.Virtual == VirtualComputer) {
      if (Folders) {
        for (const TMountEntry& V : ShownVolumes()) {
          Items.push_back(ItemBytes(ItemKindVolume, V.MountPoint));
        }
      }
    } else if (!FPlace.ChildBase.empty()) {
      DIR* D = opendir(FPlace.ChildBase.c_str());
      if (!D) {
        // The desktop without a desktop folder (and the trash before anything was deleted) is just empty.
        if (!FPlace.Desktop && FPlace.Virtual != VirtualTrash) {
          return ErrnoResult(errno);
        }
      } else {
        const int Fd = dirfd(D);
        while (dirent* E = readdir(D)) {
          const char* N = E->d_name;
          if (N[0] == '.' && (N[1] == 0 || (N[1] == '.' && N[2] == 0))) {
            continue;
          }
          if (!Hidden && N[0] == '.') {
            continue;
          }
          bool Dir = E->d_type == DT_DIR;
          // Links are judged by what they lead to, relative to the open directory, which saves
          // building a full path. When the target cannot be reached, Dir becomes false and the
          // entry is listed as a file.
          if (E->d_type == DT_UNKNOWN || E->d_type == DT_LNK) {
            struct stat St {};
            Dir = fstatat(Fd, N, &St, 0) == 0 && S_ISDIR(St.st_mode);
          }
          // An entry needs the flag of its own group: with SHCONTF_FOLDERS alone files are left
          // out, with SHCONTF_NONFOLDERS alone folders are.
          if (Dir ? Folders : Files) {
            Items.push_back(ItemBytes(Dir ? ItemKindFolder : ItemKindFile, N));
          }
        }
        closedir(D);
      }
    }
    *Enum = new TEnumIds(std::move(Items));
    return S_OK;
  }

  // Opens a subfolder, at any depth below this one, as a new folder object. The places are worked
  // out first and the disk is asked only about the last, so no objects are made for the levels
  // between.
  HRESULT BindToObject(LPCITEMIDLIST Pidl, IBindCtx*, REFIID Riid, void** Out) override {
    if (!Out) {
      return E_INVALIDARG;
    }
    *Out = nullptr;
    // Two bytes are just the terminator: an empty list names this folder itself, and binding to
    // that is refused.
    if (!Pidl || ILGetSize(Pidl) <= 2) {
      return E_INVALIDARG;
    }
    std::vector<TItem> Items;
    if (!SplitItems(Pidl, Items)) {
      return E_INVALIDARG;
    }
    TPlace P = FPlace;
    for (const TItem& I : Items) {
      P = ChildPlace(P, I);
      if (!P.Valid) {
        return E_INVALIDARG;
      }
    }
    // Virtual places are opened without a look at the disk, so the trash can be opened before its
    // folder exists. Any other place must be an existing folder, or a link to one.
    if (P.Virtual == 0) {
      struct stat St {};
      if (stat(P.Path.c_str(), &St) != 0) {
        return ErrnoResult(errno);
      }
      if (!S_ISDIR(St.st_mode)) {
        return HRESULT_FROM_WIN32(ERROR_DIRECTORY);
      }
    }
    // The new folder needs an absolute list, made of this folder's own list and the relative one.
    // Its constructor takes a copy, hence the ILFree right after.
    LPITEMIDLIST Abs = ILCombine(FPidl, Pidl);
    TFolder* F = new TFolder(Abs, P);
    ILFree(Abs);
    // QueryInterface takes a reference for the caller and Release gives up the one held here. If
    // Riid is not supported, that Release is what disposes of the folder.
    const HRESULT Hr = F->QueryInterface(Riid, Out);
    F->Release();
    return Hr;
  }

  HRESULT BindToStorage(LPCITEMIDLIST, IBindCtx*, REFIID, void** Out) override {
    if (Out) {
      *Out = nullptr;
    }
    return E_NOTIMPL;
  }

  // Column 0 (and any other for items that are not files and folders of this folder) orders by name, folders
  // first. Column 1 orders files by size, 2 by type name, 3 by the time of the last change (oldest first); folders
  // stay before files, and equal keys fall back to the names.
  HRESULT CompareIDs(LPARAM Param, LPCITEMIDLIST Pidl1, LPCITEMIDLIST Pidl2) override {
    // Sorting a large folder compares a great many times: the split items reuse their memory.
    thread_local std::vector<TItem> A, B;
    // The split items are views into the two lists and stay in A and B after the return; they are
    // replaced here before anything reads them. Nothing called below may come back into CompareIDs
    // on the same thread, as it would overwrite them.
    if (!SplitItems(Pidl1, A) || !SplitItems(Pidl2, B)) {
      return E_INVALIDARG;
    }
    int R = 0;
    const LPARAM Column = Param & 0xFFFF;
    // The ranks must be equal, so a folder and a file skip the column and are put in order by
    // CompareItems. Lists of more than one level have no column order either.
    if (Column >= 1 && Column <= 3 && A.size() == 1 && B.size() == 1 && KindRank(A[0].Kind) == KindRank(B[0].Kind) &&
        (A[0].Kind == ItemKindFile || A[0].Kind == ItemKindFolder)) {
      R = CompareColumn(static_cast<int>(Column), A[0], B[0]);
    }
    std::size_t I = 0;
    // Levels are compared from the outermost inwards until one differs. The loop does not run when
    // the column has already decided.
    for (; I < A.size() && I < B.size() && R == 0; ++I) {
      R = CompareItems(A[I], B[I]);
    }
    if (R == 0 && A.size() != B.size()) {
      // All common levels are equal, so the shorter list is the parent of the longer one and comes
      // before it.
      R = A.size() < B.size() ? -1 : 1;
    }
    // The order travels in the low 16 bits of a success code: -1 becomes 0xFFFF, thus the HRESULT
    // 65535, and the caller reads it back as a short. Returning -1 directly would look like a
    // failure.
    return static_cast<HRESULT>(static_cast<USHORT>(static_cast<short>(R)));
  }

  HRESULT CreateViewObject(HWND, REFIID Riid, void** Out) override {
    if (!Out) {
      return E_INVALIDARG;
    }
    *Out = nullptr;
    // The only object offered for the folder itself is a drop target. The trash is told apart by
    // the second argument and passes no path.
    if (Riid == IID_IDropTarget && Droppable(FPlace)) {
      *Out = NewDropTarget(FPlace.Virtual == VirtualTrash ? std::string() : FPlace.ChildBase,
                           FPlace.Virtual == VirtualTrash);
      return S_OK;
    }
    return E_NOINTERFACE;
  }

  // Answers which of the asked attributes are shared by all the given items, by combining the
  // answers of PlaceAttributes with AND. Bits that were not asked for are cleared in the result.
  HRESULT GetAttributesOf(UINT Count, LPCITEMIDLIST* Pidls, ULONG* InOut) override {
    if (!InOut) {
      return E_INVALIDARG;
    }
    // All bits set is the neutral start for AND: the first item's attributes pass through
    // unchanged, and every later one can only remove bits.
    ULONG All = 0xFFFFFFFF;
    const ULONG Asked = *InOut;
    // Every item of one level shares the folder: whether it can be written is asked once, and only when a bit
    // that depends on it is wanted.
    const bool NeedWritable = (Asked & (SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE)) != 0;
    // The value -1 means not known and makes PlaceAttributes ask for itself when it needs the
    // answer.
    const int Writable = NeedWritable && !FPlace.ChildBase.empty() && FPlace.Virtual != VirtualComputer
                             ? (access(FPlace.ChildBase.c_str(), W_OK) == 0 ? 1 : 0)
                             : -1;
    if (Count == 0) {
      // The folder itself (a request to validate what it caches).
      All = PlaceAttributes(FPlace, {});
    }
    for (UINT I = 0; I < Count; ++I) {
      std::vector<TItem> Items;
      if (!Pidls || !SplitItems(Pidls[I], Items) || Items.empty()) {
        return E_INVALIDARG;
      }
      TPlace P = FPlace;
      for (const TItem& It : Items) {
        // An invalid place stays invalid in every further step, so one check after the loop is
        // enough.
        P = ChildPlace(P, It);
      }
      if (!P.Valid) {
        return E_INVALIDARG;
      }
      // The shared answer holds only for direct children. An item further down has another parent,
      // so it passes -1.
      const ULONG A = PlaceAttributes(P, Items.back().Kind == ItemKindVirtual ? std::string_view() : Items.back().Payload,
                                      Items.size() == 1 ? Writable : -1, Asked);
      // PlaceAttributes answers 0 for an item that is no longer on disk. That becomes an error
      // only when the caller asked for validation; otherwise it just empties the common
      // attributes.
      if ((*InOut & SFGAO_VALIDATE) && A == 0) {
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
      }
      All &= A;
    }
    *InOut &= All;
    return S_OK;
  }

  // Makes the object for a menu, a drop or a drag of the given items. All three are built from the
  // same gathered data: the places, the item bytes and the paths.
  HRESULT GetUIObjectOf(HWND, UINT Count, LPCITEMIDLIST* Pidls, REFIID Riid, UINT*, void** Out) override {
    if (!Out) {
      return E_INVALIDARG;
    }
    *Out = nullptr;
    std::vector<TPlace> Places;
    std::vector<std::string> Data, Paths;
    for (UINT I = 0; I < Count; ++I) {
      std::vector<TItem> Items;
      // Every list must be exactly one level deep, since the objects made below take this folder
      // as the parent of all the items.
      if (!Pidls || !SplitItems(Pidls[I], Items) || Items.size() != 1) {
        return E_INVALIDARG;
      }
      TPlace P = ChildPlace(FPlace, Items[0]);
      if (!P.Valid) {
        return E_INVALIDARG;
      }
      Places.push_back(P);
      Data.push_back(ItemBytes(Items[0].Kind, Items[0].Payload));
      // Computer and the trash have no path, so Paths can be shorter than Data and their positions
      // need not correspond.
      if (!P.Path.empty()) {
        Paths.push_back(P.Path);
      }
    }
    if (Places.empty()) {
      return E_INVALIDARG;
    }
    if (Riid == IID_IContextMenu) {
      *Out = NewContextMenu(this, FPlace, FPidl, Places, Data);
      return S_OK;
    }
    if (Riid == IID_IDropTarget) {
      // A drop needs one definite destination, so several items together offer no drop target.
      if (Places.size() != 1 || !Droppable(Places[0])) {
        return E_NOINTERFACE;
      }
      *Out = NewDropTarget(Places[0].Virtual == VirtualTrash ? std::string() : Places[0].ChildBase,
                           Places[0].Virtual == VirtualTrash);
      return S_OK;
    }
    if (Riid == IID_IDataObject) {
      *Out = NewItemsDataObject(FPidl, Data, Paths);
      return S_OK;
    }
    return E_NOINTERFACE;
  }

  // Gives the text for an item, or for the folder itself when the list is empty or null. The
  // special places are tested first because their names do not come from a file name; what remains
  // is named by its last item.
  HRESULT GetDisplayNameOf(LPCITEMIDLIST Pidl, DWORD Flags, STRRET* Name) override {
    if (!Name) {
      return E_INVALIDARG;
    }
    std::vector<TItem> Items;
    if (!SplitItems(Pidl, Items)) {
      return E_INVALIDARG;
    }
    TPlace P = FPlace;
    for (const TItem& It : Items) {
      P = ChildPlace(P, It);
    }
    if (!P.Valid) {
      return E_INVALIDARG;
    }
    const bool Parsing = (Flags & SHGDN_FORPARSING) != 0, InFolder = (Flags & SHGDN_INFOLDER) != 0;
    // Without a folder on disk the desktop has no path, and its parsing name falls back to the
    // word shown to the user.
    if (Items.empty() && FPlace.Desktop) {
      return ReturnName(Name, Parsing && !P.Path.empty() ? P.Path : std::string("Desktop"));
    }
    const TItem* Last = Items.empty() ? nullptr : &Items.back();
    if (P.Virtual == VirtualHome) {
      return ReturnName(Name, Parsing ? P.Path : std::string("Home"));
    }
    if (P.Virtual == VirtualComputer) {
      return ReturnName(Name, Parsing ? std::string("::Computer") : std::string("Computer"));
    }
    if (P.Virtual == VirtualTrash) {
      return ReturnName(Name, Parsing ? std::string("::Trash") : std::string("Trash"));
    }
    if (Last && Last->Kind == ItemKindVolume) {
      return ReturnName(Name, Parsing ? P.Path : VolumeLabel(P.Path));
    }
    if (!Last) {
      // The folder's own name relative to itself.
      return ReturnName(Name, Parsing ? P.Path : DisplayFromFileName(P.Path.substr(P.Path.rfind('/') + 1)));
    }
    if (Parsing) {
      // Parsing names are the file system's bytes, not display text.
      Name->uType = STRRET_CSTR;
      // Within the folder the item's own name is enough; otherwise the full path is needed to find
      // it from elsewhere.
      const std::string Text = InFolder ? std::string(Last->Payload) : P.Path;
      // The text fits only with room for its terminating NUL, so a length equal to the buffer size
      // is already too long and takes the allocated form.
      if (Text.size() >= sizeof Name->cStr) {
        return ReturnName(Name, Text);
      }
      std::memcpy(Name->cStr, Text.c_str(), Text.size() + 1);
      return S_OK;
    }
    return ReturnName(Name, DisplayFromFileName(Last->Payload));
  }

  // Renames one direct child on disk and, when OutPidl is given, returns its new one-item list.
  // Errors are gathered in Error first, so that the message box and the result come from the same
  // value.
  HRESULT SetNameOf(HWND Owner, LPCITEMIDLIST Pidl, const char16_t* NewName, DWORD, LPITEMIDLIST* OutPidl) override {
    if (OutPidl) {
      *OutPidl = nullptr;
    }
    std::vector<TItem> Items;
    if (!NewName || !SplitItems(Pidl, Items) || Items.size() != 1) {
      return E_INVALIDARG;
    }
    const TPlace P = ChildPlace(FPlace, Items[0]);
    // Virtual items and volumes are not entries of a folder on disk, so there is nothing a rename
    // could act on.
    if (!P.Valid || P.Virtual || Items[0].Kind == ItemKindVolume) {
      return E_INVALIDARG;
    }
    const std::string Name = FileNameFromDisplay(FromUtf16(NewName));
    LONG Error = 0;
    std::string Target;
    // A slash would make the rename a move to another folder, and "." and ".." name folders that
    // already exist.
    if (Name.empty() || Name == "." || Name == ".." || Name.find('/') != std::string::npos) {
      Error = ERROR_INVALID_NAME;
    } else {
      Target = ParentOf(P.Path) + (ParentOf(P.Path) == "/" ? "" : "/") + Name;
      struct stat St {};
      // rename replaces an existing file without asking, hence the look beforehand. lstat also
      // finds a link whose target is missing. An unchanged name would find the item itself, so it
      // is let through to rename, which then does nothing.
      if (Target != P.Path && lstat(Target.c_str(), &St) == 0) {
        Error = ERROR_ALREADY_EXISTS;
      } else if (std::rename(P.Path.c_str(), Target.c_str()) != 0) {
        Error = static_cast<LONG>(ErrorFromErrno(errno, Target));
      }
    }
    if (Error) {
      // Without an owner window no message is shown and the result alone carries the error.
      if (Owner) {
        TDialogRequest R;
        R.Kind = "MessageBox";
        R.Owner = Owner;
        R.Caption = "Error Renaming File or Folder";
        R.Text = Error == ERROR_ALREADY_EXISTS
                     ? "Cannot rename " + DisplayFromFileName(Items[0].Payload) + ": a file with the name you " +
                           "specified already exists. Specify a different file name."
                     : Error == ERROR_INVALID_NAME
                           ? std::string("A file name cannot be empty, \".\", \"..\" or contain \"/\".")
                           : "Cannot rename " + DisplayFromFileName(Items[0].Payload) + ": " + SysErrorText(Error);
        R.Flags = 0x10;
        R.Buttons = {1};
        R.DefaultButton = 1;
        DialogService().Run(R);
      }
      return HRESULT_FROM_WIN32(Error);
    }
    // The kind stays as it was, because a rename does not turn a file into a folder. The caller
    // owns the new list.
    if (OutPidl) {
      *OutPidl = MakeItem(Items[0].Kind, Name);
    }
    return S_OK;
  }

private:
  ~TFolder() { ILFree(FPidl); }
  // Compares two direct children by one column. Zero means equal or not decidable, and CompareIDs
  // then goes on to the names.
  int CompareColumn(int Column, const TItem& A, const TItem& B) const {
    const TPlace Pa = ChildPlace(FPlace, A), Pb = ChildPlace(FPlace, B);
    if (!Pa.Valid || !Pb.Valid || Pa.Path.empty() || Pb.Path.empty()) {
      return 0;
    }
    if (Column == 2) {
      const int R = CompareNames(TypeNameOf(Pa), TypeNameOf(Pb));
      return R;
    }
    struct stat Sa {}, Sb {};
    if (stat(Pa.Path.c_str(), &Sa) != 0 || stat(Pb.Path.c_str(), &Sb) != 0) {
      return 0;
    }
    if (Column == 1) {
      if (A.Kind == ItemKindFolder) {
        return 0;  // folders have no size: by name
      }
      return Sa.st_size < Sb.st_size ? -1 : Sa.st_size > Sb.st_size ? 1 : 0;
    }
    // Whole seconds are compared first and nanoseconds only break a tie, so two files written
    // within the same second still keep their order.
    const auto Ta = Sa.st_mtim.tv_sec, Tb = Sb.st_mtim.tv_sec;
    if (Ta != Tb) {
      return Ta < Tb ? -1 : 1;
    }
    return Sa.st_mtim.tv_nsec < Sb.st_mtim.tv_nsec ? -1 : Sa.st_mtim.tv_nsec > Sb.st_mtim.tv_nsec ? 1 : 0;
  }
  // The trash is accepted by its kind alone, while other places need a folder path to drop into,
  // which Computer lacks.
  static bool Droppable(const TPlace& P) {
    return P.Valid && (P.Virtual == VirtualTrash || (P.Virtual != VirtualComputer && !P.ChildBase.empty()));
  }
  static std::string SysErrorText(LONG Error);
  LPITEMIDLIST FPidl;
  TPlace FPlace;
};

// An error number without a text still gives a usable message, such as "Error 1234.".
std::string TFolder::SysErrorText(LONG Error) {
  const std::string Text = SystemErrorText(static_cast<DWORD>(Error));
  return Text.empty() ? "Error " + std::to_string(Error) + "." : Text;
}

}  // namespace

IShellFolder* NewFolder(LPCITEMIDLIST Absolute, const TPlace& Place) { return new TFolder(Absolute, Place); }

// Works out the attributes of one place; 0 means invalid or gone. Desktop and virtual places have
// fixed answers, the others are looked up on disk. Bits that cost a further system call are worked
// out only when Asked contains them, so a bit missing from the result means "no" only if it was
// asked for.
ULONG PlaceAttributes(const TPlace& P, std::string_view Name, int ParentWritable, ULONG Asked) {
  if (!P.Valid) {
    return 0;
  }
  if (P.Desktop) {
    return SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER | SFGAO_DROPTARGET | SFGAO_HASPROPSHEET;
  }
  switch (P.Virtual) {
    case VirtualHome:
      return SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER | SFGAO_DROPTARGET |
             SFGAO_CANCOPY | SFGAO_CANLINK | SFGAO_HASPROPSHEET;
    case VirtualComputer: return SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER | SFGAO_HASPROPSHEET;
    case VirtualTrash: return SFGAO_FOLDER | SFGAO_DROPTARGET | SFGAO_HASSUBFOLDER;
    default: break;
  }
  struct stat L {};
  // lstat finds the entry itself, so a broken link still has attributes and can be renamed or
  // deleted.
  if (lstat(P.Path.c_str(), &L) != 0) {
    return 0;
  }
  ULONG A = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANLINK | SFGAO_HASPROPSHEET;
  struct stat St = L;
  const bool IsLink = S_ISLNK(L.st_mode);
  // Only a link needs the second call; for the rest St already holds the entry's own data. A
  // broken link is left unresolved and gets none of the folder bits below.
  const bool Resolved = !IsLink || stat(P.Path.c_str(), &St) == 0;
  if (IsLink || (S_ISREG(L.st_mode) && EndsWith(Name, ".desktop"))) {
    A |= SFGAO_LINK;
  }
  if (HiddenName(Name)) {
    A |= SFGAO_GHOSTED;
  }
  // An item below a folder has a plain name, while a volume's payload is a path such as
  // "/media/disk". An empty name, used when a folder is asked about itself, is treated like a
  // volume and is not offered for moving, renaming or deleting.
  const bool Volume = Name.empty() || Name[0] == '/';
  if (!Volume) {
    // Moving, renaming and deleting change the parent folder's entries, so the parent's write
    // permission counts and not that of the item.
    if ((Asked & (SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE)) &&
        (ParentWritable < 0 ? access(ParentOf(P.Path).c_str(), W_OK) == 0 : ParentWritable != 0)) {
      A |= SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE;
    }
  } else if (Asked & SFGAO_REMOVABLE) {
    const UINT Type = GetDriveType(P.Path.c_str());
    if (Type == DRIVE_REMOVABLE || Type == DRIVE_CDROM) {
      A |= SFGAO_REMOVABLE;
    }
  }
  const bool Dir = Resolved && S_ISDIR(St.st_mode);
  // For a folder the drop bit is derived from the read-only bit, so a question about dropping
  // alone must run this check too. Otherwise a folder that cannot be written would appear to
  // accept files.
  if ((Asked & (SFGAO_READONLY | (Dir ? SFGAO_DROPTARGET : 0))) && access(P.Path.c_str(), W_OK) != 0) {
    A |= SFGAO_READONLY;
  }
  if (Dir) {
    A |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
    if ((Asked & SFGAO_DROPTARGET) && !(A & SFGAO_READONLY)) {
      A |= SFGAO_DROPTARGET;
    }
    // This can mean reading the folder, so it comes last and only on request.
    if ((Asked & SFGAO_HASSUBFOLDER) && HasSubfolder(P.Path, St)) {
      A |= SFGAO_HASSUBFOLDER;
    }
  }
  return A;
}

}  // namespace ShellNs
