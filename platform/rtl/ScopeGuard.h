// Scope guards: work that must run when a block is left, however it is left (the clean-up half of a try/finally),
// and the bracket of an object's BeginUpdate/EndUpdate pair.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

// Runs its function when it goes out of scope: on a normal exit, a return or an exception. Release() cancels it,
// which suits clean-up that only a failure needs (free what was made unless the block got through).
//
// On a normal exit an exception the function raises goes on to the caller, as a finally block's would. While an
// exception already unwinds the block, a second one from the clean-up is dropped so that the first goes on: a
// destructor cannot raise during unwinding without ending the program.
template <class F>
class TScopeGuard {
public:
  explicit TScopeGuard(F Fn) noexcept(std::is_nothrow_move_constructible_v<F>)
      : FFn(std::move(Fn)), FUncaught(std::uncaught_exceptions()) {}
  ~TScopeGuard() noexcept(false) {
    if (!FActive) {
      return;
    }
    FActive = false;
    if (std::uncaught_exceptions() > FUncaught) {
      try {
        FFn();
      } catch (...) {  // NOLINT(bugprone-empty-catch): the exception that unwinds the block goes on
      }
      return;
    }
    FFn();
  }
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;
  TScopeGuard(TScopeGuard&&) = delete;
  TScopeGuard& operator=(TScopeGuard&&) = delete;

  // The function will not run.
  void Release() noexcept { FActive = false; }

private:
  F FFn;
  int FUncaught;
  bool FActive = true;
};

// Calls Target.BeginUpdate(Args...) now and Target.EndUpdate() when the scope is left, however it is left (with the
// same rules for a raising EndUpdate as TScopeGuard).
template <class T>
class TUpdateGuard {
public:
  template <class... A>
  explicit TUpdateGuard(T& Target, A&&... Args) : FGuard(Begin(Target, std::forward<A>(Args)...)) {}

private:
  struct Ender {
    T* Target;
    void operator()() const { Target->EndUpdate(); }
  };
  // A BeginUpdate that raises has begun nothing, so nothing is ended.
  template <class... A>
  static Ender Begin(T& Target, A&&... Args) {
    Target.BeginUpdate(std::forward<A>(Args)...);
    return Ender{&Target};
  }
  TScopeGuard<Ender> FGuard;
};

template <class T, class... A>
TUpdateGuard(T&, A&&...) -> TUpdateGuard<T>;
