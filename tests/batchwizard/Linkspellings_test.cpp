// Links written as real sites write them (queries on style sheets, %-escapes, raw UTF-8 and Latin-1 names,
// character references, fragments holding slashes, blanks) followed and checked by batch runs: over the files
// of a folder, each link opens the file a browser opens; over a site on 127.0.0.1, each link makes the request a
// browser makes, and the crawl reaches every page once.
#include "BatchTestSupport.h"

#include "batchwizard/Batchjob.h"
#include "platform/win/Clock.h"
#include "support/SiteServer.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// One way of writing a link: the page it is written in, the attribute text, the file a browser opens for it
// (relative to the site) and the request target a browser sends for it.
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
};

// The pages of the site (the files links lead to that a crawl follows) and the picture.
const char* const Pages[] = {"index.html",    "latin1.html",      "a page.html",
                             "café.html",     "日本語.html",      "sub dir/inner page.html",
                             "mod/core.html", "_static/theme.css"};

std::string Page(const char* Charset, const std::string& Body) {
  return std::string(
             "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n"
             "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
         Charset + "\"><title>Page</title></head><body>\n" + Body + "\n</body></html>\n";
}

class LinkSpellings : public BatchTest {
protected:
  // The site's folder: its own name holds a '#', which a link resolved against a page in it must not take for a
  // fragment.
  std::string Site() { return Dir + "/site #1"; }

  void WriteSite(const std::string& Root) {
    std::map<std::string, std::string> Bodies;
    for (const TSpelling& S : Spellings) {
      const std::string Name = std::string(S.Page);
      const std::string Text = std::string(S.Name);
      Bodies[Name] += Text.find("Image") != std::string::npos
                          ? "<p><img src=\"" + S.Link + "\" alt=\"" + Text + "\"></p>\n"
                          : "<p><a href=\"" + S.Link + "\">" + Text + "</a></p>\n";
    }
    for (const char* P : Pages) {
      const std::string Name = P;
      if (Name.ends_with(".css")) {
        Write(Root + "/" + Name, "p { color: black; }\n");
      } else {
        Write(Root + "/" + Name, Page(Name == "latin1.html" ? "ISO-8859-1" : "UTF-8", Bodies[Name] + "<p>page</p>"));
      }
    }
    Write(Root + "/pic 1.png", "not really a picture");
  }
  void CheckLinksWhenValidating() {
    Settings().toolNumber = TOOL_VALIDATE;
    Settings().optionFlags.set(BWF::LinkCheckWhenValidating, true);
    Settings().optionFlags.set(BWF::OpenReport, false);
  }
  int Run() { return Host.ProcessTargets(nullptr, nullptr, 0); }
};

TEST_F(LinkSpellings, OnDiskEachLinkOpensTheFileABrowserOpensAndEveryPageIsValidatedOnce) {
  WriteSite(Site());
  for (const TSpelling& S : Spellings) {
    ASSERT_TRUE(std::filesystem::is_regular_file(Site() + "/" + S.File)) << S.Name;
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
  EXPECT_EQ(Host.Count("Validating \""), static_cast<int>(std::size(Pages))) << Log;
  EXPECT_EQ(Host.Count("*** A problem occurred"), 0) << Log;
  // Every link, checked on disk, found its file: none is bad anywhere in the site.
  EXPECT_EQ(Target(0)->badLinkCount, 0) << Log;
  const std::string Report = Read(Dir + "/reports/batchreport.html");
  EXPECT_EQ(Report.find("File not found"), std::string::npos) << Report;
}

TEST_F(LinkSpellings, OverTheWireEachLinkIsRequestedAsABrowserRequestsItAndEveryPageOnce) {
  // The downloads' waits end on real time (the fixture's clock stands still).
  TRealClock Real;
  TScopedClock UseReal(Real);
  const std::string Root = Dir + "/served";
  WriteSite(Root);
  NetTest::TSiteServer Site(Root);
  CheckLinksWhenValidating();
  const std::string List = Dir + "/site.lst";
  Write(List, "<ZUBBATCHWIZARDTARGETLIST>\r\nVERSION=5\r\n<TARGET>\r\n<FIEC>\r\nVERSION=1\r\nFLAGS=0\r\nURL=" +
                  Site.Url("/index.html") + "\r\n</FIEC>\r\nFLAGS=1069547668\r\nTARGET=" + Site.Url("/index.html") +
                  "\r\nFLLIMITTO=" + Site.Url("/") + "\r\n</TARGET>\r\n</ZUBBATCHWIZARDTARGETLIST>\r\n");
  StrStore Name(List.c_str());
  ASSERT_EQ(OpenTargetListFile(&Host, Targets(), Name, nullptr, 0), 0);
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
                                          "/mod/core.html?query=accept_filter&%20%20%20%20%20sektion=9",
                                          "/_static/theme.css?2022.1"};
  for (const std::string& E : Expected) {
    EXPECT_EQ(Downloads[E], 1) << E << "\n" << Seen;
  }
  EXPECT_EQ(Downloads.size(), Expected.size()) << Seen;
  EXPECT_EQ(Host.Count("Validating \""), static_cast<int>(Expected.size())) << Log;
  EXPECT_EQ(Host.Count("An error occurred for the request"), 0) << Log;
  EXPECT_EQ(Target(0)->badLinkCount, 0) << Log;
}

}  // namespace
