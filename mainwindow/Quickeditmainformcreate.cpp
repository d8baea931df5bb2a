// The main window's construction and its set-up when the layout has been read.
#include "mainwindow/Quickeditmainform.h"

#include "core/Mainsetup.h"
#include "core/Parserclass.h"
#include "core/Prgclass.h"
#include "core/Splashstatus.h"
#include "core/Volatileclass.h"
#include "core/Windowcontrol.h"
#include "core/Zodir.h"
#include "mainwindow/Browserpane.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Linkspane.h"
#include "mainwindow/Previewcopies.h"
#include "platform/win/ApplicationIcon.h"
#include "platform/win/Modules.h"
#include "mainwindow/Programimages.h"
#include "mainwindow/Openedpane.h"
#include "mainwindow/Resultspane.h"
#include "mainwindow/Shellpane.h"
#include "mainwindow/Structurepane.h"

#include "editor/Easyeditgutter.h"
#include "platform/classes/Registry.h"
#include "platform/controls/Menus.h"
#include "platform/win/ShlObj.h"
#include "toolbars/Tb2dockpositions.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

TZUBQEForm* ZUBQEForm = nullptr;

namespace {

// The interface settings, where the toolbar positions are kept.
constexpr char INTERFACE_KEY[] = "Software\\Palvane\\ZUB Quillon v4\\Editor\\Interface";
// The recent-files list under the current user.
constexpr char RECENT_FILES_KEY[] = "Software\\Palvane\\ZUB Quillon v4\\Editor\\Reopen";
constexpr int RECENT_FILES_COUNT = 15;

// The hints of the tag items and of the tag inserter's option items.
const std::pair<const char*, const char*> TagHints[] = {
    {"TagsStartTag", "Start tag."},
    {"TagsEndTag", "Close/end tag."},
    {"TagsBold", "Render as bold text style."},
    {"TagsItalic", "Render as italic text style."},
    {"TagsUnderline", "Deprecated in HTML 4.01. Render underlined text."},
    {"TagsA", "Anchor."},
    {"TagsBlockquote", "Specify a long block-level quotation. Use \"q\" for a short inline quotation."},
    {"TagsBreak", "Forcibly break (end) the current line of text."},
    {"TagsBreakAndNewline", "Forcibly break (end) the current line of text."},
    {"TagsCenter", "Deprecated in HTML 4.01. Center text."},
    {"TagsComment", "Enclose comment text that is not rendered."},
    {"TagsHorizontalRule", "Horizontal rule."},
    {"TagsParagraph", "Start a new paragraph. Insert with optional end tag."},
    {"TagsFormsFORM", "Use to contain an interactive form. HTML 4.01 requires \"action\" attribute."},
    {"TagsFormsINPUT", "Specify a field (usually in a form), such as a textbox, checkbox, or radio button field."},
    {"TagsFormsOPTION", "Specify a selectable choice in a \"select\" tag. Insert with optional end tag."},
    {"TagsFormsSELECT", "Option selector. Must contain at least one \"option\" element."},
    {"TagsFormsTEXTAREA", "Multi-line text field."},
    {"TagsFramesFRAMESET", "Specify the layout of frames in the main user window in terms of rectangular subspaces."},
    {"TagsFramesFRAME", "Define the contents and appearance of a single frame in a frameset."},
    {"TagsFramesIFRAME", "Inline subwindow (floating frame)."},
    {"TagsFramesNOFRAMES", "Specify content to display when frames are not used or available."},
    {"TagsHeadingsH1", "Heading 1. Most important heading (largest heading font)."},
    {"TagsHeadingsH2", "Heading 2."},
    {"TagsHeadingsH3", "Heading 3."},
    {"TagsHeadingsH4", "Heading 4."},
    {"TagsHeadingsH5", "Heading 5."},
    {"TagsHeadingsH6", "Heading 6. Least important heading (smallest heading font)."},
    {"TagsListsOL", "Ordered (numbered) list."},
    {"TagsListsUL", "Unordered (bulleted) list."},
    {"TagsListsLI", "Specify a list item in a list. Insert with optional end tag."},
    {"TagsListsDD", "Definition description."},
    {"TagsListsDT", "Definition term."},
    {"TagsListsMENU", "Deprecated in HTML 4.01. You should use a &quot;ul&quot; list instead."},
    {"TagsMediaAPPLET", "Deprecated in HTML 4.01. Insert Java applet."},
    {"TagsMediaBGSOUND", "Play music or sound (Internet Explorer specific)."},
    {"TagsMediaEMBED", "Embed an object (not an HTML 4.01 element)."},
    {"TagsMediaIMG", "Embed an image."},
    {"TagsMediaOBJECT", "Insert a generic embedded object."},
    {"TagsMetaAuthor", "Author metainformation."},
    {"TagsMetaCopyright", "Copyright metainformation."},
    {"TagsMetaCSS1", "Specify the default style sheet language as text/css."},
    {"TagsMetaCSS2", "Specify the default style sheet language as text/css2."},
    {"TagsMetaDescription", "Description metainformation. Used by many search engines when indexing a site."},
    {"TagsMetaKeywords", "Keyword metainformation. Used by many search engines when indexing a site."},
    {"TagsMetaRSACiRating",
     "Content rating metainformation. Used to rate a document's content (see http://www.icra.org/)"},
    {"TagsTablesTABLE", "Insert a table."},
    {"TagsTablesTR", "Specify a table row to contain table cells."},
    {"TagsTablesTH", "Table header cell. Usually rendered in bold with a center alignment."},
    {"TagsTablesTD", "Table data cell."},
    {"TagsTablesCAPTION", "Describe the nature of a table. Use immediately after the \"table\" start tag."},
    {"TagsTablesTHEAD", "Use to contain table header rows."},
    {"TagsTablesTBODY", "Use to contain table body rows."},
    {"TagsTablesTFOOT", "Use to contain table footer rows."},
    {"TagsTextACRONYM", "Indicate an acronym (e.g., WAC, radar, etc.)."},
    {"TagsTextBIG", "Render text in a \"big\" text style."},
    {"TagsTextBLINK", "Blink or flash text (Netscape specific)."},
    {"TagsTextCITE", "Specify a citation or a reference to other sources."},
    {"TagsTextCODE", "Specify a fragment of computer code."},
    {"TagsTextDEL", "Specify deleted text."},
    {"TagsTextDFN", "Indicate that this is the defining instance of the enclosed term."},
    {"TagsTextEM", "Indicate emphasis. Use \"strong\" to indicate stronger emphasis."},
    {"TagsTextINS", "Specify inserted text."},
    {"TagsTextKBD", "Specify text to be entered by the user."},
    {"TagsTextQ", "Specify a short inline quotation. Use \"blockquote\" for a long quotation."},
    {"TagsTextS", "Deprecated in HTML 4.01. Render strike-through style text (same as \"strike\")."},
    {"TagsTextSAMP", "Specify sample output from programs, scripts, etc."},
    {"TagsTextSMALL", "Render text in a \"small\" text style."},
    {"TagsTextSTRIKE", "Deprecated in HTML 4.01. Render strike-through style text (same as \"s\")."},
    {"TagsTextSTRONG", "Indicate stronger emphasis. Use \"em\" to indicate weaker emphasis."},
    {"TagsTextSUB", "Render text as subscript (smaller and slightly lowered)."},
    {"TagsTextSUP", "Render text as superscript (smaller and slightly raised)."},
    {"TagsTextTT", "Render as teletype or monospaced font. For example, use for computer output."},
    {"TagsTextVAR", "Specify an instance of a variable or program argument."},
    {"TagsTextFONT", "Deprecated in HTML 4.01. Change font."},
    {"OptionsTagInserterEdit", "Edit the configuration file to make your own changes to the Tag Inserter."},
    {"OptionsTagInserterReload", "Delete the Tag Inserter and recreate it to reread its configuration."},
};

// Split ratios outside this range are taken as the nearest sensible value.
constexpr float MinSplitRatio = 0.05f;
constexpr float MaxSplitRatio = 0.95f;
constexpr float LowSplitRatio = 0.1f;
constexpr float HighSplitRatio = 0.9f;
constexpr int MinSplitWidth = 50;
constexpr int MinResultsHeight = 150;
constexpr int BookmarkCount = 10;
// Interface "Flags2V45" bit that shows the engine's program export and import items.
constexpr TFlagBit<InterfaceFlags2V45Tag> DeveloperItems{0x4000};

// Brings a stored split ratio into range; true when it changed.
float CorrectedSplitRatio(float& Ratio) {
  if (Ratio < MinSplitRatio) {
    Ratio = LowSplitRatio;
  } else if (Ratio > MaxSplitRatio) {
    Ratio = HighSplitRatio;
  }
  return Ratio;
}

// A first start has no stored bounds: the main window takes most of the work area, centred, as desktop editors
// open, and never less than the default bounds. They are the normal bounds from then on. The results area grows
// with the window (three tenths of its height, never less than the default), so that a results page with its own
// bars, such as the Links page, still shows rows of its list.
void FirstStartBounds(interfaceclass& I, volatileclass& V, const TRect& Area) {
  const int Width = std::min(static_cast<int>(Area.Width()), std::max(I.mainFormWidth, static_cast<int>(Area.Width()) * 17 / 20));
  const int Height = std::min(static_cast<int>(Area.Height()), std::max(I.mainFormHeight, static_cast<int>(Area.Height()) * 17 / 20));
  I.mainFormLeft = static_cast<int>(Area.Left) + (static_cast<int>(Area.Width()) - Width) / 2;
  I.mainFormTop = static_cast<int>(Area.Top) + (static_cast<int>(Area.Height()) - Height) / 2;
  I.mainFormWidth = Width;
  I.mainFormHeight = Height;
  I.horzSplit1 = std::max(I.horzSplit1, Height * 3 / 10);
  V.normalLeft = I.mainFormLeft;
  V.normalTop = I.mainFormTop;
  V.normalWidth = Width;
  V.normalHeight = Height;
}

int SplitWidth(int Extent, float Ratio) {
  return std::max(MinSplitWidth, static_cast<int>(static_cast<float>(Extent) * Ratio));
}

// The hourglass for the rest of a scope.
class TCursorScope {
public:
  TCursorScope() : FSaved(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
  ~TCursorScope() { Screen->SetCursor(FSaved); }
  TCursorScope(const TCursorScope&) = delete;
  TCursorScope& operator=(const TCursorScope&) = delete;

private:
  TCursor FSaved;
};

}  // namespace

TZUBQEForm::TZUBQEForm(TComponent* AOwner) : TForm((RegisterLayoutClasses(), AOwner)) {
  // The shell's small-icon list is shared: the Opened list shows it but never frees it.
  SHFILEINFO Info;
  const auto List = SHGetFileInfo("", 0, &Info, sizeof(Info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  SystemImageList = new TImageList(this);
  SystemImageList->ShareImages = true;
  if (List != 0) {
    SystemImageList->SetHandle(static_cast<HIMAGELIST>(List));
  }
}

void TZUBQEForm::Loaded() {
  TForm::Loaded();
  // The layout is read (before OnCreate): the areas take their components.
  Links = std::make_unique<TLinksPane>(*this);
  Results = std::make_unique<TResultsPane>(*this);
  for (int I = 0; I < static_cast<int>(Shells.size()); ++I) {
    Shells[I] = std::make_unique<TShellPane>(*this, I);
  }
  Browser = std::make_unique<TBrowserPane>(*this);
  Opened = std::make_unique<TOpenedPane>(*this);
  Structure = std::make_unique<TStructurePane>(*this);
  DocumentTabs = std::make_unique<TDocumentTabs>(*this);
}

void TZUBQEForm::BeforeDestruction() {
  // Before the components go: the tab sets refer to the tab controls.
  if (DocumentTabs) {
    DocumentTabs->ForgetTabSets();
  }
  TForm::BeforeDestruction();
}

TZUBQEForm::~TZUBQEForm() {
  UnregisterServices();
  // The desktop stops showing the icon this window owns.
  if (ApplicationIcon && GetApplicationIcon() == ApplicationIcon->Handle()) {
    SetApplicationIcon(0);
  }
  if (ZUBQEForm == this) {
    ZUBQEForm = nullptr;
  }
}

void TZUBQEForm::AfterConstruction() {
  ZUBQEForm = this;
  TForm::AfterConstruction();
}

void TZUBQEForm::UnregisterServices() {
  if (!FServicesRegistered) {
    return;
  }
  FServicesRegistered = false;
  ResetWindowControlHooks();
  if (HasMainWindow() && &MainWindow() == this) {
    SetMainWindowServices(nullptr);
  }
  if (GetMainWindowMessageBox() == this) {
    SetMainWindowMessageBox(nullptr);
  }
}

void TZUBQEForm::FormCreate(TObject*) {
  SplashStatus("Entering main form constructor...");
  TabChangeGuard = false;
  SetMainWindowServices(this);
  SetMainWindowMessageBox(this);
  // The core's busy guards put a control's text back (the caption the drag-and-drop window's progress replaced).
  WindowControlHooks Hooks;
  Hooks.GetControlText = [](TControl* Control, std::string& Text) {
    Text = Control->Caption();
    return true;
  };
  Hooks.SetControlText = [](TControl* Control, const std::string& Text) {
    Control->SetCaption(Text);
    return true;
  };
  SetWindowControlHooks(Hooks);
  FServicesRegistered = true;
  if (!prg || !prg->interface || !prg->volatileState) {
    return;
  }
  // The preview copies a killed run left beside the documents it showed.
  (void)PreviewCopies::RemoveLeftCopies();
  interfaceclass* I = prg->interface;
  if (!I->mainFormBoundsStored) {
    FirstStartBounds(*I, *prg->volatileState, Screen->WorkAreaRect());
  }
  (void)PlaceFormOnScreen(this, I->mainFormLeft, I->mainFormTop, I->mainFormWidth, I->mainFormHeight);  // 0
  SetUpSpellChecker();
  // The main function turns redrawing on again after start-up.
  Zodir::BeginControlUpdate(Handle());
  const TCursorScope Busy;
  SetUpIcons();
  LineStyles = std::make_unique<TEasyLineStyles>(this);
  for (const auto& Pane : Shells) {
    Pane->RestoreSortColumn();
  }
  SplashStatus("Initializing editors and tab controls...");
  SetUpEditorsAndTabs();
  Application->OnHint = [this](TObject* Sender) { ApplicationHint(Sender); };
  Application->OnIdle = [this](TObject* Sender, bool& Done) { ApplicationIdle(Sender, Done); };
  Application->OnDeactivate = [this](TObject* Sender) { ApplicationDeactivate(Sender); };
  Application->OnActivate = [this](TObject* Sender) { ApplicationActivate(Sender); };
  Application->OnMinimize = [this](TObject* Sender) { ApplicationMinimize(Sender); };
  SplashStatus("Initializing syntax parsers...");
  (void)InitParsers(prg->volatileState->documentTypes);  // a failed definition leaves plain text, as documented
  SplashStatus("Initializing other properties...");
  SetUpMenusAndHints();
  SetUpTreesAndShell();
  (void)UpdateTabControls();  // reports an empty tab array itself
  // A missing list leaves the recent-files menus empty.
  (void)StringArrayStore::loadFromRegistry(&I->recentDocuments, HKEY_CURRENT_USER, RECENT_FILES_KEY,
                                           RECENT_FILES_COUNT);
  (void)FillFileFilterCombos(1);  // the filter list was loaded with the settings
  for (const auto& Pane : Shells) {
    Pane->RestoreFilter();
  }
  (void)BuildReopenMenus(&I->recentDocuments);  // a menu item that cannot be made only shortens the menu
  SetUpSizes();
  SetUpBookmarkMenus();
  if (I->flags.has(IF40::WasMaximized)) {
    SendMessage(Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  }
  TBRegLoadPositions(this, HKEY_CURRENT_USER, INTERFACE_KEY);
  RestoreMessageWindowHeight();
  prg->volatileState->layoutReady = 1;
  // A browser pane in the stored layout shows with the window; its browser starts after the first idle.
  Browser->Deferred = I->flags.has(IF40::WebBrowser);
  if (Browser->Deferred) {
    Browser->FitDocked();  // the stored positions may show it already, as narrow as it was stored
  }
  (void)ApplyViewSettings(VIEW_APPLY_SETTINGS | VIEW_NO_PREVIEW);  // the first layout pass has no caller to tell
  SplashStatus("Exiting main form constructor...");
}

namespace {

// The icon file for the system version recorded at start-up; null when that system shows none of ours.
const char* ApplicationIconFile(const OSVERSIONINFO& V) {
  const bool Nt = V.dwPlatformId == VER_PLATFORM_WIN32_NT;
  const bool Nt51 = V.dwMajorVersion > 5 || (V.dwMajorVersion == 5 && V.dwMinorVersion >= 1);
  if (Nt && Nt51) {
    return "applicationxp.ico";
  }
  if (Nt && V.dwMajorVersion == 5) {
    return "application.ico";
  }
  const bool Win410 = V.dwMajorVersion > 4 || (V.dwMajorVersion == 4 && V.dwMinorVersion >= 10);
  return !Nt && V.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && Win410 ? "application.ico" : nullptr;
}

}  // namespace

void TZUBQEForm::SetUpIcons() {
  if (const char* File = ApplicationIconFile(prg->volatileState->systemVersion)) {
    try {
      ApplicationIcon = std::make_unique<TIcon>();
      ApplicationIcon->LoadFromFile(JoinPath(prg->volatileState->programFolder, File).text);
      SetApplicationIcon(ApplicationIcon->Handle());
      SendMessage(Handle(), WM_SETICON, ICON_BIG, static_cast<LPARAM>(ApplicationIcon->Handle()));
    } catch (const std::exception&) {
      // A missing or unreadable icon file leaves the desktop's default icon.
      ApplicationIcon.reset();
    }
  }
  // The toolbars and menus show the program's own image strip.
  RegisterProgramImages();
  LoadToolbarImages(EditorImageList);
  for (TTBToolbar* Bar : {EditorMainMenu, EditorToolbar, SmallToolbar, Browser->WBToolbar}) {
    if (Bar != nullptr) {
      Bar->SetImages(EditorImageList);
    }
  }
  for (TTBPopupMenu* Popup : {EditorPopupMenu, GenericMemoPopup, ResultsPopupMenu}) {
    if (Popup != nullptr) {
      Popup->SetImages(EditorImageList);
    }
  }
  LoadButtonGlyphs(this);
}

void TZUBQEForm::SetUpSpellChecker() {
  LexiSpell = CreateMainSpellChecker(
      this, std::string(JoinPath(prg->volatileState->userDataFolder, "Dictionary").text),
      std::string(JoinPath(prg->volatileState->programFolder, "Dictionary").text),
      [this](TObject* Sender, int Id, std::string& Text) { SpellGetString(Sender, Id, Text); },
      [this](TObject* Sender) { LexiSpellCompleteCheck(Sender); });
  EngineSpellService = CreateEngineSpellService(LexiSpell);
}

void TZUBQEForm::SetUpEditorsAndTabs() {
  const std::pair<TEasyEdit*, int> Editors[] = {{DocumentTabs->EasyEdit1, EDITOR_DOCUMENT},
                                                {DocumentTabs->EasyEdit2, EDITOR_DOCUMENT},
                                                {Results->StructureEdit, EDITOR_STRUCTURE},
                                                {Structure->StructureEdit2, EDITOR_STRUCTURE},
                                                {ResultsMessageEdit, EDITOR_RESULTS_MESSAGE},
                                                {Results->ScratchPad1Edit, EDITOR_SCRATCH_PAD_1},
                                                {Results->ScratchPad2Edit, EDITOR_SCRATCH_PAD_2}};
  for (const auto& [Editor, Role] : Editors) {
    (void)SetupEditor(Editor, Role);  // every editor of the layout takes its role
  }
  CurrentEditor = DocumentTabs->EasyEdit1;
  DocumentTabs->MakeTabSets();
}

void TZUBQEForm::SetUpMenusAndHints() {
  const bool Developer = prg->interface->flags2.has(DeveloperItems);
  OptionsDeveloperItemsSep->SetVisible(Developer);
  OptionsHTMLConfigExportPrograms->SetVisible(Developer);
  OptionsHTMLConfigImportPrograms->SetVisible(Developer);
  (void)ApplySettings(APPLY_SKIN);  // the skin has no failure to report
  (void)SetupMenuBar(EditorMainMenu, SETUP_APPLY);  // a toolbar always takes the role
  EditorMenuBarDock->SetBoundLines(TTBDockBoundLines{blTop});
  for (const auto& [Name, Hint] : TagHints) {
    if (auto* Item = dynamic_cast<TTBCustomItem*>(FindComponent(Name))) {
      Item->SetHint(Hint);
    }
  }
}

void TZUBQEForm::SetUpTreesAndShell() {
  const std::pair<ZEZTree*, int> Trees[] = {{Results->ResultsTreeView, 1},
                                            {Results->StyleMessagesTreeView, 2},
                                            {Results->AccessibilityTreeView, 8},
                                            {Structure->StructureTree, TREEVIEW_STRUCTURE}};
  for (const auto& [Tree, Role] : Trees) {
    (void)SetupTreeView(Tree, Role);  // every tree of the layout takes its role
  }
  for (const auto& Pane : Shells) {
    Pane->ShowStoredFolder();
  }
}

void TZUBQEForm::SetUpSizes() {
  interfaceclass* I = prg->interface;
  PTOpenDialog->FormWidth = I->openDialogWidth;
  PTOpenDialog->FormHeight = I->openDialogHeight;
  PTSaveDialog->FormWidth = I->saveDialogWidth;
  PTSaveDialog->FormHeight = I->saveDialogHeight;
  Results->ResultsPanel->Constraints()->SetMinHeight(MinResultsHeight);
  Results->ResultsPanel->SetHeight(I->horzSplit1);
  // A few lines of the message's text, until the stored toolbar positions say how high the user made it.
  MessageToolWindow->SetClientAreaHeight(MessageWindowLinesHeight());
  SizesSetUp = true;
  const std::pair<TPanel*, int> Trees[] = {{Shells[0]->TreePanel, I->horzSplit2},
                                           {Shells[1]->TreePanel, I->horzSplit2Second}};
  for (const auto& [Panel, Size] : Trees) {
    if (Panel->Align() == alLeft) {
      Panel->SetWidth(Size);
    } else {
      Panel->SetHeight(Size);
    }
  }
  ResourcePanel->SetWidth(I->vertSplit1);
  DocumentTabs->ShowFirstOnly();
  Results->TagCountListView->SetWidth(
      SplitWidth(Results->StructureSheet->Width(), CorrectedSplitRatio(I->structureSplit)));
  Results->ScratchPad1Edit->SetWidth(
      SplitWidth(Results->ScratchSheet->Width(), CorrectedSplitRatio(I->scratchPadSplit)));
  Links->LinksListView->ReadOnly = true;
  Links->LinksListView->RowSelect = true;
  Browser->WebBrowserToolWindow->SetCaption("Web Browser Window");
  MessageToolWindow->SetCaption("Message Window");
  Structure->HideTreePage();
}

void TZUBQEForm::RestoreMessageWindowHeight() {
  // The stored positions size only windows in docks they may be dragged out of: the height chosen for the message
  // window, saved beside its positions, comes back here.
  TRegIniFile Ini(INTERFACE_KEY, KEY_READ);
  const int Stored = static_cast<int>(Ini.ReadInteger(MessageToolWindow->Name(), "ChosenClientHeight", 0));
  if (Stored >= MessageToolWindow->MinClientHeight && Stored <= Screen->Height()) {
    MessageToolWindow->SetClientAreaHeight(Stored);
  }
  MessageHeightRestored = true;
}

void TZUBQEForm::SetUpBookmarkMenus() {
  for (int I = 0; I < BookmarkCount; ++I) {
    const std::string Caption = "Bookmark &" + std::to_string(I);
    auto* Toggle = new TTBItem(this);
    Toggle->SetCaption(Caption);
    Toggle->SetTag(I);
    Toggle->SetShortCut(ShortCut(static_cast<Word>('0' + I), TShiftState{ssCtrl, ssShift}));
    Toggle->SetOnClick([this, I](TObject*) {
      if (CurrentEditor) {
        CurrentEditor->GetEditSource()->ToggleBookMark(I, CurrentEditor->GetCurrentPosition());
      }
    });
    EditorPopupToggleBookmark->Add(Toggle);
    auto* Goto = new TTBItem(this);
    Goto->SetCaption(Caption);
    Goto->SetTag(I);
    Goto->SetShortCut(ShortCut(static_cast<Word>('0' + I), TShiftState{ssCtrl}));
    Goto->SetOnClick([this, I](TObject*) {
      if (CurrentEditor) {
        CurrentEditor->GetEditSource()->GoToBookmark(I);
      }
    });
    EditorPopupGotoBookmark->Add(Goto);
  }
  EditorPopupToggleBookmark->SetDropdownCombo(false);
  EditorPopupGotoBookmark->SetDropdownCombo(false);
  EditorPopupMenu->OnPopup = [this](TObject* Sender) { EditorPopupMenuPopup(Sender); };
}
