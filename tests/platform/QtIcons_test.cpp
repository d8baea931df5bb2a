// The toolkit's standard icons as the shell's image lists take them when no icon theme has an icon: drawn as the
// style's own, made without the toolkit loading its other image format plugins.
#include "platform/controls/TestHarness.h"
#include "platform/graphics/GdiInternals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Whether one of the toolkit's image format plugins (PNG's is built in) is loaded in this process.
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
  Harness::Start();
  const TStandardIcon Icons[] = {TStandardIcon::File,     TStandardIcon::FileLink, TStandardIcon::Folder,
                                 TStandardIcon::FolderOpen, TStandardIcon::Home,   TStandardIcon::Computer,
                                 TStandardIcon::Drive,    TStandardIcon::Removable, TStandardIcon::Trash,
                                 TStandardIcon::Desktop};
  const int Sizes[] = {8, 16, 32, 48};
  std::vector<std::vector<std::uint32_t>> Ours;
  for (const TStandardIcon Icon : Icons) {
    for (const int Size : Sizes) {
      std::string Key;
      std::vector<std::uint32_t> Pixels;
      ASSERT_EQ(Gdi::DesktopIcon({}, Icon, Size, Key, &Pixels), 1) << static_cast<int>(Icon) << " " << Size;
      Ours.push_back(Pixels);
    }
  }
  EXPECT_FALSE(ImageFormatPluginLoaded());
  std::size_t K = 0;
  for (const TStandardIcon Icon : Icons) {
    for (const int Size : Sizes) {
      const std::vector<std::uint32_t> Style = Harness::StyleStandardIconPixels(static_cast<int>(Icon), Size);
      ASSERT_EQ(Style.size(), static_cast<std::size_t>(Size * Size)) << static_cast<int>(Icon) << " " << Size;
      EXPECT_EQ(Ours[K++], Style) << static_cast<int>(Icon) << " " << Size;
    }
  }
}

}  // namespace
