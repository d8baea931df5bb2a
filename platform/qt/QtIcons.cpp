// The Qt side of the desktop's icons: the icon theme first, then the style's standard icons.
#include "platform/qt/QtGdi.h"
#include "platform/graphics/GdiInternals.h"
#include "platform/win/WindowBackend.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QThread>

#include <map>
#include <utility>

namespace {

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
      if (Name != nullptr && QIcon::hasThemeIcon(QString::fromLatin1(Name))) {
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
    if (!N.isEmpty() && QIcon::hasThemeIcon(N)) {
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
