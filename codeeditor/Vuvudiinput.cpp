// Code editor control: the input side: caret and editing commands, the edit-control messages, the mouse, the
// context menu, popup hints and the popup list, code templates, printing and pictures.
#include "codeeditor/Searunit.h"
#include "codeeditor/Vuvudiexport.h"
#include "codeeditor/Vuvudi.h"
#include "codeeditor/Vuvudikeys.h"
#include "codeeditor/Vuvuditemplates.h"
#include "codeeditor/Vuvudipr.h"
#include "platform/graphics/Printers.h"
#include "treeview/Vuvudipg.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Clipbrd.h"
#include "platform/win/Cursors.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Clock.h"
#include "platform/win/GlobalMemory.h"
#include "platform/controls/Menus.h"
#include "suitebase/Compnames.h"
#include "suitebase/Smallhelpers.h"
#include "platform/win/Messages.h"
#include "platform/rtl/UnitInit.h"
#include "platform/win/SystemParams.h"
#include "suitebase/Containers.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <cstring>

namespace Vuvudi {

using namespace Dcstring;

// --- unit initialisation: layouts, the hand cursor, the rich-text clipboard format ------------------------------

namespace {

// Turns a typed layout function into the plain function the registration takes. The cast is not
// checked, so an instance may be registered only for TCustomVUVudi or a class derived from it.
template <void (*Init)(TCustomVUVudi*)>
void Layout(TObject* Control) {
  Init(static_cast<TCustomVUVudi*>(Control));
}

// The hand shown over links: a pointing hand, black outline on white, transparent around it.
HCURSOR MakeHandCursor() {
  constexpr int S = 32;
  TBitmap Mask, Color;
  Mask.SetMonochrome(true);
  Mask.SetSize(S, S);
  Color.SetSize(S, S);
  // White in the mask with black in the colour bitmap leaves the screen as it is, so everything
  // outside the hand is transparent.
  Mask.Canvas()->Brush()->SetColor(clWhite);
  Mask.Canvas()->FillRect(TRect{0, 0, S, S});
  Color.Canvas()->Brush()->SetColor(clBlack);
  Color.Canvas()->FillRect(TRect{0, 0, S, S});
  const std::vector<TPoint> Hand = {{6, 0},   {9, 0},   {9, 7},  {12, 6}, {15, 7}, {18, 7}, {21, 9},
                                    {21, 18}, {18, 23}, {9, 23}, {3, 15}, {2, 12}, {4, 11}, {6, 13}};
  // The same outline is drawn into both bitmaps. Black in the mask makes the hand opaque; the
  // colour bitmap gives it its white inside and black edge.
  for (TCanvas* C : {Mask.Canvas(), Color.Canvas()}) {
    const bool IsMask = C == Mask.Canvas();
    C->Brush()->SetColor(IsMask ? clBlack : clWhite);
    C->Pen()->SetColor(IsMask ? clBlack : clBlack);
    C->Polygon(Hand);
  }
  ICONINFO Info{};
  Info.fIcon = FALSE;
  // The hot spot lies on the finger tip, the outline's top edge, which runs from x 6 to x 9 at y
  // 0.
  Info.xHotspot = 7;
  Info.yHotspot = 0;
  Info.hbmMask = Mask.Handle();
  Info.hbmColor = Color.Handle();
  // The system copies both bitmaps, so the local ones may go when the function returns.
  return CreateIconIndirect(&Info);
}

// Counts the calls of InitializeVuvudi, which comes from the unit registration and from each
// control that sets up its default keys. Only the first call does the work.
int InitCount = 0;

// Owned by a popup list: when the list goes without its holder freeing it (its parent, the control, frees its
// child windows first), the holder lets go of it.
class TListHolderGuard : public TComponent {
public:
  TListHolderGuard(Dcedit::ZEZPopupListBox* List, std::unique_ptr<Dcedit::ZEZPopupListBox>* Holder)
      : TComponent(List), FList(List), FHolder(Holder) {}
  ~TListHolderGuard() override {
    // The list is already being destroyed, so the holder gives up the pointer without deleting it
    // again. The comparison leaves a newer list in the holder alone, and finds nothing to do when
    // the holder itself is deleting the list, as reset has changed its pointer by then.
    if (FHolder->get() == FList) {
      (void)FHolder->release();
    }
  }

private:
  Dcedit::ZEZPopupListBox* FList;
  std::unique_ptr<Dcedit::ZEZPopupListBox>* FHolder;
};

}  // namespace

// Stays 0 until InitializeVuvudi has run; CanPaste tests for that before it asks the clipboard.
UINT CF_RTF = 0;

void InitializeVuvudi() {
  if (InitCount++ != 0) {
    return;
  }
  Dorazori::RegisterKeyboardInitProc(TCustomVUVudi::StaticClass(), Vivaridiriz::ResStr(Dccommon::SDefaultKeyMapping),
                                     &Layout<&InitDefaultKeyboardFor<TCustomVUVudi>>);
  Dorazori::RegisterKeyboardInitProc(TCustomVUVudi::StaticClass(), Vivaridiriz::ResStr(SKeyboardClassic),
                                     &Layout<&InitClassicKeyboardFor<TCustomVUVudi>>);
  Dorazori::RegisterKeyboardInitProc(TCustomVUVudi::StaticClass(), Vivaridiriz::ResStr(SKeyboardBrief),
                                     &Layout<&InitBriefKeyboardFor<TCustomVUVudi>>);
  Dorazori::RegisterKeyboardInitProc(TCustomVUVudi::StaticClass(), Vivaridiriz::ResStr(SKeyboardEpsilon),
                                     &Layout<&InitEpsilonKeyboardFor<TCustomVUVudi>>);
  Dorazori::RegisterKeyboardInitProc(TCustomVUVudi::StaticClass(), Vivaridiriz::ResStr(SKeyboardVisualStudio),
                                     &Layout<&InitVisualStudioKeyboardFor<TCustomVUVudi>>);
  // Without a Screen object there is no cursor table, and the hand cursor is left out.
  if (Screen != nullptr) {
    Screen->SetCursors(crMemoHandPoint, MakeHandCursor());
  }
  CF_RTF = RegisterClipboardFormat("Rich Text Format");
}

// --- keyboard layouts and typing --------------------------------------------------------------------------------

void TCustomVUVudi::InitDefaultKeyMapping() {
  // Makes sure that the layouts are registered even when a control is created before the unit's
  // own initialisation has run.
  InitializeVuvudi();
  InitDefaultKeyboardFor(this);
}

// Types one character at the caret: a selection may be overwritten first, then the character under
// the caret in overwrite mode. Returns false only when the character is not one to type; a source
// that refuses the text still gives true.
bool TCustomVUVudi::InsertChar(char Ch) {
  const auto B = static_cast<Byte>(Ch);
  // Control characters and 127 are not typed, nor is anything while a key state is pending. The
  // unsigned cast keeps characters from 128 up, which would be negative as a signed char.
  if (KeyState() != 0 || B < 32 || B == 127) {
    return false;
  }
  TCustomMemoSource* S = GetSource();
  const bool Persistent = SrcStringsOptions().Contains(soPersistentBlocks);
  S->BeginUpdate(Reason::Insert);
  const Integer SavedAttr = S->CurrentAttr;
  // The attribute is lent only for this one character. The guard puts it back and ends the update
  // also when the insert throws.
  const TScopeGuard Finish([this, S, SavedAttr] {
    S->CurrentAttr = SavedAttr;
    FKeyState = 0;
    S->EndUpdate();
  });
  S->CurrentAttr = -1;
  // Asked before CheckOverwriteBlock, since the text at the caret may be gone afterwards. The
  // answer is used only when that call returns true; otherwise the earlier attribute is put back.
  S->CurrentAttr = S->GetAttr(S->GetCaretPoint());
  // In overwrite mode one character replaces another and the columns stay the same, so a
  // persistent selection can be put back exactly as it was.
  const bool KeepRect = Persistent && TCustomMemoSource::GetOverwrite();
  const TRect Rect = S->GetSelectionRect();
  const TSelectionType SelType = S->SelectionType();
  if (!S->CheckOverwriteBlock()) {
    S->CurrentAttr = SavedAttr;
  }
  // Typing X at column 1 of "abc" first deletes "b" and then inserts, giving "aXc".
  if (TCustomMemoSource::GetOverwrite()) {
    S->DeleteRight(1);
  }
  if (S->Insert(std::string(1, Ch))) {
    S->CursorRight();
  }
  if (KeepRect) {
    S->SetSelectionType(SelType);
    S->SetSelectionRect(Rect);
  } else if (!Persistent && !SrcStringsOptions().Contains(soOverwriteBlocks)) {
    S->ClearSelection();
  }
  return true;
}

void TCustomVUVudi::KeyPress(char& Key) {
  // Worked out before the inherited call, which gets Key by reference and may change it. While the
  // popup list is showing no hint is wanted.
  const bool Wanted = static_cast<Byte>(Key) >= 32 && OnHintPopup && !(FPopupListBox && FPopupListBox->Visible());
  ZEZCustomControl::KeyPress(Key);
  // Every key press stops a hint that is still waiting, so the hint appears only after a pause in
  // typing.
  KillHintTimer();
  if (Wanted && HandleAllocated()) {
    // The anchor is the caret after the key has done its work. PopupHintBoxEx shows nothing if the
    // caret has left it when the timer fires.
    FHintAnchor = GetCaretPoint();
    FHintTimerStarted = true;
    ::SetTimer(Handle(), HintTimerId, static_cast<UINT>(HintDelay), nullptr);
  }
}

void TCustomVUVudi::CreateParams(TCreateParams& Params) {
  ZEZCustomControl::CreateParams(Params);
  Params.Style |= WS_TABSTOP;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
    Params.Style |= WS_VSCROLL;
  }
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
    Params.Style |= WS_HSCROLL;
  }
  // Without CS_DBLCLKS the window gets no double-click messages, and MouseDown could not mark
  // words or lines. The assignment replaces the inherited class styles.
  Params.WindowClass.style = CS_DBLCLKS;
  if (FBorderStyle == bsSingle) {
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
}

// --- caret moves and editing commands ---------------------------------------------------------------------------

namespace {
// Runs Body inside one source update of the given reason.
template <class F>
void InSourceUpdate(TCustomMemoSource* S, Integer AReason, F&& Body) {
  // The guard ends the update also when Body throws, so a command cannot leave the source locked
  // in an update.
  const TUpdateGuard Updating(*S, AReason);
  Body();
}
}  // namespace

void TCustomVUVudi::MemoCursorUp() {
  // With the caret hidden the arrow keys scroll the view and leave both caret and selection as
  // they are.
  if (FHideCaret) {
    ScrollUp();
    return;
  }
  if (!SrcStringsOptions().Contains(soPersistentBlocks)) {
    GetSource()->ClearSelection();
  }
  GetSource()->CursorUp();
}

void TCustomVUVudi::MemoCursorDown() {
  if (FHideCaret) {
    ScrollDown();
    return;
  }
  if (!SrcStringsOptions().Contains(soPersistentBlocks)) {
    GetSource()->ClearSelection();
  }
  GetSource()->CursorDown();
}

void TCustomVUVudi::MemoCursorLeft() {
  if (FHideCaret) {
    ScrollLeft();
  } else {
    CheckCursorLeft();
  }
}

void TCustomVUVudi::MemoCursorRight() {
  if (FHideCaret) {
    ScrollRight();
  } else {
    GetSource()->CursorRight();
  }
}

void TCustomVUVudi::CheckCursorLeft() {
  TCustomMemoSource* S = GetSource();
  if (S->GetCurChar() == 0 && FOptions.Contains(moNotePadCursorStyle) && S->GetCurLine() > 0) {
    InSourceUpdate(S, Reason::Navigate, [S] {
      S->JumpTo(0, S->GetCurLine() - 1);
      S->JumpToLineEnd();
    });
  } else {
    S->CursorLeft();
  }
}

void TCustomVUVudi::MemoMarkUp() {
  // The marking commands hand the plain move to UnivMarkWith, so marking follows the same caret
  // rules as moving.
  GetSource()->UnivMarkWith(stStreamSel, [this] { MemoCursorUp(); });
}

void TCustomVUVudi::MemoMarkDown() {
  GetSource()->UnivMarkWith(stStreamSel, [this] { MemoCursorDown(); });
}

void TCustomVUVudi::MemoMarkLeft() {
  // Uses CheckCursorLeft and not MemoCursorLeft, which would only scroll while the caret is
  // hidden.
  GetSource()->UnivMarkWith(stStreamSel, [this] { CheckCursorLeft(); });
}

void TCustomVUVudi::MemoMarkToLineBegin() {
  GetSource()->UnivMarkWith(stStreamSel, [this] { MemoJumpToLineBegin(); });
}

void TCustomVUVudi::MemoMarkToLineEnd() {
  GetSource()->UnivMarkWith(stStreamSel, [this] { MemoJumpToLineEnd(); });
}

void TCustomVUVudi::MemoJumpToLineBegin() {
  TCustomMemoSource* S = GetSource();
  const auto Jump = [this, S] {
    // With word wrap the line begins where the display row under the caret begins, not at column 0
    // of the whole line.
    if (FWordWrap) {
      TPoint D;
      Integer RowStart = 0;
      GetWBPositionEx(S->GetCaretPoint(), D, RowStart);
      S->JumpTo(RowStart, S->GetCurLine());
    } else {
      S->JumpToLineBegin();
    }
    if (!SrcStringsOptions().Contains(soPersistentBlocks)) {
      S->ClearSelection();
    }
  };
  if (FHideCaret) {
    // With a hidden caret the view has to show the line's start itself, so it is scrolled to the
    // first column and repainted.
    InSourceUpdate(S, Reason::Navigate, Jump);
    SetWinChar(0);
    Invalidate();
  } else {
    Jump();
  }
}

void TCustomVUVudi::MemoJumpToLineEnd() {
  TCustomMemoSource* S = GetSource();
  if (FWordWrap) {
    TPoint D;
    GetWBPosition(S->GetCaretPoint(), D);
    const Integer LineLen = static_cast<Integer>(S->GetDisplay(S->GetCurLine()).size());
    Integer N = GetWBStringLength(S->GetCurLine(), D.Y, false);
    // A row that is not the line's last stops one character short of its length, as the column
    // after it already belongs to the next row. With a row length of 10 in a line of 25 and D.X at
    // 4, N becomes 9 and the caret moves 5 to the right.
    if (N != LineLen) {
      N = std::min(N - 1, LineLen);
    }
    S->Navigate(0, N - D.X);
  } else {
    S->JumpToLineEnd();
  }
  if (!SrcStringsOptions().Contains(soPersistentBlocks)) {
    S->ClearSelection();
  }
}

void TCustomVUVudi::JumpToScreenTop() {
  TPoint D;
  GetWBPosition(GetCaretPoint(), D);
  // Navigate takes a distance, not a position: with the top row at 20 and the caret in row 25 it
  // moves by -5.
  GetSource()->Navigate(FWinLine - D.Y, 0);
}

void TCustomVUVudi::JumpToScreenBottom() {
  TPoint D;
  GetWBPosition(GetCaretPoint(), D);
  // The same distance to the bottom row: top row 20, a last caret row of 30 and the caret in row
  // 25 give 30 + 20 - 25 = 25 rows down.
  GetSource()->Navigate(GetMaxCaretLine() + FWinLine - D.Y, 0);
}

void TCustomVUVudi::JumpLeftMost() {
  if (FWordWrap) {
    return;
  }
  TCustomMemoSource* S = GetSource();
  // Turns the pixel where the text area begins into a character position of the caret's line, so
  // it follows the horizontal scroll. JumpRightMost does the same with the right edge. With word
  // wrap neither does anything.
  S->JumpToChar(PixelToTextChar(S->GetCurLine(), 0, true, GetPaintX()));
}

void TCustomVUVudi::JumpRightMost() {
  if (FWordWrap) {
    return;
  }
  TCustomMemoSource* S = GetSource();
  S->JumpToChar(PixelToTextChar(S->GetCurLine(), 0, true, ClientWidth()));
}

void TCustomVUVudi::PageUpDown(bool Down) {
  TCustomMemoSource* S = GetSource();
  // In a mono font a page is a fixed number of rows, so moving the caret is enough.
  if (FUseMonoFont) {
    const Integer N = GetMaxCaretLine();
    S->Navigate(Down ? N : -N, 0);
    return;
  }
  TPoint P;
  // Rows of different heights cannot be counted in advance. The row one window height below or
  // above the view is looked up by its pixel position.
  ConvertMousePosEx(GetPaintX(), Down ? ClientHeight() : -ClientHeight(), P, true);
  TPoint D;
  GetWBPosition(P, D);
  const Integer Row = RealToVisible(D.Y);
  const Integer OldTop = FWinLine;
  // Stops one row short of a full page, so that the reader keeps a row of the old page in view.
  SetWinLine(std::max<Integer>(0, Down ? Row - 1 : Row + 1));
  // The caret moves by what the view really scrolled, which may be less than asked near the ends
  // of the text.
  const Integer Moved = FWinLine - OldTop;
  if (Moved != 0) {
    S->Navigate(Moved, 0);
  } else if (!Down) {
    S->Navigate(-GetMaxCaretLine(), 0);
  }
}

void TCustomVUVudi::PageLeft() {
  // No character width is known yet, and the division below would be by zero. With a client width
  // of 800 and characters of 8 pixels a page is 100 columns.
  if (FCharWidth == 0) {
    return;
  }
  GetSource()->Navigate(0, -(ClientWidth() / FCharWidth));
}

void TCustomVUVudi::PageRight() {
  if (FCharWidth == 0) {
    return;
  }
  GetSource()->Navigate(0, ClientWidth() / FCharWidth);
}

void TCustomVUVudi::ProcessEscape() {
  // Comes first, so that a running drag is given up before the source deals with the key.
  CancelDragging();
  GetSource()->ProcessEscape();
}

void TCustomVUVudi::PromptedGotoLine() {
  TCustomMemoSource* S = GetSource();
  // Users count lines from 1 and the source from 0, hence the 1 added here and taken off below.
  Integer Value = S->GetCurLine() + 1;
  if (S->ReadIntegerDialog(Searunit::SCapGotoLineNumber, Searunit::SCapEnterNewLine, 0, Value, S->OnCreateDialog,
                           this)) {
    // A number beyond the text goes to its last line, as the source's go-to command does.
    const Integer Last = std::max<Integer>(S->GetStrCount() - 1, 0);
    // Anything below 1 goes to the first line. In a text of 120 lines an entry of 500 goes to line
    // index 119.
    CenteredJumpTo(0, Value < 1 ? 0 : std::min<Integer>(Value - 1, Last));
  }
}

void TCustomVUVudi::CenteredJumpTo(Integer Char, Integer Line) {
  TCustomMemoSource* S = GetSource();
  // Jump and centring form one update, so listeners see one change of position.
  InSourceUpdate(S, Reason::Navigate, [&] {
    S->JumpTo(Char, Line);
    CenterScreenOnLine();
  });
}

bool TCustomVUVudi::MoveBlockToPosEx(bool Move) {
  TCustomMemoSource* S = GetSource();
  // A block cannot be moved into itself. MouseUp takes the false as a click inside the selection
  // and clears it.
  if (S->SelectionType() != stNotSelected && S->IsPosInBlock(S->GetCurChar(), S->GetCurLine())) {
    return false;
  }
  if (ClipboardType() == cbRtf) {
    return MoveRtfBlockToPos(this, Move);  // the runs keep their formatting
  }
  return Move ? S->MoveBlock() : S->CopyBlockToPos();
}

void TCustomVUVudi::MouseWheel(Integer Delta) {
  // Fine wheels send parts of a notch, which add up here. Three steps of 50 give 50, 100 and 150:
  // the third scrolls one notch of 120 and keeps 30 for the next.
  FWheelRemainder = static_cast<std::int16_t>(FWheelRemainder + Delta);
  const Integer N = FWheelRemainder / 120;
  if (N == 0) {
    return;
  }
  // Three lines for a notch if the system setting cannot be read.
  UINT Lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  // A positive delta means the wheel turned away from the user, which scrolls towards the start,
  // hence the minus. A setting of 0, or the system's whole-page value, which becomes -1 in the
  // cast, scrolls one line for a notch.
  ScrollScreenVert(-(std::max<Integer>(static_cast<Integer>(Lines), 1) * N));
  FWheelRemainder = static_cast<std::int16_t>(FWheelRemainder - N * 120);
}

// The marking-by-screen commands: the move of the same name, extending a stream or column selection.
void TCustomVUVudi::MarkToTop() {
  GetSource()->UnivMarkWith(stStreamSel, [this] { JumpToScreenTop(); });
}

void TCustomVUVudi::MarkToBottom() {
  GetSource()->UnivMarkWith(stStreamSel, [this] { JumpToScreenBottom(); });
}

void TCustomVUVudi::MarkPageUp() {
  GetSource()->UnivMarkWith(stStreamSel, [this] { PageUp(); });
}

void TCustomVUVudi::MarkPageDown() {
  GetSource()->UnivMarkWith(stStreamSel, [this] { PageDown(); });
}

void TCustomVUVudi::MarkColToTop() {
  GetSource()->UnivMarkWith(stBlockSel, [this] { JumpToScreenTop(); });
}

void TCustomVUVudi::MarkColToBottom() {
  GetSource()->UnivMarkWith(stBlockSel, [this] { JumpToScreenBottom(); });
}

void TCustomVUVudi::MarkColPageUp() {
  GetSource()->UnivMarkWith(stBlockSel, [this] { PageUp(); });
}

void TCustomVUVudi::MarkColPageDown() {
  GetSource()->UnivMarkWith(stBlockSel, [this] { PageDown(); });
}

// The plain-text clipboard; the rich-text branches come with the styled clipboard.
void TCustomVUVudi::CopyToClipboard() {
  // The plain text has to go first: the rich text is then added beside it on the same clipboard.
  GetSource()->CopyBlock();
  if (ClipboardType() == cbRtf) {
    CopyRtfToClipboard(this);  // beside the plain text
  }
}

void TCustomVUVudi::CutToClipboard() {
  TCustomMemoSource* S = GetSource();
  InSourceUpdate(S, Reason::Cut, [this, S] {
    // The copy comes before the deletion, so a clipboard error that throws here leaves the text
    // untouched.
    CopyToClipboard();
    S->DeleteBlock();
  });
}

void TCustomVUVudi::PasteFromClipboard() {
  TCustomMemoSource* S = GetSource();
  if (S->GetReadOnly()) {
    return;
  }
  // A false answer means no rich text was pasted, so the plain text is tried next.
  if (ClipboardType() == cbRtf && PasteRtfFromClipboard(this)) {
    return;
  }
  S->PasteBlock();
}

// --- messages ---------------------------------------------------------------------------------------------------

void TCustomVUVudi::WMEditMessage(TMessage& Message) {
  TCustomMemoSource* S = GetSource();
  switch (Message.Msg) {
    case WM_CUT: CutToClipboard(); break;
    case WM_COPY: CopyToClipboard(); break;
    case WM_PASTE: PasteFromClipboard(); break;
    case WM_CLEAR: S->Clear(); break;
    case WM_UNDO:
    case EM_UNDO: S->Undo(); break;
    case EM_CANUNDO: Message.Result = S->UndoAvailable() ? 1 : 0; break;
    case EM_EMPTYUNDOBUFFER: S->ClearUndoBuffer(); break;
    case EM_GETLINECOUNT: Message.Result = S->GetStrCount(); break;
    case EM_LINEINDEX: {
      // As the platform's edit controls answer: the offset of line n's first character, line breaks counted.
      Integer N = static_cast<Integer>(static_cast<NativeInt>(Message.WParam));
      if (N == -1) {
        N = S->GetCurLine();
      }
      // N may equal the line count: that asks for the offset behind all lines.
      if (N < 0 || N > S->GetStrCount()) {
        Message.Result = -1;
        break;
      }
      NativeInt Offset = 0;
      for (Integer I = 0; I < N && I < S->GetStrCount(); ++I) {
        Offset += static_cast<NativeInt>(S->GetRaw(I).size()) + 2;
      }
      Message.Result = Offset;
      break;
    }
    case EM_GETLINE: {
      const Integer N = static_cast<Integer>(Message.WParam);
      auto* Buffer = reinterpret_cast<char*>(Message.LParam);
      Message.Result = 0;
      if (Buffer == nullptr || N < 0 || N >= S->GetStrCount()) {
        break;
      }
      // The caller passes the buffer's size in its first word. It has to be read before the text
      // overwrites it, and memcpy does so at any alignment.
      Word Capacity = 0;
      std::memcpy(&Capacity, Buffer, sizeof Capacity);
      if (Capacity == 0) {
        break;
      }
      const std::string Line = S->GetRaw(N);
      const std::size_t Count = std::min<std::size_t>(Line.size(), Capacity);
      // As with the platform's edit controls, the copied text gets no closing zero. The caller
      // goes by the returned count; only an empty result writes one.
      if (Count == 0) {
        Buffer[0] = '\0';
      } else {
        std::memcpy(Buffer, Line.data(), Count);
      }
      Message.Result = static_cast<LRESULT>(Count);
      break;
    }
    case WM_GETTEXTLENGTH: Message.Result = static_cast<LRESULT>(GetText().size()); break;
    default: ZEZCustomControl::Dispatch(Message); break;
  }
}

void TCustomVUVudi::WMMouseWheel(TMessage& Message) {
  // The high word is signed: 0xFF88 is -120, one notch towards the user.
  MouseWheel(static_cast<std::int16_t>(HIWORD(Message.WParam)));
  Message.Result = 1;
}

void TCustomVUVudi::WMRButtonUp(TMessage& Message) {
  KillTimer();
  // True means that the default menu was put in as the control's PopupMenu for this message. It
  // has to be taken out again afterwards, or the next call would take it for a menu the
  // application set.
  const bool Default = CheckMenuPopup();
  ZEZCustomControl::Dispatch(Message);
  if (Default) {
    SetPopupMenu(nullptr);
  }
}

void TCustomVUVudi::WMContextMenu(TMessage& Message) {
  // Screen coordinates can be negative and need the signed cast. The keyboard's menu key sends -1
  // for both, which ContextMenu recognises by the negative X.
  const TPoint P{static_cast<std::int16_t>(LOWORD(Message.LParam)), static_cast<std::int16_t>(HIWORD(Message.LParam))};
  const bool Shown = ContextMenu(P);
  if (Shown) {
    Message.Result = 1;
  }
  ZEZCustomControl::Dispatch(Message);
  if (Shown) {
    SetPopupMenu(nullptr);
  }
}

// --- mouse ------------------------------------------------------------------------------------------------------

void TCustomVUVudi::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomMemoSource* S = GetSource();
  if (!ComponentState().Contains(csDesigning) && CanFocus()) {
    // A click that brings the focus drops the old selection, so it cannot start a drag.
    if (Button == mbLeft && !Focused()) {
      S->ClearSelection();
    }
    const Integer Line0 = FWinLine, Char0 = FWinChar;
    SetFocus();
    // Taking the focus may scroll the view. Without putting it back, X and Y would point at other
    // text than the user clicked.
    if (FWinLine != Line0 || FWinChar != Char0) {
      SetWinLine(Line0);
      SetWinChar(Char0);
    }
  }
  KillHintTimer();
  // The caret before the click, needed as the fixed end when Shift extends the selection.
  const TPoint Caret = S->GetCaretPoint();
  Integer ButtonLine = 0;
  FCollapseButtonPressed = Button == mbLeft && CheckMouseOnButton(X, Y, ButtonLine);
  // A press on a collapse button must not move the caret; a right click moves it unless the option
  // forbids that.
  if (!FCollapseButtonPressed && (Button == mbLeft || !FOptions.Contains(moDisableRightClickMove))) {
    SetPosByMouse(X, Y);
  }
  if (Button == mbRight || FCollapseButtonPressed) {
    if (Button == mbRight) {
      KillTimer();
    }
  } else if (Button == mbLeft && Shift.Contains(ssDouble)) {
    FLastDblClickTime = GetTickCount();
    FLastDblClickPoint = TPoint{X, Y};
    if (X >= GetPaintX()) {
      // This mode lets MouseUp keep the marked word or line. In mode mmNone it would clear the
      // selection.
      FMouseMode = mmMultiClick;
      if (FOptions.Contains(moDblClickLine)) {
        S->MarkLine();
      } else {
        S->MarkWordWithType(WordSelectionType);
      }
    }
  } else if (Button == mbLeft) {
    // A third press counts as a triple click when it follows a double click within the system's
    // time and distance and lies in the text area. With moDblClickLine the double click already
    // marks the line.
    const bool Triple = !FOptions.Contains(moDblClickLine) && FOptions.Contains(moTripleClick) &&
                        GetTickCount() - FLastDblClickTime < GetDoubleClickTime() && X >= GetPaintX() &&
                        std::abs(X - FLastDblClickPoint.X) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                        std::abs(Y - FLastDblClickPoint.Y) <= GetSystemMetrics(SM_CYDOUBLECLK);
    if (Triple) {
      FMouseMode = mmMultiClick;
      S->MarkLine();
      // Forgets the double click, so that a fourth press is not taken for another triple click.
      FLastDblClickTime = 0;
    } else if (FMouseMode == mmNone) {
      TPoint M;
      ConvertMousePosEx(X, Y, M, true);
      const TStringsOptions SO = SrcStringsOptions();
      // Tells whether the caret arrived where the mouse points. A click beyond the end of the line
      // or text sets the caret elsewhere and must not start a drag, even when the caret lands in
      // the selection.
      const bool Landed = (M.Y == S->GetCurLine() || SO.Contains(soBeyondFileEnd)) &&
                          (!SO.Contains(soLimitEOL) || M.X == S->GetCurChar());
      if (Landed && PosInBlock(S->GetCurChar(), S->GetCurLine()) && !FOptions.Contains(moDisableDrag) &&
          !S->GetReadOnly()) {
        // Nothing moves yet: the drop happens in MouseUp, and until then the caret shows the
        // target.
        FMouseMode = mmDragging;
      } else {
        FMouseMode = mmSelecting;
        if (Shift.Contains(ssShift)) {
          InSourceUpdate(S, Reason::Navigate, [&] {
            // SetPosByMouse has already moved the caret to the clicked point. It goes back to the
            // old place first, so that the marking runs from there to the click.
            const TPoint To = S->GetCaretPoint();
            S->JumpTo(Caret.X, Caret.Y);
            FMouseTextPos = Caret;
            FSelAnchor = Caret;
            // One selection step towards the clicked point.
            FMouseTextPos = TPoint{-1, -1};
            S->UnivMarkWith(Dorazori::IsAltKeyDown() ? stBlockSel : stStreamSel, [S, To] { S->JumpTo(To.X, To.Y); });
          });
        } else {
          S->ClearSelection();
          // An empty selection at the caret, the starting point for the marking steps of
          // DoSelTimer.
          S->SetSelectionRect(TRect{S->GetCurChar(), S->GetCurLine(), S->GetCurChar(), S->GetCurLine()});
        }
      }
      // The anchor of the whole gesture and its word-snapping state start afresh with each press.
      // From here the timer, and not MouseMove, extends the selection.
      FSelAnchor = S->GetCaretPoint();
      FMouseTextPos = FSelAnchor;
      FEndSnapped = false;
      FAnchorSnapped = false;
      if (HandleAllocated()) {
        ::SetTimer(Handle(), SelTimerId, 30, nullptr);
      }
    }
  }
  // A link opens and a gutter click counts only when both press and release fall on it, so the
  // press is remembered here.
  FHotLinkPressed = MouseAtHotString(X, Y);
  FGutterPressed = X >= 0 && X < GetRealGutterWidth();
  ZEZCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomVUVudi::MouseMove(TShiftState Shift, int X, int Y) {
  ZEZCustomControl::MouseMove(Shift, X, Y);
  if (FMouseMode == mmNone && SrcHighlightUrls() && MouseAtHotString(X, Y)) {
    // The earlier cursor is saved only when the hand is not showing yet, otherwise the hand would
    // be saved over it and stay for good.
    if (Cursor != crMemoHandPoint) {
      FSavedCursor = Cursor;
      Cursor = crMemoHandPoint;
      ::SetCursor(Screen->Cursors(crMemoHandPoint));
    }
  } else if (Cursor == crMemoHandPoint) {
    Cursor = FSavedCursor;
    ::SetCursor(CursorOfTCursor(Cursor));
  }
}

void TCustomVUVudi::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomMemoSource* S = GetSource();
  if (Button == mbLeft) {
    switch (FMouseMode) {
      case mmNone: S->ClearSelection(); break;
      case mmSelecting:
        KillTimer();
        if (!S->IsValidBlockPos(S->GetCurChar(), S->GetCurLine())) {
          S->ClearSelection();
        }
        break;
      case mmDragging:
        KillTimer();
        // With Ctrl the block is copied, without it moved. KillTimer has already set the mode back
        // to mmNone, which the link test below needs.
        if (!MoveBlockToPosEx(!Shift.Contains(ssCtrl))) {
          S->ClearSelection();
        }
        break;
      case mmMultiClick: FMouseMode = mmNone; break;
    }
  }
  if (FHotLinkPressed && Button == mbLeft && FMouseMode == mmNone && SrcHighlightUrls()) {
    TPoint P;
    MouseToTextPoint(X, Y, P, false);
    std::string Url;
    if (IsUrlUnderPoint(P, Url, false)) {
      if (Dccommon::IsEmailString(Url) && AnsiUpperCase(Url).find("MAILTO:") == std::string::npos) {
        Url = "mailto:" + Url;
      }
      MemoJumpToUrl(Url);
    }
  }
  FHotLinkPressed = false;
  ZEZCustomControl::MouseUp(Button, Shift, X, Y);
  if (FCollapseButtonPressed) {
    Integer Line = 0;
    // The release must also lie on a button, and a selection prevents the toggle.
    // CollapseStateChanging can refuse it.
    if (CheckMouseOnButton(X, Y, Line) && S->SelectionType() == stNotSelected) {
      const TCollapseState State = S->GetCollapseState(Line);
      if (CollapseStateChanging(Line, State)) {
        const TCollapseState NewState = State == csExpanded ? csCollapsed : csExpanded;
        S->SetCollapseState(Line, NewState);
        CollapseStateChanged(Line, NewState);
        // Collapsing or expanding moves the lines below, so the caret is set anew from the mouse
        // position.
        SetPosByMouse(X, Y);
      }
    }
    FCollapseButtonPressed = false;
  }
  if (FGutterPressed && X >= 0 && X < GetRealGutterWidth()) {
    TPoint P;
    ConvertMousePosEx(X, Y, P, true);
    TShiftState G = Shift;
    // The released button is added to the shift state, so the handler can tell which one was used.
    G.Include(Button == mbLeft ? ssLeft : Button == mbRight ? ssRight : ssMiddle);
    DoClickGutter(P.Y, PointToImageIndex(P.Y, X), G);
  }
  FGutterPressed = false;
}

void TCustomVUVudi::SetPosByMouse(Integer X, Integer Y) {
  // In word wrap a click left of the text counts as one on its left edge.
  if (FWordWrap) {
    X = std::max<Integer>(X, GetPaintX());
  }
  TPoint P;
  ConvertMousePosEx(X, Y, P, true);
  TCustomMemoSource* S = GetSource();
  const TStringsOptions Saved = S->Options();
  TStringsOptions Keep = Saved;
  // With persistent blocks switched on for the moment, the jump leaves the selection alone.
  // MouseDown still has to see it to choose between a drag and a new selection. The guard gives
  // the options back also when the jump throws.
  Keep.Include(soPersistentBlocks);
  S->SetOptions(Keep);
  const TScopeGuard Restore([S, &Saved] { S->SetOptions(Saved); });
  S->JumpTo(P.X, P.Y);
}

void TCustomVUVudi::DoSelTimer() {
  if (FMouseMode != mmSelecting && FMouseMode != mmDragging) {
    return;
  }
  TPoint C;
  // Asks for the pointer's position instead of waiting for mouse messages, so the selection goes
  // on growing while the mouse rests outside the window.
  GetCursorPos(&C);
  C = ScreenToClient(C);
  if (FWordWrap) {
    C.X = std::max<Integer>(C.X, GetPaintX());
  }
  TPoint P;
  ConvertMousePosEx(C.X, C.Y, P, true);
  TCustomMemoSource* S = GetSource();
  // Nothing to do while the pointer stays over the same character and the caret is on its line.
  if (P.X == FMouseTextPos.X && P.Y == S->GetCurLine()) {
    return;
  }
  if (FMouseMode == mmSelecting) {
    InSourceUpdate(S, Reason::ExtendSelection, [&] {
      // The direction compares the new point with the last one and must be taken before
      // FMouseTextPos is overwritten.
      FMovingRight = P.X >= FMouseTextPos.X;
      FMouseTextPos = P;
      S->UnivMarkWith(Dorazori::IsAltKeyDown() ? stBlockSel : stStreamSel, [this] { MMoveEvent(); });
      if (FEndSnapped && !FAnchorSnapped) {
        SnapSelectionAnchor();
      }
    });
  } else {
    // While dragging, the caret marks the drop point. Persistent blocks keep the dragged selection
    // from being cleared by the jump.
    FMouseTextPos = P;
    const TStringsOptions Saved = S->Options();
    TStringsOptions Keep = Saved;
    Keep.Include(soPersistentBlocks);
    S->SetOptions(Keep);
    S->JumpTo(P.X, P.Y);
    S->SetOptions(Saved);
    ::SetCursor(CursorOfTCursor(PosInBlock(P.X, P.Y) ? crNoDrop : DragCursor));
  }
}

void TCustomVUVudi::SnapSelectionAnchor() {
  // Once the moving end snapped to a word edge, a selection that started inside a word takes that word whole.
  TCustomMemoSource* S = GetSource();
  // WordStart counts from 1 and WordEnd is the column behind the word counted from 0: a word in
  // columns 4 to 8 gives 5 and 9.
  const TPoint A = FSelAnchor;
  Integer WordEnd = 0, WordStart = 0;
  if (!S->WordBounds(A.X, A.Y, wsWordOnly, WordEnd, WordStart)) {
    return;
  }
  const bool Word = WordStart < WordEnd || (WordStart == WordEnd && WordStart > 0);
  // Only an anchor strictly inside the word needs moving. For bounds 5 and 9 these are columns 5
  // to 8; at column 4 the selection already starts at the word's edge.
  if (!Word || WordStart > A.X || A.X >= WordEnd) {
    return;
  }
  TRect R = S->GetSelectionRect();
  // Moving right, the anchor is the left end and goes to column 4; moving left, it is the right
  // end and goes to column 9.
  if (FMovingRight) {
    R.Left = WordStart - 1;
  } else {
    R.Right = WordEnd;
  }
  S->SetSelectionRect(R);
  // Once in a gesture is enough: DoSelTimer does not call again until the next press resets the
  // flag.
  FAnchorSnapped = true;
}

void TCustomVUVudi::MMoveEvent() {
  TCustomMemoSource* S = GetSource();
  // With moExtendedSel a stream selection made by the mouse takes whole words once it leaves the
  // word it began in. Column selections follow the pointer exactly.
  if (FOptions.Contains(moExtendedSel) && S->SelectionType() == stStreamSel) {
    Integer WordEnd = 0, WordStart = 0;
    const TPoint M = FMouseTextPos;
    if (S->WordBounds(M.X, M.Y, wsWordOnly, WordEnd, WordStart) && WordStart < WordEnd) {
      const bool Inside =
          FMovingRight ? (WordStart - 1 < M.X && M.X <= WordEnd) : (WordStart - 1 <= M.X && M.X < WordEnd);
      // Within the word where the gesture began the selection still goes character by character.
      const bool AnchorInWord = FSelAnchor.Y == M.Y && WordStart - 1 <= FSelAnchor.X && FSelAnchor.X <= WordEnd;
      // Snaps only while the selection grows away from the anchor. On the way back the caret
      // follows the pointer, so the user can shorten the selection within a word.
      const bool Grows =
          M.Y == FSelAnchor.Y ? (M.X >= FSelAnchor.X) == FMovingRight : (M.Y > FSelAnchor.Y) == FMovingRight;
      if (Inside && !AnchorInWord && Grows) {
        S->JumpTo(FMovingRight ? WordEnd : WordStart - 1, M.Y);
        FEndSnapped = true;
        return;
      }
    }
  }
  S->JumpTo(FMouseTextPos.X, FMouseTextPos.Y);
}

void TCustomVUVudi::KillTimer() {
  // Ends a selecting or dragging gesture only. The multi-click mode has no timer and is left for
  // MouseUp to finish.
  if (FMouseMode == mmSelecting || FMouseMode == mmDragging) {
    if (HandleAllocated()) {
      ::KillTimer(Handle(), SelTimerId);
    }
    FMouseMode = mmNone;
  }
}

void TCustomVUVudi::CancelDragging() {
  if (FMouseMode == mmDragging) {
    KillTimer();
  }
}

bool TCustomVUVudi::PosInBlock(Integer Char, Integer Line) {
  TCustomMemoSource* S = GetSource();
  if (!S->IsPosInBlock(Char, Line)) {
    return false;
  }
  // With this option the empty space behind a line's text does not count as selected, although the
  // stream selection runs over it.
  if (FOptions.Contains(moSelectOnlyText) && S->SelectionType() == stStreamSel) {
    return Char <= static_cast<Integer>(S->GetDisplay(Line).size());
  }
  return true;
}

bool TCustomVUVudi::IsUrlUnderPoint(const TPoint& P, std::string& S, bool TestOnly) {
  TCustomMemoSource* Src = GetSource();
  if (P.Y < 0 || P.Y >= Src->GetStrCount()) {
    return false;
  }
  const std::string Colors = Src->GetColorData(P.Y);
  // Links are recognised by their style code in the line's colour data, not by reading the text
  // again.
  constexpr char UrlStyle = 12;
  if (P.X < 0 || P.X >= static_cast<Integer>(Colors.size()) || Colors[static_cast<std::size_t>(P.X)] != UrlStyle) {
    return false;
  }
  // The caller's string stays untouched in this case; MouseAtHotString needs only the answer.
  if (TestOnly) {
    return true;
  }
  const std::string Text = Src->GetDisplay(P.Y);
  std::size_t From = static_cast<std::size_t>(P.X), To = From + 1;
  // Widens from the pointed character in both directions while the link style goes on, so two
  // links without a character between them count as one.
  while (From > 0 && Colors[From - 1] == UrlStyle) {
    --From;
  }
  while (To < Colors.size() && Colors[To] == UrlStyle) {
    ++To;
  }
  // The colour data may be longer than the text, so the start is limited to keep substr from
  // throwing.
  S = Text.substr(std::min(From, Text.size()), To - From);
  return true;
}

bool TCustomVUVudi::MouseAtHotString(Integer X, Integer Y) {
  if (!SrcHighlightUrls()) {
    return false;
  }
  TPoint P;
  MouseToTextPoint(X, Y, P, false);
  std::string S;
  return IsUrlUnderPoint(P, S, true);
}

bool TCustomVUVudi::CheckMouseOnButton(Integer X, Integer Y, Integer& Line) {
  TPoint P;
  ConvertMousePosEx(X, Y, P, true);
  // Line is set before the tests and holds a value also when the answer is false.
  Line = P.Y;
  if (!HideLines() || Line < 0 || Line >= GetSource()->GetStrCount() || GetSource()->GetCollapseState(Line) == csNone) {
    return false;
  }
  const Integer H = GetRealLineHeight(Line);
  if (H == 0) {
    return false;
  }
  // The button is a box in the row's height just left of the text, less a margin. With H at 20 and
  // Left at 50 the margin is 2, and X must lie between 32 and 48, both excluded.
  const Integer M = H > 16 ? std::max((H - 16) / 2, H / 8) : H / 8;
  const Integer Left = GetPaintX();
  return X > Left + M - H && X < Left - M;
}

Integer TCustomVUVudi::PointToImageIndex(Integer Line, Integer X) {
  TCustomMemoSource* S = GetSource();
  if (Line < 0 || Line >= S->GetStrCount()) {
    return -1;
  }
  Integer Pos = FGutterImgsAlign == iaLeft ? 1 : GetRealGutterWidth() - 4;
  // Walks the images as they stand side by side, each taking its width and one pixel. Aligned
  // left, with bits 0 and 2 set and images 10 wide, bit 0 covers x 1 to 11 and bit 2 x 12 to 22.
  // Aligned right, the walk goes from the gutter's right side inwards. Returns -1 where no image
  // is hit.
  for (Integer Bit = 0; Bit < 16; ++Bit) {
    if (!S->GetImageBit(Line, Bit)) {
      continue;
    }
    Integer W = 0, H = 0;
    CalcGutterImgSize(Bit, W, H);
    if (FGutterImgsAlign == iaLeft) {
      if (Pos <= X && X < Pos + W + 1) {
        return Bit;
      }
      Pos += W + 1;
    } else {
      if (Pos - W - 1 < X && X <= Pos) {
        return Bit;
      }
      Pos -= W + 1;
    }
  }
  return -1;
}

// --- context menu and clipboard buffers -------------------------------------------------------------------------

TPopupMenu* TCustomVUVudi::GetDefaultMenu() {
  // Built at the first use and kept; the control owns the menu and the menu its items.
  if (FDefaultMenu == nullptr) {
    FDefaultMenu = new TPopupMenu(this);
    FDefaultMenu->AutoPopup = true;
    struct TItem {
      const char* Caption;
      void (TCustomVUVudi::*Click)(TObject*);
    };
    // CheckMenuPopup reaches the items by their place in this table: undo 0, cut 2, copy 3, paste
    // 4, delete 5, select all 7. A change of order has to be made there too.
    const TItem Items[] = {{"&Undo", &TCustomVUVudi::UndoClick},
                           {"-", nullptr},
                           {"Cu&t", &TCustomVUVudi::CutClick},
                           {"&Copy", &TCustomVUVudi::CopyClick},
                           {"&Paste", &TCustomVUVudi::PasteClick},
                           {"&Delete", &TCustomVUVudi::DeleteClick},
                           {"-", nullptr},
                           {"Se&lect All", &TCustomVUVudi::SelectAllClick}};
    TComponent* NameOwner = Owner() != nullptr ? Owner() : this;
    for (const TItem& I : Items) {
      auto* M = new TMenuItem(FDefaultMenu);
      // Unique within the control's owner (the suite's naming) and within the menu that owns the items.
      std::string Name = Dorazori::UniqueName(NameOwner, "MenuItem");
      for (Integer N = 1; FDefaultMenu->FindComponent(Name) != nullptr || NameOwner->FindComponent(Name) != nullptr;
           ++N) {
        Name = "MenuItem" + IntToStr(N);
      }
      M->SetName(Name);
      M->SetCaption(I.Caption);
      if (I.Click == nullptr) {
        M->SetEnabled(false);
      } else {
        // The method pointer is copied into the handler, since the table it comes from ends with
        // this call.
        const auto Click = I.Click;
        M->SetOnClick([this, Click](TObject* Sender) { (this->*Click)(Sender); });
      }
      FDefaultMenu->Items()->Add(M);
    }
  }
  return FDefaultMenu;
}

bool TCustomVUVudi::CanPaste() {
  TCustomMemoSource* S = GetSource();
  if (S->GetReadOnly()) {
    return false;
  }
  // Rich text alone on the clipboard is enough when the control pastes rich text.
  return S->CanPaste() || (FClipboardType == cbRtf && CF_RTF != 0 && IsClipboardFormatAvailable(CF_RTF));
}

bool TCustomVUVudi::CheckMenuPopup() {
  // A menu the application has set takes precedence. True tells the caller that the default menu
  // was put in and that the caller has to remove it.
  if (!UseDefaultMenu || PopupMenu() != nullptr) {
    return false;
  }
  TPopupMenu* M = GetDefaultMenu();
  TCustomMemoSource* S = GetSource();
  const bool CanCut = S->CanCopy() && !S->GetReadOnly();
  M->Items()->Items(0)->SetEnabled(S->UndoAvailable());
  M->Items()->Items(2)->SetEnabled(CanCut);
  M->Items()->Items(3)->SetEnabled(S->CanCopy());
  M->Items()->Items(4)->SetEnabled(CanPaste());
  M->Items()->Items(5)->SetEnabled(CanCut);
  M->Items()->Items(7)->SetEnabled(true);
  SetPopupMenu(M);
  return true;
}

bool TCustomVUVudi::ContextMenu(const TPoint& P) {
  KillTimer();
  if (!CheckMenuPopup()) {
    return false;
  }
  // A negative X means the keyboard opened the menu, so there is no mouse point to test.
  const TPoint Client = P.X >= 0 ? ScreenToClient(P) : TPoint{};
  if (P.X >= 0 && (Client.X < 0 || Client.Y < 0 || Client.X >= ClientWidth() || Client.Y >= ClientHeight())) {
    // The point lies outside the text area, on a scroll bar for example. The default menu is taken
    // out here, because the false answer tells the caller there is nothing to remove.
    SetPopupMenu(nullptr);
    return false;
  }
  Perform(CM_CANCELMODE, 0, 0);
  TPopupMenu* M = PopupMenu();
  M->SetPopupComponent(this);
  TPoint At = P;
  if (P.X < 0) {
    // Opened by the keyboard, the menu appears beside the caret, or at the window's top left
    // corner when the caret is hidden, out of view or without focus.
    TPoint Caret{0, 0};
    if (!FHideCaret && Focused()) {
      const TPoint Px = TextToPixelPoint(GetCaretPoint());
      if (Px.X >= 0 && Px.Y >= 0 && Px.X < ClientWidth() && Px.Y < ClientHeight()) {
        Caret = TPoint{Px.X + FCaretWidth, Px.Y};
      }
    }
    At = ClientToScreen(Caret);
  }
  M->Popup(At.X, At.Y);
  return true;
}

void TCustomVUVudi::GetClipboardBuffer(UINT Format, TStream* Stream) {
  // The class library's clipboard raises "Cannot open clipboard" when another window holds it open.
  Clipboard()->Open();
  const TScopeGuard Close([] { Clipboard()->Close(); });
  // Without the format the stream stays as it was and nothing is raised; callers tell this by its
  // size. The block may be larger than the data put in, so readers must find the end of the data
  // themselves.
  HANDLE Data = IsClipboardFormatAvailable(Format) ? GetClipboardData(Format) : nullptr;
  if (Data != nullptr) {
    if (void* P = GlobalLock(Data)) {
      const TScopeGuard Unlock([Data] { GlobalUnlock(Data); });
      Stream->Write(P, static_cast<LongInt>(GlobalSize(Data)));
      Stream->SetPosition(0);
    }
  }
}

void TCustomVUVudi::SetClipboardBuffer(UINT Format, const void* Buffer, Integer Size) {
  // Nothing is emptied here, so that a format can be added beside those already on the clipboard.
  Clipboard()->Open();
  const TScopeGuard Close([] { Clipboard()->Close(); });
  const auto Bytes = static_cast<std::size_t>(std::max<Integer>(Size, 0));
  HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, Bytes);
  if (Block == nullptr) {
    throw EOutOfMemory("Out of memory");
  }
  // The clipboard owns the block once it has taken it; until then a failure frees it.
  TScopeGuard FreeBlock([Block] { GlobalFree(Block); });
  void* P = GlobalLock(Block);
  if (P == nullptr && Bytes > 0) {
    throw EOutOfMemory("Out of memory");
  }
  if (Bytes > 0) {
    std::memcpy(P, Buffer, Bytes);
  }
  GlobalUnlock(Block);
  // Passing the block over is the last step that can fail. Only after it has worked is the guard
  // that would free the block released.
  if (SetClipboardData(Format, Block) == nullptr) {
    throw EOSError("Cannot put the data on the clipboard");
  }
  FreeBlock.Release();
}

void TCustomVUVudi::UndoClick(TObject*) { GetSource()->Undo(); }
void TCustomVUVudi::CutClick(TObject*) { CutToClipboard(); }
void TCustomVUVudi::CopyClick(TObject*) { CopyToClipboard(); }
void TCustomVUVudi::PasteClick(TObject*) { PasteFromClipboard(); }
void TCustomVUVudi::DeleteClick(TObject*) { GetSource()->DeleteBlock(); }
void TCustomVUVudi::SelectAllClick(TObject*) { GetSource()->SelectAll(); }

// --- popup hints and list box -----------------------------------------------------------------------------------

void TCustomVUVudi::KillHintTimer() {
  // Stops the timer and forgets both that it was started and that it fired, so the next key begins
  // a new wait.
  if (HandleAllocated()) {
    ::KillTimer(Handle(), HintTimerId);
  }
  FHintTimerStarted = false;
  FHintTimerFired = false;
}

void TCustomVUVudi::PopupHintBox() { PopupHintBoxEx(FPopupHint->AutoHide); }

bool TCustomVUVudi::PopupHintBoxEx(bool AutoHide) {
  // The hint belongs to the place where typing paused; once the caret has moved on it is no longer
  // shown.
  if (!OnHintPopup || GetCaretPoint() != FHintAnchor) {
    return false;
  }
  // A hint is the default; the handler may turn it into a list box.
  TPopupType Type = ptHint;
  if (!ActivatePopupBox(Type)) {
    return false;
  }
  if (Type == ptListBox) {
    ShowPopupListBox(FPopupStrings.get());
  } else {
    TPoint P = ClientToScreen(GetCurentPosinPixels());
    // One line down, so the hint does not cover the line being typed.
    P.Y += FLineHeight;
    ShowPopupHint(FPopupStrings->Strings(0), P, AutoHide);
  }
  return true;
}

bool TCustomVUVudi::ActivatePopupBox(TPopupType& PopupType) {
  FPopupStrings->Clear();
  bool Allow = false;
  if (OnHintPopup) {
    OnHintPopup(this, FPopupStrings.get(), Allow, PopupType);
  }
  // Being allowed is not enough: at least one string is needed, which lets PopupHintBoxEx take
  // string 0 without a test.
  return Allow && FPopupStrings->Count() > 0;
}

void TCustomVUVudi::ShowPopupHint(const std::string& Text, const TPoint& ScreenPoint, bool AutoHide) {
  FPopupHint->AutoHide = AutoHide;
  FPopupHint->ActivateHintAtPos(ScreenPoint, Text);
}

void TCustomVUVudi::HidePopupHint() {
  if (FPopupHint && FPopupHint->Visible()) {
    FPopupHint->CancelHint();
  }
}

void TCustomVUVudi::ShowPopupListBox(TStrings* Strings) {
  ShowPopupListBoxEx(Strings, {taLeftJustify, taRightJustify}, 0);
}

void TCustomVUVudi::ShowPopupListBoxEx(TStrings* Strings, const std::vector<TAlignment>& Alignments, Integer MaxSize) {
  // Text typed from here on is the prefix searched for in the list, and InsertHint replaces it.
  FHintAnchor = GetCaretPoint();
  FreePopupListBox();
  // The strings are copied because HintCallBack finds the chosen text by its index in
  // FPopupStrings. When the caller passes that very list there is nothing to copy.
  if (Strings != FPopupStrings.get()) {
    FPopupStrings->Assign(Strings);
  }
  const TPoint P = GetCurentPosinPixels();
  // A column without an alignment of its own is aligned left.
  const auto Align = [&Alignments](std::size_t I) {
    return I < Alignments.size() && Alignments[I] == taRightJustify ? Dccontrols::lrRightJustify
                                                                    : Dccontrols::lrLeftJustify;
  };
  Dcedit::ZEZPopupListBox* L = nullptr;
  const Dcedit::TPopupListBoxCallback Back = [this](TObject* Sender, int Index) { HintCallBack(Sender, Index); };
  if (Alignments.size() <= 1) {
    L = Dcedit::PopupListbox(this, FPopupStrings.get(), P.X, P.Y + FLineHeight, {Align(0)}, FTemplateFont.get(), Back,
                             MaxSize);
  } else {
    L = Dcedit::PopupListbox(this, FPopupStrings.get(), P.X, P.Y + FLineHeight, {Align(0), Align(1)},
                             FTemplateFont.get(), Back, MaxSize);
  }
  FPopupListBox.reset(L);
  if (L != nullptr) {
    // The guard belongs to the list and is destroyed with it, so it needs no pointer here.
    new TListHolderGuard(L, &FPopupListBox);
    L->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { PopupBoxKeyDown(Sender, Key, Shift); };
    L->OnKeyPress = [this](TObject* Sender, char& Key) { PopupBoxKeyPress(Sender, Key); };
  }
}

void TCustomVUVudi::FreePopupListBox() {
  if (FPopupListBox && FPopupListBox->Visible()) {
    // Taken off first, so that closing the old list cannot insert anything.
    FPopupListBox->CallBack = nullptr;
    FPopupListBox->Close(false);
  }
  FPopupListBox.reset();
}

void TCustomVUVudi::PopupBoxKeyDown(TObject*, Word& Key, TShiftState Shift) {
  Dcedit::ZEZPopupListBox* L = FPopupListBox.get();
  if (L == nullptr) {
    return;
  }
  if (ClosePopupListBox(Key, Shift)) {
    L->Close(false);
  }
  // The list has the focus while it shows. Keys that are its own return unchanged; the others go
  // to the editor and are set to 0, so the list does not handle them as well.
  switch (Key) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: return;  // the list's own keys
    case VK_SPACE:
      if (L->Visible()) {
        L->Close(true);
      }
      Key = 0;
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (L->Visible()) {
        // Closes without a choice, then the caret moves in the text as usual.
        L->Close(false);
      }
      KeyDown(Key, Shift);
      Key = 0;
      break;
    default:
      KeyDown(Key, Shift);
      Key = 0;
      break;
  }
  // The list stays only while the caret is on the anchor line at or right of the anchor column.
  const TPoint C = GetCaretPoint();
  if (L->Visible() && (C.Y != FHintAnchor.Y || C.X < FHintAnchor.X)) {
    L->Close(false);
  }
}

void TCustomVUVudi::PopupBoxKeyPress(TObject*, char& Key) {
  Dcedit::ZEZPopupListBox* L = FPopupListBox.get();
  if (L == nullptr) {
    return;
  }
  const char Ch = Key;
  // The character goes into the text and not to the list, which would otherwise start its own
  // search.
  Key = 0;
  // A full stop closes the list as the space key does, then is typed behind the text.
  if (Ch == '.') {
    if (L->Visible()) {
      L->Close(true);
    }
    InsertChar(Ch);
    return;
  }
  InsertChar(Ch);
  if (!L->Visible()) {
    return;
  }
  const TPoint C = GetCaretPoint();
  const std::string Line = GetSource()->GetDisplay(C.Y);
  std::string Prefix;
  // The prefix is what stands between the anchor and the caret: with the anchor at 5 and the caret
  // at 8 in "name.foo" it is "foo". At the anchor it is empty.
  if (C.X > FHintAnchor.X && FHintAnchor.X < static_cast<Integer>(Line.size())) {
    Prefix = Line.substr(
        static_cast<std::size_t>(FHintAnchor.X),
        static_cast<std::size_t>(std::min<Integer>(C.X, static_cast<Integer>(Line.size())) - FHintAnchor.X));
  }
  Integer Index = -1;
  // A handler that reports the search as handled decides alone, also when it leaves -1 and so
  // selects nothing.
  if (DoFindInPopupBox(FPopupStrings.get(), Prefix, Index)) {
    L->SetItemIndex(Index);
    return;
  }
  // As the platform's list boxes search: the first item that starts with the prefix, case ignored.
  Index = -1;
  for (Integer I = 0; I < FPopupStrings->Count() && Index < 0; ++I) {
    const std::string Item = FPopupStrings->Strings(I);
    if (TextStartsWithText(Item, Prefix, TTextEncoding::Detect)) {
      Index = I;
    }
  }
  L->SetItemIndex(Index);
}

bool TCustomVUVudi::ClosePopupListBox(Word&, TShiftState) { return false; }

bool TCustomVUVudi::DoFindInPopupBox(TStrings* Strings, const std::string& S, Integer& Index) {
  bool Handled = false;
  if (OnFindStringInPopup) {
    OnFindStringInPopup(this, Strings, S, Index, Handled);
  }
  return Handled;
}

void TCustomVUVudi::HintCallBack(TObject*, Integer Index) {
  // An index outside the list, such as -1, inserts nothing.
  if (Index >= 0 && Index < FPopupStrings->Count()) {
    InsertHint(FPopupStrings->Strings(Index));
  }
}

void TCustomVUVudi::InsertHint(const std::string& S) {
  std::string Text = S;
  HintInsert(Text);
  TCustomMemoSource* Src = GetSource();
  InSourceUpdate(Src, Reason::Insert, [&] {
    // The part already typed is deleted and the whole text put in its place: with the anchor at 5
    // and the caret at 8, three characters go.
    const Integer Typed = Src->GetCurChar() - FHintAnchor.X;
    Src->JumpTo(FHintAnchor.X, FHintAnchor.Y);
    if (Typed > 0 && Src->GetCurLine() == FHintAnchor.Y) {
      Src->DeleteRight(Typed);
    }
    // A source that refuses the text keeps the caret at the anchor, not behind text that is not there.
    if (Src->Insert(Text)) {
      Src->JumpTo(FHintAnchor.X + static_cast<Integer>(Text.size()), FHintAnchor.Y);
    }
    Src->ClearSelection();
  });
}

void TCustomVUVudi::HintInsert(std::string& S) {
  if (OnHintInsert) {
    OnHintInsert(this, S);
  }
}

// --- code templates ---------------------------------------------------------------------------------------------

void TCustomVUVudi::ShowCodeTemplates() {
  TCustomMemoSource* S = GetSource();
  if (S->TemplatesType() == "None") {
    return;
  }
  FreePopupListBox();
  // Taken before the word is marked, as the marking moves the caret for a while.
  const TPoint P = GetCurentPosinPixels();
  MarkWordOnTemplate();
  std::string Filter;
  if (S->SelectionType() != stNotSelected) {
    const TRect R = S->GetSelectionRect();
    // Only a selection within one line can be the start of a template's name; any other shows the
    // list without a filter.
    if (R.Top == R.Bottom) {
      Filter = Trim(GetSelText());
    }
  }
  const Integer Exact = ConvertCodeTemplates(S->CodeTemplates(), FTemplateList.get(), Filter);
  // A value from 0 up means the filter names one template exactly, which is inserted at once
  // without a list.
  if (Exact < 0) {
    FTemplateColumn = S->GetCurChar();
    const Dcedit::TPopupListBoxCallback Back = [this](TObject* Sender, int Index) { CodeTemplCallBack(Sender, Index); };
    FPopupListBox.reset(Dcedit::PopupListbox(this, FTemplateList.get(), P.X, P.Y + FLineHeight,
                                             {Dccontrols::lrLeftJustify, Dccontrols::lrRightJustify},
                                             FTemplateFont.get(), Back, 0));
    new TListHolderGuard(FPopupListBox.get(), &FPopupListBox);
  } else {
    CodeTemplCallBack(this, Exact);
  }
}

void TCustomVUVudi::MarkWordOnTemplate() {
  TCustomMemoSource* S = GetSource();
  S->ClearSelection();
  bool Mark = SrcStringsOptions().Contains(soPersistentBlocks);
  if (!Mark) {
    const std::string Line = S->GetDisplay(S->GetCurLine());
    const Integer C = S->GetCurChar();
    const auto WordChar = [&](Integer I) {
      return I >= 0 && I < static_cast<Integer>(Line.size()) && !S->IsDelimiter(Line[static_cast<std::size_t>(I)]);
    };
    // No word is marked when the caret splits one: "fo|r" marks nothing, "for|" does.
    const bool InsideWord = WordChar(C) && WordChar(C - 1);
    // True when the caret is not at column 0 and only delimiters stand before it, as in a line's
    // indent. A caret beyond the end of the line gives false.
    bool AfterLeadingDelimiters = C > 0;
    for (Integer I = 0; I < C && AfterLeadingDelimiters; ++I) {
      AfterLeadingDelimiters =
          I < static_cast<Integer>(Line.size()) && S->IsDelimiter(Line[static_cast<std::size_t>(I)]);
    }
    Mark = !InsideWord && (WordChar(C - 1) || AfterLeadingDelimiters);
  }
  if (Mark) {
    InSourceUpdate(S, Reason::MarkWord, [S] {
      // MarkWord moves the caret, which has to stay where the template is going to be inserted.
      const TPoint Caret = S->GetCaretPoint();
      S->MarkWord();
      S->JumpTo(Caret.X, Caret.Y);
    });
  }
}

void TCustomVUVudi::CodeTemplCallBack(TObject*, Integer Index) {
  TCustomMemoSource* S = GetSource();
  // The list may be filtered, so its index is not the template's. The template's index is stored
  // in the entry's object pointer.
  const Integer Item = Index >= 0 && Index < FTemplateList->Count()
                           ? static_cast<Integer>(reinterpret_cast<NativeInt>(FTemplateList->Objects(Index)))
                           : -1;
  if (Item < 0 || Item >= S->CodeTemplates()->Count()) {
    // Nothing was chosen: the word marked for the filter must not stay selected.
    S->ClearSelection();
    return;
  }
  InSourceUpdate(S, Reason::Insert, [&] {
    // The marked word was only the template's short name and gives way to its text.
    if (S->SelectionType() != stNotSelected) {
      S->DeleteBlock();
    }
    // Works on a copy, since the handler and PlaceTemplateLines change the lines and the stored
    // template must stay as it is.
    TStringList Lines;
    Lines.Assign(S->CodeTemplates()->Items(Item)->Code());
    TemplateInsert(&Lines);
    // The caret's final place is worked out from the position before the insert, which moves it.
    const TPoint Target = PlaceTemplateLines(&Lines, S->GetCurChar(), S->GetCurLine());
    S->InsertStrings(&Lines, false);
    S->ClearSelection();
    S->JumpTo(Target.X, Target.Y);
  });
}

void TCustomVUVudi::TemplateInsert(TStrings* Strings) {
  if (OnTemplateInsert) {
    OnTemplateInsert(this, Strings);
  }
}

// --- printing and pictures --------------------------------------------------------------------------------------

void TCustomVUVudi::PrintWithDialog() {
  (void)Printer()->Handle();  // a missing printer raises here
  std::unique_ptr<TForm> Form(CreatePrintDialog());
  // Without a form of the expected class there is nothing to read the settings from, so nothing is
  // printed.
  auto* D = dynamic_cast<Vuvudipr::TMemoPrintForm*>(Form.get());
  if (D == nullptr) {
    return;
  }
  TCustomMemoSource* S = GetSource();
  // The dialog works on a copy of the options, which comes back only after OK. Cancel leaves the
  // control's options unchanged.
  D->Options = PrintOptions;
  const bool HasSelection = S->SelectionType() != stNotSelected;
  D->PrintSelCheck->SetEnabled(HasSelection);
  D->PrintSelCheck->SetChecked(HasSelection);
  D->lblFileName->SetCaption(S->ObjectName().empty() ? Vuvudipr::SUnknownDocument : S->ObjectName());
  FLastSource = S;
  // Other code can run while the dialog is open. FLastSource is looked at again, and a null one
  // means no printing.
  if (D->ShowModal() == mrOk && FLastSource != nullptr) {
    PrintOptions = D->Options;
    // A margin that is not a number counts as 0.
    PrintIndent = StrToIntDef(Trim(D->LeftMarginEdit->Text()), 0);
    // The dialog is destroyed before printing starts, so it does not stand beside the progress
    // window.
    Form.reset();
    Print();
  }
}

TForm* TCustomVUVudi::CreatePrintDialog() {
  // The form belongs to the caller. The event gets it before it is shown and may still change it.
  auto* F = static_cast<TForm*>(Vuvudipr::TMemoPrintForm::StaticClass()->NewInstance(Application));
  if (GetSource()->OnCreateDialog) {
    GetSource()->OnCreateDialog(this, F);
  }
  return F;
}

TForm* TCustomVUVudi::CreatePrintProgressDialog() {
  auto* F = static_cast<TForm*>(TMemoPrintProgress::StaticClass()->NewInstance(Application));
  if (GetSource()->OnCreateDialog) {
    GetSource()->OnCreateDialog(this, F);
  }
  return F;
}

namespace {

// Moves the progress bar a step and lets the Cancel button be pressed.
void PumpPrintProgress(TMemoPrintProgress* Progress) {
  // Called four times for each page, which is why Print sets the bar's maximum to four times the
  // page count.
  if (Progress != nullptr) {
    Progress->ProgressBar->StepIt();
    Application->ProcessMessages();
  }
}

bool PrintCancelled(TMemoPrintProgress* Progress) { return Progress != nullptr && Progress->ModalResult == mrCancel; }

void ShowPrintProgress(TMemoPrintProgress* Progress, TPrinter* P) {
  Progress->Show();
  Application->ProcessMessages();
  TStrings* Names = P->Printers();
  const Integer Index = P->PrinterIndex();
  // With no printer chosen the first one's name is shown; without any printer the name stays
  // empty.
  const std::string Name = Names->Count() > 0 ? Names->Strings(Index < 0 ? 0 : Index) : std::string();
  Progress->lblPrinter->SetCaption(Format("Printing on printer %s", {Name}));
  // The page count is not known yet, so dots stand in its place until Print has laid out the
  // pages.
  Progress->lblProgress->SetCaption(Format("Printing page %d from %s", {1, " ... "}));
  Progress->ProgressBar->SetPosition(0);
}

}  // namespace

// The pages of a print: a page's size in screen pixels (as the clone paints it), where it goes on paper, the page
// count and the rows of a page.
struct TCustomVUVudi::TPrintLayout {
  Integer PageW = 0, PageH = 0, LineH = 1;
  TRect Target;
  Integer Pages = 1;
  Integer LinesPerPage = 1;
};

void TCustomVUVudi::Print() {
  TCustomMemoSource* S = GetSource();
  if (S->GetStrCount() == 0) {
    return;
  }
  TPrinter* P = Printer();
  const ZEZPrintOptions O = PrintOptions;
  S->BeginSafeUpdate(51);
  std::unique_ptr<TForm> ProgressForm;
  TMemoPrintProgress* Progress = nullptr;
  std::unique_ptr<ZEZMemo> Clone;
  bool Begun = false;
  // Declared after the clone and the progress window and therefore run before they are destroyed:
  // the print job ends and the source's update closes first. EndDoc is called only for a job that
  // was begun.
  const TScopeGuard Finish([S, P, &Begun] {
    if (Begun) {
      P->EndDoc();
    }
    S->EndUpdate();
  });
  if (O.Contains(poShowProgress)) {
    ProgressForm.reset(CreatePrintProgressDialog());
    Progress = dynamic_cast<TMemoPrintProgress*>(ProgressForm.get());
    if (Progress != nullptr) {
      ShowPrintProgress(Progress, P);
    }
  }
  std::string DocName;
  Clone = MakePrintClone(O, DocName);
  if (Progress != nullptr) {
    Progress->lblFileName->SetCaption(DocName);
  }
  const TPrintLayout Layout = LayOutPrintPages(*Clone, P, O);
  if (Progress != nullptr) {
    Progress->lblProgress->SetCaption(Format("Printing page %d from %s", {1, IntToStr(Layout.Pages)}));
    Progress->ProgressBar->SetMax(4 * Layout.Pages);
  }
  // A cancel during the layout ends here, before a print job exists.
  if (!PrintCancelled(Progress)) {
    PrintPages(*Clone, P, O, Layout, DocName, Progress, Begun);
  }
}

std::unique_ptr<ZEZMemo> TCustomVUVudi::MakePrintClone(const ZEZPrintOptions& O, std::string& DocName) {
  TCustomMemoSource* S = GetSource();
  // The print clone: an invisible copy with the print settings, never a gutter or a margin.
  auto Clone = std::make_unique<ZEZMemo>(nullptr);
  Clone->SetVisible(false);
  // The clone becomes a window later and needs a parent window; a control without one serves as
  // the parent itself.
  Clone->SetParent(Parent() != nullptr ? Parent() : static_cast<TWinControl*>(this));
  Clone->PrintOptions = O;
  Clone->SetLineNumColor(LineNumColor());
  Clone->SetLineNumAlign(LineNumAlign());
  Clone->SetSrcStringsOptions(SrcStringsOptions());
  Clone->SetSrcDelimeters(SrcDelimeters());
  Clone->SetBorderStyle(BorderStyle());
  TMemoOptions Opts = Options();
  // The print margin applies only when the control has no left indent of its own.
  if (!Opts.Contains(moLeftIndent) && PrintIndent != 0) {
    Opts.Include(moLeftIndent);
    Clone->SetLeftIndent(PrintIndent);
  } else {
    Clone->SetLeftIndent(LeftIndent());
  }
  Opts.Exclude(moDrawMargin);
  Opts.Exclude(moDrawGutter);
  // Line numbers are taken out whatever the control shows; the print option below decides whether
  // they come back.
  Opts.Exclude(moLineNumbers);
  Clone->SetUseMonoFont(UseMonoFont());
  Clone->SetTextStyles(TextStyles());
  Clone->Font()->Assign(UsePrinterFont ? static_cast<TFont*>(FPrinterFont.get()) : static_cast<TFont*>(FFont.get()));
  Clone->SetColor(Color());
  if (O.Contains(poWrapLines)) {
    Clone->SetWordWrap(true);
    Clone->SetMarginPos(MarginPos());
  }
  DocName = S->ObjectName().empty() ? Vuvudipr::SUnknownDocument : S->ObjectName();
  if (O.Contains(poPrintSel)) {
    DocName = Vuvudipr::SSelectedBlock;
  }
  TCustomMemoSource* CS = Clone->GetSource();
  if (O.Contains(poPrintSyntax)) {
    Opts.Include(moColorSyntax);
    // The clone has the lines coloured by the same parser as the control.
    CS->SetSyntaxParser(S->SyntaxParser());
  } else {
    Opts.Exclude(moColorSyntax);
  }
  if (O.Contains(poLineNumbers)) {
    Opts.Include(moLineNumbers);
  }
  Clone->SetOptions(Opts);
  if (!O.Contains(poInColor)) {
    Clone->Font()->SetColor(clBlack);
    Clone->SetColor(clWindow);
    for (Integer I = 0; I < Clone->TextStyles()->Count(); ++I) {
      TTextStyle* T = Clone->TextStyles()->GetItem(I);
      T->SetUseMemoColor(true);
      T->Font()->SetColor(clBlack);
    }
    Clone->SetLineNumBackColor(clWindow);
    Clone->SetLineNumColor(clWindowText);
  }
  const bool Selection = O.Contains(poPrintSel) && S->SelectionType() != stNotSelected;
  if (Selection) {
    const Integer First = S->GetSelectionRect().Top;
    // A selection may begin in the middle of a construct that spans lines, such as a comment.
    // Starting the clone with the state of that line colours it as in the full text.
    S->ParseToString(First, false);  // the colour cache reaches the selection's first line
    CS->InitialParserState = S->GetStringItem(First)->StartState;
  }
  TStringList Lines;
  S->AssignLines(&Lines, Selection);
  CS->Lines()->Assign(&Lines);
  CS->JumpTo(0, 0);
  return Clone;
}

TCustomVUVudi::TPrintLayout TCustomVUVudi::LayOutPrintPages(ZEZMemo& Clone, TPrinter* P, const ZEZPrintOptions& O) {
  TPrintLayout L;
  HDC PDC = P->Handle();
  // The resolutions are kept at 1 or more, as both are used as divisors below.
  const Integer PX = std::max(1, GetDeviceCaps(PDC, LOGPIXELSX)), PY = std::max(1, GetDeviceCaps(PDC, LOGPIXELSY));
  HDC Screen = GetDC(0);
  const Integer SX = std::max(1, GetDeviceCaps(Screen, LOGPIXELSX)),
                SY = std::max(1, GetDeviceCaps(Screen, LOGPIXELSY));
  ReleaseDC(0, Screen);
  L.LineH = std::max<Integer>(1, Clone.GetAveLineHeight());
  const Integer CharW = std::max<Integer>(1, Clone.GetAveCharWidth());
  // One line in printer units: 16 screen pixels at 96 dots an inch become 100 at 600.
  const Integer HeaderH = L.LineH * PY / SY;
  // The page in screen pixels, the unit the clone paints in: 4800 printer dots at 600 an inch are
  // 768 pixels at 96.
  L.PageW = P->PageWidth() * SX / PX;
  L.PageH = P->PageHeight() * SY / PY;
  // Rounded down to whole characters and rows, so that none is cut at the page's edge: 768 with
  // characters 7 wide gives 763.
  if (Clone.UseMonoFont()) {
    L.PageW = L.PageW / CharW * CharW;
    L.PageH = L.PageH / L.LineH * L.LineH;
  }
  L.Target = TRect{0, L.LineH, P->PageWidth(), P->PageHeight()};
  if (O.Contains(poPrintHeader)) {
    // The header takes one line from each page, and the text on paper begins that much lower.
    L.PageH -= L.LineH;
    L.Target.Top += HeaderH;
  }
  L.PageH = std::max(L.PageH, L.LineH);
  // The size has to be set before the lines are wrapped, because the wrap follows the clone's
  // width.
  Clone.SetBounds(0, 0, L.PageW, L.PageH);
  Clone.HandleNeeded();
  if (O.Contains(poWrapLines)) {
    Clone.WordWrapLines(0, MaxInt, true);
  }
  // The page count.
  TCustomMemoSource* CS = Clone.GetSource();
  if (Clone.UseMonoFont()) {
    Integer Rows = CS->GetStrCount();
    if (Clone.WordWrap()) {
      CS->JumpToFileEnd();
      CS->JumpTo(0, 0);
      Rows = Clone.GetRealStrCount() + 1;
    }
    // Rounds up to whole pages: 100 rows of 16 pixels on pages of 992 give (1600 + 991) / 992 = 2.
    L.Pages = std::max<Integer>(1, (Rows * L.LineH + L.PageH - 1) / L.PageH);
  } else {
    // Rows of different heights cannot be divided, so the clone is scrolled page by page and the
    // steps counted. The second condition ends the loop when a page would not advance, which would
    // otherwise go on for ever.
    while (Clone.GetRealStrCount() >= Clone.GetMaxCaretLineEx(L.PageH) + 1 + Clone.WinLine() &&
           Clone.GetMaxCaretLineEx(L.PageH) + 1 + Clone.WinLine() > Clone.WinLine()) {
      Clone.SetWinLine(Clone.GetMaxCaretLineEx(L.PageH) + 1 + Clone.WinLine());
      ++L.Pages;
    }
    // Back to the top, where PrintPages starts.
    Clone.SetWinLine(0);
  }
  L.LinesPerPage = std::max<Integer>(1, L.PageH / L.LineH);
  return L;
}

void TCustomVUVudi::PrintPages(ZEZMemo& Clone, TPrinter* P, const ZEZPrintOptions& O, const TPrintLayout& L,
                               const std::string& DocName, TMemoPrintProgress* Progress, bool& Begun) {
  for (Integer I = 0; I < L.Pages; ++I) {
    if (I == 0) {
      P->BeginDoc();
      // Set only after BeginDoc has returned; the guard in Print reads it to know whether there is
      // a job to end.
      Begun = true;
    } else if (PrintCancelled(Progress)) {
      break;
    } else {
      P->NewPage();
    }
    if (Progress != nullptr) {
      Progress->lblProgress->SetCaption(Format("Printing page %d from %s", {I + 1, IntToStr(L.Pages)}));
    }
    PumpPrintProgress(Progress);
    // Moves on by the same step LayOutPrintPages counted with; another step here would no longer
    // match the page count.
    if (I > 0) {
      if (Clone.UseMonoFont()) {
        Clone.SetWinLine(Clone.WinLine() + L.LinesPerPage);
      } else {
        Clone.SetWinLine(Clone.GetMaxCaretLineEx(L.PageH) + 1 + Clone.WinLine());
      }
    }
    PumpPrintProgress(Progress);
    // The page is recorded in screen pixels and then stretched to the paper, which keeps the text
    // as drawings and not as enlarged pixels.
    TMetafile Page;
    Page.SetWidth(L.PageW);
    Page.SetHeight(L.PageH);
    Clone.DrawToMetaFile(&Page, 0);
    P->Canvas()->StretchDraw(L.Target, &Page);
    PumpPrintProgress(Progress);
    if (O.Contains(poPrintHeader)) {
      PrintPageHeader(Clone, P, DocName, I + 1, L.Pages);
    }
    PumpPrintProgress(Progress);
  }
}

void TCustomVUVudi::PrintPageHeader(ZEZMemo& Clone, TPrinter* P, const std::string& DocName, Integer Page,
                                    Integer Pages) {
  // The document's name at the left, "Page n/m" at the right, in the clone's font made bold.
  TCanvas* C = P->Canvas();
  C->Font()->Assign(Clone.Font());
  TFontStyles Bold = C->Font()->Style();
  Bold.Include(fsBold);
  C->Font()->SetStyle(Bold);
  C->Font()->SetColor(clBlack);
  // Text is drawn without a background, so nothing under it is painted over.
  C->Brush()->SetStyle(bsClear);
  C->TextOut(0, 0, DoBeforePrint(DocName, ptHeader));
  const std::string PageText = DoBeforePrint(Format("Page %d/%d", {Page, Pages}), ptFooter);
  const Integer W = C->TextWidth(PageText);
  const Integer Len = std::max<Integer>(1, static_cast<Integer>(PageText.size()));
  // Aligned right, less the width of an average character: "Page 3/12" has 9 characters, so a
  // width of 630 leaves a gap of 70.
  C->TextOut(P->PageWidth() - W - W / Len, 0, PageText);
}

std::string TCustomVUVudi::DoBeforePrint(const std::string& Text, TPrintType Kind) {
  std::string S = Text;
  // The handler may change the text before it is printed; without one it stays as given.
  if (OnBeforePrint) {
    OnBeforePrint(this, S, Kind);
  }
  return S;
}

void TCustomVUVudi::DrawToMetaFile(TMetafile* Metafile, HDC ReferenceDC) {
  DrawToMetaFileEx(Metafile, ReferenceDC, TPoint{0, 0});
}

void TCustomVUVudi::DrawToMetaFileEx(TMetafile* Metafile, HDC ReferenceDC, const TPoint& Offset) {
  HandleNeeded();
  // Painting for a picture uses the same fields as painting on the screen. They are saved and
  // given back by the guard, also when the painting throws, so the window goes on as before.
  const TPoint SavedSize = FOffScreenSize;
  const bool SavedFlag = FDrawingToPicture;
  const Integer SavedWinChar = FWinChar;
  FOffScreenSize = TPoint{Metafile->Width(), Metafile->Height()};
  FDrawingToPicture = true;
  FWinChar = 0;
  const TScopeGuard Restore([this, SavedWinChar, SavedSize, SavedFlag] {
    FWinChar = SavedWinChar;
    FOffScreenSize = SavedSize;
    FDrawingToPicture = SavedFlag;
  });
  // The recording is completed when this canvas is destroyed, so the metafile has its picture only
  // after the method has returned.
  TMetafileCanvas C(Metafile, ReferenceDC);
  IntersectClipRect(C.Handle(), 0, 0, Metafile->Width(), Metafile->Height() + Offset.Y);
  // The negative origin moves the picture up and left by the offset. The clip area was made taller
  // by the same height beforehand, so the lower part is not cut off.
  SetViewportOrgEx(C.Handle(), -Offset.X, -Offset.Y, nullptr);
  // The paint message carries the target's device context, so the normal painting code draws into
  // the picture.
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(C.Handle()), 0);
}

void TCustomVUVudi::DrawToBitmap(TBitmap* Bitmap) {
  HandleNeeded();
  // Paints into a bitmap of the client area's size and hands that over, so the caller's bitmap
  // takes this size whatever it had.
  TBitmap B;
  B.SetSize(ClientWidth(), ClientHeight());
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(B.Canvas()->Handle()), 0);
  Bitmap->Assign(&B);
}

void TCustomVUVudi::DrawToBMPFile(const std::string& FileName) {
  TBitmap B;
  DrawToBitmap(&B);
  B.SaveToFile(FileName);
}

void TCustomVUVudi::DrawToEMFWMF(const std::string& FileName, bool Enhanced) {
  TMetafile M;
  // This flag chooses between the enhanced and the old Windows metafile format when the picture is
  // saved.
  M.Enhanced = Enhanced;
  M.SetWidth(ClientWidth());
  M.SetHeight(ClientHeight());
  DrawToMetaFile(&M, 0);
  M.SaveToFile(FileName);
}

void TCustomVUVudi::DrawToFile(const std::string& FileName, ZEZGraphicsFormat Format) {
  switch (Format) {
    case gfBitmap: DrawToBMPFile(FileName); break;
    case gfMetafile: DrawToEMFWMF(FileName, false); break;
    case gfEnhancedMetafile: DrawToEMFWMF(FileName, true); break;
  }
}

void TCustomVUVudi::DrawBitmapToClipboard() {
  TBitmap B;
  DrawToBitmap(&B);
  Clipboard()->Assign(&B);
}

void TCustomVUVudi::DrawMetaFileToClipboard(bool Enhanced) {
  TMetafile M;
  M.Enhanced = Enhanced;
  M.SetWidth(ClientWidth());
  M.SetHeight(ClientHeight());
  DrawToMetaFile(&M, 0);
  Clipboard()->Assign(&M);
}

void TCustomVUVudi::CopyGraphicToClipboard(ZEZGraphicsFormat Format) {
  switch (Format) {
    case gfBitmap: DrawBitmapToClipboard(); break;
    case gfMetafile: DrawMetaFileToClipboard(false); break;
    case gfEnhancedMetafile: DrawMetaFileToClipboard(true); break;
  }
}

}  // namespace Vuvudi

// Runs the initialisation at the unit's place in the start order. If a control was created earlier
// and has already run it, this call only counts.
Z_REGISTER_UNIT(UnitOrder::CodeEditorUnits + 60, "Vuvudi", &Vuvudi::InitializeVuvudi, nullptr)
