// TThread, the synchronisation queue and TMultiReadExclusiveWriteSynchronizer.
#include "platform/classes/Threads.h"

#include <algorithm>

// Runs threads, passes calls from them to the main thread, and provides a lock for many readers or
// one writer. Synchronize queues a request, signals and sleeps until CheckSynchronize has run it
// on the main thread. A TThread is created suspended, started by Resume and finished in
// ThreadProc, which reports its end through that same queue. The main thread therefore has to keep
// serving the queue while it waits for a thread.
Z_IMPLEMENT_CLASS(TThread, TObject)
Z_IMPLEMENT_CLASS(TMultiReadExclusiveWriteSynchronizer, TObject)

TNotifyEvent WakeMainThread;

namespace {

// Lives on the stack of Synchronize, which does not return until Done is set, so the raw pointers
// in the queue stay valid.
struct TSyncRequest {
  const TThreadMethod* Method = nullptr;
  std::exception_ptr Error;
  bool Done = false;
};

// The queue of synchronised calls. Never destroyed: threads may still queue while statics are torn down.
struct TSyncQueue {
  std::mutex Lock;
  std::condition_variable Done;
  std::vector<TSyncRequest*> Pending;
  HANDLE Signal = CreateEvent(nullptr, TRUE, FALSE, nullptr);  // set while calls are pending
};
TSyncQueue& Queue() {
  static TSyncQueue* Q = new TSyncQueue;
  return *Q;
}

}  // namespace

bool CheckSynchronize(Integer Timeout) {
  if (GetCurrentThreadId() != MainThreadID) {
    throw EThread(Format("CheckSynchronize called from thread $%x, which is NOT the main thread",
                         {static_cast<Integer>(GetCurrentThreadId())}));
  }
  TSyncQueue& Q = Queue();
  if (Timeout > 0) {
    WaitForSingleObject(Q.Signal, static_cast<DWORD>(Timeout));
  }
  std::vector<TSyncRequest*> Calls;
  {
    std::lock_guard<std::mutex> G(Q.Lock);
    if (Q.Pending.empty()) {
      return false;  // the signal is set only together with a call queued, under the lock: it is not set now
    }
    // Reset under the same lock that guards queueing; otherwise the signal of a call added in
    // between could be wiped out.
    ResetEvent(Q.Signal);
    // Taking the whole batch lets the methods run without the lock, so other threads can go on
    // queueing.
    Calls.swap(Q.Pending);
  }
  for (TSyncRequest* R : Calls) {
    try {
      (*R->Method)();
    } catch (...) {
      // Kept for the waiting thread, where Synchronize rethrows it; the rest of the batch still
      // runs.
      R->Error = std::current_exception();
    }
    std::lock_guard<std::mutex> G(Q.Lock);
    // Once the lock is released the waiting thread may return and its request vanish, so R must
    // not be used after this.
    R->Done = true;
  }
  if (!Calls.empty()) {
    Q.Done.notify_all();
  }
  return !Calls.empty();
}

// TThread ---------------------------------------------------------------------------------------------------

TThread::TThread(bool CreateSuspended) : FCreateSuspended(CreateSuspended) {
  // Created suspended whatever the caller asked for: the subclass is not yet constructed, and
  // Execute must not run before it is. AfterConstruction does the starting.
  FHandle = CreateThread(nullptr, 0, &TThread::ThreadProc, this, CREATE_SUSPENDED, &FThreadID);
  if (!FHandle) {
    throw EThread(Format("Thread creation error (%d)", {static_cast<Integer>(GetLastError())}));
  }
}

TThread::~TThread() {
  if (FHandle) {
    CloseHandle(FHandle);
  }
}

void TThread::AfterConstruction() {
  if (!FCreateSuspended) {
    Resume();
  }
}

void TThread::BeforeDestruction() {
  // Runs while the subclass is still whole: Execute may be using it until the thread ends.
  if (FStarted && !FFinished && GetCurrentThreadId() != FThreadID) {
    // Terminate only sets a flag, so the wait lasts until Execute returns. WaitForEnd is used
    // because WaitFor refuses threads that free themselves.
    Terminate();
    WaitForEnd();
  }
}

DWORD TThread::ThreadProc(LPVOID Param) {
  auto* Self = static_cast<TThread*>(Param);
  // A thread terminated before its first run skips Execute but still reports its end through
  // DoTerminate.
  if (!Self->Terminated()) {
    try {
      Self->Execute();
    } catch (...) {
      Self->FFatalException = std::current_exception();
    }
  }
  // Both values are copied now, because Self may be gone once FFinished is set.
  const bool FreeThread = Self->FFreeOnTerminate;
  const DWORD Result = Self->FReturnValue;
  try {
    Self->DoTerminate();
  } catch (...) {
    // An error from Execute takes precedence over a later one from DoTerminate.
    if (!Self->FFatalException) {
      Self->FFatalException = std::current_exception();
    }
  }
  // After this store the owner may delete the object at any moment.
  Self->FFinished = true;
  if (FreeThread) {
    delete Self;
  }
  return Result;
}

void TThread::DoTerminate() {
  if (OnTerminate) {
    Synchronize([this] { OnTerminate(this); });
  }
}

void TThread::Resume() {
  if (FStarted) {
    return;
  }
  // ResumeThread returns the suspend count before the call, so 1 means the thread now runs. After
  // one extra Suspend the first call returns 2 and the thread stays suspended; the second returns
  // 1 and sets FStarted.
  const DWORD Previous = ResumeThread(FHandle);
  if (Previous == 0xFFFFFFFF) {
    throw EThread(Format("Thread error (%d)", {static_cast<Integer>(GetLastError())}));
  }
  if (Previous <= 1) {
    FStarted = true;
    FSuspended = false;
  }
}

void TThread::Start() {
  if (FStarted || FFinished) {
    throw EThread("Cannot call Start on a running or terminated thread");
  }
  while (!FStarted) {
    Resume();
  }
}

void TThread::Suspend() {
  if (FStarted) {
    throw EThread("Cannot suspend a running thread on this system");
  }
  SuspendThread(FHandle);
  FSuspended = true;
}

void TThread::SetSuspended(bool Value) {
  if (Value) {
    Suspend();
  } else {
    Resume();
  }
}

void TThread::Terminate() { FTerminated = true; }

void TThread::WaitForEnd() {
  if (GetCurrentThreadId() != MainThreadID) {
    WaitForSingleObject(FHandle, INFINITE);
    return;
  }
  // A worker may be blocked in Synchronize, for instance for OnTerminate, so the main thread
  // serves the queue while waiting or both would hang. The thread handle comes first, so its end
  // wins when both are signaled.
  const HANDLE Handles[2] = {FHandle, Queue().Signal};
  while (WaitForMultipleObjects(2, Handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    CheckSynchronize();
  }
}

LongWord TThread::WaitFor() {
  if (GetCurrentThreadId() == FThreadID) {
    throw EThread("A thread cannot wait for itself");
  }
  if (!FStarted) {
    throw EThread("Cannot wait for a thread that has not been started");
  }
  // Such an object may already be deleted when the wait ends, and FReturnValue with it.
  if (FFreeOnTerminate) {
    throw EThread("Cannot call WaitFor on a thread that frees itself");
  }
  WaitForEnd();
  return FReturnValue;
}

void TThread::Synchronize(const TThreadMethod& Method) {
  // Queueing here would make the main thread wait for itself.
  if (GetCurrentThreadId() == MainThreadID) {
    Method();
    return;
  }
  TSyncQueue& Q = Queue();
  TSyncRequest Request;
  Request.Method = &Method;
  TNotifyEvent Wake;
  {
    std::lock_guard<std::mutex> G(Q.Lock);
    Q.Pending.push_back(&Request);
    SetEvent(Q.Signal);
    // Copied under the lock but called after its release, so the handler does not hold up the
    // queue.
    Wake = WakeMainThread;
  }
  if (Wake) {
    Wake(this);
  }
  {
    std::unique_lock<std::mutex> L(Q.Lock);
    // Testing Done covers a request that was already served before this wait began.
    Q.Done.wait(L, [&] { return Request.Done; });
  }
  if (Request.Error) {
    std::rethrow_exception(Request.Error);
  }
}

// TMultiReadExclusiveWriteSynchronizer ----------------------------------------------------------------------

bool TMultiReadExclusiveWriteSynchronizer::ReadersBlockWriter(DWORD Me) const {
  // Skips the caller's own reads and readers that are themselves waiting to write. Otherwise two
  // readers both asking to write would wait for each other forever.
  for (const auto& [Thread, Depth] : FReaders) {
    if (Thread != Me && Depth > 0 &&
        std::find(FPromoting.begin(), FPromoting.end(), Thread) == FPromoting.end()) {
      return true;
    }
  }
  return false;
}

void TMultiReadExclusiveWriteSynchronizer::BeginRead() {
  const DWORD Me = GetCurrentThreadId();
  std::unique_lock<std::mutex> L(FLock);
  auto It = FReaders.find(Me);
  // A thread that already reads or writes enters at once. Making it wait behind a writer that
  // waits for its first read to end would block both.
  if (FWriter != Me && (It == FReaders.end() || It->second == 0)) {
    // Waiting writers go first, so a stream of readers cannot starve them.
    FChanged.wait(L, [&] { return FWriter == 0 && FWaitingWriters == 0; });
  }
  ++FReaders[Me];
}

void TMultiReadExclusiveWriteSynchronizer::EndRead() {
  const DWORD Me = GetCurrentThreadId();
  {
    std::lock_guard<std::mutex> G(FLock);
    auto It = FReaders.find(Me);
    if (It == FReaders.end()) {
      return;
    }
    if (--It->second <= 0) {
      FReaders.erase(It);
    }
  }
  FChanged.notify_all();
}

// Returns true when no other writer got in while this one waited. If two readers ask at revision
// 5, the first moves it to 6 and gets true; the second moves it to 7, gets false and must reread
// its data.
bool TMultiReadExclusiveWriteSynchronizer::BeginWrite() {
  const DWORD Me = GetCurrentThreadId();
  std::unique_lock<std::mutex> L(FLock);
  if (FWriter == Me) {
    ++FWriteDepth;
    return true;
  }
  const Cardinal Seen = FRevision;
  ++FWaitingWriters;
  FPromoting.push_back(Me);
  FChanged.wait(L, [&] { return FWriter == 0 && !ReadersBlockWriter(Me); });
  --FWaitingWriters;
  std::erase(FPromoting, Me);
  FWriter = Me;
  FWriteDepth = 1;
  ++FRevision;
  return FRevision == Seen + 1;
}

void TMultiReadExclusiveWriteSynchronizer::EndWrite() {
  const DWORD Me = GetCurrentThreadId();
  {
    std::lock_guard<std::mutex> G(FLock);
    // Calls from a thread that is not the writer are ignored, and only the outermost EndWrite
    // releases the lock.
    if (FWriter != Me || --FWriteDepth > 0) {
      return;
    }
    FWriter = 0;
    FWriteDepth = 0;
  }
  // Readers and writers wait on the same condition, so all are woken to test their own.
  FChanged.notify_all();
}

Cardinal TMultiReadExclusiveWriteSynchronizer::RevisionLevel() {
  std::lock_guard<std::mutex> G(FLock);
  return FRevision;
}
