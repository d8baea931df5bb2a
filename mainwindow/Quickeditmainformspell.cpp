// The main window's spell checker and its configuration.
#include "spell/Lx3enginecallback.h"
#include "spell/Lx3spell3.h"

#include "platform/controls/Forms.h"
#include "platform/win/RegistryStore.h"

#include <functional>
#include <string>
#include <utility>

class TLexiSpell3;
TLexiSpell3* CreateMainSpellChecker(TComponent* Owner, const std::string& UserFolder,
                                    const std::string& DictionaryFolder,
                                    std::function<void(TObject* Sender, int Id, std::string& Text)> OnGetString,
                                    TNotifyEvent OnCompleteCheck);

SpellCheckService* CreateEngineSpellService(TLexiSpell3* Speller);

SpellCheckService* CreateEngineSpellService(TLexiSpell3* Speller) {
  return Speller != nullptr ? new TEngineSpellChecker(*Speller) : nullptr;
}

namespace {

constexpr char SpellConfigKey[] = "Software\\Palvane\\ZUB Quillon v4\\Dictionary";

}  // namespace

TLexiSpell3* CreateMainSpellChecker(TComponent* Owner, const std::string& UserFolder,
                                    const std::string& DictionaryFolder,
                                    std::function<void(TObject* Sender, int Id, std::string& Text)> OnGetString,
                                    TNotifyEvent OnCompleteCheck) {
  // The configuration's loads and saves below reach the store in one write.
  TRegistryWriteBatch Batch;
  auto* LexiSpell = new TLexiSpell3(Owner);
  // The first change of the folder lines loads the configuration from the component's default key; the writes
  // of the storage, the name and the key below each save it there and load it from the new place. The learning
  // dictionary's name and both folders are in place for that first load, so that it opens (and makes) the user's
  // dictionaries in the user's folder, never beside the program or in the current folder.
  LexiSpell->WriteSuggestionsDictFN(UserFolder + "/%UserName%_sp.adl");
  TStringList Folders;
  Folders.Add(UserFolder);
  Folders.Add(DictionaryFolder);
  LexiSpell->WriteConfigDictionaryDir(&Folders);
  LexiSpell->ConfigDefaultMain()->Clear();
  for (const char* Name : {"American.adm", "DEVIVOro.dar", "BrumAdd.adm"}) {
    LexiSpell->ConfigDefaultMain()->Add(Name);
  }
  LexiSpell->ConfigUseMSWordCustom = true;
  LexiSpell->ConfigDefaultUseMSWordCustom = true;
  LexiSpell->WriteKeepDictionariesActive(true);
  const TSpellOptions Gained =
      SpellOptionBit(soHTML) | SpellOptionBit(soInternet) | SpellOptionBit(soRepeated) | SpellOptionBit(soNumbers);
  LexiSpell->ConfigDefaultOptions =
      static_cast<TSpellOptions>((LexiSpell->ConfigDefaultOptions | Gained) & ~SpellOptionBit(soUpcase));
  LexiSpell->ConfigAvailableOptions = static_cast<TSpellOptions>(
      (LexiSpell->ConfigDefaultOptions & ~(SpellOptionBit(soLiveSpelling) | SpellOptionBit(soLiveCorrect))) |
      SpellOptionBit(soUpcase) | SpellOptionBit(soNumbers) | SpellOptionBit(soHTML) | SpellOptionBit(soInternet) |
      SpellOptionBit(soQuoted) | SpellOptionBit(soPrimaryOnly) | SpellOptionBit(soRepeated));
  LexiSpell->PhoneticSuggestions = true;
  LexiSpell->DialogInitialPos = ipLastUserPos;
  LexiSpell->CommandsVisible = (LexiSpell->CommandsVisible & ~SpellCommandBit(sdcHelp)) |
                               SpellCommandBit(sdcAddedEdit) | SpellCommandBit(sdcExcludedEdit) |
                               SpellCommandBit(sdcInternalEdit);
  LexiSpell->WriteConfigStorage(csRegistry);
  LexiSpell->WriteConfigID("%UserName%");
  LexiSpell->WriteConfigRegistryKey(SpellConfigKey);
  LexiSpell->OnGetString = [OnGetString](TObject* Sender, TSpellLanguageString Id, std::string& Text) {
    OnGetString(Sender, static_cast<int>(Id), Text);
  };
  LexiSpell->OnCompleteCheck = std::move(OnCompleteCheck);
  return LexiSpell;
}
