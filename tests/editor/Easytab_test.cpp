// Tests of tab stops and the conversion between characters and display columns.
#include "editor/Easytab.h"

#include "editor/Easystrings.h"
#include "editor/Easyutils.h"
#include "tests/editor/EditorTestSupport.h"

#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

TEST(EasyTabStops, StopsContinueByTheLastStep) {
  TTabStopList T;
  EXPECT_EQ(T.Get(0), 8);
  EXPECT_EQ(T.Get(5), 8);
  EXPECT_EQ(T.Get(8), 16);
  T.SetTabStops("4,6");
  const int After[][2] = {{0, 4}, {3, 4}, {4, 6}, {5, 6}, {6, 8}, {7, 8}, {8, 10}, {11, 12}};
  for (const auto& A : After) {
    EXPECT_EQ(T.Get(A[0]), A[1]) << A[0];
  }
  EXPECT_EQ(T.GetPrev(9), 8);
  EXPECT_EQ(T.GetPrev(5), 4);
  EXPECT_EQ(T.GetPrev(2), 0);
  EXPECT_EQ(T.Get(2147483647), 2147483647);
  T.SetTabStops("");
  EXPECT_EQ(T.Get(0), 8);
}

TEST(EasyTabStops, BadListsRaiseAndKeepThePreviousStops) {
  TTabStopList T;
  T.SetTabStops("3,6,9");
  for (const char* Bad : {"4,4", "0", "-2", "5,3"}) {
    try {
      T.SetTabStops(Bad);
      ADD_FAILURE() << Bad;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Invalid Tab Stop") << Bad;
    }
  }
  EXPECT_THROW(T.SetTabStops("4,x"), EConvertError);
  EXPECT_EQ(T.GetTabStops(), "3,6,9");
  EXPECT_EQ(T.Get(4), 6);
}

TEST(EasyTabStops, ExpandsAndConvertsPositions) {
  TTabStopList T;
  EXPECT_EQ(T.GetRealString("\tx"), "        x");
  EXPECT_EQ(T.GetRealString("abcde\tx"), "abcde   x");
  struct {
    int Column, Index, InTab;
  } Cases[] = {{0, 0, 0}, {3, 0, 3}, {7, 0, 7}, {8, 1, 0}, {9, 2, 0}};
  for (const auto& C : Cases) {
    int InTab = -1;
    int Width = -1;
    EXPECT_EQ(T.PosToRealPos("\txy", C.Column, InTab, Width), C.Index) << C.Column;
    EXPECT_EQ(InTab, C.InTab) << C.Column;
  }
  // A character's display column is where it starts, so the two conversions agree.
  const std::string Line = "a\tb\t\tc";
  for (int Index = 0; Index <= static_cast<int>(Line.size()); ++Index) {
    EXPECT_EQ(T.PosToRealPos(Line, T.RealPosToPos(Line, Index)), Index) << Index;
  }
  EXPECT_EQ(T.RealPosToPos(Line, 2), 8);
  EXPECT_EQ(T.RealPosToPos(Line, 5), 24);
}

// In UTF-8 lines a tab reaches the next stop after the cells before it (one a character, two for a wide one,
// one for a malformed byte), not after the bytes; positions in the expanded line still count bytes. Code page
// 1252 lines and UTF-8 lines of ASCII count bytes as before.
struct TTabCellsCase {
  const char* Name;
  bool Utf8;
  std::string Line;      // a line ending in a tab and "x"
  std::string Expanded;  // the line with its tabs as blanks
  int Blanks;            // the first tab's blanks
  int XIndex, XPos;      // "x" in the line and in its expanded form
};

class TabStopCells : public ::testing::TestWithParam<TTabCellsCase> {};

TEST_P(TabStopCells, ATabEndsAtTheSameCellWhateverCharactersComeBeforeIt) {
  const TTabCellsCase& C = GetParam();
  TTabStopList T;
  T.SetUtf8(C.Utf8);
  const std::size_t Tab = C.Line.find('\t');
  EXPECT_EQ(T.GetRealString(C.Line), C.Expanded);
  EXPECT_EQ(T.RealPosToPos(C.Line, C.XIndex), C.XPos);
  EXPECT_EQ(T.PosToRealPos(C.Line, C.XPos), C.XIndex);
  int InTab = -1;
  int Width = -1;
  EXPECT_EQ(T.PosToRealPos(C.Line, static_cast<int>(Tab) + 1, InTab, Width), static_cast<int>(Tab));
  EXPECT_EQ(InTab, 1);
  EXPECT_EQ(Width, C.Blanks - 1);
  for (int Index = 0; Index <= static_cast<int>(C.Line.size()) + 2; ++Index) {
    if (!C.Utf8 || Index >= static_cast<int>(C.Line.size()) || (C.Line[Index] & 0xC0) != 0x80) {
      EXPECT_EQ(T.PosToRealPos(C.Line, T.RealPosToPos(C.Line, Index)), Index) << Index;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    BothEncodings, TabStopCells,
    ::testing::Values(TTabCellsCase{"Accented", true, "\xC3\xA9\tx", "\xC3\xA9       x", 7, 3, 9},
                      TTabCellsCase{"AccentedIn1252", false, "\xC3\xA9\tx", "\xC3\xA9      x", 6, 3, 8},
                      TTabCellsCase{"Wide", true, "\xE6\x97\xA5\tx", "\xE6\x97\xA5      x", 6, 4, 9},
                      TTabCellsCase{"Malformed", true, "\xFF\tx", "\xFF       x", 7, 2, 8},
                      TTabCellsCase{"AsciiInUtf8", true, "ab\tx", "ab      x", 6, 3, 8},
                      TTabCellsCase{"SecondTab", true, "\xC3\xA9\t\xE6\x97\xA5\tx",
                                    "\xC3\xA9       \xE6\x97\xA5      x", 7, 7, 18}),
    [](const ::testing::TestParamInfo<TTabCellsCase>& I) { return I.param.Name; });

namespace {
// A long line with a tab after every 39 characters, among them wide CJK characters, an emoji, a combining mark
// and (in UTF-8) a malformed byte, or their bytes read as code page 1252.
std::string LongTabbedLine(int Pieces) {
  const char* Words[] = {"plain words of running text",
                         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E wide",
                         "an emoji \xF0\x9F\x98\x80 here",
                         "cafe\xCC\x81 combined",
                         "odd \xFF byte",
                         "  blanks  "};
  std::string Line;
  for (int I = 0; I < Pieces; ++I) {
    std::string Piece = Words[I % 6];
    while (Piece.size() < 39) {
      Piece += static_cast<char>('a' + (I + static_cast<int>(Piece.size())) % 26);
    }
    Line += Piece;
    Line += I % 7 == 3 ? "\t\t" : "\t";
  }
  return Line;
}

// The formatting marks of a line found by a plain walk: blanks as '.', a tab's blanks as '.' with '>' before their
// middle, then '$'.
std::string PlainMarks(TTabStopList& T, const std::string& Line) {
  std::string Marks = T.GetRealString(Line);
  for (std::size_t Q = 0; Q < Line.size(); ++Q) {
    if (Line[Q] == ' ') {
      Marks[static_cast<std::size_t>(T.RealPosToPos(Line, static_cast<int>(Q)))] = '.';
    } else if (Line[Q] == '\t') {
      const int From = T.RealPosToPos(Line, static_cast<int>(Q));
      const int To = T.RealPosToPos(Line, static_cast<int>(Q) + 1);
      for (int P = From; P < To; ++P) {
        Marks[static_cast<std::size_t>(P)] = P == From + std::max((To - From) / 2 - 1, 0) ? '>' : '.';
      }
    }
  }
  return Marks + '$';
}

// Every conversion and painted part of line Y of Lines through the kept walks of Kept, against a plain walk.
void ExpectKeptWalksAgree(TTabStopList& Kept, TTabStopList& Plain, const TEasyStrings& Lines, int Y) {
  const std::string Line = Lines.GetStr(Y);
  const std::string Expanded = Plain.GetRealString(Line);
  const int Size = static_cast<int>(Line.size());
  const int Columns = static_cast<int>(Expanded.size());
  for (int Index = -1; Index <= Size + 2; ++Index) {
    ASSERT_EQ(Kept.LineRealPosToPos(Lines, Y, Index), Plain.RealPosToPos(Line, Index)) << "index " << Index;
  }
  // Ascending, as a painter asks, then descending.
  for (int Pass = 0; Pass < 2; ++Pass) {
    for (int I = 0; I <= Columns + 2; ++I) {
      const int Column = Pass == 0 ? I - 1 : Columns + 1 - I;
      int InTab = -1, Width = -1, PlainInTab = -1, PlainWidth = -1;
      ASSERT_EQ(Kept.LinePosToRealPos(Lines, Y, Column, InTab, Width),
                Plain.PosToRealPos(Line, Column, PlainInTab, PlainWidth))
          << "column " << Column;
      ASSERT_EQ(InTab, PlainInTab) << "column " << Column;
      ASSERT_EQ(Width, PlainWidth) << "column " << Column;
    }
  }
  // Display cells of the expanded line: a tab's blanks one each, a character as the painter counts it.
  const bool Utf8 = Plain.Utf8();
  const int Cells = Utf8 ? Utf8Cells(Expanded, 0, Columns) : Columns;
  for (int Cell = 0; Cell <= Cells + 2; ++Cell) {
    int Start = -1;
    int PlainStart = Cell;
    const int Pos = Kept.LinePosAtCell(Lines, Y, Cell, Start);
    ASSERT_EQ(Pos, Utf8 ? Utf8CharAtCell(Expanded, 0, Cell, PlainStart) : std::min(Cell, Columns)) << "cell " << Cell;
    ASSERT_EQ(Start, Utf8 ? PlainStart : std::min(Cell, Columns)) << "cell " << Cell;
    for (const bool Up : {false, true}) {
      ASSERT_EQ(Kept.LinePosOfCell(Lines, Y, Cell, Up), Utf8 ? Utf8ByteAtCell(Expanded, 0, Cell, Up) : Cell)
          << "cell " << Cell;
    }
  }
  for (int Column = 0; Column <= Columns + 2; ++Column) {
    ASSERT_EQ(Kept.LineCellsBefore(Lines, Y, Column), Utf8 ? Utf8Cells(Expanded, 0, Column) : Column)
        << "column " << Column;
  }
  const std::string AllMarks = PlainMarks(Plain, Line);
  for (int From = 0; From <= Columns + 1; From += 37) {
    for (int To : {From, From + 1, From + 83, INT_MAX}) {
      std::string Text, Marks;
      Kept.LinePart(Lines, Y, From, To, Text, &Marks, '.', '>', '$');
      const std::size_t F = std::min(static_cast<std::size_t>(From), Expanded.size());
      const std::size_t N = To == INT_MAX ? std::string::npos : static_cast<std::size_t>(To - From);
      ASSERT_EQ(Text, Expanded.substr(F, N)) << From << " to " << To;
      ASSERT_EQ(Marks, AllMarks.substr(F, N == std::string::npos ? N : N + 1)) << From << " to " << To;
      Kept.LinePart(Lines, Y, From, To, Text);
      ASSERT_EQ(Text, Expanded.substr(F, N)) << From << " to " << To;
    }
  }
}
}  // namespace

// What walks through a long line find is kept and mended after edits of it; every answer stays the one a walk from
// the line's start gives, at the line's start, middle and end, after wide characters, an emoji and a combining
// mark, under several tab stops and in both encodings.
TEST(EasyTabStops, KeptWalksOfLongLinesAgreeWithAPlainWalkThroughEdits) {
  for (const bool Utf8 : {false, true}) {
    for (const char* Stops : {"8", "4", "2", "3,5,12"}) {
      SCOPED_TRACE(std::string(Utf8 ? "UTF-8" : "code page 1252") + ", tab stops " + Stops);
      TTabStopList Kept, Plain;
      for (TTabStopList* T : {&Kept, &Plain}) {
        T->SetUtf8(Utf8);
        T->SetTabStops(Stops);
      }
      TEasyStrings Lines;
      Lines.Add("\tshort\tline");
      Lines.Add(LongTabbedLine(70));
      Lines.Add(LongTabbedLine(40).substr(5));
      for (int Y : {1, 2, 0, 1}) {
        ExpectKeptWalksAgree(Kept, Plain, Lines, Y);
      }
      // Edits in the long line's middle, start and end, each telling the store where it began.
      struct {
        std::size_t At;
        std::size_t Cut;
        const char* Put;
      } const Edits[] = {{1500, 0, "x"}, {1500, 0, "\t"}, {900, 3, ""}, {0, 1, "\xE6\x97\xA5"}, {2600, 2, "\t\t"}};
      for (const auto& E : Edits) {
        SCOPED_TRACE("edit at " + std::to_string(E.At));
        Lines.PutWith(
            1, [&](std::string& S) { S.replace(std::min(E.At, S.size()), E.Cut, E.Put); }, static_cast<int>(E.At));
        ExpectKeptWalksAgree(Kept, Plain, Lines, 1);
      }
      // A line put before it moves it: the kept walk of the old line index is not the new line's.
      Lines.Insert(1, LongTabbedLine(20));
      ExpectKeptWalksAgree(Kept, Plain, Lines, 1);
      ExpectKeptWalksAgree(Kept, Plain, Lines, 2);
    }
  }
}

// Live spelling in a line with tabs looks at the caret's character, not at the stored character at its column: the
// word being typed after tabs stays unmarked until the caret leaves it, as without tabs. Both encodings, several
// stops, a wide character before the tabs.
TEST(EasyTabStops, LiveSpellingAfterTabsLeavesTheWordBeingTypedAlone) {
  for (const bool Utf8 : {false, true}) {
    for (const char* Stops : {"8", "3,5,12"}) {
      SCOPED_TRACE(std::string(Utf8 ? "UTF-8" : "code page 1252") + ", stops " + Stops);
      TOwned<TEasyEditSource> Owned(nullptr);
      TEasyEditSource& S = *Owned;
      S.SetUtf8(Utf8);
      TEasySourceOptions O = S.Options();
      O.Include(srLiveSpell);
      O.Include(srUseTab);
      S.SetOptions(O);
      S.SetTabStops(Stops);
      S.OnWordSpell = [](TObject*, const std::string& Word, bool& Correct) { Correct = Word != "helo"; };
      const std::string Wide = Utf8 ? "\xE6\x9C\xAC" : "\xE9";
      TStringStream In(Wide + "\t\t\t\t ok and helo there\nnext");
      S.LoadFromStream(&In);
      S.ParseToString(1);
      ASSERT_EQ(S.Strings()->GetData(0, static_cast<int>(S.Strings()->GetStr(0).find("helo")) + 1), -2);
      const int Byte = static_cast<int>(Wide.size()) + 4;
      S.JumpTo(S.GetRealPos(0, Byte), 0);
      TypeText(S, "helo");
      ASSERT_EQ(S.Strings()->GetStr(0).substr(static_cast<std::size_t>(Byte), 4), "helo");
      EXPECT_EQ(S.Strings()->GetData(0, Byte + 1), -1) << "the word being typed";
      S.UpdateSpelling(0);
      EXPECT_EQ(S.Strings()->GetData(0, Byte + 1), -2) << "the word once typed";
    }
  }
}
