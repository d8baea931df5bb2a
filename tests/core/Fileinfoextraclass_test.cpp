// Web origins: the "<FIEC>" block, network settings from the engine, and downloads and reloads against servers on
// 127.0.0.1 (redirects, Basic authentication, failures, secure addresses, cut and stalled replies).
#include "core/Fileinfoextraclass.h"
#include "core/Webrequest.h"
#include "core/Filestore.h"
#include "core/Fileinfoclass.h"
#include "core/Validatorlib.h"

#include "FakeMainWindow.h"
#include "SettingsTestSupport.h"
#include "support/NetTestServer.h"

#include "editor/Easyeditsource.h"
#include "net/Httpprot.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace NetTest;

namespace {

// Reads in binary mode so that line ends come back exactly as the server sent them. A file that
// cannot be opened gives an empty string rather than an error.
std::string ReadAll(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

// Three records go into one store, so the test also shows that blocks can stand one after another
// and be read back from a running position.
TEST(WebOriginBlock, RoundTripAndItsRules) {
  FileStore File;
  fileinfoextraclass A;
  A.address = "http://h/x.html";
  A.userName = "u";
  A.password = "secret";
  A.flags = WEBORIGIN_CREDENTIALS;
  A.userAgent = "Agent/1";
  A.WriteToFileStore(&File);
  fileinfoextraclass B;  // the default agent, no credentials flag: neither agent nor password is written
  B.address = "http://h/y.html";
  B.password = "never";
  B.WriteToFileStore(&File);
  fileinfoextraclass C;  // credentials flag with an empty password: no password line
  C.flags = WEBORIGIN_CREDENTIALS;
  C.WriteToFileStore(&File);
  std::vector<std::string> Lines;
  for (int I = 0; I < File.getLineCount(); ++I) {
    Lines.push_back(File.getLineText(I));
  }
  // The blocks take 8, 5 and 4 lines. Within a block the version comes first and the other keys
  // follow in alphabetical order; an empty address or user name gets no line, while FLAGS is
  // written even when it is 0.
  EXPECT_EQ(Lines, (std::vector<std::string>{"<FIEC>", "VERSION=1", "AGENT=Agent/1", "FLAGS=1", "PASSWORD=secret",
                                             "URL=http://h/x.html", "USERNAME=u", "</FIEC>", "<FIEC>", "VERSION=1",
                                             "FLAGS=0", "URL=http://h/y.html", "</FIEC>", "<FIEC>", "VERSION=1",
                                             "FLAGS=1", "</FIEC>"}));
  int Next = 0;
  // The reader hands back a raw pointer, which the unique_ptr takes over and frees.
  std::unique_ptr<fileinfoextraclass> R(fileinfoextraclass::ReadFromFileStore(&File, 0, &Next));
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(Next, 8);
  EXPECT_STREQ(R->address.text, "http://h/x.html");
  EXPECT_STREQ(R->userAgent.text, "Agent/1");
  EXPECT_STREQ(R->password.text, "secret");
  EXPECT_EQ(R->flags, WEBORIGIN_CREDENTIALS);
  // Next serves as the start and also receives the new end, which is how a caller steps from block
  // to block.
  R.reset(fileinfoextraclass::ReadFromFileStore(&File, Next, &Next));
  ASSERT_NE(R, nullptr);
  // The second block has no AGENT line, so the reader must fill in the default agent. Leaving that
  // line out when writing therefore loses nothing.
  EXPECT_STREQ(R->userAgent.text, GetDefaultUserAgent(1).text);
  EXPECT_STREQ(R->password.text, "");
  // Keys in any order, unknown lines ignored, a bad number reads as 0, a block without its end gives nothing.
  FileStore Other;
  for (const char* L : {"<FIEC>", "URL=a=b", "junk", "FLAGS=zz", "</FIEC>", "<FIEC>", "URL=x"}) {
    Other.addLine(L, 0);
  }
  R.reset(fileinfoextraclass::ReadFromFileStore(&Other, 0, &Next));
  ASSERT_NE(R, nullptr);
  // The line is split at its first equals sign, so "URL=a=b" gives "a=b" and addresses with query
  // parameters survive.
  EXPECT_STREQ(R->address.text, "a=b");
  EXPECT_EQ(R->flags, 0u);
  EXPECT_EQ(fileinfoextraclass::ReadFromFileStore(&Other, Next, &Next), nullptr);
  // rfind with position 0 tests for a prefix; what follows the bracket is left open.
  EXPECT_EQ(std::string(GetDefaultUserAgent(3).text).rfind("ZUB Quillon Professional (", 0), 0u);
  EXPECT_STREQ(GetDefaultUserAgent(0).text, "");
}

// The fuzz target's seeds read without trouble.
TEST(WebOriginBlock, SeedsRead) {
  const std::filesystem::path Seeds = std::filesystem::path(ZUBQ_SOURCE_DIR) / "fuzz/corpus/Fileinfoextraclass";
  // Counts the records read, so that a folder without a usable block fails the test instead of
  // passing it with nothing checked.
  int Read = 0;
  for (const auto& E : std::filesystem::directory_iterator(Seeds)) {
    FileStore File;
    ASSERT_EQ(File.loadFile(E.path().c_str(), "rb"), 1) << E.path();
    int Next = 0;
    while (Next < File.getLineCount()) {
      std::unique_ptr<fileinfoextraclass> R(fileinfoextraclass::ReadFromFileStore(&File, Next, &Next));
      // A null result ends this seed. Going on would rely on Next having moved, and if it had not,
      // the loop would never finish.
      if (R == nullptr) {
        break;
      }
      ++Read;
    }
  }
  EXPECT_GT(Read, 0);
}

// Gives the download tests a fake main window, which collects message boxes and wait window
// changes, and a known local path where the result or its absence can be checked.
class Downloads : public SettingsTest {
protected:
  void SetUp() override {
    SettingsTest::SetUp();
    FixedClock = SetClock(nullptr);  // the client's waits and the cancel's timer run on real time
    MakeRoot();
    Window = std::make_unique<FakeMainWindow>();
    Local = Dir + "/download.txt";
  }
  // The root goes before the window, and the clock that SetClock returned in SetUp is put back
  // before the base class cleans up.
  void TearDown() override {
    Root.reset();
    Window.reset();
    SetClock(FixedClock);
    SettingsTest::TearDown();
  }
  fileinfoextraclass Record(const std::string& Url) {
    fileinfoextraclass R;
    R.address = Url.c_str();
    R.localFile = Local.c_str();
    return R;
  }
  std::unique_ptr<FakeMainWindow> Window;
  std::string Local;
  TClock* FixedClock = nullptr;
};

std::string Url(const TServer& S, const std::string& Path) { return "http://127.0.0.1:" + S.PortStr() + Path; }

TEST_F(Downloads, RedirectsAuthenticationAndContentType) {
  // The handler needs the server's own port for the Location header but is written before the
  // server exists. It goes through this pointer, which must be set before the first request.
  TServer* Self = nullptr;
  TServer S([&](TConn& C, int) {
    const std::string Rq = C.ReadRequest();
    Self->Record(Rq);
    if (Rq.rfind("GET /old", 0) == 0) {
      C.Send("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:" + Self->PortStr() + "/New\r\n\r\n");
    } else if (Rq.rfind("GET /New", 0) == 0) {
      C.Send("HTTP/1.0 200 OK\r\nContent-Type: text/css\r\nContent-Length: 4\r\n\r\np{}\n");
    } else if (Rq.find("Authorization: Basic dXNlcjpwdw==") != std::string::npos) {
      // Reached only with the expected Basic authorization header; without it the request ends in
      // the 401 below, so a finished download proves that the credentials were sent. With no
      // Content-Length, the closing connection marks the end of the body.
      C.Send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>in</p>");
    } else {
      C.Send("HTTP/1.0 401 Unauthorized\r\n\r\n");
    }
  });
  Self = &S;
  // The anchor is for the client alone: requestedAddress below must come back without "#anchor".
  // The capital in "/New" shows that the case of the new location is kept.
  fileinfoextraclass R = Record(Url(S, "/old#anchor"));
  ASSERT_EQ(R.Download(), DOWNLOAD_DONE);
  EXPECT_EQ(ReadAll(Local), "p{}\n");
  EXPECT_STREQ(R.contentType.text, "text/css");
  EXPECT_EQ(R.flags & WEBORIGIN_REDIRECTED, WEBORIGIN_REDIRECTED);
  // The client reports the location it took, with the port of this server.
  EXPECT_STREQ(R.GetString(0x40), R.redirectTarget.text);
  EXPECT_STREQ(R.redirectTarget.text, Url(S, "/New").c_str());
  EXPECT_STREQ(R.requestedAddress.text, Url(S, "/old").c_str());
  ASSERT_EQ(Window->Boxes.size(), 1u);
  EXPECT_EQ(Window->Boxes[0].Caption, "Quillon: Redirected");
  EXPECT_EQ(Window->Boxes[0].Text, "The server redirected the request for \"" + Url(S, "/old") + "\" to \"" +
                                       R.redirectTarget.text + "\".");
  // The wait window is shown once and hidden once, although the redirect takes two requests.
  EXPECT_EQ(Window->WaitWindow,
            (std::vector<std::string>{"show:Quillon: Opening...|Downloading, please wait...", "hide"}));
  fileinfoextraclass Auth = Record(Url(S, "/secret"));
  Auth.userName = "user";
  Auth.password = "pw";
  Auth.flags = WEBORIGIN_CREDENTIALS;
  // The fake window keeps adding to its list, so the redirect message has to go before the check
  // that authentication shows none.
  Window->Boxes.clear();
  ASSERT_EQ(Auth.Download(), DOWNLOAD_DONE);
  EXPECT_EQ(ReadAll(Local), "<p>in</p>");
  EXPECT_TRUE(Window->Boxes.empty());
}

TEST_F(Downloads, ACaseOnlyRedirectIsReported) {
  TServer* Self = nullptr;
  TServer S([&](TConn& C, int) {
    const std::string Rq = C.ReadRequest();
    // The comparison is case-sensitive, so the second request, for "/PAGE", falls through to the
    // 200 reply instead of being redirected again.
    if (Rq.rfind("GET /page", 0) == 0) {
      C.Send("HTTP/1.0 301 Moved\r\nLocation: http://127.0.0.1:" + Self->PortStr() + "/PAGE\r\n\r\n");
    } else {
      C.Send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nx");
    }
  });
  Self = &S;
  fileinfoextraclass R = Record(Url(S, "/page"));
  ASSERT_EQ(R.Download(), DOWNLOAD_DONE);
  // Old and new address differ in case alone. Comparing them without regard to case would swallow
  // this message.
  ASSERT_EQ(Window->Boxes.size(), 1u);
  EXPECT_EQ(Window->Boxes[0].Caption, "Quillon: Redirected");
}

TEST_F(Downloads, FailuresAndTheirMessages) {
  TServer S([](TConn& C, int) {
    const std::string Rq = C.ReadRequest();
    // "GET /" is five characters long, so for "GET /404 ..." the three characters from index 5 are
    // "404". The path thus picks the status of the reply.
    const std::string Code = Rq.substr(5, 3);
    C.Send("HTTP/1.0 " + Code + (Code == "500" ? " Server Broke" : " Nope") + "\r\n\r\nbody");
  });
  struct Case {
    const char* Code;
    // Whether the message ends with the advice about network and proxy: expected for the 500, not
    // for the three 4xx replies.
    bool Hint;
  } const Cases[] = {{"401", false}, {"403", false}, {"404", false}, {"500", true}};
  for (const Case& C : Cases) {
    Window->Boxes.clear();
    fileinfoextraclass R = Record(Url(S, std::string("/") + C.Code));
    EXPECT_EQ(R.Download(), DOWNLOAD_FAILED) << C.Code;
    ASSERT_EQ(Window->Boxes.size(), 1u);
    // The server's own reason text is carried into the message, as in "Failed: 404 Nope".
    const std::string Expected = std::string("Failed: ") + C.Code + (C.Hint ? " Server Broke" : " Nope") +
                                 (C.Hint ? "; You may want to check your network connection and proxy settings."
                                         : "");
    EXPECT_EQ(Window->Boxes[0].Text, Expected);
    EXPECT_EQ(Window->Boxes[0].Caption, "Quillon: Open From The Web Failed");
  }
  // Secure addresses are refused in any case, before any traffic.
  const int Before = S.Accepted();
  for (const char* Address : {"https://127.0.0.1/", "HTTPS://127.0.0.1/", "HttpS://x"}) {
    Window->Boxes.clear();
    fileinfoextraclass R = Record(Address);
    EXPECT_EQ(R.Download(), DOWNLOAD_REFUSED_SECURE);
    ASSERT_EQ(Window->Boxes.size(), 1u);
    EXPECT_EQ(Window->Boxes[0].Text, "Cannot open an HTTPS link (not supported).");
  }
  EXPECT_EQ(S.Accepted(), Before);
  // The static form accepts a null record and answers with a result code of its own.
  EXPECT_EQ(fileinfoextraclass::Download(nullptr), DOWNLOAD_NO_RECORD);
}

TEST_F(Downloads, ABodyCutShortIsAFailure) {
  TServer S([](TConn& C, int) {
    C.ReadRequest();
    C.Send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: 1000\r\n\r\nonly a part");
  });
  fileinfoextraclass R = Record(Url(S, "/cut"));
  EXPECT_EQ(R.Download(), DOWNLOAD_FAILED);
  ASSERT_EQ(Window->Boxes.size(), 1u);
  // "only a part" is 11 bytes long against the 1000 announced; the message must name both numbers.
  EXPECT_NE(Window->Boxes[0].Text.find("11 of 1000 bytes"), std::string::npos) << Window->Boxes[0].Text;
}

// The cancel of the wait window, posted from a timer while the download waits.
void CancelFromTimer(HWND, UINT, UINT_PTR Id, DWORD) {
  // A timer set without a window gets an id chosen by the system, so the one passed in here must
  // be used. Without this call the timer would fire again every 200 milliseconds.
  KillTimer(0, Id);
  CancelActiveDownload();
}

TEST_F(Downloads, AStalledServerCanBeCancelled) {
  // Declared before the server so that it outlives the handler that reads it.
  std::atomic<bool> Release{false};
  TServer S([&](TConn& C, int) {
    C.ReadRequest();
    // No length is announced and the connection stays open, so the client cannot tell that nothing
    // more will come. Without the cancel it would wait on.
    C.Send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nstart");
    while (!Release.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  // The timer starts when the wait window appears, so the cancel arrives while the download is
  // already under way.
  Window->OnWaitWindowShown = [] { SetTimer(0, 0, 200, CancelFromTimer); };
  fileinfoextraclass R = Record(Url(S, "/stall"));
  EXPECT_EQ(R.Download(), DOWNLOAD_FAILED);
  // Set before the next ASSERT, which may leave the test early; the handler would otherwise keep
  // looping.
  Release = true;
  ASSERT_EQ(Window->Boxes.size(), 1u);
  EXPECT_EQ(Window->Boxes[0].Text, "The download was cancelled.");
  // With the download over there is nothing left to cancel, and the call says so by returning
  // false.
  EXPECT_FALSE(CancelActiveDownload());
  EXPECT_FALSE(std::filesystem::exists(Local));  // the part that came is not left behind
}

// A download longer than the time-out goes on while bytes keep coming, and the wait window counts them.
TEST_F(Downloads, ALongDownloadThatKeepsComingShowsItsProgressAndIsNotCutOff) {
  // A quarter of a megabyte, 262144 bytes. Twelve pieces make 3145728 bytes, the 3 MB of the
  // messages below.
  const std::string Piece((1 << 20) / 4, 'x');
  TServer S([&](TConn& C, int) {
    C.ReadRequest();
    C.Send("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(12 * Piece.size()) +
           "\r\n\r\n");
    for (int I = 0; I < 12; ++I) {
      // Each pause is well below the 500 millisecond time-out, but twelve of them add up to at
      // least 1.2 seconds. A limit on the total time would fail here, while a limit on silence
      // does not.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      C.Send(Piece);
    }
  });
  SetWebRequestTimeout(500);  // the whole download takes more than twice as long
  fileinfoextraclass R = Record(Url(S, "/long"));
  EXPECT_EQ(R.Download(), DOWNLOAD_DONE);
  // The time-out is set by a free function and not in the record, so it is reset here rather than
  // left at 500 for the tests that follow.
  SetWebRequestTimeout(0);
  EXPECT_TRUE(Window->Boxes.empty());
  EXPECT_EQ(std::filesystem::file_size(Local), 12 * Piece.size());
  // Drops the first entry, the plain opening text, and the last, "hide", leaving the progress
  // texts.
  const std::vector<std::string> Counted(Window->WaitWindow.begin() + 1, Window->WaitWindow.end() - 1);
  // Four pieces make one megabyte, so twelve pieces give three updates: the text changes with each
  // full megabyte, not with each arrival.
  EXPECT_EQ(Counted, (std::vector<std::string>{
                         "show:Quillon: Opening...|Downloading, please wait... 1 MB of 3 MB received.",
                         "show:Quillon: Opening...|Downloading, please wait... 2 MB of 3 MB received.",
                         "show:Quillon: Opening...|Downloading, please wait... 3 MB of 3 MB received."}));
}

// Failures the client finds itself carry no status the server never sent, and leave no partial file.
TEST_F(Downloads, ClientSideFailuresSayWhatTheyAre) {
  TServer S([](TConn& C, int) {
    const std::string Rq = C.ReadRequest();
    if (Rq.find("/long") != std::string::npos) {
      // A single header line of over 20000 characters, more than the client accepts.
      C.Send("HTTP/1.0 200 OK\r\nX-Long: " + std::string(20000, 'x') + "\r\n\r\nbody");
    } else if (Rq.find("/status") != std::string::npos) {
      // The number is larger than a signed 64-bit integer can hold. It must be reported as
      // malformed and not wrap round to some other status.
      C.Send("HTTP/1.1 99999999999999999999 Overflow\r\n\r\nbody");
    } else if (Rq.find("/file") != std::string::npos) {
      C.Send("HTTP/1.0 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n");
    } else {
      C.Send("HTTP/1.0 200 OK\r\n\r\nstart of a body");  // then closes before its length
    }
  });
  const char* const Hint = "; You may want to check your network connection and proxy settings.";
  const struct {
    const char* Path;
    std::string Text;
  } Cases[] = {
      {"/long", std::string("Failed: HTTP line too long") + Hint},
      {"/file", std::string("Failed: Redirection to another scheme refused (file:)") + Hint},
      {"/status", std::string("Failed: Invalid reply: malformed status line") + Hint},
  };
  for (const auto& C : Cases) {
    Window->Boxes.clear();
    fileinfoextraclass R = Record(Url(S, C.Path));
    EXPECT_EQ(R.Download(), DOWNLOAD_FAILED) << C.Path;
    ASSERT_EQ(Window->Boxes.size(), 1u);
    EXPECT_EQ(Window->Boxes[0].Text, C.Text);
    EXPECT_FALSE(std::filesystem::exists(Local)) << C.Path;
  }
  // Three cases, three connections: a failed request is not tried again, and the refused redirect
  // causes no second one.
  EXPECT_EQ(S.Accepted(), 3);  // the other scheme was not asked for on the server
}

TEST_F(Downloads, AServerThatNeverAnswersIsGivenUpAfterTheTimeOut) {
  std::atomic<bool> Release{false};
  TServer S([&](TConn& C, int) {
    C.ReadRequest();
    while (!Release.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  SetWebRequestTimeout(300);
  fileinfoextraclass R = Record(Url(S, "/silent"));
  EXPECT_EQ(R.Download(), DOWNLOAD_FAILED);
  SetWebRequestTimeout(0);
  // Lets the handler return before the server goes out of scope, and before an ASSERT can end the
  // test.
  Release = true;
  ASSERT_EQ(Window->Boxes.size(), 1u);
  // The 300 milliseconds are reported as 1 second, not as 0.
  EXPECT_EQ(Window->Boxes[0].Text,
            "Failed: the server did not answer within 1 seconds; You may want to check your "
            "network connection and proxy settings.");
  // The wait window must also be closed when the download fails, or it would stay on screen.
  EXPECT_EQ(Window->WaitWindow.back(), "hide");
  EXPECT_FALSE(CancelActiveDownload());
  EXPECT_FALSE(std::filesystem::exists(Local));
}

TEST_F(Downloads, ReloadingAWebDocument) {
  int Round = 0;
  TServer S([&](TConn& C, int) {
    C.ReadRequest();
    // The counter goes into the body, so the document's text tells which request it came from.
    C.Send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nround " + std::to_string(++Round) + "\n");
  });
  fileinfoclass Doc(prg->volatileState->undoDocuments, prg->volatileState->documents);
  // The record is made on the heap and handed to the document, which is where the test reaches it
  // from then on.
  auto* Origin = new fileinfoextraclass();
  Origin->address = Url(S, "/doc.html").c_str();
  Doc.SetWebOrigin(Origin, 1);
  EXPECT_EQ(Doc.Reload(), 2);
  EXPECT_EQ(Doc.text->Strings()->GetStr(0), "round 1");
  // localFile still holds the name after a reload, but the file itself is gone once its text is in
  // the document.
  EXPECT_FALSE(std::filesystem::exists(Doc.webOrigin->localFile.text));
  Doc.webOrigin->address = "HTTPS://127.0.0.1/";
  EXPECT_EQ(Doc.Reload(), -2);
  // A refused reload leaves the earlier text in place instead of emptying the document.
  EXPECT_EQ(Doc.text->Strings()->GetStr(0), "round 1");
}

TEST_F(Downloads, NetworkSettingsFromTheEngine) {
  // The engine has to be loaded first, since the configuration handle and the calls below depend
  // on it.
  ASSERT_EQ(prg->volatileState->LoadValidatorLibrary(0, 0), 0);
  const int Config = prg->volatileState->configHandle;
  ZUBCalls.ZUBSetString(Config, ZUB_CONFIG_PROXY_HOST, "proxy.local");
  ZUBCalls.ZUBSetString(Config, ZUB_CONFIG_PROXY_PORT, "3128");
  ZUBCalls.ZUBSetInteger(Config, ZUB_CONFIG_PROXY_FLAGS, 1);
  NetworkConfigClass Net;
  ASSERT_EQ(Net.LoadFromEngine(2), 0);
  // The argument 2 given to LoadFromEngine selects this agent, which then reaches the client along
  // with the proxy.
  EXPECT_STREQ(Net.userAgent.text, "ZUB Quillon Update Check");
  THttpCli Client(nullptr);
  Net.ApplyToHttpClient(&Client);
  EXPECT_EQ(Client.Proxy, "proxy.local");
  EXPECT_EQ(Client.ProxyPort, "3128");
  EXPECT_EQ(Client.Agent, "ZUB Quillon Update Check");
  // Host and port are still set in Net, but with the flag at 0 they must not be used. Applying to
  // the same client again shows that the earlier proxy is cleared and not merely left alone.
  Net.proxyFlags = 0;
  Net.ApplyToHttpClient(&Client);
  EXPECT_EQ(Client.Proxy, "");
  EXPECT_EQ(Client.ProxyPort, "");
}

}  // namespace
