// The lines handed to a job: a large page is written straight into the block the checker's worker reads, and what
// the engine reports, and the lines it hands back, are those of the same lines kept in memory of the job's own;
// jobs that are alive together, cleared, freed half-way or failed keep to their own lines.
#include "EngineTestUtil.h"

#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace EngineTest;

namespace {

using TPage = std::vector<std::string>;
using TFound = std::vector<std::tuple<int, int, int, int, std::string>>;

// A page of about Bytes bytes whose lines are told apart by Mark, with stray end tags the checker reports here and
// there (and, with LoneCr, a CR alone inside some lines).
TPage MakePage(std::size_t Bytes, const std::string& Mark, bool LoneCr = false) {
  TPage Page = {"<html><head><title>" + Mark + "</title></head><body>"};
  std::size_t Size = Page[0].size() + 1;
  for (int I = 0; Size < Bytes; ++I) {
    std::string Line = "<p id=\"" + Mark + std::to_string(I) + "\">Text with <b>bold</b> and ";
    Line += I % 10 == 0 ? "<foo>unknown</foo></p>" : "<i>known</i></p>";
    if (I % 997 == 0) {
      Line += "</i>";
    }
    if (LoneCr && I % 1499 == 0) {
      Line += " a lone \r CR";
    }
    Size += Line.size() + 1;
    Page.push_back(std::move(Line));
  }
  Page.push_back("<p>" + Mark + "</i></p></body></html>");
  return Page;
}

// A markup job with Page's lines handed over.
ZUBInt Hand(const TPage& Page, const TApi& E = Api()) {
  const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
  EXPECT_GE(Job, 0);
  EXPECT_EQ(E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP), 0);
  EXPECT_EQ(E.ZUBSetInteger(Job, ZUB_JOB_TEXT_START, 0), 0);
  for (const std::string& L : Page) {
    EXPECT_EQ(E.ZUBSetString(Job, ZUB_JOB_LINE, L.c_str()), 0);
  }
  return Job;
}

// The engine unloaded while lines lie in the worker's block (a job's that is still alive, or those a freed job
// left for the next one) goes without a fault, and loaded again it checks as before. The engine is loaded here on
// its own, before the tests above load it for the rest of the run.
TEST(EngineHandlesUnload, TheEngineUnloadsWithLinesInTheWorkersBlock) {
  const std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("zubengine-unload-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  setenv("ZUBQ_REGISTRY_DIR", Folder.c_str(), 1);
  RegistryResetForTests();
  const TPage Page = MakePage(2u << 20, "a");
  for (int Load = 0; Load < 2; ++Load) {
    const TApi E = LoadApi();
    ASSERT_NE(E.Module, nullptr);
    const ZUBInt Config = E.ZUBGetNewHandle(ZUB_KIND_CONFIGURATION);
    ASSERT_EQ(E.ZUBHTMLConfiguration(0, Config, 1), 0);
    const ZUBInt Done = Hand(Page, E);
    const ZUBInt R = E.ZUBRunJob(0, Config, Done, 0);
    ASSERT_GE(R, 0);
    bool Stray = false;
    for (ZUBInt I = 1; I <= E.ZUBGetIntegerEZ(R, ZUB_RESULT_MESSAGES); ++I) {
      const char* Text = E.ZUBGetString2(R, ZUB_MSG_TEXT, I);
      Stray = Stray || (Text != nullptr && std::string(Text).find("</i>") != std::string::npos);
    }
    EXPECT_TRUE(Stray);
    E.ZUBFreeHandle(R, 0);
    E.ZUBFreeHandle(Done, 0);
    if (Load == 0) {
      (void)Hand(Page, E);  // left alive
    }
    FreeLibrary(E.Module);
  }
  std::error_code Ec;
  std::filesystem::remove_all(Folder, Ec);
}

class EngineHandles : public TEngineFixture {
protected:
  void TearDown() override {
    unsetenv("ZUBQ_ENGINE_CHECKER_STALL");
    unsetenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS");
    TEngineFixture::TearDown();
  }
  // Runs the job (which stays); its findings.
  TFound RunJob(ZUBInt Job) {
    const ZUBInt R = Api().ZUBRunJob(0, Config, Job, 0);
    EXPECT_GE(R, 0);
    TFound Out;
    for (const TFinding& M : Messages(R)) {
      Out.emplace_back(M.Id, M.Line, M.Char, M.Length, M.Text);
    }
    Api().ZUBFreeHandle(R, 0);
    return Out;
  }
  // The findings of Page's lines kept in the job's own memory: a line read back before the run moves them there.
  TFound OwnMemoryFindings(const TPage& Page) {
    const ZUBInt Job = Hand(Page);
    EXPECT_NE(Api().ZUBGetString2(Job, ZUB_JOB_INPUT_LINE, 0), nullptr);
    TFound Found = RunJob(Job);
    Api().ZUBFreeHandle(Job, 0);
    return Found;
  }
  // The job hands back Page's lines as they were handed (every line of a small page, a spread of a large one's).
  static void ExpectLines(ZUBInt Job, const TPage& Page) {
    EXPECT_EQ(Api().ZUBGetIntegerEZ(Job, ZUB_JOB_TEXT_START), static_cast<ZUBInt>(Page.size()));
    const std::size_t Step = Page.size() > 5000 ? 1499 : 1;
    for (std::size_t I = 0; I < Page.size(); I += Step) {
      const char* Back = Api().ZUBGetString2(Job, ZUB_JOB_INPUT_LINE, static_cast<ZUBInt>(I));
      ASSERT_NE(Back, nullptr) << I;
      ASSERT_EQ(Back, Page[I]) << I;
    }
    const char* Last = Api().ZUBGetString2(Job, ZUB_JOB_INPUT_LINE, static_cast<ZUBInt>(Page.size() - 1));
    ASSERT_NE(Last, nullptr);
    EXPECT_EQ(Last, Page.back());
  }
};

struct TSizeCase {
  const char* Name;
  std::size_t Bytes;
  bool LoneCr;
  friend void PrintTo(const TSizeCase& C, std::ostream* Out) { *Out << C.Name; }
};

class EngineHandlesBySize : public EngineHandles, public ::testing::WithParamInterface<TSizeCase> {};

// Pages below the block's first size, past it (the block grows while the lines are written) and past the size the
// block keeps between jobs; lines holding a lone CR.
TEST_P(EngineHandlesBySize, APageWrittenIntoTheWorkersBlockIsReportedAsFromMemoryOfItsOwn) {
  const TSizeCase& C = GetParam();
  const TPage Page = MakePage(C.Bytes, "a", C.LoneCr);
  const TFound Expected = OwnMemoryFindings(Page);
  ASSERT_GT(Expected.size(), C.Bytes / (1000 * 60));
  // A page past the kept size takes seconds a turn: one does.
  const int Turns = C.Bytes > (16u << 20) ? 1 : 2;
  for (int Turn = 0; Turn < Turns; ++Turn) {
    const ZUBInt Job = Hand(Page);
    EXPECT_EQ(RunJob(Job), Expected) << "turn " << Turn;
    ExpectLines(Job, Page);
    // Run again once its lines were read back (they are in memory of the job's own then).
    EXPECT_EQ(RunJob(Job), Expected) << "turn " << Turn;
    Api().ZUBFreeHandle(Job, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EngineHandlesBySize,
                         ::testing::Values(TSizeCase{"HalfAMegabyte", 512u << 10, false},
                                           TSizeCase{"ThreeMegabytes", 3u << 20, false},
                                           TSizeCase{"ThreeMegabytesWithLoneCrs", 3u << 20, true},
                                           TSizeCase{"PastTheKeptSize", 17u << 20, false}),
                         [](const ::testing::TestParamInfo<TSizeCase>& I) { return std::string(I.param.Name); });

// Jobs alive together: the second one's lines take the block from the first, each is checked on its own lines
// whichever runs first, and each hands its own lines back.
TEST_F(EngineHandles, JobsAliveTogetherKeepToTheirOwnLines) {
  const TPage A = MakePage(3u << 20, "a");
  const TPage B = MakePage(2u << 20, "b");
  const TFound ExpectedA = OwnMemoryFindings(A);
  const TFound ExpectedB = OwnMemoryFindings(B);
  ASSERT_NE(ExpectedA, ExpectedB);
  const ZUBInt JobA = Hand(A);
  const ZUBInt JobB = Hand(B);
  EXPECT_EQ(RunJob(JobB), ExpectedB);
  EXPECT_EQ(RunJob(JobA), ExpectedA);
  ExpectLines(JobB, B);
  const ZUBInt JobC = Hand(B);  // takes the block again, from A's run
  ExpectLines(JobA, A);
  EXPECT_EQ(RunJob(JobC), ExpectedB);
  EXPECT_EQ(RunJob(JobA), ExpectedA);
  for (const ZUBInt Job : {JobA, JobB, JobC}) {
    Api().ZUBFreeHandle(Job, 0);
  }
}

// A hand-over broken off (the job freed half-way, or its lines started again) leaves nothing behind for the next
// job, nor in the job that started again.
TEST_F(EngineHandles, AHandOverBrokenOffLeavesNothingBehind) {
  const TPage Large = MakePage(4u << 20, "a");
  const TPage Small = MakePage(1500u << 10, "b");
  const TFound ExpectedSmall = OwnMemoryFindings(Small);
  const ZUBInt Freed = Hand(TPage(Large.begin(), Large.begin() + static_cast<std::ptrdiff_t>(Large.size() / 2)));
  Api().ZUBFreeHandle(Freed, 0);
  const ZUBInt Job = Hand(Small);
  EXPECT_EQ(RunJob(Job), ExpectedSmall);
  Api().ZUBFreeHandle(Job, 0);

  const ZUBInt Again = Hand(Large);
  EXPECT_EQ(Api().ZUBSetInteger(Again, ZUB_JOB_TEXT_START, 0), 0);
  for (const std::string& L : Small) {
    ASSERT_EQ(Api().ZUBSetString(Again, ZUB_JOB_LINE, L.c_str()), 0);
  }
  EXPECT_EQ(RunJob(Again), ExpectedSmall);
  ExpectLines(Again, Small);
  Api().ZUBFreeHandle(Again, 0);
}

// A job the checker fails on (it stops answering) keeps its lines whole, and the next job in the block is
// checked on its own lines.
TEST_F(EngineHandles, AFailedJobKeepsItsLinesAndTheNextIsCheckedOnItsOwn) {
  const TPage Failing = MakePage(3u << 20, "a");
  const TPage Next = MakePage(2u << 20, "b");
  const TFound ExpectedNext = OwnMemoryFindings(Next);
  setenv("ZUBQ_ENGINE_CHECKER_STALL", "1", 1);
  setenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS", "300", 1);
  const ZUBInt Job = Hand(Failing);
  const ZUBInt R = Api().ZUBRunJob(0, Config, Job, 0);
  ASSERT_GE(R, 0);
  const std::vector<TFinding> Ms = Messages(R);
  EXPECT_NE(FindMsg(Ms, "The HTML checker could not check this document"), nullptr);
  Api().ZUBFreeHandle(R, 0);
  unsetenv("ZUBQ_ENGINE_CHECKER_STALL");
  unsetenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS");
  const ZUBInt NextJob = Hand(Next);
  EXPECT_EQ(RunJob(NextJob), ExpectedNext);
  ExpectLines(Job, Failing);
  Api().ZUBFreeHandle(NextJob, 0);
  Api().ZUBFreeHandle(Job, 0);
}

}  // namespace
