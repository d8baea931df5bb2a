// Loading large files with progress: the wait window counts the load up, the text arrives whole, and a small file
// loads without any window.
#include "core/Loadprogress.h"

#include "FakeMainWindow.h"

#include "core/Errorreport.h"
#include "editor/Easyeditsource.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/win/DialogService.h"
#include "platform/win/UtilWindow.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The percentage of a "Loading ..." wait window entry, -1 for any other entry.
int PercentOf(const std::string& Entry) {
  const std::size_t Dots = Entry.rfind("... ");
  if (Entry.rfind("show:Quillon: Opening...|Loading \"big.txt\"... ", 0) != 0 || Dots == std::string::npos) {
    return -1;
  }
  return std::stoi(Entry.substr(Dots + 4));
}

TEST(LoadProgress, ALargeFileShowsHowFarItGotAndArrivesWhole) {
  FakeMainWindow Window;
  const std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("zubq-load-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  const std::string Big = (Folder / "big.txt").string();
  const std::string Small = (Folder / "small.txt").string();
  int Lines = 0;
  {
    std::ofstream F(Big, std::ios::binary);
    for (std::size_t Written = 0; Written < (3u << 20); ++Lines) {
      const std::string Line = "line " + std::to_string(Lines) + " of a large document\n";
      F << Line;
      Written += Line.size();
    }
    std::ofstream(Small, std::ios::binary) << "one\ntwo\n";
  }
  SetLoadProgressThreshold(1 << 20);
  TEasyEditSource Source(nullptr);
  LoadFileWithProgress(&Source, Big);
  EXPECT_EQ(Source.Strings()->GetCount(), Lines);
  EXPECT_EQ(Source.Strings()->GetStr(Lines - 1), "line " + std::to_string(Lines - 1) + " of a large document");
  EXPECT_EQ(Source.FileName, Big);
  ASSERT_GE(Window.WaitWindow.size(), 4u);
  EXPECT_EQ(PercentOf(Window.WaitWindow.front()), 0);
  EXPECT_EQ(PercentOf(Window.WaitWindow[Window.WaitWindow.size() - 2]), 100);
  EXPECT_EQ(Window.WaitWindow.back(), "hide");
  for (std::size_t I = 1; I + 1 < Window.WaitWindow.size(); ++I) {
    EXPECT_GT(PercentOf(Window.WaitWindow[I]), PercentOf(Window.WaitWindow[I - 1])) << Window.WaitWindow[I];
  }

  Window.WaitWindow.clear();
  LoadFileWithProgress(&Source, Small);
  EXPECT_EQ(Source.Strings()->GetCount(), 2);
  EXPECT_TRUE(Window.WaitWindow.empty());
  // A file that cannot be read raises as the plain load does, and leaves no window behind.
  EXPECT_ANY_THROW(LoadFileWithProgress(&Source, (Folder / "missing.txt").string()));
  EXPECT_TRUE(Window.WaitWindow.empty());
  SetLoadProgressThreshold(0);
  std::filesystem::remove_all(Folder);
}

// A file whose load needs more memory than is available is loaded only when the user says so: the box names its
// size and the memory it needs, and offers Open and Cancel (the default, so that Return loses nothing); a smaller
// file asks nothing.
TEST(LoadProgress, AFileNeedingMoreMemoryThanAvailableIsLoadedOnlyWhenWanted) {
  FakeMainWindow Window;
  TScriptedDialogs Dialogs;
  TDialogService* Before = SetDialogService(&Dialogs);
  const std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("zubq-ask-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  const std::string Big = (Folder / "big.txt").string();
  std::ofstream(Big, std::ios::binary) << std::string(3000, 'x') << "\nend\n";
  SetMemoryAvailableForLoad(5000);
  TEasyEditSource Source(nullptr);
  Source.Strings()->SetTextBuffer("kept\n", 5);
  const struct {
    int answer;  // 0: the default button
    bool loads;
  } Cases[] = {{0, false}, {mrCancel, false}, {mrOk, true}};
  std::size_t Asked = 0;
  for (const auto& C : Cases) {
    if (C.answer != 0) {
      Dialogs.QueueAnswer(C.answer);
    }
    if (C.loads) {
      LoadFileWithProgress(&Source, Big);
      EXPECT_EQ(Source.Strings()->GetCount(), 2);
    } else {
      EXPECT_THROW(LoadFileWithProgress(&Source, Big), ELoadCancelled);
      EXPECT_EQ(Source.Strings()->GetStr(0), "kept");
    }
    const std::vector<TDialogRequest> Shown = Dialogs.Shown();
    ASSERT_EQ(Shown.size(), ++Asked);
    const TDialogRequest& R = Shown.back();
    EXPECT_EQ(R.Caption, "Quillon: Large File");
    EXPECT_EQ(R.Text.rfind("\"big.txt\" is 0.0 MB. Opening it needs about 0.0 MB of memory", 0), 0u) << R.Text;
    EXPECT_EQ(R.Params.at("Captions"), "&Open|Cancel");
    EXPECT_EQ(R.Buttons, (std::vector<int>{mrOk, mrCancel}));
    EXPECT_EQ(R.DefaultButton, mrCancel);
  }
  SetMemoryAvailableForLoad(1 << 20);
  LoadFileWithProgress(&Source, Big);
  EXPECT_EQ(Dialogs.Shown().size(), Asked);
  SetMemoryAvailableForLoad(0);
  EXPECT_GT(MemoryAvailableForLoad(), 0);
  SetDialogService(Before);
  std::filesystem::remove_all(Folder);
}

// Escape pressed while a large file loads cancels the load, also typed after another key: the text stays as it
// was and the wait window goes. Other keys alone wait for the windows in the order typed.
TEST(LoadProgress, EscapeCancelsALoadAndLeavesTheTextAsItWas) {
  FakeMainWindow Window;
  const std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("zubq-escape-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  const std::string Big = (Folder / "big.txt").string();
  {
    std::ofstream F(Big, std::ios::binary);
    for (int I = 0; I < 200000; ++I) {
      F << "line " << I << "\tof a gro\xc3\x9f document\n";
    }
  }
  SetLoadProgressThreshold(1 << 20);
  const HWND Wnd = AllocateHWnd([](TMessage&) {});
  const struct {
    const char* Name;
    std::vector<WPARAM> Keys;
    bool Cancelled;
  } Cases[] = {
      {"Escape", {VK_ESCAPE}, true},
      {"Escape after other keys", {'A', VK_RETURN, VK_ESCAPE}, true},
      {"other keys only", {'A', 'B'}, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TEasyEditSource Source(nullptr);
    Source.Strings()->SetTextBuffer("kept\n", 5);
    // The keys are pressed as soon as the wait window shows.
    bool Pressed = false;
    Window.OnWaitWindowShown = [&] {
      for (const WPARAM Key : C.Keys) {
        ASSERT_TRUE(Pressed || PostMessage(Wnd, WM_KEYDOWN, Key, 0) != 0);
      }
      Pressed = true;
    };
    if (C.Cancelled) {
      EXPECT_THROW(LoadFileWithProgress(&Source, Big), ELoadCancelled);
      EXPECT_EQ(Source.Strings()->GetCount(), 1);
      EXPECT_EQ(Source.Strings()->GetStr(0), "kept");
    } else {
      LoadFileWithProgress(&Source, Big);
      EXPECT_EQ(Source.Strings()->GetCount(), 200000);
    }
    Window.OnWaitWindowShown = nullptr;
    ASSERT_FALSE(Window.WaitWindow.empty());
    EXPECT_EQ(Window.WaitWindow.back(), "hide");
    std::vector<WPARAM> Left;
    MSG M;
    while (PeekMessage(&M, 0, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
      Left.push_back(M.wParam);
    }
    EXPECT_EQ(Left, C.Cancelled ? std::vector<WPARAM>{} : C.Keys);
    while (PeekMessage(&M, 0, 0, 0, PM_REMOVE)) {
    }
  }
  DeallocateHWnd(Wnd);
  SetLoadProgressThreshold(0);
  std::filesystem::remove_all(Folder);
}

// Keys and clicks typed while a large file loads reach the windows after it exactly as typed: each key with the
// modifiers held when it was pressed and its text, in order with the clicks between them.
TEST(LoadProgress, InputTypedDuringALoadArrivesAfterItAsTyped) {
  FakeMainWindow Window;
  Harness::Start();
  const std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("zubq-typed-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  const std::string Big = (Folder / "big.txt").string();
  {
    std::ofstream F(Big, std::ios::binary);
    for (int I = 0; I < 100000; ++I) {
      F << "line " << I << "\tof a gro\xc3\x9f document\n";
    }
  }
  SetLoadProgressThreshold(1 << 20);
  TForm Form(nullptr);
  Form.SetBounds(40, 40, 300, 200);
  std::vector<std::string> Got;
  auto Mods = [](TShiftState Shift) {
    return std::string(Shift.Contains(ssCtrl) ? "Ctrl+" : "") + (Shift.Contains(ssShift) ? "Shift+" : "");
  };
  Form.OnKeyDown = [&](TObject*, Word& Key, TShiftState Shift) {
    if (Key == VK_HOME) {
      Got.push_back(Mods(Shift) + "Home");
    }
  };
  Form.OnKeyPress = [&](TObject*, char& Key) { Got.push_back(std::string(1, Key)); };
  Form.OnMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, int X, int Y) {
    Got.push_back(Mods(Shift) + "click " + std::to_string(X) + "," + std::to_string(Y));
  };
  Form.Show();
  SetFocus(Form.Handle());
  Harness::RunUntilIdle();
  // The load stops where the wait window first shows; the user types and clicks there, and the load goes on.
  bool Typed = false;
  Window.OnWaitWindowShown = [&] {
    if (Typed) {
      return;
    }
    Typed = true;
    Harness::KeyPress('H', {.Shift = true});
    Harness::TypeText("ello");
    Harness::KeyPress('A', {.Shift = true});
    Harness::KeyPress('B');
    Harness::Click(Form.Handle(), Point(30, 20));
    Harness::KeyPress('X');
    Harness::KeyPress(VK_HOME, {.Ctrl = true});
  };
  TEasyEditSource Source(nullptr);
  LoadFileWithProgress(&Source, Big);
  Window.OnWaitWindowShown = nullptr;
  EXPECT_TRUE(Typed);
  EXPECT_EQ(Source.Strings()->GetCount(), 100000);
  EXPECT_TRUE(Got.empty()) << "nothing reaches a window while the load runs";
  Harness::RunUntilIdle();
  EXPECT_EQ(Got, (std::vector<std::string>{"H", "e", "l", "l", "o", "A", "b", "click 30,20", "x", "Ctrl+Home"}));
  SetLoadProgressThreshold(0);
  std::filesystem::remove_all(Folder);
}

}  // namespace
