// The layers TWSocket stacks on the core socket: SOCKS 4/4A/5 negotiation, line mode and waiting for a line.
#include "net/Wsocket.h"

#include "platform/win/Clock.h"

#include <algorithm>
#include <cstring>

// Adds proxy negotiation, line mode and a blocking line read to the core socket, each as a class
// that overrides the one below it. With a SOCKS server set, Connect dials the server and the
// connected event is held back until the negotiation ends. Incoming data enters at
// TriggerDataAvailable: negotiation replies are consumed by the SOCKS layer, while line mode
// gathers bytes in FRcvdPtr and calls the data handler once a line is complete. DoRecv then serves
// reads from the current line, or from bytes that came behind a SOCKS reply, before it turns to
// the socket. ReadLine borrows the data handler and pumps messages until a line has come.
Z_IMPLEMENT_CLASS(TCustomSocksWSocket, TCustomWSocket)
Z_IMPLEMENT_CLASS(TCustomLineWSocket, TCustomSocksWSocket)
Z_IMPLEMENT_CLASS(TCustomSyncWSocket, TCustomLineWSocket)
Z_IMPLEMENT_CLASS_PUBLISHED(TWSocket, TCustomSyncWSocket, TWSocket::Publish)
Z_IMPLEMENT_CLASS(TSocksWSocket, TWSocket)

// ==== SOCKS ======================================================================================================

TCustomSocksWSocket::TCustomSocksWSocket(TComponent* AOwner) : TCustomWSocket(AOwner) {
  TCustomSocksWSocket::AssignDefaultValue();
}

void TCustomSocksWSocket::AssignDefaultValue() {
  // The base part comes first. What follows resets only the progress of a negotiation; the server,
  // port, level and login settings are left alone.
  TCustomWSocket::AssignDefaultValue();
  // socksData stands for no negotiation under way: TriggerDataAvailable then passes data straight
  // on.
  FSocksState = socksData;
  FSocksServerActive = false;
  FRcvCnt = 0;
  FSocksRcvdCnt = 0;
  FSocksRcvdPtr = 0;
}

void TCustomSocksWSocket::SetSocksServer(const std::string& Value) {
  // The server is read when Connect starts, so it may change only while closed. The return keeps
  // the old value even if RaiseException comes back.
  if (FState != wsClosed) {
    RaiseException("Can't change socks server if not closed");
    return;
  }
  FSocksServer = Trim(Value);
}

void TCustomSocksWSocket::SetSocksPort(const std::string& Value) {
  if (FState != wsClosed) {
    RaiseException("Can't change socks port if not closed");
    return;
  }
  FSocksPort = Trim(Value);
}

void TCustomSocksWSocket::SetSocksLevel(const std::string& Value) {
  if (FState != wsClosed) {
    RaiseException("Can't change socks level if not closed");
    return;
  }
  if (Value != "4" && Value != "4A" && Value != "4a" && Value != "5") {
    RaiseException("Invalid socks level. Must be 4, 4A or 5.");
    return;
  }
  // Stored in upper case so that SocksDoConnect has to compare with "4A" only. The check above
  // also makes sure that the text is not empty, which the reads of FSocksLevel[0] depend on.
  FSocksLevel = UpperCase(Value);
}

void TCustomSocksWSocket::SetRemotePort(const std::string& Value) { TCustomWSocket::SetRemotePort(Value); }

// Reports the link to the SOCKS server itself; the session with the target is reported later,
// through TriggerSessionConnected of the core.
void TCustomSocksWSocket::TriggerSocksConnected(Word Error) {
  if (OnSocksConnected) {
    OnSocksConnected(this, Error);
  }
}

void TCustomSocksWSocket::TriggerSocksError(int Error, const std::string& Msg) {
  if (OnSocksError) {
    OnSocksError(this, Error, Msg);
  }
}

void TCustomSocksWSocket::TriggerSocksAuthState(TSocksAuthState AuthState) {
  if (OnSocksAuthState) {
    OnSocksAuthState(this, AuthState);
  }
}

void TCustomSocksWSocket::Listen() {
  // The requests built in SocksDoConnect only ask for outgoing connections, so a server setting
  // rules out listening.
  if (!FSocksServer.empty()) {
    RaiseException("Listening is not supported thru socks server");
    return;
  }
  TCustomWSocket::Listen();
}

void TCustomSocksWSocket::Connect() {
  // Cleared first, so that a direct connection made after a proxied one does not enter the
  // negotiation.
  FSocksServerActive = false;
  if (FSocksServer.empty()) {
    TCustomWSocket::Connect();
    return;
  }
  if (LowerCase(FProtoStr) != "tcp") {
    RaiseException("tcp is the only protocol supported thru socks server");
    return;
  }
  if (FHSocket != INVALID_SOCKET && FState != wsClosed) {
    RaiseException("Connect: Socket already in use");
    return;
  }
  // Connect to the SOCKS server; the target is kept for the negotiation.
  FSocksTargetAddr = FAddrStr;
  // Saved before FPortStr is overwritten with the port of the server; SocksDoConnect puts the
  // saved pair into its request.
  FSocksTargetPort = FPortStr;
  FAddrStr = FSocksServer;
  FAddrAssigned = true;
  // FAddrStr now names another host, so an address resolved earlier would no longer belong to it.
  // FPortResolved is cleared for the same reason.
  FAddrResolved = false;
  FPortStr = FSocksPort;
  FPortAssigned = true;
  FPortResolved = false;
  FRcvCnt = 0;
  FSocksRcvdCnt = 0;
  // This flag and the state must be set before the base Connect, because TriggerSessionConnected
  // tests both to recognise the link to the server.
  FSocksServerActive = true;
  FSocksState = socksNegociateMethods;
  TCustomWSocket::Connect();
}

void TCustomSocksWSocket::TriggerSessionConnected(Word Error) {
  // Steps in only for the first connection to the server; in all other cases the event goes
  // straight to the core.
  if (!FSocksServerActive || FSocksState != socksNegociateMethods || FState == wsClosed) {
    TCustomWSocket::TriggerSessionConnected(Error);
    return;
  }
  TriggerSocksConnected(Error);
  if (Error != 0) {
    // The server was not reached, so the negotiation is over and the error is reported as that of
    // the session.
    FSocksState = socksData;
    TCustomWSocket::TriggerSessionConnected(Error);
    return;
  }
  // SOCKS 4 and 4A have no choice of method: the connect request is the first message.
  if (FSocksLevel[0] == '4') {
    SocksDoConnect();
    return;
  }
  // Version 5, one method offered, then the method: 2 for user name and password, 0 for none. As
  // only one is offered, the server can accept that one or refuse.
  unsigned char Req[3] = {5, 1, static_cast<unsigned char>(FSocksAuthentication == socksAuthenticateUsercode ? 2 : 0)};
  FRcvCnt = 0;
  TCustomWSocket::Send(Req, sizeof Req);
}

void TCustomSocksWSocket::SocksDoConnect() {
  FSocksState = socksConnect;
  // The reply is gathered from the start of FRcvBuf again, over the previous one.
  FRcvCnt = 0;
  std::uint16_t Port = 0;
  try {
    Port = WSocketResolvePort(FSocksTargetPort, "tcp");
  } catch (const Exception& E) {
    // The exception is turned into the normal failure path, so the handlers hear of it and the
    // socket is closed.
    SocksError(20017, std::string(E.ClassName()) + " " + E.Message());
    return;
  }
  const auto* PortBytes = reinterpret_cast<const unsigned char*>(&Port);  // network order
  std::string Req;
  if (FSocksLevel[0] == '4') {
    // On a little-endian machine this value lies in memory as the bytes 0, 0, 0, 1.
    std::uint32_t Addr = 0x01000000u;  // 0.0.0.1 (network order) asks the server to resolve the name
    // Plain SOCKS 4 has no field for a name, so the target is resolved here, which blocks. With 4A
    // the name travels at the end of the request instead.
    if (FSocksLevel == "4") {
      try {
        Addr = WSocketResolveHost(FSocksTargetAddr);
      } catch (const Exception& E) {
        SocksError(20017, std::string(E.ClassName()) + " " + E.Message());
        return;
      }
    }
    Req += '\x04';
    Req += '\x01';
    Req.append(reinterpret_cast<const char*>(PortBytes), 2);
    Req.append(reinterpret_cast<const char*>(&Addr), 4);
    Req += FSocksUsercode;
    // The user code has no length field and ends at this zero byte, which is needed even when the
    // code is empty.
    Req += '\0';
    if (FSocksLevel == "4A") {
      Req += FSocksTargetAddr;
      Req += '\0';
    }
  } else {
    // Version, connect command, a reserved zero and address type 3, a name with a length byte. The
    // server does the resolving. Target "myhost" and port 80 give 5 1 0 3 6, the six letters, then
    // 0 80: 13 bytes.
    Req += '\x05';
    Req += '\x01';
    Req += '\x00';
    Req += '\x03';
    // The length has to fit one byte. It is capped at 255 just as the text in the next line is, so
    // the two always agree.
    Req += static_cast<char>(std::min<std::size_t>(FSocksTargetAddr.size(), 255));
    Req += FSocksTargetAddr.substr(0, 255);
    Req.append(reinterpret_cast<const char*>(PortBytes), 2);
  }
  TCustomWSocket::Send(Req.data(), static_cast<int>(Req.size()));
}

// Sends version 1 of the login exchange, then both texts with a length byte each, cut to 255. User
// "bob" with password "xy" makes 1 3 b o b 2 x y, eight bytes.
void TCustomSocksWSocket::SocksDoAuthenticate() {
  FSocksState = socksAuthenticate;
  FRcvCnt = 0;
  std::string User = FSocksUsercode.substr(0, 255);
  std::string Pass = FSocksPassword.substr(0, 255);
  std::string Req;
  Req += '\x01';
  Req += static_cast<char>(User.size());
  Req += User;
  Req += static_cast<char>(Pass.size());
  Req += Pass;
  TCustomWSocket::Send(Req.data(), static_cast<int>(Req.size()));
}

// The one way out of a failed negotiation. The state is reset before the session event and the
// close, so neither runs with a negotiation still marked as open. The core's
// TriggerSessionConnected is called by name to get past the override here.
void TCustomSocksWSocket::SocksError(int Error, const std::string& Msg) {
  TriggerSocksError(Error, Msg);
  FSocksState = socksData;
  TCustomWSocket::TriggerSessionConnected(static_cast<Word>(Error));
  InternalClose(false, static_cast<Word>(Error));
}

void TCustomSocksWSocket::TriggerSessionClosed(Word Error) {
  // The server dropped the link while the login was still unanswered, which counts as a refusal.
  if (FSocksServerActive && FSocksState == socksAuthenticate) {
    TriggerSocksAuthState(socksAuthFailure);
  }
  TCustomWSocket::TriggerSessionClosed(Error);
}

// Surplus bytes have already left the socket, so the core would not count them.
int TCustomSocksWSocket::GetRcvdCount() {
  if (FSocksRcvdCnt > 0) {
    return FSocksRcvdCnt;
  }
  return TCustomWSocket::GetRcvdCount();
}

int TCustomSocksWSocket::DoRecv(void* Buffer, int BufferSize, int Flags) {
  // One read takes either surplus bytes or socket bytes, never a mix, which keeps them in order.
  if (FSocksRcvdCnt <= 0) {
    return TCustomWSocket::DoRecv(Buffer, BufferSize, Flags);
  }
  // Bytes that came behind the server's reply are handed out first.
  int N = std::min(BufferSize, FSocksRcvdCnt);
  std::memcpy(Buffer, FRcvBuf + FSocksRcvdPtr, static_cast<std::size_t>(std::max(N, 0)));
  // A peek must leave the bytes for the next read. Otherwise, with 12 surplus bytes at offset 8, a
  // read of 4 moves on to offset 12 with 8 left.
  if (!(Flags & MSG_PEEK)) {
    FSocksRcvdPtr += N;
    FSocksRcvdCnt -= N;
  }
  // A filled buffer means that more may be waiting.
  FRcvdFlag = N >= BufferSize;
  return N;
}

bool TCustomSocksWSocket::TriggerDataAvailable(Word Error) {
  if (!FSocksServerActive || FSocksState == socksData) {
    return TCustomWSocket::TriggerDataAvailable(Error);
  }
  if (Error != 0) {
    SocksError(Error, "data receive error");
    return true;
  }
  // A reply may arrive in pieces, so each read is added behind the earlier ones and the parsers
  // look at the whole again.
  int Free = static_cast<int>(sizeof FRcvBuf) - FRcvCnt;
  int N = Free > 0 ? TCustomWSocket::DoRecv(FRcvBuf + FRcvCnt, Free, 0) : 0;
  if (N < 0) {
    FLastError = WSocket_WSAGetLastError();
    return true;
  }
  // Nothing new came. With a full buffer N is 0 as well, but then the parser still has to run on
  // what is there.
  if (N == 0 && Free > 0) {
    return true;
  }
  FRcvCnt += N;
  if (FSocksLevel[0] == '4') {
    DataAvailableSocks4();
  } else {
    DataAvailableSocks5();
  }
  return true;
}

namespace {
// Replies 1 to 8 map to 20004 to 20011, so 5 gives 20008, the code SOCKS 4 uses for a refused
// connection too. Other values share 20012 and keep their number in the text.
int Socks5ErrorCode(int Reply, std::string& Msg) {
  static const char* const Texts[] = {"general SOCKS server failure", "connection not allowed by ruleset",
                                      "network unreachable",          "host unreachable",
                                      "connection refused",           "time to live expired",
                                      "command not supported",        "address type not supported"};
  if (Reply >= 1 && Reply <= 8) {
    Msg = Texts[Reply - 1];
    return 20003 + Reply;
  }
  Msg = "unassigned error #" + IntToStr(Reply);
  return 20012;
}
}  // namespace

void TCustomSocksWSocket::DataAvailableSocks4() {
  // The reply has a fixed size of 8 bytes: a zero, the result, two of port and four of address. A
  // shorter one waits for the next data event.
  if (FSocksState != socksConnect || FRcvCnt < 8) {
    return;
  }
  if (FRcvBuf[0] != 0) {
    SocksError(20002, "socks version error");
    return;
  }
  switch (FRcvBuf[1]) {
    case 90: break;
    case 91: SocksError(20016, "request rejected or failed"); return;
    case 92: SocksError(20008, "connection refused"); return;
    case 93: SocksError(20015, "authentification failed"); return;
    default: SocksError(20012, "unassigned error #" + IntToStr(FRcvBuf[1])); return;
  }
  std::uint16_t Port = 0;
  std::memcpy(&Port, FRcvBuf + 2, 2);
  FBoundPort = IntToStr(WSocket_ntohs(Port));
  TInAddr In;
  std::memcpy(&In.S_addr, FRcvBuf + 4, 4);
  FBoundAddr = WSocket_inet_ntoa(In);
  // Set before the session event, so that a handler which reads or sends already finds a plain
  // data connection.
  FSocksState = socksData;
  // Whatever follows the reply is data of the target. If 20 bytes came, the 12 from offset 8 on
  // are kept for DoRecv.
  FSocksRcvdPtr = 8;
  FSocksRcvdCnt = FRcvCnt - 8;
  TCustomWSocket::TriggerSessionConnected(0);
  // These bytes are no longer in the socket, so no new event would announce them. The count is
  // tested after the session event because its handler may have read them already.
  if (FSocksRcvdCnt > 0) {
    TriggerDataAvailable(0);
  }
}

// Handles the method choice, the login answer and the connect reply, told apart by FSocksState. An
// incomplete reply just returns, and the next data event comes back with more bytes in FRcvBuf.
void TCustomSocksWSocket::DataAvailableSocks5() {
  switch (FSocksState) {
    case socksNegociateMethods: {
      if (FRcvCnt < 2) {
        return;
      }
      if (FRcvBuf[0] != 5) {
        SocksError(20002, "socks version error");
        return;
      }
      if (FRcvBuf[1] == 0) {
        // A login was set up but the server does without it.
        if (FSocksAuthentication == socksAuthenticateUsercode) {
          TriggerSocksAuthState(socksAuthNotRequired);
        }
        SocksDoConnect();
      } else if (FRcvBuf[1] == 2) {
        TriggerSocksAuthState(socksAuthStart);
        SocksDoAuthenticate();
      } else {
        SocksError(20003, "authentification method not acceptable");
      }
      return;
    }
    case socksAuthenticate: {
      if (FRcvCnt < 2) {
        return;
      }
      // The server has nothing to say before it gets the connect request, so a third byte breaks
      // the protocol.
      if (FRcvCnt > 2) {
        SocksError(20001, "too much data availaible");
        return;
      }
      // The login exchange has its own version number, 1, not the 5 of the other replies.
      if (FRcvBuf[0] != 1) {
        SocksError(20002, "socks version error");
        return;
      }
      if (FRcvBuf[1] != 0) {
        SocksError(20015, "socks authentication failed");
        return;
      }
      TriggerSocksAuthState(socksAuthSuccess);
      SocksDoConnect();
      return;
    }
    case socksConnect: {
      // Two bytes are enough to recognise a refusal, so an error is reported even when the server
      // sends no full reply.
      if (FRcvCnt < 2) {
        return;
      }
      if (FRcvBuf[0] != 5) {
        SocksError(20002, "socks version error");
        return;
      }
      if (FRcvBuf[1] != 0) {
        std::string Msg;
        int Code = Socks5ErrorCode(FRcvBuf[1], Msg);
        SocksError(Code, Msg);
        return;
      }
      // The fifth byte is needed next: for a name it holds the length.
      if (FRcvCnt < 5) {
        return;
      }
      // Full size of the reply. Type 1 has 4 header bytes, 4 of address and 2 of port, so 10. Type
      // 3 has 4 header bytes, a length byte, the name and the port: a name of 9 letters makes 16.
      int Need = 0;
      if (FRcvBuf[3] == 1) {
        Need = 10;
      } else if (FRcvBuf[3] == 3) {
        Need = 7 + FRcvBuf[4];
      } else {
        SocksError(20011, "address type not supported");
        return;
      }
      if (FRcvCnt < Need) {
        return;
      }
      if (FRcvBuf[3] == 1) {
        TInAddr In;
        std::memcpy(&In.S_addr, FRcvBuf + 4, 4);
        FBoundAddr = WSocket_inet_ntoa(In);
      } else {
        FBoundAddr.assign(reinterpret_cast<const char*>(FRcvBuf + 5), FRcvBuf[4]);
      }
      std::uint16_t Port = 0;
      // The port is the last two bytes of the reply, whatever the address type.
      std::memcpy(&Port, FRcvBuf + Need - 2, 2);
      FBoundPort = IntToStr(WSocket_ntohs(Port));
      FSocksState = socksData;
      // As with SOCKS 4, bytes behind the reply are kept and announced by hand after the session
      // event.
      FSocksRcvdPtr = Need;
      FSocksRcvdCnt = FRcvCnt - Need;
      TCustomWSocket::TriggerSessionConnected(0);
      if (FSocksRcvdCnt > 0) {
        TriggerDataAvailable(0);
      }
      return;
    }
    default: return;
  }
}

// ==== Line mode ==================================================================================================

TCustomLineWSocket::TCustomLineWSocket(TComponent* AOwner) : TCustomSocksWSocket(AOwner) {}

void TCustomLineWSocket::SetLineMode(bool Value) {
  if (FLineMode == Value) {
    return;
  }
  FLineMode = Value;
  // Bytes gathered under the old mode would wait until more data came. The posted message has
  // WndProc hand them out later, not inside this call.
  if (FRcvdCnt > 0 || FLineLength > 0) {
    PostMessage(FWindowHandle, WM_TRIGGER_DATA_AVAILABLE, 0, 0);
  }
}

void TCustomLineWSocket::WndProc(TMessage& MsgRec) {
  if (MsgRec.Msg != WM_TRIGGER_DATA_AVAILABLE) {
    TCustomSocksWSocket::WndProc(MsgRec);
    return;
  }
  try {
    if (FLineMode) {
      DeliverLines(false);
    } else {
      // Line mode was switched off with data buffered: hand it out as plain data until the buffer is empty.
      while (FRcvdCnt > 0 && OnDataAvailable) {
        int Before = FRcvdCnt;
        // Making the whole buffer the current line lets DoRecv serve it as plain data.
        FLineLength = FRcvdCnt;
        TCustomWSocket::TriggerDataAvailable(0);
        // The handler took nothing; going on would loop forever.
        if (FRcvdCnt == Before) {
          break;
        }
      }
      // Sends later reads back to the socket instead of the line buffer.
      FLineLength = 0;
    }
  } catch (const Exception& E) {
    // An exception must not escape into the window procedure.
    HandleBackGroundException(E);
  }
}

void TCustomLineWSocket::TriggerLineLimitExceeded(int Cnt, bool& ClearData) {
  if (OnLineLimitExceeded) {
    OnLineLimitExceeded(this, Cnt, ClearData);
  }
}

// Applies backspace and tab to the new bytes. Len goes in as the number that arrived and comes out
// as the change in buffer length, which can be negative. With "abc" buffered and two backspaces
// and "x" arriving, Dst goes 3, 2, 1, 2: the buffer is "ax" and Len is -1.
void TCustomLineWSocket::EditLine(int& Len) {
  // The new bytes sit behind the buffered ones. A tab grows the text, so the edited bytes are written from a copy
  // of what arrived: written in place they would overtake the bytes not yet read.
  const std::string Arrived(FRcvdPtr.data() + FRcvdCnt, static_cast<std::size_t>(Len));
  std::string Echo;
  int Dst = FRcvdCnt;
  const auto Put = [&](char C) {
    // Keeps one byte free behind the text for the zero that TriggerDataAvailable writes.
    if (static_cast<std::size_t>(Dst + 1) >= FRcvdPtr.size()) {
      FRcvdPtr.resize(FRcvdPtr.size() * 2 + 16);
    }
    FRcvdPtr[static_cast<std::size_t>(Dst++)] = C;
    Echo += C;
  };
  for (const char C : Arrived) {
    if (C == '\b') {
      // May reach back into bytes of earlier reads. At the start of the buffer nothing is erased
      // and nothing echoed.
      if (Dst > 0) {
        --Dst;
        // Steps back, blanks the character on the terminal and steps back again.
        Echo += "\b \b";
      }
    } else if (C == '\t') {
      // Fills up to the next multiple of 8 counted from the buffer start: from 2 it adds 6 blanks,
      // from 8 it adds 8.
      do {
        Put(' ');
      } while (Dst % 8 != 0);
    } else {
      Put(C);
    }
  }
  Len = Dst - FRcvdCnt;
  if (FLineEcho && !Echo.empty() && FState == wsConnected) {
    TCustomWSocket::Send(Echo.data(), static_cast<int>(Echo.size()));
  }
}

bool TCustomLineWSocket::TriggerDataAvailable(Word Error) {
  if (!LineActive()) {
    return TCustomSocksWSocket::TriggerDataAvailable(Error);
  }
  // The layer below is named outright, since the override here would answer with the length of the
  // current line.
  int Cnt = TCustomSocksWSocket::GetRcvdCount();
  if (Cnt < 0) {
    return true;
  }
  // No count is known, but a read is still tried with room for 255 bytes.
  if (Cnt == 0) {
    Cnt = 255;
  }
  // One more than the data, for the closing zero: 100 buffered and 50 waiting need 151. Growing to
  // at least double keeps reallocations rare.
  std::size_t Need = static_cast<std::size_t>(FRcvdCnt + Cnt + 1);
  if (FRcvdPtr.size() < Need) {
    FRcvdPtr.resize(std::max(Need, FRcvdPtr.size() * 2));
  }
  int Len = TCustomSocksWSocket::DoRecv(FRcvdPtr.data() + FRcvdCnt, Cnt, 0);
  if (Len < 0) {
    FLastError = WSocket_WSAGetLastError();
    return true;
  }
  if (Len == 0) {
    return true;
  }
  // Counts the bytes as received, before EditLine changes Len.
  FReadCount += Len;
  if (FLineEdit) {
    EditLine(Len);
  } else if (FLineEcho && FState == wsConnected) {
    // Only without editing, as EditLine sends its own echo.
    TCustomWSocket::Send(FRcvdPtr.data() + FRcvdCnt, Len);
  }
  FRcvdCnt += Len;
  FRcvdPtr[static_cast<std::size_t>(FRcvdCnt)] = '\0';
  DeliverLines(false);
  return true;
}

// Hands out the buffered lines one by one. Last is set when the connection ends and makes an
// unterminated rest count as a line.
void TCustomLineWSocket::DeliverLines(bool Last) {
  for (;;) {
    if (FRcvdCnt <= 0) {
      return;
    }
    const char* Begin = FRcvdPtr.data();
    const char* End = Begin + FRcvdCnt;
    // The search starts at the buffer start each time, so an end mark split over two reads is
    // found once its second part is in.
    const char* Found = std::search(Begin, End, FLineEnd.begin(), FLineEnd.end());
    if (Found == End) {
      // Only text without an end mark is measured. The handler can set ClearData to false to keep
      // the text and wait for more.
      if (FLineLimit > 0 && FRcvdCnt > FLineLimit) {
        bool ClearData = true;
        TriggerLineLimitExceeded(FRcvdCnt, ClearData);
        if (ClearData) {
          FRcvdCnt = 0;
          // Tells TriggerSessionClosed to skip the final delivery.
          FLineClearData = true;
          return;
        }
      }
      if (!Last) {
        return;
      }
      FLineLength = FRcvdCnt;  // the connection ends: the rest is the last line
    } else {
      // The end mark belongs to the line: "ab\r\ncd" with "\r\n" as the mark gives 2 + 2 = 4.
      FLineLength = static_cast<int>(Found - Begin) + static_cast<int>(FLineEnd.size());
    }
    FLineReceivedFlag = true;
    if (!OnDataAvailable) {
      // Nobody reads lines: drop it.
      std::memmove(FRcvdPtr.data(), FRcvdPtr.data() + FLineLength, static_cast<std::size_t>(FRcvdCnt - FLineLength));
      FRcvdCnt -= FLineLength;
      FLineLength = 0;
      continue;
    }
    // A handler with a small buffer may need several calls for one line. DoRecv lowers FLineLength
    // with each read, and a call that reads nothing ends the loop.
    while (FLineLength > 0 && OnDataAvailable) {
      int Before = FLineLength;
      // Goes to the layer below by name, because the override here would read from the socket
      // again.
      TCustomSocksWSocket::TriggerDataAvailable(0);
      if (FLineLength == Before) {
        break;
      }
    }
    if (FLineLength > 0) {
      FLineLength = 0;  // an unread rest stays in front of the buffer
      return;
    }
    if (Last) {
      return;
    }
  }
}

int TCustomLineWSocket::DoRecv(void* Buffer, int BufferSize, int Flags) {
  // A positive FLineLength marks a delivery in progress; otherwise the read goes to the layer
  // below.
  if (FLineLength <= 0) {
    return TCustomSocksWSocket::DoRecv(Buffer, BufferSize, Flags);
  }
  // Read from the current line, never past it.
  int N = std::min(BufferSize, FLineLength);
  std::memcpy(Buffer, FRcvdPtr.data(), static_cast<std::size_t>(std::max(N, 0)));
  if (!(Flags & MSG_PEEK) && N > 0) {
    // Closing the gap keeps the next unread byte at offset 0, which DeliverLines counts on. With 6
    // bytes buffered and a line of 4, a read of 3 leaves 3 buffered and 1 in the line.
    std::memmove(FRcvdPtr.data(), FRcvdPtr.data() + N, static_cast<std::size_t>(FRcvdCnt - N));
    FRcvdCnt -= N;
    FLineLength -= N;
  }
  FRcvdFlag = N >= BufferSize;
  return N;
}

int TCustomLineWSocket::GetRcvdCount() {
  // During a delivery a handler sees what is left of its line, not what waits in the socket.
  if (FLineLength > 0) {
    return FLineLength;
  }
  return TCustomSocksWSocket::GetRcvdCount();
}

void TCustomLineWSocket::TriggerSessionClosed(Word Error) {
  // The rest is delivered before the base reports the close, so the handler gets its data while
  // this buffer still exists.
  if (FLineMode && FRcvdCnt > 0 && !FLineClearData) {
    try {
      // A standard exception from the handler is dropped here, so the cleanup and the closing
      // event still follow.
      DeliverLines(true);
    } catch (const std::exception&) {
    }
  }
  FRcvdPtr.clear();
  FRcvdPtr.shrink_to_fit();
  FRcvdCnt = 0;
  FLineLength = 0;
  FLineClearData = false;
  TCustomSocksWSocket::TriggerSessionClosed(Error);
}

// ==== Waiting for a line =========================================================================================

TCustomSyncWSocket::TCustomSyncWSocket(TComponent* AOwner) : TCustomLineWSocket(AOwner) {}

// Returns 0 once DoneFlag is set, and 12001 alike for a timeout, termination or a lost connection.
int TCustomSyncWSocket::WaitUntilReady(bool& DoneFlag) {
  FTimeStop = GetTickCount() + static_cast<DWORD>(FTimeout);
  while (!DoneFlag) {
    // The signed difference stays right when the tick counter wraps: a stop time of 5 against a
    // current 0xFFFFFFFB gives 10 ms left.
    if (static_cast<int>(FTimeStop - GetTickCount()) <= 0 || FTerminated || FState != wsConnected) {
      return 12001;
    }
    // Socket events arrive as window messages, so without pumping them the flag would not be set
    // from this thread.
    MessagePump();
    if (!DoneFlag) {
      // Gives up the processor between rounds instead of spinning.
      Sleep(1);
    }
  }
  return 0;
}

int TCustomSyncWSocket::Synchronize(const std::function<void()>& Proc, std::string& DataBuffer,
                                    bool& OldDataAvailable) {
  (void)DataBuffer;
  (void)OldDataAvailable;
  if (Proc) {
    Proc();
  }
  // Proc only starts the work; the wait ends when the handler installed by ReadLine sets
  // FLineReceivedReady.
  return WaitUntilReady(FLineReceivedReady);
}

void TCustomSyncWSocket::ReadLine(int Timeout, std::string& Buffer) {
  Buffer.clear();
  if (FState != wsConnected) {
    RaiseException("ReadLine failed: not connected");
    return;
  }
  // Positive values are seconds, negative ones milliseconds, and 0 means one minute: 5 gives 5000
  // and -500 gives 500.
  FTimeout = Timeout == 0 ? 60000 : Timeout < 0 ? -Timeout : Timeout * 1000;
  TDataAvailable OldHandler = OnDataAvailable;
  bool OldLineMode = FLineMode;
  FLinePointer = &Buffer;
  // Must be cleared before the wait, or the flag of an earlier line would end it at once.
  FLineReceivedReady = false;
  OnDataAvailable = [this](TObject*, Word) {
    char Buf[1024];
    for (;;) {
      int N = Receive(Buf, sizeof Buf);
      if (N <= 0) {
        break;
      }
      FLinePointer->append(Buf, static_cast<std::size_t>(N));
      // The line is used up. Another Receive would go on to the socket and take bytes of the next
      // line.
      if (FLineLength <= 0) {
        break;
      }
    }
    FLineReceivedReady = true;
  };
  bool Unused = false;
  // Line mode goes on only after the handler is in place. If that changes the mode with bytes
  // already buffered, SetLineMode posts the message that gets them examined.
  int Result = Synchronize([this] { SetLineMode(true); }, Buffer, Unused);
  // No full line came in time: the caller gets the partial text, which is removed so that it is
  // not delivered a second time.
  if (Result == 12001 && FRcvdCnt > 0) {
    Buffer.append(FRcvdPtr.data(), static_cast<std::size_t>(FRcvdCnt));
    FRcvdCnt = 0;
  }
  // Put back before the line mode, since switching the mode may post a message for buffered bytes
  // that belong to the old handler.
  OnDataAvailable = OldHandler;
  FLinePointer = nullptr;
  SetLineMode(OldLineMode);
}

TWSocket::TWSocket(TComponent* AOwner) : TCustomSyncWSocket(AOwner) {}

// Registers the properties under the names by which they are looked up. A null in the setter place
// marks a value without a setter.
void TWSocket::Publish(TMetaClass& Meta) {
  TPublisher<TWSocket> P(Meta);
  P.Property("Addr", &TWSocket::Addr, &TWSocket::SetAddr);
  P.Property("Port", &TWSocket::Port, &TWSocket::SetPort);
  P.Property("Proto", &TWSocket::Proto, &TWSocket::SetProto);
  P.Property("LocalAddr", &TWSocket::LocalAddr, &TWSocket::SetLocalAddr);
  P.Property("LocalPort", &TWSocket::LocalPort, &TWSocket::SetLocalPort);
  P.Property("PeerPort", &TWSocket::PublishedPeerPort, nullptr);
  P.Property("PeerAddr", &TWSocket::PublishedPeerAddr, nullptr);
  P.Property("DnsResult", &TWSocket::DnsResult, nullptr);
  P.Property("DnsResultList", &TWSocket::DnsResultList, nullptr);
  P.Property("State", &TWSocket::State, nullptr);
  P.Property("ReadCount", &TWSocket::ReadCount, nullptr);
  P.Property("RcvdCount", &TWSocket::PublishedRcvdCount, nullptr);
  P.Property("LastError", &TWSocket::LastError, nullptr);
  P.Property("MultiThreaded", &TWSocket::MultiThreaded, &TWSocket::SetMultiThreaded).Default(false);
  P.Property("MultiCast", &TWSocket::MultiCast, &TWSocket::SetMultiCast).Default(false);
  P.Property("MultiCastAddrStr", &TWSocket::MultiCastAddrStr, &TWSocket::SetMultiCastAddrStr);
  P.Property("MultiCastIpTTL", &TWSocket::MultiCastIpTTL, &TWSocket::SetMultiCastIpTTL).Default(1);
  P.Property("ReuseAddr", &TWSocket::ReuseAddr, &TWSocket::SetReuseAddr).Default(false);
  P.Property("ComponentOptions", &TWSocket::ComponentOptions, &TWSocket::SetComponentOptions)
      .Default(TWSocketOptions());
  // Events are plain members, so one member pointer serves for reading and for writing.
  P.Property("OnSessionAvailable", &TWSocket::OnSessionAvailable, &TWSocket::OnSessionAvailable);
  P.Property("OnSessionConnected", &TWSocket::OnSessionConnected, &TWSocket::OnSessionConnected);
  P.Property("OnSessionClosed", &TWSocket::OnSessionClosed, &TWSocket::OnSessionClosed);
  P.Property("OnDataAvailable", &TWSocket::OnDataAvailable, &TWSocket::OnDataAvailable);
  P.Property("OnDataSent", &TWSocket::OnDataSent, &TWSocket::OnDataSent);
  P.Property("OnDnsLookupDone", &TWSocket::OnDnsLookupDone, &TWSocket::OnDnsLookupDone);
  P.Property("OnChangeState", &TWSocket::OnChangeState, &TWSocket::OnChangeState);
  P.Property("OnSendData", &TWSocket::OnSendData, &TWSocket::OnSendData);
  P.Property("OnError", &TWSocket::OnError, &TWSocket::OnError);
  P.Property("OnBgException", &TWSocket::OnBgException, &TWSocket::OnBgException);
  P.Property("FlushTimeout", &TWSocket::FlushTimeout, &TWSocket::SetFlushTimeout).Default(60);
  P.Property("SendFlags", &TWSocket::SendFlags, &TWSocket::SetSendFlags).Default(wsSendNormal);
  P.Property("LingerOnOff", &TWSocket::LingerOnOff, &TWSocket::SetLingerOnOff).Default(wsLingerOn);
  P.Property("LingerTimeout", &TWSocket::LingerTimeout, &TWSocket::SetLingerTimeout).Default(0);
  // The SOCKS and line layers.
  P.Property("SocksServer", &TWSocket::SocksServer, &TWSocket::SetSocksServer);
  P.Property("SocksPort", &TWSocket::SocksPort, &TWSocket::SetSocksPort);
  P.Property("SocksLevel", &TWSocket::SocksLevel, &TWSocket::SetSocksLevel);
  P.Property("SocksUsercode", &TWSocket::SocksUsercode, &TWSocket::SetSocksUsercode);
  P.Property("SocksPassword", &TWSocket::SocksPassword, &TWSocket::SetSocksPassword);
  P.Property("SocksAuthentication", &TWSocket::SocksAuthentication, &TWSocket::SetSocksAuthentication)
      .Default(socksNoAuthentication);
  P.Property("OnSocksConnected", &TWSocket::OnSocksConnected, &TWSocket::OnSocksConnected);
  P.Property("OnSocksError", &TWSocket::OnSocksError, &TWSocket::OnSocksError);
  P.Property("OnSocksAuthState", &TWSocket::OnSocksAuthState, &TWSocket::OnSocksAuthState);
  P.Property("LineMode", &TWSocket::LineMode, &TWSocket::SetLineModeProp).Default(false);
  // DeliverLines applies the limit only when it is above 0, so 0 turns it off.
  P.Property("LineLimit", &TWSocket::LineLimit, &TWSocket::SetLineLimit).Default(65536);
  P.Property("LineEnd", &TWSocket::LineEnd, &TWSocket::SetLineEnd);
  P.Property("LineEcho", &TWSocket::LineEcho, &TWSocket::SetLineEcho).Default(false);
  P.Property("LineEdit", &TWSocket::LineEdit, &TWSocket::SetLineEdit).Default(false);
  P.Property("OnLineLimitExceeded", &TWSocket::OnLineLimitExceeded, &TWSocket::OnLineLimitExceeded);
}

TSocksWSocket::TSocksWSocket(TComponent* AOwner) : TWSocket(AOwner) {}
