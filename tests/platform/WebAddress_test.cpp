// Web addresses as browsers read them: links resolved against a page's address, request targets, %-escapes and
// the control-byte test.
#include "platform/rtl/WebAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TResolveCase {
  const char* Name;
  const char* Base;
  const char* Link;
  const char* Address;  // empty when the link resolves to nothing
  TAddressResult Result;
};

class ResolveWebAddressTest : public testing::TestWithParam<TResolveCase> {};

TEST_P(ResolveWebAddressTest, ResolvesAsABrowserDoes) {
  const TResolveCase& C = GetParam();
  std::string Out;
  EXPECT_EQ(ResolveWebAddress(C.Base, C.Link, Out), C.Result) << C.Base << " + " << C.Link;
  EXPECT_EQ(Out, C.Address) << C.Base << " + " << C.Link;
}

constexpr auto Ok = TAddressResult::Resolved;
const char* const Page = "http://h/a/b/page.html?x=1#old";

INSTANTIATE_TEST_SUITE_P(
    Links, ResolveWebAddressTest,
    testing::Values(
        TResolveCase{"Sibling", Page, "c.html", "http://h/a/b/c.html", Ok},
        TResolveCase{"Parent", Page, "../c.html", "http://h/a/c.html", Ok},
        TResolveCase{"RootRelative", Page, "/c.html", "http://h/c.html", Ok},
        TResolveCase{"ParentsAboveTheRootStopThere", Page, "../../../../above.html", "http://h/above.html", Ok},
        TResolveCase{"DotsInTheMiddle", Page, "x/./y/../z.html", "http://h/a/b/x/z.html", Ok},
        TResolveCase{"EscapedDots", Page, "%2e%2E/c.html", "http://h/a/c.html", Ok},
        TResolveCase{"TrailingParentKeepsTheSlash", Page, "x/..", "http://h/a/b/", Ok},
        TResolveCase{"SchemeRelative", Page, "//cdn.example/a.js", "http://cdn.example/a.js", Ok},
        TResolveCase{"SchemeRelativeHttps", "https://h/p.html", "//cdn.example/a.js", "https://cdn.example/a.js", Ok},
        TResolveCase{"BackslashesAreSlashes", Page, "sub\\inner.html", "http://h/a/b/sub/inner.html", Ok},
        TResolveCase{"BackslashSchemeRelative", Page, "\\\\cdn.example\\a.js", "http://cdn.example/a.js", Ok},
        TResolveCase{"BackslashInQueryStays", Page, "c.php?p=a\\b", "http://h/a/b/c.php?p=a\\b", Ok},
        TResolveCase{"QueryAlone", Page, "?page=2", "http://h/a/b/page.html?page=2", Ok},
        TResolveCase{"AnchorAlone", Page, "#top", "http://h/a/b/page.html?x=1#top", Ok},
        TResolveCase{"Empty", Page, "", "http://h/a/b/page.html?x=1", Ok},
        TResolveCase{"FragmentWithSlashes", Page, "../mod/core.html#</directory>",
                     "http://h/a/mod/core.html#</directory>", Ok},
        TResolveCase{"QueryWithDotsStays", Page, "c.php?next=/../x", "http://h/a/b/c.php?next=/../x", Ok},
        TResolveCase{"TabsAndLineBreaksGo", Page, " \tc\r\n.ht\nml ", "http://h/a/b/c.html", Ok},
        TResolveCase{"BlanksAndUtf8Stay", Page, "a page/caf\xC3\xA9.html", "http://h/a/b/a page/caf\xC3\xA9.html", Ok},
        TResolveCase{"DoubledScheme", Page, "http://http://host/x", "http://http//host/x", Ok},
        TResolveCase{"SameSchemeWithoutSlashesIsRelative", Page, "http:c.html", "http://h/a/b/c.html", Ok},
        TResolveCase{"SchemeAndHostInLowerCase", Page, "HTTP://Other.Example/X.html", "http://other.example/X.html",
                     Ok},
        TResolveCase{"DefaultPortDropped", Page, "http://h:80/x", "http://h/x", Ok},
        TResolveCase{"OtherPortKept", Page, "http://h:8080/x", "http://h:8080/x", Ok},
        TResolveCase{"UserInfoKept", Page, "http://u:p@h/x", "http://u:p@h/x", Ok},
        TResolveCase{"OtherSchemeKeptAsWritten", Page, "mailto:someone@example.com", "mailto:someone@example.com", Ok},
        TResolveCase{"HostWithLineBreakAndHeader", Page, "http://x\r\nY: z/", "", TAddressResult::BadPort},
        TResolveCase{"HostWithBlank", Page, "http://x y/", "", TAddressResult::BadHost},
        TResolveCase{"HostWithControlByte", Page, "http://x\x01y/", "", TAddressResult::BadHost},
        TResolveCase{"NoHost", Page, "http:///", "", TAddressResult::BadHost},
        TResolveCase{"PortTooLarge", Page, "http://h:65536/", "", TAddressResult::BadPort},
        TResolveCase{"NoBase", "", "c.html", "", TAddressResult::NoBase},
        TResolveCase{"OpaqueBase", "mailto:x@y", "c.html", "", TAddressResult::NoBase},
        TResolveCase{"FileSibling", "file:///site/index.html", "sub\\inner.html", "file:///site/sub/inner.html", Ok},
        TResolveCase{"FileAboveTheRoot", "file:///site/index.html", "../../x.html", "file:///x.html", Ok},
        TResolveCase{"FileSchemeRelative", "file:///site/index.html", "//server/x.html", "file://server/x.html", Ok},
        TResolveCase{"FileLocalhost", "", "file://localhost/x.html", "file:///x.html", Ok},
        TResolveCase{"FileWithoutSlashes", "", "file:/x/y.html", "file:///x/y.html", Ok}),
    [](const testing::TestParamInfo<TResolveCase>& I) { return std::string(I.param.Name); });

TEST(WebAddress, RequestTargetsAreEscapedAsABrowserSendsThem) {
  EXPECT_EQ(EscapeRequestTarget(" /a page/caf\xC3\xA9.html?q=\"x\"#frag "), "/a%20page/caf%C3%A9.html?q=%22x%22");
  EXPECT_EQ(EscapeRequestTarget("/x\r\nHost: evil/"), "/x%0D%0AHost:%20evil/");
  EXPECT_EQ(EscapeRequestTarget("/100%25/%zz"), "/100%25/%zz");
}

TEST(WebAddress, EscapesDecodeAndLocalPathsAreFound) {
  EXPECT_EQ(PercentDecode("a%20b%2Fc+d%00%4"), "a b/c+d%00%4");
  EXPECT_EQ(LocalPathOfAddress("file:///site/a%20b.html?x#y"), "/site/a b.html");
  EXPECT_EQ(LocalPathOfAddress("FILE://LocalHost/x.html"), "/x.html");
  EXPECT_EQ(LocalPathOfAddress("file://server/x.html"), "");
  EXPECT_EQ(LocalPathOfAddress("/site/caf%C3%A9.html#a/b"), "/site/caf\xC3\xA9.html");
  EXPECT_EQ(HexDigitValue('7'), 7);
  EXPECT_EQ(HexDigitValue('b'), 11);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('g'), -1);
}

TEST(WebAddress, ControlBytesAreFound) {
  EXPECT_FALSE(HasControlByte("Mozilla/5.0 (X11; caf\xC3\xA9)"));
  EXPECT_TRUE(HasControlByte("agent\r\nX-Injected: 1"));
  EXPECT_TRUE(HasControlByte(std::string("a\0b", 3)));
  EXPECT_TRUE(HasControlByte("a\x7F"));
  EXPECT_TRUE(HasControlByte("a\tb"));
}

}  // namespace
