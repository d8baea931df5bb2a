// The memo source's bookmarks, per-line states, gutter images, text styles and collapsible regions.
#include "codeeditor/Dcstring.h"

#include <algorithm>

namespace Dcstring {

// Keeps what is attached to lines besides their text: bookmarks, state flags, gutter images,
// styles and collapsed regions. Bookmarks are records in a list sorted by line, column and number,
// while flags, images and styles sit in the line records. For collapsing, the isHidden flag marks
// a line as belonging to a region, and FHiddenLines lists the lines now taken out of view; row
// numbers are worked out from that list. Most setters of the memo source make their change inside
// InUpdate, where they also report the changed lines and set State flags.
Z_IMPLEMENT_CLASS(TMemoPositionList, Vivaridiriz::TSortedListEx)
Z_IMPLEMENT_CLASS(TMemoBookMarkList, TMemoPositionList)
Z_IMPLEMENT_CLASS(TVisibleLinesList, TObject)

// ---- position lists ----

TMemoPositionList::TMemoPositionList() { SetDuplicateMode(Videroriz::dmAccept); }

TMemoPositionList::~TMemoPositionList() { ClearRecords(); }

Integer TMemoPositionList::Compare(Pointer Item1, Pointer Item2) {
  const auto* A = static_cast<const TMemoPositionRec*>(Item1);
  const auto* B = static_cast<const TMemoPositionRec*>(Item2);
  if (A->Line != B->Line) {
    return A->Line < B->Line ? -1 : 1;
  }
  return A->Col < B->Col ? -1 : (A->Col > B->Col ? 1 : 0);
}

void TMemoPositionList::FreeRecord(Pointer Item) { delete static_cast<TMemoPositionRec*>(Item); }

void TMemoPositionList::Delete(Integer Index) {
  // The pointer is fetched first, because after the removal the index no longer leads to this
  // record.
  Pointer Item = Get(Index);
  TSortedListEx::Delete(Index);
  FreeRecord(Item);
}

void TMemoPositionList::ClearRecords() {
  // Runs from the end, so that a removal does not shift the entries still to be visited.
  for (Integer I = Count() - 1; I >= 0; --I) {
    Delete(I);
  }
}

// For use after records were moved in place, which can leave them out of order; switching sorting
// off and on makes the list sort afresh.
void TMemoPositionList::Resort() {
  SetSorted(false);
  SetSorted(true);
}

// The number breaks ties, so bookmarks 7 and 2 at one position are held as 2, 7, and a search from
// the front meets 2 first.
Integer TMemoBookMarkList::Compare(Pointer Item1, Pointer Item2) {
  const Integer R = TMemoPositionList::Compare(Item1, Item2);
  if (R != 0) {
    return R;
  }
  const auto* A = static_cast<const TBookMarkRec*>(Item1);
  const auto* B = static_cast<const TBookMarkRec*>(Item2);
  return A->Number < B->Number ? -1 : (A->Number > B->Number ? 1 : 0);
}

// Clears here, while FreeRecord still resolves to this class and deletes records as TBookMarkRec.
// When the base destructor clears again, the list is already empty.
TMemoBookMarkList::~TMemoBookMarkList() { ClearRecords(); }

void TMemoBookMarkList::FreeRecord(Pointer Item) { delete static_cast<TBookMarkRec*>(Item); }

// Ignores an exact repeat, but accepts the same number at another position; keeping a number to
// one place is up to the caller. The list owns the new record.
void TMemoBookMarkList::SetBookMark(const TPoint& P, Integer Number) {
  for (Integer I = 0; I < Count(); ++I) {
    const TBookMarkRec* B = Rec(I);
    if (B->Col == P.X && B->Line == P.Y && B->Number == Number) {
      return;
    }
  }
  auto* B = new TBookMarkRec();
  B->Col = P.X;
  B->Line = P.Y;
  B->Number = Number;
  Add(B);
}

// The list order makes this the leftmost bookmark of the line; 0 means none.
Integer TMemoBookMarkList::GetBookMarkForLine(Integer Line) const {
  for (Integer I = 0; I < Count(); ++I) {
    if (Rec(I)->Line == Line) {
      return Rec(I)->Number;
    }
  }
  return 0;
}

// ToCol is excluded: a range from 0 to 5 covers columns 0 to 4, so adjoining ranges do not report
// a bookmark twice.
Integer TMemoBookMarkList::GetBookmarkFromRange(Integer Line, Integer FromCol, Integer ToCol) const {
  for (Integer I = 0; I < Count(); ++I) {
    const TBookMarkRec* B = Rec(I);
    if (B->Line == Line && B->Col >= FromCol && B->Col < ToCol) {
      return B->Number;
    }
  }
  return 0;
}

void TMemoBookMarkList::GetBookmarksFromRange(Integer Line, Integer FromCol, Integer ToCol,
                                              std::vector<TBookMarkRec>& List) const {
  List.clear();
  for (Integer I = 0; I < Count(); ++I) {
    const TBookMarkRec* B = Rec(I);
    if (B->Line == Line && B->Col >= FromCol && B->Col < ToCol) {
      // The records are copied, so the result stays valid when bookmarks are later removed.
      List.push_back(*B);
    }
  }
}

// Removes one record per call, the last in list order with that number, and sets Line only on
// success. FindBookMark searches the same way, so both pick the same record.
bool TMemoBookMarkList::ClearBookMark(Integer Number, Integer& Line) {
  for (Integer I = Count() - 1; I >= 0; --I) {
    if (Rec(I)->Number == Number) {
      Line = Rec(I)->Line;
      Delete(I);
      return true;
    }
  }
  return false;
}

bool TMemoBookMarkList::FindBookMark(Integer Number, TBookMarkRec& Found) const {
  for (Integer I = Count() - 1; I >= 0; --I) {
    if (Rec(I)->Number == Number) {
      Found = *Rec(I);
      return true;
    }
  }
  return false;
}

void TMemoBookMarkList::CharChanged(Integer Line, Integer Col, Integer Delta) {
  if (Delta == 0) {
    return;
  }
  bool Moved = false;
  for (Integer I = 0; I < Count(); ++I) {
    TBookMarkRec* B = Rec(I);
    // Text inserted at a bookmark pushes it along, while a deletion starting at its column leaves
    // it in place. Inserting 2 at column 5 moves 5 to 7. Deleting 3 at column 5 moves 10 to 7, and
    // 6 stops at 5, the start of the deleted text.
    if (B->Line == Line && (Delta > 0 ? B->Col >= Col : B->Col > Col)) {
      B->Col = std::max<Integer>(B->Col + Delta, Delta < 0 ? Col : 0);
      Moved = true;
    }
  }
  if (Moved) {
    Resort();
  }
}

void TMemoBookMarkList::LineChanged(Integer Line, Integer Col, Integer Delta) {
  bool Moved = false;
  for (Integer I = 0; I < Count(); ++I) {
    TBookMarkRec* B = Rec(I);
    if (B->Line > Line || (B->Line == Line && B->Col >= Col)) {
      B->Line = std::max<Integer>(B->Line + Delta, 0);
      Moved = true;
    }
  }
  if (Moved) {
    Resort();
  }
}

// ---- hidden lines ----

void TVisibleLinesList::AddLine(Integer Line) {
  // Inserting at the lower bound keeps the lines sorted and each held once, which the binary
  // searches and the row conversions rely on.
  auto It = std::lower_bound(FLines.begin(), FLines.end(), Line);
  if (It == FLines.end() || *It != Line) {
    FLines.insert(It, Line);
  }
}

void TVisibleLinesList::RemoveLine(Integer Line) {
  auto It = std::lower_bound(FLines.begin(), FLines.end(), Line);
  if (It != FLines.end() && *It == Line) {
    FLines.erase(It);
  }
}

bool TVisibleLinesList::Contains(Integer Line) const { return std::binary_search(FLines.begin(), FLines.end(), Line); }

void TVisibleLinesList::LineChanged(Integer Line, Integer Delta) {
  if (FLines.empty() || Delta == 0) {
    return;
  }
  for (Integer& L : FLines) {
    if (L > Line) {
      L += Delta;
    }
  }
  // Lines removed after Line may bring an entry onto one before it: each line is held once.
  FLines.erase(std::unique(FLines.begin(), FLines.end()), FLines.end());
}

Integer TVisibleLinesList::RealToVisibleIndex(Integer Line) const {
  const auto Hidden = std::upper_bound(FLines.begin(), FLines.end(), Line) - FLines.begin();
  return Line - static_cast<Integer>(Hidden);
}

Integer TVisibleLinesList::VisibleToRealIndex(Integer Visible) const {
  Integer Real = Visible;
  // Each hidden line at or before the running result pushes it down by one. With 2 and 3 hidden,
  // row 2 goes to 3 and then 4, while row 1 stays 1. Ascending order is what allows the early
  // break.
  for (Integer L : FLines) {
    if (L <= Real) {
      ++Real;
    } else {
      break;
    }
  }
  return Real;
}

// ---- bookmark commands ----

void TCustomMemoSource::UpdateGutterImg(Integer Line) {
  InUpdate(this, Reason::GutterImages, [&] {
    UpdateChangedLines(Line, Line);
    State.Include(msBlockChanged);
  });
}

void TCustomMemoSource::SetBookmark(Integer Number) {
  // 0 is what the lookups return for no bookmark, so it cannot serve as a number here.
  if (Number == 0) {
    return;
  }
  InUpdate(this, Reason::SetBookmark, [&] {
    Integer Line = 0;
    // Loops because FSetBookMark can leave one number on several lines; each of them needs its
    // gutter redrawn. Afterwards the number exists at the caret alone.
    while (FBookMarks->ClearBookMark(Number, Line)) {
      UpdateGutterImg(Line);
    }
    FBookMarks->SetBookMark(GetCaretPoint(), Number);
    UpdateGutterImg(GetCurLine());
  });
}

void TCustomMemoSource::ClearBookmark(Integer Number) {
  if (Number == 0) {
    return;
  }
  InUpdate(this, Reason::ClearBookmark, [&] {
    Integer Line = 0;
    if (FBookMarks->ClearBookMark(Number, Line)) {
      UpdateGutterImg(Line);
    }
  });
}

void TCustomMemoSource::ToggleBookMark(Integer Number) {
  if (Number == 0) {
    return;
  }
  TBookMarkRec Rec;
  // Only the line is compared: with the caret elsewhere on the bookmark's line the bookmark is
  // cleared, not moved to the new column.
  if (FBookMarks->FindBookMark(Number, Rec) && Rec.Line == GetCurLine()) {
    ClearBookmark(Number);
  } else {
    SetBookmark(Number);
  }
}

void TCustomMemoSource::ToggleBookMarkForLine(Integer Number, Integer Line) {
  BeginSafeUpdate(Reason::SetBookmark);
  const TScopeGuard Ending([this] { EndUpdate(); });
  // ToggleBookMark works at the caret, so the caret goes to the line first. The test below skips
  // the toggle if the jump ended on another line.
  JumpTo(GetCurChar(), Line);
  if (GetCurLine() == Line) {
    ToggleBookMark(Number);
  }
}

void TCustomMemoSource::GoToBookmark(Integer Number) {
  TBookMarkRec Rec;
  if (!FBookMarks->FindBookMark(Number, Rec)) {
    return;
  }
  BookmarkJump = true;
  // The guard resets the flag however JumpTo ends, so that it marks this one jump and no later
  // caret movement.
  const TScopeGuard Restore([this] { BookmarkJump = false; });
  JumpTo(Rec.Col, Rec.Line);
}

bool TCustomMemoSource::FindBookMark(Integer Number, TPoint& P) {
  TBookMarkRec Rec;
  if (FBookMarks->FindBookMark(Number, Rec)) {
    P = TPoint{Rec.Col, Rec.Line};
    return true;
  }
  P = TPoint{-1, -1};
  return false;
}

// Gaps are not filled: with 1, 2 and 7 in use the result is 8, and without bookmarks it is 1.
Integer TCustomMemoSource::NextBookmarkNumber() {
  Integer Highest = 0;
  for (Integer I = 0; I < FBookMarks->Count(); ++I) {
    Highest = std::max(Highest, FBookMarks->Rec(I)->Number);
  }
  return Highest + 1;
}

Integer TCustomMemoSource::FGetBookmark(Integer Line) { return FBookMarks->GetBookMarkForLine(Line); }

// Sets the bookmark at column 0 and, unlike SetBookmark, leaves others with the same number where
// they are.
void TCustomMemoSource::FSetBookMark(Integer Line, Integer Number) {
  if (Line < 0 || Line >= GetStrCount()) {
    return;
  }
  FBookMarks->SetBookMark(TPoint{0, Line}, Number);
  UpdateGutterImg(Line);
}

// ---- line states ----

bool TCustomMemoSource::SetLineState(Integer Index, Integer ChangedTo, bool Value, TStringItemState AState) {
  TStringItem* Item = GetStringItem(Index);
  // Returns true only for a real change, so SetLineVisible can stop when the flag already has the
  // wanted value.
  if (Item == nullptr || Item->ItemState.Contains(AState) == Value) {
    return false;
  }
  InUpdate(this, Reason::LineState, [&] {
    if (Value) {
      Item->ItemState.Include(AState);
    } else {
      Item->ItemState.Exclude(AState);
    }
    UpdateChangedLines(Index, ChangedTo);
    State.Include(msBlockChanged);
  });
  return true;
}

bool TCustomMemoSource::GetLineReadOnly(Integer Line) {
  const TStringItem* Item = GetStringItem(Line);
  return Item != nullptr && Item->ItemState.Contains(isReadOnly);
}

void TCustomMemoSource::SetImageBit(Integer Index, Integer Bit, bool Value) {
  TStringItem* Item = GetStringItem(Index);
  // ImageBits is a 16-bit word, hence the range 0 to 15. Setting bit 1 in the value 5 gives 7, and
  // clearing it gives 5 again.
  if (Item == nullptr || Bit < 0 || Bit > 15) {
    return;
  }
  InUpdate(this, Reason::GutterImages, [&] {
    const auto Mask = static_cast<Word>(1u << Bit);
    Item->ImageBits = static_cast<Word>(Value ? (Item->ImageBits | Mask) : (Item->ImageBits & ~Mask));
    UpdateChangedLines(Index, Index);
    State.Include(msBlockChanged);
  });
}

bool TCustomMemoSource::GetImageBit(Integer Index, Integer Bit) {
  const TStringItem* Item = GetStringItem(Index);
  return Item != nullptr && Bit >= 0 && Bit <= 15 && (Item->ImageBits & (1u << Bit)) != 0;
}

void TCustomMemoSource::ClearImageBit(Integer Index) {
  TStringItem* Item = GetStringItem(Index);
  if (Item == nullptr) {
    return;
  }
  InUpdate(this, Reason::GutterImages, [&] {
    // Removes all images of the line, not a single bit.
    Item->ImageBits = 0;
    UpdateChangedLines(Index, Index);
    State.Include(msBlockChanged);
  });
}

Byte TCustomMemoSource::GetLineTextStyle(Integer Index) {
  const TStringItem* Item = GetStringItem(Index);
  return Item != nullptr ? Item->TextStyle : 0;
}

void TCustomMemoSource::SetLineTextStyle(Integer Index, Byte Style) {
  TStringItem* Item = GetStringItem(Index);
  if (Item == nullptr || Item->TextStyle == Style) {
    return;
  }
  InUpdate(this, Reason::LineTextStyle, [&] {
    Item->TextStyle = Style;
    UpdateChangedLines(Index, Index);
    State.Include(msBlockChanged);
  });
}

void TCustomMemoSource::TempHighlightLine(Integer Index, Byte Style) {
  // The previous highlight is undone first; otherwise highlighting the same line twice would save
  // the temporary style as the line's own.
  TempUnhighlightLine();
  TStringItem* Item = GetStringItem(Index);
  if (Item == nullptr) {
    return;
  }
  // Stored one higher than the index, so that 0 can mean no highlighted line.
  FTempHighlightLine = Index + 1;
  FTempHighlightStyle = Item->TextStyle;
  Item->TextStyle = Style;
}

void TCustomMemoSource::TempUnhighlightLine() {
  if (FTempHighlightLine == 0) {
    return;
  }
  if (TStringItem* Item = GetStringItem(FTempHighlightLine - 1)) {
    Item->TextStyle = FTempHighlightStyle;
  }
  FTempHighlightLine = 0;
}

// Merges without overwriting: image bits 1 and 4 combine to 5, while style and object are taken
// only where To has none.
void TCustomMemoSource::AssignLineProps(TStringItem* From, TStringItem* To) {
  To->ImageBits = static_cast<Word>(To->ImageBits | From->ImageBits);
  if (To->TextStyle == 0) {
    To->TextStyle = From->TextStyle;
  }
  if (To->Object() == nullptr) {
    To->SetObject(From->Object());
  }
}

// From and To must be different records, or the clearing below would wipe the properties just
// merged.
void TCustomMemoSource::MoveLineProps(TStringItem* From, TStringItem* To) {
  AssignLineProps(From, To);
  From->ImageBits = 0;
  From->TextStyle = 0;
  From->SetObject(nullptr);
}

// ---- visibility and collapsing ----

bool TCustomMemoSource::GetLineVisible(Integer Index) {
  // Reads the flag, not FHiddenLines, so a line of an expanded region still counts as not visible
  // here. An index out of range counts as visible.
  const TStringItem* Item = GetStringItem(Index);
  return Item == nullptr || !Item->ItemState.Contains(isHidden);
}

void TCustomMemoSource::SetLineVisible(Integer Index, bool Visible) {
  InUpdate(this, Reason::LineState, [&] {
    if (!SetLineState(Index, MaxInt, !Visible, isHidden)) {
      return;
    }
    if (Visible) {
      if (FHiddenLines->Contains(Index)) {
        FHiddenLines->RemoveLine(Index);
        State.Include(msBlockChanged);
        State.Include(msCountChanged);
      }
      return;
    }
    if (Index == 0 || FHiddenLines->Contains(Index - 1) || GetCollapseState(Index - 1) == csCollapsed) {
      FHiddenLines->AddLine(Index);
      State.Include(msBlockChanged);
      State.Include(msCountChanged);
    }
  });
}

TCollapseState TCustomMemoSource::GetCollapseState(Integer Index) {
  const TStringItem* Item = GetStringItem(Index);
  if (Item == nullptr) {
    return csNone;
  }
  if (Item->ItemState.Contains(isExpanded)) {
    return csExpanded;
  }
  if (Item->ItemState.Contains(isCollapsed)) {
    return csCollapsed;
  }
  return csNone;
}

void TCustomMemoSource::SetCollapseState(Integer Index, TCollapseState AState) {
  TStringItem* Item = GetStringItem(Index);
  if (Item == nullptr) {
    return;
  }
  InUpdate(this, Reason::LineState, [&] {
    // Both flags are cleared first, so a line is never expanded and collapsed at once.
    // CheckCollapsed reads the new flags and has to come after them.
    Item->ItemState.Exclude(isExpanded);
    Item->ItemState.Exclude(isCollapsed);
    if (AState == csExpanded) {
      Item->ItemState.Include(isExpanded);
    } else if (AState == csCollapsed) {
      Item->ItemState.Include(isCollapsed);
    }
    CheckCollapsed(Index);
    UpdateChangedLines(Index, MaxInt);
    State.Include(msBlockChanged);
    State.Include(msCountChanged);
  });
}

// Walks the unbroken run of lines flagged isHidden below Index and ends at the first one without
// the flag. The flags themselves stay, which is how a later collapse finds the same lines again.
void TCustomMemoSource::CheckCollapsed(Integer Index) {
  const bool Open = GetCollapseState(Index) != csCollapsed;
  for (Integer I = Index + 1; I < GetStrCount(); ++I) {
    TStringItem* Item = GetStringItem(I);
    if (!Item->ItemState.Contains(isHidden)) {
      break;
    }
    if (Open) {
      FHiddenLines->RemoveLine(I);
      // Opening shows the whole run, nested regions included, so a nested header must not go on
      // claiming to be collapsed.
      if (Item->ItemState.Contains(isCollapsed)) {
        Item->ItemState.Exclude(isCollapsed);
        Item->ItemState.Include(isExpanded);
      }
    } else {
      FHiddenLines->AddLine(I);
    }
  }
}

// Opens just the nearest collapsed line above Index; collapsed lines further up stay closed.
void TCustomMemoSource::ExpandPrevLine(Integer Index) {
  for (Integer I = Index - 1; I >= 0; --I) {
    if (GetCollapseState(I) == csCollapsed) {
      SetCollapseState(I, csExpanded);
      return;
    }
  }
}

}  // namespace Dcstring
