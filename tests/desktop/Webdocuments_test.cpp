// Documents opened from the web on a desktop: a page of a 127.0.0.1 server opened by File > Open from the Web with
// credentials written in its address, the page fetched with them and no password in the window's title.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace Desktop;

// A server on 127.0.0.1 that asks for credentials and answers every request that brings them with Page; the
// request heads are kept.
class TPageServer {
public:
  explicit TPageServer(std::string Page) : FPage(std::move(Page)) {
    FListen = ::socket(AF_INET, SOCK_STREAM, 0);
    // sin_port stays zero, so bind takes a free port, and getsockname below writes the chosen one
    // back into A. Runs side by side then do not compete for a fixed number.
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Len = sizeof A;
    // The calls depend on one another and stop at the first failure. The port then stays 0 and no
    // thread starts, which is why the destructor asks joinable() first.
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0 || ::listen(FListen, 8) != 0 ||
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&A), &Len) != 0) {
      ADD_FAILURE() << "no server socket";
      return;
    }
    FPort = ntohs(A.sin_port);
    FThread = std::thread([this] { Run(); });
  }
  ~TPageServer() {
    // The flag is set before the join: Run and Serve look at it between polls of at most 100 ms.
    // The listening socket is closed only after the join, because the thread polls and accepts on
    // it until then.
    FStop = true;
    if (FThread.joinable()) {
      FThread.join();
    }
    if (FListen >= 0) {
      ::close(FListen);
    }
  }
  TPageServer(const TPageServer&) = delete;
  TPageServer& operator=(const TPageServer&) = delete;

  int Port() const { return FPort; }
  std::string Heads() {
    const std::lock_guard<std::mutex> Hold(FLock);
    std::string All;
    for (const std::string& H : FHeads) {
      All += H;
    }
    return All;
  }

private:
  void Run() {
    while (!FStop) {
      pollfd P{FListen, POLLIN, 0};
      if (::poll(&P, 1, 100) <= 0) {
        continue;
      }
      const int Fd = ::accept(FListen, nullptr, nullptr);
      if (Fd >= 0) {
        Serve(Fd);
        ::close(Fd);
      }
    }
  }
  void Serve(int Fd) {
    std::string Request;
    char Buffer[4096];
    // A head may come in several pieces, so the search runs over everything received so far. A
    // client that hangs up before the blank line is neither recorded nor answered.
    while (Request.find("\r\n\r\n") == std::string::npos && !FStop) {
      pollfd P{Fd, POLLIN, 0};
      if (::poll(&P, 1, 100) <= 0) {
        continue;
      }
      const ssize_t N = ::recv(Fd, Buffer, sizeof Buffer, 0);
      if (N <= 0) {
        return;
      }
      Request.append(Buffer, static_cast<std::size_t>(N));
    }
    {
      // The head is kept before the reply goes out, so once the page has arrived, the request that
      // fetched it is already in Heads().
      const std::lock_guard<std::mutex> Hold(FLock);
      FHeads.push_back(Request);
    }
    // Any Basic credentials will do here; the test itself compares the value. A request without
    // them gets the 401 challenge, and the client may come again with them on a new connection.
    const bool Credentials = Request.find("\r\nAuthorization: Basic ") != std::string::npos;
    const std::string Reply =
        Credentials ? "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(FPage.size()) +
                          "\r\nConnection: close\r\n\r\n" + FPage
                    : std::string(
                          "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"site\"\r\n"
                          "Content-Length: 0\r\nConnection: close\r\n\r\n");
    for (std::size_t Done = 0; Done < Reply.size();) {
      // send may take only part of the reply, hence the loop over Done. MSG_NOSIGNAL turns a
      // closed peer into an error return instead of a SIGPIPE that would end the test program.
      const ssize_t N = ::send(Fd, Reply.data() + Done, Reply.size() - Done, MSG_NOSIGNAL);
      if (N <= 0) {
        return;
      }
      Done += static_cast<std::size_t>(N);
    }
  }

  std::string FPage;
  int FListen = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::mutex FLock;
  std::vector<std::string> FHeads;
  std::thread FThread;  // last: it runs on the members above
};

class WebDocumentsTest : public TSession {};

TEST_F(WebDocumentsTest, APageOpenedFromTheWebWithAPasswordInItsAddressShowsNoPasswordInTheTitle) {
  TPageServer Server(
      "<!DOCTYPE html>\n<html lang=\"en\"><head><title>Page</title></head><body>\n<p>from the web</p>\n"
      "</body></html>\n");
  const std::string Site = "127.0.0.1:" + std::to_string(Server.Port());
  SeedSettings();
  const pid_t Pid = Start();
  const TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"b"}));  // Open from the Web
  const TWin Dialog = WaitForWindow("^Open From the Web$");
  ASSERT_NE(Dialog, 0u);
  ASSERT_TRUE(Activate(Dialog));
  Key("ctrl+a");
  Type("http://u:secret@" + Site + "/dir/page.html");
  Key("Return");
  ASSERT_TRUE(WaitForNoWindow("^Open From the Web$"));
  ASSERT_TRUE(WaitUntil([&] { return Contains(Title(Main), "page.html"); }, 30s)) << Title(Main);
  // The title is read once, so both checks look at the same text: the password masked, the user
  // name and path kept.
  const std::string Shown = Title(Main);
  EXPECT_FALSE(Contains(Shown, "secret")) << Shown;
  EXPECT_TRUE(Contains(Shown, "http://u:***@" + Site + "/dir/page.html")) << Shown;
  // The page was fetched with the credentials of its address ("u:secret" in Base64).
  EXPECT_TRUE(Contains(Server.Heads(), "\r\nAuthorization: Basic dTpzZWNyZXQ=\r\n")) << Server.Heads();
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

}  // namespace
