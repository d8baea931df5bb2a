// The tree view's in-place editors: the private messages, the keys that commit and cancel, and the sizing that
// follows the text.
#include "treeview/Dcntreeeditor.h"

#include "treeview/Dcntreedraw.h"

#include <algorithm>

// Implements the single-line and memo editors that the tree view places over a node. Both pass
// each message through CommonEditorMessage first, which handles the private DM messages, and then
// treat keys and focus loss themselves, telling the view through ParentSendMessage when to commit
// or cancel. Their bounds are derived from FBaseRect, the current text and the font on the view's
// canvas, so canvas, parent and rectangle have to arrive before the editor is shown. The two
// derived classes narrow the editor to its text and resize it on every change. The memo editor can
// also paint a node's text without being shown.
Z_IMPLEMENT_CLASS(ZEZCustomTreeSimpleEditor, TEdit)
Z_IMPLEMENT_CLASS(ZEZTreeSimpleEditor, ZEZCustomTreeSimpleEditor)
Z_IMPLEMENT_CLASS(ZEZCustomTreeMemoEditor, TMemo)
Z_IMPLEMENT_CLASS(ZEZTreeMemoEditor, ZEZCustomTreeMemoEditor)

namespace {
TEXTMETRIC CanvasMetrics(TCanvas* Canvas) {
  // Stays all zero without a canvas, so callers can add its fields unconditionally.
  TEXTMETRIC Tm{};
  if (Canvas) {
    GetTextMetrics(Canvas->Handle(), &Tm);
  }
  return Tm;
}

// The border and clipping rule both editors share.
void FitBorder(TRect& B, bool Single, TControl* Parent) {
  // A bordered editor grows up and down so that the border does not cover the text: with a border
  // height of 1, D is 2 and 16 pixels become 20. Without a border it is narrowed at the sides
  // instead.
  if (Single) {
    const Integer D = GetSystemMetrics(SM_CYBORDER) + 1;
    B.Top -= D;
    B.Bottom += D;
  } else {
    const Integer D = GetSystemMetrics(SM_CXBORDER) + 1;
    B.Left += D;
    B.Right -= D;
  }
  if (Parent) {
    ClipRectToBounds(B, Parent->ClientRect());
  }
}

// Shows a typed character to the view first: its OnKeyPress may change it or clear it. False when cleared.
bool ShowCharToView(TControl* Parent, TMessage& M) {
  auto* P = dynamic_cast<TWinControl*>(Parent);
  if (!P) {
    return true;
  }
  char Ch = static_cast<char>(M.WParam);
  if (P->OnKeyPress)
    P->OnKeyPress(P, Ch);
  if (Ch == 0) {
    return false;
  }
  // Going through unsigned char avoids sign extension: where char is signed, 233 is held as -23
  // and must go back as 233.
  M.WParam = static_cast<unsigned char>(Ch);
  return true;
}

// The handling both editors give the private messages they share; false for anything else.
template <class E>
bool CommonEditorMessage(E& Ed, TMessage& M, TCanvas*& Canvas, TControl*& Parent, TRect& Base, bool Multi) {
  switch (M.Msg) {
    case DMSetCanvas: Canvas = reinterpret_cast<TCanvas*>(M.WParam); return true;
    case DMSetRect:
      // Copied, because the pointer refers to a local variable of the sender.
      Base = *reinterpret_cast<const TRect*>(M.WParam);
      Ed.BorderStyle = M.LParam ? bsSingle : bsNone;
      Ed.UpdateEditorBounds();
      return true;
    case DMSetParent: Parent = reinterpret_cast<TControl*>(M.WParam); return true;
    case DMSetText: {
      const char* Text = reinterpret_cast<const char*>(M.WParam);
      Ed.SetText(Text ? Text : "");
      // LParam 0 means the text counts as an edit: the caret goes to its end and the modified flag
      // is set. Any other value loads the text as unmodified.
      if (M.LParam == 0) {
        Ed.SetSelStart(0);
        Ed.SetSelStart(static_cast<int>(Ed.GetText().size()));
      }
      Ed.SetModified(M.LParam == 0);
      return true;
    }
    case DMShowEditor: {
      const auto* Info = reinterpret_cast<const TDMShowEditor*>(M.LParam);
      if (Info) {
        if (Info->Font) Ed.Font()->Assign(Info->Font);
        Ed.SetColor(Info->Color);
      }
      if (Multi && Ed.HandleAllocated()) {
        TRect Client = Ed.ClientRect();
        // Makes the whole client area the formatting rectangle, without a repaint.
        SendMessage(Ed.Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&Client));
      }
      Ed.Show();
      // Measured again here, as the text and font may have changed since DMSetRect.
      Ed.UpdateEditorBounds();
      if (Multi) {
        Ed.SelectAll();
        if (Ed.HandleAllocated()) {
          // Selecting everything can leave the caret out of view in a long text.
          SendMessage(Ed.Handle(), EM_SCROLLCARET, 0, 0);
        }
      }
      if (Ed.CanFocus()) {
        Ed.SetFocus();
      }
      return true;
    }
    case DMHideEditor: Ed.Hide(); return true;
    case DMCancelChanges: Ed.SetModified(false); return true;
    // WParam points to the sender's string, which must outlive this synchronous call.
    case DMSaveChanges: *reinterpret_cast<std::string*>(M.WParam) = Ed.GetText(); return true;
    case DMGetModified: M.Result = Ed.Modified() ? 1 : 0; return true;
    // Claims all keys, so that Enter, Escape and the arrows reach the editor instead of serving
    // dialog navigation.
    case WM_GETDLGCODE: M.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS; return true;
    default: return false;
  }
}
}  // namespace

// ---- single line -----------------------------------------------------------------------------------------------

ZEZCustomTreeSimpleEditor::ZEZCustomTreeSimpleEditor(TComponent* AOwner) : TEdit(AOwner) {
  AutoSelect = false;  // the node's text is edited from the caret its text was given with, not replaced
  SetCtl3D(false);
  SetParentCtl3D(false);
  ControlStyle.Include(csNoDesignVisible);
}

void ZEZCustomTreeSimpleEditor::Dispatch(TMessage& Message) {
  if (CommonEditorMessage(*this, Message, FCanvas, FParentControl, FBaseRect, false)) {
    return;
  }
  switch (Message.Msg) {
    case WM_KEYDOWN:
      if (Message.WParam == VK_RETURN) {
        ParentSendMessage(DMSaveChanges);
        return;
      }
      if (Message.WParam == VK_ESCAPE) {
        ParentSendMessage(DMCancelChanges);
        return;
      }
      break;
    case WM_CHAR: {
      // Enter and Escape were dealt with at WM_KEYDOWN; the characters that follow would make a
      // single-line edit control beep.
      if (Message.WParam == 13 || Message.WParam == 27) {
        return;
      }
      if (!ShowCharToView(FParentControl, Message)) {
        return;
      }
      break;
    }
    case WM_KILLFOCUS:
      // The view is told first, then the edit control still does its own focus handling below.
      ParentSendMessage(DMKillFocus);
      break;
    default: break;
  }
  TEdit::Dispatch(Message);
}

// The row height comes from the shared font cache; 16 stands in until DMSetCanvas has arrived.
Integer ZEZCustomTreeSimpleEditor::EditorHeight() { return FCanvas ? GetFontHeight(FCanvas->Font()) : 16; }

Integer ZEZCustomTreeSimpleEditor::EditorWidth(const std::string& Text) {
  return FCanvas ? FCanvas->TextWidth(Text) + CanvasMetrics(FCanvas).tmOverhang : 0;
}

void ZEZCustomTreeSimpleEditor::GetBaseRect(const std::string& Text, const TRect& R, TRect& B) {
  (void)Text;
  B = Rect(R.Left, R.Top, R.Right, R.Top + EditorHeight());
  // A strip shorter than the node is centred: 16 pixels in a node of 20 leave 2 above and 2 below.
  // A taller one stays at the top edge and runs past the bottom.
  if (B.Bottom < R.Bottom) {
    CenterRectVert(B, R);
  }
}

void ZEZCustomTreeSimpleEditor::GetEditorBounds(const TRect& R, TRect& B) {
  GetBaseRect(GetText(), R, B);
  FitBorder(B, BorderStyle == bsSingle, FParentControl);
}

void ZEZCustomTreeSimpleEditor::UpdateEditorBounds() {
  TRect B;
  // Starts from FBaseRect and not from the current bounds, so repeated calls do not add up.
  GetEditorBounds(FBaseRect, B);
  SetBounds(B.Left, B.Top, B.Width(), B.Height());
}

void ZEZCustomTreeSimpleEditor::ParentSendMessage(unsigned Msg) {
  if (FParentControl) FParentControl->Perform(Msg, 0, 0);
}

void ZEZTreeSimpleEditor::GetBaseRect(const std::string& Text, const TRect& R, TRect& B) {
  ZEZCustomTreeSimpleEditor::GetBaseRect(Text, R, B);
  // Narrows the full-width strip to the measured text; an empty text leaves little more than the
  // overhang.
  B.Right = B.Left + EditorWidth(Text);
}

void ZEZTreeSimpleEditor::GetEditorBounds(const TRect& R, TRect& B) {
  ZEZCustomTreeSimpleEditor::GetEditorBounds(R, B);
  // Leaves room for both borders and one more character of the widest kind, so typing does not
  // scroll the text before Change resizes the editor. With a border of 1 and a widest character of
  // 20 this adds 24.
  B.Right += 2 * GetSystemMetrics(SM_CXBORDER) + CanvasMetrics(FCanvas).tmMaxCharWidth + 2;
  if (FParentControl) {
    // Clipped again because the widening came after the inherited clipping.
    ClipRectToBounds(B, FParentControl->ClientRect());
  }
}

void ZEZTreeSimpleEditor::Change() {
  ZEZCustomTreeSimpleEditor::Change();
  // Fits the width to the text just typed or deleted.
  UpdateEditorBounds();
}

// ---- multiple lines --------------------------------------------------------------------------------------------

ZEZCustomTreeMemoEditor::ZEZCustomTreeMemoEditor(TComponent* AOwner) : TMemo(AOwner) {
  SetCtl3D(false);
  SetParentCtl3D(false);
  ControlStyle.Include(csNoDesignVisible);
  // Off until DMSetOtherInfo brings the view's setting.
  SetWordWrap(false);
}

void ZEZCustomTreeMemoEditor::Dispatch(TMessage& Message) {
  if (CommonEditorMessage(*this, Message, FCanvas, FParentControl, FBaseRect, true)) {
    return;
  }
  switch (Message.Msg) {
    case DMSetOtherInfo:
      FWordWrapFlag = *reinterpret_cast<const bool*>(Message.WParam);
      SetWordWrap(FWordWrapFlag);
      return;
    case WM_KEYDOWN:
      if (Message.WParam == VK_ESCAPE) {
        ParentSendMessage(DMCancelChanges);
        return;
      }
      if (Message.WParam == VK_RETURN) {
        // GetKeyState is negative while a key is down, so this branch is Enter without Ctrl and
        // commits the edit.
        if (GetKeyState(VK_CONTROL) >= 0) {
          ParentSendMessage(DMSaveChanges);
          return;
        }
        // Ctrl+Enter: the line feed it types makes the line break.
        return;
      }
      break;
    case WM_CHAR:
      if (Message.WParam == 13 || Message.WParam == 27) {
        return;
      }
      if (Message.WParam == 10) {
        // Ctrl+Enter arrives as character 10, but a multi-line edit control breaks lines at the CR
        // LF pair.
        SetSelText("\r\n");
        return;
      }
      if (!ShowCharToView(FParentControl, Message)) {
        return;
      }
      break;
    case DMDraw: {
      // Paints a node's text as this editor would show it, for the view's own painting of the node.
      const auto* D = reinterpret_cast<const TDMDraw*>(Message.WParam);
      auto* Canvas = reinterpret_cast<ZEZCanvas*>(Message.LParam);
      if (!D || !D->Rect || !Canvas) {
        return;  // 0: the view paints the text itself
      }
      // GetBaseRect takes the wrap setting from this field, so it is set before measuring.
      FWordWrapFlag = D->WordWrap;
      const std::string Text = D->Text ? D->Text : "";
      TRect R = *D->Rect;
      // Keeps the text one pixel away from each edge of the node; FillRectExclude paints that
      // margin later.
      R.Left += 1;
      R.Top += 1;
      R.Right -= 1;
      R.Bottom -= 1;
      TCanvas* Measuring = FCanvas;
      if (!FCanvas) {
        FCanvas = Canvas;  // not given one yet: measure on the canvas painted on
      }
      TRect B;
      GetBaseRect(Text, R, B);
      // The borrowed canvas belongs to the caller and must not stay in the field after this
      // message.
      FCanvas = Measuring;
      ClipRectToBounds(B, R);  // a text taller or wider than the node stays inside it
      DrawMultiLineText(Canvas, Text, B, FWordWrapFlag);
      // Fills what the text block left uncovered, so the whole node rectangle is painted.
      Canvas->FillRectExclude(*D->Rect, B);
      // Tells the view that the text has been painted.
      Message.Result = -1;
      return;
    }
    case WM_KILLFOCUS:
      ParentSendMessage(DMKillFocus);
      break;
    default: break;
  }
  TMemo::Dispatch(Message);
}

void ZEZCustomTreeMemoEditor::GetBaseRect(const std::string& Text, const TRect& R, TRect& B) {
  Integer H = FCanvas ? GetMultiLineTextHeight(FCanvas, Text, R.Width(), FWordWrapFlag) : 16;
  // Rounds an odd height up to even: 39 becomes 40, while 40 stays.
  H += H & 1;
  B = Rect(R.Left, R.Top, R.Right, R.Top + H);
  if (B.Bottom < R.Bottom) {
    CenterRectVert(B, R);
  }
}

void ZEZCustomTreeMemoEditor::GetEditorBounds(const TRect& R, TRect& B) {
  GetBaseRect(GetText(), R, B);
  FitBorder(B, BorderStyle == bsSingle, FParentControl);
}

void ZEZCustomTreeMemoEditor::UpdateEditorBounds() {
  TRect R = FBaseRect;
  // The text is measured 2 pixels in from each side and the margin is given back afterwards: a
  // base from 10 to 110 wraps at 96 pixels, not 100.
  R.Left += 2;
  R.Right -= 2;
  TRect B;
  GetEditorBounds(R, B);
  B.Left -= 2;
  B.Right += 2;
  SetBounds(B.Left, B.Top, B.Width(), B.Height());
}

void ZEZCustomTreeMemoEditor::ParentSendMessage(unsigned Msg) {
  if (FParentControl) FParentControl->Perform(Msg, 0, 0);
}

void ZEZTreeMemoEditor::GetBaseRect(const std::string& Text, const TRect& R, TRect& B) {
  ZEZCustomTreeMemoEditor::GetBaseRect(Text, R, B);
  if (FCanvas) {
    // Shrinks to the measured width of the text, with the node's width as the limit. Without a
    // canvas the full width stays.
    B.Right = B.Left + GetMultiLineTextWidth(FCanvas, Text, R.Width(), FWordWrapFlag);
  }
}

void ZEZTreeMemoEditor::GetEditorBounds(const TRect& R, TRect& B) {
  ZEZCustomTreeMemoEditor::GetEditorBounds(R, B);
  const TEXTMETRIC Tm = CanvasMetrics(FCanvas);
  B.Right += 2 * GetSystemMetrics(SM_CXBORDER) + Tm.tmMaxCharWidth + 2;
  // One spare line below, as the widest character is spare at the right, keeps a new line visible
  // until Change resizes the editor.
  B.Bottom += Tm.tmHeight;
  if (FParentControl) {
    ClipRectToBounds(B, FParentControl->ClientRect());
  }
}

void ZEZTreeMemoEditor::Change() {
  ZEZCustomTreeMemoEditor::Change();
  // Wrapping or a new line can change the height as well as the width, so both are worked out
  // afresh.
  UpdateEditorBounds();
}
