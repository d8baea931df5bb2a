// The desktop clipboard's side of the program's end.
#pragma once

#include <chrono>

namespace QtClipboard {

// How long the program waits at its end for a clipboard manager that says nothing: neither asks for the clipboard's
// contents nor answers. A manager still reading them (a large text, in parts) is waited for up to the limit.
struct THandOverWait {
  std::chrono::milliseconds Silence{1500};
  std::chrono::milliseconds Limit{15000};
};

// What the program put on the desktop's clipboard is handed to the desktop's clipboard manager, when one runs, so
// that other programs can still paste it after the program has ended (X11: the manager is the owner of
// CLIPBOARD_MANAGER and is asked to save the clipboard's targets; the program serves its copies meanwhile).
// Returns at once when the program owns nothing on the clipboard, no manager runs or the display is not X11; true
// when a manager answered. The user-interface thread's, at the program's end, while the application object stands.
bool HandOverToManager(THandOverWait Wait = {});

}  // namespace QtClipboard
