// Handing the current document to programs outside: the desktop's viewer (Alt+F8) and the outside style-sheet
// editor, with the shell's openings recorded instead of started.
#include "MainFormFixture.h"

#include "core/Ekregistryex.h"
#include "core/Fileinfoclass.h"
#include "core/Parserclass.h"
#include "core/Settings.h"

#include "editor/Easyeditsource.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Shell.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Passes the current document to outside programs through the main window's commands and checks
// what would have been launched and which boxes came up. The tests write real files into Dir, open
// them as tabs, queue the answers to expected boxes, trigger a command, and then read the two
// logs. Answers have to be queued before the command, because it shows its boxes while it runs.
// The dialog log grows through a whole test, whereas the launch log is cleared wherever a test
// needs a fresh count.
const char* const TopStyleKey = "SOFTWARE\\Bradbury\\TopStyle";
// Flag for AddNewFileTab. Without it a file of an unrecognised type brings up a question box,
// which would take a queued answer and add a caption to those the tests count.
constexpr int NoTypeQuestion = 0x8;
// By Windows convention, a subkey of App Paths named after an executable holds that program's full
// path, so it can be found without knowing its install folder.
const char* const AppPathKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\TopStyle2.exe";

class ExternalTest : public MainFormTest {
protected:
  // The launch records live outside the fixture, so they are cleared here to keep an earlier
  // test's launches out of this one's counts.
  void SetUp() override {
    MainFormTest::SetUp();
    SetShellExecuteRecording(true);
    ClearShellExecuteRecords();
  }
  void TearDown() override {
    SetShellExecuteRecording(false);
    MainFormTest::TearDown();
  }
  // The stream is a temporary, destroyed at the end of its statement, so the text is flushed and
  // the file closed before the path is returned. An existing file of that name is overwritten.
  std::string MakeFile(const std::string& Name, const std::string& Text) {
    const std::string Path = Dir + "/" + Name;
    std::ofstream(Path) << Text;
    return Path;
  }
  // Opens a file without the question about an unknown type.
  fileinfoclass* Open(const std::string& Path) {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this method returns a
    // pointer. After a failed opening the caller gets whichever document is current.
    EXPECT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), NoTypeQuestion, nullptr), 0);
    return Form->GetCurrentFile();
  }
  // Sets Modified by hand besides adding a line. The added text is what a test later looks for in
  // the file on disk.
  static void Change(fileinfoclass* Document) {
    Document->text->Strings()->Add("<p>changed</p>");
    Document->text->Modified = true;
  }
  static void SetMachineValue(const char* Key, const char* Name, const std::string& Value) {
    EkRegistryEx Reg(0);
    Reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(Reg.OpenKey(Key, true));
    Reg.WriteString(Name, Value);
  }
  // An executable stand-in for the outside editor.
  std::string MakeProgram() {
    const std::string Path = MakeFile("topstyle", "#!/bin/sh\nexit 0\n");
    // The start commands need a file with the execute right, which a newly written file lacks.
    std::filesystem::permissions(Path, std::filesystem::perms::owner_all);
    return Path;
  }
  // Captions of every box since the test began, oldest first, so comparing the whole list also
  // catches a box too many.
  std::vector<std::string> Captions() {
    std::vector<std::string> Out;
    for (const TDialogRequest& R : Dialogs.Shown()) {
      Out.push_back(R.Caption);
    }
    return Out;
  }
};

TEST_F(ExternalTest, AnUntitledDocumentIsOfferedTheSaveAndNothingOpensUnsaved) {
  (void)Form->UpdateTabControls();
  fileinfoclass* Document = Form->GetCurrentFile();
  ASSERT_NE(Document, nullptr);
  ASSERT_EQ(Document->onDisk, 0);
  Dialogs.QueueAnswer(IDNO);
  Form->ViewExternalBtnClick(nullptr);
  // ASSERT, since the next check reads the first entry and an empty list has none.
  ASSERT_EQ(Captions(), std::vector<std::string>{"Quillon: Save Now?"});
  EXPECT_EQ(Dialogs.Shown()[0].Text,
            "\"[Untitled]\" must be saved before viewing. Do you want to save this document now? (You can enable "
            "automatic saving in the Editor Options so that this question is not asked.)");
  EXPECT_TRUE(ShellExecuteRecords().empty());
}

TEST_F(ExternalTest, ASavedDocumentWithoutAnExtensionNeedsOne) {
  fileinfoclass* Document = Open(MakeFile("noextension", "<p>x</p>\n"));
  Change(Document);
  Dialogs.QueueAnswer(IDYES);
  Form->ViewExternalBtn->Click();
  EXPECT_FALSE(Document->text->Modified);  // saved on Yes
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Quillon: Save Now?", "Quillon: File Extension Required"}));
  EXPECT_EQ(Dialogs.Shown()[1].Text,
            "This file must have a file extension before Windows knows how to view it with an external viewer.");
  EXPECT_TRUE(ShellExecuteRecords().empty());

  // Saved already: no question, only the extension box.
  Form->ViewExternalViewer->Click();
  EXPECT_EQ(Captions().back(), "Quillon: File Extension Required");
  // Two boxes from the first command and one from the second make three; a repeated save question
  // would make four.
  EXPECT_EQ(Captions().size(), 3u);
}

TEST_F(ExternalTest, WithAutomaticSavingTheFileIsSavedAndOpenedByACorrectAddress) {
  prg->editorOptions->flags.set(EOF40::SaveBeforeViewing, true);
  std::filesystem::create_directories(Dir + "/odd dir");
  // Each odd character would change an address if left as it is: # starts a fragment, ? a query, %
  // an escape. The byte E9 alone is not valid UTF-8, so the name has to be encoded byte by byte.
  const std::string Path = MakeFile("odd dir/a #b%c?d\xe9.html", "<p>x</p>\n");
  fileinfoclass* Document = Open(Path);
  Change(Document);
  Form->ViewExternalBtnClick(nullptr);
  EXPECT_TRUE(Dialogs.Shown().empty());
  EXPECT_FALSE(Document->text->Modified);
  // Read back from disk, because a cleared Modified alone would not prove that the text was
  // written.
  std::ifstream In(Path);
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(In), {}).find("changed"), std::string::npos);
  const std::vector<TShellExecuteRecord> Opened = ShellExecuteRecords();
  ASSERT_EQ(Opened.size(), 1u);
  // The space becomes %20, # %23, % %25, ? %3F and the byte E9 %E9, while slashes stay. Dir is
  // compared unescaped, so it must hold no character that needs escaping.
  EXPECT_EQ(Opened[0].File, "file://" + Dir + "/odd%20dir/a%20%23b%25c%3Fd%E9.html");
  EXPECT_EQ(Opened[0].Action, "xdg-open");
}

// A file that cannot be opened is the program's own failure: its box says why under the program's caption, and
// nothing goes to the desktop. So for the document's file gone since it was saved, and for a missing help page.
TEST_F(ExternalTest, AFileThatCannotBeOpenedIsReportedInTheProgramsOwnBox) {
  struct TCase {
    const char* Name;
    void (*Break)(const std::string& Path);
    const char* Why;
  };
  const TCase Cases[] = {
      {"missing", [](const std::string& P) { std::filesystem::remove(P); }, "the file does not exist."},
      {"folder",
       [](const std::string& P) {
         // A folder cannot be created under a name that a file still has, so the file goes first.
         std::filesystem::remove(P);
         std::filesystem::create_directory(P);
       },
       "it is a folder, not a file."},
      {"unreadable",
       [](const std::string& P) { std::filesystem::permissions(P, std::filesystem::perms::none); },
       "access to it was denied."},
  };
  // Running count of boxes. A skipped case leaves it alone, so the expected size still fits.
  int Shown = 0;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (std::string(C.Name) == "unreadable" && geteuid() == 0) {
      continue;  // the superuser reads every file
    }
    const std::string Path = MakeFile(std::string(C.Name) + ".html", "<p>x</p>\n");
    ASSERT_NE(Open(Path), nullptr);
    // Done after the opening, so that the failure meets the view command and not AddNewFileTab.
    C.Break(Path);
    Form->ViewExternalBtnClick(nullptr);
    ASSERT_EQ(Captions().size(), static_cast<std::size_t>(++Shown));
    EXPECT_EQ(Captions().back(), "Quillon: Error Opening File");
    EXPECT_EQ(Dialogs.Shown().back().Text, "\"" + Path + "\" could not be opened: " + C.Why);
    EXPECT_TRUE(ShellExecuteRecords().empty());
  }
  EXPECT_FALSE(DisplayHelpTopic(Form->GetApplicationWindow(), "nosuchpage.html", Dir.c_str()));
  EXPECT_EQ(Captions().back(), "Quillon: Error Opening File");
  EXPECT_EQ(Dialogs.Shown().back().Text, "\"" + Dir + "/nosuchpage.html\" could not be opened: the file does not exist.");
  EXPECT_TRUE(ShellExecuteRecords().empty());
}

TEST_F(ExternalTest, TopStyleIsFoundThroughAppPathsAndGetsTheNameAsOneArgument) {
  const std::string Program = MakeProgram();
  SetMachineValue(AppPathKey, "", Program);
  struct TCase {
    std::string Name;
    std::vector<std::string> Arguments;
  };
  // Quotes, blanks and backslashes are ordinary characters in these file names, but would split or
  // alter an argument if the command line were joined and parsed again. The last name ends in a
  // backslash, which could swallow a closing quote.
  const std::string Quoted = Dir + "/say \"hi\" a\\\"b \\.html";
  const std::string Sheet = Dir + "/site\\.css";
  const std::string Trailing = Dir + "/ends in.css\\";
  // The page's name is joined to its switch and comes first; a style sheet's name stands alone
  // after /v.
  for (const TCase& C :
       {TCase{Quoted, {"/o:" + Quoted, "/v"}}, TCase{Sheet, {"/v", Sheet}}, TCase{Trailing, {"/v", Trailing}}}) {
    std::ofstream(C.Name) << "p { color: red }\n";
    (void)Open(C.Name);
    ClearShellExecuteRecords();
    Form->ValidateStyleSheetwithTopStyle->Click();
    const std::vector<TShellExecuteRecord> Started = ShellExecuteRecords();
    ASSERT_EQ(Started.size(), 1u) << C.Name;
    EXPECT_EQ(Started[0].Operation, "open");
    EXPECT_EQ(Started[0].File, Program);
    EXPECT_EQ(Started[0].Action, "spawn");
    EXPECT_EQ(Started[0].Arguments, C.Arguments);
  }
  EXPECT_TRUE(Dialogs.Shown().empty());

  // The maker's own key wins over App Paths.
  const std::string Newer = MakeProgram() + "2";
  // copy_file carries the permissions over, so the copy can be executed too.
  std::filesystem::copy_file(Program, Newer);
  // The App Paths entry stays in place, so the launch of Newer shows which key is consulted first.
  SetMachineValue(TopStyleKey, "CurrentProVersion", Newer);
  ClearShellExecuteRecords();
  Form->ValidateStyleSheetwithTopStyle->Click();
  ASSERT_EQ(ShellExecuteRecords().size(), 1u);
  EXPECT_EQ(ShellExecuteRecords()[0].File, Newer);
}

TEST_F(ExternalTest, WithoutTopStyleNothingStartsAndAFailedStartIsReported) {
  (void)Open(MakeFile("sheet.css", "p {}\n"));
  Form->ValidateStyleSheetwithTopStyle->Click();
  ASSERT_EQ(Captions(), std::vector<std::string>{"Quillon: "});
  // rfind from position 0 giving 0 means "starts with"; the rest of the message is left open.
  EXPECT_EQ(Dialogs.Shown()[0].Text.rfind("This feature requires TopStyle Pro 2.0 or greater. A compatible version of "
                                          "TopStyle was not found on this system.",
                                          0),
            0u);
  EXPECT_TRUE(ShellExecuteRecords().empty());

  // The key now names a program, but no file is there: the lookup succeeds and the start fails,
  // which brings a different box from the one above.
  SetMachineValue(TopStyleKey, "CurrentProVersion", Dir + "/not-installed/topstyle");
  Form->ValidateStyleSheetwithTopStyle->Click();
  EXPECT_EQ(Captions().back(), "Quillon: Could Not Validate Document");
  EXPECT_EQ(Dialogs.Shown().back().Text, "An error occurred validating this document with TopStyle.");
}

TEST_F(ExternalTest, TopStyleAsksToSaveAChangedDocumentFirst) {
  SetMachineValue(AppPathKey, "", MakeProgram());
  fileinfoclass* Document = Open(MakeFile("changed.css", "p {}\n"));
  Change(Document);
  Dialogs.QueueAnswer(IDNO);
  Form->ValidateStyleSheetwithTopStyle->Click();
  ASSERT_EQ(Captions(), std::vector<std::string>{"Quillon: Save Now?"});
  // The search begins at the quote that closes the file name, so the path itself does not matter.
  EXPECT_NE(Dialogs.Shown()[0].Text.find("\" must be saved before validating. Do you want to save"), std::string::npos);
  // A program is registered, so it is the answer No that prevents the launch.
  EXPECT_TRUE(ShellExecuteRecords().empty());
}

}  // namespace
