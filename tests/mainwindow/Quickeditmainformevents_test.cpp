// The main window's idle processing, hot key, hidden message window and splash.
#include "MainFormFixture.h"

#include "core/Commandqueue.h"
#include "core/Splashstatus.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Resultspane.h"
#include "mainwindow/Splashform.h"

#include "platform/controls/TestHarnessDesktop.h"
#include "platform/graphics/Clipbrd.h"
#include "platform/win/Atoms.h"
#include "platform/win/Clock.h"
#include "platform/win/Desktop.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

int F2HotKeys(HWND Wnd) {
  int Count = 0;
  for (const THotKey& Key : RegisteredHotKeys()) {
    if (Key.Wnd == Wnd && Key.Vk == VK_F2) {
      ++Count;
    }
  }
  return Count;
}

void RunIdle(TZUBQEForm* Form) {
  bool Done = true;
  Form->ApplicationIdle(Application, Done);
}

TEST_F(MainFormTest, IdleWithTheFocusInTheResultsListEnablesTheEditCommands) {
  Form->Show();
  Form->Results->ResultsListView->SetVisible(true);
  // An empty read-only document editor would disable all of them.
  Form->DocumentTabs->EasyEdit1->GetEditSource()->SetReadOnly(true);
  for (TTBCustomItem* Item : {Form->EditCut, Form->EditCopy, Form->EditPaste, Form->EditSelectAll, Form->EditUndo}) {
    Item->SetEnabled(false);
  }
  Form->SetActiveControl(Form->Results->ResultsListView);
  RunIdle(Form);
  for (TTBCustomItem* Item : {Form->EditCut, Form->EditCopy, Form->EditPaste, Form->EditSelectAll, Form->EditUndo}) {
    EXPECT_TRUE(Item->Enabled()) << Item->Name();
  }
  // In the empty read-only editor itself they follow the editor.
  Form->SetActiveControl(Form->DocumentTabs->EasyEdit1);
  RunIdle(Form);
  for (TTBCustomItem* Item : {Form->EditCut, Form->EditPaste, Form->EditSelectAll, Form->SearchReplace}) {
    EXPECT_FALSE(Item->Enabled()) << Item->Name();
  }
  EXPECT_EQ(prg->volatileState->idleReached, 1);
}

// The idle pass after messages that were only a key's release, with the keys' target and its document as the pass
// before saw them, updates nothing (here: a command state set aside stays as it was set); any other message, a
// moved caret or no message at all brings a whole pass again.
TEST_F(MainFormTest, AnIdlePassAfterAKeysReleaseAloneUpdatesNothing) {
  Form->Show();
  TEasyEdit* Editor = Form->DocumentTabs->EasyEdit1;
  const std::string Text = "<p>one</p>\r\n<p>two</p>\r\n";
  Editor->GetEditSource()->Strings()->SetTextBuffer(Text.data(), Text.size());
  Form->SetActiveControl(Editor);
  RunIdle(Form);  // the first pass posts work of its own
  // After a pass that took every waiting message, SearchFind is set aside, Change runs and the messages it left
  // plus Msg are taken: whether the next pass enabled SearchFind again.
  auto Updates = [&](UINT Msg, const std::function<void()>& Change) {
    Application->ProcessMessages();
    RunIdle(Form);
    EXPECT_TRUE(Form->SearchFind->Enabled());
    Form->SearchFind->SetEnabled(false);
    Change();
    if (Msg != 0) {
      PostMessage(Editor->Handle(), Msg, 'X', 0);
    }
    Application->ProcessMessages();
    RunIdle(Form);
    return Form->SearchFind->Enabled();
  };
  const auto Nothing = [] {};
  EXPECT_FALSE(Updates(WM_KEYUP, Nothing));
  EXPECT_FALSE(Updates(WM_SYSKEYUP, Nothing));
  EXPECT_TRUE(Updates(WM_NULL, Nothing));
  EXPECT_TRUE(Updates(WM_KEYUP, [&] { Editor->GetEditSource()->JumpTo(2, 1); }));
  EXPECT_TRUE(Updates(WM_KEYUP, [&] { Form->SetActiveControl(Form->Results->ResultsListView); }));
  Form->SetActiveControl(Editor);
  EXPECT_TRUE(Updates(0, Nothing));
}

// After keys typed into the editor the commands' states and the status bar are those a whole idle pass sets: keys that
// change what the commands follow of the editor (its first change, a selection typed over, a redo typed away, the
// clipboard filled or emptied meanwhile by another program) set them again, and keys that change none of it leave
// the states as they are (a state set aside stays so until a whole pass).
TEST_F(MainFormTest, AfterTypedKeysTheCommandsAndStatusAreThoseAWholeIdlePassShows) {
  Form->Show();
  TEasyEdit* Editor = Form->DocumentTabs->EasyEdit1;
  const std::string Text = "<p>one</p>\r\n<p>two</p>\r\n";
  Editor->GetEditSource()->Strings()->SetTextBuffer(Text.data(), Text.size());
  Form->SetActiveControl(Editor);
  Editor->SetFocus();
  Clipboard()->Clear();
  const std::vector<TTBCustomItem*> Items = {
      Form->EditCut,       Form->EditCutBtn,      Form->EditCopy,       Form->EditCopyBtn,    Form->EditPaste,
      Form->EditPasteBtn,  Form->EditUndo,        Form->EditUndoBtn,    Form->EditRedo,       Form->EditRedoBtn,
      Form->EditorPopupCut, Form->EditorPopupCopy, Form->IndentBtn,     Form->FileSaveAll,    Form->FileSave,
      Form->SearchFind,    Form->SearchReplace,   Form->EditSelectAll,  Form->ValidateBtn,    Form->FilePrint};
  auto Shown = [&] {
    std::vector<std::string> S;
    for (TTBCustomItem* Item : Items) {
      S.push_back(Item->Name() + (Item->Enabled() ? " on" : " off"));
    }
    for (int P = 0; P < Form->StatusBar->Panels()->Count(); ++P) {
      S.push_back(Form->StatusBar->Panels()->Items(P)->Text());
    }
    return S;
  };
  // The keys' messages taken as the program's loop takes them, then its idle pass.
  auto Pass = [&] {
    Harness::RunUntilIdle();
    Application->ProcessMessages();
    RunIdle(Form);
    return Shown();
  };
  // A message other than a key's makes the next pass a whole one.
  auto Whole = [&] {
    PostMessage(Editor->Handle(), WM_NULL, 0, 0);
    return Pass();
  };
  Whole();
  auto Step = [&](const char* Name, const std::function<void()>& Keys) {
    Keys();
    const std::vector<std::string> After = Pass();
    EXPECT_EQ(After, Whole()) << Name;
  };
  Step("the first key", [] { Harness::TypeText("a"); });
  EXPECT_TRUE(Form->EditUndo->Enabled());
  Step("a later key", [] { Harness::TypeText("b"); });
  // A key that changes nothing the commands follow leaves them as they are.
  Form->SearchFind->SetEnabled(false);
  Harness::TypeText("c");
  Pass();
  EXPECT_FALSE(Form->SearchFind->Enabled());
  Whole();
  EXPECT_TRUE(Form->SearchFind->Enabled());
  Step("a selection", [] {
    Harness::KeyPress(VK_LEFT, {.Shift = true});
    Harness::KeyPress(VK_LEFT, {.Shift = true});
  });
  EXPECT_TRUE(Form->EditCut->Enabled());
  Step("a key over the selection", [] { Harness::TypeText("d"); });
  EXPECT_FALSE(Form->EditCut->Enabled());
  Step("undo", [] { Harness::KeyPress('Z', {.Ctrl = true}); });
  EXPECT_TRUE(Form->EditRedo->Enabled());
  Step("a key after undo", [] { Harness::TypeText("e"); });
  EXPECT_FALSE(Form->EditRedo->Enabled());
  Step("a selection to copy", [] { Harness::KeyPress(VK_LEFT, {.Shift = true}); });
  Step("copy", [] { Harness::KeyPress('C', {.Ctrl = true}); });
  EXPECT_TRUE(Form->EditPaste->Enabled());
  Step("paste", [] { Harness::KeyPress('V', {.Ctrl = true}); });
  Step("a key after the clipboard was emptied", [] {
    Clipboard()->Clear();
    Harness::TypeText("f");
  });
  EXPECT_FALSE(Form->EditPaste->Enabled());
  Step("a key after the clipboard was filled", [] {
    Clipboard()->SetAsText("clip");
    Harness::TypeText("g");
  });
  EXPECT_TRUE(Form->EditPaste->Enabled());
  Step("a blank and punctuation", [] { Harness::TypeText(" ;,."); });
}

// Keys typed into the editor repaint only what they changed, and that is all they change: the row they went into,
// the caret moved along it and the caret's place in the status bar show what the window painted whole again shows,
// as does a key that scrolls the view sideways.
TEST_F(MainFormTest, TypedKeysRepaintTheirRowCaretAndStatusAsAWholeRepaintShowsThem) {
  TManualClock Clock;  // the caret does not blink between two looks
  TScopedClock UseClock(Clock);
  Form->Show();
  TEasyEdit* Editor = Form->DocumentTabs->EasyEdit1;
  const std::string Text = "<html><head><title>One line</title></head><body><p>text</p></body></html>\r\n";
  Editor->GetEditSource()->Strings()->SetTextBuffer(Text.data(), Text.size());
  Form->SetActiveControl(Editor);
  Editor->SetFocus();
  Harness::RunUntilIdle();
  RunIdle(Form);
  Harness::RunUntilIdle();
  ASSERT_TRUE(Form->StatusBar->Visible());
  const std::vector<COLORREF> BarBefore = TestSupport::ClientPixels(Form->StatusBar);
  const std::vector<COLORREF> EditorBefore = TestSupport::ClientPixels(Editor);
  auto Type = [&](char Key, int Count) {
    for (int I = 0; I < Count; ++I) {
      // The loop translates the key's press into its character, as the window system's keys are.
      PostMessage(Editor->Handle(), WM_KEYDOWN, static_cast<WPARAM>(std::toupper(Key)), 1);
      PostMessage(Editor->Handle(), WM_KEYUP, static_cast<WPARAM>(std::toupper(Key)), 1);
      Harness::RunUntilIdle();
      RunIdle(Form);
      Harness::RunUntilIdle();
    }
  };
  auto ShowsAsWhole = [&](const char* Name) {
    const std::vector<COLORREF> Bar = TestSupport::ClientPixels(Form->StatusBar);
    const std::vector<COLORREF> Shown = TestSupport::ClientPixels(Editor);
    Editor->Repaint();
    Form->StatusBar->Repaint();
    EXPECT_TRUE(Shown == TestSupport::ClientPixels(Editor)) << Name << ": the editor";
    EXPECT_TRUE(Bar == TestSupport::ClientPixels(Form->StatusBar)) << Name << ": the status bar";
    return std::pair{Shown, Bar};
  };
  Type('x', 2);
  ASSERT_EQ(Editor->GetEditSource()->Strings()->Get(0).substr(0, 4), "xx<h");
  const auto [Typed, Bar] = ShowsAsWhole("two keys");
  EXPECT_FALSE(Typed == EditorBefore) << "the row shows the keys";
  EXPECT_FALSE(Bar == BarBefore) << "the status bar shows the caret's new place";
  // Keys that take the caret past the view's right edge (no character is narrower than 4 pixels) scroll it, and
  // with word wrap on wrap the line onto a row more.
  for (const bool Wrap : {false, true}) {
    Editor->SetWordWrap(Wrap);
    Harness::RunUntilIdle();
    Type('y', Editor->ClientWidth() / 4);
    if (!Wrap) {
      ASSERT_GT(Editor->WindowChar(), 0) << "the view scrolled sideways";
    }
    ShowsAsWhole(Wrap ? "keys wrapping the line" : "keys past the right edge");
  }
}

TEST_F(MainFormTest, FirstIdleFreesTheSplash) {
  auto* Splash = new TSplashForm(nullptr);
  Splash->AfterConstruction();
  ASSERT_EQ(GetSplashWindow(), Splash);
  EXPECT_EQ(SplashStatus("Reading registry..."), 0);
  EXPECT_EQ(Splash->StatusLabel->Caption(), "Reading registry...");
  EXPECT_EQ(Form->SplashForm(), Splash);
  RunIdle(Form);
  EXPECT_EQ(GetSplashWindow(), nullptr);
  EXPECT_EQ(Form->SplashForm(), nullptr);
  EXPECT_EQ(SplashStatus("after"), 0);  // no splash: nothing to write to
}

TEST_F(MainFormTest, SplashHasNoTaskbarEntryAndIsNotTopmost) {
  auto* Splash = new TSplashForm(nullptr);
  Splash->AfterConstruction();
  const HWND Wnd = Splash->Handle();
  EXPECT_EQ(GetWindowLongPtr(Wnd, GWL_EXSTYLE) & (WS_EX_APPWINDOW | WS_EX_TOPMOST), 0);
  EXPECT_EQ(static_cast<HWND>(GetWindowLongPtr(Wnd, GWLP_HWNDPARENT)), GetDesktopWindow());
  Splash->ShowStatus("Loading...");
  Form->Show();
  Harness::RunUntilIdle();
  EXPECT_FALSE(Harness::HasTaskbarEntry(Wnd));
  EXPECT_TRUE(Harness::HasTaskbarEntry(Form->Handle()));
  CloseSplash();
}

TEST_F(MainFormTest, TheSplashIsPaintedOnceWhileStartingAndThenWithItsLastStatus) {
  auto* Splash = new TSplashForm(nullptr);
  Splash->AfterConstruction();
  const HWND Panel = Splash->MainPanel->Handle();
  Splash->ShowStatus("Loading...");
  EXPECT_TRUE(IsWindowVisible(Splash->Handle()));
  EXPECT_FALSE(GetUpdateRect(Panel, nullptr, FALSE)) << "the first status is painted at once";
  EXPECT_EQ(SplashStatus("Reading registry..."), 0);
  EXPECT_EQ(SplashStatus("Creating forms..."), 0);
  EXPECT_EQ(Splash->StatusLabel->Caption(), "Creating forms...");
  EXPECT_TRUE(GetUpdateRect(Panel, nullptr, FALSE)) << "later statuses wait for the next paint";
  Harness::RunUntilIdle();
  EXPECT_FALSE(GetUpdateRect(Panel, nullptr, FALSE)) << "the loop paints the last status";
  EXPECT_EQ(Splash->StatusLabel->Caption(), "Creating forms...");
  CloseSplash();
}

// The last status of the start (set just before the loop runs) is left unpainted: the splash goes at the loop's
// first idle call, and a paint of it then would wait for the display server, busy with the main window.
TEST_F(MainFormTest, TheStatusSetJustBeforeTheLoopIsLeftUnpainted) {
  auto* Splash = new TSplashForm(nullptr);
  Splash->AfterConstruction();
  const HWND Panel = Splash->MainPanel->Handle();
  Splash->ShowStatus("Loading...");
  EXPECT_EQ(SplashStatus("Running..."), 0);
  ASSERT_TRUE(GetUpdateRect(Panel, nullptr, FALSE));
  Splash->LeaveAsShown();
  EXPECT_FALSE(GetUpdateRect(Panel, nullptr, FALSE)) << "nothing is left for the loop to paint";
  EXPECT_EQ(Splash->StatusLabel->Caption(), "Running...");
  RunIdle(Form);
  EXPECT_EQ(GetSplashWindow(), nullptr);
}

TEST_F(MainFormTest, TheSplashMovesWithTheMouse) {
  auto* Splash = new TSplashForm(nullptr);
  Splash->AfterConstruction();
  Splash->SetBounds(100, 100, Splash->Width(), Splash->Height());
  Splash->ShowStatus("Loading...");
  Harness::RunUntilIdle();
  const HWND Wnd = Splash->Handle();
  // A press on the panel and a drag: the window follows the pointer until the button goes up.
  Harness::MouseDown(Wnd, TPoint{40, 40});
  Harness::MouseMove(Wnd, TPoint{50, 45});
  Harness::MouseMove(Wnd, TPoint{90, 70});
  Harness::MouseUp(Wnd, TPoint{90, 70});
  Harness::RunUntilIdle();
  EXPECT_GT(Splash->Left(), 100);
  EXPECT_GT(Splash->Top(), 100);
  CloseSplash();
}

TEST_F(MainFormTest, TheTitleNamesTheFileOpenedAtStart) {
  const std::string Path = Dir + "/start.html";
  FILE* F = fopen(Path.c_str(), "w");
  ASSERT_NE(F, nullptr);
  fputs("<p>start</p>\n", F);
  fclose(F);
  // As the start hands the command line over: queued, opened by the first idle.
  ASSERT_EQ(ProcessCommandLine(Form->Handle(), ("\"" + Path + "\"").c_str()), COMMANDLINE_QUEUED);
  Form->Show();
  RunIdle(Form);
  EXPECT_EQ(Form->Caption(), "ZUB Quillon Pro v6.01 - " + Path);
  EXPECT_EQ(Application->Title, Form->Caption());
}

TEST_F(MainFormTest, HotKeyIsRegisteredExactlyWhileTheApplicationIsInTheBackground) {
  prg->interface->flags.set(IF40::HotKey, true);
  const HWND Wnd = Form->Handle();
  for (int Round = 0; Round < 3; ++Round) {
    Form->ApplicationDeactivate(Application);
    EXPECT_EQ(F2HotKeys(Wnd), 1) << Round;
    Form->ApplicationActivate(Application);
    EXPECT_EQ(F2HotKeys(Wnd), 0) << Round;
  }
  Form->ApplicationDeactivate(Application);
  Form->ApplicationDeactivate(Application);
  EXPECT_EQ(F2HotKeys(Wnd), 1);
  Form->ApplicationActivate(Application);
  // Without the option nothing is registered.
  prg->interface->flags.set(IF40::HotKey, false);
  Form->ApplicationDeactivate(Application);
  EXPECT_EQ(F2HotKeys(Wnd), 0);
}

TEST_F(MainFormTest, TheDesktopsActivationChangesRegisterTheHotKeyOnlyInTheBackground) {
  prg->interface->flags.set(IF40::HotKey, true);
  Form->Show();
  SetActiveWindow(Form->Handle());
  const HWND Wnd = Form->Handle();
  for (int Round = 0; Round < 3; ++Round) {
    Harness::OtherProgramTakesFocus();
    EXPECT_EQ(F2HotKeys(Wnd), 1) << Round;
    Harness::DesktopActivates(Wnd);
    EXPECT_EQ(F2HotKeys(Wnd), 0) << Round;
  }
}

TEST_F(MainFormTest, AWindowIconifiedOnTheDesktopComesBackWhenTheDesktopRestoresIt) {
  Form->Show();
  Form->SetWindowState(wsMinimized);
  Harness::RunUntilIdle();
  EXPECT_TRUE(Harness::IconifiedOnDesktop(Form->Handle()));
  Harness::DesktopRestores(Form->Handle());
  Harness::RunUntilIdle();
  EXPECT_EQ(Form->WindowState(), wsNormal);
  EXPECT_FALSE(Harness::IconifiedOnDesktop(Form->Handle()));
}

TEST_F(MainFormTest, HotKeyRestoresAMinimisedWindow) {
  Form->Show();
  Form->SetWindowState(wsMinimized);
  ASSERT_EQ(Form->WindowState(), wsMinimized);
  SendMessage(Form->Handle(), WM_HOTKEY, 0, MAKELONG(0, VK_F2));
  EXPECT_NE(Form->WindowState(), wsMinimized);
}

TEST_F(MainFormTest, RemoteCommandAtomsAreAlwaysDeletedAndAtomZeroIgnored) {
  const std::size_t Before = static_cast<std::size_t>(prg->volatileState->commandQueue.getCount());
  const ATOM Atom = GlobalAddAtom("-BringToFront");
  ASSERT_NE(Atom, 0);
  SendMessage(MessageWindow->Handle(), WM_ZUB_REMOTE_COMMAND, 0, Atom);
  EXPECT_EQ(GlobalFindAtom("-BringToFront"), 0);
  ASSERT_EQ(static_cast<std::size_t>(prg->volatileState->commandQueue.getCount()), Before + 1);
  EXPECT_STREQ(prg->volatileState->commandQueue.getString(static_cast<int>(Before)), "-BringToFront");
  SendMessage(MessageWindow->Handle(), WM_ZUB_REMOTE_COMMAND, 0, 0);
  EXPECT_EQ(static_cast<std::size_t>(prg->volatileState->commandQueue.getCount()), Before + 1);
  prg->volatileState->shuttingDown = 1;
  const ATOM Late = GlobalAddAtom("-o late.html");
  SendMessage(MessageWindow->Handle(), WM_ZUB_REMOTE_COMMAND, 0, Late);
  EXPECT_EQ(GlobalFindAtom("-o late.html"), 0);
  EXPECT_EQ(static_cast<std::size_t>(prg->volatileState->commandQueue.getCount()), Before + 1);
  prg->volatileState->shuttingDown = 0;
}

TEST_F(MainFormTest, MessageWindowIsFoundByClassAndCaption) {
  EXPECT_EQ(FindWindow(MESSAGE_WINDOW_CLASS, MESSAGE_WINDOW_CAPTION), MessageWindow->Handle());
  EXPECT_FALSE(MessageWindow->Visible());
}

}  // namespace
