// The program's synchronous web requests: the wait with its time-out, the messages handled meanwhile, and the
// cancellation at the close.
#include "core/Webrequest.h"

#include "core/Prgclass.h"
#include "core/Volatileclass.h"

#include "net/Httpprot.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Clock.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <vector>

namespace {

struct TRunningRequest {
  THttpCli* Client = nullptr;
  bool Cancelled = false;
};

// The requests that wait, innermost last (a request may start while another waits).
std::vector<TRunningRequest*> Running;
unsigned TimeoutMs = WEB_REQUEST_TIMEOUT_MS;

constexpr UInt64 NsPerMs = 1000000;

bool ShutdownBegan() { return prg != nullptr && prg->volatileState != nullptr && prg->volatileState->shuttingDown; }

// A quit message waits in the queue: the loop that asked for it ends once this request has let go.
bool QuitPending() {
  MSG Msg;
  return PeekMessage(&Msg, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

class TRunningScope {
public:
  explicit TRunningScope(TRunningRequest& Request) : FRequest(Request) { Running.push_back(&FRequest); }
  ~TRunningScope() { Running.erase(std::remove(Running.begin(), Running.end(), &FRequest), Running.end()); }
  TRunningScope(const TRunningScope&) = delete;
  TRunningScope& operator=(const TRunningScope&) = delete;

private:
  TRunningRequest& FRequest;
};

}  // namespace

TWebRequestEnd RunWebRequest(THttpCli& Client, bool& Raised) {
  Raised = false;
  try {
    Client.GetASync();
  } catch (const Exception&) {
    Raised = true;
    return TWebRequestEnd::Answered;
  }
  TRunningRequest Request{&Client};
  TRunningScope Scope(Request);
  UInt64 Deadline = Clock().MonotonicNs() + static_cast<UInt64>(TimeoutMs) * NsPerMs;
  THttpState LastState = Client.HttpState();
  Int64 LastCount = Client.RcvdBodyCount();
  // A quit that was asked for before the request began is not this request's to answer.
  const bool QuitBefore = QuitPending();
  TWebRequestEnd End = TWebRequestEnd::Answered;
  while (Client.HttpState() != httpReady) {
    if (Request.Cancelled || ShutdownBegan() || (!QuitBefore && QuitPending())) {
      End = TWebRequestEnd::Cancelled;
      break;
    }
    MSG Msg;
    if (Application->ProcessMessage(Msg)) {
      continue;
    }
    const UInt64 Now = Clock().MonotonicNs();
    if (Client.HttpState() != LastState || Client.RcvdBodyCount() != LastCount) {
      // The request moves on: the time-out counts from its last step.
      LastState = Client.HttpState();
      LastCount = Client.RcvdBodyCount();
      Deadline = Now + static_cast<UInt64>(TimeoutMs) * NsPerMs;
    }
    if (Now >= Deadline) {
      End = TWebRequestEnd::TimedOut;
      break;
    }
    const UInt64 Left = (Deadline - Now + NsPerMs - 1) / NsPerMs;
    (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(Left), QS_ALLINPUT);  // woken or due
  }
  if (Request.Cancelled) {
    End = TWebRequestEnd::Cancelled;  // the cancellation aborted the client, which ended the wait
  }
  if (End != TWebRequestEnd::Answered) {
    Client.Abort();
    return End;
  }
  Raised = Client.StatusCode() > 399;
  return End;
}

bool CancelWebRequests() {
  if (Running.empty()) {
    return false;
  }
  const std::vector<TRunningRequest*> Now = Running;
  for (TRunningRequest* R : Now) {
    R->Cancelled = true;
    R->Client->Abort();
  }
  return true;
}

bool WebRequestRunning() { return !Running.empty(); }

unsigned WebRequestTimeout() { return TimeoutMs; }

void SetWebRequestTimeout(unsigned Milliseconds) {
  TimeoutMs = Milliseconds != 0 ? Milliseconds : WEB_REQUEST_TIMEOUT_MS;
}
