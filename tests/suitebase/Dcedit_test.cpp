// The drop-down edit frame driven through the harness: parts, layout, class names, dropping, keys and commits.
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/win/Colors.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Clock.h"
#include "platform/win/Cursors.h"
#include "suitebase/Dcedit.h"
#include "suitebase/Smallhelpers.h"
#include "tests/support/Forms.h"
#include "tests/support/UnitsEnvironment.h"

using namespace Dcedit;

namespace {

// An edit source that keeps its values in capitals.
class TUpperSource : public Dorazori::TEditSource {
  Z_CLASS(TUpperSource, Dorazori::TEditSource)
public:
  using TEditSource::TEditSource;
  std::string GetValue() override { return FValue; }
  // The capitals show which way a value took: "Item 1" picked from the list comes back as "ITEM 1"
  // only if it passed through the source.
  void SetValue(const std::string& Value) override { FValue = AnsiUpperCase(Value); }

private:
  std::string FValue;
};
Z_IMPLEMENT_CLASS(TUpperSource, Dorazori::TEditSource)

class DceditTest : public TestSupport::TFormTest {
protected:
  // Makes the name "TButton" known to the class registry, which the class name test needs for a
  // class that exists but is no popup.
  static void SetUpTestSuite() { RegisterClasses({TButton::StaticClass()}); }
  // Puts the frame above a button, both tab stops, so the focus has somewhere to go. The form is
  // shown and its messages are run before a test starts, since focus and painting need live
  // windows.
  void SetUp() override {
    TFormTest::SetUp();
    Edit = TestSupport::Make<ZEZEdit>(Form, Form, TRect{10, 10, 131, 31});
    Edit->TabStop = true;
    Next = TestSupport::Make<TButton>(Form, Form, TRect{10, 60, 100, 85});
    Next->TabStop = true;
    Form->Show();
    Harness::RunUntilIdle();
  }
  // Looked up anew each time, because another popup class name replaces the window. The result is
  // null when the popup is missing or of another class.
  TPopupListBox* List() { return dynamic_cast<TPopupListBox*>(Edit->PopupWindow()); }
  // Items are numbered from 0, so "Item 1" is the second row. The popup must be a list when this
  // is called.
  void Fill(int Count) {
    List()->Items()->Clear();
    for (int I = 0; I < Count; ++I) {
      List()->Items()->Add("Item " + std::to_string(I));
    }
  }
  // No window is named here, so a test gives the focus to the right control first. The messages
  // are run to the end before the next check.
  void Press(WORD Vk, Harness::TMods Mods = {}) {
    Harness::KeyPress(Vk, Mods);
    Harness::RunUntilIdle();
  }
  ZEZEdit* Edit = nullptr;
  TButton* Next = nullptr;
};

TEST_F(DceditTest, PartsAndLayout) {
  EXPECT_EQ(Edit->Width(), 121);
  EXPECT_EQ(Edit->Height(), 21);
  EXPECT_EQ(Edit->NumButtons(), 1);
  ASSERT_TRUE(dynamic_cast<ZEZSimpleEdit*>(Edit->Edit()));
  ASSERT_TRUE(List());
  EXPECT_EQ(Edit->PopupWindowClass(), "TPopupListBox");
  EXPECT_EQ(Edit->Button1()->Button()->Glyph()->Width(), 8);  // the arrow picture
  const int W = Edit->ClientWidth();
  const int H = Edit->ClientHeight();
  TEditButton* B1 = Edit->Button1()->Button();
  // The button sits flush with the right edge over the full client height.
  EXPECT_EQ(B1->BoundsRect(), (TRect{W - B1->Width(), 0, W, H}));
  // The editor gets the width the button leaves, and starts one row lower.
  EXPECT_EQ(Edit->Edit()->BoundsRect(), (TRect{0, 1, W - B1->Width(), H}));
  // Numbers outside 0 to 2 are ignored, not brought to the nearest limit: if they were, the second
  // call would leave 0 buttons and not 1.
  Edit->SetNumButtons(3);
  Edit->SetNumButtons(-1);
  EXPECT_EQ(Edit->NumButtons(), 1);
  Edit->SetNumButtons(2);
  TEditButton* B2 = Edit->Button2()->Button();
  // The second button takes the right edge and the first moves left to make room. B1 still points
  // to the same button as before.
  EXPECT_EQ(B2->Left(), W - B2->Width());
  EXPECT_EQ(B1->Left(), B2->Left() - B1->Width());
  Edit->SetNumButtons(0);
  EXPECT_EQ(Edit->Edit()->Width(), W);
}

TEST_F(DceditTest, SelectAllAndDeselectReachTheEditor) {
  Edit->SetText("selected");
  Edit->SelectAll();
  DWORD Start = 0;
  DWORD End = 0;
  // The inner editor's window is asked directly, as it is the one that holds the selection.
  // EM_GETSEL writes both ends through the pointers; 8 is the length of "selected".
  SendMessage(Edit->Edit()->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  EXPECT_EQ(Start, 0u);
  EXPECT_EQ(End, 8u);
  Edit->Deselect();
  SendMessage(Edit->Edit()->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  // Equal ends mean that nothing is selected; where the caret stands is left open.
  EXPECT_EQ(Start, End);
}

TEST_F(DceditTest, TheFlatAndOwnBorderLooksKeepMarginsAroundTheParts) {
  // Margin and Frame are separate because they differ in one look: dbsSunkenSingle keeps the
  // button 2 pixels from the edge but counts 1 for the editor, which is then doubled.
  struct TLook {
    bool Flat;
    bool Own;
    TNimbraBorderStyle Style;
    int Margin;  // around the buttons
    int Frame;   // of the editor
  } Looks[] = {{false, false, dbsSunkenBorder, 0, 0},
               {true, false, dbsSunkenBorder, 1, 1},
               {false, true, dbsLine, 1, 1},
               {false, true, dbsSunkenSingle, 2, 1}};
  for (const TLook& L : Looks) {
    Edit->Flat = L.Flat;
    Edit->UseNimbraBorder = L.Own;
    Edit->NimbraBorderStyle = L.Style;
    // Called after all three settings, so the layout checked below reflects the whole look and not
    // a mixture with the one before.
    Edit->BorderChanged();
    // Read again for each look, since a change of border can also change the client area.
    const int W = Edit->ClientWidth();
    const int H = Edit->ClientHeight();
    TEditButton* B = Edit->Button1()->Button();
    EXPECT_EQ(B->BoundsRect(), (TRect{W - B->Width() - L.Margin, L.Margin, W - L.Margin, H - L.Margin}))
        << L.Flat << L.Own << L.Style;
    const int F = L.Frame;
    // With a Frame of 1 the editor starts at (2, 3) and stops 2 pixels short of the bottom. On the
    // right it ends at W less the button's width less 2, which for a Margin of 1 leaves one free
    // column before the button.
    EXPECT_EQ(Edit->Edit()->BoundsRect(), (TRect{2 * F, 2 * F + 1, W - B->Width() - 2 * F, H - 2 * F}))
        << L.Flat << L.Own << L.Style;
  }
}

TEST_F(DceditTest, TheFlatBorderShowsOnlyWhileTheMouseIsOverOrTheFocusIsIn) {
  Edit->Flat = true;
  Edit->BorderChanged();
  Next->SetFocus();
  Harness::RunUntilIdle();
  EXPECT_TRUE(Edit->FlatInactive());
  auto TopLeft = [&] {
    // The border is drawn into a bitmap of its own, so its corner pixel can be read whatever the
    // screen shows at the time.
    TBitmap B;
    B.SetSize(Edit->ClientWidth(), Edit->ClientHeight());
    Edit->DrawBorder(B.Canvas());
    return GetPixel(B.Canvas()->Handle(), 0, 0);
  };
  EXPECT_EQ(TopLeft(), ColorToRGB(clBtnFace));
  // The message is sent straight to the frame; the real cursor does not move.
  Edit->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_FALSE(Edit->FlatInactive());
  EXPECT_EQ(TopLeft(), ColorToRGB(clBtnShadow));  // the sunken look's top line
  Edit->Perform(CM_MOUSELEAVE, 0, 0);
  // The mouse has just left, so the focus alone has to keep the look active.
  Edit->SetFocus();
  Harness::RunUntilIdle();
  EXPECT_FALSE(Edit->FlatInactive());
}

// The frame counts as focused while its inner editor has the focus, asked directly or as any control is (a
// click into the editor, a Tab away and back); never while another control has it.
TEST_F(DceditTest, TheFrameIsFocusedWhileItsEditorHasTheFocus) {
  // The same frame through its base class: the answer is right here only if the frame's Focused is
  // reached by a virtual call.
  TWinControl* AsControl = Edit;
  Next->SetFocus();
  Harness::RunUntilIdle();
  EXPECT_FALSE(Edit->Focused());
  Edit->SetFocus();
  Harness::RunUntilIdle();
  ASSERT_TRUE(Edit->Edit()->Focused());
  // The system's focus is on the inner editor's window, so comparing it with the frame's own
  // handle would give the wrong answer.
  ASSERT_NE(GetFocus(), Edit->Handle());
  EXPECT_TRUE(Edit->Focused());
  EXPECT_TRUE(AsControl->Focused());
  Press(VK_TAB);
  EXPECT_TRUE(Next->Focused());
  EXPECT_FALSE(AsControl->Focused());
  Press(VK_TAB, Harness::TMods{.Shift = true});
  EXPECT_TRUE(Edit->Edit()->Focused());
  EXPECT_TRUE(AsControl->Focused());
  Next->SetFocus();
  Harness::RunUntilIdle();
  // The click goes to the editor's window, past the frame, which must still count as focused.
  Harness::Click(Edit->Edit()->Handle(), TPoint{4, 4});
  Harness::RunUntilIdle();
  EXPECT_TRUE(AsControl->Focused());
}

// Reading a focused frame ends with the mouse taken as in it (its flat look stays sunken after the focus goes) and
// with the windows of its hidden windowed parts given back.
TEST_F(DceditTest, LoadingAFocusedFrameEntersItAndFreesTheWindowsOfHiddenParts) {
  Edit->Flat = true;
  Edit->BorderChanged();
  auto* Hidden = TestSupport::Make<TButton>(Form, Edit, TRect{0, 0, 10, 10});
  Hidden->HandleNeeded();
  // Hiding the button leaves its window in place, as the check below makes sure; otherwise there
  // would be nothing for Loaded to give back.
  Hidden->SetVisible(false);
  ASSERT_TRUE(Hidden->HandleAllocated());
  // The mouse is marked as gone first, so that a later "mouse is in" can have come only from
  // Loaded.
  Edit->Perform(CM_MOUSELEAVE, 0, 0);
  Edit->SetFocus();
  Harness::RunUntilIdle();
  ASSERT_TRUE(Edit->FocusIsIn());
  // Called directly, in place of reading the frame from a stream.
  Edit->Loaded();
  EXPECT_FALSE(Hidden->HandleAllocated());
  EXPECT_TRUE(Edit->Handle() != 0);
  Next->SetFocus();
  Harness::RunUntilIdle();
  // The focus is now elsewhere, and the frame is still active because Loaded took the mouse as
  // inside. The leave message below ends that.
  EXPECT_FALSE(Edit->FlatInactive());
  Edit->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(Edit->FlatInactive());
}

// The flat look is repainted a moment after the mouse left, on timer 1; a drop meanwhile keeps the timer for its
// mouse tracking.
TEST_F(DceditTest, LeavingTheMouseRepaintsTheFlatLookOnTheTimer) {
  TManualClock Manual;
  TScopedClock Use(Manual);
  Edit->Flat = true;
  Edit->BorderChanged();
  // With the focus on another control, the mouse alone decides the flat look from here on.
  Next->SetFocus();
  Harness::RunUntilIdle();
  Edit->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_FALSE(Edit->FlatInactive());
  Edit->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(Edit->FlatInactive());
  Harness::Advance(Manual, 20);  // the pending repaint; the timer stops
  EXPECT_TRUE(Edit->FlatInactive());

  // A held button in the dropped list scrolls it on the timer, even when a leave repaint was pending.
  Fill(20);
  Edit->Perform(CM_MOUSEENTER, 0, 0);
  // Entering and leaving again starts the timer for a repaint, and the list is dropped before that
  // repaint has run.
  Edit->Perform(CM_MOUSELEAVE, 0, 0);
  Edit->SetDroppedDown(true);
  ASSERT_TRUE(Edit->DroppedDown());
  Harness::MouseDown(List()->Handle(), TPoint{5, 2});
  Harness::RunUntilIdle();
  ASSERT_EQ(List()->ItemIndex(), 0);
  // A point 10 pixels below the list's client area, turned into screen coordinates for the cursor.
  // It is the timer that has to notice it, as no mouse move is sent to the list.
  const TPoint Below = List()->ClientToScreen(TPoint{5, List()->ClientHeight() + 10});
  SetCursorPos(Below.X, Below.Y);
  Harness::Advance(Manual, 20);  // the leave repaint
  Harness::Advance(Manual, 20);
  Harness::Advance(Manual, 20);
  // The first advance may go to the pending repaint; the other two move the selection from item 0
  // to at least item 2.
  EXPECT_GE(List()->ItemIndex(), 2);
  // False closes the list without taking the selected item.
  Edit->CloseDropped(false);
}

TEST_F(DceditTest, ButtonSettingsReachTheButtonsAndACustomGlyphSizesItsButton) {
  TButtonParams* B = Edit->Button1();
  B->SetHint("Choose");
  B->SetShowHint(true);
  EXPECT_EQ(B->Button()->Hint, "Choose");
  EXPECT_TRUE(B->Button()->ShowHint());
  EXPECT_EQ(B->Kind(), Dcedit::bkDropDown);
  const int EditWidth = Edit->Edit()->Width();
  TBitmap Glyph;
  Glyph.SetSize(30, 12);
  B->SetGlyph(&Glyph);
  EXPECT_EQ(B->Kind(), Dcedit::bkCustom);
  EXPECT_EQ(B->Button()->Width(), 34);  // the glyph's width + 4
  // The button was as wide as a scroll bar before, and the editor gives up the difference: with
  // scroll bars of 17 pixels it loses 34 - 17 = 17.
  EXPECT_EQ(Edit->Edit()->Width(), EditWidth - (34 - GetSystemMetrics(SM_CXVSCROLL)));
  // A width that was set wins over the glyph's; 0 goes back to the glyph's width plus 4.
  B->SetWidth(25);
  EXPECT_EQ(B->Button()->Width(), 25);
  B->SetWidth(0);
  EXPECT_EQ(B->Button()->Width(), 34);

  // Over a visible button the cursor is the button's own; elsewhere the frame's.
  B->SetCursor(crHandPoint);
  const TRect R = B->Button()->BoundsRect();
  const TPoint Over = Edit->ClientToScreen(TPoint{R.Left + 2, R.Top + 2});
  SetCursorPos(Over.X, Over.Y);
  // A result of 1 says that the message was handled, so no default handling puts another cursor in
  // its place.
  EXPECT_EQ(Edit->Perform(WM_SETCURSOR, Edit->Handle(), HTCLIENT), 1);
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHandPoint));
  const TPoint Away = Edit->ClientToScreen(TPoint{2, 2});
  SetCursorPos(Away.X, Away.Y);
  // Clears the hand cursor left from the check before, so that the last check sees what this
  // message sets.
  SetCursor(0);
  Edit->Perform(WM_SETCURSOR, Edit->Handle(), HTCLIENT);
  EXPECT_NE(GetCursor(), Screen->Cursors(crHandPoint));
}

TEST_F(DceditTest, HideCaretMakesTheEditorReadOnlyAndAFontChangeFitsTheHeight) {
  auto* Inner = dynamic_cast<TCustomEdit*>(Edit->Edit());
  ASSERT_TRUE(Inner);
  Edit->SetHideCaret(true);
  EXPECT_TRUE(Inner->ReadOnly());
  // ReadOnly was not set by itself yet, so giving the caret back makes the editor writable again.
  Edit->SetHideCaret(false);
  EXPECT_FALSE(Inner->ReadOnly());
  Edit->SetReadOnly(true);
  EXPECT_TRUE(Inner->ReadOnly());

  Edit->Font()->SetSize(20);
  // Small is the height at size 20, so the height at size 8 has to be below it, and Small itself
  // above the 21 pixels the frame started with.
  const int Small = Edit->Height();
  Edit->Font()->SetSize(8);
  EXPECT_LT(Edit->Height(), Small);
  EXPECT_GT(Small, 21);
}

TEST_F(DceditTest, ClassNamesResolveOrFallBack) {
  TWinControl* Before = Edit->Edit();
  Edit->SetEditClass("ZEZSimpleEdit");
  // Naming the class a second time must not make a new editor, since that would leave Before
  // pointing to one that is no longer in use.
  Edit->SetEditClass("ZEZSimpleEdit");
  EXPECT_EQ(Edit->Edit(), Before);  // the same class keeps the editor
  // An unknown editor name falls back to ZEZSimpleEdit, so the frame still has an editor.
  Edit->SetEditClass("TNoSuchEditor");
  EXPECT_TRUE(dynamic_cast<ZEZSimpleEdit*>(Edit->Edit()));
  EXPECT_EQ(Edit->GetPopup(), TPopupListBox::StaticClass());
  // A name that is known but no popup class gets a TDummyPopup, while a name nobody knows, as
  // below, leaves no popup window at all.
  Edit->SetPopupClassName("TButton");  // known, but no popup class
  EXPECT_TRUE(dynamic_cast<TDummyPopup*>(Edit->PopupWindow()));
  EXPECT_EQ(Edit->GetPopup(), TDummyPopup::StaticClass());
  Edit->SetDroppedDown(true);
  EXPECT_FALSE(Edit->DroppedDown());  // no popup: nothing drops
  Edit->SetPopupClassName("TNoSuchPopup");
  EXPECT_EQ(Edit->PopupWindow(), nullptr);
  // An unknown source becomes a TDummyEditSource, so EditSource is not null afterwards.
  Edit->SetEditSourceType("TNoSuchSource");
  EXPECT_TRUE(dynamic_cast<TDummyEditSource*>(Edit->EditSource()));
}

TEST_F(DceditTest, ListsAreOneToSevenRowsHigh) {
  // The row count follows the items between two limits: 3 items give 3 rows, 20 are cut to 7, and
  // an empty list keeps 1.
  for (auto [Count, Rows] : {std::pair{3, 3}, std::pair{20, 7}, std::pair{0, 1}}) {
    Fill(Count);
    List()->AdjustHeight();
    EXPECT_EQ(List()->ClientHeight(), List()->ItemHeight() * Rows) << Count;
  }
}

// The popup list wants Escape for itself, and a new font gives it the item height the font needs.
TEST_F(DceditTest, ThePopupListWantsEscapeAndFitsItsItemsToANewFont) {
  TPopupListBox* L = List();
  ASSERT_NE(L, nullptr);
  // A result of 1 keeps the key for the list; 0 leaves Tab to the form's usual movement between
  // controls.
  EXPECT_EQ(L->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 1);
  EXPECT_EQ(L->Perform(CM_WANTSPECIALKEY, VK_TAB, 0), 0);
  // Size 2 is there for the lower limit: a font that small would give rows under 9 pixels, and the
  // item height stops at 9.
  for (const int Size : {8, 20, 2}) {
    SCOPED_TRACE(Size);
    L->Font()->SetSize(Size);
    EXPECT_EQ(L->ItemHeight(), std::max(Dccommon::GetMaxFontHeight(L->Font()) + 1, 9));
  }
}

TEST_F(DceditTest, AltDownDropsReturnAcceptsThroughTheSourceEscapeCancels) {
  // The source class has to be registered before the frame is given its name; an unknown name
  // would end in the dummy source.
  Dorazori::RegisterEditSource(TUpperSource::StaticClass());
  Edit->SetEditSourceType("TUpperSource");
  Fill(3);
  Edit->SetFocus();
  Harness::RunUntilIdle();
  Press(VK_DOWN, {.Alt = true});
  ASSERT_TRUE(Edit->DroppedDown());
  EXPECT_TRUE(IsWindowVisible(List()->Handle()));
  Press(VK_DOWN);
  // Nothing is selected when the list first drops, so the first Down goes to row 0 and the second
  // to row 1, "Item 1".
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->GetText(), "ITEM 1");  // the source changed the value; the frame shows it
  Press(VK_DOWN, {.Alt = true});
  Press(VK_DOWN);
  // The Down before this moved the selection, and Escape must throw that away: the text stays as
  // it was last accepted.
  Press(VK_ESCAPE);
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->GetText(), "ITEM 1");
  Press(VK_DOWN, {.Alt = true});
  Press(VK_DOWN);
  Press(VK_UP, {.Alt = true});  // Alt+Up accepts as Return does
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->GetText(), "ITEM 2");
  Press(VK_DOWN);  // without Alt: the next control
  EXPECT_TRUE(Next->Focused());
}

TEST_F(DceditTest, AClickOutsideCancelsAndDropOnClickOpensOnRelease) {
  Fill(3);
  Edit->SetText("kept");
  Edit->SetDroppedDown(true);
  // Selects a row without accepting it, so a click outside that wrongly took the selection would
  // replace "kept".
  List()->SetItemIndex(2);
  Harness::Click(Form->Handle(), TPoint{Form->ClientWidth() - 5, Form->ClientHeight() - 5});  // clear of the list
  Harness::RunUntilIdle();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->GetText(), "kept");
  Edit->DropOnClick = true;
  Edit->SetFocus();
  Harness::RunUntilIdle();
  Harness::MouseDown(Edit->Edit()->Handle(), TPoint{5, 5});
  Harness::RunUntilIdle();
  // Pressing the button is not enough; the list drops when it is released over the editor.
  EXPECT_FALSE(Edit->DroppedDown());
  Harness::MouseUp(Edit->Edit()->Handle(), TPoint{5, 5});
  Harness::RunUntilIdle();
  EXPECT_TRUE(Edit->DroppedDown());
  Edit->CloseDropped(false);
}

// An edit source that refuses what it is given.
class TRefusingSource : public Dorazori::TEditSource {
  Z_CLASS(TRefusingSource, Dorazori::TEditSource)
public:
  using TEditSource::TEditSource;
  std::string GetValue() override { return {}; }
  // Throws for "bad" alone, so a test decides by the text whether a commit fails.
  void SetValue(const std::string& Value) override {
    if (Value == "bad") {
      throw Exception("Not a value");
    }
  }
};
Z_IMPLEMENT_CLASS(TRefusingSource, Dorazori::TEditSource)

TEST_F(DceditTest, LeavingCommitsAndAFailedCommitKeepsTheFocus) {
  Dorazori::RegisterEditSource(TRefusingSource::StaticClass());
  Edit->SetEditSourceType("TRefusingSource");
  Edit->SetFocus();
  Harness::RunUntilIdle();
  Edit->SetText("bad");
  // Tab would move the focus to the button, but leaving commits first and the source throws. The
  // focus has to come back to the editor with its three characters selected, ready to be typed
  // over.
  Press(VK_TAB);
  Harness::RunUntilIdle();
  EXPECT_TRUE(Edit->Edit()->Focused());
  auto* Inner = static_cast<TCustomEdit*>(Edit->Edit());
  EXPECT_EQ(Inner->SelLength(), 3);
  // The exception ends up with the application and does not escape through the key press, so its
  // message is looked for there.
  EXPECT_NE(Application->LastExceptionMessage.find("Not a value"), std::string::npos);
}

TEST_F(DceditTest, DraggingBelowTheListSelectsOneFurtherItemPerMove) {
  // The clock stands still, so the tracking timer adds no steps of its own however long the moves take.
  TManualClock Manual;
  // Use is declared after Manual, so the manual clock stays valid until it is no longer in use.
  TScopedClock Use(Manual);
  Fill(20);
  Edit->SetDroppedDown(true);
  const HWND L = List()->Handle();
  Harness::MouseDown(L, TPoint{5, 2});
  Harness::RunUntilIdle();
  EXPECT_EQ(List()->ItemIndex(), 0);
  // Moves the selection to row 1 before the mouse leaves the list; the steps below count from
  // there.
  Harness::MouseMove(L, TPoint{5, List()->ItemHeight() + 2}, {});
  Harness::RunUntilIdle();
  const int Below = List()->ClientHeight() + 5;
  for (int Step = 0; Step < 8; ++Step) {
    // The row alternates by one pixel so that each message is a real move. Eight of them bring the
    // selection from item 1 to item 9.
    Harness::MouseMove(L, TPoint{5, Below + Step % 2}, {});
    Harness::RunUntilIdle();
  }
  EXPECT_EQ(List()->ItemIndex(), 9);
  Harness::MouseUp(L, TPoint{5, Below});
  Harness::RunUntilIdle();
  EXPECT_FALSE(Edit->DroppedDown());  // released outside the list: no choice
  EXPECT_EQ(Edit->GetText(), "");
}

TEST_F(DceditTest, ReturnAndEscapeReachOnKeyPressAndAreSwallowed) {
  std::string Heard;
  // Writes R for Return and E for Escape, so that the order of printable and special keys can be
  // read from one string.
  Edit->OnKeyPress = [&](TObject*, char& Key) { Heard += Key == '\r' ? 'R' : Key == 27 ? 'E' : Key; };
  Edit->SetFocus();
  Harness::RunUntilIdle();
  Harness::TypeText("ab");
  Press(VK_RETURN);
  Press(VK_ESCAPE);
  EXPECT_EQ(Heard, "abRE");
  // The handler heard both special keys, yet neither added a character to the text.
  EXPECT_EQ(Edit->GetText(), "ab");
  // Down is claimed by the frame even while the list is closed; Return is not, so the form may use
  // it.
  EXPECT_EQ(Edit->Perform(CM_WANTSPECIALKEY, VK_DOWN, 0), 1);
  EXPECT_EQ(Edit->Perform(CM_WANTSPECIALKEY, VK_RETURN, 0), 0);
}

TEST_F(DceditTest, TheApplicationLosingActivationCancels) {
  Fill(3);
  Edit->SetText("kept");
  Edit->SetDroppedDown(true);
  List()->SetItemIndex(1);
  // Sent, not posted: the window procedure has run by the time the call returns. FALSE says that
  // the application is being deactivated.
  SendMessage(Application->Handle(), WM_ACTIVATEAPP, FALSE, 0);
  Harness::RunUntilIdle();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->GetText(), "kept");
}

TEST_F(DceditTest, HidingTheFrameOrItsParentClosesThePopup) {
  // Both ways of hiding must end alike. The selected row 1 is never accepted, so the text has to
  // stay "kept" in each round.
  for (bool HideParent : {false, true}) {
    SCOPED_TRACE(HideParent ? "parent" : "frame");
    Fill(3);
    Edit->SetText("kept");
    Edit->SetDroppedDown(true);
    ASSERT_TRUE(Edit->DroppedDown());
    List()->SetItemIndex(1);
    if (HideParent) {
      Form->Hide();
    } else {
      Edit->SetVisible(false);
    }
    Harness::RunUntilIdle();
    EXPECT_FALSE(Edit->DroppedDown());
    // The list's own window is checked too, since it could stay on the screen after the frame no
    // longer counts as dropped.
    EXPECT_FALSE(IsWindowVisible(List()->Handle()));
    EXPECT_EQ(Edit->GetText(), "kept");
    // Nothing of the popup runs on: the application losing activation finds nothing to close.
    SendMessage(Application->Handle(), WM_ACTIVATEAPP, FALSE, 0);
    Harness::RunUntilIdle();
    EXPECT_FALSE(Edit->DroppedDown());
    // Both are shown again whichever of them was hidden, so the next round starts from a visible
    // frame.
    Edit->SetVisible(true);
    Form->Show();
    Harness::RunUntilIdle();
  }
}

TEST_F(DceditTest, ALongItemIsCommittedWhole) {
  // 300 characters are more than a one-byte length can count (255), so a text cut at that size
  // would be noticed.
  List()->Items()->Add(std::string(300, 'x'));
  Edit->SetDroppedDown(true);
  List()->SetItemIndex(0);
  Edit->CloseDropped(true);
  EXPECT_EQ(Edit->GetText(), std::string(300, 'x'));
  // The source has to hold the whole text as well, not just the editor that shows it.
  EXPECT_EQ(Edit->EditSource()->GetValue(), std::string(300, 'x'));
}

TEST_F(DceditTest, AWidePopupOpensRightAlignedAndAboveNearTheBottom) {
  Fill(5);
  // Wider than the 121 pixels of the frame, so the list cannot line up with both sides; it keeps
  // the right one and sticks out to the left.
  List()->SetWidth(300);
  Edit->SetDroppedDown(true);
  RECT P;
  GetWindowRect(List()->Handle(), &P);
  RECT F;
  GetWindowRect(Edit->Handle(), &F);
  EXPECT_EQ(P.Right, F.Right);  // the frame's client origin less 2, plus its width
  // The client height plus half of what the borders add: for a frame 21 high with a client height
  // of 17 this is 17 + 2 = 19, so the list begins over the frame's lower border.
  EXPECT_EQ(P.Top, F.Top + Edit->ClientHeight() + (F.Height() - Edit->ClientHeight()) / 2);
  Edit->CloseDropped(false);
  // Leaves 60 pixels of screen below the form's top, too few for five rows under the frame, so the
  // list has to open upwards.
  Form->SetTop(GetSystemMetrics(SM_CYSCREEN) - 60);
  Harness::RunUntilIdle();
  Edit->SetDroppedDown(true);
  GetWindowRect(List()->Handle(), &P);
  GetWindowRect(Edit->Handle(), &F);
  EXPECT_LT(P.Bottom, F.Bottom);
  Edit->CloseDropped(false);
}

}  // namespace

namespace {

TEST(DceditLayouts, EditsNamingTheirPartsReadBackWithThoseParts) {
  // There is no form fixture behind this test, so it starts the harness itself.
  Harness::Start();
  // The reader makes objects from the class names in the text, so both classes must be registered
  // before the text is read.
  RegisterClasses({ZEZEdit::StaticClass(), TForm::StaticClass()});
  const std::string Text =
      "object Holder: TForm\n  object Plain: ZEZEdit\n    Left = 8\n    NumButtons = 2\n"
      "    EditClass = 'ZEZSimpleEdit'\n    PopupWindowClass = 'TNoSuchPopup'\n    Caption = '&Name'\n"
      "    BorderStyle = bsNone\n  end\nend\n";
  TStringStream In(Text);
  TStringStream Binary;
  ObjectTextToBinary(&In, &Binary);
  // Converting leaves the stream at its end; reading has to begin at the start.
  Binary.SetPosition(0);
  std::unique_ptr<TForm> Form(new TForm(nullptr));
  Binary.ReadComponent(Form.get());
  auto* Plain = dynamic_cast<ZEZEdit*>(Form->FindComponent("Plain"));
  ASSERT_TRUE(Plain);
  EXPECT_EQ(Plain->NumButtons(), 2);
  EXPECT_TRUE(dynamic_cast<ZEZSimpleEdit*>(Plain->Edit()));
  EXPECT_EQ(Plain->PopupWindow(), nullptr);  // a popup class nobody knows: none
  // The name is kept although it led to no window, so the frame does not lose the setting it was
  // read with.
  EXPECT_EQ(Plain->PopupWindowClass(), "TNoSuchPopup");
  // The caption is the accelerator's, not the editor's text.
  EXPECT_EQ(Plain->AccelCaption, "&Name");
  EXPECT_EQ(Plain->GetText(), "");
  EXPECT_EQ(Plain->BorderStyle(), bsNone);
}

}  // namespace

TEST_F(DceditTest, TheEditorFollowsTheFramesColourEnabledStateAndModifiedFlag) {
  Edit->SetColor(clYellow);
  EXPECT_EQ(Edit->Edit()->Color(), clYellow);
  Edit->SetEnabled(false);
  EXPECT_FALSE(Edit->Edit()->Enabled());
  Edit->SetEnabled(true);
  EXPECT_TRUE(Edit->Edit()->Enabled());
  Edit->SetText("typed");
  Edit->SetModified(true);
  EXPECT_TRUE(Edit->GetModified());
  // The frame passes the flag on to its editor, so the editor's window must report it too.
  EXPECT_NE(SendMessage(Edit->Edit()->Handle(), EM_GETMODIFY, 0, 0), 0);
  Edit->SetModified(false);
  EXPECT_FALSE(Edit->GetModified());
  // Without an editor the frame keeps the flag itself.
  auto* Bare = new ZEZEdit(Form);
  // Bare was given no parent, and the editor is made at parenting, so there is no window that
  // could hold the flag.
  Bare->SetModified(true);
  EXPECT_TRUE(Bare->GetModified());
}

TEST_F(DceditTest, TheTextOutlivesANewWindowAndBorderStyleNoneDropsTheEdge) {
  Edit->SetText("kept");
  // The edge belongs to the window's extended style. The change may replace the window, and with
  // it the place where the text was held, so the text is checked after every change.
  Edit->SetBorderStyle(bsNone);
  Harness::RunUntilIdle();
  EXPECT_EQ(Edit->GetText(), "kept");
  EXPECT_EQ(GetWindowLongPtr(Edit->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  Edit->Flat = true;
  Edit->BorderChanged();
  Harness::RunUntilIdle();
  EXPECT_EQ(Edit->GetText(), "kept");
  // Flat is taken back before the single border is set, because the sunken client edge is expected
  // only in the look that is not flat.
  Edit->Flat = false;
  Edit->SetBorderStyle(bsSingle);
  Harness::RunUntilIdle();
  EXPECT_NE(GetWindowLongPtr(Edit->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_EQ(Edit->GetText(), "kept");
  // The text carried over from window to window must not come back once the text has been emptied.
  Edit->SetText("");
  EXPECT_EQ(Edit->GetText(), "");
}

// Any registered edit class serves as the editor, without a 3-D look or a border of its own.
TEST_F(DceditTest, AnEditorOfAnotherEditClassLosesItsOwnBorder) {
  RegisterClasses({TEdit::StaticClass()});
  // Two registrations are needed: the one above makes the class known by name, this one makes it
  // an editor for strings.
  Dorazori::RegisterTextEditClass(TypeInfo<std::string>(), nullptr, "plain", TEdit::StaticClass());
  Edit->SetEditClass("TEdit");
  auto* Plain = dynamic_cast<TEdit*>(Edit->Edit());
  // Taken back before the first ASSERT, which would leave the test at once and keep the
  // registration for the tests after it. The editor is already made and goes on working.
  Dorazori::UnRegisterEditClass(TypeInfo<std::string>(), nullptr, "plain", TEdit::StaticClass());
  ASSERT_TRUE(Plain);
  EXPECT_EQ(Plain->BorderStyle, bsNone);
  EXPECT_FALSE(Plain->Ctl3D());
  Edit->SetText("shown");
  EXPECT_EQ(Edit->GetText(), "shown");
}

// The editor and popup named by a class name are stored with the frame and read back in place of the ones made at
// parenting.
TEST(DceditLayouts, ClassNamedPiecesAreStoredWithTheFrame) {
  Harness::Start();
  RegisterClasses({ZEZEdit::StaticClass(), TForm::StaticClass(), TPopupListBox::StaticClass()});
  std::unique_ptr<TForm> Form(new TForm(nullptr));
  auto* Frame = new ZEZEdit(Form.get());
  Frame->SetName("Choice");
  // Parenting already makes an editor and a popup; the two names set below then decide which ones
  // are stored.
  Frame->SetParent(Form.get());
  Frame->SetPopupClassName("TPopupListBox");
  Frame->SetEditClass("ZEZSimpleEdit");
  auto* List = dynamic_cast<TPopupListBox*>(Frame->PopupWindow());
  ASSERT_TRUE(List);
  // The items belong to the popup and not to the frame, so finding them after reading proves that
  // the popup itself was written.
  List->Items()->Add("first");
  List->Items()->Add("second");
  TMemoryStream Stream;
  Stream.WriteComponent(Form.get());
  Stream.SetPosition(0);
  // A second, empty form takes the stream, so everything found in it was read and not left over
  // from the first.
  std::unique_ptr<TForm> Back(new TForm(nullptr));
  Stream.ReadComponent(Back.get());
  auto* Read = dynamic_cast<ZEZEdit*>(Back->FindComponent("Choice"));
  ASSERT_TRUE(Read);
  auto* ReadList = dynamic_cast<TPopupListBox*>(Read->PopupWindow());
  ASSERT_TRUE(ReadList);
  ASSERT_EQ(ReadList->Items()->Count(), 2);
  EXPECT_EQ(ReadList->Items()->Strings(1), "second");
  ASSERT_TRUE(dynamic_cast<ZEZSimpleEdit*>(Read->Edit()));
  // Nothing stray: two buttons, the popup, the edit source and the editor.
  EXPECT_EQ(Read->ComponentCount(), 5);
  // Shows that the frame is connected to the editor it read, since the text goes in and comes back
  // through it.
  Read->SetText("typed");
  EXPECT_EQ(Read->GetText(), "typed");
}
