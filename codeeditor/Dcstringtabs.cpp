// The memo source's tab stops, tab expansion and column conversion, Tab and Shift+Tab, block indentation and
// justification.
#include "codeeditor/Dcstring.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace Dcstring {

namespace {
// Keeps the tab rack and maps between character indexes and display columns, where a tab fills the
// space up to the next stop. Two functions carry the arithmetic: TabWidthAt answers for a column,
// and GetVirtualTabStop answers for a stop number past the end of the rack. Editing and cursor
// code measures lines through them, and a tab is turned into blanks when an edit has to start or
// end inside it. Tab and Shift+Tab pass their indent to the block commands through
// FBlockIndentStr, which is set just for the duration of the call. Justification widens the gaps
// between words until lines reach a common width.
constexpr Integer MaxTabStop = 9999;
}  // namespace

// Parses into a local list and assigns the fields only at the end, so a rejected entry leaves the
// old rack in force. Stops must rise strictly: "4,10" passes, "4,4" throws. An empty string leaves
// the rack as it is.
void TCustomMemoSource::SetTabStops(const std::string& S) {
  if (!S.empty() && S != FTabStopsStr) {
    std::vector<Integer> Stops;
    std::size_t Start = 0;
    // The <= gives a trailing comma one more round, with an empty entry.
    while (Start <= S.size()) {
      std::size_t Comma = S.find(',', Start);
      if (Comma == std::string::npos) {
        Comma = S.size();
      }
      const std::string Entry = Trim(S.substr(Start, Comma - Start));
      const Integer V = StrToInt(Entry);
      // A stop beyond 9999 would make one tab a line of millions of blanks.
      if (V <= 0 || V > MaxTabStop || (!Stops.empty() && V <= Stops.back())) {
        throw Exception(SInvalidTabRack);
      }
      Stops.push_back(V);
      Start = Comma + 1;
    }
    if (Stops.empty()) {
      Stops.push_back(8);
    }
    FTabStops = std::move(Stops);
    FTabStopsStr = S;
  }
  if (FOptions.Contains(soUseTabCharacter)) {
    ParserChanged();
  }
}

// Past the rack, stops repeat at the distance between the last two: "4,10" goes on with 16, 22 and
// so on. A single stop repeats at its own value. The strictly rising, positive stops that
// SetTabStops accepts keep the result above zero, which the division in TabWidthAt and the loops
// that search for a stop rely on.
Integer TCustomMemoSource::ExtraTabDelta() const {
  if (FTabStops.empty()) {
    return 8;
  }
  if (FTabStops.size() == 1) {
    return FTabStops[0];
  }
  return FTabStops.back() - FTabStops[FTabStops.size() - 2];
}

Integer TCustomMemoSource::GetVirtualTabStop(Integer Index) const {
  const auto Count = static_cast<Integer>(FTabStops.size());
  if (Index < Count) {
    return FTabStops[static_cast<std::size_t>(Index)];
  }
  const Integer Last = Count > 0 ? FTabStops.back() : 0;
  // With "4,10", index 2 is the first stop past the rack: 10 + (2 - 2 + 1) * 6 = 16.
  return Last + (Index - Count + 1) * ExtraTabDelta();
}

// The result is at least 1, because a tab standing exactly on a stop runs to the next one.
Integer TCustomMemoSource::TabWidthAt(Integer Disp) const {
  for (Integer Stop : FTabStops) {
    if (Stop > Disp) {
      return Stop - Disp;
    }
  }
  const Integer Last = FTabStops.empty() ? 0 : FTabStops.back();
  const Integer Delta = ExtraTabDelta();
  // Disp is not below Last here, or the loop would have returned. With "4,10" and Disp 12: 10 + (2
  // / 6 + 1) * 6 = 16, a width of 4.
  const Integer Next = Last + ((Disp - Last) / Delta + 1) * Delta;
  return Next - Disp;
}

std::string TCustomMemoSource::ExpandTabString(const std::string& S) const {
  if (S.find('\t') == std::string::npos) {
    return S;
  }
  std::string R;
  R.reserve(S.size() + 16);
  for (char C : S) {
    if (C == '\t') {
      // The length of R so far is the display column of this tab, so the string must be expanded
      // from left to right.
      R.append(static_cast<std::size_t>(TabWidthAt(static_cast<Integer>(R.size()))), ' ');
    } else {
      R += C;
    }
  }
  return R;
}

void TCustomMemoSource::CheckForTabs(TObject*, std::string& S) const { S = ExpandTabString(S); }

Integer TCustomMemoSource::ChangeTabString(std::string& S, Integer Index, Integer& StopIndex) const {
  return ChangeTabStringEx(S, Index, ' ', StopIndex);
}

// Index is 1-based and must point at the tab. StopIndex only moves forward, so a caller can keep
// it for the later tabs of the same string. With one stop at 8 and Index 4, the tab becomes 8 - 4
// + 1 = 5 fill characters.
Integer TCustomMemoSource::ChangeTabStringEx(std::string& S, Integer Index, char FillChar, Integer& StopIndex) const {
  S.erase(static_cast<std::size_t>(Index - 1), 1);
  while (GetVirtualTabStop(StopIndex) <= Index - 1) {
    ++StopIndex;
  }
  const Integer Width = GetVirtualTabStop(StopIndex) - Index + 1;
  S.insert(static_cast<std::size_t>(Index - 1), static_cast<std::size_t>(Width), FillChar);
  return Width;
}

// Turns a display column into a 0-based index. For "a", tab, "b" with a stop at 8, column 1 gives
// the tab itself, column 3 gives index 2, and so does column 8.
Integer TCustomMemoSource::GetRealTabIndex(const std::string& S, Integer Col) const {
  Integer Disp = 0;
  for (Integer I = 0; I < static_cast<Integer>(S.size()); ++I) {
    if (Disp >= Col) {
      return I;
    }
    if (S[static_cast<std::size_t>(I)] == '\t') {
      const Integer W = TabWidthAt(Disp);
      if (Col < Disp + W) {
        return I + 1;  // inside the expansion: the character after the tab
      }
      Disp += W;
    } else {
      ++Disp;
    }
  }
  // Beyond the text each column counts as one more character, so the index may exceed the length.
  return static_cast<Integer>(S.size()) + std::max<Integer>(Col - Disp, 0);
}

// Replaces the tab that covers Col with as many blanks, so that Col falls between two characters
// and the rest of the line keeps its columns. The caret is moved on the way; callers must set it
// again.
void TCustomMemoSource::SplitTabAt(Integer Col, Integer Line) {
  const TStringItem* Item = GetStringItem(Line);
  if (Item == nullptr || Col <= 0 || !LineHasTabs(Item)) {
    return;
  }
  const Integer Index = GetRealTabIndex(Item->Text, Col);
  // GetRealTabIndex yields the index after the tab both for a column inside it and for its end, so
  // the character before is tested here and the edges are ruled out below.
  if (Index <= 0 || Index > static_cast<Integer>(Item->Text.size()) ||
      Item->Text[static_cast<std::size_t>(Index - 1)] != '\t') {
    return;
  }
  // Both edges are measured before the edit, while the tab is still in the text.
  const Integer Start = GetRelativeTabIndex(Item->Text, Index - 1);
  const Integer End = GetRelativeTabIndex(Item->Text, Index);
  if (Col <= Start || Col >= End) {
    return;
  }
  JumpTo(Start, Line);
  DeleteRight(1);
  // Refused only on a line that refused the deletion as well, which leaves the tab as it was.
  (void)Insert(std::string(static_cast<std::size_t>(End - Start), ' '));
}

Integer TCustomMemoSource::SplitIndexAt(Integer Col, Integer Line) {
  SplitTabAt(Col, Line);
  const TStringItem* Item = GetStringItem(Line);
  // Without tabs a column is its index: a long line is not walked for each edit.
  return Item == nullptr || !LineHasTabs(Item) ? Col : GetRealTabIndex(Item->Text, Col);
}

// Width counts display columns, not characters, so a tab that is only partly covered is split and
// loses just the covered part.
void TCustomMemoSource::DeleteColumns(Integer Width) {
  const Integer Col = GetCurChar();
  const Integer Line = GetCurLine();
  if (Width <= 0) {
    return;
  }
  // Splitting keeps columns but shifts indexes, so both edges are split before To is worked out. A
  // tab over columns 0 to 8, with Col 2 and Width 3, becomes eight blanks, of which three go.
  SplitTabAt(Col + Width, Line);
  const Integer From = SplitIndexAt(Col, Line);
  const TStringItem* Item = GetStringItem(Line);
  const Integer To = Item == nullptr || !LineHasTabs(Item) ? Col + Width : GetRealTabIndex(Item->Text, Col + Width);
  JumpTo(Col, Line);
  DeleteRight(To - From);
}

// Counterpart of GetRealTabIndex: the display column at which the character at Index starts,
// counting one column for each position past the end.
Integer TCustomMemoSource::GetRelativeTabIndex(const std::string& S, Integer Index) const {
  Integer Disp = 0;
  const Integer N = std::min<Integer>(Index, static_cast<Integer>(S.size()));
  for (Integer I = 0; I < N; ++I) {
    Disp += S[static_cast<std::size_t>(I)] == '\t' ? TabWidthAt(Disp) : 1;
  }
  return Disp + std::max<Integer>(Index - N, 0);
}

// Gives the step that carries the cursor over a whole tab. For a tab from column 1 to 8 and Col 3,
// forward is 5 and backward is 2. With no tab there, Delta stays 1 and the result is false.
bool TCustomMemoSource::GetTabDelta(Integer Col, Integer Line, Integer& Delta, bool Forward) {
  Delta = 1;
  const std::string S = GetRaw(Line);
  Integer Disp = 0;
  for (char C : S) {
    if (C == '\t') {
      const Integer W = TabWidthAt(Disp);
      if (Forward && Col >= Disp && Col < Disp + W) {
        Delta = Disp + W - Col;
        return true;
      }
      if (!Forward && Col > Disp && Col <= Disp + W) {
        Delta = Col - Disp;
        return true;
      }
      Disp += W;
    } else {
      ++Disp;
    }
    if (Disp > Col + 1) {
      break;
    }
  }
  return false;
}

// Corrects a move that would land inside a tab to the nearer edge, a tie going to the right. From
// column 0 by 3 into a tab from 1 to 8, the start is 2 away and the end 5, so DeltaChar becomes 1.
void TCustomMemoSource::CheckDeltaChar(Integer Line, Integer Col, Integer& DeltaChar) {
  const Integer Target = Col + DeltaChar;
  const std::string S = GetRaw(Line);
  Integer Disp = 0;
  for (char C : S) {
    if (Disp > Target) {
      return;
    }
    if (C == '\t') {
      const Integer W = TabWidthAt(Disp);
      if (Target > Disp && Target < Disp + W) {
        const Integer ToStart = Target - Disp;
        const Integer ToEnd = Disp + W - Target;
        DeltaChar = (ToEnd <= ToStart ? Disp + W : Disp) - Col;
        return;
      }
      Disp += W;
    } else {
      ++Disp;
    }
  }
}

void TCustomMemoSource::TabCursorRight() {
  Integer Delta = 1;
  // The result can be ignored, since Delta is 1 when no tab is found.
  GetTabDelta(GetCurChar(), GetCurLine(), Delta, true);
  Navigate(0, Delta);
}

void TCustomMemoSource::TabCursorLeft() {
  if (GetCurChar() == 0) {
    Navigate(0, -1);
    return;
  }
  Integer Delta = 1;
  GetTabDelta(GetCurChar(), GetCurLine(), Delta, false);
  Navigate(0, -Delta);
}

std::string TCustomMemoSource::GetSpecialString(Integer Index, bool Special, char TabChar, char SpaceChar) {
  if (!Special || (TabChar == 0 && SpaceChar == 0)) {
    return GetDisplay(Index);
  }
  std::string R;
  for (char C : GetRaw(Index)) {
    if (C == '\t') {
      const Integer W = TabWidthAt(static_cast<Integer>(R.size()));
      std::string Expansion(static_cast<std::size_t>(W), ' ');
      if (TabChar != 0) {
        // Marks the middle of the expansion: offset 3 for width 8, offset 0 for width 1. The width
        // is unchanged, so columns still agree with the tab stops.
        Expansion[static_cast<std::size_t>(std::max<Integer>(W / 2, 1) - 1)] = TabChar;
      }
      R += Expansion;
    } else {
      R += C == ' ' && SpaceChar != 0 ? SpaceChar : C;
    }
  }
  return R;
}

// Each tab becomes N blanks whatever its column, unlike ExpandTabString. A negative N counts as
// zero and drops the tabs.
std::string TCustomMemoSource::ExpandTabs(const std::string& S, Integer N) {
  if (S.find('\t') == std::string::npos) {
    return S;
  }
  std::string R;
  for (char C : S) {
    if (C == '\t') {
      R.append(static_cast<std::size_t>(std::max<Integer>(N, 0)), ' ');
    } else {
      R += C;
    }
  }
  return R;
}

void TCustomMemoSource::ExpandTabsinStrings(TStrings* Src, TStrings* Dst, Integer N) {
  // The lines are collected first so that Src and Dst may be the same list; Clear would otherwise
  // empty the source.
  std::vector<std::string> Lines;
  for (Integer I = 0; I < Src->Count(); ++I) {
    Lines.push_back(ExpandTabs(Src->Strings(I), N));
  }
  Dst->BeginUpdate();
  Dst->Clear();
  for (const std::string& L : Lines) {
    Dst->Add(L);
  }
  Dst->EndUpdate();
}

std::string TCustomMemoSource::ConvertTabs(const std::string& S) const {
  return FOptions.Contains(soUseTabCharacter) ? S : ExpandTabs(S, FSpacesInTab);
}

// Falls back to the plain stop StopIndex when smart tabs are off, on the first line, or when no
// line above reaches past Col.
Integer TCustomMemoSource::GetSmartTabPos(Integer StopIndex, Integer Col, Integer Line) {
  Integer Result = GetVirtualTabStop(StopIndex);
  if (!FOptions.Contains(soSmartTab) || Line <= 0) {
    return Result;
  }
  Integer Above = Line - 1;
  while (Above >= 0 && DisplayLength(Above) <= Col) {
    --Above;
  }
  if (Above < 0) {
    return Result;
  }
  const std::string D = GetDisplay(Above);
  // A line of blanks only gives -1, which fails the test below.
  const auto Lead = static_cast<Integer>(D.find_first_not_of(" \t"));
  if (Lead > GetCurChar()) {
    return Lead;
  }
  // Align with the next word of the line above.
  const TSelectionType SavedType = FSelectionType;
  // The real caret is borrowed to find the word, so caret, options, selection type and block ends
  // are saved here and put back afterwards. Undo is off during the jump.
  const TPoint SavedCaret = GetCaretPoint();
  const TStringsOptions SavedOptions = FOptions;
  TPosition* B = CopyPosition(FBlockBegin);
  TPosition* E = CopyPosition(FBlockEnd);
  FOptions.Exclude(soLimitEOL);
  FCaretPos->SetPosition(Col, Above);
  const bool Undo = FAllowUndo;
  FAllowUndo = false;
  JumpWordRight();
  FAllowUndo = Undo;
  // A jump that left the line found no further word on it, so the plain stop stands.
  if (GetCurLine() == Above) {
    Result = GetCurChar();
  }
  FCaretPos->SetPosition(SavedCaret.X, SavedCaret.Y);
  FOptions = SavedOptions;
  FSelectionType = SavedType;
  FBlockBegin->Assign(B);
  FBlockEnd->Assign(E);
  delete B;
  delete E;
  return Result;
}

void TCustomMemoSource::PressTab() {
  // The guards end in reverse order: the update closes first, then the undo block.
  BeginUndoBlock();
  const TScopeGuard EndUndo([this] { EndUndoBlock(); });
  const TUpdateGuard Updating(*this, Reason::Tab);
  bool Indent = false;
  if (FSelectionType != stNotSelected) {
    const TRect R = GetSelectionRect();
    // A selection over several lines is indented; one within a single line is replaced by the tab.
    if (R.Bottom > R.Top) {
      Indent = true;
    } else {
      DeleteBlock();
    }
  }
  // Read after DeleteBlock, which may have moved the caret.
  const Integer Col = GetCurChar();
  Integer Stop = 0;
  while (GetVirtualTabStop(Stop) <= Col) {
    ++Stop;
  }
  // At least one column ahead, so the blank count below cannot be zero or negative.
  const Integer Target = std::max(GetSmartTabPos(Stop, Col, GetCurLine()), Col + 1);
  const bool Tabs = FOptions.Contains(soUseTabCharacter);
  const std::string Text = Tabs ? std::string("\t") : std::string(static_cast<std::size_t>(Target - Col), ' ');
  if (Indent) {
    FBlockIndentStr = Text;
    const TScopeGuard ClearIndent([this] { FBlockIndentStr.clear(); });
    IndentBlock();
  } else if (GetOverwrite()) {
    // In overwrite mode Tab only moves the caret and leaves the text alone.
    Navigate(0, Target - Col);
  } else if (Insert(Text)) {
    if (Tabs) {
      TabCursorRight();
    } else {
      Navigate(0, Target - Col);
    }
  }
}

void TCustomMemoSource::PressShiftTab() {
  Integer Lines = 0;
  Integer Col = GetCurChar();
  Integer Line = GetCurLine();
  if (FSelectionType != stNotSelected) {
    const TRect R = GetSelectionRect();
    Lines = R.Bottom - R.Top + 1;
    // A column block may have been drawn from right to left, so its smaller edge is taken.
    Col = FSelectionType == stBlockSel ? std::min(R.Left, R.Right) : R.Left;
    Line = R.Top;
  }
  Integer Stop = 0;
  while (GetVirtualTabStop(Stop) < Col) {
    ++Stop;
  }
  if (Lines >= 2) {
    const Integer Smart = GetSmartTabPos(Stop, Col, Line);
    // When Col is itself the stop found, this is empty and FOutDentBlockStr falls back to
    // FBlockIndent.
    FBlockIndentStr = std::string(static_cast<std::size_t>(std::max<Integer>(Smart - Col, 0)), ' ');
    const TScopeGuard ClearIndent([this] { FBlockIndentStr.clear(); });
    OutDentBlock();
    return;
  }
  const Integer Caret = GetCurChar();
  Integer Prev = 0;
  // Finds the last stop strictly left of the caret, or 0. With stops every 8, caret 20 goes to 16
  // and caret 8 to 0. The text is not changed.
  for (Integer K = 0; GetVirtualTabStop(K) < Caret; ++K) {
    Prev = GetVirtualTabStop(K);
  }
  Navigate(0, Prev - Caret);
}

// Empty lines stay empty, so indenting adds no trailing blanks to them.
std::string TCustomMemoSource::FIndentBlockStr(const std::string& S) {
  if (S.empty()) {
    return S;
  }
  const std::string Add =
      FBlockIndentStr.empty() ? std::string(static_cast<std::size_t>(FBlockIndent), ' ') : FBlockIndentStr;
  return Add + S;
}

std::string TCustomMemoSource::FOutDentBlockStr(const std::string& S) {
  const auto N =
      static_cast<std::size_t>(FBlockIndentStr.empty() ? FBlockIndent : static_cast<Integer>(FBlockIndentStr.size()));
  std::size_t K = 0;
  // Removes at most N leading characters and stops at the first visible one; a tab counts as one.
  // The cast to Byte keeps bytes above 127 from comparing as negative and passing for blanks.
  while (K < N && K < S.size() && static_cast<Byte>(S[K]) <= ' ') {
    ++K;
  }
  return S.substr(K);
}

void TCustomMemoSource::IndentBlock() {
  DoWithBlockStr(Reason::IndentBlock, true,
                 [](TCustomMemoSource* M, const std::string& S) { return M->FIndentBlockStr(S); });
}

void TCustomMemoSource::OutDentBlock() {
  DoWithBlockStr(Reason::OutdentBlock, true,
                 [](TCustomMemoSource* M, const std::string& S) { return M->FOutDentBlockStr(S); });
}

// The handler receives Column in both arguments and answers through DeltaChar. IndentRequest is
// set while it runs and reset even if it throws.
Integer TCustomMemoSource::GetMemoIndent(Integer Column) {
  if (!OnGetPosition) {
    return Column;
  }
  Integer DeltaLine = Column;
  Integer DeltaChar = Column;
  IndentRequest = true;
  {
    const TScopeGuard EndRequest([this] { IndentRequest = false; });
    OnGetPosition(this, DeltaLine, DeltaChar);
  }
  return DeltaChar;
}

// Stretches a line to Width by widening its blanks, leaving the indentation alone. "a b c" to 8
// has 3 to spread over 2 gaps: one each, and one more for the last, giving 2 and 3 blanks. A line
// without gaps, or already wide enough, only loses its trailing blanks.
std::string TCustomMemoSource::ExpandString(const std::string& S, Integer Width) {
  std::string R = S;
  while (!R.empty() && R.back() != '\t' && static_cast<Byte>(R.back()) <= ' ') {
    R.pop_back();
  }
  const auto L = static_cast<Integer>(R.size());
  if (L >= Width) {
    return R;
  }
  std::size_t Lead = 0;
  while (Lead < R.size() && static_cast<Byte>(R[Lead]) <= ' ') {
    ++Lead;
  }
  std::vector<std::size_t> Gaps;
  for (std::size_t I = Lead; I < R.size(); ++I) {
    if (R[I] == ' ') {
      Gaps.push_back(I);
    }
  }
  if (Gaps.empty()) {
    return R;
  }
  const auto G = static_cast<Integer>(Gaps.size());
  const Integer Q = (Width - L) / G;
  const Integer Rem = (Width - L) % G;
  // From the last gap backwards, so earlier positions stay valid; the last Rem gaps take one more.
  for (Integer K = G - 1; K >= 0; --K) {
    const Integer Extra = Q + (K >= G - Rem ? 1 : 0);
    R.insert(Gaps[static_cast<std::size_t>(K)], static_cast<std::size_t>(Extra), ' ');
  }
  return R;
}

void TCustomMemoSource::ExpandStrings(TStrings* Strings, Integer Width) {
  for (Integer I = 0; I < Strings->Count(); ++I) {
    Strings->SetStrings(I, ExpandString(Strings->Strings(I), Width));
  }
}

void TCustomMemoSource::JustifyBlock() {
  if (FSelectionType == stNotSelected) {
    return;
  }
  const TUpdateGuard Updating(*this, Reason::Paste);
  // Caret, selection kind and rectangle are taken before DeleteBlock, which removes the selection
  // they describe.
  const TPoint Caret = GetCaretPoint();
  const TSelectionType T = FSelectionType;
  const TRect R = GetSelectionRect();
  TStringList L;
  Integer Width = 0;
  for (Integer I = 0; I < FSelectionStrings->Count(); ++I) {
    std::string S = FSelectionStrings->Strings(I);
    while (!S.empty() && static_cast<Byte>(S.back()) <= ' ' && S.back() != '\t') {
      S.pop_back();
    }
    // The longest trimmed line sets the width, so that line itself is not stretched.
    Width = std::max<Integer>(Width, static_cast<Integer>(S.size()));
    L.Add(S);
  }
  ExpandStrings(&L, Width);
  DeleteBlock();
  JumpTo(R.Left, R.Top);
  PasteBlockFromStrings(&L, T == stBlockSel);
  JumpTo(Caret.X, Caret.Y);
  FSelectionType = stNotSelected;
}

void TCustomMemoSource::JustifyText() {
  Integer Width = 0;
  for (Integer I = 0; I < GetStrCount(); ++I) {
    Width = std::max(Width, DisplayLength(I));
  }
  for (Integer I = 0; I < GetStrCount(); ++I) {
    TStringItem* Item = GetStringItem(I);
    Item->Text = ExpandString(Item->Text, Width);
    Item->ItemState.Exclude(isWasParsed);
  }
  // The texts were replaced directly rather than through edit calls, so earlier undo records would
  // no longer fit them.
  ClearUndoBuffer();
  ParserChanged();
}

}  // namespace Dcstring
