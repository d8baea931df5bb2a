// The selection: storing and normalising it, the kinds allowed, which part of a row is selected, which
// characters are inside, the selection as a list of lines and the screen areas repainted when it changes.
#include "editor/Easyeditor.h"

#include "editor/Easyutils.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

namespace {
// A column of MaxInt stands for the rest of the line: GetSelBounds hands it out as an open end and
// turns it into the row's right edge when pixels are asked for, and Get passes it on unmapped so
// that Cut clamps it to the text's length.
constexpr int MaxInt = EasyMaxInt;
bool SameRect(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}
}  // namespace

// A request for no selection passes through unchanged; otherwise the mode overrides what was
// asked. When AllowBlockSel() refuses a block, bsBlock leaves no selection at all, while bsBoth
// falls back to a stream over the same rectangle.
void TCustomEasyEdit::CheckSelType(TEasySelType& Type) {
  if (Type == slNone) {
    return;
  }
  switch (FBlockSelMode) {
    case TEasyBlockSelMode::bsStream: Type = slStream; break;
    case TEasyBlockSelMode::bsBlock: Type = AllowBlockSel() ? slBlock : slNone; break;
    case TEasyBlockSelMode::bsNone: Type = slNone; break;
    case TEasyBlockSelMode::bsBoth:
      if (Type == slBlock && !AllowBlockSel()) {
        Type = slStream;
      }
      break;
  }
}

void TCustomEasyEdit::SetBlockSelMode(TEasyBlockSelMode Value) {
  if (Value == FBlockSelMode) {
    return;
  }
  FBlockSelMode = Value;
  if (SelType != slNone) {
    TEasySelType T = SelType;
    CheckSelType(T);
    // The rectangle stays and the type alone may differ, so SetSelection returns early when the
    // new mode still permits the present type.
    SetSelection(SelRect, T);
  }
}

void TCustomEasyEdit::SetSelection(TRect R, TEasySelType Type) {
  CheckSelType(Type);
  if (Type == SelType && SameRect(R, SelRect)) {
    return;
  }
  // The old area has to be marked before the fields change, because InvalidateSelection also reads
  // the row-end flags, which are reset below when the selection goes away.
  InvalidateSelection(SelRect, SelType);
  if (!NeedSelection()) {
    SelType = slNone;
  } else {
    SelRect = R;
    SelType = Type;
    // The test reads SelRect and SelType, so both are stored first and taken back if they turn out
    // to hold nothing. A backward stream range counts as empty here, which is why callers must
    // pass ordered corners.
    if (IsBlockEmpty()) {
      SelType = slNone;
    }
  }
  if (SelType == slNone) {
    SelRect = TRect{0, 0, 0, 0};
    SelStartAtRowEnd = SelEndAtRowEnd = false;
  }
  InvalidateSelection(SelRect, SelType);
  if (GetEditSource()->UpdateCount() == 0) {
    SelectionChanged();
  }
}

// From is the caret's place before the move. If a selection exists and From lies on one of its
// corners, that corner follows the caret and the opposite one stays as anchor; otherwise a new
// selection spans From to the caret's new place. The rectangle is copied before Move runs, so the
// extension starts from the selection as it was on entry.
void TCustomEasyEdit::SelectBlock(TEasySelType OldType, TEasySelType NewType, TPoint From, Byte Command,
                                  const std::function<void()>& MoveProc, bool RowEnd) {
  CheckSelType(NewType);
  TCustomEasyEditSource* Source = GetEditSource();
  TRect R = SelRect;
  bool InCells = false;
  bool Exchanged = false;
  ++SelectionHold;
  ++NavigateCount;
  auto Move = [&] {
    if (MoveProc) {
      MoveProc();
    } else {
      Navigate(Command);
    }
    return GetCurrentPosition();
  };
  {
    // The guard takes both counters back on leaving the block, even when the move or SetSelection
    // throws.
    TScopeGuard Release([this] {
      --SelectionHold;
      --NavigateCount;
    });
    if (OldType != slNone && IsValidBlockPos(From.X, From.Y)) {
      const TPoint P = Move();
      if (NewType == slBlock) {
        // The block's columns are compared as cells, which in UTF-8 lines differ from positions.
        R = BlockCells(R);
        InCells = true;
        const int PX = Source->CellColumn(P), FromX = Source->CellColumn(From);
        // The edge the caret stood on is the one that moves. With cells 3 to 7 and From in cell 7,
        // Left (3) is less than 7, so Right follows; a move to cell 2 gives 3 to 2, which is put
        // in order below. When both edges coincide, the direction of the move picks the edge
        // instead.
        int& RowEdge = R.Top == R.Bottom ? (R.Top < P.Y ? R.Bottom : R.Top) : (R.Top < From.Y ? R.Bottom : R.Top);
        RowEdge = P.Y;
        int& ColEdge = R.Left == R.Right ? (R.Left < PX ? R.Right : R.Left) : (R.Left < FromX ? R.Right : R.Left);
        ColEdge = PX;
      } else {
        // For a stream from 2 to 5 on one line with the caret at 5, a move to 1 sets Right to 1.
        // The range 2 to 1 is backward, so the swap below makes it 1 to 2, with the old start
        // still the anchor.
        if (From.X != R.Left || From.Y != R.Top) {
          R.Right = P.X;
          R.Bottom = P.Y;
        } else {
          R.Left = P.X;
          R.Top = P.Y;
        }
        // Moved past the other corner (also within one wrapped line): the corners change places, each with its
        // row-end flag, so that the selection stays instead of becoming an empty backward range.
        if (R.Bottom < R.Top || (R.Bottom == R.Top && R.Right < R.Left)) {
          std::swap(R.Left, R.Right);
          std::swap(R.Top, R.Bottom);
          Exchanged = true;
        }
      }
    } else {
      R = Rect(From.X, From.Y, From.X, From.Y);
      const TPoint P = Move();
      if (P.Y == From.Y) {
        if (From.X < P.X) {
          R.Right = P.X;
        } else {
          R.Left = P.X;
        }
      } else if (P.Y < From.Y) {
        R.Left = P.X;
        R.Top = P.Y;
      } else {
        R.Right = P.X;
        R.Bottom = P.Y;
      }
    }
    // Edges are put in order as cells, since positions on two different lines can't be compared
    // directly. SelRect holds positions, so the result is converted back before it is stored.
    if (NewType == slBlock) {
      if (!InCells) {
        R = BlockCells(R);
      }
      if (R.Left > R.Right) {
        std::swap(R.Left, R.Right);
      }
      if (R.Top > R.Bottom) {
        std::swap(R.Top, R.Bottom);
      }
      R = BlockPositions(R);
    }
    SetSelection(R, NewType);
  }
  // SetSelection keeps the row-end flags of a selection that remains, so they still belong to the
  // corners as they were before the exchange.
  if (Exchanged && SelType != slNone) {
    std::swap(SelStartAtRowEnd, SelEndAtRowEnd);
  }
  // The corner where the caret now stands takes the caret's own flag. RowEnd describes the place
  // the move began at and therefore goes to the corner at From; when it is false, that corner's
  // flag is left as it was.
  if (SelType != slNone) {
    const TPoint P = GetCurrentPosition();
    if (P.X == SelRect.Left && P.Y == SelRect.Top) {
      SelStartAtRowEnd = CaretAtRowEnd;
    } else if (P.X == SelRect.Right && P.Y == SelRect.Bottom) {
      SelEndAtRowEnd = CaretAtRowEnd;
    }
    if (RowEnd) {
      if (From.X == SelRect.Left && From.Y == SelRect.Top) {
        SelStartAtRowEnd = RowEnd;
      } else if (From.X == SelRect.Right && From.Y == SelRect.Bottom) {
        SelEndAtRowEnd = RowEnd;
      }
    }
  }
  // The flags may have changed since SetSelection marked the area, and they decide on which
  // wrapped row a corner is drawn.
  InvalidateSelection(SelRect, SelType);
}

// Left is measured on the top line and Right on the bottom line, the lines their positions belong
// to. The result is in cells and must go through BlockPositions before it can serve as a selection
// rectangle.
TRect TCustomEasyEdit::BlockCells(const TRect& R) {
  TCustomEasyEditSource* Source = GetEditSource();
  return Rect(Source->CellColumn(TPoint{R.Left, R.Top}), R.Top, Source->CellColumn(TPoint{R.Right, R.Bottom}),
              R.Bottom);
}

TRect TCustomEasyEdit::BlockPositions(const TRect& C) {
  TCustomEasyEditSource* Source = GetEditSource();
  return Rect(Source->PositionOfCell(C.Top, C.Left, false), C.Top,
              Source->PositionOfCell(C.Bottom, C.Right, FOptions.Contains(eoReduceBlockSel)), C.Bottom);
}

// Tells whether a selection can be extended from this place. A block accepts its four corners,
// compared as cells because X may lie on the line opposite the one its edge was stored for. With
// no selection any place is accepted.
bool TCustomEasyEdit::IsValidBlockPos(int X, int Y) {
  switch (SelType) {
    case slStream: return (X == SelRect.Left && Y == SelRect.Top) || (X == SelRect.Right && Y == SelRect.Bottom);
    case slBlock: {
      if (Y != SelRect.Top && Y != SelRect.Bottom) {
        return false;
      }
      const TRect C = BlockCells(SelRect);
      const int Cell = GetEditSource()->CellColumn(TPoint{X, Y});
      return Cell == C.Left || Cell == C.Right;
    }
    case slNone: break;
  }
  return true;
}

bool TCustomEasyEdit::IsBlockEmpty() {
  const TRect& R = SelRect;
  switch (SelType) {
    case slStream: return !(R.Bottom > R.Top || (R.Bottom == R.Top && R.Right > R.Left));
    case slBlock: {
      // The corners' positions lie on two lines, where one position may stand for other cells: the block's width is
      // that of its cells.
      const TRect C = BlockCells(R);
      // Without eoReduceBlockSel the right cell belongs to the block, so equal edges still select
      // one column; with it the right edge is excluded and equal edges are empty.
      return !(R.Bottom >= R.Top && C.Right >= C.Left && (C.Left < C.Right || !FOptions.Contains(eoReduceBlockSel)));
    }
    case slNone: break;
  }
  return true;
}

bool TCustomEasyEdit::SelectionShown() { return !FHideSelection || IsFocused(); }

bool TCustomEasyEdit::InsideBlock(int X, int Y) { return InsideRect(X, Y, SelType, SelRect); }

bool TCustomEasyEdit::InsideSearchRect(int X, int Y) { return InsideRect(X, Y, slStream, SearchRect); }

bool TCustomEasyEdit::InsideRect(int X, int Y, TEasySelType Type, const TRect& R) {
  switch (Type) {
    case slStream:
      if (R.Top < Y && Y < R.Bottom) {
        return true;
      }
      if (R.Top == R.Bottom) {
        return Y == R.Top && R.Left <= X && X < R.Right;
      }
      return (Y == R.Top && X >= R.Left) || (Y == R.Bottom && X < R.Right);
    case slBlock: {
      if (Y < R.Top || Y > R.Bottom) {
        return false;
      }
      const TRect B = GetBlockSelRect(R);
      const TPoint P = TextToPixelPoint(TPoint{X, Y}, false);
      const bool XIn = P.X >= B.Left && (FOptions.Contains(eoReduceBlockSel) ? P.X < B.Right : P.X <= B.Right);
      return XIn && P.Y >= B.Top && P.Y <= B.Bottom;
    }
    case slNone: break;
  }
  return false;
}

// Bottom is the top of the last row, not its lower edge, so a caller that needs the full area must
// add a line height, as InvalidateSelection does.
TRect TCustomEasyEdit::GetBlockSelRect(TRect R) {
  const TPoint A = TextToPixelPoint(TPoint{R.Left, R.Top}, SelStartAtRowEnd);
  const TPoint B = TextToPixelPoint(TPoint{R.Right, R.Bottom}, SelEndAtRowEnd);
  TRect Out = Rect(A.X, A.Y, B.X, B.Y);
  if (Out.Left > Out.Right) {
    std::swap(Out.Left, Out.Right);
  }
  return Out;
}

// Returns false when the selection doesn't reach the line or, for pixels in wrapped text, the
// display row. Start and End may have been written even then, so the result must be checked before
// they are used. End is exclusive, and for a stream asked in columns it may be MaxInt.
bool TCustomEasyEdit::GetSelBounds(int Line, int Row, bool Pixels, int& Start, int& End) {
  // Without wrapping every line is one display row.
  (void)Row;
  const TRect& R = SelRect;
  if (SelType == slStream) {
    bool FromLeft = false;
    if (Line < R.Top || Line > R.Bottom) {
      return false;
    }
    if (R.Top < Line && Line < R.Bottom) {
      Start = 0;
      End = MaxInt;
      FromLeft = true;
    } else if (R.Top == R.Bottom) {
      Start = R.Left;
      End = R.Right;
    } else if (Line == R.Top) {
      Start = R.Left;
      End = MaxInt;
    } else {
      Start = 0;
      End = R.Right;
      FromLeft = true;
    }
    if (Pixels && FWordWrap) {
      // Row is the first column of the display row asked about. The corners' rows are found with their row-end
      // flags: a corner on a row boundary belongs to the end of the upper row or to the head of the lower one.
      const int I = FWrapList->IndexFromPoint(TPoint{Row, Line}, false);
      if (I >= 0) {
        const int StartRow = FWrapList->PointToWrapPoint(TPoint{R.Left, R.Top}, SelStartAtRowEnd).Y;
        const int EndRow = FWrapList->PointToWrapPoint(TPoint{R.Right, R.Bottom}, SelEndAtRowEnd).Y;
        if (I < StartRow || I > EndRow) {
          return false;
        }
        Start = I == StartRow ? TextToPixelPoint(TPoint{R.Left, R.Top}, SelStartAtRowEnd).X : SelRowLeft(Line);
        End = I == EndRow && R.Right != MaxInt ? TextToPixelPoint(TPoint{R.Right, R.Bottom}, SelEndAtRowEnd).X
                                               : SelRowRight(Line);
        return true;
      }
    }
    if (Pixels) {
      Start = FromLeft ? SelRowLeft(Line) : TextToPixelPoint(TPoint{Start, Line}, SelStartAtRowEnd).X;
      End = End == MaxInt ? SelRowRight(Line) : TextToPixelPoint(TPoint{End, Line}, SelEndAtRowEnd).X;
    }
    return true;
  }
  if (SelType == slBlock) {
    if (Line < R.Top || Line > R.Bottom) {
      return false;
    }
    // The block's edges are cells, the same on every line; on this line they fall at its own positions.
    TCustomEasyEditSource* Source = GetEditSource();
    const bool Reduce = FOptions.Contains(eoReduceBlockSel);
    const int LeftCell = Source->CellColumn(TPoint{R.Left, R.Top});
    // Unless the block is reduced, R.Right names the last character inside it, so that character's
    // length is added to reach its end: 5 becomes 6 for a length of 1, or 7 for a length of 2.
    const int RightEnd = Reduce ? R.Right : R.Right + Source->CharLengthAt(R.Bottom, R.Right);
    const int RightCell = Source->CellColumn(TPoint{RightEnd, R.Bottom});
    int L = TextToPixelPoint(TPoint{Source->PositionOfCell(Line, LeftCell, false), Line}, false).X;
    int Rt = TextToPixelPoint(TPoint{Source->PositionOfCell(Line, RightCell, true), Line}, false).X;
    if (L > Rt) {
      std::swap(L, Rt);
    }
    if (Pixels) {
      Start = L;
      End = Rt;
    } else {
      const int Y = TextToPixelPoint(TPoint{0, Line}, false).Y;
      Start = PixelToTextPoint(TPoint{L, Y}, false).X;
      End = PixelToTextPoint(TPoint{Rt, Y}, false).X;
    }
    return true;
  }
  return false;
}

void TCustomEasyEdit::InvalidateSelection(TRect R, TEasySelType Type) {
  if (Type == slNone || IsNullRect(R) || !HandleAllocated()) {
    return;
  }
  const int H = FPainter->GetDefaultLineHeight();
  const int W = FPainter->GetDefaultCharWidth();
  const int Width = ClientWidth();
  // Empty strips are dropped here, so callers needn't test for them. FALSE leaves the background
  // unerased before the repaint.
  auto Invalidate = [&](TRect Rc) {
    if (Rc.Right > Rc.Left && Rc.Bottom > Rc.Top) {
      InvalidateRect(Handle(), &Rc, FALSE);
    }
  };
  // A stream on one line of wrapped text may run over several of its rows.
  bool OneRow = R.Top == R.Bottom;
  if (OneRow && Type == slStream && FWordWrap) {
    OneRow = FWrapList->PointToWrapPoint(TPoint{R.Left, R.Top}, SelStartAtRowEnd).Y ==
             FWrapList->PointToWrapPoint(TPoint{R.Right, R.Bottom}, SelEndAtRowEnd).Y;
  }
  if (Type == slBlock || OneRow) {
    if (R.Left > R.Right) {
      std::swap(R.Left, R.Right);
    }
    TRect B = GetBlockSelRect(R);
    B.Bottom += H;
    // Widening an edge of MaxInt would overflow.
    if (B.Right != MaxInt) {
      B.Right += GetEditSource()->Utf8() ? 2 * W : W;  // the last character may be a wide one
    }
    Invalidate(B);
    return;
  }
  const TPoint Start = TextToPixelPoint(TPoint{R.Left, R.Top}, SelStartAtRowEnd);
  const TPoint End = TextToPixelPoint(TPoint{R.Right, R.Bottom}, SelEndAtRowEnd);
  // A stream over several rows is marked as up to three strips. With a line height of 16, a start
  // at Y 0 and an end at Y 48, the middle strip covers 16 to 48, the first row 0 to 16 and the
  // last 48 to 64. On adjacent rows there is no middle strip.
  if (End.Y > Start.Y + H) {
    Invalidate(Rect(GetLeftIndent(), Start.Y + H, Width, End.Y));
  }
  Invalidate(Rect(Start.X, Start.Y, Width, Start.Y + H));
  Invalidate(Rect(GetLeftIndent(), End.Y, End.X, End.Y + H));
}

void TCustomEasyEdit::SetSearchRect(const TRect& R) {
  if (SameRect(R, SearchRect)) {
    return;
  }
  InvalidateSelection(SearchRect, slStream);
  SearchRect = R;
  InvalidateSelection(SearchRect, slStream);
}

// ---- the selection as lines ----

Integer TEasySelStrings::GetCount() const {
  if (FEdit == nullptr || FEdit->SelType == slNone) {
    return 0;
  }
  return FEdit->SelRect.Bottom - FEdit->SelRect.Top + 1;
}

std::string TEasySelStrings::Get(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) {
    return {};
  }
  TCustomEasyEditSource* Source = FEdit->GetEditSource();
  TEasyStrings* Lines = Source->Strings();
  const TRect& R = FEdit->SelRect;
  const bool Tabs = Source->NeedTabs();
  // Selection columns count a kept tab at its full width, while the stored text holds it as one
  // character, so columns are mapped to stored positions before cutting.
  auto Real = [&](const std::string& S, int Column) {
    return Tabs && Column != MaxInt ? Source->TabStopList()->PosToRealPos(S, Column) : Column;
  };
  // Both ends are clamped, From first and To no lower than From, so a selection beyond the line's
  // end yields an empty string instead of making substr throw.
  auto Cut = [](const std::string& S, int From, int To) {
    From = std::clamp(From, 0, static_cast<int>(S.size()));
    To = std::clamp(To, From, static_cast<int>(S.size()));
    return S.substr(static_cast<std::size_t>(From), static_cast<std::size_t>(To - From));
  };
  if (FEdit->SelType == slStream) {
    const int Line = R.Top + Index;
    const std::string S = Lines->GetStr(Line);
    if (R.Top == R.Bottom) {
      std::string Part = Cut(S, Real(S, R.Left), Real(S, R.Right));
      // Only the part beyond the line's end is padded: a kept tab is one character of the text however wide.
      const int LineEnd = Source->GetRealPos(Line, static_cast<int>(S.size()));
      // On a line of 3 characters, a selection from 5 to 8 cuts nothing and gets 8 - 5 = 3 blanks;
      // one from 1 to 8 gets the 5 blanks beyond the end. Streams over several lines aren't
      // padded.
      if (R.Right > LineEnd) {
        Part.append(static_cast<std::size_t>(R.Right - std::max(R.Left, LineEnd)), ' ');
      }
      return Part;
    }
    if (Line == R.Top) {
      return Cut(S, Real(S, R.Left), static_cast<int>(S.size()));
    }
    if (Line == R.Bottom) {
      return Cut(S, 0, Real(S, R.Right));
    }
    return S;
  }
  const int Line = R.Top + Index;
  int Start = 0;
  int End = 0;
  // Bounds are asked for in columns of this line, since the block's cells can fall at other
  // positions here than on its corner lines.
  if (!FEdit->GetSelBounds(Line, Line, false, Start, End) || Start >= End) {
    return {};
  }
  const std::string S = Lines->GetStr(Line);
  std::string Part = Cut(S, Real(S, Start), Real(S, End));
  // Beyond the line's end the block is padded to its width in cells.
  const int LineEnd = Source->GetRealPos(Line, static_cast<int>(S.size()));
  if (End > LineEnd) {
    const int From = std::max(Start, LineEnd);
    const int Pad = Source->CellColumn(TPoint{End, Line}) - Source->CellColumn(TPoint{From, Line});
    Part.append(static_cast<std::size_t>(std::max(Pad, 0)), ' ');
  }
  return Part;
}

void TEasySelStrings::Clear() {
  // The list holds nothing of its own: clearing it deletes the selected text (not while the editor goes away).
  if (FEdit != nullptr && !FEdit->IsDestroying() && FEdit->SelType != slNone) {
    FEdit->DeleteBlock();
  }
}
