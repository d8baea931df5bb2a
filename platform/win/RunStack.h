// A second stack of the window's thread, for long work that waits while the thread's other loops go on.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

// Long work of the window's thread (a batch run) runs on a stack of its own: at the points where it would pump
// messages it gives the thread back (Yield) to the code that resumed it, and is resumed later from whatever loop
// the thread then runs (its own waiting loop, or a modal box's opened meanwhile). Nothing leaves the thread, so
// everything the work touches keeps its one-thread rules; only the order changes: the work goes on while a
// handler below it waits in a loop of its own.
// Made, resumed and destroyed on one thread, never from its own stack. What belongs to a stack and not to the
// thread (how deep it is in window procedures, whether it is inside the toolkit's event processing, the last
// error, the exceptions its handlers are handling) is kept per stack across each switch.
class TRunStack {
public:
  // The body runs on the first Resume, on a fresh stack of Bytes (a guard page below it stops an overflow).
  explicit TRunStack(std::function<void()> Body, std::size_t Bytes = DefaultBytes);
  // A stack whose body started and has not ended is never freed (what lives on it would be lost): its memory
  // is left, and the body never runs again.
  ~TRunStack();
  TRunStack(const TRunStack&) = delete;
  TRunStack& operator=(const TRunStack&) = delete;

  // Before the body has started or once it has ended: the stack runs Body next, on the same memory. A program
  // that runs work on a run stack again and again keeps one: its addresses are never handed to anything else
  // meanwhile.
  void Reset(std::function<void()> Body);
  // Runs the body until it yields or ends; true once it has ended (then it does nothing more). Never on a run
  // stack. An exception that ends the body is kept for RethrowFailure.
  bool Resume();
  bool Ended() const { return FEnded; }
  // Once ended: throws the exception that ended the body, if one did (once).
  void RethrowFailure();

  // The run stack the thread is on; null on its own stack.
  static TRunStack* Current();
  // True on a run stack outside any window procedure called on it and outside the toolkit's event processing:
  // there the thread may be given back without leaving a handler half-run.
  static bool CanYield();
  // Gives the thread back to the code that resumed the current run stack, and returns when resumed. Only where
  // CanYield.
  static void Yield();

  static constexpr std::size_t DefaultBytes = 8u << 20;

private:
  struct TContexts;
  static void Enter();
  void MakeContext();
  std::function<void()> FBody;
  std::unique_ptr<TContexts> FContexts;
  std::exception_ptr FFailure;
  bool FStarted = false;
  bool FEnded = false;
};
