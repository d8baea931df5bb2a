// What the application core asks of the main window: its editors, tab controls and result placeholders.
#include "mainwindow/Quickeditmainform.h"

#include "mainwindow/Defaultdragdroptoolform.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Linkspane.h"
#include "mainwindow/Resultspane.h"
#include "mainwindow/Shellpane.h"

#include "core/Splashstatus.h"

namespace {

// dynamic_cast yields null both for a null pointer and for a component of another class, so the
// tab methods below handle the two cases alike.
TTabControl* AsTabs(TComponent* Control) { return dynamic_cast<TTabControl*>(Control); }

}  // namespace

HWND TZUBQEForm::GetApplicationWindow() { return Application ? Application->Handle() : 0; }

// Calls are not counted: one call with false restores the default cursor however many calls with
// true came before.
void TZUBQEForm::SetBusyCursor(bool Busy) { Screen->SetCursor(Busy ? crHourGlass : crDefault); }

// Column and TopLine are written only when the editor exists; on false the caller's values stay as
// they were.
bool TZUBQEForm::GetEditorScroll(int Editor, int& Column, int& TopLine) {
  TEasyEdit* Edit = DocumentTabs ? DocumentTabs->Editor(Editor) : nullptr;
  if (!Edit) {
    return false;
  }
  Column = Edit->WindowChar();
  TopLine = Edit->WindowLine();
  return true;
}

void TZUBQEForm::SetEditorScroll(int Editor, int Column, int TopLine) {
  if (TEasyEdit* Edit = DocumentTabs ? DocumentTabs->Editor(Editor) : nullptr) {
    Edit->SetWindowLine(TopLine);
    Edit->SetWindowChar(Column);
  }
}

// The result is the handle that the tab methods below take as TabControl; it is null without
// document tabs.
TComponent* TZUBQEForm::GetEditorTabControl(int Editor) {
  return DocumentTabs ? DocumentTabs->EditorTabs(Editor) : nullptr;
}

int TZUBQEForm::TabCount(TComponent* TabControl) {
  TTabControl* Tabs = AsTabs(TabControl);
  return Tabs ? Tabs->Tabs()->Count() : 0;
}

// Returns -1 when the component is not a tab control, so the result must be checked before it is
// used as an index.
int TZUBQEForm::TabIndex(TComponent* TabControl) {
  TTabControl* Tabs = AsTabs(TabControl);
  return Tabs ? Tabs->TabIndex() : -1;
}

void TZUBQEForm::SetTabIndex(TComponent* TabControl, int Index) {
  if (TTabControl* Tabs = AsTabs(TabControl)) {
    Tabs->SetTabIndex(Index);
  }
}

// Returns what the tab list's Add returns, or -1 when there is no tab control; a null caption
// becomes an empty one.
int TZUBQEForm::AddTab(TComponent* TabControl, const char* Caption) {
  TTabControl* Tabs = AsTabs(TabControl);
  return Tabs ? Tabs->Tabs()->Add(Caption ? Caption : "") : -1;
}

void TZUBQEForm::DeleteTabAt(TComponent* TabControl, int Index) {
  TTabControl* Tabs = AsTabs(TabControl);
  // An index outside 0 to Count - 1 is ignored: with three tabs, 3 and -1 change nothing.
  if (Tabs && Index >= 0 && Index < Tabs->Tabs()->Count()) {
    Tabs->Tabs()->Delete(Index);
  }
}

void TZUBQEForm::SetTabCaption(TComponent* TabControl, int Index, const char* Caption) {
  TTabControl* Tabs = AsTabs(TabControl);
  if (Tabs && Index >= 0 && Index < Tabs->Tabs()->Count()) {
    Tabs->Tabs()->SetStrings(Index, Caption ? Caption : "");
  }
}

void TZUBQEForm::InvalidateTabControl(TComponent* TabControl) {
  if (TTabControl* Tabs = AsTabs(TabControl)) {
    Tabs->Invalidate();
  }
}

TComponent* TZUBQEForm::ResultPlaceholder(int Index) { return Results ? Results->Placeholder(Index) : nullptr; }

void TZUBQEForm::SetControlTextNow(TComponent* Control, const char* Text) {
  if (auto* C = dynamic_cast<TControl*>(Control)) {
    C->SetText(Text ? Text : "");
    // Update repaints the control at once, so the text shows even if the caller goes on working
    // without returning to the message loop.
    C->Update();
  }
}

TForm* TZUBQEForm::CreateDragDropToolForm() {
  // The Application owns the form and frees it at the end unless it is deleted before then.
  auto* Chooser = new TDragDropToolForm(Application);
  Chooser->AfterConstruction();
  return Chooser;
}

TForm* TZUBQEForm::MainForm() { return this; }

TForm* TZUBQEForm::SplashForm() { return dynamic_cast<TForm*>(GetSplashWindow()); }

int TZUBQEForm::ShellListSortColumn() {
  return Shells[0] && Shells[0]->List ? Shells[0]->List->SortColumn() : NO_SORT_COLUMN;
}

int TZUBQEForm::VisibleResultsPanelHeight() {
  // The height counts only while the splitter is visible. While the results are squeezed, the
  // stored split position is returned in place of the panel's present height.
  return Results && Results->ResultsPanel && EditorResultsSplitter && EditorResultsSplitter->Visible()
             ? (ResultsSqueezed ? prg->interface->horzSplit1 : Results->ResultsPanel->Height())
             : RESULTS_PANEL_HIDDEN;
}

TFont* TZUBQEForm::CurrentEditorFont() { return CurrentEditor ? CurrentEditor->Font() : nullptr; }

bool TZUBQEForm::GetFileDialogSize(int Dialog, int& Width, int& Height) {
  // A Dialog value that is neither open nor save ends as null, and the method returns false with
  // both sizes untouched.
  TPTFileDlg* Chooser = Dialog == FILEDIALOG_OPEN   ? static_cast<TPTFileDlg*>(PTOpenDialog)
                        : Dialog == FILEDIALOG_SAVE ? static_cast<TPTFileDlg*>(PTSaveDialog)
                                                    : nullptr;
  if (!Chooser) {
    return false;
  }
  Width = Chooser->FormWidth;
  Height = Chooser->FormHeight;
  return true;
}

bool TZUBQEForm::GetShellTreeFolder(int Pane, StrStore& Folder) {
  // The range test must come before Shells[Pane]; the size is cast to int so that a negative Pane
  // is not compared as a large unsigned number.
  TPTShellTree* Tree =
      Pane >= 0 && Pane < static_cast<int>(Shells.size()) && Shells[Pane] ? Shells[Pane]->Tree : nullptr;
  if (!Tree) {
    return false;
  }
  Folder = StrStore(Tree->GetSelectedPathName().c_str());
  return true;
}

bool TZUBQEForm::GetSplitWidths(int& TagCountList, int& StructurePage, int& ScratchPad1, int& ScratchPage) {
  TagCountList = Results->TagCountListView->Width();
  StructurePage = Results->StructureSheet->Width();
  ScratchPad1 = Results->ScratchPad1Edit->Width();
  ScratchPage = Results->ScratchSheet->Width();
  return true;
}

int TZUBQEForm::ValidateDocuments(fileinfoclass* Document, int Flags, int Configuration) {
  // The null first argument selects the overload with four parameters, which does the work.
  return ValidateDocuments(nullptr, Document, Flags, Configuration);
}
