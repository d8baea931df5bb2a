// The event-driven socket component: the sockets library wrappers, the core socket on its hidden window, and the
// SOCKS, line and waiting layers that TWSocket stacks on it.
#pragma once

#include "net/Wsockbuf.h"
#include "platform/classes/Component.h"
#include "platform/classes/StringList.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Sets.h"
#include "platform/win/WinUser.h"
#include "platform/win/Winsock.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Raised by the resolving functions and by the library loader. Deriving from Exception lets
// HandleBackGroundException and OnBgException take it by their Exception reference, like any other
// error from a handler.
Z_EXCEPTION(ESocketException, Exception)

// Messages of the socket's hidden window.
inline constexpr UINT WM_ASYNCSELECT = WM_USER + 1;
// A lookup posts this once, when it ends. By the Winsock convention wParam carries the task handle
// that started it and the high word of lParam carries the error, zero for success, so an answer
// can be matched to its request.
inline constexpr UINT WM_ASYNCGETHOSTBYNAME = WM_USER + 2;
inline constexpr UINT WM_ASYNCGETHOSTBYADDR = WM_USER + 3;
inline constexpr UINT WM_CLOSE_DELAYED = WM_USER + 4;
inline constexpr UINT WM_WSOCKET_RELEASE = WM_USER + 5;
inline constexpr UINT WM_TRIGGER_EXCEPTION = WM_USER + 6;
// These offsets share one window, so a new message must not reuse one: 1 to 6 and 20 are taken. A
// duplicate would send two different notifications to the same handler.
inline constexpr UINT WM_TRIGGER_DATA_AVAILABLE = WM_USER + 20;

// The Winsock 1.1 library. Functions that exist only in Winsock 2 are not exported from it, so a
// wrapper for one of those cannot be bound by name through this library.
inline constexpr const char* winsocket = "wsock32.dll";

// ---- The sockets library, bound by name on first use ------------------------------------------------------------
// The entry point of the sockets library by name, loading the library (and starting it, version 1.1) first;
// an empty name only ensures the library. Failures raise ESocketException.
void* WSocketGetProc(const std::string& ProcName);
// A function address obtained from WSocketGetProc is valid only while the library stays loaded, so
// nobody may keep one across an unload.
void WSocketUnloadWinsock();
void WSocketForceLoadWinsock();
void WSocketCancelForceLoadWinsock();
TWSAData WinsockInfo();

// The version word has the major number in its low byte and the minor in its high byte, so 1.1 is
// 0x0101. Winsock counts successful startups, and each needs its own WSACleanup.
int WSocket_WSAStartup(WORD wVersionRequired, TWSAData& WSData);
int WSocket_WSACleanup();
void WSocket_WSASetLastError(int iError);
// The error is kept per thread and a later sockets call may overwrite it. Read it directly after
// the call that failed, before any cleanup such as closing the socket.
int WSocket_WSAGetLastError();
int WSocket_WSACancelAsyncRequest(HANDLE hAsyncTaskHandle);
// Returns at once with a task handle, or zero if the lookup could not be started. The library
// fills buf later, so the buffer must stay alive and in place until the message arrives or the
// request is cancelled.
HANDLE WSocket_WSAAsyncGetHostByName(HWND HWindow, UINT wMsg, const char* name, char* buf, int buflen);
// Here addr points to the binary address in network order, not to dotted text; for AF_INET len is
// 4. Struct is the address family.
HANDLE WSocket_WSAAsyncGetHostByAddr(HWND HWindow, UINT wMsg, const char* addr, int len, int Struct, char* buf,
                                     int buflen);
// Each call replaces the event mask set earlier for the socket and also makes the socket
// non-blocking. An lEvent of 0 stops notifications, yet messages already queued can still arrive
// afterwards, so handlers must tolerate them.
int WSocket_WSAAsyncSelect(TSocket s, HWND HWindow, UINT wMsg, long lEvent);
// The returned record belongs to the library and is reused by later calls on the same thread: copy
// what is needed and never free it. Its port is already in network order.
PServEnt WSocket_getservbyname(const char* name, const char* proto);
PProtoEnt WSocket_getprotobyname(const char* name);
// Unlike the WSAAsync variants this blocks the calling thread until the name is resolved or fails,
// and no window messages are handled meanwhile.
PHostEnt WSocket_gethostbyname(const char* name);
PHostEnt WSocket_gethostbyaddr(const char* addr, int len, int Struct);
int WSocket_gethostname(char* name, int len);
TSocket WSocket_socket(int af, int Struct, int protocol);
int WSocket_shutdown(TSocket s, int how);
int WSocket_setsockopt(TSocket s, int level, int optname, const char* optval, int optlen);
// On entry optlen must hold the size of optval; on return it holds the number of bytes written. An
// uninitialised length makes the call fail or write too far.
int WSocket_getsockopt(TSocket s, int level, int optname, char* optval, int& optlen);
int WSocket_sendto(TSocket s, const void* Buf, int len, int flags, const TSockAddr& addrto, int tolen);
// May accept fewer bytes than len, so the caller must keep the rest. On a non-blocking socket a
// full system buffer gives SOCKET_ERROR with WSAEWOULDBLOCK, which means try again after the next
// write event, not a broken connection.
int WSocket_send(TSocket s, const void* Buf, int len, int flags);
std::uint16_t WSocket_ntohs(std::uint16_t netshort);
std::uint32_t WSocket_ntohl(std::uint32_t netlong);
int WSocket_listen(TSocket s, int backlog);
int WSocket_ioctlsocket(TSocket s, long cmd, std::uint32_t& arg);
// The text lies in a buffer owned by the library that the next call on the same thread may
// overwrite. Copy it to a string before converting a second address.
char* WSocket_inet_ntoa(TInAddr inaddr);
std::uint32_t WSocket_inet_addr(const char* cp);
// On a little-endian machine port 80, 0x0050, becomes 0x5000, or 20480 when read as a plain
// number. Converting twice undoes the conversion, so know which order a value is in before
// calling.
std::uint16_t WSocket_htons(std::uint16_t hostshort);
std::uint32_t WSocket_htonl(std::uint32_t hostlong);
int WSocket_getsockname(TSocket s, TSockAddr& name, int& namelen);
int WSocket_getpeername(TSocket s, TSockAddr& name, int& namelen);
int WSocket_connect(TSocket s, const TSockAddr& name, int namelen);
int WSocket_closesocket(TSocket s);
int WSocket_bind(TSocket s, const TSockAddr& addr, int namelen);
// The address arguments are pointers, unlike the references of the other wrappers, because Winsock
// allows both to be null when the peer's address is not wanted.
TSocket WSocket_accept(TSocket s, TSockAddr* addr, int* addrlen);
// Zero means the peer closed its side of a stream connection, while SOCKET_ERROR with
// WSAEWOULDBLOCK only means that nothing is waiting. The two must not be treated alike.
int WSocket_recv(TSocket s, void* Buf, int len, int flags);
int WSocket_recvfrom(TSocket s, void* Buf, int len, int flags, TSockAddr& from, int& fromlen);

// ---- Plain functions --------------------------------------------------------------------------------------------
bool WSocketIsDottedIP(const std::string& S);
// Network-order address of a dotted address or a host name; raises ESocketException.
std::uint32_t WSocketResolveHost(const std::string& InAddr);
// Network-order port of a number or a service name; raises ESocketException.
std::uint16_t WSocketResolvePort(const std::string& Port, const std::string& Proto);
int WSocketResolveProto(const std::string& Proto);
std::uint32_t WSocketGetHostByName(const std::string& Name);
std::string WSocketGetHostByAddr(const std::string& Addr);
std::string WSocketResolveIp(const std::string& IpAddr);
std::string LocalHostName();
TStrings* LocalIPList();
std::string WSocketErrorDesc(int ErrCode);

// ---- Types ------------------------------------------------------------------------------------------------------
enum TSocketState { wsInvalidState, wsOpened, wsBound, wsConnecting, wsConnected, wsAccepting, wsListening, wsClosed };
enum TSocketSendFlags { wsSendNormal, wsSendUrgent };
enum TSocketLingerOnOff { wsLingerOff, wsLingerOn, wsLingerNoSet };
// The last enumerator is also the upper bound of TWSocketOptions. An option added behind
// wsoTcpNoDelay needs that bound moved and its name added to the type information below.
enum TWSocketOption { wsoNoReceiveLoop, wsoTcpNoDelay };
using TWSocketOptions = TSet<TWSocketOption, wsoTcpNoDelay>;
enum TSocksState { socksData, socksNegociateMethods, socksAuthenticate, socksConnect };
enum TSocksAuthentication { socksNoAuthentication, socksAuthenticateUsercode };
enum TSocksAuthState { socksAuthStart, socksAuthSuccess, socksAuthFailure, socksAuthNotRequired };
// The names stand in the order of the enumerators. Insert or reorder a state in both places
// together, or states will be shown under the wrong name.
Z_ENUM_TYPEINFO(TSocketState, "wsInvalidState", "wsOpened", "wsBound", "wsConnecting", "wsConnected", "wsAccepting",
                "wsListening", "wsClosed")
Z_ENUM_TYPEINFO(TSocketSendFlags, "wsSendNormal", "wsSendUrgent")
Z_ENUM_TYPEINFO(TSocketLingerOnOff, "wsLingerOff", "wsLingerOn", "wsLingerNoSet")
Z_ENUM_TYPEINFO(TWSocketOption, "wsoNoReceiveLoop", "wsoTcpNoDelay")
Z_ENUM_TYPEINFO(TSocksAuthentication, "socksNoAuthentication", "socksAuthenticateUsercode")

using TSessionAvailable = std::function<void(TObject* Sender, Word Error)>;
using TSessionConnected = std::function<void(TObject* Sender, Word Error)>;
using TSessionClosed = std::function<void(TObject* Sender, Word Error)>;
using TDataAvailable = std::function<void(TObject* Sender, Word Error)>;
using TDataSent = std::function<void(TObject* Sender, Word Error)>;
using TDnsLookupDone = std::function<void(TObject* Sender, Word Error)>;
using TChangeState = std::function<void(TObject* Sender, TSocketState OldState, TSocketState NewState)>;
using TSendData = std::function<void(TObject* Sender, int BytesSent)>;
using TBgExceptionEvent = std::function<void(TObject* Sender, const Exception& E, bool& CanClose)>;
using TWSocketNotifyEvent = std::function<void(TObject* Sender)>;
using TDebugDisplay = std::function<void(TObject* Sender, std::string& Msg)>;
using TSocksConnectedEvent = std::function<void(TObject* Sender, Word Error)>;
using TSocksErrorEvent = std::function<void(TObject* Sender, int Error, const std::string& Msg)>;
using TSocksAuthStateEvent = std::function<void(TObject* Sender, TSocksAuthState AuthState)>;
using TLineLimitEvent = std::function<void(TObject* Sender, int RcvdLength, bool& ClearData)>;

// ---- The core socket --------------------------------------------------------------------------------------------
// A TCP/UDP socket driven by the messages the sockets library posts to its own hidden window. Never blocks.
// Lives on the thread that created it; every event runs from that thread's message loop.
class TCustomWSocket : public TComponent {
  Z_CLASS(TCustomWSocket, TComponent)
public:
  explicit TCustomWSocket(TComponent* AOwner);
  ~TCustomWSocket() override;
  // Work that must reach the overrides of derived classes belongs before destruction: inside
  // ~TCustomWSocket the derived parts are already gone and virtual calls stay in this class.
  void BeforeDestruction() override;

  // Returning without an exception only means that the attempt has begun. Its outcome comes later
  // through OnSessionConnected, whose Error is zero on success, so the thread must get back to its
  // message loop.
  virtual void Connect();
  virtual void Close();
  virtual void CloseDelayed();
  virtual void Release();
  virtual void Abort();
  virtual void Flush();
  virtual void WaitForClose();
  virtual void Listen();
  virtual TSocket Accept();
  virtual int Receive(void* Buffer, int BufferSize);
  virtual std::string ReceiveStr();
  virtual int ReceiveFrom(void* Buffer, int BufferLength, TSockAddr& From, int& FromLength);
  virtual int PeekData(void* Buffer, int BufferSize);
  virtual int Send(const void* Data, int Len);
  virtual int SendTo(const TSockAddr& Dest, int DestLen, const void* Data, int Len);
  virtual int SendStr(const std::string& Str);
  virtual void DnsLookup(const std::string& HostName);
  virtual void ReverseDnsLookup(const std::string& HostAddr);
  virtual void CancelDnsLookup();
  virtual int GetPeerAddr(TSockAddr& Saddr, int& SaddrLen);
  virtual std::string GetPeerAddr();
  virtual std::string GetPeerPort();
  virtual int GetPeerName(TSockAddrIn& Name, int NameLen);
  virtual std::string GetXPort();
  virtual std::string GetXAddr();
  virtual int GetSockName(TSockAddrIn& Saddr, int& SaddrLen);
  virtual void Dup(TSocket NewHSocket);
  virtual void Shutdown(int How);
  virtual void Pause();
  virtual void Resume();
  virtual void MessagePump();
  void ProcessMessages();
  bool ProcessMessage();
  void MessageLoop();
  void PutDataInSendBuffer(const void* Data, int Len);
  void DeleteBufferedData();

  // Properties.
  const std::string& Addr() const { return FAddrStr; }
  void SetAddr(const std::string& Value);
  const std::string& Port() const { return FPortStr; }
  // Goes through the virtual SetRemotePort, so the SOCKS layer's override also applies when the
  // port is set through a base class reference.
  void SetPort(const std::string& Value) { SetRemotePort(Value); }
  const std::string& Proto() const { return FProtoStr; }
  void SetProto(const std::string& Value);
  const std::string& LocalAddr() const { return FLocalAddr; }
  void SetLocalAddr(const std::string& Value);
  const std::string& LocalPort() const { return FLocalPortStr; }
  void SetLocalPort(const std::string& Value);
  std::string PeerAddr() { return GetPeerAddr(); }
  std::string PeerPort() { return GetPeerPort(); }
  const std::string& DnsResult() const { return FDnsResult; }
  // The list stays owned by the component. Callers must not delete it, and must copy the entries
  // they want to keep beyond the component's life.
  TStrings* DnsResultList() const { return FDnsResultList.get(); }
  TSocketState State() const { return FState; }
  Int64 ReadCount() const { return FReadCount; }
  // Not const because it calls the virtual GetRcvdCount, which the SOCKS and line layers override
  // to answer for the bytes they hold themselves.
  int RcvdCount() { return GetRcvdCount(); }
  int LastError() const { return FLastError; }
  TSocket HSocket() const { return FHSocket; }
  // The handle of the hidden window that receives the notifications, not of the socket; that one
  // is HSocket.
  HWND Handle() const { return FWindowHandle; }
  bool AllSent() const { return FAllSent; }
  bool MultiThreaded() const { return FMultiThreaded; }
  void SetMultiThreaded(bool Value) { FMultiThreaded = Value; }
  bool MultiCast() const { return FMultiCast; }
  void SetMultiCast(bool Value) { FMultiCast = Value; }
  const std::string& MultiCastAddrStr() const { return FMultiCastAddrStr; }
  void SetMultiCastAddrStr(const std::string& Value) { FMultiCastAddrStr = Value; }
  int MultiCastIpTTL() const { return FMultiCastIpTTL; }
  void SetMultiCastIpTTL(int Value) { FMultiCastIpTTL = Value; }
  bool ReuseAddr() const { return FReuseAddr; }
  // Like the other inline setters here, this stores the value and touches no socket. An open
  // socket is not changed by the assignment itself.
  void SetReuseAddr(bool Value) { FReuseAddr = Value; }
  TWSocketOptions ComponentOptions() const { return FComponentOptions; }
  void SetComponentOptions(TWSocketOptions Value) { FComponentOptions = Value; }
  int FlushTimeout() const { return FFlushTimeout; }
  void SetFlushTimeout(int Value) { FFlushTimeout = Value; }
  TSocketSendFlags SendFlags() const;
  void SetSendFlags(TSocketSendFlags Value);
  TSocketLingerOnOff LingerOnOff() const { return FLingerOnOff; }
  void SetLingerOnOff(TSocketLingerOnOff Value) { FLingerOnOff = Value; }
  int LingerTimeout() const { return FLingerTimeout; }
  void SetLingerTimeout(int Value) { FLingerTimeout = Value; }
  int BufSize() const { return FBufSize; }

  // Events.
  TSessionAvailable OnSessionAvailable;
  // An event without a handler is an empty std::function, and calling that throws. Test it before
  // the call, as a trigger in a derived class must do too.
  TSessionConnected OnSessionConnected;
  TSessionClosed OnSessionClosed;
  TDataAvailable OnDataAvailable;
  TDataSent OnDataSent;
  TDnsLookupDone OnDnsLookupDone;
  TChangeState OnChangeState;
  TSendData OnSendData;
  TWSocketNotifyEvent OnError;
  // CanClose is passed by reference, so the handler's answer travels back to the code that reports
  // the exception.
  TBgExceptionEvent OnBgException;
  TDebugDisplay OnDisplay;

protected:
  virtual void WndProc(TMessage& MsgRec);
  virtual void AllocateSocketHWnd();
  virtual void DeallocateSocketHWnd();
  virtual void AssignDefaultValue();
  virtual void InternalClose(bool bShut, Word Error);
  virtual void SetRemotePort(const std::string& Value);
  virtual int GetRcvdCount();
  virtual void BindSocket();
  virtual int RealSend(const void* Data, int Len);
  virtual void RaiseExceptionFmt(const std::string& Fmt, TVarRecList Args);
  virtual void RaiseException(const std::string& Msg);
  // An exception must not unwind out of a window procedure into the system code that called it.
  // Errors from handlers run by messages therefore end here instead of travelling up to a caller.
  virtual void HandleBackGroundException(const Exception& E);
  // Returns false when no data handler is assigned.
  virtual bool TriggerDataAvailable(Word Error);
  virtual void TriggerSessionAvailable(Word Error);
  virtual void TriggerSessionConnected(Word Error);
  virtual void TriggerSessionClosed(Word Error);
  virtual void TriggerDataSent(Word Error);
  virtual void TriggerChangeState(TSocketState OldState, TSocketState NewState);
  virtual void TriggerDNSLookupDone(Word Error);
  virtual void TriggerError();
  // The point where a layer changes what a reader gets: the SOCKS and line layers override it
  // because they may already hold bytes taken from the socket, and those come before anything
  // still waiting there.
  virtual int DoRecv(void* Buffer, int BufferSize, int Flags);
  // The parameter FHSocket hides the member of the same name, so the body works on the socket
  // passed in, whatever the component's own handle is.
  virtual int DoRecvFrom(TSocket FHSocket, void* Buffer, int BufferSize, int Flags, TSockAddr& From,
                         int& FromLen);

  void SocketError(const std::string& Where);
  // The protocol (and the socket type it gives) and the remote port, each resolved once; raises when unknown.
  void ResolveProtoAndPort();
  // The remote address, resolved once; raises when unknown.
  void ResolveAddr();
  void ChangeState(TSocketState NewState);
  void TryToSend();
  // Reports data until none waits, or for at most MostRounds reports (0: no limit).
  void ASyncReceive(Word Error, TWSocketOptions MySocketOptions, int MostRounds = 0);
  // The reports of one read event: a socket that keeps receiving lets the thread's other messages through.
  static constexpr int MostReceiveRounds = 32;
  void SetLingerOption();
  void WMASyncSelect(TMessage& Msg);
  void WMAsyncGetHostByName(TMessage& Msg);
  void WMAsyncGetHostByAddr(TMessage& Msg);
  // True when Msg answers the pending lookup (which then ends); an early answer is kept for later and a stale
  // one dropped.
  bool TakeLookupAnswer(TMessage& Msg);
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }

  std::string FDnsResult;
  std::unique_ptr<TStringList> FDnsResultList;
  TSocket FASocket = INVALID_SOCKET;
  // Holds plain pointers, so removing an entry or clearing the deque frees nothing. Whoever takes
  // a buffer out must delete it or keep it for reuse. Order matters: the front holds the oldest
  // data.
  std::deque<TBuffer*> FBufList;
  int FBufSize = 1460;
  int FSendFlags = 0;
  int FLastError = 0;
  HWND FWindowHandle = 0;
  // The library writes here after the lookup call has returned, and the finished THostEnt points
  // to names and addresses inside this same array. It must not move or be reused while a lookup is
  // pending; the alignment allows reading it as a THostEnt.
  alignas(THostEnt) char FDnsLookupBuffer[MAXGETHOSTSTRUCT + 1] = {};
  HANDLE FDnsLookupHandle = nullptr;
  // Covers the gap between starting a lookup and storing its handle. An answer that arrives in
  // that gap cannot yet be compared with FDnsLookupHandle, so it is kept in FDnsLookupTmpMsg
  // rather than dropped as stale.
  bool FDnsLookupStarting = false;
  bool FDnsLookupCheckMsg = false;
  TMessage FDnsLookupTmpMsg;
  // INVALID_SOCKET marks the absence of a socket. Compare with that constant: zero is not the
  // empty value, and the Winsock handle type is unsigned, so a test for a negative number never
  // succeeds.
  TSocket FHSocket = INVALID_SOCKET;
  std::string FAddrStr;
  bool FAddrAssigned = false;
  // True once the text has been turned into an address, which saves a repeated, possibly blocking
  // lookup. New text must clear it, or the next connection would go to the former address.
  bool FAddrResolved = false;
  int FAddrFormat = AF_INET;
  int FProto = IPPROTO_TCP;
  bool FProtoAssigned = false;
  bool FProtoResolved = false;
  std::string FProtoStr = "tcp";
  std::string FPortStr;
  bool FPortAssigned = false;
  // A service name is looked up together with its protocol, so the port depends on FProtoStr as
  // well as on FPortStr. A change of either makes an earlier result stale.
  bool FPortResolved = false;
  std::uint16_t FPortNum = 0;
  std::string FLocalPortStr = "0";
  bool FLocalPortResolved = false;
  std::uint16_t FLocalPortNum = 0;
  std::string FLocalAddr = "0.0.0.0";
  int FType = SOCK_STREAM;
  // Read this together with FLingerTimeout. In Winsock, lingering switched on with a timeout of
  // zero makes closesocket reset the connection and discard unsent data, while a positive timeout
  // allows time to send it.
  TSocketLingerOnOff FLingerOnOff = wsLingerOn;
  int FLingerTimeout = 0;
  bool FAllSent = true;
  Int64 FReadCount = 0;
  bool FPaused = false;
  bool FCloseInvoked = false;
  int FFlushTimeout = 60;
  bool FMultiThreaded = false;
  bool FMultiCast = false;
  std::string FMultiCastAddrStr;
  // A time to live of 1 keeps multicast datagrams within the local network, since a router lowers
  // it to zero and drops them.
  int FMultiCastIpTTL = 1;
  bool FReuseAddr = false;
  TWSocketOptions FComponentOptions;
  TSocketState FState = wsClosed;
  bool FRcvdFlag = false;
  bool FTerminated = false;
  long FSelectEvent = 0;
  DWORD FThreadId = 0;
  TSockAddrIn FSin;
  bool FTornDown = false;
};

// ---- SOCKS layer ------------------------------------------------------------------------------------------------
// Connects through a SOCKS 4, 4A or 5 server when SocksServer is set; otherwise passes everything through.
class TCustomSocksWSocket : public TCustomWSocket {
  Z_CLASS(TCustomSocksWSocket, TCustomWSocket)
public:
  explicit TCustomSocksWSocket(TComponent* AOwner);

  void Connect() override;
  void Listen() override;

  const std::string& SocksServer() const { return FSocksServer; }
  void SetSocksServer(const std::string& Value);
  const std::string& SocksPort() const { return FSocksPort; }
  void SetSocksPort(const std::string& Value);
  const std::string& SocksLevel() const { return FSocksLevel; }
  void SetSocksLevel(const std::string& Value);
  const std::string& SocksUsercode() const { return FSocksUsercode; }
  void SetSocksUsercode(const std::string& Value) { FSocksUsercode = Value; }
  const std::string& SocksPassword() const { return FSocksPassword; }
  void SetSocksPassword(const std::string& Value) { FSocksPassword = Value; }
  TSocksAuthentication SocksAuthentication() const { return FSocksAuthentication; }
  void SetSocksAuthentication(TSocksAuthentication Value) { FSocksAuthentication = Value; }

  TSocksConnectedEvent OnSocksConnected;
  TSocksErrorEvent OnSocksError;
  TSocksAuthStateEvent OnSocksAuthState;

protected:
  virtual void TriggerSocksConnected(Word Error);
  virtual void TriggerSocksError(int Error, const std::string& Msg);
  virtual void TriggerSocksAuthState(TSocksAuthState AuthState);
  void AssignDefaultValue() override;
  void SetRemotePort(const std::string& Value) override;
  int GetRcvdCount() override;
  // While SocksNegotiating is true, incoming bytes are the proxy's replies and not application
  // data, so they go to the handshake instead of the user's handler.
  bool TriggerDataAvailable(Word Error) override;
  void TriggerSessionConnected(Word Error) override;
  void TriggerSessionClosed(Word Error) override;
  int DoRecv(void* Buffer, int BufferSize, int Flags) override;

  void SocksDoConnect();
  void SocksDoAuthenticate();
  void SocksError(int Error, const std::string& Msg);
  // Both conditions count. Without a server the answer is false whatever the state; with a server
  // it is true only from the first handshake state until socksData returns. The line layer relies
  // on this to leave the handshake bytes alone.
  bool SocksNegotiating() const { return !FSocksServer.empty() && FSocksState != socksData; }
  // TCP may deliver a reply in pieces, so one data event need not bring the whole of it. FRcvBuf
  // and FRcvCnt keep what has arrived between events.
  void DataAvailableSocks4();
  void DataAvailableSocks5();

  std::string FSocksServer;
  std::string FSocksPort;
  std::string FSocksLevel = "5";
  std::string FSocksUsercode;
  std::string FSocksPassword;
  TSocksAuthentication FSocksAuthentication = socksNoAuthentication;
  TSocksState FSocksState = socksData;
  std::string FSocksTargetAddr;  // what Connect was asked to reach
  std::string FSocksTargetPort;
  bool FSocksServerActive = false;  // this connection goes through the SOCKS server
  unsigned char FRcvBuf[128] = {};
  int FRcvCnt = 0;
  std::string FBoundAddr;
  std::string FBoundPort;
  // For example, if a 10-byte reply arrives within a block of 25 bytes, the other 15 already
  // belong to the target's stream. Readers must get them before newer socket data, or the stream
  // would be out of order.
  int FSocksRcvdCnt = 0;  // bytes that came behind the server's reply
  int FSocksRcvdPtr = 0;
};

// ---- Line layer -------------------------------------------------------------------------------------------------
// In line mode, data events come one line (ending with LineEnd) at a time and Receive never reads past it.
class TCustomLineWSocket : public TCustomSocksWSocket {
  Z_CLASS(TCustomLineWSocket, TCustomSocksWSocket)
public:
  explicit TCustomLineWSocket(TComponent* AOwner);

  bool LineMode() const { return FLineMode; }
  // Calls the virtual SetLineMode instead of storing the flag, so that a derived class can act on
  // the switch.
  void SetLineModeProp(bool Value) { SetLineMode(Value); }
  int LineLimit() const { return FLineLimit; }
  void SetLineLimit(int Value) { FLineLimit = Value; }
  const std::string& LineEnd() const { return FLineEnd; }
  // An empty terminator makes LineActive false, so data then passes unsplit even though LineMode
  // still reads true.
  void SetLineEnd(const std::string& Value) { FLineEnd = Value; }
  bool LineEcho() const { return FLineEcho; }
  void SetLineEcho(bool Value) { FLineEcho = Value; }
  bool LineEdit() const { return FLineEdit; }
  void SetLineEdit(bool Value) { FLineEdit = Value; }
  int LineLength() const { return FLineLength; }

  TLineLimitEvent OnLineLimitExceeded;

protected:
  virtual void SetLineMode(bool Value);
  virtual void EditLine(int& Len);
  virtual void TriggerLineLimitExceeded(int Cnt, bool& ClearData);
  void WndProc(TMessage& MsgRec) override;
  bool TriggerDataAvailable(Word Error) override;
  void TriggerSessionClosed(Word Error) override;
  int DoRecv(void* Buffer, int BufferSize, int Flags) override;
  int GetRcvdCount() override;

  // Every condition is needed: without a terminator no line could ever be complete, and during the
  // SOCKS handshake the bytes are binary replies that must not be split at line ends.
  bool LineActive() const { return FLineMode && !FLineEnd.empty() && !SocksNegotiating(); }
  // Delivers every complete line in the buffer; Last also delivers an unterminated rest.
  void DeliverLines(bool Last);

  bool FLineMode = false;
  int FLineLimit = 65536;
  std::string FLineEnd = "\r\n";
  bool FLineEcho = false;
  bool FLineEdit = false;
  // FRcvdCnt counts the bytes in use, apart from the vector's own size. With "AB\r\nCD" buffered
  // it is 6; the first line takes 4 bytes including its terminator, and CD waits for more data.
  // Resizing invalidates pointers into the buffer.
  std::vector<char> FRcvdPtr;  // the line buffer
  int FRcvdCnt = 0;
  int FLineLength = 0;  // what the data event may still read of the current line
  bool FLineReceivedFlag = false;
  bool FLineClearData = false;
};

// ---- Waiting layer ----------------------------------------------------------------------------------------------
class TCustomSyncWSocket : public TCustomLineWSocket {
  Z_CLASS(TCustomSyncWSocket, TCustomLineWSocket)
public:
  explicit TCustomSyncWSocket(TComponent* AOwner);

  // Waits for one line (with its LineEnd) at most Timeout seconds (0: 60 s, negative: -Timeout ms); on a time-out
  // (error 12001) whatever is buffered is the line.
  void ReadLine(int Timeout, std::string& Buffer);

protected:
  virtual int Synchronize(const std::function<void()>& Proc, std::string& DataBuffer, bool& OldDataAvailable);
  // DoneFlag is a reference because it changes during the wait, set by an event. Events run from
  // this thread's message loop, so messages must keep flowing while waiting, and other handlers
  // can run before the call returns.
  virtual int WaitUntilReady(bool& DoneFlag);

  int FTimeout = 0;
  DWORD FTimeStop = 0;
  bool FLineReceivedReady = false;
  // Borrowed from the caller of ReadLine, whose string outlives only that call. It must be null
  // again once the wait ends, or a later line would be written to a dead string.
  std::string* FLinePointer = nullptr;
};

// The published socket component.
// The socket component with its published properties and events.
class TWSocket : public TCustomSyncWSocket {
  Z_CLASS(TWSocket, TCustomSyncWSocket)
public:
  explicit TWSocket(TComponent* AOwner);
  static void Publish(TMetaClass& Meta);

private:
  // What the read-only published properties show; reading them asks the socket, as their getters do.
  std::string PublishedPeerAddr() const { return const_cast<TWSocket*>(this)->GetPeerAddr(); }
  // Casting const away is well defined as long as the component itself was not created const. The
  // call stays virtual, so an override also decides what the published property shows.
  std::string PublishedPeerPort() const { return const_cast<TWSocket*>(this)->GetPeerPort(); }
  int PublishedRcvdCount() const { return const_cast<TWSocket*>(this)->GetRcvdCount(); }
};

// Adds no behaviour: SOCKS support already comes to TWSocket from TCustomSocksWSocket. It only
// provides a separate class name.
class TSocksWSocket : public TWSocket {
  Z_CLASS(TSocksWSocket, TWSocket)
public:
  explicit TSocksWSocket(TComponent* AOwner);
};
