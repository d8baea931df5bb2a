// The common properties every control carries: ShowHint following the parent (and the hint manager's choice of
// control), Ctl3D with the border it gives, the mouse wheel's route, OnCanResize/OnConstrainedResize, and a
// layout with all of them read and written back unchanged.
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Hints.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TestHarness.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A windowed control that counts the change messages it hears.
class TProbe : public TCustomControl {
  Z_CLASS(TProbe, TCustomControl)
public:
  using TCustomControl::TCustomControl;
  // Message numbers in the order they arrived; a test clears the list just before the step it
  // measures, so setup traffic doesn't count.
  std::vector<UINT> Heard;
  std::vector<UINT> TextHeard;  // the text messages
  void Dispatch(TMessage& Message) override {
    // The message is noted before the inherited Dispatch handles it, so one sent while handling
    // another stands after its cause in the list.
    if (Message.Msg == WM_GETTEXT || Message.Msg == WM_GETTEXTLENGTH || Message.Msg == WM_SETTEXT ||
        Message.Msg == CM_TEXTCHANGED) {
      TextHeard.push_back(Message.Msg);
    }
    if (Message.Msg == CM_SHOWHINTCHANGED || Message.Msg == CM_PARENTSHOWHINTCHANGED ||
        Message.Msg == CM_CTL3DCHANGED || Message.Msg == CM_PARENTCTL3DCHANGED) {
      Heard.push_back(Message.Msg);
    }
    // The message still goes on unchanged: the probe only watches, and without this call the text,
    // ShowHint and Ctl3D changes under test would not be carried out.
    TCustomControl::Dispatch(Message);
  }
  using TControl::DoMouseWheel;
};
Z_IMPLEMENT_CLASS(TProbe, TCustomControl)

class ControlProperties : public ::testing::Test {
protected:
  void SetUp() override {
    Harness::Start();
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(40, 40, 420, 320);
    Panel = new TPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(0, 0, 400, 280);
    Probe = new TProbe(Form);
    // Owner and parent differ on purpose: the form owns the probe, but its parent is the panel, so
    // a setting of the form has to pass through the panel to reach it.
    Probe->SetParent(Panel);
    Probe->SetBounds(10, 10, 100, 50);
  }
  void TearDown() override {
    // The form owns the panel, the probe and the controls the tests add, so this one delete frees
    // them too and leaves the fixture's pointers dangling. The messages still waiting are then
    // worked off before the next test starts.
    delete Form;
    Harness::RunUntilIdle();
  }
  void ShowForm() {
    Form->Show();
    Harness::RunUntilIdle();
  }
  TForm* Form = nullptr;
  TPanel* Panel = nullptr;
  TProbe* Probe = nullptr;
};

// ---- Text ---------------------------------------------------------------------------------------------------

// A new text is set (and announced) only when it differs from the control's, which is read back once, no longer
// than needed to tell them apart: with a window and without, a text that only gains or loses an ending included.
TEST_F(ControlProperties, TextIsSetOnlyWhenItDiffersAndReadBackOnce) {
  // The pairs cover a changed last letter, empty text on either side, and one text being the start
  // of the other: a comparison that stopped at the shorter length would take "Page" and "Page**"
  // for equal.
  struct {
    const char* Old;
    const char* New;
    bool Set;
  } const Cases[] = {{"Page", "Page", false}, {"Page", "Page**", true}, {"Page**", "Page", true},
                     {"Page", "Pagf", true},  {"", "", false},          {"", "P", true},
                     {"P", "", true}};
  // The windowless round has to come first: ShowForm creates the window, and it stays for the rest
  // of the test.
  for (bool Windowed : {false, true}) {
    if (Windowed) {
      ShowForm();
      ASSERT_TRUE(Probe->HandleAllocated());
    }
    for (const auto& C : Cases) {
      // The old text is set before the list is cleared, so only the messages of the second SetText
      // are compared.
      Probe->SetText(C.Old);
      Probe->TextHeard.clear();
      Probe->SetText(C.New);
      // One WM_GETTEXT stands in both lists, since the current text must be read to decide. A
      // WM_GETTEXTLENGTH or a second read would make the comparison fail.
      const std::vector<UINT> Expected =
          C.Set ? std::vector<UINT>{WM_GETTEXT, WM_SETTEXT, CM_TEXTCHANGED} : std::vector<UINT>{WM_GETTEXT};
      EXPECT_EQ(Probe->TextHeard, Expected) << Windowed << " '" << C.Old << "' to '" << C.New << "'";
      // This read follows the comparison, so messages it causes can't disturb it; the clear in the
      // next round drops them.
      EXPECT_EQ(Probe->GetText(), C.New);
    }
  }
}

// ---- ShowHint and ParentShowHint ------------------------------------------------------------------------------

TEST_F(ControlProperties, ShowHintFollowsTheParentUntilSetOnTheControl) {
  // Being put on the panel in SetUp may have left messages here, and the list below is compared as
  // a whole.
  Probe->Heard.clear();
  EXPECT_TRUE(Probe->ParentShowHint());
  EXPECT_FALSE(Probe->ShowHint());
  Form->SetShowHint(true);
  EXPECT_FALSE(Form->ParentShowHint());  // setting it turns following off
  EXPECT_TRUE(Panel->ShowHint());
  EXPECT_TRUE(Probe->ShowHint());  // through the panel
  // The probe first hears that its parent changed, then announces its own change as a result. Each
  // comes once, although the setting travelled over two levels.
  EXPECT_EQ(Probe->Heard, (std::vector<UINT>{CM_PARENTSHOWHINTCHANGED, CM_SHOWHINTCHANGED}));

  Probe->SetShowHint(false);
  EXPECT_FALSE(Probe->ParentShowHint());
  EXPECT_TRUE(Probe->IsShowHintStored());
  // The form's value is already true, so it goes off and on again to give the probe real changes
  // to ignore.
  Form->SetShowHint(false);
  Form->SetShowHint(true);
  EXPECT_FALSE(Probe->ShowHint());  // no longer follows
  // Turning following on is enough: the probe goes from false to the panel's true without a
  // further change of the parent.
  Probe->SetParentShowHint(true);
  EXPECT_TRUE(Probe->ShowHint());  // takes the parent's at once

  // A control put on a parent takes the parent's.
  auto* Late = new TProbe(Form);
  // By now the panel's value is true, taken from the form, so the new control has something other
  // than the initial false to pick up.
  Late->SetParent(Panel);
  EXPECT_TRUE(Late->ShowHint());
}

class HintChoice : public ControlProperties {
protected:
  // The inherited SetUp runs first because Other needs the form and the panel. ShowForm comes
  // before the hints are used, as HintOver needs window handles.
  void SetUp() override {
    ControlProperties::SetUp();
    Other = new TProbe(Form);
    Other->SetParent(Panel);
    // Other spans 150 to 250 across and the probe 10 to 110, so a point inside one can't fall on
    // the other.
    Other->SetBounds(150, 10, 100, 50);
    ShowForm();
    Hints().Install();
    Hints().CancelHint();
    // The handler keeps what the hint manager chose, text and control apart, because the two may
    // come from different controls. It captures this, so it must be removed before the fixture
    // goes.
    Hints().OnShowHint = [this](std::string& S, bool&, THintInfo& Info) {
      Shown = S;
      ShownFor = Info.HintControl;
    };
  }
  void TearDown() override {
    // Hints are cancelled and the handler is dropped while the controls still exist; the inherited
    // TearDown then deletes the form.
    Hints().CancelHint();
    Hints().OnShowHint = nullptr;
    Hints().Uninstall();
    ControlProperties::TearDown();
  }
  bool HintOver(TWinControl* C) {
    // Both results are reset first, so a call that shows nothing can't pass with the answer of the
    // call before.
    Shown.clear();
    ShownFor = nullptr;
    TPoint P = Point(5, 5);
    // The point is 5,5 in the control's client area, turned into the screen coordinates that
    // ActivateHint is given here.
    ClientToScreen(C->Handle(), &P);
    return Hints().ActivateHint(P);
  }
  // The clock must stay declared before UseClock: members are built in this order and destroyed in
  // reverse, so UseClock never refers to a clock that isn't alive.
  TManualClock Clock;
  TScopedClock UseClock{Clock};
  TProbe* Other = nullptr;
  std::string Shown;
  TControl* ShownFor = nullptr;
};

TEST_F(HintChoice, TheHintControlIsTheNearestWithShowHintAndTheTextTheNearestHint) {
  // Only the part before the bar is expected in the hint: "Probe|long" shows as "Probe". Other
  // gets no text of its own, which makes the later cases possible.
  Probe->Hint = "Probe|long";
  Panel->Hint = "Panel";
  // Nobody shows hints.
  EXPECT_FALSE(HintOver(Probe));
  // The form's ShowHint reaches the children: each shows its own text, or its parent's when it has none.
  Form->SetShowHint(true);
  ASSERT_TRUE(HintOver(Probe));
  EXPECT_EQ(Shown, "Probe");
  EXPECT_EQ(ShownFor, Probe);
  ASSERT_TRUE(HintOver(Other));
  EXPECT_EQ(Shown, "Panel");
  // The text came from the panel, yet the hint still belongs to Other, since Other shows hints
  // itself. Text and control are looked up separately.
  EXPECT_EQ(ShownFor, Other);
  // A control that turned hints off gives the hint to its nearest parent that shows them.
  Other->SetShowHint(false);
  ASSERT_TRUE(HintOver(Other));
  // With Other switched off the search for the control moves up as well, and the panel, which
  // follows the form's true, becomes the hint's control.
  EXPECT_EQ(ShownFor, Panel);
  EXPECT_EQ(Shown, "Panel");
  // Showing hints without any text on the way up shows nothing.
  Panel->Hint.clear();
  // The panel would still be the hint control, but neither Other, the panel nor the form has a
  // text now, so ActivateHint reports false.
  EXPECT_FALSE(HintOver(Other));
}

// ---- Ctl3D ------------------------------------------------------------------------------------------------------

TEST_F(ControlProperties, Ctl3DGivesASunkenEdgeAndOffAFlatBorderThatIsDrawn) {
  struct TCase {
    const char* Name;
    TWinControl* Control;
  };
  auto* Edit = new TEdit(Form);
  auto* Memo = new TMemo(Form);
  auto* List = new TListBox(Form);
  auto* Box = new TScrollBox(Form);
  auto* Files = new TListView(Form);
  auto* Tree = new TTreeView(Form);
  auto* Picker = new TDateTimePicker(Form);
  const std::vector<TCase> Cases = {{"edit", Edit},        {"memo", Memo}, {"list box", List},
                                    {"scroll box", Box},   {"list view", Files},
                                    {"tree view", Tree},   {"date picker", Picker}};
  // Rows are 35 apart and 30 high, so the seven controls start at 5 to 215 and end by 245, within
  // the panel's 280. None covers the corner pixel of another.
  int Y = 5;
  for (const TCase& C : Cases) {
    C.Control->SetParent(Panel);
    C.Control->SetBounds(150, Y, 120, 30);
    Y += 35;
  }
  ShowForm();
  auto Styles = [](TWinControl* C) {
    return std::make_pair(static_cast<DWORD>(GetWindowLong(C->Handle(), GWL_STYLE)),
                          static_cast<DWORD>(GetWindowLong(C->Handle(), GWL_EXSTYLE)));
  };
  // A window DC starts at the outer corner of the frame, so pixel 0,0 belongs to the border; a
  // client DC would start inside it and miss the border.
  auto Corner = [](TWinControl* C) {
    HDC DC = GetWindowDC(C->Handle());
    const COLORREF P = GetPixel(DC, 0, 0);
    ReleaseDC(C->Handle(), DC);
    return P;
  };
  for (const TCase& C : Cases) {
    auto [Style, Ex] = Styles(C.Control);
    EXPECT_TRUE(Ex & WS_EX_CLIENTEDGE) << C.Name;
    EXPECT_FALSE(Style & WS_BORDER) << C.Name;
    EXPECT_NE(Corner(C.Control), GetSysColor(COLOR_WINDOWFRAME)) << C.Name;
    // The client width loses one edge on each side, and a scroll bar if the control has one. With
    // an edge of 2 and a bar of 16, 120 becomes 116 or 100.
    EXPECT_EQ(C.Control->ClientWidth(), 120 - 2 * GetSystemMetrics(SM_CXEDGE) -
                                            ((Style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0))
        << C.Name;
  }
  // The form turns it off: every child follows (through the panel), the windows change their frames.
  Form->SetCtl3D(false);
  // The new frames have to be painted before their corner pixels are read below.
  Harness::RunUntilIdle();
  for (const TCase& C : Cases) {
    EXPECT_FALSE(C.Control->Ctl3D()) << C.Name;
    EXPECT_TRUE(C.Control->ParentCtl3D()) << C.Name;
    auto [Style, Ex] = Styles(C.Control);
    EXPECT_FALSE(Ex & WS_EX_CLIENTEDGE) << C.Name;
    EXPECT_TRUE(Style & WS_BORDER) << C.Name;
    EXPECT_EQ(Corner(C.Control), GetSysColor(COLOR_WINDOWFRAME)) << C.Name;
    // The flat border is measured by SM_CXBORDER instead of SM_CXEDGE: with a width of 1, 120
    // becomes 118, so the client area grows when the sunken edge goes.
    EXPECT_EQ(C.Control->ClientWidth(), 120 - 2 * GetSystemMetrics(SM_CXBORDER) -
                                            ((Style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0))
        << C.Name;
  }
  // A control's own setting stops following; ParentCtl3D takes the parent's again.
  Edit->SetCtl3D(true);
  EXPECT_FALSE(Edit->ParentCtl3D());
  EXPECT_TRUE(Styles(Edit).second & WS_EX_CLIENTEDGE);
  // The form changes twice while Edit keeps its own true, ending on false so that the two values
  // differ when checked.
  Form->SetCtl3D(true);
  Form->SetCtl3D(false);
  EXPECT_TRUE(Edit->Ctl3D());
  Edit->SetParentCtl3D(true);
  EXPECT_FALSE(Edit->Ctl3D());
  // No border at all stays without one either way.
  Edit->BorderStyle = bsNone;
  // BorderStyle is set here without a setter call, so the window is made anew for its style bits
  // to be built from it.
  Edit->RecreateWnd();
  auto [Style, Ex] = Styles(Edit);
  EXPECT_FALSE(Style & WS_BORDER);
  EXPECT_FALSE(Ex & WS_EX_CLIENTEDGE);
}

TEST_F(ControlProperties, Ctl3DChangesReachTheWindowedChildrenOnce) {
  Probe->Heard.clear();
  Panel->SetCtl3D(false);
  // As with ShowHint, the parent's notice comes first and the probe's own change second, each
  // once.
  EXPECT_EQ(Probe->Heard, (std::vector<UINT>{CM_PARENTCTL3DCHANGED, CM_CTL3DCHANGED}));
  Probe->Heard.clear();
  Panel->SetCtl3D(false);  // no change, no message
  EXPECT_TRUE(Probe->Heard.empty());
  // A window created later gets the border of the setting it has then.
  Probe->SetParent(Form);
  // The probe still follows its parent. It had the panel's false, and the form was never changed
  // in this test, so moving there brings back true.
  EXPECT_TRUE(Probe->Ctl3D());
}

// ---- The mouse wheel ----------------------------------------------------------------------------------------------

class Wheel : public ControlProperties {
protected:
  void SetUp() override {
    ControlProperties::SetUp();
    Other = new TProbe(Form);
    Other->SetParent(Form);
    // Other sits on the form beside the panel, outside the probe's chain of parents. A line from
    // it in the log would mean that the turn went to the window under the message and not to the
    // focused control.
    Other->SetBounds(10, 290, 50, 20);
    // The handlers copy the name but reach Log and HandleIn through the fixture, so a test can
    // choose where a turn is handled after they are attached.
    auto Record = [this](TControl* C, const std::string& Name) {
      C->OnMouseWheel = [this, Name](TObject*, TShiftState Shift, int Delta, TPoint, bool& Handled) {
        Log.push_back(Name + ".wheel " + std::to_string(Delta) + (Shift.Contains(ssCtrl) ? " ctrl" : ""));
        // A plain name such as "probe" matches only this event, while "probe.down" matches only
        // the down event below; an empty HandleIn matches neither, so the turn climbs to the form.
        Handled = Name == HandleIn;
      };
      C->OnMouseWheelDown = [this, Name](TObject*, TShiftState, TPoint, bool& Handled) {
        Log.push_back(Name + ".down");
        Handled = Name + ".down" == HandleIn;
      };
      C->OnMouseWheelUp = [this, Name](TObject*, TShiftState, TPoint, bool&) { Log.push_back(Name + ".up"); };
    };
    Record(Probe, "probe");
    Record(Panel, "panel");
    Record(Form, "form");
    Record(Other, "other");
    ShowForm();
    // Focus decides where a turn starts, and the control needs its window first, hence the order
    // after ShowForm.
    Probe->SetFocus();
    Harness::RunUntilIdle();
  }
  std::vector<std::string> Log;
  std::string HandleIn;
  TProbe* Other = nullptr;
};

TEST_F(Wheel, TheFocusedControlHearsItFirstThenItsParentsUntilHandled) {
  struct TCase {
    std::string HandleIn;
    std::vector<std::string> Want;
  };
  // Two notches towards the user make one wheel event of -240 and one down event per notch.
  // Handling the wheel event suppresses the down events of that control. Handling a down event
  // still lets the second notch through, but the panel hears nothing.
  const std::vector<TCase> Cases = {
      {"", {"probe.wheel -240 ctrl", "probe.down", "probe.down", "panel.wheel -240 ctrl", "panel.down", "panel.down",
            "form.wheel -240 ctrl", "form.down", "form.down"}},
      {"probe", {"probe.wheel -240 ctrl"}},
      {"probe.down", {"probe.wheel -240 ctrl", "probe.down", "probe.down"}},
      {"panel", {"probe.wheel -240 ctrl", "probe.down", "probe.down", "panel.wheel -240 ctrl"}},
  };
  for (const TCase& C : Cases) {
    HandleIn = C.HandleIn;
    Log.clear();
    Harness::Wheel(Probe->Handle(), Point(5, 5), -2, Harness::TMods{false, true, false});
    Harness::RunUntilIdle();
    EXPECT_EQ(Log, C.Want) << "handled in '" << C.HandleIn << "'";
  }
  // Sent to another window, the turn still goes to the form's focused control.
  HandleIn.clear();
  Log.clear();
  // The turn sits in the high word of WPARAM. The low word is zero, so no key is held and the log
  // lines lack " ctrl". SendMessage returns after the handling, so the log can be checked at once.
  SendMessage(Other->Handle(), WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(WHEEL_DELTA)) << 16, 0);
  EXPECT_EQ(Log, (std::vector<std::string>{"probe.wheel 120", "probe.up", "panel.wheel 120", "panel.up",
                                           "form.wheel 120", "form.up"}));
}

TEST_F(Wheel, FractionsOfANotchAddUp) {
  Panel->OnMouseWheel = nullptr;
  Form->OnMouseWheel = nullptr;
  // The first three turns add up to 130, past the 120 of a whole notch, so one up event follows
  // the third. Then -10 and -120 bring one down event, and -90 with -30 another. The wheel event
  // itself comes for each fraction.
  const std::vector<int> Turns = {40, 40, 50, -10, -120, -90, -30};
  std::vector<std::string> Want = {"probe.wheel 40",  "probe.wheel 40",  "probe.wheel 50", "probe.up",
                                   "probe.wheel -10", "probe.wheel -120", "probe.down", "probe.wheel -90",
                                   "probe.wheel -30", "probe.down"};
  for (int T : Turns) {
    // Called directly, the method stays with the probe: the panel and the form still have their up
    // and down handlers, yet the expected log has no line from them.
    Probe->DoMouseWheel(TShiftState{}, T, Point(0, 0));
  }
  EXPECT_EQ(Log, Want);
}

// The shell's pattern: the inherited handling first, then its own; the view still scrolls after.
template <class TView> class TOwnWheelView : public TView {
public:
  using TView::TView;
  // It has to be set before the first turn downwards, as DoMouseWheelDown writes through it
  // without a check.
  std::vector<std::string>* Log = nullptr;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override {
    // The inherited call fires the OnMouseWheelDown event, so "event.down" precedes "own.down".
    // Its result is returned unchanged: answering true here would report the turn as handled and
    // stop the scrolling that the test expects.
    const bool Result = TView::DoMouseWheelDown(Shift, MousePos);
    Log->push_back("own.down");
    return Result;
  }
};

TEST_F(Wheel, AListOrTreeOverridingTheWheelStillScrollsAfterIt) {
  // An unhandled turn also reaches the parents, and their lines would spoil the two-line log
  // expected below.
  Panel->OnMouseWheel = nullptr;
  Form->OnMouseWheel = nullptr;
  Panel->OnMouseWheelDown = nullptr;
  Form->OnMouseWheelDown = nullptr;
  auto* List = new TOwnWheelView<TListView>(Form);
  List->Log = &Log;
  List->SetParent(Panel);
  List->SetBounds(150, 10, 200, 150);
  List->SetViewStyle(vsReport);
  List->Columns()->Add()->SetCaption("Name");
  // Sixty items are far more than fit in a height of 150, so the view can move two full steps
  // without reaching its end.
  for (int I = 0; I < 60; ++I) {
    List->Items()->Add()->SetCaption("Item " + std::to_string(I));
  }
  auto* Tree = new TOwnWheelView<TTreeView>(Form);
  Tree->Log = &Log;
  Tree->SetParent(Panel);
  Tree->SetBounds(150, 170, 200, 100);
  for (int I = 0; I < 60; ++I) {
    Tree->Items()->Add(nullptr, "Node " + std::to_string(I));
  }
  Harness::RunUntilIdle();
  for (TWinControl* View : {static_cast<TWinControl*>(List), static_cast<TWinControl*>(Tree)}) {
    View->OnMouseWheelDown = [this](TObject*, TShiftState, TPoint, bool&) { Log.push_back("event.down"); };
    View->SetFocus();
    Harness::RunUntilIdle();
    auto Top = [&] {
      // Both views are reduced to the index of their first visible row, so one set of checks
      // serves list and tree.
      return View == List ? List->TopItem()->Index() : Tree->TopItem()->AbsoluteIndex();
    };
    ASSERT_EQ(Top(), 0);
    Log.clear();
    Harness::Wheel(View->Handle(), Point(20, 40), -1);
    Harness::RunUntilIdle();
    EXPECT_EQ(Log, (std::vector<std::string>{"event.down", "own.down"})) << View->ClassName();
    // The step is read from Mouse, so the test holds for whatever number of lines is set: with 3,
    // the top row is 3 here and 6 after the next full notch.
    EXPECT_EQ(Top(), Mouse->WheelScrollLines) << View->ClassName();
    // Half a notch waits; the other half scrolls.
    SendMessage(View->Handle(), WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(-WHEEL_DELTA / 2)) << 16, 0);
    // Half a notch is -60, short of the -120 needed, so the top row stays; the second half
    // completes the notch and scrolls one step.
    EXPECT_EQ(Top(), Mouse->WheelScrollLines) << View->ClassName();
    SendMessage(View->Handle(), WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(-WHEEL_DELTA / 2)) << 16, 0);
    EXPECT_EQ(Top(), 2 * Mouse->WheelScrollLines) << View->ClassName();
    // Handled in an event: no scrolling.
    View->OnMouseWheel = [](TObject*, TShiftState, int, TPoint, bool& Handled) { Handled = true; };
    Harness::Wheel(View->Handle(), Point(20, 40), 1);
    Harness::RunUntilIdle();
    // The upward notch would have brought the top row back by one step; handled in the event, it
    // leaves the view where it was.
    EXPECT_EQ(Top(), 2 * Mouse->WheelScrollLines) << View->ClassName();
  }
}

// ---- Resizing -------------------------------------------------------------------------------------------------

TEST_F(ControlProperties, CanResizeMayRefuseOrChangeAndConstrainedResizeTightensTheLimits) {
  auto* Shape = new TBevel(Form);
  Shape->SetParent(Panel);
  Shape->SetBounds(10, 100, 50, 50);
  ShowForm();
  for (TControl* C : {static_cast<TControl*>(Probe), static_cast<TControl*>(Shape)}) {
    const TRect Start = C->BoundsRect();
    int Asked = 0;
    // The handler holds references to this round's locals, so it has to be removed before the
    // round ends, as is done below.
    C->OnCanResize = [&](TObject*, int& W, int& H, bool& Resize) {
      ++Asked;
      if (W > 300) {
        Resize = false;
      }
      H = std::max(H, 20);
    };
    C->SetBounds(Start.Left, Start.Top, 400, 60);  // refused: nothing moves
    EXPECT_EQ(C->BoundsRect(), Start) << C->ClassName();
    C->SetBounds(Start.Left + 5, Start.Top, 80, 5);  // changed by the handler
    // The width of 80 passes, giving a right side of Left + 5 + 80, and the handler raises the
    // height from 5 to 20. The position asked for is kept.
    EXPECT_EQ(C->BoundsRect(), Rect(Start.Left + 5, Start.Top, Start.Left + 85, Start.Top + 20)) << C->ClassName();
    EXPECT_EQ(Asked, 2);
    C->SetLeft(Start.Left);  // a move alone asks nothing
    EXPECT_EQ(Asked, 2);
    C->OnCanResize = nullptr;
    C->Constraints()->SetMaxWidth(200);
    // The handler replaces the limits for each request: with 30 to 70, a width of 150 becomes 70
    // and 10 becomes 30, although MaxWidth alone would allow 150.
    C->OnConstrainedResize = [](TObject*, int& MinW, int&, int& MaxW, int&) {
      MinW = 30;
      MaxW = 70;
    };
    C->SetWidth(150);
    EXPECT_EQ(C->Width(), 70) << C->ClassName();
    C->SetWidth(10);
    EXPECT_EQ(C->Width(), 30) << C->ClassName();
    C->OnConstrainedResize = nullptr;
    // Without the handler the limit of 200 holds again, so its tighter values were not stored in
    // Constraints.
    C->SetWidth(500);
    EXPECT_EQ(C->Width(), 200) << C->ClassName();
  }
}

// ---- A layout with every one of them ------------------------------------------------------------------------------

class TPropsForm : public TForm {
  Z_CLASS(TPropsForm, TForm)
public:
  using TForm::TForm;
  // The handlers are empty because the layout only needs methods of these names and signatures to
  // bind its events to; none of them is expected to run.
  void Wheel(TObject*, TShiftState, int, TPoint, bool&) {}
  void WheelDown(TObject*, TShiftState, TPoint, bool&) {}
  // Published as "CanResize": a member of that name would hide the control's own.
  void CanResizeHandler(TObject*, int&, int&, bool&) {}
  void Constrained(TObject*, int&, int&, int&, int&) {}
  void StartDock(TObject*, TDragDockObject*&) {}
  void EndDock(TObject*, TObject*, int, int) {}
  void DockDrop(TObject*, TDragDockObject*, int, int) {}
  void DockOver(TObject*, TDragDockObject*, int, int, TDragState, bool&) {}
  void UnDock(TObject*, TControl*, TWinControl*, bool&) {}
  void SiteInfo(TObject*, TControl*, TRect&, TPoint, bool&) {}
  // Each string is the name by which the layout text refers to the handler, and the writer must
  // find it again from the bound method. Renaming one here means changing the text too.
  static void Publish(TMetaClass& Meta) {
    TPublisher<TPropsForm> P(Meta);
    P.Method("Wheel", &TPropsForm::Wheel);
    P.Method("WheelDown", &TPropsForm::WheelDown);
    P.Method("CanResize", &TPropsForm::CanResizeHandler);
    P.Method("Constrained", &TPropsForm::Constrained);
    P.Method("StartDock", &TPropsForm::StartDock);
    P.Method("EndDock", &TPropsForm::EndDock);
    P.Method("DockDrop", &TPropsForm::DockDrop);
    P.Method("DockOver", &TPropsForm::DockOver);
    P.Method("UnDock", &TPropsForm::UnDock);
    P.Method("SiteInfo", &TPropsForm::SiteInfo);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TPropsForm, TForm, TPropsForm::Publish)

std::string Lines(std::initializer_list<const char*> L) {
  std::string S;
  for (const char* Line : L) {
    S += Line;
    // Each line, the last included, ends in CR LF, since the result is compared with the converted
    // text character by character.
    S += "\r\n";
  }
  return S;
}

TEST(ControlPropertiesLayout, EveryPropertyIsReadAndWrittenBackToTheSameBytes) {
  Harness::Start();
  // The reader creates the child objects from the class names in the stream, so these must be
  // registered first. The form's class is not in the list: the form exists already and is handed
  // to ReadComponent.
  RegisterClasses({TPanel::StaticClass(), TEdit::StaticClass(), TLabel::StaticClass()});
  // This is input and expected output at once, so the order of the properties must be the order in
  // which they are written, and a value the writer leaves out as a default would break the
  // comparison.
  const std::string Text = Lines({
      "object PropsForm: TPropsForm",
      "  Left = 10",
      "  Top = 10",
      "  Width = 300",
      "  Height = 200",
      "  Caption = 'Props'",
      "  Color = clBtnFace",
      "  Font.Charset = DEFAULT_CHARSET",
      "  Font.Color = clWindowText",
      "  Font.Height = -11",
      "  Font.Name = 'MS Sans Serif'",
      "  Font.Style = []",
      "  ParentColor = False",
      "  ParentFont = False",
      "  ParentShowHint = False",
      "  ShowHint = True",
      "  HelpContext = 7",
      "  Visible = False",
      "  OnMouseWheel = Wheel",
      "  OnMouseWheelDown = WheelDown",
      "  Ctl3D = False",
      "  ParentCtl3D = False",
      "  ClientHeight = 173",
      "  ClientWidth = 292",
      "  object Panel: TPanel",
      "    Left = 0",
      "    Top = 0",
      "    Width = 200",
      "    Height = 100",
      "    HelpContext = 1200",
      "    HelpKeyword = 'printing'",
      "    HelpType = htKeyword",
      "    BiDiMode = bdRightToLeft",
      "    ParentBiDiMode = False",
      "    OnCanResize = CanResize",
      "    OnConstrainedResize = Constrained",
      "    OnStartDock = StartDock",
      "    OnEndDock = EndDock",
      "    TabOrder = 0",
      "    ImeMode = imHira",
      "    ImeName = 'Kana'",
      "    DockSite = True",
      "    UseDockManager = True",
      "    OnDockDrop = DockDrop",
      "    OnDockOver = DockOver",
      "    OnUnDock = UnDock",
      "    OnGetSiteInfo = SiteInfo",
      "    object Edit: TEdit",
      "      Left = 8",
      "      Top = 8",
      "      Width = 100",
      "      Height = 21",
      "      Color = clWindow",
      "      ParentShowHint = False",
      "      ShowHint = False",
      "      TabOrder = 0",
      "      Ctl3D = True",
      "      ParentCtl3D = False",
      "    end",
      "    object Caption: TLabel",
      "      Left = 8",
      "      Top = 40",
      "      Width = 40",
      "      Height = 13",
      "      Caption = 'Label'",
      "      HelpType = htKeyword",
      "    end",
      "  end",
      "end",
  });
  TStringStream TextIn(Text);
  TStringStream Binary;
  ObjectTextToBinary(&TextIn, &Binary);
  auto* Form = new TPropsForm(Application);
  Form->AfterConstruction();
  // The conversion leaves the stream at its end, so it is rewound before reading.
  Binary.SetPosition(0);
  Binary.ReadComponent(Form);

  auto* Panel = static_cast<TPanel*>(Form->FindComponent("Panel"));
  // The edit lies inside the panel in the text but is found through the form: nesting there sets
  // the parent, while the form owns the components.
  auto* Edit = static_cast<TEdit*>(Form->FindComponent("Edit"));
  // This finds the label named "Caption", a name that is also a property of the form; the two must
  // not be mixed up on reading.
  auto* Label = static_cast<TLabel*>(Form->FindComponent("Caption"));
  ASSERT_TRUE(Panel && Edit && Label);
  EXPECT_TRUE(Form->ShowHint());
  EXPECT_TRUE(Panel->ShowHint());  // follows the form's
  EXPECT_FALSE(Edit->ShowHint());
  EXPECT_FALSE(Panel->Ctl3D());
  EXPECT_TRUE(Edit->Ctl3D());
  EXPECT_EQ(Panel->HelpContext, 1200);
  EXPECT_EQ(Panel->HelpKeyword, "printing");
  EXPECT_EQ(Panel->HelpType, htKeyword);
  EXPECT_EQ(Panel->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(Label->BiDiMode(), bdRightToLeft);  // follows the panel's
  // The panel's ImeMode does not pass to its children, unlike BiDiMode, so the edit keeps the
  // default.
  EXPECT_EQ(Edit->ImeMode, imDontCare);
  EXPECT_EQ(Panel->ImeMode, imHira);
  EXPECT_EQ(Panel->ImeName, "Kana");
  EXPECT_TRUE(Panel->DockSite && Panel->UseDockManager);
  // These hold only if the method names in the stream were resolved to the published handlers.
  EXPECT_TRUE(Form->OnMouseWheel && Panel->OnCanResize && Panel->OnGetSiteInfo);

  TMemoryStream Out;
  Out.WriteComponent(Form);
  Out.SetPosition(0);
  TStringStream TextOut;
  ObjectBinaryToText(&Out, &TextOut);
  // The text is compared before the bytes, because a difference in it names the property at fault.
  EXPECT_EQ(TextOut.DataString(), Text);
  std::string Written(static_cast<std::size_t>(Out.Size()), '\0');
  // Converting to text has read the stream to its end, so it is rewound once more to fetch the
  // bytes.
  Out.SetPosition(0);
  Out.ReadBuffer(Written.data(), Out.Size());
  // Equal bytes say more than equal text: the binary forms of the values match as well as their
  // printed ones.
  EXPECT_EQ(Written, Binary.DataString());
  delete Form;
  Harness::RunUntilIdle();
}

}  // namespace
