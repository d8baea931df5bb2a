// The main window's shell panes and Opened list: opening files from a list, the filter boxes, the commands that
// act on the Shell page shown, the Opened page's commands, and the open and save dialogs' own view settings.
#include "MainFormFixture.h"

#include "core/Fileinfoclass.h"
#include "core/Prgclass.h"

#include "mainwindow/Openedpane.h"
#include "mainwindow/Shellpane.h"
#include "platform/controls/Menus.h"
#include "platform/controls/TestHarness.h"
#include "shell/Uptopendlg.h"
#include "tests/shell/ShellTestHome.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class MainFormShellTest : public MainFormTest {
protected:
  // The shell panes show the home folder's files.
  ShellTest::THome Home;
  std::string Files;

  void SetUp() override {
    MainFormTest::SetUp();
    ASSERT_EQ(Form->UpdateTabControls(), 0);
    Form->Show();
    Files = Home / "files";
    std::filesystem::create_directories(Files + "/inner");
    for (const char* Name : {"a.html", "b.html", "c.html"}) {
      std::ofstream(Files + "/" + Name) << "<p>" << Name << "</p>\n";
    }
  }

  Strings DocumentNames() {
    Strings Out;
    PointerArrayManager* Documents = prg->volatileState->documents;
    for (int I = 0; I < Documents->getCount(); ++I) {
      Out.emplace_back(static_cast<fileinfoclass*>(Documents->getPointer(I))->GetName(NAME_FILE_PART));
    }
    return Out;
  }

  // Shows a folder in a Shell page's list.
  void ShowFolder(TPTShellTree* Tree, TPTShellList* List, const std::string& Folder) {
    Tree->SetSelectedPathName(Folder);
    ASSERT_TRUE(Harness::RunUntil([&] { return List->Items()->Count() >= 3; }, 5000));
  }

  TListItem* ItemNamed(TPTShellList* List, const std::string& Name) {
    for (int I = 0; I < List->Items()->Count(); ++I) {
      TPTShListData* Data = List->GetDataFromItem(List->Items()->Item(I));
      if (Data != nullptr && Data->GetFilename() == Name) {
        return List->Items()->Item(I);
      }
    }
    return nullptr;
  }

  void ShowPage(TTabSheet* Page) {
    Form->ResourcePageControl->SetActivePage(Page);
    Form->ResourcePageControlChange(Form->ResourcePageControl);
  }
};

// A program started from the desktop's menus works in the file system's root: a new user's panes and file dialogs
// start in the home folder instead, and the dialogs go on from the folder last chosen in them.
TEST_F(MainFormShellTest, TheShellPanesAndFileDialogsOfANewUserStartInTheHomeFolder) {
  for (int Page = 0; Page < 2; ++Page) {
    ShowPage(Form->Shells[Page]->Sheet);
    EXPECT_TRUE(
        Harness::RunUntil([&] { return Form->Shells[Page]->Tree->GetSelectedPathName() == Home.Path(); }, 5000))
        << Page << ": " << Form->Shells[Page]->Tree->GetSelectedPathName();
  }
  ShowPage(Form->Shells[0]->Sheet);
  EXPECT_EQ(Form->DialogStartFolder(""), Home.Path());
  EXPECT_EQ(Form->DialogStartFolder(Files), Files);
  ShowFolder(Form->Shells[0]->Tree, Form->Shells[0]->List, Files);
  EXPECT_EQ(Form->DialogStartFolder(""), Files);
  // The desktop at the top of the tree is no folder of the file system.
  Form->Shells[0]->Tree->SetSelected(Form->Shells[0]->Tree->Items()->GetFirstNode());
  ASSERT_EQ(Form->Shells[0]->Tree->GetSelectedPathName(), "");
  EXPECT_EQ(Form->DialogStartFolder(""), Home.Path());
}

TEST_F(MainFormShellTest, DoubleClickOpensEverySelectedFileInListOrder) {
  ShowFolder(Form->Shells[0]->Tree, Form->Shells[0]->List, Files);
  for (const char* Name : {"c.html", "a.html", "b.html"}) {
    TListItem* Item = ItemNamed(Form->Shells[0]->List, Name);
    ASSERT_NE(Item, nullptr) << Name;
    Item->SetSelected(true);
  }
  bool Handled = false;
  Form->ShellListDblClickOpen(Form->Shells[0]->List, Handled);
  EXPECT_TRUE(Handled);
  EXPECT_EQ(DocumentNames(), (Strings{"a.html", "b.html", "c.html"}));
}

// Entries whose filter cannot be read change neither the list's filter nor the stored choice.
TEST_F(MainFormShellTest, FilterEntriesApplyOnlyWithTheirParentheses) {
  struct Case {
    const char* Entry;
    const char* Filter;  // null: unchanged
  };
  const Case Cases[] = {{"HTML Documents (*.htm;*.html)", "*.htm;*.html"},
                        {"Style Sheets ( *.css) ", "*.css"},
                        {"No Filter Here", nullptr},
                        {"Open Only (*.txt", nullptr},
                        {"Closed Later (*.js) trailing", nullptr}};
  TComboBox* Combo = Form->Shells[1]->FilterCombo;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Entry);
    Form->Shells[1]->List->SetFileFilter("*.keep");
    prg->interface->shellListFileFilter2 = 7;
    Combo->Items()->Add(C.Entry);
    Combo->SetItemIndex(Combo->Items()->Count() - 1);
    Combo->SetText(C.Entry);
    Form->ShellListFileFilterComboChange(Combo);
    if (C.Filter != nullptr) {
      EXPECT_EQ(Form->Shells[1]->List->FileFilter(), C.Filter);
      EXPECT_EQ(prg->interface->shellListFileFilter2, Combo->Items()->Count() - 1);
    } else {
      EXPECT_EQ(Form->Shells[1]->List->FileFilter(), "*.keep");
      EXPECT_EQ(prg->interface->shellListFileFilter2, 7);
    }
  }
}

TEST_F(MainFormShellTest, FilterBoxesAreFilledFromTheStoredList) {
  ASSERT_GT(prg->interface->fileFilters.getCount(), 0);
  ASSERT_EQ(Form->FillFileFilterCombos(0), 0);
  for (const auto& Pane : Form->Shells) {
    ShowPage(Pane->Sheet);
    TComboBox* Combo = Pane->FilterCombo;
    EXPECT_EQ(Combo->Items()->Count(), prg->interface->fileFilters.getCount());
    EXPECT_EQ(Combo->Text(), prg->interface->fileFilters.getString(0));
  }
}

// A page not shown takes its stored filter at once in its list; its combo shows the stored entry when it is shown
// (and is not made before: the window shown at start-up makes no combo of the second page).
TEST_F(MainFormShellTest, AHiddenPageFiltersAtOnceAndShowsItsEntryWithThePage) {
  EXPECT_FALSE(Form->Shells[1]->FilterCombo->HandleAllocated());
  ShowPage(Form->Shells[0]->Sheet);
  ASSERT_EQ(Form->FillFileFilterCombos(0), 0);
  StringArrayStore& Filters = prg->interface->fileFilters;
  ASSERT_GT(Filters.getCount(), 1);
  const std::string Entry = Filters.getString(1);
  const std::size_t Open = Entry.find('(');
  ASSERT_NE(Open, std::string::npos);
  ASSERT_EQ(Entry.back(), ')');
  prg->interface->shellListFileFilter2 = 1;
  Form->Shells[1]->RestoreFilter();
  EXPECT_EQ(Form->Shells[1]->List->FileFilter(), Entry.substr(Open + 1, Entry.size() - Open - 2));
  TComboBox* Combo = Form->Shells[1]->FilterCombo;
  EXPECT_FALSE(Combo->HandleAllocated());

  ShowPage(Form->Shells[1]->Sheet);
  EXPECT_EQ(Combo->Items()->Count(), Filters.getCount());
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->Text(), Entry);
  EXPECT_EQ(prg->interface->shellListFileFilter2, 1);
}

// A hidden page's combo used before the page shows holds what it would have held had it been filled at once: the
// stored entries first, then what was put in it, with its text and chosen item kept when the page shows.
TEST_F(MainFormShellTest, AHiddenPageComboUsedBeforeItShowsKeepsTheStoredEntriesFirst) {
  ShowPage(Form->Shells[0]->Sheet);
  ASSERT_EQ(Form->FillFileFilterCombos(0), 0);
  StringArrayStore& Filters = prg->interface->fileFilters;
  TComboBox* Combo = Form->Shells[1]->FilterCombo;
  const std::string Added = "Scripts (*.js)";
  Combo->Items()->Add(Added);
  Combo->SetItemIndex(Combo->Items()->Count() - 1);
  Combo->SetText(Added);

  ShowPage(Form->Shells[1]->Sheet);
  ASSERT_EQ(Combo->Items()->Count(), Filters.getCount() + 1);
  EXPECT_EQ(Combo->Items()->Strings(0), Filters.getString(0));
  EXPECT_EQ(Combo->Items()->Strings(Filters.getCount()), Added);
  EXPECT_EQ(Combo->ItemIndex(), Filters.getCount());
  EXPECT_EQ(Combo->Text(), Added);
}

TEST_F(MainFormShellTest, UpAndNewFolderActOnTheShellPageShown) {
  ShowFolder(Form->Shells[0]->Tree, Form->Shells[0]->List, Files);
  ShowPage(Form->Shells[1]->Sheet);
  ShowFolder(Form->Shells[1]->Tree, Form->Shells[1]->List, Files);
  EXPECT_TRUE(Form->ShellGoUpBtn->Enabled());
  EXPECT_EQ(Form->GetActiveShellTree(1), Form->Shells[1]->Tree);
  EXPECT_EQ(Form->GetActiveShellTree(0), nullptr);
  Form->ShellGoUpBtnClick(Form->ShellGoUpBtn);
  EXPECT_EQ(Form->Shells[1]->Tree->GetSelectedPathName(), Home.Path());
  EXPECT_EQ(Form->Shells[0]->Tree->GetSelectedPathName(), Files);

  ShowPage(Form->Shells[0]->Sheet);
  EXPECT_EQ(Form->GetActiveShellTree(1), Form->Shells[0]->Tree);
  const int Before = Form->Shells[0]->List->Items()->Count();
  Form->ShellListNewFolderClick(nullptr);
  Harness::RunUntil([&] { return Form->Shells[0]->List->IsEditing(); }, 2000);
  if (Form->Shells[0]->List->IsEditing()) {
    Harness::KeyPress(VK_RETURN);
  }
  ASSERT_TRUE(Harness::RunUntil([&] { return Form->Shells[0]->List->Items()->Count() == Before + 1; }, 5000));
  int Folders = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(Files)) {
    Folders += Entry.is_directory() ? 1 : 0;
  }
  EXPECT_EQ(Folders, 2);

  ShowPage(Form->Opened->OpenedTabSheet);
  EXPECT_FALSE(Form->ShellGoUpBtn->Enabled());
  Form->ShellGoUpBtnClick(Form->ShellGoUpBtn);
  Form->ShellListNewFolderClick(nullptr);
  EXPECT_EQ(Form->Shells[0]->Tree->GetSelectedPathName(), Files);
  EXPECT_EQ(Form->Shells[1]->Tree->GetSelectedPathName(), Home.Path());
}

TEST_F(MainFormShellTest, OpenedPageSelectsSortsAndRefreshes) {
  for (const char* Name : {"b.html", "a.html"}) {
    ASSERT_EQ(Form->AddNewFileTab(nullptr, (Files + "/" + Name).c_str(), 0, nullptr), 0);
  }
  ShowPage(Form->Opened->OpenedTabSheet);
  ASSERT_EQ(Form->RefillOpenedList(1), 0);
  TListItems* Rows = Form->Opened->OpenedListView->Items();
  ASSERT_EQ(Rows->Count(), 2);
  auto RowNames = [&] {
    Strings Out;
    for (int I = 0; I < Rows->Count(); ++I) {
      Out.emplace_back(static_cast<fileinfoclass*>(Rows->Item(I)->Data)->GetName(NAME_FILE_PART));
    }
    return Out;
  };
  const Strings First = RowNames();
  Form->OpenedListViewColumnClick(Form->Opened->OpenedListView, Form->Opened->OpenedListView->Columns()->Items(0));
  const Strings Second = RowNames();
  EXPECT_EQ(Second, (Strings{First[1], First[0]}));  // the name column again turns the order round

  // A click selects the row's document.
  fileinfoclass* Wanted = static_cast<fileinfoclass*>(Rows->Item(0)->Data);
  if (Form->GetCurrentFile() == Wanted) {
    Wanted = static_cast<fileinfoclass*>(Rows->Item(1)->Data);
  }
  for (int I = 0; I < Rows->Count(); ++I) {
    Rows->Item(I)->SetSelected(Rows->Item(I)->Data == Wanted);
  }
  Form->OpenedListViewClick(Form->Opened->OpenedListView);
  EXPECT_EQ(Form->GetCurrentFile(), Wanted);
  EXPECT_FALSE(Form->Opened->SelectingFromOpenedList);

  Rows->Clear();
  Form->OpenedRefreshClick(nullptr);
  EXPECT_EQ(Rows->Count(), 2);
}

// Each dialog keeps its own view style and sort column from one showing to the next.
TEST_F(MainFormShellTest, DialogsKeepTheirOwnViewSettings) {
  prg->interface->openDialogViewStyle = 3;
  prg->interface->openDialogSortColumn = 2;
  prg->interface->saveDialogViewStyle = 1;
  prg->interface->saveDialogSortColumn = -1;
  auto* Window = new TPTFrmOpenDlg(Application);
  Window->AfterConstruction();
  Form->PTOpenDialogFormShow(Window);
  EXPECT_EQ(Window->PTShellList1->ViewStyle(), vsReport);
  EXPECT_TRUE(Window->DetailsItem->Checked());
  EXPECT_EQ(Window->PTShellList1->SortColumn(), 2);
  Window->PTShellList1->SetViewStyle(vsList);
  Window->PTShellList1->SetSortColumn(-3);
  Form->PTOpenDialogFormClose(Window);
  EXPECT_EQ(prg->interface->openDialogViewStyle, 2);
  EXPECT_EQ(prg->interface->openDialogSortColumn, -3);
  delete Window;

  Window = new TPTFrmOpenDlg(Application);
  Window->AfterConstruction();
  Form->PTSaveDialogFormShow(Window);
  EXPECT_EQ(Window->PTShellList1->ViewStyle(), vsSmallIcon);
  EXPECT_EQ(Window->PTShellList1->SortColumn(), -1);
  Form->PTSaveDialogFormClose(Window);
  EXPECT_EQ(prg->interface->saveDialogViewStyle, 1);
  EXPECT_EQ(prg->interface->openDialogViewStyle, 2);
  delete Window;
}

}  // namespace
