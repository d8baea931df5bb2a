// The floating frame: its own border, caption and close button in each look, the clicks on them (move, size,
// close, dock back) and its activation tied to the form it belongs to.
#include "toolbars/Tb2dockable.h"

#include "platform/win/WinGdi.h"
#include "platform/win/SystemParams.h"
#include "toolbars/Tb2common.h"
#include "toolbars/Tb2imagelist.h"
#include "toolbars/Tbskins.h"

#include <algorithm>

namespace {

// The close cross of the floating caption: 8 by 7 pixels.
void DrawCaptionCloseGlyph(HDC DC, const TRect& Area, COLORREF C) {
  static const char* const Rows[7] = {"XX....XX", ".XX..XX.", "..XXXX..", "...XX...",
                                      "..XXXX..", ".XX..XX.", "XX....XX"};
  // Centres the cross in Area; an odd pixel left over falls to the right or bottom. An area of 10
  // by 9 gives offsets of (10 - 8) / 2 = 1 and (9 - 7) / 2 = 1.
  const int X0 = Area.Left + (Area.Width() - 8) / 2;
  const int Y0 = Area.Top + (Area.Height() - 7) / 2;
  for (int Y = 0; Y < 7; ++Y) {
    for (int X = 0; X < 8; ++X) {
      if (Rows[Y][X] == 'X') {
        SetPixel(DC, X0 + X, Y0 + Y, C);
      }
    }
  }
}

// The system's small-caption font, in which skinned floating captions with the skin's ParentFont are drawn; every
// frame refreshes it when it recalculates its non-client area, so that it follows the desktop's settings.
void ReadSmallCaptionFont(TFont* Font) {
  NONCLIENTMETRICS M;
  // When the query fails the font keeps the handle it had, so a caption can still be drawn.
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &M, 0)) {
    Font->SetHandle(CreateFontIndirect(&M.lfSmCaptionFont));
  }
}

// Created on the first call and then kept. Later refreshes change the handle inside this one
// object, so the pointer stays the same.
TFont* SmallCaptionFont() {
  static TFont* Font = [] {
    auto* F = new TFont();
    ReadSmallCaptionFont(F);
    return F;
  }();
  return Font;
}

void RefreshSmallCaptionFont() { ReadSmallCaptionFont(SmallCaptionFont()); }

// Posted to a frame that must hand on the activation it was just given.
constexpr UINT WM_TB2K_PASSACTIVATION = WM_USER + 0x7B1;

// The first visible, enabled top-level window of this thread other than Except; 0 when none.
HWND OtherShownWindow(HWND Except) {
  // Carries the excluded window into the callback and the result out of it, since
  // EnumThreadWindows passes on nothing but one LPARAM.
  struct TSearch {
    HWND Except;
    HWND Found;
  } Search{Except, 0};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND Wnd, LPARAM Param) -> BOOL {
        auto* S = reinterpret_cast<TSearch*>(Param);
        if (Wnd != S->Except && IsWindowVisible(Wnd) && IsWindowEnabled(Wnd)) {
          S->Found = Wnd;
          // FALSE ends the enumeration, so the first match is the one kept.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&Search));
  return Search.Found;
}

// Turns a missing window, a missing skin and a skin of type tbsDisabled all into null, so that the
// drawing code picks the system look by testing one pointer.
TTBBaseSkin* EffectiveSkin(TTBCustomDockableWindow* W) {
  TTBBaseSkin* S = W ? W->Skin() : nullptr;
  return S && S->SkinType() != tbsDisabled ? S : nullptr;
}

}  // namespace

int TBSmallCaptionHeight() { return GetSystemMetrics(SM_CYSMCAPTION); }

TTBFloatingWindowParent::TTBFloatingWindowParent(TComponent* AOwner) : TCustomForm(AOwner) {}

void TTBFloatingWindowParent::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Without these class styles a change of size does not invalidate the whole client area.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
  // Style and ExStyle are assigned, not added to, so whatever the inherited call put there is
  // dropped. The thick frame is added just for a resizable window.
  Params.Style = WS_POPUP | WS_BORDER;
  if (FDockableWindow && FDockableWindow->Resizable()) {
    Params.Style |= WS_THICKFRAME;
  }
  Params.ExStyle = WS_EX_TOOLWINDOW;
  if (FParentForm && FParentForm->HandleAllocated()) {
    // For a popup this is the owner: Windows keeps the frame above the form and hides it when the
    // form is minimised. With no form handle the inherited value stands.
    Params.WndParent = FParentForm->Handle();
  }
}

void TTBFloatingWindowParent::SetShouldShow(bool Value) {
  // Both are compared, because the recorded wish and the actual visibility can differ; the early
  // return needs the two to agree with Value.
  if (Value == FShouldShow && Value == Visible()) {
    return;
  }
  FShouldShow = Value;
  if (Value && HandleAllocated()) {
    // Shown without being activated, moved, sized or reordered: the form keeps the focus.
    SetWindowPos(Handle(), 0, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
  }
  // Hiding is done by this call alone. When showing, a frame that has a handle is already on
  // screen by now.
  SetVisible(Value);
}

// The caption strip without the close button, in window coordinates, empty when there is no
// caption. The drawn strip lies one pixel up and left of the one used for hits. With a border of
// 4, a client width of 100, H = 16 and a close button, hits use (4, 4, 89, 19) and drawing uses
// (3, 3, 88, 18).
TRect TTBFloatingWindowParent::CaptionRect(bool ForDrawing) {
  if (!FDockableWindow || !FDockableWindow->ShowCaption()) {
    return Rect(0, 0, 0, 0);
  }
  const int H = TBSmallCaptionHeight();
  const TPoint B = FDockableWindow->GetFloatingBorderSize();
  const int Off = ForDrawing ? 1 : 0;
  TRect R = Rect(B.X - Off, B.Y - Off, B.X - Off + ClientWidth(), B.Y - Off + H - 1);
  if (FDockableWindow->CloseButton()) {
    R.Right -= H - 1;
  }
  return R;
}

// The button's square at the right end of the caption, in window coordinates, empty when there is
// no caption or no button. With the numbers given at CaptionRect, hits use (89, 4, 104, 19), which
// starts exactly where the caption's hit area ends.
TRect TTBFloatingWindowParent::CloseButtonRect(bool ForDrawing) {
  if (!FDockableWindow || !FDockableWindow->ShowCaption() || !FDockableWindow->CloseButton()) {
    return Rect(0, 0, 0, 0);
  }
  const int H = TBSmallCaptionHeight();
  const TPoint B = FDockableWindow->GetFloatingBorderSize();
  const int Off = ForDrawing ? 1 : 0;
  TRect R = Rect(0, B.Y - Off, B.X - Off + ClientWidth(), B.Y - Off + H - 1);
  // The drawn square is one pixel wider than the hit area: (87, 3, 103, 18) in the same example,
  // overlapping the drawn caption by one column. The tbsWindowsXP look then gives up a column on
  // the right.
  R.Left = R.Right - H + (ForDrawing ? 0 : 1);
  TTBBaseSkin* S = EffectiveSkin(FDockableWindow);
  if (ForDrawing && S && S->SkinType() == tbsWindowsXP) {
    --R.Right;
  }
  return R;
}

// Takes a point relative to the window's top left corner. The order decides overlaps: close
// button, then caption, then the sizing borders. A window that cannot be resized answers HTNOWHERE
// on its borders.
LRESULT TTBFloatingWindowParent::HitTest(TPoint P) {
  if (!FDockableWindow) {
    return HTNOWHERE;
  }
  if (FDockableWindow->ShowCaption()) {
    const TRect Close = CloseButtonRect(false);
    if (PointInRect(Close, P)) {
      return HTTBCLOSEBUTTON;
    }
    TRect Caption = CaptionRect(false);
    if (FDockableWindow->CloseButton()) {
      // Gives the caption back the width CaptionRect took off for the button; points on the button
      // itself were answered above.
      Caption.Right = Close.Right;
    }
    if (PointInRect(Caption, P)) {
      return HTTBCAPTION;
    }
  }
  if (!FDockableWindow->Resizable()) {
    return HTNOWHERE;
  }
  const TPoint B = FDockableWindow->GetFloatingBorderSize();
  const int W = Width();
  const int Ht = Height();
  const bool InLeft = P.X >= 0 && P.X < B.X;
  // The right and bottom bands are one pixel thicker than the left and top ones. With W = 108 and
  // a border of 4, the left band is 0 to 3 and the right one 103 to 107.
  const bool InRight = P.X >= W - B.X - 1 && P.X < W;
  const bool InTop = P.Y >= 0 && P.Y < B.Y;
  const bool InBottom = P.Y >= Ht - B.Y - 1 && P.Y < Ht;
  if (FDockableWindow->DockableWindowStyles.Contains(tbdsResizeEightCorner)) {
    // How far a corner reaches along each edge. With a caption height of 16 and a border of 4, C =
    // 19, so the left edge answers HTTOPLEFT for Y from 0 to 18.
    const int C = TBSmallCaptionHeight() + B.X - 1;
    if (InLeft) {
      return P.Y < C ? HTTOPLEFT : P.Y >= Ht - C ? HTBOTTOMLEFT : HTLEFT;
    }
    if (InRight) {
      return P.Y < C ? HTTOPRIGHT : P.Y >= Ht - C ? HTBOTTOMRIGHT : HTRIGHT;
    }
    if (InTop) {
      return P.X < C ? HTTOPLEFT : P.X >= W - C ? HTTOPRIGHT : HTTOP;
    }
    if (InBottom) {
      return P.X < C ? HTBOTTOMLEFT : P.X >= W - C ? HTBOTTOMRIGHT : HTBOTTOM;
    }
    return HTNOWHERE;
  }
  // Without tbdsResizeEightCorner no corner codes are given; where two bands meet, top and bottom
  // win over left and right.
  return InTop ? HTTOP : InBottom ? HTBOTTOM : InLeft ? HTLEFT : InRight ? HTRIGHT : HTNOWHERE;
}

// Called for each mouse move while the button is tracked, so it repaints just when the state
// really changes.
void TTBFloatingWindowParent::SetCloseButtonState(bool Pressed) {
  if (Pressed != FCloseButtonDown) {
    FCloseButtonDown = Pressed;
    RedrawNCArea(TTBToolWindowNCRedrawWhat{twrdCloseButton});
  }
}

void TTBFloatingWindowParent::RedrawNCArea(TTBToolWindowNCRedrawWhat What) {
  if (HandleAllocated() && IsWindowVisible(Handle())) {
    DrawNCArea(false, 0, 0, What);
  }
}

// Callback handed to HandleWMPrint by Dispatch. AppData carries the frame, since a plain function
// pointer has no object of its own.
void TTBFloatingWindowParent::PrintNCArea(HWND, HDC DC, LPARAM AppData) {
  reinterpret_cast<TTBFloatingWindowParent*>(AppData)->DrawNCArea(
      true, DC, 0, TTBToolWindowNCRedrawWhat{twrdBorder, twrdCaption, twrdCloseButton});
}

// Paints the parts named in What, either into the caller's DC or into a window DC fetched here.
// Clip counts for the latter only, and 0 means no restriction. The parts are painted in the order
// border, caption, close button, because the caption's fill runs under the button.
void TTBFloatingWindowParent::DrawNCArea(bool DrawToDC, HDC ADC, HRGN Clip, TTBToolWindowNCRedrawWhat What) {
  if (!FDockableWindow || !HandleAllocated()) {
    return;
  }
  HDC DC = DrawToDC ? ADC : GetWindowDC(Handle());
  if (!DrawToDC && Clip) {
    SelectNCUpdateRgn(Handle(), DC, Clip);
  }
  // The outer save undoes the clipping at the end, which matters for a caller's DC. The inner
  // saves undo each part's exclusions, so that the next part can paint where the previous one was
  // kept out.
  const int Saved = SaveDC(DC);
  const TRect R = Rect(0, 0, Width(), Height());
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  TTBBaseSkin* S = EffectiveSkin(FDockableWindow);
  const TTBSkins Look = S ? S->SkinType() : tbsDisabled;
  const bool OfficeXP = Look == tbsOfficeXP;
  TPoint TL, BR;
  FDockableWindow->GetFloatingNCArea(TL, BR);
  // What remains of the window after the non-client margins; the border's fill must not touch it.
  const TRect ClientR = Rect(TL.X, TL.Y, R.Right - BR.X, R.Bottom - BR.Y);
  const bool ShowCaption = FDockableWindow->ShowCaption();
  const TRect Caption = CaptionRect(true);
  const TRect Close = CloseButtonRect(true);
  const bool HasClose = ShowCaption && FDockableWindow->CloseButton();
  const COLORREF CaptionText = S ? S->RGBColor(cCaptionText) : ColorToRGB(clCaptionText);
  const COLORREF TitleColour = S ? S->RGBColor(cDockBorderTitle) : ColorToRGB(clActiveCaption);
  if (What.Contains(twrdBorder)) {
    const int Inner = SaveDC(DC);
    // The border is filled as one whole rectangle, so the client area, caption and button are cut
    // out first. Otherwise they would be painted over, and a request for the border alone would
    // erase the caption.
    ExcludeClipRect(DC, ClientR.Left, ClientR.Top, ClientR.Right, ClientR.Bottom);
    if (ShowCaption) {
      ExcludeClipRect(DC, Caption.Left, Caption.Top, Caption.Right, Caption.Bottom);
      if (HasClose) {
        ExcludeClipRect(DC, Close.Left, Close.Top, Close.Right, Close.Bottom);
      }
    }
    if (OfficeXP) {
      TBFrameSolid(DC, R, S->RGBColor(cDockBorderOut));
      TRect In = R;
      GrowRect(In, -1, -1);
      TBFrameSolid(DC, In, S->RGBColor(cDockBorderIn));
      GrowRect(In, -1, -1);
      TBFillSolid(DC, In, S->RGBColor(cFace));
      for (TPoint P : {Point(0, 0), Point(R.Right - 1, 0), Point(0, R.Bottom - 1), Point(R.Right - 1, R.Bottom - 1)}) {
        SetPixel(DC, P.X, P.Y, S->RGBColor(cDockBorderOut));
      }
    } else {
      TRect E = R;
      // BF_ADJUST shrinks E to the inside of the edge, so the fill that follows leaves the edge
      // standing.
      DrawEdge(DC, &E, EDGE_RAISED, BF_RECT | BF_ADJUST);
      TBFillSolid(DC, E, ColorToRGB(clBtnFace));
    }
    RestoreDC(DC, Inner);
  }
  if (ShowCaption && What.Contains(twrdCaption)) {
    const int Inner = SaveDC(DC);
    // The drawn caption overlaps the button by a column and the skinned strip runs two pixels
    // further, so a request for the caption alone has to keep off the button.
    if (HasClose && !What.Contains(twrdCloseButton)) {
      ExcludeClipRect(DC, Close.Left, Close.Top, Close.Right, Close.Bottom);
    }
    if (!S) {
      // Starts as FALSE so that a failed query means a plain caption.
      BOOL Gradient = FALSE;
      SystemParametersInfo(SPI_GETGRADIENTCAPTIONS, 0, &Gradient, 0);
      const UINT Flags =
          DC_TEXT | DC_SMALLCAP | (FDockableWindow->InactiveCaption() ? 0 : DC_ACTIVE) | (Gradient ? DC_GRADIENT : 0);
      DrawCaption(Handle(), DC, &Caption, Flags);
      // Fills the single row left between the caption and the client area, continued below the
      // button.
      TBFillSolid(DC,
                Rect(Caption.Left, Caption.Bottom, Caption.Right + (HasClose ? Close.Width() : 0), Caption.Bottom + 1),
                ColorToRGB(clBtnFace));
    } else {
      TRect Strip = Caption;
      Strip.Right += 2;
      if (OfficeXP) {
        TBFillSolid(DC, Strip, TitleColour);
      } else {
        TBFillSolid(DC, Strip, ColorToRGB(FDockableWindow->Color()));
        HBRUSH B = CreateSolidBrush(S->RGBColor(cSelBar));
        HPEN P = CreatePen(PS_SOLID, 1, S->RGBColor(cSelBarBorder));
        HGDIOBJ OB = SelectObject(DC, B);
        HGDIOBJ OP = SelectObject(DC, P);
        RoundRect(DC, Strip.Left, Strip.Top, Strip.Right, Strip.Bottom, 6, 6);
        // The old brush and pen go back first, since a GDI object must not be deleted while it is
        // selected into a DC.
        SelectObject(DC, OB);
        SelectObject(DC, OP);
        DeleteObject(B);
        DeleteObject(P);
      }
      TRect TextR = Rect(Caption.Left + 2, Caption.Top, Caption.Right - 1, Caption.Bottom);
      // The skin's own caption font is used just when the skin has one and does not ask for
      // ParentFont.
      TFont* F = S->ParentFont() || !S->CaptionFont() ? SmallCaptionFont() : S->CaptionFont();
      HGDIOBJ OldFont = SelectObject(DC, F->Handle());
      SetBkMode(DC, TRANSPARENT);
      SetTextColor(DC, CaptionText);
      const UINT Align = FDockableWindow->DockTextAlign == taCenter         ? DT_CENTER
                         : FDockableWindow->DockTextAlign == taRightJustify ? DT_RIGHT
                                                                            : DT_LEFT;
      const std::string Text = FDockableWindow->Caption();
      // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter; a text too
      // long for the strip ends in an ellipsis.
      DrawText(DC, Text.c_str(), static_cast<int>(Text.size()), &TextR,
               Align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
      SelectObject(DC, OldFont);
      TBFillSolid(
          DC,
          Rect(Caption.Left, Caption.Bottom, Caption.Right + (HasClose ? Close.Width() : 0) + 2, Caption.Bottom + 2),
          OfficeXP ? S->RGBColor(cFace) : S->RGBColor(cToolbar));
    }
    RestoreDC(DC, Inner);
  }
  if (HasClose && What.Contains(twrdCloseButton)) {
    if (!S) {
      TRect B = Close;
      TBFillSolid(DC, B, ColorToRGB(FDockableWindow->InactiveCaption() ? clInactiveCaption : clActiveCaption));
      B = Rect(B.Left, B.Top + 2, B.Right - 2, B.Bottom - 2);
      DrawFrameControl(DC, &B, DFC_CAPTION, DFCS_CAPTIONCLOSE | (FCloseButtonDown ? DFCS_PUSHED : 0));
    } else {
      // In the other skinned looks the square keeps the background the caption strip gave it, and
      // just the box inside is filled.
      if (OfficeXP) {
        TBFillSolid(DC, Close, TitleColour);
      }
      TRect Box = Close;
      GrowRect(Box, -2, -2);
      // Pressed wins over hovered, and hovering has a look of its own in the tbsOfficeXP skin
      // alone. The last branch paints the plain colour, which also wipes an earlier highlight.
      if (FCloseButtonDown) {
        TBFillSolid(DC, Box, S->RGBColor(cSelPushed));
        TBFrameSolid(DC, Box, S->RGBColor(cSelItemBorder));
      } else if (OfficeXP && FCloseButtonHover) {
        TBFillSolid(DC, Box, S->RGBColor(cSelBar));
        TBFrameSolid(DC, Box, S->RGBColor(cSelBarBorder));
      } else {
        TBFillSolid(DC, Box, OfficeXP ? TitleColour : S->RGBColor(cSelBar));
      }
      TRect G = Close;
      GrowRect(G, -3, -3);
      MoveRect(G, 1, 1);
      DrawCaptionCloseGlyph(DC, G, CaptionText);
    }
  }
  RestoreDC(DC, Saved);
  // Only a DC fetched here is released; a caller's DC stays the caller's.
  if (!DrawToDC) {
    ReleaseDC(Handle(), DC);
  }
}

// W can be null while no dockable window is attached, so the cases that use it test it first.
// Cases that return without the inherited call replace the default handling entirely.
void TTBFloatingWindowParent::Dispatch(TMessage& Message) {
  TTBCustomDockableWindow* W = FDockableWindow;
  switch (Message.Msg) {
    case WM_GETMINMAXINFO: {
      inherited::Dispatch(Message);
      auto* Info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
      // Set after the inherited call, whose limits would otherwise stand; the frame may then be
      // sized down to a single pixel.
      Info->ptMinTrackSize = Point(1, 1);
      Info->ptMaxTrackSize = Point(32767, 32767);
      return;
    }
    case WM_NCCALCSIZE: {
      RefreshSmallCaptionFont();
      // With a nonzero WParam the message carries an NCCALCSIZE_PARAMS, whose first rectangle
      // counts; otherwise it carries a bare rectangle. Either way the window rectangle comes in
      // and the client rectangle goes out.
      TRect* R = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                                : reinterpret_cast<TRect*>(Message.LParam);
      if (R && W) {
        TPoint TL, BR;
        W->GetFloatingNCArea(TL, BR);
        R->Left += TL.X;
        R->Top += TL.Y;
        // Keeps the client area from turning inside out when the frame is smaller than its
        // margins: a Left of 10 and a Right of 8 give an empty width at 10.
        R->Right = std::max(R->Left, R->Right - BR.X);
        R->Bottom = std::max(R->Top, R->Bottom - BR.Y);
      }
      Message.Result = 0;
      return;
    }
    case WM_NCPAINT:
      // A WParam of 1 stands for the whole frame and is no region handle, so it is passed on as no
      // clip.
      DrawNCArea(false, 0, Message.WParam > 1 ? reinterpret_cast<HRGN>(Message.WParam) : 0,
                 TTBToolWindowNCRedrawWhat{twrdBorder, twrdCaption, twrdCloseButton});
      Message.Result = 0;
      return;
    case WM_PRINT: HandleWMPrint(Handle(), Message, &PrintNCArea, reinterpret_cast<LPARAM>(this)); return;
    case WM_PRINTCLIENT: HandleWMPrintClient(this, Message); return;
    case WM_NCHITTEST: {
      inherited::Dispatch(Message);
      // Client hits stay as the inherited handling found them; any other answer is replaced by the
      // frame's own, since the borders and caption are its own too.
      if (Message.Result == HTCLIENT) {
        return;
      }
      TRect WR;
      GetWindowRect(Handle(), &WR);
      // The cast to short keeps the sign: on a monitor left of the primary one the low word can be
      // 0xFFF6, which means -10 and not 65526.
      const TPoint P = Point(static_cast<short>(LOWORD(Message.LParam)) - WR.Left,
                             static_cast<short>(HIWORD(Message.LParam)) - WR.Top);
      Message.Result = HitTest(P);
      return;
    }
    case WM_NCMOUSEMOVE: {
      inherited::Dispatch(Message);
      // Windows reports leaving the non-client area only on request, and each request serves once,
      // so it is made again with every move. Without it the button could stay highlighted.
      CallTrackMouseEvent(Handle(), TME_LEAVE | TME_NONCLIENT);
      const bool Hover = static_cast<LRESULT>(Message.WParam) == HTTBCLOSEBUTTON;
      if (Hover != FCloseButtonHover) {
        FCloseButtonHover = Hover;
        RedrawNCArea(TTBToolWindowNCRedrawWhat{twrdCloseButton});
      }
      return;
    }
    case WM_NCMOUSELEAVE:
    case CM_MOUSELEAVE:
      if (FCloseButtonHover) {
        FCloseButtonHover = false;
        RedrawNCArea(TTBToolWindowNCRedrawWhat{twrdCloseButton});
      }
      inherited::Dispatch(Message);
      return;
    case WM_NCLBUTTONDOWN: {
      const LRESULT Code = static_cast<LRESULT>(Message.WParam);
      // The eight sizing codes run without a gap from HTLEFT to HTBOTTOMRIGHT, and the table
      // follows their order. HTTOPLEFT is 13 and HTLEFT is 10, so index 3 gives twshTopLeft.
      if (W && W->Resizable() && Code >= HTLEFT && Code <= HTBOTTOMRIGHT) {
        static const TTBSizeHandle Handles[] = {twshLeft,     twshRight,  twshTop,        twshTopLeft,
                                                twshTopRight, twshBottom, twshBottomLeft, twshBottomRight};
        W->BeginSizing(Handles[Code - HTLEFT]);
        return;
      }
      if (W && Code == HTTBCLOSEBUTTON) {
        // Blocks until the mouse button is released; the window is closed only if that happens
        // over the close button.
        if (TBTrackCloseButton(Handle(), CloseButtonRect(false), [this](bool Down) { SetCloseButtonState(Down); })) {
          W->Close();
        }
        return;
      }
      if (W && Code == HTTBCAPTION) {
        // The press comes in screen coordinates, while BeginMoving gets them relative to the
        // dockable window, not to the frame.
        const TPoint P = W->ScreenToClient(
            Point(static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))));
        W->BeginMoving(P.X, P.Y);
        return;
      }
      inherited::Dispatch(Message);
      return;
    }
    case WM_NCLBUTTONDBLCLK:
      if (W && static_cast<LRESULT>(Message.WParam) == HTTBCAPTION) {
        W->DoubleClick();
        return;
      }
      if (static_cast<LRESULT>(Message.WParam) == HTTBCLOSEBUTTON) {
        // A quick second click on the close button is a press like the first.
        Message.Msg = WM_NCLBUTTONDOWN;
        Dispatch(Message);
        return;
      }
      inherited::Dispatch(Message);
      return;
    case WM_NCRBUTTONUP:
      if (W) {
        // A right click on the frame asks for the dockable window's context menu. LParam can be
        // passed on unchanged, as both messages hold a screen position there.
        SendMessage(W->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(W->Handle()), Message.LParam);
      }
      return;
    case WM_CLOSE:
      // Alt+F4 on the frame closes the form the window belongs to, never the frame itself.
      if (FParentForm && FParentForm->HandleAllocated()) {
        SendMessage(FParentForm->Handle(), WM_CLOSE, 0, 0);
      }
      return;
    case WM_MOUSEACTIVATE:
      // A click on a floating window leaves the form active; the frame only comes to the top of its band.
      Message.Result = MA_NOACTIVATE;
      SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      // The form is activated only if the window asks for it, floats in mode fmOnTopOfParentForm,
      // and neither the frame nor the form is active yet.
      if (W && W->ActivateParent && W->FloatingMode() == fmOnTopOfParentForm && GetActiveWindow() != Handle() &&
          FParentForm && FParentForm->HandleAllocated() && GetActiveWindow() != FParentForm->Handle()) {
        SetActiveWindow(FParentForm->Handle());
      }
      return;
    case WM_ACTIVATE:
      inherited::Dispatch(Message);
      if (FParentForm && FParentForm->HandleAllocated()) {
        // Makes the form's title bar look active while the frame holds the activation, and
        // inactive once the frame loses it.
        SendMessage(FParentForm->Handle(), WM_NCACTIVATE, LOWORD(Message.WParam) != WA_INACTIVE, 0);
        // Activated from anywhere but its own form, the frame hands activation on (once the activation under
        // way has finished): a hidden frame to another window of the program, a shown one to its form.
        if (LOWORD(Message.WParam) != WA_INACTIVE && static_cast<HWND>(Message.LParam) != FParentForm->Handle()) {
          PostMessage(Handle(), WM_TB2K_PASSACTIVATION, 0, 0);
        }
      }
      return;
    case WM_TB2K_PASSACTIVATION:
      // The message was posted, so the activation may have moved on by now; in that case nothing
      // is taken from the window that has it.
      if (GetActiveWindow() == Handle()) {
        if (!IsWindowVisible(Handle())) {
          SetActiveWindow(OtherShownWindow(Handle()));
        } else if (FParentForm && FParentForm->HandleAllocated()) {
          SetActiveWindow(FParentForm->Handle());
        }
      }
      return;
    case CM_DIALOGKEY:
      // Escape without Shift, Ctrl or Alt gives the focus back to the form; the result of 1 marks
      // the key as handled.
      if (Message.WParam == VK_ESCAPE && KeyDataToShiftState(static_cast<LongInt>(Message.LParam)).Empty() &&
          FParentForm) {
        if (FParentForm->HandleAllocated()) {
          ::SetFocus(FParentForm->Handle());
        }
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    case CM_TEXTCHANGED:
      inherited::Dispatch(Message);
      RedrawNCArea(TTBToolWindowNCRedrawWhat{twrdCaption});
      return;
    case WM_MOVE:
      inherited::Dispatch(Message);
      if (W) {
        W->Moved();
      }
      return;
    default: inherited::Dispatch(Message);
  }
}

// Follows the mouse from a press on the button until its release and tells whether the release was
// inside. WindowRect is relative to the window and is moved to screen coordinates once, at the
// start. SetState hears whether the mouse is over the button, and gets a final false in every
// normal ending.
bool TBTrackCloseButton(HWND Wnd, const TRect& WindowRect, const std::function<void(bool)>& SetState) {
  TRect WR;
  GetWindowRect(Wnd, &WR);
  TRect ScreenRect = WindowRect;
  MoveRect(ScreenRect, WR.Left, WR.Top);
  // The position belonging to the press itself, not the place the cursor has reached since.
  const DWORD Pos = GetMessagePos();
  const TPoint P = Point(static_cast<short>(LOWORD(Pos)), static_cast<short>(HIWORD(Pos)));
  SetState(PointInRect(ScreenRect, P));
  ::SetCapture(Wnd);
  bool Clicked = false;
  MSG Msg;
  // When this returns false the loop ends with Clicked still false, so an interrupted press does
  // not count as a click.
  while (TBNextCaptureMessage(Wnd, Msg)) {
    if (Msg.message == WM_LBUTTONUP) {
      Clicked = PointInRect(ScreenRect, TBMessagePoint(Msg));
      break;
    }
    // A new press while one is being tracked means its release was not seen; tracking stops
    // without a click.
    if (Msg.message == WM_LBUTTONDOWN || Msg.message == WM_LBUTTONDBLCLK) {
      break;
    }
    if (Msg.message == WM_MOUSEMOVE) {
      SetState(PointInRect(ScreenRect, TBMessagePoint(Msg)));
      continue;
    }
    TBDispatchCaptureMessage(Msg);
  }
  // The capture may have passed to another window meanwhile, which must keep it.
  if (GetCapture() == Wnd) {
    ReleaseCapture();
  }
  SetState(false);
  return Clicked;
}
