// Tests of how a link's attribute text becomes the address a browser reads, a file path becomes the path of an
// address, and a local address becomes the file on disk.
#include "core/Linkaddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Str(const StrStore& S) { return std::string(S.text, static_cast<std::size_t>(S.length)); }

TEST(LinkAddress, AttributeTextIsReadAsABrowserReadsIt) {
  struct TCase {
    const char* Link;
    const char* Address;
  } Cases[] = {
      // References name characters, written in UTF-8 whatever their number.
      {"caf&#233;.html", "caf\xC3\xA9.html"},
      {"caf&eacute;.html", "caf\xC3\xA9.html"},
      {"caf&#xE9;.html", "caf\xC3\xA9.html"},
      {"&#26085;&#26412;&#35486;.html", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.html"},
      {"&hellip;&euro;&apos;", "\xE2\x80\xA6\xE2\x82\xAC'"},
      {"x&#150;y", "x\xE2\x80\x93y"},  // 150 is code page 1252's en dash, as browsers read it
      {"a&#0;b&#x110000;",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},  // no character: the replacement character
      {"?a=1&amp;b=2", "?a=1&b=2"},
      // What names no character stays as written.
      {"&nosuch;&#;&#x;&;", "&nosuch;&#;&#x;&;"},
      // A numeric reference needs no ';'; its '#' starts no fragment.
      {"caf&#233.html", "caf\xC3\xA9.html"},
      {"caf&#xe9.html#top", "caf\xC3\xA9.html#top"},
      // The names that may go without ';' are read without it, unless a letter, a digit or '=' follows, as in
      // a query; any other name needs its ';'.
      {"?a=1&b=2&copy", "?a=1&b=2\xC2\xA9"},
      {"?a=1&copy=2&amp=3&eacutex", "?a=1&copy=2&amp=3&eacutex"},
      {"x&amp.html&lt&GT&AMP;", "x&.html<>&"},
      {"caf&eacute.html", "caf\xC3\xA9.html"},
      {"&notit;&notin;", "&notit;\xE2\x88\x89"},
      // Every name of HTML is read, also those of two characters.
      {"&check;&Tab;&NotEqualTilde;&bne;", "\xE2\x9C\x93\xE2\x89\x82\xCC\xB8=\xE2\x83\xA5"},
      {"&check&checkmark;", "&check\xE2\x9C\x93"},
      {"&hellip.html&apos", "&hellip.html&apos"},
      // Tabs and line breaks that references make go as written ones do.
      {"a&#10;b&#9;c&#13;d&#x0A;.html", "abcd.html"},
      // Raw UTF-8 stays; a Latin-1 path becomes UTF-8, its query keeps the page's bytes.
      {"caf\xC3\xA9.html", "caf\xC3\xA9.html"},
      {"caf\xE9.html?q=\xE9", "caf\xC3\xA9.html?q=\xE9"},
      {"caf\xE9&#233;.html", "caf\xC3\xA9\xC3\xA9.html"},
      // A '#' of a reference does not end the path.
      {"caf&#233;\xE9.html#\xE9", "caf\xC3\xA9\xC3\xA9.html#\xE9"},
      // Blanks at both ends go, line breaks and tabs inside go, blanks inside stay.
      {"  \t a page.html?q=a&amp;\n     b=9 \r\n", "a page.html?q=a&     b=9"},
      {"&#32;x&#32;", "x"},
      {"", ""},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(Str(DecodeLinkAddress(C.Link)), C.Address) << C.Link;
  }
  EXPECT_EQ(Str(DecodeLinkAddress(nullptr)), "");
  // A long run of '&' without ';' is read in one walk.
  const std::string Ampersands(100000, '&');
  EXPECT_EQ(Str(DecodeLinkAddress(Ampersands.c_str())), Ampersands);
}

// A page whose encoding is known is read in it: a code page 1252 page's bytes are its characters even where they
// happen to be UTF-8, and its query is written in that code page; broken UTF-8 in a UTF-8 page is U+FFFD.
TEST(LinkAddress, ALinkIsReadInTheEncodingOfItsPage) {
  struct TCase {
    TLinkPageEncoding Encoding;
    const char* Link;
    const char* Address;
  } Cases[] = {
      {TLinkPageEncoding::Cp1252, "caf\xC3\xA9.html", "caf\xC3\x83\xC2\xA9.html"},
      {TLinkPageEncoding::Cp1252, "caf&eacute;.html?q=caf&eacute;&euro;\xE9#caf&eacute;\xE9",
       "caf\xC3\xA9.html?q=caf\xE9\x80\xE9#caf\xC3\xA9\xC3\xA9"},
      {TLinkPageEncoding::Cp1252, "x?q=&#x2603;&check;", "x?q=%26%239731%3B%26%2310003%3B"},
      {TLinkPageEncoding::Utf8, "caf\xE9.html?q=\xE9#\xE9", "caf\xEF\xBF\xBD.html?q=\xEF\xBF\xBD#\xEF\xBF\xBD"},
      {TLinkPageEncoding::Utf8, "caf\xC3\xA9.html?q=caf&eacute;", "caf\xC3\xA9.html?q=caf\xC3\xA9"},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(Str(DecodeLinkAddress(C.Link, C.Encoding)), C.Address) << C.Link;
  }
}

TEST(LinkAddress, LocalAddressesNameTheFileABrowserOpens) {
  struct TCase {
    const char* Address;
    const char* File;
  } Cases[] = {
      {"/site/_static/theme.css?2022.1", "/site/_static/theme.css"},
      {"/site/a%20page.html", "/site/a page.html"},
      {"/site/caf%C3%A9.html#top", "/site/caf\xC3\xA9.html"},
      {"/site/mod/core.html#</directory>", "/site/mod/core.html"},
      {"/site/a+b%2.html", "/site/a+b%2.html"},
      {"/site/nul%00.html", "/site/nul%00.html"},
      {"file:///site/a%20b.html?x#y", "/site/a b.html"},
      {"FILE://localhost/site/x.html", "/site/x.html"},
      {"file://otherhost/site/x.html", ""},  // not a file of this computer
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(Str(LocalFileOfAddress(C.Address)), C.File) << C.Address;
  }
  // A folder named with '%', '#' or '?' survives being written into an address and read back.
  const char* const Path = "/home/u/C# 100%?/page.html";
  EXPECT_EQ(Str(FilePathAsAddress(Path)), "/home/u/C%23 100%25%3F/page.html");
  EXPECT_EQ(Str(LocalFileOfAddress((Str(FilePathAsAddress(Path)) + "?v=1#a/b").c_str())), Path);
}

TEST(LinkAddress, BaseElementIsResolvedAgainstThePagesOwnAddress) {
  struct TCase {
    const char* Document;
    const char* Href;
    const char* Base;
  } Cases[] = {
      {"/site #1/index.html", "sub/", "/site #1/sub/"},
      {"/site #1/index.html", "../other%20dir/&#233;/", "/other dir/\xC3\xA9/"},
      {"/site/a/index.html", "/docs/", "/docs/"},
      {"/site/index.html", "http://example.com/x/", "http://example.com/x/"},
      {"http://h/a/page.html", "sub/", "http://h/a/sub/"},
      {"http://h/a/page.html", "/docs/", "http://h/docs/"},
      {"http://h/a/page.html", "//cdn.example/lib/", "http://cdn.example/lib/"},
      {"http://h/a/page.html", "../../../top/", "http://h/top/"},
      {"https://h/a/page.html", "sub\\x.html", "https://h/a/sub/x.html"},
      // A page without an address: only an absolute base means anything.
      {"", "http://h/x/", "http://h/x/"},
      {"", "sub/", "sub/"},
      // A base element that names no address is passed over.
      {"/site/index.html", "http://", "/site/index.html"},
      {"http://h/a/page.html", "http://[::1", "http://h/a/page.html"},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(Str(ResolveBaseAddress(C.Document, C.Href)), C.Base) << C.Document << " + " << C.Href;
  }
}

}  // namespace
