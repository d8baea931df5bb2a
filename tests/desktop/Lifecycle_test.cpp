// The program's life on a desktop: the first start, the window manager's close, maximize and resize, a second
// start that hands over, and what an installed program (a folder its user may not write) does at exit.
#include "tests/desktop/DesktopSession.h"

#include "platform/win/WindowBackend.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace Desktop;

class LifecycleTest : public TSession {};

TEST_F(LifecycleTest, WindowManagerCloseWithUnsavedChangesAsksCancelKeepsAndNoEndsTheProgram) {
  pid_t Pid = 0;
  const TWin Main = StartOnDocument("notes.html", "<p>notes</p>\n", Pid);
  ASSERT_NE(Main, 0u);
  const std::string Path = Home.Dir + "/docs/notes.html";
  Type("changed ");
  ASSERT_TRUE(WaitForTitle(Main, [](const std::string& T) { return Contains(T, "*"); })) << Title(Main);

  WmClose(Main);
  TWin Query = WaitForWindow("Save Changes", 10s);
  ASSERT_NE(Query, 0u) << "the window manager's close went past the close query";
  Key("Escape");  // Cancel
  ASSERT_TRUE(WaitForNoWindow("Save Changes"));
  EXPECT_FALSE(FindWindows("ZUB Quillon.*notes.html").empty()) << "Cancel did not keep the main window";
  EXPECT_NE(::waitpid(Pid, nullptr, WNOHANG), Pid);

  WmClose(Main);
  Query = WaitForWindow("Save Changes", 10s);
  ASSERT_NE(Query, 0u);
  ASSERT_TRUE(Activate(Query));
  Key("n");  // No
  EXPECT_EQ(ProgramProcess::WaitForExit(Pid), 0);
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOfThisHome().empty(); }, 10s)) << "processes left running";
  EXPECT_EQ(ReadFile(Path), "<p>notes</p>\n") << "No saved the document";
}

// The window manager's close while a context menu is open (the user right-clicked, then clicked the title bar's
// close button): the menu goes and the program ends, instead of closing its documents and staying half-closed.
TEST_F(LifecycleTest, WindowManagerCloseWhileAContextMenuIsOpenEndsTheProgram) {
  pid_t Pid = 0;
  const TWin Main = StartOnDocument("menu.html", "<p>menu</p>\n", Pid);
  ASSERT_NE(Main, 0u);
  const std::size_t Before = FindWindows(".*").size();
  const TBox Box = Geometry(Main);
  Click(Box.X + Box.W / 2, Box.Y + Box.H / 3, 1, 3);  // the editor's context menu
  ASSERT_TRUE(WaitUntil([&] { return FindWindows(".*").size() > Before; }, 10s)) << "no context menu opened";
  WmClose(Main);
  EXPECT_EQ(ProgramProcess::WaitForExit(Pid, 20s), 0) << "the program did not end: " << Title(Main);
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOfThisHome().empty(); }, 10s)) << "processes left running";
}

TEST_F(LifecycleTest, MaximizeAndRestoreFromTheWindowManagerLayTheWindowOutAgain) {
  SeedSettings();
  const pid_t Pid = Start();
  const TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  const TBox Normal = Geometry(Main);
  WmMaximize(Main, true);
  ASSERT_TRUE(WaitUntil([&] { return Geometry(Main).W > ScreenWidth - 50 && Geometry(Main).H > ScreenHeight - 100; }))
      << Geometry(Main).W << "x" << Geometry(Main).H;
  // Laid out again: no part of the window is left unpainted (black).
  EXPECT_TRUE(WaitUntil([&] { return Share(Screenshot("maximized"), Geometry(Main), IsBlack) < 0.05; }, 10s))
      << "the maximized window was not laid out again";
  WmMaximize(Main, false);
  ASSERT_TRUE(WaitUntil([&] { return std::abs(Geometry(Main).W - Normal.W) < 20; })) << Geometry(Main).W;
  WmResize(Main, 900, 700);
  ASSERT_TRUE(
      WaitUntil([&] { return std::abs(Geometry(Main).W - 900) < 20 && std::abs(Geometry(Main).H - 700) < 40; }));
  EXPECT_TRUE(WaitUntil([&] { return Share(Screenshot("resized"), Geometry(Main), IsBlack) < 0.05; }, 10s))
      << "the resized window was not laid out again";
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// Minimized by the window manager and shown again, a maximized window comes back maximized and a normal one at its
// bounds, time after time: the program neither tells the desktop that an iconified window is no longer maximized
// nor undoes the desktop's iconify or restore before it has taken it.
TEST_F(LifecycleTest, AWindowMinimizedAndShownAgainComesBackAsItWas) {
  pid_t Pid = 0;
  const TWin Main = StartOnDocument("page.html", "<p>text</p>\n", Pid);
  ASSERT_NE(Main, 0u);
  for (const bool Maximized : {true, false}) {
    SCOPED_TRACE(Maximized ? "maximized" : "normal");
    WmMaximize(Main, Maximized);
    ASSERT_TRUE(WaitUntil([&] { return (Geometry(Main).W > ScreenWidth - 50) == Maximized; }, 10s));
    const TBox Before = Geometry(Main);
    const auto AsBefore = [&] {
      const TBox G = Geometry(Main);
      return G.X == Before.X && G.Y == Before.Y && G.W == Before.W && G.H == Before.H;
    };
    for (int Round = 1; Round <= 4; ++Round) {
      SCOPED_TRACE("round " + std::to_string(Round));
      WmMinimize(Main);
      ASSERT_TRUE(WaitUntil([&] { return FindWindows("ZUB Quillon.*page.html").empty(); }, 10s)) << "not minimized";
      // Left iconified a while, as a user leaves it, it does not come back by itself.
      ASSERT_FALSE(WaitUntil([&] { return !FindWindows("ZUB Quillon.*page.html").empty(); }, 2s))
          << "the window came back by itself";
      ASSERT_TRUE(Activate(Main)) << "not shown again";
      ASSERT_TRUE(WaitUntil(AsBefore, 10s))
          << "shown again at " << Geometry(Main).X << "," << Geometry(Main).Y << " " << Geometry(Main).W << "x"
          << Geometry(Main).H << " instead of " << Before.X << "," << Before.Y << " " << Before.W << "x" << Before.H;
      // Drawn again (nothing left black): the program has taken the restore before the next minimize comes.
      ASSERT_TRUE(WaitUntil([&] { return Share(Screenshot("shown-again"), Geometry(Main), IsBlack) < 0.05; }, 10s))
          << "not drawn again";
    }
  }
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// Minimized again a moment after it was shown again (the user changed their mind), the window stays iconified: the
// program takes the restore but asks the desktop for no activation of the window after the user minimized it.
TEST_F(LifecycleTest, AWindowMinimizedJustAfterItWasShownAgainStaysMinimized) {
  pid_t Pid = 0;
  const TWin Main = StartOnDocument("page.html", "<p>text</p>\n", Pid);
  ASSERT_NE(Main, 0u);
  const auto Shown = [] { return !FindWindows("ZUB Quillon.*page.html").empty(); };
  for (const int DelayMs : {0, 50, 150, 300, 600}) {
    SCOPED_TRACE("minimized " + std::to_string(DelayMs) + " ms after it was shown");
    WmMinimize(Main);
    ASSERT_TRUE(WaitUntil([&] { return !Shown(); }, 10s)) << "not minimized";
    ASSERT_TRUE(Activate(Main)) << "not shown again";
    std::this_thread::sleep_for(std::chrono::milliseconds(DelayMs));
    WmMinimize(Main);
    ASSERT_TRUE(WaitUntil([&] { return !Shown(); }, 10s)) << "not minimized again";
    EXPECT_FALSE(WaitUntil(Shown, 3s)) << "the window came back by itself";
    ASSERT_TRUE(Activate(Main));
    // Drawn again (nothing left black): the program has taken this restore before the next round's first minimize,
    // which sets that round up; only the minimize after the round's delay is what the round looks at.
    ASSERT_TRUE(WaitUntil([&] { return Share(Screenshot("shown-again"), Geometry(Main), IsBlack) < 0.05; }, 10s))
        << "not drawn again";
  }
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// The program's message box is a dialog of the program (the dialog type, transient for a window of the program)
// in the program's own frame, a caption bar with a close button only: the window manager draws no frame of its own,
// which on openbox would offer to minimize and maximize it whatever the hints say. The caption moves the box; the
// close button closes a box that Escape closes. Iconified by the window manager all the same, the box comes back, as the program waits for
// its answer.
TEST_F(LifecycleTest, AMessageBoxIsADialogInTheProgramsFrameAndComesBackWhenMinimized) {
  SeedSettings();
  const pid_t Pid = Start({Home.Dir + "/docs/missing.html"});
  const std::string Caption = "^Quillon: Error Opening File$";
  const TWin Box = WaitForWindow(Caption, 40s);
  ASSERT_NE(Box, 0u);
  const std::string Hints =
      RunTool({"xprop", "-id", std::to_string(Box), "_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR"}).Text;
  EXPECT_TRUE(Contains(Hints, "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG")) << Hints;
  EXPECT_TRUE(Contains(Hints, "WM_TRANSIENT_FOR(WINDOW): window id # 0x")) << Hints;
  // The window manager's frame around the box, as it reports it: none.
  EXPECT_TRUE(WaitUntil(
      [&] {
        return Contains(RunTool({"xprop", "-id", std::to_string(Box), "_NET_FRAME_EXTENTS"}).Text, "= 0, 0, 0, 0");
      },
      5s))
      << RunTool({"xprop", "-id", std::to_string(Box), "_NET_FRAME_EXTENTS"}).Text;

  ASSERT_TRUE(Activate(Box));
  WmMinimize(Box);
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(WaitUntil([&] { return !FindWindows(Caption).empty(); }, 5s)) << "the box stayed iconified";
  ASSERT_TRUE(Activate(Box));
  // Its caption moves it.
  const TBox Before = Geometry(Box);
  RunTool({"xdotool", "mousemove", "--sync", std::to_string(Before.X + 60), std::to_string(Before.Y + 10), "mousedown",
           "1"});
  // Moves a moment apart, as a hand makes them.
  for (const int Step : {20, 80, 150}) {
    std::this_thread::sleep_for(200ms);
    RunTool({"xdotool", "mousemove", std::to_string(Before.X + 60 + Step), std::to_string(Before.Y + 10 + Step)});
  }
  std::this_thread::sleep_for(200ms);
  RunTool({"xdotool", "mouseup", "1"});
  EXPECT_TRUE(WaitUntil([&] { return Geometry(Box).X == Before.X + 150 && Geometry(Box).Y == Before.Y + 150; }, 5s))
      << "dragged by its caption from " << Before.X << "," << Before.Y << " to " << Geometry(Box).X << ","
      << Geometry(Box).Y;
  // The close button at the right of the box's caption bar.
  SettledScreenshot("box");
  const TBox At = Geometry(Box);
  Click(At.X + At.W - 13, At.Y + 12);
  ASSERT_TRUE(WaitForNoWindow(Caption, 10s)) << "the caption's close button did not close the box";
  const TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// A window that ended maximized starts maximized; the window manager's restore then gives it the bounds it had
// before it was maximized, not the whole screen.
TEST_F(LifecycleTest, AWindowStartedMaximizedIsRestoredToItsNormalBounds) {
  SeedSettings();
  pid_t Pid = Start({}, "first.txt");
  TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  WmResize(Main, 1000, 700);
  ASSERT_TRUE(WaitUntil([&] { return std::abs(Geometry(Main).W - 1000) < 20; })) << Geometry(Main).W;
  SettledScreenshot("resized");  // the program has taken the new size as its normal bounds
  WmMaximize(Main, true);
  ASSERT_TRUE(WaitUntil([&] { return Geometry(Main).W > ScreenWidth - 50; })) << Geometry(Main).W;
  ASSERT_EQ(ExitFromMenu(Pid), 0);

  Pid = Start({}, "second.txt");
  Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(WaitUntil([&] { return Geometry(Main).W > ScreenWidth - 50; }))
      << "not started maximized: " << Geometry(Main).W << "x" << Geometry(Main).H;
  WmMaximize(Main, false);
  const auto Normal = [&] {
    const TBox G = Geometry(Main);
    return std::abs(G.W - 1000) < 20 && std::abs(G.H - 700) < 40;
  };
  EXPECT_TRUE(WaitUntil(Normal)) << "restored to " << Geometry(Main).W << "x" << Geometry(Main).H;
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// The share of text (ink) pixels in a band of the editor's text area, below its tabs and right of its gutter.
double TextInk(const TPpmImage& Shot, const TBox& Main) {
  const TBox Text{Main.X + 300, Main.Y + 170, std::min(400, Main.W - 350), 80};
  return Share(Shot, Text, [](const unsigned char* P) { return P[0] + P[1] + P[2] < 450; });
}

// Wrapped lines take fewer rows in a wider window. At the end of a text in a narrow window, the first maximize
// must keep the text's end in view, not leave the view at a row past the last one (an empty editor, no line
// numbers, until the window changed again).
TEST_F(LifecycleTest, MaximizingAtTheEndOfAWrappedTextKeepsTheTextInView) {
  std::string Text;
  const char* Words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};
  for (int I = 1; I <= 300; ++I) {
    std::string Line = "line " + std::to_string(I);
    for (int W = I; Line.size() < 120; ++W) {
      Line += std::string(" ") + Words[W % 8];
    }
    Text += Line + "\n";
  }
  pid_t Pid = 0;
  const TWin Main = StartOnDocument("wrapped.txt", Text, Pid);
  ASSERT_NE(Main, 0u);
  // Narrow: each line takes two rows or more.
  WmResize(Main, 800, 700);
  ASSERT_TRUE(WaitUntil([&] { return std::abs(Geometry(Main).W - 800) < 20; })) << Geometry(Main).W;
  Key("ctrl+End");
  ASSERT_TRUE(WaitUntil([&] { return TextInk(Screenshot("narrow"), Geometry(Main)) > 0.01; }, 10s))
      << "no text in the narrow window's editor";
  WmMaximize(Main, true);
  ASSERT_TRUE(WaitUntil([&] { return Geometry(Main).W > ScreenWidth - 50; })) << Geometry(Main).W;
  EXPECT_GT(TextInk(SettledScreenshot("maximized"), Geometry(Main)), 0.01) << "the maximized editor shows no text";
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

TEST_F(LifecycleTest, FirstStartAsksToBeTheDesktopsEditorAndUsesTheScreen) {
  const pid_t Pid = Start();
  // The first start's questions come before the main window is usable: answer each with No.
  std::vector<std::string> Asked;
  TWin Main = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (TWin W : FindWindows("^Quillon: ")) {
          Asked.push_back(Title(W));
          if (Activate(W)) {
            Key("n");
          }
          WaitUntil([&] { return FindWindows("^" + Asked.back() + "$").empty(); }, 5s);
        }
        Main = WaitForWindow("^ZUB Quillon Pro v", 0ms);
        // Both questions: the Getting Started page and the desktop's editor for web documents.
        return Main != 0 && FindWindows("^Quillon: ").empty() && Asked.size() >= 2;
      },
      60s));
  for (const std::string& T : Asked) {
    EXPECT_FALSE(Contains(T, "Registry") || Contains(T, "registry"))
        << "a first-start question speaks of the registry: " << T;
  }
  const TBox R = Geometry(Main);
  EXPECT_GE(R.W, ScreenWidth * 6 / 10) << "the first start's window is " << R.W << "x" << R.H;
  EXPECT_GE(R.H, ScreenHeight * 6 / 10) << "the first start's window is " << R.W << "x" << R.H;
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// A start killed (SIGKILL: no close, nothing saved at exit) leaves the next start nothing half-written: it shows the
// window as the killed start showed it, not a small one, and does not take the dead program for a running one.
TEST_F(LifecycleTest, AStartAfterAKilledOneShowsTheWindowAsBefore) {
  SeedSettings();
  const pid_t First = Start({}, "first.txt");
  TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  SettledScreenshot("first");  // the start has written what it writes while starting
  const TBox Before = Geometry(Main);
  ASSERT_GE(Before.W, ScreenWidth * 6 / 10) << Before.W << "x" << Before.H;
  ::kill(First, SIGKILL);
  ::waitpid(First, nullptr, 0);
  ASSERT_TRUE(WaitForNoWindow("^ZUB Quillon Pro v"));

  const pid_t Second = Start({}, "second.txt");
  Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u) << "no main window after the killed start";
  const TBox After = Geometry(Main);
  EXPECT_TRUE(std::abs(After.W - Before.W) < 20 && std::abs(After.H - Before.H) < 40)
      << "shown at " << After.W << "x" << After.H << " after " << Before.W << "x" << Before.H;
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Second), 0);
}

// The X server going away while the program runs ends it as a program whose display is gone ends: exit code 1,
// without an abort, and nothing of it is left running.
TEST_F(LifecycleTest, TheDisplayGoingAwayEndsTheProgramPlainly) {
  SeedSettings();
  const std::string Logs = Artifacts + "/gone";
  fs::create_directories(Logs);
  auto Gone = std::make_unique<PrivateDisplay::TDisplay>(Logs);
  ASSERT_TRUE(Gone->Ready) << "no second display; see " << Logs;
  for (auto& [Name, Value] : Home.Env) {
    if (Name == "DISPLAY") {
      Value = Gone->Name;
    }
  }
  const pid_t Pid = Start({}, "gone.txt");
  const std::string Shown = Gone->Name;
  ASSERT_TRUE(WaitUntil(
      [&] {
        return PrivateDisplay::RunTool({"xdotool", "search", "--name", "^ZUB Quillon Pro v"}, Shown).Code == 0;
      },
      40s))
      << "no main window on the second display";
  Gone.reset();  // the X server ends
  EXPECT_EQ(ProgramProcess::WaitForExit(Pid), DisplayLostExitCode) << Home.Output("gone.txt");
  EXPECT_FALSE(Contains(Home.Output("gone.txt"), "terminate called")) << Home.Output("gone.txt");
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOfThisHome().empty(); }, 10s)) << "processes left running";
}

TEST_F(LifecycleTest, ASecondStartHandsItsFileToTheFirstAndEndsWithSeven) {
  SeedSettings();
  const std::string Path = MakeDocument("second.css", "p { color: red }\n");
  const pid_t First = Start({}, "first.txt");
  const TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  const pid_t Second = Start({Path}, "second.txt");
  // Asked whether to run a further instance, the user says No: the file goes to the first.
  EXPECT_EQ(WaitForHandOver(Second), 7);
  EXPECT_TRUE(WaitForTitle(Main, [](const std::string& T) { return Contains(T, "second.css"); })) << Title(Main);
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(First), 0);
}

TEST_F(LifecycleTest, AnInstalledProgramKeepsItsFilesInTheUsersDataFolderAndExitsWithoutErrorBoxes) {
  SeedSettings();
  const pid_t Pid = Start();
  const TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"x"}));
  int Status = 0;
  bool Box = false;
  ASSERT_TRUE(WaitUntil(
      [&] {
        Box = Box || !FindWindows("Save Failed").empty();
        return ::waitpid(Pid, &Status, WNOHANG) == Pid || Box;
      },
      30s));
  EXPECT_FALSE(Box) << "the exit showed \"Save Failed\" boxes";
  if (!Box) {
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
  }
  // The scratch pads are kept in the user's data folder.
  bool Kept = false;
  std::error_code Ignored;
  for (auto It = fs::recursive_directory_iterator(Home.Dir + "/home/.local/share", Ignored);
       It != fs::recursive_directory_iterator(); It.increment(Ignored)) {
    Kept = Kept || It->path().filename() == "scratchpad1.txt";
  }
  EXPECT_TRUE(Kept) << "no scratch pad under $XDG_DATA_HOME";
}

// A damaged settings file is set aside at the start (what could be read of it kept), and the user is told once,
// in a box, what was set aside; the next start has nothing to tell.
TEST_F(LifecycleTest, ADamagedSettingsFileIsSetAsideAndToldOnceAtTheStart) {
  SeedSettings("this line is damaged\n");
  const pid_t First = Start({}, "first.txt");
  const TWin Box = WaitForWindow("^Quillon: Settings Damaged$", 40s);
  ASSERT_NE(Box, 0u) << "the damaged settings file was set aside without a word";
  bool Aside = false;
  for (const fs::directory_entry& E : fs::directory_iterator(Home.Dir + "/registry")) {
    Aside = Aside || E.path().filename().string().rfind("HKCU.reg.corrupt-", 0) == 0;
  }
  EXPECT_TRUE(Aside) << "no set-aside copy beside the settings";
  ASSERT_TRUE(Activate(Box));
  Key("Return");
  ASSERT_TRUE(WaitForNoWindow("^Quillon: Settings Damaged$", 10s));
  TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(First), 0);

  const pid_t Second = Start({}, "second.txt");
  Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  SettledScreenshot("second");
  EXPECT_TRUE(FindWindows("Settings Damaged").empty()) << "told again at the next start";
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(Second), 0);
}

// Settings that cannot be written at exit (the settings folder made read-only meanwhile) are told with the
// reason; once the folder takes files again, Retry writes them and the program ends.
TEST_F(LifecycleTest, SettingsThatCannotBeWrittenAtExitAreToldAndMayBeTriedAgain) {
  SeedSettings();
  const pid_t Pid = Start({}, "run.txt");
  const TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  SettledScreenshot("started");  // what the start writes is written
  const std::string Registry = Home.Dir + "/registry";
  struct stat Before {};
  ASSERT_EQ(::stat((Registry + "/HKCU.reg").c_str(), &Before), 0);
  fs::permissions(Registry, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  ASSERT_TRUE(Activate(Main));
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"x"}));
  const TWin Box = WaitForWindow("^Quillon: Settings Not Saved$", 30s);
  fs::permissions(Registry, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  ASSERT_NE(Box, 0u) << "the settings were lost without a word";
  ASSERT_TRUE(Activate(Box));
  Key("r");
  EXPECT_EQ(WaitForEnd(Pid), 0);
  struct stat After {};
  ASSERT_EQ(::stat((Registry + "/HKCU.reg").c_str(), &After), 0);
  EXPECT_NE(After.st_ino, Before.st_ino) << "the settings were not written at the retry";
}

// Names handed to a running program are read in the folder of the start that hands them over: a file beginning
// with "-" after "--", and a path longer than one message holds, open in the running program.
TEST_F(LifecycleTest, NamesHandedOverAreReadInTheSecondStartsFolder) {
  SeedSettings();
  (void)MakeDocument("-dash.html", "<p>first folder</p>\n");
  std::string Deep = Home.Dir + "/docs";
  for (int I = 0; I < 3; ++I) {
    Deep += "/" + std::string(100, static_cast<char>('a' + I));
  }
  fs::create_directories(Deep);
  fs::create_directories(Home.Dir + "/other");
  std::ofstream(Home.Dir + "/other/-dash.html") << "<p>other folder</p>\n";
  std::ofstream(Deep + "/deep.html") << "<p>deep</p>\n";
  SeedSettings();  // the home and its new files go to the program's user
  const pid_t First = StartIn(Home.Dir + "/docs", {}, "first.txt");
  const TWin Main = WaitForMainWindow();
  ASSERT_NE(Main, 0u);
  const auto HandOver = [&](const std::vector<std::string>& Arguments, const std::string& Log) {
    return WaitForHandOver(StartIn(Home.Dir + "/other", Arguments, Log));
  };
  EXPECT_EQ(HandOver({"--", "-dash.html"}, "dash.txt"), 7);
  EXPECT_TRUE(WaitForTitle(Main, [&](const std::string& T) { return Contains(T, Home.Dir + "/other/-dash.html"); }))
      << Title(Main);
  EXPECT_TRUE(FindWindows("Unrecognized File Type").empty());
  ASSERT_GT(Deep.size() + 10, 255u);
  EXPECT_EQ(HandOver({Deep + "/deep.html"}, "deep.txt"), 7);
  EXPECT_TRUE(FindWindows("Command Not Handed Over").empty());
  EXPECT_TRUE(WaitForTitle(Main, [](const std::string& T) { return Contains(T, "deep.html"); })) << Title(Main);
  ASSERT_TRUE(Activate(Main));
  EXPECT_EQ(ExitFromMenu(First), 0);
}

// The end of the session (SIGTERM) while a dialog or box of the program is open: its loop ends first, and the
// program exits 0. The editor's options were freed under their open loop and the program ended by SIGSEGV.
struct TOpenAtTheEnd {
  const char* Name;
  const char* Key;
  const char* Title;  // the dialog's or box's title, as a pattern
  bool NoOpener = false;  // the desktop has no opener (xdg-open): the engine's help display brings its own box
};

class EndWithAWindowOpenTest : public TSession, public ::testing::WithParamInterface<TOpenAtTheEnd> {};

TEST_P(EndWithAWindowOpenTest, TheSessionsEndEndsTheProgramWithExitZero) {
  pid_t Pid = 0;
  if (GetParam().NoOpener) {
    // Nothing on the search path, and the desktop's opener really asked for (not recorded).
    fs::create_directories(Home.Dir + "/empty-path");
    std::erase_if(Home.Env, [](const auto& Var) { return Var.first == "ZUBQ_SHELLEXECUTE_LOG"; });
    Home.Env.emplace_back("PATH", Home.Dir + "/empty-path");
  }
  const TWin Main = StartOnDocument("open.html", "<p>\tKäse 日本</p>\n", Pid);
  ASSERT_NE(Main, 0u);
  Key(GetParam().Key);
  const TWin Open = WaitForWindow(GetParam().Title, 20s);
  ASSERT_NE(Open, 0u) << GetParam().Key << " opened no " << GetParam().Title;
  Screenshot(std::string("open-") + GetParam().Name);
  ASSERT_GT(Pid, 1);
  ASSERT_EQ(::kill(Pid, SIGTERM), 0);
  EXPECT_EQ(WaitForEnd(Pid), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EndWithAWindowOpenTest,
    ::testing::Values(TOpenAtTheEnd{"EditorOptions", "F4", "^ZUB Quillon Integrated Editor Options"},
                      TOpenAtTheEnd{"EngineOptions", "ctrl+F4", "^Validator Engine Options"},
                      TOpenAtTheEnd{"DragDropOptions", "ctrl+F3", "^Drag and Drop Default Tool Select"},
                      TOpenAtTheEnd{"GoToLine", "ctrl+g", "^Go To Line$"},
                      TOpenAtTheEnd{"Find", "ctrl+f", "^Find Text$"},
                      TOpenAtTheEnd{"OpenDialog", "ctrl+o", "^Select File or Files to Open"},
                      TOpenAtTheEnd{"MessageBox", "alt+F7", "No Log File On Disk"},
                      TOpenAtTheEnd{"ColourDialog", "alt+i", "^Color$"},
                      TOpenAtTheEnd{"PrintSettings", "ctrl+p", "^Print settings$"},
                      TOpenAtTheEnd{"EnginesHelpBox", "F1", "^Quillon: Error Opening File$", true}),
    [](const ::testing::TestParamInfo<TOpenAtTheEnd>& Info) { return std::string(Info.param.Name); });

}  // namespace
