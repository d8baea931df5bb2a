// What the shell namespace reads from the system: the mount table and its volumes, drive types, device-change
// broadcasts, desktop entries (shortcuts), type names from the shared MIME database and the system image lists.
#include "platform/graphics/GdiInternals.h"
#include "platform/graphics/ImgList.h"
#include "platform/win/WinGdi.h"
#include "platform/win/Messages.h"
#include "platform/win/ShellInternals.h"
#include "platform/win/WinUser.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <utility>

namespace {

// The device watcher's thread reads the mount table's name for as long as the process lives, also while the
// program's statics are being destroyed at its end: the name and its lock are never destroyed.
std::mutex& MountLock() {
  static auto* Lock = new std::mutex;
  return *Lock;
}

const char* const SystemMountTable = "/proc/self/mounts";

// Read and changed under MountLock: ReadTable copies the name and SetMountTableFile replaces it,
// possibly on different threads.
std::string& MountFile() {
  static auto* Name = new std::string(SystemMountTable);
  return *Name;
}

// Reads to the end of the stream instead of asking for a size, because files under /proc report
// size 0. A file that cannot be opened gives an empty string, which the parsers here take as a
// file without entries.
std::string ReadFile(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

// A field of the table with its \ooo escapes undone; false for a bad escape.
bool Unescape(std::string_view Field, std::string& Out) {
  Out.clear();
  for (std::size_t I = 0; I < Field.size(); ++I) {
    if (Field[I] != '\\') {
      Out += Field[I];
      continue;
    }
    // Three digits must follow the backslash inside the field. "\040" as the whole field passes (0
    // + 3 < 4), "\04" fails.
    if (I + 3 >= Field.size()) {
      return false;
    }
    int V = 0;
    for (int K = 1; K <= 3; ++K) {
      const char C = Field[I + K];
      if (C < '0' || C > '7') {
        return false;
      }
      // "\040" runs 0, 4, 32 and so gives a blank.
      V = V * 8 + (C - '0');
    }
    // Three octal digits reach 511, which does not fit a byte. A zero byte is refused because it
    // would end the path early in the C calls it is passed to.
    if (V == 0 || V > 255) {
      return false;
    }
    Out += static_cast<char>(V);
    // Stops on the last digit; the loop's own step then moves past the escape.
    I += 3;
  }
  return true;
}

// Read by the device watcher's thread too: never destroyed (see MountFile).
const std::set<std::string, std::less<>>& PseudoTypes() {
  // Compared with the whole type name in ShownVolumes. tmpfs and ramfs are hidden there, yet
  // DriveTypeOf still knows them, since GetDriveType looks at the full table and can answer
  // DRIVE_RAMDISK for a path on one.
  static const auto* T = new std::set<std::string, std::less<>>{
      "proc",       "sysfs",     "devtmpfs",  "devpts",   "cgroup",     "cgroup2",  "securityfs", "pstore",
      "debugfs",    "tracefs",   "mqueue",    "hugetlbfs", "configfs",  "fusectl",  "binfmt_misc", "autofs",
      "bpf",        "rpc_pipefs", "nsfs",     "efivarfs", "selinuxfs",  "tmpfs",    "ramfs",      "squashfs",
      "fuse.gvfsd-fuse", "fuse.portal", "nfsd", "overlay_pseudo", "none"};
  return *T;
}

// The order of the tests decides: the file-system type goes before the mount point, so a cifs
// share under /media/ is remote and an iso9660 disc there is a CD-ROM. What no test claims is a
// fixed drive.
UINT DriveTypeOf(const std::string& Type, const std::string& MountPoint) {
  if (Type == "nfs" || Type == "nfs4" || Type == "cifs" || Type == "smb3" || Type == "smbfs" || Type == "9p" ||
      Type == "fuse.sshfs" || Type == "afs" || Type == "ceph" || Type == "glusterfs") {
    return DRIVE_REMOTE;
  }
  if (Type == "iso9660" || Type == "udf") {
    return DRIVE_CDROM;
  }
  if (Type == "tmpfs" || Type == "ramfs") {
    return DRIVE_RAMDISK;
  }
  // rfind with position 0 can match at the start alone, so this is a prefix test. The three
  // FAT-family types count as removable wherever they are mounted.
  if (MountPoint.rfind("/media/", 0) == 0 || MountPoint.rfind("/run/media/", 0) == 0 ||
      Type == "vfat" || Type == "exfat" || Type == "msdos") {
    return DRIVE_REMOVABLE;
  }
  return DRIVE_FIXED;
}

// The system's table is parsed again only after the mounts changed: its file tells poll() of every change, once
// (shell lists ask for it at each item). Another file given in its place is read every time.
std::vector<TMountEntry> ReadTable() {
  // Held to the end for the system's table, because Watch and Parsed are shared by all callers.
  // The result is a copy, so callers may walk it, or move entries out of it, without the lock.
  std::unique_lock<std::mutex> G(MountLock());
  const std::string Name = MountFile();
  if (Name != SystemMountTable) {
    // From here on only the local copy of the name is used, so the file is read without holding up
    // other callers.
    G.unlock();
    std::vector<TMountEntry> Entries;
    ParseMountTable(ReadFile(Name), Entries);
    return Entries;
  }
  static int Watch = -1;  // kept open for the process's life
  static auto* Parsed = new std::vector<TMountEntry>;
  // The first call has nothing parsed yet and must read. If opening fails, Watch stays negative,
  // so the next call tries again and reads the table anew.
  bool Changed = Watch < 0;
  if (Watch < 0) {
    Watch = ::open(SystemMountTable, O_RDONLY | O_CLOEXEC);  // opened before reading: no change is missed
  } else {
    // A timeout of 0 makes this a question and not a wait. Asking also uses up the notice for this
    // descriptor, so the table has to be parsed again at once when the answer is yes.
    pollfd P{Watch, POLLPRI, 0};
    Changed = ::poll(&P, 1, 0) != 0;  // a change, or an error: read again
  }
  if (Changed) {
    Parsed->clear();
    ParseMountTable(ReadFile(Name), *Parsed);
  }
  return *Parsed;
}

// Two keys are equal when the same mount points stand in the same order; device and type are left
// out. The root with one stick gives "/\n/mnt/usb\n".
std::string VolumesKey(const std::vector<TMountEntry>& V) {
  std::string K;
  for (const TMountEntry& E : V) {
    K += E.MountPoint + '\n';
  }
  return K;
}

// ---- The system image lists ----------------------------------------------------------------------------------------
enum TIcon { IconFile, IconFolder, IconFolderOpen, IconHome, IconComputer, IconDrive, IconTrash, IconDesktop,
             IconLinkMark, IconShareMark, IconRemovable, IconShortcut, IconCount };

// Draws the fallback icons in 0x00RRGGBB colours on a 16 by 16 grid. Magenta (0x00FF00FF) marks
// pixels not painted yet, which DrawnPixels turns transparent, so no icon may use it as a colour.
// The size should be a multiple of 16: the scale is a whole-number division, and below 16 it is 0
// and nothing is drawn.
class TPainter {
public:
  explicit TPainter(int Size) : FSize(Size), FPixels(static_cast<std::size_t>(Size * Size), 0x00FF00FF) {}
  // Fills the box given on a 16-pixel grid (scaled to the size).
  void Box(int L, int T, int R, int B, DWORD Color) {
    const int S = FSize / 16;
    // Right and bottom are exclusive. At size 32 the scale is 2, so the box 3, 1, 13, 15 covers
    // columns 6 to 25 and rows 2 to 29. Excess on the right and at the bottom is cut off, but left
    // and top are not checked and must not be negative.
    for (int Y = T * S; Y < B * S && Y < FSize; ++Y) {
      for (int X = L * S; X < R * S && X < FSize; ++X) {
        FPixels[static_cast<std::size_t>(Y * FSize + X)] = Color;
      }
    }
  }
  // The whole box is filled in the edge colour first and the inside painted over it, which leaves
  // a border one grid unit wide: 1 pixel at size 16, 2 at size 32.
  void Frame(int L, int T, int R, int B, DWORD Fill, DWORD Edge) {
    Box(L, T, R, B, Edge);
    Box(L + 1, T + 1, R - 1, B - 1, Fill);
  }
  const std::vector<DWORD>& Pixels() const { return FPixels; }

private:
  int FSize;
  std::vector<DWORD> FPixels;
};

// Later boxes cover earlier ones, so the order of the calls within an icon matters. An unknown
// number paints nothing and leaves the image fully transparent.
void Paint(TPainter& P, int Icon) {
  const DWORD Edge = 0x404040, Yellow = 0xF0C040, Light = 0xFFE080, White = 0xFFFFFF, Blue = 0x3070C0,
              Gray = 0xA0A0A0;
  switch (Icon) {
    case IconFile:
    case IconShortcut:
      P.Frame(3, 1, 13, 15, White, Edge);
      if (Icon == IconShortcut) {
        P.Box(5, 6, 11, 10, Blue);
      }
      break;
    case IconFolder:
    case IconFolderOpen:
      // The tab goes first: the folder's body starts at row 4 and covers the tab's lower edge.
      P.Frame(1, 2, 7, 5, Yellow, Edge);
      P.Frame(1, 4, 15, 14, Icon == IconFolderOpen ? Light : Yellow, Edge);
      break;
    case IconHome:
      P.Frame(3, 7, 13, 14, Light, Edge);
      P.Box(2, 6, 14, 7, 0xA03020);
      P.Box(4, 4, 12, 6, 0xA03020);
      P.Box(6, 2, 10, 4, 0xA03020);
      P.Box(7, 10, 9, 14, Edge);
      break;
    case IconComputer:
      P.Frame(1, 2, 15, 11, Blue, Edge);
      P.Box(5, 12, 11, 14, Gray);
      break;
    case IconDrive:
    case IconRemovable:
      P.Frame(1, 5, 15, 11, Gray, Edge);
      P.Box(11, 8, 13, 9, Icon == IconRemovable ? 0xE0A000 : 0x30C030);
      break;
    case IconTrash:
      P.Frame(3, 2, 13, 4, Gray, Edge);
      P.Frame(4, 4, 12, 15, 0xD0D0D0, Edge);
      break;
    case IconDesktop: P.Frame(1, 2, 15, 13, 0x4090E0, Edge); break;
    case IconLinkMark:
      // Both marks are drawn at their final place in the lower left of the full grid, so IndexOf
      // does not pass them through InCorner as it does the theme's half-size emblems.
      P.Frame(0, 9, 7, 16, White, Edge);
      P.Box(2, 11, 5, 12, Edge);
      P.Box(4, 11, 5, 14, Edge);
      break;
    case IconShareMark:
      P.Box(0, 12, 8, 16, Blue);
      P.Box(2, 10, 6, 12, Blue);
      break;
    default: break;
  }
}

// ---- The shared MIME database ---------------------------------------------------------------------------------------
std::vector<std::string> MimeDirs() {
  std::vector<std::string> Dirs;
  const char* Home = std::getenv("XDG_DATA_HOME");
  // The order of the result is the order of priority, the user's own folder first. Mime() and the
  // XML lookups rely on it.
  Dirs.push_back((Home && *Home ? std::string(Home) : ShellNs::HomeFolder() + "/.local/share") + "/mime");
  const char* Data = std::getenv("XDG_DATA_DIRS");
  std::string List = Data && *Data ? Data : "/usr/local/share:/usr/share";
  // A missing colon is turned into the end of the list, so the last part is taken too. "/a::/b"
  // gives "/a" at 0 to 2, skips the empty part at 3, gives "/b" at 4 to 6 and ends with I = 7.
  for (std::size_t I = 0; I <= List.size();) {
    const std::size_t J = std::min(List.find(':', I), List.size());
    if (J > I) {
      Dirs.push_back(List.substr(I, J - I) + "/mime");
    }
    I = J + 1;
  }
  return Dirs;
}

// Filled once by Mime(); afterwards only Comments grows. Everything in it is used under MimeLock.
struct TMimeDatabase {
  std::map<std::string, std::string> Extensions;  // lower-case ".ext" -> type
  std::map<std::string, std::string> Comments;    // type -> comment (cached)
  std::map<std::string, std::string> Icons;         // type -> icon name (the "icons" file)
  std::map<std::string, std::string> GenericIcons;  // type -> generic icon name (the "generic-icons" file)
  std::vector<std::string> Dirs;
};

// "type:icon" lines.
void ReadIconList(std::string_view Text, std::map<std::string, std::string>& Icons) {
  for (std::size_t Pos = 0; Pos < Text.size();) {
    std::size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos) {
      End = Text.size();
    }
    const std::string_view Line = Text.substr(Pos, End - Pos);
    Pos = End + 1;
    const std::size_t Colon = Line.find(':');
    // Comment lines and lines with nothing before or after the first colon are skipped. A type
    // seen again replaces its earlier icon, which lets a folder read later override one read
    // before.
    if (!Line.empty() && Line[0] != '#' && Colon != std::string_view::npos && Colon > 0 && Colon + 1 < Line.size()) {
      Icons[std::string(Line.substr(0, Colon))] = std::string(Line.substr(Colon + 1));
    }
  }
}

// The caller must hold MimeLock, and has to keep it while using the result. The first call reads
// the files of every MIME folder; they are not read again in the life of the process.
TMimeDatabase& Mime() {
  static TMimeDatabase* Db = [] {
    auto* D = new TMimeDatabase;
    D->Dirs = MimeDirs();
    // Backwards, from the lowest priority to the highest, because each folder overwrites what the
    // ones before it set.
    for (auto It = D->Dirs.rbegin(); It != D->Dirs.rend(); ++It) {
      // A fresh map for each folder: weights are compared within one globs2 file, while between
      // folders the folder's rank decides, whatever the weights.
      std::map<std::string, std::string> Ext;
      ParseMimeGlobs(ReadFile(*It + "/globs2"), Ext);
      if (D->Extensions.empty()) {
        D->Extensions = std::move(Ext);
      } else {
        for (auto& [K, V] : Ext) {
          D->Extensions[K] = std::move(V);  // later (higher-priority) folders win
        }
      }
      ReadIconList(ReadFile(*It + "/icons"), D->Icons);
      ReadIconList(ReadFile(*It + "/generic-icons"), D->GenericIcons);
    }
    return D;
  }();
  return *Db;
}

// Taken by MimeComment, MimeIconNames and MimeTypeOfName. It is not recursive, so none of the
// three may be called while it is held.
std::mutex MimeLock;

// Goes through the text once and does not look again at what it produced: "&amp;lt;" becomes
// "&lt;" and not "<". Entities other than the five named ones, numeric ones included, stay as they
// are written.
std::string XmlUnescape(std::string_view S) {
  std::string Out;
  for (std::size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '&') {
      const std::size_t End = S.find(';', I);
      if (End != std::string_view::npos) {
        const std::string_view E = S.substr(I + 1, End - I - 1);
        const char* R = E == "amp" ? "&" : E == "lt" ? "<" : E == "gt" ? ">" : E == "quot" ? "\"" : E == "apos" ? "'" : nullptr;
        if (R) {
          Out += R;
          I = End;
          continue;
        }
      }
    }
    Out += S[I];
  }
  return Out;
}


// The value of attribute "name" of the first element Element ("<icon") of a type's XML, empty when there is none.
std::string XmlNameOf(std::string_view Xml, std::string_view Element) {
  for (std::size_t At = Xml.find(Element); At != std::string_view::npos; At = Xml.find(Element, At + 1)) {
    const std::size_t After = At + Element.size();
    // The name must end here, so that "<icon" does not match the start of a longer element name
    // such as "<icons". An element without a blank after its name can have no attribute and is
    // passed over as well.
    if (After >= Xml.size() || (Xml[After] != ' ' && Xml[After] != '\t' && Xml[After] != '\n')) {
      continue;
    }
    const std::size_t Close = Xml.find('>', After);
    const std::string_view Tag = Xml.substr(After, Close == std::string_view::npos ? Close : Close - After);
    const std::size_t N = Tag.find("name=");
    // The first element with the right name decides: if its name attribute is missing or unquoted,
    // no later element is tried.
    if (N == std::string_view::npos || N + 5 >= Tag.size() || (Tag[N + 5] != '"' && Tag[N + 5] != '\'')) {
      return {};
    }
    // The value ends at the same kind of quote that opened it, so the other kind may occur inside.
    const std::size_t End = Tag.find(Tag[N + 5], N + 6);
    return End == std::string_view::npos ? std::string() : XmlUnescape(Tag.substr(N + 6, End - N - 6));
  }
  return {};
}

// ---- The system image lists ----------------------------------------------------------------------------------------
// An icon as asked for: the theme's names in order, the toolkit's standard icon, the layer's own drawing (when the
// toolkit cannot be asked, and for emblems the theme does not have).
struct TIconSpec {
  std::vector<std::string> Names;
  TStandardIcon Standard = TStandardIcon::None;
  // A TIcon value. It is part of the request's key in IndexOf, as is Standard, so a shortcut and a
  // plain file of one type are separate requests although their theme names are the same.
  int Drawn = IconFile;
  bool Emblem = false;  // an overlay: drawn at half size in the lower left corner
};

TIconSpec PlaceIcon(const char* Name, TStandardIcon Standard, int Drawn) { return {{Name}, Standard, Drawn, false}; }

// An empty type is treated as application/octet-stream, so there are theme names to ask for in
// every case.
TIconSpec FileIcon(const std::string& Type, bool Shortcut) {
  return {MimeIconNames(Type.empty() ? std::string("application/octet-stream") : Type),
          Shortcut ? TStandardIcon::FileLink : TStandardIcon::File, Shortcut ? IconShortcut : IconFile, false};
}

std::vector<std::uint32_t> DrawnPixels(int Icon, int Size) {
  TPainter P(Size);
  Paint(P, Icon);
  std::vector<std::uint32_t> Out(P.Pixels().begin(), P.Pixels().end());
  for (std::uint32_t& Px : Out) {
    // Brings the drawing to the form the toolkit's icons have: 0 for unpainted pixels, full
    // opacity for the others.
    Px = Px == 0x00FF00FF ? 0 : (Px | 0xFF000000u);
  }
  return Out;
}

// Adds an image of 0xAARRGGBB pixels: mostly transparent pixels are see-through, the others are laid over the
// window colour (which the lists are mostly drawn on).
int AddImage(HIMAGELIST List, const std::vector<std::uint32_t>& Pixels, int Size) {
  // Read when an image is added. Images already in the lists keep the colour they were blended
  // with.
  const std::uint32_t Bk = Gdi::ToPixel(GetSysColor(COLOR_WINDOW));
  std::vector<DWORD> Color(Pixels.size()), Mask(Pixels.size());
  for (std::size_t K = 0; K < Pixels.size(); ++K) {
    const std::uint32_t Px = Pixels[K], A = Px >> 24;
    if (A < 128) {
      // Black under a white mask: masked drawing keeps the background where the mask is set and
      // then combines the colour with it, so any other colour would show through.
      Color[K] = 0;
      Mask[K] = 0xFFFFFF;
      continue;
    }
    std::uint32_t Mixed = 0;
    for (int Shift = 0; Shift <= 16; Shift += 8) {
      // Each channel is weighted by the opacity: a channel of 0 with A = 200 over a background of
      // 255 gives 255 * 55 / 255 = 55. Both pixels must have their channels in the same order.
      Mixed |= ((((Px >> Shift) & 0xFF) * A + ((Bk >> Shift) & 0xFF) * (255 - A)) / 255) << Shift;
    }
    Color[K] = Mixed;
    Mask[K] = 0;
  }
  HBITMAP C = CreateBitmap(Size, Size, 1, 32, Color.data());
  HBITMAP M = CreateBitmap(Size, Size, 1, 32, Mask.data());
  const int Index = ImageList_Add(List, C, M);
  // The list has its own copy of the pixels after ImageList_Add, so both bitmaps are still ours to
  // delete.
  DeleteObject(C);
  DeleteObject(M);
  return Index;
}

// The two lists (16 and 32 pixels) hold the same icons at the same indexes: one per distinct icon, added when first
// asked for. Index 0 is a file of no known type; the shared and link emblems are overlays 1 and 2.
struct TSystemIcons {
  // Guards the lists and both maps. Create, Build and IndexOf do not take it themselves: IconIndex
  // and SystemImages hold it around their calls.
  std::mutex Lock;
  HIMAGELIST Small = 0;
  HIMAGELIST Large = 0;
  // Two steps, because different requests can lead to one icon: when the theme answers two MIME
  // types with the same icon, they have two entries here, one in ByIcon and one image in the
  // lists.
  std::map<std::string, int> ByRequest;  // what was asked for -> index
  std::map<std::string, int> ByIcon;     // the icon found (its key) -> index

  bool Filled = false;

  // The lists themselves: a program that asks for them to share them gets them before any icon is wanted.
  void Create() {
    if (Small) {
      return;
    }
    Small = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 16, 16);
    Large = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 16, 16);
  }

  // The lists with their first images, a file of no known type and the two emblems, put in when the first icon is
  // wanted: finding them asks the desktop's icon theme, which reads its index first.
  void Build() {
    Create();
    if (Filled) {
      return;
    }
    Filled = true;
    // Must be the first image added, since IconIndexOf gives out index 0 for a place that is not
    // valid.
    IndexOf(FileIcon({}, false));
    const int Shared = IndexOf({{"emblem-shared"}, TStandardIcon::None, IconShareMark, true});
    const int Link = IndexOf({{"emblem-symbolic-link"}, TStandardIcon::None, IconLinkMark, true});
    for (HIMAGELIST L : {Small, Large}) {
      // One index serves both lists, which holds because IndexOf adds to the two of them together.
      ImageList_SetOverlayImage(L, Shared, 1);
      ImageList_SetOverlayImage(L, Link, 2);
    }
  }

  // Looks in three stages, cheapest first: the request as asked before, then the icon the desktop
  // names for it, and only for a new icon its pixels in both sizes. If the desktop has none, the
  // layer's own drawing is used. The lists must have been created, and the caller holds Lock.
  int IndexOf(const TIconSpec& Spec) {
    std::string Request = Spec.Emblem ? "emblem" : "icon";
    for (const std::string& N : Spec.Names) {
      Request += "|" + N;
    }
    // For an open folder the request reads "icon|folder-open|folder|N|2", with N the number of the
    // standard icon and 2 the value of IconFolderOpen.
    Request += "|" + std::to_string(static_cast<int>(Spec.Standard)) + "|" + std::to_string(Spec.Drawn);
    if (auto It = ByRequest.find(Request); It != ByRequest.end()) {
      return It->second;
    }
    const int Div = Spec.Emblem ? 2 : 1;
    std::string Key;
    std::vector<std::uint32_t> P16, P32;
    // No pixels are asked for yet: the key alone shows whether the image is already in the lists.
    const int Found = Gdi::DesktopIcon(Spec.Names, Spec.Standard, 16 / Div, Key, nullptr);
    // An emblem is stored small and in a corner, so it must not share an image with the same theme
    // icon used at full size.
    Key = (Spec.Emblem ? "emblem:" : "") + Key;
    bool Drawn = Found != 1;
    if (!Drawn) {
      if (auto It = ByIcon.find(Key); It != ByIcon.end()) {
        ByRequest[Request] = It->second;
        return It->second;
      }
      std::string Same;
      // Both sizes have to succeed. If one fails, both are replaced by the drawing, so that the
      // two lists show the same icon at an index. Emblems are fetched at 8 and 16 pixels.
      Drawn = Gdi::DesktopIcon(Spec.Names, Spec.Standard, 16 / Div, Same, &P16) != 1 ||
              Gdi::DesktopIcon(Spec.Names, Spec.Standard, 32 / Div, Same, &P32) != 1;
    }
    if (Drawn) {
      // Replaces the theme's key, so all requests that fall back to the same drawing share one
      // image.
      Key = "drawn:" + std::to_string(Spec.Drawn);
      P16 = DrawnPixels(Spec.Drawn, 16);
      P32 = DrawnPixels(Spec.Drawn, 32);
    } else if (Spec.Emblem) {
      P16 = InCorner(P16, 16);
      P32 = InCorner(P32, 32);
    }
    int Index = -1;
    // Looked up again because the key may have changed to that of a drawing, which an earlier
    // request may have added.
    if (auto It = ByIcon.find(Key); It != ByIcon.end()) {
      Index = It->second;
    } else {
      Index = AddImage(Small, P16, 16);
      // Each new icon adds one image to each list, in the same step; this is what keeps the
      // indexes equal, so nothing may be added to one list alone.
      AddImage(Large, P32, 32);
      ByIcon[Key] = Index;
    }
    // With -1 the request is not remembered and the desktop is asked again next time. The drawing
    // is still found through ByIcon then, so repeated requests do not make the lists grow.
    if (Found != -1) {  // the toolkit answered: the answer holds for the process
      ByRequest[Request] = Index;
    }
    return Index;
  }

  // A half-size emblem placed in the lower left corner of a full-size image.
  static std::vector<std::uint32_t> InCorner(const std::vector<std::uint32_t>& Half, int Size) {
    const int H = Size / 2;
    std::vector<std::uint32_t> Out(static_cast<std::size_t>(Size * Size), 0);
    for (int Y = 0; Y < H; ++Y) {
      for (int X = 0; X < H; ++X) {
        // At size 16 the emblem is 8 by 8: its row 0 lands in row 8 of the image, columns 0 to 7.
        // The rest stays transparent.
        Out[static_cast<std::size_t>((Size - H + Y) * Size + X)] = Half[static_cast<std::size_t>(Y * H + X)];
      }
    }
    return Out;
  }
};

TSystemIcons& SystemIcons() {
  static TSystemIcons* I = new TSystemIcons;
  return *I;
}

int IconIndex(const TIconSpec& Spec) {
  TSystemIcons& I = SystemIcons();
  // Build can take MimeLock through FileIcon while this lock is held, so code that holds MimeLock
  // must not ask for an icon: the two locks would be taken in opposite orders.
  std::lock_guard<std::mutex> G(I.Lock);
  I.Build();
  return I.IndexOf(Spec);
}

}  // namespace

// A bad line makes the result false but does not stop the parse: the good lines before and after
// it are still in Entries. ReadTable relies on this and uses whatever could be read.
bool ParseMountTable(std::string_view Text, std::vector<TMountEntry>& Entries) {
  Entries.clear();
  bool AllGood = true;
  for (std::size_t Pos = 0; Pos < Text.size();) {
    std::size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos) {
      End = Text.size();
    }
    std::string_view Line = Text.substr(Pos, End - Pos);
    Pos = End + 1;
    std::vector<std::string_view> Fields;
    for (std::size_t I = 0; I < Line.size();) {
      // Only blanks separate fields: the kernel escapes blanks, line feeds and backslashes in names but writes
      // every other byte (a carriage return among them) as it stands.
      while (I < Line.size() && (Line[I] == ' ' || Line[I] == '\t')) {
        ++I;
      }
      std::size_t J = I;
      while (J < Line.size() && Line[J] != ' ' && Line[J] != '\t') {
        ++J;
      }
      if (J > I) {
        Fields.push_back(Line.substr(I, J - I));
      }
      I = J;
    }
    // The kernel's table has no comments: a source field may begin with "#" ("mount -t tmpfs '#x' /mnt").
    if (Fields.empty()) {
      continue;
    }
    TMountEntry E;
    // The device, the mount point and the type are required, the options may be missing. The count
    // is tested first, so that no field is read that is not there.
    if (Fields.size() < 3 || !Unescape(Fields[0], E.Device) || !Unescape(Fields[1], E.MountPoint) ||
        !Unescape(Fields[2], E.Type) || (Fields.size() > 3 && !Unescape(Fields[3], E.Options)) ||
        E.MountPoint.empty() || E.MountPoint[0] != '/') {
      AllGood = false;
      continue;
    }
    // "/mnt/usb/" becomes "/mnt/usb", since mount points are compared as text later on. The size
    // test keeps the root's single slash.
    while (E.MountPoint.size() > 1 && E.MountPoint.back() == '/') {
      E.MountPoint.pop_back();
    }
    E.DriveType = DriveTypeOf(E.Type, E.MountPoint);
    Entries.push_back(std::move(E));
  }
  return AllGood;
}

// The root comes first and is there even when the table is empty or cannot be read; its device and
// type are filled in when the table has an entry for it. The others follow in table order, one for
// each mount point.
std::vector<TMountEntry> ShownVolumes() {
  std::vector<TMountEntry> Out;
  TMountEntry Root;
  Root.MountPoint = "/";
  Root.DriveType = DRIVE_FIXED;
  Out.push_back(Root);
  for (TMountEntry& E : ReadTable()) {
    const std::string& M = E.MountPoint;
    // System folders are left out by path as well as by type, as an ordinary file system can be
    // mounted below them. /run/media/ is the exception, because desktops mount removable media
    // there.
    if (PseudoTypes().count(E.Type) || M.rfind("/proc", 0) == 0 || M.rfind("/sys", 0) == 0 ||
        M.rfind("/dev", 0) == 0 || (M.rfind("/run", 0) == 0 && M.rfind("/run/media/", 0) != 0)) {
      continue;
    }
    bool Seen = false;
    for (TMountEntry& O : Out) {
      if (O.MountPoint == M) {
        O.Type = E.Type;
        O.Device = E.Device;
        O.DriveType = E.DriveType;  // the last mount over a point is the one that shows
        Seen = true;
      }
    }
    if (!Seen) {
      Out.push_back(std::move(E));
    }
  }
  return Out;
}

// An empty name goes back to the system's table. The new name counts from the next ReadTable on.
// The device watcher still wakes on changes of the system's own mounts, whichever file is set
// here.
void SetMountTableFile(const std::string& FileName) {
  std::lock_guard<std::mutex> G(MountLock());
  MountFile() = FileName.empty() ? std::string(SystemMountTable) : FileName;
}

UINT GetDriveType(LPCSTR RootPath) {
  struct stat St {};
  if (!RootPath || stat(RootPath, &St) != 0) {
    return DRIVE_NO_ROOT_DIR;
  }
  const std::string P = RootPath;
  const TMountEntry* Best = nullptr;
  // Kept in a variable because Best points into it until the return.
  const std::vector<TMountEntry> Table = ReadTable();
  for (const TMountEntry& E : Table) {
    const std::string& M = E.MountPoint;
    // The longest mount point that contains the path wins: for "/media/usb/x" that is "/media/usb"
    // and not "/". The added slash keeps "/mnt/usb2" out of "/mnt/usb", and "/" needs its own test
    // since "//" would match nothing. With >=, the later of two mounts on one point is taken, as
    // in ShownVolumes. The path is compared as given, without resolving links.
    if ((P == M || M == "/" || P.rfind(M + "/", 0) == 0) && (!Best || M.size() >= Best->MountPoint.size())) {
      Best = &E;
    }
  }
  return Best ? Best->DriveType : DRIVE_FIXED;
}

// Posted and not sent, so the calling thread, such as the device watcher, does not wait for
// windows to handle it.
void BroadcastDeviceChange(WPARAM Event) { PostMessage(HWND_BROADCAST, WM_DEVICECHANGE, Event, 0); }

// May be called any number of times: the first call starts the one thread, which is detached and
// runs until the process ends.
void WatchDeviceChanges() {
  static std::once_flag Once;
  std::call_once(Once, [] {
    std::thread([] {
      // A descriptor of its own, because a change is reported once to each open file. If it shared
      // the one in ReadTable, whichever polled first would take the notice from the other.
      const int Fd = open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
      if (Fd < 0) {
        return;
      }
      // Taken after the file is opened, so a mount that comes in between still wakes the poll
      // below.
      std::string Last = VolumesKey(ShownVolumes());
      for (;;) {
        pollfd P{Fd, POLLPRI, 0};
        // Waits without a time limit; a call broken off, by a signal for instance, is simply
        // repeated.
        if (poll(&P, 1, -1) < 0) {
          continue;
        }
        const std::string Now = VolumesKey(ShownVolumes());
        // Many changes concern mounts that are not shown, such as a tmpfs. They leave the key as
        // it was and cause no message.
        if (Now != Last) {
          // The direction is read from the key's length: from "/\n" to "/\n/mnt/usb\n" it grows
          // from 2 to 11 characters, an arrival; the way back is a removal. Different keys of
          // equal length count as an arrival, and one wake-up posts one message however many
          // volumes changed.
          BroadcastDeviceChange(Now.size() >= Last.size() ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE);
          Last = Now;
        }
      }
    }).detach();
  });
}

// ---- Desktop entries -------------------------------------------------------------------------------------------------

std::string TDesktopEntry::Get(const std::string& Key) const {
  // The first of several equal keys counts, as in Set. A missing key and an empty value give the
  // same result.
  for (const auto& [K, V] : Keys) {
    if (K == Key) {
      return V;
    }
  }
  return {};
}

// Changes the value where it stands, so the order of the keys survives a rewrite of the file; a
// new key goes to the end.
void TDesktopEntry::Set(const std::string& Key, const std::string& Value) {
  for (auto& [K, V] : Keys) {
    if (K == Key) {
      V = Value;
      return;
    }
  }
  Keys.emplace_back(Key, Value);
}

// Walks the lines through three states: before the main group, in it, and in any later group.
// Main-group keys are unescaped into Keys, while later groups are kept as text for
// FormatDesktopEntry to write back. Entry is cleared first and after a failure holds what was read
// up to the bad line. Error may be null.
bool ParseDesktopEntry(std::string_view Text, TDesktopEntry& Entry, std::string* Error) {
  Entry = TDesktopEntry();
  auto Fail = [&](const std::string& Why) {
    if (Error) {
      *Error = Why;
    }
    return false;
  };
  enum { Before, InMain, InOther } State = Before;
  int LineNo = 0;
  for (std::size_t Pos = 0; Pos < Text.size();) {
    std::size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos) {
      End = Text.size();
    }
    std::string_view Line = Text.substr(Pos, End - Pos);
    // The line with its line ending, a carriage return included, so that other groups come back
    // byte for byte.
    const std::string_view Raw = Text.substr(Pos, std::min(End + 1, Text.size()) - Pos);
    Pos = End + 1;
    ++LineNo;
    if (!Line.empty() && Line.back() == '\r') {
      Line.remove_suffix(1);
    }
    std::size_t First = Line.find_first_not_of(" \t");
    if (First == std::string_view::npos || Line[First] == '#') {
      // Blank lines and comments are kept in the other groups; in the main group they are dropped,
      // and a rewritten file no longer has them.
      if (State == InOther) {
        Entry.OtherGroups.append(Raw);
      }
      continue;
    }
    if (Line[First] == '[') {
      const std::size_t Close = Line.find(']', First);
      if (Close == std::string_view::npos) {
        return Fail("line " + std::to_string(LineNo) + ": a group header without ']'");
      }
      const std::string_view Group = Line.substr(First + 1, Close - First - 1);
      // Only the first such header opens the main group. A second one goes to the branch below and
      // is kept as text, so its keys do not mix with the first group's.
      if (Group == "Desktop Entry" && State == Before) {
        State = InMain;
      } else {
        if (State == Before) {
          return Fail("the first group is not [Desktop Entry]");
        }
        State = InOther;
        Entry.OtherGroups.append(Raw);
      }
      continue;
    }
    if (State == Before) {
      return Fail("line " + std::to_string(LineNo) + ": a key before [Desktop Entry]");
    }
    if (State == InOther) {
      Entry.OtherGroups.append(Raw);
      continue;
    }
    // The first "=" separates, so "Name=a=b" has the value "a=b". One at the very start would mean
    // an empty key and is an error.
    const std::size_t Eq = Line.find('=');
    if (Eq == std::string_view::npos || Eq == First) {
      return Fail("line " + std::to_string(LineNo) + ": neither key=value, a comment nor a group");
    }
    std::string_view Key = Line.substr(First, Eq - First);
    while (!Key.empty() && (Key.back() == ' ' || Key.back() == '\t')) {
      Key.remove_suffix(1);
    }
    std::string_view Value = Line.substr(Eq + 1);
    // Blanks after "=" do not belong to the value, but trailing ones do. A value that really
    // starts with a blank has it written as "\s".
    while (!Value.empty() && (Value.front() == ' ' || Value.front() == '\t')) {
      Value.remove_prefix(1);
    }
    std::string V;
    for (std::size_t I = 0; I < Value.size(); ++I) {
      if (Value[I] == '\\' && I + 1 < Value.size()) {
        const char C = Value[++I];
        // An unknown escape gives the character itself, so "\\" becomes one backslash. A single
        // backslash at the end of the value has nothing to escape and is kept by the other branch.
        V += C == 's' ? ' ' : C == 'n' ? '\n' : C == 't' ? '\t' : C == 'r' ? '\r' : C;
      } else {
        V += Value[I];
      }
    }
    Entry.Keys.emplace_back(std::string(Key), std::move(V));
  }
  if (State == Before) {
    return Fail("no [Desktop Entry] group");
  }
  return true;
}

// Undoes the reading in ParseDesktopEntry: what that function unescapes or strips is escaped here,
// so values survive a round trip. Keys are written as they are.
std::string FormatDesktopEntry(const TDesktopEntry& Entry) {
  std::string Out = "[Desktop Entry]\n";
  for (const auto& [K, V] : Entry.Keys) {
    Out += K + "=";
    for (std::size_t I = 0; I < V.size(); ++I) {
      const char C = V[I];
      if (C == '\n') {
        Out += "\\n";
      } else if (C == '\t') {
        Out += "\\t";
      } else if (C == '\r') {
        Out += "\\r";
      } else if (C == '\\') {
        // The value " a\b" is written as "\sa\\b" and read back as it was.
        Out += "\\\\";
      } else if (C == ' ' && I == 0) {
        // Only the first blank needs this: the parser strips blanks up to the first other
        // character, and the backslash stops it. Two leading blanks become "\s " and come back as
        // two.
        Out += "\\s";
      } else {
        Out += C;
      }
    }
    Out += "\n";
  }
  if (!Entry.OtherGroups.empty()) {
    // The empty line is only for looks. The parser drops it as part of the main group, so it does
    // not pile up when a file is read and written again.
    Out += "\n" + Entry.OtherGroups;
  }
  return Out;
}

bool IsShortcutPath(const std::string& Path) {
  struct stat St {};
  // lstat looks at the link itself, so a dangling link and a link to a folder are shortcuts too.
  if (lstat(Path.c_str(), &St) != 0) {
    return false;
  }
  if (S_ISLNK(St.st_mode)) {
    return true;
  }
  return S_ISREG(St.st_mode) && Path.size() > 8 && Path.compare(Path.size() - 8, 8, ".desktop") == 0;
}

// ---- MIME type names -------------------------------------------------------------------------------------------------

bool ParseMimeGlobs(std::string_view Text, std::map<std::string, std::string>& Extensions) {
  // Lines have the form weight:type:pattern, with optional flags behind. Malformed lines are
  // skipped and make the result false. Extensions is not cleared: extensions found here replace
  // the caller's, the others stay.
  bool AllGood = true;
  std::unordered_map<std::string, int> Weights;
  for (std::size_t Pos = 0; Pos < Text.size();) {
    std::size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos) {
      End = Text.size();
    }
    const std::string_view Line = Text.substr(Pos, End - Pos);
    Pos = End + 1;
    if (Line.empty() || Line[0] == '#') {
      continue;
    }
    const std::size_t A = Line.find(':');
    const std::size_t B = A == std::string_view::npos ? A : Line.find(':', A + 1);
    if (B == std::string_view::npos) {
      AllGood = false;
      continue;
    }
    int Weight = 0;
    for (char C : Line.substr(0, A)) {
      // The limit is tested before each further digit, so the weight cannot pass 100009 and never
      // overflows. An empty weight counts as 0.
      if (C < '0' || C > '9' || Weight > 10000) {
        Weight = -1;
        break;
      }
      Weight = Weight * 10 + (C - '0');
    }
    const std::string_view Type = Line.substr(A + 1, B - A - 1);
    std::string_view Pattern = Line.substr(B + 1);
    // Cuts off flags after a third colon; without one the whole rest is the pattern.
    Pattern = Pattern.substr(0, Pattern.find(':'));
    if (Weight < 0 || Type.empty()) {
      AllGood = false;
      continue;
    }
    // Only plain extension patterns ("*.html") name types by extension.
    if (Pattern.size() < 3 || Pattern[0] != '*' || Pattern[1] != '.' ||
        Pattern.substr(2).find_first_of("*?[") != std::string_view::npos) {
      continue;
    }
    // Keeps the dot: "*.html" gives ".html", the form MimeTypeOfName looks up.
    std::string Ext(Pattern.substr(1));
    for (char& C : Ext) {
      // Changes ASCII letters alone, whatever the locale, so the bytes of UTF-8 names stay intact.
      // MimeTypeOfName folds the same way, and the two must agree.
      C = C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C;
    }
    const auto [It, Added] = Weights.try_emplace(Ext, Weight);
    // The higher weight wins, and between equal weights the earlier line.
    if (Added || Weight > It->second) {
      It->second = Weight;
      Extensions.insert_or_assign(std::move(Ext), std::string(Type));
    }
  }
  return AllGood;
}

std::string MimeComment(const std::string& Type) {
  std::lock_guard<std::mutex> G(MimeLock);
  TMimeDatabase& Db = Mime();
  auto It = Db.Comments.find(Type);
  if (It != Db.Comments.end()) {
    return It->second;
  }
  std::string Comment;
  // The type becomes part of a file path, and ".." in it could lead out of the MIME folders. Such
  // a type has no comment.
  if (Type.find("..") == std::string::npos) {
    for (const std::string& Dir : Db.Dirs) {
      const std::string Xml = ReadFile(Dir + "/" + Type + ".xml");
      // Matches the element without attributes. Translations carry a language attribute and so are
      // passed over. The 9 used below is the length of this tag.
      const std::size_t Start = Xml.find("<comment>");
      const std::size_t Stop = Start == std::string::npos ? Start : Xml.find("</comment>", Start);
      if (Stop != std::string::npos) {
        Comment = ShellNs::DisplayFromFileName(XmlUnescape(std::string_view(Xml).substr(Start + 9, Stop - Start - 9)));
        break;
      }
    }
  }
  // An empty result is stored as well, so a type without a comment does not have its files
  // searched for again.
  Db.Comments[Type] = Comment;
  return Comment;
}

// Gives theme icon names from the most specific to the most general. Without entries in the
// database, "image/png" gives "image-png", "image-x-generic" and "application-x-generic".
std::vector<std::string> MimeIconNames(const std::string& Type) {
  std::string Icon, Generic;
  {
    std::lock_guard<std::mutex> G(MimeLock);
    TMimeDatabase& Db = Mime();
    if (auto It = Db.Icons.find(Type); It != Db.Icons.end()) {
      Icon = It->second;
    }
    if (auto It = Db.GenericIcons.find(Type); It != Db.GenericIcons.end()) {
      Generic = It->second;
    }
    if (Type.find("..") == std::string::npos && (Icon.empty() || Generic.empty())) {
      for (const std::string& Dir : Db.Dirs) {
        const std::string Xml = ReadFile(Dir + "/" + Type + ".xml");
        if (!Xml.empty()) {
          Icon = Icon.empty() ? XmlNameOf(Xml, "<icon") : Icon;
          Generic = Generic.empty() ? XmlNameOf(Xml, "<generic-icon") : Generic;
          // The first folder that has a file for the type ends the search, even when that file
          // names no icon.
          break;
        }
      }
    }
  }
  std::string Own = Type;
  std::replace(Own.begin(), Own.end(), '/', '-');
  const std::string Media = Type.substr(0, Type.find('/'));
  std::vector<std::string> Names;
  for (const std::string& N : {Icon, Own, Generic, Media + "-x-generic",
                               std::string(Media == "text" ? "text-x-generic" : "application-x-generic")}) {
    // The first place of a repeated name is kept: for "text/html" the media name and the last
    // resort are both "text-x-generic". "-x-generic" comes from a type without a media part and
    // names nothing.
    if (!N.empty() && N != "-x-generic" && std::find(Names.begin(), Names.end(), N) == Names.end()) {
      Names.push_back(N);
    }
  }
  return Names;
}

std::string MimeTypeOfName(const std::string& Name) {
  const std::size_t Dot = Name.rfind('.');
  // A leading dot marks a hidden file and not an extension, so ".bashrc" has no type, nor has a
  // name without a dot. Only the last extension counts: "a.tar.gz" is looked up as ".gz".
  if (Dot == std::string::npos || Dot == 0) {
    return {};
  }
  std::string Ext = Name.substr(Dot);
  for (char& C : Ext) {
    C = C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C;
  }
  std::lock_guard<std::mutex> G(MimeLock);
  auto It = Mime().Extensions.find(Ext);
  return It == Mime().Extensions.end() ? std::string() : It->second;
}

namespace ShellNs {

std::uintptr_t SystemImages(bool Small, bool WithFirstImages) {
  TSystemIcons& I = SystemIcons();
  std::lock_guard<std::mutex> G(I.Lock);
  if (WithFirstImages) {
    I.Build();
  } else {
    // The handle is the same one later calls return, so it can be passed on now and shows the
    // images once the first icon is asked for.
    I.Create();
  }
  return Small ? I.Small : I.Large;
}

int IconIndexOf(const TPlace& Place, bool Open) {
  if (!Place.Valid) {
    return 0;
  }
  if (Place.Desktop) {
    return IconIndex(PlaceIcon("user-desktop", TStandardIcon::Desktop, IconDesktop));
  }
  switch (Place.Virtual) {
    case VirtualHome: return IconIndex(PlaceIcon("user-home", TStandardIcon::Home, IconHome));
    case VirtualComputer: return IconIndex(PlaceIcon("computer", TStandardIcon::Computer, IconComputer));
    case VirtualTrash: return IconIndex(PlaceIcon("user-trash", TStandardIcon::Trash, IconTrash));
    default: break;
  }
  struct stat St {};
  // stat follows links, so a link to a folder gets the folder's or the drive's icon. A dangling
  // link fails here and ends below as a shortcut.
  if (stat(Place.Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode)) {
    for (const TMountEntry& V : ShownVolumes()) {
      // The folder is a volume when a mount point has exactly its path, so the path must come
      // without a trailing slash.
      if (V.MountPoint == Place.Path) {
        return V.DriveType == DRIVE_REMOVABLE || V.DriveType == DRIVE_CDROM
                   ? IconIndex(PlaceIcon("drive-removable-media", TStandardIcon::Removable, IconRemovable))
                   : IconIndex(PlaceIcon("drive-harddisk", TStandardIcon::Drive, IconDrive));
      }
    }
    return FolderIconIndex(Open);
  }
  const std::string Name = Place.Path.substr(Place.Path.rfind('/') + 1);
  return IconIndex(FileIcon(MimeTypeOfName(Name), IsShortcutPath(Place.Path)));
}

int FileIconIndex(const std::string& Name) { return IconIndex(FileIcon(MimeTypeOfName(Name), false)); }

int FolderIconIndex(bool Open) {
  // With two names, a theme that lacks an open folder can still supply its closed one.
  return Open ? IconIndex(TIconSpec{{"folder-open", "folder"}, TStandardIcon::FolderOpen, IconFolderOpen, false})
              : IconIndex(PlaceIcon("folder", TStandardIcon::Folder, IconFolder));
}

std::string TypeNameOf(const TPlace& Place) {
  if (!Place.Valid) {
    return {};
  }
  // Places without a path of their own are answered here, before the path is used. Home is called
  // a plain folder, unlike the other virtual ones.
  if (Place.Desktop || Place.Virtual || Place.Path.empty()) {
    return Place.Virtual == VirtualHome ? "Folder" : "System Folder";
  }
  struct stat St {};
  if (stat(Place.Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode)) {
    return "Folder";
  }
  const std::string Name = Place.Path.substr(Place.Path.rfind('/') + 1);
  const std::string Type = MimeTypeOfName(Name);
  std::string Comment = Type.empty() ? std::string() : MimeComment(Type);
  if (!Comment.empty()) {
    return Comment;
  }
  const std::size_t Dot = Name.rfind('.');
  if (Dot == std::string::npos || Dot == 0) {
    // No extension to name the type by, as in "Makefile" or ".bashrc".
    return "File";
  }
  std::string Ext = Name.substr(Dot + 1);
  for (char& C : Ext) {
    // An unknown "a.xyz" becomes "XYZ File". Only ASCII letters change, so the bytes are still
    // valid UTF-8 when they are converted for display.
    C = C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C;
  }
  return DisplayFromFileName(Ext) + " File";
}

}  // namespace ShellNs
