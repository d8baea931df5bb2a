// A Shell page of the resource window: its components and the commands on them.
#include "mainwindow/Shellpane.h"

#include "core/Prgclass.h"
#include "core/Stringarraystore.h"
#include "mainwindow/Programrunning.h"
#include "mainwindow/Quickeditmainform.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// A page's component classes as a type list (led by void, so that a generated list can follow with commas).
template <class... C>
struct TClasses {};
template <class Fields>
struct TClassesOfFields;
template <class... C>
struct TClassesOfFields<std::tuple<C*&...>> {
  using Type = TClasses<void, C...>;
};

// Each page's components as the layout lists them: their names and their classes.
constexpr const char* FirstPageNames[] = {
#define LAYOUT_COMPONENT(Class, Name) #Name,
#include "mainwindow/Shellpane1_members.inc"
};
constexpr const char* SecondPageNames[] = {
#define LAYOUT_COMPONENT(Class, Name) #Name,
#include "mainwindow/Shellpane2_members.inc"
};
using TFirstPageClasses = TClasses<void
#define LAYOUT_COMPONENT(Class, Name) , Class
#include "mainwindow/Shellpane1_members.inc"
                                   >;
using TSecondPageClasses = TClasses<void
#define LAYOUT_COMPONENT(Class, Name) , Class
#include "mainwindow/Shellpane2_members.inc"
                                    >;

template <class... C, std::size_t... I>
void BindByPosition(const TComponent& Owner, std::tuple<C*&...> Fields, const char* const* Names,
                    std::index_sequence<I...>) {
  ((std::get<I>(Fields) = dynamic_cast<C*>(Owner.FindComponent(Names[I]))), ...);
}

// The settings of each page.
struct TPageSettings {
  StrStore interfaceclass::*Folder;
  int interfaceclass::*SortColumn;
  int interfaceclass::*FilterIndex;
};
const TPageSettings PageSettings[] = {
    {&interfaceclass::selectedFolder, &interfaceclass::resourceSortColumn, &interfaceclass::shellListFileFilter},
    {&interfaceclass::selectedFolder2, &interfaceclass::resourceSortColumn2, &interfaceclass::shellListFileFilter2}};

// The filter part of an entry such as "HTML Documents (*.htm;*.html)": what follows the first "(", trimmed, less
// a final ")"; false when the entry has no "(" or no final ")".
bool FilterOfEntry(const std::string& Entry, std::string& Filter) {
  const std::size_t Open = Entry.find('(');
  if (Open == std::string::npos) {
    return false;
  }
  std::string Rest = Trim(Entry.substr(Open + 1));
  if (Rest.empty() || Rest.back() != ')') {
    return false;
  }
  Rest.pop_back();
  Filter = Rest;
  return true;
}

}  // namespace

TShellPane::TShellPane(TZUBQEForm& AForm, int AIndex) : Form(AForm), Index(AIndex == 0 ? 0 : 1) {
  using TFields = decltype(Components());
  using TPaneClasses = TClassesOfFields<TFields>::Type;
  static_assert(std::is_same_v<TFirstPageClasses, TPaneClasses> && std::is_same_v<TSecondPageClasses, TPaneClasses>,
                "the fields of a Shell pane follow the components of each Shell page in the layout");
  constexpr std::size_t Count = std::tuple_size_v<TFields>;
  static_assert(std::size(FirstPageNames) == Count && std::size(SecondPageNames) == Count);
  BindByPosition(Form, Components(), Index == 0 ? FirstPageNames : SecondPageNames, std::make_index_sequence<Count>());
}

void TShellPane::RestoreSortColumn() {
  if (List != nullptr) {
    List->SetSortColumn(prg->interface->*PageSettings[Index].SortColumn);
  }
}

void TShellPane::ShowStoredFolder() {
  const StrStore& Folder = prg->interface->*PageSettings[Index].Folder;
  Tree->SetShellList(List);
  try {
    Tree->SetSelectedPathName(Folder.text ? Folder.text : "");
  } catch (const Exception&) {
    // A stored folder that no longer exists leaves the tree at its root.
  }
}

TShellPane::~TShellPane() {
  // The page may outlive the pane (the window's components go after it): its hook then does nothing.
  *Self = nullptr;
}

void TShellPane::FillCombo(const std::vector<std::string>& Entries) {
  TStrings* Items = FilterCombo->Items();
  Items->BeginUpdate();
  Items->Clear();
  for (const std::string& Entry : Entries) {
    Items->Add(Entry);
  }
  Items->EndUpdate();
  FilterCombo->SetText(Entries.empty() ? "" : Entries.front());
  FilterCombo->SetSelLength(0);
}

void TShellPane::FillFilters(StringArrayStore& Filters) {
  if (FilterCombo == nullptr) {
    return;
  }
  std::vector<std::string> Entries;
  Entries.reserve(static_cast<std::size_t>(std::max(Filters.getCount(), 0)));
  for (int I = 0; I < Filters.getCount(); ++I) {
    const char* Entry = Filters.getString(I);
    Entries.emplace_back(Entry != nullptr ? Entry : "");
  }
  const bool Shown = Sheet == nullptr || Sheet->Visible() || FilterCombo->HandleAllocated();
  if (Shown) {
    FiltersPending = false;
    PendingFilters.clear();
    PendingItemIndex = -1;
    FillCombo(Entries);
    return;
  }
  FiltersPending = true;
  PendingFilters = std::move(Entries);
  PendingItemIndex = -1;
  if (!SheetHooked) {
    SheetHooked = true;
    Sheet->OnShow = [Pane = Self, Previous = Sheet->OnShow](TObject* Sender) {
      if (*Pane != nullptr) {
        (*Pane)->FillPendingFilters();
      }
      if (Previous) {
        Previous(Sender);
      }
    };
  }
}

void TShellPane::FillPendingFilters() {
  if (!FiltersPending) {
    return;
  }
  FiltersPending = false;
  const std::vector<std::string> Entries = std::move(PendingFilters);
  PendingFilters.clear();
  const int ItemIndex = PendingItemIndex;
  PendingItemIndex = -1;
  if (!FilterCombo->HandleAllocated() || (FilterCombo->Items()->Count() == 0 && FilterCombo->Text().empty())) {
    FillCombo(Entries);
    if (ItemIndex >= 0) {
      FilterCombo->SetItemIndex(ItemIndex);
    }
    return;
  }
  // The combo was made and used before its page showed: what was put in it came after the entries and stays, its
  // text and chosen item too, as if the entries had been there from the start.
  const std::string Text = FilterCombo->Text();
  TStrings* Items = FilterCombo->Items();
  Items->BeginUpdate();
  for (std::size_t I = 0; I < Entries.size(); ++I) {
    Items->Insert(static_cast<int>(I), Entries[I]);
  }
  Items->EndUpdate();
  FilterCombo->SetText(Text);
}

void TShellPane::RestoreFilter() {
  if (FilterCombo == nullptr) {
    return;
  }
  const int Stored = prg->interface->*PageSettings[Index].FilterIndex;
  if (FiltersPending && !FilterCombo->HandleAllocated() && Stored >= 0 &&
      Stored < static_cast<int>(PendingFilters.size())) {
    PendingItemIndex = Stored;
    if (ProgramRunning() && List != nullptr) {
      (void)ApplyEntry(PendingFilters[static_cast<std::size_t>(Stored)], Stored);  // no filter: nothing changes
    }
    return;
  }
  FillPendingFilters();
  FilterCombo->SetItemIndex(Stored);
  Form.ShellListFileFilterComboChange(FilterCombo);
}

bool TShellPane::ApplyEntry(const std::string& Entry, int ItemIndex) {
  std::string Filter;
  if (!FilterOfEntry(Entry, Filter)) {
    return false;
  }
  List->SetFileFilter(Filter);
  prg->interface->*PageSettings[Index].FilterIndex = ItemIndex;
  return true;
}

void TShellPane::ApplyFilter() {
  if (FilterCombo == nullptr || List == nullptr) {
    return;
  }
  FillPendingFilters();
  (void)ApplyEntry(FilterCombo->Text(), FilterCombo->ItemIndex());  // no filter: nothing changes
}

void TShellPane::OpenSelected() {
  if (List == nullptr) {
    return;
  }
  // The names first: opening a document may refresh the list under the loop.
  std::vector<std::string> Names;
  TListItems* Items = List->Items();
  for (int I = 0; I < Items->Count(); ++I) {
    TListItem* Item = Items->Item(I);
    if (!Item->Selected()) {
      continue;
    }
    if (TPTShListData* Data = List->GetDataFromItem(Item)) {
      Names.push_back(Data->GetPathName());
    }
  }
  for (const std::string& Name : Names) {
    if (!ProgramRunning()) {
      return;
    }
    (void)Form.AddNewFileTab(nullptr, Name.c_str(), 0, nullptr);  // a file that cannot be opened says so itself
  }
}

void TShellPane::Refresh() {
  if (List != nullptr) {
    List->RefreshItems();
  }
}

void TShellPane::NewFolder() {
  if (List != nullptr) {
    (void)List->CreateNewFolder(true);  // a folder that cannot be made is reported by the shell
  }
}

void TShellPane::GoUp() {
  if (Tree != nullptr) {
    Tree->GoUp(1);
  }
}

void TShellPane::SetDynamicRefresh(bool Dynamic) {
  if (Tree != nullptr) {
    TPTShellTreeOptions Options = Tree->Options();
    Dynamic ? Options.Include(ptstoDynamicRefresh) : Options.Exclude(ptstoDynamicRefresh);
    Tree->SetOptions(Options);
  }
  if (List != nullptr) {
    TPTShellListOptions Options = List->Options();
    Dynamic ? Options.Include(ptsloDynamicRefresh) : Options.Exclude(ptsloDynamicRefresh);
    List->SetOptions(Options);
  }
}
