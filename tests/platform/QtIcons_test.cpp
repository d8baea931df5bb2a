// The toolkit's standard icons as the shell's image lists take them when no icon theme has an icon: drawn as the
// style's own, made without Qt loading its other image format plugins.
#include "platform/graphics/GdiInternals.h"
#include "platform/qt/QtGdi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The icon drawn at Size x Size as the shell's lists take it: centred on a transparent square, 0xAARRGGBB.
std::vector<std::uint32_t> Drawn(const QIcon& Icon, int Size) {
  QImage Img(Size, Size, QImage::Format_ARGB32_Premultiplied);
  Img.fill(Qt::transparent);
  {
    QPainter P(&Img);
    const QPixmap Pm = Icon.pixmap(QSize(Size, Size), 1.0);
    P.drawPixmap((Size - Pm.width()) / 2, (Size - Pm.height()) / 2, Pm);
  }
  const QImage Plain = Img.convertToFormat(QImage::Format_ARGB32);
  std::vector<std::uint32_t> Out;
  for (int Y = 0; Y < Size; ++Y) {
    const auto* Row = reinterpret_cast<const std::uint32_t*>(Plain.constScanLine(Y));
    Out.insert(Out.end(), Row, Row + Size);
  }
  return Out;
}

// Whether one of Qt's image format plugins other than PNG's (built in) is loaded in this process.
bool ImageFormatPluginLoaded() {
  std::ifstream Maps("/proc/self/maps");
  std::string Line;
  while (std::getline(Maps, Line)) {
    if (Line.find("/imageformats/") != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST(QtIcons, StandardIconsAreTheStylesOwnAndLoadNoImageFormatPlugin) {
  const struct {
    TStandardIcon Icon;
    QStyle::StandardPixmap Sp;
  } Cases[] = {{TStandardIcon::File, QStyle::SP_FileIcon},     {TStandardIcon::FileLink, QStyle::SP_FileLinkIcon},
               {TStandardIcon::Folder, QStyle::SP_DirIcon},    {TStandardIcon::FolderOpen, QStyle::SP_DirOpenIcon},
               {TStandardIcon::Home, QStyle::SP_DirHomeIcon},  {TStandardIcon::Computer, QStyle::SP_ComputerIcon},
               {TStandardIcon::Drive, QStyle::SP_DriveHDIcon}, {TStandardIcon::Removable, QStyle::SP_DriveFDIcon},
               {TStandardIcon::Trash, QStyle::SP_TrashIcon},   {TStandardIcon::Desktop, QStyle::SP_DesktopIcon}};
  const int Sizes[] = {8, 16, 32, 48};
  std::vector<std::vector<std::uint32_t>> Ours;
  for (const auto& C : Cases) {
    for (const int Size : Sizes) {
      std::string Key;
      std::vector<std::uint32_t> Pixels;
      ASSERT_EQ(Gdi::QtDesktopIcon({}, C.Icon, Size, Key, &Pixels), 1) << static_cast<int>(C.Icon) << " " << Size;
      Ours.push_back(Pixels);
    }
  }
  ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
  ASSERT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
  EXPECT_FALSE(ImageFormatPluginLoaded());
  std::size_t K = 0;
  for (const auto& C : Cases) {
    const QIcon Style = QApplication::style()->standardIcon(C.Sp);
    for (const int Size : Sizes) {
      EXPECT_EQ(Ours[K++], Drawn(Style, Size)) << static_cast<int>(C.Icon) << " " << Size;
    }
  }
}

}  // namespace
