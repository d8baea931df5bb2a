// The HTML reports of a batch run: each target's report section, the link tables and the report pages (a single
// page, or a root page with pages of target sections).
#pragma once

#include "core/Strstore.h"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class BatchWizardJobClass;
class FileStore;
class PointerArrayManager;
class batchwiztargetclass;

// Pages of WriteReportPage.
inline constexpr int REPORT_SINGLE_PAGE = -1;
inline constexpr int REPORT_ROOT_PAGE = 0;
// Flags of GetReportPageFileName.
inline constexpr int PAGENAME_FILE_PART = 0x1;
// The second set of page names, used by every other run: "_" before the number (batchreport_1.html).
inline constexpr int PAGENAME_SECOND_SET = 0x2;
// The maker's site and notice written into every page.
inline constexpr const char REPORT_MAKER_SITE[] = "http://www.palvane.com/";
inline constexpr const char REPORT_MAKER_NOTICE[] = "Copyright (c) Palvane. All rights reserved.";

// Results of the report writers below.
inline constexpr int REPORT_WRITTEN = 0;
inline constexpr int REPORT_SKIPPED = 1;            // WriteMessageTable: a clean target that is left out
inline constexpr int REPORT_NOTHING_TO_WRITE = -1;  // no targets, job, handles or memory
inline constexpr int REPORT_NOT_SAVED = -2;         // the page's file could not be written

// Writes the report pages. 0. The pages of a run appear together: they are written under names the current root
// page does not link, made durable, and only then does the new root page replace the old one in one step; the old
// run's pages are removed after that, on a thread of their own (the run does not wait for it). No file other than
// one of these reports is ever replaced.
int CompileReports2(BatchWizardJobClass* Job);
// Waits until the pages that the last report written no longer links are removed. Anything that writes report
// pages waits so itself; the program's end waits too.
void WaitForOldReportPages();
// A page of a report of this program (its head carries the report's title and generator).
bool IsOwnReportPage(const char* FileName);
// Why the report may not be written to FileName: a file there that is not one of our report pages is kept unless
// the user chose that name in the window (UserChosen). Empty when it may be written.
std::string ReportFileRefusal(const char* FileName, bool UserChosen);
// The report file of the run, and whether the user chose it (in the window or the options) rather than the target
// list file.
StrStore CurrentReportFile(bool* UserChosen);
// Logs Why for FileName and tells it on the standard error, which a run started from the command line shows.
void ReportRefused(BatchWizardJobClass* Job, const char* FileName, const std::string& Why, bool FromList);
// One page (see REPORT_*; n >= 1 a target page); Written counts the targets written. 0, -1 without targets, -2
// when the file cannot be written.
[[nodiscard]] int WriteReportPage(PointerArrayManager* Targets, const char* FileName, int* Written, int Page,
                                  BatchWizardJobClass* Job);
int GetReportPageCount(const BatchWizardJobClass* Job);
// The file of page n: the report file with n (or "_" and n in the second set) before its extension; pages below 1
// give the report file. A report file that is a symbolic link stands for its target, where the root page is
// written: the pages go beside the target and are named after it.
StrStore GetReportPageFileName(const char* ReportFile, int Page, int Flags);
// The same names, made once per report: the report file is looked at on disk (whether it is a link) once, and each
// name chosen is kept, so that the many links between the pages of a long report cost no further look-ups. Safe
// to use from several threads.
class TReportPageNames {
public:
  StrStore Get(const char* ReportFile, int Page, int Flags);

private:
  std::mutex Lock;
  bool Resolved = false;
  std::string Report;  // the report file the names are for
  StrStore Base;       // it, or the target of the link it is
  std::map<std::pair<int, int>, StrStore> Names;  // by page and flags
};
// The navigation paragraph of a page; empty unless the report has several pages.
StrStore BuildPageNavigation(const BatchWizardJobClass* Job, int Page);
// Starts the target's report section (once). 0, -1 when it cannot be made.
int WriteTargetHeading(batchwiztargetclass* Target, BatchWizardJobClass* Job);
void WriteTargetNavigation(FileStore* Page, batchwiztargetclass* Target, BatchWizardJobClass* Job);
// The rows of a target's message table as its section holds them: a row is a run of pieces of text ended by a line
// end, and a source line quoted by many rows (a minified page's findings are all on a few very long lines) is kept
// once, encoded, and shared by their pieces, instead of a copy of the whole row each. Made once, then only read.
class TRowSpool;
struct TTableRows {
  struct TPiece {
    const char* Text;  // null: the end of a line
    std::size_t Length;
  };
  std::vector<TPiece> Pieces;
  std::vector<std::unique_ptr<char[]>> Blocks;  // where the pieces' texts are kept (or in constant texts)
  std::deque<std::string> Lines;                // and the long quoted lines, each taken over whole (never moved)
  // Once the rows are in the run's spool: where they stand there, as a page holds them (each line ended by CR LF);
  // the pieces are then gone.
  const TRowSpool* Spool = nullptr;
  long long SpoolAt = 0;
  std::size_t SpoolLength = 0;
};
// The made rows of a run's message tables, kept on the disk instead of in memory until the report's pages are
// written, so that the run's memory stays flat however many pages with many findings it checks: an unnamed file
// in the report's folder (else the run's working folder, else the system's temporary folder) that goes with the
// run. Rows that cannot be written there stay in memory. Any thread may add and read.
class TRowSpool {
public:
  TRowSpool() = default;
  // The file is closed on a thread of its own, beside the windows: the system frees a spool of some gigabytes as it
  // is closed, which held the closing thread for a second and more. That thread owns the file descriptor it is given
  // and touches nothing else (but the close hook); the spool itself is gone by then.
  ~TRowSpool();
  // Called on the closing thread with the file before it is closed (null: nothing), for a look at where and when
  // the close comes. Set between runs.
  using TCloseHook = void (*)(int Fd);
  static void SetCloseHook(TCloseHook Hook);
  TRowSpool(const TRowSpool&) = delete;
  TRowSpool& operator=(const TRowSpool&) = delete;
  // Makes the file (once; the first folder of Folders where one can be made). Call on the window's thread.
  void Open(const std::vector<std::string>& Folders);
  // Moves the rows into the spool and frees their pieces; false (the rows stay as they are) when they cannot be
  // written.
  bool Take(TTableRows& Rows);
  // Reads Length bytes at At into To; false on a failure.
  bool Read(long long At, char* To, std::size_t Length) const;

private:
  mutable std::mutex Lock;
  int Fd = -1;
  bool Tried = false;
  long long End = 0;
};
// Where a target's message table rows stand: after the first At lines of its section.
struct TSectionRows {
  const FileStore* Section = nullptr;
  int At = 0;
  std::unique_ptr<TTableRows> Rows;
};
// The lines of the target's section as a page holds them (its message table's rows among them), added to Out.
void AppendSectionLines(FileStore* Out, const batchwiztargetclass* Target, const BatchWizardJobClass* Job);
// Reads the target's counts and writes its message table. 1 skipped for a clean target, 0 written, -1 without
// result or job handle. Frees the job handle and, except in a documents run, the result handle.
int WriteMessageTable(batchwiztargetclass* Target, BatchWizardJobClass* Job);
// Message tables written beside a run's jobs: Write does what WriteMessageTable does, except that the rows are
// made on a thread of their own while the caller goes on to the next job (the handles are freed once they are
// made); the rows of one table are made at a time. Finish waits for them (beside the windows with Job, which then
// runs beside a window); the tables are whole when it returns, and at the latest when this is destroyed. Nothing
// else may touch a target's report section meanwhile. The findings of a page are read on the caller's thread, the
// window's messages served every few thousand findings.
class TMessageTables {
public:
  TMessageTables();
  ~TMessageTables();
  TMessageTables(const TMessageTables&) = delete;
  TMessageTables& operator=(const TMessageTables&) = delete;
  int Write(batchwiztargetclass* Target, BatchWizardJobClass* Job);
  void Finish(BatchWizardJobClass* Job = nullptr);
  // Tables handed to the thread so far, and of them those whose rows are made (in the order they were handed).
  std::size_t Handed() const { return HandedCount; }
  std::size_t Made() const;

private:
  struct TState;
  std::unique_ptr<TState> State;
  std::size_t HandedCount = 0;
};
// The target pages of a run's report written while the run goes on, so that the disk works beside the checking:
// a page whose targets are all checked is written as soon as it is full (under the names the current root page
// does not link, made durable), for the page count the run has if every target still to come gets a section. The
// report's compilation keeps the pages so written when they came out as it would write them, and writes the others.
// Not for runs that check links, follow links or report open documents.
class TReportAhead {
public:
  TReportAhead();
  ~TReportAhead();
  TReportAhead(const TReportAhead&) = delete;
  TReportAhead& operator=(const TReportAhead&) = delete;
  // After each target of a run: writes the pages that are full and whose message tables are made.
  void TargetDone(BatchWizardJobClass* Job, TMessageTables& Tables);
  // Waits for the pages being written and forgets them.
  void End();

  struct TState;
  std::unique_ptr<TState> State;
};
// The target's link table (and frees its link list). 0, -1 without a job.
int WriteLinkTable(batchwiztargetclass* Target, BatchWizardJobClass* Job);
// The quoted source line of a message: the characters from Column (from 1) for Length (negative: 1) highlighted;
// the whole line without highlight when the column lies outside it. Encoded.
StrStore QuoteSourceLine(const char* Source, int Column, int Length);
// Adds Text to the lines, split at each line feed (a final line feed ends the last line).
void AddReportText(FileStore* Lines, const char* Text);
// The built-in style sheet's rules, one per line.
extern const char* const BUILT_IN_REPORT_CSS[];
