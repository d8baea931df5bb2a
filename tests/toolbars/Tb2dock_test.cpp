// Docks and dockable windows: the row layout with windows of known sizes, and docking, floating and undocking.
#include "tests/toolbars/ToolbarTestHost.h"

#include "platform/classes/Filer.h"
#include "platform/controls/TestHarness.h"
#include "platform/win/WinGdi.h"
#include "toolbars/Tb2background.h"
#include "toolbars/Tb2common.h"
#include "toolbars/Tb2dock.h"
#include "toolbars/Tb2dockable.h"

#include <gtest/gtest.h>

using namespace TBTest;

namespace {

// A dockable window whose content has a fixed size; it may shrink down to MinSize along the dock.
class TFixedBar : public TTBCustomDockableWindow {
public:
  explicit TFixedBar(TComponent* AOwner) : TTBCustomDockableWindow(AOwner) {}
  // The size of the content alone; the docked frame and drag handle are added by the base class.
  TPoint Size{40, 20};
  TTBShrinkMode Mode = tbsmNone;
  int MinSize = 0;
  // A shrunk size covers the whole window, so the frame is taken off to get the content: 80 with a
  // 10 pixel frame leaves 70. Zero means the window is not shrunk, and the full Size applies.
  TPoint DoArrange(bool, TTBDockType, bool, TTBDock*) override {
    return Point(CurrentShrunkSize() ? CurrentShrunkSize() - GetNonClientWidth() : Size.X, Size.Y);
  }
  void GetBaseSize(TPoint& ASize) override { ASize = Size; }
  TTBShrinkMode GetShrinkMode() override { return Mode; }
  void GetMinShrinkSize(int& AMinimumSize) override { AMinimumSize = MinSize; }
  // One answer for all children, which a test can switch to make presses on them count as presses
  // on the bar.
  bool TransparentChildren = false;
  bool ChildControlTransparent(TControl*) override { return TransparentChildren; }
  using TTBCustomDockableWindow::Loaded;
};

// Gives each test a visible form with an empty top dock. Docks and bars are made with the form as
// owner, so TearDown deletes just the form. Layouts are checked through DebugDump, which lists the
// visible bars by row.
class Tb2dock : public ::testing::Test {
protected:
  void SetUp() override {
    Harness::Start();
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(40, 40, 300, 200);
    Form->Show();
    Top = MakeDock(dpTop, "TopDock");
  }
  void TearDown() override { delete Form; }
  TTBDock* MakeDock(TTBDockPosition P, const std::string& Name) {
    auto* D = Make<TTBDock>(Form, Name);
    // The position is set while the dock is still empty, since a dock that holds windows refuses
    // to change it.
    D->SetPosition(P);
    D->SetParent(Form);
    return D;
  }
  // A bar docked in Dock at the given place; 16 + 4 pixels of frame along a horizontal dock (drag handle 6).
  TFixedBar* Bar(TTBDock* Dock, const std::string& Name, int Row, int Pos, int W = 40, int H = 20) {
    auto* B = Make<TFixedBar>(Form, Name);
    B->Size = Point(W, H);
    // Row and position go in before the dock: on an undocked window they are merely stored, so
    // docking then places the bar with the wanted values at once.
    B->SetDockRow(Row);
    B->SetDockPos(Pos);
    B->SetCurrentDock(Dock);
    return B;
  }
  TForm* Form = nullptr;
  TTBDock* Top = nullptr;
};

TEST_F(Tb2dock, EmptyDockIsZeroThickOrOneWithFixAlign) {
  EXPECT_EQ(0, Top->Height());
  Top->SetFixAlign(true);
  EXPECT_EQ(1, Top->Height());
  TTBDock* Left = MakeDock(dpLeft, "LeftDock");
  Left->SetFixAlign(true);
  // A left dock is measured by its width, as its length runs down the form.
  EXPECT_EQ(1, Left->Width());
}

TEST_F(Tb2dock, WindowsInOneRowSitSideBySideInPositionOrder) {
  // Full size along the dock: 40 + 4 + drag handle 6 = 50; row thickness 20 + 4.
  Bar(Top, "B", 0, 30);
  Bar(Top, "A", 0, 10);
  Bar(Top, "C", 0, -1);
  // Each entry reads row, name, left and top, then width by height. C asked for -1 and comes first
  // at 0; A wanted 10 but is pushed to 50, where C ends, and B from 30 to 100.
  EXPECT_EQ("0:C@0,0+50x24 0:A@50,0+50x24 0:B@100,0+50x24", Top->DebugDump());
  EXPECT_EQ(24, Top->Height());
}

TEST_F(Tb2dock, GapsAreKeptWhereThereIsRoom) {
  Bar(Top, "A", 0, 20);
  Bar(Top, "B", 0, 150);
  // A ends at 70, well before 150, so nothing pushes B and the gap stays.
  EXPECT_EQ("0:A@20,0+50x24 0:B@150,0+50x24", Top->DebugDump());
}

TEST_F(Tb2dock, FullSizeWindowTakesARowOfItsOwnAcrossTheDock) {
  Bar(Top, "A", 0, 0);
  TFixedBar* Menu = Bar(Top, "Menu", 0, 60);
  Menu->SetFullSize(true);
  // The full-size window keeps its row; the others in it move down.
  EXPECT_EQ("0:Menu@0,0+" + std::to_string(Top->Width()) + "x24 1:A@0,24+50x24", Top->DebugDump());
  EXPECT_EQ(48, Top->Height());
}

TEST_F(Tb2dock, RowThicknessIsTheTallestWindowPlusFour) {
  Bar(Top, "A", 0, 0, 40, 20);
  Bar(Top, "B", 0, 60, 40, 30);
  Bar(Top, "C", 1, 0, 40, 10);
  // The bars in a row share its height: A is stretched to the 30 + 4 = 34 that B needs. The second
  // row takes 10 + 4 = 14, which makes 48 in all.
  EXPECT_EQ("0:A@0,0+50x34 0:B@60,0+50x34 1:C@0,34+50x14", Top->DebugDump());
  EXPECT_EQ(48, Top->Height());
}

TEST_F(Tb2dock, EmptyRowsCloseUp) {
  Bar(Top, "A", 0, 0);
  Bar(Top, "B", 5, 0);
  // Row 5 becomes row 1, because the rows between the two bars hold nothing.
  EXPECT_EQ("0:A@0,0+50x24 1:B@0,24+50x24", Top->DebugDump());
}

TEST_F(Tb2dock, RowTooLongWrapsTheFirstWindowThatDoesNotFitAndAllAfterIt) {
  Bar(Top, "A", 0, 0, 100);
  Bar(Top, "B", 0, 110, 100);
  Bar(Top, "C", 0, 220, 20);
  // At 200 pixels A takes 110, and B with another 110 no longer fits. C follows B although its 30
  // would fit beside A. In the new row C is pulled back to end at 200, so it starts at 170, and B
  // has to end there and starts at 60.
  Form->SetClientWidth(200);
  // The wrapped windows keep their wanted positions as far as the row allows.
  EXPECT_EQ("0:A@0,0+110x24 1:B@60,24+110x24 1:C@170,24+30x24", Top->DebugDump());
}

TEST_F(Tb2dock, SingleWindowNeverWraps) {
  Form->SetClientWidth(100);
  Bar(Top, "Wide", 0, 0, 300);
  // The bar is 300 + 10 = 310 long in a dock of 100; a new row would give it no more room, so it
  // stays and sticks out.
  EXPECT_EQ("0:Wide@0,0+310x24", Top->DebugDump());
}

TEST_F(Tb2dock, OneRowDockShrinksChevronWindowsInsteadOfWrapping) {
  Top->SetLimitToOneRow(true);
  Form->SetClientWidth(150);
  TFixedBar* A = Bar(Top, "A", 0, 0, 100);
  A->Mode = tbsmChevron;
  A->MinSize = 30;
  // Row 3 is asked for, but the one-row limit puts the bar beside A.
  TFixedBar* B = Bar(Top, "B", 3, 0, 60);
  (void)B;
  Top->ArrangeToolbars();
  // B needs 60 + 10 = 70 of the 150 pixels, which leaves 80 for A. That is less than its full 110
  // but still above its minimum of 30.
  EXPECT_EQ("0:A@0,0+80x24 0:B@80,0+70x24", Top->DebugDump());
  EXPECT_EQ(80, A->CurrentShrunkSize());
}

TEST_F(Tb2dock, StretchWindowFillsTheRestOfItsRow) {
  TFixedBar* A = Bar(Top, "A", 0, 0);
  A->SetStretch(true);
  Bar(Top, "B", 1, 0);
  EXPECT_EQ("0:A@0,0+" + std::to_string(Top->Width()) + "x24 1:B@0,24+50x24", Top->DebugDump());
}

TEST_F(Tb2dock, VerticalDocksPlaceAlongTheirHeight) {
  TTBDock* Left = MakeDock(dpLeft, "LeftDock");
  Bar(Left, "A", 0, 0, 20, 40);
  Bar(Left, "B", 0, 50, 20, 40);
  // Along a vertical dock the drag handle adds to the height: 40 + 10 = 50, while the width is 20
  // + 4 = 24.
  EXPECT_EQ("0:A@0,0+24x50 0:B@0,50+24x50", Left->DebugDump());
  EXPECT_EQ(24, Left->Width());
}

TEST_F(Tb2dock, BoundLinesAddToTheDockThickness) {
  Top->SetBoundLines(TTBDockBoundLines{blTop, blBottom});
  Bar(Top, "A", 0, 0);
  // Two lines of one pixel each are added to the row of 24; the client area keeps the 24.
  EXPECT_EQ(26, Top->Height());
  EXPECT_EQ(24, Top->ClientHeight());
}

TEST_F(Tb2dock, PublishedPropertiesWithTheirDefaults) {
  // Name, default of a new dock (NoDefault: stored whenever set).
  const std::vector<std::pair<std::string, Int64>> Props = {{"AllowDrag", 1},
                                                            {"Background", NoDefault},
                                                            {"BackgroundOnToolbars", 1},
                                                            {"BoundLines", 0},
                                                            {"Color", NoDefault},
                                                            {"FixAlign", 0},
                                                            {"LimitToOneRow", 0},
                                                            {"PopupMenu", NoDefault},
                                                            {"Position", dpTop},
                                                            {"Visible", 1},
                                                            {"OnInsertRemoveBar", NoDefault},
                                                            {"OnMouseDown", NoDefault},
                                                            {"OnMouseMove", NoDefault},
                                                            {"OnMouseUp", NoDefault},
                                                            {"OnRequestDock", NoDefault},
                                                            {"OnResize", NoDefault}};
  for (const auto& [Name, Default] : Props) {
    PPropInfo Info = GetPropInfo(Top, Name);
    ASSERT_NE(nullptr, Info) << Name;
    // Properties without a default include events and object references, so their values are not
    // read as ordinals.
    if (Default != NoDefault) {
      EXPECT_EQ(Default, Info->Default) << Name;
      // A new dock must really hold the declared default. Streaming leaves out values equal to it,
      // so a difference here would change a dock on loading.
      EXPECT_EQ(Default, GetOrdProp(Top, Info)) << Name;
    }
  }
}

TEST_F(Tb2dock, PrintedFrameShowsTheBoundLines) {
  Top->SetBoundLines(TTBDockBoundLines{blTop, blBottom, blLeft, blRight});
  Bar(Top, "A", 0, 0);
  HDC Screen = GetDC(0);
  HDC DC = CreateCompatibleDC(Screen);
  HBITMAP Bmp = CreateCompatibleBitmap(Screen, Top->Width(), Top->Height());
  HGDIOBJ Old = SelectObject(DC, Bmp);
  // A colour that none of the lines uses, so pixels the printing leaves alone can be recognised.
  TBFillSolid(DC, Rect(0, 0, Top->Width(), Top->Height()), RGB(1, 2, 3));
  // Asks for the frame alone; the client area must therefore keep the marker colour.
  Top->Perform(WM_PRINT, reinterpret_cast<WPARAM>(DC), PRF_NONCLIENT);
  const int R = Top->Width() - 1;
  const int B = Top->Height() - 1;
  // Sampled 5 pixels from the corner, where just one of the lines can be hit.
  EXPECT_EQ(ColorToRGB(clBtnShadow), GetPixel(DC, 5, 0));
  EXPECT_EQ(ColorToRGB(clBtnShadow), GetPixel(DC, 0, 5));
  EXPECT_EQ(ColorToRGB(clBtnHighlight), GetPixel(DC, 5, B));
  EXPECT_EQ(ColorToRGB(clBtnHighlight), GetPixel(DC, R, 5));
  // Inside the lines the client area is left alone.
  EXPECT_EQ(RGB(1, 2, 3), GetPixel(DC, 5, 5));
  // The old bitmap goes back first, because a bitmap still selected into a device context cannot
  // be deleted.
  SelectObject(DC, Old);
  DeleteObject(Bmp);
  DeleteDC(DC);
  ReleaseDC(0, Screen);
}

TEST_F(Tb2dock, RedockingKeepsTheNativeWindow) {
  TTBDock* Bottom = MakeDock(dpBottom, "BottomDock");
  TFixedBar* A = Bar(Top, "A", 0, 0);
  // The handle is kept to prove that docking elsewhere, floating and docking back move the same
  // native window instead of making a new one.
  const HWND Before = A->Handle();
  A->SetCurrentDock(Bottom);
  EXPECT_EQ(Before, A->Handle());
  EXPECT_EQ(Bottom, A->CurrentDock());
  EXPECT_EQ(0, Top->Height());
  EXPECT_EQ(24, Bottom->Height());
  A->SetFloating(true);
  EXPECT_EQ(Before, A->Handle());
  EXPECT_TRUE(A->Floating());
  EXPECT_FALSE(A->Docked());
  ASSERT_NE(nullptr, A->FloatingParent());
  EXPECT_EQ(A->FloatingParent()->Handle(), ::GetParent(A->Handle()));
  // Floating, the bar has its bare content size: the docked frame and handle are gone, as the
  // floating parent supplies the frame.
  EXPECT_EQ(Point(40, 20), Point(A->Width(), A->Height()));
  A->SetCurrentDock(Top);
  EXPECT_EQ(Before, A->Handle());
  EXPECT_EQ(Top->Handle(), ::GetParent(A->Handle()));
  // No floating frame may remain listed once its bar has docked again.
  EXPECT_TRUE(TBFloatingWindows().empty());
}

TEST_F(Tb2dock, UndockedWindowLiesOnItsForm) {
  TFixedBar* A = Bar(Top, "A", 0, 0);
  A->SetCurrentDock(nullptr);
  EXPECT_EQ(Form, A->Parent());
  EXPECT_FALSE(A->Docked());
  EXPECT_FALSE(A->Floating());
  // It still remembers the dock it came from.
  EXPECT_EQ(Top, A->LastDock());
}

TEST_F(Tb2dock, FloatingWindowRemembersItsRowAndDocksBackIntoIt) {
  TFixedBar* A = Bar(Top, "A", 0, 0);
  TFixedBar* B = Bar(Top, "B", 1, 0);
  Bar(Top, "C", 2, 0);
  B->SetFloating(true);
  // C keeps row number 2 although it moves up to 24. The number of the floating bar's row stays
  // free, so that B can return between the other two.
  EXPECT_EQ("0:A@0,0+50x24 2:C@0,24+50x24", Top->DebugDump());
  B->DoubleClick();
  EXPECT_TRUE(B->Docked());
  EXPECT_EQ("0:A@0,0+50x24 1:B@0,24+50x24 2:C@0,48+50x24", Top->DebugDump());
  (void)A;
}

TEST_F(Tb2dock, DoubleClickDocksIntoTheDefaultDockFirstInRowZero) {
  TFixedBar* A = Bar(Top, "A", 0, 0);
  auto* B = Make<TFixedBar>(Form, "B");
  B->SetParent(Form);
  B->SetDefaultDock(Top);
  // This row and position must be ignored: the bar has no last dock to return to, and entering the
  // default dock puts it first in row 0.
  B->SetDockRow(4);
  B->SetDockPos(100);
  B->DoubleClick();
  EXPECT_EQ(Top, B->CurrentDock());
  EXPECT_EQ("0:B@0,0+50x24 0:A@50,0+50x24", Top->DebugDump());
  (void)A;
}

TEST_F(Tb2dock, DockPosOnAnUndockedWindowIsOnlyStored) {
  auto* B = Make<TFixedBar>(Form, "B");
  B->SetParent(Form);
  B->SetDockPos(70);
  EXPECT_EQ(70, B->DockPos());
  B->SetCurrentDock(Top);
  EXPECT_EQ("0:B@70,0+50x24", Top->DebugDump());
}

TEST_F(Tb2dock, NoLastDockAfterUseLastDockIsTurnedOff) {
  TFixedBar* A = Bar(Top, "A", 0, 0);
  A->SetFloating(true);
  EXPECT_EQ(Top, A->LastDock());
  // While the bar floats, its last dock still lists it; turning UseLastDock off must cut the link
  // on both sides.
  EXPECT_EQ(1u, Top->DockList().size());
  A->SetUseLastDock(false);
  EXPECT_EQ(nullptr, A->LastDock());
  EXPECT_TRUE(Top->DockList().empty());
}

TEST_F(Tb2dock, HiddenWindowLeavesItsRowAndComesBack) {
  TFixedBar* A = Bar(Top, "A", 0, 0);
  Bar(Top, "B", 0, 60);
  A->Hide();
  // B does not slide into the freed space, so A finds its old place again when shown.
  EXPECT_EQ("0:B@60,0+50x24", Top->DebugDump());
  A->Show();
  EXPECT_EQ("0:A@0,0+50x24 0:B@60,0+50x24", Top->DebugDump());
}

TEST_F(Tb2dock, CloseAsksFirst) {
  TFixedBar* A = Bar(Top, "A", 0, 0);
  bool Allow = false;
  int Closed = 0;
  // Refers to the local flag, so changing Allow later changes the answer to the second Close.
  A->OnCloseQuery = [&Allow](TObject*, bool& CanClose) { CanClose = Allow; };
  A->OnClose = [&Closed](TObject*) { ++Closed; };
  A->Close();
  EXPECT_TRUE(A->Visible());
  // A refused close must neither hide the bar nor report that it closed.
  EXPECT_EQ(0, Closed);
  Allow = true;
  A->Close();
  EXPECT_FALSE(A->Visible());
  EXPECT_EQ(1, Closed);
  EXPECT_EQ(0, Top->Height());
}

TEST_F(Tb2dock, FloatingFrameFullyOffTheScreenMovesIntoTheWorkArea) {
  TFixedBar* A = Bar(Top, "A", 0, 0);
  A->SetFloating(true);
  const TRect Work = Screen->WorkAreaRect();
  A->SetFloatingPosition(Point(Work.Right + 500, Work.Bottom + 500));
  // With true, just a frame that is wholly off the screen is moved. It goes no further than
  // needed, ending flush with the right and bottom edges of the work area.
  A->MoveOnScreen(true);
  TTBFloatingWindowParent* Frame = A->FloatingParent();
  EXPECT_EQ(Work.Right, Frame->Left() + Frame->Width());
  EXPECT_EQ(Work.Bottom, Frame->Top() + Frame->Height());
  // Partly visible: left alone when only fully hidden frames are to move.
  A->SetFloatingPosition(Point(Work.Left - 10, Work.Top + 10));
  A->MoveOnScreen(true);
  EXPECT_EQ(Work.Left - 10, Frame->Left());
  // With false, a frame that sticks out by 10 pixels is pulled in as well.
  A->MoveOnScreen(false);
  EXPECT_EQ(Work.Left, Frame->Left());
}

TEST_F(Tb2dock, FloatingFrameFollowsItsForm) {
  TFixedBar* A = Bar(Top, "A", 0, 0);
  // Turned off so that whether the application is active has no say in the frame's visibility,
  // leaving Hide and Show to decide it.
  A->HideWhenInactive = false;
  A->SetFloating(true);
  TTBFloatingWindowParent* Frame = A->FloatingParent();
  EXPECT_TRUE(Frame->Visible());
  A->Hide();
  EXPECT_FALSE(Frame->Visible());
  A->Show();
  EXPECT_TRUE(Frame->Visible());
}

TEST_F(Tb2dock, DockRefusesBadParentsAndPositionChangesWithControls) {
  auto* Inner = Make<TTBDock>(Form, "Inner");
  EXPECT_THROW(Inner->SetParent(Top), EInvalidOperation);
  Bar(Top, "A", 0, 0);
  EXPECT_THROW(Top->SetPosition(dpLeft), EInvalidOperation);
}

TEST_F(Tb2dock, FloatingWithoutAFormRaises) {
  // Made without an owner, so there is no form to float over; the test must also delete it itself.
  auto* Lone = Make<TFixedBar>(nullptr, "Lone");
  EXPECT_THROW(Lone->SetFloating(true), EInvalidOperation);
  delete Lone;
}

// ---- Backgrounds ----

// A 4 x 4 picture whose every pixel differs, so that a pixel tells where in the pattern it lies.
TColor PatternAt(int X, int Y) { return static_cast<TColor>(RGB(40 + (X & 3) * 50, 40 + (Y & 3) * 50, 7)); }

void MakePattern(TBitmap& B) {
  B.SetPixelFormat(pf32bit);
  B.SetSize(4, 4);
  for (int Y = 0; Y < 4; ++Y) {
    for (int X = 0; X < 4; ++X) {
      B.Canvas()->SetPixels(X, Y, PatternAt(X, Y));
    }
  }
}

TPoint ScreenOrigin(TWinControl* C) { return C->ClientToScreen(Point(0, 0)); }

// What erasing the control's client area paints, in a bitmap of the client size.
void EraseInto(TWinControl* C, TBitmap& Dest) {
  Dest.SetPixelFormat(pf32bit);
  Dest.SetSize(C->ClientWidth(), C->ClientHeight());
  // Black occurs nowhere in the pattern, so a place that the erase leaves unpainted cannot pass
  // for a part of it.
  Dest.Canvas()->Brush()->SetColor(clBlack);
  Dest.Canvas()->FillRect(Rect(0, 0, Dest.Width(), Dest.Height()));
  C->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(Dest.Canvas()->Handle()), 0);
}

TEST_F(Tb2dock, DockAndItsWindowsShowOneContinuousBackground) {
  TTBBackground Bk(nullptr);
  TBitmap Picture;
  MakePattern(Picture);
  Bk.SetBitmap(&Picture);
  Top->SetBoundLines(TTBDockBoundLines{blTop, blLeft});  // the client area starts one pixel in
  TFixedBar* A = Bar(Top, "A", 0, 0);
  Bar(Top, "B", 0, 60);
  Top->SetBackground(&Bk);
  ASSERT_TRUE(Top->UsingBackground());
  // The pattern is expected to start at the corner of the form's client area, shared by the dock
  // and its bars; that is why it runs on across their edges.
  const TPoint Anchor = ScreenOrigin(Form);
  auto ShowsPattern = [&](TBitmap& Dest, TPoint Origin, const char* What) {
    SCOPED_TRACE(What);
    for (TPoint P : {Point(0, 0), Point(1, 2), Point(Dest.Width() - 1, Dest.Height() - 1)}) {
      // Origin minus Anchor tells how far the control lies inside the pattern. A control 5 pixels
      // right of the anchor must start with pattern column 1.
      EXPECT_EQ(Dest.Canvas()->Pixels(P.X, P.Y), PatternAt(Origin.X - Anchor.X + P.X, Origin.Y - Anchor.Y + P.Y))
          << P.X << "," << P.Y;
    }
  };
  TBitmap Dest;
  EraseInto(Top, Dest);
  ShowsPattern(Dest, ScreenOrigin(Top), "dock");
  EraseInto(A, Dest);
  ShowsPattern(Dest, ScreenOrigin(A), "docked window");
  // The docked frame inside its outer ring shows the pattern too.
  TBitmap Frame;
  Frame.SetPixelFormat(pf32bit);
  // The bitmap has the size of the whole window because the frame is drawn in window coordinates,
  // so the expected pixel is worked out from the window rectangle, not the client origin.
  Frame.SetSize(A->Width(), A->Height());
  A->DrawNCArea(true, Frame.Canvas()->Handle(), 0);
  TRect WR;
  GetWindowRect(A->Handle(), &WR);
  EXPECT_EQ(Frame.Canvas()->Pixels(1, 1), PatternAt(WR.Left - Anchor.X + 1, WR.Top - Anchor.Y + 1));

  // Not on the toolbars: the window erases in its colour and its frame has its inner ring again.
  Top->SetBackgroundOnToolbars(false);
  EraseInto(A, Dest);
  EXPECT_EQ(Dest.Canvas()->Pixels(1, 2), static_cast<TColor>(ColorToRGB(A->Color())));
  A->DrawNCArea(true, Frame.Canvas()->Handle(), 0);
  EXPECT_EQ(Frame.Canvas()->Pixels(1, 1), static_cast<TColor>(ColorToRGB(A->Color())));
  EraseInto(Top, Dest);
  ShowsPattern(Dest, ScreenOrigin(Top), "dock alone");

  // An empty picture: the dock erases in its colour.
  TBitmap Empty;
  Bk.SetBitmap(&Empty);
  // The background object is still assigned, but without a picture it counts as not in use.
  EXPECT_FALSE(Top->UsingBackground());
  EraseInto(Top, Dest);
  EXPECT_EQ(Dest.Canvas()->Pixels(1, 2), static_cast<TColor>(ColorToRGB(Top->Color())));
}

TEST_F(Tb2dock, DockListensToOneBackgroundAndForgetsAFreedOne) {
  auto* First = new TTBBackground(nullptr);
  auto* Second = new TTBBackground(nullptr);
  Top->SetBackground(First);
  // Setting the same background twice must not register the dock a second time.
  Top->SetBackground(First);
  EXPECT_EQ(First->HandlerCount(), 1);
  Top->SetBackground(Second);
  EXPECT_EQ(First->HandlerCount(), 0);
  EXPECT_EQ(Second->HandlerCount(), 1);
  // Deleted while still assigned: the dock must drop its pointer, as the next lines check.
  delete Second;
  EXPECT_EQ(Top->Background(), nullptr);
  EXPECT_FALSE(Top->UsingBackground());
  // A dock that goes first leaves the background with no handler of a dead dock.
  TTBDock* Other = MakeDock(dpBottom, "BottomDock");
  Other->SetBackground(First);
  EXPECT_EQ(First->HandlerCount(), 1);
  delete Other;
  EXPECT_EQ(First->HandlerCount(), 0);
  TBitmap Picture;
  MakePattern(Picture);
  // Changing the picture calls the registered handlers; one left behind by the deleted dock would
  // be called on a dead object.
  First->SetBitmap(&Picture);  // tells nobody
  delete First;
}

TEST_F(Tb2dock, PressOnATransparentChildStartsAMove) {
  TFixedBar* A = Bar(Top, "A", 0, 0);
  auto* Child = Make<TPanel>(Form, "Child");
  Child->SetParent(A);
  Child->SetBounds(0, 0, 10, 10);
  EXPECT_TRUE(A->ControlExistsAtPos(Point(5, 5)));
  EXPECT_FALSE(A->ControlExistsAtPos(Point(15, 5)));
  A->TransparentChildren = true;
  // The child still covers (5, 5), but being transparent it no longer counts, so a press there
  // belongs to the bar and can begin a drag.
  EXPECT_FALSE(A->ControlExistsAtPos(Point(5, 5)));
}

TEST_F(Tb2dock, FloatingWindowFromADesignedLayoutIsPlacedOverItsForm) {
  TFixedBar* A = Bar(Top, "A", 0, 0);
  A->SetFloating(true);
  TTBFloatingWindowParent* Frame = A->FloatingParent();
  // Written at run time: the stream says so, and a window read from it keeps its frame where it is.
  TMemoryStream Out;
  Out.WriteComponent(A);
  // Writing leaves the stream at its end, so it is rewound before it is turned into text, and
  // again before it is read back below.
  Out.SetPosition(0);
  TStringStream Text("");
  ObjectBinaryToText(&Out, &Text);
  EXPECT_NE(Text.DataString().find("SavedAtRunTime = True"), std::string::npos) << Text.DataString();
  // Writing marks the stream, not the bar that was written.
  EXPECT_FALSE(A->SavedAtRunTime());
  // Not read from a run-time stream: its place is taken as one in the form's client area.
  A->SetFloatingPosition(Point(Form->Left() + 150, Form->Top() + 120));
  // Called directly to stand for the end of loading from a stream without the run-time mark.
  A->Loaded();
  const TPoint Expected = Form->ClientToScreen(Point(A->Left(), A->Top()));
  EXPECT_EQ(Point(Frame->Left(), Frame->Top()), Expected);
  // Loaded has moved the frame, so it is put back at a known place; reading the marked stream must
  // then leave it there.
  A->SetFloatingPosition(Point(Form->Left() + 150, Form->Top() + 120));
  Out.SetPosition(0);
  Out.ReadComponent(A);
  EXPECT_TRUE(A->SavedAtRunTime());
  EXPECT_EQ(Point(Frame->Left(), Frame->Top()), Point(Form->Left() + 150, Form->Top() + 120));
}

}  // namespace
