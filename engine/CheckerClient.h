// The engine's side of the checker worker: a persistent helper process, started when first needed and started
// again after it failed, that runs the HTML checker for the engine.
#pragma once

#include "engine/CheckerProtocol.h"

#include <sys/types.h>

#include <chrono>
#include <string>

namespace zubengine {

// A text written into the checker's shared block piece by piece as it comes (a job's lines as they are handed
// over), so that it reaches the worker without being copied again. The block has one tenant at a time, and a
// tenant is told before anything else is written there or the block goes.
class TSharedTenant {
public:
  // The block is about to hold something else: the text is copied out of it, into memory of the tenant's own.
  // False when that memory cannot be had; the text then stays and the block is not taken.
  virtual bool MoveOutOfShared() noexcept = 0;
  // The block goes with the engine: the text is dropped.
  virtual void LoseShared() noexcept = 0;

protected:
  ~TSharedTenant() = default;
};

// Owned by the engine state; one request at a time (the engine's lock is held). Destroying it ends the worker.
class TCheckerClient {
public:
  TCheckerClient() = default;
  ~TCheckerClient();
  TCheckerClient(const TCheckerClient&) = delete;
  TCheckerClient& operator=(const TCheckerClient&) = delete;

  // Checks one document. False with Why (a sentence for the user) when the worker could not be started, crashed,
  // ran out of time or memory, or answered nonsense; the worker is then ended and the next request starts a new
  // one.
  bool Check(const TCheckerRequest& Request, TCheckerReply& Reply, std::string& Why);
  // The same in two steps, so that the caller can work while the worker checks: Begin hands the document over,
  // Finish waits for the reply. Finish follows every successful Begin; the request's text may go after Begin.
  bool Begin(const TCheckerRequest& Request, std::string& Why);
  bool Finish(TCheckerReply& Reply, std::string& Why);
  // A block of at least Size bytes for the next request's text, or null when there is none: a text written there
  // (from the block's start) reaches the worker without being copied again. Until ReturnShared, the text of a
  // request that does not lie there goes over the channel, so that the lent block keeps what was written into it.
  char* LendShared(std::size_t Size);
  void ReturnShared() { Lent = false; }
  // The block for Tenant's text, grown to at least Size bytes with their memory taken now (in one step, not a
  // fault per page as they are written), keeping what was written there: its start, which moves as it grows.
  // Another tenant moves out first. Null when there is no block or it cannot grow (or is lent for another text):
  // the tenant then keeps its text elsewhere. No request's text lies in the block while a tenant writes there.
  char* LetShared(TSharedTenant& Tenant, std::size_t Size);
  // True when the block is there and neither lent nor held by a tenant.
  bool SharedFree() const { return SharedData != nullptr && Tenant == nullptr && !Lent; }
  // Tenant's text is no longer kept in the block (what a very large text took past the kept size is handed back).
  void LeaveShared(const TSharedTenant& Tenant);
  // The tenant's text is now held by To (the two swapped what they hold).
  void ChangeTenant(const TSharedTenant& From, TSharedTenant& To) {
    if (Tenant == &From) {
      Tenant = &To;
    }
  }
  // Before Writer (null: not a tenant) writes at At: when At lies in the block, the tenant, unless it is Writer,
  // moves out. False when it cannot.
  bool VacateSharedFor(const char* At, const TSharedTenant* Writer);
  // Starts the worker ahead of the first request (when there is none), so that its start overlaps whatever the
  // program does before it validates. A worker that cannot be started is left for the first request, which tries
  // again and reports it.
  void StartEarly();
  // Ends the worker (if any) and waits for it.
  void Stop();
  // After a job: a reply buffer grown past a few megabytes by a very large page is handed back, and so is the
  // shared document block's memory past as many megabytes (the block keeps its size and mappings; those pages
  // are freed and come back, zeroed, when written).
  void ReleaseLargeBuffers();
  // The worker's process id, or -1 while there is none.
  pid_t WorkerId() const { return Pid; }

private:
  bool Start(std::string& Why);
  bool Fail(bool TimedOut, std::string& Why);
  std::string WhyEnded();
  // Puts Text at the start of the shared block, growing it as needed; false when there is no block (the text
  // then goes over the channel).
  bool PutShared(std::string_view Text);
  // Makes the shared block (once) and grows it to hold Size bytes; false when it cannot.
  bool ReserveShared(std::size_t Size);
  // The tenant (if any) moves out; false when it cannot.
  bool Vacate();
  // Hands back the block's memory past the kept size.
  void ReleaseSharedPastKept();
  pid_t Pid = -1;
  int Fd = -1;
  std::chrono::steady_clock::time_point Deadline;
  // A reply's findings and structure entries (its texts go to a block of their own).
  std::string HeadBuffer;
  // Documents reach the worker through a block of memory both map, kept from document to document (and from
  // worker to worker), so that a large page is neither copied through the channel nor faulted in again.
  int SharedFd = -1;
  char* SharedData = nullptr;
  std::size_t SharedSize = 0;
  bool Lent = false;
  TSharedTenant* Tenant = nullptr;
  // The block's first bytes whose memory is taken and mapped here.
  std::size_t SharedTaken = 0;
  // The running worker was given the block (as its descriptor CheckerSharedBlock) when it started.
  bool WorkerShares = false;
};

// The worker executable: beside the engine library, or where ZUBQ_ENGINE_WORKER names.
std::string CheckerWorkerPath();

}  // namespace zubengine
