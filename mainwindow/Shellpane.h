// A Shell page of the resource window: its components and the commands on them.
#pragma once

#include "platform/controls/ComCtrls.h"
#include "platform/controls/Splitter.h"
#include "platform/controls/StdCtrls.h"
#include "shell/Uptshelllist.h"
#include "shell/Uptshelltree.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

class StringArrayStore;
class TZUBQEForm;

// One of the resource window's two Shell pages ("Shell" and "Shell 2"): the page, the shell folder tree in its
// panel, the splitter after it, the file-filter combo in its panel and the shell file list the tree shows its
// folder in, with what is done on them: the stored folder, sort column and filter, the filter list, opening the
// selected files, refreshing, a new folder, going up and the dynamic refresh. The two pages have the same shape,
// so one class serves both: the layout names each page's components, a list generated from it gives them in the
// layout's order (Shellpane1_members.inc, Shellpane2_members.inc), and a pane takes them by position into its
// fields; a page whose components differ from the fields in class or order does not build. The main window makes
// both once its layout is read and owns them until the window goes; the components are the window's (as every
// component of the layout). The window's handlers of these components hand their work to them.
class TShellPane {
public:
  // Index: 0 for the page "Shell", 1 for "Shell 2" (the pages' order in the resource window and the settings'
  // order).
  TShellPane(TZUBQEForm& AForm, int AIndex);
  ~TShellPane();
  TShellPane(const TShellPane&) = delete;
  TShellPane& operator=(const TShellPane&) = delete;

  // ---- Components of the page, in the layout's order ---------------------------------------------------------
  TTabSheet* Sheet = nullptr;
  TPanel* TreePanel = nullptr;
  TPTShellTree* Tree = nullptr;
  TSplitter* Splitter = nullptr;
  TPanel* FilterPanel = nullptr;
  TComboBox* FilterCombo = nullptr;
  TPTShellList* List = nullptr;
  // The fields above as the layout's order lists them (bound by position, checked against the generated list).
  auto Components() { return std::tie(Sheet, TreePanel, Tree, Splitter, FilterPanel, FilterCombo, List); }

  // The list's sort column from the settings.
  void RestoreSortColumn();
  // The tree shows its folder in the list and selects the stored folder (one that no longer exists leaves the
  // tree at its root).
  void ShowStoredFolder();
  // The filter combo's items are the filter list, its text the list's first entry with no edit selection. The
  // combo of a page not shown takes them when the page is first shown (making a combo costs time at start-up).
  void FillFilters(StringArrayStore& Filters);
  // The filter combo takes the stored item index and applies it: the list filters at once, the combo of a page
  // not shown selects the entry when it takes its items.
  void RestoreFilter();
  // The combo's entry, such as "HTML Documents (*.htm;*.html)", becomes the list's file filter and its index is
  // stored; an entry without "(" or without a final ")" changes nothing.
  void ApplyFilter();
  // Every selected item of the list opens as a document in a new tab, in the list's order.
  void OpenSelected();
  void Refresh();
  // A new folder in the list, named by the user.
  void NewFolder();
  void GoUp();
  // The tree and the list follow the file system as it changes, or not.
  void SetDynamicRefresh(bool Dynamic);

private:
  // The combo takes the items (and selection) held for it, if any.
  void FillPendingFilters();
  // The entry's filter becomes the list's and ItemIndex the stored choice; false when the entry has no filter.
  bool ApplyEntry(const std::string& Entry, int ItemIndex);
  void FillCombo(const std::vector<std::string>& Entries);

  TZUBQEForm& Form;
  const int Index;
  // Items held for the combo until its page is shown, and the entry to select then (-1: none).
  bool FiltersPending = false;
  std::vector<std::string> PendingFilters;
  int PendingItemIndex = -1;
  // This pane while it lives, for the hook on its page's OnShow (which chains to the page's own handler).
  std::shared_ptr<TShellPane*> Self = std::make_shared<TShellPane*>(this);
  bool SheetHooked = false;
};
