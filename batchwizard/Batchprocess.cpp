// Per-target processing: the engine jobs of a batch run, link following and the final link check.
#include "batchwizard/Batchprocess.h"

#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchreports.h"
#include "batchwizard/Batchwizardhost.h"
#include "batchwizard/Httppool.h"
#include "core/Documentencoding.h"
#include "core/Enginejobs.h"
#include "core/Fileinfoclass.h"
#include "core/Fileinfoextraclass.h"
#include "core/Linkaddress.h"
#include "core/Linklist.h"
#include "core/Validatorlib.h"
#include "core/Volatileclass.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/WebAddress.h"
#include "platform/win/Clock.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

namespace {

int ConfigHandle() {
  volatileclass* Vol = EngineOwnerState();
  return Vol != nullptr ? Vol->configHandle : -1;
}

int EngineVersion() { return ZUBCalls.ZUBGetInteger3EZ != nullptr ? ZUBCalls.ZUBGetInteger3EZ(ZUB_ENGINE_VERSION) : 0; }

HWND Owner(const BatchWizardJobClass* Job) { return Job->host != nullptr ? Job->host->OwnerWindow() : 0; }

int RunJobDirect(const BatchWizardJobClass* Job, int Handle) {
  return ZUBCalls.ZUBRunJob != nullptr ? ZUBCalls.ZUBRunJob(Owner(Job), ConfigHandle(), Handle, 0) : -1;
}

void FreeJob(batchwiztargetclass* T) {
  (void)FreeHandle(T->jobHandle);  // failures are reported by the wrapper
  T->jobHandle = -1;
}

// Steps 3 and 4 of the document job: the kind and the configuration. False on a failure.
bool SetJobKind(batchwiztargetclass* T, BatchWizardJobClass* Job, int H) {
  bool Ok = SetFlag(H, ZUB_JOB_FLAGS, ZUB_JOB_BATCH2, Job->optionFlags.has(BWF::ProgressBar) ? 1 : 0) >= 0;
  Ok = Ok && SetFlag(H, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATE_COMMAND, 0) >= 0;
  if (!Ok) {
    return false;
  }
  fileinfoclass* Doc = T->sourceDocument;
  switch (Job->toolNumber) {
    case TOOL_VALIDATE: {
      const bool Css = (T->kindFlags & TARGET_KIND_STYLE_SHEET) != 0 || (Doc != nullptr && Doc->GetFileType(0) == 11);
      if (SetInteger(H, ZUB_JOB_KIND, Css ? ZUB_JOB_VALIDATE_CSS : ZUB_JOB_VALIDATE_MARKUP) < 0) {
        return false;
      }
      // Only an open document's result is kept (its Structure page shows it); a file's serves the report alone.
      if (Doc == nullptr && SetFlag(H, ZUB_JOB_FLAGS, ZUB_JOB_NO_STRUCTURE, 1) < 0) {
        return false;
      }
      if (EngineVersion() > 45090) {
        const int Config = Doc != nullptr ? Doc->configurationNumber : Job->configurationIndex;
        if (Config >= 0 && SetInteger(H, ZUB_JOB_CONFIGURATION, Config) < 0) {
          return false;
        }
      }
      return true;
    }
    case TOOL_LINK_CHECK:
    case TOOL_SPELL_CHECK:
      return SetFlag(H, ZUB_JOB_FLAGS, ZUB_JOB_BATCH2, 0) >= 0 &&
             SetInteger(H, ZUB_JOB_KIND,
                        Job->toolNumber == TOOL_LINK_CHECK ? ZUB_JOB_EXTRACT_LINKS : ZUB_JOB_SPELL_CHECK) >= 0;
    default: return false;
  }
}

// Step 5 of the document job: the input. False on a failure.
bool SetJobInput(batchwiztargetclass* T, int H, const StrStore& FileName) {
  bool Ok = SetFlag(H, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION, 1) >= 0 && SetFlag(H, ZUB_JOB_FLAGS, ZUB_JOB_BATCH, 1) >= 0;
  if (Ok && T->sourceDocument != nullptr) {
    Ok = SetFlag(H, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION2, 1) >= 0 &&
         SetInteger(H, ZUB_JOB_SOURCE, ZUB_SOURCE_LINES) >= 0 && T->sourceDocument->SendTextToJob(H) >= 0;
  } else if (Ok) {
    Ok = SetInteger(H, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE) >= 0 && SetString(H, ZUB_JOB_NAME, FileName.text) >= 0;
    // A page's charset from its server comes before the one the page declares, as browsers read it.
    const TCharsetDeclaration Served = T->has(TARGET_URL) && T->webOrigin != nullptr
                                           ? ContentTypeCharset(T->webOrigin->contentType.text)
                                           : TCharsetDeclaration::None;
    if (Ok && Served != TCharsetDeclaration::None) {
      Ok = SetFlag(H, ZUB_JOB_FLAGS, Served == TCharsetDeclaration::Utf8 ? ZUB_JOB_TEXT_UTF8 : ZUB_JOB_TEXT_CP1252,
                   1) >= 0;
    }
  }
  return Ok && SetFlag(H, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1) >= 0;
}

// How the target's page reads, as the program reads it when it opens the page (LINKLIST_PAGE_*): an open
// document's own encoding, else the one its file or download declares or its bytes show.
int PageEncodingFlag(const batchwiztargetclass* T) {
  TDocumentEncoding Encoding = TDocumentEncoding::Utf8;
  if (T->sourceDocument != nullptr) {
    Encoding = T->sourceDocument->encoding;
  } else {
    const bool Download = T->has(TARGET_URL) && T->webOrigin != nullptr;
    std::ifstream In(Download ? T->webOrigin->localFile.text : T->targetText.text, std::ios::binary);
    if (!In) {
      return 0;
    }
    const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    Encoding = DetectDocumentEncoding(Bytes, Download ? T->webOrigin->contentType.text : "");
  }
  return Encoding == TDocumentEncoding::Utf8 ? LINKLIST_PAGE_UTF8 : LINKLIST_PAGE_CP1252;
}

// Step 7 of the document job: the link list, resolved against the document's base address.
void MakeLinkList(batchwiztargetclass* T) {
  fileinfoclass* Doc = T->sourceDocument;
  StrStore Base(Doc != nullptr ? Doc->GetName(46) : "");
  const fileinfoextraclass* Origin = Doc != nullptr ? Doc->webOrigin : nullptr;
  const int R = T->resultHandle;
  const int BaseList =
      ZUBCalls.ZUBGetInteger4EZ != nullptr ? ZUBCalls.ZUBGetInteger4EZ(R, ZUB_LIST_INDEX, "basehref") : -1;
  const char* BaseHref = BaseList >= 0 && ZUBCalls.ZUBGetString4 != nullptr
                             ? ZUBCalls.ZUBGetString4(R, ZUB_LIST_ITEM, BaseList, 0)
                             : nullptr;
  if (Base.length == 0) {
    if (T->webOrigin != nullptr && T->webOrigin->address.length > 0) {
      Base.assign(T->webOrigin->GetString(0x40));
      Origin = T->webOrigin;
    } else {
      Base = T->targetText;
    }
  }
  if (BaseHref != nullptr) {
    Base = ResolveBaseAddress(Base.text, BaseHref);
  }
  // A list that cannot be made stays empty.
  (void)BuildLinkList(R, &T->linkList, Origin, nullptr, Base.text, 1 | PageEncodingFlag(T));
}

}  // namespace

namespace {

// The size from which a page's job and link list run beside the windows.
constexpr off_t BesidePageBytes = 256 * 1024;

}  // namespace

void RunBesideTheWindows(BatchWizardJobClass* Job, const std::function<void()>& Work, bool EngineJob) {
  BatchWizardHost* Host = Job->host;
  if (Host == nullptr) {
    Work();
    return;
  }
  // The run's messages are pumped as everywhere in a run (through the application, so that F7 stops it); Stop
  // breaks the engine's job off, and the run then sees its abort word.
  BesideTheWindows How;
  How.Serve = [Host] {
    Host->ProcessMessages();
    return false;
  };
  How.StopAsked = [Host] { return (Host->abortWord & ABORT_REQUESTED) != 0; };
  How.Cancel = [] { StopEngineJob(true); };
  // A run on its own stack gives the thread back while it waits for the work (the work's end resumes it).
  How.Wait = [Host](DWORD Milliseconds) {
    if (!Host->PauseRun(static_cast<int>(Milliseconds))) {
      (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, Milliseconds, QS_ALLINPUT);
    }
  };
  How.Wake = [Host] { Host->WakeRun(); };
  How.RunsEngineJob = EngineJob;
  const bool Outer = Host->workBeside;
  Host->workBeside = true;
  const TScopeGuard Back([Host, Outer] {
    Host->workBeside = Outer;
    if (!Outer) {
      StopEngineJob(false);  // a stop asked for this work ends with it
    }
  });
  (void)RunBesideTheWindows(Work, How);
}

namespace {

// RunEngineJobOnTarget; with Tables, the message table's rows are made there, beside the next job. SmallPage: the
// target's file was found a small regular file as its page was handed to the checker ahead of this job (its job
// stays on the window's thread without looking at the file once more).
int RunEngineJob(batchwiztargetclass* T, BatchWizardJobClass* Job, TMessageTables* Tables, bool SmallPage = false) {
  StrStore FileName;
  if (T->sourceDocument == nullptr) {
    if (T->has(TARGET_URL)) {
      if (T->webOrigin == nullptr) {
        return TARGETRUN_NO_WEB_ORIGIN;
      }
      FileName = T->webOrigin->localFile;
    } else {
      FileName = T->targetText;
    }
    if (FileName.length == 0) {
      return TARGETRUN_NO_FILE_NAME;
    }
  }
  const int H = GetNewHandle(ZUB_KIND_JOB);
  if (H < 0) {
    return TARGETRUN_NO_JOB;
  }
  T->jobHandle = H;
  if (!SetJobKind(T, Job, H)) {
    FreeJob(T);
    return TARGETRUN_KIND_NOT_SET;
  }
  if (!SetJobInput(T, H, FileName)) {
    FreeJob(T);
    return TARGETRUN_SETTING_FAILED;
  }
  const bool Links = Job->optionFlags.has(BWF::LinkCheckWhenValidating) || T->has(TARGET_FOLLOW_LINKS);
  int Result = -1;
  // The window and configuration are read here, on the window's thread.
  const HWND OwnerWindow = Owner(Job);
  const int Config = ConfigHandle();
  const auto JobAndLinks = [&] {
    Result = ZUBCalls.ZUBRunJob != nullptr ? ZUBCalls.ZUBRunJob(OwnerWindow, Config, H, 0) : -1;
    if (Result >= 0) {
      T->resultHandle = Result;
      if (Links) {
        MakeLinkList(T);
      }
    }
  };
  struct stat Info {};
  if (T->sourceDocument == nullptr && Job->toolNumber != TOOL_SPELL_CHECK && !SmallPage &&
      ::stat(FileName.text, &Info) == 0 && Info.st_size >= BesidePageBytes) {
    // A large file's or download's job and link list take seconds: the windows answer meanwhile. A small page's
    // stay here (a thread of their own would only slow a run of many pages), and so do an open document's, as the
    // document may close while the windows are served, and a spell check's, whose engine calls back into the
    // program's spell checker, which is the window thread's.
    RunBesideTheWindows(Job, JobAndLinks, true);
  } else {
    JobAndLinks();
  }
  if (Result < 0) {
    FreeJob(T);
    return TARGETRUN_NOT_RUN;
  }
  if (T->has(TARGET_FOLLOW_LINKS)) {
    (void)AddFollowedLinks(T, Job);  // its refusals are logged or mean nothing is left to follow
  }
  T->setBit(TARGET_PROCESSED, true);
  if ((Tables != nullptr ? Tables->Write(T, Job) : WriteMessageTable(T, Job)) < 0) {
    T->setBit(TARGET_FAILED, true);
  }
  return 0;
}

}  // namespace

int RunEngineJobOnTarget(batchwiztargetclass* T, BatchWizardJobClass* Job) { return RunEngineJob(T, Job, nullptr); }

int RunToolOnTarget(batchwiztargetclass* T, int Mode, BatchWizardJobClass* Job) {
  const int H = GetNewHandle(ZUB_KIND_JOB);
  if (H < 0) {
    return TARGETRUN_NO_JOB;
  }
  T->jobHandle = H;
  int Code = TARGETRUN_DONE;
  if (SetInteger(H, ZUB_JOB_KIND, Mode) < 0) {
    Code = TARGETRUN_KIND_NOT_SET;
  } else if (SetString(H, ZUB_JOB_NAME, T->targetText.text) < 0 ||
             SetFlag(H, ZUB_JOB_FLAGS, ZUB_JOB_FILE_OPTION, 1) < 0 ||
             SetFlag(H, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1) < 0) {
    Code = TARGETRUN_SETTING_FAILED;
  }
  if (Code != TARGETRUN_DONE) {
    FreeJob(T);
    T->setBit(TARGET_PROCESSED, true);
    T->setBit(TARGET_FAILED, true);
    return Code;
  }
  T->setBit(TARGET_PROCESSED, true);
  const int Result = RunJobDirect(Job, H);
  if (Result < 0) {
    FreeJob(T);
    return TARGETRUN_NOT_RUN;
  }
  Code = GetFlag(Result, ZUB_RESULT_FLAGS2, ZUB_RESULT_TOOL_FAILED) == 1 ? TARGETRUN_TOOL_FAILED : TARGETRUN_DONE;
  FreeJob(T);
  (void)FreeHandle(Result);  // reported by the wrapper
  return Code;
}

// How long the following of a page's links goes on between two turns of the windows.
constexpr unsigned long long LinkPumpIntervalNs = 50ull * 1000000ull;

bool IsLinkToFollow(batchwiztargetclass* T, BatchWizardJobClass* Job, LinkEntry* Link) {
  const char* Absolute = Link->address.text();
  const StrStore A(Absolute);
  // The limit admits what lies within it once both are resolved: a link written "docs/../private.html" or
  // "DOCS/%2e%2e/x" leaves the folder whatever its text begins with.
  // A link's address on disk is a path written as an address (its escapes are escapes); a limit on disk is a
  // folder's path as it stands.
  if (T->followLimitTo != nullptr && T->followLimitTo->length > 0 &&
      !IsAddressWithin(IsAbsolutePath(Absolute) ? "file://" + std::string(Absolute) : std::string(Absolute),
                       T->followLimitTo->text)) {
    return false;
  }
  if (!Job->PassesExcludeStrings(nullptr, Absolute, EXCLUDE_GIVEN_TEXT)) {
    return false;
  }
  if (IsWebUrl(Absolute) == 0 && !IsAbsolutePath(Absolute)) {
    return false;
  }
  StrStore Address(A);
  Address.removeAnchor();
  Address.removeQuery();
  const StrStore Extension = GetFileExtension(Address.text, 2);
  const char* List = T->getString(TGET_EXTENSIONS | TGET_EMPTY_NOT_NULL);
  return Extension.length == 0 || FindInCommaList(Extension.text, List, 1) >= 0;
}

int AddFollowedLinks(batchwiztargetclass* T, BatchWizardJobClass* Job) {
  if (T->linkList == nullptr) {
    return TARGETRUN_NO_JOB;
  }
  if (Job->limitReached != 0) {
    return TARGETRUN_LIMIT_REACHED;
  }
  const int Depth = T->followDepthLimit;
  if (Depth == 0) {
    Job->Log(LOG_L3, StrStore("Follow links depth limit reached. Not following any links in this target."));
    return 0;
  }
  const int NewDepth = Depth == -1 ? -1 : Depth - 1;
  int Added = 0;
  // A page of very many links takes a while: the windows answer meanwhile.
  unsigned long long Pumped = Clock().MonotonicNs();
  for (int I = 0; I < T->linkList->getCount(); ++I) {
    if ((I & 255) == 255 && Job->host != nullptr && Clock().MonotonicNs() - Pumped >= LinkPumpIntervalNs) {
      Job->host->ProcessMessages();
      Pumped = Clock().MonotonicNs();
    }
    auto* Link = static_cast<LinkEntry*>(T->linkList->getPointer(I));
    if (Link == nullptr || !IsLinkToFollow(T, Job, Link)) {
      continue;
    }
    batchwiztargetclass* L = CreateTarget(Link->address.text(), T, TARGET_KIND_LINK);
    if (L == nullptr) {
      return TARGETRUN_NOT_RUN;
    }
    L->listView = nullptr;
    const int InFollowed = Job->followedLinks.findSortedPointer(L, CompareTargetsCallback);
    const bool InTemporary = Job->temporaryTargets.findSortedPointer(L, CompareTargetsCallback) != ZUB_NOT_FOUND;
    if (InFollowed == ZUB_NOT_FOUND && !InTemporary) {
      L->followDepthLimit = NewDepth;
      if (Job->followedLinks.addPointer(L, CompareTargetsCallback) < 0) {
        delete L;
        return TARGETRUN_NOT_RUN;
      }
      ++Added;
      continue;
    }
    if (InFollowed != ZUB_NOT_FOUND && !InTemporary) {
      auto* Waiting = static_cast<batchwiztargetclass*>(Job->followedLinks.getPointer(InFollowed));
      if (NewDepth == -1 || (Waiting->followDepthLimit != -1 && NewDepth > Waiting->followDepthLimit)) {
        Waiting->followDepthLimit = NewDepth;
      }
    }
    delete L;
  }
  StrStore Line("Added ");
  Job->Log(LOG_L2, Line.appendInt(Added).append(" new link targets to follow."));
  return 0;
}

namespace {

struct ToolRow {
  const char* before;
  bool display;  // the display name (else the target's text)
  int mode;      // the tool job's mode; 0 for the document job
};

const ToolRow* ToolOf(int Tool) {
  static const ToolRow Rows[] = {
      {"Validating \"", true, 0},
      {"Using the Uppercase Tool on \"", false, ZUB_JOB_UPPER_CASE},
      {"Using the Lowercase Tool on \"", false, ZUB_JOB_LOWER_CASE},
      {"Using the Strip Tool on \"", false, ZUB_JOB_STRIP_TAGS},
      {"Using the Convert File Format Tool on \"", false, ZUB_JOB_TEXT_FORMAT},
      {"Using the Template Tool on \"", false, ZUB_JOB_TEMPLATE},
      {"Extracting links from \"", true, 0},
      {"Spell checking \"", true, 0},
      {"Using the Quote Attribute Values Tool on \"", false, ZUB_JOB_QUOTE_VALUES},
  };
  return Tool >= 1 && Tool <= 9 ? &Rows[Tool - 1] : nullptr;
}

// Runs the tool on one active target; false for a tool number outside 1-9. Validated counts validations. The
// message tables are made in Tables. SmallPage: the target's page was handed to the checker ahead of its job.
bool ProcessOne(batchwiztargetclass* T, BatchWizardJobClass* Job, int& Validated, TMessageTables& Tables,
                bool SmallPage) {
  const ToolRow* Row = ToolOf(Job->toolNumber);
  if (Row == nullptr) {
    Job->Log(LOG_L1, StrStore("*** Error in switch() in batchwiztargetclass::ProcessArray() ***"), LOG_ERROR);
    return false;
  }
  const unsigned long long Start = Clock().MonotonicNs();
  StrStore Line(Row->before);
  Line.append(Row->display ? T->getString(TGET_DISPLAY_NAME) : T->targetText.text).append("\"...");
  Job->Log(LOG_L1, Line);
  int Result = 0;
  if (T->sourceDocument != nullptr && !T->documentAlive()) {
    // The document was closed while the run pumped messages: nothing of it may be touched any more.
    Line.assign("The document \"").appendStore(T->targetText).append("\" was closed during the run.");
    Job->Log(LOG_L1, Line, LOG_ERROR);
    (void)FreeHandle(T->resultHandle);  // reported by the wrapper
    T->resultHandle = -1;
    T->sourceDocument = nullptr;
    T->setBit(TARGET_PROCESSED, true);
    T->setBit(TARGET_FAILED, true);
    Result = -1;
  } else if (Row->mode == 0) {
    Result = RunEngineJob(T, Job, &Tables, SmallPage);
    T->setBit(TARGET_PROCESSED, true);
    if (Result < 0) {
      T->setBit(TARGET_FAILED, true);
    } else if (Job->toolNumber == TOOL_VALIDATE) {
      ++Validated;
    }
  } else {
    Result = RunToolOnTarget(T, Row->mode, Job);
  }
  if (Result < 0 && Job->aborted()) {
    // The engine's job was broken off because the user stopped the run: no fault of the target's.
    Job->Log(LOG_L1, StrStore("The user stopped the processing of this target."));
    T->failureReason = "Stopped by the user";
  } else if (Result < 0) {
    Job->Log(LOG_L1, StrStore("*** A problem occurred processing this target. ***"), LOG_ERROR);
    T->failureReason = "A problem occurred processing this target";
  }
  Line.assign("Target processed in ").appendStore(FormatSeconds(SecondsSince(Start))).append(" seconds.");
  Job->Log(LOG_L2, Line);
  return true;
}

// The documents of file targets handed to the engine's checker ahead of their jobs: before a target's job runs, its
// document and the next targets' go to the checker, so that the checker goes on to the next documents while the
// program reads and records the last one's findings. A job of its own, made and freed at once, hands a document
// over; the target's job is made and run as ever, and the engine takes the checker's reply for it when its
// document is the same. Nothing is handed over around a target that is not a file to validate, so that every
// document handed over is the next one checked.
class TChecksAhead {
public:
  // True when the target's page has been handed over (now or before): its file was a small regular file then.
  bool Before(BatchWizardJobClass* Job, int I, int N) {
    auto* T = static_cast<batchwiztargetclass*>(Job->temporaryTargets.getPointer(I));
    // A target handed over already had a small regular file then: its file is not looked at again here.
    const bool Handed = !Sent.empty() && Sent.front() == T;
    if (!(Handed ? SendableKind(T, Job) : Sendable(T, Job))) {
      Sent.clear();
      return false;
    }
    if (!Handed) {
      Sent.clear();
      if (!Send(T, Job)) {
        return false;
      }
    } else {
      Sent.pop_front();  // its job runs now
    }
    std::size_t Have = 0;
    for (int K = I + 1; K < N && Have < Depth; ++K) {
      auto* Next = static_cast<batchwiztargetclass*>(Job->temporaryTargets.getPointer(K));
      if (Next == nullptr || Next->has(TARGET_PROCESSED) || Next->has(TARGET_DIRECTORY) || !Next->has(TARGET_PROCESS)) {
        continue;  // not processed: the loop passes it by
      }
      if (Have < Sent.size()) {
        if (Sent[Have] != Next) {
          return true;
        }
        ++Have;
        continue;
      }
      if (!Sendable(Next, Job) || !Send(Next, Job)) {
        return true;
      }
      Sent.push_back(Next);
      ++Have;
    }
    return true;
  }

private:
  // Only a small page's file: handing a document over reads it whole on the window's thread, which a large page
  // (whose own job runs beside the windows) would hold for seconds.
  static bool SendableKind(const batchwiztargetclass* T, const BatchWizardJobClass* Job) {
    return T != nullptr && Job->toolNumber == TOOL_VALIDATE && T->sourceDocument == nullptr && T->has(TARGET_PROCESS) &&
           !T->has(TARGET_PROCESSED) && !T->has(TARGET_DIRECTORY) && (T->kindFlags & TARGET_KIND_STYLE_SHEET) == 0;
  }
  static bool Sendable(batchwiztargetclass* T, const BatchWizardJobClass* Job) {
    if (!SendableKind(T, Job)) {
      return false;
    }
    const std::string File = FileOf(T);
    struct stat Info {};
    return !File.empty() && ::stat(File.c_str(), &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_size < BesidePageBytes;
  }
  static std::string FileOf(batchwiztargetclass* T) {
    if (T->has(TARGET_URL)) {
      return T->webOrigin != nullptr ? std::string(T->webOrigin->localFile.text, T->webOrigin->localFile.length)
                                     : std::string();
    }
    return std::string(T->targetText.text, T->targetText.length);
  }
  // Through the engine's entry points themselves: a failure here is no failure of the run (the target's own job
  // meets and reports it).
  static bool Send(batchwiztargetclass* T, BatchWizardJobClass* Job) {
    const auto& E = ZUBCalls;
    if (E.ZUBGetNewHandle == nullptr || E.ZUBSetInteger == nullptr || E.ZUBSetString == nullptr ||
        E.ZUBSetFlag == nullptr || E.ZUBRunJob == nullptr || E.ZUBFreeHandle == nullptr) {
      return false;
    }
    const int H = E.ZUBGetNewHandle(ZUB_KIND_JOB);
    if (H < 0) {
      return false;
    }
    const std::string File = FileOf(T);
    const bool Made = E.ZUBSetInteger(H, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP) >= 0 &&
                      E.ZUBSetInteger(H, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE) >= 0 &&
                      E.ZUBSetString(H, ZUB_JOB_NAME, File.c_str()) >= 0 &&
                      E.ZUBSetFlag(H, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1) >= 0 &&
                      E.ZUBSetFlag(H, ZUB_JOB_FLAGS, ZUB_JOB_NO_STRUCTURE, 1) >= 0 &&  // as its job asks
                      (Job->configurationIndex < 0 || EngineVersion() <= 45090 ||
                       E.ZUBSetInteger(H, ZUB_JOB_CONFIGURATION, Job->configurationIndex) >= 0);
    const bool Sent = Made && E.ZUBRunJob(Owner(Job), ConfigHandle(), H, ZUB_RUN_AHEAD) == 0;
    (void)E.ZUBFreeHandle(H, 0);
    return Sent;
  }
  // The next targets, handed over in their order: enough that the checker still has a page to go on to while the
  // program records the findings of a large page (many times as long as a small page's check takes) or is held up
  // for a while; with two, the checker ran dry once in every few pages of a real site.
  static constexpr std::size_t Depth = 6;
  std::deque<const batchwiztargetclass*> Sent;
};

// Moves the followed links into the temporary list while the limit allows; the rest are deleted.
void MoveFollowedLinks(BatchWizardJobClass* Job) {
  const batchwizclass* S = BatchSettings();
  const int Limit = S != nullptr ? S->targetListLimit : 1000;
  int I = 0;
  for (; I < Job->followedLinks.getCount(); ++I) {
    if (Job->temporaryTargets.getCount() >= Limit) {
      ReportTargetLimitReached(Job);
      break;
    }
    auto* L = static_cast<batchwiztargetclass*>(Job->followedLinks.getPointer(I));
    L->reset(TRESET_RUN | TRESET_PROCESS);
    if (Job->temporaryTargets.addPointer(L, CompareTargetsCallback) < 0) {
      break;
    }
    Job->followedLinks.elements[I] = nullptr;  // moved: the temporary list owns it now
  }
  (void)Job->followedLinks.removeAllPointers(0);  // frees the links not moved; null slots are skipped
}

}  // namespace

int ProcessArray(int* AbortWord, BatchWizardJobClass* Job) {
  (void)AbortWord;  // the job reads its host's abort word
  if (Job == nullptr || Job->host == nullptr) {
    return TARGETRUN_NO_JOB;
  }
  BatchWizardHost& Host = *Job->host;
  const int P0 = Host.GetProgress();
  const batchwizclass* S = BatchSettings();
  const int Limit = S != nullptr ? S->targetListLimit : 1000;
  int Done = 0;
  int Validated = 0;
  bool Stopped = false;
  // A target's message table is made while the next target is checked.
  TMessageTables Tables;
  TChecksAhead Ahead;
  while (!Stopped && !Job->aborted() && Job->anotherPass != 0) {
    const int N = Job->temporaryTargets.getCount();
    Job->anotherPass = 0;
    for (int I = 0; I < N; ++I) {
      Host.ProcessMessages();
      if (Job->aborted()) {
        Job->Log(LOG_L1, StrStore(), LOG_ABORT);
        Stopped = true;
        break;
      }
      auto* T = static_cast<batchwiztargetclass*>(Job->temporaryTargets.getPointer(I));
      if (T == nullptr || T->has(TARGET_PROCESSED) || T->has(TARGET_DIRECTORY)) {
        continue;
      }
      if (!T->has(TARGET_PROCESS)) {
        T->setBit(TARGET_PROCESSED, true);
      } else {
        const bool SmallPage = Ahead.Before(Job, I, N);
        if (!ProcessOne(T, Job, Validated, Tables, SmallPage)) {
          continue;
        }
      }
      Job->reportAhead.TargetDone(Job, Tables);
      ++Done;
      const int Total = std::min(N + Job->followedLinks.getCount(), Limit);
      if (Total > 0) {
        const int Value = P0 + static_cast<int>(static_cast<double>(Done) / Total * 80);
        Host.SetProgressWithCounts(Value, Done, PROGRESS_SET | PROGRESS_COUNTS, Total);
      }
    }
    Tables.Finish(Job);
    Job->anotherPass = Job->followedLinks.getCount() > 0 && !Job->aborted() && !Stopped ? 1 : 0;
    if (Job->anotherPass != 0 && Job->limitReached == 0) {
      MoveFollowedLinks(Job);
    } else if (Job->limitReached != 0) {
      (void)Job->followedLinks.removeAllPointers(0);  // no room left for them
      Job->anotherPass = 0;
    }
    if (Job->anotherPass != 0) {
      Job->Log(LOG_L2, StrStore("Making another pass to validate the followed links..."));
      (void)StartDownloads(Job, &Host.abortWord, DOWNLOAD_START);  // failures are logged per target
      WaitForDownloads(Job, &Host.abortWord, DOWNLOAD_WAIT);
    }
  }
  if (Validated > 0) {
    StrStore Line;
    Line.appendInt(Validated).append(" targets validated, ").appendInt(Job->targetReportCount);
    Job->Log(LOG_L1, Line.append(" target reports generated."));
  }
  if (Job->ToolMakesReports() && Job->optionFlags.has(BWF::LinkCheckWhenValidating)) {
    (void)CheckAllLinks(&Job->temporaryTargets, Job);  // always 0 here
  }
  if (ZUBCalls.ZUBSetInteger3 != nullptr) {
    (void)ZUBCalls.ZUBSetInteger3(ZUB_VALIDATE_ALL_DONE, 1);  // a mark for the engine; nothing depends on it here
  }
  return 0;
}

namespace {

// The address by which a link and a download of the page it names are matched: resolved as browsers read it,
// without its user part and its fragment.
std::string DownloadKey(const char* Address) {
  std::string Key;
  if (ResolveWebAddress("", Address != nullptr ? Address : "", Key) != TAddressResult::Resolved) {
    Key = Address != nullptr ? Address : "";
  }
  Key = AddressWithoutUserPart(Key);
  Key.erase(std::min(Key.find('#'), Key.size()));
  return Key;
}

using TFailedDownloads = std::unordered_map<std::string, const batchwiztargetclass*>;

// The web targets of the run that could not be taken and say why, by DownloadKey. An address the run also took
// (with other credentials, say) is left out: its links may lead to either.
TFailedDownloads FailedDownloads(PointerArrayManager* Temporary) {
  TFailedDownloads Failed;
  std::vector<std::string> Taken;
  for (int I = 0; I < Temporary->getCount(); ++I) {
    const auto* T = static_cast<const batchwiztargetclass*>(Temporary->getPointer(I));
    if (T == nullptr || !T->has(TARGET_URL)) {
      continue;
    }
    const bool Requested = T->webOrigin != nullptr && T->webOrigin->requestedAddress.length > 0;
    std::string Key = DownloadKey(Requested ? T->webOrigin->requestedAddress.text : T->targetText.text);
    if (!T->has(TARGET_FAILED) && T->has(TARGET_PROCESSED)) {
      Taken.push_back(std::move(Key));
    } else if (T->has(TARGET_FAILED) && T->failureReason.length > 0) {
      Failed.emplace(std::move(Key), T);
    }
  }
  for (const std::string& Key : Taken) {
    Failed.erase(Key);
  }
  return Failed;
}

// A link to a page the run could not take says why in its comment. One whose download failed shows that failure
// whatever the link check found at its address (a HEAD answered while the page itself could not be had, or an
// answer kept from before): the download's status, its reason as the comment, and the link counted as bad; the
// list's counts are made again. Any other link keeps the status the check found (a page outside the limit of the
// links followed, or not taken because the run was stopped, may well be there).
void ShowFailedDownloads(PointerArrayManager* Links, const TFailedDownloads& Failed) {
  bool Changed = false;
  for (int I = 0; I < Links->getCount(); ++I) {
    auto* Link = static_cast<LinkEntry*>(Links->getPointer(I));
    const auto It = Link != nullptr ? Failed.find(DownloadKey(Link->address.text())) : Failed.end();
    if (It == Failed.end()) {
      continue;
    }
    const batchwiztargetclass* T = It->second;
    if (T->failureStatus.length == 0) {
      (void)Link->setExtraString(LINK_STR_COMMENT, T->failureReason.text);  // as below
      continue;
    }
    const bool SameText = std::strcmp(T->failureReason.text, T->failureStatus.text) == 0;
    const char* Texts[] = {T->failureStatus.text, SameText ? "" : T->failureReason.text};
    // A text that cannot be stored keeps the one before; the status still counts the link as bad.
    (void)Link->setExtraString(LINK_STR_STATUS, Texts[0]);
    (void)Link->setExtraString(LINK_STR_COMMENT, Texts[1]);
    Link->spareInts.getIntRef(LINK_INT_STATUS) = LINK_BAD;
    Changed = true;
  }
  if (!Changed) {
    return;
  }
  int Counts[LINK_WARNING + 1] = {};
  for (int I = 0; I < Links->getCount(); ++I) {
    const auto* Link = static_cast<const LinkEntry*>(Links->getPointer(I));
    const int Status = Link != nullptr ? Link->spareInts.getInt(LINK_INT_STATUS) : 0;
    Counts[Status >= LINK_NOT_CHECKED && Status <= LINK_WARNING ? Status : 0]++;
  }
  (void)Links->setTag(LINKS_TAG_GOOD, Counts[LINK_GOOD]);  // a tag that cannot be stored reads back as 0
  (void)Links->setTag(LINKS_TAG_BAD, Counts[LINK_BAD]);
  (void)Links->setTag(LINKS_TAG_WARNING, Counts[LINK_WARNING]);
  (void)Links->setTag(LINKS_TAG_NOT_CHECKED, Counts[LINK_NOT_CHECKED]);
}

}  // namespace

int CheckAllLinks(PointerArrayManager* Temporary, BatchWizardJobClass* Job) {
  if (Temporary == nullptr || Job == nullptr) {
    return TARGETRUN_NO_JOB;
  }
  const unsigned long long Start = Clock().MonotonicNs();
  Job->Log(LOG_L1, StrStore("Checking links (this could take awhile)..."));
  for (int I = 0; I < Temporary->getCount(); ++I) {
    auto* T = static_cast<batchwiztargetclass*>(Temporary->getPointer(I));
    if (T != nullptr && T->linkList != nullptr) {
      (void)SubmitLinksForCheck(T->linkList, 1);  // a refusal leaves those links unchecked
    }
  }
  Job->runState |= RUNSTATE_FINAL_LINK_CHECK;
  (void)RunLinkCheckJob(Job->optionFlags.has(BWF::ProgressBar) ? 11 : 3);  // failures are reported by it
  Job->runState &= ~RUNSTATE_FINAL_LINK_CHECK;
  const TFailedDownloads Failed = FailedDownloads(Temporary);
  for (int I = 0; I < Temporary->getCount(); ++I) {
    auto* T = static_cast<batchwiztargetclass*>(Temporary->getPointer(I));
    if (T != nullptr && T->linkList != nullptr) {
      (void)ReadLinkStatuses(T->linkList, 1);  // always 0
      ShowFailedDownloads(T->linkList, Failed);
      T->badLinkCount = T->linkList->tags != nullptr ? T->linkList->tags->getInt(LINKS_TAG_BAD) : 0;
      T->warningLinkCount = T->linkList->tags != nullptr ? T->linkList->tags->getInt(LINKS_TAG_WARNING) : 0;
      T->badLinkCount = T->badLinkCount < 0 ? 0 : T->badLinkCount;
      T->warningLinkCount = T->warningLinkCount < 0 ? 0 : T->warningLinkCount;
    }
  }
  StrStore Line("Links checked in ");
  Job->Log(LOG_L1, Line.appendStore(FormatSeconds(SecondsSince(Start))).append(" seconds."));
  return 0;
}
