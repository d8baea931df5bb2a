// Set-up functions for editors, text stores, tab controls, menu bars and trees; placing, raising and focusing forms.
#include "core/Mainsetup.h"

#include "core/Codepagequestion.h"
#include "core/Enginejobs.h"
#include "core/Mainwindowservices.h"
#include "core/Prgclass.h"

#include "editor/Easyeditor.h"
#include "editor/Easyeditsource.h"
#include "editor/Easyparser.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/WinUser.h"
#include "toolbars/Tb2toolbar.h"
#include "treeview/Dcntree.h"

#include <string>

namespace {

// Prepares editors, text stores, tab controls, menu bars and trees for their part in the main
// window, and places, raises and focuses forms. SetupEditor picks one set-up helper by the role
// bits and then applies the settings common to all roles; font and colours come separately,
// through ApplyEditorAppearance. The helpers look up popup menus, the parser and event handlers on
// the main form by name, and a menu or parser that is not found is skipped. Settings, shared texts
// and the shutdown mark are reached through the global prg, which may still be null, so its parts
// are tested before use.
const char DefaultTabStops[] = "3,6,9,12";

// The names of the main form's components and handlers the set-up functions use.
const char GenericMemoPopupName[] = "GenericMemoPopup";
const char EditorPopupMenuName[] = "EditorPopupMenu";
const char ResultsPopupMenuName[] = "ResultsPopupMenu";
const char EditorParserName[] = "EasyEditorParser1";

// The structure tree's font.
const char StructureFontName[] = "Courier New";
constexpr int StructureFontSize = 10;
constexpr TColor StructureFontColor = 0x800000;
constexpr int StructureIndent = 19;

constexpr int DocumentGutterWidth = 22;

// Null until prg exists, and while it has no volatileState; callers test the result before using
// it.
volatileclass* State() { return prg != nullptr ? prg->volatileState : nullptr; }

// A missing prg or state counts as not shutting down, so the form functions also work before the
// state exists.
bool ShuttingDown() {
  volatileclass* V = State();
  return V != nullptr && V->shuttingDown != 0;
}

// The cast gives null both for a missing component and for one that is no popup menu; in either
// case the control keeps the menu it has.
void SetPopupByName(TControl* Control, const char* Name) {
  if (auto* Menu = dynamic_cast<TPopupMenu*>(MainFormComponent(Name))) {
    Control->SetPopupMenu(Menu);
  }
}

// Binds an event to the main form's handler of that name. A main form without the handler leaves the event as it
// was; the form is the one place that decides which of its methods it publishes.
void Bind(TPersistent* Instance, const char* Event, const char* Method) {
  (void)BindMainFormHandler(Instance, Event, Method);
}

// Works on a copy of the option set and writes it back whole, so the editor's other options stay
// as they were.
void SetGutterAndMargin(TCustomEasyEdit* Editor, bool On) {
  TEasyEditorOptions Options = Editor->Options();
  if (On) {
    Options.Include(eoPaintGutter);
    Options.Include(eoPaintMargin);
  } else {
    Options.Exclude(eoPaintGutter);
    Options.Exclude(eoPaintMargin);
  }
  Editor->SetOptions(Options);
}

// Without a source the editor stays on the one it already has.
void SetSharedSource(TCustomEasyEdit* Editor, TEasyEditSource* Source) {
  if (Source != nullptr) {
    Editor->SetEditSource(Source);
  }
}

// A read-only view that can still be focused and scrolled. Without the parser component the text
// is shown with whatever parser the editor had.
void SetupStructureEditor(TCustomEasyEdit* Editor) {
  SetGutterAndMargin(Editor, false);
  SetPopupByName(Editor, GenericMemoPopupName);
  Editor->SetScrollBars(ssBoth);
  if (auto* Parser = dynamic_cast<TCustomEasyParser*>(MainFormComponent(EditorParserName))) {
    Editor->SetParser(Parser);
  }
  Editor->TabStop = true;
  Editor->SetWantTabs(false);
  Editor->SetEnabled(true);
  Editor->SetReadOnly(true);
  AddLineStyles(Editor, LINESTYLES_STRUCTURE);
}

// Editors set up in this role share one source, so they show the same text. Lines wrap, which is
// why a vertical scroll bar is enough.
void SetupResultsMessageEditor(TCustomEasyEdit* Editor) {
  SetGutterAndMargin(Editor, false);
  if (volatileclass* V = State()) {
    SetSharedSource(Editor, V->resultsMessageSource);
  }
  SetPopupByName(Editor, GenericMemoPopupName);
  Editor->SetScrollBars(ssVertical);
  Editor->SetWordWrap(true);
  Editor->TabStop = true;
  Editor->SetWantTabs(false);
  Editor->SetReadOnly(true);
}

// The bit of the first pad is tested first, so a Role with both bits gets the first pad's source.
// Unlike the message and structure editors, the pad is writable and takes Tab as input.
void SetupScratchPad(TCustomEasyEdit* Editor, int Role) {
  if (volatileclass* V = State()) {
    SetSharedSource(Editor, (Role & EDITOR_SCRATCH_PAD_1) != 0 ? V->scratchPad1Source : V->scratchPad2Source);
  }
  SetGutterAndMargin(Editor, false);
  SetPopupByName(Editor, GenericMemoPopupName);
  Editor->SetScrollBars(ssVertical);
  Editor->SetWordWrap(true);
  Editor->TabStop = true;
  Editor->SetWantTabs(true);
  Editor->SetReadOnly(false);
}

// The one role that turns line numbers on here. It sets no popup menu and no shared source, so the
// caller has to supply the text.
void SetupPlainViewer(TCustomEasyEdit* Editor) {
  SetGutterAndMargin(Editor, false);
  Editor->SetScrollBars(ssBoth);
  Editor->LineNumbers()->SetVisible(true);
  Editor->SetWordWrap(true);
  Editor->TabStop = true;
  Editor->SetWantTabs(false);
  Editor->SetReadOnly(true);
  AddLineStyles(Editor, LINESTYLES_DOCUMENT);
}

// Leaves gutter and margin options, word wrap and the read-only state untouched. The margin
// position comes from the settings; without them the editor keeps its own.
void SetupDocumentEditor(TCustomEasyEdit* Editor) {
  Editor->SetScrollBars(ssBoth);
  SetPopupByName(Editor, EditorPopupMenuName);
  Editor->Gutter()->SetWidth(DocumentGutterWidth);
  Bind(Editor, "OnEnter", "EasyEditEnter");
  Bind(Editor, "OnGutterClick", "EasyEdit1GutterClick");
  Bind(Editor, "OnSourceChanged", "EasyEdit1SourceChanged");
  Editor->TabStop = true;
  Editor->SetWantTabs(true);
  if (prg != nullptr && prg->editorOptions != nullptr) {
    Editor->Margin()->SetPosition(prg->editorOptions->rightMargin);
  }
  AddLineStyles(Editor, LINESTYLES_DOCUMENT);
}

// One line style, given to editors whose style flags share a bit with Flag.
struct LineStyleRow {
  int Flag;
  const char* Name;
  TColor Color;
  TColor BackColor;
};

// Colours are in TColor order, blue-green-red: 0x00FFFF is yellow, 0x000080 dark red and 0x800000
// dark blue. The struct style has a row for each flag, so a call with both flags would add it
// twice.
constexpr LineStyleRow LineStyleRows[] = {
    {LINESTYLES_DOCUMENT, "ZUBWarning line", 0x000000, 0x00FFFF},
    {LINESTYLES_DOCUMENT, "ZUBError line", 0xFFFFFF, 0x000080},
    {LINESTYLES_DOCUMENT, "ZUBMessage line", 0xFFFFFF, 0x800000},
    {LINESTYLES_DOCUMENT, "ZUBStruct line", 0xFFFFFF, 0x008000},
    {LINESTYLES_STRUCTURE, "ZUBStruct line", 0xFFFFFF, 0x008000},
};

}  // namespace

// The first matching test wins when Role has several bits. EDITOR_DOCUMENT is compared as a whole
// value, so a Role with any further bit does not get the document set-up. A role that matches
// nothing still receives the common settings below.
int SetupEditor(TCustomEasyEdit* Editor, int Role) {
  if (Editor == nullptr) {
    return SETUP_NO_EDITOR;
  }
  Editor->SetUseGlobalSettings(false);
  if ((Role & EDITOR_STRUCTURE) != 0) {
    SetupStructureEditor(Editor);
  } else if ((Role & EDITOR_RESULTS_MESSAGE) != 0) {
    SetupResultsMessageEditor(Editor);
  } else if ((Role & (EDITOR_SCRATCH_PAD_1 | EDITOR_SCRATCH_PAD_2)) != 0) {
    SetupScratchPad(Editor, Role);
  } else if ((Role & EDITOR_PLAIN_VIEWER) != 0) {
    SetupPlainViewer(Editor);
  } else if (Role == EDITOR_DOCUMENT) {
    SetupDocumentEditor(Editor);
  }
  Editor->SetHideScrollBars(true);
  Editor->Gutter()->SetIndent(2);
  TEasyLineNumbers* Numbers = Editor->LineNumbers();
  Numbers->SetStartFrom(1);
  Numbers->SetAlignment(lnRight);
  Numbers->SetIndent(5);
  Numbers->SetLeftIndent(5);
  // Read only now, after the role's helper has run, so that its choice for gutter and margin is
  // kept when the set is written back.
  TEasyEditorOptions Options = Editor->Options();
  Options.Include(eoThumbTracking);
  Options.Include(eoOverwriteCaret);
  Options.Include(eoDisableSearchHighlight);
  Editor->SetOptions(Options);
  return 0;
}

// Adds without looking for styles already there: a second call with the same flags adds them
// again, so call it once for an editor.
void AddLineStyles(TCustomEasyEdit* Editor, int Flags) {
  if (Editor == nullptr) {
    return;
  }
  for (const LineStyleRow& Row : LineStyleRows) {
    if ((Flags & Row.Flag) == 0) {
      continue;
    }
    // Add returns the collection's general item type; the cast relies on this collection creating
    // TEasyLineStyle items.
    auto* Style = static_cast<TEasyLineStyle*>(Editor->LineStyles()->Add());
    Style->SetName(Row.Name);
    Style->SetColor(Row.Color);
    Style->SetBackColor(Row.BackColor);
  }
}

// The second parameter is ignored. A null Source is reported before anything else is set up.
int SetupEditSource(TCustomEasyEditSource* Source, int) {
  if (Source == nullptr) {
    return SETUP_NO_SOURCE;
  }
  // Text a document's code page cannot hold goes in as the document's kind wants it.
  SetupCodePageQuestion();
  prgconfigclass* Config = prg != nullptr ? prg->editorOptions : nullptr;
  const std::string Stops = Config != nullptr ? std::string(Config->tabStops.text) : DefaultTabStops;
  // The tab stops come from the settings as text and may be refused with an exception. The default
  // then replaces them in the settings too, so the next source does not fail on the same text.
  try {
    Source->SetTabStops(Stops);
  } catch (const Exception&) {
    if (Config != nullptr) {
      Config->tabStops.assign(DefaultTabStops);
    }
    Source->SetTabStops(DefaultTabStops);
  }
  Source->SetUseGlobalSettings(true);
  TEasySourceOptions Options = Source->Options();
  Options.Include(srOptimalFill);
  Options.Include(srMoveUpAtLineBegin);
  Options.Include(srMoveDownAtLineEnd);
  Options.Include(srLeaveTabs);
  Options.Exclude(srHighlightUrls);
  Source->SetOptions(Options);
  return 0;
}

// Without SETUP_APPLY nothing is changed, and the result only tells whether the component is a tab
// control.
int SetupTabControl(TComponent* TabControl, int Flags) {
  auto* Tabs = dynamic_cast<TCustomTabControl*>(TabControl);
  if (Tabs == nullptr) {
    return SETUP_NO_CONTROL;
  }
  if ((Flags & SETUP_APPLY) != 0) {
    Tabs->SetHotTrack(true);
    Tabs->DoubleBuffered = true;
  }
  return 0;
}

// A component of another type, or flags outside the mask, is passed over quietly: the result is 0
// either way.
int SetupMenuBar(TComponent* Toolbar, int Flags) {
  auto* Bar = dynamic_cast<TTBCustomToolbar*>(Toolbar);
  if (Bar == nullptr || (Flags & SETUP_MENUBAR_MASK) == 0) {
    return 0;
  }
  Bar->SetMenuBar(true);
  Bar->SetFullSize(false);
  Bar->SetShrinkMode(tbsmWrap);
  Bar->SetCloseButton(false);
  Bar->SetProcessShortCuts(true);
  Bar->SmoothDrag = true;
  return 0;
}

// The results and structure flags are tested independently. With both, the structure part runs
// last, so its tree lines stay on.
int SetupTreeView(TComponent* Tree, int Flags) {
  auto* View = dynamic_cast<ZEZCustomTreeView*>(Tree);
  if (View == nullptr) {
    return 0;
  }
  View->RightClickSelect = true;
  View->SetShowHint(true);  // turns ParentShowHint off
  View->SetRowSelect(true);
  // The selected node stays marked while another control has the focus.
  View->SetHideSelection(false);
  View->SetToolTips(true);
  View->ReadOnly = true;
  if ((Flags & TREEVIEW_RESULTS_MASK) != 0) {
    View->SetShowLines(false);
    Bind(View, "OnChange", "ResultsTreeViewChange");
    Bind(View, "OnClick", "ResultsTreeViewClick");
    Bind(View, "OnDblClick", "ResultsTreeViewDblClick");
    Bind(View, "OnRightClickNode", "ResultsTreeViewRightClickNode");
    SetPopupByName(View, ResultsPopupMenuName);
  }
  if ((Flags & TREEVIEW_STRUCTURE) != 0) {
    View->SetShowRoot(false);
    View->SetShowLines(true);
    View->SetIndent(StructureIndent);
    View->Font()->SetName(StructureFontName);
    View->Font()->SetSize(StructureFontSize);
    View->Font()->SetColor(StructureFontColor);
  }
  return 0;
}

// Includes or excludes the selection option explicitly, so it can be called again on the same
// editor after the settings have changed.
void ApplyEditorAppearance(TCustomEasyEdit* Editor, int Flags) {
  if (Editor == nullptr || (Flags & SETUP_APPLY) == 0 || prg == nullptr || prg->editorOptions == nullptr) {
    return;
  }
  prgconfigclass* Config = prg->editorOptions;
  if (Config->editorFont != nullptr) {
    // The colour is kept apart from the font in the settings, so it is written into the settings'
    // own font object first and reaches the editor with Assign.
    Config->editorFont->SetColor(Config->fontColor);
    Editor->Font()->Assign(Config->editorFont.get());
  }
  Editor->SetColor(Config->backgroundColor);
  Editor->LineNumbers()->SetBackColor(Config->backgroundColor);
  Editor->LineNumbers()->SetColor(Config->lineNumberColor);
  // A missing interface object counts as the option being off.
  const bool OnlyText = prg->interface != nullptr && prg->interface->flags2.has(IF2::SelectOnlyText);
  TEasyEditorOptions Options = Editor->Options();
  if (OnlyText) {
    Options.Exclude(eoSelectBeyondEol);
  } else {
    Options.Include(eoSelectBeyondEol);
  }
  Editor->SetOptions(Options);
}

// Each argument equal to PLACE_FROM_FORM is replaced by the form's present value, so a caller can
// change one measure and keep the others.
int PlaceFormOnScreen(TCustomForm* Form, int Left, int Top, int Width, int Height) {
  if (Form == nullptr) {
    return 0;
  }
  Left = Left == PLACE_FROM_FORM ? Form->Left() : Left;
  Top = Top == PLACE_FROM_FORM ? Form->Top() : Top;
  Width = Width == PLACE_FROM_FORM ? Form->Width() : Width;
  Height = Height == PLACE_FROM_FORM ? Form->Height() : Height;
  const int ScreenWidth = Screen->Width();
  const int ScreenHeight = Screen->Height();
  // Only a top left corner outside the screen is moved. On a screen 1080 high, a form 400 high
  // with Top 1200 goes to 680, while Top 1000 stays and the form reaches past the lower edge.
  if (Top < 0) {
    Top = 0;
  } else if (Top >= ScreenHeight) {
    Top = ScreenHeight - Height;
  }
  if (Left < 0) {
    Left = 0;
  } else if (Left >= ScreenWidth) {
    Left = ScreenWidth - Width;
  }
  Form->SetBounds(Left, Top, Width, Height);
  return 0;
}

// The steps build on each other: the application is restored before the form, and the form is
// shown before it is given the foreground and the focus, since a hidden window cannot take the
// focus.
int BringFormToFront(TCustomForm* Form, int Flags) {
  if (Form == nullptr) {
    return FORM_MISSING;
  }
  if ((Flags & BRINGFRONT_STANDARD) != 0) {
    // The two sets differ in bit 0x40: the plain one adds it with 0x6E, the keeping one adds 0x2E.
    // The keeping one also drops every caller's bit outside 0x91, so a 0x40 passed in is cleared.
    Flags = (Flags & BRINGFRONT_KEEP_APPLICATION) != 0 ? ((Flags & 0x91) | 0x2E) : (Flags | 0x6E);
  }
  if ((Flags & BRINGFRONT_RESTORE_APPLICATION) != 0 && Application->Minimized()) {
    Application->Restore();
  }
  if ((Flags & BRINGFRONT_UNMINIMIZE) != 0 && Form->WindowState() == wsMinimized) {
    (void)SetFormWindowState(Form, FORMSTATE_RESTORE);  // 0 or nothing while shutting down: either is fine here
  }
  if ((Flags & BRINGFRONT_SHOW) != 0) {
    Form->Show();
  }
  if ((Flags & BRINGFRONT_FOREGROUND) != 0) {
    SetForegroundWindow(Form->Handle());
  }
  if ((Flags & BRINGFRONT_FOCUS) != 0 && Form->CanFocus()) {
    Form->SetFocus();
  }
  if ((Flags & BRINGFRONT_ACTIVATE) != 0) {
    SetActiveWindow(Form->Handle());
  }
  return 0;
}

// Shutdown is tested before the form, so a null Form gives 0 then and FORM_MISSING otherwise.
int SetFormWindowState(TCustomForm* Form, int State) {
  if (ShuttingDown()) {
    return 0;
  }
  if (Form == nullptr) {
    return FORM_MISSING;
  }
  // The three named states go as system commands, as if chosen from the window's system menu.
  // SendMessage returns only after the window has handled the command.
  switch (State) {
    case FORMSTATE_MAXIMIZE: SendMessage(Form->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0); break;
    case FORMSTATE_MINIMIZE: SendMessage(Form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
    case FORMSTATE_RESTORE:
      if (Form->WindowState() != wsNormal) {
        SendMessage(Form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
      }
      break;
    // Any other number is taken as a TWindowState value as it stands, so the caller must pass a
    // valid one.
    default: Form->SetWindowState(static_cast<TWindowState>(State)); break;
  }
  return 0;
}

// A null control and one that is no window control both fail the cast and give FOCUS_NOT_POSSIBLE.
int SafeSetFocus(TControl* Control) {
  auto* Window = dynamic_cast<TWinControl*>(Control);
  if (ShuttingDown() || Window == nullptr || !Window->Visible() || !Window->CanFocus()) {
    return FOCUS_NOT_POSSIBLE;
  }
  try {
    Window->SetFocus();
  } catch (const Exception&) {
    // A control that refuses the focus at the last moment keeps things as they are; the caller goes on.
  }
  // Also reached after a refused focus, so the result says that the focus was tried, not that the
  // control holds it.
  return Window == MainWindowFrame().SplashForm() ? FOCUS_SET_ON_SPLASH : FOCUS_SET;
}

// The form is made on first need and fetched again afterwards, because the creating call returns
// only success or failure.
int ShowBatchWizard(TObject* Sender, int Flags) {
  BatchWizardServices& Wizard = BatchWizard();
  if (Wizard.BatchWizardForm() == nullptr && !Wizard.CreateBatchWizardForm()) {
    return 0;
  }
  TForm* Form = Wizard.BatchWizardForm();
  if (Form == nullptr) {
    return 0;
  }
  Wizard.RestoreWindow(1);
  Form->Show();
  // The first-showing test stands before the flag test, so it is also called for a showing with
  // BATCHWIZARD_NO_START.
  if (TakeBatchWizardFirstShowing() && (Flags & BATCHWIZARD_NO_START) == 0) {
    Wizard.StartFirstShowing(Sender);
  }
  return 0;
}

int RevalidateLastDocument() {
  if (prg == nullptr || prg->volatileState == nullptr || prg->tools == nullptr) {
    return 0;
  }
  // Must come before the call below, which is given no file name in its arguments.
  prg->volatileState->lastValidatedFile.assignStore(prg->tools->lastValidatedToolFile);
  // The engine reports its own failures to the user; the command has nothing more to do with the code.
  (void)ValidateDocument(nullptr, 0, VALIDATE_NAMED_FILE);
  return 0;
}

// The wizard owns the dialog only when its form exists and the item is its about item; otherwise
// the main form does. 0 means no owner.
HWND GetDialogOwnerHandle(TObject* MenuItem, int Flags) {
  if ((Flags & SETUP_APPLY) == 0) {
    return 0;
  }
  BatchWizardServices& Wizard = BatchWizard();
  if (TForm* Form = Wizard.BatchWizardForm(); Form != nullptr && Wizard.IsAboutItem(MenuItem)) {
    return Form->Handle();
  }
  TForm* Main = MainWindowFrame().MainForm();
  return Main != nullptr ? Main->Handle() : 0;
}

// Owner frees the list along with itself; with a null Owner that is left to the caller.
TImageList* NewImageList(TComponent* Owner) {
  auto* List = new TImageList(Owner);
  List->AfterConstruction();
  return List;
}
