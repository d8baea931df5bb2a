// The spell-check component: its options, configuration, dictionary set and ignore filters.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/win/WinTypes.h"
#include "spell/Lx3config.h"
#include "spell/Lx3languages.h"
#include "spell/Lx3utils.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Declares the spell-check component that works without windows, with the enums, bit sets and
// event signatures a program uses to steer it. Settings with a Write method have effects beyond
// storing the value, such as a reload of the configuration or the dictionaries, while plain data
// members are just stored. Configuration changes pass through FireConfigurationChanged and
// ResynchOptions, which rebuild the dictionary set and the ignore filters and then notify the
// listener lists. The component owns its parts through unique pointers and hands out raw pointers
// that stay its own. Virtual methods let a derived component add windows.
class TMainDictionary;
class TCustomDictionary;
class TMainParsingEngine;
class TSuggestionsGenerator;
class TPhoneticsMap;
class TParserIgnore;
class TControlParser;
class TCustomForm;
class TPopupMenu;
class TMenuItem;
class TWinControl;
class TConfigurationDialogCtrl;

// The position of a command is its bit number in TSpellDialogCommands, so inserting one in the
// middle shifts the meaning of stored masks.
enum TSpellDialogCommand {
  sdcIgnore, sdcIgnoreAll, sdcChange, sdcChangeAll, sdcAdd, sdcAutoCorrect, sdcUndo, sdcHelp, sdcCancel, sdcOptions,
  sdcCustomDictionary, sdcCustomDictionaries, sdcConfigOK, sdcAddedEdit, sdcAutoCorrectEdit, sdcExcludedEdit,
  sdcInternalEdit, sdcMainDictFolderBrowse, sdcResetDefaults
};
// A set of dialog commands, one bit per command.
using TSpellDialogCommands = std::uint32_t;
// Example: sdcAdd is the fifth command, with value 4, so its bit is 1 shifted left by 4, or 0x10.
inline constexpr TSpellDialogCommands SpellCommandBit(TSpellDialogCommand C) {
  return static_cast<TSpellDialogCommands>(1u << static_cast<unsigned>(C));
}
// Nineteen commands use bits 0 to 18, which gives 0x7FFFF. A new command needs this constant
// widened, or it would be missing from the default visible and enabled sets.
inline constexpr TSpellDialogCommands AllSpellDialogCommands = 0x7FFFF;
enum TSpellDialogInitialPos {
  ipScreenCenter, ipUnderSelection, ipAvoidControl, ipUserDefined, ipLastUserPos, ipIgnore, ipDesktopCenter
};
enum TSpellDialogAvoidPos { saNone, saAvoid, saAvoidUpDown, saMove, saMoveUpDown };
enum TSpellEndMessage { emNever, emAlways, emExceptCancel, emNoDialog };
enum TSpellEndPosition { epHome, epOriginal, epNoModify };
enum TCaseModification { cmNone, cmInitialCaps, cmInitialCapsOrUpcase, cmAnyCase, cmCustom };
enum TSpellUI { suiDialog, suiSilent };
enum TCheckType { ctSelected, ctFromCursor, ctAll, ctSmart, ctCurrent };
// OnWordCheck receives this verdict by reference, so a handler can overrule the component's own
// result for a word.
enum TWordCheckType { wcAccepted, wcExcluded, wcCorrected, wcDenied, wcRepeated };
enum TSpellAction { saIgnore, saIgnoreAll, saChange, saChangeAll, saAdd, saAutoCorrect };

// For the enums declared above, the names stand in the order of the enumerators. A value added to
// one of them needs its name added at the same place here.
Z_ENUM_TYPEINFO(TConfigStorage, "csFile", "csRegistry", "csCallback", "csNone")
Z_ENUM_TYPEINFO(TSpellDialogInitialPos, "ipScreenCenter", "ipUnderSelection", "ipAvoidControl", "ipUserDefined",
                "ipLastUserPos", "ipIgnore", "ipDesktopCenter")
Z_ENUM_TYPEINFO(TSpellDialogAvoidPos, "saNone", "saAvoid", "saAvoidUpDown", "saMove", "saMoveUpDown")
Z_ENUM_TYPEINFO(TSpellEndMessage, "emNever", "emAlways", "emExceptCancel", "emNoDialog")
Z_ENUM_TYPEINFO(TSpellEndPosition, "epHome", "epOriginal", "epNoModify")
Z_ENUM_TYPEINFO(TCaseModification, "cmNone", "cmInitialCaps", "cmInitialCapsOrUpcase", "cmAnyCase", "cmCustom")
Z_ENUM_TYPEINFO(TSpellUI, "suiDialog", "suiSilent")
Z_ENUM_TYPEINFO(TSpellLanguageType, "ltEnglish", "ltSwedish", "ltBrPort", "ltAfrikaans", "ltGerman", "ltSpanish",
                "ltRussian", "ltCzech", "ltDutch", "ltDanish", "ltPolish", "ltNorwegianBok", "ltFrench")

// One step of a check that Undo can take back.
struct TLexiUndo {
  int X = 0;
  int Y = 0;
  std::string Word;
  std::string Replacement;
  TSpellAction Action = saIgnore;
  bool Automatic = false;
  int Data = 0;
};

using TConfigReadStringEvent = std::function<void(TObject* Sender, const std::string& ConfigID,
                                                  const std::string& Key, const std::string& Default,
                                                  std::string& Value)>;
using TConfigWriteStringEvent = std::function<void(TObject* Sender, const std::string& ConfigID,
                                                   const std::string& Key, const std::string& Value)>;
using TGetStringEvent = std::function<void(TObject* Sender, TSpellLanguageString Id, std::string& Text)>;
// May supply the object for a custom dictionary file (created with new); the component takes ownership.
using TCreateCustomDictionaryEvent = std::function<void(TObject* Sender, TCustomDictionary*& Dictionary)>;
using TWordCheckEvent = std::function<void(TObject* Sender, const std::string& Word, TWordCheckType& CheckType,
                                           std::string& Replacement)>;
using TPromptWordEvent = std::function<void(TObject* Sender, const std::string& Word, bool Repeated)>;
// Create true: supply the spell dialog in Form; Create false: release it (and set Form to null).
using TCreateSpellDialogEvent = std::function<void(TObject* Sender, TCustomForm*& Form, bool Create)>;
using TShowDialogEvent = std::function<void(TObject* Sender, TComponent* AOwner)>;
using TShowEditDictionaryEvent =
    std::function<void(TObject* Sender, TComponent* AOwner, TCustomDictionary* Dictionary)>;
using TParserReplaceWordEvent =
    std::function<void(TObject* Sender, bool Before, const std::string& Replacement, int State)>;
using TParserIgnoreWordEvent = std::function<void(TObject* Sender, bool Before, int State)>;
using TParserUndoLastEvent = std::function<void(TObject* Sender, int UndoState, TSpellAction Action, int& Data)>;
using TCaseModificationEvent = std::function<void(TObject* Sender, std::string& Word)>;
// Replaces showing the suggestion menu: sets the chosen tag and caption.
using TPopupDoMenuEvent = std::function<void(TObject* Sender, TPopupMenu* Menu, int XPos, int YPos,
                                             int& PopupAction, std::string& PopupWord)>;
using TPopupAddMenuItemEvent =
    std::function<void(TObject* Sender, TPopupMenu* Menu, TMenuItem* SubMenu, const std::string& Caption,
                       bool Enable, bool HasChildren, int Tag, TMenuItem*& MenuItem)>;
using TPopupCreateMenuEvent = std::function<void(TObject* Sender, TComponent* Owner, TPopupMenu*& PopupMenu)>;
using TPopupResultEvent = std::function<void(TObject* Sender, const std::string& Word, std::string& ResultWord,
                                             TSpellPopupOption& PopupResult)>;
// A set of suggestion-menu choices, one bit per choice.
using TSpellPopupOptions = std::uint8_t;
// The set is a single byte, so it has room for choices with values 0 to 7; the bit of a value 8
// would be cut to 0 by the cast. A choice with value 3 gives 8.
inline constexpr TSpellPopupOptions PopupOptionBit(TSpellPopupOption O) {
  return static_cast<TSpellPopupOptions>(1u << static_cast<unsigned>(O));
}

// The non-visual spell-check component. Owns its configuration, every open dictionary, the word splitter with
// its filters, the suggestion generator and the phonetic map. Nothing is read from storage and no dictionary is
// opened until the configuration is first used.
class TLexiSpell3Base : public TComponent {
  Z_CLASS(TLexiSpell3Base, TComponent)
public:
  explicit TLexiSpell3Base(TComponent* AOwner);
  // Defined in the source file because the dictionary, engine and filter types are just
  // forward-declared here, and a unique pointer needs the complete type to delete its object.
  ~TLexiSpell3Base() override;
  // Published: the options and events below, with their defaults.
  static void Publish(TMetaClass& Meta);

  // Options (defaults as the constructor sets them).
  TConfigStorage ConfigStorage() const { return FConfigStorage; }
  // A different value reloads the configuration from the new place; writing the current value does
  // nothing.
  virtual void WriteConfigStorage(TConfigStorage Value);
  const std::string& ConfigID() const { return FConfigID; }
  // The ID also feeds the %ConfigID% placeholder in ExpandLexiVars, so names built from that
  // placeholder change with it.
  virtual void WriteConfigID(const std::string& Value);
  const std::string& ConfigFilename() const { return FConfigFilename; }
  // Reloads the configuration just when the storage is csFile; otherwise the name waits until that
  // storage is chosen.
  virtual void WriteConfigFilename(const std::string& Value);
  const std::string& ConfigRegistryKey() const { return FConfigRegistryKey; }
  // The counterpart for csRegistry: under another storage the key is stored without a reload.
  virtual void WriteConfigRegistryKey(const std::string& Value);
  // Folders searched for dictionary files, in order; a change of its lines reloads the dictionary set.
  TStringList* ConfigDictionaryDir() const { return const_cast<TStringList*>(&FConfigDictionaryDir); }
  virtual void WriteConfigDictionaryDir(TStrings* Value);
  // Hands out the live list from a const method. Edits made through the pointer change the
  // defaults directly, and unlike the folder list this one has no change handler attached.
  TStringList* ConfigDefaultMain() const { return const_cast<TStringList*>(&FConfigDefaultMain); }
  virtual void WriteDefaultMain(TStrings* Value);
  TStringList* ConfigDefaultCustom() const { return const_cast<TStringList*>(&FConfigDefaultCustom); }
  virtual void WriteDefaultCustom(TStrings* Value);
  // A plain member: writing it starts no reload and no filter rebuild. The value is repeated as
  // the published default in Publish.
  TSpellOptions ConfigAvailableOptions = 0x70C;
  std::string ConfigUserOption1;
  std::string ConfigUserOption2;
  std::string ConfigUserOption3;
  std::string ConfigUserOption4;
  bool ConfigUseMSWordCustom = true;
  // A pattern in the form ExpandVars resolves: with the default ID "%UserName%" it yields a
  // separate file name for each user.
  std::string ConfigDefaultActiveCustom = "%ConfigID%.adu";
  TSpellOptions ConfigDefaultOptions = 0x6A3;
  bool ConfigDefaultUseMSWordCustom = false;
  bool SuggestionsAutoReplace = false;
  bool SuggestionsLearning() const { return FSuggestionsLearning; }
  // Drops the open learning dictionary on a change in either direction; switching on reloads the
  // dictionaries if the configuration is loaded.
  virtual void WriteLearnSuggestions(bool Value);
  const std::string& SuggestionsLearningDict() const { return FSuggestionsLearningDict; }
  // Reloads when a learning dictionary is open and learning is on; otherwise the new name is
  // stored for later.
  virtual void WriteSuggestionsDictFN(const std::string& Value);
  const std::string& QuoteChars() const { return FQuoteChars; }
  // Rebuilds the ignore filters, because the quoted-line filter gets these characters when it is
  // created.
  virtual void WriteQuoteChars(const std::string& Value);
  bool KeepDictionariesActive() const { return FKeepDictionariesActive; }
  // Writing false unloads the dictionaries at once; writing true opens nothing by itself.
  virtual void WriteKeepDictionariesActive(bool Value);
  bool PhoneticSuggestions = true;
  virtual int ReadPhoneticMaxDistance() const;
  // Stored in the phonetic map, so a map set later with WritePhoneticsMap replaces the value.
  virtual void WritePhoneticMaxDistance(int Value);
  virtual int ReadPhoneticDivisor() const;
  // The word length divided by this number bounds the accepted distance, together with the maximum
  // distance. With the defaults 2 and 4, a word of 7 letters allows 3, and one of 12 letters
  // allows 4 and not 6.
  virtual void WritePhoneticDivisor(int Value);
  virtual int ReadPhoneticDepth() const;
  // Passed to WriteStartDepth, which takes values above 0, so writing 0 leaves the depth as it
  // was.
  virtual void WritePhoneticDepth(int Value);
  const std::string& MappingDictionaryName() const { return FMappingDictionaryName; }
  // Closes the current mapping dictionary and reloads the set if main dictionaries are open.
  virtual void WriteMappingDictionary(const std::string& Value);
  bool MappingAutoReplace = true;
  bool UseExcludeWords = true;
  bool UseAutoCorrectFirst = false;
  int MaxUndo = -1;
  int MaxSuggestions = -1;
  TSpellLanguageType UILanguage = ltEnglish;
  // Starts true and follows the configured option from the first time ResynchOptions applies the
  // options.
  bool LiveSpelling() const { return FLiveSpelling; }
  bool LiveCorrect() const { return FLiveCorrect; }
  std::string Version() const { return GetLexiVersion(); }
  std::string HelpFile;
  int HelpCtxSpellDialog = 0;
  int HelpCtxConfigDialog = 0;
  int HelpCtxDictionariesDialog = 0;
  int HelpCtxDictionaryEditDialog = 0;
  TSpellDialogInitialPos DialogInitialPos = ipLastUserPos;
  TSpellDialogAvoidPos DialogSelectionAvoid = saAvoid;
  bool DialogShowImmediate = false;
  bool DialogShowModal = false;
  TSpellEndMessage EndMessage = emExceptCancel;
  TSpellEndPosition EndCursorPosition = epOriginal;
  bool EndMessageWordCount = false;
  bool SynchronousCheck = true;
  bool UseHourglassCursor = true;
  // Combined from SpellCommandBit values. Hiding the help command, for example, clears bit 7 and
  // turns 0x7FFFF into 0x7FF7F.
  TSpellDialogCommands CommandsVisible = AllSpellDialogCommands;
  TSpellDialogCommands CommandsEnabled = AllSpellDialogCommands;
  bool RecheckReplacedWords = true;
  bool ResumeFromLastPosition = true;
  TCaseModification AllowedCases = cmInitialCapsOrUpcase;
  // Silent in this class; TLexiSpell3 changes it to suiDialog in its constructor.
  TSpellUI UIType = suiSilent;

  // Events.
  TNotifyEvent OnConfigChanged;
  // An empty event is skipped: the Fire methods test the handler before they call it.
  TNotifyEvent OnConfigLoaded;
  TNotifyEvent OnConfigSaved;
  // Value already holds the default when the handler is called, so a handler without an entry for
  // the key can simply return.
  TConfigReadStringEvent OnConfigReadString;
  TConfigWriteStringEvent OnConfigWriteString;
  TNotifyEvent OnDictionariesChanged;
  TGetStringEvent OnGetString;
  // Fired each time the filters are rebuilt, after the list has been emptied. A handler has to add
  // its filters with AddIgnore on every call.
  TNotifyEvent OnAddCustomIgnore;
  TNotifyEvent OnAdjustPhoneticsMap;
  TCreateCustomDictionaryEvent OnCreateCustomDictionary;
  TWordCheckEvent OnWordCheck;
  TPromptWordEvent OnPromptWord;
  TCreateSpellDialogEvent OnCreateSpellDialog;
  // Assigning one of the four OnShow events for setup windows keeps TLexiSpell3 from opening its
  // own window for that purpose.
  TShowDialogEvent OnShowConfigDialog;
  TShowDialogEvent OnShowCustomDictionariesDialog;
  TShowEditDictionaryEvent OnShowEditCustomDictionaryDialog;
  TShowDialogEvent OnShowAddDictionaryDir;
  TNotifyEvent OnSpellDialogShow;
  TNotifyEvent OnSpellDialogHide;
  TNotifyEvent OnPositionDialog;
  TNotifyEvent OnShowEndMessage;
  TNotifyEvent OnCompleteCheck;
  TNotifyEvent OnDialogDeactivate;
  TNotifyEvent OnDialogActivate;
  TParserReplaceWordEvent OnParserReplaceWord;
  TParserIgnoreWordEvent OnParserIgnoreWord;
  TParserUndoLastEvent OnParserUndoLast;
  TNotifyEvent OnBeforeChange;
  TCaseModificationEvent OnCaseModification;
  TPopupDoMenuEvent OnPopupDoMenu;
  TPopupAddMenuItemEvent OnPopupAddMenuItem;
  TPopupCreateMenuEvent OnPopupCreateMenu;
  TPopupResultEvent OnPopupResult;

  // Parts the component owns.
  TLexiConfig* Config() { return FConfig.get(); }
  // The engine stays the component's. The pointer ends with the next WriteParsingEngine that is
  // given a new engine, so fetch it again instead of keeping it.
  TMainParsingEngine* ParsingEngine() { return FParsingEngine.get(); }
  // Takes ownership, ignores null, connects the filter handlers to the new engine and forces a
  // rebuild of the filters.
  virtual void WriteParsingEngine(std::unique_ptr<TMainParsingEngine> Value);
  TSuggestionsGenerator* Suggestions() { return FSuggestions.get(); }
  virtual void WriteSuggestions(std::unique_ptr<TSuggestionsGenerator> Value);
  TPhoneticsMap* PhoneticsMap() { return FPhoneticsMap.get(); }
  // Ignores null; the map's own distance, divisor and depth values come into force with it.
  virtual void WritePhoneticsMap(std::unique_ptr<TPhoneticsMap> Value);

  // The dictionary set.
  std::vector<std::unique_ptr<TMainDictionary>> OpenMainDictionaries;
  // Emptying one of these lists destroys its dictionaries, so raw pointers into the set do not
  // outlive a reload or unload.
  std::vector<std::unique_ptr<TCustomDictionary>> OpenCustomDictionaries;
  std::vector<std::unique_ptr<TCustomDictionary>> OpenMSWordDictionaries;
  // May be null, which callers have to test for, as FireConfigurationChanged does before it reads
  // the file name.
  std::unique_ptr<TCustomDictionary> ActiveCustom;
  std::unique_ptr<TCustomDictionary> MappingDictionary;
  std::unique_ptr<TCustomDictionary> LearningDictionary;
  // Created in the constructor, before the configuration or any dictionary file is read.
  std::unique_ptr<TCustomDictionary> InternalCustom;
  // The folder list in use, kept apart from the published ConfigDictionaryDir. It starts as a
  // plain copy and is rebuilt when the configuration changes.
  TStringList DictionaryFolders;
  bool Possessive() const { return FPossessive; }
  bool Checking() const { return FChecking; }
  int OrderCountdown() const { return FOrderCountdown; }

  // The ignore filters: all of them (owned), those asked before a word is checked, those that test lines.
  const std::vector<std::unique_ptr<TParserIgnore>>& IgnoreFilters() const { return FFilters; }
  // Takes ownership and sorts the filter into the lists by what it says about itself at that
  // moment; its answers are not asked again later.
  virtual void AddIgnore(std::unique_ptr<TParserIgnore> Filter);
  // Destroys the filters, so pointers to them must not be kept across a call. ResynchOptions calls
  // it whenever it rebuilds.
  virtual void ClearIgnoreList();
  // Sets Ignore to true or leaves it alone, so it must hold false before the call.
  virtual void RunInlineIgnore(char CurrentChar, TControlParser* Parser, bool& Ignore);
  virtual void RunPreCheckIgnore(const std::string& Word, TControlParser* Parser, bool& Ignore);
  // Asks the full filter list after a check and stops at the first that claims the word.
  virtual bool RunPostCheckIgnore(const std::string& Word, TControlParser* Parser);
  virtual bool RunLineIgnore(const std::string& Line);

  // Listener lists: notified at the end of ResynchOptions, at the end of FireConfigurationChanged, around telling
  // the text cursor that a word is ignored, and after a suggestion-menu choice.
  TEventList OptionsEventList;
  TEventList ConfigurationEventList;
  TParserIgnoreWordEventList IgnoreWordEventList;
  TPopupResultEventList PopupResultEventList;

  // Configuration.
  virtual void FireConfigurationChanged(bool Reload);
  // Force is for changes the option bits do not show, such as new quote characters or a new
  // engine. Without it, unchanged options end the call early.
  virtual void ResynchOptions(bool Force);
  // The change handler of the folder list: it loads the configuration if needed and then reloads
  // the dictionaries, except while the component is being read or loaded.
  virtual void NotifyDictionariesPathChanged(TObject* Sender);
  virtual void FireReadString(const std::string& ConfigID, const std::string& Key, const std::string& Default,
                              std::string& Value);
  virtual void FireWriteString(const std::string& ConfigID, const std::string& Key, const std::string& Value);
  virtual void FireConfigLoaded();
  virtual void FireConfigSaved();
  // Basic variables are replaced first, then %ConfigID%, whose own variables are expanded before
  // it goes in.
  virtual std::string ExpandVars(const std::string& Text);
  virtual std::string ExpandLexiVars(const std::string& Text);
  virtual std::string GetString(TSpellLanguageString Id);
  // The language of the first open main dictionary, or 0 when none is open.
  virtual std::int32_t ReadTextPrimaryLanguage();

  // Dictionary access: each returns a new object the caller owns, or null.
  virtual std::unique_ptr<TMainDictionary> GetMainDictionary(const std::string& Name);
  virtual std::unique_ptr<TCustomDictionary> GetCustomDictionary(const std::string& Name);
  virtual std::unique_ptr<TCustomDictionary> GetMSWordCustomDictionary(const std::string& FileName);
  // Appends the bare names of the files "*.Extension" in the dictionary folders (the first folder wins).
  virtual void GetAvailableDictionaries(const std::string& Extension, TStrings& List);
  virtual TStringList* ReadAvailableMain();
  virtual TStringList* ReadAvailableCustom();
  virtual TStringList* ReadAvailableMSWordCustom();
  virtual void EnableCustomDictionary(const std::string& Name, bool Enable);
  virtual void EnableWordDictionary(const std::string& FileName, bool Enable);
  virtual void RemoveCustomDictionary(const std::string& Name);
  virtual void CreateNewCustomDictionary(const std::string& Name);
  virtual bool RenameCustomDictionary(const std::string& OldName, const std::string& NewName);
  // Reached from FireConfigurationChanged and from the setters for the mapping and learning
  // dictionaries, so it has to cope with a set that is already open.
  virtual void ReloadDictionaries();
  virtual void UnloadDictionaries();
  // May affect ReadTextPrimaryLanguage, which goes by the first entry. TLexiSpell3 calls it after
  // its options window has closed.
  virtual void OptimizeMainDictionaryOrder();

  // Checks. The component owns the cursor given to a check or a count from the call on.
  virtual void CheckParser(TControlParser* Parser, TCheckType CheckType);
  virtual void CheckString(std::string& Text);
  // Checks over the edit window of a control, or of a window handle; the cursor is the component's.
  virtual void CheckWinControl(TWinControl* Control, TCheckType CheckType);
  virtual void CheckRichEdit(TWinControl* Control, TCheckType CheckType);
  virtual void CheckWinControlHWND(HWND Handle, TCheckType CheckType);
  int GetWordCountWinControl(TWinControl* Control, TCheckType CheckType);
  int GetErrorCountWinControl(TWinControl* Control, TCheckType CheckType);
  bool ErrorsPresentInWinControl(TWinControl* Control, TCheckType CheckType);
  virtual void StopCheck(bool Cancel);
  virtual void StartSequenceCheck();
  virtual void StopSequenceCheck();
  virtual void ContinueCheck();
  // The verdict on one word of a check before OnWordCheck; remembers an accepted word for the repeated-word test.
  TWordCheckType CheckWord(const std::string& Word, std::string& Replacement);
  virtual void CompleteCheck();
  virtual void CheckSmart(TControlParser* Parser);
  bool CheckCancelled() const { return FCheckCancelled; }
  int WordsChecked() const { return FWordsChecked; }
  const std::string& CurrentWord() const { return FCurrentWord; }
  bool RepeatedWord() const { return FRepeatedWord; }
  // Null when no check holds a cursor. The destructor takes a cursor found here as a sign that a
  // check is still running.
  TControlParser* Parser() const { return FParser; }
  bool DialogShown() const { return FDialogShown; }

  // Commands of the running check.
  virtual void Check_Ignore();
  virtual void Check_IgnoreAll();
  virtual void Check_Change(const std::string& Replacement);
  virtual void Check_ChangeAll(const std::string& Replacement);
  virtual void Check_Add();
  virtual void Check_AutoCorrect(const std::string& Replacement);
  virtual void Check_Undo();
  virtual void Check_RepeatIgnore();
  virtual void Check_RepeatDelete();
  virtual void Check_ControlEdited();
  // Does nothing in this class; a derived class overrides it to offer help.
  virtual void Check_Help() {}
  virtual void Check_Cancel();

  // Single-word tests; each loads the configuration first.
  virtual bool WordExistsInMain(const std::string& Word);
  virtual bool WordExists(const std::string& Word);
  virtual bool WordAcceptable(const std::string& Word);
  virtual bool WordExcluded(const std::string& Word);
  virtual bool WordHasCorrection(const std::string& Word, std::string& Replacement);
  virtual std::string GetCaseModification(const std::string& Word);
  virtual bool WordIsPossessive(const std::string& Word);
  virtual bool ValidRepeatedWord(const std::string& Word, TControlParser* Parser);
  virtual void ExistsEvent(const std::string& Word, bool& Exists);
  // The test of the editor's live spelling: acceptable and not excluded.
  bool LiveWordCorrect(const std::string& Word);

  // Suggestions.
  virtual void Suggest(const std::string& Word, TStrings& Strings);
  virtual void InternalSuggest(const std::string& Word, int Max, TStrings& Strings);
  virtual void LearnSuggestion(const std::string& Word, const std::string& Replacement);

  // Counting.
  virtual int GetWordCountString(const std::string& Text);
  virtual int GetWordCountParser(TControlParser* Parser, TCheckType CheckType);
  int GetErrorCountString(const std::string& Text);
  int GetErrorCountParser(TControlParser* Parser, TCheckType CheckType);
  bool ErrorsPresentInString(const std::string& Text);
  bool ErrorsPresentInParser(TControlParser* Parser, TCheckType CheckType);
  virtual void GetWordCountParserInternal(TControlParser* Parser, TCheckType CheckType, int& Words, int& Errors,
                                          bool& ErrorsPresent, bool StopAtFirstError, bool CountErrors);

  // Undo.
  virtual bool ReadCanUndo() const { return !FUndo.empty(); }
  // A reference to the live list, which a configuration change can empty; copy an entry that has
  // to be kept.
  const std::vector<TLexiUndo>& UndoList() const { return FUndo; }
  // Called after a reload that leaves a different active custom dictionary, or none, because the
  // records refer to the former one.
  virtual void ResetUndo() { FUndo.clear(); }
  virtual void SetUndoAction(TSpellAction Action, const std::string& Replacement, bool Automatic);
  virtual void PerformUndo();
  virtual void Fire_ReplaceWord(const std::string& Replacement, int State);
  virtual void Fire_IgnoreWord(int State);
  virtual void Fire_UndoLast(int Phase, TSpellAction Action, int& Data);

  // The suggestion menu for a word outside a check: the choice, with a chosen suggestion in Word.
  virtual TSpellPopupOption ShowPopupMenu(TObject* Sender, TSpellPopupOptions Options, int X, int Y,
                                          std::string& Word);
  virtual TPopupMenu* CreatePopupMenu(TComponent* Owner);
  virtual TMenuItem* AddMenuItem(TPopupMenu* Menu, TMenuItem* SubMenu, const std::string& Caption, bool Enable,
                                 bool HasChildren, int Tag);
  virtual void DoPopup(TPopupMenu* Menu, int X, int Y);
  virtual void PopupMenuHook(TObject* Sender);

  // The spell dialog and the other windows.
  TCustomForm* SpellDialog() const { return FSpellDialog; }
  TConfigurationDialogCtrl* DialogControl() const { return FDialogCtrl; }
  // The dialog CreateSpellDialog made (the component owns it until the check ends).
  void SetSpellDialog(TCustomForm* Form) { FSpellDialog = Form; }
  // TLexiSpell3 overrides this to build its form and register it with SetSpellDialog when Create
  // is true; false has no effect there.
  virtual void CreateSpellDialog(bool Create);
  virtual void EnsureUI();
  virtual void ShutdownUI();
  virtual void CloseSpellDialog();
  virtual void ShowEndMessage();
  virtual void DoWordPrompt();
  virtual void SetInitialPosition();
  virtual void AdjustDialogToSelection();
  virtual void AdjustDialogToControl();
  virtual void AvoidSelection();
  virtual void Form_OnShow(TObject* Sender);
  virtual void Form_OnActivate(TObject* Sender);
  virtual void Form_OnDeactivate(TObject* Sender);
  // Called before a setup window is shown. Dictionary is null unless the window edits one
  // particular dictionary.
  virtual TConfigurationDialogCtrl* SetupDialogControl(TCustomForm* Form, TCustomDictionary* Dictionary);
  void Setup();
  void SetupCustomDictionaries();
  void EditCustomDictionary(TCustomDictionary* Dictionary);
  void SetupAddDictionaryDir();
  // The four Internal methods are the extension points for windows. An override calls the
  // inherited version first and shows its own window when the matching event is unassigned.
  virtual void InternalSetup(TComponent* AOwner);
  virtual void InternalSetupCustomDictionaries(TComponent* AOwner);
  // The TLexiSpell3 override reloads the dictionaries after its window closes, so Dictionary
  // should not be used after the call.
  virtual void InternalEditCustomDictionary(TComponent* AOwner, TCustomDictionary* Dictionary);
  virtual void InternalSetupAddDictionaryDir(TComponent* AOwner);

private:
  void RebuildDictionaryFolders();
  void EmptyCaches();
  std::string FolderPath(const std::string& Folder, const std::string& Name);
  // True while the component is being read, loaded or designed; the ignore filters are not built
  // in these states.
  bool ReadingOrDesigning() const;
  // Needed once for every engine the component takes over, as the handlers are stored in the
  // engine.
  void WireEngine();

  std::unique_ptr<TLexiConfig> FConfig;
  std::unique_ptr<TMainParsingEngine> FParsingEngine;
  std::unique_ptr<TSuggestionsGenerator> FSuggestions;
  std::unique_ptr<TPhoneticsMap> FPhoneticsMap;
  TConfigStorage FConfigStorage = csRegistry;
  std::string FConfigID = "%UserName%";
  std::string FConfigFilename = "%AppDir%/Spell.cfg";
  std::string FConfigRegistryKey = "Software\\Corvannic\\%AppName%";
  // Its change handler captures the component, so the constructor attaches it after the default
  // line and the destructor removes it.
  TStringList FConfigDictionaryDir;
  TStringList FConfigDefaultMain;
  TStringList FConfigDefaultCustom;
  bool FSuggestionsLearning = true;
  std::string FSuggestionsLearningDict = "%AppDir%/%UserName%_sp.adl";
  // Copied into force by a rebuild: a direct assignment here would leave the existing quoted-line
  // filter as it was.
  std::string FQuoteChars = ">";
  bool FKeepDictionariesActive = false;
  std::string FMappingDictionaryName;
  bool FLiveSpelling = true;
  bool FLiveCorrect = true;
  // The flags from here to FDualCaps are copies of option bits, written by ResynchOptions, so a
  // change made elsewhere lasts until the next rebuild.
  bool FPrimaryOnly = false;
  bool FRepeated = false;
  bool FDualCaps = false;
  bool FPossessive = false;
  bool FChecking = false;
  int FOrderCountdown = 100;
  // Tells a first application from a repeated one. An option set of 0 equals the initial
  // FLastOptions, and without this flag the live flags would wrongly stay true in that case.
  bool FOptionsApplied = false;
  TSpellOptions FLastOptions = 0;
  // Check state.
  TControlParser* FParser = nullptr;
  std::string FCurrentWord;
  std::string FPreviousWord;
  bool FRepeatedWord = false;
  bool FCheckCancelled = false;
  bool FBeforeChangeFired = false;
  bool FSequence = false;
  bool FSavedCloseAtEnd = true;
  bool FSavedKeepActive = false;
  bool FCloseAtEnd = true;
  // Decides who deletes the cursor in FParser: true means the component does, also when it is
  // destroyed during a check.
  bool FFreeCursorAtEnd = true;
  int FWordsChecked = 0;
  int FStartX = 0;
  int FStartY = 0;
  std::vector<TLexiUndo> FUndo;
  // Suggestion-menu state.
  bool FPopupOpen = false;
  int FPopupTag = 0;
  std::string FPopupCaption;
  // Dialog state.
  TCustomForm* FSpellDialog = nullptr;
  TConfigurationDialogCtrl* FDialogCtrl = nullptr;
  bool FDialogShown = false;
  bool FDialogRunning = false;
  bool FDeactivated = false;
  TNotifyEvent FFormOnShow;
  TNotifyEvent FFormOnActivate;
  TNotifyEvent FFormOnDeactivate;
  TStringList FAvailableMain;
  TStringList FAvailableCustom;
  TStringList FAvailableMSWordCustom;
  // The owner of the filters, in the order they were added, which is also the order in which they
  // are asked.
  std::vector<std::unique_ptr<TParserIgnore>> FFilters;
  // Borrowed pointers into FFilters, as in the line list below. They must be emptied before the
  // owning list is.
  std::vector<TParserIgnore*> FPreCheckFilters;
  std::vector<TParserIgnore*> FLineFilters;
};
