// The engine's state: the handle table, the engine-global settings and texts, the checker's worker, and the
// guard every entry point runs in.
#pragma once

#include "engine/CheckerClient.h"
#include "engine/EngineHandles.h"
#include "engine/MessageCatalogue.h"

#include "platform/rtl/Assert.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zubengine {

struct TFailingEntryPoints;

// What tells a file's job that the file is the one read before: the same file, of the same size, last written and
// changed when it was.
struct TFileStamp {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t Size = -1;
  std::int64_t Written = 0;  // nanoseconds since the epoch
  std::int64_t Changed = 0;
  bool operator==(const TFileStamp&) const = default;
};

// A small file read to be handed to the checker ahead of its job, kept for that job.
struct TFileReadAhead {
  std::string Name;
  TFileStamp Stamp;
  std::string Text;
};

// One per loaded library: made when the library is loaded and destroyed when it is unloaded (or the process
// ends), so a library loaded again starts from a fresh engine.
struct TEngine {
  TEngine();
  ~TEngine();
  TEngine(const TEngine&) = delete;
  TEngine& operator=(const TEngine&) = delete;

  // The handle table and the engine-global state below, but the checker's.
  std::recursive_mutex Lock;
  // The checker's worker, its shared block and the job lines kept there (`Checker`, `JobText`, the block's
  // tenant): used only by the thread that holds this lock. A thread takes it before the engine's lock; one that
  // holds the engine's lock only tries it (TCheckerHold), so that a job that runs with this lock alone never waits
  // for a thread that waits for it.
  std::recursive_mutex CheckerLock;
  std::unordered_map<ZUBInt, std::unique_ptr<THandleObject>> Handles;
  ZUBInt NextHandle = 1;
  std::atomic<std::uint32_t> GlobalFlags{0};  // ZUB_ENGINE_FLAGS
  // How many times ZUB_ENGINE_STOP_JOB was set: a job clears a stop asked before it was asked for, never one that
  // came while it waited for the checker.
  std::atomic<std::uint64_t> StopsAsked{0};
  ZUBSpellCallback Callback = nullptr;
  ZUBInt ValidateAllMark = 0;  // ZUB_VALIDATE_ALL_DONE
  // The message IDs the configuration editor lists.
  TMessageCatalogue Catalogue;
  // The engine's window that is open (its handle), so that a second request brings it forward.
  HWND OpenWindow = 0;
  // Engine-global texts: each lives until the next call of the entry point that handed it out.
  std::string VersionText;
  std::string LinkCacheText;
  // The HTML checker runs in a worker process of its own, ended with the engine.
  TCheckerClient Checker;
  // The joined lines of a validation job, kept from job to job so that a page's memory is reused (up to a size).
  std::string JobText;
  // The (emptied) line block of a job freed, handed to the next new job for the same reason.
  TJobLines SpareLines;
  // The handle last looked up and its object: a page's lines are handed to one job line by line.
  ZUBInt FoundHandle = 0;
  THandleObject* FoundObject = nullptr;
  // The files read to be handed to the checker ahead of their jobs, oldest first, so that a job whose file is still
  // as it was read takes its text instead of reading it again. Under their own lock: a job may read its file with
  // neither of the engine's locks held.
  std::mutex ReadAheadLock;
  std::deque<TFileReadAhead> ReadAhead;
  // The entry points named to fail, as the environment last said (read under the engine's lock).
  std::unique_ptr<TFailingEntryPoints> Failing;
};

// True when the program asked the running job to stop (ZUB_ENGINE_STOP_JOB).
bool JobStopAsked();

// Hands back a scratch buffer kept from job to job once it has grown past what a page under 16 MB needs (the
// size up to which the checker's worker keeps its memory too): a very large page's buffers would otherwise stay
// with the program, several times the page, long after its job, while the pages most documents are like are
// validated again without their buffers' memory faulted in anew (which costs about a tenth of their check).
inline constexpr std::size_t KeptScratchBytes = std::size_t{16} << 20;
inline void ReleaseLargeScratch(std::string& Buffer) {
  if (Buffer.capacity() > KeptScratchBytes) {
    std::string().swap(Buffer);
  }
}

// The live engine; only valid inside an entry point (Guarded) or a thread the engine waits for at unload.
TEngine& Engine();

template <class T>
T* Find(ZUBInt H) {
  auto& E = Engine();
  THandleObject* O = E.FoundObject;
  if (H != E.FoundHandle || !O) {
    const auto It = E.Handles.find(H);
    if (It == E.Handles.end()) {
      return nullptr;
    }
    // A handle in the table always owns its object, and handles are positive.
    ZUBQ_ASSERT(H > 0 && It->second != nullptr);
    O = It->second.get();
    E.FoundHandle = H;
    E.FoundObject = O;
  }
  return O->Kind == T::HandleKind ? static_cast<T*>(O) : nullptr;
}

// Takes a handle out of the table, its object destroyed.
void RemoveHandle(std::unordered_map<ZUBInt, std::unique_ptr<THandleObject>>::iterator It);

// Adds an object to the handle table; its new handle.
ZUBInt AddHandle(std::unique_ptr<THandleObject> Object);

// Test switches: the environment's ZUBQ_ENGINE_ variables, read when the library is loaded and read again only
// when the environment has changed since. FailSwitch: the entry point is named in ZUBQ_ENGINE_FAIL (asked with
// the engine's lock held). EnvText and EnvInt: the variable is set, not empty (and a whole number); its value in
// Out.
bool FailSwitch(const char* EntryPoint);
bool EnvText(const char* Name, std::string& Out);
bool EnvInt(const char* Name, long& Out);
ZUBInt Version();

// Every entry point runs inside this: the engine's lock, and no exception leaves the library. A call made while
// the engine is not there (during unload) fails, and so does one named to fail.
bool EngineAlive();
std::recursive_mutex& EngineLock();

// The checker's lock (TEngine::CheckerLock) for the length of a scope: waited for, or only tried (Held says whether
// it was got). A thread that holds the engine's lock never waits for it.
class TCheckerHold {
public:
  enum TMode { Try, Wait };
  explicit TCheckerHold(TMode Mode);
  ~TCheckerHold();
  TCheckerHold(const TCheckerHold&) = delete;
  TCheckerHold& operator=(const TCheckerHold&) = delete;
  bool Held() const { return Holds; }

private:
  bool Holds = false;
};
// True when this thread holds the checker's lock: only then may it use the checker or its shared block.
bool CheckerHere();

// The engine's lock held by this thread for the length of a scope (counted, so that a job knows whether the
// lock is only its own entry point's).
class TEngineHold {
public:
  TEngineHold();
  ~TEngineHold();
  TEngineHold(const TEngineHold&) = delete;
  TEngineHold& operator=(const TEngineHold&) = delete;
};
// How many scopes of this thread hold the engine's lock.
int EngineHoldsHere();

// Lets go of the engine's lock, held once by this thread, for the length of a scope (a job's own work, which
// touches no table), and takes it again at its end.
class TEngineLetGo {
public:
  TEngineLetGo();
  ~TEngineLetGo();
  TEngineLetGo(const TEngineLetGo&) = delete;
  TEngineLetGo& operator=(const TEngineLetGo&) = delete;
};

template <class R, class Fn>
R Guarded(const char* Name, R Failure, Fn&& Body) {
  if (!EngineAlive()) {
    return Failure;
  }
  try {
    const TEngineHold G;
    // The checker is used as before when no job runs on another thread; else the call does without it.
    const TCheckerHold Checker(TCheckerHold::Try);
    if (FailSwitch(Name)) {
      return Failure;
    }
    return Body();
  } catch (...) {
    return Failure;
  }
}

}  // namespace zubengine
