// Toolbars: their size from their items in each place, the chevron in a short row, menu bars spanning their
// dock and wrapping, and the sizes a floating toolbar may snap to.
#include "tests/toolbars/ToolbarTestHost.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/controls/ActnList.h"
#include "platform/controls/Hints.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TestHarness.h"
#include "toolbars/Tb2itemcontainer.h"
#include "toolbars/Tb2popup.h"
#include "toolbars/Tb2toolbar.h"
#include "toolbars/Tb2toolwindow.h"

#include <gtest/gtest.h>

using namespace TBTest;

namespace {

// Every test starts from a shown form with a top and a left dock, still empty. The form owns what
// the tests create, so a toolbar needs no freeing of its own.
class Tb2toolbar : public ::testing::Test {
protected:
  void SetUp() override {
    Harness::Start();
    Form = new TForm(Application);
    // Called by hand once the constructor has finished, because a plain new does not run it; the
    // TTBControlItem built with new further down gets the same call.
    Form->AfterConstruction();
    Form->SetBounds(40, 40, 400, 300);
    Form->Show();
    Top = Make<TTBDock>(Form, "TopDock");
    // No position is set here, so the tests that treat this dock as the top one rely on the
    // default position of a new dock.
    Top->SetParent(Form);
    Left = Make<TTBDock>(Form, "LeftDock");
    // The side is chosen before the dock gets its parent, so it joins the form as a left dock and
    // does not have to be moved there afterwards.
    Left->SetPosition(dpLeft);
    Left->SetParent(Form);
  }
  // Deleting the form takes the docks, toolbars, items and actions it owns with it. A test may
  // still delete a toolbar earlier, since a freed component leaves its owner's list.
  void TearDown() override { delete Form; }
  // Returns a toolbar that is not docked yet, with items named Item0, Item1 and so on. With Items
  // at 0 the loop does nothing and the test adds its own. Name has to be unique on the form, as
  // component names are.
  TTBToolbar* Toolbar(const std::string& Name, int Items) {
    auto* T = Make<TTBToolbar>(Form, Name);
    for (int I = 0; I < Items; ++I) {
      AddItem(Form, T->Items(), "Item" + std::to_string(I));
    }
    return T;
  }
  TForm* Form = nullptr;
  TTBDock* Top = nullptr;
  TTBDock* Left = nullptr;
};

TEST_F(Tb2toolbar, DockedToolbarIsItsItemsPlusTheFrame) {
  TTBToolbar* T = Toolbar("T", 3);
  T->SetCurrentDock(Top);
  TPoint Base;
  T->GetBaseSize(Base);
  // The extra width is asked of the toolbar because it includes the drag handle at the left end.
  // The height has no such part and grows by a fixed 4 pixels, the frame at top and bottom.
  EXPECT_EQ(Base.X + T->GetNonClientWidth(), T->Width());
  EXPECT_EQ(Base.Y + 4, T->Height());
  // With a single row the dock is exactly as high as the toolbar in it.
  EXPECT_EQ(T->Height(), Top->Height());
  EXPECT_EQ(tbvoHorizontal, T->View()->Orientation());
  // In the left dock the roles of width and height swap: the dock takes its width from the
  // toolbar, and three items stacked in a column make it taller than wide.
  T->SetCurrentDock(Left);
  EXPECT_EQ(tbvoVertical, T->View()->Orientation());
  EXPECT_EQ(T->Width(), Left->Width());
  EXPECT_GT(T->Height(), T->Width());
}

TEST_F(Tb2toolbar, ShortRowHidesTheLastItemsBehindTheChevron) {
  TTBToolbar* T = Toolbar("T", 12);
  // The form is made wide enough for all twelve items before docking, so that Full is the width of
  // an unshrunk toolbar. The assertion below guards this, as each later comparison rests on Full.
  Form->SetClientWidth(1000);
  T->SetCurrentDock(Top);
  const int Full = T->Width();
  ASSERT_LT(Full, Top->Width());
  // At half the width the items cannot fit. The toolbar then takes exactly the dock's width and
  // reports a shrunk size above 0.
  Form->SetClientWidth(Full / 2);
  EXPECT_EQ(Top->Width(), T->Width());
  EXPECT_GT(T->CurrentShrunkSize(), 0);
  int Hidden = 0;
  for (int I = 0; I < T->View()->ViewerCount(); ++I) {
    TTBItemViewer* V = T->View()->Viewers(I);
    // The chevron has a viewer in the same view, so it is left out and only ordinary items that
    // are not shown are counted.
    Hidden += V->Item() != T->ChevronItem() && !V->Show() ? 1 : 0;
  }
  EXPECT_GT(Hidden, 0);
  // With 50 pixels more than needed, the toolbar must return to exactly Full, neither staying
  // shrunk nor stretching into the spare room, and its shrunk size must go back to 0.
  Form->SetClientWidth(Full + 50);
  EXPECT_EQ(Full, T->Width());
  EXPECT_EQ(0, T->CurrentShrunkSize());
}

TEST_F(Tb2toolbar, MenuBarSpansItsDockAndWraps) {
  TTBToolbar* Other = Toolbar("Other", 2);
  Other->SetCurrentDock(Top);
  TTBToolbar* M = Toolbar("Menu", 10);
  // MenuBar is set before docking, so the toolbar enters the dock already spanning it.
  M->SetMenuBar(true);
  M->SetCurrentDock(Top);
  // Setting MenuBar alone changes these three properties. A new toolbar starts with FullSize off,
  // ShrinkMode at tbsmChevron and CloseButton on.
  EXPECT_TRUE(M->FullSize());
  EXPECT_EQ(tbsmWrap, M->ShrinkMode());
  EXPECT_FALSE(M->CloseButton());
  EXPECT_EQ(Top->ClientWidth(), M->Width());
  // A bar that spans the dock shares its row with nobody, so it gets another row than Other, which
  // was docked first.
  EXPECT_NE(M->EffectiveDockRow(), Other->EffectiveDockRow());
  const int OneLine = M->Height();
  // Ten items do not fit in 120 pixels. A menu bar wraps them onto more lines, so it grows in
  // height where an ordinary toolbar would hide items.
  Form->SetClientWidth(120);
  EXPECT_GT(M->Height(), OneLine);
}

TEST_F(Tb2toolbar, FloatingSizesRunFromOneLineToTheNarrowest) {
  TTBToolbar* T = Toolbar("T", 4);
  T->SetCurrentDock(Top);
  T->SetFloating(true);
  std::vector<TPoint> Sizes;
  T->BuildPotentialSizesList(Sizes);
  // Fewer than two sizes would leave the loop below with nothing to compare, and the test would
  // pass without checking the order.
  ASSERT_GE(Sizes.size(), 2u);
  // Each size is compared with the one before it: strictly narrower and strictly taller. The first
  // entry is therefore the widest and lowest, the last the narrowest and tallest.
  for (std::size_t I = 1; I < Sizes.size(); ++I) {
    EXPECT_LT(Sizes[I].X, Sizes[I - 1].X);
    EXPECT_GT(Sizes[I].Y, Sizes[I - 1].Y);
  }
  // 0 means that no floating width has been set, even though the toolbar is already floating.
  EXPECT_EQ(0, T->FloatingWidth());
  // Only the width is given. The client area must then match both X and Y of the list's last
  // entry, so the height follows from wrapping the items at that width.
  T->SetFloatingWidth(Sizes.back().X);
  EXPECT_EQ(Sizes.back(), Point(T->ClientWidth(), T->ClientHeight()));
}

}  // namespace

namespace {

TEST_F(Tb2toolbar, ChevronMenuShowsTheHiddenItems) {
  TTBToolbar* T = Toolbar("T", 12);
  Form->SetClientWidth(1000);
  T->SetCurrentDock(Top);
  // The width is read before the form shrinks, so this is half of the full width and leaves some
  // items without room.
  Form->SetClientWidth(T->Width() / 2);
  std::vector<std::string> Hidden;
  TTBItemViewer* ChevronViewer = nullptr;
  // One pass over the view finds the chevron's viewer and collects the captions of the hidden
  // items in view order, the order in which the menu is expected to list them.
  for (int I = 0; I < T->View()->ViewerCount(); ++I) {
    TTBItemViewer* V = T->View()->Viewers(I);
    if (V->Item() == T->ChevronItem()) {
      ChevronViewer = V;
    } else if (!V->Show()) {
      Hidden.push_back(V->Item()->Caption());
    }
  }
  ASSERT_NE(nullptr, ChevronViewer);
  ASSERT_FALSE(Hidden.empty());
  // OpenChildPopup opens the menu of the selected viewer, so the chevron has to be selected first.
  T->View()->SetSelected(ChevronViewer);
  ASSERT_TRUE(T->View()->OpenChildPopup(false));
  auto* Popup = dynamic_cast<TTBPopupWindow*>(T->View()->OpenViewerWindow());
  ASSERT_NE(nullptr, Popup);
  std::vector<std::string> Shown;
  // The popup's layout is brought up to date before Show is read from its viewers, because the
  // layout decides which of them are shown.
  Popup->View()->ValidatePositions();
  for (int I = 0; I < Popup->View()->ViewerCount(); ++I) {
    if (Popup->View()->Viewers(I)->Show()) {
      Shown.push_back(Popup->View()->Viewers(I)->Item()->Caption());
    }
  }
  // Comparing the whole lists checks the order as well, and fails if the menu repeats an item that
  // is still visible on the toolbar.
  EXPECT_EQ(Hidden, Shown);
  // The popup is closed here so that it is gone before TearDown deletes the form and the toolbar
  // it came from.
  T->View()->CloseChildPopups();
}

}  // namespace

namespace {

TEST_F(Tb2toolbar, DragHandleMovesTheToolbarBetweenDocksRowsAndFloating) {
  auto* Bottom = Make<TTBDock>(Form, "BottomDock");
  Bottom->SetPosition(dpBottom);
  Bottom->SetParent(Form);
  TTBToolbar* A = Toolbar("A", 2);
  TTBToolbar* B = Toolbar("B", 2);
  A->SetCurrentDock(Top);
  // The position is set before docking, so B enters the row 200 pixels along and leaves A the
  // start of it.
  B->SetDockPos(200);
  B->SetCurrentDock(Top);
  Harness::RunUntilIdle();
  // Kept to show that A keeps the same window through docking and floating; a recreated window
  // would have another handle.
  const HWND Handle = A->Handle();
  // The drag handle lies left of the client area.
  const TPoint Grip = Point(-4, 4);
  // Takes a target in the form's client coordinates. It is turned into a screen point once, and
  // that point into A's own coordinates separately for the move and for the release, because A may
  // already have moved in between.
  auto Drag = [&](TPoint FormClient) {
    Harness::MouseDown(A->Handle(), Grip);
    const TPoint Screen = Form->ClientToScreen(FormClient);
    Harness::MouseMove(A->Handle(), A->ScreenToClient(Screen));
    Harness::MouseUp(A->Handle(), A->ScreenToClient(Screen));
    // Lets messages posted during the drag be handled before the test looks at the result.
    Harness::RunUntilIdle();
  };
  // Ten pixels above the lower edge is close enough to dock there, although the bottom dock is
  // still empty.
  Drag(Point(50, Form->ClientHeight() - 10));
  EXPECT_EQ(Bottom, A->CurrentDock());
  EXPECT_EQ(Handle, A->Handle());
  EXPECT_EQ(Bottom, A->LastDock());
  // Back to the top dock, below B's row: a row of its own.
  Drag(Point(50, Top->Height() + 3));
  EXPECT_EQ(Top, A->CurrentDock());
  EXPECT_NE(A->EffectiveDockRow(), B->EffectiveDockRow());
  // Into the middle of the form: floating, at the point where it was let go.
  Drag(Point(150, 150));
  EXPECT_TRUE(A->Floating());
  EXPECT_EQ(Handle, A->Handle());
}

}  // namespace

namespace {

// Reads a form layout into Form, as the program's forms are made.
void ReadLayout(TForm* Form, const std::string& Text) {
  TStringStream In(Text);
  TMemoryStream Bin;
  ObjectTextToBinary(&In, &Bin);
  // Converting leaves the stream at its end. Without going back to 0, ReadComponent would find no
  // data.
  Bin.SetPosition(0);
  Bin.ReadComponent(Form);
}

// The reverse of ReadLayout: the component is written in binary, the stream is rewound, and the
// result is converted to text in which a test can search for property names.
std::string WriteLayout(TComponent* C) {
  TMemoryStream Out;
  Out.WriteComponent(C);
  Out.SetPosition(0);
  TStringStream Text("");
  ObjectBinaryToText(&Out, &Text);
  return Text.DataString();
}

TEST_F(Tb2toolbar, PublishedPropertiesWithTheirDefaults) {
  // Neither docked nor given items, so the values read below are those of an untouched toolbar.
  auto* T = Make<TTBToolbar>(Form, "T");
  // Name, default of a new toolbar (NoDefault: stored whenever set).
  const std::vector<std::pair<std::string, Int64>> Props = {{"ChevronHint", NoDefault},
                                                            {"FloatingWidth", 0},
                                                            {"Images", NoDefault},
                                                            {"Items", NoDefault},
                                                            {"LinkSubitems", NoDefault},
                                                            {"Options", 0},
                                                            {"MenuBar", 0},
                                                            {"ProcessShortCuts", 0},
                                                            {"ShrinkMode", tbsmChevron},
                                                            {"SystemFont", 1},
                                                            {"UpdateActions", 1},
                                                            {"OnShortCut", NoDefault},
                                                            // The dockable window's, shared with tool windows.
                                                            {"ActivateParent", 1},
                                                            {"AutoResize", 1},
                                                            {"BorderStyle", bsSingle},
                                                            {"CloseButton", 1},
                                                            {"CloseButtonWhenDocked", 0},
                                                            {"CurrentDock", NoDefault},
                                                            {"DefaultDock", NoDefault},
                                                            {"DockableTo", 15},
                                                            {"DockMode", dmCanFloat},
                                                            {"DockPos", -1},
                                                            {"DockRow", 0},
                                                            {"DragHandleStyle", dhSingle},
                                                            {"DockTextAlign", NoDefault},
                                                            {"FloatingMode", fmOnTopOfParentForm},
                                                            {"FullSize", 0},
                                                            {"HideWhenInactive", 1},
                                                            {"LastDock", NoDefault},
                                                            {"Resizable", 1},
                                                            {"ShowCaption", 1},
                                                            {"Stretch", 0},
                                                            {"SmoothDrag", 1},
                                                            {"UseLastDock", 1},
                                                            {"Skin", NoDefault},
                                                            {"OnClose", NoDefault},
                                                            {"OnCloseQuery", NoDefault},
                                                            {"OnDockChanged", NoDefault},
                                                            {"OnDockChanging", NoDefault},
                                                            {"OnDockChangingHidden", NoDefault},
                                                            {"OnMove", NoDefault},
                                                            {"OnRecreated", NoDefault},
                                                            {"OnRecreating", NoDefault},
                                                            {"OnVisibleChanged", NoDefault}};
  // For each entry the property must exist; entries marked NoDefault are checked for nothing else.
  // A failed assertion leaves only this lambda, so the rest of the test still runs.
  auto Check = [](TObject* Object, const std::vector<std::pair<std::string, Int64>>& List) {
    for (const auto& [Name, Default] : List) {
      PPropInfo Info = GetPropInfo(Object, Name);
      ASSERT_NE(nullptr, Info) << Object->ClassName() << "." << Name;
      if (Default != NoDefault) {
        // The declared default and the value a new object really has must agree. Writing skips a
        // property that equals its declared default, so if the two differed, a layout would read
        // back with another value than was saved.
        EXPECT_EQ(Default, Info->Default) << Name;
        EXPECT_EQ(Default, GetOrdProp(Object, Info)) << Name;
      }
    }
  };
  Check(T, Props);
  auto* W = Make<TTBToolWindow>(Form, "W");
  // The tool window's list holds its size properties, and DockMode stands for those it shares with
  // toolbars.
  Check(W, {{"ClientAreaHeight", NoDefault},
            {"ClientAreaWidth", NoDefault},
            {"MaxClientHeight", 0},
            {"MaxClientWidth", 0},
            {"MinClientHeight", 32},
            {"MinClientWidth", 32},
            {"DockMode", dmCanFloat}});
  // Stored only while it says where an undocked window goes back to.
  T->SetCurrentDock(Top);
  EXPECT_FALSE(IsStoredProp(T, "LastDock"));
  EXPECT_FALSE(IsStoredProp(T, "CurrentDock"));
  EXPECT_EQ(T->Items(), GetObjectProp(T, "Items"));
  // The chevron's hint is written only when it differs from its own default.
  EXPECT_EQ("More Buttons|", GetStrProp(T, "ChevronHint"));
  // ChevronHint keeps no separate text for show: the chevron item carries the same hint.
  EXPECT_EQ("More Buttons|", T->ChevronItem()->Hint());
  EXPECT_FALSE(IsStoredProp(T, "ChevronHint"));
  T->SetChevronHint("More|");
  EXPECT_TRUE(IsStoredProp(T, "ChevronHint"));
}

TEST_F(Tb2toolbar, LayoutSetsTheToolbarAndWrapsItsControls) {
  // Reading looks up each class by the name in the text, so the docks, toolbars, panels and items
  // have to be registered before ReadLayout runs.
  RegisterClasses({TTBDock::StaticClass(), TTBToolbar::StaticClass(), TPanel::StaticClass()});
  TBRegisterItemClasses();
  ReadLayout(Form,
             "object Form: TForm\r\n"
             "  object Dock: TTBDock\r\n"
             "    BoundLines = [blTop, blBottom]\r\n"
             "    FixAlign = True\r\n"
             "    LimitToOneRow = True\r\n"
             "    object Bar: TTBToolbar\r\n"
             "      ChevronHint = 'Others|'\r\n"
             "      FloatingWidth = 40\r\n"
             "      Options = [tboShowHint]\r\n"
             "      ProcessShortCuts = True\r\n"
             "      ShrinkMode = tbsmWrap\r\n"
             "      SystemFont = False\r\n"
             "      UpdateActions = False\r\n"
             "      object First: TTBItem\r\n"
             "        Caption = 'First'\r\n"
             "      end\r\n"
             "      object Box: TPanel\r\n"
             "        Width = 30\r\n"
             "        Height = 12\r\n"
             "      end\r\n"
             "    end\r\n"
             "  end\r\n"
             "end\r\n");
  // The root of the text is the existing form, so the objects created under it become its
  // components and can be found by name.
  auto* Dock = dynamic_cast<TTBDock*>(Form->FindComponent("Dock"));
  auto* Bar = dynamic_cast<TTBToolbar*>(Form->FindComponent("Bar"));
  auto* Box = dynamic_cast<TPanel*>(Form->FindComponent("Box"));
  ASSERT_TRUE(Dock && Bar && Box);
  EXPECT_EQ((TTBDockBoundLines{blTop, blBottom}), Dock->BoundLines());
  EXPECT_TRUE(Dock->FixAlign());
  EXPECT_TRUE(Dock->LimitToOneRow());
  EXPECT_EQ("Others|", Bar->ChevronItem()->Hint());
  EXPECT_EQ(40, Bar->FloatingWidth());
  EXPECT_EQ(TTBItemOptions{tboShowHint}, Bar->Items()->Options());
  EXPECT_TRUE(Bar->ProcessShortCuts());
  EXPECT_EQ(tbsmWrap, Bar->ShrinkMode());
  EXPECT_FALSE(Bar->SystemFont());
  EXPECT_FALSE(Bar->UpdateActions);
  // The panel read into the toolbar shows among its items, after the item read before it.
  ASSERT_EQ(2, Bar->Items()->Count());
  // The layout names no TTBControlItem. The toolbar made this one itself when the panel became its
  // child, and put it at index 1, behind First.
  auto* Wrapper = dynamic_cast<TTBControlItem*>(Bar->Items()->Items(1));
  ASSERT_NE(nullptr, Wrapper);
  EXPECT_EQ(Box, Wrapper->Control());
  // Written back: the changed values, not the defaults.
  const std::string Written = WriteLayout(Bar);
  EXPECT_NE(std::string::npos, Written.find("ChevronHint = 'Others|'")) << Written;
  EXPECT_NE(std::string::npos, Written.find("ShrinkMode = tbsmWrap")) << Written;
  EXPECT_EQ(std::string::npos, Written.find("MenuBar")) << Written;
  // An untouched toolbar writes no ChevronHint, because its hint still equals the built-in text.
  EXPECT_EQ(std::string::npos, WriteLayout(Make<TTBToolbar>(Form, "Plain")).find("ChevronHint"));
}

TEST_F(Tb2toolbar, ControlPlacedOnAToolbarGetsAnItemThatGoesWithoutIt) {
  TTBToolbar* T = Toolbar("T", 1);
  T->SetCurrentDock(Top);
  auto* Box = Make<TPanel>(Form, "Box");
  Box->SetBounds(0, 0, 30, 12);
  // Setting the parent is all it takes: the toolbar appends an item for the panel, and the count
  // goes from 1 to 2.
  Box->SetParent(T);
  ASSERT_EQ(2, T->Items()->Count());
  auto* Wrapper = dynamic_cast<TTBControlItem*>(T->Items()->Items(1));
  ASSERT_NE(nullptr, Wrapper);
  EXPECT_EQ(Box, Wrapper->Control());
  // Taken off again, its item goes and the control stays.
  Box->SetParent(Form);
  EXPECT_EQ(1, T->Items()->Count());
  EXPECT_EQ(Box, Form->FindComponent("Box"));
  EXPECT_EQ(Form, Box->Parent());
  // A control that already has an item gets no second one.
  auto* Own = new TTBControlItem(Form, Box);
  Own->AfterConstruction();
  // The item has to be in the toolbar before Box gets its parent, since the toolbar looks for an
  // existing item at that moment. The count is then 2, the first item and Own; a second wrapper
  // would make it 3.
  T->Items()->Insert(0, Own);
  Box->SetParent(T);
  EXPECT_EQ(2, T->Items()->Count());
  EXPECT_EQ(Own, T->Items()->Items(0));
}

TEST_F(Tb2toolbar, OnShortCutAnswersBeforeTheItems) {
  TTBToolbar* T = Toolbar("T", 0);
  T->SetCurrentDock(Top);
  // Off by default, so the toolbar has to be told to take part in shortcut handling.
  T->SetProcessShortCuts(true);
  TTBItem* Save = AddItem(Form, T->Items(), "Save");
  Save->SetShortCut(::ShortCut('S', TShiftState{ssCtrl}));
  int Clicks = 0;
  Save->SetOnClick([&Clicks](TObject*) { ++Clicks; });
  std::vector<Word> Heard;
  // What the handler answers through Handled. Each case sets it before its key press; true ends
  // the handling before the items see the key.
  bool Take = false;
  // The handler hears every key on its way (the Ctrl key itself too); the test keeps the others.
  T->OnShortCut = [&](TWMKey& Msg, bool& Handled) {
    if (Msg.CharCode != VK_CONTROL) {
      Heard.push_back(Msg.CharCode);
      Handled = Take;
    }
  };
  // The form itself takes the focus, so the keys pressed below pass through its shortcut handling.
  Form->SetFocus();
  Harness::RunUntilIdle();
  struct TCase {
    const char* Name;
    WORD Key;
    bool Take;
    int Clicks;
  };
  // Ctrl+S clicks Save once if the handler passes it on and not at all if the handler takes it.
  // Ctrl+K belongs to no item, yet the handler must still hear it.
  for (const TCase& C :
       {TCase{"item's key, handler passes", 'S', false, 1}, TCase{"item's key, handler takes it", 'S', true, 0},
        TCase{"key no item binds reaches the handler", 'K', true, 0}}) {
    Heard.clear();
    Clicks = 0;
    Take = C.Take;
    Harness::KeyPress(C.Key, Harness::TMods{.Ctrl = true});
    Harness::RunUntilIdle();
    // The list must hold exactly this one key, so the handler is also shown to run once per press
    // and not twice.
    EXPECT_EQ(std::vector<Word>{C.Key}, Heard) << C.Name;
    EXPECT_EQ(C.Clicks, Clicks) << C.Name;
  }
}

TEST_F(Tb2toolbar, MessagesTheToolbarAnswers) {
  TTBToolbar* T = Toolbar("T", 0);
  TTBItem* Open = AddItem(Form, T->Items(), "&Open");
  Open->SetHint("Open a file|Opens a file from the disk");
  AddItem(Form, T->Items(), "&Close");
  TTBItem* Zoom = AddItem(Form, T->Items(), "Zoom");
  int Clicks = 0;
  // Zoom adds 100 where Open adds 1, so one counter tells which item was clicked: a wrong click on
  // Zoom would give 101.
  Zoom->SetOnClick([&Clicks](TObject*) { Clicks += 100; });
  Open->SetOnClick([&Clicks](TObject*) { ++Clicks; });
  T->SetCurrentDock(Top);
  Harness::RunUntilIdle();
  // A dialog character clicks the item whose underlined letter it is (a caption that only starts with it does
  // not count); a menu bar leaves it to others.
  EXPECT_EQ(1, T->Perform(CM_DIALOGCHAR, 'o', 0));
  EXPECT_EQ(1, Clicks);
  // Zoom has no ampersand in its caption, so Z belongs to no item. The message returns 0 and the
  // counter stays at 1.
  EXPECT_EQ(0, T->Perform(CM_DIALOGCHAR, 'z', 0));
  T->SetMenuBar(true);
  EXPECT_EQ(0, T->Perform(CM_DIALOGCHAR, 'o', 0));
  EXPECT_EQ(1, Clicks);
  T->SetMenuBar(false);
  // The hint is the short hint of the item under the mouse, for as long as the mouse stays on it.
  T->View()->ValidatePositions();
  // Bounds are only current after ValidatePositions, which is why that call comes before the
  // viewer's rectangle is used.
  TTBItemViewer* V = T->View()->Find(Open);
  THintInfo Info;
  Info.HintControl = T;
  // Two pixels inside the item's upper left corner, so the point lies on Open and not on its edge.
  Info.CursorPos = Point(V->BoundsRect().Left + 2, V->BoundsRect().Top + 2);
  Info.CursorRect = T->ClientRect();
  T->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info));
  EXPECT_EQ("Open a file", Info.HintStr);
  // CursorRect went in as the whole client area and comes back cut down to the item, so moving to
  // a neighbouring item ends this hint.
  EXPECT_EQ(V->BoundsRect(), Info.CursorRect);
  // ShowHint and Color reach the view.
  T->SetShowHint(true);
  EXPECT_TRUE(T->View()->Style().Contains(vsAlwaysShowHints));
  T->SetShowHint(false);
  EXPECT_FALSE(T->View()->Style().Contains(vsAlwaysShowHints));
  T->SetColor(clWindow);
  EXPECT_EQ(clWindow, T->View()->BackgroundColor());
  // A larger font of its own widens the toolbar; the system font ignores it.
  const int Narrow = T->Width();
  T->Font()->SetSize(T->Font()->Size() * 2);
  EXPECT_EQ(Narrow, T->Width());
  T->SetSystemFont(false);
  // Measured after the system font is switched off, because the size doubled above takes effect
  // only then. The next doubling is compared with this width and not with Narrow.
  const int Own = T->Width();
  T->Font()->SetSize(T->Font()->Size() * 2);
  EXPECT_GT(T->Width(), Own);
}

TEST_F(Tb2toolbar, InitiateActionRefreshesTheItemsActionsUnlessTurnedOff) {
  auto* Actions = Make<TActionList>(Form, "Actions");
  auto* Act = Make<TAction>(Form, "Act");
  Act->SetActionList(Actions);
  Act->SetCaption("Act");
  int Updates = 0;
  Act->OnUpdate = [&Updates](TObject*) { ++Updates; };
  TTBToolbar* T = Toolbar("T", 0);
  TTBItem* I = AddItem(Form, T->Items(), "");
  I->SetAction(Act);
  T->SetCurrentDock(Top);
  // Attaching the action and docking may already have run its update, so counting restarts and the
  // next check sees only InitiateAction.
  Updates = 0;
  T->InitiateAction();
  EXPECT_EQ(1, Updates);
  // With UpdateActions off the call leaves the action alone, and the count stays at 1.
  T->UpdateActions = false;
  T->InitiateAction();
  EXPECT_EQ(1, Updates);
}

TEST_F(Tb2toolbar, IdleUpdateGreysTheButtonsOfVisibleToolbarsWhoseActionsDisableThem) {
  auto* Actions = Make<TActionList>(Form, "Actions");
  auto* Act = Make<TAction>(Form, "Act");
  Act->SetActionList(Actions);
  Act->SetCaption("Act");
  // An empty handler, so that the action has something to execute and its OnUpdate is what
  // disables it.
  Act->SetOnExecute([](TObject*) {});
  auto* Other = Make<TAction>(Form, "Other");
  Other->SetActionList(Actions);
  Other->SetOnExecute([](TObject*) {});
  int OtherUpdates = 0;
  Act->OnUpdate = [](TObject* Sender) { static_cast<TAction*>(Sender)->SetEnabled(false); };
  Other->OnUpdate = [&OtherUpdates](TObject*) { ++OtherUpdates; };
  TTBToolbar* T = Toolbar("T", 0);
  TTBItem* Button = AddItem(Form, T->Items(), "");
  Button->SetAction(Act);
  T->SetCurrentDock(Top);
  // A hidden toolbar's actions are left alone.
  TTBToolbar* Hidden = Toolbar("Hidden", 0);
  AddItem(Form, Hidden->Items(), "")->SetAction(Other);
  Hidden->SetCurrentDock(Top);
  Hidden->SetVisible(false);
  Harness::RunUntilIdle();
  // Handling the waiting messages has not run any action updates yet. The button is still enabled,
  // so what disables it must be the idle step that follows.
  ASSERT_TRUE(Button->Enabled());
  // The application's idle step; the posted message lets its wait return at once.
  Application->OnIdle = [this](TObject*, bool&) { PostMessage(Form->Handle(), WM_NULL, 0, 0); };
  // HandleMessage goes idle only when no message is waiting, which is why the queue is emptied
  // with RunUntilIdle beforehand.
  Application->HandleMessage();
  // The handler holds a pointer to this test object while Application lives on, so it must not
  // stay set after the test.
  Application->OnIdle = nullptr;
  EXPECT_FALSE(Button->Enabled());
  EXPECT_EQ(0, OtherUpdates);
  // Shown again, it takes part.
  Hidden->SetVisible(true);
  Harness::RunUntilIdle();
  Application->OnIdle = [this](TObject*, bool&) { PostMessage(Form->Handle(), WM_NULL, 0, 0); };
  Application->HandleMessage();
  Application->OnIdle = nullptr;
  EXPECT_EQ(1, OtherUpdates);
}

// The idle step follows toolbars made, moved and freed between its passes, and one freed by another's update.
TEST_F(Tb2toolbar, IdleUpdateFollowsToolbarsMadeMovedAndFreedBetweenPasses) {
  auto* Actions = Make<TActionList>(Form, "Actions");
  // One counter per action, never reset below, so the expected numbers are running totals over all
  // passes.
  int Updates[3] = {};
  TAction* Acts[3];
  for (int I = 0; I < 3; ++I) {
    Acts[I] = Make<TAction>(Form, "Act" + std::to_string(I));
    Acts[I]->SetActionList(Actions);
    Acts[I]->SetOnExecute([](TObject*) {});
    Acts[I]->OnUpdate = [&Updates, I](TObject*) { ++Updates[I]; };
  }
  // Runs one idle pass. Callers empty the message queue first, or HandleMessage would handle a
  // waiting message and skip the pass.
  auto IdleStep = [this] {
    Application->OnIdle = [this](TObject*, bool&) { PostMessage(Form->Handle(), WM_NULL, 0, 0); };
    Application->HandleMessage();
    Application->OnIdle = nullptr;
  };
  TTBToolbar* First = Toolbar("First", 0);
  AddItem(Form, First->Items(), "")->SetAction(Acts[0]);
  First->SetCurrentDock(Top);
  Harness::RunUntilIdle();
  IdleStep();
  EXPECT_EQ(1, Updates[0]);
  // Made after a pass: the next one takes it.
  TTBToolbar* Second = Toolbar("Second", 0);
  AddItem(Form, Second->Items(), "")->SetAction(Acts[1]);
  Second->SetCurrentDock(Left);
  Harness::RunUntilIdle();
  IdleStep();
  // Each pass adds one per visible toolbar: First is at 2 after two passes, Second at 1 because it
  // missed the first.
  EXPECT_EQ(2, Updates[0]);
  EXPECT_EQ(1, Updates[1]);
  // Moved to another dock, it is still updated; freed, it is left out.
  Second->SetCurrentDock(Top);
  Harness::RunUntilIdle();
  IdleStep();
  EXPECT_EQ(3, Updates[0]);
  EXPECT_EQ(2, Updates[1]);
  // Deleted while still docked. The next pass must not touch it, so its action stays at 2 while
  // First goes on to 4.
  delete Second;
  Harness::RunUntilIdle();
  IdleStep();
  EXPECT_EQ(4, Updates[0]);
  EXPECT_EQ(2, Updates[1]);
  // A toolbar freed by the update of one before it in the same pass is not reached; one made by it is.
  TTBToolbar* Doomed = Toolbar("Doomed", 0);
  // Doomed shares the action that Second used, so a total still at 2 after the last pass proves
  // that Doomed was not updated.
  AddItem(Form, Doomed->Items(), "")->SetAction(Acts[1]);
  Doomed->SetCurrentDock(Left);
  Harness::RunUntilIdle();
  TTBToolbar* Made = nullptr;
  // Replaces First's handler with one that changes the set of toolbars in the middle of a pass.
  // Clearing Doomed makes the swap happen only once, however often the update runs.
  Acts[0]->OnUpdate = [&](TObject*) {
    ++Updates[0];
    if (Doomed != nullptr) {
      delete Doomed;
      Doomed = nullptr;
      Made = Toolbar("Made", 0);
      AddItem(Form, Made->Items(), "")->SetAction(Acts[2]);
      // Made goes into the same dock that Doomed has just left, so the running pass still comes to
      // it.
      Made->SetCurrentDock(Left);
    }
  };
  // A single pass gives all three results: First reaches 5, the action of the freed toolbar stays
  // at 2, and the toolbar made on the way is updated once.
  IdleStep();
  EXPECT_EQ(5, Updates[0]);
  EXPECT_EQ(2, Updates[1]);
  EXPECT_EQ(1, Updates[2]);
}

}  // namespace
