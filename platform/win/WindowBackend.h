// The window system's view of the toolkit underneath (Qt, in platform/qt): event pumping, waking and hosts.
#pragma once

#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

// What changed in a window; the backend mirrors it on the window's host.
enum class TWindowChange {
  Created,
  Destroyed,   // sent while the record is still readable, before the handle is gone
  Geometry,    // window rectangle moved or resized
  Visibility,  // WS_VISIBLE changed
  Parent,      // re-parented
  ZOrder,
  Text,
  Enabled,
  Invalidated,  // part of the window needs repainting
  Icon,         // WM_SETICON gave it another icon
  Activated,    // the layer made it the active window: the desktop raises and activates it
};

// The toolkit backend. One exists per process, created on first use on the main thread; it belongs to the thread
// that created it (the user-interface thread). Calls come from that thread except WakeUp.
class TWindowBackend {
public:
  TWindowBackend() = default;
  TWindowBackend(const TWindowBackend&) = delete;
  TWindowBackend& operator=(const TWindowBackend&) = delete;
  virtual ~TWindowBackend() = default;

  // Handles the toolkit's pending events once without waiting; input becomes queue entries on the way.
  virtual void ProcessEvents() = 0;
  // Waits in the toolkit until an event arrives, WakeUp is called, or TimeoutMs passes (negative: no limit).
  virtual void WaitForEvents(int TimeoutMs) = 0;
  // Safe from any thread: ends a WaitForEvents.
  virtual void WakeUp() = 0;
  // Mirrors a change of a window on its host widget.
  virtual void WindowChanged(HWND Wnd, TWindowChange What) = 0;
  // The screen's rectangle and the work area.
  virtual TRect ScreenRect() = 0;
  // Gives the toolkit's keyboard focus to the window's native widget (if any) after the layer moved its focus.
  virtual void FocusChanged(HWND Wnd) = 0;
  // Saves the current look of a window as a PNG file; false when it cannot.
  virtual bool SaveWindowImage(HWND Wnd, const std::string& FileName) = 0;
  // The installed font families (code page 1252 names).
  virtual std::vector<std::string> FontFamilies() { return {}; }
  // The application's icon changed (SetApplicationIcon): the desktop shows it for windows without their own.
  virtual void ApplicationIconChanged(HICON) {}
  // Where the desktop has a top-level window on screen (screen coordinates) and whether it shows it maximized and
  // whether iconified; false when it does not show the window.
  virtual bool DesktopPlacement(HWND, TRect&, bool&, bool&) { return false; }
  // Prepares what the browser engine needs of the toolkit before its library loads; false when it cannot.
  virtual bool PrepareBrowserEngine() { return true; }
  // The program's end (EndToolkit): the toolkit stops what would run on under the process's exit handlers.
  virtual void End() {}
};

using TWindowBackendFactory = TWindowBackend* (*)();
// Registered once by the toolkit side at load time.
void RegisterWindowBackendFactory(TWindowBackendFactory Factory);
// The toolkit lives in its own library (libzubplatformqt.so), which programs either link or leave to the layer:
// the first call that needs windows on screen, fonts, native controls or real dialogs loads it from the folder of
// the layer's own library (then from the library path). Code that needs no windows never loads it. True when the
// toolkit is there (linked or loaded); a failure is reported once on stderr with the loader's reason.
bool LoadToolkit();
// Whether the toolkit library is there, without loading it.
bool ToolkitLoaded();
// Hands the toolkit one turn of its events on the user-interface thread, without waiting and without taking any of
// the thread's messages (what the desktop sends waits in the thread's queue): a window shown and painted while the
// program works without reading messages (a splash while it starts) is put on the screen once the desktop has
// exposed it. Does nothing on another thread, inside a turn of the toolkit or before the backend is made.
void TurnToolkit();
// Called by a program's main function after its units have ended, on the main thread, before the process's exit
// handlers: the toolkit stops the threads of its own that would go on under them (the browser engine's). No window
// is shown or handled afterwards. Does nothing when the backend was never made.
void EndToolkit();
// What the program does when the display its windows are on goes away (the X server ends or the connection to it
// breaks): the toolkit then ends the process as a program whose display is gone does. Handler runs first, on the
// user-interface thread, while no window is shown or handled (it may save what it can without windows); then the
// process ends with DisplayLostExitCode, without the exit handlers and the destructors of static objects, which
// would run under the threads still going. Null (the start) ends the process without a handler.
void SetDisplayLostHandler(void (*Handler)());
void (*DisplayLostHandler())();
inline constexpr int DisplayLostExitCode = 1;
// The backend when the calling thread is the user-interface thread, creating it on first use from the main
// thread (loading the toolkit library if needed); null on other threads or when the toolkit cannot be loaded.
TWindowBackend* WindowBackend();
// As WindowBackend, but never loads the toolkit library: null when it is not there yet. For windows that do not
// show (hidden top-level windows of sockets and timers), which live without a toolkit.
TWindowBackend* WindowBackendIfLoaded();
// The backend if it exists, from any thread.
TWindowBackend* ExistingWindowBackend();
