// The main window's commands that the core and the other windows run on it, and the dialogs behind them.
#pragma once

class TForm;
class TObject;

class WindowCommandServices {
public:
  virtual ~WindowCommandServices() = default;

  virtual void ToolsValidateAllClick(TObject* Sender) = 0;
  // Shows the batch wizard.
  virtual void ToolsBatchWizardClick(TObject* Sender) = 0;
  virtual void OptionsHTMLConfigurationEditorClick(TObject* Sender) = 0;
  virtual void OptionsEditorOptionsClick(TObject* Sender) = 0;
  // The About box and the spelling options, as the main window's Help and Options menus show them.
  virtual void HelpAboutZUBClick(TObject* Sender) = 0;
  virtual void OptionsSpellCheckerClick(TObject* Sender) = 0;

  // What the drag-and-drop window runs on the main window: clears the interface option that shows the
  // drag-and-drop window and hides it; toggles the editor options that run the default tool (2) and the
  // validator (1) on dropped files.
  virtual void HideDragDropWindowClick(TObject* Sender) = 0;
  virtual void DragDropUseToolClick(TObject* Sender) = 0;
  virtual void DragDropUseValidatorClick(TObject* Sender) = 0;

  // A new default-tool chooser for dropped files (not shown; the caller shows it modally and frees it), owned by
  // the application and taking the run-time state's dialog parent as its owner window; null when it cannot be
  // made.
  virtual TForm* CreateDragDropToolForm() = 0;
  // Deletes the editor options window when it exists.
  virtual void DeleteEditorOptionsWindow() = 0;
};

// The registered main window's commands, or a stand-in that does nothing; never null.
WindowCommandServices& MainWindowCommands();
