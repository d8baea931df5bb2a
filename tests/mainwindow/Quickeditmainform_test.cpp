// The main window laid out whole from its layout, its set-up, idle processing, hot key, message boxes, status bar
// and title.
#include "MainFormFixture.h"
#include "MainFormNames.h"

#include "core/Fileinfoclass.h"
#include "core/Mainwindowservices.h"
#include "core/Parserclass.h"
#include "core/Splashstatus.h"
#include "core/Errorreport.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Openedpane.h"
#include "mainwindow/Resultspane.h"
#include "mainwindow/Structurepane.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/Menus.h"
#include "platform/win/MessageBox.h"
#include "platform/win/RegistryStore.h"
#include "platform/win/ShlObj.h"

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Both loops use EXPECT, so one run reports every name that fails to resolve instead of stopping
// at the first, and the streamed name tells which one it was.
TEST_F(MainFormTest, EveryNamedComponentAndHandlerResolves) {
  for (const char* Name : MainFormComponentNames) {
    EXPECT_NE(Form->FindComponent(Name), nullptr) << Name;
  }
  for (const char* Name : MainFormHandlerNames) {
    EXPECT_NE(MethodAddress(TZUBQEForm::StaticClass(), Name), nullptr) << Name;
  }
  // The focus starts in the first editor, the one CurrentEditor also points to after creation.
  EXPECT_EQ(Form->ActiveControl(), Form->DocumentTabs->EasyEdit1);
  // The status text takes the room the other panels leave; the document's encoding shows at the right end.
  TStatusPanels* Panels = Form->StatusBar->Panels();
  // An ASSERT, because the lines below index panels 0 to 4 and would reach past the end of a
  // shorter list.
  ASSERT_EQ(Panels->Count(), 5);
  // Panel 3 gets the remainder: with a client width of 800 and the other four panels adding up to
  // 300, it must be 500 wide.
  EXPECT_EQ(Panels->Items(3)->Width(), Form->StatusBar->ClientWidth() - Panels->Items(0)->Width() -
                                           Panels->Items(1)->Width() - Panels->Items(2)->Width() -
                                           Panels->Items(4)->Width());
  EXPECT_EQ(Panels->Items(4)->Width(), 90);
  EXPECT_EQ(Form->Results->ResultsPageControl->PageCount(), 7);
  EXPECT_EQ(Form->ResourcePageControl->PageCount(), 5);
}

// The shell's icon list is made before the layout is read; the Opened list, which the layout makes, must still
// get it.
// The commands of the menus, toolbars and popups carry their captions and keys as the window's layout gives them
// (the Tags menu has its own table); a key of nullptr is not checked, nor is a caption of nullptr.
TEST_F(MainFormTest, TheCommandsCarryTheirCaptionsAndKeys) {
  struct Command {
    const char* Name;
    const char* Caption;
    const char* Keys;
  };
  // An ampersand marks the letter underlined in a menu, so it is part of the compared text. The
  // same command can differ by place: ToolsValidate is "&Validate" while ValidateBtn is plain
  // "Validate". A command in several places has one row per component, so a changed caption may
  // need several rows changed.
  const Command Commands[] = {
      {"FileExit", "E&xit", nullptr},
      {"ViewRefreshMainWindow", "Refresh Main Window", nullptr},
      {"FileNew", "&New", nullptr},
      {"FileOpen", "&Open...", nullptr},
      {"FileClose", "&Close", nullptr},
      {"FileCloseAll", "C&lose All", nullptr},
      {"FileCloseComplete", "Close Co&mplete", nullptr},
      {"FileSave", "&Save", nullptr},
      {"EditorPopupSave", "&Save", nullptr},
      {"FileSaveAs", "Save &As...", nullptr},
      {"FileSaveAll", "Sa&ve All", nullptr},
      {"EditorPopupSaveAll", "Sa&ve All", nullptr},
      {"FileReload", "&Reload", nullptr},
      {"EditorPopupReload", "&Reload", nullptr},
      {"ViewNextDocument", "Ne&xt Document", nullptr},
      {"ViewPreviousDocument", "&Previous Document", nullptr},
      {"FileOpenFromTheWeb", "Open from the We&b...", nullptr},
      {"FileOpenFromTheWebBtn", "Open from the Web", nullptr},
      {"ToolsValidate", "&Validate", "F6"},
      {"EditorPopupValidate", "&Validate", nullptr},
      {"ResultsPopupValidateHTML", "&Validate", nullptr},
      {"ValidateBigBtn", "Validate", nullptr},
      {"ValidateBtn", "Validate", nullptr},
      {"ToolsValidateAll", "Validate &All", nullptr},
      {"OpenedValidateAll", "&Validate All", nullptr},
      {"ToolsValidateWithBatchWizard", "Validate with Batch &Wizard", "Shift+F6"},
      {"EditorPopupValidateWithWizard", "Validate with Wi&zard", nullptr},
      {"ResultsPopupValidateWithWizard", "Validate with Wi&zard", nullptr},
      {"ToolsValidateAllWithBatchWizard", "Validate All with Batch Wi&zard", nullptr},
      {"ToolsRevalidateLastDocument", "&Revalidate Last Document", nullptr},
      {"ToolsBatchWizard", "&Batch Wizard", nullptr},
      {"ToolsLowercase", "Quick &Lowercase", nullptr},
      {"ToolsUppercase", "Quick &Uppercase", nullptr},
      {"ToolsStrip", "Quick &Strip HTML Tags", nullptr},
      {"ToolsTemplate", "&Template", nullptr},
      {"ToolsQuote", "Quick &Quote Tool", nullptr},
      {"ToolsConvert", "&Convert Text File Format...", nullptr},
      {"EditorPopupLowercase", "Change to &Lowercase", nullptr},
      {"EditorPopupUppercase", "Change to &Uppercase", nullptr},
      {"EditUndoLastMajorChange", "Undo Last Major Change/Last Tool", nullptr},
      {"ResultsListRefresh", "&Refresh View", nullptr},
      {"ResultsListClear", "&Clear Results", nullptr},
      {"ResultsPopupCheckLinks", "&Check Links", nullptr},
      {"ResultsPopupStopCheckingLinks", "&Stop Checking Links", nullptr},
      {"ResultsPopupNetworkOptions", "&Network Options", nullptr},
      {"ResultsPopupResetLinkCache", "&Reset Link Cache", nullptr},
      {"HideLinkInfoPanel", "&Hide Link Information Panel", nullptr},
      {"ResultsPopupExportLinks", "E&xport Links to Text", nullptr},
      {"ResultsPopupCopyToClipboard", "Copy &Messages to Clipboard", nullptr},
      {"ResultsPopupCopyToClipboardInXML", "In &XML Format", nullptr},
      {"ResultsPopupOptions", "&Options for this Message", nullptr},
      {"ResultsPopupChangeToError", "&Error", nullptr},
      {"ResultsPopupChangeToWarning", "&Warning", nullptr},
      {"ResultsPopupChangeToMessage", "&Message", nullptr},
      {"ResultsPopupChangeToComment", "&Comment", nullptr},
      {"ResultsPopupChangeToDefault", "&Default", nullptr},
      {"ResultsPopupEnableMessage", "&Enable Message", nullptr},
      {"ResultsPopupDisableMessage", "&Disable Message", nullptr},
      {"ResultsPopupQuickHelp", "&Quick Help", nullptr},
      {"ViewResource", nullptr, "Alt+F9"},
      {"ViewResults", "&Results Window", "F9"},
      {"ViewFullScreen", "&Full Screen", "F10"},
      {"ViewSplitView", "S&plit View", "F11"},
      {"SearchFind", "&Find...", "Ctrl+F"},
      {"SearchReplace", "&Replace...", "Ctrl+R"},
      {"SearchFindAgain", "Find &Again", "F3"},
      {"EditUndo", "&Undo", "Ctrl+Z"},
      {"EditRedo", "&Redo", "Shift+Ctrl+Z"},
      {"EditSelectAll", "Select &All", "Ctrl+A"},
      {"FilePrint", "&Print...", "Ctrl+P"},
      {"IndentBtn", "Indent", "Shift+Ctrl+I"},
      {"UnindentBtn", "Unindent", "Shift+Ctrl+U"},
      {"EditGoToLine", "&Go To Line...", "Ctrl+G"},
      {"EditorPopupOpenFile", "&Open File", nullptr},
      {"ViewWebBrowser", "&Web Browser", "F8"},
      {"ViewRefreshResourceWindow", "Refresh Resource &Window", "F5"},
      {"OptionsLiveSpell", "Live-Spelling", nullptr},
      {"ToolsSpellCheck", "&Spell Check", "F7"},
      {"ToolsSpellCheckAll", "Spell Check A&ll", "Shift+F7"},
      {"OptionsSpellChecker", "S&pelling Options...", nullptr},
      {"ViewTagInserter", "&Tag", nullptr},
      {"ViewCSSInserter", "&CSS", nullptr},
      {"ViewUserInserter", "&User", nullptr},
      {"OptionsUserInserterEdit", "&Edit Configuration", nullptr},
      {"OptionsUserInserterReload", "&Reload Configuration", nullptr},
      {"HelpContents", "&Help Contents", "F1"},
      {"HelpBigBtnContents", "&Help Contents", nullptr},
      {"ToolsHelp", "&Help with Tools", nullptr},
      {"HelpOnline", "O&nline Help Contents", nullptr},
      {"HelpAboutZUB", "&About ZUB Quillon...", nullptr},
      {"HelpCheckVersion", "Check for New Program &Version", nullptr},
      {"HelpBigBtnCheckVersion", "Check for New Program &Version", nullptr},
      {"OptionsLoggingEnable", "&Enable Logging", "Alt+F5"},
      {"ViewValidationLog", "&View Validation Log", nullptr},
      {"OptionsLoggingView", "&View Log", "Alt+F6"},
      {"OptionsLoggingDelete", "&Delete Log", "Alt+F7"},
      {"OptionsValidatorOptions", "&Validator Engine Options...", "Ctrl+F4"},
      {"ToolsToolsOptions", "Tools &Options...", nullptr},
      {"OptionsHTMLConfigurationEditor", "C&onfiguration Editor...", nullptr},
      {"OptionsHTMLConfigExportPrograms", "Export programs to c:\\programexport.xml", nullptr},
      {"OptionsHTMLConfigImportPrograms", "Import programs from c:\\programexport.xml", nullptr},
      {"OptionsEditorOptions", "&Editor Options...", "F4"},
      {"DragDropOptions", "&Drag and Drop Options...", "Ctrl+F3"},
      {"OptionsSyntaxHighlighting", "&Syntax Highlighting", nullptr},
      {"SettingsMakeSourceViewer", "Make Source &Viewer in Internet Explorer", nullptr},
      {"ViewExternalViewer", "View with E&xternal Viewer", "Alt+F8"},
  };
  for (const Command& C : Commands) {
    // The checks below carry no message of their own; the trace adds the component's name to
    // whatever fails in this round.
    SCOPED_TRACE(C.Name);
    // The cast gives nullptr both for a missing component and for one of another type, so the
    // ASSERT covers the two cases. It ends the test, and the rows after the failing one are not
    // checked.
    auto* Item = dynamic_cast<TTBCustomItem*>(Form->FindComponent(C.Name));
    ASSERT_NE(Item, nullptr);
    if (C.Caption != nullptr) {
      EXPECT_EQ(Item->Caption(), C.Caption);
    }
    if (C.Keys != nullptr) {
      // The keys are compared as text, so the order of the modifiers counts: "Shift+Ctrl+Z"
      // matches, "Ctrl+Shift+Z" would not.
      EXPECT_EQ(ShortCutToText(Item->ShortCut()), C.Keys);
    }
  }
}

TEST_F(MainFormTest, TheOpenedListShowsTheShellsSmallIcons) {
  ASSERT_NE(Form->SystemImageList, nullptr);
  EXPECT_EQ(Form->Opened->OpenedListView->SmallImages(), Form->SystemImageList);

  // Each row shows its file's icon; a document without a file shows none.
  const std::string Page = Temp / "page.html";
  // The file is written before the tab is opened, as both the opening and the shell's icon query
  // below work on a file that exists. The temporary stream closes at the end of the statement,
  // which flushes the text to disk.
  std::ofstream(Page) << "<p>page</p>\n";
  ASSERT_EQ(Form->AddNewFileTab(nullptr, Page.c_str(), 0, nullptr), NEWTAB_OPENED);
  SHFILEINFO Info;
  // With these flags the shell fills in iIcon, an index into its own small-icon list. That index
  // means something to the rows only because the list view uses the same image list, checked
  // above.
  ASSERT_NE(SHGetFileInfo(Page.c_str(), 0, &Info, sizeof(Info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON), 0u);
  ASSERT_EQ(Form->RefillOpenedList(1), 0);
  TListItems* Rows = Form->Opened->OpenedListView->Items();
  ASSERT_GE(Rows->Count(), 1);
  for (int I = 0; I < Rows->Count(); ++I) {
    // Each row's Data points to its document, which lets the test tell the page's row from the
    // others without relying on their order.
    auto* Document = static_cast<fileinfoclass*>(Rows->Item(I)->Data);
    // The result goes straight into a std::string, which must not be built from a null pointer;
    // the flags therefore ask for a name even from a document that has no file.
    const bool IsPage = std::string(Document->GetName(NAME_FULL | NAME_EMPTY_NOT_NULL)) == Page;
    EXPECT_EQ(Rows->Item(I)->ImageIndex(), IsPage ? Info.iIcon : -1) << I;
  }
  // And the icon is drawn: the page's row has pixels other than the list's background before its name.
  Form->Show();
  Form->ResourcePageControl->SetActivePage(Form->Opened->OpenedTabSheet);
  // The page's change handler is called directly, so the test does not depend on whether setting
  // the active page from code raises the event.
  Form->ResourcePageControlChange(Form->ResourcePageControl);
  TListItem* Row = nullptr;
  for (int I = 0; I < Rows->Count(); ++I) {
    // Rows without an icon hold -1, so this finds the page's row; the ASSERT after the loop stops
    // the test if there is none.
    if (Rows->Item(I)->ImageIndex() >= 0) {
      Row = Rows->Item(I);
    }
  }
  ASSERT_NE(Row, nullptr);
  // The index must lie inside the image list; one past its end would leave nothing to draw, and
  // the pixel count below would fail without showing why.
  EXPECT_GT(Form->SystemImageList->Count(), Row->ImageIndex());
  Harness::RunUntilIdle();
  const std::string Shot = Temp / "opened.png";
  ASSERT_TRUE(Harness::SaveWindowPng(Form->Opened->OpenedListView->Handle(), Shot));
  Harness::TSavedImage Image;
  ASSERT_TRUE(Harness::LoadPng(Shot, Image));
  // The icon's rectangle is in client coordinates while the saved picture starts at the window's
  // outer corner, so the border has to be added. With the window's left edge at 100 and its client
  // area starting at 102, DX is 2, and client column 5 is read from picture column 7.
  const TRect Icon = Row->DisplayRect(drIcon);
  TRect Window{};
  GetWindowRect(Form->Opened->OpenedListView->Handle(), &Window);
  TPoint Origin{0, 0};
  ClientToScreen(Form->Opened->OpenedListView->Handle(), &Origin);
  const int DX = Origin.X - Window.Left, DY = Origin.Y - Window.Top;
  int Drawn = 0;
  for (int Y = Icon.Top; Y < Icon.Bottom; ++Y) {
    for (int X = Icon.Left; X < Icon.Right; ++X) {
      // The mask drops the top byte and keeps the three colour bytes; pure white counts as
      // background, anything else as drawn.
      Drawn += (Image.At(X + DX, Y + DY) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    }
  }
  EXPECT_GT(Drawn, 10) << "no icon drawn in " << Icon.Left << "," << Icon.Top << " " << Icon.Width() << "x"
                       << Icon.Height();
}

TEST_F(MainFormTest, RegistersItselfAsTheCoresMainWindowAndMessageBox) {
  EXPECT_TRUE(HasMainWindow());
  EXPECT_EQ(&MainWindow(), static_cast<MainWindowServices*>(Form));
  // The window has several base classes, and a base part may lie at another address than the whole
  // object. The casts turn Form into the matching base pointer before the comparison.
  EXPECT_EQ(GetMainWindowMessageBox(), static_cast<MainWindowMessageBox*>(Form));
  delete Form;
  // The pointer outlives the window, so it is cleared to keep later code from using or deleting
  // the destroyed object.
  Form = nullptr;
  EXPECT_FALSE(HasMainWindow());
  EXPECT_EQ(GetMainWindowMessageBox(), nullptr);
}

TEST_F(MainFormTest, CreationSetsHintsBookmarksAndSpellConfiguration) {
  EXPECT_EQ(Form->TagsStartTag->Hint(), "Start tag.");
  EXPECT_EQ(Form->TagsHeadingsH3->Hint(), "Heading 3.");
  EXPECT_EQ(Form->OptionsTagInserterReload->Hint(),
            "Delete the Tag Inserter and recreate it to reread its configuration.");
  ASSERT_EQ(Form->EditorPopupToggleBookmark->Count(), 10);
  ASSERT_EQ(Form->EditorPopupGotoBookmark->Count(), 10);
  // Item I, its Tag and its digit key go together: item 3 reads "Bookmark &3", toggles with
  // Ctrl+Shift+3, and its partner in the other menu jumps with Ctrl+3. Reordering the items would
  // break this match.
  for (int I = 0; I < 10; ++I) {
    TTBCustomItem* Toggle = Form->EditorPopupToggleBookmark->Items(I);
    EXPECT_EQ(Toggle->Caption(), "Bookmark &" + std::to_string(I));
    EXPECT_EQ(Toggle->Tag(), I);
    EXPECT_EQ(Toggle->ShortCut(), ShortCut(static_cast<Word>('0' + I), TShiftState{ssCtrl, ssShift}));
    EXPECT_EQ(Form->EditorPopupGotoBookmark->Items(I)->ShortCut(), ShortCut(static_cast<Word>('0' + I), {ssCtrl}));
  }
  EXPECT_FALSE(Form->EditorPopupToggleBookmark->DropdownCombo());
  ASSERT_NE(Form->LexiSpell, nullptr);
  // The spell configuration lives under the program's own key.
  HKEY Key = 0;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Palvane\\ZUB Quillon v4\\Dictionary", 0, KEY_READ, &Key),
            ERROR_SUCCESS);
  // The check above is an EXPECT and lets the test go on after a failed open, so the key is closed
  // only if one was obtained.
  if (Key != 0) {
    RegCloseKey(Key);
  }
  EXPECT_TRUE(Form->Structure->TreeStructureTabSheet->TabVisible() == false);
  EXPECT_FALSE(Form->DocumentTabs->Editor2Panel->Visible());
  EXPECT_EQ(Form->CurrentEditor, Form->DocumentTabs->EasyEdit1);
}

// A stored split ratio out of range is corrected in the settings and used corrected.
class MainFormSplitRatio : public MainFormTest {
protected:
  // The steps are run one by one because the ratios must be changed after the settings exist and
  // before the window is made, which reads them during its creation.
  void SetUp() override {
    PrepareFolders();
    Harness::Start();
    MakeRootAndSettings();
    prg->interface->structureSplit = 0.02f;
    prg->interface->scratchPadSplit = 0.99f;
    MakeForms();
  }
};

TEST_F(MainFormSplitRatio, OutOfRangeRatiosAreStoredAndUsedCorrected) {
  // Each value is moved to the nearer limit: 0.02 becomes 0.1 and 0.99 becomes 0.9.
  EXPECT_FLOAT_EQ(prg->interface->structureSplit, 0.1f);
  EXPECT_FLOAT_EQ(prg->interface->scratchPadSplit, 0.9f);
  // The list takes a tenth of the sheet but at least 50 pixels: a sheet 800 wide gives 80, one 300
  // wide gives 30, raised to 50.
  EXPECT_EQ(Form->Results->TagCountListView->Width(),
            std::max(50, static_cast<int>(static_cast<float>(Form->Results->StructureSheet->Width()) * 0.1f)));
}

// The window's set-up as the splash tells it: each status line written as its step begins, with what the
// steps before it have done.
class MainFormCreationSteps : public MainFormTest {
protected:
  // What could be seen at the moment a status line arrived: its text, whether the main window was
  // registered as the core's services, and how many document types existed.
  struct TStep {
    std::string Text;
    bool ServicesRegistered;
    int DocumentTypes;
  };
  // Stands in for the splash window while the main window is being made. Its calls come from
  // inside that creation, so it can look at states that are gone once the creation has finished.
  class TRecordingSplash final : public SplashWindowServices {
  public:
    std::vector<TStep> Steps;
    void ShowStatus(const char* Text) override {
      // Reads the root's run-time state, so the root must exist before a status line is sent. The
      // text is copied into the step and stays valid whatever the caller does with its buffer.
      Steps.push_back({Text, HasMainWindow(), prg->volatileState->documentTypes->getCount()});
    }
    // Only unregisters the splash; the object is a member of the fixture and is destroyed with it,
    // so it must not delete itself.
    void Release() override { SetSplashWindow(nullptr); }
  };
  TRecordingSplash Splash;

  // The splash is registered just around MakeForms: after the root that ShowStatus reads is there,
  // and not so long that later status lines would be added to the expected ones.
  void SetUp() override {
    PrepareFolders();
    Harness::Start();
    MakeRootAndSettings();
    SetSplashWindow(&Splash);
    MakeForms();
    SetSplashWindow(nullptr);
  }
};

TEST_F(MainFormCreationSteps, TheSplashTellsEachStepInOrder) {
  const int Types = prg->volatileState->documentTypes->getCount();
  // With no document types the counts before and after the parsers' step would both be 0, and the
  // comparison would prove nothing.
  ASSERT_GT(Types, 0);
  // A line is written before its own step runs, so the effect shows one row later: the parsers'
  // line still sees 0 types and the next one sees them all. Likewise the services are registered
  // between the first line and the second.
  const std::vector<std::tuple<std::string, bool, int>> Expected = {
      {"Entering main form constructor...", false, 0},   {"Initializing editors and tab controls...", true, 0},
      {"Initializing syntax parsers...", true, 0},       {"Initializing other properties...", true, Types},
      {"Exiting main form constructor...", true, Types},
  };
  ASSERT_EQ(Splash.Steps.size(), Expected.size());
  for (std::size_t I = 0; I < Expected.size(); ++I) {
    EXPECT_EQ(Splash.Steps[I].Text, std::get<0>(Expected[I])) << I;
    EXPECT_EQ(Splash.Steps[I].ServicesRegistered, std::get<1>(Expected[I])) << Splash.Steps[I].Text;
    EXPECT_EQ(Splash.Steps[I].DocumentTypes, std::get<2>(Expected[I])) << Splash.Steps[I].Text;
  }
  EXPECT_NE(FindParser(prg->volatileState->documentTypes, FINDPARSER_BY_KEY, 0, "HTML"), nullptr);
}

TEST_F(MainFormTest, MessageBoxFlagsGoThroughTheDialogService) {
  struct Case {
    int Flags;
    UINT Icon;
    bool Shown;
    bool OnStatusBar;
  };
  // When both the error and the information flag are given, the information icon wins. The last
  // row combines the two status bar flags, which leaves the text shown nowhere.
  const Case Cases[] = {
      {MSG_ERROR, MB_ICONERROR, true, true},
      {MSG_INFORMATION, MB_ICONINFORMATION, true, true},
      {MSG_ERROR | MSG_INFORMATION, MB_ICONINFORMATION, true, true},
      {MSG_QUESTION, MB_ICONQUESTION, true, true},
      {MSG_ERROR | MSG_NOT_ON_STATUS_BAR, MB_ICONERROR, true, false},
      {MSG_STATUS_BAR_ONLY, 0, false, true},
      {MSG_STATUS_BAR_ONLY | MSG_NOT_ON_STATUS_BAR, 0, false, false},
  };
  for (const Case& C : Cases) {
    // A known text is put back before each case, so an untouched panel can be told from one that
    // still holds the text of the case before.
    Form->StatusBar->Panels()->Items(3)->SetText("before");
    const std::size_t Before = Dialogs.Shown().size();
    if ((C.Flags & MSG_QUESTION) != 0) {
      // The answer has to be queued before the box is shown. Only questions get one; the other
      // cases return 0, and an answer left in the queue would be taken by a later case.
      Dialogs.QueueAnswer(IDNO);
    }
    const int Answer = Form->ShowMessageBox(StrStore("the text"), StrStore(""), C.Flags);
    const auto Shown = Dialogs.Shown();
    // An ASSERT, since back() below needs at least one recorded box.
    ASSERT_EQ(Shown.size(), Before + (C.Shown ? 1 : 0)) << C.Flags;
    if (C.Shown) {
      const TDialogRequest& R = Shown.back();
      EXPECT_EQ(R.Caption, "ZUB Quillon Pro") << C.Flags;
      EXPECT_EQ(R.Text, "the text");
      // The mask separates the icon from the other bits. The error icon is 0x10 and the
      // information icon 0x40, so a box that merely joined both would give 0x50 and fail here.
      EXPECT_EQ(R.Flags & MB_ICONMASK, C.Icon) << C.Flags;
      EXPECT_NE(R.Flags & MB_SETFOREGROUND, 0u);
      EXPECT_EQ(R.Owner, Form->Handle());
    }
    EXPECT_EQ(Answer, (C.Flags & MSG_QUESTION) != 0 ? IDNO : 0) << C.Flags;
    EXPECT_EQ(Form->StatusBar->Panels()->Items(3)->Text(), C.OnStatusBar ? "the text" : "before") << C.Flags;
  }
}

TEST_F(MainFormTest, TheInformationBoxesShowTheirTexts) {
  EXPECT_EQ(Form->ShowInfoKind(INFO_NO_MESSAGES), 0);
  EXPECT_EQ(Form->ShowInfoKind(INFO_NOT_IMPLEMENTED), 0);
  const auto Shown = Dialogs.Shown();
  // Stops the test before the two entries are indexed if a box is missing.
  ASSERT_EQ(Shown.size(), 2u);
  EXPECT_EQ(Shown[0].Text, "There are no messages available.");
  EXPECT_EQ(Shown[0].Caption, "Quillon: No Messages");
  EXPECT_EQ(Shown[1].Text, "This feature is not yet implemented.");
  EXPECT_EQ(Shown[1].Caption, "Quillon: Feature Not Available");
}

TEST_F(MainFormTest, StatusStateIsWrittenOnlyWhenItChanges) {
  TStatusPanel* State = Form->StatusBar->Panels()->Items(2);
  EXPECT_EQ(Form->UpdateStatusPanels(STATUS_CHANGED, 0, 0), 0);
  EXPECT_EQ(State->Text(), "CHANGED");
  // The panel is changed behind the window's back. The same state is then reported again, and the
  // text must survive: the window compares with the state it remembers and does not rewrite the
  // panel.
  State->SetText("untouched");
  EXPECT_EQ(Form->UpdateStatusPanels(STATUS_CHANGED, 0, 0), 0);
  EXPECT_EQ(State->Text(), "untouched");
  // Here the state comes from the last argument: 1 gives "READ ONLY", and 0, with the middle
  // argument 0 too, gives "UNCHANGED".
  EXPECT_EQ(Form->UpdateStatusPanels(STATUS_BY_STATE, 0, 1), 0);
  EXPECT_EQ(State->Text(), "READ ONLY");
  EXPECT_EQ(Form->UpdateStatusPanels(STATUS_BY_STATE, 0, 0), 0);
  EXPECT_EQ(State->Text(), "UNCHANGED");
  EXPECT_EQ(Form->UpdateStatusPanels(STATUS_CLEAR_STATE, 0, 0), 0);
  EXPECT_EQ(State->Text(), "");
  EXPECT_EQ(Form->StatusBar->Tag(), 0);
  // Once shutting down has begun, the call returns 1 and leaves the panel alone; it stays empty
  // although a changed document is reported.
  prg->volatileState->shuttingDown = 1;
  EXPECT_EQ(Form->UpdateStatusPanels(STATUS_CHANGED, 0, 0), 1);
  EXPECT_EQ(State->Text(), "");
  // The flag is set back so that the fixture's teardown meets a program in its normal state.
  prg->volatileState->shuttingDown = 0;
}

TEST_F(MainFormTest, TitleNamesTheDocumentItsStateAndShutdown) {
  // The untitled document the window made at its creation, named and changed.
  fileinfoclass* Document = Form->GetCurrentFile();
  ASSERT_NE(Document, nullptr);
  Document->name = "/work/page.html";
  Document->text->Modified = true;
  Document->text->SetReadOnly(true);
  // The title is built of the program's name, the document's display name, "**" for changed text
  // and the read-only mark. A display name of page.html gives "ZUB Quillon Pro v6.01 - page.html**
  // - [READ-ONLY]".
  EXPECT_EQ(Form->GetTitleText(Form->DocumentTabs->TabControl1),
            "ZUB Quillon Pro v6.01 - " + std::string(Document->GetName(NAME_DISPLAY)) + "** - [READ-ONLY]");
  EXPECT_EQ(Application->Title, Form->GetTitleText(Form->DocumentTabs->TabControl1));
  // During the shutdown the caption names no document at all, only the notice.
  prg->volatileState->shuttingDown = 1;
  Form->UpdateTitle(0);
  EXPECT_EQ(Form->Caption(), "[shutting down]");
  Form->UpdateTitle(TITLE_SKIP);
  EXPECT_EQ(Form->Caption(), "[shutting down]");
  prg->volatileState->shuttingDown = 0;
}

TEST_F(MainFormTest, FormBoundsAreRecordedOnlyInTheNormalState) {
  Form->Show();
  Form->SetBounds(30, 40, 700, 500);
  // Recorded in the normal state, these bounds are the reference for the rest of the test: neither
  // of the later saves may replace the width of 700.
  Form->SaveFormBounds();
  EXPECT_EQ(prg->volatileState->normalBoundsKnown, 1);
  EXPECT_EQ(prg->volatileState->normalLeft, 30);
  EXPECT_EQ(prg->volatileState->normalWidth, 700);
  Form->SetWindowState(wsMaximized);
  Form->SaveFormBounds();
  EXPECT_EQ(prg->volatileState->normalWidth, 700);
  Form->SetWindowState(wsNormal);
  // The window state is normal again here, so only the full-screen setting can keep the width of
  // 900 from being recorded. The two conditions are thus tested apart.
  prg->interface->flags.set(IF40::FullScreen, true);
  Form->SetBounds(0, 0, 900, 600);
  Form->SaveFormBounds();
  EXPECT_EQ(prg->volatileState->normalWidth, 700);
}

}  // namespace

namespace {

TEST_F(MainFormTest, AWindowDeletedBeforeTheRootTakesItsTabSetsAlong) {
  // The array belongs to the root's run-time state, so this pointer stays valid after the window
  // is deleted. The window has to take its two entries out itself, or the root would be left with
  // pointers to destroyed tab sets.
  PointerArrayManager* Tabs = prg->volatileState->tabs;
  ASSERT_EQ(Tabs->getCount(), 2);
  delete Form;
  Form = nullptr;
  EXPECT_EQ(Tabs->getCount(), 0);
}

}  // namespace

namespace {

// Reads a text value, or gives "<missing>" when the query fails, so an absent value differs from
// one that is present but empty. A value larger than the 256-byte buffer makes the query fail and
// also counts as missing. The buffer starts zeroed, which ends a shorter text stored without its
// terminator.
std::string RegistryText(HKEY Key, const char* Name) {
  char Buffer[256] = {};
  DWORD Size = sizeof(Buffer);
  DWORD Type = 0;
  if (RegQueryValueEx(Key, Name, nullptr, &Type, reinterpret_cast<BYTE*>(Buffer), &Size) != ERROR_SUCCESS) {
    return "<missing>";
  }
  return std::string(Buffer);
}

}  // namespace

// The spell checker keeps its configuration under the program's key, one subkey per user, with the options the
// window gave it; the window's end writes it.
TEST_F(MainFormTest, TheSpellConfigurationIsWrittenUnderTheProgramsKeyPerUser) {
  // The window is asked to close first, then the root goes, then the message window and the main
  // window. The root is destroyed before the window here, the reverse of the test above, and the
  // configuration must be written all the same. The registry is read only after the window is
  // gone.
  ASSERT_TRUE(Form->CloseQuery());
  Root.reset();
  delete MessageWindow;
  MessageWindow = nullptr;
  delete Form;
  Form = nullptr;
  HKEY Key = 0;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Palvane\\ZUB Quillon v4\\Dictionary", 0, KEY_READ, &Key),
            ERROR_SUCCESS);
  char User[256] = {};
  // Holds the buffer's size on the way in and the name's length on the way out.
  DWORD Length = sizeof(User);
  // Takes the first subkey instead of a fixed name, because the name depends on the user running
  // the test.
  ASSERT_EQ(RegEnumKeyEx(Key, 0, User, &Length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_NE(std::string(User), "");
  EXPECT_EQ(std::string(User).find('%'), std::string::npos);  // the variable is expanded
  HKEY Config = 0;
  ASSERT_EQ(RegOpenKeyEx(Key, User, 0, KEY_READ, &Config), ERROR_SUCCESS);
  EXPECT_EQ(RegistryText(Config, "_FirstRun"), "+");
  // Options are stored as text, "+" for on and "-" for off.
  for (const char* On : {"_soHTML", "_soInternet", "_soRepeated", "_soNumbers"}) {
    EXPECT_EQ(RegistryText(Config, On), "+") << On;
  }
  EXPECT_EQ(RegistryText(Config, "_soUpcase"), "-");
  // Only the value's presence is checked, by comparing with the marker RegistryText returns for a
  // failed query; the count itself may be anything.
  EXPECT_NE(RegistryText(Config, "_Main_count"), "<missing>");
  RegCloseKey(Config);
  RegCloseKey(Key);
}
