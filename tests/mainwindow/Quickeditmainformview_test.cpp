// The main window's layout from the interface settings: the View commands and their bits, the menu checks, the
// layout pass's guards, full screen, the results area, the resource window, split view, the splitters, docking,
// the Validate button's menu, the skin, the drag-and-drop window and the hint panel.
#include "MainFormFixture.h"

#include "core/Dragdropwindow.h"
#include "core/Fileinfoclass.h"
#include "core/Settings.h"
#include "core/Validatorlib.h"
#include "mainwindow/Browserpane.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Linkspane.h"

#include "editor/Easyeditgutter.h"
#include "mainwindow/Resultspane.h"
#include "mainwindow/Shellpane.h"
#include "platform/win/WinUser.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Handler = void (TZUBQEForm::*)(TObject*);
// Flip toggles the bit on each click. Set and Clear go one way only, so a second click must leave
// the word as it is.
enum class Change { Flip, Set, Clear };
// Picks one of the three flag words of the interface settings. Bits() maps F40 to flags, F2 to
// flags2 and F3 to flags3.
enum class Word { F40, F2, F3 };

// One View command, the word it writes and the mask it may change there. Shown is null where only
// the word is checked, and the test must ask for that before calling it.
struct ViewCase {
  const char* Name;
  Handler Command;
  Word In;
  std::uint32_t Bit;
  Change How;
  // What the window shows for the bit, when it shows it at once.
  std::function<bool(TZUBQEForm&)> Shown;
};

// Returns a reference into the live settings, so one helper serves both for reading a word and for
// overwriting it with random bits. It goes through prg and can only be called once the fixture has
// built the settings. F3 takes the default branch, which gives every path a return.
std::uint32_t& Bits(Word In) {
  switch (In) {
    case Word::F40: return prg->interface->flags.bits;
    case Word::F2: return prg->interface->flags2.bits;
    default: return prg->interface->flags3.bits;
  }
}

// The rows run in this order on one window, so each starts from what the earlier ones left. A Flip
// row run twice ends where it began, a Clear row leaves its bit off, and ResourceToTop stands
// before ResourceToLeft so that the resource window ends at the left again. The lambdas capture
// nothing and take the form as an argument, so the static table can outlive a form.
const std::vector<ViewCase>& ViewCases() {
  static const std::vector<ViewCase> Cases = {
      {"Toolbar", &TZUBQEForm::ViewToolbarClick, Word::F40, 0x4, Change::Flip,
       [](TZUBQEForm& F) { return F.EditorToolbar->Visible(); }},
      {"HideSpeedBar", &TZUBQEForm::HideSpeedBarClick, Word::F40, 0x4, Change::Clear,
       [](TZUBQEForm& F) { return F.EditorToolbar->Visible(); }},
      {"SmallToolbar", &TZUBQEForm::ViewSmallToolbarClick, Word::F2, 0x8000000, Change::Flip,
       [](TZUBQEForm& F) { return F.SmallToolbar->Visible(); }},
      {"StatusBar", &TZUBQEForm::ViewStatusBarClick, Word::F40, 0x8, Change::Flip,
       [](TZUBQEForm& F) { return F.StatusBar->Visible(); }},
      {"HideStatusBar", &TZUBQEForm::HideStatusBarClick, Word::F40, 0x8, Change::Clear,
       [](TZUBQEForm& F) { return F.StatusBar->Visible(); }},
      {"Resource", &TZUBQEForm::ViewResourceClick, Word::F40, 0x10, Change::Flip,
       [](TZUBQEForm& F) { return F.ResourcePanel->Visible() && F.VertSplit1->Visible(); }},
      {"Results", &TZUBQEForm::ViewResultsClick, Word::F40, 0x400, Change::Flip,
       [](TZUBQEForm& F) { return F.Results->ResultsPanel->Visible() && F.EditorResultsSplitter->Visible(); }},
      {"HideResults", &TZUBQEForm::HideResultsWindowClick, Word::F40, 0x400, Change::Clear,
       [](TZUBQEForm& F) { return F.Results->ResultsPanel->Visible(); }},
      {"Message", &TZUBQEForm::ViewMessageClick, Word::F3, 0x20, Change::Flip,
       [](TZUBQEForm& F) { return F.MessageToolWindow->Visible(); }},
      {"SplitView", &TZUBQEForm::ViewSplitViewClick, Word::F40, 0x8000, Change::Flip,
       [](TZUBQEForm& F) {
         // A joined condition is strict only while the bit is set: then both parts must be
         // visible. With the bit clear the row already passes when one of the two is hidden.
         return F.DocumentTabs->Editor2Panel->Visible() && F.DocumentTabs->EditorsSplitter->Visible();
       }},
      {"HorzSplit", &TZUBQEForm::ViewHorzSplitBtnClick, Word::F40, 0x400000, Change::Flip, nullptr},
      {"Gutter", &TZUBQEForm::ViewGutterClick, Word::F40, 0x100, Change::Flip,
       [](TZUBQEForm& F) {
         // Both editors are asked, because the option has to reach the second one even while split
         // view is off and its panel is hidden.
         return F.DocumentTabs->EasyEdit1->Options().Contains(eoPaintGutter) &&
                F.DocumentTabs->EasyEdit2->Options().Contains(eoPaintGutter) &&
                F.DocumentTabs->EasyEdit2->LineNumbers()->Options().Contains(lnPaintOnGutter);
       }},
      {"LineNumbers", &TZUBQEForm::ViewLineNumbersClick, Word::F40, 0x80, Change::Flip,
       [](TZUBQEForm& F) {
         return F.DocumentTabs->EasyEdit1->LineNumbers()->Visible() &&
                F.DocumentTabs->EasyEdit2->LineNumbers()->Visible();
       }},
      {"RightMargin", &TZUBQEForm::ViewRightMarginClick, Word::F40, 0x200, Change::Flip,
       [](TZUBQEForm& F) { return F.DocumentTabs->EasyEdit2->Options().Contains(eoPaintMargin); }},
      {"LineSeparators", &TZUBQEForm::ViewLineSeparatorsClick, Word::F40, 0x10000000, Change::Flip,
       [](TZUBQEForm& F) {
         return F.DocumentTabs->EasyEdit1->LineDivider()->Options().Contains(ldSeparateLines) &&
                F.DocumentTabs->EasyEdit2->LineDivider()->Options().Contains(ldSeparateLines);
       }},
      {"Symbols", &TZUBQEForm::ViewSymbolsButtonClick, Word::F2, 0x8, Change::Flip,
       [](TZUBQEForm& F) { return F.DocumentTabs->EasyEdit2->Options().Contains(eoPaintFormattingMarks); }},
      {"WordWrap", &TZUBQEForm::OptionsWordWrapClick, Word::F40, 0x2, Change::Flip,
       [](TZUBQEForm& F) { return F.DocumentTabs->EasyEdit1->WordWrap() && F.DocumentTabs->EasyEdit2->WordWrap(); }},
      {"ResourceToTop", &TZUBQEForm::MoveResourceToTopBtnClick, Word::F40, 0x2000, Change::Set,
       [](TZUBQEForm& F) { return F.ResourcePanel->Align() == alTop; }},
      {"ResourceToLeft", &TZUBQEForm::MoveResourceToLeftBtnClick, Word::F40, 0x2000, Change::Clear,
       [](TZUBQEForm& F) { return F.ResourcePanel->Align() == alTop; }},
  };
  return Cases;
}

// Fixture with the main window already shown and its pending messages handled, so a test starts
// after the layout passes of the window's start.
class MainFormView : public MainFormTest {
protected:
  // The base SetUp has to run first, since Form is used straight after it.
  void SetUp() override {
    MainFormTest::SetUp();
    Form->Show();
    Harness::RunUntilIdle();
  }
  // Looks the settings up through prg on each call instead of keeping a reference, so it still
  // fits after a test has rebuilt them.
  interfaceclass& I() { return *prg->interface; }
};

// Compares the whole word and not just the bit, so a command that also disturbs a neighbouring bit
// of that word fails. The toolbar row, for example, takes the fresh 0x2FC2039F to 0x2FC2039B and
// then back. The other two words are not compared here.
TEST_F(MainFormView, EveryViewCommandChangesItsBitAndTheWindowFollows) {
  for (const ViewCase& Case : ViewCases()) {
    SCOPED_TRACE(Case.Name);
    // The second round brings a Flip back, which checks both directions, and shows that Set and
    // Clear change nothing when repeated.
    for (int Round = 0; Round < 2; ++Round) {
      const std::uint32_t Before = Bits(Case.In);
      std::invoke(Case.Command, Form, nullptr);
      const std::uint32_t After = Bits(Case.In);
      const std::uint32_t Expected = Case.How == Change::Flip  ? (Before ^ Case.Bit)
                                     : Case.How == Change::Set ? (Before | Case.Bit)
                                                               : (Before & ~Case.Bit);
      EXPECT_EQ(After, Expected);
      // The window is compared with the word after the click and not with Expected, so a wrong bit
      // and a window that does not follow its bit are reported apart.
      if (Case.Shown) {
        EXPECT_EQ(Case.Shown(*Form), (After & Case.Bit) != 0);
      }
    }
  }
}

// The defaults of a fresh installation show what the settings tables say: the results area hidden, the status
// bar, both toolbars, the message window, the resource window at the left and the link panel shown.
TEST_F(MainFormView, FreshSettingsGiveTheDefaultLayout) {
  // The layout passes of the window's start change no bit of the settings.
  EXPECT_EQ(I().flags.bits, 0x2FC2039Fu);
  EXPECT_EQ(I().flags2.bits, 0x3FF78000u);
  EXPECT_EQ(I().flags3.bits, 0x3FFFFFF0u);
  // An explicit pass must read the settings without writing them back, so the same words are
  // compared again after it.
  ASSERT_EQ(Form->ApplyViewSettings(VIEW_APPLY_SETTINGS | VIEW_NO_PREVIEW), 0);
  EXPECT_EQ(I().flags.bits, 0x2FC2039Fu);
  EXPECT_EQ(I().flags2.bits, 0x3FF78000u);
  // The visible state follows from the words above. In 0x2FC2039F the bits 0x400 (results), 0x8000
  // (split view), 0x2000 (resource window on top) and 0x800 (full screen) are clear, while 0x4,
  // 0x8 and 0x10 are set for the toolbar, the status bar and the resource window.
  EXPECT_FALSE(Form->Results->ResultsPanel->Visible());
  EXPECT_TRUE(Form->StatusBar->Visible());
  EXPECT_TRUE(Form->EditorToolbar->Visible());
  EXPECT_TRUE(Form->SmallToolbar->Visible());
  EXPECT_TRUE(Form->MessageToolWindow->Visible());
  EXPECT_TRUE(Form->ResourcePanel->Visible());
  EXPECT_EQ(Form->ResourcePanel->Align(), alLeft);
  EXPECT_TRUE(Form->Links->LinksPanel->Visible());
  EXPECT_FALSE(Form->DocumentTabs->Editor2Panel->Visible());
  EXPECT_EQ(Form->FullScreenState, 0);
  // A finished pass has to leave this at 1. While it is 0, ApplyViewSettings returns without
  // changing the window.
  EXPECT_EQ(prg->volatileState->layoutReady, 1);
  EXPECT_TRUE(Form->DocumentTabs->EasyEdit1->Options().Contains(eoEnableSelection));
  EXPECT_TRUE(Form->DocumentTabs->EasyEdit1->Options().Contains(eoOverwriteBlocks));
  EXPECT_FALSE(Form->DocumentTabs->EasyEdit1->Options().Contains(eoPersistentBlocks));
}

// Writes the words directly and calls only UpdateMenuChecks, with no layout pass. The checks must
// therefore come from the bits alone, whatever the window shows at that moment.
TEST_F(MainFormView, MenuChecksFollowRandomBitWords) {
  // Ties a menu item or button to its bit. Several rows share a bit, as a menu entry and its
  // toolbar button do, and both must agree with it.
  struct CheckRow {
    TTBCustomItem* Item;
    Word In;
    std::uint32_t Bit;
  };
  const std::vector<CheckRow> Rows = {
      {Form->ViewSplitView, Word::F40, 0x8000},
      {Form->ViewSplitViewBtn, Word::F40, 0x8000},
      {Form->ViewHorzSplitBtn, Word::F40, 0x400000},
      {Form->ViewWebBrowser, Word::F40, 0x100000},
      {Form->ViewBrowserBtn, Word::F40, 0x100000},
      {Form->Browser->WBPreviewBtn, Word::F2, 0x40000},
      {Form->ViewLineNumbers, Word::F40, 0x80},
      {Form->ViewLineNumbersBtn, Word::F40, 0x80},
      {Form->ViewLineSeparators, Word::F40, 0x10000000},
      {Form->ViewRightMargin, Word::F40, 0x200},
      {Form->ViewToolbar, Word::F40, 0x4},
      {Form->ViewSmallToolbar, Word::F2, 0x8000000},
      {Form->ViewStatusBar, Word::F40, 0x8},
      {Form->ViewResource, Word::F40, 0x10},
      {Form->ViewResourceBtn, Word::F40, 0x10},
      {Form->ViewCSSInserter, Word::F2, 0x4000000},
      {Form->ViewTagInserter, Word::F2, 0x400000},
      {Form->ViewUserInserter, Word::F2, 0x80},
      {Form->ViewFullScreen, Word::F40, 0x800},
      {Form->ViewFullScreenBtn, Word::F40, 0x800},
      {Form->OptionsLiveSpell, Word::F3, 0x80},
      {Form->OptionsWordWrap, Word::F40, 0x2},
      {Form->OptionsWordWrapBtn, Word::F40, 0x2},
      {Form->DragDropViewDragDropWindow, Word::F40, 0x1000},
      {Form->ViewLinkInfoPanel, Word::F2, 0x10000},
      {Form->ViewSpecialSymbols, Word::F2, 0x8},
      {Form->ViewSymbolsBtn, Word::F2, 0x8},
      {Form->ViewWrapBookmark, Word::F3, 0x100},
      {Form->ViewMessage, Word::F3, 0x20},
      {Form->ViewResults, Word::F40, 0x400},
  };
  // The fixed seed gives the same words in every run, so a failing round can be repeated.
  std::mt19937 Random(44);
  for (int Round = 0; Round < 20; ++Round) {
    for (Word W : {Word::F40, Word::F2, Word::F3}) {
      Bits(W) = static_cast<std::uint32_t>(Random());
    }
    prg->editorOptions->flags.bits = static_cast<std::uint32_t>(Random());
    Form->UpdateMenuChecks();
    for (const CheckRow& Row : Rows) {
      EXPECT_EQ(Row.Item->Checked(), (Bits(Row.In) & Row.Bit) != 0) << Row.Item->Name() << " round " << Round;
    }
    // These items follow the editor options word and not the three interface words, so they cannot
    // be rows of the table.
    const std::uint32_t Options = prg->editorOptions->flags.bits;
    EXPECT_EQ(Form->OptionsSyntaxHighlighting->Checked(), (Options & 0x200000) != 0);
    EXPECT_EQ(Form->DragDropUseValidator->Checked(), (Options & 0x1) != 0);
    EXPECT_EQ(Form->DragDropUseTool->Checked(), (Options & 0x2) != 0);
    EXPECT_EQ(Form->LineHighlightButton->Checked(), (Options & 0x20000000) != 0);
    EXPECT_EQ(Form->ViewLineHighlighting->Checked(), (Options & 0x20000000) != 0);
    // The split direction can only be chosen while split view is on: its button is enabled by bit
    // 0x8000, while its check follows 0x400000.
    EXPECT_EQ(Form->ViewHorzSplitBtn->Enabled(), (Bits(Word::F40) & 0x8000) != 0);
    // The gutter's check follows the editor's actual option. No layout pass has carried the random
    // bits to the editor, so comparing with bit 0x100 would fail whenever the two differ.
    EXPECT_EQ(Form->ViewGutter->Checked(), Form->DocumentTabs->EasyEdit1->Options().Contains(eoPaintGutter));
  }
}

// The return value tells the cases apart: 0 for a full pass and also for one skipped as nested, 1
// for the short pass of a minimised window, 2 during shutdown. Because 0 has two meanings, the
// status bar has to show whether the pass did anything.
TEST_F(MainFormView, LayoutPassGuards) {
  // A pass inside a pass changes nothing.
  prg->volatileState->layoutReady = 0;
  // This cleared bit stays pending through the nested and the minimised pass. The status bar
  // remains visible in both and disappears only with the first full pass after the restore.
  I().flags.set(IF40::StatusBar, false);
  EXPECT_EQ(Form->ApplyViewSettings(0), 0);
  EXPECT_TRUE(Form->StatusBar->Visible());
  // Without this the passes below would also count as nested and be skipped.
  prg->volatileState->layoutReady = 1;

  // Minimised: only the editor display options and the shell options.
  SendMessage(Form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Harness::RunUntilIdle();
  // The next checks mean something only if the window really is minimised, so the test stops here
  // otherwise.
  ASSERT_TRUE(IsIconic(Form->Handle()));
  I().flags.set(IF40::LineNumbers, false);
  I().flags2.set(IF2::DynamicShellRefresh, true);
  EXPECT_EQ(Form->ApplyViewSettings(0), 1);
  EXPECT_FALSE(Form->DocumentTabs->EasyEdit1->LineNumbers()->Visible());
  // The same setting reaches the tree of one shell pane and the list of the other, each through
  // its own option type.
  EXPECT_TRUE(Form->Shells[0]->Tree->Options().Contains(ptstoDynamicRefresh));
  EXPECT_TRUE(Form->Shells[1]->List->Options().Contains(ptsloDynamicRefresh));
  EXPECT_TRUE(Form->StatusBar->Visible());
  SendMessage(Form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  Harness::RunUntilIdle();
  // The first full pass since the status bar bit was cleared, and so the one that finally hides
  // the bar.
  EXPECT_EQ(Form->ApplyViewSettings(0), 0);
  EXPECT_FALSE(Form->StatusBar->Visible());

  // Both entry points must refuse with 2 during shutdown, ApplySettings even when asked for
  // everything. The flag is cleared again afterwards so that it does not outlast this check.
  prg->volatileState->shuttingDown = 1;
  EXPECT_EQ(Form->ApplyViewSettings(0), 2);
  EXPECT_EQ(Form->ApplySettings(APPLY_ALL), 2);
  prg->volatileState->shuttingDown = 0;
}

TEST_F(MainFormView, FullScreenTwiceLeavesStateAndFrame) {
  // Leaving full screen must return to the state it was entered from. Full screen itself is a
  // maximised state, so starting maximised shows that the two are kept apart.
  for (const TWindowState Start : {wsNormal, wsMaximized}) {
    SCOPED_TRACE(Start == wsNormal ? "normal" : "maximised");
    SendMessage(Form->Handle(), WM_SYSCOMMAND, Start == wsNormal ? SC_RESTORE : SC_MAXIMIZE, 0);
    Harness::RunUntilIdle();
    ASSERT_EQ(Form->WindowState(), Start);
    // The complete style is recorded, so a single bit left over from full screen fails the
    // comparison on the way out.
    const LONG Style = GetWindowLong(Form->Handle(), GWL_STYLE);
    // A second trip would show a saved state or style that the first one had overwritten or used
    // up.
    for (int Round = 0; Round < 2; ++Round) {
      Form->ViewFullScreenClick(nullptr);
      Harness::RunUntilIdle();
      EXPECT_EQ(Form->FullScreenState, 1);
      EXPECT_EQ(Form->WindowState(), wsMaximized);
      // Both bits of the mask must be gone in full screen, not just one of them.
      EXPECT_EQ(GetWindowLong(Form->Handle(), GWL_STYLE) & 0xC00000, 0);
      // The status bar and the resource window are hidden by full screen itself. The test touches
      // neither of their bits, and both must be back after leaving.
      EXPECT_FALSE(Form->StatusBar->Visible());
      EXPECT_FALSE(Form->ResourcePanel->Visible());
      EXPECT_EQ(Form->ActiveControl(), Form->DocumentTabs->EasyEdit1);
      // A pass that finds the bit unchanged touches neither state nor frame.
      EXPECT_EQ(Form->ApplyViewSettings(0), 0);
      EXPECT_EQ(Form->FullScreenState, 1);
      Form->ViewFullScreenClick(nullptr);
      Harness::RunUntilIdle();
      EXPECT_EQ(Form->FullScreenState, 0);
      EXPECT_EQ(Form->WindowState(), Start);
      EXPECT_EQ(GetWindowLong(Form->Handle(), GWL_STYLE), Style);
      EXPECT_TRUE(Form->StatusBar->Visible());
      EXPECT_TRUE(Form->ResourcePanel->Visible());
    }
  }
}

// The first expectation relies on ResultsInFullScreen being set in fresh settings, since the test
// sets only the other two bits. Outside full screen that bit has no say: the last step shows the
// area again while it is still clear.
TEST_F(MainFormView, FullScreenShowsTheResultsAreaOnlyWithBothBits) {
  I().flags.set(IF40::ResultsWindow, true);
  I().flags.set(IF40::FullScreen, true);
  ASSERT_EQ(Form->ApplyViewSettings(0), 0);
  EXPECT_TRUE(Form->Results->ResultsPanel->Visible());
  // Changed while the window is already in full screen, so the pass must re-evaluate the results
  // area even though the full screen bit itself has not changed.
  I().flags.set(IF40::ResultsInFullScreen, false);
  ASSERT_EQ(Form->ApplyViewSettings(0), 0);
  EXPECT_FALSE(Form->Results->ResultsPanel->Visible());
  I().flags.set(IF40::FullScreen, false);
  ASSERT_EQ(Form->ApplyViewSettings(0), 0);
  EXPECT_TRUE(Form->Results->ResultsPanel->Visible());
}

// A window whose first pass finds full screen set leaves it to the normal state.
class MainFormStartsInFullScreen : public MainFormTest {
protected:
  // Takes the steps one by one instead of calling the base SetUp, because the bit must be set
  // between two of them: after MakeRootAndSettings has provided the settings and before MakeForms
  // creates the window that reads them.
  void SetUp() override {
    PrepareFolders();
    Harness::Start();
    MakeRootAndSettings();
    prg->interface->flags.set(IF40::FullScreen, true);
    MakeForms();
  }
};

// No earlier state exists to go back to here, so wsNormal is the expected fallback.
TEST_F(MainFormStartsInFullScreen, LeavingRestoresTheNormalState) {
  Form->Show();
  Harness::RunUntilIdle();
  EXPECT_EQ(Form->FullScreenState, 1);
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  Form->ViewFullScreenClick(nullptr);
  Harness::RunUntilIdle();
  EXPECT_EQ(Form->WindowState(), wsNormal);
  // There is no recorded style to compare with, as the window never had a frame before. It is
  // enough that one bit of the mask is back.
  EXPECT_NE(GetWindowLong(Form->Handle(), GWL_STYLE) & 0xC00000, 0);
}

TEST_F(MainFormView, ResultsAreaKeepsItsHeightAndNeverComesBackBelow150) {
  // The results area is hidden in fresh settings, so the first click shows it. The clicks after it
  // hide and show in turn.
  Form->ViewResultsClick(nullptr);
  ASSERT_TRUE(Form->Results->ResultsPanel->Visible());
  // Setting the height and calling the handler stands for a drag of the splitter: the handler
  // reads the panel and stores 210.
  Form->Results->ResultsPanel->SetHeight(210);
  Form->HorzSplit1Change(nullptr);
  EXPECT_EQ(I().horzSplit1, 210);
  Form->ViewResultsClick(nullptr);
  EXPECT_FALSE(Form->Results->ResultsPanel->Visible());
  EXPECT_EQ(I().horzSplit1, 210);
  Form->ViewResultsClick(nullptr);
  EXPECT_EQ(Form->Results->ResultsPanel->Height(), 210);
  // Showing the area again must also put the splitter back above it. If the two came back in the
  // wrong order, the splitter would sit below the panel it resizes.
  EXPECT_LT(Form->EditorResultsSplitter->Top(), Form->Results->ResultsPanel->Top());

  Form->ViewResultsClick(nullptr);
  // Written while the area is hidden, so that no handler replaces it with the panel's height.
  // Showing the area raises 90 to 150 and stores the raised value too.
  I().horzSplit1 = 90;
  Form->ViewResultsClick(nullptr);
  EXPECT_EQ(I().horzSplit1, 150);
  EXPECT_EQ(Form->Results->ResultsPanel->Height(), 150);
}

TEST_F(MainFormView, ResourceWindowOnTopOfASmallWindowLowersTheStoredSizes) {
  Form->SetBounds(10, 10, 420, 330);
  Harness::RunUntilIdle();
  // All three stored sizes are larger than the small window can hold, so each has to be cut.
  I().vertSplit1 = 400;
  I().horzSplit2 = 500;
  I().horzSplit2Second = 600;
  Form->MoveResourceToTopBtnClick(nullptr);
  // The limits are measured on the main panel after the move and not taken from the form's bounds.
  const int Height = Form->MainPanel->Height();
  const int Width = Form->MainPanel->Width();
  // On top, vertSplit1 is a height and leaves 100 pixels to the rest, but never falls below 100
  // itself. A main panel 250 high would give 150, one 180 high would give 100 and not 80.
  EXPECT_EQ(I().vertSplit1, std::max(100, Height - 100));
  EXPECT_EQ(I().horzSplit2, Width - 50);
  EXPECT_EQ(I().horzSplit2Second, Width - 50);
  EXPECT_EQ(Form->ResourcePanel->Align(), alTop);
  // With the resource window on top, the tree stands beside the list instead of above it, so the
  // two horzSplit2 values are cut by the width.
  EXPECT_EQ(Form->Shells[0]->TreePanel->Align(), alLeft);
  EXPECT_FALSE(Form->MoveResourceToTopBtn->Enabled());
  EXPECT_TRUE(Form->MoveResourceToLeftBtn->Enabled());

  // A main panel smaller than the room the resource window needs keeps the minimums.
  Form->MainPanel->SetAlign(alNone);
  // Here the plain subtraction would go negative: 60 - 100 is -40 and 40 - 50 is -10. The lower
  // limits of 100 and 3 must take over.
  Form->MainPanel->SetBounds(0, 0, 40, 60);
  EXPECT_EQ(Form->PlaceResourceWindow(1), 0);
  EXPECT_EQ(I().vertSplit1, 100);
  EXPECT_GE(I().horzSplit2, 3);
  EXPECT_EQ(Form->VertSplit1->Height(), 3);
}

TEST_F(MainFormView, SplitViewSizesTheFirstEditorByItsShare) {
  // The setting is a share of the editors' common extent and not a pixel count, so one value
  // serves both directions: 0.3 of a panel 1000 wide gives 300, of one 600 high gives 180.
  I().editorSplit = 0.3f;
  // Side by side comes twice, so that the way back from the stacked layout is covered as well.
  for (const bool Stacked : {false, true, false}) {
    SCOPED_TRACE(Stacked ? "stacked" : "side by side");
    I().flags.set(IF40::SplitHorizontal, Stacked);
    I().flags.set(IF40::SplitView, true);
    ASSERT_EQ(Form->ApplyViewSettings(0), 0);
    const TAlign Along = Stacked ? alTop : alLeft;
    EXPECT_EQ(Form->DocumentTabs->Editor1Panel->Align(), Along);
    EXPECT_EQ(Form->DocumentTabs->EditorsSplitter->Align(), Along);
    const int Whole =
        Stacked ? Form->DocumentTabs->BothEditorsPanel->Height() : Form->DocumentTabs->BothEditorsPanel->Width();
    const int First = Stacked ? Form->DocumentTabs->Editor1Panel->Height() : Form->DocumentTabs->Editor1Panel->Width();
    EXPECT_NEAR(First, std::lround(0.3 * Whole), 1);
  }
  // The splitter writes the share back; within a pixel of what the panel shows.
  Form->DocumentTabs->Editor1Panel->SetWidth(Form->DocumentTabs->BothEditorsPanel->Width() / 2);
  // The handler divides the first panel's width by that of both. A width of 801 halves to 400, the
  // share becomes about 0.4994, and multiplied by 801 it gives 400 again, apart from float
  // rounding.
  Form->EditorsSplitterMoved(nullptr);
  EXPECT_NEAR(I().editorSplit * Form->DocumentTabs->BothEditorsPanel->Width(),
              Form->DocumentTabs->Editor1Panel->Width(), 1.0);
  Form->ViewSplitViewClick(nullptr);
  EXPECT_FALSE(Form->DocumentTabs->Editor2Panel->Visible());
  // Without split view the first editor must fill the whole panel. Left at alLeft, it would keep
  // its share and leave the rest empty.
  EXPECT_EQ(Form->DocumentTabs->Editor1Panel->Align(), alClient);
}

TEST_F(MainFormView, SplitHandlersSkipAZeroExtentAndStoredSharesThatAreNoFraction) {
  I().flags.set(IF40::SplitHorizontal, false);
  I().flags.set(IF40::SplitView, true);
  ASSERT_EQ(Form->ApplyViewSettings(0), 0);
  // A panel not laid out yet has no width to divide by.
  Form->DocumentTabs->BothEditorsPanel->SetAlign(alNone);
  // Works only because the alignment was taken off before: an aligned panel would be stretched
  // back by its parent. The handler must then leave the stored share alone, as a division by zero
  // would put an infinity or NaN there.
  Form->DocumentTabs->BothEditorsPanel->SetWidth(0);
  I().editorSplit = 0.25f;
  Form->EditorsSplitterMoved(nullptr);
  EXPECT_FLOAT_EQ(I().editorSplit, 0.25f);
  Form->DocumentTabs->BothEditorsPanel->SetAlign(alClient);
  // NaN needs its own case because every ordered comparison with it is false, so a test for "too
  // small or too large" alone lets it through. 0 and 1.5 lie just outside the usable range, -2 and
  // infinity far outside.
  for (const float Bad :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.0f, 1.5f, -2.0f}) {
    I().editorSplit = Bad;
    // Split view goes off and on again for each value, so that the pass really lays out the
    // editors anew. The resize in between runs with the bad share still stored.
    I().flags.set(IF40::SplitView, false);
    ASSERT_EQ(Form->ApplyViewSettings(0), 0);
    Form->SetBounds(10, 10, 800, 600);
    Harness::RunUntilIdle();
    I().flags.set(IF40::SplitView, true);
    ASSERT_EQ(Form->ApplyViewSettings(0), 0);
    // The pass must replace the stored value itself and not merely lay out with a half, otherwise
    // the bad share would stay in the settings.
    EXPECT_FLOAT_EQ(I().editorSplit, 0.5f);
    EXPECT_NEAR(Form->DocumentTabs->Editor1Panel->Width(), Form->DocumentTabs->BothEditorsPanel->Width() / 2.0, 1.0);
  }
  Form->Results->StructureSheet->SetWidth(0);
  I().structureSplit = 0.4f;
  Form->StructureSplitterMoved(nullptr);
  EXPECT_FLOAT_EQ(I().structureSplit, 0.4f);
}

TEST_F(MainFormView, SplitterHandlersWriteTheSettings) {
  // In the default layout the resource window is at the left, so vertSplit1 holds its width.
  Form->ResourcePanel->SetWidth(260);
  Form->VertSplit1Moved(nullptr);
  EXPECT_EQ(I().vertSplit1, 260);
  Form->Shells[0]->TreePanel->SetHeight(120);
  Form->Shell1SplitterMoved(nullptr);
  // The handler stores the tree's extent across the splitter: the height if the tree is above the
  // list, the width if it is beside it. The expectation asks for the alignment so that it holds in
  // both layouts.
  EXPECT_EQ(I().horzSplit2, Form->Shells[0]->TreePanel->Align() == alTop ? 120 : Form->Shells[0]->TreePanel->Width());
  Form->Shells[1]->TreePanel->SetHeight(130);
  Form->Shell2SplitterMoved(nullptr);
  EXPECT_EQ(I().horzSplit2Second,
            Form->Shells[1]->TreePanel->Align() == alTop ? 130 : Form->Shells[1]->TreePanel->Width());
}

// The message window's cuts: a share of the window's extents, and a smaller window keeps its size.
TEST_F(MainFormView, DockRequestsAndMessageWindowCuts) {
  // What a dock is expected to answer for the browser window and for the message window. In these
  // rows the browser is refused everywhere and the message window accepted.
  struct DockRow {
    TTBDock* Dock;
    bool AcceptsBrowser;
    bool AcceptsMessage;
  };
  using Request = void (TZUBQEForm::*)(TObject*, TTBCustomDockableWindow*, bool&);
  const std::vector<std::pair<Request, DockRow>> Docks = {
      {&TZUBQEForm::EditorMenuBarDockRequestDock, {Form->EditorMenuBarDock, false, true}},
      {&TZUBQEForm::SmallToolbarDockRequestDock, {Form->SmallToolbarDock, false, true}},
      {&TZUBQEForm::EditorLeftDockRequestDock, {Form->EditorLeftDock, false, true}},
      {&TZUBQEForm::ZUBQEFormBottomDockRequestDock, {Form->Results->ResultWindowRightDock, false, true}},
      {&TZUBQEForm::ResultWindowLeftDockRequestDock, {Form->Results->ResultWindowLeftDock, false, true}},
  };
  for (const auto& [Handler, Row] : Docks) {
    SCOPED_TRACE(Row.Dock->Name());
    // Checks only that the dock has some handler attached. The calls below go to the named method
    // directly.
    EXPECT_EQ(Row.Dock->OnRequestDock != nullptr, true);
    // Starts as the opposite of the expected answer, so a handler that leaves the argument
    // untouched fails.
    bool Accept = !Row.AcceptsBrowser;
    std::invoke(Handler, Form, Row.Dock, Form->Browser->WebBrowserToolWindow, Accept);
    EXPECT_EQ(Accept, Row.AcceptsBrowser);
    Accept = !Row.AcceptsMessage;
    std::invoke(Handler, Form, Row.Dock, Form->MessageToolWindow, Accept);
    EXPECT_EQ(Accept, Row.AcceptsMessage);
  }
  bool Accept = true;
  Form->ResultWindowLeftDockRequestDock(Form->Results->ResultWindowLeftDock, Form->SmallToolbar, Accept);
  EXPECT_FALSE(Accept);
  // Accept is still false from the refusal just before, so this handler has to set it to true
  // itself.
  Form->EditorMenuBarDockRequestDock(Form->EditorMenuBarDock, Form->SmallToolbar, Accept);
  EXPECT_TRUE(Accept);

  // Limit is a function so that it is worked out when the comparison is made, from the panel sizes
  // valid at that time.
  struct CutRow {
    TTBDock* Dock;
    bool Width;
    std::function<int()> Limit;
  };
  // Docks beside the editors cut the width, those above or below cut the height. The share is 0.3
  // except for the menu bar dock, which takes 0.25 of the client height, and SmallToolbarDock
  // measures the editors' panel instead of the main panel. A main panel 1000 wide allows 300.
  const std::vector<CutRow> Cuts = {
      {Form->Results->ResultWindowRightDock, true, [&] { return std::lround(0.3 * Form->MainPanel->Width()); }},
      {Form->Results->ResultWindowLeftDock, true, [&] { return std::lround(0.3 * Form->MainPanel->Width()); }},
      {Form->EditorRightDock, true, [&] { return std::lround(0.3 * Form->MainPanel->Width()); }},
      {Form->EditorLeftDock, true, [&] { return std::lround(0.3 * Form->MainPanel->Width()); }},
      {Form->EditorMenuBarDock, false, [&] { return std::lround(0.25 * Form->ClientHeight()); }},
      {Form->SmallToolbarDock, true, [&] { return std::lround(0.3 * Form->DocumentTabs->BothEditorsPanel->Width()); }},
      {Form->EditorBottomDock, false, [&] { return std::lround(0.3 * Form->MainPanel->Height()); }},
  };
  TTBToolWindow* Window = Form->MessageToolWindow;
  for (const CutRow& Row : Cuts) {
    SCOPED_TRACE(Row.Dock->Name());
    // Larger than the expected share in both directions, so the cut has to act whichever extent
    // the dock limits.
    Window->SetBounds(Window->Left(), Window->Top(), 2000, 2000);
    Form->MessageToolWindowDockChanging(Window, false, Row.Dock);
    EXPECT_EQ(Row.Width ? Window->Width() : Window->Height(), Row.Limit());
    // A small window takes its share beside the editors, where its text would read a letter a line; above or below
    // them it keeps its height (never below its minimum).
    Window->SetBounds(Window->Left(), Window->Top(), 20, 20);
    Form->MessageToolWindowDockChanging(Window, false, Row.Dock);
    if (Row.Width) {
      EXPECT_EQ(Window->Width(), Row.Limit());
    } else {
      EXPECT_EQ(Window->ClientAreaHeight(), Window->MinClientHeight);
    }
  }
  // With the floating argument true and no dock there is no panel to take a share of, so the size
  // must stay.
  Window->SetBounds(Window->Left(), Window->Top(), 2000, 2000);
  Form->MessageToolWindowDockChanging(Window, true, nullptr);
  EXPECT_EQ(Window->Width(), 2000);

  Form->DisallowDragClick(nullptr);
  EXPECT_FALSE(Form->EditorMenuBarDock->AllowDrag());
  Form->AllowDragClick(nullptr);
  EXPECT_TRUE(Form->EditorMenuBarDock->AllowDrag());
}

// The window made smaller and larger again (as the desktop's resize does, in one step): the docked message window
// keeps its chosen height, at most its share of the panel as it is now laid out (less only what the editor needs
// for its few lines), runs the dock's whole length, and leaves the editor room.
TEST_F(MainFormView, AResizedWindowFitsItsDockedMessageWindowToTheNewLayout) {
  // The results area is hidden by default and is needed here, as it competes with the editor and
  // the message window for the height.
  if (!Form->Results->ResultsPanel->Visible()) {
    Form->ViewResultsClick(nullptr);
  }
  TTBToolWindow* Window = Form->MessageToolWindow;
  ASSERT_TRUE(Window->Visible() && Window->Docked());
  TTBDock* Dock = Window->CurrentDock();
  ASSERT_EQ(Dock, Form->EditorBottomDock);
  // The sizes go down and up in turn, and 1360 by 850 comes twice, so a height lost while small
  // would show up later.
  for (const auto& [Width, Height] : {std::pair{1360, 850}, {800, 600}, {1360, 850}, {900, 560}, {1500, 950}}) {
    SCOPED_TRACE(std::to_string(Width) + "x" + std::to_string(Height));
    Form->SetBounds(Form->Left(), Form->Top(), Width, Height);
    Harness::RunUntilIdle();
    EXPECT_EQ(Window->Width(), Dock->Width());
    // The docked window has already taken its height from the main panel, so that height is added
    // back before the share is taken. A panel of 560 with a window of 140 gives 700, and so a
    // limit of 210.
    const long Share = std::lround(0.3 * (Form->MainPanel->Height() + Window->Height()));
    EXPECT_LE(Window->Height(), Share);
    // A window below its chosen height is accepted only when the editor is short of room: the
    // editor may then have at most five lines plus its scroll bar and two pixels. More than that
    // would mean the message window shrank without need.
    if (Window->ClientAreaHeight() != Form->MessageWindowChosenHeight()) {
      EXPECT_LT(Window->ClientAreaHeight(), Form->MessageWindowChosenHeight());
      TEasyEdit* Editor = Form->DocumentTabs->EasyEdit1;
      EXPECT_LE(Editor->Height(), 5 * Editor->Painter()->GetDefaultLineHeight() + GetSystemMetrics(SM_CYHSCROLL) + 2)
          << "the message window gave up more than the editor needs";
    }
    EXPECT_GT(Form->DocumentTabs->EasyEdit1->Height(), 40) << "the editor has no room left";
  }
}

TEST_F(MainFormView, SwitchingApplicationsKeepsTheWindowBits) {
  const std::uint32_t F2 = I().flags2.bits;
  const std::uint32_t F3 = I().flags3.bits;
  // Calls the application's handlers directly, so the test does not depend on the desktop really
  // changing the active program.
  Application->OnDeactivate(Application);
  Harness::RunUntilIdle();
  Application->OnActivate(Application);
  Harness::RunUntilIdle();
  EXPECT_EQ(I().flags3.bits, F3);
  EXPECT_EQ(I().flags2.bits, F2);
  EXPECT_TRUE(I().flags3.has(IF3::MessageWindow));
}

// Turns a menu into text that can be compared: a separator becomes "-", and a checked item gets
// "*" after its caption, so "&Normal*" is the checked Normal entry.
std::vector<std::string> Captions(TTBCustomItem* Menu) {
  std::vector<std::string> Out;
  for (int I = 0; I < Menu->Count(); ++I) {
    TTBCustomItem* Item = Menu->Items(I);
    Out.push_back(dynamic_cast<TTBSeparatorItem*>(Item) ? "-" : Item->Caption() + (Item->Checked() ? "*" : ""));
  }
  return Out;
}

TEST_F(MainFormView, ValidateButtonMenuByEngineVersion) {
  ASSERT_EQ(Form->ApplySettings(APPLY_VALIDATE_MENU), 0);
  const std::vector<std::string> Named = Captions(Form->ValidateBigBtn);
  // Guards the next steps: with at least five entries, front() exists and the last four can be cut
  // off without reaching into the configurations.
  ASSERT_GE(Named.size(), 5u);
  EXPECT_EQ(Named.front(), "&Normal*");
  EXPECT_TRUE(Form->ValidateBigBtn->Items(0)->MaskOptions().Contains(tboDefault));
  EXPECT_EQ(std::vector<std::string>(Named.end() - 4, Named.end()),
            (std::vector<std::string>{"-", "Validate &All", "Validate with Batch &Wizard",
                                      "Validate All with Batch Wi&zard"}));
  // Counted from the end because the number of configurations varies. The last entry is the wizard
  // for all documents, and the one before it, at size - 2, is the plain batch wizard that carries
  // the shortcut.
  EXPECT_EQ(Form->ValidateBigBtn->Items(static_cast<int>(Named.size()) - 2)->ShortCut(), TextToShortCut("Shift+F6"));
  const int Count = ZUBCalls.ZUBGetIntegerEZ(EngineConfigHandle(), ZUB_CONFIG_CONFIGURATION_COUNT);
  const bool LinkCheck = (ZUBCalls.ZUBGetIntegerEZ(EngineConfigHandle(), ZUB_CONFIG_LINK_CHECK_MENU) & 1) != 0;
  // One entry per configuration, one more if the engine offers the link check, and the four fixed
  // ones including the separator. Three configurations with the link check would make 8.
  EXPECT_EQ(static_cast<int>(Named.size()), Count + (LinkCheck ? 1 : 0) + 4);

  // The current document's configuration is the one checked.
  fileinfoclass* Document = Form->GetCurrentFile();
  ASSERT_NE(Document, nullptr);
  // The popup handler must rebuild the checks from the current document: the mark moves from entry
  // 0 to entry 1.
  Document->configurationNumber = 1;
  Form->ValidateBigBtnPopup(Form->ValidateBigBtn, false);
  EXPECT_EQ(Captions(Form->ValidateBigBtn).front(), "&Normal");
  EXPECT_TRUE(Form->ValidateBigBtn->Items(1)->Checked());

  // An engine of version 45090 names none.
  setenv("ZUBQ_ENGINE_VERSION", "45090", 1);
  Form->ValidateBigBtnPopup(Form->ValidateBigBtn, false);
  // Removed as soon as the menu has been built, so that the override does not reach anything that
  // asks for the version later.
  unsetenv("ZUBQ_ENGINE_VERSION");
  const std::vector<std::string> Plain = Captions(Form->ValidateBigBtn);
  // Normal carries no mark here, because the document still has configuration 1 and this menu has
  // no entry for it.
  std::vector<std::string> Expected = {"&Normal"};
  if (LinkCheck) {
    Expected.push_back("&Link check only");
  }
  for (const char* Fixed : {"-", "Validate &All", "Validate with Batch &Wizard", "Validate All with Batch Wi&zard"}) {
    Expected.push_back(Fixed);
  }
  EXPECT_EQ(Plain, Expected);
}

// The native skin needs the desktop's themes; without them the skin framework falls back to its Windows XP look.
TTBSkins NativeOrWindowsXP() {
  // Asks a skin of its own, detached from the form, what the framework makes of the native look on
  // this desktop. The expected value then fits machines with and without themes.
  TTBSkin Probe(nullptr);
  Probe.SetTBSkin(tbsNativeXP);
  return Probe.SkinType();
}

TEST_F(MainFormView, SkinTable) {
  struct SkinRow {
    bool Flat;
    int MenuSkin;
    TTBSkins Skin;
  };
  // For menuSkin 0 and 1 the flat setting decides: flat gives Office XP, otherwise skins are
  // disabled. 2 and 3 choose a skin of their own, and a value outside the list, such as 7, ends at
  // Office XP.
  for (const SkinRow& Row :
       {SkinRow{true, 0, tbsOfficeXP}, SkinRow{false, 1, tbsDisabled}, SkinRow{true, 1, tbsOfficeXP},
        SkinRow{false, 0, tbsDisabled}, SkinRow{false, 2, NativeOrWindowsXP()}, SkinRow{false, 3, tbsWindowsXP},
        SkinRow{false, 7, tbsOfficeXP}}) {
    I().flags3.set(IF3::FlatMenus, Row.Flat);
    I().menuSkin = Row.MenuSkin;
    ASSERT_EQ(Form->ApplySettings(APPLY_SKIN), 0);
    EXPECT_EQ(Form->TBSkin->SkinType(), Row.Skin) << Row.Flat << " " << Row.MenuSkin;
  }
}

TEST_F(MainFormView, DragDropWindowShowsWithoutTheForegroundAndKeepsItsPlace) {
  EXPECT_EQ(Form->UpdateDragDropWindow(), 1);  // no window yet
  auto* Window = new TDragDropForm(Application);
  Window->AfterConstruction();
  // Taken before the window is shown, so that the later comparison proves that showing it did not
  // take the foreground.
  const HWND Foreground = GetForegroundWindow();
  // A position above the screen's upper edge must be raised to 0, while the valid 45 is kept as it
  // is.
  I().dragDropWindowTop = -30;
  I().dragDropWindowLeft = 45;
  Form->DragDropViewDragDropWindowClick(nullptr);
  EXPECT_TRUE(I().flags.has(IF40::DragDropWindow));
  EXPECT_TRUE(Form->DragDropViewDragDropWindow->Checked());
  EXPECT_TRUE(Window->Visible());
  EXPECT_EQ(Window->Top(), 0);
  EXPECT_EQ(Window->Left(), 45);
  EXPECT_EQ(GetForegroundWindow(), Foreground);
  // SetBounds takes left before top, so hiding the window must store 70 as left and 80 as top.
  Window->SetBounds(70, 80, Window->Width(), Window->Height());
  Form->HideDragDropWindowClick(nullptr);
  EXPECT_FALSE(Window->Visible());
  EXPECT_EQ(I().dragDropWindowTop, 80);
  EXPECT_EQ(I().dragDropWindowLeft, 70);
  // Application owns the window, but it is deleted here so that it is gone before another test
  // runs.
  delete Window;

  const std::uint32_t Options = prg->editorOptions->flags.bits;
  Form->DragDropUseValidatorClick(nullptr);
  Form->DragDropUseToolClick(nullptr);
  // Each command flips its own bit and together they make the mask 0x3: a word ending in 0x1 would
  // end in 0x2. The check of the tool entry must therefore be the opposite of the old bit.
  EXPECT_EQ(prg->editorOptions->flags.bits, Options ^ 0x3u);
  EXPECT_EQ(Form->DragDropUseTool->Checked(), (Options & 0x2) == 0);
}

TEST_F(MainFormView, TheApplicationsHintGoesToPanel3) {
  // A hint holds a short and a long text divided by a bar, and the status bar has to show the long
  // one. Item 3 is the fourth panel, as they count from zero.
  Application->Hint = "Short|The long hint";
  Form->ApplicationHint(Application);
  EXPECT_EQ(Form->StatusBar->Panels()->Items(3)->Text(), "The long hint");
}

// Positions written by one window come back in the next, through the settings saved at shutdown.
TEST_F(MainFormView, SplitPositionsSurviveARestart) {
  Form->ResourcePanel->SetWidth(250);
  Form->VertSplit1Moved(nullptr);
  Form->ViewResultsClick(nullptr);
  Form->Results->ResultsPanel->SetHeight(190);
  Form->HorzSplit1Change(nullptr);
  I().flags.set(IF40::SplitHorizontal, false);
  I().flags.set(IF40::SplitView, true);
  ASSERT_EQ(Form->ApplyViewSettings(0), 0);
  // A third differs clearly from an even split, so a restart that fell back to half would be
  // noticed.
  Form->DocumentTabs->Editor1Panel->SetWidth(Form->DocumentTabs->BothEditorsPanel->Width() / 3);
  Form->EditorsSplitterMoved(nullptr);
  const int EditorWidth = Form->DocumentTabs->Editor1Panel->Width();
  // The settings are written before the forms are destroyed. The rebuild below then keeps the
  // order of a real start, settings first and forms after them, so the new window finds the saved
  // positions.
  ASSERT_EQ(SaveSettings(), 1);
  ASSERT_TRUE(CloseAndDestroy());
  MakeRootAndSettings();
  MakeForms();
  Form->Show();
  Harness::RunUntilIdle();
  EXPECT_EQ(Form->ResourcePanel->Width(), 250);
  EXPECT_EQ(Form->Results->ResultsPanel->Height(), 190);
  ASSERT_EQ(Form->DocumentTabs->Editor1Panel->Align(), alLeft);
  // Rules out a second panel of no width, in which case the comparison below would say nothing
  // about the share.
  EXPECT_NE(EditorWidth, Form->DocumentTabs->BothEditorsPanel->Width());
  // One pixel of tolerance, because the position is stored as a float share and multiplied by the
  // width again.
  EXPECT_NEAR(Form->DocumentTabs->Editor1Panel->Width(), EditorWidth, 1);
}

}  // namespace

// A small window (as a netbook's or a tiled desktop's): the results area and the docked message window give up
// height, down to their own minimums, so that the editor keeps a few lines; the results area's chosen height stays
// in the settings (also when it is hidden and shown again meanwhile) and comes back when the window grows, as does
// the message window's chosen height.
TEST_F(MainFormView, ASmallWindowLeavesTheEditorLinesAndTheResultsAreaItsChosenHeightLater) {
  if (!Form->Results->ResultsPanel->Visible()) {
    Form->ViewResultsClick(nullptr);
  }
  TTBToolWindow* Window = Form->MessageToolWindow;
  ASSERT_TRUE(Window->Visible() && Window->Docked());
  TPanel* Results = Form->Results->ResultsPanel;
  TEasyEdit* Editor = Form->DocumentTabs->EasyEdit1;
  Form->SetBounds(Form->Left(), Form->Top(), 1360, 850);
  Harness::RunUntilIdle();
  // Calling the change handler after setting the height makes 230 the chosen height, which the
  // rest of the test expects to find again.
  Results->SetHeight(230);  // as a drag of the splitter leaves it
  Form->HorzSplit1Change(nullptr);
  Harness::RunUntilIdle();
  ASSERT_EQ(Results->Height(), 230);
  const int Line = Editor->Painter()->GetDefaultLineHeight();
  // Run after each return to the large size: the panel, the stored value and the reported height
  // must all be 230 again, and the message window must have its chosen height.
  const auto Large = [&] {
    SCOPED_TRACE("large again");
    EXPECT_EQ(Results->Height(), 230);
    EXPECT_EQ(I().horzSplit1, 230);
    EXPECT_EQ(Form->VisibleResultsPanelHeight(), 230);
    EXPECT_EQ(Window->ClientAreaHeight(), Form->MessageWindowChosenHeight());
  };
  for (const auto& [Width, Height] : {std::pair{700, 500}, {520, 380}, {640, 420}}) {
    SCOPED_TRACE(std::to_string(Width) + "x" + std::to_string(Height));
    Form->SetBounds(Form->Left(), Form->Top(), Width, Height);
    Harness::RunUntilIdle();
    EXPECT_GE(Editor->Height(), 4 * Line) << "the editor has no room left";
    // The area may shrink to 80 for lack of room, below the 150 that applies to the stored height
    // when it is shown. The next check makes sure that the window was small enough to force it to
    // shrink at all.
    EXPECT_GE(Results->Height(), 80);
    EXPECT_LT(Results->Height(), 230);
    EXPECT_GE(Window->ClientAreaHeight(), Window->MinClientHeight);
    EXPECT_LT(Form->EditorResultsSplitter->Top(), Results->Top()) << "the splitter left its place above the results";
    // The panel's present height and the chosen one part here. Both the setting and
    // VisibleResultsPanelHeight must keep 230, otherwise the squeezed height would be saved and
    // come back in the next session.
    EXPECT_EQ(I().horzSplit1, 230);
    EXPECT_EQ(Form->VisibleResultsPanelHeight(), 230) << "what is stored at exit";
    // Hidden and shown again while small, the area still wants its chosen height.
    Form->ViewResultsClick(nullptr);
    Harness::RunUntilIdle();
    // Hiding is the moment at which a handler could store the squeezed height, so the setting is
    // checked before the area is shown again.
    EXPECT_EQ(I().horzSplit1, 230);
    Form->ViewResultsClick(nullptr);
    Harness::RunUntilIdle();
    EXPECT_GE(Editor->Height(), 4 * Line);
    // Each round goes back to the large size, so every small size starts from the same layout and
    // any loss is blamed on the right round.
    Form->SetBounds(Form->Left(), Form->Top(), 1360, 850);
    Harness::RunUntilIdle();
    Large();
  }
}
