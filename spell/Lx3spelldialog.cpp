// The spell dialog.
#include "spell/Lx3spelldialog.h"

#include "platform/classes/ClassRegistry.h"

// Connects the controls of the spell window to one TConfigurationDialogCtrl and keeps their
// captions and enabled states in step with it. AfterConstruction hooks the control's two events
// and the buttons' handlers; ConfigurationAvailable writes captions and visibility, and PromptWord
// fills the window for a word. FRepeated tells whether the word shown is a doubled one and
// switches what the Ignore and Change buttons call. EnableCommands and ReplacementChanged set some
// of the same enabled states, so the order in which PromptWord uses them matters.
Z_IMPLEMENT_CLASS_PUBLISHED(TSpellDialog, TForm, TSpellDialog::Publish)

void TSpellDialog::Publish(TMetaClass& Meta) {
  TPublisher<TSpellDialog> P(Meta);
  P.Field("NotFoundText", &TSpellDialog::NotFoundText);
  P.Field("ReplaceWithText", &TSpellDialog::ReplaceWithText);
  P.Field("SuggestionsText", &TSpellDialog::SuggestionsText);
  P.Field("NotFoundEdit", &TSpellDialog::NotFoundEdit);
  P.Field("ReplaceWithEdit", &TSpellDialog::ReplaceWithEdit);
  P.Field("SuggestionsListbox", &TSpellDialog::SuggestionsListbox);
  P.Field("UndoButton", &TSpellDialog::UndoButton);
  P.Field("OptionsButton", &TSpellDialog::OptionsButton);
  P.Field("IgnoreButton", &TSpellDialog::IgnoreButton);
  P.Field("IgnoreAllButton", &TSpellDialog::IgnoreAllButton);
  P.Field("ChangeButton", &TSpellDialog::ChangeButton);
  P.Field("ChangeAllButton", &TSpellDialog::ChangeAllButton);
  P.Field("AddButton", &TSpellDialog::AddButton);
  P.Field("AutoCorrectButton", &TSpellDialog::AutoCorrectButton);
  P.Field("HelpButton", &TSpellDialog::HelpButton);
  P.Field("CancelButton", &TSpellDialog::CancelButton);
  P.Field("DialogControl", &TSpellDialog::DialogControl);
}

void TSpellDialog::RegisterLayoutClasses() {
  // The static's initializer runs at the first call only, so later dialogs skip the registration.
  static const bool Done = [] {
    RegisterClasses({TLabel::StaticClass(), TEdit::StaticClass(), TListBox::StaticClass(), TButton::StaticClass(),
                     TCheckBox::StaticClass(), TComboBox::StaticClass(), TGroupBox::StaticClass(),
                     TConfigurationDialogCtrl::StaticClass()});
    return true;
  }();
  (void)Done;
}

// The comma operator registers the classes while the base's argument is evaluated, before TForm's
// constructor runs. A call in the constructor's body would come after it.
TSpellDialog::TSpellDialog(TComponent* AOwner) : TForm((RegisterLayoutClasses(), AOwner)) {}

void TSpellDialog::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  bool FormAmongOwners = false;
  // Climbs the owner chain and stops at the first form found; without one the parameters stay as
  // the base set them.
  for (TComponent* O = Owner(); O != nullptr && !FormAmongOwners; O = O->Owner()) {
    FormAmongOwners = dynamic_cast<TCustomForm*>(O) != nullptr;
  }
  if (!FormAmongOwners) {
    return;
  }
  // Owner() can't be null here, because the loop above found a form at or above it. A null or
  // windowless owner's owner fails the cast and changes nothing.
  if (auto* Window = dynamic_cast<TWinControl*>(Owner()->Owner())) {
    Params.WndParent = Window->Handle();
  }
}

void TSpellDialog::AfterConstruction() {
  TForm::AfterConstruction();
  // A layout that brings no control gets one here. It is owned by the dialog, so that
  // SetupDialogControl can find it among the form's components.
  if (!DialogControl) {
    DialogControl = new TConfigurationDialogCtrl(this);
  }
  // From here on the controls are used without null checks, so the layout must have filled the
  // published fields by now.
  DialogControl->OnConfigurationAvailable = [this](TObject*) { ConfigurationAvailable(); };
  DialogControl->OnPromptWord = [this](TObject*, const std::string& W, bool R) { PromptWord(W, R); };
  NotFoundEdit->OnDblClick = [this](TObject*) { ReplaceWithEdit->SetText(NotFoundEdit->Text()); };
  ReplaceWithEdit->OnChange = [this](TObject*) { ReplacementChanged(); };
  SuggestionsListbox->OnClick = [this](TObject*) {
    const int I = SuggestionsListbox->ItemIndex();
    if (I >= 0) {
      ReplaceWithEdit->SetText(SuggestionsListbox->Items()->Strings(I));
    }
  };
  SuggestionsListbox->OnDblClick = [this](TObject*) {
    const int I = SuggestionsListbox->ItemIndex();
    // ItemIndex is negative when no row is picked. Asking ChangeButton keeps a double-click from
    // doing what the button itself would refuse.
    if (I >= 0 && ChangeButton->Enabled()) {
      DialogControl->Change(SuggestionsListbox->Items()->Strings(I));
    }
  };
  IgnoreButton->OnClick = [this](TObject*) {
    if (FRepeated) {
      DialogControl->RepeatIgnore();
    } else {
      DialogControl->Ignore();
    }
  };
  IgnoreAllButton->OnClick = [this](TObject*) { DialogControl->IgnoreAll(); };
  ChangeButton->OnClick = [this](TObject*) {
    // For a doubled word the Change button deletes the repeat, so the replacement text is not
    // used.
    if (FRepeated) {
      DialogControl->RepeatDelete();
    } else {
      DialogControl->Change(ReplaceWithEdit->Text());
    }
  };
  ChangeAllButton->OnClick = [this](TObject*) { DialogControl->ChangeAll(ReplaceWithEdit->Text()); };
  AutoCorrectButton->OnClick = [this](TObject*) { DialogControl->AutoCorrect(ReplaceWithEdit->Text()); };
  AddButton->OnClick = [this](TObject*) { DialogControl->Add(); };
  UndoButton->OnClick = [this](TObject*) { DialogControl->Undo(); };
  CancelButton->OnClick = [this](TObject*) { DialogControl->Cancel(); };
  HelpButton->OnClick = [this](TObject*) { DialogControl->HelpSpellDialog(); };
  OptionsButton->OnClick = [this](TObject*) {
    // Both values are copied first, since the new prompt below overwrites the edit and the flag.
    const std::string Word = NotFoundEdit->Text();
    const bool Doubled = FRepeated;
    DialogControl->Setup();
    FRepeated = !Doubled;  // prompt again as new, so the buttons follow the new options
    PromptWord(Word, Doubled);
  };
  OnClose = [this](TObject*, TCloseAction& Action) {
    // Closing the window during a check is refused and passed on as Cancel, so that the check ends
    // along with it.
    TLexiSpell3Base* Spell = DialogControl->LexiSpell();
    if (Spell && Spell->Checking()) {
      Action = caNone;
      DialogControl->Cancel();
    }
  };
  OnDeactivate = [this](TObject*) {
    FDeactivated = true;
    EnableCommands(false);
  };
  OnActivate = [this](TObject*) {
    // Only an activation that follows a deactivation turns the commands on again; the first one,
    // when the dialog comes up, leaves the states set by PromptWord alone.
    if (FDeactivated) {
      FDeactivated = false;
      EnableCommands(true);
    }
  };
}

void TSpellDialog::ConfigurationAvailable() {
  FRepeated = false;
  FDeactivated = false;
  SetCaption(DialogControl->GetString(lsSpelling));
  const std::pair<TControl*, TSpellLanguageString> Texts[] = {
      {NotFoundText, lsDlgNotFound},       {ReplaceWithText, lsDlgReplaceWith}, {SuggestionsText, lsDlgSuggestions},
      {UndoButton, lsDlgUndo},             {OptionsButton, lsDlgOptions},       {IgnoreButton, lsDlgIgnore},
      {IgnoreAllButton, lsDlgIgnoreAll},   {ChangeButton, lsDlgChange},         {ChangeAllButton, lsDlgChangeAll},
      {AddButton, lsDlgAdd},               {AutoCorrectButton, lsDlgAutoCorrect}, {HelpButton, lsDlgHelp},
      {CancelButton, lsDlgCancel}};
  for (const auto& [Control, Id] : Texts) {
    Control->SetCaption(DialogControl->GetString(Id));
  }
  const std::pair<TButton*, TSpellDialogCommand> Buttons[] = {
      {UndoButton, sdcUndo},       {OptionsButton, sdcOptions}, {IgnoreAllButton, sdcIgnoreAll},
      {IgnoreButton, sdcIgnore},   {ChangeButton, sdcChange},   {ChangeAllButton, sdcChangeAll},
      {AddButton, sdcAdd},         {AutoCorrectButton, sdcAutoCorrect}, {CancelButton, sdcCancel}};
  for (const auto& [Button, Command] : Buttons) {
    Button->SetVisible(DialogControl->CommandVisible(Command));
  }
  // Help is kept out of the table above because it needs a second condition: a help context of
  // zero hides it even if the command is visible.
  HelpButton->SetVisible(DialogControl->CommandVisible(sdcHelp) && DialogControl->ReadHelpCtxSpellDialog() != 0);
  // The Help and Cancel states are set only here. EnableCommands leaves them out, so both stay
  // usable while the dialog is deactivated.
  HelpButton->SetEnabled(Enabled(sdcHelp));
  CancelButton->SetEnabled(Enabled(sdcCancel));
  // Has to follow the loop above, which decides whether Options is visible.
  if (!OptionsButton->Visible()) {
    UndoButton->SetTop(138);
  }
}

// Enable is combined with each command's own state: false turns the listed controls off, while
// true still leaves off a command that is disabled. Undo also needs something to undo, and Add and
// AutoCorrect need an active custom dictionary.
void TSpellDialog::EnableCommands(bool Enable) {
  UndoButton->SetEnabled(Enable && DialogControl->ReadCanUndo() && Enabled(sdcUndo));
  OptionsButton->SetEnabled(Enable && Enabled(sdcOptions));
  ReplaceWithEdit->SetEnabled(Enable);
  SuggestionsListbox->SetEnabled(Enable);
  IgnoreAllButton->SetEnabled(Enable && Enabled(sdcIgnoreAll));
  IgnoreButton->SetEnabled(Enable && Enabled(sdcIgnore));
  ChangeAllButton->SetEnabled(Enable && Enabled(sdcChangeAll));
  ChangeButton->SetEnabled(Enable && Enabled(sdcChange));
  AddButton->SetEnabled(Enable && CanAddToActive(sdcAdd));
  AutoCorrectButton->SetEnabled(Enable && CanAddToActive(sdcAutoCorrect));
}

void TSpellDialog::PromptWord(const std::string& Word, bool Repeated) {
  NotFoundEdit->SetText(Word);
  SuggestionsListbox->Items()->Clear();
  // Runs only when the kind of word changes. Going from a plain word to a doubled one calls
  // EnableCommands(false), and the block below turns back on the few commands that make sense
  // there.
  if (Repeated != FRepeated) {
    FRepeated = Repeated;
    EnableCommands(!Repeated);
  }
  if (Repeated) {
    OptionsButton->SetEnabled(Enabled(sdcOptions));
    IgnoreButton->SetEnabled(Enabled(sdcIgnore));
    ChangeButton->SetEnabled(Enabled(sdcChange));
    NotFoundText->SetCaption(DialogControl->GetString(lsDlgRepeatedWord));
  } else {
    NotFoundText->SetCaption(DialogControl->GetString(lsDlgNotFound));
  }
  // Set after EnableCommands, which may just have turned Undo off, and for both kinds of word.
  UndoButton->SetEnabled(DialogControl->ReadCanUndo() && Enabled(sdcUndo));
  if (Repeated) {
    // Takes the first of the two words: "the the" has 7 characters, 7 / 2 gives 3, and the edit
    // shows "the". No suggestions are looked up for a doubled word, so the list stays empty.
    ReplaceWithEdit->SetText(Word.substr(0, Word.size() / 2));
    return;
  }
  AddButton->SetEnabled(CanAddToActive(sdcAdd));
  AutoCorrectButton->SetEnabled(CanAddToActive(sdcAutoCorrect));
  TStringList Suggestions;
  DialogControl->Suggest(Word, Suggestions);
  SuggestionsListbox->Items()->Assign(&Suggestions);
  // With no suggestions the list is disabled, so that the notice added below can't be picked as a
  // replacement.
  SuggestionsListbox->SetEnabled(Suggestions.Count() > 0);
  if (Suggestions.Count() > 0) {
    ReplaceWithEdit->SetText(Suggestions.Strings(0));
    ReplacementChanged();
    SuggestionsListbox->SetItemIndex(0);
  } else {
    // An empty replacement makes ReplacementChanged turn off Change, Change All and AutoCorrect
    // until the user types something.
    ReplaceWithEdit->SetText(std::string());
    ReplacementChanged();
    SuggestionsListbox->Items()->Add(DialogControl->GetString(lsMnNoSuggestions));
  }
}

void TSpellDialog::ReplacementChanged() {
  // For a doubled word Change means deleting the repeat, so its state must not depend on the
  // replacement text.
  if (FRepeated) {
    return;
  }
  const bool HasText = !ReplaceWithEdit->Text().empty();
  ChangeAllButton->SetEnabled(HasText && Enabled(sdcChangeAll));
  ChangeButton->SetEnabled(HasText && Enabled(sdcChange));
  AutoCorrectButton->SetEnabled(HasText && CanAddToActive(sdcAutoCorrect));
}
