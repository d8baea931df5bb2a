// The memo source's caret and editing commands, built from the primitives inside one update each.
#include "codeeditor/Dcstring.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace Dcstring {

namespace {
// One flag for the whole program: all memo sources share the overwrite mode, while SetOverwrite
// reports the change only through the source it was called on.
bool GOverwrite = false;
// Tabs and other control characters count as blank too. The cast keeps bytes above 127 from
// comparing as negative and passing for blanks.
bool IsBlank(char C) { return static_cast<Byte>(C) <= ' '; }

// Runs Body inside an update of the memo source, closing it also when Body raises.
}  // namespace

bool TCustomMemoSource::GetOverwrite() { return GOverwrite; }

void TCustomMemoSource::SetOverwrite(bool Value) {
  if (Value == GOverwrite) {
    return;
  }
  InUpdate(this, Reason::InsMode, [&] {
    GOverwrite = Value;
    State.Include(msInsState);
  });
}

void TCustomMemoSource::CursorLeft() {
  if (FOptions.Contains(soCursorOnTabs) || FOptions.Contains(soCursorAlwaysOnTabs)) {
    TabCursorLeft();
  } else {
    Navigate(0, -1);
  }
}

void TCustomMemoSource::CursorRight() {
  if (FOptions.Contains(soCursorOnTabs) || FOptions.Contains(soCursorAlwaysOnTabs)) {
    Integer Delta = 1;
    // A Delta above 1 means that the caret steps over several columns of a tab at once, and this
    // comes before the end-of-line limit below.
    if (GetTabDelta(GetCurChar(), GetCurLine(), Delta, true) && Delta > 1) {
      Navigate(0, Delta);
      return;
    }
  }
  // With soLimitEOL the caret does not move past the text. It goes to column 0 of the next line
  // instead, but stays put during a block selection, or on the last line unless soBeyondFileEnd is
  // set.
  if (FOptions.Contains(soLimitEOL) && GetCurChar() >= DisplayLength(GetCurLine())) {
    if (FSelectionType != stBlockSel && (GetCurLine() + 1 < GetStrCount() || FOptions.Contains(soBeyondFileEnd))) {
      InUpdate(this, Reason::Navigate, [&] { Navigate(1, -GetCurChar()); });
    }
    return;
  }
  Navigate(0, 1);
}

void TCustomMemoSource::JumpTo(Integer Char, Integer Line) {
  const bool Old = FJumping;
  FJumping = true;
  const TScopeGuard Restore([this, Old] { FJumping = Old; });
  Navigate(Line - GetCurLine(), Char - GetCurChar());
}

void TCustomMemoSource::JumpToFileEnd() {
  InUpdate(this, Reason::Navigate, [&] {
    // The line has to change first, because JumpToLineEnd measures the line the caret is on.
    JumpTo(GetCurChar(), GetStrCount() - 1);
    JumpToLineEnd();
  });
}

// Unless KeepTrailingBlanks is set, the end is the column after the last character that is not
// blank, so a line of blanks only sends the caret to column 0.
void TCustomMemoSource::JumpToLineEnd() {
  std::string D = GetDisplay(GetCurLine());
  if (!KeepTrailingBlanks) {
    while (!D.empty() && IsBlank(D.back())) {
      D.pop_back();
    }
  }
  JumpTo(static_cast<Integer>(D.size()), GetCurLine());
}

// Skips the rest of the word, then the delimiters after it: in "foo  bar" column 1 leads to 5.
// From the end of a line it goes to the start of the next, and on the last line it stays.
void TCustomMemoSource::JumpWordRight() {
  InUpdate(this, Reason::Navigate, [&] {
    const Integer Line = GetCurLine();
    const std::string D = GetDisplay(Line);
    auto Col = static_cast<std::size_t>(GetCurChar());
    if (Col >= D.size()) {
      if (Line + 1 < GetStrCount()) {
        JumpTo(0, Line + 1);
      }
      return;
    }
    while (Col < D.size() && !IsDelimiter(D[Col])) {
      ++Col;
    }
    while (Col < D.size() && IsDelimiter(D[Col])) {
      ++Col;
    }
    JumpTo(static_cast<Integer>(Col), Line);
  });
}

void TCustomMemoSource::JumpWordLeft() {
  InUpdate(this, Reason::Navigate, [&] {
    const Integer Line = GetCurLine();
    const std::string D = GetDisplay(Line);
    Integer Col = std::min<Integer>(GetCurChar(), static_cast<Integer>(D.size()));
    while (Col > 0 && IsDelimiter(D[static_cast<std::size_t>(Col - 1)])) {
      --Col;
    }
    if (Col == 0) {
      if (Line > 0) {
        JumpTo(DisplayLength(Line - 1), Line - 1);
      } else {
        JumpTo(0, 0);
      }
      return;
    }
    while (Col > 0 && !IsDelimiter(D[static_cast<std::size_t>(Col - 1)])) {
      --Col;
    }
    JumpTo(Col, Line);
  });
}

// When CheckOverwriteBlock has dealt with a selection, that was the whole deletion. Otherwise one
// character goes, or at the end of the line the next line is joined on.
void TCustomMemoSource::DeleteCharRight() {
  if (CheckOverwriteBlock()) {
    return;
  }
  if (GetCurChar() < DisplayLength(GetCurLine())) {
    DeleteRight(1);
  } else {
    JoinLines();
  }
}

void TCustomMemoSource::DeleteCharLeft() {
  InUpdate(this, Reason::DeleteCharLeft, [&] {
    if (CheckOverwriteBlock()) {
      return;
    }
    const Integer Line = GetCurLine();
    const Integer Col = GetCurChar();
    if (Col == 0) {
      if (Line > 0 && Line < GetStrCount()) {
        // The caret goes to the end of the line above first, which is the position from which
        // DeleteCharRight joins lines too.
        JumpTo(DisplayLength(Line - 1), Line - 1);
        JoinLines();
      }
      return;
    }
    // Beyond the end of the text there is nothing to delete, so the caret only moves one column
    // left. Past this test the column lies within the line, which the iterator arithmetic below
    // depends on.
    if (Line >= GetStrCount() || Col > DisplayLength(Line)) {
      Navigate(0, -1);
      return;
    }
    const std::string D = GetDisplay(Line);
    const bool LeftBlank = std::all_of(D.begin(), D.begin() + Col, [](char C) { return IsBlank(C); });
    if (FOptions.Contains(soBackUnindents) && LeftBlank) {
      // The column to go back to comes from the nearest line above that is not empty and indented no further.
      Integer Target = 0;
      for (Integer Above = Line - 1; Above >= 0; --Above) {
        const std::string A = GetDisplay(Above);
        const auto First = A.find_first_not_of(" \t");
        if (First == std::string::npos || static_cast<Integer>(First) > Col) {
          continue;
        }
        // The target is the start of the word at or left of the caret's column in that line, not
        // simply its indentation. With the caret at 8 under "x = foo", C starts at 7 and goes back
        // to 4, so four columns are removed.
        Integer C = std::min<Integer>(Col, static_cast<Integer>(A.size()));
        while (C > 0 && IsBlank(A[static_cast<std::size_t>(C - 1)])) {
          --C;
        }
        while (C > 0 && !IsBlank(A[static_cast<std::size_t>(C - 1)])) {
          --C;
        }
        Target = C;
        break;
      }
      if (Target >= Col) {
        Target = 0;
      }
      // Everything left of the caret is blank: removing exactly the columns from the target to the caret
      // brings the text to the target, also where the blanks are stored as tabs.
      JumpTo(Target, Line);
      DeleteColumns(Col - Target);
      JumpTo(Target, Line);
      return;
    }
    TabCursorLeft();
    DeleteRight(1);
  });
}

// Empties the line from column 0, with MaxInt standing for everything to its right, and then joins
// the next line onto the empty one.
void TCustomMemoSource::DeleteLine() {
  InUpdate(this, Reason::DeleteLine, [&] {
    Navigate(0, -GetCurChar());
    DeleteRight(MaxInt);
    JoinLines();
  });
}

void TCustomMemoSource::DeleteToLineBegin() {
  InUpdate(this, Reason::DeleteToLineBegin, [&] {
    const Integer Col = GetCurChar();
    const Integer Line = GetCurLine();
    // DeleteRight does not count in display columns, so the caret column is converted first. The
    // two differ where the line holds tabs.
    const Integer Count = SplitIndexAt(Col, Line);
    JumpTo(0, Line);
    DeleteRight(Count);
  });
}

void TCustomMemoSource::DeleteWord() {
  InUpdate(this, Reason::DeleteWord, [&] {
    // MarkWord replaces the current selection, so its bounds are saved and put back once the word
    // is deleted.
    const TRect Saved = GetSelectionRect();
    MarkWord();
    DeleteBlock();
    FBlockBegin->SetPosition(Saved.Left, Saved.Top);
    FBlockEnd->SetPosition(Saved.Right, Saved.Bottom);
  });
}

void TCustomMemoSource::DeleteWordRight() {
  DoWithBlock(Reason::DeleteWordRight, false, &TCustomMemoSource::DeleteBlock, &TCustomMemoSource::MarkWordRight);
}

void TCustomMemoSource::DeleteWordLeft() {
  DoWithBlock(Reason::DeleteWordLeft, false, &TCustomMemoSource::DeleteBlock, &TCustomMemoSource::MarkWordLeft);
}

// Blanks at the end of the line do not count as something to delete: in "foo   " with the caret at
// 3, the next line is joined on at once.
void TCustomMemoSource::CorrectDeleteWordRight() {
  std::string D = GetDisplay(GetCurLine());
  while (!D.empty() && IsBlank(D.back())) {
    D.pop_back();
  }
  if (GetCurChar() < static_cast<Integer>(D.size())) {
    DoWithBlock(Reason::DeleteWordRight, false, &TCustomMemoSource::DeleteBlock,
                &TCustomMemoSource::CorrectMarkWordRight);
  } else {
    JoinLines();
  }
}

// Finds the word at or near Col. Col counts from 0, but WordStart and WordEnd count from 1 and are
// both inclusive. In "foo  bar", Col 1 gives 1 to 3, while Col 3, on the blank, gives 6 to 8. With
// no word found it returns false.
bool TCustomMemoSource::WordBounds(Integer Col, Integer Line, TWordSelectionType Type, Integer& WordEnd,
                                   Integer& WordStart) {
  const std::string D = GetDisplay(Line);
  const auto Len = static_cast<Integer>(D.size());
  // Positions outside the line count as delimiters, so the loops below stop at the ends without
  // reading past the text.
  auto Delim = [&](Integer P) { return P < 1 || P > Len || IsDelimiter(D[static_cast<std::size_t>(P - 1)]); };
  WordStart = 0;
  WordEnd = 0;
  if (Len == 0) {
    return false;
  }
  Integer P = std::min(Col + 1, Len);
  while (P >= 1 && Delim(P)) {
    --P;
  }
  if (P >= 1) {
    while (P > 1 && !Delim(P - 1)) {
      --P;
    }
    // When the word found lies wholly left of the column, the search goes on right of the column.
    Integer E = P;
    while (E < Len && !Delim(E + 1)) {
      ++E;
    }
    // A column past the end of the line does not pass the second test, so there the last word on
    // the line is kept: Col 10 in "foo" still gives 1 to 3.
    if (E < Col + 1 && Col + 1 <= Len) {
      P = Col + 1;
    }
  } else {
    P = Col + 1;
  }
  while (P <= Len && Delim(P)) {
    ++P;
  }
  if (P > Len) {
    return false;
  }
  WordStart = P;
  Integer E = P;
  while (E < Len && !Delim(E + 1)) {
    ++E;
  }
  // For the first word of "foo  bar" the end is 3 for the word only, 4 with one space, and 5 when
  // running up to the next word.
  if (Type == wsWordWithSpace) {
    if (E < Len && D[static_cast<std::size_t>(E)] == ' ') {
      ++E;
    }
  } else if (Type == wsUntilNextWord) {
    while (E < Len && Delim(E + 1)) {
      ++E;
    }
  }
  WordEnd = E;
  // A word of one character has equal bounds and still counts as found.
  return WordStart < WordEnd || (WordStart == WordEnd && WordStart > 0);
}

std::string TCustomMemoSource::GetTextAt(Integer Col, Integer Line) {
  Integer E = 0;
  Integer S = 0;
  if (!WordBounds(Col, Line, wsWordOnly, E, S)) {
    return {};
  }
  // The inclusive bounds from 1 become an offset and a length: 6 and 8 give offset 5 and length 3.
  return GetDisplay(Line).substr(static_cast<std::size_t>(S - 1), static_cast<std::size_t>(E - S + 1));
}

// Stricter than GetTextAt, which may return a neighbouring word: a column on a delimiter or
// outside the line gives an empty string.
std::string TCustomMemoSource::CorrectTextAt(Integer Col, Integer Line) {
  const std::string D = GetDisplay(Line);
  if (Col < 0 || Col >= static_cast<Integer>(D.size()) || IsDelimiter(D[static_cast<std::size_t>(Col)])) {
    return {};
  }
  return GetTextAt(Col, Line);
}

Integer TCustomMemoSource::GetFirstNonSpaceChar(Integer Line, Integer MinCol) {
  const std::string D = GetDisplay(Line);
  if (D.empty()) {
    return -1;
  }
  // On a line of blanks the search returns npos, which min turns into the line's length. The
  // result is -1 when the text starts at or before MinCol, just as for an empty line.
  const auto N = static_cast<Integer>(std::min(D.find_first_not_of(" \t"), D.size()));
  return N <= MinCol ? -1 : N;
}

// In overwrite mode Enter only moves the caret down and leaves the text alone. Otherwise it
// replaces any selection, breaks the line and, with soAutoIndent, writes the new line's
// indentation as blanks or tabs.
void TCustomMemoSource::PressEnter() {
  InUpdate(this, Reason::Enter, [&] {
    const Integer Line = GetCurLine();
    const Integer Col = GetCurChar();
    const bool Auto = FOptions.Contains(soAutoIndent);
    auto Indentation = [&](Integer L) -> Integer {
      const std::string D = GetDisplay(L);
      return static_cast<Integer>(std::min(D.find_first_not_of(" \t"), D.size()));
    };
    if (GetOverwrite()) {
      Integer Indent = 0;
      if (Auto) {
        const std::string D = GetDisplay(Line);
        const auto First = static_cast<Integer>(std::min(D.find_first_not_of(" \t"), D.size()));
        Indent = Col;
        // The caret keeps its column while it is in or just after the leading blanks. Further
        // right, or on an empty line, it takes the indentation of the line below, or 0 when there
        // is none.
        if (D.empty() || Col > First) {
          Indent = Line + 1 < GetStrCount() ? Indentation(Line + 1) : 0;
        }
      }
      CursorDown();
      JumpTo(GetMemoIndent(Indent), GetCurLine());
      return;
    }
    if (CheckOverwriteBlock()) {
      // The selection is gone; the line breaks where the caret now stands.
    }
    // Read again because removing the selection can move the caret. The line's text is also taken
    // before BreakLine, since the indentation is worked out from the unbroken line.
    const Integer L0 = GetCurLine();
    const Integer C0 = GetCurChar();
    const std::string OldDisplay = GetDisplay(L0);
    const std::string OldRaw = GetRaw(L0);
    BreakLine();
    JumpTo(0, L0 + 1);
    if (!Auto) {
      return;
    }
    const bool OldBlank = OldDisplay.find_first_not_of(" \t") == std::string::npos;
    const auto First = static_cast<Integer>(std::min(OldDisplay.find_first_not_of(" \t"), OldDisplay.size()));
    // The line's own indentation, or for a blank line that of the nearest line above with any
    // text, and 0 when there is none.
    auto NearestIndent = [&]() -> Integer {
      if (!OldBlank) {
        return First;
      }
      for (Integer Above = L0 - 1; Above >= 0; --Above) {
        if (GetDisplay(Above).find_first_not_of(" \t") != std::string::npos) {
          return Indentation(Above);
        }
      }
      return 0;
    };
    Integer Indent;
    if (OldBlank || (C0 == 0 && First == 0)) {
      Indent = NearestIndent();
    } else if (C0 < First) {
      // The blanks right of the caret move down with the text. Breaking "    foo" at column 2
      // carries two of them along, so adding two more keeps foo in column 4.
      Indent = C0;  // inside the leading blanks
    } else {
      Indent = NearestIndent();
    }
    if (Indent <= 0) {
      return;
    }
    std::string Text;
    if (!FOptions.Contains(soUseTabCharacter)) {
      Text.assign(static_cast<std::size_t>(Indent), ' ');
    } else if (FOptions.Contains(soUsePrevIndent) && !OldRaw.empty()) {
      // Repeats the old line's pattern of tabs, writing a space for any other character, until the
      // text is at least Indent columns wide. A tab may take it past Indent.
      for (char C : OldRaw) {
        if (GetRelativeTabIndex(Text, static_cast<Integer>(Text.size())) >= Indent) {
          break;
        }
        Text += C == '\t' ? '\t' : ' ';
      }
    } else if (FOptions.Contains(soOptimalFill)) {
      Integer Last = 0;
      // Uses each tab stop that fits and fills the rest with spaces: with stops at 4, 8 and 12 and
      // an indent of 10, that is two tabs and two spaces. The loop ends only because the stops
      // grow with K.
      for (Integer K = 0; GetVirtualTabStop(K) <= Indent; ++K) {
        Text += '\t';
        Last = GetVirtualTabStop(K);
      }
      Text.append(static_cast<std::size_t>(Indent - Last), ' ');
    } else {
      Text.assign(static_cast<std::size_t>(Indent), ' ');
    }
    (void)Insert(Text);  // an indent of nothing inserts nothing
    // The caret goes to the width the inserted text really has, which can differ from Indent when
    // tabs were copied from the old line.
    JumpTo(GetRelativeTabIndex(Text, static_cast<Integer>(Text.size())), GetCurLine());
  });
}

void TCustomMemoSource::InsertDate() { InsertString(DateToStr(Date())); }

void TCustomMemoSource::InsertTime() { InsertString(TimeToStr(Time())); }

// GUIDToString supplies the braces, and the brackets and quotes added here complete the form in
// which Delphi source declares an interface's GUID.
void TCustomMemoSource::InsertGUID() {
  TGUID G = CreateGUID();
  InsertString("['" + GUIDToString(G) + "']");
}

}  // namespace Dcstring
