// Stands in for a disk that is slow to make some files durable. Put before the program (LD_PRELOAD), it makes
// fsync and fdatasync of a file whose path holds ZUBQ_SLOW_SYNC_MATCH wait ZUBQ_SLOW_SYNC_MS milliseconds first;
// every other call is the system's own.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

void DelayWhenMatched(int Fd) {
  const char* Match = std::getenv("ZUBQ_SLOW_SYNC_MATCH");
  const char* Ms = std::getenv("ZUBQ_SLOW_SYNC_MS");
  if (Match == nullptr || *Match == '\0' || Ms == nullptr) {
    return;
  }
  char Link[64];
  std::snprintf(Link, sizeof Link, "/proc/self/fd/%d", Fd);
  char Path[4096];
  const ssize_t N = ::readlink(Link, Path, sizeof Path - 1);
  if (N <= 0) {
    return;
  }
  Path[N] = '\0';
  if (std::strstr(Path, Match) == nullptr) {
    return;
  }
  const long Wait = std::atol(Ms);
  timespec Left{Wait / 1000, (Wait % 1000) * 1000000};
  while (::nanosleep(&Left, &Left) != 0 && errno == EINTR) {
  }
}

using TSync = int (*)(int);

TSync Next(const char* Name) { return reinterpret_cast<TSync>(::dlsym(RTLD_NEXT, Name)); }

}  // namespace

extern "C" int fsync(int Fd) {
  static const TSync Real = Next("fsync");
  DelayWhenMatched(Fd);
  return Real(Fd);
}

extern "C" int fdatasync(int Fd) {
  static const TSync Real = Next("fdatasync");
  DelayWhenMatched(Fd);
  return Real(Fd);
}
