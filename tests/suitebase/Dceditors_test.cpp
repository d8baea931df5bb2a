// Inner editors of the drop-down edit: the check box's texts and read-only frames, the colour display's swatch and
// refusals, and the colour list.
#include "platform/win/Colors.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/ListControls.h"
#include "platform/win/VirtualKeys.h"
#include "suitebase/Dceditors.h"
#include "suitebase/Dcfileedit.h"
#include "tests/support/Forms.h"
#include "tests/support/UnitsEnvironment.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using namespace Dcedit;

namespace {

// Shows the form before each test body, so the frames a test makes land on a visible form. The
// base SetUp must run first, because Form is used straight after it.
class EditorsTest : public TestSupport::TFormTest {
protected:
  void SetUp() override {
    TFormTest::SetUp();
    Form->Show();
  }
};

TEST_F(EditorsTest, CheckBoxTextsAndReadOnlyFrames) {
  auto* Frame = TestSupport::Make<ZEZEdit>(Form, Form, TRect{10, 10, 131, 31});
  // Naming a class replaces the frame's inner editor, so Edit() is fetched only afterwards. The
  // cast then proves that the name was resolved to the check box class.
  Frame->SetEditClass("TCheckEdit");
  auto* Check = dynamic_cast<TCheckEdit*>(Frame->Edit());
  ASSERT_TRUE(Check);
  struct TCase {
    const char* Text;
    bool Checked;
  } Cases[] = {{"yes", true}, {"no", false}, {"True", true}, {"false", false}, {"Y", true}, {"", false}};
  // One box runs through all the cases, and the expected states alternate. From the second case
  // on, a text that was ignored would leave the previous state standing and fail.
  for (const TCase& C : Cases) {
    Check->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(C.Text));
    EXPECT_EQ(Check->Checked(), C.Checked) << C.Text;
    // The frame reads back the normalised text, not what was sent: "yes" and "Y" both read "True",
    // and the empty text reads "False".
    EXPECT_EQ(Frame->GetText(), C.Checked ? "True" : "False");
  }
  // The last case, the empty text, left the box unchecked, so this toggle has to check it.
  Check->ChangeChecked();
  EXPECT_TRUE(Check->Checked());
  EXPECT_EQ(Frame->EditSource()->GetValue(), "True");  // the toggle commits
  // The caption marks a capital V while the message carries a small v, so the match must ignore
  // case. The box was checked, so the click clears it.
  Frame->AccelCaption = "&Visible";
  Frame->Perform(CM_DIALOGCHAR, 'v', 0);  // its accelerator clicks it
  EXPECT_FALSE(Check->Checked());
  // A result of 0 means the key was not taken, so a letter that is not the accelerator stays
  // available to other controls.
  EXPECT_EQ(Frame->Perform(CM_DIALOGCHAR, 'x', 0), 0);
  // Read-only is set on the frame but the toggle is called on the editor, so the editor has to ask
  // its frame before changing.
  Frame->SetReadOnly(true);
  Check->ChangeChecked();
  EXPECT_FALSE(Check->Checked());
  // The look's setters repaint.
  for (const auto& Set :
       {std::function<void()>([&] { Check->SetCute(true); }), std::function<void()>([&] { Check->SetScaled(true); })}) {
    // Paints still pending are drained before the count is taken. Otherwise a paint left over from
    // earlier steps could raise the counter and hide a setter that does not repaint.
    Harness::RunUntilIdle();
    const int Before = Harness::ToolkitPaints(Check->Handle());
    Set();
    Harness::RunUntilIdle();
    EXPECT_GT(Harness::ToolkitPaints(Check->Handle()), Before);
  }
  EXPECT_TRUE(Check->Cute && Check->Scaled);
}

// A check box shows its frame's caption after the box: plain while enabled, embossed while disabled.
TEST_F(EditorsTest, ACheckBoxShowsItsFramesCaptionAfterTheBox) {
  auto* Frame = TestSupport::Make<ZEZEdit>(Form, Form, TRect{10, 10, 131, 31});
  Frame->SetEditClass("TCheckEdit");
  TWinControl* Check = Frame->Edit();
  // Renders the editor into a bitmap of its own size through CM_PAINTTO, with the canvas passed in
  // WPARAM. Each call draws afresh, so a picture shows the state at the moment of the call.
  auto Paint = [&] {
    auto B = std::make_unique<TBitmap>();
    B->SetSize(Check->Width(), Check->Height());
    Check->Perform(CM_PAINTTO, reinterpret_cast<WPARAM>(B->Canvas()), 0);
    return B;
  };
  // Pixels right of the box, of one colour or (Ink) of any but the background.
  auto Count = [&](TBitmap* B, TColor Color, bool Ink = false) {
    int N = 0;
    // The box takes up a square at the left at most as wide as the editor is high, so the scan
    // starts just past it: at a height of 17 it begins at column 21.
    for (int X = Check->Height() + 4; X < B->Width(); ++X) {
      for (int Y = 0; Y < B->Height(); ++Y) {
        const COLORREF P = GetPixel(B->Canvas()->Handle(), X, Y);
        // ColorToRGB turns system colours into real pixel values before the comparison. With Ink
        // set, Color is not looked at, which is why those callers pass clNone.
        N += (Ink ? P != ColorToRGB(Check->Color()) : P == ColorToRGB(Color)) ? 1 : 0;
      }
    }
    return N;
  };
  // No caption is set yet, so there must be no ink at all right of the box. This makes the later
  // counts attributable to the caption.
  EXPECT_EQ(Count(Paint().get(), clNone, true), 0);
  Frame->AccelCaption = "&Visible";
  // The threshold only asks for more than a few stray pixels, so the check does not depend on the
  // exact glyph shapes of a font.
  EXPECT_GT(Count(Paint().get(), clNone, true), 20);
  Frame->SetEnabled(false);
  const auto Disabled = Paint();
  EXPECT_GT(Count(Disabled.get(), clNone, true), 20);
  // Embossed text contains the shadow colour and not one pixel of the normal text colour. Checking
  // both tells it apart from plain text with a shadow added.
  EXPECT_GT(Count(Disabled.get(), clBtnShadow), 0);
  EXPECT_EQ(Count(Disabled.get(), clWindowText), 0);
}

TEST_F(EditorsTest, AColourDisplayPaintsItsSwatchAndRefusesOtherNames) {
  auto* Frame = TestSupport::Make<ZEZColorEdit>(Form, Form, TRect{10, 40, 160, 61});
  // Unlike the check box tests, no editor class is chosen here: the colour frame brings its own
  // display editor.
  ASSERT_TRUE(dynamic_cast<TColorEdit*>(Frame->Edit()));
  EXPECT_TRUE(Frame->DropOnClick);
  Frame->SetSelectedColor(clRed);
  EXPECT_EQ(Frame->GetText(), "clRed");
  EXPECT_EQ(Frame->SelectedColor(), clRed);
  TBitmap B;
  B.SetSize(Frame->Edit()->Width(), Frame->Edit()->Height());
  Frame->Edit()->Perform(CM_PAINTTO, reinterpret_cast<WPARAM>(B.Canvas()), 0);
  // GetPixel returns a COLORREF, with red in the lowest byte, so pure red reads 0x000000FF. Column
  // 10 at half height lies inside the swatch, while (2, 2) lies on its frame.
  EXPECT_EQ(GetPixel(B.Canvas()->Handle(), 10, B.Height() / 2), 0x000000FFu);  // the swatch
  EXPECT_EQ(GetPixel(B.Canvas()->Handle(), 2, 2), 0u);                         // its black frame
  bool Text = false;
  // Looks for the first pixel right of the swatch that differs from the top right corner, which
  // stands for the background. Both loops stop as soon as one is found.
  for (int X = 28; X < B.Width() && !Text; ++X) {
    for (int Y = 0; Y < B.Height() && !Text; ++Y) {
      Text = GetPixel(B.Canvas()->Handle(), X, Y) != GetPixel(B.Canvas()->Handle(), B.Width() - 1, 0);
    }
  }
  EXPECT_TRUE(Text);  // "Red" is drawn right of it
  // A refused name raises EConvertError and must leave the frame as it was, so the text is read
  // again after the throw.
  EXPECT_THROW(Frame->SetText("clNoSuchColour"), EConvertError);
  EXPECT_EQ(Frame->GetText(), "clRed");
}

// The focus mark is the dotted frame around the display: shown while focused, unless the frame's DisplayFocused
// is off or it has the flat look.
TEST_F(EditorsTest, AFocusedDisplayMarksItsFocusOnlyWhenTheFrameSaysSo) {
  auto* Frame = TestSupport::Make<ZEZColorEdit>(Form, Form, TRect{10, 40, 160, 61});
  Form->Show();
  Frame->SetSelectedColor(clRed);
  Frame->SetFocus();
  // Counts the pixels of the top row that differ from the background, sampled in the middle of the
  // row below it. A dotted line has gaps, so callers compare with zero and not with the full
  // width.
  auto MarkedPixels = [&] {
    TBitmap B;
    B.SetSize(Frame->Edit()->Width(), Frame->Edit()->Height());
    Frame->Edit()->Perform(CM_PAINTTO, reinterpret_cast<WPARAM>(B.Canvas()), 0);
    const COLORREF Background = GetPixel(B.Canvas()->Handle(), B.Width() / 2, 1);
    int Count = 0;
    for (int X = 0; X < B.Width(); ++X) {
      Count += GetPixel(B.Canvas()->Handle(), X, 0) != Background ? 1 : 0;
    }
    return Count;
  };
  EXPECT_GT(MarkedPixels(), 0);
  // MarkedPixels paints anew on every call, so the changed flag shows at once without waiting for
  // a repaint of the window.
  Frame->DisplayFocused = false;
  EXPECT_EQ(MarkedPixels(), 0);
  // The mark is allowed again before the flat look is set, so the zero that follows can only come
  // from Flat.
  Frame->DisplayFocused = true;
  Frame->Flat = true;
  EXPECT_EQ(MarkedPixels(), 0);
}

// The pictures show the focus mark and the enabled state: gaining or losing the focus and a change of the enabled
// state repaint them.
TEST_F(EditorsTest, DisplaysRepaintWhenTheirFocusOrEnabledStateChanges) {
  auto* Colour = TestSupport::Make<ZEZColorEdit>(Form, Form, TRect{10, 40, 160, 61});
  auto* Check = TestSupport::Make<ZEZEdit>(Form, Form, TRect{10, 70, 160, 91});
  Check->SetEditClass("TCheckEdit");
  // A second focusable control is needed so that the frame under test can lose the focus to
  // something.
  auto* Other = TestSupport::Make<TButton>(Form, Form, TRect{10, 100, 80, 125});
  Form->Show();
  Harness::RunUntilIdle();
  for (TCustomDCEdit* Frame : {static_cast<TCustomDCEdit*>(Colour), static_cast<TCustomDCEdit*>(Check)}) {
    // The handle is taken once and used for all three changes, so the paint counts compare the
    // same window.
    const HWND Editor = Frame->Edit()->Handle();
    // The order matters: gain the focus, lose it to the button, then disable. A disabled control
    // cannot take the focus, and disabling it while unfocused keeps a loss of focus from causing
    // that last repaint.
    for (const auto& Change :
         {std::function<void()>([&] { Frame->SetFocus(); }), std::function<void()>([&] { Other->SetFocus(); }),
          std::function<void()>([&] { Frame->SetEnabled(false); })}) {
      Harness::RunUntilIdle();
      // The count is read only when nothing is left to paint, and again after the messages caused
      // by the change have run, because repainting is done through the message loop.
      const int Before = Harness::ToolkitPaints(Editor);
      Change();
      Harness::RunUntilIdle();
      EXPECT_GT(Harness::ToolkitPaints(Editor), Before) << Frame->ClassName();
    }
  }
}

TEST_F(EditorsTest, TheColourListHoldsFortyTwoColours) {
  auto* Frame = TestSupport::Make<ZEZColorEdit>(Form, Form, TRect{10, 40, 160, 61});
  auto* List = dynamic_cast<TPopupColorBox*>(Frame->PopupWindow());
  ASSERT_TRUE(List);
  // Fills the list without dropping it, so its contents can be checked before any selection is
  // involved.
  List->BuildList();
  ASSERT_EQ(List->Items()->Count(), 42);
  // The sampled rows pin the order as well as the contents. Row 16 begins the check of the system
  // colours, and row 41 is the last of the 42.
  EXPECT_EQ(List->Items()->Strings(0), "clBlack");
  EXPECT_EQ(List->Items()->Strings(9), "clRed");
  EXPECT_EQ(List->Items()->Strings(16), "clScrollBar");
  EXPECT_EQ(List->Items()->Strings(40), "clInfoBk");
  EXPECT_EQ(List->Items()->Strings(41), "clNone");
  Frame->SetSelectedColor(clBlue);
  Frame->SetDroppedDown(true);
  // Dropping the list selects the row of the current colour: clBlue stands at row 12.
  EXPECT_EQ(List->ItemIndex(), 12);
  List->SetItemIndex(10);
  // Closing with true takes the selected row into the frame. Row 10 was chosen after the drop, so
  // clBlue gives way to clLime.
  Frame->CloseDropped(true);
  EXPECT_EQ(Frame->SelectedColor(), clLime);
}

TEST_F(EditorsTest, PenAndBrushStylesByName) {
  auto* Pen = TestSupport::Make<ZEZPenStyleEdit>(Form, Form, TRect{10, 70, 160, 91});
  auto* Brush = TestSupport::Make<ZEZBrushStyleEdit>(Form, Form, TRect{10, 100, 160, 121});
  ASSERT_TRUE(dynamic_cast<TPenStyleEdit*>(Pen->Edit()));
  ASSERT_TRUE(dynamic_cast<TBrushStyleEdit*>(Brush->Edit()));
  EXPECT_EQ(Pen->PenStyle(), psSolid);
  Pen->SetPenStyle(psDash);
  EXPECT_EQ(Pen->GetText(), "psDash");
  // As with colours, an unknown style name throws and the style set before, psDash, stays.
  EXPECT_THROW(Pen->SetText("psNothing"), EConvertError);
  EXPECT_EQ(Pen->PenStyle(), psDash);
  auto* PenList = dynamic_cast<TPopupPenBox*>(Pen->PopupWindow());
  ASSERT_TRUE(PenList);
  Pen->SetDroppedDown(true);
  EXPECT_EQ(PenList->Items()->Count(), 7);
  // The rows follow the order of the styles, with solid at row 0: psDash is found at row 1, and
  // choosing row 2 below yields psDot.
  EXPECT_EQ(PenList->ItemIndex(), 1);
  PenList->SetItemIndex(2);
  Pen->CloseDropped(true);
  EXPECT_EQ(Pen->PenStyle(), psDot);

  Brush->SetBrushStyle(bsCross);
  auto* BrushList = dynamic_cast<TPopupBrushBox*>(Brush->PopupWindow());
  ASSERT_TRUE(BrushList);
  Brush->SetDroppedDown(true);
  // The brush list shows the style name without its prefix, so bsCross appears as "Cross". Going
  // through ItemIndex keeps the check free of a fixed row number.
  EXPECT_EQ(BrushList->Items()->Strings(BrushList->ItemIndex()), "Cross");
  BrushList->SetItemIndex(1);
  Brush->CloseDropped(true);
  EXPECT_EQ(Brush->BrushStyle(), bsClear);
  TBitmap B;
  B.SetSize(Brush->Edit()->Width(), Brush->Edit()->Height());
  // The inner display is painted after the choice, so this covers the whole path from the list row
  // through the frame's value to the picture.
  Brush->Edit()->Perform(CM_PAINTTO, reinterpret_cast<WPARAM>(B.Canvas()), 0);
  EXPECT_EQ(GetPixel(B.Canvas()->Handle(), 10, B.Height() / 2), ColorToRGB(clInfoBk));  // "Clear": a plain field
}

// A swatch list drops as wide as its swatch and, with names, its widest name; never narrower than the frame, and
// right-aligned to it when wider.
TEST_F(EditorsTest, SwatchListsDropAsWideAsTheirRows) {
  auto* Colour = TestSupport::Make<ZEZColorEdit>(Form, Form, TRect{10, 40, 131, 61});
  auto* Pen = TestSupport::Make<ZEZPenStyleEdit>(Form, Form, TRect{10, 70, 131, 91});
  auto* ColourList = dynamic_cast<TPopupColorBox*>(Colour->PopupWindow());
  auto* PenList = dynamic_cast<TPopupPenBox*>(Pen->PopupWindow());
  ASSERT_TRUE(ColourList && PenList);
  TRect L{};
  TRect F{};
  Colour->SetDroppedDown(true);
  EXPECT_GT(ColourList->Width(), Colour->Width() + 20);  // "clInactiveCaptionText" fits
  // Both rectangles are in screen coordinates, so the right edges of the popup and of the frame
  // can be compared directly although they are separate windows.
  GetWindowRect(ColourList->Handle(), &L);
  GetWindowRect(Colour->Handle(), &F);
  EXPECT_EQ(L.Right, F.Right);
  Colour->CloseDropped(false);
  Pen->SetDroppedDown(true);
  EXPECT_EQ(PenList->Width(), Pen->Width());  // 42 without names: the frame's width
  Pen->CloseDropped(false);
  // Names are switched off while the list is closed, and the width is measured after the next
  // drop. Without the names the swatch alone needs less than the frame, so the frame's width is
  // the lower limit that applies.
  ColourList->SetDisplayNames(false);
  Colour->SetDroppedDown(true);
  EXPECT_EQ(ColourList->Width(), Colour->Width());
  Colour->CloseDropped(false);
}

// The dropped lists draw a swatch per row: the colour itself, a pen-style line, a brush pattern.
TEST_F(EditorsTest, TheStyleListsDrawTheirSwatches) {
  auto* Colour = TestSupport::Make<ZEZColorEdit>(Form, Form, TRect{10, 40, 160, 61});
  auto* Pen = TestSupport::Make<ZEZPenStyleEdit>(Form, Form, TRect{10, 70, 160, 91});
  auto* Brush = TestSupport::Make<ZEZBrushStyleEdit>(Form, Form, TRect{10, 100, 160, 121});
  // All the pictures share this one file. Each is loaded into memory before the next is saved, so
  // overwriting it does no harm.
  const std::string File = ::testing::TempDir() + "/swatches.png";
  // Drops the frame's list, lets it paint and returns its picture. The list stays open, because
  // the callers still ask it for row positions; they close it themselves.
  auto Picture = [&](TCustomDCEdit* Frame) {
    Frame->SetDroppedDown(true);
    Harness::RunUntilIdle();
    Harness::TSavedImage Image;
    EXPECT_TRUE(Harness::SaveWindowPng(Frame->PopupWindow()->Handle(), File));
    EXPECT_TRUE(Harness::LoadPng(File, Image));
    return Image;
  };
  // Where the list's client area starts in its window's picture.
  auto Origin = [](TWinControl* List) {
    TRect W{};
    GetWindowRect(List->Handle(), &W);
    // The distance from the window's corner to its client corner is the border. With the window's
    // left edge at 100 and the client area at 101, X is 1.
    const TPoint C = List->ClientToScreen(TPoint{0, 0});
    return TPoint{C.X - W.Left, C.Y - W.Top};
  };
  auto RGB = [](TColor Color) {
    // A TColor holds red in the low byte and the picture holds it in the third, so red and blue
    // swap places: 0x0000FF becomes 0xFF0000.
    const TColor C = ColorToRGB(Color);
    return static_cast<std::uint32_t>(((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF));
  };
  auto At = [](const Harness::TSavedImage& Image, TPoint O, int X, int Y) {
    // The mask drops the top byte, leaving the three colour bytes that RGB produces.
    return Image.At(O.X + X, O.Y + Y) & 0xFFFFFFu;
  };

  // Rows of colours: a black frame around the item's colour (the rows below the selected one).
  Colour->SetSelectedColor(clBlack);
  auto* ColourList = static_cast<TPopupColorBox*>(Colour->PopupWindow());
  Harness::TSavedImage Image = Picture(Colour);
  TPoint O = Origin(ColourList);
  // Black is the selected colour and stands at row 0, so the loop starts at row 1, where no
  // selection affects the drawing.
  for (int I = 1; I <= 3; ++I) {
    const TRect R = ColourList->ItemRect(I);
    // The list keeps each row's colour as a number in the item's object pointer. It is converted
    // back here and never followed as a pointer.
    const auto Want = static_cast<TColor>(reinterpret_cast<std::uintptr_t>(ColourList->Items()->Objects(I)));
    EXPECT_EQ(At(Image, O, R.Left + 12, (R.Top + R.Bottom) / 2), RGB(Want)) << I;
    EXPECT_EQ(At(Image, O, R.Left + 2, (R.Top + R.Bottom) / 2), 0u) << I;  // the frame
  }
  Colour->CloseDropped(false);

  // A pen swatch is a black line through the middle across the row (no names): solid has no gaps, dashes have.
  Pen->SetPenStyle(psSolid);
  auto* PenList = static_cast<TPopupPenBox*>(Pen->PopupWindow());
  Image = Picture(Pen);
  O = Origin(PenList);
  auto BlackRun = [&](int Row) {
    const TRect R = PenList->ItemRect(Row);
    const int Y = (R.Top + 2 + R.Bottom - 2) / 2;
    int Black = 0;
    for (int X = R.Left + 2; X < PenList->ClientWidth() - 3; ++X) {
      Black += At(Image, O, X, Y) == 0 ? 1 : 0;
    }
    return Black;
  };
  // The number of columns BlackRun visits when the row starts at 0. For a client width of 100 it
  // reads columns 2 to 96, which is 95.
  const int Width = PenList->ClientWidth() - 5;
  // With 95 columns, the solid line needs at least 94 black pixels. The dashed one must stay below
  // 91, which proves gaps, and above 31, which proves that a line is there at all.
  EXPECT_GE(BlackRun(0), Width - 1);
  EXPECT_LT(BlackRun(1), Width - 4);
  EXPECT_GT(BlackRun(1), Width / 3);
  Pen->CloseDropped(false);

  // Brush rows: "Solid" is all black inside its frame, "Clear" all info background.
  Brush->SetBrushStyle(bsSolid);
  auto* BrushList = static_cast<TPopupBrushBox*>(Brush->PopupWindow());
  Image = Picture(Brush);
  O = Origin(BrushList);
  // Row positions are taken while the list is still open, as the picture was. Both samples lie 12
  // pixels in, past the swatch's frame.
  const TRect B0 = BrushList->ItemRect(0);
  const TRect B1 = BrushList->ItemRect(1);
  EXPECT_EQ(At(Image, O, B0.Left + 12, (B0.Top + B0.Bottom) / 2), 0u);
  EXPECT_EQ(At(Image, O, B1.Left + 12, (B1.Top + B1.Bottom) / 2), RGB(clInfoBk));
  Brush->CloseDropped(false);
}

TEST_F(EditorsTest, ADateEditTakesTheButtonsAwayAndCommitsNoValueForAnEmptyText) {
  auto* Frame = TestSupport::Make<ZEZEdit>(Form, Form, TRect{10, 130, 160, 151});
  Frame->SetEditorClass(ZEZDateEdit::StaticClass());
  auto* Date = dynamic_cast<ZEZDateEdit*>(Frame->Edit());
  ASSERT_TRUE(Date);
  // The date editor makes the frame give up its buttons, so the editor can fill the whole client
  // width.
  EXPECT_EQ(Frame->NumButtons(), 0);
  EXPECT_EQ(Frame->Edit()->Width(), Frame->ClientWidth());
  // The frame draws the border: the picker has none of its own.
  EXPECT_EQ(GetWindowLongPtr(Date->Handle(), GWL_STYLE) & WS_BORDER, 0);
  EXPECT_EQ(GetWindowLongPtr(Date->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  // The expected text is formatted by DateToStr, so the test does not depend on the date format in
  // use. The date is a valid leap day.
  const std::string Day = DateToStr(EncodeDate(2024, 2, 29));
  Frame->SetText(Day);
  EXPECT_EQ(Frame->GetText(), Day);
  EXPECT_TRUE(Date->Checked());
  // Term hands the edited text over to the edit source, so the source is read only after it.
  Frame->Term();
  EXPECT_EQ(Frame->EditSource()->GetValue(), Day);
  // An empty text is a state of its own, not a bad date: the picker becomes unchecked and the
  // source receives an empty value.
  Frame->SetText("");
  Frame->Term();
  EXPECT_EQ(Frame->EditSource()->GetValue(), "");
  EXPECT_FALSE(Date->Checked());
  EXPECT_EQ(Date->Perform(CB_GETDROPPEDSTATE, 0, 0), 0);
}

TEST_F(EditorsTest, RadioBoxesIgnoreSpaceWhenCheckedAndCtrlClickOpensTheColourEditor) {
  auto* Frame = TestSupport::Make<ZEZEdit>(Form, Form, TRect{10, 160, 131, 181});
  Frame->SetEditorClass(TRadioEdit::StaticClass());
  auto* Radio = static_cast<TRadioEdit*>(Frame->Edit());
  // The key presses go to the focused control, so the radio box takes the focus and the messages
  // run before the first space.
  Radio->SetFocus();
  Harness::RunUntilIdle();
  Harness::KeyPress(' ');
  Harness::RunUntilIdle();
  EXPECT_TRUE(Radio->Checked());
  // The first space checks the box. A check box would be cleared by the second one, but a radio
  // box has to stay checked.
  Harness::KeyPress(' ');
  Harness::RunUntilIdle();
  EXPECT_TRUE(Radio->Checked());

  std::string Asked;
  // This hook is global and captures the local Asked by reference. It has to be cleared before the
  // test ends, or a later call would write to a variable that no longer exists.
  Dorazori::CallPropEditProc = [&](TPersistent*, const std::string& Name) { Asked = Name; };
  auto* Colour = TestSupport::Make<ZEZColorEdit>(Form, Form, TRect{10, 190, 160, 211});
  Harness::RunUntilIdle();
  Colour->SetFocus();
  Harness::RunUntilIdle();
  Harness::Click(Colour->Edit()->Handle(), TPoint{5, 5}, Harness::TButton::Left, {.Ctrl = true});
  Harness::RunUntilIdle();
  EXPECT_EQ(Asked, "SelectedColor");
  Dorazori::CallPropEditProc = nullptr;

  // With the class unregistered, its name no longer resolves and the frame falls back to a simple
  // text editor. The registry is shared, so the classes are registered again for other tests that
  // choose "TCheckEdit" by name.
  UnRegisterBooleanEditor();
  Frame->SetEditClass("TCheckEdit");
  EXPECT_TRUE(dynamic_cast<ZEZSimpleEdit*>(Frame->Edit()));  // no longer an editor class
  RegisterValueEditors();
}

// A picture display of a red picture.
class TRedPicture : public TGraphEdit {
  Z_CLASS(TRedPicture, TGraphEdit)
public:
  // Fills the bitmap in the constructor, so the picture is ready before the editor can be painted.
  explicit TRedPicture(TComponent* AOwner) : TGraphEdit(AOwner) {
    Picture.SetSize(4, 4);
    Picture.Canvas()->Brush()->SetColor(clRed);
    Picture.Canvas()->FillRect(TRect{0, 0, 4, 4});
  }
  // Hands out the address of a member: the editor keeps ownership, and the pointer is valid only
  // as long as the editor lives.
  TGraphic* GetGraphic() override { return &Picture; }
  TBitmap Picture;
};
Z_IMPLEMENT_CLASS(TRedPicture, TGraphEdit)

TEST_F(EditorsTest, APictureShowsOnlyInsideAPropertyEditorFrame) {
  auto* Plain = TestSupport::Make<ZEZEdit>(Form, Form, TRect{10, 10, 131, 31});
  auto* Prop = TestSupport::Make<TCustomDCPropEditor>(Form, Form, TRect{10, 40, 131, 61});
  Plain->SetEditorClass(TRedPicture::StaticClass());
  Prop->SetEditorClass(TRedPicture::StaticClass());
  // Both frames hold the same editor class, so only the kind of frame can explain why one shows
  // the red picture and the other does not.
  for (auto [Frame, Red] : {std::pair<TCustomDCEdit*, bool>{Plain, false}, {Prop, true}}) {
    TWinControl* E = Frame->Edit();
    // A known background gives the plain frame a definite expected value: the centre pixel must be
    // white where no picture is drawn.
    E->SetColor(clWhite);
    TBitmap B;
    B.SetSize(E->Width(), E->Height());
    E->Perform(CM_PAINTTO, reinterpret_cast<WPARAM>(B.Canvas()), 0);
    EXPECT_EQ(GetPixel(B.Canvas()->Handle(), B.Width() / 2, B.Height() / 2), Red ? 0x000000FFu : 0x00FFFFFFu);
  }
}

// The inner editors and popup lists publish what layouts and designers set on them; the popup boxes start with
// the DisplayNames their class declares as default, and the property reaches the box.
TEST_F(EditorsTest, InnerEditorsAndPopupListsPublishTheirProperties) {
  const struct {
    TClass Class;
    std::vector<std::string> Names;
  } Cases[] = {
      {ZEZSimpleEdit::StaticClass(), {"CharCase", "Color", "Font", "MaxLength"}},
      {ZEZMaskEdit::StaticClass(), {"CharCase", "Color", "Font", "MaxLength", "EditMask"}},
      {TPopupListBox::StaticClass(),
       {"ItemHeight", "Items", "Sorted", "Font", "ParentFont", "Color", "ParentColor", "OnKeyDown", "OnKeyPress"}},
      {ZEZListBoxColumn::StaticClass(), {"ColumnSize", "Alignment"}},
      {ZEZEdit::StaticClass(), {"NumButtons",
                                "PopupWindowClass",
                                "EditSourceClass",
                                "EditSource",
                                "EditClass",
                                "Button1",
                                "Button2",
                                "Caption",
                                "DropOnClick",
                                "HideCaret",
                                "Flat",
                                "ReadOnly",
                                "DisplayFocused",
                                "Version",
                                "NimbraBorderStyle",
                                "UseNimbraBorder",
                                "LineColor",
                                "TabStop",
                                "Edit",
                                "PopupWindow",
                                "Text",
                                "DroppedDown",
                                "OnButton1Click",
                                "OnButton2Click",
                                "OnChange",
                                "OnDropDown"}},
      {ZEZFileNameEdit::StaticClass(),
       {"Button1", "Text", "OnButton1Click", "ReadOnly", "DefaultExt", "DialogOptions", "FileName", "HelpContext"}},
      {ZEZDirectoryEdit::StaticClass(), {"Button1", "Text", "NumButtons", "DialogText", "MultipleDirs"}},
      {TPopupColorBox::StaticClass(), {"DisplayNames", "Items"}},
      {TPopupPenBox::StaticClass(), {"DisplayNames", "Items"}},
      {TPopupBrushBox::StaticClass(), {"DisplayNames", "Items"}},
  };
  // A missing property is reported as class and name, and the loop goes on, so one run lists
  // everything that is not published.
  for (const auto& Case : Cases) {
    for (const std::string& Name : Case.Names) {
      EXPECT_NE(GetPropInfo(Case.Class, Name), nullptr) << Case.Class->ClassName() << "." << Name;
    }
  }
  auto* Colors = TestSupport::Make<TPopupColorBox>(Form, Form, TRect{0, 0, 50, 50});
  auto* Pens = TestSupport::Make<TPopupPenBox>(Form, Form, TRect{0, 0, 50, 50});
  auto* Brushes = TestSupport::Make<TPopupBrushBox>(Form, Form, TRect{0, 0, 50, 50});
  for (TObject* Box : std::initializer_list<TObject*>{Colors, Pens, Brushes}) {
    // VCL-style streaming leaves out values equal to the declared default. A constructor that
    // started with another value would therefore lose the difference when a layout is saved and
    // loaded.
    EXPECT_EQ(GetOrdProp(Box, "DisplayNames"), GetPropInfo(Box, "DisplayNames")->Default) << Box->ClassName();
  }
  // Writing by property name and reading the member directly proves that the two are connected,
  // not merely that the name exists.
  SetOrdProp(Pens, "DisplayNames", 1);
  EXPECT_TRUE(Pens->DisplayNames);
  auto* Mask = TestSupport::Make<ZEZMaskEdit>(Form, Form, TRect{0, 60, 100, 81});
  SetStrProp(Mask, "EditMask", "000;1;_");
  EXPECT_EQ(Mask->EditMask(), "000;1;_");
  // The collection is given its item class, so Add creates a ZEZListBoxColumn and the cast below
  // holds.
  TCollection Columns(ZEZListBoxColumn::StaticClass());
  auto* Column = static_cast<ZEZListBoxColumn*>(Columns.Add());
  SetEnumProp(Column, "Alignment", "lrRightJustify");
  EXPECT_EQ(Column->Alignment, Dccontrols::lrRightJustify);
  // The frame's button events are the buttons' own.
  auto* Frame = TestSupport::Make<ZEZEdit>(Form, Form, TRect{10, 90, 131, 111});
  int Clicks = 0;
  Frame->SetOnButton2Click([&Clicks](TObject*) { ++Clicks; });
  // The handler was set on the frame, but the click is made on the inner button. The frame must
  // therefore pass its handler on, and the checks below show that the other button did not receive
  // it.
  Frame->Button2()->Button()->Click();
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(static_cast<bool>(Frame->OnButton2Click()));
  EXPECT_FALSE(static_cast<bool>(Frame->OnButton1Click()));
  EXPECT_FALSE(IsStoredProp(Frame, "Version"));
  EXPECT_EQ(GetOrdProp(Frame, "LineColor"), cl3DDkShadow);
  SetStrProp(Frame, "Text", "typed");
  EXPECT_EQ(Frame->GetText(), "typed");
}

}  // namespace
