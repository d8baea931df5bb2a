// Loading large files with progress: the wait window counts the load up, the text arrives whole, and a small file
// loads without any window.
#include "core/Loadprogress.h"

#include "FakeMainWindow.h"

#include "editor/Easyeditsource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The percentage of a "Loading ..." wait window entry, -1 for any other entry.
int PercentOf(const std::string& Entry) {
  const std::size_t Dots = Entry.rfind("... ");
  if (Entry.rfind("show:Quillon: Opening...|Loading \"big.txt\"... ", 0) != 0 || Dots == std::string::npos) {
    return -1;
  }
  return std::stoi(Entry.substr(Dots + 4));
}

TEST(LoadProgress, ALargeFileShowsHowFarItGotAndArrivesWhole) {
  FakeMainWindow Window;
  const std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("zubq-load-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  const std::string Big = (Folder / "big.txt").string();
  const std::string Small = (Folder / "small.txt").string();
  int Lines = 0;
  {
    std::ofstream F(Big, std::ios::binary);
    for (std::size_t Written = 0; Written < (3u << 20); ++Lines) {
      const std::string Line = "line " + std::to_string(Lines) + " of a large document\n";
      F << Line;
      Written += Line.size();
    }
    std::ofstream(Small, std::ios::binary) << "one\ntwo\n";
  }
  SetLoadProgressThreshold(1 << 20);
  TEasyEditSource Source(nullptr);
  LoadFileWithProgress(&Source, Big);
  EXPECT_EQ(Source.Strings()->GetCount(), Lines);
  EXPECT_EQ(Source.Strings()->GetStr(Lines - 1), "line " + std::to_string(Lines - 1) + " of a large document");
  EXPECT_EQ(Source.FileName, Big);
  ASSERT_GE(Window.WaitWindow.size(), 4u);
  EXPECT_EQ(PercentOf(Window.WaitWindow.front()), 0);
  EXPECT_EQ(PercentOf(Window.WaitWindow[Window.WaitWindow.size() - 2]), 100);
  EXPECT_EQ(Window.WaitWindow.back(), "hide");
  for (std::size_t I = 1; I + 1 < Window.WaitWindow.size(); ++I) {
    EXPECT_GT(PercentOf(Window.WaitWindow[I]), PercentOf(Window.WaitWindow[I - 1])) << Window.WaitWindow[I];
  }

  Window.WaitWindow.clear();
  LoadFileWithProgress(&Source, Small);
  EXPECT_EQ(Source.Strings()->GetCount(), 2);
  EXPECT_TRUE(Window.WaitWindow.empty());
  // A file that cannot be read raises as the plain load does, and leaves no window behind.
  EXPECT_ANY_THROW(LoadFileWithProgress(&Source, (Folder / "missing.txt").string()));
  EXPECT_TRUE(Window.WaitWindow.empty());
  SetLoadProgressThreshold(0);
  std::filesystem::remove_all(Folder);
}

}  // namespace
