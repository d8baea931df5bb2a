// THttpCli: request start, lookup and connect, the request header, the reply parser, redirections and Abort.
#include "net/Httpprot.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>

// Runs one HTTP request at a time as a chain of socket events and messages posted to a private
// window. DoRequestAsync takes the address apart and calls Login; lookup, connection and the
// request header follow from the socket's events. SocketDataAvailable then cuts the reply into
// lines for GetHeaderLineNext and passes later bytes to GetBodyLineNext, which undoes chunking and
// compression on the way to DeliverBody. FState holds the phase and FNext what the next bytes are.
// A request ends in httpReady, and failures found by the client itself carry status 404 with
// FStatusFromReply false.
Z_IMPLEMENT_CLASS(EHttpException, Exception)
Z_IMPLEMENT_CLASS_PUBLISHED(THttpCli, TComponent, THttpCli::Publish)

void THttpCli::Publish(TMetaClass& Meta) {
  TPublisher<THttpCli> P(Meta);
  P.Property("URL", &THttpCli::URL, &THttpCli::URL);
  P.Property("LocalAddr", &THttpCli::LocalAddr, &THttpCli::LocalAddr);
  P.Property("Proxy", &THttpCli::Proxy, &THttpCli::Proxy);
  P.Property("ProxyPort", &THttpCli::ProxyPort, &THttpCli::ProxyPort);
  P.Property("Sender", &THttpCli::Sender, &THttpCli::Sender);
  P.Property("Agent", &THttpCli::Agent, &THttpCli::Agent);
  P.Property("Accept", &THttpCli::Accept, &THttpCli::Accept);
  P.Property("AcceptLanguage", &THttpCli::AcceptLanguage, &THttpCli::AcceptLanguage);
  P.Property("Reference", &THttpCli::Reference, &THttpCli::Reference);
  P.Property("Username", &THttpCli::Username, &THttpCli::Username);
  P.Property("Password", &THttpCli::Password, &THttpCli::Password);
  P.Property("ProxyUsername", &THttpCli::ProxyUsername, &THttpCli::ProxyUsername);
  P.Property("ProxyPassword", &THttpCli::ProxyPassword, &THttpCli::ProxyPassword);
  P.Property("NoCache", &THttpCli::NoCache, &THttpCli::NoCache).Default(false);
  P.Property("ModifiedSince", &THttpCli::ModifiedSince, &THttpCli::ModifiedSince).Type(TypeInfoDateTime());
  P.Property("Cookie", &THttpCli::Cookie, &THttpCli::Cookie);
  P.Property("ContentTypePost", &THttpCli::ContentTypePost, &THttpCli::ContentTypePost);
  P.Property("ContentRangeBegin", &THttpCli::ContentRangeBegin, &THttpCli::ContentRangeBegin);
  P.Property("ContentRangeEnd", &THttpCli::ContentRangeEnd, &THttpCli::ContentRangeEnd);
  // Has no setter: the value comes from the reply's Accept-Ranges field and is emptied while each
  // request header is built.
  P.Property("AcceptRanges", &THttpCli::AcceptRanges, nullptr);
  P.Property("MultiThreaded", &THttpCli::MultiThreaded, &THttpCli::SetMultiThreaded).Default(false);
  P.Property("SocksServer", &THttpCli::SocksServer, &THttpCli::SetSocksServer);
  P.Property("SocksLevel", &THttpCli::SocksLevel, &THttpCli::SetSocksLevel);
  P.Property("SocksPort", &THttpCli::SocksPort, &THttpCli::SetSocksPort);
  P.Property("SocksUsercode", &THttpCli::SocksUsercode, &THttpCli::SetSocksUsercode);
  P.Property("SocksPassword", &THttpCli::SocksPassword, &THttpCli::SetSocksPassword);
  P.Property("SocksAuthentication", &THttpCli::SocksAuthentication, &THttpCli::SetSocksAuthentication)
      .Default(socksNoAuthentication);
  P.Property("OnSessionConnected", &THttpCli::OnSessionConnected, &THttpCli::OnSessionConnected);
  P.Property("OnHeaderData", &THttpCli::OnHeaderData, &THttpCli::OnHeaderData);
  P.Property("OnCommand", &THttpCli::OnCommand, &THttpCli::OnCommand);
  P.Property("OnHeaderBegin", &THttpCli::OnHeaderBegin, &THttpCli::OnHeaderBegin);
  P.Property("OnHeaderEnd", &THttpCli::OnHeaderEnd, &THttpCli::OnHeaderEnd);
  P.Property("OnRequestHeaderBegin", &THttpCli::OnRequestHeaderBegin, &THttpCli::OnRequestHeaderBegin);
  P.Property("OnRequestHeaderEnd", &THttpCli::OnRequestHeaderEnd, &THttpCli::OnRequestHeaderEnd);
  P.Property("OnDocBegin", &THttpCli::OnDocBegin, &THttpCli::OnDocBegin);
  P.Property("OnDocData", &THttpCli::OnDocData, &THttpCli::OnDocData);
  P.Property("OnDocEnd", &THttpCli::OnDocEnd, &THttpCli::OnDocEnd);
  P.Property("OnSendBegin", &THttpCli::OnSendBegin, &THttpCli::OnSendBegin);
  P.Property("OnSendData", &THttpCli::OnSendData, &THttpCli::OnSendData);
  P.Property("OnSendEnd", &THttpCli::OnSendEnd, &THttpCli::OnSendEnd);
  P.Property("OnStateChange", &THttpCli::OnStateChange, &THttpCli::OnStateChange);
  P.Property("OnRequestDone", &THttpCli::OnRequestDone, &THttpCli::OnRequestDone);
  P.Property("OnLocationChange", &THttpCli::OnLocationChange, &THttpCli::OnLocationChange);
  P.Property("OnCookie", &THttpCli::OnCookie, &THttpCli::OnCookie);
  P.Property("OnSocksConnected", &THttpCli::OnSocksConnected, &THttpCli::OnSocksConnected);
  P.Property("OnSocksAuthState", &THttpCli::OnSocksAuthState, &THttpCli::OnSocksAuthState);
  P.Property("OnSocksError", &THttpCli::OnSocksError, &THttpCli::OnSocksError);
  P.Property("OnSocketError", &THttpCli::OnSocketError, &THttpCli::OnSocketError);
  P.Property("OnBeforeHeaderSend", &THttpCli::OnBeforeHeaderSend, &THttpCli::OnBeforeHeaderSend);
}

namespace {

// Messages of the client's own window.
constexpr UINT WM_HTTP_REQUEST_DONE = WM_USER + 1;
// Carries the serial of the request that posted it, as WM_HTTP_LOGIN does, so that WndProc can
// tell a message of the running request from one an earlier request left in the queue.
constexpr UINT WM_HTTP_SET_READY = WM_USER + 2;
constexpr UINT WM_HTTP_LOGIN = WM_USER + 3;

// "HTTP/1.x 200 OK" or "HTTP/1.x 200": a space, exactly three digits, then a space or the end of the line.
bool WellFormedStatusLine(const std::string& Line) {
  // The cast keeps bytes above 127 from reaching isdigit as negative values, for which its
  // behaviour is undefined.
  const auto Digit = [&](std::size_t I) { return std::isdigit(static_cast<unsigned char>(Line[I])) != 0; };
  // The length test comes first because it makes the indexes 8 to 11 valid: "HTTP/1.1 200" has
  // exactly 12 characters. In "HTTP/1.1 2000" the character at index 12 is a fourth digit, so the
  // line is refused.
  return Line.size() >= 12 && Line[8] == ' ' && Digit(9) && Digit(10) && Digit(11) &&
         (Line.size() == 12 || Line[12] == ' ');
}

// The Host line's value: the host, with the port when it is not the scheme's default one.
std::string HostHeaderOf(const std::string& Proto, const std::string& Host, const std::string& Port) {
  // Leading zeros go before the comparison, so "0080" counts as port 80, while the last digit
  // always stays and "0" remains "0". Port 8080 on host "h" gives "h:8080"; port 80 gives "h"
  // under http but "h:80" under https.
  std::string P = Port;
  while (P.size() > 1 && P[0] == '0') {
    P.erase(0, 1);
  }
  const std::string Scheme = LowerCase(Proto.empty() ? std::string("http") : Proto);
  const std::string Default = Scheme == "https" ? "443" : "80";
  return P.empty() || P == Default ? Host : Host + ":" + P;
}

// An http address as the address unit writes it, taken apart: the user part (without its "@"), the host (an IPv6
// host with its brackets), the port ("" for the default one) and the rest from the path's "/" on.
struct TResolvedAddress {
  std::string UserInfo;
  std::string Host;
  std::string Port;
  std::string Rest;
};

bool SplitResolvedAddress(const std::string& Address, TResolvedAddress& Out) {
  const std::size_t Start = Address.find("://");
  if (Start == std::string::npos) {
    return false;
  }
  const std::size_t AuthorityAt = Start + 3;
  const std::size_t Slash = Address.find('/', AuthorityAt);
  if (Slash == std::string::npos) {
    return false;
  }
  std::string Authority = Address.substr(AuthorityAt, Slash - AuthorityAt);
  Out.Rest = Address.substr(Slash);
  const std::size_t At = Authority.rfind('@');
  if (At != std::string::npos) {
    Out.UserInfo = Authority.substr(0, At);
    Authority.erase(0, At + 1);
  }
  // The colon is searched from the closing bracket on, so the colons inside an IPv6 host are not
  // taken for the start of the port. Without a bracket the search starts at the beginning.
  const std::size_t Close = Authority.rfind(']');
  const std::size_t Colon = Authority.find(':', Close == std::string::npos ? 0 : Close);
  Out.Host = Authority.substr(0, Colon);
  Out.Port = Colon == std::string::npos ? std::string() : Authority.substr(Colon + 1);
  return !Out.Host.empty();
}

}  // namespace

// A zlib stream that decompresses a body; Raw for a deflate body sent without its zlib wrapper (as some servers
// send "deflate").
struct THttpCli::TInflate {
  z_stream Z{};
  // Set once inflateInit2 has succeeded; only then may inflate be called and does the destructor
  // have anything to free.
  bool Ready = false;
  // Set when zlib has reported the end of the stream; TakeBody ignores whatever follows.
  bool Ended = false;
  bool Deflate = false;  // Content-Encoding deflate: the wrapper is chosen by the first bytes
  ~TInflate() {
    if (Ready) {
      inflateEnd(&Z);
    }
  }
};

// The window is made before anything that could post to it. The socket gets no owner, so the
// unique pointer alone decides when it is freed.
THttpCli::THttpCli(TComponent* AOwner) : TComponent(AOwner) {
  HTTPCliAllocateHWnd();
  FCtrlSocket = std::make_unique<TWSocket>(nullptr);
  BindSocketEvents();
  FRcvdHeader = std::make_unique<TStringList>();
  FAuthenticateList = std::make_unique<TStringList>();
  FReqStream = std::make_unique<TMemoryStream>();
}

// The socket's events go through lambdas that look at the client's own handlers only when an event
// happens, so a handler assigned or removed later takes effect without binding again.
// OnSessionClosed is the one event that is exchanged while requests run: a redirection puts
// LocationSessionClosed there for a while.
void THttpCli::BindSocketEvents() {
  TWSocket* S = FCtrlSocket.get();
  S->OnSessionClosed = [this](TObject* Sender, Word Error) { SocketSessionClosed(Sender, Error); };
  S->OnDataAvailable = [this](TObject* Sender, Word Error) { SocketDataAvailable(Sender, Error); };
  S->OnSessionConnected = [this](TObject* Sender, Word Error) { SocketSessionConnected(Sender, Error); };
  S->OnDataSent = [this](TObject* Sender, Word Error) { SocketDataSent(Sender, Error); };
  S->OnDnsLookupDone = [this](TObject* Sender, Word Error) { SocketDNSLookupDone(Sender, Error); };
  S->OnSocksError = [this](TObject*, int Error, const std::string& Msg) {
    if (OnSocksError) {
      OnSocksError(this, Error, Msg);
    }
  };
  S->OnSocksConnected = [this](TObject*, Word Error) {
    if (OnSocksConnected) {
      OnSocksConnected(this, Error);
    }
  };
  S->OnSocksAuthState = [this](TObject*, TSocksAuthState State) {
    if (OnSocksAuthState) {
      OnSocksAuthState(this, State);
    }
  };
  // The socket reports its errors through this event instead of raising them.
  S->OnError = [this](TObject*) {
    if (OnSocketError) {
      OnSocketError(this);
    }
  };
}

void THttpCli::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // A second call does nothing, since the handlers are already detached.
  if (FTornDown) {
    return;
  }
  FTornDown = true;
  if (FCtrlSocket) {
    // No event may reach this half-destroyed client.
    FCtrlSocket->OnSessionClosed = nullptr;
    FCtrlSocket->OnDnsLookupDone = nullptr;
    FCtrlSocket->OnDataAvailable = nullptr;
    FCtrlSocket->OnSessionConnected = nullptr;
    FCtrlSocket->OnDataSent = nullptr;
    FCtrlSocket->OnError = nullptr;
  }
}

// The handlers are dropped before the socket is freed, because a socket that closes while being
// destroyed could otherwise call back into this object. The window goes after the socket, so it
// still exists while the socket shuts down.
THttpCli::~THttpCli() {
  if (FCtrlSocket) {
    FCtrlSocket->OnSessionClosed = nullptr;
    FCtrlSocket->OnDnsLookupDone = nullptr;
    FCtrlSocket->OnDataAvailable = nullptr;
    FCtrlSocket->OnError = nullptr;
  }
  FCtrlSocket.reset();
  HTTPCliDeallocateHWnd();
}

void THttpCli::HTTPCliAllocateHWnd() {
  FWindowHandle = AllocateHWnd([this](TMessage& M) { WndProc(M); });
}

void THttpCli::HTTPCliDeallocateHWnd() {
  if (FWindowHandle) {
    DeallocateHWnd(FWindowHandle);
    FWindowHandle = 0;
  }
}

void THttpCli::WndProc(TMessage& MsgRec) {
  switch (MsgRec.Msg) {
    case WM_HTTP_REQUEST_DONE:
      // The type and the error are read when the message is handled, not when it was posted. A
      // POST that was redirected is therefore reported as httpGET, the type it was changed to.
      if (OnRequestDone) {
        OnRequestDone(this, FRequestType, FRequestDoneError);
      }
      break;
    case WM_HTTP_SET_READY:
      // Only for the request that asked: a late one from an earlier request would end the next one early.
      if (static_cast<unsigned>(MsgRec.WParam) == FRequestSerial) {
        StateChange(httpReady);
      }
      break;
    case WM_HTTP_LOGIN:
      // A redirection's new round; an Abort in between has already ended the request.
      if (static_cast<unsigned>(MsgRec.WParam) == FRequestSerial && FState != httpReady && FState != httpAborting) {
        Login();
      }
      break;
    default: MsgRec.Result = DefWindowProc(FWindowHandle, MsgRec.Msg, MsgRec.WParam, MsgRec.LParam); break;
  }
}

void THttpCli::SetMultiThreadedProp(bool Value) {
  FMultiThreaded = Value;
  FCtrlSocket->SetMultiThreaded(Value);
}

// ---- Triggers ---------------------------------------------------------------------------------------------------

void THttpCli::StateChange(THttpState NewState) {
  if (FState == NewState) {
    return;
  }
  // The state is stored before the handlers run, so they see the new one. Together with the test
  // above this also makes httpReady count once: after Abort has set it directly, a ready message
  // still in the queue finds the state unchanged and posts no second OnRequestDone.
  FState = NewState;
  TriggerStateChange();
  if (NewState == httpReady) {
    TriggerRequestDone();
  }
}

void THttpCli::TriggerStateChange() {
  if (OnStateChange) {
    OnStateChange(this);
  }
}
void THttpCli::TriggerCookie(const std::string& Data, bool& bAccept) {
  if (OnCookie) {
    OnCookie(this, Data, bAccept);
  }
}
void THttpCli::TriggerSessionConnected() {
  if (OnSessionConnected) {
    OnSessionConnected(this);
  }
}
void THttpCli::TriggerBeforeHeaderSend(const std::string& Method, TStrings* Headers) {
  if (OnBeforeHeaderSend) {
    OnBeforeHeaderSend(this, Method, Headers);
  }
}
void THttpCli::TriggerRequestHeaderBegin() {
  if (OnRequestHeaderBegin) {
    OnRequestHeaderBegin(this);
  }
}
void THttpCli::TriggerRequestHeaderEnd() {
  if (OnRequestHeaderEnd) {
    OnRequestHeaderEnd(this);
  }
}
void THttpCli::TriggerHeaderBegin() {
  // True means that a header has begun and its end is still owed. SocketSessionClosed uses it to
  // raise OnHeaderEnd, and IncompleteReply to recognise a connection that closed in the middle of
  // a header.
  FHeaderEndFlag = true;
  if (OnHeaderBegin) {
    OnHeaderBegin(this);
  }
}
void THttpCli::TriggerHeaderEnd() {
  FHeaderEndFlag = false;
  if (OnHeaderEnd) {
    OnHeaderEnd(this);
  }
}
void THttpCli::TriggerDocBegin() {
  if (OnDocBegin) {
    OnDocBegin(this);
  }
}
void THttpCli::TriggerDocData(const void* Data, int Len) {
  if (OnDocData) {
    OnDocData(this, Data, Len);
  }
}
void THttpCli::TriggerDocEnd() {
  if (OnDocEnd) {
    OnDocEnd(this);
  }
}
void THttpCli::TriggerSendBegin() {
  if (OnSendBegin) {
    OnSendBegin(this);
  }
}
void THttpCli::TriggerSendData(const void* Data, int Len) {
  if (OnSendData) {
    OnSendData(this, Data, Len);
  }
}
void THttpCli::TriggerSendEnd() {
  if (OnSendEnd) {
    OnSendEnd(this);
  }
}
// Posted, so OnRequestDone runs from the message loop after the state is already httpReady, and
// its handler may start the next request. DoRequestSync waits only for the state and can return
// before this handler has run.
void THttpCli::TriggerRequestDone() { PostMessage(FWindowHandle, WM_HTTP_REQUEST_DONE, 0, 0); }

// Posted rather than set at once: callers deep in the reply parser can finish closing the
// connection and unwind before the state becomes httpReady.
void THttpCli::SetReady() { PostMessage(FWindowHandle, WM_HTTP_SET_READY, FRequestSerial, 0); }

// ---- Starting a request -----------------------------------------------------------------------------------------

void THttpCli::InternalClear() {
  FRcvdHeader->Clear();
  FRequestDoneError = 0;
  FDocName.clear();
  FStatusCode = 0;
  FStatusFromReply = false;
  FReasonPhrase.clear();
  FRcvdCount = 0;
  FSentCount = 0;
  FHeaderLineCount = 0;
  FBodyLineCount = 0;
  FHeaderBytes = 0;
  FRedirections = 0;
  // Minus one means that no length was given, which is different from 0: with 0 the reply has no
  // body, with -1 one is expected and its end is found in another way.
  FContentLength = -1;
  FContentEncoding.clear();
  FContentType.clear();
  FChunk = csNone;
  FChunkLeft = 0;
  FChunkLine.clear();
  FInflate.reset();
  FInflatedCount = 0;
  FAllowedToSend = false;
  FLocationFlag = false;
  FHeaderEndFlag = false;
  FBodyWithoutHeader = false;
  FStoppedAtRedirection = false;
  FReceiveLen = 0;
  // Until a redirection changes it, the location is the address that was asked for.
  FLocation = URL;
}

// Both refusals above the first state change leave the running or finished request as it was.
// After them the address is split into where to connect, what to put in the request line and what
// the Host line says, three things that differ once a proxy is used.
void THttpCli::DoRequestAsync(THttpRequest Rq) {
  if (FState != httpReady) {
    throw EHttpException("HTTP component is busy", httperrBusy);
  }
  if (Rq == httpPOST && !PostStream) {
    throw EHttpException("HTTP component has nothing to post", httperrNoData);
  }
  // A request that ended during a redirection can leave LocationSessionClosed bound; the usual
  // handler goes back before the new request uses the socket.
  FCtrlSocket->OnSessionClosed = [this](TObject* Sender, Word Error) { SocketSessionClosed(Sender, Error); };
  CloseQuietly();  // a connection left open by the previous reply
  // Raised before the new state is set, so that ready and login messages still queued for the
  // previous request no longer match in WndProc.
  ++FRequestSerial;
  StateChange(httpNotConnected);
  FRequestType = Rq;
  InternalClear();
  std::string Proto;
  std::string User;
  std::string Pass;
  std::string Host;
  std::string Port;
  std::string Path;
  ParseURL(URL, Proto, User, Pass, Host, Port, Path);
  RefuseControlBytes(Host, Port);
  FTargetHost = Host;
  FHostHeader = HostHeaderOf(Proto, Host, Port);
  FDocName = Path;
  // Credentials written in the address are read as browsers read them: the user part ends at its last '@', and
  // its %-escapes are decoded.
  if (std::string AddressUser, AddressPass; AddressCredentials(URL, AddressUser, AddressPass)) {
    // The address's credentials overwrite the Username and Password properties themselves and stay
    // there after this request. A part the address leaves empty keeps the property's value.
    if (!AddressUser.empty()) {
      Username = AddressUser;
    }
    if (!AddressPass.empty()) {
      Password = AddressPass;
    }
  }
  // The address a redirection's Location is resolved against: where this request goes, without a user part.
  FTargetAddress = (Proto.empty() ? std::string("http") : LowerCase(Proto)) + "://" + Host +
                   (Port.empty() ? "" : ":" + Port) + (Path.empty() || Path[0] != '/' ? "/" : "") + Path;
  FTargetOrigin = AddressOrigin(FTargetAddress);
  // The credentials are tied to the origin they were given for. SendRequest compares it with the
  // current target, which LocationStep moves on a redirection.
  FAuthOrigin = FTargetOrigin;
  FAuthUser = Username;
  FAuthPass = Password;
  if (Proxy.empty()) {
    FPath = Path;
    FHostName = Host;
    FPort = Port.empty() ? std::string("80") : Port;
  } else {
    FPath = (Proto.empty() ? std::string("http") : Proto) + "://" + Host + (Port.empty() ? "" : ":" + Port) + Path;
    std::string PProto;
    std::string PUser;
    std::string PPass;
    std::string PHost;
    std::string PPort;
    std::string PPath;
    ParseURL(Proxy, PProto, PUser, PPass, PHost, PPort, PPath);
    FHostName = PHost;
    FPort = PPort.empty() ? ProxyPort : PPort;
  }
  // A request line cannot have an empty target, so an address without a path asks for the root.
  if (FPath.empty()) {
    FPath = "/";
  }
  AdjustDocName();
  Login();
}

// Fills in the status, reason and error before throwing, so that the refusal can also be read from
// the client afterwards. User names and passwords are not in the list: they are sent as base64.
// SendRequest checks the finished header lines again, because values may change between the two
// points.
void THttpCli::RefuseControlBytes(const std::string& Host, const std::string& Port) {
  // A host or port never holds a blank; no header value ever holds a control byte (the path is escaped).
  const auto Refuse = [this](const char* What) {
    FStatusCode = 404;
    FStatusFromReply = false;
    FReasonPhrase = std::string("The request was refused: its ") + What + " holds a control character or a blank.";
    FRequestDoneError = httperrControlByte;
    throw EHttpException(FReasonPhrase, httperrControlByte);
  };
  const auto HasBlankOrControl = [](const std::string& S) {
    // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative,
    // compare below the blank and be refused.
    return std::any_of(S.begin(), S.end(), [](char C) { return static_cast<unsigned char>(C) <= ' ' || C == 0x7F; });
  };
  if (HasBlankOrControl(Host) || HasBlankOrControl(Port)) {
    Refuse("host name");
  }
  const std::pair<const char*, const std::string*> Values[] = {
      {"user agent", &Agent},   {"sender", &Sender},           {"accepted types", &Accept},
      {"referrer", &Reference}, {"language", &AcceptLanguage}, {"content type", &ContentTypePost},
      {"cookie", &Cookie},      {"range", &ContentRangeBegin}, {"range", &ContentRangeEnd},
  };
  for (const auto& [Name, Value] : Values) {
    if (HasControlByte(*Value)) {
      Refuse(Name);
    }
  }
}

// Derives a file name from the path: "/a/b.zip?x=1" gives "b.zip" and "/a/" gives "document.htm".
// The query is cut first, because a slash in it would otherwise be taken for the last one of the
// path: "/q?u=/z" gives "q". A name over 255 characters loses its end, the extension included.
void THttpCli::AdjustDocName() {
  std::size_t Q = FDocName.find('?');
  if (Q != std::string::npos) {
    FDocName.erase(Q);
  }
  if (FDocName.empty() || FDocName.back() == '/') {
    FDocName = "document.htm";
    return;
  }
  std::size_t Slash = FDocName.rfind('/');
  if (Slash != std::string::npos) {
    FDocName.erase(0, Slash + 1);
  }
  if (FDocName.size() > 255) {
    FDocName.resize(255);
  }
  if (FDocName.empty()) {
    FDocName = "document.htm";
  }
}

// Waits by handling messages, so other handlers in the program can run before this returns. A
// redirection that OnRedirect declined returns normally with its 3xx status.
void THttpCli::DoRequestSync(THttpRequest Rq) {
  DoRequestAsync(Rq);
  while (FState != httpReady) {
    // Every step of a request arrives as a message, so waiting for the next one yields the processor.
    if (!FCtrlSocket->ProcessMessage()) {
      WaitMessage();
    }
  }
  // Failures found by the client have status 404 and therefore raise here like a server's error.
  // The exception carries the status as its code; the finer cause is in FRequestDoneError where
  // one was set.
  if (FStatusCode > 399) {
    throw EHttpException(FReasonPhrase, static_cast<Word>(FStatusCode));
  }
}

void THttpCli::Get() { DoRequestSync(httpGET); }
void THttpCli::Head() { DoRequestSync(httpHEAD); }
void THttpCli::Post() { DoRequestSync(httpPOST); }
void THttpCli::GetASync() { DoRequestAsync(httpGET); }
void THttpCli::HeadASync() { DoRequestAsync(httpHEAD); }
void THttpCli::PostASync() { DoRequestAsync(httpPOST); }

// ---- Lookup and connection --------------------------------------------------------------------------------------

void THttpCli::Login() {
  FDnsResult.clear();
  StateChange(httpDnsLookup);
  try {
    FCtrlSocket->SetLocalAddr(LocalAddr);
    FCtrlSocket->DnsLookup(FHostName);
  } catch (const Exception& E) {
    FStatusCode = 404;
    FStatusFromReply = false;
    FReasonPhrase = E.Message();
    FConnected = false;
    // Set directly, because there is no connection yet whose closing would end the request.
    StateChange(httpReady);
  }
}

void THttpCli::Logout() {
  FCtrlSocket->Close();
  FConnected = false;
}

void THttpCli::SocketDNSLookupDone(TObject* Sender, Word Error) {
  if (Error != 0) {
    // Abort ends the request itself, and its status must not be replaced by the lookup's error.
    if (FState == httpAborting) {
      return;
    }
    FRequestDoneError = Error;
    FStatusCode = 404;
    FStatusFromReply = false;
    FReasonPhrase = "can't resolve hostname to IP address";
    // No connection was opened, so no close event will come; the handler is called by hand to end
    // the request. The status and reason are set first, or it would put its own text for a missing
    // status line there.
    SocketSessionClosed(Sender, Error);
    return;
  }
  FDnsResult = FCtrlSocket->DnsResult();
  StateChange(httpDnsLookupDone);
  TWSocket* S = FCtrlSocket.get();
  bool Failed = false;
  try {
    S->SetAddr(FDnsResult);
    S->SetLocalAddr(LocalAddr);
    S->SetPort(FPort);
    S->SetProto("tcp");
    S->Connect();
    // An error reported through the socket's error event instead of raised leaves it unconnected.
    Failed = S->State() != wsConnecting && S->State() != wsConnected;
  } catch (const Exception&) {
    Failed = true;
  }
  if (Failed) {
    // The error is read before Close, which may change the socket's last error.
    int Last = S->LastError();
    FRequestDoneError = static_cast<Word>(Last);
    FStatusCode = 404;
    FStatusFromReply = false;
    FReasonPhrase = "can't connect: " + WSocketErrorDesc(Last) + " (Error #" + IntToStr(Last) + ")";
    S->Close();
    SocketSessionClosed(S, static_cast<Word>(Last));
  }
}

void THttpCli::SocketSessionConnected(TObject* Sender, Word Error) {
  if (Error != 0) {
    FRequestDoneError = Error;
    FStatusCode = 404;
    FStatusFromReply = false;
    FReasonPhrase = WSocketErrorDesc(Error) + " (Error #" + IntToStr(Error) + ")";
    SocketSessionClosed(Sender, Error);
    return;
  }
  FConnected = true;
  StateChange(httpConnected);
  TriggerSessionConnected();
  // Both fields must be set before the request is sent: SocketDataAvailable treats received lines
  // as header only with this state and this FNext.
  FNext = nlHeader;
  StateChange(httpWaitingHeader);
  try {
    // A POST that was redirected arrives here as httpGET, so its body is not sent a second time.
    switch (FRequestType) {
      case httpPOST:
        SendRequest("POST", "1.0");
        TriggerSendBegin();
        FAllowedToSend = true;
        // The first call is made by hand to start the body; each later piece follows when the
        // socket reports the one before as sent. FAllowedToSend is set just before, so a report
        // about the header alone cannot start the body early.
        SocketDataSent(FCtrlSocket.get(), 0);
        break;
      case httpHEAD: SendRequest("HEAD", "1.0"); break;
      default: SendRequest("GET", "1.0"); break;
    }
  } catch (const Exception&) {
    // A refusal in SendRequest has already set the status and reason. Closing the connection
    // leaves the ending of the request to the close event.
    Logout();
  }
}

// ---- The request ------------------------------------------------------------------------------------------------

void THttpCli::SendCommand(const std::string& Cmd) {
  std::string Line = Cmd;
  if (OnCommand) {
    OnCommand(this, Line);
  }
  if (!Line.empty()) {
    FReqStream->Write(Line.data(), static_cast<LongInt>(Line.size()));
  }
  FReqStream->Write("\r\n", 2);
}

// The lines are first gathered in a list, so that OnBeforeHeaderSend can change them and all are
// checked before the first is written. Only then do they go through SendCommand into the stream.
void THttpCli::SendRequest(const std::string& Method, const std::string& Version) {
  FReqStream->Clear();
  TriggerRequestHeaderBegin();
  TStringList Headers;
  // The path as a browser sends it: escaped where an address may not hold a byte, without its fragment.
  const std::string Target = EscapeRequestTarget(FPath);
  Headers.Add(Method + " " + (Target.empty() ? std::string("/") : Target) + " HTTP/" + Version);
  if (!Sender.empty()) {
    Headers.Add("From: " + Sender);
  }
  if (!Accept.empty()) {
    Headers.Add("Accept: " + Accept);
  }
  if (!Reference.empty()) {
    Headers.Add("Referer: " + Reference);
  }
  if (!AcceptLanguage.empty()) {
    Headers.Add("Accept-Language: " + AcceptLanguage);
  }
  if (Method == "POST" && !ContentTypePost.empty()) {
    Headers.Add("Content-Type: " + ContentTypePost);
  }
  if (!Agent.empty()) {
    Headers.Add("User-Agent: " + Agent);
  }
  Headers.Add("Host: " + FHostHeader);
  if (NoCache) {
    Headers.Add("Pragma: no-cache");
  }
  if (Method == "POST") {
    // Announces the size of the whole stream, while SocketDataSent reads from the current
    // position; the caller must therefore hand over a PostStream positioned at its start.
    Headers.Add("Content-Length: " + IntToStr(PostStream ? PostStream->Size() : 0));
  }
  if (ModifiedSince != 0) {
    Headers.Add("If-Modified-Since: " + RFC1123_Date(ModifiedSince) + " GMT");
  }
  // A redirection to another origin does not take the credentials along.
  if (!FAuthUser.empty() && CredentialsGoTo(FAuthOrigin, FTargetAddress)) {
    Headers.Add("Authorization: Basic " + EncodeStr(encBase64, FAuthUser + ":" + FAuthPass));
  }
  if (!Proxy.empty() && !ProxyUsername.empty()) {
    Headers.Add("Proxy-Authorization: Basic " + EncodeStr(encBase64, ProxyUsername + ":" + ProxyPassword));
  }
  if (!Cookie.empty()) {
    Headers.Add("Cookie: " + Cookie);
  }
  if (!ContentRangeBegin.empty() || !ContentRangeEnd.empty()) {
    // A begin of "100" with no end asks for "bytes=100-", the rest of the document from there. The
    // reply's Content-Range is stored in these same two fields, so they are emptied here, and a
    // caller must set or clear them before the next request.
    Headers.Add("Range: bytes=" + ContentRangeBegin + "-" + ContentRangeEnd);
    ContentRangeBegin.clear();
    ContentRangeEnd.clear();
  }
  FAcceptRanges.clear();
  TriggerBeforeHeaderSend(Method, &Headers);
  // Each line is checked where it is written: a control byte from an address or a setting (a redirection's
  // host, a value changed since the request began) must not end a line and start a header of its own.
  for (Integer I = 0; I < Headers.Count(); ++I) {
    if (HasControlByte(Headers.Strings(I))) {
      FStatusCode = 404;
      FStatusFromReply = false;
      FReasonPhrase = "The request was refused: a header holds a control character.";
      FRequestDoneError = httperrControlByte;
      FReqStream->Clear();
      throw EHttpException(FReasonPhrase, httperrControlByte);
    }
  }
  for (Integer I = 0; I < Headers.Count(); ++I) {
    SendCommand(Headers.Strings(I));
  }
  TriggerRequestHeaderEnd();
  SendCommand("");
  FCtrlSocket->Send(FReqStream->Memory(), static_cast<int>(FReqStream->Size()));
  FReqStream->Clear();
}

void THttpCli::SocketDataSent(TObject*, Word) {
  if (!FAllowedToSend || !PostStream) {
    return;
  }
  // Sends one buffer for each report from the socket, so a large stream is never held in memory as
  // a whole. A read that gives nothing is the end: it stops the chain and raises OnSendEnd.
  int Len = PostStream->Read(FSendBuffer, sizeof FSendBuffer);
  if (Len <= 0) {
    FAllowedToSend = false;
    TriggerSendEnd();
    return;
  }
  FSentCount += Len;
  TriggerSendData(FSendBuffer, Len);
  FCtrlSocket->Send(FSendBuffer, Len);
}

// ---- The reply --------------------------------------------------------------------------------------------------

void THttpCli::FailReply(const std::string& Reason, Word Error) {
  FStatusCode = 404;
  FStatusFromReply = false;
  FReasonPhrase = Reason;
  FRequestDoneError = Error;
  FLocationFlag = false;
  FReceiveLen = 0;
  FNext = nlNone;
  TSessionClosed Handler = std::move(FCtrlSocket->OnSessionClosed);
  FCtrlSocket->OnSessionClosed = nullptr;
  FCtrlSocket->Abort();
  FCtrlSocket->OnSessionClosed = std::move(Handler);
  FConnected = false;
  FHeaderEndFlag = false;
  SetReady();
}

void THttpCli::SocketDataAvailable(TObject*, Word) {
  if (FState == httpReady || FState == httpAborting) {
    // The request has ended (a refused reply): nothing more is read.
    return;
  }
  if (FReceiveLen >= static_cast<int>(sizeof FReceiveBuffer) - 1) {
    // A line longer than the buffer ends the request instead of stalling it.
    FailReply("HTTP line too long", httperrLineTooLong);
    return;
  }
  // One byte stays free for the terminating zero written after the received data.
  const int Room = static_cast<int>(sizeof FReceiveBuffer) - 1 - FReceiveLen;
  int Len = FCtrlSocket->Receive(FReceiveBuffer + FReceiveLen, Room);
  if (FRequestType == httpAbort || Len <= 0) {
    return;
  }
  FReceiveLen += Len;
  FReceiveBuffer[FReceiveLen] = '\0';
  if (FState == httpWaitingBody) {
    int N = FReceiveLen;
    // The buffer counts as empty before its content is handed on, so the next event fills it from
    // the start whatever the handlers do.
    FReceiveLen = 0;
    if (FNext == nlBody) {
      GetBodyLineNext(FReceiveBuffer, N);
    } else {
      // FNext is no longer nlBody once the body has ended or failed, so these bytes belong to no
      // document and are dropped.
      SetReady();
    }
    return;
  }
  while (FReceiveLen > 0) {
    if (FState == httpWaitingBody) {
      // The header ended inside this buffer and left its rest here: that rest is body.
      int N = FReceiveLen;
      FReceiveLen = 0;
      GetBodyLineNext(FReceiveBuffer, N);
      return;
    }
    auto* Lf = static_cast<char*>(std::memchr(FReceiveBuffer, '\n', static_cast<std::size_t>(FReceiveLen)));
    if (!Lf) {
      return;  // a partial line waits for the rest
    }
    int LineLen = static_cast<int>(Lf - FReceiveBuffer);
    int Used = LineLen + 1;
    bool Cr = LineLen > 0 && FReceiveBuffer[LineLen - 1] == '\r';
    // The line is kept without its end, and the end is remembered apart, because a document that
    // begins without a header needs it back as part of its text.
    FLastResponse.assign(FReceiveBuffer, static_cast<std::size_t>(Cr ? LineLen - 1 : LineLen));
    FLastLineEnd = Cr ? "\r\n" : "\n";
    // The rest moves to the front before the line is handled, since GetHeaderLineNext may pass
    // that rest on as the start of the body. Source and target overlap, which memmove allows.
    std::memmove(FReceiveBuffer, FReceiveBuffer + Used, static_cast<std::size_t>(FReceiveLen - Used));
    FReceiveLen -= Used;
    FReceiveBuffer[FReceiveLen] = '\0';
    if (FState == httpWaitingHeader) {
      // Counts whole lines with their ends over the entire header, so many short lines reach the
      // limit just as a few long ones do.
      FHeaderBytes += Used;
      if (FHeaderBytes > MaxHeaderBytes) {
        FailReply("HTTP header too long", httperrLineTooLong);
        return;
      }
      if (FNext == nlHeader) {
        GetHeaderLineNext();
      } else {
        SetReady();
      }
    } else if (OnStrayData) {
      OnStrayData(this, 0);
    }
    // A failed reply, a redirection and a reply without a body all set FNext to nlNone; what
    // remains in the buffer is then not read as further lines.
    if (FState == httpReady || FNext == nlNone) {
      return;
    }
  }
}

// Returns false after it has already failed the reply, so the caller only has to return. "5, 5"
// and "+5" are refused. A repeated field is accepted when it gives the same number and refused
// when it differs.
bool THttpCli::TakeContentLength(const std::string& Value) {
  const std::string Digits = Trim(Value);
  // Up to 18 digits always fit the count; a sign, a list or anything else is no length.
  const bool Plain = !Digits.empty() && Digits.size() <= 18 && std::all_of(Digits.begin(), Digits.end(), [](char Ch) {
    return std::isdigit(static_cast<unsigned char>(Ch)) != 0;
  });
  if (!Plain) {
    FailReply("Invalid reply: invalid Content-Length (" + Digits.substr(0, 40) + ")", httperrInvalidReply);
    return false;
  }
  const Int64 Length = StrToInt64(Digits);
  // A value of 0 or more means the field was seen before in this header, as the count starts at
  // -1.
  if (FContentLength >= 0 && FContentLength != Length) {
    FailReply("Invalid reply: conflicting Content-Length fields", httperrInvalidReply);
    return false;
  }
  FContentLength = Length;
  return true;
}

void THttpCli::SwitchToBody() {
  // The state and FNext change before OnHeaderEnd is raised, so its handler already finds the
  // client waiting for the body.
  StateChange(httpWaitingBody);
  FNext = nlBody;
  TriggerHeaderEnd();
}

// Handles one header line from FLastResponse. Filled lines only record what they say; the blank
// line decides from those records whether the request follows a redirection, reads a body or ends
// here.
void THttpCli::GetHeaderLineNext() {
  if (FHeaderLineCount == 0) {
    TriggerHeaderBegin();
  }
  ++FHeaderLineCount;
  const std::string& Line = FLastResponse;
  if (UpperCase(Line.substr(0, 6)) == "<HTML>") {
    // The body began without (the rest of) a header; the line, with its own line end, is the first piece.
    if (FContentType.empty()) {
      FContentType = "text/html";
    }
    // Remembers that a document came without any status line; SocketSessionClosed then leaves
    // status 0 alone instead of turning it into a 404.
    FBodyWithoutHeader = FStatusCode == 0;
    SwitchToBody();
    std::string Piece = Line + FLastLineEnd;
    GetBodyLineNext(Piece.data(), static_cast<int>(Piece.size()));
    return;
  }
  if (!Line.empty()) {
    FRcvdHeader->Add(Line);
    if (Line.compare(0, 8, "HTTP/1.0") == 0 || Line.compare(0, 8, "HTTP/1.1") == 0) {
      if (!WellFormedStatusLine(Line)) {
        FailReply("Invalid reply: malformed status line", httperrInvalidReply);
        return;
      }
      // Safe to index because the line has been checked: "404" gives 4 * 100 + 0 * 10 + 4. The
      // reason starts at index 13, after the blank that follows the digits, and is empty when
      // there is none.
      FStatusCode = (Line[9] - '0') * 100 + (Line[10] - '0') * 10 + (Line[11] - '0');
      FStatusFromReply = true;
      FReasonPhrase = Line.size() > 13 ? Line.substr(13) : std::string();
    } else {
      std::size_t Colon = Line.find(':');
      if (Colon != std::string::npos) {
        std::string Field = LowerCase(Line.substr(0, Colon));
        std::size_t V = Colon + 1;
        while (V < Line.size() && Line[V] == ' ') {
          ++V;
        }
        std::string Data = Line.substr(V);
        if (Field == "location") {
          // Set before LocationStep, because that call may fail the reply, and FailReply must be
          // able to clear the flag again.
          FLocationFlag = true;
          LocationStep(Data);
        } else if (Field == "content-length") {
          if (!TakeContentLength(Data)) {
            return;
          }
        } else if (Field == "content-encoding") {
          FContentEncoding = LowerCase(Trim(Data));
        } else if (Field == "transfer-encoding") {
          // A chunked body is taken apart as it comes; its length is the chunks' and not a Content-Length's.
          const std::string Coding = LowerCase(Trim(Data));
          // Only the end of the value is compared, so "gzip, chunked" counts as well: the coding
          // named last is the outermost one and has to be removed first.
          if (Coding.size() >= 7 && Coding.compare(Coding.size() - 7, 7, "chunked") == 0) {
            FChunk = csSize;
          }
        } else if (Field == "content-range") {
          std::size_t Dash = Data.find('-');
          std::size_t Slash = Data.find('/');
          // The numbers start at index 6, after "bytes ". "bytes 100-199/1000" has its dash at 9
          // and its slash at 13, which gives begin "100" and end "199". Without a slash after the
          // dash only the begin is taken.
          if (Data.size() > 6 && Dash != std::string::npos && Dash >= 6) {
            ContentRangeBegin = Data.substr(6, Dash - 6);
            if (Slash != std::string::npos && Slash > Dash) {
              ContentRangeEnd = Data.substr(Dash + 1, Slash - Dash - 1);
            }
          }
        } else if (Field == "accept-ranges") {
          FAcceptRanges = Data;
        } else if (Field == "content-type") {
          FContentType = LowerCase(Data);
        } else if (Field == "www-authenticate") {
          FAuthenticateList->Add(Data);
        } else if (Field == "set-cookie") {
          bool Accepted = true;
          TriggerCookie(Data, Accepted);
        }
      }
    }
    if (OnHeaderData) {
      OnHeaderData(this);
    }
    return;
  }
  // The blank line ends the header.
  if (FLocationFlag && OnRedirect && !OnRedirect(FLocation)) {
    // The caller does not follow this redirection: the request ends with its status.
    FLocationFlag = false;
    FStoppedAtRedirection = true;
    TriggerHeaderEnd();
    FNext = nlNone;
    SetReady();
    CloseQuietly();
    return;
  }
  if (FLocationFlag) {
    TriggerHeaderEnd();
    // A redirection's own body is dropped, both what is in the buffer and what would still come.
    FReceiveLen = 0;
    FHeaderLineCount = 0;
    FBodyLineCount = 0;
    FNext = nlNone;
    // The next connection starts only when this one has closed, in LocationSessionClosed. The
    // handler must be exchanged before Close, which may report the closing at once.
    FCtrlSocket->OnSessionClosed = [this](TObject* Sender, Word Error) { LocationSessionClosed(Sender, Error); };
    FCtrlSocket->Close();
    return;
  }
  if (FChunk != csNone) {
    FContentLength = -1;  // the chunks say where the body ends
  }
  // StartInflate stands last because it prepares the decompressor; the tests before it keep that
  // from happening for a reply without a body, an error reply or plain content.
  if (FContentLength != 0 && FRequestType != httpHEAD && FStatusCode < 400 && !FContentEncoding.empty() &&
      FContentEncoding != "identity" && !StartInflate()) {
    // A body in an encoding the client cannot read would be taken for the document itself.
    FailReply("Invalid reply: the body is sent in an encoding that was not asked for (Content-Encoding: " +
                  FContentEncoding + ")",
              httperrInvalidReply);
    return;
  }
  if (FRequestType == httpHEAD) {
    // A reply to HEAD has no body, whatever its fields say about chunks.
    FChunk = csNone;
  }
  // An unknown length (-1) also leads here and waits for a body; only an explicit 0 ends the
  // request below.
  if (FContentLength != 0) {
    std::string Ext;
    std::size_t Dot = FDocName.rfind('.');
    if (Dot != std::string::npos) {
      Ext = LowerCase(FDocName.substr(Dot));
    }
    // A program's output is named after what it is: "run.exe" answered with "text/html" becomes
    // "run.htm".
    if ((Ext.empty() || Ext == ".exe") && FContentType == "text/html") {
      ReplaceExt(FDocName, "htm");
    }
    SwitchToBody();
    // Body bytes that arrived together with the header are delivered now. The length is zero
    // afterwards, so the loop in SocketDataAvailable does not deliver them again.
    if (FReceiveLen > 0) {
      int N = FReceiveLen;
      FReceiveLen = 0;
      GetBodyLineNext(FReceiveBuffer, N);
    }
    if (FStatusCode > 399) {
      // An error reply's body ends with what came in with its header.
      FCtrlSocket->Close();
    }
    return;
  }
  TriggerHeaderEnd();
  FNext = nlNone;
  // The ready message is only posted, so the connection is already closed when the state becomes
  // httpReady.
  SetReady();
  CloseQuietly();  // one request per connection: nothing more may arrive on this one
}

// Closes the connection without the request's close handler running: the handler is set aside for
// the call and put back afterwards. Used where the end of the request has been settled already,
// and before a new one starts, so that the closing is not taken for the end of a reply.
void THttpCli::CloseQuietly() {
  if (FCtrlSocket->State() == wsClosed && FCtrlSocket->HSocket() == INVALID_SOCKET) {
    return;
  }
  TSessionClosed Handler = std::move(FCtrlSocket->OnSessionClosed);
  FCtrlSocket->OnSessionClosed = nullptr;
  FCtrlSocket->Close();
  FCtrlSocket->OnSessionClosed = std::move(Handler);
  FConnected = false;
}

void THttpCli::GetBodyLineNext(const char* Data, int Len) {
  if (FBodyLineCount == 0) {
    TriggerDocBegin();
  }
  // Counts the pieces received, not lines. A count above zero means that OnDocBegin was raised and
  // OnDocEnd is still owed.
  ++FBodyLineCount;
  if (Len <= 0) {
    return;
  }
  if (FChunk != csNone) {
    TakeChunked(Data, Len);
  } else {
    TakeBody(Data, Len);
  }
}

// Takes "5\r\nhello\r\n0\r\n\r\n" apart like this: the size line gives 5, "hello" goes to
// TakeBody, the empty line after it leads back to csSize, the size 0 leads to csTrailer and the
// next empty line to csDone. The state, the bytes left and a partial line are kept in fields, so
// the data may be split at any byte between calls.
void THttpCli::TakeChunked(const char* Data, int Len) {
  int I = 0;
  while (I < Len && FNext == nlBody && FChunk != csDone) {
    if (FChunk == csData) {
      // The minimum is taken in 64 bits because a chunk may be larger than an int holds; the
      // result never exceeds what is left in this piece.
      const int N = static_cast<int>(std::min<Int64>(FChunkLeft, Len - I));
      TakeBody(Data + I, N);
      I += N;
      FChunkLeft -= N;
      if (FChunkLeft == 0) {
        FChunk = csDataEnd;
      }
      continue;
    }
    // A line: the chunk's size (with extensions after ';'), the line end after a chunk's data, or a trailer line.
    const char C = Data[I++];
    if (C != '\n') {
      // Bounds the memory a line without an end could take.
      if (FChunkLine.size() > 4096) {
        FailReply("Invalid reply: malformed chunked body (a line too long)", httperrInvalidReply);
        return;
      }
      FChunkLine += C;
      continue;
    }
    std::string Line = FChunkLine;
    FChunkLine.clear();
    if (!Line.empty() && Line.back() == '\r') {
      Line.pop_back();
    }
    if (FChunk == csDataEnd) {
      if (!Line.empty()) {
        FailReply("Invalid reply: malformed chunked body (a chunk longer than its size)", httperrInvalidReply);
        return;
      }
      FChunk = csSize;
    } else if (FChunk == csTrailer) {
      if (Line.empty()) {
        FChunk = csDone;
      }
    } else {
      const std::string Size = Trim(Line.substr(0, Line.find(';')));
      Int64 Value = 0;
      // Fifteen hex digits are 60 bits and always fit the signed 64-bit value. "1a" gives 1 * 16 +
      // 10 = 26. A character that is no hex digit clears Ok, which ends the loop and discards the
      // value.
      bool Ok = !Size.empty() && Size.size() <= 15;
      for (std::size_t K = 0; Ok && K < Size.size(); ++K) {
        const int D = HexDigitValue(Size[K]);
        Ok = D >= 0;
        Value = Value * 16 + D;
      }
      if (!Ok) {
        FailReply("Invalid reply: malformed chunked body (a chunk size of \"" + Size.substr(0, 20) + "\")",
                  httperrInvalidReply);
        return;
      }
      FChunkLeft = Value;
      FChunk = Value == 0 ? csTrailer : csData;
    }
  }
  if (FChunk == csDone && FNext == nlBody) {
    // The last chunk ended the body: what the server may still send is no part of it.
    TriggerDocEnd();
    // OnDocEnd has just been raised; with the count at zero a later closing does not raise it
    // again.
    FBodyLineCount = 0;
    FNext = nlNone;
    SetReady();
    CloseQuietly();
  }
}

// False means the encoding cannot be read, and the caller then fails the reply. A deflate body is
// only noted here, since its form is not known until TakeBody sees its first bytes.
bool THttpCli::StartInflate() {
  const bool Gzip = FContentEncoding == "gzip" || FContentEncoding == "x-gzip";
  const bool Deflate = FContentEncoding == "deflate";
  if (!Gzip && !Deflate) {
    return false;
  }
  FInflate = std::make_unique<TInflate>();
  FInflate->Deflate = Deflate;
  if (Gzip) {
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
    FInflate->Ready = inflateInit2(&FInflate->Z, 16 + MAX_WBITS) == Z_OK;
    if (!FInflate->Ready) {
      FInflate.reset();
      return false;
    }
  }
  return true;
}

void THttpCli::TakeBody(const char* Data, int Len) {
  if (Len <= 0) {
    return;
  }
  // Counts the bytes as they were sent, after chunking is removed but before decompression;
  // FInflatedCount counts the result.
  FRcvdCount += Len;
  if (!FInflate) {
    DeliverBody(Data, Len);
    return;
  }
  TInflate& F = *FInflate;
  if (F.Ended) {
    return;  // bytes after the end of the compressed stream are no part of the document
  }
  if (!F.Ready) {
    // "deflate" is meant as a zlib stream; some servers send the raw one: the first two bytes tell which.
    const auto* B = reinterpret_cast<const unsigned char*>(Data);
    // A zlib stream starts with compression method 8 in the low four bits, and its first two
    // bytes, read as one number, divide by 31: 0x78 0x9C is 30876 = 31 * 996. Negative window bits
    // tell zlib that there is no wrapper.
    const bool Wrapped = Len >= 2 && (B[0] & 0x0F) == 8 && ((B[0] << 8) | B[1]) % 31 == 0;
    F.Ready = inflateInit2(&F.Z, Wrapped ? MAX_WBITS : -MAX_WBITS) == Z_OK;
    if (!F.Ready) {
      FailReply("Invalid reply: the compressed body cannot be read", httperrInvalidReply);
      return;
    }
  }
  F.Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data));
  F.Z.avail_in = static_cast<uInt>(Len);
  char Out[16384];
  while (F.Z.avail_in > 0 && !F.Ended) {
    F.Z.next_out = reinterpret_cast<Bytef*>(Out);
    F.Z.avail_out = sizeof Out;
    const int R = inflate(&F.Z, Z_NO_FLUSH);
    if (R != Z_OK && R != Z_STREAM_END) {
      FailReply("Invalid reply: the compressed body is corrupt", httperrInvalidReply);
      return;
    }
    const int Made = static_cast<int>(sizeof Out - F.Z.avail_out);
    FInflatedCount += Made;
    // Tested before the piece is delivered, so a small body that expands enormously is stopped
    // without filling the caller's stream past the limit.
    if (FInflatedCount > MaxInflatedBytes) {
      FailReply("Invalid reply: the compressed body grows past " + IntToStr(MaxInflatedBytes / (1024 * 1024)) + " MB",
                httperrInvalidReply);
      return;
    }
    DeliverBody(Out, Made);
    // A handler of OnDocData may have ended the request, for example through Abort; FNext then no
    // longer says body and nothing more is decompressed.
    if (FNext != nlBody) {
      return;
    }
    F.Ended = R == Z_STREAM_END;
    // Input left over, yet no output and no end of the stream, means no progress; without this
    // test the loop could turn for ever.
    if (R == Z_OK && Made == 0 && F.Z.avail_in > 0) {
      FailReply("Invalid reply: the compressed body is corrupt", httperrInvalidReply);
      return;
    }
  }
}

void THttpCli::DeliverBody(const char* Data, int Len) {
  if (Len <= 0) {
    return;
  }
  // The stream is written before the event, so a handler of OnDocData finds the piece already in
  // it.
  if (RcvdStream) {
    RcvdStream->Write(Data, Len);
  }
  TriggerDocData(Data, Len);
}

// Gives the reason why a closed connection cut the reply short, or an empty string when nothing
// shows that. It reads FHeaderEndFlag and FState as they were at the closing, so it has to be
// called before either changes.
std::string THttpCli::IncompleteReply() const {
  if (FHeaderEndFlag) {
    return "Invalid reply: the connection closed before the header ended";
  }
  // An error reply's body is not read to its end (see GetHeaderLineNext); some replies have no body.
  if (FState != httpWaitingBody || FStatusCode > 399 || FStatusCode == 204 || FStatusCode == 304 ||
      FRequestType == httpHEAD) {
    return std::string();
  }
  if (FChunk != csNone && FChunk != csDone) {
    return "Invalid reply: the connection closed before the chunked body ended";
  }
  // A reply that announced compression but sent no byte is not counted as cut short.
  if (FInflate && !FInflate->Ended && FRcvdCount > 0) {
    return "Invalid reply: the connection closed before the compressed body ended";
  }
  return std::string();
}

void THttpCli::LocationStep(const std::string& Value) {
  // The Location is read as a browser reads it: resolved against the address of the request that answered
  // ("//host/x" names another server, "../x" climbs, "http:x" is relative), then followed only over plain HTTP.
  std::string Resolved;
  const TAddressResult Result = ResolveWebAddress(FTargetAddress, Value, Resolved);
  if (Result != TAddressResult::Resolved) {
    FailReply("Redirection to an invalid address refused", httperrRedirectRefused);
    return;
  }
  const std::string Scheme = AddressScheme(Resolved);
  if (Scheme != "http") {
    // Only plain HTTP is fetched: another scheme is neither followed nor taken as a path on this server.
    FailReply("Redirection to another scheme refused (" + Scheme + ":)", httperrRedirectRefused);
    return;
  }
  TResolvedAddress Target;
  if (!SplitResolvedAddress(Resolved, Target)) {
    FailReply("Redirection to an invalid address refused", httperrRedirectRefused);
    return;
  }
  const std::string HostPort = Target.Port.empty() ? Target.Host : Target.Host + ":" + Target.Port;
  // The location never carries the user part: it goes on the wire (through a proxy) and to the callers.
  FLocation = "http://" + HostPort + Target.Rest;
  // The next Location in the chain is resolved against this address and no longer against the
  // first one.
  FTargetAddress = FLocation;
  FTargetHost = Target.Host;
  FHostHeader = HostPort;
  FTargetOrigin = AddressOrigin(FLocation);
  // Credentials that the address itself carries belong to the origin it names; any others stay with theirs.
  if (std::string User, Pass; AddressCredentials(Resolved, User, Pass) && !User.empty() && !Pass.empty()) {
    FAuthUser = User;
    FAuthPass = Pass;
    FAuthOrigin = FTargetOrigin;
  }
  if (Proxy.empty()) {
    // The brackets of an IPv6 host belong to the address's notation: the lookup gets "::1" for
    // "[::1]", while the Host line keeps them.
    FHostName = Target.Host.size() > 2 && Target.Host.front() == '[' ? Target.Host.substr(1, Target.Host.size() - 2)
                                                                     : Target.Host;
    FPort = Target.Port.empty() ? std::string("80") : Target.Port;
    FPath = Target.Rest;
  } else {
    // Through a proxy the request line carries the whole address. FHostName stays the proxy's, so
    // the connection goes to the same place as before.
    FPath = FLocation;
  }
}

void THttpCli::LocationSessionClosed(TObject*, Word) {
  // An abort or a refused reply has ended the request, and the closing must not start another
  // round.
  if (FState == httpAborting || FState == httpReady) {
    return;
  }
  // Counted before the comparison, so exactly MaxRedirections steps are followed and the next one
  // fails.
  if (++FRedirections > MaxRedirections) {
    // An endless chain of redirections ends here.
    FCtrlSocket->OnSessionClosed = [this](TObject* Sender, Word Error) { SocketSessionClosed(Sender, Error); };
    FConnected = false;
    FLocationFlag = false;
    FStatusCode = 404;
    FStatusFromReply = false;
    FReasonPhrase = "Too many redirections";
    StateChange(httpReady);
    return;
  }
  std::string Loc = FLocation;
  // The fragment goes before the document's name is derived, or it would become part of it.
  std::size_t Hash = Loc.find('#');
  if (Hash != std::string::npos) {
    Loc.erase(Hash);
  }
  std::string Proto;
  std::string User;
  std::string Pass;
  std::string Host;
  std::string Port;
  std::string Path;
  ParseURL(Loc, Proto, User, Pass, Host, Port, Path);
  FDocName = Path;
  AdjustDocName();
  FConnected = false;
  FLocationFlag = false;
  if (FRequestType == httpPOST) {
    FRequestType = httpGET;  // the body is not sent again
  }
  FCtrlSocket->OnSessionClosed = [this](TObject* Sender, Word Error) { SocketSessionClosed(Sender, Error); };
  if (OnLocationChange) {
    // Raised before the fields below are cleared, so the handler can still read the redirecting
    // reply's header and status, and already finds the new location and document name.
    OnLocationChange(this);
  }
  FRcvdHeader->Clear();
  FHeaderLineCount = 0;
  FBodyLineCount = 0;
  FHeaderBytes = 0;
  // Each reply in the chain is parsed from scratch; a length, a chunk state or a decompressor left
  // from the redirecting reply would be applied to the next body.
  FContentLength = -1;
  FContentEncoding.clear();
  FContentType.clear();
  FChunk = csNone;
  FChunkLeft = 0;
  FChunkLine.clear();
  FInflate.reset();
  FInflatedCount = 0;
  FStatusCode = 0;
  FStatusFromReply = false;
  if (!Proxy.empty()) {
    std::string PProto;
    std::string PUser;
    std::string PPass;
    std::string PHost;
    std::string PPort;
    std::string PPath;
    ParseURL(Proxy, PProto, PUser, PPass, PHost, PPort, PPath);
    FPort = PPort.empty() ? ProxyPort : PPort;
  }
  // Posted, so that the socket's close event has returned before the same socket is used again.
  // WndProc drops the message if the request was aborted in the meantime.
  PostMessage(FWindowHandle, WM_HTTP_LOGIN, FRequestSerial, 0);
}

void THttpCli::SocketSessionClosed(TObject*, Word Error) {
  if (Error != 0) {
    FRequestDoneError = Error;
  }
  FConnected = false;
  // Asked before the triggers, because TriggerHeaderEnd clears the flag that tells an unfinished
  // header. An aborted request keeps the reason Abort gave it.
  const std::string Incomplete = FState == httpAborting ? std::string() : IncompleteReply();
  if (FHeaderEndFlag) {
    TriggerHeaderEnd();
  } else if (FBodyLineCount > 0) {
    TriggerDocEnd();
  }
  if (!Incomplete.empty()) {
    // A reply cut short is no document, whatever its status line said.
    FStatusCode = 404;
    FStatusFromReply = false;
    FReasonPhrase = Incomplete;
    FRequestDoneError = httperrInvalidReply;
    FLocationFlag = false;
  }
  if (FStatusCode == 0 && !FBodyWithoutHeader && FState != httpAborting) {
    // A reply without a status line is no success.
    FStatusCode = 404;
    FStatusFromReply = false;
    // A reason that was set earlier says more than this general one and is kept.
    if (FReasonPhrase.empty()) {
      FReasonPhrase = "Invalid reply: no status line";
    }
  }
  FNext = nlNone;
  SetReady();
}

// When no request runs, this only closes a connection that is still open. Otherwise the state goes
// to httpAborting first, which makes the handlers for lookup errors, received data and
// redirections ignore what the closing sets off.
void THttpCli::Abort() {
  if (FState == httpReady) {
    if (FCtrlSocket->State() != wsClosed) {
      FCtrlSocket->Close();
    }
    return;
  }
  THttpState Was = FState;
  StateChange(httpAborting);
  if (Was == httpDnsLookup) {
    // A cancellation that fails must not keep the request from ending.
    try {
      FCtrlSocket->CancelDnsLookup();
    } catch (...) {
    }
  }
  FStatusCode = 404;
  FStatusFromReply = false;
  FReasonPhrase = "Connection aborted on request";
  FRequestDoneError = 3;
  if (Was == httpDnsLookup) {
    // During the lookup there is no connection to close, so the handler that ends a request is
    // called by hand.
    SocketSessionClosed(FCtrlSocket.get(), 0);
  } else {
    FCtrlSocket->Close();
  }
  // Set at once, so the client can take a new request as soon as Abort returns. A ready message
  // posted on the way finds the state unchanged, or another serial, and does nothing.
  StateChange(httpReady);
}
