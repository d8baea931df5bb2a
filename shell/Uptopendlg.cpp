// The open and save window.
#include "shell/Uptopendlg.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/TypInfoImpl.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Files.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/NativeControls.h"
#include "platform/win/ShlObj.h"
#include "platform/win/VirtualKeys.h"
#include "shell/Uptdialogs.h"
#include "shell/Uptdlgglyphs.h"
#include "shell/Uptshelldata.h"
#include "platform/rtl/TextCase.h"

namespace {

// Runs a file-picking form in which a linked folder combo, tree and list share one current folder,
// and a name box holds what the user types or picks. AfterConstruction wires the controls' events;
// FormShow then picks the starting folder and only afterwards sets FShowing, which lets list,
// folder and type changes through to the outside events. A close with mrOk passes through
// FormCloseQuery: a wildcard name becomes a list filter and keeps the window open, while other
// text goes to a parser that fills FSelectedFiles and decides whether the window may close.
// FNameFromSelection records whether the name box still stands for the list's selection or was
// typed over, and FSettingName marks the form's own writes to that box.
constexpr int GripSize = 13;
constexpr UINT CB_SETEXTENDEDUI_MSG = 0x0155;

void RegisterLayoutClasses() {
  RegisterClasses({TLabel::StaticClass(), TPTShellCombo::StaticClass(), TSpeedButton::StaticClass(),
                   TPTGroup::StaticClass(), TPTSplitter::StaticClass(), TPTPane::StaticClass(),
                   TPTShellTree::StaticClass(), TPTShellList::StaticClass(), TPanel::StaticClass(),
                   TEdit::StaticClass(), TComboBox::StaticClass(), TPTCombobox::StaticClass(), TButton::StaticClass(),
                   TCheckBox::StaticClass(), TPopupMenu::StaticClass(), TMenuItem::StaticClass()});
}

// Strips every trailing slash but keeps a lone root: "/home//" becomes "/home", "/" stays "/" and
// an empty path stays empty. Paths must pass through here before they are compared as strings, as
// the tree's OnChange does with CurrentFolder.
std::string WithoutTrailingSlash(std::string Path) {
  while (Path.size() > 1 && Path.back() == '/') {
    Path.pop_back();
  }
  return Path;
}

}  // namespace

Z_IMPLEMENT_CLASS(TFilterItemRec, TObject)
Z_IMPLEMENT_CLASS_PUBLISHED(TPTFrmOpenDlg, TForm, TPTFrmOpenDlg::Publish)

void TPTFrmOpenDlg::Publish(TMetaClass& Meta) {
  // Pairs a published name with the member that holds the control. The string is separate from the
  // C++ identifier, so renaming a member does not rename what is published.
  TPublisher<TPTFrmOpenDlg> P(Meta);
  using F = TPTFrmOpenDlg;
  P.Field("LookInTxt", &F::LookInTxt);
  P.Field("PTShellCombo1", &F::PTShellCombo1);
  P.Field("UpOneLevelBtn", &F::UpOneLevelBtn);
  P.Field("ShowDesktopBtn", &F::ShowDesktopBtn);
  P.Field("CreateNewFolderBtn", &F::CreateNewFolderBtn);
  P.Field("ShowTreeBtn", &F::ShowTreeBtn);
  P.Field("ViewBtn", &F::ViewBtn);
  P.Field("SplitterContainer", &F::SplitterContainer);
  P.Field("PTSplitter1", &F::PTSplitter1);
  P.Field("PTSplitter1_pane1", &F::PTSplitter1_pane1);
  P.Field("PTSplitter1_pane2", &F::PTSplitter1_pane2);
  P.Field("PTShellTree1", &F::PTShellTree1);
  P.Field("PTShellList1", &F::PTShellList1);
  P.Field("Panel1", &F::Panel1);
  P.Field("FileNameTxt", &F::FileNameTxt);
  P.Field("FileNameEdt", &F::FileNameEdt);
  P.Field("FileNameCbx", &F::FileNameCbx);
  P.Field("FilesOfTypeTxt", &F::FilesOfTypeTxt);
  P.Field("FileTypesCbx", &F::FileTypesCbx);
  P.Field("OpenBtn", &F::OpenBtn);
  P.Field("CancelBtn", &F::CancelBtn);
  P.Field("ReadOnlyChk", &F::ReadOnlyChk);
  P.Field("HelpBtn", &F::HelpBtn);
  P.Field("LvPopup", &F::LvPopup);
  P.Field("ViewMenu", &F::ViewMenu);
  P.Field("LargeIconsItem", &F::LargeIconsItem);
  P.Field("SmallIconsItem", &F::SmallIconsItem);
  P.Field("ListItem", &F::ListItem);
  P.Field("DetailsItem", &F::DetailsItem);
  P.Field("PasteItem", &F::PasteItem);
  P.Field("NewMenu", &F::NewMenu);
  P.Field("NewFolderItem", &F::NewFolderItem);
  P.Field("PropertiesItem", &F::PropertiesItem);
  P.Field("ViewPopupMenu", &F::ViewPopupMenu);
  P.Field("LargeIconsItem2", &F::LargeIconsItem2);
  P.Field("SmallIconsItem2", &F::SmallIconsItem2);
  P.Field("ListItem2", &F::ListItem2);
  P.Field("DetailsItem2", &F::DetailsItem2);
}

// The comma expression registers the control classes before the TForm constructor runs, so they
// are already known to anything that constructor does. The options start from the shared defaults
// and reach the controls only in AfterConstruction.
TPTFrmOpenDlg::TPTFrmOpenDlg(TComponent* AOwner)
    : TForm((RegisterLayoutClasses(), AOwner)), FOptions(PTFileDlgDefaultOptions()) {}

TPTFrmOpenDlg::~TPTFrmOpenDlg() = default;

// The filter records hang on the type box's entries, so they are freed first, while the box is
// still there to be walked.
void TPTFrmOpenDlg::BeforeDestruction() {
  ClearTypes();
  TForm::BeforeDestruction();
}

// Prepares the controls once they exist. The fixed tree and list options are set first; SetOptions
// at the end reads them back and changes just the ones that mirror the form's own options, so
// neither step undoes the other.
void TPTFrmOpenDlg::AfterConstruction() {
  TForm::AfterConstruction();
  KeyPreview = true;
  Constraints()->SetMinWidth(MinWidth);
  Constraints()->SetMinHeight(MinHeight);

  PTShellTree1->SetOptions(
      TPTShellTreeOptions{ptstoAutoFill, ptstoDefaultKeyHandling, ptstoContextMenus, ptstoDynamicRefresh});
  PTShellTree1->SetHideSelection(false);
  PTShellTree1->SetIndent(19);
  PTShellTree1->DragMode = dmAutomatic;
  PTShellList1->SetOptions(
      TPTShellListOptions{ptsloAutoFill, ptsloDefaultKeyHandling, ptsloContextMenus, ptsloDynamicRefresh});
  PTShellList1->SetViewStyle(vsList);
  PTShellList1->SetPopupMenu(LvPopup);
  PTShellCombo1->SetOptions(TPTShellComboOptions{ptscoAutofill});
  PTShellCombo1->DropDownCount = 16;
  PTShellCombo1->SetShellList(PTShellList1);
  FileTypesCbx->SetStyle(csDropDownList);
  PTSplitter1->SetColor(clBtnFace);
  LookInTxt->SetFocusControl(PTShellCombo1);
  FileNameTxt->SetFocusControl(FileNameEdt);
  FilesOfTypeTxt->SetFocusControl(FileTypesCbx);

  UpOneLevelBtn->OnClick = [this](TObject*) { PTShellList1->GoUp(1); };  // the linked combo or tree goes up
  ShowDesktopBtn->OnClick = [this](TObject*) { PTShellList1->Folder()->SetCSIDL(csidlDesktop); };
  // The folder is created in the tree when the tree has the focus, or when it is shown and the
  // list leaves folders out, since a new folder would then not appear in the list.
  auto NewFolder = [this](TObject*) {
    if (PTShellTree1->Focused() ||
        (FOptions.Contains(ptofShowTree) && FOptions.Contains(ptofHideFoldersInListWhenTreeVisible))) {
      PTShellTree1->CreateNewFolder(true);
    } else {
      PTShellList1->CreateNewFolder(true);
    }
  };
  CreateNewFolderBtn->OnClick = NewFolder;
  NewFolderItem->SetOnClick(NewFolder);
  ShowTreeBtn->OnClick = [this](TObject*) { ShowTree(ShowTreeBtn->Down()); };
  ViewBtn->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbLeft) {
      TPoint P = ViewBtn->ClientToScreen(TPoint{0, ViewBtn->Height()});
      // Posted, not called, so the menu opens only after this mouse handler has returned. The
      // screen position travels as two 16-bit halves, X low and Y high; Dispatch widens them with
      // their sign, so X = -5 is sent as 0xFFFB and comes back as -5 on a monitor left of the main
      // one.
      PostMessage(Handle(), AM_VIEWMENU, 0, static_cast<LPARAM>((P.X & 0xFFFF) | ((P.Y & 0xFFFF) << 16)));
    }
  };
  for (TMenuItem* Item : {LargeIconsItem, SmallIconsItem, ListItem, DetailsItem, LargeIconsItem2, SmallIconsItem2,
                          ListItem2, DetailsItem2}) {
    Item->SetOnClick([this](TObject* Sender) { ViewBtnClick(Sender); });
  }
  PasteItem->SetOnClick([this](TObject*) { PTShellList1->DoCommandForFolder("paste"); });
  PropertiesItem->SetOnClick([this](TObject*) { PTShellList1->DoCommandForFolder("properties"); });
  HelpBtn->OnClick = [this](TObject*) { Application->HelpContext(FHelpContext); };
  // Keeps ptofReadOnly in step with the box, so the caller reads the outcome from the options.
  ReadOnlyChk->OnClick = [this](TObject*) {
    if (ReadOnlyChk->Checked()) {
      FOptions.Include(ptofReadOnly);
    } else {
      FOptions.Exclude(ptofReadOnly);
    }
  };
  FileTypesCbx->OnSelEndOk = [this](TObject* Sender) { FileTypesCbxSelEndOk(Sender); };
  // Typing ends the link to the list's selection, so NameFromSelection stops answering with the
  // selected file. Texts written through SetFilename are left out by FSettingName, as is anything
  // that happens before the window is shown.
  FileNameEdt->OnChange = [this](TObject*) {
    if (FShowing && !FSettingName) {
      FNameFromSelection = false;
    }
  };
  PTShellList1->OnChange = [this](TObject*, TListItem*, TItemChange) { ListSelectionChanged(); };
  PTShellList1->OnFolderChanged = [this](TObject*) {
    if (FShowing) {
      DoOnFolderChanged();
    }
  };
  PTShellList1->OnDblClickOpen = [this](TObject*, bool& Handled) {
    // Opening an entry ends the window with mrOk, so FormCloseQuery still judges the name box and
    // can keep the window open.
    ModalResult = mrOk;
    Handled = true;
  };
  // A folder picked in the tree empties the name box. The tree's own first fill (it selects its first folder,
  // shown or not) and a tree that only comes to show the list's folder are no such pick: the name given to the
  // window stays.
  PTShellTree1->OnChange = [this](TObject*, TTreeNode*) {
    if (FShowing && PTShellTree1->ShellList() == PTShellList1 &&
        WithoutTrailingSlash(PTShellTree1->GetSelectedPathName()) != CurrentFolder()) {
      FileNameEdt->SetText("");
    }
  };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  OnClose = [this](TObject*, TCloseAction&) {
    if (!FOptions.Contains(ptofNoChangeDir)) {
      const std::string Path = PTShellList1->Folder()->GetPathName();
      if (!Path.empty()) {
        SetCurrentDirectory(Path.c_str());  // failures are of no concern to the user here
      }
    }
  };
  // A first value for the restored size, in case the window is never resized; Resize keeps it
  // current afterwards.
  FRestoredWidth = Width();
  FRestoredHeight = Height();
  // The tree pane starts hidden; ShowTree brings it.
  ShowTree(false);
  // Pushes the default options to the controls. It follows ShowTree(false), which takes
  // ptofShowTree out of FOptions.
  SetOptions(FOptions);
}

// The size grip is a bare child window that Windows destroys along with its parent, so a new one
// is made each time the form's window is created. LayOut does nothing without a handle, which is
// why it is run here.
void TPTFrmOpenDlg::CreateWnd() {
  TForm::CreateWnd();
  const TRect R = ClientRect();
  FSizeGrip = CreateWindowEx(0, WC_SCROLLBAR, "", WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, R.Right - GripSize,
                             R.Bottom - GripSize, GripSize, GripSize, Handle(), 0, 0, nullptr);
  LayOut();
}

void TPTFrmOpenDlg::Resize() {
  TForm::Resize();
  // Only the normal state counts, so maximizing or minimizing does not overwrite the size to
  // return to.
  if (WindowState() == wsNormal) {
    FRestoredWidth = Width();
    FRestoredHeight = Height();
  }
  LayOut();
}

// Places everything that depends on the client width; safe to call at any time because it returns
// until Panel1 and the window exist.
void TPTFrmOpenDlg::LayOut() {
  if (!Panel1 || !HandleAllocated()) {
    return;
  }
  const int W = ClientWidth();
  const int Top = PTShellCombo1->Top() + PTShellCombo1->Height() + 4;
  // The area between the folder combo and the bottom panel. The height is held at zero or more for
  // a window too low to fit both.
  SplitterContainer->SetBounds(4, Top, std::max(0, W - 8), std::max(0, Panel1->Top() - Top));
  for (TButton* B : {OpenBtn, CancelBtn, HelpBtn}) {
    B->SetLeft(W - B->Width() - 16);
  }
  // Read after the buttons have moved, because the boxes end 8 pixels left of them. With a client
  // width of 500 and a button width of 75, the button goes to 500 - 75 - 16 = 409, Right is 401,
  // and a box starting at 90 becomes 311 wide.
  const int Right = OpenBtn->Left() - 8;
  for (TWinControl* C : std::initializer_list<TWinControl*>{FileNameEdt, FileNameCbx, FileTypesCbx}) {
    C->SetWidth(std::max(0, Right - C->Left()));
  }
  if (FSizeGrip) {
    const TRect R = ClientRect();
    MoveWindow(FSizeGrip, R.Right - GripSize, R.Bottom - GripSize, GripSize, GripSize, TRUE);
    // Raises the grip above its sibling controls, which would otherwise cover it in the corner.
    SetWindowPos(FSizeGrip, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// ---- Options and properties -------------------------------------------------------------------------------------------

void TPTFrmOpenDlg::SetOptions(TPTOpenOptions Value) {
  // Stores the set and mirrors it in the controls. ptofShowTree is only recorded here; FormShow or
  // ShowTree brings the tree.
  FOptions = Value;
  TPTShellListOptions L = PTShellList1->Options();
  // Works on a copy of the list's current options and switches just the named one, so options with
  // no counterpart in the form, such as ptsloAutoFill, survive.
  auto MapList = [&](TPTOpenOption From, TPTShellListOption To) {
    if (Value.Contains(From)) {
      L.Include(To);
    } else {
      L.Exclude(To);
    }
  };
  MapList(ptofOleDrag, ptsloOleDrag);
  MapList(ptofOleDrop, ptsloOleDrop);
  MapList(ptofShowHidden, ptsloShowHidden);
  MapList(ptofHideFoldersInListWhenTreeVisible, ptsloHideFoldersWhenLinkedToTree);
  PTShellList1->SetOptions(L);
  TPTShellTreeOptions T = PTShellTree1->Options();
  auto MapTree = [&](TPTOpenOption From, TPTShellTreeOption To) {
    if (Value.Contains(From)) {
      T.Include(To);
    } else {
      T.Exclude(To);
    }
  };
  MapTree(ptofOleDrag, ptstoOleDrag);
  MapTree(ptofOleDrop, ptstoOleDrop);
  MapTree(ptofShowHidden, ptstoShowHidden);
  PTShellTree1->SetOptions(T);
  PTShellList1->SetMultiSelect(Value.Contains(ptofAllowMultiselect));
  ReadOnlyChk->SetVisible(!Value.Contains(ptofHideReadOnly));
  HelpBtn->SetVisible(Value.Contains(ptofShowHelp));
  SetShowHint(Value.Contains(ptofShowHints));
}

// While the window is up this is the raw text of the name box; once hidden it is the first
// accepted file, or empty when none was accepted.
std::string TPTFrmOpenDlg::GetFilename() {
  if (FShowing) {
    return FileNameEdt->Text();
  }
  return FSelectedFiles.empty() ? std::string() : FSelectedFiles.front();
}

void TPTFrmOpenDlg::SetFilename(const std::string& Name) {
  // The flag spans the change so that the name box's OnChange does not take the form's own text
  // for typing.
  FSettingName = true;
  FileNameEdt->SetText(Name);
  FSettingName = false;
}

void TPTFrmOpenDlg::GetSelectedFiles(TStrings* List) {
  List->Clear();
  for (const std::string& F : FSelectedFiles) {
    List->Add(F);
  }
}

// Frees the filter records but leaves the entries and their captions. Each slot is set to null
// right after its record is deleted, so a second call or a later removal of the entry finds no
// stale pointer.
void TPTFrmOpenDlg::ClearTypes() {
  if (!FileTypesCbx) {
    return;
  }
  TStrings* Items = FileTypesCbx->Items();
  for (int I = 0; I < Items->Count(); ++I) {
    delete Items->Objects(I);
    Items->SetObjects(I, nullptr);
  }
}

// Splits the text at the bars into caption and mask pairs. "Text|*.txt|All|*" gives four parts and
// two entries, "Text" with "*.txt" and "All" with "*". An empty text adds no entries.
void TPTFrmOpenDlg::SetFilter(const std::string& Text) {
  FFilter = Text;
  if (Text.empty()) {
    return;
  }
  std::vector<std::string> Parts;
  std::size_t Start = 0;
  while (true) {
    const std::size_t Bar = Text.find('|', Start);
    Parts.push_back(Text.substr(Start, Bar == std::string::npos ? std::string::npos : Bar - Start));
    if (Bar == std::string::npos) {
      break;
    }
    Start = Bar + 1;
  }
  for (std::size_t I = 0; I < Parts.size(); I += 2) {
    // A last caption without a mask part gets an empty mask instead of reading past the end.
    const std::string Masks = I + 1 < Parts.size() ? Parts[I + 1] : std::string();
    // The type box holds the record as the entry's data value; ClearTypes deletes it.
    FileTypesCbx->Items()->AddObject(Parts[I], new TFilterItemRec(Masks));
  }
}

// Counts from 1, so the first type is 1; 0 means that there are no types or none is selected.
int TPTFrmOpenDlg::GetFilterIndex() {
  if (FileTypesCbx->Items()->Count() == 0) {
    return 0;
  }
  return FileTypesCbx->ItemIndex() + 1;
}

void TPTFrmOpenDlg::SetFilterIndex(int Index) {
  const int Count = FileTypesCbx->Items()->Count();
  if (Count == 0) {
    return;
  }
  if (Index >= 1 && Index <= Count) {
    FileTypesCbx->SetItemIndex(Index - 1);
    // The form runs the handler itself so that the list takes the chosen masks, just as when the
    // user picks a type.
    FileTypesCbxSelEndOk(FileTypesCbx);
  } else {
    FileTypesCbx->SetItemIndex(0);
  }
}

void TPTFrmOpenDlg::FileTypesCbxSelEndOk(TObject*) {
  // A typed mask such as "*.txt" is still in the name box while FUserFilter is set. Choosing a
  // type replaces that mask, so the box is emptied; this test has to come before FUserFilter is
  // cleared.
  if (!FUserFilter.empty()) {
    SetFilename("");
  }
  FUserFilter.clear();
  const int Index = FileTypesCbx->ItemIndex();
  if (Index >= 0) {
    auto* Rec = dynamic_cast<TFilterItemRec*>(FileTypesCbx->Items()->Objects(Index));
    // An entry without a filter record clears the list's filter.
    PTShellList1->SetFileFilter(Rec ? Rec->Masks : std::string());
  }
  if (FShowing) {
    DoOnTypeChanged();
  }
}

// Moves the list at once and also keeps the folder, because FormShow sets it again. With an empty
// value FormShow takes the folder from the given file name, or else the current directory.
void TPTFrmOpenDlg::SetInitialDir(const std::string& Dir) {
  FInitialDir = Dir;
  if (!Dir.empty()) {
    PTShellList1->Folder()->SetPathName(Dir);
  }
}

// The live position while the tree is shown, otherwise the stored one, which is negative after the
// tree was hidden.
int TPTFrmOpenDlg::GetFormSplitterPos() {
  return FOptions.Contains(ptofShowTree) ? PTSplitter1->Position() : FFormSplitterPos;
}

// A negative position is stored but never applied; ShowTree replaces it with 200 when the tree
// next appears.
void TPTFrmOpenDlg::SetFormSplitterPos(int Position) {
  FFormSplitterPos = Position;
  if (FOptions.Contains(ptofShowTree) && Position >= 0) {
    PTSplitter1->SetPosition(Position);
  }
}

// ---- Events handed to the list and tree ------------------------------------------------------------------------------

TPTShAddItemEvent TPTFrmOpenDlg::GetOnAddListItem() const { return PTShellList1->OnAddItem; }
// These accessors pass handlers straight to the list or tree. The form keeps no copy, so setting
// one replaces whatever handler the control had.
void TPTFrmOpenDlg::SetOnAddListItem(TPTShAddItemEvent Value) { PTShellList1->OnAddItem = std::move(Value); }
TPTShAddItemEvent TPTFrmOpenDlg::GetOnAddTreeItem() const { return PTShellTree1->OnAddItem; }
void TPTFrmOpenDlg::SetOnAddTreeItem(TPTShAddItemEvent Value) { PTShellTree1->OnAddItem = std::move(Value); }
void TPTFrmOpenDlg::SetOnLvCustomDrawSh(TPTShLvCustomDrawEvent Value) {
  PTShellList1->OnCustomDrawSh = std::move(Value);
}
void TPTFrmOpenDlg::SetOnLvCustomDrawShEx(TPTShLvCustomDrawEvent Value) {
  PTShellList1->OnCustomDrawShEx = std::move(Value);
}
void TPTFrmOpenDlg::SetOnTvCustomDrawSh(TPTShTvCustomDrawEvent Value) {
  PTShellTree1->OnCustomDrawSh = std::move(Value);
}
void TPTFrmOpenDlg::SetOnTvCustomDrawShEx(TPTShTvCustomDrawEvent Value) {
  PTShellTree1->OnCustomDrawShEx = std::move(Value);
}

void TPTFrmOpenDlg::DoOnFormClose() {
  if (OnFormClose) {
    OnFormClose(this);
  }
}

void TPTFrmOpenDlg::DoOnFolderChanged() {
  if (OnFolderChanged) {
    OnFolderChanged(this);
  }
}

void TPTFrmOpenDlg::DoOnSelectionChanged() {
  if (OnSelectionChanged) {
    OnSelectionChanged(this);
  }
}

void TPTFrmOpenDlg::DoOnFormShow() {
  if (OnFormShow) {
    OnFormShow(this);
  }
}

void TPTFrmOpenDlg::DoOnTypeChanged() {
  if (OnTypeChanged) {
    OnTypeChanged(this);
  }
}

// ---- Showing and hiding ---------------------------------------------------------------------------------------------------

void TPTFrmOpenDlg::DoTranslation() {
  CancelBtn->SetCaption("Cancel");
  HelpBtn->SetCaption("&Help");
  UpOneLevelBtn->Hint = "Up One Level";
  CreateNewFolderBtn->Hint = "Create New Folder";
  ShowTreeBtn->Hint = "Show Tree (F12)";
  const char* ViewHint = "Contains commands for customizing this window.";
  ViewBtn->Hint = ViewHint;
  ViewMenu->SetHint(ViewHint);
  ReadOnlyChk->SetCaption("Open as &read-only");
  FileNameTxt->SetCaption("File &name:");
  ViewMenu->SetCaption("&View");
  struct TViewText {
    const char* Caption;
    const char* Hint;
  };
  const TViewText Texts[] = {{"Lar&ge Icons", "Displays items by using large icons."},
                             {"S&mall Icons", "Displays items by using small icons."},
                             {"&List", "Displays items in a list."},
                             {"&Details", "Displays information about each item in the window."}};
  // Both menus list their items in the order of Texts, because one index picks the caption and
  // hint for all three arrays.
  TMenuItem* Menu1[] = {LargeIconsItem, SmallIconsItem, ListItem, DetailsItem};
  TMenuItem* Menu2[] = {LargeIconsItem2, SmallIconsItem2, ListItem2, DetailsItem2};
  for (int I = 0; I < 4; ++I) {
    for (TMenuItem* Item : {Menu1[I], Menu2[I]}) {
      Item->SetCaption(Texts[I].Caption);
      Item->SetHint(Texts[I].Hint);
    }
  }
  PasteItem->SetCaption("&Paste");
  PasteItem->SetHint("Inserts the items you have copied or cut into the selected location.");
  NewMenu->SetCaption("Ne&w");
  NewMenu->SetHint("Contains commands for creating new items.");
  NewFolderItem->SetCaption("&Folder");
  NewFolderItem->SetHint("Creates a new, empty folder.");
  PropertiesItem->SetCaption("P&roperties");
  PropertiesItem->SetHint("Displays the properties of the selected items.");
}

void TPTFrmOpenDlg::AlignLabels() {
  // Moves only the left edge and keeps the right one. A control at 80 with width 200 that is moved
  // to 100 becomes 180 wide.
  auto Start = [](TControl* C, int Left) {
    const int Right = C->Left() + C->Width();
    C->SetBounds(Left, C->Top(), std::max(0, Right - Left), C->Height());
  };
  // Despite its name this is a horizontal position: the right edge of the wider of the two labels.
  // The boxes share it so that they line up.
  const int Bottom =
      std::max(FileNameTxt->Left() + FileNameTxt->Width(), FilesOfTypeTxt->Left() + FilesOfTypeTxt->Width());
  for (TControl* C : std::initializer_list<TControl*>{FileNameEdt, FileNameCbx, FileTypesCbx, ReadOnlyChk}) {
    Start(C, Bottom + 8);
  }
  Start(PTShellCombo1, LookInTxt->Left() + LookInTxt->Width() + 8);
}

// Settles looks, texts and starting folder before the window reports anything. The captions must
// be set before AlignLabels, which measures the labels, and FShowing is set late so that filling
// the list raises no selection or folder events.
void TPTFrmOpenDlg::FormShow(TObject*) {
  TPTBusyCursor Busy;
  Font()->SetName("MS Sans Serif");
  // With the extended interface the Down key opens the closed list instead of changing the type
  // unseen.
  SendMessage(FileTypesCbx->Handle(), CB_SETEXTENDEDUI_MSG, TRUE, 0);
  if (!FOptions.Contains(ptofAllowTree)) {
    ShowTreeBtn->SetVisible(false);
    // Closes the gap that the hidden tree button leaves.
    ViewBtn->SetLeft(ShowTreeBtn->Left());
  }
  int Lowest = 0;
  for (int I = 0; I < Panel1->ControlCount(); ++I) {
    TControl* C = Panel1->Controls(I);
    if (C->Visible()) {
      Lowest = std::max(Lowest, C->Top() + C->Height());
    }
  }
  // Shrinks the panel to its lowest visible control, so hiding the read-only box or the help
  // button can give its room to the list. The LayOut call further down then uses the panel's new
  // position.
  Panel1->SetHeight(Lowest + 4);
  // The read-only box starts unchecked and its option tells how it ended, never how an earlier run left it.
  ReadOnlyChk->SetChecked(false);
  FOptions.Exclude(ptofReadOnly);
  PTSetDialogGlyph(UpOneLevelBtn, TPTDialogGlyph::UpOneLevel);
  PTSetDialogGlyph(ShowDesktopBtn, TPTDialogGlyph::Desktop);
  PTSetDialogGlyph(CreateNewFolderBtn, TPTDialogGlyph::NewFolder);
  PTSetDialogGlyph(ShowTreeBtn, TPTDialogGlyph::Tree);
  PTSetDialogGlyph(ViewBtn, TPTDialogGlyph::View);
  DoTranslation();
  AlignLabels();
  if (FOptions.Contains(ptofShowTree)) {
    ShowTree(true);
  }
  // Without an initial folder, a path in the name box supplies it: "/home/a.txt" opens "/home" and
  // leaves "a.txt" in the box, and "/a.txt" opens "/". A bare name gives no folder, so the current
  // directory is used.
  std::string Folder = FInitialDir;
  if (Folder.empty()) {
    const std::string Name = FileNameEdt->Text();
    const std::size_t Slash = Name.rfind('/');
    if (Slash != std::string::npos) {
      Folder = Slash == 0 ? std::string("/") : Name.substr(0, Slash);
      if (Slash + 1 < Name.size()) {
        SetFilename(Name.substr(Slash + 1));
      }
    }
  }
  if (Folder.empty()) {
    Folder = GetCurrentDir();
  }
  PTShellList1->Folder()->SetPathName(Folder);  // the linked combo or tree follows
  LayOut();
  // Until the user types, a file selected in the list may answer for the name box.
  FNameFromSelection = true;
  FShowing = true;
  // The user types a name first, as in the desktop's own file dialogs: a name given to start with is selected, so
  // that what is typed replaces it.
  SetActiveControl(FileNameCbx->Visible() ? static_cast<TWinControl*>(FileNameCbx) : FileNameEdt);
  if (FileNameEdt->Visible()) {
    FileNameEdt->SelectAll();
  }
  DoOnFormShow();
}

void TPTFrmOpenDlg::FormHide(TObject*) {
  // Cleared before the event, so that an OnFormClose handler calling GetFilename gets the accepted
  // file, not the text of the name box.
  FShowing = false;
  DoOnFormClose();
}

// ---- Name box and list selection ---------------------------------------------------------------------------------------

void TPTFrmOpenDlg::ListSelectionChanged() {
  if (!FShowing) {
    return;
  }
  std::vector<std::string> Names;
  TListItems* Items = PTShellList1->Items();
  TListItem* First = PTShellList1->Selected();
  const bool Several = PTShellList1->SelCount() > 1;
  // Starts at the first selected entry, since none before it can be selected; with no selection
  // the loop does not run.
  for (int I = First ? First->Index() : Items->Count(); I < Items->Count(); ++I) {
    TListItem* Item = Items->Item(I);
    if (!Item->Selected() || !PTShellList1->ItemHasData(Item)) {
      continue;
    }
    TPTShListData* Data = PTShellList1->GetDataFromItem(Item);
    // Folders never enter the name box. When the selection holds nothing but folders, Names stays
    // empty and the earlier text remains.
    if (Data->GetAttributes() & SFGAO_FOLDER) {
      continue;
    }
    Names.push_back(Data->GetDisplayName());
    if (!Several) {
      break;
    }
  }
  // Several names are quoted and separated by spaces, as in "a.txt" "b.txt", so names containing
  // spaces stay apart. A file selected together with a folder counts as one name and gets no
  // quotes.
  if (Names.size() >= 2) {
    std::string Text;
    for (const std::string& N : Names) {
      Text += (Text.empty() ? "\"" : " \"") + N + "\"";
    }
    SetFilename(Text);
  } else if (Names.size() == 1) {
    SetFilename(Names.front());
  }
  // The selection speaks for the name box again, even if something was typed before.
  FNameFromSelection = true;
  DoOnSelectionChanged();
}

void TPTFrmOpenDlg::ViewBtnClick(TObject* Sender) {
  auto* C = dynamic_cast<TComponent*>(Sender);
  // The tag of a menu item is the view style itself, 0 to 3. Other senders give -1 or a tag
  // outside that range and change nothing.
  const NativeInt Tag = C ? C->Tag() : -1;
  if (Tag < 0 || Tag > 3) {
    return;
  }
  PTShellList1->SetViewStyle(static_cast<TViewStyle>(Tag));
  for (TMenuItem* Item : {LargeIconsItem, SmallIconsItem, ListItem, DetailsItem, LargeIconsItem2, SmallIconsItem2,
                          ListItem2, DetailsItem2}) {
    // Matching items in the two menus share a tag, so both show the same check mark.
    Item->SetChecked(Item->Tag() == Tag);
  }
}

// ---- Tree pane ---------------------------------------------------------------------------------------------------------

void TPTFrmOpenDlg::ShowTree(bool Show) {
  const int Bar = PTSplitter1->SplitterWidth();
  if (Show) {
    const bool Linked = PTShellTree1->ShellList() != nullptr;
    if (Linked && PTSplitter1->Position() > -Bar) {
      return;
    }
    ShowTreeBtn->SetDown(true);
    // If linking the tree fails with an exception, the button comes up again, so it does not claim
    // a tree that is not there.
    TScopeGuard Undo([this] { ShowTreeBtn->SetDown(false); });
    if (!Linked) {
      TPTBusyCursor Busy;
      // The tree goes to the list's folder before the two are linked. Its OnChange tests for that
      // link, so this move does not empty the name box.
      PTShellTree1->SetSelectedFolder(PTShellList1->Folder());
      PTShellCombo1->SetShellList(nullptr);
      PTShellCombo1->SetShellTree(PTShellTree1);
      PTShellTree1->SetShellList(PTShellList1);
      PTSplitter1->SetPane1MinSize(4);
    }
    // A stored position is used if there is one. Hiding stores a negative value, so a tree hidden
    // and shown again comes back at 200 unless SetFormSplitterPos was called in between.
    PTSplitter1->SetPosition(FFormSplitterPos >= 0 ? FFormSplitterPos : 200);
    Undo.Release();
    FOptions.Include(ptofShowTree);
    PTShellTree1->TabStop = true;
  } else {
    ShowTreeBtn->SetDown(false);
    // The focus must not stay in a pane that is going out of view.
    if (PTShellTree1->Focused() && PTShellList1->CanFocus()) {
      PTShellList1->SetFocus();
    }
    PTShellTree1->TabStop = false;
    if (PTShellTree1->ShellList()) {
      PTShellTree1->SetShellList(nullptr);
    }
    if (PTShellCombo1->ShellTree()) {
      PTShellCombo1->SetShellTree(nullptr);
    }
    PTShellCombo1->SetShellList(PTShellList1);
    // The minimum of 4 set while showing is lowered first, to make room for the negative position
    // that follows.
    PTSplitter1->SetPane1MinSize(-Bar);
    PTSplitter1->SetPosition(-Bar);
    FFormSplitterPos = -Bar;
    FOptions.Exclude(ptofShowTree);
  }
  if (PTShellList1->Visible() && PTShellList1->HandleAllocated()) {
    // Whether the list leaves out folders depends on its link to the tree, so its entries are
    // built anew after the link changes.
    PTShellList1->FillItems();
  }
}

// ---- Keys and messages -----------------------------------------------------------------------------------------------

void TPTFrmOpenDlg::KeyDown(Word& Key, TShiftState Shift) {
  // Keys pressed with any modifier are left alone, so Alt+F4 does not reach the F4 case. Setting
  // Key to 0 marks a key as used up.
  TForm::KeyDown(Key, Shift);
  if (!Shift.Empty()) {
    return;
  }
  switch (Key) {
    case VK_F4:
      if (PTShellCombo1->DroppedDown()) {
        // Closing the list by F4 accepts the highlighted folder. The index is read after the list
        // has closed, and an entry without data leads nowhere.
        PTShellCombo1->SetDroppedDown(false);
        PTShellList1->SetFocus();
        const int Index = PTShellCombo1->ItemIndex();
        if (Index >= 0) {
          if (TPTShComboData* Data = PTShellCombo1->GetShComboData(Index)) {
            PTShellCombo1->GetSelectedFolder()->SetIdList(Data->AbsPidl());
          }
        }
      } else {
        PTShellCombo1->SetDroppedDown(true);
      }
      Key = 0;
      break;
    case VK_F5:
      // Refills the folder controls except the one that has the focus; the tree takes part only
      // while it is linked to the list.
      if (!PTShellCombo1->Focused()) {
        PTShellCombo1->FillItems();
      }
      if (!PTShellList1->Focused()) {
        PTShellList1->FillItems();
      }
      if (PTShellTree1->ShellList() == PTShellList1 && !PTShellTree1->Focused()) {
        PTShellTree1->FillItems();
      }
      Key = 0;
      break;
    case VK_F12:
      // Where the tree is not allowed, the key is left unused for others.
      if (FOptions.Contains(ptofAllowTree)) {
        ShowTree(!FOptions.Contains(ptofShowTree));
        Key = 0;
      }
      break;
    default: break;
  }
}

void TPTFrmOpenDlg::Dispatch(TMessage& Message) {
  if (Message.Msg == AM_VIEWMENU) {
    const int X = static_cast<short>(LOWORD(Message.LParam));
    const int Y = static_cast<short>(HIWORD(Message.LParam));
    ViewPopupMenu->Popup(X, Y);
    // The button stayed down for the menu and is raised here, as the mouse handler only posts the
    // message.
    ViewBtn->SetDown(false);
    ViewBtn->Invalidate();
    return;
  }
  // Without an OnHelp handler the message goes on to the form's normal handling.
  if (Message.Msg == WM_HELP && OnHelp) {
    OnHelp(this);
    Message.Result = TRUE;
    return;
  }
  TForm::Dispatch(Message);
}

// ---- Closing and typed names -------------------------------------------------------------------------------------------

void TPTFrmOpenDlg::FormCloseQuery(TObject*, bool& CanClose) {
  CanClose = true;
  // Cancelling closes at once, whatever the name box holds.
  if (ModalResult != mrOk) {
    return;
  }
  const std::string Text = FileNameEdt->Text();
  try {
    if (PTHasWildcardName(Text)) {
      // Set before the calls that can throw; a mask only changes what is listed and never ends the
      // window.
      CanClose = false;
      std::string Folder;
      std::string Mask;
      PTSplitTypedName(Text, Folder, Mask);
      // The folder part only navigates: a part that names no folder is no file to ask about or to return.
      std::string Path;
      if (!Folder.empty() && PTCombineTypedPath(CurrentFolder(), Folder, Path) && !Path.empty() &&
          IsShellFolder(Path)) {
        OpenFolder(Path);
      }
      // Drops the files of an earlier attempt, so a later cancel does not leave them as the
      // answer.
      FSelectedFiles.clear();
      ApplyUserFilter(Mask);
      SetFilename(Mask);
      FileNameEdt->SelectAll();
      return;
    }
    CanClose = ParseInputString(Text);
  } catch (const Exception& E) {
    // A folder that cannot be opened is reported; the window stays so that nothing typed is lost.
    FSelectedFiles.clear();
    CanClose = false;
    MessageBox(Handle(), E.Message().c_str(), Caption().c_str(), MB_OK | MB_ICONWARNING);
  }
}

// Hands the text to the parser together with the form, the options, the default extension and the
// masks of the selected type. The parser writes the accepted files straight into FSelectedFiles,
// and its result tells whether the window may close.
bool TPTFrmOpenDlg::ParseInputString(const std::string& Text) {
  TPTTypedNameParser Parser(*this);
  Parser.Options = FOptions;
  Parser.DefaultExt = FDefaultExt;
  const int Index = FileTypesCbx->ItemIndex();
  if (Index >= 0) {
    if (auto* Rec = dynamic_cast<TFilterItemRec*>(FileTypesCbx->Items()->Objects(Index))) {
      Parser.TypeMasks = Rec->Masks;
    }
  }
  const bool Accepted = Parser.Parse(Text, FSelectedFiles);
  // The parser works on its own copy of the options and may change them, so they are taken back
  // even when the name is refused.
  FOptions = Parser.Options;
  return Accepted;
}

void TPTFrmOpenDlg::ApplyUserFilter(const std::string& Mask) {
  // Remembered so that FileTypesCbxSelEndOk knows a typed mask is in force and must be cleared out
  // of the name box.
  FUserFilter = Mask;
  PTShellList1->SetFileFilter(Mask);
  PTShellList1->FillItems();
}

std::string TPTFrmOpenDlg::CurrentFolder() { return WithoutTrailingSlash(PTShellList1->Folder()->GetPathName()); }

// True only for a path that the shell can resolve and that is a directory on disk. The item list
// serves just as proof and is freed at once.
bool TPTFrmOpenDlg::IsShellFolder(const std::string& Path) {
  LPITEMIDLIST List = nullptr;
  if (FAILED(ShellGetIdListFromPath(Path, List)) || !List) {
    return false;
  }
  ShellMemFree(List);
  const DWORD Attributes = GetFileAttributes(Path.c_str());
  // The failure value has all bits set, the directory bit among them, so it must be ruled out
  // before that bit is tested.
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Binds to the folder before moving the list, so a folder that cannot be opened raises an error
// while the list still shows the old one. FormCloseQuery catches that error and reports it.
void TPTFrmOpenDlg::OpenFolder(const std::string& Path) {
  LPITEMIDLIST List = nullptr;
  HRESULT Hr = ShellGetIdListFromPath(Path, List);
  IShellFolder_NRC* Folder = nullptr;
  if (SUCCEEDED(Hr)) {
    Hr = ShellGetFolderFromIdList(List, Folder);
  }
  if (FAILED(Hr) || !Folder) {
    // Freed before the raise, because nothing after it would run.
    ShellMemFree(List);
    PTShRaiseSysError(Hr);
  }
  // The folder object was needed only to prove that the folder opens.
  Folder->Release();
  PTShellList1->Folder()->SetIdList(List);
  ShellMemFree(List);
  FileNameEdt->SelectAll();
}

// Unlike OpenFolder, this does not first test that the folder can be opened, and it leaves the
// text selection in the name box alone.
void TPTFrmOpenDlg::MoveToFolder(const std::string& Folder) { PTShellList1->Folder()->SetPathName(Folder); }

// Supplies the full path of the selected file in place of the text in the name box, which may show
// only a display name. It answers false once the user has typed, so typed text wins over a
// selection that is still highlighted.
bool TPTFrmOpenDlg::NameFromSelection(std::string& Path) {
  if (!FNameFromSelection) {
    return false;
  }
  TListItem* Item = PTShellList1->Selected();
  if (!Item || !PTShellList1->ItemHasData(Item)) {
    return false;
  }
  TPTShListData* Data = PTShellList1->GetDataFromItem(Item);
  // Only a file can be the answer; a selected folder leaves the typed name in force.
  if (Data->GetAttributes() & SFGAO_FOLDER) {
    return false;
  }
  Path = Data->GetPathName();
  return !Path.empty();
}

// Looks for a list entry by display name. An exact match wins at once, even after looser matches
// were seen; otherwise the first TextSameText match is returned, and Ambiguous tells that there
// was at least one more. Null means no match.
TListItem* TPTFrmOpenDlg::FindItem(const std::string& Name, bool& Ambiguous) {
  Ambiguous = false;
  TListItem* Found = nullptr;
  TListItems* Items = PTShellList1->Items();
  for (int I = 0; I < Items->Count(); ++I) {
    TListItem* Item = Items->Item(I);
    if (!PTShellList1->ItemHasData(Item)) {
      continue;
    }
    const std::string Caption = PTShellList1->GetDataFromItem(Item)->GetDisplayName();
    if (Caption == Name) {
      Ambiguous = false;
      return Item;
    }
    if (TextSameText(Caption, Name, TTextEncoding::Detect)) {
      if (Found) {
        Ambiguous = true;
      } else {
        Found = Item;
      }
    }
  }
  return Found;
}

int TPTFrmOpenDlg::FindListItems(const std::string& Name, std::string& FirstPath) {
  bool Ambiguous = false;
  TListItem* Item = FindItem(Name, Ambiguous);
  if (!Item) {
    return 0;
  }
  FirstPath = PTShellList1->GetDataFromItem(Item)->GetPathName();
  // 2 stands for more than one, not for a count: three loose matches also give 2, while an exact
  // match gives 1 whatever else resembles it. FirstPath is left untouched when the result is 0.
  return Ambiguous ? 2 : 1;
}

void TPTFrmOpenDlg::FocusFirstListItem(const std::string& Name) {
  bool Ambiguous = false;
  if (TListItem* Item = FindItem(Name, Ambiguous)) {
    // With multiple selection allowed, earlier entries would otherwise stay selected next to the
    // one found.
    PTShellList1->ClearSelection();
    Item->SetSelected(true);
    PTShellList1->SetItemFocused(Item);
    if (PTShellList1->CanFocus()) {
      PTShellList1->SetFocus();
    }
  }
}

// Replacing and creating are yes or no questions; every other kind is a plain notice with an OK
// button. The caller gets the message box's own result, so it has to compare it with IDYES or
// IDNO.
int TPTFrmOpenDlg::Ask(TPTTypedNameMessage Kind, const std::string& Text) {
  UINT Flags = MB_OK | MB_ICONWARNING;
  if (Kind == TPTTypedNameMessage::Replace) {
    Flags = MB_YESNO | MB_ICONWARNING;
  } else if (Kind == TPTTypedNameMessage::Create) {
    Flags = MB_YESNO | MB_ICONQUESTION;
  }
  return MessageBox(Handle(), Text.c_str(), Caption().c_str(), Flags);
}
