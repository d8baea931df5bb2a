// Web addresses as browsers read them: links resolved against a page's address, request targets, %-escapes and
// the control-byte test.
#include "platform/rtl/WebAddress.h"

#include "support/Corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct TResolveCase {
  const char* Name;
  const char* Base;
  std::string_view Link;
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
        TResolveCase{"FileWithoutSlashes", "", "file:/x/y.html", "file:///x/y.html", Ok},
        TResolveCase{"FileSchemeAndNameIsBesideThePage", "file:///site/index.html", "file:x.html",
                     "file:///site/x.html", Ok},
        TResolveCase{"FileSchemeAloneIsThePage", "file:///site/index.html?q#f", "file:", "file:///site/index.html?q",
                     Ok},
        TResolveCase{"FileSchemeAndRootPath", "file:///site/index.html", "file:/x.html", "file:///x.html", Ok},
        TResolveCase{"FileEmptyLinkIsThePage", "file:///site/index.html", "", "file:///site/index.html", Ok},
        TResolveCase{"FileTrailingParent", "file:///site/a/index.html", "b/..", "file:///site/a/", Ok},
        TResolveCase{"FileTrailingEscapedParent", "file:///site/a/index.html", "b/%2e%2e", "file:///site/a/", Ok},
        TResolveCase{"FileRootParent", "file:///site/index.html", "/../x.html", "file:///x.html", Ok},
        TResolveCase{"FileBackslashServer", "file:///site/index.html", "\\\\server\\x.html", "file://server/x.html",
                     Ok},
        TResolveCase{"DotNameWithAtAndColonIsNoScheme", "file:///site/index.html", ".a@b:c.html",
                     "file:///site/.a@b:c.html", Ok},
        TResolveCase{"InternationalHost", Page,
                     "http://b\xC3\xBC"
                     "cher.test/",
                     "http://xn--bcher-kva.test/", Ok},
        TResolveCase{"InternationalHostInUpperCase", Page,
                     "http://B\xC3\x9C"
                     "CHER.test/",
                     "http://xn--bcher-kva.test/", Ok},
        TResolveCase{"SoftHyphenInHostIsDropped", Page,
                     "http://ex\xC2\xAD"
                     "ample.test/",
                     "http://example.test/", Ok},
        TResolveCase{"EscapedHost", Page, "//ex%61mple.test/x", "http://example.test/x", Ok},
        TResolveCase{"EscapedInternationalHost", Page, "http://b%C3%BCcher.test/", "http://xn--bcher-kva.test/", Ok},
        TResolveCase{"EscapedBlankInHost", Page, "http://a%20b/", "", TAddressResult::BadHost},
        TResolveCase{"EscapedZeroInHost", Page, "http://a%00b/", "", TAddressResult::BadHost},
        TResolveCase{"ZeroByteInAnInternationalHost", Page, std::string_view("http://b\xC3\xBC\0x.test/", 18), "",
                     TAddressResult::BadHost},
        TResolveCase{"BrokenUtf8InHost", Page,
                     "http://b\xFC"
                     "cher.test/",
                     "", TAddressResult::BadHost},
        TResolveCase{"NumericHost", Page, "http://0x7f.1/", "http://127.0.0.1/", Ok},
        TResolveCase{"OneNumberHost", Page, "http://2130706433/", "http://127.0.0.1/", Ok},
        TResolveCase{"NumberTooLargeForTheHost", Page, "http://1.2.3.256/", "", TAddressResult::BadHost},
        TResolveCase{"NameEndingInANumber", Page, "http://a.1/", "", TAddressResult::BadHost},
        TResolveCase{"Ipv6InItsShortestForm", Page, "http://[0:0:0:0:0:0:0:1]:8080/", "http://[::1]:8080/", Ok},
        TResolveCase{"Ipv6WithIpv4", Page, "http://[::FFFF:1.2.3.4]/", "http://[::ffff:102:304]/", Ok},
        TResolveCase{"Ipv6WithTwoCompressions", Page, "http://[1::2::3]/", "", TAddressResult::BadHost}),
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

struct TWithinCase {
  const char* Name;
  const char* Address;
  const char* Limit;
  bool Within;
};

class AddressWithinTest : public testing::TestWithParam<TWithinCase> {};

TEST_P(AddressWithinTest, ComparesTheResolvedAddressOnASegmentBoundary) {
  const TWithinCase& C = GetParam();
  EXPECT_EQ(IsAddressWithin(C.Address, C.Limit), C.Within) << C.Address << " within " << C.Limit;
}

const char* const Docs = "http://host/docs/";

INSTANTIATE_TEST_SUITE_P(
    Limits, AddressWithinTest,
    testing::Values(TWithinCase{"Inside", "http://host/docs/a.html", Docs, true},
                    TWithinCase{"Deeper", "http://host/docs/x/y/a.html?q=/../#f", Docs, true},
                    TWithinCase{"TheFolderItself", "http://host/docs/", Docs, true},
                    TWithinCase{"ParentLeaves", "http://host/docs/../private1.html", Docs, false},
                    TWithinCase{"EscapedParentLeaves", "http://host/docs/%2e%2e/private2.html", Docs, false},
                    TWithinCase{"UpperCaseSchemeAndHost", "HTTP://HOST/docs/../private4.html", Docs, false},
                    TWithinCase{"MixedEscapedParent", "http://host/docs/.%2E/private6.html", Docs, false},
                    TWithinCase{"BackslashParent", "http://host/docs\\..\\private.html", Docs, false},
                    TWithinCase{"ParentThatStaysInside", "http://host/docs/x/../a.html", Docs, true},
                    TWithinCase{"UpperCaseSchemeAndHostInside", "HTTP://HOST:80/docs/a.html", Docs, true},
                    TWithinCase{"SiblingFolderWithTheSamePrefix", "http://host/docs-old/a.html", Docs, false},
                    TWithinCase{"SiblingWithoutSlashInTheLimit", "http://host/docs-old/a.html", "http://host/docs",
                                false},
                    TWithinCase{"FolderWithoutSlashInTheLimit", "http://host/docs/a.html", "http://host/docs", true},
                    TWithinCase{"FolderWithoutItsSlash", "http://host/docs", Docs, false},
                    TWithinCase{"EscapedLetterInside", "http://host/%64ocs/a.html", Docs, true},
                    TWithinCase{"CaseOfThePathIgnored", "http://host/DOCS/a.html", Docs, true},
                    TWithinCase{"OtherHost", "http://other/docs/a.html", Docs, false},
                    TWithinCase{"OtherPort", "http://host:8080/docs/a.html", Docs, false},
                    TWithinCase{"OtherScheme", "https://host/docs/a.html", Docs, false},
                    TWithinCase{"LimitWithDots", "http://host/docs/a.html", "http://host/x/../docs/", true},
                    TWithinCase{"NotAnAddress", "docs/a.html", Docs, false},
                    TWithinCase{"OpaqueAddress", "mailto:x@host", Docs, false},
                    TWithinCase{"LocalFolder", "file:///site/docs/a%20b.html", "/site/docs/", true},
                    TWithinCase{"LocalParentLeaves", "file:///site/docs/%2e%2e/secret.html", "/site/docs/", false},
                    TWithinCase{"LocalFolderWithHash", "file:///site%20%231/docs/a.html", "/site #1/docs", true},
                    TWithinCase{"LocalSibling", "file:///site/docs-old/a.html", "/site/docs", false}),
    [](const testing::TestParamInfo<TWithinCase>& I) { return std::string(I.param.Name); });

TEST(WebAddress, ControlBytesAreFound) {
  EXPECT_FALSE(HasControlByte("Mozilla/5.0 (X11; caf\xC3\xA9)"));
  EXPECT_TRUE(HasControlByte("agent\r\nX-Injected: 1"));
  EXPECT_TRUE(HasControlByte(std::string("a\0b", 3)));
  EXPECT_TRUE(HasControlByte("a\x7F"));
  EXPECT_TRUE(HasControlByte("a\tb"));
}

}  // namespace

namespace {

// A JSON string's text (the quotes included in S), as the corpus file writes its fields.
std::string JsonText(std::string_view S) {
  std::string Out;
  for (std::size_t I = 1; I + 1 < S.size(); ++I) {
    if (S[I] != '\\') {
      Out += S[I];
      continue;
    }
    const char E = S[++I];
    if (E == 'u') {
      unsigned Code = static_cast<unsigned>(std::stoul(std::string(S.substr(I + 1, 4)), nullptr, 16));
      I += 4;
      if (Code >= 0xD800 && Code < 0xDC00 && I + 6 < S.size() && S[I + 1] == '\\' && S[I + 2] == 'u') {
        const unsigned Low = static_cast<unsigned>(std::stoul(std::string(S.substr(I + 3, 4)), nullptr, 16));
        Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
        I += 6;
      }
      if (Code < 0x80) {
        Out += static_cast<char>(Code);
      } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
      } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
      } else {
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
      }
      continue;
    }
    Out += E == 'n' ? '\n' : E == 'r' ? '\r' : E == 't' ? '\t' : E == 'b' ? '\b' : E == 'f' ? '\f' : E;
  }
  return Out;
}

// An address as it goes on the wire, with the escapes that do not change what a server reads made alike: the two
// parsers escape different sets of printable characters, which a server decodes the same.
std::string Wire(std::string_view Address) {
  const std::string Escaped = EscapeRequestTarget(Address);
  std::string Out;
  for (std::size_t I = 0; I < Escaped.size(); ++I) {
    if (Escaped[I] == '%' && I + 2 < Escaped.size() && HexDigitValue(Escaped[I + 1]) >= 0 &&
        HexDigitValue(Escaped[I + 2]) >= 0) {
      const int C = HexDigitValue(Escaped[I + 1]) * 16 + HexDigitValue(Escaped[I + 2]);
      if (C > ' ' && C < 0x7F && std::string_view("%/?#").find(static_cast<char>(C)) == std::string_view::npos) {
        Out += static_cast<char>(C);
      } else {
        Out += '%';
        Out += static_cast<char>(std::toupper(static_cast<unsigned char>(Escaped[I + 1])));
        Out += static_cast<char>(std::toupper(static_cast<unsigned char>(Escaped[I + 2])));
      }
      I += 2;
      continue;
    }
    Out += Escaped[I];
  }
  return Out;
}

// 1 for a segment ".", 2 for "..", also written with "%2e"; 0 for any other.
int DotSegment(std::string S) {
  for (std::size_t At = S.find('%'); At != std::string::npos && At + 2 < S.size(); At = S.find('%', At + 1)) {
    if (S[At + 1] == '2' && (S[At + 2] == 'e' || S[At + 2] == 'E')) {
      S.replace(At, 3, ".");
    }
  }
  return S == "." ? 1 : S == ".." ? 2 : 0;
}

// Node.js 20's parser leaves dot segments after a segment whose name begins with a dot in an absolute path
// ("http://h/a/.d/../x"), where the URL standard removes them: such an address of the table with its path's dot
// segments removed as the standard removes them, or empty when its path holds none.
std::string WithoutNodesDotSegments(const std::string& Address) {
  const std::size_t Authority = Address.find("://");
  if (Authority == std::string::npos) {
    return "";
  }
  const std::size_t PathStart = Address.find('/', Authority + 3);
  if (PathStart == std::string::npos) {
    return "";
  }
  const std::size_t PathEnd = std::min(Address.find_first_of("?#", PathStart), Address.size());
  std::vector<std::string> Segments;
  bool Changed = false;
  std::size_t I = PathStart + 1;
  for (;;) {
    const std::size_t J = std::min(Address.find('/', I), PathEnd);
    const std::string Segment = Address.substr(I, J - I);
    const bool Last = J >= PathEnd;
    if (const int Dots = DotSegment(Segment); Dots > 0) {
      Changed = true;
      if (Dots == 2 && !Segments.empty()) {
        Segments.pop_back();
      }
      if (Last) {
        Segments.emplace_back();
      }
    } else {
      Segments.push_back(Segment);
    }
    if (Last) {
      break;
    }
    I = J + 1;
  }
  if (!Changed) {
    return "";
  }
  std::string Out = Address.substr(0, PathStart);
  for (const std::string& Segment : Segments) {
    Out += "/" + Segment;
  }
  return Out + Address.substr(PathEnd);
}

}  // namespace

// Link spellings made from parts real pages write, resolved against a few page addresses, give what the URL
// standard's parser gives (the table was made with it: tests/corpus/urls): the same address on the wire, or none
// (an address of a scheme that is never requested only resolves);
// and what goes on the wire never holds a blank, a control byte or a byte outside ASCII.
TEST(WebAddress, ResolvesGeneratedSpellingsAsTheUrlStandardDoes) {
  std::ifstream In(CorpusDir() + "urls/differential.tsv", std::ios::binary);
  ASSERT_TRUE(In) << "the table of spellings is missing";
  std::string Line;
  int Cases = 0;
  int Differences = 0;
  int KnownDeviations = 0;
  while (std::getline(In, Line)) {
    const std::size_t Tab1 = Line.find('\t');
    const std::size_t Tab2 = Line.find('\t', Tab1 + 1);
    ASSERT_NE(Tab2, std::string::npos) << Line;
    const std::string Base = JsonText(std::string_view(Line).substr(0, Tab1));
    const std::string Link = JsonText(std::string_view(Line).substr(Tab1 + 1, Tab2 - Tab1 - 1));
    std::string Expected = JsonText(std::string_view(Line).substr(Tab2 + 1));
    ++Cases;
    if (const std::string Standard = WithoutNodesDotSegments(Expected); !Standard.empty()) {
      Expected = Standard;
      ++KnownDeviations;
    }
    std::string Out;
    const bool Resolved = ResolveWebAddress(Base, Link, Out) == TAddressResult::Resolved;
    // An address of another scheme ("mailto:", "javascript:") is kept as written: it is never requested.
    const bool Kept = Resolved && !IsSpecialScheme(AddressScheme(Out));
    const std::string Got = Resolved ? (Kept ? "kept" : Wire(Out)) : "FAIL";
    const std::string Want = Expected == "FAIL" ? Expected : Kept ? "kept" : Wire(Expected);
    if (Got != Want) {
      if (++Differences <= 40) {
        ADD_FAILURE() << Base << " + [" << Link << "]: got " << Got << ", the standard gives " << Want;
      }
    }
    if (Resolved) {
      const std::string Target = EscapeRequestTarget(Out);
      EXPECT_TRUE(std::none_of(Target.begin(), Target.end(), [](char C) {
        return static_cast<unsigned char>(C) <= ' ' || static_cast<unsigned char>(C) >= 0x7F;
      })) << Target;
    }
  }
  EXPECT_GT(Cases, 10000);
  EXPECT_GT(KnownDeviations, 0);
  EXPECT_EQ(Differences, 0);
  std::printf("%d spellings, %d of them where the table's parser leaves dot segments\n", Cases, KnownDeviations);
}

TEST(WebAddressCredentials, OriginsAndWhereCredentialsGo) {
  EXPECT_EQ(AddressOrigin("http://Host.Example/x"), "http://host.example:80");
  EXPECT_EQ(AddressOrigin("HTTP://u:p@127.0.0.1:8000/a?b#c"), "http://127.0.0.1:8000");
  EXPECT_EQ(AddressOrigin("https://h:443/"), "https://h:443");
  EXPECT_EQ(AddressOrigin("http://h:080/"), "http://h:80");
  EXPECT_EQ(AddressOrigin("mailto:a@b"), "");
  EXPECT_EQ(AddressOrigin("/local/path"), "");
  EXPECT_EQ(AddressOrigin("http://bad host/"), "");
  const std::string Given = AddressOrigin("http://127.0.0.1:8000/site/");
  EXPECT_TRUE(CredentialsGoTo(Given, "http://127.0.0.1:8000/other/page.html"));
  EXPECT_TRUE(CredentialsGoTo(Given, "http://u@127.0.0.1:8000/"));
  EXPECT_FALSE(CredentialsGoTo(Given, "http://localhost:8000/"));  // another name of the same address
  EXPECT_FALSE(CredentialsGoTo(Given, "http://127.0.0.1:8001/"));
  EXPECT_FALSE(CredentialsGoTo(Given, "https://127.0.0.1:8000/"));
  EXPECT_FALSE(CredentialsGoTo(Given, "http://127.0.0.1:8000\\@evil.example/") &&
               AddressOrigin("http://127.0.0.1:8000\\@evil.example/") != Given);
  EXPECT_FALSE(CredentialsGoTo("", "http://127.0.0.1:8000/"));
}

TEST(WebAddressCredentials, TheUserPartIsReadAsBrowsersReadIt) {
  struct TCase {
    const char* Address;
    bool Has;
    const char* User;
    const char* Password;
    const char* Without;
    const char* Shown;
  };
  const TCase Cases[] = {
      {"http://u:p%20w@h:81/dir/", true, "u", "p w", "http://h:81/dir/", "http://u:***@h:81/dir/"},
      {"http://a@b@host/", true, "a@b", "", "http://host/", "http://a@b@host/"},
      {"http://a@b:c@d@host/x", true, "a@b", "c@d", "http://host/x", "http://a@b:***@host/x"},
      {"http://user:pa:ss@host", true, "user", "pa:ss", "http://host", "http://user:***@host"},
      {"http://host/x@y", false, "", "", "http://host/x@y", "http://host/x@y"},
      {"http://host?q=a:b@c", false, "", "", "http://host?q=a:b@c", "http://host?q=a:b@c"},
      {"http://h\\@evil/", false, "", "", "http://h\\@evil/", "http://h\\@evil/"},
      {"no address", false, "", "", "no address", "no address"},
  };
  for (const TCase& C : Cases) {
    std::string User = "x", Password = "y";
    EXPECT_EQ(AddressCredentials(C.Address, User, Password), C.Has) << C.Address;
    EXPECT_EQ(User, C.User) << C.Address;
    EXPECT_EQ(Password, C.Password) << C.Address;
    EXPECT_EQ(AddressWithoutUserPart(C.Address), C.Without) << C.Address;
    EXPECT_EQ(HidePasswords(C.Address), C.Shown) << C.Address;
  }
  // In running text every address is seen to, and nothing else changes.
  EXPECT_EQ(HidePasswords("Redirected to http://u:secret@h/a and ftp://x:y@f/ (last: \"http://p:q@r\")"),
            "Redirected to http://u:***@h/a and ftp://x:***@f/ (last: \"http://p:***@r\")");
  EXPECT_EQ(HidePasswords("mail me@example.org, time 10:20"), "mail me@example.org, time 10:20");
  EXPECT_EQ(HidePasswords("://x:y@z"), "://x:y@z");
}
