// Batch runs with the real engine over folders of fixture pages: folder expansion and its exclusions, the text
// tools, the target limit, link following with depth limits, a documents run, Stop, the copy-back of results and
// the process-No marking, with the log texts and levels.
#include "BatchTestSupport.h"

#include "batchwizard/Batchjob.h"
#include "core/Enginejobs.h"
#include "core/Fileinfoclass.h"
#include "core/Validatorlib.h"
#include "core/Volatileclass.h"

#include "editor/Easyeditsource.h"
#include "platform/classes/StringList.h"
#include "platform/win/UtilWindow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

std::string Page(const std::string& Body) {
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n"
         "<html><head><title>Page</title></head><body>\n" +
         Body + "\n</body></html>\n";
}

std::string Links(const std::vector<std::string>& Targets) {
  std::string Body;
  for (const std::string& T : Targets) {
    Body += "<p><a href=\"" + T + "\">" + T + "</a></p>\n";
  }
  return Body;
}

class BatchRuns : public BatchTest {
protected:
  std::string Site() { return Dir + "/site"; }
  int Run() { return Host.ProcessTargets(nullptr, nullptr, 0); }
};

}  // namespace

TEST_F(BatchRuns, AFolderExpandsIntoItsPagesSkippingSpecialAndReportFolders) {
  Write(Site() + "/a.html", Page("<p>a</p>"));
  Write(Site() + "/notes.txt", "text");
  Write(Site() + "/pages/c.html", Page("<p>c</p>"));
  Write(Site() + "/_private/x.html", Page("<p>x</p>"));
  Write(Site() + "/cvs/y.html", Page("<p>y</p>"));
  Write(Site() + "/batchreport.html", Page("<p>old report</p>"));
  Write(Site() + "/batchreport3.html", Page("<p>old report page</p>"));
  // The program's own copy of a page previewed in its browser pane is no page of the site.
  Write(Site() + "/pages/~zub_c.html", Page("<p>c, being edited</p>"));
  Settings().reportFileName.assign((Site() + "/batchreport.html").c_str());
  Add(Site(), TARGET_KIND_DIRECTORY | TARGET_KIND_WITH_SUB);
  ASSERT_EQ(Run(), 0);
  const std::string Log = Host.Text();
  EXPECT_EQ(Host.LevelOf("Excluding directory target \"_private\" due to underscore and option set to do so."),
            std::make_pair(2, false))
      << Log;
  EXPECT_EQ(Host.LevelOf("Excluding directory target \"cvs\" because of name and option set to do so."),
            std::make_pair(2, false));
  EXPECT_EQ(Host.LevelOf("Added directory target \"pages\"."), std::make_pair(2, false));
  EXPECT_EQ(Host.LevelOf("Added file target \"a.html\"."), std::make_pair(2, false));
  EXPECT_TRUE(Host.Has("Added file target \"c.html\"."));
  EXPECT_EQ(Host.LevelOf("Excluding file target \"batchreport.html\" because it appears to be a report file from a "
                         "previous Batch Wizard run."),
            std::make_pair(2, false));
  EXPECT_TRUE(
      Host.Has("Excluding file target \"batchreport3.html\" because it appears to be a report file from a "
               "previous Batch Wizard run."));
  EXPECT_EQ(Host.LevelOf("Expanding directory target \"" + Site() + "\"..."), std::make_pair(1, false));
  EXPECT_EQ(Host.Count("Validating \""), 2);
  EXPECT_EQ(Log.find("~zub_"), std::string::npos) << Log;
  EXPECT_TRUE(Host.Has("Validating \"" + Site() + "/a.html\"..."));
  EXPECT_TRUE(Host.Has("Validating \"" + Site() + "/pages/c.html\"..."));
  EXPECT_EQ(Host.LevelOf("1 initial target to process."), std::make_pair(1, false));
  // Clean pages get no report section with the default options, and clean targets are set to No.
  EXPECT_EQ(Host.LevelOf("2 targets validated, 0 target reports generated."), std::make_pair(1, false)) << Log;
  EXPECT_TRUE(std::filesystem::exists(Site() + "/batchreport.html"));
  // The folder's results are the sum of its pages'; the run's copies are gone.
  EXPECT_EQ(Target(0)->errorCount, 0);
  EXPECT_EQ(Target(0)->warningCount, 0);
  EXPECT_FALSE(Target(0)->has(TARGET_PROCESS));
  EXPECT_TRUE(Host.Has("Changed 1 targets from process 'Yes' to process 'No'."));
  EXPECT_EQ(Host.ReportsShown, std::vector<std::string>{Site() + "/batchreport.html"});
  EXPECT_EQ(Host.running, 0);
  EXPECT_EQ(Host.runningJob, nullptr);
}

// A folder's entries are told apart by what the folder says of them; its links count as what they lead to: a page,
// a folder (added and expanded as one), and a link leading nowhere is passed by.
TEST_F(BatchRuns, AFoldersLinksCountAsWhatTheyLeadTo) {
  Write(Site() + "/a.html", Page("<p>a</p>"));
  Write(Dir + "/elsewhere/b.html", Page("<p>b</p>"));
  Write(Dir + "/more/c.html", Page("<p>c</p>"));
  std::filesystem::create_symlink(Dir + "/elsewhere/b.html", Site() + "/b.html");
  std::filesystem::create_symlink(Dir + "/more", Site() + "/more");
  std::filesystem::create_symlink(Dir + "/gone.html", Site() + "/gone.html");
  Add(Site(), TARGET_KIND_DIRECTORY | TARGET_KIND_WITH_SUB);
  ASSERT_EQ(Run(), 0);
  const std::string Log = Host.Text();
  EXPECT_TRUE(Host.Has("Validating \"" + Site() + "/a.html\"...")) << Log;
  EXPECT_TRUE(Host.Has("Validating \"" + Site() + "/b.html\"..."));
  EXPECT_TRUE(Host.Has("Added directory target \"more\"."));
  EXPECT_TRUE(Host.Has("Validating \"" + Site() + "/more/c.html\"..."));
  EXPECT_EQ(Host.Count("Validating \""), 3);
  EXPECT_EQ(Log.find("gone.html"), std::string::npos);
}

// Two pages whose names differ only in case are two files: the folder expands into both and both are validated.
TEST_F(BatchRuns, PagesWhoseNamesDifferOnlyInCaseAreBothValidated) {
  Write(Site() + "/index.html", Page("<p>lower</p>"));
  Write(Site() + "/Index.html", Page("<p>upper</p>"));
  Add(Site(), TARGET_KIND_DIRECTORY);
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(Host.Has("Validating \"" + Site() + "/index.html\"...")) << Host.Text();
  EXPECT_TRUE(Host.Has("Validating \"" + Site() + "/Index.html\"..."));
  EXPECT_EQ(Host.Count("Validating \""), 2);
}

TEST_F(BatchRuns, ATextToolTakesEveryPageAndWritesNoReport) {
  for (const char* Name : {"a.html", "b.html", "c.html", "batchreport.html"}) {
    Write(Site() + "/" + Name, Page("<p>lower</p>"));
  }
  Settings().reportFileName.assign((Site() + "/batchreport.html").c_str());
  Settings().toolNumber = TOOL_UPPERCASE;
  Add(Site(), TARGET_KIND_DIRECTORY);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Host.Count("Using the Uppercase Tool on \""), 4) << Host.Text();
  EXPECT_EQ(Host.Count("Target processed in "), 4);
  EXPECT_EQ(Host.Count("Excluding file target"), 0);
  EXPECT_EQ(Host.Count("Compiling report"), 0);
  EXPECT_EQ(Host.Count("targets validated"), 0);
  EXPECT_NE(BatchTest::Read(Site() + "/a.html").find("<P>"), std::string::npos);
}

TEST_F(BatchRuns, ExcludeStringsAndTheTargetLimit) {
  for (const char* Name : {"draft1.html", "OLD.html", "page.html"}) {
    Write(Site() + "/" + Name, Page("<p>x</p>"));
  }
  batchwizclass2 Options;
  Options.slots[2].assign(";;draft;old");
  ASSERT_EQ(Settings().SetCurrentListOptions(&Options), 0);
  Add(Site(), TARGET_KIND_DIRECTORY);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Host.LevelOf("Excluding file target \"draft1.html\" because it matches an exclude string."),
            std::make_pair(2, false));
  EXPECT_TRUE(Host.Has("Excluding file target \"OLD.html\" because it matches an exclude string."));
  EXPECT_EQ(Host.Count("Validating \""), 1) << Host.Text();

  // Fifty pages and a limit of ten: the folder and nine pages, the limit message once.
  std::filesystem::remove_all(Site());
  for (int I = 0; I < 50; ++I) {
    Write(Site() + "/p" + std::to_string(100 + I) + ".html", Page("<p>x</p>"));
  }
  Settings().targetListLimit = 10;
  Settings().optionFlags.set(BWF::UnsetCleanTargets, false);
  Target(0)->targetFlags |= TARGET_PROCESS;
  ASSERT_EQ(Settings().SetCurrentListOptions(nullptr), 0);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Host.Count("No more targets will be added because maximum number of targets (10) has been reached."), 1);
  EXPECT_EQ(Host.LevelOf("No more targets will be added because maximum number of targets (10) has been reached."),
            std::make_pair(1, true));
  EXPECT_EQ(Host.Count("Validating \""), 9);
}

TEST_F(BatchRuns, FollowedLinksMakeFurtherPassesWithinTheirDepth) {
  Write(Site() + "/index.html", Page(Links({"one.html", "two.html#part", "pic.jpg", "noext", "one.html"})));
  Write(Site() + "/one.html", Page(Links({"three.html"})));
  Write(Site() + "/two.html", Page("<p>two</p>"));
  Write(Site() + "/three.html", Page("<p>three</p>"));
  Write(Site() + "/noext", Page("<p>no extension</p>"));
  Write(Site() + "/pic.jpg", "not a picture");
  batchwiztargetclass* T = nullptr;
  ASSERT_EQ(AddTarget(Targets(), (Site() + "/index.html").c_str(), TARGET_KIND_FILE | ADD_NO_ROW, &T), ADD_DONE);
  T->targetFlags |= TARGET_FOLLOW_LINKS;
  T->followDepthLimit = 1;
  ASSERT_EQ(Run(), 0);
  const std::string Log = Host.Text();
  EXPECT_EQ(Host.LevelOf("Added 3 new link targets to follow."), std::make_pair(2, false)) << Log;
  EXPECT_EQ(Host.LevelOf("Making another pass to validate the followed links..."), std::make_pair(2, false));
  EXPECT_EQ(Host.Count("Validating \""), 4);
  EXPECT_TRUE(Host.Has("Validating \"" + Site() + "/noext\"..."));
  EXPECT_TRUE(Host.Has("Validating \"" + Site() + "/two.html\"..."));
  EXPECT_EQ(Host.Count("Validating \"" + Site() + "/pic.jpg"), 0);
  EXPECT_EQ(Host.Count("Validating \"" + Site() + "/three.html"), 0);
  EXPECT_EQ(Host.LevelOf("Follow links depth limit reached. Not following any links in this target."),
            std::make_pair(3, false));
  EXPECT_EQ(Host.Count("Follow links depth limit reached."), 3);
}

TEST_F(BatchRuns, ALinkFoundAgainWithoutLimitKeepsTheLargerDepth) {
  // a.html (depth 1) and b.html (unlimited) both link to c.html; c.html links to d.html. Found first with depth 0
  // and then again without limit, c.html goes on to d.html.
  Write(Site() + "/a.html", Page(Links({"c.html"})));
  Write(Site() + "/b.html", Page(Links({"c.html"})));
  Write(Site() + "/c.html", Page(Links({"d.html"})));
  Write(Site() + "/d.html", Page("<p>d</p>"));
  for (const char* Name : {"a.html", "b.html"}) {
    batchwiztargetclass* T = nullptr;
    ASSERT_EQ(AddTarget(Targets(), (Site() + "/" + Name).c_str(), TARGET_KIND_FILE | ADD_NO_ROW, &T), ADD_DONE);
    T->targetFlags |= TARGET_FOLLOW_LINKS;
    T->followDepthLimit = std::string(Name) == "a.html" ? 1 : -1;
  }
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Host.Count("Validating \"" + Site() + "/c.html"), 1) << Host.Text();
  EXPECT_EQ(Host.Count("Validating \"" + Site() + "/d.html"), 1);
}

TEST_F(BatchRuns, TheLimitStopsMovingFollowedLinks) {
  std::vector<std::string> Ten;
  for (int I = 0; I < 10; ++I) {
    Ten.push_back("l" + std::to_string(I) + ".html");
    Write(Site() + "/" + Ten.back(), Page("<p>l</p>"));
  }
  for (const char* Name : {"a.html", "b.html", "c.html"}) {
    Write(Site() + "/" + Name, Page(Links(Ten)));
    batchwiztargetclass* T = nullptr;
    ASSERT_EQ(AddTarget(Targets(), (Site() + "/" + Name).c_str(), TARGET_KIND_FILE | ADD_NO_ROW, &T), ADD_DONE);
    T->targetFlags |= TARGET_FOLLOW_LINKS;
  }
  Settings().targetListLimit = 5;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Host.Count("No more targets will be added because maximum number of targets (5) has been reached."), 1)
      << Host.Text();
  EXPECT_EQ(Host.Count("Validating \""), 5);
}

TEST_F(BatchRuns, ADocumentsRunValidatesOpenDocumentsAndHandsThemTheirResults) {
  PointerArrayManager Ready;
  std::vector<fileinfoclass*> Docs;
  for (int I = 0; I < 3; ++I) {
    auto* D = new fileinfoclass(prg->volatileState->undoDocuments, prg->volatileState->documents);
    (void)prg->volatileState->documents->addPointer(D);
    D->name.assign((Site() + "/doc" + std::to_string(I) + ".html").c_str());
    TStringList L;
    L.Add(I == 1 ? "<p>unclosed <b>bold" : "<p>fine</p>");
    D->text->SetStrings(&L);
    (void)Ready.addPointer(D);
    Docs.push_back(D);
  }
  Settings().toolNumber = TOOL_UPPERCASE;  // the run validates all the same, with the built-in style and footer
  ASSERT_EQ(Host.ProcessTargets(nullptr, &Ready, PROCESS_DOCUMENTS), 0);
  EXPECT_EQ(Host.LevelOf("3 initial targets to process."), std::make_pair(1, false)) << Host.Text();
  EXPECT_EQ(Host.Count("Validating \""), 3);
  EXPECT_EQ(Host.Count("Footer filename not specified"), 0);
  for (fileinfoclass* D : Docs) {
    EXPECT_GE(D->resultHandle, 0);
  }
  EXPECT_GT(ZUBCalls.ZUBGetIntegerEZ(Docs[1]->resultHandle, ZUB_RESULT_ERRORS) +
                ZUBCalls.ZUBGetIntegerEZ(Docs[1]->resultHandle, ZUB_RESULT_WARNINGS),
            0);
  const std::string Report = BatchTest::Read(Dir + "/reports/batchreport.html");
  EXPECT_NE(Report.find("<style type=\"text/css\"><!--"), std::string::npos);
  EXPECT_NE(Report.find("Begin default footer"), std::string::npos);
  EXPECT_EQ(Host.ProcessTargets(nullptr, nullptr, PROCESS_DOCUMENTS), -1);
}

TEST_F(BatchRuns, ADocumentClosedDuringTheRunIsLoggedAsFailed) {
  PointerArrayManager Ready;
  auto* D = new fileinfoclass(prg->volatileState->undoDocuments, prg->volatileState->documents);
  (void)prg->volatileState->documents->addPointer(D);
  D->name.assign("/nowhere/closed.html");
  (void)Ready.addPointer(D);
  bool Closed = false;
  Host.OnPump = [&] {
    if (!Closed && Host.Has("Processing targets...")) {
      Closed = true;
      (void)prg->volatileState->documents->deletePointer(D, nullptr, 1);  // the user closes it
    }
  };
  ASSERT_EQ(Host.ProcessTargets(nullptr, &Ready, PROCESS_DOCUMENTS), 0);
  EXPECT_TRUE(Host.Has("The document \"/nowhere/closed.html\" was closed during the run.")) << Host.Text();
  EXPECT_TRUE(Host.Has("*** A problem occurred processing this target. ***"));
}

TEST_F(BatchRuns, ResultsComeBackAndCleanTargetsCanBeSetToNo) {
  Write(Site() + "/clean.html", Page("<p>fine</p>"));
  Write(Site() + "/broken.html", "<p>unclosed <b>bold\n");
  Add(Site() + "/clean.html", TARGET_KIND_FILE);
  Add(Site() + "/broken.html", TARGET_KIND_FILE);
  Add(Site() + "/never.html", TARGET_KIND_FILE);
  Target(2)->targetFlags |= TARGET_NEVER_VALIDATE;
  Settings().optionFlags.set(BWF::UnsetCleanTargets, true);
  ASSERT_EQ(Run(), 0);
  // broken.html, clean.html, never.html by name.
  EXPECT_GT(Target(0)->errorCount + Target(0)->warningCount, 0) << Host.Text();
  EXPECT_TRUE(Target(0)->has(TARGET_PROCESS));
  EXPECT_EQ(Target(1)->errorCount, 0);
  EXPECT_FALSE(Target(1)->has(TARGET_PROCESS));
  EXPECT_EQ(Target(2)->errorCount, -1);  // never validated: untouched
  EXPECT_TRUE(Target(2)->has(TARGET_PROCESS));
  EXPECT_EQ(Host.LevelOf("Changed 1 targets from process 'Yes' to process 'No'."), std::make_pair(3, false));
  EXPECT_EQ(Host.LevelOf("2 active target(s) added to the temporary list."), std::make_pair(2, false));
  EXPECT_EQ(Targets()->setUnchanged(1), 0);  // the list changed
}

// A list run twice, as "-b" runs it: opened from its file, run, saved as a close saves it, opened again and run.
// With the option that sets clean targets to 'No' the second run has nothing to take and says so, in the log, a box
// and the report; without it the page is checked again.
TEST_F(BatchRuns, AListRunTwiceChecksAgainOrSaysThatNothingWasProcessed) {
  Write(Site() + "/clean.html", Page("<p>fine</p>"));
  const std::string List = Dir + "/lists/site.lst";
  const std::string Report = Dir + "/reports/batchreport.html";
  for (const bool SetCleanToNo : {true, false}) {
    SCOPED_TRACE(SetCleanToNo ? "clean targets set to 'No'" : "process left as it is");
    Add(Site() + "/clean.html", TARGET_KIND_FILE);
    std::filesystem::create_directories(Dir + "/lists");
    ASSERT_EQ(WriteTargetList(&Host, Targets(), List.c_str()), 0);
    Settings().optionFlags.set(BWF::UnsetCleanTargets, SetCleanToNo);
    Settings().optionFlags.set(BWF::OpenReport, true);
    Host.ReportsShown.clear();
    for (int Round = 1; Round <= 2; ++Round) {
      SCOPED_TRACE(Round);
      ASSERT_EQ(ReadTargetList(&Host, Targets(), List.c_str(), nullptr), 0);
      const std::string ReportBefore = BatchTest::Read(Report);
      const std::size_t BoxesBefore = Dialogs.Shown().size();
      const int Result = Run();
      const auto Boxes = Dialogs.Shown();
      if (Round == 2 && SetCleanToNo) {
        EXPECT_EQ(Result, PROCESSTARGETS_NOTHING);
        EXPECT_EQ(Host.Count("Validating \""), 0);
        const std::string Told =
            "Nothing was processed: none of the 1 target of the list has process set to 'Yes' with a page to "
            "process (after validating, targets without errors or warnings are set to 'No' when that option is "
            "on). Set process to 'Yes' for the targets to process.";
        EXPECT_EQ(Host.LevelOf(Told), std::make_pair(1, true)) << Host.Text();
        ASSERT_EQ(Boxes.size(), BoxesBefore + 1);
        EXPECT_EQ(Boxes.back().Caption, "Quillon: Nothing to Process");
        EXPECT_EQ(Boxes.back().Text, Told);
        ASSERT_EQ(Host.ReportsShown.size(), 2u);
        EXPECT_NE(BatchTest::Read(Report).find("<p><b>No targets were processed: no target of the list had process "
                                               "set to 'Yes' with a page to process.</b></p>"),
                  std::string::npos);
        EXPECT_NE(ReportBefore.find("clean.html"), std::string::npos);
        EXPECT_EQ(BatchTest::Read(Report).find("clean.html"), std::string::npos);
      } else {
        EXPECT_EQ(Result, 0);
        EXPECT_TRUE(Host.Has("Validating \"" + Site() + "/clean.html\"...")) << Host.Text();
        EXPECT_EQ(Target(0)->errorCount, 0);
        EXPECT_EQ(Target(0)->has(TARGET_PROCESS), !SetCleanToNo);
        EXPECT_EQ(Host.ReportsShown.size(), static_cast<std::size_t>(Round));
        EXPECT_EQ(Boxes.size(), BoxesBefore);
      }
      // A close saves the list when it changed.
      if (Targets()->setUnchanged(1) == 0) {
        ASSERT_EQ(WriteTargetList(&Host, Targets(), List.c_str()), 0);
      }
    }
    ASSERT_EQ(ClearTargetList(Targets(), nullptr), 0);
  }
}

TEST_F(BatchRuns, VerboseOffShowsOnlyLevelOneAndASecondStartIsRefused) {
  Write(Site() + "/a.html", Page("<p>a</p>"));
  Add(Site() + "/a.html", TARGET_KIND_FILE);
  Settings().optionFlags.set(BWF::VerboseLog, false);
  int Nested = 0;
  Host.OnPump = [&] {
    if (Nested == 0) {
      Nested = Host.ProcessTargets(nullptr, nullptr, 0);
    }
  };
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Nested, -3);
  for (const ConsoleHost::Line& L : Host.Lines) {
    EXPECT_EQ(L.level, 1) << L.text;
  }
  EXPECT_TRUE(Host.Has("Validating \"" + Site() + "/a.html\"..."));
  EXPECT_EQ(Host.Lines.front().text.rfind("Begin processing at ", 0), 0u);
  EXPECT_EQ(Host.Lines.back().text.rfind("Total processing time was ", 0), 0u);
}

TEST_F(BatchRuns, StopDuringTheRunStillWritesAReportAndKeepsOldResults) {
  for (int I = 0; I < 5; ++I) {
    Write(Site() + "/p" + std::to_string(I) + ".html", Page("<p>x</p>"));
  }
  Add(Site(), TARGET_KIND_DIRECTORY);
  Target(0)->errorCount = 7;
  Host.OnPump = [&] {
    if (Host.Count("Validating \"") == 2 && (Host.abortWord & ABORT_REQUESTED) == 0) {
      Host.Stop();
    }
  };
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Host.Count(ABORT_LINE), 1) << Host.Text();
  EXPECT_EQ(Host.LevelOf(ABORT_LINE), std::make_pair(1, true));
  EXPECT_EQ(Host.Count("Validating \""), 2);
  EXPECT_TRUE(std::filesystem::exists(Dir + "/reports/batchreport.html"));
  EXPECT_EQ(Target(0)->errorCount, 7);  // not copied back
}

// A run hands each page to the checker before the previous page's job: pages handed over when Stop comes are
// never anyone's findings, and every page of the next runs gets its own (page I has I stray end tags more).
TEST_F(BatchRuns, AfterAStopWithPagesHandedOverTheNextRunsGiveEachPageItsOwnFindings) {
  constexpr int Pages = 6;
  for (int I = 0; I < Pages; ++I) {
    std::string Body = "<p>x";
    for (int K = 0; K < I; ++K) {
      Body += "</b>";
    }
    Write(Site() + "/p" + std::to_string(I) + ".html", Page(Body + "</p>"));
    Add(Site() + "/p" + std::to_string(I) + ".html", TARGET_KIND_FILE);
  }
  Host.OnPump = [&] {
    if (Host.Count("Validating \"") == 2 && (Host.abortWord & ABORT_REQUESTED) == 0) {
      Host.Stop();
    }
  };
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(Host.Count("Validating \""), 2);
  ASSERT_EQ(Host.Count(ABORT_LINE), 1) << Host.Text();
  Host.OnPump = nullptr;
  // The last page alone, then every page.
  for (int I = 0; I + 1 < Pages; ++I) {
    Target(I)->setBit(TARGET_PROCESS, false);
  }
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(Host.Count("Validating \""), 1) << Host.Text();
  const int LastWarnings = Target(Pages - 1)->warningCount;
  for (int I = 0; I + 1 < Pages; ++I) {
    Target(I)->setBit(TARGET_PROCESS, true);
  }
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(Host.Count("Validating \""), Pages) << Host.Text();
  EXPECT_EQ(Target(Pages - 1)->warningCount, LastWarnings);
  for (int I = 0; I < Pages; ++I) {
    EXPECT_EQ(Target(I)->warningCount - Target(0)->warningCount, I) << I;
    EXPECT_EQ(Target(I)->errorCount, Target(0)->errorCount) << I;
  }
}

namespace {

// A large page (past the size whose job runs beside the windows) of lines with tabs and multibyte characters.
std::string LargePage() {
  std::string Body;
  while (Body.size() < 300 * 1024) {
    Body += "<p>\tZeile für Zeile, ünïcödé\t<a href=\"p.html\">ein Verweis</a></p>\n";
  }
  return Page(Body);
}

// The engine's job calls of a run (documents sent ahead pass through unseen): the thread of each, and a hook that
// runs on the job's thread before the engine's job.
struct TJobGate {
  static TJobGate*& Current() {
    static TJobGate* G = nullptr;
    return G;
  }
  ZUBRunJob_t Real = nullptr;
  std::vector<std::thread::id> Threads;
  std::function<void()> BeforeJob;
  std::atomic<bool> InJob{false};

  TJobGate() {
    Real = ZUBCalls.ZUBRunJob;
    Current() = this;
    ZUBCalls.ZUBRunJob = &Gated;
  }
  ~TJobGate() {
    ZUBCalls.ZUBRunJob = Real;
    Current() = nullptr;
  }
  static ZUBInt Gated(ZUBWindow Owner, ZUBInt Config, ZUBInt Job, ZUBInt Flags) {
    TJobGate& G = *Current();
    if (Flags != 0) {
      return G.Real(Owner, Config, Job, Flags);
    }
    G.Threads.push_back(std::this_thread::get_id());
    G.InJob = true;
    if (G.BeforeJob) {
      G.BeforeJob();
    }
    const ZUBInt R = G.Real(Owner, Config, Job, Flags);
    G.InJob = false;
    return R;
  }
};

}  // namespace

// A large page's job runs beside the windows and holds nothing the window's thread needs: while the checker's worker
// holds the page (it never answers), the window's thread is served and uses the engine, and Stop ends the job at
// once (without it the job would wait for the checker's time-out).
TEST_F(BatchRuns, ALargePagesJobLeavesTheEngineToTheWindowAndStopEndsIt) {
  Write(Site() + "/large.html", LargePage());
  Add(Site() + "/large.html", TARGET_KIND_FILE);
  setenv("ZUBQ_ENGINE_CHECKER_STALL", "1", 1);
  setenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS", "60000", 1);
  TJobGate Gate;
  bool Served = false;
  bool EngineAnswered = false;
  const HWND Wnd = AllocateHWnd([&](TMessage& M) {
    if (M.Msg != WM_APP) {
      M.Result = DefWindowProc(0, M.Msg, M.WParam, M.LParam);
      return;
    }
    // On the window's thread while the job is out: the engine's tables are free.
    const int H = GetNewHandle(ZUB_KIND_JOB);
    EngineAnswered = H >= 0 && SetString(H, ZUB_JOB_LINE, "<p>\tüber</p>") >= 0 && FreeHandle(H) >= 0;
    Served = Gate.InJob;
    Host.Stop();
  });
  ASSERT_NE(Wnd, HWND{0});
  Gate.BeforeJob = [Wnd] { (void)PostMessage(Wnd, WM_APP, 0, 0); };
  ASSERT_EQ(Run(), 0);
  DeallocateHWnd(Wnd);
  unsetenv("ZUBQ_ENGINE_CHECKER_STALL");
  unsetenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS");
  ASSERT_EQ(Gate.Threads.size(), 1u);
  EXPECT_NE(Gate.Threads[0], std::this_thread::get_id());
  EXPECT_TRUE(Served);
  EXPECT_TRUE(EngineAnswered);
  EXPECT_EQ(Host.Count(ABORT_LINE), 1) << Host.Text();
  EXPECT_FALSE(Host.WatchdogFired);
}

namespace {

// The documents handed to the checker ahead of their jobs, by file name.
struct TSentAhead {
  static TSentAhead*& Current() {
    static TSentAhead* S = nullptr;
    return S;
  }
  ZUBRunJob_t RealRun = nullptr;
  ZUBSetString_t RealSet = nullptr;
  std::map<ZUBInt, std::string> Names;
  std::vector<std::string> Sent;

  TSentAhead() {
    RealRun = ZUBCalls.ZUBRunJob;
    RealSet = ZUBCalls.ZUBSetString;
    Current() = this;
    ZUBCalls.ZUBRunJob = &Run;
    ZUBCalls.ZUBSetString = &Set;
  }
  ~TSentAhead() {
    ZUBCalls.ZUBRunJob = RealRun;
    ZUBCalls.ZUBSetString = RealSet;
    Current() = nullptr;
  }
  static ZUBInt Set(ZUBInt H, ZUBInt Id, const char* Text) {
    if (Id == ZUB_JOB_NAME && Text != nullptr) {
      Current()->Names[H] = Text;
    }
    return Current()->RealSet(H, Id, Text);
  }
  static ZUBInt Run(ZUBWindow Owner, ZUBInt Config, ZUBInt Job, ZUBInt Flags) {
    TSentAhead& S = *Current();
    const ZUBInt R = S.RealRun(Owner, Config, Job, Flags);
    if ((Flags & ZUB_RUN_AHEAD) != 0 && R == 0) {
      S.Sent.push_back(S.Names[Job]);
    }
    return R;
  }
};

}  // namespace

// Documents go to the checker ahead of their jobs only while they are small: handing one over reads it whole on
// the window's thread, which a large page (its own job runs beside the windows) held for seconds.
TEST_F(BatchRuns, OnlySmallPagesAreHandedToTheCheckerAheadOfTheirJobs) {
  const std::vector<std::string> Names = {"a.html", "b-large.html", "c.html", "d.html"};
  for (const std::string& Name : Names) {
    Write(Site() + "/" + Name, Name == "b-large.html" ? LargePage() : Page("<p>\tKäse 日本 <b>x</p>"));
    Add(Site() + "/" + Name, TARGET_KIND_FILE);
  }
  TSentAhead Ahead;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Host.Count("Validating \""), 4) << Host.Text();
  EXPECT_FALSE(Ahead.Sent.empty()) << "nothing was handed over ahead";
  for (const std::string& Sent : Ahead.Sent) {
    EXPECT_EQ(Sent.find("b-large.html"), std::string::npos) << "a large page was read on the window's thread";
  }
  EXPECT_NE(std::find(Ahead.Sent.begin(), Ahead.Sent.end(), Site() + "/a.html"), Ahead.Sent.end());
}

// A large page's job stays on the window's thread where a thread of its own would wait for that thread or call
// back into it: inside an engine window's loop (the engine is that thread's until the loop ends) and for a spell
// check (the engine asks the program's spell checker about each word).
TEST_F(BatchRuns, ALargePagesJobStaysOnTheWindowsThreadInsideAnEngineLoopAndForASpellCheck) {
  Write(Site() + "/large.html", LargePage());
  Add(Site() + "/large.html", TARGET_KIND_FILE);
  for (const bool InLoop : {false, true}) {
    SCOPED_TRACE(InLoop ? "inside an engine loop" : "a spell check");
    Settings().toolNumber = InLoop ? TOOL_VALIDATE : TOOL_SPELL_CHECK;
    TJobGate Gate;
    {
      std::optional<EngineLoopScope> Loop;
      if (InLoop) {
        Loop.emplace();
      }
      ASSERT_EQ(Run(), 0);
    }
    ASSERT_EQ(Gate.Threads.size(), 1u) << Host.Text();
    EXPECT_EQ(Gate.Threads[0], std::this_thread::get_id());
    EXPECT_EQ(Host.Count("End processing at "), 1) << Host.Text();
  }
}

// The program's close (or the session's end) during a run stops the run, which then closes the program again.
TEST_F(BatchRuns, AnEndOfTheProgramAskedDuringTheRunComesAgainWhenTheRunHasStopped) {
  struct TEndingHost : ConsoleHost {
    int Ended = 0;
    bool RunningWhenEnded = true;
    void EndProgram() override {
      ++Ended;
      RunningWhenEnded = running != 0;
    }
  };
  TEndingHost Ending;
  for (int I = 0; I < 3; ++I) {
    Write(Site() + "/p" + std::to_string(I) + ".html", Page("<p>\tx ä</p>"));
  }
  Add(Site(), TARGET_KIND_DIRECTORY);
  Ending.OnPump = [&] {
    if (Ending.Count("Validating \"") == 1 && !Ending.endProgramAfterRun && Ending.Ended == 0) {
      Ending.Stop();  // what the program's close asks of a running wizard
      Ending.endProgramAfterRun = true;
    }
  };
  ASSERT_EQ(Ending.ProcessTargets(nullptr, nullptr, 0), 0);
  EXPECT_EQ(Ending.Ended, 1);
  EXPECT_FALSE(Ending.RunningWhenEnded);
  EXPECT_FALSE(Ending.endProgramAfterRun);
  EXPECT_EQ(Ending.Count(ABORT_LINE), 1) << Ending.Text();
}

// A close asked during a run that then fails comes again when the failure ends the run, and is not left for the
// next run, which ends without closing the program.
TEST_F(BatchRuns, AnEndOfTheProgramAskedDuringARunThatFailsComesAgainOnceAndOnlyThen) {
  struct TFailingHost : ConsoleHost {
    int Ended = 0;
    bool Fail = true;
    void EndProgram() override { ++Ended; }
    void WriteLogLine(int Level, const char* Text, bool Error) override {
      ConsoleHost::WriteLogLine(Level, Text, Error);
      if (Fail && endProgramAfterRun && std::string(Text).rfind("Processing targets", 0) == 0) {
        throw std::runtime_error("the log cannot be written");
      }
    }
  };
  TFailingHost Ending;
  Write(Site() + "/p.html", Page("<p>\tx ä 日本</p>"));
  Add(Site(), TARGET_KIND_DIRECTORY);
  Ending.OnPump = [&] {
    if (Ending.Fail && Ending.running != 0 && !Ending.endProgramAfterRun && Ending.Ended == 0) {
      Ending.endProgramAfterRun = true;  // the close asked; the run goes on to the step that fails
    }
  };
  EXPECT_THROW((void)Ending.ProcessTargets(nullptr, nullptr, 0), std::runtime_error);
  EXPECT_EQ(Ending.running, 0);
  EXPECT_EQ(Ending.Ended, 1) << "the close asked during the failed run was lost";
  EXPECT_FALSE(Ending.endProgramAfterRun);
  Ending.Fail = false;
  ASSERT_EQ(Ending.ProcessTargets(nullptr, nullptr, 0), 0);
  EXPECT_EQ(Ending.Count("Total processing time was "), 1) << Ending.Text();
  EXPECT_EQ(Ending.Ended, 1) << "the next run closed the program unasked";
}

// A command handed over during a run (a second start opening a file) is taken at the run's next pump: the
// program's idle turn, which takes it otherwise, does not come until the run ends.
TEST_F(BatchRuns, ACommandHandedOverDuringTheRunIsTakenAtItsNextPump) {
  for (int I = 0; I < 3; ++I) {
    Write(Site() + "/p" + std::to_string(I) + ".html", Page("<p>\tx ä</p>"));
  }
  Add(Site(), TARGET_KIND_DIRECTORY);
  Write(Dir + "/handed/über.html", Page("<p>\tda</p>"));
  UnlimitedStringArrayStore& Queue = prg->volatileState->commandQueue;
  bool Queued = false;
  int LeftAtNextPump = -1;
  Host.OnPump = [&] {
    if (Queued && LeftAtNextPump < 0) {
      LeftAtNextPump = Queue.getCount();
    } else if (!Queued && Host.Count("Validating \"") == 1) {
      ASSERT_NE(Queue.addString((Dir + "/handed/über.html").c_str(), ADDSTRING_AT_END), 0);
      Queued = true;
    }
  };
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(Queued);
  EXPECT_EQ(LeftAtNextPump, 0);
}

namespace {

// Holds the close of a run's row spool on the thread that closes it, until the test lets it go. The spool is made
// a few gigabytes long (sparse) as it goes, as a run with a report of that size leaves it.
struct TSpoolCloser {
  static TSpoolCloser& Only() {
    static TSpoolCloser C;
    return C;
  }
  std::mutex Lock;
  std::condition_variable Changed;
  std::thread::id Window;
  std::thread::id Closer;
  bool Entered = false;
  bool Released = false;
  long long Size = 0;

  static void Hook(int Fd) {
    TSpoolCloser& C = Only();
    (void)::ftruncate(Fd, 3LL << 30);
    struct stat St {};
    std::unique_lock<std::mutex> G(C.Lock);
    C.Size = ::fstat(Fd, &St) == 0 ? static_cast<long long>(St.st_size) : -1;
    C.Closer = std::this_thread::get_id();
    C.Entered = true;
    C.Changed.notify_all();
    if (C.Closer != C.Window) {
      C.Changed.wait(G, [&C] { return C.Released; });  // on the window's thread it would never be let go
    }
  }
};

}  // namespace

// The run's row spool is closed beside the window: the run ends, and its last posted message is served, while the
// close of a spool of gigabytes is still held on its own thread.
TEST_F(BatchRuns, TheRowSpoolIsClosedBesideTheWindowAtTheRunsEnd) {
  for (int I = 0; I < 3; ++I) {
    Write(Site() + "/p" + std::to_string(I) + ".html", Page("<p>\tKäse 日本 <b>x</p><zz>" + std::to_string(I)));
  }
  Add(Site(), TARGET_KIND_DIRECTORY);
  TSpoolCloser& Closer = TSpoolCloser::Only();
  {
    const std::lock_guard<std::mutex> G(Closer.Lock);
    Closer.Window = std::this_thread::get_id();
  }
  TRowSpool::SetCloseHook(&TSpoolCloser::Hook);
  // The longest wait of a message posted to the window's thread, through the run to its very end.
  using Clock = std::chrono::steady_clock;
  Clock::time_point Posted{};
  bool Waiting = false;
  Clock::duration Longest{};
  int Served = 0;
  const HWND Wnd = AllocateHWnd([&](TMessage& M) {
    if (M.Msg != WM_APP) {
      M.Result = DefWindowProc(0, M.Msg, M.WParam, M.LParam);
      return;
    }
    Longest = std::max(Longest, Clock::now() - Posted);
    Waiting = false;
    ++Served;
  });
  ASSERT_NE(Wnd, HWND{0});
  const auto Post = [&] {
    if (!Waiting) {
      Posted = Clock::now();
      Waiting = PostMessage(Wnd, WM_APP, 0, 0) != 0;
    }
  };
  Host.OnPump = Post;
  ASSERT_EQ(Run(), 0);
  Host.OnPump = nullptr;
  Host.ProcessMessages();  // the message posted at the run's last pump
  // The run has ended and its window served the last message; the spool's close is not let go before this.
  const bool WentOn = !Waiting;
  bool Closed = false;
  {
    std::unique_lock<std::mutex> G(Closer.Lock);
    // Only so that a spool never closed fails the test instead of hanging it.
    Closed = Closer.Changed.wait_for(G, std::chrono::seconds(120), [&Closer] { return Closer.Entered; });
    Closer.Released = true;
    Closer.Changed.notify_all();
  }
  TRowSpool::SetCloseHook(nullptr);
  DeallocateHWnd(Wnd);
  ASSERT_TRUE(Closed) << "the run's spool was not closed";
  EXPECT_NE(Closer.Closer, Closer.Window) << "the spool was closed on the window's thread";
  EXPECT_EQ(Closer.Size, 3LL << 30);
  EXPECT_TRUE(WentOn) << "the last posted message was not served";
  EXPECT_GT(Served, 0);
  RecordProperty("longest_wait_us",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(Longest).count()));
}
