// The engine's side of the checker worker: a persistent helper process, started when first needed and started
// again after it failed, that runs the HTML checker for the engine.
#pragma once

#include "engine/CheckerProtocol.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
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
  // The block was moved as it grew, with what was written there: the text now starts at Start.
  virtual void SharedMoved(char* Start) noexcept = 0;

protected:
  ~TSharedTenant() = default;
};

// Owned by the engine state and used under the engine's lock. Destroying it ends the worker.
class TCheckerClient {
public:
  TCheckerClient() = default;
  ~TCheckerClient();
  TCheckerClient(const TCheckerClient&) = delete;
  TCheckerClient& operator=(const TCheckerClient&) = delete;

  // Checks one document (a document sent ahead with the same request is not sent again: its reply is taken).
  // False with Why (a sentence for the user) when the worker could not be started, crashed,
  // ran out of time or memory, or answered nonsense; the worker is then ended and the next request starts a new
  // one.
  bool Check(const TCheckerRequest& Request, TCheckerReply& Reply, std::string& Why);
  // The same in two steps, so that the caller can work while the worker checks: Begin hands the document over,
  // Finish waits for the reply. Finish follows every successful Begin; the request's text stays until Finish (it
  // is sent again to a new worker when the old one failed on a document before it).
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
  // Readies the block for a text of about Size bytes ahead of it (a large page the program expects to hand over):
  // grown to hold it and its memory taken, up to the size the block keeps between jobs, so that the text is then
  // written there without a first touch of each page; the block its reply is read into likewise, in one call of its
  // own. Otherwise at most Step bytes' memory is taken per call, so that the caller can answer its messages in
  // between: true while more is to be readied. A tenant's text moves with the
  // block as it grows (the tenant is told); nothing is done (false) while the block is lent. A text that turns
  // out larger grows the block as ever.
  bool ReadyShared(std::size_t Size, std::size_t Step);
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
  // The tenant, unless it is Keep, moves out. False when it cannot.
  bool VacateSharedBut(const TSharedTenant* Keep) { return Tenant == nullptr || Tenant == Keep || Vacate(); }
  // Has the running worker ready itself for a page of about Size bytes (its memory for the checker taken now, not
  // at the page's first check), once per size and worker, when it can be told at once: no request out and room in
  // the channel, the program never waits. No reply comes; a request sent after it is checked once the worker is
  // ready. True when the worker was told.
  bool ReadyWorker(std::size_t Size);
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
  // Once no large page is open: the reply buffer past an ordinary page's and the shared block's memory past
  // OrdinaryRoom bytes are given back, and the idle worker, with all it readied or kept, is replaced by a fresh
  // one; a text in the block moves out first. False (nothing changes) while a request is out or the block is lent
  // or its text cannot move. A second worker with no documents left to check ends too.
  bool GiveBackPageMemory();
  static constexpr std::size_t OrdinaryRoom = std::size_t{1} << 20;
  // The worker's process id, or -1 while there is none.
  pid_t WorkerId() const { return Pid; }

  // Sends a document ahead of its job, while earlier requests are still out, so that the worker goes on to it as
  // soon as it has answered them; Text, the request's text moved in, is kept (not copied). The next Begin with the
  // same request takes its reply instead of sending it again (a Begin with another request gives up every
  // document sent ahead: their replies are read and thrown away). False (nothing sent) when the worker cannot take it now without the program waiting: a
  // large document, or the channel full. At most AheadLimit documents wait; a later one gives up the oldest.
  // While the worker has documents to check, those sent ahead are shared with a second worker (started at the
  // first, ended by the next Begin that takes none of them): each goes to the one with fewer bytes still to
  // check, so that a run of documents is checked on two processors.
  // A document sent ahead while its worker still has MessageAfterUnread or more documents to answer waits for the
  // next message: once MessagePages documents wait, or the worker has fewer left to answer, or a job takes one of
  // them, they go to the worker together, in one write (each is still answered on its own, in their order). A worker
  // with pages enough to go on with is then woken once per message rather than once per page.
  bool SendAhead(const TCheckerRequest& Request, std::string&& Text);
  static constexpr std::size_t AheadLimit = 7;
  static constexpr std::size_t MessagePages = 4;
  static constexpr std::size_t MessageAfterUnread = 2;
  // Messages written to this client's worker, a document's own or several documents' (for tests).
  std::uint64_t MessagesSent() const { return Messages; }
  // Documents sent ahead and not yet taken, to either worker (for tests).
  std::size_t AheadCount() const;
  // The second worker's process id, or -1 while there is none (for tests).
  pid_t HelperId() const { return Helper ? Helper->Pid : -1; }

private:
  // A request the worker was given, until its reply (or failure) is taken: they are answered in the order sent.
  struct TOut {
    std::uint64_t Ticket = 0;
    std::uint64_t AheadOrder = 0;  // of documents sent ahead, to either worker: the oldest is given up first
    TCheckerRequest Request;  // its text is Own's, or the caller's until its reply is taken
    std::string Own;          // the text of a document sent ahead
    bool Ahead = false;       // sent ahead and not yet taken by a Begin
    bool Dropped = false;     // given up: its reply is read and thrown away
    // Its text was written into the ring at RingAt for the worker (while it is in the channel, that part of the ring
    // is not written again).
    bool InRing = false;
    std::uint64_t RingAt = 0;
    // Pending: sent ahead, held for the next message to the worker (not yet in the channel).
    enum TState { Pending, InChannel, Answered, Failed, Lost } State = InChannel;
    TCheckerReply Reply;
    std::string Why;
    std::chrono::steady_clock::time_point Deadline;
  };
  bool SendRequest(TOut& Out, std::string& Why);
  // The documents held for the next message go to the worker in one write; unless Forced, only when the channel
  // has room for them now (else they wait). False when the worker failed on the way.
  bool SendPending(bool Forced);
  std::size_t CountIn(TOut::TState State) const;
  std::uint64_t Messages = 0;
  // Whether this client's worker (started if need be) can take a document of Size bytes sent ahead now.
  bool TakesAhead(std::size_t Size);
  bool SendAheadHere(const TCheckerRequest& Request, std::string&& Text, std::uint64_t Order);
  std::size_t OwnAheadCount() const;
  // The bytes of the documents in the channel, not yet answered.
  std::size_t BytesInChannel() const;
  // Whether Bytes more go into the channel without waiting for the worker, judged without asking the system: what
  // this client wrote there and has no answer for yet (at most what the channel holds unread) is far below its room.
  bool SurelyRoom(std::size_t Bytes) const;
  // Gives up the document sent ahead longest ago, of either worker.
  void DropOldestAhead();
  // The earliest document sent ahead here with the same request, or null.
  TOut* FindAhead(const TCheckerRequest& Request) const;
  // Takes the earliest document sent ahead, to either worker, with the same request for the next Finish.
  bool ClaimAhead(const TCheckerRequest& Request);
  void DropAhead();
  // Forgets the documents given up whose replies are no longer in the channel.
  void DropDone();
  TOut* Find(std::uint64_t Ticket);
  void Forget(std::uint64_t Ticket);
  // Reads replies in order until Ticket's is there; false with Why when the worker failed on that document.
  bool Take(std::uint64_t Ticket, TCheckerReply& Reply, std::string& Why);
  // The requests still in the channel of a worker that is gone: those of jobs to come are forgotten (their jobs
  // send them again), the one being taken is sent again by Take.
  void LoseInChannel();
  // One reply from the channel, without ending the worker on failure; WorkerGoesOn when other documents are in the
  // channel behind the one answered.
  bool ReceiveReply(std::chrono::steady_clock::time_point Until, TCheckerReply& Reply, std::string& Why,
                    bool& TimedOut, bool WorkerGoesOn);
  std::deque<std::unique_ptr<TOut>> Sent;  // in the order sent
  std::uint64_t NextTicket = 1;
  std::uint64_t Current = 0;  // the ticket of the request Begin gave, until Finish
  // The second worker's client, for documents sent ahead; the request Begin gave is its own when HelperCurrent.
  // It never uses the shared block: its documents go over its channel.
  std::unique_ptr<TCheckerClient> Helper;
  bool IsHelper = false;
  bool HelperCurrent = false;
  std::uint64_t NextAheadOrder = 1;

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
  // The channel's send buffer as the system granted it.
  int ChannelRoom = 0;
  // The running worker's /proc stat file, read for the processor it runs on.
  int StatFd = -1;
  // The processor the worker runs on, or -1 when not known.
  int WorkerCpu() const;
  // A reply's findings and structure entries (its texts go to a block of their own), in memory of its own (a large
  // one in a mapping of its own, readied ahead of a large page, so that its first reply is not read into fresh
  // pages and the program's heap stays as it was); HeadRoom bytes of it.
  TReplyBlock HeadBlock;
  std::size_t HeadRoom = 0;
  bool ReadyHead(std::size_t Size);
  // A block readied ahead of a large page for its first reply's structure texts (SpareTextsRoom bytes, in large
  // pages), so that they are not received into pages taken only then; the reply takes it when they fit, its pages
  // past them given back, and it goes with the reply otherwise.
  TReplyBlock SpareTexts;
  std::size_t SpareTextsRoom = 0;
  // The block for a reply's TextsSize bytes of texts: the spare one when they fit it, else a new one.
  TReplyBlock TextsBlock(std::size_t TextsSize);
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
  // The largest page the running worker was told to ready itself for.
  std::size_t WorkerReadiedFor = 0;
  // The ring block the documents sent ahead are written into, so that they reach the worker without crossing the
  // channel (the header alone does): made once, kept from worker to worker, given to each as its descriptor
  // CheckerRingBlock (WorkerRings); where the last text written there for the running worker ended.
  int RingFd = -1;
  char* RingData = nullptr;
  std::uint64_t RingEnd = 0;
  bool WorkerRings = false;
  bool MakeRing();
  // Writes a document going in the next message into the ring, at the place the worker looks for it, when no text
  // still unanswered lies there; false (nothing written) when it does not fit: it then goes over the channel.
  bool PutInRing(TOut& Out);
};

// The worker executable: beside the engine library, or where ZUBQ_ENGINE_WORKER names.
std::string CheckerWorkerPath();

}  // namespace zubengine
