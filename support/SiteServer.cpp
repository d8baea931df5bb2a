// A small web site on 127.0.0.1: files, content types, fixed routes, redirections, stalls and short bodies.
#include "support/SiteServer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace NetTest {

namespace {

// Answers HTTP requests from fixed routes or from files under a root folder, and keeps a log of
// what was asked. Each connection's handler runs Serve on its own thread: it reads and records the
// request, waits while replies are held, then lets Answer pick and send the reply. FLock guards
// the routes, the logs and the held flag, while the stop flag and the delay are atomic and read
// without it.
std::string ContentTypeOf(const std::string& Path) {
  const std::size_t Dot = Path.rfind('.');
  const std::string Ext = Dot == std::string::npos ? "" : Path.substr(Dot + 1);
  if (Ext == "html" || Ext == "htm") {
    return "text/html";
  }
  if (Ext == "css") {
    return "text/css";
  }
  if (Ext == "txt") {
    return "text/plain";
  }
  if (Ext == "png") {
    return "image/png";
  }
  return Ext == "gif" ? "image/gif" : "application/octet-stream";
}

std::string Decode(const std::string& S) {
  std::string Out;
  for (std::size_t I = 0; I < S.size(); ++I) {
    // A "%" without two hex digits after it is copied as it stands: "a%20b" becomes "a b", but
    // "100%" stays.
    if (S[I] == '%' && I + 2 < S.size() && std::isxdigit(static_cast<unsigned char>(S[I + 1])) &&
        std::isxdigit(static_cast<unsigned char>(S[I + 2]))) {
      Out += static_cast<char>(std::stoi(S.substr(I + 1, 2), nullptr, 16));
      I += 2;
    } else {
      Out += S[I];
    }
  }
  return Out;
}

// The path of a request target ("/p?q" or "http://host:port/p?q"), without query and anchor.
std::string PathOf(std::string Target) {
  if (Target.rfind("http://", 0) == 0) {
    const std::size_t Slash = Target.find('/', 7);
    Target = Slash == std::string::npos ? "/" : Target.substr(Slash);
  }
  // The cut comes before decoding, so an escaped "?" stays in the name: "/a%3Fb?c" gives "/a?b".
  Target = Target.substr(0, Target.find_first_of("?#"));
  return Decode(Target);
}

}  // namespace

TSiteServer::TSiteServer(std::string Root)
    : FRoot(std::move(Root)), FServer([this](TConn& Conn, int) { Serve(Conn); }) {}

// The lock is released before the members go, so handlers woken here can take it again and finish
// while FServer shuts down.
TSiteServer::~TSiteServer() {
  std::lock_guard G(FLock);
  FStopping = true;
  FReleased.notify_all();
}

void TSiteServer::Hold() {
  std::lock_guard G(FLock);
  FHeld = true;
}

void TSiteServer::Release() {
  std::lock_guard G(FLock);
  FHeld = false;
  FReleased.notify_all();
}

std::string TSiteServer::Url(const std::string& Path) const {
  return "http://127.0.0.1:" + std::to_string(Port()) + Path;
}

// Requests are looked up by decoded path without query: a route for "/a b" answers "/a%20b?x=1".
// Setting a path again replaces its route.
void TSiteServer::SetRoute(const std::string& Path, TRoute Route) {
  std::lock_guard G(FLock);
  FRoutes[Path] = std::move(Route);
}

std::vector<std::string> TSiteServer::Paths() {
  std::lock_guard G(FLock);
  return FPaths;
}

int TSiteServer::Count(const std::string& Path) {
  std::lock_guard G(FLock);
  return static_cast<int>(std::count(FPaths.begin(), FPaths.end(), Path));
}

// Count rises when a request arrives, this only once Serve is through with it, so a held request
// shows in the first alone.
int TSiteServer::Answered(const std::string& Path) {
  std::lock_guard G(FLock);
  return static_cast<int>(std::count(FAnswered.begin(), FAnswered.end(), Path));
}

std::vector<std::string> TSiteServer::RequestLines() {
  std::lock_guard G(FLock);
  return FLines;
}

std::vector<std::string> TSiteServer::RequestHeads() {
  std::lock_guard G(FLock);
  return FHeads;
}

bool TSiteServer::FindRoute(const std::string& Path, TRoute& Route) {
  {
    std::lock_guard G(FLock);
    auto It = FRoutes.find(Path);
    if (It != FRoutes.end()) {
      Route = It->second;
      return true;
    }
  }
  // Routes were tried first, so they win over files of the same name. Path is already decoded, so
  // "%2e%2e" is refused too.
  if (FRoot.empty() || Path.find("..") != std::string::npos) {
    return false;
  }
  std::ifstream F(FRoot + Path, std::ios::binary);
  if (!F || Path.back() == '/') {
    return false;
  }
  Route.body.assign(std::istreambuf_iterator<char>(F), {});
  Route.contentType = ContentTypeOf(Path);
  return true;
}

void TSiteServer::Serve(TConn& Conn) {
  const std::string Request = Conn.ReadRequest();
  const std::string Line = Request.substr(0, Request.find("\r\n"));
  const std::size_t A = Line.find(' ');
  // The last blank ends the target, so "GET /a b HTTP/1.0" yields "/a b", which Answer then
  // rejects with 400.
  const std::size_t B = Line.rfind(' ');
  if (A == std::string::npos || B <= A) {
    return;
  }
  const std::string Target = Line.substr(A + 1, B - A - 1);
  const std::string Path = PathOf(Target);
  {
    std::unique_lock G(FLock);
    FPaths.push_back(Path);
    FLines.push_back(Line);
    const std::size_t HeadEnd = Request.find("\r\n\r\n");
    FHeads.push_back(HeadEnd == std::string::npos ? Request : Request.substr(0, HeadEnd + 2));
    // Recording comes before this wait, so a test can see a held request before releasing it.
    // Waiting gives up FLock meanwhile.
    FReleased.wait(G, [this] { return !FHeld || FStopping; });
  }
  // Answer must run without FLock, because FindRoute locks it again and the mutex is not
  // recursive.
  if (!FStopping) {
    Answer(Conn, Line, Target, Path);
  }
  std::lock_guard G(FLock);
  FAnswered.push_back(Path);
}

void TSiteServer::Answer(TConn& Conn, const std::string& Line, const std::string& Target, const std::string& Path) {
  if (FDelayMs > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(FDelayMs.load()));
  }
  TRoute Route;
  // A target holding a blank, a control character or a byte outside ASCII is no valid request target: answered as
  // a real server answers it.
  const bool Invalid = std::any_of(Target.begin(), Target.end(), [](char C) {
    const auto U = static_cast<unsigned char>(C);
    return U <= ' ' || U >= 0x7F;
  });
  if (Invalid) {
    Route.status = 400;
    Route.reason = "Bad Request";
    Route.body = "<html><body><p>Bad request</p></body></html>";
  } else if (!FindRoute(Path, Route)) {
    Route.status = 404;
    Route.reason = "Not Found";
    Route.body = "<html><body><p>Not found</p></body></html>";
  }
  if (Route.mode == rmStall) {
    // Nothing is sent; the client gives up and closes.
    while (!FStopping) {
      bool Reset = false;
      if (Conn.WaitPeerGone(50, Reset)) {
        return;
      }
    }
    return;
  }
  // A cut-short body of 20 bytes is announced as 120, so the client sees the connection close with
  // 100 bytes still due.
  const std::size_t Announced = Route.body.size() + (Route.mode == rmCutShort ? 100 : 0);
  std::string Reply = "HTTP/1.0 " + std::to_string(Route.status) + " " + Route.reason + "\r\n";
  Reply += "Content-Type: " + Route.contentType + "\r\nContent-Length: " + std::to_string(Announced) + "\r\n";
  if (!Route.location.empty()) {
    Reply += "Location: " + Route.location + "\r\n";
  }
  Reply += "\r\n";
  if (Line.rfind("HEAD ", 0) != 0) {
    Reply += Route.body;  // a reply to HEAD has no body
  }
  Conn.Send(Reply);
}

}  // namespace NetTest
