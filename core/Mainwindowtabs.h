// What the core asks of the main window's document tabs and its Opened list.
#pragma once

class TComponent;
class fileinfoclass;
class fileinfoextraclass;

// Flags of DocumentTabServices::AddNewFileTab.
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
// Results of DocumentTabServices::AddNewFileTab.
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
// Flags of DocumentTabServices::SelectTab.
inline constexpr int SELECT_ONLY_TEST_DISK = 0x1;
inline constexpr int SELECT_UNLESS_CURRENT = 0x2;
inline constexpr int SELECT_NO_PREVIEW = 0x4;
// Results of DocumentTabServices::SelectTab.
inline constexpr int SELECTTAB_DONE = 0;
inline constexpr int SELECTTAB_CHANGED_ON_DISK = 1;
inline constexpr int SELECTTAB_ALREADY_SELECTED = 2;
inline constexpr int SELECTTAB_SHUTTING_DOWN = 3;
inline constexpr int SELECTTAB_NO_TABS = -1;  // an empty tab control got no new document
inline constexpr int SELECTTAB_NO_DOCUMENT = -2;
inline constexpr int SELECTTAB_NO_TAB_SET = -3;
inline constexpr int SELECTTAB_NO_ARRAY = -4;
inline constexpr int SELECTTAB_NO_TAB_CONTROL = -5;
// Modes and results of DocumentTabServices::CloseALLFiles.
inline constexpr int CLOSEALL_SHUTDOWN = 1;
inline constexpr int CLOSEALL_DONE = 0;
inline constexpr int CLOSEALL_CANCELLED = 1;
inline constexpr int CLOSEALL_NO_TABS = -1;
// Flags of DocumentTabServices::UpdateOpenedListItem.
inline constexpr int OPENED_ADD = 0x1;
inline constexpr int OPENED_REMOVE = 0x2;
inline constexpr int OPENED_REFRESH = 0x4;
inline constexpr int OPENED_SORT = 0x8;

// What the tabs answer when no main window does the work: AddNewFileTab and SelectTab "not done", TabIndex and
// AddTab no tab.
inline constexpr int MAINWINDOW_NOT_DONE = -1;
inline constexpr int MAINWINDOW_NO_TAB = -1;

// The documents as the main window shows them: the current one, the tabs above the editors (the controls' Tag
// refers to their tab record) and the rows of the Opened list.
class DocumentTabServices {
public:
  virtual ~DocumentTabServices() = default;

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
  // Checks the current document for a change on disk and acts by the document-change setting.
  virtual void CheckFileChangedOnDisk(int Flag) = 0;

  // The Opened list's row of a document (OPENED_ADD, OPENED_REMOVE, OPENED_REFRESH, OPENED_SORT).
  virtual void UpdateOpenedListItem(fileinfoclass* Document, int Flags) = 0;
  // Points the Opened rows of one document at another.
  virtual void ReplaceOpenedListDocument(fileinfoclass* Old, fileinfoclass* New, int Flags) = 0;

  // The tab control above the first (0) or second (1) document editor, or null.
  virtual TComponent* GetEditorTabControl(int Editor) = 0;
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
};

// The registered main window's tabs, or a stand-in that does nothing; never null.
DocumentTabServices& MainWindowTabs();
