// The Opened page of the resource window: its components and the list of open documents on them.
#pragma once

#include "platform/controls/ComCtrls.h"

class TZUBQEForm;
class fileinfoclass;

// The Opened page of the main window's resource window: the page and its list of the open documents (name,
// parser, results and full name, with the shell's icon of the file), with what is done on them: a document's row
// added, removed, refreshed or pointed at another document, the list filled again and sorted by the stored sort
// word (a column's click steps it), the page's caption with the number of documents, and the selected row's
// document brought up in the current editor's tabs. The main window makes it once its layout is read and owns it
// until the window goes; the components are the window's (as every component of the layout), found here by the
// names the layout gives them. The window's handlers of these components and its services of the Opened list hand
// their work to it.
class TOpenedPane {
public:
  explicit TOpenedPane(TZUBQEForm& AForm);
  TOpenedPane(const TOpenedPane&) = delete;
  TOpenedPane& operator=(const TOpenedPane&) = delete;

  // ---- Components of the page (the list is read from the layout at build time: Openedpane_members.inc) ------
#define LAYOUT_COMPONENT(Class, Name) Class* Name = nullptr;
#include "mainwindow/Openedpane_members.inc"

  // The document's row by flags (OPENED_ADD, OPENED_REMOVE, OPENED_REFRESH, OPENED_SORT); a refresh of a document
  // without a row adds one (and sorts) while the program runs.
  void UpdateItem(fileinfoclass* Document, int Flags);
  // The rows of Old refer to New (flag 1: and show it).
  void ReplaceDocument(fileinfoclass* Old, fileinfoclass* New, int Flags);
  // Fills the list from the open documents and sorts it, while the program runs and the page shows (flag 1: shown
  // or not); 0.
  int Refill(int Flags);
  // Sorts the rows by the stored sort word; flag 1 with a column first steps the word to that column (its
  // direction flips on a second click); 0.
  int Sort(TListColumn* Column, int Flags);
  // The page's caption: "Open (<number of open documents>)".
  void ShowDocumentCount();
  // The selected row's document becomes the current tab of the current editor's tab control, and the editor takes
  // the focus.
  void SelectChosenDocument();
  // Set while the list selects a tab.
  bool SelectingFromOpenedList = false;

private:
  TZUBQEForm& Form;
};
