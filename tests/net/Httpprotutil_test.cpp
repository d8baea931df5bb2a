// The HTTP client's helpers: address splitting, Posn, Base64 and UU, RFC 1123 dates, URL encoding, ReplaceExt.
#include "net/Httpprot.h"
#include "platform/rtl/DateUtils.h"

#include <gtest/gtest.h>

namespace {

struct TUrlCase {
  const char* Name;
  const char* Url;
  const char* Base;  // Path on entry
  const char* Proto;
  const char* User;
  const char* Pass;
  const char* Host;
  const char* Port;
  const char* Path;
};

class ParseURLTest : public ::testing::TestWithParam<TUrlCase> {};

TEST_P(ParseURLTest, SplitsTheAddress) {
  const TUrlCase& C = GetParam();
  std::string Proto = "junk";
  std::string User = "junk";
  std::string Pass = "junk";
  std::string Host = "junk";
  std::string Port = "junk";
  std::string Path = C.Base;
  ParseURL(C.Url, Proto, User, Pass, Host, Port, Path);
  EXPECT_EQ(Proto, C.Proto);
  EXPECT_EQ(User, C.User);
  EXPECT_EQ(Pass, C.Pass);
  EXPECT_EQ(Host, C.Host);
  EXPECT_EQ(Port, C.Port);
  EXPECT_EQ(Path, C.Path);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ParseURLTest,
    ::testing::Values(
        TUrlCase{"Everything", "http://joe:secret@www.host.test:8080/dir/page.htm?a=1&b=2", "", "http", "joe",
                 "secret", "www.host.test", "8080", "/dir/page.htm?a=1&b=2"},
        TUrlCase{"UserWithoutPassword", "ftp://joe@host.test/f", "", "ftp", "joe", "", "host.test", "", "/f"},
        TUrlCase{"NoScheme", "host/dir", "", "", "", "", "host", "", "/dir"},
        TUrlCase{"QueryWithoutPath", "host?x", "", "", "", "", "host", "", "?x"},
        TUrlCase{"UpperCaseScheme", "HTTP://Host.Test/A", "", "http", "", "", "Host.Test", "", "/A"},
        TUrlCase{"NetworkPath", "//host.test:81/p", "", "http", "", "", "host.test", "81", "/p"},
        TUrlCase{"AbsolutePathOnly", "/only/path", "", "http", "", "", "", "", "/only/path"},
        TUrlCase{"ParentOfBase", "../x", "/a/b/c.htm", "", "", "", "", "", "/a/x"},
        TUrlCase{"TwoParentsOfBase", "../../x", "/a/b/c.htm", "", "", "", "", "", "/x"},
        TUrlCase{"CurrentOfBase", "./x", "/a/b/c.htm", "", "", "", "", "", "/a/b/x"},
        TUrlCase{"SchemeWithPlusAndMinus", "svn+ssh-x://h/p", "", "svn+ssh-x", "", "", "h", "", "/p"},
        TUrlCase{"BlankInSchemeIsNoScheme", "ht tp://h/p", "", "http", "", "", "ht tp", "", "//h/p"},
        TUrlCase{"Mailto", "mailto:joe@host.test", "", "mailto", "joe", "", "host.test", "", ""},
        TUrlCase{"Empty", "", "/base", "", "", "", "", "", ""}),
    [](const ::testing::TestParamInfo<TUrlCase>& I) { return std::string(I.param.Name); });

TEST(Posn, FindsTheNthOccurrenceFromEitherSide) {
  EXPECT_EQ(Posn("/", "/a/b/c", 1), 1);
  EXPECT_EQ(Posn("/", "/a/b/c", 2), 3);
  EXPECT_EQ(Posn("/", "/a/b/c", -1), 5);
  EXPECT_EQ(Posn("/", "/a/b/c", -3), 1);
  EXPECT_EQ(Posn("/", "/a/b/c", -4), 0);
  EXPECT_EQ(Posn("/", "abc", -1), 0);
  EXPECT_GT(Posn("/", "abc", 1), 3);  // past the end: none
  EXPECT_EQ(Posn("/", "/a", 0), 0);
}

TEST(Encodings, Base64AndUU) {
  struct TCase {
    std::string In;
    std::string Base64;
  };
  const TCase Cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"user:", "dXNlcjo="},
                         {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const TCase& C : Cases) {
    EXPECT_EQ(EncodeStr(encBase64, C.In), C.Base64) << C.In;
    EXPECT_EQ(EncodeStr(encMime, C.In), C.Base64) << C.In;
  }
  EXPECT_EQ(EncodeStr(encUUEncode, "Cat"), "#0V%T");
  EXPECT_EQ(EncodeStr(encUUEncode, std::string(1, '\0')), "!````");
}

TEST(Dates, RFC1123HasWeekdayMonthAndNoZone) {
  EXPECT_EQ(RFC1123_Date(EncodeDate(2000, 1, 1) + EncodeTime(10, 20, 30, 0)), "Sat, 01 Jan 2000 10:20:30");
  EXPECT_EQ(RFC1123_Date(EncodeDate(1999, 12, 31)), "Fri, 31 Dec 1999 00:00:00");
  EXPECT_EQ(RFC1123_Date(0), "Sat, 30 Dec 1899 00:00:00");
  EXPECT_EQ(RFC1123_Date(EncodeDate(1899, 12, 29)), "Fri, 29 Dec 1899 00:00:00");  // before day 0
}

TEST(UrlEncoding, EncodeKeepsOnlyLettersAndDigitsAndDecodeStopsAtAmpersand) {
  EXPECT_EQ(UrlEncode("a b/c-9"), "a%20b%2Fc%2D9");
  EXPECT_EQ(UrlEncode("\xe9"), "%E9");
  EXPECT_EQ(UrlDecode("a%20b+c%2fd"), "a b c/d");
  EXPECT_EQ(UrlDecode("x=1&y=2"), "x=1");
  EXPECT_EQ(UrlDecode("%4"), "\x04");
  EXPECT_EQ(UrlDecode("%zzq"), std::string("\0q", 2));
  EXPECT_EQ(htoin("  1f", 4), 31);
  EXPECT_EQ(htoin("   7fz", 3), 0x7f);  // blanks are not counted among the digits
  EXPECT_EQ(htoin("12345", 2), 0x12);
  EXPECT_EQ(htoin("   ", 2), 0);
  EXPECT_EQ(htoi2("ff"), 255);
}

TEST(UrlEncoding, RequestTargetsAreEscapedAsABrowserSendsThem) {
  struct TCase {
    const char* Address;
    const char* Target;
  } Cases[] = {
      {"/a page.html", "/a%20page.html"},
      {"/caf\xC3\xA9.html", "/caf%C3%A9.html"},
      {"/caf%C3%A9.html", "/caf%C3%A9.html"},  // already escaped: kept
      {"/100%.html", "/100%.html"},            // a '%' that begins no escape stays
      {"/mod/core.html#</directory>", "/mod/core.html"},
      {"  /man.cgi?query=a&     sektion=9 \r\n", "/man.cgi?query=a&%20%20%20%20%20sektion=9"},
      {"/x\ty\x7F\"<>\\^`{|}z", "/x%09y%7F%22%3C%3E%5C%5E%60%7B%7C%7Dz"},
      {"http://h:8/p?a=1&b=/c;d@e!$'()*+,=:~", "http://h:8/p?a=1&b=/c;d@e!$'()*+,=:~"},
      {"#only", ""},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(EscapeRequestTarget(C.Address), C.Target) << C.Address;
  }
}

TEST(ReplaceExt, ReplacesAfterTheLastDotOrAppends) {
  std::string A = "setup.exe";
  ReplaceExt(A, "htm");
  EXPECT_EQ(A, "setup.htm");
  std::string B = "a.b.c";
  ReplaceExt(B, "x");
  EXPECT_EQ(B, "a.b.x");
  std::string C = "noext";
  ReplaceExt(C, "htm");
  EXPECT_EQ(C, "noext.htm");
}

}  // namespace
