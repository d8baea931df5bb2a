// The graphic value displays, the check box editor, the colour list and the colour edit.
#include "suitebase/Dceditors.h"

#include "platform/win/Colors.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/WinGdi.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/ListControls.h"
#include "platform/rtl/UnitInit.h"
#include "platform/win/VirtualKeys.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Dcedit {

// The classes below exchange their value as window text: WM_SETTEXT sets it and WM_GETTEXT reads
// it. The graphic displays and the check box also draw themselves on a canvas handed over with
// CM_PAINTTO, so the same picture can appear outside their own window.
Z_IMPLEMENT_CLASS(TGraphicEdit, TCustomControl)
Z_IMPLEMENT_CLASS(TColorEdit, TGraphicEdit)
Z_IMPLEMENT_CLASS(TGraphEdit, TGraphicEdit)
Z_IMPLEMENT_CLASS(TCheckEdit, TCustomControl)
Z_IMPLEMENT_CLASS(TRadioEdit, TCheckEdit)
Z_IMPLEMENT_CLASS(TPenStyleEdit, TGraphicEdit)
Z_IMPLEMENT_CLASS(ZEZDtEdit, TDateTimePicker)
Z_IMPLEMENT_CLASS(ZEZDateEdit, ZEZDtEdit)
Z_IMPLEMENT_CLASS(ZEZTimeEdit, ZEZDtEdit)
Z_IMPLEMENT_CLASS(TBrushStyleEdit, TGraphicEdit)
Z_IMPLEMENT_CLASS_PUBLISHED(TPopupPenBox, TPopupListBox, TPopupPenBox::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TPopupBrushBox, TPopupListBox, TPopupBrushBox::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(ZEZPenStyleEdit, TCustomDCEdit, ZEZPenStyleEdit::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(ZEZBrushStyleEdit, TCustomDCEdit, ZEZBrushStyleEdit::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TPopupColorBox, TPopupListBox, TPopupColorBox::Publish)

// Items comes published from the popup list.
void TPopupColorBox::Publish(TMetaClass& Meta) {
  TPublisher<TPopupColorBox> P(Meta);
  P.Property("DisplayNames", &TPopupColorBox::DisplayNames, &TPopupColorBox::SetDisplayNames).Default(true);
}
void TPopupPenBox::Publish(TMetaClass& Meta) {
  TPublisher<TPopupPenBox> P(Meta);
  P.Property("DisplayNames", &TPopupPenBox::DisplayNames, &TPopupPenBox::SetDisplayNames).Default(false);
}
void TPopupBrushBox::Publish(TMetaClass& Meta) {
  TPublisher<TPopupBrushBox> P(Meta);
  P.Property("DisplayNames", &TPopupBrushBox::DisplayNames, &TPopupBrushBox::SetDisplayNames).Default(true);
}
Z_IMPLEMENT_CLASS_PUBLISHED(ZEZColorEdit, TCustomDCEdit, ZEZColorEdit::Publish)

namespace {

// Answers the text messages from a value text.
bool TextMessage(TMessage& Message, const std::string& Text) {
  if (Message.Msg == WM_GETTEXTLENGTH) {
    // The length leaves out the terminator, so a reader needs a buffer one byte larger.
    Message.Result = static_cast<LRESULT>(Text.size());
    return true;
  }
  if (Message.Msg == WM_GETTEXT) {
    auto* Buffer = reinterpret_cast<char*>(Message.LParam);
    const std::size_t Max = static_cast<std::size_t>(Message.WParam);
    if (Buffer && Max > 0) {
      // WParam counts the terminator too, so at most Max - 1 characters are copied: "clBlack" into
      // a buffer of 5 gives "clBl" and the result 4.
      const std::size_t N = std::min(Text.size(), Max - 1);
      std::copy_n(Text.data(), N, Buffer);
      Buffer[N] = '\0';
      Message.Result = static_cast<LRESULT>(N);
    }
    return true;
  }
  return false;
}

// CM_PAINTTO carries the canvas pointer in WParam and the position in LParam, X in the low word
// and Y in the high word.
TCanvas* PaintToCanvasOf(const TMessage& Message) { return reinterpret_cast<TCanvas*>(Message.WParam); }

bool FrameShowsFocus(TWinControl* Editor) {
  auto* Frame = dynamic_cast<TCustomDCEdit*>(Editor->Owner());
  // HandleAllocated is asked before the handles are compared, so the test works for a control that
  // has no window yet. A flat frame shows no focus mark, and neither does an editor whose owner is
  // not a frame.
  return Frame && Frame->DisplayFocused && !Frame->Flat && Frame->HandleAllocated() && Editor->HandleAllocated() &&
         (GetFocus() == Frame->Handle() || GetFocus() == Editor->Handle());
}

}  // namespace

// ---- Graphic displays --------------------------------------------------------------------------------------------

TGraphicEdit::TGraphicEdit(TComponent* AOwner) : TCustomControl(AOwner) { TabStop = true; }

void TGraphicEdit::Dispatch(TMessage& Message) {
  // GetValueText is evaluated for each message that arrives, not just the text ones, so overrides
  // must stay cheap and free of side effects.
  if (TextMessage(Message, GetValueText())) {
    return;
  }
  switch (Message.Msg) {
    case WM_SETTEXT:
      // A null pointer counts as empty text. SetValueText may throw on a name it does not know; as
      // it runs first, the old value then stays and the frame hears of no change.
      SetValueText(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
      if (auto* Frame = dynamic_cast<TCustomDCEdit*>(Owner())) {
        Frame->Change();
      }
      Invalidate();
      Message.Result = 1;
      return;
    case CM_PAINTTO:
      // The casts to short keep the sign: a low word of 0xFFFE is X = -2, not 65534.
      PaintToCanvas(PaintToCanvasOf(Message), static_cast<short>(LOWORD(Message.LParam)),
                    static_cast<short>(HIWORD(Message.LParam)));
      Message.Result = 1;
      return;
    // The enabled state and the focus mark show in the picture.
    case CM_ENABLEDCHANGED:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The base handles the message first, so the repaint shows the new state.
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    default: TCustomControl::Dispatch(Message); return;
  }
}

// The window and CM_PAINTTO share one drawing routine, so both show the same picture.
void TGraphicEdit::Paint() { PaintToCanvas(Canvas(), 0, 0); }

TColorEdit::TColorEdit(TComponent* AOwner) : TGraphicEdit(AOwner) { FValue = "clBlack"; }

void TColorEdit::SetValueText(const std::string& Value) {
  (void)StringToColor(Value);  // a name that is no colour is refused before it is taken
  FValue = Value;
}

void TColorEdit::PaintToCanvas(TCanvas* Canvas, int X, int Y) {
  // The size is kept at 1 or more, so the bitmap is valid even for a control without an area. All
  // drawing goes to the bitmap and reaches the target in a single Draw, which avoids flicker.
  const int W = std::max(ClientWidth(), 1);
  const int H = std::max(ClientHeight(), 1);
  TBitmap B;
  B.SetSize(W, H);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(Color());
  C->FillRect(TRect{0, 0, W, H});
  C->Brush()->SetColor(clBlack);
  // The frame is one pixel wide and the colour fills the inside: at a height of 20 the frame spans
  // 2 to 18 and the colour 3 to 17, right and bottom edges excluded.
  C->FrameRect(TRect{2, 2, 24, H - 2});
  C->Brush()->SetColor(StringToColor(FValue));
  C->FillRect(TRect{3, 3, 23, H - 3});
  C->Brush()->SetColor(Color());
  C->SetFont(Font());
  C->Font()->SetColor(Enabled() ? Font()->Color() : clBtnShadow);
  SetBkMode(C->Handle(), TRANSPARENT);
  TRect Text{28, 0, W, H};
  // The two-letter prefix is left out of the display, so "clBlack" shows as "Black". FValue keeps
  // the full name, which is what the text messages return.
  const std::string Name = FValue.size() > 2 ? FValue.substr(2) : FValue;
  DrawText(C->Handle(), Name.c_str(), static_cast<int>(Name.size()), &Text,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (FrameShowsFocus(this)) {
    C->DrawFocusRect(TRect{0, 0, W, H});
  }
  Canvas->Draw(X, Y, &B);
}

void TGraphEdit::PaintToCanvas(TCanvas* Canvas, int X, int Y) {
  const TRect R{X, Y, X + ClientWidth(), Y + ClientHeight()};
  // The graphic is asked for only when the owner is a TCustomDCPropEditor; with any other owner
  // just the background is painted.
  TGraphic* Graphic = dynamic_cast<TCustomDCPropEditor*>(Owner()) ? GetGraphic() : nullptr;
  // The background is needed wherever the picture may not cover the area. An opaque picture is
  // stretched over the whole client area, so filling beneath it would be wasted.
  if (!Graphic || Graphic->Empty() || Graphic->Transparent()) {
    Canvas->Brush()->SetColor(Color());
    Canvas->FillRect(R);
  }
  if (Graphic && !Graphic->Empty()) {
    Canvas->StretchDraw(R, Graphic);
  }
}

namespace {
// The value of a style name of an enumeration, or a conversion error naming the text.
int StyleValue(PTypeInfo Type, const std::string& Name) {
  // A negative value means that the type has no such name. The setters call this before they store
  // the name, so painting can convert the stored name again without meeting an unknown one.
  const int V = GetEnumValue(Type, Name);
  if (V < 0) {
    throw EConvertError("'" + Name + "' is not a valid " + Type->Name);
  }
  return V;
}
}  // namespace

TPenStyleEdit::TPenStyleEdit(TComponent* AOwner) : TGraphicEdit(AOwner) { FValue = "psSolid"; }

void TPenStyleEdit::SetValueText(const std::string& Value) {
  (void)StyleValue(TypeInfo<TPenStyle>(), Value);
  FValue = Value;
}

void TPenStyleEdit::PaintToCanvas(TCanvas* Canvas, int X, int Y) {
  const int W = std::max(ClientWidth(), 1);
  const int H = std::max(ClientHeight(), 1);
  TBitmap B;
  B.SetSize(W, H);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(Color());
  C->FillRect(TRect{0, 0, W, H});
  C->Pen()->SetColor(clBlack);
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(static_cast<TPenStyle>(StyleValue(TypeInfo<TPenStyle>(), FValue)));
  // The line runs at half height with 2 pixels free at each end: in an area of 100 by 20 it goes
  // from x 2 to 98 at y 10.
  C->MoveTo(2, H / 2);
  C->LineTo(W - 2, H / 2);
  if (FrameShowsFocus(this)) {
    C->DrawFocusRect(TRect{0, 0, W, H});
  }
  Canvas->Draw(X, Y, &B);
}

TBrushStyleEdit::TBrushStyleEdit(TComponent* AOwner) : TGraphicEdit(AOwner) { FValue = "bsSolid"; }

void TBrushStyleEdit::SetValueText(const std::string& Value) {
  (void)StyleValue(TypeInfo<TBrushStyle>(), Value);
  FValue = Value;
}

void TBrushStyleEdit::PaintToCanvas(TCanvas* Canvas, int X, int Y) {
  const int W = std::max(ClientWidth(), 1);
  const int H = std::max(ClientHeight(), 1);
  TBitmap B;
  B.SetSize(W, H);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(Color());
  C->FillRect(TRect{0, 0, W, H});
  C->Brush()->SetColor(clBlack);
  C->FrameRect(TRect{2, 2, 24, H - 2});
  C->Brush()->SetColor(clInfoBk);
  C->FillRect(TRect{3, 3, 23, H - 3});
  const auto Style = static_cast<TBrushStyle>(StyleValue(TypeInfo<TBrushStyle>(), FValue));
  // A clear brush paints nothing, so the box keeps its plain background.
  if (Style != bsClear) {
    C->Brush()->SetColor(clBlack);
    C->Brush()->SetStyle(Style);
    // The gaps between the lines of a hatched brush are filled with the DC's background colour, so
    // it must match the box; without this the hatch would stand on another colour.
    SetBkColor(C->Handle(), ColorToRGB(clInfoBk));
    C->FillRect(TRect{3, 3, 23, H - 3});
    // The style goes back to solid, so that what is drawn next does not come out hatched.
    C->Brush()->SetStyle(bsSolid);
  }
  C->Brush()->SetColor(Color());
  C->SetFont(Font());
  C->Font()->SetColor(Enabled() ? Font()->Color() : clBtnShadow);
  SetBkMode(C->Handle(), TRANSPARENT);
  TRect Text{28, 0, W, H};
  const std::string Name = FValue.size() > 2 ? FValue.substr(2) : FValue;
  DrawText(C->Handle(), Name.c_str(), static_cast<int>(Name.size()), &Text,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (FrameShowsFocus(this)) {
    C->DrawFocusRect(TRect{0, 0, W, H});
  }
  Canvas->Draw(X, Y, &B);
}

// ---- Check box ---------------------------------------------------------------------------------------------------

TCheckEdit::TCheckEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clWindow);
  TabStop = true;
}

void TCheckEdit::Dispatch(TMessage& Message) {
  // Value is what the box means, FChecked what it shows. With Inverted set a ticked box reads
  // "False" and an empty one "True".
  const bool Value = FChecked != Inverted;
  if (TextMessage(Message, Value ? "True" : "False")) {
    return;
  }
  switch (Message.Msg) {
    case WM_SETTEXT: {
      const char* Text = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
      const char First = static_cast<char>(std::toupper(static_cast<unsigned char>(Text[0])));
      // Only the first letter decides, in either case: "True", "yes" and "t" give true, while
      // anything else, empty text included, gives false.
      const bool NewValue = First == 'T' || First == 'Y';
      if (NewValue != Value) {
        // Flipping is right with and without Inverted, since the meaning differs from the wanted
        // one exactly when the tick does. An inverted box without a tick reads "True", so writing
        // "False" ticks it.
        FChecked = !FChecked;
        Invalidate();
      }
      // A value set as text is no user edit, so the modified mark is cleared. The frame's Change
      // is not called here either, unlike in ChangeChecked.
      FModified = false;
      Message.Result = 1;
      return;
    }
    case EM_GETMODIFY: Message.Result = FModified ? 1 : 0; return;
    // The picture covers the whole client area, so erasing is reported as done; a separate erase
    // would only flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case CM_EDITCLICK: ChangeChecked(); return;
    // The box's enabled state and the caption's focus mark show in the picture.
    case CM_ENABLEDCHANGED:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    case CM_PAINTTO:
      PaintToCanvas(PaintToCanvasOf(Message), static_cast<short>(LOWORD(Message.LParam)),
                    static_cast<short>(HIWORD(Message.LParam)));
      Message.Result = 1;
      return;
    default: TCustomControl::Dispatch(Message); return;
  }
}

void TCheckEdit::ChangeChecked() {
  auto* Frame = dynamic_cast<TCustomDCEdit*>(Owner());
  // A read-only frame blocks the toggle by key and by mouse, as both come through here. WM_SETTEXT
  // does not, so the value can still be set as text.
  if (Frame && Frame->GetReadOnly()) {
    return;
  }
  // The tick flips before Change is called, so a frame that reads the text there gets the new
  // value.
  FChecked = !FChecked;
  if (Frame) {
    Frame->Change();
  }
  Invalidate();
  // The mark is set before Term, so an EM_GETMODIFY sent from there is answered with 1.
  FModified = true;
  if (Frame) {
    Frame->Term();
  }
}

void TCheckEdit::Paint() { PaintToCanvas(Canvas(), 0, 0); }

// Drawn in a memory bitmap of the client size, then copied to (X, Y).
void TCheckEdit::PaintToCanvas(TCanvas* Target, int X, int Y) {
  const int W = std::max(ClientWidth(), 1);
  const int H = std::max(ClientHeight(), 1);
  TBitmap B;
  B.SetSize(W, H);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(Color());
  C->FillRect(TRect{0, 0, W, H});
  DrawCheck(C, H);
  Target->Draw(X, Y, &B);
}

void TCheckEdit::DrawCheck(TCanvas* C, int H) {
  // Scaled makes the box as high as the control; otherwise it takes the default size, cut to the
  // height if that is smaller. A box of 13 in a height of 20 starts at (20 - 13) / 2 = 3 and ends
  // at 16.
  const int Box = Scaled ? H : std::min(H, Dorazori::DefaultCheckHeight());
  auto* Frame = dynamic_cast<TCustomDCEdit*>(Owner());
  const int Left = Frame ? Frame->CheckIndent : 2;
  TRect R{Left, (H - Box) / 2, Left + Box, (H - Box) / 2 + Box};
  UINT State = GetWinStyle() | (FChecked ? DFCS_CHECKED : 0) | (Enabled() ? 0 : DFCS_INACTIVE) | (Cute ? DFCS_FLAT : 0);
  DrawFrameControl(C->Handle(), &R, DFC_BUTTON, State);
  if (!Frame || Frame->AccelCaption.empty()) {
    return;
  }
  // The frame's caption 7 pixels after the box, vertically centred; embossed while disabled.
  const std::string& Caption = Frame->AccelCaption;
  C->SetFont(Font());
  SetBkMode(C->Handle(), TRANSPARENT);
  // DT_NOPREFIX is left out on purpose here, unlike in the value displays: "&Active" shows as
  // "Active" with the A underlined.
  const UINT Flags = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  TRect Measure{0, 0, 0, H};
  // DT_CALCRECT draws nothing and only stores the caption's size in Measure, which places both the
  // text and the focus mark.
  DrawText(C->Handle(), Caption.c_str(), static_cast<int>(Caption.size()), &Measure, Flags | DT_CALCRECT);
  const int TextLeft = R.Right + 7;
  TRect Text{TextLeft, 0, TextLeft + Measure.Width(), H};
  auto Draw = [&](TColor Color, int Offset) {
    C->Font()->SetColor(Color);
    TRect At{Text.Left + Offset, Text.Top + Offset, Text.Right + Offset, Text.Bottom + Offset};
    DrawText(C->Handle(), Caption.c_str(), static_cast<int>(Caption.size()), &At, Flags);
  };
  if (Enabled()) {
    Draw(Font()->Color(), 0);
  } else {
    // The light copy goes first, one pixel to the right and down, so that the grey text lies over
    // it.
    Draw(clBtnHighlight, 1);
    Draw(clBtnShadow, 0);
  }
  // The focus mark encloses the caption and not the box, with 2 pixels to spare on either side; a
  // box without a caption has returned above and shows none.
  if (FrameShowsFocus(this)) {
    const int Top = (H - Measure.Height()) / 2;
    C->DrawFocusRect(TRect{Text.Left - 2, Top, Text.Right + 2, Top + Measure.Height()});
  }
}

void TCheckEdit::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == ' ') {
    ChangeChecked();
    // Clearing Key marks the space as used up. The base has seen the key first, so if it clears
    // Key the box does not toggle.
    Key = 0;
  }
}

void TCheckEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) {
    return;
  }
  if (CanFocus()) {
    SetFocus();
  }
  const int Box = ClientHeight() + 2;
  // Without ClickAnywhere only a square at the top left corner toggles: at a client height of 16
  // that is X and Y below 18. A click elsewhere just takes the focus.
  if (ClickAnywhere || (X < Box && Y < Box)) {
    ChangeChecked();
  }
}

void TRadioEdit::KeyPress(char& Key) {
  // The user can tick a radio button but not clear it, so the space is swallowed here. It is
  // cleared by setting its text, which does not pass through this method.
  if (Key == ' ' && Checked()) {
    Key = 0;
    return;
  }
  TCheckEdit::KeyPress(Key);
}

void TRadioEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Checked()) {
    // The inherited handling is skipped for a button already ticked, so OnClick is raised by hand;
    // the value does not change and the frame's Change is not called.
    if (OnClick) {
      OnClick(this);
    }
    return;
  }
  TCheckEdit::MouseDown(Button, Shift, X, Y);
}

// ---- Colours -----------------------------------------------------------------------------------------------------

namespace {
// The common look of a swatch list's row: the row filled, a swatch rectangle from (left + 2, top + 2) to
// bottom - 2 and to left + 24 with names or right - 3 without, and with names the text from left + 28, vertically
// centred. Swatch paints inside the given rectangle.
void DrawSwatchRow(TCanvas* C, const TRect& Rect, const std::string& Name, bool DisplayNames,
                   const std::function<void(TCanvas*, const TRect&)>& Swatch) {
  C->FillRect(Rect);
  const TRect S{Rect.Left + 2, Rect.Top + 2, DisplayNames ? Rect.Left + 24 : Rect.Right - 3, Rect.Bottom - 2};
  // The row's brush colour is remembered because the swatch may leave any brush behind;
  // FramedSwatch, for one, leaves it black. Brush and pen style are put back before the text is
  // drawn.
  const TColor Back = C->Brush()->Color();
  Swatch(C, S);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Back);
  C->Pen()->SetStyle(psSolid);
  if (DisplayNames) {
    SetBkMode(C->Handle(), TRANSPARENT);
    TRect Text{Rect.Left + 28, Rect.Top, Rect.Right, Rect.Bottom};
    DrawText(C->Handle(), Name.c_str(), static_cast<int>(Name.size()), &Text,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}

// This leaves the brush black, so callers set their own colour afterwards and fill one pixel
// inside S to keep the outline.
void FramedSwatch(TCanvas* C, const TRect& S) {
  C->Brush()->SetColor(clBlack);
  C->FrameRect(S);
}

// The items' object pointers hold plain numbers, a colour or a style, and must never be followed
// or freed as objects.
std::uintptr_t ItemValue(TStrings* Items, int Index) { return reinterpret_cast<std::uintptr_t>(Items->Objects(Index)); }

// The width a swatch list takes when it drops: the swatch's 42 pixels, and with the names the widest name's width.
int SwatchListWidth(TFont* Font, bool DisplayNames, const char* Widest) {
  if (!DisplayNames) {
    return 42;
  }
  // A memory DC suffices for measuring, so the list needs no window yet. The font is deselected
  // before the DC is deleted.
  HDC DC = CreateCompatibleDC(0);
  HGDIOBJ Old = SelectObject(DC, Font->Handle());
  TSize Size{};
  const std::string S = Widest;
  GetTextExtentPoint32(DC, S.c_str(), static_cast<int>(S.size()), &Size);
  SelectObject(DC, Old);
  DeleteDC(DC);
  // The text starts 28 pixels into the row, so 14 of the 42 remain to its right: a name 110 pixels
  // wide gives a list of 152.
  return 42 + Size.cx;
}
}  // namespace

// Set to the frame's text as it drops: the list takes the width its rows need.
void TPopupColorBox::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_SETTEXT) {
    // The width is measured from this fixed name and not from the items, so adding a longer name
    // to the list calls for a change here too.
    SetWidth(SwatchListWidth(Font(), DisplayNames, "clInactiveCaptionText"));
  }
  TPopupListBox::Dispatch(Message);
}

void TPopupPenBox::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_SETTEXT) {
    SetWidth(SwatchListWidth(Font(), DisplayNames, "InsideFrame"));
  }
  TPopupListBox::Dispatch(Message);
}

TPopupColorBox::TPopupColorBox(TComponent* AOwner) : TPopupListBox(AOwner) { SetStyle(lbOwnerDrawFixed); }

void TPopupColorBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  (void)State;
  // An index outside the list, as for an empty one, only gets its background.
  if (Index < 0 || Index >= Items()->Count()) {
    Canvas()->FillRect(Rect);
    return;
  }
  const auto Value = static_cast<TColor>(ItemValue(Items(), Index));
  DrawSwatchRow(Canvas(), Rect, Items()->Strings(Index), DisplayNames, [&](TCanvas* C, const TRect& S) {
    FramedSwatch(C, S);
    C->Brush()->SetColor(Value);
    C->FillRect(TRect{S.Left + 1, S.Top + 1, S.Right - 1, S.Bottom - 1});
  });
}

void TPopupColorBox::BuildList() {
  static const TColor Standard[] = {clBlack,  clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clGray,
                                    clSilver, clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
  Items()->BeginUpdate();
  Items()->Clear();
  // The list is built in three parts: the 16 standard colours, the 25 system colours from
  // COLOR_SCROLLBAR to COLOR_INFOBK in the order of their Windows indexes, and clNone at the end,
  // 42 rows in all. Each row keeps its colour in the object pointer, where DrawItem reads it back.
  for (TColor C : Standard) {
    Items()->AddObject(ColorToString(C), reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(C)));
  }
  for (int I = COLOR_SCROLLBAR; I <= COLOR_INFOBK; ++I) {
    const TColor C = SysColor(I);
    Items()->AddObject(ColorToString(C), reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(C)));
  }
  Items()->AddObject(ColorToString(clNone), reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(clNone)));
  Items()->EndUpdate();
}

void TPopupColorBox::CreateWnd() {
  TPopupListBox::CreateWnd();
  // The list is filled only when it is empty, so items that are already there are kept.
  if (Items()->Count() == 0) {
    BuildList();
  }
}

// ---- Date and time pickers ---------------------------------------------------------------------------------------

ZEZDtEdit::ZEZDtEdit(TComponent* AOwner) : TDateTimePicker(AOwner) {
  SetCtl3D(false);
  SetCalAlignment(dtaRight);
  // The picker's own check box stands for having a value: unticked, the date and time editors
  // return empty text.
  SetShowCheckbox(true);
}

void ZEZDtEdit::SetParent(TWinControl* AParent) {
  TDateTimePicker::SetParent(AParent);
  // FParentedOnce limits this to the first frame, so a button count set later survives another
  // change of parent.
  if (auto* Frame = dynamic_cast<TCustomDCEdit*>(AParent); Frame && !FParentedOnce) {
    FParentedOnce = true;
    Frame->SetNumButtons(0);  // the picker has its own drop button
  }
}

void ZEZDtEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXTLENGTH:
    // The text comes from GetValueText and not from the window, so a reader gets the converted
    // value, or nothing when the box is unticked.
    case WM_GETTEXT: (void)TextMessage(Message, GetValueText()); return;
    case WM_SETTEXT:
      SetValueText(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
      Message.Result = 1;
      return;
    case EM_GETMODIFY: Message.Result = FModified ? 1 : 0; return;
    // The picker answers this combo box message too, so callers can ask in the usual way whether
    // the calendar is down. DropDown and CloseUp keep the flag.
    case CB_GETDROPPEDSTATE: Message.Result = FDropped ? 1 : 0; return;
    default: TDateTimePicker::Dispatch(Message); return;
  }
}

void ZEZDtEdit::CreateParams(TCreateParams& Params) {
  TDateTimePicker::CreateParams(Params);
  // Both the thin and the sunken border are removed, so the picker shows none of its own inside
  // the frame.
  Params.Style &= ~static_cast<DWORD>(WS_BORDER);
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
}

void ZEZDtEdit::Change() {
  // The mark is set before the inherited Change, so code called from there already sees the value
  // as modified.
  FModified = true;
  TDateTimePicker::Change();
}

void ZEZDtEdit::DropDown() {
  FDropped = true;
  TDateTimePicker::DropDown();
}

void ZEZDtEdit::CloseUp() {
  FDropped = false;
  TDateTimePicker::CloseUp();
}

std::string ZEZDateEdit::GetValueText() { return Checked() ? DateToStr(Date()) : std::string(); }

void ZEZDateEdit::SetValueText(const std::string& Value) {
  if (Value.empty()) {
    SetDate(0);
    SetChecked(false);  // no value
    return;
  }
  // A TDateTime counts days, with the time as the fraction, so cutting 45000.75 to 45000 leaves
  // the date alone. Text that cannot be converted throws before the picker is touched.
  SetDate(std::trunc(StrToDate(Value)));
  SetChecked(true);
}

ZEZTimeEdit::ZEZTimeEdit(TComponent* AOwner) : ZEZDtEdit(AOwner) { SetKind(dtkTime); }

std::string ZEZTimeEdit::GetValueText() { return Checked() ? TimeToStr(Time()) : std::string(); }

void ZEZTimeEdit::SetValueText(const std::string& Value) {
  if (Value.empty()) {
    SetTime(0);
    SetChecked(false);
    return;
  }
  const TDateTime T = StrToTime(Value);
  // Only the fraction is kept, the reverse of the date editor: 0.75 stands for 18:00.
  SetTime(T - std::trunc(T));
  SetChecked(true);
}

// ---- Pen and brush styles ----------------------------------------------------------------------------------------

TPopupPenBox::TPopupPenBox(TComponent* AOwner) : TPopupListBox(AOwner) { SetStyle(lbOwnerDrawFixed); }

void TPopupPenBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  (void)State;
  if (Index < 0 || Index >= Items()->Count()) {
    Canvas()->FillRect(Rect);
    return;
  }
  const auto Style = static_cast<TPenStyle>(ItemValue(Items(), Index));
  DrawSwatchRow(Canvas(), Rect, Items()->Strings(Index), DisplayNames, [&](TCanvas* C, const TRect& S) {
    C->Pen()->SetColor(clBlack);
    C->Pen()->SetWidth(1);
    C->Pen()->SetStyle(Style);
    // The line lies in the middle of the swatch: in a row from 0 to 16 the swatch spans 2 to 14,
    // and the line is at 8.
    const int Y = (S.Top + S.Bottom) / 2;
    C->MoveTo(S.Left, Y);
    C->LineTo(S.Right, Y);
  });
}

TPopupBrushBox::TPopupBrushBox(TComponent* AOwner) : TPopupListBox(AOwner) { SetStyle(lbOwnerDrawFixed); }

void TPopupBrushBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  (void)State;
  if (Index < 0 || Index >= Items()->Count()) {
    Canvas()->FillRect(Rect);
    return;
  }
  // The objects count the styles from 1: "Solid" is 1, "Clear" 2, and so on.
  const auto Style = static_cast<TBrushStyle>(ItemValue(Items(), Index) - 1);
  DrawSwatchRow(Canvas(), Rect, Items()->Strings(Index), DisplayNames, [&](TCanvas* C, const TRect& S) {
    FramedSwatch(C, S);
    const TRect Inner{S.Left + 1, S.Top + 1, S.Right - 1, S.Bottom - 1};
    C->Brush()->SetColor(clInfoBk);
    C->FillRect(Inner);
    if (Style != bsClear) {
      C->Brush()->SetColor(clBlack);
      C->Brush()->SetStyle(Style);
      // As in TBrushStyleEdit, the background colour must match the box, since it fills the gaps
      // of the hatch.
      SetBkColor(C->Handle(), ColorToRGB(clInfoBk));
      C->FillRect(Inner);
    }
  });
}

void TPopupPenBox::BuildList() {
  Items()->BeginUpdate();
  Items()->Clear();
  // The object holds the style's own value here, while the brush list adds 1; each DrawItem relies
  // on its own list's way of counting. The text is the full name, such as "psSolid".
  for (int I = psSolid; I <= psInsideFrame; ++I) {
    Items()->AddObject(GetEnumName(TypeInfo<TPenStyle>(), I),
                       reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(I)));
  }
  Items()->EndUpdate();
}

void TPopupPenBox::CreateWnd() {
  TPopupListBox::CreateWnd();
  if (Items()->Count() == 0) {
    BuildList();
  }
}

void TPopupBrushBox::BuildList() {
  // The order must follow TBrushStyle, because the style is worked out from the position:
  // "Horizontal" at index 2 is stored as 3 and drawn as style 2. Each name must also give a valid
  // style name with "bs" in front, as that is the text the list returns.
  static const char* const Names[] = {"Solid",     "Clear",     "Horizontal", "Vertical",
                                      "FDiagonal", "BDiagonal", "Cross",      "DiagCross"};
  Items()->BeginUpdate();
  Items()->Clear();
  for (int I = 0; I < 8; ++I) {
    Items()->AddObject(Names[I], reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(I + 1)));
  }
  Items()->EndUpdate();
}

void TPopupBrushBox::CreateWnd() {
  TPopupListBox::CreateWnd();
  if (Items()->Count() == 0) {
    BuildList();
  }
}

// The list shows the names without "bs"; its text is the style's name.
void TPopupBrushBox::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_SETTEXT) {
    SetWidth(SwatchListWidth(Font(), DisplayNames, "Horizontal"));
    std::string S = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
    // The prefix is matched in either case and only when something follows it: "bsCross" looks up
    // "Cross", while text without the prefix is passed on as it is.
    if (S.size() > 2 && AnsiCompareText(S.substr(0, 2), "bs") == 0) {
      S = S.substr(2);
    }
    // The base gets a copy of the message, so the pointer to the local text never ends up in the
    // caller's message. Only the result is carried back.
    TMessage M = Message;
    M.LParam = reinterpret_cast<LPARAM>(S.c_str());
    TPopupListBox::Dispatch(M);
    Message.Result = M.Result;
    return;
  }
  if (Message.Msg == WM_GETTEXTLENGTH || Message.Msg == WM_GETTEXT) {
    const int I = ItemIndex();
    // The prefix goes back on, so a selected "Solid" reads "bsSolid", a name StyleValue accepts.
    // Without a selection the text is empty.
    if (TextMessage(Message, I >= 0 ? "bs" + Items()->Strings(I) : std::string())) {
      return;
    }
  }
  TPopupListBox::Dispatch(Message);
}

void ZEZPenStyleEdit::Publish(TMetaClass& Meta) {
  TPublisher<ZEZPenStyleEdit> P(Meta);
  P.Property("PenStyle", &ZEZPenStyleEdit::PenStyle, &ZEZPenStyleEdit::SetPenStyle).Default(psSolid);
}

TPenStyle ZEZPenStyleEdit::PenStyle() const {
  // The text is the only place the style is kept, so each read converts it again and throws
  // EConvertError when it names no pen style.
  return static_cast<TPenStyle>(StyleValue(TypeInfo<TPenStyle>(), const_cast<ZEZPenStyleEdit*>(this)->GetText()));
}

void ZEZPenStyleEdit::SetPenStyle(TPenStyle Value) { SetText(GetEnumName(TypeInfo<TPenStyle>(), Value)); }

void ZEZBrushStyleEdit::Publish(TMetaClass& Meta) {
  TPublisher<ZEZBrushStyleEdit> P(Meta);
  P.Property("BrushStyle", &ZEZBrushStyleEdit::BrushStyle, &ZEZBrushStyleEdit::SetBrushStyle).Default(bsSolid);
}

TBrushStyle ZEZBrushStyleEdit::BrushStyle() const {
  // The frame's text must be a full name such as "bsCross"; anything else throws EConvertError.
  return static_cast<TBrushStyle>(StyleValue(TypeInfo<TBrushStyle>(), const_cast<ZEZBrushStyleEdit*>(this)->GetText()));
}

void ZEZBrushStyleEdit::SetBrushStyle(TBrushStyle Value) { SetText(GetEnumName(TypeInfo<TBrushStyle>(), Value)); }

// ---- Colour edit -------------------------------------------------------------------------------------------------

ZEZColorEdit::ZEZColorEdit(TComponent* AOwner) : TCustomDCEdit(AOwner) { DropOnClick = true; }

void ZEZColorEdit::Publish(TMetaClass& Meta) {
  TPublisher<ZEZColorEdit> P(Meta);
  P.Property("SelectedColor", &ZEZColorEdit::SelectedColor, &ZEZColorEdit::SetSelectedColor)
      .Default(clBlack)
      .Type(TypeInfoColor());
}

// The colour is kept only as the frame's text and converted on each read, so setting the text and
// setting the property come to the same.
TColor ZEZColorEdit::SelectedColor() const { return StringToColor(const_cast<ZEZColorEdit*>(this)->GetText()); }

void ZEZColorEdit::SetSelectedColor(TColor Value) { SetText(ColorToString(Value)); }

bool ZEZColorEdit::EditMouseDown(WPARAM Keys) {
  // A click with Ctrl held opens the property editor, and true reports it as handled; other clicks
  // give false.
  if (Keys & MK_CONTROL) {
    Dorazori::CallPropertyEdit(this, "SelectedColor");
    return true;
  }
  return false;
}

// A double click also opens the property editor of SelectedColor.
void ZEZColorEdit::Dispatch(TMessage& Message) {
  // The state is read before the base acts on the message, so the test below uses the state in
  // which it arrived.
  const bool Designing = ComponentState().Contains(csDesigning);
  TCustomDCEdit::Dispatch(Message);
  if (!Designing && Message.Msg == WM_LBUTTONDBLCLK) {
    Dorazori::CallPropertyEdit(this, "SelectedColor");
  }
}

void RegisterValueEditors() {
  // Colours, pen styles and brush styles each get a pair: a popup list to choose from and a
  // display for the value. Booleans get only the check box, and the radio, date and time editors
  // are registered by class without being tied to a type.
  Dorazori::RegisterPopupClass(TypeInfoColor(), nullptr, "", TPopupColorBox::StaticClass());
  Dorazori::RegisterEditClass(TypeInfoColor(), nullptr, "", TColorEdit::StaticClass());
  Dorazori::RegisterPopupClass(TypeInfo<TPenStyle>(), nullptr, "", TPopupPenBox::StaticClass());
  Dorazori::RegisterEditClass(TypeInfo<TPenStyle>(), nullptr, "", TPenStyleEdit::StaticClass());
  Dorazori::RegisterPopupClass(TypeInfo<TBrushStyle>(), nullptr, "", TPopupBrushBox::StaticClass());
  Dorazori::RegisterEditClass(TypeInfo<TBrushStyle>(), nullptr, "", TBrushStyleEdit::StaticClass());
  Dorazori::RegisterEditClass(TypeInfo<bool>(), nullptr, "", TCheckEdit::StaticClass());
  Dorazori::SafeRegisterClasses({TRadioEdit::StaticClass(), ZEZDateEdit::StaticClass(), ZEZTimeEdit::StaticClass()});
}

void UnRegisterBooleanEditor() {
  Dorazori::UnRegisterEditClass(TypeInfo<bool>(), nullptr, "", TCheckEdit::StaticClass());
  // The loop runs backwards because deleting an entry moves the later ones down, and a forward
  // loop would skip the next one. All popup classes for bool go, whoever registered them.
  for (Integer I = Dorazori::PopupClasses()->Count() - 1; I >= 0; --I) {
    if (static_cast<Dorazori::TPopupClassInfo*>(Dorazori::PopupClasses()->Items(I))->PropType == TypeInfo<bool>()) {
      Dorazori::PopupClasses()->Delete(I);
    }
  }
}

}  // namespace Dcedit

// Only RegisterValueEditors is handed over here; UnRegisterBooleanEditor is a separate step that
// has to be called explicitly.
Z_REGISTER_UNIT(UnitOrder::Dccommon + 3, "Dcedit.ValueEditors", &Dcedit::RegisterValueEditors, nullptr)
