// Batch reports: golden pages of a single-page report and of a root page with pages 1-3 (manual clock, fixed time
// zone), page counts and names, the summary's complete and partial headings, the quoted source line, names that
// need encoding, the external style sheet, and every page validated by the engine.
#include "BatchTestSupport.h"

#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchreports.h"
#include "core/Mainwindowservices.h"
#include "core/Volatileclass.h"
#include "platform/rtl/CodePage.h"
#include "support/Corpus.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <tidy/tidy.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

namespace {

std::string Page(const std::string& Body) {
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n"
         "<html><head><title>Page</title></head><body>\n" +
         Body + "\n</body></html>\n";
}
// The HTML checker library called directly, with the steps of its own command line's "-q -e": the places (line,
// column) of its errors and warnings, by message code.
using TPlace = std::tuple<int, int, int>;

struct TTidy {
  void* Library = nullptr;
#define ZUB_TIDY_CALL(Name) decltype(&::Name) Name = nullptr;
#define ZUB_TIDY_CALLS(X)                                                                                           \
  X(tidyCreate)                                                                                                     \
  X(tidyRelease) X(tidySetAppData) X(tidyGetAppData) X(tidySetMessageCallback) X(tidyGetMessageDoc)                 \
      X(tidyGetMessageLevel) X(tidyGetMessageLine) X(tidyGetMessageColumn) X(tidyGetMessageCode) X(tidyOptSetValue) \
          X(tidyOptSetInt) X(tidyOptSetBool) X(tidyParseString) X(tidyCleanAndRepair) X(tidyRunDiagnostics)
  ZUB_TIDY_CALLS(ZUB_TIDY_CALL)
#undef ZUB_TIDY_CALL
};

const TTidy& Tidy() {
  static const TTidy T = [] {
    TTidy R;
    R.Library = ::dlopen("libtidy.so", RTLD_NOW | RTLD_LOCAL);
    if (R.Library == nullptr) {
      return R;
    }
#define ZUB_TIDY_BIND(Name) R.Name = reinterpret_cast<decltype(&::Name)>(::dlsym(R.Library, #Name));
    ZUB_TIDY_CALLS(ZUB_TIDY_BIND)
#undef ZUB_TIDY_BIND
    return R;
  }();
  return T;
}

std::set<TPlace> CheckersOwnFindings(const std::string& Text) {
  const TTidy& T = Tidy();
  std::set<TPlace> Out;
  if (T.tidyRunDiagnostics == nullptr) {
    ADD_FAILURE() << "the HTML checker library did not load";
    return Out;
  }
  TidyDoc D = T.tidyCreate();
  T.tidySetAppData(D, &Out);
  T.tidySetMessageCallback(D, [](TidyMessage M) -> Bool {
    const TTidy& T = Tidy();
    const TidyReportLevel Level = T.tidyGetMessageLevel(M);
    if (Level == TidyWarning || Level == TidyError) {
      auto* Out = static_cast<std::set<TPlace>*>(T.tidyGetAppData(T.tidyGetMessageDoc(M)));
      Out->insert({static_cast<int>(T.tidyGetMessageCode(M)), T.tidyGetMessageLine(M), T.tidyGetMessageColumn(M)});
    }
    return no;
  });
  T.tidyOptSetValue(D, TidyInCharEncoding, "raw");
  T.tidyOptSetInt(D, TidyTabSize, 1);
  T.tidyOptSetInt(D, TidyShowErrors, INT_MAX / 2);
  T.tidyOptSetBool(D, TidyQuiet, yes);
  if (T.tidyParseString(D, Text.c_str()) >= 0 && T.tidyCleanAndRepair(D) >= 0) {
    T.tidyRunDiagnostics(D);
  }
  T.tidyRelease(D);
  return Out;
}

const char Broken[] = "<p>Fish &amp; chips <foo>now</foo></p>";

class BatchReports : public BatchTest {
protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    BatchTest::SetUp();
  }
  std::string Site() { return Dir + "/site"; }
  std::string ReportDir() { return Dir + "/reports"; }
  std::string Normalized(const std::string& Path) {
    std::string Text = BatchTest::Read(Path);
    Replace(Text, Dir, "<DIR>");
    return Text;
  }
  void ExpectGolden(const std::string& Path, const char* Golden) {
    const std::string Actual = Normalized(Path);
    const std::string File = std::string(ZUBQ_TEST_DATA_DIR) + "/golden/" + Golden;
    const std::string Expected = BatchTest::Read(File);
    if (Actual != Expected) {
      std::ofstream(File + ".new", std::ios::binary) << Actual;
    }
    EXPECT_EQ(Actual, Expected) << "compare " << File << ".new";
  }
  // A run, and the old pages its report no longer links gone, as a little later for the user.
  int Run() {
    const int R = Host.ProcessTargets(nullptr, nullptr, 0);
    WaitForOldReportPages();
    return R;
  }
};

}  // namespace

TEST_F(BatchReports, ASinglePageReport) {
  Write(Site() + "/broken.html", Page(Broken));
  Write(Site() + "/clean.html", Page("<p>fine</p>"));
  Write(Site() + "/a&b \"q\" <x>.html", Page(Broken));
  Add(Site(), TARGET_KIND_DIRECTORY);
  Settings().optionFlags.set(BWF::OpenReport, false);
  Settings().optionFlags.set(BWF::MultiPageReport, false);
  Settings().cssFileName.assign((Dir + "/none.css").c_str());
  ASSERT_EQ(Run(), 0);
  const std::string Report = ReportDir() + "/batchreport.html";
  ExpectGolden(Report, "single.html");
  EXPECT_FALSE(std::filesystem::exists(ReportDir() + "/batchreport1.html"));
  EXPECT_EQ(Unexpected(Report), "");
  EXPECT_TRUE(
      Host.Has("HTML report file(s) successfully written. The option to automatically open the report is "
               "not enabled."));
  EXPECT_EQ(Host.LevelOf("External CSS file \"" + Dir +
                         "/none.css\" cannot be opened. Does it exist? Falling back "
                         "to using internal default CSS instead."),
            std::make_pair(1, true));
  EXPECT_TRUE(Host.ReportsShown.empty());
}

// The report is the record of a run: whatever pages the Messages list shows them on, every finding the HTML checker
// gives (the document type, proprietary attributes, characters in addresses: categorised findings), the style and
// accessibility findings and the engine's own are rows of the table, with their category, and the counts are those
// of the rows; a page with only categorised warnings is not "clean".
TEST_F(BatchReports, EveryFindingIsARowAndTheCountsAreThoseOfTheRows) {
  const std::map<std::string, std::string> Pages = {
      {"nodoctype.html",
       "<html><head><title>t</title></head><body>\n<p><a href=\"a b.html\">x</a> <a href=\"c<|^d.html\">y</a>\n"
       "<a href=\" e.html \">z</a>\n<p foo=\"1\">caf\xC3\xA9</p></body></html>\n"},
      {"styled.html", Page("<p style=\"colr: red\">x</p>\n<p><img src=\"chart.png\"></p>")},
  };
  for (const auto& [Name, Text] : Pages) {
    Write(Site() + "/" + Name, Text);
  }
  Add(Site(), TARGET_KIND_DIRECTORY);
  ASSERT_GE(
      ZUBCalls.ZUBSetFlag(prg->volatileState->configHandle, ZUB_CONFIG_MARKUP_OPTIONS, ZUB_MARKUP_ACCESSIBILITY, 1), 0);
  Settings().optionFlags.set(BWF::OpenReport, false);
  Settings().optionFlags.set(BWF::MultiPageReport, false);
  Settings().optionFlags.set(BWF::ReportsOnlyWithProblems, true);
  // Whatever the Messages list shows, the report is the same.
  for (const bool Grouped : {false, true}) {
    SCOPED_TRACE(Grouped ? "every page in the Messages list" : "the options after installation");
    prg->interface->flags2 = DEFAULT_INTERFACE_FLAGS2;
    prg->interface->flags2.set(IF2::GroupedInMessages | IF2::StylesInMessages | IF2::AccessibilityInMessages, Grouped);
    Host.ClearLog();
    ASSERT_EQ(Run(), 0);
    const std::string Report = BatchTest::Read(ReportDir() + "/batchreport.html");
    for (const auto& [Name, Text] : Pages) {
      SCOPED_TRACE(Name);
      const std::string Anchor = "href=\"" + Site() + "/" + Name + "\">";
      const std::size_t Start = Report.find("<h3 class=\"target\"><a class=\"target\"", Report.find(Anchor) - 80);
      ASSERT_NE(Report.find(Anchor), std::string::npos);
      const std::size_t End = Report.find("</table>", Start);
      const std::string Section = Report.substr(Start, End - Start);
      auto Rows = [&](const std::string& Span) {
        int N = 0;
        for (std::size_t At = Section.find(Span); At != std::string::npos; At = Section.find(Span, At + 1)) {
          ++N;
        }
        return N;
      };
      // Every error and warning the HTML checker gives, at its place.
      for (const auto& [Code, Line, Column] : CheckersOwnFindings(Text)) {
        EXPECT_NE(
            Section.find("<tr><td valign=\"top\">" + std::to_string(Line) + ":" + std::to_string(Column) + "</td>"),
            std::string::npos)
            << "checker message " << Code << " at " << Line << ":" << Column;
      }
      const int Errors = Rows("<span class=\"errormsgtype\">");
      const int Warnings = Rows("<span class=\"warningmsgtype\">");
      const std::string Summary =
          Errors > 0 ? " (" + std::to_string(Errors) + "), [and " + std::to_string(Warnings) + " warnings]</li>"
                     : " (" + std::to_string(Warnings) + ")</li>";
      EXPECT_NE(Report.find(Name + "</a>" + Summary), std::string::npos) << Summary;
      EXPECT_GT(Warnings, 0);
      EXPECT_TRUE(Host.Has(std::to_string(Errors) + (Errors == 1 ? " error, " : " errors, ") +
                           std::to_string(Warnings) + (Warnings == 1 ? " warning" : " warnings") +
                           ". Generating validation report..."))
          << Host.Text();
      if (Name == "nodoctype.html") {
        for (const char* Finding : {"missing &lt;!DOCTYPE&gt; declaration", "proprietary attribute &quot;foo&quot;",
                                    "illegal characters found in URI", "(Document Type)", "(Proprietary Markup)"}) {
          EXPECT_NE(Section.find(Finding), std::string::npos) << Finding;
        }
      } else {
        EXPECT_NE(Section.find("colr"), std::string::npos);
        EXPECT_NE(Section.find("(WCAG Guideline 1)"), std::string::npos);
      }
    }
  }
}

TEST_F(BatchReports, ARootPageWithThreePages) {
  for (int I = 0; I < 25; ++I) {
    Write(Site() + "/p" + std::to_string(10 + I) + ".html", Page(Broken));
  }
  Add(Site(), TARGET_KIND_DIRECTORY);
  Settings().optionFlags.set(BWF::MultiPageReport, true);
  Settings().optionFlags.set(BWF::OpenReport, false);
  Settings().cssFileName.assign((Dir + "/none.css").c_str());
  ASSERT_EQ(Run(), 0);
  ExpectGolden(ReportDir() + "/batchreport.html", "root.html");
  ExpectGolden(ReportDir() + "/batchreport3.html", "page3.html");
  EXPECT_FALSE(std::filesystem::exists(ReportDir() + "/batchreport4.html"));
  const std::string Page2 = BatchTest::Read(ReportDir() + "/batchreport2.html");
  EXPECT_NE(Page2.find("<h2>Summary Report (Partial)</h2>"), std::string::npos);
  for (const char* Name : {"batchreport.html", "batchreport1.html", "batchreport2.html", "batchreport3.html"}) {
    EXPECT_EQ(Unexpected(ReportDir() + "/" + Name), "") << Name;
  }
  int Sections = 0;
  for (std::size_t At = Page2.find("<h3 class=\"target\">"); At != std::string::npos;
       At = Page2.find("<h3 class=\"target\">", At + 1)) {
    ++Sections;
  }
  EXPECT_EQ(Sections, 10);
}

// Pages are written while the run goes on for the page count it has if every target to come gets a section; when
// it ends with fewer (a clean page left out, a Stop), the pages are written again: every page links only pages of
// the report, and the navigation names each of them.
TEST_F(BatchReports, PagesWrittenDuringTheRunFollowTheRunsRealPageCount) {
  const struct {
    const char* what;
    bool cleanPage;
    int stopAfter;  // pages validated before Stop is pressed (0: none)
    int pages;      // target pages of the report
  } Cases[] = {{"all sections", false, 0, 3}, {"a clean page", true, 0, 2}, {"Stop", false, 15, 2}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.what);
    std::filesystem::remove_all(Site());
    std::filesystem::remove_all(ReportDir());
    std::filesystem::create_directories(ReportDir());
    (void)Targets()->removeAllPointers(0);
    for (int I = 0; I < 21; ++I) {
      Write(Site() + "/p" + std::to_string(10 + I) + ".html", Page(C.cleanPage && I == 4 ? "<p>fine</p>" : Broken));
    }
    Add(Site(), TARGET_KIND_DIRECTORY);
    Settings().optionFlags.set(BWF::MultiPageReport | BWF::ReportsOnlyWithProblems, true);
    Settings().optionFlags.set(BWF::OpenReport, false);
    Host.OnPump = [&] {
      if (C.stopAfter > 0 && Host.Count("Validating \"") == C.stopAfter + 1) {
        Host.Stop();
      }
    };
    ASSERT_EQ(Run(), 0);
    Host.OnPump = nullptr;
    std::vector<std::string> Files;
    for (const auto& E : std::filesystem::directory_iterator(ReportDir())) {
      Files.push_back(E.path().filename().string());
    }
    std::string Navigation = "Previous ";
    for (int P = 0; P <= C.pages; ++P) {
      Navigation += std::to_string(P) + " ";
      EXPECT_TRUE(std::filesystem::exists(ReportDir() + "/batchreport" + (P > 0 ? std::to_string(P) : "") + ".html"));
    }
    Navigation += "Next ";
    EXPECT_FALSE(std::filesystem::exists(ReportDir() + "/batchreport" + std::to_string(C.pages + 1) + ".html"));
    for (const std::string& Name : Files) {
      const std::string Text = BatchTest::Read(ReportDir() + "/" + Name);
      for (std::size_t At = Text.find("href=\"batchreport"); At != std::string::npos;
           At = Text.find("href=\"batchreport", At + 1)) {
        const std::size_t Start = At + 6;
        const std::string Link = Text.substr(Start, Text.find_first_of("#\"", Start) - Start);
        EXPECT_TRUE(std::find(Files.begin(), Files.end(), Link) != Files.end()) << Name << " links " << Link;
      }
      // Each navigation paragraph, its tags left out, names every page.
      for (std::size_t At = Text.find("Multiple page report: <b>"); At != std::string::npos;
           At = Text.find("Multiple page report: <b>", At + 1)) {
        const std::size_t Start = At + 25;
        std::string Shown;
        bool InTag = false;
        for (const char Ch : Text.substr(Start, Text.find("</b></p>", Start) - Start)) {
          InTag = Ch == '<' ? true : Ch == '>' ? false : InTag;
          Shown += InTag || Ch == '>' ? "" : std::string(1, Ch);
        }
        EXPECT_EQ(Shown, Navigation) << Name;
      }
    }
  }
}

TEST_F(BatchReports, PageCountsNamesAndTheCompleteHeading) {
  BatchWizardJobClass Job(&Host);
  Job.optionFlags.set(BWF::MultiPageReport, true);
  const std::pair<int, int> Counts[] = {{0, 1}, {1, 2}, {8, 2}, {10, 2}, {11, 3}, {25, 4}};
  for (auto [Sections, Pages] : Counts) {
    Job.targetReportCount = Sections;
    EXPECT_EQ(GetReportPageCount(&Job), Pages) << Sections;
  }
  // The names a report keeps once made are those made each time, also for a report file that is a link.
  const std::string Elsewhere = Dir + "/elsewhere";
  std::filesystem::create_directories(Elsewhere);
  Write(Elsewhere + "/results.html", "");
  const std::string Linked = ReportDir() + "/linked.html";
  std::filesystem::create_symlink(Elsewhere + "/results.html", Linked);
  const struct {
    std::string report;
    int page, flags;
    std::string name;
  } Names[] = {
      {"/r/batchreport.html", 3, 0, "/r/batchreport3.html"},
      {"/r/batchreport.html", 2, PAGENAME_FILE_PART, "batchreport2.html"},
      {"/r/batchreport.html", 2, PAGENAME_FILE_PART | PAGENAME_SECOND_SET, "batchreport_2.html"},
      {"/r/batchreport.html", 3, 0, "/r/batchreport3.html"},
      {"/r.d/report", 1, 0, "/r.d/report1"},
      {"/r/batchreport.html", 0, 0, "/r/batchreport.html"},
      {"/r/batchreport.html", -1, PAGENAME_FILE_PART, "batchreport.html"},
      {Linked, 12, 0, Elsewhere + "/results12.html"},
      {Linked, 0, PAGENAME_FILE_PART, "results.html"},
      {Linked, 12, PAGENAME_FILE_PART | PAGENAME_SECOND_SET, "results_12.html"},
  };
  TReportPageNames Kept;
  for (const auto& N : Names) {
    SCOPED_TRACE(N.report + " " + std::to_string(N.page) + " " + std::to_string(N.flags));
    EXPECT_EQ(std::string(GetReportPageFileName(N.report.c_str(), N.page, N.flags).text), N.name);
    EXPECT_EQ(std::string(Kept.Get(N.report.c_str(), N.page, N.flags).text), N.name);
  }
  Job.targetReportCount = 25;
  EXPECT_EQ(
      std::string(BuildPageNavigation(&Job, 0).text),
      "  <p>Multiple page report: <b>Previous 0 <a href=\"batchreport1.html\">1</a> <a "
      "href=\"batchreport2.html\">2</a> <a href=\"batchreport3.html\">3</a> <a href=\"batchreport1.html\">Next</a> "
      "</b></p>");

  // Eight sections: the root page and page 1, whose own summary is complete.
  for (int I = 0; I < 8; ++I) {
    Write(Site() + "/p" + std::to_string(I) + ".html", Page(Broken));
  }
  Add(Site(), TARGET_KIND_DIRECTORY);
  Settings().optionFlags.set(BWF::MultiPageReport, true);
  ASSERT_EQ(Run(), 0);
  EXPECT_NE(BatchTest::Read(ReportDir() + "/batchreport1.html").find("<h2>Summary Report (Complete)</h2>"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(ReportDir() + "/batchreport2.html"));
}

TEST_F(BatchReports, NothingProcessedWritesOnlyTheRootPage) {
  Settings().optionFlags.set(BWF::MultiPageReport, true);
  ASSERT_EQ(Run(), PROCESSTARGETS_NOTHING);  // not a run that was done
  EXPECT_TRUE(std::filesystem::exists(ReportDir() + "/batchreport.html"));
  EXPECT_FALSE(std::filesystem::exists(ReportDir() + "/batchreport1.html"));
  EXPECT_EQ(Host.LevelOf("No targets were processed."), std::make_pair(1, false));
  EXPECT_EQ(Host.Count("Report compiled in"), 0);
}

TEST_F(BatchReports, TheQuotedSourceLine) {
  const struct {
    int column, length;
    const char* quote;
  } Cases[] = {
      {5, 3, "<p class=\"htmlsource\">abcd<span class=\"htmlsourcehighlight\">efg</span>h&amp;j<br>&nbsp;</p>"},
      {12, 3, "<p class=\"htmlsource\">abcdefgh&amp;j<br>&nbsp;</p>"},
      {0, 3, "<p class=\"htmlsource\">abcdefgh&amp;j<br>&nbsp;</p>"},
      {9, -4, "<p class=\"htmlsource\">abcdefgh<span class=\"htmlsourcehighlight\">&amp;</span>j<br>&nbsp;</p>"},
      {9, 50, "<p class=\"htmlsource\">abcdefgh<span class=\"htmlsourcehighlight\">&amp;j</span><br>&nbsp;</p>"},
      // A length no line holds stops at the line's end as well.
      {9, INT_MAX, "<p class=\"htmlsource\">abcdefgh<span class=\"htmlsourcehighlight\">&amp;j</span><br>&nbsp;</p>"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(std::string(QuoteSourceLine("abcdefgh&j", C.column, C.length).text), C.quote) << C.column;
  }
  // A UTF-8 line is cut at characters and its characters are written as references; so is a 1252 line's.
  EXPECT_EQ(std::string(QuoteSourceLine("caf\xC3\xA9 \xE2\x86\x92 <b>", 8, 3).text),
            "<p class=\"htmlsource\">caf&#233; &#8594; <span class=\"htmlsourcehighlight\">&lt;b&gt;</span><br>&nbsp;</p>");
  EXPECT_EQ(std::string(QuoteSourceLine("caf\xE9 \x96 <b>", 8, 3).text),
            "<p class=\"htmlsource\">caf&#233; &#8211; <span class=\"htmlsourcehighlight\">&lt;b&gt;</span><br>&nbsp;</p>");
}

namespace {

// A file target with its markup job run by the engine, as a run's processing leaves it for its message table.
batchwiztargetclass* CheckedTarget(const std::string& File, int Id) {
  auto* T = new batchwiztargetclass;
  T->targetText.assign(File.c_str());
  T->targetId = Id;
  T->setBit(TARGET_FILE | TARGET_PROCESSED, true);
  T->jobHandle = ZUBCalls.ZUBGetNewHandle(ZUB_KIND_JOB);
  ZUBCalls.ZUBSetInteger(T->jobHandle, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
  ZUBCalls.ZUBSetInteger(T->jobHandle, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE);
  ZUBCalls.ZUBSetString(T->jobHandle, ZUB_JOB_NAME, File.c_str());
  ZUBCalls.ZUBSetFlag(T->jobHandle, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1);
  T->resultHandle = ZUBCalls.ZUBRunJob(0, EngineOwnerState()->configHandle, T->jobHandle, 0);
  return T;
}

std::string SectionOf(const batchwiztargetclass* T, const BatchWizardJobClass& Job) {
  FileStore Lines;
  AppendSectionLines(&Lines, T, &Job);
  std::string Text;
  for (int I = 0; I < Lines.getLineCount(); ++I) {
    Text.append(Lines.getLineText(I)).append("\n");
  }
  return Text;
}

}  // namespace

// A run makes each target's message table while the next target is checked: the sections are those made one by
// one, in their order, also when the tables wait (more pages of many findings than may wait) and when the run
// ends with tables still waiting; the engine's handles are freed once a table is made.
TEST_F(BatchReports, TablesMadeBesideTheNextJobsAreThoseMadeInTurn) {
  BatchWizardJobClass Job(&Host);
  Job.toolNumber = TOOL_VALIDATE;
  Job.optionFlags = Settings().optionFlags;
  Job.optionFlags.set(BWF::SourceForErrors | BWF::SourceForWarnings | BWF::SourceForMessages, true);
  Job.optionFlags.set(BWF::ReportsOnlyWithProblems, true);
  std::vector<batchwiztargetclass*> InTurn;
  std::vector<batchwiztargetclass*> Beside;
  std::vector<int> Handles;
  {
    TMessageTables Tables;
    for (int I = 0; I < 20; ++I) {
      const bool Clean = I % 5 == 3;  // a clean page has no table
      std::string Body = Clean ? "<p>fine</p>" : Broken;
      for (int K = 0; !Clean && K < 30 * I; ++K) {
        Body += K % 7 == 0 ? "\n<img src=\"a.png\"><img src=\"b.png\">" : "\n<p>caf\xC3\xA9 <img src=\"c.png\"></p>";
      }
      const std::string File = Site() + "/p" + std::to_string(10 + I) + ".html";
      Write(File, Page(Body));
      InTurn.push_back(CheckedTarget(File, I + 1));
      Beside.push_back(CheckedTarget(File, I + 1));
      ASSERT_GE(InTurn.back()->resultHandle, 0);
      ASSERT_GE(Beside.back()->resultHandle, 0);
      Handles.push_back(Beside.back()->resultHandle);
      Handles.push_back(Beside.back()->jobHandle);
      const int Made = WriteMessageTable(InTurn.back(), &Job);
      EXPECT_EQ(Tables.Write(Beside.back(), &Job), Made) << File;
      EXPECT_EQ(Beside.back()->resultHandle, -1);
      EXPECT_EQ(Beside.back()->jobHandle, -1);
      EXPECT_EQ(Made, Clean ? REPORT_SKIPPED : REPORT_WRITTEN) << File;
    }
  }  // the tables still waiting are made here
  EXPECT_NE(SectionOf(Beside.back(), Job).find("htmlsourcehighlight"), std::string::npos);
  for (std::size_t I = 0; I < InTurn.size(); ++I) {
    EXPECT_EQ(Beside[I]->errorCount, InTurn[I]->errorCount);
    EXPECT_EQ(Beside[I]->warningCount, InTurn[I]->warningCount);
    EXPECT_EQ(SectionOf(Beside[I], Job), SectionOf(InTurn[I], Job)) << I;
    delete InTurn[I];
    delete Beside[I];
  }
  for (const int H : Handles) {
    EXPECT_LT(ZUBCalls.ZUBGetIntegerEZ(H, ZUB_RESULT_ERRORS), 0) << "handle " << H << " is still there";
  }
}

// A made table's rows wait for the report on the disk rather than in memory, so that a run's memory stays flat
// over many pages of many findings: once made, no piece of them is kept, and the section and a page written from
// it read as they did (tabs and UTF-8 on the quoted lines).
TEST_F(BatchReports, MadeRowsWaitForTheReportOnTheDisk) {
  BatchWizardJobClass Job(&Host);
  Job.toolNumber = TOOL_VALIDATE;
  Job.optionFlags = Settings().optionFlags;
  Job.optionFlags.set(BWF::SourceForErrors | BWF::SourceForWarnings | BWF::SourceForMessages, true);
  Job.optionFlags.set(BWF::MultiPageReport, false);
  std::string Body;
  for (int K = 0; K < 300; ++K) {
    Body += "\n\t<p>caf\xC3\xA9\t\xE2\x86\x92 <img src=\"c.png\"></p>";
  }
  const std::string File = Site() + "/spooled.html";
  Write(File, Page(Body));
  std::vector<batchwiztargetclass*> Targets;
  {
    TMessageTables Tables;
    for (int I = 0; I < 3; ++I) {
      Targets.push_back(CheckedTarget(File, I + 1));
      ASSERT_GE(Targets.back()->resultHandle, 0);
      ASSERT_EQ(Tables.Write(Targets.back(), &Job), REPORT_WRITTEN);
    }
  }
  for (std::size_t I = 0; I < Targets.size(); ++I) {
    batchwiztargetclass* T = Targets[I];
    const TTableRows* Rows = Job.sectionRows.at(T).Rows.get();
    ASSERT_NE(Rows, nullptr);
    EXPECT_TRUE(Rows->Pieces.empty() && Rows->Blocks.empty() && Rows->Lines.empty());
    const std::string Section = SectionOf(T, Job);
    EXPECT_NE(Section.find("\n    <tr><td valign=\"top\">303:12</td>"), std::string::npos);
    EXPECT_NE(Section.find("<p class=\"htmlsource\">\t&lt;p&gt;caf&#233;\t&#8594; "), std::string::npos);
    const std::string First = SectionOf(Targets.front(), Job);  // the same rows under another heading
    EXPECT_EQ(Section.substr(Section.find('\n')), First.substr(First.find('\n')));
    ASSERT_EQ(Job.temporaryTargets.addPointer(T), static_cast<int>(I));
  }
  const std::string Report = Site() + "/spooled-report.html";
  int Written = 0;
  ASSERT_EQ(WriteReportPage(&Job.temporaryTargets, Report.c_str(), &Written, REPORT_SINGLE_PAGE, &Job), REPORT_WRITTEN);
  std::string Crlf;
  for (const char C : SectionOf(Targets.front(), Job)) {
    Crlf += C == '\n' ? std::string("\r\n") : std::string(1, C);
  }
  EXPECT_NE(Read(Report).find(Crlf), std::string::npos);
}

// The findings of a page with many of them are read with the window's messages served every few thousand: the
// window answers while they are read (each pump seen while the target still holds its handles is one during the
// read), and the table is the one read in one go.
TEST_F(BatchReports, TheWindowAnswersWhileAPageOfManyFindingsIsRead) {
  BatchWizardJobClass Job(&Host);
  Job.toolNumber = TOOL_VALIDATE;
  Job.optionFlags = Settings().optionFlags;
  Job.optionFlags.set(BWF::SourceForErrors | BWF::SourceForWarnings | BWF::SourceForMessages, true);
  std::string Body;
  for (int K = 0; K < 9000; ++K) {
    Body += "\n\t<p>caf\xC3\xA9 <img src=\"c.png\"></p>";
  }
  const std::string File = Site() + "/many.html";
  Write(File, Page(Body));
  batchwiztargetclass* T = CheckedTarget(File, 1);
  batchwiztargetclass* Alone = CheckedTarget(File, 1);
  ASSERT_GE(T->resultHandle, 0);
  int DuringTheRead = 0;
  Host.OnPump = [&] { DuringTheRead += T->jobHandle >= 0 ? 1 : 0; };
  {
    TMessageTables Tables;
    ASSERT_EQ(Tables.Write(T, &Job), REPORT_WRITTEN);
    Tables.Finish(&Job);
  }
  Host.OnPump = nullptr;
  EXPECT_GE(DuringTheRead, 4);          // counted and read, 9,000 findings each, a turn per 4,096
  Job.callerFlags = PROCESS_DOCUMENTS;  // a documents run never serves the windows in its read
  ASSERT_EQ(WriteMessageTable(Alone, &Job), REPORT_WRITTEN);
  Job.callerFlags = 0;
  EXPECT_EQ(Alone->warningCount, T->warningCount);
  EXPECT_GE(T->warningCount, 9000);
  EXPECT_EQ(SectionOf(Alone, Job), SectionOf(T, Job));
  if (Alone->resultHandle >= 0) {
    (void)ZUBCalls.ZUBFreeHandle(Alone->resultHandle, 0);
    Alone->resultHandle = -1;
  }
  delete T;
  delete Alone;
}

// A table's rows keep a quoted line once and are written as pieces of it: every row still reads as the row quoting
// its line alone (many findings on one long line, UTF-8 and entities on it, findings beside one another, a finding
// past the line's end), both in a page written from the pieces and in one written from the section's lines.
TEST_F(BatchReports, RowsSharingAQuotedLineReadAsEachQuotingItAlone) {
  std::string Long = "<p>caf\xC3\xA9 &amp; \"q\" \xE2\x86\x92";
  // Long enough for its rows to take the encoded line over rather than copy it.
  for (int K = 0; K < 400; ++K) {
    Long += K % 3 == 0 ? "<foo>x</foo>" : K % 3 == 1 ? "<img src=\"a.png\">" : "<b><i>y</b></i>";
  }
  const std::string File = Site() + "/long.html";
  Write(File, Page(Long + "</p>\n<p>" + Long + "</p><br/>"));
  // Every finding listed in the Messages list, so that the table has a row for each.
  prg->interface->flags2.set(IF2::GroupedInMessages | IF2::StylesInMessages | IF2::AccessibilityInMessages, true);
  BatchWizardJobClass Job(&Host);
  Job.toolNumber = TOOL_VALIDATE;
  Job.optionFlags = Settings().optionFlags;
  Job.optionFlags.set(BWF::SourceForErrors | BWF::SourceForWarnings | BWF::SourceForMessages, true);
  Job.optionFlags.set(BWF::MultiPageReport, false);
  batchwiztargetclass* T = CheckedTarget(File, 1);
  ASSERT_GE(T->resultHandle, 0);
  ASSERT_EQ(Job.temporaryTargets.addPointer(T), 0);
  // Each row as it would be made alone: its place and its quoted line.
  std::vector<std::pair<std::string, std::string>> Expected;
  std::string LastQuoted;
  std::string LastExpected;
  int LastColumn = 0;
  int LastLength = 0;
  const int N = ZUBCalls.ZUBGetIntegerEZ(T->resultHandle, ZUB_RESULT_MESSAGES);
  for (int I = 1; I <= N; ++I) {
    const int Line = ZUBCalls.ZUBGetInteger2EZ(T->resultHandle, ZUB_MSG_LINE, I);
    const int Column = ZUBCalls.ZUBGetInteger2EZ(T->resultHandle, ZUB_MSG_CHAR, I);
    const int Length = ZUBCalls.ZUBGetInteger2EZ(T->resultHandle, ZUB_MSG_LENGTH, I);
    if (Line < 1) {
      Expected.emplace_back("    <tr><td valign=\"top\">&nbsp;</td>", "</span></td></tr>");  // no line to quote
      continue;
    }
    const char* Source = ZUBCalls.ZUBGetString2(T->jobHandle, ZUB_JOB_INPUT_LINE, Line - 1);
    ASSERT_NE(Source, nullptr);
    LastQuoted = Source;
    LastColumn = Column;
    LastLength = Length;
    LastExpected = QuoteSourceLine(Source, Column, Length).text;
    const std::string Place = std::to_string(Line) + (Column > 0 ? ":" + std::to_string(Column) : "");
    Expected.emplace_back("    <tr><td valign=\"top\">" + Place + "</td>",
                          std::string(QuoteSourceLine(Source, Column, Length).text) + "</td></tr>");
  }
  ASSERT_GT(N, 60);
  ASSERT_EQ(WriteMessageTable(T, &Job), REPORT_WRITTEN);
  // The line the last rows quoted (whose encoding they took over) reads the same when quoted again.
  EXPECT_EQ(std::string(QuoteSourceLine(LastQuoted.c_str(), LastColumn, LastLength).text), LastExpected);
  FileStore Lines;
  AppendSectionLines(&Lines, T, &Job);
  std::vector<std::string> Rows;
  std::string Section;
  for (int I = 0; I < Lines.getLineCount(); ++I) {
    const std::string Line = Lines.getLineText(I);
    Section.append(Line).append("\r\n");
    if (Line.starts_with("    <tr><td")) {
      Rows.push_back(Line);
    }
  }
  ASSERT_EQ(Rows.size(), Expected.size());
  int Highlighted = 0;
  for (std::size_t I = 0; I < Rows.size(); ++I) {
    EXPECT_TRUE(Rows[I].starts_with(Expected[I].first)) << Rows[I];
    EXPECT_TRUE(Rows[I].ends_with(Expected[I].second)) << Rows[I] << "\n" << Expected[I].second;
    Highlighted += Rows[I].find("htmlsourcehighlight") != std::string::npos ? 1 : 0;
  }
  EXPECT_GT(Highlighted, 60);
  // The page written from the pieces and the page written from the section's lines hold the same section.
  Job.targetReportCount = 1;
  ASSERT_EQ(CompileReports2(&Job), 0);
  const std::string Written = BatchTest::Read(ReportDir() + "/batchreport.html");
  EXPECT_NE(Written.find(Section), std::string::npos);
  int Count = 0;
  ASSERT_EQ(WriteReportPage(&Job.temporaryTargets, (Dir + "/lines.html").c_str(), &Count, REPORT_SINGLE_PAGE, &Job),
            REPORT_WRITTEN);
  EXPECT_NE(BatchTest::Read(Dir + "/lines.html").find(Section), std::string::npos);
}

namespace {

// The report's text as a browser reads it: numeric character references made UTF-8.
std::string DecodeReferences(const std::string& Html) {
  std::string Out;
  for (std::size_t I = 0; I < Html.size(); ++I) {
    if (Html.compare(I, 2, "&#") == 0) {
      const std::size_t End = Html.find(';', I);
      if (End != std::string::npos) {
        AppendUtf8CodePoint(Out, static_cast<char32_t>(std::stoul(Html.substr(I + 2, End - I - 2))));
        I = End;
        continue;
      }
    }
    Out += Html[I];
  }
  return Out;
}

}  // namespace

TEST_F(BatchReports, AUtf8PageIsReportedInItsCharactersWithCharacterColumns) {
  const std::string Name = "r\xC3\xA9sum\xC3\xA9 \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC.html";
  const std::string Line = "<p>caf\xC3\xA9 \xE2\x86\x92 <foo>now</foo></p>";
  Write(Site() + "/" + Name, Page(Line));
  Add(Site(), TARGET_KIND_DIRECTORY);
  Settings().optionFlags.set(BWF::OpenReport, false);
  Settings().optionFlags.set(BWF::MultiPageReport, false);
  ASSERT_EQ(Run(), 0);
  const std::string Raw = BatchTest::Read(ReportDir() + "/batchreport.html");
  // Every character of the document and its name is written so that the declared charset cannot misread it.
  EXPECT_EQ(Raw.find("\xC3"), std::string::npos);
  EXPECT_EQ(Raw.find("\xE6"), std::string::npos);
  const std::string Shown = DecodeReferences(Raw);
  EXPECT_NE(Shown.find(Name), std::string::npos) << "the file's name";
  EXPECT_NE(Shown.find("caf\xC3\xA9 \xE2\x86\x92 <span class=\"htmlsourcehighlight\">&lt;foo&gt;"), std::string::npos)
      << "the quoted line, marked at the finding";
  // The finding's column counts characters: "<foo>" is the 11th character of its line, the 14th byte.
  EXPECT_NE(Shown.find(">3:11<"), std::string::npos) << Shown;
}

TEST_F(BatchReports, TheTemplateIsCopiedBesideTheReportOrUsedAsItIs) {
  Write(Site() + "/broken.html", Page(Broken));
  Add(Site() + "/broken.html", TARGET_KIND_FILE);
  Write(Dir + "/mine.css", "body { color: green; }\n");
  Settings().cssFileName.assign((Dir + "/mine.css").c_str());
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(BatchTest::Read(ReportDir() + "/batchreport.css"), "body { color: green; }\n");
  const std::string Report = BatchTest::Read(ReportDir() + "/batchreport.html");
  EXPECT_NE(Report.find("<link href=\"batchreport.css\" type=\"text/css\" rel=stylesheet>"), std::string::npos);
  EXPECT_EQ(Report.find("<style"), std::string::npos);
  // A template that is the report's own style sheet is not truncated by copying it onto itself.
  Settings().cssFileName.assign((ReportDir() + "/batchreport.css").c_str());
  Target(0)->targetFlags |= TARGET_PROCESS;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(BatchTest::Read(ReportDir() + "/batchreport.css"), "body { color: green; }\n");
  EXPECT_EQ(
      Host.LevelOf("Successfully copied external CSS template file \"" + ReportDir() + "/batchreport.css\" to \"" +
                   ReportDir() + "/batchreport.css\". Using this external stylesheet."),
      std::make_pair(3, false));
  // A footer file replaces the default footer.
  Write(Dir + "/footer.html", "<p>Our own footer</p>\n");
  Settings().footerFileName.assign((Dir + "/footer.html").c_str());
  Target(0)->targetFlags |= TARGET_PROCESS;
  ASSERT_EQ(Run(), 0);
  const std::string WithFooter = BatchTest::Read(ReportDir() + "/batchreport.html");
  EXPECT_NE(WithFooter.find("<p>Our own footer</p>\r\n"), std::string::npos);
  EXPECT_EQ(WithFooter.find("Begin default footer"), std::string::npos);
}

// A report whose pages cannot be written takes the style sheet it made beside them along with its pages; a style
// sheet that was there before the run stays.
TEST_F(BatchReports, AReportThatCannotBeWrittenTakesTheStyleSheetItMade) {
  Write(Site() + "/broken.html", Page(Broken));
  Add(Site() + "/broken.html", TARGET_KIND_FILE);
  Write(Dir + "/mine.css", "body { color: green; }\n");
  Settings().cssFileName.assign((Dir + "/mine.css").c_str());
  Settings().optionFlags.set(BWF::MultiPageReport, true);
  // The first page's names, in either set, are folders with something in them: no page can take them.
  for (const char* Name : {"batchreport1.html", "batchreport_1.html"}) {
    std::filesystem::create_directories(ReportDir() + "/" + Name + "/held");
  }
  const std::string Sheet = ReportDir() + "/batchreport.css";
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Host.Count("Report compiled in"), 0) << Host.Text();
  EXPECT_FALSE(std::filesystem::exists(Sheet)) << "the style sheet of a report that was not written stayed";
  Write(Sheet, "body { color: green; }\n");
  Target(0)->targetFlags |= TARGET_PROCESS;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(BatchTest::Read(Sheet), "body { color: green; }\n");
}

TEST_F(BatchReports, AReportThatCannotBeWrittenIsNoSuccessAndIsNotOpened) {
  Write(Site() + "/broken.html", Page(Broken));
  Add(Site() + "/broken.html", TARGET_KIND_FILE);
  Write(Dir + "/afile", "not a folder");
  const struct {
    const char* name;
    std::string report;
    bool multiPage;
    const char* reason;
  } Cases[] = {
      {"missing folder, one page", Dir + "/nowhere/batchreport.html", false, "No such file or directory"},
      {"missing folder, pages", Dir + "/nowhere/batchreport.html", true, "No such file or directory"},
      {"parent is a file", Dir + "/afile/batchreport.html", false, "Not a directory"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.name);
    TScriptedDialogs Boxes;
    TScopedDialogService Use(Boxes);
    Host.Lines.clear();
    Host.ReportsShown.clear();
    Settings().reportFileName.assign(C.report.c_str());
    Settings().optionFlags.set(BWF::OpenReport, true);
    Settings().optionFlags.set(BWF::MultiPageReport, C.multiPage);
    Target(0)->targetFlags |= TARGET_PROCESS;
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Host.LevelOf("*** Error writing report file \"" + C.report + "\": " + C.reason + ". ***"),
              std::make_pair(1, true))
        << Host.Text();
    for (const char* Success : {"Report compiled in", "Opening HTML report file...", "HTML report file(s) successfully",
                                "No targets were processed."}) {
      EXPECT_EQ(Host.Count(Success), 0) << Success;
    }
    EXPECT_TRUE(Host.ReportsShown.empty());
    const auto Shown = Boxes.Shown();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Caption, "Quillon: Cannot Write Report");
    EXPECT_NE(Shown[0].Text.find(C.reason), std::string::npos) << Shown[0].Text;
  }
}

TEST_F(BatchReports, CleanTargetsWithoutSectionsAreNotReportedAsNothingProcessed) {
  for (const char* Name : {"a.html", "b.html", "c.html"}) {
    Write(Site() + "/" + Name, Page("<p>fine</p>"));
  }
  Add(Site(), TARGET_KIND_DIRECTORY);
  Settings().optionFlags.set(BWF::MultiPageReport, true);
  Settings().optionFlags.set(BWF::ReportsOnlyWithProblems, true);
  Settings().optionFlags.set(BWF::OpenReport, false);
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(Host.Has("3 targets validated, 0 target reports generated.")) << Host.Text();
  EXPECT_EQ(Host.Count("No targets were processed."), 0);
  EXPECT_EQ(Host.Count("Report compiled in"), 1);
  EXPECT_EQ(Host.LevelOf("3 targets were processed and none had anything to report; the report holds the summary "
                         "only."),
            std::make_pair(1, false));
  EXPECT_FALSE(std::filesystem::exists(ReportDir() + "/batchreport1.html"));
}

namespace {

// A report compiled straight from report sections, without the engine: Count targets "<Tag>-<n>.html", each
// section holding Body(n) lines of text, written as a report of several pages.
class ReportSets : public BatchReports {
protected:
  void Compile(const std::string& Tag, int Count, int BigTarget = -1) {
    BatchWizardJobClass Job(&Host);
    Job.toolNumber = TOOL_VALIDATE;
    Job.optionFlags.set(BWF::MultiPageReport, true);
    for (int I = 0; I < Count; ++I) {
      auto* T = new batchwiztargetclass;
      T->targetText.assign((Dir + "/" + Tag + "-" + std::to_string(10 + I) + ".html").c_str());
      T->targetId = I + 1;
      T->errorCount = 1;
      T->setBit(TARGET_PROCESSED, true);
      ASSERT_GE(Job.temporaryTargets.addPointer(T), 0);
      ASSERT_EQ(WriteTargetHeading(T, &Job), 0);
      AddReportText(T->targetReport, ("  <p>" + Tag + "</p>").c_str());
      if (I == BigTarget) {
        AddReportText(T->targetReport, ("  <p>" + std::string(300000, 'x') + "</p>").c_str());
      }
    }
    ASSERT_EQ(CompileReports2(&Job), 0);
  }
  // The run tag every page linked from the root page carries ("" with a mix, or a linked page that is missing).
  std::string LinkedRun() {
    const std::string Root = BatchTest::Read(ReportDir() + "/batchreport.html");
    const std::string Tag = Root.find("run1-") != std::string::npos ? "run1" : "run2";
    const std::string Other = Tag == "run1" ? "run2" : "run1";
    for (std::size_t At = Root.find("href=\"batchreport"); At != std::string::npos;
         At = Root.find("href=\"batchreport", At + 1)) {
      const std::size_t Start = At + 6;
      const std::string Name = Root.substr(Start, Root.find('"', Start) - Start);
      const std::string Page = BatchTest::Read(ReportDir() + "/" + Name.substr(0, Name.find('#')));
      if (Page.find("<p>" + Tag + "</p>") == std::string::npos || Page.find(Other) != std::string::npos) {
        return "";
      }
    }
    return Tag;
  }
  // The report's files once the pages its root page no longer links are gone (a run does not wait for that:
  // the runs above may follow each other while the last one's old pages still go).
  std::string ReportFiles() {
    WaitForOldReportPages();
    std::vector<std::string> Names;
    for (const auto& E : std::filesystem::directory_iterator(ReportDir())) {
      Names.push_back(E.path().filename().string());
    }
    std::sort(Names.begin(), Names.end());
    std::string Out;
    for (const std::string& N : Names) {
      Out += N + " ";
    }
    return Out;
  }
};

}  // namespace

TEST_F(ReportSets, EachRunsPagesReplaceTheLastRunsTogether) {
  Compile("run1", 25);
  EXPECT_EQ(LinkedRun(), "run1");
  EXPECT_EQ(ReportFiles(), "batchreport.html batchreport1.html batchreport2.html batchreport3.html ");
  // The next run takes the names the root page does not link, and the old pages go once the root page is new.
  Compile("run2", 15);
  EXPECT_EQ(LinkedRun(), "run2");
  EXPECT_EQ(ReportFiles(), "batchreport.html batchreport_1.html batchreport_2.html ");
  Compile("run1", 5);
  EXPECT_EQ(LinkedRun(), "run1");
  EXPECT_EQ(ReportFiles(), "batchreport.html batchreport1.html ");
  // Runs that follow each other at once: the next one takes the names of the pages the last one still removes.
  Compile("run2", 25);
  Compile("run1", 25);
  EXPECT_EQ(LinkedRun(), "run1");
  EXPECT_EQ(ReportFiles(), "batchreport.html batchreport1.html batchreport2.html batchreport3.html ");
}

// A report file that is a symbolic link into another folder: the link stays, its target gets the root page, and
// the pages go beside the target, so that every page the root page links (and each one's way back) is there.
TEST_F(ReportSets, AReportWrittenThroughALinkKeepsItsPagesBesideItsRootPage) {
  const std::string Elsewhere = Dir + "/elsewhere";
  std::filesystem::create_directories(Elsewhere);
  Write(Elsewhere + "/results.html", "");
  std::filesystem::create_symlink(Elsewhere + "/results.html", ReportDir() + "/batchreport.html");
  for (const char* Run : {"run1", "run2"}) {
    SCOPED_TRACE(Run);
    Compile(Run, 25);
    EXPECT_TRUE(std::filesystem::is_symlink(ReportDir() + "/batchreport.html"));
    EXPECT_EQ(ReportFiles(), "batchreport.html ");
    std::vector<std::string> Pages = {"results.html"};
    for (std::size_t I = 0; I < Pages.size(); ++I) {
      const std::string Text = BatchTest::Read(Elsewhere + "/" + Pages[I]);
      EXPECT_TRUE(I == 0 || Text.find("<p>" + std::string(Run) + "</p>") != std::string::npos) << Pages[I];
      for (std::size_t At = Text.find("href=\""); At != std::string::npos; At = Text.find("href=\"", At + 1)) {
        const std::size_t Start = At + 6;
        std::string Name = Text.substr(Start, Text.find('"', Start) - Start);
        Name = Name.substr(0, Name.find('#'));
        if (Name.empty() || Name.find('/') != std::string::npos) {
          continue;  // within the page, or a target's own address
        }
        EXPECT_TRUE(std::filesystem::is_regular_file(Elsewhere + "/" + Name)) << Pages[I] << " links " << Name;
        if (std::find(Pages.begin(), Pages.end(), Name) == Pages.end()) {
          Pages.push_back(Name);
        }
      }
    }
    EXPECT_EQ(Pages.size(), 4u);
  }
}

TEST_F(ReportSets, ARunStoppedPartWayLeavesThePreviousReportWhole) {
  Compile("run1", 25);
  ASSERT_EQ(LinkedRun(), "run1");
  // The second page of the next run cannot be written (the file size limit stands in for a full disk or a kill).
  rlimit Old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  const auto Previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Old;
  Small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  TScriptedDialogs Boxes;
  {
    TScopedDialogService Use(Boxes);
    Compile("run2", 25, 15);
  }
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Old), 0);
  std::signal(SIGXFSZ, Previous);
  EXPECT_TRUE(Host.Has("CompileReports2() failed, aborting further report compilation.")) << Host.Text();
  EXPECT_EQ(LinkedRun(), "run1") << "the root page links pages of two runs";
  // The next whole run replaces it.
  Compile("run2", 25);
  EXPECT_EQ(LinkedRun(), "run2");
  EXPECT_EQ(ReportFiles(), "batchreport.html batchreport_1.html batchreport_2.html batchreport_3.html ");
}

TEST_F(BatchReports, AReportNamedByAListReplacesOnlyAReportOrNothing) {
  Write(Site() + "/broken.html", Page(Broken));
  Add(Site() + "/broken.html", TARGET_KIND_FILE);
  const std::string Profile = Dir + "/profile";
  const std::string Kept = "export PATH=/usr/bin\n";
  const struct {
    const char* name;
    std::string report;
    bool chosenInWindow;
    bool multiPage;
    int result;
  } Cases[] = {
      {"a file of the user, named by the list", Profile, false, false, PROCESSTARGETS_REPORT_REFUSED},
      {"the same, a report of pages", Profile, false, true, PROCESSTARGETS_REPORT_REFUSED},
      {"a new file, named by the list", Dir + "/new.html", false, false, 0},
      {"our own report, named by the list", Dir + "/new.html", false, true, 0},
      {"a file the user chose in the window", Profile, true, false, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.name);
    Host.Lines.clear();
    Write(Profile, Kept);
    batchwizclass2 Options;
    Options.slots[0].assign(C.report.c_str());
    Options.listed[0].assign(C.chosenInWindow ? "" : C.report.c_str());
    ASSERT_EQ(Settings().SetCurrentListOptions(&Options), 0);
    Settings().optionFlags.set(BWF::MultiPageReport, C.multiPage);
    Settings().optionFlags.set(BWF::OpenReport, false);
    Target(0)->targetFlags |= TARGET_PROCESS;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(), C.result);
    const std::string Told = testing::internal::GetCapturedStderr();
    if (C.result != 0) {
      EXPECT_EQ(BatchTest::Read(Profile), Kept);
      const std::string Line = "The report file \"" + Profile +
                               "\" named by the target list was not written: the file exists and is not a report "
                               "of this program. The file is left as it is; choose another report file in the window.";
      EXPECT_EQ(Host.LevelOf(Line), std::make_pair(1, true)) << Host.Text();
      EXPECT_NE(Told.find(Line), std::string::npos) << Told;
      EXPECT_EQ(Host.Count("Processing targets..."), 0) << "the run stops before its work";
    } else {
      EXPECT_TRUE(IsOwnReportPage(C.report.c_str()));
      EXPECT_EQ(Told, "");
    }
  }
  ASSERT_EQ(Settings().SetCurrentListOptions(nullptr), 0);
  // A page name beside a report is never taken from a file that is not a page of ours.
  Settings().reportFileName.assign((Dir + "/new.html").c_str());
  Settings().optionFlags.set(BWF::MultiPageReport, true);
  const std::string Before = BatchTest::Read(Dir + "/new.html");
  for (const char* Page : {"/new1.html", "/new_1.html"}) {
    Write(Dir + Page, Kept);
  }
  TScriptedDialogs Boxes;
  TScopedDialogService Use(Boxes);
  Target(0)->targetFlags |= TARGET_PROCESS;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(BatchTest::Read(Dir + "/new1.html"), Kept);
  EXPECT_EQ(BatchTest::Read(Dir + "/new_1.html"), Kept);
  EXPECT_EQ(BatchTest::Read(Dir + "/new.html"), Before);
  EXPECT_NE(Host.Text().find("a file of that name is not a report page of this program"), std::string::npos)
      << Host.Text();
}

TEST_F(BatchReports, AFooterIsTakenOnlyFromATextFileAndNamedInTheLog) {
  Write(Site() + "/broken.html", Page(Broken));
  Add(Site() + "/broken.html", TARGET_KIND_FILE);
  Write(Dir + "/footer.txt", "<p>Listed footer</p>\n");
  Write(Dir + "/binary", std::string("ab\0cd", 5));
  ASSERT_EQ(mkfifo((Dir + "/pipe").c_str(), 0600), 0);
  const struct {
    std::string file;
    const char* why;  // empty: taken
  } Cases[] = {
      {Dir + "/footer.txt", ""},
      {Dir + "/pipe", "it is a named pipe, not a regular file"},
      {Dir + "/binary", "it is not a text file"},
      {Dir, "it is a folder, not a regular file"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.file);
    Host.Lines.clear();
    Settings().footerFileName.assign(C.file.c_str());
    Target(0)->targetFlags |= TARGET_PROCESS;
    ASSERT_EQ(Run(), 0);  // a named pipe never holds the run
    const std::string Report = BatchTest::Read(ReportDir() + "/batchreport.html");
    if (*C.why == 0) {
      EXPECT_EQ(Host.LevelOf("Successfully using footer file \"" + C.file + "\"."), std::make_pair(1, false))
          << Host.Text();
      EXPECT_NE(Report.find("<p>Listed footer</p>"), std::string::npos);
    } else {
      EXPECT_TRUE(Host.Has("External footer file \"" + C.file + "\" cannot be opened. Does it exist? Falling back to "
                           "using internal default footer instead. (" + C.why + ")"))
          << Host.Text();
      EXPECT_NE(Report.find("Begin default footer"), std::string::npos);
    }
  }
}

TEST_F(ReportSets, AFailedRunRemovesThePagesItWrote) {
  Compile("run1", 25);
  ASSERT_EQ(LinkedRun(), "run1");
  const std::string Before = ReportFiles();
  // The page with the big section passes the file size limit (a full disk): the pages before it were whole.
  rlimit Old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  const auto Previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Old;
  Small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  TScriptedDialogs Boxes;
  {
    TScopedDialogService Use(Boxes);
    Compile("run2", 25, 15);
  }
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Old), 0);
  std::signal(SIGXFSZ, Previous);
  EXPECT_NE(Host.Text().find("File too large"), std::string::npos) << Host.Text();
  EXPECT_EQ(LinkedRun(), "run1");
  EXPECT_EQ(ReportFiles(), Before);
}

TEST_F(ReportSets, ARunRemovesTheRootPagesKilledRunsLeftAndNothingElse) {
  const auto Make = [&](const std::string& Name, int AgeSeconds) {
    const std::string Path = ReportDir() + "/" + Name;
    Write(Path, "left over");
    const timespec Times[2] = {{std::time(nullptr) - AgeSeconds, 0}, {std::time(nullptr) - AgeSeconds, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
    return Path;
  };
  Make(".~zubreport_k1lled", 3600);
  Make(".~zubreport_Xy09ab", 60);
  const std::string Held = Make(".~zubreport_h0lder", 3600);  // another run writes it now
  Make(".~zubreport_later1", -3600);                          // newer than this run
  Make(".~zubreport_short", 3600);
  Make("~zubreport_k1lled", 3600);
  Make(".~zubreport_k1lled.html", 3600);
  ASSERT_EQ(mkdir((ReportDir() + "/.~zubreport_folder").c_str(), 0700), 0);
  const int Lock = open(Held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(Lock, 0);
  ASSERT_EQ(flock(Lock, LOCK_EX), 0);
  Compile("run1", 5);
  close(Lock);
  EXPECT_EQ(LinkedRun(), "run1");
  EXPECT_EQ(ReportFiles(),
            ".~zubreport_folder .~zubreport_h0lder .~zubreport_k1lled.html .~zubreport_later1 .~zubreport_short "
            "batchreport.html batchreport1.html ~zubreport_k1lled ");
}
