// The code editor's mouse and caret geometry through the harness, with the manual clock driving the selection
// timer: Down across fonts and wrapped rows, drag selection with auto-scroll and as a column block, dragging text,
// links and the hand cursor, the collapse button, gutter clicks and the keyboard's context menu.
#include "codeeditor/Vuvudi.h"
#include "codeeditor/Vuvudikeys.h"
#include "platform/controls/Menus.h"
#include "platform/win/WinGdi.h"
#include "platform/win/Clock.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "suitebase/Dorazori.h"
#include "tests/codeeditor/ShownMemo.h"
#include "tests/suitebase/SuiteEnvironment.h"
#include "tests/support/Forms.h"

#include <vector>

using namespace Vuvudi;
using namespace Dcstring;

namespace {

// A tokenizer whose digits are drawn in a large font and everything else in a small one.
class TDigitsParser : public Dorazori::TSimpleParser {
  Z_CLASS(TDigitsParser, TSimpleParser)
public:
  // The sizes 8 and 20 lie far enough apart that a digit is clearly wider than an x.
  explicit TDigitsParser(TComponent* AOwner) : TSimpleParser(AOwner) {
    Small.SetName("DejaVu Sans");
    Small.SetSize(8);
    Big.SetName("DejaVu Sans");
    Big.SetSize(20);
  }
  Integer ColorString(const std::string& S, Integer State, std::string& ColorData) override {
    // ColorData gets one style byte for each byte of the text, 0 unless it is a digit: "a1b"
    // becomes 0, 1, 0.
    ColorData.assign(S.size(), '\0');
    for (std::size_t I = 0; I < S.size(); ++I) {
      if (S[I] >= '0' && S[I] <= '9') {
        ColorData[I] = 1;
      }
    }
    // The state goes back as it came, so no line's digits affect the line after it.
    return State;
  }
  // Hands out pointers to the parser's own members, so they are valid only while the parser lives.
  // Any index other than 0 gives the large font.
  TFont* GetFont(Integer Index) override { return Index == 0 ? &Small : &Big; }
  TFont Small, Big;
};
Z_IMPLEMENT_CLASS(TDigitsParser, TSimpleParser)

class VuvudiMouse : public ShownMemo<300> {
protected:
  // Inside the character cell at a text point.
  TPoint At(Integer Char, Integer Line) {
    const TPoint P = Memo->TextToPixelPoint(TPoint{Char, Line});
    // The offset keeps the point off the cell's edge, where it could count for the neighbouring
    // character or row.
    return TPoint{P.X + 1, P.Y + 3};
  }
  // Only puts the button down. A drag is Press, one or more Moves with the clock advanced, then
  // Release, and each helper runs until idle so that its messages are handled before the next
  // step.
  void Press(TPoint P, Harness::TMods Mods = {}) {
    Harness::MouseDown(Memo->Handle(), P, Harness::TButton::Left, Mods);
    Harness::RunUntilIdle();
  }
  void Release(TPoint P, Harness::TMods Mods = {}) {
    Harness::MouseUp(Memo->Handle(), P, Harness::TButton::Left, Mods);
    Harness::RunUntilIdle();
  }
  void Move(TPoint P) {
    Harness::MouseMove(Memo->Handle(), P);
    Harness::RunUntilIdle();
  }
  // The window's picture as the layer holds it.
  std::vector<COLORREF> Picture() {
    // Pending paints are finished first, so the pixels read are those of the current state.
    Harness::RunUntilIdle();
    std::vector<COLORREF> Out;
    HDC DC = GetDC(Memo->Handle());
    // Read row by row into one flat list, so two pictures of the same size compare with a plain
    // ==.
    for (int Y = 0; Y < Memo->ClientHeight(); ++Y) {
      for (int X = 0; X < Memo->ClientWidth(); ++X) {
        Out.push_back(GetPixel(DC, X, Y));
      }
    }
    ReleaseDC(Memo->Handle(), DC);
    return Out;
  }
  TPoint Caret() { return Memo->GetCaretPoint(); }
};

// The fields are Shift, Ctrl and Alt in that order.
const Harness::TMods Ctrl{false, true, false};

TEST_F(VuvudiMouse, DownKeepsThePixelColumnAcrossFontsAndLeftResetsIt) {
  Memo->GetSource()->SetSyntaxParser(new TDigitsParser(Form));
  Memo->SetUseMonoFont(false);
  SetText("xxxxxxxxxxxxxxxx\n1111111111111111\nxxxxxxxxxxxxxxxx\n");
  Memo->GetSource()->JumpTo(8, 0);
  Key(VK_DOWN);
  EXPECT_EQ(Caret().Y, 1);
  EXPECT_LT(Caret().X, 6) << "big digits: the same pixel column is fewer characters in";
  Key(VK_DOWN);
  EXPECT_EQ(Caret(), (TPoint{8, 2})) << "the pixel column of the first line is kept";
  // Left takes the caret from 8 to 7, and the two Ups cross the digit line again. With the old
  // pixel column still in force they would end at 8.
  Key(VK_LEFT);
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ(Caret(), (TPoint{7, 0})) << "Left set a new column";
  // Detached before the teardown destroys the form that owns the parser.
  Memo->GetSource()->SetSyntaxParser(nullptr);
}

TEST_F(VuvudiMouse, DownInWordWrapGoesToTheNextRowOfTheSameLine) {
  Memo->SetWordWrap(true);
  std::string Long;
  // Ten words of 6 characters and thirty of 7, spaces included, make one line of 270 characters.
  for (int I = 0; I < 40; ++I) {
    Long += "word" + std::to_string(I) + " ";
  }
  SetText(Long + "\nnext\n");
  Integer Start = 0;
  ASSERT_EQ(Memo->GetRealLineIndex(1, Start), 0) << "the first line wraps";
  ASSERT_GT(Start, 0);
  Memo->GetSource()->JumpTo(2, 0);
  Key(VK_DOWN);
  // Y counts text lines and not rows, so it stays 0 while X moves on to Start or beyond.
  EXPECT_EQ(Caret().Y, 0);
  EXPECT_GE(Caret().X, Start);
}

TEST_F(VuvudiMouse, ADragBelowTheViewScrollsWithTheTimerAndPaintsWhatAFullPaintShows) {
  std::string Text;
  for (int I = 0; I < 200; ++I) {
    Text += "line " + std::to_string(I) + " of the text\n";
  }
  SetText(Text);
  // The clock is declared before the scope that installs it, so the scope ends first and never
  // refers to a destroyed clock.
  TManualClock Clock;
  TScopedClock UseClock(Clock);
  Press(At(2, 1));
  // The mouse rests 15 pixels below the client area. No further move follows, so the scrolling
  // comes from the timer alone.
  Move(TPoint{60, Memo->ClientHeight() + 15});
  const Integer Rows = Memo->VisibleRows();
  for (int Tick = 0; Tick < 6; ++Tick) {
    Harness::Advance(Clock, 30);
    Harness::RunUntilIdle();
  }
  EXPECT_GT(Memo->WinLine(), 0) << "the view followed the mouse";
  EXPECT_EQ(Memo->GetSource()->SelectionType(), stStreamSel);
  EXPECT_GE(Memo->GetSource()->GetSelectionRect().Bottom, Rows);
  // Taken before Invalidate, so it holds what the scroll steps left on the window. The second
  // Picture() runs the full repaint before it reads.
  const std::vector<COLORREF> Scrolled = Picture();
  Memo->Invalidate();
  EXPECT_TRUE(Picture() == Scrolled) << "the scrolled picture and the repainted lines match a full paint";
  Release(TPoint{60, Memo->ClientHeight() + 15});
  EXPECT_EQ(Memo->MouseMode(), mmNone);
}

TEST_F(VuvudiMouse, AltMakesTheDragAColumnBlock) {
  SetText("alpha beta\ngamma delta\nepsilon\n");
  TManualClock Clock;
  TScopedClock UseClock(Clock);
  // Alt is held as a key through the whole drag and let go only after the button, so it is down
  // both at the press and at the release.
  Harness::KeyDown(VK_MENU);
  Press(At(1, 0));
  Move(At(4, 2));
  Harness::Advance(Clock, 30);
  Release(At(4, 2));
  Harness::KeyUp(VK_MENU);
  Harness::RunUntilIdle();
  EXPECT_EQ(Memo->GetSource()->SelectionType(), stBlockSel);
  EXPECT_EQ(Memo->GetSource()->GetSelectionRect(), (TRect{1, 0, 4, 2}));
}

TEST_F(VuvudiMouse, DraggedTextMovesOrWithCtrlCopiesAndAReadOnlyPressSelectsAnew) {
  struct TCase {
    const char* Name;
    bool ReadOnly;
    bool Copy;
    const char* Line0;
  };
  TManualClock Clock;
  TScopedClock UseClock(Clock);
  // "one" is selected and dropped at character 7, just after "two". Moving it out of "one two
  // three" gives " twoone three", and copying it gives "one twoone three".
  for (const TCase& C :
       {TCase{"moved", false, false, " twoone three"}, TCase{"copied", false, true, "one twoone three"},
        TCase{"read-only", true, false, "one two three"}}) {
    SetText("one two three\n");
    TCustomMemoSource* S = Memo->GetSource();
    S->SetSelection(stStreamSel, 0, 0, 3, 0);
    S->SetReadOnly(C.ReadOnly);
    // Character 1 lies inside the selection 0 to 3, which is what makes a press start a text drag.
    // In read-only text the same press starts a selection.
    Press(At(1, 0));
    EXPECT_EQ(Memo->MouseMode(), C.ReadOnly ? mmSelecting : mmDragging) << C.Name;
    Move(At(7, 0));
    Harness::Advance(Clock, 30);
    // Ctrl is passed with the release only, so the choice between copy and move is made at the
    // drop.
    Release(At(7, 0), C.Copy ? Ctrl : Harness::TMods{});
    EXPECT_EQ(S->GetRaw(0), C.Line0) << C.Name;
    if (C.ReadOnly) {
      EXPECT_EQ(S->GetSelectionRect(), (TRect{1, 0, 7, 0})) << "a new selection from the press";
    }
    S->SetReadOnly(false);
    S->ClearSelection();
    // Moves the clock on so that the next case's press does not count as a repeated click.
    Harness::Advance(Clock, 2000);
  }
}

TEST_F(VuvudiMouse, LinksOpenWithMailtoAddedOnceAndShowTheHandCursor) {
  SetText("see www.example.com now\nmail ann@example.org\nmail MailTo:bob@example.org\n");
  Memo->SetSrcHighlightUrls(true);
  Harness::RunUntilIdle();
  std::vector<std::string> Opened;
  // Handled = true marks the link as dealt with, and the handler keeps the exact text it was
  // given.
  Memo->OnJumpToUrl = [&](TObject*, const std::string& S, bool& Handled) {
    Opened.push_back(S);
    Handled = true;
  };
  TManualClock Clock;
  TScopedClock UseClock(Clock);
  const TCursor Plain = Memo->Cursor;
  Move(At(6, 0));
  EXPECT_EQ(Memo->Cursor, crMemoHandPoint);
  Move(At(1, 0));
  EXPECT_EQ(Memo->Cursor, Plain);
  // The points lie in the web link, in the bare mail address and on the "b" of "bob", just after
  // "MailTo:".
  for (const TPoint P : {At(6, 0), At(7, 1), At(12, 2)}) {
    Harness::Click(Memo->Handle(), P);
    Harness::RunUntilIdle();
    Harness::Advance(Clock, 2000);
  }
  // The web link stays as it is and the bare address gains "mailto:". The third link has the
  // prefix in another case and gets no second one, so the check for it ignores case.
  EXPECT_EQ(Opened, (std::vector<std::string>{"www.example.com", "mailto:ann@example.org", "MailTo:bob@example.org"}));
}

TEST_F(VuvudiMouse, TheCollapseButtonOfTwentyPixelLinesAndGutterClicksWithTheirImage) {
  // Rows of about 20 pixels (the fonts here give 19 or 21): the button then spans m = 2 pixels inward from both
  // ends of a square as wide as the row is high, left of the text edge.
  Memo->Font()->SetHeight(-17);
  // The line height read next depends on this measurement being made again for the new font.
  Memo->UpdateAVESize();
  const Integer H = Memo->GetAveLineHeight();
  ASSERT_GE(H, 20);
  ASSERT_LE(H, 23);
  Memo->SetOptions(Memo->Options() + TMemoOptions{moDrawGutter, moHideInvisibleLines});
  SetText("{\n  body\n}\nafter\n");
  TCustomMemoSource* S = Memo->GetSource();
  S->SetCollapseState(0, csExpanded);
  Harness::RunUntilIdle();
  const Integer Edge = Memo->GetPaintX();
  const Integer Y = 5;
  Integer Line = -1;
  // With H = 21 the button covers X from Edge - 18 to Edge - 3. The loop starts at Edge - 24 and
  // ends at Edge + 1, so it has points outside both ends even at H = 23.
  for (Integer X = Edge - 24; X < Edge + 2; ++X) {
    const bool Inside = X > Edge + 2 - H && X < Edge - 2;
    EXPECT_EQ(Memo->CheckMouseOnButton(X, Y, Line), Inside) << X - Edge;
  }

  // Gutter clicks name the image under the mouse.
  S->SetCollapseState(0, csNone);
  Memo->SetGutterImgsAlign(iaLeft);
  S->SetImageBit(1, 1, true);
  S->SetImageBit(1, 3, true);
  Harness::RunUntilIdle();
  Integer W1 = 0, H1 = 0;
  Memo->CalcGutterImgSize(1, W1, H1);
  std::vector<std::pair<Integer, Integer>> Clicks;
  Memo->OnClickGutter = [&](TObject*, Integer LinePos, Integer ImageIndex, TShiftState) {
    Clicks.emplace_back(LinePos, ImageIndex);
  };
  const Integer RowY = Memo->TextToPixelLine(TPoint{0, 1}) + 5;
  TManualClock Clock;
  TScopedClock UseClock(Clock);
  // The images stand side by side from the left: X = 2 falls on image 1, and X = W1 + 3, past that
  // image's width, on image 3.
  for (const Integer X : {Integer{2}, W1 + 3}) {
    Harness::Click(Memo->Handle(), TPoint{X, RowY});
    Harness::RunUntilIdle();
    Harness::Advance(Clock, 2000);
  }
  Harness::Click(Memo->Handle(), TPoint{2, Memo->TextToPixelLine(TPoint{0, 3}) + 5});
  Harness::RunUntilIdle();
  EXPECT_EQ(Clicks, (std::vector<std::pair<Integer, Integer>>{{1, 1}, {1, 3}, {3, -1}}));
}

TEST_F(VuvudiMouse, DoubleAndTripleClicksFollowTheirOptions) {
  SetText("alpha beta.gamma delta\nsecond\n");
  TManualClock Clock;
  TScopedClock UseClock(Clock);
  const TPoint P = At(12, 0);
  // All clicks hit the same point with the clock standing still, so the last one counts as the
  // third of a series. Callers advance the clock between series.
  auto TripleClick = [&] {
    Harness::DoubleClick(Memo->Handle(), P);
    Harness::RunUntilIdle();
    Harness::Click(Memo->Handle(), P);
    Harness::RunUntilIdle();
  };
  // Without moTripleClick the third click only places the caret.
  TripleClick();
  EXPECT_EQ(Memo->GetSource()->SelectionType(), stNotSelected);
  Harness::Advance(Clock, 2000);
  Memo->SetOptions(Memo->Options() + TMemoOptions{moTripleClick});
  TripleClick();
  EXPECT_EQ(Memo->GetSource()->GetSelectionRect(), (TRect{0, 0, 0, 1})) << "the line";
  Harness::Advance(Clock, 2000);
  // With moDblClickLine the double click selects the line already.
  Memo->GetSource()->ClearSelection();
  // Added to the options already set, so moTripleClick is still on here.
  Memo->SetOptions(Memo->Options() + TMemoOptions{moDblClickLine});
  Harness::DoubleClick(Memo->Handle(), P);
  Harness::RunUntilIdle();
  EXPECT_EQ(Memo->GetSource()->GetSelectionRect(), (TRect{0, 0, 0, 1}));
}

TEST_F(VuvudiMouse, ExtendedSelectionSnapsToWholeWords) {
  SetText("alpha beta gamma delta\n");
  TManualClock Clock;
  TScopedClock UseClock(Clock);
  Memo->SetOptions(Memo->Options() + TMemoOptions{moExtendedSel});
  // From inside "alpha" rightwards into "gamma": both ends take their words whole.
  Press(At(2, 0));
  Move(At(7, 0));
  // The timer step lets the selection follow the mouse to the point of the last move.
  Harness::Advance(Clock, 30);
  Move(At(13, 0));
  Harness::Advance(Clock, 30);
  Release(At(13, 0));
  // The press at 2 is in "alpha" (0 to 5) and the release at 13 in "gamma" (11 to 16), which gives
  // 0 to 16.
  EXPECT_EQ(Memo->GetSource()->GetSelectionRect(), (TRect{0, 0, 16, 0}));
  // Leftwards from inside "delta" into "beta".
  Harness::Advance(Clock, 2000);
  Press(At(19, 0));
  Move(At(15, 0));
  Harness::Advance(Clock, 30);
  Move(At(8, 0));
  Harness::Advance(Clock, 30);
  Release(At(8, 0));
  // Leftwards the press end grows too: 19 lies in "delta", which ends at 22, and 8 in "beta",
  // which starts at 6.
  EXPECT_EQ(Memo->GetSource()->GetSelectionRect(), (TRect{6, 0, 22, 0}));
  // Without the option the ends stay where the mouse was.
  Harness::Advance(Clock, 2000);
  Memo->SetOptions(Memo->Options() - TMemoOptions{moExtendedSel});
  Press(At(2, 0));
  Move(At(7, 0));
  Harness::Advance(Clock, 30);
  Move(At(13, 0));
  Harness::Advance(Clock, 30);
  Release(At(13, 0));
  EXPECT_EQ(Memo->GetSource()->GetSelectionRect(), (TRect{2, 0, 13, 0}));
}

TEST_F(VuvudiMouse, TheKeyboardMenuOpensAtTheCaretOrAtTheCornerWhenTheCaretIsOutOfView) {
  std::string Text;
  for (int I = 0; I < 100; ++I) {
    Text += "line " + std::to_string(I) + "\n";
  }
  SetText(Text);
  Memo->UseDefaultMenu = true;
  Memo->GetSource()->JumpTo(3, 2);
  Harness::RunUntilIdle();
  // Worked out before the view scrolls, because scrolling changes the pixel position of the same
  // text point.
  const TPoint CaretAt = Memo->ClientToScreen(Memo->TextToPixelPoint(TPoint{3, 2}));
  // An lParam of -1 is how WM_CONTEXTMENU says that the keyboard asked for the menu, so it carries
  // no mouse position.
  const LPARAM FromKeyboard = -1;
  EXPECT_EQ(SendMessage(Memo->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Memo->Handle()), FromKeyboard), 1);
  Memo->SetWinLine(50);  // the caret is above the view now
  EXPECT_EQ(SendMessage(Memo->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Memo->Handle()), FromKeyboard), 1);
  const auto Shown = Scripted.Shown();
  ASSERT_EQ(Shown.size(), 2u) << "each menu key shows the menu once";
  EXPECT_EQ(Shown[0].Kind, "PopupMenu");
  EXPECT_GE(std::stoi(Shown[0].Params.at("X")), CaretAt.X);
  // The menu may open up to 4 pixels right of the caret's text position, while its Y has to match
  // exactly.
  EXPECT_LE(std::stoi(Shown[0].Params.at("X")), CaretAt.X + 4);
  EXPECT_EQ(std::stoi(Shown[0].Params.at("Y")), CaretAt.Y);
  const TPoint Corner = Memo->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(std::stoi(Shown[1].Params.at("X")), Corner.X);
  EXPECT_EQ(std::stoi(Shown[1].Params.at("Y")), Corner.Y);
}

}  // namespace
