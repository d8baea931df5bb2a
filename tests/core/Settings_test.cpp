// Settings load and save: the first start's store, reading back, odd stored values and the failure paths.
#include "SettingsTestSupport.h"

#include "core/Batchwizclass.h"
#include "core/Commandqueue.h"
#include "core/Ekregistryex.h"
#include "core/Inserterclass.h"
#include "core/Parserclass.h"
#include "core/Settings.h"
#include "core/Timeutils.h"

#include "platform/graphics/Graphics.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The tests put odd or missing values into a registry of their own, run LoadSettings and
// SaveSettings, and check both the settings objects and the store. A restart of the program is
// played by Root.reset() followed by MakeRoot(), with the registry left in place. Values meant for
// a load must therefore be written before LoadSettings runs. Inside the fixture's tests Root means
// the fixture's root object, while the helpers here use this key path of the same name.
const std::string Root = std::string("\\") + SETTINGS_ROOT;

// Key is appended to the settings root, so it is either empty, for the root key itself, or begins
// with a backslash.
void WriteInt(const std::string& Key, const char* Name, int Value) {
  EkRegistryEx Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_EQ(Reg.OpenKeyEx(Root + Key, true), 1);
  ASSERT_TRUE(Reg.WriteIntegerEx(Name, Value));
}

void WriteText(const std::string& Key, const char* Name, const char* Value) {
  EkRegistryEx Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_EQ(Reg.OpenKeyEx(Root + Key, true), 1);
  ASSERT_TRUE(Reg.WriteStringEx(Name, Value));
}

// The placeholder stays in Value when nothing can be read, which lets a test tell a missing value
// from a stored empty text. A key that cannot be opened ends the same way.
std::string ReadText(const std::string& Key, const char* Name) {
  EkRegistryEx Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  Reg.OpenKeyReadOnlyEx(Root + Key);
  StrStore Value("<missing>");
  Reg.ReadStrStoreEx(Name, Value, 0);
  return Value.text;
}

// Returns -12345 for a value that does not exist. Tests compare with that number to show that
// nothing was stored.
int ReadInt(const std::string& Key, const char* Name) {
  EkRegistryEx Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  Reg.OpenKeyReadOnlyEx(Root + Key);
  int Value = -12345;
  if (!Reg.ValueExists(Name)) {
    return Value;
  }
  Reg.ReadIntegerEx(Name, Value);
  return Value;
}

// Binary mode keeps the line breaks as they are in the file. A file that cannot be opened gives an
// empty string, so the comparison with the golden text fails instead of passing unnoticed.
std::string ReadFile(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// The start-up sequence of the program up to the point where the settings exist, then the save of a shutdown.
int FirstStartSequence() {
  // All steps go through prg, so MakeRoot must have run. The parsers are set up between load and
  // save.
  prg->volatileState->CreateSharedSources(SHARED_SOURCES_CREATE);
  const int Loaded = LoadSettings();
  InitParsers(prg->volatileState->documentTypes);
  const int Saved = SaveSettings();
  // Both calls return 1 on success, and the sequence counts as good only if both do.
  return Loaded == 1 && Saved == 1 ? 1 : 0;
}

}  // namespace

TEST_F(SettingsTest, FirstStartWritesTheGoldenStore) {
  MakeRoot();
  ASSERT_EQ(FirstStartSequence(), 1);
  const std::string Actual = Dump();
  const std::string GoldenName = std::string(ZUBQ_TEST_DATA_DIR) + "/golden/FirstStartStore.txt";
  const std::string Expected = ReadFile(GoldenName);
  if (Actual != Expected) {
    // The actual dump is left beside the golden file, so the two can be compared and an intended
    // change taken over.
    std::ofstream(GoldenName + ".new", std::ios::binary) << Actual;
  }
  EXPECT_EQ(Actual, Expected) << "the store differs; see " << GoldenName << ".new";

  // The first run is marked and its command queued; no update check is due on the day of installation.
  EXPECT_TRUE(prg->volatileState->stateFlags.has(VSF::FirstRun));
  ASSERT_EQ(prg->volatileState->commandQueue.getCount(), 1);
  EXPECT_STREQ(prg->volatileState->commandQueue.getString(0), FIRST_RUN_COMMAND);
  EXPECT_FALSE(prg->volatileState->stateFlags.has(VSF::UpdateCheckDue));
  // The load has stored 0 here, which is what makes the next start an ordinary one.
  EXPECT_EQ(ReadInt("", "FirstTimeAfterInstall"), 0);
  EXPECT_EQ(prg->editorOptions->editorFont->Size(), 10);
  EXPECT_EQ(prg->volatileState->documentTypes->getCount(), 28);
}

TEST_F(SettingsTest, SecondLoadReadsBackWhatWasSaved) {
  MakeRoot();
  ASSERT_EQ(FirstStartSequence(), 1);
  // Change a value of each kind, save, and start again.
  prg->interface->mainFormLeft = 77;
  prg->interface->editorSplit = 0.25f;
  prg->interface->flags2.set(IF2::UserInserter, true);
  prg->editorOptions->tabStops.assign("4,8");
  prg->editorOptions->editorFont->SetName("Arial");
  prg->batchWizard->jobSubtype.assign("Strict");
  prg->tools->lastToolFile.assign("/home/a b/c.html");
  ASSERT_EQ(SaveSettings(), 1);
  const std::string Saved = Dump();
  // MakeRoot builds the new object before the assignment destroys the old one, and destroying a
  // root sets prg to null. The old root therefore has to go first, or prg could end up null with a
  // new root in place.
  Root.reset();

  MakeRoot();
  ASSERT_EQ(LoadSettings(), 1);
  InitParsers(prg->volatileState->documentTypes);
  EXPECT_EQ(Dump(), Saved);  // nothing was missing, so nothing was written
  EXPECT_EQ(prg->interface->mainFormLeft, 77);
  // Loading also hands the stored left edge to the volatile state as the normal position.
  EXPECT_EQ(prg->volatileState->normalLeft, 77);
  EXPECT_FLOAT_EQ(prg->interface->editorSplit, 0.25f);
  EXPECT_TRUE(prg->interface->flags2.has(IF2::UserInserter));
  EXPECT_STREQ(prg->editorOptions->tabStops.text, "4,8");
  EXPECT_EQ(prg->editorOptions->editorFont->Name(), "Arial");
  EXPECT_STREQ(prg->batchWizard->jobSubtype.text, "Strict");
  EXPECT_STREQ(prg->tools->lastToolFile.text, "/home/a b/c.html");
  EXPECT_EQ(prg->volatileState->commandQueue.getCount(), 0);  // not the first run any more
  EXPECT_FALSE(prg->volatileState->stateFlags.has(VSF::FirstRun));
  // Saving what was just loaded must leave the store as it was, so load and save agree on every
  // value they handle.
  ASSERT_EQ(SaveSettings(), 1);
  EXPECT_EQ(Dump(), Saved);
}

// A start that was killed before its close stored no window bounds: the next start lays the window out as a first
// start does, not in the small default size that a read-back default would have left in the store.
TEST_F(SettingsTest, AStartKilledBeforeItsCloseLeavesNoWindowBoundsBehind) {
  MakeRoot();
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_FALSE(prg->interface->mainFormBoundsStored);
  Root.reset();  // killed: nothing saved

  MakeRoot();
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_FALSE(prg->interface->mainFormBoundsStored);
  // Loading writes defaults for other missing values but not for the window bounds, so this one is
  // still absent after two starts.
  EXPECT_EQ(ReadInt("\\Editor\\Interface", "MainFormWidth"), -12345);
  prg->interface->mainFormWidth = 1234;
  ASSERT_EQ(SaveSettings(), 1);  // a close stores them
  Root.reset();

  MakeRoot();
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_TRUE(prg->interface->mainFormBoundsStored);
  EXPECT_EQ(prg->interface->mainFormWidth, 1234);
}

TEST_F(SettingsTest, DefaultFilesTheProgramWritesGoToTheUserDataFolderNotBesideTheProgram) {
  MakeRoot();
  ASSERT_EQ(FirstStartSequence(), 1);
  // The fixture points XDG_DATA_HOME at its own data folder, which makes the expected place known
  // and keeps the user's real folder out of the test.
  const std::string Data = Dir + "/data/ZUB Quillon";
  EXPECT_EQ(std::string(UserDataFolderOfProcess().text), Data);
  EXPECT_TRUE(std::filesystem::is_directory(Data));  // made on first use
  EXPECT_STREQ(prg->editorOptions->scratchPad1File.text, (Data + "/scratchpad1.txt").c_str());
  EXPECT_STREQ(prg->editorOptions->scratchPad2File.text, (Data + "/scratchpad2.txt").c_str());
  EXPECT_STREQ(prg->batchWizard->getString(BWGET_REPORT)->text, (Data + "/batchreport.html").c_str());
  EXPECT_STREQ(prg->batchWizard->textReportFileName.text, (Data + "/batchreport.txt").c_str());
  EXPECT_EQ(prg->editorOptions->saveFileFormat, 2);  // LF line breaks for new settings
  Root.reset();

  // Stored names and a stored line-break choice are the user's and stay as they are.
  WriteText("\\Editor\\Options", "ScratchPad1FilenameV60", "/srv/pads/one.txt");
  WriteText("\\Editor\\BatchWizard", "DefaultHTMLResultsFilenameV60", "/srv/reports/r.html");
  WriteInt("\\Editor\\Options", "SaveFileFormat", 1);
  MakeRoot();
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_STREQ(prg->editorOptions->scratchPad1File.text, "/srv/pads/one.txt");
  EXPECT_STREQ(prg->editorOptions->scratchPad2File.text, (Data + "/scratchpad2.txt").c_str());
  EXPECT_STREQ(prg->batchWizard->getString(BWGET_REPORT)->text, "/srv/reports/r.html");
  EXPECT_EQ(prg->editorOptions->saveFileFormat, 1);
}

TEST_F(SettingsTest, OddStoredValuesLoadAsTheSettingsSay) {
  // The right margin, the font colour and the tab stops are stored under the Interface key,
  // although they are loaded into the editor options.
  WriteText("\\Editor\\Interface", "RightMargin", "100");      // a number as text
  WriteText("\\Editor\\Interface", "MainFormTop", "high");     // text that is no number
  WriteText("\\Editor\\Interface", "EditorSplitPosition", "x");  // not a float
  WriteInt("\\Editor\\Interface", "StructureSplitPosition", 3);  // not a float either
  WriteInt("\\Editor\\Interface", "EditorFontColor", 7);
  WriteText("\\Editor\\Interface", "TabStops", "");             // an empty text is a value
  WriteInt("\\Editor\\Interface", "OpenDialogViewStyle", 7);
  WriteInt("\\Editor\\Interface", "MainFormWidth", -5000);       // out of range: kept
  // The report and request counts have a lower limit, so 0 and -3 both load as 1. The target list
  // limit of 99999 is taken as it is.
  WriteInt("\\Editor\\BatchWizard", "ReportsPerPage", 0);
  WriteInt("\\Editor\\BatchWizard", "MaxConcurrentHTTPRequests", -3);
  WriteInt("\\Editor\\BatchWizard", "TargetListLimit", 99999);
  WriteInt("\\Editor\\Interface", "SelectedFolder", 12);     // an int where a text belongs
  // With the first name empty, the folder is taken from InstallDir. Its closing slash is dropped,
  // and the documentation folder is built from the result.
  WriteText("", "InstallDirV60", "");
  WriteText("", "InstallDir", "/opt/zub quillon/");
  // A missing value means a first run, which would queue the first-run command. Storing 0 is what
  // keeps the queue empty at the end of this test.
  WriteInt("", "FirstTimeAfterInstall", 0);
  MakeRoot();
  ASSERT_EQ(LoadSettings(), 1);
  const interfaceclass& UI = *prg->interface;
  EXPECT_EQ(prg->editorOptions->rightMargin, 100);
  // Text that is no number leaves the default in place, here 10, and the values that are no floats
  // fall back to 0.5 and 0.4 in the same way.
  EXPECT_EQ(UI.mainFormTop, 10);
  EXPECT_FLOAT_EQ(UI.editorSplit, 0.5f);
  EXPECT_FLOAT_EQ(UI.structureSplit, 0.4f);
  EXPECT_EQ(prg->editorOptions->fontColor, 7);
  EXPECT_STREQ(prg->editorOptions->tabStops.text, "");
  // The load keeps the unknown style 7 as stored. It turns into -1 only when it is converted for
  // use.
  EXPECT_EQ(UI.openDialogViewStyle, 7);
  EXPECT_EQ(ViewStyleFromSetting(UI.openDialogViewStyle), -1);
  EXPECT_EQ(UI.mainFormWidth, -5000);
  EXPECT_STREQ(UI.selectedFolder.text, DefaultSelectedFolder().text);
  EXPECT_EQ(prg->batchWizard->reportsPerPage, 1);
  EXPECT_EQ(prg->batchWizard->maxHttpRequests, 1);
  EXPECT_EQ(prg->batchWizard->targetListLimit, 99999);
  EXPECT_STREQ(prg->volatileState->programFolder.text, "/opt/zub quillon");
  EXPECT_STREQ(prg->volatileState->documentationFolder.text, "/opt/zub quillon/Documentation");
  EXPECT_EQ(ReadText("", "InstallDirV60"), "");  // not written back while empty
  // The program's folder holds what ships with it; the scratch pad goes where the user may write.
  EXPECT_STREQ(prg->editorOptions->scratchPad1File.text, (Dir + "/data/ZUB Quillon/scratchpad1.txt").c_str());
  EXPECT_EQ(prg->volatileState->commandQueue.getCount(), 0);
}

// A check is due once 14 days have passed, and also when the stored day lies in the future. With
// DaysBack at -1 the stored day is today + 1, which counts as due, while 13 days back does not.
TEST_F(SettingsTest, UpdateCheckDueDate) {
  struct TCase {
    const char* Name;
    int DaysBack;  // stored day = today - DaysBack
    bool Due;
  };
  const TCase Cases[] = {{"today", 0, false}, {"thirteen days back", 13, false}, {"fourteen days back", 14, true},
                         {"tomorrow", -1, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case starts from an empty registry, so no day number or other value of the case before
    // it remains.
    RegistryResetForTests();
    std::filesystem::remove_all(Dir + "/registry");
    WriteInt("\\Control", "LastUpdateCheck", GetApproximateDayNumber() - C.DaysBack);
    MakeRoot();
    ASSERT_EQ(LoadSettings(), 1);
    EXPECT_EQ(prg->volatileState->stateFlags.has(VSF::UpdateCheckDue), C.Due);
    // The root must be gone before the next round makes another, since destroying it later would
    // clear prg.
    Root.reset();
  }
}

// A first start that cannot write must not count as one: no command is queued and no first-run
// flag is set, so the next start with a writable store can still do it.
TEST_F(SettingsTest, ReadOnlyStoreFailsAndQueuesNothing) {
  MakeRoot();
  RegistrySetReadOnly(HKEY_CURRENT_USER, true);
  EXPECT_EQ(LoadSettings(), 0);
  EXPECT_EQ(prg->volatileState->commandQueue.getCount(), 0);
  EXPECT_FALSE(prg->volatileState->stateFlags.has(VSF::FirstRun));
  EXPECT_EQ(SaveSettings(), 0);
  // The store is made writable again before the check, and the value is still missing because
  // neither the load nor the save got through.
  RegistrySetReadOnly(HKEY_CURRENT_USER, false);
  EXPECT_EQ(ReadInt("", "FirstTimeAfterInstall"), -12345);  // still to come on the next start
}

// The inserters cover three cases: place 0 has no stored name and gets the default in the program
// folder, place 1 has a full name that is kept, and place 2 has only a separator and is treated
// like an empty name.
TEST_F(SettingsTest, InserterFileNamesAreResolvedBeforeTheStoredNamesAreRead) {
  WriteText("\\Editor\\Options", "CSSInserterConfigFilenameV60", "/elsewhere/css.txt");
  WriteText("\\Editor\\Options", "UserInserterConfigFilenameV60", "/");
  MakeRoot();
  ASSERT_EQ(LoadSettings(), 1);
  auto* Inserters = prg->volatileState->inserters;
  const std::string Folder = prg->volatileState->programFolder.text;
  // The list hands out untyped pointers and the cast is not checked, so the list may hold nothing
  // but inserterclass objects.
  EXPECT_EQ(std::string(static_cast<inserterclass*>(Inserters->getPointer(0))->configFile.text),
            Folder + "/taginsertercfg.txt");
  EXPECT_STREQ(static_cast<inserterclass*>(Inserters->getPointer(1))->configFile.text, "/elsewhere/css.txt");
  // A stored bare separator is resolved after the read, as an empty name is.
  EXPECT_EQ(std::string(static_cast<inserterclass*>(Inserters->getPointer(2))->configFile.text),
            Folder + "/userinsertercfg.txt");
  // The load has written the default name back, already resolved to a full path.
  EXPECT_EQ(ReadText("\\Editor\\Options", "TagInserterConfigFilenameV60"), Folder + "/taginsertercfg.txt");
}

TEST_F(SettingsTest, SavingWithoutTheWebDialogKeepsTheCredentialsBit) {
  MakeRoot();
  // The default flag word 0x2FC2039F has bit 0x80000 clear, so the bit found in the store below
  // comes from this line.
  prg->interface->flags.set(IF40::WebCredentials, true);
  ASSERT_EQ(SaveSettings(), 1);
  EXPECT_EQ(static_cast<unsigned>(ReadInt("\\Editor\\Interface", "Flags40")) & 0x80000u, 0x80000u);
}

TEST_F(SettingsTest, DeletingWebCredentialsReportsTheOutcome) {
  WriteText("\\Editor\\OpenFromWebUsernames", "String0", "me");
  WriteText("\\Editor\\OpenFromWebPasswords", "String0", "secret");
  // Without the report flag the outcome is given only by the return value. That is why a single
  // dialog has been shown after the second call, which does report.
  EXPECT_EQ(DeleteOpenFromWebCredentials(0, CREDENTIALS_PASSWORDS, 0), 0);
  EXPECT_EQ(ReadText("\\Editor\\OpenFromWebPasswords", "String0"), "<missing>");
  EXPECT_EQ(ReadText("\\Editor\\OpenFromWebUsernames", "String0"), "me");
  EXPECT_EQ(DeleteOpenFromWebCredentials(0, CREDENTIALS_USERNAMES_AND_PASSWORDS, CREDENTIALS_REPORT), 0);
  EXPECT_EQ(ReadText("\\Editor\\OpenFromWebUsernames", "String0"), "<missing>");
  ASSERT_EQ(Dialogs.Shown().size(), 1u);
  EXPECT_EQ(Dialogs.Shown()[0].Caption, "Quillon: Success");
  // Something has to be stored again before the registry becomes read-only, so that the deletion
  // has a value it fails to remove.
  WriteText("\\Editor\\OpenFromWebUsernames", "String0", "me");
  RegistrySetReadOnly(HKEY_CURRENT_USER, true);
  EXPECT_EQ(DeleteOpenFromWebCredentials(0, CREDENTIALS_USERNAMES_AND_PASSWORDS, CREDENTIALS_REPORT), -1);
  EXPECT_EQ(Dialogs.Shown().back().Caption, "Quillon: Error Occurred");
  RegistrySetReadOnly(HKEY_CURRENT_USER, false);
}

// The slash is added only when there is a folder. With an empty one the topic name is returned
// alone, not as a path from the root.
TEST(SettingsHelp, MakeHelpPath) {
  EXPECT_STREQ(MakeHelpPath("gettingstarted.html", "/opt/zub/Documentation").text,
               "/opt/zub/Documentation/gettingstarted.html");
  EXPECT_STREQ(MakeHelpPath("gettingstarted.html", "").text, "gettingstarted.html");
}

// This runs without the fixture and so without a root object, and the call has to report failure
// by its return value.
TEST(SettingsHelp, DisplayHelpTopicWithoutAnEngineFails) {
  EXPECT_FALSE(DisplayHelpTopic(0, "gettingstarted.html", "/opt/zub/Documentation"));
}
