// The memo source's selection: its kinds and bounds, marking by caret moves, the clipboard, pasting line lists
// as stream or column text, block deletion, moving and transforming commands.
#include "codeeditor/Dcstring.h"

#include "platform/classes/StringList.h"
#include "platform/graphics/Clipbrd.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextCase.h"
#include "platform/win/Clipboard.h"

#include <algorithm>

namespace Dcstring {

// Keeps a selection as two positions and a kind, and runs copying, pasting, deleting and
// transforming on it. A stream end column is exclusive, while a column block's right column is
// inclusive, so widths differ by one between the kinds. Editing commands first take what they need
// from the selection, because FSelectionStrings is a live view of the memo text, then delete, then
// insert through PasteBlockFromStringsEx, which marks what it inserted. Changes are wrapped in
// InUpdate with a reason code. ClipSelType is shared by all sources and says whether the last copy
// was a column block.
Integer TCustomMemoSource::ClipSelType = 0;

namespace {
// Keeps a flag set for the lifetime of the guard.
class TFlagGuard {
public:
  explicit TFlagGuard(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
  // Puts back the value found at construction rather than false, so a guard nested inside another
  // leaves the outer one's flag set.
  ~TFlagGuard() { FFlag = FOld; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
  bool& FFlag;
  bool FOld;
};

// The colour bytes (one per text byte) of a selected line that a block command turned from Old into New, when the
// two differ in length. Colours are formatting, not text: a command that changes characters one for one (a case
// change that lengthens or shortens some of them, as "ß" to "SS") gives each new character its old one's colour;
// any other keeps the colours of the unchanged start and end, stretches or cuts those of the changed middle, and gives
// what it inserted the colour of its neighbour.
std::string ColoursAfter(TCustomMemoSource* Source, const TStrFunc& StrFunc, const std::string& Old,
                         const std::string& New, const std::string& Colour) {
  // The encoding is decided once for the whole line. Deciding it for each piece could split a
  // multi-byte character, which must reach StrFunc complete.
  const bool Utf8 = ResolveTextEncoding(Old, TTextEncoding::Detect) == TTextEncoding::Utf8;
  std::string Mapped;
  std::string Result;
  for (std::size_t I = 0; I < Old.size();) {
    const std::size_t Len = Utf8 ? std::max<std::size_t>(Utf8SequenceLength(Old, I), 1) : 1;
    const std::string Piece = StrFunc(Source, Old.substr(I, Len));
    Mapped += Piece;
    Result.append(Piece.size(), I < Colour.size() ? Colour[I] : '\0');
    I += Len;
  }
  // Piecewise results that add up to the real result prove that the command works character by
  // character, so the colours collected on the way fit. In a single-byte text "aß" with colours 1
  // and 2 becoming "ASS", the result is 1, 2, 2.
  if (Mapped == New) {
    return Result;
  }
  std::size_t Head = 0;
  while (Head < Old.size() && Head < New.size() && Old[Head] == New[Head]) {
    ++Head;
  }
  std::size_t Tail = 0;
  // Tail is limited to what Head left over, so the two never overlap. For "aa" turned into "aaa",
  // Head is 2 and Tail stays 0, which leaves an old middle of 0 and a new middle of 1.
  while (Tail < Old.size() - Head && Tail < New.size() - Head &&
         Old[Old.size() - 1 - Tail] == New[New.size() - 1 - Tail]) {
    ++Tail;
  }
  const auto ColourAt = [&Colour](std::size_t I) { return I < Colour.size() ? Colour[I] : '\0'; };
  Result.assign(Colour, 0, std::min(Head, Colour.size()));
  Result.resize(Head, '\0');
  const std::size_t OldMiddle = Old.size() - Head - Tail;
  const std::size_t NewMiddle = New.size() - Head - Tail;
  for (std::size_t I = 0; I < NewMiddle; ++I) {
    if (OldMiddle > 0) {
      // Beyond the old middle its last colour repeats: with 2 old and 4 new bytes the offsets read
      // are 0, 1, 1, 1. A shorter new middle simply stops early.
      Result += ColourAt(Head + std::min(I, OldMiddle - 1));
    } else {
      // Nothing was replaced, only inserted, so the byte before gives the colour. An insertion at
      // the very start has none before it and takes the colour of the byte that follows.
      Result += Head > 0 ? ColourAt(Head - 1) : ColourAt(Head);
    }
  }
  for (std::size_t I = Old.size() - Tail; I < Old.size(); ++I) {
    Result += ColourAt(I);
  }
  return Result;
}
}  // namespace

// ---- selection state ----

void TCustomMemoSource::CheckSelectionType(TSelectionType& SelType) {
  if (SelType == stNotSelected) {
    return;
  }
  switch (FBlockOption) {
    case bkStreamSel: SelType = stStreamSel; break;
    case bkBlockSel: SelType = stBlockSel; break;
    case bkNone: SelType = stNotSelected; break;
    case bkBoth: break;
  }
  if (OnGetSelectionType) {
    OnGetSelectionType(this, SelType);
  }
}

void TCustomMemoSource::SetSelectionType(TSelectionType T) {
  if (T == FSelectionType) {
    return;
  }
  InUpdate(this, Reason::SetSelType, [&] {
    CheckSelectionType(T);
    FSelectionType = T;
  });
}

void TCustomMemoSource::SetBlockOption(TBlockOption V) {
  if (V == FBlockOption) {
    return;
  }
  // The option must be stored before SetSelectionType is called, since CheckSelectionType reads
  // it. With the old bkStreamSel still in place, a request for stBlockSel would be turned straight
  // back into a stream.
  FBlockOption = V;
  if (V == bkBlockSel && FSelectionType == stStreamSel) {
    SetSelectionType(stBlockSel);
  } else if (V == bkStreamSel && FSelectionType == stBlockSel) {
    SetSelectionType(stStreamSel);
  } else if (V == bkNone && FSelectionType != stNotSelected) {
    // Assigned directly instead of through SetSelectionType, so the selection goes without asking
    // the OnGetSelectionType handler.
    InUpdate(this, Reason::SetSelType, [&] { FSelectionType = stNotSelected; });
  }
}

void TCustomMemoSource::SetSelectionRect(const TRect& R) {
  InUpdate(this, Reason::SelRect, [&] {
    FBlockBegin->SetPosition(R.Left, R.Top);
    FBlockEnd->SetPosition(R.Right, R.Bottom);
  });
}

TRect TCustomMemoSource::GetSelectionRect() const {
  return TRect{FBlockBegin->CharPos, FBlockBegin->LinePos, FBlockEnd->CharPos, FBlockEnd->LinePos};
}

// Takes the kind as given: neither the block option nor the OnGetSelectionType handler is
// consulted, and the ends are not put in order. The caller must pass a start that does not lie
// after the end.
void TCustomMemoSource::SetSelection(TSelectionType Type, Integer StartChar, Integer StartLine, Integer EndChar,
                                     Integer EndLine) {
  InUpdate(this, Reason::SetSelection, [&] {
    FSelectionType = Type;
    FBlockBegin->SetPosition(StartChar, StartLine);
    FBlockEnd->SetPosition(EndChar, EndLine);
  });
}

// Equal columns mean different things for the two kinds. Left 4 and Right 4 on one line is an
// empty stream, but a column block one column wide. The kind is a parameter, so the stored bounds
// can be tested as either.
bool TCustomMemoSource::IsBlockEmpty(TSelectionType Type) const {
  const TRect R = GetSelectionRect();
  if (Type == stStreamSel) {
    return R.Bottom < R.Top || (R.Top == R.Bottom && R.Left >= R.Right);
  }
  if (Type == stBlockSel) {
    return R.Bottom < R.Top || R.Right < R.Left;
  }
  return true;
}

// Tells whether the caret sits where a selection can be extended: at either end of a stream, or at
// any of the four corners of a column block. Without a selection it returns true, so UnivMarkWith
// tests the kind first.
bool TCustomMemoSource::IsValidBlockPos(Integer Col, Integer Line) const {
  const TRect R = GetSelectionRect();
  if (FSelectionType == stStreamSel) {
    return (Col == R.Left && Line == R.Top) || (Col == R.Right && Line == R.Bottom);
  }
  if (FSelectionType == stBlockSel) {
    return (Line == R.Top || Line == R.Bottom) && (Col == R.Left || Col == R.Right);
  }
  return true;
}

// Gives the selected columns of one line as a half-open range. A block over columns 2 to 4 yields
// 2 and 5. A stream line that is not the last runs to MaxInt, which also covers the area beyond
// its text. An unselected line yields 0 and 0, which contains no column.
void TCustomMemoSource::SelectionBounds(Integer Line, Integer& StartCol, Integer& EndCol) const {
  StartCol = 0;
  EndCol = 0;
  const TRect R = GetSelectionRect();
  if (FSelectionType == stNotSelected || Line < R.Top || Line > R.Bottom) {
    return;
  }
  if (FSelectionType == stBlockSel) {
    StartCol = R.Left;
    EndCol = R.Right + 1;
    return;
  }
  StartCol = Line == R.Top ? R.Left : 0;
  EndCol = Line == R.Bottom ? R.Right : MaxInt;
}

bool TCustomMemoSource::IsPosInBlock(Integer Col, Integer Line) const {
  Integer S = 0;
  Integer E = 0;
  SelectionBounds(Line, S, E);
  return Col >= S && Col < E;
}

TPoint TCustomMemoSource::PointToSelPoint(const TPoint& P) const {
  const TRect R = GetSelectionRect();
  if (FSelectionType == stStreamSel) {
    return {P.Y == R.Top ? P.X - R.Left : P.X, P.Y - R.Top};
  }
  if (FSelectionType == stBlockSel) {
    return {P.X - R.Left, P.Y - R.Top};
  }
  return P;
}

TPoint TCustomMemoSource::SelPointToPoint(const TPoint& P) const {
  const TRect R = GetSelectionRect();
  if (FSelectionType == stStreamSel) {
    return {P.Y == 0 ? P.X + R.Left : P.X, P.Y + R.Top};
  }
  if (FSelectionType == stBlockSel) {
    return {P.X + R.Left, P.Y + R.Top};
  }
  return P;
}

bool TCustomMemoSource::CanPaste() { return Clipboard()->HasFormat(CF_TEXT); }

// ---- marking ----

void TCustomMemoSource::UnivMark(TSelectionType SelType, TMemoProc MoveProc) {
  UnivMarkWith(SelType, MoveProc != nullptr ? std::function<void()>([this, MoveProc] { (this->*MoveProc)(); })
                                            : std::function<void()>());
}

// Runs a caret move and makes the selection follow it. If the caret was on an end or corner of the
// selection, that end moves along; otherwise a new selection is started from the old caret
// position. The old caret and bounds are read before the move, because they decide which end is
// dragged.
void TCustomMemoSource::UnivMarkWith(TSelectionType SelType, const std::function<void()>& MoveProc) {
  InUpdate(this, Reason::ExtendSelection, [&] {
    CheckSelectionType(SelType);
    const Integer C0 = GetCurChar();
    const Integer L0 = GetCurLine();
    TRect R = GetSelectionRect();
    {
      // Held only while the caret moves, and released by the guard even if MoveProc throws. The
      // new bounds are written after the release.
      ++SelectionLock;
      const TScopeGuard Unlock([this] { --SelectionLock; });
      if (FSelectionType != stNotSelected && IsValidBlockPos(C0, L0)) {
        if (MoveProc) {
          MoveProc();
        }
        const Integer C1 = GetCurChar();
        const Integer L1 = GetCurLine();
        if (FSelectionType == stBlockSel) {
          // A block with equal columns cannot tell from the old caret which edge is being dragged,
          // so the direction of the move decides. Otherwise the edge the caret stood on moves:
          // with columns 4 to 7 and the caret at 7, a move to 9 gives 4 to 9. Rows follow the same
          // rule below.
          if (R.Left == R.Right) {
            (R.Left < C1 ? R.Right : R.Left) = C1;
          } else {
            (R.Left < C0 ? R.Right : R.Left) = C1;
          }
          if (R.Top == R.Bottom) {
            (R.Top < L1 ? R.Bottom : R.Top) = L1;
          } else {
            (R.Top < L0 ? R.Bottom : R.Top) = L1;
          }
          if (R.Left > R.Right) {
            std::swap(R.Left, R.Right);
          }
          if (R.Top > R.Bottom) {
            std::swap(R.Top, R.Bottom);
          }
        } else {
          if (C0 == R.Left && L0 == R.Top) {
            R.Left = C1;
            R.Top = L1;
          } else {
            R.Right = C1;
            R.Bottom = L1;
          }
          // The dragged end passed the fixed one, so they change roles. A stream from 5 to 9 with
          // the caret at 9 moved to 2 becomes 5 to 2, then 2 to 5.
          if (R.Bottom < R.Top || (R.Bottom == R.Top && R.Right < R.Left)) {
            std::swap(R.Left, R.Right);
            std::swap(R.Top, R.Bottom);
          }
        }
      } else {
        R = TRect{C0, L0, C0, L0};
        if (MoveProc) {
          MoveProc();
        }
        const Integer C1 = GetCurChar();
        const Integer L1 = GetCurLine();
        if (L1 == L0) {
          (C1 >= C0 ? R.Right : R.Left) = C1;
        } else if (L1 < L0) {
          R.Left = C1;
          R.Top = L1;
        } else {
          R.Right = C1;
          R.Bottom = L1;
        }
        // A new column block can run down and to the left, for instance from column 8 to column 3.
        // Its columns then need sorting, whereas a stream's ends are already in text order and
        // must keep their own columns.
        if (SelType == stBlockSel) {
          if (R.Left > R.Right) {
            std::swap(R.Left, R.Right);
          }
        }
      }
    }
    FBlockBegin->SetPosition(R.Left, R.Top);
    FBlockEnd->SetPosition(R.Right, R.Bottom);
    FSelectionType = SelType;
  });
}

// Moves only the begin to the caret and leaves the end where it was. No swap is made, so a begin
// set on a line below the end gives a selection that IsBlockEmpty reports as empty. An existing
// selection keeps its kind.
void TCustomMemoSource::MarkBlockBegin() {
  InUpdate(this, Reason::MarkBlockBegin, [&] {
    FBlockBegin->Assign(FCaretPos);
    if (FSelectionType == stNotSelected) {
      TSelectionType T = stStreamSel;
      CheckSelectionType(T);
      FSelectionType = T;
    }
  });
}

void TCustomMemoSource::MarkBlockEnd() {
  InUpdate(this, Reason::MarkBlockEnd, [&] {
    FBlockEnd->Assign(FCaretPos);
    if (FSelectionType == stNotSelected) {
      TSelectionType T = stStreamSel;
      CheckSelectionType(T);
      FSelectionType = T;
    }
  });
}

// Only the kind changes, not the bounds, so the right column becomes inclusive: a one-line stream
// from 3 to 6 covers three columns, and four as a block.
void TCustomMemoSource::SetBlockAsColBlock() {
  if (FSelectionType == stStreamSel) {
    InUpdate(this, Reason::ToColumnBlock, [&] { FSelectionType = stBlockSel; });
  }
}

void TCustomMemoSource::SetBlockAsLineBlock() {
  if (FSelectionType == stBlockSel) {
    InUpdate(this, Reason::ToStreamBlock, [&] { FSelectionType = stStreamSel; });
  }
}

void TCustomMemoSource::SelectAll() {
  if (FBlockOption == bkNone) {
    return;
  }
  ++SelectionLock;
  const TScopeGuard Unlock([this] { --SelectionLock; });
  InUpdate(this, Reason::SelectAll, [&] {
    FSelectionType = stNotSelected;
    // The bounds are taken from the caret after each jump, so the caret ends up at the end of the
    // text.
    JumpToFileBegin();
    FBlockBegin->Assign(FCaretPos);
    {
      const bool Keep = KeepTrailingBlanks;
      KeepTrailingBlanks = true;  // the whole last line, blanks included
      const TScopeGuard RestoreKeep([this, Keep] { KeepTrailingBlanks = Keep; });
      JumpToFileEnd();
    }
    FBlockEnd->Assign(FCaretPos);
    TSelectionType T = stStreamSel;
    CheckSelectionType(T);
    FSelectionType = T;
  });
}

void TCustomMemoSource::MarkLine() {
  InUpdate(this, Reason::MarkLine, [&] {
    const Integer L = GetCurLine();
    FBlockBegin->SetPosition(0, L);
    // Ending at column 0 of the next line takes in the line break. FSelectionStrings therefore
    // lists two lines for it, the text and an empty one.
    FBlockEnd->SetPosition(0, L + 1);
    FSelectionType = stStreamSel;
  });
}

void TCustomMemoSource::MarkWordWithType(TWordSelectionType Type) {
  InUpdate(this, Reason::MarkWord, [&] {
    FSelectionType = stNotSelected;
    Integer E = 0;
    Integer S = 0;
    if (WordBounds(GetCurChar(), GetCurLine(), Type, E, S)) {
      ++SelectionLock;
      JumpTo(E, GetCurLine());
      --SelectionLock;
      // WordBounds counts from 1 and includes the last character, while the selection counts from
      // 0 and excludes its end. A word with S 4 and E 7 is thus selected from 3 to 7. E needs no
      // correction, as the two differences cancel out.
      FBlockBegin->SetPosition(S - 1, GetCurLine());
      FBlockEnd->SetPosition(E, GetCurLine());
      FSelectionType = stStreamSel;
    }
  });
}

void TCustomMemoSource::CorrectMarkWordRight() {
  InUpdate(this, Reason::MarkWord, [&] {
    FSelectionType = stNotSelected;
    const Integer Line = GetCurLine();
    const Integer Col = GetCurChar();
    Integer E = 0;
    Integer S = 0;
    Integer To;
    // Chooses how far to select from the caret. With the caret at 4 and a next word at column 8 (S
    // is 9), the selection is 4 to 8, the gap alone. When the word begins no more than one column
    // ahead, it runs to the word's end, and with no word found, to the end of the line.
    if (WordBounds(Col, Line, wsWordWithSpace, E, S) && S - 1 > Col + 1) {
      To = S - 1;  // the gap up to the next word
    } else if (WordBounds(Col, Line, wsWordWithSpace, E, S)) {
      To = E;
    } else {
      To = DisplayLength(Line);
    }
    // Nothing lies to the right of the caret. The old selection is already dropped at this point
    // and no new one is made.
    if (To <= Col) {
      return;
    }
    ++SelectionLock;
    JumpTo(To, Line);
    --SelectionLock;
    FBlockBegin->SetPosition(Col, Line);
    FBlockEnd->SetPosition(To, Line);
    FSelectionType = stStreamSel;
  });
}

void TCustomMemoSource::JumpToBlockBegin() {
  if (FSelectionType != stNotSelected) {
    ++SelectionLock;
    JumpTo(FBlockBegin->CharPos, FBlockBegin->LinePos);
    --SelectionLock;
  }
}

void TCustomMemoSource::JumpToBlockEnd() {
  if (FSelectionType != stNotSelected) {
    ++SelectionLock;
    JumpTo(FBlockEnd->CharPos, FBlockEnd->LinePos);
    --SelectionLock;
  }
}

// ---- clipboard ----

void TCustomMemoSource::CopyBlock() {
  if (FSelectionType == stNotSelected) {
    if (FOptions.Contains(soForceCutCopy)) {
      Clipboard()->Clear();
    }
    return;
  }
  std::string Text;
  {
    // Makes FSelectionStrings return the stored text, so tabs reach the clipboard as tabs and not
    // as the blanks they are shown as.
    GetStrings()->IgnoreTabs = true;
    const TScopeGuard RestoreTabs([this] { GetStrings()->IgnoreTabs = false; });
    for (Integer I = 0; I < FSelectionStrings->Count(); ++I) {
      if (I > 0) {
        Text += "\r\n";
      }
      Text += FSelectionStrings->Strings(I);
    }
  }
  Clipboard()->SetAsText(Text);
  ClipSelType = FSelectionType == stBlockSel ? 1 : 0;
  // Windows changes this number whenever the clipboard content changes. It is read after the text
  // is set, so it names this very copy, and PasteBlock can later tell whether the clipboard still
  // holds it.
  FOwnCopySequence = GetClipboardSequenceNumber();
}

void TCustomMemoSource::CutBlock() {
  if (FSelectionType == stNotSelected && !FOptions.Contains(soForceCutCopy)) {
    Clipboard()->Clear();
    return;
  }
  InUpdate(this, Reason::Cut, [&] {
    CopyBlock();
    DeleteBlock();
  });
}

void TCustomMemoSource::ClipboardToStrings(TStrings* Strings) {
  Strings->Clear();
  if (!Clipboard()->HasFormat(CF_TEXT)) {
    return;
  }
  const std::string Text = Clipboard()->AsText();
  Strings->SetText(Text);
  // SetText does not count a final line break as the start of another line. The added empty line
  // keeps it, so "a\r\n" arrives as "a" and "" and pasting it breaks the line.
  if (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r')) {
    Strings->Add("");
  }
}

void TCustomMemoSource::PasteFromClipboard(TStrings* Strings) {
  if (OnPasteFromClipboard) {
    OnPasteFromClipboard(this, Strings);
  }
}

void TCustomMemoSource::PasteBlock() {
  InUpdate(this, Reason::Paste, [&] {
    // The clipboard is read before the selection it replaces goes: one that cannot be opened raises with the text
    // as it was.
    TStringList L;
    ClipboardToStrings(&L);
    CheckOverwriteBlock();
    // Only this source's own last copy, still on the clipboard, pastes as a column block.
    if (FOwnCopySequence == 0 || FOwnCopySequence != GetClipboardSequenceNumber()) {
      ClipSelType = 0;
    }
    // The handler sees the list after the paste kind is settled and before anything is inserted,
    // so it can still change the lines.
    PasteFromClipboard(&L);
    InsertStrings(&L, ClipSelType == 1);
    // The paste has just marked the inserted text as the selection. Unless blocks are persistent,
    // that mark is dropped again.
    if (!FOptions.Contains(soPersistentBlocks)) {
      FSelectionType = stNotSelected;
    }
  });
}

// ---- inserting line lists ----

void TCustomMemoSource::InsertStrings(TStrings* Strings, bool AsBlock) {
  if (FOptions.Contains(soUseTabCharacter)) {
    PasteBlockFromStrings(Strings, AsBlock);
    return;
  }
  TStringList L;
  ExpandTabsinStrings(Strings, &L, FSpacesInTab);
  PasteBlockFromStrings(&L, AsBlock);
}

// Inserts text at the caret without disturbing the selection. The paste underneath marks what it
// inserts, so the kind and both ends are saved first and put back afterwards.
void TCustomMemoSource::InsertString(const std::string& S) {
  InUpdate(this, Reason::InsertString, [&] {
    const TSelectionType T = FSelectionType;
    const std::unique_ptr<TPosition> B(CopyPosition(FBlockBegin));
    const std::unique_ptr<TPosition> E(CopyPosition(FBlockEnd));
    TStringList L;
    L.SetText(S);
    if (!S.empty() && (S.back() == '\n' || S.back() == '\r')) {
      L.Add("");
    }
    InsertStrings(&L, false);
    FSelectionType = T;
    FBlockBegin->Assign(B.get());
    FBlockEnd->Assign(E.get());
  });
}

// Inserts a list at the caret in one of three shapes: a single line, a column block with each
// string at the same column of successive lines, or a stream that splits the current line. In each
// shape the inserted text becomes the selection. An empty or null list changes nothing, and a
// missing colour entry counts as an empty string.
void TCustomMemoSource::PasteBlockFromStringsEx(TStrings* Strings, TStrings* Colors, bool AsBlock) {
  if (Strings == nullptr || Strings->Count() == 0) {
    return;
  }
  auto ColorOf = [&](Integer I) {
    return Colors != nullptr && I < Colors->Count() ? Colors->Strings(I) : std::string();
  };
  InUpdate(this, Reason::Paste, [&] {
    // Collects the longest-line recalculation for all the edits below into one, done after the
    // update. If a caller already set the flag, it stays set and the pending work is left to that
    // caller.
    TFlagGuard Batch(FMaxLineBatch);
    const Integer Count = Strings->Count();
    const Integer StartCol = GetCurChar();
    const Integer StartLine = GetCurLine();
    if (Count == 1 || AsBlock) {
      if (Count == 1) {
        Integer Width = 0;
        (void)InsertEx(Strings->Strings(0), ColorOf(0), &Width);  // an empty or refused line leaves Width 0
        FBlockBegin->SetPosition(StartCol, StartLine);
        FBlockEnd->SetPosition(StartCol + Width, StartLine);
        FSelectionType = Width > 0 ? stStreamSel : stNotSelected;
        if (AsBlock) {
          Navigate(1, 0);
        } else {
          Navigate(0, Width);
        }
      } else {
        Integer Width0 = 0;
        for (Integer I = 0; I < Count; ++I) {
          Integer W = 0;
          (void)InsertEx(Strings->Strings(I), I == 0 ? ColorOf(0) : std::string(), &W);  // as above
          if (I == 0) {
            Width0 = W;
          }
          // The block reaches past the end of the text, so a line is created by breaking at the
          // end of the last one.
          if (GetCurLine() + 1 >= GetStrCount()) {
            JumpTo(DisplayLength(GetCurLine()), GetCurLine());
            BreakLine();
          }
          JumpTo(StartCol, GetCurLine() + 1);
        }
        FBlockBegin->SetPosition(StartCol, StartLine);
        // The right column is inclusive and comes from the first string alone: a start at 4 and a
        // width of 3 give 4 to 6. The strings are expected to be equally wide, as those of a
        // column selection are.
        FBlockEnd->SetPosition(StartCol + Width0 - 1, StartLine + Count - 1);
        FSelectionType = stBlockSel;
      }
    } else {
      // An empty line of the list inserts nothing (false) and is still a line of the paste.
      BreakLine();
      (void)InsertEx(Strings->Strings(0), ColorOf(0));
      JumpTo(0, StartLine + 1);
      Integer LastWidth = 0;
      (void)InsertEx(Strings->Strings(Count - 1), ColorOf(Count - 1), &LastWidth);
      for (Integer I = 1; I <= Count - 2; ++I) {
        JumpTo(0, StartLine + I);
        BreakLine();
        (void)InsertEx(Strings->Strings(I), ColorOf(I));
      }
      const Integer EndLine = StartLine + Count - 1;
      // The size of the string is a stored index, while the selection needs a display column. They
      // differ as soon as the last string contains a tab.
      const Integer EndCol =
          GetRelativeTabIndex(GetRaw(EndLine), static_cast<Integer>(Strings->Strings(Count - 1).size()));
      JumpTo(EndCol, EndLine);
      FBlockBegin->SetPosition(StartCol, StartLine);
      FBlockEnd->SetPosition(EndCol, EndLine);
      FSelectionType = stStreamSel;
    }
  });
  if (FMaxLinePending && !FMaxLineBatch) {
    FMaxLinePending = false;
    ReCalculateMaxLine();
  }
}

// ---- block commands ----

void TCustomMemoSource::DeleteBlock() {
  if (FSelectionType == stNotSelected) {
    return;
  }
  InUpdate(this, Reason::DeleteBlock, [&] {
    TFlagGuard Batch(FMaxLineBatch);
    const TRect R = GetSelectionRect();
    const TSelectionType T = FSelectionType;
    // Cleared before the edits; the bounds and kind needed below are already in local copies.
    FSelectionType = stNotSelected;
    if (T == stStreamSel && R.Bottom > R.Top) {
      SplitTabAt(R.Left, R.Top);
      // The last line is trimmed first, while its line number still holds. Deleting the lines
      // between would move it up.
      JumpTo(R.Right, R.Bottom);
      DeleteToLineBegin();
      for (Integer I = R.Top + 1; I < R.Bottom; ++I) {
        JumpTo(0, R.Top + 1);
        DeleteLine();
      }
      JumpTo(R.Left, R.Top);
      DeleteRight(MaxInt);
      JoinLines();
      JumpTo(R.Left, R.Top);
    } else {
      // A block over columns 2 to 4 removes 3 columns, a stream from 2 to 4 removes 2. A one-line
      // stream also takes this path, with a single pass of the loop.
      const Integer Width = R.Right - R.Left + (T == stBlockSel ? 1 : 0);
      for (Integer Line = R.Top; Line <= R.Bottom; ++Line) {
        // The stored text may hold tabs whatever the options say: exactly the selected columns go, a tab at
        // either edge turned into blanks first.
        JumpTo(R.Left, Line);
        DeleteColumns(Width);
      }
      JumpTo(R.Left, R.Top);
    }
  });
  if (FMaxLinePending && !FMaxLineBatch) {
    FMaxLinePending = false;
    ReCalculateMaxLine();
  }
}

bool TCustomMemoSource::CheckOverwriteBlock() {
  // An update count of 1 is still accepted, since PasteBlock asks from inside its own update. In
  // deeper nesting the selection is left alone.
  if (FUpdateCount <= 1 && FOptions.Contains(soOverwriteBlocks) && !FOptions.Contains(soPersistentBlocks) &&
      FSelectionType != stNotSelected) {
    DeleteBlock();
    return true;
  }
  return false;
}

void TCustomMemoSource::DuplicateBlock() {
  if (FSelectionType == stNotSelected) {
    return;
  }
  InUpdate(this, Reason::DuplicateBlock, [&] {
    const bool AsBlock = FSelectionType == stBlockSel;
    TStringList L;
    // A real copy is needed here: FSelectionStrings reads the memo and counts no lines once the
    // selection is cleared on the next line.
    L.Assign(FSelectionStrings);
    FSelectionType = stNotSelected;
    PasteBlockFromStrings(&L, AsBlock);
  });
}

bool TCustomMemoSource::MoveBlockEx(bool Move) {
  // A target inside the selection is refused, as it would vanish with the deleted text. The
  // position just after a stream's end does not count as inside.
  if (FSelectionType == stNotSelected || IsPosInBlock(GetCurChar(), GetCurLine())) {
    return false;
  }
  InUpdate(this, Reason::MoveBlock, [&] {
    const bool AsBlock = FSelectionType == stBlockSel;
    TMemoryStream S;
    WriteBlockToStream(&S);
    // Saved before the deletion, because DeleteBlock leaves the caret at the start of the removed
    // text. With Move false nothing is deleted and the block is copied to the caret.
    std::unique_ptr<TPosition> Caret(CopyCurrent());
    if (Move) {
      DeleteBlock();
    }
    RestorePosition(Caret.release());
    // Reading goes from the current position to the end of the stream, so without the rewind it
    // would find nothing.
    S.SetPosition(0);
    ReadBlockFromStreamEx(&S, AsBlock);
  });
  return true;
}

// Lines are joined with CR LF and none follows the last one. A selection ending at column 0 has an
// empty last line, so its text does end in a line break, which ReadBlockFromStreamEx turns back
// into an empty line.
void TCustomMemoSource::WriteBlockToStream(TStream* S) {
  if (FSelectionType == stNotSelected) {
    return;
  }
  std::string Text;
  for (Integer I = 0; I < FSelectionStrings->Count(); ++I) {
    if (I > 0) {
      Text += "\r\n";
    }
    Text += FSelectionStrings->Strings(I);
  }
  S->WriteBuffer(Text.data(), static_cast<Integer>(Text.size()));
}

// The file is created before the selection is looked at, so without a selection it is left empty.
void TCustomMemoSource::WriteBlockToFile(const std::string& Name) {
  TFileStream S(Name, fmCreate);
  WriteBlockToStream(&S);
}

void TCustomMemoSource::ReadBlockFromStreamEx(TStream* S, bool AsBlock) {
  std::string Text(static_cast<std::size_t>(S->Size() - S->Position()), '\0');
  if (!Text.empty()) {
    S->ReadBuffer(Text.data(), static_cast<Integer>(Text.size()));
  }
  TStringList L;
  L.SetText(Text);
  if (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r')) {
    L.Add("");
  }
  InsertStrings(&L, AsBlock);
}

void TCustomMemoSource::ReadBlockFromFile(const std::string& Name) {
  TFileStream S(Name, fmOpenRead | fmShareDenyWrite);
  ReadBlockFromStream(&S);
}

// Replaces the selection, or inserts at the caret when there is none. DeleteBlock clears the
// selection first and InsertString restores that cleared state, so the new text ends up
// unselected.
void TCustomMemoSource::ChangeBlockTo(const std::string& S) {
  InUpdate(this, Reason::ChangeBlock, [&] {
    if (FSelectionType != stNotSelected) {
      const TRect R = GetSelectionRect();
      DeleteBlock();
      JumpTo(R.Left, R.Top);
    }
    InsertString(S);
  });
}

void TCustomMemoSource::AssignLines(TStrings* Strings, bool SelectionOnly) {
  if (!FOptions.Contains(soExcludeReadOnlyLines)) {
    Strings->Assign(SelectionOnly ? static_cast<TStrings*>(FSelectionStrings) : FLines);
    return;
  }
  Strings->BeginUpdate();
  Strings->Clear();
  if (SelectionOnly) {
    const Integer Top = FBlockBegin->LinePos;
    for (Integer I = 0; I < FSelectionStrings->Count(); ++I) {
      if (!GetLineReadOnly(Top + I)) {
        Strings->Add(FSelectionStrings->Strings(I));
      }
    }
  } else {
    for (Integer I = 0; I < GetStrCount(); ++I) {
      if (!GetLineReadOnly(I)) {
        Strings->Add(GetRaw(I));
      }
    }
  }
  Strings->EndUpdate();
}

// Runs Action on a temporary selection made by Marker, then hides the traces. The user's selection
// is put back last, after the caret, so none of the steps before it can leave a mark in it.
void TCustomMemoSource::DoWithBlock(Integer AReason, bool KeepCaret, TMemoProc Action, TMemoProc Marker) {
  const std::unique_ptr<TPosition> B(CopyPosition(FBlockBegin));
  const std::unique_ptr<TPosition> E(CopyPosition(FBlockEnd));
  const TSelectionType T = FSelectionType;
  InUpdate(this, AReason, [&] {
    std::unique_ptr<TPosition> Caret(KeepCaret ? CopyCurrent() : nullptr);
    if (Marker != nullptr) {
      (this->*Marker)();
    }
    if (Action != nullptr) {
      (this->*Action)();
    }
    if (Caret != nullptr) {
      RestorePosition(Caret.release());
    }
    FSelectionType = T;
    FBlockBegin->Assign(B.get());
    FBlockEnd->Assign(E.get());
  });
}

void TCustomMemoSource::DoWithBlockStr(Integer AReason, bool KeepCaret, const TStrFunc& StrFunc) {
  if (FSelectionType == stNotSelected) {
    return;
  }
  InUpdate(this, AReason, [&] {
    std::unique_ptr<TPosition> Caret(KeepCaret ? CopyCurrent() : nullptr);
    {
      const bool AsBlock = FSelectionType == stBlockSel;
      const bool Colors = StoreColorData();
      TStringList L;
      TStringList C;
      // All the new lines and colours are built before DeleteBlock, because FSelectionStrings
      // reads them from the text about to be removed.
      for (Integer I = 0; I < FSelectionStrings->Count(); ++I) {
        const std::string Old = FSelectionStrings->Strings(I);
        std::string New = StrFunc(this, Old);
        std::string Colour = Colors ? FSelectionStrings->GetColorString(I) : std::string();
        // With equal lengths the old colour bytes still line up one for one. Only a changed length
        // needs ColoursAfter, which calls StrFunc again for each character.
        if (Colors && New.size() != Old.size()) {
          Colour = ColoursAfter(this, StrFunc, Old, New, Colour);
        }
        L.Add(New);
        C.Add(Colour);
      }
      const TRect R = GetSelectionRect();
      DeleteBlock();
      JumpTo(R.Left, R.Top);
      PasteBlockFromStringsEx(&L, Colors ? &C : nullptr, AsBlock);
      if (!AsBlock && L.Count() > 0) {
        // A stream ending in an empty line (a whole-line selection) keeps its end at the next line's start.
        if (L.Strings(L.Count() - 1).empty() && L.Count() > 1) {
          FBlockEnd->SetPosition(0, R.Top + L.Count() - 1);
        }
      }
    }
    if (Caret != nullptr) {
      // The lock is held while the caret goes back, since the paste has just selected the changed
      // text and that selection is meant to remain.
      ++SelectionLock;
      const TScopeGuard Unlock([this] { --SelectionLock; });
      RestorePosition(Caret.release());
    }
  });
}

// The memo holds program text: a block that reads as UTF-8 is cased by Unicode's rules, any other by the code
// page's table.
std::string TCustomMemoSource::FUpperCaseStr(const std::string& S) const {
  return TextUpperCase(S, TTextEncoding::Detect);
}

std::string TCustomMemoSource::FLowerCaseStr(const std::string& S) const {
  return TextLowerCase(S, TTextEncoding::Detect);
}

std::string TCustomMemoSource::FToggleStrCase(const std::string& S) const {
  return TextToggleCase(S, TTextEncoding::Detect);
}

std::string TCustomMemoSource::FCapitalizeStr(const std::string& S) const {
  const bool Utf8 = ResolveTextEncoding(S, TTextEncoding::Detect) == TTextEncoding::Utf8;
  return TextCapitalize(S, TTextEncoding::Detect, [this, Utf8](char32_t C) {
    // IsDelimiter takes a single byte, so Unicode characters are first mapped to the code page.
    // One without a counterpart gives a negative number and counts as part of a word.
    const int B = Utf8 ? UnicodeToCp1252(C) : static_cast<int>(C);
    return B >= 0 && IsDelimiter(static_cast<char>(B));
  });
}

// The conversion gets the selected part of one line at a time, and the caret returns to where it
// was. The other block commands below work the same way.
void TCustomMemoSource::UpperCaseBlock() {
  DoWithBlockStr(Reason::UpperBlock, true,
                 [](TCustomMemoSource* M, const std::string& S) { return M->FUpperCaseStr(S); });
}

void TCustomMemoSource::LowerCaseBlock() {
  DoWithBlockStr(Reason::LowerBlock, true,
                 [](TCustomMemoSource* M, const std::string& S) { return M->FLowerCaseStr(S); });
}

void TCustomMemoSource::ToggleBlockCase() {
  DoWithBlockStr(Reason::ToggleBlock, true,
                 [](TCustomMemoSource* M, const std::string& S) { return M->FToggleStrCase(S); });
}

void TCustomMemoSource::CapitalizeBlock() {
  DoWithBlockStr(Reason::CapitalizeBlock, true,
                 [](TCustomMemoSource* M, const std::string& S) { return M->FCapitalizeStr(S); });
}

void TCustomMemoSource::QuoteBlock() {
  DoWithBlockStr(Reason::QuoteBlock, true,
                 [](TCustomMemoSource* M, const std::string& S) { return M->FQuoteBlockStr(S); });
}

// ---- the selection as lines ----

Integer TSelectionStrings::GetCount() const {
  TCustomMemoSource* M = FMemoSource;
  if (M->SelectionType() == stNotSelected) {
    return 0;
  }
  return std::max<Integer>(M->BlockEnd()->LinePos - M->BlockBegin()->LinePos + 1, 0);
}

// Works out which display columns of a line are selected. Pad asks for filling up to Width: a
// block over columns 4 to 6 on a line of 5 characters gives one character and two blanks, which
// keeps all rows equally wide. In a stream of several lines the slices are cut to the text and not
// filled.
void TSelectionStrings::SliceBounds(Integer Index, const std::string& Display, Integer& From, Integer& Width,
                                    bool& Pad) const {
  TCustomMemoSource* M = FMemoSource;
  const TRect R = M->GetSelectionRect();
  const Integer Line = R.Top + Index;
  const auto Len = static_cast<Integer>(Display.size());
  Pad = false;
  if (M->SelectionType() == stBlockSel) {
    From = R.Left;
    Width = R.Right - R.Left + 1;
    Pad = true;
    return;
  }
  if (R.Top == R.Bottom) {
    From = R.Left;
    Width = R.Right - R.Left;
    Pad = true;
  } else if (Line == R.Top) {
    From = R.Left;
    Width = std::max<Integer>(Len - R.Left, 0);
  } else if (Line == R.Bottom) {
    From = 0;
    Width = std::min<Integer>(R.Right, Len);
  } else {
    From = 0;
    Width = Len;
  }
}

std::string TSelectionStrings::Get(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) {
    return {};
  }
  TCustomMemoSource* M = FMemoSource;
  const Integer Line = M->BlockBegin()->LinePos + Index;
  const std::string Raw = M->GetRaw(Line);
  const std::string Display = M->ExpandTabString(Raw);
  Integer From = 0;
  Integer Width = 0;
  bool Pad = false;
  SliceBounds(Index, Display, From, Width, Pad);
  if (Width <= 0) {
    return {};
  }
  if (M->GetStrings()->IgnoreTabs) {
    // The stored text: the columns become stored indices.
    const Integer A = M->GetRealTabIndex(Raw, From);
    const Integer B = M->GetRealTabIndex(Raw, From + Width);
    std::string R = A < static_cast<Integer>(Raw.size())
                        ? Raw.substr(static_cast<std::size_t>(A), static_cast<std::size_t>(B - A))
                        : std::string();
    if (Pad && static_cast<Integer>(R.size()) < B - A) {
      R.append(static_cast<std::size_t>(B - A) - R.size(), ' ');
    }
    return R;
  }
  // substr cuts a length that is too large but throws when the start lies beyond the end. Columns
  // past the text are therefore tested first and give an empty string, which Pad may then fill.
  std::string R = From < static_cast<Integer>(Display.size())
                      ? Display.substr(static_cast<std::size_t>(From), static_cast<std::size_t>(Width))
                      : std::string();
  if (Pad && static_cast<Integer>(R.size()) < Width) {
    R.append(static_cast<std::size_t>(Width) - R.size(), ' ');
  }
  return R;
}

std::string TSelectionStrings::GetColorString(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) {
    return {};
  }
  TCustomMemoSource* M = FMemoSource;
  const Integer Line = M->BlockBegin()->LinePos + Index;
  const std::string Display = M->GetDisplay(Line);
  const std::string Colour = M->GetStoredColorData(Line);
  Integer From = 0;
  Integer Width = 0;
  bool Pad = false;
  SliceBounds(Index, Display, From, Width, Pad);
  if (Width <= 0) {
    return {};
  }
  std::string R = From < static_cast<Integer>(Colour.size())
                      ? Colour.substr(static_cast<std::size_t>(From), static_cast<std::size_t>(Width))
                      : std::string();
  if (Pad && static_cast<Integer>(R.size()) < Width) {
    // Fills with zero bytes where Get fills with blanks, so a padded line's colours stay as long
    // as its expanded text.
    R.append(static_cast<std::size_t>(Width) - R.size(), '\0');
  }
  return R;
}

// The list owns no lines of its own, so clearing it deletes the selected text from the memo.
void TSelectionStrings::Clear() { FMemoSource->DeleteBlock(); }

}  // namespace Dcstring
