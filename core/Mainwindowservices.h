// What the application core asks of the main window: one interface that the main window implements and registers
// while it exists. Later parts of the core add their needs here rather than declaring interfaces of their own.
#pragma once

#include "core/Strstore.h"

#include "platform/win/WinTypes.h"

class TComponent;
class TFont;
class TForm;
class TObject;
class TPersistent;
class fileinfoclass;
class fileinfoextraclass;
class SpellCheckService;
class TPTOpenDlg;
class TPTSaveDlg;

// Flags of MainWindowServices::AddNewFileTab.
inline constexpr int OPEN_TEMPORARY_FILE = 0x1;     // the name is loaded but not kept as the document's file name
inline constexpr int OPEN_TYPE_FROM_ADDRESS = 0x2;  // the type comes from the web origin's address
inline constexpr int OPEN_PENDING_ORIGIN = 0x4;     // the document adopts the pending web origin
inline constexpr int OPEN_NO_TYPE_QUESTION = 0x8;   // no question about an unrecognised file type
inline constexpr int OPEN_MAY_BE_ADDRESS = 0x10;    // the name may be an "http://" address
inline constexpr int OPEN_ORIGIN_RECORD = 0x20;     // the data is a web-origin record
inline constexpr int OPEN_NO_VALIDATION = 0x40;
inline constexpr int OPEN_BROWSER_SOURCE = 0x80;  // no validation either
inline constexpr int OPEN_NO_PREVIEW = 0x100;
inline constexpr int OPEN_NO_SELECT = 0x200;
inline constexpr int OPEN_NOT_RECENT = 0x400;
inline constexpr int OPEN_MARK_SAVED = 0x800;  // with OPEN_TEMPORARY_FILE: saved instead of changed
// The reopening of the last session's documents at start.
inline constexpr int NEWTAB_REOPEN_AT_START =
    OPEN_NO_TYPE_QUESTION | OPEN_NO_VALIDATION | OPEN_NO_PREVIEW | OPEN_NOT_RECENT;
// Results of MainWindowServices::AddNewFileTab.
inline constexpr int NEWTAB_OPENED = 0;
inline constexpr int NEWTAB_DECLINED = 1;  // the user did not want a file of unknown type
inline constexpr int NEWTAB_SHUTTING_DOWN = 3;
inline constexpr int NEWTAB_NO_RECORD = -1;     // no web-origin record could be made for the address
inline constexpr int NEWTAB_NOT_ADDED = -2;     // the document array took no new document
inline constexpr int NEWTAB_NOT_SELECTED = -3;  // its tab could not be selected
inline constexpr int NEWTAB_INDEX_MISMATCH = -4;
inline constexpr int NEWTAB_LOAD_FAILED = -6;
inline constexpr int NEWTAB_NO_TAB_SET = -7;
inline constexpr int NEWTAB_NO_TAB_CONTROL = -8;
inline constexpr int NEWTAB_DOWNLOAD_FAILED = -9;
// Flags of MainWindowServices::SelectTab.
inline constexpr int SELECT_ONLY_TEST_DISK = 0x1;
inline constexpr int SELECT_UNLESS_CURRENT = 0x2;
inline constexpr int SELECT_NO_PREVIEW = 0x4;
// Results of MainWindowServices::SelectTab.
inline constexpr int SELECTTAB_DONE = 0;
inline constexpr int SELECTTAB_CHANGED_ON_DISK = 1;
inline constexpr int SELECTTAB_ALREADY_SELECTED = 2;
inline constexpr int SELECTTAB_SHUTTING_DOWN = 3;
inline constexpr int SELECTTAB_NO_TABS = -1;  // an empty tab control got no new document
inline constexpr int SELECTTAB_NO_DOCUMENT = -2;
inline constexpr int SELECTTAB_NO_TAB_SET = -3;
inline constexpr int SELECTTAB_NO_ARRAY = -4;
inline constexpr int SELECTTAB_NO_TAB_CONTROL = -5;
// Modes and results of MainWindowServices::CloseALLFiles.
inline constexpr int CLOSEALL_SHUTDOWN = 1;
inline constexpr int CLOSEALL_DONE = 0;
inline constexpr int CLOSEALL_CANCELLED = 1;
inline constexpr int CLOSEALL_NO_TABS = -1;

// What the services answer when no main window does the work (no window yet, or a window without the operation).
inline constexpr int MAINWINDOW_NOT_DONE = -1;
inline constexpr int MAINWINDOW_NO_TAB = -1;
// Flags and results of MainWindowServices::ValidateDocuments: the current document, the given one, every one.
inline constexpr int VALIDATEDOCS_CURRENT = 0x1;
inline constexpr int VALIDATEDOCS_GIVEN = 0x2;
inline constexpr int VALIDATEDOCS_ALL = 0x4;
inline constexpr int VALIDATEDOCS_NOT_RUN = -2;
inline constexpr int VALIDATEDOCS_NO_DOCUMENT = -1;
// What the window answers for the sort column of a shell list and for the height of a hidden results panel.
inline constexpr int NO_SORT_COLUMN = -1;
inline constexpr int RESULTS_PANEL_HIDDEN = -1;
// Flags of MainWindowServices::UpdateOpenedListItem.
inline constexpr int OPENED_ADD = 0x1;
inline constexpr int OPENED_REMOVE = 0x2;
inline constexpr int OPENED_REFRESH = 0x4;
inline constexpr int OPENED_SORT = 0x8;
// Results of MainWindowServices::OpenWebDocument.
inline constexpr int OPENWEB_OPENED = 0;
inline constexpr int OPENWEB_NO_TARGET = -1;
inline constexpr int OPENWEB_DOWNLOAD_FAILED = -2;
inline constexpr int OPENWEB_NO_EDITOR = -3;
inline constexpr int OPENWEB_NO_MEMORY = -3;  // the main window's reason for the same code
// Flag of MainWindowServices::OpenWebDocument: download a copy of the record (the caller keeps its own).
inline constexpr int OPENWEB_COPY_RECORD = 0x2;

class MainWindowServices {
public:
  virtual ~MainWindowServices() = default;

  // The window that owns the core's message boxes (the application window); 0 when there is none.
  virtual HWND GetApplicationWindow() = 0;
  // The state of the open-from-the-web dialog's check box for sending a user name and password: true with
  // Checked filled when the dialog exists, false when it was never created.
  virtual bool GetOpenFromWebCredentialsCheck(bool& Checked) = 0;
  // Sets the checked state of the view and option menu items and buttons from the settings.
  virtual void UpdateMenuChecks() = 0;
  // Saves the positions of the main window's toolbars, inserters included, into "Editor\Interface"; loads them
  // back (after a new toolbar was built, so that it takes its stored place).
  virtual void SaveToolbarPositions() = 0;
  virtual void LoadToolbarPositions() = 0;
  // Sets and restores the hourglass on the main window around a long step.
  virtual void SetBusyCursor(bool Busy) = 0;

  // Writes the text into the status bar's message panel and repaints the status bar at once.
  virtual void SetStatusText(const StrStore& Text) = 0;
  // Shows "There are no messages available." (kind 1).
  virtual void ShowInfoMessage(int Kind) = 0;
  // The document shown by the active tab control, or null.
  virtual fileinfoclass* GetCurrentFile() = 0;
  // Opens a file or web address into a new tab of the tab control (null: the active one), or selects it when it
  // is open already; reports its own failures. The result is the main window's code.
  virtual int AddNewFileTab(TComponent* TabControl, const char* NameOrAddress, int Flags,
                            fileinfoextraclass* Extra) = 0;
  // Makes the tab current and shows its document; negative on failure.
  virtual int SelectTab(TComponent* TabControl, int TabIndex, int Flags) = 0;
  // Closes every document with save prompts; 1 when the user cancelled. In shutdown mode the disk documents'
  // paths go to the last-open-files list.
  virtual int CloseALLFiles(int Mode) = 0;
  // Records the window's normal bounds into the run-time state.
  virtual void SaveFormBounds() = 0;
  // Checks the current document for a change on disk and acts by the document-change setting.
  virtual void CheckFileChangedOnDisk(int Flag) = 0;
  virtual void UpdateTitle(int Flags) = 0;
  virtual void ShowResultCounts(int Flag) = 0;
  virtual void UpdateLinkCheckButtons() = 0;
  virtual void NavigateWebBrowser(TObject* Sender, int Flags) = 0;
  virtual void ToolsValidateAllClick(TObject* Sender) = 0;
  virtual void OptionsHTMLConfigurationEditorClick(TObject* Sender) = 0;
  virtual void OptionsEditorOptionsClick(TObject* Sender) = 0;

  // ---- Documents ------------------------------------------------------------------------------------------
  // The Opened list's row of a document (OPENED_ADD, OPENED_REMOVE, OPENED_REFRESH, OPENED_SORT).
  virtual void UpdateOpenedListItem(fileinfoclass* Document, int Flags) = 0;
  // Points the Opened rows of one document at another.
  virtual void ReplaceOpenedListDocument(fileinfoclass* Old, fileinfoclass* New, int Flags) = 0;
  // Every results view that shows the document forgets it and is emptied (the results message pane too when a
  // view was emptied); true when a view showed it.
  virtual bool ClearResultViews(fileinfoclass* Document) = 0;
  // Reads the lists of the document's engine result by flags (1 links, 2 link statuses, 8 messages with their
  // per-type counts, 0x20 link counts, 64 doctype flags, 33 result lists).
  virtual void ReadResults(fileinfoclass* Document, int Flags) = 0;
  // Shows the document's results in the active results page.
  virtual void ShowResults(fileinfoclass* Document, int Flags) = 0;
  virtual void UpdateMessagesPageImage(fileinfoclass* Document, int Flags) = 0;
  virtual void FillLinksPage(fileinfoclass* Document, int Flags) = 0;
  // The first visible column and top line of the first (0) or second (1) document editor; false without editor.
  virtual bool GetEditorScroll(int Editor, int& Column, int& TopLine) = 0;
  virtual void SetEditorScroll(int Editor, int Column, int TopLine) = 0;
  // The tab control above the first (0) or second (1) document editor, or null.
  virtual TComponent* GetEditorTabControl(int Editor) = 0;

  // ---- Tab controls (the controls' Tag refers to their tab record) ----------------------------------------
  virtual int TabCount(TComponent* TabControl) = 0;
  // The current tab, -1 for none.
  virtual int TabIndex(TComponent* TabControl) = 0;
  virtual void SetTabIndex(TComponent* TabControl, int Index) = 0;
  // Appends a tab; its index.
  virtual int AddTab(TComponent* TabControl, const char* Caption) = 0;
  virtual void DeleteTabAt(TComponent* TabControl, int Index) = 0;
  virtual void SetTabCaption(TComponent* TabControl, int Index, const char* Caption) = 0;
  // Invalidates the control's client area, children included.
  virtual void InvalidateTabControl(TComponent* TabControl) = 0;

  // ---- Results panels and the wait window --------------------------------------------------------------
  // The six result placeholders: 0 messages, 1 tree, 2 styles, 3 accessibility, 4 links, 5 structure.
  virtual TComponent* ResultPlaceholder(int Index) = 0;
  // Sets a control's text and repaints it at once.
  virtual void SetControlTextNow(TComponent* Control, const char* Text) = 0;
  // The small wait window: shown with a caption and a text, hidden again.
  virtual void ShowWaitWindow(const char* Caption, const char* Text) = 0;
  virtual void HideWaitWindow() = 0;

  // ---- Small dialogs -------------------------------------------------------------------------------------
  // A new default-tool chooser for dropped files (not shown; the caller shows it modally and frees it), owned by
  // the application and taking the run-time state's dialog parent as its owner window; null when it cannot be
  // made.
  virtual TForm* CreateDragDropToolForm() = 0;

  // ---- Spell checker -------------------------------------------------------------------------------------
  // The main window's spell checker, or null when it has none.
  virtual SpellCheckService* GetSpellChecker() = 0;

  // ---- The main form and the splash window, for the set-up functions ------------------------------------
  // The main form itself: the core finds its components by name (MainFormComponent) and binds its published
  // handlers by name (BindMainFormHandler), so that it needs no header of the main window. Null before the form
  // exists.
  virtual TForm* MainForm() = 0;
  // The splash window while it is shown, else null.
  virtual TForm* SplashForm() = 0;

  // ---- The command queue ---------------------------------------------------------------------------------
  // Re-reads the document's link statuses from its engine result and sets the Links page image by them.
  virtual void UpdateLinksPageImage(fileinfoclass* Document, int Flags) = 0;
  // Validates a document (flags VALIDATEDOCS_*); VALIDATEDOCS_NOT_RUN without a main window or while shutting
  // down, VALIDATEDOCS_NO_DOCUMENT for VALIDATEDOCS_GIVEN without a document, else 0.
  virtual int ValidateDocuments(fileinfoclass* Document, int Flags, int Configuration) = 0;

  // ---- Document state and kind ---------------------------------------------------------------------------
  // Applies the window's settings again (APPLYSETTINGS_TAB_STOPS: the tab stops of every text store).
  // The window's own result code (0 done, 2 no root object or shutting down); callers may ignore it.
  virtual int ApplySettings(int Flags) = 0;
  // Gives the document's message lines their line styles by the line-highlighting options; 3 when its messages
  // were not read (nothing to mark), else 0.
  virtual int ApplyMessageLineStyles(fileinfoclass* Document, int Flags) = 0;

  // ---- Shutdown: what the window holds that is remembered until the next start --------------------------
  // The current sort column of the first shell list pane; NO_SORT_COLUMN without a window.
  virtual int ShellListSortColumn() = 0;
  // The results panel's height while it is visible; RESULTS_PANEL_HIDDEN when it is hidden or there is no window.
  virtual int VisibleResultsPanelHeight() = 0;
  // The font of the editor that is current in the main window; null without one.
  virtual TFont* CurrentEditorFont() = 0;
  // The last width and height of the open (FILEDIALOG_OPEN) or save (FILEDIALOG_SAVE) dialog; false when the
  // window has none.
  virtual bool GetFileDialogSize(int Dialog, int& Width, int& Height) = 0;
  // The folder selected in the first (0) or second (1) shell tree pane, empty when none is selected; false
  // without the pane.
  virtual bool GetShellTreeFolder(int Pane, StrStore& Folder) = 0;
  // The widths the two split ratios are made of: the tag-count list and the structure page, the first scratch
  // pad editor and the scratch page; false without a window.
  virtual bool GetSplitWidths(int& TagCountList, int& StructurePage, int& ScratchPad1, int& ScratchPage) = 0;
  // Deletes the editor options window when it exists.
  virtual void DeleteEditorOptionsWindow() = 0;

  // ---- What the drag-and-drop window runs on the main window ---------------------------------------------
  // Clears the interface option that shows the drag-and-drop window and hides it.
  virtual void HideDragDropWindowClick(TObject* Sender) = 0;
  // Toggle the editor options that run the default tool (2) and the validator (1) on dropped files.
  virtual void DragDropUseToolClick(TObject* Sender) = 0;
  virtual void DragDropUseValidatorClick(TObject* Sender) = 0;
  // Shows the batch wizard.
  virtual void ToolsBatchWizardClick(TObject* Sender) = 0;
  // Shows the progress of dropped files in the main window's caption and its status panel 3.
  virtual void SetDropProgressText(const char* Text) = 0;

  // ---- What the batch wizard uses of the main window -------------------------------------------------------
  // The main window's open and save dialogs; null without them (the batch wizard then makes its own).
  virtual TPTOpenDlg* GetOpenDialog() = 0;
  virtual TPTSaveDlg* GetSaveDialog() = 0;
  // The About box and the spelling options, as the main window's Help and Options menus show them.
  virtual void HelpAboutZUBClick(TObject* Sender) = 0;
  virtual void OptionsSpellCheckerClick(TObject* Sender) = 0;
  // Downloads the web origin's address into the temporary file of the pseudo name and opens it in a new tab that
  // keeps the origin (flag 2: a copy of the record; else the record is taken over). See OPENWEB_*.
  virtual int OpenWebDocument(fileinfoextraclass* Origin, const char* PseudoName, int Flags) = 0;
};

// What the services answer when no main window does the work: every call does nothing and answers "not done".
// MainWindow() hands it out before the main window exists and after it is gone; test doubles derive from it and
// override what they watch. The main window itself implements MainWindowServices directly, so that a service it
// lacks is a compile error rather than a silent no-op.
class MainWindowStandIn : public MainWindowServices {
public:
  HWND GetApplicationWindow() override { return 0; }
  bool GetOpenFromWebCredentialsCheck(bool& Checked) override {
    (void)Checked;
    return false;
  }
  void UpdateMenuChecks() override {}
  void SaveToolbarPositions() override {}
  void LoadToolbarPositions() override {}
  void SetBusyCursor(bool Busy) override { (void)Busy; }
  void SetStatusText(const StrStore& Text) override { (void)Text; }
  void ShowInfoMessage(int Kind) override { (void)Kind; }
  fileinfoclass* GetCurrentFile() override { return nullptr; }
  int AddNewFileTab(TComponent* TabControl, const char* NameOrAddress, int Flags, fileinfoextraclass* Extra) override {
    (void)TabControl;
    (void)NameOrAddress;
    (void)Flags;
    (void)Extra;
    return MAINWINDOW_NOT_DONE;
  }
  int SelectTab(TComponent* TabControl, int TabIndex, int Flags) override {
    (void)TabControl;
    (void)TabIndex;
    (void)Flags;
    return MAINWINDOW_NOT_DONE;
  }
  int CloseALLFiles(int Mode) override {
    (void)Mode;
    return 0;
  }
  void SaveFormBounds() override {}
  void CheckFileChangedOnDisk(int Flag) override { (void)Flag; }
  void UpdateTitle(int Flags) override { (void)Flags; }
  void ShowResultCounts(int Flag) override { (void)Flag; }
  void UpdateLinkCheckButtons() override {}
  void NavigateWebBrowser(TObject* Sender, int Flags) override {
    (void)Sender;
    (void)Flags;
  }
  void ToolsValidateAllClick(TObject* Sender) override { (void)Sender; }
  void OptionsHTMLConfigurationEditorClick(TObject* Sender) override { (void)Sender; }
  void OptionsEditorOptionsClick(TObject* Sender) override { (void)Sender; }
  void UpdateOpenedListItem(fileinfoclass* Document, int Flags) override {
    (void)Document;
    (void)Flags;
  }
  void ReplaceOpenedListDocument(fileinfoclass* Old, fileinfoclass* New, int Flags) override {
    (void)Old;
    (void)New;
    (void)Flags;
  }
  bool ClearResultViews(fileinfoclass* Document) override {
    (void)Document;
    return false;
  }
  void ReadResults(fileinfoclass* Document, int Flags) override {
    (void)Document;
    (void)Flags;
  }
  void ShowResults(fileinfoclass* Document, int Flags) override {
    (void)Document;
    (void)Flags;
  }
  void UpdateMessagesPageImage(fileinfoclass* Document, int Flags) override {
    (void)Document;
    (void)Flags;
  }
  void FillLinksPage(fileinfoclass* Document, int Flags) override {
    (void)Document;
    (void)Flags;
  }
  bool GetEditorScroll(int Editor, int& Column, int& TopLine) override {
    (void)Editor;
    (void)Column;
    (void)TopLine;
    return false;
  }
  void SetEditorScroll(int Editor, int Column, int TopLine) override {
    (void)Editor;
    (void)Column;
    (void)TopLine;
  }
  TComponent* GetEditorTabControl(int Editor) override {
    (void)Editor;
    return nullptr;
  }
  int TabCount(TComponent* TabControl) override {
    (void)TabControl;
    return 0;
  }
  int TabIndex(TComponent* TabControl) override {
    (void)TabControl;
    return MAINWINDOW_NO_TAB;
  }
  void SetTabIndex(TComponent* TabControl, int Index) override {
    (void)TabControl;
    (void)Index;
  }
  int AddTab(TComponent* TabControl, const char* Caption) override {
    (void)TabControl;
    (void)Caption;
    return MAINWINDOW_NO_TAB;
  }
  void DeleteTabAt(TComponent* TabControl, int Index) override {
    (void)TabControl;
    (void)Index;
  }
  void SetTabCaption(TComponent* TabControl, int Index, const char* Caption) override {
    (void)TabControl;
    (void)Index;
    (void)Caption;
  }
  void InvalidateTabControl(TComponent* TabControl) override { (void)TabControl; }
  TComponent* ResultPlaceholder(int Index) override {
    (void)Index;
    return nullptr;
  }
  void SetControlTextNow(TComponent* Control, const char* Text) override {
    (void)Control;
    (void)Text;
  }
  void ShowWaitWindow(const char* Caption, const char* Text) override {
    (void)Caption;
    (void)Text;
  }
  void HideWaitWindow() override {}
  TForm* CreateDragDropToolForm() override { return nullptr; }
  SpellCheckService* GetSpellChecker() override { return nullptr; }
  TForm* MainForm() override { return nullptr; }
  TForm* SplashForm() override { return nullptr; }
  void UpdateLinksPageImage(fileinfoclass* Document, int Flags) override {
    (void)Document;
    (void)Flags;
  }
  int ValidateDocuments(fileinfoclass* Document, int Flags, int Configuration) override {
    (void)Document;
    (void)Flags;
    (void)Configuration;
    return VALIDATEDOCS_NOT_RUN;
  }
  int ApplySettings(int Flags) override {
    (void)Flags;
    return 2;
  }
  int ApplyMessageLineStyles(fileinfoclass* Document, int Flags) override {
    (void)Document;
    (void)Flags;
    return 3;
  }
  int ShellListSortColumn() override { return NO_SORT_COLUMN; }
  int VisibleResultsPanelHeight() override { return RESULTS_PANEL_HIDDEN; }
  TFont* CurrentEditorFont() override { return nullptr; }
  bool GetFileDialogSize(int Dialog, int& Width, int& Height) override {
    (void)Dialog;
    (void)Width;
    (void)Height;
    return false;
  }
  bool GetShellTreeFolder(int Pane, StrStore& Folder) override {
    (void)Pane;
    (void)Folder;
    return false;
  }
  bool GetSplitWidths(int& TagCountList, int& StructurePage, int& ScratchPad1, int& ScratchPage) override {
    (void)TagCountList;
    (void)StructurePage;
    (void)ScratchPad1;
    (void)ScratchPage;
    return false;
  }
  void DeleteEditorOptionsWindow() override {}
  void HideDragDropWindowClick(TObject* Sender) override { (void)Sender; }
  void DragDropUseToolClick(TObject* Sender) override { (void)Sender; }
  void DragDropUseValidatorClick(TObject* Sender) override { (void)Sender; }
  void ToolsBatchWizardClick(TObject* Sender) override { (void)Sender; }
  void SetDropProgressText(const char* Text) override { (void)Text; }
  TPTOpenDlg* GetOpenDialog() override { return nullptr; }
  TPTSaveDlg* GetSaveDialog() override { return nullptr; }
  void HelpAboutZUBClick(TObject* Sender) override { (void)Sender; }
  void OptionsSpellCheckerClick(TObject* Sender) override { (void)Sender; }
  int OpenWebDocument(fileinfoextraclass* Origin, const char* PseudoName, int Flags) override {
    (void)Origin;
    (void)PseudoName;
    (void)Flags;
    return OPENWEB_NO_TARGET;
  }
};

// Dialogs of MainWindowServices::GetFileDialogSize.
inline constexpr int FILEDIALOG_OPEN = 0;
inline constexpr int FILEDIALOG_SAVE = 1;

// Registers the main window's services (null: there is no main window, before start-up created it or after
// shutdown). Without a main window every service does nothing.
void SetMainWindowServices(MainWindowServices* Services);
// The registered services, or a stand-in that does nothing; never null.
MainWindowServices& MainWindow();
// True when a main window registered itself.
bool HasMainWindow();

// ---- The main form's components and handlers by name ------------------------------------------------------
// The component of that name owned by the registered main form; null without form or component.
TComponent* MainFormComponent(const char* Name);
// Points the event property of Instance at the main form's published method of that name, as the form reader
// does; false (the event unchanged) without form, method or event property.
bool BindMainFormHandler(TPersistent* Instance, const char* Event, const char* Method);

// ---- The batch wizard ---------------------------------------------------------------------------------------
// What the application core asks of the batch wizard: the batch wizard registers it for as long as it can make
// its window. Unregistered (or before its window exists) every question answers "no window".

// ---- Batch wizard window ----------------------------------------------------------------------------------
// What the core and the main window ask of the batch wizard window: one interface that the window implements and
// registers while it exists. Without a registered window every service answers "no window".
class PointerArrayManager;

// Flags of BatchWizardServices::ShowBatchWizard.
inline constexpr int SHOWBATCH_NO_REOPEN = 0x1;  // do not reopen the last list on the first show
// Flags of BatchWizardServices::OpenTargetList.
inline constexpr int OPENLIST_ASK = 0x1;
inline constexpr int OPENLIST_REOPEN = 0x2;
inline constexpr int OPENLIST_NAMED = 0x4;
// Flags of BatchWizardServices::ProcessTargets.
inline constexpr int PROCESS_DOCUMENTS = 0x1;
// Results of BatchWizardServices::ProcessTargets.
inline constexpr int PROCESSTARGETS_DONE = 0;
inline constexpr int PROCESSTARGETS_NO_WINDOW = 1;
inline constexpr int PROCESSTARGETS_NO_LIST = -1;  // PROCESS_DOCUMENTS without a list
inline constexpr int PROCESSTARGETS_NO_MEMORY = -2;
inline constexpr int PROCESSTARGETS_RUNNING = -3;  // a run is active already

class BatchWizardServices {
public:
  virtual ~BatchWizardServices() = default;

  // ---- The window ------------------------------------------------------------------------------------------
  // The batch wizard window, or null when it does not exist.
  virtual TForm* BatchWizardForm() { return nullptr; }
  // Makes the window (owned by the application) when it does not exist; false when it cannot be made.
  virtual bool CreateBatchWizardForm() { return false; }
  // Makes the window on first use, restores it when minimised and shows it; the first show without
  // SHOWBATCH_NO_REOPEN reopens the last list. 0 when shown, else nothing was shown.
  virtual int ShowBatchWizard(TObject* Sender, int Flags) {
    (void)Sender;
    (void)Flags;
    return 0;
  }
  // Lets the window refresh its state and restores it when minimised (the window's RestoreWindow with 1).
  virtual void RestoreWindow(int Flags) { (void)Flags; }
  // The window's first showing on its own: it reopens the target list it had when the program last ended, the
  // sender being the action that showed it.
  virtual void StartFirstShowing(TObject* Sender) { (void)Sender; }
  // True when the menu item is the window's own "About" item.
  virtual bool IsAboutItem(TObject* MenuItem) {
    (void)MenuItem;
    return false;
  }
  // The window that owns the engine's dialogs and jobs started by the batch wizard; 0 without one.
  virtual HWND GetWindowHandle() { return 0; }

  // ---- The command queue, the idle processing and the shutdown ----------------------------------------------
  // Records the window's bounds into the interface settings before they are saved.
  virtual void RefreshWindowState() {}
  // Updates the batch wizard's own command states; called from the main window's idle processing.
  virtual void UpdateCommandStates() {}
  // Asks whether to save a changed target list; 1 when the user cancelled the caller's operation, else 0.
  virtual int QuerySaveTargetList(int Flags) {
    (void)Flags;
    return 0;
  }
  // Opens the options dialog (modal) and refreshes the wizard.
  virtual void OptionsWizardClick() {}
  // Opens a target list file into the wizard (see OPENLIST_*): 0 opened, 1 refused or cancelled, -1 a named list
  // failed to open.
  virtual int OpenTargetList(const char* FileName, int Flags) {
    (void)FileName;
    (void)Flags;
    return 1;
  }
  // Processes the wizard's target list.
  virtual void FileStartProcessingClick() {}
  // Runs a batch job; with PROCESS_DOCUMENTS over the ready list of open documents. See PROCESSTARGETS_*.
  virtual int ProcessTargets(TObject* Sender, PointerArrayManager* Documents, int Flags) {
    (void)Sender;
    (void)Documents;
    (void)Flags;
    return PROCESSTARGETS_NO_WINDOW;
  }
};

// Registers the batch wizard's services (null: none). A new registration starts a new first showing.
void SetBatchWizardServices(BatchWizardServices* Services);
// The registered services, or a stand-in that answers "no window"; never null.
BatchWizardServices& BatchWizard();
bool HasBatchWizard();
// True the first time it is asked after a registration: the window's first showing.
bool TakeBatchWizardFirstShowing();
