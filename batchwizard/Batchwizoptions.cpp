// The batch wizard's options dialog: its working copy, tool and configuration lists, check boxes, limits and
// report files.
#include "batchwizard/Batchwizoptions.h"

#include "batchwizard/Batchjob.h"
#include "core/Errorreport.h"
#include "core/Prgclass.h"
#include "core/Settings.h"
#include "core/Validatorlib.h"
#include "core/Volatileclass.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/SysUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

// Lets the user edit the batch wizard's settings through a private copy of them. Each showing
// refills that copy from the live settings and loads the controls from it; check box clicks change
// the copy at once, while edits and combo boxes are read when OK is pressed, which then writes the
// copy back to the live settings. One table of check boxes and option bits serves wiring, loading
// and storing. A loading flag keeps the filling of the controls from being taken for user input.
const WizardToolEntry WizardTools[9] = {{"Validator", 1}, {"Link check", 7},          {"Spell check", 8},
                                        {"Template", 6},  {"Convert file format", 5}, {"Lowercase", 3},
                                        {"Uppercase", 2}, {"Strip tags", 4},          {"Quote attribute values", 9}};

namespace {

// FormShow asks the engine for configuration names only when its version is above this number; at
// exactly 45090 the subtype list holds just "Normal".
constexpr int NewerConfigurationsVersion = 45090;
// Upper limits that OKBtnClick applies through Clamp: 6000 targets are stored as 5000, and 250
// requests as 100.
constexpr int MaximumTargets = 5000;
constexpr int MaximumRequests = 100;

// Lists the control classes the form uses. A control of a further class needs its class added here
// as well.
void RegisterLayoutClasses() {
  RegisterClasses({TPageControl::StaticClass(), TTabSheet::StaticClass(), TGroupBox::StaticClass(),
                   TComboBox::StaticClass(), TLabel::StaticClass(), TEdit::StaticClass(), TCheckBox::StaticClass(),
                   TButton::StaticClass()});
}

// A whole number in the text (blanks around it allowed); false when it is not one.
bool WholeNumber(const std::string& Text, int& Value) {
  const char* Begin = Text.c_str();
  char* End = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would make a good number look bad.
  errno = 0;
  const long V = std::strtol(Begin, &End, 10);
  // End still at Begin means no digits were found, as with an empty text. The INT range test
  // matters where long is wider than int.
  if (End == Begin || errno != 0 || V < INT_MIN || V > INT_MAX) {
    return false;
  }
  // strtol skips blanks in front by itself; those behind are skipped here. "12 " gives 12, while
  // "12a" fails and leaves Value untouched.
  while (*End == ' ') {
    ++End;
  }
  if (*End != 0) {
    return false;
  }
  Value = static_cast<int>(V);
  return true;
}

int Clamp(int V, int Low, int High) { return V < Low ? Low : (V > High ? High : V); }

}  // namespace

Z_IMPLEMENT_CLASS_PUBLISHED(TWizardOptionsForm, TForm, TWizardOptionsForm::Publish)

void TWizardOptionsForm::Publish(TMetaClass& Meta) {
  TPublisher<TWizardOptionsForm> P(Meta);
  using F = TWizardOptionsForm;
// The published name is made from the member's own identifier, so renaming a member also renames
// what is published.
#define ZUBQ_FIELD(N) P.Field(#N, &F::N)
  ZUBQ_FIELD(OptionsPageControl);
  ZUBQ_FIELD(GeneralSheet);
  ZUBQ_FIELD(ToolGroupBox);
  ZUBQ_FIELD(ToolComboBox);
  ZUBQ_FIELD(ToolSubtypeComboBox);
  ZUBQ_FIELD(MiscGroupBox);
  ZUBQ_FIELD(MaximumTargetsLabel);
  ZUBQ_FIELD(MaximumTargetsEdit);
  ZUBQ_FIELD(MaximumHTTPRequestsLabel);
  ZUBQ_FIELD(MaximumHTTPRequests);
  ZUBQ_FIELD(AutoDeselectCheckBox);
  ZUBQ_FIELD(AutoOpenHTMLReportCheckBox);
  ZUBQ_FIELD(AutoAutoSizeCheckBox);
  ZUBQ_FIELD(DCOpenInEditorCheckBox);
  ZUBQ_FIELD(VerboseCheckBox);
  ZUBQ_FIELD(AutoSetIFlagCheckBox);
  ZUBQ_FIELD(ShowProgressCheckBox);
  ZUBQ_FIELD(ReportingSheet);
  ZUBQ_FIELD(OtherOptionsGroupBox);
  ZUBQ_FIELD(ReportsPerPageLabel);
  ZUBQ_FIELD(ReportsPerPageEdit);
  ZUBQ_FIELD(OnlyErrorOrWarningResultsCheckBox);
  ZUBQ_FIELD(IncludeSummaryCheckBox);
  ZUBQ_FIELD(MultipleHTMLPageReport);
  ZUBQ_FIELD(FileOptionsGroupBox);
  ZUBQ_FIELD(ReportFileLabel);
  ZUBQ_FIELD(ReportFileEdit);
  ZUBQ_FIELD(ReportFileBrowseBtn);
  ZUBQ_FIELD(CSSFileLabel);
  ZUBQ_FIELD(CSSFileEdit);
  ZUBQ_FIELD(CSSFileBrowseBtn);
  ZUBQ_FIELD(FooterFileLabel);
  ZUBQ_FIELD(FooterFileEdit);
  ZUBQ_FIELD(FooterFileBrowseBtn);
  ZUBQ_FIELD(IncludeSourceGroupBox);
  ZUBQ_FIELD(IncludeErrorsCheckBox);
  ZUBQ_FIELD(IncludeWarningsCheckBox);
  ZUBQ_FIELD(IncludeMessagesCheckBox);
  ZUBQ_FIELD(LinksSheet);
  ZUBQ_FIELD(LinkReportingGroupBox);
  ZUBQ_FIELD(IncludeFailedLinksCheckBox);
  ZUBQ_FIELD(IncludeNotCheckedLinksCheckBox);
  ZUBQ_FIELD(IncludePassedLinksCheckBox);
  ZUBQ_FIELD(ActuallyLinkCheckBox);
  ZUBQ_FIELD(AlwaysGenerateLinkReportCheckBox);
  ZUBQ_FIELD(EnableLinkCheckingCheckBox);
  ZUBQ_FIELD(TextEditGroupBox);
  ZUBQ_FIELD(DefaultLinkFollowExtensionsLabel);
  ZUBQ_FIELD(DefaultLinkFollowExtensionsEdit);
  ZUBQ_FIELD(OKBtn);
  ZUBQ_FIELD(CancelBtn);
  ZUBQ_FIELD(HelpBtn);
#undef ZUBQ_FIELD
}

// The comma expression registers the control classes before the TForm constructor runs; a call in
// this constructor's body would come after it.
TWizardOptionsForm::TWizardOptionsForm(TComponent* AOwner)
    : TForm((RegisterLayoutClasses(), AOwner)), copy(std::make_unique<batchwizclass>()) {}

TWizardOptionsForm::~TWizardOptionsForm() = default;

// The handlers are attached here and not in the constructor because the control pointers are used
// straight away and must be set by now.
void TWizardOptionsForm::AfterConstruction() {
  TForm::AfterConstruction();
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OKBtn->OnClick = [this](TObject* Sender) { OKBtnClick(Sender); };
  HelpBtn->OnClick = [this](TObject* Sender) { HelpBtnClick(Sender); };
  ToolComboBox->OnChange = [this](TObject* Sender) { ToolComboBoxChange(Sender); };
  ReportFileBrowseBtn->OnClick = [this](TObject* Sender) { ReportFileBrowseBtnClick(Sender); };
  CSSFileBrowseBtn->OnClick = [this](TObject* Sender) { CSSFileBrowseBtnClick(Sender); };
  FooterFileBrowseBtn->OnClick = [this](TObject* Sender) { FooterFileBrowseBtnClick(Sender); };
  // All option boxes share one handler, which tells them apart by Sender.
  for (const auto& [Box, Bit] : Boxes()) {
    (void)Bit;
    Box->OnClick = [this](TObject* Sender) { CheckBoxClick(Sender); };
  }
}

void TWizardOptionsForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // WS_EX_APPWINDOW would give the dialog its own taskbar button. With the owner's window as
  // WndParent, Windows keeps the dialog above that window; an owner without a handle is passed
  // over.
  Params.ExStyle &= ~WS_EX_APPWINDOW;
  if (auto* Owner = dynamic_cast<TWinControl*>(this->Owner()); Owner != nullptr && Owner->HandleAllocated()) {
    Params.WndParent = Owner->Handle();
  }
}

// Pairs each box with its bit in the options word; the values match the BWF constants. A new check
// box needs only a line here to be wired, loaded and stored. Bits without a box, such as
// BWF::Toolbar and BWF::WarningLinks, pass through the dialog unchanged.
std::vector<std::pair<TCheckBox*, unsigned>> TWizardOptionsForm::Boxes() const {
  return {{AutoDeselectCheckBox, 0x20000},
          {AutoOpenHTMLReportCheckBox, 0x10000},
          {AutoAutoSizeCheckBox, 0x40000},
          {DCOpenInEditorCheckBox, 0x200000},
          {VerboseCheckBox, 0x200},
          {AutoSetIFlagCheckBox, 0x400000},
          {ShowProgressCheckBox, 0x2000000},
          {OnlyErrorOrWarningResultsCheckBox, 0x8},
          {IncludeSummaryCheckBox, 0x8000},
          {MultipleHTMLPageReport, 0x10},
          {IncludeErrorsCheckBox, 0x1},
          {IncludeWarningsCheckBox, 0x2},
          {IncludeMessagesCheckBox, 0x4},
          {IncludeFailedLinksCheckBox, 0x80000},
          {IncludeNotCheckedLinksCheckBox, 0x40},
          {IncludePassedLinksCheckBox, 0x80},
          {ActuallyLinkCheckBox, 0x100000},
          {AlwaysGenerateLinkReportCheckBox, 0x100},
          {EnableLinkCheckingCheckBox, 0x20}};
}

void TWizardOptionsForm::FormShow(TObject*) {
  const batchwizclass* Live = BatchSettings();
  // Setting a box below may fire its OnClick; while this is true CheckBoxClick ignores it, so
  // half-loaded controls can't alter the copy.
  loading = true;
  // Refilling at each showing drops what a cancelled showing left in the copy. Without live
  // settings the copy keeps the values it has.
  if (Live != nullptr) {
    copy->copyFrom(*Live);
  }
  OptionsPageControl->SetActivePage(GeneralSheet);
  SetCaption("ZUB Quillon Pro Batch Wizard Options");
  ToolComboBox->Items()->Clear();
  // Stays at 0, the Validator entry, when the stored tool number is not in the table. Tool 7
  // selects index 1, "Link check": the list position is not the tool number.
  int Selected = 0;
  for (int I = 0; I < 9; ++I) {
    ToolComboBox->Items()->Add(WizardTools[I].name);
    if (WizardTools[I].tool == copy->toolNumber) {
      Selected = I;
    }
  }
  ToolComboBox->SetItemIndex(Selected);
  ToolSubtypeComboBox->Items()->Clear();
  ToolSubtypeComboBox->Items()->Add("Normal");
  const volatileclass* V = EngineOwnerState();
  // The engine's functions are pointers that may be null, so each is tested before its call, and a
  // negative configHandle is not passed on.
  if (ZUBCalls.ZUBGetInteger3EZ != nullptr &&
      ZUBCalls.ZUBGetInteger3EZ(ZUB_ENGINE_VERSION) > NewerConfigurationsVersion && V != nullptr &&
      V->configHandle >= 0 && ZUBCalls.ZUBGetIntegerEZ != nullptr && ZUBCalls.ZUBGetString2 != nullptr) {
    const int Count = ZUBCalls.ZUBGetIntegerEZ(V->configHandle, ZUB_CONFIG_CONFIGURATION_COUNT);
    // Starts at 1 because "Normal", added above, takes the place of entry 0. A count of 3 adds
    // names 1 and 2; a count of 0 or 1 adds none.
    for (int I = 1; I < Count; ++I) {
      const char* Name = ZUBCalls.ZUBGetString2(V->configHandle, ZUB_CONFIG_CONFIGURATION_NAME, I);
      if (Name != nullptr && *Name != 0) {
        ToolSubtypeComboBox->Items()->Add(Name);
      }
    }
  }
  // The stored subtype is matched by name without regard to case; a name the list lacks falls back
  // to index 0, "Normal".
  int Subtype = 0;
  for (int I = 0; I < ToolSubtypeComboBox->Items()->Count(); ++I) {
    if (copy->jobSubtype.equalsNoCase(ToolSubtypeComboBox->Items()->Strings(I).c_str()) != 0) {
      Subtype = I;
      break;
    }
  }
  ToolSubtypeComboBox->SetItemIndex(Subtype);
  MaximumTargetsEdit->SetText(std::to_string(copy->targetListLimit));
  MaximumHTTPRequests->SetText(std::to_string(copy->maxHttpRequests));
  ReportsPerPageEdit->SetText(std::to_string(copy->reportsPerPage));
  DefaultLinkFollowExtensionsEdit->SetText(copy->followLinkExtensions.text);
  for (const auto& [Box, Bit] : Boxes()) {
    Box->SetChecked((copy->optionFlags.bits & Bit) != 0);
  }
  // Without BWGET_LIST_WINS these return the batch wizard's own files, so the dialog does not show
  // the open target list's overrides.
  const StrStore* Report = copy->getString(BWGET_REPORT);
  const StrStore* Css = copy->getString(BWGET_CSS);
  const StrStore* Footer = copy->getString(BWGET_FOOTER);
  ReportFileEdit->SetText(Report != nullptr ? Report->text : "");
  CSSFileEdit->SetText(Css != nullptr ? Css->text : "");
  FooterFileEdit->SetText(Footer != nullptr ? Footer->text : "");
  loading = false;
  // Called directly, since the box clicks were ignored during loading and the enabled states must
  // still be brought in line with the loaded values.
  ToolComboBoxChange(this);
  UpdateEnabledStates();
  if (HandleAllocated()) {
    SetForegroundWindow(Handle());
  }
}

// Only the enabled state changes: a greyed box or edit keeps its value, and its setting is still
// stored on OK.
void TWizardOptionsForm::UpdateEnabledStates() {
  const bool Pages = MultipleHTMLPageReport->Checked();
  ReportsPerPageEdit->SetEnabled(Pages);
  ReportsPerPageLabel->SetEnabled(Pages);
  const bool Links = EnableLinkCheckingCheckBox->Checked();
  for (TCheckBox* Box : {IncludeFailedLinksCheckBox, IncludeNotCheckedLinksCheckBox, IncludePassedLinksCheckBox,
                         ActuallyLinkCheckBox, AlwaysGenerateLinkReportCheckBox}) {
    Box->SetEnabled(Links);
  }
}

void TWizardOptionsForm::ToolComboBoxChange(TObject*) {
  // Index 0 is "Validator" by the order of WizardTools; moving that entry would tie the subtype to
  // another tool.
  ToolSubtypeComboBox->SetEnabled(ToolComboBox->ItemIndex() == 0);
}

void TWizardOptionsForm::CheckBoxClick(TObject* Sender) {
  if (loading) {
    return;
  }
  for (const auto& [Box, Bit] : Boxes()) {
    if (Box == Sender) {
      const unsigned Word = copy->optionFlags.bits;
      // Changes one bit and leaves the rest: clearing 0x10 in 0x3FFF801F gives 0x3FFF800F.
      copy->optionFlags.bits = Box->Checked() ? (Word | Bit) : (Word & ~Bit);
    }
  }
  // Only these two boxes govern whether other controls are enabled.
  if (Sender == MultipleHTMLPageReport || Sender == EnableLinkCheckingCheckBox) {
    UpdateEnabledStates();
  }
}

// Check boxes are not read here because CheckBoxClick has already stored them. A number field that
// does not hold a whole number keeps the copy's earlier value, and the dialog closes all the same.
void TWizardOptionsForm::OKBtnClick(TObject*) {
  (void)copy->setString(ReportFileEdit->Text().c_str(), BWSET_REPORT);  // always 0
  (void)copy->setString(CSSFileEdit->Text().c_str(), BWSET_CSS);
  (void)copy->setString(FooterFileEdit->Text().c_str(), BWSET_FOOTER);
  copy->followLinkExtensions.assign(DefaultLinkFollowExtensionsEdit->Text().c_str());
  int V = 0;
  if (WholeNumber(ReportsPerPageEdit->Text(), V)) {
    // Has a lower limit only: 0 or -5 becomes 1, the same floor the settings load uses.
    copy->reportsPerPage = V < 1 ? 1 : V;
  }
  if (WholeNumber(MaximumTargetsEdit->Text(), V)) {
    copy->targetListLimit = Clamp(V, 1, MaximumTargets);
  }
  if (WholeNumber(MaximumHTTPRequests->Text(), V)) {
    copy->maxHttpRequests = Clamp(V, 1, MaximumRequests);
  }
  // Validate stands unless the combo box text matches a table name; the match ignores case.
  copy->toolNumber = 1;
  const std::string Tool = ToolComboBox->Text();
  for (const WizardToolEntry& E : WizardTools) {
    if (CompareText(Tool, E.name) == 0) {
      copy->toolNumber = E.tool;
    }
  }
  copy->jobSubtype.assign(ToolSubtypeComboBox->Text().c_str());
  // Hands back every field copyFrom covers, including ones the dialog does not show, as they were
  // when it was shown. The live runKind and listOptions are not among them and stay as they are.
  if (batchwizclass* Live = BatchSettings()) {
    Live->copyFrom(*copy);
  }
  // A modal result other than none ends the modal showing and tells the caller that OK was
  // pressed.
  ModalResult = mrOk;
}

void TWizardOptionsForm::HelpBtnClick(TObject*) {
  // The help page follows the active tab; any tab other than reporting or links gets the general
  // options page.
  const char* Page = OptionsPageControl->ActivePage() == ReportingSheet ? "wizardreportingtab.html"
                     : OptionsPageControl->ActivePage() == LinksSheet   ? "wizardlinkstab.html"
                                                                        : "wizardoptionstab.html";
  const char* Folder =
      prg != nullptr && prg->volatileState != nullptr ? prg->volatileState->documentationFolder.text : "";
  // The engine's help display says itself why a page does not come up; only without one is the failure ours to tell.
  if (!DisplayHelpTopic(Application->Handle(), Page, Folder) && ZUBCalls.ZUBDisplayHelp == nullptr) {
    (void)ReportInternalError(-1, "HelpBtnClick", "can't get help file");  // the report is the whole answer
  }
}

namespace {

// A file dialog made on the spot: true with the chosen name.
bool ChooseFile(TComponent* Owner, bool Save, const char* Filter, const char* Ext, const char* Title,
                const std::string& Start, std::string& Chosen) {
  // One pointer type serves both kinds, as TSaveDialog derives from TOpenDialog. The dialog is
  // freed on either return, and Chosen is left alone when the user cancels.
  std::unique_ptr<TOpenDialog> Dialog(Save ? new TSaveDialog(Owner) : new TOpenDialog(Owner));
  Dialog->Filter = Filter;
  // Filter positions count from 1, so this preselects the specific file type and not "All Files".
  Dialog->FilterIndex = 1;
  Dialog->DefaultExt = Ext;
  Dialog->Title = Title;
  Dialog->FileName = Start;
  if (!Dialog->Execute()) {
    return false;
  }
  Chosen = Dialog->FileName;
  return true;
}

// Bars separate each description from its patterns, and a semicolon joins patterns within one
// entry.
constexpr const char HtmlFilter[] = "HTML Documents (*.html,*.htm)|*.html;*.htm|All Files (*.*)|*.*";
constexpr const char CssFilter[] = "CSS Documents (*.css)|*.css|All Files (*.*)|*.*";

}  // namespace

void TWizardOptionsForm::ReportFileBrowseBtnClick(TObject*) {
  std::string Chosen;
  // Starts from the copy, so a second browse begins at the file chosen by the first even before
  // OK.
  const StrStore* Start = copy->getString(BWGET_REPORT);
  if (ChooseFile(this, true, HtmlFilter, "html", "Specify HTML Validation Report File",
                 Start != nullptr ? Start->text : "", Chosen)) {
    (void)copy->setString(Chosen.c_str(), BWSET_REPORT);  // always 0
    ReportFileEdit->SetText(Chosen);
  }
}

void TWizardOptionsForm::CSSFileBrowseBtnClick(TObject*) {
  batchwizclass* Live = BatchSettings();
  std::string Chosen;
  if (ChooseFile(this, false, CssFilter, "css", "Specify External CSS File",
                 Live != nullptr ? Live->cssFileName.text : "", Chosen)) {
    if (Live != nullptr) {
      (void)Live->setString(Chosen.c_str(), BWSET_CSS);  // always 0
    }
    // The edit has to show the choice too: OKBtnClick takes the style sheet from the edit, and the
    // former text would replace the chosen file.
    CSSFileEdit->SetText(Chosen);
  }
}

void TWizardOptionsForm::FooterFileBrowseBtnClick(TObject*) {
  batchwizclass* Live = BatchSettings();
  std::string Chosen;
  if (ChooseFile(this, false, HtmlFilter, "html", "Specify External HTML Footer File",
                 Live != nullptr ? Live->footerFileName.text : "", Chosen)) {
    if (Live != nullptr) {
      (void)Live->setString(Chosen.c_str(), BWSET_FOOTER);  // always 0
    }
    // As with the style sheet, OKBtnClick reads the footer from this edit, so the choice must be
    // in it.
    FooterFileEdit->SetText(Chosen);
  }
}
