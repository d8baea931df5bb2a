// Saving documents of the main window with real files: Save As through the save dialog, the refusals and
// questions on the way, failures that keep the text, reloading and the test for changes on disk.
#include "FileDialogSteps.h"
#include "MainFormFixture.h"

#include "core/Fileinfoclass.h"
#include "core/Loadprogress.h"
#include "core/Stringarraystore.h"

#include "editor/Easyeditsource.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Openedpane.h"
#include "platform/win/ShlObj.h"
#include "platform/win/MessageBox.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using FileDialogSteps::CancelDialog;

class MainFormSaveTest : public MainFormTest {
protected:
  void SetUp() override {
    MainFormTest::SetUp();
    ASSERT_EQ(Form->UpdateTabControls(), 0);
  }
  std::string MakeFile(const std::string& Name, const std::string& Text = "<p>text</p>\n") {
    const std::string Path = Dir + "/" + Name;
    std::ofstream(Path) << Text;
    return Path;
  }
  static std::string Read(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  fileinfoclass* Current() { return Form->GetCurrentFile(); }
  std::string FirstLine() { return Current()->text->Strings()->Strings(0); }
  int Open(const std::string& Path) { return Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr); }
  void Write(const std::string& Text) {
    Current()->text->Strings()->SetText(Text);
    Current()->text->Modified = true;
  }
  // Save As of the current document, answering the save dialog's showings in order.
  int SaveAs(const std::vector<std::string>& Answers, int Shown) {
    int Result = 99;
    EXPECT_EQ(FileDialogSteps::Answer("Save As", Answers, [&] { Result = Form->SaveFileTab(nullptr, -1, 1); }), Shown);
    return Result;
  }
  std::size_t Asked() { return Dialogs.Shown().size(); }
  // A plain save whose question is answered No (queued by the caller) goes to the save dialog, which is given Name
  // and then cancelled when it shows again.
  int SaveAsAnswering(const std::string& Name) {
    int Result = 99;
    FileDialogSteps::Answer("Save As", {Name, CancelDialog}, [&] { Result = Form->SaveFileTab(nullptr, -1, 0); });
    return Result;
  }
  std::string LastCaption() { return Dialogs.Shown().empty() ? "" : Dialogs.Shown().back().Caption; }
};

TEST_F(MainFormSaveTest, AnUntitledTextIsSavedUnderTheNameGivenWithTheDefaultExtension) {
  Write("<p>new</p>\n");
  EXPECT_EQ(SaveAs({Dir + "/fresh"}, 1), 0);
  const std::string Saved = Dir + "/fresh.html";
  EXPECT_EQ(Read(Saved), "<p>new</p>\n");  // LF line breaks by default
  EXPECT_EQ(std::string(Current()->name.text), Saved);
  EXPECT_EQ(Current()->onDisk, 1);
  EXPECT_FALSE(Current()->text->Modified);
  EXPECT_EQ(Form->DocumentTabs->TabControl1->Tabs()->Strings(0), "fresh.html");
  EXPECT_EQ(std::string(prg->interface->recentDocuments.getString(0)), Saved);
  EXPECT_EQ(TZUBQEForm::LastSaveFolder, Dir);
  EXPECT_EQ(Form->Caption(), "ZUB Quillon Pro v6.01 - " + Saved);
  EXPECT_EQ(Form->StatusBar->Panels()->Items(3)->Text(), "Saved \"fresh.html\".");
}

TEST_F(MainFormSaveTest, SaveAsRefusesAnotherOpenDocumentsFileAndAsksBeforeOverwritingAnother) {
  const std::string A = MakeFile("a.html", "A\n");
  const std::string Other = MakeFile("other.html", "other\n");
  ASSERT_EQ(Open(A), 0);
  ASSERT_EQ(Open(MakeFile("b.html", "B\n")), 0);
  Write("changed\n");
  // The open file under another name (a hard link to it) is still that file.
  const std::string Link = Dir + "/link.html";
  std::filesystem::create_hard_link(A, Link);
  Dialogs.QueueAnswer(IDOK);
  Dialogs.QueueAnswer(IDNO);
  EXPECT_EQ(SaveAs({Link, Other, CancelDialog}, 3), 1);
  const auto Shown = Dialogs.Shown();
  ASSERT_GE(Shown.size(), 2u);
  EXPECT_EQ(Shown[Shown.size() - 2].Caption, "Quillon: Cannot Save");
  EXPECT_EQ(Shown[Shown.size() - 2].Text, "Cannot save as \"" + Link + "\" because that file is opened in the editor.");
  EXPECT_EQ(Shown.back().Caption, "Quillon: File Already Exists");
  EXPECT_EQ(Shown.back().Text, "File \"" + Other + "\" already exists. Overwrite?");
  EXPECT_EQ(Read(A), "A\n");
  EXPECT_EQ(Read(Other), "other\n");
  EXPECT_EQ(std::string(Current()->name.text), Dir + "/b.html");
  EXPECT_TRUE(Current()->text->Modified);

  // Its own file under another name is no other file: no question.
  const std::string Own = Dir + "/own.html";
  std::filesystem::create_hard_link(Dir + "/b.html", Own);
  const std::size_t Before = Asked();
  EXPECT_EQ(SaveAs({Own}, 1), 0);
  EXPECT_EQ(Asked(), Before);
  EXPECT_EQ(Read(Own), "changed\n");
  EXPECT_EQ(std::string(Current()->name.text), Own);
}

TEST_F(MainFormSaveTest, ANameThatDiffersOnlyInCaseIsAnotherFileAndIsAskedAbout) {
  const std::string Lower = MakeFile("page.html", "lower\n");
  ASSERT_EQ(Open(MakeFile("Page.html", "upper\n")), 0);
  Write("upper changed\n");
  Dialogs.QueueAnswer(IDNO);
  EXPECT_EQ(SaveAs({Lower, CancelDialog}, 2), 1);
  EXPECT_EQ(LastCaption(), "Quillon: File Already Exists");
  EXPECT_EQ(Dialogs.Shown().back().DefaultButton, IDNO);  // Enter keeps the file that is there
  EXPECT_EQ(Read(Lower), "lower\n");
}

TEST_F(MainFormSaveTest, AFailedSaveAsKeepsTheOldNameAndTheText) {
  Write("<p>precious</p>\n");
  EXPECT_EQ(SaveAs({Dir + "/no such folder/x.html"}, 1), -6);
  EXPECT_EQ(LastCaption(), "Quillon: Error");
  EXPECT_EQ(Dialogs.Shown().back().Text,
            "Error saving \"x.html\" (No such file or directory). Check the path, filename, and disk access rights.");
  EXPECT_EQ(Current()->onDisk, 0);
  EXPECT_EQ(std::string(Current()->GetName(NAME_TAB_CAPTION | NAME_EMPTY_NOT_NULL)), "[Untitled]**");
  EXPECT_TRUE(Current()->text->Modified);
  EXPECT_EQ(FirstLine(), "<p>precious</p>");
  EXPECT_EQ(prg->interface->recentDocuments.getCount(), 0);

  // A saved document stays saved: its tab, its title and the document-state panel say so after the error box.
  const std::string Path = MakeFile("kept.html");
  ASSERT_EQ(Open(Path), 0);
  EXPECT_EQ(SaveAs({Dir + "/no such folder/y.html"}, 1), -6);
  EXPECT_EQ(std::string(Current()->name.text), Path);
  EXPECT_FALSE(Current()->text->Modified);
  EXPECT_EQ(std::string(Current()->GetName(NAME_TAB_CAPTION | NAME_EMPTY_NOT_NULL)), "kept.html");
  EXPECT_EQ(Form->StatusBar->Panels()->Items(2)->Text(), "UNCHANGED");
  EXPECT_EQ(Form->Caption().find('*'), std::string::npos) << Form->Caption();
}

TEST_F(MainFormSaveTest, SavingAFileChangedOnDiskAsksFirstAndAFailedWriteKeepsTheChanges) {
  const std::string Path = MakeFile("s.html", "old\n");
  ASSERT_EQ(Open(Path), 0);
  Write("mine\n");
  // Skipped as unmodified only when it is.
  EXPECT_EQ(Form->SaveFileTab(nullptr, -1, 2), 0);
  EXPECT_EQ(Read(Path), "mine\n");
  EXPECT_EQ(Form->SaveFileTab(nullptr, -1, 2), 0);

  std::ofstream(Path) << "theirs, longer\n";
  Write("mine again\n");
  Dialogs.QueueAnswer(IDNO);
  EXPECT_EQ(Form->SaveFileTab(nullptr, -1, 0), 1);
  EXPECT_EQ(LastCaption(), "Quillon: Overwrite Changes?");
  EXPECT_EQ(Dialogs.Shown().back().DefaultButton, IDNO);  // Enter keeps what is on disk
  EXPECT_EQ(Read(Path), "theirs, longer\n");

  // The folder goes away: the write fails, the text stays changed.
  std::filesystem::remove(Path);
  std::filesystem::create_directory(Path);
  EXPECT_EQ(Form->SaveFileTab(nullptr, -1, 4), -6);
  EXPECT_TRUE(Current()->text->Modified);
  EXPECT_EQ(Form->StatusBar->Panels()->Items(3)->Text(),
            "Error saving \"s.html\" (Is a directory). Check the path, filename, and disk access rights.");
  std::filesystem::remove(Path);
  Current()->text->Modified = false;
}

// A disk that takes no more (here the file size limit, as a full disk would) is named as the system names it, and
// the file keeps its old text.
TEST_F(MainFormSaveTest, AFailedSaveNamesTheSystemsReason) {
  const std::string Path = MakeFile("full.html", "old\n");
  ASSERT_EQ(Open(Path), 0);
  Write(std::string(64 << 10, 'x') + "\n");
  const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Saved), 0);
  rlimit Small = Saved;
  Small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
  const int Result = Form->SaveFileTab(nullptr, -1, 0);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Saved), 0);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_EQ(Result, -6);
  EXPECT_EQ(LastCaption(), "Quillon: Error");
  EXPECT_EQ(Dialogs.Shown().back().Text,
            "Error saving \"full.html\" (File too large). Check the path, filename, and disk access rights.");
  EXPECT_EQ(Read(Path), "old\n");
  EXPECT_TRUE(Current()->text->Modified);
  Current()->text->Modified = false;
}

// A file that was replaced by a link to another of the user's files while it was open: the save names where the
// link points and writes there only when the user chooses it; a document opened through a link writes through it.
TEST_F(MainFormSaveTest, AFileSwappedForALinkIsNotWrittenThroughIt) {
  const std::string Notes = MakeFile("notes.txt", "my notes\n");
  const std::string Page = MakeFile("page.html", "<p>page</p>\n");
  ASSERT_EQ(Open(Page), 0);
  Write("<p>edited</p>\n");
  std::filesystem::remove(Page);
  std::filesystem::create_symlink(Notes, Page);
  const std::string Told =
      "\"" + Page + "\" was a file of its own when it was opened and is now a symbolic link to \"" + Notes + "\".";

  Dialogs.QueueAnswer(IDCANCEL);
  EXPECT_EQ(Form->SaveFileTab(nullptr, -1, 0), 1);
  EXPECT_EQ(LastCaption(), "Quillon: File Replaced by a Link");
  EXPECT_EQ(Dialogs.Shown().back().Text.rfind(Told, 0), 0u) << Dialogs.Shown().back().Text;
  EXPECT_EQ(Read(Notes), "my notes\n");
  EXPECT_TRUE(Current()->text->Modified);

  // No: the name is chosen; the same name asks again, and cancelling both writes nothing.
  Dialogs.QueueAnswer(IDNO);
  Dialogs.QueueAnswer(IDCANCEL);
  EXPECT_EQ(SaveAsAnswering(Page), 1);
  EXPECT_EQ(Read(Notes), "my notes\n");

  // Yes: the link gives way to the document, the file it points to stays as it was.
  Dialogs.QueueAnswer(IDYES);
  EXPECT_EQ(Form->SaveFileTab(nullptr, -1, 0), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(Page));
  EXPECT_EQ(Read(Page), "<p>edited</p>\n");
  EXPECT_EQ(Read(Notes), "my notes\n");

  // Opened through a link: saved through it without a question.
  const std::string Real = MakeFile("real.html", "real\n");
  const std::string Alias = Dir + "/alias.html";
  std::filesystem::create_symlink(Real, Alias);
  ASSERT_EQ(Open(Alias), 0);
  Write("through\n");
  const std::size_t Before = Asked();
  EXPECT_EQ(Form->SaveFileTab(nullptr, -1, 0), 0);
  EXPECT_EQ(Asked(), Before);
  EXPECT_TRUE(std::filesystem::is_symlink(Alias));
  EXPECT_EQ(Read(Real), "through\n");
}

TEST_F(MainFormSaveTest, SaveAllDropsTheUnsavedMarkFromTheTitleAndEveryTab) {
  const std::string First = MakeFile("one.html");
  const std::string Second = MakeFile("two.html");
  ASSERT_EQ(Open(First), 0);
  ASSERT_EQ(Open(Second), 0);
  ASSERT_EQ(Form->TabCount(Form->DocumentTabs->TabControl1), 2);
  for (int I = 0; I < 2; ++I) {
    ASSERT_EQ(Form->SelectTab(Form->DocumentTabs->TabControl1, I, 0), 0);
    Write("<p>changed " + std::to_string(I) + "</p>\n");
    ASSERT_EQ(Form->UpdateTab(Form->DocumentTabs->TabControl1, I), 0);
  }
  Form->UpdateTitle(0);
  ASSERT_EQ(Form->Caption(), "ZUB Quillon Pro v6.01 - " + Second + "**");
  ASSERT_EQ(Form->DocumentTabs->TabControl1->Tabs()->Strings(0), "one.html**");

  Form->FileSaveAllClick(nullptr);
  EXPECT_EQ(Read(First), "<p>changed 0</p>\n");
  EXPECT_EQ(Read(Second), "<p>changed 1</p>\n");
  EXPECT_EQ(Form->Caption(), "ZUB Quillon Pro v6.01 - " + Second);
  EXPECT_EQ(Form->DocumentTabs->TabControl1->Tabs()->Strings(0), "one.html");
  EXPECT_EQ(Form->DocumentTabs->TabControl1->Tabs()->Strings(1), "two.html");
}

TEST_F(MainFormSaveTest, ReloadAsksBeforeDroppingChangesAndRefusesAnUntitledText) {
  EXPECT_EQ(Form->Reload(Current()), 2);
  EXPECT_EQ(LastCaption(), "Quillon: Can't Reload");

  const std::string Path = MakeFile("r.html", "disk\n");
  ASSERT_EQ(Open(Path), 0);
  Write("mine");
  Dialogs.QueueAnswer(IDNO);
  EXPECT_EQ(Form->Reload(Current()), 3);
  EXPECT_EQ(Dialogs.Shown().back().DefaultButton, IDNO);
  EXPECT_EQ(FirstLine(), "mine");
  Dialogs.QueueAnswer(IDYES);
  EXPECT_EQ(Form->Reload(Current()), 0);
  EXPECT_EQ(LastCaption(), "Quillon: Reload?");
  EXPECT_EQ(FirstLine(), "disk");
  EXPECT_FALSE(Current()->text->Modified);
  EXPECT_EQ(Form->StatusBar->Panels()->Items(3)->Text(), "Reloaded \"" + Path + "\".");
  EXPECT_EQ(Form->Caption(), "ZUB Quillon Pro v6.01 - " + Path);
}

// A reload the user cancels (here at the question before a load too large for the memory; Escape during the load
// ends it the same way) keeps the text and says so: no error about the file.
TEST_F(MainFormSaveTest, ACancelledReloadKeepsTheTextAndSaysSo) {
  const std::string Path = MakeFile("gro\xc3\x9f.html", "disk\tline\n");
  ASSERT_EQ(Open(Path), 0);
  Write("mine\t\xc3\xa9");
  const std::string Mine = FirstLine();
  SetLoadProgressThreshold(1);
  SetMemoryAvailableForLoad(1);
  Dialogs.QueueAnswer(IDYES);     // lose the changes
  Dialogs.QueueAnswer(mrCancel);  // but not load a file that large
  EXPECT_EQ(Form->Reload(Current()), 0);
  SetMemoryAvailableForLoad(0);
  SetLoadProgressThreshold(0);
  EXPECT_EQ(LastCaption(), "Quillon: Large File");
  EXPECT_EQ(FirstLine(), Mine);
  EXPECT_TRUE(Current()->text->Modified);
  EXPECT_EQ(Form->StatusBar->Panels()->Items(3)->Text(),
            "The reload of \"" + Path + "\" was cancelled; the text is as it was.");
}

TEST_F(MainFormSaveTest, AChangeOnDiskIsAskedAboutOnceAndAVanishedFileWarnedOnce) {
  const std::string Path = MakeFile("d.html", "first\n");
  ASSERT_EQ(Open(Path), 0);
  std::ofstream(Path) << "second, longer\n";
  Dialogs.QueueAnswer(IDYES);
  std::size_t Before = Asked();
  Form->FormActivate(Form);
  ASSERT_EQ(Asked(), Before + 1);
  EXPECT_EQ(LastCaption(), "Quillon: Reload?");
  EXPECT_EQ(Dialogs.Shown().back().Text, "Document \"" + Path + "\" has changed on disk. Reload?");
  EXPECT_EQ(Dialogs.Shown().back().DefaultButton, IDNO);  // Enter keeps the text in the editor
  EXPECT_EQ(FirstLine(), "second, longer");
  Form->FormActivate(Form);
  EXPECT_EQ(Asked(), Before + 1);

  // Declined: the text stays, and the same change is not asked about again.
  std::ofstream(Path) << "third, longer still\n";
  Dialogs.QueueAnswer(IDNO);
  Form->FormActivate(Form);
  Form->FormActivate(Form);
  EXPECT_EQ(Asked(), Before + 2);
  EXPECT_EQ(FirstLine(), "second, longer");

  std::filesystem::remove(Path);
  Before = Asked();
  Form->FormActivate(Form);
  Form->FormActivate(Form);
  ASSERT_EQ(Asked(), Before + 1);
  EXPECT_EQ(LastCaption(), "Quillon: Warning");
  EXPECT_EQ(Dialogs.Shown().back().Text.rfind("Warning! Document \"" + Path + "\" no longer exists on disk.", 0), 0u);
}

}  // namespace

// A refreshed row of the Opened list shows its document's caption as it is now, keeps its icon while the name
// stays, and gets the file's icon once Save As gives the document a file.
TEST_F(MainFormSaveTest, AnOpenedRowFollowsItsDocumentsCaptionAndNewName) {
  ASSERT_EQ(Form->RefillOpenedList(1), 0);
  TListItems* Rows = Form->Opened->OpenedListView->Items();
  auto RowOf = [&]() -> TListItem* {
    for (int I = 0; I < Rows->Count(); ++I) {
      if (Rows->Item(I)->Data == Current()) {
        return Rows->Item(I);
      }
    }
    return nullptr;
  };
  ASSERT_NE(RowOf(), nullptr);
  EXPECT_EQ(RowOf()->ImageIndex(), -1);  // no file yet

  Write("<p>changed</p>\n");
  Form->UpdateOpenedListItem(Current(), OPENED_REFRESH);
  ASSERT_NE(RowOf(), nullptr);
  EXPECT_EQ(RowOf()->Caption(), Current()->GetName(NAME_TAB_CAPTION | NAME_EMPTY_NOT_NULL));
  EXPECT_EQ(RowOf()->ImageIndex(), -1);

  const std::string Page = Dir + "/row.html";
  EXPECT_EQ(SaveAs({Page}, 1), 0);
  SHFILEINFO Info;
  ASSERT_NE(SHGetFileInfo(Page.c_str(), 0, &Info, sizeof(Info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON), 0u);
  Form->UpdateOpenedListItem(Current(), OPENED_REFRESH);
  ASSERT_NE(RowOf(), nullptr);
  EXPECT_EQ(RowOf()->Caption(), Current()->GetName(NAME_TAB_CAPTION | NAME_EMPTY_NOT_NULL));
  ASSERT_EQ(RowOf()->SubItems()->Count(), 3);
  EXPECT_EQ(RowOf()->SubItems()->Strings(2), Current()->GetName(NAME_DISPLAY | NAME_EMPTY_NOT_NULL));
  EXPECT_EQ(RowOf()->ImageIndex(), Info.iIcon);
}
