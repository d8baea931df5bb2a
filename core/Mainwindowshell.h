// What the core asks of the main window's shell panes and file dialogs.
#pragma once

#include "core/Strstore.h"

class TPTOpenDlg;
class TPTSaveDlg;

// What the window answers for the sort column of a shell list.
inline constexpr int NO_SORT_COLUMN = -1;
// Dialogs of ShellPaneServices::GetFileDialogSize.
inline constexpr int FILEDIALOG_OPEN = 0;
inline constexpr int FILEDIALOG_SAVE = 1;

class ShellPaneServices {
public:
  virtual ~ShellPaneServices() = default;

  // The current sort column of the first shell list pane; NO_SORT_COLUMN without a window.
  virtual int ShellListSortColumn() = 0;
  // The folder selected in the first (0) or second (1) shell tree pane, empty when none is selected; false
  // without the pane.
  virtual bool GetShellTreeFolder(int Pane, StrStore& Folder) = 0;
  // The main window's open and save dialogs; null without them (the batch wizard then makes its own).
  virtual TPTOpenDlg* GetOpenDialog() = 0;
  virtual TPTSaveDlg* GetSaveDialog() = 0;
  // The last width and height of the open (FILEDIALOG_OPEN) or save (FILEDIALOG_SAVE) dialog; false when the
  // window has none.
  virtual bool GetFileDialogSize(int Dialog, int& Width, int& Height) = 0;
};

// The registered main window's shell panes, or a stand-in that does nothing; never null.
ShellPaneServices& MainWindowShell();
