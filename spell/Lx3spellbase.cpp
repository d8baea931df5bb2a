// The spell-check component: options, configuration changes and ignore filters.
#include "spell/Lx3spellbase.h"

#include "spell/Lx3customdictionary.h"
#include "spell/Lx3ignore.h"
#include "spell/Lx3maindictionary.h"
#include "spell/Lx3parseengine.h"
#include "spell/Lx3phoneticsmap.h"
#include "spell/Lx3suggestions.h"

// Turns the settings of the spell-check component into working state: which configuration is read,
// which folders and dictionaries are used and which ignore filters run. Setters store a value and
// redo the part that depends on it, by reloading the configuration, reloading the dictionaries or
// rebuilding the filters. A changed folder list goes through NotifyDictionariesPathChanged to
// FireConfigurationChanged, which refreshes folders, caches and dictionaries, then the filters
// through ResynchOptions, and tells the listeners last. The parsing engine calls back into
// RunInlineIgnore and RunPreCheckIgnore through the handlers that WireEngine sets.
Z_IMPLEMENT_CLASS_PUBLISHED(TLexiSpell3Base, TComponent, TLexiSpell3Base::Publish)

void TLexiSpell3Base::Publish(TMetaClass& Meta) {
  TPublisher<TLexiSpell3Base> P(Meta);
  using S = TLexiSpell3Base;
  // The Default values in this list repeat the initial values of the members in the header, so a
  // change to one has to be made in both places.
  P.Property("ConfigStorage", &S::ConfigStorage, &S::WriteConfigStorage).Default(csRegistry);
  P.Property("ConfigID", &S::ConfigID, &S::WriteConfigID);
  P.Property("ConfigFilename", &S::ConfigFilename, &S::WriteConfigFilename);
  P.Property("ConfigRegistryKey", &S::ConfigRegistryKey, &S::WriteConfigRegistryKey);
  P.Property("ConfigDictionaryDir", &S::ConfigDictionaryDir, &S::WriteConfigDictionaryDir);
  P.Property("ConfigAvailableOptions", &S::ConfigAvailableOptions, &S::ConfigAvailableOptions)
      .Default(TSpellOptions{0x70C});
  P.Property("ConfigUserOption1", &S::ConfigUserOption1, &S::ConfigUserOption1);
  P.Property("ConfigUserOption2", &S::ConfigUserOption2, &S::ConfigUserOption2);
  P.Property("ConfigUserOption3", &S::ConfigUserOption3, &S::ConfigUserOption3);
  P.Property("ConfigUserOption4", &S::ConfigUserOption4, &S::ConfigUserOption4);
  P.Property("ConfigUseMSWordCustom", &S::ConfigUseMSWordCustom, &S::ConfigUseMSWordCustom).Default(true);
  P.Property("ConfigDefaultMain", &S::ConfigDefaultMain, &S::WriteDefaultMain);
  P.Property("ConfigDefaultCustom", &S::ConfigDefaultCustom, &S::WriteDefaultCustom);
  P.Property("ConfigDefaultActiveCustom", &S::ConfigDefaultActiveCustom, &S::ConfigDefaultActiveCustom);
  P.Property("ConfigDefaultOptions", &S::ConfigDefaultOptions, &S::ConfigDefaultOptions).Default(TSpellOptions{0x6A3});
  P.Property("ConfigDefaultUseMSWordCustom", &S::ConfigDefaultUseMSWordCustom, &S::ConfigDefaultUseMSWordCustom)
      .Default(false);
  P.Property("HelpFile", &S::HelpFile, &S::HelpFile);
  P.Property("HelpCtxSpellDialog", &S::HelpCtxSpellDialog, &S::HelpCtxSpellDialog).Default(0);
  P.Property("HelpCtxConfigDialog", &S::HelpCtxConfigDialog, &S::HelpCtxConfigDialog).Default(0);
  P.Property("HelpCtxDictionariesDialog", &S::HelpCtxDictionariesDialog, &S::HelpCtxDictionariesDialog).Default(0);
  P.Property("HelpCtxDictionaryEditDialog", &S::HelpCtxDictionaryEditDialog, &S::HelpCtxDictionaryEditDialog)
      .Default(0);
  P.Property("SuggestionsAutoReplace", &S::SuggestionsAutoReplace, &S::SuggestionsAutoReplace).Default(false);
  P.Property("SuggestionsLearning", &S::SuggestionsLearning, &S::WriteLearnSuggestions).Default(true);
  P.Property("SuggestionsLearningDict", &S::SuggestionsLearningDict, &S::WriteSuggestionsDictFN);
  // Mirrors of two options: read only, never stored.
  P.Property("LiveSpelling", &S::LiveSpelling, nullptr).Stored(false);
  P.Property("LiveCorrect", &S::LiveCorrect, nullptr).Stored(false);
  P.Property("QuoteChars", &S::QuoteChars, &S::WriteQuoteChars);
  P.Property("DialogInitialPos", &S::DialogInitialPos, &S::DialogInitialPos).Default(ipLastUserPos);
  P.Property("DialogSelectionAvoid", &S::DialogSelectionAvoid, &S::DialogSelectionAvoid).Default(saAvoid);
  P.Property("DialogShowImmediate", &S::DialogShowImmediate, &S::DialogShowImmediate).Default(false);
  P.Property("DialogShowModal", &S::DialogShowModal, &S::DialogShowModal).Default(false);
  P.Property("EndMessage", &S::EndMessage, &S::EndMessage).Default(emExceptCancel);
  P.Property("EndCursorPosition", &S::EndCursorPosition, &S::EndCursorPosition).Default(epOriginal);
  P.Property("EndMessageWordCount", &S::EndMessageWordCount, &S::EndMessageWordCount).Default(false);
  P.Property("MaxUndo", &S::MaxUndo, &S::MaxUndo).Default(-1);
  P.Property("MaxSuggestions", &S::MaxSuggestions, &S::MaxSuggestions).Default(-1);
  P.Property("KeepDictionariesActive", &S::KeepDictionariesActive, &S::WriteKeepDictionariesActive).Default(false);
  P.Property("SynchronousCheck", &S::SynchronousCheck, &S::SynchronousCheck).Default(true);
  P.Property("UseHourglassCursor", &S::UseHourglassCursor, &S::UseHourglassCursor).Default(true);
  P.Property("CommandsVisible", &S::CommandsVisible, &S::CommandsVisible).Default(AllSpellDialogCommands);
  P.Property("CommandsEnabled", &S::CommandsEnabled, &S::CommandsEnabled).Default(AllSpellDialogCommands);
  P.Property("PhoneticSuggestions", &S::PhoneticSuggestions, &S::PhoneticSuggestions).Default(true);
  // These three properties are held by the phonetic map, not by the component: the defaults 4, 2
  // and 2 repeat the initial values of MaxDistance, LengthDivisor and FStartDepth there.
  P.Property("PhoneticMaxDistance", &S::ReadPhoneticMaxDistance, &S::WritePhoneticMaxDistance).Default(4);
  P.Property("PhoneticDivisor", &S::ReadPhoneticDivisor, &S::WritePhoneticDivisor).Default(2);
  P.Property("PhoneticDepth", &S::ReadPhoneticDepth, &S::WritePhoneticDepth).Default(2);
  P.Property("MappingDictionaryName", &S::MappingDictionaryName, &S::WriteMappingDictionary);
  P.Property("MappingAutoReplace", &S::MappingAutoReplace, &S::MappingAutoReplace).Default(true);
  P.Property("UseExcludeWords", &S::UseExcludeWords, &S::UseExcludeWords).Default(true);
  P.Property("UseAutoCorrectFirst", &S::UseAutoCorrectFirst, &S::UseAutoCorrectFirst).Default(false);
  P.Property("RecheckReplacedWords", &S::RecheckReplacedWords, &S::RecheckReplacedWords).Default(true);
  P.Property("ResumeFromLastPosition", &S::ResumeFromLastPosition, &S::ResumeFromLastPosition).Default(true);
  P.Property("AllowedCases", &S::AllowedCases, &S::AllowedCases).Default(cmInitialCapsOrUpcase);
  P.Property("UILanguage", &S::UILanguage, &S::UILanguage).Default(ltEnglish);
  P.Property("UIType", &S::UIType, &S::UIType).Default(suiSilent);
  P.Property("Version", &S::Version, nullptr).Stored(false);
  P.Property("OnConfigChanged", &S::OnConfigChanged, &S::OnConfigChanged);
  P.Property("OnConfigLoaded", &S::OnConfigLoaded, &S::OnConfigLoaded);
  P.Property("OnConfigSaved", &S::OnConfigSaved, &S::OnConfigSaved);
  P.Property("OnConfigReadString", &S::OnConfigReadString, &S::OnConfigReadString);
  P.Property("OnConfigWriteString", &S::OnConfigWriteString, &S::OnConfigWriteString);
  P.Property("OnDictionariesChanged", &S::OnDictionariesChanged, &S::OnDictionariesChanged);
  P.Property("OnWordCheck", &S::OnWordCheck, &S::OnWordCheck);
  P.Property("OnPromptWord", &S::OnPromptWord, &S::OnPromptWord);
  P.Property("OnCreateSpellDialog", &S::OnCreateSpellDialog, &S::OnCreateSpellDialog);
  P.Property("OnShowConfigDialog", &S::OnShowConfigDialog, &S::OnShowConfigDialog);
  P.Property("OnShowCustomDictionariesDialog", &S::OnShowCustomDictionariesDialog, &S::OnShowCustomDictionariesDialog);
  P.Property("OnShowEditCustomDictionaryDialog", &S::OnShowEditCustomDictionaryDialog,
             &S::OnShowEditCustomDictionaryDialog);
  P.Property("OnShowAddDictionaryDir", &S::OnShowAddDictionaryDir, &S::OnShowAddDictionaryDir);
  P.Property("OnGetString", &S::OnGetString, &S::OnGetString);
  P.Property("OnAddCustomIgnore", &S::OnAddCustomIgnore, &S::OnAddCustomIgnore);
  P.Property("OnSpellDialogShow", &S::OnSpellDialogShow, &S::OnSpellDialogShow);
  P.Property("OnSpellDialogHide", &S::OnSpellDialogHide, &S::OnSpellDialogHide);
  P.Property("OnPositionDialog", &S::OnPositionDialog, &S::OnPositionDialog);
  P.Property("OnShowEndMessage", &S::OnShowEndMessage, &S::OnShowEndMessage);
  P.Property("OnCompleteCheck", &S::OnCompleteCheck, &S::OnCompleteCheck);
  P.Property("OnDialogDeactivate", &S::OnDialogDeactivate, &S::OnDialogDeactivate);
  P.Property("OnDialogActivate", &S::OnDialogActivate, &S::OnDialogActivate);
  P.Property("OnAdjustPhoneticsMap", &S::OnAdjustPhoneticsMap, &S::OnAdjustPhoneticsMap);
  P.Property("OnParserReplaceWord", &S::OnParserReplaceWord, &S::OnParserReplaceWord);
  P.Property("OnParserIgnoreWord", &S::OnParserIgnoreWord, &S::OnParserIgnoreWord);
  P.Property("OnParserUndoLast", &S::OnParserUndoLast, &S::OnParserUndoLast);
  P.Property("OnBeforeChange", &S::OnBeforeChange, &S::OnBeforeChange);
  P.Property("OnCreateCustomDictionary", &S::OnCreateCustomDictionary, &S::OnCreateCustomDictionary);
  P.Property("OnPopupDoMenu", &S::OnPopupDoMenu, &S::OnPopupDoMenu);
  P.Property("OnPopupAddMenuItem", &S::OnPopupAddMenuItem, &S::OnPopupAddMenuItem);
  P.Property("OnPopupCreateMenu", &S::OnPopupCreateMenu, &S::OnPopupCreateMenu);
  P.Property("OnPopupResult", &S::OnPopupResult, &S::OnPopupResult);
  P.Property("OnCaseModification", &S::OnCaseModification, &S::OnCaseModification);
}

TLexiSpell3Base::TLexiSpell3Base(TComponent* AOwner)
    : TComponent(AOwner),
      InternalCustom(std::make_unique<TCustomDictionary>()),
      FConfig(std::make_unique<TLexiConfig>()),
      FParsingEngine(std::make_unique<TMainParsingEngine>()),
      FSuggestions(std::make_unique<TSuggestionsGenerator>()),
      FPhoneticsMap(std::make_unique<TPhoneticsMap>()) {
  FConfigDictionaryDir.Add("%AppDir%");
  FConfigDefaultMain.Add("American.adm");
  WireEngine();
  FConfig->SetOwner(this);
  // Copies the lines as they stand, with %AppDir% still unexpanded; RebuildDictionaryFolders takes
  // over once a configuration is in use.
  DictionaryFolders.Assign(&FConfigDictionaryDir);
  // Attached after the default folder has been added. Were it set earlier, that Add would run
  // NotifyDictionariesPathChanged and load the configuration in the middle of construction.
  FConfigDictionaryDir.SetOnChange([this](TObject* Sender) { NotifyDictionariesPathChanged(Sender); });
}

TLexiSpell3Base::~TLexiSpell3Base() {
  // A check still running when the component goes: the cursor it was to free at the end is freed now.
  if (FParser) {
    TControlParser* Cursor = FParser;
    // The member is cleared and the engine pointed at no cursor before the delete below, so
    // neither keeps a pointer to a freed object. When FFreeCursorAtEnd is false the cursor belongs
    // to someone else and is left alone.
    FParser = nullptr;
    if (FParsingEngine) {
      FParsingEngine->Initialize(nullptr, 0);
    }
    if (FFreeCursorAtEnd) {
      delete Cursor;
    }
  }
  // The handler captures this, so it is detached before the parts it would reach are taken down.
  FConfigDictionaryDir.SetOnChange(nullptr);
  // Dictionaries save their pending changes as they go; the configuration writes itself back when changed.
  OpenMainDictionaries.clear();
  OpenCustomDictionaries.clear();
  OpenMSWordDictionaries.clear();
  ActiveCustom.reset();
  MappingDictionary.reset();
  LearningDictionary.reset();
  InternalCustom.reset();
  // A virtual call inside a destructor stops at this class, so an override of ClearIgnoreList in a
  // derived class does not run here.
  ClearIgnoreList();
  // Reset in the body and not left to the member destructors, so that the component's settings and
  // event handlers still exist while the configuration goes.
  FConfig.reset();
}

// The handlers live in the engine object, so a replaced engine has to be wired again or the
// filters would no longer be asked during parsing. They call virtual methods, which lets a derived
// component change the filtering without touching the engine.
void TLexiSpell3Base::WireEngine() {
  FParsingEngine->OnInlineIgnore = [this](char Ch, TControlParser* P, bool& Ignore) { RunInlineIgnore(Ch, P, Ignore); };
  FParsingEngine->OnPreCheckIgnore = [this](const std::string& W, TControlParser* P, bool& Ignore) {
    RunPreCheckIgnore(W, P, Ignore);
  };
}

// ResynchOptions stays idle in these three states. NotifyDictionariesPathChanged tests just the
// reading and loading states itself, so a folder change made in the designer still goes through.
bool TLexiSpell3Base::ReadingOrDesigning() const {
  const auto State = ComponentState();
  return State.Contains(csReading) || State.Contains(csLoading) || State.Contains(csDesigning);
}

// Takes ownership and ignores null, so the component keeps an engine. The old engine is destroyed
// by the move, which invalidates pointers obtained earlier from ParsingEngine().
void TLexiSpell3Base::WriteParsingEngine(std::unique_ptr<TMainParsingEngine> Value) {
  if (!Value) {
    return;
  }
  FParsingEngine = std::move(Value);
  WireEngine();
  // Forced, because the option bits are the same as before and an unforced call would return
  // early.
  ResynchOptions(true);
}

void TLexiSpell3Base::WriteSuggestions(std::unique_ptr<TSuggestionsGenerator> Value) {
  if (Value) {
    FSuggestions = std::move(Value);
  }
}

// The new map brings its own maximum distance, divisor and start depth, so the values of the three
// published phonetic properties change along with it.
void TLexiSpell3Base::WritePhoneticsMap(std::unique_ptr<TPhoneticsMap> Value) {
  if (Value) {
    FPhoneticsMap = std::move(Value);
  }
}

void TLexiSpell3Base::WriteConfigStorage(TConfigStorage Value) {
  if (Value != FConfigStorage) {
    FConfigStorage = Value;
    FConfig->ReloadConfiguration();
  }
}

// Reloads for every kind of storage, unlike the file name and the registry key, which matter to
// one kind each.
void TLexiSpell3Base::WriteConfigID(const std::string& Value) {
  if (Value != FConfigID) {
    FConfigID = Value;
    FConfig->ReloadConfiguration();
  }
}

void TLexiSpell3Base::WriteConfigFilename(const std::string& Value) {
  if (Value != FConfigFilename) {
    FConfigFilename = Value;
    // With another storage in use the name is just kept. It takes effect when WriteConfigStorage
    // later switches to csFile, since that switch reloads the configuration.
    if (FConfigStorage == csFile) {
      FConfig->ReloadConfiguration();
    }
  }
}

void TLexiSpell3Base::WriteConfigRegistryKey(const std::string& Value) {
  if (Value != FConfigRegistryKey) {
    FConfigRegistryKey = Value;
    if (FConfigStorage == csRegistry) {
      FConfig->ReloadConfiguration();
    }
  }
}

void TLexiSpell3Base::WriteConfigDictionaryDir(TStrings* Value) {
  // Copying the lines is a change of them: it loads the configuration and reloads the dictionary set.
  FConfigDictionaryDir.Assign(Value);
  // While the component is being read the change handler returns at once, so the folders and
  // caches are brought up to date here as well. Before the first load the folder rebuild is left
  // to that load.
  if (FConfig->Loaded()) {
    RebuildDictionaryFolders();
  }
  EmptyCaches();
}

// Stores the lines without reloading anything, so dictionaries that are already open stay as they
// are.
void TLexiSpell3Base::WriteDefaultMain(TStrings* Value) { FConfigDefaultMain.Assign(Value); }
void TLexiSpell3Base::WriteDefaultCustom(TStrings* Value) { FConfigDefaultCustom.Assign(Value); }

void TLexiSpell3Base::WriteQuoteChars(const std::string& Value) {
  FQuoteChars = Value;
  // The quote characters are not part of the option bits and the quoted-line filter receives them
  // when it is created. The filters are therefore rebuilt by force, as the option comparison would
  // see no difference.
  ResynchOptions(true);
}

void TLexiSpell3Base::WriteKeepDictionariesActive(bool Value) {
  FKeepDictionariesActive = Value;
  // There is no test for an unchanged value: writing false unloads the dictionaries even if it was
  // false before.
  if (!Value) {
    UnloadDictionaries();
  }
}

int TLexiSpell3Base::ReadPhoneticMaxDistance() const { return FPhoneticsMap->MaxDistance; }
void TLexiSpell3Base::WritePhoneticMaxDistance(int Value) { FPhoneticsMap->MaxDistance = Value; }
int TLexiSpell3Base::ReadPhoneticDivisor() const { return FPhoneticsMap->LengthDivisor; }
void TLexiSpell3Base::WritePhoneticDivisor(int Value) { FPhoneticsMap->LengthDivisor = Value; }
int TLexiSpell3Base::ReadPhoneticDepth() const { return FPhoneticsMap->StartDepth(); }
void TLexiSpell3Base::WritePhoneticDepth(int Value) { FPhoneticsMap->WriteStartDepth(Value); }

void TLexiSpell3Base::WriteMappingDictionary(const std::string& Value) {
  if (Value == FMappingDictionaryName) {
    return;
  }
  FMappingDictionaryName = Value;
  MappingDictionary.reset();
  // With no main dictionary open the new name is just stored, which keeps a property write from
  // opening dictionaries too early.
  if (!OpenMainDictionaries.empty()) {
    ReloadDictionaries();
  }
}

void TLexiSpell3Base::WriteLearnSuggestions(bool Value) {
  if (Value == FSuggestionsLearning) {
    return;
  }
  FSuggestionsLearning = Value;
  LearningDictionary.reset();
  // Switching off needs no reload, because dropping the learning dictionary is enough. Switching
  // on before the configuration is loaded waits for that load.
  if (Value && FConfig->Loaded()) {
    ReloadDictionaries();
  }
}

void TLexiSpell3Base::WriteSuggestionsDictFN(const std::string& Value) {
  if (Value == FSuggestionsLearningDict) {
    return;
  }
  FSuggestionsLearningDict = Value;
  // Without an open learning dictionary there is no file to swap, so the name alone is stored.
  if (LearningDictionary && FSuggestionsLearning) {
    LearningDictionary.reset();
    ReloadDictionaries();
  }
}

// The ID may hold placeholders of its own and is expanded before it is inserted. With the ID
// "%UserName%" and a user called guest, "%ConfigID%.adu" becomes "guest.adu". Just the basic
// variables are expanded in the ID, so an ID that contains %ConfigID% cannot recurse.
std::string TLexiSpell3Base::ExpandLexiVars(const std::string& Text) {
  return ReplaceString("%ConfigID%", ExpandBasicVars(FConfigID), Text);
}

std::string TLexiSpell3Base::ExpandVars(const std::string& Text) { return ExpandLexiVars(ExpandBasicVars(Text)); }

std::string TLexiSpell3Base::GetString(TSpellLanguageString Id) {
  // The leading :: is needed, since the member of the same name hides the free function. A handler
  // then receives the built-in text and may replace it in place.
  std::string Text = ::GetString(Id, UILanguage);
  if (OnGetString) {
    OnGetString(this, Id, Text);
  }
  return Text;
}

// Goes by the first open main dictionary, so reordering that list can change the answer; 0 means
// that none is open.
std::int32_t TLexiSpell3Base::ReadTextPrimaryLanguage() {
  return OpenMainDictionaries.empty() ? 0 : OpenMainDictionaries.front()->Language();
}

void TLexiSpell3Base::FireReadString(const std::string& ConfigID, const std::string& Key, const std::string& Default,
                                     std::string& Value) {
  // Set before the event, so the default stands when there is no handler or the handler leaves
  // Value alone.
  Value = Default;
  if (OnConfigReadString) {
    OnConfigReadString(this, ConfigID, Key, Default, Value);
  }
}

void TLexiSpell3Base::FireWriteString(const std::string& ConfigID, const std::string& Key, const std::string& Value) {
  if (OnConfigWriteString) {
    OnConfigWriteString(this, ConfigID, Key, Value);
  }
}

void TLexiSpell3Base::FireConfigLoaded() {
  if (OnConfigLoaded) {
    OnConfigLoaded(this);
  }
}

void TLexiSpell3Base::FireConfigSaved() {
  if (OnConfigSaved) {
    OnConfigSaved(this);
  }
}

// The order matters: folders and caches are refreshed before the dictionaries are reloaded through
// them, and the program's handler and the listeners run last, when they can see the finished
// state. With Reload false the open dictionaries and the undo list stay untouched.
void TLexiSpell3Base::FireConfigurationChanged(bool Reload) {
  RebuildDictionaryFolders();
  EmptyCaches();
  if (Reload) {
    // Taken before the reload, which may replace the ActiveCustom object. The same file name
    // afterwards keeps the undo list; a different name, or no active dictionary, empties it.
    const std::string Before = ActiveCustom ? ActiveCustom->Filename() : std::string();
    ReloadDictionaries();
    // Undo records of Add and Auto-Correct name the active custom dictionary: another one voids them.
    if (!ActiveCustom || ActiveCustom->Filename() != Before) {
      ResetUndo();
    }
  }
  ResynchOptions(false);
  if (OnConfigChanged) {
    OnConfigChanged(this);
  }
  ConfigurationEventList.Notify(this);
}

void TLexiSpell3Base::NotifyDictionariesPathChanged(TObject*) {
  // While the component is being streamed in, a load would go by settings that have not arrived
  // yet.
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) {
    return;
  }
  FConfig->EnsureLoaded();
  FireConfigurationChanged(true);
}

// Rebuilds the filter lists and the option flags from the configuration. Unless forced, it does
// nothing when the same options were applied before, so callers may call it after any change at
// little cost.
void TLexiSpell3Base::ResynchOptions(bool Force) {
  // Before the configuration is first used there is nothing to apply: its load builds the filters.
  if (ReadingOrDesigning() || !FConfig->Loaded()) {
    return;
  }
  const TSpellOptions Options = FConfig->ReadSpellOptions();
  // FOptionsApplied covers the first call: FLastOptions starts at 0, and without the flag an
  // option set of 0 would look as if it had already been applied.
  if (FOptionsApplied && Options == FLastOptions && !Force) {
    return;
  }
  FOptionsApplied = true;
  FLastOptions = Options;
  // Filters that a program added directly with AddIgnore go here too. To survive a rebuild they
  // have to be added from OnAddCustomIgnore, which is fired again each time.
  ClearIgnoreList();
  auto Has = [Options](TSpellOption O) { return (Options & SpellOptionBit(O)) != 0; };
  if (Has(soInternet)) {
    AddIgnore(std::make_unique<TURLIgnore>());
  }
  if (Has(soUpcase)) {
    AddIgnore(std::make_unique<TUppercaseWordIgnore>());
  }
  if (Has(soNumbers)) {
    AddIgnore(std::make_unique<TNumbersIgnore>());
  }
  if (Has(soHTML)) {
    AddIgnore(std::make_unique<THTMLIgnore>());
  }
  if (Has(soQuoted)) {
    AddIgnore(std::make_unique<TQuotedLineIgnore>(FQuoteChars));
  }
  if (Has(soAbbreviations)) {
    AddIgnore(std::make_unique<TAbbreviationsIgnore>());
  }
  // The remaining options have no filter object and are kept as flags of the component.
  FPrimaryOnly = Has(soPrimaryOnly);
  FRepeated = Has(soRepeated);
  FDualCaps = Has(soDUalCaps);
  FLiveSpelling = Has(soLiveSpelling);
  FLiveCorrect = Has(soLiveCorrect);
  // Fired after the built-in filters are in place, so filters added by the handler stand behind
  // them and are asked later.
  if (OnAddCustomIgnore) {
    OnAddCustomIgnore(this);
  }
  OptionsEventList.Notify(this);
}

// Takes ownership; null is ignored. A filter that answers true to both questions ends up in three
// lists, and one that answers false to both stands in FFilters alone and is asked after the check.
void TLexiSpell3Base::AddIgnore(std::unique_ptr<TParserIgnore> Filter) {
  if (!Filter) {
    return;
  }
  // The raw pointers are taken before the move below, which leaves Filter null. They stay valid
  // when FFilters grows, because the vector moves the owning pointers and not the filters.
  if (Filter->NeededBeforeCheck()) {
    FPreCheckFilters.push_back(Filter.get());
  }
  if (Filter->LineCheckNeeded()) {
    FLineFilters.push_back(Filter.get());
  }
  FFilters.push_back(std::move(Filter));
}

// The borrowed pointers go first, and the owning list, whose clearing destroys the filters, goes
// last.
void TLexiSpell3Base::ClearIgnoreList() {
  FPreCheckFilters.clear();
  FLineFilters.clear();
  FFilters.clear();
}

// Stops at the first filter that claims the character. Ignore is set to true or left as it was, so
// the caller has to start it with false.
void TLexiSpell3Base::RunInlineIgnore(char CurrentChar, TControlParser* Parser, bool& Ignore) {
  for (auto* F : FPreCheckFilters) {
    if (F->ExecuteIgnore(CurrentChar, Parser)) {
      Ignore = true;
      return;
    }
  }
}

// Asks the same filters as RunInlineIgnore, but about a whole word, with the same rule for Ignore.
void TLexiSpell3Base::RunPreCheckIgnore(const std::string& Word, TControlParser* Parser, bool& Ignore) {
  for (auto* F : FPreCheckFilters) {
    if (F->ExecuteWordIgnorePreCheck(Word, Parser)) {
      Ignore = true;
      return;
    }
  }
}

// Goes through the owning list, so filters that need no early call get their say here. An empty
// list gives false.
bool TLexiSpell3Base::RunPostCheckIgnore(const std::string& Word, TControlParser* Parser) {
  for (const auto& F : FFilters) {
    if (F->ExecuteWordIgnorePostCheck(Word, Parser)) {
      return true;
    }
  }
  return false;
}

bool TLexiSpell3Base::RunLineIgnore(const std::string& Line) {
  for (auto* F : FLineFilters) {
    if (F->ExecuteLineIgnore(Line)) {
      return true;
    }
  }
  return false;
}
