// Hints: the pause before a hint, CM_HINTSHOW and OnShowHint changing or refusing it, hiding on time-out, on a
// key and on leaving the control, the hint window's size; the tooltip control's hover cycle and placement.
#include "platform/controls/Forms.h"
#include "platform/controls/Hints.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/ToolTipControl.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

namespace {

// ActivateHint takes a point on the screen, so tests give a point in the control's client area and
// ClientToScreen rewrites it in place.
TPoint OnScreen(TWinControl* C, int X, int Y) {
  TPoint P = Point(X, Y);
  ClientToScreen(C->Handle(), &P);
  return P;
}

// A control that records CM_HINTSHOW and can change the hint record.
class THintProbe : public TCustomControl {
  Z_CLASS(THintProbe, TCustomControl)
public:
  using TCustomControl::TCustomControl;
  int Asked = 0;
  // Left empty, the probe answers 0 and the hint goes on with the record unchanged. A non-zero
  // answer refuses the hint.
  std::function<LRESULT(THintInfo&)> OnHintShow;
  // CM_HINTSHOW ends here and does not reach TCustomControl, so the answer is the test's alone.
  // LParam holds the address of the caller's THintInfo; what OnHintShow writes through the
  // reference lands in that record. Asked also counts requests that are then refused.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_HINTSHOW) {
      ++Asked;
      auto& Info = *reinterpret_cast<THintInfo*>(Message.LParam);
      EXPECT_EQ(Info.HintControl, this);
      Message.Result = OnHintShow ? OnHintShow(Info) : 0;
      return;
    }
    TCustomControl::Dispatch(Message);
  }
};
Z_IMPLEMENT_CLASS(THintProbe, TCustomControl)

class HintsTest : public ::testing::Test {
protected:
  // Probe covers x 10 to 110 of the form and Plain 150 to 250, so one has a hint, the other has
  // none, and they do not touch. The hints are installed only once the form is shown and its
  // messages have run, and CancelHint drops whatever is under way before the test begins.
  void SetUp() override {
    Harness::Start();
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(60, 60, 300, 200);
    Probe = new THintProbe(Form);
    Probe->SetParent(Form);
    Probe->SetBounds(10, 10, 100, 50);
    Probe->Hint = "Save|Saves the document";
    Probe->SetShowHint(true);
    Plain = new TCustomControl(Form);
    Plain->SetParent(Form);
    Plain->SetBounds(150, 10, 100, 50);
    Form->Show();
    Harness::RunUntilIdle();
    Hints().Install();
    Hints().CancelHint();
  }
  // Hints() outlives the fixture, so its state is put back here. OnShowHint has to be cleared
  // because a test's handler may capture that test's locals by reference. Probe and Plain have the
  // form as their owner and are not deleted separately.
  void TearDown() override {
    Hints().CancelHint();
    Hints().OnShowHint = nullptr;
    Hints().Uninstall();
    delete Form;
  }
  bool HintUp() { return Hints().HintShowing(); }
  TManualClock Clock;
  // Declared after Clock because members are destroyed in reverse order: the scope built on the
  // clock ends before the clock does.
  TScopedClock UseClock{Clock};
  TForm* Form = nullptr;
  THintProbe* Probe = nullptr;
  TCustomControl* Plain = nullptr;
};

TEST_F(HintsTest, TheHintComesAfterThePauseAndGoesAfterTheHidePause) {
  Harness::MouseMove(Probe->Handle(), Point(20, 20));
  Harness::RunUntilIdle();
  // Stops 10 short of the pause; the next step of 20 ends 10 past it. The two checks so bracket
  // the moment the hint appears, without real waiting.
  Harness::Advance(Clock, Hints().HintPause - 10);
  EXPECT_FALSE(HintUp());
  Harness::Advance(Clock, 20);
  ASSERT_TRUE(HintUp());
  EXPECT_EQ(Probe->Asked, 1);
  EXPECT_EQ(Hints().HintWindow()->Caption(), "Save");  // the short part
  // The window sits below the cursor, on top and without taking the activation.
  TRect R;
  GetWindowRect(Hints().HintWindow()->Handle(), &R);
  TPoint Cursor = Point(20, 20);
  ClientToScreen(Probe->Handle(), &Cursor);
  // The left edge lines up exactly with the cursor, while the top only has to be somewhere below
  // it, so the gap may change without breaking the test.
  EXPECT_EQ(R.Left, Cursor.X);
  EXPECT_GT(R.Top, Cursor.Y);
  EXPECT_NE(GetWindowLong(Hints().HintWindow()->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  // Moving within the control keeps it; the hide pause ends it.
  Harness::MouseMove(Probe->Handle(), Point(30, 25));
  Harness::RunUntilIdle();
  EXPECT_TRUE(HintUp());
  // The whole hide pause plus 10 passes after the last move, so this holds whether the time counts
  // from the showing or from that move.
  Harness::Advance(Clock, Hints().HintHidePause + 10);
  EXPECT_FALSE(HintUp());
}

TEST_F(HintsTest, KeysAndLeavingEndTheHintAndControlsWithoutHintsShowNone) {
  Harness::MouseMove(Probe->Handle(), Point(20, 20));
  Harness::RunUntilIdle();
  Harness::Advance(Clock, Hints().HintPause + 10);
  ASSERT_TRUE(HintUp());
  // Shift types no character, yet pressing it is enough to end the hint.
  Harness::KeyPress(VK_SHIFT);
  Harness::RunUntilIdle();
  EXPECT_FALSE(HintUp());

  // One pixel away from the last point, since a move to the same place would make no mouse message
  // and the pause would not start again.
  Harness::MouseMove(Probe->Handle(), Point(21, 20));
  Harness::RunUntilIdle();
  Harness::Advance(Clock, Hints().HintPause + 10);
  ASSERT_TRUE(HintUp());
  Harness::MouseMove(Plain->Handle(), Point(5, 5));
  Harness::RunUntilIdle();
  EXPECT_FALSE(HintUp());
  // Twice the pause, so a hint still waiting for either control would have come up by now.
  Harness::Advance(Clock, Hints().HintPause * 2);
  EXPECT_FALSE(HintUp());
}

TEST_F(HintsTest, CMHintShowAndOnShowHintMayChangeOrRefuseTheHint) {
  Probe->OnHintShow = [](THintInfo& Info) {
    Info.HintStr = "Changed";
    Info.HideTimeout = 100;
    return LRESULT(0);
  };
  std::string Seen;
  // Runs after the control has answered CM_HINTSHOW, so Seen gets "Changed" and not the "Save" of
  // the Hint property.
  Hints().OnShowHint = [&](std::string& HintStr, bool& CanShow, THintInfo&) {
    Seen = HintStr;
    CanShow = true;
  };
  // ActivateHint shows the hint at once, without the pause, and returns whether it did. The clock
  // then moves 110, just past the HideTimeout of 100 set above.
  ASSERT_TRUE(Hints().ActivateHint(OnScreen(Probe, 5, 5)));
  EXPECT_EQ(Seen, "Changed");
  EXPECT_EQ(Hints().HintWindow()->Caption(), "Changed");
  Harness::Advance(Clock, 110);
  EXPECT_FALSE(HintUp());
  // A control that answers CM_HINTSHOW with non-zero, or OnShowHint saying no, shows nothing.
  Probe->OnHintShow = [](THintInfo&) { return LRESULT(1); };
  EXPECT_FALSE(Hints().ActivateHint(OnScreen(Probe, 5, 5)));
  // The probe's refusal is taken away first, so that the next failure can come only from
  // OnShowHint.
  Probe->OnHintShow = nullptr;
  Hints().OnShowHint = [](std::string&, bool& CanShow, THintInfo&) { CanShow = false; };
  EXPECT_FALSE(Hints().ActivateHint(OnScreen(Probe, 5, 5)));
  EXPECT_FALSE(HintUp());
  // ShowHint off: no hint at all.
  Hints().OnShowHint = nullptr;
  // Both handlers are empty by now, which leaves ShowHint as the only reason for the refusal.
  Probe->SetShowHint(false);
  EXPECT_FALSE(Hints().ActivateHint(OnScreen(Probe, 5, 5)));
}

// A control that hints each of its parts (CM_HINTSHOW narrows the cursor rectangle): the mouse going on to
// another part ends the hint there and brings that part's after the short pause.
TEST_F(HintsTest, EachHintedPartOfAControlGetsItsOwnHint) {
  Probe->OnHintShow = [](THintInfo& Info) {
    // The probe is 100 wide and split at 50. X = 20 gives "Left" with the rectangle 0 to 50, X =
    // 70 gives "Right" with 50 to 100. A rectangle's right edge is outside it, so X = 50 belongs
    // to the right part in both the test and the rectangle.
    const bool Left = Info.CursorPos.X < 50;
    Info.HintStr = Left ? "Left" : "Right";
    Info.CursorRect = Left ? Rect(0, 0, 50, 50) : Rect(50, 0, 100, 50);
    return LRESULT(0);
  };
  Harness::MouseMove(Probe->Handle(), Point(20, 20));
  Harness::RunUntilIdle();
  Harness::Advance(Clock, Hints().HintPause + 10);
  ASSERT_TRUE(HintUp());
  EXPECT_EQ(Hints().HintWindow()->Caption(), "Left");
  // 70 lies outside the rectangle 0 to 50 given for "Left", so the hint ends although the mouse is
  // still in the same control.
  Harness::MouseMove(Probe->Handle(), Point(70, 20));
  Harness::RunUntilIdle();
  EXPECT_FALSE(HintUp());
  Harness::Advance(Clock, Hints().HintShortPause + 10);
  ASSERT_TRUE(HintUp());
  EXPECT_EQ(Hints().HintWindow()->Caption(), "Right");
  // One request for each part: the probe is asked again only when the second hint is due.
  EXPECT_EQ(Probe->Asked, 2);
}

TEST_F(HintsTest, CalcHintRectWrapsAtTheMaximumWidth) {
  THintWindow W(nullptr);
  // 1000 is wide enough for either text on one line, hence the equal heights below.
  TRect One = W.CalcHintRect(1000, "A short hint", nullptr);
  TRect Long = W.CalcHintRect(1000, "A short hint that is a good deal longer than the first", nullptr);
  EXPECT_GT(Long.Width(), One.Width());
  EXPECT_EQ(Long.Height(), One.Height());
  TRect Wrapped = W.CalcHintRect(80, "A short hint that is a good deal longer than the first", nullptr);
  // The limit is for the text; up to 6 more pixels are allowed around it, 86 in all.
  EXPECT_LE(Wrapped.Width(), 80 + 6);
  EXPECT_GT(Wrapped.Height(), One.Height());
}

}  // namespace

// ---- The tooltip control ----------------------------------------------------------------------------------------

namespace {

// A tool window that records the tooltip's notifications.
class TToolProbe : public TCustomControl {
  Z_CLASS(TToolProbe, TCustomControl)
public:
  using TCustomControl::TCustomControl;
  std::vector<std::string> Notes;
  // Notifications stop here and are answered with 0. A code other than show or pop is noted as
  // "?", so an unexpected one makes the comparison of Notes fail.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_NOTIFY) {
      auto* H = reinterpret_cast<NMHDR*>(Message.LParam);
      Notes.push_back(H->code == TTN_SHOW ? "show" : H->code == TTN_POP ? "pop" : "?");
      Message.Result = 0;
      return;
    }
    TCustomControl::Dispatch(Message);
  }
};
Z_IMPLEMENT_CLASS(TToolProbe, TCustomControl)

// Forces the tip's position, as a handler of the tip's WM_WINDOWPOSCHANGING that lays it over a text does.
WNDPROC TipPrevious = nullptr;
// A negative X switches the placing off. It is a global because a window procedure gets no pointer
// to the test.
TPoint ForcedAt{-1, -1};
LRESULT PlacingProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_WINDOWPOSCHANGING && ForcedAt.X >= 0) {
    auto* Pos = reinterpret_cast<WINDOWPOS*>(LParam);
    // Steps in when the window is moved, or when it is shown without a move. Clearing SWP_NOMOVE
    // makes x and y count in the second case: a show with SWP_NOMOVE still lands at 123, 77.
    // Changes of size or order alone pass untouched.
    if (!(Pos->flags & SWP_NOMOVE) || (Pos->flags & SWP_SHOWWINDOW)) {
      Pos->x = ForcedAt.X;
      Pos->y = ForcedAt.Y;
      Pos->flags &= ~SWP_NOMOVE;
    }
  }
  return CallWindowProc(TipPrevious, Wnd, Msg, WParam, LParam);
}

class ToolTips : public ::testing::Test {
protected:
  void SetUp() override {
    Harness::Start();
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(60, 60, 300, 200);
    Tool = new TToolProbe(Form);
    Tool->SetParent(Form);
    Tool->SetBounds(10, 10, 200, 100);
    Form->Show();
    Harness::RunUntilIdle();
    Tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, Form->Handle(), 0, nullptr, nullptr);
    ASSERT_NE(Tip, 0u);
    // With TTF_SUBCLASS the tip hooks the tool window's procedure to see the mouse itself, so the
    // tests need not relay mouse messages.
    Info.uFlags = TTF_SUBCLASS;
    Info.hwnd = Tool->Handle();
    Info.uId = 1;
    // In the client area of Tool and smaller than it: 20, 20 and 30, 25 are inside, 100, 80 and
    // 150, 80 are outside though still over the window.
    Info.rect = Rect(10, 10, 60, 30);
    Info.lpszText = const_cast<LPSTR>("Hello");
    // Taken before TTM_ADDTOOL, which puts the hook in; read later it would give the hook and not
    // the window's own procedure.
    Previous = GetWindowLongPtr(Tool->Handle(), GWLP_WNDPROC);
    // Start outside the tool: a move to where the pointer already is makes no mouse message.
    Move(150, 80);
    ASSERT_TRUE(SendMessage(Tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&Info)));
  }
  void TearDown() override {
    // The tip goes first, while the form that owns it and the tool window it may still be hooked
    // into both exist.
    DestroyWindow(Tip);
    delete Form;
  }
  void Move(int X, int Y) {
    Harness::MouseMove(Tool->Handle(), Point(X, Y));
    Harness::RunUntilIdle();
  }
  bool Up() { return IsWindowVisible(Tip) != FALSE; }
  TManualClock Clock;
  TScopedClock UseClock{Clock};
  TForm* Form = nullptr;
  TToolProbe* Tool = nullptr;
  HWND Tip = 0;
  TOOLINFO Info;
  LONG_PTR Previous = 0;
};

TEST_F(ToolTips, HoveringOverAToolShowsItsTipAfterTheDelayUntilTheMouseLeaves) {
  EXPECT_EQ(SendMessage(Tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), static_cast<LRESULT>(GetDoubleClickTime()));
  Move(20, 20);
  EXPECT_FALSE(Up());
  Harness::Advance(Clock, GetDoubleClickTime() + 1);
  ASSERT_TRUE(Up());
  EXPECT_EQ(GetWindowTextString(Tip), "Hello");
  EXPECT_NE(GetWindowLong(Tip, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  Move(30, 25);  // still inside: it stays
  EXPECT_TRUE(Up());
  Move(100, 80);  // outside the tool's rectangle
  EXPECT_FALSE(Up());
  EXPECT_EQ(Tool->Notes, (std::vector<std::string>{"show", "pop"}));
  // The auto-pop time ends a tip too.
  SendMessage(Tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
  SendMessage(Tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 1000);
  Move(20, 20);
  ASSERT_TRUE(Up());
  // The mouse has stayed inside the rectangle, so only the auto-pop time of 1000 can have ended
  // the tip.
  Harness::Advance(Clock, 1001);
  EXPECT_FALSE(Up());
}

TEST_F(ToolTips, TheTipCanBePlacedExactlyAndWrapsAtTheMaximumWidth) {
  SendMessage(Tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
  // The message answers with the limit it replaces: -1, meaning none, the first time and 40 the
  // second.
  EXPECT_EQ(SendMessage(Tip, TTM_SETMAXTIPWIDTH, 0, 40), -1);
  EXPECT_EQ(SendMessage(Tip, TTM_SETMAXTIPWIDTH, 0, 40), 40);
  Info.lpszText = const_cast<LPSTR>("A tip text that is much wider than forty pixels");
  // The tool is found by its hwnd and uId, which are unchanged, and gets the new text.
  SendMessage(Tip, TTM_SETTOOLINFO, 0, reinterpret_cast<LPARAM>(&Info));
  TipPrevious = reinterpret_cast<WNDPROC>(SetWindowLongPtr(Tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PlacingProc)));
  ForcedAt = Point(123, 77);
  Move(20, 20);
  ASSERT_TRUE(Up());
  TRect R;
  GetWindowRect(Tip, &R);
  EXPECT_EQ(R.Left, 123);
  EXPECT_EQ(R.Top, 77);
  EXPECT_LE(R.Width(), 40 + 12);
  EXPECT_GT(R.Height(), 30);  // wrapped onto several lines
  // The placing is switched off and the tip's own procedure put back, as these globals last beyond
  // this test.
  ForcedAt = Point(-1, -1);
  SetWindowLongPtr(Tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TipPrevious));
}

TEST_F(ToolTips, InactiveTipsShowNothingAndDeletingTheToolUnhooksItsWindow) {
  SendMessage(Tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
  SendMessage(Tip, TTM_ACTIVATE, FALSE, 0);
  Move(20, 20);
  EXPECT_FALSE(Up());
  SendMessage(Tip, TTM_ACTIVATE, TRUE, 0);
  // A different point from the last, so that a mouse message reaches the tip now that it is active
  // again.
  Move(21, 20);
  EXPECT_TRUE(Up());
  EXPECT_EQ(SendMessage(Tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  // Deleting the tool while its tip is up also takes the tip down.
  SendMessage(Tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&Info));
  EXPECT_FALSE(Up());
  EXPECT_EQ(SendMessage(Tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  EXPECT_EQ(GetWindowLongPtr(Tool->Handle(), GWLP_WNDPROC), Previous);
}

}  // namespace
