// The editor's typing aids: code completion in a popup list, the popup hint, code templates inserted at the
// caret, bracket jumps and the highlighted bracket pair around the caret, and the scroll hint.
#include "editor/Easyeditor.h"

#include "editor/Easyhintwindow.h"
#include "editor/Easylistbox.h"
#include "editor/Easypopup.h"
#include "editor/Easyutils.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/VirtualKeys.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <cstdint>

namespace {
// Ties what the user types to popups, templates and bracket marks. A typed key records
// CompletionStart and starts a pause; DoCodeCompletion then asks the assigned handler and opens a
// list or a hint. ShowPopupListBoxEx fills one reusable list box from the popup window's items,
// and PopupCallBack inserts the chosen item, as plain text or, while ShowingTemplates is set,
// through InsertTemplate. CompletionStart and ShowingTemplates must therefore be right before a
// list opens. Bracket positions are kept as character columns and converted to caret columns only
// for painting and jumping.
constexpr int MaxInt = EasyMaxInt;

bool IsOpenBracket(char C) { return C == '(' || C == '<' || C == '[' || C == '{'; }
bool IsCloseBracket(char C) { return C == ')' || C == '>' || C == ']' || C == '}'; }
// Both brackets of a kind share one number, which is the index into Pending in HighlightBrackets.
// A new kind needs a further entry there and a place in the two functions above.
int BracketType(char C) {
  switch (C) {
    case '(':
    case ')': return 0;
    case '<':
    case '>': return 1;
    case '[':
    case ']': return 2;
    case '{':
    case '}': return 3;
    default: return -1;
  }
}

// Runs Body between LockUndo / UnlockUndo and inside one bracket of Operation, both closed on failure.
template <class F>
void OneUndoStep(TCustomEasyEditSource* Source, TEasyOperation Operation, F&& Body) {
  Source->LockUndo();
  Source->BeginSourceUpdate(Operation);
  // The guard closes in the reverse order of opening, the source update first and the undo lock
  // last, and does so even when Body throws.
  TScopeGuard Close([Source] {
    Source->EndSourceUpdate();
    Source->UnlockUndo();
  });
  Body();
}
}  // namespace

// ---- the completion timer ----

void TCustomEasyEdit::EnableAutoCompleteTimer() {
  // Setting a timer again under the same window and id replaces the running one, so the pause
  // starts over. The lower limit of 1 covers a pause of zero or less; without a window there is
  // nothing to set a timer on.
  if (HandleAllocated()) {
    SetTimer(Handle(), EasyAutoCompleteTimerId, static_cast<UINT>(std::max(FAutoCompletePause, 1)), nullptr);
  }
}

void TCustomEasyEdit::CompletionKeyTyped(char Key) {
  // Each key first cancels the pause begun by the key before it, so the timer only runs out once
  // typing has stopped.
  DisableAutoCompleteTimer();
  // While a list is open the typing goes to it; the pause only counts with someone to ask.
  if (OpenPopup() != nullptr || (!OnAutoComplete && !OnDisplayHint)) {
    return;
  }
  // DoCodeCompletion compares the caret with this position and passes the key on to the handlers;
  // PopupCallBack and the list's key handlers use it as the start of the typed word.
  CompletionStart = GetCurrentPosition();
  CompletionKey = Key;
  EnableAutoCompleteTimer();
}

// Returns true only when a list or a hint was shown. An assigned OnAutoComplete takes precedence:
// if it declines or leaves the list empty, OnDisplayHint is not asked.
bool TCustomEasyEdit::DoCodeCompletion() {
  const TPoint Caret = GetCurrentPosition();
  const bool Hooked = static_cast<bool>(OnAutoComplete) || static_cast<bool>(OnDisplayHint);
  if (!((Hooked && Caret.X == CompletionStart.X) || Caret.Y == CompletionStart.Y)) {
    return false;
  }
  if (OnAutoComplete) {
    // The handler writes straight into the popup window's own items, the same list PopupCallBack
    // reads when a choice is made. AllowPopup starts as false, so the handler has to agree
    // explicitly.
    TStrings* Items = FPopupWindow->Items();
    Items->Clear();
    bool AllowPopup = false;
    OnAutoComplete(this, Items, CompletionKey, AllowPopup);
    if (AllowPopup && Items->Count() > 0) {
      ShowPopupListBox(Items, false);
      return true;
    }
    return false;
  }
  if (OnDisplayHint) {
    std::string S;
    bool AllowPopup = false;
    OnDisplayHint(this, S, CompletionKey, AllowPopup);
    if (AllowPopup && !S.empty()) {
      // The hint goes one line below the caret so that it does not cover the line being typed.
      TPoint P = ClientToScreen(TextToPixelPoint(Caret, CaretAtRowEnd));
      P.Y += FPainter->GetDefaultLineHeight();
      ShowPopupHint(S, P, PopupHint()->AutoHide);
      return true;
    }
  }
  return false;
}

// ---- the popup list ----

TEasyListBox* TCustomEasyEdit::PopupListBox() {
  // Made on first use and then kept for later lists. It has no owner component, so PopupList alone
  // destroys it, and it is hidden before it gets the editor as parent so that it does not show up
  // inside the text.
  if (!PopupList) {
    auto* L = new TEasyListBox(nullptr);
    L->AfterConstruction();
    PopupList.reset(L);
    L->SetVisible(false);
    L->SetBounds(0, 0, std::max(FPopupWindow->Width, 16), std::max(FPopupWindow->Height, 16));
    L->SetParent(this);
  }
  return static_cast<TEasyListBox*>(PopupList.get());
}

void TCustomEasyEdit::HidePopupListBox() { ClosePopupWindow(false); }

void TCustomEasyEdit::ShowPopupListBoxEx(TStrings* List, bool HookKeys, bool RememberStart) {
  HidePopupListBox();
  // Without RememberStart the earlier start stays in force, so the characters typed since then
  // still count as the part PopupCallBack replaces.
  if (RememberStart) {
    CompletionStart = GetCurrentPosition();
  }
  TStrings* Items = FPopupWindow->Items();
  if (List != Items) {
    Items->Assign(List);
  }
  // With no items no popup opens; ShowCodeTemplates recognises this by OpenPopup() being null.
  if (Items->Count() == 0) {
    return;
  }
  TEasyListBox* LB = PopupListBox();
  LB->SetVisible(false);
  LB->Items()->Clear();
  // The chains of the last list are no longer shown; without this they would pile up for the editor's life.
  LB->Painter()->DestroyItems();
  for (int I = 0; I < Items->Count(); ++I) {
    LB->AddRtfString(Items->Strings(I));
  }
  const int Needed = LB->AdjustColumns();
  LB->SetHeight(std::max(FPopupWindow->Height, LB->RowHeight()));
  if (FPopupWindow->AdjustSize) {
    // The measured width plus 4 is capped at half the screen, and the scroll bar is added after
    // the cap. For example, 200 needed gives 204; with 20 rows of 16 in a list 150 high, 320
    // exceeds 150 and the bar's width is added.
    int W = std::min(Screen->Width() / 2, Needed + 4);
    if (Items->Count() * LB->RowHeight() > LB->Height()) {
      W += GetSystemMetrics(SM_CXVSCROLL);
    }
    LB->SetWidth(std::max(W, 16));
  } else {
    LB->SetWidth(std::max(FPopupWindow->Width, 16));
  }
  if (HookKeys) {
    LB->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { PopupListBoxKeyDown(Sender, Key, Shift); };
    LB->OnKeyPress = [this](TObject* Sender, char& Key) { PopupListBoxKeyPress(Sender, Key); };
  } else {
    // The list box is reused, so handlers left from an earlier list have to be removed or they
    // would go on sending keys to the editor.
    LB->OnKeyDown = nullptr;
    LB->OnKeyPress = nullptr;
  }
  TPoint P = TextToPixelPoint(GetCurrentPosition(), CaretAtRowEnd);
  // S is the caret on the screen and serves only to test the screen edges; P stays in the editor's
  // client coordinates. With S.Y 1000, a list 200 high and a screen of 1080, 1200 is too far down,
  // so the list's bottom edge is put at the top of the caret's line.
  const TPoint S = ClientToScreen(P);
  if (S.Y + LB->Height() > Screen->Height()) {
    P.Y -= LB->Height();
  } else {
    P.Y += FPainter->GetDefaultLineHeight();
  }
  if (S.X + LB->Width() > Screen->Width()) {
    P.X -= LB->Width();
  }
  PopupControl(LB, this, P.X, P.Y, FPopupWindow->SizeAble, [this](TObject* Sender) { PopupCallBack(Sender); });
  // Chosen once the list box lives in the popup: moving it there makes its window anew.
  LB->SetItemIndex(0);
}

void TCustomEasyEdit::PopupCallBack(TObject*) {
  // Clears the flag on every way out, also when nothing is selected or an insertion throws.
  // Otherwise the next ordinary list would be taken for a list of templates.
  TScopeGuard TemplatesDone([this] { ShowingTemplates = false; });
  TEasyListBox* LB = PopupListBox();
  const int I = LB->ItemIndex();
  TStrings* Items = FPopupWindow->Items();
  if (I >= 0 && I < Items->Count()) {
    if (ShowingTemplates) {
      ShowingTemplates = false;
      // The list may hold only the templates that match a filter, so the row number is not the
      // template's index; the index travels in the item's object pointer.
      InsertTemplate(static_cast<int>(reinterpret_cast<std::intptr_t>(Items->Objects(I))));
    } else {
      TCustomEasyEditSource* Source = GetEditSource();
      Source->BeginSourceUpdate(oprInsert);
      {
        TScopeGuard Ended([Source] { Source->EndSourceUpdate(); });
        std::string S = Items->Strings(I);
        // May change S, so the caret position further down is computed from the length after this
        // call.
        BeforeInsertPopup(S);
        const TPoint Caret = GetCurrentPosition();
        // Replaces what was typed since the list's start: with a start at column 4 and the caret
        // at 7, it jumps to 4 and deletes 3 characters. If the caret is on another line or not
        // past the start, nothing is deleted and the item goes in at the caret.
        if (Caret.Y == CompletionStart.Y && Caret.X > CompletionStart.X) {
          Source->JumpTo(CompletionStart.X, CompletionStart.Y);
          Source->DeleteString(Caret.X - CompletionStart.X);
        }
        // Taken as a character index, because the text's length can be added to it directly;
        // GetRealPos then turns the sum into a caret column.
        const TPoint At = Source->GetCharacterPos();
        Source->InsertString(S);
        Source->JumpTo(Source->GetRealPos(At.Y, At.X + static_cast<int>(S.size())), At.Y);
        SetSelType(slNone);
      }
    }
  }
}

void TCustomEasyEdit::PopupListBoxKeyDown(TObject*, Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    // These keys keep their value and so remain for the list box itself. The other cases set Key
    // to 0 to mark the key as handled.
    case VK_DOWN: return;
    case VK_SPACE:
      // A plain space closes the popup with the accepting flag; with Ctrl held the key is merely
      // swallowed.
      if (!Shift.Contains(ssCtrl)) {
        if (TEasyPopup* P = OpenPopup()) {
          P->ClosePopup(true, false);
        }
      }
      Key = 0;
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      // Moving sideways ends the completion, so the list goes first and the editor then handles
      // the key. KeyDown takes its key by reference, hence the copy.
      HidePopupListBox();
      Word K = Key;
      KeyDown(K, Shift);
      Key = 0;
      break;
    }
    default: {
      Word K = Key;
      KeyDown(K, Shift);
      Key = 0;
      break;
    }
  }
  // The forwarded key may have moved the caret. Once it is on another line or before the start,
  // there is no typed word left to complete: with a start at column 4, a Backspace that leaves the
  // caret at 3 closes the list.
  const TPoint Caret = GetCurrentPosition();
  if (Caret.Y != CompletionStart.Y || Caret.X < CompletionStart.X) {
    HidePopupListBox();
  }
}

void TCustomEasyEdit::PopupListBoxKeyPress(TObject*, char& Key) {
  // The dot accepts the current item and is then typed as text. The popup has to close before
  // KeyPress, so that the dot follows the inserted item.
  if (Key == '.') {
    if (TEasyPopup* P = OpenPopup()) {
      P->ClosePopup(true, false);
    }
    char K = Key;
    KeyPress(K);
    Key = 0;
    return;
  }
  char K = Key;
  // The editor takes the character first, so the word read back from the line below already
  // contains it.
  KeyPress(K);
  Key = 0;
  const TPoint Caret = GetCurrentPosition();
  if (Caret.Y != CompletionStart.Y || Caret.X < CompletionStart.X) {
    HidePopupListBox();
    return;
  }
  const std::string Line = GetLines()->Get(Caret.Y);
  // Both ends are limited to the line's length because the caret can stand beyond the end of the
  // text. The check above ensures that From is not greater than To.
  const int From = std::min(static_cast<int>(Line.size()), CompletionStart.X);
  const int To = std::min(static_cast<int>(Line.size()), Caret.X);
  // The typed word is document text, the items may be UTF-8 too: both folded as they are encoded.
  const std::string Word =
      TextFoldCase(Line.substr(static_cast<std::size_t>(From), static_cast<std::size_t>(To - From)),
                   GetUtf8() ? TTextEncoding::Utf8 : TTextEncoding::CodePage);
  TEasyListBox* LB = PopupListBox();
  TStrings* Items = LB->Items();
  // An item that starts with the word wins at once; otherwise the one containing it earliest wins,
  // and the first of equals stays. For "set", "SetText" beats "Reset" (position 2), which beats
  // "Offset" (position 3). An empty word picks the first item. Without a match Best stays -1,
  // nothing is selected and PopupCallBack inserts nothing.
  int Best = -1;
  std::size_t BestPos = std::string::npos;
  for (int I = 0; I < Items->Count(); ++I) {
    const std::string Text = TextFoldCase(Items->Strings(I), TTextEncoding::Detect);
    const std::size_t P = Text.find(Word);
    if (P == 0) {
      Best = I;
      break;
    }
    if (P != std::string::npos && (BestPos == std::string::npos || P < BestPos)) {
      Best = I;
      BestPos = P;
    }
  }
  LB->SetItemIndex(Best);
}

void TCustomEasyEdit::FreeTypingAids() {
  DisableAutoCompleteTimer();
  // The popup has to let go of the list box before the list box is destroyed. A popup that hosts
  // some other control is left open.
  if (TEasyPopup* P = OpenPopup(); P && PopupList && P->HostedControl() == PopupList.get()) {
    ClosePopupWindow(false);
  }
  PopupList.reset();
  PopupHintWindow.reset();
}

// ---- the popup hint ----

TEasyHint* TCustomEasyEdit::PopupHint() {
  if (!PopupHintWindow) {
    auto* H = new TEasyHint(nullptr);
    H->AfterConstruction();
    PopupHintWindow.reset(H);
  }
  return static_cast<TEasyHint*>(PopupHintWindow.get());
}

void TCustomEasyEdit::ShowPopupHint(const std::string& S, TPoint P, bool AutoHide) {
  TEasyHint* H = PopupHint();
  H->AutoHide = AutoHide;
  // A flat scroll bar under the hint is drawn again first.
  if (FlatScrollBarsActive && (FScrollBars == ssVertical || FScrollBars == ssBoth)) {
    SetScrollPos(SB_VERT, GetScrollPos(SB_VERT));
  }
  H->ActivateHintAtPos(P, S);
}

void TCustomEasyEdit::HidePopupHint() {
  // Tests the pointer instead of calling PopupHint(), which would create a window merely to hide
  // it.
  if (PopupHintWindow) {
    TEasyHint* H = static_cast<TEasyHint*>(PopupHintWindow.get());
    // A hint that is not visible but whose state is other than hstHide is cancelled too.
    if (H->Visible() || H->State() != hstHide) {
      H->CancelHint();
    }
  }
}

// ---- the scroll hint ----

void TCustomEasyEdit::ProcessVScroll(int Code, int Pos) {
  (void)Pos;
  if (!FOptions.Contains(eoShowScrollHint) || (Code != SB_THUMBTRACK && Code != SB_ENDSCROLL)) {
    return;
  }
  if (Code == SB_ENDSCROLL) {
    HidePopupHint();
    return;
  }
  // With thumb tracking on, the view's own top line is used; otherwise the scroll bar supplies the
  // position.
  int N = FOptions.Contains(eoThumbTracking) ? FWindowLine : GetScrollPos(SB_VERT);
  // The text position at the top of the view: its line is shown, and its page (a page may start inside a line).
  TPoint Top{0, 0};
  if (PageLayout()) {
    // PixelToTextPoint works from FWindowLine, so the dragged position is put there for one call
    // and then taken back; the view itself does not scroll.
    const int Saved = FWindowLine;
    if (!FOptions.Contains(eoThumbTracking)) {
      FWindowLine = std::max(N, 0);
    }
    Top = PixelToTextPoint(TPoint{0, 0}, false);
    FWindowLine = Saved;
  } else if (FWordWrap) {
    // With word wrap the scroll position counts wrapped rows, so it has to be converted to a line
    // of the text.
    Top = FWrapList->WrapPointToPoint(TPoint{0, std::max(N, 0)});
  } else {
    GetRealLineIndex(N);
    Top = TPoint{0, N};
  }
  N = Top.Y;
  int Page = 0;
  std::string Text;
  if (NeedPages()) {
    // The page is looked up (and laid out when the view is dragged past the pages laid out so far), not guessed
    // from stale page ranges.
    Page = GetPageAtPoint(TPoint{std::max(Top.X, 0), std::max(N, 0)}, false)->Index();
    Text = Format("\\rtf\\b Page : \\b0 %d, \\b Line : \\b0 %d ", {Page + 1, N + 1});
  } else {
    Text = Format("\\rtf\\b Line : \\b0 %d ", {N + 1});
  }
  DoScrollHint(N, Page, Text);
  TEasyHint* H = PopupHint();
  const TSize Size = H->GetSize(Text);
  TPoint Cursor{0, 0};
  ::GetCursorPos(&Cursor);
  const TPoint TopLeft = ClientToScreen(TPoint{0, 0});
  const TPoint BottomRight = ClientToScreen(TPoint{ClientWidth(), ClientHeight()});
  // Follows the mouse but stays within the client area: with a top of 100, a bottom of 500 and a
  // hint 20 high, Y stays between 100 and 480. The inner max keeps the upper limit from falling
  // below the lower one, which std::clamp does not permit, when the window is lower than the hint.
  const int Y = std::clamp(Cursor.Y, TopLeft.Y, std::max(TopLeft.Y, BottomRight.Y - Size.cy));
  const TPoint At{BottomRight.X - Size.cx, Y};
  ScrollHintRect = Rect(At.X, At.Y, BottomRight.X, At.Y + Size.cy);
  ShowPopupHint(Text, At, false);
}

// ---- code templates ----

void TCustomEasyEdit::BeforeShowTemplate() {
  // Selects the word before the caret, which ShowCodeTemplates uses as its filter and
  // InsertTemplate later replaces. Any earlier selection is dropped first, so it cannot serve as
  // the filter by accident.
  SetSelType(slNone);
  TCustomEasyEditSource* Source = GetEditSource();
  const TPoint Char = Source->GetCharacterPos();
  if (Char.Y < 0 || Char.Y >= LineCount()) {
    return;
  }
  const std::string Line = GetLines()->Get(Char.Y);
  const int X = std::min(Char.X, static_cast<int>(Line.size()));
  auto IsWordChar = [&](int I) {
    return I >= 0 && I < static_cast<int>(Line.size()) &&
           !InCharSet(Line[static_cast<std::size_t>(I)], Source->Delimiters);
  };
  if (!IsWordChar(X - 1)) {
    return;
  }
  // Inside a word (word characters on both sides) the word is left alone unless blocks persist.
  if (!FOptions.Contains(eoPersistentBlocks) && IsWordChar(X) && Char.X <= static_cast<int>(Line.size())) {
    return;
  }
  // In "x = beg" with the caret at 7 and the space among the delimiters, Start moves from 7 to 4
  // and "beg" is selected.
  int Start = X;
  while (IsWordChar(Start - 1)) {
    --Start;
  }
  const int S = Source->GetRealPos(Char.Y, Start);
  const int E = Source->GetRealPos(Char.Y, X);
  SetSelection(Rect(S, Char.Y, E, Char.Y), slStream);
}

void TCustomEasyEdit::ShowCodeTemplates() {
  if (FCodeTemplates->Count() == 0) {
    return;
  }
  BeforeShowTemplate();
  const std::string Filter = SelType != slNone ? RemoveLastLineEnd(SelStrings()->Text()) : std::string();
  TStringList List;
  FCodeTemplates->TemplateToStrings(&List, Filter);
  // A single match needs no choice and is inserted without a list.
  if (List.Count() == 1) {
    InsertTemplate(static_cast<int>(reinterpret_cast<std::intptr_t>(List.Objects(0))));
    return;
  }
  ShowingTemplates = true;
  ShowPopupListBoxEx(&List, false, false);
  // No popup opened because nothing matched. PopupCallBack will not run to clear the flag, so it
  // is cleared here.
  if (OpenPopup() == nullptr) {
    ShowingTemplates = false;
  }
}

void TCustomEasyEdit::InsertTemplate(int Index) {
  if (Index < 0 || Index >= FCodeTemplates->Count()) {
    return;
  }
  TCustomEasyEditSource* Source = GetEditSource();
  OneUndoStep(Source, oprInsertBlock, [&] {
    TStringList Lines;
    Lines.Assign(FCodeTemplates->Template(Index)->Code());
    // The lines are joined into one text and split again only when a handler exists that may
    // change them.
    if (OnBeforeInsertPopup) {
      std::string S = RemoveLastLineEnd(Lines.Text());
      BeforeInsertPopup(S);
      Lines.SetText(S);
    }
    // The selection (the word the filter came from) goes first.
    if (SelType == slStream) {
      const TRect R = SelRect;
      Source->JumpTo(R.Left, R.Top);
      if (R.Top == R.Bottom) {
        Source->DeleteString(R.Right - R.Left);
      } else {
        Source->DeleteString(MaxInt);
        for (int I = R.Top; I < R.Bottom; ++I) {
          Source->JoinStrings();
        }
        Source->DeleteString(R.Right);
      }
    } else if (SelType == slBlock) {
      const TRect R = SelRect;
      // Removes the same columns from each row, then returns to the top left corner, where the
      // template will start.
      for (int Y = R.Top; Y <= R.Bottom; ++Y) {
        Source->JumpTo(R.Left, Y);
        Source->DeleteString(R.Right - R.Left);
      }
      Source->JumpTo(R.Left, R.Top);
    }
    SetSelType(slNone);
    // The fixed origin for everything below: breaks, insertions and the final caret are all
    // computed from P, because each of these steps moves the caret.
    const TPoint P = GetCurrentPosition();
    const int N = Lines.Count();
    // The text after the caret goes below the template: one break per template line, the caret staying.
    for (int I = 0; I < N; ++I) {
      Source->BreakString();
      Source->JumpTo(P.X, P.Y);
    }
    // The lines go in as a block: every one starts at the caret's column.
    for (int I = 0; I < N; ++I) {
      const int Y = P.Y + I;
      const int Length = Source->LineLength(Y);
      Source->JumpTo(std::min(P.X, Length), Y);
      std::string Text = Lines.Strings(I);
      // A line that ends before the caret's column is filled with spaces: with P.X 4 and an empty
      // line, the text goes in at 0 behind four spaces and so begins at column 4.
      if (Length < P.X) {
        Text.insert(0, static_cast<std::size_t>(P.X - Length), ' ');
      }
      Source->InsertString(Text);
    }
    // Only the first '|' marks the caret. It is looked for in the template's lines, not in the
    // document, so the text around the insertion cannot be mistaken for it. With the marker at
    // column 2 of the second line, the caret goes to P.X + 2, P.Y + 1.
    int Row = -1;
    int Column = 0;
    for (int I = 0; I < N && Row < 0; ++I) {
      const std::size_t C = Lines.Strings(I).find('|');
      if (C != std::string::npos) {
        Row = I;
        Column = static_cast<int>(C);
      }
    }
    if (Row >= 0) {
      // The caret stands where the marker was, and the marker goes.
      Source->JumpTo(P.X + Column, P.Y + Row);
      Source->DeleteString(1);
    } else {
      // Without a marker the caret ends behind the last template line; an empty template leaves it
      // at P.
      Source->JumpTo(P.X + static_cast<int>(N > 0 ? Lines.Strings(N - 1).size() : 0), P.Y + std::max(N - 1, 0));
    }
    SetSelType(slNone);
  });
}

// ---- brackets ----

void TCustomEasyEdit::FindBracket() {
  TCustomEasyEditSource* Source = GetEditSource();
  TPoint P = Source->GetCharacterPos();
  if (P.Y < 0 || P.Y >= LineCount()) {
    return;
  }
  const std::string Line = GetLines()->Get(P.Y);
  // Only the character directly after the caret counts, so at the end of a line there is nothing
  // to match.
  if (P.X < 0 || P.X >= static_cast<int>(Line.size())) {
    return;
  }
  const char C = Line[static_cast<std::size_t>(P.X)];
  bool Found = false;
  if (IsOpenBracket(C)) {
    // P goes in as the bracket's position and comes back as its partner's, which the jump below
    // uses.
    Found = Source->FindCloseBracket(C, P);
  } else if (IsCloseBracket(C)) {
    Found = Source->FindOpenBracket(C, P);
  }
  if (Found) {
    Source->BeginSourceUpdate(oprNavigate);
    {
      TScopeGuard Ended([Source] { Source->EndSourceUpdate(); });
      Source->JumpTo(Source->GetRealPos(P.Y, P.X), P.Y);
    }
  }
}

void TCustomEasyEdit::InvalidateBrackets() {
  if (!HandleAllocated()) {
    return;
  }
  // The line height serves as the width as well, giving a square that starts at the bracket's left
  // edge. Positions of -1 mean no bracket and are skipped.
  const int H = FPainter->GetDefaultLineHeight();
  for (const TPoint& B : {BracketPos1, BracketPos2}) {
    if (B.X >= 0 && B.Y >= 0) {
      const TPoint P = TextToPixelPoint(TPoint{GetEditSource()->GetRealPos(B.Y, B.X), B.Y}, false);
      const TRect R = Rect(P.X, P.Y, P.X + H, P.Y + H);
      InvalidateRect(Handle(), &R, FALSE);
    }
  }
}

void TCustomEasyEdit::UnHighlightBrackets() {
  // The old places have to be invalidated before the positions are reset; the other way round, the
  // old marks would stay on the screen.
  InvalidateBrackets();
  BracketPos1 = BracketPos2 = TPoint{-1, -1};
}

void TCustomEasyEdit::HighlightBrackets() {
  // Clearing first means that each way out without a pair leaves nothing highlighted.
  UnHighlightBrackets();
  TCustomEasyEditSource* Source = GetEditSource();
  const TPoint Caret = Source->GetCharacterPos();
  TEasyStrings* Lines = GetLines();
  if (Caret.Y < 0 || Lines->Count() == 0) {
    return;
  }
  // Walking back from the caret, a closing bracket not yet answered means the next opening bracket of its kind
  // is closed before the caret; the first opening bracket left over encloses the caret.
  int Pending[4] = {0, 0, 0, 0};
  // A caret below the last line starts the walk at the end of the last line.
  for (int Y = std::min(Caret.Y, Lines->Count() - 1); Y >= 0; --Y) {
    const std::string& S = Lines->GetStrRef(Y);
    int X = Y == Caret.Y ? std::min(Caret.X, static_cast<int>(S.size())) : static_cast<int>(S.size());
    for (--X; X >= 0; --X) {
      const char C = S[static_cast<std::size_t>(X)];
      const int T = BracketType(C);
      if (T < 0) {
        continue;
      }
      if (IsCloseBracket(C)) {
        ++Pending[T];
        continue;
      }
      // Each kind is counted apart. Walking back through "f(a[1], ", the ']' raises Pending[2],
      // the '[' lowers it again, and the '(' finds nothing pending and becomes the candidate.
      if (Pending[T] > 0) {
        --Pending[T];
        continue;
      }
      TPoint Partner{X, Y};
      // The partner has to lie at or after the caret, or the pair would not enclose it. An opening
      // bracket without such a partner is passed over and the walk goes on outwards.
      if (Source->FindCloseBracket(C, Partner) &&
          (Partner.Y > Caret.Y || (Partner.Y == Caret.Y && Partner.X >= Caret.X))) {
        BracketPos1 = TPoint{X, Y};
        BracketPos2 = Partner;
        InvalidateBrackets();
        return;
      }
    }
  }
}

bool TCustomEasyEdit::CheckBrackets(int Line, int Column) const {
  // The painter asks with 0-based character columns.
  if (!FOptions.Contains(eoHighlightBrackets)) {
    return false;
  }
  return (BracketPos1.X == Column && BracketPos1.Y == Line) || (BracketPos2.X == Column && BracketPos2.Y == Line);
}
