// The HTTP client against scripted servers on 127.0.0.1: request bytes, the reply parser, redirections, proxy,
// failures, Abort, parallel requests and hostile servers.
#include "net/Httpprot.h"
#include "support/NetTestServer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

using namespace NetTest;

namespace {

const std::string DefaultHeaders =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\nUser-Agent: Mozilla/3.0 (compatible)\r\n";

// A server that records each request and answers every connection with the same reply, then closes.
struct TReplyServer {
  explicit TReplyServer(std::string Reply)
      : Server([this, Reply](TConn& C, int) {
          Server.Record(C.ReadRequest());
          C.Send(Reply);
        }) {}
  std::string Url(const std::string& Path = "/") const { return "http://127.0.0.1:" + Server.PortStr() + Path; }
  TServer Server;
};

// Counts the request-done events of a client.
struct TDone {
  int Count = 0;
  Word Error = 0;
  THttpRequest Rq = httpAbort;
  void Attach(THttpCli& H) {
    H.OnRequestDone = [this](TObject*, THttpRequest R, Word E) {
      ++Count;
      Error = E;
      Rq = R;
    };
  }
};

// A gzip stream of a few hundred kilobytes that grows to more than the client takes.
std::string GzipBomb() {
  static const std::string Made = [] {
    z_stream Z{};
    deflateInit2(&Z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    const std::string Zeros(1 << 20, '\0');
    std::string Out;
    char Buf[65536];
    const Int64 Total = THttpCli::MaxInflatedBytes + (1 << 20);
    for (Int64 Fed = 0; Fed < Total; Fed += static_cast<Int64>(Zeros.size())) {
      Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Zeros.data()));
      Z.avail_in = static_cast<uInt>(Zeros.size());
      const int Flush = Fed + static_cast<Int64>(Zeros.size()) >= Total ? Z_FINISH : Z_NO_FLUSH;
      do {
        Z.next_out = reinterpret_cast<Bytef*>(Buf);
        Z.avail_out = sizeof Buf;
        deflate(&Z, Flush);
        Out.append(Buf, sizeof Buf - Z.avail_out);
      } while (Z.avail_out == 0);
    }
    deflateEnd(&Z);
    return Out;
  }();
  return Made;
}

// Text compressed as gzip (Bits 16 + 15), a zlib stream (15) or a raw deflate stream (-15).
std::string Compressed(const std::string& Text, int Bits) {
  z_stream Z{};
  deflateInit2(&Z, 6, Z_DEFLATED, Bits, 8, Z_DEFAULT_STRATEGY);
  std::string Out(Text.size() + 1024, '\0');
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Text.data()));
  Z.avail_in = static_cast<uInt>(Text.size());
  Z.next_out = reinterpret_cast<Bytef*>(Out.data());
  Z.avail_out = static_cast<uInt>(Out.size());
  deflate(&Z, Z_FINISH);
  Out.resize(Out.size() - Z.avail_out);
  deflateEnd(&Z);
  return Out;
}

// ---- Published properties -----------------------------------------------------------------------------------------

TEST(HttpPublished, PropertiesAndEventsInOrderWithTheirDefaults) {
  std::string Names;
  for (PPropInfo Info : GetPropInfos(THttpCli::StaticClass())) {
    if (Info->Owner == THttpCli::StaticClass()) {
      Names += Info->Name + (Info->HasSetter ? "" : "(r)") + (Info->PropType->Kind == tkMethod ? "(e) " : " ");
    }
  }
  EXPECT_EQ(Names,
            "URL LocalAddr Proxy ProxyPort Sender Agent Accept AcceptLanguage Reference Username Password "
            "ProxyUsername ProxyPassword NoCache ModifiedSince Cookie ContentTypePost ContentRangeBegin "
            "ContentRangeEnd AcceptRanges(r) MultiThreaded SocksServer SocksLevel SocksPort SocksUsercode "
            "SocksPassword SocksAuthentication OnSessionConnected(e) OnHeaderData(e) OnCommand(e) OnHeaderBegin(e) "
            "OnHeaderEnd(e) OnRequestHeaderBegin(e) OnRequestHeaderEnd(e) OnDocBegin(e) OnDocData(e) OnDocEnd(e) "
            "OnSendBegin(e) OnSendData(e) OnSendEnd(e) OnStateChange(e) OnRequestDone(e) OnLocationChange(e) "
            "OnCookie(e) OnSocksConnected(e) OnSocksAuthState(e) OnSocksError(e) OnSocketError(e) "
            "OnBeforeHeaderSend(e) ");
  THttpCli H(nullptr);
  const std::pair<const char*, const char*> Defaults[] = {
      {"LocalAddr", "0.0.0.0"},
      {"ProxyPort", "80"},
      {"Agent", "Mozilla/3.0 (compatible)"},
      {"Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"},
      {"ContentTypePost", "application/x-www-form-urlencoded"},
      {"URL", ""},
      {"SocksLevel", "5"},
  };
  for (const auto& [Name, Value] : Defaults) {
    EXPECT_EQ(GetStrProp(&H, Name), Value) << Name;
  }
  EXPECT_EQ(GetFloatProp(&H, "ModifiedSince"), 0.0);
  EXPECT_EQ(GetPropInfo(&H, "ModifiedSince")->PropType, TypeInfoDateTime());
  // Written through the property, the SOCKS settings reach the owned socket.
  SetStrProp(&H, "SocksServer", "127.0.0.1");
  SetEnumProp(&H, "SocksAuthentication", "socksAuthenticateUsercode");
  EXPECT_EQ(H.SocksServer(), "127.0.0.1");
  EXPECT_EQ(H.SocksAuthentication(), socksAuthenticateUsercode);
}

// ---- Request bytes ----------------------------------------------------------------------------------------------

TEST(HttpRequest, GetHeadAndPostSendTheExactHeader) {
  TReplyServer S("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nbody");
  THttpCli H(nullptr);
  TMemoryStream Body;
  H.RcvdStream = &Body;

  H.URL = S.Url("/dir/page?x=1");
  H.Get();
  EXPECT_EQ(H.DocName(), "page.htm");  // "page", given the extension of the text/html it turned out to be
  H.URL = S.Url("");
  H.Username = "user";  // an empty password keeps its colon
  H.Head();
  EXPECT_EQ(H.DocName(), "document.htm");
  H.Username.clear();
  TStringStream Posted("a=1&b=2");
  H.PostStream = &Posted;
  H.URL = S.Url("/form/");
  H.Post();
  EXPECT_EQ(H.DocName(), "document.htm");

  auto R = S.Server.Requests();
  ASSERT_EQ(R.size(), 3u);
  const std::string Host = "Host: 127.0.0.1:" + S.Server.PortStr() + "\r\n";
  EXPECT_EQ(R[0], "GET /dir/page?x=1 HTTP/1.0\r\n" + DefaultHeaders + Host + "\r\n");
  EXPECT_EQ(R[1], "HEAD / HTTP/1.0\r\n" + DefaultHeaders + Host + "Authorization: Basic dXNlcjo=\r\n\r\n");
  EXPECT_EQ(R[2],
            "POST /form/ HTTP/1.0\r\nAccept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nUser-Agent: Mozilla/3.0 (compatible)\r\n"
            "Host: 127.0.0.1:" +
                S.Server.PortStr() + "\r\nContent-Length: 7\r\n\r\na=1&b=2");
  EXPECT_EQ(H.PostedCount(), 7);
}

TEST(HttpRequest, TheTargetGoesOnTheWireEscapedAndWithoutItsFragment) {
  TReplyServer S("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nbody");
  THttpCli H(nullptr);
  TMemoryStream Body;
  H.RcvdStream = &Body;
  const std::pair<const char*, const char*> Cases[] = {
      {"/sub dir/inner page.html", "GET /sub%20dir/inner%20page.html HTTP/1.0"},
      {"/caf\xC3\xA9.html?q=\xE9", "GET /caf%C3%A9.html?q=%E9 HTTP/1.0"},
      {"/ja/mod/core.html#</directory>", "GET /ja/mod/core.html HTTP/1.0"},
      {"/a%20page.html", "GET /a%20page.html HTTP/1.0"},
      // A blank or control byte just before the fragment belongs to the path, as a browser sends it.
      {"/a.html #part", "GET /a.html%20 HTTP/1.0"},
      {"/a.html\t#part", "GET /a.html%09 HTTP/1.0"},
  };
  for (const auto& [Path, Line] : Cases) {
    H.URL = S.Url(Path);
    H.Get();
  }
  const auto R = S.Server.Requests();
  ASSERT_EQ(R.size(), std::size(Cases));
  for (std::size_t I = 0; I < R.size(); ++I) {
    EXPECT_EQ(R[I].substr(0, R[I].find("\r\n")), Cases[I].second);
  }
}

TEST(HttpRequest, OptionalHeadersComeInTheirOrder) {
  TReplyServer S("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
  THttpCli H(nullptr);
  H.URL = "http://joe:pw@127.0.0.1:" + S.Server.PortStr() + "/";
  H.Sender = "me@test";
  H.Reference = "http://ref/";
  H.AcceptLanguage = "de";
  H.NoCache = true;
  H.ModifiedSince = 36526.5;  // 2000-01-01 12:00
  H.Cookie = "k=v";
  H.ContentRangeBegin = "10";
  H.Get();
  EXPECT_EQ(H.Username, "joe");
  EXPECT_TRUE(H.ContentRangeBegin.empty());
  ASSERT_EQ(S.Server.Requests().size(), 1u);
  EXPECT_EQ(S.Server.Requests()[0],
            "GET / HTTP/1.0\r\nFrom: me@test\r\nAccept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
            "Referer: http://ref/\r\nAccept-Language: de\r\nUser-Agent: Mozilla/3.0 (compatible)\r\n"
            "Host: 127.0.0.1:" +
                S.Server.PortStr() +
                "\r\nPragma: no-cache\r\nIf-Modified-Since: Sat, 01 Jan 2000 12:00:00 GMT\r\n"
                "Authorization: Basic am9lOnB3\r\nCookie: k=v\r\nRange: bytes=10-\r\n\r\n");
}

TEST(HttpRequest, ProxyGetsTheWholeAddressAndItsCredentials) {
  TReplyServer Proxy("HTTP/1.0 200 OK\r\n\r\nvia proxy");
  THttpCli H(nullptr);
  TMemoryStream Body;
  H.RcvdStream = &Body;
  H.Proxy = "127.0.0.1:" + Proxy.Server.PortStr();
  H.ProxyPort = "1";  // the port written in Proxy wins
  H.ProxyUsername = "pu";
  H.ProxyPassword = "pp";
  H.URL = "http://target.test:81/x.htm";
  H.Get();
  ASSERT_EQ(Proxy.Server.Requests().size(), 1u);
  EXPECT_EQ(Proxy.Server.Requests()[0], "GET http://target.test:81/x.htm HTTP/1.0\r\n" + DefaultHeaders +
                                            "Host: target.test:81\r\nProxy-Authorization: Basic cHU6cHA=\r\n\r\n");
  EXPECT_EQ(H.StatusCode(), 200);
}

TEST(HttpRequest, AControlByteInTheHostOrAHeaderValueIsRefusedWithoutARequest) {
  TReplyServer S("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
  const std::string Port = S.Server.PortStr();
  struct TCase {
    const char* Name;
    std::function<void(THttpCli&)> Set;
  } Cases[] = {
      {"host", [&](THttpCli& H) { H.URL = "http://127.0.0.1\r\nX-Injected: 1/"; }},
      {"host", [&](THttpCli& H) { H.URL = "http://127.0.0.1 x:" + Port + "/"; }},
      {"user agent", [&](THttpCli& H) { H.Agent = "ZUB\r\nX-Injected: 1"; }},
      {"referrer", [&](THttpCli& H) { H.Reference = "http://ref/\nX-Injected: 1"; }},
      {"cookie", [&](THttpCli& H) { H.Cookie = std::string("k=v\0X", 5); }},
  };
  for (const TCase& C : Cases) {
    THttpCli H(nullptr);
    H.URL = S.Url("/");
    C.Set(H);
    try {
      H.Get();
      ADD_FAILURE() << C.Name << ": no exception";
    } catch (const EHttpException& E) {
      EXPECT_EQ(E.ErrorCode, httperrControlByte) << C.Name;
      EXPECT_NE(E.Message().find(C.Name), std::string::npos) << E.Message();
      EXPECT_NE(H.ReasonPhrase().find("control character"), std::string::npos) << H.ReasonPhrase();
    }
  }
  // A header line changed on its way out is checked where it is written: the request ends unsent.
  THttpCli H(nullptr);
  TDone Done;
  Done.Attach(H);
  H.URL = S.Url("/");
  H.OnBeforeHeaderSend = [](TObject*, const std::string&, TStrings* L) { L->Add("X-Extra: a\rX-Injected: 1"); };
  H.GetASync();
  ASSERT_TRUE(PumpUntil([&] { return Done.Count == 1; }));
  EXPECT_EQ(H.ReasonPhrase(), "The request was refused: a header holds a control character.");
  for (const std::string& R : S.Server.Requests()) {
    EXPECT_EQ(R.find("X-Injected"), std::string::npos) << R;
  }
}

// ---- Events -----------------------------------------------------------------------------------------------------

TEST(HttpEvents, GetFiresEveryEventInOrder) {
  TReplyServer S("HTTP/1.0 200 OK\r\nSet-Cookie: a=b\r\nContent-Type: Text/HTML\r\n\r\n<p>hi</p>");
  THttpCli H(nullptr);
  std::vector<std::string> Log;
  auto Add = [&](const std::string& E) {
    if (Log.empty() || Log.back() != E || E != "DocData") {
      Log.push_back(E);
    }
  };
  const char* States[] = {"Ready", "NotConnected", "Connected", "DnsLookup", "DnsLookupDone", "WaitingHeader",
                          "WaitingBody", "Aborting"};
  H.OnStateChange = [&](TObject*) { Add(std::string("State:") + States[H.HttpState()]); };
  H.OnSessionConnected = [&](TObject*) { Add("SessionConnected"); };
  H.OnRequestHeaderBegin = [&](TObject*) { Add("RequestHeaderBegin"); };
  H.OnBeforeHeaderSend = [&](TObject*, const std::string& M, TStrings* L) {
    Add("BeforeHeaderSend:" + M + ":" + std::to_string(L->Count()));
  };
  H.OnCommand = [&](TObject*, std::string& Line) { Add("Command:" + Line); };
  H.OnRequestHeaderEnd = [&](TObject*) { Add("RequestHeaderEnd"); };
  H.OnHeaderBegin = [&](TObject*) { Add("HeaderBegin"); };
  H.OnCookie = [&](TObject*, const std::string& V, bool&) { Add("Cookie:" + V); };
  H.OnHeaderData = [&](TObject*) { Add("HeaderData"); };
  H.OnHeaderEnd = [&](TObject*) { Add("HeaderEnd"); };
  H.OnDocBegin = [&](TObject*) { Add("DocBegin"); };
  H.OnDocData = [&](TObject*, const void*, int) { Add("DocData"); };
  H.OnDocEnd = [&](TObject*) { Add("DocEnd"); };
  H.OnRequestDone = [&](TObject*, THttpRequest, Word E) { Add("RequestDone:" + std::to_string(E)); };
  H.URL = S.Url("/a.htm");
  H.GetASync();
  ASSERT_TRUE(PumpUntil([&] { return !Log.empty() && Log.back().rfind("RequestDone", 0) == 0; }));
  PumpFor(50);
  const std::vector<std::string> Expected = {"State:NotConnected",
                                             "State:DnsLookup",
                                             "State:DnsLookupDone",
                                             "State:Connected",
                                             "SessionConnected",
                                             "State:WaitingHeader",
                                             "RequestHeaderBegin",
                                             "BeforeHeaderSend:GET:4",
                                             "Command:GET /a.htm HTTP/1.0",
                                             "Command:Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*",
                                             "Command:User-Agent: Mozilla/3.0 (compatible)",
                                             "Command:Host: 127.0.0.1:" + S.Server.PortStr(),
                                             "RequestHeaderEnd",
                                             "Command:",
                                             "HeaderBegin",
                                             "HeaderData",
                                             "Cookie:a=b",
                                             "HeaderData",
                                             "HeaderData",
                                             "State:WaitingBody",
                                             "HeaderEnd",
                                             "DocBegin",
                                             "DocData",
                                             "DocEnd",
                                             "State:Ready",
                                             "RequestDone:0"};
  EXPECT_EQ(Log, Expected);
  EXPECT_EQ(H.RcvdContentType(), "text/html");
  EXPECT_EQ(H.RcvdHeaderLines()->Count(), 3);
}

// ---- Replies ----------------------------------------------------------------------------------------------------

TEST(HttpReply, SplitAtEveryByteBoundaryParsesTheSame) {
  const std::string Reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-Long: v\r\n\r\nhello\r\nworld";
  // Each byte in its own read (CR and LF apart everywhere), then every two-piece split.
  std::vector<std::vector<std::string>> Splits;
  std::vector<std::string> Bytes;
  for (char C : Reply) {
    Bytes.emplace_back(1, C);
  }
  Splits.push_back(Bytes);
  for (std::size_t K = 1; K < Reply.size(); ++K) {
    Splits.push_back({Reply.substr(0, K), Reply.substr(K)});
  }
  std::atomic<std::size_t> Next{0};
  TServer Server([&](TConn& C, int) {
    C.ReadRequest();
    C.SendPieces(Splits[Next++], 3);
  });
  THttpCli H(nullptr);
  for (std::size_t I = 0; I < Splits.size(); ++I) {
    TMemoryStream Body;
    H.RcvdStream = &Body;
    H.URL = "http://127.0.0.1:" + Server.PortStr() + "/";
    H.Get();
    std::string Got(static_cast<const char*>(Body.Memory()), static_cast<std::size_t>(Body.Size()));
    EXPECT_EQ(H.StatusCode(), 200) << I;
    EXPECT_EQ(H.ReasonPhrase(), "OK") << I;
    EXPECT_EQ(H.RcvdContentType(), "text/plain") << I;
    EXPECT_EQ(Got, "hello\r\nworld") << I;
    EXPECT_EQ(H.RcvdHeaderLines()->Count(), 3) << I;
  }
}

TEST(HttpReply, ContentLengthZeroCompletesBeforeTheServerCloses) {
  std::atomic<bool> Release{false};
  TServer Server([&](TConn& C, int) {
    C.ReadRequest();
    C.Send("HTTP/1.0 204 No Content\r\nContent-Length: 0\r\n\r\n");
    while (!Release) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  THttpCli H(nullptr);
  TDone Done;
  Done.Attach(H);
  H.URL = "http://127.0.0.1:" + Server.PortStr() + "/";
  H.GetASync();
  EXPECT_TRUE(PumpUntil([&] { return Done.Count == 1; }, 10000));
  Release = true;
  EXPECT_EQ(H.StatusCode(), 204);
  EXPECT_EQ(H.RcvdContentLength(), 0);
}

// Lengths past 2 GB are kept as they were announced (a short body is then seen as ended early); the same length
// twice and an explicit "identity" encoding are no fault.
TEST(HttpReply, LargeLengthsAndRepeatedEqualLengthsAreKept) {
  const std::string Reply =
      "HTTP/1.0 200 OK\r\nContent-Length: 99999999999999\r\nContent-Length:  99999999999999 "
      "\r\nContent-Encoding: identity\r\n\r\nshort";
  TReplyServer S(Reply);
  THttpCli H(nullptr);
  TMemoryStream Body;
  H.RcvdStream = &Body;
  H.URL = S.Url();
  H.Get();
  EXPECT_EQ(H.StatusCode(), 200);
  EXPECT_EQ(H.RcvdContentLength(), 99999999999999LL);
  EXPECT_EQ(H.RcvdBodyCount(), 5);
}

TEST(HttpReply, ErrorReplyKeepsOnlyTheBodyThatCameWithItsHeader) {
  TServer Server([&](TConn& C, int) {
    C.ReadRequest();
    C.Send("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n<b>first</b>");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    C.Send("second");
  });
  THttpCli H(nullptr);
  TMemoryStream Body;
  H.RcvdStream = &Body;
  H.URL = "http://127.0.0.1:" + Server.PortStr() + "/missing.htm";
  try {
    H.Get();
    FAIL() << "no exception";
  } catch (const EHttpException& E) {
    EXPECT_EQ(E.ErrorCode, 404);
    EXPECT_EQ(E.Message(), "Not Found");
  }
  EXPECT_EQ(std::string(static_cast<const char*>(Body.Memory()), static_cast<std::size_t>(Body.Size())),
            "<b>first</b>");
}

TEST(HttpReply, HtmlAsFirstLineIsTakenWholeAsBody) {
  const std::string Page = "<HtMl><body>\r\nhi\n</body></html>";
  TReplyServer S(Page);
  THttpCli H(nullptr);
  TMemoryStream Body;
  H.RcvdStream = &Body;
  H.URL = S.Url("/setup.exe");
  H.Get();
  EXPECT_EQ(std::string(static_cast<const char*>(Body.Memory()), static_cast<std::size_t>(Body.Size())), Page);
  EXPECT_EQ(H.RcvdContentType(), "text/html");
  EXPECT_EQ(H.StatusCode(), 0);
}

TEST(HttpReply, ExeDocumentServedAsHtmlIsNamedHtm) {
  TReplyServer S("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>");
  THttpCli H(nullptr);
  H.URL = S.Url("/dl/setup.exe?v=2");
  H.Get();
  EXPECT_EQ(H.DocName(), "setup.htm");
}

// ---- Redirections -----------------------------------------------------------------------------------------------

TEST(HttpRedirect, RelativeAbsoluteAndCrossHostLocationsAreFollowed) {
  TServer Other([&](TConn& C, int) {
    Other.Record(C.ReadRequest());
    C.Send("HTTP/1.0 200 OK\r\n\r\nother host");
  });
  std::string OtherUrl = "http://127.0.0.1:" + Other.PortStr() + "/far/end.htm";
  TServer Server([&](TConn& C, int I) {
    Server.Record(C.ReadRequest());
    switch (I) {
      case 0: C.Send("HTTP/1.0 302 Found\r\nLocation: /new/place.htm\r\n\r\n"); break;
      case 1: C.Send("HTTP/1.0 302 Found\r\nLocation: next.htm\r\n\r\n"); break;
      case 2: C.Send("HTTP/1.0 301 Moved\r\nLocation: " + OtherUrl + "\r\n\r\n"); break;
      default: C.Send("HTTP/1.0 500 Unexpected\r\n\r\n"); break;
    }
  });
  THttpCli H(nullptr);
  TMemoryStream Body;
  H.RcvdStream = &Body;
  TStringStream Posted("data");
  H.PostStream = &Posted;
  std::vector<std::string> Locations;
  H.OnLocationChange = [&](TObject*) { Locations.push_back(H.CurrentLocation()); };
  TDone Done;
  Done.Attach(H);
  H.URL = "http://127.0.0.1:" + Server.PortStr() + "/start.htm";
  H.PostASync();
  ASSERT_TRUE(PumpUntil([&] { return Done.Count == 1; }));
  PumpFor(50);
  EXPECT_EQ(Done.Count, 1);
  EXPECT_EQ(Done.Rq, httpGET);  // a redirected POST goes on as GET
  auto R = Server.Requests();
  ASSERT_EQ(R.size(), 3u);
  EXPECT_EQ(R[0].substr(0, R[0].find("\r\n")), "POST /start.htm HTTP/1.0");
  EXPECT_EQ(R[1].substr(0, R[1].find("\r\n")), "GET /new/place.htm HTTP/1.0");
  EXPECT_EQ(R[2].substr(0, R[2].find("\r\n")), "GET /new/next.htm HTTP/1.0");
  ASSERT_EQ(Other.Requests().size(), 1u);
  EXPECT_EQ(Other.Requests()[0].substr(0, Other.Requests()[0].find("\r\n")), "GET /far/end.htm HTTP/1.0");
  // The locations keep the servers' ports.
  const std::string Host = "http://127.0.0.1:" + Server.PortStr();
  EXPECT_EQ(Locations, (std::vector<std::string>{Host + "/new/place.htm", Host + "/new/next.htm", OtherUrl}));
  EXPECT_EQ(H.StatusCode(), 200);
  EXPECT_EQ(H.DocName(), "end.htm");
  EXPECT_EQ(std::string(static_cast<const char*>(Body.Memory()), static_cast<std::size_t>(Body.Size())), "other host");
}

TEST(HttpRedirect, EndlessChainEndsWithAnError) {
  TServer Server([&](TConn& C, int) {
    C.ReadRequest();
    C.Send("HTTP/1.0 302 Found\r\nLocation: /again\r\n\r\n");
  });
  THttpCli H(nullptr);
  TDone Done;
  Done.Attach(H);
  H.URL = "http://127.0.0.1:" + Server.PortStr() + "/";
  H.GetASync();
  ASSERT_TRUE(PumpUntil([&] { return Done.Count == 1; }, 10000));
  PumpFor(50);
  EXPECT_EQ(Done.Count, 1);
  EXPECT_EQ(H.StatusCode(), 404);
  EXPECT_EQ(H.ReasonPhrase(), "Too many redirections");
  EXPECT_EQ(Server.Accepted(), THttpCli::MaxRedirections + 1);
}

bool HasAuthorization(const std::string& Request) { return Request.find("\r\nAuthorization: ") != std::string::npos; }

TEST(HttpRedirect, CredentialsGoOnlyToTheOriginTheyWereGivenFor) {
  std::string BackUrl;
  TServer Other([&](TConn& C, int) {
    Other.Record(C.ReadRequest());
    C.Send("HTTP/1.0 302 Found\r\nLocation: " + BackUrl + "\r\n\r\n");
  });
  TServer Server([&](TConn& C, int I) {
    Server.Record(C.ReadRequest());
    if (I == 0) {
      C.Send("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:" + Other.PortStr() + "/elsewhere\r\n\r\n");
    } else {
      C.Send("HTTP/1.0 200 OK\r\n\r\nback");
    }
  });
  BackUrl = "http://127.0.0.1:" + Server.PortStr() + "/back";
  THttpCli H(nullptr);
  H.Username = "user";
  H.Password = "secret";
  H.URL = "http://127.0.0.1:" + Server.PortStr() + "/start";
  H.Get();
  EXPECT_EQ(H.StatusCode(), 200);
  // The same host on another port is another origin; back on the first one, the credentials are sent again.
  ASSERT_EQ(Other.Requests().size(), 1u);
  EXPECT_FALSE(HasAuthorization(Other.Requests()[0])) << Other.Requests()[0];
  ASSERT_EQ(Server.Requests().size(), 2u);
  EXPECT_TRUE(HasAuthorization(Server.Requests()[0]));
  EXPECT_TRUE(HasAuthorization(Server.Requests()[1]));
  EXPECT_EQ(H.Username, "user");
}

TEST(HttpRedirect, ThroughAProxyOnlyTheProxyCredentialsFollowToAnotherHost) {
  TServer Proxy([&](TConn& C, int I) {
    Proxy.Record(C.ReadRequest());
    C.Send(I == 0 ? "HTTP/1.0 302 Found\r\nLocation: http://other.test/y\r\n\r\n" : "HTTP/1.0 200 OK\r\n\r\ny");
  });
  THttpCli H(nullptr);
  H.Proxy = "127.0.0.1:" + Proxy.PortStr();
  H.ProxyUsername = "pu";
  H.ProxyPassword = "pp";
  H.URL = "http://user:secret@target.test/x";
  H.Get();
  auto R = Proxy.Requests();
  ASSERT_EQ(R.size(), 2u);
  EXPECT_TRUE(HasAuthorization(R[0]));
  EXPECT_EQ(R[1], "GET http://other.test/y HTTP/1.0\r\n" + DefaultHeaders +
                      "Host: other.test\r\nProxy-Authorization: Basic cHU6cHA=\r\n\r\n");
}

// One redirection form: the first server answers the first request with Location (where "{P}" stands for its
// own port and "{Q}" for the other server's), every further request with 200. The client starts at Start with the
// user's credentials "user:secret" (directly, or through the first server as its proxy).
struct TRedirectCase {
  const char* Name;
  bool ThroughProxy;
  const char* Start;     // the address the client is given ("{P}" replaced)
  const char* Location;  // the Location the first reply names
  bool AtOtherServer;    // the second request reaches the other server
  const char* Line;      // the second request's first line ("{P}" and "{Q}" replaced)
  const char* Auth;      // its Authorization value, or "" for none
};

void PrintTo(const TRedirectCase& Case, std::ostream* Out) { *Out << Case.Name; }

std::string FillPorts(std::string S, const std::string& P, const std::string& Q) {
  for (std::size_t At = S.find("{P}"); At != std::string::npos; At = S.find("{P}")) {
    S.replace(At, 3, P);
  }
  for (std::size_t At = S.find("{Q}"); At != std::string::npos; At = S.find("{Q}")) {
    S.replace(At, 3, Q);
  }
  return S;
}

std::string AuthorizationOf(const std::string& Request) {
  const std::size_t At = Request.find("\r\nAuthorization: ");
  return At == std::string::npos ? std::string() : Request.substr(At + 17, Request.find("\r\n", At + 17) - (At + 17));
}

class HttpRedirectForm : public ::testing::TestWithParam<TRedirectCase> {};

TEST_P(HttpRedirectForm, IsResolvedAsABrowserDoesAndCredentialsStayWithTheirOrigin) {
  const TRedirectCase& Case = GetParam();
  std::string Location;
  TServer Other([&](TConn& C, int) {
    Other.Record(C.ReadRequest());
    C.Send("HTTP/1.0 200 OK\r\n\r\nother");
  });
  TServer First([&](TConn& C, int I) {
    First.Record(C.ReadRequest());
    C.Send(I == 0 ? "HTTP/1.0 302 Found\r\nLocation: " + Location + "\r\n\r\n" : "HTTP/1.0 200 OK\r\n\r\nfirst");
  });
  const std::string P = First.PortStr();
  const std::string Q = Other.PortStr();
  Location = FillPorts(Case.Location, P, Q);
  THttpCli H(nullptr);
  TMemoryStream Body;
  H.RcvdStream = &Body;
  if (Case.ThroughProxy) {
    H.Proxy = "127.0.0.1:" + P;
  }
  H.Username = "user";
  H.Password = "secret";
  H.URL = FillPorts(Case.Start, P, Q);
  TDone Done;
  Done.Attach(H);
  H.GetASync();
  ASSERT_TRUE(PumpUntil([&] { return Done.Count == 1; }));
  EXPECT_EQ(H.StatusCode(), 200) << H.ReasonPhrase();
  const auto FirstRequests = First.Requests();
  ASSERT_FALSE(FirstRequests.empty());
  EXPECT_EQ(AuthorizationOf(FirstRequests[0]), "Basic dXNlcjpzZWNyZXQ=");
  const auto Second =
      Case.AtOtherServer ? Other.Requests() : std::vector<std::string>(FirstRequests.begin() + 1, FirstRequests.end());
  ASSERT_EQ(Second.size(), 1u) << "first server " << FirstRequests.size() << ", other " << Other.Requests().size();
  EXPECT_EQ(Second[0].substr(0, Second[0].find("\r\n")), FillPorts(Case.Line, P, Q));
  EXPECT_EQ(AuthorizationOf(Second[0]), Case.Auth) << Second[0];
}

const TRedirectCase RedirectCases[] = {
    // user:secret = dXNlcjpzZWNyZXQ=, u:p = dTpw
    {"AbsolutePath", false, "http://127.0.0.1:{P}/dir/sub/page.htm", "/x", false, "GET /x HTTP/1.0",
     "Basic dXNlcjpzZWNyZXQ="},
    {"DotDotClimbs", false, "http://127.0.0.1:{P}/dir/sub/page.htm", "../up.htm", false, "GET /dir/up.htm HTTP/1.0",
     "Basic dXNlcjpzZWNyZXQ="},
    {"DotDotStopsAtTheRoot", false, "http://127.0.0.1:{P}/a/page.htm", "../../../top.htm", false,
     "GET /top.htm HTTP/1.0", "Basic dXNlcjpzZWNyZXQ="},
    {"SchemeRelativeNamesAnotherServer", false, "http://127.0.0.1:{P}/dir/page.htm", "//127.0.0.1:{Q}/x", true,
     "GET /x HTTP/1.0", ""},
    {"AnotherPortIsAnotherOrigin", false, "http://127.0.0.1:{P}/", "http://127.0.0.1:{Q}/x", true, "GET /x HTTP/1.0",
     ""},
    {"UpperCaseSchemeSameOrigin", false, "http://127.0.0.1:{P}/", "HTTP://127.0.0.1:{P}/x", false, "GET /x HTTP/1.0",
     "Basic dXNlcjpzZWNyZXQ="},
    {"SchemeWithoutSlashesIsRelative", false, "http://127.0.0.1:{P}/dir/page.htm", "http:@127.0.0.1:{Q}/x", false,
     "GET /dir/@127.0.0.1:{Q}/x HTTP/1.0", "Basic dXNlcjpzZWNyZXQ="},
    {"BackslashEndsTheHost", false, "http://127.0.0.1:{P}/", "http://127.0.0.1:{P}\\@evil.invalid/x", false,
     "GET /@evil.invalid/x HTTP/1.0", "Basic dXNlcjpzZWNyZXQ="},
    {"UserWithoutPasswordGetsNothingElsewhere", false, "http://127.0.0.1:{P}/", "http://user@127.0.0.1:{Q}/x", true,
     "GET /x HTTP/1.0", ""},
    {"CredentialsInTheLocationGoWithIt", false, "http://127.0.0.1:{P}/", "http://u:p@127.0.0.1:{Q}/x", true,
     "GET /x HTTP/1.0", "Basic dTpw"},
    {"BlankBeforeTheFragmentIsEscaped", false, "http://127.0.0.1:{P}/dir/page.htm", "a.html #part", false,
     "GET /dir/a.html%20 HTTP/1.0", "Basic dXNlcjpzZWNyZXQ="},
    {"ControlByteBeforeTheFragmentIsEscaped", false, "http://127.0.0.1:{P}/", "/a.html\x01#part", false,
     "GET /a.html%01 HTTP/1.0", "Basic dXNlcjpzZWNyZXQ="},
    {"HttpsToHttpIsAnotherOrigin", false, "https://127.0.0.1:{P}/", "http://127.0.0.1:{P}/x", false, "GET /x HTTP/1.0",
     ""},
    {"ProxySchemeWithoutSlashesStaysOnTheHost", true, "http://fuzz.test/dir/page.htm", "http:@evil.example/x", false,
     "GET http://fuzz.test/dir/@evil.example/x HTTP/1.0", "Basic dXNlcjpzZWNyZXQ="},
    {"ProxySchemeRelative", true, "http://fuzz.test/dir/page.htm", "//evil.example/x", false,
     "GET http://evil.example/x HTTP/1.0", ""},
    {"ProxyDotDot", true, "http://fuzz.test/dir/sub/page.htm", "../x?q=1#frag", false,
     "GET http://fuzz.test/dir/x?q=1 HTTP/1.0", "Basic dXNlcjpzZWNyZXQ="},
    {"ProxyAnotherPort", true, "http://fuzz.test/", "http://fuzz.test:8080/x", false,
     "GET http://fuzz.test:8080/x HTTP/1.0", ""},
    {"ProxyDefaultPortWrittenOut", true, "http://fuzz.test/", "http://FUZZ.test:80/x", false,
     "GET http://fuzz.test/x HTTP/1.0", "Basic dXNlcjpzZWNyZXQ="},
    {"ProxyUserPartIsNotOnTheWire", true, "http://fuzz.test/", "http://u:p@other.test/x", false,
     "GET http://other.test/x HTTP/1.0", "Basic dTpw"},
    {"ProxyAtSignInTheUserPart", true, "http://fuzz.test/", "http://fuzz.test@evil.example/x", false,
     "GET http://evil.example/x HTTP/1.0", ""},
};

INSTANTIATE_TEST_SUITE_P(Forms, HttpRedirectForm, ::testing::ValuesIn(RedirectCases),
                         [](const ::testing::TestParamInfo<TRedirectCase>& I) { return std::string(I.param.Name); });

std::string HostLineOf(const std::string& Request) {
  const std::size_t At = Request.find("\r\nHost: ");
  return At == std::string::npos ? std::string() : Request.substr(At + 8, Request.find("\r\n", At + 8) - (At + 8));
}

TEST(HttpRequest, TheHostLineNamesThePortWhenItIsNotTheDefaultOne) {
  // Directly, and after a redirection to another name of the same address: a server that builds its redirections
  // from the Host line keeps the client on its port.
  std::string Location;
  TServer Server([&](TConn& C, int I) {
    Server.Record(C.ReadRequest());
    C.Send(I == 0 ? "HTTP/1.0 302 Found\r\nLocation: " + Location + "\r\n\r\n" : "HTTP/1.0 200 OK\r\n\r\nx");
  });
  const std::string P = Server.PortStr();
  Location = "http://localhost:" + P + "/landing.html";
  THttpCli H(nullptr);
  H.URL = "http://127.0.0.1:" + P + "/away.html";
  H.Get();
  EXPECT_EQ(H.StatusCode(), 200) << H.ReasonPhrase();
  auto R = Server.Requests();
  ASSERT_EQ(R.size(), 2u);
  EXPECT_EQ(HostLineOf(R[0]), "127.0.0.1:" + P);
  EXPECT_EQ(HostLineOf(R[1]), "localhost:" + P);
  // Through a proxy: the default port is left out however it is written, any other one is named.
  struct TCase {
    const char* Url;
    const char* Location;  // the proxy's first answer redirects here when not null
    const char* Host;      // the Host line of the last request
  };
  const TCase Cases[] = {
      {"http://fuzz.test:80/", nullptr, "fuzz.test"},
      {"http://fuzz.test:080/", nullptr, "fuzz.test"},
      {"http://fuzz.test:8000/", nullptr, "fuzz.test:8000"},
      {"http://fuzz.test/", "http://other.test:8080/y", "other.test:8080"},
      {"http://fuzz.test:8000/", "/dir2/", "fuzz.test:8000"},
      {"http://fuzz.test:8000/", "http://fuzz.test:80/z", "fuzz.test"},
  };
  for (const TCase& C : Cases) {
    TServer Proxy([&](TConn& Conn, int I) {
      Proxy.Record(Conn.ReadRequest());
      Conn.Send(I == 0 && C.Location ? "HTTP/1.0 302 Found\r\nLocation: " + std::string(C.Location) + "\r\n\r\n"
                                     : "HTTP/1.0 200 OK\r\n\r\ny");
    });
    THttpCli Via(nullptr);
    Via.Proxy = "127.0.0.1:" + Proxy.PortStr();
    Via.URL = C.Url;
    Via.Get();
    const auto Sent = Proxy.Requests();
    ASSERT_EQ(Sent.size(), C.Location ? 2u : 1u) << C.Url;
    EXPECT_EQ(HostLineOf(Sent.back()), C.Host) << C.Url;
  }
}

TEST(HttpRedirect, AnotherNameOfTheSameAddressIsAnotherOrigin) {
  // The site is 127.0.0.1:P; its page redirects to localhost:P, which the credentials were not given for.
  TServer Server([&](TConn& C, int I) {
    Server.Record(C.ReadRequest());
    C.Send(I == 0 ? "HTTP/1.0 302 Found\r\nLocation: http://localhost:" + Server.PortStr() + "/landing.html\r\n\r\n"
                  : "HTTP/1.0 200 OK\r\n\r\nlanded");
  });
  THttpCli H(nullptr);
  H.Username = "user";
  H.Password = "secret";
  H.URL = "http://127.0.0.1:" + Server.PortStr() + "/away.html";
  H.Get();
  EXPECT_EQ(H.StatusCode(), 200) << H.ReasonPhrase();
  const auto R = Server.Requests();
  ASSERT_EQ(R.size(), 2u);
  EXPECT_EQ(AuthorizationOf(R[0]), "Basic dXNlcjpzZWNyZXQ=");
  EXPECT_EQ(R[1].substr(0, R[1].find("\r\n")), "GET /landing.html HTTP/1.0");
  EXPECT_EQ(AuthorizationOf(R[1]), "") << R[1];
}

TEST(HttpRequest, CredentialsWrittenInTheAddressAreReadAsBrowsersReadThem) {
  struct TCase {
    const char* UserPart;  // before "@127.0.0.1:P/"
    const char* Auth;
    const char* User;  // the Username property afterwards
  };
  const TCase Cases[] = {
      {"u:p%20w", "Basic dTpwIHc=", "u"},                 // escapes decoded: "u:p w"
      {"a@b", "Basic YUBiOg==", "a@b"},                   // the user part ends at the last '@'
      {"user:secret", "Basic dXNlcjpzZWNyZXQ=", "user"},  // as written
  };
  for (const TCase& C : Cases) {
    TReplyServer S("HTTP/1.0 200 OK\r\n\r\nfine");
    THttpCli H(nullptr);
    H.URL = "http://" + std::string(C.UserPart) + "@127.0.0.1:" + S.Server.PortStr() + "/dir/";
    H.Get();
    EXPECT_EQ(H.StatusCode(), 200) << C.UserPart << ": " << H.ReasonPhrase();
    EXPECT_EQ(H.Username, C.User);
    const auto R = S.Server.Requests();
    ASSERT_EQ(R.size(), 1u) << C.UserPart;
    EXPECT_EQ(R[0].substr(0, R[0].find("\r\n")), "GET /dir/ HTTP/1.0");
    EXPECT_EQ(HostLineOf(R[0]), "127.0.0.1:" + S.Server.PortStr());
    EXPECT_EQ(AuthorizationOf(R[0]), C.Auth) << C.UserPart;
  }
}

TEST(HttpReply, ChunkedAndCompressedBodiesAreReadAsTheDocument) {
  const std::string Page = "<p>Hello, world: caf\xC3\xA9</p>\n";
  const std::string Gzip = Compressed(Page, 16 + MAX_WBITS);
  struct TCase {
    const char* Name;
    std::vector<std::string> Pieces;  // the reply, sent piece by piece
  };
  const std::string Chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const std::string GzipHead =
      "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(Gzip.size()) + "\r\n\r\n";
  auto Hex = [](std::size_t N) {
    char B[32];
    std::snprintf(B, sizeof B, "%zx", N);
    return std::string(B);
  };
  const TCase Cases[] = {
      {"Chunked",
       {Chunked + "5\r\n<p>He\r\nA", ";ext=1\r", "\nllo, world\r\n",
        Hex(Page.size() - 15) + "\r\n" + Page.substr(15) + "\r\n0\r\nX-Trailer: 1\r\n\r\n"}},
      {"ChunkedWithWhatFollowsTheLastChunkIgnored",
       {Chunked + Hex(Page.size()) + "\r\n" + Page + "\r\n0\r\n\r\nHTTP/1.1 200 OK\r\n\r\nnot this"}},
      {"Gzip", {GzipHead + Gzip.substr(0, 7), Gzip.substr(7)}},
      {"XGzipWithoutLength", {"HTTP/1.0 200 OK\r\nContent-Encoding: x-gzip\r\n\r\n" + Gzip}},
      {"DeflateInItsZlibWrapper",
       {"HTTP/1.0 200 OK\r\nContent-Encoding: deflate\r\n\r\n" + Compressed(Page, MAX_WBITS)}},
      {"RawDeflate", {"HTTP/1.0 200 OK\r\nContent-Encoding: deflate\r\n\r\n" + Compressed(Page, -MAX_WBITS)}},
      {"ChunkedGzip",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n" + Hex(10) + "\r\n" +
            Gzip.substr(0, 10) + "\r\n",
        Hex(Gzip.size() - 10) + "\r\n" + Gzip.substr(10) + "\r\n0\r\n\r\n"}},
  };
  for (const TCase& C : Cases) {
    TServer Server([&](TConn& Conn, int) {
      Conn.ReadRequest();
      Conn.SendPieces(C.Pieces);
    });
    THttpCli H(nullptr);
    TMemoryStream Body;
    H.RcvdStream = &Body;
    H.URL = "http://127.0.0.1:" + Server.PortStr() + "/";
    H.Get();
    EXPECT_EQ(H.StatusCode(), 200) << C.Name << ": " << H.ReasonPhrase();
    EXPECT_EQ(std::string(static_cast<const char*>(Body.Memory()), static_cast<std::size_t>(Body.Size())), Page)
        << C.Name;
  }
}

TEST(HttpReply, ABodyThatWouldGrowPastTheLimitIsRefused) {
  TServer Server([&](TConn& Conn, int) {
    Conn.ReadRequest();
    Conn.Send("HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + GzipBomb());
  });
  THttpCli H(nullptr);
  long long Received = 0;
  H.OnDocData = [&](TObject*, const void*, int Len) { Received += Len; };
  H.URL = "http://127.0.0.1:" + Server.PortStr() + "/";
  EXPECT_THROW(H.Get(), EHttpException);
  EXPECT_EQ(H.ReasonPhrase(), "Invalid reply: the compressed body grows past 256 MB");
  EXPECT_FALSE(H.StatusFromReply());
  EXPECT_LE(Received, THttpCli::MaxInflatedBytes);
}

TEST(HttpRedirect, ALocationThatNamesNoValidAddressIsRefused) {
  for (const char* Location : {"http://bad host/x", "http://127.0.0.1:99999/x", "//[::1/x"}) {
    TServer Server([&](TConn& C, int) {
      C.ReadRequest();
      C.Send("HTTP/1.0 302 Found\r\nLocation: " + std::string(Location) + "\r\n\r\n");
    });
    THttpCli H(nullptr);
    TDone Done;
    Done.Attach(H);
    H.URL = "http://127.0.0.1:" + Server.PortStr() + "/";
    H.GetASync();
    ASSERT_TRUE(PumpUntil([&] { return Done.Count == 1; })) << Location;
    EXPECT_EQ(Server.Accepted(), 1) << Location;
    EXPECT_FALSE(H.StatusFromReply());
    EXPECT_EQ(H.ReasonPhrase(), "Redirection to an invalid address refused") << Location;
  }
}

TEST(HttpRedirect, AnotherSchemeIsRefusedWithoutARequest) {
  for (const char* Location : {"file:///etc/passwd", "https://127.0.0.1/x", "FTP://127.0.0.1/x"}) {
    TServer Server([&](TConn& C, int) {
      C.ReadRequest();
      C.Send("HTTP/1.0 302 Found\r\nLocation: " + std::string(Location) + "\r\n\r\n");
    });
    THttpCli H(nullptr);
    TDone Done;
    Done.Attach(H);
    H.URL = "http://127.0.0.1:" + Server.PortStr() + "/";
    H.GetASync();
    ASSERT_TRUE(PumpUntil([&] { return Done.Count == 1; })) << Location;
    PumpFor(50);
    EXPECT_EQ(Done.Count, 1);
    EXPECT_EQ(Server.Accepted(), 1) << Location;
    EXPECT_FALSE(H.StatusFromReply());
    const std::string Scheme = LowerCase(std::string(Location).substr(0, std::string(Location).find(':')));
    EXPECT_EQ(H.ReasonPhrase(), "Redirection to another scheme refused (" + Scheme + ":)");
  }
}

// ---- Failures and Abort -----------------------------------------------------------------------------------------

TEST(HttpFailure, RefusedConnectionEndsWith404AndRaisesForSyncCallers) {
  THttpCli H(nullptr);
  TDone Done;
  Done.Attach(H);
  H.URL = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/";
  H.GetASync();
  ASSERT_TRUE(PumpUntil([&] { return Done.Count == 1; }));
  PumpFor(50);
  EXPECT_EQ(Done.Count, 1);
  EXPECT_EQ(Done.Error, WSAECONNREFUSED);
  EXPECT_EQ(H.StatusCode(), 404);
  EXPECT_EQ(H.ReasonPhrase(), "Connection refused (Error #10061)");
  try {
    H.Get();
    FAIL() << "no exception";
  } catch (const EHttpException& E) {
    EXPECT_EQ(E.ErrorCode, 404);
    EXPECT_EQ(E.Message(), "Connection refused (Error #10061)");
  }
}

TEST(HttpFailure, UnknownHostCannotBeResolved) {
  TWinsockResolver R;
  R.Lookup = [](const std::string&, std::vector<std::uint32_t>&, std::string&) { return WSAHOST_NOT_FOUND; };
  TWinsockResolver Old = SetWinsockResolver(R);
  THttpCli H(nullptr);
  H.URL = "http://nowhere.test/";
  EXPECT_THROW(H.Get(), EHttpException);
  EXPECT_EQ(H.ReasonPhrase(), "can't resolve hostname to IP address");
  SetWinsockResolver(Old);
}

TEST(HttpFailure, BusyAndNothingToPostAreRefused) {
  TReplyServer S("HTTP/1.0 200 OK\r\n\r\n");
  THttpCli H(nullptr);
  TDone Done;
  Done.Attach(H);
  H.URL = S.Url();
  H.GetASync();
  try {
    H.GetASync();
    FAIL() << "no exception";
  } catch (const EHttpException& E) {
    EXPECT_EQ(E.ErrorCode, 1);
    EXPECT_EQ(E.Message(), "HTTP component is busy");
  }
  ASSERT_TRUE(PumpUntil([&] { return Done.Count == 1; }));
  try {
    H.PostASync();
    FAIL() << "no exception";
  } catch (const EHttpException& E) {
    EXPECT_EQ(E.ErrorCode, 2);
    EXPECT_EQ(E.Message(), "HTTP component has nothing to post");
  }
}

enum TAbortPoint { apLookup, apConnect, apTransfer };

class HttpAbort : public ::testing::TestWithParam<TAbortPoint> {};

TEST_P(HttpAbort, EndsWithExactlyOneRequestDoneAndTheClientStaysUsable) {
  static std::atomic<bool> Release{false};
  Release = false;
  TWinsockResolver R;
  R.Lookup = [](const std::string&, std::vector<std::uint32_t>& Addrs, std::string& Official) {
    while (!Release) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Addrs = {0x0100007F};
    Official = "slow.test";
    return 0;
  };
  TWinsockResolver Old = SetWinsockResolver(R);
  std::atomic<bool> Stop{false};
  TServer Server([&](TConn& C, int I) {
    C.ReadRequest();
    if (I == 0 && GetParam() == apTransfer) {
      C.Send("HTTP/1.0 200 OK\r\n\r\n" + std::string(20000, 'b'));
      while (!Stop && C.Send(std::string(4096, 'c'))) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      return;
    }
    C.Send("HTTP/1.0 200 OK\r\n\r\nfine");
  });
  THttpCli H(nullptr);
  TDone Done;
  Done.Attach(H);
  const std::string Direct = "http://127.0.0.1:" + Server.PortStr() + "/";
  H.URL = GetParam() == apLookup ? "http://slow.test:" + Server.PortStr() + "/" : Direct;
  bool AbortedInData = false;
  H.OnDocData = [&](TObject*, const void*, int) {
    if (!AbortedInData) {
      AbortedInData = true;
      H.Abort();
    }
  };
  H.GetASync();
  if (GetParam() == apLookup) {
    EXPECT_EQ(H.HttpState(), httpDnsLookup);
    H.Abort();
  } else if (GetParam() == apConnect) {
    EXPECT_EQ(H.HttpState(), httpDnsLookupDone);  // the dotted address answered, the connect is under way
    H.Abort();
  }
  ASSERT_TRUE(PumpUntil([&] { return Done.Count == 1; }));
  Release = true;
  Stop = true;
  PumpFor(100);
  EXPECT_EQ(Done.Count, 1);
  EXPECT_EQ(Done.Error, 3);
  EXPECT_EQ(H.StatusCode(), 404);
  EXPECT_EQ(H.ReasonPhrase(), "Connection aborted on request");
  EXPECT_EQ(H.HttpState(), httpReady);

  H.OnDocData = nullptr;
  TMemoryStream Body;
  H.RcvdStream = &Body;
  H.URL = Direct;
  H.Get();
  EXPECT_EQ(H.StatusCode(), 200);
  SetWinsockResolver(Old);
}

std::string AbortPointName(const ::testing::TestParamInfo<TAbortPoint>& I) {
  static const char* const Names[] = {"DuringLookup", "DuringConnect", "DuringTransfer"};
  return Names[I.param];
}

INSTANTIATE_TEST_SUITE_P(Points, HttpAbort, ::testing::Values(apLookup, apConnect, apTransfer), AbortPointName);

TEST(HttpParallel, ThreeAsynchronousRequestsComplete) {
  TServer Server([&](TConn& C, int) {
    std::string Req = C.ReadRequest();
    std::string Path = Req.substr(4, Req.find(' ', 4) - 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    C.Send("HTTP/1.0 200 OK\r\n\r\n" + Path + std::string(30000, '.'));
  });
  THttpCli Clients[3] = {THttpCli(nullptr), THttpCli(nullptr), THttpCli(nullptr)};
  TMemoryStream Bodies[3];
  int Done = 0;
  for (int I = 0; I < 3; ++I) {
    Clients[I].RcvdStream = &Bodies[I];
    Clients[I].URL = "http://127.0.0.1:" + Server.PortStr() + "/doc" + std::to_string(I);
    Clients[I].OnRequestDone = [&](TObject*, THttpRequest, Word E) {
      EXPECT_EQ(E, 0);
      ++Done;
    };
    Clients[I].GetASync();
  }
  ASSERT_TRUE(PumpUntil([&] { return Done == 3; }));
  for (int I = 0; I < 3; ++I) {
    std::string Got(static_cast<const char*>(Bodies[I].Memory()), static_cast<std::size_t>(Bodies[I].Size()));
    EXPECT_EQ(Got, "/doc" + std::to_string(I) + std::string(30000, '.'));
  }
}

// ---- Hostile servers --------------------------------------------------------------------------------------------

struct THostileCase {
  const char* Name;
  std::function<void(TConn&)> Script;
  const char* Reason;  // expected reason phrase, or "" for any
};

class HttpHostile : public ::testing::TestWithParam<THostileCase> {};

TEST_P(HttpHostile, RequestEndsWithAnErrorAndTheClientStaysUsable) {
  const THostileCase& C = GetParam();
  TServer Server([&](TConn& Conn, int I) {
    Conn.ReadRequest();
    if (I == 0) {
      C.Script(Conn);
    } else {
      Conn.Send("HTTP/1.0 200 OK\r\n\r\nfine");
    }
  });
  THttpCli H(nullptr);
  TDone Done;
  Done.Attach(H);
  long long Received = 0;
  H.OnDocData = [&](TObject*, const void*, int Len) {
    Received += Len;
    if (Received > 1000000) {
      H.Abort();  // the caller gives up on a body without end
    }
  };
  H.URL = "http://127.0.0.1:" + Server.PortStr() + "/";
  H.GetASync();
  ASSERT_TRUE(PumpUntil([&] { return Done.Count == 1; }, 10000));
  PumpFor(50);
  EXPECT_EQ(Done.Count, 1);
  EXPECT_EQ(H.StatusCode(), 404);
  EXPECT_FALSE(H.StatusFromReply());
  if (*C.Reason) {
    EXPECT_EQ(H.ReasonPhrase(), C.Reason);
  }
  H.OnDocData = nullptr;
  H.Get();
  EXPECT_EQ(H.StatusCode(), 200);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, HttpHostile,
    ::testing::Values(
        THostileCase{"OversizedHeaderLine",
                     [](TConn& C) { C.Send("HTTP/1.0 200 OK\r\nX-Big: " + std::string(20000, 'h') + "\r\n\r\n"); },
                     "HTTP line too long"},
        THostileCase{"EndlessHeaders",
                     [](TConn& C) {
                       C.Send("HTTP/1.0 200 OK\r\n");
                       for (int I = 0; I < 100000 && C.Send("X-More: " + std::to_string(I) + "\r\n"); ++I) {
                       }
                     },
                     "HTTP header too long"},
        THostileCase{"EndlessBody",
                     [](TConn& C) {
                       C.Send("HTTP/1.0 200 OK\r\n\r\n");
                       std::string Block(65536, 'e');
                       while (C.Send(Block)) {
                       }
                     },
                     "Connection aborted on request"},
        THostileCase{"GarbageStatusLine",
                     [](TConn& C) { C.Send(std::string("\x00\x01\xff\xfe garbage\r\n\r\nrest", 20)); }, ""},
        THostileCase{"StatusCodeOfTwentyDigits",
                     [](TConn& C) { C.Send("HTTP/1.1 99999999999999999999 Overflow\r\n\r\nbody"); },
                     "Invalid reply: malformed status line"},
        THostileCase{"StatusCodeOfTwoDigits", [](TConn& C) { C.Send("HTTP/1.0 20 OK\r\n\r\nbody"); },
                     "Invalid reply: malformed status line"},
        THostileCase{"StatusCodeWithSign", [](TConn& C) { C.Send("HTTP/1.0 -20 OK\r\n\r\nbody"); },
                     "Invalid reply: malformed status line"},
        THostileCase{"NegativeContentLength",
                     [](TConn& C) { C.Send("HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nbody"); },
                     "Invalid reply: invalid Content-Length (-5)"},
        THostileCase{"ContentLengthPastAnyCount",
                     [](TConn& C) { C.Send("HTTP/1.0 200 OK\r\nContent-Length: 9999999999999999999999\r\n\r\nb"); },
                     "Invalid reply: invalid Content-Length (9999999999999999999999)"},
        THostileCase{"ContentLengthList",
                     [](TConn& C) { C.Send("HTTP/1.0 200 OK\r\nContent-Length: 4, 4\r\n\r\nbody"); },
                     "Invalid reply: invalid Content-Length (4, 4)"},
        THostileCase{"ConflictingContentLengths",
                     [](TConn& C) { C.Send("HTTP/1.0 200 OK\r\nContent-Length: 4\r\nContent-Length: 40\r\n\r\nbody"); },
                     "Invalid reply: conflicting Content-Length fields"},
        THostileCase{"GzipBodyCutShort",
                     [](TConn& C) {
                       C.Send("HTTP/1.0 200 OK\r\nContent-Encoding: GZip\r\n\r\n" + std::string("\x1f\x8b\x08\x00", 4));
                     },
                     "Invalid reply: the connection closed before the compressed body ended"},
        THostileCase{"DeflateBodyCutShort",
                     [](TConn& C) { C.Send("HTTP/1.0 200 OK\r\nContent-Encoding: deflate\r\n\r\nx\x9c"); },
                     "Invalid reply: the connection closed before the compressed body ended"},
        THostileCase{"CorruptGzipBody",
                     [](TConn& C) {
                       C.Send("HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n" +
                              std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xff\xff\xff\xff", 14));
                     },
                     "Invalid reply: the compressed body is corrupt"},
        THostileCase{"EncodingTheClientCannotRead",
                     [](TConn& C) { C.Send("HTTP/1.0 200 OK\r\nContent-Encoding: br\r\n\r\n\x0b\x02\x80"); },
                     "Invalid reply: the body is sent in an encoding that was not asked for (Content-Encoding: br)"},
        THostileCase{"CutInsideTheHeader", [](TConn& C) { C.Send("HTTP/1.1 200 OK\r\nContent-Type: text/ht"); },
                     "Invalid reply: the connection closed before the header ended"},
        THostileCase{"CutBeforeTheBlankLine",
                     [](TConn& C) { C.Send("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\n"); },
                     "Invalid reply: the connection closed before the header ended"},
        THostileCase{"ChunkedBodyCutShort",
                     [](TConn& C) { C.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nonly part"); },
                     "Invalid reply: the connection closed before the chunked body ended"},
        THostileCase{"ChunkSizeNotHex",
                     [](TConn& C) { C.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nbody\r\n"); },
                     "Invalid reply: malformed chunked body (a chunk size of \"zz\")"},
        THostileCase{"ClosesWithoutAnswer", [](TConn&) {}, ""}),
    [](const ::testing::TestParamInfo<THostileCase>& I) { return std::string(I.param.Name); });

// ---- A body that streams without pause ------------------------------------------------------------------------

// While a server sends as fast as the client reads, the thread's timers still get their turn: the longest time
// between two ticks of a 10 ms timer while the body streams stays far below the second the reading took.
TEST(HttpStream, ABodyStreamingWithoutPauseLetsTheThreadsTimersRun) {
  using TSteady = std::chrono::steady_clock;
  std::atomic<bool> Stop{false};
  TServer Server([&](TConn& C, int) {
    C.ReadRequest();
    C.Send("HTTP/1.0 200 OK\r\n\r\n");
    const std::string Block(65536, 'e');
    while (!Stop && C.Send(Block)) {
    }
  });
  std::vector<TSteady::time_point> Ticks;
  const HWND Wnd = AllocateHWnd([&](TMessage& M) {
    if (M.Msg == WM_TIMER) {
      Ticks.push_back(TSteady::now());
    }
  });
  ASSERT_NE(SetTimer(Wnd, 1, 10, nullptr), 0u);
  THttpCli H(nullptr);
  TDone Done;
  Done.Attach(H);
  const auto Streaming = std::chrono::milliseconds(1500);
  TSteady::time_point First{};
  bool Aborted = false;
  long long Received = 0;
  H.OnDocData = [&](TObject*, const void*, int Len) {
    Received += Len;
    const auto Now = TSteady::now();
    if (First == TSteady::time_point{}) {
      First = Now;
    } else if (Now - First > Streaming && !Aborted) {
      Aborted = true;
      H.Abort();
    }
  };
  H.URL = "http://127.0.0.1:" + Server.PortStr() + "/";
  H.GetASync();
  const bool Ended = PumpUntil([&] { return Done.Count == 1; }, 30000);
  Stop = true;
  KillTimer(Wnd, 1);
  DeallocateHWnd(Wnd);
  ASSERT_TRUE(Ended);
  ASSERT_TRUE(Aborted) << "the body stopped after " << Received << " bytes";
  TSteady::duration Longest{};
  TSteady::time_point Last = First;
  int During = 0;
  for (const TSteady::time_point T : Ticks) {
    if (T <= First || T > First + Streaming) {
      continue;
    }
    ++During;
    Longest = std::max(Longest, T - Last);
    Last = T;
  }
  Longest = std::max(Longest, First + Streaming - Last);
  EXPECT_GE(During, 5) << Received << " bytes received";
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Longest).count(), 750)
      << During << " ticks while " << Received << " bytes were received";
}

}  // namespace
