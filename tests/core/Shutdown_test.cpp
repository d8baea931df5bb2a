// The shutdown against recording window stand-ins: what may cancel it, what it writes, and the window geometry.
#include "RecordingWindows.h"
#include "SettingsTestSupport.h"

#include "core/Batchwizclass.h"
#include "core/Ekregistryex.h"
#include "core/Enginedialogs.h"
#include "core/Shutdown.h"

#include "editor/Easyeditsource.h"
#include "editor/Easystrings.h"
#include "platform/win/DialogService.h"
#include "platform/win/MessageBox.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Strings = std::vector<std::string>;

// Returns the bytes as stored. A file that cannot be opened gives an empty string, so a comparison
// with expected text fails without a separate check.
std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

// Runs the real ShutdownApplication with the main window and batch wizard replaced by recorders.
// Their Calls lists show what was asked of them and in which order, and their result fields let a
// test cancel the shutdown.
class ShutdownTest : public SettingsTest {
protected:
  void SetUp() override {
    SettingsTest::SetUp();
    MakeRoot();
    // Here 0 is success, unlike the calls in this fixture that answer 1.
    ASSERT_EQ(prg->volatileState->CreateSharedSources(SHARED_SOURCES_CREATE), 0);
    Harness::Start();
    Window.Main = TestSupport::Make<TForm>(Application);
    // The "normal" case of MainWindowBoundsByState expects exactly these four numbers.
    Window.Main->SetBounds(100, 50, 800, 600);
    ASSERT_TRUE(Wizard.CreateBatchWizardForm());
    // Calls recorded while the form was made are dropped, because tests compare the whole list
    // with what the shutdown did.
    Wizard.Calls.clear();
  }
  void TearDown() override {
    delete Window.Main;
    // The pointer is cleared so that nothing run by the base teardown can reach the deleted form
    // through Window.
    Window.Main = nullptr;
    SettingsTest::TearDown();
  }
  volatileclass& State() { return *prg->volatileState; }
  interfaceclass& Interface() { return *prg->interface; }

  static std::string Key(const char* Sub) { return std::string(SETTINGS_ROOT) + "\\" + Sub; }
  // The key is opened read-only, since a probe that created the key would make its own answer
  // true.
  static bool KeyExists(const char* Sub) {
    EkRegistryEx Reg;
    Reg.SetRootKey(HKEY_CURRENT_USER);
    (void)Reg.OpenKeyReadOnlyEx(Key(Sub));  // an absent key leaves no current key
    return Reg.CurrentKey() != 0;
  }
  // Adding at the end keeps the order of Entries in the store. As with other void helpers, a
  // failed ASSERT returns to the test, which goes on.
  static void WriteList(const char* Sub, const Strings& Entries) {
    StringArrayStore List;
    for (const std::string& E : Entries) {
      ASSERT_EQ(List.addString(E.c_str(), ADDSTRING_AT_END), 1);
    }
    ASSERT_EQ(List.saveToRegistry(HKEY_CURRENT_USER, Key(Sub).c_str(), HISTORY_COUNT_STORED), 1);
  }
  // Count: HISTORY_COUNT_STORED for a list written with its count, else up to the default maximum.
  static Strings ReadList(const char* Sub, int Count = HISTORY_COUNT_STORED) {
    // The result of loading is not looked at, so an absent key and a stored empty list are not
    // told apart. Use KeyExists where the presence of the key matters.
    StringArrayStore List;
    (void)StringArrayStore::loadFromRegistry(&List, HKEY_CURRENT_USER, Key(Sub).c_str(), Count);
    Strings Out;
    for (int I = 0; I < List.getCount(); ++I) {
      Out.emplace_back(List.getString(I));
    }
    return Out;
  }

  TScriptedDialogs Dialogs;
  // Must stay below Dialogs. Members are destroyed in reverse order, so the scope ends while the
  // service it refers to still exists.
  TScopedDialogService DialogScope{Dialogs};
  RecordingMainWindow Window;
  RecordingBatchWizard Wizard;
};

TEST_F(ShutdownTest, CollectsTheWindowStateAndWritesItInOrder) {
  // This number is followed all the way: from the window to horzSplit1, and from there to
  // HorzSplit1Position in the registry.
  Window.ResultsHeight = 210;
  Window.EditorFont.SetName("DejaVu Sans Mono");
  ASSERT_EQ(Interface().recentDocuments.addString("/tmp/recent.html", 0), 1);
  ASSERT_EQ(prg->batchWizard->recentLists.addString("/tmp/list.zbl", 0), 1);
  TForm* DragDrop = TestSupport::Make<TForm>(Application);
  DragDrop->SetBounds(33, 44, 88, 31);
  // The shutdown finds the drag-and-drop window through this slot. Its left and top, 33 and 44,
  // are what the test expects back.
  SetEngineDialogOwner(EngineDialogOwnerSlot::DragDropWindow, DragDrop);
  Interface().flags.set(IF40::DragDropWindow, true);
  EXPECT_EQ(ShutdownApplication(), SHUTDOWN_MAY_CLOSE);
  // The slot is emptied before the form is deleted, so it never holds a pointer to a dead window.
  SetEngineDialogOwner(EngineDialogOwnerSlot::DragDropWindow, nullptr);
  delete DragDrop;
  EXPECT_EQ((std::vector<int>{Interface().dragDropWindowLeft, Interface().dragDropWindowTop}),
            (std::vector<int>{33, 44}));
  EXPECT_EQ(State().shuttingDown, 1);
  // The toolbar layout is saved first, and again by the inserters before their toolbars go.
  EXPECT_EQ(Window.Calls, (Strings{"closeall:1", "toolbars", "formbounds", "toolbars", "deleteoptions"}));
  EXPECT_EQ(Wizard.Calls, (Strings{"query:1", "refresh"}));
  EXPECT_EQ(Interface().resourceSortColumn, 2);
  EXPECT_EQ(Interface().horzSplit1, 210);
  EXPECT_EQ(prg->editorOptions->editorFont->Name(), "DejaVu Sans Mono");
  EXPECT_EQ((Strings{Interface().selectedFolder.text, Interface().selectedFolder2.text}), (Strings{"/srv/one", ""}));
  EXPECT_EQ(Interface().openDialogWidth, 611);
  EXPECT_EQ(Interface().saveDialogHeight, 422);
  EXPECT_FLOAT_EQ(Interface().structureSplit, 0.25f);
  EXPECT_FLOAT_EQ(Interface().scratchPadSplit, 0.5f);
  EXPECT_EQ((std::vector<int>{Interface().batchFormLeft, Interface().batchFormTop, Interface().batchFormWidth,
                              Interface().batchFormHeight}),
            (std::vector<int>{7, 8, 500, 300}));
  // The two recent lists are read up to the maximum and not by a stored count, which has to match
  // the way they were saved.
  EXPECT_EQ(ReadList(RECENT_DOCUMENTS_KEY, HISTORY_COUNT_MAXIMUM), Strings{"/tmp/recent.html"});
  EXPECT_EQ(ReadList(RECENT_TARGET_LISTS_KEY, HISTORY_COUNT_MAXIMUM), Strings{"/tmp/list.zbl"});
  EXPECT_EQ(State().inserters->getCount(), 0);
  // The settings were written after the values above were collected.
  EkRegistryEx Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_NE(Reg.OpenKeyReadOnlyEx(Key("Editor\\Interface")), 0);
  // Starting from 0 makes sure that the 210 comes from the registry.
  int Stored = 0;
  ASSERT_NE(Reg.ReadIntegerEx("HorzSplit1Position", Stored), 0);
  EXPECT_EQ(Stored, 210);

  // A second close query finds everything written: it may close at once.
  Window.Calls.clear();
  // shuttingDown is still 1 from the first run, which is why nothing is asked or written again.
  // Tests that need a second full run set it back to 0 first.
  EXPECT_EQ(ShutdownApplication(), SHUTDOWN_MAY_CLOSE);
  EXPECT_TRUE(Window.Calls.empty());
}

TEST_F(ShutdownTest, CancelledQuestionsReturnZeroAndWriteNothing) {
  const std::string Before = Dump();
  // The wizard is asked before the documents: when it refuses, the main window has not been called
  // at all.
  Wizard.QueryResult = 1;
  EXPECT_EQ(ShutdownApplication(), SHUTDOWN_CANCELLED);
  EXPECT_TRUE(Window.Calls.empty());

  Wizard.QueryResult = 0;
  Window.CloseAllResult = 1;
  EXPECT_EQ(ShutdownApplication(), SHUTDOWN_CANCELLED);
  // The list ends at the question to the documents. Toolbars and bounds are not touched once that
  // is refused.
  EXPECT_EQ(Window.Calls, Strings{"closeall:1"});
  // The mark must stay 0 after a cancel. Otherwise the next attempt to close would take the
  // settings for already written and skip them.
  EXPECT_EQ(State().shuttingDown, 0);
  EXPECT_EQ(Dump(), Before);
}

// A maximised or full-screen window keeps the bounds it had when it was last normal.
TEST_F(ShutdownTest, MainWindowBoundsByState) {
  // Stored is either the form's own bounds from SetUp or the remembered normal ones set in the
  // loop. The two sets share no number, so a mix-up shows.
  const struct {
    const char* Name;
    TWindowState State;
    bool FullScreen;
    std::vector<int> Stored;
    bool Maximized;
  } Cases[] = {
      {"normal", wsNormal, false, {100, 50, 800, 600}, false},
      {"maximised", wsMaximized, false, {20, 30, 640, 480}, true},
      {"full screen", wsNormal, true, {20, 30, 640, 480}, false},
  };
  for (const auto& Case : Cases) {
    // Each case needs a full shutdown, and the one before has left this at 1.
    State().shuttingDown = 0;
    State().normalBoundsKnown = 1;
    State().normalLeft = 20;
    State().normalTop = 30;
    State().normalWidth = 640;
    State().normalHeight = 480;
    Window.Main->Show();
    Window.Main->SetWindowState(Case.State);
    Interface().flags.set(IF40::FullScreen, Case.FullScreen);
    // The flag starts as the opposite of what is expected, so the check below passes only if the
    // shutdown really sets it.
    Interface().flags.set(IF40::WasMaximized, !Case.Maximized);
    ASSERT_EQ(ShutdownApplication(), SHUTDOWN_MAY_CLOSE) << Case.Name;
    EXPECT_EQ((std::vector<int>{Interface().mainFormLeft, Interface().mainFormTop, Interface().mainFormWidth,
                                Interface().mainFormHeight}),
              Case.Stored)
        << Case.Name;
    EXPECT_EQ(Interface().flags.has(IF40::WasMaximized), Case.Maximized) << Case.Name;
  }
}

TEST_F(ShutdownTest, LastOpenFilesAreWrittenOnlyWithTheReopenOption) {
  WriteList(LAST_OPEN_FILES_KEY, {"/tmp/old.html"});
  // Closing the documents fills the list again; what was in it before is dropped first.
  ASSERT_EQ(State().lastOpenFiles.addString("/tmp/stale.html", 0), 1);
  // With the option off, the stored list keeps "/tmp/old.html", while the list in memory is
  // emptied all the same.
  prg->editorOptions->flags.set(EOF40::ReopenDocuments, false);
  ASSERT_EQ(ShutdownApplication(), SHUTDOWN_MAY_CLOSE);
  EXPECT_EQ(ReadList(LAST_OPEN_FILES_KEY), Strings{"/tmp/old.html"});
  EXPECT_EQ(State().lastOpenFiles.getCount(), 0);

  prg->editorOptions->flags.set(EOF40::ReopenDocuments, true);
  State().shuttingDown = 0;
  ASSERT_EQ(ShutdownApplication(), SHUTDOWN_MAY_CLOSE);
  // No document was open, so the new list is empty. It still has to replace the old one, or closed
  // files would come back at the next start.
  EXPECT_TRUE(ReadList(LAST_OPEN_FILES_KEY).empty());
}

TEST_F(ShutdownTest, PasswordSecurityDeletesOnlyThePasswords) {
  WriteList("Editor\\OpenFromWebUsernames", {"alice"});
  WriteList("Editor\\OpenFromWebPasswords", {"secret"});
  // The first run has the option off and shows that an ordinary shutdown keeps the passwords. The
  // deletion further down is then due to the option alone.
  Interface().flags3.set(IF3::PasswordSecurity, false);
  ASSERT_EQ(ShutdownApplication(), SHUTDOWN_MAY_CLOSE);
  EXPECT_TRUE(KeyExists("Editor\\OpenFromWebPasswords"));

  Interface().flags3.set(IF3::PasswordSecurity, true);
  State().shuttingDown = 0;
  ASSERT_EQ(ShutdownApplication(), SHUTDOWN_MAY_CLOSE);
  // The key itself must be gone, not just its entries.
  EXPECT_FALSE(KeyExists("Editor\\OpenFromWebPasswords"));
  EXPECT_EQ(ReadList("Editor\\OpenFromWebUsernames"), Strings{"alice"});
}

// A scratch pad that cannot be written is named to the user, keeps its old file whole, and shutdown goes on.
// Settings the store cannot write at exit (here a folder stands where its file is written, which takes no file
// for any user) are told with the file and the system's reason, and trying again writes them once the place is
// free.
TEST_F(ShutdownTest, SettingsThatCannotBeWrittenAreToldAndMayBeTriedAgain) {
  // Answers Retry to every box and clears the way during the second. The first two attempts fail,
  // the third one writes. If the blocker stayed, the answers would never end the retrying.
  struct TFreeOnSecondRetry final : TDialogService {
    TDialogAnswer Run(const TDialogRequest& Request) override {
      Shown.push_back(Request);
      // The request is stored before the count is taken, so 2 means the box now being answered.
      if (Shown.size() == 2) {
        std::filesystem::remove(Blocker);
      }
      return TDialogAnswer(IDRETRY);
    }
    std::string Blocker;
    std::vector<TDialogRequest> Shown;
  } Boxes;
  Boxes.Blocker = Dir + "/registry/HKCU.reg.tmp";
  // create_directories returns true only if it made something, so this also shows that the place
  // was free before.
  ASSERT_TRUE(std::filesystem::create_directories(Boxes.Blocker));
  TScopedDialogService Use(Boxes);
  Window.ResultsHeight = 234;
  EXPECT_EQ(ShutdownApplication(), SHUTDOWN_MAY_CLOSE);
  ASSERT_EQ(Boxes.Shown.size(), 2u);
  EXPECT_EQ(Boxes.Shown[0].Caption, "Quillon: Settings Not Saved");
  // rfind with position 0 tests whether the text begins with the given words. What follows them is
  // left to the next check.
  EXPECT_EQ(Boxes.Shown[0].Text.rfind("The settings could not be saved (" + Boxes.Blocker + ": Is a directory).", 0),
            0u)
      << Boxes.Shown[0].Text;
  EXPECT_NE(Boxes.Shown[0].Text.find("Try again?"), std::string::npos);
  EkRegistryEx Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_NE(Reg.OpenKeyReadOnlyEx(Key("Editor\\Interface")), 0);
  int Stored = 0;
  ASSERT_NE(Reg.ReadIntegerEx("HorzSplit1Position", Stored), 0);
  EXPECT_EQ(Stored, 234);
}

TEST_F(ShutdownTest, ScratchPadSaveFailureIsNamedAndKeepsTheOldFile) {
  const std::string Pad1 = Dir + "/pad1.txt";
  const std::string Pad2 = Dir + "/pad2.txt";
  { std::ofstream(Pad1) << "old text"; }
  // The block above closes the stream, so the old text is on disk before the file becomes
  // read-only. Pad 2 does not exist yet and can be written normally.
  ASSERT_EQ(::chmod(Pad1.c_str(), 0444), 0);
  prg->editorOptions->scratchPad1File.assign(Pad1.c_str());
  prg->editorOptions->scratchPad2File.assign(Pad2.c_str());
  prg->editorOptions->flags.set(EOF40::ScratchPads, true);
  // The 10 is the length of the text: "new text 1" has ten characters.
  State().scratchPad1Source->Strings()->SetTextBuffer("new text 1", 10);
  State().scratchPad2Source->Strings()->SetTextBuffer("new text 2", 10);
  EXPECT_EQ(ShutdownApplication(), SHUTDOWN_MAY_CLOSE);
  EXPECT_EQ(ReadFile(Pad1), "old text");
  // Just the beginning is compared, so a line end added on saving does no harm.
  EXPECT_EQ(ReadFile(Pad2).rfind("new text 2", 0), 0u);
  // One box for two pads: the failure of the first is reported, and the second is saved in
  // silence.
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_NE(Window.Boxes[0].Text.find(Pad1), std::string::npos);
  EXPECT_EQ(Window.Boxes[0].Flags & MSGBOX_ERROR, MSGBOX_ERROR);
  EXPECT_EQ(State().shuttingDown, 1);
}

}  // namespace
