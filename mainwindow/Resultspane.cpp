// The results panel of the main window: its components and the work on them.
#include "mainwindow/Resultspane.h"

#include "core/Fileinfoclass.h"
#include "core/Msginfoclass.h"
#include "core/Prgclass.h"
#include "core/Volatileclass.h"
#include "mainwindow/Linkspane.h"
#include "mainwindow/Quickeditmainform.h"
#include "mainwindow/Resultsmodel.h"
#include "mainwindow/Resultspages.h"
#include "treeview/Dcntreenode.h"
#include "treeview/Dcntreenodes.h"

#include "platform/rtl/WebAddress.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Mutes the selection events while the program itself selects.
class SelectionMute {
public:
  // A counter and not a flag, so that mutes can nest: two of them take it from 0 to 2, and the
  // events stay muted until the outer one ends.
  SelectionMute() {
    if (prg != nullptr && prg->volatileState != nullptr) {
      ++prg->volatileState->selectionGuard;
    }
  }
  ~SelectionMute() {
    if (prg != nullptr && prg->volatileState != nullptr) {
      --prg->volatileState->selectionGuard;
    }
  }
  SelectionMute(const SelectionMute&) = delete;
  SelectionMute& operator=(const SelectionMute&) = delete;
};

// Flattens the tree in GetNext order, category nodes included. GoToMessage and GoToPreviousMessage
// use a node's absolute index as its place in this vector.
std::vector<ZEZTreeNode*> AllNodes(ZEZTree* Tree) {
  std::vector<ZEZTreeNode*> Nodes;
  for (ZEZTreeNode* N = Tree->Items()->GetFirstNode(); N != nullptr; N = N->GetNext()) {
    Nodes.push_back(N);
  }
  return Nodes;
}

// Gives null for a category node too, since the tree fill stores no data with it. Callers use that
// to step over headings.
msginfoclass* NodeMessage(ZEZTreeNode* N) { return N != nullptr ? static_cast<msginfoclass*>(N->Data()) : nullptr; }

// Null counts as neither, so a search for errors passes over category nodes without a test of its
// own.
bool IsErrorOrWarning(msginfoclass* M) { return M != nullptr && M->IsErrorOrWarning(); }

void SetButtonDown(TSpeedButton* Button, bool Down) {
  if (Button != nullptr) {
    Button->SetDown(Down);
  }
}

}  // namespace

TResultsPane::TResultsPane(TZUBQEForm& AForm) : Form(AForm) {
// The included member list is expanded with this macro, one lookup by name for each component. A
// component that is absent or of another class leaves its pointer null, which is why many methods
// here test theirs.
#define LAYOUT_COMPONENT(Class, Name) Name = dynamic_cast<Class*>(Form.FindComponent(#Name));
#include "mainwindow/Resultspane_members.inc"
  if (ResultsListView != nullptr) {
    // The list stores no rows of its own. It knows a count and asks OnData for the contents of a
    // row when it needs them.
    ResultsListView->SetOwnerData(true);
    // The window's pane answers while it exists (the list may outlive it as the window goes).
    ResultsListView->OnData = [](TObject*, TListItem* Item) {
      TResultsPane* R = ZUBQEForm != nullptr ? ZUBQEForm->Results.get() : nullptr;
      msginfoclass* M = R != nullptr && Item != nullptr ? R->RowMessage(Item->Index()) : nullptr;
      // A row number beyond the current rows leaves the item unfilled.
      if (M == nullptr) {
        return;
      }
      Item->SetCaption(M->typetext.text);
      Item->SubItems()->Add(M->linetext.text);
      Item->SubItems()->Add(HidePasswords(M->text.text));  // a message may quote an address with a password
      // SelectionMessage and SelectedPageMessage read the message of the selected row from here.
      Item->Data = M;
      if (M->classindex >= 0) {
        Item->SetImageIndex(M->classindex);
      }
    };
  }
}

// Any index may be passed: one outside the rows gives null, so callers need no range check of
// their own.
msginfoclass* TResultsPane::RowMessage(int Index) const {
  return Index >= 0 && Index < static_cast<int>(MessageRows.size()) ? MessageRows[static_cast<std::size_t>(Index)]
                                                                    : nullptr;
}

// Compares addresses and does not read through M. It can therefore be asked about a remembered
// message whose record may be gone.
int TResultsPane::RowOfMessage(const msginfoclass* M) const {
  if (M == nullptr) {
    return -1;
  }
  const auto It = std::find(MessageRows.begin(), MessageRows.end(), M);
  return It != MessageRows.end() ? static_cast<int>(It - MessageRows.begin()) : -1;
}

// Has to follow a change in the number of MessageRows, since the list asks for as many rows as it
// was last told. Clearing first drops what it held for the old rows.
void TResultsPane::ShowMessageRows() {
  if (ResultsListView != nullptr) {
    ResultsListView->Items()->Clear();
    ResultsListView->Items()->SetCount(static_cast<int>(MessageRows.size()));
  }
}

void TResultsPane::ForgetMessageRows() {
  std::vector<msginfoclass*>().swap(MessageRows);  // emptying keeps the capacity, a swap does not
  // Sets the list's count to 0, so it does not ask for rows that no longer exist.
  ShowMessageRows();
}

// ---- Pages ------------------------------------------------------------------------------------------------------

TTabSheet* TResultsPane::ActivePage() const {
  return ResultsPageControl != nullptr ? ResultsPageControl->ActivePage() : nullptr;
}

// The null test matters because a sheet missing from the layout is null as well, and a null page
// would match it.
bool TResultsPane::IsMessagePage(const TTabSheet* Page) const {
  return Page != nullptr &&
         (Page == MessagesSheet || Page == TreeViewSheet || Page == StylesSheet || Page == AccessibilitySheet);
}

// Null for the Messages page, which has a list and no tree, and for pages without messages.
ZEZTree* TResultsPane::TreeOfPage(const TTabSheet* Page) const {
  return Page == nullptr              ? nullptr
         : Page == TreeViewSheet      ? ResultsTreeView
         : Page == StylesSheet        ? StyleMessagesTreeView
         : Page == AccessibilitySheet ? AccessibilityTreeView
                                      : nullptr;
}

void TResultsPane::ActivateResultsPage(TTabSheet* Page) {
  if (ResultsPageControl == nullptr || Page == nullptr) {
    return;
  }
  if (ResultsPageControl->ActivePage() != Page) {
    ResultsPageControl->SetActivePage(Page);
  }
  // The change handler is called directly, so its work is also done when the page was already the
  // active one.
  Form.ResultsPageControlChange(ResultsPageControl);
}

void TResultsPane::StepPage(int Step) {
  const int Count = ResultsPageControl->PageCount();
  if (Count == 0) {
    return;
  }
  const int Active = ResultsPageControl->ActivePageIndex();
  // Adding Count keeps a step back from going negative: with 6 pages, page 0 and step -1 give 5,
  // and page 5 and step 1 give 0. No active page counts as page 0.
  const int Next = ((Active < 0 ? 0 : Active) + Step + Count) % Count;
  ActivateResultsPage(ResultsPageControl->Pages(Next));
}

void TResultsPane::ShowFirstPage() {
  // The page is set without ActivateResultsPage, so this method does not call the change handler
  // itself. The steps below put up the empty state by hand.
  ResultsPageControl->SetActivePage(MessagesSheet);
  ResultsListView->SetVisible(false);
  ResultsListView->SetTag(0);  // hidden, it shows no document's messages: the next fill shows it again
  ForgetMessageRows();
  MessagesPanel->SetAlign(alClient);
  MessagesPanel->SetVisible(true);
}

TComponent* TResultsPane::Placeholder(int Index) {
  // The position in this array is the index callers pass, so the order must be kept. An index
  // outside it gives null.
  TComponent* const Placeholders[] = {MessagesPanel,      TreeViewPanel,           StylesPanel,
                                      AccessibilityPanel, Form.Links->LinksPanel2, StructurePanel};
  return Index >= 0 && Index < static_cast<int>(std::size(Placeholders)) ? Placeholders[Index] : nullptr;
}

// ---- Selection --------------------------------------------------------------------------------------------------

msginfoclass* TResultsPane::SelectionMessage(int Flags) {
  // The list flag wins over the tree flags. With no row selected the answer is null, and the trees
  // are not tried.
  if ((Flags & SELECT_FROM_LIST) != 0 && ResultsListView != nullptr) {
    TListItem* Item = ResultsListView->Selected();
    return Item != nullptr ? static_cast<msginfoclass*>(Item->Data) : nullptr;
  }
  // If several tree flags are set, the first in this order decides. A selected category node gives
  // null.
  ZEZTree* Tree = (Flags & SELECT_FROM_TREE) != 0       ? ResultsTreeView
                  : (Flags & SELECT_FROM_STYLES) != 0   ? StyleMessagesTreeView
                  : (Flags & SELECT_FROM_ACCESSIBILITY) ? AccessibilityTreeView
                                                        : nullptr;
  return Tree != nullptr ? NodeMessage(Tree->Selected()) : nullptr;
}

msginfoclass* TResultsPane::SelectedPageMessage() {
  TTabSheet* Active = ActivePage();
  if (Active == MessagesSheet) {
    if (TListItem* Item = ResultsListView->Selected()) {
      return static_cast<msginfoclass*>(Item->Data);
    }
    // With no row selected, the message last chosen through the pane stands in, provided that it
    // still has a row. The tree pages have no such fallback.
    auto* Last = static_cast<msginfoclass*>(prg->volatileState->lastResultsListItem);
    return RowOfMessage(Last) >= 0 ? Last : nullptr;
  }
  ZEZTree* Tree = TreeOfPage(Active);
  return Tree != nullptr ? NodeMessage(Tree->Selected()) : nullptr;
}

void TResultsPane::SelectQuietly(TListItem* Item, ZEZTreeNode* Node) {
  // Lives to the end of the method, so both selections below run muted. Callers that want a
  // message acted on must call SelectMessage themselves.
  SelectionMute Mute;
  if (Item != nullptr) {
    ResultsListView->SetSelected(Item);
  }
  // The node's own tree is used, so one method serves all three trees.
  if (Node != nullptr && Node->TreeView() != nullptr) {
    Node->TreeView()->SetSelected(Node);
  }
}

void TResultsPane::MessageClick(TObject* Sender) {
  try {
    // A click that leaves the list without a selection, such as one below the last row, brings
    // back the message chosen last. If that message has no row any more, nothing is selected.
    if (Sender == ResultsListView && ResultsListView != nullptr && ResultsListView->Selected() == nullptr) {
      const int Row = RowOfMessage(static_cast<msginfoclass*>(prg->volatileState->lastResultsListItem));
      if (Row >= 0) {
        SelectQuietly(ResultsListView->Items()->Item(Row), nullptr);
      }
      return;
    }
    auto* Tree = dynamic_cast<ZEZTree*>(Sender);
    if (Tree != nullptr && Tree->Selected() == nullptr) {
      auto* Last = static_cast<ZEZTreeNode*>(prg->volatileState->lastResultsTreeNode);
      // The remembered node may have been deleted, so it is not read. It is compared with the
      // nodes that exist now and selected when it is one of them.
      for (ZEZTreeNode* N = Tree->Items()->GetFirstNode(); N != nullptr && Last != nullptr; N = N->GetNext()) {
        if (N == Last) {
          SelectQuietly(nullptr, N);
          break;
        }
      }
    }
  } catch (const Exception&) {
    // A row or node that went away meanwhile leaves the selection as it is.
  }
}

void TResultsPane::ClearListSelection() {
  if (ResultsListView != nullptr) {
    ResultsListView->ClearSelection();
  }
}

// ---- Walking through the messages -------------------------------------------------------------------------------

int TResultsPane::GoToMessage(TObject* Sender, int Flags) {
  fileinfoclass* D = Form.GetCurrentFile();
  // A document whose message count is unknown is validated first. The caller learns this from
  // GOTO_VALIDATED, and no message is selected in this call.
  if (D != nullptr && D->GetResultCount(COUNT_MESSAGES) == COUNT_UNKNOWN) {
    Form.ToolsValidateClick(Sender);
    return GOTO_VALIDATED;
  }
  // The active page is read again after each switch, and the loop ends when no other page is
  // wanted. The limit is needed when two page flags are set, as each would ask to leave the
  // other's page without end.
  for (int Round = 0; Round < 3; ++Round) {
    TTabSheet* Active = ResultsPageControl->ActivePage();
    TTabSheet* Wanted = nullptr;
    if ((Flags & GOTO_MESSAGES_PAGE) != 0 && Active != MessagesSheet) {
      Wanted = MessagesSheet;
    } else if ((Flags & GOTO_GROUPED_PAGE) != 0 && Active != TreeViewSheet) {
      Wanted = TreeViewSheet;
    } else if ((Flags & GOTO_STYLES_PAGE) != 0 && Active != StylesSheet) {
      Wanted = StylesSheet;
    } else if ((Flags & GOTO_ACCESSIBILITY_PAGE) != 0 && Active != AccessibilitySheet) {
      Wanted = AccessibilitySheet;
    } else if (!IsMessagePage(Active)) {
      Wanted = MessagesSheet;
    }
    if (Wanted == nullptr) {
      break;
    }
    ActivateResultsPage(Wanted);
  }
  // Read again, since the loop may have changed the page.
  TTabSheet* Active = ResultsPageControl->ActivePage();
  // The page shows the document's result whatever the results area's state: a fill of a page that shows it
  // already returns at once.
  if (D != nullptr) {
    (void)::ShowResults(D, 0);
  }
  const bool ErrorsOnly = (Flags & GOTO_ERRORS_ONLY) != 0;
  if (Active == MessagesSheet) {
    TListItems* Items = ResultsListView->Items();
    const int N = Items->Count();
    if (N == 0) {
      (void)Form.ShowInfoKind(INFO_NO_MESSAGES);
      return GOTO_NO_ENTRIES;
    }
    TListItem* Selected = ResultsListView->Selected();
    // The search starts below the selected row. With 5 rows and row 4 selected, Start is 5 and
    // goes back to 0.
    int Start = Selected != nullptr ? Selected->Index() + 1 : 0;
    if (Start < 0 || Start >= N) {
      Start = 0;
    }
    int Found = -1;
    // The search runs to the last row and does not come round again. When errors alone are wanted
    // and none follows, Found stays -1 and the selection is left as it is.
    for (int I = Start; I < N && Found < 0; ++I) {
      if (!ErrorsOnly || IsErrorOrWarning(RowMessage(I))) {
        Found = I;
      }
    }
    if (Found >= 0) {
      SelectRow(Found);
    }
    Form.FocusCurrentEditor();
    return GOTO_DONE;
  }
  ZEZTree* Tree = Active == TreeViewSheet ? ResultsTreeView
                  : Active == StylesSheet ? StyleMessagesTreeView
                                          : AccessibilityTreeView;
  const std::vector<ZEZTreeNode*> Nodes = AllNodes(Tree);
  const int N = static_cast<int>(Nodes.size());
  if (N == 0) {
    (void)Form.ShowInfoKind(INFO_NO_MESSAGES);
    return GOTO_NO_ENTRIES;
  }
  int Index = 0;
  // Stays true when the walk starts at the first node, either because nothing is selected or
  // because the last node is. The tree is then scrolled back to the top.
  bool Wrapped = true;
  if (ZEZTreeNode* Selected = Tree->Selected()) {
    const int At = Selected->GetAbsoluteIndex() + 1;
    if (At >= 0 && At < N) {
      Index = At;
      Wrapped = false;
    }
  }
  // Steps over category nodes. In a tree of heading, message, message, heading, message with node
  // 2 selected, Index starts at 3 and moves on to 4.
  while (Index < N && NodeMessage(Nodes[static_cast<std::size_t>(Index)]) == nullptr) {
    ++Index;
  }
  const bool RanOff = Index >= N;
  if (RanOff || Wrapped) {
    Tree->SetTopItem(Nodes.front());
  }
  if (RanOff) {
    Index = 0;
  }
  ZEZTreeNode* Found = nullptr;
  // When errors alone are wanted the loop goes on to the next error or warning. Otherwise it ends
  // after the first node it looks at.
  for (int I = Index; I < N && Found == nullptr; ++I) {
    if (!ErrorsOnly || IsErrorOrWarning(NodeMessage(Nodes[static_cast<std::size_t>(I)]))) {
      Found = Nodes[static_cast<std::size_t>(I)];
    }
    if (!ErrorsOnly) {
      break;
    }
  }
  if (Found != nullptr) {
    // The selection is muted, so the steps an event would lead to are done here by hand: the node
    // is remembered and its message is passed to the form.
    SelectQuietly(nullptr, Found);
    prg->volatileState->lastResultsTreeNode = Found;
    if (msginfoclass* M = NodeMessage(Found)) {
      (void)Form.SelectMessage(M, SELECT_FROM_TREE);
    }
  }
  Form.FocusCurrentEditor();
  return GOTO_DONE;
}

void TResultsPane::GoToPreviousMessage(TObject* Sender) {
  fileinfoclass* D = Form.GetCurrentFile();
  if (D != nullptr && D->GetResultCount(COUNT_MESSAGES) == COUNT_UNKNOWN) {
    Form.ToolsValidateClick(Sender);
    return;
  }
  TTabSheet* Active = ResultsPageControl->ActivePage();
  // Previous works on whichever message page is active and switches to Messages from any other
  // page.
  if (!IsMessagePage(Active)) {
    ActivateResultsPage(MessagesSheet);
    Active = MessagesSheet;
  }
  if (D != nullptr) {
    (void)::ShowResults(D, 0);
  }
  if (Active == MessagesSheet) {
    TListItems* Items = ResultsListView->Items();
    const int N = Items->Count();
    if (N == 0) {
      (void)Form.ShowInfoKind(INFO_NO_MESSAGES);
      return;
    }
    TListItem* Selected = ResultsListView->Selected();
    // Goes up one row and from the first row round to the last: with 5 rows, row 3 leads to 2 and
    // row 0 to 4. With nothing selected it starts at the last row.
    SelectRow(Selected == nullptr || Selected->Index() <= 0 ? N - 1 : Selected->Index() - 1);
  } else {
    ZEZTree* Tree = TreeOfPage(Active);
    const std::vector<ZEZTreeNode*> Nodes = AllNodes(Tree);
    const int N = static_cast<int>(Nodes.size());
    if (N == 0) {
      (void)Form.ShowInfoKind(INFO_NO_MESSAGES);
      return;
    }
    int Index = N - 1;
    if (ZEZTreeNode* Selected = Tree->Selected()) {
      const int At = Selected->GetAbsoluteIndex();
      // A selected first node gives -1 here, which the test after the loop turns into the last
      // node.
      Index = At >= 0 && At < N ? At - 1 : N - 1;
    }
    // Walks up over category nodes. With a heading at 0 and its one message at 1 selected, Index
    // goes from 0 to -1 and then round to 1.
    while (Index >= 0 && NodeMessage(Nodes[static_cast<std::size_t>(Index)]) == nullptr) {
      --Index;
    }
    if (Index < 0) {
      Index = N - 1;
    }
    ZEZTreeNode* Node = Nodes[static_cast<std::size_t>(Index)];
    SelectQuietly(nullptr, Node);
    prg->volatileState->lastResultsTreeNode = Node;
    if (msginfoclass* M = NodeMessage(Node)) {
      (void)Form.SelectMessage(M, SELECT_FROM_TREE);
    }
  }
  Form.FocusCurrentEditor();
}

// Index must be a valid row, as the item is used without a test. GoToMessage and
// GoToPreviousMessage pass values from 0 to N - 1.
void TResultsPane::SelectRow(int Index) {
  TListItems* Items = ResultsListView->Items();
  SelectQuietly(Items->Item(Index), nullptr);
  Items->Item(Index)->MakeVisible(false);  // the list's shared item, filled for this row again
  // The message is remembered and not the list item, because the one shared item is filled anew
  // for whichever row is asked for.
  prg->volatileState->lastResultsListItem = RowMessage(Index);
  (void)Form.SelectMessage(RowMessage(Index), SELECT_FROM_LIST);
}

// ---- Sorting ----------------------------------------------------------------------------------------------------

void TResultsPane::SortMessagesByColumn(TListColumn* Column) {
  fileinfoclass* D = Form.GetCurrentFile();
  if (D == nullptr || Column == nullptr || ResultsListView == nullptr) {
    return;
  }
  // The chosen mark is part of every first-click word, so that a first click on a column always sorts.
  int& Word = D->sortModes[SORTWORD_MESSAGES];
  Word = NextSortWord(Word | SORT_CHOSEN, Column->Index(), {3 | SORT_CHOSEN, 9 | SORT_CHOSEN, 0x11 | SORT_CHOSEN});
  ResultsListView->Items()->BeginUpdate();
  SortMessagesList(ResultsListView, Word);
  ResultsListView->Items()->EndUpdate();
}

void TResultsPane::SortTagCountsByColumn(TListColumn* Column) {
  fileinfoclass* D = Form.GetCurrentFile();
  if (D == nullptr || Column == nullptr || TagCountListView == nullptr) {
    return;
  }
  int& Word = D->sortModes[SORTWORD_TAGS];
  // The chosen mark is not added here, because 0x4 means the opened column in these words. Names
  // start ascending with 3, and the four figures start descending, so the largest come first.
  Word = NextSortWord(Word, Column->Index(), {3, 0x20, 4, 8, 0x10});
  TagCountListView->Items()->BeginUpdate();
  SortTagCountList(TagCountListView, Word);
  TagCountListView->Items()->EndUpdate();
}

// ---- Options ----------------------------------------------------------------------------------------------------

void TResultsPane::ApplyOptions(int Flags) {
  const interfaceclass* I = prg->interface;
  // Each flag applies one option, so a caller can refresh a single button and leave the others
  // alone.
  if ((Flags & APPLY_SINGLE_CLICK_BUTTON) != 0) {
    SetButtonDown(ResultsWindowMsgSingleClickBtn, I->flags2.has(IF2::SingleClickMessages));
  }
  if ((Flags & APPLY_TOOLTIPS) != 0) {
    const bool Tips = I->flags2.has(IF2::MessageToolTips);
    SetButtonDown(ResultsWindowShowToolTips, Tips);
    // The tooltip option reaches the trees as well as the button. A tree missing from the layout
    // is skipped.
    for (ZEZTree* Tree : {ResultsTreeView, AccessibilityTreeView, StyleMessagesTreeView}) {
      if (Tree != nullptr) {
        Tree->SetShowHint(Tips);
      }
    }
  }
  if ((Flags & APPLY_SELECT_BUTTON) != 0) {
    SetButtonDown(ResultsWindowSelectBtn, I->flags2.has(IF2::SelectMessageText));
  }
}
