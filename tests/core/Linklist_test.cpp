// Tests of the link list without a window: building it from an engine result (served here by a small fake of the
// engine's list calls), reading the link-cache statuses, and the test whether an address lies under a base.
#include "core/Linklist.h"

#include "core/Fileinfoextraclass.h"
#include "core/Filestore.h"
#include "core/Validatorlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// The result the fake engine serves: its "links" and "linkstypes" lists (a null link is an item the engine could
// not give), and the link cache by absolute address.
struct TFakeResult {
  std::vector<const char*> Links;
  std::vector<const char*> Types;
  struct TCached {
    int Status;
    const char* Text;
    const char* Comment;
  };
  std::map<std::string, TCached> Cache;
  // A check running on while the statuses are read: after ChangeAfter more status lookups, Change is cached.
  int ChangeAfter = -1;
  std::pair<std::string, TCached> Change;
};
TFakeResult* Fake = nullptr;
constexpr int FakeHandle = 5;
constexpr int LinksList = 0;
constexpr int TypesList = 1;

ZUBInt ListIndex(ZUBInt Handle, ZUBInt Id, const char* Name) {
  if (Handle != FakeHandle || Id != ZUB_LIST_INDEX) {
    return -1;
  }
  return std::strcmp(Name, "links") == 0 ? LinksList : std::strcmp(Name, "linkstypes") == 0 ? TypesList : -1;
}
ZUBInt ListSize(ZUBInt Handle, ZUBInt Id, ZUBInt List) {
  if (Handle != FakeHandle || Id != ZUB_LIST_SIZE) {
    return -1;
  }
  return static_cast<ZUBInt>(List == LinksList ? Fake->Links.size() : Fake->Types.size());
}
const char* ListItem(ZUBInt Handle, ZUBInt Id, ZUBInt List, ZUBInt Index) {
  const std::vector<const char*>& Items = List == LinksList ? Fake->Links : Fake->Types;
  if (Handle != FakeHandle || Id != ZUB_LIST_ITEM || Index < 0 || static_cast<std::size_t>(Index) >= Items.size()) {
    return nullptr;
  }
  return Items[static_cast<std::size_t>(Index)];
}
ZUBInt CacheStatus(ZUBInt Id, const char* Address) {
  if (Fake->ChangeAfter >= 0 && Fake->ChangeAfter-- == 0) {
    Fake->Cache[Fake->Change.first] = Fake->Change.second;
  }
  auto It = Fake->Cache.find(Address);
  return Id != ZUB_LINK_CACHE_STATUS || It == Fake->Cache.end() ? -1 : It->second.Status;
}
const char* CacheText(ZUBInt Id, const char* Address) {
  auto It = Fake->Cache.find(Address);
  if (It == Fake->Cache.end()) {
    return nullptr;
  }
  return Id == ZUB_LINK_CACHE_TEXT ? It->second.Text : Id == ZUB_LINK_CACHE_COMMENT ? It->second.Comment : nullptr;
}

class LinklistTest : public ::testing::Test {
protected:
  TFakeResult Result;
  ZUBEntryPointTable Saved = ZUBCalls;
  PointerArrayManager* List = nullptr;

  void SetUp() override {
    Fake = &Result;
    ZUBCalls.ZUBGetInteger4EZ = ListIndex;
    ZUBCalls.ZUBGetInteger2EZ = ListSize;
    ZUBCalls.ZUBGetString4 = ListItem;
    ZUBCalls.ZUBGetInteger5EZ = CacheStatus;
    ZUBCalls.ZUBGetString5 = CacheText;
  }
  void TearDown() override {
    delete List;
    ZUBCalls = Saved;
    Fake = nullptr;
  }

  LinkEntry* Entry(int I) { return static_cast<LinkEntry*>(List->getPointer(I)); }
  std::string Absolute(int I) { return Entry(I)->address.text(); }
  std::string Extra(int I, int Slot) {
    const char* S = Entry(I)->getExtraString(Slot);
    return S != nullptr ? S : "(none)";
  }
};

TEST_F(LinklistTest, LinksAreDecodedResolvedAgainstTheBaseAndKeepTheirOrder) {
  Result.Links = {"a.html",
                  " sub/b%20c.html?x=1&amp;y=2 ",
                  nullptr,
                  "javascript:openWindow('pop.html', 'w')",
                  "../../../../../../../../../x.html",
                  "#top"};
  Result.Types = {"a", "a", "a", "a", "img"};
  int Count = -1;
  ASSERT_EQ(BuildLinkList(FakeHandle, &List, nullptr, &Count, "/site/dir/page.html#part", 1), LINKLIST_BUILT);
  EXPECT_EQ(Count, 6);
  ASSERT_EQ(List->getCount(), 5);  // the item the engine could not give is left out
  EXPECT_EQ(List->tags->getInt(LINKS_TAG_BUILT), 1);
  EXPECT_EQ(List->tags->getInt(LINKS_TAG_TOTAL), 5);
  EXPECT_EQ(List->tags->getInt(LINKS_TAG_STATUSES_READ), 0);

  EXPECT_EQ(Absolute(0), "/site/dir/a.html");
  // Character references decoded and blanks trimmed before resolving; the %-escapes stay in the address and are
  // decoded in its readable copy.
  EXPECT_EQ(Extra(1, LINK_STR_AS_USED), " sub/b%20c.html?x=1&amp;y=2 ");
  EXPECT_EQ(Extra(1, LINK_STR_DECODED), "sub/b%20c.html?x=1&y=2");
  EXPECT_EQ(Absolute(1), "/site/dir/sub/b%20c.html?x=1&y=2");
  EXPECT_EQ(Extra(1, LINK_STR_ABSOLUTE), "/site/dir/sub/b c.html?x=1&y=2");
  // The script link's first quoted argument stands for it; the order counts the engine's items.
  EXPECT_EQ(Extra(2, LINK_STR_AS_USED), "pop.html");
  EXPECT_EQ(Entry(2)->spareInts.getInt(LINK_INT_ORDER), 4);
  EXPECT_EQ(Absolute(3), "/x.html");  // ".." stops at the root, as a browser's does
  EXPECT_EQ(Extra(3, LINK_STR_TYPE), "img");
  EXPECT_EQ(Extra(4, LINK_STR_TYPE), "[not available]");
  for (int I = 0; I < List->getCount(); ++I) {
    EXPECT_EQ(Entry(I)->spareInts.getInt(LINK_INT_STATUS), LINK_NOT_CHECKED);
    EXPECT_EQ(Extra(I, LINK_STR_STATUS), "[not checked]");
    EXPECT_EQ(Entry(I)->spareInts.getInt(LINK_INT_CREDENTIALS), 0);
  }
  // Built once per result.
  EXPECT_EQ(BuildLinkList(FakeHandle, &List, nullptr, &Count, "/site/dir/page.html", 1), LINKLIST_ALREADY_BUILT);
  // No result: an empty list, marked built.
  EXPECT_EQ(BuildLinkList(-1, &List, nullptr, &Count, "/site/dir/page.html", 1), LINKLIST_NO_RESULT);
  EXPECT_EQ(List->getCount(), 0);
  EXPECT_EQ(List->tags->getInt(LINKS_TAG_BUILT), 1);
}

TEST_F(LinklistTest, LinksResolveAsABrowserResolvesThemOnDiskAndOnTheWeb) {
  Result.Links = {"x.css?v=1", "caf&eacute;.html#a/b", "?page=2", "#top", "../up.html?next=/a/b", "sub\\in&#233.html"};
  Result.Types = {"link", "a", "a", "a", "a", "a"};
  struct TBase {
    const char* Base;
    const char* Prefix;  // of every address
    const char* Document;
    const char* Up;
  } Bases[] = {
      // A document's file path is written as an address: its '#' is no fragment.
      {"/s #1/dir/page.html", "/s %231/dir/", "page.html", "/s %231/up.html"},
      // A page's address loses its fragment, slashes and all.
      {"http://h/ja/dir/page.html#</directory>", "http://h/ja/dir/", "page.html", "http://h/ja/up.html"},
      // A base element names a folder: on disk as a path that ends with '/'.
      {"/s #1/dir/", "/s %231/dir/", "", "/s %231/up.html"},
      {"http://h/ja/dir/", "http://h/ja/dir/", "", "http://h/ja/up.html"},
  };
  for (const TBase& B : Bases) {
    delete List;
    List = nullptr;
    int Count = -1;
    ASSERT_EQ(BuildLinkList(FakeHandle, &List, nullptr, &Count, B.Base, 1), LINKLIST_BUILT);
    ASSERT_EQ(List->getCount(), 6);
    const std::string P = B.Prefix;
    EXPECT_EQ(Absolute(0), P + "x.css?v=1") << B.Base;
    EXPECT_EQ(Absolute(1), P + "caf\xC3\xA9.html#a/b") << B.Base;
    EXPECT_EQ(Extra(1, LINK_STR_DECODED), "caf\xC3\xA9.html#a/b");
    EXPECT_EQ(Absolute(2), P + B.Document + "?page=2") << B.Base;
    EXPECT_EQ(Absolute(3), P + B.Document + "#top") << B.Base;
    EXPECT_EQ(Absolute(4), std::string(B.Up) + "?next=/a/b") << B.Base;
    EXPECT_EQ(Absolute(5), P + "sub/in\xC3\xA9.html") << B.Base;  // '\\' is '/' to a browser
  }
}

// A page on disk is a file address to a browser: its links resolve by the same rules as a web page's, so that a
// link naming another computer stays an address and nothing is read as a path by rules of its own.
TEST_F(LinklistTest, LinksOfAPageOnDiskResolveAgainstItsFileAddress) {
  const struct {
    const char* Link;
    const char* Absolute;
  } Cases[] = {
      {"//host/x.html", "file://host/x.html"},
      {"\\\\server\\share\\x.html", "file://server/share/x.html"},
      {"", "/s/d/page.html"},
      {"sub/..", "/s/d/"},
      {"sub/%2e%2e", "/s/d/"},
      {"/../x.html", "/x.html"},
      {"../../../x.html", "/x.html"},
      {"file:x.html", "/s/d/x.html"},
      {"file:", "/s/d/page.html"},
      {"file:/x.html", "/x.html"},
      {".a@b:c.html", "/s/d/.a@b:c.html"},
      {"http://h/x/../y.html", "http://h/y.html"},
      // Hosts as a browser asks for them: mapped to the names name servers know, escapes decoded.
      {"http://b\u00FCcher.test/x.html", "http://xn--bcher-kva.test/x.html"},
      {"http://B\u00DCCHER.test/", "http://xn--bcher-kva.test/"},
      {"http://ex\u00ADample.test/x.html", "http://example.test/x.html"},
      {"http://ex%61mple.test/x.html", "http://example.test/x.html"},
      {"HTTP://H/docs/.%2E/x.html", "http://h/x.html"},
  };
  for (const auto& C : Cases) {
    Result.Links.push_back(C.Link);
  }
  ASSERT_EQ(BuildLinkList(FakeHandle, &List, nullptr, nullptr, "/s/d/page.html", 1), LINKLIST_BUILT);
  ASSERT_EQ(List->getCount(), static_cast<int>(std::size(Cases)));
  for (int I = 0; I < List->getCount(); ++I) {
    EXPECT_EQ(Absolute(I), Cases[I].Absolute) << "[" << Cases[I].Link << "]";
  }
}

TEST_F(LinklistTest, TheOriginsCredentialsGoOnlyWithLinksUnderItsFolder) {
  Result.Links = {"a.html", "sub/b.html", "http://other.example/c.html", "/top.html"};
  fileinfoextraclass Origin;
  Origin.address = "http://site.example/dir/page.html";
  Origin.userName = "user";
  Origin.password = "secret";
  Origin.userAgent = "Agent/1";
  Origin.SetUseCredentials(true, 1);
  ASSERT_EQ(BuildLinkList(FakeHandle, &List, &Origin, nullptr, Origin.address.text, 1), LINKLIST_BUILT);
  ASSERT_EQ(List->getCount(), 4);
  const int Under[] = {1, 1, 0, 0};
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(Absolute(I));
    EXPECT_EQ(Entry(I)->spareInts.getInt(LINK_INT_CREDENTIALS), Under[I]);
    EXPECT_EQ(Extra(I, LINK_STR_USER), Under[I] != 0 ? "user" : "(none)");
    EXPECT_EQ(Extra(I, LINK_STR_PASSWORD), Under[I] != 0 ? "secret" : "(none)");
    EXPECT_EQ(Extra(I, LINK_STR_AGENT), "Agent/1");
  }
  // Without credentials in use nothing is handed on.
  Origin.SetUseCredentials(false, 1);
  (void)List->setTag(LINKS_TAG_BUILT, 0);
  ASSERT_EQ(BuildLinkList(FakeHandle, &List, &Origin, nullptr, Origin.address.text, 1), LINKLIST_BUILT);
  EXPECT_EQ(Entry(0)->spareInts.getInt(LINK_INT_CREDENTIALS), 0);
}

TEST_F(LinklistTest, WithoutABaseNoAddressCanBeComputed) {
  Result.Links = {"a.html", "http://site.example/x.html"};
  ASSERT_EQ(BuildLinkList(FakeHandle, &List, nullptr, nullptr, "", 1), LINKLIST_BUILT);
  ASSERT_EQ(List->getCount(), 2);
  EXPECT_NE(Absolute(0).find("[can't compute; base URL not available]"), std::string::npos) << Absolute(0);
  EXPECT_EQ(Absolute(1), "http://site.example/x.html");
}

TEST_F(LinklistTest, StatusesComeFromTheLinkCacheAndAreCounted) {
  Result.Links = {"good.html", "bad.html", "warn.html", "unknown.html", "pending.html"};
  Result.Cache = {{"/s/good.html", {LINK_GOOD, "200 OK", nullptr}},
                  {"/s/bad.html", {LINK_BAD, "404 Not Found", "gone"}},
                  {"/s/warn.html", {LINK_WARNING, "301 Moved", "moved to /s/new.html"}},
                  {"/s/pending.html", {LINK_NOT_CHECKED, "", nullptr}}};
  ASSERT_EQ(BuildLinkList(FakeHandle, &List, nullptr, nullptr, "/s/index.html", 1), LINKLIST_BUILT);
  EXPECT_EQ(ReadLinkStatuses(List, 1), 0);
  const int Status[] = {LINK_GOOD, LINK_BAD, LINK_WARNING, LINK_NOT_CHECKED, LINK_NOT_CHECKED};
  const char* Text[] = {"200 OK", "404 Not Found", "301 Moved", "[not checked]", "[not checked]"};
  const char* Comment[] = {"", "gone", "moved to /s/new.html", "", ""};
  for (int I = 0; I < 5; ++I) {
    SCOPED_TRACE(Absolute(I));
    EXPECT_EQ(Entry(I)->spareInts.getInt(LINK_INT_STATUS), Status[I]);
    EXPECT_EQ(Extra(I, LINK_STR_STATUS), Text[I]);
    EXPECT_EQ(Extra(I, LINK_STR_COMMENT), Comment[I]);
  }
  EXPECT_EQ(List->tags->getInt(LINKS_TAG_GOOD), 1);
  EXPECT_EQ(List->tags->getInt(LINKS_TAG_BAD), 1);
  EXPECT_EQ(List->tags->getInt(LINKS_TAG_WARNING), 1);
  EXPECT_EQ(List->tags->getInt(LINKS_TAG_NOT_CHECKED), 2);
  EXPECT_EQ(List->tags->getInt(LINKS_TAG_STATUSES_READ), 1);
  // Read once unless forced.
  Result.Cache["/s/unknown.html"] = {LINK_GOOD, "200 OK", nullptr};
  EXPECT_EQ(ReadLinkStatuses(List, 1), 0);
  EXPECT_EQ(List->tags->getInt(LINKS_TAG_GOOD), 1);
  EXPECT_EQ(ReadLinkStatuses(List, 3), 0);
  EXPECT_EQ(List->tags->getInt(LINKS_TAG_GOOD), 2);
  EXPECT_EQ(Entry(3)->spareInts.getInt(LINK_INT_STATUS), LINK_GOOD);
}

TEST_F(LinklistTest, RepeatedLinksGetTheTextsOfTheirFirstEntryAndKeepTheirOwnOrderAndStatus) {
  // A large page repeats its links: each entry must read as if it had been made on its own.
  const std::string Long(100000, 'x');
  const std::string LongLink = "dir/" + Long + ".html";
  Result.Links = {"a.html", "a.html", "a.html", "", "", "a.html", LongLink.c_str(), LongLink.c_str(), "b.html"};
  Result.Types = {"a", "a", "img", "a", "a", "a", "a", "a", "a"};
  Result.Cache = {{"/s/a.html", {LINK_BAD, "404 Not Found", "gone"}}};
  fileinfoextraclass Origin;
  Origin.address = "/s/index.html";
  Origin.userName = "user";
  Origin.password = "";
  Origin.userAgent = "Agent/1";
  Origin.SetUseCredentials(true, 1);
  ASSERT_EQ(BuildLinkList(FakeHandle, &List, &Origin, nullptr, "/s/index.html", 1), LINKLIST_BUILT);
  ASSERT_EQ(List->getCount(), 9);
  const char* Absolutes[] = {"/s/a.html", "/s/a.html", "/s/a.html", "/s/index.html", "/s/index.html",
                             "/s/a.html", nullptr,     nullptr,     "/s/b.html"};
  const char* Types[] = {"a", "a", "img", "a", "a", "a", "a", "a", "a"};
  for (int I = 0; I < 9; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Absolute(I), Absolutes[I] != nullptr ? Absolutes[I] : "/s/dir/" + Long + ".html");
    EXPECT_EQ(Extra(I, LINK_STR_AS_USED), Result.Links[static_cast<std::size_t>(I)]);
    EXPECT_EQ(Extra(I, LINK_STR_DECODED), Result.Links[static_cast<std::size_t>(I)]);
    EXPECT_EQ(Extra(I, LINK_STR_ABSOLUTE), Absolute(I));
    EXPECT_EQ(Extra(I, LINK_STR_TYPE), Types[I]);
    EXPECT_EQ(Extra(I, LINK_STR_STATUS), "[not checked]");
    EXPECT_EQ(Extra(I, LINK_STR_COMMENT), "");
    EXPECT_EQ(Extra(I, LINK_STR_AGENT), "Agent/1");
    EXPECT_EQ(Extra(I, LINK_STR_USER), "user");
    EXPECT_EQ(Extra(I, LINK_STR_PASSWORD), "");
    EXPECT_EQ(Entry(I)->spareInts.getInt(LINK_INT_CREDENTIALS), 1);
    EXPECT_EQ(Entry(I)->spareInts.getInt(LINK_INT_ORDER), I + 1);
  }
  // The entries of a link of one type hold one copy of its address.
  EXPECT_EQ(Entry(1)->address.text(), Entry(0)->address.text());
  EXPECT_EQ(Entry(5)->address.text(), Entry(0)->address.text());
  EXPECT_EQ(Entry(7)->address.text(), Entry(6)->address.text());
  EXPECT_NE(Entry(2)->address.text(), Entry(0)->address.text());  // another type: an entry of its own
  EXPECT_NE(Entry(8)->address.text(), Entry(0)->address.text());
  // Statuses: every entry of an address gets it, and a later change reaches each of them, whatever they shared.
  EXPECT_EQ(ReadLinkStatuses(List, 1), 0);
  for (int I : {0, 1, 2, 5}) {
    EXPECT_EQ(Extra(I, LINK_STR_STATUS), "404 Not Found");
    EXPECT_EQ(Extra(I, LINK_STR_COMMENT), "gone");
    EXPECT_EQ(Entry(I)->spareInts.getInt(LINK_INT_STATUS), LINK_BAD);
  }
  EXPECT_EQ(Extra(8, LINK_STR_STATUS), "[not checked]");
  EXPECT_EQ(List->tags->getInt(LINKS_TAG_BAD), 4);
  Result.Cache["/s/a.html"] = {LINK_GOOD, "200 OK", nullptr};
  Result.Cache["/s/b.html"] = {LINK_WARNING, "301 Moved", "moved"};
  EXPECT_EQ(ReadLinkStatuses(List, 3), 0);
  for (int I : {0, 1, 2, 5}) {
    EXPECT_EQ(Extra(I, LINK_STR_STATUS), "200 OK");
    EXPECT_EQ(Extra(I, LINK_STR_COMMENT), "");
    EXPECT_EQ(Extra(I, LINK_STR_AS_USED), "a.html");
  }
  EXPECT_EQ(Extra(8, LINK_STR_COMMENT), "moved");
  EXPECT_EQ(Extra(7, LINK_STR_STATUS), "[not checked]");
  EXPECT_EQ(List->tags->getInt(LINKS_TAG_GOOD), 4);
  // An entry changed on its own leaves the entries it shared texts with as they were.
  ASSERT_EQ(Entry(1)->setExtraString(LINK_STR_COMMENT, "mine"), FILESTORE_DONE);
  EXPECT_EQ(Extra(1, LINK_STR_COMMENT), "mine");
  EXPECT_EQ(Extra(0, LINK_STR_COMMENT), "");
  EXPECT_EQ(Extra(5, LINK_STR_COMMENT), "");
  // Building the list again, and freeing it, frees entries that shared their texts (checked by the sanitizer builds
  // and heap checkers).
  ASSERT_EQ(List->setTag(LINKS_TAG_BUILT, 0), 1);
  ASSERT_EQ(BuildLinkList(FakeHandle, &List, &Origin, nullptr, "/s/index.html", 1), LINKLIST_BUILT);
  EXPECT_EQ(Absolute(7), "/s/dir/" + Long + ".html");
  EXPECT_EQ(Entry(5)->address.text(), Entry(0)->address.text());
}

// An entry's address is its own typed text: an entry is no string that could be copied or written as one, and a
// copy of a shared address holds it beyond the entries and the list that shared it.
static_assert(!std::is_convertible_v<LinkEntry*, StrStore*>);
static_assert(!std::is_convertible_v<LinkEntry&, const StrStore&>);
// Nor does an entry carry a string of its own beside its address and texts (not even privately): a list of a
// page's hundreds of thousands of links would hold that string's buffer for nothing.
static_assert(!std::is_base_of_v<StrStore, LinkEntry>);

TEST(LinkEntry, ANumberOutsideTheIntegersReadsAsMinusOneAndChangesNoneOfThem) {
  LinkEntry E(7);
  E.spareInts.getIntRef(LINK_INT_CREDENTIALS) = 1;
  for (const int Bad : {-1, LINK_INT_STATUS + 1, 1000}) {
    E.spareInts.getIntRef(Bad) = 99;
    EXPECT_EQ(E.spareInts.getInt(Bad), -1) << Bad;
  }
  EXPECT_EQ(E.spareInts.getInt(LINK_INT_CREDENTIALS), 1);
  EXPECT_EQ(E.spareInts.getInt(LINK_INT_ORDER), 7);
  EXPECT_EQ(E.spareInts.getInt(LINK_INT_STATUS), LINK_NOT_CHECKED);
}

TEST_F(LinklistTest, ASharedAddressHeldBeyondItsListStaysWhole) {
  const std::string Tabbed =
      "dir/\tgr\xc3\xbc\xc3\x9f"
      "e " +
      std::string(5000, 'x') + ".html";
  Result.Links = {Tabbed.c_str(), Tabbed.c_str(), Tabbed.c_str()};
  Result.Types = {"a", "a", "a"};
  ASSERT_EQ(BuildLinkList(FakeHandle, &List, nullptr, nullptr, "/s/index.html", 1), LINKLIST_BUILT);
  ASSERT_EQ(List->getCount(), 3);
  const std::string Expected = Absolute(0);
  LinkAddressText Kept = Entry(1)->address;
  EXPECT_EQ(Kept.text(), Entry(2)->address.text());
  LinkAddressText Other;
  ASSERT_TRUE(Other.assign("elsewhere"));
  Other = Kept;
  delete List;
  List = nullptr;
  EXPECT_EQ(std::string(Kept.text(), static_cast<std::size_t>(Kept.length())), Expected);
  EXPECT_STREQ(Other.text(), Expected.c_str());
  Other = LinkAddressText();
  EXPECT_STREQ(Other.text(), "");
  EXPECT_EQ(Other.length(), 0);
}

struct TUnderCase {
  const char* Name;
  const char* Base;
  const char* Address;
  int Expected;
};

class IsUnderBaseURLTest : public ::testing::TestWithParam<TUnderCase> {};

TEST_P(IsUnderBaseURLTest, ComparesWithTheBasesFolder) {
  const TUnderCase& C = GetParam();
  EXPECT_EQ(IsUnderBaseURL(C.Base, C.Address, 1), C.Expected);
  EXPECT_EQ(IsUnderBaseURL(C.Base, C.Address, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IsUnderBaseURLTest,
    ::testing::Values(TUnderCase{"SameFolder", "http://s.example/dir/page.html", "http://s.example/dir/a.html", 1},
                      TUnderCase{"Subfolder", "http://s.example/dir/page.html", "http://s.example/dir/sub/a.html", 1},
                      TUnderCase{"CaseIgnored", "http://s.example/Dir/page.html", "HTTP://S.EXAMPLE/dir/a.html", 1},
                      TUnderCase{"ParentFolder", "http://s.example/dir/page.html", "http://s.example/a.html", 0},
                      TUnderCase{"OtherSite", "http://s.example/dir/page.html", "http://t.example/dir/a.html", 0},
                      TUnderCase{"FileUnderFolder", "/home/u/site/index.html", "/home/u/site/img/a.png", 1},
                      TUnderCase{"FileElsewhere", "/home/u/site/index.html", "/home/u/other/a.png", 0},
                      TUnderCase{"NoBase", "", "http://s.example/a.html", 0},
                      TUnderCase{"ParentWrittenInside", "http://s.example/dir/page.html",
                                 "http://s.example/dir/%2e%2e/secret.html", 0},
                      TUnderCase{"DefaultPortWritten", "http://s.example/dir/page.html",
                                 "http://s.example:80/dir/a.html", 1}),
    [](const ::testing::TestParamInfo<TUnderCase>& Info) { return std::string(Info.param.Name); });

}  // namespace

// A large page's repeated link is read while its check runs on: its entries that got the newer answer share one
// block of texts (not one each), and the next reading joins them all again.
TEST_F(LinklistTest, EntriesOfALinkShareTheirTextsAgainWhenItsCheckEndsWhileTheyAreRead) {
  Result.Links = {"\xC3\xA9t\xC3\xA9.html", "\xC3\xA9t\xC3\xA9.html", "\xC3\xA9t\xC3\xA9.html",
                  "\xC3\xA9t\xC3\xA9.html", "\xC3\xA9t\xC3\xA9.html", "b.html"};
  Result.Types = {"a", "a", "a", "a", "a", "a"};
  ASSERT_EQ(BuildLinkList(FakeHandle, &List, nullptr, nullptr, "/s/index.html", 1), LINKLIST_BUILT);
  const std::string Address = Entry(0)->address.text();
  Result.ChangeAfter = 2;  // the first two entries are read before the answer comes
  Result.Change = {Address, {LINK_GOOD, "200 OK\t\xE6\x97\xA5", "fine"}};
  auto Blocks = [&](std::initializer_list<int> Entries) {
    std::set<const void*> Keys;
    for (int I : Entries) {
      Keys.insert(Entry(I)->extraStringsKey());
    }
    return Keys.size();
  };
  EXPECT_EQ(ReadLinkStatuses(List, 3), 0);
  for (int I = 0; I < 5; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Extra(I, LINK_STR_STATUS), I < 2 ? "[not checked]" : "200 OK\t\xE6\x97\xA5");
    EXPECT_EQ(Extra(I, LINK_STR_COMMENT), I < 2 ? "" : "fine");
    EXPECT_EQ(Extra(I, LINK_STR_AS_USED), Result.Links[0]);
  }
  EXPECT_EQ(Blocks({0, 1}), 1u);
  EXPECT_EQ(Blocks({2, 3, 4}), 1u);
  EXPECT_EQ(List->tags->getInt(LINKS_TAG_GOOD), 3);
  EXPECT_EQ(ReadLinkStatuses(List, 3), 0);
  EXPECT_EQ(Blocks({0, 1, 2, 3, 4}), 1u);
  EXPECT_EQ(Extra(0, LINK_STR_STATUS), "200 OK\t\xE6\x97\xA5");
  EXPECT_EQ(Extra(5, LINK_STR_STATUS), "[not checked]");
  EXPECT_EQ(List->tags->getInt(LINKS_TAG_GOOD), 5);
}
