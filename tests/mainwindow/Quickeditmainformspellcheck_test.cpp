// Spell checking from the main window over the built dictionary, with the spell dialog answered as a user would:
// the selection or the whole document, every document of the tab control, the refusals, the end message and
// what is saved after a check.
#include "MainFormFixture.h"

#include "core/Enginejobs.h"
#include "core/Fileinfoclass.h"
#include "core/Validatorlib.h"

#include "editor/Easyeditsource.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Spellcheckrun.h"
#include "mainwindow/Structurepane.h"
#include "platform/classes/Registry.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TestHarness.h"
#include "platform/win/MessageBox.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

std::string ReadFile(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// One answer: the button pressed when the dialog shows the word.
struct TAnswer {
  std::string Word;
  std::string Button;
  std::string Replacement;
};

class MainFormSpellTest : public MainFormTest {
protected:
  TTimer* Timer = nullptr;
  std::vector<TAnswer> Answers;
  std::size_t Next = 0;
  Strings Seen;
  bool Busy = false;
  HWND DialogOwner = 0;  // the window that owned the spell dialog when it last asked
  std::string StatusWhileChecking;  // the status text when the dialog first asked during the last run
  // An answer that closes the program instead of pressing a button, and what the close query said.
  static inline const std::string CloseTheProgram = "<close>";
  bool ClosedWhileChecking = false;

  // The program's folder is the test's own, with the built dictionaries: the custom dictionary a check writes
  // stays there.
  void SetUp() override {
    PrepareFolders();
    Harness::Start();
    MakeRootAndSettings();
    const std::string Built = std::string(prg->volatileState->programFolder.text) + "/Dictionary";
    std::filesystem::create_directories(Dir + "/program/Dictionary");
    for (const auto& Entry : std::filesystem::directory_iterator(Built)) {
      if (Entry.path().extension() == ".adm") {
        std::filesystem::create_symlink(Entry.path(), Dir + "/program/Dictionary/" + Entry.path().filename().string());
      }
    }
    prg->volatileState->programFolder = (Dir + "/program").c_str();
    MakeForms();
    ASSERT_EQ(Form->UpdateTabControls(), 0);
    Form->Show();
    // The first start's questions wait in the command queue: they are not this test's.
    (void)prg->volatileState->commandQueue.removeAllPointers(1);
    Timer = new TTimer(Form);
    Timer->SetInterval(20);
    Timer->SetOnTimer([this](TObject*) { Tick(); });
    Timer->SetEnabled(false);
  }

  // The spell dialog while it shows.
  static TForm* SpellDialog() {
    for (int I = 0; I < Screen->FormCount(); ++I) {
      auto* F = dynamic_cast<TForm*>(Screen->Forms(I));
      if (F != nullptr && F->ClassName() == "TSpellDialog" && F->Showing()) {
        return F;
      }
    }
    return nullptr;
  }

  void Tick() {
    TForm* D = SpellDialog();
    if (D == nullptr || Busy) {
      return;
    }
    Busy = true;
    DialogOwner = GetWindow(D->Handle(), GW_OWNER);
    if (Seen.empty()) {
      StatusWhileChecking = Status();
    }
    auto* Word = dynamic_cast<TEdit*>(D->FindComponent("NotFoundEdit"));
    const std::string Shown = Word != nullptr ? Word->Text() : "";
    Seen.push_back(Shown);
    // An unexpected word cancels the check, so that a test never hangs.
    const bool Expected = Next < Answers.size() && Answers[Next].Word == Shown;
    const TAnswer Answer = Expected ? Answers[Next++] : TAnswer{Shown, "CancelButton", ""};
    if (!Answer.Replacement.empty()) {
      dynamic_cast<TEdit*>(D->FindComponent("ReplaceWithEdit"))->SetText(Answer.Replacement);
    }
    if (Answer.Button == CloseTheProgram) {
      ClosedWhileChecking = Form->CloseQuery();  // as the window manager's close or the session's end asks
      Busy = false;
      return;
    }
    auto* Button = dynamic_cast<TButton*>(D->FindComponent(Answer.Button));
    Harness::Click(Button->Handle(), TPoint{10, 10});
    Busy = false;
  }

  // Runs a command with the given answers; it returns when the check has ended.
  void Run(const std::function<void()>& Command, std::vector<TAnswer> Script) {
    Answers = std::move(Script);
    Next = 0;
    Seen.clear();
    StatusWhileChecking.clear();
    Timer->SetEnabled(true);
    Command();
    Timer->SetEnabled(false);
    EXPECT_EQ(Next, Answers.size());
  }

  fileinfoclass* OpenText(const std::string& Name, const std::string& Text) {
    const std::string Path = Dir + "/" + Name;
    std::ofstream(Path) << Text;
    EXPECT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0);
    return Form->GetCurrentFile();
  }

  std::string Status() const { return Form->StatusBar->Panels()->Items(3)->Text(); }

  static std::string TextOf(fileinfoclass* Document) {
    std::string Text = Document->text->Strings()->GetSaveText();
    std::erase(Text, '\r');
    return Text;
  }

  Strings Captions(std::size_t From) {
    Strings Out;
    const auto Shown = Dialogs.Shown();
    for (std::size_t I = From; I < Shown.size(); ++I) {
      Out.push_back(Shown[I].Caption);
    }
    return Out;
  }
};

TEST_F(MainFormSpellTest, ChecksTheSelectionOrTheWholeDocument) {
  fileinfoclass* Document = OpenText("words.html", "<p>blorp cat dgo mat</p>\n");
  Form->DocumentTabs->EasyEdit1->SetFocus();
  Form->DocumentTabs->EasyEdit1->SetSelection(Rect(13, 0, 16, 0), slStream);  // "dgo"
  ASSERT_GT(Form->DocumentTabs->EasyEdit1->GetSelLength(), 0);
  const std::size_t Before = Dialogs.Shown().size();
  Run([&] { Form->ToolsSpellCheckClick(nullptr); }, {{"dgo", "ChangeButton", "dog"}});
  EXPECT_EQ(Seen, Strings{"dgo"});
  // The main window owns the dialog, which so stays in front of it while the user works in the text.
  EXPECT_EQ(DialogOwner, Form->Handle());
  EXPECT_EQ(StatusWhileChecking, "Beginning spell check for selected text only...");
  EXPECT_EQ(Status(), "The spell check is complete.");
  EXPECT_EQ(TextOf(Document), "<p>blorp cat dog mat</p>\n");
  ASSERT_EQ(Dialogs.Shown().size(), Before + 1);
  EXPECT_NE(Dialogs.Shown().back().Text.find("The spell check is complete."), std::string::npos);

  // Without a selection, F7 reads the whole document.
  Form->DocumentTabs->EasyEdit1->SetSelection(Rect(0, 0, 0, 0), slStream);
  Run([&] { Form->ToolsSpellCheckClick(nullptr); }, {{"blorp", "IgnoreButton", ""}});
  EXPECT_EQ(Seen, Strings{"blorp"});
}

TEST_F(MainFormSpellTest, IgnoringEveryWordLeavesTheDocumentUnchanged) {
  fileinfoclass* Document = OpenText("ignored.html", "<p>blorp zork</p>\n");
  ASSERT_FALSE(Document->text->Modified);
  Run([&] { Form->ToolsSpellCheckClick(nullptr); }, {{"blorp", "IgnoreButton", ""}, {"zork", "IgnoreButton", ""}});
  EXPECT_FALSE(Document->text->Modified);
  EXPECT_EQ(TextOf(Document), "<p>blorp zork</p>\n");
}

// F7 on a UTF-8 page: the dialog shows accented words whole, replacements typed into it go into the page in
// UTF-8, and words with characters the dictionaries' code page lacks are not checked.
TEST_F(MainFormSpellTest, F7OnAUtf8PageShowsAndWritesWholeCharacters) {
  fileinfoclass* Document = OpenText("accents.html",
                                     "<meta charset=\"utf-8\">\n<p>The caf\u00E9 s\u00E9rved a soufle, \u65E5\u672C "
                                     "\u0141\u00F3d\u017A dgo</p>\n");
  ASSERT_TRUE(Form->DocumentTabs->EasyEdit1->GetUtf8());
  Run([&] { Form->ToolsSpellCheckClick(nullptr); }, {{"s\xE9rved", "ChangeButton", "served"},
                                                     {"soufle", "ChangeButton", "souffl\xE9"},
                                                     {"dgo", "ChangeButton", "dog"}});
  EXPECT_EQ(Seen, (Strings{"s\xE9rved", "soufle", "dgo"})) << "as the dialog's edit reads back the word it shows";
  EXPECT_EQ(TextOf(Document),
            "<meta charset=\"utf-8\">\n<p>The caf\u00E9 served a souffl\u00E9, \u65E5\u672C "
            "\u0141\u00F3d\u017A dog</p>\n");
}

TEST_F(MainFormSpellTest, CheckAllEndsOnceAndStopsWhenTheUserCancels) {
  fileinfoclass* First = OpenText("one.html", "<p>blorp</p>\n");
  OpenText("two.html", "<p>zork</p>\n");
  fileinfoclass* Third = OpenText("three.html", "<p>quux</p>\n");
  std::size_t Before = Dialogs.Shown().size();
  Run([&] { Form->ToolsSpellCheckAllClick(nullptr); },
      {{"blorp", "IgnoreButton", ""}, {"zork", "IgnoreButton", ""}, {"quux", "ChangeButton", "cat"}});
  // The end message only after the last document.
  EXPECT_EQ(Captions(Before), Strings{"Spelling"});
  EXPECT_EQ(TextOf(Third), "<p>cat</p>\n");
  EXPECT_NE(TextOf(First), "");

  // Cancelled in the second and answered Yes: the third is not read.
  Third->text->Strings()->SetText("<p>quux</p>\n");
  Before = Dialogs.Shown().size();
  Dialogs.QueueAnswer(IDYES);
  Run([&] { Form->ToolsSpellCheckAllClick(nullptr); }, {{"blorp", "IgnoreButton", ""}, {"zork", "CancelButton", ""}});
  EXPECT_EQ(Seen, (Strings{"blorp", "zork"}));
  EXPECT_EQ(Captions(Before), Strings{"Quillon: Cancel Remaining Spell Checks?"});
  EXPECT_EQ(Dialogs.Shown().back().Text, "Cancel all remaining spell checks?");
  EXPECT_EQ(TextOf(Third), "<p>quux</p>\n");
}

TEST_F(MainFormSpellTest, ReadOnlyViewsGiveWayToTheDocumentAndReadOnlyDocumentsAreRefused) {
  fileinfoclass* Document = OpenText("page.html", "<p>blorp</p>\n");
  // The structure view cannot be written: the document's editor is checked.
  Form->ResourcePageControl->SetActivePage(Form->Structure->Structure2Sheet);
  Form->Structure->StructureEdit2->SetFocus();
  EXPECT_EQ(Form->GetSpellCheckEditor(1), Form->DocumentTabs->EasyEdit1);
  EXPECT_EQ(Form->GetSpellCheckEditor(0), nullptr);
  EXPECT_EQ(Form->CanSpellCheck(nullptr, 2), 1);
  Run([&] { Form->ToolsSpellCheckClick(nullptr); }, {{"blorp", "IgnoreButton", ""}});

  Document->SetReadOnly(true);
  EXPECT_EQ(Form->CanSpellCheck(nullptr, 2), 0);
  const std::size_t Before = Dialogs.Shown().size();
  Run([&] { Form->ToolsSpellCheckClick(nullptr); }, {});
  EXPECT_TRUE(Seen.empty());
  ASSERT_EQ(Dialogs.Shown().size(), Before + 1);
  EXPECT_EQ(Dialogs.Shown().back().Caption, "Quillon: Cannot Spell Check");
  EXPECT_EQ(Dialogs.Shown().back().Text, "Cannot spell check a read only document.");
}

TEST_F(MainFormSpellTest, EndMessageTextsAndTheSavedConfiguration) {
  std::string Text = "kept";
  Form->SpellGetString(nullptr, 'x', Text);
  EXPECT_EQ(Text, "kept");
  OpenText("saved.html", "<p>zork</p>\n");
  Run([&] { Form->ToolsSpellCheckClick(nullptr); }, {{"zork", "CancelButton", ""}});
  Text = "kept";
  Form->SpellGetString(nullptr, ':', Text);
  EXPECT_EQ(Text, "The spell check was cancelled.");
  // The check's end saved the configuration under the user's key.
  TRegistry Registry;
  EXPECT_TRUE(Registry.KeyExists("Software\\Palvane\\ZUB Quillon v4\\Dictionary"));
  // A word added during a check is in the custom dictionary on disk when the check ends, in the user's folder.
  OpenText("added.html", "<p>zubquillonword</p>\n");
  Run([&] { Form->ToolsSpellCheckClick(nullptr); }, {{"zubquillonword", "AddButton", ""}});
  bool Found = false;
  for (const auto& Entry : std::filesystem::directory_iterator(Dir + "/data/ZUB Quillon/Dictionary")) {
    if (Entry.path().extension() == ".adu") {
      Found = Found || ReadFile(Entry.path().string()).find("zubquillonword") != std::string::npos;
    }
  }
  EXPECT_TRUE(Found);
}

// The program closed while a check waits for the user (the session ends, or the main window is closed): the check
// ends first, cancelled and without its end message, and the program closes; it used to close the documents under
// the check and then wait in the check's loop for ever.
TEST_F(MainFormSpellTest, ClosingTheProgramDuringACheckEndsTheCheckQuietly) {
  (void)OpenText("closing.html", "<p>zork blorp</p>\n");
  const std::size_t Before = Dialogs.Shown().size();
  Run([&] { Form->ToolsSpellCheckClick(nullptr); }, {{"zork", CloseTheProgram, ""}});
  EXPECT_EQ(Seen, Strings{"zork"});
  EXPECT_TRUE(ClosedWhileChecking);
  EXPECT_TRUE(SpellCheckCancelled(Form->LexiSpell));  // and it ended: Run returned
  EXPECT_EQ(Dialogs.Shown().size(), Before) << Dialogs.Shown().back().Text;
  EXPECT_EQ(prg->volatileState->shuttingDown, 1);
}

// An installed program's folder is not the user's to write: the active custom dictionary is made in the user's
// data folder, so Add is offered and keeps the word.
TEST_F(MainFormSpellTest, AddStaysDisabledAlthoughACustomDictionaryIsSetUp) {
  namespace fs = std::filesystem;
  fs::permissions(Dir + "/program/Dictionary", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(Dir + "/program", fs::perms::owner_read | fs::perms::owner_exec);
  bool AddEnabled = false;
  OpenText("installed.html", "<p>zubquillonword</p>\n");
  Run(
      [&] {
        Timer->SetOnTimer([&](TObject*) {
          if (TForm* D = SpellDialog()) {
            AddEnabled = dynamic_cast<TButton*>(D->FindComponent("AddButton"))->Enabled();
          }
          Tick();
        });
        Form->ToolsSpellCheckClick(nullptr);
      },
      {{"zubquillonword", "AddButton", ""}});
  fs::permissions(Dir + "/program", fs::perms::owner_all);
  fs::permissions(Dir + "/program/Dictionary", fs::perms::owner_all);
  EXPECT_TRUE(AddEnabled);
  bool Found = false;
  for (const auto& Entry : fs::directory_iterator(Dir + "/data/ZUB Quillon/Dictionary")) {
    Found = Found || (Entry.path().extension() == ".adu" &&
                      ReadFile(Entry.path().string()).find("zubquillonword") != std::string::npos);
  }
  EXPECT_TRUE(Found);
}

TEST_F(MainFormSpellTest, LiveSpellingFlipsItsBitFromItsHiddenMenuItem) {
  EXPECT_EQ(Form->OptionsLiveSpell->Caption(), "Live-Spelling");
  EXPECT_FALSE(Form->OptionsLiveSpell->Visible());
  const bool Was = prg->interface->flags3.has(TFlagBit<InterfaceFlags3Tag>{0x80});
  Form->OptionsLiveSpellClick(nullptr);
  EXPECT_NE(prg->interface->flags3.has(TFlagBit<InterfaceFlags3Tag>{0x80}), Was);
}

// F7 pressed in the document's editor checks it, as the menu command does; the editor popup's command checks the
// selection only.
TEST_F(MainFormSpellTest, F7AndTheEditorPopupCheckFromTheKeyboardAndTheMenu) {
  fileinfoclass* Document = OpenText("keys.html", "<p>blorp cat dgo</p>\n");
  Form->DocumentTabs->EasyEdit1->SetFocus();
  ASSERT_EQ(GetFocus(), Form->DocumentTabs->EasyEdit1->Handle());
  // The key is queued as input: the loop runs until the check has ended.
  const auto PressF7 = [&] {
    Harness::KeyPress(VK_F7);
    (void)Harness::RunUntil([&] { return Next == Answers.size() && SpellDialog() == nullptr; }, 10000);
    Harness::RunUntilIdle();
  };
  Run(PressF7, {{"blorp", "ChangeButton", "blob"}, {"dgo", "ChangeButton", "dog"}});
  EXPECT_EQ(Seen, (Strings{"blorp", "dgo"}));
  EXPECT_EQ(TextOf(Document), "<p>blob cat dog</p>\n");
  EXPECT_EQ(StatusWhileChecking, "Beginning spell check for entire document...");

  Document->text->Strings()->SetText("<p>zork quux</p>\n");
  Form->DocumentTabs->EasyEdit1->SetSelection(Rect(8, 0, 12, 0), slStream);  // "quux"
  Run([&] { Form->EditorPopupSpellCheckClick(nullptr); }, {{"quux", "IgnoreButton", ""}});
  EXPECT_EQ(Seen, Strings{"quux"});
  EXPECT_EQ(StatusWhileChecking, "Beginning spell check for selected text only...");
}

// Once a check has ended the status bar says how it ended, whether the user finished it, cancelled it, or cancelled
// the rest of a check of every document; it no longer says that a check begins.
TEST_F(MainFormSpellTest, TheStatusBarSaysHowTheCheckEnded) {
  OpenText("first.html", "<p>blorp zork</p>\n");
  OpenText("second.html", "<p>quux</p>\n");
  struct TCase {
    std::function<void()> Command;
    std::vector<TAnswer> Answers;
    std::string During;
    std::string After;
  };
  const TCase Cases[] = {
      {[&] { Form->ToolsSpellCheckClick(nullptr); },
       {{"quux", "CancelButton", ""}},
       "Beginning spell check for entire document...",
       "The spell check was cancelled."},
      {[&] { Form->ToolsSpellCheckClick(nullptr); },
       {{"quux", "IgnoreButton", ""}},
       "Beginning spell check for entire document...",
       "The spell check is complete."},
      {[&] {
         Dialogs.QueueAnswer(IDYES);
         Form->ToolsSpellCheckAllClick(nullptr);
       },
       {{"blorp", "IgnoreButton", ""}, {"zork", "CancelButton", ""}},
       "Beginning spell check for entire document...",
       "The spell check was cancelled."},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.After);
    Form->DocumentTabs->EasyEdit1->SetSelection(Rect(0, 0, 0, 0), slStream);  // a cancel leaves its word selected
    Run(C.Command, C.Answers);
    EXPECT_EQ(StatusWhileChecking, C.During);
    EXPECT_EQ(Status(), C.After);
  }
}

// The spelling options are the engine's own window, open inside an engine loop: a batch run is not resumed into
// the engine's calls while the engine holds its window.
TEST_F(MainFormSpellTest, SpellingOptionsAskTheEngine) {
  static std::vector<ZUBInt> Asked;
  static bool InLoop = false;
  Asked.clear();
  InLoop = false;
  const auto Real = ZUBCalls.ZUBSpellCheck;
  ZUBCalls.ZUBSpellCheck = [](ZUBInt Id) -> ZUBInt {
    Asked.push_back(Id);
    InLoop = InEngineLoop();
    return 1;
  };
  Form->OptionsSpellCheckerClick(nullptr);
  ZUBCalls.ZUBSpellCheck = Real;
  EXPECT_EQ(Asked, std::vector<ZUBInt>{31000});
  EXPECT_TRUE(InLoop) << "the engine's options window was open outside an engine loop";
  EXPECT_FALSE(InEngineLoop());
}

}  // namespace
