// Tests of the file and path functions: names, file tests, normalising and resolving links.
#include "core/Pathprocessor.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Path functions are run over tables that pair an input with the expected text and, where there is
// one, the result code. Each row for resolving links becomes a test of its own, while the tables
// for normalising and for names are looped over inside one test. File paths and web addresses go
// through the same functions and are told apart by flags, because '?' and '#' are ordinary
// characters in a file name but end the path of an address. The last test works on a real file in
// a temporary folder.
struct TResolveCase {
  const char* Name;
  const char* Base;
  const char* Target;
  int Flags;
  const char* Result;
  int Code;
};

// Has no members because TestWithParam already supplies GetParam, and a row is the whole input.
class ResolveRelativePathTest : public ::testing::TestWithParam<TResolveCase> {};

TEST_P(ResolveRelativePathTest, Resolves) {
  const TResolveCase& C = GetParam();
  // Success is 0, so starting from 99 shows that the call wrote the code itself.
  int Code = 99;
  const StrStore R = ResolveRelativePath(C.Base, C.Target, C.Flags, &Code);
  EXPECT_EQ(Code, C.Code);
  EXPECT_STREQ(R.text, C.Result);
}

const int File = RESOLVE_FILE | RESOLVE_BASE_DOCUMENT;
const int Url = RESOLVE_URL | RESOLVE_BASE_DOCUMENT;

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveRelativePathTest,
    ::testing::Values(
        // Document paths on this platform's file system.
        TResolveCase{"FileSibling", "/a/b.htm", "c.gif", File, "/a/c.gif", 0},
        TResolveCase{"FileParent", "/a/b.htm", "../c.gif", File, "/c.gif", 0},
        TResolveCase{"FileFromRoot", "/a/b.htm", "/x/y.gif", File, "/x/y.gif", 0},
        TResolveCase{"FileAboveRoot", "/a/b.htm", "../../c.gif", File, "", PATH_TOO_MANY_PARENTS},
        TResolveCase{"FileDotParts", "/a/b/c.htm", "./../d/./e.gif", File, "/a/d/e.gif", 0},
        TResolveCase{"FileFolderBase", "/a/b/", "c.gif", File, "/a/b/c.gif", 0},
        TResolveCase{"FileTargetWithSlashes", "/a/b.htm", "img/c.gif", RESOLVE_TARGET_AS_FILE | RESOLVE_BASE_DOCUMENT,
                     "/a/img/c.gif", 0},
        TResolveCase{"FileInnerParent", "/a/b.htm", "x/../c.gif", File, "/a/c.gif", 0},
        TResolveCase{"FileUrlTarget", "/a/b.htm", "http://h/x.gif", File, "http://h/x.gif", 0},
        // Web addresses.
        TResolveCase{"UrlSibling", "http://h/a/b.htm", "c.gif", Url, "http://h/a/c.gif", 0},
        TResolveCase{"UrlParent", "http://h/a/b/c.htm", "../d.gif", Url, "http://h/a/d.gif", 0},
        TResolveCase{"UrlRootRelative", "http://h/a/b/c.htm", "/x.gif", Url, "http://h/x.gif", 0},
        TResolveCase{"UrlAboveHostStopsAtTheRoot", "http://h/a.htm", "../../x.gif", Url, "http://h/x.gif", 0},
        TResolveCase{"UrlAbsolute", "http://h/a.htm", "HTTP://other/x/../y.htm", Url, "http://other/y.htm", 0},
        TResolveCase{"UrlSchemeRelative", "https://h/a.htm", "//cdn.example/a.js", Url, "https://cdn.example/a.js", 0},
        TResolveCase{"UrlBackslashes", "http://h/a/b.htm", "sub\\c.gif", Url, "http://h/a/sub/c.gif", 0},
        TResolveCase{"UrlDoubledScheme", "http://h/a/b.htm", "http://http://host/x", Url, "http://http//host/x", 0},
        TResolveCase{"UrlBadHost", "http://h/a/b.htm", "http://x y/", Url, "", PATH_NORMALIZE_FAILED},
        TResolveCase{"UrlFolderBase", "http://h/a", "c.gif", RESOLVE_URL, "http://h/a/c.gif", 0},
        TResolveCase{"FilePageLinkBackslashes", "/a/b.htm", "sub\\c.gif", File | RESOLVE_PAGE_LINK, "/a/sub/c.gif", 0},
        TResolveCase{"FilePageLinkAboveRoot", "/a/b.htm", "../../c.gif", File | RESOLVE_PAGE_LINK, "/c.gif", 0},
        TResolveCase{"UrlAnchor", "http://h/a/b.htm", "#top", Url | RESOLVE_ANCHOR_SELF, "http://h/a/b.htm#top", 0},
        TResolveCase{"UrlAnchorAsFile", "http://h/a/b.htm", "#top", Url, "http://h/a/#top", 0},
        TResolveCase{"UrlHostOnly", "http://h", "x.htm", Url, "http://h/x.htm", 0},
        // A query and a fragment are no part of the path, whatever they hold.
        TResolveCase{"UrlFragmentWithSlashes", "http://h/ja/dir/index.html", "../mod/core.html#</directory>", Url,
                     "http://h/ja/mod/core.html#</directory>", 0},
        TResolveCase{"UrlBaseFragmentWithSlashes", "http://h/ja/mod/core.html#</directory>", "../x.html", Url,
                     "http://h/ja/x.html", 0},
        TResolveCase{"UrlBaseQueryWithSlashes", "http://h/a/p.php?next=/x/y", "c.gif", Url, "http://h/a/c.gif", 0},
        TResolveCase{"UrlTargetQueryKeepsDots", "http://h/a/b.htm", "c.php?next=/../x#/./y", Url,
                     "http://h/a/c.php?next=/../x#/./y", 0},
        TResolveCase{"UrlColonInQuery", "http://h/a/b.htm", "c.php?at=10:30#t:1", Url, "http://h/a/c.php?at=10:30#t:1",
                     0},
        TResolveCase{"UrlQueryAlone", "http://h/a/p.php?x=1#f", "?page=2", Url, "http://h/a/p.php?page=2", 0},
        TResolveCase{"UrlAnchorKeepsTheQuery", "http://h/a/p.php?x=1#old", "#top", Url | RESOLVE_ANCHOR_SELF,
                     "http://h/a/p.php?x=1#top", 0},
        TResolveCase{"UrlAnchorOfAFolder", "http://h/a/", "#top", Url | RESOLVE_ANCHOR_SELF, "http://h/a/#top", 0},
        TResolveCase{"FileNamesAreLiteral", "/a/C#/b?.htm", "c?.gif", File, "/a/C#/c?.gif", 0},
        TResolveCase{"UrlKeepBase", "placeholder", "x.htm", Url | RESOLVE_KEEP_BASE, "placeholder", 0},
        TResolveCase{"UrlKeepBaseAbsolute", "placeholder", "http://h/x", Url | RESOLVE_KEEP_BASE, "http://h/x", 0},
        TResolveCase{"NoStyle", "/a/b.htm", "c.gif", RESOLVE_BASE_DOCUMENT, "", PATH_RESOLVE_NO_STYLE},
        TResolveCase{"BaseAboveItsRoot", "http://h/../a.htm", "c.gif", Url, "http://h/c.gif", 0}),
    [](const ::testing::TestParamInfo<TResolveCase>& Info) { return std::string(Info.param.Name); });

// Each failing row expects an empty text beside its code. "../a/./b/.." loses only its "." part:
// the first ".." has no folder before it to remove, and the one that ends the path is kept. For a
// file, "b?" is a folder name like any other, so /a/b?/../c becomes /a/c.
TEST(NormalizePath, DotsAndCodes) {
  struct TCase {
    const char* In;
    int Style;
    const char* Out;
    int Code;
  } Cases[] = {
      {"a/b/../c", PATH_STYLE_FILE, "a/c", 0},
      {"a/./b", PATH_STYLE_FILE, "a/b", 0},
      {"/../x", PATH_STYLE_FILE, "", PATH_ABOVE_ROOT},
      {"../a/./b/..", PATH_STYLE_FILE, "../a/b/..", 0},
      {"http://h/a/../b", PATH_STYLE_URL, "http://h/b", 0},
      {"http://h/../b", PATH_STYLE_URL, "", PATH_ABOVE_ROOT},
      {"http://h/a/../b.php?x=/../y#/./z", PATH_STYLE_URL, "http://h/b.php?x=/../y#/./z", 0},
      {"/a/b?/../c", PATH_STYLE_FILE, "/a/c", 0},
      {"a/b", 0, "", PATH_NO_STYLE},
  };
  for (const TCase& C : Cases) {
    int Code = 99;
    // The call inside this check also fills Code, so the check of the code has to come after it.
    EXPECT_STREQ(NormalizePath(C.In, C.Style, &Code).text, C.Out) << C.In;
    EXPECT_EQ(Code, C.Code) << C.In;
  }
}

TEST(PathNames, FileAndUrlNames) {
  EXPECT_STREQ(GetFileNameFromPath("/home/u/page.htm").text, "page.htm");
  EXPECT_STREQ(GetPathFileName("page.htm").text, "page.htm");
  // A path ending in a slash has no file name, whereas GetUrlFileName below answers with the last
  // folder and its slash, "dir/".
  EXPECT_STREQ(GetFileNameFromPath("/home/u/").text, "");
  // Flag 2 drops the fragment; without it page.htm#sec is one name. The query goes in both cases,
  // and its slashes do not count: page.htm?next=/a/b gives page.htm, not b. A '?' behind the '#'
  // ends the name as well.
  struct TCase {
    const char* Url;
    int Flags;
    const char* Name;
  } Cases[] = {
      {"http://h/dir/page.htm?x=1", 0, "page.htm"},
      {"http://h/dir/page.htm?next=/a/b", 0, "page.htm"},
      {"http://h/dir/page.htm#sec", 0, "page.htm#sec"},
      {"http://h/dir/page.htm#sec", 2, "page.htm"},
      {"http://h/mod/core.html#</directory>", 2, "core.html"},
      {"http://h/mod/core.html#</directory>", 0, "core.html#</directory>"},
      {"http://h/dir/page.htm#sec?x=/y", 0, "page.htm#sec"},
      {"http://h/dir/?next=/a/b", 0, "dir/"},
      {"http://h/a/dir/", 0, "dir/"},
      {"page.htm", 0, "page.htm"},
  };
  for (const TCase& C : Cases) {
    EXPECT_STREQ(GetUrlFileName(C.Url, C.Flags).text, C.Name) << C.Url;
  }
  EXPECT_STREQ(RemoveUrlAnchor("http://h/a.htm#x").text, "http://h/a.htm");
  // The fragment starts at the first '#', wherever slashes follow.
  EXPECT_STREQ(RemoveUrlAnchor("http://h/#x/a.htm").text, "http://h/");
  EXPECT_STREQ(RemoveUrlAnchor("http://h/ja/mod/core.html#</directory>").text, "http://h/ja/mod/core.html");
  StrStore Address("http://h/core.html?next=/a#</dir>");
  // The two calls return how many characters they cut: "#</dir>" is 7, then "?next=/a" is 8. The
  // slashes inside both parts play no role.
  EXPECT_EQ(Address.removeAnchor(), 7);
  EXPECT_EQ(Address.removeQuery(), 8);
  EXPECT_STREQ(Address.text, "http://h/core.html");

  // Leading blanks are skipped, and a colon counts only ahead of any slash, so a/b:c has no
  // scheme.
  EXPECT_EQ(HasDriveOrScheme("  mailto:x@y"), 1);
  EXPECT_EQ(HasDriveOrScheme("a/b:c"), 0);
  // A forward slash counts here as well, whatever the name says.
  EXPECT_EQ(EndsWithBackslash("/a/"), 1);
  EXPECT_EQ(EndsWithBackslash(""), 0);
  EXPECT_EQ(IsAbsoluteWindowsPath("/a/b"), 1);
  // Starting at the root is not enough: a path that ends in a slash is turned down.
  EXPECT_EQ(IsAbsoluteWindowsPath("/a/"), 0);
  EXPECT_EQ(IsAbsoluteWindowsPath("a/b"), 0);
  // Flag 1 accepts a leading slash in place of a drive letter; 0 does not.
  EXPECT_EQ(HasDriveLetter("/a", 1), 1);
  EXPECT_EQ(HasDriveLetter("/a", 0), 0);
}

TEST(FileTests, ExistenceTimesAndSizes) {
  const TestSupport::TTempFolder Temp("zubcore-paths");
  const std::string& Dir = Temp.Path();
  const std::string Name = Dir + "/f.txt";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file. A named one would still be open, and the size read below could be 0.
  std::ofstream(Name, std::ios::binary) << "12345";

  EXPECT_EQ(DoesFileExist(Name.c_str()), 1);
  // The folder exists but is not a file, so the answer is 0.
  EXPECT_EQ(DoesFileExist(Dir.c_str()), 0);
  EXPECT_EQ(DoesFileExist((Dir + "/missing").c_str()), 0);

  FILETIME Time;
  // -1 is no valid size or answer, so the checks below show that both were written.
  Int64 Size = -1;
  int Found = -1;
  GetFileWriteTime(&Time, Name.c_str(), &Size, &Found);
  EXPECT_EQ(Found, 1);
  EXPECT_EQ(Size, 5);
  // A FILETIME counts from 1601, so a file written just now must lie beyond the Unix epoch.
  EXPECT_GT(FileTimeToInt64(Time), UnixEpochFileTime);
  // Time still holds the stamp of the first file; the zero expected below shows that a missing
  // file clears it.
  GetFileWriteTime(&Time, (Dir + "/missing").c_str(), &Size, &Found);
  EXPECT_EQ(Found, 0);
  EXPECT_EQ(FileTimeToInt64(Time), 0);
}

}  // namespace
