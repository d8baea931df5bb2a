// Shell integration: the verbs and Open With keys, the desktop entry and the user's associations, the browser's
// source viewer, the hot key and the log-file check, over a temporary registry and temporary XDG folders.
#include "SettingsTestSupport.h"

#include "core/Ekregistryex.h"
#include "core/Shellintegration.h"

#include "platform/win/Desktop.h"
#include "platform/win/DesktopFiles.h"
#include "platform/win/Files.h"
#include "platform/win/MessageBox.h"
#include "platform/win/VirtualKeys.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The expected texts hold wherever the test program lies, because Hive puts placeholders for its
// path and name. Everything else the tested code writes goes to XDG folders below Dir. A test
// queues its answer before the call that will ask, then reads the boxes back from Dialogs.Shown()
// or Captions().
class ShellIntegration : public SettingsTest {
protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // The final 1 replaces a value already in the environment, so the user's own desktop entries
    // and mimeapps.list stay out of the test.
    setenv("XDG_DATA_HOME", (Dir + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Dir + "/config").c_str(), 1);
    const std::string Exe = GetModuleFileNameString(nullptr);
    // "/opt/bin/quillon" gives "quillon". A path without a slash stays whole, because npos + 1
    // wraps round to 0.
    ExeName = Exe.substr(Exe.find_last_of('/') + 1);
    Program = Exe;
  }
  void TearDown() override {
    // The environment belongs to the whole process, so a value left here would reach the tests
    // that run later in the same program.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    SettingsTest::TearDown();
  }

  // Writes the whole tree below Root as text, a "[key]" line followed by its values, so that a
  // test can look for a key together with what it holds.
  std::string Hive(HKEY Root) const {
    std::string Out;
    RegReadHive(Root, [&](const TRegStoreKey& HiveRoot) -> LONG {
      DumpKey(HiveRoot, "", Out);
      return ERROR_SUCCESS;
    });
    // The full path has to go first. It ends with ExeName, so replacing the name earlier would
    // leave a path such as "/opt/bin/<NAME>" that no longer matches Program.
    Replace(Out, Program, "<EXE>");
    Replace(Out, ProgramFolderOfProcess().text, "<PROGRAM>");
    Replace(Out, ExeName, "<NAME>");
    return Out;
  }
  // Writes the default value of a key, which is the one with the empty name. A failed ASSERT here
  // leaves just this helper: the test is marked as failed but runs on.
  static void Set(const char* Path, const char* Text) {
    ASSERT_EQ(WriteRegistryValue("", Text, HKEY_CLASSES_ROOT, Path, REG_SZ, 0), 1);
  }
  // "<missing>" keeps an absent file apart from an empty one, and shows up as such in the failure
  // output.
  static std::string Read(const std::string& Path) {
    std::string Text;
    return ReadTextFile(Path, Text) ? Text : "<missing>";
  }
  // The captions stand in the order of showing. Tests compare the whole vector, so a box too many
  // fails as well as a missing one.
  std::vector<std::string> Captions() {
    std::vector<std::string> Out;
    for (const TDialogRequest& R : Dialogs.Shown()) {
      Out.push_back(R.Caption);
    }
    return Out;
  }
  std::string EntryPath() const { return Dir + "/data/applications/zubquillon.desktop"; }
  std::string ListPath() const { return Dir + "/config/mimeapps.list"; }

  std::string ExeName;
  std::string Program;
  const HWND Owner = 0;
};

TEST_F(ShellIntegration, FirstStartQuestionSpeaksOfTheDesktopNotTheRegistryOrInternetExplorer) {
  Dialogs.QueueAnswer(IDNO);
  // Declining counts as success: the result is 1 after IDNO too. A result of 0 is left for
  // associations that could not be written.
  EXPECT_EQ(AddFileAssociations(Owner, 1, 0), 1);
  ASSERT_EQ(Dialogs.Shown().size(), 1u);
  // Caption and text are joined so that one search covers both. The search is case-sensitive,
  // hence the two spellings of "registry" below.
  const std::string Question = Dialogs.Shown()[0].Caption + " " + Dialogs.Shown()[0].Text;
  for (const char* Foreign : {"registry", "Registry", "Internet Explorer"}) {
    EXPECT_EQ(Question.find(Foreign), std::string::npos) << Question;
  }
  EXPECT_NE(Question.find("editor of the desktop for web documents"), std::string::npos) << Question;
  // The mask ignores other bits, so an icon or default-button flag may be combined with the Yes/No
  // buttons.
  EXPECT_EQ(Dialogs.Shown()[0].Flags & MB_YESNO, static_cast<UINT>(MB_YESNO));
}

TEST_F(ShellIntegration, DecliningChangesNothing) {
  Dialogs.QueueAnswer(IDNO);
  EXPECT_EQ(AddFileAssociations(Owner, 1, 1), 1);
  ASSERT_EQ(Dialogs.Shown().size(), 1u);
  EXPECT_EQ(Dialogs.Shown()[0].Caption, "Quillon: Make Quillon an Editor of Web Documents?");
  EXPECT_NE(Dialogs.Shown()[0].Text.find("'Add File Associations' in the Options->File Associations menu"),
            std::string::npos);
  // "[]\n" is the root key alone, with neither a value nor a subkey.
  EXPECT_EQ(Hive(HKEY_CLASSES_ROOT), "[]\n");
  EXPECT_FALSE(std::filesystem::exists(EntryPath()));
  EXPECT_FALSE(std::filesystem::exists(ListPath()));
}

TEST_F(ShellIntegration, AddingWritesTheKeysTheEntryAndTheAssociations) {
  Set(".css", "mycss");    // a class of its own, without description
  Set(".html", "mypage");  // a class with a description that stays
  Set("mypage", "My Page");
  // Another program is already the default for text/html. Adding must leave this text as it is and
  // put its own section behind it.
  const std::string Foreign = "[Default Applications]\ntext/html=firefox.desktop\n";
  ASSERT_TRUE(WriteTextFileAtomic(ListPath(), Foreign));
  Dialogs.QueueAnswer(IDYES);
  EXPECT_EQ(AddFileAssociations(Owner, 0, 1), 1);
  EXPECT_EQ(Captions(),
            (std::vector<std::string>{"Quillon: Make Quillon an Editor of Web Documents?", "Quillon: Success"}));
  // Each expected text joins the key line with the line after it, which proves that the value
  // belongs to that key and not to some other one.
  const std::string Dump = Hive(HKEY_CLASSES_ROOT);
  // Table classes where there was none, the verbs on the class the extension has.
  for (const char* Expected : {
           "[.htm]\n   = sz:\"htmlfile\"\n",
           "[.css]\n   = sz:\"mycss\"\n",
           "[mycss]\n   = sz:\"Cascading Style Sheet\"\n",
           "[mypage]\n   = sz:\"My Page\"\n",
           "[mypage\\shell\\EditZUB]\n   = sz:\"&Edit with ZUB Quillon Pro\"\n",
           "[mypage\\shell\\EditZUB\\command]\n   = sz:\"\"<EXE>\" -o \"%1\"\"\n",
           "[mypage\\shell\\ValidateZUB\\command]\n   = sz:\"\"<EXE>\" -v \"%1\"\"\n",
           "[phpfile]\n   = sz:\"PHP Hypertext Processor Document\"\n",
           "[.php4]\n   = sz:\"phpfile\"\n",
           "[shtmlfile\\shell\\ValidateZUB]\n   = sz:\"&Validate using ZUB Quillon Pro\"\n",
           "[.htm\\OpenWithList\\<NAME>\\shell\\edit\\command]\n   = sz:\"\"<EXE>\" -o \"%1\"\"\n",
           "[Applications\\<NAME>\\shell]\n  FriendlyCache = sz:\"ZUB Quillon Pro\"\n",
       }) {
    EXPECT_NE(Dump.find(Expected), std::string::npos) << Expected << "\n" << Dump;
  }
  // The description "My Page" belongs to the class mypage. It must not be carried over to
  // htmlfile, the table's class for the same kind of document.
  EXPECT_EQ(Dump.find("[htmlfile]\n   = sz:\"My Page\""), std::string::npos);
  // The installer's values, taken from the running program.
  const std::string User = Hive(HKEY_CURRENT_USER);
  // Validator and editor are the same program here, so both values hold its name. The three lines
  // are searched as one text, which also fixes their order.
  EXPECT_NE(User.find("  InstallDir = sz:\"<PROGRAM>\"\n  ValidatorEXE = sz:\"<NAME>\"\n  EditorEXE = sz:\"<NAME>\"\n"),
            std::string::npos)
      << User;

  const std::string Entry = Read(EntryPath());
  EXPECT_NE(Entry.find("Name=ZUB Quillon Pro\n"), std::string::npos);
  // The path is compared in its quoted form, so a folder with a blank in its name still matches.
  // In desktop entries %f stands for one file, as "%1" does in the registry commands.
  EXPECT_NE(Entry.find("Exec=" + QuoteExecArgument(Program) + " -o %f\n"), std::string::npos) << Entry;
  EXPECT_NE(Entry.find("MimeType=text/html;"), std::string::npos);
  EXPECT_NE(Entry.find("text/css;"), std::string::npos);
  EXPECT_EQ(Entry.find("cfm"), std::string::npos);
  EXPECT_NE(Entry.find("[Desktop Action Validate]\nName=Validate using ZUB Quillon Pro\nExec=" +
                       QuoteExecArgument(Program) + " -v %f\n"),
            std::string::npos)
      << Entry;
  EXPECT_NE(Entry.find("[Desktop Action Edit]\nName=Edit with ZUB Quillon Pro\n"), std::string::npos);
  const std::string List = Read(ListPath());
  // The old text must still be the beginning of the file, byte for byte. Firefox therefore stays
  // the default, and this program is just one more association.
  EXPECT_EQ(List.substr(0, Foreign.size()), Foreign);
  EXPECT_NE(List.find("\n[Added Associations]\ntext/html=zubquillon.desktop;\ntext/css=zubquillon.desktop;\n"),
            std::string::npos)
      << List;

  // This check comes last because GTEST_SKIP leaves the test: by then the checks above have run,
  // also on a machine without the validator.
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed: the entry was not validated";
  }
  // The single quotes keep the path one word for the shell. Exit status 0 means that the entry was
  // accepted.
  EXPECT_EQ(std::system(("desktop-file-validate '" + EntryPath() + "'").c_str()), 0) << Entry;
}

TEST_F(ShellIntegration, RemovingRestoresTheListAndTakesTheVerbsOfEveryExtension) {
  // The list already has an added association for text/html, so removal has to take one name out
  // of a shared line and not drop the line or its section.
  const std::string Foreign =
      "[Added Associations]\ntext/html=gedit.desktop;\nimage/png=gimp.desktop;\n\n"
      "[Default Applications]\ntext/html=firefox.desktop\n";
  ASSERT_TRUE(WriteTextFileAtomic(ListPath(), Foreign));
  Dialogs.QueueAnswer(IDYES);
  ASSERT_EQ(AddFileAssociations(Owner, 0, 0), 1);
  // Without a change here, finding the old text after the removal would prove nothing.
  ASSERT_NE(Read(ListPath()), Foreign);
  for (const char* Ext : {".scp", ".lst"}) {
    // Ext + 1 steps over the dot, so ".scp" gives the class "scpfile". The verb keys are planted
    // by hand, to have removal meet keys that the adding call did not have to make.
    const std::string Class = std::string(Ext + 1) + "file";
    Set(Ext, Class.c_str());
    Set((Class + "\\shell\\ValidateZUB\\command").c_str(), "x");
  }
  EXPECT_EQ(RemoveFileAssociations(Owner, 1), 1);
  EXPECT_EQ(Captions().back(), "Quillon: Success");
  EXPECT_EQ(Read(ListPath()), Foreign);
  EXPECT_FALSE(std::filesystem::exists(EntryPath()));
  const std::string Dump = Hive(HKEY_CLASSES_ROOT);
  // "ZUB]" finds the keys of both verbs, EditZUB and ValidateZUB, under whatever class they stand.
  // The next search does the same for their command subkeys.
  EXPECT_EQ(Dump.find("ZUB]"), std::string::npos) << Dump;
  EXPECT_EQ(Dump.find("ZUB\\command]"), std::string::npos) << Dump;
  EXPECT_EQ(Dump.find("OpenWithList\\"), std::string::npos) << Dump;
  // The shell key itself stays, since verbs of other programs may live beside ours.
  EXPECT_NE(Dump.find("[scpfile\\shell]"), std::string::npos);
}

TEST_F(ShellIntegration, AnUnwritableFolderFailsWithTheMessages) {
  std::ofstream(Dir + "/plainfile") << "x";
  // A plain file stands where a folder is needed, so nothing can be created below it. Unlike
  // permission bits, this also stops a test run as root.
  setenv("XDG_DATA_HOME", (Dir + "/plainfile/data").c_str(), 1);
  Dialogs.QueueAnswer(IDYES);
  const HWND Window = 1;
  EXPECT_EQ(AddFileAssociations(Window, 0, 0), 0);
  EXPECT_EQ(Captions(),
            (std::vector<std::string>{"Quillon: Make Quillon an Editor of Web Documents?", "Quillon: Error"}));
  EXPECT_NE(Dialogs.Shown().back().Text.find("could not be added successfully"), std::string::npos);
}

TEST_F(ShellIntegration, AStoreThatCannotBeWrittenIsReported) {
  // The store is still without installer values. Asking for a path then has to write them first,
  // and that write is what fails.
  RegistrySetReadOnly(HKEY_CURRENT_USER, true);
  StrStore Value, Path;
  EXPECT_EQ(GetPathFromRegistry(Owner, Value, Path, EDITOR_EXE_VALUE, REGPATH_NAMED_VALUE), 0);
  // The lock is lifted before the captions are checked, so it does not outlast the call it is
  // meant for.
  RegistrySetReadOnly(HKEY_CURRENT_USER, false);
  EXPECT_EQ(Captions(), std::vector<std::string>{"Quillon: GetPathFromRegistry() Failed"});
}

TEST_F(ShellIntegration, InstallerValuesMakeThePaths) {
  ASSERT_EQ(WriteRegistryValue("InstallDir", "/opt/zub/", HKEY_CURRENT_USER, SETTINGS_ROOT, REG_SZ, 0), 1);
  ASSERT_EQ(WriteRegistryValue("ValidatorEXE", "zubcheck", HKEY_CURRENT_USER, SETTINGS_ROOT, REG_SZ, 0), 1);
  StrStore Value, Path;
  // REGPATH_NAMED_VALUE looks up the program's name in the registry and joins it to InstallDir:
  // "/opt/zub/" and "zubcheck" give "/opt/zub/zubcheck". With REGPATH_NAME_ITSELF below, the text
  // passed in is already the file name.
  ASSERT_EQ(GetPathFromRegistry(Owner, Value, Path, VALIDATOR_EXE_VALUE, REGPATH_NAMED_VALUE), 1);
  EXPECT_STREQ(Path.text, "/opt/zub/zubcheck");
  EXPECT_STREQ(Value.text, "zubcheck");
  ASSERT_EQ(GetPathFromRegistry(Owner, Value, Path, "help.html", REGPATH_NAME_ITSELF), 1);
  EXPECT_STREQ(Path.text, "/opt/zub/help.html");
  EXPECT_TRUE(Dialogs.Shown().empty());
}

TEST_F(ShellIntegration, TheSourceViewerIsSavedOnceAndRestored) {
  ASSERT_EQ(WriteRegistryValue("", "notepad", HKEY_LOCAL_MACHINE, SOURCE_VIEWER_KEY, REG_SZ, 0), 1);
  Dialogs.QueueAnswer(IDYES);
  EXPECT_EQ(MakeSourceViewer(Owner, 1), 1);
  Dialogs.QueueAnswer(IDYES);
  // The second call finds our own program as the viewer. If it saved that as the old value,
  // "notepad" would be lost and could not be restored.
  EXPECT_EQ(MakeSourceViewer(Owner, 0), 1);
  std::string Dump = Hive(HKEY_LOCAL_MACHINE);
  EXPECT_NE(Dump.find("  ZUBOldDefaultValue = sz:\"notepad\"\n   = sz:\"<EXE>\"\n"), std::string::npos) << Dump;

  Dialogs.QueueAnswer(IDYES);
  EXPECT_EQ(RestoreSourceViewer(Owner, 0), 1);
  EXPECT_EQ(Captions().back(), "Quillon: Source Viewer Restored");
  Dump = Hive(HKEY_LOCAL_MACHINE);
  EXPECT_NE(
      Dump.find("[SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name]\n   = sz:\"notepad\"\n"),
      std::string::npos)
      << Dump;
  EXPECT_EQ(Dump.find("ZUBOldDefaultValue"), std::string::npos);

  // Nothing saved any more: said so, and not at all when quiet.
  Dialogs.QueueAnswer(IDYES);
  EXPECT_EQ(RestoreSourceViewer(Owner, 0), 1);
  EXPECT_EQ(Captions().back(), "Quillon: Restore Source Viewer Failed");
  EXPECT_NE(Dialogs.Shown().back().Text.find("already been restored"), std::string::npos);
  // The quiet call still returns 1, so the number of boxes is what tells it from the one before.
  const std::size_t Shown = Dialogs.Shown().size();
  EXPECT_EQ(RestoreSourceViewer(Owner, 1), 1);
  EXPECT_EQ(Dialogs.Shown().size(), Shown);
}

TEST_F(ShellIntegration, AViewerFirstSetByUsIsRemovedWithItsKey) {
  Dialogs.QueueAnswer(IDYES);
  EXPECT_EQ(MakeSourceViewer(Owner, 0), 1);  // no viewer before: the empty one is saved
  EXPECT_EQ(RestoreSourceViewer(Owner, 1), 1);
  // The key must be gone altogether, not left behind with an empty default value.
  EXPECT_EQ(Hive(HKEY_LOCAL_MACHINE).find("Editor Name"), std::string::npos);
}

TEST_F(ShellIntegration, HotKeyAndLogFile) {
  // The second argument switches the key on or off. It is registered as plain F2, with no
  // modifier.
  EXPECT_EQ(SetHotKey(0, 1), 1);
  const std::vector<THotKey> Keys = RegisteredHotKeys();
  ASSERT_EQ(Keys.size(), 1u);
  EXPECT_EQ(Keys[0].Id, MAIN_HOTKEY_ID);
  EXPECT_EQ(Keys[0].Modifiers, 0u);
  EXPECT_EQ(Keys[0].Vk, static_cast<UINT>(VK_F2));
  EXPECT_EQ(SetHotKey(0, 0), 1);
  EXPECT_TRUE(RegisteredHotKeys().empty());

  std::ofstream(Dir + "/log.txt") << "x";
  EXPECT_EQ(CheckLogFileExists(Owner, (Dir + "/log.txt").c_str()), 1);
  EXPECT_EQ(CheckLogFileExists(Owner, (Dir + "/none.txt").c_str()), 0);
  // One caption for two calls: the file that exists was accepted without a box.
  EXPECT_EQ(Captions(), std::vector<std::string>{"Quillon: No Log File On Disk"});
  EXPECT_EQ(MakeDefaultEditor(), 1);
}

}  // namespace
