// The results panel of the main window: its components and the work on them.
#pragma once

#include "editor/Easyeditor.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Splitter.h"
#include "platform/controls/StdCtrls.h"
#include "toolbars/Tb2dock.h"
#include "treeview/Dcntree.h"

class TObject;
class TZUBQEForm;
class fileinfoclass;
class msginfoclass;

// The main window's results panel: its bar of option buttons, its docks, and its page control with the pages
// that show a document's messages (Messages, Grouped Messages, Accessibility, Styles), its structure (the tag
// statistics and the structure view) and the two scratch pads, with what is done on them: making a page active
// and stepping through the pages, the message of the selection, selecting rows and nodes quietly, the click that
// restores a lost selection, walking to the next or previous message, the sort orders of the Messages and tag
// statistics lists, the option buttons' states, the first page shown and the placeholders of the empty states.
// The Links page is an area of its own (TLinksPane). The main window makes the pane once its layout is read and
// owns it until the window goes; the components are the window's (as every component of the layout), found here
// by the names the layout gives them. The window's handlers of these components hand their work to it; filling
// the pages is the results pages' (Resultspages.h).
class TResultsPane {
public:
  explicit TResultsPane(TZUBQEForm& AForm);
  TResultsPane(const TResultsPane&) = delete;
  TResultsPane& operator=(const TResultsPane&) = delete;

  // ---- Components of the panel, but the Links page's (the list is read from the layout at build time:
  // Resultspane_members.inc) -------------------------------------------------------------------------------------
#define LAYOUT_COMPONENT(Class, Name) Class* Name = nullptr;
#include "mainwindow/Resultspane_members.inc"

#include <vector>

  // The page shown; null without one.
  TTabSheet* ActivePage() const;
  // Whether the page is one of the four message pages (Messages, Grouped Messages, Styles, Accessibility).
  bool IsMessagePage(const TTabSheet* Page) const;
  // Makes a page active and runs the window's page-change handler (also when it was active already).
  void ActivateResultsPage(TTabSheet* Page);
  // The page Step pages after (or before) the active one becomes active, wrapping at the ends.
  void StepPage(int Step);
  // The Messages page is shown first, with its placeholder in place of the list.
  void ShowFirstPage();

  // The message of the view's selection that SelectMessage's flags name (SELECT_FROM_LIST, SELECT_FROM_TREE,
  // SELECT_FROM_STYLES, SELECT_FROM_ACCESSIBILITY); null when the view has none.
  msginfoclass* SelectionMessage(int Flags);
  // The message of the selected row or node of the active message page (the remembered row on the Messages page
  // when none is selected); null when none.
  msginfoclass* SelectedPageMessage();
  // Selects a message's row or node with the selection events muted.
  void SelectQuietly(TListItem* Item, ZEZTreeNode* Node);
  // A click that leaves the list or a tree without a selection selects the remembered row or node again (muted).
  void MessageClick(TObject* Sender);
  // The Messages list loses its selection (when it takes the focus).
  void ClearListSelection();
  // The next entry of the active message page (the window's GoToMessage, with its flags and results).
  int GoToMessage(TObject* Sender, int Flags);
  // The previous entry of the active message page, wrapping at the top; a document not validated yet is validated.
  void GoToPreviousMessage(TObject* Sender);

  // A click on a column's header: the document's sort word steps to that column and the list is sorted (the
  // Messages list, the tag statistics list).
  void SortMessagesByColumn(TListColumn* Column);
  void SortTagCountsByColumn(TListColumn* Column);

  // The option buttons (single-click messages, tooltips, select the message's text) and the message trees'
  // tooltips follow the settings, for the parts ApplySettings' flags name (APPLY_SINGLE_CLICK_BUTTON,
  // APPLY_TOOLTIPS, APPLY_SELECT_BUTTON).
  void ApplyOptions(int Flags);
  // The placeholder of a page's empty state by the core's index (Messages, Grouped Messages, Styles,
  // Accessibility, Links, Structure); null for another index.
  TComponent* Placeholder(int Index);

  // The document whose message the message window shows; null while it shows none (Resultspages.h keeps it).
  fileinfoclass* MessagePaneDocument = nullptr;

  // The Messages list holds no rows of its own: it shows MessageRows, the messages it lists in the order shown (of
  // the document its tag names), and asks for a row's texts, image and message when it paints the row or a caller
  // reads it (Items()->Item(i) is then a shared item, filled anew at each call). Filled and emptied with the list.
  std::vector<msginfoclass*> MessageRows;
  // The message of a row; null for an index outside the rows.
  msginfoclass* RowMessage(int Index) const;
  // The row of a message; -1 when the list does not show it.
  int RowOfMessage(const msginfoclass* M) const;
  // The list's row count becomes that of MessageRows (its selection goes).
  void ShowMessageRows();
  // The list shows no rows, and the memory of the rows (a pointer for each message of a large result) goes with
  // them.
  void ForgetMessageRows();

private:
  // Selects the Messages list's row (muted), shows it, remembers its message and selects that message.
  void SelectRow(int Index);
  // The tree of a tree page (Grouped Messages, Styles, Accessibility); null for another page.
  ZEZTree* TreeOfPage(const TTabSheet* Page) const;

  TZUBQEForm& Form;
};
