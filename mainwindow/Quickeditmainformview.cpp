// The main window's layout from the interface settings: the view pass, the smaller refreshes, the menu checks,
// the results area, the resource window, split view, full screen, the splitters and the toolbar positions.
#include "mainwindow/Quickeditmainform.h"

#include "core/Editsourceoptions.h"
#include "core/Fileinfoclass.h"
#include "core/Mainsetup.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"
#include "core/Volatileclass.h"
#include "mainwindow/Browserpane.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Statuspanels.h"

#include "editor/Easyeditgutter.h"
#include "mainwindow/Linkspane.h"
#include "mainwindow/Openedpane.h"
#include "mainwindow/Programrunning.h"
#include "mainwindow/Resultspane.h"
#include "mainwindow/Shellpane.h"
#include "mainwindow/Splitlayout.h"
#include "mainwindow/Structurepane.h"
#include "platform/classes/Registry.h"
#include "platform/win/WinUser.h"
#include "toolbars/Tb2dockpositions.h"

#include <algorithm>
#include <cmath>

namespace {

// Where the toolbar and tool window positions are kept, beside the other interface settings.
constexpr char TOOLBAR_POSITIONS_KEY[] = "Software\\Palvane\\ZUB Quillon v4\\Editor\\Interface";
// The value beside the message window's positions that holds the height chosen for it above or below the editors.
constexpr char MESSAGE_HEIGHT_VALUE[] = "ChosenClientHeight";
// The window style bits full screen takes away: caption and frame.
constexpr LONG FULL_SCREEN_STYLE_BITS = 0xC00000;
// The smallest results area shown again, and the room the resource window leaves the editors and tree panes.
constexpr int MIN_RESULTS_HEIGHT = 150;
constexpr int RESOURCE_ROOM = 100;
constexpr int TREE_ROOM = 50;
constexpr int MIN_RESOURCE_EXTENT = 100;
// A small window: the editor keeps this many lines (with its tab row and scroll bar) before the results area and a
// message window above or below it go below their wanted heights; the results area then keeps its tab row and a
// few rows of findings.
constexpr int MIN_EDITOR_LINES = 5;
constexpr int MIN_SQUEEZED_RESULTS_HEIGHT = 80;

// Accepts a null item, so the callers can pass menu items and buttons without testing each of
// them.
void Check(TTBCustomItem* Item, bool On) {
  if (Item) {
    Item->SetChecked(On);
  }
}

}  // namespace

// One complete pass that brings the window into line with the interface settings. It returns 2
// when the program is not running, 1 when the window is minimised and the layout was left out, and
// 0 otherwise, including the case where a pass is already under way.
int TZUBQEForm::ApplyViewSettings(int Flags) {
  if (!ProgramRunning()) {
    return 2;
  }
  volatileclass* V = prg->volatileState;
  interfaceclass* I = prg->interface;
  // layoutReady serves as the re-entry guard: it is 0 during the layout part and 1 again at its
  // end. Showing and sizing panels can set off events that ask for another pass, and such a
  // request ends here.
  if (V->layoutReady == 0) {
    return 0;  // a pass runs already
  }
  ApplyShellOptions();
  ApplyEditorDisplayOptions();
  // The editor-only form ends before the layout starts, so it neither locks drawing nor touches
  // layoutReady.
  if ((Flags & VIEW_EDITOR_ONLY) != 0) {
    UpdateMenuChecks();
    return 0;
  }
  // A minimised window has no useful client size to lay panes out in. The shell and editor options
  // above have already been applied by then.
  if (HandleAllocated() && IsIconic(Handle())) {
    return 1;
  }
  (void)LockWindowUpdate(Handle());
  if ((Flags & VIEW_KEEP_DOCUMENT_TYPE) == 0) {
    if (fileinfoclass* Document = GetCurrentFile()) {
      (void)Document->UpdateDocumentType(0);  // an unknown kind stays plain text
    }
  }
  // From here to the end there must be no early return. Drawing is locked and layoutReady is 0
  // until the last lines, and leaving in between would keep the window frozen and turn away later
  // passes.
  V->layoutReady = 0;
  // This call leads to SaveFormBounds. It comes before ApplyFullScreen, which can maximise the
  // window, so the bounds stored are those from before that change.
  if ((Flags & VIEW_KEEP_BOUNDS) == 0) {
    (void)ApplySettings(APPLY_FORM_BOUNDS);
  }
  EditorToolbar->SetVisible(I->flags.has(IF40::MainToolbar));
  SmallToolbar->SetVisible(I->flags2.has(IF2::SmallToolbar));
  MessageToolWindow->SetVisible(I->flags3.has(IF3::MessageWindow));
  // The panes are fitted after the toolbars and the message window have been shown or hidden,
  // because those decide how much height is left.
  FitPanesToWindow();
  ApplyFullScreen();
  UpdateMenuChecks();
  DocumentTabs->ApplySplitView();
  if (Browser) {
    Browser->Apply(Flags);
  }
  if ((Flags & VIEW_APPLY_SETTINGS) != 0) {
    (void)ApplySettings(APPLY_ALL);
  }
  (void)LockWindowUpdate(0);
  V->layoutReady = 1;
  return 0;
}

void TZUBQEForm::ApplyShellOptions() {
  const bool Dynamic = prg->interface->flags2.has(IF2::DynamicShellRefresh);
  for (const auto& Pane : Shells) {
    if (Pane) {
      Pane->SetDynamicRefresh(Dynamic);
    }
  }
}

// Takes the options of the active editor as the base, changes the bits that the settings control
// and gives the result to both the active and the other editors. An option not mentioned here is
// therefore copied from the active editor to the others.
void TZUBQEForm::ApplyEditorDisplayOptions() {
  TEasyEdit* Active = CurrentEditor ? CurrentEditor : DocumentTabs->EasyEdit1;
  if (!Active) {
    return;
  }
  const interfaceclass* I = prg->interface;
  // Works in both directions: a setting that is off removes the option. The generic parameters let
  // it serve the editor, line number and divider option sets alike.
  const auto Set = [](auto& Options, auto Option, bool On) { On ? Options.Include(Option) : Options.Exclude(Option); };
  TEasyEditorOptions Options = Active->Options();
  TEasyLineNumbers Numbers;
  // The line numbers are edited in a local copy, so the active editor does not change until the
  // loop below hands the finished set to each editor.
  Numbers.Assign(Active->LineNumbers());
  TEasyLineNumbersOptions NumberOptions = Numbers.Options();
  // The one gutter setting drives two options, the gutter itself and whether line numbers are
  // painted on it. Whether the numbers are visible is a separate setting, applied below.
  Set(Options, eoPaintGutter, I->flags.has(IF40::Gutter));
  Set(NumberOptions, lnPaintOnGutter, I->flags.has(IF40::Gutter));
  Numbers.SetOptions(NumberOptions);
  Numbers.SetVisible(I->flags.has(IF40::LineNumbers));
  Set(Options, eoPaintMargin, I->flags.has(IF40::RightMargin));
  Set(Options, eoDblClickLine, I->flags.has(IF40::DoubleClickLine));
  Set(Options, eoBreakWordsAtMargin, I->flags.has(IF40::WrapAtMargin));
  Set(Options, eoPaintFormattingMarks, I->flags2.has(IF2::SpecialSymbols));
  Set(Options, eoPersistentBlocks, I->flags2.has(IF2::PersistentBlocks));
  Set(Options, eoOverwriteBlocks, I->flags2.has(IF2::OverwriteBlocks));
  Set(Options, eoPaintWrapBookmark, I->flags3.has(IF3::WrapSymbol));
  // These two options do not depend on a setting and are switched on in each pass.
  Options.Include(eoEnableSelection);
  Options.Include(eoSelectFoundText);
  TEasyLineDividerOptions Divider = Active->LineDivider()->Options();
  Set(Divider, ldSeparateLines, I->flags.has(IF40::LineSeparators));
  for (TEasyEdit* Editor : DocumentTabs->Editors()) {
    if (!Editor) {
      continue;
    }
    Editor->SetOptions(Options);
    Editor->SetLineNumbers(&Numbers);
    Editor->LineDivider()->SetOptions(Divider);
    Editor->SetWordWrap(I->flags.has(IF40::WordWrap));
  }
}

// Can run in any pass, not just when the mode changes. FullScreenState tells what was applied
// last, 1 meaning full screen, so the window style and state are changed only on the way in or
// out, while the panels are brought to their settings each time.
void TZUBQEForm::ApplyFullScreen() {
  const interfaceclass* I = prg->interface;
  const HWND Wnd = Handle();
  if (I->flags.has(IF40::FullScreen)) {
    // Saved only while the window is still outside full screen. A repeated pass would otherwise
    // overwrite the state to return to with the maximised one.
    if (FullScreenState == 0) {
      SavedWindowState = WindowState();
    }
    StatusBar->SetVisible(false);
    FocusActiveEditor(FOCUS_AS_ACTIVE_CONTROL);
    if (FullScreenState != 1) {
      SetWindowLong(Wnd, GWL_STYLE, GetWindowLong(Wnd, GWL_STYLE) & ~FULL_SCREEN_STYLE_BITS);
      (void)PlaceResourceWindow(0);
      // Set before the maximise command, because SendMessage does not return until the window has
      // handled it, and code set off by the resizing already finds the new state.
      FullScreenState = 1;
      SendMessage(Wnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      // The position and size arguments are ignored because of the flags. The call is needed for
      // SWP_FRAMECHANGED: Windows does not recalculate the frame after a style change without it.
      SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE);
    }
    (void)ShowResultsArea(I->flags.has(IF40::ResultsInFullScreen) && I->flags.has(IF40::ResultsWindow) ? 1 : 0);
    return;
  }
  if (FullScreenState == 1) {
    // The way back: first the caption and frame bits, then the saved window state, then the
    // recalculation of the frame.
    SetWindowLong(Wnd, GWL_STYLE, GetWindowLong(Wnd, GWL_STYLE) | FULL_SCREEN_STYLE_BITS);
    (void)SetFormWindowState(this, static_cast<int>(SavedWindowState));
    SetWindowPos(Wnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE);
  }
  // Reached in ordinary passes too, so this part also applies a changed panel setting when full
  // screen was never on.
  Links->LinksPanel->SetVisible(I->flags2.has(IF2::LinkInfoPanel));
  StatusBar->SetVisible(I->flags.has(IF40::StatusBar));
  (void)ShowResultsArea(I->flags.has(IF40::ResultsWindow) ? 1 : 0);
  (void)PlaceResourceWindow(I->flags.has(IF40::ResourceWindow) ? 1 : 0);
  FullScreenState = 0;
}

// Falls back on the first editor when none is current, and does nothing while the form is hidden
// or the editor cannot take the focus. FOCUS_AS_ACTIVE_CONTROL sets the form's active control; any
// other value asks for the focus itself.
void TZUBQEForm::FocusActiveEditor(int How) {
  TEasyEdit* Editor = CurrentEditor ? CurrentEditor : DocumentTabs->EasyEdit1;
  if (!Editor || !Visible() || !Editor->CanFocus()) {
    return;
  }
  if (How == FOCUS_AS_ACTIVE_CONTROL) {
    SetActiveControl(Editor);
  } else {
    (void)SafeSetFocus(Editor);  // 0 only when it cannot: checked above
  }
}

// Each bit of Flags runs its own step, and APPLY_ALL is first widened to the whole mask. Returns 2
// when the program is not running, otherwise 0, even if the appearance step broke off.
int TZUBQEForm::ApplySettings(int Flags) {
  if (!ProgramRunning()) {
    return 2;
  }
  if ((Flags & APPLY_ALL) != 0) {
    Flags |= APPLY_ALL_MASK;
  }
  prgconfigclass* Config = prg->editorOptions;
  if ((Flags & APPLY_RIGHT_MARGIN) != 0 && Config) {
    for (TEasyEdit* Editor : DocumentTabs->Editors()) {
      if (Editor) {
        Editor->Margin()->SetPosition(Config->rightMargin);
      }
    }
  }
  if ((Flags & APPLY_TAB_STOPS) != 0) {
    (void)ApplyToAllDocuments(prg->volatileState->documents, ALLDOCUMENTS_TAB_STOPS);  // 1 only for kinds
  }
  if ((Flags & APPLY_APPEARANCE) != 0) {
    try {
      for (TEasyEdit* Editor : {DocumentTabs->EasyEdit1, DocumentTabs->EasyEdit2, Results->StructureEdit,
                                Structure->StructureEdit2, Results->ScratchPad1Edit, Results->ScratchPad2Edit,
                                ResultsMessageEdit}) {
        if (Editor) {
          ApplyEditorAppearance(Editor, SETUP_APPLY);
        }
      }
      ApplyBatchWizardAppearance();
    } catch (...) {
      // A font or colour an editor refuses ends the series; the editors keep what they had.
    }
  }
  if ((Flags & APPLY_OPENED_CAPTION) != 0 && Opened) {
    Opened->ShowDocumentCount();
  }
  if ((Flags & APPLY_VALIDATE_MENU) != 0) {
    BuildValidateMenu();
  }
  if ((Flags & APPLY_SKIN) != 0) {
    ApplySkin();
  }
  if ((Flags & APPLY_MESSAGE_LINES) != 0) {
    (void)ApplyToAllDocuments(prg->volatileState->documents, ALLDOCUMENTS_MESSAGE_LINE_STYLES);
  }
  if ((Flags & APPLY_BROWSER_STATUS_BAR) != 0 && Browser) {
    Browser->ShowStatusBar();
  }
  // Runs whatever bits are set: the results pane receives the widened flags and picks its own work
  // from them.
  if (Results) {
    Results->ApplyOptions(Flags);  // the option buttons and the message trees' tooltips
  }
  if ((Flags & APPLY_FORM_BOUNDS) != 0) {
    SaveFormBounds();
  }
  if ((Flags & APPLY_MESSAGE_LINES) != 0) {
    UpdateMenuChecks();
  }
  return 0;
}

// Copies the current settings onto the check marks of menu items and buttons, and changes no
// setting itself. Call it after a setting has changed. Two marks come from elsewhere: the gutter
// from the active editor and logging from the engine.
void TZUBQEForm::UpdateMenuChecks() {
  if (!prg || !prg->interface || !prg->editorOptions) {
    return;
  }
  const interfaceclass* I = prg->interface;
  const EditorOptionFlags Options = prg->editorOptions->flags;
  const bool Split = I->flags.has(IF40::SplitView);
  Check(ViewSplitView, Split);
  Check(ViewSplitViewBtn, Split);
  // The split direction can be chosen only in split view, but its check mark keeps following the
  // stored setting while the button is disabled.
  if (ViewHorzSplitBtn) {
    ViewHorzSplitBtn->SetEnabled(Split);
  }
  Check(ViewHorzSplitBtn, I->flags.has(IF40::SplitHorizontal));
  Check(ViewWebBrowser, I->flags.has(IF40::WebBrowser));
  Check(ViewBrowserBtn, I->flags.has(IF40::WebBrowser));
  if (Browser) {
    Check(Browser->WBPreviewBtn, I->flags2.has(IF2::BrowserPreview));
  }
  TEasyEdit* Active = CurrentEditor ? CurrentEditor : DocumentTabs->EasyEdit1;
  // Read from the editor's options, so ApplyEditorDisplayOptions has to run first, as it does in
  // ApplyViewSettings. Without an editor the mark is off.
  const bool Gutter = Active && Active->Options().Contains(eoPaintGutter);
  Check(ViewGutter, Gutter);
  Check(ViewGutterBtn, Gutter);
  Check(ViewLineNumbers, I->flags.has(IF40::LineNumbers));
  Check(ViewLineNumbersBtn, I->flags.has(IF40::LineNumbers));
  Check(ViewLineSeparators, I->flags.has(IF40::LineSeparators));
  Check(ViewRightMargin, I->flags.has(IF40::RightMargin));
  Check(ViewToolbar, I->flags.has(IF40::MainToolbar));
  Check(ViewSmallToolbar, I->flags2.has(IF2::SmallToolbar));
  Check(ViewStatusBar, I->flags.has(IF40::StatusBar));
  Check(ViewResource, I->flags.has(IF40::ResourceWindow));
  Check(ViewResourceBtn, I->flags.has(IF40::ResourceWindow));
  Check(ViewCSSInserter, I->flags2.has(IF2::CSSInserter));
  Check(ViewTagInserter, I->flags2.has(IF2::TagInserter));
  Check(ViewUserInserter, I->flags2.has(IF2::UserInserter));
  Check(ViewFullScreen, I->flags.has(IF40::FullScreen));
  Check(ViewFullScreenBtn, I->flags.has(IF40::FullScreen));
  Check(OptionsLiveSpell, I->flags3.has(IF3::LiveSpelling));
  Check(OptionsWordWrap, I->flags.has(IF40::WordWrap));
  Check(OptionsWordWrapBtn, I->flags.has(IF40::WordWrap));
  Check(OptionsSyntaxHighlighting, Options.has(EOF40::SyntaxHighlighting));
  Check(OptionsLoggingEnable, EngineLoggingEnabled());
  Check(DragDropUseValidator, Options.has(EOF40::ValidateDropped));
  Check(DragDropUseTool, Options.has(EOF40::ToolOnDropped));
  Check(DragDropViewDragDropWindow, I->flags.has(IF40::DragDropWindow));
  Check(ViewLinkInfoPanel, I->flags2.has(IF2::LinkInfoPanel));
  Check(ViewSpecialSymbols, I->flags2.has(IF2::SpecialSymbols));
  Check(ViewSymbolsBtn, I->flags2.has(IF2::SpecialSymbols));
  Check(ViewWrapBookmark, I->flags3.has(IF3::WrapSymbol));
  Check(ViewLineHighlighting, Options.has(EOF40::WholeLineHighlight));
  Check(LineHighlightButton, Options.has(EOF40::WholeLineHighlight));
  Check(ViewMessage, I->flags3.has(IF3::MessageWindow));
  Check(ViewResults, I->flags.has(IF40::ResultsWindow));
}

// Acts only on a change, taking the splitter's visibility as the current state; asking for what is
// already there does nothing. Hiding stores the height in horzSplit1 and showing takes it from
// there.
int TZUBQEForm::ShowResultsArea(int Show) {
  if (EditorResultsSplitter->Visible() && Show == 0) {
    // A results area lowered for a small window keeps the height the user chose.
    if (!ResultsSqueezed) {
      prg->interface->horzSplit1 = Results->ResultsPanel->Height();
    }
    // The next showing starts from the stored height again, and LeaveEditorRoom then decides
    // afresh whether it has to be lowered.
    ResultsSqueezed = false;
    EditorResultsSplitter->SetVisible(false);
    Results->ResultsPanel->SetVisible(false);
  } else if (!EditorResultsSplitter->Visible() && Show == 1) {
    interfaceclass* I = prg->interface;
    // A stored height of 90 becomes 150, while 300 stays. The panel's minimum is set again too,
    // because LeaveEditorRoom may have lowered it.
    I->horzSplit1 = std::max(I->horzSplit1, MIN_RESULTS_HEIGHT);
    Results->ResultsPanel->Constraints()->SetMinHeight(MIN_RESULTS_HEIGHT);
    Results->ResultsPanel->SetVisible(true);
    Results->ResultsPanel->SetHeight(I->horzSplit1);
    // The splitter goes right above the panel.
    EditorResultsSplitter->SetTop(Results->ResultsPanel->Top() - 1);
    EditorResultsSplitter->SetVisible(true);
    LeaveEditorRoom();
  }
  return 0;
}

// Keeps a minimum height for the editor by lowering the results area and a message window docked
// above or below it. It works out how many pixels the editor lacks and shares the cut in
// proportion to what each of the two can give up. Run again in a larger window, it gives the
// results area its chosen height back.
void TZUBQEForm::LeaveEditorRoom() {
  if (!SizesSetUp || !Results || !DocumentTabs || !MessageToolWindow || !EditorResultsSplitter || !ProgramRunning()) {
    return;
  }
  TPanel* ResultsPanel = Results->ResultsPanel;
  TPanel* EditorArea = DocumentTabs->EditorDecorationPanel;
  TWinControl* Area = EditorArea->Parent();
  // The arithmetic below adds and subtracts heights within one container, so it holds only if the
  // editors and the results panel share a parent.
  if (Area == nullptr || Area != ResultsPanel->Parent()) {
    return;
  }
  const bool ResultsShown = EditorResultsSplitter->Visible() && ResultsPanel->Visible();
  TTBDock* Dock =
      MessageToolWindow->Visible() && MessageToolWindow->Docked() ? MessageToolWindow->CurrentDock() : nullptr;
  // Only a message window in one of these two docks takes height from the editors. Floating or
  // docked elsewhere, it is left out of the sums.
  const bool MessageAcross = Dock != nullptr && (Dock == EditorBottomDock || Dock == EditorMenuBarDock);
  // The editor's room: the area's height less everything above and below it there.
  int EditorRoom = Area->ClientHeight();
  for (int I = 0; I < Area->ControlCount(); ++I) {
    TControl* Control = Area->Controls(I);
    // Hidden controls and those aligned in other ways take no height from the editors. The editor
    // area is skipped because its room is what is being measured.
    if (Control != EditorArea && Control->Visible() && (Control->Align() == alTop || Control->Align() == alBottom)) {
      EditorRoom -= Control->Height();
    }
  }
  TTabControl* Tabs = DocumentTabs->TabControl1;
  const TRect Inside = Tabs->DisplayRect();
  // Height that the tab control uses for itself, taken as the larger of two measures. A height of
  // 400 with a display area from 26 to 396 and a left edge of 4 gives 30 both ways; the second
  // measure uses the left border for the bottom one.
  const int TabRoom = std::max(Tabs->Height() - (Inside.Bottom - Inside.Top), Inside.Top + Inside.Left);
  const int Line = DocumentTabs->EasyEdit1->Painter() ? DocumentTabs->EasyEdit1->Painter()->GetDefaultLineHeight() : 16;
  // With 30 pixels for the tabs, lines of 16 and a scroll bar of 17 this is 30 + 80 + 17 = 127.
  const int EditorMinimum = TabRoom + MIN_EDITOR_LINES * Line + GetSystemMetrics(SM_CYHSCROLL);

  const int ResultsNow = ResultsShown ? ResultsPanel->Height() : 0;
  // A lowered area still wants the stored height, not its present one. Chosen at 300 and lowered
  // to 120, it is measured as 300 here, which is how it grows back when the window does.
  const int ResultsWanted = !ResultsShown ? 0 : ResultsSqueezed ? prg->interface->horzSplit1 : ResultsNow;
  const int MessageNow = MessageAcross ? MessageToolWindow->Height() : 0;
  // The message window's minimum is given as client height while the sums use its full height, so
  // the frame is added here and taken off again when the height is set.
  const int MessageFrame = MessageToolWindow->Height() - MessageToolWindow->ClientAreaHeight();
  const int MessageMinimum = std::min(MessageNow, MessageToolWindow->MinClientHeight + MessageFrame);
  const int ResultsMinimum = std::min(ResultsWanted, MIN_SQUEEZED_RESULTS_HEIGHT);
  // The message window was just fitted to its share: that share is what it wants.
  const int Short = EditorMinimum - (EditorRoom + ResultsNow - ResultsWanted);
  int Results = ResultsWanted;
  int Message = MessageNow;
  if (Short > 0) {
    // Example: the editor needs 127 and has 60, so 67 are missing. Results at 200 can give 120,
    // and a message window of 100 with a minimum of 60 can give 40. The results area gives
    // round(67 * 120 / 160) = 50 and the message window the other 17, leaving 150 and 83.
    const int ResultsSlack = ResultsWanted - ResultsMinimum;
    const int MessageSlack = MessageNow - MessageMinimum;
    const int Slack = ResultsSlack + MessageSlack;
    // No more is cut than the two can give. If that is not enough, the editor gets less than its
    // minimum. With no slack at all the test below also avoids a division by zero.
    const int Cut = std::min(Short, Slack);
    const int ResultsCut =
        Slack > 0 ? std::min(ResultsSlack, static_cast<int>(std::lround(1.0 * Cut * ResultsSlack / Slack))) : 0;
    Results -= ResultsCut;
    Message -= std::min(MessageSlack, Cut - ResultsCut);
  }
  if (ResultsShown && !ResultsSqueezed && Results < ResultsWanted) {
    prg->interface->horzSplit1 = ResultsWanted;  // the height the user chose, kept while the window is small
  }
  if (ResultsShown && Results != ResultsNow) {
    // The minimum goes down before the height, because the constraint would otherwise hold the
    // panel at 150. A height of 100 gives a minimum of 100, a height of 200 a minimum of 150.
    ResultsPanel->Constraints()->SetMinHeight(std::min(MIN_RESULTS_HEIGHT, Results));
    ResultsPanel->SetHeight(Results);
    EditorResultsSplitter->SetTop(ResultsPanel->Top() - 1);  // the splitter stays above the panel
  }
  // Updated after the height was stored above, since that step needs the old value to tell a new
  // squeeze from a continuing one. Set earlier, it would keep the chosen height from being saved.
  ResultsSqueezed = ResultsShown && Results < ResultsWanted;
  if (MessageAcross && Message != MessageNow) {
    MessageToolWindow->SetClientAreaHeight(Message - MessageFrame);
    Dock->ArrangeToolbars();
    // Read back after the dock has arranged its windows, so that it records the height the window
    // really got.
    MessageFittedHeight = MessageToolWindow->ClientAreaHeight();
  }
  Realign();
}

// The order matters: LeaveEditorRoom takes the message window's present height as the one it
// wants, so the window must have been fitted to its share before.
void TZUBQEForm::FitPanesToWindow() {
  FitDockedMessageWindow();
  LeaveEditorRoom();
}

// Hides the resource window with its splitter for 0; any other value shows them and lays them out
// anew. The resource panel lies at the top or the left, and the tree panes inside it are split the
// other way.
int TZUBQEForm::PlaceResourceWindow(int Show) {
  if (Show == 0) {
    if (ResourcePanel->Visible()) {
      ResourcePanel->SetVisible(false);
    }
    if (VertSplit1->Visible()) {
      VertSplit1->SetVisible(false);
    }
    return 0;
  }
  interfaceclass* I = prg->interface;
  const bool OnTop = I->flags.has(IF40::ResourceWindowAtTop);
  const TAlign ResourceAlign = OnTop ? alTop : alLeft;
  const TAlign TreeAlign = OnTop ? alLeft : alTop;
  ResourcePanel->SetVisible(true);
  VertSplit1->SetVisible(true);
  ResourcePanel->SetAlign(ResourceAlign);
  if (OnTop) {
    ResourcePanel->SetTop(0);
  } else {
    ResourcePanel->SetLeft(0);
  }
  PlaceSplitterAfter(VertSplit1, ResourcePanel, ResourceAlign);
  for (const auto& Pane : Shells) {
    Pane->TreePanel->SetAlign(TreeAlign);
    PlaceSplitterAfter(Pane->Splitter, Pane->TreePanel, TreeAlign);
  }
  // Only the move to the other position is offered.
  MoveResourceToLeftBtn->SetEnabled(OnTop);
  MoveResourceToTopBtn->SetEnabled(!OnTop);
  // A small main panel leaves no room below the minimums: the sizes stop there.
  const int ResourceExtent =
      std::max(MIN_RESOURCE_EXTENT, (OnTop ? MainPanel->Height() : MainPanel->Width()) - RESOURCE_ROOM);
  // Upper limits for the stored sizes. With the window at the left of a main panel 800 wide and
  // 600 high, the resource panel may take 700 and a tree pane 550. If the panel is just 150 wide,
  // the resource limit stops at 100 rather than falling to 50.
  const int TreeExtent = std::max(SPLITTER_THICKNESS, (OnTop ? MainPanel->Width() : MainPanel->Height()) - TREE_ROOM);
  for (TSplitter* Splitter : {VertSplit1, Shells[0]->Splitter, Shells[1]->Splitter}) {
    SetSplitterThickness(Splitter);
  }
  ResourcePanel->Constraints()->SetMinWidth(MIN_RESOURCE_EXTENT);
  ResourcePanel->Constraints()->SetMinHeight(MIN_RESOURCE_EXTENT);
  // The size is brought between the minimum and the limit and written back to the settings: with a
  // limit of 700, a stored 900 becomes 700 and a stored 40 becomes 100.
  I->vertSplit1 = std::max(MIN_RESOURCE_EXTENT, std::min(I->vertSplit1, ResourceExtent));
  I->horzSplit2 = std::max(SPLITTER_THICKNESS, std::min(I->horzSplit2, TreeExtent));
  I->horzSplit2Second = std::max(SPLITTER_THICKNESS, std::min(I->horzSplit2Second, TreeExtent));
  SetExtentAlong(ResourcePanel, ResourceAlign, I->vertSplit1);
  SetExtentAlong(Shells[0]->TreePanel, TreeAlign, I->horzSplit2);
  SetExtentAlong(Shells[1]->TreePanel, TreeAlign, I->horzSplit2Second);
  return 0;
}

// ---- Splitters and resizing -----------------------------------------------------------------------------------

void TZUBQEForm::HorzSplit1Change(TObject*) {
  // A hidden area must not overwrite the stored height. A height dragged while the area is lowered
  // becomes the new chosen height, which LeaveEditorRoom takes as the wanted one next time.
  if (ProgramRunning() && Results && EditorResultsSplitter->Visible()) {
    prg->interface->horzSplit1 = Results->ResultsPanel->Height();
  }
}

void TZUBQEForm::VertSplit1Moved(TObject*) {
  if (ProgramRunning()) {
    // The same field holds a height while the panel is at the top and a width while it is at the
    // left, so the extent is measured along the present alignment.
    prg->interface->vertSplit1 = ExtentAlong(ResourcePanel, ResourcePanel->Align());
  }
}

void TZUBQEForm::Shell1SplitterMoved(TObject*) {
  if (ProgramRunning()) {
    prg->interface->horzSplit2 = ExtentAlong(Shells[0]->TreePanel, Shells[0]->TreePanel->Align());
  }
}

void TZUBQEForm::Shell2SplitterMoved(TObject*) {
  if (ProgramRunning()) {
    prg->interface->horzSplit2Second = ExtentAlong(Shells[1]->TreePanel, Shells[1]->TreePanel->Align());
  }
}

// The document tabs go before the window's components do: an event of one of them while the window is destroyed
// finds no document tabs, so each hand-over asks first.
void TZUBQEForm::EditorsSplitterMoved(TObject*) {
  if (DocumentTabs) {
    DocumentTabs->StoreSplitShare();
  }
}

void TZUBQEForm::BothEditorsPanelResize(TObject*) {
  if (DocumentTabs) {
    DocumentTabs->KeepSplitShare();
  }
}

void TZUBQEForm::StructureSplitterMoved(TObject*) {
  // The split is kept as a share of the sheet, for example 200 of 800 as 0.25. The width test
  // avoids a division by zero before the sheet has been laid out.
  if (ProgramRunning() && Results && Results->StructureSheet->Width() > 0) {
    prg->interface->structureSplit =
        static_cast<float>(Results->TagCountListView->Width()) / static_cast<float>(Results->StructureSheet->Width());
  }
}

void TZUBQEForm::StructureSheetResize(TObject*) {
  // The width is derived from the stored share and not from the previous width, so rounding does
  // not add up over many resizes.
  if (ProgramRunning() && Results && Results->StructureSheet->Width() > 0) {
    Results->TagCountListView->SetWidth(SplitExtent(prg->interface->structureSplit, Results->StructureSheet->Width()));
  }
}

void TZUBQEForm::ScratchSplitterMoved(TObject*) {
  // Kept as a share of the sheet, in the same way as the structure page's split.
  if (ProgramRunning() && Results && Results->ScratchSheet->Width() > 0) {
    prg->interface->scratchPadSplit =
        static_cast<float>(Results->ScratchPad1Edit->Width()) / static_cast<float>(Results->ScratchSheet->Width());
  }
}

void TZUBQEForm::ScratchSheetResize(TObject*) {
  if (ProgramRunning() && Results && Results->ScratchSheet->Width() > 0) {
    Results->ScratchPad1Edit->SetWidth(SplitExtent(prg->interface->scratchPadSplit, Results->ScratchSheet->Width()));
  }
}

void TZUBQEForm::ScratchPad2EditResize(TObject*) {
  constexpr int MinScratchPadWidth = 50;
  if (!Results) {
    return;
  }
  // Narrows the first pad when the second gets less than 50 pixels. The second condition stops
  // this once the first pad is down to 50 itself; otherwise a very narrow sheet would set the same
  // width again on each resize.
  if (Results->ScratchPad2Edit->Width() < MinScratchPadWidth &&
      Results->ScratchPad1Edit->Width() > MinScratchPadWidth) {
    Results->ScratchPad1Edit->SetWidth(
        std::max(MinScratchPadWidth,
                 Results->ScratchSheet->ClientWidth() - MinScratchPadWidth - Results->ScratchSplitter->Width()));
  }
}

void TZUBQEForm::FormResize(TObject*) {
  // The window is told of its new size before its children are laid out in it: they are laid out first, so that
  // the message window takes its share of the panel and the dock's length as they are now, not as they were.
  Realign();
  // Needs the children already realigned, because the fitting reads their present heights.
  FitPanesToWindow();
  FitStatusPanels(StatusBar);
  if (Browser) {
    Browser->FitResized();
  }
}
void TZUBQEForm::FormCanResize(TObject*, int&, int&, bool&) {}
void TZUBQEForm::ResultsPanelResize(TObject*) {}
void TZUBQEForm::EditorDecorationPanelResize(TObject*) {}
void TZUBQEForm::DecorationPanelLeftResize(TObject*) {}
void TZUBQEForm::EditorMenuBarDockResize(TObject*) {}

// ---- Toolbar positions ------------------------------------------------------------------------------------------

void TZUBQEForm::SaveToolbarPositions() {
  TBRegSavePositions(this, HKEY_CURRENT_USER, TOOLBAR_POSITIONS_KEY);
  // The message window above or below the editors keeps the height the user chose, not the one a small window
  // lowered it to; positions saved while the window is made (for the inserter toolbars) leave it alone.
  if (MessageHeightRestored && MessageToolWindow && MessageToolWindow->Docked() &&
      (MessageToolWindow->CurrentDock() == EditorBottomDock || MessageToolWindow->CurrentDock() == EditorMenuBarDock)) {
    TRegIniFile Ini(TOOLBAR_POSITIONS_KEY);
    // Stores the chosen height instead of the present one, which LeaveEditorRoom may have lowered.
    Ini.WriteInteger(MessageToolWindow->Name(), MESSAGE_HEIGHT_VALUE, MessageWindowChosenHeight());
  }
}

// Reads the positions from the key they are saved under. The chosen message window height kept
// beside them is not applied here.
void TZUBQEForm::LoadToolbarPositions() { TBRegLoadPositions(this, HKEY_CURRENT_USER, TOOLBAR_POSITIONS_KEY); }
