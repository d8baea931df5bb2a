// The plain text search over a line store.
#include "editor/Easystrings.h"
#include "editor/Easycasefold.h"
#include "editor/Easyutils.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <array>

namespace {
// The system code page's upper-case mapping, one lookup per byte.
const std::array<char, 256>& UpperTable() {
  static const std::array<char, 256> Table = [] {
    std::array<char, 256> T{};
    for (int C = 0; C < 256; ++C) {
      T[static_cast<std::size_t>(C)] = AnsiUpperChar(static_cast<char>(C));
    }
    return T;
  }();
  return Table;
}

// Upper-cases S from byte Begin on.
void UpperInPlace(std::string& S, std::size_t Begin = 0) {
  const auto& T = UpperTable();
  for (std::size_t I = Begin; I < S.size(); ++I) {
    S[I] = T[static_cast<unsigned char>(S[I])];
  }
}

// Folds UTF-8 text in place by Unicode simple case folding, keeping every character's length so that positions
// stay: a letter whose fold takes another number of bytes (a handful, such as the Kelvin sign) stays as it is.
// Folds from byte Begin on, a character's start: what folding that part alone gives.
void FoldUtf8InPlace(std::string& S, std::size_t Begin = 0) {
  for (std::size_t I = Begin; I < S.size();) {
    const auto B = static_cast<unsigned char>(S[I]);
    if (B < 0x80) {
      if (B >= 'A' && B <= 'Z') {
        S[I] = static_cast<char>(B + 32);
      }
      ++I;
      continue;
    }
    std::size_t Len = 1;
    const char32_t C = Utf8SequenceLength(S, I) == 0 ? 0 : Utf8CodePointAt(S, I, Len);
    const char32_t F = C == 0 ? 0 : EasyFoldCase(C);
    if (F != C) {
      std::string Form;
      AppendUtf8CodePoint(Form, F);
      if (Form.size() == Len) {
        S.replace(I, Len, Form);
      }
    }
    I += Len;
  }
}

// True when the 1-based match [Pos, Pos + Len) starts and ends on character boundaries of Line.
bool OnBoundaries(std::string_view Line, int Pos, int Len) {
  return Utf8CharStart(Line, Pos - 1) == Pos - 1 && Utf8CharStart(Line, Pos - 1 + Len) == Pos - 1 + Len;
}

// Reads a line as the search sees it: its characters as stored (a kept tab is one character, whatever the tab
// stops show it as), folded when the search ignores case. The whole line is read, trailing blanks too: they are
// found as any other character, and a pattern's line end is the line's own end. Positions found are character
// positions of the stored line. Reuses Buffer's memory from line to line.
void PrepareLine(TEasyStrings* Strings, int Index, bool Fold, bool Utf8, std::string& Buffer) {
  Buffer.assign(Strings->GetStrView(Index));
  if (Fold) {
    Utf8 ? FoldUtf8InPlace(Buffer) : UpperInPlace(Buffer);
  }
}

// A whole-word match cuts no word at either end: at each end the line ends, or the characters on the two sides
// of the edge are not both word characters. A match that is one word is then exactly that word; a phrase (a
// find text holding delimiters) is whole when both its ends are word edges.
bool IsWholeWord(std::string_view Line, int Pos, int Len, const TEasyCharSet& Delimiters) {
  auto IsWordChar = [&](std::size_t I) { return !InCharSet(Line[I], Delimiters); };
  const std::size_t Start = static_cast<std::size_t>(Pos - 1);
  const std::size_t After = Start + static_cast<std::size_t>(Len);
  if (Len <= 0 || After > Line.size()) {
    return false;
  }
  if (Start > 0 && IsWordChar(Start - 1) && IsWordChar(Start)) {
    return false;
  }
  return After >= Line.size() || !IsWordChar(After - 1) || !IsWordChar(After);
}

// The folded text of one part of one line, [Start, Start + Text.size()) in bytes, kept for the next search on
// this thread: a Replace All searches on through the same line, each search from the match before, and folds
// each part of it once. It stands while the store's text stamp (unique in the process and advanced by every
// change of the lines) is the one it was made at.
struct TFoldMemo {
  const TEasyStrings* Strings = nullptr;
  Cardinal Stamp = 0;
  int Line = -1;
  bool Utf8 = false;
  std::size_t Start = 0;
  std::string Text;
};

// Past this size a memo's memory is given back when it starts over.
constexpr std::size_t FoldMemoKeep = 256 * 1024;

// Appends Raw[From, To) (both on character starts) folded to Into.
void FoldPart(std::string_view Raw, std::size_t From, std::size_t To, bool Utf8, std::string& Into) {
  const std::size_t Begin = Into.size();
  Into.append(Raw.substr(From, To - From));
  Utf8 ? FoldUtf8InPlace(Into, Begin) : UpperInPlace(Into, Begin);
}

// The folded text of Raw[From, To) of line Index, both on character starts: what folding that part alone gives.
// Each character folds alone and keeps its length, and Raw is cut only at character starts, so folding the line
// in parts gives the same bytes as folding it at once. Valid until the next call on this thread.
std::string_view FoldedPart(TEasyStrings* Strings, int Index, std::string_view Raw, std::size_t From, std::size_t To,
                            bool Utf8) {
  thread_local TFoldMemo Memo;
  const Cardinal Stamp = Strings->TextStamp();
  const std::size_t Kept = Memo.Start + Memo.Text.size();
  if (Memo.Strings != Strings || Memo.Stamp != Stamp || Memo.Line != Index || Memo.Utf8 != Utf8 || From < Memo.Start ||
      From > Kept || Kept > Raw.size()) {
    if (Memo.Text.capacity() > FoldMemoKeep) {
      std::string().swap(Memo.Text);
    }
    Memo.Strings = Strings;
    Memo.Stamp = Stamp;
    Memo.Line = Index;
    Memo.Utf8 = Utf8;
    Memo.Start = From;
    Memo.Text.clear();
  } else if (From - Memo.Start > Memo.Text.size() / 2 && To > Kept) {
    // What lies before From is not read again by a search going forward: drop it before the memo grows.
    Memo.Text.erase(0, From - Memo.Start);
    Memo.Start = From;
  }
  const std::size_t Have = Memo.Start + Memo.Text.size();
  if (To > Have) {
    FoldPart(Raw, Have, To, Utf8, Memo.Text);
  }
  return std::string_view(Memo.Text).substr(From - Memo.Start, To > From ? To - From : 0);
}

// A plain forward search from Pos (1-based character, line): reads each line from the character before where it
// starts (a whole word looks at it) through a window that doubles until it holds a match and the character after
// it, or reaches the line's end. A Replace All in a long line then reads and folds
// about what lies between two matches, not the rest of the line for each match. The window ends on a character's
// start, and folding keeps every character's length, so its text is the line's own from From on.
bool SearchPlainForward(const std::string& Searched, TEasyStrings* Strings, bool Fold, bool Utf8, bool WholeWords,
                        const TEasyCharSet& Delimiters, TPoint& Pos, int Len) {
  while (Pos.Y < Strings->Count()) {
    const std::string_view Raw = Strings->GetStrView(Pos.Y);
    const std::size_t End = Raw.size();
    std::size_t From = 0;
    if (Pos.X > 2) {
      From = std::min(static_cast<std::size_t>(Pos.X - 2), Raw.size());
      if (Utf8) {
        From = static_cast<std::size_t>(Utf8CharStart(Raw, static_cast<int>(From)));
      }
    }
    Pos.X -= static_cast<int>(From);
    std::size_t Width = std::max<std::size_t>(1024, 8 * Searched.size());
    for (;;) {
      std::size_t WindowEnd = End;
      if (From < End && End - From > Width) {
        WindowEnd = From + Width;
        if (Utf8) {
          WindowEnd = static_cast<std::size_t>(Utf8CharStart(Raw, static_cast<int>(WindowEnd)));
        }
      }
      const bool Whole = WindowEnd >= End;
      const std::size_t Begin = std::min(From, Raw.size());
      const std::size_t To = std::max(WindowEnd, Begin);
      const std::string_view Line =
          Fold ? FoldedPart(Strings, Pos.Y, Raw, Begin, To, Utf8) : Raw.substr(Begin, To - Begin);
      const int Size = static_cast<int>(Line.size());
      bool Wider = false;
      while (Size >= Pos.X) {
        const int At = Pos.X;
        Pos.X = FindPos(Searched, Line, At);
        // Past the window's end, or a match reaching it (its end and the character after it judge it), the
        // search goes on in a wider window from where it stood.
        if (!Whole && (Pos.X <= 0 || Pos.X - 1 + Len >= Size)) {
          Pos.X = At;
          Wider = true;
          break;
        }
        if (Pos.X <= 0) {
          break;
        }
        if (Utf8 && !OnBoundaries(Line, Pos.X, Len)) {
          ++Pos.X;
          continue;
        }
        if (!WholeWords || IsWholeWord(Line, Pos.X, Len, Delimiters)) {
          Pos.X += static_cast<int>(From);
          return true;
        }
        ++Pos.X;  // a whole match may start at the next character
      }
      if (!Wider && !(Size < Pos.X && !Whole)) {
        break;
      }
      Width *= 2;
    }
    ++Pos.Y;
    Pos.X = 1;
  }
  return false;
}
}  // namespace

bool SearchInStrings(const std::string& Text, TEasyStrings* Strings, TEasySearchParams Params,
                     const TEasyCharSet& Delimiters, TPoint& Pos, int& Len, const TEasyMatchFunc& MatchFunc) {
  Len = static_cast<int>(Text.size());
  if (Text.empty() || !Strings || Strings->Count() == 0) {
    return false;
  }
  const bool Fold = !Params.Contains(srpCaseSensitive) && !MatchFunc;
  const bool Utf8 = Params.Contains(srpUtf8);
  std::string Searched = Text;
  if (Fold) {
    Utf8 ? FoldUtf8InPlace(Searched) : UpperInPlace(Searched);
  }
  // A plain match inside a UTF-8 line must not cut a character (a malformed byte is a character of its own).
  auto Misplaced = [&](const std::string& Line, int At) { return Utf8 && !MatchFunc && !OnBoundaries(Line, At, Len); };
  const bool WholeWords = Params.Contains(srpWholeWords);
  std::string Line;
  if (Params.Contains(srpForward)) {
    if (Pos.Y < 0) {
      Pos = TPoint{1, 0};
    }
    if (!MatchFunc) {
      return SearchPlainForward(Searched, Strings, Fold, Utf8, WholeWords, Delimiters, Pos, Len);
    }
    // A pattern reads each line whole: its line end is the line's own end, where it may find an empty match.
    while (Pos.Y < Strings->Count()) {
      PrepareLine(Strings, Pos.Y, Fold, Utf8, Line);
      const int Size = static_cast<int>(Line.size());
      while (Size + 1 >= Pos.X) {
        if (!MatchFunc(Line, Pos.X, Len, true)) {
          break;
        }
        if (!WholeWords || Pos.X == 0 || IsWholeWord(Line, Pos.X, Len, Delimiters)) {
          return true;
        }
        ++Pos.X;  // a whole match may start at the next character
      }
      ++Pos.Y;
      Pos.X = 1;
    }
    return false;
  }
  if (Pos.Y >= Strings->Count()) {
    Pos.Y = Strings->Count() - 1;
    Pos.X = static_cast<int>(Strings->GetStrView(Pos.Y).size());
  }
  while (Pos.Y >= 0) {
    PrepareLine(Strings, Pos.Y, Fold, Utf8, Line);
    const int Size = static_cast<int>(Line.size());
    while (Pos.X > 0 || (Size == 0 && Pos.X == 0 && MatchFunc)) {
      if (Pos.X > Size) {
        Pos.X = Size;
      }
      bool Found = false;
      if (MatchFunc) {
        Found = MatchFunc(Line, Pos.X, Len, false);
      } else {
        Pos.X = FindBackPos(Searched, Line, Pos.X);
        Found = Pos.X > 0;
      }
      if (!Found) {
        break;
      }
      if (Misplaced(Line, Pos.X)) {
        --Pos.X;
        continue;
      }
      if (!WholeWords || Pos.X == 0 || IsWholeWord(Line, Pos.X, Len, Delimiters)) {
        return true;
      }
      --Pos.X;
    }
    --Pos.Y;
    if (Pos.Y >= 0) {
      Pos.X = static_cast<int>(Strings->GetStrView(Pos.Y).size());
    }
  }
  return false;
}
