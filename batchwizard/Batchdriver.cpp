// The batch job driver: one run from the target list (or a ready list of open documents) to the report.
#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchprocess.h"
#include "batchwizard/Batchreports.h"
#include "batchwizard/Batchwizardhost.h"
#include "batchwizard/Httppool.h"
#include "core/Commandqueue.h"
#include "core/Enginejobs.h"
#include "core/Fileinfoclass.h"
#include "core/Prgclass.h"
#include "core/Timeutils.h"
#include "core/Volatileclass.h"

#include "platform/classes/Streams.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Clock.h"
#include "platform/win/MessageBox.h"
#include "platform/win/OwnerModalBoxes.h"
#include "platform/win/RunStack.h"
#include "platform/win/WinUser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <new>

namespace {

StrStore TimeAndDate(const char* Before) {
  StrStore Line(Before);
  Line.append(GetTimeString(nullptr)).append(" on ").append(GetDateString(nullptr)).append(".");
  return Line;
}

bool SameFile(const char* A, const char* B) {
  std::error_code Ec;
  return std::filesystem::equivalent(A, B, Ec) && !Ec;
}

// The largest style sheet template or footer taken into a report.
constexpr std::size_t MostReportPartBytes = 4 << 20;

// Reads a style sheet template or footer: a regular file of text (no NUL byte) of reasonable size. Empty with Why
// otherwise.
bool ReadReportPart(const char* Name, std::string& Text, std::string& Why) {
  Why = NotRegularFileReason(Name);
  const int Fd = Why.empty() ? OpenRegularFile(Name, O_RDONLY) : -1;
  if (Fd < 0) {
    if (Why.empty()) {
      Why = std::strerror(errno);
    }
    return false;
  }
  const int Error = ReadToEnd(Fd, Text, MostReportPartBytes);
  if (Error == EFBIG) {
    Why = "it is larger than 4 MB";
  } else if (Error != 0) {
    Why = std::strerror(Error);
  }
  ::close(Fd);
  if (Why.empty() && Text.find('\0') != std::string::npos) {
    Why = "it is not a text file";
  }
  return Why.empty();
}

// " (named by the target list)" when the list gave Slot's text, else empty.
const char* FromList(const batchwizclass* S, int Slot) {
  return S->listOptions != nullptr && S->listOptions->fromListFile(Slot) ? " (named by the target list)" : "";
}

// The style sheet template copied beside the report as <report>.css, when it is a text file; an existing file of
// that name is replaced only when the user chose the report's name, else used when it already holds the template.
void PrepareStyleSheet(BatchWizardJobClass* Job, batchwizclass* S, bool UserChosen) {
  Job->cssLinkName = Job->reportBaseName;
  Job->cssLinkName.append(".css");
  const StrStore* TemplateName = S->getString(BWGET_CSS | BWGET_LIST_WINS);
  const StrStore Template = TemplateName != nullptr ? *TemplateName : StrStore();
  StrStore Line;
  if (DoesFileExist(Template.text) == 0) {
    Line.assign("External CSS file \"");
    Line.appendStore(Template).append(
        "\" cannot be opened. Does it exist? Falling back to using internal default "
        "CSS instead.");
    Job->Log(LOG_L1, Line, LOG_ERROR);
    return;
  }
  std::string Text;
  std::string Why;
  bool Ok = ReadReportPart(Template.text, Text, Why);
  // A template that is the report's own style sheet is used as it stands: copying it onto itself would truncate it.
  if (Ok && !SameFile(Template.text, Job->cssLinkName.text)) {
    struct stat St {};
    const bool Exists = ::lstat(Job->cssLinkName.text, &St) == 0;
    std::string Old;
    std::string OldWhy;
    if (Exists && !UserChosen && !(S_ISREG(St.st_mode) && ReadReportPart(Job->cssLinkName.text, Old, OldWhy) &&
                                   Old == Text)) {
      Ok = false;
      Why = "a different file of that name is there already";
    } else if (!Exists || Old != Text) {
      Ok = WriteFileReplacing(Job->cssLinkName.text, Text) == FILE_DONE;
      if (!Ok) {
        Why = "it cannot be written";
      } else if (!Exists) {
        Job->cssMadeByRun.assign(Job->cssLinkName.text, static_cast<std::size_t>(Job->cssLinkName.length));
      }
    }
  }
  if (Ok) {
    Line.assign("Successfully copied external CSS template file \"");
    Line.appendStore(Template).append("\"").append(FromList(S, 2)).append(" to \"").appendStore(Job->cssLinkName);
    Job->Log(*FromList(S, 2) != 0 ? LOG_L1 : LOG_L3, Line.append("\". Using this external stylesheet."));
    Job->cssLinkName = GetPathFileName(Job->cssLinkName.text);
    Job->cssFlags |= CSS_EXTERNAL_SHEET;
  } else {
    Line.assign("Failed to copy external CSS file \"");
    Line.appendStore(Template).append("\" to \"").appendStore(Job->cssLinkName).append("\" (");
    Line.append(Why.c_str());
    Job->Log(LOG_L1, Line.append("). Falling back to using internal default CSS instead."), LOG_ERROR);
  }
}

// The report's base name, the style sheet beside it and the footer. PREPARE_OK, PREPARE_NO_MEMORY, or
// PREPARE_REFUSED when the report would replace a file that is not a report (told in the log and on the standard
// error).
constexpr int PREPARE_OK = 0;
constexpr int PREPARE_NO_MEMORY = -1;
constexpr int PREPARE_REFUSED = -2;

int PrepareReportFiles(BatchWizardJobClass* Job, batchwizclass* S) {
  bool UserChosen = true;
  Job->reportBaseName = CurrentReportFile(&UserChosen);
  if (const std::string Why = ReportFileRefusal(Job->reportBaseName.text, UserChosen); !Why.empty()) {
    ReportRefused(Job, Job->reportBaseName.text, Why, !UserChosen);
    return PREPARE_REFUSED;
  }
  int Dot = -1;
  for (int I = Job->reportBaseName.length - 1; I >= 0 && Job->reportBaseName.text[I] != PathDelim; --I) {
    if (Job->reportBaseName.text[I] == '.') {
      Dot = I;
      break;
    }
  }
  if (Dot >= 0) {
    Job->reportBaseName = SubString(Job->reportBaseName, 0, Dot - 1);
  }
  PrepareStyleSheet(Job, S, UserChosen);
  const StrStore* FooterName = S->getString(BWGET_FOOTER | BWGET_LIST_WINS);
  if (FooterName != nullptr && FooterName->length > 0) {
    Job->footerLines.reset(new (std::nothrow) FileStore);
    if (Job->footerLines == nullptr) {
      return PREPARE_NO_MEMORY;
    }
    StrStore Line;
    std::string Text;
    std::string Why;
    if (ReadReportPart(FooterName->text, Text, Why) &&
        Job->footerLines->buffer.setString(Text.data(), static_cast<int>(Text.size())) != 0 &&
        Job->footerLines->parseWholeFile() == 1) {
      // The file taken is always named: a list from elsewhere may point anywhere.
      Line.assign("Successfully using footer file \"").appendStore(*FooterName).append("\"");
      Job->Log(LOG_L1, Line.append(FromList(S, 4)).append("."));
    } else {
      Job->footerLines.reset();
      Line.assign("External footer file \"").appendStore(*FooterName);
      Line.append("\" cannot be opened. Does it exist? Falling back to using internal default footer instead.");
      if (!Why.empty()) {
        Line.append(" (").append(Why.c_str()).append(")");
      }
      Job->Log(LOG_L1, Line, LOG_ERROR);
    }
  } else {
    Job->Log(LOG_L3, StrStore("Footer filename not specified so using internal default footer."));
  }
  return PREPARE_OK;
}

// Steps 8 to 12 of a run: the temporary list, the downloads and the folder expansion. False when out of memory.
bool GatherTargets(BatchWizardHost& Host, BatchWizardJobClass* Job, PointerArrayManager* Documents, int N) {
  const bool Documents0 = Job->isDocumentsRun();
  if (!Job->aborted()) {
    StrStore Line;
    Line.appendInt(N).append(" initial ").append(N == 1 ? "target" : "targets").append(" to process.");
    Job->Log(LOG_L1, Line);
    Job->Log(LOG_L3, StrStore("Generating a temporary list of targets to process..."));
    int Built = 0;
    if (Documents0) {
      Built = BuildTemporaryTargetList(Documents, Job, TEMPLIST_DOCUMENTS);
    } else {
      Job->Log(LOG_L3, StrStore("Adding targets with process set to 'Yes' (active targets) to the temporary list "
                                "(excluding URLs if not using the validator, targets flagged 'N' if using the "
                                "validator, and targets matching exclude strings)..."));
      Built = BuildTemporaryTargetList(Job->sourceList, Job, TEMPLIST_ACTIVE_TARGETS | TEMPLIST_SORTED);
    }
    if (Built == -2) {
      return false;
    }
    Line.assign("");
    Job->Log(LOG_L2, Line.appendInt(Job->temporaryTargets.getCount())
                         .append(" active target(s) added to the "
                                 "temporary list."));
  }
  Host.SetProgress(3, PROGRESS_SET);
  Host.ProcessMessages();
  if (!Documents0 && !Job->aborted()) {
    (void)StartDownloads(Job, &Host.abortWord, DOWNLOAD_START);  // a pool without slots was logged per target
  }
  Host.SetProgress(10, PROGRESS_SET);
  Host.ProcessMessages();
  if (!Documents0 && !Job->aborted()) {
    Job->Log(LOG_L1, StrStore("Expanding the directory targets into file targets..."));
    ExpandDirectories(Job, &Host.abortWord);
    StrStore Line;
    Job->Log(LOG_L2, Line.appendInt(Job->temporaryTargets.getCount()).append(" target(s) now in temporary list."));
  }
  Host.ProcessMessages();
  if (!Documents0 && !Job->aborted()) {
    WaitForDownloads(Job, &Host.abortWord, DOWNLOAD_WAIT);
  }
  Host.SetProgress(15, PROGRESS_SET);
  Host.ProcessMessages();
  if (!Documents0 && Job->aborted()) {
    // A stop that came between the checks of the steps above (while a download was being requested, say) was seen
    // by none of them: the log says here that the run was stopped.
    Job->Log(LOG_L1, StrStore(), LOG_ABORT);
    Job->Log(LOG_L1, StrStore("Aborting any HTTP requests already in progress..."));
    (void)AbortHttpRequests(Job, ABORT_ALL);  // the count is not needed
    FinishAbortedDownloads(Job);
  }
  return true;
}

// True when a list run has nothing to take: no target of its temporary list is to be processed or to be reported
// as failed (every target of the list has process set to 'No', is excluded, or is a folder without pages).
bool NothingToProcess(BatchWizardJobClass* Job) {
  if (Job->isDocumentsRun() || Job->aborted()) {
    return false;
  }
  for (int I = 0; I < Job->temporaryTargets.getCount(); ++I) {
    const auto* T = static_cast<const batchwiztargetclass*>(Job->temporaryTargets.getPointer(I));
    if (T != nullptr && ((T->has(TARGET_PROCESS) && !T->has(TARGET_DIRECTORY)) || T->has(TARGET_FAILED))) {
      return false;
    }
  }
  return true;
}

// A list run that found nothing to take says so, in the log, in a box once it has ended and in its report: a report
// of no documents alone would read as a list whose pages all passed.
void TellNothingToProcess(BatchWizardHost& Host, BatchWizardJobClass* Job, int N) {
  StrStore Line("Nothing was processed: ");
  if (N == 0) {
    Line.append("the target list is empty.");
  } else {
    Line.append("none of the ").appendInt(N).append(N == 1 ? " target" : " targets");
    Line.append(" of the list has process set to 'Yes' with a page to process (after validating, targets without "
                "errors or warnings are set to 'No' when that option is on). Set process to 'Yes' for the targets "
                "to process.");
  }
  Job->Log(LOG_L1, Line, LOG_ERROR);
  (void)Host.ShowMessage(Line.text, "Quillon: Nothing to Process", MB_OK | MB_ICONINFORMATION);  // a notice
  Job->nothingToProcess = true;  // the report says so too
}

// Steps 13 to 16: processing, reports, copy-back and the process-No marking.
void RunAndReport(BatchWizardHost& Host, BatchWizardJobClass* Job) {
  const bool Documents0 = Job->isDocumentsRun();
  Host.ProcessMessages();
  if (!Job->aborted()) {
    Job->Log(LOG_L1, StrStore("Processing targets..."));
    for (int I = 0; I < Job->temporaryTargets.getCount(); ++I) {
      static_cast<batchwiztargetclass*>(Job->temporaryTargets.getPointer(I))->reset(TRESET_COUNTS | TRESET_PROCESSED);
    }
    (void)ProcessArray(&Host.abortWord, Job);  // per-target failures are logged there
  }
  Host.SetProgress(95, PROGRESS_SET);
  if (Job->ToolMakesReports()) {
    Job->Log(LOG_L2, StrStore("Compiling report(s)..."));
    (void)CompileReports2(Job);  // always 0; page failures are logged
  }
  Host.SetProgress(98, PROGRESS_SET);
  Host.ProcessMessages();
  if (!Documents0 && !Job->aborted() && Job->ToolMakesReports() && Job->sourceList != nullptr) {
    Job->Log(LOG_L3, StrStore("Updating the original list of targets with the results of the temporary list..."));
    CopyResultsBack(Job, &Job->temporaryTargets, Job->sourceList);
  }
  Host.ProcessMessages();
  if (!Documents0 && !Job->aborted() && Job->optionFlags.has(BWF::UnsetCleanTargets) &&
      Job->toolNumber == TOOL_VALIDATE && Job->sourceList != nullptr) {
    Job->Log(LOG_L3, StrStore("Setting process to 'No' for processed targets that have no errors or warnings..."));
    SetProcessNoForCleanTargets(Job, Job->sourceList);
  }
}

}  // namespace

int BatchWizardHost::ProcessTargets(TObject* Sender, PointerArrayManager* Documents, int Flags) {
  if (running != 0) {
    return PROCESSTARGETS_RUNNING;
  }
  reportAfterRun.clear();
  noticesAfterRun.clear();
  // Whatever way the run ends (a failure thrown out of it too), a close or the session's end asked meanwhile
  // comes again now, once: it is neither lost nor left for the next run.
  TScopeGuard Ended([this] {
    reportAfterRun.clear();
    noticesAfterRun.clear();
    // Lists handed over during the run run now, unless the program ends.
    volatileclass* V = prg != nullptr ? prg->volatileState : nullptr;
    ReleaseHeldBatchRuns(V != nullptr ? &V->commandQueue : nullptr, EndingAfterRun());
    if (endProgramAfterRun) {
      endProgramAfterRun = false;
      EndProgram();
    }
  });
  int Result = PROCESSTARGETS_DONE;
  // Without a window there is no loop to go on meanwhile; inside an engine loop the run could not go on at all
  // while the thread is given back (the engine is busy below it), so it runs here as a whole.
  if (OwnerWindow() == 0 || TRunStack::Current() != nullptr || InEngineLoop()) {
    Result = RunTargets(Sender, Documents, Flags);
  } else {
    Result = RunBesideOtherLoops(Sender, Documents, Flags);
  }
  // The run's notices and its report come once it has ended, and not for a program that is ending. Their boxes are
  // the run's (runBoxes): a close asked while they are up comes back with Ended above, once they are answered.
  const std::string Report = std::move(reportAfterRun);
  reportAfterRun.clear();
  std::vector<TNotice> Notices = std::move(noticesAfterRun);
  noticesAfterRun.clear();
  BeginRunBoxes();
  const TScopeGuard BoxesAnswered([this] { EndRunBoxes(); });
  const TOwnerModalBoxes HoldTheWizardAlone([this] { return HandleOneMessage(); });
  for (const TNotice& Notice : Notices) {
    if (!EndingAfterRun()) {
      (void)ShowMessage(Notice.Text.c_str(), Notice.Caption.c_str(), Notice.Type);  // a notice: no answer
    }
  }
  if (!Report.empty() && !EndingAfterRun()) {
    ShowReportFile(Report.c_str());
  }
  return Result;
}

bool BatchWizardHost::EndingAfterRun() {
  MSG Quit;
  return endProgramAfterRun || ProgramEnding() || PeekMessage(&Quit, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

int BatchWizardHost::RunTargets(TObject* Sender, PointerArrayManager* Documents, int Flags) {
  (void)Sender;
  const bool DocumentsRun = (Flags & PROCESS_DOCUMENTS) != 0;
  if (DocumentsRun && Documents == nullptr) {
    return PROCESSTARGETS_NO_LIST;
  }
  if (running != 0) {
    return PROCESSTARGETS_RUNNING;
  }
  batchwizclass* S = BatchSettings();
  if (S == nullptr) {
    return PROCESSTARGETS_NO_MEMORY;
  }
  SyncListOptions(SYNC_FROM_FIELDS);
  auto* Job = new (std::nothrow) BatchWizardJobClass(this);
  if (Job == nullptr) {
    return PROCESSTARGETS_NO_MEMORY;
  }
  runningJob = Job;
  running = 1;
  // A Stop from the first pump on (the first log line's) is this run's.
  abortWord = 0;
  abortLogged = false;
  // A run that a failure throws out of still ends: the window leaves its running state and the program may close.
  TScopeGuard Unwound([this, Job] {
    runningJob = nullptr;
    delete Job;
    SetBusyCursor(false);
    running = 0;
    UpdateRunningState(false);
  });
  ShowListStatus(STATUS_PROCESSING);
  SetProgress(0, PROGRESS_ZERO);
  UpdateRunningState(true);
  SetBusyCursor(true);
  const unsigned long long Start = Clock().MonotonicNs();
  ClearLog();
  AddLogLine(LOG_L1, TimeAndDate("Begin processing at "), 0);
  S->prepareRun(PREPARE_CONFIGURATION);
  Job->configurationIndex = S->configurationIndex;
  Job->optionFlags = S->optionFlags;
  bool Ok = true;
  int Prepared = PREPARE_OK;
  if (BatchWizardJobClass::ToolMakesReports(S->toolNumber)) {
    Prepared = PrepareReportFiles(Job, S);
    Ok = Prepared == PREPARE_OK;
  }
  int N = 0;
  if (DocumentsRun) {
    Job->toolNumber = TOOL_VALIDATE;
    Job->callerFlags = Flags;
    N = Documents->getCount();
  } else {
    const StrStore* Exclude = S->getString(BWGET_LIST_EXCLUDE);
    Job->SetExcludeStrings(Exclude != nullptr ? Exclude->text : nullptr);
    Job->sourceList = BatchTargetList();
    N = Job->sourceList != nullptr ? Job->sourceList->getCount() : 0;
    Job->toolNumber = S->toolNumber;
    if (Job->toolNumber == TOOL_LINK_CHECK) {
      Job->optionFlags.set(BWF::LinkCheckWhenValidating, true);
      Job->optionFlags.set(BWF::ReportsOnlyWithProblems, true);
    }
  }
  if (Ok) {
    Ok = GatherTargets(*this, Job, Documents, N);
  }
  bool Nothing = false;
  if (Ok) {
    Nothing = NothingToProcess(Job);
    if (Nothing) {
      TellNothingToProcess(*this, Job, N);
    }
    RunAndReport(*this, Job);
  }
  if ((abortWord & ABORT_REQUESTED) != 0) {
    AddLogLine(LOG_L1, nullptr, LOG_ABORT);  // a stop after the last step's check is shown all the same
  }
  AddLogLine(LOG_L3, "Deleting the temporary list of targets and cleaning up...", 0);
  Unwound.Release();
  runningJob = nullptr;
  delete Job;
  SetProgress(0, PROGRESS_FULL);
  AddLogLine(LOG_L1, TimeAndDate("End processing at "), 0);
  StrStore Total("Total processing time was ");
  const auto Ms = static_cast<Int64>((Clock().MonotonicNs() - Start) / 1000000ull);
  AddLogLine(LOG_L1, Total.appendStore(FormatElapsedTime(Ms)).append("."), 0);
  ShowListStatus(STATUS_COMPLETE);
  SetBusyCursor(false);
  running = 0;
  UpdateRunningState(false);
  if (Ok && Nothing) {
    return PROCESSTARGETS_NOTHING;
  }
  return Ok ? PROCESSTARGETS_DONE : Prepared == PREPARE_REFUSED ? PROCESSTARGETS_REPORT_REFUSED : PROCESSTARGETS_NO_MEMORY;
}
