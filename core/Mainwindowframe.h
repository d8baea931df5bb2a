// What the core asks of the main window's frame: its forms, menus and toolbars, and the geometry it remembers.
#pragma once

#include "platform/win/WinTypes.h"

class TForm;

// What the window answers for the height of a hidden results panel.
inline constexpr int RESULTS_PANEL_HIDDEN = -1;

class FrameServices {
public:
  virtual ~FrameServices() = default;

  // The window that owns the core's message boxes and engine jobs (the application window); 0 when there is none.
  virtual HWND GetApplicationWindow() = 0;
  // The main form itself: the core finds its components by name (MainFormComponent) and binds its published
  // handlers by name (BindMainFormHandler), so that it needs no header of the main window. Null before the form
  // exists.
  virtual TForm* MainForm() = 0;
  // The splash window while it is shown, else null.
  virtual TForm* SplashForm() = 0;

  // Sets the checked state of the view and option menu items and buttons from the settings.
  virtual void UpdateMenuChecks() = 0;
  // Saves the positions of the main window's toolbars, inserters included, into "Editor\Interface"; loads them
  // back (after a new toolbar was built, so that it takes its stored place).
  virtual void SaveToolbarPositions() = 0;
  virtual void LoadToolbarPositions() = 0;
  // Applies the window's settings again (APPLYSETTINGS_TAB_STOPS: the tab stops of every text store).
  // The window's own result code (0 done, 2 no root object or shutting down); callers may ignore it.
  virtual int ApplySettings(int Flags) = 0;

  // Records the window's normal bounds into the run-time state.
  virtual void SaveFormBounds() = 0;
  // The results panel's height while it is visible; RESULTS_PANEL_HIDDEN when it is hidden or there is no window.
  virtual int VisibleResultsPanelHeight() = 0;
  // The widths the two split ratios are made of: the tag-count list and the structure page, the first scratch
  // pad editor and the scratch page; false without a window.
  virtual bool GetSplitWidths(int& TagCountList, int& StructurePage, int& ScratchPad1, int& ScratchPage) = 0;
};

// The registered main window's frame, or a stand-in that does nothing; never null.
FrameServices& MainWindowFrame();
