// The bitmap button (kinds with their captions, modal results and glyphs, drawn as an owner-drawn native
// button) and the speed button (down states, groups, the mouse), both laying out glyph and caption alike.
#include "platform/controls/Buttons.h"
#include "platform/classes/TypInfo.h"
#include "platform/win/Colors.h"
#include "platform/win/WinGdi.h"
#include "platform/win/NativeControls.h"
#include "platform/win/WinMenu.h"

#include <algorithm>
#include <cstdint>
#include <map>


// Both button classes draw through DrawGlyphAndCaption, which takes positions from
// CalcButtonLayout and has DrawButtonGlyph paint the image. TBitBtn arrives there from
// CN_DRAWITEM, which its owner-draw style brings about, and reads pressed and focused from the
// message. TSpeedButton arrives there from Paint and keeps its own state in FPressed,
// FMouseInControl and FDown, which the mouse methods and SetDown change. Speed buttons with the
// same parent and the same non-zero group index adjust one another through UpdateExclusive.
Z_IMPLEMENT_CLASS_PUBLISHED(TBitBtn, TButton, TBitBtn::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TSpeedButton, TGraphicControl, TSpeedButton::Publish)

std::string BitBtnCaption(TBitBtnKind Kind) {
  // Without a default case, a compiler that checks switches over enumerations can point out a kind
  // added later. bkCustom ends at the empty text.
  switch (Kind) {
    case bkOK: return "OK";
    case bkCancel: return "Cancel";
    case bkHelp: return "&Help";
    case bkYes: return "&Yes";
    case bkNo: return "&No";
    case bkClose: return "&Close";
    case bkAbort: return "Abort";
    case bkRetry: return "&Retry";
    case bkIgnore: return "&Ignore";
    case bkAll: return "&All";
    case bkCustom: break;
  }
  return {};
}

TModalResult BitBtnModalResult(TBitBtnKind Kind) {
  switch (Kind) {
    case bkOK: return mrOk;
    case bkCancel: return mrCancel;
    case bkYes: return mrYes;
    case bkNo: return mrNo;
    case bkAbort: return mrAbort;
    case bkRetry: return mrRetry;
    case bkIgnore: return mrIgnore;
    case bkAll: return mrAll;
    // These kinds give no modal result. bkClose closes its form in TBitBtn::Click instead.
    case bkCustom: case bkHelp: case bkClose: break;
  }
  return mrNone;
}

// ---- Glyph and caption, as both buttons lay them out ---------------------------------------------------------

namespace {

// Where the glyph and the caption go within Client: glyph and caption side by side (or one above the other)
// in the Layout's order, the glyph Margin from its edge (-1: the pair centred) and Spacing from the caption
// (-1: the room shared out evenly). Without a glyph or a caption the other is centred.
void CalcButtonLayout(TCanvas& C, const TRect& Client, TSize GlyphSize, const std::string& Caption,
                      TButtonLayout Layout, int Margin, int Spacing, TPoint& GlyphPos, TRect& TextBounds) {
  TSize TextSize{0, 0};
  if (!Caption.empty()) {
    TRect T = Rect(0, 0, Client.Width(), 0);
    // DT_CALCRECT only measures: it writes the text's size into T and draws nothing.
    DrawText(C.Handle(), Caption.c_str(), -1, &T, DT_CALCRECT | DT_SINGLELINE);
    TextSize = TSize{T.Width(), T.Height()};
  }
  const bool Across = Layout == blGlyphLeft || Layout == blGlyphRight;
  // Centred across the layout's direction.
  if (Across) {
    // The added 1 rounds an odd remainder up: a glyph 17 high in a height of 22 leaves 5 and
    // starts at 3.
    GlyphPos.Y = (Client.Height() - GlyphSize.cy + 1) / 2;
    TextBounds.Top = (Client.Height() - TextSize.cy + 1) / 2;
  } else {
    GlyphPos.X = (Client.Width() - GlyphSize.cx + 1) / 2;
    TextBounds.Left = (Client.Width() - TextSize.cx + 1) / 2;
  }
  // With one part missing there is nothing to space, and a Spacing of -1 is switched off as well.
  // A lone glyph 20 wide in a width of 100 then gets a centred margin of (100 - 20 + 1) / 2 = 40.
  if (TextSize.cx == 0 || GlyphSize.cx == 0) {
    Spacing = 0;
  }
  const int Space = Across ? Client.Width() : Client.Height();
  const int GlyphLen = Across ? GlyphSize.cx : GlyphSize.cy;
  const int TextLen = Across ? TextSize.cx : TextSize.cy;
  if (Margin == -1) {
    // Three equal gaps: before, between and after. With a width of 100, a glyph of 18 and a text
    // of 40, the remaining 42 gives gaps of 14, so the glyph starts at 14 and the text at 46.
    if (Spacing == -1) {
      const int Total = GlyphLen + TextLen;
      Margin = (Space - Total) / 3;
      Spacing = Margin;
    } else {
      // The pair is centred with its spacing kept. The same sizes with a spacing of 4 total 62, so
      // the margin is 39 / 2 = 19.
      const int Total = GlyphLen + Spacing + TextLen;
      Margin = (Space - Total + 1) / 2;
    }
  } else if (Spacing == -1) {
    // The margin is fixed, so the caption is centred in what remains beyond the glyph. A margin of
    // 10 with the same sizes leaves 72, the spacing becomes 16, and 16 also remain after the text.
    const int Total = Space - (Margin + GlyphLen);
    Spacing = (Total - TextLen) / 2;
  }
  switch (Layout) {
    case blGlyphLeft:
      GlyphPos.X = Margin;
      TextBounds.Left = GlyphPos.X + GlyphSize.cx + Spacing;
      break;
    case blGlyphRight:
      // The margin counts from the far edge here. With a margin of 19 and a spacing of 4, the
      // glyph lands at 100 - 19 - 18 = 63 and the text at 63 - 4 - 40 = 19.
      GlyphPos.X = Client.Width() - Margin - GlyphSize.cx;
      TextBounds.Left = GlyphPos.X - Spacing - TextSize.cx;
      break;
    case blGlyphTop:
      GlyphPos.Y = Margin;
      TextBounds.Top = GlyphPos.Y + GlyphSize.cy + Spacing;
      break;
    case blGlyphBottom:
      GlyphPos.Y = Client.Height() - Margin - GlyphSize.cy;
      TextBounds.Top = GlyphPos.Y - Spacing - TextSize.cy;
      break;
  }
  // Up to here positions count from 0, so Client's corner is added now. The right and bottom of
  // TextBounds are first set here, from the measured size.
  GlyphPos = Point(GlyphPos.X + Client.Left, GlyphPos.Y + Client.Top);
  TextBounds = Rect(TextBounds.Left + Client.Left, TextBounds.Top + Client.Top,
                    TextBounds.Left + Client.Left + TextSize.cx, TextBounds.Top + Client.Top + TextSize.cy);
}

// The bitmap's pixel as a colour (its rows hold 0x00RRGGBB words).
TColor PixelOf(TBitmap& B, int X, int Y) {
  // The bitmap word has red in its high byte and a COLORREF has it in the low one, so 0x00FF8000
  // becomes 0x000080FF.
  const std::uint32_t P = static_cast<const std::uint32_t*>(B.ScanLine(Y))[X];
  return static_cast<TColor>(RGB((P >> 16) & 0xFF, (P >> 8) & 0xFF, P & 0xFF));
}

// Draws image Index of the glyph's NumGlyphs side by side at At, its transparent colour (the bottom-left pixel
// of the whole glyph) letting the face show. Disabled without an image of its own, the glyph is drawn in the
// platform's embossed look: its shape in the highlight colour one pixel down and right, then in the shadow.
void DrawButtonGlyph(TCanvas& C, TBitmap& Glyph, int NumGlyphs, int Index, TPoint At, bool Embossed) {
  // The division drops leftover columns, and a bitmap narrower than NumGlyphs gives a width of 0
  // and draws nothing. NumGlyphs must not be 0.
  const int W = Glyph.Width() / NumGlyphs, H = Glyph.Height();
  if (W <= 0 || H <= 0) {
    return;
  }
  // A monochrome glyph is copied as a block, with neither transparency nor embossing.
  if (Glyph.Monochrome()) {
    C.CopyRect(Rect(At.X, At.Y, At.X + W, At.Y + H), Glyph.Canvas(), Rect(Index * W, 0, (Index + 1) * W, H));
    return;
  }
  const COLORREF Key = ColorToRGB(Glyph.TransparentColor());
  HDC DC = C.Handle();
  const COLORREF Light = ColorToRGB(clBtnHighlight), Dark = ColorToRGB(clBtnShadow);
  // Embossing takes two passes, and the shadow must come second so that it covers the highlight
  // where they overlap. Otherwise the loop starts at 1 and runs once.
  for (int Pass = Embossed ? 0 : 1; Pass < 2; ++Pass) {
    for (int Y = 0; Y < H; ++Y) {
      for (int X = 0; X < W; ++X) {
        const COLORREF P = ColorToRGB(PixelOf(Glyph, Index * W + X, Y));
        if (P == Key) {
          continue;
        }
        if (!Embossed) {
          SetPixel(DC, At.X + X, At.Y + Y, P);
        } else if (Pass == 0) {
          SetPixel(DC, At.X + X + 1, At.Y + Y + 1, Light);
        } else {
          SetPixel(DC, At.X + X, At.Y + Y, Dark);
        }
      }
    }
  }
}

// Lays out and draws the glyph image of State and the caption within Client, shifted by Offset (a pressed
// face). A disabled caption is embossed like the glyph.
void DrawGlyphAndCaption(TCanvas& C, const TRect& Client, TPoint Offset, TBitmap* Glyph, int NumGlyphs,
                         TSpeedButtonState State, const std::string& Caption, TButtonLayout Layout, int Margin,
                         int Spacing) {
  // A null or empty glyph gets size 0, which makes the layout place the caption alone.
  const bool HasGlyph = Glyph && !Glyph->Empty();
  const TSize GlyphSize = HasGlyph ? TSize{Glyph->Width() / NumGlyphs, Glyph->Height()} : TSize{0, 0};
  TPoint GlyphPos{};
  TRect TextBounds{};
  CalcButtonLayout(C, Client, GlyphSize, Caption, Layout, Margin, Spacing, GlyphPos, TextBounds);
  GlyphPos = Point(GlyphPos.X + Offset.X, GlyphPos.Y + Offset.Y);
  TextBounds = Rect(TextBounds.Left + Offset.X, TextBounds.Top + Offset.Y, TextBounds.Right + Offset.X,
                    TextBounds.Bottom + Offset.Y);
  if (HasGlyph) {
    // The images: up, disabled, down (pressed), exclusive (stays down); a missing one is the up image.
    int Index = State == bsDisabled ? 1 : State == bsDown ? 2 : State == bsExclusive ? 3 : 0;
    // A disabled button whose glyph holds one image goes from index 1 back to 0, and only that
    // fallback is embossed below. A disabled image of its own is drawn as it is.
    if (Index >= NumGlyphs) {
      Index = 0;
    }
    DrawButtonGlyph(C, *Glyph, NumGlyphs, Index, GlyphPos, State == bsDisabled && Index == 0);
  }
  if (!Caption.empty()) {
    // With a clear brush the text does not paint a background box over the face.
    C.Brush()->SetStyle(bsClear);
    const UINT Flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (State == bsDisabled) {
      // The highlight copy is drawn first, one pixel down and right, so the shadow text drawn at
      // the true place lies on top of it.
      TRect Lit = Rect(TextBounds.Left + 1, TextBounds.Top + 1, TextBounds.Right + 1, TextBounds.Bottom + 1);
      C.Font()->SetColor(clBtnHighlight);
      DrawText(C.Handle(), Caption.c_str(), -1, &Lit, Flags);
      C.Font()->SetColor(clBtnShadow);
    } else {
      C.Font()->SetColor(clBtnText);
    }
    DrawText(C.Handle(), Caption.c_str(), -1, &TextBounds, Flags);
  }
}

// The glyphs of the kinds: two 18 x 18 images (up, disabled) drawn on an olive ground, which is transparent.
TBitmap* KindGlyph(TBitBtnKind Kind) {
  // Kept for the program's life (the drawing objects may be gone by the time statics are destroyed).
  static auto* Made = new std::map<TBitBtnKind, std::unique_ptr<TBitmap>>;
  // The lookup creates an empty slot on first use, and the bitmap made for it serves all later
  // buttons of that kind. The map keeps ownership, so callers must not free or alter what they
  // get.
  auto& Slot = (*Made)[Kind];
  if (Slot) {
    return Slot.get();
  }
  Slot = std::make_unique<TBitmap>();
  TBitmap& B = *Slot;
  B.SetSize(36, 18);
  TCanvas& C = *B.Canvas();
  C.Brush()->SetColor(clOlive);
  // The ground is filled before any drawing. The bottom-left pixel decides the transparent colour,
  // so shapes must leave that corner olive.
  C.FillRect(Rect(0, 0, 36, 18));
  for (int Image = 0; Image < 2; ++Image) {
    const int X = Image * 18;
    // Pen, brush and font are set together, so a shape can use any of them. The second image
    // ignores the colour asked for and takes the shadow colour.
    auto Ink = [&](TColor Colour) {
      C.Pen()->SetColor(Image == 1 ? clBtnShadow : Colour);
      C.Brush()->SetColor(Image == 1 ? clBtnShadow : Colour);
      C.Font()->SetColor(Image == 1 ? clBtnShadow : Colour);
    };
    // Draws the line twice, the second time one pixel lower. Coordinates count within one 18-pixel
    // image, and X moves them to the current one.
    auto Thick = [&](int X1, int Y1, int X2, int Y2) {
      for (int D = 0; D < 2; ++D) {
        C.MoveTo(X + X1, Y1 + D);
        C.LineTo(X + X2, Y2 + D);
      }
    };
    switch (Kind) {
      case bkOK: case bkYes: case bkAll:
        Ink(clGreen);
        Thick(3, 9, 7, 13);
        Thick(7, 13, 15, 4);
        if (Kind == bkAll) Thick(7, 8, 10, 11);
        break;
      case bkCancel: case bkAbort: case bkNo:
        Ink(clRed);
        Thick(4, 4, 14, 14);
        Thick(13, 4, 3, 14);
        break;
      case bkClose:
        Ink(clTeal);
        C.Brush()->SetStyle(bsClear);
        C.Rectangle(X + 4, 2, X + 14, 16);
        C.Rectangle(X + 10, 8, X + 12, 10);
        break;
      case bkHelp: case bkRetry: case bkIgnore: {
        Ink(Kind == bkHelp ? clNavy : clGreen);
        C.Brush()->SetStyle(bsClear);
        const std::string Mark = Kind == bkHelp ? "?" : Kind == bkRetry ? "R" : "I";
        // Centres the mark within its image: one 8 wide starts at (18 - 8) / 2 = 5.
        C.TextOut(X + (18 - C.TextWidth(Mark)) / 2, (18 - C.TextHeight(Mark)) / 2, Mark);
        break;
      }
      case bkCustom: break;
    }
    // Puts back the style that some kinds cleared, so the next image starts from a solid brush.
    C.Brush()->SetStyle(bsSolid);
  }
  return Slot.get();
}

}  // namespace

// ---- TBitBtn ----------------------------------------------------------------------------------------------------

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>()) {}

void TBitBtn::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  // The button types are values within BS_TYPEMASK and not separate flags, so the old one has to
  // be cleared before BS_OWNERDRAW goes in.
  Params.Style = (Params.Style & ~BS_TYPEMASK) | BS_OWNERDRAW;
}

// A glyph of the button's own wins over the picture of its kind. The pointer is borrowed either
// way.
TBitmap* TBitBtn::ShownGlyph() const {
  if (FGlyph->Empty() && FKind != bkCustom) {
    return KindGlyph(FKind);
  }
  return FGlyph.get();
}

// The condition must stay the same as in ShownGlyph, since the two results are used together. A
// kind's picture holds two images, and counting it as one would draw both side by side.
int TBitBtn::ShownNumGlyphs() const { return FGlyph->Empty() && FKind != bkCustom ? 2 : FNumGlyphs; }

void TBitBtn::DrawItem(const DRAWITEMSTRUCT& DrawItemStruct) {
  TCanvas C;
  C.SetHandle(DrawItemStruct.hDC);
  // The device context belongs to the sender of the message. Its state is saved here and restored
  // at the end, before C lets go of the handle, so the fonts, pens and brushes selected here do
  // not stay in it.
  const int Saved = SaveDC(DrawItemStruct.hDC);
  C.Font()->Assign(Font());
  TRect R = DrawItemStruct.rcItem;
  const bool IsDown = DrawItemStruct.itemState & ODS_SELECTED;
  const bool IsFocused = DrawItemStruct.itemState & ODS_FOCUS;
  const bool IsDisabled = (DrawItemStruct.itemState & ODS_DISABLED) || !Enabled();
  const bool IsDefault = Active();
  // The frame: a dark line round a focused or active (default) button, then the face raised or pressed.
  if (IsFocused || IsDefault) {
    C.Pen()->SetColor(clWindowFrame);
    C.Brush()->SetStyle(bsClear);
    C.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    // Drawing goes on inside the dark line, which would otherwise be painted over by the face.
    R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  }
  if (IsDown) {
    C.Pen()->SetColor(clBtnShadow);
    C.Brush()->SetStyle(bsSolid);
    C.Brush()->SetColor(clBtnFace);
    C.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  } else {
    // DFCS_ADJUSTRECT shrinks R to the area inside the raised edge, and the glyph and caption are
    // laid out in that.
    DrawFrameControl(C.Handle(), &R, DFC_BUTTON,
                     DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (IsDisabled ? DFCS_INACTIVE : 0));
  }
  const TSpeedButtonState State = IsDisabled ? bsDisabled : IsDown ? bsDown : bsUp;
  DrawGlyphAndCaption(C, R, IsDown ? Point(1, 1) : Point(0, 0), ShownGlyph(), ShownNumGlyphs(), State, Caption(),
                      Layout, Margin, Spacing);
  if (IsFocused) {
    // Measured from the full item and not from the shrunken R, so the focus rectangle does not
    // move when the button is pressed. An item of 75 x 25 gets it from (4, 4) to (71, 21).
    TRect F = DrawItemStruct.rcItem;
    F = Rect(F.Left + 4, F.Top + 4, F.Right - 4, F.Bottom - 4);
    C.Pen()->SetColor(clWindowFrame);
    C.Brush()->SetColor(clBtnFace);
    DrawFocusRect(C.Handle(), &F);
  }
  RestoreDC(DrawItemStruct.hDC, Saved);
  C.SetHandle(0);
}

void TBitBtn::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM:
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam));
      Message.Result = TRUE;
      return;
    case BM_SETSTYLE:
      // Default and not: the button stays owner-drawn and shows it with its frame.
      Message.WParam = (Message.WParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW;
      TButton::Dispatch(Message);
      Invalidate();
      return;
    case CM_ENABLEDCHANGED: case CM_TEXTCHANGED: case CM_FONTCHANGED: case WM_SETFOCUS: case WM_KILLFOCUS:
      // The base handles the change first. The invalidation then repaints the whole button, whose
      // face, caption and frame are all drawn by DrawItem.
      TButton::Dispatch(Message);
      Invalidate();
      return;
    default:
      break;
  }
  TButton::Dispatch(Message);
}

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetKind(TBitBtnKind Value) {
  if (Value == FKind) {
    return;
  }
  FKind = Value;
  // Going to bkCustom changes nothing but the kind, so the present caption and modal result remain
  // as a starting point. Any other kind overwrites both.
  if (Value == bkCustom) {
    return;
  }
  SetCaption(BitBtnCaption(Value));
  ModalResult = BitBtnModalResult(Value);
  if (Value == bkOK) SetDefault(true);
  if (Value == bkCancel) Cancel = true;
}

void TBitBtn::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  // A glyph of square images side by side says how many it holds (more than four: one image).
  if (Value && !Value->Empty() && Value->Width() % Value->Height() == 0) {
    // A bitmap of 36 x 18 holds 2 images, while one of 90 x 18 would hold 5 and counts as a single
    // image. When the width is no multiple of the height, the count set before stays.
    const int Parts = Value->Width() / Value->Height();
    FNumGlyphs = Parts <= 4 ? Parts : 1;
  }
  Invalidate();
}

void TBitBtn::SetNumGlyphs(TNumGlyphs Value) {
  // The lower limit also protects the drawing code, which divides the glyph's width by this count.
  FNumGlyphs = std::clamp(Value, 1, 4);
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  if (Value != Layout) {
    Layout = Value;
    Invalidate();
  }
}

void TBitBtn::SetMargin(int Value) {
  // -1 asks for a centred pair, and anything lower is ignored rather than clamped.
  if (Value != Margin && Value >= -1) {
    Margin = Value;
    Invalidate();
  }
}

void TBitBtn::SetSpacing(int Value) {
  if (Value != Spacing) {
    Spacing = Value;
    Invalidate();
  }
}

void TBitBtn::Click() {
  if (FKind == bkClose) {
    if (TCustomForm* Form = GetParentForm(this)) {
      // The click handler runs before the form is told to close, so it still works with an open
      // form. Without a parent form the button clicks like any other.
      TButton::Click();
      Form->Close();
      return;
    }
  }
  TButton::Click();
}

void TBitBtn::Publish(TMetaClass& Meta) {
  TPublisher<TBitBtn> P(Meta);
  P.Property("Kind", &TBitBtn::Kind, &TBitBtn::SetKind).Default(bkCustom);
  P.Property("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph);
  P.Property("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout).Default(blGlyphLeft);
  P.Property("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin).Default(-1);
  // A count set before the bitmap can be replaced by the one SetGlyph works out, so an explicit
  // count belongs after the glyph.
  P.Property("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs).Default(1);
  P.Property("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing).Default(4);
}

// ---- TSpeedButton -----------------------------------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  // MouseMove and MouseUp rely on csCaptureMouse: they test for positions outside the button,
  // which reach it only while it holds the mouse.
  ControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

// The order of the tests decides. Disabled hides everything else, and a button that stays down
// shows as bsExclusive even while it is pressed again.
TSpeedButtonState TSpeedButton::State() const {
  if (!const_cast<TSpeedButton*>(this)->Enabled()) return bsDisabled;
  if (FDown) return bsExclusive;
  return FPressed && FMouseInControl ? bsDown : bsUp;
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::SetDown(bool Value) {
  if (FGroupIndex == 0) {
    Value = false;  // only a button of a group stays down
  }
  if (Value == FDown) {
    return;
  }
  // The value differs from FDown at this point, so a button that is down is being asked to come
  // up. UpdateExclusive writes the field directly and is not held back by this test.
  if (FDown && !FAllowAllUp) {
    return;  // one button of the group is always down
  }
  FDown = Value;
  Invalidate();
  if (Value) {
    // FDown must already be set, because UpdateExclusive reads it. When A is down and B is set
    // down, B's flag goes up first and the call then clears A's.
    UpdateExclusive(false);
  }
}

void TSpeedButton::SetGroupIndex(int Value) {
  if (Value != FGroupIndex) {
    FGroupIndex = Value;
    if (Value == 0 && FDown) {
      // Cleared directly, because SetDown would refuse to release the button while FAllowAllUp is
      // false.
      FDown = false;
      Invalidate();
    }
    // The button brings its own FAllowAllUp into the group it joins. With index 0 the call returns
    // at once.
    UpdateExclusive(true);
  }
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  if (Value != FAllowAllUp) {
    FAllowAllUp = Value;
    UpdateExclusive(true);
  }
}

// Does one of two jobs: true copies this button's FAllowAllUp to the rest of the group, false
// releases the others when this one is down. It writes their fields and does not use their
// setters, which would call back into this method.
void TSpeedButton::UpdateExclusive(bool ShareAllowAllUp) {
  TWinControl* P = Parent();
  if (FGroupIndex == 0 || !P) {
    return;
  }
  for (int I = 0; I < P->ControlCount(); ++I) {
    auto* B = dynamic_cast<TSpeedButton*>(P->Controls(I));
    if (!B || B == this || B->FGroupIndex != FGroupIndex) {
      continue;
    }
    if (ShareAllowAllUp) {
      B->FAllowAllUp = FAllowAllUp;
    } else if (FDown && B->FDown) {
      B->FDown = false;
      B->Invalidate();
    }
  }
}

void TSpeedButton::SetFlat(bool Value) {
  if (Value != FFlat) {
    FFlat = Value;
    Invalidate();
  }
}

void TSpeedButton::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
  FNumGlyphs = std::clamp(Value, 1, 4);
  Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Enabled()) {
    FPressed = true;
    // Set here as well as on CM_MOUSEENTER, so the button shows pressed at once.
    FMouseInControl = true;
    Invalidate();
  }
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (FPressed) {
    // The right and bottom edges are outside: on a button 23 wide, X = 22 is inside and 23 is not.
    // A repaint is asked for only when the mouse crosses the edge.
    const bool Inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
    if (Inside != FMouseInControl) {
      FMouseInControl = Inside;
      Invalidate();
    }
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FPressed) {
    return;
  }
  // Cleared before any handler runs, so a repaint during Click no longer shows the press.
  FPressed = false;
  // Released elsewhere, the press is abandoned.
  const bool DoClick = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  if (DoClick && FGroupIndex != 0) {
    // The down state changes before Click, so the handler reads the new one. SetDown may refuse to
    // release the last button of a group, and the click still happens.
    SetDown(!FDown);
  }
  Invalidate();
  if (DoClick) {
    Click();
  }
}

void TSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Only a flat button changes its frame with the mouse over it, so others are spared the
    // repaint.
    case CM_MOUSEENTER: FMouseInControl = true; if (FFlat) Invalidate(); break;
    case CM_MOUSELEAVE: FMouseInControl = false; if (FFlat) Invalidate(); break;
    case CM_ENABLEDCHANGED: case CM_TEXTCHANGED: Invalidate(); break;
    default: break;
  }
  TGraphicControl::Dispatch(Message);
}

void TSpeedButton::Paint() {
  PaintOn(*TGraphicControl::Canvas(), Point(0, 0));
}

// Origin shifts the whole drawing, so the same code can paint the button at another place on a
// given canvas. Paint uses (0, 0).
void TSpeedButton::PaintOn(TCanvas& C, TPoint Origin) {
  TRect R = Rect(Origin.X, Origin.Y, Origin.X + Width(), Origin.Y + Height());
  const TSpeedButtonState S = State();
  C.Brush()->SetStyle(bsSolid);
  C.Brush()->SetColor(S == bsExclusive ? clBtnHighlight : clBtnFace);
  C.FillRect(R);
  // A flat button shows its frame only while down or under the mouse.
  const bool Sunken = S == bsDown || S == bsExclusive;
  if (!FFlat || Sunken || FMouseInControl) {
    C.Pen()->SetColor(Sunken ? clBtnShadow : clBtnHighlight);
    // The frame is one continuous path, with the pen changed at the top right corner: left and top
    // in one colour, right and bottom in the other. Swapping the two makes the button look sunken.
    C.MoveTo(R.Left, R.Bottom - 1);
    C.LineTo(R.Left, R.Top);
    C.LineTo(R.Right - 1, R.Top);
    C.Pen()->SetColor(Sunken ? clBtnHighlight : clBtnShadow);
    C.LineTo(R.Right - 1, R.Bottom - 1);
    // LineTo leaves out its end point, so the line aims one pixel past the left edge to include
    // the corner.
    C.LineTo(R.Left - 1, R.Bottom - 1);
  }
  const int Shift = Sunken ? 1 : 0;
  DrawGlyphAndCaption(C, R, Point(Shift, Shift), FGlyph.get(), FNumGlyphs, S, Caption(), Layout, Margin, Spacing);
}

void TSpeedButton::Publish(TMetaClass& Meta) {
  TPublisher<TSpeedButton> P(Meta);
  P.Property("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false);
  // Listed before Down for a reason: SetDown turns true into false while the group index is 0, so
  // the group has to be set first.
  P.Property("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
  P.Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false);
  P.Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
  P.Property("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
  P.Property("Layout", &TSpeedButton::Layout, &TSpeedButton::Layout).Default(blGlyphLeft);
  P.Property("Margin", &TSpeedButton::Margin, &TSpeedButton::Margin).Default(-1);
  P.Property("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
  P.Property("Spacing", &TSpeedButton::Spacing, &TSpeedButton::Spacing).Default(4);
}
