// The scroll bar control and the scroll box of the standard controls, over window scroll bars.
#include "platform/classes/TypInfo.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/ScrollBars.h"

#include <algorithm>


// Puts two controls on top of the platform's window scroll bars. TScrollBar is a window whose own
// bar mirrors its fields: SetParams checks and clamps range and position, UpdateBar hands them to
// the window, and scroll messages come back through Dispatch and DoScroll. TScrollBox scrolls by
// moving its child controls; its two TControlScrollBar objects hold range and position and call
// back into the box. While csLoading is set both controls mostly just store values, and Loaded
// applies them once range, page and position can be judged together.
Z_IMPLEMENT_CLASS_PUBLISHED(TScrollBar, TWinControl, TScrollBar::Publish)

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  TabStop = true;
  SetBounds(0, 0, 121, 17);
}

// Must agree with the style CreateParams sets: the window has just the one bar that FKind names,
// and SetScrollInfo and GetScrollInfo address it through this value.
int TScrollBar::Bar() const { return FKind == sbHorizontal ? SB_HORZ : SB_VERT; }

void TScrollBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style |= FKind == sbHorizontal ? WS_HSCROLL : WS_VSCROLL;
}

void TScrollBar::CreateWnd() {
  TWinControl::CreateWnd();
  // UpdateBar does nothing without a handle, so values set earlier reach the bar here, also after
  // SetKind has recreated the window.
  UpdateBar();
}

void TScrollBar::UpdateBar() {
  if (!HandleAllocated()) {
    return;
  }
  SCROLLINFO Info;
  // SIF_DISABLENOSCROLL keeps the bar in view, greyed, when there is nothing to scroll; without it
  // the platform would hide the bar and leave the control blank.
  Info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  Info.nMin = FMin;
  Info.nMax = FMax;
  Info.nPage = static_cast<UINT>(FPageSize);
  Info.nPos = FPosition;
  SetScrollInfo(Handle(), Bar(), &Info, TRUE);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (Value == FKind) {
    return;
  }
  FKind = Value;
  // Turning swaps width and height, so 121 x 17 becomes 17 x 121. While loading, the bounds are
  // left alone.
  if (!ComponentState().Contains(csLoading)) {
    SetBounds(Left(), Top(), Height(), Width());  // turned on its side
  }
  // The direction is a window style chosen in CreateParams, so it takes a new window to change it.
  RecreateWnd();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  if (ComponentState().Contains(csLoading)) {
    FPosition = APosition;  // checked once the form file is read (Max may come before Min)
    FMin = AMin;
    FMax = AMax;
    return;
  }
  // Checked before any field changes, so a throw leaves the old range and position in force. It
  // also gives std::clamp below its required order of limits.
  if (AMax < AMin) {
    throw EInvalidOperation("Scrollbar property out of range");
  }
  // With a page, the position is the first unit shown, so it stops where the page touches the end:
  // 0 to 100 with a page of 10 ends at 91. std::max keeps the limit from falling below AMin when
  // the page exceeds a newly shrunk range.
  const int Last = FPageSize > 0 ? std::max(AMin, AMax - FPageSize + 1) : AMax;
  APosition = std::clamp(APosition, AMin, Last);
  const bool Moved = APosition != FPosition;
  FMin = AMin;
  FMax = AMax;
  FPosition = APosition;
  UpdateBar();
  // Raised last, so a handler reading the control sees the new range and position. A change of
  // range alone, with the position unmoved, raises nothing.
  if (Moved) {
    Change();
  }
}

void TScrollBar::SetPageSize(int Value) {
  if (ComponentState().Contains(csLoading)) {
    FPageSize = Value;
    return;
  }
  // The range includes both ends, so 0 to 100 allows pages up to 101. A page of 0 means no page,
  // and the position may then reach FMax.
  if (Value < 0 || Value > FMax - FMin + 1) {
    throw EInvalidOperation("Scrollbar property out of range");
  }
  FPageSize = Value;
  // A larger page lowers the last position, so the current one is clamped again and OnChange
  // follows if it moved.
  SetParams(FPosition, FMin, FMax);
  UpdateBar();
}

void TScrollBar::Loaded() {
  TWinControl::Loaded();
  // The page is set aside so that the range is checked first and the page is then measured against
  // a valid range. With Max 100, Position 95 and PageSize 10, SetParams keeps 95 and SetPageSize
  // then moves it to 91.
  const int Page = FPageSize;
  FPageSize = 0;
  SetParams(FPosition, FMin, FMax);
  SetPageSize(Page);
}

void TScrollBar::Change() {
  if (OnChange) {
    OnChange(this);
  }
}

// ScrollPos is a reference: a handler may change it, and DoScroll sets whatever value it leaves.
void TScrollBar::Scroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (OnScroll) {
    OnScroll(this, ScrollCode, ScrollPos);
  }
}

void TScrollBar::DoScroll(int Code, WPARAM WParam) {
  int Pos = FPosition;
  // Stands for SB_ENDSCROLL, which leaves Pos as it is but still reaches OnScroll, so a handler
  // learns that the scrolling is over.
  TScrollCode ScrollCode = scEndScroll;
  switch (Code) {
    case SB_LINEUP: ScrollCode = scLineUp; Pos -= SmallChange; break;
    case SB_LINEDOWN: ScrollCode = scLineDown; Pos += SmallChange; break;
    case SB_PAGEUP: ScrollCode = scPageUp; Pos -= LargeChange; break;
    case SB_PAGEDOWN: ScrollCode = scPageDown; Pos += LargeChange; break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: {
      // The message carries 16 bits of the position; the bar's track position, when it matches them, has all.
      ScrollCode = Code == SB_THUMBTRACK ? scTrack : scPosition;
      // Read as signed because the range may be negative: 0xFFFB is -5. A position of 40000 would
      // come out as -25536 here, but its low 16 bits match nTrackPos, so the full 40000 is taken
      // below.
      Pos = static_cast<SHORT>(HIWORD(WParam));
      SCROLLINFO Info;
      Info.fMask = SIF_TRACKPOS;
      if (GetScrollInfo(Handle(), Bar(), &Info) && static_cast<WORD>(Info.nTrackPos) == HIWORD(WParam)) {
        Pos = Info.nTrackPos;
      }
      break;
    }
    case SB_TOP: ScrollCode = scTop; Pos = FMin; break;
    case SB_BOTTOM: ScrollCode = scBottom; Pos = FMax; break;
    case SB_ENDSCROLL: break;
    // An unknown code raises no event and moves nothing.
    default: return;
  }
  // Pos is not clamped yet, so a handler can see a value beyond the range, such as -1 after a line
  // up from 0.
  Scroll(ScrollCode, Pos);
  SetPosition(Pos);
}

void TScrollBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_HSCROLL: case WM_VSCROLL: case CN_HSCROLL: case CN_VSCROLL:
      DoScroll(LOWORD(Message.WParam), Message.WParam);
      Message.Result = 0;
      return;
    default: break;
  }
  TWinControl::Dispatch(Message);
}

void TScrollBar::Publish(TMetaClass& Meta) {
  TPublisher<TScrollBar> P(Meta);
  // Published again with the defaults this control's constructor gives, so layouts leave them out.
  P.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::TabStop).Default(true);
  P.Property("Kind", &TScrollBar::Kind, &TScrollBar::SetKind).Default(sbHorizontal);
  P.Property("LargeChange", &TScrollBar::LargeChange, &TScrollBar::LargeChange).Default(1);
  P.Property("Max", &TScrollBar::Max, &TScrollBar::SetMax).Default(100);
  P.Property("Min", &TScrollBar::Min, &TScrollBar::SetMin).Default(0);
  P.Property("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize).Default(0);
  P.Property("Position", &TScrollBar::Position, &TScrollBar::SetPosition).Default(0);
  P.Property("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SmallChange).Default(1);
  P.Property("OnChange", &TScrollBar::OnChange, &TScrollBar::OnChange);
  P.Property("OnScroll", &TScrollBar::OnScroll, &TScrollBar::OnScroll);
}

// ---- TScrollBox -------------------------------------------------------------------------------------------------

Z_IMPLEMENT_CLASS_PUBLISHED(TControlScrollBar, TPersistent, TControlScrollBar::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TScrollBox, TWinControl, TScrollBox::Publish)

int TControlScrollBar::MaxPosition() const {
  // The furthest offset that still fills the client area: a range of 500 in a width of 185 gives
  // 315. A hidden bar gives 0, so its direction cannot stay scrolled.
  const int Extent = FKind == sbHorizontal ? FControl->ClientWidth() : FControl->ClientHeight();
  return FVisible ? std::max(0, FRange - Extent) : 0;
}

void TControlScrollBar::SetRange(int Value) {
  // With AutoScroll on, the update that follows replaces this value with the extent of the
  // controls, unless the box is loading or already updating.
  FRange = std::max(0, Value);
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetPosition(int Value) {
  if (FControl->ComponentState().Contains(csLoading)) {
    FPosition = Value;
    return;
  }
  Value = std::clamp(Value, 0, MaxPosition());
  if (Value != FPosition) {
    // The contents move against the position: going from 0 to 30 gives -30, which shifts the
    // controls 30 pixels left or up.
    const int Delta = FPosition - Value;
    FPosition = Value;
    FControl->ScrollContents(FKind == sbHorizontal ? Delta : 0, FKind == sbVertical ? Delta : 0);
  }
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool Value) {
  FVisible = Value;
  // Hiding a scrolled bar brings its limit down to 0, and the update then scrolls the contents
  // back.
  FControl->UpdateScrollBars();
}

void TControlScrollBar::Publish(TMetaClass& Meta) {
  TPublisher<TControlScrollBar> P(Meta);
  P.Property("Increment", &TControlScrollBar::Increment, &TControlScrollBar::Increment).Default(8);
  P.Property("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange).Default(0);
  P.Property("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition).Default(0);
  P.Property("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible).Default(true);
}

TScrollBox::TScrollBox(TComponent* AOwner)
    : TWinControl(AOwner), FHorz(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVert(std::make_unique<TControlScrollBar>(this, sbVertical)) {
  ControlStyle.Include(csAcceptsControls);
  SetBounds(0, 0, 185, 41);
}

TScrollBox::~TScrollBox() = default;

void TScrollBox::SetHorzScrollBar(TControlScrollBar* Value) {
  // Copies the settings; the box keeps its own bar object. FVisible is written directly to save an
  // update, and range comes before position because the position is clamped against it.
  FHorz->Increment = Value->Increment;
  FHorz->FVisible = Value->Visible();
  FHorz->SetRange(Value->Range());
  FHorz->SetPosition(Value->Position());
}

void TScrollBox::SetVertScrollBar(TControlScrollBar* Value) {
  FVert->Increment = Value->Increment;
  FVert->FVisible = Value->Visible();
  FVert->SetRange(Value->Range());
  FVert->SetPosition(Value->Position());
}

void TScrollBox::SetAutoScroll(bool Value) {
  // Switching it off keeps the last computed range until SetRange gives another.
  FAutoScroll = Value;
  UpdateScrollBars();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style |= WS_HSCROLL | WS_VSCROLL;
  AddBorder(Params);
}

void TScrollBox::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateScrollBars();
}

void TScrollBox::Loaded() {
  TWinControl::Loaded();
  // Positions read from the form file: the controls were laid out unscrolled.
  const int X = FHorz->FPosition;
  const int Y = FVert->FPosition;
  // SetPosition moves the controls by the difference from the current position, so starting from
  // the loaded value would move nothing. Zero also makes CalcAutoRange measure the unscrolled
  // layout.
  FHorz->FPosition = 0;
  FVert->FPosition = 0;
  UpdateScrollBars();
  FHorz->SetPosition(X);
  FVert->SetPosition(Y);
}

void TScrollBox::ScrollContents(int Dx, int Dy) {
  // Makes UpdateScrollBars return at once if moving a child leads back to it; an automatic range
  // taken halfway would mix moved and unmoved controls.
  FUpdating = true;
  for (int I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    C->SetBounds(C->Left() + Dx, C->Top() + Dy, C->Width(), C->Height());
  }
  FUpdating = false;
}

void TScrollBox::CalcAutoRange() {
  int Right = 0;
  int Bottom = 0;
  for (int I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    if (C->Visible()) {
      // Adding the position undoes the scrolling: a control at 170, 100 wide, in a box scrolled by
      // 30 ends at 300. Hidden controls don't count, and an empty box gets a range of 0.
      Right = std::max(Right, C->Left() + C->Width() + FHorz->FPosition);
      Bottom = std::max(Bottom, C->Top() + C->Height() + FVert->FPosition);
    }
  }
  FHorz->FRange = Right;
  FVert->FRange = Bottom;
}

void TScrollBox::UpdateScrollBars() {
  if (FUpdating || ComponentState().Contains(csLoading)) {
    return;
  }
  FUpdating = true;
  if (FAutoScroll) {
    CalcAutoRange();
  }
  // Twice: a bar appearing narrows the client area the other bar's page depends on.
  for (int Pass = 0; Pass < 2 && HandleAllocated(); ++Pass) {
    for (TControlScrollBar* B : {FHorz.get(), FVert.get()}) {
      SCROLLINFO Info;
      Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      Info.nMin = 0;
      // nMax is inclusive, hence the minus one: range 300 and width 185 give nMax 299 and page
      // 185, ending at 115 just as MaxPosition does. A hidden or empty bar gets 0 with a page of
      // 1, which leaves nothing to scroll, so the platform hides it.
      Info.nMax = B->FVisible ? std::max(B->FRange - 1, 0) : 0;
      const int Extent = B->FKind == sbHorizontal ? ClientWidth() : ClientHeight();
      Info.nPage = static_cast<UINT>(B->FVisible && B->FRange > 0 ? std::max(Extent, 1) : 1);
      Info.nPos = B->FPosition;
      SetScrollInfo(Handle(), B->FKind == sbHorizontal ? SB_HORZ : SB_VERT, &Info, TRUE);
    }
  }
  FUpdating = false;
  // A grown client area may leave a position beyond its end.
  for (TControlScrollBar* B : {FHorz.get(), FVert.get()}) {
    // Runs after FUpdating is cleared, because SetPosition has to move the controls and update the
    // bars again. That nested call ends once the position is within its limit.
    if (B->FPosition > B->MaxPosition()) {
      B->SetPosition(B->MaxPosition());
    }
  }
}

void TScrollBox::ScrollInView(TControl* Control) {
  // Only direct children qualify, since Left and Top are relative to the parent.
  if (!Control || Control->Parent() != this) {
    return;
  }
  auto Into = [](TControlScrollBar& B, int Start, int Size, int Extent) {
    if (Start < 0) {
      B.SetPosition(B.Position() + Start);
    } else if (Start + Size > Extent) {
      // Scrolls just far enough to show the far edge: start 170, size 50, extent 185 moves by 35.
      // A control larger than the view, say start 20 and size 300, moves by 20 so that its near
      // edge stays visible.
      B.SetPosition(B.Position() + std::min(Start, Start + Size - Extent));
    }
  };
  Into(*FHorz, Control->Left(), Control->Width(), ClientWidth());
  Into(*FVert, Control->Top(), Control->Height(), ClientHeight());
}

void TScrollBox::ScrollMessage(TControlScrollBar& Bar, int Code, WPARAM WParam) {
  const int Page = Bar.FKind == sbHorizontal ? ClientWidth() : ClientHeight();
  int Pos = Bar.Position();
  switch (Code) {
    case SB_LINEUP: Pos -= Bar.Increment; break;
    case SB_LINEDOWN: Pos += Bar.Increment; break;
    case SB_PAGEUP: Pos -= Page; break;
    case SB_PAGEDOWN: Pos += Page; break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: {
      // Unsigned, unlike in TScrollBar, because positions here start at 0.
      Pos = HIWORD(WParam);
      SCROLLINFO Info;
      Info.fMask = SIF_TRACKPOS;
      if (GetScrollInfo(Handle(), Bar.FKind == sbHorizontal ? SB_HORZ : SB_VERT, &Info) &&
          static_cast<WORD>(Info.nTrackPos) == HIWORD(WParam)) {
        Pos = Info.nTrackPos;
      }
      break;
    }
    case SB_TOP: Pos = 0; break;
    case SB_BOTTOM: Pos = Bar.MaxPosition(); break;
    default: return;
  }
  // SetPosition clamps, so the steps above may overshoot either end.
  Bar.SetPosition(Pos);
}

void TScrollBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_HSCROLL: ScrollMessage(*FHorz, LOWORD(Message.WParam), Message.WParam); Message.Result = 0; return;
    case WM_VSCROLL: ScrollMessage(*FVert, LOWORD(Message.WParam), Message.WParam); Message.Result = 0; return;
    default: break;
  }
  // The inherited handling goes first, so the new size or list of controls is in place when the
  // bars are worked out.
  TWinControl::Dispatch(Message);
  switch (Message.Msg) {
    case WM_SIZE: case CM_CONTROLCHANGE: case CM_CONTROLLISTCHANGE: UpdateScrollBars(); break;
    default: break;
  }
}

void TScrollBox::Publish(TMetaClass& Meta) {
  TPublisher<TScrollBox> P(Meta);
  P.Property("AutoScroll", &TScrollBox::AutoScroll, &TScrollBox::SetAutoScroll).Default(true);
  P.Property("HorzScrollBar", &TScrollBox::HorzScrollBar, &TScrollBox::SetHorzScrollBar);
  P.Property("VertScrollBar", &TScrollBox::VertScrollBar, &TScrollBox::SetVertScrollBar);
}
