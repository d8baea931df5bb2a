// Code editor control: construction, properties, the published form, source binding and notifications, stored
// positions and the process-wide lists.
#include "codeeditor/Vuvudi.h"
#include "codeeditor/Vuvudirich.h"
#include "platform/classes/TypInfoImpl.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Caret.h"
#include "platform/win/Cursors.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Messages.h"
#include "suitebase/Dcvcllib.h"

#include <algorithm>

// The text model's enumerations as the published form names them.
Z_ENUM_TYPEINFO(Dcstring::TStringsOption, "soBackUnindents", "soGroupUndo", "soBeyondFileEnd", "soForceCutCopy",
                "soAutoIndent", "soSmartTab", "soFindTextAtCursor", "soCreateBackups", "soPersistentBlocks",
                "soOverwriteBlocks", "soLimitEOL", "soUseTabCharacter", "soCursorOnTabs", "soOptimalFill",
                "soSelectFoundText", "soExcludeReadOnlyLines", "soCursorAlwaysOnTabs", "soUsePrevIndent",
                "soRetainColumn")
Z_ENUM_TYPEINFO(Dcstring::TBlockOption, "bkStreamSel", "bkBlockSel", "bkNone", "bkBoth")
Z_ENUM_TYPEINFO(Dcstring::TOutFormatType, "ofWindows", "ofMac", "ofUnix")
Z_ENUM_TYPEINFO(Dcstring::TWordSelectionType, "wsWordOnly", "wsWordWithSpace", "wsUntilNextWord")

namespace Vuvudi {

using namespace Dcstring;

// Binds an editor view to a text source and keeps the two in step. A memo starts on a private
// source it owns; SetSource swaps in an attached one, and the private one serves again once that
// is detached or destroyed. The source reports edits and caret moves to SourceChanged, which
// rewraps, scrolls, repaints and fires events. A source has room for one active memo's callbacks,
// so binding and unbinding must hand them over. Property setters store a value and then redo the
// layout it affects, while FReady keeps handlers quiet during construction and destruction.
Z_IMPLEMENT_CLASS(TCustomVUVudi, ZEZCustomControl)
Z_IMPLEMENT_CLASS_PUBLISHED(ZEZMemo, TCustomVUVudi, ZEZMemo::Publish)
Z_IMPLEMENT_CLASS(TPopupHint, ZEZHint)

TList* MemoList() {
  // Built on the first call, so it exists whatever the order in which units are initialised. It
  // holds bare pointers without owning them: the memo constructor adds itself and the destructor
  // removes itself. Readers cast each item straight to TCustomVUVudi, so nothing else may be put
  // in.
  static TList List;
  return &List;
}

TList* EnvOptObjectList() {
  // Made on first use for the same reason as the memo list, so a caller running during static
  // initialisation still gets a constructed list.
  static TList List;
  return &List;
}

// --- stored positions -------------------------------------------------------------------------------------------

TMemoPostionStore::TMemoPostionStore() = default;
TMemoPostionStore::~TMemoPostionStore() = default;

// Searches by the source's address and returns null when nothing has been stored for it. The
// result points into the list itself, so it must not be kept across a call that adds or forgets
// entries.
const TStoredPosition* TMemoPostionStore::Find(TCustomMemoSource* Source) const {
  for (const TStoredPosition& P : FItems) {
    if (P.Source == Source) {
      return &P;
    }
  }
  return nullptr;
}

// Keeps one entry per source: saving again overwrites the earlier place. The source is taken from
// GetSource, so the call has to come before the memo switches to another one.
void TMemoPostionStore::SavePosition(TCustomVUVudi* Memo) {
  TCustomMemoSource* S = Memo->GetSource();
  // Find is const and hands out a const pointer, but the list is not const in this method, so
  // casting the constness away to update the entry in place is legal.
  TStoredPosition* Entry = const_cast<TStoredPosition*>(Find(S));
  if (!Entry) {
    // Just the source is filled in here; the window and caret values follow below for new and
    // existing entries alike.
    FItems.push_back({S});
    Entry = &FItems.back();
    S->FreeNotification(Memo);  // the entry goes with its source
  }
  Entry->WinLine = Memo->WinLine();
  Entry->WinChar = Memo->WinChar();
  Entry->Caret = S->GetCaretPoint();
}

// Counterpart of SavePosition for the source now shown. Without a stored entry the window and
// caret are left as they are. The moves are bracketed by BeginUpdate and EndUpdate, so they reach
// the source as one navigation step.
void TMemoPostionStore::RestorePosition(TCustomVUVudi* Memo) {
  TCustomMemoSource* S = Memo->GetSource();
  S->BeginUpdate(Reason::Navigate);
  if (const TStoredPosition* P = Find(S)) {
    // The values are copied out first because the calls below can reach code outside this class;
    // the restore then no longer depends on the entry staying where it is.
    const TStoredPosition Copy = *P;
    Memo->SetWinLine(Copy.WinLine);
    Memo->SetWinChar(Copy.WinChar);
    S->JumpTo(Copy.Caret.X, Copy.Caret.Y);
    // Coordinates count from zero, so this pair equals no real caret place and the remembered
    // display position counts as unknown.
    Memo->FLastCaretDisplay = {-1, -1};
  }
  S->EndUpdate();
}

// Matches on the address alone and does nothing when there is no entry. The pointer is compared
// but not dereferenced, so this may be called while the source is being destroyed.
void TMemoPostionStore::Forget(TCustomMemoSource* Source) {
  std::erase_if(FItems, [Source](const TStoredPosition& P) { return P.Source == Source; });
}

// --- construction -----------------------------------------------------------------------------------------------

// The key map is filled once the object is whole (AfterConstruction), so the private source made here is there
// before any layout binds to it.
TCustomVUVudi::TCustomVUVudi(TComponent* AOwner) : ZEZCustomControl(AOwner) {
  FPrivateSource = CreateDefaultMemoSource();
  FUseMonoFont = true;
  FDisabledColor = clGrayText;
  FReadOnlyColor = clWindow;
  FFont = std::make_unique<TMemoFont>(this);
  FFont->OnChange = [this](TObject* S) { FontOnChange(S); };
  FPrinterFont = std::make_unique<TMemoFont>(this);
  FTemplateFont = std::make_unique<TFont>();
  FTemplateFont->SetName("MS Sans Serif");
  FTemplateFont->SetSize(8);
  FLineBookmarkColor = clRed;
  MemoList()->Add(this);
  RegisterMemoEnvOptObject(this);
  FHorzMaxPos = 512;
  FSelColor = clHighlightText;
  FSelBackColor = clHighlight;
  FMatchColor = clLime;
  FMatchBackColor = clWindowText;
  // Setting the colour can send a colour change message back here. Dispatch skips its own handling
  // while FReady is false, which matters because the backgrounds and brushes do not exist yet.
  SetColor(clWindow);
  FTextStyles = std::make_unique<TTextStyles>(this);
  FTextStyles->SetPropName("TextStyles");
  FTextStyles->SetDefaultStyles();
  FTextStyles->OnChange = [this](TObject* S) { TextStylesChanged(S); };
  FGutterImgs = std::make_unique<ZEZGutterImages>(this);
  FGutterImgs->SetPropName("GutterImgs");
  // The stock pictures are loaded as one batch before OnChange is attached. The handler is then
  // called once by hand, and FImagesChanged is cleared afterwards so that the built-in pictures do
  // not count as a change.
  FGutterImgs->BeginUpdate();
  FGutterImgs->AddFromResource("MEMO_BREAKPOINT", "BreakPoint", -1);
  // One picture for each digit: for D = 3 the resource BIGBOOKMARK3 is added under the name
  // Bookmark3, with 3 as its index argument.
  for (int D = 0; D <= 9; ++D) {
    FGutterImgs->AddFromResource("BIGBOOKMARK" + std::to_string(D), "Bookmark" + std::to_string(D), D);
  }
  FGutterImgs->EndUpdate();
  FGutterImgs->OnChange = [this](TObject* S) { OnGutterImgsChange(S); };
  OnGutterImgsChange(nullptr);
  FImagesChanged = false;
  FOptions = TMemoOptions{moThumbTracking, moColorSyntax};
  FGutterLineColor = clGray;
  FMarginPos = 80;
  FGutterWidth = 32;
  // With FReady still false this goes straight to the inherited SetBounds, without measuring or
  // rewrapping text.
  SetBounds(Left(), Top(), 185, 89);
  SetParentFont(false);
  // Reads the colour set above, so the gutter background starts as clWindow; moving this line
  // before SetColor would change the initial value.
  FGutterBackColor = Color();
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
  TabStop = true;
  SetParentColor(false);
  Cursor = crIBeam;
  FMarginPen = std::make_unique<TPen>();
  FMarginPen->SetColor(clGrayText);
  // Limits the pen to a width of 2. Setting the width can run this handler again, but the second
  // pass sees 2, fails the test and goes on to repaint, so the recursion ends after one step.
  FMarginPen->OnChange = [this](TObject*) {
    if (FMarginPen->Width() > 2) {
      FMarginPen->SetWidth(2);
    }
    Invalidate();
  };
  FLineSeparator = std::make_unique<TLineSeparator>(this);
  FLineHighlight = std::make_unique<TLineHighlight>(this);
  FSpecialSymbols = std::make_unique<TSpecialSymbols>(this);
  FGutterBrush = std::make_unique<TBrush>();
  FGutterBrush->SetColor(clBtnFace);
  FGutterBrush->OnChange = [this](TObject*) { Invalidate(); };
  // The notifier is identified by method and object, so the destructor and SetSource must build
  // the same pair to unregister it.
  FPrivateSource->RegisterNotifier(TMemoNotifyProc::Of<&TCustomVUVudi::SourceChanged>(this), false);
  FLineNumColor = FFont->Color();
  FLineNumAlign = taRightJustify;
  // Twice the system's border width: a border of 1 pixel gives a thin caret of 2 pixels.
  FThinCaretWidth = 2 * GetSystemMetrics(SM_CXBORDER);
  FMemoBackground = std::make_unique<Dccontrols::TControlBackground>(this);
  FGutterBackground = std::make_unique<TGutterBackground>(this);
  FPositionStore = std::make_unique<TMemoPostionStore>();
  FTemplateList = std::make_unique<TStringList>();
  FPopupStrings = std::make_unique<TStringList>();
  // Created without an owner component because the unique_ptr already owns it; an owner would
  // delete it a second time.
  FPopupHint = std::make_unique<TPopupHint>(nullptr);
  FPopupHint->Immediate = true;
  HintDelay = 500;
  FTextOutBitmap = std::make_unique<TBitmap>();
  FWrapColumns = 1;
  FLineNumBackColor = Color();
  // Must stay last. From here on, size, colour and source notifications are acted upon, and their
  // handlers use the backgrounds, position store and other helpers created above without checking
  // for null.
  FReady = true;
}

// Undoes the bindings in an order that matters: detach from the source, leave the process-wide
// lists, silence the change handlers, destroy the window, and delete the private source at the
// end.
TCustomVUVudi::~TCustomVUVudi() {
  TCustomMemoSource* S = GetSource();
  // An attached source can outlive this memo, and its callbacks capture this pointer. They are
  // cleared just when this memo is the active one, since otherwise they belong to another view.
  if (S->ActiveMemo == this) {
    S->ActiveMemo = nullptr;
    S->OnGetPosition = nullptr;
    S->OnGetLineHeight = nullptr;
  }
  FreeCharSp();
  FreePopupListBox();
  FPopupListBox.reset();
  KillTimer();
  UnRegisterMemoEnvOptObject(this);
  MemoList()->Remove(this);
  S->UnregisterNotifier(TMemoNotifyProc::Of<&TCustomVUVudi::SourceChanged>(this));
  // These objects are members that go away after this body has run. Without their handlers, a late
  // change in one of them cannot call into a half-destroyed memo.
  FFont->OnChange = nullptr;
  FMarginPen->OnChange = nullptr;
  FGutterBrush->OnChange = nullptr;
  FTextStyles->OnChange = nullptr;
  FGutterImgs->OnChange = nullptr;
  // Cleared before the window goes, so that messages sent during its destruction skip the layout
  // work.
  FReady = false;
  DestroyHandle();
  // S may be this very object, so it is deleted after the last use of S, and also after
  // DestroyHandle, whose messages may still ask for the source.
  delete FPrivateSource;
  FPrivateSource = nullptr;
}

// The source gets no owner component, so the memo has to delete it itself. It is born with this
// memo as its active one. The line height callback is needed just for fonts that are not
// monospaced, where lines are measured one by one.
TCustomMemoSource* TCustomVUVudi::CreateDefaultMemoSource() {
  auto* S = new TMemoSource(nullptr);
  S->OnGetPosition = [this](TObject* Sender, Integer& DL, Integer& DC) { GetNavigation(Sender, DL, DC); };
  if (!FUseMonoFont) {
    S->OnGetLineHeight = [this](TObject* Sender, Integer I, TStringItem* Item) { GetLineHeight(Sender, I, Item); };
  }
  S->ActiveMemo = this;
  return S;
}

// Turns the freshly streamed text into a clean starting state: caret at the top, nothing to undo,
// not modified. The jump comes before the undo buffer is cleared, and the layout is computed at
// the end, when the properties have their loaded values.
void TCustomVUVudi::Loaded() {
  ZEZCustomControl::Loaded();
  TCustomMemoSource* S = GetSource();
  S->JumpTo(0, 0);
  RecalculatePosition();
  // Without this, the user's first undo could take back the loading of the text itself.
  S->ClearUndoBuffer();
  UpdateLineHeight();
  UpdateScrollPos();
  S->SetModified(false);
  UpdateMaxLine(true);
  UpdateAVESize();
  RewrapAll();
}

void TCustomVUVudi::CreateHandle() {
  ZEZCustomControl::CreateHandle();
  // A monospaced font is measured again now that a window exists to measure with.
  if (FUseMonoFont) {
    FontOnChange(nullptr);
  }
  UpdateLineNumbersWidth();
}

// The width that decides whether rows must be wrapped again, in characters for a monospaced font
// and in pixels otherwise. The units differ, so two results may be compared only while
// FUseMonoFont stays the same. For a monospaced font, a resize by a few pixels that leaves the
// character count alone causes no rewrap.
Integer TCustomVUVudi::TextWidthForBounds() { return FUseMonoFont ? GetMaxCaretChar() : ClientWidth(); }

// Until the window exists and construction is done, there is no layout to preserve. After that,
// the text width and height are read before and after the inherited call, and just the work their
// difference calls for is done.
void TCustomVUVudi::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!HandleAllocated() || !FReady) {
    ZEZCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  const Integer OldWidth = TextWidthForBounds();
  const Integer OldHeight = ClientHeight();
  ZEZCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // With moBreakWordAtMargin the rows break at the margin and not at the window edge, so a new
  // window width leaves them alone.
  if (FWordWrap && !HasOption(moBreakWordAtMargin) && TextWidthForBounds() != OldWidth) {
    // A caret beyond its line's end would land in another row once the rows change: it goes to the end first.
    TCustomMemoSource* S = GetSource();
    const TPoint C = S->GetCaretPoint();
    const Integer Len = static_cast<Integer>(S->GetDisplay(C.Y).size());
    // For example, a caret at column 30 of a line with 12 characters moves to column 12, while one
    // at column 12 or less stays.
    if (C.X > Len) {
      S->JumpTo(Len, C.Y);
    }
    RewrapAll();
  }
  if (ClientHeight() != OldHeight && UpdateLineNumbersWidth()) {
    Invalidate();
  }
}

// Needs the backgrounds to exist, so Dispatch calls it only once FReady is set.
void TCustomVUVudi::DoBoundsChanged() {
  UpdateScrollPos();
  UpdateScrollSize();
  FMemoBackground->PaintBackground();
  FGutterBackground->PaintBackground();
}

// Messages that also concern the base class are passed on first, so that the code after them sees
// the new size, focus or enabled state. The grouped cases hand the message to one method each, and
// that method decides whether the base class gets it.
void TCustomVUVudi::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      ZEZCustomControl::Dispatch(Message);
      if (FReady) {
        DoBoundsChanged();
      }
      return;
    case WM_SETFOCUS:
      ZEZCustomControl::Dispatch(Message);
      DoSetFocus();
      return;
    case WM_KILLFOCUS:
      ZEZCustomControl::Dispatch(Message);
      DoKillFocus();
      return;
    // A nonzero result tells Windows that the background is done, so it is not filled before
    // painting, which would flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_VSCROLL:
    // The scroll message has room for just 16 bits of thumb position, too few for long texts, so
    // the tracked position is read from the scroll bar. The action code is in the low word.
    // Vertical scrolling has an additional step after the bar is handled.
    case WM_HSCROLL: {
      const bool Vert = Message.Msg == WM_VSCROLL;
      SCROLLINFO Si;
      Si.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), Vert ? SB_VERT : SB_HORZ, &Si);
      const Integer Code = LOWORD(Message.WParam);
      ModifyScrollBar(Vert ? 1 : 0, Code, Si.nTrackPos);
      if (Vert) {
        VerticalScroll(Code);
      }
      return;
    }
    case CM_ENABLEDCHANGED:
      ZEZCustomControl::Dispatch(Message);
      // The selection is dropped both when the control is disabled and when it is enabled again.
      GetSource()->SetSelectionType(stNotSelected);
      if (!Enabled() && HandleAllocated() && FCaretCreated) {
        ::HideCaret(Handle());
      }
      Invalidate();
      return;
    case CM_COLORCHANGED:
      ZEZCustomControl::Dispatch(Message);
      if (FReady) {
        DoColorChanged();
      }
      return;
    // Sent when the shared options change; a memo that does not follow them ignores it.
    case CM_UPDATEOPTIONS:
      if (FUseGlobalOptions) {
        LoadGlobalOptions();
      }
      return;
    case WM_TIMER: WMTimer(Message); return;
    case WM_MOUSEWHEEL: WMMouseWheel(Message); return;
    // The standard edit control messages, so that code which treats the memo as an ordinary
    // Windows edit control can still query and drive it.
    case WM_GETTEXTLENGTH:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_CANUNDO:
    case EM_EMPTYUNDOBUFFER:
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_GETLINE: WMEditMessage(Message); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); return;
    case WM_RBUTTONUP: WMRButtonUp(Message); return;
    case WM_CONTEXTMENU: WMContextMenu(Message); return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case CM_ENTER: CMEnter(Message); return;
    case CM_EXIT: CMExit(Message); return;
    case CM_MOUSELEAVE: CMMouseLeave(Message); return;
    case CM_CTL3DCHANGED: CMCtl3DChanged(Message); return;
    default: ZEZCustomControl::Dispatch(Message);
  }
}

void TCustomVUVudi::WMTimer(TMessage& Message) {
  if (Message.WParam == SelTimerId) {
    DoSelTimer();
  } else if (Message.WParam == HintTimerId) {
    // Windows timers repeat until they are killed, so the hint timer is stopped before the hint is
    // shown; otherwise the hint would pop up again after each interval.
    KillHintTimer();
    PopupHintBox();
  }
}

// The source sees a double click first (it may take it for itself).
void TCustomVUVudi::WMLButtonDblClk(TMessage& Message) {
  if (GetSource()->MemoNotify(this, Message)) {
    ZEZCustomControl::Dispatch(Message);
  }
}

void TCustomVUVudi::WMSetCursor(TMessage& Message) {
  if (!DoSetCursor()) {
    ZEZCustomControl::Dispatch(Message);
  }
}

void TCustomVUVudi::CMEnter(TMessage& Message) {
  // A false result means the source has dealt with the message, and the inherited handling is left
  // out.
  if (GetSource()->MemoNotify(this, Message)) {
    ZEZCustomControl::Dispatch(Message);
  }
}

// Leaving may be refused by the source or the exit handler throwing: the focus then comes back here.
void TCustomVUVudi::CMExit(TMessage& Message) {
  TScopeGuard Refocus([this] { SetFocus(); });
  if (GetSource()->MemoNotify(this, Message)) {
    ZEZCustomControl::Dispatch(Message);
  }
  // Reached only if neither call threw; releasing the guard then lets the focus go. A plain false
  // from MemoNotify skips the inherited handling but does not bring the focus back.
  Refocus.Release();
}

void TCustomVUVudi::CMMouseLeave(TMessage& Message) {
  ZEZCustomControl::Dispatch(Message);
  HidePopupHint();
  if (OnMouseLeave) {
    OnMouseLeave(this);
  }
}

void TCustomVUVudi::CMCtl3DChanged(TMessage& Message) {
  ZEZCustomControl::Dispatch(Message);
  // The border look belongs to the window's style, so the window is made anew.
  RecreateWnd();
}

// Returns true when it has set the arrow itself, which makes WMSetCursor stop there. The arrow
// appears left of the text area and over selected text; elsewhere the control's own cursor is
// used.
bool TCustomVUVudi::DoSetCursor() {
  if (!HandleAllocated()) {
    return false;
  }
  TPoint Pt{};
  GetCursorPos(&Pt);
  Pt = ScreenToClient(Pt);
  TPoint P{};
  ConvertMousePosEx(Pt.X, Pt.Y, P, false);
  bool Arrow = Pt.X < GetPaintX();
  if (!Arrow && PosInBlock(P.X, P.Y)) {
    TCustomMemoSource* S = GetSource();
    // A selected area can reach past the end of a line. With soLimitEOL on, pointing at column 14
    // of a line with 10 characters counts as beyond the text, so the arrow is not used there.
    const bool BeyondText =
        (S->Options().Contains(soLimitEOL) && P.X > static_cast<Integer>(S->GetDisplay(P.Y).size())) ||
        (!S->Options().Contains(soBeyondFileEnd) && P.Y > S->Lines()->Count());
    Arrow = !BeyondText;
  }
  if (Arrow) {
    ::SetCursor(Screen->Cursors(crDefault));
  }
  return Arrow;
}

// --- properties -------------------------------------------------------------------------------------------------

// The list's text ends every line with a break; the selection's own text has no break after its last part.
std::string TCustomVUVudi::GetSelText() const {
  std::string S = GetSource()->SelectionStrings()->Text();
  // The two-character break is tested first, since the other branch would leave its carriage
  // return behind. One break is removed at most: "ab\r\n\r\n" becomes "ab\r\n", so an empty last
  // line in the selection survives.
  if (S.ends_with("\r\n")) {
    S.resize(S.size() - 2);
  } else if (S.ends_with('\n')) {
    S.pop_back();
  }
  return S;
}

void TCustomVUVudi::SetSelText(const std::string& S) {
  TCustomMemoSource* Src = GetSource();
  // Brackets the deletion and the insertion as one update, which ends when the guard goes out of
  // scope, also if an exception leaves the method.
  const TUpdateGuard Updating(*Src, Reason::ChangeBlock);
  Src->DeleteBlock();
  (void)Src->Insert(S);  // an empty text only deletes the selection
}

Integer TCustomVUVudi::GetMaxLineLen() const { return GetSource()->MaxLineLength; }

std::string TCustomVUVudi::GetCurPosText() const {
  const TPoint P = GetSource()->GetCaretPoint();
  // The caret counts from zero and the text shown from one, line first: X = 4, Y = 0 gives "1: 5".
  return std::to_string(P.Y + 1) + ": " + std::to_string(P.X + 1);
}

void TCustomVUVudi::SetColorField(TColor& Field, TColor Value) {
  if (Field != Value) {
    Field = Value;
    Invalidate();
  }
}

void TCustomVUVudi::SetDisabledColor(TColor V) {
  if (V != FDisabledColor) {
    FDisabledColor = V;
    // An enabled memo does not show this colour, so it needs no repaint. SetReadOnlyColor makes
    // the same saving for a source that can be edited.
    if (!Enabled()) {
      Invalidate();
    }
  }
}

void TCustomVUVudi::SetReadOnlyColor(TColor V) {
  if (V != FReadOnlyColor) {
    FReadOnlyColor = V;
    if (GetSource()->ReadOnly()) {
      Invalidate();
    }
  }
}

void TCustomVUVudi::SetGutterLineIndent(Integer V) {
  if (V != FGutterLineIndent) {
    FGutterLineIndent = V;
    UpdateLineNumbersWidth();
    Invalidate();
  }
}

void TCustomVUVudi::SetLineNumAlign(TAlignment V) {
  if (V != FLineNumAlign) {
    FLineNumAlign = V;
    Invalidate();
  }
}

void TCustomVUVudi::SetGutterImgsAlign(TGutterImgsAlign V) {
  if (V != FGutterImgsAlign) {
    FGutterImgsAlign = V;
    Invalidate();
  }
}

// Reads what depends on the old options before replacing them, then compares. Rewrapping and
// measuring again are costly on long texts, so they run only when the row width or the syntax
// painting has really changed.
void TCustomVUVudi::SetOptions(TMemoOptions Value) {
  if (Value == FOptions) {
    return;
  }
  const bool OldSyntax = NeedSyntaxPaint();
  // The row width is the wrap margin less the start of the text. With a margin at 640 and text
  // starting at 32 it is 608; if the new options move the start to 0 it becomes 640, and the rows
  // are wrapped again.
  const Integer OldRow = GetWrapMargin() - GetPaintX();
  FOptions = Value;
  UpdateLineNumbersWidth();
  UpdateCaret();
  UpdateCaretMode();
  FMemoBackground->PaintBackground();
  FGutterBackground->PaintBackground();
  Invalidate();
  if (FWordWrap && GetWrapMargin() - GetPaintX() != OldRow) {
    RewrapAll();
  }
  // With a font that is not monospaced, line heights are measured, and syntax styles can alter
  // them, so the source is told to treat the text as parsed anew.
  if (!FUseMonoFont && OldSyntax != NeedSyntaxPaint()) {
    GetSource()->ParserChanged();
  }
  UpdateScrollSize();
  UpdateScrollPos();
}

void TCustomVUVudi::SetMarginPos(Integer Value) {
  if (Value == FMarginPos) {
    return;
  }
  FMarginPos = Value;
  // The margin decides where rows break only under moBreakWordAtMargin; otherwise it is just
  // repainted.
  if (FWordWrap && HasOption(moBreakWordAtMargin)) {
    RewrapAll();
  }
  Invalidate();
}

void TCustomVUVudi::SetGutterWidth(Integer Value) {
  if (Value == FGutterWidth) {
    return;
  }
  FGutterWidth = Value;
  if (FWordWrap) {
    RewrapAll();
  }
  FMemoBackground->PaintBackground();
  FGutterBackground->PaintBackground();
  if (HasOption(moDrawGutter)) {
    Invalidate();
  }
}

void TCustomVUVudi::SetHorzMaxPos(Integer Value) {
  // A value outside the limits is ignored rather than brought into range, so the old setting
  // stays.
  if (Value < MinHorzMaxPos || Value > MaxHorzMaxPos || Value == FHorzMaxPos) {
    return;
  }
  FHorzMaxPos = Value;
  UpdateScrollPos();
  UpdateScrollSize();
}

void TCustomVUVudi::SetLeftIndent(Integer Value) {
  // Negative input is raised to zero before the comparison: with an indent of 0, setting -5
  // changes nothing.
  Value = std::max<Integer>(Value, 0);
  if (Value == FLeftIndent) {
    return;
  }
  FLeftIndent = Value;
  FMemoBackground->PaintBackground();
  // The value is stored in either case but affects the layout just while moLeftIndent is on.
  if (HasOption(moLeftIndent)) {
    if (FWordWrap) {
      RewrapAll();
    }
    Invalidate();
  }
}

// Switches between fixed and measured text. The flag and the line height callback change first,
// because the recalculations that follow rely on them; the rows are wrapped again after the new
// character sizes are known.
void TCustomVUVudi::SetUseMonoFont(bool Value) {
  if (Value == FUseMonoFont) {
    return;
  }
  FUseMonoFont = Value;
  TCustomMemoSource* S = GetSource();
  if (Value) {
    S->OnGetLineHeight = nullptr;
  } else {
    S->OnGetLineHeight = [this](TObject* Sender, Integer I, TStringItem* Item) { GetLineHeight(Sender, I, Item); };
  }
  CheckBlockOptions(!Value);
  UpdateMaxLine(true);
  S->ParserChanged();
  UpdateAVESize();
  if (FWordWrap) {
    RewrapAll();
  }
  UpdateCaretMode();
  Invalidate();
}

void TCustomVUVudi::SetHideScrollBars(bool Value) {
  if (Value == FHideScrollBars) {
    return;
  }
  FHideScrollBars = Value;
  UpdateScrollSize();
  UpdateScrollPos();
  UpdateMaxLine(false);
}

void TCustomVUVudi::SetHideSelection(bool Value) {
  if (Value != FHideSelection) {
    FHideSelection = Value;
    // The setting makes a difference only without the focus, so a focused memo is not repainted.
    if (!Focused()) {
      Invalidate();
    }
  }
}

void TCustomVUVudi::SetHideCaret(bool Value) {
  if (Value != FHideCaret) {
    FHideCaret = Value;
    UpdateCaret();
  }
}

void TCustomVUVudi::SetScrollBars(TScrollStyle Value) {
  if (Value != FScrollBars) {
    FScrollBars = Value;
    // Scroll bars are part of the window style, fixed when the window is made, so an existing
    // window is created again. Without one, the stored value is simply used at the next creation.
    // SetBorderStyle works the same way.
    if (HandleAllocated()) {
      RecreateWnd();
    }
    UpdateMaxLine(false);
  }
}

void TCustomVUVudi::SetBorderStyle(TBorderStyle Value) {
  if (Value != FBorderStyle) {
    FBorderStyle = Value;
    if (HandleAllocated()) {
      RecreateWnd();
    }
  }
}

void TCustomVUVudi::SetBlockOption(TBlockOption Value) {
  FBlockOptionSwitched = false;
  GetSource()->SetBlockOption(Value);
}

void TCustomVUVudi::SetTextStyles(TTextStyles* Value) {
  FTextStyles->Assign(Value);
  UpdateAVESize();
  Invalidate();
}

// Switching the option on loads the shared values at once. Switching it off leaves the values
// already loaded in place; the memo's former own settings are not brought back.
void TCustomVUVudi::SetUseGlobalOptions(bool Value) {
  if (Value != FUseGlobalOptions) {
    if (Value) {
      LoadGlobalOptions();
    }
    FUseGlobalOptions = Value;
    // The private source follows the global text options with it; an attached source keeps its own setting.
    if (FMemoSource == nullptr) {
      FPrivateSource->SetUseGlobalOptions(Value);
    }
  }
}

void TCustomVUVudi::LoadGlobalOptions() {
  // Goes through the setters where there are any, so an unchanged value costs little and a changed
  // one updates the layout. Pens, brushes, fonts and styles are copied with Assign, so the memo
  // keeps its own objects and later edits to them do not touch the shared options.
  TMemoEnvOptions* G = GlobalMemoOptions();
  SetMarginPos(G->MarginPos);
  SetGutterWidth(G->GutterWidth);
  SetOptions(G->Options);
  SetKeyMapping(G->KeyMapping);
  FGutterBrush->Assign(G->GutterBrush());
  FMarginPen->Assign(G->MarginPen());
  FLineSeparator->Assign(G->LineSeparator());
  FLineHighlight->Assign(G->LineHighlight());
  FSpecialSymbols->Assign(G->SpecialSymbols());
  FFont->Assign(G->Font());
  SetColor(G->Color);
  SetReadOnlyColor(G->ReadOnlyColor);
  SetUseMonoFont(G->UseMonoFont);
  FTextStyles->Assign(G->TextStyles());
  FTextStyles->UpdateParams();
}

// --- source binding ---------------------------------------------------------------------------------------------

void TCustomVUVudi::TakeActive(TCustomMemoSource* S) {
  // Overwrites the callbacks of whichever memo was active before. The line height handler must be
  // cleared explicitly for a monospaced font, or one left by the former active memo would go on
  // measuring lines for it.
  S->ActiveMemo = this;
  S->OnGetPosition = [this](TObject* Sender, Integer& DL, Integer& DC) { GetNavigation(Sender, DL, DC); };
  if (!FUseMonoFont) {
    S->OnGetLineHeight = [this](TObject* Sender, Integer I, TStringItem* Item) { GetLineHeight(Sender, I, Item); };
  } else {
    S->OnGetLineHeight = nullptr;
  }
}

// Leaves the old source completely before joining the new one. A null value goes back to the
// private source. Binding the same source again returns at once and keeps the position and
// wrapping.
void TCustomVUVudi::SetSource(TCustomMemoSource* Value) {
  if (Value == FMemoSource) {
    return;
  }
  TCustomMemoSource* Old = GetSource();
  Old->UnregisterNotifier(TMemoNotifyProc::Of<&TCustomVUVudi::SourceChanged>(this));
  if (Old->ActiveMemo == this) {
    Old->ActiveMemo = nullptr;
    Old->OnGetPosition = nullptr;
    Old->OnGetLineHeight = nullptr;
  }
  // Has to run before FMemoSource changes, while GetSource still returns the source being left.
  FPositionStore->SavePosition(this);
  if (FMemoSource) {
    FMemoSource->RemoveFreeNotification(this);
  }
  FMemoSource = Value;
  if (Value) {
    Value->FreeNotification(this);
  }
  TCustomMemoSource* S = GetSource();
  // Takes over a source unless its active memo is a control that has the focus. When two memos
  // share a source, the one the user is typing in thus keeps the callbacks, and the newcomer just
  // listens for notifications.
  auto* Active = dynamic_cast<TWinControl*>(S->ActiveMemo);
  if (!S->ActiveMemo || !Active || !Active->Focused()) {
    TakeActive(S);
  }
  S->RegisterNotifier(TMemoNotifyProc::Of<&TCustomVUVudi::SourceChanged>(this), true);
  UpdateKeyMapping();
  // Restored after the notifier is registered, so the memo hears about the caret move this causes.
  FPositionStore->RestorePosition(this);
  RewrapAll();
  UpdateMaxLine(false);
  Invalidate();
}

void TCustomVUVudi::Notification(TComponent* AComponent, TOperation Operation) {
  ZEZCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) {
    return;
  }
  if (auto* S = dynamic_cast<TCustomMemoSource*>(AComponent)) {
    // Component notifications can arrive before the constructor has made the store.
    if (FPositionStore) {
      FPositionStore->Forget(S);
    }
    // The attached source is being destroyed, so the memo falls back to its private one. Unlike
    // SetSource this saves no position, as the source will not return.
    if (S == FMemoSource) {
      S->UnregisterNotifier(TMemoNotifyProc::Of<&TCustomVUVudi::SourceChanged>(this));
      if (S->ActiveMemo == this) {
        S->ActiveMemo = nullptr;
        S->OnGetPosition = nullptr;
        S->OnGetLineHeight = nullptr;
      }
      // Must come before the next GetSource call, which would otherwise return the dying source
      // again.
      FMemoSource = nullptr;
      TCustomMemoSource* P = GetSource();
      TakeActive(P);
      P->RegisterNotifier(TMemoNotifyProc::Of<&TCustomVUVudi::SourceChanged>(this), true);
      if (FPositionStore) {
        FPositionStore->RestorePosition(this);
      }
      RewrapAll();
      Invalidate();
    }
  }
}

// Turns one batch of changes, described by the source's state flags and its first and last changed
// line, into the least work for this view. The wrapping is updated first, then the window
// position, then the painting and scroll bars. The order matters, since each step uses the results
// of the one before.
void TCustomVUVudi::SourceChanged(TObject* Sender, NativeInt, NativeInt) {
  auto* S = static_cast<TCustomMemoSource*>(Sender);
  // Ignores reports during construction and destruction, and those from a source this memo no
  // longer shows.
  if (!FReady || S != GetSource()) {
    return;
  }
  const TMemoStates St = S->State;
  const Integer First = S->FirstChangedLine;
  const Integer Last = S->LastChangedLine;
  const Integer OldWinLine = FWinLine, OldWinChar = FWinChar;
  const bool Active = S->ActiveMemo == this;
  // Reset here so that, when tested below, it tells whether the position update in this very call
  // has already scrolled the picture.
  FWindowScrolled = false;
  if (FWordWrap) {
    if (St.Contains(msCountChanged)) {
      const Integer From = std::min(S->OldLineCount, First);
      FWordWrapList.ClearRange(std::max<Integer>(From, 0), MaxInt);
      FLineInfoList.ClearRange(std::max<Integer>(From, 0), MaxInt);
      FWrappedUpTo = std::min(FWrappedUpTo, std::max<Integer>(From, 0));
    }
    if (St.Contains(msEdited) || (St.Contains(msUndo) && !ComponentState().Contains(csLoading))) {
      // Skips an empty range, where the first line lies after the last, and MaxInt, which is not a
      // real line.
      if (First <= Last && First < MaxInt) {
        SafeWordWrapLines(std::max<Integer>(First, 0), Last);
      }
    }
  }
  if (St.Contains(msReadOnlyChanged) && Color() != FReadOnlyColor) {
    Invalidate();
  }
  // Just the active memo follows the caret; other views of the same source keep their place. With
  // measured text an edit can shift the caret's pixel position even when its column stays.
  if (Active && (St.Contains(msPositionChanged) || (St.Contains(msEdited) && !FUseMonoFont))) {
    if (S->BookmarkJump && HasOption(moCenterOnBookmark)) {
      CenterScreenOnLine();
    } else {
      RecalculatePosition();
    }
  } else if (Active && St.Contains(msInsState)) {
    UpdateCaretMode();
  }
  StateChanged(St);
  if (St.Contains(msPositionChanged) || St.Contains(msEdited)) {
    // The flag holds for one notification: it saves the current attribute from being reset to -1
    // this time and is then used up.
    if (S->KeepCurrentAttr) {
      S->KeepCurrentAttr = false;
    } else {
      S->CurrentAttr = -1;
    }
  }
  if (St.Contains(msPositionChanged) || St.Contains(msBlockChanged)) {
    SelectionChanged();
  }
  // Without a window there is nothing to paint or scroll, but OnChange still has to report the
  // edit.
  if (!HandleAllocated()) {
    if (St.Contains(msEdited) && OnChange) {
      OnChange(this);
    }
    return;
  }
  const bool Repaint = St.Contains(msEdited) || St.Contains(msBlockChanged) || St.Contains(msFoundRectChanged) ||
                       St.Contains(msNeedInvalidate) || St.Contains(msParserChanged);
  const bool Moved = FWinLine != OldWinLine || FWinChar != OldWinChar;
  // When the line number column changes its width, the text beside it shifts, so scrolling the old
  // picture would not do.
  if (UpdateLineNumbersWidth()) {
    Invalidate();
  } else if (Moved) {
    // A selection or a found text that changed while the view moved (the selection timer scrolling a drag) names
    // its lines: the picture scrolls and only those lines are painted again.
    const bool LinesOnly = !St.Contains(msEdited) && !St.Contains(msNeedInvalidate) && !St.Contains(msParserChanged);
    if (Repaint && !LinesOnly) {
      Invalidate();
    } else {
      // The picture follows the view also without the focus (then there is no caret to park).
      const bool Caret = Focused() && FCaretCreated;
      // The caret is parked outside the window while the picture moves, so that its image is not
      // scrolled along and left behind; UpdateCaret below puts it back.
      if (Caret) {
        ::SetCaretPos(-GetAveCharWidth() - 10, -10);
      }
      if (FWindowScrolled) {
        Invalidate();  // part of the move already scrolled the picture: moving it again would misplace it
      } else {
        QuickPaint(OldWinChar, OldWinLine);
      }
      if (Repaint) {
        InvalidateLines(First, Last);
      }
      UpdateCaret();
    }
  } else if (Repaint) {
    if (St.Contains(msCountChanged) || (!FUseMonoFont && St.Contains(msEdited))) {
      // Measured lines may change their height with an edit: the lines below move too.
      InvalidateLines(std::max<Integer>(0, std::min(First, S->OldLineCount)), MaxInt);
    } else {
      InvalidateLines(First, Last);
    }
  }
  if (St.Contains(msEdited) && St.Contains(msCountChanged) && S->OldLineCount < First &&
      HasOption(moDrawSpecialSymbols)) {
    InvalidateLines(S->OldLineCount - 1, First);
  }
  // With HideScrollBars on, the bars can depend on the text itself, so an edit that keeps the line
  // count still needs the check.
  if (St.Contains(msCountChanged) || (FHideScrollBars && (St.Contains(msEdited) || St.Contains(msParserChanged)))) {
    UpdateScrollSize();
  }
  if (St.Contains(msCountChanged) || St.Contains(msPositionChanged)) {
    UpdateScrollPos();
  }
  if (St.Contains(msEdited) && OnChange) {
    OnChange(this);
  }
  if (Active && Moved) {
    UpdateScrollPos();
  }
}

void TCustomVUVudi::StateChanged(TMemoStates State) {
  if (!State.Empty() && OnStateChange) {
    OnStateChange(this, State);
  }
}

void TCustomVUVudi::SelectionChanged() {
  // Formatted text: the attributes read for the old selection no longer hold.
  if (Dcstring::TCustomMemoSource* S = GetSource()) {
    if (auto* Attributes = dynamic_cast<TAttributeParser*>(S->SyntaxParser())) {
      Attributes->SelAttributes()->ForgetConsistentAttrs();
    }
  }
  if (OnSelectionChange) {
    OnSelectionChange(this);
  }
}

void TCustomVUVudi::DoCustomString(std::string& S, std::string& ColorS) {
  if (OnCustomString) {
    OnCustomString(this, S, ColorS);
  }
}

bool TCustomVUVudi::CustomDraw(TCanvas* Canvas, const TRect& Rect, TDrawStates DrawState, Integer LinePos,
                               Integer CharPos, const std::string& Text) {
  // Stays false without a handler, so the caller then draws the text itself.
  bool Handled = false;
  if (OnCustomDraw) {
    OnCustomDraw(this, Canvas, Rect, LinePos, CharPos, Text, DrawState, Handled);
  }
  return Handled;
}

void TCustomVUVudi::DoGetColorStyle(const TPoint& P, Integer& Style) {
  if (OnGetColorStyle) {
    OnGetColorStyle(this, P, Style);
  }
}

void TCustomVUVudi::DoClickGutter(Integer Line, Integer ImageIndex, TShiftState Shift) {
  if (OnClickGutter) {
    OnClickGutter(this, Line, ImageIndex, Shift);
  }
}

void TCustomVUVudi::MemoJumpToUrl(const std::string& Url) {
  bool Handled = false;
  if (OnJumpToUrl) {
    OnJumpToUrl(this, Url, Handled);
  }
}

bool TCustomVUVudi::CollapseStateChanging(Integer Line, TCollapseState State) {
  bool Handled = false;
  if (OnCollapseStateChanging) {
    // The handler gets true for collapsing and false for expanding. What it leaves in Handled is
    // the method's result.
    OnCollapseStateChanging(this, Line, State == csCollapsed, Handled);
  }
  return Handled;
}

void TCustomVUVudi::CollapseStateChanged(Integer Line, TCollapseState State) {
  if (OnCollapseStateChanged) {
    OnCollapseStateChanged(this, Line, State == csCollapsed);
  }
}

// Returns the memo created first among those showing the source, or null if there is none. Memos
// on their private source are compared too, through GetSource.
TCustomVUVudi* TCustomVUVudi::GetConnectedMemo(TCustomMemoSource* Source) {
  TList* L = MemoList();
  for (Integer I = 0; I < L->Count(); ++I) {
    auto* M = static_cast<TCustomVUVudi*>(L->Items(I));
    if (M->GetSource() == Source) {
      return M;
    }
  }
  return nullptr;
}

void TCustomVUVudi::GetConnectedMemos(TCustomMemoSource* Source, TList* List) {
  // The caller's list is emptied first, so earlier contents are lost. It receives bare pointers
  // that are valid just as long as the memos live.
  List->Clear();
  TList* L = MemoList();
  for (Integer I = 0; I < L->Count(); ++I) {
    auto* M = static_cast<TCustomVUVudi*>(L->Items(I));
    if (M->GetSource() == Source) {
      List->Add(M);
    }
  }
}

Integer TCustomVUVudi::GetConnectedMemoCount(TCustomMemoSource* Source) {
  TList L;
  GetConnectedMemos(Source, &L);
  return L.Count();
}

// --- the published form -----------------------------------------------------------------------------------------

namespace {
using C = TCustomVUVudi;
}  // namespace

// Describes the properties that forms store and load. A value equal to its Default is not written,
// so each default has to match what the constructor sets, such as 512 for HorzMaxPos, 80 for
// MarginPos and 32 for GutterWidth. If they drift apart, a form saved with the default loads with
// another value.
void ZEZMemo::Publish(TMetaClass& Meta) {
  TPublisher<TCustomVUVudi> P(Meta);
  P.Property("Color", &TControl::Color, &TControl::SetColor).Default(clWindow).Type(TypeInfoColor());
  P.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  P.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::TabStop).Default(true);
  P.Property("DisabledColor", &C::DisabledColor, &C::SetDisabledColor).Default(clGrayText).Type(TypeInfoColor());
  P.Property("ReadOnlyColor", &C::ReadOnlyColor, &C::SetReadOnlyColor).Default(clWindow).Type(TypeInfoColor());
  // NoDefault means there is no value to compare with when saving, so the property is not left out
  // for being at its default.
  P.Property("PrintOptions", &C::PrintOptions, &C::PrintOptions).NoDefault();
  P.Property("WantReturns", &C::WantReturns, &C::WantReturns).Default(true);
  P.Property("WantTabs", &C::WantTabs, &C::WantTabs).Default(false);
  P.Property("LineNumColor", &C::LineNumColor, &C::SetLineNumColor).Default(clWindowText).Type(TypeInfoColor());
  P.Property("LineNumAlign", &C::LineNumAlign, &C::SetLineNumAlign).NoDefault();
  // The properties with Src accessors belong to the text source and not to the view, so
  // SourcePropsStored decides whether they are written with the memo.
  P.Property("StringsOptions", &C::SrcStringsOptions, &C::SetSrcStringsOptions)
      .NoDefault()
      .Stored(&C::SourcePropsStored);
  P.Property("SyntaxParser", &C::SrcSyntaxParser, &C::SetSrcSyntaxParser).Stored(&C::SourcePropsStored);
  P.Property("TabStops", &C::SrcTabStops, &C::SetSrcTabStops).Stored(&C::SourcePropsStored);
  P.Property("Delimeters", &C::SrcDelimeters, &C::SetSrcDelimeters).Stored(&C::SourcePropsStored);
  P.Property("KeyMapping", &C::KeyMappingName, &C::SetKeyMappingName);
  P.Property("UseMonoFont", &C::UseMonoFont, &C::SetUseMonoFont).Default(true);
  P.Property("WordSelectionType", &C::WordSelectionType, &C::WordSelectionType).Default(wsWordOnly);
  P.Property("AllowUndo", &C::SrcAllowUndo, &C::SetSrcAllowUndo).Default(true).Stored(&C::SourcePropsStored);
  P.Property("UndoLimit", &C::SrcUndoLimit, &C::SetSrcUndoLimit).Default(0).Stored(&C::SourcePropsStored);
  P.Property("SelColor", &C::SelColor, &C::SetSelColor).Default(clHighlightText).Type(TypeInfoColor());
  P.Property("SelBackColor", &C::SelBackColor, &C::SetSelBackColor).Default(clHighlight).Type(TypeInfoColor());
  P.Property("MatchColor", &C::MatchColor, &C::SetMatchColor).Default(clLime).Type(TypeInfoColor());
  P.Property("MatchBackColor", &C::MatchBackColor, &C::SetMatchBackColor).Default(clWindowText).Type(TypeInfoColor());
  P.Property("LineBookmarkColor", &C::LineBookmarkColor, &C::SetLineBookmarkColor).Default(clRed).Type(TypeInfoColor());
  P.Property("GutterBackColor", &C::GutterBackColor, &C::SetGutterBackColor).NoDefault().Type(TypeInfoColor());
  P.Property("HorzMaxPos", &C::HorzMaxPos, &C::SetHorzMaxPos).Default(512);
  P.Property("HideSelection", &C::HideSelection, &C::SetHideSelection).Default(false);
  P.Property("HideScrollBars", &C::HideScrollBars, &C::SetHideScrollBars).Default(false);
  P.Property("MemoSource", &C::MemoSource, &C::SetMemoSource);
  P.Property("BorderStyle", &C::BorderStyle, &C::SetBorderStyle).Default(bsSingle);
  P.Property("ScrollBars", &C::ScrollBars, &C::SetScrollBars).Default(ssNone);
  P.Property("Options", &C::Options, &C::SetOptions).NoDefault();
  P.Property("MarginPos", &C::MarginPos, &C::SetMarginPos).Default(80);
  P.Property("GutterBrush", &C::GutterBrush, &C::SetGutterBrush);
  P.Property("MarginPen", &C::MarginPen, &C::SetMarginPen);
  P.Property("GutterLineColor", &C::GutterLineColor, &C::SetGutterLineColor).Default(clGray).Type(TypeInfoColor());
  P.Property("GutterWidth", &C::GutterWidth, &C::SetGutterWidth).Default(32);
  P.Property("GutterImgs", &C::GutterImgs, &C::SetGutterImgs).Stored(&C::GutterImgsStored);
  P.Property("GutterImgsAlign", &C::GutterImgsAlign, &C::SetGutterImgsAlign).Default(iaLeft);
  P.Property("LeftIndent", &C::LeftIndent, &C::SetLeftIndent).Default(0);
  P.Property("PrintIndent", &C::PrintIndent, &C::PrintIndent).Default(0);
  P.Property("BlockOption", &C::BlockOption, &C::SetBlockOption).Default(bkBoth).Stored(&C::SourcePropsStored);
  P.Property("WordWrap", &C::WordWrap, &C::SetWordWrap).Default(false);
  P.Property("OutFormat", &C::SrcOutFormat, &C::SetSrcOutFormat).Default(ofWindows).Stored(&C::SourcePropsStored);
  P.Property("Background", &C::GetBackground, &C::SetBackground);
  P.Property("BkgndOption", &C::BkgndOption, &C::SetBkgndOption).NoDefault();
  P.Property("MemoBackground", &C::MemoBackground, &C::SetMemoBackground);
  P.Property("GutterBackground", &C::GutterBackground, &C::SetGutterBackground);
  P.Property("LineSeparator", &C::LineSeparator, &C::SetLineSeparator);
  P.Property("LineHighlight", &C::LineHighlight, &C::SetLineHighlight);
  P.Property("SpecialSymbols", &C::SpecialSymbols, &C::SetSpecialSymbols);
  // The default is clWindow because the constructor copies the memo's colour, set to clWindow
  // earlier, into this field.
  P.Property("LineNumBackColor", &C::LineNumBackColor, &C::SetLineNumBackColor).Default(clWindow).Type(TypeInfoColor());
  P.Property("GutterLineIndent", &C::GutterLineIndent, &C::SetGutterLineIndent).Default(0);
  P.Property("UseDefaultMenu", &C::UseDefaultMenu, &C::UseDefaultMenu).NoDefault();
  P.Property("ClipboardType", &C::ClipboardType, &C::SetClipboardType).Default(cbNormal);
  P.Property("PlainText", &C::PlainText, &C::SetPlainText).Default(true);
  P.Property("OemConvert", &C::OemConvert, &C::OemConvert).Default(false);
  P.Property("ReadOnly", &C::GetReadOnly, &C::SetReadOnly).NoDefault().Stored(&C::SourcePropsStored);
  P.Property("Lines", &C::GetLines, &C::SetLines).Stored(&C::SourcePropsStored);
  P.Property("Font", &C::Font, &C::SetFont);
  P.Property("TextStyles", &C::TextStyles, &C::SetTextStyles).Stored(&C::TextStylesStored);
  P.Property("PrinterFont", &C::PrinterFont, &C::SetPrinterFont);
  P.Property("TemplateFont", &C::TemplateFont, &C::SetTemplateFont);
  P.Property("UsePrinterFont", &C::UsePrinterFont, &C::UsePrinterFont).NoDefault();
  P.Property("BlockIndent", &C::SrcBlockIndent, &C::SetSrcBlockIndent).NoDefault().Stored(&C::SourcePropsStored);
  P.Property("SpacesInTab", &C::SrcSpacesInTab, &C::SetSrcSpacesInTab).NoDefault().Stored(&C::SourcePropsStored);
  P.Property("CodeTemplates", &C::SrcCodeTemplates, &C::SetSrcCodeTemplates).Stored(&C::SourcePropsStored);
  P.Property("TemplatesType", &C::SrcTemplatesType, &C::SetSrcTemplatesType).Stored(&C::SourcePropsStored);
  P.Property("HideCaret", &C::HideCaret, &C::SetHideCaret).NoDefault();
  P.Property("HighlightUrls", &C::SrcHighlightUrls, &C::SetSrcHighlightUrls)
      .Default(false)
      .Stored(&C::SourcePropsStored);
  // Stored(false) keeps the version out of saved forms while it can still be seen as a property.
  P.Property("Version", &C::Version, &C::SetVersion).Stored(false).Type(Dcvcllib::TypeInfoVersion());
  P.Property("UseGlobalOptions", &C::UseGlobalOptions, &C::SetUseGlobalOptions).NoDefault();
  // The events name the field both for reading and for writing, so assigning a handler has no side
  // effects and does not repaint.
  P.Property("OnChange", &C::OnChange, &C::OnChange);
  P.Property("OnSelectionChange", &C::OnSelectionChange, &C::OnSelectionChange);
  P.Property("OnGetColorStyle", &C::OnGetColorStyle, &C::OnGetColorStyle);
  P.Property("OnStateChange", &C::OnStateChange, &C::OnStateChange);
  P.Property("OnJumpToUrl", &C::OnJumpToUrl, &C::OnJumpToUrl);
  P.Property("OnClickGutter", &C::OnClickGutter, &C::OnClickGutter);
  P.Property("OnHintPopup", &C::OnHintPopup, &C::OnHintPopup);
  P.Property("OnTemplateInsert", &C::OnTemplateInsert, &C::OnTemplateInsert);
  P.Property("OnHintInsert", &C::OnHintInsert, &C::OnHintInsert);
  P.Property("OnCreateDialog", &C::OnCreateDialog, &C::OnCreateDialog);
  P.Property("OnMemoScroll", &C::OnMemoScroll, &C::OnMemoScroll);
  P.Property("OnVerticalScroll", &C::OnVerticalScroll, &C::OnVerticalScroll);
  P.Property("OnCustomString", &C::OnCustomString, &C::OnCustomString);
  P.Property("OnCustomDraw", &C::OnCustomDraw, &C::OnCustomDraw);
  P.Property("OnDrawGutter", &C::OnDrawGutter, &C::OnDrawGutter);
  P.Property("OnCollapseStateChanging", &C::OnCollapseStateChanging, &C::OnCollapseStateChanging);
  P.Property("OnCollapseStateChanged", &C::OnCollapseStateChanged, &C::OnCollapseStateChanged);
  P.Property("OnExportString", &C::OnExportString, &C::OnExportString);
  P.Property("OnFindStringInPopup", &C::OnFindStringInPopup, &C::OnFindStringInPopup);
  P.Property("OnGetLineNumber", &C::OnGetLineNumber, &C::OnGetLineNumber);
  P.Property("OnBeforePrint", &C::OnBeforePrint, &C::OnBeforePrint);
}

}  // namespace Vuvudi
