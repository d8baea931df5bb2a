// What the core asks of the main window to keep the user informed: the status bar, the busy cursor, the wait
// window and the info messages.
#pragma once

#include "core/Strstore.h"

class StatusServices {
public:
  virtual ~StatusServices() = default;

  // Writes the text into the status bar's message panel and repaints the status bar at once.
  virtual void SetStatusText(const StrStore& Text) = 0;
  // Shows the progress of dropped files in the main window's caption and its status panel 3.
  virtual void SetDropProgressText(const char* Text) = 0;
  // Shows "There are no messages available." (kind 1).
  virtual void ShowInfoMessage(int Kind) = 0;
  virtual void UpdateTitle(int Flags) = 0;
  // Sets and restores the hourglass on the main window around a long step.
  virtual void SetBusyCursor(bool Busy) = 0;
  // The small wait window: shown with a caption and a text, hidden again.
  virtual void ShowWaitWindow(const char* Caption, const char* Text) = 0;
  virtual void HideWaitWindow() = 0;
};

// The registered main window's status, or a stand-in that does nothing; never null.
StatusServices& MainWindowStatus();
