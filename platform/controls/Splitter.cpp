// TSplitter: finding the control beside the bar, the drag with its inverted line, and applying the new size.
#include "platform/controls/Splitter.h"

#include "platform/classes/TypInfoImpl.h"
#include "platform/controls/Forms.h"
#include "platform/win/WinGdi.h"

// Turns a mouse drag into a new size for the aligned control beside the bar. FControl is the
// state: null when idle, set from the press until the drag ends. MouseDown finds the control,
// works out the limits, takes a DC on the parent and hooks the active control's key handler;
// MouseMove refreshes FNewSize and FSplit; MouseUp applies FNewSize and lets StopSizing undo the
// set-up. The line is drawn by inversion, so each DrawLine must be matched by another with the
// same FSplit before anything moves.
Z_IMPLEMENT_CLASS_PUBLISHED(TSplitter, TGraphicControl, TSplitter::Publish)

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  FAlign = alLeft;
  FWidth = 3;
  FHeight = 100;
  Cursor = crHSplit;
  FColor = clBtnFace;
}

// Ends a running drag first, so that the DC is given back and the key handler holding a pointer to
// this splitter does not outlive it.
void TSplitter::BeforeDestruction() {
  StopSizing();
  TGraphicControl::BeforeDestruction();
}

// The defaults must agree with the initial values of the fields: a property at its default is left
// out of layouts and so comes back with whatever the constructor gave.
void TSplitter::Publish(TMetaClass& Meta) {
  TPublisher<TSplitter> P(Meta);
  P.Property("AutoSnap", &TSplitter::AutoSnap, &TSplitter::AutoSnap).Default(true);
  P.Property("Beveled", &TSplitter::Beveled, &TSplitter::Beveled).Default(false);
  P.Property("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30);
  P.Property("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::ResizeStyle).Default(rsPattern);
  P.Property("OnCanResize", &TSplitter::OnCanResize, &TSplitter::OnCanResize);
  P.Property("OnMoved", &TSplitter::OnMoved, &TSplitter::OnMoved);
}

void TSplitter::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The bar's own cursor follows its direction (a cursor the program chose stays).
  if (Cursor == crHSplit || Cursor == crVSplit) {
    Cursor = (FAlign == alTop || FAlign == alBottom) ? crVSplit : crHSplit;
  }
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Probes a single point one pixel outside the bar's leading or trailing side. With alLeft and the
// bar at Left 100 it tests X 99, which a control spanning 0 to 100 contains because the right
// bound is exclusive.
TControl* TSplitter::FindResizeControl() {
  if (!FParent) {
    return nullptr;
  }
  TPoint P{FLeft, FTop};
  switch (FAlign) {
    case alLeft: --P.X; break;
    case alRight: P.X += FWidth; break;
    case alTop: --P.Y; break;
    case alBottom: P.Y += FHeight; break;
    default: return nullptr;
  }
  bool Leading = FAlign == alLeft || FAlign == alTop;
  for (int I = 0; I < FParent->ControlCount(); ++I) {
    TControl* C = FParent->Controls(I);
    if (C == this || !C->Visible() || !C->Enabled()) {
      continue;
    }
    TRect R = C->BoundsRect();
    // A control collapsed to nothing still counts when it lies right beside the bar.
    if (R.Width() == 0) {
      Leading ? --R.Left : ++R.Right;
    }
    if (R.Height() == 0) {
      Leading ? --R.Top : ++R.Bottom;
    }
    if (P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom) {
      return C;
    }
  }
  return nullptr;
}

bool TSplitter::CanResize(int& NewSize) {
  bool Accept = true;
  if (OnCanResize) {
    OnCanResize(this, NewSize, Accept);
  }
  return Accept;
}

// The snap comes after the handler, so it judges the size the handler left. CalcSplitSize has
// already raised small sizes to FMinSize, which is why the test includes equality: with a minimum
// of 30, a raw 12 arrives as 30 and becomes 0, while 31 stays.
bool TSplitter::DoCanResize(int& NewSize) {
  bool Result = CanResize(NewSize);
  if (Result && NewSize <= FMinSize && AutoSnap) {
    NewSize = 0;
  }
  return Result;
}

void TSplitter::CalcSplitSize(int X, int Y, int& NewSize, int& Split) {
  bool Horizontal = FAlign == alLeft || FAlign == alRight;
  Split = Horizontal ? X - FDownPos.X : Y - FDownPos.Y;
  int S = 0;
  switch (FAlign) {
    case alLeft: S = FControl->Width() + Split; break;
    case alRight: S = FControl->Width() - Split; break;
    case alTop: S = FControl->Height() + Split; break;
    case alBottom: S = FControl->Height() - Split; break;
    default: break;
  }
  // With alLeft, width 100, minimum 30 and Split -90, S is 10 and NewSize 30; Split grows by 20 to
  // -70, where the edge of a 30 wide control lies. For alRight and alBottom the sign is reversed,
  // since there a positive Split shrinks the control.
  NewSize = S < FMinSize ? FMinSize : (S > FMaxSize ? FMaxSize : S);
  if (S != NewSize) {
    // Keep the line where the clamped size puts the edge.
    Split += (FAlign == alRight || FAlign == alBottom) ? S - NewSize : NewSize - S;
  }
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  // A second press during a drag is ignored, which keeps the saved key handler and the DC from
  // being overwritten.
  if (Button != mbLeft || FControl) {
    return;
  }
  FControl = FindResizeControl();
  if (!FControl) {
    return;
  }
  // Notification must hear of the control's removal in mid-drag, or FControl would be left
  // dangling.
  FreeNotification(FControl);
  FDownPos = Point(X, Y);
  // The most the control may take: what the other controls aligned the same way leave, keeping MinSize for
  // the rest.
  bool Horizontal = FAlign == alLeft || FAlign == alRight;
  // With a client width of 400, a minimum of 30, this bar 3 wide, the dragged control 100 and
  // another side control 50, the loop leaves 217; adding the dragged control's own 100 back gives
  // 317, and 30 remain for the rest.
  FMaxSize = (Horizontal ? FParent->ClientWidth() : FParent->ClientHeight()) - FMinSize;
  for (int I = 0; I < FParent->ControlCount(); ++I) {
    TControl* C = FParent->Controls(I);
    if (!C->Visible()) {
      continue;
    }
    if (Horizontal && (C->Align() == alLeft || C->Align() == alRight)) {
      FMaxSize -= C->Width();
    } else if (!Horizontal && (C->Align() == alTop || C->Align() == alBottom)) {
      FMaxSize -= C->Height();
    }
  }
  FMaxSize += Horizontal ? FControl->Width() : FControl->Height();
  // The offset is zero here, so FNewSize starts as the present size within the limits, and a
  // release without a move has a valid value to apply.
  CalcSplitSize(X, Y, FNewSize, FSplit);
  AllocateLineDC();
  if (auto* Form = GetParentForm(this)) {
    if (TWinControl* Active = Form->ActiveControl()) {
      FActiveControl = Active;
      FreeNotification(Active);
      // The old handler is kept so that FocusKeyDown can pass other keys on and StopSizing can put
      // it back.
      FOldKeyDown = Active->OnKeyDown;
      Active->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState S) { FocusKeyDown(Sender, Key, S); };
    }
  }
  if (ResizeStyle == rsLine || ResizeStyle == rsPattern) {
    DrawLine();
  }
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FControl) {
    return;
  }
  int NewSize = 0, Split = 0;
  CalcSplitSize(X, Y, NewSize, Split);
  // A refused size leaves FNewSize and FSplit alone, so the release applies the last accepted one.
  if (!DoCanResize(NewSize)) {
    return;
  }
  bool Line = ResizeStyle == rsLine || ResizeStyle == rsPattern;
  if (Line) {
    // Erases the line at the old FSplit; this has to come before FSplit changes.
    DrawLine();
  }
  FNewSize = NewSize;
  FSplit = Split;
  if (ResizeStyle == rsUpdate) {
    UpdateControlSize();
  }
  if (Line) {
    DrawLine();
  }
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FControl) {
    return;
  }
  // The line is erased before the resize, while the pixels beneath it are still the ones it
  // inverted.
  if (FLineVisible) {
    DrawLine();
  }
  UpdateControlSize();
  StopSizing();
}

// Applies the size the drag reached. Compared with the control's size now (not with the last drag's), so a
// size changed elsewhere in between is still put right and a drag that changes nothing reports no move.
void TSplitter::UpdateControlSize() {
  bool Horizontal = FAlign == alLeft || FAlign == alRight;
  int Old = Horizontal ? FControl->Width() : FControl->Height();
  if (FNewSize == Old) {
    return;
  }
  switch (FAlign) {
    case alLeft: FControl->SetWidth(FNewSize); break;
    case alTop: FControl->SetHeight(FNewSize); break;
    case alRight:
      // Left and width change together so that the right edge stays: Left 300 and width 100 become
      // 250 and 150. Alignment is held off meanwhile, and each DisableAlign needs its EnableAlign.
      FParent->DisableAlign();
      FControl->SetBounds(FControl->Left() + FControl->Width() - FNewSize, FControl->Top(), FNewSize,
                          FControl->Height());
      FParent->EnableAlign();
      break;
    case alBottom:
      FParent->DisableAlign();
      FControl->SetBounds(FControl->Left(), FControl->Top() + FControl->Height() - FNewSize, FControl->Width(),
                          FNewSize);
      FParent->EnableAlign();
      break;
    default: break;
  }
  FParent->Update();
  if (OnMoved) {
    OnMoved(this);
  }
}

void TSplitter::AllocateLineDC() {
  if (ResizeStyle != rsLine && ResizeStyle != rsPattern) {
    return;
  }
  FLineWnd = FParent->Handle();
  // Child windows are not clipped out, so the line can cross them.
  FLineDC = GetDCEx(FLineWnd, 0, DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
  if (ResizeStyle == rsPattern) {
    // A halftone: every other pixel, shifted by one on each row.
    static const WORD Bits[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP Pattern = CreateBitmap(8, 8, 1, 1, Bits);
    FBrush = CreatePatternBrush(Pattern);
    // The brush keeps its own copy of the pattern, so the bitmap can go at once.
    DeleteObject(Pattern);
    FPrevBrush = SelectObject(FLineDC, FBrush);
  } else {
    FPrevBrush = SelectObject(FLineDC, GetStockObject(WHITE_BRUSH));
  }
}

void TSplitter::ReleaseLineDC() {
  if (!FLineDC) {
    return;
  }
  // The former brush goes back first, because a brush still selected into a DC must not be
  // deleted. FBrush stays 0 for the stock brush, which is not ours to delete.
  SelectObject(FLineDC, FPrevBrush);
  ReleaseDC(FLineWnd, FLineDC);
  FLineDC = 0;
  FLineWnd = 0;
  if (FBrush) {
    DeleteObject(FBrush);
    FBrush = 0;
  }
}

void TSplitter::DrawLine() {
  if (!FLineDC) {
    return;
  }
  FLineVisible = !FLineVisible;
  TPoint P{FLeft, FTop};
  if (FAlign == alLeft || FAlign == alRight) {
    P.X = FLeft + FSplit;
  } else {
    P.Y = FTop + FSplit;
  }
  // PATINVERT combines brush and screen by XOR, so a second call at the same place restores the
  // pixels.
  PatBlt(FLineDC, P.X, P.Y, FWidth, FHeight, PATINVERT);
}

void TSplitter::StopSizing() {
  if (!FControl) {
    return;
  }
  if (FLineVisible) {
    DrawLine();
  }
  TControl* Control = FControl;
  FControl = nullptr;
  // When the resized control is also the active one, its notification is removed once, below,
  // after its handler is back.
  if (Control != FActiveControl) {
    RemoveFreeNotification(Control);
  }
  ReleaseLineDC();
  if (FActiveControl) {
    FActiveControl->OnKeyDown = std::move(FOldKeyDown);
    FOldKeyDown = nullptr;
    RemoveFreeNotification(FActiveControl);
    FActiveControl = nullptr;
  }
}

// Escape ends the drag without applying FNewSize; sizes already applied by rsUpdate stay.
void TSplitter::FocusKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    StopSizing();
  } else if (FOldKeyDown) {
    FOldKeyDown(Sender, Key, Shift);
  }
}

void TSplitter::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation != opRemove) {
    return;
  }
  // Handled before FControl: if one component is both, the clean-up below must no longer touch its
  // handler.
  if (AComponent == FActiveControl) {
    FActiveControl = nullptr;  // its handler goes with it
    FOldKeyDown = nullptr;
  }
  if (AComponent == FControl) {
    if (FLineVisible) {
      DrawLine();
    }
    FControl = nullptr;
    ReleaseLineDC();
    if (FActiveControl) {
      FActiveControl->OnKeyDown = std::move(FOldKeyDown);
      FOldKeyDown = nullptr;
      RemoveFreeNotification(FActiveControl);
      FActiveControl = nullptr;
    }
  }
}

void TSplitter::Paint() {
  TRect R = ClientRect();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(R);
  if (Beveled) {
    DrawEdge(Canvas()->Handle(), &R, BDR_RAISEDINNER, BF_RECT);
  }
}
