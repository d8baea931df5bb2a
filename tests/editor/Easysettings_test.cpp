// Tests of the settings file and the search settings: first run, foreign lines, keys in other case,
// damaged entries, and the search step.
#include "editor/Easysettings.h"

#include "editor/Easyeditorparser.h"
#include "editor/Easyinifile.h"
#include "editor/Easyprint.h"
#include "editor/Easyregistry.h"
#include "editor/Easyutils.h"
#include "platform/rtl/Exceptions.h"
#include "tests/editor/PrivateRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
// Checks that search and print settings survive being destroyed and created again, in a text file
// and in the registry. A settings object loads when constructed and saves when destroyed, so the
// tests use inner scopes: leaving one saves, and the next object reads the result. The file name
// and the choice of store are global state, which the fixture and the registry test put back
// afterwards. The last test covers settings shared between objects, with a class that stores
// nothing.
const TPrivateRegistry PrivateRegistry("easysettings_test");

class EasySettingsFile : public ::testing::Test {
protected:
  void SetUp() override {
    Saved = SettingsFileName();
    // The process id keeps test programs that run at the same time from sharing a file.
    File = std::filesystem::temp_directory_path().string() + "/EasySettings_test_" + std::to_string(::getpid()) + ".txt";
    std::remove(File.c_str());
    SettingsFileName() = File;
  }
  void TearDown() override {
    // Settings objects local to a test body are destroyed, and so save, before this runs; the file
    // is removed after their last write.
    std::remove(File.c_str());
    SettingsFileName() = Saved;
  }
  std::string Contents() {
    std::stringstream S;
    // A missing file gives an empty string, just as an empty file does.
    S << std::ifstream(File, std::ios::binary).rdbuf();
    return S.str();
  }
  void Write(const std::string& Text) { std::ofstream(File, std::ios::binary) << Text; }
  std::string Saved;
  std::string File;
};
}  // namespace

TEST_F(EasySettingsFile, FirstRunGivesDefaultsAndCreatesAnEmptyFile) {
  {
    TEasySearchSettings S;
    EXPECT_EQ(S.Origin, sgEntireScope);
    EXPECT_TRUE(S.ShowNotFound);
    EXPECT_TRUE(S.PromptOnReplace);
    EXPECT_FALSE(S.CaseSensitive);
    EXPECT_EQ(S.TextToFind, "");
    EXPECT_EQ(Contents(), "");
    S.TextToFind = "needle";
    S.Direction = srBackward;
    S.ShowNotFound = false;
    S.GotoLineNumber = 42;
  }
  const std::string Text = Contents();
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // the key.
  EXPECT_EQ(Text.rfind("SearchSettings=", 0), 0u);
  TEasySearchSettings Again;
  EXPECT_EQ(Again.TextToFind, "needle");
  EXPECT_EQ(Again.Direction, srBackward);
  EXPECT_FALSE(Again.ShowNotFound);
  EXPECT_EQ(Again.GotoLineNumber, 42);
}

TEST_F(EasySettingsFile, ForeignLinesStayAndKeysAreFoundInAnyCase) {
  Write("Other=1\r\nsearchsettings=\r\nLast=x=y\r\n");
  {
    TEasySearchSettings S;
    EXPECT_EQ(S.Origin, sgEntireScope);  // nothing after "=": the defaults
    S.TextToFind = "t";
  }
  // Opened only after the scope above has ended, so it reads what the destructor saved.
  TEasyIniFile Ini(File);
  ASSERT_EQ(Ini.Lines()->Count(), 3);
  EXPECT_EQ(Ini.Lines()->Strings(0), "Other=1");
  // The entry is rewritten on its old line in the class's own spelling; a case-sensitive lookup
  // would have added a fourth line.
  EXPECT_EQ(Ini.Lines()->Strings(1).rfind("SearchSettings=", 0), 0u);
  // Only the first "=" separates key and value.
  EXPECT_EQ(Ini.ReadString("Last", ""), "x=y");
}

TEST_F(EasySettingsFile, ADamagedEntryRaisesAndIsRepaired) {
  Write("SearchSettings=00FF12\r\n");
  EXPECT_THROW(TEasySearchSettings Damaged, EReadError);
  // Must load without raising, although the entry was damaged a moment ago.
  TEasySearchSettings Repaired;
  EXPECT_EQ(Repaired.Origin, sgEntireScope);
}

TEST_F(EasySettingsFile, FirstSearchPlacesTheStartByOriginAndDirection) {
  TEasyStrings Lines;
  Lines.Add("abc abc");
  Lines.Add("x abc y");
  TEasySearchSettings S;
  S.TextToFind = "abc";
  S.FirstSearch = true;
  S.Direction = srBackward;
  // This position is ignored: a first search backward over the entire scope starts at the end of
  // the text and so finds the match on the second line.
  TPoint Pos{1, 0};
  int Len = 0;
  EXPECT_TRUE(S.Search(&Lines, Pos, Len, DelimSet));
  // X counts from 1 and Y from 0: "abc" begins at the third character of the second line.
  EXPECT_EQ(Pos, (TPoint{3, 1}));
  EXPECT_FALSE(S.FirstSearch);
  // Search has cleared the flag, and Origin counts only for a first search, so it is set again.
  S.FirstSearch = true;
  S.Origin = sgFromCursor;
  S.Direction = srForward;
  Pos = TPoint{2, 0};
  EXPECT_TRUE(S.Search(&Lines, Pos, Len, DelimSet));
  // Starting at X 2 passes over the match at 1 and finds the one at 5.
  EXPECT_EQ(Pos, (TPoint{5, 0}));
  S.RegularExpr = true;
  S.TextToFind = "a**";  // a bad pattern raises out of the search
  EXPECT_THROW(S.Search(&Lines, Pos, Len, DelimSet), Exception);
  S.RegularExpr = false;
}

TEST_F(EasySettingsFile, RegistryModeKeepsEachClassBelowItsOwnKeyAndLeavesTheFileAlone) {
  StoreSettingsToRegistry = true;
  const std::string Key = SettingsKey() + "\\SearchSettings";
  {
    TEasySearchSettings S;
    EXPECT_EQ(S.GetSettingsKey(), Key);
    EXPECT_TRUE(S.PromptOnReplace);  // nothing stored yet: the defaults
    S.TextToFind = "needle";
    S.PromptOnReplace = false;
    S.Direction = srBackward;
    S.GotoLineNumber = 7;
  }
  EXPECT_EQ(ReadVarFromRegistry(Key, "TextToFind", Variant(std::string())).AsString(), "needle");
  EXPECT_FALSE(ReadVarFromRegistry(Key, "PromptOnReplace", Variant(true)).AsBoolean());
  EXPECT_EQ(ReadVarFromRegistry(Key, "GotoLineNumber", Variant(0)).AsInteger(), 7);
  {
    TEasySearchSettings Again;
    EXPECT_EQ(Again.TextToFind, "needle");
    EXPECT_FALSE(Again.PromptOnReplace);
    EXPECT_EQ(Again.Direction, srBackward);
    EXPECT_EQ(Again.GotoLineNumber, 7);
    // Keeps the destructor from writing the values back.
    Again.SaveOnDestroy = false;
  }
  // A nested object's values lie in a subkey of its name.
  {
    TEasyPrintSettings P;
    EXPECT_EQ(P.Font()->Name(), "Courier New");
    P.Font()->SetName("Arial");
    P.Header = "page";
  }
  const std::string PrintKey = SettingsKey() + "\\PrintSettings";
  EXPECT_EQ(ReadVarFromRegistry(PrintKey + "\\Font", "Name", Variant(std::string())).AsString(), "Arial");
  EXPECT_EQ(ReadVarFromRegistry(PrintKey, "Header", Variant(std::string())).AsString(), "page");
  {
    TEasyPrintSettings Again;
    EXPECT_EQ(Again.Font()->Name(), "Arial");
    EXPECT_EQ(Again.Header, "page");
  }
  // Switched off only after the scopes above have ended; an object still alive would save to the
  // file, which must not exist here.
  StoreSettingsToRegistry = false;
  EXPECT_FALSE(std::filesystem::exists(File));
  TEasySearchSettings FromFile;  // the file store knows nothing of it
  EXPECT_EQ(FromFile.TextToFind, "");
  // Without this the destructor would create the file.
  FromFile.SaveOnDestroy = false;
}

namespace {
// Shared settings meant for editor parsers; they keep nothing, so the program leaves no file behind.
class TParserSettings : public TEasySettings {
  Z_CLASS(TParserSettings, TEasySettings)
public:
  void LoadSettings() override {}
  void SaveSettings() override {}
  // Decides which objects the shared instance serves: GlobalSettings gives it for a parser and
  // null for a string list.
  bool IsValidSettings(TPersistent* Object) const override { return Object->Is<TEasyEditorParser>(); }
  void ApplySettings(TPersistent* Object) override { Applied.push_back(Object); }
  // Records each call without owning the objects, so the test can count how often settings were
  // applied.
  std::vector<TPersistent*> Applied;
};
Z_IMPLEMENT_CLASS(TParserSettings, TEasySettings)
}  // namespace

TEST(EasyGlobalSettings, ListedClassesGiveOneInstanceForTheObjectsTheyAccept) {
  TEasyEditorParser Parser(nullptr);
  EXPECT_EQ(GlobalSettings(&Parser), nullptr);  // nothing listed yet
  Parser.SetUseGlobalSettings(true);            // and so nothing to apply
  EXPECT_EQ(GlobalClassSettings(TParserSettings::StaticClass()), nullptr);
  AddGlobalSetting(TParserSettings::StaticClass());
  // Listing a class twice has no further effect: one instance is shared, and the parser below is
  // served once.
  AddGlobalSetting(TParserSettings::StaticClass());
  AddGlobalSetting(TObject::StaticClass());  // not a settings class: ignored
  auto* Shared = dynamic_cast<TParserSettings*>(GlobalClassSettings(TParserSettings::StaticClass()));
  ASSERT_NE(Shared, nullptr);
  EXPECT_EQ(GlobalClassSettings(TParserSettings::StaticClass()), Shared);
  EXPECT_EQ(GlobalClassSettings(TEasySearchSettings::StaticClass()), nullptr);  // not listed
  EXPECT_EQ(GlobalSettings(&Parser), Shared);
  TEasyStrings NotAParser;
  EXPECT_EQ(GlobalSettings(&NotAParser), nullptr);
  EXPECT_EQ(GlobalSettings(nullptr), nullptr);
  // Turned off first because the flag is still on from above, when no class was listed. Only
  // switching it on applies the settings, hence a single entry.
  Parser.SetUseGlobalSettings(false);
  Parser.SetUseGlobalSettings(true);
  ASSERT_EQ(Shared->Applied.size(), 1u);
  EXPECT_EQ(Shared->Applied[0], &Parser);
}
