// The list view: report geometry with its header window and header notifications, owner data asked only for
// what shows, selection events and LVN_ notifications in order, sorting, insertion and deletion, editing, the
// list view style and custom draw stages.
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/ImgList.h"
#include "platform/win/WinGdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>

using Strings = std::vector<std::string>;

namespace {

// Drives a three-column report list on a real form with simulated mouse and key input, then
// compares its state, pixels and recorded events with exact expectations. The fixture reads the
// form and its list from layout text, and each test fills the list and hooks the handlers it
// needs. The form sees WM_NOTIFY messages in Dispatch and writes them to the vector that Log
// points to. Handlers that push to that same vector interleave with the messages, which is how
// order is checked. Point Log at a vector only after filling the list, or the insertions are
// recorded too.
class TListForm : public TForm {
  Z_CLASS(TListForm, TForm)
public:
  using TForm::TForm;
  // Borrowed, and null means nothing is recorded. It is pointed at the fixture's own vector, which
  // outlives the form because TearDown deletes the form before the fixture's members are
  // destroyed.
  Strings* Log = nullptr;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_NOTIFY && Log) {
      // The cast comes before the kind of notification is known. Only hdr may be read at this
      // point, since every WM_NOTIFY structure starts with it; the item fields are read once the
      // code has matched one of the list view codes below.
      auto* NM = reinterpret_cast<NMLISTVIEW*>(Message.LParam);
      std::string Name;
      switch (NM->hdr.code) {
        case LVN_ITEMCHANGING: Name = "ITEMCHANGING"; break;
        case LVN_ITEMCHANGED: Name = "ITEMCHANGED"; break;
        case LVN_COLUMNCLICK: Name = "COLUMNCLICK"; break;
        case LVN_DELETEITEM: Name = "DELETEITEM"; break;
        case LVN_INSERTITEM: Name = "INSERTITEM"; break;
        case LVN_BEGINDRAG: Name = "BEGINDRAG"; break;
        default: break;
      }
      if (!Name.empty()) {
        // A column click carries its column in iSubItem and has no item, so that one code reads a
        // different field: clicking the second header gives "COLUMNCLICK:1".
        Log->push_back(Name + ":" + std::to_string(NM->hdr.code == LVN_COLUMNCLICK ? NM->iSubItem : NM->iItem));
      }
    }
    // Passed on after recording, so an entry stands before anything the base class sets off in
    // response.
    TForm::Dispatch(Message);
  }
};
Z_IMPLEMENT_CLASS(TListForm, TForm)

class ListViewTest : public ::testing::Test {
protected:
  // Leaves a shown, idle form with an empty list. The class must be registered before the layout
  // is read, because the reader creates the list from its class name.
  void SetUp() override {
    Harness::Start();
    RegisterClasses({TListView::StaticClass()});
    Form = new TListForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(40, 40, 400, 300);
    // The widths 100, 60 and 80 put the column edges at 100, 160 and 240, and many coordinates in
    // the tests rest on these numbers. The list is 300 wide, so 60 pixels or less remain beside
    // the last column.
    TStringStream In(
        "object Form1: TListForm\r\n  object List1: TListView\r\n    Left = 0\r\n    Top = 0\r\n"
        "    Width = 300\r\n    Height = 200\r\n    ViewStyle = vsReport\r\n    Columns = <\r\n      item\r\n"
        "        Caption = 'Name'\r\n        Width = 100\r\n      end\r\n      item\r\n        Alignment = taRightJustify\r\n"
        "        Caption = 'Size'\r\n        Width = 60\r\n      end\r\n      item\r\n        Caption = 'Type'\r\n"
        "        Width = 80\r\n      end>\r\n  end\r\nend\r\n");
    TMemoryStream Bin;
    ObjectTextToBinary(&In, &Bin);
    // The conversion leaves the stream at its end, so it has to be rewound before reading.
    Bin.SetPosition(0);
    Bin.ReadComponent(Form);
    // The form owns the list; this pointer is only borrowed.
    List = dynamic_cast<TListView*>(Form->FindComponent("List1"));
    ASSERT_NE(List, nullptr);
    Form->Show();
    // Handles what showing the form has queued, so that a test starts with no messages left over.
    Harness::RunUntilIdle();
  }
  void TearDown() override { delete Form; }
  // Adds each item first and gives it its texts afterwards, so an insertion handler would see it
  // still empty. The sub-items are the caption's length and a fixed word: "alpha" gets "5" and
  // "file".
  void Fill(std::initializer_list<const char*> Names) {
    for (const char* Name : Names) {
      TListItem* Item = List->Items()->Add();
      Item->SetCaption(Name);
      Item->SubItems()->Add(std::to_string(std::string(Name).size()));
      Item->SubItems()->Add("file");
    }
  }
  // A point in the list's client coordinates, three pixels into the label and halfway down the
  // row. It is computed anew at each call, so it stays right after scrolling, sorting or a change
  // of column width.
  TPoint LabelPoint(int Index) {
    TRect R = List->Items()->Item(Index)->DisplayRect(drLabel);
    return Point(R.Left + 3, (R.Top + R.Bottom) / 2);
  }
  // Runs the queue until idle after the click, so that the notifications have arrived before the
  // caller compares the log.
  void ClickAt(HWND Wnd, TPoint P, Harness::TMods Mods = {}) {
    Harness::Click(Wnd, P, Harness::TButton::Left, Mods);
    Harness::RunUntilIdle();
    Harness::MouseMove(Wnd, Point(P.X, P.Y + 200));  // no double clicks between steps
    Harness::RunUntilIdle();
  }
  // Reads the captions in index order, which makes the result the current sort order.
  Strings Captions() {
    Strings R;
    for (int I = 0; I < List->Items()->Count(); ++I) {
      R.push_back(List->Items()->Item(I)->Caption());
    }
    return R;
  }

  TListForm* Form = nullptr;
  TListView* List = nullptr;
  Strings Log;
};

// Positions are checked against the measured header height HH and row height IH instead of fixed
// pixels, so only the column widths are taken as known.
TEST_F(ListViewTest, TheReportViewLaysOutRowsUnderItsHeaderWindow) {
  Fill({"alpha", "beta", "gamma"});
  ASSERT_EQ(List->Columns()->Count(), 3);
  EXPECT_EQ(List->Columns()->Items(1)->Alignment(), taRightJustify);
  HWND Header = List->HeaderHandle();
  ASSERT_NE(Header, static_cast<HWND>(0));
  EXPECT_EQ(static_cast<HWND>(SendMessage(List->Handle(), LVM_GETHEADER, 0, 0)), Header);
  EXPECT_EQ(GetDlgItem(List->Handle(), 0), Header);  // the list's child window with id 0
  EXPECT_TRUE(IsWindowVisible(Header));
  EXPECT_EQ(SendMessage(Header, HDM_GETITEMCOUNT, 0, 0), 3);
  TRect R;
  ASSERT_EQ(SendMessage(Header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&R)), 1);
  // The second column starts where the first ends, at 100, and is 60 wide, so it ends at 160.
  EXPECT_EQ(R.Left, 100);
  EXPECT_EQ(R.Right, 160);
  const int HH = R.Height(), IH = List->ItemHeight();
  TListItem* Beta = List->Items()->Item(1);
  // Row 1 lies below the header and one row. Its right edge is the sum of the columns, 100 + 60 +
  // 80 = 240, and not the width of the list.
  EXPECT_EQ(Beta->DisplayRect(drBounds), Rect(0, HH + IH, 240, HH + 2 * IH));
  EXPECT_EQ(Beta->DisplayRect(drLabel).Right, 100);
  // Over the label there is an item; over a sub-item only with RowSelect.
  EXPECT_EQ(List->GetItemAt(LabelPoint(1).X, LabelPoint(1).Y), Beta);
  // 130 lies in the second column, between 100 and 160, and two pixels below the top of row 1.
  EXPECT_EQ(List->GetItemAt(130, HH + IH + 2), nullptr);
  List->RowSelect = true;
  EXPECT_EQ(List->GetItemAt(130, HH + IH + 2), Beta);
  // The rows are 0 to 2, so the place of row 5 is empty even with whole-row selection.
  EXPECT_EQ(List->GetItemAt(130, HH + 5 * IH), nullptr);
  EXPECT_EQ(List->TopItem(), List->Items()->Item(0));
  // The division drops a row that shows only in part, and the header's height is taken off first.
  EXPECT_EQ(List->VisibleRowCount(), (List->ClientHeight() - HH) / IH);
  // The list style puts the items in columns from the top.
  List->SetViewStyle(vsList);
  // The header window is hidden in this style and takes no space, so item 1 starts at IH and not
  // at HH + IH.
  EXPECT_FALSE(IsWindowVisible(Header));
  EXPECT_EQ(List->Items()->Item(1)->DisplayRect(drBounds).Top, IH);
  EXPECT_EQ(List->Items()->Item(1)->DisplayRect(drBounds).Left, 0);
}

TEST_F(ListViewTest, OwnerDataIsAskedOnlyForTheItemsInView) {
  List->SetOwnerData(true);
  // The set is ordered, so begin() is the lowest index asked for and rbegin() the highest. Two
  // comparisons are enough to bound the whole range.
  std::set<int> Asked;
  // The texts are computed from the index alone, so a right text later on proves that the handler
  // was asked for that very item.
  List->OnData = [&](TObject*, TListItem* Item) {
    Asked.insert(Item->Index());
    Item->SetCaption("Item " + std::to_string(Item->Index()));
    Item->SubItems()->Add(std::to_string(Item->Index() * 10));
  };
  List->Items()->SetCount(100000);
  List->Repaint();
  ASSERT_FALSE(Asked.empty());
  const int Rows = List->VisibleRowCount();
  // Whole rows have the indexes 0 to Rows - 1, so Rows itself is the one that may be cut off at
  // the bottom.
  EXPECT_LE(*Asked.rbegin(), Rows);  // the last row may show in part
  EXPECT_EQ(*Asked.begin(), 0);
  // Without this the indexes of the first screen would stay in the set and begin() would still be
  // 0.
  Asked.clear();
  // Scroll takes pixels, so 500 row heights bring item 500 exactly to the top.
  List->Scroll(0, 500 * List->ItemHeight());
  List->Repaint();
  EXPECT_EQ(*Asked.begin(), 500);
  EXPECT_LE(*Asked.rbegin(), 500 + Rows);
  EXPECT_EQ(List->TopItem()->Caption(), "Item 500");
  // Item 77 is far above the view, so reading it directly must ask the handler as well: 77 * 10
  // gives "770".
  EXPECT_EQ(List->Items()->Item(77)->SubItems()->Strings(0), "770");
  // Selection by index works without items.
  Log.clear();
  Form->Log = &Log;
  ClickAt(List->Handle(), LabelPoint(502));
  EXPECT_EQ(List->Selected()->Index(), 502);
  EXPECT_EQ(List->SelCount(), 1);
  EXPECT_EQ(Log, (Strings{"ITEMCHANGING:502", "ITEMCHANGED:502"}));
  // The list holds no texts of its own to put in order here, so sorting reports that it did
  // nothing.
  EXPECT_FALSE(List->AlphaSort());
}

TEST_F(ListViewTest, ClickingSelectsWithTheNotificationsAndOnChangingMayRefuse) {
  Fill({"alpha", "beta", "gamma", "delta"});
  // The form and the handlers below write to the same vector, so the expected lists show how
  // messages and events alternate.
  Form->Log = &Log;
  bool Allow = true;
  // The handler answers every kind of change with Allow but logs only state changes, so other
  // changes leave no entry.
  List->OnChanging = [&](TObject*, TListItem* Item, TItemChange Change, bool& AllowChange) {
    if (Change == ctState) Log.push_back("OnChanging:" + Item->Caption());
    AllowChange = Allow;
  };
  List->OnChange = [&](TObject*, TListItem* Item, TItemChange Change) {
    if (Change == ctState) Log.push_back("OnChange:" + Item->Caption());
  };
  List->OnSelectItem = [&](TObject*, TListItem* Item, bool Selected) {
    Log.push_back(std::string(Selected ? "select:" : "unselect:") + Item->Caption());
  };
  ClickAt(List->Handle(), LabelPoint(1));
  EXPECT_EQ(Log, (Strings{"ITEMCHANGING:1", "OnChanging:beta", "ITEMCHANGED:1", "OnChange:beta", "select:beta"}));
  EXPECT_TRUE(List->Items()->Item(1)->Focused());
  Log.clear();
  ClickAt(List->Handle(), LabelPoint(2));
  // The old item is fully unselected, through its own five steps, before the new one is asked
  // about.
  EXPECT_EQ(Log, (Strings{"ITEMCHANGING:1", "OnChanging:beta", "ITEMCHANGED:1", "OnChange:beta", "unselect:beta",
                          "ITEMCHANGING:2", "OnChanging:gamma", "ITEMCHANGED:2", "OnChange:gamma", "select:gamma"}));
  Log.clear();
  Allow = false;
  ClickAt(List->Handle(), LabelPoint(0));
  EXPECT_EQ(List->Selected(), List->Items()->Item(2));
  // Moving the selection begins with unselecting gamma. Once that is refused nothing more happens:
  // alpha is never asked and gamma stays selected.
  EXPECT_EQ(Log, (Strings{"ITEMCHANGING:2", "OnChanging:gamma"}));
  Allow = true;
  Form->Log = nullptr;
  // The handlers go before the part on multiple selection, so its steps are neither logged nor put
  // to OnChanging.
  List->OnChanging = nullptr;
  List->OnChange = nullptr;
  List->OnSelectItem = nullptr;

  // Ctrl adds to the selection and Shift takes the run from the anchor, when several may be selected.
  List->SetMultiSelect(true);
  // Item 2 is still selected from before, so adding item 0 makes two. The Ctrl click also moves
  // the anchor to item 0.
  ClickAt(List->Handle(), LabelPoint(0), Harness::TMods{false, true, false});
  EXPECT_EQ(List->SelCount(), 2);
  // The run goes from the anchor at 0 to item 3, which makes four. An anchor left at item 2 would
  // give only two.
  ClickAt(List->Handle(), LabelPoint(3), Harness::TMods{true, false, false});
  EXPECT_EQ(List->SelCount(), 4);
  EXPECT_TRUE(List->Items()->Item(3)->Focused());
  ClickAt(List->Handle(), Point(20, List->ClientHeight() - 3));  // beside the items: none selected
  EXPECT_EQ(List->SelCount(), 0);
  // Keys move the focus and the selection.
  List->SetFocus();
  List->Items()->Item(1)->SetSelected(true);
  // The arrow key starts from the focused item, so the focus is set along with the selection.
  List->Items()->Item(1)->SetFocused(true);
  Harness::KeyPress(VK_DOWN);
  Harness::RunUntilIdle();
  EXPECT_EQ(List->Selected(), List->Items()->Item(2));
  EXPECT_EQ(List->ItemFocused(), List->Items()->Item(2));
}

TEST_F(ListViewTest, TheHeaderReportsClicksAndTrackingAndKeepsItsSortMarks) {
  Fill({"a"});
  Form->Log = &Log;
  TListColumn* Clicked = nullptr;
  List->OnColumnClick = [&](TObject*, TListColumn* Column) { Clicked = Column; };
  HWND Header = List->HeaderHandle();
  TRect Size;
  SendMessage(Header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&Size));
  // Ten pixels inside the column keeps the click clear of the divider at its left edge, where
  // pressing would begin a resize.
  ClickAt(Header, Point(Size.Left + 10, 5));
  EXPECT_EQ(Clicked, List->Columns()->Items(1));
  EXPECT_EQ(Log, (Strings{"COLUMNCLICK:1"}));

  // Dragging the divider after "Name" widens the column.
  Harness::MouseDown(Header, Point(100, 5));
  Harness::MouseMove(Header, Point(130, 5));
  Harness::RunUntilIdle();
  Harness::MouseUp(Header, Point(130, 5));
  Harness::RunUntilIdle();
  EXPECT_EQ(List->Columns()->Items(0)->Width(), 130);
  EXPECT_EQ(List->Items()->Item(0)->DisplayRect(drLabel).Right, 130);

  HDITEM Item;
  // The mask names the fields that are handed over. Only the format is set here, so the column
  // must keep its text and width, which is read back below.
  Item.mask = HDI_FORMAT;
  Item.fmt = HDF_STRING | HDF_RIGHT | HDF_SORTDOWN;
  EXPECT_EQ(SendMessage(Header, HDM_SETITEM, 2, reinterpret_cast<LPARAM>(&Item)), 1);
  HDITEM Back;
  Back.mask = HDI_FORMAT | HDI_TEXT | HDI_WIDTH;
  char Text[16] = {};
  // The caller supplies the buffer for the text, and cchTextMax tells the header how much fits in
  // it.
  Back.pszText = Text;
  Back.cchTextMax = sizeof Text;
  ASSERT_EQ(SendMessage(Header, HDM_GETITEM, 2, reinterpret_cast<LPARAM>(&Back)), 1);
  EXPECT_EQ(Back.fmt & (HDF_SORTDOWN | HDF_SORTUP), HDF_SORTDOWN);
  EXPECT_EQ(Back.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);
  EXPECT_STREQ(Text, "Type");
  EXPECT_EQ(Back.cxy, 80);
  // The format was set by a message to the header window, yet the column object must report it
  // too: both show one state.
  EXPECT_EQ(List->Columns()->Items(2)->Alignment(), taRightJustify);
}

TEST_F(ListViewTest, SortingInsertingAndDeletingItems) {
  Fill({"delta", "alpha", "charlie", "bravo"});
  EXPECT_TRUE(List->AlphaSort());
  EXPECT_EQ(Captions(), (Strings{"alpha", "bravo", "charlie", "delta"}));
  // The last argument comes back as Data. Here it is -1, which turns the sign of each comparison
  // and so gives descending order.
  List->CustomSort([](TListItem* A, TListItem* B, LPARAM Data) {
    return static_cast<int>(Data) * A->Caption().compare(B->Caption());
  }, -1);
  EXPECT_EQ(Captions(), (Strings{"delta", "charlie", "bravo", "alpha"}));
  // An item's index follows its new place after a sort.
  EXPECT_EQ(List->Items()->Item(0)->Index(), 0);
  // The result is a length difference. From delta, charlie, bravo, alpha with the lengths 5, 7, 5
  // and 5, only charlie moves, to the end; the equal ones keep their order.
  List->OnCompare = [](TObject*, TListItem* A, TListItem* B, int, int& Compare) {
    Compare = static_cast<int>(A->Caption().size()) - static_cast<int>(B->Caption().size());
  };
  List->SetSortType(stText);
  EXPECT_EQ(Captions(), (Strings{"delta", "bravo", "alpha", "charlie"}));  // by length, stable
  List->OnCompare = nullptr;
  // The item goes in empty and gets its caption afterwards, so it is setting the caption that must
  // sort it. With OnCompare gone the comparison is by text again.
  List->Items()->Add()->SetCaption("aaa");
  EXPECT_EQ(Captions().front(), "aaa");

  Form->Log = &Log;
  Strings Events;
  List->OnInsert = [&](TObject*, TListItem* Item) { Events.push_back("insert@" + std::to_string(Item->Index())); };
  List->OnDeletion = [&](TObject*, TListItem* Item) { Events.push_back("delete:" + Item->Caption()); };
  // Sorting has to be off, or the empty item inserted next would not be sure to stay at index 1.
  List->SetSortType(stNone);
  List->Items()->Insert(1);
  // The order was aaa, alpha, bravo, charlie, delta. The new item at 1 pushes alpha to 2, so alpha
  // is the one deleted.
  List->Items()->Item(2)->Delete();
  EXPECT_EQ(Events, (Strings{"insert@1", "delete:alpha"}));
  EXPECT_EQ(Log, (Strings{"INSERTITEM:1", "DELETEITEM:2"}));
  EXPECT_THROW(List->Items()->Delete(99), EListError);
  // Freeing the list view announces every item left.
  Events.clear();
  Form->Log = nullptr;
  // Five items are left: four from the start, plus "aaa" and the empty one, less alpha. The
  // fixture's List pointer must not be used after this; TearDown touches only the form.
  delete List;
  EXPECT_EQ(Events.size(), 5u);
}

// An item made whole outside the list goes in with one announcement, holding everything it was given; a sorted
// list puts it in its place; an item that is in a list already, or was made for other items, is refused.
TEST_F(ListViewTest, AnItemMadeWholeGoesInWithOneAnnouncement) {
  Fill({"alpha", "charlie"});
  int Payload = 7;
  Strings Events;
  List->OnInsert = [&](TObject*, TListItem* Item) {
    Events.push_back(Item->Caption() + "@" + std::to_string(Item->Index()) + ":" + Item->SubItems()->Strings(0));
  };
  Form->Log = &Log;
  // The item is made for this list's items but is not among them until AddItem, so setting its
  // texts and image announces nothing. After AddItem it belongs to the list.
  auto* Made = new TListItem(List->Items());
  Made->SetCaption("bravo");
  Made->SubItems()->Add("5");
  Made->SubItems()->Add("file");
  Made->SetImageIndex(2);
  // The list only carries this pointer; the value it points to is a local of the test.
  Made->Data = &Payload;
  EXPECT_EQ(List->Items()->AddItem(Made, 1), Made);
  EXPECT_EQ(Log, (Strings{"INSERTITEM:1"}));
  // The caption, the index and the first sub-item are all in place by the time the event runs.
  EXPECT_EQ(Events, (Strings{"bravo@1:5"}));
  EXPECT_EQ(Captions(), (Strings{"alpha", "bravo", "charlie"}));
  EXPECT_EQ(Made->Index(), 1);
  EXPECT_EQ(Made->ImageIndex(), 2);
  EXPECT_EQ(Made->Data, &Payload);
  EXPECT_EQ(Made->SubItems()->Strings(1), "file");
  // At the end by default; a sorted list sorts it in.
  auto* Last = new TListItem(List->Items());
  Last->SetCaption("delta");
  // Three items are in the list, so one added without an index gets index 3.
  EXPECT_EQ(List->Items()->AddItem(Last)->Index(), 3);
  List->SetSortType(stText);
  auto* First = new TListItem(List->Items());
  First->SetCaption("aardvark");
  EXPECT_EQ(List->Items()->AddItem(First)->Index(), 0);
  EXPECT_EQ(Captions(), (Strings{"aardvark", "alpha", "bravo", "charlie", "delta"}));
  EXPECT_THROW(List->Items()->AddItem(Made), EInvalidOperation);
  TListItems Others(nullptr);
  // A refused item stays with its maker, so the unique_ptr frees it. It is declared after Others
  // and therefore destroyed before the items it was made for.
  auto Foreign = std::make_unique<TListItem>(&Others);
  EXPECT_THROW(List->Items()->AddItem(Foreign.get()), EInvalidOperation);
  EXPECT_EQ(List->Items()->Count(), 5);
  Form->Log = nullptr;
  List->OnInsert = nullptr;
}

// An item's sub-items hold texts and objects as a string list does through every kind of change (texts around the
// lengths where their stored length takes another byte, a NUL inside, insertions, replacements, moves, deletions);
// a bad index is refused with the list's error and changes nothing; a change repaints the list.
TEST_F(ListViewTest, SubItemsKeepTextsAndObjectsAsAStringListDoes) {
  TListItem* Item = List->Items()->Add();
  TStrings* Sub = Item->SubItems();
  // Serves as the model: every step is applied to it and to the sub-items, and the two must agree
  // after each one.
  TStringList Expected;
  // Lives on the stack, so both lists may only hold its address and must not free it.
  TObject Marker;
  // 127 is the last length that fits in seven bits and 16384 the first that needs more than
  // fourteen. The text with the NUL is given its length of 3, since it would otherwise end at the
  // NUL.
  const std::string Long127(127, 'a'), Long128(128, 'b'), Long16k(16384, 'c'), WithNul("x\0y", 3);
  struct TStep {
    const char* Name;
    std::function<void(TStrings*)> Apply;
  };
  // The order matters, as later steps use indexes that earlier ones create. "exchange" needs the
  // sixth entry, at index 5, which "add with object" puts there; the two deletions after "move"
  // then remove both entries that carry the object.
  const std::vector<TStep> Steps = {
      {"add", [&](TStrings* S) { S->Add("12"); }},
      {"add 128", [&](TStrings* S) { S->Add(Long128); }},
      {"add empty", [&](TStrings* S) { S->Add(""); }},
      {"insert first", [&](TStrings* S) { S->Insert(0, Long127); }},
      {"insert with NUL", [&](TStrings* S) { S->Insert(2, WithNul); }},
      {"add with object", [&](TStrings* S) { S->AddObject(Long16k, &Marker); }},
      {"put shorter", [&](TStrings* S) { S->SetStrings(1, "1"); }},
      {"put longer", [&](TStrings* S) { S->SetStrings(2, Long16k + "d"); }},
      {"put object", [&](TStrings* S) { S->SetObjects(0, &Marker); }},
      {"exchange", [&](TStrings* S) { S->Exchange(0, 5); }},
      {"move", [&](TStrings* S) { S->Move(4, 1); }},
      {"delete first", [&](TStrings* S) { S->Delete(0); }},
      {"delete last", [&](TStrings* S) { S->Delete(S->Count() - 1); }},
      {"comma text", [&](TStrings* S) { S->SetCommaText("a,\"b c\",,d"); }},
      {"clear", [&](TStrings* S) { S->Clear(); }},
      {"add after clear", [&](TStrings* S) { S->Add("again"); }},
  };
  auto Same = [&](const std::string& Step) {
    // A difference in count leaves only this lambda, before the loop could read an entry that one
    // side lacks. The remaining steps still run.
    ASSERT_EQ(Sub->Count(), Expected.Count()) << Step;
    for (int I = 0; I < Expected.Count(); ++I) {
      EXPECT_EQ(Sub->Strings(I), Expected.Strings(I)) << Step << " #" << I;
      EXPECT_EQ(Sub->Objects(I), Expected.Objects(I)) << Step << " #" << I;
    }
    EXPECT_EQ(Sub->Text(), Expected.Text()) << Step;
  };
  for (const TStep& Step : Steps) {
    Step.Apply(Sub);
    Step.Apply(&Expected);
    Same(Step.Name);
  }
  // The cast gives both pointers one type, which the braced list in the loop needs.
  for (TStrings* S : {Sub, static_cast<TStrings*>(&Expected)}) {
    const int N = S->Count();
    EXPECT_THROW((void)S->Strings(N), EStringListError);
    EXPECT_THROW((void)S->Strings(-1), EStringListError);
    EXPECT_THROW(S->Delete(N), EStringListError);
    // Inserting at N is allowed and appends, so the first refused position is N + 1. For reading,
    // replacing and deleting it is N.
    EXPECT_THROW(S->Insert(N + 1, "x"), EStringListError);
    EXPECT_THROW(S->SetStrings(N, "x"), EStringListError);
  }
  Same("bad indexes");

  // Pending paints are finished first, so the update region is known to be empty. The queue is not
  // run after the change, or painting would clear the region before it is looked at.
  Harness::RunUntilIdle();
  TRect Dirty;
  ASSERT_FALSE(GetUpdateRect(List->Handle(), &Dirty, FALSE));
  Sub->Add("shown");
  EXPECT_TRUE(GetUpdateRect(List->Handle(), &Dirty, FALSE));
}

// Many rows showing the same long texts (a message found many times) each read their own texts back through
// every change of one row, of other rows and of the list, whatever texts came and went before.
TEST_F(ListViewTest, RowsShowingTheSameTextsKeepTheirOwnThroughChangesOfOtherRows) {
  // The remainder leaves only seven different messages for hundreds of rows, so rows 0, 7 and 14
  // show the same text.
  const auto Message = [](int K) { return "The same finding, number " + std::to_string(K % 7); };
  const auto Own = [](int I) { return "A text of row " + std::to_string(I) + " alone, long enough"; };
  // Works from the caption and not from the position, so the expectation still fits a row after
  // deletions have moved it. The caption must be set before this is called.
  const auto Expected = [&](TListItem* Row) {
    const int I = std::stoi(Row->Caption());
    return Strings{std::to_string(I), Message(I), Own(I), std::string(15, 'x'), std::string(16, 'y')};
  };
  const auto Texts = [](TListItem* Row) {
    Strings T;
    for (int J = 0; J < Row->SubItems()->Count(); ++J) {
      T.push_back(Row->SubItems()->Strings(J));
    }
    return T;
  };
  const auto AllRight = [&](const std::string& Step) {
    for (int I = 0; I < List->Items()->Count(); ++I) {
      TListItem* Row = List->Items()->Item(I);
      EXPECT_EQ(Texts(Row), Expected(Row)) << Step << ", row " << Row->Caption();
    }
  };
  const auto AddRows = [&](int From, int To) {
    for (int I = From; I < To; ++I) {
      // The unique_ptr holds the row while its texts are added, and release() hands it over to the
      // list.
      auto Row = std::make_unique<TListItem>(List->Items());
      Row->SetCaption(std::to_string(I));
      for (const std::string& T : Expected(Row.get())) {
        Row->SubItems()->Add(T);
      }
      (void)List->Items()->AddItem(Row.release());
    }
  };
  List->Items()->BeginUpdate();
  AddRows(0, 300);
  AllRight("filled");
  std::vector<int> Odd;
  // The rows were added in order, so index and caption are equal here, and the odd indexes are the
  // rows with odd captions.
  for (int I = 1; I < 300; I += 2) {
    Odd.push_back(I);
  }
  List->Items()->DeleteSeveral(Odd);
  AllRight("odd rows deleted");
  AddRows(300, 400);
  AllRight("rows added again");
  // Only even captions are left at the front, so index 3 is the row with the caption 6.
  TListItem* Row = List->Items()->Item(3);
  // Replaces the shared message with a text no other row has, then puts it back. The deletion and
  // insertion do the same for the row's own text, so the row ends as it began and the usual check
  // applies.
  Row->SubItems()->SetStrings(1, Own(99999));
  Row->SubItems()->SetStrings(1, Message(std::stoi(Row->Caption())));
  Row->SubItems()->Delete(2);
  Row->SubItems()->Insert(2, Own(std::stoi(Row->Caption())));
  AllRight("one row changed");
  {
    // The second list is destroyed at the end of this block. The check after it makes sure that
    // the first list's texts do not depend on the copy.
    TListView Other(Form);
    Other.Items()->Assign(List->Items());
    ASSERT_EQ(Other.Items()->Count(), List->Items()->Count());
    for (int I = 0; I < Other.Items()->Count(); ++I) {
      EXPECT_EQ(Texts(Other.Items()->Item(I)), Expected(List->Items()->Item(I)));
    }
  }
  AllRight("copied to a list now gone");
  List->Items()->Clear();
  AddRows(0, 20);
  AllRight("filled after clearing");
  List->Items()->EndUpdate();
}

TEST_F(ListViewTest, EditingACaptionAndDraggingAnItem) {
  Fill({"alpha", "beta"});
  bool Allow = true;
  List->OnEditing = [&](TObject*, TListItem*, bool& AllowEdit) { AllowEdit = Allow; };
  // The text comes by reference, so what the handler leaves in it becomes the caption: "omega" is
  // stored as "[omega]".
  List->OnEdited = [&](TObject*, TListItem*, std::string& S) { S = "[" + S + "]"; };
  TListItem* Beta = List->Items()->Item(1);
  ASSERT_TRUE(Beta->EditCaption());
  EXPECT_TRUE(List->IsEditing());
  Harness::RunUntilIdle();
  // The typed text replaces the old caption instead of extending it, so the result holds nothing
  // of "beta".
  Harness::TypeText("omega");
  Harness::KeyPress(VK_RETURN);
  Harness::RunUntilIdle();
  EXPECT_FALSE(List->IsEditing());
  EXPECT_EQ(Beta->Caption(), "[omega]");
  ASSERT_TRUE(Beta->EditCaption());
  // Escape drops the edit without applying OnEdited's change, which would have given "[[omega]]".
  Harness::KeyPress(VK_ESCAPE);
  Harness::RunUntilIdle();
  EXPECT_EQ(Beta->Caption(), "[omega]");
  Allow = false;
  // A refusal in OnEditing shows in the return value, and no editor opens.
  EXPECT_FALSE(Beta->EditCaption());

  Form->Log = &Log;
  TPoint P = LabelPoint(0);
  Harness::MouseDown(List->Handle(), P);
  Harness::RunUntilIdle();
  // Twenty pixels each way is well past the usual few pixels a press must travel before it counts
  // as a drag.
  Harness::MouseMove(List->Handle(), Point(P.X + 20, P.Y + 20));
  Harness::RunUntilIdle();
  Harness::MouseUp(List->Handle(), Point(P.X + 20, P.Y + 20));
  Harness::RunUntilIdle();
  // Searches instead of comparing the whole log, because pressing on an item may also record
  // selection changes.
  EXPECT_NE(std::find(Log.begin(), Log.end(), "BEGINDRAG:0"), Log.end());
}

TEST_F(ListViewTest, CustomDrawIsAskedPerItemAndSubItemForWhatShows) {
  Fill({"alpha", "beta", "gamma"});
  Strings Seen;
  List->OnCustomDrawItem = [&](TCustomListView*, TListItem* Item, TCustomDrawState, bool& Default) {
    Seen.push_back(Item->Caption());
    Default = Item->Index() != 1;  // the second item is drawn by nobody
  };
  List->OnCustomDrawSubItem = [&](TCustomListView*, TListItem* Item, int SubItem, TCustomDrawState, bool&) {
    Seen.push_back(Item->Caption() + "." + std::to_string(SubItem));
  };
  List->Repaint();
  // Each item is asked about first, then its sub-items from 0, the caption's own column. Refusing
  // the default for beta also drops its sub-items, so no "beta.0" follows.
  EXPECT_EQ(Seen, (Strings{"alpha", "alpha.0", "alpha.1", "alpha.2", "beta", "gamma", "gamma.0", "gamma.1",
                           "gamma.2"}));
  Seen.clear();
  // Refusing at the stage for the whole list stops everything below it, so no item is asked about.
  List->OnCustomDraw = [](TCustomListView*, const TRect&, bool& Default) { Default = false; };
  List->Repaint();
  EXPECT_TRUE(Seen.empty());
}

// A report list as a layout keeps it: two items with their indexes, sub-items and sub-item images in the binary
// Items.Data block (size, count, the item records, then the sub-item images).
const char* const ListLayout =
    "object List2: TListView\r\n"
    "  Left = 0\r\n"
    "  Top = 0\r\n"
    "  Width = 250\r\n"
    "  Height = 150\r\n"
    "  Color = clWindow\r\n"
    "  TabOrder = 1\r\n"
    "  Columns = <\r\n"
    "    item\r\n"
    "      Caption = 'Name'\r\n"
    "      Width = 100\r\n"
    "    end\r\n"
    "    item\r\n"
    "      Alignment = taRightJustify\r\n"
    "      Caption = 'Size'\r\n"
    "    end\r\n"
    "    item\r\n"
    "      Caption = 'Type'\r\n"
    "    end>\r\n"
    "  Items.Data = {\r\n"
    "    520000000200000001000000FFFFFFFFFFFFFFFF020000000000000006726561\r\n"
    "    646D65053132204B4204546578740000000002000000FFFFFFFF010000000000\r\n"
    "    00000162013303000000FFFFFFFFFFFFFFFF}\r\n"
    "  ViewStyle = vsReport\r\n"
    "end\r\n";

// The final comparison is with the whole of ListLayout, so that text must match the writer's
// output exactly, down to property order, indents and the line breaks in the hex. Properties the
// writer leaves out, such as the unset column widths, must not be added to it.
TEST_F(ListViewTest, ItemsTravelInTheLayoutAsTheItemsDataBlockAndComeBackByteForByte) {
  TStringStream In(ListLayout);
  TMemoryStream Bin;
  ObjectTextToBinary(&In, &Bin);
  auto* Copy = new TListView(Form);
  Copy->AfterConstruction();
  Copy->SetParent(Form);
  Bin.SetPosition(0);
  Bin.ReadComponent(Copy);
  ASSERT_EQ(Copy->Items()->Count(), 2);
  TListItem* A = Copy->Items()->Item(0);
  TListItem* B = Copy->Items()->Item(1);
  EXPECT_EQ(A->Caption(), "readme");
  EXPECT_EQ(A->ImageIndex(), 1);
  EXPECT_EQ(A->StateIndex(), -1);
  // Text ends every line with a line break, the last one too.
  EXPECT_EQ(A->SubItems()->Text(), "12 KB\r\nText\r\n");
  EXPECT_EQ(A->SubItemImages(0), 3);
  EXPECT_EQ(A->SubItemImages(1), -1);
  EXPECT_EQ(A->Data, nullptr);
  EXPECT_EQ(B->Caption(), "b");
  EXPECT_EQ(B->ImageIndex(), 0);
  EXPECT_EQ(B->StateIndex(), 2);
  EXPECT_EQ(B->SubItems()->Strings(0), "3");
  EXPECT_EQ(Copy->Columns()->Count(), 3);
  EXPECT_EQ(Copy->ViewStyle(), vsReport);
  // Written back, the form is the same bytes.
  TMemoryStream Out;
  Out.WriteComponent(Copy);
  // The sizes are compared first so that memcmp cannot read past the end of the shorter stream.
  ASSERT_EQ(Out.Size(), Bin.Size());
  EXPECT_EQ(std::memcmp(Out.Memory(), Bin.Memory(), static_cast<std::size_t>(Bin.Size())), 0);
  Out.SetPosition(0);
  TStringStream Text("");
  ObjectBinaryToText(&Out, &Text);
  EXPECT_EQ(Text.DataString(), ListLayout);
  delete Copy;
}

TEST_F(ListViewTest, ADamagedItemsDataBlockIsRefusedAndTheItemsStay) {
  // This row stands for what the list held before. All cases run on the same list, so each must
  // leave it untouched for the next.
  Fill({"kept"});
  struct TCase {
    const char* Name;
    const char* Hex;
  };
  const TCase Cases[] = {
      // The caption's length runs past the block.
      {"caption past the end", "1D000000 01000000 00000000FFFFFFFFFFFFFFFF0000000000000000 0A6162"},
      // A negative sub-item count.
      {"negative count", "1E000000 01000000 00000000FFFFFFFFFFFFFFFFFFFFFFFF00000000 016100"},
      // Bytes left over that are not one image per sub-item.
      {"stray bytes", "1F000000 01000000 00000000FFFFFFFFFFFFFFFF0000000000000000 0161 0000"},
      // A size beyond the stream.
      {"size past the stream", "FF000000 00000000"},
      // More items than the block could hold.
      {"count too large", "0C000000 FFFFFF7F 00000000"},
  };
  for (const TCase& Case : Cases) {
    TStringStream In(std::string("object List1: TListView\r\n  Items.Data = {\r\n    ") + Case.Hex +
                     "}\r\nend\r\n");
    TMemoryStream Bin;
    ObjectTextToBinary(&In, &Bin);
    Bin.SetPosition(0);
    // The layout names the existing list and is read into it, so a block must be found whole
    // before it may replace any item.
    EXPECT_THROW(Bin.ReadComponent(List), EReadError) << Case.Name;
    ASSERT_EQ(List->Items()->Count(), 1) << Case.Name;
    EXPECT_EQ(List->Items()->Item(0)->Caption(), "kept") << Case.Name;
  }
}

TEST_F(ListViewTest, HotTrackingMarksTheItemUnderThePointer) {
  Fill({"alpha", "beta", "gamma"});
  std::vector<int> HotDrawn;
  List->OnCustomDrawItem = [&](TCustomListView*, TListItem* Item, TCustomDrawState State, bool&) {
    if (State.Contains(cdsHot)) {
      HotDrawn.push_back(Item->Index());
    }
  };
  auto Move = [&](TPoint P) {
    Harness::MouseMove(List->Handle(), P);
    Harness::RunUntilIdle();
  };
  Move(LabelPoint(1));
  EXPECT_EQ(List->HotItemIndex(), -1);  // only with HotTrack
  List->SetHotTrack(true);
  List->SetHotTrackStyles(THotTrackStyles{htHandPoint, htUnderlineHot});
  // The pointer already rests on item 1, so it goes to item 2 first; coming back is then a real
  // change of the hot item.
  Move(LabelPoint(2));
  Move(LabelPoint(1));
  ASSERT_EQ(List->HotItemIndex(), 1);
  // The moves above have painted rows as well. Clearing leaves only what the single repaint below
  // draws.
  HotDrawn.clear();
  List->Repaint();
  EXPECT_EQ(HotDrawn, (std::vector<int>{1}));
  // Underlined in the hot-track colour.
  HDC DC = GetDC(List->Handle());
  TRect Label = List->Items()->Item(1)->DisplayRect(drLabel);
  TSize Extent{};
  // The width is measured in the list's own font, which has to be selected first; the old font
  // goes back before the DC is released.
  HGDIOBJ OldFont = SelectObject(DC, List->Font()->Handle());
  GetTextExtentPoint32(DC, "beta", 4, &Extent);
  SelectObject(DC, OldFont);
  const int TextW = Extent.cx;
  int Longest = 0;
  for (int Y = Label.Top; Y < Label.Bottom; ++Y) {
    // Counts the pixels of the hot colour on one line, with or without gaps. Only an underline
    // comes close to the text's full width; a line through the letters has gaps. One pixel of
    // difference is allowed.
    int Run = 0;
    for (int X = Label.Left; X < Label.Right; ++X) {
      Run += GetPixel(DC, X, Y) == ColorToRGB(clHotLight) ? 1 : 0;
    }
    Longest = std::max(Longest, Run);
  }
  ReleaseDC(List->Handle(), DC);
  EXPECT_GE(Longest, TextW - 1);
  // The hand with htHandPoint only.
  TPoint Screen = List->ClientToScreen(LabelPoint(1));
  // WM_SETCURSOR carries a hit code but no position, so the real pointer has to be over the item
  // before the message is sent.
  SetCursorPos(Screen.X, Screen.Y);
  const HCURSOR Hand = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_HAND));
  SendMessage(List->Handle(), WM_SETCURSOR, List->Handle(), MAKELONG(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), Hand);
  List->SetHotTrackStyles(THotTrackStyles{});
  // Sets another cursor first, so a hand left over from the check above cannot be mistaken for the
  // answer to the next message.
  SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
  SendMessage(List->Handle(), WM_SETCURSOR, List->Handle(), MAKELONG(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(GetCursor(), Hand);
  // Leaving the list, nothing is hot.
  Harness::MouseMove(Form->Handle(), Point(List->Width() + 20, 20));
  Harness::RunUntilIdle();
  EXPECT_EQ(List->HotItemIndex(), -1);
  // The handler refers to HotDrawn, which is gone by the time TearDown deletes the form and its
  // list.
  List->OnCustomDrawItem = nullptr;
}

}  // namespace

namespace {

// A selected row of a whole-row selection keeps its image: the row's fill goes under it, whether the list has the
// focus or shows its selection without it.
TEST_F(ListViewTest, ASelectedRowKeepsItsImageOverItsFill) {
  TImageList Images(nullptr);
  Images.SetWidth(16);
  Images.SetHeight(16);
  TBitmap B;
  B.SetSize(16, 16);
  // One solid colour lets a single pixel at the middle of the icon tell whether the image was
  // drawn over the row's fill.
  B.Canvas()->Brush()->SetColor(clRed);
  B.Canvas()->FillRect(Rect(0, 0, 16, 16));
  Images.Add(&B, nullptr);
  List->SetSmallImages(&Images);
  List->RowSelect = true;
  // Without this the selection would not be shown once the focus is elsewhere, and the second pass
  // would have no fill to check.
  List->HideSelection = false;
  Fill({"alpha", "beta"});
  for (int I = 0; I < 2; ++I) {
    List->Items()->Item(I)->SetImageIndex(0);
  }
  List->Items()->Item(1)->SetSelected(true);
  for (const bool Focused : {true, false}) {
    SCOPED_TRACE(Focused ? "focused" : "not focused");
    if (Focused) {
      SetFocus(List->Handle());
    } else {
      SetFocus(Form->Handle());
    }
    List->Repaint();
    Harness::RunUntilIdle();
    HDC DC = GetDC(List->Handle());
    for (int I = 0; I < 2; ++I) {
      const TRect Icon = List->Items()->Item(I)->DisplayRect(drIcon);
      EXPECT_EQ(GetPixel(DC, (Icon.Left + Icon.Right) / 2, (Icon.Top + Icon.Bottom) / 2), ColorToRGB(clRed)) << I;
    }
    const TRect Row = List->Items()->Item(1)->DisplayRect(drBounds);
    // The row ends at 240, so this looks at x = 237, one pixel below its top. That is in the last
    // column, away from its short left-aligned text, where only the fill shows.
    EXPECT_NE(GetPixel(DC, Row.Right - 3, Row.Top + 1), ColorToRGB(List->Color()));  // the row shows it is selected
    ReleaseDC(List->Handle(), DC);
  }
  // The image list is a local of this test while the list view lives until TearDown, so the link
  // has to be cut here.
  List->SetSmallImages(nullptr);
}

}  // namespace
