// The main window's show, activation, idle, hot-key and close handling.
#include "mainwindow/Quickeditmainform.h"

#include "core/Enginejobs.h"

#include "core/Commandqueue.h"
#include "core/Fileinfoclass.h"
#include "core/Commandqueue.h"
#include "core/Inserterclass.h"
#include "core/Prgclass.h"
#include "core/Shellintegration.h"
#include "core/Shutdown.h"
#include "core/Splashstatus.h"
#include "core/Validatorlib.h"
#include "core/Volatileclass.h"

#include "editor/Easysettings.h"
#include "mainwindow/Browserpane.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Programrunning.h"
#include "mainwindow/Resultspane.h"
#include "mainwindow/Shellpane.h"
#include "mainwindow/Spellcheckrun.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Desktop.h"

namespace {

bool HotKeyOption() { return prg && prg->interface && prg->interface->flags.has(IF40::HotKey); }

bool ClipboardHasText() { return IsClipboardFormatAvailable(CF_TEXT) != 0; }

// The posted messages the program has taken from its queue, the key releases among them, those of plain typing into
// the editor that had the keys at the last idle pass (see TypedAloneSince) and the paints, counted from the first idle
// pass on (see IdleHasNothingNew).
std::uint64_t MessagesTaken = 0;
std::uint64_t KeyReleasesTaken = 0;
std::uint64_t TypingTaken = 0;
std::uint64_t PaintsTaken = 0;
HWND TypingTarget = 0;
bool CountingMessages = false;

// What an idle pass of the main window saw: where the keys go and the state of the document they edit.
struct TIdleView {
  const TZUBQEForm* Form = nullptr;
  TWinControl* Active = nullptr;
  TEasyEdit* Editor = nullptr;
  fileinfoclass* Document = nullptr;
  TPoint Caret{};
  TRect Selection{};
  int SelectionType = 0;
  bool Modified = false;
  bool ReadOnly = false;
  int Lines = 0;
  bool operator==(const TIdleView&) const = default;
};

// What the commands' states that an idle pass sets follow of the keys' target and its document and of what typing
// into it may change; the rest of what they follow changes only with messages other than typing.
struct TCommandView {
  TIdleView Seen;  // without the caret and the selection's corners, which typing moves and no state follows
  bool Selected = false;
  bool Undo = false;
  bool Redo = false;
  bool Clipboard = false;
  bool operator==(const TCommandView&) const = default;
};

struct TIdleRecord {
  TIdleView View;
  std::uint64_t Messages = 0;
  std::uint64_t KeyReleases = 0;
  std::uint64_t Typing = 0;
  std::uint64_t Paints = 0;
  bool Settled = false;  // the pass found no work left for a later one
  bool Shown = false;    // Commands holds what the commands' states were last set from
  TCommandView Commands;
};

TIdleRecord LastIdlePass;

TIdleView ViewForIdle(const TZUBQEForm* Form, TWinControl* Active, TEasyEdit* Editor, fileinfoclass* Document) {
  TIdleView V;
  V.Form = Form;
  V.Active = Active;
  V.Editor = Editor;
  V.Document = Document;
  if (Editor) {
    TCustomEasyEditSource* Source = Editor->GetEditSource();
    V.Caret = Source->CurrentPosition;
    V.Selection = Editor->SelRect;
    V.SelectionType = static_cast<int>(Editor->SelType);
    V.Modified = Source->Modified;
    V.ReadOnly = Source->ReadOnly();
    V.Lines = Source->Strings()->Count();
  }
  return V;
}

TCommandView CommandsForIdle(const TIdleView& View) {
  TCommandView C;
  C.Seen = View;
  C.Seen.Caret = TPoint{};
  C.Seen.Selection = TRect{};
  if (View.Editor) {
    TCustomEasyEditSource* Source = View.Editor->GetEditSource();
    C.Selected = View.Editor->HasSelectedText();
    C.Undo = Source->UndoAvailable();
    C.Redo = Source->RedoAvailable();
  }
  C.Clipboard = ClipboardHasText();
  return C;
}

// Whether the messages taken since the last idle pass were key releases alone and left the keys' target and its
// document as that pass saw them: the pass after a key's release then has nothing new to show (the pass after the
// key itself did that work). Any other message, or none at all (a caller that changed things directly), makes a
// whole pass.
bool IdleHasNothingNew(const TIdleView& Now) {
  const TIdleRecord& Last = LastIdlePass;
  const std::uint64_t Taken = MessagesTaken - Last.Messages;
  return CountingMessages && Last.Settled && Taken > 0 && Taken == KeyReleasesTaken - Last.KeyReleases &&
         Now == Last.View;
}

// Whether the messages taken since the last idle pass were plain typing into the editor that had the keys then, key
// releases and paints, with at least one key typed: such keys change the text, the caret and what the commands'
// states follow of the editor (see TCommandView), and nothing else those states follow; a paint changes nothing they
// follow.
bool TypedAloneSince(const TIdleView& Now) {
  const TIdleRecord& Last = LastIdlePass;
  const std::uint64_t Taken = MessagesTaken - Last.Messages;
  const std::uint64_t Typed = TypingTaken - Last.Typing;
  return CountingMessages && Last.Shown && Typed > 0 &&
         Taken == Typed + (KeyReleasesTaken - Last.KeyReleases) + (PaintsTaken - Last.Paints) &&
         Now.Form == Last.View.Form && Now.Active == Last.View.Active && Now.Editor == Last.View.Editor &&
         Now.Document == Last.View.Document;
}

// A key that types a character and runs no command: a letter, digit, blank or punctuation key without Ctrl, Alt or
// the Windows keys, and the printable character it makes.
bool PlainTyping(const MSG& Msg) {
  if (Msg.message == WM_CHAR) {
    return Msg.wParam >= 0x20 && Msg.wParam != 0x7F;
  }
  if (Msg.message != WM_KEYDOWN) {
    return false;
  }
  const WPARAM Key = Msg.wParam;
  const bool Typing = (Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9') || Key == VK_SPACE ||
                      (Key >= VK_OEM_1 && Key <= VK_OEM_3) || (Key >= VK_OEM_4 && Key <= VK_OEM_8) ||
                      Key == VK_OEM_102;
  return Typing && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_LWIN) >= 0 &&
         GetKeyState(VK_RWIN) >= 0;
}

void CountMessagesTaken() {
  if (CountingMessages || Application->OnMessage) {
    return;  // counting already, or another hook holds the place: every pass is whole
  }
  CountingMessages = true;
  Application->OnMessage = [](MSG& Msg, bool&) {
    ++MessagesTaken;
    if (Msg.message == WM_KEYUP || Msg.message == WM_SYSKEYUP) {
      ++KeyReleasesTaken;
    } else if (Msg.message == WM_PAINT) {
      ++PaintsTaken;
    } else if (TypingTarget != 0 && Msg.hwnd == TypingTarget && PlainTyping(Msg)) {
      ++TypingTaken;
    }
  };
}

}  // namespace

// Registers (On) or unregisters the F2 hot key on the window.
static void SetRestoreHotKey(HWND Wnd, bool On) {
  (void)SetHotKey(Wnd, On ? 1 : 0);  // a key another program holds stays unregistered; nothing to tell
}

void TZUBQEForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_HOTKEY: RestoreFromHotKey(Message); return;
    case WM_REOPEN_RECENT: ReopenRecent(Message); return;
    case WM_START_BROWSER:
      if (Browser) {
        Browser->StartDeferred();
      }
      return;
    case WM_TIMER:
      if (Message.WParam == CheckerStartTimerId) {
        KillTimer(Handle(), CheckerStartTimerId);
        if (ProgramRunning() && ZUBCalls.ZUBSetFlag2 != nullptr) {
          // The checker's worker readies itself now, so that the first validation costs what later ones do.
          (void)ZUBCalls.ZUBSetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_START_CHECKER, 1);  // the first F6 reports a failure
        }
        return;
      }
      TForm::Dispatch(Message);
      return;
    case WM_DROPFILES:
      (void)OpenDroppedFiles(static_cast<HDROP>(Message.WParam), 0);  // reports its own failures
      return;
    default: TForm::Dispatch(Message);
  }
}

void TZUBQEForm::FormShow(TObject*) {
  if (!ProgramRunning()) {
    return;
  }
  if (prg->interface->flags.has(IF40::WasMaximized)) {
    SetWindowState(wsMaximized);
  }
  Results->ShowFirstPage();
  // Documents reopened and validated at the start, before the window showed, show their messages now.
  (void)ShowDocumentResults(GetCurrentFile(), 0);
  ResourcePageControl->SetActivePage(Shells[0]->Sheet);
}

void TZUBQEForm::FormActivate(TObject*) {
  if (!ProgramRunning()) {
    return;
  }
  (void)UpdateInserters(prg->volatileState->inserters, INSERTERS_SHOW);  // an inserter that fails reports itself
  CheckFileChangedOnDisk(0);
}

void TZUBQEForm::ApplicationActivate(TObject* Sender) {
  if (!ProgramRunning()) {
    return;
  }
  FormActivate(Sender);
  if (HotKeyOption()) {
    SetRestoreHotKey(Handle(), false);
  }
}

void TZUBQEForm::ApplicationDeactivate(TObject*) {
  if (ProgramRunning() && HotKeyOption()) {
    SetRestoreHotKey(Handle(), true);
  }
}

void TZUBQEForm::ApplicationMinimize(TObject*) {}

void TZUBQEForm::RestoreFromHotKey(TMessage&) {
  if (!ProgramRunning()) {
    return;
  }
  Application->Restore();
  SetForegroundWindow(Handle());
  SetActiveWindow(Handle());
}

void TZUBQEForm::ApplicationIdle(TObject*, bool& Done) {
  // The splash goes at the end of the first idle call: freeing its window waits for the display server, which is
  // still busy with the main window's first picture as the call begins.
  struct TSplashGoes {
    ~TSplashGoes() { CloseSplash(); }
  } SplashGoes;
  if (!ProgramRunning()) {
    return;
  }
  if (Browser && Browser->Deferred) {
    // The window has been shown and has taken what was waiting: now the browser's engine may start.
    PostMessage(Handle(), WM_START_BROWSER, 0, 0);
  }
  SaveScrollPositions();
  TWinControl* Active = ActiveControl();
  if (!Active) {
    return;
  }
  auto* ActiveEditor = dynamic_cast<TEasyEdit*>(Active);
  TEasyEdit* Editor = ActiveEditor ? ActiveEditor : CurrentEditor;
  if (!Editor) {
    return;
  }
  CountMessagesTaken();
  const TIdleView View = ViewForIdle(this, Active, Editor, GetCurrentFile());
  const bool NothingNew = IdleHasNothingNew(View);
  const bool TypedAlone = TypedAloneSince(View);
  LastIdlePass.Messages = MessagesTaken;
  LastIdlePass.KeyReleases = KeyReleasesTaken;
  LastIdlePass.Typing = TypingTaken;
  LastIdlePass.Paints = PaintsTaken;
  if (NothingNew) {
    return;
  }
  LastIdlePass.View = View;
  LastIdlePass.Settled = false;
  TypingTarget = Editor->HandleAllocated() ? Editor->Handle() : 0;
  if (prg->volatileState->idleReached == 0 && ZUBCalls.ZUBSetFlag2 != nullptr) {
    // Started: the checker's worker is started by a timer, which comes once the loop has waited: the window's first
    // picture goes on the screen before the worker's start (milliseconds of it) rather than after.
    (void)SetTimer(Handle(), CheckerStartTimerId, 1, nullptr);  // without a timer the first markup job starts it
  }
  prg->volatileState->idleReached = 1;
  if (ReadyEngineForDocument(GetCurrentFile())) {
    Done = false;  // a step more when the queue is empty again
  }
  const bool Queued = prg->volatileState->commandQueue.getCount() > 0;
  if (Queued) {
    (void)ProcessCommandQueue(&prg->volatileState->commandQueue);  // always 0
  }
  // After typing alone the commands' states are set again only when what they follow of the editor changed.
  const TCommandView Commands = CommandsForIdle(View);
  if (Queued || !TypedAlone || !(Commands == LastIdlePass.Commands)) {
    LastIdlePass.Shown = false;
    SetIdleCommandStates(Editor, ActiveEditor != nullptr);
    LastIdlePass.Commands = Commands;
    LastIdlePass.Shown = true;
  }
  WarmEditMarkGlyphs();
  UpdateLinkCheckButtons();
  if (prg->interface->flags.has(IF40::DragDropWindow)) {
    (void)UpdateDragDropWindow();  // shows a hidden drag-and-drop window; nothing to report when none exists
  }
  if (fileinfoclass* Document = GetCurrentFile()) {
    const bool Reloadable = Document->CanReload() != 0;
    FileReload->SetEnabled(Reloadable);
    EditorPopupReload->SetEnabled(Reloadable);
    const bool Editable = Document->IsEditable() != 0;
    FileSave->SetEnabled(Editable);
    FileSaveBtn->SetEnabled(Editable);
  }
  (void)ApplySettings(APPLY_FORM_BOUNDS);  // records the bounds; nothing to report
  if (prg->interface->flags2.has(IF2::BackgroundLinkCheck)) {
    (void)CheckLinks(this, 6);  // an automatic check that cannot start has nothing to tell
  }
  (void)UpdateInserters(prg->volatileState->inserters, INSERTERS_SHOW);  // as in FormActivate
  if (BatchWizard().BatchWizardForm()) {
    BatchWizard().UpdateCommandStates();
  }
  // While nothing else waits, the page's lines below those shown are lexed and wrapped a piece at a time, so that
  // a jump to its end finds them ready; a message that comes in is handled between two pieces.
  constexpr int WorkAheadMs = 8;
  if (Editor->WorkAhead(WorkAheadMs)) {
    Done = false;
  }
  LastIdlePass.Settled = Done;
}

// A document's first edit adds "*" to the window's caption and to its tab, and the text system draws that glyph in
// their fonts for the first time then, loading it while the user waits for the key. It is drawn once while the
// program is idle, off screen: into a bitmap of the window's kind, in the caption bar's font (a device context's
// own) and in each document tab row's font.
void TZUBQEForm::WarmEditMarkGlyphs() {
  if (FEditMarkGlyphsWarm || !HandleAllocated() || !Visible()) {
    return;
  }
  FEditMarkGlyphsWarm = true;
  HDC Window = GetDC(Handle());
  HDC Mem = CreateCompatibleDC(Window);
  HBITMAP Bitmap = CreateCompatibleBitmap(Window, 32, 32);
  const HGDIOBJ OldBitmap = SelectObject(Mem, Bitmap);
  const HGDIOBJ OldFont = GetCurrentObject(Mem, OBJ_FONT);
  SetBkMode(Mem, TRANSPARENT);
  auto Draw = [Mem] {
    TRect R = Rect(0, 0, 32, 32);
    DrawText(Mem, "**", 2, &R, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  };
  Draw();
  for (int Place : {0, 1}) {
    if (TTabControl* Tabs = DocumentTabs ? DocumentTabs->EditorTabs(Place) : nullptr) {
      SelectObject(Mem, Tabs->Font()->Handle());
      Draw();
    }
  }
  SelectObject(Mem, OldFont);
  SelectObject(Mem, OldBitmap);
  DeleteObject(Bitmap);
  DeleteDC(Mem);
  ReleaseDC(Handle(), Window);
}

void TZUBQEForm::SetIdleCommandStates(TEasyEdit* Editor, bool InEditor) {
  TCustomEasyEditSource* Source = Editor->GetEditSource();
  const bool Selected = Editor->HasSelectedText();
  const bool ReadOnly = Source->ReadOnly();
  const bool Empty = Source->Strings()->Count() == 0;
  const bool Clip = ClipboardHasText();
  auto Enable = [](std::initializer_list<TTBCustomItem*> Items, bool On) {
    for (TTBCustomItem* Item : Items) {
      Item->SetEnabled(On);
    }
  };
  Enable({FileSaveAll, FileSaveAllBtn}, AllDocumentsSaved(prg->volatileState->documents) != 1);
  Enable({EditPaste, EditPasteBtn}, (Clip && !ReadOnly) || !InEditor);
  Enable({EditCut, EditCutBtn}, (Selected && !ReadOnly) || !InEditor);
  Enable({EditCopy, EditCopyBtn}, Selected || !InEditor);
  Enable({EditorPopupCut, UnindentBtn, IndentBtn}, Selected && !ReadOnly);
  Enable({EditorPopupCopy, EditorPopupSelection}, Selected);
  Enable({TagsMenu}, !ReadOnly);
  Enable({FilePrintBtn, FilePrint}, !Empty);
  Enable({EditSelectAll}, !Empty || !InEditor);
  if (Editor == CurrentEditor) {
    Enable({ViewExternalBtn, ViewExternalViewer}, !Empty);
  }
  Enable({SearchFindAgain}, !Empty && !SearchSettings()->TextToFind.empty());
  Enable({SearchFind, SearchFindBtn}, !Empty);
  Enable({SearchReplace, SearchReplaceBtn}, !Empty && !ReadOnly);
  Enable({ToolsLowercase, ToolsUppercase, ToolsStrip, ToolsTemplate, ToolsQuote}, !Empty && !ReadOnly);
  Enable({ResultsPopupValidateHTML}, !Empty);
  fileinfoclass* Document = GetCurrentFile();
  const bool HasLines = Document && Document->text && Document->text->Strings()->Count() > 0;
  Enable({ValidateBtn, ValidateBigBtn, ToolsValidate}, HasLines);
  Enable({SpellCheckBigBtn, SpellCheckSmallBtn, ToolsSpellCheck}, CanSpellCheck(Editor, 2) != 0);
  if (Browser) {
    Browser->UpdateStopButton();
  }
  Enable({EditRedo, EditRedoBtn}, Source->RedoAvailable());
  Enable({EditUndo, EditUndoBtn}, Source->UndoAvailable() || !InEditor);
}

void TZUBQEForm::FormCloseQuery(TObject*, bool& CanClose) {
  // A spell check in progress ends first: closing (or the end of the session) comes from within its dialog's loop,
  // and the documents it walks are about to close.
  CancelSpellCheckQuietly(LexiSpell);
  // Shutdown asks, saves and may refuse; once it has run the window may always close.
  CanClose = ShutdownApplication() != 0;
}

void TZUBQEForm::FormDestroy(TObject*) {
  // The root object is gone by now: only what the window owns itself is touched.
  LineStyles.reset();
  UnregisterServices();
  delete EngineSpellService;  // before the spell checker it asks, which the window frees with its components
  EngineSpellService = nullptr;
}

void TZUBQEForm::FileExitClick(TObject*) {
  if (ProgramRunning()) {
    Close();
  }
}

void TZUBQEForm::ViewRefreshMainWindowClick(TObject*) {
  if (ProgramRunning()) {
    Repaint();
  }
}
