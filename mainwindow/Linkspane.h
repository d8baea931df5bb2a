// The Links page of the results panel: its components and the commands on them.
#pragma once

#include "platform/controls/Buttons.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/StdCtrls.h"

#include <vector>

class LinkEntry;
class TObject;
class TTBCustomItem;
class TZUBQEForm;

// The Links page of the main window's results panel: the page, its buttons, the link information panel and the
// link list, with what is done on them: starting and stopping the engine's link check, the buttons' states,
// showing, sorting and finding the selected link, the help page and the results popup's link items. The main
// window makes it once its layout is read and owns it until the window goes; the components are the window's (as
// every component of the layout), found here by the names the layout gives them. The window's handlers of these
// components hand their work to it.
class TLinksPane {
public:
  explicit TLinksPane(TZUBQEForm& AForm);
  TLinksPane(const TLinksPane&) = delete;
  TLinksPane& operator=(const TLinksPane&) = delete;

  // ---- Components of the page (the list is read from the layout at build time: Linkspane_members.inc) -------
#define LAYOUT_COMPONENT(Class, Name) Class* Name = nullptr;
#include "mainwindow/Linkspane_members.inc"

  // Starts the engine's link check of the current document (flags and results CHECKLINKS_* of the window's
  // header).
  int CheckLinks(int Flags);
  // Check Links is enabled while the current document has links and no check runs, Stop Checking Links while one
  // runs (the buttons and the results popup's items).
  void UpdateButtons();
  // Stop Checking Links: the engine is asked to stop and the automatic check is not started again for the document
  // shown.
  void StopCheck();
  // The link information panel shows the selected row's link as used and its absolute address.
  void ShowSelectedLink(TListItem* Item, bool Selected);
  // A click on a column's header: the document's link sort word steps to that column and the list is sorted.
  void SortByColumn(TListColumn* Column);
  // A double-click: the selected link as used is found in the current editor (the next occurrence when the same
  // link is double-clicked again).
  void FindSelectedLink();
  // The engine's help page of the Links page.
  void ShowHelp();
  // The Links list holds no rows of its own: it shows LinkRows, the link entries it lists in the order shown (of
  // the document its tag names), and asks for a row's texts, image and entry when it paints the row or a caller
  // reads it (Items()->Item(i) is then a shared item, filled anew at each call). Filled and emptied with the list.
  std::vector<LinkEntry*> LinkRows;
  // The entry of a row; null for an index outside the rows.
  LinkEntry* RowLink(int Index) const;
  // The row of an entry; -1 when the list does not show it.
  int RowOfLink(const LinkEntry* Link) const;
  // The list's row count becomes that of LinkRows (its selection goes).
  void ShowLinkRows();
  // The list shows no rows, and the memory of the rows goes with them.
  void ForgetLinkRows();
  // The results popup's items for the selected link ("&Open Link in Editor", "Open Link in Browser" and a
  // separator) put first into Root; nothing for a row without an address.
  void AddPopupItems(TTBCustomItem* Root);

private:
  void OpenLinkInEditor(TObject* Sender);
  void OpenLinkInBrowser(TObject* Sender);

  TZUBQEForm& Form;
  // The link of the last double-click on the list, so that a second one finds the next occurrence.
  void* LastLinkDoubleClicked = nullptr;
};
