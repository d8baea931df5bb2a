// BatchWizardJobClass, the state of one batch run, and the steps of the run that the driver owns: the temporary
// target list, the exclude strings, the folder expansion, the copy-back of results and the process-No marking.
#pragma once

#include "batchwizard/Batchreports.h"
#include "core/Batchwizclass.h"
#include "core/Filestore.h"
#include "core/Mainwindowservices.h"
#include "core/Pointerarraymanager.h"
#include "core/Strstore.h"

#include <map>
#include <memory>
#include <string>
#include <set>
#include <utility>

class BatchWizardHost;

// Tools of a run.
inline constexpr int TOOL_VALIDATE = 1;
inline constexpr int TOOL_UPPERCASE = 2;
inline constexpr int TOOL_LOWERCASE = 3;
inline constexpr int TOOL_STRIP_TAGS = 4;
inline constexpr int TOOL_CONVERT = 5;
inline constexpr int TOOL_TEMPLATE = 6;
inline constexpr int TOOL_LINK_CHECK = 7;
inline constexpr int TOOL_SPELL_CHECK = 8;
inline constexpr int TOOL_QUOTE = 9;

// Flags of BuildTemporaryTargetList.
inline constexpr int TEMPLIST_ACTIVE_TARGETS = 0x1;
inline constexpr int TEMPLIST_DOCUMENTS = 0x2;
inline constexpr int TEMPLIST_SORTED = 0x4;
// Flags of PassesExcludeStrings.
inline constexpr int EXCLUDE_GIVEN_TEXT = 0x1;
// Bits of BatchWizardJobClass::cssFlags.
inline constexpr int CSS_EXTERNAL_SHEET = 0x1;  // the reports link the style sheet instead of holding the built-in one

// The batch wizard's settings of the root object, or null without one.
batchwizclass* BatchSettings();
// The batch target list of the run-time state, or null.
PointerArrayManager* BatchTargetList();

int FreeHttpSlot(void* Element);

// One batch run. Made by the driver, deleted at the end of the run with its temporary targets (which hand their
// result handles to their documents and delete their download files) and its download pool.
class BatchWizardJobClass {
public:
  explicit BatchWizardJobClass(BatchWizardHost* Host);
  ~BatchWizardJobClass();
  BatchWizardJobClass(const BatchWizardJobClass&) = delete;
  BatchWizardJobClass& operator=(const BatchWizardJobClass&) = delete;

  // The made rows of the targets' message tables (declared before what reads them, so that it goes last).
  TRowSpool rowSpool;

  // The report's pages written while the run goes on (ended before the targets go: its writers read them).
  TReportAhead reportAhead;

  // The message table rows of the targets' sections (see TTableRows), kept apart from their other lines. Changed
  // only by the thread that runs the jobs; a table's rows are read once they are made.
  std::map<const batchwiztargetclass*, TSectionRows> sectionRows;

  PointerArrayManager followedLinks{FreeBatchTarget};
  int toolNumber = 1;
  int callerFlags = 0;  // PROCESS_DOCUMENTS: a run over a ready list of open documents
  BatchOptionFlags optionFlags{0u};
  int anotherPass = 1;
  int limitReached = 0;
  int targetReportCount = 0;
  int runState = 0;  // RUNSTATE_*
  PointerArrayManager temporaryTargets{FreeBatchTarget};
  PointerArrayManager* sourceList = nullptr;
  PointerArrayManager httpSlots{FreeHttpSlot};
  int configurationIndex = -1;
  StrStore reportBaseName;
  StrStore cssLinkName;
  std::unique_ptr<FileStore> footerLines;
  int cssFlags = 0;  // CSS_EXTERNAL_SHEET
  // The style sheet this run made beside the report (none was there): removed with the report's pages when the
  // report cannot be written. Empty otherwise.
  std::string cssMadeByRun;
  // The names this run's report pages take: 0 the plain ones, PAGENAME_SECOND_SET the others. A run writes its
  // pages under the names the report's current root page does not link, so that a reader never meets a mix.
  int reportPageSet = 0;
  // The file names of this run's report pages, made once each.
  mutable TReportPageNames pageNames;
  // The list had no target to process (every one set to 'No', excluded, or a folder without pages): the report
  // says so above its empty summary.
  bool nothingToProcess = false;
  PointerArrayManager excludeStrings{FreeStrStore};
  BatchWizardHost* host;  // the window running the job
  // The real folders (device, inode) this run expanded, so that links between folders expand each only once.
  std::set<std::pair<unsigned long long, unsigned long long>> expandedFolders;
  // The pool's limit message was written in this round of downloads.
  bool poolLimitLogged = false;
  // Set by the first asynchronous download of the process.
  static inline bool downloadNoteRead = false;

  bool isDocumentsRun() const { return (callerFlags & PROCESS_DOCUMENTS) != 0; }
  bool aborted() const;
  bool ToolMakesReports() const { return ToolMakesReports(toolNumber); }
  static bool ToolMakesReports(int Tool) {
    return Tool == TOOL_VALIDATE || Tool == TOOL_LINK_CHECK || Tool == TOOL_SPELL_CHECK;
  }
  // Replaces the exclude strings with the non-empty pieces of a semicolon-separated text.
  void SetExcludeStrings(const char* Text);
  // False when the target's display name (or, with EXCLUDE_GIVEN_TEXT, Text) begins with an exclude string,
  // ignoring case.
  bool PassesExcludeStrings(batchwiztargetclass* Target, const char* Text, int Flags) const;
  void Log(int Level, const StrStore& Text, int Flags = 0) const;
};

// Results of BuildTemporaryTargetList.
inline constexpr int TEMPLIST_BUILT = 0;
inline constexpr int TEMPLIST_NO_LIST = -1;
inline constexpr int TEMPLIST_NO_MEMORY = -2;
// See TEMPLIST_* for the flags and the results.
[[nodiscard]] int BuildTemporaryTargetList(PointerArrayManager* Source, BatchWizardJobClass* Job, int Flags);
// Expands the folder targets of the temporary list into file targets, pass after pass.
void ExpandDirectories(BatchWizardJobClass* Job, int* AbortWord);
// One folder entry (Name, a folder when IsFolder) of the folder target found at FolderPath (with a final
// separator).
void ExpandDirectoriesAux(BatchWizardJobClass* Job, PointerArrayManager* List, batchwiztargetclass* Folder,
                          const StrStore& FolderPath, const char* Name, bool IsFolder);
// Moves the results of the temporary targets up into the list targets they came from.
void CopyResultsBack(BatchWizardJobClass* Job, PointerArrayManager* Temporary, PointerArrayManager* List);
// Sets process to No for the clean processed targets of the list.
void SetProcessNoForCleanTargets(BatchWizardJobClass* Job, PointerArrayManager* List);
// Logs the target limit once per run.
void ReportTargetLimitReached(BatchWizardJobClass* Job);
// Seconds since a monotonic start time (Clock().MonotonicNs()).
double SecondsSince(unsigned long long StartNs);
// "%.2f" of a value.
StrStore FormatSeconds(double Seconds, const char* Format = "%.2f");
