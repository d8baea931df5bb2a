// The HTML checker's columns turned into the bytes of the document's lines they name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zubengine {

// The checker counts a line's columns in the characters it reads: reading UTF-8, a sequence is one (and so is a
// broken one, up to the first byte that cannot continue it); reading the system code page, a byte is one. The
// control characters it drops (those below a blank other than tab, and the code page's undefined bytes) take none.
// The engine counts a finding's column in bytes of the line (and, for a UTF-8 text, in its own count of characters
// from those bytes), so that a finding marks the same characters however the checker read them.
//
// Places are asked for first (Ask) and answered together (Answer), in the order of the text: each line that needs
// it is walked once, however many places lie on it and in whatever order they were asked for. The columns asked
// for are written over when answered, so they must stay where they are until then. Text is the document as the
// checker read it (lines ended by LF, CR LF counted as one break, no lone CR); it outlives this object.
class TCheckerColumns {
public:
  TCheckerColumns(std::string_view Text, bool Utf8) : Text(Text), Utf8(Utf8) {}

  // The column (from 1) the checker gave for Line (from 1), to be made the column of the byte it names. Dropped:
  // the place is that of a byte the checker dropped and reported, after Column - 1 characters (the places asked
  // for at one column name the bytes it reported there in turn), not the next character it kept. Places without a
  // line or column stay as they are.
  void Ask(int Line, int* Column, bool Dropped = false);
  // Every place asked for turned into bytes; a column past the end of its line goes on a byte per column.
  void Answer();

private:
  struct TPlace {
    std::uint64_t Key;  // line, column and whether it names a dropped character, in the order of the text
    int* Column;
  };
  // The bytes of the character at I of Line (at least one), and in Width the columns the checker counts for it.
  std::size_t CharacterEnd(std::string_view Line, std::size_t I, int& Width) const;

  std::string_view Text;
  bool Utf8;
  std::vector<TPlace> Places;
  std::optional<bool> Plain;  // whether every byte of the text is a character of one column, once looked at
};

}  // namespace zubengine
