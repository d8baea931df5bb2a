// Message dialogs and the common dialogs over the dialog service.
#include "platform/controls/Dialogs.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalFocus.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>


// Builds each dialog as a TDialogRequest of named text parameters, hands it to DialogService and
// turns the TDialogAnswer back into properties or a result code. The component dialogs go through
// TCommonDialog::Run, which adds the owner window, the OnShow and OnClose events and the disabling
// of other windows; message dialogs and SelectDirectory do the disabling themselves. The open,
// print and folder dialogs loop, showing the dialog again until the answer passes their checks or
// the user cancels. Dialog properties serve as both input and output, and values missing from an
// answer keep what they had.
Z_IMPLEMENT_CLASS(TCommonDialog, TComponent)
Z_IMPLEMENT_CLASS_PUBLISHED(TOpenDialog, TCommonDialog, TOpenDialog::Publish)
Z_IMPLEMENT_CLASS(TSaveDialog, TOpenDialog)
Z_IMPLEMENT_CLASS(TFontDialog, TCommonDialog)
Z_IMPLEMENT_CLASS(TColorDialog, TCommonDialog)
Z_IMPLEMENT_CLASS(TPrintDialog, TCommonDialog)
Z_IMPLEMENT_CLASS(TPrinterSetupDialog, TCommonDialog)

namespace {

// Disables the thread's visible top-level windows while a modal dialog is up, as a modal form does; afterwards the
// window that was active is active again, with the control that had the keyboard.
class TDisabledWindows {
public:
  // The active window and the focus are read before anything is disabled, because disabling a
  // window can take both away from it.
  TDisabledWindows() : FActive(GetActiveWindow()), FFocus(GetFocus()) {
    std::vector<HWND> Windows;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND W, LPARAM L) {
      // Only windows that are enabled now are recorded, so one that was already disabled, for
      // instance by an outer modal dialog, is not enabled by the destructor.
      if (IsWindowVisible(W) && IsWindowEnabled(W)) {
        reinterpret_cast<std::vector<HWND>*>(L)->push_back(W);
      }
      return TRUE;
    }, reinterpret_cast<LPARAM>(&Windows));
    for (HWND W : Windows) {
      EnableWindow(W, FALSE);
    }
    FWindows = std::move(Windows);
  }
  ~TDisabledWindows() {
    for (HWND W : FWindows) {
      // A window may have been destroyed while the dialog was up, so its handle is tested before
      // use.
      if (IsWindow(W)) {
        EnableWindow(W, TRUE);
      }
    }
    // This follows the enabling, since a disabled window cannot take the keyboard. An exception
    // must not leave a destructor, where it would end the program.
    try {
      RestoreFocusAfterModal(FActive, FFocus);
    } catch (...) {
      // A handler of the activation failed: the dialog's own answer (or its exception) still counts.
    }
  }
  TDisabledWindows(const TDisabledWindows&) = delete;
  TDisabledWindows& operator=(const TDisabledWindows&) = delete;

private:
  HWND FActive;
  HWND FFocus;
  std::vector<HWND> FWindows;
};

// Picks the owner window: the active form, else the main form, else 0 for none. A form counts only
// if its window handle already exists.
HWND DialogOwner() {
  if (TCustomForm* F = Screen->ActiveForm(); F && F->HandleAllocated()) {
    return F->Handle();
  }
  if (TCustomForm* M = Application->MainForm(); M && M->HandleAllocated()) {
    return M->Handle();
  }
  return 0;
}

// Lists a set's members as comma-separated names. The position of a name is taken as the element's
// ordinal, so Names must follow the enum's order without gaps. A set holding elements 0 and 2
// gives the first and third names; an empty set gives an empty string.
template <class E, E Max> std::string SetNames(const TSet<E, Max>& Set, std::initializer_list<const char*> Names) {
  std::string Out;
  int I = 0;
  for (const char* N : Names) {
    if (Set.Contains(static_cast<E>(I))) {
      if (!Out.empty()) {
        Out += ',';
      }
      Out += N;
    }
    ++I;
  }
  return Out;
}

std::string ParamOr(const TDialogAnswer& A, const char* Name, const std::string& Default) {
  auto It = A.Params.find(Name);
  return It == A.Params.end() ? Default : It->second;
}

// Falls back to Default both when the parameter is missing and when its text is not a number.
int IntParamOr(const TDialogAnswer& A, const char* Name, int Default) {
  auto It = A.Params.find(Name);
  return It == A.Params.end() ? Default : StrToIntDef(It->second, Default);
}

// The common dialogs answer with ID_ codes, whereas the message dialogs answer with the mr values
// listed in their request.
bool Confirmed(const TDialogAnswer& A) { return A.Result == IDOK; }

// A question the platform's dialog asks over itself (file exists, not found...); the answer's ID_ result.
int Ask(const std::string& Caption, const std::string& Text, UINT Flags) {
  return MessageBox(DialogOwner(), Text.c_str(), Caption.c_str(), Flags);
}

}  // namespace

// ---- Message dialogs --------------------------------------------------------------------------------------------

std::string MsgDlgButtonCaption(TMsgDlgBtn Button) {
  // Indexed by the button's ordinal, as is the result table in MsgDlgButtonResult, so both must
  // follow the order of TMsgDlgBtn.
  static const char* const Captions[] = {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&All",
                                         "N&o to All", "Yes to &All", "&Help"};
  return Captions[Button];
}

int MsgDlgButtonResult(TMsgDlgBtn Button) {
  // The final 0 belongs to mbHelp, which has no modal result; MessageDlgPos leaves it out of the
  // result list.
  static const int Results[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll,
                                mrYesToAll, 0};
  return Results[Button];
}

int MessageDlgPos(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx, int X, int Y) {
  static const char* const Captions[] = {"Warning", "Error", "Information", "Confirm"};
  static const char* const TypeNames[] = {"mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom"};
  static const UINT Icons[] = {MB_ICONWARNING, MB_ICONERROR, MB_ICONINFORMATION, MB_ICONQUESTION, 0};
  TDialogRequest R;
  R.Kind = "MessageDlg";
  R.Owner = DialogOwner();
  // Captions has no entry for mtCustom, so this test also keeps the index within the table.
  R.Caption = DlgType == mtCustom ? Application->Title : Captions[DlgType];
  R.Text = Msg;
  R.Flags = Icons[DlgType];
  std::string ButtonCaptions;
  // Buttons come out in enum order, whatever order the caller named them in. Help adds a caption
  // but no result: Yes, No and Help give "&Yes|&No|&Help" with only mrYes and mrNo in R.Buttons.
  for (int B = mbYes; B <= mbHelp; ++B) {
    const auto Btn = static_cast<TMsgDlgBtn>(B);
    if (!Buttons.Contains(Btn)) {
      continue;
    }
    if (!ButtonCaptions.empty()) {
      ButtonCaptions += '|';
    }
    ButtonCaptions += MsgDlgButtonCaption(Btn);
    if (Btn != mbHelp) {
      R.Buttons.push_back(MsgDlgButtonResult(Btn));
    }
  }
  R.DefaultButton = Buttons.Contains(mbOK) ? mrOk : Buttons.Contains(mbYes) ? mrYes : mrRetry;
  // The preferred default is OK, then Yes, then Retry. If that one is not offered, the first
  // button takes its place: No with Cancel first picks mrRetry, which is absent, and ends with
  // mrNo. With no results at all, as for Help alone, it is mrCancel.
  if (std::find(R.Buttons.begin(), R.Buttons.end(), R.DefaultButton) == R.Buttons.end()) {
    R.DefaultButton = R.Buttons.empty() ? mrCancel : R.Buttons.front();
  }
  R.Params["Type"] = TypeNames[DlgType];
  R.Params["Captions"] = ButtonCaptions;
  R.Params["HelpContext"] = std::to_string(HelpCtx);
  // Names the result for cancelling: Cancel if offered, else No, else OK. A Yes/No question
  // therefore sends mrNo.
  R.Params["Cancel"] = std::to_string(Buttons.Contains(mbCancel) ? mrCancel : Buttons.Contains(mbNo) ? mrNo : mrOk);
  // A position is sent only if both coordinates are non-negative; MessageDlg and ShowMessage pass
  // -1 to leave it out.
  if (X >= 0 && Y >= 0) {
    R.Params["X"] = std::to_string(X);
    R.Params["Y"] = std::to_string(Y);
  }
  return RunMessageDlg(R);
}

int RunMessageDlg(TDialogRequest& R) {
  if (R.Owner == 0) {
    R.Owner = DialogOwner();
  }
  TDialogAnswer A;
  {
    // The inner scope ends the disabling as soon as the dialog returns or throws, so the
    // application's windows are usable again before the caller acts on the result.
    TDisabledWindows Disabled;
    A = DialogService().Run(R);
  }
  // Any result that was not offered becomes mrCancel, so a caller can receive it even from a
  // dialog without a Cancel button.
  if (std::find(R.Buttons.begin(), R.Buttons.end(), A.Result) == R.Buttons.end()) {
    return mrCancel;  // closed without a button
  }
  return A.Result;
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) {
  return MessageDlgPos(Msg, DlgType, Buttons, HelpCtx, -1, -1);
}

void ShowMessagePos(const std::string& Msg, int X, int Y) {
  MessageDlgPos(Msg, mtCustom, TMsgDlgButtons{mbOK}, 0, X, Y);
}

void ShowMessage(const std::string& Msg) { ShowMessagePos(Msg, -1, -1); }

// ---- TCommonDialog ----------------------------------------------------------------------------------------------

TDialogAnswer TCommonDialog::Run(TDialogRequest& Request) {
  Request.Owner = DialogOwner();
  if (OnShow) {
    OnShow(this);
  }
  // Declared before Disabled and so destroyed after it: the windows are enabled and the focus is
  // restored by the time OnClose runs. The guard also fires OnClose when the service throws, but
  // not when OnShow itself does. A dialog that loops passes here for every showing, so both events
  // fire each time.
  const TScopeGuard Closed([this] {
    if (OnClose) {
      OnClose(this);
    }
  });
  const TDisabledWindows Disabled;
  return DialogService().Run(Request);
}

// ---- TOpenDialog ------------------------------------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}

namespace {
// SetNames matches these names to options by position, so the list must keep the order of the
// option enum.
const std::initializer_list<const char*> OpenOptionNames = {
    "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp", "ofNoValidate",
    "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist", "ofFileMustExist", "ofCreatePrompt",
    "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton", "ofNoLongNames",
    "ofOldStyleDialog", "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing", "ofDontAddToRecent",
    "ofForceShowHidden"};
}  // namespace

// Checks the chosen files as the platform's dialog does before it closes; false sends the user back.
bool TOpenDialog::Accept(std::vector<std::string>& Chosen) {
  const std::string Caption = Title.empty() ? (IsSave() ? "Save As" : "Open") : Title;
  // The names are completed in place, so Execute stores them with the extension: "report" with
  // DefaultExt "txt" becomes "report.txt". This comes first because the checks below must look at
  // the final name.
  for (auto& F : Chosen) {
    if (!DefaultExt.empty() && ExtractFileExt(ExtractFileName(F)).empty()) {
      F += "." + DefaultExt;
    }
  }
  for (const auto& F : Chosen) {
    const std::string Dir = ExtractFilePath(F);
    // ofFileMustExist implies the path check, which gives the more exact message when the folder
    // is what is missing. A name without a folder part skips it.
    if (Options.Contains(ofPathMustExist) || Options.Contains(ofFileMustExist)) {
      if (!Dir.empty() && !DirectoryExists(Dir)) {
        Ask(Caption, F + "\nPath does not exist.\nCheck the path and try again.", MB_OK | MB_ICONWARNING);
        return false;
      }
    }
    const bool Exists = FileExists(F);
    if (!Exists && Options.Contains(ofFileMustExist)) {
      Ask(Caption, F + "\nFile not found.\nPlease verify the correct file name was given.", MB_OK | MB_ICONWARNING);
      return false;
    }
    // Reached for a missing file only when ofFileMustExist is off. The question is asked last in
    // the condition, so it appears only if the option is set.
    if (!Exists && Options.Contains(ofCreatePrompt) &&
        Ask(Caption, F + "\nThis file does not exist.\nDo you want to create it?", MB_YESNO | MB_ICONQUESTION) !=
            IDYES) {
      return false;
    }
    // Only a save dialog asks about replacing; opening an existing file needs no question.
    if (Exists && IsSave() && Options.Contains(ofOverwritePrompt) &&
        Ask(Caption, F + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONWARNING) != IDYES) {
      return false;
    }
  }
  return true;
}

bool TOpenDialog::Execute() {
  TDialogRequest R;
  R.Kind = IsSave() ? "SaveDialog" : "OpenDialog";
  R.Caption = Title;
  R.Buttons = {IDOK, IDCANCEL};
  R.DefaultButton = IDCANCEL;
  // The name and filter index are tracked in locals across showings, so a rejected name can be
  // offered again without being stored in FileName.
  std::string Current = FileName;
  int Index = FilterIndex;
  // The parameters are rebuilt on each pass, so the last entry and any property changed by an
  // event handler reach the next showing.
  while (true) {
    R.Params["Filter"] = Filter;
    R.Params["FilterIndex"] = std::to_string(Index);
    R.Params["InitialDir"] = InitialDir;
    R.Params["FileName"] = Current;
    R.Params["DefaultExt"] = DefaultExt;
    R.Params["Options"] = SetNames(Options, OpenOptionNames);
    TDialogAnswer A = Run(R);
    if (!Confirmed(A)) {
      return false;
    }
    // An answer may carry a list in Values or a single name in Value; the single one is used only
    // if the list is empty.
    std::vector<std::string> Chosen = A.Values;
    if (Chosen.empty() && !A.Value.empty()) {
      Chosen.push_back(A.Value);
    }
    if (Chosen.empty()) {
      continue;  // OK with no name: the platform's dialog stays open
    }
    // Chosen is known to be non-empty here, so the resize can only drop extra names and never adds
    // an empty one.
    if (!Options.Contains(ofAllowMultiSelect)) {
      Chosen.resize(1);
    }
    const int NewIndex = IntParamOr(A, "FilterIndex", Index);
    if (NewIndex != Index) {
      Index = NewIndex;
      // Stored before the event so that an OnTypeChange handler reads the new filter index.
      FilterIndex = Index;
      if (OnTypeChange) {
        OnTypeChange(this);
      }
    }
    // Taken before Accept can append an extension, so after a rejection the dialog reopens with
    // the name as it was answered.
    Current = Chosen.front();
    // The presence of a "Validated" entry, whatever its value, or the ofNoValidate option skips
    // Accept, including its default extension.
    if (A.Params.count("Validated") == 0 && !Options.Contains(ofNoValidate) && !Accept(Chosen)) {
      continue;
    }
    // OnCanClose handlers look at FileName, so it is set before the event and put back if the
    // handler refuses. The Files list is replaced only after acceptance.
    const std::string OldName = FileName;
    FileName = Chosen.front();
    bool CanClose = true;
    if (OnCanClose) {
      OnCanClose(this, CanClose);
    }
    if (!CanClose) {
      FileName = OldName;
      continue;
    }
    FFiles->Clear();
    for (const auto& F : Chosen) {
      FFiles->Add(F);
    }
    FilterIndex = Index;
    return true;
  }
}

void TOpenDialog::Publish(TMetaClass& Meta) {
  TPublisher<TOpenDialog> P(Meta);
  P.Property("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::DefaultExt);
  P.Property("FileName", &TOpenDialog::FileName, &TOpenDialog::FileName);
  P.Property("Filter", &TOpenDialog::Filter, &TOpenDialog::Filter);
  P.Property("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::FilterIndex).Default(1);
  P.Property("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::InitialDir);
  P.Property("Options", &TOpenDialog::Options, &TOpenDialog::Options)
      .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
  P.Property("Title", &TOpenDialog::Title, &TOpenDialog::Title);
  P.Property("OnCanClose", &TOpenDialog::OnCanClose, &TOpenDialog::OnCanClose);
  P.Property("OnClose", &TOpenDialog::OnClose, &TOpenDialog::OnClose);
  P.Property("OnShow", &TOpenDialog::OnShow, &TOpenDialog::OnShow);
  P.Property("OnTypeChange", &TOpenDialog::OnTypeChange, &TOpenDialog::OnTypeChange);
}

// ---- TFontDialog ------------------------------------------------------------------------------------------------

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}
TFontDialog::~TFontDialog() = default;

// Copies the settings into the font this dialog owns; the caller keeps its own object.
void TFontDialog::SetFont(TFont* Value) { FFont->Assign(Value); }

bool TFontDialog::Execute() {
  static const std::initializer_list<const char*> StyleNames = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
  TDialogRequest R;
  R.Kind = "FontDialog";
  R.Caption = "Font";
  R.Buttons = {IDOK, IDCANCEL};
  R.DefaultButton = IDCANCEL;
  R.Params["Name"] = FFont->Name();
  R.Params["Size"] = std::to_string(FFont->Size());
  R.Params["Style"] = SetNames(FFont->Style(), StyleNames);
  R.Params["Color"] = std::to_string(static_cast<long long>(FFont->Color()));
  R.Params["Options"] = SetNames(Options, {"fdAnsiOnly", "fdTrueTypeOnly", "fdEffects", "fdFixedPitchOnly",
                                           "fdForceFontExist", "fdNoFaceSelChange", "fdNoOEMFonts",
                                           "fdNoSimulations", "fdNoSizeSel", "fdNoStyleSel", "fdNoVectorFonts",
                                           "fdShowHelp", "fdWysiwyg", "fdLimitSize", "fdScalableOnly",
                                           "fdApplyButton"});
  R.Params["MinFontSize"] = std::to_string(MinFontSize);
  R.Params["MaxFontSize"] = std::to_string(MaxFontSize);
  TDialogAnswer A = Run(R);
  if (!Confirmed(A)) {
    return false;
  }
  FFont->SetName(ParamOr(A, "Name", FFont->Name()));
  int Size = IntParamOr(A, "Size", FFont->Size());
  // The limits apply only when fdLimitSize is set and MaxFontSize is positive. With limits of 8
  // and 72, an answer of 100 is stored as 72.
  if (Options.Contains(fdLimitSize) && MaxFontSize > 0) {
    Size = std::clamp(Size, MinFontSize, MaxFontSize);
  }
  FFont->SetSize(Size);
  // A missing "Style" keeps the current styles, while one that is present but empty clears them
  // all.
  if (A.Params.count("Style")) {
    TFontStyles Style;
    const std::string S = A.Params.at("Style");
    int I = 0;
    for (const char* N : StyleNames) {
      // Commas around both the list and the name make this match whole entries only:
      // "fsBold,fsItalic" is searched as ",fsBold,fsItalic,".
      if (("," + S + ",").find(std::string(",") + N + ",") != std::string::npos) {
        Style.Include(static_cast<TFontStyle>(I));
      }
      ++I;
    }
    FFont->SetStyle(Style);
  }
  // Colour is one of the effects, so without fdEffects an answered colour is ignored.
  if (Options.Contains(fdEffects) && A.Params.count("Color")) {
    FFont->SetColor(static_cast<TColor>(StrToIntDef(A.Params.at("Color"), static_cast<int>(FFont->Color()))));
  }
  return true;
}

// ---- TColorDialog -----------------------------------------------------------------------------------------------

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>()) {}

bool TColorDialog::Execute() {
  TDialogRequest R;
  R.Kind = "ColorDialog";
  R.Caption = "Color";
  R.Buttons = {IDOK, IDCANCEL};
  R.DefaultButton = IDCANCEL;
  R.Params["Color"] = std::to_string(Color);
  R.Params["Options"] = SetNames(Options, {"cdFullOpen", "cdPreventFullOpen", "cdShowHelp", "cdSolidColor",
                                           "cdAnyColor"});
  R.Params["CustomColors"] = FCustomColors->CommaText();
  TDialogAnswer A = Run(R);
  if (!Confirmed(A)) {
    return false;
  }
  Color = IntParamOr(A, "Color", Color);
  // The custom colours travel as one comma-separated text in both directions and are replaced only
  // on OK.
  if (A.Params.count("CustomColors")) {
    FCustomColors->SetCommaText(A.Params.at("CustomColors"));
  }
  return true;
}

// ---- Printing ---------------------------------------------------------------------------------------------------

bool TPrintDialog::Execute() {
  static const char* const Ranges[] = {"prAllPages", "prSelection", "prPageNums"};
  TDialogRequest R;
  R.Kind = "PrintDialog";
  R.Caption = "Print";
  R.Buttons = {IDOK, IDCANCEL};
  R.DefaultButton = IDCANCEL;
  // The entered page numbers live in locals, so a rejected range is shown again for correction
  // while FromPage and ToPage stay unchanged. The other answers of a rejected pass are dropped.
  int From = FromPage;
  int To = ToPage;
  while (true) {
    R.Params["Copies"] = std::to_string(Copies);
    R.Params["Collate"] = Collate ? "1" : "0";
    R.Params["FromPage"] = std::to_string(From);
    R.Params["ToPage"] = std::to_string(To);
    R.Params["MinPage"] = std::to_string(MinPage);
    R.Params["MaxPage"] = std::to_string(MaxPage);
    R.Params["PrintRange"] = Ranges[PrintRange];
    R.Params["PrintToFile"] = PrintToFile ? "1" : "0";
    R.Params["FileName"] = PrintFileName;
    R.Params["Options"] = SetNames(Options, {"poPrintToFile", "poPageNums", "poSelection", "poWarning", "poHelp",
                                             "poDisablePrintToFile"});
    TDialogAnswer A = Run(R);
    if (!Confirmed(A)) {
      return false;
    }
    TPrintRange Range = PrintRange;
    // Range starts as the current PrintRange, so an answer with an unknown range name leaves it as
    // it was.
    const std::string RangeName = ParamOr(A, "PrintRange", Ranges[PrintRange]);
    for (int I = 0; I < 3; ++I) {
      if (RangeName == Ranges[I]) {
        Range = static_cast<TPrintRange>(I);
      }
    }
    From = IntParamOr(A, "FromPage", From);
    To = IntParamOr(A, "ToPage", To);
    // Page numbers are checked only if a page range was chosen. A reversed range always fails, and
    // the limits count only when MaxPage is positive: with pages 1 to 10, a request for 5 to 12 is
    // refused.
    if (Range == prPageNums && (From > To || (MaxPage > 0 && (From < MinPage || To > MaxPage)))) {
      Ask("Print", "This value is not in the range " + std::to_string(MinPage) + " to " + std::to_string(MaxPage) +
                       ".", MB_OK | MB_ICONWARNING);
      continue;
    }
    PrintRange = Range;
    FromPage = From;
    ToPage = To;
    Copies = IntParamOr(A, "Copies", Copies);
    Collate = IntParamOr(A, "Collate", Collate ? 1 : 0) != 0;
    PrintToFile = IntParamOr(A, "PrintToFile", PrintToFile ? 1 : 0) != 0;
    // PrintToFile has just been updated, and the name depends on it: printing to a printer clears
    // any earlier file name.
    PrintFileName = PrintToFile ? ParamOr(A, "FileName", PrintFileName) : std::string();
    return true;
  }
}

bool TPrinterSetupDialog::Execute() {
  TDialogRequest R;
  R.Kind = "PrinterSetupDialog";
  R.Caption = "Print Setup";
  R.Buttons = {IDOK, IDCANCEL};
  R.DefaultButton = IDCANCEL;
  // Only the confirmation is passed on; nothing else is read from the answer.
  return Confirmed(Run(R));
}

// ---- The folder chooser -----------------------------------------------------------------------------------------

bool SelectDirectory(const std::string& Caption, const std::string& Root, std::string& Directory) {
  TDialogRequest R;
  R.Kind = "FolderDialog";
  R.Owner = DialogOwner();
  R.Caption = Caption;
  R.Buttons = {IDOK, IDCANCEL};
  R.DefaultButton = IDCANCEL;
  R.Params["Root"] = Root;
  R.Params["Directory"] = Directory;
  // Repeats until an existing folder is chosen or the user cancels. Directory is written only on
  // success, and each new showing starts from the folder the caller passed in, because the request
  // is not changed.
  while (true) {
    TDialogAnswer A;
    {
      // The scope closes before Ask runs, so the owner window is enabled again by the time the
      // message box is shown over it.
      TDisabledWindows Disabled;
      A = DialogService().Run(R);
    }
    if (!Confirmed(A)) {
      return false;
    }
    if (!A.Value.empty() && DirectoryExists(A.Value)) {
      Directory = A.Value;
      return true;
    }
    Ask(Caption, (A.Value.empty() ? std::string("The folder") : A.Value) + "\nThis folder does not exist.",
        MB_OK | MB_ICONWARNING);
  }
}
