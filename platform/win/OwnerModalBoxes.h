// Message boxes that hold their owner's window alone.
#pragma once

#include <functional>

// While a scope is open (on the window's thread), a message box shown with an owner holds that owner's top-level
// window alone, as the box always disables it: the program's other windows go on taking keys, clicks and the window
// manager's close. Without a scope a box holds every window of the program. A batch run's own boxes, shown once it
// has ended, are shown so: they are the run's, not the program's.
class TOwnerModalBoxes {
public:
  // Pump, when given, handles one queued message as the program's own loop does (its shortcuts and message hooks,
  // which the other windows need) and returns false when none is queued or the next is a quit request; a box's
  // loop then uses it instead of only dispatching.
  explicit TOwnerModalBoxes(std::function<bool()> Pump = nullptr);
  ~TOwnerModalBoxes();
  TOwnerModalBoxes(const TOwnerModalBoxes&) = delete;
  TOwnerModalBoxes& operator=(const TOwnerModalBoxes&) = delete;
  // True while a scope is open.
  static bool On();
  // The innermost open scope's pump (null: none, or none given).
  static const std::function<bool()>* Pump();

private:
  std::function<bool()> FPump;
  TOwnerModalBoxes* FOuter = nullptr;
};
