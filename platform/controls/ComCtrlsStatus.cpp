// The status bar with its panels and the progress bar, both painted over the graphics layer.
#include "platform/controls/ComCtrls.h"

#include "platform/classes/TypInfoImpl.h"
#include "platform/controls/Forms.h"
#include "platform/win/WinGdi.h"
#include "platform/win/NativeControls.h"

#include <algorithm>
#include <cstring>

// Keeps the state of a panelled status line and of a progress bar, and paints both from that
// state. A panel's setter reports through its collection's Update to TStatusBar::PanelChanged,
// which invalidates one panel's rectangle or the whole bar; Paint then works out the same
// rectangles with PanelRect. Native status and progress messages are answered in Dispatch with the
// same fields and setters, so code that sends messages and code that sets properties see one
// state. The progress bar keeps its position inside FMin..FMax, which the bar's length relies on.
Z_IMPLEMENT_CLASS_PUBLISHED(TStatusPanel, TCollectionItem, TStatusPanel::Publish)
Z_IMPLEMENT_CLASS(TStatusPanels, TCollection)
Z_IMPLEMENT_CLASS_PUBLISHED(TStatusBar, TCustomControl, TStatusBar::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TProgressBar, TCustomControl, TProgressBar::Publish)

// ---- TStatusPanel -----------------------------------------------------------------------------------------------

void TStatusPanel::Publish(TMetaClass& Meta) {
  TPublisher<TStatusPanel> P(Meta);
  // The defaults have to equal what a new panel holds: a layout leaves such values out, and
  // loading it sets nothing for them.
  P.Property("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment).Default(taLeftJustify);
  P.Property("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel).Default(pbLowered);
  P.Property("Style", &TStatusPanel::Style, &TStatusPanel::SetStyle).Default(psText);
  P.Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
  P.Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
}

// Copies the fields directly instead of through the setters, so the bar hears of one change and
// not of up to five. A source that is no status panel is left to the base class.
void TStatusPanel::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TStatusPanel*>(Source)) {
    const bool Moved = FWidth != S->FWidth;  // the panels after it move too
    FAlignment = S->FAlignment;
    FBevel = S->FBevel;
    FStyle = S->FStyle;
    FText = S->FText;
    FWidth = S->FWidth;
    Changed(Moved);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TStatusPanel::SetAlignment(TAlignment Value) {
  if (FAlignment != Value) {
    FAlignment = Value;
    // False reports this panel alone: its neighbours keep their places, so its own rectangle is
    // all that needs painting.
    Changed(false);
  }
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
  if (FBevel != Value) {
    FBevel = Value;
    Changed(false);
  }
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  if (FStyle != Value) {
    FStyle = Value;
    Changed(false);
  }
}

void TStatusPanel::SetText(const std::string& Value) {
  if (FText != Value) {
    FText = Value;
    Changed(false);
  }
}

void TStatusPanel::SetWidth(int Value) {
  if (FWidth != Value) {
    FWidth = Value;
    // True reports the whole collection, since PanelRect adds up the widths before a panel and so
    // each later panel moves as well.
    Changed(true);
  }
}

// ---- TStatusPanels ----------------------------------------------------------------------------------------------

TStatusPanels::TStatusPanels(TStatusBar* AStatusBar) : TCollection(TStatusPanel::StaticClass()), FStatusBar(AStatusBar) {
  SetPropName("Panels");
}

TPersistent* TStatusPanels::GetOwner() { return FStatusBar; }

// No item means the collection as a whole changed; it is passed on as -1, which PanelChanged
// answers with a full repaint.
void TStatusPanels::Update(TCollectionItem* Item) { FStatusBar->PanelChanged(Item != nullptr ? Item->Index() : -1); }

// ---- TStatusBar -------------------------------------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)) {
  FAlign = alBottom;
  FWidth = 200;
  FHeight = 19;
  FColor = clBtnFace;
  FParentColor = false;
  // csOpaque fits Paint, which fills the whole clip area itself before drawing.
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
}

void TStatusBar::Publish(TMetaClass& Meta) {
  TPublisher<TStatusBar> P(Meta);
  P.Property("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
  P.Property("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(false);
  P.Property("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
  P.Property("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(true);
  P.Property("OnDrawPanel", &TStatusBar::OnDrawPanel, &TStatusBar::OnDrawPanel);
}

void TStatusBar::SetSimplePanel(bool Value) {
  if (FSimplePanel != Value) {
    FSimplePanel = Value;
    Invalidate();
  }
}

void TStatusBar::SetSimpleText(const std::string& Value) {
  if (FSimpleText != Value) {
    FSimpleText = Value;
    // The text is kept while panels are shown, but repainting waits until SetSimplePanel switches
    // to it.
    if (FSimplePanel) {
      Invalidate();
    }
  }
}

void TStatusBar::SetSizeGrip(bool Value) {
  if (FSizeGrip != Value) {
    FSizeGrip = Value;
    // The grip takes room from the last panel, so more than the corner changes and the whole bar
    // is repainted.
    Invalidate();
  }
}

// The grip needs more than its property: the bar must stand on a form whose border can be sized.
// Painting, the panel widths and the mouse handling ask here, so they agree on whether the corner
// is taken.
bool TStatusBar::ShowingSizeGrip() {
  if (!FSizeGrip) {
    return false;
  }
  auto* Form = dynamic_cast<TForm*>(GetParentForm(this));
  return Form && (Form->BorderStyle == bsSizeable || Form->BorderStyle == bsSizeToolWin);
}

TRect TStatusBar::SizeGripRect() {
  // A square in the bottom-right corner, never higher than the bar. With a scroll bar width of 17
  // and a bar of 200 by 19 it is (183, 2, 200, 19).
  int Size = std::min(GetSystemMetrics(SM_CXVSCROLL), FHeight);
  return Rect(FWidth - Size, FHeight - Size, FWidth, FHeight);
}

// The last panel ignores its own width and runs to the grip or the bar's end. Panels of 50 and 60
// on a bar 200 wide and 19 high, without a grip, give (0, 2, 50, 19) and (50, 2, 200, 19). With a
// simple panel the index does not matter; otherwise an index out of range gives an empty
// rectangle.
TRect TStatusBar::PanelRect(int Index) {
  int Right = ShowingSizeGrip() ? SizeGripRect().Left : FWidth;
  if (FSimplePanel) {
    return Rect(0, 2, Right, FHeight);
  }
  if (Index < 0 || Index >= FPanels->Count()) {
    return TRect{};
  }
  int X = 0;
  for (int I = 0; I < Index; ++I) {
    X += FPanels->Items(I)->Width();
  }
  // When the earlier panels already reach past the right limit, the last one becomes empty at X
  // instead of getting a right edge before its left.
  int End = Index == FPanels->Count() - 1 ? std::max(Right, X) : X + FPanels->Items(Index)->Width();
  return Rect(X, 2, End, FHeight);
}

void TStatusBar::PanelChanged(int Index) {
  // One panel's rectangle will do only when panels are showing and a window exists to invalidate.
  if (Index < 0 || FSimplePanel || !HandleAllocated()) {
    Invalidate();
    return;
  }
  // Only the panel's own rectangle shows what changed; Paint covers it whole, so it is not erased first.
  const TRect R = PanelRect(Index);
  if (R.Right > R.Left) {
    InvalidateRect(Handle(), &R, FALSE);
  }
}

namespace {

// A text of several lines on the bar's one line: each line break (CR, LF or both) reads as a space.
std::string OnOneLine(const std::string& Text) {
  // Most texts have no break and are returned as they are, without building a new string.
  if (Text.find_first_of("\r\n") == std::string::npos) {
    return Text;
  }
  std::string Out;
  Out.reserve(Text.size());
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\r' || Text[I] == '\n') {
      Out += ' ';
      // CR LF counts as one break, so "a\r\nb" becomes "a b" and not "a  b"; two LFs still give
      // two spaces.
      if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') {
        ++I;
      }
    } else {
      Out += Text[I];
    }
  }
  return Out;
}

}  // namespace

void TStatusBar::DrawPanelText(const std::string& Shown, TAlignment Alignment, TRect R) {
  const std::string Text = OnOneLine(Shown);
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  // A clear brush leaves the background under the glyphs as it was painted; the solid style is put
  // back at the end for the fills that follow.
  C->Brush()->SetStyle(bsClear);
  int W = C->TextWidth(Text);
  int X = R.Left + 2;
  if (Alignment == taRightJustify) {
    X = R.Right - 2 - W;
  } else if (Alignment == taCenter) {
    // In a rectangle from 0 to 100 a text 40 wide starts at 30. A text wider than the rectangle
    // starts left of it, so its middle stays centred.
    X = R.Left + (R.Width() - W) / 2;
  }
  // The height of the fixed sample "Wg" centres the line, so panels with and without descenders
  // share one baseline.
  C->TextRect(R, X, R.Top + (R.Height() - C->TextHeight("Wg")) / 2, Text);
  C->Brush()->SetStyle(bsSolid);
}

void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect) {
  if (OnDrawPanel) {
    OnDrawPanel(this, Panel, Rect);
  }
}

void TStatusBar::Paint() {
  TCanvas* C = Canvas();
  // A paint of one panel's rectangle (a position that changed) draws that panel only: the others would be clipped
  // away whole.
  TRect Clip = ClientRect();
  // An empty clip region means nothing can show, so no panel is measured or drawn.
  if (GetClipBox(C->Handle(), &Clip) == NULLREGION) {
    return;
  }
  // Right and bottom edges are exclusive: rectangles that merely share an edge do not touch.
  auto Touches = [&Clip](const TRect& R) {
    return R.Left < Clip.Right && Clip.Left < R.Right && R.Top < Clip.Bottom && Clip.Top < R.Bottom;
  };
  C->Brush()->SetColor(Color());
  // PanelChanged invalidates without erasing, so old text disappears only because this fill covers
  // the clip area.
  C->FillRect(Clip);
  if (FSimplePanel) {
    TRect R = PanelRect(0);
    R.Right -= 2;
    TRect Edge = R;
    DrawEdge(C->Handle(), &Edge, BDR_SUNKENOUTER, BF_RECT);
    DrawPanelText(FSimpleText, taLeftJustify, Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1));
  } else {
    for (int I = 0; I < FPanels->Count(); ++I) {
      TStatusPanel* Panel = FPanels->Items(I);
      TRect R = PanelRect(I);
      R.Right -= 2;  // the gap between panels
      // A panel without width is skipped. One outside the clip is skipped too, except when it is
      // owner drawn: OnDrawPanel is called for it in each paint that gets this far.
      if (R.Right <= R.Left || (Panel->Style() != psOwnerDraw && !Touches(R))) {
        continue;
      }
      if (Panel->Bevel() != pbNone) {
        TRect Edge = R;
        DrawEdge(C->Handle(), &Edge, Panel->Bevel() == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
      }
      TRect Inner = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
      if (Panel->Style() == psOwnerDraw) {
        // Colour and font are set anew for each owner-drawn panel, so a handler does not inherit
        // what the panel before it left on the canvas.
        C->Brush()->SetColor(Color());
        C->Font()->Assign(Font());
        DrawPanel(Panel, Inner);
      } else {
        DrawPanelText(Panel->Text(), Panel->Alignment(), Inner);
      }
    }
  }
  // Drawn after the panels so that it lies over whatever reaches into the corner.
  if (ShowingSizeGrip() && Touches(SizeGripRect())) {
    TRect Grip = SizeGripRect();
    DrawFrameControl(C->Handle(), &Grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
  TCustomControl::Paint();
}

void TStatusBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case SB_SETTEXT: {
      // The low byte is the panel index, or SB_SIMPLEID for the simple text; the bits above it
      // carry the drawing style read below.
      auto Index = static_cast<int>(Message.WParam & 0xFF);
      std::string Text = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
      if (Index == static_cast<int>(SB_SIMPLEID)) {
        SetSimpleText(Text);
      } else if (Index < FPanels->Count()) {
        TStatusPanel* Panel = FPanels->Items(Index);
        Panel->SetText(Text);
        Panel->SetStyle((Message.WParam & SBT_OWNERDRAW) ? psOwnerDraw : psText);
        // No borders wins over popped out, and neither flag means lowered. The setters ignore
        // equal values, so sending the same text and style again repaints nothing.
        Panel->SetBevel((Message.WParam & SBT_NOBORDERS) ? pbNone : (Message.WParam & SBT_POPOUT) ? pbRaised : pbLowered);
      } else {
        Message.Result = 0;
        return;
      }
      Message.Result = 1;
      return;
    }
    case SB_GETTEXT:
    case SB_GETTEXTLENGTH: {
      auto Index = static_cast<int>(Message.WParam & 0xFF);
      std::string Text;
      // While the simple panel shows, its text answers for whatever index is asked. An index past
      // the panels gives an empty text and the length 0.
      if (FSimplePanel || Index == static_cast<int>(SB_SIMPLEID)) {
        Text = FSimpleText;
      } else if (Index < FPanels->Count()) {
        Text = FPanels->Items(Index)->Text();
      }
      if (Message.Msg == SB_GETTEXT && Message.LParam) {
        std::memcpy(reinterpret_cast<char*>(Message.LParam), Text.c_str(), Text.size() + 1);
      }
      Message.Result = static_cast<LRESULT>(Text.size());
      return;
    }
    case SB_SIMPLE:
      SetSimplePanel(Message.WParam != 0);
      Message.Result = 0;
      return;
    case SB_ISSIMPLE: Message.Result = FSimplePanel ? 1 : 0; return;
    case SB_GETRECT: {
      auto Index = static_cast<int>(Message.WParam);
      // The simple panel has one rectangle for any index, so the range is checked only when panels
      // show.
      if (!Message.LParam || (!FSimplePanel && (Index < 0 || Index >= FPanels->Count()))) {
        Message.Result = 0;
        return;
      }
      *reinterpret_cast<TRect*>(Message.LParam) = PanelRect(Index);
      Message.Result = 1;
      return;
    }
    case SB_GETPARTS: {
      // The right edges of the panels (the last one -1: it runs to the end); returns the count.
      int Count = FPanels->Count();
      if (auto* Edges = reinterpret_cast<int*>(Message.LParam)) {
        int X = 0;
        // Fills no more entries than the caller has room for, though the result is the full count.
        // Widths of 50, 60 and 70 give 50, 110 and -1.
        for (int I = 0; I < Count && I < static_cast<int>(Message.WParam); ++I) {
          X += FPanels->Items(I)->Width();
          Edges[I] = I == Count - 1 ? -1 : X;
        }
      }
      Message.Result = Count;
      return;
    }
    case WM_NCHITTEST:
      if (ShowingSizeGrip()) {
        // The message carries screen coordinates, signed because a monitor may lie left of or
        // above the main one. The HTBOTTOMRIGHT answer makes a press on the grip arrive as
        // WM_NCLBUTTONDOWN, handled below.
        TPoint P = ScreenToClient(Point(static_cast<short>(LOWORD(Message.LParam)),
                                        static_cast<short>(HIWORD(Message.LParam))));
        TRect Grip = SizeGripRect();
        if (P.X >= Grip.Left && P.X < Grip.Right && P.Y >= Grip.Top && P.Y < Grip.Bottom) {
          Message.Result = HTBOTTOMRIGHT;
          return;
        }
      }
      break;
    case WM_NCLBUTTONDOWN:
      // A press on the grip sizes the form from its bottom-right corner, as the form's own border would.
      if (Message.WParam == HTBOTTOMRIGHT && ShowingSizeGrip()) {
        // The bar is a child window, so the sizing command goes to the top-level window around it.
        if (HWND Root = GetAncestor(Handle(), GA_ROOT)) {
          SendMessage(Root, WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, Message.LParam);
        }
        return;
      }
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---- TProgressBar -----------------------------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FWidth = 150;
  FHeight = 16;
  FColor = clBtnFace;
  FParentColor = false;
}

void TProgressBar::Publish(TMetaClass& Meta) {
  TPublisher<TProgressBar> P(Meta);
  P.Property("Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100);
  P.Property("Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0);
  P.Property("Orientation", &TProgressBar::Orientation, &TProgressBar::SetOrientation).Default(pbHorizontal);
  P.Property("Position", &TProgressBar::Position, &TProgressBar::SetPosition).Default(0);
  P.Property("Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth).Default(false);
  P.Property("Step", &TProgressBar::Step, &TProgressBar::SetStep).Default(10);
}

void TProgressBar::SetRange(int AMin, int AMax) {
  // A maximum below the minimum is raised to it, so 5..3 becomes 5..5; std::clamp needs its bounds
  // in order.
  if (AMax < AMin) {
    AMax = AMin;
  }
  FMin = AMin;
  FMax = AMax;
  FPosition = std::clamp(FPosition, FMin, FMax);
  Invalidate();
}

void TProgressBar::SetPosition(int Value) {
  // Values outside the range stop at its ends, and a position that comes out the same does not
  // repaint.
  Value = std::clamp(Value, FMin, FMax);
  if (Value != FPosition) {
    FPosition = Value;
    Invalidate();
  }
}

// Steps past an end wrap round; landing exactly on an end does not. In 0..100 with step 10, 90
// goes to 100, 100 to 10 and 95 to 5.
void TProgressBar::StepIt() {
  int Next = FPosition + FStep;
  // An empty range is left out because Span would be 0 and the remainder below undefined.
  if (FMax > FMin && (Next > FMax || Next < FMin)) {
    int Span = FMax - FMin;
    // The second remainder turns a negative one positive: from 5 with step -10, -5 % 100 is -5,
    // and adding 100 gives 95.
    Next = FMin + (((Next - FMin) % Span) + Span) % Span;
  }
  SetPosition(Next);
}

void TProgressBar::SetSmooth(bool Value) {
  FSmooth = Value;
  Invalidate();
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value) {
  if (FOrientation != Value) {
    FOrientation = Value;
    // Width and height change places, so a bar of 150 by 16 turns into one of 16 by 150 at the
    // same top left corner.
    SetBounds(FLeft, FTop, FHeight, FWidth);
    Invalidate();
  }
}

// The filled part inside a margin of two pixels. A bar of 150 by 16 has 146 by 12 inside; at 50 in
// 0..100 it fills 73 pixels, from 2 to 75. Without a range or without room the result is empty.
TRect TProgressBar::BarRect() {
  TRect Inner = Rect(2, 2, FWidth - 2, FHeight - 2);
  if (FMax <= FMin || Inner.Width() <= 0 || Inner.Height() <= 0) {
    return Rect(Inner.Left, Inner.Top, Inner.Left, Inner.Top);
  }
  auto Part = [&](int Length) {
    // The product is taken in 64 bits, since a length times a large position would not fit an int.
    return static_cast<int>(static_cast<long long>(Length) * (FPosition - FMin) / (FMax - FMin));
  };
  if (FOrientation == pbHorizontal) {
    return Rect(Inner.Left, Inner.Top, Inner.Left + Part(Inner.Width()), Inner.Bottom);
  }
  // An upright bar grows from the bottom, so its top edge moves.
  return Rect(Inner.Left, Inner.Bottom - Part(Inner.Height()), Inner.Right, Inner.Bottom);
}

void TProgressBar::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  TRect Frame = ClientRect();
  DrawEdge(C->Handle(), &Frame, BDR_SUNKENOUTER, BF_RECT);
  TRect Bar = BarRect();
  C->Brush()->SetColor(clHighlight);
  if (FSmooth) {
    C->FillRect(Bar);
  } else {
    // Blocks two thirds as long as the bar is thick, two pixels apart.
    bool Horizontal = FOrientation == pbHorizontal;
    int Thick = Horizontal ? Bar.Height() : Bar.Width();
    // A bar 12 thick gets blocks of 8, starting every 10 pixels. The minimum of 2 keeps a very
    // thin bar from getting blocks of no length; the last block is cut at the bar's end.
    int Block = std::max(2, Thick * 2 / 3);
    if (Horizontal) {
      for (int X = Bar.Left; X < Bar.Right; X += Block + 2) {
        C->FillRect(Rect(X, Bar.Top, std::min(X + Block, Bar.Right), Bar.Bottom));
      }
    } else {
      for (int Y = Bar.Bottom; Y > Bar.Top; Y -= Block + 2) {
        C->FillRect(Rect(Bar.Left, std::max(Y - Block, Bar.Top), Bar.Right, Y));
      }
    }
  }
  TCustomControl::Paint();
}

void TProgressBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case PBM_SETRANGE: {
      // The old range is packed before SetRange overwrites it, each limit cut to 16 bits as the
      // result has room for no more.
      LRESULT Old = MAKELONG(static_cast<WORD>(FMin), static_cast<WORD>(FMax));
      SetRange(LOWORD(Message.LParam), HIWORD(Message.LParam));
      Message.Result = Old;
      return;
    }
    case PBM_SETRANGE32: {
      LRESULT Old = MAKELONG(static_cast<WORD>(FMin), static_cast<WORD>(FMax));
      SetRange(static_cast<int>(Message.WParam), static_cast<int>(Message.LParam));
      Message.Result = Old;
      return;
    }
    case PBM_GETRANGE:
      Message.Result = Message.WParam ? FMin : FMax;
      return;
    case PBM_SETPOS:
      // The result is the position before the change, so it has to be read first; the other
      // messages that move the bar do the same.
      Message.Result = FPosition;
      SetPosition(static_cast<int>(Message.WParam));
      return;
    case PBM_DELTAPOS:
      Message.Result = FPosition;
      StepBy(static_cast<int>(Message.WParam));
      return;
    case PBM_SETSTEP:
      Message.Result = FStep;
      FStep = static_cast<int>(Message.WParam);
      return;
    case PBM_STEPIT:
      Message.Result = FPosition;
      StepIt();
      return;
    case PBM_GETPOS: Message.Result = FPosition; return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}
