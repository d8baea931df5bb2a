// BatchWizardHost: what a batch run asks of the window that runs it (the batch wizard window, or a console host
// in tests): the log, the progress bar, the status texts, message pumping, the owner window and the list dialogs.
#pragma once

#include "core/Strstore.h"

#include "platform/win/RunStack.h"
#include "platform/win/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

class BatchWizardJobClass;
class PointerArrayManager;
class TObject;
struct TMessage;

// Flags of BatchWizardHost::AddLogLine.
inline constexpr int LOG_ERROR = 0x2;  // the line gets the error line style
inline constexpr int LOG_ABORT = 0x4;  // writes the abort line (level 1, error) instead of the text
// A further result of ProcessTargets (beside PROCESSTARGETS_*): a list run found no target to process, so that
// nothing was checked (its report says so).
inline constexpr int PROCESSTARGETS_NOTHING = 2;
// Log levels: 1 always shown, 2 and 3 only with the verbose option.
inline constexpr int LOG_L1 = 1;
inline constexpr int LOG_L2 = 2;
inline constexpr int LOG_L3 = 3;
inline constexpr const char ABORT_LINE[] = "*** Processing aborted due to user request. ***";

// Bits of the abort word.
inline constexpr int ABORT_REQUESTED = 0x1;
// Bits of BatchWizardJobClass::runState.
inline constexpr int RUNSTATE_FINAL_LINK_CHECK = 0x1;

// Modes of SetProgress and SetProgressWithCounts.
inline constexpr int PROGRESS_ZERO = 0x1;
inline constexpr int PROGRESS_ADD = 0x2;
inline constexpr int PROGRESS_SET = 0x4;
inline constexpr int PROGRESS_FULL = 0x8;
inline constexpr int PROGRESS_NO_CAPTION = 0x10;
inline constexpr int PROGRESS_COUNTS = 0x20;

// Flags of ShowListStatus.
inline constexpr int STATUS_COUNT = 0x1;
inline constexpr int STATUS_PROCESSING = 0x2;
inline constexpr int STATUS_COMPLETE = 0x4;
inline constexpr int STATUS_SAVED = 0x8;
inline constexpr int STATUS_ABORTING = 0x10;

// Flags of SyncListOptions.
inline constexpr int SYNC_EMPTY = 0x1;
inline constexpr int SYNC_FROM_FIELDS = 0x2;

// An open or save dialog request for target lists.
struct TargetListDialogRequest {
  StrStore defaultExt;
  StrStore filter;
  int filterIndex = 1;
  StrStore title;
  StrStore fileName;    // in: the name shown; out: the name chosen
  StrStore initialDir;  // empty: none
};

// The window side of a batch run. It holds the running bit, the abort word and the running job; the log rules
// and Stop are written here, everything the window shows goes through the virtual calls. The window (or the test
// host) lives longer than any run it starts.
class BatchWizardHost {
public:
  BatchWizardHost() = default;
  virtual ~BatchWizardHost();
  BatchWizardHost(const BatchWizardHost&) = delete;
  BatchWizardHost& operator=(const BatchWizardHost&) = delete;

  int running = 0;    // 1 while a run is active
  int abortWord = 0;  // see ABORT_*
  bool abortLogged = false;  // the current run wrote its abort line
  // True while a page's job or a report step of the run is out beside the windows (Stop then ends its engine job).
  bool workBeside = false;
  // The program is to end once the run has stopped (its close or end of session came during the run, or the user's
  // close while a box of the run's was up).
  bool endProgramAfterRun = false;
  // The run's own boxes are up: its notices and its report's opener, shown once it has ended. They are the run's,
  // not the program's: a close of the program asked meanwhile comes back once they are answered, a batch run handed
  // over waits for them, and other handed-over commands (a file to open) are taken while they are up.
  int runBoxes = 0;
  bool RunBoxUp() const { return runBoxes > 0; }
  BatchWizardJobClass* runningJob = nullptr;

  // Writes the line when its level shows (level 1 always, others with the verbose option); LOG_ERROR styles it,
  // LOG_ABORT writes the abort line instead, once a run. Messages are pumped after every call, shown or not.
  void AddLogLine(int Level, const char* Text, int Flags);
  void AddLogLine(int Level, const StrStore& Text, int Flags) { AddLogLine(Level, Text.text, Flags); }
  // Asks the running job to stop: sets the abort bit, shows the aborting status and, during the final link check,
  // asks the engine to stop checking.
  void Stop();
  // Runs one batch job (Batchjob.cpp): 0 done, -1 documents flag without a list, -2 out of memory, -3 running.
  // With a window (OwnerWindow), the run goes on a stack of its own that gives the thread back where the run would
  // pump, and is resumed from whatever loop the thread runs then: a modal box opened meanwhile does not hold it.
  // The call returns once the run has ended (and any loop opened above it meanwhile has returned).
  [[nodiscard]] int ProcessTargets(TObject* Sender, PointerArrayManager* Documents, int Flags);
  // On the run's own stack, outside any window procedure and engine loop: gives the thread back until the time has
  // passed (or WakeRun, or a spurious resume: the caller looks again) and returns true. Otherwise false, and the
  // caller pumps or waits as it would. A quit request is left to the loop below (a box's, or the run's own, which
  // stops the run).
  bool PauseRun(int Milliseconds);
  // Resumes a run that gave the thread back as soon as the thread's loop turns (a download ended); safe from any
  // thread.
  void WakeRun();
  // Pumps, then waits up to the time for the next message (a finished download is seen at once).
  virtual void WaitForMessage(int Milliseconds);
  // A message box owned by the window, in the foreground. A notice (OK alone) asked during a run is shown once the
  // run has ended (unless the program is to end), and answered IDOK now.
  int ShowMessage(const char* Text, const char* Caption, UINT Type);

  // ---- What the window shows and does ----
  virtual void ClearLog() {}
  // Appends a shown line (of the level) to the log; Error gives it the error line style.
  virtual void WriteLogLine(int Level, const char* Text, bool Error) = 0;
  virtual void SetProgress(int Value, int Mode);
  virtual void SetProgressWithCounts(int Value, int Done, int Mode, int Total);
  virtual int GetProgress() { return progress; }
  virtual void ShowListStatus(int Flags) { (void)Flags; }
  // Takes the window's report fields into the current list options (see SYNC_*). Without fields: SYNC_EMPTY makes
  // an empty record current, SYNC_FROM_FIELDS makes sure a record is current.
  virtual void SyncListOptions(int Flags);
  // Switches the window's commands and pages between running and idle.
  virtual void UpdateRunningState(bool Running) { (void)Running; }
  virtual void SetBusyCursor(bool Busy) { (void)Busy; }
  // Handles pending messages (the class library's ProcessMessages), for at most PumpSliceMs when they keep coming
  // (a download that streams without pause), so that the run goes on to check its time-outs and Stop.
  virtual void ProcessMessages();
  // During a run and while its boxes are up: runs the commands handed over meanwhile (a file opened by a second
  // start), at every pump of the run's and every turn of a box's loop.
  void TakeHandedOverCommands();
  static constexpr int PumpSliceMs = 100;
  // On the run's own stack the thread's queue is looked at (the toolkit's events taken in first: a turn of its loop
  // and a poll of its descriptors) at most this often; commands handed over are looked for at every pump.
  static constexpr unsigned long long QueueLookGapNs = 4ull * 1000ull * 1000ull;
  // Asks the program to end again, as its close did (the run that put the close off has ended).
  virtual void EndProgram() {}
  // The window that owns message boxes and engine jobs; 0 for none.
  virtual HWND OwnerWindow() { return 0; }
  // Shows a report file (the engine's help display of the file). Asked during a run, the report is shown once the
  // run has ended (unless the program is to end): what the opening brings up is no box of the run's.
  virtual void ShowReportFile(const char* FileName);
  // The open and save dialogs of target lists: true when the user chose a name (in Request.fileName).
  virtual bool ExecuteOpenDialog(TargetListDialogRequest& Request) {
    (void)Request;
    return false;
  }
  virtual bool ExecuteSaveDialog(TargetListDialogRequest& Request) {
    (void)Request;
    return false;
  }

protected:
  int progress = 0;
  // Reads and handles one message, as the thread's loop would; false when none was queued. A quit request is left
  // queued.
  virtual bool HandleOneMessage();
  // True once the program's loop has been told to end (its quit request taken by a pump of the run's own).
  virtual bool ProgramEnding() { return false; }
  // True when the run is on its own stack now and a message waits to be handled: the run gives the thread back.
  bool RunGivesWay();

private:
  int RunTargets(TObject* Sender, PointerArrayManager* Documents, int Flags);
  // True once the program is to end: asked during the run, its loop told to end, or a quit request queued.
  bool EndingAfterRun();
  // Drives the run on its own stack from the thread's own loop until it ends.
  int RunBesideOtherLoops(TObject* Sender, PointerArrayManager* Documents, int Flags);
  void ResumerMessage(TMessage& Message);
  // Around the run's own boxes (see runBoxes): the commands handed over meanwhile are looked for while they are up.
  void BeginRunBoxes();
  void EndRunBoxes();
  void ArmResume(int Milliseconds);
  // Resumes the run unless it cannot go on now (the thread is on it, it ended, the engine is in a loop of its own
  // or a job of the window's is out: then it is tried again shortly).
  void ResumeRun();
  TRunStack* runStack = nullptr;  // the running run's, while it runs
  // The stack the runs use, kept from the first run on: its addresses are never handed to anything else.
  std::unique_ptr<TRunStack> runStackMemory;
  HWND resumer = 0;  // the hidden window whose timer and messages resume the run
  std::string reportAfterRun;  // the report the running run asked to show
  struct TNotice {
    std::string Text;
    std::string Caption;
    UINT Type = 0;
  };
  std::vector<TNotice> noticesAfterRun;  // the running run's notices
  bool resumeArmed = false;
  unsigned long long resumeAt = 0;
  // When the run last looked at the queue from its own stack (RunGivesWay); 0 before its first look.
  unsigned long long queueLookedAt = 0;
};
