// The editor options window.
#include "mainwindow/Editoroptionsfrm.h"

#include "core/Errorreport.h"
#include "core/Mainwindowservices.h"
#include "core/Parserclass.h"
#include "core/Prgclass.h"
#include "core/Settings.h"
#include "mainwindow/Editparser.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/rtl/Assert.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/MessageBox.h"

#include <string>

// Edits a working copy of the editor options and of three interface flag words. FormShow takes the
// copies and fills the controls; check boxes and the font and colour dialogs change the copies at
// once, while text boxes, radio groups and the file type combo box are read when OK is pressed.
// OKBtnClick then writes everything back. File type definitions are the exception: their rows
// point at the program's own records, which EditRowBtnClick changes directly.
Z_IMPLEMENT_CLASS_PUBLISHED(TEditorOptionsForm, TForm, TEditorOptionsForm::Publish)

TEditorOptionsForm* EditorOptionsForm = nullptr;

using W = OptionWord;
// One row ties a check box, by its component name in the layout, to one bit of one flag word. The
// row's index is also the index of the box in FCheckBoxes, so a new option needs a row here and a
// box of that name, but no handler of its own.
const std::array<TOptionCheckBox, OPTION_CHECK_BOX_COUNT> OptionCheckBoxes = {{
    // General 1
    {"AutoSaveBeforeViewingCheckBox", W::EditorOptions, 0x800},
    {"AutoValidateWhenOpenedCheckBox", W::Interface2V45, 0x2},
    {"AutoValidateOnReload", W::Interface2V45, 0x20000000},
    {"OfficeXPStyleMenusCheckBox", W::Interface3, 0x10},
    {"EnableDynamicRefreshCheckBox", W::Interface2V45, 0x100},
    {"EnablePasswordSecurityCheckBox", W::Interface3, 0x40},
    {"OpenLastCheckBox", W::EditorOptions, 0x400000},
    {"LoadScratchPadsCheckBox", W::EditorOptions, 0x800000},
    {"NewVersionCheckBox", W::EditorOptions, 0x8000000},
    {"NewInstanceQueryCheckBox", W::Interface2V45, 0x10000000},
    // General 2
    {"WBAutoRefreshCheckBox", W::Interface2V45, 0x80000},
    {"WBAutoValidateCheckBox", W::Interface2V45, 0x100000},
    {"WBRefreshWhenSavedCheckBox", W::Interface2V45, 0x200000},
    {"SendUPDomainMatchOnlyCheckBox", W::Interface2V45, 0x1},
    {"AutoLinkCheckCheckBox", W::Interface2V45, 0x800000},
    // Editor 1
    {"UseBoldItalicStylesCheckBox", W::EditorOptions, 0x4000000},
    // Editor 2
    {"AutoIndentCheckBox", W::Interface40, 0x800000},
    {"SmartTabCheckBox", W::Interface40, 0x1000000},
    {"LimitEOLCheckBox", W::Interface40, 0x2000000},
    {"BackUnindentsCheckBox", W::Interface40, 0x4000000},
    {"DoubleClickLineCheckBox", W::Interface40, 0x10000},
    {"StreamedSelectionCheckBox", W::Interface40, 0x8000000},
    {"UseTabCharacterCheckBox", W::Interface40, 0x20000000},
    {"CursorOnTabsCheckBox", W::Interface40, 0x20000},
    {"WrapAtMarginCheckBox", W::Interface40, 0x200000},
    {"PersistentBlocksCheckBox", W::Interface2V45, 0x4},
    {"OverwriteBlocksCheckBox", W::Interface2V45, 0x20000},
    {"SelectOnlyTextCheckBox", W::Interface2V45, 0x1000000},
    {"LeaveTrailingSpacesCheckBox", W::Interface3, 0x1},
    // HTML and Results
    {"InsertHTMLUppercase", W::EditorOptions, 0x400},
    {"HighlightErrorLinesCheckBox", W::EditorOptions, 0x1000000},
    {"HighlightWarningLinesCheckBox", W::EditorOptions, 0x2000000},
    {"HighlightMessageLinesCheckBox", W::EditorOptions, 0x100000},
    {"IncludeGroupedMessagesCheckBox", W::Interface2V45, 0x10},
    {"SortByTypeCheckBox", W::Interface2V45, 0x20},
    {"AutoJumpCheckBox", W::Interface2V45, 0x2000000},
    {"IncludeStyleMessagesCheckBox", W::Interface2V45, 0x40},
    {"IncludeAccessibilityCheckBox", W::Interface2V45, 0x1000},
}};

namespace {

// The stored values of the radio groups' items, in item order.
constexpr int SaveFormats[] = {1, 3, 2};
// Here item 0 stores 1, item 1 stores 2 and so on, whereas the save formats are out of step: item
// 1 stores 3 and item 2 stores 2. Reordering the radio items means reordering these arrays too.
constexpr int ChangeActions[] = {1, 2, 3};
// The smallest right margin the window takes.
constexpr int SmallestRightMargin = 2;
// The code reported when the active page has no entry in the help table.
constexpr int NoHelpPage = -1;

void RegisterLayoutClasses() {
  // The static's initializer runs once, so further windows do not register the classes again.
  static const bool Done = [] {
    RegisterClasses({TPageControl::StaticClass(), TTabSheet::StaticClass(), TCheckBox::StaticClass(),
                     TLabel::StaticClass(), TEdit::StaticClass(), TButton::StaticClass(), TListView::StaticClass(),
                     TComboBox::StaticClass(), TRadioGroup::StaticClass(), TGroupBox::StaticClass(),
                     TPanel::StaticClass()});
    return true;
  }();
  (void)Done;
}

std::string AsString(const StrStore& S) { return S.text != nullptr ? std::string(S.text, S.length) : std::string(); }

// Null while the program state does not exist; the fill methods then show no definitions.
PointerArrayManager* DocumentTypes() {
  return prg != nullptr && prg->volatileState != nullptr ? prg->volatileState->documentTypes : nullptr;
}

// The item of a stored value, NoItem when no item has it.
constexpr int NoItem = -1;
// With the save formats, a stored 3 gives item 1. A stored 7 gives NoItem, which leaves the radio
// group without a selection.
template <std::size_t N>
int ItemOf(const int (&Values)[N], int Stored) {
  for (std::size_t I = 0; I < N; ++I) {
    if (Values[I] == Stored) {
      return static_cast<int>(I);
    }
  }
  return NoItem;
}

// The stored value of an item; no item keeps the stored value.
template <std::size_t N>
int ValueOf(const int (&Values)[N], int Item, int Stored) {
  // The reverse of ItemOf: item 1 of the save formats gives 3. Item -1 returns the stored value,
  // so a value the window could not show survives OK unchanged.
  return Item >= 0 && Item < static_cast<int>(N) ? Values[Item] : Stored;
}

}  // namespace

void TEditorOptionsForm::Publish(TMetaClass& Meta) {
  TPublisher<TEditorOptionsForm> P(Meta);
  using F = TEditorOptionsForm;
  // The names must match the components in the layout. The option check boxes are not among them,
  // as AfterConstruction looks those up through the table.
  P.Field("PageControl", &F::PageControl);
  P.Field("GeneralSheet", &F::GeneralSheet);
  P.Field("GeneralSheet2", &F::GeneralSheet2);
  P.Field("EditorSheet", &F::EditorSheet);
  P.Field("Editor2Sheet", &F::Editor2Sheet);
  P.Field("HTMLSheet", &F::HTMLSheet);
  P.Field("FileTypesSheet", &F::FileTypesSheet);
  P.Field("FileOptionsSheet", &F::FileOptionsSheet);
  P.Field("PreviewExtensionsEdit", &F::PreviewExtensionsEdit);
  P.Field("RightMarginEdit", &F::RightMarginEdit);
  P.Field("TabStopsEdit", &F::TabStopsEdit);
  P.Field("FontExampleLabel", &F::FontExampleLabel);
  P.Field("FontNameLabel", &F::FontNameLabel);
  P.Field("FontSizeLabel", &F::FontSizeLabel);
  P.Field("ChangeFontBtn", &F::ChangeFontBtn);
  P.Field("ChangeColorBtn", &F::ChangeColorBtn);
  P.Field("BackgroundColorBtn", &F::BackgroundColorBtn);
  P.Field("LineNumberColorBtn", &F::LineNumberColorBtn);
  P.Field("FileTypesListView", &F::FileTypesListView);
  P.Field("EditRowBtn", &F::EditRowBtn);
  P.Field("DefaultExtEdit", &F::DefaultExtEdit);
  P.Field("NoExtensionFileTypeComboBox", &F::NoExtensionFileTypeComboBox);
  P.Field("SaveFileFormatRadioGroup", &F::SaveFileFormatRadioGroup);
  P.Field("DocumentChangesRadioGroup", &F::DocumentChangesRadioGroup);
  P.Field("OKBtn", &F::OKBtn);
  P.Field("CancelBtn", &F::CancelBtn);
  P.Field("HelpBtn", &F::HelpBtn);
  // Nothing in this code assigns these handlers to their controls; publishing them by name is what
  // lets the layout connect them, so a renamed method needs the same change there.
  P.Method("FormShow", &F::FormShow);
  P.Method("ChangeFontBtnClick", &F::ChangeFontBtnClick);
  P.Method("ChangeColorBtnClick", &F::ChangeColorBtnClick);
  P.Method("BackgroundColorBtnClick", &F::BackgroundColorBtnClick);
  P.Method("LineNumberColorBtnClick", &F::LineNumberColorBtnClick);
  P.Method("EditRowBtnClick", &F::EditRowBtnClick);
  P.Method("FileTypesListViewDblClick", &F::FileTypesListViewDblClick);
  P.Method("HelpBtnClick", &F::HelpBtnClick);
  P.Method("OKBtnClick", &F::OKBtnClick);
}

// The classes are registered before the base constructor runs, through the comma expression.
// Options starts as a fresh object and gets the program's values in FormShow.
TEditorOptionsForm::TEditorOptionsForm(TComponent* AOwner)
    : TForm((RegisterLayoutClasses(), AOwner)), Options(std::make_unique<prgconfigclass>()) {
  EditorOptionsForm = this;
}

TEditorOptionsForm::~TEditorOptionsForm() {
  // A window made later has taken over the pointer, and destroying the earlier one must not clear
  // it.
  if (EditorOptionsForm == this) {
    EditorOptionsForm = nullptr;
  }
}

void TEditorOptionsForm::AfterConstruction() {
  TForm::AfterConstruction();
  // Fills FCheckBoxes in table order, which the click handler and FormShow rely on when they use
  // one index for both arrays. A box the layout lacks trips the assertion and leaves a null entry,
  // which FormShow skips.
  for (std::size_t I = 0; I < OptionCheckBoxes.size(); ++I) {
    auto* Box = dynamic_cast<TCheckBox*>(FindComponent(OptionCheckBoxes[I].Name));
    ZUBQ_ASSERT(Box != nullptr);
    FCheckBoxes[I] = Box;
    if (Box != nullptr) {
      Box->OnClick = [this](TObject* Sender) { OptionCheckBoxClick(Sender); };
    }
  }
}

void TEditorOptionsForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // A window of the main window: no taskbar button of its own, and it stays above the main window.
  Params.ExStyle &= ~WS_EX_APPWINDOW;
  // Without a main window that has a handle, the parent chosen by the base class stays.
  if (TForm* Main = MainWindowFrame().MainForm(); Main != nullptr && Main->HandleAllocated()) {
    Params.WndParent = Main->Handle();
  }
}

// Reads from the working copies, not from the live settings: the row's word picks the copy, its
// bit the option.
bool TEditorOptionsForm::BitOf(const TOptionCheckBox& Box) const {
  switch (Box.Word) {
    case W::EditorOptions: return (Options->flags.bits & Box.Bit) != 0;
    case W::Interface40: return (Flags40.bits & Box.Bit) != 0;
    case W::Interface2V45: return (Flags2V45.bits & Box.Bit) != 0;
    case W::Interface3: return (Flags3.bits & Box.Bit) != 0;
  }
  return false;
}

void TEditorOptionsForm::SetBitOf(const TOptionCheckBox& Box, bool On) {
  // Changes the one bit and keeps the rest, so options without a check box here pass through
  // untouched. For example, bits 0x30 with bit 0x10 switched off become 0x20.
  auto Apply = [&](std::uint32_t& Bits) { Bits = On ? (Bits | Box.Bit) : (Bits & ~Box.Bit); };
  switch (Box.Word) {
    case W::EditorOptions: Apply(Options->flags.bits); break;
    case W::Interface40: Apply(Flags40.bits); break;
    case W::Interface2V45: Apply(Flags2V45.bits); break;
    case W::Interface3: Apply(Flags3.bits); break;
  }
}

void TEditorOptionsForm::OptionCheckBoxClick(TObject* Sender) {
  if (FFilling) {
    return;  // the boxes are being set from the settings
  }
  // One handler serves all the option boxes; the sender's position in the array finds its table
  // row.
  for (std::size_t I = 0; I < FCheckBoxes.size(); ++I) {
    if (FCheckBoxes[I] == Sender) {
      SetBitOf(OptionCheckBoxes[I], FCheckBoxes[I]->Checked());
      return;
    }
  }
}

void TEditorOptionsForm::FormShow(TObject*) {
  if (prg == nullptr || prg->editorOptions == nullptr || prg->interface == nullptr) {
    return;
  }
  // The copies are taken anew at each show, so changes left from an earlier, cancelled showing are
  // dropped.
  Options->CopyFrom(*prg->editorOptions);
  Flags40 = prg->interface->flags;
  Flags2V45 = prg->interface->flags2;
  Flags3 = prg->interface->flags3;
  // A disabled general page is not brought to the front; the page that was active stays.
  if (GeneralSheet->Enabled()) {
    PageControl->SetActivePage(GeneralSheet);
  }
  FFilling = true;
  for (std::size_t I = 0; I < FCheckBoxes.size(); ++I) {
    if (FCheckBoxes[I] != nullptr) {
      FCheckBoxes[I]->SetChecked(BitOf(OptionCheckBoxes[I]));
    }
  }
  FFilling = false;
  // The controls from here on need no filling guard, because their contents are not read before
  // OKBtnClick.
  PreviewExtensionsEdit->SetText(AsString(Options->previewExtensions));
  RightMarginEdit->SetText(std::to_string(Options->rightMargin));
  TabStopsEdit->SetText(AsString(Options->tabStops));
  ShowFont();
  FillFileTypes();
  FillNoExtensionCombo();
  DefaultExtEdit->SetText(AsString(Options->defaultFileExtension));
  // A stored value that no item stands for selects nothing, and OKBtnClick then keeps it through
  // ValueOf.
  SaveFileFormatRadioGroup->SetItemIndex(ItemOf(SaveFormats, Options->saveFileFormat));
  DocumentChangesRadioGroup->SetItemIndex(ItemOf(ChangeActions, Options->docChangeAction));
  if (HandleAllocated()) {
    SetForegroundWindow(Handle());
  }
  if (PageControl->CanFocus()) {
    PageControl->SetFocus();
  }
}

void TEditorOptionsForm::ShowFont() {
  // Without a font the labels and the sample keep what they show, colours included.
  TFont* Font = Options->editorFont.get();
  if (Font == nullptr) {
    return;
  }
  FontNameLabel->SetCaption("Font name: " + Font->Name());
  FontSizeLabel->SetCaption("Font size: " + std::to_string(Font->Size()));
  // Assigning replaces the whole font with its colour, so the text colour, which the options keep
  // apart from the font, is set afterwards.
  FontExampleLabel->Font()->Assign(Font);
  FontExampleLabel->Font()->SetColor(Options->fontColor);
  FontExampleLabel->SetColor(Options->backgroundColor);
}

void TEditorOptionsForm::SetRow(TListItem* Item, const parserclass& Definition) {
  Item->SetCaption(AsString(Definition.description));
  // An edited row comes through here again; without the clearing its two columns would be added a
  // second time behind the old ones.
  Item->SubItems()->Clear();
  Item->SubItems()->Add(Definition.flags.has(PF::SyntaxHighlighting) ? "On" : "Off");
  Item->SubItems()->Add(AsString(Definition.extensions));
  // The row refers to the definition without owning it, so the definition must outlive the row.
  // The const is cast away because EditRowBtnClick stores into the record through this pointer.
  Item->Data = const_cast<parserclass*>(&Definition);
}

void TEditorOptionsForm::FillFileTypes() {
  FileTypesListView->Items()->BeginUpdate();
  FileTypesListView->Items()->Clear();
  if (PointerArrayManager* Types = DocumentTypes()) {
    for (int I = 0; I < Types->getCount(); ++I) {
      // Empty slots get no row and the list is sorted afterwards, so a row's position says nothing
      // about the index in the type list. The row's Data pointer is the link to use.
      if (const auto* Definition = static_cast<const parserclass*>(Types->getPointer(I))) {
        SetRow(FileTypesListView->Items()->Add(), *Definition);
      }
    }
  }
  FileTypesListView->Items()->EndUpdate();
  (void)FileTypesListView->AlphaSort();  // by the first column
}

void TEditorOptionsForm::FillNoExtensionCombo() {
  TStrings* Items = NoExtensionFileTypeComboBox->Items();
  Items->BeginUpdate();
  Items->Clear();
  // This entry must stay first: OKBtnClick takes item 0 to mean that no type is chosen.
  Items->Add(UNRECOGNIZED_FILE_TYPE);
  int Selected = 0;
  if (PointerArrayManager* Types = DocumentTypes()) {
    for (int I = 0; I < Types->getCount(); ++I) {
      const auto* Definition = static_cast<const parserclass*>(Types->getPointer(I));
      // A definition without a description is left out, as OKBtnClick finds the chosen type by its
      // description.
      if (Definition == nullptr || Definition->description.length == 0) {
        continue;
      }
      const int Index = Items->Add(AsString(Definition->description));
      // The stored option is the type's key, not the description shown, and is compared without
      // regard to case. If no definition matches, item 0 stays selected.
      if (Options->noExtensionFileType.length > 0 &&
          Definition->fileTypeKey.equalsNoCase(Options->noExtensionFileType.text)) {
        Selected = Index;
      }
    }
  }
  Items->EndUpdate();
  NoExtensionFileTypeComboBox->SetItemIndex(Selected);
}

// With no row selected, EditRowBtnClick asks for one instead of opening the definition window.
void TEditorOptionsForm::ResetDocumentTypeSelection() { FileTypesListView->SetSelected(nullptr); }

void TEditorOptionsForm::ChangeFontBtnClick(TObject*) {
  TFontDialog Dialog(this);
  Dialog.SetFont(Options->editorFont.get());
  // Limits the choice to installed fixed-pitch fonts.
  Dialog.Options = TFontDialogOptions{fdAnsiOnly, fdFixedPitchOnly, fdForceFontExist, fdNoVectorFonts};
  if (!Dialog.Execute()) {
    return;
  }
  Options->editorFont->Assign(Dialog.Font());
  // Drops any bold or italic picked in the dialog, so the name and size are what the choice
  // changes. It must follow the assignment, which would bring the style back.
  Options->editorFont->SetStyle(TFontStyles{});
  ShowFont();
}

void TEditorOptionsForm::ChangeColorBtnClick(TObject*) {
  TColorDialog Dialog(this);
  Dialog.Color = static_cast<int>(Options->fontColor);
  Dialog.Options = TColorDialogOptions{cdAnyColor};
  // Cancel leaves the copy's colour as it was; a chosen colour shows in the sample at once but
  // reaches the program with OK.
  if (Dialog.Execute()) {
    Options->fontColor = static_cast<TColor>(Dialog.Color);
    ShowFont();
  }
}

void TEditorOptionsForm::BackgroundColorBtnClick(TObject*) {
  TColorDialog Dialog(this);
  Dialog.Color = static_cast<int>(Options->backgroundColor);
  Dialog.Options = TColorDialogOptions{cdAnyColor};
  if (Dialog.Execute()) {
    Options->backgroundColor = static_cast<TColor>(Dialog.Color);
    ShowFont();
  }
}

void TEditorOptionsForm::LineNumberColorBtnClick(TObject*) {
  TColorDialog Dialog(this);
  Dialog.Color = static_cast<int>(Options->lineNumberColor);
  Dialog.Options = TColorDialogOptions{cdAnyColor};
  // No call of ShowFont here, since the sample does not show the line number colour.
  if (Dialog.Execute()) {
    Options->lineNumberColor = static_cast<TColor>(Dialog.Color);
  }
}

void TEditorOptionsForm::EditRowBtnClick(TObject*) {
  TListItem* Row = FileTypesListView->Selected();
  // This is the program's own definition, not a part of the working copy. What the definition
  // window stores therefore takes effect at once, whichever button later closes the options
  // window.
  auto* Definition = Row != nullptr ? static_cast<parserclass*>(Row->Data) : nullptr;
  if (Definition == nullptr) {
    MessageBox(HandleAllocated() ? Handle() : 0, "First select a row to edit.", "Quillon: Select Row",
               MB_OK | MB_ICONINFORMATION);
    return;
  }
  auto Window = std::make_unique<TEditParserForm>(this);
  // A constructor cannot reach the overrides of a derived class, so this step is run by hand once
  // the object is complete, and before the window is filled.
  Window->AfterConstruction();
  Window->Fill(*Definition);
  if (Window->ShowModal() == mrOk) {
    Window->Store(*Definition);
    // Redraws the row from the changed definition; its Data pointer stays the same.
    SetRow(Row, *Definition);
  }
}

// A double click that leaves no row selected ends in the same message as the button.
void TEditorOptionsForm::FileTypesListViewDblClick(TObject* Sender) { EditRowBtnClick(Sender); }

void TEditorOptionsForm::HelpBtnClick(TObject*) {
  struct TPageHelp {
    TTabSheet* Page;
    const char* File;
  };
  // The two general pages share one help file, and so do the two editor pages. A new page needs an
  // entry here, or its help request ends in the internal error below.
  const TPageHelp Pages[] = {{GeneralSheet, "editorgeneraltab.html"},
                             {GeneralSheet2, "editorgeneraltab.html"},
                             {EditorSheet, "editoreditortab.html"},
                             {Editor2Sheet, "editoreditortab.html"},
                             {HTMLSheet, "editorhtmltab.html"},
                             {FileTypesSheet, "editorfiletypestab.html"},
                             {FileOptionsSheet, "editorfileoptionstab.html"}};
  TTabSheet* Active = PageControl->ActivePage();
  for (const TPageHelp& P : Pages) {
    if (Active != nullptr && P.Page == Active) {
      const char* Folder =
          prg != nullptr && prg->volatileState != nullptr ? prg->volatileState->documentationFolder.text : "";
      (void)DisplayHelpTopic(MainWindowFrame().GetApplicationWindow(), P.File, Folder);  // the engine says why
      return;
    }
  }
  (void)ReportInternalError(NoHelpPage, "HelpBtnClick", "can't get help file");
}

void TEditorOptionsForm::OKBtnClick(TObject*) {
  if (prg == nullptr || prg->editorOptions == nullptr || prg->interface == nullptr) {
    return;
  }
  // From here the controls without handlers are read into the working copy; the live settings are
  // untouched until the end of the method.
  Options->previewExtensions = StrStore(PreviewExtensionsEdit->Text().c_str());
  int Margin = 0;
  // Text that is no number, or a number below 2, leaves the margin as it was, without a message:
  // "abc" and "1" change nothing, " 80 " gives 80.
  if (TryStrToInt(Trim(RightMarginEdit->Text()), Margin) && Margin >= SmallestRightMargin) {
    Options->rightMargin = Margin;
  }
  Options->tabStops = StrStore(TabStopsEdit->Text().c_str());
  Options->defaultFileExtension = StrStore(DefaultExtEdit->Text().c_str());
  const int NoExtension = NoExtensionFileTypeComboBox->ItemIndex();
  const char* Key = nullptr;
  // Item 0 and no selection (-1) both leave the key null. For other items the description is
  // turned back into the type's key, because the key is what FillNoExtensionCombo compares.
  if (NoExtension > 0) {
    const std::string Description = (*NoExtensionFileTypeComboBox->Items())[NoExtension];
    Key = FindParserKey(DocumentTypes(), 1, Description.c_str(), -1);
  }
  Options->noExtensionFileType = StrStore(Key != nullptr ? Key : "");
  Options->saveFileFormat = ValueOf(SaveFormats, SaveFileFormatRadioGroup->ItemIndex(), Options->saveFileFormat);
  Options->docChangeAction = ValueOf(ChangeActions, DocumentChangesRadioGroup->ItemIndex(), Options->docChangeAction);
  // Three of the four flag words belong to the interface settings and go back one by one. The
  // fourth is part of Options and goes with the copy below.
  prg->interface->flags = Flags40;
  prg->interface->flags2 = Flags2V45;
  prg->interface->flags3 = Flags3;
  // This comes last because it must carry all the values read from the controls above; an option
  // set in Options after it would not reach the program.
  prg->editorOptions->CopyFrom(*Options);
}
