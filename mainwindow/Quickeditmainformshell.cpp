// The main window's handlers of the shell panes and the Opened list (handed to the panes) and the view
// settings of the open and save dialogs.
#include "mainwindow/Quickeditmainform.h"

#include "core/Fileinfoclass.h"
#include "core/Mainsetup.h"
#include "core/Prgclass.h"
#include "core/Stringarraystore.h"
#include "core/Volatileclass.h"
#include "mainwindow/Openedpane.h"
#include "mainwindow/Programrunning.h"
#include "mainwindow/Shellpane.h"

#include "platform/controls/Menus.h"
#include "shell/Uptopendlg.h"

#include <string>

namespace {

// Flags of FillFileFilterCombos and GetActiveShellTree.
constexpr int FILTERS_ALREADY_LOADED = 0x1;
constexpr int SHELL_TREE_OF_ACTIVE_PAGE = 0x1;
// Flags of ShowDocumentResults.
constexpr int RESULTS_RESOURCE_PAGES = 0x1 | 0x40;
// RefillOpenedList: rebuild whichever page is showing.
constexpr int OPENED_FORCED = 0x1;
// SortOpenedList: sort by the given column.
constexpr int OPENED_BY_COLUMN = 0x1;

// The Shell pane that a component belongs to (its page, filter combo or list), else null.
template <class Panes>
TShellPane* PaneOf(const Panes& Shells, const TObject* Component) {
  for (const auto& Pane : Shells) {
    if (Pane && Component != nullptr &&
        (Component == Pane->Sheet || Component == Pane->FilterCombo || Component == Pane->List)) {
      return Pane.get();
    }
  }
  return nullptr;
}

// Applies a stored view-style code to a dialog window's list: codes above 2 run the window's own "&Details"
// command so that its view menu follows; then the stored sort column.
void ApplyDialogView(TObject* Sender, int ViewStyle, int SortColumn) {
  auto* Window = dynamic_cast<TPTFrmOpenDlg*>(Sender);
  if (Window == nullptr || Window->PTShellList1 == nullptr) {
    return;
  }
  if (ViewStyle > 2 || ViewStyle < 0) {
    if (Window->DetailsItem != nullptr) {
      Window->DetailsItem->Click();
    }
  } else {
    Window->PTShellList1->SetViewStyle(static_cast<TViewStyle>(ViewStyle));
  }
  Window->PTShellList1->SetSortColumn(SortColumn);
}

void KeepDialogView(TObject* Sender, int& ViewStyle, int& SortColumn) {
  auto* Window = dynamic_cast<TPTFrmOpenDlg*>(Sender);
  if (Window == nullptr || Window->PTShellList1 == nullptr) {
    return;
  }
  ViewStyle = ViewStyleToSetting(static_cast<int>(Window->PTShellList1->ViewStyle()));
  SortColumn = Window->PTShellList1->SortColumn();
}

}  // namespace

TPTShellTree* TZUBQEForm::GetActiveShellTree(int Flags) {
  if ((Flags & SHELL_TREE_OF_ACTIVE_PAGE) == 0 || !Shells[0]) {
    return nullptr;
  }
  if (ResourcePageControl != nullptr && Shells[1] && ResourcePageControl->ActivePage() == Shells[1]->Sheet) {
    return Shells[1]->Tree;
  }
  return Shells[0]->Tree;
}

int TZUBQEForm::FillFileFilterCombos(int Flags) {
  if (!prg || !prg->interface) {
    return 1;
  }
  StringArrayStore& Filters = prg->interface->fileFilters;
  if ((Flags & FILTERS_ALREADY_LOADED) == 0) {
    // A missing key leaves the list as it was.
    const std::string Key = std::string(SETTINGS_ROOT) + "\\" + FILE_FILTERS_KEY;
    (void)StringArrayStore::loadFromRegistry(&Filters, HKEY_CURRENT_USER, Key.c_str(), HISTORY_COUNT_MAXIMUM);
  }
  for (const auto& Pane : Shells) {
    if (Pane) {
      Pane->FillFilters(Filters);
    }
  }
  return 0;
}

void TZUBQEForm::ShellListFileFilterComboChange(TObject* Sender) {
  if (!ProgramRunning()) {
    return;
  }
  if (TShellPane* Pane = PaneOf(Shells, Sender)) {
    Pane->ApplyFilter();
  }
}

void TZUBQEForm::ShellListDblClickOpen(TObject* Sender, bool& Handled) {
  Handled = true;
  if (!ProgramRunning()) {
    return;
  }
  if (TShellPane* Pane = PaneOf(Shells, Sender)) {
    Pane->OpenSelected();
  }
}

void TZUBQEForm::ViewRefreshResourceWindowClick(TObject*) {
  if (!ProgramRunning()) {
    return;
  }
  for (const auto& Pane : Shells) {
    if (Pane) {
      Pane->Refresh();
    }
  }
}

void TZUBQEForm::ShellListRefreshClick(TObject* Sender) { ViewRefreshResourceWindowClick(Sender); }

void TZUBQEForm::ShellListNewFolderClick(TObject*) {
  if (!ProgramRunning() || ResourcePageControl == nullptr) {
    return;
  }
  if (TShellPane* Pane = PaneOf(Shells, ResourcePageControl->ActivePage())) {
    Pane->NewFolder();
  }
}

void TZUBQEForm::ShellGoUpBtnClick(TObject*) {
  if (!ProgramRunning() || ResourcePageControl == nullptr) {
    return;
  }
  if (TShellPane* Pane = PaneOf(Shells, ResourcePageControl->ActivePage())) {
    Pane->GoUp();
  }
}

void TZUBQEForm::ResourcePageControlChange(TObject*) {
  if (!ProgramRunning() || ResourcePageControl == nullptr) {
    return;
  }
  if (fileinfoclass* Document = GetCurrentFile()) {
    (void)ShowDocumentResults(Document, RESULTS_RESOURCE_PAGES);  // a page without results stays empty
  }
  if (ShellGoUpBtn != nullptr) {
    ShellGoUpBtn->SetEnabled(PaneOf(Shells, ResourcePageControl->ActivePage()) != nullptr);
  }
  (void)SafeSetFocus(CurrentEditor);  // a hidden editor takes no focus; nothing to report
}

void TZUBQEForm::OpenedListViewClick(TObject*) {
  if (Opened) {
    Opened->SelectChosenDocument();
  }
}

void TZUBQEForm::OpenedListViewColumnClick(TObject*, TListColumn* Column) {
  if (ProgramRunning()) {
    (void)SortOpenedList(Column, OPENED_BY_COLUMN);  // always 0
  }
}

void TZUBQEForm::OpenedRefreshClick(TObject*) {
  if (!ProgramRunning()) {
    return;
  }
  (void)RefillOpenedList(OPENED_FORCED);  // always 0
  (void)SafeSetFocus(CurrentEditor);      // nothing to report when it cannot take the focus
}

void TZUBQEForm::PTOpenDialogFormShow(TObject* Sender) {
  if (prg && prg->interface) {
    ApplyDialogView(Sender, prg->interface->openDialogViewStyle, prg->interface->openDialogSortColumn);
  }
}

void TZUBQEForm::PTOpenDialogFormClose(TObject* Sender) {
  if (prg && prg->interface) {
    KeepDialogView(Sender, prg->interface->openDialogViewStyle, prg->interface->openDialogSortColumn);
  }
}

void TZUBQEForm::PTSaveDialogFormShow(TObject* Sender) {
  if (prg && prg->interface) {
    ApplyDialogView(Sender, prg->interface->saveDialogViewStyle, prg->interface->saveDialogSortColumn);
  }
}

void TZUBQEForm::PTSaveDialogFormClose(TObject* Sender) {
  if (prg && prg->interface) {
    KeepDialogView(Sender, prg->interface->saveDialogViewStyle, prg->interface->saveDialogSortColumn);
  }
}

void TZUBQEForm::ShellListTopPanelResize(TObject*) {}
void TZUBQEForm::ShellListFileFilterComboDropDown(TObject*) {}
void TZUBQEForm::ShellListFileFilterComboEnter(TObject*) {}
void TZUBQEForm::ShellListFileFilterComboExit(TObject*) {}
void TZUBQEForm::ShellListFileFilterComboKeyPress(TObject*, char&) {}
