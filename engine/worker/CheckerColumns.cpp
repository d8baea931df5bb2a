// The HTML checker's columns turned into the bytes of the document's lines they name.
#include "engine/worker/CheckerColumns.h"

#include <algorithm>
#include <cstring>

namespace zubengine {

namespace {

// A byte the checker reads as a control character and drops: below a blank, except tab and the line breaks.
constexpr bool IsDroppedControl(unsigned char B) { return B < 0x20 && B != '\t' && B != '\n' && B != '\r'; }

// A byte that is a character of one column whichever way the checker reads it: a tab or printable ASCII.
constexpr bool IsOneColumnByte(unsigned char B) { return (B >= 0x20 && B < 0x80) || B == '\t'; }

constexpr std::uint64_t EveryByte = 0x0101010101010101u;
constexpr std::uint64_t HighBits = 0x8080808080808080u;

// Whether any byte of an eight-byte word is above ASCII or below a blank.
constexpr bool HasOtherThanPrintable(std::uint64_t Word) {
  return ((Word & HighBits) | ((Word - 0x20 * EveryByte) & ~Word & HighBits)) != 0;
}

// Whether the eight bytes at P are all printable ASCII (a character of one column each, either way).
bool IsPrintableAscii(const char* P) {
  std::uint64_t Word;
  std::memcpy(&Word, P, sizeof Word);
  return !HasOtherThanPrintable(Word);
}

// Whether every byte of S is a character of one column or a line break, whichever way the checker reads it. Looked
// through eight bytes at a time, ending at the first other byte: most pages are plain ASCII, and then nothing more
// is done; a line that is not is known as such at its first such byte.
bool IsPlainText(std::string_view S) {
  std::size_t I = 0;
  for (; I + 8 <= S.size(); I += 8) {
    std::uint64_t Word;
    std::memcpy(&Word, S.data() + I, sizeof Word);
    if ((Word & HighBits) != 0) {
      return false;
    }
    // Any byte below a blank (all are ASCII here): a tab or a line break, most often, looked at one by one.
    if (HasOtherThanPrintable(Word)) {
      for (std::size_t J = I; J < I + 8; ++J) {
        if (IsDroppedControl(static_cast<unsigned char>(S[J]))) {
          return false;
        }
      }
    }
  }
  for (; I < S.size(); ++I) {
    const auto B = static_cast<unsigned char>(S[I]);
    if (B >= 0x80 || IsDroppedControl(B)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void TCheckerColumns::Ask(int Line, int* Column, bool Dropped) {
  if (Line <= 0 || *Column <= 0) {
    return;
  }
  // At the same column the dropped character comes before the one kept after it.
  Places.push_back(
      {(static_cast<std::uint64_t>(Line) << 32) | (static_cast<std::uint64_t>(*Column) << 1) | (Dropped ? 0u : 1u),
       Column});
}

std::size_t TCheckerColumns::CharacterEnd(std::string_view Line, std::size_t I, int& Width) const {
  const auto B = static_cast<unsigned char>(Line[I]);
  Width = 1;
  if (B < 0x80) {
    Width = IsDroppedControl(B) ? 0 : 1;
    return I + 1;
  }
  if (!Utf8) {
    // The code page's five undefined bytes.
    if (B == 0x81 || B == 0x8D || B == 0x8F || B == 0x90 || B == 0x9D) {
      Width = 0;
    }
    return I + 1;
  }
  // A lead byte says how many bytes its sequence has (the checker still knows the old five- and six-byte forms); a
  // sequence ends early at a byte that cannot continue it, and a byte that cannot start one is one of its own.
  const std::size_t Length = B >= 0xFE   ? 1
                             : B >= 0xFC ? 6
                             : B >= 0xF8 ? 5
                             : B >= 0xF0 ? 4
                             : B >= 0xE0 ? 3
                             : B >= 0xC0 ? 2
                                         : 1;
  std::size_t End = I + 1;
  while (End < I + Length && End < Line.size() && (static_cast<unsigned char>(Line[End]) & 0xC0) == 0x80) {
    ++End;
  }
  return End;
}

void TCheckerColumns::Answer() {
  if (!Plain.has_value() && !Places.empty()) {
    Plain = IsPlainText(Text);
  }
  if (Places.empty() || *Plain) {
    Places.clear();
    return;
  }
  const auto Before = [](const TPlace& A, const TPlace& B) { return A.Key < B.Key; };
  // Places at the same column keep the order they were asked in: the checker reports the bytes it drops there in
  // the order it read them.
  if (!std::is_sorted(Places.begin(), Places.end(), Before)) {
    std::stable_sort(Places.begin(), Places.end(), Before);
  }
  int LineNo = 1;  // the line that starts at Start
  std::size_t Start = 0;
  int Walked = 0;  // the line Line holds (0: none yet)
  std::string_view Line;
  bool PlainLine = true;
  std::size_t At = 0;       // the byte of Line after the last character counted
  std::size_t Columns = 0;  // the characters counted
  std::uint64_t LastKey = 0;
  std::size_t Repeat = 0;
  for (const TPlace& P : Places) {
    const int Wanted = static_cast<int>(P.Key >> 32);
    if (Wanted != Walked) {
      while (LineNo < Wanted) {
        const std::size_t Break = Text.find('\n', Start);
        if (Break == std::string_view::npos) {
          break;
        }
        Start = Break + 1;
        ++LineNo;
      }
      if (LineNo < Wanted) {
        break;  // past the text: this place and those after it stay as they are
      }
      std::size_t End = std::min(Text.find('\n', Start), Text.size());
      if (End > Start && Text[End - 1] == '\r') {
        --End;  // CR LF is one break
      }
      Line = Text.substr(Start, End - Start);
      PlainLine = IsPlainText(Line);
      Walked = Wanted;
      At = 0;
      Columns = 0;
    }
    if (PlainLine) {
      continue;  // a byte per column
    }
    const std::size_t Target = static_cast<std::size_t>((P.Key >> 1) & 0x7FFF'FFFFu) - 1;  // columns before it
    const bool Dropped = (P.Key & 1u) == 0;
    Repeat = P.Key == LastKey ? Repeat + 1 : 0;  // the places before this one at the same column
    LastKey = P.Key;
    if (Target < Columns) {
      At = 0;
      Columns = 0;
    }
    std::size_t Byte = 0;
    for (;;) {
      // A run of characters of one byte and one column (plain ASCII and tabs, most of any line) is counted without
      // the general step below, up to the column asked for: eight printable ASCII bytes at a time, then byte by byte.
      while (Columns + 8 <= Target && At + 8 <= Line.size() && IsPrintableAscii(Line.data() + At)) {
        At += 8;
        Columns += 8;
      }
      while (Columns < Target && At < Line.size() && IsOneColumnByte(static_cast<unsigned char>(Line[At]))) {
        ++At;
        ++Columns;
      }
      if (Dropped && Columns == Target) {
        // The checker reports each undefined byte of the code page it drops (not the control characters), all
        // at the column after the characters before them.
        Byte = At;
        std::size_t Reported = 0;
        for (std::size_t I = At; I < Line.size(); ++I) {
          int Width = 0;
          (void)CharacterEnd(Line, I, Width);  // a byte it drops is one of its own
          if (Width > 0) {
            break;
          }
          if (static_cast<unsigned char>(Line[I]) >= 0x80 && Reported++ == Repeat) {
            Byte = I;
            break;
          }
        }
        break;
      }
      // The next character the checker counts, after the bytes it drops.
      std::size_t Char = At;
      std::size_t Next = At;
      int Width = 0;
      while (Char < Line.size()) {
        Next = CharacterEnd(Line, Char, Width);
        if (Width > 0) {
          break;
        }
        Char = Next;
      }
      if (Char >= Line.size()) {
        Byte = Line.size() + (Target - Columns);
        break;
      }
      if (Columns == Target) {
        Byte = Char;
        break;
      }
      ++Columns;
      At = Next;
    }
    *P.Column = static_cast<int>(Byte + 1);
  }
  Places.clear();
}

}  // namespace zubengine
