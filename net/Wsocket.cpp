// TCustomWSocket: the core socket on its hidden window (connect, lookups, send queue, receive loop, close).
#include "net/Wsocket.h"

#include "platform/win/Clock.h"

#include <atomic>
#include <cstring>

// Drives a non-blocking socket from window messages. Connect, Listen and Dup obtain a handle and
// have Winsock post its events to a hidden window, whose procedure passes them to WndProc on the
// thread that pumps the messages. Outgoing bytes wait in FBufList until TryToSend can hand them
// over, and incoming bytes are announced through OnDataAvailable. FState and FHSocket are shared
// by all these paths, and event handlers may change them, so several steps test them again after
// an event. Failures go through SocketError to OnError or an exception.
Z_IMPLEMENT_CLASS(ESocketException, Exception)
Z_IMPLEMENT_CLASS(TCustomWSocket, TComponent)

namespace {

const char* const SocketWindowClassName = "XSocketWindowClass";
// Counts the living sockets; the destructor that brings it to 0 unregisters the window class and
// unloads Winsock.
std::atomic<int> WSocketGCount{0};

LRESULT XSocketWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Slot 0 holds the object from the end of AllocateSocketHWnd until DeallocateSocketHWnd.
  // Messages sent during creation or destruction of the window find null here and get the default
  // handling.
  auto* Obj = reinterpret_cast<TCustomWSocket*>(GetWindowLongPtr(Wnd, 0));
  if (!Obj) {
    return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
  TMessage M;
  M.Msg = Msg;
  M.WParam = WParam;
  M.LParam = LParam;
  // Naming WndProc through a derived class satisfies the language's access check even for a
  // protected member, while the call still runs on the given socket.
  struct TCall : TCustomWSocket {
    static void Dispatch(TCustomWSocket* S, TMessage& Msg) { (S->*(&TCall::WndProc))(Msg); }
  };
  TCall::Dispatch(Obj, M);
  // M lives on this stack frame, so its result can be read even when WM_WSOCKET_RELEASE has just
  // deleted the object.
  return M.Result;
}

void RegisterSocketWindowClass() {
  WNDCLASS Cls;
  // Each new socket calls this, and registering a name twice would fail, so an existing class is
  // left as it is.
  if (GetClassInfo(nullptr, SocketWindowClassName, &Cls)) {
    return;
  }
  WNDCLASS C;
  C.style = 0;
  C.lpfnWndProc = &XSocketWindowProc;
  C.cbClsExtra = 0;
  // Reserves room in each window for one pointer, the slot at offset 0 that holds the object.
  C.cbWndExtra = sizeof(void*);
  C.lpszClassName = SocketWindowClassName;
  RegisterClass(&C);
}

std::string AddrToStr(std::uint32_t A) {
  TInAddr In;
  In.S_addr = A;
  return WSocket_inet_ntoa(In);
}

}  // namespace

TCustomWSocket::TCustomWSocket(TComponent* AOwner) : TComponent(AOwner) {
  FDnsResultList = std::make_unique<TStringList>();
  // Counted before the window exists. If creation fails, AllocateSocketHWnd takes the count back,
  // since an object whose constructor throws gets no destructor call.
  ++WSocketGCount;
  AllocateSocketHWnd();
  FThreadId = GetCurrentThreadId();
  TCustomWSocket::AssignDefaultValue();
}

void TCustomWSocket::BeforeDestruction() {
  TComponent::BeforeDestruction();
  if (FTornDown) {
    return;
  }
  // Marks the teardown as done so that the destructor does not repeat it; set first, so a nested
  // call returns at once.
  FTornDown = true;
  try {
    // Exceptions are swallowed here and below because one failed step must not keep the buffers
    // and the handle from being released.
    CancelDnsLookup();
  } catch (...) {
  }
  DeleteBufferedData();
  try {
    if (FState != wsClosed || FHSocket != INVALID_SOCKET) {
      FCloseInvoked = true;  // no events while being destroyed
      InternalClose(false, 0);
    }
  } catch (...) {
  }
}

TCustomWSocket::~TCustomWSocket() {
  if (!FTornDown) {
    FTornDown = true;
    // CancelDnsLookup asks IsDestroying() before it reports a cancelled lookup, so the mark has to
    // come first.
    Destroying();
    try {
      CancelDnsLookup();
    } catch (...) {
    }
    if (FHSocket != INVALID_SOCKET) {
      try {
        // The handle is closed directly: InternalClose would fire events and pump messages on an
        // object that is already partly destroyed.
        WSocket_closesocket(FHSocket);
      } catch (...) {
      }
      FHSocket = INVALID_SOCKET;
    }
  }
  DeleteBufferedData();
  // Must come before the class is unregistered below, which Windows refuses while a window of that
  // class exists.
  DeallocateSocketHWnd();
  if (--WSocketGCount <= 0) {
    WSocketGCount = 0;
    UnregisterClass(SocketWindowClassName, nullptr);
    try {
      WSocketUnloadWinsock();
    } catch (...) {
    }
  }
}

// ---- Window -----------------------------------------------------------------------------------------------------

void TCustomWSocket::AllocateSocketHWnd() {
  RegisterSocketWindowClass();
  // A zero-sized window that is not shown; it serves purely as an address for posted messages.
  FWindowHandle = CreateWindowEx(WS_EX_TOOLWINDOW, SocketWindowClassName, "", WS_POPUP, 0, 0, 0, 0, 0, 0, nullptr,
                                 nullptr);
  if (!FWindowHandle) {
    --WSocketGCount;
    throw ESocketException("Cannot create a hidden window for TWSocket");
  }
  SetWindowLongPtr(FWindowHandle, 0, reinterpret_cast<LONG_PTR>(this));
}

void TCustomWSocket::DeallocateSocketHWnd() {
  if (!FWindowHandle) {
    return;
  }
  // The pointer goes before the window does, so the messages that DestroyWindow sends no longer
  // reach this object.
  SetWindowLongPtr(FWindowHandle, 0, 0);
  DestroyWindow(FWindowHandle);
  FWindowHandle = 0;
}

void TCustomWSocket::WndProc(TMessage& MsgRec) {
  // Exceptions of the library's own type stop here, as they must not travel through the system's
  // message dispatch; they are turned into a background exception instead.
  try {
    switch (MsgRec.Msg) {
      case WM_ASYNCSELECT: WMASyncSelect(MsgRec); break;
      case WM_ASYNCGETHOSTBYNAME: WMAsyncGetHostByName(MsgRec); break;
      case WM_ASYNCGETHOSTBYADDR: WMAsyncGetHostByAddr(MsgRec); break;
      case WM_CLOSE_DELAYED: Close(); break;
      // Nothing after this may touch a member, hence the return rather than a break.
      case WM_WSOCKET_RELEASE: delete this; return;
      case WM_TRIGGER_EXCEPTION: throw ESocketException("Test exception in WSocket");
      default: MsgRec.Result = DefWindowProc(FWindowHandle, MsgRec.Msg, MsgRec.WParam, MsgRec.LParam); break;
    }
  } catch (const Exception& E) {
    HandleBackGroundException(E);
  }
}

void TCustomWSocket::HandleBackGroundException(const Exception& E) {
  // The connection is aborted unless the handler clears CanAbort. An exception from the handler
  // itself is dropped, and CanAbort is then used as it stands.
  bool CanAbort = true;
  if (OnBgException) {
    try {
      OnBgException(this, E, CanAbort);
    } catch (...) {
    }
  }
  if (CanAbort) {
    try {
      Abort();
    } catch (...) {
    }
  }
}

// ---- Errors and state -------------------------------------------------------------------------------------------

void TCustomWSocket::RaiseException(const std::string& Msg) {
  // With OnError assigned this returns normally, so callers need their own return after it. The
  // handler gets just the sender; the text travels with the exception alone.
  if (OnError) {
    TriggerError();
  } else {
    throw ESocketException(Msg);
  }
}

void TCustomWSocket::RaiseExceptionFmt(const std::string& Fmt, TVarRecList Args) { RaiseException(Format(Fmt, Args)); }

void TCustomWSocket::SocketError(const std::string& Where) {
  // The code is read before other calls can replace it. Callers that detect an error themselves
  // therefore store one with WSASetLastError first.
  int Error = WSocket_WSAGetLastError();
  std::string Line = "Error " + IntToStr(Error) + " in function " + Where + "\r\n" + WSocketErrorDesc(Error);
  // These two codes mean that the connection is gone, so the handle is released and the close is
  // reported before the error is raised.
  if (Error == WSAECONNRESET || Error == WSAENOTCONN) {
    if (FHSocket != INVALID_SOCKET) {
      WSocket_closesocket(FHSocket);
    }
    // Cleared before the events, so a handler that calls Close does not close the same handle
    // again.
    FHSocket = INVALID_SOCKET;
    if (FState != wsClosed) {
      TriggerSessionClosed(static_cast<Word>(Error));
    }
    ChangeState(wsClosed);
  }
  // Stored after the events, since a handler may have run a call that changed it.
  FLastError = Error;
  RaiseException(Line);
}

void TCustomWSocket::ChangeState(TSocketState NewState) {
  TSocketState OldState = FState;
  // The new state is in place before the event, so the handler sees it and may change it again;
  // callers that depend on it must check.
  FState = NewState;
  TriggerChangeState(OldState, NewState);
}

void TCustomWSocket::AssignDefaultValue() {
  FSin = TSockAddrIn();
  FSin.sin_family = AF_INET;
  FAddrFormat = AF_INET;
  FPortAssigned = false;
  // InternalClose runs this after a close too, so address and port must be assigned again before
  // the next Connect or Listen, even though their texts are kept.
  FAddrAssigned = false;
  FAddrResolved = false;
  FPortResolved = false;
  FProtoResolved = false;
  FLocalPortResolved = false;
  // The protocol alone starts out assigned, as TCP, so a plain connection needs just an address
  // and a port.
  FProtoAssigned = true;
  FProto = IPPROTO_TCP;
  FProtoStr = "tcp";
  FType = SOCK_STREAM;
  FLocalPortStr = "0";
  FLocalAddr = "0.0.0.0";
  FLingerOnOff = wsLingerOn;
  FLingerTimeout = 0;
  FHSocket = INVALID_SOCKET;
  FSelectEvent = 0;
  FState = wsClosed;
  FAllSent = true;
  FPaused = false;
  FReadCount = 0;
  FCloseInvoked = false;
  FFlushTimeout = 60;
}

// ---- Triggers ---------------------------------------------------------------------------------------------------

bool TCustomWSocket::TriggerDataAvailable(Word Error) {
  if (!OnDataAvailable) {
    // False tells ASyncReceive that it has to read the data away itself.
    return false;
  }
  OnDataAvailable(this, Error);
  return true;
}
void TCustomWSocket::TriggerSessionAvailable(Word Error) {
  if (OnSessionAvailable) {
    OnSessionAvailable(this, Error);
  }
}
void TCustomWSocket::TriggerSessionConnected(Word Error) {
  if (OnSessionConnected) {
    OnSessionConnected(this, Error);
  }
}
void TCustomWSocket::TriggerSessionClosed(Word Error) {
  if (OnSessionClosed) {
    OnSessionClosed(this, Error);
  }
}
void TCustomWSocket::TriggerDataSent(Word Error) {
  if (OnDataSent) {
    OnDataSent(this, Error);
  }
}
void TCustomWSocket::TriggerChangeState(TSocketState OldState, TSocketState NewState) {
  if (OnChangeState) {
    OnChangeState(this, OldState, NewState);
  }
}
void TCustomWSocket::TriggerDNSLookupDone(Word Error) {
  if (OnDnsLookupDone) {
    OnDnsLookupDone(this, Error);
  }
}
void TCustomWSocket::TriggerError() {
  if (OnError) {
    OnError(this);
  }
}

// ---- Network events ---------------------------------------------------------------------------------------------

void TCustomWSocket::WMASyncSelect(TMessage& Msg) {
  // Messages queued for an earlier handle may still arrive after a close or reconnect; comparing
  // the handle drops them.
  if (static_cast<TSocket>(Msg.WParam) != FHSocket || FPaused) {
    return;
  }
  // Winsock packs the event into the low word of LParam and the error code into the high word.
  Word Event = Msg.LParamLo();
  Word Error = Msg.LParamHi();
  if (Event & FD_CONNECT) {
    if (FState != wsConnected) {
      // A failed attempt takes this way too: OnSessionConnected receives the error, 10061 for a
      // refused connection, and the socket is then closed unless the handler did so.
      ChangeState(wsConnected);
      TriggerSessionConnected(Error);
      if (Error != 0 && FState != wsClosed) {
        Close();
      }
    }
  }
  if (Event & FD_READ) {
    // Data can be announced before the connect event is handled. The connection is then reported
    // here, and the later FD_CONNECT finds wsConnected and does nothing.
    if (FState != wsConnected) {
      ChangeState(wsConnected);
      TriggerSessionConnected(Error);
    }
    // A peer that sends without pause would keep the loop here for as long as it sends: after a few rounds the
    // rest waits for the next read event, behind what else the thread has to do.
    ASyncReceive(Error, FComponentOptions, MostReceiveRounds);
  }
  if (Event & FD_WRITE) {
    TryToSend();
    // Also true for a write event with an empty queue, such as the first one after connecting, so
    // OnDataSent can fire before anything was sent.
    if (FAllSent) {
      TriggerDataSent(Error);
    }
  }
  if (Event & FD_ACCEPT) {
    TriggerSessionAvailable(Error);
  }
  if ((Event & FD_CLOSE) && FState != wsConnecting) {
    // Whatever the peer sent before closing is delivered before the close is reported.
    ASyncReceive(0, FComponentOptions - TWSocketOptions{wsoNoReceiveLoop});
    if (!FCloseInvoked) {
      // Set before the event, so that a Close made inside the handler does not report the close a
      // second time.
      FCloseInvoked = true;
      TriggerSessionClosed(Error);
    }
    if (FState != wsClosed) {
      Close();
    }
  }
}

void TCustomWSocket::ASyncReceive(Word Error, TWSocketOptions MySocketOptions, int MostRounds) {
  // One round is one call of OnDataAvailable, or one read of up to 1024 bytes when no handler is
  // set. A MostRounds of 0 or less sets no limit.
  for (int Round = 1;; ++Round) {
    try {
      // Cleared in each round, so a nonzero value below means that a read in this round failed.
      FLastError = 0;
      if (!TriggerDataAvailable(Error)) {
        // Nobody wants the data: read it away so that the peer is not blocked.
        char Junk[1024];
        if (Receive(Junk, sizeof Junk) < 0 && FLastError == WSAEWOULDBLOCK) {
          FLastError = 0;
          break;
        }
      }
      // The handler may have closed the socket, hence the handle test before the socket is used
      // again.
      if (MySocketOptions.Contains(wsoNoReceiveLoop) || FLastError != 0 || FHSocket == INVALID_SOCKET ||
          (MostRounds > 0 && Round >= MostRounds)) {
        break;  // what still waits comes with the next read event
      }
      std::uint32_t Waiting = 0;
      // With no bytes waiting, another round would call the handler for nothing.
      if (WSocket_ioctlsocket(FHSocket, FIONREAD, Waiting) == SOCKET_ERROR || Waiting == 0) {
        break;
      }
    } catch (const std::exception&) {
      break;
    }
  }
}

// ---- Lookups ----------------------------------------------------------------------------------------------------

void TCustomWSocket::DnsLookup(const std::string& HostName) {
  if (HostName.empty()) {
    RaiseException("DNS lookup: invalid host name.");
    TriggerDNSLookupDone(WSAEINVAL);
    return;
  }
  // A new request replaces the pending one silently: no OnDnsLookupDone is fired for it.
  if (FDnsLookupHandle) {
    WSocket_WSACancelAsyncRequest(FDnsLookupHandle);
    FDnsLookupHandle = nullptr;
  }
  FDnsResult.clear();
  FDnsResultList->Clear();
  std::uint32_t IPAddr = WSocket_inet_addr(HostName.c_str());
  if (IPAddr != INADDR_NONE) {
    FDnsResult = AddrToStr(IPAddr);
    FDnsResultList->Add(FDnsResult);
    TriggerDNSLookupDone(0);
    return;
  }
  if (!FWindowHandle) {
    RaiseException("DnsLookup: Window not assigned");
    return;
  }
  FDnsLookupCheckMsg = false;
  // While this is set, TakeLookupAnswer keeps an early answer in FDnsLookupTmpMsg instead of
  // dropping it as stale.
  FDnsLookupStarting = true;
  // Winsock fills the buffer after this call has returned, which is why it belongs to the object
  // and serves one lookup at a time.
  FDnsLookupHandle = WSocket_WSAAsyncGetHostByName(FWindowHandle, WM_ASYNCGETHOSTBYNAME, HostName.c_str(),
                                                   FDnsLookupBuffer, sizeof FDnsLookupBuffer);
  FDnsLookupStarting = false;
  if (!FDnsLookupHandle) {
    RaiseExceptionFmt("%s: can't start DNS lookup, error #%d", {HostName, WSocket_WSAGetLastError()});
    return;
  }
  if (FDnsLookupCheckMsg) {
    FDnsLookupCheckMsg = false;
    // Now that the handle is known, the kept message passes the same handle comparison as one that
    // came late.
    WMAsyncGetHostByName(FDnsLookupTmpMsg);
  }
}

void TCustomWSocket::ReverseDnsLookup(const std::string& HostAddr) {
  if (HostAddr.empty() || HostAddr.size() > 256) {
    RaiseException("ReverseDnsLookup: Invalid host name.");
    TriggerDNSLookupDone(WSAEINVAL);
    return;
  }
  if (FDnsLookupHandle) {
    WSocket_WSACancelAsyncRequest(FDnsLookupHandle);
    FDnsLookupHandle = nullptr;
  }
  FDnsResult.clear();
  FDnsResultList->Clear();
  // The four address bytes are in network order, the form that the reverse query expects.
  std::uint32_t A = WSocket_inet_addr(HostAddr.c_str());
  if (!FWindowHandle) {
    RaiseException("DnsLookup: Window not assigned");
    return;
  }
  FDnsLookupCheckMsg = false;
  // The same exchange of flags as in DnsLookup, with the answer replayed through
  // WMAsyncGetHostByAddr.
  FDnsLookupStarting = true;
  FDnsLookupHandle = WSocket_WSAAsyncGetHostByAddr(FWindowHandle, WM_ASYNCGETHOSTBYADDR,
                                                   reinterpret_cast<const char*>(&A), 4, AF_INET, FDnsLookupBuffer,
                                                   sizeof FDnsLookupBuffer);
  FDnsLookupStarting = false;
  if (!FDnsLookupHandle) {
    RaiseExceptionFmt("%s: can't start DNS lookup, error #%d", {HostAddr, WSocket_WSAGetLastError()});
    return;
  }
  if (FDnsLookupCheckMsg) {
    FDnsLookupCheckMsg = false;
    WMAsyncGetHostByAddr(FDnsLookupTmpMsg);
  }
}

bool TCustomWSocket::TakeLookupAnswer(TMessage& Msg) {
  if (!FDnsLookupHandle) {
    // Answered before the start call returned its handle: handled right after it. Any other answer without
    // a pending lookup is stale (cancelled) and dropped.
    if (FDnsLookupStarting) {
      FDnsLookupCheckMsg = true;
      FDnsLookupTmpMsg = Msg;
    }
    return false;
  }
  // An answer to a cancelled lookup can still be in the message queue while a newer one is
  // pending.
  if (reinterpret_cast<HANDLE>(Msg.WParam) != FDnsLookupHandle) {
    return false;
  }
  // Cleared before the caller fires its event, so a handler can start the next lookup without
  // cancelling this finished one.
  FDnsLookupHandle = nullptr;
  return true;
}

void TCustomWSocket::WMAsyncGetHostByName(TMessage& Msg) {
  if (!TakeLookupAnswer(Msg)) {
    return;
  }
  Word Error = Msg.LParamHi();
  if (Error == 0) {
    auto* H = reinterpret_cast<THostEnt*>(FDnsLookupBuffer);
    // The address list ends with a null pointer, and its entries point into FDnsLookupBuffer, so
    // they are copied out before another lookup can overwrite it.
    for (char** P = H->h_addr_list; P && *P; ++P) {
      std::uint32_t A = 0;
      std::memcpy(&A, *P, 4);
      FDnsResultList->Add(AddrToStr(A));
    }
    // The first address becomes the single result. After an error FDnsResult stays empty, as the
    // start of the lookup cleared it.
    if (FDnsResultList->Count() > 0) {
      FDnsResult = FDnsResultList->Strings(0);
    }
  }
  TriggerDNSLookupDone(Error);
}

void TCustomWSocket::WMAsyncGetHostByAddr(TMessage& Msg) {
  if (!TakeLookupAnswer(Msg)) {
    return;
  }
  Word Error = Msg.LParamHi();
  if (Error == 0) {
    auto* H = reinterpret_cast<THostEnt*>(FDnsLookupBuffer);
    FDnsResult = H->h_name ? H->h_name : "";
    FDnsResultList->Add(FDnsResult);
  }
  TriggerDNSLookupDone(Error);
}

void TCustomWSocket::CancelDnsLookup() {
  if (!FDnsLookupHandle) {
    return;
  }
  if (WSocket_WSACancelAsyncRequest(FDnsLookupHandle) != 0) {
    // The handle is dropped before SocketError, which may throw; otherwise a later call would
    // cancel the same request again.
    FDnsLookupHandle = nullptr;
    SocketError("WSACancelAsyncRequest");
    return;
  }
  FDnsLookupHandle = nullptr;
  // WSAEINTR lets a handler tell a cancelled lookup from a failed one; during destruction no event
  // is fired.
  if (!IsDestroying()) {
    TriggerDNSLookupDone(WSAEINTR);
  }
}

// ---- Properties -------------------------------------------------------------------------------------------------

namespace {
// Stores a trimmed address, port or protocol text, to be resolved again at the next use; an unchanged value
// keeps what was resolved.
void AssignEndpointText(const std::string& Value, std::string& Text, bool& Resolved, bool& Assigned) {
  std::string V = Trim(Value);
  // " 80 " is stored as "80", and setting "80" again keeps the resolved number. After a close
  // Assigned is false, so even an equal text is taken and resolved anew.
  if (V == Text && Assigned) {
    return;
  }
  Text = V;
  Resolved = false;
  Assigned = true;
}
}  // namespace

void TCustomWSocket::SetAddr(const std::string& Value) {
  // FSin holds the resolved endpoint of the open socket, and datagram sends read it each time, so
  // changes wait until the socket is closed.
  if (FState != wsClosed) {
    RaiseException("Cannot change Addr if not closed");
    return;
  }
  AssignEndpointText(Value, FAddrStr, FAddrResolved, FAddrAssigned);
}

void TCustomWSocket::SetRemotePort(const std::string& Value) {
  if (FState != wsClosed) {
    RaiseException("Cannot change Port if not closed");
    return;
  }
  AssignEndpointText(Value, FPortStr, FPortResolved, FPortAssigned);
}

void TCustomWSocket::SetProto(const std::string& Value) {
  if (FState != wsClosed) {
    RaiseException("Cannot change Proto if not closed");
    return;
  }
  AssignEndpointText(Value, FProtoStr, FProtoResolved, FProtoAssigned);
}

void TCustomWSocket::SetLocalPort(const std::string& Value) {
  if (FState != wsClosed) {
    RaiseException("Cannot change LocalPort if not closed");
    return;
  }
  FLocalPortStr = Value;
  // Connect turns the text into a number; a result of 0 leaves the choice of port to the system.
  FLocalPortResolved = false;
}

void TCustomWSocket::SetLocalAddr(const std::string& Value) {
  if (FState != wsClosed) {
    RaiseException("Cannot change LocalAddr if not closed");
    return;
  }
  // Connect compares against this very text to decide whether a bind is needed, so an empty value
  // has to be stored in the same form.
  FLocalAddr = Value.empty() ? std::string("0.0.0.0") : Value;
}

TSocketSendFlags TCustomWSocket::SendFlags() const {
  if (FSendFlags == 0) {
    return wsSendNormal;
  }
  if (FSendFlags == MSG_OOB) {
    return wsSendUrgent;
  }
  throw ESocketException("Invalid internal SendFlags");
}

void TCustomWSocket::SetSendFlags(TSocketSendFlags Value) {
  switch (Value) {
    case wsSendNormal: FSendFlags = 0; break;
    case wsSendUrgent: FSendFlags = MSG_OOB; break;
    default: throw ESocketException("Invalid SendFlags");
  }
}

// Counts bytes that have arrived but are not yet read. A failure gives -1 when OnError is set and
// an exception otherwise.
int TCustomWSocket::GetRcvdCount() {
  if (ComponentState().Contains(csDesigning)) {
    return -1;
  }
  std::uint32_t Waiting = 0;
  if (WSocket_ioctlsocket(FHSocket, FIONREAD, Waiting) == SOCKET_ERROR) {
    SocketError("ioctlSocket");
    return -1;
  }
  return static_cast<int>(Waiting);
}

// ---- Connecting -------------------------------------------------------------------------------------------------

void TCustomWSocket::SetLingerOption() {
  // This setting leaves the system's own linger behaviour in place.
  if (FLingerOnOff == wsLingerNoSet) {
    return;
  }
  if (FHSocket == INVALID_SOCKET) {
    RaiseException("Cannot set linger option at this time");
    return;
  }
  TLinger Li;
  Li.l_onoff = FLingerOnOff == wsLingerOn ? 1 : 0;
  Li.l_linger = static_cast<std::uint16_t>(FLingerTimeout);
  if (WSocket_setsockopt(FHSocket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&Li), sizeof Li) ==
      SOCKET_ERROR) {
    SocketError("setsockopt(SO_LINGER)");
  }
}

void TCustomWSocket::BindSocket() {
  TSockAddrIn Local;
  Local.sin_family = AF_INET;
  Local.sin_port = FLocalPortNum;
  Local.sin_addr.S_addr = WSocketResolveHost(FLocalAddr);
  if (WSocket_bind(FHSocket, reinterpret_cast<const TSockAddr&>(Local), sizeof Local) != 0) {
    RaiseException(Format("winsock.bind failed, error #%d", {WSocket_WSAGetLastError()}));
    return;
  }
  // A bind to port 0 lets the system pick one, so the real number is read back and stored in both
  // forms.
  TSockAddrIn Got;
  int Len = sizeof Got;
  if (WSocket_getsockname(FHSocket, reinterpret_cast<TSockAddr&>(Got), Len) != 0) {
    RaiseException(Format("winsock.getsockname failed, error #%d", {WSocket_WSAGetLastError()}));
    return;
  }
  FLocalPortNum = Got.sin_port;
  FLocalPortStr = IntToStr(WSocket_ntohs(Got.sin_port));
}

void TCustomWSocket::ResolveProtoAndPort() {
  // The protocol comes first because it decides the socket type: TCP gives a stream, UDP
  // datagrams, and anything else a raw socket.
  if (!FProtoResolved) {
    FProto = WSocketResolveProto(FProtoStr);
    FType = FProto == IPPROTO_TCP ? SOCK_STREAM : FProto == IPPROTO_UDP ? SOCK_DGRAM : SOCK_RAW;
    FProtoResolved = true;
  }
  if (!FPortResolved) {
    FPortNum = WSocketResolvePort(FPortStr, FProtoStr);
    FSin.sin_port = FPortNum;
    FPortResolved = true;
  }
}

void TCustomWSocket::ResolveAddr() {
  if (!FAddrResolved) {
    FSin.sin_addr.S_addr = WSocketResolveHost(FAddrStr);
    FAddrResolved = true;
  }
}

// Resolves names, creates the handle, sets options, binds if asked, selects events and then
// connects. Success here means that the attempt has started; the result arrives later as
// FD_CONNECT, except for datagram sockets.
void TCustomWSocket::Connect() {
  if (FHSocket != INVALID_SOCKET && FState != wsClosed) {
    RaiseException("Connect: Socket already in use");
    return;
  }
  if (!FPortAssigned) {
    RaiseException("Connect: No Port Specified");
    return;
  }
  if (!FAddrAssigned) {
    RaiseException("Connect: No IP Address Specified");
    return;
  }
  if (!FProtoAssigned) {
    RaiseException("Connect: No Protocol Specified");
    return;
  }
  try {
    ResolveProtoAndPort();
    if (!FLocalPortResolved) {
      FLocalPortNum = WSocketResolvePort(FLocalPortStr, FProtoStr);
      FLocalPortResolved = true;
    }
    ResolveAddr();
  } catch (const Exception& E) {
    RaiseException("connect: " + E.Message());
    return;
  }
  // Bytes still queued from an earlier connection must not go to the new peer.
  DeleteBufferedData();
  FHSocket = WSocket_socket(FAddrFormat, FType, FProto);
  if (FHSocket == INVALID_SOCKET) {
    SocketError("Connect (socket)");
    return;
  }
  ChangeState(wsOpened);
  // OnChangeState may have closed the socket, and the options below would then be set on a dead
  // handle.
  if (FState != wsOpened) {
    WSocket_WSASetLastError(WSAEINVAL);
    SocketError("Connect (Invalid operation in OnChangeState)");
    return;
  }
  const int On = 1;
  const char* OnPtr = reinterpret_cast<const char*>(&On);
  if (FType == SOCK_DGRAM) {
    if (FLocalPortNum != 0 || FLocalAddr != "0.0.0.0") {
      BindSocket();
    }
    if (FMultiCast) {
      int Ttl = FMultiCastIpTTL;
      if (WSocket_setsockopt(FHSocket, IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char*>(&Ttl),
                             sizeof Ttl) == SOCKET_ERROR) {
        SocketError("setsockopt(IP_MULTICAST_TTL)");
        return;
      }
      if (FLocalAddr != "0.0.0.0") {
        TInAddr If;
        If.S_addr = WSocketResolveHost(FLocalAddr);
        if (WSocket_setsockopt(FHSocket, IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char*>(&If),
                               sizeof If) == SOCKET_ERROR) {
          SocketError("setsockopt(IP_MULTICAST_IF)");
          return;
        }
      }
    }
    // The system refuses to send to the broadcast address unless this option is on.
    if (FSin.sin_addr.S_addr == INADDR_BROADCAST) {
      if (WSocket_setsockopt(FHSocket, SOL_SOCKET, SO_BROADCAST, OnPtr, sizeof On) == SOCKET_ERROR) {
        SocketError("setsockopt(SO_BROADCAST)");
        return;
      }
    }
  } else {
    // Address reuse affects the bind, so it has to be set before BindSocket is called.
    if (WSocket_setsockopt(FHSocket, SOL_SOCKET, SO_REUSEADDR, OnPtr, sizeof On) == SOCKET_ERROR) {
      SocketError("setsockopt(SO_REUSEADDR)");
      return;
    }
    if (FComponentOptions.Contains(wsoTcpNoDelay) &&
        WSocket_setsockopt(FHSocket, IPPROTO_TCP, TCP_NODELAY, OnPtr, sizeof On) == SOCKET_ERROR) {
      SocketError("setsockopt(IPPROTO_TCP, TCP_NODELAY)");
      return;
    }
    SetLingerOption();
    if (WSocket_setsockopt(FHSocket, SOL_SOCKET, SO_KEEPALIVE, OnPtr, sizeof On) == SOCKET_ERROR) {
      SocketError("setsockopt(SO_KEEPALIVE)");
      return;
    }
    // Without a chosen local port or address, the connect call picks both.
    if (FLocalPortNum != 0 || FLocalAddr != "0.0.0.0") {
      BindSocket();
    }
  }
  FSelectEvent = FD_READ | FD_WRITE | FD_CLOSE | FD_ACCEPT | FD_CONNECT;
  // This also makes the socket non-blocking. It comes before the connect call, so that call
  // returns at once and its outcome is posted to the window.
  if (WSocket_WSAAsyncSelect(FHSocket, FWindowHandle, WM_ASYNCSELECT, FSelectEvent) != 0) {
    SocketError("WSAAsyncSelect");
    return;
  }
  // Datagram sockets make no connection: RealSend names FSin as the target each time, so the
  // socket counts as connected right away.
  if (FType == SOCK_DGRAM) {
    ChangeState(wsConnected);
    TriggerSessionConnected(0);
    return;
  }
  if (WSocket_connect(FHSocket, reinterpret_cast<const TSockAddr&>(FSin), sizeof FSin) == 0) {
    // Even an immediate success goes through wsConnecting, leaving FD_CONNECT as the one place
    // that reports a stream connection.
    ChangeState(wsConnecting);
    return;
  }
  int Error = WSocket_WSAGetLastError();
  // The usual result on a non-blocking socket: the attempt is under way.
  if (Error == WSAEWOULDBLOCK) {
    ChangeState(wsConnecting);
    return;
  }
  FLastError = Error;
  SocketError("Connect");
}

// ---- Listening --------------------------------------------------------------------------------------------------

void TCustomWSocket::Listen() {
  if (!FPortAssigned) {
    // SocketError reads the last Winsock error, which no call has set at this point.
    WSocket_WSASetLastError(WSAEINVAL);
    SocketError("listen: port not assigned");
    return;
  }
  if (!FProtoAssigned) {
    WSocket_WSASetLastError(WSAEINVAL);
    SocketError("listen: protocol not assigned");
    return;
  }
  if (!FAddrAssigned) {
    WSocket_WSASetLastError(WSAEINVAL);
    SocketError("listen: address not assigned");
    return;
  }
  try {
    ResolveProtoAndPort();
    ResolveAddr();
  } catch (const Exception& E) {
    RaiseException("listen: " + E.Message());
    return;
  }
  FHSocket = WSocket_socket(FAddrFormat, FType, FProto);
  if (FHSocket == INVALID_SOCKET) {
    SocketError("socket");
    return;
  }
  if (FType == SOCK_DGRAM && FReuseAddr) {
    const int On = 1;
    if (WSocket_setsockopt(FHSocket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&On), sizeof On) ==
        SOCKET_ERROR) {
      SocketError("setsockopt(SO_REUSEADDR)");
      return;
    }
  }
  // FSin is the local endpoint here, while Connect uses the same field for the remote one.
  if (WSocket_bind(FHSocket, reinterpret_cast<const TSockAddr&>(FSin), sizeof FSin) != 0) {
    SocketError("Bind");
    // The state is still wsClosed, so this only releases the handle and fires no event.
    Close();
    return;
  }
  ChangeState(wsBound);
  if (FType == SOCK_DGRAM && FMultiCast) {
    TIpMreq Mreq;
    Mreq.imr_multiaddr.S_addr = WSocket_inet_addr(FMultiCastAddrStr.c_str());
    // The group is joined on the interface whose address the socket was bound to.
    Mreq.imr_interface.S_addr = FSin.sin_addr.S_addr;
    if (WSocket_setsockopt(FHSocket, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&Mreq),
                           sizeof Mreq) == SOCKET_ERROR) {
      SocketError("setsockopt(IP_ADD_MEMBERSHIP)");
      return;
    }
  }
  if (FType == SOCK_DGRAM) {
    // There is nothing to accept on a datagram socket, so it passes through listening and is ready
    // to receive at once.
    ChangeState(wsListening);
    ChangeState(wsConnected);
    TriggerSessionConnected(0);
  } else {
    if (WSocket_listen(FHSocket, 5) != 0) {
      SocketError("Listen");
      return;
    }
    ChangeState(wsListening);
  }
  FSelectEvent = FD_READ | FD_WRITE | FD_ACCEPT | FD_CLOSE;
  if (WSocket_WSAAsyncSelect(FHSocket, FWindowHandle, WM_ASYNCSELECT, FSelectEvent) != 0) {
    SocketError("WSAASyncSelect");
  }
}

// The new handle belongs to the caller, who can give it to another socket object through Dup. On
// failure the result is INVALID_SOCKET, or an exception when OnError is not set.
TSocket TCustomWSocket::Accept() {
  if (FState != wsListening) {
    WSocket_WSASetLastError(WSAEINVAL);
    SocketError("not a listening socket");
    return INVALID_SOCKET;
  }
  TSockAddrIn Peer;
  int Len = sizeof Peer;
  FASocket = WSocket_accept(FHSocket, reinterpret_cast<TSockAddr*>(&Peer), &Len);
  if (FASocket == INVALID_SOCKET) {
    SocketError("Accept");
  }
  return FASocket;
}

void TCustomWSocket::Dup(TSocket NewHSocket) {
  if (NewHSocket == 0 || NewHSocket == INVALID_SOCKET) {
    WSocket_WSASetLastError(WSAEINVAL);
    SocketError("Dup");
    Close();
    return;
  }
  // The old connection is dropped without OnSessionClosed; just the state change is reported.
  if (FState != wsClosed) {
    WSocket_closesocket(FHSocket);
    FHSocket = INVALID_SOCKET;
    ChangeState(wsClosed);
  }
  // From here on this object owns the handle and closes it.
  FHSocket = NewHSocket;
  SetLingerOption();
  FSelectEvent = FD_READ | FD_WRITE | FD_CLOSE | FD_CONNECT;
  // An accepted handle inherits the event selection of its listener, so its messages must be
  // redirected to this window.
  if (WSocket_WSAAsyncSelect(FHSocket, FWindowHandle, WM_ASYNCSELECT, FSelectEvent) != 0) {
    SocketError("WSAAsyncSelect");
    return;
  }
  ChangeState(wsConnected);
}

// ---- Receiving --------------------------------------------------------------------------------------------------

int TCustomWSocket::DoRecv(void* Buffer, int BufferSize, int Flags) {
  int N = WSocket_recv(FHSocket, Buffer, BufferSize, Flags);
  // A completely filled buffer suggests that more data is waiting; an error leaves the flag false
  // for a positive buffer size.
  FRcvdFlag = N >= BufferSize;
  return N;
}

int TCustomWSocket::DoRecvFrom(TSocket Socket, void* Buffer, int BufferSize, int Flags, TSockAddr& From,
                               int& FromLen) {
  int N = WSocket_recvfrom(Socket, Buffer, BufferSize, Flags, From, FromLen);
  FRcvdFlag = N >= BufferSize;
  return N;
}

int TCustomWSocket::Receive(void* Buffer, int BufferSize) {
  int N = DoRecv(Buffer, BufferSize, 0);
  if (N < 0) {
    // ASyncReceive looks at this value after the handler returns, so a failed read inside a
    // handler ends its loop.
    FLastError = WSocket_WSAGetLastError();
  } else {
    FReadCount += N;
  }
  return N;
}

std::string TCustomWSocket::ReceiveStr() {
  int Len = GetRcvdCount();
  if (Len < 0) {
    return std::string();
  }
  if (Len == 0) {
    // With nothing waiting a read is still tried, because that is how a closed connection or
    // WSAEWOULDBLOCK shows up.
    Len = 255;
  }
  std::string S(static_cast<std::size_t>(Len), '\0');
  int N = Receive(S.data(), Len);
  // Cut to what arrived; an error or a closed connection gives an empty string.
  S.resize(N > 0 ? static_cast<std::size_t>(N) : 0);
  return S;
}

int TCustomWSocket::ReceiveFrom(void* Buffer, int BufferLength, TSockAddr& From, int& FromLength) {
  int N = DoRecvFrom(FHSocket, Buffer, BufferLength, 0, From, FromLength);
  if (N < 0) {
    FLastError = WSocket_WSAGetLastError();
  } else {
    FReadCount += N;
  }
  return N;
}

// The bytes stay in the system's queue and are not added to FReadCount.
int TCustomWSocket::PeekData(void* Buffer, int BufferSize) { return DoRecv(Buffer, BufferSize, MSG_PEEK); }

// ---- Sending ----------------------------------------------------------------------------------------------------

void TCustomWSocket::DeleteBufferedData() {
  // The list holds plain pointers that it owns, so each chunk is deleted before the list is
  // cleared.
  for (TBuffer* B : FBufList) {
    delete B;
  }
  FBufList.clear();
}

void TCustomWSocket::PutDataInSendBuffer(const void* Data, int Len) {
  const char* P = static_cast<const char*>(Data);
  if (Len <= 0) {
    return;
  }
  // New data first fills the space left in the last chunk. With 1514-byte chunks and 14 bytes
  // free, 3000 bytes are split into 14, 1514 and 1472.
  TBuffer* Last = FBufList.empty() ? nullptr : FBufList.back();
  while (Len > 0) {
    if (!Last) {
      Last = new TBuffer(FBufSize);
      FBufList.push_back(Last);
    }
    int N = Last->Write(P, Len);
    P += N;
    Len -= N;
    if (Len > 0) {
      Last = nullptr;  // full: the rest goes into a new chunk
    }
  }
}

int TCustomWSocket::RealSend(const void* Data, int Len) {
  int N = FType == SOCK_DGRAM
              ? WSocket_sendto(FHSocket, Data, Len, FSendFlags, reinterpret_cast<const TSockAddr&>(FSin), sizeof FSin)
              : WSocket_send(FHSocket, Data, Len, FSendFlags);
  // Reports the bytes that the system accepted, which is not yet proof that the peer received
  // them.
  if (N > 0 && OnSendData) {
    OnSendData(this, N);
  }
  return N;
}

void TCustomWSocket::TryToSend() {
  if (FHSocket == INVALID_SOCKET || FBufList.empty()) {
    FAllSent = FBufList.empty();
    return;
  }
  while (!FBufList.empty()) {
    TBuffer* B = FBufList.front();
    int Len = 0;
    const char* Data = B->Peek(Len);
    if (Len <= 0) {
      // The last chunk is kept when empty, so the next Send can reuse it without a new allocation.
      if (FBufList.size() <= 1) {
        FAllSent = true;
        break;
      }
      delete B;
      FBufList.pop_front();
      continue;
    }
    int Count = RealSend(Data, Len);
    if (Count == 0) {
      break;
    }
    // On a lost connection the error code goes into OnSessionClosed. WSAEWOULDBLOCK merely means
    // that the system's buffer is full, so the data stays queued for the next write event.
    if (Count == SOCKET_ERROR) {
      int Error = WSocket_WSAGetLastError();
      if (Error == WSAEINVAL || Error == WSAENOTSOCK || Error == WSAECONNABORTED || Error == WSAECONNRESET ||
          Error == WSAENOTCONN) {
        FCloseInvoked = true;  // reported here, once
        Close();
        TriggerSessionClosed(static_cast<Word>(Error));
      } else if (Error != WSAEWOULDBLOCK) {
        WSocket_WSASetLastError(Error);
        SocketError("TryToSend failed");
      }
      break;
    }
    // Removed only after the system took the bytes. If it accepts 1000 of 1514, the other 514 stay
    // at the front, in order.
    B->Remove(Count);
    if (Count < Len) {
      break;  // the system took part of it: wait for the next write event
    }
  }
}

// Returns Len once the bytes are queued, even if none have left yet; OnDataSent tells when the
// queue is empty.
int TCustomWSocket::Send(const void* Data, int Len) {
  if (FState != wsConnected) {
    WSocket_WSASetLastError(WSAENOTCONN);
    SocketError("Send");
    return -1;
  }
  // Cleared before TryToSend, which sets it again only when it finds the queue drained.
  FAllSent = false;
  if (Len <= 0) {
    FAllSent = FBufList.empty();
    return 0;
  }
  PutDataInSendBuffer(Data, Len);
  TryToSend();
  if (FAllSent && FHSocket != INVALID_SOCKET) {
    // OnDataSent follows from the message loop, as after a send that had to wait.
    PostMessage(FWindowHandle, WM_ASYNCSELECT, FHSocket, WSAMAKESELECTREPLY(FD_WRITE, 0));
  }
  return Len;
}

int TCustomWSocket::SendStr(const std::string& Str) {
  return Str.empty() ? 0 : Send(Str.data(), static_cast<int>(Str.size()));
}

// Bypasses the queue: the data goes out at once or not at all, and an error comes back as the
// plain Winsock result.
int TCustomWSocket::SendTo(const TSockAddr& Dest, int DestLen, const void* Data, int Len) {
  int N = WSocket_sendto(FHSocket, Data, Len, FSendFlags, Dest, DestLen);
  if (N > 0 && OnSendData) {
    OnSendData(this, N);
  }
  return N;
}

// ---- Closing ----------------------------------------------------------------------------------------------------

void TCustomWSocket::Shutdown(int How) {
  if (FHSocket != INVALID_SOCKET) {
    WSocket_shutdown(FHSocket, How);
  }
}

void TCustomWSocket::InternalClose(bool bShut, Word Error) {
  if (FHSocket == INVALID_SOCKET) {
    // SocketError may have released the handle already; only the state and the defaults are left
    // to settle.
    if (FState != wsClosed) {
      ChangeState(wsClosed);
      AssignDefaultValue();
    }
    return;
  }
  if (FState == wsClosed) {
    // A handle left over by a failed set-up: release it quietly.
    WSocket_closesocket(FHSocket);
    FHSocket = INVALID_SOCKET;
    return;
  }
  if (bShut) {
    // Tells the peer that no more data follows before the handle goes.
    Shutdown(SD_SEND);
  }
  for (;;) {
    if (WSocket_closesocket(FHSocket) == 0) {
      break;
    }
    FLastError = WSocket_WSAGetLastError();
    if (FLastError != WSAEWOULDBLOCK) {
      // The handle is given up even though closing failed, and before SocketError, which may
      // throw.
      FHSocket = INVALID_SOCKET;
      if (FLastError != WSANOTINITIALISED) {
        SocketError("Disconnect (closesocket)");
      }
      return;
    }
    // Closing would block, so messages are handled before the next attempt.
    MessagePump();
  }
  // Cleared before the events, so handlers see a closed socket and late network messages no longer
  // match.
  FHSocket = INVALID_SOCKET;
  ChangeState(wsClosed);
  // Callers that report the close themselves set FCloseInvoked beforehand, which keeps
  // OnSessionClosed from firing twice.
  if (!IsDestroying() && !FCloseInvoked) {
    FCloseInvoked = true;
    TriggerSessionClosed(Error);
  }
  try {
    // Comes after the event, so the handler can still read values such as FReadCount; it also
    // clears FCloseInvoked for the next connection.
    AssignDefaultValue();
  } catch (...) {
  }
}

void TCustomWSocket::Close() { InternalClose(true, 0); }

// The close happens in WndProc once the message loop runs again, after the current handler has
// returned.
void TCustomWSocket::CloseDelayed() { PostMessage(FWindowHandle, WM_CLOSE_DELAYED, 0, 0); }

// Lets a handler dispose of its own socket: the delete runs later from WndProc, so the object must
// have been created with new.
void TCustomWSocket::Release() { PostMessage(FWindowHandle, WM_WSOCKET_RELEASE, 0, 0); }

void TCustomWSocket::Abort() {
  try {
    CancelDnsLookup();
  } catch (...) {
  }
  // Unsent data is discarded here, whereas Close leaves the queue alone.
  DeleteBufferedData();
  if (FState == wsConnected && FProto == IPPROTO_TCP) {
    FLingerOnOff = wsLingerOff;
    SetLingerOption();
  }
  InternalClose(false, 0);
}

void TCustomWSocket::Flush() {
  DWORD Stop = GetTickCount() + static_cast<DWORD>(FFlushTimeout) * 1000;
  // The signed difference survives the wrap of the tick counter: with Stop at 100 and the counter
  // 16 before its wrap, 116 ms remain. A timeout of 60 means 60000 ms.
  while (FHSocket != INVALID_SOCKET && !FAllSent && static_cast<int>(Stop - GetTickCount()) > 0) {
    TryToSend();
    if (!FAllSent) {
      // Lets write events and other messages be handled during the wait, so event handlers can run
      // inside Flush.
      MessagePump();
      Sleep(0);
    }
  }
}

void TCustomWSocket::WaitForClose() {
  char Buf[1024];
  while (FHSocket != INVALID_SOCKET && FState != wsClosed) {
    int N = Receive(Buf, sizeof Buf);
    // 0 means that the peer has closed. WSAEWOULDBLOCK means nothing has arrived yet, so the wait
    // goes on; what does arrive is discarded.
    if (N == 0 || (N < 0 && FLastError != WSAEWOULDBLOCK)) {
      break;
    }
    MessagePump();
    Sleep(0);
  }
  Close();
}

void TCustomWSocket::Pause() {
  FPaused = true;
  if (FHSocket != INVALID_SOCKET) {
    // An empty event mask stops new notifications, while FPaused drops those already in the
    // message queue.
    WSocket_WSAAsyncSelect(FHSocket, FWindowHandle, 0, 0);
  }
}

void TCustomWSocket::Resume() {
  FPaused = false;
  if (FHSocket != INVALID_SOCKET) {
    // Selecting the events again makes Winsock announce data that is still waiting, so what
    // arrived during the pause is not missed.
    WSocket_WSAAsyncSelect(FHSocket, FWindowHandle, WM_ASYNCSELECT, FSelectEvent);
  }
}

// ---- Addresses --------------------------------------------------------------------------------------------------

int TCustomWSocket::GetPeerAddr(TSockAddr& Saddr, int& SaddrLen) {
  if (FState != wsConnected) {
    return SOCKET_ERROR;
  }
  return WSocket_getpeername(FHSocket, Saddr, SaddrLen);
}

std::string TCustomWSocket::GetPeerAddr() {
  TSockAddrIn Peer;
  int Len = sizeof Peer;
  if (FState == wsConnected && WSocket_getpeername(FHSocket, reinterpret_cast<TSockAddr&>(Peer), Len) == 0) {
    return WSocket_inet_ntoa(Peer.sin_addr);
  }
  // Callers get this word instead of an exception, so they must compare before using the text as
  // an address.
  return "error";
}

std::string TCustomWSocket::GetPeerPort() {
  TSockAddrIn Peer;
  int Len = sizeof Peer;
  if (FState == wsConnected && WSocket_getpeername(FHSocket, reinterpret_cast<TSockAddr&>(Peer), Len) == 0) {
    return IntToStr(WSocket_ntohs(Peer.sin_port));
  }
  return "error";
}

int TCustomWSocket::GetPeerName(TSockAddrIn& Name, int NameLen) {
  if (FState != wsConnected) {
    return -1;
  }
  return WSocket_getpeername(FHSocket, reinterpret_cast<TSockAddr&>(Name), NameLen);
}

int TCustomWSocket::GetSockName(TSockAddrIn& Saddr, int& SaddrLen) {
  return WSocket_getsockname(FHSocket, reinterpret_cast<TSockAddr&>(Saddr), SaddrLen);
}

std::string TCustomWSocket::GetXPort() {
  TSockAddrIn Local;
  int Len = sizeof Local;
  // In these states the socket has a local endpoint; after listening on port 0 this returns the
  // port that the system chose.
  if ((FState == wsBound || FState == wsConnected || FState == wsListening) &&
      WSocket_getsockname(FHSocket, reinterpret_cast<TSockAddr&>(Local), Len) == 0) {
    return IntToStr(WSocket_ntohs(Local.sin_port));
  }
  return "error";
}

std::string TCustomWSocket::GetXAddr() {
  TSockAddrIn Local;
  int Len = sizeof Local;
  if ((FState == wsBound || FState == wsConnected || FState == wsListening) &&
      WSocket_getsockname(FHSocket, reinterpret_cast<TSockAddr&>(Local), Len) == 0) {
    return WSocket_inet_ntoa(Local.sin_addr);
  }
  return "error";
}

// ---- Message pumps ----------------------------------------------------------------------------------------------

bool TCustomWSocket::ProcessMessage() {
  MSG Msg;
  // Zero filters take messages for all windows of this thread, not just the socket's own.
  if (!PeekMessage(&Msg, 0, 0, 0, PM_REMOVE)) {
    return false;
  }
  if (Msg.message == WM_QUIT) {
    // The quit message is removed from the queue and recorded here rather than dispatched, so
    // waiting code has to look at FTerminated.
    FTerminated = true;
  } else {
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
  }
  return true;
}

void TCustomWSocket::ProcessMessages() {
  // Also handles messages posted while it runs, and returns when the queue is empty.
  while (ProcessMessage()) {
  }
}

void TCustomWSocket::MessageLoop() {
  MSG Msg;
  // Sleeps while the queue is empty and ends at WM_QUIT, for which GetMessage returns 0.
  while (GetMessage(&Msg, 0, 0, 0)) {
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
  }
  FTerminated = true;
}

void TCustomWSocket::MessagePump() {
  // The class library's application loop is the same PeekMessage loop over this thread's queue.
  ProcessMessages();
}
