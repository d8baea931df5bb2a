// The editor control's view: two editors on one source, scroll bars, scroll commands and the wheel, the
// scroll-by-blit optimisation, what one edit invalidates, and the mapping between text positions and pixels.
#include "tests/editor/EditorWindowSupport.h"

#include "platform/classes/Streams.h"
#include "platform/win/ScrollBars.h"

namespace {

std::string NumberedLines(int Count) {
  std::string Text;
  for (int I = 0; I < Count; ++I) {
    Text += "line " + std::to_string(I) + "\r\n";
  }
  return Text;
}

// Bounding box of what is still waiting to be painted. GetUpdateRgn copies the pending area
// without validating it, so looking at it changes nothing, but the messages must not have been
// pumped since the edit, or the paint has already emptied it.
TRect UpdateBox(HWND Wnd) {
  // GetUpdateRgn fills a region that exists already, hence the empty one made here and deleted
  // below.
  HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(Wnd, Rgn, FALSE);
  TRect Box{};
  GetRgnBox(Rgn, &Box);
  DeleteObject(Rgn);
  return Box;
}

// A box without width or height counts as empty, which is what UpdateBox gives when nothing is
// invalid.
bool Empty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// WM_MOUSEWHEEL carries the signed distance in the high word and the key flags, here none, in the
// low one. For -40 the DWORD is 0xFFD80000; going through DWORD keeps the sign from spreading into
// the upper half of a 64-bit WPARAM.
WPARAM WheelParam(int Delta) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(0, static_cast<WORD>(Delta)))); }

bool SameRect(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

std::string Show(const TRect& R) {
  return "(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom) + ")";
}

// ---- two editors on one source ----

class SharedSource : public EditorWindowTest {
protected:
  // The editors lie one above the other without overlapping, so each has a visible area that can
  // become invalid. Each gets a text of its own before it is bound: once SetEditSource has run,
  // GetLines leads to the shared source, and "own one" would overwrite the 300 lines.
  void SetUp() override {
    EditorWindowTest::SetUp();
    Edit->SetBounds(0, 0, 600, 240);
    Edit2 = NewEditor(0, 250, 600, 200);
    Source = new TEasyEditSource(Form);
    const std::string Text = NumberedLines(300);
    Source->Strings()->SetTextBuffer(Text.data(), Text.size());
    Edit->GetLines()->SetText("own one");
    Edit2->GetLines()->SetText("own two");
    Edit->SetEditSource(Source);
    Edit2->SetEditSource(Source);
    // Paints everything pending, so that an update box seen later comes from the test's own edit.
    Harness::RunUntilIdle();
  }
  TEasyEdit* Edit2 = nullptr;
  TEasyEditSource* Source = nullptr;
};

// The source learns from the focus which editor is active. An edit invalidates both views, but a
// caret jump scrolls just the active one.
TEST_F(SharedSource, AnEditThroughOneRepaintsBothAndOnlyTheFocusedOneFollowsTheCaret) {
  Edit2->SetFocus();
  Harness::RunUntilIdle();
  EXPECT_EQ(Source->ActiveEditor, Edit2);
  Source->JumpTo(0, 2);
  // The jump may invalidate something itself; it is painted away here so that the boxes below show
  // the insertion alone.
  Harness::RunUntilIdle();
  Source->InsertString("x");
  // Both boxes are read before the next idle run, which would paint them and leave them empty.
  EXPECT_FALSE(Empty(UpdateBox(Edit->Handle()))) << "the other editor repaints the changed line";
  EXPECT_FALSE(Empty(UpdateBox(Edit2->Handle())));
  Harness::RunUntilIdle();
  EXPECT_EQ(Edit->GetLines()->Get(2), "xline 2");

  Source->JumpTo(0, 250);
  Harness::RunUntilIdle();
  EXPECT_GT(Edit2->WindowLine(), 200) << "the focused editor scrolls to the caret";
  EXPECT_EQ(Edit->WindowLine(), 0) << "the other one stays";
}

// EditSource gives the bound source or null, while GetEditSource falls back to the editor's own
// one. That own source keeps its text while another is bound, so it reappears once the shared
// source is deleted.
TEST_F(SharedSource, FreeingTheSourceGivesEachEditorItsOwnContentBack) {
  EXPECT_EQ(Edit->GetEditSource(), Source);
  delete Source;
  Source = nullptr;
  EXPECT_EQ(Edit->EditSource(), nullptr);
  EXPECT_EQ(Edit->GetEditSource(), Edit->OwnSource());
  EXPECT_EQ(Edit->GetLines()->Get(0), "own one");
  EXPECT_EQ(Edit2->GetLines()->Get(0), "own two");
  // Lets both editors paint once more after the source is gone, so a view still using it would
  // show up here.
  Harness::RunUntilIdle();
}

// Adds nothing but a class identity of its own, which is what the check in SetEditSource compares.
class TNarrowSource : public TCustomEasyEditSource {
  Z_CLASS(TNarrowSource, TCustomEasyEditSource)
public:
  using TCustomEasyEditSource::TCustomEasyEditSource;
};
Z_IMPLEMENT_CLASS(TNarrowSource, TCustomEasyEditSource)

class TNarrowEdit : public TEasyEdit {
  Z_CLASS(TNarrowEdit, TEasyEdit)
public:
  using TEasyEdit::TEasyEdit;
  // Names the class a source must have to be bound to this editor. The plain TEasyEditSource of
  // the fixture is not a TNarrowSource and is therefore refused.
  TClass GetEditSourceClass() override { return TNarrowSource::StaticClass(); }
};
Z_IMPLEMENT_CLASS(TNarrowEdit, TEasyEdit)

TEST_F(SharedSource, ASourceOfAnotherClassIsRefusedAndTheBindingStays) {
  auto* Narrow = new TNarrowEdit(Form);
  Narrow->AfterConstruction();
  Narrow->SetParent(Form);
  // A source of the right class is bound first, so that the refusal has a binding it could have
  // damaged.
  auto* Mine = new TNarrowSource(Form);
  Narrow->SetEditSource(Mine);
  try {
    Narrow->SetEditSource(Source);
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "The instance of TNarrowSource expected");
  }
  // The refusal comes before the old binding is given up: after the exception the editor still has
  // Mine, not null.
  EXPECT_EQ(Narrow->EditSource(), Mine);
}

// The selection's corners are moved one by one, as two text positions. A break above shifts both
// down a line, while text inserted on the first corner's line shifts that corner alone.
TEST_F(SharedSource, InsertingAboveAStreamSelectionMovesItsCornersAndTheTrackedPoints) {
  TEasyEditorOptions O = Edit->Options();
  // The selection has to outlive the caret jumps and the edits that follow.
  O.Include(eoPersistentBlocks);
  Edit->SetOptions(O);
  Edit->SetSelection(Rect(2, 5, 4, 6), slStream);
  TPoint Tracked{1, 7};
  Edit->TrackedPoint1 = &Tracked;
  Source->JumpTo(0, 1);
  Source->BreakString();
  EXPECT_TRUE(SameRect(Edit->SelRect, Rect(2, 6, 4, 7))) << Show(Edit->SelRect);
  EXPECT_EQ(Tracked.Y, 8);
  Source->JumpTo(0, 6);
  Source->InsertString("ab");
  EXPECT_TRUE(SameRect(Edit->SelRect, Rect(4, 6, 4, 7))) << Show(Edit->SelRect);
  EXPECT_EQ(Edit->SelType, slStream);
  // The editor holds the address of a local variable, so it must be cleared before that variable
  // goes out of scope.
  Edit->TrackedPoint1 = nullptr;
}

// A change at (X, Y) of DX columns and DY lines, as the source announces it: text removed runs from (X, Y) to
// (X - DX, Y - DY). A point kept for a block command goes with the text around it; one inside removed text goes
// to where the removal began.
TEST_F(SharedSource, TrackedPointsFollowInsertionsAndDeletions) {
  // Stands for a column that has to stay the largest one: adding DX to it would overflow or turn
  // it into an ordinary column, so the cases expect End to come out unchanged unless the line end
  // itself was removed.
  constexpr int End = EasyMaxInt;  // a line's end
  struct TCase {
    const char* Name;
    int X, Y, DX, DY;
    TPoint Before, After;
  };
  // A point behind the change moves by (DX, DY). For the broken line, (6, 2) with DX -4 and DY 1
  // becomes (2, 3). For the deleted lines, DX 1 and DY -3 put the removed text's end at (4 - 1, 2
  // + 3) = (3, 5), so (6, 5) becomes (7, 2), and anything between (4, 2) and (3, 5) lands on (4,
  // 2). Lines below take DY but keep their column.
  const TCase Cases[] = {
      {"typed: before", 4, 2, 3, 0, {3, 2}, {3, 2}},
      {"typed: at the place", 4, 2, 3, 0, {4, 2}, {7, 2}},
      {"typed: after", 4, 2, 3, 0, {6, 2}, {9, 2}},
      {"typed: another line", 4, 2, 3, 0, {6, 3}, {6, 3}},
      {"typed: line end", 4, 2, 3, 0, {End, 2}, {End, 2}},
      {"deleted in a line: before", 4, 2, -3, 0, {3, 2}, {3, 2}},
      {"deleted in a line: at its start", 4, 2, -3, 0, {4, 2}, {4, 2}},
      {"deleted in a line: inside", 4, 2, -3, 0, {5, 2}, {4, 2}},
      {"deleted in a line: at its end", 4, 2, -3, 0, {7, 2}, {4, 2}},
      {"deleted in a line: after", 4, 2, -3, 0, {9, 2}, {6, 2}},
      {"deleted in a line: another line", 4, 2, -3, 0, {5, 3}, {5, 3}},
      {"line broken: before", 4, 2, -4, 1, {3, 2}, {3, 2}},
      {"line broken: at the break", 4, 2, -4, 1, {4, 2}, {0, 3}},
      {"line broken: after", 4, 2, -4, 1, {6, 2}, {2, 3}},
      {"line broken: below", 4, 2, -4, 1, {1, 3}, {1, 4}},
      {"lines inserted: line above", 4, 2, 1, 2, {9, 1}, {9, 1}},
      {"lines inserted: at the place", 4, 2, 1, 2, {4, 2}, {5, 4}},
      {"lines inserted: after", 4, 2, 1, 2, {6, 2}, {7, 4}},
      {"lines inserted: below", 4, 2, 1, 2, {1, 3}, {1, 5}},
      {"lines joined: before", 6, 2, 6, -1, {5, 2}, {5, 2}},
      {"lines joined: at the join", 6, 2, 6, -1, {6, 2}, {6, 2}},
      {"lines joined: past the first line's end", 6, 2, 6, -1, {8, 2}, {6, 2}},
      {"lines joined: start of the next line", 6, 2, 6, -1, {0, 3}, {6, 2}},
      {"lines joined: in the next line", 6, 2, 6, -1, {2, 3}, {8, 2}},
      {"lines joined: below", 6, 2, 6, -1, {1, 4}, {1, 3}},
      // From (4, 2) to (3, 5).
      {"lines deleted: line above", 4, 2, 1, -3, {8, 1}, {8, 1}},
      {"lines deleted: before", 4, 2, 1, -3, {3, 2}, {3, 2}},
      {"lines deleted: at its start", 4, 2, 1, -3, {4, 2}, {4, 2}},
      {"lines deleted: inside its first line", 4, 2, 1, -3, {9, 2}, {4, 2}},
      {"lines deleted: first line's end", 4, 2, 1, -3, {End, 2}, {4, 2}},
      {"lines deleted: inside a middle line", 4, 2, 1, -3, {0, 3}, {4, 2}},
      {"lines deleted: inside another middle line", 4, 2, 1, -3, {7, 4}, {4, 2}},
      {"lines deleted: inside its last line", 4, 2, 1, -3, {2, 5}, {4, 2}},
      {"lines deleted: at its end", 4, 2, 1, -3, {3, 5}, {4, 2}},
      {"lines deleted: after on its last line", 4, 2, 1, -3, {6, 5}, {7, 2}},
      {"lines deleted: last line's end", 4, 2, 1, -3, {End, 5}, {End, 2}},
      {"lines deleted: below", 4, 2, 1, -3, {2, 7}, {2, 4}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPoint Tracked = C.Before;
    Edit->TrackedPoint1 = &Tracked;
    // The change is announced directly, without editing the text first, so each case can use
    // whatever coordinates it needs regardless of how long the lines really are.
    Source->UpdateBlock(C.X, C.Y, C.DX, C.DY);
    // Tracked lives for one pass of the loop, so the editor must let go of it before the next.
    Edit->TrackedPoint1 = nullptr;
    EXPECT_EQ(Tracked.X, C.After.X);
    EXPECT_EQ(Tracked.Y, C.After.Y);
  }
}

// The same rules reached through a real deletion instead of a bare announcement, with both tracked
// points in use at once.
TEST_F(SharedSource, APointInsideADeletedStreamBlockEndsWhereTheBlockBegan) {
  Edit->SetSelection(Rect(2, 1, 3, 4), slStream);
  TPoint Inside{1, 3};
  TPoint After{6, 4};
  Edit->TrackedPoint1 = &Inside;
  Edit->TrackedPoint2 = &After;
  Edit->DeleteBlock();
  Edit->TrackedPoint1 = Edit->TrackedPoint2 = nullptr;
  EXPECT_EQ(Source->Strings()->GetStr(1), "lie 4");
  EXPECT_EQ(Inside.X, 2);
  EXPECT_EQ(Inside.Y, 1);
  // Column 6 was three past the block's end at column 3, and the block began at column 2, so the
  // point ends at 2 + 3 = 5.
  EXPECT_EQ(After.X, 5);
  EXPECT_EQ(After.Y, 1);
}

// The bookmarks follow a deleted stream block as the tracked points do: those inside it, on lines it removed whole
// too, go to where it began.
TEST_F(SharedSource, BookmarksInsideADeletedStreamBlockEndWhereTheBlockBegan) {
  const struct {
    int Number;
    TPoint Before, After;
  } Marks[] = {
      {1, {1, 1}, {1, 1}},  // before it
      {2, {4, 1}, {2, 1}},  // inside its first line
      {3, {0, 2}, {2, 1}},  // on a line it removed whole
      {4, {1, 3}, {2, 1}},  // inside a middle line
      {5, {2, 4}, {2, 1}},  // inside its last line
      {6, {6, 4}, {5, 1}},  // after it on its last line
      {7, {3, 6}, {3, 3}},  // below it
  };
  for (const auto& M : Marks) {
    Source->SetBookMark(M.Number, M.Before);
  }
  Edit->SetSelection(Rect(2, 1, 3, 4), slStream);
  Edit->DeleteBlock();
  // Stops here if the deletion itself went wrong, as the expected places below hold for this
  // result alone.
  ASSERT_EQ(Source->Strings()->GetStr(1), "lie 4");
  for (const auto& M : Marks) {
    TPoint At;
    // At has a meaning only when the mark was found, so a lost bookmark ends the test instead of
    // comparing coordinates nobody set.
    ASSERT_TRUE(Source->FindBookMark(M.Number, At)) << M.Number;
    EXPECT_EQ(At.X, M.After.X) << M.Number;
    EXPECT_EQ(At.Y, M.After.Y) << M.Number;
  }
}

// ---- scroll bars and scrolling ----

class Scrolling : public EditorWindowTest {
protected:
  // Replaces the whole text and lets the layout and painting settle before anything is measured.
  void Load(int Lines) {
    const std::string Text = NumberedLines(Lines);
    Edit->GetLines()->SetTextBuffer(Text.data(), Text.size());
    Harness::RunUntilIdle();
  }
  // Reads range, page and position back from the window's own bar, so a test sees what Windows was
  // told and not merely what the editor keeps for itself.
  SCROLLINFO Bar(int Which) {
    SCROLLINFO Info;
    Info.fMask = SIF_ALL;
    GetScrollInfo(Edit->Handle(), Which, &Info);
    return Info;
  }
  // The height of a page is counted in rows, the width in columns. It depends on the window's
  // size, so it is asked for anew instead of being kept over a resize.
  int Rows() { return Edit->ScrollPageSize().cy; }
  int LineHeight() { return Edit->EasyPainter()->LineHeight(); }
};

// The checks build on each other: the hiding option, the wrapping and the margin set in one step
// still hold in the next ones.
TEST_F(Scrolling, BarsFollowTheirSettings) {
  Load(200);
  // Taken while there are no bars; it is the measure for the bar appearing now and disappearing at
  // the end.
  const int FullWidth = Edit->ClientWidth();
  Edit->SetScrollBars(ssBoth);
  Harness::RunUntilIdle();
  EXPECT_LT(Edit->ClientWidth(), FullWidth) << "a vertical bar appeared";
  // A scroll range includes its maximum, so 200 lines give 0 to 199.
  EXPECT_EQ(Bar(SB_VERT).nMax, 199);
  EXPECT_EQ(static_cast<int>(Bar(SB_VERT).nPage), Rows());
  EXPECT_EQ(Bar(SB_HORZ).nMax, 255) << "255 columns by default";
  EXPECT_EQ(static_cast<int>(Bar(SB_HORZ).nPage), Edit->ScrollPageSize().cx);

  Edit->SetHideScrollBars(true);
  // The widest line has 8 characters, which replaces the fixed 255 columns.
  EXPECT_EQ(Bar(SB_HORZ).nMax, static_cast<int>(std::string("line 199").size()))
      << "with the option the range follows the widest line";
  Edit->SetWordWrap(true);
  EXPECT_EQ(Bar(SB_HORZ).nMax, 0) << "hidden while wrapping";
  Edit->Margin()->SetPosition(200);
  TEasyEditorOptions O = Edit->Options();
  O.Include(eoBreakWordsAtMargin);
  Edit->SetOptions(O);
  // In this mode the range is in pixels, 200 columns times the width of one character, not in
  // columns as before.
  EXPECT_EQ(Bar(SB_HORZ).nMax, 200 * Edit->EasyPainter()->CharWidth()) << "unless wrapping at a wide margin";
  Edit->SetWordWrap(false);

  // Five lines fit into the window, and the hiding option is still on, so the vertical bar goes
  // and the client area gets its full width back.
  Load(5);
  Edit->UpdateScrollBars();
  Harness::RunUntilIdle();
  EXPECT_EQ(Edit->ClientWidth(), FullWidth) << "short text hides the vertical bar";
}

TEST_F(Scrolling, NoBarsByDefault) {
  Load(200);
  TRect Window{};
  GetWindowRect(Edit->Handle(), &Window);
  // The edge takes two pixels on each side, four in each direction; a bar would take considerably
  // more.
  EXPECT_EQ(Edit->ClientWidth(), Window.Width() - 4) << "only the sunken edge";
  EXPECT_EQ(Edit->ClientHeight(), Window.Height() - 4);
}

TEST_F(Scrolling, MessagesAndTheWheelMoveTheView) {
  Load(200);
  Edit->SetScrollBars(ssVertical);
  SendMessage(Edit->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Edit->WindowLine(), 1);
  SendMessage(Edit->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(Edit->WindowLine(), 1 + Rows());
  EXPECT_EQ(Bar(SB_VERT).nPos, 1 + Rows());
  SendMessage(Edit->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  // The last line may stand at the top of the window here, because the bars are not set to hide;
  // with SetHideScrollBars the view stops at a full last page instead.
  EXPECT_EQ(Edit->WindowLine(), 199);
  SendMessage(Edit->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Edit->WindowLine(), 199) << "never past the last row";
  SendMessage(Edit->Handle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(Edit->WindowLine(), 0);
  SendMessage(Edit->Handle(), WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(Edit->WindowChar(), 1);
  SendMessage(Edit->Handle(), WM_HSCROLL, SB_RIGHT, 0);
  // Horizontally the view stops one page before the end, unlike the vertical direction above.
  EXPECT_EQ(Edit->WindowChar(), 255 - Edit->ScrollPageSize().cx) << "the last page of the 255 columns";
  SendMessage(Edit->Handle(), WM_HSCROLL, SB_LEFT, 0);

  // The number of lines for a notch is a setting of the machine, so it is read and not assumed to
  // be 3.
  const int Lines = Mouse->WheelScrollLines;
  Edit->SetFocus();
  Harness::Wheel(Edit->Handle(), Point(100, 100), -1);
  Harness::RunUntilIdle();
  EXPECT_EQ(Edit->WindowLine(), Lines);
  // A notch is 120, so each message carries a third of it. After two the sum is -80 and the view
  // has not moved; the third completes -120 and scrolls by one full notch.
  for (int I = 0; I < 2; ++I) {
    SendMessage(Edit->Handle(), WM_MOUSEWHEEL, WheelParam(-40), 0);
  }
  EXPECT_EQ(Edit->WindowLine(), Lines) << "two thirds of a notch are kept";
  SendMessage(Edit->Handle(), WM_MOUSEWHEEL, WheelParam(-40), 0);
  EXPECT_EQ(Edit->WindowLine(), 2 * Lines);

  Edit->UpdatingScrollPos = true;
  SendMessage(Edit->Handle(), WM_VSCROLL, SB_TOP, 0);
  Edit->UpdatingScrollPos = false;
  EXPECT_EQ(Edit->WindowLine(), 2 * Lines) << "its own scroll-bar updates are ignored";
}

// A window made shorter (the results docked below, a window restored from maximized) or narrower with wrapped lines
// keeps the caret's line in view when it was in view; a caret scrolled out of view before does not pull the view,
// and a window with no room for a line leaves the view where it is.
TEST_F(Scrolling, AShorterOrNarrowerWindowKeepsTheCaretsLineInView) {
  struct TCase {
    const char* What;
    bool Wrap;
    int Width, Height;  // the new size
    bool CaretShown;    // the caret's line is in view before
  };
  const TCase Cases[] = {{"shorter", false, 600, 150, true},
                         {"shorter, caret out of view", false, 600, 150, false},
                         {"no room", false, 600, 4, true},
                         {"shorter and wrapped", true, 600, 150, true},
                         {"narrower and wrapped", true, 120, 400, true}};
  std::string Text;
  for (int I = 0; I < 200; ++I) {
    // Long enough to wrap at a width of 120 but to stay on one row at 600.
    Text += "line " + std::to_string(I) + " of several words that wrap in a narrow window\r\n";
  }
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // The case before left a small window and perhaps wrapped lines, so size, wrapping and text
    // are set again before measuring.
    Edit->SetBounds(0, 0, 600, 400);
    Edit->SetWordWrap(C.Wrap);
    Edit->GetLines()->SetTextBuffer(Text.data(), Text.size());
    Harness::RunUntilIdle();
    const int Bottom = 20 + Rows() - 1;  // the last row in view, on an unwrapped line at this width
    Edit->GetEditSource()->JumpTo(2, C.CaretShown ? Bottom : 150);
    Harness::RunUntilIdle();
    Edit->SetWindowLine(20);
    ASSERT_EQ(Edit->WindowLine(), 20);
    ASSERT_EQ(Edit->IsCurrentLineVisble(), C.CaretShown);
    Edit->SetBounds(0, 0, C.Width, C.Height);
    Harness::RunUntilIdle();
    // With 4 pixels not even one row fits, so there is no place in which the caret's line could be
    // shown. What counts is that the top line survives the squeeze and the return to full size.
    if (C.Height < Edit->EasyPainter()->LineHeight()) {
      EXPECT_EQ(Edit->WindowLine(), 20);
      Edit->SetBounds(0, 0, 600, 400);
      EXPECT_EQ(Edit->WindowLine(), 20) << "the view is where it was when the window has room again";
      continue;
    }
    EXPECT_EQ(Edit->IsCurrentLineVisble(), C.CaretShown);
    if (!C.CaretShown) {
      EXPECT_EQ(Edit->WindowLine(), 20);
    } else if (!C.Wrap) {
      EXPECT_EQ(Edit->WindowLine(), Bottom - Rows() + 1) << "the view moves no further than it must";
    }
  }
  Edit->SetWordWrap(false);
}

// A scroll by one line shifts the pixels already on the screen and paints the strip this uncovers
// at once, within the message. A scroll by a page leaves the whole client area invalid until the
// next paint.
TEST_F(Scrolling, ASmallScrollMovesPixelsAndRepaintsOnlyTheUncoveredStrip) {
  Load(200);
  Harness::RunUntilIdle();
  SendMessage(Edit->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  const int H = Edit->ClientHeight();
  // The strip is one line high and ends at the client's bottom, even if the height is no multiple
  // of the line height, because the picture moved by exactly one line.
  EXPECT_TRUE(SameRect(Edit->LastPaintedRect, Rect(0, H - LineHeight(), Edit->ClientWidth(), H)))
      << Show(Edit->LastPaintedRect);
  SendMessage(Edit->Handle(), WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_TRUE(SameRect(Edit->LastPaintedRect, Rect(0, 0, Edit->ClientWidth(), LineHeight())))
      << Show(Edit->LastPaintedRect);
  SendMessage(Edit->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  // The box must be read before the idle run, which does the full paint that the last check looks
  // at.
  EXPECT_FALSE(Empty(UpdateBox(Edit->Handle())));
  Harness::RunUntilIdle();
  EXPECT_TRUE(SameRect(Edit->LastPaintedRect, Edit->ClientRect())) << Show(Edit->LastPaintedRect);
}

TEST_F(Scrolling, OneCharacterInsertedInABracketInvalidatesOnlyItsLine) {
  Load(100);
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  Source->JumpTo(3, 5);
  Harness::RunUntilIdle();
  // Between the two calls the change is gathered, and the invalidation is looked at after the
  // closing one.
  Source->BeginSourceUpdate(oprInsert);
  Source->InsertString("x");
  Source->EndSourceUpdate();
  const int LH = LineHeight();
  const TRect Expected = Rect(Edit->GetLeftIndent(), 5 * LH, Edit->ClientWidth(), 6 * LH);
  const TRect Box = UpdateBox(Edit->Handle());
  EXPECT_TRUE(SameRect(Box, Expected)) << Show(Box) << " instead of " << Show(Expected);
}

TEST_F(Scrolling, DeletingALineRepaintsEverythingBelowIt) {
  Load(100);
  Edit->GetLines()->Delete(5);
  const TRect Box = UpdateBox(Edit->Handle());
  // The lines above the deleted one have not moved, so the area begins exactly at its top.
  EXPECT_EQ(Box.Top, 5 * LineHeight()) << Show(Box);
  EXPECT_EQ(Box.Bottom, Edit->ClientHeight()) << "the lines below moved up";
}

// ---- mapping ----

TEST_F(Scrolling, PositionsRoundTripThroughPixelsOverTabsAndLineEnds) {
  TEasySourceOptions SO = Edit->GetSourceOptions();
  // Tabs have to stay in the text for the expansion to matter, and columns past a line's end have
  // to be allowed, or a column such as 40 could not come back from its pixel.
  SO.Include(srUseTab);
  SO.Include(srBeyondEol);
  Edit->SetSourceOptions(SO);
  Edit->GetLines()->SetText("a\tb\r\n\r\n\tx\t\r\nlast");
  Harness::RunUntilIdle();
  // With the view scrolled, some positions lie left of or above the window and get pixels outside
  // the client area; they must map back as exactly as the visible ones.
  for (int Char : {0, 3}) {
    for (int Line : {0, 2}) {
      Edit->SetWindowChar(Char);
      Edit->SetWindowLine(Line);
      for (int Y = 0; Y < 6; ++Y) {  // the lines, the last one and lines past the end
        for (int X : {0, 1, 2, 7, 8, 9, 16, 17, 40}) {  // tab stops, their neighbours, past the end
          const TPoint P{X, Y};
          const TPoint Pixel = Edit->TextToPixelPoint(P, false);
          const TPoint Back = Edit->PixelToTextPoint(Pixel, false);
          EXPECT_EQ(Back.X, X) << "column " << X << " line " << Y;
          EXPECT_EQ(Back.Y, Y) << "column " << X << " line " << Y;
        }
      }
    }
  }
  Edit->SetWindowChar(0);
  Edit->SetWindowLine(0);
  // In "a\tb" the tab at index 1 fills columns 1 to 7, so column 8 is the b at index 2 and column
  // 4 still belongs to the tab. In "\tx\t" the x is at column 8 and the second tab begins at
  // column 9.
  EXPECT_EQ(Edit->GetRealChar(0, 8), 2) << "the b after the tab";
  EXPECT_EQ(Edit->GetRealChar(0, 4), 1) << "inside the tab";
  EXPECT_EQ(Edit->GetRealChar(2, 9), 2) << "the tab after the x";
  const TPoint Corner = Edit->TextToPixelPoint(TPoint{0, 0}, false);
  EXPECT_EQ(Corner.X, Edit->GetLeftIndent());
  EXPECT_EQ(Corner.Y, 0);
}

}  // namespace

namespace {

// The code is a sum: 129 is there in all four cases, wanting tabs adds 2 and wanting returns adds
// 4, so both together give 135.
struct TDlgCase {
  const char* Name;
  bool WantTabs;
  bool WantReturns;
  LRESULT Code;
};

class DialogCodes : public EditorWindowTest, public ::testing::WithParamInterface<TDlgCase> {};

TEST_P(DialogCodes, FollowWantTabsAndWantReturns) {
  Edit->SetWantTabs(GetParam().WantTabs);
  Edit->SetWantReturns(GetParam().WantReturns);
  EXPECT_EQ(SendMessage(Edit->Handle(), WM_GETDLGCODE, 0, 0), GetParam().Code);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogCodes,
                         ::testing::Values(TDlgCase{"Default", false, true, 133}, TDlgCase{"NoReturns", false, false, 129},
                                           TDlgCase{"TabsNoReturns", true, false, 131},
                                           TDlgCase{"TabsAndReturns", true, true, 135}),
                         [](const ::testing::TestParamInfo<TDlgCase>& I) { return std::string(I.param.Name); });

// The mode does not belong to one editor: setting it through Edit shows in Other, whose handler is
// told by a state flag.
TEST_F(EditorWindowTest, OverwriteModeIsSharedByEveryEditor) {
  auto* Other = NewEditor(0, 410, 300, 60);
  int Notified = 0;
  // Changes of other kinds reach the handler too, the binding below among them, so only those that
  // carry the insert-mode flag are counted.
  Other->OnSourceChanged = [&](TObject*, TEasyEditSourceStates S) { Notified += S.Contains(csInsModeChanged); };
  Other->SetEditSource(Edit->GetEditSource());
  Edit->SetOverwrite(true);
  EXPECT_TRUE(Other->GetOverwrite());
  EXPECT_EQ(Notified, 1) << "editors of the same source hear of it";
  Edit->SetOverwrite(false);
  EXPECT_FALSE(Other->GetOverwrite());
}

// The widest line of a loaded text is found without giving each line its record, tabs expanded as they are shown,
// and followed through edits: the range is the one a walk over a store of records gives.
TEST_F(Scrolling, TheWidestLineOfALoadIsFoundWithoutUnpackingItAndFollowsEdits) {
  constexpr int Count = 3000;
  auto MakeText = [](int TabLine) {
    std::string Text;
    for (int I = 0; I < Count; ++I) {
      char Line[16];
      std::snprintf(Line, sizeof Line, I % 500 == 7 ? "line %07d" : "l %d", I);  // 12 bytes at most
      Text += I == TabLine ? std::string(8, '\t') + "x" : std::string(Line);  // 9 bytes, but wider once expanded
      Text += "\r\n";
    }
    return Text;
  };
  // The yardstick: it gets the same text and the same options but builds its records at once, so
  // both ranges must agree.
  TEasyEdit* Plain = NewEditor(0, 0, 600, 400);
  for (TEasyEdit* E : {Edit, Plain}) {
    TCustomEasyEditSource* S = E->GetEditSource();
    TEasySourceOptions O = S->Options();
    O.Include(srLeaveTabs);
    S->SetOptions(O);
    E->SetScrollBars(ssBoth);
    // With this option the horizontal range follows the widest line; without it the range would
    // stay fixed and show nothing.
    E->SetHideScrollBars(true);
  }
  auto Range = [](TEasyEdit* E) {
    SCROLLINFO Info;
    Info.fMask = SIF_ALL;
    GetScrollInfo(E->Handle(), SB_HORZ, &Info);
    return Info.nMax;
  };
  for (const int TabLine : {2000, -1}) {
    SCOPED_TRACE(TabLine < 0 ? "no tab" : "a tab");
    const std::string Text = MakeText(TabLine);
    TStringStream In(Text);
    // Loading from a stream is the way that leaves the lines packed.
    Edit->GetLines()->LoadFromStream(&In);
    Plain->GetLines()->SetTextBuffer(Text.data(), Text.size());  // records, measured one by one
    Harness::RunUntilIdle();
    EXPECT_EQ(Range(Edit), Range(Plain));
    // Together with the next check this fixes the range at exactly 12 when there is no tab, and
    // above 12 when there is one.
    EXPECT_EQ(Range(Edit) > 12, TabLine >= 0) << "the tabs count as the columns they take";
    EXPECT_GE(Range(Edit), 12);
    // Measuring the width must not unpack the text: of 3000 lines fewer than 500 may have got a
    // record.
    EXPECT_GT(Edit->GetLines()->PackedCount(), Count - 500) << "only the lines at the view got their records";
  }
  // A line made wider than any, then narrow again; the same in the other editor's text.
  for (TEasyEdit* E : {Edit, Plain}) {
    E->GetEditSource()->JumpTo(4, 100);
    E->GetEditSource()->InsertString(std::string(100, 'w'));
    Harness::RunUntilIdle();
  }
  EXPECT_EQ(Range(Edit), 105);
  EXPECT_EQ(Range(Plain), 105);
  for (TEasyEdit* E : {Edit, Plain}) {
    // The widest line itself becomes narrow, so the maximum cannot just be kept; it has to fall
    // back to the 12 of the next widest.
    E->GetLines()->Put(100, "x");
    Harness::RunUntilIdle();
  }
  EXPECT_EQ(Range(Edit), 12);
  EXPECT_EQ(Range(Plain), 12);
}

TEST_F(EditorWindowTest, HiddenScrollBarsPullTheViewBackToAFullLastPage) {
  std::string Text;
  for (int I = 0; I < 100; ++I) {
    Text += "x\r\n";
  }
  Edit->GetLines()->SetTextBuffer(Text.data(), Text.size());
  Edit->SetHideScrollBars(true);
  Edit->SetWindowLine(95);
  EXPECT_EQ(Edit->WindowLine(), Edit->MaxVisibleLine() + 1 - Edit->ScrollPageSize().cy);
  Edit->SetKeyMapping(kmOther);
  // This mapping brings no key bindings of its own, and those of the mapping before are dropped.
  EXPECT_EQ(Edit->KeyList()->Count(), 0);
}

}  // namespace
