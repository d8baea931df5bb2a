// The custom dictionary edit window.
#include "spell/Lx3dictionaryeditdialog.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/VirtualKeys.h"
#include "spell/Lx3customdictionary.h"
#include "spell/Lx3spelldialog.h"
#include "spell/Lx3utils.h"

// Lets the user edit the three word lists of the one dictionary that DialogControl hands out,
// writing each change to the dictionary first and to the visible list after it. AfterConstruction
// wires the controls; DialogControl then reports its configuration, which supplies the captions,
// and its dictionary, which fills the lists. From there the dictionary decides what is possible:
// after an edit changes, WordEditChange or PairCheck looks the text up and sets the Add and Delete
// buttons, and the add methods do nothing while their button is disabled. FChecking is shared by
// the pair handlers and keeps changes made in code from being taken for the user's.
Z_IMPLEMENT_CLASS_PUBLISHED(TCustomDictionaryEditDialog, TForm, TCustomDictionaryEditDialog::Publish)

void TCustomDictionaryEditDialog::Publish(TMetaClass& Meta) {
  TPublisher<TCustomDictionaryEditDialog> P(Meta);
  using D = TCustomDictionaryEditDialog;
  // Each string is the name under which a control is bound to its member. The members start as
  // null and the handlers use them without a check, so a control and its name here must stay in
  // step.
  P.Field("PageControl", &D::PageControl);
  P.Field("AddedWordsSheet", &D::AddedWordsSheet);
  P.Field("AddedWordsExplain", &D::AddedWordsExplain);
  P.Field("IgnoreEditLabel", &D::IgnoreEditLabel);
  P.Field("IgnoreEdit", &D::IgnoreEdit);
  P.Field("IgnoreList", &D::IgnoreList);
  P.Field("AddIgnoreButton", &D::AddIgnoreButton);
  P.Field("DeleteIgnoreButton", &D::DeleteIgnoreButton);
  P.Field("AutoCorrectWordsSheet", &D::AutoCorrectWordsSheet);
  P.Field("AutoCorrectWordsExplain", &D::AutoCorrectWordsExplain);
  P.Field("ReplaceEditLabel", &D::ReplaceEditLabel);
  P.Field("WithEditLabel", &D::WithEditLabel);
  P.Field("ReplaceEdit", &D::ReplaceEdit);
  P.Field("WithEdit", &D::WithEdit);
  P.Field("AutoCorrectList", &D::AutoCorrectList);
  P.Field("AddAutoCorrectButton", &D::AddAutoCorrectButton);
  P.Field("DeleteAutoCorrectButton", &D::DeleteAutoCorrectButton);
  P.Field("ExcludedWordsSheet", &D::ExcludedWordsSheet);
  P.Field("ExcludeWordsExplanation", &D::ExcludeWordsExplanation);
  P.Field("ExcludeEditLabel", &D::ExcludeEditLabel);
  P.Field("ExcludeEdit", &D::ExcludeEdit);
  P.Field("ExcludeList", &D::ExcludeList);
  P.Field("AddExcludeButton", &D::AddExcludeButton);
  P.Field("DeleteExcludeButton", &D::DeleteExcludeButton);
  P.Field("OK", &D::OK);
  P.Field("HelpButton", &D::HelpButton);
  P.Field("DialogControl", &D::DialogControl);
  P.Field("Timer", &D::Timer);
}

// The comma expression registers the control classes before the TForm constructor runs and then
// yields AOwner as its argument. In the constructor's body the registration would come after the
// base class has been built.
TCustomDictionaryEditDialog::TCustomDictionaryEditDialog(TComponent* AOwner)
    : TForm((TSpellDialog::RegisterLayoutClasses(),
             RegisterClasses({TListView::StaticClass(), TPageControl::StaticClass(), TTabSheet::StaticClass(),
                              TTimer::StaticClass()}),
             AOwner)) {}

// The inherited call comes first because the lines after it dereference the published controls.
void TCustomDictionaryEditDialog::AfterConstruction() {
  TForm::AfterConstruction();
  DialogControl->OnConfigurationAvailable = [this](TObject*) { ConfigurationAvailable(); };
  DialogControl->OnCustomDictionaryAvailable = [this](TObject*) { DictionaryAvailable(); };
  IgnoreEdit->OnChange = [this](TObject*) { WordEditChange(false); };
  ExcludeEdit->OnChange = [this](TObject*) { WordEditChange(true); };
  IgnoreList->OnClick = [this](TObject*) {
    // ItemIndex is -1 when no row is selected; the edit then keeps its text, and only the buttons
    // are brought up to date.
    const int I = IgnoreList->ItemIndex();
    if (I >= 0) {
      IgnoreEdit->SetText(IgnoreList->Items()->Strings(I));
    }
    WordEditChange(false);
  };
  ExcludeList->OnClick = [this](TObject*) {
    const int I = ExcludeList->ItemIndex();
    if (I >= 0) {
      ExcludeEdit->SetText(ExcludeList->Items()->Strings(I));
    }
    WordEditChange(true);
  };
  AddIgnoreButton->OnClick = [this](TObject*) { AddWord(false); };
  DeleteIgnoreButton->OnClick = [this](TObject*) { DeleteWord(false); };
  AddExcludeButton->OnClick = [this](TObject*) { AddWord(true); };
  DeleteExcludeButton->OnClick = [this](TObject*) { DeleteWord(true); };
  ReplaceEdit->OnChange = [this](TObject*) { PairCheck(); };
  WithEdit->OnChange = [this](TObject*) { WithEditChange(); };
  // Selecting a row copies its pair into the two edits. Item may be null, and changes that
  // PairCheck makes to the selection arrive here too; both are ignored.
  AutoCorrectList->OnSelectItem = [this](TObject*, TListItem* Item, bool Selected) {
    if (FChecking || !Item) {
      return;
    }
    if (Selected) {
      // Without the flag, setting the edits would run PairCheck and WithEditChange halfway, with
      // the new misspelling beside the old replacement, and could write to the dictionary.
      FChecking = true;
      ReplaceEdit->SetText(Item->Caption());
      WithEdit->SetText(Item->SubItems()->Count() > 0 ? Item->SubItems()->Strings(0) : std::string());
      FChecking = false;
      DeleteAutoCorrectButton->SetEnabled(true);
      AddAutoCorrectButton->SetEnabled(false);
    } else {
      // Moving from one row to another deselects the old row as well as selecting the new one. The
      // check is therefore left to the timer, so that it sees the state after the whole move.
      Timer->SetEnabled(true);
    }
  };
  Timer->SetOnTimer([this](TObject*) {
    // Switched off first, so each deselection leads to a single check and not to a repeating one.
    Timer->SetEnabled(false);
    PairCheck();
  });
  AddAutoCorrectButton->OnClick = [this](TObject*) { AddPair(); };
  DeleteAutoCorrectButton->OnClick = [this](TObject*) { DeletePair(); };
  HelpButton->OnClick = [this](TObject*) { DialogControl->HelpDictionaryEditDialog(); };
  IgnoreEdit->OnKeyDown = [this](TObject* S, Word& Key, TShiftState Shift) { IgnoreEditKeyDown(S, Key, Shift); };
  ExcludeEdit->OnKeyDown = [this](TObject* S, Word& Key, TShiftState Shift) { ExcludeEditKeyDown(S, Key, Shift); };
  ReplaceEdit->OnKeyDown = [this](TObject* S, Word& Key, TShiftState Shift) { ReplaceEditKeyDown(S, Key, Shift); };
  WithEdit->OnKeyDown = [this](TObject* S, Word& Key, TShiftState Shift) { WithEditKeyDown(S, Key, Shift); };
  // While an edit has the focus, Enter belongs to the edit and not to the OK button.
  for (TEdit* E : {IgnoreEdit, ExcludeEdit, ReplaceEdit, WithEdit}) {
    E->OnEnter = [this](TObject*) { OK->SetDefault(false); };
    E->OnExit = [this](TObject*) { OK->SetDefault(true); };
  }
  AddedWordsSheet->OnShow = [this](TObject* S) { AddedWordsSheetShow(S); };
  AutoCorrectWordsSheet->OnShow = [this](TObject*) { FitPairColumns(); };
  OnShow = [this](TObject*) {
    if (PageControl->ActivePage() == AddedWordsSheet) {
      AddedWordsSheetShow(AddedWordsSheet);
    }
  };
}

// Setting Key to 0 swallows Enter even when Add is disabled, so the key goes no further than this
// edit.
void TCustomDictionaryEditDialog::IgnoreEditKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    if (AddIgnoreButton->Enabled()) {
      AddWord(false);
    }
  }
}

void TCustomDictionaryEditDialog::ExcludeEditKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    if (AddExcludeButton->Enabled()) {
      AddWord(true);
    }
  }
}

void TCustomDictionaryEditDialog::ReplaceEditKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    // An empty misspelling keeps the focus here, since no pair can be added without one.
    if (!ReplaceEdit->Text().empty() && WithEdit->CanFocus()) {
      WithEdit->SetFocus();
    }
  }
}

void TCustomDictionaryEditDialog::WithEditKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    if (AddAutoCorrectButton->Enabled()) {
      AddPair();
    }
  }
}

void TCustomDictionaryEditDialog::AddedWordsSheetShow(TObject*) {
  if (!Dictionary()) {
    ModalResult = mrCancel;
  }
}

// The misspellings' column is as wide as the space between the two edits; the replacements take the rest.
void TCustomDictionaryEditDialog::FitPairColumns() {
  TListColumns* Columns = AutoCorrectList->Columns();
  if (Columns->Count() < 2) {
    return;
  }
  // With the edits at 8 and 150, the first column is 142 wide; in a list 400 wide inside, the
  // second gets 258. ADMax keeps the second from going negative when the list is narrower than the
  // first column.
  const int First = WithEdit->Left() - ReplaceEdit->Left();
  Columns->Items(0)->SetWidth(First);
  Columns->Items(1)->SetWidth(ADMax(0, AutoCorrectList->ClientWidth() - First));
}

void TCustomDictionaryEditDialog::ConfigurationAvailable() {
  auto T = [this](TSpellLanguageString Id) { return DialogControl->GetString(Id); };
  AddedWordsSheet->SetCaption(T(lsDlgAddedWords));
  AutoCorrectWordsSheet->SetCaption(T(lsDlgAutoCorrectPairs));
  ExcludedWordsSheet->SetCaption(T(lsDlgExcludedWords));
  AddedWordsExplain->SetCaption(T(lsDlgAddedWordsExplanation));
  AutoCorrectWordsExplain->SetCaption(T(lsDlgAutoCorrectPairsExplanation));
  ExcludeWordsExplanation->SetCaption(T(lsDlgExcludedWordsExplanation));
  IgnoreEditLabel->SetCaption(T(lsDlgIgnoreThisWord));
  ReplaceEditLabel->SetCaption(T(lsDlgReplace));
  WithEditLabel->SetCaption(T(lsDlgWith));
  ExcludeEditLabel->SetCaption(T(lsDlgExcludeThisWord));
  for (TButton* B : {AddIgnoreButton, AddAutoCorrectButton, AddExcludeButton}) {
    B->SetCaption(T(lsDlgAdd));
  }
  for (TButton* B : {DeleteIgnoreButton, DeleteAutoCorrectButton, DeleteExcludeButton}) {
    B->SetCaption(T(lsDlgDelete));
  }
  HelpButton->SetCaption(T(lsDlgHelp));
  OK->SetCaption(T(lsDlgOK));
}

void TCustomDictionaryEditDialog::DictionaryAvailable() {
  TCustomDictionary* D = Dictionary();
  // D is tested first, so that a missing dictionary is not taken for the internal one when both
  // pointers are null.
  const bool Internal = D && D == DialogControl->ReadInternalCustom();
  AddedWordsSheet->SetTabVisible(DialogControl->CommandVisible(sdcAddedEdit));
  AutoCorrectWordsSheet->SetTabVisible(DialogControl->CommandVisible(sdcAutoCorrectEdit));
  // Three conditions must hold together for the excluded words: the feature is on, the dictionary
  // is not the internal one, and the command is visible.
  ExcludedWordsSheet->SetTabVisible(DialogControl->ReadUseExcludeWords() && !Internal &&
                                    DialogControl->CommandVisible(sdcExcludedEdit));
  if (Internal) {
    SetCaption(DialogControl->GetString(lsIgnoreAllChangeAllTitle));
    // These replace the general tab captions from ConfigurationAvailable; if that ran again
    // afterwards, it would put the general ones back.
    AddedWordsSheet->SetCaption(DialogControl->GetString(lsDlgIgnoreAll));
    AutoCorrectWordsSheet->SetCaption(DialogControl->GetString(lsDlgChangeAll));
  } else if (D) {
    SetCaption(ExtractFileName(D->Filename()));
  }
  // A help context of 0 hides the button even when the help command itself is visible.
  HelpButton->SetVisible(DialogControl->CommandVisible(sdcHelp) && DialogControl->ReadHelpCtxDictionaryEditDialog() != 0);
  HelpButton->SetEnabled(DialogControl->CommandEnabled(sdcHelp));
  FillSheets();
}

void TCustomDictionaryEditDialog::FillSheets() {
  TCustomDictionary* D = Dictionary();
  for (TButton* B : {AddIgnoreButton, DeleteIgnoreButton, AddAutoCorrectButton, DeleteAutoCorrectButton,
                     AddExcludeButton, DeleteExcludeButton}) {
    // All six start disabled because no word has been checked yet; this also holds when there is
    // no dictionary and the method stops below.
    B->SetEnabled(false);
  }
  if (!D) {
    return;
  }
  const TCursor Saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  // The lists are cleared before filling, so a second call for another dictionary doesn't add to
  // the first one's rows.
  IgnoreList->Items()->Clear();
  for (int I = 0; I < D->ReadIgnoreCount(); ++I) {
    IgnoreList->Items()->Add(D->GetIgnoreWord(I));
  }
  ExcludeList->Items()->Clear();
  for (int I = 0; I < D->ReadExcludeCount(); ++I) {
    ExcludeList->Items()->Add(D->GetExcludeWord(I));
  }
  AutoCorrectList->Items()->Clear();
  for (int I = 0; I < D->ReadAutoCorrectCount(); ++I) {
    std::string With;
    const std::string Word = D->GetAutoCorrectWord(I, With);
    TListItem* Item = AutoCorrectList->Items()->Add();
    Item->SetCaption(Word);
    Item->SubItems()->Add(With);
  }
  FitPairColumns();
  Screen->SetCursor(Saved);
}

// Serves both word lists, with Exclude choosing the set of controls. It changes only the selection
// and the buttons, never the dictionary.
void TCustomDictionaryEditDialog::WordEditChange(bool Exclude) {
  TCustomDictionary* D = Dictionary();
  TEdit* Edit = Exclude ? ExcludeEdit : IgnoreEdit;
  TListBox* List = Exclude ? ExcludeList : IgnoreList;
  TButton* Add = Exclude ? AddExcludeButton : AddIgnoreButton;
  TButton* Del = Exclude ? DeleteExcludeButton : DeleteIgnoreButton;
  if (!D) {
    return;
  }
  const std::string Word = Edit->Text();
  std::string Pair;
  // A word already in this list can only be deleted. Delete also needs a row with the same text,
  // so it stays disabled if IndexOf finds none.
  if (Exclude ? D->ExcludeExists(Word) : D->IgnoreExists(Word)) {
    Add->SetEnabled(false);
    List->SetItemIndex(List->Items()->IndexOf(Word));
    Del->SetEnabled(List->ItemIndex() >= 0);
    return;
  }
  List->SetItemIndex(-1);
  Del->SetEnabled(false);
  // A word may be of one kind only: one that is already excluded, or is the misspelling of a pair,
  // can't be added as an ignored word, and the reverse holds for excluding. Pair only receives the
  // replacement and is not used.
  const bool OtherKind = (Exclude ? D->IgnoreExists(Word) : D->ExcludeExists(Word)) || D->AutoCorrectExists(Word, Pair);
  Add->SetEnabled(!Word.empty() && !OtherKind);
}

void TCustomDictionaryEditDialog::AddWord(bool Exclude) {
  TCustomDictionary* D = Dictionary();
  TEdit* Edit = Exclude ? ExcludeEdit : IgnoreEdit;
  // The button's state carries the result of WordEditChange, so testing it here applies the
  // empty-word and other-kind rules to calls made without a click.
  if (!D || !(Exclude ? AddExcludeButton : AddIgnoreButton)->Enabled()) {
    return;
  }
  const std::string Word = Edit->Text();
  // The row is added only if the dictionary took the word, which keeps the list equal to its
  // contents.
  if (Exclude ? D->AddExclude(Word) : D->AddIgnore(Word)) {
    (Exclude ? ExcludeList : IgnoreList)->Items()->Add(Word);
  }
  // The word now exists, so this selects its row, disables Add and enables Delete.
  WordEditChange(Exclude);
}

void TCustomDictionaryEditDialog::DeleteWord(bool Exclude) {
  TCustomDictionary* D = Dictionary();
  TEdit* Edit = Exclude ? ExcludeEdit : IgnoreEdit;
  TListBox* List = Exclude ? ExcludeList : IgnoreList;
  if (!D) {
    return;
  }
  // The word to delete comes from the edit, not from the selected row; if the dictionary doesn't
  // remove it, the list is left alone.
  const std::string Word = Edit->Text();
  if (!(Exclude ? D->RemoveExclude(Word) : D->RemoveIgnore(Word))) {
    return;
  }
  const int At = List->Items()->IndexOf(Word);
  if (At >= 0) {
    List->Items()->Delete(At);
  }
  const int Count = List->Items()->Count();
  if (Count > 0) {
    // The row that moved up into the gap is chosen, or the last one if the end was deleted. Of
    // three rows, deleting row 2 leaves Count at 2, so Next is 1; deleting row 0 gives 0.
    const int Next = At >= 0 && At < Count ? At : Count - 1;
    List->SetItemIndex(Next);
    Edit->SetText(List->Items()->Strings(Next));
  }
  // When the list has become empty, the edit still holds the deleted word, and this check can
  // offer it for adding again.
  WordEditChange(Exclude);
}

// Matches the list's selection and the pair buttons to the misspelling in ReplaceEdit. A known
// misspelling gets its row selected; an unknown one clears the selection, which WithEditChange
// relies on to tell a new pair from an existing one.
void TCustomDictionaryEditDialog::PairCheck() {
  TCustomDictionary* D = Dictionary();
  if (!D || FChecking) {
    return;
  }
  const std::string Word = ReplaceEdit->Text();
  std::string With;
  // Selecting or clearing rows below calls OnSelectItem; with the flag set, that handler leaves
  // the edits and the timer alone.
  FChecking = true;
  if (D->AutoCorrectExists(Word, With)) {
    AddAutoCorrectButton->SetEnabled(false);
    for (int I = 0; I < AutoCorrectList->Items()->Count(); ++I) {
      TListItem* Item = AutoCorrectList->Items()->Item(I);
      if (Item->Caption() == Word) {
        AutoCorrectList->SetItemFocused(Item);
        AutoCorrectList->SetSelected(Item);
        break;
      }
    }
    DeleteAutoCorrectButton->SetEnabled(AutoCorrectList->ItemFocused() != nullptr);
  } else {
    AutoCorrectList->SetItemFocused(nullptr);
    AutoCorrectList->ClearSelection();
    DeleteAutoCorrectButton->SetEnabled(false);
    // A new pair needs both texts, and its misspelling must be neither an ignored nor an excluded
    // word.
    AddAutoCorrectButton->SetEnabled(!Word.empty() && !D->IgnoreExists(Word) && !D->ExcludeExists(Word) &&
                                     !WithEdit->Text().empty());
  }
  FChecking = false;
}

void TCustomDictionaryEditDialog::WithEditChange() {
  TCustomDictionary* D = Dictionary();
  TListItem* Item = AutoCorrectList->ItemFocused();
  if (!D || FChecking) {
    return;
  }
  // With no selected row the text belongs to a pair still being typed, and only the buttons depend
  // on it.
  if (!Item || !Item->Selected()) {
    PairCheck();
    return;
  }
  std::string Old;
  const std::string Now = WithEdit->Text();
  // With a row selected, typing changes that pair at once. Clearing the edit leaves the last
  // non-empty replacement in the dictionary, and an unchanged text causes no write.
  if (D->AutoCorrectExists(Item->Caption(), Old) && Old != Now && !Now.empty()) {
    // The old pair is removed before the misspelling is added again with its new replacement; the
    // row stays where it is and only its second column changes.
    D->RemoveAutoCorrect(Item->Caption());
    D->AddAutoCorrect(Item->Caption(), Now);
    if (Item->SubItems()->Count() > 0) {
      Item->SubItems()->SetStrings(0, Now);
    }
  }
}

void TCustomDictionaryEditDialog::AddPair() {
  TCustomDictionary* D = Dictionary();
  if (!D || !AddAutoCorrectButton->Enabled()) {
    return;
  }
  const std::string Word = ReplaceEdit->Text();
  const std::string With = WithEdit->Text();
  if (D->AddAutoCorrect(Word, With)) {
    TListItem* Item = AutoCorrectList->Items()->Add();
    Item->SetCaption(Word);
    Item->SubItems()->Add(With);
  }
  // Finds the pair just added, selects its row and switches the buttons from Add to Delete.
  PairCheck();
  // A longer list may have gained a scroll bar, which narrows the client width that the second
  // column is measured from.
  FitPairColumns();
}

void TCustomDictionaryEditDialog::DeletePair() {
  TCustomDictionary* D = Dictionary();
  TListItem* Item = AutoCorrectList->ItemFocused();
  if (!D || !Item || !D->RemoveAutoCorrect(Item->Caption())) {
    return;
  }
  // The index is read before the deletion, because Item must not be used after its row is gone.
  const int At = Item->Index();
  AutoCorrectList->Items()->Delete(At);
  const int Count = AutoCorrectList->Items()->Count();
  if (Count > 0) {
    TListItem* Next = AutoCorrectList->Items()->Item(At < Count ? At : Count - 1);
    AutoCorrectList->SetItemFocused(Next);
    // FChecking is not set here, so OnSelectItem loads the neighbouring pair into the edits.
    AutoCorrectList->SetSelected(Next);
  }
  FitPairColumns();
}
