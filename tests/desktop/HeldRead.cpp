// Holds a file's load part-way, as a slow disk would, for as long as a test wants. Put before the program
// (LD_PRELOAD), it makes a read of a file whose path holds ZUBQ_HELD_READ_MATCH that takes the file past
// ZUBQ_HELD_READ_AT bytes wait while the folder ZUBQ_HELD_READ_DIR holds "arm": it takes "arm" away, writes "held-N"
// there (N counting the holds from 1) and returns only once the folder holds "release-N". Every other call is the
// system's own, and so are such reads while the test has not armed the hold (a save that reads the file back).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

using TRead = ssize_t (*)(int, void*, size_t);

bool Matches(int Fd, const char* Match) {
  char Link[64];
  std::snprintf(Link, sizeof Link, "/proc/self/fd/%d", Fd);
  char Path[4096];
  const ssize_t N = ::readlink(Link, Path, sizeof Path - 1);
  if (N <= 0) {
    return false;
  }
  Path[N] = '\0';
  return std::strstr(Path, Match) != nullptr;
}

void Hold(const std::string& Folder) {
  static int Holds = 0;
  const std::string N = std::to_string(++Holds);
  const std::string Held = Folder + "/held-" + N;
  const int F = ::open(Held.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (F >= 0) {
    ::close(F);
  }
  const std::string Release = Folder + "/release-" + N;
  struct stat Info {};
  while (::stat(Release.c_str(), &Info) != 0) {
    timespec Pause{0, 10 * 1000 * 1000};
    while (::nanosleep(&Pause, &Pause) != 0 && errno == EINTR) {
    }
  }
}

}  // namespace

extern "C" ssize_t read(int Fd, void* Buffer, size_t Count) {
  static const auto Real = reinterpret_cast<TRead>(::dlsym(RTLD_NEXT, "read"));
  const char* Match = std::getenv("ZUBQ_HELD_READ_MATCH");
  const char* At = std::getenv("ZUBQ_HELD_READ_AT");
  const char* Folder = std::getenv("ZUBQ_HELD_READ_DIR");
  if (Match == nullptr || *Match == '\0' || At == nullptr || Folder == nullptr || !Matches(Fd, Match)) {
    return Real(Fd, Buffer, Count);
  }
  const off_t Before = ::lseek(Fd, 0, SEEK_CUR);
  const ssize_t Got = Real(Fd, Buffer, Count);
  const off_t Limit = std::atoll(At);
  if (Before >= 0 && Got > 0 && Before < Limit && Before + Got >= Limit &&
      ::unlink((std::string(Folder) + "/arm").c_str()) == 0) {
    const int Saved = errno;
    Hold(Folder);
    errno = Saved;
  }
  return Got;
}
