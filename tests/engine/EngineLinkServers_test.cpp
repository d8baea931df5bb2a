// The engine's link check against servers on 127.0.0.1 that answer as real ones do: redirections to another name
// of the same address, credentials in the address and in the Location, HEAD answered otherwise than GET.
#include "EngineTestUtil.h"

#include "support/NetTestServer.h"

#include <functional>
#include <map>

using namespace EngineTest;

namespace {

// One request as the server saw it.
struct TSeen {
  std::string Method, Path, Authorization, Host;
};

// A server whose answers are chosen by a function of the method and path; every request is kept.
class TScriptedServer {
public:
  using TAnswer = std::function<std::string(const std::string& Method, const std::string& Path)>;
  explicit TScriptedServer(TAnswer Answer)
      : Answer(std::move(Answer)), Server([this](NetTest::TConn& C, int) { Serve(C); }) {}
  std::string Port() const { return Server.PortStr(); }
  std::vector<TSeen> Seen() {
    std::lock_guard<std::mutex> G(Lock);
    return Requests;
  }
  std::vector<TSeen> SeenFor(const std::string& Path) {
    std::vector<TSeen> Out;
    for (const TSeen& S : Seen()) {
      if (S.Path == Path) {
        Out.push_back(S);
      }
    }
    return Out;
  }

private:
  static std::string Field(const std::string& Head, const std::string& Name) {
    const std::size_t At = Head.find("\r\n" + Name + ": ");
    if (At == std::string::npos) {
      return "";
    }
    const std::size_t From = At + Name.size() + 4;
    return Head.substr(From, Head.find("\r\n", From) - From);
  }
  void Serve(NetTest::TConn& C) {
    const std::string Head = C.ReadRequest();
    TSeen S;
    const std::size_t Sp1 = Head.find(' ');
    const std::size_t Sp2 = Head.find(' ', Sp1 + 1);
    if (Sp1 == std::string::npos || Sp2 == std::string::npos) {
      return;
    }
    S.Method = Head.substr(0, Sp1);
    S.Path = Head.substr(Sp1 + 1, Sp2 - Sp1 - 1);
    S.Authorization = Field(Head, "Authorization");
    S.Host = Field(Head, "Host");
    {
      std::lock_guard<std::mutex> G(Lock);
      Requests.push_back(S);
    }
    std::string Reply = Answer(S.Method, S.Path);
    if (S.Method == "HEAD") {
      Reply = Reply.substr(0, Reply.find("\r\n\r\n") + 4);
    }
    C.Send(Reply);
  }

  TAnswer Answer;
  std::mutex Lock;
  std::vector<TSeen> Requests;
  NetTest::TServer Server;  // last: its threads stop before the members above go
};

std::string Reply(int Code, const std::string& Reason, const std::string& Extra = "") {
  return "HTTP/1.1 " + std::to_string(Code) + " " + Reason + "\r\nContent-Length: 2\r\nConnection: close\r\n" + Extra +
         "\r\nok";
}

class EngineLinkServers : public TEngineFixture {
protected:
  void SetUp() override {
    TEngineFixture::SetUp();
    Api().ZUBSetInteger3(ZUB_LINK_CACHE_RESET, 0);
  }
  // Registers the links (with the credentials given, when any) and checks them as the batch wizard does.
  std::vector<ZUBInt> Check(const std::vector<std::string>& Addresses, const std::string& User = "",
                            const std::string& Password = "") {
    const TApi& E = Api();
    std::vector<ZUBInt> Ids;
    for (const std::string& A : Addresses) {
      const ZUBInt Id = E.ZUBSetString3(ZUB_LINK_REGISTER, A.c_str());
      EXPECT_GT(Id, 0);
      if (!User.empty()) {
        E.ZUBSetString7(ZUB_LINK_USER, Id, User.c_str());
        E.ZUBSetString7(ZUB_LINK_PASSWORD, Id, Password.c_str());
      }
      Ids.push_back(Id);
    }
    const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
    E.ZUBSetInteger(Job, 5001, 7);
    EXPECT_GE(E.ZUBRunJob(0, Config, Job, 1), 0);
    E.ZUBFreeHandle(Job, 0);
    return Ids;
  }
  static std::string Text(const std::string& Address) {
    const char* T = Api().ZUBGetString5(ZUB_LINK_CACHE_TEXT, Address.c_str());
    return T != nullptr ? T : "";
  }
  static std::string Comment(const std::string& Address) {
    const char* T = Api().ZUBGetString5(ZUB_LINK_CACHE_COMMENT, Address.c_str());
    return T != nullptr ? T : "";
  }
  static int Status(ZUBInt Id) { return Api().ZUBGetInteger6EZ(30001, Id); }
};

}  // namespace

TEST_F(EngineLinkServers, CredentialsGoOnlyToTheOriginTheyWereGivenFor) {
  TScriptedServer* Self = nullptr;
  TScriptedServer Server([&](const std::string&, const std::string& Path) {
    if (Path == "/away.html") {
      return Reply(302, "Found", "Location: http://localhost:" + Self->Port() + "/landing.html\r\n");
    }
    if (Path == "/here.html") {
      return Reply(302, "Found", "Location: /landing.html\r\n");
    }
    return Reply(200, "OK");
  });
  Self = &Server;
  const std::string Site = "http://127.0.0.1:" + Server.Port();
  const auto Ids = Check({Site + "/away.html", Site + "/here.html"}, "user", "secret");
  EXPECT_EQ(Status(Ids[0]), 4);
  EXPECT_EQ(Comment(Site + "/away.html"), "Redirected to http://localhost:" + Server.Port() + "/landing.html");
  for (const TSeen& S : Server.SeenFor("/away.html")) {
    EXPECT_EQ(S.Authorization, "Basic dXNlcjpzZWNyZXQ=");
  }
  // The same address under another name is another origin; the same origin gets them again.
  int Elsewhere = 0, Again = 0;
  for (const TSeen& S : Server.SeenFor("/landing.html")) {
    if (S.Host == "localhost:" + Server.Port()) {
      ++Elsewhere;
      EXPECT_EQ(S.Authorization, "") << S.Method;
    } else {
      ++Again;
      EXPECT_EQ(S.Host, "127.0.0.1:" + Server.Port());
      EXPECT_EQ(S.Authorization, "Basic dXNlcjpzZWNyZXQ=") << S.Method;
    }
  }
  EXPECT_GE(Elsewhere, 1);
  EXPECT_GE(Again, 1);
}

TEST_F(EngineLinkServers, CredentialsInTheAddressAreDecodedAndNoCommentShowsThem) {
  TScriptedServer* Self = nullptr;
  TScriptedServer Server([&](const std::string&, const std::string& Path) {
    const std::string P = Self->Port();
    if (Path == "/dir") {
      return Reply(301, "Moved Permanently", "Location: http://u:p%20w@127.0.0.1:" + P + "/dir/\r\n");
    }
    if (Path == "/loop") {
      return Reply(302, "Found", "Location: http://u:p%20w@127.0.0.1:" + P + "/loop\r\n");
    }
    if (Path == "/bad") {
      return Reply(302, "Found", "Location: http://u:p%20w@bad host/x\r\n");
    }
    return Reply(200, "OK");
  });
  Self = &Server;
  const std::string P = Server.Port();
  const std::vector<std::string> Links = {
      "http://u:p%20w@127.0.0.1:" + P + "/dir", "http://u:p%20w@127.0.0.1:" + P + "/loop",
      "http://u:p%20w@127.0.0.1:" + P + "/bad", "http://a@b@127.0.0.1:" + P + "/ab.html"};
  const auto Ids = Check(Links);
  EXPECT_EQ(Status(Ids[0]), 4);
  EXPECT_EQ(Comment(Links[0]), "Redirected to http://127.0.0.1:" + P + "/dir/");
  EXPECT_EQ(Status(Ids[1]), 3);
  EXPECT_EQ(Comment(Links[1]), "Too many redirections (last: http://127.0.0.1:" + P + "/loop)");
  EXPECT_EQ(Status(Ids[2]), 3);
  EXPECT_EQ(Status(Ids[3]), 2) << Text(Links[3]) << " " << Comment(Links[3]);
  for (const std::string& L : Links) {
    for (const std::string& Shown : {Text(L), Comment(L)}) {
      EXPECT_EQ(Shown.find("p%20w"), std::string::npos) << Shown;
      EXPECT_EQ(Shown.find("p w"), std::string::npos) << Shown;
    }
  }
  // "u:p w", and the user "a@b" at the host after the last '@'.
  for (const char* Path : {"/dir", "/dir/", "/loop"}) {
    for (const TSeen& S : Server.SeenFor(Path)) {
      EXPECT_EQ(S.Authorization, "Basic dTpwIHc=") << Path;
    }
  }
  const auto Ab = Server.SeenFor("/ab.html");
  ASSERT_FALSE(Ab.empty());
  EXPECT_EQ(Ab[0].Authorization, "Basic YUBiOg==");
  EXPECT_EQ(Ab[0].Host, "127.0.0.1:" + P);
}

TEST_F(EngineLinkServers, AnErrorAnswerToHeadIsAskedAgainWithGet) {
  TScriptedServer Server([](const std::string& Method, const std::string& Path) {
    if (Path == "/gone.html") {
      return Reply(404, "Not Found");
    }
    if (Method == "HEAD" && Path == "/head404.html") {
      return Reply(404, "Not Found");
    }
    if (Method == "HEAD" && Path == "/head500.html") {
      return Reply(500, "Internal Server Error");
    }
    if (Method == "HEAD" && Path == "/head401.html") {
      return Reply(401, "Unauthorized");
    }
    return Reply(200, "OK");
  });
  const std::string Site = "http://127.0.0.1:" + Server.Port();
  const std::vector<std::string> Links = {Site + "/head404.html", Site + "/head500.html", Site + "/head401.html",
                                          Site + "/gone.html"};
  const auto Ids = Check(Links);
  for (std::size_t I = 0; I < 3; ++I) {
    EXPECT_EQ(Status(Ids[I]), 2) << Links[I] << ": " << Text(Links[I]);
    EXPECT_EQ(Text(Links[I]), "200 OK");
  }
  EXPECT_EQ(Status(Ids[3]), 3);
  EXPECT_EQ(Text(Links[3]), "404 Not Found");
  const auto Gone = Server.SeenFor("/gone.html");
  ASSERT_EQ(Gone.size(), 2u);
  EXPECT_EQ(Gone[0].Method, "HEAD");
  EXPECT_EQ(Gone[1].Method, "GET");
}
