// The engine's side of the checker worker: a persistent helper process, started when first needed and started
// again after it failed, that runs the HTML checker for the engine.
#pragma once

#include "engine/CheckerProtocol.h"

#include <sys/types.h>

#include <chrono>
#include <string>

namespace zubengine {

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
  // The running worker was given the block (as its descriptor CheckerSharedBlock) when it started.
  bool WorkerShares = false;
};

// The worker executable: beside the engine library, or where ZUBQ_ENGINE_WORKER names.
std::string CheckerWorkerPath();

}  // namespace zubengine
