// The window side of a batch run: the log rules, Stop, the progress value, pumping and the message boxes.
#include "batchwizard/Batchwizardhost.h"

#include "batchwizard/Batchjob.h"
#include "core/Batchwizclass.h"
#include "core/Commandqueue.h"
#include "core/Enginejobs.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"
#include "core/Volatileclass.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Clock.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/RunStack.h"
#include "platform/win/Sync.h"
#include "platform/win/UtilWindow.h"
#include "platform/win/WinUser.h"

#include <exception>
#include <memory>
#include <new>

namespace {

// The resumer window's timer, and the message that resumes the run at the next turn of the loop.
constexpr UINT_PTR RESUME_TIMER = 1;
constexpr UINT WM_RESUME_RUN = WM_USER + 1;
// While the run's own boxes are up, the commands handed over meanwhile are looked for this often.
constexpr UINT_PTR COMMANDS_TIMER = 2;
constexpr UINT CommandsTimerMs = 50;
// While the engine is in a loop of its own, or a job of the window's is out, the run waits and is tried again.
constexpr int HeldResumeMs = 50;

}  // namespace

BatchWizardHost::~BatchWizardHost() {
  if (resumer != 0) {
    DeallocateHWnd(resumer);
  }
}

void BatchWizardHost::AddLogLine(int Level, const char* Text, int Flags) {
  if ((Flags & LOG_ABORT) != 0) {
    // The step that notices a stop says so; a later step that sees it again says nothing more.
    if (abortLogged) {
      ProcessMessages();
      return;
    }
    abortLogged = true;
    Level = LOG_L1;
    Text = ABORT_LINE;
    Flags |= LOG_ERROR;
  }
  const batchwizclass* Settings = BatchSettings();
  const bool Verbose = Settings != nullptr && Settings->optionFlags.has(BWF::VerboseLog);
  if (Level == LOG_L1 || Verbose) {
    WriteLogLine(Level, Text != nullptr ? Text : "", (Flags & LOG_ERROR) != 0);
  }
  ProcessMessages();
}

void BatchWizardHost::Stop() {
  abortWord |= ABORT_REQUESTED;
  ShowListStatus(STATUS_ABORTING);
  if (workBeside) {
    // At once, also when a validation of the window's own waits for the run's job meanwhile.
    StopEngineJob(true);
  }
  if (runningJob != nullptr && (runningJob->runState & RUNSTATE_FINAL_LINK_CHECK) != 0 &&
      ZUBCalls.ZUBSetFlag2 != nullptr) {
    (void)ZUBCalls.ZUBSetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_STOP_LINK_CHECK, 1);  // a refusal leaves the check run
  }
}

int BatchWizardHost::RunBesideOtherLoops(TObject* Sender, PointerArrayManager* Documents, int Flags) {
  if (resumer == 0) {
    resumer = AllocateHWnd([this](TMessage& Message) { ResumerMessage(Message); });
  }
  int Result = PROCESSTARGETS_NO_MEMORY;
  const auto Body = [&] { Result = RunTargets(Sender, Documents, Flags); };
  try {
    if (runStackMemory == nullptr) {
      runStackMemory = std::make_unique<TRunStack>(Body);
    } else {
      runStackMemory->Reset(Body);
    }
  } catch (const std::exception&) {
    return RunTargets(Sender, Documents, Flags);  // no stack to be had: the run holds the thread as a whole
  }
  TRunStack* const Run = runStackMemory.get();
  runStack = Run;
  resumeArmed = false;
  queueLookedAt = 0;
  const TScopeGuard Gone([this] {
    runStack = nullptr;
    resumeArmed = false;
    (void)KillTimer(resumer, RESUME_TIMER);
  });
  (void)Run->Resume();
  // A quit request is taken out while the run goes on, and posted again once it has ended.
  bool Quitting = false;
  int QuitCode = 0;
  // A failure of this loop's own handling (a command handed over, a message handled here) stops the run and is
  // thrown once it has ended: leaving now would leave the run's frames on its stack and the window running for good.
  std::exception_ptr LoopFailure;
  while (!Run->Ended()) {
    try {
      MSG Quit;
      const bool QuitTaken = PeekMessage(&Quit, 0, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
      if (QuitTaken) {
        QuitCode = static_cast<int>(Quit.wParam);
      }
      if (!Quitting && (QuitTaken || ProgramEnding())) {
        // The program ends: the run stops, and ends as it ends at Stop.
        Quitting = true;
        Stop();
      }
      // Messages that keep coming (a download streaming) hold the run no longer than a pump's slice would.
      const unsigned long long Now = Clock().MonotonicNs();
      if (!resumeArmed || Now >= resumeAt + PumpSliceMs * 1000000ull) {
        ResumeRun();
        continue;
      }
      if (HandleOneMessage()) {
        continue;
      }
      if (Clock().MonotonicNs() >= resumeAt) {
        ResumeRun();
        continue;
      }
      (void)WaitMessage();  // the resume timer, or WakeRun's message, ends it at the latest
    } catch (...) {
      if (!LoopFailure) {
        LoopFailure = std::current_exception();
      }
      Stop();
      resumeArmed = false;  // the run is resumed at the next turn, and goes on to its end
    }
  }
  if (Quitting) {
    PostQuitMessage(QuitCode);
  }
  Run->RethrowFailure();
  if (LoopFailure) {
    std::rethrow_exception(LoopFailure);
  }
  return Result;
}

void BatchWizardHost::ResumerMessage(TMessage& Message) {
  if (Message.Msg == WM_TIMER && Message.WParam == RESUME_TIMER) {
    (void)KillTimer(resumer, RESUME_TIMER);
    ResumeRun();
  } else if (Message.Msg == WM_RESUME_RUN) {
    ResumeRun();
  } else if (Message.Msg == WM_TIMER && Message.WParam == COMMANDS_TIMER) {
    TakeHandedOverCommands();
  } else {
    Message.Result = DefWindowProc(resumer, Message.Msg, Message.WParam, Message.LParam);
  }
}

void BatchWizardHost::BeginRunBoxes() {
  if (runBoxes++ > 0 || OwnerWindow() == 0) {
    return;  // without a window no box waits for the user
  }
  if (resumer == 0) {
    resumer = AllocateHWnd([this](TMessage& Message) { ResumerMessage(Message); });
  }
  (void)SetTimer(resumer, COMMANDS_TIMER, CommandsTimerMs, nullptr);  // 0: handed-over commands wait for the boxes
}

void BatchWizardHost::EndRunBoxes() {
  if (--runBoxes == 0 && resumer != 0) {
    (void)KillTimer(resumer, COMMANDS_TIMER);
  }
}

void BatchWizardHost::ArmResume(int Milliseconds) {
  resumeArmed = true;
  resumeAt = Clock().MonotonicNs() + static_cast<unsigned long long>(Milliseconds) * 1000000ull;
  (void)SetTimer(resumer, RESUME_TIMER, static_cast<UINT>(Milliseconds), nullptr);
}

void BatchWizardHost::ResumeRun() {
  if (runStack == nullptr || runStack->Ended() || TRunStack::Current() != nullptr) {
    return;
  }
  // Files handed over meanwhile are opened here, on the thread's own stack: a box they bring does not hold the run.
  TakeHandedOverCommands();
  if (runStack == nullptr || runStack->Ended()) {
    return;
  }
  if (InEngineLoop() || EngineJobOut()) {
    // The engine is busy below (its own window is open) or a validation of the window's waits for its job: the
    // run calls the engine at its next step, so it goes on once they are done, as before.
    ArmResume(HeldResumeMs);
    return;
  }
  resumeArmed = false;
  (void)KillTimer(resumer, RESUME_TIMER);
  (void)runStack->Resume();
}

bool BatchWizardHost::PauseRun(int Milliseconds) {
  if (runStack == nullptr || TRunStack::Current() != runStack || !TRunStack::CanYield() || InEngineLoop() ||
      EngineJobOut()) {
    return false;
  }
  ArmResume(Milliseconds);
  TRunStack::Yield();
  return true;
}

void BatchWizardHost::WakeRun() {
  if (resumer != 0) {
    (void)PostMessage(resumer, WM_RESUME_RUN, 0, 0);
  }
}

bool BatchWizardHost::RunGivesWay() {
  if (runStack == nullptr) {
    return false;
  }
  if (TRunStack::Current() != runStack) {
    // A handler on the thread's own stack that logs for the run (a download's end): the loop it returns to
    // handles what waits. Pumping here could resume the run in the middle of the handler.
    return true;
  }
  volatileclass* V = prg != nullptr ? prg->volatileState : nullptr;
  const bool CommandsWait = V != nullptr && V->commandQueue.getCount() != 0;
  // A run of small pages pumps several times a page: looking at the queue each time (the toolkit's loop turned
  // and its descriptors polled) took more of the thread than the pages did. The queue is looked at once the gap
  // has passed; a key or a click then waits a few milliseconds at most, far less than a frame.
  const unsigned long long Now = Clock().MonotonicNs();
  if (!CommandsWait && queueLookedAt != 0 && Now - queueLookedAt < QueueLookGapNs) {
    return true;
  }
  queueLookedAt = Now;
  MSG M;
  if (PeekMessage(&M, 0, 0, 0, PM_NOREMOVE) == 0 && !CommandsWait) {
    return true;  // nothing waits: the run goes on
  }
  return PauseRun(0);
}

bool BatchWizardHost::HandleOneMessage() {
  MSG M;
  if (PeekMessage(&M, 0, 0, 0, PM_NOREMOVE) == 0 || M.message == WM_QUIT || PeekMessage(&M, 0, 0, 0, PM_REMOVE) == 0) {
    return false;  // a quit request stays queued for the caller
  }
  TranslateMessage(&M);
  DispatchMessage(&M);
  return true;
}

void BatchWizardHost::WaitForMessage(int Milliseconds) {
  if (runStack != nullptr && TRunStack::Current() != runStack) {
    return;  // see RunGivesWay: on the thread's own stack during a run, the loop below waits instead
  }
  if (PauseRun(Milliseconds)) {
    return;
  }
  // Nothing is handled before the wait: a message handled here (the end of the last download) would change what the
  // caller waits on after it last looked, and the wait would then run its whole length for a message that never
  // comes. A message already queued ends the wait at once. A message that arrives ends the wait and is handled at
  // once, so that the caller sees its effect (a finished download) without waiting another round.
  if (MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(Milliseconds), QS_ALLINPUT) == WAIT_OBJECT_0) {
    ProcessMessages();
  }
}

int BatchWizardHost::ShowMessage(const char* Text, const char* Caption, UINT Type) {
  if (running != 0 && (Type & MB_TYPEMASK) == MB_OK) {
    // A notice of the run's (a report that cannot be written) is told once the run has ended, as its report is
    // opened: a close or the session's end asked meanwhile never waits for it.
    noticesAfterRun.push_back({Text != nullptr ? Text : "", Caption != nullptr ? Caption : "", Type});
    return IDOK;
  }
  return MessageBox(OwnerWindow(), Text, Caption, Type | MB_SETFOREGROUND);
}

void BatchWizardHost::SetProgress(int Value, int Mode) {
  if ((Mode & PROGRESS_ZERO) != 0) {
    progress = 0;
  } else if ((Mode & PROGRESS_ADD) != 0) {
    progress += Value;
  } else if ((Mode & PROGRESS_SET) != 0) {
    progress = Value;
  } else if ((Mode & PROGRESS_FULL) != 0) {
    progress = 100;
  }
}

void BatchWizardHost::SetProgressWithCounts(int Value, int Done, int Mode, int Total) {
  (void)Done;
  (void)Total;
  SetProgress(Value, Mode & ~PROGRESS_COUNTS);
}

void BatchWizardHost::SyncListOptions(int Flags) {
  batchwizclass* S = BatchSettings();
  if (S == nullptr) {
    return;
  }
  const batchwizclass2 Empty;
  if ((Flags & SYNC_EMPTY) != 0 || ((Flags & SYNC_FROM_FIELDS) != 0 && S->listOptions == nullptr)) {
    (void)S->SetCurrentListOptions(&Empty);  // out of memory leaves no record: the list is written without one
  }
}

void BatchWizardHost::ProcessMessages() {
  if (RunGivesWay()) {
    return;
  }
  const unsigned long long Start = Clock().MonotonicNs();
  MSG M;
  while (Clock().MonotonicNs() - Start < PumpSliceMs * 1000000ull && PeekMessage(&M, 0, 0, 0, PM_REMOVE)) {
    if (M.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(M.wParam));
      break;
    }
    TranslateMessage(&M);
    DispatchMessage(&M);
  }
  TakeHandedOverCommands();
}

void BatchWizardHost::TakeHandedOverCommands() {
  // The program's idle turn, which takes them otherwise, does not come while a run pumps.
  static bool Taking = false;
  volatileclass* V = prg != nullptr ? prg->volatileState : nullptr;
  if ((running == 0 && runBoxes == 0) || Taking || V == nullptr || V->commandQueue.getCount() == 0) {
    return;
  }
  Taking = true;
  const TScopeGuard Taken([] { Taking = false; });
  (void)ProcessCommandQueue(&V->commandQueue);  // always 0
}

void BatchWizardHost::ShowReportFile(const char* FileName) {
  if (running != 0) {
    // The run's report opens once the run has ended (ProcessTargets), on the thread's own stack: a box the opening
    // brings (no program to open it) is then no box of the run's, which a close or the session's end would wait for.
    reportAfterRun = FileName != nullptr ? FileName : "";
    return;
  }
  if (ZUBCalls.ZUBDisplayHelp != nullptr) {
    const EngineLoopScope Shown;  // the box of a report that does not come up runs inside the engine
    (void)ZUBCalls.ZUBDisplayHelp(OwnerWindow(), ZUB_HELP_PAGE, FileName, 0);  // the engine reports its failures
  }
}
