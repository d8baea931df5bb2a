// The HTTP client's reply parser: a server on 127.0.0.1 answers every request with the input; the client gets a
// document through it (as its proxy, so that redirections stay on this machine too) and comes back with a
// status or an error, never hanging or crashing; its credentials go to no other origin (however the request's
// target is read), every request's Host line names the host and port it asks for, and a reply whose header never
// ended is no success.
#include "net/Httpprot.h"
#include "support/NetTestServer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

namespace {

std::mutex ReplyLock;
std::string Reply;
std::unique_ptr<NetTest::TServer> Server;
int Runs = 0;

// The client's credentials, given for http://fuzz.test only, and their header.
const char* const User = "fuzzuser";
const char* const Password = "fuzzpass";
const char* const CredentialsHeader = "\r\nAuthorization: Basic ZnV6enVzZXI6ZnV6enBhc3M=\r\n";

// The Host line names the host of the request's target, with its port unless it is the default one.
void CheckHostLine(const std::string& Request) {
  const std::size_t Start = Request.find(' ');
  const std::size_t End = Start == std::string::npos ? Start : Request.find(' ', Start + 1);
  const std::size_t At = Request.find("\r\nHost: ");
  if (End == std::string::npos || At == std::string::npos) {
    std::abort();
  }
  const std::string Host = Request.substr(At + 8, Request.find("\r\n", At + 8) - (At + 8));
  std::string Resolved;
  if (ResolveWebAddress("", Request.substr(Start + 1, End - Start - 1), Resolved) != TAddressResult::Resolved) {
    return;
  }
  const std::size_t From = Resolved.find("://") + 3;
  std::string Authority = Resolved.substr(From, Resolved.find('/', From) - From);
  Authority.erase(0, Authority.rfind('@') == std::string::npos ? 0 : Authority.rfind('@') + 1);
  if (Host != Authority) {
    std::abort();
  }
}

// The credentials never go to another origin, wherever the replies redirect the client.
void CheckCredentials(const std::string& Request) {
  if (Request.find(CredentialsHeader) == std::string::npos) {
    return;
  }
  const std::size_t Start = Request.find(' ');
  const std::size_t End = Start == std::string::npos ? Start : Request.find(' ', Start + 1);
  if (End == std::string::npos) {
    std::abort();
  }
  // The target as a proxy may read it: split plainly, and as a browser resolves it.
  const std::string Target = Request.substr(Start + 1, End - Start - 1);
  std::string Proto, U, P, Host, Port, Path;
  ParseURL(Target, Proto, U, P, Host, Port, Path);
  if (LowerCase(Proto) != "http" || LowerCase(Host) != "fuzz.test" || !(Port.empty() || Port == "80")) {
    std::abort();
  }
  std::string Resolved;
  if (ResolveWebAddress("", Target, Resolved) != TAddressResult::Resolved ||
      Resolved.compare(0, 17, "http://fuzz.test/") != 0) {
    std::abort();
  }
}

// The server keeps a thread per connection until it goes: a fresh one every few hundred inputs.
void StartServer() {
  Server.reset();
  Server.reset(new NetTest::TServer([](NetTest::TConn& C, int) {
    const std::string Request = C.ReadRequest(2000);
    if (!Request.empty()) {
      CheckHostLine(Request);
    }
    CheckCredentials(Request);
    std::string Answer;
    {
      std::lock_guard<std::mutex> G(ReplyLock);
      Answer = Reply;
    }
    C.Send(Answer);
  }));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartServer();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (++Runs % 256 == 0) {
    StartServer();
  }
  {
    std::lock_guard<std::mutex> G(ReplyLock);
    Reply.assign(reinterpret_cast<const char*>(Data), Size);
  }
  THttpCli H(nullptr);
  TMemoryStream Body;
  H.RcvdStream = &Body;
  H.Proxy = "127.0.0.1";
  H.ProxyPort = Server->PortStr();
  H.URL = "http://fuzz.test/dir/page.htm";
  H.Username = User;
  H.Password = Password;
  try {
    H.Get();
  } catch (const Exception&) {
  }
  // A success came with a header that ended (or a page sent without one).
  std::string Input(reinterpret_cast<const char*>(Data), Size);
  const bool Ended = Input.find("\n\n") != std::string::npos || Input.find("\n\r\n") != std::string::npos ||
                     UpperCase(Input).find("<HTML>") != std::string::npos;
  if (H.StatusFromReply() && H.StatusCode() >= 200 && H.StatusCode() < 300 && !Ended) {
    std::abort();
  }
  return 0;
}
