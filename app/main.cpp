// ZUB Quillon's entry point: the arguments become one command line for the program's main function.
#include "app/Commandline.h"
#include "app/Htmlquick.h"
#include "core/Enginejobs.h"

#include "platform/rtl/UnitInit.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WindowBackend.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// What a start fills of the heap, taken ahead of it (see below).
constexpr std::uintptr_t StartHeapPages = 24 << 20;

// The heap the start-up fills (forms, window images, fonts: some tens of megabytes) is grown once, by the padding,
// and backed by large pages where the system gives them to a program that asks: touching a fresh page costs a fault
// each, and there are thousands in a start, while a large page is one fault for 512 of them. Only the padding is
// asked for; a heap that later grows beyond it grows as before. The padding is virtual memory: only what is
// touched is backed; it is large enough for a start with its window images.
void PrepareHeap() {
  constexpr std::size_t Padding = HeapTopPadding;
  constexpr std::size_t ProbeSize = 256 << 10;
  constexpr std::uintptr_t LargePage = 2 << 20;
  ::mallopt(M_TOP_PAD, static_cast<int>(Padding));
  void* Probe = std::malloc(ProbeSize);  // below the mapping threshold: the heap grows by it and the padding
  if (Probe == nullptr) {
    return;
  }
  const auto At = reinterpret_cast<std::uintptr_t>(Probe);
  std::free(Probe);  // below the trim threshold: the padding stays
  const auto Top = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  // Only a heap that grew where the break is (not one the allocator had to map elsewhere) is advised.
  const auto From = (At + LargePage - 1) & ~(LargePage - 1);
  const auto To = Top & ~(LargePage - 1);
  if (At < Top && Top - At <= Padding + ProbeSize + LargePage && To > From) {
    (void)::madvise(reinterpret_cast<void*>(From), To - From, MADV_HUGEPAGE);  // advice: refused, nothing changes
    // The first megabytes a start fills are taken on another processor while this one loads the libraries: the
    // system clears them there, and the start finds them ready. Taking pages changes nothing in them (one the heap
    // has already written stays as it is), so the heap may be used meanwhile.
    const std::uintptr_t Until = std::min(To, From + StartHeapPages);
    std::thread([From, Until] {
      (void)::madvise(reinterpret_cast<void*>(From), Until - From, MADV_POPULATE_WRITE);
    }).detach();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Window images and document buffers of a few megabytes are made and freed many times, above all while forms are
  // laid out at start-up: kept in the heap and reused, their memory is not mapped, faulted in and unmapped (with
  // every thread's view of it flushed) each time.
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, KeptHeapTop);
  PrepareHeap();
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
  // The toolkit's threads stop before the exit handlers run.
  EndToolkit();
  return ExitCode;
}
