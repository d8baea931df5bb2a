// One batch run's state and the steps the driver owns: temporary list, exclude strings, folder expansion,
// copy-back of results and the process-No marking.
#include "batchwizard/Batchjob.h"

#include "batchwizard/Batchwizardhost.h"
#include "batchwizard/Httppool.h"
#include "core/Fileinfoclass.h"
#include "core/Prgclass.h"
#include "core/Volatileclass.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/WebAddress.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Clock.h"
#include "platform/win/CrossProcess.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <new>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

// Prepares a batch run on the job's own list of targets and hands the results back afterwards.
// BuildTemporaryTargetList fills temporaryTargets from documents or from the listed targets that
// qualify; ExpandDirectories then adds the entries of folder targets to that same list, linking
// each one to its folder through sourceTarget. CopyResultsBack later moves results along those
// links, and SetProcessNoForCleanTargets reads the resulting counts, so it belongs after the
// copy-back. Abort requests and log lines go through the job's host, and settings come from the
// global prg; either may be null.
batchwizclass* BatchSettings() { return prg != nullptr ? prg->batchWizard : nullptr; }

PointerArrayManager* BatchTargetList() {
  return prg != nullptr && prg->volatileState != nullptr ? prg->volatileState->batchTargets : nullptr;
}

// StartNs must come from the same monotonic clock. The subtraction is done on integers before the
// conversion, so no precision is lost on large clock values: a difference of 2500000000 gives 2.5.
double SecondsSince(unsigned long long StartNs) { return static_cast<double>(Clock().MonotonicNs() - StartNs) / 1e9; }

// Format must hold exactly one floating-point conversion, since Seconds is the only argument. Text
// beyond 63 characters is cut off by snprintf.
StrStore FormatSeconds(double Seconds, const char* Format) {
  char Text[64];
  std::snprintf(Text, sizeof(Text), Format, Seconds);
  return StrStore(Text);
}

// The tool is copied once here, so a later change of the setting does not affect a job that
// already exists. Without settings the job validates.
BatchWizardJobClass::BatchWizardJobClass(BatchWizardHost* Host) : host(Host) {
  const batchwizclass* S = BatchSettings();
  toolNumber = S != nullptr ? S->toolNumber : TOOL_VALIDATE;
}

BatchWizardJobClass::~BatchWizardJobClass() {
  reportAhead.End();  // the pages it still writes read the targets' sections
  // The pool goes first: its clients may still name targets, and their streams hold the download files open.
  {
    // Each client has windows other programs could find: the list of them is written once, not once per window.
    const CrossProcess::TPublishBatch Once;
    (void)httpSlots.removeAllPointers(1);  // the slot callback never refuses
  }
  (void)followedLinks.removeAllPointers(1);  // nor does the target callback
  (void)temporaryTargets.removeAllPointers(1);
}

// A job without a host can't be aborted. The word is read anew on each call, so long loops have to
// keep asking.
bool BatchWizardJobClass::aborted() const { return host != nullptr && (host->abortWord & ABORT_REQUESTED) != 0; }

// Without a host the line is dropped. A null text is logged as an empty line, which
// ExpandDirectories uses to send a bare LOG_ABORT entry.
void BatchWizardJobClass::Log(int Level, const StrStore& Text, int Flags) const {
  if (host != nullptr) {
    // No log line shows the password of an address.
    host->AddLogLine(Level, StrStore(HidePasswords(Text.text != nullptr ? Text.text : "").c_str()), Flags);
  }
}

// Replaces the whole list with the pieces between semicolons. Runs of semicolons yield no empty
// pieces, so ";a;;b" gives "a" and "b"; spaces are kept as part of a piece. A null text just
// clears the list.
void BatchWizardJobClass::SetExcludeStrings(const char* Text) {
  (void)excludeStrings.removeAllPointers(0);  // the string callback never refuses
  if (Text == nullptr) {
    return;
  }
  const char* P = Text;
  while (*P != 0) {
    while (*P == ';') {
      ++P;
    }
    const char* Start = P;
    while (*P != 0 && *P != ';') {
      ++P;
    }
    if (P > Start) {
      auto* Piece = new (std::nothrow) StrStore;
      // The list owns the piece only once addPointer has succeeded, so it is deleted here on any
      // failure. The pieces added before that stay in force.
      if (Piece == nullptr || Piece->setString(Start, static_cast<int>(P - Start)) == 0 ||
          excludeStrings.addPointer(Piece) < 0) {
        delete Piece;
        return;
      }
    }
  }
}

// Tests a name against the exclude strings as prefixes, ignoring case: "draft" rejects
// "Draft1.html" but not "mydraft.html". With EXCLUDE_GIVEN_TEXT the name is Text and Target may be
// null; otherwise it is the target's display name. With no name there is nothing to match, so the
// answer is true.
bool BatchWizardJobClass::PassesExcludeStrings(batchwiztargetclass* Target, const char* Text, int Flags) const {
  const char* Name =
      (Flags & EXCLUDE_GIVEN_TEXT) != 0 ? Text : (Target != nullptr ? Target->getString(TGET_DISPLAY_NAME) : nullptr);
  if (Name == nullptr) {
    return true;
  }
  const StrStore N(Name);
  for (int I = 0; I < excludeStrings.getCount(); ++I) {
    const auto* S = static_cast<const StrStore*>(excludeStrings.getPointer(I));
    // An empty string is a prefix of every name and would exclude everything, hence the length
    // test.
    if (S != nullptr && S->length > 0 && N.startsWithNoCase(S->text) != 0) {
      return false;
    }
  }
  return true;
}

namespace {

// Decides whether a listed target takes part in this run. URL targets are kept only for tools that
// make reports, and TARGET_NEVER_VALIDATE matters only to the validation tool, so the same list
// can give different runs for different tools.
bool Qualifies(const BatchWizardJobClass* Job, batchwiztargetclass* T) {
  if (!T->has(TARGET_PROCESS)) {
    return false;
  }
  const int Tool = Job->toolNumber;
  if (T->has(TARGET_URL) && !BatchWizardJobClass::ToolMakesReports(Tool)) {
    return false;
  }
  if (T->has(TARGET_NEVER_VALIDATE) && Tool == TOOL_VALIDATE) {
    return false;
  }
  return Job->PassesExcludeStrings(T, nullptr, 0);
}

}  // namespace

// Null entries and targets that don't qualify are skipped without an error. On TEMPLIST_NO_MEMORY
// the targets added so far remain in the job's list, which frees them when the job is destroyed.
int BuildTemporaryTargetList(PointerArrayManager* Source, BatchWizardJobClass* Job, int Flags) {
  if (Source == nullptr || Job == nullptr) {
    return TEMPLIST_NO_LIST;
  }
  for (int I = 0; I < Source->getCount(); ++I) {
    batchwiztargetclass* T = nullptr;
    // The flag also tells what type the source pointers are cast to, so it must match the list
    // passed in. If both flags are set, the document one wins; with neither, nothing is added and
    // the result is still TEMPLIST_BUILT.
    if ((Flags & TEMPLIST_DOCUMENTS) != 0) {
      auto* Document = static_cast<fileinfoclass*>(Source->getPointer(I));
      if (Document == nullptr) {
        continue;
      }
      T = new (std::nothrow) batchwiztargetclass;
      if (T != nullptr) {
        T->sourceDocument = Document;
        T->sourceSerial = Document->serial;
        const char* Name = Document->GetName(NAME_DISPLAY);
        T->targetText.assign(Name != nullptr && *Name != 0 ? Name : UNTITLED_NAME);
        T->setBit(TARGET_FILE, true);
      }
    } else if ((Flags & TEMPLIST_ACTIVE_TARGETS) != 0) {
      auto* Original = static_cast<batchwiztargetclass*>(Source->getPointer(I));
      if (Original == nullptr || !Qualifies(Job, Original)) {
        continue;
      }
      T = Original->clone();
      if (T != nullptr) {
        T->listView = nullptr;  // run copies have no rows
      }
    } else {
      continue;
    }
    if (T == nullptr) {
      return TEMPLIST_NO_MEMORY;
    }
    // Documents are added without a compare callback, while clones of listed targets are added
    // with one.
    const int At = (Flags & TEMPLIST_DOCUMENTS) != 0 ? Job->temporaryTargets.addPointer(T)
                                                     : Job->temporaryTargets.addPointer(T, CompareTargetsCallback);
    if (At < 0) {
      delete T;
      return TEMPLIST_NO_MEMORY;
    }
  }
  return TEMPLIST_BUILT;
}

void ReportTargetLimitReached(BatchWizardJobClass* Job) {
  // The latch keeps the message to one per job, although the limit is tested again for each entry
  // and each pass.
  if (Job->limitReached != 0) {
    return;
  }
  Job->limitReached = 1;
  const batchwizclass* S = BatchSettings();
  StrStore Line("No more targets will be added because maximum number of targets (");
  Line.appendInt(S != nullptr ? S->targetListLimit : 0).append(") has been reached.");
  Job->Log(LOG_L1, Line, LOG_ERROR);
}

namespace {

// True (after reporting it) when a validation run has as many targets as it may have.
bool AtLimit(BatchWizardJobClass* Job) {
  const batchwizclass* S = BatchSettings();
  // The limit is reached at equality: with a limit of 100, the hundredth target already makes this
  // true. Other tools and a job without settings have no limit.
  if (Job->toolNumber != TOOL_VALIDATE || S == nullptr || Job->temporaryTargets.getCount() < S->targetListLimit) {
    return false;
  }
  ReportTargetLimitReached(Job);
  return true;
}

// The name the program gives its temporary copies of documents begins with this.
constexpr std::string_view TEMPORARY_COPY_PREFIX = "~zub_";

struct FolderEntry {
  std::string name;
  bool folder = false;
};

// The entries of a folder, sorted by name; false when it cannot be read or was expanded before in this run.
bool ReadFolder(BatchWizardJobClass* Job, const std::string& Path, std::vector<FolderEntry>& Entries) {
  struct stat Info {};
  if (::stat(Path.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode)) {
    return false;
  }
  // Device and inode identify a folder whatever path led to it. A link back to a parent folder
  // therefore fails the insert and ends there instead of being expanded round and round. The pair
  // is recorded before the folder is opened, so one that can't be opened isn't tried again either.
  if (!Job->expandedFolders
           .insert({static_cast<unsigned long long>(Info.st_dev), static_cast<unsigned long long>(Info.st_ino)})
           .second) {
    return false;
  }
  DIR* D = ::opendir(Path.c_str());
  if (D == nullptr) {
    return false;
  }
  while (const dirent* E = ::readdir(D)) {
    FolderEntry Entry;
    Entry.name = E->d_name;
    if (Entry.name == "." || Entry.name == "..") {
      continue;
    }
    // The folder tells what most entries are; a link (or an entry of a file system that does not say) is looked
    // at itself, through the link.
    if (E->d_type == DT_REG || E->d_type == DT_DIR) {
      Entry.folder = E->d_type == DT_DIR;
    } else {
      struct stat EntryInfo {};
      if (::fstatat(::dirfd(D), E->d_name, &EntryInfo, 0) != 0) {
        continue;  // a dangling link
      }
      Entry.folder = S_ISDIR(EntryInfo.st_mode);
    }
    // The program's own temporary copies (a page previewed in the browser pane has one beside it) are no pages.
    if (!Entry.folder && Entry.name.starts_with(TEMPORARY_COPY_PREFIX)) {
      continue;
    }
    Entries.push_back(std::move(Entry));
  }
  ::closedir(D);
  // readdir promises no order, so sorting makes the order of additions, and the entries that still
  // fit under the limit, repeatable. The comparison is by bytes: "B" comes before "a".
  std::sort(Entries.begin(), Entries.end(), [](const FolderEntry& A, const FolderEntry& B) { return A.name < B.name; });
  return true;
}

// Expands one folder target; false when the run must stop (abort or the limit).
bool ExpandOne(BatchWizardJobClass* Job, batchwiztargetclass* T) {
  // This must happen whatever comes of the read. ExpandDirectories repeats while it meets a folder
  // with this bit, so leaving it set would keep that loop going for ever.
  T->setBit(TARGET_PROCESS, false);
  StrStore Folder(T->targetText);
  // Trailing delimiters are removed and exactly one is put back below, so "/site//" becomes
  // "/site/". The length test keeps the root "/" whole, and the later check then adds no second
  // delimiter to it.
  while (Folder.length > 1 && Folder.text[Folder.length - 1] == PathDelim) {
    Folder.cut(1, 1);
  }
  StrStore Line("Expanding directory target \"");
  Job->Log(LOG_L1, Line.appendStore(Folder).append("\"..."));
  StrStore Path(Folder);
  if (Path.length == 0 || Path.text[Path.length - 1] != PathDelim) {
    Path.appendChar(PathDelim);
  }
  std::vector<FolderEntry> Entries;
  if (!ReadFolder(Job, Path.text, Entries)) {
    // An unreadable or already expanded folder doesn't stop the run; the other folders are still
    // expanded.
    return true;
  }
  for (const FolderEntry& E : Entries) {
    ExpandDirectoriesAux(Job, &Job->temporaryTargets, T, Path, E.name.c_str(), E.folder);
    // Checked after each entry, so a huge folder can overshoot neither an abort nor the limit by
    // more than one entry.
    if (Job->aborted() || AtLimit(Job)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void ExpandDirectories(BatchWizardJobClass* Job, int* AbortWord) {
  (void)AbortWord;  // the job reads its host's abort word
  const unsigned long long Start = Clock().MonotonicNs();
  bool Stop = false;
  bool Expanded = true;
  // Subfolders become targets themselves, so passes repeat until one meets no folder left to
  // process. The last pass therefore only confirms that nothing remains.
  while (Expanded && !Stop) {
    Expanded = false;
    // The count is fixed for the pass because ExpandOne adds to this same list. Entries beyond it
    // wait for the next pass.
    const int N = Job->temporaryTargets.getCount();
    for (int I = 0; I < N && !Stop; ++I) {
      if (Job->host != nullptr) {
        Job->host->ProcessMessages();
      }
      if (Job->aborted() || AtLimit(Job)) {
        Stop = true;
        break;
      }
      auto* T = static_cast<batchwiztargetclass*>(Job->temporaryTargets.getPointer(I));
      if (T == nullptr || !T->has(TARGET_PROCESS) || !T->has(TARGET_DIRECTORY)) {
        continue;
      }
      Expanded = true;
      Stop = !ExpandOne(Job, T);
    }
  }
  if (Job->aborted()) {
    Job->Log(LOG_L1, StrStore(), LOG_ABORT);
  }
  StrStore Line("Finished expanding directories in ");
  Job->Log(LOG_L1, Line.appendStore(FormatSeconds(SecondsSince(Start))).append(" seconds."));
}

namespace {

// Adds one file found in a folder, provided its type, the report name and the exclude strings
// allow it. The exclude strings are compared with the bare name here, not with the full path.
void AddFileEntry(BatchWizardJobClass* Job, PointerArrayManager* List, batchwiztargetclass* Folder,
                  const StrStore& Full, const char* Name) {
  if (GetFileTypeByPath(Full.text, nullptr, 1) != 1) {
    return;
  }
  // The comparison is a prefix match on the full path, ignoring case: with the base
  // "/site/report", the file "/site/report-2.html" is left out. An empty base name switches the
  // test off, as it would match every file.
  if (Job->reportBaseName.length > 0 && Full.startsWithNoCase(Job->reportBaseName.text) != 0) {
    StrStore Line("Excluding file target \"");
    Job->Log(LOG_L2, Line.append(Name).append("\" because it appears to be a report file from a previous Batch "
                                              "Wizard run."));
    return;
  }
  if (!Job->PassesExcludeStrings(nullptr, Name, EXCLUDE_GIVEN_TEXT)) {
    StrStore Line("Excluding file target \"");
    Job->Log(LOG_L2, Line.append(Name).append("\" because it matches an exclude string."));
    return;
  }
  batchwiztargetclass* Added = nullptr;
  if (AddTarget(List, Full.text, TARGET_KIND_FILE | ADD_NO_SORT | ADD_NO_ROW, &Added) == ADD_DONE && Added != nullptr) {
    Added->listView = nullptr;
    // This link is what lets CopyResultsBack pass the file's results up to the folder it came
    // from.
    Added->sourceTarget = Folder;
    Added->inheritFollowSettings(*Folder, INHERIT_FOLLOW | INHERIT_LI_BITS);
    StrStore Line("Added file target \"");
    Job->Log(LOG_L2, Line.append(Name).append("\"."));
  }
}

// Adds a subfolder as a target of its own rather than descending into it; a later pass of
// ExpandDirectories expands it. It takes over the parent's follow settings, so they reach down
// through all the levels.
void AddFolderEntry(BatchWizardJobClass* Job, PointerArrayManager* List, batchwiztargetclass* Folder,
                    const StrStore& Full, const char* Name) {
  if (!Folder->has(TARGET_INCLUDE_SUB)) {
    return;
  }
  if (Folder->has(TARGET_SKIP_SPECIAL_FOLDERS)) {
    // Why doubles as the verdict and the end of the log line: null means the folder is kept, and
    // each text starts with the quote that closes the name.
    const char* Why = nullptr;
    if (Name[0] == '_') {
      Why = "\" due to underscore and option set to do so.";
    } else if (CompareText(Name, "CVS") == 0) {
      Why = "\" because of name and option set to do so.";
    } else if (!Job->PassesExcludeStrings(nullptr, Name, EXCLUDE_GIVEN_TEXT)) {
      Why = "\" because it matches an exclude string.";
    }
    if (Why != nullptr) {
      StrStore Line("Excluding directory target \"");
      Job->Log(LOG_L2, Line.append(Name).append(Why));
      return;
    }
  }
  batchwiztargetclass* Added = nullptr;
  const int Flags = TARGET_KIND_DIRECTORY | TARGET_KIND_WITH_SUB | ADD_NO_SORT | ADD_NO_ROW;
  if (AddTarget(List, Full.text, Flags, &Added) == ADD_DONE && Added != nullptr) {
    Added->listView = nullptr;
    Added->sourceTarget = Folder;
    Added->inheritFollowSettings(*Folder, INHERIT_FOLLOW | INHERIT_LI_BITS);
    StrStore Line("Added directory target \"");
    Job->Log(LOG_L2, Line.append(Name).append("\"."));
  }
}

}  // namespace

// FolderPath must already end in a delimiter, because Name is appended to it directly. ExpandOne
// sees to that.
void ExpandDirectoriesAux(BatchWizardJobClass* Job, PointerArrayManager* List, batchwiztargetclass* Folder,
                          const StrStore& FolderPath, const char* Name, bool IsFolder) {
  StrStore Full(FolderPath);
  Full.append(Name);
  if (IsFolder) {
    AddFolderEntry(Job, List, Folder, Full, Name);
  } else {
    AddFileEntry(Job, List, Folder, Full, Name);
  }
  if (Job->host != nullptr) {
    Job->host->ProcessMessages();
  }
}

void CopyResultsBack(BatchWizardJobClass* Job, PointerArrayManager* Temporary, PointerArrayManager* List) {
  const unsigned long long Start = Clock().MonotonicNs();
  // Old counts are cleared before anything is moved in, so that this run's results don't mix with
  // those of an earlier one. Targets not marked for processing keep theirs.
  for (int I = 0; I < List->getCount(); ++I) {
    auto* T = static_cast<batchwiztargetclass*>(List->getPointer(I));
    if (T != nullptr && T->has(TARGET_PROCESS)) {
      T->reset(TRESET_COUNTS);
    }
  }
  bool Moved = true;
  // Each move carries results one link up, and a folder usually stands before its files in the
  // list. If file F belongs to folder A, and A has a source too, the first pass moves F's results
  // to A and the second moves them on from A. The loop ends only because moveResultsTo returns 0
  // once there is nothing left to hand over.
  while (Moved) {
    Moved = false;
    for (int I = 0; I < Temporary->getCount(); ++I) {
      auto* T = static_cast<batchwiztargetclass*>(Temporary->getPointer(I));
      if (T != nullptr && T->sourceTarget != nullptr && T->moveResultsTo(T->sourceTarget) != 0) {
        Moved = true;
      }
    }
  }
  // Rows are refreshed only after all moves are done, so each shows its final results and is
  // updated once.
  for (int I = 0; I < List->getCount(); ++I) {
    auto* T = static_cast<batchwiztargetclass*>(List->getPointer(I));
    if (T != nullptr) {
      T->updateListItem(ROW_RESULTS | ROW_KEEP_PAGE);
    }
  }
  const batchwizclass* S = BatchSettings();
  BatchTargetView* View = DefaultBatchTargetView();
  // Sorting waits until the rows are updated, and is done only if the sort order has this bit; the
  // view may be absent.
  if (View != nullptr && S != nullptr && (S->sortOrder & 0x10) != 0) {
    View->Sort();
  }
  StrStore Line("Updated target list in ");
  Job->Log(LOG_L3, Line.appendStore(FormatSeconds(SecondsSince(Start))).append(" seconds."));
}

void SetProcessNoForCleanTargets(BatchWizardJobClass* Job, PointerArrayManager* List) {
  int Changed = 0;
  for (int I = 0; I < List->getCount(); ++I) {
    auto* T = static_cast<batchwiztargetclass*>(List->getPointer(I));
    // A negative badLinkCount passes as no bad links, whereas the error and warning counts must be
    // exactly zero. Targets already set to 'No' are passed over, so Changed counts real changes
    // only.
    if (T != nullptr && T->has(TARGET_PROCESS) && T->badLinkCount <= 0 && T->errorCount == 0 && T->warningCount == 0) {
      (void)T->setInt(List, static_cast<int>(T->targetFlags & ~TARGET_PROCESS), TINT_FLAGS);  // always 0
      ++Changed;
    }
  }
  const batchwizclass* S = BatchSettings();
  BatchTargetView* View = DefaultBatchTargetView();
  if (View != nullptr && S != nullptr && (S->sortOrder & 0x4) != 0) {
    View->Sort();
  }
  StrStore Line("Changed ");
  Job->Log(LOG_L3, Line.appendInt(Changed).append(" targets from process 'Yes' to process 'No'."));
}
