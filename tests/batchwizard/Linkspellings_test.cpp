// Links written as real sites write them (queries on style sheets, %-escapes, raw UTF-8 and Latin-1 names,
// character references with and without ';', fragments holding slashes, blanks, backslashes, relative base
// elements, scheme-relative links, ".." above the root) followed and checked by batch runs: over the files of a
// folder, each link opens the file a browser opens; over a site on 127.0.0.1, each link makes the request a
// browser makes (or none), and the crawl reaches every page once. Nothing a page or a list holds puts a line
// break into a request.
#include "BatchTestSupport.h"

#include "batchwizard/Batchjob.h"
#include "platform/win/Clock.h"
#include "support/SiteServer.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// One way of writing a link: the page it is written in, the attribute text ("{HOST}" stands for the server's host
// and port), the file or folder a browser opens for it (relative to the site; null when it opens none of the site's)
// and the request target a browser sends for it (null when it sends none).
struct TSpelling {
  const char* Name;
  const char* Page;
  std::string Link;
  const char* File;
  const char* Request;
};

const std::string Latin1Cafe = "caf\xE9.html";  // "café.html" as a Latin-1 page writes it

const TSpelling Spellings[] = {
    {"QueryOnAStyleSheet", "index.html", "_static/theme.css?2022.1", "_static/theme.css", "/_static/theme.css?2022.1"},
    {"EscapedBlank", "index.html", "a%20page.html", "a page.html", "/a%20page.html"},
    {"RawBlank", "index.html", "a page.html", "a page.html", "/a%20page.html"},
    {"EscapedUtf8", "index.html", "caf%C3%A9.html", "café.html", "/caf%C3%A9.html"},
    {"RawUtf8", "index.html", "café.html", "café.html", "/caf%C3%A9.html"},
    {"DecimalReference", "index.html", "caf&#233;.html", "café.html", "/caf%C3%A9.html"},
    {"NamedReference", "index.html", "caf&eacute;.html", "café.html", "/caf%C3%A9.html"},
    {"HexReference", "index.html", "caf&#xE9;.html", "café.html", "/caf%C3%A9.html"},
    {"EscapedCjk", "index.html", "%E6%97%A5%E6%9C%AC%E8%AA%9E.html", "日本語.html",
     "/%E6%97%A5%E6%9C%AC%E8%AA%9E.html"},
    {"CjkReferences", "index.html", "&#26085;&#26412;&#35486;.html", "日本語.html",
     "/%E6%97%A5%E6%9C%AC%E8%AA%9E.html"},
    {"BlanksInFolderAndName", "index.html", "sub dir/inner page.html", "sub dir/inner page.html",
     "/sub%20dir/inner%20page.html"},
    {"FragmentWithSlashes", "index.html", "mod/core.html#</directory>", "mod/core.html", "/mod/core.html"},
    {"BlanksInsideAndAround", "index.html", "  mod/core.html?query=accept_filter&amp;\n     sektion=9 ",
     "mod/core.html", "/mod/core.html?query=accept_filter&%20%20%20%20%20sektion=9"},
    {"EscapedImage", "index.html", "pic%201.png", "pic 1.png", "/pic%201.png"},
    {"Latin1Page", "index.html", "latin1.html", "latin1.html", "/latin1.html"},
    {"Latin1DecimalReference", "latin1.html", "caf&#233;.html", "café.html", "/caf%C3%A9.html"},
    {"Latin1NamedReference", "latin1.html", "caf&eacute;.html", "café.html", "/caf%C3%A9.html"},
    {"Latin1RawName", "latin1.html", Latin1Cafe, "café.html", "/caf%C3%A9.html"},
    {"UpAndFragmentWithSlashes", "sub dir/inner page.html", "../index.html#top/x", "index.html", "/index.html"},
    {"ParentWithFragment", "mod/core.html", "../index.html#</a>", "index.html", "/index.html"},
    {"PageWithRelativeBase", "index.html", "based.html", "based.html", "/based.html"},
    {"RelativeBase", "based.html", "inner page.html", "sub dir/inner page.html", "/sub%20dir/inner%20page.html"},
    {"RelativeBaseAndParent", "based.html", "../mod/core.html", "mod/core.html", "/mod/core.html"},
    {"SchemeRelative", "index.html", "//{HOST}/_static/theme.css?v=2", nullptr, "/_static/theme.css?v=2"},
    {"ParentsAboveTheRoot", "index.html", "../../../../../../../../../../../../../../../../above.html", nullptr,
     "/above.html"},
    {"Backslash", "index.html", "sub dir\\inner page.html", "sub dir/inner page.html", "/sub%20dir/inner%20page.html"},
    {"DecimalReferenceWithoutSemicolon", "index.html", "caf&#233.html", "café.html", "/caf%C3%A9.html"},
    {"HexReferenceWithoutSemicolon", "index.html", "caf&#xE9.html", "café.html", "/caf%C3%A9.html"},
    {"NamedReferenceWithoutSemicolon", "index.html", "caf&eacute.html", "café.html", "/caf%C3%A9.html"},
    {"NamedReferenceBeforeEquals", "index.html", "mod/core.html?a=1&copy=2", "mod/core.html",
     "/mod/core.html?a=1&copy=2"},
    {"ReferencesMakingLineBreaks", "index.html", "caf&#13;&#10;&#233;&#9;.html", "café.html", "/caf%C3%A9.html"},
    {"LineBreakAndHeaderInHost", "index.html", "http://x&#13;&#10;Y: z/", nullptr, nullptr},
    {"BackslashesNamingAServer", "index.html", "\\\\{HOST}\\_static\\theme.css?b", nullptr, "/_static/theme.css?b"},
    {"EmptyLinkIsThePage", "mod/core.html", "", "mod/core.html", "/mod/core.html"},
    {"ParentOfTheRoot", "mod/core.html", "/../index.html", nullptr, "/index.html"},
    {"FileSchemeAndName", "index.html", "file:a%20page.html", "a page.html", nullptr},
    {"DotNameWithAtAndColon", "index.html", ".a@b:c.html", ".a@b:c.html", "/.a@b:c.html"},
    {"PageWithBrokenBase", "index.html", "badbase.html", "badbase.html", "/badbase.html"},
    {"LinkUnderABrokenBase", "badbase.html", "a page.html", "a page.html", "/a%20page.html"},
    {"LinkUnderAnUnclosedBase", "badbase2.html", "mod/core.html", "mod/core.html", "/mod/core.html"},
    {"PageWithUnclosedBase", "index.html", "badbase2.html", "badbase2.html", "/badbase2.html"},
    {"Utf8QueryReference", "index.html", "mod/core.html?q=caf&eacute;", "mod/core.html", "/mod/core.html?q=caf%C3%A9"},
    {"Latin1QueryReference", "latin1.html", "mod/core.html?q=caf&eacute;&euro;", "mod/core.html",
     "/mod/core.html?q=caf%E9%80"},
    {"BrokenUtf8InAUtf8Page", "index.html", "bad\xE9.html", "bad\xEF\xBF\xBD.html", "/bad%EF%BF%BD.html"},
    {"TrailingParentIsTheFolder", "mod/core.html", "sub/..", "mod/", "/mod/"},
    {"TrailingEscapedParentIsTheFolder", "mod/core.html", "sub/%2e%2e", "mod/", "/mod/"},
    {"Html5NamedReference", "index.html", "&check;.html", "\xE2\x9C\x93.html", "/%E2%9C%93.html"},
    {"Cp1252Page", "index.html", "cp1252.html", "cp1252.html", "/cp1252.html"},
    {"Cp1252BytesThatLookLikeUtf8", "cp1252.html", "caf\xC3\xA9.html", "caf\xC3\x83\xC2\xA9.html",
     "/caf%C3%83%C2%A9.html"},
    {"EscapedHost", "index.html", "//{ESCAPEDHOST}/_static/theme.css?e", nullptr, "/_static/theme.css?e"},
    {"SoftHyphenInHost", "index.html", "//{SOFTHYPHENHOST}/_static/theme.css?s", nullptr, "/_static/theme.css?s"},
};

// The base element of a page, if it has one.
std::string BaseOf(const std::string& Page) {
  return Page == "based.html"      ? "<base href=\"sub dir/\">"
         : Page == "badbase.html"  ? "<base href=\"http://\">"
         : Page == "badbase2.html" ? "<base href=\"http://[::1\">"
                                   : "";
}

// "{HOST}" as Host, "{ESCAPEDHOST}" as Host with its first character %-escaped, "{SOFTHYPHENHOST}" as Host with a
// soft hyphen (which a browser drops) before its last dot.
std::string WithHost(std::string Link, const std::string& Host) {
  static const char Digits[] = "0123456789ABCDEF";
  const std::string Escaped =
      std::string("%") + Digits[static_cast<unsigned char>(Host[0]) >> 4] + Digits[Host[0] & 15] + Host.substr(1);
  const std::string SoftHyphen = std::string(Host).insert(Host.rfind('.'), "\xC2\xAD");
  for (const auto& [Name, Text] : {std::pair<std::string, std::string>{"{HOST}", Host},
                                   {"{ESCAPEDHOST}", Escaped},
                                   {"{SOFTHYPHENHOST}", SoftHyphen}}) {
    if (const std::size_t At = Link.find(Name); At != std::string::npos) {
      return Link.replace(At, Name.size(), Text);
    }
  }
  return Link;
}

// How many spellings a browser finds broken: on disk, those that open no file of the site; over the wire, those
// it sends no request for.
// The first request head the server received that holds Text, or "".
std::string HeadHolding(NetTest::TSiteServer& Server, const std::string& Text) {
  for (const std::string& H : Server.RequestHeads()) {
    if (H.find(Text) != std::string::npos) {
      return H;
    }
  }
  return "";
}

int BrokenOnDisk() {
  return static_cast<int>(
      std::count_if(std::begin(Spellings), std::end(Spellings), [](const TSpelling& S) { return S.File == nullptr; }));
}
int BrokenOverTheWire() {
  return static_cast<int>(std::count_if(std::begin(Spellings), std::end(Spellings),
                                        [](const TSpelling& S) { return S.Request == nullptr; }));
}

// The pages of the site (the files links lead to that a crawl follows) and the picture.
const char* const Pages[] = {"index.html",           "latin1.html",
                             "a page.html",          "café.html",
                             "日本語.html",          "sub dir/inner page.html",
                             "mod/core.html",        "_static/theme.css",
                             "based.html",           "badbase.html",
                             "badbase2.html",        ".a@b:c.html",
                             "bad\xEF\xBF\xBD.html", "\xE2\x9C\x93.html",
                             "cp1252.html",          "caf\xC3\x83\xC2\xA9.html"};

std::string Page(const char* Charset, const std::string& Body, const std::string& Base) {
  return std::string(
             "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n"
             "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
         Charset + "\"><title>Page</title>" + Base + "</head><body>\n" + Body + "\n</body></html>\n";
}

class LinkSpellings : public BatchTest {
protected:
  // The site's folder: its own name holds a '#', which a link resolved against a page in it must not take for a
  // fragment.
  std::string Site() { return Dir + "/site #1"; }

  // The site's files under Root; HostAndPort is what "{HOST}" of a link stands for.
  void WriteSite(const std::string& Root, const std::string& HostAndPort) {
    std::map<std::string, std::string> Bodies;
    for (const TSpelling& S : Spellings) {
      const std::string Name = std::string(S.Page);
      const std::string Text = std::string(S.Name);
      const std::string Link = WithHost(S.Link, HostAndPort);
      Bodies[Name] += Text.find("Image") != std::string::npos
                          ? "<p><img src=\"" + Link + "\" alt=\"" + Text + "\"></p>\n"
                          : "<p><a href=\"" + Link + "\">" + Text + "</a></p>\n";
    }
    for (const char* P : Pages) {
      const std::string Name = P;
      if (Name.ends_with(".css")) {
        Write(Root + "/" + Name, "p { color: black; }\n");
      } else {
        Write(Root + "/" + Name, Page(Name == "latin1.html"   ? "ISO-8859-1"
                                      : Name == "cp1252.html" ? "windows-1252"
                                                              : "UTF-8",
                                      Bodies[Name] + "<p>page</p>", BaseOf(Name)));
      }
    }
    Write(Root + "/pic 1.png", "not really a picture");
    Write(Root + "/above.html", "<p>not linked by a page of the site</p>");
  }
  void CheckLinksWhenValidating() {
    Settings().toolNumber = TOOL_VALIDATE;
    Settings().optionFlags.set(BWF::LinkCheckWhenValidating, true);
    Settings().optionFlags.set(BWF::OpenReport, false);
  }
  int Run() { return Host.ProcessTargets(nullptr, nullptr, 0); }
  // Writes the site into the server's folder and opens a list whose one target crawls it from its index page,
  // with Origin's lines added to the target's web origin; true when the list opened.
  bool OpenSiteList(NetTest::TSiteServer& Server, const std::string& Origin) {
    const std::string Root = Dir + "/served";
    WriteSite(Root, "127.0.0.1:" + std::to_string(Server.Port()));
    CheckLinksWhenValidating();
    const std::string List = Dir + "/site.lst";
    Write(List, "<ZUBBATCHWIZARDTARGETLIST>\r\nVERSION=5\r\n<TARGET>\r\n<FIEC>\r\nVERSION=1\r\nFLAGS=0\r\nURL=" +
                    Server.Url("/index.html") + "\r\n" + Origin +
                    "</FIEC>\r\nFLAGS=1069547668\r\nTARGET=" + Server.Url("/index.html") +
                    "\r\nFLLIMITTO=" + Server.Url("/") + "\r\n</TARGET>\r\n</ZUBBATCHWIZARDTARGETLIST>\r\n");
    StrStore Name(List.c_str());
    return OpenTargetListFile(&Host, Targets(), Name, nullptr, 0) == 0;
  }
};

TEST_F(LinkSpellings, OnDiskEachLinkOpensTheFileABrowserOpensAndEveryPageIsValidatedOnce) {
  WriteSite(Site(), "cdn.example");
  for (const TSpelling& S : Spellings) {
    ASSERT_TRUE(S.File == nullptr || std::filesystem::exists(Site() + "/" + S.File)) << S.Name;
  }
  CheckLinksWhenValidating();
  batchwiztargetclass* T = nullptr;
  ASSERT_EQ(AddTarget(Targets(), (Site() + "/index.html").c_str(), TARGET_KIND_FILE | ADD_NO_ROW, &T), ADD_DONE);
  T->targetFlags |= TARGET_FOLLOW_LINKS;
  ASSERT_EQ(Run(), 0);
  const std::string Log = Host.Text();
  for (const char* P : Pages) {
    EXPECT_EQ(Host.Count("Validating \"" + Site() + "/" + P + "\"..."), 1) << P << "\n" << Log;
  }
  // The crawl also tries the two broken links that name a path at the root of this computer ("/above.html" and
  // "/../index.html") and finds no file there; a link naming another computer ("//cdn.example/...",
  // "\\\\cdn.example\\...") is no file to follow.
  EXPECT_EQ(Host.Count("Validating \"/above.html\"..."), 1) << Log;
  EXPECT_EQ(Host.Count("Validating \"/index.html\"..."), 1) << Log;
  EXPECT_EQ(Log.find("cdn.example"), std::string::npos) << Log;
  EXPECT_EQ(Host.Count("Validating \""), static_cast<int>(std::size(Pages)) + 2) << Log;
  EXPECT_EQ(Host.Count("*** A problem occurred"), 0) << Log;
  // Every link, checked on disk, found its file, but for those a browser finds broken too: a scheme-relative
  // link names another computer, ".." stops at the root of the disk, and a host with a line break is no host.
  EXPECT_EQ(Target(0)->badLinkCount, BrokenOnDisk()) << Log;
  const std::string Report = Read(Dir + "/reports/batchreport.html");
  EXPECT_NE(Report.find("/above.html"), std::string::npos) << Report;
}

TEST_F(LinkSpellings, OverTheWireEachLinkIsRequestedAsABrowserRequestsItAndEveryPageOnce) {
  // The downloads' waits end on real time (the fixture's clock stands still).
  TRealClock Real;
  TScopedClock UseReal(Real);
  NetTest::TSiteServer Site(Dir + "/served");
  // The server answers a folder's address with its index page, as web servers do.
  NetTest::TSiteServer::TRoute Folder;
  Folder.body = Page("UTF-8", "<p>folder</p>", "");
  Site.SetRoute("/mod/", Folder);
  ASSERT_TRUE(OpenSiteList(Site, ""));
  ASSERT_EQ(Run(), 0);
  const std::string Log = Host.Text();
  const auto Lines = Site.RequestLines();
  std::string Seen;
  for (const std::string& L : Lines) {
    Seen += L + "\n";
  }
  // Every request carried a valid target: no fragment, no raw blank or byte outside ASCII.
  for (const std::string& L : Lines) {
    const std::string Target = L.substr(L.find(' ') + 1, L.rfind(' ') - L.find(' ') - 1);
    EXPECT_EQ(Target.find('#'), std::string::npos) << L;
    EXPECT_TRUE(std::none_of(Target.begin(), Target.end(), [](char C) {
      return static_cast<unsigned char>(C) <= ' ' || static_cast<unsigned char>(C) >= 0x7F;
    })) << L;
  }
  // Each spelling was asked for as a browser asks for it: the crawl fetched the pages it follows, the link check
  // asked for the rest.
  for (const TSpelling& S : Spellings) {
    if (S.Request == nullptr) {
      continue;
    }
    const bool Asked = std::any_of(Lines.begin(), Lines.end(), [&](const std::string& L) {
      return L.find(std::string(" ") + S.Request + " HTTP/") != std::string::npos;
    });
    EXPECT_TRUE(Asked) << S.Name << ": " << S.Request << "\n" << Seen;
  }
  // The crawl downloaded every page once (the page under another query is another address).
  std::map<std::string, int> Downloads;
  for (const std::string& L : Lines) {
    if (L.rfind("GET ", 0) == 0 && L.ends_with(" HTTP/1.0")) {
      ++Downloads[L.substr(4, L.size() - 4 - 9)];
    }
  }
  const std::set<std::string> Expected = {"/index.html",
                                          "/latin1.html",
                                          "/a%20page.html",
                                          "/caf%C3%A9.html",
                                          "/%E6%97%A5%E6%9C%AC%E8%AA%9E.html",
                                          "/sub%20dir/inner%20page.html",
                                          "/mod/core.html",
                                          "/mod/",
                                          "/mod/core.html?query=accept_filter&%20%20%20%20%20sektion=9",
                                          "/mod/core.html?a=1&copy=2",
                                          "/_static/theme.css?2022.1",
                                          "/_static/theme.css?v=2",
                                          "/based.html",
                                          "/above.html",
                                          "/_static/theme.css?b",
                                          "/badbase.html",
                                          "/badbase2.html",
                                          "/.a@b:c.html",
                                          "/mod/core.html?q=caf%C3%A9",
                                          "/mod/core.html?q=caf%E9%80",
                                          "/bad%EF%BF%BD.html",
                                          "/%E2%9C%93.html",
                                          "/cp1252.html",
                                          "/caf%C3%83%C2%A9.html",
                                          "/_static/theme.css?e",
                                          "/_static/theme.css?s"};
  for (const std::string& E : Expected) {
    EXPECT_EQ(Downloads[E], 1) << E << "\n" << Seen;
  }
  EXPECT_EQ(Downloads.size(), Expected.size()) << Seen;
  EXPECT_EQ(Host.Count("Validating \""), static_cast<int>(Expected.size())) << Log;
  EXPECT_EQ(Host.Count("An error occurred for the request"), 0) << Log;
  EXPECT_EQ(Target(0)->badLinkCount, BrokenOverTheWire()) << Log;
  // No request carried a header a page made up.
  EXPECT_EQ(HeadHolding(Site, "Y: z"), "");
}

// A crawl limited to a folder follows only the links that lie within it once resolved: however a link that leaves
// it is spelled (a parent segment, escaped or mixed dots, the scheme and host in upper case, a folder whose name
// begins with the folder's), no request outside the folder is made, and the pages inside are all validated.
TEST_F(LinkSpellings, ACrawlLimitedToAFolderRequestsNothingOutsideIt) {
  TRealClock Real;
  TScopedClock UseReal(Real);
  const std::string Root = Dir + "/served";
  NetTest::TSiteServer Server(Root);
  const std::string Host = "127.0.0.1:" + std::to_string(Server.Port());
  const std::string Links[] = {"http://" + Host + "/docs/../private1.html",
                               "http://" + Host + "/docs/%2e%2e/private2.html",
                               "../private3.html",
                               "HTTP://" + Host + "/docs/../private4.html",
                               "/docs-old/private5.html",
                               "http://" + Host + "/docs/.%2E/private6.html",
                               "sub\\..\\..\\private7.html",
                               "inner.html",
                               "HTTP://" + Host + "/docs/sub/../inner2.html",
                               "sub/%2e%2e/inner3.html"};
  std::string Body;
  for (const std::string& L : Links) {
    Body += "<p><a href=\"" + L + "\">link</a></p>\n";
  }
  Write(Root + "/docs/index.html", Page("UTF-8", Body, ""));
  for (const char* P : {"private1.html", "private2.html", "private3.html", "private4.html", "docs-old/private5.html",
                        "private6.html", "private7.html", "docs/inner.html", "docs/inner2.html", "docs/inner3.html"}) {
    Write(Root + "/" + P, Page("UTF-8", "<p>page</p>", ""));
  }
  Settings().toolNumber = TOOL_VALIDATE;
  Settings().optionFlags.set(BWF::OpenReport, false);
  const std::string List = Dir + "/site.lst";
  Write(List, "<ZUBBATCHWIZARDTARGETLIST>\r\nVERSION=5\r\n<TARGET>\r\n<FIEC>\r\nVERSION=1\r\nFLAGS=0\r\nURL=" +
                  Server.Url("/docs/index.html") +
                  "\r\n</FIEC>\r\nFLAGS=1069547668\r\nTARGET=" + Server.Url("/docs/index.html") +
                  "\r\nFLLIMITTO=" + Server.Url("/docs/") + "\r\n</TARGET>\r\n</ZUBBATCHWIZARDTARGETLIST>\r\n");
  StrStore Name(List.c_str());
  ASSERT_EQ(OpenTargetListFile(&this->Host, Targets(), Name, nullptr, 0), 0);
  ASSERT_EQ(Run(), 0);
  std::string Seen;
  for (const std::string& L : Server.RequestLines()) {
    Seen += L + "\n";
    EXPECT_EQ(L.find(" /docs/"), L.find(' ')) << L;
  }
  for (const char* P : {"/docs/index.html", "/docs/inner.html", "/docs/inner2.html", "/docs/inner3.html"}) {
    EXPECT_EQ(Server.Count(P), 1) << P << "\n" << Seen;
  }
  EXPECT_EQ(this->Host.Count("Validating \""), 4) << this->Host.Text();
}

// The same over the files of a folder: a crawl limited to a folder on disk validates no file outside it, however a
// link that leaves it is spelled, and a folder whose name holds a '#' or begins with the folder's name changes
// nothing.
TEST_F(LinkSpellings, ACrawlLimitedToAFolderOnDiskValidatesNothingOutsideIt) {
  const std::string Root = Dir + "/site #2";
  // The folder as the path of an address: its '#' is no fragment.
  std::string RootInAddress = Root;
  RootInAddress.replace(RootInAddress.find('#'), 1, "%23");
  const std::string Links[] = {"../private1.html",         "%2e%2e/private2.html",       ".%2E/private3.html",
                               "sub/../../private4.html",  "sub\\..\\..\\private5.html", "../docs-old/private6.html",
                               "file://" + RootInAddress + "/private7.html", "/.." + RootInAddress + "/private8.html",
                               "inner.html",               "sub/../inner2.html",         "sub/%2e%2e/inner3.html"};
  std::string Body;
  for (const std::string& L : Links) {
    Body += "<p><a href=\"" + L + "\">link</a></p>\n";
  }
  Write(Root + "/docs/index.html", Page("UTF-8", Body, ""));
  for (const char* P : {"private1.html", "private2.html", "private3.html", "private4.html", "private5.html",
                        "docs-old/private6.html", "private7.html", "private8.html", "docs/inner.html",
                        "docs/inner2.html", "docs/inner3.html"}) {
    Write(Root + "/" + P, Page("UTF-8", "<p>page</p>", ""));
  }
  Settings().toolNumber = TOOL_VALIDATE;
  Settings().optionFlags.set(BWF::OpenReport, false);
  batchwiztargetclass* T = nullptr;
  ASSERT_EQ(AddTarget(Targets(), (Root + "/docs/index.html").c_str(), TARGET_KIND_FILE | ADD_NO_ROW, &T), ADD_DONE);
  T->targetFlags |= TARGET_FOLLOW_LINKS;
  ASSERT_EQ(T->setString((Root + "/docs").c_str(), TSET_LIMIT_TO), 0);
  ASSERT_EQ(Run(), 0);
  const std::string Log = Host.Text();
  for (const char* P : {"index.html", "inner.html", "inner2.html", "inner3.html"}) {
    EXPECT_EQ(Host.Count("Validating \"" + Root + "/docs/" + P + "\"..."), 1) << P << "\n" << Log;
  }
  EXPECT_EQ(Host.Count("Validating \""), 4) << Log;
}

TEST_F(LinkSpellings, AUserAgentWithALineBreakIsRefusedNotSent) {
  TRealClock Real;
  TScopedClock UseReal(Real);
  NetTest::TSiteServer Site(Dir + "/served");
  // The list's user agent, escaped as lists escape line breaks, would add a header of its own.
  ASSERT_TRUE(OpenSiteList(Site, "AGENT%=ZUB%0D%0AX-Injected: 1\r\n"));
  (void)Run();
  const std::string Log = Host.Text();
  EXPECT_EQ(HeadHolding(Site, "X-Injected"), "");
  EXPECT_NE(Log.find("control character"), std::string::npos) << Log;
}

}  // namespace
