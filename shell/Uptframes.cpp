// Frame drawing routines and the group and frame controls.
#include "shell/Uptframes.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Messages.h"

// Paints frames from single-pixel lines and builds a windowed container and a windowless label on
// these routines. TPTCustomGroup takes the frame's room out of its client area in WM_NCCALCSIZE
// and draws it in WM_NCPAINT, so its Paint handles just the background, an inner caption and
// OnPaint. TPTCustomFrame has no window and draws frame and contents together in Paint. Both
// depend on DrawFrame and AdjustRectForFrame agreeing on how thick each style is. Setters store
// the value and invalidate; a group whose frame changes must also go through RepaintNonClient,
// since invalidating alone does not recompute the client area.
Z_IMPLEMENT_CLASS(TPTCustomGroup, TCustomControl)
Z_IMPLEMENT_CLASS_PUBLISHED(TPTGroup, TPTCustomGroup, TPTGroup::Publish)
Z_IMPLEMENT_CLASS(TPTCustomFrame, TGraphicControl)
Z_IMPLEMENT_CLASS_PUBLISHED(TPTFrame, TPTCustomFrame, TPTFrame::Publish)

namespace {

// A two-segment line a -> b -> c in one colour (the last pixel left out, as lines are drawn).
void Line3(TCanvas* Canvas, TColor Color, int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  // The pen keeps this colour afterwards; callers name a colour for each line, so nothing is
  // restored.
  Canvas->Pen()->SetColor(Color);
  Canvas->MoveTo(X1, Y1);
  Canvas->LineTo(X2, Y2);
  Canvas->LineTo(X3, Y3);
}

// LineTo leaves out the end pixel, so callers that want to reach R.Right or R.Bottom pass that
// value plus one.
void Line2(TCanvas* Canvas, TColor Color, int X1, int Y1, int X2, int Y2) {
  Canvas->Pen()->SetColor(Color);
  Canvas->MoveTo(X1, Y1);
  Canvas->LineTo(X2, Y2);
}

// The four-colour frame of the lowered and raised styles, colours from the outer top-left line inwards.
void DrawFourColourFrame(TCanvas* Canvas, const TRect& R, TColor Outer, TColor Inner, TColor InnerBR, TColor OuterBR) {
  // For R = 0,0,9,9 the outer top-left line covers (0,8) up to (0,0) and across to (8,0), while
  // the outer bottom-right line covers (0,9) to (9,9) and up to (9,0). The two shared corners thus
  // take the bottom-right colour, and the inner pair repeats the pattern one pixel further in.
  const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  Line3(Canvas, Outer, L, B - 1, L, T, Rt, T);
  Line3(Canvas, Inner, L + 1, B - 2, L + 1, T + 1, Rt - 1, T + 1);
  Line3(Canvas, InnerBR, L + 1, B - 1, Rt - 1, B - 1, Rt - 1, T);
  Line3(Canvas, OuterBR, L, B, Rt, B, Rt, T - 1);
}

// The same corner rule as the four-colour frame, but one pixel thick: the bottom-right colour owns
// the bottom-left and top-right corners.
void DrawTwoColourFrame(TCanvas* Canvas, const TRect& R, TColor TopLeft, TColor BottomRight) {
  const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  Line3(Canvas, TopLeft, L, B - 1, L, T, Rt, T);
  Line3(Canvas, BottomRight, L, B, Rt, B, Rt, T - 1);
}

UINT AlignmentFormat(TAlignment A) {
  switch (A) {
    case taLeftJustify: return DT_LEFT;
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
  }
  // Reached only by a value outside the enumeration, which is then centred.
  return DT_CENTER;
}

// The caption inside a frame: one line, vertically centred, ellipsis, aligned, in R narrowed by Space.
void DrawInnerCaption(TCanvas* Canvas, TRect R, const std::string& Caption, int Space, TAlignment Alignment) {
  // R is a copy, so narrowing it leaves the caller's rectangle alone. The brush is left clear so
  // that the text does not paint over the background already there.
  R.Left += Space;
  R.Right -= Space;
  Canvas->Brush()->SetStyle(bsClear);
  PTDrawCaptionText(Canvas->Handle(), Caption, R,
                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | AlignmentFormat(Alignment));
}

// The text height of a font on the screen for a caption (2 without one).
int CaptionHeight(TFont* Font, const std::string& Caption) {
  // Two pixels are the thickness of the etched line, the same height DrawGroupFrame assumes for an
  // empty caption.
  if (Caption.empty()) {
    return 2;
  }
  // The screen's device context is enough for measuring and needs no window of the control. The
  // old font must be selected back before the context is released.
  HDC DC = GetDC(0);
  HGDIOBJ Old = SelectObject(DC, Font->Handle());
  TRect R = Rect(0, 0, 0, 0);
  // DT_CALCRECT draws nothing and instead extends R to the size of the text, so R.Height() is the
  // result.
  PTDrawCaptionText(DC, Caption, R, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(DC, Old);
  ReleaseDC(0, DC);
  return R.Height();
}

}  // namespace

// ---- Drawing routines --------------------------------------------------------------------------------------------

int PTDrawCaptionText(HDC DC, const std::string& Caption, TRect& R, UINT Format) {
  // Works on a copy because a blank may be added. That happens just when measuring; a caption to
  // be drawn passes unchanged. With DT_NOPREFIX a lone "&" is a visible character and needs no
  // blank.
  std::string Text = Caption;
  if ((Format & DT_CALCRECT) && (Text.empty() || ((Format & DT_NOPREFIX) == 0 && Text == "&"))) {
    Text += ' ';
  }
  return DrawText(DC, Text.c_str(), static_cast<int>(Text.size()), &R, Format);
}

// Light is taken to fall from the top left: dark lines there and bright ones at the bottom right
// make the area look sunken. DrawRaisedFrame turns this round.
void DrawLoweredFrame(TCanvas* Canvas, const TRect& R) {
  DrawFourColourFrame(Canvas, R, clBtnShadow, cl3DDkShadow, clBtnFace, clBtnHighlight);
}

void DrawRaisedFrame(TCanvas* Canvas, const TRect& R) {
  DrawFourColourFrame(Canvas, R, clBtnHighlight, clBtnFace, clBtnShadow, cl3DDkShadow);
}

void DrawDintFrame(TCanvas* Canvas, const TRect& R) { DrawTwoColourFrame(Canvas, R, clBtnShadow, clBtnHighlight); }

void DrawBumpFrame(TCanvas* Canvas, const TRect& R) { DrawTwoColourFrame(Canvas, R, clBtnHighlight, clBtnShadow); }

void DrawSingleFrame(TCanvas* Canvas, const TRect& R) {
  // The brush belongs to the caller's canvas, so both its style and colour are kept and put back
  // at the end.
  const TBrushStyle Kept = Canvas->Brush()->Style();
  const TColor KeptColor = Canvas->Brush()->Color();
  Canvas->Pen()->SetColor(clWindowFrame);
  Canvas->Brush()->SetStyle(bsClear);
  // Rectangle excludes its right and bottom edges, hence the added pixel for the inclusive R. The
  // clear brush keeps the inside unpainted.
  Canvas->Rectangle(R.Left, R.Top, R.Right + 1, R.Bottom + 1);
  // The colour goes back before the style, so that the kept style has the last word whatever
  // setting a colour does to it.
  Canvas->Brush()->SetColor(KeptColor);
  Canvas->Brush()->SetStyle(Kept);
}

// Two adjoining rows at the top of R; R.Bottom plays no part.
void DrawHorzLine(TCanvas* Canvas, const TRect& R, TColor First, TColor Second) {
  Line2(Canvas, First, R.Left, R.Top, R.Right + 1, R.Top);
  Line2(Canvas, Second, R.Left, R.Top + 1, R.Right + 1, R.Top + 1);
}

// One pair of rows at the top and one at the bottom: for Top 0 and Bottom 9 the first colour takes
// rows 0 and 8, the second rows 1 and 9.
void DrawHorzEdge(TCanvas* Canvas, const TRect& R, TColor First, TColor Second) {
  Line2(Canvas, First, R.Left, R.Top, R.Right + 1, R.Top);
  Line2(Canvas, First, R.Left, R.Bottom - 1, R.Right + 1, R.Bottom - 1);
  Line2(Canvas, Second, R.Left, R.Top + 1, R.Right + 1, R.Top + 1);
  Line2(Canvas, Second, R.Left, R.Bottom, R.Right + 1, R.Bottom);
}

// The upright counterpart of DrawHorzLine: two columns at the left, with R.Right unused.
void DrawVertLine(TCanvas* Canvas, const TRect& R, TColor First, TColor Second) {
  Line2(Canvas, First, R.Left, R.Top, R.Left, R.Bottom + 1);
  Line2(Canvas, Second, R.Left + 1, R.Top, R.Left + 1, R.Bottom + 1);
}

// Pairs of columns at both sides: for Left 0 and Right 9 the first colour takes columns 0 and 8,
// the second columns 1 and 9.
void DrawVertEdge(TCanvas* Canvas, const TRect& R, TColor First, TColor Second) {
  Line2(Canvas, First, R.Left, R.Top, R.Left, R.Bottom + 1);
  Line2(Canvas, First, R.Right - 1, R.Top, R.Right - 1, R.Bottom + 1);
  Line2(Canvas, Second, R.Left + 1, R.Top, R.Left + 1, R.Bottom + 1);
  Line2(Canvas, Second, R.Right, R.Top, R.Right, R.Bottom + 1);
}

void DrawGroupFrame(TCanvas* Canvas, const TRect& R, const std::string& Caption, bool Enabled, TColor Color) {
  // The fill comes first because the frame and caption are drawn on top of it; one pixel is added
  // since FillRect excludes the right and bottom edges.
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(Rect(R.Left, R.Top, R.Right + 1, R.Bottom + 1));
  const int H = Caption.empty() ? 2 : Canvas->TextHeight("0");
  // Puts the line through the caption's middle: a height of 13 gives R.Top + 5, and the 2 of an
  // empty caption gives R.Top itself.
  const int Top = R.Top + H / 2 - 1;
  // An etched line: highlight one pixel down and right of the shadow.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Pen()->SetColor(clBtnHighlight);
  Canvas->Rectangle(R.Left + 1, Top + 1, R.Right + 1, R.Bottom + 1);
  // The shadow is drawn second so that it wins where the two outlines cross, near the bottom-left
  // and top-right corners.
  Canvas->Pen()->SetColor(clBtnShadow);
  Canvas->Rectangle(R.Left, Top, R.Right, R.Bottom);
  if (Caption.empty()) {
    return;
  }
  TRect Text = Rect(R.Left + 8, R.Top, R.Right - 8, R.Top + H);
  const UINT Format = DT_SINGLELINE | DT_LEFT | DT_END_ELLIPSIS;
  // The text's background hides the line behind it.
  Canvas->Brush()->SetColor(Color);
  const TColor FontColor = Canvas->Font()->Color();
  if (!Enabled) {
    // Disabled text is engraved: a bright copy one pixel down and right, then a shadow copy over
    // it. The brush must be clear for the second copy, or its background would wipe out the first.
    TRect Engraved = Rect(Text.Left + 1, Text.Top + 1, Text.Right + 1, Text.Bottom + 1);
    Canvas->Font()->SetColor(clBtnHighlight);
    PTDrawCaptionText(Canvas->Handle(), Caption, Engraved, Format);
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Font()->SetColor(clBtnShadow);
    PTDrawCaptionText(Canvas->Handle(), Caption, Text, Format);
    // The canvas is the caller's, so its font colour is put back.
    Canvas->Font()->SetColor(FontColor);
    return;
  }
  PTDrawCaptionText(Canvas->Handle(), Caption, Text, Format);
}

// A new style needs a case here and one in AdjustRectForFrame that takes off as many pixels as are
// drawn here.
void DrawFrame(TPTFrameStyle Style, TCanvas* Canvas, const TRect& R) {
  switch (Style) {
    case ptfsNone: return;
    case ptfsGroup: DrawGroupFrame(Canvas, R, {}, true, Canvas->Brush()->Color()); return;
    case ptfsLowered: DrawLoweredFrame(Canvas, R); return;
    case ptfsRaised: DrawRaisedFrame(Canvas, R); return;
    case ptfsDint: DrawDintFrame(Canvas, R); return;
    case ptfsBump: DrawBumpFrame(Canvas, R); return;
    case ptfsSingle: DrawSingleFrame(Canvas, R); return;
    case ptfsHorzLine: DrawHorzLine(Canvas, R, clBtnShadow, clBtnHighlight); return;
    case ptfsHorzEdge: DrawHorzEdge(Canvas, R, clBtnShadow, clBtnHighlight); return;
    case ptfsVertLine: DrawVertLine(Canvas, R, clBtnShadow, clBtnHighlight); return;
    case ptfsVertEdge: DrawVertEdge(Canvas, R, clBtnShadow, clBtnHighlight); return;
  }
}

void AdjustRectForFrame(TPTFrameStyle Style, TRect& R) {
  // Each edge moves by the frame's thickness, so inclusive and exclusive rectangles both work: a
  // lowered 0,0,100,60 becomes 2,2,98,58. The line styles give up room just on the sides where
  // they draw.
  switch (Style) {
    case ptfsLowered:
    case ptfsRaised: R = Rect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2); return;
    case ptfsDint:
    case ptfsBump:
    case ptfsSingle: R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1); return;
    case ptfsHorzLine: R.Top += 2; return;
    case ptfsHorzEdge:
      R.Top += 2;
      R.Bottom -= 2;
      return;
    case ptfsVertLine: R.Left += 2; return;
    case ptfsVertEdge:
      R.Left += 2;
      R.Right -= 2;
      return;
    case ptfsGroup:
    case ptfsNone: return;
  }
}

// ---- TPTCustomGroup ----------------------------------------------------------------------------------------------

TPTCustomGroup::TPTCustomGroup(TComponent* AOwner) : TCustomControl(AOwner) {
  // The set is replaced as a whole, so flags of the base constructor that are not listed here are
  // lost. csAcceptsControls is what makes it a container.
  ControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(Left(), Top(), 64, 48);
}

void TPTCustomGroup::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Without these class styles a resize does not redraw the whole window; WMNCCalcSize asks for
  // that itself when the contents need it.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
  // Lets dialog keyboard navigation, such as the Tab key, go on into the children.
  Params.ExStyle |= WS_EX_CONTROLPARENT;
}

void TPTCustomGroup::SetFrameStyle(TPTFrameStyle Value) {
  if (Value == FFrameStyle) {
    return;
  }
  FFrameStyle = Value;
  // Must be set before RepaintNonClient, which leads straight to WMNCCalcSize, where the flag is
  // read and cleared.
  FFrameChanged = true;
  // The frame is recomputed and drawn again in place: the window and its children's windows stay.
  RepaintNonClient();
  Invalidate();
}

// The space affects just the caption in the client area, so the frame is not recomputed.
void TPTCustomGroup::SetFrameSpace(int Value) {
  if (Value != FFrameSpace) {
    FFrameSpace = Value;
    Invalidate();
  }
}

void TPTCustomGroup::SetAlignment(TAlignment Value) {
  if (Value != FAlignment) {
    FAlignment = Value;
    Invalidate();
  }
}

void TPTCustomGroup::SetDefaultDrawing(bool Value) {
  if (Value != FDefaultDrawing) {
    FDefaultDrawing = Value;
    Invalidate();
  }
}

void TPTCustomGroup::EnableAllChildren(bool Enabled) {
  // Direct children all take the given value; a state a child had of its own is not remembered.
  for (int I = 0; I < ControlCount(); ++I) {
    Controls(I)->SetEnabled(Enabled);
  }
}

void TPTCustomGroup::RepaintNonClient() {
  if (HandleAllocated()) {
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE although the size stays the same.
    SetWindowPos(Handle(), 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

TRect TPTCustomGroup::ClientRectForWindow(const TRect& Window) {
  TRect R = Window;
  if (FFrameStyle == ptfsGroup) {
    // With a caption 13 pixels high, a 100 by 60 window leaves 2,13,98,58 for the children.
    R.Top += CaptionHeight(Font(), Caption());
    R.Left += 2;
    R.Right -= 2;
    R.Bottom -= 2;
  } else {
    AdjustRectForFrame(FFrameStyle, R);
  }
  // A window smaller than its frame would give an inverted rectangle: width 3 yields Left 2 and
  // Right 1. Right is raised to 2, so the area is empty instead.
  R.Right = std::max(R.Right, R.Left);
  R.Bottom = std::max(R.Bottom, R.Top);
  return R;
}

void TPTCustomGroup::WMNCCalcSize(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // With a nonzero WParam, LParam points to a structure whose first rectangle is the proposed
  // window and receives the client area; otherwise LParam points to that rectangle directly.
  TRect* R = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                            : reinterpret_cast<TRect*>(Message.LParam);
  if (!R) {
    return;
  }
  const TRect Origin = *R;
  // Computed from 0,0 and then moved back: a lowered 100 by 60 window at 200,100 gets the client
  // area 202,102,298,158.
  const TRect Inner = ClientRectForWindow(Rect(0, 0, Origin.Width(), Origin.Height()));
  *R = Rect(Origin.Left + Inner.Left, Origin.Top + Inner.Top, Origin.Left + Inner.Right, Origin.Top + Inner.Bottom);
  if (Message.WParam && (!Caption().empty() || IsDesigning() || FFrameChanged)) {
    // The frame's caption or new style moves with the size: the whole window is drawn again.
    FFrameChanged = false;
    if (HandleAllocated()) {
      InvalidateRect(Handle(), nullptr, TRUE);
    }
  }
}

void TPTCustomGroup::WMNCPaint(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (!HandleAllocated()) {
    return;
  }
  // This context covers the whole window, with 0,0 at the window's corner rather than the client
  // area's.
  HDC DC = GetWindowDC(Handle());
  TRect W;
  GetWindowRect(Handle(), &W);
  TRect C;
  GetClientRect(Handle(), &C);
  // Turns the client corner into window coordinates: a window at 200,100 whose client area starts
  // at 202,113 gives 2,13.
  TPoint Corner = ClientToScreen(Point(0, 0));
  Corner.X -= W.Left;
  Corner.Y -= W.Top;
  // Keeps the client area out of reach, since a group frame fills its entire rectangle.
  ExcludeClipRect(DC, Corner.X, Corner.Y, Corner.X + C.Width(), Corner.Y + C.Height());
  TCanvas Canvas;
  Canvas.SetHandle(DC);
  Canvas.Font()->Assign(Font());
  // Runs even if painting throws. Being declared after Canvas, it detaches the context and
  // releases it before the canvas is destroyed.
  TScopeGuard Release([&] {
    Canvas.SetHandle(0);
    ReleaseDC(Handle(), DC);
  });
  PaintNonClient(&Canvas, Rect(0, 0, W.Width(), W.Height()));
}

void TPTCustomGroup::PaintNonClient(TCanvas* Canvas, const TRect& R) {
  // The colour matters even with a clear brush, because DrawFrame may read it from the brush.
  Canvas->Brush()->SetColor(Color());
  Canvas->Brush()->SetStyle(bsClear);
  TRect F = R;
  // The drawing routines take inclusive rectangles, so a 100 by 60 window becomes 0,0,99,59.
  --F.Right;
  --F.Bottom;
  if (FFrameStyle == ptfsGroup) {
    DrawGroupFrame(Canvas, F, Caption(), Enabled(), Color());
  } else {
    DrawFrame(FFrameStyle, Canvas, F);
  }
}

void TPTCustomGroup::Paint() {
  TCanvas* C = Canvas();
  TRect R;
  GetClientRect(Handle(), &R);
  // clNone means that no background is filled here.
  if (Color() != clNone) {
    C->Brush()->SetColor(Color());
    C->Brush()->SetStyle(bsSolid);
    C->FillRect(R);
  }
  // A group style shows its caption in the frame, so it is not drawn a second time inside.
  if (FDefaultDrawing && FFrameStyle != ptfsGroup) {
    C->Font()->Assign(Font());
    DrawInnerCaption(C, R, Caption(), FFrameSpace, FAlignment);
  }
  // Comes last, so the handler draws on top of the background and caption.
  if (OnPaint) {
    OnPaint(this, C);
  }
}

void TPTCustomGroup::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: WMNCCalcSize(Message); return;
    case WM_NCPAINT: WMNCPaint(Message); return;
    case WM_ERASEBKGND:
      if (IsDesigning() || FDefaultDrawing) {
        TCustomControl::Dispatch(Message);
      } else {
        // Reports the background as erased without touching it; Paint does its own filling.
        Message.Result = 1;
      }
      return;
    case CM_ENABLEDCHANGED:
      // The base class goes first, then the new state is passed on to the children. A group frame
      // is redrawn too, as its caption is engraved when disabled.
      TCustomControl::Dispatch(Message);
      EnableAllChildren(Enabled());
      Invalidate();
      if (FFrameStyle == ptfsGroup) {
        RepaintNonClient();
      }
      return;
    case CM_TEXTCHANGED:
    case CM_COLORCHANGED:
      TCustomControl::Dispatch(Message);
      Invalidate();
      // The caption and colour are part of a group frame, and gaining or losing a caption also
      // changes the height taken from the client area.
      if (FFrameStyle == ptfsGroup) {
        RepaintNonClient();
      }
      return;
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(Message);
      // A new font may move the top of a group's client area; with other styles it affects just
      // the text inside.
      if (FFrameStyle == ptfsGroup) {
        RepaintNonClient();
      } else {
        Invalidate();
      }
      return;
    default: TCustomControl::Dispatch(Message);
  }
}

void TPTGroup::Publish(TMetaClass& Meta) {
  TPublisher<TPTCustomGroup> P(Meta);
  // The defaults repeat the initial values of the fields in the class; change both together.
  P.Property("Alignment", &TPTCustomGroup::Alignment, &TPTCustomGroup::SetAlignment).Default(taCenter);
  P.Property("DefaultDrawing", &TPTCustomGroup::DefaultDrawing, &TPTCustomGroup::SetDefaultDrawing).Default(true);
  P.Property("FrameSpace", &TPTCustomGroup::FrameSpace, &TPTCustomGroup::SetFrameSpace).Default(2);
  P.Property("FrameStyle", &TPTCustomGroup::FrameStyle, &TPTCustomGroup::SetFrameStyle).Default(ptfsGroup);
  P.Property("OnPaint", &TPTCustomGroup::OnPaint, &TPTCustomGroup::OnPaint);
}

// ---- TPTCustomFrame ----------------------------------------------------------------------------------------------

TPTCustomFrame::TPTCustomFrame(TComponent* AOwner) : TGraphicControl(AOwner) {
  // csOpaque declares that the control covers its whole area, so the parent need not paint behind
  // it.
  ControlStyle = TControlStyle{csOpaque, csClickEvents, csDoubleClicks, csSetCaption};
  SetBounds(Left(), Top(), 64, 48);
}

void TPTCustomFrame::SetFrameStyle(TPTFrameStyle Value) {
  if (Value != FFrameStyle) {
    FFrameStyle = Value;
    Invalidate();
  }
}

void TPTCustomFrame::SetFrameSpace(int Value) {
  if (Value != FFrameSpace) {
    FFrameSpace = Value;
    Invalidate();
  }
}

void TPTCustomFrame::SetAlignment(TAlignment Value) {
  if (Value != FAlignment) {
    FAlignment = Value;
    Invalidate();
  }
}

void TPTCustomFrame::SetDefaultDrawing(bool Value) {
  if (Value != FDefaultDrawing) {
    FDefaultDrawing = Value;
    Invalidate();
  }
}

void TPTCustomFrame::InvalidateInterior() {
  // A windowless control is drawn on its parent's window, so without that window, or while hidden,
  // there is nothing to invalidate.
  if (!Parent() || !Parent()->HandleAllocated() || !Visible()) {
    return;
  }
  // BoundsRect is in the parent's coordinates, as InvalidateRect needs here.
  TRect R = BoundsRect();
  --R.Right;
  --R.Bottom;
  AdjustRectForFrame(FFrameStyle, R);
  InvalidateRect(Parent()->Handle(), &R, FALSE);
}

void TPTCustomFrame::Paint() {
  TCanvas* C = Canvas();
  const TRect Client = Rect(0, 0, Width(), Height());
  if (Color() != clNone) {
    C->Brush()->SetColor(Color());
    C->Brush()->SetStyle(bsSolid);
    // With default drawing off at run time the background is left to OnPaint; in the designer it
    // is filled regardless.
    if (FDefaultDrawing || ComponentState().Contains(csDesigning)) {
      C->FillRect(Client);
    }
  }
  C->Brush()->SetStyle(bsClear);
  C->Font()->Assign(Font());
  // Less one pixel at the right and bottom, because the frame routines count those edges as drawn.
  TRect R = Rect(0, 0, Width() - 1, Height() - 1);
  if (FFrameStyle == ptfsGroup) {
    // This call fills the area and draws the caption in the frame's top line by itself.
    DrawGroupFrame(C, R, Caption(), Enabled(), Color());
    return;
  }
  DrawFrame(FFrameStyle, C, R);
  if (FDefaultDrawing) {
    // R still includes the frame, so FFrameSpace has to clear it: the default of 2 is just the
    // thickness of the default lowered frame.
    DrawInnerCaption(C, R, Caption(), FFrameSpace, FAlignment);
  }
  if (OnPaint) {
    OnPaint(this, C);
  }
}

void TPTCustomFrame::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
      TGraphicControl::Dispatch(Message);
      // The borders use system colours and do not depend on text, font or Color, so redrawing the
      // inside is enough. For ptfsGroup nothing is cut off, which takes in the caption on the
      // frame.
      InvalidateInterior();
      return;
    default: TGraphicControl::Dispatch(Message);
  }
}

void TPTFrame::Publish(TMetaClass& Meta) {
  TPublisher<TPTCustomFrame> P(Meta);
  // These defaults too must match the fields' initial values; FrameStyle differs from the group's.
  P.Property("Alignment", &TPTCustomFrame::Alignment, &TPTCustomFrame::SetAlignment).Default(taCenter);
  P.Property("DefaultDrawing", &TPTCustomFrame::DefaultDrawing, &TPTCustomFrame::SetDefaultDrawing).Default(true);
  P.Property("FrameSpace", &TPTCustomFrame::FrameSpace, &TPTCustomFrame::SetFrameSpace).Default(2);
  P.Property("FrameStyle", &TPTCustomFrame::FrameStyle, &TPTCustomFrame::SetFrameStyle).Default(ptfsLowered);
  P.Property("OnPaint", &TPTCustomFrame::OnPaint, &TPTCustomFrame::OnPaint);
}
