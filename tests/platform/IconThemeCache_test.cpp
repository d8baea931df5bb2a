// The icon theme's cache and index as read without the toolkit: names found through their hash chains (names
// sharing a bucket, bytes above 127), damaged files refused or answered safely, the themes an index inherits; and
// the desktop's icons, whose theme the toolkit is asked for only where the caches leave it open.
#include "platform/win/IconThemeCache.h"

#include "platform/graphics/GdiInternals.h"
#include "tests/support/TempFolder.h"

#include "XvfbRerun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The cache's name hash worked out in signed arithmetic, apart from the reader's.
std::uint32_t ReferenceHash(const std::string& Name) {
  std::int64_t H = static_cast<signed char>(Name[0]);
  for (std::size_t K = 1; K < Name.size(); ++K) {
    H = static_cast<std::int32_t>(static_cast<std::uint32_t>(H * 31 + static_cast<signed char>(Name[K])));
  }
  return static_cast<std::uint32_t>(H);
}

void Put16(std::string& B, std::uint32_t V) {
  B += static_cast<char>(V >> 8);
  B += static_cast<char>(V);
}

void Put32(std::string& B, std::uint32_t V) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) {
    B += static_cast<char>(V >> Shift);
  }
}

void Set32(std::string& B, std::size_t At, std::uint32_t V) {
  for (int K = 0; K < 4; ++K) {
    B[At + K] = static_cast<char>(V >> (24 - 8 * K));
  }
}

// A cache of version 1 as the desktop's tool writes it: header, hash table, icons with their image lists (each in
// folder 0), the names, the folder list.
struct TBuilt {
  std::string Bytes;
  std::vector<std::size_t> IconAt;  // where each icon's chain word is
};

TBuilt BuildCache(const std::vector<std::string>& Folders, const std::vector<std::string>& Names, std::uint32_t Buckets) {
  TBuilt Out;
  std::string& B = Out.Bytes;
  Put16(B, 1);
  Put16(B, 0);
  Put32(B, 12);  // the hash table follows the header
  Put32(B, 0);   // the folder list's place, set at the end
  Put32(B, Buckets);
  const std::size_t Table = B.size();
  for (std::uint32_t K = 0; K < Buckets; ++K) {
    Put32(B, 0xFFFFFFFFu);
  }
  for (const std::string& Name : Names) {
    const std::size_t Icon = B.size();
    Out.IconAt.push_back(Icon);
    const std::size_t Bucket = Table + 4 * (ReferenceHash(Name) % Buckets);
    std::uint32_t Previous = 0;
    for (int K = 0; K < 4; ++K) {
      Previous = (Previous << 8) | static_cast<unsigned char>(B[Bucket + K]);
    }
    Put32(B, Previous);  // chained in front of what the bucket held
    Put32(B, static_cast<std::uint32_t>(Icon + 12));
    Put32(B, static_cast<std::uint32_t>(Icon + 12 + Name.size() + 1));
    B += Name;
    B += '\0';
    Put32(B, 1);  // one image: folder 0, a PNG file, no data
    Put16(B, 0);
    Put16(B, 4);
    Put32(B, 0);
    Set32(B, Bucket, static_cast<std::uint32_t>(Icon));
  }
  std::vector<std::uint32_t> FolderAt;
  for (const std::string& F : Folders) {
    FolderAt.push_back(static_cast<std::uint32_t>(B.size()));
    B += F;
    B += '\0';
  }
  Set32(B, 8, static_cast<std::uint32_t>(B.size()));
  Put32(B, static_cast<std::uint32_t>(Folders.size()));
  for (std::uint32_t At : FolderAt) {
    Put32(B, At);
  }
  return Out;
}

TEST(IconThemeCache, NamesAreFoundThroughTheirChainsAndOthersAreNot) {
  const std::vector<std::string> Names{"user-home", "folder", "user-desktop", "caf\xC3\xA9", "\xE2\x82\xAC-sign"};
  for (const std::uint32_t Buckets : {1u, 3u, 251u}) {  // one bucket: every name in one chain
    const std::string Bytes = BuildCache({"16x16/places", "scalable/places"}, Names, Buckets).Bytes;
    TIconThemeCache C;
    ASSERT_TRUE(C.Read(Bytes)) << Buckets;
    EXPECT_EQ(C.Folders(), (std::vector<std::string>{"16x16/places", "scalable/places"}));
    for (const std::string& N : Names) {
      EXPECT_TRUE(C.Has(N)) << N << " in " << Buckets;
    }
    for (const char* N : {"user", "user-trash", "folde", "folder-open", "", "caf", "\xE2\x82\xAC"}) {
      EXPECT_FALSE(C.Has(N)) << N << " in " << Buckets;
    }
  }
}

TEST(IconThemeCache, BytesThatAreNoCacheAreRefused) {
  const std::string Good = BuildCache({"apps"}, {"gvim"}, 5).Bytes;
  std::string WrongVersion = Good;
  WrongVersion[1] = 2;
  std::string HashOutside = Good;
  Set32(HashOutside, 4, static_cast<std::uint32_t>(Good.size()));
  std::string NoBuckets = Good;
  Set32(NoBuckets, 12, 0);
  std::string TooManyBuckets = Good;
  Set32(TooManyBuckets, 12, 0x40000000u);
  std::string ListCut = Good;
  ListCut.pop_back();  // the folder list's last word is cut short
  std::string FolderUnended = Good;
  Set32(FolderUnended, Good.size() - 4, static_cast<std::uint32_t>(Good.size() - 1));  // no zero byte after it
  std::string FolderOutside = Good;
  Set32(FolderOutside, Good.size() - 4, 0xFFFFFFF0u);
  std::string Short = Good.substr(0, 11);
  std::string Empty;
  for (const std::string* Bad : {&Empty, &Short, &WrongVersion, &HashOutside, &NoBuckets, &TooManyBuckets, &ListCut,
                                 &FolderUnended, &FolderOutside}) {
    TIconThemeCache C;
    EXPECT_TRUE(C.Read(Good));
    EXPECT_FALSE(C.Read(*Bad)) << Bad->size();  // what was read before goes
    EXPECT_TRUE(C.Folders().empty());
    EXPECT_FALSE(C.Has("gvim"));
  }
}

// A chain that loops or leaves the file ends the search; the name is then taken as listed (the toolkit is asked).
TEST(IconThemeCache, ADamagedChainEndsTheSearchAndLeavesTheAnswerToTheToolkit) {
  TBuilt Looped = BuildCache({"apps"}, {"a", "b"}, 1);
  Set32(Looped.Bytes, Looped.IconAt[0], static_cast<std::uint32_t>(Looped.IconAt[1]));  // a -> b -> a ...
  TIconThemeCache C;
  ASSERT_TRUE(C.Read(Looped.Bytes));
  EXPECT_TRUE(C.Has("a"));
  EXPECT_TRUE(C.Has("zz"));  // not found before the loop shows

  TBuilt Outside = BuildCache({"apps"}, {"a"}, 1);
  Set32(Outside.Bytes, Outside.IconAt[0] + 4, 0x7FFFFFF0u);  // its name lies outside the file
  ASSERT_TRUE(C.Read(Outside.Bytes));
  EXPECT_TRUE(C.Has("a"));
}

TEST(IconThemeInherits, OnlyTheIconThemeGroupsKeyCounts) {
  struct TCase {
    const char* Index;
    std::vector<std::string> Want;
  };
  const TCase Cases[] = {
      {"[Icon Theme]\nName=Mine\nInherits=Adwaita, hicolor\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\n",
       {"Adwaita", "hicolor"}},
      {"# comment\r\n[Icon Theme]\r\nInherits = gnome ,, hicolor \r\n", {"gnome", "hicolor"}},
      {"[Icon Theme]\nInheritsFrom=x\nName=Y\n[16x16/apps]\nInherits=nope\n", {}},
      {"[Other]\nInherits=nope\n", {}},
      {"[Icon Theme]\nInherits=a\nInherits=b\n", {"b"}},
      {"", {}},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(IconThemeInherits(C.Index), C.Want) << C.Index;
  }
}

// ---- The desktop's icons -------------------------------------------------------------------------------------
// On X11, where the toolkit has an icon theme (headless it has none). Each case runs in a process of its own (the
// toolkit reads the theme's places once a process): a user's theme folder (the fallback theme's, in the user's data
// folder) with a red icon of the desktop, its index, and a cache as the case has it. The process ends with 0 where
// the icons came from where they should.

constexpr const char* InnerVariable = "ZUBQ_ICON_THEME_X11_INNER";

// A red 16 x 16 PNG image.
void WriteRedIcon(const std::string& Path) {
  static const char Png[] =
      "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x10\x00\x00\x00\x10"
      "\x08\x02\x00\x00\x00\x90\x91\x68\x36\x00\x00\x00\x16\x49\x44\x41\x54\x78\xDA\x63\xF8\xCF\xC0\x40"
      "\x12\x62\x18\xD5\x30\xAA\x61\xF8\x6A\x00\x00\x90\xF9\xFF\x01\xF2\xEE\xE8\x57\x00\x00\x00\x00\x49"
      "\x45\x4E\x44\xAE\x42\x60\x82";
  std::ofstream(Path, std::ios::binary).write(Png, sizeof Png - 1);
}

void SetTime(const std::string& Path, long Seconds) {
  const timeval Times[2] = {{Seconds, 0}, {Seconds, 0}};
  (void)utimes(Path.c_str(), Times);
}

enum class TCacheCase { Lists, Stale };

[[noreturn]] void AskForTheDesktopIcons(TCacheCase Case) {
  TestSupport::TTempFolder Home("zubq-icontheme");
  const std::string Data = Home / ".local/share";
  const std::string Theme = Data + "/icons/hicolor";
  std::filesystem::create_directories(Theme + "/16x16/places");
  setenv("HOME", Home.Path().c_str(), 1);
  setenv("XDG_DATA_HOME", Data.c_str(), 1);
  std::ofstream(Theme + "/index.theme") << "[Icon Theme]\nName=Hicolor\nDirectories=16x16/places\n\n"
                                            "[16x16/places]\nSize=16\nContext=Places\nType=Fixed\n";
  WriteRedIcon(Theme + "/16x16/places/user-desktop.png");
  std::ofstream(Theme + "/icon-theme.cache", std::ios::binary)
      << BuildCache({"16x16/places"}, Case == TCacheCase::Lists ? std::vector<std::string>{"user-desktop"}
                                                                : std::vector<std::string>{},
                    5)
             .Bytes;
  // The cache newer than its folders; where it is stale, a folder it covers changed after it.
  for (const char* Folder : {"", "/16x16", "/16x16/places"}) {
    SetTime(Theme + Folder, 1000000000);
  }
  SetTime(Theme + "/icon-theme.cache", 1000000100);
  if (Case == TCacheCase::Stale) {
    SetTime(Theme + "/16x16/places", 1000000200);
  }
  int Failures = 0;
  auto Check = [&](bool Good, const std::string& What) {
    if (!Good) {
      std::fprintf(stderr, "%s\n", What.c_str());
      ++Failures;
    }
  };
  std::string Key;
  std::vector<std::uint32_t> Pixels;
  const int Found = Gdi::DesktopIcon({"user-desktop"}, TStandardIcon::Desktop, 16, Key, &Pixels);
  Check(Found == 1 && Key == "theme:user-desktop", "the desktop's icon came from " + Key);
  Check(Pixels.size() == 256 && (Pixels[8 * 16 + 8] & 0xFFFFFFu) == 0xFF0000u, "the desktop's icon is not the theme's");
  // A name no cache lists and no file has: the style's own icon.
  Key.clear();
  Check(Gdi::DesktopIcon({"user-trash"}, TStandardIcon::Trash, 16, Key, nullptr) == 1 &&
            Key.rfind("standard:", 0) == 0,
        "the trash's icon came from " + Key);
  std::fflush(stderr);
  std::_Exit(Failures == 0 ? 0 : 1);
}

TEST(DesktopIcons, TheThemesIconsOnX11) {
  XvfbRerun::RunInnerSuite(InnerVariable, "DesktopIconsX11Inner", "the icon theme's icons");
}

class DesktopIconsX11Inner : public ::testing::Test {
protected:
  void SetUp() override {
    if (!XvfbRerun::Inside(InnerVariable)) {
      GTEST_SKIP() << "runs under xvfb-run, started by DesktopIcons.TheThemesIconsOnX11";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(DesktopIconsX11Inner, AnIconTheThemesCacheListsComesFromTheTheme) {
  EXPECT_EXIT(AskForTheDesktopIcons(TCacheCase::Lists), ::testing::ExitedWithCode(0), "");
}

// A cache older than a folder it covers is not trusted: the icon added since is found all the same.
TEST_F(DesktopIconsX11Inner, AStaleCacheHidesNoIcon) {
  EXPECT_EXIT(AskForTheDesktopIcons(TCacheCase::Stale), ::testing::ExitedWithCode(0), "");
}

}  // namespace
