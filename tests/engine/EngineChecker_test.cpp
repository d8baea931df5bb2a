// The HTML checker runs in a worker process: a document that crashes it or makes it run away becomes an error for
// that document while the engine goes on; findings keep to the document's own lines.
#include "EngineTestUtil.h"
#include "support/Corpus.h"

#include <tidy/tidy.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <dlfcn.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <tuple>

using namespace EngineTest;

namespace {

// The HTML checker library called directly, with the steps its own command line runs for "-e" (parse, repair,
// diagnostics) and the engine's options: its errors and warnings as (code, line, column).
using TPlace = std::tuple<int, int, int>;

struct TTidy {
  void* Library = nullptr;
#define ZUB_TIDY_CALL(Name) decltype(&::Name) Name = nullptr;
#define ZUB_TIDY_CALLS(X)                                                                                        \
  X(tidyCreate) X(tidyRelease) X(tidySetAppData) X(tidyGetAppData) X(tidySetMessageCallback) X(tidyGetMessageDoc) \
  X(tidyGetMessageLevel) X(tidyGetMessageLine) X(tidyGetMessageColumn) X(tidyGetMessageCode) X(tidyOptSetValue)   \
  X(tidyOptSetInt) X(tidyOptSetBool) X(tidyParseString) X(tidyCleanAndRepair) X(tidyRunDiagnostics)
  ZUB_TIDY_CALLS(ZUB_TIDY_CALL)
#undef ZUB_TIDY_CALL
};

const TTidy& Tidy() {
  static const TTidy T = [] {
    TTidy R;
    R.Library = ::dlopen("libtidy.so", RTLD_NOW | RTLD_LOCAL);
    if (!R.Library) {
      return R;
    }
#define ZUB_TIDY_BIND(Name) R.Name = reinterpret_cast<decltype(&::Name)>(::dlsym(R.Library, #Name));
    ZUB_TIDY_CALLS(ZUB_TIDY_BIND)
#undef ZUB_TIDY_BIND
    return R;
  }();
  return T;
}

std::set<TPlace> CheckersOwnFindings(const std::string& Text, bool Utf8) {
  const TTidy& T = Tidy();
  std::set<TPlace> Out;
  TidyDoc D = T.tidyCreate();
  T.tidySetAppData(D, &Out);
  T.tidySetMessageCallback(D, [](TidyMessage M) -> Bool {
    const TTidy& T = Tidy();
    const TidyReportLevel Level = T.tidyGetMessageLevel(M);
    if (Level == TidyWarning || Level == TidyError || Level == TidyBadDocument || Level == TidyFatal) {
      auto* Out = static_cast<std::set<TPlace>*>(T.tidyGetAppData(T.tidyGetMessageDoc(M)));
      Out->insert({static_cast<int>(T.tidyGetMessageCode(M)), T.tidyGetMessageLine(M), T.tidyGetMessageColumn(M)});
    }
    return no;
  });
  T.tidyOptSetValue(D, TidyInCharEncoding, Utf8 ? "raw" : "win1252");
  T.tidyOptSetInt(D, TidyTabSize, 1);
  T.tidyOptSetInt(D, TidyShowErrors, INT_MAX / 2);
  T.tidyOptSetBool(D, TidyQuiet, yes);
  if (T.tidyParseString(D, Text.c_str()) >= 0 && T.tidyCleanAndRepair(D) >= 0) {
    T.tidyRunDiagnostics(D);
  }
  T.tidyRelease(D);
  return Out;
}

class EngineChecker : public TEngineFixture {
protected:
  void TearDown() override {
    for (const char* V : {"ZUBQ_ENGINE_CHECKER_STALL", "ZUBQ_ENGINE_CHECKER_TIMEOUT_MS", "ZUBQ_ENGINE_WORKER"}) {
      unsetenv(V);
    }
    TEngineFixture::TearDown();
  }
  // The checker's failure note of a result, or null.
  static const TFinding* CheckerFailure(const std::vector<TFinding>& Ms) {
    return FindMsg(Ms, "The HTML checker could not check this document");
  }
  // A page with a fault the checker finds: a fault of the checker's own shows it is working.
  bool CheckerWorks() {
    const ZUBInt R = Run(ZUB_JOB_VALIDATE_MARKUP, "<html><head><title>t</title></head><body><p>x</b></p></body></html>\n");
    const std::vector<TFinding> Ms = Messages(R);
    Api().ZUBFreeHandle(R, 0);
    return FindMsg(Ms, "</b>") != nullptr && !CheckerFailure(Ms);
  }
};

// A page of at least Size bytes of paragraphs the checker warns about, ended by Fault.
std::string PageOf(std::size_t Size, const char* Fault) {
  std::string P = "<html><head><title>t</title></head><body>\n";
  while (P.size() < Size) {
    P += "<p align=\"left\">A paragraph with <b>bold</b> and <foo>an unknown element</foo>.</p>\n";
  }
  return P + Fault + "</body></html>\n";
}

TEST_F(EngineChecker, ARunawayInTheCheckerIsAnErrorForThatDocumentAndTheEngineGoesOn) {
  // The runaway takes seconds to reach the end of the stack, and a busy machine (or a sanitized worker's deeper
  // stack and slower calls) can stretch that past the engine's usual allowance: this test is about the crash.
  setenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS", "180000", 1);
  const ZUBInt R = Run(ZUB_JOB_VALIDATE_MARKUP, ReadFile(DataFile("checker-runaway-recursion.html")));
  ASSERT_GE(R, 0);
  const std::vector<TFinding> Ms = Messages(R);
  const TFinding* Failed = CheckerFailure(Ms);
  ASSERT_NE(Failed, nullptr);
  EXPECT_EQ(Failed->Type, ZUB_MSG_ERROR);
  EXPECT_NE(Failed->Text.find("crashed"), std::string::npos) << Failed->Text;
  EXPECT_GE(Api().ZUBGetIntegerEZ(R, ZUB_RESULT_ERRORS), 1);
  // The engine's own checks still ran: the XHTML document type was seen.
  EXPECT_NE(FindMsg(Ms, "checked as XHTML"), nullptr);
  Api().ZUBFreeHandle(R, 0);
  EXPECT_TRUE(CheckerWorks());
  EXPECT_EQ(WorkerPids().size(), 1u);
}

TEST_F(EngineChecker, AStalledCheckerTimesOutAndAMissingOneIsReported) {
  ASSERT_TRUE(CheckerWorks());
  setenv("ZUBQ_ENGINE_CHECKER_STALL", "1", 1);
  setenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS", "300", 1);
  // The job comes back (a checker that never answers would hold it forever) with the checker's failure.
  const ZUBInt Stalled = Run(ZUB_JOB_VALIDATE_MARKUP, "<p>x</p>\n");
  const std::vector<TFinding> StalledMs = Messages(Stalled);
  const TFinding* TooLong = CheckerFailure(StalledMs);
  ASSERT_NE(TooLong, nullptr);
  EXPECT_NE(TooLong->Text.find("took too long"), std::string::npos) << TooLong->Text;
  EXPECT_TRUE(WorkerPids().empty());
  unsetenv("ZUBQ_ENGINE_CHECKER_STALL");
  // The short allowance was for the stalled worker only: a new worker on a busy machine may need longer.
  unsetenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS");
  // The worker is looked for where it is named when it is started.
  setenv("ZUBQ_ENGINE_WORKER", "/nonexistent/zubvalidator-worker", 1);
  const std::vector<TFinding> MissingMs = Messages(Run(ZUB_JOB_VALIDATE_MARKUP, "<p>x</p>\n"));
  const TFinding* Missing = CheckerFailure(MissingMs);
  ASSERT_NE(Missing, nullptr);
  EXPECT_NE(Missing->Text.find("could not be started"), std::string::npos) << Missing->Text;
  unsetenv("ZUBQ_ENGINE_WORKER");
  EXPECT_TRUE(CheckerWorks());
}

// The processor a process last ran on (the 39th field of its stat, after its name), or -1.
int LastProcessor(pid_t Pid) {
  const std::string Stat = ReadFile("/proc/" + std::to_string(Pid) + "/stat");
  const std::size_t Name = Stat.rfind(')');
  if (Name == std::string::npos) {
    return -1;
  }
  std::istringstream Fields(Stat.substr(Name + 1));
  std::string Field;
  for (int I = 3; I <= 39 && Fields >> Field; ++I) {
    if (I == 39) {
      return std::atoi(Field.c_str());
    }
  }
  return -1;
}

TEST_F(EngineChecker, AWorkerKilledBetweenDocumentsIsReplaced) {
  ASSERT_TRUE(CheckerWorks());
  const std::vector<pid_t> Before = WorkerPids();
  ASSERT_EQ(Before.size(), 1u);
  ::kill(Before[0], SIGKILL);
  // Once it has died (a zombie until the engine reaps it), the next document starts a new worker.
  for (int I = 0; I < 400 && !WorkerPids().empty(); ++I) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(CheckerWorks());
  const std::vector<pid_t> After = WorkerPids();
  ASSERT_EQ(After.size(), 1u);
  EXPECT_NE(After[0], Before[0]);
}

// The engine reports at least every error and warning that the checker's own full run reports (the repair and
// diagnostics steps find attributes not allowed in the document's version, for example), at the same places.
TEST_F(EngineChecker, EveryErrorAndWarningOfTheCheckersOwnRunIsReported) {
  ASSERT_NE(Tidy().tidyRunDiagnostics, nullptr) << "the HTML checker library did not load";
  const std::string Shared = CorpusDir() + "html/";
  for (const char* Page : {"valgrind-cg-manual.html", "FAQ.html", "libxslt-API.html", "node-addons.html"}) {
    SCOPED_TRACE(Page);
    const std::string Text = ReadFile(Shared + Page);
    ASSERT_FALSE(Text.empty());
    std::string Head = Text.substr(0, 2048);
    for (char& C : Head) {
      C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    }
    const bool Utf8 = Head.find("charset=utf-8") != std::string::npos;
    std::string Handed;
    for (const std::string& L : Lines(Text)) {
      Handed += L + "\n";
    }
    const std::set<TPlace> Own = CheckersOwnFindings(Handed, Utf8);
    std::set<TPlace> Engine;
    for (const TFinding& M : Messages(Run(ZUB_JOB_VALIDATE_MARKUP, Text))) {
      Engine.insert({M.Id, M.Line, M.Char});
    }
    int Missing = 0;
    for (const TPlace& P : Own) {
      if (!Engine.count(P)) {
        ADD_FAILURE() << "code " << std::get<0>(P) << " at " << std::get<1>(P) << ":" << std::get<2>(P);
        ++Missing;
      }
    }
    EXPECT_EQ(Missing, 0);
  }
}

// Documents reach the worker through a block of memory kept from document to document: a small page after a
// large one is checked on its own text alone, and a larger one after it grows the block.
TEST_F(EngineChecker, PagesOfEverySizeInTurnGetTheirOwnFindings) {
  auto Findings = [&](const std::string& Text) {
    std::vector<std::tuple<int, int, int, std::string>> Out;
    const ZUBInt R = Run(ZUB_JOB_VALIDATE_MARKUP, Text);
    for (const TFinding& M : Messages(R)) {
      Out.emplace_back(M.Id, M.Line, M.Char, M.Text);
    }
    Api().ZUBFreeHandle(R, 0);
    return Out;
  };
  const std::string Small = "<html><head><title>t</title></head><body><p>x</b></p></body></html>\n";
  const std::string Large = PageOf(3u << 20, "<p>x</i></p>");
  const auto SmallFirst = Findings(Small);
  ASSERT_FALSE(SmallFirst.empty());
  const auto LargeFirst = Findings(Large);
  EXPECT_TRUE(Findings(Small) == SmallFirst);
  EXPECT_TRUE(Findings(Large + Large.substr(0, 1000)).size() > LargeFirst.size());
  EXPECT_TRUE(Findings(Large) == LargeFirst);
  EXPECT_TRUE(Findings(Small) == SmallFirst);
}

// The engine readied ahead for a large page (as the program asks while it is idle with one open) checks every page
// as it would unreadied: a larger page than it was readied for, a small one, and a page whose lines lay in the
// document block while it was asked to ready it. Readying goes in steps, ends, and asks nothing of a page it cannot
// ready for.
TEST_F(EngineChecker, APageReadiedForAheadGetsTheFindingsItWouldUnreadied) {
  const TApi& E = Api();
  // The calls until the engine is ready (each readies a step more); -1 when it never says so.
  auto ReadyFor = [&E](ZUBInt Size) {
    for (int Calls = 1; Calls <= 64; ++Calls) {
      const ZUBInt More = E.ZUBSetInteger3(ZUB_READY_FOR_PAGE, Size);
      EXPECT_TRUE(More == 0 || More == 1) << More;
      if (More != 1) {
        return Calls;
      }
    }
    return -1;
  };
  // The findings, then the structure's lines (as findings of id -1 at their line and column).
  std::size_t StructureBytes = 0;
  auto Findings = [&StructureBytes](ZUBInt R) {
    std::vector<std::tuple<int, int, int, std::string>> Out;
    const std::vector<TFinding> Ms = Messages(R);
    EXPECT_EQ(CheckerFailure(Ms), nullptr);
    EXPECT_NE(FindMsg(Ms, "</"), nullptr) << "the page's fault is found";
    for (const TFinding& M : Ms) {
      Out.emplace_back(M.Id, M.Line, M.Char, M.Text);
    }
    const ZUBInt Lines = Api().ZUBGetIntegerEZ(R, ZUB_RESULT_STRUCTURE_LINES);
    EXPECT_GT(Lines, 0);
    StructureBytes = 0;
    for (ZUBInt I = 0; I < Lines; ++I) {
      const char* Text = Api().ZUBGetString2(R, ZUB_RESULT_STRUCTURE_LINE, I);
      Out.emplace_back(-1, Api().ZUBGetInteger2EZ(R, ZUB_STRUCTURE_LINE, I),
                       Api().ZUBGetInteger2EZ(R, ZUB_STRUCTURE_CHAR, I), Text != nullptr ? Text : "(none)");
      StructureBytes += std::get<3>(Out.back()).size() + 1;
    }
    Api().ZUBFreeHandle(R, 0);
    return Out;
  };
  const std::string Small = "<html><head><title>t</title></head><body><p>x</b></p></body></html>\n";
  const std::string Large = PageOf(3u << 20, "<p>x</i></p>");

  for (const ZUBInt Nothing : {0, -1}) {
    EXPECT_EQ(E.ZUBSetInteger3(ZUB_READY_FOR_PAGE, Nothing), 0);
  }
  EXPECT_GE(ReadyFor(2 << 20), 1);
  EXPECT_EQ(ReadyFor(2 << 20), 1) << "readied once only";
  const auto LargeReadiedSmaller = Findings(Run(ZUB_JOB_VALIDATE_MARKUP, Large));
  const auto SmallReadied = Findings(Run(ZUB_JOB_VALIDATE_MARKUP, Small));

  // A job's lines past a megabyte lie in the block: a readying asked for meanwhile leaves them as they are.
  const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
  ASSERT_EQ(E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP), 0);
  for (const std::string& L : Lines(Large)) {
    ASSERT_EQ(E.ZUBSetString(Job, ZUB_JOB_LINE, L.c_str()), 0);
  }
  EXPECT_GT(ReadyFor(8 << 20), 1);
  const auto LargeWithLinesThere = Findings(E.ZUBRunJob(0, Config, Job, 0));
  E.ZUBFreeHandle(Job, 0);

  // Far larger than the block keeps between jobs: readied as far as it keeps, in a bounded number of steps.
  EXPECT_GT(ReadyFor(1 << 30), 1);
  EXPECT_EQ(Findings(Run(ZUB_JOB_VALIDATE_MARKUP, Large)), LargeReadiedSmaller);
  EXPECT_EQ(LargeWithLinesThere, LargeReadiedSmaller);
  EXPECT_EQ(Findings(Run(ZUB_JOB_VALIDATE_MARKUP, Small)), SmallReadied);

  // A page whose structure texts take several large pages: received into the block readied for them when they fit
  // it (ample, about their size, too small) or else into one of their own, with the same lines either way.
  const std::string Larger = PageOf(12u << 20, "<p>x</i></p>");
  const auto Unreadied = Findings(Run(ZUB_JOB_VALIDATE_MARKUP, Larger));
  EXPECT_GT(StructureBytes, std::size_t{2} << 20);
  for (const ZUBInt Size : {16 << 20, 6 << 20, 4 << 20}) {
    EXPECT_GE(ReadyFor(Size), 1);
    EXPECT_EQ(Findings(Run(ZUB_JOB_VALIDATE_MARKUP, Larger)), Unreadied) << Size;
  }
}

// What a very large page took in the worker (its heap, the checker's pool readied for the page, the document's
// block) is given back once no document has come for a while, and the same page is then checked as before.
TEST_F(EngineChecker, TheIdleWorkerGivesBackWhatAVeryLargePageTook) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
  constexpr bool AddressSanitizer = __has_feature(address_sanitizer);
#else
  constexpr bool AddressSanitizer = false;
#endif
  if (AddressSanitizer) {
    // The sanitizer's allocator holds freed blocks in its quarantine and never returns them at once: the worker's
    // resident size cannot fall, whatever the worker gives back.
    GTEST_SKIP() << "resident size is not measurable under AddressSanitizer";
  }
  // The worker's resident memory now and at its peak, in megabytes.
  auto Resident = [](pid_t Pid, const char* Field) {
    const std::string Status = ReadFile("/proc/" + std::to_string(Pid) + "/status");
    const std::size_t At = Status.find(Field);
    return At == std::string::npos ? -1L : std::atol(Status.c_str() + At + std::strlen(Field)) / 1024;
  };
  ASSERT_TRUE(CheckerWorks());
  const std::vector<pid_t> Workers = WorkerPids();
  ASSERT_EQ(Workers.size(), 1u);
  const long Idle = Resident(Workers[0], "VmRSS:");
  ASSERT_GT(Idle, 0);
  std::string Large = "<html><head><title>t</title></head><body>\n";
  while (Large.size() < (17u << 20)) {
    Large += "<p class=\"c\">A paragraph with <b>bold</b> text and <a href=\"x.html\">a link</a> in it.</p>\n";
  }
  Large += "<p>x</i></p></body></html>\n";
  std::vector<std::string> Seen[2];
  for (auto& Texts : Seen) {
    const ZUBInt R = Run(ZUB_JOB_VALIDATE_MARKUP, Large);
    const std::vector<TFinding> Ms = Messages(R);
    Api().ZUBFreeHandle(R, 0);
    EXPECT_EQ(CheckerFailure(Ms), nullptr);
    EXPECT_NE(FindMsg(Ms, "</i>"), nullptr);
    for (const TFinding& M : Ms) {
      Texts.push_back(std::to_string(M.Line) + ":" + std::to_string(M.Char) + " " + M.Text);
    }
    ASSERT_EQ(WorkerPids(), Workers);
    long Now = Resident(Workers[0], "VmRSS:");
    for (int I = 0; I < 200 && Now > Idle + 24; ++I) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      Now = Resident(Workers[0], "VmRSS:");
    }
    EXPECT_LE(Now, Idle + 24) << "idle at first " << Idle << " MB";
  }
  EXPECT_GT(Resident(Workers[0], "VmHWM:"), Idle + 60) << "the page took less than expected: nothing to give back";
  EXPECT_EQ(Seen[0], Seen[1]);
}

// Once the program's large pages are closed and it says so, the engine's shared document block shrinks back to an
// ordinary page's room and a fresh worker replaces the one that checked the large page, which then checks pages as
// before.
TEST_F(EngineChecker, ALargePagesMemoryIsGivenBackWhenTheProgramAsks) {
  // The size of the shared block the engine keeps documents in; -1 when there is none.
  auto BlockSize = [] {
    long Size = -1;
    if (DIR* D = ::opendir("/proc/self/fd")) {
      while (dirent* F = ::readdir(D)) {
        char Target[256] = {};
        const std::string Link = std::string("/proc/self/fd/") + F->d_name;
        if (::readlink(Link.c_str(), Target, sizeof Target - 1) > 0 &&
            std::strstr(Target, "zubq-checker-document") != nullptr) {
          struct stat St {};
          if (::stat(Link.c_str(), &St) == 0) {
            Size = static_cast<long>(St.st_size);
          }
        }
      }
      ::closedir(D);
    }
    return Size;
  };
  ASSERT_TRUE(CheckerWorks());
  const std::vector<pid_t> Before = WorkerPids();
  ASSERT_EQ(Before.size(), 1u);
  std::string Large = "<html><head><title>t</title></head><body>\n";
  while (Large.size() < (17u << 20)) {
    Large += "<p class=\"c\">A paragraph with <b>bold</b> text and <a href=\"x.html\">a link</a> in it.</p>\n";
  }
  Large += "<p>x</i></p></body></html>\n";
  const ZUBInt R = Run(ZUB_JOB_VALIDATE_MARKUP, Large);
  EXPECT_NE(FindMsg(Messages(R), "</i>"), nullptr);
  Api().ZUBFreeHandle(R, 0);
  ASSERT_GT(BlockSize(), 16L << 20) << "the large page did not go through the shared block";

  EXPECT_EQ(Api().ZUBSetInteger3(ZUB_GIVE_BACK_PAGE_MEMORY, 0), 1);
  EXPECT_LE(BlockSize(), 1L << 20);
  const std::vector<pid_t> After = WorkerPids();
  ASSERT_EQ(After.size(), 1u);
  EXPECT_NE(After[0], Before[0]);

  // Pages small and large are checked as before.
  const ZUBInt Small =
      Run(ZUB_JOB_VALIDATE_MARKUP, "<html><head><title>t</title></head><body><p>x</b></p></body></html>\n");
  EXPECT_NE(FindMsg(Messages(Small), "</b>"), nullptr);
  Api().ZUBFreeHandle(Small, 0);
  const ZUBInt Again = Run(ZUB_JOB_VALIDATE_MARKUP, Large);
  EXPECT_NE(FindMsg(Messages(Again), "</i>"), nullptr);
  Api().ZUBFreeHandle(Again, 0);
  EXPECT_EQ(WorkerPids(), After);
}

// A page handed over in lines well past a megabyte keeps its lines as handed, and its structure (kept in the
// worker's reply) reads back line by line; the next page's result has only its own.
TEST_F(EngineChecker, ALargePagesLinesAndStructureReadBackWhole) {
  const TApi& E = Api();
  std::vector<std::string> Page = {"<html><head><title>t</title></head><body>"};
  while (Page.size() < 40000) {
    Page.push_back("<p id=\"p" + std::to_string(Page.size()) +
                   "\">A paragraph with <b>bold</b> text, line after line.</p>");
  }
  Page.push_back("<p>x</i></p></body></html>");
  const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
  ASSERT_EQ(E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP), 0);
  for (const std::string& L : Page) {
    ASSERT_EQ(E.ZUBSetString(Job, ZUB_JOB_LINE, L.c_str()), 0);
  }
  for (const std::size_t I : {std::size_t{0}, std::size_t{1}, Page.size() / 2, Page.size() - 1}) {
    const char* Back = E.ZUBGetString2(Job, ZUB_JOB_INPUT_LINE, static_cast<ZUBInt>(I));
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(Back, Page[I]) << I;
  }
  const ZUBInt R = E.ZUBRunJob(0, Config, Job, 0);
  ASSERT_GE(R, 0);
  const ZUBInt Count = E.ZUBGetIntegerEZ(R, ZUB_RESULT_STRUCTURE_LINES);
  ASSERT_GE(Count, 40000);
  ZUBInt Paragraphs = 0;
  for (ZUBInt I = 0; I < Count; ++I) {
    const char* Text = E.ZUBGetString2(R, ZUB_RESULT_STRUCTURE_LINE, I);
    ASSERT_NE(Text, nullptr);
    const ZUBInt Line = E.ZUBGetInteger2EZ(R, ZUB_STRUCTURE_LINE, I);
    if (std::string(Text).find("<p id=\"p") != std::string::npos) {
      ++Paragraphs;
      EXPECT_NE(std::string(Text).find("<p id=\"p" + std::to_string(Line - 1) + "\">"), std::string::npos)
          << Line << ": " << Text;
    }
  }
  EXPECT_EQ(Paragraphs, 39999);
  EXPECT_NE(FindMsg(Messages(R), "</i>"), nullptr);
  E.ZUBFreeHandle(R, 0);
  E.ZUBFreeHandle(Job, 0);

  const ZUBInt Small =
      Run(ZUB_JOB_VALIDATE_MARKUP, "<html><head><title>t</title></head><body><p>x</p></body></html>\n");
  const ZUBInt SmallCount = E.ZUBGetIntegerEZ(Small, ZUB_RESULT_STRUCTURE_LINES);
  EXPECT_GE(SmallCount, 4);
  EXPECT_LT(SmallCount, 10);
  E.ZUBFreeHandle(Small, 0);
}

// A CR alone inside a handed line is a character of that line: the findings after it stay on their lines, and
// none points past the end of the document.
TEST_F(EngineChecker, ALoneCrKeepsFindingsOnTheirLines) {
  const std::string Text = ReadFile(DataFile("lone-cr-shifts-positions.html"));
  const std::vector<std::string> Handed = Lines(Text);
  ASSERT_EQ(Handed.size(), 5u);
  const std::vector<TFinding> Ms = Messages(Run(ZUB_JOB_VALIDATE_MARKUP, Text));
  const TFinding* Stray = FindMsg(Ms, "</b>");
  ASSERT_NE(Stray, nullptr);
  EXPECT_EQ(Stray->Line, 4);
  EXPECT_EQ(Stray->Char, 5);
  for (const TFinding& M : Ms) {
    if (M.Line <= 0) {
      continue;
    }
    EXPECT_LE(M.Line, static_cast<int>(Handed.size())) << M.Text;
    EXPECT_LE(M.Char, static_cast<int>(Handed[static_cast<std::size_t>(M.Line - 1)].size()) + 1) << M.Text;
  }
}

}  // namespace

// The checker goes round in a loop over this page, reporting without end until its stack runs out. The worker
// ends it as soon as the findings pass what any document of its size can have, and a new worker is started at
// once; pages with a finding at nearly every byte are still checked whole.
TEST_F(EngineChecker, ACheckerInALoopIsEndedAtOnceAndReplaced) {
  ASSERT_TRUE(CheckerWorks());
  const pid_t Before = WorkerPids().at(0);
  const ZUBInt R = Run(ZUB_JOB_VALIDATE_MARKUP, "<button <!D C><li>\n");
  ASSERT_GE(R, 0);
  const std::vector<TFinding> Ms = Messages(R);
  Api().ZUBFreeHandle(R, 0);
  const TFinding* Failed = CheckerFailure(Ms);
  ASSERT_NE(Failed, nullptr);
  EXPECT_NE(Failed->Text.find("the checker crashed on this document (it went round in a loop)"), std::string::npos)
      << Failed->Text;
  const std::vector<pid_t> After = WorkerPids();
  ASSERT_EQ(After.size(), 1u) << "the worker is replaced with the failed document's result";
  EXPECT_NE(After[0], Before);
  EXPECT_TRUE(CheckerWorks());

  for (const std::string& Dense :
       {std::string(20000, '&'), "<p>" + std::string(20000, '<') + "</p>", std::string(5000, '<') + "b>"}) {
    const ZUBInt D = Run(ZUB_JOB_VALIDATE_MARKUP, Dense + "\n");
    const std::vector<TFinding> DenseMs = Messages(D);
    Api().ZUBFreeHandle(D, 0);
    EXPECT_EQ(CheckerFailure(DenseMs), nullptr) << CheckerFailure(DenseMs)->Text;
    EXPECT_GT(DenseMs.size(), 2u);
  }
}

namespace {

// Documents handed to the checker ahead of their jobs, as a batch run hands them over.
class EngineCheckerAhead : public EngineChecker {
protected:
  // Hands Text over as Run would give it to a job (with the job flag Flag set, if any); ZUBRunJob's answer.
  ZUBInt Ahead(const std::string& Text, ZUBInt Flag = 0) {
    const TApi& E = Api();
    const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
    E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
    E.ZUBSetInteger(Job, ZUB_JOB_SOURCE, ZUB_SOURCE_LINES);
    if (Flag != 0) {
      E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, Flag, 1);
    }
    for (const std::string& L : Lines(Text)) {
      E.ZUBSetString(Job, 8002, L.c_str());
    }
    const ZUBInt Answer = E.ZUBRunJob(0, Config, Job, ZUB_RUN_AHEAD);
    E.ZUBFreeHandle(Job, 0);
    return Answer;
  }
  // Each finding of a validation as one line of text.
  std::vector<std::string> Findings(const std::string& Text) {
    const ZUBInt R = Run(ZUB_JOB_VALIDATE_MARKUP, Text);
    std::vector<std::string> Out;
    for (const TFinding& M : Messages(R)) {
      Out.push_back(std::to_string(M.Type) + " " + std::to_string(M.Line) + ":" + std::to_string(M.Char) + " " +
                    M.Text);
    }
    Api().ZUBFreeHandle(R, 0);
    return Out;
  }
  static std::string Page(const std::string& Body) {
    return "<html><head><title>t</title></head><body>" + Body + "</body></html>\n";
  }
  const std::string A = Page("<p>a</b></p>");
  const std::string B = Page("<p>b</i></p>\n<p>b</p>");
  const std::string C = Page("<p>c<q></p>");
  const std::string D = Page("<p>d</em></p>\n\n<p>d</p>");
};

TEST_F(EngineCheckerAhead, DocumentsHandedOverAheadGetTheirOwnFindingsWhateverOrderTheirJobsRunIn) {
  std::map<std::string, std::vector<std::string>> Own;
  for (const std::string* P : {&A, &B, &C, &D}) {
    Own[*P] = Findings(*P);
    ASSERT_FALSE(Own[*P].empty());
  }
  ASSERT_NE(Own[A], Own[B]);
  struct TStep {
    const char* What;
    std::vector<const std::string*> Ahead;
    std::vector<const std::string*> Runs;
  };
  const std::string Changed = Page("<p>a</b></p><p></i></p>");
  Own[Changed] = Findings(Changed);
  const TStep Steps[] = {
      {"in turn", {&A, &B}, {&A, &B}},
      {"the second first", {&A, &B}, {&B, &A}},
      {"four handed over, run in another order", {&A, &B, &C, &D}, {&B, &D, &C, &A}},
      {"an eighth handed over gives up the first", {&A, &B, &C, &D, &D, &C, &B, &A}, {&B, &D, &C, &A, &A}},
      {"another document than the one handed over", {&A}, {&Changed, &A}},
      {"handed over and never run (a stopped run), then another document", {&A, &B}, {&D}},
      {"then the same again", {}, {&A, &B}},
  };
  for (const TStep& S : Steps) {
    for (const std::string* P : S.Ahead) {
      EXPECT_EQ(Ahead(*P), 0) << S.What;
    }
    for (const std::string* P : S.Runs) {
      EXPECT_EQ(Findings(*P), Own[*P]) << S.What;
    }
  }
  // No job but a markup validation hands its document over.
  EXPECT_LT(Api().ZUBRunJob(0, Config, -1, ZUB_RUN_AHEAD), 0);
  EXPECT_EQ(WorkerPids().size(), 1u);
}

// Only a small document goes ahead: handing one over reads it on the caller's thread, a window's thread that must
// not spend seconds on a large page (its own job reads it beside the windows). A file or a set of lines over the
// most that goes ahead is refused, and its own job still checks it.
TEST_F(EngineCheckerAhead, OnlyASmallDocumentIsHandedOverAhead) {
  const TApi& E = Api();
  const std::string Line = "<p>\tcaf\xC3\xA9 \xE2\x86\x92 eine Zeile</p>\n";
  const auto Body = [&](std::size_t Bytes) {
    std::string Text = "<html><head><title>t</title></head><body>\n";
    while (Text.size() < Bytes) {
      Text += Line;
    }
    return Text + "</body></html>\n";
  };
  const auto FileAhead = [&](const std::string& Name, const std::string& Text) {
    const std::string Path = (Folder / Name).string();
    std::ofstream(Path, std::ios::binary) << Text;
    const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
    E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
    E.ZUBSetInteger(Job, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE);
    E.ZUBSetString(Job, ZUB_JOB_NAME, Path.c_str());
    E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1);
    const ZUBInt Answer = E.ZUBRunJob(0, Config, Job, ZUB_RUN_AHEAD);
    E.ZUBFreeHandle(Job, 0);
    return Answer;
  };
  // What this process has read from files and pipes so far.
  const auto BytesRead = [] {
    std::ifstream In("/proc/self/io");
    std::string Key;
    long long Value = 0;
    while (In >> Key >> Value) {
      if (Key == "rchar:") {
        return Value;
      }
    }
    return -1LL;
  };
  const auto Most = static_cast<std::size_t>(ZUB_RUN_AHEAD_MOST_BYTES);
  EXPECT_EQ(FileAhead("small.html", Body(4096)), 0);
  const long long Before = BytesRead();
  EXPECT_EQ(FileAhead("large.html", Body(4 * Most)), -1);
  EXPECT_LT(BytesRead() - Before, static_cast<long long>(Most)) << "the large file was read to be handed over";
  EXPECT_EQ(FileAhead("just-over.html", Body(Most + 1)), -1);
  EXPECT_EQ(Ahead(Body(4096)), 0);
  const std::string Large = Body(Most + 1);
  EXPECT_EQ(Ahead(Large), -1);
  // The large page refused ahead is checked by its own job.
  const ZUBInt R = Run(ZUB_JOB_VALIDATE_MARKUP, Large);
  EXPECT_GT(R, 0);
  E.ZUBFreeHandle(R, 0);
  EXPECT_TRUE(CheckerWorks());
}

// Pages handed over ahead in turn, as a batch run hands over a folder's pages, each get their own findings while
// the ring they cross through fills, starts again at its start, and passes by a place still holding a page not yet
// answered (that page goes over the channel).
TEST_F(EngineCheckerAhead, PagesHandedOverAheadInTurnGetTheirOwnFindingsAsTheirRingFillsAndStartsAgain) {
  std::vector<std::string> Pages;
  for (int I = 0; I < 24; ++I) {
    std::string Body;
    const std::size_t Size = static_cast<std::size_t>(30 + (I * 37) % 90) << 10;
    while (Body.size() < Size) {
      Body += "<p>a paragraph of page " + std::to_string(I) + "</p>\n";
    }
    Pages.push_back(Page(Body + "<p>end of page " + std::to_string(I) + "</b></p>"));
  }
  std::vector<std::vector<std::string>> Own;
  for (const std::string& P : Pages) {
    Own.push_back(Findings(P));
  }
  // One worker takes them all, its ring too small for every page it has still to answer.
  setenv("ZUBQ_ENGINE_LOAD", "100000", 1);
  constexpr std::size_t Depth = 7;
  std::size_t Handed = 0;
  for (std::size_t I = 0; I < Pages.size(); ++I) {
    for (; Handed < std::min(Pages.size(), I + Depth); ++Handed) {
      EXPECT_EQ(Ahead(Pages[Handed]), 0) << Handed;
    }
    EXPECT_EQ(Findings(Pages[I]), Own[I]) << I;
  }
  unsetenv("ZUBQ_ENGINE_LOAD");
  EXPECT_TRUE(CheckerWorks());
}

// A file's job takes the text its file was read into to be handed over ahead (its file is opened once), while the
// file is the one read then: a file replaced since, or written again since (even to the same size, with its old
// times put back), is read again.
TEST_F(EngineCheckerAhead, AFilesJobTakesTheTextReadAheadOnlyWhileTheFileIsAsItWasRead) {
  namespace fs = std::filesystem;
  const TApi& E = Api();
  const auto FileJob = [&](const std::string& Path, bool Ahead) {
    const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
    E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
    E.ZUBSetInteger(Job, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE);
    E.ZUBSetString(Job, ZUB_JOB_NAME, Path.c_str());
    E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1);
    E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_NO_STRUCTURE, 1);
    const ZUBInt R = E.ZUBRunJob(0, Config, Job, Ahead ? ZUB_RUN_AHEAD : 0);
    E.ZUBFreeHandle(Job, 0);
    return R;
  };
  const auto FindingsOf = [&](const std::string& Path) {
    const ZUBInt R = FileJob(Path, false);
    std::vector<std::string> Out;
    for (const TFinding& M : Messages(R)) {
      Out.push_back(std::to_string(M.Line) + ":" + std::to_string(M.Char) + " " + M.Text);
    }
    E.ZUBFreeHandle(R, 0);
    return Out;
  };
  // The corpus's files were written long before: a folder reached through a link, which is then pointed elsewhere.
  const std::string Name = "FAQ.html";
  const std::string Old = ReadCorpusFile("html/" + Name);
  std::string Changed = Old;
  const std::size_t P = Changed.find("</p>");
  ASSERT_NE(P, std::string::npos);
  Changed.replace(P, 4, "</i>");
  const fs::path Fresh = Folder / "fresh";
  fs::create_directories(Fresh);
  std::ofstream(Fresh / Name, std::ios::binary) << Changed;
  const fs::path Link = Folder / "site";
  fs::create_directory_symlink(fs::path(CorpusDir()) / "html", Link);
  const std::string Path = (Link / Name).string();
  const std::vector<std::string> OldFindings = FindingsOf(Path);
  const std::vector<std::string> ChangedFindings = FindingsOf((Fresh / Name).string());
  ASSERT_NE(OldFindings, ChangedFindings);

  // Opened to be handed over, and not again by its job.
  const int Watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(Watch, 0);
  ASSERT_GE(::inotify_add_watch(Watch, (CorpusDir() + "html").c_str(), IN_OPEN), 0);
  const auto Opens = [Watch, &Name] {
    int N = 0;
    alignas(inotify_event) char Events[4096];
    for (ssize_t Got; (Got = ::read(Watch, Events, sizeof Events)) > 0;) {
      for (char* At = Events; At < Events + Got;) {
        const auto* Event = reinterpret_cast<const inotify_event*>(At);
        N += Event->len > 0 && Name == Event->name ? 1 : 0;
        At += sizeof(inotify_event) + Event->len;
      }
    }
    return N;
  };
  ASSERT_EQ(FileJob(Path, true), 0);
  EXPECT_EQ(Opens(), 1);
  const ZUBInt R = FileJob(Path, false);
  EXPECT_EQ(Opens(), 0) << "the job read its file again";
  std::vector<std::string> Got;
  for (const TFinding& M : Messages(R)) {
    Got.push_back(std::to_string(M.Line) + ":" + std::to_string(M.Char) + " " + M.Text);
  }
  E.ZUBFreeHandle(R, 0);
  EXPECT_EQ(Got, OldFindings);
  ::close(Watch);

  // Replaced since (the link points at another file of the same name and size).
  ASSERT_EQ(FileJob(Path, true), 0);
  fs::remove(Link);
  fs::create_directory_symlink(Fresh, Link);
  EXPECT_EQ(FindingsOf(Path), ChangedFindings);

  // Written again since, to the same size, with its old times put back.
  const std::string Written = (Fresh / Name).string();
  struct stat Before {};
  ASSERT_EQ(::stat(Written.c_str(), &Before), 0);
  ASSERT_EQ(FileJob(Written, true), 0);
  std::ofstream(Written, std::ios::binary | std::ios::trunc) << Old;
  const timespec Times[2] = {Before.st_atim, Before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, Written.c_str(), Times, 0), 0);
  EXPECT_EQ(FindingsOf(Written), OldFindings);
  EXPECT_TRUE(CheckerWorks());
}

// A job that asks for no structure (as a batch run over files does) gets the findings of one that does, in the same
// order, and no structure lines; handed over ahead with the other wish, either job still gets what it asked for.
TEST_F(EngineCheckerAhead, AJobWithoutStructureGetsTheSameFindingsWhetherHandedOverAheadOrNot) {
  const TApi& E = Api();
  auto Check = [&](const std::string& Text, bool NoStructure, ZUBInt& StructureLines) {
    const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
    E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
    E.ZUBSetInteger(Job, ZUB_JOB_SOURCE, ZUB_SOURCE_LINES);
    E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_NO_STRUCTURE, NoStructure ? 1 : 0);
    for (const std::string& L : Lines(Text)) {
      E.ZUBSetString(Job, ZUB_JOB_LINE, L.c_str());
    }
    const ZUBInt R = E.ZUBRunJob(0, Config, Job, 0);
    E.ZUBFreeHandle(Job, 0);
    std::vector<std::string> Out;
    for (const TFinding& M : Messages(R)) {
      Out.push_back(std::to_string(M.Type) + " " + std::to_string(M.Line) + ":" + std::to_string(M.Char) + " " +
                    std::to_string(M.Length) + " " + M.Text + " / " + M.Category);
    }
    StructureLines = E.ZUBGetIntegerEZ(R, ZUB_RESULT_STRUCTURE_LINES);
    E.ZUBFreeHandle(R, 0);
    return Out;
  };
  ZUBInt Lines = 0;
  const std::vector<std::string> Own = Check(B, false, Lines);
  ASSERT_FALSE(Own.empty());
  ASSERT_GT(Lines, 0);
  const struct {
    const char* What;
    int Ahead;  // -1 none, else whether the document handed over asks for no structure
    bool NoStructure;
  } Cases[] = {
      {"not handed over", -1, true},
      {"handed over alike", 1, true},
      {"handed over asking for the structure", 0, true},
      {"handed over without, the job asking for it", 1, false},
      {"then handed over alike with the structure", 0, false},
  };
  for (const auto& C : Cases) {
    if (C.Ahead >= 0) {
      ASSERT_EQ(Ahead(B, C.Ahead == 1 ? ZUB_JOB_NO_STRUCTURE : 0), 0) << C.What;
    }
    EXPECT_EQ(Check(B, C.NoStructure, Lines), Own) << C.What;
    if (C.NoStructure) {
      EXPECT_EQ(Lines, 0) << C.What;
    } else {
      EXPECT_GT(Lines, 0) << C.What;
    }
  }
  EXPECT_EQ(WorkerPids().size(), 1u);
}

// While the worker has another document to check after the one waited for (a batch run's), the engine's thread
// sleeps for the reply away from the worker's processor, so that the reply does not wake it there, in front of the
// worker's next document; a lone document's wait keeps the thread's processors as they are. Either way the thread
// has its own processors once the job is done.
TEST_F(EngineCheckerAhead, TheThreadWaitingForTheCheckerKeepsOffTheWorkersProcessorOnlyWhileTheWorkerHasMoreToCheck) {
  cpu_set_t Own;
  ASSERT_EQ(::sched_getaffinity(0, sizeof Own, &Own), 0);
  if (CPU_COUNT(&Own) < 2) {
    GTEST_SKIP() << "a single processor: there is nowhere else to wait";
  }
  setenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS", "1000", 1);
  struct TSeen {
    bool Apart = false;     // the waiting thread had every processor of its own but the worker's
    bool Narrowed = false;  // the waiting thread had fewer processors than its own
    bool Restored = false;  // the thread had its own processors back after the job
  };
  auto Watch = [&](const std::vector<const std::string*>& Behind, TSeen& Seen) {
    ASSERT_TRUE(CheckerWorks());
    const std::vector<pid_t> Workers = WorkerPids();
    ASSERT_EQ(Workers.size(), 1u);
    // A worker that never answers holds the job in its wait long enough to look at it.
    setenv("ZUBQ_ENGINE_CHECKER_STALL", "1", 1);
    ASSERT_EQ(Ahead(A), 0);
    for (const std::string* P : Behind) {
      ASSERT_EQ(Ahead(*P), 0);
    }
    std::atomic<pid_t> Waiter{0};
    std::atomic<bool> Done{false};
    cpu_set_t After;
    CPU_ZERO(&After);
    std::thread Job([&] {
      Waiter = static_cast<pid_t>(::syscall(SYS_gettid));
      Api().ZUBFreeHandle(Run(ZUB_JOB_VALIDATE_MARKUP, A), 0);
      (void)::sched_getaffinity(0, sizeof After, &After);
      Done = true;
    });
    for (int I = 0; I < 400 && !Done && !Seen.Apart; ++I) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const int WorkerCpu = LastProcessor(Workers[0]);
      cpu_set_t Waiting;
      if (Waiter == 0 || WorkerCpu < 0 || ::sched_getaffinity(Waiter, sizeof Waiting, &Waiting) != 0) {
        continue;
      }
      Seen.Narrowed = Seen.Narrowed || !CPU_EQUAL(&Waiting, &Own);
      cpu_set_t Expected = Own;
      CPU_CLR(WorkerCpu, &Expected);
      Seen.Apart = CPU_EQUAL(&Waiting, &Expected);
    }
    Job.join();
    unsetenv("ZUBQ_ENGINE_CHECKER_STALL");
    Seen.Restored = CPU_EQUAL(&After, &Own);
  };
  TSeen Lone;
  ASSERT_NO_FATAL_FAILURE(Watch({}, Lone));
  EXPECT_FALSE(Lone.Narrowed);
  EXPECT_TRUE(Lone.Restored);
  // B goes to a second worker; C, behind A, to A's.
  TSeen Batch;
  ASSERT_NO_FATAL_FAILURE(Watch({&B, &C}, Batch));
  EXPECT_TRUE(Batch.Apart);
  EXPECT_TRUE(Batch.Restored);
}

TEST_F(EngineCheckerAhead, AWorkerThatEndsWithDocumentsAheadFailsOnlyTheDocumentItWasOn) {
  const std::vector<std::string> OwnA = Findings(A);
  const std::vector<std::string> OwnB = Findings(B);
  // The checker goes round in a loop over this one (the worker ends itself at once).
  const std::string Loop = "<button <!D C><li>\n";
  ASSERT_EQ(Ahead(A), 0);
  ASSERT_EQ(Ahead(Loop), 0);
  ASSERT_EQ(Ahead(B), 0);
  // B's reply is behind the ended worker's: B goes to the next worker; A's reply, read on the way, waits for A.
  EXPECT_EQ(Findings(B), OwnB);
  const std::vector<std::string> LoopFindings = Findings(Loop);
  ASSERT_FALSE(LoopFindings.empty());
  EXPECT_TRUE(std::any_of(LoopFindings.begin(), LoopFindings.end(), [](const std::string& F) {
    return F.find("could not check this document: the checker crashed on this document (it went round in a loop)") !=
           std::string::npos;
  }));
  EXPECT_EQ(Findings(A), OwnA);

  // Killed from outside with documents ahead: the document it was on, if any, is failed; none gets another's
  // findings, and the next worker checks what follows.
  ASSERT_TRUE(CheckerWorks());
  ASSERT_EQ(Ahead(A), 0);
  ASSERT_EQ(Ahead(B), 0);
  const std::vector<pid_t> Killed = WorkerPids();
  for (const pid_t Pid : Killed) {
    ::kill(Pid, SIGKILL);
  }
  for (int I = 0; I < 400 && !WorkerPids().empty(); ++I) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  int Failed = 0;
  for (const auto& [Text, Own] : {std::pair{&A, &OwnA}, std::pair{&B, &OwnB}}) {
    const std::vector<std::string> Got = Findings(*Text);
    const bool Killed = std::any_of(Got.begin(), Got.end(), [](const std::string& F) {
      return F.find("could not check this document: the checker was ended by signal 9") != std::string::npos;
    });
    Failed += Killed;
    if (!Killed) {
      EXPECT_EQ(Got, *Own);
    }
  }
  EXPECT_LE(Failed, static_cast<int>(Killed.size()));  // each worker fails the one it was on
  EXPECT_TRUE(CheckerWorks());
  EXPECT_EQ(WorkerPids().size(), 1u);
}

// Pages handed over ahead to one worker while it has two still to answer go to it four to a message. The worker
// ends on the second page of such a message: the pages before it keep their replies, that page alone gets the
// failure, and the pages after it are checked by the next worker; every job gets its own findings in whatever
// order the jobs run.
TEST_F(EngineCheckerAhead, AWorkerThatEndsInsideAMessageOfSeveralPagesFailsOnlyThePageItWasOn) {
  const std::string Loop = "<button <!D C><li>\n";
  std::map<const std::string*, std::vector<std::string>> Own;
  for (const std::string* P : {&A, &B, &C, &D}) {
    Own[P] = Findings(*P);
  }
  setenv("ZUBQ_ENGINE_LOAD", "100000", 1);  // no second worker
  const struct {
    const char* What;
    std::vector<const std::string*> Runs;
  } Orders[] = {
      {"in the order handed over", {&A, &B, &C, &Loop, &D, &A}},
      {"the message's last page first", {&A, &A, &B, &D, &Loop, &C}},
  };
  for (const auto& O : Orders) {
    ASSERT_TRUE(CheckerWorks()) << O.What;
    // A and B alone, then C, Loop, D and A again in one message.
    for (const std::string* P : {&A, &B, &C, &Loop, &D, &A}) {
      ASSERT_EQ(Ahead(*P), 0) << O.What;
    }
    EXPECT_EQ(WorkerPids().size(), 1u) << O.What;
    for (const std::string* P : O.Runs) {
      const std::vector<std::string> Got = Findings(*P);
      if (P == &Loop) {
        EXPECT_TRUE(std::any_of(Got.begin(), Got.end(), [](const std::string& F) {
          return F.find(
                     "could not check this document: the checker crashed on this document (it went round in a "
                     "loop)") != std::string::npos;
        })) << O.What;
      } else {
        EXPECT_EQ(Got, Own[P]) << O.What;
      }
    }
  }
  unsetenv("ZUBQ_ENGINE_LOAD");
  EXPECT_TRUE(CheckerWorks());
}

// Documents handed over while the worker has one to check go to a second worker, the one with less to check
// taking each, unless the machine is overloaded: every job still gets its own findings, whichever worker
// checked its document and in whatever order the jobs run, and a job whose document was not handed over ends the
// second worker. On an overloaded machine the first worker checks them all.
TEST_F(EngineCheckerAhead, DocumentsHandedOverAheadAreSharedWithASecondWorkerThatTheNextOwnJobEnds) {
  std::map<std::string, std::vector<std::string>> Own;
  for (const std::string* P : {&A, &B, &C, &D}) {
    Own[*P] = Findings(*P);
  }
  ASSERT_EQ(WorkerPids().size(), 1u);
  setenv("ZUBQ_ENGINE_LOAD", "100000", 1);
  for (const std::string* P : {&A, &B, &C}) {
    ASSERT_EQ(Ahead(*P), 0);
  }
  EXPECT_EQ(WorkerPids().size(), 1u) << "an overloaded machine";
  for (const std::string* P : {&C, &A, &B}) {
    EXPECT_EQ(Findings(*P), Own[*P]);
  }
  setenv("ZUBQ_ENGINE_LOAD", "0", 1);
  const struct {
    const char* What;
    std::vector<const std::string*> Ahead;
    std::vector<const std::string*> Runs;
  } Steps[] = {
      {"in turn", {&A, &B, &C, &D}, {&A, &B, &C, &D}},
      {"the last first", {&A, &B, &C, &D}, {&D, &C, &B, &A}},
      {"the same page twice", {&A, &B, &A, &B}, {&A, &B, &A, &B}},
  };
  for (const auto& S : Steps) {
    for (const std::string* P : S.Ahead) {
      ASSERT_EQ(Ahead(*P), 0) << S.What;
    }
    EXPECT_EQ(WorkerPids().size(), 2u) << S.What;
    for (const std::string* P : S.Runs) {
      EXPECT_EQ(Findings(*P), Own[*P]) << S.What;
    }
  }
  // A job of its own: the second worker ends, and one worker checks alone again.
  EXPECT_EQ(Findings(C), Own[C]);
  EXPECT_EQ(WorkerPids().size(), 1u);
  ASSERT_EQ(Ahead(A), 0);
  EXPECT_EQ(WorkerPids().size(), 1u) << "a lone document handed over needs no second worker";
  EXPECT_EQ(Findings(A), Own[A]);
  unsetenv("ZUBQ_ENGINE_LOAD");
}

// The worker told to ready itself for a page (as the engine tells it while the program is idle with a large page
// open) takes the memory for it at once, answers nothing, and checks every page as it would untold: the page it
// was readied for, a smaller one, a larger one, after documents handed over ahead, a page that comes while it still
// readies (which ends the readying there), and when it was killed after (or before) it was told.
TEST_F(EngineCheckerAhead, AWorkerReadiedForAPageAnswersNothingAndChecksEveryPageAsUntold) {
  const TApi& E = Api();
  auto ReadyFor = [&E](std::size_t Size) {
    for (int Calls = 0; Calls < 64 && E.ZUBSetInteger3(ZUB_READY_FOR_PAGE, static_cast<ZUBInt>(Size)) == 1;) {
      ++Calls;
    }
  };
  auto Resident = [](pid_t Pid) {
    const std::string Status = ReadFile("/proc/" + std::to_string(Pid) + "/status");
    const std::size_t At = Status.find("VmRSS:");
    return At == std::string::npos ? -1L : std::atol(Status.c_str() + At + 6) / 1024;
  };
  auto KillWorker = [] {
    for (const pid_t Pid : WorkerPids()) {
      ::kill(Pid, SIGKILL);
    }
    for (int I = 0; I < 400 && !WorkerPids().empty(); ++I) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  const std::string Large = PageOf(3u << 20, "<p>x</i></p>");
  const std::string Larger = PageOf(5u << 20, "<p>y</em></p>");
  std::map<const std::string*, std::vector<std::string>> Own;
  for (const std::string* P : {&A, &B, &Large, &Larger}) {
    Own[P] = Findings(*P);
    ASSERT_GT(Own[P].size(), 1u);
  }

  // A new worker told while idle: its memory grows by what the checker's pool and heap take for such a page, with
  // no request.
  KillWorker();
  ASSERT_TRUE(CheckerWorks());
  ASSERT_EQ(WorkerPids().size(), 1u);
  const pid_t Worker = WorkerPids()[0];
  const long Before = Resident(Worker);
  ReadyFor(6u << 20);
  long After = Resident(Worker);
  for (int I = 0; I < 400 && After < Before + 24; ++I) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    After = Resident(Worker);
  }
  EXPECT_GE(After, Before + 24) << "the worker did not ready itself (" << Before << " MB before)";
  EXPECT_EQ(Findings(Large), Own[&Large]) << "readied for a larger page";
  EXPECT_EQ(Findings(A), Own[&A]) << "then a small one";

  // Documents handed over ahead go before or after the worker is told; then the runs, in their order.
  // Replaced: a new worker (started by a small page) is told; KilledBefore: the worker is gone when it would be told.
  enum TKill { NotKilled, Replaced, KilledBefore, KilledAfter };
  struct TStep {
    const char* What;
    std::size_t Told;
    TKill Kill;
    std::vector<const std::string*> AheadBefore, AheadAfter, Runs;
  };
  const TStep Steps[] = {
      {"readied for a smaller page, then a larger one", 2u << 20, Replaced, {}, {}, {&Larger, &Large}},
      {"readied for the page", 4u << 20, NotKilled, {}, {}, {&Large}},
      {"told while documents handed over ahead are out", 7u << 20, NotKilled, {&A, &B}, {}, {&B, &Large, &A}},
      {"documents handed over after it was told", 8u << 20, NotKilled, {}, {&A, &B}, {&B, &A, &Larger}},
      {"a large page sent while the worker readies for it", 16u << 20, Replaced, {}, {}, {&Larger, &Large}},
      {"a small page sent ahead while the worker readies", 16u << 20, Replaced, {}, {&B}, {&B, &Larger, &A}},
      {"killed after it was told", 9u << 20, KilledAfter, {}, {}, {&Larger, &B}},
      {"killed before it was told", 3u << 20, KilledBefore, {}, {}, {&Large}},
      {"a new worker told for the same page", 3u << 20, NotKilled, {&A}, {}, {&Large, &A}},
  };
  for (const TStep& S : Steps) {
    if (S.Kill == KilledBefore || S.Kill == Replaced) {
      KillWorker();
    }
    if (S.Kill == Replaced) {
      EXPECT_TRUE(CheckerWorks()) << S.What;
    }
    for (const std::string* P : S.AheadBefore) {
      EXPECT_EQ(Ahead(*P), 0) << S.What;
    }
    ReadyFor(S.Told);
    for (const std::string* P : S.AheadAfter) {
      EXPECT_EQ(Ahead(*P), 0) << S.What;
    }
    if (S.Kill == KilledAfter) {
      KillWorker();
    }
    for (const std::string* P : S.Runs) {
      EXPECT_EQ(Findings(*P), Own[P]) << S.What;
    }
  }
  EXPECT_TRUE(CheckerWorks());
  EXPECT_EQ(WorkerPids().size(), 1u);
}

}  // namespace

namespace {

// A spell checker that holds the job at its first question until the test lets it go.
struct THeldSpeller {
  static std::mutex& Lock() {
    static std::mutex L;
    return L;
  }
  static std::condition_variable& Change() {
    static std::condition_variable C;
    return C;
  }
  static bool& Inside() {
    static bool B = false;
    return B;
  }
  static bool& Released() {
    static bool B = false;
    return B;
  }
  static std::intptr_t Callback(const char*, ZUBInt Flags) {
    if ((Flags & ZUB_SPELL_ASK_PREPARE_LINE) != 0 && (Flags & ZUB_SPELL_ASK_TEST) == 0) {
      std::unique_lock<std::mutex> L(Lock());
      Inside() = true;
      Change().notify_all();
      Change().wait(L, [] { return Released(); });
      return 1;
    }
    return (Flags & ZUB_SPELL_ASK_TEST) != 0 ? 1 : 0;  // every word is right; no words to read
  }
};

}  // namespace

// A job's own work runs without the engine's lock: while a spell check is held inside its callback on one thread,
// another thread makes, fills and frees handles and reads the engine's settings, and a second job waits for the
// first instead of failing.
TEST_F(EngineChecker, WhileAJobWorksOnItsThreadOtherThreadsUseTheEngine) {
  const TApi& E = Api();
  THeldSpeller::Inside() = false;
  THeldSpeller::Released() = false;
  ASSERT_EQ(E.ZUBSetPointer(ZUB_SPELL_CALLBACK, reinterpret_cast<void*>(&THeldSpeller::Callback)), 0);
  ZUBInt Spelled = -1;
  std::thread Job([&] { Spelled = Run(ZUB_JOB_SPELL_CHECK, "<p>Wörter\tund Zeilen</p>\n"); });
  {
    std::unique_lock<std::mutex> L(THeldSpeller::Lock());
    THeldSpeller::Change().wait(L, [] { return THeldSpeller::Inside(); });
  }
  // The other thread's calls come back while the job is held (on the old engine they waited for its lock).
  std::mutex DoneLock;
  std::condition_variable DoneChange;
  bool OtherDone = false;
  bool HeldMeanwhile = false;
  std::thread Other([&] {
    const ZUBInt H = E.ZUBGetNewHandle(ZUB_KIND_JOB);
    const bool Filled = H >= 0 && E.ZUBSetString(H, 8002, "<p>\tzwei Zeilen, ä</p>") == 0 && E.ZUBFreeHandle(H, 0) == 0;
    const bool Read = E.ZUBGetInteger3EZ(ZUB_ENGINE_VERSION) > 0;
    {
      const std::lock_guard<std::mutex> G(THeldSpeller::Lock());
      HeldMeanwhile = !THeldSpeller::Released() && Filled && Read;
    }
    const std::lock_guard<std::mutex> G(DoneLock);
    OtherDone = true;
    DoneChange.notify_all();
  });
  {
    // Only a guard against a hang of the old engine: the calls take microseconds.
    std::unique_lock<std::mutex> L(DoneLock);
    (void)DoneChange.wait_for(L, std::chrono::seconds(60), [&] { return OtherDone; });
  }
  {
    const std::lock_guard<std::mutex> G(THeldSpeller::Lock());
    THeldSpeller::Released() = true;
    THeldSpeller::Change().notify_all();
  }
  Other.join();
  Job.join();
  EXPECT_TRUE(HeldMeanwhile);
  ASSERT_GE(Spelled, 0);
  EXPECT_EQ(E.ZUBGetIntegerEZ(Spelled, ZUB_RESULT_ERRORS), 0);
  E.ZUBFreeHandle(Spelled, 0);
  E.ZUBSetPointer(ZUB_SPELL_CALLBACK, nullptr);
  EXPECT_TRUE(CheckerWorks());
}

// A job asked to stop while the checker's worker has its document ends at once without a result (a stalled
// worker would otherwise hold it until the time-out); the next job is checked by a fresh worker.
TEST_F(EngineChecker, AJobAskedToStopEndsWithoutAResult) {
  ASSERT_TRUE(CheckerWorks());
  setenv("ZUBQ_ENGINE_CHECKER_STALL", "1", 1);
  setenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS", "60000", 1);  // a worker that never answers
  const TApi& E = Api();
  ZUBInt Stopped = 0;
  std::thread Job([&] { Stopped = Run(ZUB_JOB_VALIDATE_MARKUP, "<p>\tdrei Zeilen, ö</p>\n<p>x</p>\n"); });
  // The stop is asked again until the job has ended (a stop asked before the job started its work is taken back
  // as it starts).
  std::atomic<bool> Ended{false};
  std::thread Stopper([&] {
    while (!Ended) {
      E.ZUBSetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_STOP_JOB, 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  Job.join();
  Ended = true;
  Stopper.join();
  E.ZUBSetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_STOP_JOB, 0);
  EXPECT_EQ(Stopped, -1);
  unsetenv("ZUBQ_ENGINE_CHECKER_STALL");
  unsetenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS");
  EXPECT_TRUE(CheckerWorks());
}

// A stop asked while a file is still coming in ends the reading at its next step, not at the file's end (a large
// page on a slow disk held the job, and the run's Stop, for seconds). The file is a pipe that stays open: the job
// can end only by leaving the read.
namespace {

// The writing end of a named pipe, opened once a job has opened it for reading, then blocking; -1 on failure.
int OpenPipeForWriting(const std::string& Pipe) {
  int Fd = -1;
  while ((Fd = ::open(Pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO) {
    std::this_thread::yield();
  }
  if (Fd >= 0 && ::fcntl(Fd, F_SETFL, 0) != 0) {
    ::close(Fd);
    return -1;
  }
  return Fd;
}

// Writes lines of markup with a tab and UTF-8 into Fd until Bytes have gone; false once the reader has left.
bool WriteMarkupLines(int Fd, std::size_t Bytes) {
  const std::string Line = "<p>\tcaf\xC3\xA9 \xE2\x86\x92 eine Zeile</p>\n";
  for (std::size_t Done = 0; Done < Bytes;) {
    const ssize_t N = ::write(Fd, Line.data(), Line.size());
    if (N <= 0) {
      return false;
    }
    Done += static_cast<std::size_t>(N);
  }
  return true;
}

}  // namespace

TEST_F(EngineChecker, AStopEndsTheReadingOfAFileThatIsStillComingIn) {
  const std::string Pipe = (Folder / "endless.html").string();
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  const TApi& E = Api();
  const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
  ASSERT_GE(Job, 0);
  E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
  E.ZUBSetInteger(Job, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE);
  E.ZUBSetString(Job, ZUB_JOB_NAME, Pipe.c_str());
  E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1);
  ZUBInt Stopped = 0;
  std::mutex Lock;
  std::condition_variable Change;
  bool Returned = false;
  std::thread Run([&] {
    const ZUBInt R = E.ZUBRunJob(0, Config, Job, 0);
    const std::lock_guard<std::mutex> G(Lock);
    Stopped = R;
    Returned = true;
    Change.notify_all();
  });
  const int Fd = OpenPipeForWriting(Pipe);
  ASSERT_GE(Fd, 0);
  const auto Write = [Fd](std::size_t Bytes) { return WriteMarkupLines(Fd, Bytes); };
  // The job has taken what came before the stop (a write into a full pipe waits for its reader).
  EXPECT_TRUE(Write(1u << 20));
  E.ZUBSetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_STOP_JOB, 1);
  // More comes: the reading looks at the stop again (and may leave the pipe before all of it is taken).
  const auto OldPipeSignal = ::signal(SIGPIPE, SIG_IGN);
  (void)Write(128u << 10);
  bool Left = false;
  {
    // Only a guard against a hang of the old reading, which waited for the end of the file.
    std::unique_lock<std::mutex> L(Lock);
    Left = Change.wait_for(L, std::chrono::seconds(60), [&] { return Returned; });
  }
  ::close(Fd);
  (void)::signal(SIGPIPE, OldPipeSignal);
  Run.join();
  E.ZUBSetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_STOP_JOB, 0);
  EXPECT_TRUE(Left) << "the reading went on to the end of the file";
  EXPECT_EQ(Stopped, -1);
  E.ZUBFreeHandle(Job, 0);
  EXPECT_TRUE(CheckerWorks());
}

// A stop asked while a large file is still being read ends the job there: its lines are not all taken, nothing is
// checked and there is no result. The file is a pipe, so that the stop comes while the job is held in its read.
TEST_F(EngineChecker, AStopWhileALargeFileIsReadEndsTheJobThere) {
  const std::string Pipe = (Folder / "held.html").string();
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  const TApi& E = Api();
  const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
  ASSERT_GE(Job, 0);
  E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
  E.ZUBSetInteger(Job, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE);
  E.ZUBSetString(Job, ZUB_JOB_NAME, Pipe.c_str());
  E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1);
  ZUBInt Stopped = 0;
  std::atomic<bool> Returned{false};
  std::thread Run([&] {
    Stopped = E.ZUBRunJob(0, Config, Job, 0);
    Returned = true;
  });
  // The pipe opens for writing once the job reads it (after a stop asked earlier was taken back), unless the job
  // returned without reading.
  int Fd = -1;
  while ((Fd = ::open(Pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO && !Returned) {
    std::this_thread::yield();
  }
  if (Fd < 0) {
    Run.join();
    FAIL() << "the job did not read its file: " << Stopped;
  }
  ASSERT_EQ(::fcntl(Fd, F_SETFL, 0), 0);
  std::string Page = "<html><head><title>t</title></head><body>\n";
  for (int I = 0; I < 200000; ++I) {
    Page += "<p>\tcaf\xC3\xA9 \xE2\x86\x92 " + std::to_string(I) + "</p>\n";
  }
  Page += "</body></html>\n";
  bool Written = true;
  for (std::size_t At = 0; At < Page.size();) {
    const ssize_t N = ::write(Fd, Page.data() + At, Page.size() - At);
    if (N <= 0) {
      Written = false;
      break;
    }
    At += static_cast<std::size_t>(N);
  }
  E.ZUBSetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_STOP_JOB, 1);  // the job still waits for the end of the file
  ::close(Fd);
  Run.join();
  E.ZUBSetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_STOP_JOB, 0);
  EXPECT_TRUE(Written);
  EXPECT_EQ(Stopped, -1);
  const char* Late = E.ZUBGetString2(Job, ZUB_JOB_INPUT_LINE, 150000);
  EXPECT_TRUE(Late == nullptr || *Late == 0) << Late;  // the file's lines were not all taken
  E.ZUBFreeHandle(Job, 0);
  EXPECT_TRUE(CheckerWorks());
}

namespace {

// True while the thread Tid of this process sleeps in a futex wait (a lock it waits for).
bool WaitsForALock(pid_t Tid) {
  std::ifstream In("/proc/self/task/" + std::to_string(Tid) + "/syscall");
  long Number = -1;
  return static_cast<bool>(In >> Number) && Number == SYS_futex;
}

}  // namespace

// A stop asked while a job waits for the checker (another job has it) is that job's: it ends without a result as
// soon as it gets the checker, instead of taking the stop back as one asked before it and checking the whole page.
TEST_F(EngineChecker, AStopAskedWhileAJobWaitsForTheCheckerEndsThatJob) {
  const std::string Pipe = (Folder / "holding.html").string();
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  const std::string Small = (Folder / "waiting.html").string();
  {
    std::ofstream Out(Small, std::ios::binary);
    Out << "<html><head><title>t</title></head><body>\n<p>\tcaf\xC3\xA9 \xE2\x86\x92 eine Zeile</p>\n</body></html>\n";
  }
  const TApi& E = Api();
  const auto FileJob = [&](const std::string& Name) {
    const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
    E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
    E.ZUBSetInteger(Job, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE);
    E.ZUBSetString(Job, ZUB_JOB_NAME, Name.c_str());
    E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1);
    return Job;
  };
  const ZUBInt Holding = FileJob(Pipe);
  const ZUBInt Waiting = FileJob(Small);
  ASSERT_GE(Holding, 0);
  ASSERT_GE(Waiting, 0);
  ZUBInt HoldingResult = 0;
  std::thread First([&] { HoldingResult = E.ZUBRunJob(0, Config, Holding, 0); });
  // The first job has the checker once it reads its file (the pipe opens for writing only then).
  const int Fd = OpenPipeForWriting(Pipe);
  ASSERT_GE(Fd, 0);
  const auto Write = [Fd](std::size_t Bytes) { return WriteMarkupLines(Fd, Bytes); };
  EXPECT_TRUE(Write(256u << 10));  // more than the pipe holds: the first job is in its reading
  // The second job is asked for and waits for the checker.
  std::atomic<pid_t> SecondTid{0};
  ZUBInt WaitingResult = 0;
  std::thread Second([&] {
    SecondTid = static_cast<pid_t>(::syscall(SYS_gettid));
    WaitingResult = E.ZUBRunJob(0, Config, Waiting, 0);
  });
  while (SecondTid == 0 || !WaitsForALock(SecondTid)) {
    std::this_thread::yield();
  }
  // Stop: the first job leaves its reading; the second gets the checker and ends there too.
  E.ZUBSetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_STOP_JOB, 1);
  const auto OldPipeSignal = ::signal(SIGPIPE, SIG_IGN);
  (void)Write(128u << 10);
  ::close(Fd);
  (void)::signal(SIGPIPE, OldPipeSignal);
  First.join();
  Second.join();
  E.ZUBSetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_STOP_JOB, 0);
  EXPECT_EQ(HoldingResult, -1);
  EXPECT_EQ(WaitingResult, -1) << "the stop asked while the job waited for the checker was taken back";
  E.ZUBFreeHandle(Holding, 0);
  E.ZUBFreeHandle(Waiting, 0);
  EXPECT_TRUE(CheckerWorks());
}
