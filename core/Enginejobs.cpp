// Engine jobs: the validation of a document and the hand-over of its text, the quick tools with the undo copy of
// the document, the link checker, the spell-check callback and the placeholder texts of the result panels.
#include "core/Enginejobs.h"

#include "core/Errorreport.h"
#include "core/Fileinfoclass.h"
#include "core/Filestore.h"
#include "core/Linklist.h"
#include "core/Mainwindoweditors.h"
#include "core/Mainwindowframe.h"
#include "core/Mainwindowresults.h"
#include "core/Mainwindowstatus.h"
#include "core/Mainwindowtabs.h"
#include "core/Parserclass.h"
#include "core/Prgclass.h"
#include "core/Tabinfoclass.h"
#include "core/Validatorlib.h"
#include "core/Windowcontrol.h"

#include "editor/Easyeditsource.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Messages.h"
#include "platform/win/Sync.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinUser.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The program's run-time state (documents, tabs, the last validated file).
volatileclass* State() {
  if (volatileclass* Vol = EngineOwnerState()) {
    return Vol;
  }
  return prg != nullptr ? prg->volatileState : nullptr;
}

StrStore LastValidatedFile() {
  volatileclass* Vol = State();
  return Vol != nullptr ? Vol->lastValidatedFile : StrStore();
}

void Status(const char* Text) { MainWindowStatus().SetStatusText(StrStore(Text)); }

// The main window's handle; none before it exists.
HWND MainWindowHandle() {
  TForm* Main = MainWindowFrame().MainForm();
  return Main != nullptr && Main->HandleAllocated() ? Main->Handle() : 0;
}

// The hourglass on the main window for the length of a job.
class BusyScope {
public:
  BusyScope() : Guard(WINCTRL_SCREEN_CURSOR, nullptr, nullptr) { Guard.setCursor(WindowControlHourGlass); }

private:
  WindowControl Guard;
};

// Hands a named file to the job: the engine reads it itself.
bool SetNamedFileInput(int Job, const char* File) {
  if (SetString(Job, ZUB_JOB_NAME, File) < 0) {
    return false;
  }
  for (int Bit : {ZUB_JOB_FILE_OPTION, ZUB_JOB_FILE_OPTION2, ZUB_JOB_READ_FILE}) {
    if (SetFlag(Job, ZUB_JOB_FLAGS, Bit, 1) < 0) {
      return false;
    }
  }
  return true;
}

// The job kind of a validation.
int ValidationKind(fileinfoclass* Document, int Mode, bool Named) {
  if (Mode == VALIDATE_LINKS_ONLY) {
    return ZUB_JOB_EXTRACT_LINKS;
  }
  if (!Named && Document->GetFileType(1) == FILETYPE_CSS) {
    return ZUB_JOB_VALIDATE_CSS;
  }
  return ZUB_JOB_VALIDATE_MARKUP;
}

// Sets up a validation job: its kind, configuration, flags and input. JOB_DONE or the failure.
int PrepareValidation(int Job, fileinfoclass* Document, int Mode, int Flags, const StrStore& File) {
  const bool Named = (Flags & VALIDATE_NAMED_FILE) != 0;
  if (SetInteger(Job, ZUB_JOB_KIND, ValidationKind(Document, Mode, Named)) < 0) {
    return JOB_NOT_SET_UP;
  }
  if (EngineVersionNumber() > ENGINE_VERSION_WITH_CONFIGURATIONS) {
    int Configuration = Mode;
    if (Mode == VALIDATE_LAST_CONFIGURATION && !Named) {
      Configuration = Document->configurationNumber;
    }
    if (Configuration >= 0) {
      if (SetInteger(Job, ZUB_JOB_CONFIGURATION, Configuration) < 0) {
        return JOB_NOT_SET_UP;
      }
      if (!Named) {
        Document->configurationNumber = Configuration;
      }
    }
  }
  if ((Flags & VALIDATE_NOT_FROM_COMMAND) != 0 && SetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATE_COMMAND, 0) < 0) {
    return JOB_INPUT_NOT_HANDED_OVER;
  }
  if (SetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION, 1) < 0 ||
      SetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION2, 1) < 0) {
    return JOB_INPUT_NOT_HANDED_OVER;
  }
  if (Named) {
    return SetNamedFileInput(Job, File.text) ? JOB_DONE : JOB_INPUT_NOT_HANDED_OVER;
  }
  const char* EngineName = Document->GetName(NAME_FOR_ENGINE);
  const bool Utf8 = Document->encoding == TDocumentEncoding::Utf8;
  if (SetFlag(Job, ZUB_JOB_FLAGS, Utf8 ? ZUB_JOB_TEXT_UTF8 : ZUB_JOB_TEXT_CP1252, 1) < 0) {
    return JOB_INPUT_NOT_HANDED_OVER;
  }
  if (Document->SendTextToJob(Job) != SENDTEXT_DONE || SetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_TEXT_HANDED_OVER, 1) < 0 ||
      SetString(Job, ZUB_JOB_NAME, EngineName != nullptr && *EngineName != 0 ? EngineName : "Not Available") < 0) {
    return JOB_INPUT_NOT_HANDED_OVER;
  }
  return JOB_DONE;
}

}  // namespace

// ---- jobs run while the windows work ----------------------------------------------------------------------------

namespace {

bool JobOut = false;

// The messages that wait in the queue while a job is out: input (keys, characters, the input method, mouse and
// non-client mouse, hover), commands and close requests. Everything else (painting, timers, the program's own
// posted messages, sizing) is handled meanwhile.
// In ascending order; the last non-client mouse message and the horizontal wheel have no names here.
constexpr UINT HeldMessages[][2] = {
    {WM_CLOSE, WM_CLOSE},        {WM_NCMOUSEMOVE, 0x00AD}, {WM_KEYFIRST, WM_IME_KEYLAST},
    {WM_COMMAND, WM_SYSCOMMAND}, {WM_MOUSEFIRST, 0x020E},  {WM_MOUSEHOVER, WM_MOUSELEAVE},
};

// Handles every message that is not held; a quit request is taken out and remembered.
void HandleUnheldMessages(bool& Quit, int& QuitCode) {
  auto HandleRange = [&](UINT Min, UINT Max) {
    MSG M;
    while (!Quit && PeekMessage(&M, 0, Min, Max, PM_REMOVE) != 0) {
      if (M.message == WM_QUIT) {
        Quit = true;
        QuitCode = static_cast<int>(M.wParam);
        break;
      }
      TranslateMessage(&M);
      DispatchMessage(&M);
    }
  };
  // The first range starts at WM_NULL and ends above it, so that its filter never reads as "every message".
  UINT From = WM_NULL;
  for (const auto& Held : HeldMessages) {
    HandleRange(From, Held[0] - 1);
    From = Held[1] + 1;
  }
  HandleRange(From, 0xFFFFFFFFu);
}

// The job's end, told by the thread that runs it.
struct TJobEnd {
  std::mutex Lock;
  std::condition_variable Ended;
  bool Done = false;
  int Result = -1;
};

}  // namespace

bool EngineJobOut() { return JobOut; }

namespace {
int EngineLoops = 0;
int FreshResult = -1;
// Work out beside the windows that runs an engine job and is no validation of the window's own (a batch run's page).
int WorkOut = 0;
}  // namespace

bool IsFreshResult(int ResultHandle) { return ResultHandle >= 0 && ResultHandle == FreshResult; }
void ForgetFreshResult() { FreshResult = -1; }

bool InEngineLoop() { return EngineLoops > 0; }

EngineLoopScope::EngineLoopScope() { ++EngineLoops; }
EngineLoopScope::~EngineLoopScope() { --EngineLoops; }

void LetWindowsWork() {
  if (EngineLoops > 0) {
    return;
  }
  const bool WasOut = JobOut;
  JobOut = true;
  bool Quit = false;
  int QuitCode = 0;
  HandleUnheldMessages(Quit, QuitCode);
  JobOut = WasOut;
  if (Quit) {
    PostQuitMessage(QuitCode);
  }
}

namespace {

// How long work beside the windows may take before the windows get their first turn: a small page's job ends
// within it and costs no turn.
constexpr auto BesideFirstWait = std::chrono::milliseconds(20);
// The longest wait for a message between two looks at the work (its end also ends the wait).
constexpr DWORD BesideSliceMs = 50;
// The wait for the work's end while the messages that are there stay queued on purpose.
constexpr auto BesideHeldWait = std::chrono::milliseconds(10);

bool QuitQueued() {
  MSG M;
  return PeekMessage(&M, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

}  // namespace

bool RunBesideTheWindows(const std::function<void()>& Work, const BesideTheWindows& How) {
  if (EngineLoops > 0) {
    Work();
    return false;
  }
  auto End = std::make_shared<TJobEnd>();
  std::exception_ptr Failure;
  const DWORD WindowThread = GetCurrentThreadId();
  std::thread Runner;
  try {
    Runner = std::thread([End, &Work, &Failure, WindowThread, Wake = How.Wake] {
      try {
        Work();
      } catch (...) {
        Failure = std::current_exception();
      }
      {
        const std::lock_guard<std::mutex> G(End->Lock);
        End->Done = true;
      }
      End->Ended.notify_all();
      // Wakes the window thread's wait (a message without a window that nobody handles).
      (void)PostThreadMessage(WindowThread, WM_NULL, 0, 0);
      if (Wake) {
        Wake();
      }
    });
  } catch (const std::system_error&) {
    Work();  // no thread to be had: the work runs here, as inside an engine loop
    return false;
  }
  const auto Done = [&End] {
    const std::lock_guard<std::mutex> G(End->Lock);
    return End->Done;
  };
  const bool Counted = How.RunsEngineJob;
  WorkOut += Counted ? 1 : 0;
  const TScopeGuard NotOut([Counted] { WorkOut -= Counted ? 1 : 0; });
  const auto WaitForEnd = [&End](std::chrono::milliseconds Time) {
    std::unique_lock<std::mutex> L(End->Lock);
    (void)End->Ended.wait_for(L, Time, [&End] { return End->Done; });
  };
  WaitForEnd(BesideFirstWait);
  bool Cancelled = false;
  while (!Done()) {
    const bool Quitting = QuitQueued();
    if (!Cancelled && (Quitting || (How.StopAsked && How.StopAsked()))) {
      Cancelled = true;
      if (How.Cancel) {
        How.Cancel();
      }
    }
    if (Quitting) {
      // The program ends: the windows are not served again (each turn would take the quit request and post it
      // again); the work touches nothing this thread holds and ends by itself or at its cancellation.
      std::unique_lock<std::mutex> L(End->Lock);
      End->Ended.wait(L, [&End] { return End->Done; });
      break;
    }
    const bool LeftQueued = How.Serve();
    if (Done()) {
      break;
    }
    if (LeftQueued) {
      WaitForEnd(BesideHeldWait);
    } else if (How.Wait) {
      How.Wait(BesideSliceMs);
    } else {
      (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, BesideSliceMs, QS_ALLINPUT);
    }
  }
  Runner.join();
  if (Failure) {
    std::rethrow_exception(Failure);
  }
  return true;
}

void StopEngineJob(bool Stop) {
  if (ZUBCalls.ZUBSetFlag2 != nullptr) {
    (void)ZUBCalls.ZUBSetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_STOP_JOB, Stop ? 1 : 0);
  }
}

int RunJobWhileWindowsWork(HWND Owner, int Config, int Job) {
  if (ZUBCalls.ZUBRunJob == nullptr || EngineLoops > 0) {
    return RunJob(Owner, Config, Job, 0);  // reports a missing entry point
  }
  int Result = -1;
  bool Quit = false;
  int QuitCode = 0;
  BesideTheWindows How;
  // A quit request is taken out and posted again once the job is done, which it is let finish.
  How.Serve = [&Quit, &QuitCode] {
    HandleUnheldMessages(Quit, QuitCode);
    MSG Waiting;
    return Quit || PeekMessage(&Waiting, 0, 0, 0, PM_NOREMOVE) != 0;
  };
  JobOut = true;
  const TScopeGuard NotOut([] { JobOut = false; });
  (void)RunBesideTheWindows([&Result, Owner, Config, Job] { Result = ZUBCalls.ZUBRunJob(Owner, Config, Job, 0); }, How);
  if (Quit) {
    PostQuitMessage(QuitCode);
  }
  if (Result < 0 && Result != ZUB_RUN_NO_RESULT) {
    (void)ReportEngineError(ENGINE_FAILED_RUNJOB);
  }
  return Result;
}

// ---- validation -------------------------------------------------------------------------------------------------

int fileinfoclass::Validate(int Mode, int Flags) { return ValidateDocument(this, Mode, Flags); }

namespace {
int RunValidation(fileinfoclass* Document, int Mode, int Flags) {
  const bool Named = (Flags & VALIDATE_NAMED_FILE) != 0;
  if (!Named && Document == nullptr) {
    return VALIDATE_NO_DOCUMENT;
  }
  const StrStore File = LastValidatedFile();
  const StrStore Shown = Named ? File : StrStore(Document->GetName(NAME_DISPLAY));
  if ((Flags & VALIDATE_QUIET) == 0) {
    StrStore Text("Validating ");
    // A batch run's page checked beside the windows has the checker: this check follows it.
    Text.append(Shown.text).append(WorkOut > 0 ? " once the batch run's current check has ended..." : "...");
    MainWindowStatus().SetStatusText(Text);
  }
  BusyScope Busy;
  EngineHandleGuard Job(GetNewHandle(ZUB_KIND_JOB));
  if (Job.Get() < 0) {
    return JOB_NO_HANDLE;
  }
  if (const int Failed = PrepareValidation(Job.Get(), Document, Mode, Flags, File); Failed != JOB_DONE) {
    return Failed;
  }
  EngineHandleGuard Result(
      RunJobWhileWindowsWork(MainWindowFrame().GetApplicationWindow(), EngineConfigHandle(), Job.Get()));
  if (Result.Get() < 0) {
    if ((Flags & VALIDATE_QUIET) == 0) {
      Status("Validation failed.");
    }
    return JOB_FAILED;
  }
  if (prg != nullptr && prg->tools != nullptr) {
    if (Named) {
      prg->tools->lastValidatedToolFile = File;
    } else if (Document->onDisk != 0) {
      prg->tools->lastValidatedToolFile = Document->name;
    }
  }
  if (!Named) {
    // The document adopts the result and decides its document type again.
    if (Document->SetResultHandle(Result.Get(), RESULT_ADOPT) != RESULT_HANDLE_SET) {
      return JOB_FAILED;
    }
    (void)Result.Release();  // the document owns the handle now
    FreshResult = Document->resultHandle;
    LetWindowsWork();
  }
  if ((Flags & (VALIDATE_QUIET | VALIDATE_NO_COUNTS)) == 0) {
    MainWindowResults().ShowResultCounts(0);
  }
  return JOB_DONE;
}
}  // namespace

namespace {

UINT_PTR TrimTimer = 0;
// A large document was closed, or validated: the engine is to give back what it and its worker keep for such a page.
bool GiveBackPending = false;
// The largest page the engine was readied for since it last gave its memory back.
std::int64_t ReadiedFor = 0;
// The serial number of the document whose validation the engine gave back after last: it is not readied again
// (its next validation runs as a first one on a page of its size would without readying), other pages are.
unsigned GaveBackAfterValidating = 0;
unsigned ValidatedLarge = 0;

void GiveBackPageMemory() {
  if (!GiveBackPending || ZUBCalls.ZUBSetInteger3 == nullptr) {
    return;
  }
  if (ZUBCalls.ZUBSetInteger3(ZUB_GIVE_BACK_PAGE_MEMORY, 0) == 1) {
    GiveBackPending = false;
    ReadiedFor = 0;
    GaveBackAfterValidating = std::exchange(ValidatedLarge, 0);
  }
}

void TrimHeap(HWND, UINT, UINT_PTR, DWORD) {
  if (JobOut) {
    // A job is out, or a result is being taken in between its steps: looked at again a little later (a job such as
    // a link check can run long, and the thread need not wake for this at the timer's shortest period meanwhile).
    TrimTimer = SetTimer(0, TrimTimer, 100, &TrimHeap);
    return;
  }
  (void)KillTimer(0, TrimTimer);
  TrimTimer = 0;
  const bool Closed = GiveBackPending;
  GiveBackPageMemory();
  if (Closed) {
    ReleaseHiddenWindowImages();  // the pages and lists of a large result are drawn anew when next shown
    TrimEndedThreadsHeaps();
  } else {
    (void)::malloc_trim(0);
  }
}

}  // namespace

namespace {
// How many heaps the allocator has made besides the first (the one the program starts with), up to Most.
int ThreadHeaps(int Most) {
  char* Text = nullptr;
  std::size_t Size = 0;
  FILE* Out = ::open_memstream(&Text, &Size);
  if (Out == nullptr) {
    return 0;
  }
  const bool Told = ::malloc_info(0, Out) == 0;
  (void)std::fclose(Out);
  int Heaps = 0;
  if (Told && Text != nullptr) {
    for (const char* P = std::strstr(Text, "<heap nr="); P != nullptr; P = std::strstr(P + 1, "<heap nr=")) {
      ++Heaps;
    }
  }
  std::free(Text);
  return std::clamp(Heaps - 1, 0, Most);
}

// Threads threads take over a heap each (see TrimEndedThreadsHeaps).
void TakeOverThreadHeaps(int Threads) {
  constexpr std::size_t Block = 256 << 10;  // above the sizes the allocator keeps on lists of their own
  // A thread's heap is trimmed only beyond the padding, which is as large as the heap.
  ::mallopt(M_TOP_PAD, 0);
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(Block));
  std::mutex Lock;
  std::condition_variable Change;
  int Started = 0;
  int Holding = 0;
  bool AllStarted = false;
  std::vector<std::thread> Takers;
  try {
    for (int I = 0; I < Threads; ++I) {
      Takers.emplace_back([&] {
        // Each holds its heap until every one holds one, so that no two take the same.
        void* P = std::malloc(Block);
        if (P != nullptr) {
          *static_cast<volatile char*>(P) = 0;  // a block the compiler cannot leave out
        }
        {
          std::unique_lock<std::mutex> L(Lock);
          ++Holding;
          Change.notify_all();
          Change.wait(L, [&] { return AllStarted && Holding == Started; });
        }
        std::free(P);
      });
      const std::lock_guard<std::mutex> G(Lock);
      ++Started;
    }
  } catch (const std::system_error&) {
    // Fewer threads: fewer heaps are given back.
  }
  {
    const std::lock_guard<std::mutex> G(Lock);
    AllStarted = true;
    Change.notify_all();
  }
  for (std::thread& T : Takers) {
    T.join();
  }
  ::mallopt(M_TRIM_THRESHOLD, KeptHeapTop);
  ::mallopt(M_TOP_PAD, HeapTopPadding);
}
}  // namespace

void TrimEndedThreadsHeaps() {
  // One thread for each heap of a thread: those that running threads use are not taken (the threads left over
  // make heaps of their own, which are given back as well when they end).
  if (const int Threads = ThreadHeaps(64); Threads > 0) {
    TakeOverThreadHeaps(Threads);
  }
  (void)::malloc_trim(0);
}

// The job's copy of a large text and what was freed while its result was read and shown (or what a closed document
// held): the heap hands their pages back to the system instead of keeping them resident. Not at once: the results
// are read and shown first, on pages the heap still holds (each page handed back costs a fault when it is taken
// again), and the heap is trimmed once the window's thread has nothing else to do (a timer comes after painting;
// one that comes between the steps of taking in a result waits for its next turn).
void TrimHeapOnceShown() {
  if (TrimTimer != 0) {
    return;
  }
  TrimTimer = SetTimer(0, 0, 0, &TrimHeap);
  if (TrimTimer == 0) {
    (void)::malloc_trim(0);
  }
}

namespace {
// A page from this size on is more than the engine keeps ready for any page.
constexpr std::int64_t LargePage = std::int64_t{1} << 20;

// For measuring only: with ZUBQ_KEEP_READIED_AFTER_VALIDATION set to 1, what the engine keeps ready for a large
// page after its validation stays until the page is closed, so that the next validation's time with it can be set
// beside its time without it.
bool KeepReadiedAfterValidation() {
  static const bool Set = [] {
    const char* Value = std::getenv("ZUBQ_KEEP_READIED_AFTER_VALIDATION");
    return Value != nullptr && std::strcmp(Value, "1") == 0;
  }();
  return Set;
}

// Whether a large page other than Document is open.
bool AnotherLargePageOpen(const fileinfoclass* Document) {
  if (const PointerArrayManager* Open = Document->documentArray) {
    for (int I = 0; I < Open->getCount(); ++I) {
      const auto* Other = static_cast<const fileinfoclass*>(Open->getPointer(I));
      if (Other != nullptr && Other != Document && Other->fileSize >= LargePage) {
        return true;
      }
    }
  }
  return false;
}
}  // namespace

int ValidateDocument(fileinfoclass* Document, int Mode, int Flags) {
  if (JobOut) {
    return JOB_BUSY;
  }
  ForgetFreshResult();
  const int Done = RunValidation(Document, Mode, Flags);
  // What the engine and its worker keep for a large page (the worker's memory for the checker, the first
  // megabytes of the block the text reaches it through, the block its reply is read into: about the page's size
  // again) is given back once the result is shown, since the next validation of the page is hardly faster with
  // it; not while another large page is open, which keeps what was readied for its first validation.
  if (Document != nullptr && Document->fileSize >= LargePage && !KeepReadiedAfterValidation() &&
      !AnotherLargePageOpen(Document)) {
    GiveBackPending = true;
    ValidatedLarge = Document->serial;
  }
  TrimHeapOnceShown();
  return Done;
}

void GiveBackAfterClosing(const fileinfoclass* Document) {
  if (Document != nullptr && Document->fileSize >= LargePage) {
    // Not while another large page stays open: its next validation keeps what is readied for it.
    GiveBackPending = GiveBackPending || !AnotherLargePageOpen(Document);
  }
  TrimHeapOnceShown();
}

bool ReadyEngineForDocument(const fileinfoclass* Document) {
  if (Document == nullptr || Document->fileSize < LargePage || Document->fileSize <= ReadiedFor || JobOut ||
      Document->serial == GaveBackAfterValidating || ZUBCalls.ZUBSetInteger3 == nullptr) {
    return false;
  }
  const ZUBInt Size = static_cast<ZUBInt>(std::min<std::int64_t>(Document->fileSize, INT32_MAX));
  const int Readied = ZUBCalls.ZUBSetInteger3(ZUB_READY_FOR_PAGE, Size);
  if (Readied == 1) {
    return true;
  }
  if (Readied == ZUB_READY_NOT_NOW) {
    return false;  // a job runs beside the windows: asked again at a later idle time
  }
  ReadiedFor = Document->fileSize;  // ready, or nothing more can be done for it
  return false;
}

namespace {

// Line Index of the text store Context, for the engine's walk over the lines.
const char* StoreLine(void* Context, ZUBInt Index, std::size_t* Length) {
  const std::string_view Line = static_cast<const TEasyStrings*>(Context)->GetStrView(Index);
  *Length = Line.size();
  return Line.data();
}

}  // namespace

int fileinfoclass::SendTextToJob(int Job) {
  if (text == nullptr || SetInteger(Job, ZUB_JOB_TEXT_START, 0) < 0) {
    return SENDTEXT_FAILED;
  }
  // Every line in one call: the engine copies them straight into the block its checker reads.
  TEasyStrings* Lines = text->Strings();
  ZUBJobLines Whole;
  Whole.Job = Job;
  Whole.Count = Lines->Count();
  for (int I = 0; I < Whole.Count; ++I) {
    Whole.Bytes += Lines->GetStrView(I).size();
  }
  Whole.Context = Lines;
  Whole.Line = &StoreLine;
  if (ZUBCalls.ZUBSetPointer == nullptr || ZUBCalls.ZUBSetPointer(ZUB_JOB_LINES, &Whole) < 0) {
    (void)ReportEngineError(ENGINE_FAILED_SETSTRING);
    return SENDTEXT_FAILED;
  }
  return SENDTEXT_DONE;
}

// ---- quick tools ------------------------------------------------------------------------------------------------

namespace {

// Replaces the current document by a new one holding the tool's text; the old one becomes the undo copy. The
// tool's text is read first: when it cannot be read, nothing changes.
int PlaceUndoCopy(fileinfoclass* Old, int ResultHandle) {
  std::unique_ptr<fileinfoclass> New(new (std::nothrow) fileinfoclass(Old->undoArray, Old->documentArray));
  if (New == nullptr) {
    return TOOL_NO_MEMORY;
  }
  if (New->LoadResultText(ResultHandle, RESULTTEXT_DOCUMENT_ONLY) != RESULTTEXT_READ) {
    New->undoArray = nullptr;
    return TOOL_NOT_PLACED;
  }
  // The tool changes lines, not how the file begins and ends.
  if (Old->text != nullptr) {
    New->text->Strings()->FinalLineBreak = Old->text->Strings()->FinalLineBreak;
    New->text->Strings()->ByteOrderMark = Old->text->Strings()->ByteOrderMark;
  }
  // A failure here only leaves an undo copy behind that the tool's document would have replaced anyway.
  (void)Old->FreeUndoCopies();
  (void)New->CopyFrom(Old, 0);  // cannot fail: Old is a document
  PointerArrayManager* Undo = Old->undoArray;
  PointerArrayManager* Documents = Old->documentArray;
  const int DocIndex = Documents != nullptr ? Documents->findPointer(Old) : -1;
  int Slot = -1;
  if (Undo != nullptr) {
    Slot = Undo->getCount();
    for (int I = 0; I < Undo->settings.getInt(PAM_CAPACITY); ++I) {
      if (Undo->getPointer(I) == nullptr) {
        Slot = I;
        break;
      }
    }
  }
  if (Undo == nullptr || Undo->setPointer(Old, Slot, 0, 1, 0) == PAM_FAILED) {
    // The old document stays where it is; the new one never existed for anybody.
    New->undoArray = nullptr;
    ReportInternalError(TOOL_NOT_PLACED, "RunTool", "p->vol->undofiles->setPointer() failed");
    return TOOL_NOT_PLACED;
  }
  if (DocIndex < 0 || Documents->setPointer(New.get(), DocIndex, 0, 0, 1) == PAM_FAILED) {
    (void)Undo->setPointer(nullptr, Slot, 0, 0, 0);  // takes back the slot just filled; cannot fail
    New->undoArray = nullptr;
    ReportInternalError(TOOL_NOT_PLACED, "RunTool", "oldfile->filearray->setPointer() failed");
    return TOOL_NOT_PLACED;
  }
  fileinfoclass* Placed = New.release();  // the document array owns it now
  Placed->undoArray = Undo;
  Placed->documentArray = Documents;
  Placed->undoCopyIndex1 = Slot;
  Old->documentArray = Undo;
  (void)Placed->SetReadOnlyState(READONLY_CLEAR | READONLY_APPLY_TO_TEXT);  // cannot fail: it has a text
  // The tool's text is not what the file holds: the document is changed (title, status, the questions on closing
  // and exit, Save All), on a text store that starts out unmodified.
  (void)Placed->SetSavedState(SAVEDSTATE_CHANGED | SAVEDSTATE_TO_STORE);  // always 0
  volatileclass* Vol = State();
  tabinfoclass::UpdateForFileInfoChange(Vol != nullptr ? Vol->tabs : nullptr, Placed, DocIndex, Documents, 5);
  (void)Placed->UpdateDocumentType(0);  // always 0
  MainWindowTabs().UpdateOpenedListItem(Old, OPENED_REMOVE);
  // The tab control follows the document array.
  (void)MainWindowTabs().SelectTab(nullptr, DocIndex, SELECT_ONLY_TEST_DISK);
  return JOB_DONE;
}

// Hands the current document's text (or the last validated file) to a tool job.
bool SetToolInput(int Job, fileinfoclass* Current, int Flags) {
  if ((Flags & TOOL_NAMED_FILE) != 0) {
    return SetNamedFileInput(Job, LastValidatedFile().text);
  }
  if (Current->SendTextToJob(Job) != SENDTEXT_DONE) {
    return false;
  }
  return Current->onDisk == 0 || SetString(Job, ZUB_JOB_NAME, Current->name.text) >= 0;
}

void ReportToolResult(int Tool, int Result, int Quoted) {
  if (Result < 0) {
    Status("An error occurred while processing the tool job.");
  } else if (Tool == ZUB_JOB_QUOTE_VALUES) {
    StrStore Text;
    Text.appendInt(Quoted).append(" attribute ").append(Pluralize("value", Quoted).text).append(" quoted.");
    if (MainWindowMessageBox* Box = GetMainWindowMessageBox()) {
      (void)Box->ShowMessageBox(Text, StrStore("Quillon: Quick Quote Tool Results"), MSGBOX_INFORMATION);
    }
  } else {
    Status("Tool processing completed successfully.");
  }
}

}  // namespace

int RunTool(int Tool, int Flags) {
  if (JobOut) {
    return JOB_BUSY;
  }
  if ((Flags & TOOL_QUIET) == 0) {
    Status("Processing...");
  }
  BusyScope Busy;
  fileinfoclass* Current = MainWindowTabs().GetCurrentFile();
  // A named file (a dropped one) needs no open document: the tool works on the file.
  if (Current == nullptr && (Flags & TOOL_NAMED_FILE) == 0) {
    return TOOL_NO_DOCUMENT;
  }
  EngineHandleGuard Job(GetNewHandle(ZUB_KIND_JOB));
  if (Job.Get() < 0) {
    return JOB_NO_HANDLE;
  }
  if (SetInteger(Job.Get(), ZUB_JOB_KIND, Tool) < 0) {
    return JOB_NOT_SET_UP;
  }
  if (!SetToolInput(Job.Get(), Current, Flags)) {
    return JOB_INPUT_NOT_HANDED_OVER;
  }
  // A tool's job belongs to the main window, whose command ran it.
  EngineHandleGuard ResultHandle(RunJob(MainWindowHandle(), EngineConfigHandle(), Job.Get(), 0));
  if (ResultHandle.Get() < 0) {
    if ((Flags & TOOL_QUIET) == 0) {
      Status("Processing not done.");
    }
    return JOB_FAILED;
  }
  if (Tool == ZUB_JOB_TEXT_FORMAT && (Flags & TOOL_NAMED_FILE) != 0 && prg != nullptr && prg->tools != nullptr) {
    prg->tools->lastToolFile = LastValidatedFile();
  }
  int Quoted = 0;
  if (Tool == ZUB_JOB_QUOTE_VALUES) {
    Quoted = ZUBCalls.ZUBGetIntegerEZ != nullptr
                 ? ZUBCalls.ZUBGetIntegerEZ(ResultHandle.Get(), ZUB_RESULT_QUOTED_VALUES)
                 : 0;
    if (Quoted == 0) {
      Flags &= ~TOOL_REPLACE_DOCUMENT;
    }
  }
  int Result = JOB_DONE;
  if ((Flags & TOOL_REPLACE_DOCUMENT) != 0 && Current != nullptr &&
      GetFlag(ResultHandle.Get(), ZUB_RESULT_FLAGS, ZUB_RESULT_NO_NEW_TEXT) == 0) {
    Result = PlaceUndoCopy(Current, ResultHandle.Get());
  }
  if (Result == JOB_DONE && GetFlag(ResultHandle.Get(), ZUB_RESULT_FLAGS2, ZUB_RESULT_TOOL_FAILED) > 0) {
    Result = TOOL_REPORTED_FAILURE;
  }
  if ((Flags & TOOL_QUIET) == 0) {
    ReportToolResult(Tool, Result, Quoted);
  }
  return Result;
}

// ---- the link checker -------------------------------------------------------------------------------------------

int SubmitLinksForCheck(PointerArrayManager* Links, int Flags) {
  if (ZUBCalls.ZUBGetInteger3EZ != nullptr && ZUBCalls.ZUBGetInteger3EZ(ZUB_LINK_CHECKS_RUNNING) > 0) {
    return SUBMIT_CHECKS_RUNNING;
  }
  if (Links == nullptr || ZUBCalls.ZUBSetString3 == nullptr || ZUBCalls.ZUBSetString7 == nullptr) {
    return SUBMIT_NOTHING;
  }
  // The engine's answers to the settings of a registered link are not checked: a link it does not take is only
  // reported without them.
  for (int I = 0; I < Links->getCount(); ++I) {
    auto* Link = static_cast<LinkEntry*>(Links->getPointer(I));
    if (Link == nullptr) {
      continue;
    }
    const int Id = ZUBCalls.ZUBSetString3(ZUB_LINK_REGISTER, Link->address.text());
    if (Id < 0) {
      continue;
    }
    if ((Flags & SUBMIT_RESET_FAILED) != 0 && ZUBCalls.ZUBGetInteger6EZ != nullptr &&
        ZUBCalls.ZUBGetInteger6EZ(ZUB_LINK_STATE, Id) == 3 && ZUBCalls.ZUBSetInteger6 != nullptr) {
      (void)ZUBCalls.ZUBSetInteger6(ZUB_LINK_RESET, Id, 1);
    }
    auto Extra = [Link](int Index) {
      const char* T = Link->getExtraString(Index);
      return T != nullptr ? T : "";
    };
    (void)ZUBCalls.ZUBSetString7(ZUB_LINK_USER_AGENT, Id, Extra(5));
    if (Link->spareInts.getInt(0) == 1) {
      (void)ZUBCalls.ZUBSetString7(ZUB_LINK_USER, Id, Extra(0));
      (void)ZUBCalls.ZUBSetString7(ZUB_LINK_PASSWORD, Id, Extra(1));
    } else {
      (void)ZUBCalls.ZUBSetString7(ZUB_LINK_USER, Id, "");
    }
  }
  return SUBMIT_DONE;
}

int RunLinkCheckJob(int Flags) {
  if (JobOut) {
    return JOB_BUSY;
  }
  EngineHandleGuard Job(GetNewHandle(ZUB_KIND_JOB));
  if (Job.Get() < 0) {
    return JOB_NO_HANDLE;
  }
  if (SetInteger(Job.Get(), ZUB_JOB_KIND, ZUB_JOB_CHECK_LINKS) < 0) {
    return JOB_NOT_SET_UP;
  }
  // Without the bit the check covers the links not checked yet, as before.
  if ((Flags & LINKCHECK_ALL_LINKS) != 0) {
    (void)SetFlag(Job.Get(), ZUB_JOB_FLAGS, ZUB_JOB_CHECK_ALL_LINKS, 1);
  }
  const int RunFlags = ZUB_RUN_WAIT | (Flags & (LINKCHECK_ENGINE_FLAG_2 | LINKCHECK_ENGINE_FLAG_4));
  const EngineLoopScope Waiting;
  // The check goes on inside the engine after the call: no window owns it.
  if (RunJob(0, EngineConfigHandle(), Job.Get(), RunFlags) < 0) {
    return JOB_FAILED;
  }
  if (FreeHandle(Job.Release()) < 0) {
    return LINKCHECK_NOT_FREED;
  }
  return JOB_DONE;
}

// ---- the spell-check callback -----------------------------------------------------------------------------------

namespace {

SpellWordParserFactory& ParserFactory() {
  static SpellWordParserFactory Factory;
  return Factory;
}

std::unique_ptr<SpellWordParser>& PreparedParser() {
  static std::unique_ptr<SpellWordParser> Parser;
  return Parser;
}

bool ParserReady = false;

}  // namespace

void SetSpellWordParserFactory(SpellWordParserFactory Factory) { ParserFactory() = std::move(Factory); }

std::intptr_t EngineSpellCallback(const char* Text, ZUBInt Flags) {
  if (GetCurrentThreadId() != MainThreadID) {
    // The spell checker and its dialogs are the window thread's: a job on another thread gets no answers (its
    // text cannot be prepared, so it reports spelling as unavailable) and opens nothing.
    constexpr ZUBInt Earlier =
        ZUB_SPELL_ASK_TEST | ZUB_SPELL_ASK_NEXT_WORD | ZUB_SPELL_ASK_OPTIONS | ZUB_SPELL_ASK_IGNORE;
    return (Flags & Earlier) == 0 && (Flags & ZUB_SPELL_ASK_PREPARE_LINE) != 0 ? SPELL_NOT_PREPARED : 0;
  }
  SpellCheckService* Checker = MainWindowEditors().GetSpellChecker();
  const std::string Word = Text != nullptr ? Text : "";
  if ((Flags & ZUB_SPELL_ASK_TEST) != 0) {
    return Checker != nullptr && Checker->WordAcceptable(Word) ? 1 : 0;
  }
  if ((Flags & ZUB_SPELL_ASK_NEXT_WORD) != 0) {
    static std::string Next;
    if (!ParserReady || PreparedParser() == nullptr) {
      return 0;
    }
    Next = PreparedParser()->NextWord();
    return reinterpret_cast<std::intptr_t>(Next.c_str());
  }
  if ((Flags & ZUB_SPELL_ASK_OPTIONS) != 0) {
    if (Checker != nullptr) {
      Checker->SetupAndSave();
    }
    return 0;
  }
  if ((Flags & ZUB_SPELL_ASK_IGNORE) != 0) {
    return Checker != nullptr && Checker->RunPostCheckIgnore(Word) ? 1 : 0;
  }
  if ((Flags & ZUB_SPELL_ASK_PREPARE_LINE) != 0) {
    std::unique_ptr<SpellWordParser>& Parser = PreparedParser();
    if (Parser == nullptr && ParserFactory()) {
      Parser = ParserFactory()();
      if (Parser != nullptr) {
        const std::string Mid = Parser->GetMidWord();
        if (Mid.find('&') == std::string::npos) {
          Parser->SetMidWord(Mid + "&");
        }
      }
    }
    if (Parser == nullptr || Checker == nullptr) {
      return SPELL_NOT_PREPARED;
    }
    Parser->Initialize(Word);
    Checker->BindParser(*Parser);
    ParserReady = true;
    return 1;
  }
  if ((Flags & SPELL_ASK_SHUTDOWN) != 0) {
    PreparedParser().reset();
    ParserReady = false;
    return 0;
  }
  return 0;
}

// ---- result panels ----------------------------------------------------------------------------------------------

int SetResultPanelsText(TComponent* Control, int Flags) {
  if ((Flags & 1) != 0) {
    for (int I = 0; I < 6; ++I) {
      if (TComponent* Placeholder = MainWindowResults().ResultPlaceholder(I)) {
        SetResultPanelsText(Placeholder, Flags & 2);
      }
    }
    return 0;
  }
  MainWindowResults().SetControlTextNow(Control, (Flags & 2) != 0 ? "A problem occurred." : "Validating...");
  return 1;
}
