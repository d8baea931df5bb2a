// The memo source's five editing primitives: caret moves, insertion, deletion within a line, line breaks and
// joins. Each records itself for undo, shifts the tracked positions and marks, and re-colours its line.
#include "codeeditor/Dcstring.h"

#include <algorithm>

namespace Dcstring {

namespace {
// The cast matters: where char is signed, bytes from 0x80 up would be negative and would pass as
// blanks. Tabs and control characters count as blanks too.
bool IsBlank(char C) { return static_cast<Byte>(C) <= ' '; }

std::string TrimRightBlanks(const std::string& S) {
  std::size_t N = S.size();
  while (N > 0 && IsBlank(S[N - 1])) {
    --N;
  }
  return S.substr(0, N);
}
}  // namespace

// One line is remembered as free of tabs, by its item, buffer address, size and the store's
// generation, so that repeated typing in it needs no new scan. Only the answer "no tab" is
// remembered; a line with a tab is scanned up to its first tab on each call.
bool TCustomMemoSource::LineHasTabs(const TStringItem* Item) {
  // Only the editing primitives change a text without going through the store, and they note what they leave.
  if (Item == FTabFreeItem && Item->Text.data() == FTabFreeData && Item->Text.size() == FTabFreeSize &&
      GetStrings()->Generation() == FTabFreeGeneration) {
    return false;
  }
  if (Item->Text.find('\t') != std::string::npos) {
    return true;
  }
  NoteTabFree(Item);
  return false;
}

// The length in display columns, with tabs expanded. A line that does not exist has length 0, so a
// caret below the last line is treated as standing on an empty one.
Integer TCustomMemoSource::DisplayLength(Integer Line) {
  const TStringItem* Item = GetStringItem(Line);
  if (Item == nullptr) {
    return 0;
  }
  if (!LineHasTabs(Item)) {
    return static_cast<Integer>(Item->Text.size());
  }
  return static_cast<Integer>(ExpandTabString(Item->Text).size());
}

// Moves the caret by a number of lines and display columns. The deltas are first cut to what the
// options allow, and the undo record takes the cut values, so undo moves back by exactly what was
// moved.
void TCustomMemoSource::Navigate(Integer DeltaLine, Integer DeltaChar) {
  if (OnGetPosition) {
    OnGetPosition(this, DeltaLine, DeltaChar);
  }
  const Integer Line = GetCurLine();
  const Integer Col = GetCurChar();
  DeltaLine = std::max(DeltaLine, -Line);
  DeltaChar = std::max(DeltaChar, -Col);
  if (!FOptions.Contains(soBeyondFileEnd)) {
    const Integer Last = std::max<Integer>(GetStrCount() - 1, 0);
    if (Line + DeltaLine > Last) {
      DeltaLine = Last - Line;
    }
  }
  const Integer Target = Line + DeltaLine;
  if (FOptions.Contains(soLimitEOL)) {
    // Measured on the target line, not the current one. From column 12 to a line of 5 columns,
    // DeltaChar 0 becomes -7 and the caret lands at column 5.
    const Integer Len = DisplayLength(Target);
    if (Col + DeltaChar > Len) {
      DeltaChar = std::max(Len - Col, -Col);
    }
  }
  if (FOptions.Contains(soCursorAlwaysOnTabs)) {
    CheckDeltaChar(Target, Col, DeltaChar);
  }
  // A move that was cut down to nothing opens no update and leaves no undo record, except when
  // BookmarkJump is set.
  if (DeltaLine == 0 && DeltaChar == 0 && !BookmarkJump) {
    return;
  }
  const TUpdateGuard Updating(*this, Reason::Navigate);
  // Must run before the caret moves, because it trims the line the caret stands on. With false it
  // edits that line directly and does not call back into Navigate.
  if (DeltaLine != 0) {
    DiscardTrailingTabs(false);
  }
  if (FAllowUndo) {
    if (TUndoRecord* R = CreateNewUndoRecord(soNavigate)) {
      R->Value1 = DeltaLine;
      R->Value2 = DeltaChar;
    }
  }
  FCaretPos->SetPosition(Col + DeltaChar, Target);
  if (FJumping && !GetLineVisible(Target)) {
    ExpandPrevLine(Target);
  }
}

bool TCustomMemoSource::Insert(const std::string& S) { return InsertEx(S, std::string(), nullptr); }

// Inserts S at the caret within one line and leaves the caret where it is; callers step over the
// text with Navigate. ColorS gives a colour byte per character and is cut or filled with zeros to
// the length of S; when it is empty the attribute at the caret is used. Returns false for an empty
// S or a read-only target.
bool TCustomMemoSource::InsertEx(const std::string& S, const std::string& ColorS, Integer* Inserted) {
  if (Inserted != nullptr) {
    *Inserted = 0;
  }
  if (S.empty()) {
    return false;
  }
  if (GetReadOnly()) {
    return false;
  }
  const Integer Line = GetCurLine();
  const Integer Col = GetCurChar();
  while (Line >= GetStrCount()) {
    GetStringsInsert(GetStrCount(), "");
    UpdateChanged(GetStrCount() - 1, GetStrCount() - 1);
  }
  if (ReadOnlyLine()) {
    return false;
  }
  const TUpdateGuard Updating(*this, Reason::Insert);
  const bool Colors = StoreColorData();
  const Byte Attr = Colors ? GetAttr(GetCaretPoint()) : 0;
  TStringItem* Item = GetStringItem(Line);
  // Asked before the text is moved out below, since the check reads the item's text.
  const bool HasTabs = LineHasTabs(Item);
  // The line's strings move out and back, so typing into a long line copies nothing.
  std::string Raw = std::move(Item->Text);
  std::string Colour = Item->ColorData.Take();
  if (Colors) {
    // The colour data is brought to the text's length, so that one index serves for both strings
    // in the insertions below.
    Colour.resize(Raw.size(), '\0');
  }
  const Integer OldDisplay =
      HasTabs ? static_cast<Integer>(ExpandTabString(Raw).size()) : static_cast<Integer>(Raw.size());
  bool Padded = false;
  // A caret beyond the line end is reached with blanks: "ab" with the caret at column 5 gets
  // three, and inserting "x" gives "ab   x".
  if (Col > OldDisplay) {
    Raw.append(static_cast<std::size_t>(Col - OldDisplay), ' ');
    if (Colors) {
      Colour.append(static_cast<std::size_t>(Col - OldDisplay), static_cast<char>(Attr));
    }
    Padded = true;
  }
  std::string Text = S;
  std::string TextColour;
  if (Colors) {
    if (!ColorS.empty()) {
      TextColour = ColorS;
      TextColour.resize(Text.size(), '\0');
    } else {
      TextColour.assign(Text.size(), static_cast<char>(Attr));
    }
  }
  // The stored index of the caret; inside a tab's expansion the text goes before the tab, after blanks that
  // keep it at the caret column.
  Integer Index = Col;
  Integer Prefix = 0;
  // Walks the stored characters and adds up display columns until the caret's column is reached.
  // With tab stops every 4 columns, "\tx" and the caret at column 2, the tab spans 0 to 4, so
  // Index is 0 and Prefix 2: two blanks and the new text go before the tab.
  if (HasTabs) {
    Integer Disp = 0;
    Index = static_cast<Integer>(Raw.size());
    for (Integer I = 0; I < static_cast<Integer>(Raw.size()); ++I) {
      if (Disp >= Col) {
        Index = I;
        break;
      }
      Integer W = 1;
      if (Raw[static_cast<std::size_t>(I)] == '\t') {
        W = TabWidthAt(Disp);
        if (Col < Disp + W) {
          Index = I;
          Prefix = Col - Disp;
          break;
        }
      }
      Disp += W;
    }
    if (Prefix > 0) {
      Text.insert(0, static_cast<std::size_t>(Prefix), ' ');
      if (Colors) {
        TextColour.insert(0, static_cast<std::size_t>(Prefix), TextColour.empty() ? '\0' : TextColour[0]);
      }
    }
  }
  Raw.insert(static_cast<std::size_t>(Index), Text);
  if (Colors) {
    Colour.insert(static_cast<std::size_t>(Index), TextColour);
  }
  Item->ColorData = std::move(Colour);
  Item->Text = std::move(Raw);
  const std::string& NewRaw = Item->Text;
  Item->ItemState.Exclude(isWasParsed);
  const bool NewTabs = HasTabs || Text.find('\t') != std::string::npos;
  // Noted once the text is back in its item, as the note is compared with the item's buffer
  // address and size.
  if (!NewTabs) {
    NoteTabFree(Item);
  } else if (Item == FTabFreeItem) {
    ForgetTabFree();  // the text now holds a tab, maybe in the same buffer and at a size noted before
  }
  const std::string NewDisplay = NewTabs ? ExpandTabString(NewRaw) : std::string();
  const Integer NewLen = NewTabs ? static_cast<Integer>(NewDisplay.size()) : static_cast<Integer>(NewRaw.size());
  Integer Width;
  // Width is how far the marks and positions behind the caret move. Padded blanks fill columns
  // that were empty and do not count: in "ab   x" Width is 6 - 5 = 1. A tab further right can
  // absorb an insertion: with stops every 4, "a\tb" stays 5 columns wide when "x" goes in after
  // the "a", so Width is 0.
  if (Padded) {
    Width = NewLen - Col;
  } else {
    Width = NewLen - OldDisplay;
  }
  if (!Padded && Text.find_first_not_of(' ') == std::string::npos) {
    // Blanks typed at the end of a line move nothing that stands after them.
    const Integer TrimmedNew = static_cast<Integer>(TrimRightBlanks(NewTabs ? NewDisplay : NewRaw).size());
    if (TrimmedNew <= Col) {
      Width = 0;
    }
  }
  // Blanks padded up to the caret are recorded with the text, so that undo takes them away again.
  const Integer Pad = Padded ? Col - OldDisplay : 0;
  // Padding and blanks before a tab exclude each other, as a padded caret stands behind the last
  // tab. Either way Prefix is how far left of the caret the inserted stretch begins.
  if (Pad > 0) {
    Prefix = Pad;
  }
  // Text already contains the blanks put before a tab, whereas the padding went straight into the
  // line and has to be added.
  const Integer Len = static_cast<Integer>(Text.size()) + Pad;
  if (Prefix == 0) {
    if (TUndoRecord* R = CreateNewUndoRecord(soInsert)) {
      R->Value1 = Len;
    }
  } else if (FAllowUndo) {
    BeginUndoBlock();
    // Undo takes these three back in reverse. For "ab   x" typed at column 5 it steps back 3 to
    // column 2, deletes 4 characters and returns to column 5. The block keeps the three together.
    if (TUndoRecord* R = CreateNewUndoRecord(soNavigate)) {
      R->Value2 = -Prefix;
    }
    if (TUndoRecord* R = CreateNewUndoRecord(soInsert)) {
      R->Value1 = Len;
    }
    if (TUndoRecord* R = CreateNewUndoRecord(soNavigate)) {
      R->Value2 = Prefix;
    }
    EndUndoBlock();
  }
  FBookMarks->CharChanged(Line, Col, Width);
  UpdatePositions(soInsert, Width);
  UpdateChanged(Line, Line);
  const bool Recalc = UpdateString(Line);
  MaxLineAfterInsert(Line, Recalc);
  // Without tabs the caller gets the length of S itself, even where Width was set to 0 or blanks
  // were padded.
  if (Inserted != nullptr) {
    *Inserted = NewTabs ? Width : static_cast<Integer>(S.size());
  }
  return true;
}

// Keeps the longest line up to date after one line changed. Unless a full count is asked for, only
// that line is compared; on a tie the line just edited becomes the longest.
void TCustomMemoSource::MaxLineAfterInsert(Integer Line, bool Recalc) {
  if (!FMaxLineTracking) {
    return;
  }
  if (Recalc) {
    ReCalculateMaxLine();
    return;
  }
  const Integer Len = GetMaxLen(Line);
  if (Len >= MaxLineLength) {
    MaxLineLength = Len;
    MaxLineIndex = Line;
  }
}

// Deletes up to Count stored characters right of the caret and does not reach into the next line.
// A tab counts as one character whatever its width. Count may be MaxInt, as it is cut to what the
// line still holds; at or beyond the line end nothing happens.
void TCustomMemoSource::DeleteRight(Integer Count) {
  const Integer Line = GetCurLine();
  if (Count <= 0 || Line >= GetStrCount() || ReadOnlyLine()) {
    return;
  }
  if (GetCurChar() >= DisplayLength(Line)) {
    return;
  }
  const TUpdateGuard Updating(*this, Reason::DeleteRight);
  TStringItem* Item = GetStringItem(Line);
  Integer Col = GetCurChar();
  const bool Tabs = LineHasTabs(Item);
  if (Tabs) {
    // Inside a tab's expansion the part left of the caret becomes blanks first.
    Integer Delta = 0;
    const Integer Index = GetRealTabIndex(Item->Text, Col);
    const Integer TabStart = Index > 0 ? GetRelativeTabIndex(Item->Text, Index - 1) : 0;
    if (Index > 0 && Item->Text[static_cast<std::size_t>(Index - 1)] == '\t' && TabStart < Col &&
        Col < GetRelativeTabIndex(Item->Text, Index)) {
      // With tab stops every 4 columns, "\tx" and the caret at column 2, Delta is 2: the line
      // becomes two blanks, the tab and "x". The caret then stands right before the tab, which can
      // be deleted whole.
      Delta = Col - TabStart;
      BeginUndoBlock();
      Navigate(0, -Delta);
      (void)Insert(std::string(static_cast<std::size_t>(Delta), ' '));  // the line was found writable above
      Navigate(0, Delta);
      EndUndoBlock();
      Item = GetStringItem(Line);
      Col = GetCurChar();
    }
  }
  const Integer Index = Tabs ? GetRealTabIndex(Item->Text, Col) : Col;
  const Integer Avail = static_cast<Integer>(Item->Text.size()) - Index;
  const Integer Cut = std::min(Count, Avail);
  if (Cut > 0) {
    const bool Colors = StoreColorData();
    // Measured before the text is erased, since a tab's width depends on what stands before it.
    // The marks move by display columns, not by characters.
    const Integer EndDisplay = Tabs ? GetRelativeTabIndex(Item->Text, Index + Cut) : Index + Cut;
    const Integer Width = EndDisplay - Col;
    const Integer OldEndState = Item->EndState;
    const bool WasLongest = MaxLineIndex == Line;
    std::string Removed = Item->Text.substr(static_cast<std::size_t>(Index), static_cast<std::size_t>(Cut));
    std::string RemovedColour;
    if (Colors) {
      // Has to come before the cut: substr and erase throw when Index lies past the end of the
      // colour data.
      CheckStringItem(Item);
      RemovedColour = Item->ColorData.substr(static_cast<std::size_t>(Index), static_cast<std::size_t>(Cut));
      Item->ColorData.erase(static_cast<std::size_t>(Index), static_cast<std::size_t>(Cut));
    }
    Item->Text.erase(static_cast<std::size_t>(Index), static_cast<std::size_t>(Cut));
    Item->ItemState.Exclude(isWasParsed);
    if (!Tabs) {
      NoteTabFree(Item);
    }
    if (TUndoRecord* R = CreateNewUndoRecord(soDeleteRight)) {
      R->Text = std::move(Removed);
      R->ColorText = std::move(RemovedColour);
    }
    UpdateChanged(Line, Line);
    DeleteLastEmptyLine();
    UpdatePositions(soDeleteRight, Width);
    FBookMarks->CharChanged(Line, Col, -Width);
    const bool Recalc = UpdateString(Line);
    if (FMaxLineTracking) {
      // Fetched again because DeleteLastEmptyLine may have removed the line, in which case Item no
      // longer points to a live one.
      const TStringItem* After = GetStringItem(Line);
      if (Recalc || WasLongest || (After != nullptr && After->EndState != OldEndState)) {
        ReCalculateMaxLine();
      }
    }
  }
}

// A text left with a single empty line is held as no line at all. The line count can therefore be
// 0 after an edit, and BreakLine puts a first line back when it needs one.
void TCustomMemoSource::DeleteLastEmptyLine() {
  if (GetStrCount() == 1 && GetStringItem(0)->Text.empty()) {
    GetStringsDelete(0);
    UpdateChanged(0, 0);
  }
}

// Splits the caret's line at the caret and leaves the caret on the upper part. A caret below the
// last line does nothing, while an empty text first gets a line to break.
void TCustomMemoSource::BreakLine() {
  if (GetStrCount() == 0) {
    GetStringsInsert(0, "");
  }
  const Integer Line = GetCurLine();
  if (Line >= GetStrCount() || ReadOnlyLine()) {
    return;
  }
  const TUpdateGuard Updating(*this, Reason::BreakLine);
  if (GetCollapseState(Line) == csCollapsed) {
    SetCollapseState(Line, csExpanded);
  }
  Integer Col = GetCurChar();
  {
    // Inside a tab's expansion the part left of the caret becomes blanks first, so the line breaks before
    // the tab and a join at the caret undoes the break.
    const std::string& Raw = GetStringItem(Line)->Text;
    const Integer Index = GetRealTabIndex(Raw, Col);
    if (Index > 0 && Index <= static_cast<Integer>(Raw.size()) && Raw[static_cast<std::size_t>(Index - 1)] == '\t') {
      const Integer TabStart = GetRelativeTabIndex(Raw, Index - 1);
      if (TabStart < Col && Col < GetRelativeTabIndex(Raw, Index)) {
        const Integer Delta = Col - TabStart;
        BeginUndoBlock();
        Navigate(0, -Delta);
        (void)Insert(std::string(static_cast<std::size_t>(Delta), ' '));  // the line was found writable above
        Navigate(0, Delta);
        EndUndoBlock();
        Col = GetCurChar();
      }
    }
  }
  GetStringsInsert(Line + 1, "");
  TStringItem* Item = GetStringItem(Line);
  TStringItem* NewItem = GetStringItem(Line + 1);
  if (Item->ItemState.Contains(isHidden) || Item->ItemState.Contains(isExpanded) ||
      Item->ItemState.Contains(isCollapsed)) {
    NewItem->ItemState.Include(isHidden);
  }
  // Remembered before the split, because a break at column 0 empties the line as well.
  const bool WasEmpty = Item->Text.empty();
  // Cut to the text's length, as substr would throw beyond it. With the caret past the line end
  // the new line is simply empty.
  const Integer Index = std::min<Integer>(GetRealTabIndex(Item->Text, Col), static_cast<Integer>(Item->Text.size()));
  const bool Colors = StoreColorData();
  if (Colors) {
    CheckStringItem(Item);
    if (!State.Contains(msUndo) && !ImportFlag) {
      const std::string Aligned = GetStoredColorData(Line);
      // Takes the colour of the character left of the caret: column 5 on three colour bytes reads
      // index 2, and column 0 reads index 0.
      CurrentAttr = Aligned.empty() ? 0
                                    : static_cast<Byte>(Aligned[static_cast<std::size_t>(
                                          std::clamp<Integer>(Col - 1, 0, static_cast<Integer>(Aligned.size()) - 1))]);
      KeepCurrentAttr = true;
    }
    NewItem->ColorData = Item->ColorData.substr(static_cast<std::size_t>(Index));
    Item->ColorData.erase(static_cast<std::size_t>(Index));
  }
  NewItem->Text = Item->Text.substr(static_cast<std::size_t>(Index));
  Item->Text.erase(static_cast<std::size_t>(Index));
  Item->ItemState.Exclude(isWasParsed);
  // At column 0 the whole text moves down, so its saved text goes along to the new line.
  if (Col == 0) {
    NewItem->SetSavedText(Item->SavedText());
  }
  // Bookmarks at or right of the caret go to the new line, the ones below one line down.
  for (Integer I = 0; I < FBookMarks->Count(); ++I) {
    TBookMarkRec* B = FBookMarks->Rec(I);
    // With the break at column 4, a bookmark at column 6 ends up at column 2 of the new line.
    // JoinLines reverses this by adding the column again.
    if (B->Line == Line && B->Col >= Col) {
      B->Line = Line + 1;
      B->Col -= Col;
    } else if (B->Line > Line) {
      ++B->Line;
    }
  }
  FBookMarks->Resort();
  FHiddenLines->LineChanged(Line, 1);
  if (Col == 0 || WasEmpty) {
    MoveLineProps(Item, NewItem);
  }
  if (FMaxLineTracking) {
    // When the longest line itself was broken, another may now be longer and a full count is
    // needed. A longest line further down only changes its index.
    if (MaxLineIndex == Line) {
      ReCalculateMaxLine();
    } else if (MaxLineIndex > Line) {
      ++MaxLineIndex;
    }
  }
  CreateNewUndoRecord(soBreakLine);
  UpdatePositions(soBreakLine, 0);
  // The lines below have new indices, so the changed range runs to the end of the text.
  UpdateChanged(Line, MaxInt);
  UpdateString(Line);
  // Comes after the break's own record, so that undo puts the trimmed blanks back before it joins
  // the lines. During undo nothing may be trimmed or recorded anew.
  if (!State.Contains(msUndo)) {
    DiscardTrailingTabs(true);
  }
}

// Appends the next line to the caret's line. The caret must stand at or beyond the line end,
// otherwise nothing is joined.
void TCustomMemoSource::JoinLines() {
  const Integer Line = GetCurLine();
  // When a break is undone, blanks and tabs right of the caret would make the line longer than the
  // caret's column and the join would be refused below. They are removed first, provided nothing
  // else stands there.
  if (State.Contains(msUndo) && Line < GetStrCount()) {
    TStringItem* Item = GetStringItem(Line);
    const Integer Index = GetRealTabIndex(Item->Text, GetCurChar());
    if (Index < static_cast<Integer>(Item->Text.size()) &&
        Item->Text.find_first_not_of(" \t", static_cast<std::size_t>(Index)) == std::string::npos) {
      Item->Text.erase(static_cast<std::size_t>(Index));
      if (Item->ColorData.size() > Item->Text.size()) {
        Item->ColorData.erase(Item->Text.size());
      }
    }
  }
  if (Line >= GetStrCount() - 1 || GetStrCount() <= 1 || ReadOnlyLine() || ReadOnlyNextLine()) {
    return;
  }
  Integer Col = GetCurChar();
  if (Col < DisplayLength(Line)) {
    return;
  }
  Integer UndoJoinGap = 0;
  const TUpdateGuard Updating(*this, Reason::JoinLines);
  if (GetCollapseState(Line) == csCollapsed) {
    SetCollapseState(Line, csExpanded);
  }
  if (GetCollapseState(Line + 1) == csCollapsed) {
    SetCollapseState(Line + 1, csExpanded);
  }
  if (const Integer Gap = Col - DisplayLength(Line); Gap > 0) {
    if (State.Contains(msUndo)) {
      // Undoing a break made beyond the line end: the lines join at the end, adding no blanks, and the caret
      // returns to its column afterwards, where the earlier records expect it.
      Navigate(0, -Gap);
      Col = GetCurChar();
      UndoJoinGap = Gap;
    } else {
      // The blanks up to the caret become an insertion of their own, which undo removes again.
      Navigate(0, -Gap);
      (void)Insert(std::string(static_cast<std::size_t>(Gap), ' '));  // the line was found writable above
      Navigate(0, Gap);
    }
  }
  TStringItem* Item = GetStringItem(Line);
  TStringItem* Next = GetStringItem(Line + 1);
  // This is 0 once the gap was filled or stepped over above; a gap that remains is filled here.
  const Integer Pad = Col - DisplayLength(Line);
  if (StoreColorData()) {
    CheckStringItem(Item);
    CheckStringItem(Next);
    const char Last = Item->ColorData.empty() ? '\0' : Item->ColorData.back();
    Item->ColorData.append(static_cast<std::size_t>(Pad), Last);
    Item->ColorData += Next->ColorData;
  }
  Item->Text.append(static_cast<std::size_t>(Pad), ' ');
  Item->Text += Next->Text;
  Item->ItemState.Exclude(isWasParsed);
  // The caret's line was empty, so the joined line is in effect the next one and takes over its
  // saved text.
  if (Col == 0) {
    Item->SetSavedText(Next->SavedText());
  }
  // Everything needed from Next must be read before the deletion on the following line.
  AssignLineProps(Next, Item);
  GetStringsDelete(Line + 1);
  DeleteLastEmptyLine();
  for (Integer I = 0; I < FBookMarks->Count(); ++I) {
    TBookMarkRec* B = FBookMarks->Rec(I);
    if (B->Line == Line + 1) {
      B->Line = Line;
      B->Col += Col;
    } else if (B->Line > Line + 1) {
      --B->Line;
    }
  }
  FBookMarks->Resort();
  // A hidden entry for the next line moves onto this one; if this line is hidden too, it is held
  // once.
  FHiddenLines->LineChanged(Line, -1);
  CreateNewUndoRecord(soJoinLines);
  UpdatePositions(soJoinLines, 0);
  UpdateChanged(Line, MaxInt);
  UpdateString(Line);
  // No full count is made: the joined line either becomes the longest, or a longest line below it
  // moves up by one.
  if (FMaxLineTracking) {
    const Integer Len = GetMaxLen(Line);
    if (Len >= MaxLineLength) {
      MaxLineLength = Len;
      MaxLineIndex = Line;
    } else if (MaxLineIndex > Line) {
      --MaxLineIndex;
    }
  }
  // With the caret at column 5 and a line of 2 columns the gap was 3: the lines were joined at
  // column 2 and the caret now goes back to 5.
  if (UndoJoinGap > 0) {
    Navigate(0, UndoJoinGap);
  }
}

// Removes trailing blanks, not just tabs, from the caret's line unless KeepTrailingBlanks is set.
// With Delete it works through Navigate and DeleteRight, which record themselves for undo; without
// it the line is changed directly and no record is made here.
void TCustomMemoSource::DiscardTrailingTabs(bool Delete) {
  if (KeepTrailingBlanks) {
    return;
  }
  const Integer Line = GetCurLine();
  TStringItem* Item = GetStringItem(Line);
  if (Item == nullptr || Item->Text.empty() || !IsBlank(Item->Text.back())) {
    return;
  }
  const TUpdateGuard Updating(*this, Reason::DeleteRight);
  const std::string Trimmed = TrimRightBlanks(Item->Text);
  if (Delete) {
    const Integer Col = GetCurChar();
    const Integer End = GetRelativeTabIndex(Trimmed, static_cast<Integer>(Trimmed.size()));
    // For "ab  " with the caret at column 4 this steps back to column 2, deletes the two blanks
    // and then moves towards column 4 again, as far as Navigate permits.
    Navigate(0, End - Col);
    DeleteRight(MaxInt);
    Navigate(0, Col - GetCurChar());
  } else {
    Item->Text = Trimmed;
    if (Item->ColorData.size() > Trimmed.size()) {
      Item->ColorData.erase(Trimmed.size());
    }
    Item->ItemState.Exclude(isWasParsed);
    UpdateChangedLines(Line, Line);
    // This line and the ones after it no longer count as parsed, since the text they build on has
    // changed.
    ParsedCount = std::min(ParsedCount, Line);
    UpdateString(Line);
  }
}

}  // namespace Dcstring
