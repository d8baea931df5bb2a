// The go-between of the spell windows.
#include "spell/Lx3dialogctrl.h"

#include "spell/Lx3customdictionary.h"
#include "spell/Lx3maindictionary.h"

// Stands between the spell windows and the spell component: a window asks this control, which
// passes the call on to the attached component or gives a fixed answer when there is none.
// WriteLexiSpell attaches the component and raises an event, and from then on the forwarding
// methods reach it through FLexiSpell. Notification takes the pointer away again when the
// component goes. Handlers must be set before attaching, because the event comes once for an
// attachment and is not repeated for handlers set later.
Z_IMPLEMENT_CLASS_PUBLISHED(TConfigurationDialogCtrl, TComponent, TConfigurationDialogCtrl::Publish)

void TConfigurationDialogCtrl::Publish(TMetaClass& Meta) {
  TPublisher<TConfigurationDialogCtrl> P(Meta);
  using C = TConfigurationDialogCtrl;
  // No setter is given and the value is marked as not stored, because it is read from the attached
  // component.
  P.Property("Version", &C::ReadVersion, nullptr).Stored(false);
  P.Property("OnConfigurationAvailable", &C::OnConfigurationAvailable, &C::OnConfigurationAvailable);
  P.Property("OnCustomDictionaryAvailable", &C::OnCustomDictionaryAvailable, &C::OnCustomDictionaryAvailable);
  P.Property("OnPromptWord", &C::OnPromptWord, &C::OnPromptWord);
}

TConfigurationDialogCtrl::TConfigurationDialogCtrl(TComponent* AOwner) : TComponent(AOwner) {}

// Drops both pointers when the attached component is being removed, so later calls fall back to
// the answers given without one. The custom dictionary goes too, since it may belong to that
// component. Removal of other components changes nothing here.
void TConfigurationDialogCtrl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLexiSpell) {
    FLexiSpell = nullptr;
    FCustomDictionary = nullptr;
  }
}

// Attaches once: a null or a second component is ignored, and only Notification makes the control
// free to take another.
void TConfigurationDialogCtrl::WriteLexiSpell(TLexiSpell3Base* Component) {
  if (FLexiSpell || !Component) {
    return;
  }
  FLexiSpell = Component;
  // The component may have a different owner, so it must be asked to report its removal here;
  // otherwise FLexiSpell could be left dangling.
  FLexiSpell->FreeNotification(this);
  // A copy taken at attachment, before the event, so that handlers can already read it. Later
  // changes in the component do not reach it.
  FAvailableOptions = Component->ConfigAvailableOptions;
  if (OnConfigurationAvailable) {
    OnConfigurationAvailable(this);
  }
}

// Keeps a borrowed pointer, which the caller must keep alive while it is in use. Unlike the
// component it can be replaced at any time; null clears it without raising the event.
void TConfigurationDialogCtrl::WriteCustomDictionary(TCustomDictionary* Dictionary) {
  FCustomDictionary = Dictionary;
  if (Dictionary && OnCustomDictionaryAvailable) {
    OnCustomDictionaryAvailable(this);
  }
}

TStringList* TConfigurationDialogCtrl::ReadAvailableMain() { return FLexiSpell ? FLexiSpell->ReadAvailableMain() : nullptr; }
TStringList* TConfigurationDialogCtrl::ReadAvailableCustom() {
  return FLexiSpell ? FLexiSpell->ReadAvailableCustom() : nullptr;
}
TStringList* TConfigurationDialogCtrl::ReadAvailableMSWordCustom() {
  return FLexiSpell ? FLexiSpell->ReadAvailableMSWordCustom() : nullptr;
}
// Answers true without a component, unlike ReadCanUndo, which answers false.
bool TConfigurationDialogCtrl::ReadUseExcludeWords() const { return FLexiSpell ? FLexiSpell->UseExcludeWords : true; }
bool TConfigurationDialogCtrl::ReadCanUndo() const { return FLexiSpell && FLexiSpell->ReadCanUndo(); }
// The component keeps ownership; the raw pointer holds only as long as the component keeps that
// dictionary.
TCustomDictionary* TConfigurationDialogCtrl::ReadInternalCustom() const {
  return FLexiSpell ? FLexiSpell->InternalCustom.get() : nullptr;
}
TCustomDictionary* TConfigurationDialogCtrl::ReadActiveCustom() const {
  return FLexiSpell ? FLexiSpell->ActiveCustom.get() : nullptr;
}
// A set of bits, one for each command. Zero without a component makes CommandVisible false
// whichever command is asked about.
TSpellDialogCommands TConfigurationDialogCtrl::ReadCommandsVisible() const {
  return FLexiSpell ? FLexiSpell->CommandsVisible : 0;
}
TSpellDialogCommands TConfigurationDialogCtrl::ReadCommandsEnabled() const {
  return FLexiSpell ? FLexiSpell->CommandsEnabled : 0;
}
int TConfigurationDialogCtrl::ReadHelpCtxSpellDialog() const { return FLexiSpell ? FLexiSpell->HelpCtxSpellDialog : 0; }
int TConfigurationDialogCtrl::ReadHelpCtxConfigDialog() const {
  return FLexiSpell ? FLexiSpell->HelpCtxConfigDialog : 0;
}
int TConfigurationDialogCtrl::ReadHelpCtxDictionariesDialog() const {
  return FLexiSpell ? FLexiSpell->HelpCtxDictionariesDialog : 0;
}
int TConfigurationDialogCtrl::ReadHelpCtxDictionaryEditDialog() const {
  return FLexiSpell ? FLexiSpell->HelpCtxDictionaryEditDialog : 0;
}
std::string TConfigurationDialogCtrl::ReadVersion() const { return FLexiSpell ? FLexiSpell->Version() : std::string(); }

// Ownership passes to the caller, so the result lives as long as the returned pointer; null must
// be expected.
std::unique_ptr<TMainDictionary> TConfigurationDialogCtrl::GetMainDictionary(const std::string& Name) {
  return FLexiSpell ? FLexiSpell->GetMainDictionary(Name) : nullptr;
}
std::unique_ptr<TCustomDictionary> TConfigurationDialogCtrl::GetCustomDictionary(const std::string& Name) {
  return FLexiSpell ? FLexiSpell->GetCustomDictionary(Name) : nullptr;
}

// The four user options take their text from the component's own settings. Any other option is
// turned into a string id by its number, so an option numbered 5 asks for string 5; the two
// enumerations must stay in step.
std::string TConfigurationDialogCtrl::GetOptionString(TSpellOption Option) {
  if (!FLexiSpell) {
    return std::string();
  }
  switch (Option) {
    case soUser1:
      return FLexiSpell->ConfigUserOption1;
    case soUser2:
      return FLexiSpell->ConfigUserOption2;
    case soUser3:
      return FLexiSpell->ConfigUserOption3;
    case soUser4:
      return FLexiSpell->ConfigUserOption4;
    default:
      return FLexiSpell->GetString(static_cast<TSpellLanguageString>(Option));
  }
}

std::string TConfigurationDialogCtrl::GetString(TSpellLanguageString Id) {
  return FLexiSpell ? FLexiSpell->GetString(Id) : std::string();
}

// The control passes itself along in this and the next three calls, so the component knows which
// control asked.
void TConfigurationDialogCtrl::Setup() {
  if (FLexiSpell) {
    FLexiSpell->InternalSetup(this);
  }
}
void TConfigurationDialogCtrl::SetupCustomDictionaries() {
  if (FLexiSpell) {
    FLexiSpell->InternalSetupCustomDictionaries(this);
  }
}
// Dictionary stays the caller's property and must live until this call returns.
void TConfigurationDialogCtrl::EditCustomDictionary(TCustomDictionary* Dictionary) {
  if (FLexiSpell) {
    FLexiSpell->InternalEditCustomDictionary(this, Dictionary);
  }
}
void TConfigurationDialogCtrl::SetupAddDictionaryDir() {
  if (FLexiSpell) {
    FLexiSpell->InternalSetupAddDictionaryDir(this);
  }
}
void TConfigurationDialogCtrl::EnableCustomDictionary(const std::string& Name, bool Enable) {
  if (FLexiSpell) {
    FLexiSpell->EnableCustomDictionary(Name, Enable);
  }
}
void TConfigurationDialogCtrl::EnableWordDictionary(const std::string& FileName, bool Enable) {
  if (FLexiSpell) {
    FLexiSpell->EnableWordDictionary(FileName, Enable);
  }
}
void TConfigurationDialogCtrl::RemoveCustomDictionary(const std::string& Name) {
  if (FLexiSpell) {
    FLexiSpell->RemoveCustomDictionary(Name);
  }
}
void TConfigurationDialogCtrl::CreateNewCustomDictionary(const std::string& Name) {
  if (FLexiSpell) {
    FLexiSpell->CreateNewCustomDictionary(Name);
  }
}
// False means either that there is no component or that it refused the rename; the caller cannot
// tell which.
bool TConfigurationDialogCtrl::RenameCustomDictionary(const std::string& OldName, const std::string& NewName) {
  return FLexiSpell && FLexiSpell->RenameCustomDictionary(OldName, NewName);
}

// From here on come the answers to a checked word. They return nothing, so a window learns of the
// outcome by other means than the call itself.
void TConfigurationDialogCtrl::Ignore() {
  if (FLexiSpell) {
    FLexiSpell->Check_Ignore();
  }
}
void TConfigurationDialogCtrl::IgnoreAll() {
  if (FLexiSpell) {
    FLexiSpell->Check_IgnoreAll();
  }
}
void TConfigurationDialogCtrl::Change(const std::string& Replacement) {
  if (FLexiSpell) {
    FLexiSpell->Check_Change(Replacement);
  }
}
void TConfigurationDialogCtrl::ChangeAll(const std::string& Replacement) {
  if (FLexiSpell) {
    FLexiSpell->Check_ChangeAll(Replacement);
  }
}
void TConfigurationDialogCtrl::Add() {
  if (FLexiSpell) {
    FLexiSpell->Check_Add();
  }
}
void TConfigurationDialogCtrl::AutoCorrect(const std::string& Replacement) {
  if (FLexiSpell) {
    FLexiSpell->Check_AutoCorrect(Replacement);
  }
}
void TConfigurationDialogCtrl::ControlEdited() {
  if (FLexiSpell) {
    FLexiSpell->Check_ControlEdited();
  }
}
void TConfigurationDialogCtrl::Cancel() {
  if (FLexiSpell) {
    FLexiSpell->Check_Cancel();
  }
}
void TConfigurationDialogCtrl::Undo() {
  if (FLexiSpell) {
    FLexiSpell->Check_Undo();
  }
}
void TConfigurationDialogCtrl::RepeatIgnore() {
  if (FLexiSpell) {
    FLexiSpell->Check_RepeatIgnore();
  }
}
void TConfigurationDialogCtrl::RepeatDelete() {
  if (FLexiSpell) {
    FLexiSpell->Check_RepeatDelete();
  }
}
// Strings is filled by the component; without one it is left as the caller passed it, not cleared.
void TConfigurationDialogCtrl::Suggest(const std::string& Word, TStrings& Strings) {
  if (FLexiSpell) {
    FLexiSpell->Suggest(Word, Strings);
  }
}
