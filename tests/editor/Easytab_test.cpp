// Tests of tab stops and the conversion between characters and display columns.
#include "editor/Easytab.h"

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
