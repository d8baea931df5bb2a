// The keyboard given back after a modal wait: a message box, a common dialog or a modal form.
#pragma once

#include "platform/win/WinTypes.h"

// After a modal wait that disabled the thread's windows and so took the keyboard from them: makes Wnd the active
// window again and gives the keyboard back to Focus, the control that had it before the wait, as the platform's
// reactivation of a window does (a window keeps its focused control across deactivation). A window that stayed
// active all along (the wait's window was none of the layer's) gets its control back too. Focus that is gone or
// no longer inside Wnd leaves the choice to Wnd (a form passes it on to its active control). Nothing happens when
// Wnd is no visible, enabled window.
void RestoreFocusAfterModal(HWND Wnd, HWND Focus);
