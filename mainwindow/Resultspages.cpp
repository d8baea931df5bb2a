// The results pages: filling the message lists and trees, the structure page, the page images, the empty states
// and the sort orders. Only the visible page is filled, and a view that already shows the document is left alone.
#include "mainwindow/Linkspane.h"
#include "mainwindow/Resultspages.h"

#include "core/Enginejobs.h"
#include "core/Fileinfoclass.h"
#include "core/Linklist.h"
#include "core/Msginfoclass.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"
#include "core/Volatileclass.h"
#include "editor/Easyeditor.h"
#include "editor/Easyeditsource.h"
#include "mainwindow/Linkspage.h"
#include "mainwindow/Programrunning.h"
#include "mainwindow/Quickeditmainform.h"
#include "mainwindow/Resultsmodel.h"
#include "mainwindow/Structurepane.h"
#include "mainwindow/Resultspane.h"
#include "treeview/Dcntree.h"
#include "treeview/Dcntreenode.h"
#include "treeview/Dcntreenodes.h"

#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/WebAddress.h"

#include <cctype>
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <strings.h>
#include <unordered_map>

namespace {

// A view's tag holds the address of the document it shows, and 0 stands for none. Comparing the
// tag with this value is how the fills and ClearResultViews tell whose result a list or tree
// holds.
NativeInt Key(fileinfoclass* D) { return reinterpret_cast<NativeInt>(D); }

TEasyEditSource* MessagePaneSource() {
  return prg != nullptr && prg->volatileState != nullptr ? prg->volatileState->resultsMessageSource : nullptr;
}

// Empties the shared message text store shown by the message pane.
void EmptyMessagePane() {
  // The pane's record of its document goes first, so that it is cleared even when there is no text
  // source to empty.
  if (ZUBQEForm != nullptr && ZUBQEForm->Results) {
    ZUBQEForm->Results->MessagePaneDocument = nullptr;
  }
  TEasyEditSource* Source = MessagePaneSource();
  if (Source == nullptr) {
    return;
  }
  // The source is kept read-only between changes, so the lock is lifted for the clear and put back
  // at once.
  Source->SetReadOnly(false);
  Source->Clear();
  Source->SetReadOnly(true);
}

// Swaps a page to its empty state: the view is hidden and the panel with the text fills the page.
// Either pointer may be null, and the other half is still done.
void ShowEmptyPanel(TPanel* Panel, TControl* View, const char* Text) {
  if (View != nullptr) {
    View->Hide();
  }
  if (Panel != nullptr) {
    Panel->SetCaption(Text);
    Panel->SetAlign(alClient);
    Panel->Show();
  }
}

// The reverse of ShowEmptyPanel. The panel is aligned over the whole client area, so it has to go
// before the view can be seen.
void ShowView(TPanel* Panel, TControl* View) {
  if (Panel != nullptr) {
    Panel->Hide();
  }
  if (View != nullptr) {
    View->Show();
  }
}

// The cursor shows the hourglass for as long as it lives.
class BusyCursor {
public:
  // Form is used unchecked here and in the destructor, so the fills create this object after they
  // have tested the form. The destructor puts the cursor back on every way out of the scope.
  explicit BusyCursor(TZUBQEForm* F) : Form(F) { Form->SetBusyCursor(true); }
  ~BusyCursor() { Form->SetBusyCursor(false); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

private:
  TZUBQEForm* Form;
};

// The entry may be null, so the loops that read a message's fields test for that first.
msginfoclass* MessageAt(fileinfoclass* D, int I) { return static_cast<msginfoclass*>(D->messages.getPointer(I)); }

// The four counters from FirstTag on are tried in order, and the offset of the first one above
// zero is the image. Counts of 0, 3, 5, 0 give image 1. Without a result, or with four zero
// counts, it is PAGEIMAGE_NONE, the value after the offsets 0 to 3.
int FirstClassImage(fileinfoclass* D, int FirstTag) {
  if (D == nullptr || D->resultHandle < 0) {
    return PAGEIMAGE_NONE;
  }
  for (int C = 0; C < 4; ++C) {
    if (MessageTag(D, FirstTag + C) > 0) {
      return C;
    }
  }
  return PAGEIMAGE_NONE;
}

// The tree pages share one routine: Which is 0 Grouped Messages, 1 Styles, 2 Accessibility.
int FillTreePage(fileinfoclass* D, int Flags, int Which) {
  TZUBQEForm* F = ZUBQEForm;
  TResultsPane* R = F != nullptr ? F->Results.get() : nullptr;
  if (R == nullptr) {
    return FILL_NO_VIEW;
  }
  // Which picks the tree, its empty-state panel, the category list and the test for a message's
  // place. The four choices have to agree, or messages would be looked up among another page's
  // groups.
  ZEZTree* Tree = Which == 0 ? R->ResultsTreeView : Which == 1 ? R->StyleMessagesTreeView : R->AccessibilityTreeView;
  TPanel* Panel = Which == 0 ? R->TreeViewPanel : Which == 1 ? R->StylesPanel : R->AccessibilityPanel;
  if (Tree == nullptr) {
    return FILL_NO_VIEW;
  }
  // With the tag at 0 the test below cannot match a document, so the tree is filled again.
  if ((Flags & SHOW_FORCE) != 0) {
    Tree->SetTag(0);
  }
  // A null document is kept out of this test because its key is 0, the same as the tag of an empty
  // tree. It would pass as already shown and the empty state would not appear.
  if (D != nullptr && Tree->Tag() == Key(D)) {
    return FILL_ALREADY_SHOWN;
  }
  if ((Flags & SHOW_SYNC_LINES) != 0 && D != nullptr) {
    (void)SyncMessageLines(D);
  }
  Tree->Items()->Clear();
  // The tag stays 0 until the nodes are complete, so a fill that is left early does not pass for a
  // finished one.
  Tree->SetTag(0);
  if (D == nullptr || D->resultHandle < 0) {
    ShowEmptyPanel(Panel, Tree, EMPTY_MESSAGES_TEXT);
    EmptyMessagePane();
    return FILL_EMPTY_STATE;
  }
  ShowView(Panel, Tree);
  ZEZTreeNodes* Nodes = Tree->Items();
  // Drawing is held back until EndUpdate, so the tree is not painted for each added node.
  Nodes->BeginUpdate();
  BusyCursor Busy(F);
  (void)ReadResults(D, READ_MESSAGES);
  const int ListIndex = Which == 0 ? CATEGORIES_PLAIN : Which == 1 ? CATEGORIES_STYLE : CATEGORIES_ACCESSIBILITY;
  PointerArrayManager& Categories = D->stringLists[ListIndex];
  // The category lists hold one spelling of names that differ only in case: a message filed under another
  // spelling joins that group, as the counts have it, rather than going missing from the tree.
  const auto GroupKey = [](const char* Text) {
    // A null name is treated as an empty one, since a std::string must not be built from a null
    // pointer.
    std::string Key(Text != nullptr ? Text : "");
    for (char& C : Key) {
      // The cast to unsigned char is needed because tolower is undefined for negative values,
      // which bytes above 127 would be where char is signed.
      C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    }
    return Key;
  };
  std::unordered_map<std::string, ZEZTreeNode*> Groups;
  for (int I = 0; I < Categories.getCount(); ++I) {
    auto* Name = static_cast<StrStore*>(Categories.getPointer(I));
    if (Name == nullptr) {
      continue;
    }
    // Category nodes stand at the top level and carry null data. NodeMessage in the results pane
    // relies on this to tell a heading from a message.
    ZEZTreeNode* Node = Nodes->AddObject(nullptr, Name->text, nullptr);
    // An image index of -1 means no image yet. The message loop below tests for a negative value
    // to see whether the group has taken one from a message.
    Node->SetImageIndex(-1);
    Node->SetSelectedIndex(-1);
    Node->SetStateIndex(-1);
    Node->SetOverlayIndex(-1);
    TFontStyles Style = Node->GetFontStyle();
    Style.Include(fsBold);
    Node->SetFontStyle(Style);
    Groups.emplace(GroupKey(Name->text), Node);  // the first node of a name is the one messages join
  }
  for (int I = 0; I < D->messages.getCount(); ++I) {
    msginfoclass* M = MessageAt(D, I);
    if (M == nullptr) {
      continue;
    }
    // The style mark keeps a message out of Grouped Messages. The accessibility mark does not, so
    // a message with a category and that mark alone appears under both Grouped Messages and
    // Accessibility.
    const bool Belongs = Which == 0   ? (M->category.length() > 0 && (M->kind & MSGKIND_STYLE) == 0)
                         : Which == 1 ? (M->kind & MSGKIND_STYLE) != 0
                                      : (M->kind & MSGKIND_ACCESSIBILITY) != 0;
    if (!Belongs) {
      continue;
    }
    const auto It = Groups.find(GroupKey(M->category.text));
    // A message whose category matches no entry of this page's list gets no node.
    if (It == Groups.end()) {
      continue;
    }
    ZEZTreeNode* Group = It->second;
    // The node's data is the document's own record, not a copy. The tree must therefore be emptied
    // before the records go, which ClearResultViews does.
    ZEZTreeNode* Child = Nodes->AddChildObject(Group, HidePasswords(M->text.text), M);
    Child->SetImageIndex(M->classindex);
    Child->SetSelectedIndex(M->classindex);
    Child->SetParentFont(true);
    // The group shows the lowest class index among its messages. Messages of class 2, 1 and 3 take
    // the group's image from -1 to 2, then to 1, where it stays.
    if (Group->ImageIndex() < 0 || M->classindex < Group->ImageIndex()) {
      Group->SetImageIndex(M->classindex);
      Group->SetSelectedIndex(M->classindex);
    }
  }
  // From here on the tree counts as showing the document, and a later fill without SHOW_FORCE
  // returns at once.
  Tree->SetTag(Key(D));
  Tree->SetSelected(nullptr);
  Tree->FullExpand();
  // Expanding can leave the view scrolled away from the start, so the first node is put back at
  // the top.
  if (ZEZTreeNode* First = Nodes->GetFirstNode()) {
    Tree->SetTopItem(First);
  }
  Nodes->EndUpdate();
  return FILL_DONE;
}

// Stable sort of a list's rows by a comparison of their indexes' keys.
template <class Less>
void SortRows(TListView* List, Less&& L) {
  // The comparison receives original row numbers, not items. The rows stay where they are until
  // SortByOrder runs, so keys looked up by row number stay valid through the sort.
  const int N = List->Items()->Count();
  std::vector<int> Order(static_cast<std::size_t>(N));
  for (int I = 0; I < N; ++I) {
    Order[static_cast<std::size_t>(I)] = I;
  }
  std::stable_sort(Order.begin(), Order.end(), L);
  (void)List->SortByOrder(Order);  // the order is a permutation of the rows: it cannot be refused
}

// A row with fewer subitems than asked for gives an empty text.
std::string SubItem(TListItem* Item, int Index) {
  TStrings* Sub = Item->SubItems();
  return Index < Sub->Count() ? Sub->Strings(Index) : std::string();
}

// A message without a line gets a key larger than ordinary line numbers, so it comes last in
// ascending order and first in descending order. The text "12" gives 12.
int LineKey(const std::string& Text) { return Text.empty() ? 999999999 : std::atoi(Text.c_str()); }

}  // namespace

// The captions are compared exactly, case included. An unknown caption gets -1 and so sorts ahead
// of "Error" in ascending order.
int TypeCaptionRank(const std::string& Caption) {
  if (Caption == "Error") {
    return 1;
  }
  if (Caption == "Warning") {
    return 2;
  }
  if (Caption == "Message") {
    return 3;
  }
  if (Caption == "Comment") {
    return 4;
  }
  return UNKNOWN_TYPE_RANK;
}

// A click on the sorted column flips the direction, and a click on another column takes that
// column's first word. For the Messages list, 7 (type, chosen, ascending) becomes 6 on a second
// click on column 0, and 13 on a click on column 1.
int NextSortWord(int Current, int Column, const std::vector<int>& FirstWords) {
  if (Column < 0 || Column >= static_cast<int>(FirstWords.size())) {
    return Current;
  }
  const int First = FirstWords[static_cast<std::size_t>(Column)];
  const int ColumnBits = First & ~(SORT_ASCENDING | SORT_CHOSEN);
  const int CurrentBits = Current & ~(SORT_ASCENDING | SORT_CHOSEN);
  // The 0x4 bit is compared separately because the tag list uses it for the opened column. With it
  // masked out, the word 4 has no column bits left and would look the same as the word 0. As it
  // is, 0 becomes 4 on the first click there, and 4 becomes 5 on the next.
  if (ColumnBits == CurrentBits && (Current & SORT_CHOSEN) == (First & SORT_CHOSEN)) {
    return Current ^ SORT_ASCENDING;
  }
  return First;
}

void SortMessageRows(std::vector<msginfoclass*>& Rows, int Word) {
  // Until a column has been chosen the messages keep the order of the result.
  if ((Word & SORT_CHOSEN) == 0) {
    return;
  }
  const bool Up = (Word & SORT_ASCENDING) != 0;
  const std::size_t N = Rows.size();
  // Keys are stored by original position and Order holds positions, so the keys need not move with
  // the rows. Types Warning, Error, Warning give keys 2, 1, 2 and the ascending order 1, 0, 2.
  std::vector<int> Key(N);
  std::vector<int> Order(N);
  for (std::size_t I = 0; I < N; ++I) {
    Order[I] = static_cast<int>(I);
  }
  // Sorts the positions, then builds the new row list from them. The rows are replaced after the
  // sort, so the comparisons can still read Rows by original position.
  auto SortBy = [&](auto&& Less) {
    std::stable_sort(Order.begin(), Order.end(), Less);
    std::vector<msginfoclass*> Sorted(N);
    for (std::size_t I = 0; I < N; ++I) {
      Sorted[I] = Rows[static_cast<std::size_t>(Order[I])];
    }
    Rows.swap(Sorted);
  };
  // The column bits are tested in turn and the first one set decides. A word with none of them
  // leaves the rows as they are.
  if ((Word & SORT_MSG_TYPE) != 0) {
    for (std::size_t I = 0; I < N; ++I) {
      Key[I] = TypeCaptionRank(Rows[I]->typetext.text);
    }
    // Descending order uses > and not a negated <. The negation would be true for equal keys,
    // which std::stable_sort does not allow, while a strict test keeps ties in their earlier
    // order.
    SortBy([&](int A, int B) {
      return Up ? Key[static_cast<std::size_t>(A)] < Key[static_cast<std::size_t>(B)]
                : Key[static_cast<std::size_t>(A)] > Key[static_cast<std::size_t>(B)];
    });
  } else if ((Word & SORT_MSG_LINE) != 0) {
    for (std::size_t I = 0; I < N; ++I) {
      Key[I] = LineKey(Rows[I]->linetext.text);
    }
    SortBy([&](int A, int B) {
      return Up ? Key[static_cast<std::size_t>(A)] < Key[static_cast<std::size_t>(B)]
                : Key[static_cast<std::size_t>(A)] > Key[static_cast<std::size_t>(B)];
    });
  } else if ((Word & SORT_MSG_TEXT) != 0) {
    // Line numbers serve as the second key, for messages with the same text.
    for (std::size_t I = 0; I < N; ++I) {
      Key[I] = LineKey(Rows[I]->linetext.text);
    }
    SortBy([&](int A, int B) {
      // Message texts quote the document: compared as the user's locale orders them, in their own encoding.
      int C = TextCompareText(Rows[static_cast<std::size_t>(A)]->text.text,
                              Rows[static_cast<std::size_t>(B)]->text.text, TTextEncoding::Detect);
      if (C == 0) {
        C = Key[static_cast<std::size_t>(A)] - Key[static_cast<std::size_t>(B)];
      }
      return Up ? C < 0 : C > 0;
    });
  }
}

void SortMessagesList(TListView* List, int Word) {
  TResultsPane* R = ZUBQEForm != nullptr ? ZUBQEForm->Results.get() : nullptr;
  // Only the Messages list is accepted, because the sort works on the pane's MessageRows and not
  // on items of the list passed in.
  if (List == nullptr || R == nullptr || List != R->ResultsListView || (Word & SORT_CHOSEN) == 0) {
    return;
  }
  // The selected and the focused row keep their messages.
  TListItem* Item = List->Selected();
  // The selection is remembered as a record, since its row number changes with the sort. Both
  // records must be read before SortMessageRows reorders the rows.
  msginfoclass* Selected = Item != nullptr ? R->RowMessage(Item->Index()) : nullptr;
  Item = List->ItemFocused();
  msginfoclass* Focused = Item != nullptr ? R->RowMessage(Item->Index()) : nullptr;
  SortMessageRows(R->MessageRows, Word);
  if (Selected != nullptr || Focused != nullptr) {
    List->ClearSelection();  // a row that loses the selection selects nothing
    List->SetItemFocused(nullptr);
    // RowOfMessage gives -1 for null, so a missing selection is skipped. SelectQuietly mutes the
    // selection events, as the program and not the user is selecting.
    if (const int Row = R->RowOfMessage(Selected); Row >= 0) {
      R->SelectQuietly(List->Items()->Item(Row), nullptr);
    }
    if (const int Row = R->RowOfMessage(Focused); Row >= 0) {
      List->Items()->Item(Row)->SetFocused(true);
    }
  }
  // The list draws its rows from MessageRows on demand. The number of rows has not changed, so a
  // repaint is enough to show the new order.
  List->Invalidate();
}

// Unlike the message sort, this one does not test SORT_CHOSEN: its bit, 0x4, is the opened column
// in a tag word.
void SortTagCountList(TListView* List, int Word) {
  if (List == nullptr) {
    return;
  }
  TListItems* Items = List->Items();
  const bool Up = (Word & SORT_ASCENDING) != 0;
  const int N = Items->Count();
  if ((Word & SORT_TAG_NAME) != 0) {
    SortRows(List, [&](int A, int B) {
      // Element names: ASCII.
      const int C = ::strcasecmp(Items->Item(A)->Caption().c_str(), Items->Item(B)->Caption().c_str());
      return Up ? C < 0 : C > 0;
    });
    return;
  }
  // The numbers are positions among a row's subitems, in the order FillStructurePage adds them:
  // used, opened, closed, percent. Both places have to change together.
  const int Column = (Word & SORT_TAG_USED) != 0      ? 0
                     : (Word & SORT_TAG_OPENED) != 0  ? 1
                     : (Word & SORT_TAG_CLOSED) != 0  ? 2
                     : (Word & SORT_TAG_PERCENT) != 0 ? 3
                                                      : -1;
  if (Column < 0) {
    return;
  }
  // The texts are turned into numbers once, before the sort. Compared as text, "100" would come
  // before "20".
  std::vector<long> Keys(static_cast<std::size_t>(N));
  for (int I = 0; I < N; ++I) {
    const std::string T = SubItem(Items->Item(I), Column);
    // Percentages are compared in hundredths, so "66.67" gives 6667. The "-" of an element that
    // was not opened gives -1 and sorts below "0.00".
    Keys[static_cast<std::size_t>(I)] =
        Column == 3 ? (T == "-" ? -1 : std::lround(std::atof(T.c_str()) * 100)) : std::atol(T.c_str());
  }
  SortRows(List, [&](int A, int B) {
    return Up ? Keys[static_cast<std::size_t>(A)] < Keys[static_cast<std::size_t>(B)]
              : Keys[static_cast<std::size_t>(A)] > Keys[static_cast<std::size_t>(B)];
  });
}

int FillMessagesPage(fileinfoclass* D, int Flags) {
  TZUBQEForm* F = ZUBQEForm;
  TResultsPane* R = F != nullptr ? F->Results.get() : nullptr;
  if (R == nullptr || R->ResultsListView == nullptr) {
    return FILL_NO_VIEW;
  }
  TListView* List = R->ResultsListView;
  if ((Flags & SHOW_FORCE) != 0) {
    // As in the tree fill, a cleared tag forces a new fill, and the tag is set again once the rows
    // are in place.
    List->SetTag(0);
  }
  if (D != nullptr && List->Tag() == Key(D)) {
    return FILL_ALREADY_SHOWN;
  }
  if ((Flags & SHOW_SYNC_LINES) != 0 && D != nullptr) {
    (void)SyncMessageLines(D);
  }
  TListItems* Items = List->Items();
  Items->BeginUpdate();
  // The old rows point into the records of the document shown before, so they are dropped before
  // either the empty state or the new rows are shown.
  R->ForgetMessageRows();
  List->SetTag(0);
  if (D == nullptr || D->resultHandle < 0) {
    ShowEmptyPanel(R->MessagesPanel, List, EMPTY_MESSAGES_TEXT);
    EmptyMessagePane();
    // This early return has to close the BeginUpdate itself, or the list would stay locked against
    // drawing.
    Items->EndUpdate();
    return FILL_EMPTY_STATE;
  }
  ShowView(R->MessagesPanel, List);
  List->Repaint();
  (void)ReadResults(D, READ_MESSAGES);
  BusyCursor Busy(F);
  const int N = D->messages.getCount();
  std::vector<msginfoclass*> Rows;
  Rows.reserve(static_cast<std::size_t>(N));
  for (int I = 0; I < N; ++I) {
    msginfoclass* M = MessageAt(D, I);
    // Messages whose listed mark is not 1 get no row here, so the list can be shorter than the
    // document's messages and a row number is not a message index.
    if (M != nullptr && M->listed == 1) {
      Rows.push_back(M);
    }
  }
  // The rows are sorted before the pane takes them, so the list first appears in the document's
  // chosen order.
  SortMessageRows(Rows, D->sortModes[SORTWORD_MESSAGES]);
  R->MessageRows = std::move(Rows);
  // Gives the list its new row count. It must follow the assignment above, from which the count is
  // taken.
  R->ShowMessageRows();
  List->SetTag(Key(D));
  Items->EndUpdate();
  return FILL_DONE;
}

// The three tree fills differ in one number. Their own functions give them the signature that
// ShowResults needs for its list of steps.
int FillGroupedMessagesPage(fileinfoclass* D, int Flags) { return FillTreePage(D, Flags, 0); }
int FillStylesPage(fileinfoclass* D, int Flags) { return FillTreePage(D, Flags, 1); }
int FillAccessibilityPage(fileinfoclass* D, int Flags) { return FillTreePage(D, Flags, 2); }

int FillStructurePage(fileinfoclass* D, int Flags) {
  TZUBQEForm* F = ZUBQEForm;
  TResultsPane* R = F != nullptr ? F->Results.get() : nullptr;
  if (R == nullptr || R->TagCountListView == nullptr) {
    return FILL_NO_VIEW;
  }
  TListView* List = R->TagCountListView;
  if ((Flags & SHOW_FORCE) != 0) {
    List->SetTag(0);
  }
  if (D != nullptr && List->Tag() == Key(D)) {
    return FILL_ALREADY_SHOWN;
  }
  TListItems* Items = List->Items();
  Items->BeginUpdate();
  Items->Clear();
  List->SetTag(0);
  // The document's own structure text is used when StructureSource() gives one, and that call
  // comes before structureText is read. Otherwise the shared placeholder is shown.
  TCustomEasyEditSource* Structure =
      D != nullptr && D->StructureSource() != nullptr
          ? D->structureText
          : (prg != nullptr && prg->volatileState != nullptr ? prg->volatileState->structurePlaceholderSource
                                                             : nullptr);
  // The results page and the separate structure pane show the same source. Both are set before the
  // test for a result, so they also change for a document that has none.
  for (TEasyEdit* Edit : {R->StructureEdit, F->Structure->StructureEdit2}) {
    if (Edit != nullptr && Structure != nullptr) {
      Edit->SetEditSource(Structure);
    }
  }
  if (D == nullptr || D->resultHandle < 0) {
    Items->EndUpdate();
    List->Hide();
    if (R->StructurePanel != nullptr) {
      R->StructurePanel->SetCaption(EMPTY_STRUCTURE_TEXT);
      R->StructurePanel->Show();
    }
    return FILL_EMPTY_STATE;
  }
  List->Show();
  const int H = D->resultHandle;
  // The option is set before the tag figures are asked for. The call is a function pointer that
  // may be null, and then the step is left out.
  if (ZUBCalls.ZUBSetInteger != nullptr) {
    (void)ZUBCalls.ZUBSetInteger(H, ZUB_RESULT_STRUCTURE_OPTION, 1);
  }
  const int Rows = ZUBCalls.ZUBGetIntegerEZ != nullptr ? ZUBCalls.ZUBGetIntegerEZ(H, ZUB_RESULT_TAG_STATS) : 0;
  for (int I = 0; I < Rows; ++I) {
    const char* Name = ZUBCalls.ZUBGetString2 != nullptr ? ZUBCalls.ZUBGetString2(H, ZUB_RESULT_TAG_NAME, I) : nullptr;
    // An entry without a name is skipped, so the list can have fewer rows than the count.
    if (Name == nullptr) {
      continue;
    }
    const int Used = ZUBCalls.ZUBGetInteger2EZ(H, ZUB_TAG_USED, I);
    const int Opened = ZUBCalls.ZUBGetInteger2EZ(H, ZUB_TAG_OPENED, I);
    const int Closed = ZUBCalls.ZUBGetInteger2EZ(H, ZUB_TAG_CLOSED, I);
    char Percent[32] = "-";
    // The share is closed over opened: 3 closed of 4 opened gives "75.00". With nothing opened the
    // "-" stays, which avoids a division by zero.
    if (Opened != 0) {
      std::snprintf(Percent, sizeof Percent, "%.2f", static_cast<double>(Closed) / Opened * 100.0);
    }
    TListItem* Row = Items->Add();
    Row->SetCaption(Name);
    // SortTagCountList finds its columns by the order of these four additions.
    Row->SubItems()->Add(std::to_string(Used));
    Row->SubItems()->Add(std::to_string(Opened));
    Row->SubItems()->Add(std::to_string(Closed));
    Row->SubItems()->Add(Percent);
  }
  List->SetTag(Key(D));
  // Sorting before EndUpdate means the rows are first drawn in the document's chosen order.
  SortTagCountList(List, D->sortModes[SORTWORD_TAGS]);
  Items->EndUpdate();
  return FILL_DONE;
}

void UpdateMessagesPageImage(fileinfoclass* D) {
  TZUBQEForm* F = ZUBQEForm;
  TResultsPane* R = F != nullptr ? F->Results.get() : nullptr;
  if (R == nullptr) {
    return;
  }
  // The images come from the document's counters and not from the filled views, so all four sheets
  // get theirs even though only the visible one is filled.
  const std::pair<TTabSheet*, int> Pages[] = {{R->MessagesSheet, MSGTAG_LISTED},
                                              {R->TreeViewSheet, MSGTAG_GROUPED},
                                              {R->StylesSheet, MSGTAG_STYLES},
                                              {R->AccessibilitySheet, MSGTAG_ACCESSIBILITY}};
  for (const auto& [Sheet, Tag] : Pages) {
    if (Sheet != nullptr) {
      Sheet->SetImageIndex(FirstClassImage(D, Tag));
    }
  }
}

int ShowResults(fileinfoclass* D, int Flags) {
  if (ProgramShuttingDown()) {
    return SHOW_SHUTTING_DOWN;
  }
  TZUBQEForm* F = ZUBQEForm;
  TResultsPane* R = F != nullptr ? F->Results.get() : nullptr;
  if (R == nullptr || R->ResultsPageControl == nullptr) {
    return FILL_NO_VIEW;
  }
  // Done before any fill, so that the pane lets go of another document's message even when the
  // page itself turns out to be shown already.
  KeepMessagePaneFor(D);
  TTabSheet* Active = R->ResultsPageControl->ActivePage();
  const bool MessagePage = R->IsMessagePage(Active);
  const bool LinkSummary = (Flags & SHOW_SELECT_AND_COUNT) != 0 && Active == F->Links->LinksSheet;
  const bool Counts = (Flags & SHOW_SELECT_AND_COUNT) != 0 && MessagePage;
  // With no document nothing is read, and the fills below show their empty states.
  if (D != nullptr) {
    // A result a validation has just made takes a while to read when it is large: the windows keep working
    // between its steps.
    const bool Fresh = IsFreshResult(D->resultHandle);
    // The mark is read above before it is cleared here, so one call gets the pauses between the
    // reading steps and later calls for the same result do not.
    ForgetFreshResult();
    (void)ReadResults(D, READ_LINK_LIST | READ_LINKS_IF_UNBUILT);
    if (Fresh) {
      LetWindowsWork();
    }
    (void)ReadResults(D, READ_MESSAGES);
    if (Fresh) {
      LetWindowsWork();
    }
    (void)ReadLinkStatuses(D->resultLists, (Flags & SHOW_FRESH_STATUSES) != 0 ? 3 : 1);
  }
  // The fills get just the two flags they act on. The others steer this function.
  const int Sub = Flags & (SHOW_SYNC_LINES | SHOW_FORCE);
  const bool Structure = F->Structure->Shown();
  std::vector<int (*)(fileinfoclass*, int)> Steps;
  // The structure is also filled when its separate pane is shown, whichever results page is
  // active.
  if (Structure || Active == R->StructureSheet) {
    Steps.push_back(FillStructurePage);
  }
  if (Active == F->Links->LinksSheet || (Flags & SHOW_LINKS) != 0) {
    Steps.push_back(FillLinksPage);
  }
  if (Active == R->MessagesSheet) {
    Steps.push_back(FillMessagesPage);
  } else if (Active == R->TreeViewSheet) {
    Steps.push_back(FillGroupedMessagesPage);
  } else if (Active == R->StylesSheet) {
    Steps.push_back(FillStylesPage);
  } else if (Active == R->AccessibilitySheet) {
    Steps.push_back(FillAccessibilityPage);
  }
  int Result = FILL_DONE;
  // A negative result ends the run and is returned. Otherwise the last step decides: a structure
  // fill giving 0 followed by a message list giving 2 returns 2. With no steps the result is
  // FILL_DONE.
  for (auto* Step : Steps) {
    Result = Step(D, Sub);
    if (Result < 0) {
      break;
    }
  }
  if (Result >= 0 && LinkSummary) {
    ShowLinkSummary(D, 1);
  }
  if (Result >= 0 && Counts) {
    F->ShowResultCounts(0);
  }
  // The page images are set even when a fill has failed, as they need none of the views to be
  // filled.
  UpdateMessagesPageImage(D);
  UpdateLinksPageImage(D, 1);
  // A list filled again for the document selects the message it had selected (the pane shows it already).
  if (Result >= 0 && Active == R->MessagesSheet && R->ResultsListView != nullptr &&
      R->ResultsListView->Selected() == nullptr) {
    // The row is looked up by record, because the document stores an index into its messages while
    // the list may be sorted or leave some out.
    if (const int Row = R->RowOfMessage(SelectedMessageOf(D)); Row >= 0) {
      R->SelectQuietly(R->ResultsListView->Items()->Item(Row), nullptr);
    }
  }
  if ((Flags & SHOW_SELECT_AND_COUNT) != 0) {
    if (Active == R->TreeViewSheet) {
      (void)F->SelectMessage(nullptr, 0x19);
    } else if (Active == R->StylesSheet) {
      (void)F->SelectMessage(nullptr, 0x1C);
    } else if (Active == R->AccessibilitySheet) {
      (void)F->SelectMessage(nullptr, 0x38);
    } else if (Active == R->MessagesSheet) {
      (void)F->SelectMessage(nullptr, 0x1A);
    }
  }
  return Result;
}

void ShowMessageInPane(fileinfoclass* D, msginfoclass* M) {
  TEasyEditSource* Source = MessagePaneSource();
  // Without a source or a message the pane and the document's selection stay as they were.
  if (Source == nullptr || M == nullptr) {
    return;
  }
  Source->SetReadOnly(false);
  Source->Clear();
  // A message can quote an address with a password, so its text is masked before it is shown. A
  // null text is shown as an empty one.
  Source->AddString(0, HidePasswords(M->text.text != nullptr ? M->text.text : ""));
  Source->SetReadOnly(true);
  if (ZUBQEForm != nullptr && ZUBQEForm->Results) {
    ZUBQEForm->Results->MessagePaneDocument = D;
  }
  if (D != nullptr) {
    // The message's place in the result, so that the pane can show it again when the document comes back.
    D->selectedMessage = -1;
    // Message numbers start at 1, so number 5 is looked for at index 4. The record found there
    // must be this very one. If it is not, the list is searched, and a record that is not found
    // leaves -1.
    if (M->number >= 1 && MessageAt(D, M->number - 1) == M) {
      D->selectedMessage = M->number - 1;
    } else {
      for (int I = 0; I < D->messages.getCount(); ++I) {
        if (MessageAt(D, I) == M) {
          D->selectedMessage = I;
          break;
        }
      }
    }
  }
}

msginfoclass* SelectedMessageOf(fileinfoclass* D) {
  // The selection is an index, so it is checked against the current count on each call. A stored
  // index beyond the end gives null.
  if (D == nullptr || D->selectedMessage < 0 || D->selectedMessage >= D->messages.getCount()) {
    return nullptr;
  }
  return MessageAt(D, D->selectedMessage);
}

void KeepMessagePaneFor(fileinfoclass* D) {
  if (ZUBQEForm == nullptr || !ZUBQEForm->Results || ZUBQEForm->Results->MessagePaneDocument == D) {
    return;
  }
  // A null document has no selected message, so it leads to an empty pane.
  if (msginfoclass* M = SelectedMessageOf(D)) {
    ShowMessageInPane(D, M);
  } else {
    EmptyMessagePane();
  }
}

// Must run before the document's records are freed: list rows, tree nodes and the pane's rows
// point straight at them.
bool ClearResultViews(fileinfoclass* D) {
  TZUBQEForm* F = ZUBQEForm;
  TResultsPane* R = F != nullptr ? F->Results.get() : nullptr;
  if (R == nullptr || D == nullptr) {
    return false;
  }
  // The pane may show a message of the document, whose records are about to go (with the document, even).
  if (R->MessagePaneDocument == D) {
    EmptyMessagePane();
  }
  D->selectedMessage = -1;
  bool Cleared = false;
  for (TListView* List : {R->ResultsListView, F->Links->LinksListView, R->TagCountListView}) {
    // Views are matched by tag, so a list that shows another document keeps its contents.
    if (List != nullptr && List->Tag() == Key(D)) {
      List->Items()->Clear();
      List->SetTag(0);
      Cleared = true;
      if (List == R->ResultsListView) {
        // Clearing the items alone would leave the record pointers in MessageRows.
        R->ForgetMessageRows();  // the document's records are about to go
      } else if (List == F->Links->LinksListView) {
        F->Links->ForgetLinkRows();  // and so are its link entries
      }
    }
  }
  for (ZEZTree* Tree : {R->ResultsTreeView, R->StyleMessagesTreeView, R->AccessibilityTreeView}) {
    if (Tree != nullptr && Tree->Tag() == Key(D)) {
      Tree->Items()->Clear();
      Tree->SetTag(0);
      Cleared = true;
    }
  }
  // The structure editors may show the document's structure text, which is about to go.
  TEasyEditSource* Placeholder =
      prg != nullptr && prg->volatileState != nullptr ? prg->volatileState->structurePlaceholderSource : nullptr;
  for (TEasyEdit* Edit : {R->StructureEdit, F->Structure->StructureEdit2}) {
    // The structure text carries no tag, so the editor's source is compared with the document's
    // own.
    if (Edit != nullptr && D->structureText != nullptr && Edit->EditSource() == D->structureText) {
      if (Placeholder != nullptr) {
        Edit->SetEditSource(Placeholder);
      }
      Cleared = true;
    }
  }
  if (Cleared) {
    EmptyMessagePane();
    // The remembered message and tree node belong to what was just emptied. They are reset so that
    // a later click does not look for them.
    if (prg != nullptr && prg->volatileState != nullptr) {
      prg->volatileState->lastResultsListItem = nullptr;
      prg->volatileState->lastResultsTreeNode = nullptr;
    }
  }
  return Cleared;
}
