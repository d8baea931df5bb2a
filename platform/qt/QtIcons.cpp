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

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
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
// out of date, the toolkit is asked as before.

struct TThemeCaches {
  bool Usable = false;
  std::vector<std::unique_ptr<TIconThemeCache>> Caches;
  std::vector<std::string> Unthemed;  // the folders of icons of no theme
};

bool StatOf(const std::string& Path, struct stat& Out) { return ::stat(Path.c_str(), &Out) == 0; }

bool NotNewer(const struct stat& A, const struct stat& B) {
  return A.st_mtim.tv_sec < B.st_mtim.tv_sec ||
         (A.st_mtim.tv_sec == B.st_mtim.tv_sec && A.st_mtim.tv_nsec <= B.st_mtim.tv_nsec);
}

bool ReadFile(const std::string& Path, std::string& Out) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) {
    return false;
  }
  Out.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  return !In.bad();
}

// The cache of a theme's folder, read where it covers every folder it lists and they changed no later than it.
std::unique_ptr<TIconThemeCache> FolderCache(const std::string& Folder) {
  const std::string Path = Folder + "/icon-theme.cache";
  struct stat Cache {}, Dir {};
  std::string Bytes;
  auto C = std::make_unique<TIconThemeCache>();
  if (!StatOf(Path, Cache) || !StatOf(Folder, Dir) || !NotNewer(Dir, Cache) || !ReadFile(Path, Bytes) ||
      !C->Read(std::move(Bytes))) {
    return nullptr;
  }
  std::set<std::string> Checked;
  for (const std::string& Sub : C->Folders()) {
    // The folder and the one it lies in (a size's folder, where a new kind of icon would come).
    for (std::string Part = Sub; !Part.empty();) {
      if (Checked.insert(Part).second) {
        struct stat S {};
        if (StatOf(Folder + "/" + Part, S) && !NotNewer(S, Cache)) {
          return nullptr;
        }
      }
      const std::size_t Slash = Part.rfind('/');
      Part = Slash == std::string::npos ? std::string() : Part.substr(0, Slash);
    }
  }
  return C;
}

TThemeCaches ReadThemeCaches() {
  TThemeCaches Out;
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
      const std::string Folder = P + "/" + Theme;
      if (!P.empty() && P.front() == ':') {
        if (QDir(QString::fromStdString(Folder)).exists()) {
          return Out;  // a theme among the program's resources keeps no cache
        }
        continue;
      }
      struct stat S {};
      if (!StatOf(Folder, S) || !S_ISDIR(S.st_mode)) {
        continue;
      }
      std::unique_ptr<TIconThemeCache> C = FolderCache(Folder);
      if (!C) {
        return Out;
      }
      Out.Caches.push_back(std::move(C));
      std::string Index;
      if (!IndexRead && ReadFile(Folder + "/index.theme", Index)) {
        IndexRead = true;
        for (const std::string& Parent : IconThemeInherits(Index)) {
          Add(Parent);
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
  static const TThemeCaches Caches = ReadThemeCaches();
  if (!Caches.Usable) {
    return true;
  }
  // The toolkit tries the name, then the name without its last part after a dash, and so on.
  for (std::string N = Name; !N.empty();) {
    for (const auto& C : Caches.Caches) {
      if (C->Has(N)) {
        return true;
      }
    }
    for (const std::string& Folder : Caches.Unthemed) {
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
  return false;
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
