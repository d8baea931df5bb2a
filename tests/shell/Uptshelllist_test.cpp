// The shell list over a fixture home folder: filling in every view style with icons and the default columns,
// texts supplied on demand, the published properties, the file filter, sorting by column, the column widths,
// links to a tree and a combo box, merging changes made by another process, options and failures.
#include "shell/Uptshelllist.h"

#include "platform/classes/Registry.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "tests/shell/UptshelllistFixture.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <fstream>

namespace {

using namespace ShellListTest;
using ShellList = ShellListFixture;

TEST_F(ShellList, ShowsAFolderWithIconsAndTheDefaultColumnsInEveryViewStyle) {
  // The three names with their commas take 5 + 9 + 5 = 19 characters; whatever follows them on the
  // desktop is not compared.
  EXPECT_EQ(Names(List).substr(0, 19), "Home,Computer,Trash");  // the desktop, filled once the window was made
  Open("docs");
  EXPECT_EQ(Names(List), "sub,.hidden,a.htm,b.html,c.txt");
  ASSERT_EQ(List->Columns()->Count(), 4);
  const char* Captions[4] = {"Name", "Size", "Type", "Modified"};
  const int Widths[4] = {200, 60, 100, 120};
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(List->Columns()->Items(I)->Caption(), Captions[I]);
    EXPECT_EQ(List->Columns()->Items(I)->Width(), Widths[I]);
  }
  EXPECT_EQ(List->Columns()->Items(1)->Alignment(), taRightJustify);
  TListItem* B = ItemNamed(List, "b.html");
  ASSERT_NE(B, nullptr);
  // The file has 1536 bytes, which is 1.5 KB, and the column rounds up.
  EXPECT_EQ(List->DisplayText(B, 1, nullptr), "2KB");
  EXPECT_EQ(List->DisplayText(ItemNamed(List, "sub"), 1, nullptr), "");  // folders have no size
  EXPECT_FALSE(List->DisplayText(ItemNamed(List, "sub"), 3, nullptr).empty());
  EXPECT_FALSE(List->DisplayText(B, 2, nullptr).empty());
  // Nothing was stored at the fill: the texts come when asked, and the caption is kept from then on.
  EXPECT_TRUE(B->SubItems()->Strings(0).empty());
  // DisplayText for column 0 has already run for this item, inside Names and ItemNamed, and that
  // request is what filled the caption.
  EXPECT_EQ(B->Caption(), "b.html");
  EXPECT_TRUE(ItemNamed(List, ".hidden")->Cut());  // hidden items are ghosted
  for (TViewStyle Style : {vsIcon, vsSmallIcon, vsList, vsReport}) {
    List->SetViewStyle(Style);
    List->Repaint();
    // The list is large enough to show all five entries of docs without scrolling in each of the
    // four styles.
    EXPECT_EQ(List->VisibleItems().size(), 5u) << Style;
    for (int I = 0; I < List->Items()->Count(); ++I) {
      // Starting from -1 makes the check below fail if DisplayText leaves the image index
      // untouched.
      int Image = -1;
      const std::string Caption = List->DisplayText(List->Items()->Item(I), 0, &Image);
      EXPECT_GE(Image, 0) << Caption;
      EXPECT_EQ(List->Items()->Item(I)->Caption(), Caption);
    }
  }
}

// Checks the published names, the default options and when the folder is written out with the
// form. While a tree is linked, IsStoredProp answers false for the folder; once the link is gone
// the list stores its own folder again.
TEST_F(ShellList, PublishesItsPropertiesAndStoresTheFolderOnlyWhenUnlinked) {
  for (const char* Name : {"Options", "Folder", "FileFilter", "ViewStyle", "HeaderSortDisplayMode",
                           "OnItemContextMenu", "OnAddItem", "OnDeleteItem", "OnPopupHint", "OnDblClickOpen",
                           "OnCustomDrawSh", "OnCustomDrawShEx", "OnFillStart", "OnFillComplete",
                           "OnFolderChanged"}) {
    EXPECT_NE(GetPropInfo(TPTShellList::StaticClass(), Name), nullptr) << Name;
  }
  // The number depends on the bit position of each option, so reordering the options breaks this
  // check even when the same ones stay on by default.
  EXPECT_EQ(PTShellListDefaultOptions().ToMask(), 7835u);
  EXPECT_EQ(List->Options(), PTShellListDefaultOptions());
  EXPECT_EQ(GetOrdProp(List, "Options"), 7835);
  EXPECT_TRUE(IsStoredProp(List, "Folder"));
  auto* Tree = TestSupport::Make<TPTShellTree>(Form, Form, Rect(0, 0, 10, 10));
  Tree->SetShellList(List);
  EXPECT_FALSE(IsStoredProp(List, "Folder"));
  // The tree is deleted while still linked. The list must drop its pointer by itself, and the
  // folder becomes stored again without any further call.
  delete Tree;
  EXPECT_EQ(List->ShellTree(), nullptr);
  EXPECT_TRUE(IsStoredProp(List, "Folder"));
}

// One row of the filter table. Name ends up in the generated test name, so it has to be unique and
// made of letters, digits or underscores; Shown is written the way Names returns it.
struct TFilterCase {
  const char* Name;
  const char* Filter;
  const char* Shown;
};

// Joins the usual fixture with a parameter, so that GetParam gives the current row beside Home and
// List.
class ShellListFilter : public ShellListFixture, public ::testing::WithParamInterface<TFilterCase> {};

TEST_P(ShellListFilter, KeepsFoldersAndTheMatchingFiles) {
  Open("docs");
  int Fills = 0;
  // Set after Open, so the fill that Open causes is not counted. SetFileFilter fills before it
  // returns, which is why no message loop runs before the checks.
  List->OnFillComplete = [&](TObject*) { ++Fills; };
  List->SetFileFilter(GetParam().Filter);
  // The list starts with an empty filter, so setting an empty one changes nothing and gives 0
  // fills. "*" is a different text and fills once, although it shows the same items.
  EXPECT_EQ(Fills, std::string(GetParam().Filter).empty() ? 0 : 1);  // a new filter fills again
  EXPECT_EQ(Names(List), GetParam().Shown);
}

// The folder sub stays in every row, since masks apply to files only. "*.*" also keeps .hidden,
// and "*.htm" does not catch b.html, hence the second mask. In ";*.txt; ;" the empty and blank
// pieces are skipped, so they neither match everything nor hide c.txt.
INSTANTIATE_TEST_SUITE_P(
    Masks, ShellListFilter,
    ::testing::Values(TFilterCase{"None", "", "sub,.hidden,a.htm,b.html,c.txt"},
                      TFilterCase{"Star", "*", "sub,.hidden,a.htm,b.html,c.txt"},
                      TFilterCase{"StarDotStar", "*.*", "sub,.hidden,a.htm,b.html,c.txt"},
                      TFilterCase{"TwoMasks", "*.htm;*.html", "sub,a.htm,b.html"},
                      TFilterCase{"EmptyPiecesAndBlanks", ";*.txt; ;", "sub,c.txt"},
                      TFilterCase{"NothingMatches", "*.css", "sub"}),
    [](const ::testing::TestParamInfo<TFilterCase>& I) { return std::string(I.param.Name); });

TEST_F(ShellList, TheFilterLeavesVirtualFoldersAloneAndTheAddEventCanRefuse) {
  // This mask would leave no file in docs, yet the desktop filled below still shows its entries.
  List->SetFileFilter("*.css");
  List->Folder()->SetIdList(nullptr);
  List->FillItems();
  EXPECT_EQ(Names(List).substr(0, 19), "Home,Computer,Trash");
  // Called for an item before it is added; clearing Allow keeps the item out. Here everything with
  // the folder attribute is refused.
  List->OnAddItem = [](TObject*, IShellFolder_NRC*, LPCITEMIDLIST, LPCITEMIDLIST, int Attribs, bool& Allow) {
    Allow = (Attribs & SFGAO_FOLDER) == 0;
  };
  // With the mask gone, only the handler can be the reason why sub is missing from docs below.
  List->SetFileFilter("");
  Open("docs");
  EXPECT_EQ(Names(List), ".hidden,a.htm,b.html,c.txt");
}

TEST_F(ShellList, SortsByTheClickedColumnAndReversesOnTheSecondClick) {
  Home.MakeDir("docs/aaa");
  // With 2000 bytes, .hidden shows as 2KB just like b.html with 1536. Sorting by size must still
  // put b.html first, so it is the bytes that are compared and not the displayed text.
  Home.MakeFile("docs/.hidden", std::string(2000, 'h'));
  // Seconds since 1970: c.txt gets 1000000 and a.htm 2000000, both far older than the files just
  // made. The times are set before Open, so the fill already sees them.
  struct timeval Times[2] = {{1000000, 0}, {1000000, 0}};
  utimes((Home / "docs/c.txt").c_str(), Times);
  Times[0].tv_sec = Times[1].tv_sec = 2000000;
  utimes((Home / "docs/a.htm").c_str(), Times);
  Open("docs");
  // SortColumn counts from one and its sign gives the direction: 1 is the first column ascending,
  // -1 the same column descending. HeaderSortColumn counts from zero, so 2 here goes with 1 there.
  EXPECT_EQ(List->SortColumn(), 1);
  EXPECT_EQ(Names(List), "aaa,sub,.hidden,a.htm,b.html,c.txt");
  int Clicks = 0;
  // Asks the header for the column's rectangle at each click, so the position follows the current
  // widths. Offsets 5 and 35 both lie inside the narrowest column, which is 60 wide.
  auto Click = [&](int Column) {
    const HWND Header = List->GetHeaderHandle();
    TRect R{};
    SendMessage(Header, HDM_GETITEMRECT, static_cast<WPARAM>(Column), reinterpret_cast<LPARAM>(&R));
    // Every other click lands elsewhere in the column, so that two clicks never make a double click.
    Harness::Click(Header, Point(R.Left + (++Clicks % 2 ? 5 : 35), R.Top + 3));
    Harness::RunUntilIdle();
  };
  Click(0);
  EXPECT_EQ(List->SortColumn(), -1);
  // Descending order turns the whole list round, so the folders come last.
  EXPECT_EQ(Names(List), "c.txt,b.html,a.htm,.hidden,sub,aaa");
  // The header's direction is the reverse of the sign: -1 goes with ptsdAsc, and 1 with ptsdDesc
  // further down.
  EXPECT_EQ(List->HeaderSortDirection(), ptsdAsc);
  Click(0);
  EXPECT_EQ(List->SortColumn(), 1);
  EXPECT_EQ(List->HeaderSortDirection(), ptsdDesc);
  // Size: folders first, then the files by size, equal sizes by name.
  Click(1);
  // A click on another column starts ascending there, whatever the direction of the previous
  // column was.
  EXPECT_EQ(List->SortColumn(), 2);
  EXPECT_EQ(List->HeaderSortColumn(), 1);
  EXPECT_EQ(Names(List), "aaa,sub,a.htm,b.html,.hidden,c.txt");
  // Modified: oldest first, folders still ahead of the files.
  Click(3);
  // The two folder names and their commas take 8 characters in either order, and the next 12 are
  // the two files with set times. The remaining files were made almost together, so their order is
  // not checked.
  EXPECT_EQ(Names(List).substr(8, 12), "c.txt,a.htm,");
  // A handler that sets the column itself has the last word.
  List->OnColumnClick = [&](TObject*, TListColumn*) { List->SetSortColumn(3); };
  Click(0);
  // The click alone would have given 1, and the column was 4 before it, so 3 can only come from
  // the handler.
  EXPECT_EQ(List->SortColumn(), 3);
}

TEST_F(ShellList, ColumnWidthsAreRememberedWhileDirectoryColsStaysTheSame) {
  Open("docs");
  // A width that differs from the default of 200, so the checks can tell a remembered width from a
  // fresh one.
  List->Columns()->Items(0)->SetWidth(321);
  Open("docs/sub");
  EXPECT_EQ(List->Columns()->Items(0)->Width(), 321);
  // Another list of the process shares the memory.
  auto* Second = TestSupport::Make<TPTShellList>(Form, Form, Rect(0, 0, 300, 100));
  Second->SetViewStyle(vsReport);
  Harness::RunUntilIdle();
  Second->Folder()->SetPathName(Home / "docs");
  EXPECT_EQ(Second->Columns()->Items(0)->Width(), 321);
  delete Second;
  // Explorer's widths take over when its value changes; a value longer than 22 bytes is ignored.
  {
    TRegistry Reg;
    Reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(Reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", true));
    // Two bytes over the limit. Had the value been used, the first column would be 10 wide; it
    // stays at 321.
    const unsigned char Long[24] = {10, 0, 20, 0, 30, 0, 40, 0};
    Reg.WriteBinaryData("DirectoryCols", Long, sizeof Long);
  }
  Open("docs");
  EXPECT_EQ(List->Columns()->Items(0)->Width(), 321);
  {
    TRegistry Reg;
    Reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(Reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", true));
    // Each width is a 16-bit number with the low byte first: 150, 70, 90, 130 and 50. The four
    // columns take the first four, so column 3 gets 130 and the 50 is left over.
    const unsigned char Short[10] = {150, 0, 70, 0, 90, 0, 130, 0, 50, 0};
    Reg.WriteBinaryData("DirectoryCols", Short, sizeof Short);
  }
  Open("docs/sub");
  EXPECT_EQ(List->Columns()->Items(0)->Width(), 150);
  EXPECT_EQ(List->Columns()->Items(3)->Width(), 130);
  {
    TRegistry Reg;
    Reg.SetRootKey(HKEY_CURRENT_USER);
    // Removes the value together with its key, so that later tests do not find these widths in the
    // registry.
    Reg.DeleteKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer");
  }
}

// A combo box as the list sees it: the list hands it folders, and it moves the list as a real one does.
class TFakeCombo final : public TComponent, public TPTShellComboLink {
public:
  explicit TFakeCombo(TPTCustomShellList* AList) : TComponent(nullptr), List(AList) {
    // Closes the circle: when the list puts a folder into Selected, this handler assigns it back
    // to the list's own folder before the call returns.
    Selected.OnChange = [this](TObject*) { List->ListFolder()->Assign(&Selected); };
  }
  // The pointer is kept only to be compared with null; the test reads it after the list has been
  // deleted.
  void ListUnlinked(TPTShellListLink* L) override { Unlinked = L; }
  TPTShellLocator* ComboSelectedFolder() override { return &Selected; }
  // Counts the levels and moves nothing, so a test can see that the list leaves going up to its
  // combo box.
  void ComboGoUp(int Levels) override { GoUps += Levels; }
  void SynchronizeFromLink() override { ++Syncs; }
  TComponent* LinkComponent() override { return this; }
  TPTCustomShellList* List;
  TPTShellLocator Selected;
  TPTShellListLink* Unlinked = nullptr;
  int GoUps = 0;
  int Syncs = 0;
};

// Follows one navigation round the link: OpenItem changes the combo box's folder, and the combo
// box's handler then moves the list. It also checks that a linked list hands over GoUp and
// Synchronize, and that deleting the list reaches ListUnlinked.
TEST_F(ShellList, ALinkedComboBoxTakesTheNavigationAndHearsWhenTheListGoes) {
  Open("docs");
  TFakeCombo Combo(List);
  List->SetShellCombo(&Combo);
  EXPECT_FALSE(IsStoredProp(List, "Folder"));
  int Changes = 0;
  List->OnFolderChanged = [&](TObject*) { ++Changes; };
  List->OpenItem(ItemNamed(List, "sub"));
  EXPECT_EQ(Combo.Selected.GetPathName(), Home / "docs/sub");
  EXPECT_EQ(List->Folder()->GetPathName(), Home / "docs/sub");
  // The folder travels from the list to the combo box and back, yet the change is reported once.
  EXPECT_EQ(Changes, 1);
  List->GoUp(1);
  EXPECT_EQ(Combo.GoUps, 1);
  EXPECT_EQ(List->Folder()->GetPathName(), Home / "docs/sub");  // the combo moves the list, not the list itself
  const int Syncs = Combo.Syncs;  // opening synchronises first
  List->Synchronize(true);
  EXPECT_EQ(Combo.Syncs, Syncs + 1);
  // The list goes first, while Combo is still alive on the stack to receive the call.
  delete List;
  EXPECT_NE(Combo.Unlinked, nullptr);
}

TEST_F(ShellList, ALinkedTreeDrivesTheListAndTheListDrivesTheTree) {
  auto* Tree = TestSupport::Make<TPTShellTree>(Form, Form, Rect(0, 0, 200, 360));
  List->SetBounds(200, 0, 400, 360);
  Harness::RunUntilIdle();
  Tree->SetShellList(List);
  Tree->SetSelectedPathName(Home / "docs");
  // A selection made in the tree reaches the list only once the pending messages have run.
  // OpenItem below works the other way round and shows in the tree at once.
  Harness::RunUntilIdle();
  EXPECT_EQ(List->Folder()->GetPathName(), Home / "docs");
  EXPECT_EQ(Names(List), "sub,.hidden,a.htm,b.html,c.txt");
  List->OpenItem(ItemNamed(List, "sub"));
  EXPECT_EQ(Tree->GetSelectedPathName(), Home / "docs/sub");
  EXPECT_EQ(List->Folder()->GetPathName(), Home / "docs/sub");
  List->GoUp(1);
  Harness::RunUntilIdle();
  EXPECT_EQ(Tree->GetSelectedPathName(), Home / "docs");
  EXPECT_EQ(List->Folder()->GetPathName(), Home / "docs");
  // Folders the tree shows can be left out of the list.
  TPTShellListOptions O = List->Options();
  O.Include(ptsloHideFoldersWhenLinkedToTree);
  List->SetOptions(O);
  EXPECT_EQ(Names(List), ".hidden,a.htm,b.html,c.txt");
  // Without the option the list cannot change its folder at all.
  O.Exclude(ptsloHideFoldersWhenLinkedToTree);
  O.Include(ptsloDontChangeFolder);
  List->SetOptions(O);
  List->GoUp(1);
  List->OpenItem(ItemNamed(List, "sub"));
  EXPECT_EQ(Tree->GetSelectedPathName(), Home / "docs");
  EXPECT_EQ(List->Folder()->GetPathName(), Home / "docs");
}

TEST_F(ShellList, ChangesByAnotherProcessAreMergedKeepingOrderSelectionAndScrollPosition) {
  // The refresh delay runs on this clock and passes only through Advance, so it can be checked to
  // the millisecond. The change notices themselves arrive in real time, hence the RunUntil calls.
  TManualClock Clock;
  TScopedClock Use(Clock);
  // Files f100.txt to f159.txt make the list longer than its window; f140.txt lies far enough down
  // to force scrolling.
  for (int I = 0; I < 60; ++I) {
    Home.MakeFile("docs/f" + std::to_string(100 + I) + ".txt");
  }
  Open("docs");
  ASSERT_NE(List->ChangeThread(), nullptr);
  EXPECT_EQ(List->WatchedFolder(), Home / "docs");
  TListItem* Chosen = ItemNamed(List, "f140.txt");
  List->SetSelected(Chosen);
  Chosen->MakeVisible(false);
  const int TopRow = List->TopItem()->Index();
  // Without a scrolled view, the later check of the top row would prove nothing.
  ASSERT_GT(TopRow, 0);
  int Fills = 0;
  List->OnFillComplete = [&](TObject*) { ++Fills; };
  // The list waits the longer delay while the focus is elsewhere (the form starts with its first control).
  Form->SetActiveControl(nullptr);
  ::SetFocus(Form->Handle());
  Harness::RunUntilIdle();
  ASSERT_FALSE(List->Focused());
  // One command adds a file, adds a folder and deletes a file, so several notices arrive for what
  // must become a single refresh.
  ASSERT_EQ(std::system(("touch '" + Home / "docs/0new.txt" + "' && mkdir '" + Home / "docs/0dir" + "' && rm '" +
                         Home / "docs/a.htm" + "'")
                            .c_str()),
            0);
  ASSERT_TRUE(Harness::RunUntil([&] { return List->RefreshTimer()->Enabled(); }));
  // The condition never holds, so this handles messages for the full 200 ms. The manual clock
  // stands still meanwhile and none of the delay is used up.
  Harness::RunUntil([] { return false; }, 200);  // the burst's other notices
  EXPECT_EQ(List->RefreshTimer()->Interval(), TPTCustomShellList::RefreshDelayUnfocused);
  // One millisecond short of the 2000 ms delay nothing may be filled; the next one completes it.
  Harness::Advance(Clock, 1999);
  EXPECT_EQ(Fills, 0);
  Harness::Advance(Clock, 1);
  EXPECT_EQ(Fills, 1);
  const std::string After = Names(List);
  EXPECT_EQ(After.find("a.htm"), std::string::npos);
  // The new items come last, in the folder's order of enumeration, not sorted in.
  const std::string Tail = After.substr(After.size() - std::string("0dir,0new.txt").size());
  EXPECT_TRUE(Tail == "0dir,0new.txt" || Tail == "0new.txt,0dir") << After;
  // A sorted list would start with 0dir; sub in front shows that the old order was kept.
  EXPECT_EQ(After.substr(0, 4), "sub,");
  EXPECT_EQ(List->Selected(), Chosen);
  // The row number is compared, not the item: with a.htm gone, the items after it have moved up by
  // one.
  EXPECT_EQ(List->TopItem()->Index(), TopRow);  // the view stays where it was scrolled to
  // Many items gone at once leave the others in their order.
  ASSERT_EQ(std::system(("rm '" + Home / "docs/f1" + "'*.txt").c_str()), 0);
  ASSERT_TRUE(Harness::RunUntil([&] { return List->RefreshTimer()->Enabled(); }));
  Harness::RunUntil([] { return false; }, 200);
  Harness::Advance(Clock, 2000);
  const std::string Left = Names(List);
  EXPECT_TRUE(Left == "sub,.hidden,b.html,c.txt,0dir,0new.txt" || Left == "sub,.hidden,b.html,c.txt,0new.txt,0dir")
      << Left;
  // With the focus the quiet time is 400 ms.
  List->SetFocus();
  Harness::RunUntilIdle();
  ASSERT_EQ(std::system(("touch '" + Home / "docs/zz.txt" + "'").c_str()), 0);
  ASSERT_TRUE(Harness::RunUntil([&] { return List->RefreshTimer()->Enabled(); }));
  EXPECT_EQ(List->RefreshTimer()->Interval(), TPTCustomShellList::RefreshDelayFocused);
  Harness::Advance(Clock, 400);
  EXPECT_NE(ItemNamed(List, "zz.txt"), nullptr);
}

TEST_F(ShellList, OptionsRegisterTheDropTargetAndTheWatchAndComputerFollowsItsVolumes) {
  Open("docs");
  EXPECT_TRUE(List->DropTargetRegistered());
  EXPECT_EQ(List->WatchedFolder(), Home / "docs");
  TPTShellListOptions O = List->Options();
  O.Exclude(ptsloOleDrop);
  O.Exclude(ptsloDynamicRefresh);
  // Both options go in one call and take effect before it returns. An empty WatchedFolder means
  // that no folder is being watched.
  List->SetOptions(O);
  EXPECT_FALSE(List->DropTargetRegistered());
  EXPECT_EQ(List->WatchedFolder(), "");
  O.Include(ptsloOleDrop);
  O.Include(ptsloDynamicRefresh);
  List->SetOptions(O);
  EXPECT_TRUE(List->DropTargetRegistered());
  EXPECT_EQ(List->WatchedFolder(), Home / "docs");
  // Hidden items go and come back with their option.
  O.Exclude(ptsloShowHidden);
  List->SetOptions(O);
  EXPECT_EQ(ItemNamed(List, ".hidden"), nullptr);
  O.Include(ptsloShowHidden);
  List->SetOptions(O);
  EXPECT_NE(ItemNamed(List, ".hidden"), nullptr);

  TestSupport::TTempFolder Mounts("zubq-list-mounts");
  TestSupport::TTempFolder Volume("zubq-list-volume");
  // The test's own mount table takes the place of the system's, so the volumes under Computer do
  // not depend on the machine. It is set before the list moves there, because that fill reads it.
  std::ofstream(Mounts / "mounts") << "overlay / overlay rw 0 0\n";
  SetMountTableFile(Mounts / "mounts");
  List->Folder()->SetCSIDL(csidlDrives);
  EXPECT_EQ(Names(List), "File System");
  // The temporary stream is closed at the end of this statement, so the new line is on disk before
  // the broadcast makes the list look again.
  std::ofstream(Mounts / "mounts") << "overlay / overlay rw 0 0\n/dev/sdz1 " << Volume.Path() << " ext4 rw 0 0\n";
  BroadcastDeviceChange(DBT_DEVICEARRIVAL);
  Harness::RunUntilIdle();
  // The new volume is named after the last part of its mount path, which rfind cuts out.
  EXPECT_EQ(Names(List), "File System," + Volume.Path().substr(Volume.Path().rfind('/') + 1));
  SetMountTableFile("");
}

TEST_F(ShellList, AFolderThatIsGoneRaisesAndAnUnreadableOneShowsEmpty) {
  Open("docs/sub");
  ASSERT_EQ(rmdir((Home / "docs/sub").c_str()), 0);
  EXPECT_THROW(List->FillItems(), Exception);
  std::string Path;
  ShellGetPathFromIdList(List->CurrentFolderIdList(), Path);
  // After the failed fill the list still holds the id list of the missing folder, and its path can
  // still be read.
  EXPECT_EQ(Path, Home / "docs/sub");
  // Permission bits do not stop the superuser, for whom the folder would remain readable, so this
  // part is skipped there.
  if (geteuid() != 0) {
    Home.MakeDir("docs/locked");
    Home.MakeFile("docs/locked/inside.txt");
    chmod((Home / "docs/locked").c_str(), 0);
    List->Folder()->SetPathName(Home / "docs/locked");
    EXPECT_EQ(List->Items()->Count(), 0);
    // Gives the owner access again; without it the file inside could not be deleted.
    chmod((Home / "docs/locked").c_str(), 0700);
  }
}

// A folder with detail columns: Computer as the namespace has it, plus a details provider of three columns.
class TDetailedFolder final : public IShellFolder, public IShellDetails {
public:
  // Takes over the caller's reference to AInner, which the destructor releases; the caller must
  // not release it as well.
  explicit TDetailedFolder(IShellFolder* AInner) : Inner(AInner) {}
  ~TDetailedFolder() { Inner->Release(); }
  // The two bases have different addresses, so each interface needs its own cast. IUnknown is
  // answered with the IShellFolder side, and each success counts one reference that the caller has
  // to release.
  HRESULT QueryInterface(REFIID Riid, void** Out) override {
    if (Riid == IID_IShellDetails) {
      *Out = static_cast<IShellDetails*>(this);
      ++Refs;
      return S_OK;
    }
    if (Riid == IID_IShellFolder || Riid == IID_IUnknown) {
      *Out = static_cast<IShellFolder*>(this);
      ++Refs;
      return S_OK;
    }
    *Out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++Refs; }
  // Reaching zero deletes nothing. Refs starts at 1 for the test itself, so a value of 1 later
  // means that every reference taken by the list has been given back.
  ULONG Release() override { return --Refs; }  // lives on the test's stack
  // From here on, the folder's methods pass straight through to Inner, so the items are the real
  // ones of Computer.
  HRESULT ParseDisplayName(HWND W, IBindCtx* B, const char16_t* N, ULONG* E, LPITEMIDLIST* P, ULONG* A) override {
    return Inner->ParseDisplayName(W, B, N, E, P, A);
  }
  HRESULT EnumObjects(HWND W, DWORD F, IEnumIDList** E) override { return Inner->EnumObjects(W, F, E); }
  HRESULT BindToObject(LPCITEMIDLIST P, IBindCtx* B, REFIID R, void** O) override {
    return Inner->BindToObject(P, B, R, O);
  }
  HRESULT BindToStorage(LPCITEMIDLIST P, IBindCtx* B, REFIID R, void** O) override {
    return Inner->BindToStorage(P, B, R, O);
  }
  HRESULT CompareIDs(LPARAM L, LPCITEMIDLIST A, LPCITEMIDLIST B) override { return Inner->CompareIDs(L, A, B); }
  HRESULT CreateViewObject(HWND W, REFIID R, void** O) override { return Inner->CreateViewObject(W, R, O); }
  HRESULT GetAttributesOf(UINT C, LPCITEMIDLIST* P, ULONG* A) override { return Inner->GetAttributesOf(C, P, A); }
  HRESULT GetUIObjectOf(HWND W, UINT C, LPCITEMIDLIST* P, REFIID R, UINT* X, void** O) override {
    return Inner->GetUIObjectOf(W, C, P, R, X, O);
  }
  HRESULT GetDisplayNameOf(LPCITEMIDLIST P, DWORD F, STRRET* N) override { return Inner->GetDisplayNameOf(P, F, N); }
  HRESULT SetNameOf(HWND W, LPCITEMIDLIST P, const char16_t* N, DWORD F, LPITEMIDLIST* O) override {
    return Inner->SetNameOf(W, P, N, F, O);
  }
  HRESULT GetDetailsOf(LPCITEMIDLIST Pidl, UINT Column, SHELLDETAILS* D) override {
    static const char* const Captions[3] = {"Volume", "Free", "Kind"};
    // The provider has no count of its columns to give; refusing column 3 is what ends them at
    // three.
    if (Column > 2) {
      return E_INVALIDARG;
    }
    ++Asked;
    // The column number doubles as the alignment code: 0 left, 1 right, 2 centred. The widths are
    // 10, 11 and 12 characters.
    D->fmt = static_cast<int>(Column);
    D->cxChar = 10 + static_cast<int>(Column);
    D->str.uType = STRRET_CSTR;
    // A null Pidl asks for the column's heading, any other for an item's text, such as "detail 2".
    const std::string Text = Pidl ? "detail " + std::to_string(Column) : Captions[Column];
    std::snprintf(D->str.cStr, sizeof D->str.cStr, "%s", Text.c_str());
    return S_OK;
  }
  HRESULT ColumnClick(UINT) override { return E_NOTIMPL; }
  IShellFolder* Inner;
  ULONG Refs = 1;
  int Asked = 0;
};

TEST_F(ShellList, AFolderWithADetailsProviderGetsItsColumnsAndTexts) {
  LPITEMIDLIST Computer = nullptr;
  ASSERT_TRUE(SUCCEEDED(ShellGetSpecialFolderIdList(0, csidlDrives, Computer)));
  IShellFolder* Real = nullptr;
  ASSERT_TRUE(SUCCEEDED(ShellGetFolderFromIdList(Computer, Real)));
  TDetailedFolder Folder(Real);
  List->Items()->Clear();  // as a fill does before it asks for the items
  // Hands the list the test's folder directly, so its details provider is used in place of the
  // namespace's own object.
  List->FillList(&Folder, Computer);
  EXPECT_EQ(List->GetCurrentFolderIShellDetails(), static_cast<IShellDetails*>(&Folder));
  ASSERT_EQ(List->Columns()->Count(), 3);
  EXPECT_EQ(List->Columns()->Items(0)->Caption(), "Volume");
  EXPECT_EQ(List->Columns()->Items(1)->Alignment(), taRightJustify);
  EXPECT_EQ(List->Columns()->Items(2)->Alignment(), taCenter);
  // A virtual folder's widths are the provider's (characters times 7), never the remembered ones.
  EXPECT_EQ(List->Columns()->Items(0)->Width(), 70);
  EXPECT_EQ(List->Columns()->Items(2)->Width(), 84);
  ASSERT_GT(List->Items()->Count(), 0);
  TListItem* First = List->Items()->Item(0);
  // Three columns give two subitems, because the first column is the item's caption.
  EXPECT_EQ(First->SubItems()->Count(), 2);
  // The fill has already asked for headings, so only the difference from this count is meaningful.
  const int Before = Folder.Asked;
  EXPECT_EQ(List->DisplayText(First, 2, nullptr), "detail 2");
  EXPECT_EQ(List->DisplayText(First, 2, nullptr), "detail 2");
  EXPECT_EQ(Folder.Asked, Before + 2);  // asked again at every request
  // The list lets go of the folder when it fills another one.
  Open("docs");
  // Folder lives on the stack, so a reference still held here would outlast the object.
  EXPECT_EQ(Folder.Refs, 1u);
  ShellMemFree(Computer);
}

}  // namespace
