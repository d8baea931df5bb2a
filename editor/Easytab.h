// Tab stops: a tab-stop list such as "8" or "4,8,12" and the conversions between a line's characters and
// display columns.
#pragma once

#include "platform/rtl/System.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TEasyStrings;

// The tab stops of one edit source, which owns it. Stops are ascending positive columns; after the last
// explicit stop they continue at a fixed step (the only stop, or the difference of the last two). Columns
// count display cells: in code page 1252 one a byte; in UTF-8 lines one a character, two for an East Asian
// wide one, so that a tab ends at the same place on the screen whatever characters come before it.
class TTabStopList : public TObject {
  Z_CLASS(TTabStopList, TObject)
public:
  TTabStopList() = default;
  TTabStopList(const TTabStopList&) = delete;
  TTabStopList& operator=(const TTabStopList&) = delete;

  // Reads a comma-separated list of stops. Raises "Invalid Tab Stop" for an item that is not positive or
  // not above the previous one (EConvertError for an item that is not a number); the previous stops and
  // text then stay in force. An empty list means the single stop 8.
  void SetTabStops(std::string_view Text);
  const std::string& GetTabStops() const { return FTabStops; }

  int GetStop(int Column) const;  // the first stop after Column, computed
  int Get(int Column);            // the same through the per-column cache; MaxInt stays MaxInt
  int GetPrev(int Column);        // the stop before the one Get(Column - 1) gives; 0 when none
  // Whether the stops after column B are those after column A moved by B - A, for two stops A and B: then a text
  // after a tab ending at A expands as it does after one ending at B.
  bool StopsAlike(int A, int B) const;

  // Whether lines are read as UTF-8 (set by the edit source with its encoding).
  void SetUtf8(bool Value) {
    if (Value != FUtf8) {
      FUtf8 = Value;
      ForgetLines();
    }
  }
  bool Utf8() const { return FUtf8; }
  // The byte length (Length) and display cells of the character at Line[Index].
  int CharCells(std::string_view Line, std::size_t Index, std::size_t& Length) const;

  // The line with every tab replaced by blanks up to its stop. Positions in a line where tabs are kept are
  // positions in this form: a tab counts as its blanks.
  std::string GetRealString(std::string_view Line);
  // The display column at which character Index (0-based) starts.
  int RealPosToPos(std::string_view Line, int Index);
  // The character index holding display column Column. When the column lies inside a tab's expansion,
  // InTab is the offset inside it (the result is then the tab's index); TabWidth is the extra width of
  // the last tab walked.
  int PosToRealPos(std::string_view Line, int Column, int& InTab, int& TabWidth);
  int PosToRealPos(std::string_view Line, int Column) {
    int InTab = 0;
    int TabWidth = 0;
    return PosToRealPos(Line, Column, InTab, TabWidth);
  }

  // The same conversions for line Line of Lines, keeping what their walks found in the line (see TKeptLine): a
  // later call about the same line, also after an edit of it, walks only from the nearest point found before, so
  // that asking for every painted column of a long line, or after every key typed in it, costs what the line's
  // part around the asked position costs and not what the line before it costs.
  int LineRealPosToPos(const TEasyStrings& Lines, int Line, int Index);
  // Lines of at least this many bytes keep what walks through them found; shorter ones are walked whole.
  static constexpr std::size_t KeepWalksFrom = 512;
  int LinePosToRealPos(const TEasyStrings& Lines, int Line, int Column, int& InTab, int& TabWidth);
  int LinePosToRealPos(const TEasyStrings& Lines, int Line, int Column) {
    int InTab = 0;
    int TabWidth = 0;
    return LinePosToRealPos(Lines, Line, Column, InTab, TabWidth);
  }
  // The positions From to To (To excluded) of line Line expanded: what GetRealString gives for the line cut there,
  // made without expanding the rest of the line. With Marks, also the formatting marks of the positions From to
  // To + 1: a blank as SpaceMark (when not 0), a tab's blanks as SpaceMark or blanks with TabMark (when not 0) on
  // the one before their middle, other bytes as they are, and EolMark (when not 0) one position after the line.
  // Returns whether the line ends at a position from From to To.
  bool LinePart(const TEasyStrings& Lines, int Line, int From, int To, std::string& Text, std::string* Marks = nullptr,
                char SpaceMark = 0, char TabMark = 0, char EolMark = 0);
  // In line Line's expanded form, read as UTF-8 when Utf8 is set (a tab's blanks one cell each): the position of
  // the character holding display cell Cell, Start receiving the cell where it begins (past the end: the expanded
  // size and the cells before it); and the cells before position Pos (a character Pos falls inside counts whole;
  // past the end every position counts one).
  int LinePosAtCell(const TEasyStrings& Lines, int Line, int Cell, int& Start);
  int LineCellsBefore(const TEasyStrings& Lines, int Line, int Pos);
  // The position Cell display cells into line Line's expanded form; a cell inside a wide character gives the
  // character's start, or its end when RoundUp is set; past the end every cell is one position.
  int LinePosOfCell(const TEasyStrings& Lines, int Line, int Cell, bool RoundUp);
  // Forgets what the kept walks found (the lines they walked go away with their store).
  void ForgetLines();

private:
  // Where a walk through a line stands: at byte Index, at position Pos of the expanded line, after Cells display
  // cells; TabWidth is the extra width of the last tab walked (0 when none).
  struct TWalk {
    std::size_t Index = 0;
    int Pos = 0;
    int Cells = 0;
    int TabWidth = 0;
  };
  // What walks found in one line of a store at a text stamp: Points[K] is where a walk stands at the first
  // character that starts at byte K * WalkSpacing or later, for every such byte walked so far (Front is the
  // furthest a walk got); Last is where the last asking walk stood, as a painter asks for column after column.
  struct TKeptLine {
    const TEasyStrings* Lines = nullptr;
    int Line = -1;
    Cardinal Stamp = 0;
    Cardinal Used = 0;
    std::vector<TWalk> Points;
    TWalk Front;
    TWalk Last;
  };
  enum class TWalkTo { Byte, Column, BeforeColumn, BeforeCell };
  // The kept walk of Line, made or mended for the line's text now.
  TKeptLine& KeptLine(const TEasyStrings& Lines, int Line, std::string_view Text);
  // The nearest walk state of Line found so far at or before Limit (a byte for Byte, a cell for BeforeCell, else a
  // position), the walk going on from the furthest point found when it has not reached Limit yet.
  TWalk StartNear(const TEasyStrings& Lines, int Line, std::string_view Text, TWalkTo To, std::size_t Limit);
  void Reached(const TEasyStrings& Lines, int Line, const TWalk& W);
  // Moves W over the characters of Text: to the first that starts at byte Limit or later (Byte), or while W.Pos
  // is below Limit (Column: a character may be passed past Limit, but not a tab; BeforeColumn: none that would
  // end past Limit), or while no character ends past cell Limit (BeforeCell). Returns whether a tab ending past
  // Limit stopped it.
  bool Walk(std::string_view Text, TWalk& W, TWalkTo To, std::size_t Limit);

  std::string FTabStops = "8";
  std::vector<int> FStops{8};
  std::vector<int> FCache;  // FCache[c] = next stop after column c
  bool FUtf8 = false;
  std::array<TKeptLine, 4> FKept;
  Cardinal FKeptUse = 0;

  // The forms of the conversions above for a UTF-8 line with characters beyond ASCII.
  std::string Utf8RealString(std::string_view Line);
  int Utf8RealPosToPos(std::string_view Line, int Index);
  int Utf8PosToRealPos(std::string_view Line, int Column, int& InTab, int& TabWidth);
  // One step of a walk through a UTF-8 line: the tab or character at Line[Index], its bytes (Length) and the
  // positions it takes in the expanded line (a tab's blanks, a character's bytes); Cells moves past it.
  int Utf8Step(std::string_view Line, std::size_t Index, int& Cells, std::size_t& Length);
};
