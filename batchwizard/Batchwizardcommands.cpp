// The batch wizard window's commands (menu items, toolbar buttons and popup items share them), the lists it opens
// and saves, its command states and its other events.
#include "batchwizard/Batchwizard.h"

#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchwizoptions.h"
#include "batchwizard/Batchwiztargetproperties.h"
#include "batchwizard/Targetlist.h"
#include "core/Enginedialogs.h"
#include "core/Fileinfoextraclass.h"
#include "core/Mainsetup.h"
#include "core/Mainwindowservices.h"
#include "core/Parserclass.h"
#include "core/Prgclass.h"
#include "core/Settings.h"
#include "core/Validatorlib.h"
#include "core/Volatileclass.h"
#include "mainwindow/Openfromweb.h"

#include "platform/controls/Dialogs.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/MessageBox.h"
#include "platform/rtl/SysUtils.h"
#include "shell/Uptdialogs.h"

#include <memory>

namespace {

constexpr UINT ErrorBox = MB_OK | MB_ICONERROR;
// Caps only the number of menu items: RebuildRecentMenus takes the smaller of this and the stored
// count, so 20 remembered lists give 15 items, taken from index 0 on.
constexpr int RecentListMaximum = 15;
constexpr int RecentListAddFlags = 3;

bool IsHttps(const char* Address) { return Address != nullptr && StrStore(Address).startsWithNoCase("https") != 0; }

// The folder part of a path (without its last separator), empty when it has none.
std::string FolderOf(const std::string& Path) {
  // Either separator ends the folder part: "C:\web\a.htm" gives "C:\web", and a bare "a.htm" gives
  // an empty string.
  const std::size_t Slash = Path.find_last_of("/\\");
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash);
}

}  // namespace

// Turns the comma-separated extension list into one filter pattern. With "htm,html" the first pass
// finds the comma at 3 and adds "*.htm", the second starts at 4, finds no comma, adds ";*.html"
// and leaves the loop; the result offers "*.htm;*.html" first and "*.*" second.
std::string AddFilesFilter() {
  std::string Extensions;
  if (prg != nullptr && prg->volatileState != nullptr) {
    const char* List = FindParserField(prg->volatileState->documentTypes, 1, 1, -1);
    Extensions = List != nullptr ? List : "";
  }
  std::string Patterns;
  std::size_t From = 0;
  while (From <= Extensions.size()) {
    const std::size_t Comma = Extensions.find(',', From);
    const std::string Ext = Extensions.substr(From, Comma == std::string::npos ? std::string::npos : Comma - From);
    Patterns += (Patterns.empty() ? "*." : ";*.") + Ext;
    if (Comma == std::string::npos) {
      break;
    }
    From = Comma + 1;
  }
  return "HTML Parsed Documents (*.htm,*.html,etc.)|" + Patterns + "|All Files (*.*)|*.*";
}

// ---- Target lists -----------------------------------------------------------------------------------------

int TBatchWizardForm::QuerySaveTargetList() {
  const PointerArrayManager* L = List();
  batchwizclass* S = Settings();
  if (L == nullptr || S == nullptr || L->settings.getInt(PAM_UNCHANGED) != 0) {
    return 0;
  }
  // The window is shown before the question, so the user can see which list it concerns even if
  // the window was hidden.
  Show();
  const int Answer = ShowMessage("The target list is not saved. Do you want to save the list before continuing?",
                                 "Quillon: Save Batch Wizard Target List?", MB_YESNOCANCEL | MB_ICONQUESTION);
  if (Answer == IDCANCEL) {
    return 1;
  }
  if (Answer == IDNO) {
    return 0;
  }
  const int Saved = SaveTargetListFile(this, List(), S->listFileName, LISTFILE_DIALOG_WHEN_EMPTY);
  UpdateCaption(0);
  // A save that did not succeed counts as a cancel. Otherwise the caller would go on to replace a
  // list the user had just asked to keep.
  return Saved == 0 ? 0 : 1;
}

// Checks the request, lets the user save the current list, loads the new one into the same list
// object and then brings menus, rows, columns, caption and status up to date. After the first
// check there is a single exit, because the busy cursor set here must be released at the end; an
// early return added in between would leave it on.
int TBatchWizardForm::OpenTargetList(TObject*, const char* FileName, int Flags) {
  batchwizclass* S = Settings();
  // Refused before anything is touched: reopening needs a remembered file name, and opening by
  // name needs a name that is neither null nor empty.
  if (S == nullptr || ((Flags & OPENLIST_REOPEN) != 0 && S->listFileName.length == 0) ||
      ((Flags & OPENLIST_NAMED) != 0 && (FileName == nullptr || *FileName == 0))) {
    return 1;
  }
  SetBusyCursor(true);
  int Result = 0;
  if (QuerySaveTargetList() == 1) {
    Result = 1;
  } else {
    int R = 0;
    if ((Flags & OPENLIST_NAMED) != 0) {
      // The name is loaded through a local copy, and the settings take it over only on success.
      // After a failure the remembered name is emptied, so a later save cannot write to the file
      // of the list that failed to open.
      StrStore Name(FileName);
      R = OpenTargetListFile(this, List(), Name, this, LISTFILE_DIALOG_WHEN_EMPTY);
      S->listFileName = R == 0 ? Name : StrStore();
    } else {
      const int DialogFlag = (Flags & OPENLIST_ASK) != 0 ? LISTFILE_DIALOG : LISTFILE_DIALOG_WHEN_EMPTY;
      // Here the settings' own name is handed over, and on success it is what goes into the recent
      // lists below. OPENLIST_ASK selects LISTFILE_DIALOG; otherwise LISTFILE_DIALOG_WHEN_EMPTY is
      // passed.
      R = OpenTargetListFile(this, List(), S->listFileName, this, DialogFlag);
    }
    if (R == 0) {
      (void)S->recentLists.addString(S->listFileName.text, RecentListAddFlags);  // 0 only without memory
      RebuildRecentMenus();
      RefreshTargetListView(List(), REFRESH_ALL_ROWS);
      // With automatic sizing on, the columns are fitted to the new rows; otherwise the remembered
      // widths are put back. The loop stops at the shorter of the two counts, so with 5 columns
      // and 3 remembered widths columns 3 and 4 keep the width they have.
      if (S->optionFlags.has(BWF::SizeColumns)) {
        TargetAutoSizeColumnsClick(this);
      } else {
        for (int C = 0; C < TargetListView->Columns()->Count() && C < static_cast<int>(columnWidths.size()); ++C) {
          TargetListView->Columns()->Items(C)->SetWidth(columnWidths[static_cast<std::size_t>(C)]);
        }
      }
    }
    // Reduces the loader's result to the three values callers know: 0 stays 0, any negative value
    // becomes -1 and any positive one 1.
    Result = R == 0 ? 0 : (R < 0 ? -1 : 1);
  }
  // These updates run after a cancel or a failure too, since the save question or a failed load
  // may already have changed the file name or the list's state.
  UpdateCaption(0);
  ShowListStatus(STATUS_COUNT);
  ShowToolName();
  SyncListOptions(0);
  SetBusyCursor(false);
  return Result;
}

// Empties and refills both menus from the stored recent lists. Each item's tag is its index there,
// so this has to run after every change to the recent lists; a stale tag would open a different
// list from the one in the caption.
void TBatchWizardForm::RebuildRecentMenus() {
  const batchwizclass* S = Settings();
  for (TTBCustomItem* Menu : {static_cast<TTBCustomItem*>(FileOpenList), static_cast<TTBCustomItem*>(OpenListBtn)}) {
    while (Menu->Count() > 0) {
      // The item is fetched before it is taken out of the menu, because afterwards the menu can no
      // longer supply the pointer needed to free it.
      TTBCustomItem* Old = Menu->Items(0);
      Menu->Delete(0);
      delete Old;
    }
    const int N = S != nullptr ? std::min(S->recentLists.getCount(), RecentListMaximum) : 0;
    for (int I = 0; I < N; ++I) {
      auto* Item = new TTBItem(this);
      Item->SetCaption(S->recentLists.getString(I));
      Item->SetTag(I);
      Item->SetOnClick([this](TObject* Sender) { RecentListClick(Sender); });
      Menu->Add(Item);
    }
  }
}

void TBatchWizardForm::RecentListClick(TObject* Sender) {
  const auto* Item = dynamic_cast<TTBCustomItem*>(Sender);
  const batchwizclass* S = Settings();
  if (Item == nullptr || S == nullptr) {
    return;
  }
  // The tag is the index RebuildRecentMenus gave the item; a null name means nothing is stored
  // there and the click does nothing.
  const char* Name = S->recentLists.getString(static_cast<int>(Item->Tag()));
  if (Name != nullptr) {
    const std::string Copy = Name;                               // opening the list reorders the recent lists
    (void)OpenTargetList(Sender, Copy.c_str(), OPENLIST_NAMED);  // failures were shown
  }
}

// Starts an empty, unnamed list once unsaved changes are settled. The options and the file name go
// together with the targets, so the next plain save does not write the empty list over the
// previous file.
void TBatchWizardForm::FileNewListClick(TObject*) {
  if (running != 0 || QuerySaveTargetList() == 1) {
    return;
  }
  batchwizclass* S = Settings();
  (void)ClearTargetList(List(), this);  // -1 only without a list
  if (S != nullptr) {
    S->listOptions.reset();
    S->listFileName.clear();
  }
  if (PointerArrayManager* L = List()) {
    (void)L->setUnchanged(1);  // the previous state is not needed
  }
  SyncListOptions(SYNC_EMPTY);
  // The fields show the new, empty options; text left in them would otherwise pass into the new list.
  SyncListOptions(0);
  UpdateCaption(0);
  ShowListStatus(STATUS_COUNT);
}

void TBatchWizardForm::FileOpenListClick(TObject* Sender) {
  if (running == 0) {
    (void)OpenTargetList(Sender, nullptr, OPENLIST_ASK);  // failures were shown
  }
}

// Saves under the current name, which is passed by reference to the settings' own field where a
// dialog choice can end up. The recent lists and the "saved" status change only on result 0; the
// caption is refreshed either way.
void TBatchWizardForm::FileSaveListClick(TObject*) {
  batchwizclass* S = Settings();
  if (S == nullptr || running != 0) {
    return;
  }
  SetBusyCursor(true);
  if (SaveTargetListFile(this, List(), S->listFileName, LISTFILE_DIALOG_WHEN_EMPTY) == 0) {
    (void)S->recentLists.addString(S->listFileName.text, RecentListAddFlags);  // 0 only without memory
    RebuildRecentMenus();
    ShowListStatus(STATUS_SAVED);
  }
  UpdateCaption(0);
  SetBusyCursor(false);
}

// Differs from FileSaveListClick only in passing LISTFILE_DIALOG, which asks for a name even when
// the list already has one. A change to the steps after a save belongs in both methods.
void TBatchWizardForm::FileSaveListAsClick(TObject*) {
  batchwizclass* S = Settings();
  if (S == nullptr || running != 0) {
    return;
  }
  SetBusyCursor(true);
  if (SaveTargetListFile(this, List(), S->listFileName, LISTFILE_DIALOG) == 0) {
    (void)S->recentLists.addString(S->listFileName.text, RecentListAddFlags);  // 0 only without memory
    RebuildRecentMenus();
    ShowListStatus(STATUS_SAVED);
  }
  UpdateCaption(0);
  SetBusyCursor(false);
}

// ---- Runs --------------------------------------------------------------------------------------------------

void TBatchWizardForm::FileStartProcessingClick(TObject* Sender) {
  (void)ProcessTargets(Sender, nullptr, 0);  // a refused start (a run is active) changes nothing
}

void TBatchWizardForm::FileStopProcessingClick(TObject*) {
  if (running != 0) {
    Stop();
  }
}

void TBatchWizardForm::FileReopenLastReportClick(TObject*) {
  batchwizclass* S = Settings();
  if (S == nullptr) {
    return;
  }
  const StrStore* Report = S->getString(BWGET_REPORT | BWGET_LIST_WINS);
  // The name is copied because the setString call further down changes the settings that Report
  // points into, and the message still needs the text after that.
  const std::string Name = Report != nullptr ? Report->text : "";
  if (!Name.empty() && DoesFileExist(Name.c_str()) != 0) {
    ShowReportFile(Name.c_str());
    return;
  }
  (void)S->setString(Name.c_str(), BWSET_LAST_REPORT);  // clears the enable bit
  ShowMessage(("The report file \"" + Name + "\" no longer exists so it can't be opened.").c_str(),
              "Quillon: Report File Does Not Exist", ErrorBox);
}

void TBatchWizardForm::FileExitClick(TObject*) { Close(); }

void TBatchWizardForm::ViewToolbarClick(TObject*) {
  batchwizclass* S = Settings();
  // The stored option decides the new state, not what is on screen; the toolbar's own visibility
  // is used only without settings. Option, toolbar and check mark are then all set to the same
  // value.
  const bool On = !(S != nullptr ? S->optionFlags.has(BWF::Toolbar) : BatchWizardToolbar->Visible());
  if (S != nullptr) {
    S->optionFlags.set(BWF::Toolbar, On);
  }
  BatchWizardToolbar->SetVisible(On);
  ViewToolbar->SetChecked(On);
}

// The toolbar is closing by itself here, so only the stored option and the menu's check mark have
// to follow. Without this the next ViewToolbarClick would read the old option and seem to do
// nothing.
void TBatchWizardForm::BatchWizardToolbarClose(TObject*) {
  if (batchwizclass* S = Settings()) {
    S->optionFlags.set(BWF::Toolbar, false);
  }
  ViewToolbar->SetChecked(false);
}

// ---- Selection commands ------------------------------------------------------------------------------------

void TBatchWizardForm::SelectionProcessYesClick(TObject*) { (void)ApplyToSelection(SELECT_PROCESS_YES); }
void TBatchWizardForm::SelectionProcessNoClick(TObject*) { (void)ApplyToSelection(SELECT_PROCESS_NO); }
void TBatchWizardForm::SelectionSetIFlagClick(TObject*) { (void)ApplyToSelection(SELECT_SET_I); }
void TBatchWizardForm::SelectionClearIFlagClick(TObject*) { (void)ApplyToSelection(SELECT_CLEAR_I); }
void TBatchWizardForm::SelectionSetNFlagClick(TObject*) { (void)ApplyToSelection(SELECT_SET_N); }
void TBatchWizardForm::SelectionClearNFlagClick(TObject*) { (void)ApplyToSelection(SELECT_CLEAR_N); }
void TBatchWizardForm::TargetOpenInEditorClick(TObject*) { (void)ApplyToSelection(SELECT_OPEN_IN_EDITOR); }
// The two "All" commands go through SetAllProcess and take no account of the selection, unlike the
// handlers above, which pass one SELECT_* bit to ApplyToSelection.
void TBatchWizardForm::AllProcessYesClick(TObject*) { SetAllProcess(true); }
void TBatchWizardForm::AllProcessNoClick(TObject*) { SetAllProcess(false); }

// ---- Adding targets ----------------------------------------------------------------------------------------

namespace {

// Runs the main window's dialog of that kind, or one of the wizard's own when there is no main window, with the
// request's settings; the chosen name goes back into the request.
template <class TDialog>
bool RunFileDialog(TDialog* Shared, TComponent* Owner, TargetListDialogRequest& R) {
  // Owns the dialog only when there is no shared one, and frees it on every return; a shared
  // dialog is never freed here.
  std::unique_ptr<TDialog> Own;
  TDialog* Dialog = Shared;
  if (Dialog == nullptr) {
    Own = std::make_unique<TDialog>(Owner);
    Dialog = Own.get();
  }
  // Every setting is written on each call, because a shared dialog may still hold the filter,
  // title or name of the command that used it last.
  Dialog->DefaultExt = R.defaultExt.text;
  Dialog->SetFilter(R.filter.text);
  Dialog->SetFilterIndex(R.filterIndex);
  Dialog->Title = R.title.text;
  Dialog->SetFilename(R.fileName.text);
  Dialog->InitialDir = R.initialDir.text;
  if (!Dialog->Execute()) {
    return false;
  }
  // Reached only after a confirmed choice, so a cancelled dialog leaves the request's file name as
  // the caller set it.
  R.fileName.assign(Dialog->GetFilename().c_str());
  return true;
}

}  // namespace

bool TBatchWizardForm::ExecuteOpenDialog(TargetListDialogRequest& R) {
  return RunFileDialog(MainWindowShell().GetOpenDialog(), this, R);
}

bool TBatchWizardForm::ExecuteSaveDialog(TargetListDialogRequest& R) {
  return RunFileDialog(MainWindowShell().GetSaveDialog(), this, R);
}

void TBatchWizardForm::TargetAddFilesClick(TObject*) {
  batchwizclass* S = Settings();
  if (S == nullptr || running != 0) {
    return;
  }
  TPTOpenDlg* Dialog = MainWindowShell().GetOpenDialog();
  std::unique_ptr<TPTOpenDlg> Own;
  if (Dialog == nullptr) {
    Own = std::make_unique<TPTOpenDlg>(this);
    Dialog = Own.get();
  }
  // Multiple selection is switched on just for this command. The main window's dialog is shared,
  // so its options are kept here and put back by the scope guard, even if Execute throws; other
  // commands expect a single name.
  const TPTOpenOptions OldOptions = Dialog->Options();
  Dialog->SetOptions(OldOptions + TPTOpenOptions{ptofAllowMultiselect});
  Dialog->SetFilter(AddFilesFilter());
  Dialog->SetFilterIndex(1);
  Dialog->Title = "Select File Targets to Add";
  Dialog->InitialDir = S->lastAddFilesDirectory.text;
  Dialog->SetFilename("");
  bool Chosen = false;
  {
    TScopeGuard Restore([&] { Dialog->SetOptions(OldOptions); });
    Chosen = Dialog->Execute();
  }
  if (!Chosen) {
    return;
  }
  std::vector<std::string> Files;
  for (int I = 0; I < Dialog->Files()->Count(); ++I) {
    Files.push_back(Dialog->Files()->Strings(I));
  }
  // If the dialog reports no file list but does have a single name, that name is used.
  if (Files.empty() && !Dialog->GetFilename().empty()) {
    Files.push_back(Dialog->GetFilename());
  }
  // Rows are suspended and each target is added with ADD_NO_SORT, then everything is sorted once
  // after EndUpdate. Sorting on each addition would repeat the whole sort for every file chosen.
  BeginUpdate();
  for (const std::string& File : Files) {
    (void)AddTarget(List(), File.c_str(), TARGET_KIND_FILE | ADD_NO_SORT);  // an equal target: nothing added
  }
  EndUpdate();
  SortTargetListView(-1, 0);
  if (!Files.empty()) {
    // The folder of the first chosen file becomes the start folder of the next Add Files.
    S->lastAddFilesDirectory.assign(FolderOf(Files.front()).c_str());
  }
  ShowListStatus(STATUS_COUNT);
}

void TBatchWizardForm::TargetAddDirectoryClick(TObject*) {
  batchwizclass* S = Settings();
  if (S == nullptr || running != 0) {
    return;
  }
  FolderBrowseDlg->Title = "Select Directory Target to Add";
  if (S->lastAddDirectory.length > 0) {
    FolderBrowseDlg->SetSelectedPathName(S->lastAddDirectory.text);
  }
  if (!FolderBrowseDlg->Execute()) {
    return;
  }
  const std::string Folder = FolderBrowseDlg->GetSelectedPathName();
  if (Folder.empty()) {
    return;
  }
  // Remembered before the target is added, so the next browse starts here even if the folder was
  // already in the list.
  S->lastAddDirectory.assign(Folder.c_str());
  (void)AddTarget(List(), Folder.c_str(), TARGET_KIND_DIRECTORY | ADD_OPTION_SUB);  // an equal target: nothing
  ShowListStatus(STATUS_COUNT);
}

void TBatchWizardForm::TargetAddURLClick(TObject*) {
  if (running != 0) {
    return;
  }
  std::unique_ptr<TOpenFromWebForm> Dialog;
  {
    // The dialog takes the run-time state's dialog parent as its owner window while it is made.
    volatileclass* V = prg != nullptr ? prg->volatileState : nullptr;
    // The previous parent is kept and put back as soon as the dialog is made; other dialogs made
    // later would otherwise take this window as their owner.
    const HWND Old = V != nullptr ? V->dialogParent : 0;
    if (V != nullptr) {
      V->dialogParent = Handle();
    }
    Dialog = std::make_unique<TOpenFromWebForm>(this);
    Dialog->AfterConstruction();
    if (V != nullptr) {
      V->dialogParent = Old;
    }
  }
  Dialog->mode = OPENFROMWEB_ADD_TARGET;
  if (Dialog->ShowModal() != mrOk) {
    return;
  }
  // The record belongs to this method until AddTarget returns ADD_DONE. On the HTTPS refusal, or
  // when no target was added, it is freed here; releasing it in those cases would leak it, and not
  // releasing it after ADD_DONE would free it twice.
  std::unique_ptr<fileinfoextraclass> Origin(Dialog->GetFileInfoExtra());
  if (Origin == nullptr) {
    return;
  }
  if (IsHttps(Origin->address.text)) {
    ShowMessage("Cannot add an HTTPS link (not supported).", "Quillon: Add URL Failed", ErrorBox);
    return;
  }
  if (AddTarget(List(), Origin.get(), TARGET_KIND_ORIGIN) == ADD_DONE) {
    (void)Origin.release();  // the target took the record over
  }
  ShowListStatus(STATUS_COUNT);
}

// ---- Delete, select all and properties ----------------------------------------------------------------------

void TBatchWizardForm::TargetDeleteClick(TObject*) {
  if (running != 0 || BatchWizardPageControl->ActivePage() != TargetSheet) {
    return;
  }
  TListItems* Items = TargetListView->Items();
  // The targets are collected before any is deleted, because deleting changes the rows and a loop
  // over live indexes would skip some. First keeps the topmost selected row for the new selection.
  std::vector<batchwiztargetclass*> Selected;
  int First = -1;
  for (int I = 0; I < Items->Count(); ++I) {
    TListItem* Item = Items->Item(I);
    if (Item->Selected() && Item->Data != nullptr) {
      Selected.push_back(static_cast<batchwiztargetclass*>(Item->Data));
      First = First < 0 ? I : First;
    }
  }
  if (Selected.empty()) {
    ShowMessage("You must first select the targets to delete.", "Quillon: First Select Targets to Delete", ErrorBox);
    return;
  }
  if (ShowMessage("Are you sure that you want to delete the selected target(s)? This operation cannot be undone.",
                  "Quillon: Delete Selected Target(s)?", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  PointerArrayManager* L = List();
  BeginUpdate();
  for (batchwiztargetclass* T : Selected) {
    (void)L->deletePointer(T, nullptr, 1);  // the target callback never refuses
  }
  EndUpdate();
  MarkTargetListModified(L);
  // Counted after EndUpdate, since rows deleted during the suspension wait in pendingDeletes. The
  // row now at the old first position is selected, or else the last one: deleting rows 1 and 3 of
  // 5 selects row 1, deleting rows 3 and 4 leaves 3 rows and selects row 2.
  const int N = Items->Count();
  if (N > 0) {
    TargetListView->SetSelected(Items->Item(First < N ? First : N - 1));
  }
  ShowListStatus(STATUS_COUNT);
}

void TBatchWizardForm::TargetSelectAllClick(TObject*) {
  if (running != 0) {
    return;
  }
  // The page is switched first, because a control on a hidden page cannot take the focus.
  BatchWizardPageControl->SetActivePage(TargetSheet);
  (void)SafeSetFocus(TargetListView);  // a hidden window cannot take the focus; the rows are selected all the same
  TargetListView->SelectAll();
}

void TBatchWizardForm::TargetPropertiesClick(TObject*) {
  if (running != 0) {
    return;
  }
  // Made on first use and then kept for later calls. AfterConstruction is called by hand because
  // plain new runs only the constructor.
  if (PropertiesForm == nullptr) {
    PropertiesForm = new TWizardPropertiesForm(this);
    PropertiesForm->AfterConstruction();
  }
  TListItem* Item = TargetListView->Selected();
  auto* T = Item != nullptr ? static_cast<batchwiztargetclass*>(Item->Data) : nullptr;
  if (T == nullptr) {
    ShowMessage("No selected targets. You must first select a target before viewing its properties.",
                "Quillon: No Selected Targets", ErrorBox);
    return;
  }
  PropertiesForm->target = T;
  (void)PropertiesForm->ShowModal();
  // The dialog outlives this call while the target may be deleted later, so it must not keep the
  // pointer.
  PropertiesForm->target = nullptr;
  if (!PropertiesForm->changed) {
    return;
  }
  PointerArrayManager* L = List();
  // An edit can change the values the list is ordered by, so the target is taken out and added
  // again through CompareTargetsCallback. Its row is then replaced and re-sorted in the same way.
  const int Index = L->indexOfPointer(T);
  if (Index >= 0 && L->removePointer(Index, 0) == 1 && L->addPointer(T, CompareTargetsCallback) < 0) {
    // Without memory to put it back the target would be lost from the list and its row: delete both.
    delete T;
    return;
  }
  T->updateListItem(ROW_REPLACE | ROW_RESORT);
  MarkTargetListModified(L);
}

// ---- Options, help and the main window's commands ----------------------------------------------------------

void TBatchWizardForm::OptionsWizardClick(TObject*) {
  if (running != 0) {
    return;
  }
  if (OptionsForm == nullptr) {
    OptionsForm = new TWizardOptionsForm(this);
    OptionsForm->AfterConstruction();
  }
  // A dialog that is already open is brought to the front, since a visible form cannot be shown
  // modally a second time.
  if (OptionsForm->Visible()) {
    (void)BringFormToFront(OptionsForm, BRINGFRONT_STANDARD);  // -1 only without a form
    return;
  }
  (void)OptionsForm->ShowModal();
  ShowToolName();
}

void TBatchWizardForm::OptionsSpellCheckClick(TObject* Sender) {
  MainWindowCommands().OptionsSpellCheckerClick(Sender);
}

void TBatchWizardForm::OptionsValidatorEngineClick(TObject*) {
  (void)OpenValidatorOptions(4, DIALOG_OWNER_BATCH_WIZARD);  // nothing here depends on the engine's options
}

void TBatchWizardForm::OptionsConfigurationEditorClick(TObject*) {
  (void)OpenConfigurationEditor(4, DIALOG_OWNER_BATCH_WIZARD);  // a failure was reported
}

void TBatchWizardForm::HelpWizardClick(TObject*) {
  const char* Folder =
      prg != nullptr && prg->volatileState != nullptr ? prg->volatileState->documentationFolder.text : "";
  (void)DisplayHelpTopic(Application->Handle(), "wizardmain.html", Folder);  // the engine reports its failures
}

void TBatchWizardForm::HelpAboutClick(TObject* Sender) { MainWindowCommands().HelpAboutZUBClick(Sender); }

// ---- Other events ------------------------------------------------------------------------------------------

void TBatchWizardForm::TargetListViewDblClick(TObject* Sender) {
  if (running != 0 || TargetListView->Selected() == nullptr) {
    return;
  }
  const batchwizclass* S = Settings();
  if (S != nullptr && S->optionFlags.has(BWF::DoubleClickOpens)) {
    TargetOpenInEditorClick(Sender);
  } else {
    TargetPropertiesClick(Sender);
  }
}

void TBatchWizardForm::TargetListViewColumnClick(TObject*, TListColumn* Column) {
  if (Column == nullptr || running != 0) {
    return;
  }
  SortTargetListView(Column->Index(), 0);
  ShowListStatus(STATUS_COUNT);
}

void TBatchWizardForm::TargetListViewKeyPress(TObject* Sender, char& Key) {
  // Character 127 is ASCII DEL. Key is zeroed first so that the list view does not handle the
  // character as well.
  if (Key == 127) {
    Key = 0;
    TargetDeleteClick(Sender);
  }
}

void TBatchWizardForm::BrowseReportField(bool StyleSheet) {
  batchwizclass* S = Settings();
  if (S == nullptr) {
    return;
  }
  // The chosen name needs an options record to go into; if the list has none yet, one is requested
  // from what the fields hold now. The later null checks cover the case where there is still none.
  if (S->listOptions == nullptr) {
    SyncListOptions(SYNC_FROM_FIELDS);
  }
  const int Slot = StyleSheet ? 2 : 1;
  TEdit* Field = StyleSheet ? HTMLReportCSSFilenameEdit : HTMLReportFilenameEdit;
  // The report file need not exist yet: it is chosen with a save dialog; the style sheet must, with an open one.
  std::unique_ptr<TOpenDialog> Dialog(StyleSheet ? new TOpenDialog(this) : new TSaveDialog(this));
  Dialog->Filter = StyleSheet ? "CSS Documents (*.css)|*.css|All Files (*.*)|*.*"
                              : "HTML Documents (*.html,*.htm)|*.html;*.htm|All Files (*.*)|*.*";
  Dialog->FilterIndex = 1;
  Dialog->DefaultExt = StyleSheet ? "css" : "html";
  Dialog->Title = StyleSheet ? "Specify External CSS File" : "Specify HTML Validation Report File";
  Dialog->FileName = S->listOptions != nullptr ? S->listOptions->slot(Slot).text : "";
  if (!Dialog->Execute()) {
    return;
  }
  if (S->listOptions != nullptr) {
    S->listOptions->setSlot(Slot, Dialog->FileName.c_str());  // marks the list modified when it changed
  }
  // Setting the text raises ReportFieldChange, which would mark the list modified. The flag holds
  // that back, so choosing the same file again leaves an unchanged list unchanged.
  fieldsLoading = true;
  Field->SetText(Dialog->FileName);
  fieldsLoading = false;
}

void TBatchWizardForm::HTMLReportBrowseBtnClick(TObject*) { BrowseReportField(false); }
void TBatchWizardForm::HTMLReportCSSBrowseBtnClick(TObject*) { BrowseReportField(true); }

void TBatchWizardForm::ReportFieldChange(TObject*) {
  if (!fieldsLoading) {
    MarkTargetListModified(List());
  }
}

void TBatchWizardForm::TargetSheetShow(TObject*) { ShowListStatus(STATUS_COUNT); }

// Pages cannot be switched by the user while a job runs.
void TBatchWizardForm::BatchWizardPageControlChanging(TObject*, bool& AllowChange) { AllowChange = running == 0; }

void TBatchWizardForm::BatchWizardPageControlChange(TObject*) { UpdateCommandStates(); }

// Sets the popup's items from the selection at the moment it opens. The two ApplyToSelection calls
// here are pure queries and change no target.
void TBatchWizardForm::WizardPopupPopup(TObject*) {
  const bool Any = ApplyToSelection(SELECT_HAS_ANY) != 0;
  const bool FileOrUrl = ApplyToSelection(SELECT_HAS_FILE_OR_URL) != 0;
  const PointerArrayManager* L = List();
  const bool Modified = L != nullptr && L->settings.getInt(PAM_UNCHANGED) == 0;
  PopupProperties->SetEnabled(Any);
  PopupOpenInEditor->SetEnabled(FileOrUrl);
  PopupSelectionMenu->SetEnabled(Any);
  PopupDelete->SetEnabled(Any);
  PopupSaveList->SetEnabled(Modified);
}

// Derives the enabled state of menu, toolbar and popup items afresh from the run state, active
// page, selection and list. Nothing is updated while the window is hidden or the program is
// shutting down, so it has to be called again once the window is visible.
void TBatchWizardForm::UpdateCommandStates() {
  if (!Visible() || (prg != nullptr && prg->volatileState != nullptr && prg->volatileState->shuttingDown != 0)) {
    return;
  }
  const bool Idle = running == 0;
  const bool OnList = BatchWizardPageControl->ActivePage() == TargetSheet;
  // Row commands need all three conditions: a selection alone is not enough on another page or
  // during a run.
  const bool Rows = TargetListView->SelCount() > 0 && Idle && OnList;
  SetItemsEnabled(
      {TargetSelectionMenu, PopupSelectionMenu, TargetDelete, PopupDelete, DeleteBtn, TargetProperties, PropertiesBtn},
      Rows);
  const batchwizclass* S = Settings();
  // Bit 0x1 is the one FileReopenLastReportClick clears when the report file is gone, which then
  // disables the command here.
  SetItemsEnabled({FileReopenLastReport}, S != nullptr && (S->stateFlags & 0x1) != 0);
  const PointerArrayManager* L = List();
  const bool HasTargets = L != nullptr && L->getCount() > 0;
  SetItemsEnabled({FileStartProcessing, PopupProcess, ProcessBtn}, HasTargets && Idle);
  SetItemsEnabled({OptionsWizard}, Idle);
  SetItemsEnabled({FileStopProcessing, PopupStop, StopBtn}, !Idle);
  // PAM_UNCHANGED is 0 once the list has been edited, so saving is offered only for a modified
  // list and only between runs.
  const bool Modified = L != nullptr && L->settings.getInt(PAM_UNCHANGED) == 0;
  SetItemsEnabled({FileSaveList, SaveListBtn}, Idle && Modified);
}
