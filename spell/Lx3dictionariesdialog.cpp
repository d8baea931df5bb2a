// The custom-dictionaries window and the new-name window.
#include "spell/Lx3dictionariesdialog.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Shell.h"
#include "spell/Lx3customdictionary.h"
#include "spell/Lx3spell3.h"
#include "spell/Lx3spelldialog.h"


// Runs the window that lists custom dictionaries and the small window that asks for a new name.
// FillList builds the rows and a parallel FEntries, so a row's index finds its record, and the
// handlers use that record to decide what may be checked, renamed, edited or deleted. The changes
// themselves go through DialogControl to the spell component. FFilling marks changes made by code,
// so the list's change handler ignores them. Handlers are installed in AfterConstruction, which
// must run before the component is attached, since attaching sets the captions and fills the list.
Z_IMPLEMENT_CLASS_PUBLISHED(TNewCustomDictionary, TForm, TNewCustomDictionary::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TCustomDictionariesDialog, TForm, TCustomDictionariesDialog::Publish)

void TNewCustomDictionary::Publish(TMetaClass& Meta) {
  TPublisher<TNewCustomDictionary> P(Meta);
  // The published names tie the form's controls to these members. AfterConstruction uses them
  // without a null check, so they must be filled by then.
  P.Field("EditLabel", &TNewCustomDictionary::EditLabel);
  P.Field("NameEdit", &TNewCustomDictionary::NameEdit);
  P.Field("OKButton", &TNewCustomDictionary::OKButton);
  P.Field("CancelButton", &TNewCustomDictionary::CancelButton);
  P.Field("DialogControl", &TNewCustomDictionary::DialogControl);
}

// The comma expression registers the layout classes before the TForm constructor starts, then
// yields AOwner as its argument.
TNewCustomDictionary::TNewCustomDictionary(TComponent* AOwner)
    : TForm((TSpellDialog::RegisterLayoutClasses(), AOwner)) {}

void TNewCustomDictionary::AfterConstruction() {
  TForm::AfterConstruction();
  // The texts come from the spell component, so they can be set only once it is attached.
  DialogControl->OnConfigurationAvailable = [this](TObject*) {
    SetCaption(DialogControl->GetString(lsNewCustomTitle));
    EditLabel->SetCaption(DialogControl->GetString(lsDlgNewCustom));
    OKButton->SetCaption(DialogControl->GetString(lsDlgOK));
    CancelButton->SetCaption(DialogControl->GetString(lsDlgCancel));
  };
}

void TCustomDictionariesDialog::Publish(TMetaClass& Meta) {
  TPublisher<TCustomDictionariesDialog> P(Meta);
  P.Field("CustomGroup", &TCustomDictionariesDialog::CustomGroup);
  P.Field("CustomDictionaries", &TCustomDictionariesDialog::CustomDictionaries);
  P.Field("EditButton", &TCustomDictionariesDialog::EditButton);
  P.Field("DeleteButton", &TCustomDictionariesDialog::DeleteButton);
  P.Field("NewButton", &TCustomDictionariesDialog::NewButton);
  P.Field("HelpButton", &TCustomDictionariesDialog::HelpButton);
  P.Field("OK", &TCustomDictionariesDialog::OK);
  P.Field("DialogControl", &TCustomDictionariesDialog::DialogControl);
}

// Registers the list view class as well, which this window needs in addition to the shared layout
// classes.
TCustomDictionariesDialog::TCustomDictionariesDialog(TComponent* AOwner)
    : TForm((TSpellDialog::RegisterLayoutClasses(), RegisterClass(TListView::StaticClass()), AOwner)) {}

void TCustomDictionariesDialog::AfterConstruction() {
  TForm::AfterConstruction();
  DialogControl->OnConfigurationAvailable = [this](TObject*) { ConfigurationAvailable(); };
  // State changes cover selection as well as check marks, so both are handled here: the check
  // first, then the buttons. The flag keeps changes made by code from being taken for the user's.
  CustomDictionaries->OnChange = [this](TObject*, TListItem* Item, TItemChange Change) {
    if (Change == ctState && !FFilling) {
      RowChecked(Item);
      RowSelected();
    }
  };
  // A row may be edited in place only when its record allows a rename; an index beyond FEntries is
  // refused.
  CustomDictionaries->OnEditing = [this](TObject*, TListItem* Item, bool& Allow) {
    const auto I = static_cast<std::size_t>(Item->Index());
    Allow = I < FEntries.size() && FEntries[I].Renamable;
    if (Allow) {
      OK->SetDefault(false);  // Enter ends the edit, not the window
    }
  };
  // Gives OK its default role back whether or not the rename succeeds. On refusal S is set to the
  // item's present caption, so the old name stays in the list.
  CustomDictionaries->OnEdited = [this](TObject*, TListItem* Item, std::string& S) {
    OK->SetDefault(true);
    if (!RenameRow(Item->Index(), S)) {
      S = Item->Caption();
    }
  };
  EditButton->OnClick = [this](TObject*) { EditSelected(); };
  DeleteButton->OnClick = [this](TObject*) { DeleteSelected(); };
  NewButton->OnClick = [this](TObject*) { NewDictionary(); };
  HelpButton->OnClick = [this](TObject*) { DialogControl->HelpDictionariesDialog(); };
}

void TCustomDictionariesDialog::ConfigurationAvailable() {
  SetCaption(DialogControl->GetString(lsDictionaries));
  CustomGroup->SetCaption(DialogControl->GetString(lsDlgCustomDictionaries));
  EditButton->SetCaption(DialogControl->GetString(lsDlgEdit));
  DeleteButton->SetCaption(DialogControl->GetString(lsDlgDelete));
  NewButton->SetCaption(DialogControl->GetString(lsDlgNew));
  HelpButton->SetCaption(DialogControl->GetString(lsDlgHelp));
  OK->SetCaption(DialogControl->GetString(lsDlgOK));
  FillList();
}

// Rebuilds everything from the component's current state, so it also serves as the refresh after a
// dictionary is created or removed. Existing TListItem pointers are invalid afterwards.
void TCustomDictionariesDialog::FillList() {
  HelpButton->SetVisible(DialogControl->CommandVisible(sdcHelp) && DialogControl->ReadHelpCtxDictionariesDialog() != 0);
  HelpButton->SetEnabled(DialogControl->CommandEnabled(sdcHelp));
  // The rebuilt list starts with no selected row, so neither button has anything to act on until
  // RowSelected runs.
  EditButton->SetEnabled(false);
  DeleteButton->SetEnabled(false);
  // Must be set before the list is touched: clearing and checking rows can raise OnChange while
  // the rows and FEntries do not match.
  FFilling = true;
  CustomDictionaries->Items()->Clear();
  FEntries.clear();
  // Adds one row and one record together, which keeps both at the same index.
  auto AddRow = [this](const std::string& Caption, const TListEntry& Entry) {
    TListItem* Item = CustomDictionaries->Items()->Add();
    Item->SetCaption(Caption);
    Item->SetChecked(Entry.Checked);
    FEntries.push_back(Entry);
  };
  TCustomDictionary* Internal = DialogControl->ReadInternalCustom();
  // The internal row appears only when there are ignored or auto-correct words to show; excluded
  // words alone do not bring it up.
  if (DialogControl->CommandVisible(sdcInternalEdit) && Internal &&
      (Internal->ReadIgnoreCount() > 0 || Internal->ReadAutoCorrectCount() > 0)) {
    TListEntry E;
    E.Internal = true;
    AddRow(DialogControl->GetString(lsIgnoreAllChangeAll), E);
  }
  TLexiConfig* Config = DialogControl->Configuration();
  // Compares without regard to case, so "User.adu" matches "user.adu". A null list holds nothing.
  auto Holds = [](TStrings* List, const std::string& Text) {
    for (int I = 0; List && I < List->Count(); ++I) {
      if (SameText(List->Strings(I), Text)) {
        return true;
      }
    }
    return false;
  };
  TStringList* Custom = DialogControl->ReadAvailableCustom();
  for (int I = 0; Custom && I < Custom->Count(); ++I) {
    const std::string Entry = Custom->Strings(I);
    TListEntry E;
    E.Name = Entry;
    E.Checked = Config && Holds(Config->ReadCustomDictionaries(), Entry);
    // Only an entry without a folder can be renamed, because RenameRow passes the caption as the
    // old name. For "user.adu" caption and entry are equal; with a folder in front, the caption
    // would lack it.
    E.Renamable = ExtractFileName(Entry) == Entry;
    AddRow(ExtractFileName(Entry), E);
  }
  TStringList* Word = DialogControl->ReadAvailableMSWordCustom();
  for (int I = 0; Word && I < Word->Count(); ++I) {
    const std::string File = Word->Strings(I);
    TListEntry E;
    E.Name = File;
    E.WordProcessor = true;
    E.Checked = Config && Holds(Config->ReadMSWordCustomDictionaries(), File);
    AddRow(ExtractFileName(File), E);
  }
  FFilling = false;
}

// The focused row wins over the selected one; null when there is neither.
TListItem* TCustomDictionariesDialog::Current() {
  TListItem* Item = CustomDictionaries->ItemFocused();
  return Item ? Item : CustomDictionaries->Selected();
}

void TCustomDictionariesDialog::RowSelected() {
  TListItem* Item = CustomDictionaries->Selected();
  // Without a selection the index becomes FEntries.size(), which fails both range tests below and
  // disables both buttons.
  const auto I = Item ? static_cast<std::size_t>(Item->Index()) : FEntries.size();
  EditButton->SetEnabled(I < FEntries.size());
  // The internal and word processor lists can be edited but not deleted, the same rule
  // DeleteSelected applies.
  DeleteButton->SetEnabled(I < FEntries.size() && !FEntries[I].Internal && !FEntries[I].WordProcessor);
}

// Passes a changed check mark on to the component. The internal dictionary cannot be switched off,
// so its mark is put back, with FFilling set to keep that from calling this method again.
void TCustomDictionariesDialog::RowChecked(TListItem* Item) {
  const auto I = static_cast<std::size_t>(Item->Index());
  if (I >= FEntries.size()) {
    return;
  }
  TListEntry& E = FEntries[I];
  if (E.Internal) {
    if (!Item->Checked()) {
      FFilling = true;
      Item->SetChecked(true);
      FFilling = false;
    }
    return;
  }
  // A change of selection also arrives here; comparing with the recorded state lets only a real
  // change of the mark through.
  if (Item->Checked() == E.Checked) {
    return;
  }
  E.Checked = Item->Checked();
  FFilling = true;
  // Checking a row also selects it. OnChange is muted meanwhile, and the caller then runs
  // RowSelected to update the buttons.
  CustomDictionaries->SetSelected(Item);
  FFilling = false;
  if (E.WordProcessor) {
    DialogControl->EnableWordDictionary(E.Name, E.Checked);
  } else {
    DialogControl->EnableCustomDictionary(E.Name, E.Checked);
  }
}

// Returns false for an empty name, a row that cannot be renamed or a refusal by the component; the
// caller then restores the caption.
bool TCustomDictionariesDialog::RenameRow(int Index, const std::string& NewName) {
  const auto I = static_cast<std::size_t>(Index);
  if (I >= FEntries.size() || !FEntries[I].Renamable || NewName.empty()) {
    return false;
  }
  // Relies on the item still having its old caption while OnEdited runs; the new text has come
  // only as an argument.
  const std::string Old = CustomDictionaries->Items()->Item(Index)->Caption();
  if (!DialogControl->RenameCustomDictionary(Old, NewName)) {
    return false;
  }
  FEntries[I].Name = NewName;
  return true;
}

void TCustomDictionariesDialog::DeleteSelected() {
  TListItem* Item = Current();
  if (!Item || static_cast<std::size_t>(Item->Index()) >= FEntries.size()) {
    return;
  }
  // A copy, because FillList below empties FEntries.
  const TListEntry E = FEntries[static_cast<std::size_t>(Item->Index())];
  if (E.Internal || E.WordProcessor) {
    return;
  }
  if (Application->MessageBox(DialogControl->GetString(lsRemoveCustomDict), DialogControl->GetString(lsConfirmation),
                              MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
    DialogControl->RemoveCustomDictionary(E.Name);
    FillList();
  }
}

void TCustomDictionariesDialog::NewDictionary() {
  auto* Ask = new TNewCustomDictionary(this);
  // Called by hand, and before WriteLexiSpell, so that the handler which sets the captions is in
  // place when the component is attached.
  Ask->AfterConstruction();
  // The name is a caption of the dictionary list, not text of a document: the controls font for all of it.
  if (auto* Spell = dynamic_cast<TLexiSpell3*>(DialogControl->LexiSpell())) {
    Spell->SetupFormFonts(Ask, false);
  }
  Ask->DialogControl->WriteLexiSpell(DialogControl->LexiSpell());
  const bool Ok = Ask->ShowModal() == mrOk;
  // The text must be fetched before the window is deleted.
  const std::string Typed = Ask->NameEdit->Text();
  delete Ask;
  if (!Ok || Typed.empty()) {
    return;
  }
  // Drops any folder and forces the extension: both "names" and "names.txt" become "names.adu".
  const std::string Name = ChangeFileExt(ExtractFileName(Typed), ".adu");
  // Looks the row up by exact caption, so case matters here, unlike in FillList.
  auto Find = [this, &Name]() -> TListItem* {
    for (int I = 0; I < CustomDictionaries->Items()->Count(); ++I) {
      if (CustomDictionaries->Items()->Item(I)->Caption() == Name) {
        return CustomDictionaries->Items()->Item(I);
      }
    }
    return nullptr;
  };
  // A name already in the list is only selected; nothing is created.
  if (TListItem* Existing = Find()) {
    CustomDictionaries->SetSelected(Existing);
    return;
  }
  DialogControl->CreateNewCustomDictionary(Name);
  FillList();
  // Searches again because FillList replaced the items. Null means the new dictionary did not turn
  // up in the list, and the selection is then left alone.
  if (TListItem* Created = Find()) {
    CustomDictionaries->SetSelected(Created);
    CustomDictionaries->SetItemFocused(Created);
  }
  // Focus can be given only to a control whose window exists.
  if (CustomDictionaries->HandleAllocated()) {
    CustomDictionaries->SetFocus();
  }
}

void TCustomDictionariesDialog::EditSelected() {
  TListItem* Item = Current();
  if (!Item || static_cast<std::size_t>(Item->Index()) >= FEntries.size()) {
    return;
  }
  // A copy, so the record stays valid even if the list is rebuilt during the edit.
  const TListEntry E = FEntries[static_cast<std::size_t>(Item->Index())];
  if (E.Internal) {
    DialogControl->EditCustomDictionary(DialogControl->ReadInternalCustom());
  } else if (E.WordProcessor) {
    // The word processor's lists are plain text: the shell opens them with their own program.
    const std::string Folder = ExtractFileDir(E.Name);
    // The file's own folder is passed as the working directory.
    ShellExecute(Handle(), "open", E.Name.c_str(), nullptr, Folder.c_str(), SW_SHOWNORMAL);
  } else if (auto Dict = DialogControl->GetCustomDictionary(E.Name)) {
    // Dict owns this instance and frees it only after the edit call returns. When no dictionary is
    // returned for the name, nothing opens.
    DialogControl->EditCustomDictionary(Dict.get());
  }
}
