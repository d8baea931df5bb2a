// ZUB Quillon's entry point: the arguments become one command line for the program's main function.
#include "app/Commandline.h"
#include "app/Htmlquick.h"

#include "platform/rtl/UnitInit.h"
#include "platform/win/MessageBox.h"

#include <malloc.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

int main(int argc, char** argv) {
  // Window images and document buffers of a few megabytes are made and freed many times, above all while forms are
  // laid out at start-up: kept in the heap and reused, their memory is not mapped, faulted in and unmapped (with
  // every thread's view of it flushed) each time.
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
  // The units' initialisations run before the main body and their finalisations after it.
  InitializeUnits();
  std::vector<std::string> Arguments(argv + 1, argv + argc);
  std::error_code Error;
  const std::filesystem::path Current = std::filesystem::current_path(Error);
  // A working folder that is gone: names are read from the root rather than not at all.
  const std::string WorkingFolder = Error || Current.empty() ? std::string(1, '/') : Current.string();
  std::string Line, LeftOut;
  if (BuildCommandLine(Arguments, WorkingFolder, Line, LeftOut) != COMMANDLINE_BUILT) {
    MessageBox(0, LeftOut.c_str(), "Quillon: Command Line", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
  }
  const int ExitCode = WinMain(0, 0, Line.c_str(), 1);
  FinalizeUnits();
  return ExitCode;
}
