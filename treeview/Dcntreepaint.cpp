// ZEZCustomTreeView: the window procedure's messages and the painting of rows: lines, buttons, text, the
// colours of normal, selected, hot and drop-target rows, the focus rectangle and the insertion mark.
#include "treeview/Dcntree.h"
#include "platform/graphics/CaptionText.h"
#include "platform/win/ScrollBars.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

namespace {
// Routes the view's window messages and paints its rows without flicker from a separate erase.
// WMPaint prepares the canvas and calls DrawTreeView, which goes through the rows that meet the
// area, has DrawNode paint each one part by part, then adds the focus rectangle, the empty space
// below and the insertion mark. Each part fills its own background, so the pieces must cover a row
// without gaps. The colour methods at the end choose between drop target, selection and default,
// and depend on the window's focus. While printing, line, button and text parts leave the
// background alone.
bool EmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
// Rounds down for negative values too: Half(-3) is -2, where plain division gives -1. Centres
// therefore keep their place relative to a row that is scrolled to negative coordinates.
Integer Half(Integer V) { return V >= 0 ? V / 2 : -((-V + 1) / 2); }
}  // namespace

void ZEZCustomTreeView::Dispatch(TMessage& Message) {
  if (InputMessage(Message)) {
    return;
  }
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    // A result of 1 tells Windows the background is done; the paint code fills all of it itself.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_VSCROLL: WMVScroll(Message); return;
    case WM_HSCROLL: WMHScroll(Message); return;
    case WM_MOUSEWHEEL: WMMouseWheel(Message); return;
    case WM_SIZE: WMSize(Message); return;
    case WM_GETDLGCODE:
      TWinControl::Dispatch(Message);
      // Added after the inherited handling, so its flags are kept and the arrow keys also reach
      // the view.
      Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TWinControl::Dispatch(Message);
      // Selected rows change colour with the focus, so their text is repainted on both messages.
      for (ZEZTreeNode* N : FSelection) {
        N->Invalidate({npText});
      }
      return;
    case CM_COLORCHANGED:
      TWinControl::Dispatch(Message);
      OnColorChanged();
      return;
    case CM_FONTCHANGED:
      TWinControl::Dispatch(Message);
      OnFontChanged();
      return;
    case WM_DESTROY:
      // A measuring context made from this window goes with it, and so do its timers: a selection change still
      // owed is told now unless the view itself goes.
      FCanvas->FreeHandle();
      if (FFlatScrollBars) {
        UninitializeFlatSB(Handle());
        FFlatScrollBars = false;
      }
      DestroyToolTipWindowOfView();
      if (FChangeTimerOn && !Destroying()) {
        SelectionChanged();
      }
      StopTimer(1, FChangeTimerOn);
      KillEditTimer();
      KillScrollTimer();
      StopTimer(3, FExpandTimerOn);
      // Passed on last, because the steps above still need the window handle.
      TWinControl::Dispatch(Message);
      return;
    case WM_WINDOWPOSCHANGED: {
      // A tip shown over a node goes when the view is hidden; its window comes back when the view shows again.
      const auto* Pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
      const UINT Flags = Pos ? Pos->flags : 0;
      if (Flags & SWP_HIDEWINDOW) {
        DestroyToolTipWindowOfView();
      }
      TWinControl::Dispatch(Message);
      if (Flags & SWP_SHOWWINDOW) {
        CreateToolTipWindow();
      }
      return;
    }
    case CM_CTL3DCHANGED:
      TWinControl::Dispatch(Message);
      UpdateBorder();
      return;
    default: TWinControl::Dispatch(Message); return;
  }
}

void ZEZCustomTreeView::WMPaint(TMessage& Message) {
  PAINTSTRUCT Ps;
  HDC DC = BeginPaint(Handle(), &Ps);
  // A locked view validates its area and draws nothing; the outermost EndUpdate invalidates the
  // window again. EndPaint must still match BeginPaint.
  if (FItems->Locked()) {
    const TRect R = Rect(0, 0, Width(), Height());
    ValidateRect(Handle(), &R);
    EndPaint(Handle(), &Ps);
    return;
  }
  HDC Use = Message.WParam ? reinterpret_cast<HDC>(Message.WParam) : DC;
  TRect Area = Ps.rcPaint;
  if (Message.WParam) {
    // The update rectangle belongs to the window's own context, so a context handed in by the
    // caller gets the whole draw area.
    Area = GetDrawRect();
  }
  const bool WasPrinting = FPrinting;
  const ZEZCanvasFlags SavedFlags = FCanvas->Flags;
  const Integer SavedHorz = FHorzPos;
  if (FPrinting) {
    // The screen's look for this paint; rows measured in the print font are measured again, now and after.
    FHorzPos = FSavedHorzPos;
    FPrinting = false;
    ResetTextCache();
  }
  FCanvas->Flags = ZEZCanvasFlags{};
  FCanvas->SetHandle(Use);
  HideDragImage();
  // A paint that fails also gives back the scroll position and canvas flags it found; one that ends does so only
  // when it interrupted a print.
  bool Painted = false;
  // Runs on normal exit and on an exception alike, so the canvas lets go of the context before
  // EndPaint releases it.
  TScopeGuard Restore([&] {
    ShowDragImage();
    FPaintingFrame = false;
    FCanvas->SetHandle(0);
    if (WasPrinting) {
      ResetTextCache();
    }
    if (WasPrinting || !Painted) {
      FPrinting = WasPrinting;
      FHorzPos = SavedHorz;
      FCanvas->Flags = SavedFlags;
    }
    EndPaint(Handle(), &Ps);
  });
  FPaintingFrame = true;
  DrawTreeView(Area);
  FPaintingFrame = false;
  // The selection frame is drawn last, on top of the finished rows.
  if (FRubberBand && !FFrameHidden) {
    FCanvas->DrawFocusRect(RubberBandRect());
  }
  FScrollSumX = FScrollSumY = 0;
  // Set only at the very end, so an exception anywhere above makes the guard restore the saved
  // state.
  Painted = true;
}

void ZEZCustomTreeView::DrawTreeView(const TRect& Rect) {
  EraseSelectFrame();
  ZEZTreeNode* Node = FItems->GetFirstVisibleRect(Rect);
  if (!Node) {
    DrawBackground(nullptr, Rect);
    return;
  }
  FCanvas->CopyMode = cmSrcCopy;
  ZEZTreeNode* Last = nullptr;
  for (ZEZTreeNode* N = Node; N; N = N->GetNextVisibleRect(true, Rect)) {
    DrawNode(N, Rect);
    Last = N;
  }
  if (FFocused && (FRowSelect || AllowDrawText(FFocused)) && AllowDrawFocusRect(FFocused)) {
    const TRect F = GetFocusRect();
    const TRect D = GetDrawRect();
    if (F.Top >= D.Top && F.Top < D.Bottom) {
      // The colours are given XORed, after ColorToRGB turns system colour indexes into real
      // values. For a focused node that is not selected, the pen is clHighlight XOR itself, which
      // is 0, and the brush is black XOR 0xFFFFFF, which is white.
      FCanvas->Pen()->SetColor(static_cast<TColor>(ColorToRGB(GetFocusPenColor()) ^ ColorToRGB(clHighlight)));
      FCanvas->Brush()->SetColor(static_cast<TColor>(ColorToRGB(GetFocusBrushColor()) ^ 0xFFFFFF));
      FCanvas->DrawFocusRect(F);
    }
  }
  // Last is not null here, since the loop ran at least once for Node.
  const Integer Bottom = Last->DisplayRectPart(npText, npText, true).Bottom;
  if (Bottom < Rect.Bottom) {
    DrawBackground(nullptr, ::Rect(Rect.Left, Bottom, Rect.Right, Rect.Bottom));
  }
  if (FDropTarget && (FDropTargetKind == tkUp || FDropTargetKind == tkDown)) {
    const TRect R = GetNodeFocusRect(FDropTarget);
    FCanvas->Pen()->SetColor(GetNodeFontColor(FDropTarget, FDropTarget->GetFontColor()));
    // The mark lies just inside the row's edge. For a row from 40 to 56, it is at 41 for tkUp and
    // at 54 for tkDown.
    const Integer Y = FDropTargetKind == tkUp ? R.Top + 1 : R.Bottom - 2;
    FCanvas->MoveTo(R.Left - 1, Y);
    FCanvas->LineTo(R.Right, Y);
    FCanvas->MoveTo(R.Left, Y - 1);
    // LineTo leaves out its end point, so Y + 2 gives a tick of three pixels, from Y - 1 to Y + 1,
    // at both ends of the line.
    FCanvas->LineTo(R.Left, Y + 2);
    FCanvas->MoveTo(R.Right - 1, Y - 1);
    FCanvas->LineTo(R.Right - 1, Y + 2);
  }
}

void ZEZCustomTreeView::DrawNode(ZEZTreeNode* Node, const TRect& Rect) {
  ZEZNodeDispInfo Info;
  Node->GetNodeDispInfo(Info);
  InternalDrawNode(Node, Info, Rect);
}

void ZEZCustomTreeView::InternalDrawNode(ZEZTreeNode* Node, const ZEZNodeDispInfo& Info, const TRect& Clip) {
  // Walks the parts by number, so the TNodePart values from npLines to npText must stay
  // contiguous.
  for (int P = npLines; P <= npText; ++P) {
    const TRect& R = Info.Rects[P];
    if (R.Left >= R.Right) {
      continue;
    }
    // Only the horizontal overlap is tested; the caller has already chosen the rows by height.
    const bool Overlaps = (R.Left >= Clip.Left && R.Left < Clip.Right) || (R.Left < Clip.Left && R.Right > Clip.Left);
    if (!Overlaps) {
      continue;
    }
    switch (static_cast<TNodePart>(P)) {
      case npLines: DrawNodeLines(Node, R); break;
      case npButton: DrawNodeButton(Node, R); break;
      case npCheckBox: Node->DrawCheckBox(R); break;
      case npStateImage: Node->DrawStateImage(R); break;
      case npImage: Node->DrawImage(R); break;
      case npText: DrawNodeText(Node, R); break;
    }
  }
  const TRect& T = Info.Rects[npText];
  if (T.Right < Clip.Right) {
    // Fills from the text to the clip's right edge. The maximum keeps the start inside the clip
    // when the text is scrolled out to the left.
    DrawBackground(Node, ::Rect(std::max(Clip.Left, T.Right), T.Top, Clip.Right, T.Bottom));
  }
}

// Works from right to left, one section per ancestor, each as wide as that ancestor's indent. With
// X at 60 and indents of 20, the parent gets 40 to 60 and the grandparent 20 to 40.
void ZEZCustomTreeView::DrawNodeLines(ZEZTreeNode* Node, const TRect& Rect) {
  Integer X = Node->GetPositionX();
  for (ZEZTreeNode* A = Node->Parent(); A; A = A->Parent()) {
    const Integer W = A->GetIndent();
    DrawNodeLineSection(A, Node, ::Rect(X - W, Rect.Top, X, Rect.Bottom));
    X -= W;
  }
}

void ZEZCustomTreeView::DrawNodeLineSection(ZEZTreeNode* Ancestor, ZEZTreeNode* Node, const TRect& R) {
  if (!FPrinting) {
    DrawBackground(Node, R);
  }
  // The line passes through this row only if the ancestor has a sibling further down for it to
  // reach. Its X uses the same formula as MidX in DrawNodeButton, so the pieces join up.
  if (FShowLines && Ancestor->GetNextSibling()) {
    FCanvas->SetPattern(170);
    FCanvas->Pen()->SetColor(FLinesColor);
    FCanvas->Brush()->SetColor(Color());
    FCanvas->DrawVertDotLine(R.Left + Half(R.Width() - 1), R.Top, R.Bottom);
  }
}

void ZEZCustomTreeView::DrawNodeButton(ZEZTreeNode* Node, const TRect& R) {
  if (!FPrinting) {
    DrawBackground(Node, R);
  }
  const bool Button = Node->GetHasChildren() && FShowButtons;
  TRect B;
  TRect S;
  Integer MidY = 0;
  if (Button) {
    B = Node->GetButtonRect();
    CenterRectHorz(B, R);
    CenterRectVertEven(B, R);
    MidY = Half(B.Top + B.Bottom);
  } else {
    // Clearing the lowest bit makes the middle even: a row from 21 to 38 gives 29, then 28.
    MidY = Half(R.Top + R.Bottom) & ~1;
  }
  const Integer MidX = R.Left + Half(R.Width() - 1);
  // The very first node has nothing above it, and a last sibling has nothing below to join, so
  // their vertical lines start or stop at the middle.
  const Integer UpTop = Node->GetPrev() ? R.Top : MidY;
  const Integer LowBottom = Node->GetNextSibling() ? R.Bottom : MidY;
  Integer UpFrom = UpTop, UpTo = MidY, LowFrom = MidY, LowTo = LowBottom, HorzFrom = MidX;
  if (Button) {
    S = ZEZTreeNode::GetSymbolRect(B);
    CenterRect(S, B);
    // The lines are cut back to the button's edges so that they do not run through it.
    UpTo = B.Top;
    LowFrom = B.Bottom - 1;
    HorzFrom = B.Right + 1;
    FCanvas->Brush()->SetColor(FLinesColor);
    FCanvas->FrameRect(B);
    FCanvas->Pen()->SetColor(clBlack);
    FCanvas->Brush()->SetColor(Color());
    FCanvas->SetPattern(255);
    const Integer SY = Half(S.Top + S.Bottom);
    FCanvas->DrawHorzDotLine(S.Left, SY, S.Right);
    // A collapsed node gets the upright stroke that turns the minus into a plus; in print it is
    // left out.
    if (!Node->GetExpanded() && !FPrinting) {
      FCanvas->DrawVertDotLine(Half(S.Left + S.Right), S.Top, S.Bottom);
    }
  }
  if (FShowLines) {
    FCanvas->SetPattern(170);
    FCanvas->Pen()->SetColor(FLinesColor);
    FCanvas->Brush()->SetColor(Color());
    // Also drops lines that a button has turned round. With a button from 5 to 14 and the middle
    // at 9, the first node has UpFrom 9 and UpTo 5, so nothing is drawn above it.
    if (UpFrom < UpTo) {
      FCanvas->DrawVertDotLine(MidX, UpFrom, UpTo);
    }
    if (LowFrom < LowTo) {
      FCanvas->DrawVertDotLine(MidX, LowFrom, LowTo);
    }
    if (HorzFrom < R.Right) {
      FCanvas->DrawHorzDotLine(HorzFrom, MidY, R.Right);
    }
  }
}

void ZEZCustomTreeView::DrawNodeText(ZEZTreeNode* Node, const TRect& R) {
  if (!AllowDrawText(Node)) {
    DrawBackground(Node, R);
    return;
  }
  FCanvas->SetFont(Node->GetInternalFont());
  TColor FontColor = FCanvas->Font()->Color();
  if (!FPrinting) {
    // The hot colour is only the default passed to GetNodeFontColor, so selection and drop-target
    // colours win over it.
    if (Node == FHotNode) {
      FontColor = FActiveSelectedColor;
    }
    FCanvas->Brush()->SetColor(GetNodeBrushColor(Node, GetDefaultNodeBrushColor(Node)));
    FCanvas->Font()->SetColor(GetNodeFontColor(Node, FontColor));
  }
  TRect Outer = R;
  if (AllowDrawFocusRect(Node)) {
    // Outer is fitted to the focus rectangle before the border is filled; DrawEditor then paints
    // everything within Inner.
    ShrinkRectInRect(Outer, GetNodeFocusRect(Node));
  }
  const TRect Inner = ::Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  if (!FPrinting) {
    FCanvas->FillRectExclude(Outer, Inner);
  }
  DrawEditor(Node, Node->GetText(), 0, Inner);
  if (!FPrinting && Node == FHotNode) {
    TEXTMETRIC Tm;
    // The metrics are those of the font selected in the context, so the underline follows each
    // node's own font.
    GetTextMetrics(FCanvas->Handle(), &Tm);
    const Integer Y = Inner.Top + Tm.tmAscent + 2;
    FCanvas->Pen()->SetColor(FCanvas->Font()->Color());
    FCanvas->MoveTo(Inner.Left, Y);
    FCanvas->LineTo(Inner.Right, Y);
  }
}

void ZEZCustomTreeView::DrawEditor(ZEZTreeNode* Node, const std::string& Text, Integer Column, const TRect& R) {
  if (TControl* E = GetEditor(Node, Column)) {
    TDMDraw D{Text.c_str(), &R, IsWordWrap()};
    // A nonzero result means the editor has drawn the cell itself. D points to the caller's text
    // and rectangle, so it is valid only during this call.
    if (E->Perform(DMDraw, reinterpret_cast<WPARAM>(&D), reinterpret_cast<LPARAM>(FCanvas.get()))) {
      return;
    }
  }
  const Integer H = GetEditorHeight(Node, Text, Column);
  TRect T = ::Rect(R.Left, 0, R.Right, H);
  CenterRectVert(T, R);
  T.Left += 1;
  T.Right += 1;
  T.Top += 1;
  T.Bottom -= 1;
  if (IsWordWrap()) {
    DrawMultiLineText(FCanvas.get(), Text, T, true);
  } else {
    CaptionTextOut(FCanvas->Handle(), T.Left, T.Top, ETO_OPAQUE | ETO_CLIPPED, &T, Text);
  }
  // Fills what the text box leaves of R with the current brush, which the caller must have set.
  FCanvas->FillRectExclude(R, T);
}

// Node may be null for space that belongs to no row. Empty or inverted rectangles are skipped, so
// callers may pass strips without checking them.
void ZEZCustomTreeView::DrawBackground(ZEZTreeNode* Node, const TRect& R) {
  if (EmptyRect(R)) {
    return;
  }
  FCanvas->Brush()->SetColor(GetNodeBackgroundColor(Node));
  FCanvas->FillRect(R);
}

// The side strips take the full height and the other two only the inner width, so none overlap.
// For 0 to 10 around 2 to 8, the sides are 0 to 2 and 8 to 10, and the top and bottom strips run
// from 2 to 8.
void ZEZCustomTreeView::FillRectExclude(ZEZTreeNode* Node, const TRect& Outer, const TRect& Inner) {
  DrawBackground(Node, ::Rect(Outer.Left, Outer.Top, Inner.Left, Outer.Bottom));
  DrawBackground(Node, ::Rect(Inner.Right, Outer.Top, Outer.Right, Outer.Bottom));
  DrawBackground(Node, ::Rect(Inner.Left, Outer.Top, Inner.Right, Inner.Top));
  DrawBackground(Node, ::Rect(Inner.Left, Inner.Bottom, Inner.Right, Outer.Bottom));
}

// ---- colours ---------------------------------------------------------------------------------------------------

TColor ZEZCustomTreeView::GetSelectedColor(ZEZTreeNode* Node, TColor Default) {
  // Only full-row selection colours the row outside its text; otherwise the default is returned.
  if (Node && FRowSelect && FRowSelectType == rtFull && (IsFocused() || !FHideSelection) &&
      (Node->GetSelected() || (Node == FDropTarget && FDropTargetKind == tkStandard))) {
    return IsFocused() ? FActiveSelectedColor : FInactiveSelectedColor;
  }
  return Default;
}

// The drop target comes first, so it is highlighted even when unselected or when the view has no
// focus. GetNodeFontColor makes the same tests in the same order; change both together, or text
// and background no longer match.
TColor ZEZCustomTreeView::GetNodeBrushColor(ZEZTreeNode* Node, TColor Default) {
  if (Node == FDropTarget && FDropTargetKind == tkStandard) {
    return FActiveSelectedColor;
  }
  if (!Node->GetSelected()) {
    return Default;
  }
  if (IsFocused()) {
    return FActiveSelectedColor;
  }
  return FHideSelection ? Default : FInactiveSelectedColor;
}

TColor ZEZCustomTreeView::GetNodeFontColor(ZEZTreeNode* Node, TColor Default) {
  if (Node == FDropTarget && FDropTargetKind == tkStandard) {
    return FActiveSelectedFontColor;
  }
  if (!Node->GetSelected()) {
    return Default;
  }
  if (IsFocused()) {
    return FActiveSelectedFontColor;
  }
  return FHideSelection ? Default : FInactiveSelectedFontColor;
}

TColor ZEZCustomTreeView::GetFocusPenColor() const {
  return FFocused && FFocused->GetSelected() ? FActiveSelectedColor : clHighlight;
}

TColor ZEZCustomTreeView::GetFocusBrushColor() const {
  return FFocused && FFocused->GetSelected() ? FActiveSelectedColor : clBlack;
}

bool ZEZCustomTreeView::AllowDrawFocusRect(ZEZTreeNode* Node) {
  // GetFocus must return this very window, so the rectangle is not drawn while a child window has
  // the focus.
  return Node && Node->GetFocused() && HandleAllocated() && GetFocus() == Handle();
}

TRect ZEZCustomTreeView::GetNodeFocusRect(ZEZTreeNode* Node) {
  if (!Node) {
    return TRect{};
  }
  // Full-row selection stretches the rectangle from 0 to the right edge of the draw area;
  // otherwise it covers the text part alone.
  if (FRowSelect && FRowSelectType == rtFull) {
    const TRect Row = Node->DisplayRectPart(npText, npText, true);
    return ::Rect(0, Row.Top, GetDrawRect().Right, Row.Bottom);
  }
  return Node->DisplayRectPart(npText, npText, true);
}
