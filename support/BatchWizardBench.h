// What the batch wizard's benchmarks start from: a host that swallows the log and the report, and a private folder
// with the root object, the built-in document types, the engine bound and batch settings for a quiet run.
#pragma once

#include "batchwizard/Batchwizardhost.h"
#include "core/Batchwizclass.h"
#include "core/Parserclass.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"
#include "core/Volatileclass.h"

#include "platform/win/DialogService.h"

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace BenchSupport {

// A batch host that writes no log line and opens no report.
class QuietHost : public BatchWizardHost {
public:
  void WriteLogLine(int, const char*, bool) override {}
  void ShowReportFile(const char*) override {}
};

// A private folder under /tmp (temp/ for the run's files, report/ for its report) used as the process's registry
// and temporary folder; every question gets its default answer at once; the root object with the built-in document
// types (all a run needs) and the engine bound (a missing engine shows as failed jobs); batch settings that open no
// report, keep the targets and allow 5000 of them. Everything goes at its end, the target list included.
struct TBatchSetting {
  std::string Dir;
  std::unique_ptr<prgclass> Root;
  TScriptedDialogs Boxes;

  explicit TBatchSetting(const std::string& Name) {
    std::string Template = "/tmp/zubq-" + Name + "-bench-XXXXXX";
    Dir = mkdtemp(Template.data()) != nullptr ? Template : "/tmp/zubq-" + Name + "-bench";
    setenv("ZUBQ_REGISTRY_DIR", (Dir + "/registry").c_str(), 1);
    setenv("ZUBQ_TEMP", (Dir + "/temp").c_str(), 1);
    std::filesystem::create_directories(Dir + "/temp");
    std::filesystem::create_directories(Dir + "/report");
    (void)SetDialogService(&Boxes);
    Root = std::make_unique<prgclass>();
    (void)InitParsers(Root->volatileState->documentTypes);
    (void)Root->volatileState->LoadValidatorLibrary(0, 0);
    batchwizclass& S = *Root->batchWizard;
    S.workingDirectory.assign((Dir + "/temp").c_str());
    S.reportFileName.assign((Dir + "/report/batchreport.html").c_str());
    S.optionFlags.set(BWF::OpenReport, false);
    S.optionFlags.set(BWF::UnsetCleanTargets, false);
    S.targetListLimit = 5000;
  }
  ~TBatchSetting() {
    delete Root->volatileState->batchTargets;
    Root->volatileState->batchTargets = nullptr;
    Root.reset();
    (void)SetDialogService(nullptr);
    std::error_code Ignored;
    std::filesystem::remove_all(Dir, Ignored);
  }
  TBatchSetting(const TBatchSetting&) = delete;
  TBatchSetting& operator=(const TBatchSetting&) = delete;
};

// The heap as the program sets it at its start (app/main.cpp): a run's report rows of up to a few megabytes are kept
// in the heap and reused, not each mapped and unmapped.
inline void UseProgramHeap() {
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

// A processed file target of Page, its markup job run by the engine under Config, as a run leaves it for its
// message table; added to Targets, which owns it.
inline batchwiztargetclass* CheckedFileTarget(PointerArrayManager& Targets, const std::string& Page, int Config) {
  auto* T = new batchwiztargetclass;
  T->targetText.assign(Page.c_str());
  T->setBit(TARGET_FILE | TARGET_PROCESSED, true);
  (void)Targets.addPointer(T);  // the list's own target: never refused
  T->jobHandle = ZUBCalls.ZUBGetNewHandle(ZUB_KIND_JOB);
  ZUBCalls.ZUBSetInteger(T->jobHandle, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
  ZUBCalls.ZUBSetInteger(T->jobHandle, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE);
  ZUBCalls.ZUBSetString(T->jobHandle, ZUB_JOB_NAME, Page.c_str());
  ZUBCalls.ZUBSetFlag(T->jobHandle, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1);
  T->resultHandle = ZUBCalls.ZUBRunJob(0, Config, T->jobHandle, 0);
  return T;
}

}  // namespace BenchSupport
