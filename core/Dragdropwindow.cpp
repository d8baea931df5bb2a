// The drag-and-drop window.
#include "core/Dragdropwindow.h"

#include "core/Enginedialogs.h"
#include "core/Enginejobs.h"
#include "core/Mainsetup.h"
#include "core/Mainwindowservices.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"
#include "core/Windowcontrol.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/win/Clock.h"
#include "platform/win/Desktop.h"
#include "platform/win/MessageBox.h"
#include "toolbars/Tb2item.h"
#include "toolbars/Tb2itemcontainer.h"
#include "toolbars/Tb2popup.h"

#include <vector>

// Turns a drop of files into runs of the default tool, the validator or both. A drop arrives as a
// window message in Dispatch, HandleDroppedFiles walks through its files, and RunStep does one job
// on one file and says whether the batch goes on. The name of the current file travels through the
// shared state in prg, so it has to be stored there before each job. The two options also live in
// prg and not in the window, which is why the menu reads them again whenever it opens. Most menu
// handlers only pass the click on to the main window's commands or open a dialog.
Z_IMPLEMENT_CLASS_PUBLISHED(TDragDropForm, TForm, TDragDropForm::Publish)

void TDragDropForm::Publish(TMetaClass& Meta) {
  // The strings are the names under which the form resource finds fields and handlers, so a member
  // renamed here must keep its string or be renamed in the resource too.
  TPublisher<TDragDropForm> P(Meta);
  using F = TDragDropForm;
  P.Field("QuillonIconImage", &F::QuillonIconImage);
  P.Field("DragDropPopupMenu", &F::DragDropPopupMenu);
  P.Field("RevalidateLastDocumentPopup", &F::RevalidateLastDocumentPopup);
  P.Field("HideDragDropWindowPopup", &F::HideDragDropWindowPopup);
  P.Field("DragDropUseToolPopup", &F::DragDropUseToolPopup);
  P.Field("DragDropUseValidatorPopup", &F::DragDropUseValidatorPopup);
  P.Field("DragDropOptionsPopup", &F::DragDropOptionsPopup);
  P.Field("DragDropValidatorEngineOptions", &F::DragDropValidatorEngineOptions);
  P.Field("DragDropHTMLConfigurationEditor", &F::DragDropHTMLConfigurationEditor);
  P.Field("DragDropBatchWizard", &F::DragDropBatchWizard);
  P.Method("FormCreate", &F::FormCreate);
  P.Method("FormDestroy", &F::FormDestroy);
  P.Method("FormMouseMove", &F::FormMouseMove);
  P.Method("FormMouseDown", &F::FormMouseDown);
  P.Method("FormMouseUp", &F::FormMouseUp);
  P.Method("QuillonIconImageMouseUp", &F::QuillonIconImageMouseUp);
  P.Method("QuillonIconImageDblClick", &F::QuillonIconImageDblClick);
  P.Method("DragPopupMenuPopup", &F::DragPopupMenuPopup);
  P.Method("RevalidateLastDocumentPopupClick", &F::RevalidateLastDocumentPopupClick);
  P.Method("HideDragDropWindowPopupClick", &F::HideDragDropWindowPopupClick);
  P.Method("DragDropUseToolPopupClick", &F::DragDropUseToolPopupClick);
  P.Method("DragDropUseValidatorPopupClick", &F::DragDropUseValidatorPopupClick);
  P.Method("DragDropOptionsPopupClick", &F::DragDropOptionsPopupClick);
  P.Method("DragDropValidatorEngineOptionsClick", &F::DragDropValidatorEngineOptionsClick);
  P.Method("DragDropHTMLConfigurationEditorClick", &F::DragDropHTMLConfigurationEditorClick);
  P.Method("DragDropBatchWizardClick", &F::DragDropBatchWizardClick);
}

namespace {

// The same number as Windows' IDCANCEL; compared with the result of the tool dialog.
constexpr int ModalCancelled = 2;
// The engine's configuration flag word and bit that say to go on with the next dropped file at once.
constexpr int DropOptionsWord = 1003;
constexpr int DropNoPauseBit = 1;
// The engine's options window from the drag-and-drop window: its value and owner flags.
constexpr int EngineOptionsValue = 4;
constexpr int EngineEditorValue = 4;

const char ToolErrorCaption[] = "Quillon: Error Using Tool On Dropped File";
const char ValidatorErrorCaption[] = "Quillon: Error Using Validator On Dropped File";

// The form resource creates its components by class name, so these classes must be known before
// the form is loaded.
void RegisterLayoutClasses() {
  TBRegisterItemClasses();
  RegisterClasses({TImage::StaticClass(), TTBPopupMenu::StaticClass()});
}

// The part of a path after its last folder separator.
std::string NameOf(const std::string& Path) {
  // A colon counts as a separator too, so "C:a.htm" gives "a.htm"; a path that ends in a separator
  // gives an empty name.
  const std::size_t Slash = Path.find_last_of("/\\:");
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

prgconfigclass* Options() { return prg != nullptr ? prg->editorOptions : nullptr; }

// Without a program object or its options each option reads as off. A true result therefore also
// proves that prg is set, which HandleDroppedFiles relies on.
bool OptionOn(TFlagBit<EditorOptionFlagsTag> Bit) { return Options() != nullptr && Options()->flags.has(Bit); }

// The path of dropped file Index, whatever its length.
std::string DroppedFile(HDROP Drop, UINT Index) {
  // With a null buffer the call returns the length without the closing zero, hence the extra byte
  // below: a path of 300 characters gets a buffer of 301.
  const UINT Length = DragQueryFile(Drop, Index, nullptr, 0);
  std::vector<char> Buffer(static_cast<std::size_t>(Length) + 1, '\0');
  const UINT Copied = DragQueryFile(Drop, Index, Buffer.data(), static_cast<UINT>(Buffer.size()));
  return std::string(Buffer.data(), Copied);
}

}  // namespace

// The comma expression registers the classes while the base's argument is being worked out, which
// is before TForm's constructor runs; the constructor's body would be too late.
TDragDropForm::TDragDropForm(TComponent* AOwner) : TForm((RegisterLayoutClasses(), AOwner)) {}

void TDragDropForm::AfterConstruction() {
  TForm::AfterConstruction();
  SetEngineDialogOwner(EngineDialogOwnerSlot::DragDropWindow, this);
}

void TDragDropForm::BeforeDestruction() {
  // The slot is cleared only while it still names this window, so that another window registered
  // since then keeps its place.
  if (GetEngineDialogOwner(EngineDialogOwnerSlot::DragDropWindow) == this) {
    SetEngineDialogOwner(EngineDialogOwnerSlot::DragDropWindow, nullptr);
  }
  TForm::BeforeDestruction();
}

void TDragDropForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // The base class has filled in the styles by now, so they are adjusted rather than set. A tool
  // window without the APPWINDOW style gets no taskbar button.
  Params.ExStyle &= ~WS_EX_APPWINDOW;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  // Windows hides an owned window when its owner is minimised; naming the desktop keeps this one
  // independent of the program's other windows.
  Params.WndParent = GetDesktopWindow();
}

void TDragDropForm::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_DROPFILES) {
    // The message's WParam is the drop handle. The base class does not see this message, so
    // HandleDroppedFiles has to release the handle on each way out.
    HandleDroppedFiles(reinterpret_cast<HDROP>(Message.WParam));
    Message.Result = 0;
    return;
  }
  TForm::Dispatch(Message);
}

void TDragDropForm::FormCreate(TObject*) {
  SetBounds(Left(), Top(), DRAGDROP_WINDOW_WIDTH, DRAGDROP_WINDOW_HEIGHT);
  // Windows sends WM_DROPFILES only to windows that have asked for it.
  DragAcceptFiles(Handle(), TRUE);
  DrawPicture();
  // The cast gives null when the main form has no such component or it is of another type; the
  // menu then simply goes without images.
  if (auto* Images = dynamic_cast<TCustomImageList*>(MainFormComponent("EditorImageList"))) {
    DragDropPopupMenu->SetImages(Images);
    RevalidateLastDocumentPopup->SetImageIndex(DRAGDROP_REVALIDATE_IMAGE);
  }
}

void TDragDropForm::FormDestroy(TObject*) {}

void TDragDropForm::DrawPicture() {
  // The program's own picture: a quill over a page on the program's navy.
  TCanvas* C = QuillonIconImage->Canvas();
  const int W = DRAGDROP_WINDOW_WIDTH;
  const int H = DRAGDROP_WINDOW_HEIGHT;
  QuillonIconImage->Picture()->Bitmap()->SetSize(W, H);
  // Colours are written blue, green, red: 0x800000 is navy, and 0x00D7FF below is red 255, green
  // 215, blue 0, a gold.
  C->Brush()->SetColor(0x800000);
  C->FillRect(Rect(0, 0, W, H));
  C->Brush()->SetColor(0xFFFFFF);
  C->FillRect(Rect(6, 5, 22, 26));
  C->Pen()->SetColor(0x800000);
  // Y takes the values 9, 13, 17 and 21, which gives four text lines inside the page.
  for (int Y = 9; Y < 24; Y += 4) {
    C->MoveTo(9, Y);
    C->LineTo(19, Y);
  }
  C->Pen()->SetColor(0x00D7FF);
  C->Pen()->SetWidth(2);
  C->MoveTo(14, 24);
  C->LineTo(27, 4);
  // A clear brush lets the text be drawn without a filled box behind it.
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetColor(0xFFFFFF);
  C->Font()->SetName("Arial");
  C->Font()->SetSize(9);
  C->Font()->SetStyle(TFontStyles{fsBold});
  C->TextOut(31, 8, "Quillon");
}

void TDragDropForm::FormMouseMove(TObject*, TShiftState Shift, int, int) {
  if (Shift.Contains(ssLeft)) {
    // The pressed button has captured the mouse. The capture must be given up first, or Windows'
    // own move loop, started by the faked press on the caption, would not get the mouse.
    ReleaseCapture();
    SendMessage(Handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
  }
}

void TDragDropForm::FormMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}

void TDragDropForm::FormMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}

void TDragDropForm::QuillonIconImageMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}

void TDragDropForm::QuillonIconImageDblClick(TObject*) {
  (void)RevalidateLastDocument();  // always 0; the validation reports its own failures
}

void TDragDropForm::DragPopupMenuPopup(TObject*) {
  UpdateMenuChecks();
  RevalidateLastDocumentPopup->SetEnabled(prg != nullptr && prg->tools != nullptr &&
                                          prg->tools->lastValidatedToolFile.length > 0);
}

// The click handlers only forward their commands and leave the items alone, so the checks are
// taken from the options here.
void TDragDropForm::UpdateMenuChecks() {
  DragDropUseToolPopup->SetChecked(OptionOn(EOF40::ToolOnDropped));
  DragDropUseValidatorPopup->SetChecked(OptionOn(EOF40::ValidateDropped));
}

void TDragDropForm::RevalidateLastDocumentPopupClick(TObject*) {
  (void)RevalidateLastDocument();  // always 0
}

void TDragDropForm::HideDragDropWindowPopupClick(TObject* Sender) {
  MainWindowCommands().HideDragDropWindowClick(Sender);
}

void TDragDropForm::DragDropUseToolPopupClick(TObject* Sender) { MainWindowCommands().DragDropUseToolClick(Sender); }

void TDragDropForm::DragDropUseValidatorPopupClick(TObject* Sender) {
  MainWindowCommands().DragDropUseValidatorClick(Sender);
}

void TDragDropForm::DragDropOptionsPopupClick(TObject*) {
  (void)ShowDragDropToolDialog(DIALOG_OWNER_DRAG_DROP_WINDOW);  // the chooser keeps what the user chose
}

void TDragDropForm::DragDropValidatorEngineOptionsClick(TObject*) {
  (void)OpenValidatorOptions(EngineOptionsValue, DIALOG_OWNER_NONE);  // nothing here depends on the options
}

void TDragDropForm::DragDropHTMLConfigurationEditorClick(TObject*) {
  (void)OpenConfigurationEditor(EngineEditorValue, DIALOG_OWNER_DRAG_DROP_WINDOW);  // reported by the call
}

void TDragDropForm::DragDropBatchWizardClick(TObject* Sender) { MainWindowCommands().ToolsBatchWizardClick(Sender); }

// Neither job is given Path, which serves only the messages; the caller has already stored the
// name in lastValidatedFile. A result of 0 is success, and anything else is shown to the user.
bool TDragDropForm::RunStep(bool Tool, const std::string& Path, int Index, int Count) {
  const int Result = Tool ? RunTool(prg->tools->defaultDragDropTool, TOOL_NAMED_FILE)
                          : ValidateDocument(nullptr, 0, VALIDATE_NAMED_FILE);
  if (Result == 0) {
    return true;
  }
  std::string Text = Tool ? "An error occurred attempting to use the tool on the document \""
                          : "An error occurred attempting to validate the document \"";
  Text += Path + "\"";
  const char* Caption = Tool ? ToolErrorCaption : ValidatorErrorCaption;
  // With three files, a failure at Index 0 or 1 asks whether to go on, while at Index 2 nothing is
  // left to ask about.
  if (Index + 1 == Count) {
    (void)MessageBox(Handle(), (Text + ".").c_str(), Caption, MB_OK | MB_ICONERROR);
    return false;
  }
  Text += ". Do you want to continue processing the rest of the dropped files?";
  return MessageBox(Handle(), Text.c_str(), Caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TDragDropForm::HandleDroppedFiles(HDROP Drop) {
  WindowControl Busy(WINCTRL_CONTROL_CURSOR, this, nullptr);
  Busy.setCursor(WindowControlHourGlass);
  SetForegroundWindow(Handle());
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const int Count = static_cast<int>(DragQueryFile(Drop, 0xFFFFFFFF, nullptr, 0));
  // Both options are read once, so a change made while the batch runs does not affect it.
  const bool UseTool = OptionOn(EOF40::ToolOnDropped);
  const bool UseValidator = OptionOn(EOF40::ValidateDropped);
  if (!UseTool && !UseValidator) {
    (void)MessageBox(Handle(),
                     "You must first choose whether you want to use the dragged and dropped file(s) with the "
                     "validator, the default tool, or both. You can choose this from the Drag and Drop Menu.",
                     "Quillon: Drag And Drop Action Not Specified", MB_OK | MB_ICONINFORMATION);
    // Frees the memory Windows set aside for the drop; the early returns need it as much as the
    // normal end.
    DragFinish(Drop);
    return;
  }
  // The dialog comes once, before the first file. Cancelling it gives up the whole drop,
  // validation included.
  if (UseTool && prg->tools->flags.has(TF40::ShowToolDialog) &&
      ShowDragDropToolDialog(DIALOG_OWNER_DRAG_DROP_WINDOW) == ModalCancelled) {
    DragFinish(Drop);
    return;
  }
  {
    WindowControl MainBusy(WINCTRL_SCREEN_CURSOR | WINCTRL_CONTROL_TEXT | WINCTRL_CONTROL_CURSOR,
                           MainWindowFrame().MainForm(), nullptr);
    MainBusy.setCursor(WindowControlHourGlass);
    // Only validation pauses between files, and only while the engine's bit is clear.
    const bool Pause = UseValidator && GetFlag(prg->volatileState->configHandle, DropOptionsWord, DropNoPauseBit) == 0;
    for (int I = 0; I < Count; ++I) {
      // The whole name: a cut one would make the tool rewrite, or the validator check, another file.
      const std::string Path = DroppedFile(Drop, static_cast<UINT>(I));
      // The second of five files reads "[2<>5] index.html".
      const std::string Progress = "[" + std::to_string(I + 1) + "<>" + std::to_string(Count) + "] " + NameOf(Path);
      MainWindowStatus().SetDropProgressText(Progress.c_str());
      // Must come before both RunStep calls, which do not hand the name to the jobs themselves.
      prg->volatileState->lastValidatedFile.assign(Path.c_str());
      // If the tool fails and the user chooses to go on, the validator still runs on this same
      // file.
      if (UseTool && !RunStep(true, Path, I, Count)) {
        break;
      }
      if (UseValidator && !RunStep(false, Path, I, Count)) {
        break;
      }
      // There is no wait after the last file: three files pause twice, 3 seconds in all.
      if (Pause && I + 1 < Count) {
        Clock().Sleep(DRAGDROP_PAUSE_MS);
      }
    }
  }
  DragFinish(Drop);
  // Comes after the whole batch because the tool may have rewritten files that are open in the
  // editor.
  MainWindowTabs().CheckFileChangedOnDisk(0);
}
