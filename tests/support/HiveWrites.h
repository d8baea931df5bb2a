// Counts the durable writes of one registry hive file as another observer sees them: each write replaces the file
// by renaming a finished temporary file onto it, so every rename onto the name is one write.
#pragma once

#include <string>
#include <utility>

#include <sys/inotify.h>
#include <unistd.h>

namespace TestSupport {

class THiveWrites {
public:
  // Watches Dir for the file Name ("HKCU.reg") being replaced from now on.
  THiveWrites(const std::string& Dir, std::string AName) : FName(std::move(AName)) {
    FFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (FFd >= 0) {
      // Both halves of each rename are watched: the kernel folds an event into an identical one queued just before
      // it, and the half from the temporary name keeps two writes in a row apart.
      inotify_add_watch(FFd, Dir.c_str(), IN_MOVED_FROM | IN_MOVED_TO);
    }
  }
  ~THiveWrites() {
    if (FFd >= 0) {
      close(FFd);
    }
  }
  THiveWrites(const THiveWrites&) = delete;
  THiveWrites& operator=(const THiveWrites&) = delete;

  bool Watching() const { return FFd >= 0; }
  // The writes seen since the last call (the events are queued by the kernel before the writer's call returns).
  int Take() {
    int Count = 0;
    alignas(inotify_event) char Buffer[16384];
    for (;;) {
      const ssize_t N = read(FFd, Buffer, sizeof Buffer);
      if (N <= 0) {
        break;
      }
      for (ssize_t At = 0; At < N;) {
        const auto* E = reinterpret_cast<const inotify_event*>(Buffer + At);
        if ((E->mask & IN_MOVED_TO) != 0 && E->len > 0 && FName == E->name) {
          ++Count;
        }
        At += static_cast<ssize_t>(sizeof(inotify_event) + E->len);
      }
    }
    return Count;
  }

private:
  int FFd = -1;
  std::string FName;
};

}  // namespace TestSupport
