// What the test harness tells about the desktop's view of the program's windows beyond the harness's own calls.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>

namespace Harness {

// Whether the desktop lists the top-level window in its taskbar (false when it is not on screen).
bool HasTaskbarEntry(HWND Wnd);
// The pixel at the centre of the icon the desktop shows for the top-level window (its own icon, else the
// application's) as 0xAARRGGBB; 0 when it shows none or the window is not on screen.
std::uint32_t WindowIconPixel(HWND Wnd);

// Another program takes the keyboard focus (the program goes to the background), or the desktop gives it back to
// one of the program's windows (a click on its taskbar entry), as the desktop reports those changes.
void OtherProgramTakesFocus();
void DesktopActivates(HWND Wnd);
// The window manager activates another of the program's windows by itself (Alt+Tab, a click on its title bar) and
// tells the toolkit so; returns once the toolkit has it active.
void DesktopSwitchesTo(HWND Wnd);
// The top-level window the desktop has active (0 when none of the program's).
HWND DesktopActiveWindow();
// Whether the desktop shows the top-level window iconified; the desktop restoring it (from its taskbar entry).
bool IconifiedOnDesktop(HWND Wnd);
void DesktopRestores(HWND Wnd);

// The desktop's own requests to a top-level window, as a window manager makes them: closing it (its frame's close
// button, Alt+F4 of the manager, another program), maximizing it or taking the maximized state back, and moving or
// resizing it (its frame, a keyboard shortcut, a tiling manager) to a rectangle in screen coordinates.
void DesktopCloses(HWND Wnd);
void DesktopMaximizes(HWND Wnd, bool Maximized);
void DesktopPlaces(HWND Wnd, const TRect& ScreenRect);
// As DesktopMaximizes, in the order an X11 window manager reports it: the new state reaches the program, and the
// program takes it, before the geometry that goes with the new state arrives.
void DesktopMaximizesStateFirst(HWND Wnd, bool Maximized);
// Where the desktop shows the top-level window (screen coordinates; empty when it is not on screen), and whether
// it shows it maximized.
TRect DesktopGeometry(HWND Wnd);
bool MaximizedOnDesktop(HWND Wnd);

}  // namespace Harness
