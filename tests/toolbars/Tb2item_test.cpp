// Tests of item trees: list operations and their notifications, relays through groups and links, options, images,
// radio groups, action links, the deferred click, shortcuts and reading a tree from a form layout.
#include "toolbars/Tb2item.h"
#include "toolbars/Tb2itemcontainer.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/TestHarness.h"
#include "platform/win/WinGdi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Changed indexes this table with the action's value, so the names must stay in the order of the
// enumeration.
const char* ActionNames[] = {"Inserted", "Deleting", "SubitemsChanged", "BeginUpdate", "EndUpdate", "Invalidate",
                             "InvalidateAndResize", "RecreateItemViewers", "NameChanged", "SubMenuImagesChanged"};

// Records what the item tree tells a view.
struct TRecorder {
  std::vector<std::string> Log;
  // Leaves the begin and end update notices out of the log, so that the expected logs list just
  // the changes between them.
  bool SkipUpdates = true;
  // Turns one notice into a line such as "Inserted 0 One", or "Inserted 0 InGroup relayed from
  // Group" when it was passed up by another item. A notice without an item shows "-" in place of
  // the name.
  void Changed(TTBCustomItem* Sender, bool Relayed, TTBItemChangedAction Action, int Index, TTBCustomItem* Item) {
    if (SkipUpdates && (Action == tbicSubitemsBeginUpdate || Action == tbicSubitemsEndUpdate)) {
      return;
    }
    std::string S = std::string(ActionNames[Action]) + " " + std::to_string(Index) + " " +
                    (Item ? Item->Name() : std::string("-")) + (Relayed ? " relayed from " + Sender->Name() : "");
    // Whether the item still has its parent tells if the notice came before or after it was taken
    // out of the list.
    if (Action == tbicDeleting && Item) {
      S += Item->Parent() ? " (in list)" : " (gone)";
    }
    Log.push_back(S);
  }
  // Each call builds a new value bound to this recorder, and a removal finds the registration
  // because two such values compare equal. The recorder must stay alive while it is registered.
  TTBItemChangedProc Proc() { return TBMethod<&TRecorder::Changed>(this); }
};

// Creates a named component that belongs to Owner. The plain pointer is for use only; Owner frees
// the component unless the test deletes it earlier.
template <class T> T* Make(TComponent* Owner, const std::string& Name) {
  auto* C = new T(Owner);
  C->AfterConstruction();
  C->SetName(Name);
  return C;
}

// Gives each test a fresh root item under a fresh owner. The fixture outlives the locals of a test
// body, so recorders declared in a test are unregistered before it ends; otherwise the tree would
// hold procedures bound to dead objects.
class Tb2item : public ::testing::Test {
protected:
  void SetUp() override {
    Harness::Start();
    Owner = std::make_unique<TComponent>(nullptr);
    Root = Make<TTBRootItem>(Owner.get(), "Root");
  }
  std::unique_ptr<TComponent> Owner;
  TTBRootItem* Root = nullptr;
};

TEST_F(Tb2item, InsertDeleteAndMoveNotifyEveryRegisteredView) {
  TRecorder A;
  TRecorder B;
  Root->RegisterNotification(A.Proc());
  Root->RegisterNotification(B.Proc());
  auto* One = Make<TTBItem>(Owner.get(), "One");
  auto* Two = Make<TTBItem>(Owner.get(), "Two");
  Root->Add(One);
  Root->Insert(0, Two);
  // The list is Two, One before this call and One, Two after it. A move is reported as a deletion
  // at the old index followed by an insertion at the new one, so it adds two lines to the log, and
  // the Delete(0) that follows takes out One.
  Root->Move(0, 1);
  Root->Delete(0);
  EXPECT_EQ(A.Log, (std::vector<std::string>{"Inserted 0 One", "Inserted 0 Two", "Deleting 0 Two (in list)",
                                             "Inserted 1 Two", "Deleting 0 One (in list)"}));
  EXPECT_EQ(B.Log, A.Log);
  // A deleted item lives on without a parent.
  EXPECT_EQ(One->Parent(), nullptr);
  EXPECT_EQ(Root->Count(), 1);
  EXPECT_EQ(Root->Items(0), Two);
  Root->UnregisterNotification(A.Proc());
  Root->UnregisterNotification(B.Proc());
  // Delete on the list merely detached the item, so the test may still free it here.
  delete One;
}

TEST_F(Tb2item, IndexErrorsAndReinsertion) {
  auto* One = Make<TTBItem>(Owner.get(), "One");
  auto* Two = Make<TTBItem>(Owner.get(), "Two");
  Root->Insert(0, One);  // index equal to the count appends
  // With one item in the list the valid insertion indexes are 0 and 1, so 2 is refused.
  EXPECT_THROW(Root->Insert(2, Two), ETBItemError);
  try {
    // Index 1 would be valid here, so the error can only come from One being in a list already.
    Root->Insert(1, One);
    FAIL() << "inserting an item twice must fail";
  } catch (const ETBItemError& E) {
    EXPECT_EQ(E.Message(), "Toolbar item already inserted");
  }
  try {
    Root->GetItem(1);
    FAIL() << "a bad index must fail";
  } catch (const ETBItemError& E) {
    EXPECT_EQ(E.Message(), "Toolbar item index out of range");
  }
  EXPECT_THROW(Root->Delete(-1), ETBItemError);
  // Unlike an insertion, a move cannot target the count: with one item, index 1 is out of range.
  EXPECT_THROW(Root->Move(0, 1), ETBItemError);
  // Removing an item that is not in the list is no error; it answers -1.
  EXPECT_EQ(Root->Remove(Two), -1);
  EXPECT_TRUE(Root->ContainsItem(One));
  EXPECT_FALSE(One->ContainsItem(Root));
}

TEST_F(Tb2item, GroupsAndLinkParentsRelayTheirChanges) {
  TRecorder Rec;
  Root->RegisterNotification(Rec.Proc());
  auto* Group = Make<TTBGroupItem>(Owner.get(), "Group");
  Root->Add(Group);
  Rec.Log.clear();
  auto* InGroup = Make<TTBItem>(Owner.get(), "InGroup");
  Group->Add(InGroup);
  InGroup->SetCaption("x");
  // A group that shows another item's subitems relays that item's changes too.
  auto* Shared = Make<TTBSubmenuItem>(Owner.get(), "Shared");
  auto* Linked = Make<TTBGroupItem>(Owner.get(), "Linked");
  Root->Add(Linked);
  // Linked holds no items of its own, and Shared is not under Root. The link is thus the one way
  // by which an insertion into Shared can reach the recorder.
  Linked->SetLinkSubitems(Shared);
  Rec.Log.clear();
  auto* InShared = Make<TTBItem>(Owner.get(), "InShared");
  Shared->Add(InShared);
  // The sender is the group that shows the items, Linked, and not Shared, where the item was
  // inserted.
  EXPECT_EQ(Rec.Log, (std::vector<std::string>{"Inserted 0 InShared relayed from Linked"}));
  Root->UnregisterNotification(Rec.Proc());
}

TEST_F(Tb2item, EmbeddedGroupRelaysItsOwnInsertions) {
  TRecorder Rec;
  Root->RegisterNotification(Rec.Proc());
  auto* Group = Make<TTBGroupItem>(Owner.get(), "Group");
  Root->Add(Group);
  Rec.Log.clear();
  auto* InGroup = Make<TTBItem>(Owner.get(), "InGroup");
  Group->Add(InGroup);
  InGroup->SetCaption("x");
  // The index is the item's place within Group, not within Root. A new caption can change the
  // item's width, so it asks for a resize as well as a redraw.
  EXPECT_EQ(Rec.Log, (std::vector<std::string>{"Inserted 0 InGroup relayed from Group",
                                               "InvalidateAndResize 0 InGroup relayed from Group"}));
  Root->UnregisterNotification(Rec.Proc());
}

// A procedure that unregisters itself while it is called.
struct TSelfRemover {
  TTBCustomItem* Item = nullptr;
  int Calls = 0;
  void Changed(TTBCustomItem*, bool, TTBItemChangedAction, int, TTBCustomItem*) {
    ++Calls;
    // Removes the entry being called, which changes the list of registrations while the item is
    // still going through it.
    Item->UnregisterNotification(TBMethod<&TSelfRemover::Changed>(this));
  }
};

TEST_F(Tb2item, RegistrationsAreCountedAndMayEndDuringTheCall) {
  TRecorder Rec;
  TSelfRemover Remover{Root};
  // The remover is registered ahead of the recorder, so its removal during the call would make a
  // careless loop skip the recorder.
  Root->RegisterNotification(TBMethod<&TSelfRemover::Changed>(&Remover));
  Root->RegisterNotification(Rec.Proc());
  Root->RegisterNotification(Rec.Proc());  // twice: needs two removals
  auto* One = Make<TTBItem>(Owner.get(), "One");
  Root->Add(One);
  EXPECT_EQ(Remover.Calls, 1);
  EXPECT_EQ(Rec.Log.size(), 1u);  // the recorder after the remover still heard it, once
  // Takes back one of the two registrations. The recorder still hears the next change, which makes
  // 2 lines, and falls silent after the second removal.
  Root->UnregisterNotification(Rec.Proc());
  One->SetVisible(false);
  EXPECT_EQ(Rec.Log.size(), 2u);
  Root->UnregisterNotification(Rec.Proc());
  One->SetVisible(true);
  EXPECT_EQ(Rec.Log.size(), 2u);
  EXPECT_EQ(Root->NotificationCount(), 0);
}

// Items 0 to 2 are siblings under Root, while Cousin has the same group index but sits under Sub.
// Checking item 1 must uncheck item 0 and leave Cousin alone.
TEST_F(Tb2item, RadioGroupsUncheckDirectSiblingsOnly) {
  auto* Sub = Make<TTBSubmenuItem>(Owner.get(), "Sub");
  Root->Add(Sub);
  TTBItem* Items[3];
  for (int I = 0; I < 3; ++I) {
    Items[I] = Make<TTBItem>(Owner.get(), "R" + std::to_string(I));
    Items[I]->SetGroupIndex(3);
    Root->Add(Items[I]);
  }
  auto* Cousin = Make<TTBItem>(Owner.get(), "Cousin");
  Cousin->SetGroupIndex(3);
  Cousin->SetChecked(true);
  Sub->Add(Cousin);
  Items[0]->SetChecked(true);
  Items[1]->SetChecked(true);
  EXPECT_FALSE(Items[0]->Checked());
  EXPECT_TRUE(Items[1]->Checked());
  EXPECT_TRUE(Cousin->Checked());
  // Joining a group while checked applies the rule at once.
  Items[2]->SetGroupIndex(0);
  Items[2]->SetChecked(true);
  // Item 2 was checked while in group 0, so it is this change of index that puts two checked items
  // into group 3. The newcomer stays checked and item 1 gives way.
  Items[2]->SetGroupIndex(3);
  EXPECT_FALSE(Items[1]->Checked());
}

TEST_F(Tb2item, OptionsInheritAndOnlyVisibleChangesRedraw) {
  auto* Sub = Make<TTBSubmenuItem>(Owner.get(), "Sub");
  Root->Add(Sub);
  auto* Child = Make<TTBItem>(Owner.get(), "Child");
  Sub->Add(Child);
  Sub->SetOptions({tboToolbarSize});
  // The size option is dropped when it is set without tboToolbarStyle; the next call sets both,
  // and both are kept.
  EXPECT_TRUE(Sub->Options().Empty());
  Sub->SetOptions({tboToolbarStyle, tboToolbarSize, tboDefault, tboShowHint});
  EXPECT_EQ(Sub->Options(), (TTBItemOptions{tboToolbarStyle, tboToolbarSize, tboDefault, tboShowHint}));
  // The child has set nothing itself, so these come from Sub. tboDefault is missing because it
  // concerns one item and is not inherited.
  EXPECT_EQ(Child->EffectiveOptions(), (TTBItemOptions{tboToolbarStyle, tboToolbarSize, tboShowHint}));
  Child->SetMaskOptions({tboShowHint});
  Child->SetOptions({tboNoRotation});
  // The mask takes tboShowHint out of what is inherited, and the child's own tboNoRotation is
  // added: style, size and hint, less hint, plus no rotation.
  EXPECT_EQ(Child->EffectiveOptions(), (TTBItemOptions{tboToolbarStyle, tboToolbarSize, tboNoRotation}));
  TRecorder Rec;
  Sub->RegisterNotification(Rec.Proc());
  Child->SetOptions({tboNoRotation, tboLongHintInMenuOnly});
  // The option about long hints does not alter how the item is drawn, so no view is told. The
  // arrow set next takes up room and therefore asks for a resize.
  EXPECT_TRUE(Rec.Log.empty());
  Child->SetOptions({tboNoRotation, tboLongHintInMenuOnly, tboDropdownArrow});
  EXPECT_EQ(Rec.Log, (std::vector<std::string>{"InvalidateAndResize 0 Child"}));
  Sub->UnregisterNotification(Rec.Proc());
}

TEST_F(Tb2item, ImageIndexResizesOnlyWhenAnImageComesOrGoes) {
  auto* One = Make<TTBItem>(Owner.get(), "One");
  Root->Add(One);
  TRecorder Rec;
  Root->RegisterNotification(Rec.Proc());
  One->SetImageIndex(0);
  One->SetImageIndex(5);
  One->SetImageIndex(-1);
  // Index -1 means no image. Going to 0 adds an image and going back to -1 removes it, so both
  // change the item's size; going from 0 to 5 swaps one image for another in the same space.
  EXPECT_EQ(Rec.Log, (std::vector<std::string>{"InvalidateAndResize 0 One", "Invalidate 0 One",
                                               "InvalidateAndResize 0 One"}));
  // An image list of another size resizes; a change of its images only redraws.
  auto* List = Make<TImageList>(Owner.get(), "List");
  Rec.Log.clear();
  One->SetImages(List);
  List->SetWidth(24);
  TBitmap Bmp;
  Bmp.SetSize(24, 16);
  List->Add(&Bmp, nullptr);
  // One line for each step: the list is assigned, its width becomes 24, and an image is added. The
  // bitmap was made 24 wide to match the new width.
  EXPECT_EQ(Rec.Log, (std::vector<std::string>{"InvalidateAndResize 0 One", "InvalidateAndResize 0 One",
                                               "Invalidate 0 One"}));
  // The item must drop its reference when the list is freed, or a later draw would use a dead
  // object.
  delete List;
  EXPECT_EQ(One->Images(), nullptr);
  Root->UnregisterNotification(Rec.Proc());
}

TEST_F(Tb2item, ActionLinksUpdateTheItem) {
  auto* Action = Make<TAction>(Owner.get(), "Act");
  Action->SetCaption("&Open");
  Action->SetImageIndex(3);
  Action->SetHint("Open|Opens a file");
  Action->SetShortCut(TextToShortCut("Ctrl+O"));
  int Executed = 0;
  Action->SetOnExecute([&Executed](TObject*) { ++Executed; });
  auto* Item = Make<TTBItem>(Owner.get(), "Item");
  Root->Add(Item);
  // Assigning the action copies its caption, image index, hint and shortcut to the item at once;
  // later changes to the action follow through the link.
  Item->SetAction(Action);
  EXPECT_EQ(Item->Caption(), "&Open");
  EXPECT_EQ(Item->ImageIndex(), 3);
  EXPECT_EQ(Item->Hint(), "Open|Opens a file");
  EXPECT_EQ(Item->ShortCut(), TextToShortCut("Ctrl+O"));
  // A caption that comes from the action is not written with the item, since reading the action
  // back restores it.
  EXPECT_FALSE(Item->IsCaptionStored());
  Action->SetCaption("&Close");
  Action->SetEnabled(false);
  Action->SetChecked(true);
  Action->SetHint("Close");
  Action->SetShortCut(TextToShortCut("Ctrl+W"));
  Action->SetImageIndex(7);
  EXPECT_EQ(Item->Caption(), "&Close");
  EXPECT_FALSE(Item->Enabled());
  EXPECT_TRUE(Item->Checked());
  EXPECT_EQ(Item->Hint(), "Close");
  EXPECT_EQ(Item->ShortCut(), TextToShortCut("Ctrl+W"));
  EXPECT_EQ(Item->ImageIndex(), 7);
  Action->SetEnabled(true);
  // AutoCheck toggles, then the action runs once.
  Action->SetChecked(false);
  Item->SetAutoCheck(true);
  // Clearing the action's check above also cleared the item's, so the toggle takes the item from
  // unchecked to checked. The action was enabled again beforehand because the test had disabled
  // it.
  Item->Click();
  EXPECT_EQ(Executed, 1);
  EXPECT_TRUE(Item->Checked());
  delete Action;
  EXPECT_EQ(Item->Action(), nullptr);
}

TEST_F(Tb2item, AClickIsPostedAndRunsAfterPendingPaints) {
  std::vector<std::string> Order;
  // The window procedure must be a plain function pointer, so its lambda cannot capture anything
  // and reaches the local Order through this static pointer.
  static std::vector<std::string>* Seen = nullptr;
  Seen = &Order;
  WNDCLASS WC;
  WC.lpfnWndProc = [](HWND W, UINT M, WPARAM Wp, LPARAM Lp) -> LRESULT {
    if (M == WM_PAINT) {
      PAINTSTRUCT Ps;
      // BeginPaint marks the window as painted. Without it Windows would keep producing WM_PAINT
      // and the message loop would not become idle.
      BeginPaint(W, &Ps);
      EndPaint(W, &Ps);
      Seen->push_back("paint");
      return 0;
    }
    return DefWindowProc(W, M, Wp, Lp);
  };
  WC.lpszClassName = "Tb2itemPaintOrder";
  RegisterClass(&WC);
  HWND Wnd = CreateWindowEx(0, "Tb2itemPaintOrder", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, 0, 0, nullptr, nullptr);
  // Lets the paint from showing the window run first, and then clears the log, so that the one
  // paint recorded later comes from InvalidateRect.
  Harness::RunUntilIdle();
  Order.clear();
  auto* Item = Make<TTBItem>(Owner.get(), "Item");
  Root->Add(Item);
  Item->SetOnClick([&Order](TObject*) { Order.push_back("click"); });
  InvalidateRect(Wnd, nullptr, TRUE);
  TTBDoneActionData Done;
  Done.DoneAction = tbdaClickItem;
  Done.ClickItem = Item;
  ExecuteDoneAction(Done);
  EXPECT_TRUE(Order.empty());  // not run inside the call
  ASSERT_NE(TTBCustomItem::ClickWindow(), HWND(0));
  MSG Msg;
  // Checks that the click is waiting as message 0x500 at the click window. PM_NOREMOVE leaves it
  // in the queue, so that the loop below can still deliver it.
  ASSERT_TRUE(PeekMessage(&Msg, TTBCustomItem::ClickWindow(), 0x500, 0x500, PM_NOREMOVE));
  Harness::RunUntilIdle();
  // Windows hands out WM_PAINT only when no posted message is waiting, so the click would normally
  // come first. This order shows that pending paints are carried out before the handler runs.
  EXPECT_EQ(Order, (std::vector<std::string>{"paint", "click"}));
  // The window goes while Order still exists, because its procedure writes there through Seen.
  DestroyWindow(Wnd);
}

TEST_F(Tb2item, AFreedPendingItemIsNotClicked) {
  auto* Item = Make<TTBItem>(Owner.get(), "Item");
  bool Clicked = false;
  Item->SetOnClick([&Clicked](TObject*) { Clicked = true; });
  TTBDoneActionData Done;
  Done.DoneAction = tbdaClickItem;
  Done.ClickItem = Item;
  ExecuteDoneAction(Done);
  // The click is already posted at this point, so freeing the item has to cancel it; otherwise the
  // message would lead to a destroyed item.
  delete Item;
  Harness::RunUntilIdle();
  EXPECT_FALSE(Clicked);
}

TEST_F(Tb2item, ShortcutsAndTheirText) {
  auto* File = Make<TTBSubmenuItem>(Owner.get(), "File");
  Root->Add(File);
  auto* Save = Make<TTBItem>(Owner.get(), "Save");
  Save->SetShortCut(TextToShortCut("Ctrl+S"));
  File->Add(Save);
  TTBCustomItem* Top = nullptr;
  EXPECT_EQ(Root->FindItemWithShortCut(TextToShortCut("Ctrl+S"), Top), Save);
  // Top receives the item directly under the searched root through which the match was reached,
  // here the File menu that holds Save.
  EXPECT_EQ(Top, File);
  EXPECT_EQ(Save->GetShortCutText(), "Ctrl+S");
  Save->SetCaption("&Save\tF12");
  // Text after a tab in the caption takes the place of the shortcut's own text. This changes what
  // is shown, while the shortcut itself was not set again.
  EXPECT_EQ(Save->GetShortCutText(), "F12");
  // A match reached only through 26 link hops is not found; 25 are. Each level holds an item that shows the next
  // level's subitems.
  std::vector<TTBSubmenuItem*> Chain;
  for (int I = 0; I < 27; ++I) {
    Chain.push_back(Make<TTBSubmenuItem>(Owner.get(), "L" + std::to_string(I)));
  }
  for (int I = 0; I + 1 < 27; ++I) {
    auto* Holder = Make<TTBSubmenuItem>(Owner.get(), "H" + std::to_string(I));
    Holder->SetLinkSubitems(Chain[static_cast<std::size_t>(I) + 1]);
    Chain[static_cast<std::size_t>(I)]->Add(Holder);
  }
  auto* Deep = Make<TTBItem>(Owner.get(), "Deep");
  Deep->SetShortCut(TextToShortCut("Ctrl+D"));
  Chain.back()->Add(Deep);
  // From level 0 the way to Deep takes 26 links, from level 1 it takes 25. The limit also ends a
  // search through items that link to each other in a circle.
  EXPECT_EQ(Chain[0]->FindItemWithShortCut(TextToShortCut("Ctrl+D"), Top), nullptr);
  EXPECT_EQ(Chain[1]->FindItemWithShortCut(TextToShortCut("Ctrl+D"), Top), Deep);
  // A key message finds and clicks the item.
  int Saved = 0;
  Save->SetOnClick([&Saved](TObject*) { ++Saved; });
  TWMKey Key{};
  Key.Msg = WM_KEYDOWN;
  Key.CharCode = 'S';
  Key.KeyData = 0;
  // The message says nothing about Ctrl, whose state comes from the keyboard, so this is a plain S
  // and does not match Ctrl+S.
  EXPECT_FALSE(Root->IsShortCut(Key));  // no Ctrl held
}

TEST_F(Tb2item, AShortcutKeyOpensTheWayToItsItemAndClicksIt) {
  auto* File = Make<TTBSubmenuItem>(Owner.get(), "File");
  Root->Add(File);
  auto* Save = Make<TTBItem>(Owner.get(), "Save");
  // Alt is used because a key message carries its state in bit 29 of KeyData, so the test can fake
  // the whole key press without touching the keyboard state.
  Save->SetShortCut(TextToShortCut("Alt+S"));
  File->Add(Save);
  std::vector<std::string> Log;
  File->OnPopup = [&Log](TTBCustomItem* Sender, bool FromLink) {
    Log.push_back("popup " + Sender->Name() + (FromLink ? " from link" : ""));
  };
  Save->SetOnClick([&Log](TObject*) { Log.push_back("save"); });
  TWMKey Key{};
  Key.Msg = WM_SYSKEYDOWN;
  Key.CharCode = 'S';
  Key.KeyData = 1 << 29;  // Alt held
  EXPECT_TRUE(Root->IsShortCut(Key));
  // The menu's popup handler runs before the click, as it would if the user opened the menu, so a
  // handler can bring its items up to date first.
  EXPECT_EQ(Log, (std::vector<std::string>{"popup File", "save"}));
  Save->SetEnabled(false);
  Log.clear();
  EXPECT_FALSE(Root->IsShortCut(Key));
  // The popup handler runs even for a disabled item, since it might have enabled it. The item is
  // still disabled afterwards, so nothing is clicked and the key counts as not handled.
  EXPECT_EQ(Log, (std::vector<std::string>{"popup File"}));
  // A handler that throws is reported, and the lookup goes on.
  Save->SetEnabled(true);
  File->OnPopup = [](TTBCustomItem*, bool) { throw Exception("popup failed"); };
  Application->OnException = [&Log](TObject*, const std::exception& E) { Log.push_back(E.what()); };
  Log.clear();
  EXPECT_TRUE(Root->IsShortCut(Key));
  // The handler captures the local Log, while Application outlives this test, so it is removed
  // before Log goes out of scope.
  Application->OnException = nullptr;
  EXPECT_EQ(Log, (std::vector<std::string>{"popup failed", "save"}));
}

class TFormRoot : public TComponent {
  Z_CLASS(TFormRoot, TComponent)

public:
  using TComponent::TComponent;

protected:
  // Passes on just the components without a parent. Menu items are owned by the form too, but
  // their parent writes them; passing them here as well would write them twice.
  void GetChildren(TGetChildProc Proc, TComponent*) override {
    for (Integer I = 0; I < ComponentCount(); ++I) {
      if (!Components(I)->HasParent()) {
        Proc(Components(I));
      }
    }
  }
};
Z_IMPLEMENT_CLASS(TFormRoot, TComponent)

TEST_F(Tb2item, ATreeReadFromAFormLayoutKeepsItsItemsAndActions) {
  // Registration has to come before the reading below, which looks up each class by the name in
  // the text.
  TBRegisterItemClasses();
  RegisterClasses({TActionList::StaticClass(), TAction::StaticClass(), TFormRoot::StaticClass()});
  const std::string Text =
      "object Form: TFormRoot\r\n"
      "  object Actions: TActionList\r\n"
      "    object ActOpen: TAction\r\n"
      "      Caption = '&Open'\r\n"
      "      ImageIndex = 2\r\n"
      "    end\r\n"
      "  end\r\n"
      "  object Container: TTBItemContainer\r\n"
      "    object MFile: TTBSubmenuItem\r\n"
      "      Caption = '&File'\r\n"
      "      object MOpen: TTBItem\r\n"
      "        Action = ActOpen\r\n"
      "      end\r\n"
      "      object MSep: TTBSeparatorItem\r\n"
      "      end\r\n"
      "      object MExit: TTBItem\r\n"
      "        Caption = 'E&xit'\r\n"
      "        GroupIndex = 4\r\n"
      "        Options = [tboDefault]\r\n"
      "      end\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n";
  TStringStream In(Text);
  TMemoryStream Bin;
  // Components are read from the binary form, so the text is converted first, and the stream is
  // then rewound because writing left it at its end.
  ObjectTextToBinary(&In, &Bin);
  Bin.SetPosition(0);
  TFormRoot Form(nullptr);
  Bin.ReadComponent(&Form);
  auto* Container = dynamic_cast<TTBItemContainer*>(Form.FindComponent("Container"));
  ASSERT_NE(Container, nullptr);
  ASSERT_EQ(Container->Items()->Count(), 1);
  TTBCustomItem* MFile = Container->Items()->Items(0);
  EXPECT_EQ(MFile->Name(), "MFile");
  ASSERT_EQ(MFile->Count(), 3);
  // The layout gives this item no caption, only a reference to ActOpen, so the text shows that the
  // reference was resolved and the link filled in the item.
  EXPECT_EQ(MFile->Items(0)->Caption(), "&Open");
  EXPECT_EQ(MFile->Items(0)->ImageIndex(), 2);
  EXPECT_NE(dynamic_cast<TTBSeparatorItem*>(MFile->Items(1)), nullptr);
  EXPECT_EQ(MFile->Items(2)->GroupIndex(), 4);
  EXPECT_EQ(MFile->Items(2)->Options(), TTBItemOptions{tboDefault});
  // Nesting in the layout decides the parent, while the form being read owns every item, which is
  // why FindComponent on the form can find them by name.
  EXPECT_EQ(MFile->Items(0)->Owner(), &Form);
  // The action still drives the item read from the layout.
  dynamic_cast<TAction*>(Form.FindComponent("ActOpen"))->SetCaption("Open &again");
  EXPECT_EQ(MFile->Items(0)->Caption(), "Open &again");
  // Written back, the items come out under the container, without the linked caption.
  TMemoryStream Out;
  Out.WriteComponent(&Form);
  Out.SetPosition(0);
  TStringStream OutText("");
  ObjectBinaryToText(&Out, &OutText);
  const std::string Written = OutText.DataString();
  EXPECT_NE(Written.find("object MExit: TTBItem"), std::string::npos) << Written;
  const std::size_t Open = Written.find("object MOpen: TTBItem");
  ASSERT_NE(Open, std::string::npos);
  // Cuts out the text from MOpen up to the next "end". Other items do write captions, so searching
  // the whole text would prove nothing about this one.
  const std::string OpenBlock = Written.substr(Open, Written.find("end", Open) - Open);
  EXPECT_EQ(OpenBlock.find("Caption"), std::string::npos) << OpenBlock;
  EXPECT_NE(OpenBlock.find("Action = ActOpen"), std::string::npos) << OpenBlock;
}

}  // namespace

// A toolbar item's shortcut counts as bound while the item holds it: set directly, taken from its action and
// following the action's changes, and gone with the item; a key nobody binds is no shortcut of the items.
TEST_F(Tb2item, AnItemsShortcutIsBoundWhileTheItemHoldsIt) {
  const TShortCut AltF7 = TextToShortCut("Alt+F7");
  const TShortCut AltF8 = TextToShortCut("Alt+F8");
  auto* Item = Make<TTBItem>(Owner.get(), "Item");
  Root->Add(Item);
  EXPECT_FALSE(IsShortCutBound(AltF7));
  Item->SetShortCut(AltF7);
  EXPECT_TRUE(IsShortCutBound(AltF7));
  auto* A = Make<TAction>(Owner.get(), "A");
  A->SetShortCut(AltF8);
  Item->SetAction(A);
  EXPECT_EQ(Item->ShortCut(), AltF8);
  // The action's key replaced the one set directly, so the old key must be released; the change of
  // the action's key below swaps the two again.
  EXPECT_FALSE(IsShortCutBound(AltF7));
  A->SetShortCut(AltF7);
  EXPECT_EQ(Item->ShortCut(), AltF7);
  EXPECT_FALSE(IsShortCutBound(AltF8));
  delete A;
  EXPECT_TRUE(IsShortCutBound(AltF7));  // the item keeps the key it had
  int Clicks = 0;
  Item->SetOnClick([&Clicks](TObject*) { ++Clicks; });
  TWMKey Key{};
  Key.Msg = WM_SYSKEYDOWN;
  Key.CharCode = VK_F7;
  Key.KeyData = 1 << 29;  // Alt held
  // The key still finds and clicks the item after its action was deleted, so both the binding and
  // the lookup rest on the item's own copy of the shortcut.
  EXPECT_TRUE(Root->IsShortCut(Key));
  EXPECT_EQ(Clicks, 1);
  delete Item;
  // Freeing the item releases its key and also takes it out of Root, so the lookup below finds
  // nothing to click.
  EXPECT_FALSE(IsShortCutBound(AltF7));
  EXPECT_FALSE(Root->IsShortCut(Key));
}
