// The engine's link checker.
#include "engine/LinkCheck.h"

#include "platform/rtl/WebAddress.h"
#include "platform/win/Atoms.h"
#include "platform/win/WinUser.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace zubengine {

namespace {

// libcurl, loaded by name with the first link check rather than with the engine: a start that checks no links
// does not load it and the two dozen libraries it needs (TLS, Kerberos, LDAP...). When it cannot be loaded, every
// request fails to start and the links are answered as connections that failed, with the reason.
struct TCurlApi {
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  void (*easy_cleanup)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  const char* (*easy_strerror)(CURLcode);
  void (*free)(void*);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM*, CURL*);
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
  CURLMcode (*multi_perform)(CURLM*, int*);
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned int, int, int*);
  CURLMsg* (*multi_info_read)(CURLM*, int*);
  CURLMcode (*multi_cleanup)(CURLM*);
  CURLU* (*url)();
  void (*url_cleanup)(CURLU*);
  CURLUcode (*url_get)(const CURLU*, CURLUPart, char**, unsigned int);
  CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int);
};

// Stand-ins while libcurl is missing: nothing is made, so nothing else is called with a handle.
CURLcode MissingSetopt(CURL*, CURLoption, ...) { return CURLE_FAILED_INIT; }
CURLcode MissingGetinfo(CURL*, CURLINFO, ...) { return CURLE_FAILED_INIT; }

TCurlApi MissingCurl() {
  TCurlApi A{};
  A.global_init = [](long) { return CURLE_FAILED_INIT; };
  A.easy_init = []() -> CURL* { return nullptr; };
  A.easy_setopt = MissingSetopt;
  A.easy_perform = [](CURL*) { return CURLE_FAILED_INIT; };
  A.easy_cleanup = [](CURL*) {};
  A.easy_getinfo = MissingGetinfo;
  A.easy_strerror = [](CURLcode) { return "The HTTP library (libcurl) could not be loaded"; };
  A.free = [](void*) {};
  A.multi_init = []() -> CURLM* { return nullptr; };
  A.multi_add_handle = [](CURLM*, CURL*) { return CURLM_BAD_HANDLE; };
  A.multi_remove_handle = [](CURLM*, CURL*) { return CURLM_BAD_HANDLE; };
  A.multi_perform = [](CURLM*, int* Running) {
    *Running = 0;
    return CURLM_BAD_HANDLE;
  };
  A.multi_poll = [](CURLM*, curl_waitfd*, unsigned int, int, int*) { return CURLM_BAD_HANDLE; };
  A.multi_info_read = [](CURLM*, int* Left) -> CURLMsg* {
    *Left = 0;
    return nullptr;
  };
  A.multi_cleanup = [](CURLM*) { return CURLM_BAD_HANDLE; };
  A.url = []() -> CURLU* { return nullptr; };
  A.url_cleanup = [](CURLU*) {};
  A.url_get = [](const CURLU*, CURLUPart, char**, unsigned int) { return CURLUE_BAD_HANDLE; };
  A.url_set = [](CURLU*, CURLUPart, const char*, unsigned int) { return CURLUE_BAD_HANDLE; };
  return A;
}

TCurlApi LoadCurl() {
  void* Library = nullptr;
  for (const char* Name : {"libcurl.so.4", "libcurl.so"}) {
    if ((Library = dlopen(Name, RTLD_NOW | RTLD_LOCAL)) != nullptr) {
      break;
    }
  }
  if (Library == nullptr) {
    return MissingCurl();
  }
  TCurlApi A{};
  bool Complete = true;
  auto Bind = [&](auto& Slot, const char* Symbol) {
    void* Address = dlsym(Library, Symbol);
    Complete = Complete && Address != nullptr;
    Slot = reinterpret_cast<std::remove_reference_t<decltype(Slot)>>(Address);
  };
  Bind(A.global_init, "curl_global_init");
  Bind(A.easy_init, "curl_easy_init");
  Bind(A.easy_setopt, "curl_easy_setopt");
  Bind(A.easy_perform, "curl_easy_perform");
  Bind(A.easy_cleanup, "curl_easy_cleanup");
  Bind(A.easy_getinfo, "curl_easy_getinfo");
  Bind(A.easy_strerror, "curl_easy_strerror");
  Bind(A.free, "curl_free");
  Bind(A.multi_init, "curl_multi_init");
  Bind(A.multi_add_handle, "curl_multi_add_handle");
  Bind(A.multi_remove_handle, "curl_multi_remove_handle");
  Bind(A.multi_perform, "curl_multi_perform");
  Bind(A.multi_poll, "curl_multi_poll");
  Bind(A.multi_info_read, "curl_multi_info_read");
  Bind(A.multi_cleanup, "curl_multi_cleanup");
  Bind(A.url, "curl_url");
  Bind(A.url_cleanup, "curl_url_cleanup");
  Bind(A.url_get, "curl_url_get");
  Bind(A.url_set, "curl_url_set");
  // Kept loaded for the life of the process: its global state and threads outlive any one check.
  return Complete ? A : MissingCurl();
}

const TCurlApi& Curl() {
  static const TCurlApi Api = LoadCurl();
  return Api;
}

struct TLink {
  std::string Address;
  std::string User, Password, Agent;
};

std::mutex Lock;  // guards everything below
std::vector<TLink> Links;
std::unordered_map<std::string, int> LinkIds;
std::unordered_map<std::string, TLinkStatus> Cache;
std::thread Worker;
std::atomic<bool> Running{false};
std::atomic<bool> Unloading{false};
std::mutex FinishLock;  // with Finish: a waiter wakes when the check ends
std::condition_variable Finish;

// A check still running when the library is unloaded (or the process ends) is stopped and waited for first.
struct TUnloadGuard {
  ~TUnloadGuard() {
    Unloading = true;
    if (Worker.joinable()) {
      Worker.join();
    }
  }
} UnloadGuard;

const char* const DefaultAgent = "ZUB Validator Engine Link Checker/6.01";

bool StartsWithNoCase(const std::string& S, const char* P) {
  for (std::size_t I = 0; P[I]; ++I) {
    if (I >= S.size() || std::tolower(static_cast<unsigned char>(S[I])) != P[I]) {
      return false;
    }
  }
  return true;
}

struct TTransfer {
  std::string StatusLine;
  const std::function<bool()>* Stop = nullptr;
  char Error[CURL_ERROR_SIZE] = {};  // libcurl's own words for a failure
};

size_t OnHeader(char* Data, size_t Size, size_t Count, void* User) {
  auto* T = static_cast<TTransfer*>(User);
  const std::string Line(Data, Size * Count);
  if (Line.rfind("HTTP/", 0) == 0) {
    std::string L = Line;
    while (!L.empty() && (L.back() == '\r' || L.back() == '\n')) {
      L.pop_back();
    }
    T->StatusLine = L;
  }
  return Size * Count;
}

size_t OnBody(char*, size_t, size_t, void*) { return 0; }  // the headers are enough: stop the body at once

int OnProgress(void* User, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* T = static_cast<TTransfer*>(User);
  return (T->Stop && *T->Stop && (*T->Stop)()) ? 1 : 0;
}

// A request made ready: HEAD or GET of Url, its headers collected in T (which must outlive the handle). Null when
// libcurl has no handle to give.
CURL* NewRequest(const std::string& Url, bool Head, const std::string& User, const std::string& Password,
                 const std::string& Agent, const TLinkCheckSettings& S, TTransfer& T) {
  CURL* C = Curl().easy_init();
  if (!C) {
    return nullptr;
  }
  Curl().easy_setopt(C, CURLOPT_URL, Url.c_str());
  Curl().easy_setopt(C, CURLOPT_NOSIGNAL, 1L);
  Curl().easy_setopt(C, CURLOPT_FOLLOWLOCATION, 0L);
  Curl().easy_setopt(C, CURLOPT_TIMEOUT, static_cast<long>(S.TimeoutSeconds > 0 ? S.TimeoutSeconds : 15));
  Curl().easy_setopt(C, CURLOPT_CONNECTTIMEOUT, static_cast<long>(S.TimeoutSeconds > 0 ? S.TimeoutSeconds : 15));
  Curl().easy_setopt(C, CURLOPT_USERAGENT, Agent.empty() ? DefaultAgent : Agent.c_str());
  Curl().easy_setopt(C, CURLOPT_HEADERFUNCTION, OnHeader);
  Curl().easy_setopt(C, CURLOPT_HEADERDATA, &T);
  Curl().easy_setopt(C, CURLOPT_ERRORBUFFER, T.Error);
  Curl().easy_setopt(C, CURLOPT_WRITEFUNCTION, OnBody);
  if (T.Stop) {
    Curl().easy_setopt(C, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(C, CURLOPT_XFERINFOFUNCTION, OnProgress);
    Curl().easy_setopt(C, CURLOPT_XFERINFODATA, &T);
  }
  if (Head) {
    Curl().easy_setopt(C, CURLOPT_NOBODY, 1L);
  } else {
    Curl().easy_setopt(C, CURLOPT_HTTPGET, 1L);
  }
  if (!User.empty()) {
    Curl().easy_setopt(C, CURLOPT_USERNAME, User.c_str());
    Curl().easy_setopt(C, CURLOPT_PASSWORD, Password.c_str());
  }
  if (!S.Proxy.empty()) {
    Curl().easy_setopt(C, CURLOPT_PROXY, S.Proxy.c_str());
    if (!S.ProxyUser.empty()) {
      Curl().easy_setopt(C, CURLOPT_PROXYUSERNAME, S.ProxyUser.c_str());
      Curl().easy_setopt(C, CURLOPT_PROXYPASSWORD, S.ProxyPassword.c_str());
    }
  } else {
    Curl().easy_setopt(C, CURLOPT_PROXY, "");  // no proxy from the environment either
  }
  return C;
}

// What a finished request gave: Code the HTTP status (0 when none), Reason the phrase, Location a redirect target.
CURLcode RequestOutcome(CURL* C, CURLcode R, const TTransfer& T, long& Code, std::string& Reason,
                        std::string& Location) {
  Code = 0;
  Curl().easy_getinfo(C, CURLINFO_RESPONSE_CODE, &Code);
  char* Redirect = nullptr;
  Curl().easy_getinfo(C, CURLINFO_REDIRECT_URL, &Redirect);
  Location = Redirect ? Redirect : "";
  // "HTTP/1.1 404 Not Found": the phrase follows the code.
  Reason.clear();
  const std::size_t Sp1 = T.StatusLine.find(' ');
  if (Sp1 != std::string::npos) {
    const std::size_t Sp2 = T.StatusLine.find(' ', Sp1 + 1);
    if (Sp2 != std::string::npos) {
      Reason = T.StatusLine.substr(Sp2 + 1);
    }
  }
  if (R == CURLE_WRITE_ERROR && Code > 0) {
    R = CURLE_OK;  // we stopped the body ourselves
  }
  if (R == CURLE_OUT_OF_MEMORY) {
    // libcurl reports a reply's header line past its fixed limit as lack of memory (often without a word of its
    // own): for a request of a few hundred bytes that limit is the only likely cause.
    Reason = T.Error[0] == '\0' || std::strstr(T.Error, "header") != nullptr
                 ? "The reply's header is longer than a link check accepts"
                 : T.Error;
  }
  if (R == CURLE_UNSUPPORTED_PROTOCOL && std::strstr(T.Error, "HTTP") != nullptr) {
    // The server answered, but with a status line libcurl does not read ("HTTP/1.1 99999999999999999999 ...").
    Reason = "Invalid reply: malformed status line";
  }
  return R;
}

bool ResolveFailed(CURLcode R) { return R == CURLE_COULDNT_RESOLVE_HOST || R == CURLE_COULDNT_RESOLVE_PROXY; }

bool IsWebAddress(const std::string& Address) {
  return StartsWithNoCase(Address, "http://") || StartsWithNoCase(Address, "https://");
}

// The check of one web address as a sequence of requests: HEAD, then GET where HEAD failed or was answered with an
// error (servers answer HEAD otherwise than GET), and the same again for each redirection followed (at most five).
// The credentials go only to the origin they were given for, as the HTTP client sends them; no address it
// requests or reports holds a user part.
struct TWebCheck {
  std::string Url;
  bool Head = true;
  bool Redirected = false;
  int Hop = 0;
  std::string FirstText;
  std::string AuthUser, AuthPassword, AuthOrigin;

  // The address as a browser asks for it: resolved (its host in the form a name server knows), its user part taken
  // out (credentials written there stand before the link's own), then escaped.
  TWebCheck(const std::string& Address, const std::string& User, const std::string& Password)
      : Url(EscapeRequestTarget(AddressWithoutUserPart(Resolved(Address)))), AuthUser(User), AuthPassword(Password) {
    if (std::string U, P; AddressCredentials(Resolved(Address), U, P) && !U.empty()) {
      AuthUser = U;
      AuthPassword = P;
    }
    AuthOrigin = AddressOrigin(Url);
  }

  static std::string Resolved(const std::string& Address) {
    std::string Out;
    return ResolveWebAddress("", Address, Out) == TAddressResult::Resolved ? Out : Address;
  }

  // The credentials of the request named by Url: none when it goes to another origin than theirs.
  bool SendsCredentials() const { return !AuthUser.empty() && CredentialsGoTo(AuthOrigin, Url); }
  std::string RequestUser() const { return SendsCredentials() ? AuthUser : std::string(); }
  std::string RequestPassword() const { return SendsCredentials() ? AuthPassword : std::string(); }

  // Takes the outcome of the request named by Url and Head: true with Out set when the check is complete, false
  // when Url and Head name the next request.
  bool Next(CURLcode R, long Code, const std::string& Reason, const std::string& Location, TLinkStatus& Out) {
    // A name that does not resolve fails the same way for GET: the second request would only ask again.
    if (Head && !ResolveFailed(R) && R != CURLE_ABORTED_BY_CALLBACK && (R != CURLE_OK || Code >= 400)) {
      Head = false;  // servers answer HEAD otherwise than GET (404, 500, 405...): the link is broken only for GET
      return false;
    }
    if (R == CURLE_ABORTED_BY_CALLBACK) {
      Out = {1, "[not checked]", "The link check was stopped."};
      return true;
    }
    if (R != CURLE_OK) {
      Out = {3, "Connection failed",
             (R == CURLE_OUT_OF_MEMORY || R == CURLE_UNSUPPORTED_PROTOCOL) && !Reason.empty()
                 ? Reason
                 : std::string(Curl().easy_strerror(R))};
      return true;
    }
    const std::string Text = std::to_string(Code) + (Reason.empty() ? "" : " " + Reason);
    if (Code >= 300 && Code < 400 && !Location.empty()) {
      if (!Redirected) {
        FirstText = Text;
      }
      Redirected = true;
      // A relative Location names an address beside the one asked for, as a browser reads it.
      std::string Next;
      if (ResolveWebAddress(Url, Location, Next) != TAddressResult::Resolved || !IsWebAddress(Next)) {
        Out = {3, Text,
               "Redirected to an address that cannot be requested: " +
                   HidePasswords(EscapeRequestTarget(AddressWithoutUserPart(Location)))};
        return true;
      }
      // Credentials written in the Location belong to the origin it names.
      if (std::string U, P; AddressCredentials(Next, U, P) && !U.empty() && !P.empty()) {
        AuthUser = U;
        AuthPassword = P;
        AuthOrigin = AddressOrigin(Next);
      }
      Url = EscapeRequestTarget(AddressWithoutUserPart(Next));
      Head = true;
      if (++Hop > 5) {
        Out = {3, FirstText, "Too many redirections (last: " + Url + ")"};
        return true;
      }
      return false;
    }
    if (Redirected) {
      Out = Code >= 200 && Code < 300 ? TLinkStatus{4, FirstText, "Redirected to " + Url}
                                      : TLinkStatus{3, Text, "Redirected to " + Url};
      return true;
    }
    Out = {Code >= 200 && Code < 300 ? 2 : 3, Text, ""};
    return true;
  }
};

// A user agent or credentials from a list or a setting never carry a line break into a request: true with Out set
// when the request must not be made.
bool RefusedRequest(const std::string& Agent, const std::string& User, const std::string& Password, TLinkStatus& Out) {
  if (HasControlByte(Agent) || HasControlByte(User) || HasControlByte(Password)) {
    Out = {3, "Invalid request", "The request was refused: its user agent or credentials hold a control character."};
    return true;
  }
  return false;
}

TLinkStatus CheckWeb(const std::string& Address, const std::string& User, const std::string& Password,
                     const std::string& Agent, const TLinkCheckSettings& S, const std::function<bool()>& Stop) {
  if (TLinkStatus Refused; RefusedRequest(Agent, User, Password, Refused)) {
    return Refused;
  }
  TWebCheck W(Address, User, Password);
  for (;;) {
    TTransfer T;
    T.Stop = &Stop;
    CURL* C = NewRequest(W.Url, W.Head, W.RequestUser(), W.RequestPassword(), Agent, S, T);
    long Code = 0;
    std::string Reason, Location;
    CURLcode R = CURLE_FAILED_INIT;
    if (C) {
      R = RequestOutcome(C, Curl().easy_perform(C), T, Code, Reason, Location);
      Curl().easy_cleanup(C);
    }
    TLinkStatus Out;
    if (W.Next(R, Code, Reason, Location, Out)) {
      return Out;
    }
  }
}

void PostProgress(const TLinkCheckSettings& S, int Percent) {
  if (S.Window == 0 || Unloading) {
    return;
  }
  const std::string Text = "-LinkCheckMessage " + std::to_string(Percent);
  const ATOM A = GlobalAddAtom(Text.c_str());
  if (A == 0) {
    return;
  }
  if (!PostMessage(static_cast<HWND>(S.Window), S.Message, 0, static_cast<LPARAM>(A))) {
    GlobalDeleteAtom(A);
  }
}

// Counts the links done and posts the percentage when it changes (below 100; the end posts 101).
class TProgress {
public:
  TProgress(const TLinkCheckSettings& S, std::size_t Total) : Settings(S), Total(Total) {}
  void Done(std::size_t Links) { To(Finished + Links); }
  void To(std::size_t Links) {
    Finished = Links;
    if (Total == 0) {
      return;  // nothing to check: only the end is posted
    }
    const int Percent = static_cast<int>(Finished * 100 / Total);
    if (Percent != Last && Percent < 100) {
      PostProgress(Settings, Percent);
      Last = Percent;
    }
  }
  std::size_t Count() const { return Finished; }

private:
  const TLinkCheckSettings& Settings;
  std::size_t Total;
  std::size_t Finished = 0;
  int Last = -1;
};

void Store(const std::string& Address, const TLinkStatus& St) {
  if (St.Status != 1) {
    std::lock_guard<std::mutex> G(Lock);
    Cache[Address] = St;
  }
}

// The web addresses of a check, checked together through one multi handle: a bounded number of requests at once
// and per host, each distinct request once (addresses that differ only in their fragment share it), each host
// name resolved once (a host that does not resolve fails all its addresses with the first one's status), and the
// settings' time-outs per request. A stop ends every transfer at once; what was not complete is not stored.
class TWebRunner {
public:
  static constexpr int MaxRequests = 64;
  static constexpr int MaxPerHost = 6;

  TWebRunner(const TLinkCheckSettings& S, const std::function<bool()>& Stop, TProgress& Progress)
      : Settings(S), Stop(Stop), Progress(Progress) {}
  TWebRunner(const TWebRunner&) = delete;
  TWebRunner& operator=(const TWebRunner&) = delete;

  void Add(const TLink& L) {
    TWebCheck W(L.Address, L.User, L.Password);
    const std::string Key = W.Url + '\n' + W.AuthUser + '\n' + W.AuthPassword + '\n' + L.Agent;
    const auto [It, Fresh] = ByKey.try_emplace(Key, Checks.size());
    if (!Fresh) {
      Checks[It->second]->Addresses.push_back(L.Address);
      return;
    }
    auto C = std::make_unique<TCheck>(L, std::move(W));
    const std::string Host = HostOf(C->Web.Url);
    // Behind a proxy the proxy's name is the only one resolved here.
    C->Gate = GateIndex(Settings.Proxy.empty() ? Host : "\n" + Settings.Proxy);
    C->Host = HostIndex(Host);
    C->Index = Checks.size();
    ++Open;
    Hosts[C->Host].Waiting.push_back(Checks.size());
    Checks.push_back(std::move(C));
  }

  void Run() {
    if (Checks.empty()) {
      return;
    }
    Multi = Curl().multi_init();
    if (!Multi) {
      for (auto& C : Checks) {
        Complete(*C, {3, "Connection failed", Curl().easy_strerror(CURLE_FAILED_INIT)});
      }
      Checks.clear();
      return;
    }
    while (Open > 0) {
      if (Stop && Stop()) {
        break;
      }
      StartWaiting();
      int Active = 0;
      Curl().multi_perform(Multi, &Active);
      if (!TakeFinished()) {
        Curl().multi_poll(Multi, nullptr, 0, PollMs, nullptr);
      }
    }
    // Whatever still runs was stopped: its links stay unchecked.
    for (auto& C : Checks) {
      if (C->Handle) {
        if (!Unloading) {
          Curl().easy_setopt(C->Handle, CURLOPT_QUICK_EXIT, 1L);  // a name being resolved is not waited for
        }
        Curl().multi_remove_handle(Multi, C->Handle);
        Curl().easy_cleanup(C->Handle);
        C->Handle = nullptr;
      }
    }
    Curl().multi_cleanup(Multi);
    Multi = nullptr;
  }

private:
  static constexpr int PollMs = 20;  // how soon a stop is seen while transfers wait

  enum class TGateState { Unknown, Probing, Resolved, Failed };
  struct TGate {
    TGateState State = TGateState::Unknown;
    TLinkStatus Failure;
  };
  struct TCheck {
    TCheck(const TLink& L, TWebCheck W)
        : Web(std::move(W)), User(L.User), Password(L.Password), Agent(L.Agent), Addresses{L.Address} {}
    TWebCheck Web;
    std::string User, Password, Agent;
    std::vector<std::string> Addresses;  // the links this check answers
    std::size_t Index = 0, Host = 0, Gate = 0;
    bool Started = false;    // its first request went out (later ones need no gate)
    TGate* Probe = nullptr;  // while its first request is the one resolving the gate's name
    CURL* Handle = nullptr;
    TTransfer Transfer;
  };
  struct THost {
    std::deque<std::size_t> Waiting;
    int Running = 0;
  };

  static std::string HostOf(const std::string& Url) {
    std::string Host;
    if (CURLU* U = Curl().url()) {
      char* Part = nullptr;
      if (Curl().url_set(U, CURLUPART_URL, Url.c_str(), 0) == CURLUE_OK &&
          Curl().url_get(U, CURLUPART_HOST, &Part, 0) == CURLUE_OK && Part) {
        Host = Part;
        for (char& Ch : Host) {
          Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
        }
      }
      Curl().free(Part);
      Curl().url_cleanup(U);
    }
    return Host;
  }
  std::size_t GateIndex(const std::string& Name) {
    const auto [It, Fresh] = GateIds.try_emplace(Name, Gates.size());
    if (Fresh) {
      Gates.emplace_back();
      if (IsAddressLiteral(Name)) {
        Gates.back().State = TGateState::Resolved;  // nothing to resolve
      }
    }
    return It->second;
  }
  static bool IsAddressLiteral(const std::string& Host) {
    unsigned char Buf[sizeof(in6_addr)];
    if (Host.size() > 2 && Host.front() == '[' && Host.back() == ']') {
      return inet_pton(AF_INET6, Host.substr(1, Host.size() - 2).c_str(), Buf) == 1;
    }
    return inet_pton(AF_INET, Host.c_str(), Buf) == 1;
  }
  // libcurl opens a socket only once the name resolved: the other checks of the gate may start.
  static curl_socket_t OnOpenSocket(void* User, curlsocktype, curl_sockaddr* A) {
    auto* C = static_cast<TCheck*>(User);
    if (C->Probe && C->Probe->State == TGateState::Probing) {
      C->Probe->State = TGateState::Resolved;
    }
    return ::socket(A->family, A->socktype | SOCK_CLOEXEC, A->protocol);
  }
  std::size_t HostIndex(const std::string& Name) {
    const auto [It, Fresh] = HostIds.try_emplace(Name, Hosts.size());
    if (Fresh) {
      Hosts.emplace_back();
    }
    return It->second;
  }

  void Complete(TCheck& C, const TLinkStatus& St) {
    for (const std::string& A : C.Addresses) {
      Store(A, St);
    }
    Progress.Done(C.Addresses.size());
    --Open;
  }

  void StartWaiting() {
    for (THost& H : Hosts) {
      while (!H.Waiting.empty() && InFlight < MaxRequests && H.Running < MaxPerHost) {
        TCheck& C = *Checks[H.Waiting.front()];
        TGate& G = Gates[C.Gate];
        if (!C.Started && G.State == TGateState::Failed) {
          H.Waiting.pop_front();
          Complete(C, G.Failure);
          continue;
        }
        if (!C.Started && G.State == TGateState::Probing) {
          break;  // its name is being resolved by another check
        }
        if (!C.Started && G.State == TGateState::Unknown) {
          G.State = TGateState::Probing;
          C.Probe = &G;
        }
        H.Waiting.pop_front();
        Start(C);
      }
    }
  }

  void Start(TCheck& C) {
    C.Started = true;
    if (TLinkStatus Refused; RefusedRequest(C.Agent, C.User, C.Password, Refused)) {
      Complete(C, Refused);
      return;
    }
    C.Transfer = TTransfer{};
    C.Handle =
        NewRequest(C.Web.Url, C.Web.Head, C.Web.RequestUser(), C.Web.RequestPassword(), C.Agent, Settings, C.Transfer);
    if (C.Handle) {
      Curl().easy_setopt(C.Handle, CURLOPT_PRIVATE, &C);
      Curl().easy_setopt(C.Handle, CURLOPT_DNS_CACHE_TIMEOUT, -1L);  // a name resolved stays for the whole run
      if (C.Probe) {
        Curl().easy_setopt(C.Handle, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
        Curl().easy_setopt(C.Handle, CURLOPT_OPENSOCKETDATA, &C);
      }
      if (Curl().multi_add_handle(Multi, C.Handle) == CURLM_OK) {
        ++InFlight;
        ++Hosts[C.Host].Running;
        return;
      }
      Curl().easy_cleanup(C.Handle);
      C.Handle = nullptr;
    }
    Finished(C, CURLE_FAILED_INIT, 0, "", "");
  }

  // Takes the requests libcurl reports done; false when there were none.
  bool TakeFinished() {
    bool Any = false;
    int Left = 0;
    while (CURLMsg* M = Curl().multi_info_read(Multi, &Left)) {
      if (M->msg != CURLMSG_DONE) {
        continue;
      }
      Any = true;
      CURL* Handle = M->easy_handle;
      const CURLcode Result = M->data.result;
      TCheck* C = nullptr;
      Curl().easy_getinfo(Handle, CURLINFO_PRIVATE, &C);
      long Code = 0;
      std::string Reason, Location;
      const CURLcode R = RequestOutcome(Handle, Result, C->Transfer, Code, Reason, Location);
      Curl().multi_remove_handle(Multi, Handle);
      Curl().easy_cleanup(Handle);
      C->Handle = nullptr;
      --InFlight;
      --Hosts[C->Host].Running;
      Finished(*C, R, Code, Reason, Location);
    }
    return Any;
  }

  void Finished(TCheck& C, CURLcode R, long Code, const std::string& Reason, const std::string& Location) {
    TLinkStatus Out;
    const bool Done = C.Web.Next(R, Code, Reason, Location, Out);
    if (C.Probe) {
      if (ResolveFailed(R)) {
        C.Probe->State = TGateState::Failed;
        C.Probe->Failure = Out;
      } else {
        C.Probe->State = TGateState::Resolved;  // or its own request failed otherwise: the others try for themselves
      }
      C.Probe = nullptr;
    }
    if (Done) {
      Complete(C, Out);
    } else {
      Hosts[C.Host].Waiting.push_front(C.Index);  // its next request goes before the host's new ones
    }
  }

  const TLinkCheckSettings& Settings;
  const std::function<bool()>& Stop;
  TProgress& Progress;
  std::vector<std::unique_ptr<TCheck>> Checks;
  std::map<std::string, std::size_t> ByKey;
  std::vector<THost> Hosts;
  std::map<std::string, std::size_t> HostIds;
  std::vector<TGate> Gates;
  std::map<std::string, std::size_t> GateIds;
  CURLM* Multi = nullptr;
  std::size_t Open = 0;  // checks not complete
  int InFlight = 0;      // requests in the multi handle
};

// Links that need no request (files on disk, other schemes). A long list is shared with a few helper threads, as
// its time is that of the file system's answers; the results are stored together at the end, in order.
void CheckLocal(const std::vector<TLink*>& Local, const TLinkCheckSettings& S,
                const std::function<bool()>& Stop, TProgress& Progress) {
  constexpr std::size_t Chunk = 64;
  constexpr std::size_t PerHelper = 1024;  // links that make another thread worth starting
  constexpr std::size_t MostHelpers = 3;
  const std::size_t N = Local.size();
  std::vector<TLinkStatus> Out(N);  // a default status is "not checked", which is not stored
  const std::size_t Base = Progress.Count();
  std::atomic<std::size_t> Next{0}, Done{0};
  auto TakeChunk = [&] {
    if (Stop && Stop()) {
      return false;
    }
    const std::size_t First = Next.fetch_add(Chunk);
    if (First >= N) {
      return false;
    }
    const std::size_t End = std::min(N, First + Chunk);
    for (std::size_t I = First; I < End; ++I) {
      const TLink& L = *Local[I];
      Out[I] = CheckOneLink(L.Address, L.User, L.Password, L.Agent, S, Stop);
    }
    Done += End - First;
    return true;
  };
  std::vector<std::thread> Helpers;
  for (std::size_t H = 0; H < std::min(MostHelpers, N / PerHelper); ++H) {
    Helpers.emplace_back([&] {
      while (TakeChunk()) {
      }
    });
  }
  while (TakeChunk()) {
    Progress.To(Base + Done);
  }
  for (std::thread& T : Helpers) {
    T.join();
  }
  Progress.To(Base + Done);
  std::lock_guard<std::mutex> G(Lock);
  for (std::size_t I = 0; I < N; ++I) {
    if (Out[I].Status != 1) {
      Cache.insert_or_assign(std::move(Local[I]->Address), std::move(Out[I]));
    }
  }
}

void Run(TLinkCheckSettings S, std::function<bool()> Stop) {
  std::vector<TLink> Todo;
  {
    std::lock_guard<std::mutex> G(Lock);
    for (const TLink& L : Links) {
      const auto It = Cache.find(L.Address);
      if (S.CheckAll || It == Cache.end() || It->second.Status == 1) {
        Todo.push_back(L);
      }
    }
  }
  TProgress Progress(S, Todo.size());
  // Files and addresses that need no request are answered first; web addresses are checked together after.
  TWebRunner Web(S, Stop, Progress);
  std::vector<TLink*> Local;  // their addresses go into the cache at the end
  for (TLink& L : Todo) {
    if (IsWebAddress(L.Address)) {
      Web.Add(L);
    } else {
      Local.push_back(&L);
    }
  }
  CheckLocal(Local, S, Stop, Progress);
  Web.Run();
  Running = false;
  PostProgress(S, 101);
  std::lock_guard<std::mutex> G(FinishLock);
  Finish.notify_all();
}

}  // namespace

TLinkStatus CheckOneLink(const std::string& Address, const std::string& User, const std::string& Password,
                         const std::string& Agent, const TLinkCheckSettings& Settings,
                         const std::function<bool()>& StopRequested) {
  if (IsWebAddress(Address)) {
    return CheckWeb(Address, User, Password, Agent, Settings, StopRequested);
  }
  // A local address names the file a browser opens for it: without its fragment and query (from the first '#'
  // or '?'), its %-escapes decoded.
  if (StartsWithNoCase(Address, "file://") || (!Address.empty() && Address[0] == '/')) {
    const std::string Path = LocalPathOfAddress(Address);
    if (Path.empty() || Path[0] != '/') {
      return {3, "File not found", "The address names a file on another computer."};
    }
    struct stat St;
    if (::stat(Path.c_str(), &St) == 0) {
      return {2, "OK", ""};
    }
    return {3, "File not found", ""};
  }
  const std::string Scheme = AddressScheme(Address);
  if (!Scheme.empty()) {
    return {4, "Not checked", "Links with the scheme \"" + Address.substr(0, Scheme.size()) + "\" are not checked."};
  }
  return {3, "Invalid address", "The address is not absolute."};
}

int LinkRegister(const std::string& Address) {
  if (Address.empty()) {
    return -1;
  }
  std::lock_guard<std::mutex> G(Lock);
  const auto It = LinkIds.find(Address);
  if (It != LinkIds.end()) {
    return It->second;
  }
  Links.push_back({Address, {}, {}, {}});
  const int Id = static_cast<int>(Links.size());
  LinkIds[Address] = Id;
  return Id;
}

bool LinkSetText(int Id, int Which, const std::string& Text) {
  std::lock_guard<std::mutex> G(Lock);
  if (Id < 1 || Id > static_cast<int>(Links.size())) {
    return false;
  }
  TLink& L = Links[static_cast<std::size_t>(Id - 1)];
  (Which == 0 ? L.User : Which == 1 ? L.Password : L.Agent) = Text;
  return true;
}

int LinkState(int Id) {
  std::lock_guard<std::mutex> G(Lock);
  if (Id < 1 || Id > static_cast<int>(Links.size())) {
    return -1;
  }
  const auto It = Cache.find(Links[static_cast<std::size_t>(Id - 1)].Address);
  return It == Cache.end() ? 1 : It->second.Status;
}

bool LinkReset(int Id) {
  std::lock_guard<std::mutex> G(Lock);
  if (Id < 1 || Id > static_cast<int>(Links.size())) {
    return false;
  }
  Cache.erase(Links[static_cast<std::size_t>(Id - 1)].Address);
  return true;
}

bool LinkCacheLookup(const std::string& Address, TLinkStatus& Out) {
  std::lock_guard<std::mutex> G(Lock);
  const auto It = Cache.find(Address);
  if (It == Cache.end()) {
    return false;
  }
  Out = It->second;
  return true;
}

void LinkCacheClear() {
  std::lock_guard<std::mutex> G(Lock);
  Cache.clear();
}

int LinkChecksRunning() { return Running ? 1 : 0; }

bool LinkCheckStart(const TLinkCheckSettings& Settings, std::function<bool()> StopRequested) {
  static std::once_flag CurlReady;
  std::call_once(CurlReady, [] { Curl().global_init(CURL_GLOBAL_DEFAULT); });
  bool Expected = false;
  if (!Running.compare_exchange_strong(Expected, true)) {
    return false;
  }
  if (Worker.joinable()) {
    Worker.join();
  }
  std::function<bool()> Stop = [Asked = std::move(StopRequested)] { return Unloading || (Asked && Asked()); };
  Worker = std::thread(Run, Settings, std::move(Stop));
  return true;
}

bool LinkCheckFinished() { return !Running; }

bool LinkCheckWait(std::chrono::milliseconds Longest) {
  std::unique_lock<std::mutex> G(FinishLock);
  return Finish.wait_for(G, Longest, [] { return !Running; });
}

void LinkCheckJoin() {
  if (Worker.joinable()) {
    Worker.join();
  }
}

}  // namespace zubengine
