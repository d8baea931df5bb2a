// The spelling options window.
#include "spell/Lx3configdialog.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/rtl/SysUtils.h"
#include "spell/Lx3maindictionary.h"
#include "spell/Lx3spelldialog.h"

// Shows the spell checker's settings and writes each change to the configuration of DialogControl
// as it is made. AfterConstruction wires the handlers; once DialogControl reports the
// configuration, ConfigurationAvailable sets the captions, shows or hides controls and fills the
// boxes and lists. The Fill methods raise FFilling while they work, so that the handlers don't
// take a control being filled for a choice of the user. FRemembered holds the last known check of
// each row of the main list, in row order, and MainChanged compares against it.
Z_IMPLEMENT_CLASS_PUBLISHED(TSpellCheckConfigDialog, TForm, TSpellCheckConfigDialog::Publish)

void TSpellCheckConfigDialog::Publish(TMetaClass& Meta) {
  // The names must match the component names in the form's layout. The option boxes are not
  // published; AfterConstruction finds them by name.
  TPublisher<TSpellCheckConfigDialog> P(Meta);
  P.Field("OptionsGroup", &TSpellCheckConfigDialog::OptionsGroup);
  P.Field("DictionariesGroup", &TSpellCheckConfigDialog::DictionariesGroup);
  P.Field("MainDictionaries", &TSpellCheckConfigDialog::MainDictionaries);
  P.Field("CustomLabel", &TSpellCheckConfigDialog::CustomLabel);
  P.Field("CustomCombo", &TSpellCheckConfigDialog::CustomCombo);
  P.Field("DictionariesButton", &TSpellCheckConfigDialog::DictionariesButton);
  P.Field("ResetButton", &TSpellCheckConfigDialog::ResetButton);
  P.Field("HelpButton", &TSpellCheckConfigDialog::HelpButton);
  P.Field("OK", &TSpellCheckConfigDialog::OK);
  P.Field("DialogControl", &TSpellCheckConfigDialog::DialogControl);
}

namespace {
// SameText ignores case, so file names differing only in case count as the same; a null list
// contains nothing.
bool ContainsText(TStrings* List, const std::string& Text) {
  for (int I = 0; List && I < List->Count(); ++I) {
    if (SameText(List->Strings(I), Text)) {
      return true;
    }
  }
  return false;
}
}  // namespace

// The comma expression runs both registrations before the TForm constructor starts, so the control
// classes are known by the time the base class is built.
TSpellCheckConfigDialog::TSpellCheckConfigDialog(TComponent* AOwner)
    : TForm((TSpellDialog::RegisterLayoutClasses(), RegisterClass(TListView::StaticClass()), AOwner)) {}

void TSpellCheckConfigDialog::AfterConstruction() {
  TForm::AfterConstruction();
  for (int I = 0; I < 10; ++I) {
    // The layout must hold check boxes named Option1 to Option10, since each one is used right
    // after the lookup.
    Options[static_cast<std::size_t>(I)] = dynamic_cast<TCheckBox*>(FindComponent("Option" + std::to_string(I + 1)));
    TCheckBox* Box = Options[static_cast<std::size_t>(I)];
    Box->OnClick = [this, Box](TObject*) { OptionClicked(Box); };
  }
  DialogControl->OnConfigurationAvailable = [this](TObject*) { ConfigurationAvailable(); };
  MainDictionaries->OnChange = [this](TObject*, TListItem* Item, TItemChange Change) {
    // A state change can also be a new selection or focus; MainChanged drops those that leave the
    // check as it was.
    if (Change == ctState) {
      MainChanged(Item);
    }
  };
  // The list shows checks: a click on a row's caption turns its check box as a click on the box does.
  MainDictionaries->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    TListItem* Item = Button == mbLeft ? MainDictionaries->GetItemAt(X, Y) : nullptr;
    // A click left of the caption belongs to the check box and is left to the list; turning the
    // check here as well would undo it.
    if (Item && X >= Item->DisplayRect(drLabel).Left) {
      Item->SetChecked(!Item->Checked());
    }
  };
  MainDictionaries->OnSelectItem = [this](TObject*, TListItem* Item, bool Selected) {
    // Takes the selection back at once, as only the checks mean something here. The event this
    // raises has Selected false and ends at this test.
    if (Selected && Item && !FFilling) {
      Item->SetSelected(false);
    }
  };
  CustomCombo->OnChange = [this](TObject*) {
    const int I = CustomCombo->ItemIndex();
    // ItemIndex is -1 when nothing is chosen, and FFilling keeps FillCustomCombo from writing back
    // the name it has just read.
    if (!FFilling && I >= 0 && DialogControl->Configuration()) {
      DialogControl->Configuration()->WriteActiveCustom(CustomCombo->Items()->Strings(I));
    }
  };
  DictionariesButton->OnClick = [this](TObject*) {
    DialogControl->SetupCustomDictionaries();
    FillCustomCombo();
  };
  ResetButton->OnClick = [this](TObject*) {
    if (DialogControl->Configuration()) {
      DialogControl->Configuration()->ResetConfigurationDefaults();
    }
    // The reset changes the configuration behind the controls, so they are filled again. The
    // window needs no new shrinking: the available options decide how many boxes are hidden, not
    // the chosen ones.
    FillMainList();
    FillCustomCombo();
    FillOptions();
  };
  HelpButton->OnClick = [this](TObject*) { DialogControl->HelpConfigDialog(); };
  // The list's client width is known for sure once the window shows.
  OnShow = [this](TObject*) { FitMainColumns(); };
}

// Works relative to the present sizes and positions, so it counts on the untouched layout. The
// fills come before the shrinking because FillOptions sets FHiddenOptions.
void TSpellCheckConfigDialog::ConfigurationAvailable() {
  SetCaption(DialogControl->GetString(lsSpellingOptions));
  OptionsGroup->SetCaption(DialogControl->GetString(lsDlgOptionsLabel));
  DictionariesGroup->SetCaption(DialogControl->GetString(lsDlgDictionariesLabel));
  MainDictionaries->Columns()->Items(0)->SetCaption(DialogControl->GetString(lsDlgName));
  MainDictionaries->Columns()->Items(1)->SetCaption(DialogControl->GetString(lsDlgFilename));
  CustomLabel->SetCaption(DialogControl->GetString(lsDlgCustomDictionary));
  DictionariesButton->SetCaption(DialogControl->GetString(lsDlgDictionaries));
  ResetButton->SetCaption(DialogControl->GetString(lsDlgResetDefaults));
  HelpButton->SetCaption(DialogControl->GetString(lsDlgHelp));
  OK->SetCaption(DialogControl->GetString(lsDlgOK));

  DictionariesButton->SetVisible(Visible(sdcCustomDictionaries));
  CustomCombo->SetVisible(Visible(sdcCustomDictionary));
  CustomLabel->SetVisible(Visible(sdcCustomDictionary));
  ResetButton->SetVisible(Visible(sdcResetDefaults));
  OK->SetVisible(Visible(sdcConfigOK));
  // Help also needs a help context: with number 0 there is no page to open.
  HelpButton->SetVisible(Visible(sdcHelp) && DialogControl->ReadHelpCtxConfigDialog() != 0);
  DictionariesButton->SetEnabled(Enabled(sdcCustomDictionaries));
  CustomCombo->SetEnabled(Enabled(sdcCustomDictionary));
  OK->SetEnabled(Enabled(sdcConfigOK));
  HelpButton->SetEnabled(Enabled(sdcHelp));
  ResetButton->SetEnabled(Visible(sdcResetDefaults));
  // With nothing shown below it, the list grows down to the button's lower edge: a button at 200
  // that is 25 high and a list at 20 give a height of 205.
  if (!DictionariesButton->Visible() && !CustomCombo->Visible()) {
    MainDictionaries->SetHeight(DictionariesButton->Top() + DictionariesButton->Height() - MainDictionaries->Top());
  }
  if (!OK->Visible() && !HelpButton->Visible()) {
    DictionariesGroup->SetHeight(OK->Top() + OK->Height() - DictionariesGroup->Top());
  }
  FillMainList();
  FillCustomCombo();
  FillOptions();
  // Each hidden option box takes its 16 pixels out of the window.
  const int Shrink = 16 * FHiddenOptions;
  // With seven options available, three of the ten boxes are hidden and Shrink is 48.
  if (Shrink > 0) {
    OptionsGroup->SetHeight(OptionsGroup->Height() - Shrink);
    for (TControl* C : {static_cast<TControl*>(DictionariesGroup), static_cast<TControl*>(ResetButton),
                        static_cast<TControl*>(HelpButton), static_cast<TControl*>(OK)}) {
      C->SetTop(C->Top() - Shrink);
    }
    SetClientHeight(ClientHeight() - Shrink);
  }
  // Anchors come last; set earlier, they would make the group boxes follow the SetClientHeight
  // call on top of the explicit changes.
  OptionsGroup->SetAnchors(TAnchors{akLeft, akTop, akRight});
  DictionariesGroup->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
}

// Packs the available options into the boxes in enum order, without gaps: if only options 0, 2 and
// 4 are available, the first three boxes get them and FHiddenOptions becomes 7. Options beyond the
// tenth available one get no box.
void TSpellCheckConfigDialog::FillOptions() {
  TLexiConfig* Config = DialogControl->Configuration();
  const TSpellOptions Current = Config ? Config->ReadSpellOptions() : 0;
  std::size_t Next = 0;
  FFilling = true;
  for (int O = soLiveSpelling; O <= soUser4 && Next < Options.size(); ++O) {
    const auto Option = static_cast<TSpellOption>(O);
    if ((DialogControl->AvailableOptions() & SpellOptionBit(Option)) == 0) {
      continue;
    }
    TCheckBox* Box = Options[Next++];
    // The tag records which option the box stands for, as its position doesn't tell; OptionClicked
    // reads it back.
    Box->SetTag(O);
    Box->SetCaption(DialogControl->GetOptionString(Option));
    Box->SetChecked((Current & SpellOptionBit(Option)) != 0);
    Box->SetVisible(true);
  }
  FHiddenOptions = static_cast<int>(Options.size() - Next);
  for (; Next < Options.size(); ++Next) {
    Options[Next]->SetVisible(false);
  }
  FFilling = false;
}

void TSpellCheckConfigDialog::OptionClicked(TCheckBox* Box) {
  TLexiConfig* Config = DialogControl->Configuration();
  if (FFilling || !Config) {
    return;
  }
  // Changes one bit and keeps the others, including options without a box: tag 3 gives Bit 8, so
  // Current 5 becomes 13 when checked, and 13 becomes 5 when unchecked.
  const TSpellOptions Bit = SpellOptionBit(static_cast<TSpellOption>(Box->Tag()));
  const TSpellOptions Current = Config->ReadSpellOptions();
  Config->WriteSpellOptions(Box->Checked() ? (Current | Bit) : static_cast<TSpellOptions>(Current & ~Bit));
}

void TSpellCheckConfigDialog::FillMainList() {
  FFilling = true;
  MainDictionaries->Items()->Clear();
  FRemembered.clear();
  TLexiConfig* Config = DialogControl->Configuration();
  TStringList* Available = DialogControl->ReadAvailableMain();
  TStringList* Chosen = Config ? Config->ReadMainDictionaries() : nullptr;
  for (int I = 0; Available && I < Available->Count(); ++I) {
    const std::string File = Available->Strings(I);
    auto Dict = DialogControl->GetMainDictionary(File);
    TListItem* Item = MainDictionaries->Items()->Add();
    // A dictionary that can't be had still gets a row; its check works, since MainChanged takes
    // the file name from the subitem.
    Item->SetCaption(Dict ? Dict->Title() : "???");
    Item->SubItems()->Add(File);
    const bool Checked = ContainsText(Chosen, File);
    Item->SetChecked(Checked);
    FRemembered.push_back(Checked);
  }
  FHasBrowseRow = Visible(sdcMainDictFolderBrowse);
  if (FHasBrowseRow) {
    TListItem* Item = MainDictionaries->Items()->Add();
    Item->SetCaption(DialogControl->GetString(lsDlgBrowseForMain));
    Item->SubItems()->Add(std::string());
    // The browse row needs an entry too: MainChanged knows it as the last one in FRemembered.
    FRemembered.push_back(false);
  }
  FitMainColumns();
  FFilling = false;
}

void TSpellCheckConfigDialog::FitMainColumns() {
  int Width = MainDictionaries->ClientWidth() - MainDictionaries->Columns()->Items(0)->Width() - 4;
  // Beyond four rows, room is left for a scroll bar. A client width of 400 and a name column of
  // 150 give 246, or 229 with a bar 17 wide.
  if (MainDictionaries->Items()->Count() > 4) {
    Width -= GetSystemMetrics(SM_CXVSCROLL);
  }
  MainDictionaries->Columns()->Items(1)->SetWidth(Width);
}

void TSpellCheckConfigDialog::MainChanged(TListItem* Item) {
  if (FFilling || !Item) {
    return;
  }
  const auto Index = static_cast<std::size_t>(Item->Index());
  if (Index >= FRemembered.size() || Item->Checked() == FRemembered[Index]) {
    return;
  }
  const bool IsBrowse = FHasBrowseRow && Index + 1 == FRemembered.size();
  if (IsBrowse) {
    // The browse row acts as a button, so its check is taken off again; FFilling keeps that from
    // coming back here as another change.
    FFilling = true;
    Item->SetChecked(false);
    FFilling = false;
    DialogControl->SetupAddDictionaryDir();
    // Rebuilds the rows, so Item must not be used after this call.
    FillMainList();
    return;
  }
  FRemembered[Index] = Item->Checked();
  TLexiConfig* Config = DialogControl->Configuration();
  if (!Config) {
    return;
  }
  // This is the configuration's own list, so adding or deleting below is the change itself and
  // needs no separate write.
  TStringList* Chosen = Config->ReadMainDictionaries();
  const std::string File = Item->SubItems()->Strings(0);
  int Found = -1;
  for (int I = 0; I < Chosen->Count(); ++I) {
    if (SameText(Chosen->Strings(I), File)) {
      Found = I;
      break;
    }
  }
  if (Item->Checked() && Found < 0) {
    Chosen->Add(File);
  } else if (!Item->Checked() && Found >= 0) {
    Chosen->Delete(Found);
  }
}

void TSpellCheckConfigDialog::FillCustomCombo() {
  FFilling = true;
  CustomCombo->Items()->Clear();
  TStringList* Available = DialogControl->ReadAvailableCustom();
  TLexiConfig* Config = DialogControl->Configuration();
  const std::string Active = Config ? Config->ReadActiveCustom() : std::string();
  int Selected = -1;
  for (int I = 0; Available && I < Available->Count(); ++I) {
    CustomCombo->Items()->Add(Available->Strings(I));
    // The first match wins; if the active dictionary isn't listed, Selected stays -1 and the combo
    // shows no choice.
    if (Selected < 0 && SameText(Available->Strings(I), Active)) {
      Selected = I;
    }
  }
  CustomCombo->SetItemIndex(Selected);
  FFilling = false;
}
