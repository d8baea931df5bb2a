// The protocol that carries a second start's command line: the request another process writes to the listening
// socket, and the window list each process publishes. Any bytes are refused or answered without harm: a request
// gets one whole reply or none, and a list gives only windows with a handle outside the proxy range.
#include "platform/win/CrossProcess.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The size of the protocol's reply: magic, success, error, padding and the 64-bit result.
constexpr std::size_t ReplySize = 24;
// Where the request carries the receiving process's instance number.
constexpr std::size_t InstanceOffset = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > 8192) {
    return 0;
  }
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  for (const CrossProcess::TPublishedWindow& W : CrossProcess::ParseWindowList(Bytes)) {
    if (W.Handle == 0 || CrossProcess::IsForeignHandle(W.Handle)) {
      std::abort();
    }
  }

  int Pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pair) != 0) {
    std::abort();
  }
  if (Size > 0 && ::write(Pair[0], Data, Size) != static_cast<ssize_t>(Size)) {
    std::abort();
  }
  ::shutdown(Pair[0], SHUT_WR);
  // The request is taken as meant for this process when it names the instance it carries, so that the checks
  // behind the instance test are reached too.
  std::uint64_t Instance = 0;
  if (Size >= InstanceOffset + sizeof Instance) {
    std::memcpy(&Instance, Data + InstanceOffset, sizeof Instance);
  }
  CrossProcess::ServeConnection(Pair[1], Instance);
  // The connection is closed once it is answered (by a helper thread for a send): read to its end.
  std::string Reply;
  char Buffer[64];
  for (ssize_t N; (N = ::read(Pair[0], Buffer, sizeof Buffer)) > 0;) {
    Reply.append(Buffer, static_cast<std::size_t>(N));
  }
  ::close(Pair[0]);
  if (!Reply.empty() && Reply.size() != ReplySize) {
    std::abort();
  }
  return 0;
}
