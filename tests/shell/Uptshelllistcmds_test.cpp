// What a user does with the items of a shell list: opening with the mouse and the keys, going up, renaming in
// place, new folders, deleting, copying and pasting through the clipboard, the context menu, and dragging items
// to the tree and back.
#include "platform/win/ScrollBars.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "shell/Uptshelldata.h"
#include "tests/shell/ScriptedDropSource.h"
#include "tests/shell/UptshelllistFixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace ShellListTest;
using ShellListCommands = ShellListFixture;

// Uses lstat, so the name itself is tested: a symbolic link counts as existing even when its
// target is gone. Any failure of the call, not just a missing name, answers false.
bool Exists(const std::string& Path) {
  struct stat St {};
  return lstat(Path.c_str(), &St) == 0;
}

// The point is centred in height but sits 4 pixels in from the label's left edge, so it falls on
// the text even when the label is short. A label with Left 20, Top 40 and Bottom 56 gives (24,
// 48).
TPoint Centre(TListItem* Item) {
  const TRect R = Item->DisplayRect(drLabel);
  return Point(R.Left + 4, (R.Top + R.Bottom) / 2);
}

TEST_F(ShellListCommands, DoubleClickAndEnterOpenFoldersAndBackspaceGoesUp) {
  Open("docs");
  // Key presses in these tests name no window, so the list must hold the focus before Backspace or
  // Enter is sent.
  List->SetFocus();
  Harness::DoubleClick(List->Handle(), Centre(ItemNamed(List, "sub")));
  Harness::RunUntilIdle();
  EXPECT_EQ(List->Folder()->GetPathName(), Home / "docs/sub");
  Harness::KeyPress(VK_BACK);
  Harness::RunUntilIdle();
  EXPECT_EQ(List->Folder()->GetPathName(), Home / "docs");
  // Enter on a selected folder is the list's, not a dialog's default button.
  List->SetSelected(ItemNamed(List, "sub"));
  // The answer depends on the selected item: 1 claims Enter for a folder, and 0 for a file leaves
  // the key to the form. The real key press further down then shows that the claimed key opens the
  // folder.
  EXPECT_EQ(List->Perform(CM_WANTSPECIALKEY, VK_RETURN, 0), 1);
  List->SetSelected(ItemNamed(List, "c.txt"));
  EXPECT_EQ(List->Perform(CM_WANTSPECIALKEY, VK_RETURN, 0), 0);
  List->SetSelected(ItemNamed(List, "sub"));
  Harness::KeyPress(VK_RETURN);
  Harness::RunUntilIdle();
  EXPECT_EQ(List->Folder()->GetPathName(), Home / "docs/sub");
}

TEST_F(ShellListCommands, ShortcutsToFoldersAreFollowedAndFilesGoToTheOpenEvent) {
  // The shortcut and the file inside its target are made before the list opens, so the first fill
  // already has the link and the later one finds inside.txt.
  ASSERT_TRUE(SUCCEEDED(CreateQuickShortcut(Home / "docs/to-sub.desktop", Home / "docs/sub")));
  Home.MakeFile("docs/sub/inside.txt");
  Open("docs");
  int Opens = 0;
  // Setting Handled tells the list that the handler has dealt with the file. The counter then
  // separates the two routes: c.txt raises the event, while the folder link changes the list's
  // folder and leaves the count at 1.
  List->OnDblClickOpen = [&](TObject*, bool& Handled) {
    ++Opens;
    Handled = true;
  };
  List->SetSelected(ItemNamed(List, "c.txt"));
  List->OpenSelectedItems();
  EXPECT_EQ(Opens, 1);
  EXPECT_EQ(List->Folder()->GetPathName(), Home / "docs");
  TListItem* Link = nullptr;
  // The link is found by the file name in its shell data, not by its caption, so the test does not
  // depend on how the list displays a .desktop file. The loop ends at the first match.
  for (int I = 0; I < List->Items()->Count() && !Link; ++I) {
    if (List->GetShListData(I)->GetFilename() == "to-sub.desktop") {
      Link = List->Items()->Item(I);
    }
  }
  ASSERT_NE(Link, nullptr);
  List->OpenItem(Link);
  EXPECT_EQ(Opens, 1);
  EXPECT_EQ(List->Folder()->GetPathName(), Home / "docs/sub");
  EXPECT_EQ(Names(List), "inside.txt");
}

TEST_F(ShellListCommands, F2RenamesInPlaceAndARefusedNameKeepsTheCaption) {
  Open("docs");
  List->SetFocus();
  TListItem* B = ItemNamed(List, "b.html");
  List->SetSelected(B);
  // Selection and focus are separate item states. Both are put on the same item so that F2 has one
  // possible target.
  B->SetFocused(true);
  Harness::KeyPress(VK_F2);
  Harness::RunUntilIdle();
  ASSERT_TRUE(List->IsEditing());
  // The two leading spaces and the trailing one must be gone from both the file name and the
  // caption, so the edit is trimmed before the rename.
  Harness::TypeText("  renamed.html ");
  Harness::KeyPress(VK_RETURN);
  Harness::RunUntilIdle();
  EXPECT_FALSE(List->IsEditing());
  EXPECT_TRUE(Exists(Home / "docs/renamed.html"));
  EXPECT_FALSE(Exists(Home / "docs/b.html"));
  EXPECT_EQ(B->Caption(), "renamed.html");
  // B is still the same item after the rename; its stored id has to follow the new name, or later
  // commands on it would go to a path that no longer exists.
  EXPECT_EQ(List->GetDataFromItem(B)->GetPathName(), Home / "docs/renamed.html");
  // The rename's own change notice is the one the list drops.
  EXPECT_TRUE(Harness::RunUntil([&] { return !List->SuppressNextNotice(); }, 3000));
  TListItem* C = ItemNamed(List, "c.txt");
  List->SetSelected(C);
  C->SetFocused(true);
  // Enter on the name as it stands renames nothing, so no notice is waited for to be dropped.
  Harness::KeyPress(VK_F2);
  Harness::RunUntilIdle();
  ASSERT_TRUE(List->IsEditing());
  Harness::KeyPress(VK_RETURN);
  Harness::RunUntilIdle();
  EXPECT_FALSE(List->SuppressNextNotice());
  EXPECT_EQ(C->Caption(), "c.txt");
  // The third edit asks for a name that another file in the folder already has. The rename has to
  // fail with a message, leave c.txt on disk and put the old caption back.
  Harness::KeyPress(VK_F2);
  Harness::RunUntilIdle();
  Harness::TypeText("a.htm");
  Harness::KeyPress(VK_RETURN);
  Harness::RunUntilIdle();
  EXPECT_EQ(C->Caption(), "c.txt");
  EXPECT_TRUE(Exists(Home / "docs/c.txt"));
  ASSERT_FALSE(Dialogs.Shown().empty());
  EXPECT_NE(Dialogs.Shown().back().Text.find("already exists"), std::string::npos);
}

TEST_F(ShellListCommands, NewFoldersTakeTheNextFreeNameAndStartRenaming) {
  Open("docs");
  // The argument decides whether the new item goes straight into editing; the folder is made on
  // disk either way.
  ASSERT_TRUE(List->CreateNewFolder(true));
  Harness::RunUntilIdle();
  EXPECT_TRUE(Exists(Home / "docs/New Folder"));
  ASSERT_TRUE(List->IsEditing());
  EXPECT_EQ(List->ItemFocused()->Caption(), "New Folder");
  // Escape ends the edit without undoing the folder. "New Folder" therefore stays taken, and the
  // next call has to move on to "New Folder (2)".
  Harness::KeyPress(VK_ESCAPE);
  Harness::RunUntilIdle();
  ASSERT_TRUE(List->CreateNewFolder(false));
  Harness::RunUntilIdle();
  EXPECT_FALSE(List->IsEditing());
  EXPECT_NE(ItemNamed(List, "New Folder (2)"), nullptr);
  // The new folders come at the end, unsorted, like every merged item.
  EXPECT_EQ(Names(List), "sub,.hidden,a.htm,b.html,c.txt,New Folder,New Folder (2)");
}

// With every long name taken the short names follow; when every name is taken one box says so; a folder that
// cannot be made for another reason is told once, with that reason, and no second round or untrue "already
// exists" follows.
TEST_F(ShellListCommands, NewFolderNamesFallBackToShortOnesAndAFailureIsToldOnce) {
  Open("docs");
  // Together with the loop this takes 50 names: the plain one and numbers 2 to 50. The next free
  // name is then the first short one, "fldr".
  Home.MakeDir("docs/New Folder");
  for (int N = 2; N <= 50; ++N) {
    Home.MakeDir("docs/New Folder (" + std::to_string(N) + ")");
  }
  const std::size_t Before = Dialogs.Shown().size();
  ASSERT_TRUE(List->CreateNewFolder(false));
  EXPECT_TRUE(Exists(Home / "docs/fldr"));
  // "fldr" was made through the list and "fldr2" is made here, so the direct call below must skip
  // both and report "fldr3" through Name. Passing over taken names shows no dialog, which the
  // unchanged count confirms.
  Home.MakeDir("docs/fldr2");
  std::string Name;
  ASSERT_TRUE(PTShCreateNewFolder(Home / "docs", Name));
  EXPECT_EQ(Name, "fldr3");
  EXPECT_EQ(Dialogs.Shown().size(), Before);
  const struct {
    std::string Folder;
    DWORD Reason;
  } Cases[] = {
      {Home / "docs/a.htm", static_cast<DWORD>(ERROR_PATH_NOT_FOUND)},  // a file: no folder can be made in it
      {Home / "docs", static_cast<DWORD>(ERROR_ALREADY_EXISTS)},        // every name taken
  };
  // This must come after the "fldr3" check. With fldr, fldr2 and fldr3 already there, numbers 4 to
  // 50 use up the last short names, and the second case then has nothing left to try.
  for (int N = 4; N <= 50; ++N) {
    Home.MakeDir("docs/fldr" + std::to_string(N));
  }
  for (const auto& C : Cases) {
    const std::size_t Seen = Dialogs.Shown().size();
    // Name starts with a value so that the empty string afterwards proves the failed call cleared
    // it, not that it was never set.
    Name = "kept";
    EXPECT_FALSE(PTShCreateNewFolder(C.Folder, Name)) << C.Folder;
    EXPECT_EQ(Name, "");
    const auto Shown = Dialogs.Shown();
    ASSERT_EQ(Shown.size(), Seen + 1) << C.Folder;
    // rfind with position 0 can match only at the start, so this is a prefix test. The system's
    // reason that follows is looked for separately, because it differs between the cases.
    EXPECT_EQ(Shown.back().Text.rfind("Unable to create the folder 'New Folder'\n\n", 0), 0u) << Shown.back().Text;
    EXPECT_NE(Shown.back().Text.find(PTSysErrorMessage(C.Reason)), std::string::npos) << Shown.back().Text;
    EXPECT_EQ(Shown.back().Caption, "New Folder");
  }
}

TEST_F(ShellListCommands, DelAndShiftDelSendTheSelectionToTheTrash) {
  Open("docs");
  List->SetMultiSelect(true);
  List->SetFocus();
  List->SetSelected(ItemNamed(List, "a.htm"));
  Harness::KeyPress(VK_DELETE);
  Harness::RunUntilIdle();
  EXPECT_FALSE(Exists(Home / "docs/a.htm"));
  EXPECT_TRUE(Exists(Home / ".local/share/Trash/files/a.htm"));
  EXPECT_EQ(Names(List), "sub,.hidden,b.html,c.txt");
  // b.html is selected both before and after c.txt is set through the list, so the test does not
  // depend on whether List->SetSelected clears other selections. The count of 2 is checked before
  // the key deletes anything.
  ItemNamed(List, "b.html")->SetSelected(true);
  List->SetSelected(ItemNamed(List, "c.txt"));
  ItemNamed(List, "b.html")->SetSelected(true);
  EXPECT_EQ(List->ShellSelCount(), 2);
  // The three flags are modifier keys, Shift first and Ctrl second. Here Shift is held, and both
  // selected files must leave the list.
  Harness::KeyPress(VK_DELETE, {true, false, false});
  Harness::RunUntilIdle();
  EXPECT_EQ(Names(List), "sub,.hidden");
  // A verb that the items' menu does not have runs nothing (it does not fall back to opening them).
  List->Folder()->SetIdList(nullptr);
  // Recording is state shared by the whole program. It is cleared first so that an empty result
  // speaks for this one command, and switched off afterwards so that later tests start without it.
  ClearShellExecuteRecords();
  SetShellExecuteRecording(true);
  EXPECT_TRUE(FAILED(List->DoCommandForItem(ItemNamed(List, "Home"), "delete")));
  EXPECT_TRUE(ShellExecuteRecords().empty());
  SetShellExecuteRecording(false);
}

TEST_F(ShellListCommands, CtrlCAndCtrlVCopyThroughTheClipboardAndCtrlASelectsAll) {
  Open("docs");
  List->SetMultiSelect(true);
  List->SetFocus();
  List->SetSelected(ItemNamed(List, "a.htm"));
  ItemNamed(List, "c.txt")->SetSelected(true);
  Harness::KeyPress('C', {false, true, false});
  Harness::RunUntilIdle();
  // Opening the folder replaces the list's items, so the paste that follows relies on the
  // clipboard alone and not on the old selection.
  List->OpenItem(ItemNamed(List, "sub"));
  List->SetFocus();
  Harness::KeyPress('V', {false, true, false});
  Harness::RunUntilIdle();
  EXPECT_TRUE(Exists(Home / "docs/sub/a.htm"));
  EXPECT_TRUE(Exists(Home / "docs/sub/c.txt"));
  EXPECT_TRUE(Exists(Home / "docs/a.htm"));
  EXPECT_EQ(Names(List), "a.htm,c.txt");
  Harness::KeyPress('A', {false, true, false});
  Harness::RunUntilIdle();
  EXPECT_EQ(List->SelCount(), 2);
  // Cut and paste moves; names that exist get a number.
  Harness::KeyPress('X', {false, true, false});
  Harness::RunUntilIdle();
  List->GoUp(1);
  List->SetFocus();
  // With nothing selected, the paste can only be meant for the list's own folder, docs, and not
  // for a folder item in it.
  List->ClearSelection();
  Harness::KeyPress('V', {false, true, false});
  Harness::RunUntilIdle();
  EXPECT_FALSE(Exists(Home / "docs/sub/c.txt"));
  // docs still holds the c.txt that was copied earlier, so the moved file takes a number before
  // its extension. The name in docs/sub is gone, which tells the move from a copy.
  EXPECT_TRUE(Exists(Home / "docs/c (2).txt"));
  EXPECT_NE(ItemNamed(List, "c (2).txt"), nullptr);
}

TEST_F(ShellListCommands, TheWheelScrollsRowsInTheReportAndColumnsInTheListStyle) {
  // Adding 100 gives f100.txt to f179.txt: names of equal length whose text order is also their
  // number order.
  for (int I = 0; I < 80; ++I) {
    Home.MakeFile("docs/f" + std::to_string(100 + I) + ".txt");
  }
  Open("docs");
  List->SetFocus();
  Harness::Wheel(List->Handle(), Point(50, 80), -1);
  Harness::RunUntilIdle();
  EXPECT_GT(List->TopItem()->Index(), 0);
  List->SetViewStyle(vsList);
  // Changing the style must bring the list back to its start; otherwise the position read below
  // would not measure this one wheel step.
  ASSERT_EQ(List->TopItem()->Index(), 0);
  Harness::Wheel(List->Handle(), Point(50, 80), -1);
  Harness::RunUntilIdle();
  SCROLLINFO Info;
  // The mask asks for the scroll position alone, so nPos is the one field to read afterwards.
  Info.fMask = SIF_POS;
  GetScrollInfo(List->Handle(), SB_HORZ, &Info);
  EXPECT_EQ(Info.nPos, 1);  // one column along
}

// Answers the context menu after a change notice arrived while it was open.
class TNoticeDuringMenu final : public TDialogService {
public:
  // SendMessage returns after the window has handled the message, so the notice reaches the list
  // while it is still inside its menu call. Any other kind of dialog just gets the stored answer.
  TDialogAnswer Run(const TDialogRequest& Request) override {
    Requests.push_back(Request);
    if (Request.Kind == "PopupMenu") {
      SendMessage(List, AM_CHANGENOTIFY, 0, 0);
    }
    return TDialogAnswer(Answer);
  }
  HWND List = 0;
  int Answer = 0;
  std::vector<TDialogRequest> Requests;
};

TEST_F(ShellListCommands, TheContextMenuDropsNoticesAndRunsItsCommand) {
  Open("docs");
  TListItem* Sub = ItemNamed(List, "sub");
  List->SetSelected(Sub);
  Sub->SetFocused(true);
  TNoticeDuringMenu Menu;
  Menu.List = List->Handle();
  SetDialogService(&Menu);
  List->ProcessMenuForAllSelected(Centre(Sub));
  ASSERT_EQ(Menu.Requests.size(), 1u);
  // The request text lists each caption with its command id after a tab. Ids are 1000 plus the
  // shell command, so answering 1000 + ShellCmdRename below picks this very entry.
  EXPECT_NE(Menu.Requests[0].Text.find("Rena&me\t1018"), std::string::npos) << Menu.Requests[0].Text;
  // An idle timer shows that the notice was dropped, not kept for a refresh after the menu closed.
  EXPECT_FALSE(List->RefreshTimer()->Enabled());
  EXPECT_FALSE(List->InDragOrMenu());
  Menu.Answer = 1000 + ShellCmdRename;
  List->ProcessMenu(Sub, Centre(Sub));
  EXPECT_TRUE(List->IsEditing());
  Harness::KeyPress(VK_ESCAPE);
  Harness::RunUntilIdle();
  Menu.Answer = 1000 + ShellCmdDelete;
  // The point belongs to the sub item, yet c.txt is deleted: the item passed in decides what the
  // command works on, and the point merely places the menu.
  List->ProcessMenu(ItemNamed(List, "c.txt"), Centre(Sub));
  EXPECT_FALSE(Exists(Home / "docs/c.txt"));
  EXPECT_EQ(ItemNamed(List, "c.txt"), nullptr);  // refreshed after the command
  SetDialogService(&Dialogs);
}

// A list whose drop source walks a script of input steps, one per check of the drag loop.
class TScriptedList : public TPTShellList {
public:
  using TPTShellList::TPTShellList;
  std::vector<std::function<void()>> Script;
  // The list's own drop source is wrapped, not replaced. The script is handed over when the drag
  // begins, so it has to be filled before the mouse goes down.
  IDropSource_NRC* CreateIDropSource(int Button) override {
    return new ShellTest::TScriptedDropSource(TPTShellList::CreateIDropSource(Button), Script);
  }
};

// A tree whose drop source walks a script of input steps, one per check of the drag loop.
class TScriptedTree : public TPTShellTree {
public:
  using TPTShellTree::TPTShellTree;
  std::vector<std::function<void()>> Script;
  IDropSource_NRC* CreateIDropSource(int Button, IDataObject_NRC* Data) override {
    return new ShellTest::TScriptedDropSource(TPTShellTree::CreateIDropSource(Button, Data), Script);
  }
};

// Puts a tree on the left and a scriptable list on the right of the same form, so that drags can
// run between them. The inherited List is deleted and pointed at the new control, which lets the
// inherited helpers work on it; Scripted is the same object under the type that exposes Script.
class ShellListDrag : public ShellListFixture {
protected:
  void SetUp() override {
    ShellListFixture::SetUp();
    delete List;
    Scripted = TestSupport::Make<TScriptedList>(Form, Form, Rect(220, 0, 620, 360));
    Scripted->SetViewStyle(vsReport);
    List = Scripted;
    Tree = TestSupport::Make<TPTShellTree>(Form, Form, Rect(0, 0, 210, 360));
    Harness::RunUntilIdle();
  }
  // The script is set first because the last move from A starts the drag loop, which then draws
  // its input from the script. That move of 12 by 2 pixels is meant to pass the drag threshold.
  // The steps go to B, shift one pixel there and release. They capture by value, so they hold
  // their own copies of the window and the point.
  void Drag(HWND From, TPoint A, HWND To, TPoint B) {
    Scripted->Script = {[=] { Harness::MouseMove(To, B); }, [=] { Harness::MouseMove(To, Point(B.X + 1, B.Y)); },
                        [=] { Harness::MouseUp(To, Point(B.X + 1, B.Y)); }};
    Harness::MouseMove(From, A);
    Harness::MouseDown(From, A);
    Harness::MouseMove(From, Point(A.X + 12, A.Y + 2));
    Harness::RunUntilIdle();
  }
  TScriptedList* Scripted = nullptr;
  TPTShellTree* Tree = nullptr;
};

TEST_F(ShellListDrag, FilesDraggedToATreeFolderMoveThereAndTheListRefreshes) {
  // Selecting the folder by path opens the nodes above it, which gives the node a rectangle on
  // screen to drop on. The tree and the list are not linked here, so the list is opened
  // separately.
  Tree->SetSelectedPathName(Home / "docs/sub");
  Open("docs");
  const TRect To = Tree->Selected()->DisplayRect(true);
  Drag(List->Handle(), Centre(ItemNamed(List, "a.htm")), Tree->Handle(), Point(To.Left + 3, To.Top + 3));
  EXPECT_TRUE(Exists(Home / "docs/sub/a.htm"));
  EXPECT_FALSE(Exists(Home / "docs/a.htm"));
  EXPECT_EQ(ItemNamed(List, "a.htm"), nullptr);
  EXPECT_FALSE(List->InDragOrMenu());
}

TEST_F(ShellListDrag, ATreeFolderDraggedOntoTheListMovesIntoTheListsFolder) {
  delete Tree;
  // This local hides the fixture's member of the same name. The tree is the source of this drag,
  // so the script belongs to the tree and Drag, which fills the list's script, is not used.
  auto* Scripted = TestSupport::Make<TScriptedTree>(Form, Form, Rect(0, 0, 210, 360));
  Tree = Scripted;
  Harness::RunUntilIdle();
  Home.MakeDir("docs/other");
  Open("docs/sub");
  Tree->SetSelectedPathName(Home / "docs/other");
  const TRect From = Tree->Selected()->DisplayRect(true);
  // docs/sub has no entries, so B lies on the list's empty space and the drop goes to the folder
  // the list shows.
  const TPoint A = Point(From.Left + 3, From.Top + 3), B = Point(200, 300);
  const HWND To = List->Handle();
  Scripted->Script = {[=] { Harness::MouseMove(To, B); }, [=] { Harness::MouseMove(To, Point(B.X + 1, B.Y)); },
                      [=] { Harness::MouseUp(To, Point(B.X + 1, B.Y)); }};
  Harness::MouseMove(Tree->Handle(), A);
  Harness::MouseDown(Tree->Handle(), A);
  Harness::MouseMove(Tree->Handle(), Point(A.X + 12, A.Y + 12));
  Harness::RunUntilIdle();
  EXPECT_TRUE(Exists(Home / "docs/sub/other"));
  EXPECT_FALSE(Exists(Home / "docs/other"));
  EXPECT_NE(ItemNamed(List, "other"), nullptr);
}

TEST_F(ShellListDrag, FilesDroppedFromTheDesktopLandInTheListsFolderOrTheFolderItemUnderThePointer) {
  Home.MakeFile("dragged.txt");
  Open("docs");
  Harness::TDesktopData Data;
  Data.Files = {Home / "dragged.txt"};
  // Holding Ctrl asks for a copy. The source file therefore stays in place, and the same data can
  // be dropped a second time below.
  auto Action = Harness::DragFromDesktop(Data, {{List->Handle(), Point(300, 300)}}, true, {false, true, false});
  EXPECT_EQ(Action, Harness::TDropAction::Copy);
  EXPECT_TRUE(Exists(Home / "docs/dragged.txt"));
  EXPECT_NE(ItemNamed(List, "dragged.txt"), nullptr);
  // The position of sub is read again here, after the first drop has refreshed the list and
  // possibly moved its rows.
  Action = Harness::DragFromDesktop(Data, {{List->Handle(), Centre(ItemNamed(List, "sub"))}}, true,
                                    {false, true, false});
  EXPECT_EQ(Action, Harness::TDropAction::Copy);
  EXPECT_TRUE(Exists(Home / "docs/sub/dragged.txt"));
  EXPECT_TRUE(Exists(Home / "dragged.txt"));
}

TEST_F(ShellListDrag, TheListsOwnItemsDroppedOnItsEmptySpaceAreRefusedWithTheLeftButton) {
  Open("docs");
  int Fills = 0;
  // The handler is attached after Open, so the first fill is not counted and zero means that the
  // drag caused none.
  List->OnFillComplete = [&](TObject*) { ++Fills; };
  const TPoint A = Centre(ItemNamed(List, "a.htm")), B = Point(300, 330);
  const HWND W = List->Handle();
  // A change notice during the drag is dropped, and a drag that ends without a drop refreshes nothing.
  Scripted->Script = {[=] { Harness::MouseMove(W, B); }, [=] { SendMessage(W, AM_CHANGENOTIFY, 0, 0); },
                      [=] { Harness::MouseMove(W, Point(B.X + 1, B.Y)); },
                      [=] { Harness::MouseUp(W, Point(B.X + 1, B.Y)); }};
  Harness::MouseMove(W, A);
  Harness::MouseDown(W, A);
  Harness::MouseMove(W, Point(A.X + 12, A.Y + 2));
  Harness::RunUntilIdle();
  EXPECT_FALSE(List->RefreshTimer()->Enabled());
  EXPECT_EQ(Fills, 0);
  EXPECT_EQ(Names(List), "sub,.hidden,a.htm,b.html,c.txt");
  // "a (2).htm" is the name a copy beside the original would get, so its absence shows that the
  // drop was refused and not turned into a copy.
  EXPECT_FALSE(Exists(Home / "docs/a (2).htm"));
  // Onto a folder item of its own list the shell moves it.
  Drag(List->Handle(), Centre(ItemNamed(List, "a.htm")), List->Handle(), Centre(ItemNamed(List, "sub")));
  EXPECT_TRUE(Exists(Home / "docs/sub/a.htm"));
  EXPECT_EQ(ItemNamed(List, "a.htm"), nullptr);
}

TEST_F(ShellListDrag, AfterARightButtonDragTheNextRightClickOpensTheMenuAgain) {
  Open("docs");
  const TPoint A = Centre(ItemNamed(List, "a.htm")), B = Point(300, 330);
  const HWND W = List->Handle();
  // Onto its own folder: the folder takes nothing that already lies in it.
  Scripted->Script = {[=] { Harness::MouseMove(W, B); }, [=] { Harness::MouseMove(W, Point(B.X + 1, B.Y)); },
                      [=] { Harness::MouseUp(W, Point(B.X + 1, B.Y), Harness::TButton::Right); }};
  Harness::MouseMove(W, A);
  Harness::MouseDown(W, A, Harness::TButton::Right);
  Harness::MouseMove(W, Point(A.X + 12, A.Y + 2));
  Harness::RunUntilIdle();
  // DragStarted is still set once the right-button drag is over, although InDragOrMenu is already
  // clear. The next right click has to cope with this leftover mark and still open its menu.
  EXPECT_TRUE(List->DragStarted());
  EXPECT_FALSE(List->InDragOrMenu());
  EXPECT_EQ(Names(List), "sub,.hidden,a.htm,b.html,c.txt");
  // Counting beforehand proves that the menu found at the end came from the click and not from the
  // drag.
  const std::size_t Before = Dialogs.Shown().size();
  Harness::Click(W, Centre(ItemNamed(List, "c.txt")), Harness::TButton::Right);
  Harness::RunUntilIdle();
  const auto Shown = Dialogs.Shown();
  ASSERT_GT(Shown.size(), Before);
  EXPECT_EQ(Shown.back().Kind, "PopupMenu");
}

}  // namespace
