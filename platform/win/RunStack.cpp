// A second stack of the window's thread: switching with the C library's user contexts, the address sanitizer
// told of each switch, and the per-stack state of the window system exchanged with it.
#include "platform/win/RunStack.h"

#include "platform/win/WindowInternals.h"

#include <cxxabi.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define ZUBQ_RUNSTACK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUBQ_RUNSTACK_ASAN 1
#endif
#endif

#ifdef ZUBQ_RUNSTACK_ASAN
extern "C" {
void __sanitizer_start_switch_fiber(void** FakeStackSave, const void* Bottom, std::size_t Size);
void __sanitizer_finish_switch_fiber(void* FakeStackSave, const void** BottomOld, std::size_t* SizeOld);
void __asan_unpoison_memory_region(const volatile void* Address, std::size_t Size);
}
#endif

using namespace WindowSystem;

namespace {

thread_local TRunStack* CurrentStack = nullptr;
// The stack whose body starts next (makecontext passes no pointer portably).
thread_local TRunStack* Starting = nullptr;

// Tells the address sanitizer that the thread leaves for the stack at Bottom (Save: where the leaving stack's
// fake frames are kept; null when the leaving stack is done for good).
void StartSwitch(void** Save, const void* Bottom, std::size_t Size) {
#ifdef ZUBQ_RUNSTACK_ASAN
  __sanitizer_start_switch_fiber(Save, Bottom, Size);
#else
  (void)Save;
  (void)Bottom;
  (void)Size;
#endif
}

// Tells it that the switch has come here (Save: this stack's fake frames; the stack left is reported).
void FinishSwitch(void* Save, const void** BottomOld, std::size_t* SizeOld) {
#ifdef ZUBQ_RUNSTACK_ASAN
  __sanitizer_finish_switch_fiber(Save, BottomOld, SizeOld);
#else
  (void)Save;
  (void)BottomOld;
  (void)SizeOld;
#endif
}

// The C++ runtime's record of the exceptions being handled, kept per thread (the C++ ABI's layout: the innermost
// caught exception, linked to the ones it was caught inside, and the count of exceptions thrown and not yet
// caught). Handlers on two stacks of one thread would otherwise share one chain: a switch inside a handler would
// leave the other stack's handler ending, or rethrowing, this stack's exception. Each stack keeps its own across
// the switches.
struct TCaughtExceptions {
  void* Caught = nullptr;
  unsigned int Uncaught = 0;
};

TCaughtExceptions& ThreadCaughtExceptions() { return *reinterpret_cast<TCaughtExceptions*>(abi::__cxa_get_globals()); }

// Puts Next in place of the thread's record and returns the one it replaces.
TCaughtExceptions ExchangeCaughtExceptions(const TCaughtExceptions& Next) {
  TCaughtExceptions& Thread = ThreadCaughtExceptions();
  const TCaughtExceptions Previous = Thread;
  Thread = Next;
  return Previous;
}

}  // namespace

struct TRunStack::TContexts {
  ucontext_t Run{};
  ucontext_t Resumer{};
  void* Memory = MAP_FAILED;  // the guard page and the stack above it
  std::size_t MemoryBytes = 0;
  char* Bottom = nullptr;  // the stack's lowest usable byte
  std::size_t Bytes = 0;
  void* RunFakeStack = nullptr;
  void* ResumerFakeStack = nullptr;
  const void* ResumerBottom = nullptr;
  std::size_t ResumerBytes = 0;
  TStackLocals Locals;  // the run stack's while the resumer's stack runs
  TCaughtExceptions Exceptions;  // the run stack's handlers' exceptions while the resumer's stack runs
};

TRunStack::TRunStack(std::function<void()> Body, std::size_t Bytes)
    : FBody(std::move(Body)), FContexts(std::make_unique<TContexts>()) {
  const auto Page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  Bytes = (Bytes + Page - 1) / Page * Page;
  auto& C = *FContexts;
  C.MemoryBytes = Bytes + Page;
  C.Memory = mmap(nullptr, C.MemoryBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (C.Memory == MAP_FAILED) {
    throw std::bad_alloc();
  }
  if (mprotect(C.Memory, Page, PROT_NONE) != 0) {
    (void)munmap(C.Memory, C.MemoryBytes);
    C.Memory = MAP_FAILED;
    throw std::bad_alloc();
  }
  C.Bottom = static_cast<char*>(C.Memory) + Page;
  C.Bytes = Bytes;
  try {
    MakeContext();
  } catch (...) {
    (void)munmap(C.Memory, C.MemoryBytes);
    C.Memory = MAP_FAILED;
    throw;
  }
}

void TRunStack::MakeContext() {
  auto& C = *FContexts;
  if (getcontext(&C.Run) != 0) {
    throw std::runtime_error("a stack for the work cannot be made");
  }
  C.Run.uc_stack.ss_sp = C.Bottom;
  C.Run.uc_stack.ss_size = C.Bytes;
  C.Run.uc_link = nullptr;  // the body never returns through the context: Enter switches back itself
  makecontext(&C.Run, &TRunStack::Enter, 0);
}

void TRunStack::Reset(std::function<void()> Body) {
  if (FStarted && !FEnded) {
    throw std::logic_error("a run stack is given new work while its work runs");
  }
  MakeContext();
  FBody = std::move(Body);
  FFailure = nullptr;
  FStarted = false;
  FEnded = false;
  FContexts->Locals = TStackLocals{};
  FContexts->Exceptions = TCaughtExceptions{};
  FContexts->RunFakeStack = nullptr;
}

TRunStack::~TRunStack() {
  if (FStarted && !FEnded) {
    // Frames of the body live on it: freeing it would leave their objects half-destroyed.
    std::fprintf(stderr, "A run stack was left before its work ended; its memory is kept.\n");
    (void)FContexts.release();
    return;
  }
  if (FContexts->Memory != MAP_FAILED) {
#ifdef ZUBQ_RUNSTACK_ASAN
    // The sanitizer's marks of the body's frames stay with the addresses after the stack is gone; memory mapped
    // there later (a picture's pixels) would read as a dead stack's.
    __asan_unpoison_memory_region(FContexts->Bottom, FContexts->Bytes);
#endif
    (void)munmap(FContexts->Memory, FContexts->MemoryBytes);
  }
}

void TRunStack::Enter() {
  TRunStack* Self = Starting;
  Starting = nullptr;
  auto& C = *Self->FContexts;
  FinishSwitch(nullptr, &C.ResumerBottom, &C.ResumerBytes);
  try {
    Self->FBody();
  } catch (...) {
    Self->FFailure = std::current_exception();
  }
  Self->FEnded = true;
  // This stack is done for good: its fake frames go, and the resumer's stack goes on where it resumed.
  StartSwitch(nullptr, C.ResumerBottom, C.ResumerBytes);
  (void)setcontext(&C.Resumer);
}

bool TRunStack::Resume() {
  if (FEnded) {
    return true;
  }
  if (CurrentStack != nullptr) {
    throw std::logic_error("a run stack is resumed from a run stack");
  }
  auto& C = *FContexts;
  if (!FStarted) {
    FStarted = true;
    Starting = this;
  }
  const TStackLocals Mine = ExchangeStackLocals(C.Locals);
  const TCaughtExceptions MyExceptions = ExchangeCaughtExceptions(C.Exceptions);
  CurrentStack = this;
  StartSwitch(&C.ResumerFakeStack, C.Bottom, C.Bytes);
  (void)swapcontext(&C.Resumer, &C.Run);
  FinishSwitch(C.ResumerFakeStack, nullptr, nullptr);
  CurrentStack = nullptr;
  C.Exceptions = ExchangeCaughtExceptions(MyExceptions);
  C.Locals = ExchangeStackLocals(Mine);
  return FEnded;
}

void TRunStack::RethrowFailure() {
  if (FEnded && FFailure) {
    std::exception_ptr F = std::exchange(FFailure, nullptr);
    std::rethrow_exception(F);
  }
}

TRunStack* TRunStack::Current() { return CurrentStack; }

bool TRunStack::CanYield() { return CurrentStack != nullptr && !InWindowProcOrToolkit(); }

void TRunStack::Yield() {
  TRunStack* Self = CurrentStack;
  if (Self == nullptr || InWindowProcOrToolkit()) {
    throw std::logic_error("the thread is given back where it cannot be");
  }
  auto& C = *Self->FContexts;
  StartSwitch(&C.RunFakeStack, C.ResumerBottom, C.ResumerBytes);
  (void)swapcontext(&C.Run, &C.Resumer);
  FinishSwitch(C.RunFakeStack, &C.ResumerBottom, &C.ResumerBytes);
}
