// Standard controls on native widgets: buttons ending modal forms and answering Return and Escape, check boxes
// and radio buttons, edits, list and combo boxes, label accelerators and sizing, and layouts read from form files.
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Mask.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Clipbrd.h"
#include "platform/controls/TestHarness.h"
#include "platform/win/ListControls.h"
#include "platform/win/NativeControls.h"

#include <gtest/gtest.h>

#include <functional>

using Strings = std::vector<std::string>;

namespace {

// Builds a control as the tests need it and hands back a raw pointer. Few tests delete the result:
// Owner frees it along with itself, so a test that deletes one earlier does so on purpose. Bounds
// holds edges, while SetBounds wants a size: Rect(10, 10, 85, 35) becomes 75 wide and 25 high at
// (10, 10). A control inside a group box takes the form as Owner and the box as Parent, and its
// bounds are then relative to the box.
template <class T> T* Make(TComponent* Owner, TWinControl* Parent, const std::string& Name, TRect Bounds) {
  auto* C = new T(Owner);
  C->AfterConstruction();
  C->SetName(Name);
  C->SetParent(Parent);
  C->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  return C;
}

// GoogleTest makes a new fixture object for each test, so Form and Log start fresh and nothing
// that one test adds to the form reaches the next.
class StdCtrls : public ::testing::Test {
protected:
  // The harness is started before the form is made. The form is left hidden: a test sets up its
  // controls first and then calls Show or ShowModal itself.
  void SetUp() override {
    Harness::Start();
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(40, 40, 320, 240);
  }
  // Deleting the form also frees the controls it owns. The test body has returned by now, so its
  // locals are gone: an event handler that captured them by reference must not run from here.
  void TearDown() override { delete Form; }
  TForm* Form = nullptr;
  // Handlers append to this in the order they run. Tests mostly compare the whole list, so an
  // extra or repeated event fails them just as a lacking one does.
  Strings Log;
};

TEST_F(StdCtrls, AButtonWithAModalResultEndsShowModal) {
  auto* Ok = Make<TButton>(Form, Form, "OkButton", Rect(10, 10, 85, 35));
  Ok->ModalResult = mrOk;
  Ok->OnClick = [&](TObject*) { Log.push_back("OnClick"); };
  // The click is posted, not sent, because ShowModal does not return until the form has a result.
  // The message waits in the queue and is handled by the modal loop; sent directly, it would have
  // run before the form was modal.
  PostMessage(Ok->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_EQ(Log, (Strings{"OnClick"}));
  // Ending the modal loop also hides the form; the form object itself lives on until TearDown.
  EXPECT_FALSE(Form->Visible());
}

// A check box and a button reached with Tab draw their focus rectangle, as the platform's do once the keyboard is
// used; given the focus by the program (or a click) before, they look as they did without it.
TEST_F(StdCtrls, ControlsReachedWithTabShowTheFocus) {
  auto* Edit = Make<TEdit>(Form, Form, "Edit1", Rect(10, 10, 130, 31));
  auto* Box = Make<TCheckBox>(Form, Form, "Box", Rect(10, 40, 150, 60));
  auto* Button = Make<TButton>(Form, Form, "Button", Rect(10, 70, 85, 95));
  Box->SetCaption("Check");
  Button->SetCaption("Press");
  Form->Show();
  Harness::RunUntilIdle();
  // Takes a picture of one control by way of a temporary PNG and returns its pixels. The process
  // id in the file name keeps test processes running side by side from overwriting each other's
  // file. The checks are EXPECT and not ASSERT, since ASSERT can only be used in a function that
  // returns void.
  auto Look = [](TWinControl* C) {
    const std::string File = ::testing::TempDir() + "focuslook_" + std::to_string(::getpid()) + ".png";
    Harness::TSavedImage Shot;
    EXPECT_TRUE(Harness::SaveWindowPng(C->Handle(), File));
    EXPECT_TRUE(Harness::LoadPng(File, Shot));
    std::remove(File.c_str());
    return Shot.Pixels;
  };
  // Each control is later compared with its own earlier picture, so both must be taken before Tab
  // moves the focus to them.
  const auto BoxUnfocused = Look(Box), ButtonUnfocused = Look(Button);
  Edit->SetFocus();
  Harness::RunUntilIdle();
  // Tab goes from the edit to the check box and then to the button, the order in which they were
  // made. A new control placed between them would break the two Focused checks below.
  Harness::KeyPress(VK_TAB);
  Harness::RunUntilIdle();
  ASSERT_TRUE(Box->Focused());
  EXPECT_NE(Look(Box), BoxUnfocused) << "no focus shown on the check box";
  Harness::KeyPress(VK_TAB);
  Harness::RunUntilIdle();
  ASSERT_TRUE(Button->Focused());
  EXPECT_NE(Look(Button), ButtonUnfocused) << "no focus shown on the button";
}

TEST_F(StdCtrls, ReturnClicksTheDefaultButtonAndEscapeTheCancelButton) {
  auto* Edit = Make<TEdit>(Form, Form, "Edit1", Rect(10, 10, 130, 31));
  auto* Ok = Make<TButton>(Form, Form, "OkButton", Rect(10, 40, 85, 65));
  auto* Cancel = Make<TButton>(Form, Form, "CancelButton", Rect(90, 40, 165, 65));
  auto* Other = Make<TButton>(Form, Form, "Other", Rect(170, 40, 245, 65));
  Ok->SetDefault(true);
  Ok->ModalResult = mrOk;
  Cancel->Cancel = true;
  Cancel->ModalResult = mrCancel;
  for (auto* B : {Ok, Cancel, Other}) {
    // B is captured by value because the loop variable changes with each turn; the handler runs
    // long after the loop is over and must still name its own button.
    B->OnClick = [this, B](TObject*) { Log.push_back(B->Name()); };
  }
  // The mask leaves just the button type of the style, so other style bits cannot disturb the
  // comparison.
  EXPECT_EQ(GetWindowLong(Ok->Handle(), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON));
  Form->Show();
  Edit->SetFocus();
  Harness::RunUntilIdle();
  Harness::KeyPress(VK_RETURN);
  Harness::RunUntilIdle();
  // The form was opened with Show, not ShowModal, so a modal result is stored but closes nothing.
  // That lets one form take Return, Escape and Return again; the mrOk left here is simply
  // overwritten by mrCancel.
  EXPECT_EQ(Form->ModalResult, mrOk);
  Harness::KeyPress(VK_ESCAPE);
  Harness::RunUntilIdle();
  EXPECT_EQ(Form->ModalResult, mrCancel);
  // With another button focused, Return is that button's.
  Other->SetFocus();
  Harness::RunUntilIdle();
  Harness::KeyPress(VK_RETURN);
  Harness::RunUntilIdle();
  // Three keys give three entries. A second "OkButton" here would mean that Return still went to
  // the default button although Other had the focus.
  EXPECT_EQ(Log, (Strings{"OkButton", "CancelButton", "Other"}));
}

TEST_F(StdCtrls, CheckBoxesCycleTheirStatesAndRadioButtonsExcludeTheirSiblings) {
  auto* Check = Make<TCheckBox>(Form, Form, "Check", Rect(10, 10, 110, 27));
  Check->AllowGrayed = true;
  // The state is logged as its number, which shows both that OnClick ran and that the new state
  // was already in place when it did.
  Check->OnClick = [&](TObject*) { Log.push_back("click " + std::to_string(Check->State())); };
  Form->Show();
  Harness::RunUntilIdle();
  for (int I = 0; I < 3; ++I) {
    // Client coordinates: 5 from the left and 8 down lies within the 100 by 17 check box.
    Harness::Click(Check->Handle(), Point(5, 8));
    Harness::RunUntilIdle();
  }
  EXPECT_EQ(Log, (Strings{"click 2", "click 1", "click 0"}));  // grayed, checked, unchecked
  Check->SetChecked(true);  // setting the state runs OnClick too, as the class library does
  EXPECT_EQ(Log.back(), "click 1");
  EXPECT_EQ(SendMessage(Check->Handle(), BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  // A newly created native check box starts unchecked, so the checked state read back afterwards
  // must have been put there again from the control's own state.
  Check->RecreateWnd();
  EXPECT_EQ(SendMessage(Check->Handle(), BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));

  auto* Group = Make<TGroupBox>(Form, Form, "Group", Rect(10, 40, 200, 140));
  // Radio buttons exclude each other by parent, not by owner: A and B sit in Group while Outside
  // sits on the form, though the form owns all three.
  auto* A = Make<TRadioButton>(Form, Group, "A", Rect(5, 20, 100, 37));
  auto* B = Make<TRadioButton>(Form, Group, "B", Rect(5, 40, 100, 57));
  auto* Outside = Make<TRadioButton>(Form, Form, "Outside", Rect(210, 40, 300, 57));
  Outside->SetChecked(true);
  A->SetChecked(true);
  Harness::RunUntilIdle();
  Harness::Click(B->Handle(), Point(5, 8));
  Harness::RunUntilIdle();
  EXPECT_TRUE(B->Checked());
  EXPECT_FALSE(A->Checked());
  // Outside was checked before A and B changed. It staying checked shows that a choice inside the
  // group box does not reach the buttons on the form.
  EXPECT_TRUE(Outside->Checked());
  EXPECT_EQ(SendMessage(A->Handle(), BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_TRUE(B->TabStop);  // the checked radio button of a group is its tab stop
  EXPECT_FALSE(A->TabStop);
}

TEST_F(StdCtrls, ArrowKeysInARadioGroupMoveTheChoiceAndWrap) {
  auto* Group = Make<TRadioGroup>(Form, Form, "Group", Rect(10, 10, 200, 120));
  Group->Items()->Add("One");
  Group->Items()->Add("Two");
  Group->Items()->Add("Three");
  auto* After = Make<TButton>(Form, Form, "After", Rect(210, 10, 290, 35));
  int Clicks = 0;
  Group->OnClick = [&](TObject*) { ++Clicks; };
  // OnClick is already set here, so this call is covered by the count at the end: had choosing by
  // code run the handler, the total would not be 6.
  Group->SetItemIndex(0);
  Form->Show();
  Harness::RunUntilIdle();
  Group->Buttons(0)->SetFocus();
  Harness::RunUntilIdle();
  // One key press and the index that must be chosen after it. Each step starts from the result of
  // the one before, so the steps cannot be reordered on their own.
  struct TStep {
    WORD Key;
    int Index;
  };
  // From index 0 the choice goes to 1 and 2, wraps past the end to 0, wraps back past the start to
  // 2, then goes to 1 and 0. Down and Right both step forward, Up and Left both step back.
  for (const TStep& Step : {TStep{VK_DOWN, 1}, TStep{VK_RIGHT, 2}, TStep{VK_DOWN, 0}, TStep{VK_UP, 2},
                            TStep{VK_LEFT, 1}, TStep{VK_UP, 0}}) {
    Harness::KeyPress(Step.Key);
    Harness::RunUntilIdle();
    EXPECT_EQ(Group->ItemIndex(), Step.Index) << Step.Key;
    // The choice is checked on the control objects and on their native windows, since the two hold
    // it separately and could drift apart.
    for (int I = 0; I < 3; ++I) {
      EXPECT_EQ(Group->Buttons(I)->Checked(), I == Step.Index) << Step.Key;
      EXPECT_EQ(SendMessage(Group->Buttons(I)->Handle(), BM_GETCHECK, 0, 0),
                static_cast<LRESULT>(I == Step.Index ? BST_CHECKED : BST_UNCHECKED));
    }
    EXPECT_TRUE(Group->Buttons(Step.Index)->Focused());
  }
  // Six keys, one OnClick each. A handler run for both the button losing its check and the one
  // gaining it would give twice that.
  EXPECT_EQ(Clicks, 6);
  // Tab leaves the group without changing the choice; a click still chooses.
  Harness::KeyPress(VK_TAB);
  Harness::RunUntilIdle();
  EXPECT_TRUE(After->Focused());
  EXPECT_EQ(Group->ItemIndex(), 0);
  Harness::Click(Group->Buttons(2)->Handle(), Point(5, 8));
  Harness::RunUntilIdle();
  EXPECT_EQ(Group->ItemIndex(), 2);
}

TEST_F(StdCtrls, AutomaticRadioButtonsCheckThemselvesWhenTheFocusMovesWithinTheirGroup) {
  Form->Show();
  Harness::RunUntilIdle();
  // These are plain native buttons without control objects, so what is tested is the window class
  // itself. Id also sets the place: button 2 is at y = 10 + 2 * 20 = 50. WS_GROUP in Extra starts
  // a new group that runs until the next button with that style, so R1 and R2 form one group and
  // R3 begins another.
  auto Button = [&](const char* Text, int Id, DWORD Extra) {
    return CreateWindowEx(0, "BUTTON", Text, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | Extra, 10, 10 + Id * 20, 80,
                          18, Form->Handle(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(Id)), 0, nullptr);
  };
  HWND R1 = Button("1", 1, WS_GROUP);
  HWND R2 = Button("2", 2, 0);
  HWND R3 = Button("3", 3, WS_GROUP);  // another group
  SendMessage(R1, BM_SETCHECK, BST_CHECKED, 0);
  SetFocus(R1);
  // Moving the focus from R1 to R2 is itself the choice here: no click or key is sent, and R1 has
  // to lose its check in the same step.
  SetFocus(R2);
  EXPECT_EQ(SendMessage(R2, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(SendMessage(R1, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  SetFocus(R3);  // from another group: no choice made
  EXPECT_EQ(SendMessage(R3, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_EQ(SendMessage(R2, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
}

TEST_F(StdCtrls, EditsKeepTheirSettingsAndReportChanges) {
  auto* Edit = Make<TEdit>(Form, Form, "Edit1", Rect(10, 10, 200, 31));
  Edit->SetMaxLength(5);
  // Set before OnChange is assigned, so this change is not in the count below.
  Edit->SetText("ab");
  int Changes = 0;
  Edit->OnChange = [&](TObject*) { ++Changes; };
  Form->Show();
  Edit->SetFocus();
  Harness::RunUntilIdle();
  // The caret goes behind "ab", so the typed letters are appended. With a limit of 5, c, d and e
  // fit while f and g are refused, and refused letters do not run OnChange: hence 3 changes for 5
  // keys.
  Edit->SetSelStart(2);
  Harness::TypeText("cdefg");
  Harness::RunUntilIdle();
  EXPECT_EQ(Edit->GetText(), "abcde");  // MaxLength
  EXPECT_EQ(Changes, 3);
  EXPECT_TRUE(Edit->Modified());
  Edit->SetModified(false);
  EXPECT_FALSE(Edit->Modified());
  // Positions count from 0, so start 1 and length 2 in "abcde" select "bc". Replacing that with
  // the single letter X leaves "aXde", four characters, which is the length SelectAll gives next.
  Edit->SetSelStart(1);
  Edit->SetSelLength(2);
  EXPECT_EQ(Edit->SelText(), "bc");
  Edit->SetSelText("X");
  EXPECT_EQ(Edit->GetText(), "aXde");
  Edit->SelectAll();
  EXPECT_EQ(Edit->SelLength(), 4);
  Edit->SetReadOnly(true);
  Edit->SetSelStart(4);
  Harness::TypeText("z");
  Harness::RunUntilIdle();
  EXPECT_EQ(Edit->GetText(), "aXde");
  // Recreated, the window gets the settings back.
  Edit->SetReadOnly(false);
  Edit->RecreateWnd();
  Edit->SetFocus();
  Edit->SetText("");
  // Nine digits are typed into the emptied edit and five stay, so the limit of 5 set at the start
  // of the test also holds in the new window.
  Harness::TypeText("123456789");
  Harness::RunUntilIdle();
  EXPECT_EQ(Edit->GetText(), "12345");
}

TEST_F(StdCtrls, LabelsFocusTheirControlAndSizeToTheirText) {
  auto* Edit = Make<TEdit>(Form, Form, "Edit1", Rect(80, 10, 200, 31));
  auto* Label = Make<TLabel>(Form, Form, "Label1", Rect(10, 12, 60, 25));
  Label->SetCaption("&Name:");
  Label->SetFocusControl(Edit);
  Form->Show();
  Harness::RunUntilIdle();
  // The result tells whether the label took the letter: 0 leaves it for other controls, 1 ends the
  // search. The lower-case n matches the capital in "&Name:", so case does not matter.
  EXPECT_EQ(Label->Perform(CM_DIALOGCHAR, 'x', 0), 0);
  EXPECT_EQ(Label->Perform(CM_DIALOGCHAR, 'n', 0), 1);
  EXPECT_TRUE(Edit->Focused());
  // The width is read after the first caption and compared with that of a longer one, so the test
  // does not depend on the font's exact measures.
  const int Short = Label->Width();
  EXPECT_GT(Short, 0);
  Label->SetCaption("&Name of the document:");
  EXPECT_GT(Label->Width(), Short);
  // The label holds a plain pointer to the edit. It has to be cleared when the edit goes first, or
  // the next accelerator would use a freed control.
  delete Edit;
  EXPECT_EQ(Label->FocusControl(), nullptr);
  EXPECT_TRUE(IsAccel('a', "S&ave"));
  // A doubled ampersand stands for a literal one in the caption, so the letter after it is not an
  // accelerator.
  EXPECT_FALSE(IsAccel('a', "S&&ave"));
}

TEST_F(StdCtrls, UnderlinedLettersActOnTheirControlsWithAltAndAloneWhereTheFocusTakesNoCharacters) {
  auto* Label = Make<TLabel>(Form, Form, "Label1", Rect(10, 12, 70, 25));
  auto* Edit = Make<TEdit>(Form, Form, "Edit1", Rect(80, 10, 200, 31));
  auto* Prompt = Make<TCheckBox>(Form, Form, "Prompt", Rect(10, 40, 150, 57));
  auto* All = Make<TButton>(Form, Form, "All", Rect(10, 62, 110, 87));
  auto* Group = Make<TGroupBox>(Form, Form, "Group", Rect(10, 92, 300, 180));
  auto* Forward = Make<TRadioButton>(Form, Group, "Forward", Rect(10, 20, 120, 37));
  auto* Backward = Make<TRadioButton>(Form, Group, "Backward", Rect(10, 40, 120, 57));
  Label->SetCaption("&Replace with:");
  Label->SetFocusControl(Edit);
  Prompt->SetCaption("&Prompt on replace");
  All->SetCaption("Replace &All");
  Group->SetCaption("&Direction");
  Forward->SetCaption("&Forward");
  Backward->SetCaption("&Backward");
  Forward->SetChecked(true);
  All->OnClick = [this](TObject*) { Log.push_back("All"); };
  Form->Show();
  Edit->SetFocus();
  Harness::RunUntilIdle();
  // Letters are passed as capitals because the virtual key codes of A to Z are equal to the
  // capital letters' character codes; a lower-case letter would be a different key.
  auto Alt = [](char Letter) {
    Harness::KeyPress(static_cast<WORD>(Letter), {.Alt = true});
    Harness::RunUntilIdle();
  };
  // Unlike the label's letter further down, which only moves the focus, a check box's letter
  // focuses it and toggles it too.
  Alt('P');
  EXPECT_TRUE(Prompt->Checked());
  EXPECT_TRUE(Prompt->Focused());
  Alt('A');
  EXPECT_EQ(Log, (Strings{"All"}));
  Alt('R');
  EXPECT_TRUE(Edit->Focused());
  Alt('B');
  EXPECT_TRUE(Backward->Checked());
  EXPECT_FALSE(Forward->Checked());
  EXPECT_TRUE(Backward->Focused());
  Alt('D');  // the group's letter: its first control in tab order
  TWinControl* Focus = FindControl(GetFocus());
  // Either button is accepted: Forward was made first, while Backward is the checked one. Edit and
  // the other controls outside the group do not pass.
  EXPECT_TRUE(Focus == Forward || Focus == Backward) << (Focus ? Focus->Name() : "none");
  Alt('Z');  // nobody's letter
  EXPECT_EQ(Log, (Strings{"All"}));

  // Typed into an edit, a letter is text; with a button or check box focused, it is the letter of a control.
  Edit->SetFocus();
  Harness::RunUntilIdle();
  // Both letters belong to controls here, p to Prompt and a to All. That the check box stays
  // checked and the log does not grow shows the edit kept them.
  Harness::TypeText("pa");
  Harness::RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "pa");
  EXPECT_TRUE(Prompt->Checked());
  EXPECT_EQ(Log, (Strings{"All"}));
  All->SetFocus();
  Harness::RunUntilIdle();
  // Prompt was checked before, so its letter now unchecks it. Neither the button nor the check box
  // takes characters, so the "a" that follows works as a letter whichever of them has the focus by
  // then.
  Harness::TypeText("p");
  Harness::RunUntilIdle();
  EXPECT_FALSE(Prompt->Checked());
  Harness::TypeText("a");
  Harness::RunUntilIdle();
  EXPECT_EQ(Log, (Strings{"All", "All"}));
}

TEST_F(StdCtrls, AFormFileLaysOutTheControls) {
  // The reader makes components from the class names in the text, so each class used below the
  // form has to be registered first. The form itself already exists and is only filled in.
  RegisterClasses({TPanel::StaticClass(), TButton::StaticClass(), TEdit::StaticClass(), TCheckBox::StaticClass(),
                   TLabel::StaticClass(), TGroupBox::StaticClass(), TRadioButton::StaticClass(),
                   TBevel::StaticClass()});
  // Label1 names Edit1 as its FocusControl before Edit1 appears, so the reader has to settle that
  // reference once the later object has been made. Moving the label behind the edit would take
  // this case out of the test.
  const std::string Text =
      "object Form1: TForm\r\n"
      "  object Panel1: TPanel\r\n"
      "    Left = 0\r\n"
      "    Top = 0\r\n"
      "    Width = 300\r\n"
      "    Height = 60\r\n"
      "    BevelOuter = bvLowered\r\n"
      "    object Label1: TLabel\r\n"
      "      Left = 8\r\n"
      "      Top = 8\r\n"
      "      Caption = '&File:'\r\n"
      "      FocusControl = Edit1\r\n"
      "    end\r\n"
      "    object Edit1: TEdit\r\n"
      "      Left = 60\r\n"
      "      Top = 4\r\n"
      "      Width = 150\r\n"
      "      Height = 21\r\n"
      "      MaxLength = 40\r\n"
      "      Text = 'start'\r\n"
      "    end\r\n"
      "  end\r\n"
      "  object Check1: TCheckBox\r\n"
      "    Left = 8\r\n"
      "    Top = 70\r\n"
      "    State = cbChecked\r\n"
      "  end\r\n"
      "  object OkButton: TButton\r\n"
      "    Left = 8\r\n"
      "    Top = 100\r\n"
      "    Caption = 'OK'\r\n"
      "    Default = True\r\n"
      "    ModalResult = 1\r\n"
      "  end\r\n"
      "  object Bevel1: TBevel\r\n"
      "    Shape = bsTopLine\r\n"
      "  end\r\n"
      "end\r\n";
  TStringStream In(Text);
  TMemoryStream Bin;
  ObjectTextToBinary(&In, &Bin);
  // The conversion leaves the stream at its end; without going back to the start, the reader would
  // find nothing.
  Bin.SetPosition(0);
  Bin.ReadComponent(Form);
  auto* Panel = dynamic_cast<TPanel*>(Form->FindComponent("Panel1"));
  auto* Edit = dynamic_cast<TEdit*>(Form->FindComponent("Edit1"));
  auto* Label = dynamic_cast<TLabel*>(Form->FindComponent("Label1"));
  auto* Check = dynamic_cast<TCheckBox*>(Form->FindComponent("Check1"));
  auto* Ok = dynamic_cast<TButton*>(Form->FindComponent("OkButton"));
  auto* Bevel = dynamic_cast<TBevel*>(Form->FindComponent("Bevel1"));
  // A cast gives null for a component that is absent or of another class. ASSERT stops the test
  // here, before the pointers are used.
  ASSERT_TRUE(Panel && Edit && Label && Check && Ok && Bevel);
  EXPECT_EQ(Edit->Parent(), Panel);
  EXPECT_EQ(Label->Parent(), Panel);
  EXPECT_EQ(Label->FocusControl(), Edit);
  EXPECT_EQ(Panel->BevelOuter, bvLowered);
  EXPECT_EQ(Edit->MaxLength(), 40);
  EXPECT_EQ(Edit->GetText(), "start");
  EXPECT_TRUE(Check->Checked());
  EXPECT_TRUE(Ok->Default());
  EXPECT_EQ(Ok->ModalResult, mrOk);
  EXPECT_EQ(Bevel->Shape, bsTopLine);
  Form->Show();
  Harness::RunUntilIdle();
  // The properties were read before the form was shown, so this checks that the values also
  // reached the native windows.
  EXPECT_EQ(SendMessage(Check->Handle(), BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(GetWindowTextString(Edit->Handle()), "start");
}

}  // namespace

namespace {

TEST_F(StdCtrls, ListBoxesKeepSortedItemsWithObjectsAndReportTheSelection) {
  auto* List = Make<TListBox>(Form, Form, "List1", Rect(10, 10, 150, 120));
  List->SetSorted(true);
  // Plain stack objects serve as tags. The test compares their addresses only, to see whether an
  // object moves along with its string.
  TObject Tag1;
  TObject Tag2;
  List->Items()->AddObject("pear", &Tag1);
  List->Items()->Add("Apple");
  List->Items()->AddObject("banana", &Tag2);
  EXPECT_EQ(List->Items()->CommaText(), "Apple,banana,pear");
  // "pear" was added first, at index 0, and the two later strings pushed it to 2. Its object has
  // to have moved with it.
  EXPECT_EQ(List->Items()->Objects(2), &Tag1);
  EXPECT_EQ(List->ItemIndex(), -1);
  int Clicks = 0;
  List->OnClick = [&](TObject*) { ++Clicks; };
  Form->Show();
  Harness::RunUntilIdle();
  // A click on the second row selects it and runs OnClick once.
  TRect Row = List->ItemRect(1);
  EXPECT_GT(Row.Height(), 0);
  EXPECT_EQ(List->ItemAtPos(Point(5, Row.Top + 1), true), 1);
  // The point lies below the last of the three rows. Asked for existing rows only, the list
  // answers -1; otherwise it answers the position behind the last item, 3, as needed for inserting
  // there.
  EXPECT_EQ(List->ItemAtPos(Point(5, 110), true), -1);
  EXPECT_EQ(List->ItemAtPos(Point(5, 110), false), 3);
  Harness::Click(List->Handle(), Point(5, Row.Top + 1));
  Harness::RunUntilIdle();
  EXPECT_EQ(List->ItemIndex(), 1);
  EXPECT_EQ(Clicks, 1);
  List->SetItemIndex(2);  // set by code: no OnClick
  EXPECT_EQ(Clicks, 1);
  // Recreating the window (multiple selection) keeps the items and their objects.
  List->SetMultiSelect(true);
  EXPECT_EQ(List->Items()->Count(), 3);
  EXPECT_EQ(List->Items()->Objects(1), &Tag2);
  // Two rows that do not touch are selected, so row 1 between them shows that neither call
  // selected a whole range.
  List->SetSelected(0, true);
  List->SetSelected(2, true);
  EXPECT_EQ(List->SelCount(), 2);
  EXPECT_TRUE(List->Selected(2));
  EXPECT_FALSE(List->Selected(1));
  // An index outside the list throws instead of giving false; the strings of the list do the same
  // below, but with another exception class.
  EXPECT_THROW(List->Selected(7), EListError);
  List->Items()->Delete(0);
  EXPECT_EQ(List->Items()->CommaText(), "banana,pear");
  EXPECT_THROW(List->Items()->Strings(5), EStringListError);
}

TEST_F(StdCtrls, ComboBoxesReportSelectionTypingAndTheirList) {
  auto* Combo = Make<TComboBox>(Form, Form, "Combo1", Rect(10, 10, 160, 31));
  Combo->SetStyle(csDropDownList);
  Combo->Items()->SetCommaText("Red,Green,Blue");
  std::vector<std::string> Events;
  Combo->OnChange = [&](TObject*) { Events.push_back("change " + Combo->GetText()); };
  Combo->OnSelect = [&](TObject*) { Events.push_back("select " + Combo->GetText()); };
  Combo->OnDropDown = [&](TObject*) { Events.push_back("dropdown"); };
  Combo->OnCloseUp = [&](TObject*) { Events.push_back("closeup"); };
  Combo->SetItemIndex(0);
  EXPECT_EQ(Combo->GetText(), "Red");
  EXPECT_TRUE(Events.empty());  // set by code: no events
  Form->Show();
  Combo->SetFocus();
  Harness::RunUntilIdle();
  Harness::KeyPress(VK_DOWN);
  Harness::RunUntilIdle();
  EXPECT_EQ(Combo->ItemIndex(), 1);
  // Down on the closed list moves from Red to Green. A choice by the user in a drop-down list runs
  // OnSelect and not OnChange, and the text is already the new one when the handler runs.
  EXPECT_EQ(Events, (std::vector<std::string>{"select Green"}));
  Events.clear();
  // Unlike setting the item index, opening and closing the list by code does run its events. There
  // is no "select" between them because the choice did not change.
  Combo->SetDroppedDown(true);
  EXPECT_TRUE(Combo->DroppedDown());
  Combo->SetDroppedDown(false);
  Harness::RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Events, (std::vector<std::string>{"dropdown", "closeup"}));
  // With the extended interface, Down opens the list.
  Events.clear();
  SendMessage(Combo->Handle(), CB_SETEXTENDEDUI, TRUE, 0);
  Harness::KeyPress(VK_DOWN);
  Harness::RunUntilIdle();
  EXPECT_TRUE(Combo->DroppedDown());
  // No "select" is logged this time: the key went into opening the list instead of moving the
  // choice.
  EXPECT_EQ(Events, (std::vector<std::string>{"dropdown"}));
  Combo->SetDroppedDown(false);
  Harness::RunUntilIdle();

  // A drop-down combo: typing changes the text and runs OnChange; the style change keeps the items.
  Combo->SetStyle(csDropDown);
  EXPECT_EQ(Combo->Items()->Count(), 3);
  Combo->SetFocus();
  Combo->SetText("");
  Harness::RunUntilIdle();
  // Changing the style and emptying the text may log events of their own; they are dropped here so
  // that only typing is judged.
  Events.clear();
  Harness::TypeText("Bl");
  Harness::RunUntilIdle();
  EXPECT_EQ(Combo->GetText(), "Bl");
  EXPECT_EQ(Events, (std::vector<std::string>{"change B", "change Bl"}));
  // Typed text does not choose an item, even though "Bl" is the start of "Blue".
  EXPECT_EQ(Combo->ItemIndex(), -1);
  // A start of -1 searches the whole list from the top. The search takes the beginning of an item
  // and ignores case, so "bl" finds "Blue" at 2, while the exact search needs the full string and
  // fails.
  EXPECT_EQ(SendMessage(Combo->Handle(), CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("bl")), 2);
  EXPECT_EQ(SendMessage(Combo->Handle(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("bl")),
            CB_ERR);
}

// The edit field of a drop-down combo answers the edit messages as an edit does, and tells of the changes; a
// drop-down list has no field and changes nothing.
TEST_F(StdCtrls, ComboBoxEditFieldsAnswerTheEditMessages) {
  auto* Combo = Make<TComboBox>(Form, Form, "Combo1", Rect(10, 10, 160, 31));
  Combo->SetStyle(csDropDown);
  int Changes = 0;
  Combo->OnChange = [&](TObject*) { ++Changes; };
  Form->Show();
  Combo->SetFocus();
  Combo->SetText("first");
  // Counting starts here, so that whatever SetText did to the count is left out and the cut alone
  // accounts for the 1.
  Changes = 0;
  Combo->SelectAll();
  EXPECT_EQ(Combo->SelStart(), 0);
  EXPECT_EQ(Combo->SelLength(), 5);
  SendMessage(Combo->Handle(), WM_COPY, 0, 0);
  EXPECT_EQ(Clipboard()->AsText(), "first");
  SendMessage(Combo->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(Combo->GetText(), "");
  EXPECT_EQ(Changes, 1);
  // The field has a single line, so pasting takes the text up to the line break and drops "two".
  Clipboard()->SetAsText("one\r\ntwo");
  SendMessage(Combo->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(Combo->GetText(), "one");
  SendMessage(Combo->Handle(), WM_UNDO, 0, 0);
  // Only the departure from the pasted text is checked, not which earlier text the undo brings
  // back.
  EXPECT_NE(Combo->GetText(), "one");
  Combo->SetText("abc");
  Combo->SelectAll();
  SendMessage(Combo->Handle(), WM_CLEAR, 0, 0);
  EXPECT_EQ(Combo->GetText(), "");

  Combo->SetStyle(csDropDownList);
  Combo->Items()->SetCommaText("Red,Green");
  Combo->SetItemIndex(1);
  Clipboard()->SetAsText("Blue");
  SendMessage(Combo->Handle(), WM_PASTE, 0, 0);
  SendMessage(Combo->Handle(), WM_CUT, 0, 0);
  // Had the paste worked, the text would be "Blue"; had the cut worked, it would be empty.
  EXPECT_EQ(Combo->GetText(), "Green");
}

// A combo box's edit field that gets the keyboard has its text selected: what the user types replaces it.
TEST_F(StdCtrls, AComboBoxGettingTheKeyboardSelectsItsTextForTyping) {
  auto* Other = Make<TEdit>(Form, Form, "Edit1", Rect(10, 40, 160, 61));
  auto* Combo = Make<TComboBox>(Form, Form, "Combo1", Rect(10, 10, 160, 31));
  Combo->SetStyle(csDropDown);
  Form->Show();
  // The focus starts on another control, so that the combo box really gains it below.
  Other->SetFocus();
  Combo->SetText("http://www.example/");
  Combo->SetFocus();
  EXPECT_EQ(Combo->SelStart(), 0);
  // The address has 19 characters, so start 0 and length 19 mean the whole text. The key X without
  // Shift then types a small x in place of all of it.
  EXPECT_EQ(Combo->SelLength(), 19);
  Harness::KeyPress('X');
  Harness::RunUntilIdle();
  EXPECT_EQ(Combo->GetText(), "x");
  // A text given while it has the keyboard (a dialog filling the box as it shows) is selected too.
  Combo->SetText("http://www.example/");
  Harness::KeyPress('Y');
  Harness::RunUntilIdle();
  EXPECT_EQ(Combo->GetText(), "y");
}

// An edit with AutoSelect that the user reaches with Tab has its whole text selected, so that typing replaces it;
// one without it, a multi-line edit, and an edit reached by a click keep the caret where it was put.
TEST_F(StdCtrls, AutoSelectSelectsASingleLineEditsTextWhenTabReachesIt) {
  // One kind of edit to try. Make is a function, not a finished control, so that each control
  // comes into being only in its own turn of the loop; Selected tells whether Tab should select
  // its text.
  struct TCase {
    const char* Name;
    std::function<TCustomEdit*()> Make;
    bool Selected;
  };
  const std::vector<TCase> Cases = {
      {"edit", [&] { return Make<TEdit>(Form, Form, "Edit1", Rect(10, 40, 160, 61)); }, true},
      {"edit without AutoSelect",
       [&] {
         auto* E = Make<TEdit>(Form, Form, "Edit1", Rect(10, 40, 160, 61));
         E->AutoSelect = false;
         return E;
       },
       false},
      {"mask edit", [&] { return Make<TMaskEdit>(Form, Form, "Edit1", Rect(10, 40, 160, 61)); }, true},
      {"memo", [&] { return Make<TMemo>(Form, Form, "Edit1", Rect(10, 40, 160, 100)); }, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The button is made before the edit, so that Tab leads from it to the edit.
    auto* Before = Make<TButton>(Form, Form, "Before", Rect(10, 10, 85, 35));
    TCustomEdit* Edit = C.Make();
    Form->Show();
    Edit->SetText("some text");
    // Position 2 is a marker that tells the outcomes apart: selecting everything gives start 0 and
    // length 9 for "some text", leaving the caret alone gives start 2 and length 0.
    Edit->SetSelStart(2);
    Before->SetFocus();
    Harness::KeyPress(VK_TAB);
    Harness::RunUntilIdle();
    ASSERT_EQ(GetFocus(), Edit->Handle());
    EXPECT_EQ(Edit->SelStart(), C.Selected ? 0 : 2);
    EXPECT_EQ(Edit->SelLength(), C.Selected ? 9 : 0);
    if (C.Selected) {
      Harness::TypeText("x");
      Harness::RunUntilIdle();
      EXPECT_EQ(Edit->GetText(), "x");
      // Reached by a click, it takes the caret where the click put it.
      Edit->SetText("some text");
      Before->SetFocus();
      // The point is near the right edge of the 150 wide edit. The click brings the focus from the
      // button, so it shows that the way of arriving decides, not the gain of focus alone.
      Harness::Click(Edit->Handle(), TPoint{140, 10});
      Harness::RunUntilIdle();
      ASSERT_EQ(GetFocus(), Edit->Handle());
      EXPECT_EQ(Edit->SelLength(), 0);
    }
    // The next turn makes controls with the same names on the same form and again expects Tab to
    // lead from the button to the edit, so this pair has to go first.
    delete Edit;
    delete Before;
  }
}

TEST_F(StdCtrls, ListsComeFromFormFiles) {
  RegisterClasses({TListBox::StaticClass(), TComboBox::StaticClass()});
  // ItemIndex comes before the strings, when there is no item 1 yet, so the combo box has to keep
  // the number until its items have been read. The list box likewise gets Sorted first and its
  // strings out of order.
  const std::string Text =
      "object Form1: TForm\r\n"
      "  object Filter: TComboBox\r\n"
      "    Style = csDropDownList\r\n"
      "    ItemIndex = 1\r\n"
      "    Items.Strings = (\r\n"
      "      'HTML files'\r\n"
      "      'All files')\r\n"
      "  end\r\n"
      "  object Names: TListBox\r\n"
      "    Sorted = True\r\n"
      "    Items.Strings = (\r\n"
      "      'b'\r\n"
      "      'a')\r\n"
      "  end\r\n"
      "end\r\n";
  TStringStream In(Text);
  TMemoryStream Bin;
  ObjectTextToBinary(&In, &Bin);
  Bin.SetPosition(0);
  Bin.ReadComponent(Form);
  auto* Filter = dynamic_cast<TComboBox*>(Form->FindComponent("Filter"));
  auto* Names = dynamic_cast<TListBox*>(Form->FindComponent("Names"));
  ASSERT_TRUE(Filter && Names);
  EXPECT_EQ(Filter->Items()->Count(), 2);
  EXPECT_EQ(Filter->ItemIndex(), 1);
  EXPECT_EQ(Filter->GetText(), "All files");
  EXPECT_EQ(Names->Items()->CommaText(), "a,b");
}

}  // namespace

namespace {

TEST_F(StdCtrls, ControlsWrittenToALayoutLeaveOutWhatTheirConstructorsGive) {
  auto* Edit = Make<TEdit>(Form, Form, "Edit1", Rect(8, 8, 129, 29));
  auto* Button = Make<TButton>(Form, Form, "Button1", Rect(8, 40, 83, 65));
  // An edit keeps the window colour on a form of another colour.
  EXPECT_EQ(Edit->Color(), clWindow);
  EXPECT_FALSE(Edit->ParentColor());
  // Writes a component to binary form and converts that to the text of a form file, so that the
  // checks can search for property names. The stream goes back to its start between the two steps.
  auto Written = [](TComponent* C) {
    TMemoryStream Bin;
    Bin.WriteComponent(C);
    Bin.SetPosition(0);
    TStringStream Text("");
    ObjectBinaryToText(&Bin, &Text);
    return Text.DataString();
  };
  for (TComponent* C : {static_cast<TComponent*>(Edit), static_cast<TComponent*>(Button)}) {
    const std::string Text = Written(C);
    EXPECT_EQ(Text.find("TabStop"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("ParentColor"), std::string::npos) << Text;
  }
  // Changed from those defaults, they are written.
  Edit->TabStop = false;
  Edit->SetParentColor(true);
  const std::string Text = Written(Edit);
  // The value is searched for along with the name, so a property written with its default value
  // would not pass.
  EXPECT_NE(Text.find("TabStop = False"), std::string::npos) << Text;
  EXPECT_NE(Text.find("ParentColor = True"), std::string::npos) << Text;
}

TEST_F(StdCtrls, AGalleryFormIsSavedAsPng) {
  auto* Panel = Make<TPanel>(Form, Form, "Panel1", Rect(0, 0, 300, 40));
  Panel->SetCaption("Panel");
  auto* Group = Make<TGroupBox>(Form, Form, "Group1", Rect(8, 48, 150, 150));
  Group->SetCaption("Options");
  Make<TCheckBox>(Form, Group, "Check1", Rect(8, 20, 120, 37))->SetCaption("Check");
  Make<TRadioButton>(Form, Group, "Radio1", Rect(8, 40, 120, 57))->SetCaption("Radio");
  Make<TEdit>(Form, Form, "Edit1", Rect(160, 50, 290, 71))->SetText("Edit");
  auto* Combo = Make<TComboBox>(Form, Form, "Combo1", Rect(160, 80, 290, 101));
  Combo->Items()->SetCommaText("One,Two");
  Combo->SetItemIndex(1);
  auto* List = Make<TListBox>(Form, Form, "List1", Rect(160, 110, 290, 170));
  List->Items()->SetCommaText("Alpha,Beta");
  Make<TButton>(Form, Form, "Button1", Rect(8, 160, 83, 185))->SetCaption("OK");
  Form->Show();
  Harness::RunUntilIdle();
  const std::string File = ::testing::TempDir() + "stdctrls_gallery.png";
  // Only the saving is checked, not the looks: the picture stays in the temporary directory for a
  // person to view.
  EXPECT_TRUE(Harness::SaveWindowPng(Form->Handle(), File));
}

}  // namespace

namespace {
// How many pixels of a window's rectangle have the colour.
int CountPixels(HWND Wnd, const TRect& R, TColor Color) {
  HDC DC = GetDC(Wnd);
  int N = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y) {
    for (int X = R.Left; X < R.Right; ++X) {
      N += GetPixel(DC, X, Y) == ColorToRGB(Color) ? 1 : 0;
    }
  }
  ReleaseDC(Wnd, DC);
  return N;
}
}  // namespace

TEST_F(StdCtrls, LabelsDrawTheirCaptionInTheirFontOnTheirBackground) {
  Form->SetColor(clNavy);
  // The label starts with no width and no height, so any size found later comes from fitting it to
  // its caption.
  auto* Opaque = Make<TLabel>(Form, Form, "Opaque", Rect(10, 10, 10, 10));
  Opaque->SetCaption("&Wide caption");
  Opaque->SetColor(clYellow);
  Opaque->Font()->SetColor(clRed);
  auto* Clear = Make<TLabel>(Form, Form, "Clear", Rect(10, 60, 10, 10));
  Clear->SetCaption("Clear");
  Clear->Transparent = true;
  Clear->Font()->SetColor(clLime);
  Form->Show();
  Harness::RunUntilIdle();
  // Sized to the text of its own font, filled with its colour, the text in its font's colour.
  EXPECT_GT(Opaque->Width(), 40);
  // Labels have no window of their own: they are painted on the form, so their pixels are read
  // from the form's window at the label's bounds.
  const TRect O = Opaque->BoundsRect();
  EXPECT_GT(CountPixels(Form->Handle(), O, clYellow), O.Width() * O.Height() / 2);
  EXPECT_GT(CountPixels(Form->Handle(), O, clRed), 10);
  // A transparent label leaves the form's colour around its text.
  const TRect C = Clear->BoundsRect();
  const int Navy = CountPixels(Form->Handle(), C, clNavy);
  EXPECT_GT(Navy, C.Width() * C.Height() / 2);
  // At least six pixels must differ from the form's colour. Without this, a label that drew
  // nothing at all would pass the check above.
  EXPECT_LT(Navy, C.Width() * C.Height() - 5);  // the text is there
}

TEST_F(StdCtrls, BevelsDrawTheirShapeInShadowAndHighlight) {
  Form->SetColor(clNavy);
  // Shape and Style are left as the constructor sets them. The box covers x 10 to 49 and y 10 to
  // 39, so column 49 tested below is its last.
  auto* Box = Make<TBevel>(Form, Form, "Box", Rect(10, 10, 50, 40));
  // The bevel is two pixels high, just enough for its two lines at y 60 and 61. Raised puts the
  // highlight above the shadow.
  auto* Line = Make<TBevel>(Form, Form, "Line", Rect(10, 60, 110, 62));
  Line->Shape = bsTopLine;
  Line->Style = bsRaised;
  Form->Show();
  Harness::RunUntilIdle();
  HDC DC = GetDC(Form->Handle());
  EXPECT_EQ(GetPixel(DC, 10, 20), ColorToRGB(clBtnShadow));     // lowered box: left side
  EXPECT_EQ(GetPixel(DC, 49, 20), ColorToRGB(clBtnHighlight));  // right side
  EXPECT_EQ(GetPixel(DC, 30, 25), ColorToRGB(clNavy));          // inside: the form shows through
  EXPECT_EQ(GetPixel(DC, 50, 60), ColorToRGB(clBtnHighlight));  // raised top line: highlight above
  EXPECT_EQ(GetPixel(DC, 50, 61), ColorToRGB(clBtnShadow));
  ReleaseDC(Form->Handle(), DC);
  (void)Box;
}

namespace {

// Native controls draw in their own font from the moment they are made; a group box shows its caption's
// accelerator underlined, not as an ampersand.
TEST_F(StdCtrls, CaptionsAreDrawnInTheControlsFontWithTheirAccelerators) {
  // The form's font is set before the controls are made, and they are expected to take it over. A
  // negative height asks for the height of the characters themselves, here 11 pixels, without the
  // internal leading.
  Form->Font()->SetName("MS Sans Serif");
  Form->Font()->SetHeight(-11);
  auto* Check = Make<TCheckBox>(Form, Form, "Check", Rect(10, 10, 200, 27));
  auto* Button = Make<TButton>(Form, Form, "Button", Rect(10, 30, 90, 55));
  auto* Group = Make<TGroupBox>(Form, Form, "Group", Rect(10, 60, 300, 140));
  Group->SetCaption("&Tool To Use");
  Form->Show();
  Harness::RunUntilIdle();
  for (TWinControl* C : {static_cast<TWinControl*>(Check), static_cast<TWinControl*>(Button)}) {
    EXPECT_EQ(SendMessage(C->Handle(), WM_GETFONT, 0, 0), static_cast<LRESULT>(C->Font()->Handle())) << C->Name();
  }
  const std::string File = ::testing::TempDir() + "groupcaption_" + std::to_string(::getpid()) + ".png";
  ASSERT_TRUE(Harness::SaveWindowPng(Group->Handle(), File));
  Harness::TSavedImage Shot;
  ASSERT_TRUE(Harness::LoadPng(File, Shot));
  std::remove(File.c_str());
  // The frame's top line runs from the right edge up to the caption's background.
  TBitmap Measure;
  Measure.Canvas()->SetFont(Group->Font());
  const int TextH = Measure.Canvas()->TextHeight("0");
  // The frame's top line runs at half the height of the caption text. Its colour is sampled 4
  // pixels from the right edge, where no caption reaches, so the test needs no fixed frame colour.
  const std::uint32_t Line = Shot.At(Shot.Width - 4, TextH / 2);
  int CaptionEnd = Shot.Width - 4;
  // Walks left along the frame line while the colour stays the same. CaptionEnd stops at the
  // line's leftmost pixel, which is where the caption's background ends.
  while (CaptionEnd > 0 && Shot.At(CaptionEnd - 1, TextH / 2) == Line) {
    --CaptionEnd;
  }
  // The caption text is taken to start at x = 9. The 3 pixels of tolerance below have to stay less
  // than the width of an ampersand, or a caption drawn with it could pass as well.
  const int Shown = 9 + Measure.Canvas()->TextWidth("Tool To Use");
  EXPECT_NEAR(CaptionEnd, Shown, 3) << "with the ampersand it would reach "
                                    << 9 + Measure.Canvas()->TextWidth("&Tool To Use");
  // The underline of the T: a dark run below the text, under the first letter only.
  int Underlined = 0;
  // Looks through the five rows from TextH - 4 to TextH, as the underline's exact row depends on
  // the font, and stops early if the picture is lower than that.
  for (int Y = TextH - 4; Y < TextH + 1 && Y < Shot.Height; ++Y) {
    int Run = 0;
    for (int X = 9; X < 9 + Measure.Canvas()->TextWidth("T") + 1; ++X) {
      const std::uint32_t P = Shot.At(X, Y);
      // A pixel counts as dark when its red, green and blue parts are all under 100. Run adds up
      // the dark pixels of one row, and Underlined keeps the highest count of any row.
      Run += ((P >> 16) & 0xFF) < 100 && ((P >> 8) & 0xFF) < 100 && (P & 0xFF) < 100;
    }
    Underlined = std::max(Underlined, Run);
  }
  // The stem of the T darkens only a small part of a row, while an underline darkens nearly its
  // full width. Two pixels are allowed for the ends.
  EXPECT_GE(Underlined, Measure.Canvas()->TextWidth("T") - 2);
}

}  // namespace
