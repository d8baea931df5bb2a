// Tests of the spell component's configuration storage, path variables, filters and dictionary set.
#include "spell/Lx3spellbase.h"

#include "SpellTestUtil.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/Files.h"
#include "spell/Lx3customdictionary.h"
#include "spell/Lx3ignore.h"
#include "spell/Lx3maindictionary.h"

#include <gtest/gtest.h>

#include <map>

using namespace spelltest;

namespace {

// Every test program gets a registry of its own.
const TTempDir& RegistryDir() {
  // Dir is built before Set, whose initializer reads its path. Both are function statics, so the
  // folder is made and the variable set once, however often the function is called.
  static TTempDir Dir;
  static const bool Set = [] {
    ::setenv("ZUBQ_REGISTRY_DIR", Dir.Path().c_str(), 1);
    return true;
  }();
  (void)Set;
  return Dir;
}
// The reference exists for its initializer: it runs before main, so the registry folder is in
// place before the first test touches a component with registry storage.
const TTempDir& RegistryInit = RegistryDir();

// The folder of the running test program, which is what %AppDir% has to expand to.
std::string ProgramDir() { return ExtractFileDir(GetModuleFileNameString(0)); }

// A component whose configuration lives in a map, as the owner's events keep it.
struct TCallbackStore {
  // Keyed as "Id/Key", for example "tester/_Main_count".
  std::map<std::string, std::string> Values;
  // The handlers keep a pointer to this store, and a component saves its configuration when it is
  // destroyed. The store must therefore be declared before the component, so that it is destroyed
  // after it.
  void Attach(TLexiSpell3Base& S) {
    S.OnConfigReadString = [this](TObject*, const std::string& Id, const std::string& Key, const std::string&,
                                  std::string& Value) {
      // find is used instead of [] so that reading an absent key does not create it. For such a
      // key Value is left as the component passed it in.
      auto It = Values.find(Id + "/" + Key);
      if (It != Values.end()) {
        Value = It->second;
      }
    };
    S.OnConfigWriteString = [this](TObject*, const std::string& Id, const std::string& Key, const std::string& V) {
      Values[Id + "/" + Key] = V;
    };
  }
};

// The order of Folders matters: a dictionary name found in two folders is taken from the first.
void SetFolders(TLexiSpell3Base& S, std::initializer_list<std::string> Folders) {
  TStringList L;
  for (const auto& F : Folders) {
    L.Add(F);
  }
  S.WriteConfigDictionaryDir(&L);
}

}  // namespace

TEST(Lx3spellbase, ProgramSetupFirstRunOpensTheShippedDictionaries) {
  TTempDir Dir;
  const std::string Dict = Dir / "Dictionary";
  std::filesystem::create_directories(Dict);
  // Only two of the three main dictionaries configured below are copied. The third shows that a
  // listed name without a file stays in the configuration but opens nothing.
  for (const char* N : {"American.adm", "BrumAdd.adm"}) {
    std::filesystem::copy_file(DictionaryFolder() + "/" + N, Dict + "/" + N);
  }
  WriteFile(Dict + "/notes.txt", "not a dictionary");
  {
    TLexiSpell3Base Spell(nullptr);
    // The default place of the learning dictionary is the program's folder. Each test that opens
    // dictionaries moves it into its temporary folder, so that nothing is left behind or shared
    // between runs.
    Spell.WriteSuggestionsDictFN(Dir / "learned.adl");
    // The program's set-up, in its order: the first change of the folder lines loads the configuration.
    Spell.ConfigDictionaryDir()->Clear();
    Spell.ConfigDictionaryDir()->Add(Dict);
    Spell.ConfigDefaultMain()->Clear();
    for (const char* N : {"American.adm", "DEVIVOro.dar", "BrumAdd.adm"}) {
      Spell.ConfigDefaultMain()->Add(N);
    }
    Spell.ConfigUseMSWordCustom = true;
    Spell.ConfigDefaultUseMSWordCustom = true;
    Spell.WriteKeepDictionariesActive(true);
    // The mask is applied last, so soUpcase is off whatever the defaults held, while the other
    // defaults survive.
    Spell.ConfigDefaultOptions = static_cast<TSpellOptions>(
        (Spell.ConfigDefaultOptions | SpellOptionBit(soHTML) | SpellOptionBit(soInternet) |
         SpellOptionBit(soRepeated) | SpellOptionBit(soNumbers)) & ~SpellOptionBit(soUpcase));
    Spell.WriteConfigStorage(csRegistry);
    Spell.WriteConfigID("%UserName%");
    Spell.WriteConfigRegistryKey("Software\\Palvane\\ZUB Quillon v4\\Dictionary");

    TStringList* Main = Spell.Config()->ReadMainDictionaries();
    ASSERT_EQ(Main->Count(), 3);
    EXPECT_EQ(Main->Strings(1), "DEVIVOro.dar");
    // Three names are configured but two are open, because "DEVIVOro.dar" has no file in the
    // folder.
    ASSERT_EQ(Spell.OpenMainDictionaries.size(), 2u);
    EXPECT_TRUE(Spell.Possessive());
    EXPECT_TRUE(Spell.OpenMainDictionaries[0]->WordExists("receive"));
    EXPECT_TRUE(Spell.OpenMainDictionaries[1]->WordExists("stylesheet"));
    const std::string Active = Spell.Config()->ReadActiveCustom();
    // The default name is "%ConfigID%.adu" and the ID is "%UserName%", so the active dictionary is
    // called after the user.
    EXPECT_EQ(Active, ExpandFixedVars("%UserName%") + ".adu");
    ASSERT_TRUE(Spell.ActiveCustom);
    EXPECT_EQ(Spell.ActiveCustom->Filename(), Dict + "/" + Active);
    // The active dictionary is listed first although its file does not exist yet; only .adm files are main.
    EXPECT_EQ(Spell.ReadAvailableCustom()->Strings(0), Active);
    EXPECT_EQ(Spell.ReadAvailableMain()->CommaText(), "American.adm,BrumAdd.adm");
    // The options of the first run built the filters.
    ASSERT_EQ(Spell.IgnoreFilters().size(), 4u);
    EXPECT_NE(dynamic_cast<TURLIgnore*>(Spell.IgnoreFilters()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<THTMLIgnore*>(Spell.IgnoreFilters()[2].get()), nullptr);
    ASSERT_TRUE(Spell.LearningDictionary);
    EXPECT_EQ(Spell.LearningDictionary->Filename(), Dir / "learned.adl");
    EXPECT_FALSE(Spell.MappingDictionary);
    // No Save follows. The word reaches its file when the component is destroyed at the end of
    // this block, and the second component below checks that it did.
    Spell.ActiveCustom->AddIgnore("Quillonish");
  }
  // The next run reads what the first one saved, and the added word was saved with its dictionary.
  TLexiSpell3Base Again(nullptr);
  // Storage and ID are left at their defaults, csRegistry and "%UserName%", which are the values
  // the first run used. Folders and registry key are thus enough to find its configuration.
  SetFolders(Again, {Dict});
  Again.WriteConfigRegistryKey("Software\\Palvane\\ZUB Quillon v4\\Dictionary");
  EXPECT_EQ(Again.Config()->ReadMainDictionaries()->Count(), 3);
  ASSERT_TRUE(Again.ActiveCustom);
  EXPECT_TRUE(Again.ActiveCustom->IgnoreExists("Quillonish"));
  EXPECT_TRUE((Again.Config()->ReadSpellOptions() & SpellOptionBit(soHTML)) != 0);
}

TEST(Lx3spellbase, ListsAreStoredAsCountAndItems) {
  TCallbackStore Store;
  {
    TLexiSpell3Base Spell(nullptr);
    Store.Attach(Spell);
    Spell.WriteConfigStorage(csCallback);
    Spell.WriteConfigID("tester");
    // This is the configuration's own list, not a copy: the names added and deleted through the
    // pointer are what gets saved.
    TStringList* Main = Spell.Config()->ReadMainDictionaries();
    Main->Clear();
    for (const char* N : {"One.adm", "Two.adm", "Three.adm"}) {
      Main->Add(N);
    }
    Spell.Config()->SaveConfiguration();
    // Items are numbered from 0, so "_Main_2" is the third name. Options are stored one key each,
    // "+" for on and "-" for off.
    EXPECT_EQ(Store.Values["tester/_FirstRun"], "+");
    EXPECT_EQ(Store.Values["tester/_Main_count"], "3");
    EXPECT_EQ(Store.Values["tester/_Main_2"], "Three.adm");
    EXPECT_EQ(Store.Values["tester/_soHTML"], "-");
    EXPECT_EQ(Store.Values["tester/_soInternet"], "+");
    EXPECT_EQ(Store.Values["tester/_DialogX"], "-1");
    while (Main->Count() > 1) {
      Main->Delete(Main->Count() - 1);
    }
    // User data gets a "User_" prefix, which keeps it apart from the component's own keys. It is
    // not saved explicitly; the component writes it, with the shortened list, when the block ends.
    Spell.Config()->SetConfigurationData("Colour", "blue");
  }
  // Items beyond a shrunk count stay in the store, ignored.
  EXPECT_EQ(Store.Values["tester/_Main_count"], "1");
  EXPECT_EQ(Store.Values["tester/_Main_1"], "Two.adm");
  EXPECT_EQ(Store.Values["tester/User_Colour"], "blue");
  // Damaged entries are planted for the next load: an empty item inside a valid count, and a count
  // that is no number. The first must be skipped and the second must read as an empty list.
  Store.Values["tester/_Custom_count"] = "2";
  Store.Values["tester/_Custom_0"] = "mine.adu";
  Store.Values["tester/_Custom_1"] = "";
  Store.Values["tester/_MSWordCustom_count"] = "many";
  TLexiSpell3Base Spell(nullptr);
  Store.Attach(Spell);
  Spell.WriteConfigStorage(csCallback);
  Spell.WriteConfigID("tester");
  EXPECT_EQ(Spell.Config()->ReadMainDictionaries()->CommaText(), "One.adm");
  EXPECT_EQ(Spell.Config()->ReadMSWordCustomDictionaries()->Count(), 0);
  // The map's keys are case-sensitive and hold "User_Colour", so finding the value as "COLOUR"
  // shows that the component itself ignores case.
  EXPECT_EQ(Spell.Config()->GetConfigurationData("COLOUR"), "blue");
  // The stored active dictionary is entered into the custom list; the empty stored item was skipped.
  EXPECT_EQ(Spell.Config()->ReadCustomDictionaries()->Strings(0), "mine.adu");
  // Resetting to the defaults keeps the user data, and the active dictionary stays in the custom list.
  Spell.Config()->ResetConfigurationDefaults();
  // "mine.adu" is gone after the reset, and the custom list holds only the active dictionary,
  // named after the ID "tester".
  EXPECT_EQ(Spell.Config()->ReadMainDictionaries()->CommaText(), "American.adm");
  EXPECT_EQ(Spell.Config()->ReadCustomDictionaries()->CommaText(), "tester.adu");
  EXPECT_EQ(Spell.Config()->GetConfigurationData("Colour"), "blue");
}

TEST(Lx3spellbase, ListenersHearConfigurationAndOptionChanges) {
  TCallbackStore Store;
  TLexiSpell3Base Spell(nullptr);
  Store.Attach(Spell);
  Spell.WriteConfigStorage(csCallback);
  TObject Listener;
  std::string Log;
  // Each listener adds its own letter, so Log records the order of the calls: "o" for options, "C"
  // for the component's event, "c" for the configuration listeners.
  Spell.ConfigurationEventList.Add(&Listener, [&](TObject*) { Log += "c"; });
  Spell.OptionsEventList.Add(&Listener, [&](TObject*) { Log += "o"; });
  Spell.OnConfigChanged = [&](TObject*) { Log += "C"; };
  Spell.Config()->EnsureLoaded();
  EXPECT_EQ(Log, "oCc");  // loading applies the options, then tells of the change
  Log.clear();
  // The value replaces the whole set of options rather than adding to it, so the upper-case filter
  // is the only one left afterwards.
  Spell.Config()->WriteSpellOptions(SpellOptionBit(soUpcase));
  EXPECT_EQ(Log, "oCc");
  ASSERT_EQ(Spell.IgnoreFilters().size(), 1u);
  EXPECT_TRUE(Spell.RunPostCheckIgnore("NASA", nullptr));
  Log.clear();
  Spell.Config()->WriteDialogX(10);  // no option changed: the filters stay
  EXPECT_EQ(Log, "Cc");
}

TEST(Lx3spellbase, UnusedComponentTouchesNoStorage) {
  // Counted outside the block so that calls made by the destructor are included: a component whose
  // configuration was never loaded must not save one either.
  int Calls = 0;
  {
    TLexiSpell3Base Spell(nullptr);
    Spell.OnConfigReadString = [&](TObject*, const std::string&, const std::string&, const std::string&,
                                   std::string&) { ++Calls; };
    Spell.OnConfigWriteString = [&](TObject*, const std::string&, const std::string&, const std::string&) {
      ++Calls;
    };
    Spell.WriteConfigStorage(csCallback);
    // Quote characters belong to the component, not to the stored configuration, so setting them
    // must not cause a load.
    Spell.WriteQuoteChars(">>");
  }
  EXPECT_EQ(Calls, 0);
}

TEST(Lx3spellbase, IniFileStorageRoundTrips) {
  TTempDir Dir;
  {
    TLexiSpell3Base Spell(nullptr);
    // The folder "sub" does not exist yet; saving has to create it. The name is given before the
    // storage is switched to csFile, so that the default file in the program's folder does not
    // come into play.
    Spell.WriteConfigFilename(Dir / "sub/Spell.cfg");
    Spell.WriteConfigStorage(csFile);
    Spell.Config()->EnsureLoaded();
    Spell.Config()->WriteSpellOptions(SpellOptionBit(soQuoted));
    Spell.Config()->WriteDialogX(40);
  }
  // Read only after the block, because the file is written at the latest when the component is
  // destroyed.
  EXPECT_NE(ReadFile(Dir / "sub/Spell.cfg").find("_soQuoted=+"), std::string::npos);
  TLexiSpell3Base Spell(nullptr);
  Spell.WriteConfigFilename(Dir / "sub/Spell.cfg");
  Spell.WriteConfigStorage(csFile);
  EXPECT_EQ(Spell.Config()->ReadDialogX(), 40);
  // Exact equality: options that are on by default must stay off when the file says "-", instead
  // of being merged back in.
  EXPECT_EQ(Spell.Config()->ReadSpellOptions(), SpellOptionBit(soQuoted));
  ASSERT_EQ(Spell.IgnoreFilters().size(), 1u);
  auto* Quoted = dynamic_cast<TQuotedLineIgnore*>(Spell.IgnoreFilters()[0].get());
  ASSERT_NE(Quoted, nullptr);
  Spell.WriteQuoteChars("|");
  // Fetched again because new quote characters may rebuild the filter list, after which the
  // earlier pointer must not be used.
  Quoted = dynamic_cast<TQuotedLineIgnore*>(Spell.IgnoreFilters()[0].get());
  EXPECT_EQ(Quoted->QuoteChars, "|");
  EXPECT_TRUE(Spell.RunLineIgnore("|quoted"));
}

// Moving the configuration to another store first writes what was changed to the store it was loaded from, and
// then reads the new one: a change made just before the move is not lost.
TEST(Lx3spellbase, ChangingTheStorageSavesPendingChangesToTheOldStore) {
  TTempDir Dir;
  TCallbackStore Store;
  TLexiSpell3Base Spell(nullptr);
  Store.Attach(Spell);
  Spell.WriteConfigFilename(Dir / "Spell.cfg");
  Spell.WriteConfigStorage(csFile);
  Spell.Config()->EnsureLoaded();
  Spell.Config()->WriteSpellOptions(SpellOptionBit(soQuoted));
  // The switch itself must write the pending soQuoted to the file; no SaveConfiguration is called
  // before the file is read.
  Spell.WriteConfigStorage(csCallback);
  EXPECT_NE(ReadFile(Dir / "Spell.cfg").find("_soQuoted=+"), std::string::npos);
  // The new store was empty: a first run there, which the next save writes to the new store only.
  EXPECT_EQ(Spell.Config()->ReadSpellOptions(), Spell.ConfigDefaultOptions);
  // The ID was left at its default, so it has to be expanded to get the prefix the store sees.
  const std::string Id = Spell.ExpandVars(Spell.ConfigID());
  Spell.Config()->WriteDialogX(77);
  Spell.Config()->SaveConfiguration();
  EXPECT_EQ(Store.Values[Id + "/_DialogX"], "77");
  // The old file must stay as the switch left it. If 77 appeared there, the component would be
  // saving to both stores.
  EXPECT_EQ(ReadFile(Dir / "Spell.cfg").find("_DialogX=77"), std::string::npos);
}

// The component publishes its options with their defaults and its events, so a form or stream carries them.
TEST(Lx3spellbase, PublishedOptionsWithTheirDefaults) {
  TLexiSpell3Base Spell(nullptr);
  // Every pair is compared twice below: with the default declared for the property and with the
  // value a new component has.
  const std::pair<const char*, Int64> Ordinal[] = {{"ConfigStorage", csRegistry},
                                                   {"ConfigAvailableOptions", 0x70C},
                                                   {"ConfigUseMSWordCustom", 1},
                                                   {"ConfigDefaultOptions", 0x6A3},
                                                   {"ConfigDefaultUseMSWordCustom", 0},
                                                   {"HelpCtxSpellDialog", 0},
                                                   {"HelpCtxConfigDialog", 0},
                                                   {"HelpCtxDictionariesDialog", 0},
                                                   {"HelpCtxDictionaryEditDialog", 0},
                                                   {"SuggestionsAutoReplace", 0},
                                                   {"SuggestionsLearning", 1},
                                                   {"DialogInitialPos", ipLastUserPos},
                                                   {"DialogSelectionAvoid", saAvoid},
                                                   {"DialogShowImmediate", 0},
                                                   {"DialogShowModal", 0},
                                                   {"EndMessage", emExceptCancel},
                                                   {"EndCursorPosition", epOriginal},
                                                   {"EndMessageWordCount", 0},
                                                   {"MaxUndo", -1},
                                                   {"MaxSuggestions", -1},
                                                   {"KeepDictionariesActive", 0},
                                                   {"SynchronousCheck", 1},
                                                   {"UseHourglassCursor", 1},
                                                   {"CommandsVisible", 0x7FFFF},
                                                   {"CommandsEnabled", 0x7FFFF},
                                                   {"PhoneticSuggestions", 1},
                                                   {"PhoneticMaxDistance", 4},
                                                   {"PhoneticDivisor", 2},
                                                   {"PhoneticDepth", 2},
                                                   {"MappingAutoReplace", 1},
                                                   {"UseExcludeWords", 1},
                                                   {"UseAutoCorrectFirst", 0},
                                                   {"RecheckReplacedWords", 1},
                                                   {"ResumeFromLastPosition", 1},
                                                   {"AllowedCases", cmInitialCapsOrUpcase},
                                                   {"UILanguage", ltEnglish},
                                                   {"UIType", suiSilent}};
  for (const auto& [Name, Default] : Ordinal) {
    PPropInfo Info = GetPropInfo(&Spell, Name);
    ASSERT_NE(Info, nullptr) << Name;
    // Streaming leaves out a property that equals its declared default. If the declaration and the
    // constructor disagreed, a value could be dropped on writing and come back as a different one.
    EXPECT_EQ(Info->Default, Default) << Name;
    EXPECT_EQ(GetOrdProp(&Spell, Info), Default) << Name;
  }
  // Strings are compared by value only, and unexpanded: the variables have to stay in the
  // property, so that a form saved by one user works for another.
  const std::pair<const char*, const char*> Strings[] = {{"ConfigID", "%UserName%"},
                                                         {"ConfigFilename", "%AppDir%/Spell.cfg"},
                                                         {"ConfigRegistryKey", "Software\\Corvannic\\%AppName%"},
                                                         {"ConfigDefaultActiveCustom", "%ConfigID%.adu"},
                                                         {"SuggestionsLearningDict", "%AppDir%/%UserName%_sp.adl"},
                                                         {"QuoteChars", ">"},
                                                         {"MappingDictionaryName", ""},
                                                         {"HelpFile", ""},
                                                         {"ConfigUserOption1", ""},
                                                         {"ConfigUserOption4", ""},
                                                         {"Version", "3.3.1 Pro"}};
  for (const auto& [Name, Value] : Strings) {
    ASSERT_NE(GetPropInfo(&Spell, Name), nullptr) << Name;
    EXPECT_EQ(GetStrProp(&Spell, Name), Value) << Name;
  }
  // Lists, sub-objects and events have no simple default to compare, so only their being published
  // is checked.
  for (const char* Name : {"ConfigDictionaryDir", "ConfigDefaultMain", "ConfigDefaultCustom", "LiveSpelling",
                           "LiveCorrect", "OnConfigChanged", "OnConfigReadString", "OnWordCheck", "OnCreateSpellDialog",
                           "OnShowEditCustomDictionaryDialog", "OnGetString", "OnParserUndoLast", "OnPopupResult",
                           "OnCaseModification", "OnAdjustPhoneticsMap", "OnDialogActivate"}) {
    EXPECT_NE(GetPropInfo(&Spell, Name), nullptr) << Name;
  }
  // Neither is written to a stream; both are still visible as properties.
  EXPECT_FALSE(IsStoredProp(&Spell, "Version"));
  EXPECT_FALSE(IsStoredProp(&Spell, "LiveSpelling"));
  // Changed options travel through a stream.
  Spell.EndMessage = emAlways;
  Spell.MaxUndo = 5;
  Spell.WritePhoneticDepth(3);
  Spell.WriteQuoteChars("|");
  TMemoryStream Stream;
  Stream.WriteComponent(&Spell);
  TLexiSpell3Base Copy(nullptr);
  // Writing leaves the position at the end of the stream; without going back to 0 there would be
  // nothing to read.
  Stream.SetPosition(0);
  Stream.ReadComponent(&Copy);
  EXPECT_EQ(Copy.EndMessage, emAlways);
  EXPECT_EQ(Copy.MaxUndo, 5);
  EXPECT_EQ(Copy.ReadPhoneticDepth(), 3);
  EXPECT_EQ(Copy.QuoteChars(), "|");
  EXPECT_EQ(Copy.ConfigDictionaryDir()->Text(), Spell.ConfigDictionaryDir()->Text());
}

TEST(Lx3spellbase, PathVariables) {
  TLexiSpell3Base Spell(nullptr);
  EXPECT_EQ(Spell.ExpandVars("%AppDir%/Spell.cfg"), ProgramDir() + "/Spell.cfg");
  const std::string User = ExpandFixedVars("%UserName%");
  EXPECT_FALSE(User.empty());
  // Each variable is replaced once; environment variables are expanded after that.
  EXPECT_EQ(Spell.ExpandVars("%AppDir%|%AppDir%"), ProgramDir() + "|%AppDir%");
  // Nested expansion: "%ConfigID%" gives "%UserName%", which must then be expanded in its turn.
  EXPECT_EQ(Spell.ExpandVars("%ConfigID%.adu"), User + ".adu");
  EXPECT_EQ(Spell.ExpandVars("%AppName%"), ExtractFileName(GetModuleFileNameString(0)));
  // Only the first match is replaced, which is why each variable is expanded once.
  EXPECT_EQ(ReplaceString("a", "b", "aaa"), "baa");
  EXPECT_FALSE(Spell.ExpandVars("%AppData%").empty());
}

TEST(Lx3spellbase, FirstFolderWinsForMainAndCustomDictionaries) {
  TTempDir Dir;
  std::filesystem::create_directories(Dir / "one");
  std::filesystem::create_directories(Dir / "two");
  // The two files share a name but not a word, so a look-up tells which of them was opened.
  ASSERT_EQ(CompileWords({"alpha"}, Dir / "one/Same.adm"), 0);
  ASSERT_EQ(CompileWords({"beta"}, Dir / "two/Same.adm"), 0);
  ASSERT_EQ(CompileWords({"gamma"}, Dir / "two/Only.adm"), 0);
  {
    TCustomDictionary C;
    C.WriteFilename(Dir / "two/found.adu");
    C.AddIgnore("there");
    C.Save();
  }
  TCallbackStore Store;
  TLexiSpell3Base Spell(nullptr);
  Store.Attach(Spell);
  Spell.WriteConfigStorage(csCallback);
  Spell.WriteSuggestionsDictFN(Dir / "learned.adl");
  SetFolders(Spell, {Dir / "one", Dir / "two"});
  auto Same = Spell.GetMainDictionary("Same.adm");
  ASSERT_TRUE(Same);
  EXPECT_TRUE(Same->WordExists("alpha"));
  EXPECT_TRUE(Spell.GetMainDictionary("Only.adm"));
  // A missing main dictionary gives an empty pointer. That differs from a missing custom
  // dictionary, which is created, as "fresh.adu" shows below.
  EXPECT_FALSE(Spell.GetMainDictionary("Missing.adm"));
  // A full path goes past the folder search and reaches the file that the first folder hides.
  EXPECT_TRUE(Spell.GetMainDictionary(Dir / "two/Same.adm")->WordExists("beta"));
  // Names follow the order of the folders, and "Same.adm" appears once although both folders hold
  // it.
  EXPECT_EQ(Spell.ReadAvailableMain()->CommaText(), "Same.adm,Only.adm");
  auto Found = Spell.GetCustomDictionary("found.adu");
  ASSERT_TRUE(Found);
  // Found in the second folder, it keeps its place there. Only a name that no folder holds is
  // assigned to the first one.
  EXPECT_EQ(Found->Filename(), Dir / "two/found.adu");
  auto Fresh = Spell.GetCustomDictionary("fresh.adu");
  ASSERT_TRUE(Fresh);
  EXPECT_EQ(Fresh->Filename(), Dir / "one/fresh.adu");
}

TEST(Lx3spellbase, ManagingCustomDictionaries) {
  TTempDir Dir;
  TCallbackStore Store;
  TLexiSpell3Base Spell(nullptr);
  Store.Attach(Spell);
  Spell.WriteConfigStorage(csCallback);
  Spell.WriteConfigID("me");
  Spell.WriteSuggestionsDictFN(Dir / "learned.adl");
  SetFolders(Spell, {Dir.Path()});
  EXPECT_EQ(Spell.Config()->ReadActiveCustom(), "me.adu");
  // Only the base name counts: the path and the ".txt" are dropped, and the file is created in the
  // dictionary folder with the extension ".adu".
  Spell.CreateNewCustomDictionary("/somewhere/Work.txt");
  EXPECT_TRUE(FileExists(Dir / "Work.adu"));
  TStringList* Custom = Spell.Config()->ReadCustomDictionaries();
  EXPECT_EQ(Custom->CommaText(), "me.adu,Work.adu");
  // The active dictionary is held in ActiveCustom and not in this list, so index 0 is "Work.adu".
  EXPECT_EQ(Spell.OpenCustomDictionaries.size(), 1u);
  Spell.OpenCustomDictionaries[0]->AddIgnore("kept");
  Spell.OpenCustomDictionaries[0]->Save();
  // Creating it again keeps its words.
  Spell.CreateNewCustomDictionary("Work");
  EXPECT_TRUE(Spell.GetCustomDictionary("Work.adu")->IgnoreExists("kept"));
  // The new name comes without an extension. The file gets ".adu", while the configured list keeps
  // "Job" as it was given, and the calls below have to use that spelling.
  EXPECT_TRUE(Spell.RenameCustomDictionary("Work.adu", "Job"));
  EXPECT_TRUE(FileExists(Dir / "Job.adu"));
  EXPECT_FALSE(FileExists(Dir / "Work.adu"));
  EXPECT_EQ(Custom->CommaText(), "me.adu,Job");
  // Renaming a dictionary that does not exist reports failure.
  EXPECT_FALSE(Spell.RenameCustomDictionary("Nothing.adu", "Other"));
  // Disabling the active dictionary makes the first remaining one active; disabling the last leaves none.
  Spell.EnableCustomDictionary("me.adu", false);
  EXPECT_EQ(Spell.Config()->ReadActiveCustom(), "Job");
  Spell.EnableCustomDictionary("Job", false);
  EXPECT_EQ(Spell.Config()->ReadActiveCustom(), "");
  EXPECT_FALSE(Spell.ActiveCustom);
  Spell.EnableCustomDictionary("Job.adu", true);
  EXPECT_EQ(Custom->CommaText(), "Job.adu");
  // Removing deletes the file on disk as well as the entry in the list.
  Spell.RemoveCustomDictionary("Job.adu");
  EXPECT_FALSE(FileExists(Dir / "Job.adu"));
  EXPECT_EQ(Custom->Count(), 0);
}

TEST(Lx3spellbase, WordProcessorListsAndUnloading) {
  TTempDir Dir;
  // Line ends are mixed and one line is blank. Three words are expected, so a blank line adds none
  // and no carriage return may stick to a word.
  WriteFile(Dir / "words.dic", "alpha\r\nbeta\r\n\r\ngamma\n");
  TCallbackStore Store;
  TLexiSpell3Base Spell(nullptr);
  Store.Attach(Spell);
  Spell.WriteConfigStorage(csCallback);
  Spell.WriteSuggestionsDictFN(Dir / "learned.adl");
  // "American.adm" is the default main dictionary, so a small file of that name is opened without
  // further set-up. It has to exist before the folders are set, since that loads the
  // configuration.
  ASSERT_EQ(CompileWords({"alpha"}, Dir / "American.adm"), 0);
  SetFolders(Spell, {Dir.Path()});
  auto Word = Spell.GetMSWordCustomDictionary(Dir / "words.dic");
  ASSERT_TRUE(Word);
  EXPECT_TRUE(Word->IgnoreExists("beta"));
  EXPECT_TRUE(Word->IgnoreExists("gamma"));
  EXPECT_EQ(Word->ReadIgnoreCount(), 3);
  // Unlike the component's own custom dictionaries, a missing word-processor list is not created.
  EXPECT_FALSE(Spell.GetMSWordCustomDictionary(Dir / "none.dic"));
  EXPECT_EQ(Spell.ReadAvailableMSWordCustom()->Count(), 0);  // the store holds no word-processor keys
  Spell.EnableWordDictionary(Dir / "words.dic", true);
  ASSERT_EQ(Spell.OpenMSWordDictionaries.size(), 1u);
  // After a check the set stays, its contents are released and come back on first use.
  ASSERT_EQ(Spell.OpenMainDictionaries.size(), 1u);
  // The look-up loads the dictionary first; without it the check for an unloaded one after
  // UnloadDictionaries could pass for the wrong reason.
  EXPECT_TRUE(Spell.OpenMainDictionaries[0]->WordExists("alpha"));
  Spell.UnloadDictionaries();
  EXPECT_FALSE(Spell.OpenMainDictionaries[0]->Loaded());
  // Unloading also saves the configuration. count is used because [] would create the key it looks
  // for.
  EXPECT_EQ(Store.Values.count(ExpandFixedVars("%UserName%") + "/_FirstRun"), 1u);
  EXPECT_TRUE(Spell.OpenMainDictionaries[0]->WordExists("alpha"));
}

TEST(Lx3spellbase, MainDictionaryWithMostHitsMovesToTheFront) {
  TTempDir Dir;
  ASSERT_EQ(CompileWords({"alpha"}, Dir / "A.adm", "--language 0x040C"), 0);
  ASSERT_EQ(CompileWords({"beta"}, Dir / "B.adm", "--language 0x0409"), 0);
  TCallbackStore Store;
  TLexiSpell3Base Spell(nullptr);
  Store.Attach(Spell);
  Spell.WriteConfigStorage(csCallback);
  Spell.WriteSuggestionsDictFN(Dir / "learned.adl");
  // The defaults are changed before SetFolders, because the first change of the folders loads the
  // configuration and takes the defaults as they are then. The order is B, then A.
  Spell.ConfigDefaultMain()->Clear();
  Spell.ConfigDefaultMain()->Add("B.adm");
  Spell.ConfigDefaultMain()->Add("A.adm");
  SetFolders(Spell, {Dir.Path()});
  ASSERT_EQ(Spell.OpenMainDictionaries.size(), 2u);
  // One hit is credited to A.adm, in second place, against none for B.adm. That is enough to bring
  // it to the front.
  Spell.OpenMainDictionaries[1]->WordFound();
  Spell.OptimizeMainDictionaryOrder();
  EXPECT_TRUE(Spell.OpenMainDictionaries[0]->WordExists("alpha"));
  // The text's language follows the front dictionary: A.adm was compiled with 0x040C, B.adm with
  // 0x0409.
  EXPECT_EQ(Spell.ReadTextPrimaryLanguage(), 0x040C);
  EXPECT_EQ(Spell.OrderCountdown(), 100);
}

TEST(Lx3spellbase, TextsByLanguage) {
  TLexiSpell3Base Spell(nullptr);
  EXPECT_EQ(Spell.GetString(lsDlgOptionsLabel), " O&ptions: ");
  EXPECT_NE(Spell.GetString(lsEndSelectionMessage).find(".  Would"), std::string::npos);
  // The handler receives the built-in text and may replace it. For other strings it leaves Text
  // alone, so they keep their built-in wording, as the German ones below do with the handler still
  // set.
  Spell.OnGetString = [](TObject*, TSpellLanguageString Id, std::string& Text) {
    if (Id == lsEndMessage) {
      Text = "Done.";
    }
  };
  EXPECT_EQ(Spell.GetString(lsEndMessage), "Done.");
  Spell.UILanguage = ltGerman;
  EXPECT_EQ(Spell.GetString(lsSpelling), "Rechtschreibung");
  EXPECT_EQ(Spell.GetString(lsDlgOptionsLabel), " O&ptionen: ");
  // The free function takes the language as an argument and does not go through the component or
  // its handler. Texts are bytes in the code page of their language, not UTF-8.
  EXPECT_EQ(GetString(lsSpelling, ltRussian), "\xCE\xF0\xF4\xEE\xE3\xF0\xE0\xF4\xE8\xFF");  // code page 1251
  EXPECT_EQ(GetString(lsSpelling, ltCzech), "Pravopis");
  // An identifier or a language beyond the tables gives an empty string instead of reading past
  // their end. Both 68 and 13 must lie outside, as the loop below demands a text for every valid
  // pair.
  EXPECT_EQ(GetString(68, ltEnglish), "");
  EXPECT_EQ(GetString(0, 13), "");
  // A string added for one language but forgotten in another shows up here as its language and
  // identifier.
  for (int L = 0; L < SpellLanguageCount; ++L) {
    for (int Id = 0; Id < SpellLanguageStringCount; ++Id) {
      EXPECT_FALSE(GetString(Id, L).empty()) << L << "/" << Id;
    }
  }
}
