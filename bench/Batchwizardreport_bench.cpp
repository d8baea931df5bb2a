// The report step of a batch page of about 500,000 findings: how long the step takes (findings read from the engine,
// the table's rows made and spooled) and the longest time the window waits between two turns of its messages
// meanwhile. Validation excluded.
#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchreports.h"
#include "batchwizard/Batchwizardhost.h"
#include "core/Batchwizclass.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"
#include "support/BatchWizardBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

namespace {

// Writes one large page, validates it with the clock paused and then times how its findings are
// turned into message tables. A job and a target are put together by hand, the engine's result
// handle is stored in the target, and the tables' Write is given both before Finish closes the
// step. Meanwhile the host notes the gaps between calls of ProcessMessages, and the step's length
// and its longest gap end up in the counters.
struct Setting : BenchSupport::TBatchSetting {
  Setting() : TBatchSetting("batchreport") {}
};

Setting& Env() {
  static Setting S;
  return S;
}

// A host that times the turns of the window's messages.
class TurnHost : public BenchSupport::QuietHost {
public:
  using Clock = std::chrono::steady_clock;
  Clock::time_point Last = Clock::now();
  double LongestMs = 0;
  int Turns = 0;
  // The gap is taken before the messages run, so time spent in them counts towards the next gap:
  // calls at 0, 5 and 30 ms leave 25 in LongestMs.
  void ProcessMessages() override {
    const Clock::time_point Now = Clock::now();
    LongestMs = std::max(LongestMs, std::chrono::duration<double, std::milli>(Now - Last).count());
    Last = Now;
    ++Turns;
    BatchWizardHost::ProcessMessages();
  }
};

void BM_ReportStepOf500000Findings(benchmark::State& State) {
  const std::string Page = Env().Dir + "/many.html";
  {
    std::ofstream F(Page, std::ios::binary);
    F << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>t</title></head><body><p>\n";
    // Two findings a line, from the missing alternative text and the foo attribute, make 250,000 x
    // 2 = 500,000.
    for (int I = 0; I < 250000; ++I) {
      F << "\t<img src=\"i.png\" foo=\"bar\">caf\xc3\xa9\n";
    }
    F << "</p></body></html>\n";
  }
  const int Config = Env().Root->volatileState->configHandle;
  double Step = 0;
  double Longest = 0;
  std::int64_t Messages = 0;
  for (auto _ : State) {
    State.PauseTiming();
    TurnHost Host;
    BatchWizardJobClass Job(&Host);
    Job.toolNumber = TOOL_VALIDATE;
    Job.optionFlags = Env().Root->batchWizard->optionFlags;
    Job.optionFlags.set(BWF::MultiPageReport, false);
    auto* T = new batchwiztargetclass;
    T->targetText.assign(Page.c_str());
    T->setBit(TARGET_FILE | TARGET_PROCESSED, true);
    (void)Job.temporaryTargets.addPointer(T);  // one target in an empty list
    T->jobHandle = ZUBCalls.ZUBGetNewHandle(ZUB_KIND_JOB);
    ZUBCalls.ZUBSetInteger(T->jobHandle, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
    ZUBCalls.ZUBSetInteger(T->jobHandle, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE);
    ZUBCalls.ZUBSetString(T->jobHandle, ZUB_JOB_NAME, Page.c_str());
    ZUBCalls.ZUBSetFlag(T->jobHandle, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1);
    T->resultHandle = ZUBCalls.ZUBRunJob(0, Config, T->jobHandle, 0);
    Messages = ZUBCalls.ZUBGetIntegerEZ(T->resultHandle, ZUB_RESULT_MESSAGES);
    State.ResumeTiming();
    const TurnHost::Clock::time_point Start = TurnHost::Clock::now();
    // Drops the time since the host was made, which the validation has filled.
    Host.Last = Start;
    {
      TMessageTables Tables;
      benchmark::DoNotOptimize(Tables.Write(T, &Job));
      Tables.Finish(&Job);
    }
    // Taken after the block, so destroying the tables counts in the step; destroying the job does
    // not.
    const TurnHost::Clock::time_point End = TurnHost::Clock::now();
    Step = std::chrono::duration<double, std::milli>(End - Start).count();
    // No turn follows the last one, so the wait up to the end is added here; with no turn at all
    // this is the whole step.
    Longest = std::max(Host.LongestMs, std::chrono::duration<double, std::milli>(End - Host.Last).count());
  }
  State.counters["messages"] = static_cast<double>(Messages);
  State.counters["step_ms"] = Step;
  State.counters["longest_wait_ms"] = Longest;
}
BENCHMARK(BM_ReportStepOf500000Findings)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
