// The checker's worker is started ahead of need once the program says it is idle: the first validation is served
// by that worker, and a worker that cannot be started is reported by the first validation that needs it.
#include "EngineTestUtil.h"

#include "engine/CheckerProtocol.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

using namespace EngineTest;

namespace {

// The engine loaded for one test and unloaded after it, so that each test sees the engine's start.
class EngineEarlyWorker : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = std::filesystem::temp_directory_path() / ("zubengine-early-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
    setenv("ZUBQ_REGISTRY_DIR", Folder.c_str(), 1);
    RegistryResetForTests();
  }
  void TearDown() override {
    if (E.Module) {
      FreeLibrary(E.Module);
    }
    unsetenv("ZUBQ_ENGINE_WORKER");
    std::error_code Ec;
    std::filesystem::remove_all(Folder, Ec);
  }
  void Load() {
    E = LoadApi();
    ASSERT_NE(E.Module, nullptr) << "the engine library did not load";
    Config = E.ZUBGetNewHandle(ZUB_KIND_CONFIGURATION);
    ASSERT_EQ(E.ZUBHTMLConfiguration(0, Config, 1), 0);
  }
  void SayIdle() { ASSERT_EQ(E.ZUBSetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_START_CHECKER, 1), 0); }
  // A markup validation of Text: its findings, each as "type line:column id text", then its structure's lines, each
  // as "line:column text".
  std::vector<std::string> Validate(const std::string& Text) {
    const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
    E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
    E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION, 1);
    E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION2, 1);
    E.ZUBSetInteger(Job, ZUB_JOB_TEXT_START, 0);
    for (const std::string& L : Lines(Text)) {
      E.ZUBSetString(Job, ZUB_JOB_LINE, L.c_str());
    }
    E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_TEXT_HANDED_OVER, 1);
    const ZUBInt Result = E.ZUBRunJob(0, Config, Job, 0);
    std::vector<std::string> Texts;
    const int N = E.ZUBGetIntegerEZ(Result, ZUB_RESULT_MESSAGES);
    for (int I = 1; I <= N; ++I) {
      const char* T = E.ZUBGetString2(Result, 12001, I);
      Texts.push_back(std::to_string(E.ZUBGetInteger2EZ(Result, 15000, I)) + " " +
                      std::to_string(E.ZUBGetInteger2EZ(Result, 15001, I)) + ":" +
                      std::to_string(E.ZUBGetInteger2EZ(Result, 15002, I)) + " " +
                      std::to_string(E.ZUBGetInteger2EZ(Result, 15015, I)) + " " + (T ? T : ""));
    }
    const ZUBInt Structure = E.ZUBGetIntegerEZ(Result, ZUB_RESULT_STRUCTURE_LINES);
    for (ZUBInt I = 0; I < Structure; ++I) {
      const char* T = E.ZUBGetString2(Result, ZUB_RESULT_STRUCTURE_LINE, I);
      Texts.push_back(std::to_string(E.ZUBGetInteger2EZ(Result, ZUB_STRUCTURE_LINE, I)) + ":" +
                      std::to_string(E.ZUBGetInteger2EZ(Result, ZUB_STRUCTURE_CHAR, I)) + " " + (T ? T : ""));
    }
    E.ZUBFreeHandle(Result, 0);
    E.ZUBFreeHandle(Job, 0);
    return Texts;
  }
  static bool Holds(const std::vector<std::string>& Texts, const std::string& Part) {
    for (const std::string& T : Texts) {
      if (T.find(Part) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  std::filesystem::path Folder;
  TApi E;
  ZUBInt Config = -1;
  const std::string Page = "<html><head><title>t</title></head><body><p>x</b></p></body></html>\n";
};

TEST_F(EngineEarlyWorker, TheWorkerStartedAtIdleServesTheFirstValidation) {
  ASSERT_TRUE(WorkerPids().empty());
  Load();
  EXPECT_TRUE(WorkerPids().empty());  // not while the program starts
  SayIdle();
  SayIdle();  // once is enough
  // There before any document was handed over.
  const std::vector<pid_t> Started = WorkerPids();
  ASSERT_EQ(Started.size(), 1u);
  const std::vector<std::string> Found = Validate(Page);
  EXPECT_TRUE(Holds(Found, "</b>"));
  EXPECT_FALSE(Holds(Found, "The HTML checker could not check"));
  EXPECT_EQ(WorkerPids(), Started);
  // The worker ends with the engine.
  FreeLibrary(E.Module);
  E.Module = nullptr;
  EXPECT_TRUE(WorkerPids().empty());
}

// The worker readies itself with pages of its own before its first request (checked into the reply its documents
// then reuse): a validation handed over while it is still starting or warming up, and one handed over once it is
// ready, get the findings and structure of every later one, in the same order and at the same places, and nothing
// of the warm-up's pages.
TEST_F(EngineEarlyWorker, TheWarmUpLeavesNothingInTheFirstValidations) {
  const std::string Faulty =
      "<!DOCTYPE html>\n<html><head><title>t</title></head>\n<body>\n<p>one <b>two</p>\n<zork>x</zork> &nope;\n"
      "<img src=\"a.png\">\n<table><tr><td>c</table>\n</body></html>\n";
  Load();
  SayIdle();
  const std::vector<std::string> AtOnce = Validate(Faulty);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::vector<std::string> Soon = Validate(Faulty);
  const std::vector<std::string> Later = Validate(Faulty);
  EXPECT_GT(Later.size(), 4u);
  EXPECT_TRUE(Holds(Later, "zork"));
  EXPECT_FALSE(Holds(Later, "The HTML checker could not check"));
  EXPECT_EQ(AtOnce, Later);
  EXPECT_EQ(Soon, Later);
  EXPECT_TRUE(Holds(Later, "<zork>"));  // a structure line
  // The warm-up's own page has a <center>, a <foo> and headings: none shows.
  EXPECT_FALSE(Holds(AtOnce, "center"));
  EXPECT_FALSE(Holds(AtOnce, "foo"));
  EXPECT_FALSE(Holds(AtOnce, "<h2"));

  // A worker left to finish its warm-up serves the same findings, and so does a worker started by the first
  // validation itself (no idle notice).
  FreeLibrary(E.Module);
  E.Module = nullptr;
  Load();
  SayIdle();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(Validate(Faulty), Later);
  FreeLibrary(E.Module);
  E.Module = nullptr;
  Load();
  EXPECT_EQ(Validate(Faulty), Later);
  EXPECT_EQ(Validate(Faulty), Later);
}

// A program started with a lower priority starts its worker with it, and the worker keeps it (and its kind of
// scheduling) through its warm-up, its waits for documents and their checking: how soon it runs once a document
// comes is its own business, never a priority above the program's. The program's thread that waited for the
// replies is as it was, its slice too.
TEST_F(EngineEarlyWorker, TheWorkerKeepsThePriorityOfTheProgramThatStartedIt) {
  ASSERT_EQ(::setpriority(PRIO_PROCESS, 0, 7), 0);  // this thread, the one the engine is loaded and used from
  zubengine::TQuickWake::TAttributes Before;
  const bool Known = ::syscall(SYS_sched_getattr, 0, &Before, sizeof Before, 0) == 0;
  Load();
  SayIdle();
  const std::vector<pid_t> Started = WorkerPids();
  ASSERT_EQ(Started.size(), 1u);
  const auto Priority = [&] {
    errno = 0;
    const int Nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(Started[0]));
    return errno == 0 ? Nice : -100;
  };
  EXPECT_EQ(Priority(), 7);
  EXPECT_TRUE(Holds(Validate(Page), "</b>"));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // waiting for the next document
  EXPECT_EQ(Priority(), 7);
  EXPECT_EQ(::sched_getscheduler(Started[0]), SCHED_OTHER);
  EXPECT_TRUE(Holds(Validate(Page), "</b>"));
  EXPECT_EQ(Priority(), 7);
  EXPECT_EQ(WorkerPids(), Started);
  zubengine::TQuickWake::TAttributes After;
  if (Known && ::syscall(SYS_sched_getattr, 0, &After, sizeof After, 0) == 0) {
    EXPECT_EQ(After.Policy, Before.Policy);
    EXPECT_EQ(After.Nice, 7);
    EXPECT_EQ(After.Runtime, Before.Runtime);
  }
}

TEST_F(EngineEarlyWorker, AWorkerThatCannotBeStartedIsReportedByTheFirstValidation) {
  setenv("ZUBQ_ENGINE_WORKER", "/nonexistent/zubvalidator-worker", 1);
  Load();
  SayIdle();
  EXPECT_TRUE(WorkerPids().empty());
  const std::vector<std::string> Found = Validate(Page);
  EXPECT_TRUE(Holds(Found, "The HTML checker could not check this document"));
  EXPECT_TRUE(Holds(Found, "could not be started"));
  // Found again where it is named, the next validation starts it.
  unsetenv("ZUBQ_ENGINE_WORKER");
  const std::vector<std::string> Again = Validate(Page);
  EXPECT_TRUE(Holds(Again, "</b>"));
  EXPECT_EQ(WorkerPids().size(), 1u);
}

}  // namespace
