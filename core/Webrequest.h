// The program's own synchronous web requests (the update check and the opening from the web): each runs with a
// time-out while the windows' messages go on, and ends early when it is cancelled or the program begins to close.
#pragma once

class THttpCli;

// How long a request may go without any progress (a step of the client or bytes received) before it is given up:
// the batch wizard's download time-out, 60 s. A long download that keeps coming is never cut off.
inline constexpr unsigned WEB_REQUEST_TIMEOUT_MS = 60000;

// How a request ended.
enum class TWebRequestEnd {
  Answered,   // the client finished the request (whatever the server answered, or the client's own failure)
  TimedOut,   // nothing came to an end within the time-out
  Cancelled,  // CancelWebRequests, or the program began to close (its shutdown ran or the loop was told to quit)
};

// Runs a GET of the client as a synchronous request: the windows' messages are handled while it waits (a quit
// message is left for the loop that waits for it), so the program stays usable and can close. Raised is true when
// the client refused the request or answered with a status above 399, as its own synchronous call would have
// raised. A request that times out or is cancelled is aborted.
TWebRequestEnd RunWebRequest(THttpCli& Client, bool& Raised);
// Cancels every request that runs; false when none runs.
bool CancelWebRequests();
// True while a request runs.
bool WebRequestRunning();
// The time-out in force, in milliseconds.
unsigned WebRequestTimeout();
// Replaces the time-out (0 restores WEB_REQUEST_TIMEOUT_MS); for tests, which cannot wait a minute.
void SetWebRequestTimeout(unsigned Milliseconds);
