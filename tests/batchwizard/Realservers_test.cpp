// A crawl with the link check against a site served as real servers serve one: on another port than 80, with the
// credentials written in the target's address, redirections inside and outside the crawl's limit and to another
// name of the same address, pages that cannot be had, a header charset the page contradicts and images named in
// srcset. No password reaches the log or the report.
#include "BatchTestSupport.h"

#include "batchwizard/Batchjob.h"
#include "platform/win/Clock.h"
#include "support/SiteServer.h"

#include <filesystem>

namespace {

std::string Page(const std::string& Body, const std::string& Charset = "utf-8") {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"" + Charset +
         "\"><title>Page</title></head><body>\n" + Body + "\n</body></html>\n";
}

class RealServers : public BatchTest {
protected:
  std::string ReportText() {
    std::string All;
    for (const auto& E : std::filesystem::directory_iterator(Dir + "/reports")) {
      All += Read(E.path().string());
    }
    return All;
  }
};

}  // namespace

TEST_F(RealServers, ACrawlKeepsItsLimitAndItsPasswordAndSaysWhatItCouldNotTake) {
  TRealClock Real;
  TScopedClock UseReal(Real);
  const std::string Root = Dir + "/served";
  NetTest::TSiteServer Site(Root);
  const std::string P = std::to_string(Site.Port());
  const std::string Host = "127.0.0.1:" + P;
  Write(Root + "/lim/docs/index.html",
        Page("<p><a href=\"a.html\">a</a> <a href=\"out.html\">out</a> <a href=\"gone.html\">gone</a> "
             "<a href=\"away.html\">away</a> <a href=\"latin.html\">latin</a></p>\n"
             "<p><img src=\"pic.png\" srcset=\"pic.png 1x, missing.png 2x\" alt=\"\"></p>"));
  Write(Root + "/lim/docs/a.html", Page("<p>a</p>"));
  Write(Root + "/lim/docs/pic.png", "png");
  Write(Root + "/elsewhere.html", Page("<p>outside the limit</p>"));
  NetTest::TSiteServer::TRoute Out;
  Out.status = 302;
  Out.reason = "Found";
  Out.location = "http://" + Host + "/elsewhere.html";
  Site.SetRoute("/lim/docs/out.html", Out);
  NetTest::TSiteServer::TRoute Away = Out;
  Away.location = "http://localhost:" + P + "/lim/docs/a.html";
  Site.SetRoute("/lim/docs/away.html", Away);
  // The server says windows-1252; the page says UTF-8 and is not.
  NetTest::TSiteServer::TRoute Latin;
  Latin.contentType = "text/html; charset=windows-1252";
  Latin.body = Page("<p>caf\xE9 na\xEFve \x93quoted\x94</p>");
  Site.SetRoute("/lim/docs/latin.html", Latin);

  Settings().toolNumber = TOOL_VALIDATE;
  Settings().optionFlags.set(BWF::LinkCheckWhenValidating | BWF::WarningLinks, true);
  Settings().optionFlags.set(BWF::OpenReport, false);
  const std::string Start = "http://u:p%20w@" + Host + "/lim/docs/index.html";
  const std::string List = Dir + "/site.lst";
  Write(List, "<ZUBBATCHWIZARDTARGETLIST>\r\nVERSION=5\r\n<TARGET>\r\n<FIEC>\r\nVERSION=1\r\nFLAGS=0\r\nURL=" + Start +
                  "\r\n</FIEC>\r\nFLAGS=1069547668\r\nTARGET=" + Start + "\r\nFLLIMITTO=http://" + Host +
                  "/lim/docs/\r\n</TARGET>\r\n</ZUBBATCHWIZARDTARGETLIST>\r\n");
  StrStore Name(List.c_str());
  ASSERT_EQ(OpenTargetListFile(&this->Host, Targets(), Name, nullptr, 0), 0);
  ASSERT_EQ(this->Host.ProcessTargets(nullptr, nullptr, 0), 0);
  const std::string Log = this->Host.Text();
  const std::string Report = ReportText();

  // No password is shown, escaped or not.
  for (const std::string& Shown : {Log, Report}) {
    EXPECT_EQ(Shown.find("p%20w"), std::string::npos) << Shown;
    EXPECT_EQ(Shown.find("p w@"), std::string::npos) << Shown;
  }
  // Every request named the port in its Host line; the credentials went to the site's origin only.
  std::string Heads;
  for (const std::string& H : Site.RequestHeads()) {
    Heads += H;
    const bool Elsewhere = H.find("\r\nHost: localhost:" + P + "\r\n") != std::string::npos;
    EXPECT_TRUE(Elsewhere || H.find("\r\nHost: " + Host + "\r\n") != std::string::npos) << H;
    EXPECT_EQ(H.find("\r\nAuthorization: ") == std::string::npos, Elsewhere) << H;
  }
  // The crawl followed no redirection out of its limit: the pages there were neither fetched nor validated.
  for (const std::string& L : Site.RequestLines()) {
    EXPECT_NE(L, "GET /elsewhere.html HTTP/1.0") << Heads;
  }
  EXPECT_EQ(Log.find("Validating \"http://" + Host + "/elsewhere.html"), std::string::npos) << Log;
  EXPECT_EQ(Log.find("Validating \"http://localhost"), std::string::npos) << Log;
  EXPECT_NE(Log.find("was redirected to \"http://" + Host +
                     "/elsewhere.html\", which is outside the limit of the links followed."),
            std::string::npos)
      << Log;
  // The pages it could not take are listed with the reason.
  EXPECT_NE(Report.find("Documents that could not be processed"), std::string::npos) << Report;
  EXPECT_NE(Report.find("/lim/docs/gone.html: 404 Not Found</li>"), std::string::npos) << Report;
  EXPECT_NE(Report.find("/lim/docs/out.html: Redirected to http://" + Host +
                        "/elsewhere.html, outside the limit of the links followed</li>"),
            std::string::npos)
      << Report;
  // The link to the page outside the limit keeps the redirection the link check found, and says why the page was
  // not taken.
  const std::size_t OutRow = Report.find("/lim/docs/out.html</a></td><td><span class=\"warninglinkstatus\">302 Found");
  ASSERT_NE(OutRow, std::string::npos) << Report;
  EXPECT_NE(Report.find("</td><td>Redirected to http://" + Host +
                            "/elsewhere.html, outside the limit of the links followed</td></tr>",
                        OutRow),
            std::string::npos)
      << Report;
  // The image named in srcset alone was checked and found missing; the redirections are said as such.
  EXPECT_NE(Report.find("missing.png"), std::string::npos) << Report;
  EXPECT_NE(Report.find(" warning (2 redirected), "), std::string::npos) << Report;
  // The server's charset came before the page's: no finding takes its bytes for UTF-8.
  EXPECT_EQ(Report.find("UTF-8 bytes"), std::string::npos) << Report;
  EXPECT_NE(Log.find("Validating \"http://u:***@" + Host + "/lim/docs/latin.html\"..."), std::string::npos) << Log;
}

// A Stop that breaks off a page's job (a large page's, out beside the windows) is logged as the user's, not as a
// problem of the page.
TEST_F(RealServers, AStopDuringAPagesJobIsLoggedAsTheUsers) {
  std::string Large = "<!DOCTYPE html>\n<html><head><title>large</title></head><body>\n";
  while (Large.size() < 400 * 1024) {
    Large += "<p>\tpage text</p>\n";
  }
  Large += "</body></html>\n";
  Write(Dir + "/site/large.html", Large);
  batchwiztargetclass* T = nullptr;
  ASSERT_EQ(AddTarget(Targets(), (Dir + "/site/large.html").c_str(), TARGET_KIND_FILE | ADD_NO_ROW, &T), ADD_DONE);
  Settings().toolNumber = TOOL_VALIDATE;
  Settings().optionFlags.set(BWF::OpenReport, false);
  // The checker holds the page until the job is broken off.
  setenv("ZUBQ_ENGINE_CHECKER_STALL", "1", 1);
  setenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS", "60000", 1);
  Host.OnPump = [&] {
    if (Host.workBeside && (Host.abortWord & ABORT_REQUESTED) == 0) {
      Host.Stop();
    }
  };
  (void)Host.ProcessTargets(nullptr, nullptr, 0);
  Host.OnPump = nullptr;
  unsetenv("ZUBQ_ENGINE_CHECKER_STALL");
  unsetenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS");
  EXPECT_TRUE(Host.Has("The user stopped the processing of this target.")) << Host.Text();
  EXPECT_EQ(Host.Count("*** A problem occurred"), 0) << Host.Text();
}

namespace {

// The rows of the link tables in Report that name Path, each from its "<tr>" to its "</tr>".
std::vector<std::string> LinkRows(const std::string& Report, const std::string& Path) {
  std::vector<std::string> Rows;
  for (std::size_t At = Report.find("<tr><td>"); At != std::string::npos; At = Report.find("<tr><td>", At + 1)) {
    const std::size_t End = Report.find("</tr>", At);
    const std::string Row = Report.substr(At, End == std::string::npos ? std::string::npos : End - At);
    if (Row.find(Path + "</") != std::string::npos) {
      Rows.push_back(Row);
    }
  }
  return Rows;
}

}  // namespace

// A page the crawl could not take is shown so in the row of every link to it, though the link check's own look at
// its address found it in order (a body cut short answers HEAD in full): the download's status and reason, counted
// as a bad link.
TEST_F(RealServers, ALinkToAPageTheCrawlCouldNotTakeCarriesTheReasonInItsRow) {
  TRealClock Real;
  TScopedClock UseReal(Real);
  const std::string Root = Dir + "/served";
  NetTest::TSiteServer Site(Root);
  Write(Root + "/docs/index.html",
        Page("<p><a href=\"cut.html\">cut</a> <a href=\"locked.html#part\">locked</a> <a href=\"a.html\">a</a> "
             "<a href=\"http://u:secret@127.0.0.1:" +
             std::to_string(Site.Port()) + "/docs/cut.html\">again</a></p>"));
  Write(Root + "/docs/a.html", Page("<p>a</p>"));
  NetTest::TSiteServer::TRoute Cut;
  Cut.body = Page("<p>cut</p>");
  Cut.mode = NetTest::TSiteServer::rmCutShort;
  Site.SetRoute("/docs/cut.html", Cut);
  NetTest::TSiteServer::TRoute Locked;
  Locked.status = 401;
  Locked.reason = "Unauthorized";
  Locked.body = "<html><body><p>no</p></body></html>";
  Site.SetRoute("/docs/locked.html", Locked);

  Settings().toolNumber = TOOL_VALIDATE;
  Settings().optionFlags.set(BWF::LinkCheckWhenValidating | BWF::PassedLinks | BWF::FailedLinks, true);
  Settings().optionFlags.set(BWF::OpenReport, false);
  const std::string Start = Site.Url("/docs/index.html");
  const std::string List = Dir + "/site.lst";
  Write(List, "<ZUBBATCHWIZARDTARGETLIST>\r\nVERSION=5\r\n<TARGET>\r\n<FIEC>\r\nVERSION=1\r\nFLAGS=0\r\nURL=" + Start +
                  "\r\n</FIEC>\r\nFLAGS=1069547668\r\nTARGET=" + Start + "\r\nFLLIMITTO=" + Site.Url("/docs/") +
                  "\r\n</TARGET>\r\n</ZUBBATCHWIZARDTARGETLIST>\r\n");
  StrStore Name(List.c_str());
  ASSERT_EQ(OpenTargetListFile(&this->Host, Targets(), Name, nullptr, 0), 0);
  ASSERT_EQ(this->Host.ProcessTargets(nullptr, nullptr, 0), 0);
  const std::string Report = ReportText();
  // The link check asked for the page cut short too, and got its header in full; no password reached
  // the log.
  EXPECT_GE(Site.Count("/docs/cut.html"), 2) << Report;
  EXPECT_EQ(this->Host.Text().find("secret"), std::string::npos) << this->Host.Text();

  struct TCase {
    std::string path, status, comment;
    std::size_t rows;
  };
  for (const TCase& C : {TCase{"/docs/cut.html", "Download failed", "The reply ended early: ", 2},
                         TCase{"/docs/locked.html#part", "401 Unauthorized", "&nbsp;", 1}}) {
    const std::vector<std::string> Rows = LinkRows(Report, C.path);
    EXPECT_EQ(Rows.size(), C.rows) << C.path << "\n" << Report;
    for (const std::string& Row : Rows) {
      EXPECT_EQ(Row.find("200 OK"), std::string::npos) << Row;
      EXPECT_NE(Row.find("<span class=\"badlinkstatus\">" + C.status + "</span>"), std::string::npos) << Row;
      EXPECT_NE(Row.find("</td><td>" + C.comment), std::string::npos) << Row;
      EXPECT_EQ(Row.find("secret"), std::string::npos) << Row;
    }
  }
  const std::vector<std::string> Good = LinkRows(Report, "/docs/a.html");
  ASSERT_EQ(Good.size(), 1u) << Report;
  EXPECT_NE(Good[0].find("200 OK"), std::string::npos) << Good[0];
  EXPECT_NE(Report.find(" links extracted; 3 bad, "), std::string::npos) << Report;
}
