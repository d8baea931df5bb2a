// Target list files: the golden file of a one-target list, a round trip of every field, the older line format,
// every reader failure with its message, the version notices and the open and save dialogs.
#include "BatchTestSupport.h"

#include "core/Fileinfoextraclass.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>

namespace {

class TargetLists : public BatchTest {
protected:
  std::string ListFile(const char* Name) { return Dir + "/lists/" + Name; }
  int Read(const std::string& Path) { return ReadTargetList(&Host, Targets(), Path.c_str(), nullptr); }
  std::vector<TDialogRequest> Boxes() { return Dialogs.Shown(); }
};

const char LoadError[] = "An error occurred trying to load the target list \"";

}  // namespace

TEST_F(TargetLists, OneFileTargetIsWrittenAsNineLines) {
  Add("/site/index.html", TARGET_KIND_FILE);
  const std::string File = ListFile("one.lst");
  std::filesystem::create_directories(Dir + "/lists");
  ASSERT_EQ(WriteTargetList(&Host, Targets(), File.c_str()), 0);
  EXPECT_EQ(BatchTest::Read(File),
            "<ZUBBATCHWIZARDTARGETLIST>\r\nVERSION=5\r\n<OPTIONS>\r\n</OPTIONS>\r\n<TARGET>\r\nFLAGS=1069547537\r\n"
            "TARGET=/site/index.html\r\n</TARGET>\r\n</ZUBBATCHWIZARDTARGETLIST>\r\n");
  EXPECT_EQ(Targets()->setUnchanged(1), 1);  // saved
}

TEST_F(TargetLists, EveryFieldSurvivesARoundTrip) {
  auto* Origin = new fileinfoextraclass;
  Origin->address.assign("http://example.test/docs/");
  Origin->userAgent.assign("Checker/1.0");
  Origin->userName.assign("ann");
  Origin->password.assign("s3cret");
  Origin->SetUseCredentials(true, 1);
  batchwiztargetclass* U = nullptr;
  ASSERT_EQ(AddTarget(Targets(), Origin, TARGET_KIND_ORIGIN | ADD_NO_ROW, &U), ADD_DONE);
  U->targetFlags |= TARGET_FOLLOW_LINKS;
  ASSERT_EQ(U->setString("http://example.test/docs/", TSET_LIMIT_TO), 0);
  ASSERT_EQ(U->setString("HTML,PHP", TSET_EXTENSIONS), 0);
  U->followDepthLimit = 3;
  Add(Dir, TARGET_KIND_DIRECTORY | TARGET_KIND_WITH_SUB);
  batchwizclass2 Options;
  Options.slots[0].assign("/r/report.html");
  Options.slots[1].assign("/r/style.css");
  Options.slots[2].assign(";draft;old");
  Options.slots[3].assign("/r/footer.html");
  ASSERT_EQ(Settings().SetCurrentListOptions(&Options), 0);
  const std::string File = ListFile("all.lst");
  std::filesystem::create_directories(Dir + "/lists");
  ASSERT_EQ(WriteTargetList(&Host, Targets(), File.c_str()), 0);
  ASSERT_EQ(Settings().SetCurrentListOptions(nullptr), 0);

  ASSERT_EQ(Read(File), TARGETLIST_READ);
  ASSERT_EQ(Targets()->getCount(), 2);
  batchwiztargetclass* R = Target(0);
  ASSERT_NE(R->webOrigin, nullptr);
  EXPECT_STREQ(R->targetText.text, "http://example.test/docs/");
  EXPECT_EQ(R->targetFlags, TARGET_DEFAULT_FLAGS | TARGET_URL | TARGET_FOLLOW_LINKS);
  EXPECT_STREQ(R->webOrigin->userAgent.text, "Checker/1.0");
  EXPECT_STREQ(R->webOrigin->userName.text, "ann");
  EXPECT_STREQ(R->webOrigin->password.text, "s3cret");
  EXPECT_EQ(fileinfoextraclass::UsesCredentials(R->webOrigin, 1), 1);
  EXPECT_STREQ(R->followLimitTo->text, "http://example.test/docs/");
  EXPECT_STREQ(R->followExtensions->text, "HTML,PHP");
  EXPECT_EQ(R->followDepthLimit, 3);
  EXPECT_TRUE(Target(1)->has(TARGET_DIRECTORY));
  EXPECT_TRUE(Target(1)->has(TARGET_INCLUDE_SUB));
  EXPECT_EQ(Target(1)->followDepthLimit, -1);
  ASSERT_NE(Settings().listOptions, nullptr);
  for (int Slot = 1; Slot <= 4; ++Slot) {
    EXPECT_STREQ(Settings().listOptions->slot(Slot).text, Options.slot(Slot).text);
  }
  EXPECT_TRUE(Boxes().empty());  // a current list shows no notice
}

// Names a folder crawl finds may hold line breaks and other control characters: each reads back exactly, and no
// name adds a line (or a target) of its own. Names the lines can hold are written as they are.
TEST_F(TargetLists, NamesWithLineBreaksReadBackExactlyAndAddNoLines) {
  const std::vector<std::string> Names = {"/site/new\nline.html", "/site/tab\tand\rcr.html",
                                          "/site/a\r\nFLAGS=0\r\nTARGET=injected.html", "/site/100%.html",
                                          "/site/%0A.html"};
  for (const std::string& Name : Names) {
    Add(Name, TARGET_KIND_FILE);
  }
  auto* Origin = new fileinfoextraclass;
  Origin->address.assign("http://example.test/\r\n</FIEC>");
  Origin->userAgent.assign("Agent\r\nURL=http://elsewhere.test/");
  batchwiztargetclass* U = nullptr;
  ASSERT_EQ(AddTarget(Targets(), Origin, TARGET_KIND_ORIGIN | ADD_NO_ROW, &U), ADD_DONE);
  ASSERT_EQ(U->setString("http://example.test/\n", TSET_LIMIT_TO), 0);
  batchwizclass2 Options;
  Options.slots[2].assign(";draft\r\nHTMLREPORTFILENAME=/tmp/other.html");
  ASSERT_EQ(Settings().SetCurrentListOptions(&Options), 0);
  const std::string File = ListFile("names.lst");
  std::filesystem::create_directories(Dir + "/lists");
  ASSERT_EQ(WriteTargetList(&Host, Targets(), File.c_str()), 0);
  ASSERT_EQ(Settings().SetCurrentListOptions(nullptr), 0);
  const std::string Text = BatchTest::Read(File);
  EXPECT_NE(Text.find("\r\nTARGET=/site/100%.html\r\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("\r\nTARGET=/site/%0A.html\r\n"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("injected"), Text.rfind("injected"));
  EXPECT_EQ(Text.find("\r\nTARGET=injected"), std::string::npos) << Text;

  ASSERT_EQ(Read(File), TARGETLIST_READ);
  ASSERT_EQ(Targets()->getCount(), static_cast<int>(Names.size()) + 1);
  std::vector<std::string> Back;
  for (int I = 0; I < Targets()->getCount(); ++I) {
    Back.emplace_back(Target(I)->targetText.text);
  }
  for (const std::string& Name : Names) {
    EXPECT_NE(std::find(Back.begin(), Back.end(), Name), Back.end()) << Name;
  }
  batchwiztargetclass* R = Target(0);
  ASSERT_NE(R->webOrigin, nullptr);
  EXPECT_STREQ(R->webOrigin->address.text, "http://example.test/\r\n</FIEC>");
  EXPECT_STREQ(R->webOrigin->userAgent.text, "Agent\r\nURL=http://elsewhere.test/");
  EXPECT_STREQ(R->followLimitTo->text, "http://example.test/\n");
  EXPECT_STREQ(Settings().listOptions->slot(3).text, ";draft\r\nHTMLREPORTFILENAME=/tmp/other.html");
  EXPECT_EQ(Settings().listOptions->slot(1).length, 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(TargetLists, CountsInTheFileAreShownAndOldVersionsAreNoticed) {
  struct Case {
    const char* name;
    const char* version;
    const char* caption;
  };
  const Case Cases[] = {{"current", "VERSION=5\r\n", nullptr},
                        {"older", "VERSION=4\r\n", "Quillon: Old Format Target List"},
                        {"newer", "VERSION=6\r\nVERSION=4\r\n", "Quillon: New Format Target List"},
                        {"none", "", nullptr}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.name);
    TScriptedDialogs Boxes;
    TScopedDialogService Use(Boxes);
    const std::string File = ListFile("counts.lst");
    Write(File, std::string("<ZUBBATCHWIZARDTARGETLIST>\r\n") + C.version +
                    "<TARGET>\nFLAGS=17\nTARGET=/a/b.html\nERRORS=4\nWARNINGS=0\nFLDEPTHLIMIT=-7\nJUNK=1\n"
                    "</TARGET>\n</ZUBBATCHWIZARDTARGETLIST>\n");
    ASSERT_EQ(Read(File), TARGETLIST_READ);
    ASSERT_EQ(Targets()->getCount(), 1);
    EXPECT_STREQ(Target(0)->getString(TGET_RESULTS), "04e,00w,00b,00m");
    EXPECT_EQ(Target(0)->followDepthLimit, -1);
    const auto Shown = Boxes.Shown();
    if (C.caption == nullptr) {
      EXPECT_TRUE(Shown.empty());
    } else {
      ASSERT_EQ(Shown.size(), 1u);
      EXPECT_EQ(Shown[0].Caption, C.caption);
      EXPECT_NE(Shown[0].Flags & MB_SETFOREGROUND, 0u);
    }
  }
}

TEST_F(TargetLists, TheOlderLineFormatIsConverted) {
  const std::string File = ListFile("old.txt");
  Write(File,
        "File: /site/a.html\r\n\r\n\r\nfile: /site/b.html\ndir : /site/sub\nURL : http://h/x.html\n"
        "Note: skipped\nFile: /site/a.html\n");
  ASSERT_EQ(Read(File), TARGETLIST_READ);
  ASSERT_EQ(Targets()->getCount(), 4);
  EXPECT_TRUE(Target(0)->has(TARGET_URL));
  EXPECT_TRUE(Target(1)->has(TARGET_DIRECTORY));
  EXPECT_STREQ(Target(2)->targetText.text, "/site/a.html");
  EXPECT_STREQ(Target(3)->targetText.text, "/site/b.html");
  const auto Shown = Boxes();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Caption, "Quillon: Old Format");
  EXPECT_EQ(Settings().listOptions->slot(1).length, 0);  // an empty record is current
}

TEST_F(TargetLists, EveryReaderFailureLeavesAnEmptyListAndNoName) {
  struct Case {
    const char* name;
    const char* text;
    int code;
  };
  const Case Cases[] = {
      {"neither format", "hello\nworld\n", TARGETLIST_NO_FORMAT},
      {"no end tag", "<ZUBBATCHWIZARDTARGETLIST>\nVERSION=5\n<TARGET>\nFLAGS=17\nTARGET=/a\n</TARGET>\n",
       TARGETLIST_NO_END_TAG},
      {"open target", "<ZUBBATCHWIZARDTARGETLIST>\n<TARGET>\nFLAGS=17\n", TARGETLIST_OPEN_BLOCK},
      {"open options", "<ZUBBATCHWIZARDTARGETLIST>\n<OPTIONS>\nHTMLREPORTFILENAME=x\n", TARGETLIST_OPEN_BLOCK},
      {"open web block", "<ZUBBATCHWIZARDTARGETLIST>\n<TARGET>\n<FIEC>\nURL=http://h/\n", TARGETLIST_BAD_WEB_BLOCK},
      {"old line without separator", "File: /a.html\nnothing here\n", TARGETLIST_BAD_OLD_LINE},
      {"flags not a number",
       "<ZUBBATCHWIZARDTARGETLIST>\n<TARGET>\nFLAGS=notanumber\nTARGET=/a\n</TARGET>\n"
       "</ZUBBATCHWIZARDTARGETLIST>\n",
       TARGETLIST_BAD_NUMBER},
      {"empty flags",
       "<ZUBBATCHWIZARDTARGETLIST>\n<TARGET>\nFLAGS=\nTARGET=/a\n</TARGET>\n"
       "</ZUBBATCHWIZARDTARGETLIST>\n",
       TARGETLIST_BAD_NUMBER},
      {"malformed escape",
       "<ZUBBATCHWIZARDTARGETLIST>\n<TARGET>\nFLAGS=17\nTARGET%=/a%G1\n</TARGET>\n"
       "</ZUBBATCHWIZARDTARGETLIST>\n",
       TARGETLIST_BAD_VALUE},
      {"depth with a tail",
       "<ZUBBATCHWIZARDTARGETLIST>\n<TARGET>\nFLAGS=17\nFLDEPTHLIMIT=3x\nTARGET=/a\n"
       "</TARGET>\n</ZUBBATCHWIZARDTARGETLIST>\n",
       TARGETLIST_BAD_NUMBER},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.name);
    TScriptedDialogs Boxes;
    TScopedDialogService Use(Boxes);
    Add("/keep/me.html", TARGET_KIND_FILE);
    const std::string File = ListFile("bad.lst");
    Write(File, C.text);
    StrStore Name(File.c_str());
    EXPECT_EQ(OpenTargetListFile(&Host, Targets(), Name, nullptr, 0), C.code);
    EXPECT_EQ(Targets()->getCount(), 0);
    EXPECT_EQ(Name.length, 0);
    const auto Shown = Boxes.Shown();
    ASSERT_FALSE(Shown.empty());
    EXPECT_EQ(Shown.back().Caption, "Quillon: Cannot Open Target List");
    EXPECT_EQ(Shown.back().Text.rfind(LoadError, 0), 0u);
    EXPECT_NE(Shown.back().Flags & MB_ICONERROR, 0u);
  }
  StrStore Missing((Dir + "/lists/missing.lst").c_str());
  EXPECT_EQ(OpenTargetListFile(&Host, Targets(), Missing, nullptr, 0), TARGETLIST_CANNOT_OPEN);
}

TEST_F(TargetLists, TheDialogsAppendTheExtensionAndAskBeforeOverwritingAnotherFile) {
  std::filesystem::create_directories(Dir + "/lists");
  Add("/site/a.html", TARGET_KIND_FILE);
  // Save As with a name without extension saves "<name>.lst".
  StrStore Name;
  Host.SaveAnswer = ListFile("mine");
  EXPECT_EQ(SaveTargetListFile(&Host, Targets(), Name, LISTFILE_DIALOG_WHEN_EMPTY), 0);
  EXPECT_EQ(std::string(Name.text), ListFile("mine.lst"));
  EXPECT_TRUE(std::filesystem::exists(ListFile("mine.lst")));
  // Saving under the open list's own name asks nothing; another existing file asks, and No cancels.
  EXPECT_EQ(SaveTargetListFile(&Host, Targets(), Name, LISTFILE_DIALOG), 0);
  EXPECT_TRUE(Boxes().empty());
  Write(ListFile("other.lst"), "x");
  Host.SaveAnswer = ListFile("other.lst");
  Dialogs.QueueAnswer(IDNO);
  EXPECT_EQ(SaveTargetListFile(&Host, Targets(), Name, LISTFILE_DIALOG), TARGETLIST_CANCELLED);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].Caption, "Quillon: File Already Exists");
  EXPECT_EQ(BatchTest::Read(ListFile("other.lst")), "x");
  // Opening through the dialog appends the extension too; a cancelled dialog opens nothing.
  Host.OpenAnswer = ListFile("mine");
  StrStore Open;
  EXPECT_EQ(OpenTargetListFile(&Host, Targets(), Open, nullptr, LISTFILE_DIALOG_WHEN_EMPTY), 0);
  EXPECT_EQ(std::string(Open.text), ListFile("mine.lst"));
  EXPECT_EQ(Host.DialogTitles.back(), "Select Target List to Open");
  EXPECT_EQ(std::string(Settings().lastOpenDirectory.text), Dir + "/lists");
  Host.OpenAnswer.reset();
  EXPECT_EQ(OpenTargetListFile(&Host, Targets(), Open, nullptr, LISTFILE_DIALOG), TARGETLIST_CANCELLED);
  StrStore Empty;
  EXPECT_EQ(SaveTargetListFile(nullptr, Targets(), Empty, 0), TARGETLIST_NO_NAME);
}

// A disk that takes no more (the file size limit stands in for a full one): the box names the system's reason and
// the old list stays whole.
TEST_F(TargetLists, ASaveOnAFullDiskNamesTheReasonAndKeepsTheOldList) {
  std::filesystem::create_directories(Dir + "/lists");
  const std::string File = ListFile("full.lst");
  Write(File, "old list");
  for (int I = 0; I < 100; ++I) {
    Add("/site/page" + std::to_string(I) + ".html", TARGET_KIND_FILE);
  }
  StrStore Name(File.c_str());
  const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Saved), 0);
  rlimit Small = Saved;
  Small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
  const int Result = SaveTargetListFile(&Host, Targets(), Name, 0);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Saved), 0);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_EQ(Result, TARGETLIST_WRITE_FAILED);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].Text, "The target list could not be saved to \"" + File +
                                 "\" (File too large). Check the path, filename, and disk access rights.");
  EXPECT_EQ(BatchTest::Read(File), "old list");
}

TEST_F(TargetLists, AFailedSaveKeepsTheOldFile) {
  std::filesystem::create_directories(Dir + "/lists");
  const std::string File = ListFile("kept.lst");
  Write(File, "old contents");
  std::filesystem::permissions(File, std::filesystem::perms::owner_read);
  Add("/site/a.html", TARGET_KIND_FILE);
  StrStore Name(File.c_str());
  EXPECT_EQ(SaveTargetListFile(&Host, Targets(), Name, 0), TARGETLIST_WRITE_FAILED);
  EXPECT_EQ(BatchTest::Read(File), "old contents");
  std::filesystem::permissions(File, std::filesystem::perms::owner_all);
}

// A Save As to a place that takes no file (here a folder that is a file, which no user may write into) says so,
// and the list keeps its name and its unsaved changes, so that the question on closing still comes.
TEST_F(TargetLists, ASaveAsThatCannotBeWrittenIsToldAndKeepsTheListsNameAndChanges) {
  std::filesystem::create_directories(Dir + "/lists");
  Add("/site/a.html", TARGET_KIND_FILE);
  StrStore Name;
  Host.SaveAnswer = ListFile("mine.lst");
  ASSERT_EQ(SaveTargetListFile(&Host, Targets(), Name, LISTFILE_DIALOG), 0);
  Add("/site/b.html", TARGET_KIND_FILE);
  ASSERT_EQ(Targets()->settings.getInt(PAM_UNCHANGED), 0);
  const std::string Unwritable = ListFile("mine.lst") + "/inside.lst";
  Host.SaveAnswer = Unwritable;
  EXPECT_EQ(SaveTargetListFile(&Host, Targets(), Name, LISTFILE_DIALOG), TARGETLIST_WRITE_FAILED);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].Caption, "Quillon: Save Failed");
  EXPECT_NE(Boxes()[0].Text.find("\"" + Unwritable + "\" (Not a directory)."), std::string::npos) << Boxes()[0].Text;
  EXPECT_EQ(std::string(Name.text), ListFile("mine.lst"));
  EXPECT_EQ(Targets()->settings.getInt(PAM_UNCHANGED), 0);
}
