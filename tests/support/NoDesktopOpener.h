// A scope in which the desktop's opener (xdg-open) cannot be found, as on a machine without it: the search path
// names only an empty folder and the shell's recording is off (its log too), so nothing is started and every page, report or
// address handed to the desktop fails as it would there. The search path and the recording come back afterwards.
#pragma once

#include "platform/win/Shell.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace TestSupport {

class TNoDesktopOpener {
public:
  TNoDesktopOpener() {
    if (const char* Path = std::getenv("PATH")) {
      FPath = Path;
    }
    if (const char* Log = std::getenv("ZUBQ_SHELLEXECUTE_LOG")) {
      FLog = Log;
      unsetenv("ZUBQ_SHELLEXECUTE_LOG");
    }
    FRecording = ShellExecuteRecording();
    SetShellExecuteRecording(false);
    setenv("PATH", FEmpty.Path().c_str(), 1);
  }
  ~TNoDesktopOpener() {
    if (FPath) {
      setenv("PATH", FPath->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
    SetShellExecuteRecording(FRecording);
    if (FLog) {
      setenv("ZUBQ_SHELLEXECUTE_LOG", FLog->c_str(), 1);
    }
  }
  TNoDesktopOpener(const TNoDesktopOpener&) = delete;
  TNoDesktopOpener& operator=(const TNoDesktopOpener&) = delete;

private:
  TTempFolder FEmpty{"zubq-noopener"};
  std::optional<std::string> FPath;
  std::optional<std::string> FLog;
  bool FRecording = false;
};

}  // namespace TestSupport
