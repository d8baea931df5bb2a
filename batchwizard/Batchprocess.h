// The inner loop of a batch run: one engine job per target, further passes over followed links, and the final
// link check.
#pragma once

#include <functional>

class BatchWizardJobClass;
class batchwiztargetclass;
class LinkEntry;
class PointerArrayManager;

// Results of ProcessArray, RunEngineJobOnTarget, RunToolOnTarget, AddFollowedLinks and CheckAllLinks.
inline constexpr int TARGETRUN_DONE = 0;
inline constexpr int TARGETRUN_LIMIT_REACHED = 1;  // AddFollowedLinks: no more targets may be added
inline constexpr int TARGETRUN_NO_JOB = -1;        // no job (or list, link list or job handle) to work with
inline constexpr int TARGETRUN_KIND_NOT_SET = -2;
inline constexpr int TARGETRUN_NOT_RUN = -3;  // the job could not run, or a followed link could not be made
inline constexpr int TARGETRUN_SETTING_FAILED = -6;
inline constexpr int TARGETRUN_TOOL_FAILED = -7;
inline constexpr int TARGETRUN_NO_FILE_NAME = -8;
inline constexpr int TARGETRUN_NO_WEB_ORIGIN = -9;

// Runs the run's tool over the temporary list, pass after pass. 0; -1 without a job.
int ProcessArray(int* AbortWord, BatchWizardJobClass* Job);
// The document job of the validate, link-check and spell-check tools: 0 done; -1 no job handle; -2 a kind,
// configuration or flag setting failed; -3 the job could not run; -6 another setting failed; -8 no file name;
// -9 a web target without web origin.
[[nodiscard]] int RunEngineJobOnTarget(batchwiztargetclass* Target, BatchWizardJobClass* Job);
// The tool job of the text tools: 0 done; -1 no job handle; -2 the mode could not be set; -6 another setting
// failed; -3 the job could not run; -7 the tool reported a failure.
[[nodiscard]] int RunToolOnTarget(batchwiztargetclass* Target, int Mode, BatchWizardJobClass* Job);
// Adds the target's links that are to be followed to the job's followed links. 0; -1 no link list; 1 the limit
// was reached already; -3 a link target could not be made.
int AddFollowedLinks(batchwiztargetclass* Target, BatchWizardJobClass* Job);
bool IsLinkToFollow(batchwiztargetclass* Target, BatchWizardJobClass* Job, LinkEntry* Link);
// The final link check over every temporary target's links. 0; -1 without list or job.
int CheckAllLinks(PointerArrayManager* Temporary, BatchWizardJobClass* Job);
// Runs Work on a thread of its own while the window's thread goes on answering its messages, and returns once
// Work is done (an exception of Work comes back here). Without the job's host it runs here. Work touches no window
// and nothing the messages handled meanwhile may change. EngineJob: Work runs the page's engine job.
void RunBesideTheWindows(BatchWizardJobClass* Job, const std::function<void()>& Work, bool EngineJob = false);
