// What the application core asks of the main window, by role: each role has its own header with its flags and
// result codes, and its callers ask for the role they use (MainWindowTabs(), MainWindowResults() and so on). This
// header brings every role, the whole that the main window implements and registers, and the stand-in that
// answers while no main window is registered.
#pragma once

#include "core/Mainwindowcommands.h"
#include "core/Mainwindoweditors.h"
#include "core/Mainwindowframe.h"
#include "core/Mainwindowresults.h"
#include "core/Mainwindowshell.h"
#include "core/Mainwindowstatus.h"
#include "core/Mainwindowtabs.h"
#include "core/Mainwindowweb.h"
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

// Every role of the main window: what the main window implements and registers while it exists. A role the
// program needs stays pure virtual here, so that a main window lacking it does not compile.
class MainWindowServices : public DocumentTabServices,
                           public ResultsViewServices,
                           public StatusServices,
                           public FrameServices,
                           public WebBrowserServices,
                           public ShellPaneServices,
                           public WindowCommandServices,
                           public EditorViewServices {};

// What the services answer when no main window does the work: every call does nothing and answers "not done".
// The role accessors hand it out before the main window exists and after it is gone; test doubles derive from it
// and override what they watch. The main window itself implements MainWindowServices directly, so that a service
// it lacks is a compile error rather than a silent no-op.
class MainWindowStandIn : public MainWindowServices {
public:
  // ---- Document tabs and the Opened list ----
  fileinfoclass* GetCurrentFile() override { return nullptr; }
  int AddNewFileTab(TComponent*, const char*, int, fileinfoextraclass*) override { return MAINWINDOW_NOT_DONE; }
  int SelectTab(TComponent*, int, int) override { return MAINWINDOW_NOT_DONE; }
  int CloseALLFiles(int) override { return 0; }
  void CheckFileChangedOnDisk(int) override {}
  void UpdateOpenedListItem(fileinfoclass*, int) override {}
  void ReplaceOpenedListDocument(fileinfoclass*, fileinfoclass*, int) override {}
  TComponent* GetEditorTabControl(int) override { return nullptr; }
  int TabCount(TComponent*) override { return 0; }
  int TabIndex(TComponent*) override { return MAINWINDOW_NO_TAB; }
  void SetTabIndex(TComponent*, int) override {}
  int AddTab(TComponent*, const char*) override { return MAINWINDOW_NO_TAB; }
  void DeleteTabAt(TComponent*, int) override {}
  void SetTabCaption(TComponent*, int, const char*) override {}
  void InvalidateTabControl(TComponent*) override {}

  // ---- Results views ----
  bool ClearResultViews(fileinfoclass*) override { return false; }
  void ReadResults(fileinfoclass*, int) override {}
  void ShowResults(fileinfoclass*, int) override {}
  void ShowResultCounts(int) override {}
  void UpdateMessagesPageImage(fileinfoclass*, int) override {}
  void FillLinksPage(fileinfoclass*, int) override {}
  void UpdateLinksPageImage(fileinfoclass*, int) override {}
  void UpdateLinkCheckButtons() override {}
  int ApplyMessageLineStyles(fileinfoclass*, int) override { return 3; }
  TComponent* ResultPlaceholder(int) override { return nullptr; }
  void SetControlTextNow(TComponent*, const char*) override {}
  int ValidateDocuments(fileinfoclass*, int, int) override { return VALIDATEDOCS_NOT_RUN; }

  // ---- Status ----
  void SetStatusText(const StrStore&) override {}
  void SetDropProgressText(const char*) override {}
  void ShowInfoMessage(int) override {}
  void UpdateTitle(int) override {}
  void SetBusyCursor(bool) override {}
  void ShowWaitWindow(const char*, const char*) override {}
  void HideWaitWindow() override {}

  // ---- Frame ----
  HWND GetApplicationWindow() override { return 0; }
  TForm* MainForm() override { return nullptr; }
  TForm* SplashForm() override { return nullptr; }
  void UpdateMenuChecks() override {}
  void SaveToolbarPositions() override {}
  void LoadToolbarPositions() override {}
  int ApplySettings(int) override { return 2; }
  void SaveFormBounds() override {}
  int VisibleResultsPanelHeight() override { return RESULTS_PANEL_HIDDEN; }
  bool GetSplitWidths(int&, int&, int&, int&) override { return false; }

  // ---- Web browser ----
  void NavigateWebBrowser(TObject*, int) override {}
  int OpenWebDocument(fileinfoextraclass*, const char*, int) override { return OPENWEB_NO_TARGET; }
  bool GetOpenFromWebCredentialsCheck(bool&) override { return false; }

  // ---- Shell panes and file dialogs ----
  int ShellListSortColumn() override { return NO_SORT_COLUMN; }
  bool GetShellTreeFolder(int, StrStore&) override { return false; }
  TPTOpenDlg* GetOpenDialog() override { return nullptr; }
  TPTSaveDlg* GetSaveDialog() override { return nullptr; }
  bool GetFileDialogSize(int, int&, int&) override { return false; }

  // ---- Commands ----
  void ToolsValidateAllClick(TObject*) override {}
  void ToolsBatchWizardClick(TObject*) override {}
  void OptionsHTMLConfigurationEditorClick(TObject*) override {}
  void OptionsEditorOptionsClick(TObject*) override {}
  void HelpAboutZUBClick(TObject*) override {}
  void OptionsSpellCheckerClick(TObject*) override {}
  void HideDragDropWindowClick(TObject*) override {}
  void DragDropUseToolClick(TObject*) override {}
  void DragDropUseValidatorClick(TObject*) override {}
  TForm* CreateDragDropToolForm() override { return nullptr; }
  void DeleteEditorOptionsWindow() override {}

  // ---- Editors ----
  bool GetEditorScroll(int, int&, int&) override { return false; }
  void SetEditorScroll(int, int, int) override {}
  TFont* CurrentEditorFont() override { return nullptr; }
  SpellCheckService* GetSpellChecker() override { return nullptr; }
};

// Registers the main window's services (null: there is no main window, before start-up created it or after
// shutdown). Without a main window every service does nothing.
void SetMainWindowServices(MainWindowServices* Services);
// The registered services as a whole, or the stand-in; never null. The registration's own checks use it; callers
// ask for the role they use.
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
inline constexpr int PROCESSTARGETS_REPORT_REFUSED = -4;  // the report would replace a file that is not a report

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
  // True while a run of the wizard is active.
  virtual bool Running() { return false; }
  // Writes a line to the log of the run that is active (shown at every log level).
  virtual void LogRunLine(const char* Text) { (void)Text; }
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
