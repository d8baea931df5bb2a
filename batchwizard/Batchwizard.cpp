// The batch wizard window's life: its layout, creation and destruction, the window state it keeps in the settings,
// the host side of a run (log, progress, status, pumping, dialogs) and the files dropped on it.
#include "batchwizard/Batchwizard.h"

#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchwizoptions.h"
#include "batchwizard/Batchwiztargetproperties.h"
#include "core/Enginedialogs.h"
#include "core/Mainsetup.h"
#include "core/Mainwindowservices.h"
#include "core/Prgclass.h"
#include "core/Shutdown.h"
#include "core/Volatileclass.h"
#include "core/Windowcontrol.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/win/Cursors.h"
#include "platform/win/Clock.h"
#include "platform/win/ShlObj.h"
#include "platform/win/VirtualKeys.h"
#include "toolbars/Tb2dockpositions.h"

#include <string>
#include <vector>

namespace {

// Set in AfterConstruction() and cleared in BeforeDestruction(), so BatchWizardWindow() returns
// null when no window is up. The clearing code first checks that it still points to the window
// going away, so a window never wipes out another one's entry.
TBatchWizardForm* LiveWindow = nullptr;

// How often, at most, pending log lines are written into the log while a run pumps messages: the log and its
// repaint then cost the same however many lines a run writes.
constexpr unsigned long long LogFlushIntervalNs = 150ull * 1000ull * 1000ull;

// FormCreate() loads the toolbar positions from this key and FormDestroy() saves them to it. Both
// go through this function, so the two sides cannot drift apart.
std::string BatchWizardKey() { return std::string(SETTINGS_ROOT) + "\\Editor\\BatchWizard"; }
std::string RecentListsKey() { return std::string(SETTINGS_ROOT) + "\\" + RECENT_TARGET_LISTS_KEY; }

// The path of dropped file Index, however long it is.
std::string DroppedPath(HDROP Drop, UINT Index) {
  // Called without a buffer, DragQueryFile() returns the length without the closing null
  // character.
  const UINT Length = DragQueryFile(Drop, Index, nullptr, 0);
  std::string Path(Length, '\0');
  if (Length == 0) {
    return Path;
  }
  // The size passed counts the null character, which lands on the terminator std::string keeps
  // behind its text. For an 8 character path the string holds 8, the call is told 9 and returns 8.
  const UINT Copied = DragQueryFile(Drop, Index, Path.data(), Length + 1);
  // Cuts the string to what was really copied, so a failed second call gives an empty path, which
  // HandleDroppedFiles() skips.
  Path.resize(Copied);
  return Path;
}

}  // namespace

Z_IMPLEMENT_CLASS_PUBLISHED(TBatchWizardForm, TForm, TBatchWizardForm::Publish)

TBatchWizardForm* BatchWizardWindow() { return LiveWindow; }

// Makes the component classes of the layout findable by name. A component class newly used in the
// layout has to be added here as well. The static initialiser runs the registration once, however
// many windows are created.
void TBatchWizardForm::RegisterLayoutClasses() {
  static const bool Done = [] {
    RegisterClasses({TTBDock::StaticClass(), TTBToolbar::StaticClass(), TTBItem::StaticClass(),
                     TTBSubmenuItem::StaticClass(), TTBSeparatorItem::StaticClass(), TTBPopupMenu::StaticClass(),
                     TStatusBar::StaticClass(), TPageControl::StaticClass(), TTabSheet::StaticClass(),
                     TListView::StaticClass(), TLabel::StaticClass(), TEdit::StaticClass(), TButton::StaticClass(),
                     TEasyEdit::StaticClass(), TProgressBar::StaticClass(), TPTFolderBrowseDlg::StaticClass()});
    return true;
  }();
  (void)Done;
}

// Publishes the members under their own names, so that the layout can bind its components to the
// fields and its events to the methods. The macros turn the identifier itself into the published
// string: renaming a member here also renames it for the layout, which must then be changed with
// it.
void TBatchWizardForm::Publish(TMetaClass& Meta) {
  TPublisher<TBatchWizardForm> P(Meta);
  using F = TBatchWizardForm;
#define ZUBQ_FIELD(N) P.Field(#N, &F::N)
  ZUBQ_FIELD(BatchWizardMenuDock);
  ZUBQ_FIELD(BatchWizardMenuBar);
  ZUBQ_FIELD(FileMenu);
  ZUBQ_FIELD(FileNewList);
  ZUBQ_FIELD(FileOpenList);
  ZUBQ_FIELD(FileSaveList);
  ZUBQ_FIELD(FileSaveListAs);
  ZUBQ_FIELD(FileCloseList);
  ZUBQ_FIELD(FileStartProcessing);
  ZUBQ_FIELD(FileStopProcessing);
  ZUBQ_FIELD(FileReopenLastReport);
  ZUBQ_FIELD(FileExit);
  ZUBQ_FIELD(ViewMenu);
  ZUBQ_FIELD(ViewToolbar);
  ZUBQ_FIELD(TargetMenu);
  ZUBQ_FIELD(TargetAddFiles);
  ZUBQ_FIELD(TargetAddDirectory);
  ZUBQ_FIELD(TargetAddURL);
  ZUBQ_FIELD(TargetDelete);
  ZUBQ_FIELD(TargetSelectionMenu);
  ZUBQ_FIELD(SelectionProcessYes);
  ZUBQ_FIELD(SelectionProcessNo);
  ZUBQ_FIELD(SelectionSetIFlag);
  ZUBQ_FIELD(SelectionClearIFlag);
  ZUBQ_FIELD(SelectionSetNFlag);
  ZUBQ_FIELD(SelectionClearNFlag);
  ZUBQ_FIELD(TargetAllMenu);
  ZUBQ_FIELD(AllProcessYes);
  ZUBQ_FIELD(AllProcessNo);
  ZUBQ_FIELD(TargetSelectAll);
  ZUBQ_FIELD(TargetOpenInEditor);
  ZUBQ_FIELD(TargetProperties);
  ZUBQ_FIELD(TargetAutoSizeColumns);
  ZUBQ_FIELD(OptionsMenu);
  ZUBQ_FIELD(OptionsWizard);
  ZUBQ_FIELD(OptionsSpellCheck);
  ZUBQ_FIELD(OptionsValidatorEngine);
  ZUBQ_FIELD(OptionsConfigurationEditor);
  ZUBQ_FIELD(HelpMenu);
  ZUBQ_FIELD(HelpWizard);
  ZUBQ_FIELD(HelpAbout);
  ZUBQ_FIELD(BatchWizardToolbar);
  ZUBQ_FIELD(NewListBtn);
  ZUBQ_FIELD(OpenListBtn);
  ZUBQ_FIELD(SaveListBtn);
  ZUBQ_FIELD(CloseListBtn);
  ZUBQ_FIELD(ProcessBtn);
  ZUBQ_FIELD(StopBtn);
  ZUBQ_FIELD(AddFilesBtn);
  ZUBQ_FIELD(AddDirectoryBtn);
  ZUBQ_FIELD(AddURLBtn);
  ZUBQ_FIELD(DeleteBtn);
  ZUBQ_FIELD(PropertiesBtn);
  ZUBQ_FIELD(OptionsBtn);
  ZUBQ_FIELD(BatchWizardStatusBar);
  ZUBQ_FIELD(BatchWizardPageControl);
  ZUBQ_FIELD(TargetSheet);
  ZUBQ_FIELD(TargetListView);
  ZUBQ_FIELD(ListOptionsSheet);
  ZUBQ_FIELD(HTMLReportFilenameLabel);
  ZUBQ_FIELD(HTMLReportFilenameEdit);
  ZUBQ_FIELD(HTMLReportBrowseBtn);
  ZUBQ_FIELD(HTMLReportCSSFilenameLabel);
  ZUBQ_FIELD(HTMLReportCSSFilenameEdit);
  ZUBQ_FIELD(HTMLReportCSSBrowseBtn);
  ZUBQ_FIELD(ExcludeBeginStringsLabel);
  ZUBQ_FIELD(ExcludeBeginStringsEdit);
  ZUBQ_FIELD(ProgressSheet);
  ZUBQ_FIELD(BatchProgressEdit);
  ZUBQ_FIELD(BatchProgressBar);
  ZUBQ_FIELD(WizardPopup);
  ZUBQ_FIELD(PopupProperties);
  ZUBQ_FIELD(PopupOpenInEditor);
  ZUBQ_FIELD(PopupSelectionMenu);
  ZUBQ_FIELD(PopupProcessYes);
  ZUBQ_FIELD(PopupProcessNo);
  ZUBQ_FIELD(PopupSetIFlag);
  ZUBQ_FIELD(PopupClearIFlag);
  ZUBQ_FIELD(PopupSetNFlag);
  ZUBQ_FIELD(PopupClearNFlag);
  ZUBQ_FIELD(PopupDelete);
  ZUBQ_FIELD(PopupProcess);
  ZUBQ_FIELD(PopupStop);
  ZUBQ_FIELD(PopupSaveList);
  ZUBQ_FIELD(FolderBrowseDlg);
#undef ZUBQ_FIELD
// Handlers are matched by name just as the fields are; an event of the layout can only reach a
// method that is listed here.
#define ZUBQ_METHOD(N) P.Method(#N, &F::N)
  ZUBQ_METHOD(FormCreate);
  ZUBQ_METHOD(FormShow);
  ZUBQ_METHOD(FormActivate);
  ZUBQ_METHOD(FormCloseQuery);
  ZUBQ_METHOD(FormKeyDown);
  ZUBQ_METHOD(FormDestroy);
  ZUBQ_METHOD(FileNewListClick);
  ZUBQ_METHOD(FileOpenListClick);
  ZUBQ_METHOD(FileSaveListClick);
  ZUBQ_METHOD(FileSaveListAsClick);
  ZUBQ_METHOD(FileStartProcessingClick);
  ZUBQ_METHOD(FileStopProcessingClick);
  ZUBQ_METHOD(FileReopenLastReportClick);
  ZUBQ_METHOD(FileExitClick);
  ZUBQ_METHOD(ViewToolbarClick);
  ZUBQ_METHOD(BatchWizardToolbarClose);
  ZUBQ_METHOD(SelectionProcessYesClick);
  ZUBQ_METHOD(SelectionProcessNoClick);
  ZUBQ_METHOD(SelectionSetIFlagClick);
  ZUBQ_METHOD(SelectionClearIFlagClick);
  ZUBQ_METHOD(SelectionSetNFlagClick);
  ZUBQ_METHOD(SelectionClearNFlagClick);
  ZUBQ_METHOD(TargetOpenInEditorClick);
  ZUBQ_METHOD(TargetAddFilesClick);
  ZUBQ_METHOD(TargetAddDirectoryClick);
  ZUBQ_METHOD(TargetAddURLClick);
  ZUBQ_METHOD(TargetDeleteClick);
  ZUBQ_METHOD(AllProcessYesClick);
  ZUBQ_METHOD(AllProcessNoClick);
  ZUBQ_METHOD(TargetSelectAllClick);
  ZUBQ_METHOD(TargetPropertiesClick);
  ZUBQ_METHOD(OptionsWizardClick);
  ZUBQ_METHOD(TargetAutoSizeColumnsClick);
  ZUBQ_METHOD(OptionsSpellCheckClick);
  ZUBQ_METHOD(OptionsValidatorEngineClick);
  ZUBQ_METHOD(OptionsConfigurationEditorClick);
  ZUBQ_METHOD(HelpWizardClick);
  ZUBQ_METHOD(HelpAboutClick);
  ZUBQ_METHOD(TargetListViewDblClick);
  ZUBQ_METHOD(TargetListViewColumnClick);
  ZUBQ_METHOD(TargetListViewKeyPress);
  ZUBQ_METHOD(HTMLReportBrowseBtnClick);
  ZUBQ_METHOD(HTMLReportCSSBrowseBtnClick);
  ZUBQ_METHOD(ReportFieldChange);
  ZUBQ_METHOD(TargetSheetShow);
  ZUBQ_METHOD(BatchWizardPageControlChanging);
  ZUBQ_METHOD(BatchWizardPageControlChange);
  ZUBQ_METHOD(WizardPopupPopup);
#undef ZUBQ_METHOD
}

// The comma expression runs RegisterLayoutClasses() while the base constructor's argument is
// evaluated, thus before any base code that might need the classes. A call in the constructor body
// would come after it.
TBatchWizardForm::TBatchWizardForm(TComponent* AOwner) : TForm((RegisterLayoutClasses(), AOwner)) {}

// Repeats two steps of BeforeDestruction(), so that neither global can keep pointing at freed
// memory. After a normal BeforeDestruction() both tests fail and nothing happens.
TBatchWizardForm::~TBatchWizardForm() {
  if (LiveWindow == this) {
    LiveWindow = nullptr;
  }
  if (DefaultBatchTargetView() == this) {
    SetDefaultBatchTargetView(nullptr);
  }
}

void TBatchWizardForm::AfterConstruction() {
  // Set before the base step, so that whatever that step runs already finds this window through
  // BatchWizardWindow().
  LiveWindow = this;
  TForm::AfterConstruction();
  SetEngineDialogOwner(EngineDialogOwnerSlot::BatchWizard, this);
}

// Cuts the ties from longer-lived objects to this window while its controls still exist. Each
// global is reset only if it still names this window, and the base step comes last.
void TBatchWizardForm::BeforeDestruction() {
  if (GetEngineDialogOwner(EngineDialogOwnerSlot::BatchWizard) == this) {
    SetEngineDialogOwner(EngineDialogOwnerSlot::BatchWizard, nullptr);
  }
  // The targets outlive the window: they forget their rows before the list view goes.
  if (PointerArrayManager* L = List()) {
    for (int I = 0; I < L->getCount(); ++I) {
      // Only targets shown by this window are touched; one attached to another view keeps its row.
      // Empty entries are skipped.
      if (auto* T = static_cast<batchwiztargetclass*>(L->getPointer(I)); T != nullptr && T->listView == this) {
        T->listView = nullptr;
        T->listItem = nullptr;
      }
    }
  }
  if (DefaultBatchTargetView() == this) {
    SetDefaultBatchTargetView(nullptr);
  }
  if (LiveWindow == this) {
    LiveWindow = nullptr;
  }
  TForm::BeforeDestruction();
}

// WS_EX_APPWINDOW gives the window its own taskbar button. With the desktop as parent it is not
// owned by the main window, so it can go behind that window and is not minimised along with it.
void TBatchWizardForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.ExStyle |= WS_EX_APPWINDOW;
  Params.WndParent = GetDesktopWindow();
}

// Takes WM_DROPFILES before the form's own dispatch. The message arrives because FormCreate()
// calls DragAcceptFiles(). The drop handle is released inside HandleDroppedFiles(), so it must not
// be used after that call.
void TBatchWizardForm::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_DROPFILES) {
    HandleDroppedFiles(reinterpret_cast<HDROP>(Message.WParam));
    Message.Result = 0;
    return;
  }
  TForm::Dispatch(Message);
}

PointerArrayManager* TBatchWizardForm::List() { return BatchTargetList(); }

batchwizclass* TBatchWizardForm::Settings() { return BatchSettings(); }

// ---- Creation, showing, activation and destruction ---------------------------------------------------------

void TBatchWizardForm::FormCreate(TObject*) {
  if (prg != nullptr && prg->interface != nullptr) {
    const interfaceclass& I = *prg->interface;
    (void)PlaceFormOnScreen(this, I.batchFormLeft, I.batchFormTop, I.batchFormWidth, I.batchFormHeight);  // 0
  }
  // The title starts without a list name, even if the settings still hold one from before.
  UpdateCaption(CAPTION_NO_LIST_NAME);
  BatchWizardPageControl->SetActivePage(TargetSheet);
  // The list hangs on the program's volatile state, not on the window, so it is created only if
  // there is none yet. A list left by an earlier window is kept with its targets.
  if (prg != nullptr && prg->volatileState != nullptr && prg->volatileState->batchTargets == nullptr) {
    prg->volatileState->batchTargets = new PointerArrayManager(FreeBatchTarget);
  }
  SetDefaultBatchTargetView(this);
  // Targets of a list that outlived an earlier window take this one as their view.
  if (PointerArrayManager* L = List()) {
    for (int I = 0; I < L->getCount(); ++I) {
      if (auto* T = static_cast<batchwiztargetclass*>(L->getPointer(I))) {
        T->listView = this;
      }
    }
  }
  // Run state starts clean: running blocks closing, holds back dropped files and makes log lines
  // wait, so a leftover value would lock an idle window.
  running = 0;
  abortWord = 0;
  SHFILEINFO Info;
  const auto Images = SHGetFileInfo("", 0, &Info, sizeof(Info), 0x4101);
  SystemImageList = new TImageList(this);
  // The handle set below belongs to the system, which shares it among programs. ShareImages keeps
  // the image list from destroying it when the window goes.
  SystemImageList->ShareImages = true;
  if (Images != 0) {
    SystemImageList->SetHandle(reinterpret_cast<HIMAGELIST>(Images));
  }
  TargetListView->SetSmallImages(SystemImageList);
  (void)SetupEditor(BatchProgressEdit, EDITOR_PLAIN_VIEWER);  // 0 for an editor
  try {
    ApplyEditorAppearance(BatchProgressEdit, SETUP_APPLY);
  } catch (const std::exception&) {
    // Options the editor refuses leave it with its own appearance; the log works all the same.
  }
  BatchProgressEdit->Font()->SetName("Courier New");
  // Added only if the editor does not know the style yet. FlushLog() looks it up by name to mark
  // error lines.
  if (BatchProgressEdit->LineStyles()->IndexOfName(ERROR_LINE_STYLE) < 0) {
    auto* Style = static_cast<TEasyLineStyle*>(BatchProgressEdit->LineStyles()->Add());
    Style->SetName(ERROR_LINE_STYLE);
    Style->SetColor(clRed);
    Style->SetBackColor(clWindow);
  }
  // The user can't type into the log. ClearLog() and FlushLog() therefore lift the lock around
  // their own changes and set it again afterwards.
  BatchProgressEdit->GetEditSource()->SetReadOnly(true);
  (void)SetupMenuBar(BatchWizardMenuBar, 2);  // 0
  BatchWizardMenuDock->SetBoundLines(TTBDockBoundLines{blTop});
  if (batchwizclass* S = Settings()) {
    (void)StringArrayStore::loadFromRegistry(&S->recentLists, HKEY_CURRENT_USER, RecentListsKey().c_str(),
                                             RECENT_LIST_ENTRIES);  // a missing key leaves the list empty
  }
  RebuildRecentMenus();
  // Records the widths the columns have at this point, one entry per column in column order,
  // before the rows are filled in.
  columnWidths.clear();
  for (int I = 0; I < TargetListView->Columns()->Count(); ++I) {
    columnWidths.push_back(TargetListView->Columns()->Items(I)->Width());
  }
  DragAcceptFiles(Handle(), TRUE);
  // Raised around texts set by code, so that a change of these fields can be told from typing by
  // the user.
  fieldsLoading = true;
  HTMLReportFilenameEdit->SetText("");
  HTMLReportCSSFilenameEdit->SetText("");
  ExcludeBeginStringsEdit->SetText("");
  fieldsLoading = false;
  TBRegLoadPositions(this, HKEY_CURRENT_USER, BatchWizardKey());
  // Fills the rows from a list that may already hold targets. This needs the view set on them and
  // the image list in place, both done above.
  RefreshTargetListView(List(), REFRESH_ALL_ROWS);
  // With no flags the call only copies the current list options into the fields; it changes no
  // record.
  SyncListOptions(0);
}

void TBatchWizardForm::FormShow(TObject*) {
  ShowListStatus(STATUS_COUNT);
  ShowToolName();
}

// Brings the toolbar and its menu check mark in line with the settings at each activation. Without
// settings the toolbar is shown.
void TBatchWizardForm::FormActivate(TObject*) {
  const batchwizclass* S = Settings();
  const bool Visible = S == nullptr || S->optionFlags.has(BWF::Toolbar);
  BatchWizardToolbar->SetVisible(Visible);
  ViewToolbar->SetChecked(Visible);
}

// A run pumps messages, so a close request can arrive in the middle of it. Refusing it keeps the
// window alive while the run still calls into it.
void TBatchWizardForm::FormCloseQuery(TObject*, bool& CanClose) { CanClose = running == 0; }

void TBatchWizardForm::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key == VK_F7 && Shift.Empty() && running != 0) {
    // Clearing the key marks it as handled, so that F7 does nothing further. With Shift, Ctrl or
    // Alt held, or with no run going, the key passes through untouched.
    Key = 0;
    FileStopProcessingClick(this);
  }
}

void TBatchWizardForm::FormDestroy(TObject*) {
  TBRegSavePositions(this, HKEY_CURRENT_USER, BatchWizardKey());
  RefreshWindowState();
  if (batchwizclass* S = Settings()) {
    (void)S->recentLists.saveToRegistry(HKEY_CURRENT_USER, RecentListsKey().c_str(),
                                        RECENT_LIST_ENTRIES);  // registry failures are ignored
    // Drops the options record of the list. The next window finds none and shows empty option
    // fields, while the targets themselves stay.
    S->listOptions.reset();
  }
}

// Stores the bounds and, if asked, brings the window back from the taskbar. HandleAllocated() is
// tested first because Handle() would otherwise create the window handle just for the question.
void TBatchWizardForm::RestoreWindow(int Flags) {
  RefreshWindowState();
  if ((Flags & RESTORE_MINIMIZED) != 0 && HandleAllocated() && IsIconic(Handle())) {
    ShowWindow(Handle(), SW_RESTORE);
  }
}

void TBatchWizardForm::RefreshWindowState() {
  // Bounds are taken only in the normal state. Those of a maximised or minimised window would
  // replace the size and place that FormCreate() restores next time.
  if (prg == nullptr || prg->interface == nullptr || WindowState() != wsNormal) {
    return;
  }
  interfaceclass& I = *prg->interface;
  I.batchFormLeft = Left();
  I.batchFormTop = Top();
  I.batchFormWidth = Width();
  I.batchFormHeight = Height();
}

// Shows the title with the list's file name, if there is one and the flag does not suppress it.
void TBatchWizardForm::UpdateCaption(int Flags) {
  std::string Text = BATCH_WIZARD_TITLE;
  const batchwizclass* S = Settings();
  if (S != nullptr && S->listFileName.length > 0 && (Flags & CAPTION_NO_LIST_NAME) == 0) {
    Text.append(" - ").append(S->listFileName.text);
  }
  // A progress text still waiting is dropped; otherwise the next pump would write it over this
  // title.
  pendingCaption.clear();
  // captionShown remembers the last text set, so an unchanged title costs no window call.
  if (Text != captionShown) {
    captionShown = Text;
    SetCaption(Text);
  }
}

void TBatchWizardForm::SetStatusText(const char* Text) { BatchWizardStatusBar->Panels()->Items(1)->SetText(Text); }

void TBatchWizardForm::ShowToolName() {
  const batchwizclass* S = Settings();
  BatchWizardStatusBar->Panels()->Items(0)->SetText(S != nullptr ? GetToolName(*S) : "");
}

// ---- The host side of a run -------------------------------------------------------------------------------

void TBatchWizardForm::ClearLog() {
  pendingLog.clear();
  TCustomEasyEditSource* Source = BatchProgressEdit->GetEditSource();
  Source->SetReadOnly(false);
  Source->Clear();
  Source->SetReadOnly(true);
}

// Queues the line; a null text becomes an empty line. Without a run it is written at once. During
// a run it waits for FlushLog(), which is called by the message pump once the interval has passed,
// before a report is opened and when the run ends.
void TBatchWizardForm::WriteLogLine(int, const char* Text, bool Error) {
  pendingLog.emplace_back(Text != nullptr ? Text : "", Error);
  if (running == 0) {
    FlushLog();
  }
}

void TBatchWizardForm::FlushLog() {
  // Noted even if nothing is pending, so the interval counts from the latest flush attempt.
  lastLogFlush = Clock().MonotonicNs();
  if (pendingLog.empty()) {
    return;
  }
  TCustomEasyEditSource* Source = BatchProgressEdit->GetEditSource();
  // Negative if the style is missing; error lines are then written like ordinary ones.
  const int Style = BatchProgressEdit->LineStyles()->IndexOfName(ERROR_LINE_STYLE);
  Source->SetReadOnly(false);
  TEasyStrings* Lines = Source->Strings();
  // One update for all pending lines and their styles: the log and its scroll bars repaint once, not per line.
  std::vector<int> ErrorLines;
  Source->Bracket(oprOther, [&] {
    Lines->BeginUpdate();
    for (const auto& [Text, Error] : pendingLog) {
      const int Line = Lines->Add(Text);
      if (Error && Style >= 0) {
        // Styles need the line's index, which Add() returns, so the indexes are collected here and
        // applied after EndUpdate().
        ErrorLines.push_back(Line);
      }
    }
    Lines->EndUpdate();
    for (const int Line : ErrorLines) {
      Source->SetLineStyle(Line, Style);
    }
  });
  pendingLog.clear();
  Source->SetReadOnly(true);
  // Scrolls to the newest line. The index is zero based: with 12 lines it jumps to 11, and an
  // empty log gives 0 instead of -1.
  Source->JumpTo(0, Lines->Count() > 0 ? Lines->Count() - 1 : 0);
}

// The run's regular pump. Due log lines and captions are written first, so they appear even when
// RunGivesWay() ends the call early. Then messages are handled for up to PumpSliceMs, counted from
// the start of the call, so a long flush shortens the slice. Commands handed over in the meantime
// are taken last, outside any message handler called by this loop.
void TBatchWizardForm::ProcessMessages() {
  const unsigned long long Now = Clock().MonotonicNs();
  if (!pendingLog.empty() && Now - lastLogFlush >= LogFlushIntervalNs) {
    FlushLog();
  }
  if (!pendingCaption.empty() && Now - lastCaptionUpdate >= LogFlushIntervalNs) {
    ShowCaption(pendingCaption);
  }
  if (RunGivesWay()) {
    return;
  }
  // Through the application, as its own loop does: keys reach the window's shortcuts (F7 stops the run). Messages
  // that keep coming are left for the next pump once the slice is over.
  MSG Msg;
  while (Clock().MonotonicNs() - Now < PumpSliceMs * 1000000ull && Application->ProcessMessage(Msg)) {
  }
  TakeHandedOverCommands();
}

bool TBatchWizardForm::HandleOneMessage() {
  MSG Msg;
  // Peeks without removing, so that WM_QUIT can be recognised and left in the queue. Any other
  // message is removed and handled by Application->ProcessMessage().
  if (PeekMessage(&Msg, 0, 0, 0, PM_NOREMOVE) == 0 || Msg.message == WM_QUIT) {
    return false;  // a quit request stays queued for the caller
  }
  return Application->ProcessMessage(Msg);
}

bool TBatchWizardForm::ProgramEnding() { return Application->Terminated(); }

// The opener may show a box of its own (no program to open the report): behind it the window shows the run's
// latest log lines and progress, not those of the last pump.
void TBatchWizardForm::ShowReportFile(const char* FileName) {
  FlushLog();
  if (!pendingCaption.empty()) {
    ShowCaption(pendingCaption);
  }
  BatchWizardHost::ShowReportFile(FileName);
}

// Strips PROGRESS_COUNTS because no counts are given here; otherwise the title would show
// "[0<>0]".
void TBatchWizardForm::SetProgress(int Value, int Mode) { SetProgressWithCounts(Value, 0, Mode & ~PROGRESS_COUNTS, 0); }

// The base class works out the new position from Value and Mode, and GetProgress() reads it back,
// so bar and title use the result and not the raw Value. At position 40 with 2 of 5 done the title
// is "40% Complete - [2<>5]". From 100 on, the normal title with the list name returns.
void TBatchWizardForm::SetProgressWithCounts(int Value, int Done, int Mode, int Total) {
  BatchWizardHost::SetProgress(Value, Mode & ~PROGRESS_COUNTS);
  const int Position = GetProgress();
  // Setting an unchanged position is skipped, which spares a repaint when many small targets leave
  // the percentage as it was.
  if (BatchProgressBar->Position() != Position) {
    BatchProgressBar->SetPosition(Position);
  }
  if ((Mode & PROGRESS_NO_CAPTION) != 0) {
    return;
  }
  if (Position >= 100) {
    UpdateCaption(0);
    return;
  }
  std::string Text = std::to_string(Position) + "% Complete";
  if ((Mode & PROGRESS_COUNTS) != 0) {
    Text += " - [" + std::to_string(Done) + "<>" + std::to_string(Total) + "]";
  }
  // During a run the counts change with every target: the caption takes the latest text at most once per
  // interval (at the next pump), so that retitling the window does not slow the run down.
  if (running != 0 && Clock().MonotonicNs() - lastCaptionUpdate < LogFlushIntervalNs) {
    // Replaces any text still waiting: only the latest one matters. ProcessMessages() or
    // ShowReportFile() shows it later.
    pendingCaption = Text;
    return;
  }
  ShowCaption(Text);
}

// Restarts the interval even if the text is unchanged, and clears the waiting text, so the same
// caption is not handled again at the next pump.
void TBatchWizardForm::ShowCaption(std::string Text) {
  lastCaptionUpdate = Clock().MonotonicNs();
  pendingCaption.clear();
  if (Text != captionShown) {
    captionShown = Text;
    SetCaption(Text);
  }
}

// Flags can be combined, but they all write to the same panel, so the last one tested wins.
// STATUS_COUNT with STATUS_SAVED, for example, ends up showing "Target list saved.".
void TBatchWizardForm::ShowListStatus(int Flags) {
  if ((Flags & STATUS_COUNT) != 0) {
    const PointerArrayManager* L = List();
    const int N = L != nullptr ? L->getCount() : 0;
    SetStatusText((std::to_string(N) + (N == 1 ? " target." : " targets.")).c_str());
  }
  if ((Flags & STATUS_PROCESSING) != 0) {
    SetStatusText("Processing targets... please wait...");
  }
  if ((Flags & STATUS_COMPLETE) != 0) {
    SetStatusText("Processing complete.");
    // Empties the bar for the next run; PROGRESS_NO_CAPTION keeps "0% Complete" out of the title.
    SetProgress(0, PROGRESS_ZERO | PROGRESS_NO_CAPTION);
  }
  if ((Flags & STATUS_SAVED) != 0) {
    SetStatusText("Target list saved.");
  }
  if ((Flags & STATUS_ABORTING) != 0) {
    SetStatusText("Aborting target list processing... please wait...");
  }
}

// Copies list options between the record and the three edit fields. SYNC_FROM_FIELDS goes from
// fields to record and returns. Without it the record fills the fields, and SYNC_EMPTY first puts
// an empty record in place, so the fields come out empty too.
void TBatchWizardForm::SyncListOptions(int Flags) {
  batchwizclass* S = Settings();
  if (S == nullptr) {
    return;
  }
  if ((Flags & SYNC_EMPTY) != 0) {
    const batchwizclass2 Empty;
    (void)S->SetCurrentListOptions(&Empty);  // out of memory leaves no record: the list is written without one
  }
  if ((Flags & SYNC_FROM_FIELDS) != 0) {
    // Starts from a copy of the existing record, so that the parts without a field here survive
    // when the copy replaces it.
    batchwizclass2 Copy;
    if (S->listOptions != nullptr) {
      for (int I = 0; I < 4; ++I) {
        Copy.slots[I] = S->listOptions->slots[I];
        Copy.listed[I] = S->listOptions->listed[I];
      }
    }
    const std::string Fields[3] = {HTMLReportFilenameEdit->Text(), HTMLReportCSSFilenameEdit->Text(),
                                   ExcludeBeginStringsEdit->Text()};
    // Without a record one is created even if all fields are empty.
    bool Changed = S->listOptions == nullptr;
    for (int I = 0; I < 3; ++I) {
      if (Copy.slots[I].notEqual(Fields[I].c_str()) != 0) {
        Copy.slots[I].assign(Fields[I].c_str());
        Changed = true;
      }
    }
    if (Changed) {
      const bool HadRecord = S->listOptions != nullptr;
      (void)S->SetCurrentListOptions(&Copy);  // as above
      // Only a change to an existing record marks the list as modified. Creating the first one
      // does not count as an edit by the user.
      if (HadRecord) {
        MarkTargetListModified(List());
      }
    }
    return;
  }
  fieldsLoading = true;
  const batchwizclass2* O = S->listOptions.get();
  HTMLReportFilenameEdit->SetText(O != nullptr ? O->slot(1).text : "");
  HTMLReportCSSFilenameEdit->SetText(O != nullptr ? O->slot(2).text : "");
  ExcludeBeginStringsEdit->SetText(O != nullptr ? O->slot(3).text : "");
  fieldsLoading = false;
}

// Null entries are skipped, and items already in the wanted state are left alone to avoid needless
// redraws.
void TBatchWizardForm::SetItemsEnabled(std::initializer_list<TTBCustomItem*> Items, bool On) {
  for (TTBCustomItem* Item : Items) {
    if (Item != nullptr && Item->Enabled() != On) {
      Item->SetEnabled(On);
    }
  }
}

// Switches the window between running and idle. At the end the log is flushed first, so the last
// lines of the run are visible before the commands come back.
void TBatchWizardForm::UpdateRunningState(bool Running) {
  if (!Running) {
    FlushLog();
  }
  if (Running) {
    // The progress page is brought up before the target page is disabled below, so the user is not
    // left on a disabled page.
    BatchWizardPageControl->SetActivePage(ProgressSheet);
  }
  TargetSheet->SetEnabled(!Running);
  // Without its popup menu the list offers no right-click commands that could change targets
  // during the run.
  TargetListView->SetPopupMenu(Running ? nullptr : WizardPopup);
  const bool Idle = !Running;
  SetItemsEnabled({FileNewList, FileSaveListAs, FileCloseList, FileOpenList, FileExit, TargetMenu, OptionsMenu,
                   NewListBtn, OpenListBtn, CloseListBtn, OptionsBtn, PropertiesBtn},
                  Idle);
  UpdateCommandStates();
  if (!Running) {
    // Replaces the last progress text by the normal title and shows the results the run left in
    // the targets.
    UpdateCaption(0);
    RefreshTargetListView(List(), REFRESH_RESULTS);
  }
}

// Calls nest, and only the outermost pair touches the cursor. Two calls with true and one with
// false leave the depth at 1 and the hourglass showing; the next false restores the saved cursor.
// A false without a matching true does nothing.
void TBatchWizardForm::SetBusyCursor(bool Busy) {
  if (Busy) {
    if (busyDepth++ == 0) {
      savedCursor = Screen->Cursor();
      Screen->SetCursor(crHourGlass);
    }
  } else if (busyDepth > 0 && --busyDepth == 0) {
    Screen->SetCursor(savedCursor);
  }
}

// Gives 0 while there is no handle, instead of creating one just to answer.
HWND TBatchWizardForm::OwnerWindow() { return HandleAllocated() ? Handle() : 0; }

void TBatchWizardForm::EndProgram() {
  // Queued, so that the run's frames have returned when the close comes; it asks what any close asks.
  TCustomForm* Main = Application != nullptr ? Application->MainForm() : nullptr;
  if (Main != nullptr && Main->HandleAllocated()) {
    (void)PostMessage(Main->Handle(), WM_CLOSE, 0, 0);
  }
}

// ---- Dropped files -----------------------------------------------------------------------------------------

void TBatchWizardForm::HandleDroppedFiles(HDROP Drop) {
  // The index 0xFFFFFFFF asks for the number of files instead of a path.
  const UINT Count = DragQueryFile(Drop, 0xFFFFFFFF, nullptr, 0);
  std::vector<std::string> Paths;
  Paths.reserve(Count);
  for (UINT I = 0; I < Count; ++I) {
    // The whole path: a path cut to a fixed buffer would name another file.
    std::string Path = DroppedPath(Drop, I);
    if (!Path.empty()) {
      Paths.push_back(std::move(Path));
    }
  }
  if (running != 0) {
    // Both ways out call DragFinish(), which frees the memory of the drop. The paths were copied
    // into strings before, so none of them depends on it.
    DragFinish(Drop);
    return;  // the list belongs to the run until it ends
  }
  (void)BringFormToFront(this, BRINGFRONT_STANDARD | BRINGFRONT_KEEP_APPLICATION);  // -1 only without a form
  // Count is the number of files dropped. The status set at the end gives the size of the whole
  // list instead, so the two can differ when a path is already listed.
  SetStatusText(("Adding targets from list of " + std::to_string(Count) + " dropped files.").c_str());
  AddDroppedPaths(Paths);
  DragFinish(Drop);
  ShowListStatus(STATUS_COUNT);
}

// Adds all paths as one step: drawing is held back and ADD_NO_SORT puts off the sorting, so that a
// drop of hundreds of files sorts and redraws the list once and not per file.
void TBatchWizardForm::AddDroppedPaths(const std::vector<std::string>& Paths) {
  SetBusyCursor(true);
  BeginUpdate();
  for (const std::string& Path : Paths) {
    (void)AddTarget(List(), Path.c_str(), TARGET_KIND_PATH | ADD_NO_SORT | ADD_OPTION_SUB);  // equal: nothing added
  }
  EndUpdate();
  // Makes up for the sorting skipped by ADD_NO_SORT, so it has to follow the whole loop.
  SortTargetListView(-1, 0);
  SetBusyCursor(false);
}
