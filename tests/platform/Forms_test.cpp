// Controls and forms over the window system: message order for clicks, focus and Tab, shortcuts through the
// form and the application, the modal loop, idle processing, exceptions, alignment.
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/classes/Filer.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/TestHarnessDesktop.h"
#include "platform/graphics/Caret.h"
#include "platform/win/DialogService.h"
#include "platform/win/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

using Strings = std::vector<std::string>;

namespace {

// Drives a form with three recording probes through the test harness, lets the message queue drain
// and compares what was recorded with an exact sequence. The probes append to this one list, so it
// keeps the order across controls and not just within one. The fixture empties it after its own
// set-up and again at the end. A test that prepares more, such as moving the focus, drains the
// queue and clears the list itself before the step it measures, or the preparation would show up
// in the comparison.
Strings Log;

// A self-painting control that records what reaches it.
class TProbe : public TCustomControl {
  Z_CLASS(TProbe, TCustomControl)

public:
  // The handlers ask for Name() when the event comes, not here, so a probe that gets its name
  // after construction still logs under it. They capture the probe itself and are stored in it, so
  // they cannot outlive what they point to.
  explicit TProbe(TComponent* AOwner) : TCustomControl(AOwner) {
    // Puts the probe into the Tab chain; the Tab test switches this off on B to have it passed
    // over.
    TabStop = true;
    // The button is logged as its number and the double flag goes between button and position: a
    // press at 4,5 reads "OnMouseDown 0 4,5", the second press of a double click "OnMouseDown 0
    // double 4,5".
    OnMouseDown = [this](TObject*, TMouseButton B, TShiftState S, int X, int Y) {
      Log.push_back(Name() + ":OnMouseDown " + std::to_string(B) + (S.Contains(ssDouble) ? " double" : "") + " " +
                    std::to_string(X) + "," + std::to_string(Y));
    };
    OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { Log.push_back(Name() + ":OnMouseUp"); };
    OnClick = [this](TObject*) { Log.push_back(Name() + ":OnClick"); };
    OnDblClick = [this](TObject*) { Log.push_back(Name() + ":OnDblClick"); };
    OnEnter = [this](TObject*) { Log.push_back(Name() + ":OnEnter"); };
    OnExit = [this](TObject*) { Log.push_back(Name() + ":OnExit"); };
    // The character is logged raw, so Ctrl+Q shows up as the control character 0x11 and not as a
    // letter.
    OnKeyPress = [this](TObject*, char& K) { Log.push_back(Name() + ":OnKeyPress " + std::string(1, K)); };
  }
  // The entry is made before the message is passed on, so a raw message stands ahead of the events
  // it causes: WM_LBUTTONDOWN, then OnMouseDown. Messages outside the list are passed on without
  // an entry, which keeps the expected sequences short.
  void Dispatch(TMessage& Message) override {
    switch (Message.Msg) {
      case WM_LBUTTONDOWN: Log.push_back(Name() + ":WM_LBUTTONDOWN"); break;
      case WM_LBUTTONUP: Log.push_back(Name() + ":WM_LBUTTONUP"); break;
      case WM_LBUTTONDBLCLK: Log.push_back(Name() + ":WM_LBUTTONDBLCLK"); break;
      case WM_USER: Log.push_back(Name() + ":WM_USER"); break;
      case CM_MOUSEENTER: Log.push_back(Name() + ":CM_MOUSEENTER"); break;
      case CM_MOUSELEAVE: Log.push_back(Name() + ":CM_MOUSELEAVE"); break;
      default: break;
    }
    // Passing on is what makes the events fire; a case that returned early would silence OnClick
    // and the others for that message.
    TCustomControl::Dispatch(Message);
  }
};
Z_IMPLEMENT_CLASS(TProbe, TCustomControl)

class Forms : public ::testing::Test {
protected:
  void SetUp() override {
    Harness::Start();
    Form = new TForm(Application);
    // Called by hand, because new runs nothing beyond the constructors.
    Form->AfterConstruction();
    Form->BorderStyle = bsSingle;
    Form->SetBounds(50, 50, 400, 300);
    // The pairs hold the addresses of the fixture's fields, so the loop fills A, B and C
    // themselves. The order matters: created and parented as A, B, C, the probes take that tab
    // order, which the Tab test relies on. The form owns them and frees them with itself.
    for (auto [P, Name] : {std::pair{&A, "A"}, std::pair{&B, "B"}, std::pair{&C, "C"}}) {
      *P = new TProbe(Form);
      (*P)->AfterConstruction();
      (*P)->SetName(Name);
      (*P)->SetParent(Form);
    }
    // One column with gaps of 10: A covers y 10 to 40, B 50 to 80, C 90 to 120, with x from 10 to
    // 110. The pointer tests count on the probes not overlapping at the start.
    A->SetBounds(10, 10, 100, 30);
    B->SetBounds(10, 50, 100, 30);
    C->SetBounds(10, 90, 100, 30);
    Form->Show();
    Harness::RunUntilIdle();
    SetCursorPos(-1000, -1000);  // the pointer starts over nothing, whatever the last test did
    // Lets the application notice that the pointer has gone, so that a leave message still owed to
    // a control comes now and is wiped by the clear that follows, not in the middle of a test.
    Application->DoMouseIdle();
    Log.clear();
  }
  // The application object outlives the test, and its handlers may refer to locals of a test that
  // has ended, so they are taken off before the form goes and the queue is drained. OnMessage is
  // not reset here: a test that sets it must put it back itself.
  void TearDown() override {
    Application->OnIdle = nullptr;
    Application->OnException = nullptr;
    Application->OnShortCut = nullptr;
    delete Form;
    Harness::RunUntilIdle();
    Log.clear();
  }
  TForm* Form = nullptr;
  TProbe* A = nullptr;
  TProbe* B = nullptr;
  TProbe* C = nullptr;
};

TEST_F(Forms, ClickAndDoubleClickReachTheControlInThePlatformsOrder) {
  // With a clock that stands still, whether two presses make a double click depends on Advance
  // alone and not on the speed of the machine.
  TManualClock Manual;
  TScopedClock Use(Manual);
  // The point is in B's own coordinates; the same 4,5 comes back in OnMouseDown.
  Harness::Click(B->Handle(), Point(4, 5));
  Harness::RunUntilIdle();
  EXPECT_EQ(Log, (Strings{"B:WM_LBUTTONDOWN", "B:OnMouseDown 0 4,5", "B:WM_LBUTTONUP", "B:OnClick",
                          "B:OnMouseUp"}));
  Log.clear();
  // Moves far enough from the first click that the next press starts afresh; otherwise it could
  // pair with that click and arrive as a double click itself.
  Manual.Advance(1000);
  Harness::DoubleClick(B->Handle(), Point(4, 5));
  Harness::RunUntilIdle();
  // The second press comes as WM_LBUTTONDBLCLK in place of another WM_LBUTTONDOWN. OnDblClick runs
  // ahead of OnMouseDown, and the second release brings OnMouseUp without a further OnClick.
  EXPECT_EQ(Log, (Strings{"B:WM_LBUTTONDOWN", "B:OnMouseDown 0 4,5", "B:WM_LBUTTONUP", "B:OnClick", "B:OnMouseUp",
                          "B:WM_LBUTTONDBLCLK", "B:OnDblClick", "B:OnMouseDown 0 double 4,5", "B:WM_LBUTTONUP",
                          "B:OnMouseUp"}));
}

TEST_F(Forms, TabMovesTheFocusInTabOrderWithEnterAndExit) {
  A->SetFocus();
  Harness::RunUntilIdle();
  EXPECT_TRUE(A->Focused());
  // Drops the entries from focusing A, so that the list starts with the Tab key.
  Log.clear();
  Harness::KeyPress(VK_TAB);
  // Typed before the queue is drained: that the letter still reaches B shows the focus has moved
  // by the time the next key is delivered.
  Harness::TypeText("x");
  Harness::RunUntilIdle();
  EXPECT_TRUE(B->Focused());
  // The Tab itself leaves no OnKeyPress entry on either probe, as it is used up for the move.
  EXPECT_EQ(Log, (Strings{"A:OnExit", "B:OnEnter", "B:OnKeyPress x"}));
  Log.clear();
  // The first flag is Shift, so this goes backwards from B to A; the second, used in the shortcut
  // test, is Ctrl.
  Harness::KeyPress(VK_TAB, Harness::TMods{true, false, false});
  Harness::RunUntilIdle();
  EXPECT_TRUE(A->Focused());
  B->TabStop = false;
  Harness::KeyPress(VK_TAB);
  Harness::RunUntilIdle();
  EXPECT_TRUE(C->Focused());  // B is skipped
  EXPECT_EQ(Form->ActiveControl(), C);
  EXPECT_EQ(Screen->ActiveControl(), C);
  EXPECT_EQ(Screen->ActiveForm(), Form);
}

TEST_F(Forms, ShortcutReachesTheFormThenTheApplicationHooks) {
  A->SetFocus();
  Harness::RunUntilIdle();
  Log.clear();
  // The form is asked first and claims 'S' alone. A claimed key goes no further, which is why 83
  // has no application entry below.
  Form->OnShortCut = [](TWMKey& Msg, bool& Handled) {
    Log.push_back("Form:IsShortCut " + std::to_string(Msg.CharCode));
    Handled = Msg.CharCode == 'S';
  };
  int Hook = Application->HookMainWindow([](TMessage& M) {
    if (M.Msg == CM_APPKEYDOWN) {
      Log.push_back("App:CM_APPKEYDOWN " + std::to_string(M.WParam));
    }
    // False leaves the message unclaimed: this hook watches without changing what happens next.
    return false;
  });
  Harness::KeyPress('S', Harness::TMods{false, true, false});  // handled by the form: no character
  Harness::KeyPress('Q', Harness::TMods{false, true, false});  // not a shortcut: the control gets Ctrl+Q
  Harness::RunUntilIdle();
  Application->UnhookMainWindow(Hook);
  // Ctrl is a key press of its own, so each combination starts with 17, which nobody claims and
  // which therefore reaches both. 83 stops at the form. 81 passes form and application, and then
  // comes to A as a character: 81 - 64 = 17, which is \x11.
  Strings Want{"Form:IsShortCut 17", "App:CM_APPKEYDOWN 17", "Form:IsShortCut 83", "Form:IsShortCut 17",
               "App:CM_APPKEYDOWN 17", "Form:IsShortCut 81", "App:CM_APPKEYDOWN 81", "A:OnKeyPress \x11"};
  EXPECT_EQ(Log, Want);
}

TEST_F(Forms, AltAloneReachesTheApplicationAsSystemCommand) {
  A->SetFocus();
  std::vector<UINT> Seen;
  int Hook = Application->HookMainWindow([&](TMessage& M) {
    if (M.Msg == CM_APPSYSCOMMAND) {
      // LParam carries a pointer to the original system command message. The command is in that
      // message's WParam and is copied out during the call, so the pointer is not kept.
      auto* Cmd = reinterpret_cast<TMessage*>(M.LParam);
      Seen.push_back(static_cast<UINT>(Cmd->WParam));
    }
    return false;
  });
  Harness::KeyPress(VK_MENU);
  Harness::RunUntilIdle();
  // The hook refers to the local Seen, so it has to be gone before the test returns.
  Application->UnhookMainWindow(Hook);
  EXPECT_EQ(Seen, std::vector<UINT>{static_cast<UINT>(SC_KEYMENU)});
}

TEST_F(Forms, ModalFormReturnsItsResultWhileTimersAndPostsFlow) {
  auto* Dialog = new TForm(Application);
  Dialog->AfterConstruction();
  Dialog->SetBounds(100, 100, 200, 100);
  auto* Probe = new TProbe(Dialog);
  Probe->AfterConstruction();
  Probe->SetName("P");
  Probe->SetParent(Dialog);
  int Ticks = 0;
  bool FormDisabledDuringModal = false;
  // Fetched ahead of the modal wait so that the message handler can test this window while the
  // dialog is up.
  HWND FormHandle = Form->Handle();
  // ShowModal does not return until the dialog ends, so the work is started from OnShow. The
  // posted message and the timer can then be served by nothing but the modal loop.
  Dialog->OnShow = [&](TObject*) {
    PostMessage(Probe->Handle(), WM_USER, 0, 0);
    SetTimer(Probe->Handle(), 1, 10, nullptr);
  };
  auto OldHook = Application->HookMainWindow([](TMessage&) { return false; });
  Probe->OnPaint = nullptr;
  // The probe's timer ends the dialog after two ticks.
  Application->OnMessage = [&](MSG& M, bool&) {
    // The count goes up last in the condition, so messages other than this probe's timer leave it
    // alone. On the second tick the form's state is sampled while the dialog still runs, the timer
    // is stopped so that Ticks stays 2, and the result set on the dialog ends the loop.
    if (M.message == WM_TIMER && M.hwnd == Probe->Handle() && ++Ticks == 2) {
      FormDisabledDuringModal = !IsWindowEnabled(FormHandle);
      KillTimer(Probe->Handle(), 1);
      Dialog->ModalResult = mrOk;
    }
  };
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  // The handler refers to locals and to the dialog, so it must come off before either goes.
  Application->OnMessage = nullptr;
  Application->UnhookMainWindow(OldHook);
  EXPECT_EQ(Ticks, 2);
  EXPECT_TRUE(FormDisabledDuringModal);
  EXPECT_TRUE(IsWindowEnabled(FormHandle));
  // Ending the modal loop hides the dialog but does not free it; that is left to the delete below.
  EXPECT_FALSE(Dialog->Visible());
  // The dialog names no active control: its first control took the focus as it opened.
  EXPECT_EQ(Log, (Strings{"P:OnEnter", "P:WM_USER"}));
  delete Dialog;
}

TEST_F(Forms, AFocusedControlThatGoesLeavesTheFormNoDanglingActiveControl) {
  auto* Dialog = new TForm(Application);
  Dialog->AfterConstruction();
  Dialog->SetBounds(100, 100, 240, 120);
  // This A and the B below hide the fixture's probes of the same names for the rest of the test.
  auto* A = new TEdit(Dialog);
  A->SetParent(Dialog);
  auto* B = new TEdit(Dialog);
  B->SetParent(Dialog);
  B->SetTop(40);
  Dialog->Show();
  Harness::RunUntilIdle();
  // A was made first and so got the focus. Without that, deleting it would prove nothing, hence
  // the ASSERT.
  ASSERT_EQ(FindControl(GetFocus()), A);
  delete A;
  Harness::RunUntilIdle();
  // The form must have dropped its pointer to the deleted edit instead of keeping the old address.
  EXPECT_EQ(Dialog->ActiveControl(), nullptr);
  // The form goes on working after the loss: the next control to take the focus becomes the active
  // one.
  B->SetFocus();
  Harness::RunUntilIdle();
  EXPECT_EQ(Dialog->ActiveControl(), B);
  Dialog->Hide();
  delete Dialog;
}

// The timer callback below is a plain function pointer, so its lambda can capture nothing and has
// to find the dialog's window here.
HWND DesktopClosesThis = 0;

TEST_F(Forms, TheDesktopsCloseButtonEndsAModalDialogAsCancel) {
  auto* Dialog = new TForm(Application);
  Dialog->AfterConstruction();
  Dialog->SetBounds(100, 100, 200, 100);
  DesktopClosesThis = Dialog->Handle();
  // A timer without a window belongs to the thread, so the modal loop delivers it. The id passed
  // in is ignored for such a timer; the callback gets the assigned one.
  SetTimer(0, 0, 1, [](HWND, UINT, UINT_PTR Id, DWORD) {
    // Stopped first, so that the desktop closes the dialog once and no second tick comes for a
    // window that may be gone.
    KillTimer(0, Id);
    Harness::DesktopCloses(DesktopClosesThis);
  });
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);
  EXPECT_FALSE(Dialog->Visible());
  delete Dialog;
}

TEST_F(Forms, AFormWithoutActiveControlStartsWithTheFirstControlOfItsTabOrder) {
  // Two edits laid out top to bottom, made in the other order: the tab order decides, and the keys typed at once
  // go there; a form that names its active control keeps it.
  auto* Dialog = new TForm(Application);
  Dialog->AfterConstruction();
  Dialog->SetBounds(100, 100, 240, 120);
  auto* Second = new TEdit(Dialog);
  Second->SetParent(Dialog);
  Second->SetBounds(8, 40, 200, 24);
  auto* First = new TEdit(Dialog);
  First->SetParent(Dialog);
  First->SetBounds(8, 8, 200, 24);
  // Second was parented first and would lead the tab order; this puts First ahead of it.
  First->SetTabOrder(0);
  Dialog->Show();
  Harness::RunUntilIdle();
  // No click and no SetFocus comes before this, so the text can land in First only if showing the
  // form gave it the keyboard.
  Harness::TypeText("40");
  Harness::RunUntilIdle();
  EXPECT_EQ(Dialog->ActiveControl(), First);
  EXPECT_EQ(First->Text(), "40");
  Dialog->Hide();
  delete Dialog;

  auto* Named = new TForm(Application);
  Named->AfterConstruction();
  auto* A = new TEdit(Named);
  A->SetParent(Named);
  auto* B = new TEdit(Named);
  B->SetParent(Named);
  // By creation order A would be the first choice. Naming B before the form is shown has to win
  // over that.
  Named->SetActiveControl(B);
  Named->Show();
  Harness::RunUntilIdle();
  EXPECT_EQ(FindControl(GetFocus()), B);
  Named->Hide();
  delete Named;
}

TEST_F(Forms, CloseQueryAndCloseActions) {
  auto* Other = new TForm(Application);
  Other->AfterConstruction();
  Other->Show();
  bool Allow = false;
  // Allow is captured by reference, so the same handler refuses the first close and permits the
  // second.
  Other->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = Allow; };
  Other->Close();
  EXPECT_TRUE(Other->Visible());
  Allow = true;
  // With caFree the form frees itself, so this test has no delete for Other; adding one would free
  // it twice.
  Other->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
  bool Destroyed = false;
  Other->OnDestroy = [&](TObject*) { Destroyed = true; };
  // Posted, not called: the form is destroyed while the queue is drained, and not under a call
  // made on it from here.
  PostMessage(Other->Handle(), WM_CLOSE, 0, 0);
  Harness::RunUntilIdle();  // WM_CLOSE -> Close -> Release -> CM_RELEASE -> freed
  EXPECT_TRUE(Destroyed);
  // What remains is the fixture's own form.
  EXPECT_EQ(Screen->FormCount(), 1);
}

TEST_F(Forms, IdleRunsOnceTheQueueDrains) {
  Application->OnIdle = [](TObject*, bool& Done) {
    Log.push_back("idle");
    Done = false;  // do not wait: the test drives the loop itself
  };
  for (int I = 0; I < 3; ++I) {
    PostMessage(A->Handle(), WM_USER, 0, 0);
  }
  // One call handles one message, or runs the idle step when none is waiting: three calls take the
  // three posts and the fourth finds the queue empty. The fixture drained the queue beforehand, so
  // nothing else is in it.
  for (int I = 0; I < 4; ++I) {
    Application->HandleMessage();
  }
  EXPECT_EQ(Log, (Strings{"A:WM_USER", "A:WM_USER", "A:WM_USER", "idle"}));
}

// With a modal form up over a window whose caret blinks, the loop sleeps between the messages that come: the
// blinks and the modal loop's own step wake none of the idle work, and nothing posts itself again and again.
TEST_F(Forms, AModalLoopOverABlinkingCaretRunsItsIdleStepOnlyWhenMessagesCome) {
  // The blink time is a setting beyond this test, so it is kept and put back at the end.
  const UINT OldBlink = GetCaretBlinkTime();
  SetCaretBlinkTime(20);
  ASSERT_TRUE(CreateCaret(A->Handle(), 0, 2, 10));
  ShowCaret(A->Handle());
  auto* Dialog = new TForm(Application);
  Dialog->AfterConstruction();
  Dialog->SetBounds(100, 100, 200, 100);
  auto* Probe = new TProbe(Dialog);
  Probe->AfterConstruction();
  Probe->SetName("P");
  Probe->SetParent(Dialog);
  int Idle = 0, Ticks = 0, Messages = 0;
  // Counting starts with the first tick, so that the messages from opening the dialog do not blur
  // the figures.
  bool Counting = false;
  Dialog->OnShow = [&](TObject*) { SetTimer(Probe->Handle(), 1, 100, nullptr); };
  // Done is left as it comes, so the loop may sleep after the idle step; setting it to false, as
  // the test above does, would keep the loop spinning.
  Application->OnIdle = [&](TObject*, bool&) { Idle += Counting ? 1 : 0; };
  // Ten ticks of the probe's timer (a second, some 50 blinks), then the form ends.
  Application->OnMessage = [&](MSG& M, bool&) {
    // The message is counted before the switch is turned on, so the first tick itself is not
    // included. Ticks 2 to 11 are the ten that count, at 100 ms apart.
    Messages += Counting ? 1 : 0;
    if (M.message == WM_TIMER && M.hwnd == Probe->Handle()) {
      Counting = true;
      if (++Ticks == 11) {
        KillTimer(Probe->Handle(), 1);
        Dialog->ModalResult = mrOk;
      }
    }
  };
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  Application->OnMessage = nullptr;
  Application->OnIdle = nullptr;
  DestroyCaret();
  SetCaretBlinkTime(OldBlink);
  delete Dialog;
  EXPECT_EQ(Ticks, 11);
  // Each tick and the few messages it brings end one wait: an idle step per message at most.
  EXPECT_LE(Idle, Messages + 1);
  // Ten ticks leave room for about three messages each. Some 50 blinks arriving as messages would
  // go well past the limit.
  EXPECT_LE(Messages, 30);
}

TEST_F(Forms, ExceptionsInHandlersGoToTheApplication) {
  std::vector<std::string> Caught;
  Application->OnException = [&](TObject* Sender, const std::exception& E) {
    // The cast holds because the sender is a probe, which is a component; a null sender is written
    // as "?".
    Caught.push_back((Sender ? static_cast<TComponent*>(Sender)->Name() : std::string("?")) + ":" + E.what());
  };
  A->OnClick = [](TObject*) { throw EConvertError("bad value"); };
  A->OnEnter = nullptr;
  Harness::Click(A->Handle(), Point(1, 1));
  // Queued behind the click, so it is delivered only if the loop survives the exception.
  PostMessage(B->Handle(), WM_USER, 0, 0);
  Harness::RunUntilIdle();
  EXPECT_EQ(Caught, Strings{"A:bad value"});
  // The probe does not log this message, so the last entry has to come from the WM_USER posted
  // after it.
  PostMessage(B->Handle(), WM_USER + 1, 0, 0);
  PostMessage(B->Handle(), WM_USER, 0, 0);
  Harness::RunUntilIdle();
  EXPECT_EQ(Log.back(), "B:WM_USER");  // the loop goes on after the exception
}

TEST_F(Forms, AlignmentFollowsTheClassLibrarysOrder) {
  // Size and alignment are set before the parent, so the control joins the form already aligned.
  // The 1 passed for a width or height is a placeholder that the alignment replaces.
  auto Make = [&](TAlign Al, int W, int H) {
    auto* P = new TProbe(Form);
    P->AfterConstruction();
    P->SetBounds(0, 0, W, H);
    P->SetAlign(Al);
    P->SetParent(Form);
    return P;
  };
  // Made first, yet expected to receive what the other four leave over: the kind of alignment
  // decides, not the order of creation.
  auto* Client = Make(alClient, 1, 1);
  auto* Top = Make(alTop, 1, 20);
  auto* Left = Make(alLeft, 30, 1);
  auto* Bottom = Make(alBottom, 1, 10);
  auto* Right = Make(alRight, 40, 1);
  TRect CR = Form->ClientRect();
  // Top and bottom take the full width first, left and right share the height between them, and
  // the client gets the rest. In a client area of 390 by 270 that would be 30,20 to 350,260 for
  // the client.
  EXPECT_EQ(Top->BoundsRect(), Rect(0, 0, CR.Right, 20));
  EXPECT_EQ(Bottom->BoundsRect(), Rect(0, CR.Bottom - 10, CR.Right, CR.Bottom));
  EXPECT_EQ(Left->BoundsRect(), Rect(0, 20, 30, CR.Bottom - 10));
  EXPECT_EQ(Right->BoundsRect(), Rect(CR.Right - 40, 20, CR.Right, CR.Bottom - 10));
  EXPECT_EQ(Client->BoundsRect(), Rect(30, 20, CR.Right - 40, CR.Bottom - 10));
  Form->SetBounds(50, 50, 500, 400);  // a resize realigns
  // Read again, since the earlier rectangle is a copy from before the resize.
  CR = Form->ClientRect();
  EXPECT_EQ(Client->BoundsRect(), Rect(30, 20, CR.Right - 40, CR.Bottom - 10));
}

// A service that checks what the program looks like while a box is up.
class TOwnerCheck final : public TDialogService {
public:
  TDialogAnswer Run(const TDialogRequest& R) override {
    // The owner may be a child control, as in the last part of the test below, while a modal wait
    // disables the top-level window; hence the step up to the root. It has to be sampled here,
    // because the window is enabled again once the box is gone.
    OwnerEnabled = IsWindowEnabled(GetAncestor(R.Owner, GA_ROOT));
    return TDialogAnswer{IDRETRY, {}};
  }
  // Starts as TRUE so that the check for a disabled owner fails if the service was never asked.
  BOOL OwnerEnabled = TRUE;
};

TEST_F(Forms, MessageBoxesGoThroughTheDialogServiceAndNeverBlockTests) {
  TScriptedDialogs Script;
  {
    TScopedDialogService Use(Script);
    // One answer for the first box; the boxes after it find the queue empty.
    Script.QueueAnswer(IDNO);
    EXPECT_EQ(MessageBox(Form->Handle(), "Save changes?", "Quillon", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2),
              IDNO);
    // The second of OK and Cancel is Cancel, so the default button and the cancelling answer are
    // the same here.
    EXPECT_EQ(MessageBox(0, "Nothing queued", "Quillon", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    // No such set of buttons exists: the call returns 0 and the service does not see it, so four
    // requests leave three recorded boxes.
    EXPECT_EQ(MessageBox(0, "Bad type", "Quillon", 0x0F), 0);
    Application->Title = "Quillon";
    Application->ShowException(EConvertError("'x' is not a valid integer value"));
  }
  auto Shown = Script.Shown();
  ASSERT_EQ(Shown.size(), 3u);
  EXPECT_EQ(Shown[0].Caption, "Quillon");
  EXPECT_EQ(Shown[0].Text, "Save changes?");
  // Masked, because the flags also hold the button set and the default button.
  EXPECT_EQ(Shown[0].Flags & MB_ICONMASK, MB_ICONQUESTION);
  EXPECT_EQ(Shown[0].Buttons, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
  EXPECT_EQ(Shown[0].DefaultButton, IDNO);
  EXPECT_EQ(Shown[0].Owner, Form->Handle());
  EXPECT_EQ(Shown[2].Text, "'x' is not a valid integer value.");  // the class library adds the period
  // MB_OK is 0, so comparing under both masks also shows that no other button type is set.
  EXPECT_EQ(Shown[2].Flags & (MB_TYPEMASK | MB_ICONMASK), MB_OK | MB_ICONSTOP);

  TOwnerCheck Check;
  TScopedDialogService Use(Check);
  EXPECT_EQ(MessageBox(A->Handle(), "Retry?", "Quillon", MB_RETRYCANCEL), IDRETRY);
  EXPECT_FALSE(Check.OwnerEnabled);  // the owner's form waited
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
}

// Every modal wait disables the program's windows, which takes the keyboard from the focused control; afterwards
// the control that had it has it again and takes the next keys: after a box owned by the form, a task-modal box of
// the application, a common dialog and a modal form.
TEST_F(Forms, TheFocusedControlHasTheKeyboardAgainAfterEveryModalBoxAndForm) {
  TScriptedDialogs Script;
  TScopedDialogService Use(Script);
  // The waits are kept as functions so that one loop can put each through the same checks. No
  // answer is queued for the boxes, and the results are thrown away: what counts is the state
  // afterwards.
  const std::pair<const char*, std::function<void()>> Waits[] = {
      {"box owned by the form", [&] { (void)MessageBox(Form->Handle(), "Save changes?", "Quillon", MB_YESNOCANCEL); }},
      {"the application's box", [&] { (void)Application->MessageBox("Not found.", "Quillon", MB_OK); }},
      {"common dialog",
       [&] {
         TOpenDialog Open(nullptr);
         (void)Open.Execute();
       }},
      {"modal form",
       [&] {
         std::unique_ptr<TForm> Dialog(new TForm(Application));
         Dialog->AfterConstruction();
         Dialog->SetBounds(100, 100, 200, 100);
         // The result is already set while the form is being shown, so ShowModal ends without any
         // input.
         Dialog->OnShow = [&](TObject*) { Dialog->ModalResult = mrCancel; };
         (void)Dialog->ShowModal();
       }},
  };
  for (const auto& [Name, Wait] : Waits) {
    SCOPED_TRACE(Name);
    B->SetFocus();
    Harness::RunUntilIdle();
    // If B did not hold the focus beforehand, getting it back would mean nothing, so the test
    // stops here.
    ASSERT_EQ(GetFocus(), B->Handle());
    Wait();
    Harness::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), Form->Handle());
    EXPECT_EQ(GetFocus(), B->Handle());
    // Removes whatever the wait and the return of the focus logged, leaving the typed letter alone
    // to be compared.
    Log.clear();
    Harness::TypeText("x");
    Harness::RunUntilIdle();
    EXPECT_EQ(Log, (Strings{"B:OnKeyPress x"}));
  }
}

// A service that records which windows of the program could be used while the box is up.
class TEnabledWhileAsked final : public TDialogService {
public:
  explicit TEnabledWhileAsked(std::vector<HWND> AWatched) : Watched(std::move(AWatched)) {}
  // The states are taken inside the call, the one moment at which the box counts as open. The
  // answer is the box's default button, as if the user had pressed Enter.
  TDialogAnswer Run(const TDialogRequest& R) override {
    Owner = R.Owner;
    for (HWND W : Watched) {
      Enabled.push_back(IsWindowEnabled(W) != 0);
    }
    return TDialogAnswer{R.DefaultButton, {}};
  }
  std::vector<HWND> Watched;
  HWND Owner = 0;
  std::vector<bool> Enabled;
};

TEST_F(Forms, AnErrorInASecondWindowIsShownOverItAndNoWindowCanBeClosedUnderTheBox) {
  auto* Second = new TForm(Application);
  Second->AfterConstruction();
  Second->SetBounds(120, 120, 300, 200);
  Second->Show();
  Harness::RunUntilIdle();
  ASSERT_EQ(GetActiveWindow(), Second->Handle());
  // Declared outside the inner block, so that its records can still be read after the service has
  // been taken out of use.
  TEnabledWhileAsked Check({Form->Handle(), Second->Handle()});
  {
    TScopedDialogService Use(Check);
    const EConvertError Error("'100%v' is not a valid integer value");
    // The sender names the window at fault, and the box is expected to be owned by that window and
    // not by the program's first form.
    Application->HandleException(Second, &Error);
  }
  EXPECT_EQ(Check.Owner, Second->Handle());
  // Both windows are out of use, not just the owner, so neither can be closed while the box is
  // waiting.
  EXPECT_EQ(Check.Enabled, (std::vector<bool>{false, false}));
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  EXPECT_TRUE(IsWindowEnabled(Second->Handle()));
  EXPECT_EQ(GetActiveWindow(), Second->Handle());
  delete Second;
}

TEST_F(Forms, TheWindowManagersSwitchBetweenTheProgramsWindowsMovesTheActivationAndTheKeys) {
  auto* Finder = new TForm(Application);
  Finder->AfterConstruction();
  Finder->SetBounds(500, 80, 200, 120);
  auto* D = new TProbe(Finder);
  D->AfterConstruction();
  D->SetName("D");
  D->SetParent(Finder);
  D->SetBounds(10, 10, 100, 30);
  // Gives the first form a control to return to before the second form takes the activation.
  B->SetFocus();
  Finder->Show();
  Harness::RunUntilIdle();
  ASSERT_EQ(GetActiveWindow(), Finder->Handle());
  ASSERT_EQ(GetFocus(), D->Handle());
  Log.clear();

  // Back to the first form: it is active with the control it had, and keys go there.
  Harness::DesktopSwitchesTo(Form->Handle());
  Harness::RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  EXPECT_EQ(GetFocus(), B->Handle());
  EXPECT_TRUE(Form->Active());
  EXPECT_FALSE(Finder->Active());
  Harness::TypeText("x");
  Harness::RunUntilIdle();
  // The list was cleared before the switch, so this also shows that changing windows calls neither
  // OnExit on D nor OnEnter on B.
  EXPECT_EQ(Log, (Strings{"B:OnKeyPress x"}));

  // And back to the second one.
  Log.clear();
  Harness::DesktopSwitchesTo(Finder->Handle());
  Harness::RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), Finder->Handle());
  Harness::TypeText("y");
  Harness::RunUntilIdle();
  EXPECT_EQ(Log, (Strings{"D:OnKeyPress y"}));
  delete Finder;
}

TEST_F(Forms, TimerComponentFiresFromTheLoopWhileEnabled) {
  TManualClock Manual;
  TScopedClock Use(Manual);
  auto* T = new TTimer(Form);
  T->AfterConstruction();
  int Fired = 0;
  T->SetInterval(100);
  T->SetOnTimer([&](TObject*) { ++Fired; });
  // One short of the interval, then exactly on it.
  Harness::Advance(Manual, 99);
  EXPECT_EQ(Fired, 0);
  Harness::Advance(Manual, 1);
  EXPECT_EQ(Fired, 1);
  // From 100 to 450 the times 200, 300 and 400 go by, but the missed ticks are folded into one
  // call.
  Harness::Advance(Manual, 350);  // late: one call, not three
  EXPECT_EQ(Fired, 2);
  T->SetEnabled(false);
  Harness::Advance(Manual, 1000);
  EXPECT_EQ(Fired, 2);
  // Switched on again so that the timer is running when it is deleted; a tick after that would
  // reach a freed object.
  T->SetEnabled(true);
  delete T;  // its window and timer go with it
  Harness::Advance(Manual, 1000);
  EXPECT_EQ(Fired, 2);
}

TEST_F(Forms, MouseEnterAndLeaveFollowThePointerWhenIdle) {
  Harness::MouseMove(A->Handle(), Point(2, 2));
  Harness::RunUntilIdle();
  // The enter and leave messages come from this step, which compares the control under the pointer
  // with the one before.
  Application->DoMouseIdle();
  Harness::MouseMove(A->Handle(), Point(3, 3));
  Harness::RunUntilIdle();
  Application->DoMouseIdle();  // still over A: nothing new
  Harness::MouseMove(B->Handle(), Point(2, 2));
  Harness::RunUntilIdle();
  Application->DoMouseIdle();
  Strings Got;
  for (auto& L : Log) {
    if (L.find("CM_MOUSE") != std::string::npos) {
      Got.push_back(L);
    }
  }
  // The old control is left before the new one is entered, and the second move inside A adds
  // nothing.
  EXPECT_EQ(Got, (Strings{"A:CM_MOUSEENTER", "A:CM_MOUSELEAVE", "B:CM_MOUSEENTER"}));
}

// The pointer stays where it is while the windows under it move, restack, hide, show, turn disabled and go: the
// control it is over follows each change.
TEST_F(Forms, MouseEnterAndLeaveFollowWindowsChangingUnderAStillPointer) {
  Harness::MouseMove(A->Handle(), Point(2, 2));
  Harness::RunUntilIdle();
  Application->DoMouseIdle();
  // Returns the enter and leave entries and empties the log, so that a step sees none of the steps
  // before it.
  auto Entered = [] {
    Strings Got;
    for (auto& L : Log) {
      if (L.find("CM_MOUSE") != std::string::npos) {
        Got.push_back(L);
      }
    }
    Log.clear();
    return Got;
  };
  ASSERT_EQ(Entered(), (Strings{"A:CM_MOUSEENTER"}));
  // The steps build on each other and cannot be reordered. The pointer stays at 12,12 on the form,
  // which is A's corner 10,10 plus 2,2. Moving A to x 200 uncovers that spot and moving B to 10,10
  // covers it again. A destroyed control gets no leave message, so the last step expects only the
  // enter for B.
  const struct {
    const char* Change;
    std::function<void()> Make;
    Strings Expected;
  } Steps[] = {
      {"A moved away", [&] { A->SetBounds(200, 10, 100, 30); }, {"A:CM_MOUSELEAVE"}},
      {"B moved under the pointer", [&] { B->SetBounds(10, 10, 100, 30); }, {"B:CM_MOUSEENTER"}},
      {"B hidden", [&] { B->Hide(); }, {"B:CM_MOUSELEAVE"}},
      {"B shown again", [&] { B->Show(); }, {"B:CM_MOUSEENTER"}},
      {"C moved below B", [&] { C->SetBounds(10, 10, 100, 30); }, {}},
      {"C brought above B", [&] { BringWindowToTop(C->Handle()); }, {"B:CM_MOUSELEAVE", "C:CM_MOUSEENTER"}},
      {"C disabled", [&] { C->SetEnabled(false); }, {"C:CM_MOUSELEAVE", "B:CM_MOUSEENTER"}},
      {"C enabled", [&] { C->SetEnabled(true); }, {"B:CM_MOUSELEAVE", "C:CM_MOUSEENTER"}},
      {"C destroyed", [&] { delete C; C = nullptr; }, {"B:CM_MOUSEENTER"}},
  };
  for (const auto& Step : Steps) {
    Step.Make();
    Application->DoMouseIdle();
    EXPECT_EQ(Entered(), Step.Expected) << Step.Change;
  }
}

TEST_F(Forms, DemoFormWithACustomControlIsSavedAsPng) {
  // A custom control paints on its canvas for WM_PAINT, with its own colour in the canvas's brush.
  B->SetColor(clYellow);
  B->OnPaint = [this](TObject*) {
    TCanvas* Cv = B->Canvas();
    // Painted before any brush colour is chosen, so the yellow seen here is the control's own
    // colour.
    Cv->FillRect(Rect(0, 0, B->Width(), B->Height()));
    Cv->Brush()->SetColor(clRed);
    Cv->Ellipse(Rect(2, 2, 28, 28));
    // Set back from red, as the text is drawn on a background in the brush colour.
    Cv->Brush()->SetColor(clYellow);
    Cv->TextOut(40, 8, "Quillon");
  };
  B->Invalidate();
  Harness::RunUntilIdle();
  HDC DC = GetDC(B->Handle());
  // The ellipse spans 2 to 28 both ways, so 15,15 is its centre. The next point, 95,2, lies above
  // the text and near the right edge, where only the fill has painted.
  EXPECT_EQ(GetPixel(DC, 15, 15), ColorToRGB(clRed));
  EXPECT_EQ(GetPixel(DC, 95, 2), ColorToRGB(clYellow));
  ReleaseDC(B->Handle(), DC);
  auto File = std::string(ZUBQ_BINARY_DIR) + "/demo_form.png";
  // Removed first, so that a picture from an earlier run cannot pass for this one.
  std::remove(File.c_str());
  EXPECT_TRUE(Harness::SaveWindowPng(Form->Handle(), File));
  std::ifstream Png(File, std::ios::binary);
  char Magic[4] = {};
  Png.read(Magic, 4);
  // The PNG signature starts with a byte that is not text, so the letters are compared from the
  // second byte on.
  EXPECT_EQ(std::string(Magic + 1, 3), "PNG");
  B->OnPaint = nullptr;
}

TEST_F(Forms, ColourAndFontFollowTheParentUntilSetAndReadFromLayouts) {
  EXPECT_EQ(Form->Color(), clBtnFace);
  EXPECT_TRUE(A->ParentColor());
  EXPECT_EQ(A->Color(), clBtnFace);  // taken from the form when parented
  Form->Font()->SetName("Courier New");
  EXPECT_EQ(A->Font()->Name(), "Courier New");
  EXPECT_TRUE(A->ParentFont());
  Form->SetColor(clNavy);
  EXPECT_EQ(B->Color(), clNavy);
  // Own settings stop the following; turning ParentFont back on takes the parent's again.
  A->Font()->SetSize(14);
  EXPECT_FALSE(A->ParentFont());
  A->SetColor(clLime);
  Form->SetColor(clTeal);
  Form->Font()->SetName("Arial");
  EXPECT_EQ(A->Color(), clLime);
  EXPECT_EQ(A->Font()->Name(), "Courier New");
  EXPECT_EQ(B->Font()->Name(), "Arial");
  // Takes over the parent's font as a whole: the size 14 set above is lost along with the name.
  A->SetParentFont(true);
  EXPECT_EQ(A->Font()->Name(), "Arial");
  EXPECT_EQ(A->Font()->Size(), Form->Font()->Size());
  // Layout text names colours and cursors.
  A->Cursor = crHandPoint;
  TMemoryStream S;
  S.WriteComponent(A);
  // Writing leaves the position at the end; without going back the converter would have nothing to
  // read.
  S.SetPosition(0);
  TStringStream Text;
  ObjectBinaryToText(&S, &Text);
  EXPECT_NE(Text.DataString().find("Color = clLime"), std::string::npos) << Text.DataString();
  EXPECT_NE(Text.DataString().find("Cursor = crHandPoint"), std::string::npos);
  EXPECT_NE(Text.DataString().find("ParentColor = False"), std::string::npos);
}

}  // namespace

namespace {
// A windowless control that fills itself with its colour and marks its top-left pixel.
class TSwatch : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;
  int Paints = 0;

protected:
  // Coordinates are the control's own, though its parent's window is what gets painted. The fill
  // sets no brush and so relies on the canvas bringing the control's colour. The black pixel comes
  // after it, or it would be covered.
  void Paint() override {
    ++Paints;
    Canvas()->FillRect(Rect(0, 0, Width(), Height()));
    Canvas()->SetPixels(0, 0, clBlack);
  }
};
}  // namespace

TEST_F(Forms, GraphicControlsArePaintedByTheirParentAtTheirPlace) {
  // On a form (which does not paint itself) and on a custom control (which does, first).
  auto* OnForm = new TSwatch(Form);
  OnForm->SetParent(Form);
  OnForm->SetBounds(150, 10, 20, 10);
  OnForm->SetColor(clLime);
  // Owned by the form, which frees it, but parented to B, which decides where it is painted.
  auto* OnB = new TSwatch(Form);
  OnB->SetParent(B);
  OnB->SetBounds(40, 5, 10, 10);
  OnB->SetColor(clBlue);
  // Fills all of B, so the swatch stays visible only if it is painted after this handler.
  B->OnPaint = [this](TObject*) {
    B->Canvas()->Brush()->SetColor(clYellow);
    B->Canvas()->FillRect(Rect(0, 0, B->Width(), B->Height()));
  };
  Form->Invalidate();
  B->Invalidate();
  Harness::RunUntilIdle();
  // At least once, because the number of paint messages is not fixed.
  EXPECT_GE(OnForm->Paints, 1);
  EXPECT_GE(OnB->Paints, 1);
  HDC DC = GetDC(Form->Handle());
  EXPECT_EQ(GetPixel(DC, 150, 10), ColorToRGB(clBlack));
  EXPECT_EQ(GetPixel(DC, 160, 15), ColorToRGB(clLime));
  // The swatch covers x 150 up to but not including 170, so 171 is just outside.
  EXPECT_NE(GetPixel(DC, 171, 15), ColorToRGB(clLime));  // clipped to its bounds
  ReleaseDC(Form->Handle(), DC);
  DC = GetDC(B->Handle());
  EXPECT_EQ(GetPixel(DC, 40, 5), ColorToRGB(clBlack));
  EXPECT_EQ(GetPixel(DC, 45, 10), ColorToRGB(clBlue));
  // On B the swatch ends at x 50, so 60 shows the yellow fill.
  EXPECT_EQ(GetPixel(DC, 60, 10), ColorToRGB(clYellow));  // the parent's own painting around it
  ReleaseDC(B->Handle(), DC);
  B->OnPaint = nullptr;
}
