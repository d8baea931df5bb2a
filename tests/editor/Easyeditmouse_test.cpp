// The editor and the mouse: clicks, shift-clicks and double clicks, drag-selection with the auto-scroll timer,
// dragging a selection to move or copy it, the gutter, and links with the hand cursor.
#include "tests/editor/EditorInputSupport.h"

#include "platform/win/Cursors.h"
#include "platform/win/Clock.h"
#include "platform/win/Shell.h"

namespace {

// Plays presses, moves and releases on an editor and checks the selection, text, events or cursor
// that follow. Time comes from a manual clock, so double-click intervals and auto-scroll ticks
// pass only when a test advances it. Click and Drag end by advancing 1000 ms; tests that call the
// harness directly have to do this themselves before a press that must count as new. Positions are
// given as text cells and turned into pixels by CellPoint, except in the gutter, where pixels are
// used directly. Opened links are read back from the shell records.
class Mouse : public EditorInputTest {
protected:
  void SetUp() override {
    EditorInputTest::SetUp();
    SetShellExecuteRecording(true);
    // Records are shared between tests, so what an earlier one opened must not show up in this
    // one.
    ClearShellExecuteRecords();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, before the base class takes the window down.
    SetShellExecuteRecording(false);
    EditorInputTest::TearDown();
  }
  void Click(int X, int Y, Harness::TMods Mods = {}) {
    Harness::Click(Edit->Handle(), CellPoint(X, Y), Harness::TButton::Left, Mods);
    Harness::Advance(Clock, 1000);  // the next press is no double click
  }
  void Drag(TPoint From, TPoint To, Harness::TMods Mods = {}) {
    Harness::MouseDown(Edit->Handle(), CellPoint(From.X, From.Y), Harness::TButton::Left, Mods);
    // The press has to be handled before the move arrives, or there would be no drag for the move
    // to continue.
    Harness::RunUntilIdle();
    Harness::MouseMove(Edit->Handle(), CellPoint(To.X, To.Y), Mods);
    // Lets one 30 ms timer tick pass while the button is still down.
    Harness::Advance(Clock, 30);
    Harness::MouseUp(Edit->Handle(), CellPoint(To.X, To.Y), Harness::TButton::Left, Mods);
    Harness::Advance(Clock, 1000);
  }
  // Returns what was opened since the last clear, in the order it was recorded.
  std::vector<std::string> Opened() {
    std::vector<std::string> Files;
    for (const TShellExecuteRecord& R : ShellExecuteRecords()) {
      Files.push_back(R.File);
    }
    return Files;
  }
  TManualClock Clock;
  // Declared after Clock because it refers to it: members are built in this order and destroyed in
  // reverse, so the clock outlives its use.
  TScopedClock UseClock{Clock};
};

// A source that acts on the editor's keys: it hears of Return (16), Escape (17) and a double click in the text (63),
// not of a double click on the gutter.
class TKeyHearingSource : public TEasyEditSource {
  Z_CLASS(TKeyHearingSource, TEasyEditSource)
public:
  using TEasyEditSource::TEasyEditSource;
  // Only records the code; the base class is not called.
  void TranslateToSource(char Key) override { Heard.push_back(static_cast<int>(Key)); }
  std::vector<int> Heard;
};
Z_IMPLEMENT_CLASS(TKeyHearingSource, TEasyEditSource)

TEST_F(Mouse, TheSourceHearsOfReturnEscapeAndADoubleClickInTheText) {
  auto* Source = new TKeyHearingSource(Form);
  Edit->SetEditSource(Source);
  SetText("one\ttwo caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC");
  Key(VK_RETURN);  // the caret was at the start: the text moves to the second line
  Key(VK_ESCAPE);
  Harness::DoubleClick(Edit->Handle(), CellPoint(1, 1));
  Harness::Advance(Clock, 1000);
  EXPECT_EQ(Edit->GetSelText(), "one");
  // Pixel 1 lies on the gutter only if there is one wide enough. The double click there must add
  // nothing, so the expected list is the same whether or not this runs.
  if (Edit->GetLeftIndent() > 2) {
    Harness::DoubleClick(Edit->Handle(), Point(1, CellPoint(1, 1).Y));
    Harness::Advance(Clock, 1000);
  }
  EXPECT_EQ(Source->Heard, (std::vector<int>{16, 17, 63}));
  // Takes the test's source off the editor before the test ends.
  Edit->SetEditSource(nullptr);
}

TEST_F(Mouse, ClickShiftClickAndDoubleClick) {
  SetText("one two three\nfour five");
  Click(2, 1);
  EXPECT_TRUE(SamePoint(Pos(), 2, 1));
  EXPECT_EQ(Edit->SelType, slNone);
  Click(5, 0, Shift());
  EXPECT_EQ(Edit->GetSelText(), "wo three\r\nfo") << "Shift+click extends from the old caret";
  Harness::DoubleClick(Edit->Handle(), CellPoint(5, 0));
  Harness::Advance(Clock, 1000);
  EXPECT_EQ(Edit->GetSelText(), "two");
  TEasyEditorOptions O = Edit->Options();
  O.Include(eoDblClickLine);
  Edit->SetOptions(O);
  Harness::DoubleClick(Edit->Handle(), CellPoint(1, 1));
  Harness::RunUntilIdle();
  // The selection takes in a line break even though this is the last line and the loaded text had
  // none there.
  EXPECT_EQ(Edit->GetSelText(), "four five\r\n") << "with the option, the whole line";
}

TEST_F(Mouse, DragSelectsAndTheTimerScrollsWhileTheMouseIsBelowTheView) {
  std::string Text;
  for (int I = 0; I < 200; ++I) {
    Text += "row " + std::to_string(I) + "\n";
  }
  SetText(Text);
  Harness::MouseDown(Edit->Handle(), CellPoint(1, 2));
  Harness::RunUntilIdle();
  EXPECT_EQ(Edit->MouseSelState, seSel);
  // The point is 30 pixels below the client area; from here the scrolling is driven by the clock,
  // not by further moves.
  Harness::MouseMove(Edit->Handle(), TPoint{20, Edit->ClientHeight() + 30});
  Harness::RunUntilIdle();
  // Read before the clock advances, so that any later difference comes from the timer.
  const int Top = Edit->WindowLine();
  Harness::Advance(Clock, 30);
  const int After1 = Edit->WindowLine();
  Harness::Advance(Clock, 30);
  Harness::Advance(Clock, 30);
  EXPECT_GT(After1, Top) << "a tick moves the caret below the view, and the view follows";
  EXPECT_GT(Edit->WindowLine(), After1) << "each 30 ms tick scrolls on";
  EXPECT_EQ(Edit->SelType, slStream);
  // The start stays where the button went down, while the bottom follows the caret as the view
  // scrolls.
  EXPECT_TRUE(SamePoint(TPoint{Edit->SelRect.Left, Edit->SelRect.Top}, 1, 2));
  EXPECT_EQ(Edit->SelRect.Bottom, Pos().Y);
  Harness::MouseUp(Edit->Handle(), TPoint{20, Edit->ClientHeight() + 30});
  Harness::RunUntilIdle();
  EXPECT_EQ(Edit->MouseSelState, seNone);
  const int Stopped = Edit->WindowLine();
  // Three tick lengths pass after the release, enough for a timer still running to move the view.
  Harness::Advance(Clock, 90);
  EXPECT_EQ(Edit->WindowLine(), Stopped) << "the timer stops with the release";
}

TEST_F(Mouse, DraggingASelectionMovesOrCopiesIt) {
  SetText("one two three");
  // Columns 4 to 8 hold "two " with its blank. Dropped at column 13, the old line end, it lands
  // behind "three".
  Edit->SetSelection(Rect(4, 0, 8, 0), slStream);
  Drag(TPoint{5, 0}, TPoint{13, 0});
  EXPECT_EQ(Text(), "one threetwo ");
  Edit->SetSelection(Rect(0, 0, 3, 0), slStream);
  Drag(TPoint{1, 0}, TPoint{2, 0});
  EXPECT_EQ(Text(), "one threetwo ") << "dropped inside itself: nothing changes";
  EXPECT_EQ(Edit->SelType, slNone) << "and the selection goes";
  Edit->SetSelection(Rect(0, 0, 3, 0), slStream);
  // The line is again 13 characters long, so the copy of "one" is added at its end and the
  // original stays.
  Drag(TPoint{1, 0}, TPoint{13, 0}, Ctrl());
  EXPECT_EQ(Text(), "one threetwo one") << "Ctrl copies";
}

TEST_F(Mouse, GutterClicksReportTheLine) {
  SetText("a\nb\nc");
  int ClickLine = -1;
  int DblLine = -1;
  Edit->OnGutterClick = [&](TObject*, int Line, int) { ClickLine = Line; };
  Edit->OnGutterDblClick = [&](TObject*, int Line, int) { DblLine = Line; };
  const int Y = CellPoint(0, 2).Y;
  // The clicks below use pixel 2, which must lie on the gutter and not in the text.
  ASSERT_GT(Edit->GetLeftIndent(), 4);
  Harness::Click(Edit->Handle(), TPoint{2, Y});
  Harness::RunUntilIdle();
  EXPECT_EQ(ClickLine, 2);
  // Row 1 differs from the clicked row 2, so the two handlers cannot be confused by their line
  // numbers.
  Harness::DoubleClick(Edit->Handle(), TPoint{2, CellPoint(0, 1).Y});
  Harness::RunUntilIdle();
  EXPECT_EQ(DblLine, 1);
}

TEST_F(Mouse, AClickOnAFoldButtonFoldsAndOpensItsBlock) {
  TEasySourceOptions O = Edit->GetSourceOptions();
  O.Include(srAllowHiddenLines);
  Edit->SetSourceOptions(O);
  SetText("head\nblock\nbody one\nbody two\ntail");
  TEasyStrings* L = Edit->GetLines();
  for (int I = 2; I <= 3; ++I) {
    L->SetLevel(I, 1);
    L->GetItem(I)->Flags |= sfHidden;
  }
  L->SetExpanded(1, true);
  Harness::RunUntilIdle();
  int Reported = -1;
  Edit->OnGutterClick = [&](TObject*, int, int Index) { Reported = Index; };
  const int Y = CellPoint(0, 1).Y;
  int ButtonX = -1;
  // The button is found by asking for its image at each pixel, so the test does not depend on the
  // gutter's layout. Image 13 stands for an open block and 12 for a closed one.
  for (int X = 0; X < Edit->GetLeftIndent() && ButtonX < 0; ++X) {
    if (Edit->GetGutterImageIndex(TPoint{0, 1}, X) == 13) {
      ButtonX = X;
    }
  }
  ASSERT_GE(ButtonX, 0) << "an open block's head shows its button";
  Harness::Click(Edit->Handle(), TPoint{ButtonX, Y});
  // Without this pause the second click at the same place would be a double click.
  Harness::Advance(Clock, 1000);
  // The event carries the image that was clicked, that of the state before the change, so closing
  // reports 13 and opening again reports 12.
  EXPECT_EQ(Reported, 13);
  EXPECT_TRUE(L->GetCollapsed(1));
  EXPECT_FALSE(L->GetLineVisible(2));
  EXPECT_FALSE(L->GetLineVisible(3));
  EXPECT_EQ(Edit->GetGutterImageIndex(TPoint{0, 1}, ButtonX), 12);
  Harness::Click(Edit->Handle(), TPoint{ButtonX, Y});
  Harness::Advance(Clock, 1000);
  EXPECT_EQ(Reported, 12);
  EXPECT_TRUE(L->GetExpanded(1));
  EXPECT_TRUE(L->GetLineVisible(2) && L->GetLineVisible(3));
  // All five lines are visible again, and the last has index 4.
  EXPECT_EQ(Edit->MaxVisibleLine(), 4);
}

TEST_F(Mouse, AClickOnLinkTextOpensIt) {
  SetText("see http://example.com/page here\nmail joe@example.com now");
  Harness::RunUntilIdle();
  // The link begins at column 4, so column 8 lies inside it.
  Click(8, 0);
  EXPECT_EQ(Opened(), std::vector<std::string>{"http://example.com/page"});
  // Cleared between steps, so that each check sees only its own click.
  ClearShellExecuteRecords();
  Click(7, 1);
  EXPECT_EQ(Opened(), std::vector<std::string>{"mailto:joe@example.com"}) << "an address gets mailto:";
  ClearShellExecuteRecords();
  // Columns 6 to 10 lie wholly within the link and cover "tp:/".
  Drag(TPoint{6, 0}, TPoint{10, 0});
  EXPECT_TRUE(Opened().empty()) << "a drag that starts on a link selects and opens nothing";
  EXPECT_EQ(Edit->GetSelText(), "tp:/");
  std::string Asked;
  // Setting Handled tells the editor that the link has been dealt with.
  Edit->OnUrlJump = [&](TObject*, const std::string& Url, bool& Handled) {
    Asked = Url;
    Handled = true;
  };
  Click(8, 0);
  EXPECT_EQ(Asked, "http://example.com/page");
  EXPECT_TRUE(Opened().empty()) << "a handled link event stops the open";
  Click(1, 0);
  EXPECT_TRUE(Opened().empty()) << "plain text is no link";
}

TEST_F(Mouse, TheHandOverLinksIsOurOwnCursor) {
  const HCURSOR Hand = Screen->Cursors(crEasyHand);
  // The handle must differ from both system cursors, which shows that the hand was registered
  // separately.
  EXPECT_NE(Hand, CursorOfTCursor(crHandPoint));
  EXPECT_NE(Hand, CursorOfTCursor(crArrow));
  SetText("go to http://example.com now");
  Harness::RunUntilIdle();
  // The link starts at column 6, so column 8 is over it and column 1 is not.
  Harness::MouseMove(Edit->Handle(), CellPoint(8, 0));
  Harness::RunUntilIdle();
  EXPECT_EQ(Edit->Cursor, crEasyHand);
  Harness::MouseMove(Edit->Handle(), CellPoint(1, 0));
  Harness::RunUntilIdle();
  EXPECT_EQ(Edit->Cursor, crIBeam) << "leaving the link restores the cursor";
}

}  // namespace
