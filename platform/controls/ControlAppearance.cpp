// How controls look: colour and font (own or the parent's), the canvas of self-painting controls, and the type
// records that let layouts name colours and cursors.
#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Controls.h"
#include "platform/rtl/ScopeGuard.h"

#include <iterator>

namespace {

// Both conversions below read this one table, so a row added here works for reading and for
// writing a cursor name.
const TIdentMapEntry CursorNames[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},         {crArrow, "crArrow"},       {crCross, "crCross"},
    {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"},     {crSizeNWSE, "crSizeNWSE"},
    {crSizeWE, "crSizeWE"},       {crUpArrow, "crUpArrow"},   {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},     {crMultiDrag, "crMultiDrag"},
    {crSQLWait, "crSQLWait"},     {crNo, "crNo"},             {crAppStart, "crAppStart"}, {crHelp, "crHelp"},
    {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"},   {crSize, "crSize"}};

bool IdentToCursor(const std::string& Ident, int& Value) {
  return IdentToInt(Ident, Value, CursorNames, static_cast<int>(std::size(CursorNames)));
}

bool CursorToIdent(int Value, std::string& Ident) {
  return IntToIdent(Value, Ident, CursorNames, static_cast<int>(std::size(CursorNames)));
}

}  // namespace

// The record is static because its address is registered and handed out, so it must outlive the
// call. The lambda runs only when Info is first initialised, which keeps the registration to a
// single time. The range is that of a signed 16-bit number.
PTypeInfo TypeInfoCursor() {
  static const TTypeInfo* Info = [] {
    static const TTypeInfo I = MakeOrdTypeInfo(tkInteger, "TCursor", otSLong, -32768, 32767);
    RegisterIntegerConsts(&I, &IdentToCursor, &CursorToIdent);
    return &I;
  }();
  return Info;
}

// ---- Colour and font --------------------------------------------------------------------------------------------

void TControl::SetColor(TColor Value) {
  // Setting a colour makes it the control's own, even when it equals the present one. The flag is
  // cleared before the message goes out, so a handler already sees the final state.
  if (FColor != Value) {
    FColor = Value;
    FParentColor = false;
    Perform(CM_COLORCHANGED, 0, 0);
  } else {
    FParentColor = false;
  }
}

// Turning this on takes the parent's colour at once; turning it off leaves the present colour as
// it is.
void TControl::SetParentColor(bool Value) {
  if (FParentColor != Value) {
    FParentColor = Value;
    if (Value) {
      TakeParentColor();
    }
  }
}

// FColor is written directly because SetColor would clear FParentColor and cut the tie to the
// parent. Without a parent, or with an equal colour, no message is sent.
void TControl::TakeParentColor() {
  if (FParentColor && FParent && FParent->Color() != FColor) {
    FColor = FParent->Color();
    Perform(CM_COLORCHANGED, 0, 0);
  }
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont != Value) {
    FParentFont = Value;
    if (Value) {
      TakeParentFont();
    }
  }
}

void TControl::TakeParentFont() {
  if (FParentFont && FParent) {
    // While this is set, FontChanged knows that the new font comes from the parent and leaves
    // FParentFont on. The guard resets it even if Assign throws.
    FTakingParentFont = true;
    const TScopeGuard Taken([this] { FTakingParentFont = false; });
    FFont->Assign(FParent->Font());
  }
}

// A font change from anywhere but TakeParentFont makes the font the control's own. CM_FONTCHANGED
// goes out in both cases.
void TControl::FontChanged() {
  if (!FTakingParentFont) {
    FParentFont = false;
  }
  Perform(CM_FONTCHANGED, 0, 0);
}

// ---- Hints, reading order and the 3D look -----------------------------------------------------------------------

void TControl::SetShowHint(bool Value) {
  // An explicit value ends the following of the parent, even when the value itself stays the same
  // and no message is sent.
  FParentShowHint = false;
  if (FShowHint != Value) {
    FShowHint = Value;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
  }
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint != Value) {
    FParentShowHint = Value;
    if (Value) {
      TakeParentShowHint();
    }
  }
}

void TControl::TakeParentShowHint() {
  if (FParentShowHint && FParent && FParent->ShowHint() != FShowHint) {
    // The field is set directly, since SetShowHint would switch FParentShowHint off. The reading
    // order and the 3D look below take the parent's value in the same way.
    FShowHint = FParent->ShowHint();
    Perform(CM_SHOWHINTCHANGED, 0, 0);
  }
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  FParentBiDiMode = false;
  if (FBiDiMode != Value) {
    FBiDiMode = Value;
    Perform(CM_BIDIMODECHANGED, 0, 0);
  }
}

void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode != Value) {
    FParentBiDiMode = Value;
    if (Value) {
      TakeParentBiDiMode();
    }
  }
}

void TControl::TakeParentBiDiMode() {
  if (FParentBiDiMode && FParent && FParent->BiDiMode() != FBiDiMode) {
    FBiDiMode = FParent->BiDiMode();
    Perform(CM_BIDIMODECHANGED, 0, 0);
  }
}

void TWinControl::SetCtl3D(bool Value) {
  FParentCtl3D = false;
  if (FCtl3D != Value) {
    FCtl3D = Value;
    Perform(CM_CTL3DCHANGED, 0, 0);
  }
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (FParentCtl3D != Value) {
    FParentCtl3D = Value;
    if (Value) {
      TakeParentCtl3D();
    }
  }
}

void TWinControl::TakeParentCtl3D() {
  if (FParentCtl3D && FParent && FParent->Ctl3D() != FCtl3D) {
    FCtl3D = FParent->Ctl3D();
    Perform(CM_CTL3DCHANGED, 0, 0);
  }
}

// The two borders exclude each other: the sunken edge is an extended style, the plain line an
// ordinary one.
void TWinControl::AddBorder(TCreateParams& Params) const {
  if (FCtl3D) {
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  } else {
    Params.Style |= WS_BORDER;
  }
}

void TWinControl::ApplyBorderStyles() {
  if (!FHandle) {
    return;
  }
  // CreateParams is run again to learn which border a new window would get. Only the border bits
  // are then copied to the existing window, so it need not be created again and its other styles
  // stay.
  TCreateParams Params;
  CreateParams(Params);
  const auto Style = static_cast<DWORD>(GetWindowLong(FHandle, GWL_STYLE));
  const auto ExStyle = static_cast<DWORD>(GetWindowLong(FHandle, GWL_EXSTYLE));
  // WS_BORDER is part of a caption: a window with one keeps it.
  const DWORD BorderBit = (Style & WS_CAPTION) == WS_CAPTION ? 0 : WS_BORDER;
  // The old bit is cleared and the wanted one put in. With a caption BorderBit is 0, so both masks
  // leave the style untouched.
  const DWORD NewStyle = (Style & ~BorderBit) | (Params.Style & BorderBit);
  const DWORD NewExStyle = (ExStyle & ~WS_EX_CLIENTEDGE) | (Params.ExStyle & WS_EX_CLIENTEDGE);
  // With nothing changed, the window is spared a new frame and a full redraw.
  if (NewStyle == Style && NewExStyle == ExStyle) {
    return;
  }
  SetWindowLong(FHandle, GWL_STYLE, static_cast<LONG>(NewStyle));
  SetWindowLong(FHandle, GWL_EXSTYLE, static_cast<LONG>(NewExStyle));
  // The client area follows the new frame, and the whole window (frame included) is drawn again.
  SetWindowPos(FHandle, 0, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- TCustomControl ---------------------------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}

void TCustomControl::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_PAINT) {
    TWinControl::Dispatch(Message);
    return;
  }
  PAINTSTRUCT Ps;
  // A nonzero WParam is a context supplied by the sender. BeginPaint is then not called, and the
  // guard below must not call EndPaint either.
  HDC DC = Message.WParam ? static_cast<HDC>(Message.WParam) : BeginPaint(FHandle, &Ps);
  FCanvas->Lock();
  // The guard also runs when Paint throws. Its order matters: the canvas lets go of the context
  // before EndPaint releases it, and the lock is given up only after the handle is cleared.
  const TScopeGuard Painted([this, &Message, &Ps] {
    ControlState.Exclude(csCustomPaint);
    FCanvas->SetHandle(0);
    FCanvas->Unlock();
    if (!Message.WParam) {
      EndPaint(FHandle, &Ps);
    }
  });
  FCanvas->SetHandle(DC);
  // Font and brush are set for each painting, so Paint starts from the control's present look and
  // not from what the last painting left behind.
  FCanvas->SetFont(Font());
  FCanvas->Brush()->SetColor(Color());
  ControlState.Include(csCustomPaint);
  Paint();
  // The graphic controls on top draw with their own canvases into the same context.
  PaintControls(DC, nullptr);
}

// A control that draws itself overrides this, as the tree view does; the base draws nothing of its
// own and leaves it to the OnPaint handler, if there is one.
void TCustomControl::Paint() {
  if (OnPaint) {
    OnPaint(this);
  }
}
