// The jobs the editor runs through the validator engine for the user: the quick tools, the callback through which
// the engine asks the spell checker about words, the link checker and the placeholder texts of the result panels.
// Every job the program runs through the engine is defined in Enginejobs.cpp, the validation of a document
// (fileinfoclass::Validate) and the hand-over of its text (fileinfoclass::SendTextToJob) included.
#pragma once

#include "engine/ZubValidator.h"

#include "platform/win/WinUser.h"

#include <functional>
#include <memory>
#include <string>

class PointerArrayManager;
class TComponent;
class fileinfoclass;

// Flags of RunTool.
inline constexpr int TOOL_REPLACE_DOCUMENT = 0x1;
inline constexpr int TOOL_QUIET = 0x2;
inline constexpr int TOOL_NAMED_FILE = 0x4;

// Flags of fileinfoclass::Validate.
inline constexpr int VALIDATE_QUIET = 0x2;
inline constexpr int VALIDATE_NAMED_FILE = 0x4;
inline constexpr int VALIDATE_NO_COUNTS = 0x8;
inline constexpr int VALIDATE_NOT_FROM_COMMAND = 0x20;
// Validation modes besides a configuration number.
inline constexpr int VALIDATE_LAST_CONFIGURATION = -1;
inline constexpr int VALIDATE_LINKS_ONLY = -2;
// Engine versions above this one take a validator configuration for a job.
inline constexpr int ENGINE_VERSION_WITH_CONFIGURATIONS = 45090;

// The word parser that reads a text word by word for the engine's spell check.
class SpellWordParser {
public:
  virtual ~SpellWordParser() = default;
  // The characters that may not stand inside a word.
  virtual std::string GetMidWord() const = 0;
  virtual void SetMidWord(const std::string& Characters) = 0;
  // Starts reading the text (the parser keeps its own copy).
  virtual void Initialize(const std::string& Text) = 0;
  // The next word; empty at the end.
  virtual std::string NextWord() = 0;
};

// What the engine's spell-check callback asks of the main window's spell checker.
class SpellCheckService {
public:
  virtual ~SpellCheckService() = default;
  // True when the word is in a dictionary or otherwise acceptable.
  virtual bool WordAcceptable(const std::string& Word) = 0;
  // The live-spelling test of the editor: acceptable and, when the checker uses excluded words, not excluded.
  virtual bool IsWordCorrect(const std::string& Word) { return WordAcceptable(Word); }
  // True when the word is to be ignored after checking.
  virtual bool RunPostCheckIgnore(const std::string& Word) = 0;
  // Shows the checker's configuration dialog and saves its configuration afterwards.
  virtual void SetupAndSave() = 0;
  // Binds the checker's pre-check ignore rule to the word parser (and clears its first ignore hook).
  virtual void BindParser(SpellWordParser& Parser) = 0;
};

// Makes the word parser of the spell check (none registered: the callback cannot prepare texts).
using SpellWordParserFactory = std::function<std::unique_ptr<SpellWordParser>()>;
void SetSpellWordParserFactory(SpellWordParserFactory Factory);

// The callback registered with the engine (ZUB_SPELL_CALLBACK). The first matching flag decides: 1 is the word
// acceptable (1/0; 0 without checker), 0x20 the next prepared word (its text's address; 0 unprepared), 2 setup,
// 4 ignore after checking, 8 prepare the text word by word (1; SPELL_NOT_PREPARED without checker or parser),
// 0x10 shutdown.
inline constexpr int SPELL_NOT_PREPARED = -1;
inline constexpr int SPELL_ASK_SHUTDOWN = 0x10;
std::intptr_t EngineSpellCallback(const char* Text, ZUBInt Flags);

// Results of the engine jobs: ValidateDocument (and fileinfoclass::Validate), RunTool and RunLinkCheckJob.
inline constexpr int JOB_DONE = 0;
inline constexpr int JOB_NO_HANDLE = -1;
inline constexpr int JOB_NOT_SET_UP = -2;  // the kind (or the configuration) could not be set
inline constexpr int JOB_FAILED = -3;
inline constexpr int TOOL_NO_MEMORY = -4;
inline constexpr int LINKCHECK_NOT_FREED = -4;
inline constexpr int TOOL_NO_DOCUMENT = -5;
inline constexpr int JOB_INPUT_NOT_HANDED_OVER = -6;
inline constexpr int VALIDATE_NO_DOCUMENT = -7;
inline constexpr int TOOL_REPORTED_FAILURE = -7;
inline constexpr int TOOL_NOT_PLACED = -8;  // the tool's text could not be read or its document not placed
inline constexpr int JOB_BUSY = -9;         // a validation is out: nothing was started

// How work beside the windows lets the window's thread go on (RunBesideTheWindows).
struct BesideTheWindows {
  // Handles the window thread's messages that are there, without waiting for more; true when it left some queued
  // on purpose (held input, or a flood cut off at its slice): the work's end is then waited for a short while
  // instead of the next message.
  std::function<bool()> Serve;
  // Asked after each turn (may be empty): true once the work is to stop. Cancel (may be empty) is then called,
  // once, on this thread; so it is when a quit request is queued.
  std::function<bool()> StopAsked;
  std::function<void()> Cancel;
  // Waits up to the time for a message or for Wake (may be empty: the thread waits for its next message, which the
  // work's end posts). A caller whose work can give the thread back gives it back here.
  std::function<void(DWORD Milliseconds)> Wait;
  // Called on the work's thread once the work has ended, after the message that wakes the thread's wait (may be
  // empty): it must only do what is safe from any thread (post a message).
  std::function<void()> Wake;
  // The work runs an engine job of its own (a batch run's page): a validation asked for meanwhile says in the
  // status bar that it follows that job.
  bool RunsEngineJob = false;
};
// Runs Work on a thread of its own while this thread serves its windows (How.Serve), and returns once Work is done;
// an exception of Work comes back here. Work touches no window, nothing the messages served meanwhile may change,
// and nothing this thread holds: it calls the engine, whose checker it may hold (a job of this thread's then waits
// for it on a thread of its own, never this thread). Work runs here instead inside an EngineLoopScope (the
// engine's lock is this thread's) and when no thread can be made. While a quit request is queued the windows are
// not served: the work is cancelled and its end waited for. True when Work ran beside the windows.
bool RunBesideTheWindows(const std::function<void()>& Work, const BesideTheWindows& How);
// True while an engine call keeps the engine busy in a loop of its own on this thread (an EngineLoopScope is held).
bool InEngineLoop();
// Asks the engine's running job to end early, without a result (Stop: false takes the request back).
void StopEngineJob(bool Stop);

// Runs a job with the engine (ZUBRunJob without run flags) on a thread of its own while this thread keeps handling
// its messages: painting, timers, sizing and the program's posted messages go on, and input, commands and close
// requests wait in the queue until the job is done (so a key typed meanwhile, a second F6, closing the document
// or the window are taken in order afterwards); a quit request is posted again at the end. The job must not call
// back into the program (a spell check does). Inside an EngineLoopScope the job runs on this thread, as RunJob.
// The engine's answer; a failure is reported as RunJob reports it.
[[nodiscard]] int RunJobWhileWindowsWork(HWND Owner, int Config, int Job);
// True while such a job is out. ValidateDocument, RunTool and RunLinkCheckJob refuse to start then (JOB_BUSY).
bool EngineJobOut();
// Between the long steps of reading and showing a result: handles the messages that are handled while a job is
// out (input, commands and close requests stay queued), with jobs refused meanwhile. Does nothing inside an
// EngineLoopScope.
void LetWindowsWork();
// The result a validation has just adopted (its handle), until the results pages have taken it in: only then do
// they let the windows work between their steps, as the command that validated waits for them.
bool IsFreshResult(int ResultHandle);
void ForgetFreshResult();

// Held around an engine call that keeps the engine busy while it runs a message loop of its own on this thread
// (a link check waited for, the engine's option windows): a job asked for from that loop runs on this thread, as
// the engine's lock is this thread's until the call returns and a thread of the job's own would wait for it.
class EngineLoopScope {
public:
  EngineLoopScope();
  ~EngineLoopScope();
  EngineLoopScope(const EngineLoopScope&) = delete;
  EngineLoopScope& operator=(const EngineLoopScope&) = delete;
};

// Validates the document, or with VALIDATE_NAMED_FILE the last validated file (Document may be null then).
// fileinfoclass::Validate is this function for its own document. JOB_DONE; JOB_NO_HANDLE, JOB_NOT_SET_UP,
// JOB_FAILED, JOB_INPUT_NOT_HANDED_OVER or VALIDATE_NO_DOCUMENT.
[[nodiscard]] int ValidateDocument(fileinfoclass* Document, int Mode, int Flags);

// Hands the heap's free pages back to the system once the window's thread has nothing else to do (after painting,
// and after any job that is out): what a validation or a closed document freed does not stay resident.
void TrimHeapOnceShown();

// The program keeps up to this much free memory at the end of its heap instead of handing it back (the heap's
// pages are taken again at once by the next document or window image): set at start.
inline constexpr int KeptHeapTop = 64 << 20;

// The program's heaps grow by this much more than is asked for (set at start: the start-up's heap is grown once):
// a trim of a thread's heap leaves as much free at its end, which is all of a thread's heap.
inline constexpr int HeapTopPadding = 64 << 20;

// Hands back the free memory at the end of the heaps of threads that have ended, which a trim of the heap leaves
// resident while it is smaller than KeptHeapTop: a validation's result is read on a thread of its own, so a large
// page's result, freed when its document closes, stays in that thread's heap. Short threads take over the heaps no
// running thread uses (the allocator gives a new thread such a heap first), and a block each allocates and
// frees there, with the kept size and the padding lowered meanwhile, gives back the end of each. Then the heap is
// trimmed as TrimHeapOnceShown trims it.
void TrimEndedThreadsHeaps();

// Document is being closed: its pages go back to the system as TrimHeapOnceShown gives them, and when it was a
// large page and no other large page stays open, what the engine and its checker worker keep for such a page goes
// back with them, once no job is out.
void GiveBackAfterClosing(const fileinfoclass* Document);

// While the program is idle with Document open: when it is a large page, the engine readies a step more of what
// its validation takes (until ready for that size; again only for a larger page), so that the first F6 on it
// costs what later ones do. True while there is more to ready (the caller comes back when idle again). Cheap
// otherwise.
bool ReadyEngineForDocument(const fileinfoclass* Document);

// Runs a quick tool on the current document (or, with TOOL_NAMED_FILE, on the last validated file). JOB_DONE or
// one of the failures above; the document is only replaced once the tool's whole text has been read.
[[nodiscard]] int RunTool(int Tool, int Flags);

// Flags of RunLinkCheckJob.
inline constexpr int LINKCHECK_ENGINE_FLAG_2 = 0x2;  // the engine's run flag 2 joins the wait flag
inline constexpr int LINKCHECK_ENGINE_FLAG_4 = 0x4;  // passed on as the engine's run flag 4
inline constexpr int LINKCHECK_ALL_LINKS = 0x8;
// Runs the engine's link-check job over the links submitted before. JOB_DONE, JOB_NO_HANDLE, JOB_NOT_SET_UP,
// JOB_FAILED or LINKCHECK_NOT_FREED.
[[nodiscard]] int RunLinkCheckJob(int Flags);

// Flags and results of SubmitLinksForCheck.
inline constexpr int SUBMIT_RESET_FAILED = 0x2;  // links the checker gave up on are checked again
inline constexpr int SUBMIT_DONE = 0;
inline constexpr int SUBMIT_CHECKS_RUNNING = 1;  // nothing submitted: the checker is busy
inline constexpr int SUBMIT_NOTHING = -1;        // no list, or an engine without the link checker
// Registers every link of the list (StrStoreEx records, not owned) with the engine's link checker.
[[nodiscard]] int SubmitLinksForCheck(PointerArrayManager* Links, int Flags);

// With flag 1 every result placeholder of the main window (flag 2 passed on); one control: "A problem occurred."
// (flag 2) or "Validating...". 1 for one control, 0 for the set.
int SetResultPanelsText(TComponent* Control, int Flags);
