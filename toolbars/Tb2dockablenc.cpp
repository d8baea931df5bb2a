// The frames of dockable windows: docked and floating metrics, the docked frame's hit areas, painting in each
// look, its close button and the drag outline.
#include "toolbars/Tb2dockable.h"

#include "platform/win/Cursors.h"
#include "platform/win/WinGdi.h"
#include "toolbars/Tb2common.h"
#include "toolbars/Tb2imagelist.h"
#include "toolbars/Tbskins.h"

#include <algorithm>

namespace {

// The docked frame fills nothing for an empty rectangle.
void FillSolid(HDC DC, const TRect& R, COLORREF C) {
  if (!RectEmpty(R)) {
    TBFillSolid(DC, R, C);
  }
}

// The docked close glyph: 8 by 8 pixels, rows 00 CC 78 30 78 CC 00 00.
void DrawDockedCloseGlyph(HDC DC, const TRect& Area, COLORREF C) {
  static const unsigned char Rows[8] = {0x00, 0xCC, 0x78, 0x30, 0x78, 0xCC, 0x00, 0x00};
  // Centres the glyph in the area. The division truncates toward zero, so an area 7 pixels wide
  // gives (7 - 8) / 2 = 0 and the glyph starts at the area's own edge instead of one pixel outside
  // it.
  const int X0 = Area.Left + (Area.Width() - 8) / 2;
  const int Y0 = Area.Top + (Area.Height() - 8) / 2;
  for (int Y = 0; Y < 8; ++Y) {
    for (int X = 0; X < 8; ++X) {
      // The highest bit of a row is its leftmost pixel. Clear bits draw nothing, so the button's
      // background shows through.
      if (Rows[Y] & (0x80 >> X)) {
        SetPixel(DC, X0 + X, Y0 + Y, C);
      }
    }
  }
}

// A docked caption needs a left or right dock and an enabled skin with tboDockedCaptions. The
// handle size, the close button's rectangle and the painting all ask here, which keeps layout, hit
// testing and drawing in agreement.
bool HasDockedCaption(TTBCustomDockableWindow* W, bool LeftRight) {
  TTBBaseSkin* S = W->Skin();
  return LeftRight && S && S->SkinType() != tbsDisabled && S->Options().Contains(tboDockedCaptions);
}

}  // namespace

// ---- Metrics ----------------------------------------------------------------------------------------------------

TTBBaseSkin* TTBCustomDockableWindow::Skin() const { return FSkin ? FSkin : static_cast<TTBBaseSkin*>(DefaultSkin); }

void TTBCustomDockableWindow::SetSkin(TTBBaseSkin* Value) {
  if (!HandleAllocated() || Value == FSkin) {
    return;
  }
  // The old skin loses both its registration and its free notification before the new one is
  // stored. A null value is allowed: Skin() then falls back to DefaultSkin.
  if (FSkin) {
    FSkin->UnregisterDockable(this);
    FSkin->RemoveFreeNotification(this);
  }
  FSkin = Value;
  if (FSkin) {
    FSkin->FreeNotification(this);
    FSkin->RegisterDockable(this);
  }
  RedrawNCArea();
  Invalidate();
}

// The system metrics follow the kind of frame, so a resizable window and a fixed one can have
// different borders. The drag outline uses the same value as its thickness while floating.
TPoint TTBCustomDockableWindow::GetFloatingBorderSize() {
  return FResizable ? Point(GetSystemMetrics(SM_CXSIZEFRAME), GetSystemMetrics(SM_CYSIZEFRAME))
                    : Point(GetSystemMetrics(SM_CXFIXEDFRAME), GetSystemMetrics(SM_CYFIXEDFRAME));
}

// The border counts on all four sides and a shown caption adds its height to the top. The move
// loop reads the top value to keep the caption within reach on the monitor.
void TTBCustomDockableWindow::GetFloatingNCArea(TPoint& TopLeft, TPoint& BottomRight) {
  const TPoint B = GetFloatingBorderSize();
  TopLeft = B;
  BottomRight = B;
  if (FShowCaption) {
    TopLeft.Y += TBSmallCaptionHeight();
  }
  // Unlike Skin(), this passes over a disabled skin of the window's own and tries DefaultSkin. S
  // stays null when neither is enabled, and the plain metrics then stand.
  TTBBaseSkin* S = FSkin && FSkin->SkinType() != tbsDisabled ? FSkin : nullptr;
  if (!S) {
    TTBBaseSkin* D = DefaultSkin;
    S = D && D->SkinType() != tbsDisabled ? D : nullptr;
  }
  if (S && S->SkinType() == tbsOfficeXP) {
    TopLeft.Y -= 2;
    BottomRight.Y -= 1;
  }
}

// Turns a client size into the outer size of the floating frame, as MeasurePlaces() needs for its
// floating entry.
void TTBCustomDockableWindow::AddFloatingNCAreaToSize(TPoint& S) {
  TPoint TL, BR;
  GetFloatingNCArea(TL, BR);
  S.X += TL.X + BR.X;
  S.Y += TL.Y + BR.Y;
}

int TTBCustomDockableWindow::DockedHandleSize(bool LeftRight) {
  return HasDockedCaption(this, LeftRight) ? 14 : DragHandleSize();
}

// The frame is 2 pixels on each side, and the handle adds to the top in a left or right dock,
// otherwise to the left. With a docked caption the handle is 14, so the top takes 16 and the
// window is 18 pixels higher than its client area.
void TTBCustomDockableWindow::GetDockedNCArea(TPoint& TopLeft, TPoint& BottomRight, bool LeftRight) {
  TopLeft = Point(2, 2);
  BottomRight = Point(2, 2);
  const int Handle = DockedHandleSize(LeftRight);
  if (LeftRight) {
    TopLeft.Y += Handle;
  } else {
    TopLeft.X += Handle;
  }
}

void TTBCustomDockableWindow::AddDockedNCAreaToSize(TPoint& S, bool LeftRight) {
  TPoint TL, BR;
  GetDockedNCArea(TL, BR, LeftRight);
  S.X += TL.X + BR.X;
  S.Y += TL.Y + BR.Y;
}

// The rectangle is relative to the window's top left corner, not to the client area, because both
// the painting and the hit test work in window coordinates.
void TTBCustomDockableWindow::GetDockedCloseButtonRect(bool LeftRight, TRect& R) {
  const bool Caption = HasDockedCaption(this, LeftRight);
  const int Side = DockedHandleSize(LeftRight) - 3;
  if (!LeftRight) {
    R = Rect(3, 2, 3 + Side, 2 + Side);
    return;
  }
  // The button sits at the right end of the handle. With a caption the side is 14 - 3 = 11, so a
  // client width of 100 gives X = 100 - 11 + 2 = 91, moved to 90 below, and the button spans 90 to
  // 101 across and 4 to 15 down.
  int X = ClientWidth() - Side + 2;
  int Y = 3;
  if (Caption) {
    Y = 4;
    --X;
  }
  R = Rect(X, Y, X + Side, Y + Side);
}

// ---- Painting ---------------------------------------------------------------------------------------------------

void TTBCustomDockableWindow::RedrawNCArea() {
  if (HandleAllocated() && IsWindowVisible(Handle())) {
    DrawNCArea(false, 0, 0);
  }
}

// Paints the docked frame from the outer ring inwards: rings, handle, then close button. With
// DrawToDC the caller's context is used and stays the caller's; otherwise the window's own context
// is fetched here and released at the end. FCurrentDock is used unchecked, so FDocked must imply a
// dock.
void TTBCustomDockableWindow::DrawNCArea(bool DrawToDC, HDC ADC, HRGN Clip) {
  if (!FDocked || !HandleAllocated()) {
    return;
  }
  HDC DC = DrawToDC ? ADC : GetWindowDC(Handle());
  if (!DrawToDC && Clip) {
    SelectNCUpdateRgn(Handle(), DC, Clip);
  }
  // The clipping, text colour and background mode changed below must not leak into a context that
  // belongs to the caller, so the whole state is saved here and restored at the end.
  const int Saved = SaveDC(DC);
  const TRect R = Rect(0, 0, Width(), Height());
  TTBBaseSkin* S = Skin();
  const bool Skinned = S && S->SkinType() != tbsDisabled;
  const TTBSkins Look = Skinned ? S->SkinType() : tbsDisabled;
  const bool MenuBar = ControlStyle.Contains(csMenuEvents);
  const bool LeftRight = FCurrentDock->IsVertical();
  const COLORREF WindowColour = ColorToRGB(Color());
  TPoint TL, BR;
  GetDockedNCArea(TL, BR, LeftRight);
  const bool DragArea = FCurrentDock->AllowDrag();
  // In a dock that doesn't allow dragging, the protected area starts at 2, 2, which leaves no
  // handle strip to paint.
  const TRect ClientR = Rect(DragArea ? TL.X : 2, DragArea ? TL.Y : 2, R.Right - BR.X, R.Bottom - BR.Y);
  // Keeps the fills below off the client area; several of them cover whole strips or the full
  // frame.
  ExcludeClipRect(DC, ClientR.Left, ClientR.Top, ClientR.Right, ClientR.Bottom);
  // The outer ring.
  if (FBorderStyle == bsNone || Look == tbsOfficeXP) {
    TBFrameSolid(DC, R, WindowColour);
  } else {
    TRect E = R;
    DrawEdge(DC, &E, BDR_RAISEDINNER, BF_RECT);
  }
  // The inner ring; with the dock's background shown on the toolbars, the background instead, over the whole
  // frame inside the outer ring, and nothing below fills over it.
  TRect Inner = R;
  GrowRect(Inner, -1, -1);
  // False just for a menu bar without an enabled skin that has tboMenuTBColor.
  const bool ToolbarColour = !(MenuBar && !(Skinned && S->Options().Contains(tboMenuTBColor)));
  const COLORREF HandleFill = Look == tbsOfficeXP ? S->RGBColor(ToolbarColour ? cToolbar : cFace) : WindowColour;
  const bool BackgroundMode = DockBackgroundShown();
  // Does nothing while the dock's background is shown, since a fill would cover it. Parts that
  // must appear in that mode too, such as the caption strip and the grip dots, call FillSolid
  // directly.
  auto Fill = [&](const TRect& Area, COLORREF Colour) {
    if (!BackgroundMode) {
      FillSolid(DC, Area, Colour);
    }
  };
  if (BackgroundMode) {
    FCurrentDock->DrawBackgroundFor(this, DC, Inner, false);
  } else if (Look == tbsOfficeXP) {
    TBFrameSolid(DC, Inner, HandleFill);
    const COLORREF Corner = !ToolbarColour && !MenuBar ? S->RGBColor(cToolbar) : S->RGBColor(cFace);
    for (TPoint P : {Point(Inner.Left, Inner.Top), Point(Inner.Right - 1, Inner.Top),
                     Point(Inner.Left, Inner.Bottom - 1), Point(Inner.Right - 1, Inner.Bottom - 1)}) {
      SetPixel(DC, P.X, P.Y, Corner);
    }
  } else {
    TBFrameSolid(DC, Inner, WindowColour);
  }
  // The handle: a docked caption, or the grips.
  const bool Caption = HasDockedCaption(this, LeftRight);
  if (DragArea || Caption) {
    const int HandleSize = DockedHandleSize(LeftRight);
    // The handle lies along the top in a left or right dock and along the left side otherwise,
    // inside the two rings.
    const TRect HandleR =
        LeftRight ? Rect(2, 2, R.Right - 2, 2 + HandleSize) : Rect(2, 2, 2 + HandleSize, R.Bottom - 2);
    if (Caption) {
      TRect Strip = Rect(2, 2, 2 + ClientWidth() - 2, 2 + TBSmallCaptionHeight() - 2);
      // The handle's own colour goes first, because the title strip is painted over part of it.
      Fill(HandleR, HandleFill);
      TRect Title = Strip;
      Title.Right += 2;
      FillSolid(DC, Title, S->RGBColor(cDockBorderTitle));
      TRect TextR = Rect(Strip.Left + 2, Strip.Top, Strip.Right + 1, Strip.Bottom);
      // Shortens the text so that it doesn't run under the close button at the right end.
      if (FCloseButtonWhenDocked) {
        TextR.Right -= Strip.Bottom - 5;
      }
      TFont* F = S->CaptionFont() ? S->CaptionFont() : ToolbarFont();
      HGDIOBJ OldFont = SelectObject(DC, F->Handle());
      SetBkMode(DC, TRANSPARENT);
      SetTextColor(DC, S->RGBColor(cCaptionText));
      const UINT Align = DockTextAlign == taCenter ? DT_CENTER : DockTextAlign == taRightJustify ? DT_RIGHT : DT_LEFT;
      const std::string Text = this->Caption();
      DrawText(DC, Text.c_str(), static_cast<int>(Text.size()), &TextR,
               Align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
      SelectObject(DC, OldFont);
    } else if (FDragHandleStyle != dhNone) {
      static const int Offsets[2][3] = {{2, 0, 1}, {3, 0, 5}};
      // The row depends on the close button and the column on the handle style; the 2 added steps
      // over the rings. The first column gives 2 + 2 = 4 without the button and 3 + 2 = 5 with it.
      const int Offset = Offsets[FCloseButtonWhenDocked ? 1 : 0][FDragHandleStyle] + 2;
      const int Extent = LeftRight ? ClientWidth() : ClientHeight();
      int From = 2;
      int To = Extent + 2;
      // Leaves the grips clear of the close button, which GetDockedCloseButtonRect() puts at the
      // right end of a top handle and at the upper end of a left one.
      if (FCloseButtonWhenDocked) {
        if (LeftRight) {
          To = Extent - HandleSize + 2;
        } else {
          From = HandleSize;
        }
      }
      if (FDragHandleStyle == dhSingle) {
        ++From;
        --To;
      }
      const int Count = FDragHandleStyle == dhDouble ? 2 : 1;
      for (int I = 0; I < Count; ++I) {
        // Each grip is 3 pixels thick and they touch: from an offset of 4, two grips take 4 to 7
        // and 7 to 10.
        const int A = Offset + 3 * I;
        const TRect G = LeftRight ? Rect(From, A, To, A + 3) : Rect(A, From, A + 3, To);
        if (!Skinned) {
          TRect E = G;
          DrawEdge(DC, &E, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
          SetPixel(DC, LeftRight ? G.Right - 1 : G.Left, LeftRight ? G.Top : G.Bottom - 1, ColorToRGB(clBtnHighlight));
        } else {
          Fill(G, HandleFill);
          const COLORREF Dot = S->RGBColor(cDragHandle);
          const int Step = Look == tbsOfficeXP ? 2 : 4;
          const int Dot2 = Look == tbsOfficeXP ? 1 : 2;
          // The condition keeps the last dot whole within the run. From 2 to 12, Office XP puts
          // one-pixel dots at 2, 4, 6, 8 and 10, and the other skins two-pixel dots at 2, 6 and
          // 10.
          for (int P = From; P + Dot2 <= To; P += Step) {
            FillSolid(DC, LeftRight ? Rect(P, A + 1, P + Dot2, A + 1 + Dot2) : Rect(A + 1, P, A + 1 + Dot2, P + Dot2),
                      Dot);
          }
        }
        // Takes the finished grip out of the clipping region; otherwise the fill of the whole
        // handle after the loop would paint over it.
        ExcludeClipRect(DC, G.Left, G.Top, G.Right, G.Bottom);
      }
      Fill(HandleR, HandleFill);
    } else {
      Fill(HandleR, HandleFill);
    }
  }
  // The close button.
  if (FCloseButtonWhenDocked && DragArea) {
    TRect B;
    GetDockedCloseButtonRect(LeftRight, B);
    // The pressed state wins over hover. With a skin, a pressed button gets no background here and
    // shows its state by the shifted glyph alone.
    if (FCloseButtonDown) {
      if (!Skinned) {
        TRect E = B;
        DrawEdge(DC, &E, BDR_SUNKENOUTER, BF_RECT);
      }
    } else if (FCloseButtonHover) {
      if (Skinned) {
        FillSolid(DC, B, S->RGBColor(cSelBar));
        TBFrameSolid(DC, B, S->RGBColor(cSelBarBorder));
      } else {
        TRect E = B;
        DrawEdge(DC, &E, BDR_RAISEDINNER, BF_RECT);
      }
    }
    GrowRect(B, -2, -2);
    if (FCloseButtonDown) {
      MoveRect(B, 1, 1);
    }
    // The glyph is white on the caption strip and takes the button text colour on a plain handle.
    DrawDockedCloseGlyph(DC, B, Caption ? RGB(255, 255, 255) : ColorToRGB(clBtnText));
  }
  RestoreDC(DC, Saved);
  if (!DrawToDC) {
    ReleaseDC(Handle(), DC);
  }
}

// Docked places are outlined 1 pixel thick and floating ones as thick as the floating border. The
// old rectangle needs the thickness it was drawn with, hence a docking flag for each. Callers pass
// null for a missing rectangle: no old one at the start, no new one at the end.
void TTBCustomDockableWindow::DrawDraggingOutline(HDC DC, const TRect* NewRect, const TRect* OldRect, bool NewDocking,
                                                  bool OldDocking) {
  const TPoint B = GetFloatingBorderSize();
  const TSize NewSize = NewDocking ? TSize{1, 1} : TSize{B.X, B.Y};
  const TSize OldSize = OldDocking ? TSize{1, 1} : TSize{B.X, B.Y};
  DrawHalftoneInvertRect(DC, NewRect, OldRect, NewSize, OldSize);
}

// ---- Non-client input of a docked window ------------------------------------------------------------------------

void TTBCustomDockableWindow::SetCloseButtonState(bool Pressed) {
  if (Pressed != FCloseButtonDown) {
    FCloseButtonDown = Pressed;
    RedrawNCArea();
  }
}

void TTBCustomDockableWindow::CancelNCHover() {
  if (FCloseButtonHover) {
    FCloseButtonHover = false;
    RedrawNCArea();
  }
}

namespace {

// Callback for WM_PRINT. AppData is the window that DispatchNonClient() passed along, and the
// frame goes to the given context.
void PrintDockedFrame(HWND, HDC DC, LPARAM AppData) {
  reinterpret_cast<TTBCustomDockableWindow*>(AppData)->DrawNCArea(true, DC, 0);
}

}  // namespace

void TTBCustomDockableWindow::DispatchNonClient(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCPAINT:
      inherited::Dispatch(Message);
      // A WParam of 1 means the whole frame has to be painted, so just larger values are region
      // handles.
      DrawNCArea(false, 0, Message.WParam > 1 ? reinterpret_cast<HRGN>(Message.WParam) : 0);
      return;
    case WM_PRINT: HandleWMPrint(Handle(), Message, &PrintDockedFrame, reinterpret_cast<LPARAM>(this)); return;
    case WM_PRINTCLIENT: HandleWMPrintClient(this, Message); return;
    case WM_NCHITTEST: {
      inherited::Dispatch(Message);
      // The inherited answer stands for the client area. In a docked window all the rest becomes
      // drag area first, and the close button is then cut out of it.
      if (!FDocked || Message.Result == HTCLIENT) {
        return;
      }
      Message.Result = HTDOCKEDDRAGAREA;
      // The same two conditions decide whether the button is painted, so a button that isn't shown
      // can't be hit.
      if (FCloseButtonWhenDocked && FCurrentDock->AllowDrag()) {
        TRect WR;
        GetWindowRect(Handle(), &WR);
        // Screen coordinates are negative on a monitor left of or above the primary one, so the
        // words are read as signed: 0xFFF6 is -10, not 65526.
        const TPoint P = Point(static_cast<short>(LOWORD(Message.LParam)) - WR.Left,
                               static_cast<short>(HIWORD(Message.LParam)) - WR.Top);
        TRect B;
        GetDockedCloseButtonRect(TBGetDockTypeOf(FCurrentDock, false) == dtLeftRight, B);
        if (PointInRect(B, P)) {
          Message.Result = HTTBCLOSEBUTTON;
        }
      }
      return;
    }
    case WM_NCMOUSEMOVE: {
      inherited::Dispatch(Message);
      // A leave request is used up once it has fired, so it is renewed on each move. Without the
      // leave message the hover state would stay on after the pointer has gone.
      CallTrackMouseEvent(Handle(), TME_LEAVE | TME_NONCLIENT);
      const bool Hover = static_cast<LRESULT>(Message.WParam) == HTTBCLOSEBUTTON;
      if (Hover != FCloseButtonHover) {
        FCloseButtonHover = Hover;
        RedrawNCArea();
      }
      return;
    }
    case WM_NCMOUSELEAVE:
      // While the mouse is captured, as in the tracking of a button press, the hover state is left
      // alone.
      if (GetCapture() == 0) {
        CancelNCHover();
      }
      inherited::Dispatch(Message);
      return;
    case WM_NCLBUTTONDOWN: {
      const LRESULT Code = static_cast<LRESULT>(Message.WParam);
      if (Code == HTDOCKEDDRAGAREA && IsMovable()) {
        // BeginMoving() expects client coordinates and turns them back into screen ones. They can
        // be negative here, as the handle lies outside the client area. The call returns when the
        // whole move is over.
        const TPoint P = ScreenToClient(
            Point(static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))));
        BeginMoving(P.X, P.Y);
        return;
      }
      if (Code == HTTBCLOSEBUTTON && FDocked) {
        TRect B;
        GetDockedCloseButtonRect(FCurrentDock->IsVertical(), B);
        // The tracking reports through the callback whether the button should look pressed, and
        // its result decides whether the window closes.
        if (TBTrackCloseButton(Handle(), B, [this](bool Down) { SetCloseButtonState(Down); })) {
          Close();
        }
        return;
      }
      inherited::Dispatch(Message);
      return;
    }
    case WM_NCLBUTTONDBLCLK:
      if (static_cast<LRESULT>(Message.WParam) == HTDOCKEDDRAGAREA && IsMovable()) {
        DoubleClick();
        return;
      }
      if (static_cast<LRESULT>(Message.WParam) == HTTBCLOSEBUTTON) {
        // The second press of a quick pair arrives as a double click. It is sent through again as
        // a plain press, so the button reacts to it as well.
        Message.Msg = WM_NCLBUTTONDOWN;
        DispatchNonClient(Message);
        return;
      }
      inherited::Dispatch(Message);
      return;
    case WM_NCRBUTTONUP:
      // The position is already in screen coordinates, as WM_CONTEXTMENU expects, and passes on
      // unchanged.
      SendMessage(Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), Message.LParam);
      return;
    case WM_SETCURSOR:
      if (FDocked && FCurrentDock->AllowDrag() && static_cast<LRESULT>(LOWORD(Message.LParam)) == HTDOCKEDDRAGAREA &&
          FDragHandleStyle != dhNone) {
        TPoint P;
        GetCursorPos(&P);
        TRect WR;
        GetWindowRect(Handle(), &WR);
        // The hit code covers the whole docked frame, not just the handle, so the distance from
        // the leading edge is checked too. With a docked caption the move cursor shows for 0 to
        // 15, below 14 + 2.
        const int Lead = FCurrentDock->IsVertical() ? P.Y - WR.Top : P.X - WR.Left;
        if (Lead < DockedHandleSize(FCurrentDock->IsVertical()) + 2) {
          SetCursor(LoadCursor(0, MAKEINTRESOURCE(IDC_SIZEALL)));
          // A nonzero result tells Windows that the cursor has been set and ends further
          // processing.
          Message.Result = 1;
          return;
        }
      }
      inherited::Dispatch(Message);
      return;
    default: inherited::Dispatch(Message);
  }
}
