// Documents: names, types, loading and saving in the three line-break formats, the change-on-disk checks,
// read-only files, and saves that never lose the user's text.
#include "core/Fileinfoclass.h"
#include "core/Fileinfoextraclass.h"
#include "core/Filestore.h"
#include "core/Parserclass.h"
#include "core/Validatorlib.h"

#include "FakeMainWindow.h"
#include "SettingsTestSupport.h"

#include "editor/Easyeditsource.h"
#include "platform/classes/StringList.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

std::string ReadAll(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

void WriteAll(const std::string& Path, const std::string& Text) {
  std::ofstream F(Path, std::ios::binary | std::ios::trunc);
  F << Text;
}

void SetText(fileinfoclass& Doc, const std::vector<std::string>& Lines) {
  TStringList L;
  for (const auto& S : Lines) {
    L.Add(S);
  }
  Doc.text->SetStrings(&L);
}

class Documents : public SettingsTest {
protected:
  void SetUp() override {
    SettingsTest::SetUp();
    MakeRoot();
    InitParsers(prg->volatileState->documentTypes);
    Window = std::make_unique<FakeMainWindow>();
  }
  void TearDown() override {
    Window.reset();
    SettingsTest::TearDown();
  }
  fileinfoclass* NewDoc() {
    auto* D = new fileinfoclass(prg->volatileState->undoDocuments, prg->volatileState->documents);
    EXPECT_GE(prg->volatileState->documents->addPointer(D), 0);
    return D;
  }
  std::string File(const char* Name) const { return Dir + "/" + Name; }
  std::unique_ptr<FakeMainWindow> Window;
};

TEST_F(Documents, UntitledNamesAndTemporaryNames) {
  fileinfoclass* A = NewDoc();
  fileinfoclass* B = NewDoc();
  EXPECT_STREQ(A->GetName(NAME_FULL), "[Untitled]");
  const std::string TempA = A->GetName(NAME_TEMPORARY);
  const std::string TempB = B->GetName(NAME_TEMPORARY);
  EXPECT_NE(TempA, TempB);
  EXPECT_EQ(TempA.rfind(std::string(SystemTemporaryFolder().text) + "/~zub_", 0), 0u) << TempA;
  EXPECT_EQ(TempA.substr(TempA.size() - 5), ".html");
  // No clash with the browser-source file or the reload file.
  EXPECT_NE(TempA, std::string(prg->volatileState->browserSourceFile.text));
  EXPECT_EQ(TempA.find("WBSource"), std::string::npos);
  // The temporary copy of a document not on disk is its temporary name (once "~zub_"), deleted with the document.
  SetText(*A, {"<p>x</p>"});
  ASSERT_EQ(A->SaveToFile(nullptr, 1), 0);
  const std::string Copy = A->temporaryFile.text;
  EXPECT_EQ(Copy, TempA);
  EXPECT_EQ(Copy.find("~zub_~zub_"), std::string::npos) << Copy;
  EXPECT_EQ(ReadAll(Copy), "<p>x</p>\n");
  EXPECT_EQ(prg->volatileState->documents->deletePointer(A, nullptr, 1), PAM_DONE);
  EXPECT_FALSE(std::filesystem::exists(Copy));
  EXPECT_EQ(GetFileTypeByName("page.HTML", nullptr, 0), FILETYPE_HTML);
  EXPECT_EQ(GetFileTypeByName("x/style.css", nullptr, 0), FILETYPE_CSS);
  EXPECT_EQ(GetFileTypeByName("README", nullptr, 0), FILETYPE_NO_EXTENSION);
  EXPECT_EQ(GetFileTypeByName("README", nullptr, 1), -1);
  EXPECT_EQ(GetFileTypeByName("a.qqq", nullptr, 0), FILETYPE_UNKNOWN_EXTENSION);
  EXPECT_EQ(GetFileTypeByName("http://h/a.css?x=1.html#b", nullptr, 2), FILETYPE_CSS);
}

// The temporary copy of a page on disk goes beside it; a folder that takes no file (here one that has gone, as a
// folder the user may not write does for anyone but the superuser) sends it to the temporary folder without a box.
// Only when neither takes it is the failure shown.
TEST_F(Documents, ATemporaryCopyGoesBesideThePageOrElseIntoTheTemporaryFolder) {
  std::filesystem::create_directories(File("site"));
  WriteAll(File("site/page.html"), "<p>page</p>\n");
  fileinfoclass* D = NewDoc();
  ASSERT_EQ(D->LoadFromFile(File("site/page.html").c_str(), 1), 0);
  D->name = File("site/page.html").c_str();
  D->onDisk = 1;
  prg->editorOptions->saveFileFormat = 2;
  ASSERT_EQ(D->SaveToFile(nullptr, SAVE_TEMPORARY_COPY), 0);
  EXPECT_EQ(std::string(D->temporaryFile.text), File("site/~zub_page.html"));

  std::filesystem::remove_all(File("site"));
  const std::size_t Boxes = Window->Boxes.size();
  ASSERT_EQ(D->SaveToFile(nullptr, SAVE_TEMPORARY_COPY), 0);
  const std::string Copy = D->temporaryFile.text;
  EXPECT_EQ(Copy.rfind(std::string(prg->volatileState->temporaryFolder.text) + "/~zub_", 0), 0u) << Copy;
  EXPECT_EQ(Copy.substr(Copy.size() - 10), "_page.html") << Copy;
  EXPECT_EQ(ReadAll(Copy), "<p>page</p>\n");
  EXPECT_EQ(Window->Boxes.size(), Boxes);

  const StrStore Temporary = prg->volatileState->temporaryFolder;
  prg->volatileState->temporaryFolder = File("no such folder").c_str();
  EXPECT_EQ(D->SaveToFile(nullptr, SAVE_TEMPORARY_COPY), -1);
  prg->volatileState->temporaryFolder = Temporary;
  EXPECT_FALSE(std::filesystem::exists(Copy)) << "the earlier copy was left behind";
  EXPECT_EQ(D->temporaryFile.length, 0);
  ASSERT_EQ(Window->Boxes.size(), Boxes + 1);
  EXPECT_EQ(Window->Boxes.back().Caption, "Quillon: Save Failed");
  // Each place tried is named with the system's reason.
  const std::string Fallback = File("no such folder") + "/~zub_";
  const std::string Text = Window->Boxes.back().Text;
  EXPECT_EQ(
      Text.rfind(
          "Could not save \"" + File("site/~zub_page.html") + "\" (No such file or directory), nor \"" + Fallback, 0),
      0u)
      << Text;
  EXPECT_EQ(Text.substr(Text.size() - 40), "_page.html\" (No such file or directory).") << Text;
}

TEST_F(Documents, DocumentsWithNonAsciiFileNamesLoadAndSaveTheSameFile) {
  // UTF-8, Latin-1 bytes, Cyrillic and CJK names, as a listing hands them out.
  for (const char* Name :
       {"caf\xC3\xA9.html", "caf\xE9.html", "\xD0\xB4\xD0\xBE\xD0\xBC.html", "\xE6\x96\x87\xE6\x9B\xB8.html"}) {
    SCOPED_TRACE(Name);
    const std::string Path = File(Name);
    WriteAll(Path, "old\n");
    fileinfoclass* D = NewDoc();
    ASSERT_EQ(D->LoadFromFile(Path.c_str(), 1), 0);
    EXPECT_EQ(D->text->Strings()->GetStr(0), "old");
    SetText(*D, {"new"});
    prg->editorOptions->saveFileFormat = 2;
    ASSERT_EQ(D->SaveToFile(Path.c_str(), 0), 0);
    EXPECT_EQ(ReadAll(Path), "new\n");
    int Files = 0;
    for (const auto& E : std::filesystem::directory_iterator(Dir)) {
      Files += E.path().extension() == ".html" ? 1 : 0;
    }
    EXPECT_EQ(Files, 1);  // the same file, no second one beside it
    std::filesystem::remove(Path);
  }
}

TEST_F(Documents, TheEncodingIsDecidedAtEveryLoadAndUnchangedBytesSaveTheSame) {
  const std::string Utf8Page = "<meta charset=\"utf-8\">\r\n<p>caf\xC3\xA9 \xE2\x80\x93 \xE6\x97\xA5\r\n<p>\xEF\xBF\xBD</p>\r\n";
  const std::string AnsiPage = "<p>caf\xE9 \x96 na\xEFve</p>\r\n";
  fileinfoclass* New = NewDoc();
  EXPECT_EQ(New->encoding, TDocumentEncoding::Utf8);
  EXPECT_TRUE(New->text->Utf8());

  const std::string Path = File("page.html");
  WriteAll(Path, Utf8Page);
  fileinfoclass* D = NewDoc();
  ASSERT_EQ(D->LoadFromFile(Path.c_str(), 1), 0);
  D->name = Path.c_str();
  D->onDisk = 1;
  EXPECT_EQ(D->encoding, TDocumentEncoding::Utf8);
  EXPECT_TRUE(D->text->Utf8());
  prg->editorOptions->saveFileFormat = 1;
  ASSERT_EQ(D->SaveToFile(Path.c_str(), 0), 0);
  EXPECT_EQ(ReadAll(Path), Utf8Page);  // the file's bytes, not a reading of them

  // A reload decides again.
  WriteAll(Path, AnsiPage);
  ASSERT_EQ(D->Reload(), RELOADED_FROM_DISK);
  EXPECT_EQ(D->encoding, TDocumentEncoding::Cp1252);
  EXPECT_FALSE(D->text->Utf8());
  ASSERT_EQ(D->SaveToFile(Path.c_str(), 0), 0);
  EXPECT_EQ(ReadAll(Path), AnsiPage);

  // A page from the web goes by its server's charset first, until it is saved.
  fileinfoclass* W = NewDoc();
  auto* Origin = new fileinfoextraclass();
  Origin->address = "http://127.0.0.1/page.html";
  Origin->contentType = "text/html; charset=utf-8";
  W->SetWebOrigin(Origin, 1);
  ASSERT_EQ(W->LoadFromFile(Path.c_str(), 1), 0);
  EXPECT_EQ(W->encoding, TDocumentEncoding::Utf8);
  W->onDisk = 1;
  W->DecideEncoding();
  EXPECT_EQ(W->encoding, TDocumentEncoding::Cp1252);
}

TEST_F(Documents, TabCaptionsAndWebNames) {
  fileinfoclass* D = NewDoc();
  const std::string Path = File("page.html");
  WriteAll(Path, "a\nb\n");
  ASSERT_EQ(D->LoadFromFile(Path.c_str(), 1), 0);
  D->name = Path.c_str();
  D->onDisk = 1;
  EXPECT_STREQ(D->GetName(NAME_TAB_CAPTION), "page.html");
  D->text->InsertString("x");
  EXPECT_STREQ(D->GetName(NAME_TAB_CAPTION), "page.html**");
  EXPECT_STREQ(D->GetName(0x110), "page.html");
  EXPECT_EQ(AllDocumentsSaved(prg->volatileState->documents), 0);

  fileinfoclass* W = NewDoc();
  auto* Origin = new fileinfoextraclass();
  Origin->address = "http://example.org/some/long/folder/";
  W->SetWebOrigin(Origin, 1);
  EXPECT_EQ(Origin, nullptr);
  EXPECT_TRUE(W->IsWebDocument());
  EXPECT_STREQ(W->GetName(NAME_TAB_CAPTION), "...rg/some/long/folder/");
  W->webOrigin->address = "http://example.org/dir/file.css?q=1#top";
  EXPECT_STREQ(W->GetName(NAME_TAB_CAPTION), "file.css");
  EXPECT_EQ(std::string(FormatDocumentName(W, 1).text), "\"file.css\" [http://example.org/dir/file.css?q=1#top]");
  // A page served as a style sheet is a style sheet whatever its address says; other types follow the name.
  W->webOrigin->address = "http://example.org/page.html";
  W->webOrigin->contentType = "text/css; charset=utf-8";
  W->UpdateDocumentType(0);
  EXPECT_EQ(W->GetFileType(0), FILETYPE_CSS);
  W->webOrigin->contentType = "";
  W->UpdateDocumentType(0);
  EXPECT_EQ(W->GetFileType(0), FILETYPE_HTML);
  W->SetBrowserLocation("file:///tmp/x.html", 1);
  EXPECT_STREQ(W->displayName.text, "/tmp/x.html");  // a local path keeps its leading separator
  W->SetBrowserLocation("RES://a", 1);
  EXPECT_STREQ(W->displayName.text, "");
}

TEST_F(Documents, SavesInTheThreeLineBreakFormatsAndLoadsBack) {
  struct Case {
    int Format;
    const char* Expected;
  } const Cases[] = {{1, "one\r\ntwo\r\n"}, {2, "one\ntwo\n"}, {3, "one\rtwo\r"}};
  for (const Case& C : Cases) {
    prg->editorOptions->saveFileFormat = C.Format;
    fileinfoclass* D = NewDoc();
    SetText(*D, {"one", "two"});
    const std::string Path = File(("f" + std::to_string(C.Format) + ".html").c_str());
    ASSERT_EQ(D->SaveToFile(Path.c_str(), 0), 0);
    EXPECT_EQ(ReadAll(Path), C.Expected) << C.Format;
    EXPECT_EQ(D->fileTimeKnown, 1);
    fileinfoclass* E = NewDoc();
    ASSERT_EQ(E->LoadFromFile(Path.c_str(), 1), 0);
    EXPECT_EQ(E->Query(2), 2);
    EXPECT_EQ(E->text->Strings()->GetStr(1), "two");
    EXPECT_FALSE(E->text->Modified);
  }
  fileinfoclass* D = NewDoc();
  EXPECT_EQ(D->LoadFromFile(File("missing.html").c_str(), 1), -1);
}

TEST_F(Documents, ChangedAndVanishedFiles) {
  fileinfoclass* D = NewDoc();
  const std::string Path = File("c.html");
  WriteAll(Path, "a\n");
  ASSERT_EQ(D->LoadFromFile(Path.c_str(), 1), 0);
  D->name = Path.c_str();
  D->onDisk = 1;
  EXPECT_EQ(D->CheckChangedOnDisk(1), DISK_UNCHANGED);
  WriteAll(Path, "a changed file\n");
  EXPECT_EQ(D->CheckChangedOnDisk(1), DISK_CHANGED);
  EXPECT_EQ(D->CheckChangedOnDisk(1), DISK_CHANGED);  // until the time is recorded again
  ASSERT_EQ(D->Reload(), 1);
  EXPECT_EQ(D->CheckChangedOnDisk(1), DISK_UNCHANGED);
  EXPECT_EQ(D->text->Strings()->GetStr(0), "a changed file");
  std::filesystem::remove(Path);
  EXPECT_EQ(D->CheckChangedOnDisk(0), DISK_VANISHED);
  EXPECT_EQ(D->CheckChangedOnDisk(1), DISK_VANISHED);
  EXPECT_EQ(D->CheckChangedOnDisk(1), DISK_UNCHANGED);  // reported once
  // A missing file cannot have its time recorded: a message without status text.
  EXPECT_EQ(D->SetFileTime(Path.c_str()), -1);
  ASSERT_FALSE(Window->Boxes.empty());
  EXPECT_EQ(Window->Boxes.back().Text, "fileinfoclass::SetFileTime() failed");
  EXPECT_EQ(Window->Boxes.back().Flags, MSGBOX_ERROR | MSGBOX_NO_STATUS);
}

// A file that is gone by the time its time and size are read after a load or reload must not leave a document
// that believes it loaded the file: it would report a change on every later check.
TEST_F(Documents, AFileReplacedWhileLoadingFailsTheLoad) {
  const std::string Path = File("gone.html");
  for (const bool Reload : {false, true}) {
    SCOPED_TRACE(Reload ? "reload" : "load");
    fileinfoclass* D = NewDoc();
    WriteAll(Path, "a\n");
    D->name = Path.c_str();
    D->onDisk = 1;
    // The read-only refresh after the load tells the main window; the file disappears right then.
    D->text->SetReadOnly(true);
    Window->OnOpenedListItem = [&](fileinfoclass* Doc, int) {
      if (Doc == D) {
        std::filesystem::remove(Path);
      }
    };
    const int Result = Reload ? D->Reload() : D->LoadFromFile(Path.c_str(), 1);
    Window->OnOpenedListItem = nullptr;
    EXPECT_EQ(Result, Reload ? RELOAD_DISK_FAILED : FILE_FAILED);
    EXPECT_EQ(D->fileTimeKnown, 0);
    ASSERT_FALSE(Window->Boxes.empty());
    EXPECT_EQ(Window->Boxes.back().Text, "fileinfoclass::SetFileTime() failed");
  }
}

TEST_F(Documents, ReadOnlyFilesAndFailedSavesKeepTheOriginal) {
  const std::string Path = File("ro.html");
  WriteAll(Path, "original\n");
  ::chmod(Path.c_str(), 0444);
  fileinfoclass* D = NewDoc();
  // The load alone makes the text read-only, before the document is marked as on disk.
  ASSERT_EQ(D->LoadFromFile(Path.c_str(), 1), 0);
  EXPECT_EQ(D->IsReadOnly(), 1);
  EXPECT_EQ(D->IsEditable(), 0);
  D->name = Path.c_str();
  D->onDisk = 1;
  D->SetReadOnlyState(9);
  EXPECT_EQ(D->IsReadOnly(), 1);
  SetText(*D, {"new"});
  const std::size_t Boxes = Window->Boxes.size();
  EXPECT_EQ(D->SaveToFile(Path.c_str(), 0), -1);
  EXPECT_EQ(Window->Boxes.size(), Boxes);  // the caller reports
  EXPECT_EQ(ReadAll(Path), "original\n");
  EXPECT_EQ(D->SaveToFile(File("nofolder/x.html").c_str(), 0), -1);
  if (::geteuid() == 0) {
    return;  // folder permissions do not hold back the superuser
  }
  // A folder the user may not write: the original stays whole.
  const std::string Folder = File("locked");
  std::filesystem::create_directories(Folder);
  WriteAll(Folder + "/x.html", "kept\n");
  ::chmod(Folder.c_str(), 0555);
  EXPECT_EQ(D->SaveToFile((Folder + "/x.html").c_str(), 0), -1);
  EXPECT_EQ(ReadAll(Folder + "/x.html"), "kept\n");
  ::chmod(Folder.c_str(), 0755);
}

TEST_F(Documents, SavingKeepsPermissionsAndWritesThroughLinks) {
  const std::string Target = File("target.html");
  const std::string Link = File("link.html");
  WriteAll(Target, "old\n");
  ::chmod(Target.c_str(), 0640);
  std::filesystem::create_symlink(Target, Link);
  fileinfoclass* D = NewDoc();
  SetText(*D, {"new"});
  prg->editorOptions->saveFileFormat = 2;
  ASSERT_EQ(D->SaveToFile(Link.c_str(), 0), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(Link));
  EXPECT_EQ(ReadAll(Target), "new\n");
  struct stat St {};
  ASSERT_EQ(::stat(Target.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0640u);
  // No temporary files are left beside it.
  int Files = 0;
  for (const auto& E : std::filesystem::directory_iterator(Dir)) {
    Files += E.path().filename().string().rfind(".~zubsave", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(Files, 0);
}

TEST_F(Documents, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  const std::string Path = File("big.html");
  const std::string Old(4 << 20, 'o');
  WriteAll(Path, Old + "\n");
  fileinfoclass* D = NewDoc();
  {
    TStringList L;
    const std::string Line(99, 'n');
    for (int I = 0; I < 200000; ++I) {
      L.Add(Line);
    }
    D->text->SetStrings(&L);
  }
  prg->editorOptions->saveFileFormat = 2;
  const std::size_t NewSize = 200000u * 100u;
  for (int Delay : {0, 2, 10, 30}) {
    int Pipe[2];
    ASSERT_EQ(::pipe(Pipe), 0);
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      ::close(Pipe[0]);
      const char Started[] = "save started";
      (void)!::write(Pipe[1], Started, sizeof Started);
      EXPECT_EQ(D->SaveToFile(Path.c_str(), 0), 0);
      ::_exit(0);
    }
    ::close(Pipe[1]);
    char Buffer[32] = {};
    ASSERT_GT(::read(Pipe[0], Buffer, sizeof Buffer), 0);
    EXPECT_STREQ(Buffer, "save started");
    std::this_thread::sleep_for(std::chrono::milliseconds(Delay));
    ::kill(Child, SIGKILL);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    ::close(Pipe[0]);
    const std::string Now = ReadAll(Path);
    const bool WholeOld = Now == Old + "\n";
    const bool WholeNew = Now.size() == NewSize && Now.find('o') == std::string::npos;
    EXPECT_TRUE(WholeOld || WholeNew) << "delay " << Delay << ": " << Now.size() << " bytes";
  }
}

TEST_F(Documents, StaleSaveFilesOfKilledSavesAreRemovedAtTheNextSave) {
  const std::int64_t Now = ::time(nullptr);
  auto Make = [&](const char* Name, std::int64_t Age) {
    WriteAll(File(Name), "left over");
    const timeval Times[2] = {{static_cast<time_t>(Now - Age), 0}, {static_cast<time_t>(Now - Age), 0}};
    ASSERT_EQ(::utimes(File(Name).c_str(), Times), 0);
  };
  Make(".~zubsave_Stale1", 3600);
  Make(".~zubsave_Held01", 3600);   // another instance's save still running
  Make(".~zubsave_Newer1", -3600);  // started after this save
  Make(".~zubsave_notours.txt", 3600);
  Make("other.html", 3600);
  const int Held = ::open(File(".~zubsave_Held01").c_str(), O_RDONLY);
  ASSERT_GE(Held, 0);
  ASSERT_EQ(::flock(Held, LOCK_EX), 0);
  fileinfoclass* D = NewDoc();
  SetText(*D, {"new"});
  ASSERT_EQ(D->SaveToFile(File("page.html").c_str(), 0), 0);
  ::close(Held);
  EXPECT_FALSE(std::filesystem::exists(File(".~zubsave_Stale1")));
  for (const char* Kept : {".~zubsave_Held01", ".~zubsave_Newer1", ".~zubsave_notours.txt", "other.html"}) {
    EXPECT_TRUE(std::filesystem::exists(File(Kept))) << Kept;
  }
}

TEST_F(Documents, UndoCopiesAndMovedResultHandles) {
  fileinfoclass* A = NewDoc();
  A->name = "/x/a.html";
  A->onDisk = 1;
  A->documentType = FILETYPE_HTML;
  A->resultHandle = 12345;  // not an engine handle: the copy must never free it
  fileinfoclass* B = NewDoc();
  ASSERT_EQ(B->CopyFrom(A, 0), 0);
  EXPECT_EQ(B->resultHandle, 12345);
  EXPECT_EQ(A->resultHandle, -1);
  EXPECT_STREQ(B->name.text, "/x/a.html");
  EXPECT_EQ(B->documentArray, A->documentArray);
  B->resultHandle = -1;
  EXPECT_EQ(B->CopyFrom(nullptr, 0), -2);
  // Undo copies are freed through the undo array.
  auto* Copy = new fileinfoclass(nullptr, nullptr);
  EXPECT_EQ(prg->volatileState->undoDocuments->setPointer(Copy, 3, 0, 1, 0), PAM_DONE);
  A->undoCopyIndex1 = 3;
  EXPECT_EQ(A->FreeUndoCopies(), 0);
  EXPECT_EQ(prg->volatileState->undoDocuments->getPointer(3), nullptr);
  EXPECT_EQ(A->undoCopyIndex1, -1);
}

// The copy a quick tool makes of a web document is the same web document: it keeps the address (its name, its
// links' base, its reload), the credentials and the served type; the original, kept for the undo, keeps its own.
TEST_F(Documents, ACopyKeepsWhereTheDocumentCameFromOnTheWeb) {
  fileinfoclass* A = NewDoc();
  auto* Origin = new fileinfoextraclass();
  Origin->address = "http://example.org/dir/site.php";
  Origin->userName = "user";
  Origin->password = "secret";
  Origin->flags = WEBORIGIN_CREDENTIALS;
  Origin->contentType = "text/css";
  A->SetWebOrigin(Origin, 1);
  A->UpdateDocumentType(0);
  ASSERT_EQ(A->GetFileType(0), FILETYPE_CSS);
  fileinfoclass* B = NewDoc();
  B->webOrigin = new fileinfoextraclass();
  B->webOrigin->address = "http://example.org/other.html";
  ASSERT_EQ(B->CopyFrom(A, 0), 0);
  ASSERT_NE(B->webOrigin, nullptr);
  ASSERT_NE(A->webOrigin, nullptr);
  EXPECT_NE(B->webOrigin, A->webOrigin);
  EXPECT_STREQ(B->webOrigin->address.text, "http://example.org/dir/site.php");
  EXPECT_STREQ(B->GetName(NAME_TAB_CAPTION | NAME_NO_MODIFIED_MARK), "site.php");
  EXPECT_EQ(B->CanReload(), 1);
  EXPECT_EQ(B->TestFlag(1), 1);
  EXPECT_STREQ(B->GetInfoText(8), "secret");
  B->UpdateDocumentType(0);
  EXPECT_EQ(B->GetFileType(0), FILETYPE_CSS);
  EXPECT_STREQ(A->GetName(NAME_TAB_CAPTION | NAME_NO_MODIFIED_MARK), "site.php");
  EXPECT_EQ(A->CanReload(), 1);
}

// The structure lines a fake engine result serves (a null one: a line the engine does not give).
std::vector<const char*>* FakeStructure = nullptr;
constexpr int FakeResult = 77;

ZUBInt FakeCount(ZUBInt Handle, ZUBInt Id) {
  return Handle == FakeResult && Id == ZUB_RESULT_STRUCTURE_LINES ? static_cast<ZUBInt>(FakeStructure->size()) : -1;
}
const char* FakeLine(ZUBInt Handle, ZUBInt Id, ZUBInt I) {
  if (Handle != FakeResult || Id != ZUB_RESULT_STRUCTURE_LINE || I < 0 ||
      static_cast<std::size_t>(I) >= FakeStructure->size()) {
    return nullptr;
  }
  return (*FakeStructure)[static_cast<std::size_t>(I)];
}

// A result taken over reads a structure text of up to STRUCTURE_READ_AT_ONCE lines at once; a longer one stays in
// the result until it is first asked for, and then reads the same as if it had been read at once.
TEST_F(Documents, ALargeResultsStructureTextIsReadWhenFirstAskedFor) {
  const ZUBEntryPointTable Saved = ZUBCalls;
  ZUBCalls.ZUBGetIntegerEZ = FakeCount;
  ZUBCalls.ZUBGetString2 = FakeLine;
  std::vector<std::string> Texts;
  for (int I = 0; I <= STRUCTURE_READ_AT_ONCE; ++I) {
    Texts.push_back(std::string(static_cast<std::size_t>(I % 9), ' ') + "<div id=\"d" + std::to_string(I) + "\">");
  }
  for (const bool Large : {false, true}) {
    SCOPED_TRACE(Large ? "one line more than is read at once" : "as many lines as are read at once");
    std::vector<const char*> Served;
    for (std::size_t I = 0; I < Texts.size() - (Large ? 0 : 1); ++I) {
      Served.push_back(Texts[I].c_str());
    }
    FakeStructure = &Served;
    fileinfoclass* D = NewDoc();
    ASSERT_EQ(D->SetResultHandle(FakeResult, RESULT_ADOPT), RESULT_HANDLE_SET);
    EXPECT_EQ(D->structureText == nullptr, Large);
    TEasyEditSource* Source = D->StructureSource();
    ASSERT_NE(Source, nullptr);
    EXPECT_EQ(Source, D->structureText);
    EXPECT_EQ(D->StructureSource(), Source);  // read once
    TEasyStrings* S = Source->Strings();
    ASSERT_EQ(S->Count(), static_cast<int>(Served.size()));
    for (std::size_t I = 0; I < Served.size(); I += 997) {
      ASSERT_EQ(S->GetStrRef(static_cast<int>(I)), Served[I]) << I;
    }
    EXPECT_EQ(S->GetStrRef(S->Count() - 1), Served.back());
    EXPECT_TRUE(Source->ReadOnly());
    // A result forgotten leaves nothing to read.
    (void)D->ClearResults(CLEAR_RESULTS | CLEAR_KEEP_HANDLE);
    EXPECT_EQ(D->StructureSource(), nullptr);
  }
  FakeStructure = nullptr;
  ZUBCalls = Saved;
}

TEST_F(Documents, TheStructureTextHoldsTheResultsLinesUpToTheFirstOneMissing) {
  const ZUBEntryPointTable Saved = ZUBCalls;
  ZUBCalls.ZUBGetIntegerEZ = FakeCount;
  ZUBCalls.ZUBGetString2 = FakeLine;
  // Lines longer than a piece of a read, empty lines, and many short ones.
  const std::string Long(3 << 20, 'x');
  std::vector<std::string> Many;
  for (int I = 0; I < 20000; ++I) {
    Many.push_back("  <li id=\"i" + std::to_string(I) + "\">");
  }
  std::vector<const char*> Lines = {"", "<html>", Long.c_str(), "", Long.c_str(), "<p>"};
  for (const std::string& M : Many) {
    Lines.push_back(M.c_str());
  }
  Lines.push_back("");
  struct {
    const char* Name;
    std::size_t Missing;  // the index of the first line not given (the size: none)
  } Cases[] = {{"every line given", Lines.size()}, {"a line missing", 4}, {"the first line missing", 0}};
  fileinfoclass* D = NewDoc();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<const char*> Served = Lines;
    if (C.Missing < Served.size()) {
      Served[C.Missing] = nullptr;
    }
    FakeStructure = &Served;
    ASSERT_EQ(D->LoadResultText(FakeResult, RESULTTEXT_STRUCTURE | RESULTTEXT_KEEP_DOCUMENT), RESULTTEXT_READ);
    ASSERT_NE(D->structureText, nullptr);
    TEasyStrings* S = D->structureText->Strings();
    ASSERT_EQ(S->Count(), static_cast<int>(C.Missing));
    for (std::size_t I = 0; I < C.Missing; ++I) {
      ASSERT_EQ(S->GetStrRef(static_cast<int>(I)), Lines[I]) << I;
    }
    EXPECT_TRUE(D->structureText->ReadOnly());
  }
  FakeStructure = nullptr;
  ZUBCalls = Saved;
}

}  // namespace

namespace {

// Runs Body in a child process and gives its exit code (-1 when it had to be killed after a few seconds).
int InChild(const std::function<int()>& Body) {
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::_exit(Body());
  }
  for (int I = 0; I < 1000; ++I) {
    int Status = 0;
    if (::waitpid(Child, &Status, WNOHANG) == Child) {
      return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }
    ::usleep(10000);
  }
  ::kill(Child, SIGKILL);
  ::waitpid(Child, nullptr, 0);
  return -1;
}

}  // namespace

TEST_F(Documents, ANamedPipeIsNeitherLoadedNorWaitedOn) {
  const std::string Pipe = File("pipe.html");
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  EXPECT_EQ(InChild([&] { return FileReadFailureReason(Pipe.c_str()) == "it is a named pipe, not a regular file" ? 0 : 1; }),
            0);
  EXPECT_EQ(InChild([&] { return NewDoc()->LoadFromFile(Pipe.c_str(), 0) == FILE_FAILED ? 0 : 1; }), 0);
  EXPECT_EQ(InChild([&] {
              FileStore Lines;
              return Lines.loadFile(Pipe.c_str(), "rb") != 1 ? 0 : 1;
            }),
            0);
}

// A file the user may write, in a folder the user may not write: saved in place, with the old content kept in the
// user's temporary folder only while the new one is written. Run as "nobody" when the tests run as the superuser,
// whom folder permissions do not hold back.
TEST_F(Documents, AWritableFileInAFolderThatTakesNoNewFileIsSavedInPlace) {
  char Base[] = "/tmp/zubq-inplace-XXXXXX";
  ASSERT_NE(::mkdtemp(Base), nullptr);
  const std::string Root = Base;
  const std::string Locked = Root + "/locked";
  const std::string Copies = Root + "/copies";
  ASSERT_EQ(::mkdir(Locked.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(Copies.c_str(), 0777), 0);
  ::chmod(Root.c_str(), 0755);
  ::chmod(Copies.c_str(), 0777);
  WriteAll(Locked + "/open.html", "old text that is longer than the new one\n");
  WriteAll(Locked + "/closed.html", "kept\n");
  // A name as long as the file system takes: the copy of its old content must still get a name.
  const std::string Long = std::string(249, 'l') + ".html";
  WriteAll(Locked + "/" + Long, "old\n");
  ::chmod((Locked + "/" + Long).c_str(), 0666);
  ::chmod((Locked + "/open.html").c_str(), 0666);
  ::chmod((Locked + "/closed.html").c_str(), 0644);
  const bool Root0 = ::geteuid() == 0;
  if (!Root0) {
    ::chmod(Locked.c_str(), 0555);
  }
  const int Result = InChild([&] {
    if (Root0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      return 10;
    }
    if (::access(Locked.c_str(), W_OK) == 0) {
      return 11;  // the folder is writable after all: nothing to show
    }
    ::setenv("ZUBQ_TEMP", Copies.c_str(), 1);
    int Failed = 0;
    Failed |= WriteFileReplacing(Locked + "/open.html", "new\n") == FILE_DONE ? 0 : 1;
    Failed |= WriteFileReplacing(Locked + "/closed.html", "lost\n") == FILE_FAILED ? 0 : 2;
    Failed |= WriteFileReplacing(Locked + "/missing.html", "new\n") == FILE_FAILED ? 0 : 4;
    Failed |= WriteFileReplacing(Locked + "/" + Long, "new\n") == FILE_DONE ? 0 : 8;
    Failed |= WriteFileReplacing(Locked + "/closed.html", "lost\n") == FILE_FAILED &&
                      LastSaveFailureReason() == "Permission denied"
                  ? 0
                  : 16;
    return Failed;
  });
  if (Result == 10) {
    GTEST_SKIP() << "the superuser's rights cannot be dropped here";
  }
  EXPECT_EQ(Result, 0);
  EXPECT_EQ(ReadAll(Locked + "/open.html"), "new\n");
  EXPECT_EQ(ReadAll(Locked + "/closed.html"), "kept\n");
  EXPECT_EQ(ReadAll(Locked + "/" + Long), "new\n");
  EXPECT_FALSE(std::filesystem::exists(Locked + "/missing.html"));
  EXPECT_TRUE(std::filesystem::is_empty(Copies)) << "the copy of the old content is removed after the save";
  int Others = 0;
  for (const auto& E : std::filesystem::directory_iterator(Locked)) {
    Others += E.path().filename() != "open.html" && E.path().filename() != "closed.html" && E.path().filename() != Long
                  ? 1
                  : 0;
  }
  EXPECT_EQ(Others, 0);
  ::chmod(Locked.c_str(), 0755);
  std::filesystem::remove_all(Root);
}

namespace {

// The files in Folder whose name holds Part.
int FilesNamed(const std::string& Folder, const char* Part) {
  int N = 0;
  for (const auto& E : std::filesystem::directory_iterator(Folder)) {
    N += E.path().filename().string().find(Part) != std::string::npos ? 1 : 0;
  }
  return N;
}

// Runs Body in a child whose files may grow to Limit bytes at most (as a disk that fills would stop them).
int InChildWithFileLimit(rlim_t Limit, const std::function<int()>& Body) {
  return InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit Small{};
    if (::getrlimit(RLIMIT_FSIZE, &Small) != 0) {
      return 90;
    }
    Small.rlim_cur = Limit;
    return ::setrlimit(RLIMIT_FSIZE, &Small) == 0 ? Body() : 91;
  });
}

}  // namespace

// Two names of one file: a save through either writes the file itself, so the other shows the edit; a write that
// fails (the disk takes no more) puts the old bytes back, through both names, and says so.
TEST_F(Documents, AFileWithASecondNameIsSavedInItselfAndAFailedWriteKeepsTheOldBytes) {
  const std::string A = File("hl-a.html");
  const std::string B = File("hl-b.html");
  const std::string Copies = File("copies");
  std::filesystem::create_directories(Copies);
  WriteAll(A, "<p>old</p>\n");
  ::chmod(A.c_str(), 0640);
  ASSERT_EQ(::link(A.c_str(), B.c_str()), 0);
  struct stat Before {};
  ASSERT_EQ(::stat(A.c_str(), &Before), 0);

  fileinfoclass* D = NewDoc();
  SetText(*D, {"<p>edited\tthrough a, \xC3\xA9t\xC3\xA9</p>"});
  prg->editorOptions->saveFileFormat = 2;
  ASSERT_EQ(D->SaveToFile(A.c_str(), 0), 0);
  const std::string Edited = "<p>edited\tthrough a, \xC3\xA9t\xC3\xA9</p>\n";
  EXPECT_EQ(ReadAll(B), Edited);
  struct stat After {};
  ASSERT_EQ(::stat(A.c_str(), &After), 0);
  EXPECT_EQ(After.st_ino, Before.st_ino);
  EXPECT_EQ(After.st_nlink, 2u);
  EXPECT_EQ(After.st_mode & 07777, 0640u);
  EXPECT_EQ(FilesNamed(Dir, ".before-save-") + FilesNamed(Dir, ".~zubsave") + FilesNamed(Copies, ""), 0);

  // The disk fills: while the new text is written over the old (the copy of the old is small enough), and before
  // even the copy of the old text can be kept (the file is already larger than the disk takes more of).
  struct Case {
    std::string Old;
    std::size_t NewSize;
    const char* Note;
  };
  const std::string Kept = "\"" + A + "\" keeps its previous content.";
  for (const Case& C : {Case{"<p>old\tshort, \xC3\xA9</p>\n", 64 << 10, Kept.c_str()},
                        Case{std::string(8 << 10, 'o') + "\n", 64 << 10, ""}}) {
    WriteAll(B, C.Old);
    const std::string New(C.NewSize, 'n');
    const int Result = InChildWithFileLimit(4096, [&] {
      ::setenv("ZUBQ_TEMP", Copies.c_str(), 1);  // where the copy goes when it cannot go beside the file
      if (WriteFileReplacing(A, New) != FILE_FAILED) {
        return 1;
      }
      if (LastSaveFailureReason() != "File too large") {
        return 2;
      }
      return LastSaveFailureNote() == C.Note ? 0 : 3;
    });
    EXPECT_EQ(Result, 0) << C.Old.size();
    EXPECT_EQ(ReadAll(A), C.Old);
    EXPECT_EQ(ReadAll(B), C.Old);
    EXPECT_EQ(FilesNamed(Dir, ".before-save-") + FilesNamed(Dir, ".~zubsave") + FilesNamed(Copies, ""), 0);
  }

  // Extended attributes (an ACL is kept as one) stay with a file saved in itself.
  const std::string X = File("tagged.html");
  WriteAll(X, "old\n");
  if (::setxattr(X.c_str(), "user.zubq.tag", "kept", 4, 0) == 0) {
    ASSERT_EQ(WriteFileReplacing(X, "new\n"), FILE_DONE);
    char Value[8] = {};
    EXPECT_EQ(::getxattr(X.c_str(), "user.zubq.tag", Value, sizeof Value), 4);
    EXPECT_STREQ(Value, "kept");
    EXPECT_EQ(ReadAll(X), "new\n");
  }
}

// A file of another owner that the user may write, in a folder the user may write: saved in itself, so that it
// keeps its owner. Run as "nobody" on a file of the superuser's, which needs the tests to run as the superuser.
TEST_F(Documents, AFileOfAnotherOwnerKeepsItsOwner) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "a file of another owner needs the superuser to make";
  }
  char Base[] = "/tmp/zubq-owner-XXXXXX";
  ASSERT_NE(::mkdtemp(Base), nullptr);
  const std::string Root = Base;
  ::chmod(Root.c_str(), 0777);
  const std::string Path = Root + "/shared.html";
  WriteAll(Path, "<p>the owner's</p>\n");
  ::chmod(Path.c_str(), 0666);
  ASSERT_EQ(::chown(Path.c_str(), 0, 0), 0);
  const int Result = InChild([&] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
      return 10;
    }
    ::setenv("ZUBQ_TEMP", (Root + "/copies").c_str(), 1);
    return WriteFileReplacing(Path, "<p>nobody's edit</p>\n") == FILE_DONE ? 0 : 1;
  });
  if (Result == 10) {
    std::filesystem::remove_all(Root);
    GTEST_SKIP() << "the superuser's rights cannot be dropped here";
  }
  EXPECT_EQ(Result, 0);
  struct stat St {};
  ASSERT_EQ(::stat(Path.c_str(), &St), 0);
  EXPECT_EQ(St.st_uid, 0u);
  EXPECT_EQ(St.st_gid, 0u);
  EXPECT_EQ(ReadAll(Path), "<p>nobody's edit</p>\n");
  EXPECT_EQ(FilesNamed(Root, ".before-save-") + FilesNamed(Root, ".~zubsave"), 0);
  std::filesystem::remove_all(Root);
}
