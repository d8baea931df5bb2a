// The edit source's caret: moves, jumps, tab-aware steps, indentation, trailing blanks and words.
#include "editor/Easyeditsource.h"
#include "editor/Easyutils.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The line as positions count it: tab-expanded when tabs are kept. Only the positions before Upto are read
// from the result: with no tab before it the stored line is returned as it stands, and is not searched further.
std::string_view PositionText(TEasyStrings* Strings, bool Tabs, int Line, std::string& Hold,
                              std::size_t Upto = std::string::npos) {
  if (Line < 0 || Line >= Strings->Count()) {
    return std::string_view();
  }
  const std::string& Raw = Strings->GetStrRef(Line);
  if (Tabs && Strings->TabBefore(Line, std::min(Raw.size(), Upto))) {
    Hold = Strings->Get(Line);
    return Hold;
  }
  return Raw;
}

// How far PositionText must be exact for a look at position X and the few bytes of its character around it.
std::size_t Near(int X) { return static_cast<std::size_t>(std::max(X, 0)) + 4; }

// Where the blanks at the end of a line begin (characters up to 32 but the embedded-object mark 1): its length
// when it has none.
std::size_t TrailStart(std::string_view Line) {
  std::size_t Kept = Line.size();
  while (Kept > 0) {
    const unsigned char C = static_cast<unsigned char>(Line[Kept - 1]);
    if (C > 32 || C == 1) {
      break;
    }
    --Kept;
  }
  return Kept;
}

// The characters of the stored line (0 for no line).
int StoredLength(TEasyStrings* Strings, int Line) {
  return static_cast<int>(Strings->GetStrView(Line).size());
}

// The positions around X of the line as positions count it, for a look at the few bytes of the character there:
// the stored line when no tab comes before them (Base 0), else its expanded positions from Base on, made from
// what earlier walks through the line found instead of from the whole line expanded.
std::string_view PositionsNear(TEasyStrings* Strings, TTabStopList* Tabs, bool KeepsTabs, int Line, int X,
                               std::string& Hold, int& Base) {
  Base = 0;
  if (Line < 0 || Line >= Strings->Count()) {
    return std::string_view();
  }
  const std::string& Raw = Strings->GetStrRef(Line);
  if (!KeepsTabs || !Strings->TabBefore(Line, std::min(Raw.size(), Near(X) + 4))) {
    return Raw;
  }
  Base = std::max(X - 8, 0);
  Tabs->LinePart(*Strings, Line, Base, std::max(X, 0) + 8, Hold);
  return Hold;
}

}  // namespace

int TCustomEasyEditSource::LineLength(int Line) {
  if (Line < 0 || Line >= FStrings->Count()) {
    return 0;
  }
  // Read in place: a line still packed is not given its record, so that a walk over every line (the widest line
  // of a large document just loaded) costs no allocation per line.
  const std::string_view Raw = FStrings->GetStrView(Line);
  const int Size = static_cast<int>(Raw.size());
  if (!NeedTabs() || !FStrings->MayHoldTab(Line)) {
    return Size;
  }
  // A long line is measured from what earlier walks through it found, which an edit keeps up to the first byte it
  // changed: measuring it after each edit near its end (a Replace All, its undo) walks from there, not its start.
  return Raw.size() >= TTabStopList::KeepWalksFrom ? FTabs->LineRealPosToPos(*FStrings, Line, Size)
                                                   : FTabs->RealPosToPos(Raw, Size);
}

void TCustomEasyEditSource::Navigate(int DX, int DY) {
  if (FUpdateCount == 0) {
    OldPosition = CurrentPosition;
  }
  const int X = CurrentPosition.X;
  const int Y = CurrentPosition.Y;
  if (X + DX < 0) {
    DX = -X;
  }
  if (Y + DY < 0) {
    DY = -Y;
  }
  if (!(FOptions.Contains(srBeyondEof) && !FUsePages)) {
    const int Last = std::max(FStrings->Count() - 1, 0);
    if (Y + DY > Last) {
      DY = Last - Y;
    }
  }
  const int Target = Y + DY;
  if (FUtf8 && DX == 0 && DY != 0 && !Replaying() && !Jumping) {
    // A move up or down keeps the caret's cell: in UTF-8 lines the same cell may be another byte offset. A jump
    // goes to the position it names, which may lie at the caret's column on another line.
    DX = PositionOfCell(Target, CellColumn(CurrentPosition), false) - X;
  }
  // A line is at least as long in positions as in characters: it is measured only for a move past those.
  const int Length = X + DX > StoredLength(FStrings.get(), Target) ? LineLength(Target) : X + DX;
  if (X + DX > Length) {
    if (FOptions.Contains(srBeyondEol)) {
      // The editors may correct the move (a word-wrapping editor does).
      TEasySourceNotification N{oprNavigate, 0, TPoint{DX, DY}};
      FNotifiers->SendNotification(this, reinterpret_cast<NativeInt>(&N));
      DX = N.Position.X;
      DY = N.Position.Y;
    } else if (!Replaying()) {
      DX = std::max(Length - X, -X);
    }
  }
  if (FUtf8 && !Replaying() && X + DX > 0) {
    // In UTF-8 text the caret stands only on a character's start (or in the space after the line's end).
    std::string Hold;
    int Base = 0;
    const std::string_view S = PositionsNear(FStrings.get(), FTabs.get(), NeedTabs(), Target, X + DX, Hold, Base);
    DX = Base + Utf8CharStart(S, X + DX - Base) - X;
  }
  if (FOptions.Contains(srAlwaysOnTabs) && NeedTabs() && Target >= 0 && Target < FStrings->Count()) {
    int InTab = 0;
    int Width = 0;
    FTabs->PosToRealPos(FStrings->GetStrRef(Target), X + DX, InTab, Width);
    if (InTab > 0) {
      DX = InTab > (Width + 1) / 2 ? DX + Width - InTab + 1 : DX - InTab;
    }
  }
  if (DX == 0 && DY == 0) {
    return;
  }
  Bracket(oprNavigate, [&] {
    if (DY != 0) {
      // Only the blanks an edit left at the end of the line being left go, and as an undoable step, so that an
      // undo gives back every byte. A line merely passed over keeps what it holds.
      if (FCaretLineChanged && !Replaying()) {
        RemoveTrailSpaces(true);
      }
      FCaretLineChanged = false;
    }
    CurrentPosition.X += DX;
    CurrentPosition.Y += DY;
    if (FOptions.Contains(srAllowUndo) &&
        !(FOptions.Contains(srUndoOnlyChanges) && FUpdateOperation != oprInsert)) {
      AddUndoRecord(oprNavigate, PackMove(DX, DY));
    }
    const int Line = CurrentPosition.Y;
    if (Jumping && Line < FStrings->Count() && FStrings->GetItem(Line)->NotShown) {
      FStrings->ExpandPrev(Line);
    }
  });
}

void TCustomEasyEditSource::JumpTo(int X, int Y) {
  const bool Old = Jumping;
  Jumping = true;
  TScopeGuard Restore([this, Old] { Jumping = Old; });
  Navigate(X - CurrentPosition.X, Y - CurrentPosition.Y);
}

int TCustomEasyEditSource::CharLengthAt(int Line, int X) {
  if (!FUtf8) {
    return 1;
  }
  std::string Hold;
  int Base = 0;
  const std::string_view S = PositionsNear(FStrings.get(), FTabs.get(), NeedTabs(), Line, X, Hold, Base);
  if (X < Base || X - Base >= static_cast<int>(S.size())) {
    return 1;
  }
  return static_cast<int>(Utf8NextCharEnd(S, static_cast<std::size_t>(X - Base))) - (X - Base);
}

int TCustomEasyEditSource::CharLengthBefore(int Line, int X) {
  if (!FUtf8) {
    return 1;
  }
  std::string Hold;
  int Base = 0;
  const std::string_view S = PositionsNear(FStrings.get(), FTabs.get(), NeedTabs(), Line, X, Hold, Base);
  if (X <= Base || X - Base > static_cast<int>(S.size())) {
    return 1;
  }
  return X - Base - static_cast<int>(Utf8PrevCharStart(S, static_cast<std::size_t>(X - Base)));
}

int TCustomEasyEditSource::CharColumn(const TPoint& P) {
  if (P.X <= 0 || P.Y < 0 || P.Y >= FStrings->Count()) {
    return P.X;
  }
  const std::string& Raw = FStrings->GetStrRef(P.Y);
  // A tab is one character of the line however many columns it takes on screen. A long line's walk starts where an
  // earlier one (the caret's, the painter's) found its way, not at the line's start.
  const int Index = NeedTabs() ? FTabs->LinePosToRealPos(*FStrings, P.Y, P.X) : P.X;
  if (!FUtf8 || Index <= 0) {
    return Index;
  }
  return static_cast<int>(Utf8CharOfByte(Raw, static_cast<std::size_t>(Index)));
}

int TCustomEasyEditSource::PositionOfCharColumn(int Line, int Column) {
  if (Column <= 0 || Line < 0 || Line >= FStrings->Count()) {
    return Column;
  }
  const int Index =
      FUtf8 ? static_cast<int>(Utf8ByteOfChar(FStrings->GetStrRef(Line), static_cast<std::size_t>(Column))) : Column;
  return GetRealPos(Line, Index);
}

int TCustomEasyEditSource::CellColumn(const TPoint& P) {
  if (!FUtf8 || P.X <= 0) {
    return P.X;
  }
  if (NeedTabs() && P.Y >= 0 && P.Y < FStrings->Count() &&
      FStrings->TabBefore(P.Y, std::min(FStrings->GetStrRef(P.Y).size(), Near(P.X)))) {
    return FTabs->LineCellsBefore(*FStrings, P.Y, P.X);
  }
  std::string Hold;
  return Utf8Cells(PositionText(FStrings.get(), NeedTabs(), P.Y, Hold, Near(P.X)), 0, P.X);
}

int TCustomEasyEditSource::PositionOfCell(int Line, int Cell, bool RoundUp) {
  if (!FUtf8 || Cell <= 0) {
    return Cell;
  }
  if (Line < 0 || Line >= FStrings->Count()) {
    return Utf8ByteAtCell(std::string_view(), 0, Cell, RoundUp);
  }
  // Found in the stored line first: the answer stands when no tab comes before the place found.
  const std::string& Raw = FStrings->GetStrRef(Line);
  const int Found = Utf8ByteAtCell(Raw, 0, Cell, RoundUp);
  if (NeedTabs() && FStrings->TabBefore(Line, std::min(Raw.size(), Near(Found)))) {
    return FTabs->LinePosOfCell(*FStrings, Line, Cell, RoundUp);
  }
  return Found;
}

void TCustomEasyEditSource::SetUtf8(bool Value) {
  if (Value == FUtf8) {
    return;
  }
  Bracket(oprOther, [&] {
    FUtf8 = Value;
    FTabs->SetUtf8(Value);
    State.Include(csParserChanged);
    if (FUtf8) {
      std::string Hold;
      const std::string_view S =
          PositionText(FStrings.get(), NeedTabs(), CurrentPosition.Y, Hold, Near(CurrentPosition.X));
      CurrentPosition.X = Utf8CharStart(S, CurrentPosition.X);
    }
  });
}

void TCustomEasyEditSource::MoveLeft() {
  const int X = CurrentPosition.X;
  const int Y = CurrentPosition.Y;
  if (NeedTabs() && (!FOptions.Contains(srCursorThroughTabs) || FOptions.Contains(srAlwaysOnTabs)) && X > 0) {
    int InTab = 0;
    int Width = 0;
    FTabs->PosToRealPos(FStrings->GetStrRef(Y), X - 1, InTab, Width);
    if (InTab > 0) {
      Navigate(-InTab - 1, 0);
      return;
    }
  }
  if (X > 0 || !FOptions.Contains(srMoveUpAtLineBegin)) {
    Navigate(-CharLengthBefore(Y, X), 0);
  } else if (Y > 0) {
    JumpTo(LineLength(Y - 1), Y - 1);
  }
}

void TCustomEasyEditSource::MoveRightEx(bool Force) {
  const int X = CurrentPosition.X;
  const int Y = CurrentPosition.Y;
  if (NeedTabs() && (Force || !FOptions.Contains(srCursorThroughTabs) || FOptions.Contains(srAlwaysOnTabs))) {
    int InTab = 0;
    int Width = 0;
    FTabs->PosToRealPos(FStrings->GetStrRef(Y), X + 1, InTab, Width);
    if (InTab > 0) {
      Navigate(Width - InTab + 2, 0);
      return;
    }
  }
  if (FOptions.Contains(srMoveDownAtLineEnd) && X >= StoredLength(FStrings.get(), Y) && X >= LineLength(Y)) {
    if (Y < FStrings->Count() - 1 || FOptions.Contains(srBeyondEof)) {
      JumpTo(0, Y + 1);
    }
    return;
  }
  Navigate(CharLengthAt(Y, X), 0);
}

int TCustomEasyEditSource::GetPrevIndent() {
  const int X = CurrentPosition.X;
  int Y = CurrentPosition.Y;
  if (Y <= 0) {
    return 0;
  }
  std::string Line;
  for (--Y; Y >= 0; --Y) {
    Line = FStrings->Get(Y);
    if (Y == 0) {
      break;
    }
    const int First = GetFirstValidChar(Line);
    if (First <= static_cast<int>(Line.size()) && First <= X) {
      break;
    }
  }
  if (Line.empty()) {
    return 0;
  }
  int I = std::min(X, static_cast<int>(Line.size()));  // 1-based index of the character before the caret
  while (I > 0 && Line[static_cast<std::size_t>(I - 1)] == ' ') {
    --I;
  }
  while (I > 0 && Line[static_cast<std::size_t>(I - 1)] != ' ') {
    --I;
  }
  return std::max(I, 0);
}

void TCustomEasyEditSource::DeleteLeft() {
  const int Y = CurrentPosition.Y;
  if (FOptions.Contains(srBackUnindents) && Y < FStrings->Count()) {
    const std::string Line = FStrings->Get(Y);
    const int First = GetFirstValidChar(Line) - 1;  // 0-based column of the first non-blank
    if (First < static_cast<int>(Line.size()) && CurrentPosition.X == First && First > 0) {
      const int P = GetPrevIndent();
      JumpTo(P, Y);
      DeleteString(First - P);
      if (NeedTabs()) {
        const int Now = GetFirstValidChar(FStrings->Get(Y)) - 1;
        if (Now < P) {
          JumpTo(Now, Y);
          InsertString(std::string(static_cast<std::size_t>(P - Now), ' '));
        }
      }
      JumpTo(P, Y);
      return;
    }
  }
  MoveLeft();
  DeleteString(CharLengthAt(CurrentPosition.Y, CurrentPosition.X));
}

void TCustomEasyEditSource::AutoIndentLine(bool Insert, int Column) {
  if (!FOptions.Contains(srAutoIndent)) {
    return;
  }
  if (Insert && Column > 0) {
    std::string Indent;
    if (NeedTabs() && FOptions.Contains(srOptimalFill)) {
      int At = 0;
      while (FTabs->Get(At) <= Column) {
        Indent += '\t';
        At = FTabs->Get(At);
      }
      Indent.append(static_cast<std::size_t>(Column - At), ' ');
    } else {
      Indent.assign(static_cast<std::size_t>(Column), ' ');
    }
    InsertString(Indent);
  }
  JumpTo(Column, CurrentPosition.Y);
}

void TCustomEasyEditSource::NoteLineEdit(int Y, std::size_t Touched, TLineEditKind Kind) {
  if (Replaying() || Y != CurrentPosition.Y || Y < 0 || Y >= FStrings->Count()) {
    return;
  }
  if (FUpdateOperation != oprOther) {
    FCaretLineChanged = true;
    return;
  }
  // A replacement deletes its match and then inserts: a deletion counts only inside the blanks, so that a match
  // replaced right before them leaves them as they were.
  const std::string_view Line = FStrings->GetStrView(Y);
  const std::size_t Kept = TrailStart(Line);
  if (Kept < Line.size() && (Kind == TLineEditKind::Inserted ? Touched >= Kept : Touched > Kept)) {
    FCaretLineChanged = true;
  }
}

bool TCustomEasyEditSource::RemoveTrailSpaces(bool Undoable) {
  const int Y = CurrentPosition.Y;
  if (FOptions.Contains(srLeaveTrailSpaces) || Y < 0 || Y >= FStrings->Count()) {
    return false;
  }
  // Only the line's end is read: a long line is not copied to find that it has nothing to remove.
  const std::string_view View = FStrings->GetStrView(Y);
  const std::size_t Kept = TrailStart(View);
  if (Kept == View.size()) {
    return false;
  }
  Bracket(oprDelete, [&] {
    const TEasySourceOptions Saved = FOptions;
    FOptions.Include(srBeyondEol);
    {
      TScopeGuard Restore([this, &Saved] { FOptions = Saved; });
      if (Undoable) {
        const int X = CurrentPosition.X;
        const int From = GetRealPos(Y, static_cast<int>(Kept));
        JumpTo(From, Y);
        DeleteString(LineLength(Y) - From);
        JumpTo(X, Y);
      } else {
        InternalEdit([&] {
          std::string Trimmed = FStrings->GetStr(Y);
          Trimmed.resize(Kept);
          TEasyStringItem* Item = FStrings->GetItem(Y);
          TEasyStyleCodes Styles = Item->Styles;
          FStrings->Put(Y, Trimmed);
          if (Styles.Count() >= Trimmed.size()) {
            Styles.Resize(Trimmed.size());
            FStrings->GetItem(Y)->Styles = std::move(Styles);
          }
        });
      }
      NeedUpdate(Y);
      LinesUpdated(0, INT_MAX, Y, Y, true);
    }
  });
  return true;
}

bool TCustomEasyEditSource::OutOfText() const { return CurrentPosition.Y >= FStrings->Count(); }

TPoint TCustomEasyEditSource::GetCharacterPos() {
  TPoint P = CurrentPosition;
  if (NeedTabs() && P.Y >= 0 && P.Y < FStrings->Count()) {
    P.X = FTabs->LinePosToRealPos(*FStrings, P.Y, P.X);
  }
  return P;
}

int TCustomEasyEditSource::GetRealPos(int Line, int Index) {
  if (!NeedTabs() || Line < 0 || Line >= FStrings->Count()) {
    return Index;
  }
  return FTabs->LineRealPosToPos(*FStrings, Line, Index);
}

bool TCustomEasyEditSource::IsDelimiter(const std::string& Text, int Index) const {
  if (Index < 1 || Index > static_cast<int>(Text.size())) {
    return false;
  }
  const char C = Text[static_cast<std::size_t>(Index - 1)];
  if (!FUtf8 || static_cast<unsigned char>(C) < 0x80) {
    return InCharSet(C, Delimiters);
  }
  // Every byte of a UTF-8 character is what the character is: a delimiter when its 1252 form is one.
  std::size_t Len = 1;
  const int Start = Utf8CharStart(Text, Index - 1);
  const char32_t Code = Utf8CodePointAt(Text, static_cast<std::size_t>(Start), Len);
  const int B = Len == 1 ? static_cast<unsigned char>(Text[static_cast<std::size_t>(Start)]) : UnicodeToCp1252(Code);
  return B >= 0 && InCharSet(static_cast<char>(B), Delimiters);
}

void TCustomEasyEditSource::GetWord(const TPoint& Position, int& Start, int& End, TEasyWordSelection Type) {
  Start = 0;
  End = 0;
  const std::string S = FStrings->Get(Position.Y);
  const int Len = static_cast<int>(S.size());
  if (Len == 0) {
    return;
  }
  auto At = [&](int I) { return S[static_cast<std::size_t>(I - 1)]; };
  auto Delim = [&](int I) { return IsDelimiter(S, I); };
  int I = std::min(Position.X + 1, Len);
  while (I >= 1 && Delim(I)) {
    --I;
  }
  if (I >= 1 && At(I) != '\x01') {
    while (I > 1 && !Delim(I - 1) && At(I - 1) != '\x01') {
      --I;
    }
  }
  if (I < 1) {
    I = 1;
  }
  while (I <= Len && Delim(I)) {
    ++I;
  }
  if (I > Len) {
    return;
  }
  Start = I;
  if (At(I) != '\x01') {
    while (I < Len && !Delim(I + 1) && At(I + 1) != '\x01') {
      ++I;
    }
  }
  if (Type == wsWordAndSpace) {
    if (I < Len && At(I + 1) == ' ') {
      ++I;
    }
  } else if (Type == wsToNextWord) {
    while (I < Len && Delim(I + 1)) {
      ++I;
    }
  }
  End = I;
}

std::string TCustomEasyEditSource::GetTextAt(const TPoint& Position, bool OnlyOnWord) {
  if (OnlyOnWord) {
    const std::string S = FStrings->Get(Position.Y);
    if (Position.X < 0 || Position.X >= static_cast<int>(S.size()) || IsDelimiter(S, Position.X + 1)) {
      return std::string();
    }
  }
  int Start = 0;
  int End = 0;
  GetWord(Position, Start, End, wsWord);
  if (Start == 0) {
    return std::string();
  }
  return FStrings->Get(Position.Y).substr(static_cast<std::size_t>(Start - 1), static_cast<std::size_t>(End - Start + 1));
}
