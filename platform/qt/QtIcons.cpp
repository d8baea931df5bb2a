// The Qt side of the desktop's icons: the icon theme first, then the style's standard icons.
#include "platform/qt/QtGdi.h"
#include "platform/graphics/GdiInternals.h"
#include "platform/win/IconThemeCache.h"
#include "platform/win/WindowBackend.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QThread>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// ---- What the icon theme holds, from its caches ---------------------------------------------------------------
// The toolkit's first question to the icon theme reads the index of every theme it may look in (the fallback theme
// alone has one of some thousands of lines): several milliseconds of a start, spent even where the theme then has
// none of the icons asked for, as on a desktop without a theme of its own. The icon caches the theme's folders keep
// tell the same at once: where every folder of every theme the toolkit would search has a cache no older than the
// folders it covers, a name none of them lists (nor any shorter name the toolkit falls back to, nor a file of the
// name among the unthemed icons) is not in the theme, and the toolkit is not asked. Where any of that is missing or
// out of date, the toolkit is asked as before. The caches are mapped, not read: a lookup reads a page or two of
// them, and a name a cache lists needs no more (the toolkit is asked for it all the same).

// A file mapped for reading for the process's life; nothing where it is not there, empty or unreadable.
class TMappedFile {
public:
  explicit TMappedFile(const std::string& Path) {
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0) {
      return;
    }
    struct stat S {};
    if (::fstat(Fd, &S) == 0 && S_ISREG(S.st_mode) && S.st_size > 0) {
      void* P = ::mmap(nullptr, static_cast<std::size_t>(S.st_size), PROT_READ, MAP_PRIVATE, Fd, 0);
      if (P != MAP_FAILED) {
        FData = static_cast<const char*>(P);
        FSize = static_cast<std::size_t>(S.st_size);
      }
    }
    ::close(Fd);
  }
  ~TMappedFile() {
    if (FData != nullptr) {
      ::munmap(const_cast<char*>(FData), FSize);
    }
  }
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;
  std::string_view View() const { return {FData, FSize}; }

private:
  const char* FData = nullptr;
  std::size_t FSize = 0;
};

bool StatOf(const std::string& Path, struct stat& Out) { return ::stat(Path.c_str(), &Out) == 0; }

bool NotNewer(const struct stat& A, const struct stat& B) {
  return A.st_mtim.tv_sec < B.st_mtim.tv_sec ||
         (A.st_mtim.tv_sec == B.st_mtim.tv_sec && A.st_mtim.tv_nsec <= B.st_mtim.tv_nsec);
}

// A folder of a theme with its cache.
struct TThemeFolder {
  explicit TThemeFolder(std::string APath) : Path(std::move(APath)), File(Path + "/icon-theme.cache") {}
  std::string Path;
  TMappedFile File;
  TIconThemeCache Cache;

  // Whether the cache is no older than the folder, each folder it lists and the one that lies in (a size's folder,
  // where a new kind of icon would come).
  bool Current() const {
    struct stat Made {}, S {};
    if (!StatOf(Path + "/icon-theme.cache", Made) || !StatOf(Path, S) || !NotNewer(S, Made)) {
      return false;
    }
    std::set<std::string> Checked;
    for (const std::string& Sub : Cache.Folders()) {
      for (std::string Part = Sub; !Part.empty();) {
        if (Checked.insert(Part).second && StatOf(Path + "/" + Part, S) && !NotNewer(S, Made)) {
          return false;
        }
        const std::size_t Slash = Part.rfind('/');
        Part = Slash == std::string::npos ? std::string() : Part.substr(0, Slash);
      }
    }
    return true;
  }
};

struct TThemeSearch {
  bool Usable = false;  // false: the toolkit is asked for every name
  std::optional<bool> AllCurrent;  // the caches' dates, looked at once, before the first name found in none
  std::vector<std::unique_ptr<TThemeFolder>> Folders;
  std::vector<std::string> Unthemed;  // the folders of icons of no theme
};

TThemeSearch FindThemeFolders() {
  TThemeSearch Out;
  if (!QGuiApplication::desktopSettingsAware() || QIcon::themeName().isEmpty()) {
    return Out;  // no theme: the toolkit answers at once
  }
  std::vector<std::string> Paths;
  for (const QString& P : QIcon::themeSearchPaths()) {
    Paths.push_back(P.toStdString());
  }
  std::vector<std::string> Themes{QIcon::themeName().toStdString()};
  std::set<std::string> Seen;
  auto Add = [&](const std::string& T) {
    if (!T.empty() && !Seen.count(T)) {
      Themes.push_back(T);
    }
  };
  for (std::size_t K = 0; K < Themes.size(); ++K) {
    const std::string Theme = Themes[K];
    if (!Seen.insert(Theme).second) {
      continue;
    }
    bool IndexRead = false;
    for (const std::string& P : Paths) {
      const std::string Path = P + "/" + Theme;
      if (!P.empty() && P.front() == ':') {
        if (QDir(QString::fromStdString(Path)).exists()) {
          return Out;  // a theme among the program's resources keeps no cache
        }
        continue;
      }
      struct stat S {};
      if (!StatOf(Path, S) || !S_ISDIR(S.st_mode)) {
        continue;
      }
      auto Folder = std::make_unique<TThemeFolder>(Path);
      if (!Folder->Cache.Read(Folder->File.View())) {
        return Out;  // a folder without a cache: only the toolkit knows what it holds
      }
      Out.Folders.push_back(std::move(Folder));
      if (!IndexRead) {
        const TMappedFile Index(Path + "/index.theme");
        if (!Index.View().empty()) {
          IndexRead = true;
          for (const std::string& Parent : IconThemeInherits(Index.View())) {
            Add(Parent);
          }
        }
      }
    }
    if (K + 1 == Themes.size()) {
      // Every theme falls back on the fallback theme and on "hicolor" last.
      Add(QIcon::fallbackThemeName().toStdString());
      Add("hicolor");
    }
  }
  for (const QString& P : QIcon::fallbackSearchPaths()) {
    Out.Unthemed.push_back(P.toStdString());
  }
  Out.Usable = true;
  return Out;
}

// False only where the theme's caches show that the toolkit's search for the icon would find nothing.
bool ThemeMayHave(const std::string& Name) {
  static TThemeSearch Search = FindThemeFolders();
  if (!Search.Usable) {
    return true;
  }
  // The toolkit tries the name, then the name without its last part after a dash, and so on.
  for (std::string N = Name; !N.empty();) {
    for (const auto& F : Search.Folders) {
      if (F->Cache.Has(N)) {
        return true;
      }
    }
    for (const std::string& Folder : Search.Unthemed) {
      struct stat S {};
      for (const char* Ending : {".png", ".svg", ".xpm"}) {
        if (StatOf(Folder + "/" + N + Ending, S)) {
          return true;
        }
      }
    }
    const std::size_t Dash = N.rfind('-');
    N = Dash == std::string::npos ? std::string() : N.substr(0, Dash);
  }
  if (!Search.AllCurrent) {
    Search.AllCurrent = std::all_of(Search.Folders.begin(), Search.Folders.end(),
                                    [](const std::unique_ptr<TThemeFolder>& F) { return F->Current(); });
  }
  return !*Search.AllCurrent;
}

bool ThemeHasIcon(const QString& Name) { return ThemeMayHave(Name.toStdString()) && QIcon::hasThemeIcon(Name); }

QStyle::StandardPixmap StandardOf(TStandardIcon Icon) {
  switch (Icon) {
    case TStandardIcon::File: return QStyle::SP_FileIcon;
    case TStandardIcon::FileLink: return QStyle::SP_FileLinkIcon;
    case TStandardIcon::Folder: return QStyle::SP_DirIcon;
    case TStandardIcon::FolderOpen: return QStyle::SP_DirOpenIcon;
    case TStandardIcon::Home: return QStyle::SP_DirHomeIcon;
    case TStandardIcon::Computer: return QStyle::SP_ComputerIcon;
    case TStandardIcon::Drive: return QStyle::SP_DriveHDIcon;
    case TStandardIcon::Removable: return QStyle::SP_DriveFDIcon;
    case TStandardIcon::Trash: return QStyle::SP_TrashIcon;
    case TStandardIcon::Desktop: return QStyle::SP_DesktopIcon;
    case TStandardIcon::None: break;
  }
  return QStyle::SP_CustomBase;
}

// The images of the Fusion style's standard icon: the base name of its files among the style's resources, and
// whether it has them at 16, 32 and 128 pixels (else at 16 only); the icon theme's names the style prefers.
struct TStyleImages {
  const char* Base;
  bool AllSizes;
  const char* ThemeNames[2];  // the second may be null
};

const TStyleImages* StyleImagesOf(QStyle::StandardPixmap Sp) {
  static const TStyleImages File{"file", true, {"text-x-generic"}};
  static const TStyleImages FileLink{"filelink", true, {"emblem-symbolic-link", "text-x-generic"}};
  static const TStyleImages Folder{"dirclosed", true, {"folder"}};
  static const TStyleImages FolderOpen{"diropen", false, {"folder-open"}};
  static const TStyleImages Home{"dirclosed", true, {"user-home", "folder"}};
  static const TStyleImages Computer{"computer", false, {"computer", "system"}};
  static const TStyleImages Drive{"harddrive", false, {"drive-harddisk"}};
  static const TStyleImages Removable{"floppy", false, {"floppy_unmount", "media-floppy"}};
  static const TStyleImages Trash{"trash", true, {"user-trash"}};
  static const TStyleImages Desktop{"desktop", false, {"user-desktop", "desktop"}};
  switch (Sp) {
    case QStyle::SP_FileIcon: return &File;
    case QStyle::SP_FileLinkIcon: return &FileLink;
    case QStyle::SP_DirIcon: return &Folder;
    case QStyle::SP_DirOpenIcon: return &FolderOpen;
    case QStyle::SP_DirHomeIcon: return &Home;
    case QStyle::SP_ComputerIcon: return &Computer;
    case QStyle::SP_DriveHDIcon: return &Drive;
    case QStyle::SP_DriveFDIcon: return &Removable;
    case QStyle::SP_TrashIcon: return &Trash;
    case QStyle::SP_DesktopIcon: return &Desktop;
    default: return nullptr;
  }
}

// The Fusion style's standard icon read from the style's own PNG files, as the style itself makes it when no icon
// theme offers the icon: read as PNG alone, so that Qt does not load its other image format plugins (and their
// libraries) to ask each whether it reads the file. Null when the style is another, the theme may offer the
// icon, or a file cannot be read (the style then makes the icon).
QIcon StyleIconFromItsFiles(QStyle::StandardPixmap Sp) {
  const TStyleImages* Images = StyleImagesOf(Sp);
  QStyle* Style = QApplication::style();
  if (Images == nullptr || Style == nullptr ||
      Style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
    return {};
  }
  if (QGuiApplication::desktopSettingsAware() && !QIcon::themeName().isEmpty()) {
    for (const char* Name : Images->ThemeNames) {
      if (Name != nullptr && ThemeHasIcon(QString::fromLatin1(Name))) {
        return {};
      }
    }
  }
  QIcon Icon;
  for (const int Size : {16, 32, 128}) {
    if (Size != 16 && !Images->AllSizes) {
      break;
    }
    QImageReader Reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                            .arg(QLatin1String(Images->Base))
                            .arg(Size),
                        "png");
    Reader.setAutoDetectImageFormat(false);
    QImage Image;
    if (!Reader.read(&Image)) {
      return {};
    }
    Icon.addPixmap(QPixmap::fromImage(std::move(Image)));
  }
  return Icon;
}

// The style's standard icon, made once (the program keeps one style): making one reads each of its images from the
// style's resources, at every size it has. The icons go when the application does.
QIcon StyleIcon(QStyle::StandardPixmap Sp) {
  static std::map<int, QIcon>* Icons = nullptr;
  if (!Icons) {
    Icons = new std::map<int, QIcon>;
    qAddPostRoutine([] {
      delete Icons;
      Icons = nullptr;
    });
  }
  auto It = Icons->find(static_cast<int>(Sp));
  if (It == Icons->end()) {
    QIcon Icon = StyleIconFromItsFiles(Sp);
    if (Icon.isNull()) {
      Icon = QApplication::style()->standardIcon(Sp);
    }
    It = Icons->emplace(static_cast<int>(Sp), std::move(Icon)).first;
  }
  return It->second;
}

// The icon drawn at Size x Size (centred when the icon has no image that large); false when nothing shows.
bool Render(const QIcon& Icon, int Size, std::vector<std::uint32_t>& Pixels) {
  QImage Img(Size, Size, QImage::Format_ARGB32_Premultiplied);
  Img.fill(Qt::transparent);
  {
    QPainter P(&Img);
    const QPixmap Pm = Icon.pixmap(QSize(Size, Size), 1.0);
    if (Pm.isNull()) {
      return false;
    }
    P.drawPixmap((Size - Pm.width()) / 2, (Size - Pm.height()) / 2, Pm);
  }
  const QImage Plain = Img.convertToFormat(QImage::Format_ARGB32);
  Pixels.assign(static_cast<std::size_t>(Size * Size), 0);
  bool Shows = false;
  for (int Y = 0; Y < Size; ++Y) {
    const auto* Row = reinterpret_cast<const std::uint32_t*>(Plain.constScanLine(Y));
    for (int X = 0; X < Size; ++X) {
      Pixels[static_cast<std::size_t>(Y * Size + X)] = Row[X];
      Shows = Shows || (Row[X] >> 24) != 0;
    }
  }
  return Shows;
}

}  // namespace

namespace Gdi {

int QtDesktopIcon(const std::vector<std::string>& Names, TStandardIcon Standard, int Size, std::string& Key,
                  std::vector<std::uint32_t>* Pixels) {
  if (!QCoreApplication::instance()) {
    WindowBackend();  // creates the application object, on the main thread only
  }
  auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!App || QThread::currentThread() != App->thread() || Size <= 0) {
    return -1;
  }
  QIcon Icon;
  for (const std::string& Name : Names) {
    const QString N = QString::fromUtf8(Name.data(), static_cast<qsizetype>(Name.size()));
    if (!N.isEmpty() && ThemeHasIcon(N)) {
      Icon = QIcon::fromTheme(N);
      Key = "theme:" + Name;
      break;
    }
  }
  if (Icon.isNull()) {
    const QStyle::StandardPixmap Sp = StandardOf(Standard);
    auto* Widgets = qobject_cast<QApplication*>(App);
    if (Sp == QStyle::SP_CustomBase || !Widgets || !QApplication::style()) {
      return 0;
    }
    Icon = StyleIcon(Sp);
    Key = "standard:" + std::to_string(static_cast<int>(Sp));
    if (Icon.isNull()) {
      return 0;
    }
  }
  if (Pixels && !Render(Icon, Size, *Pixels)) {
    return 0;
  }
  return 1;
}

}  // namespace Gdi
