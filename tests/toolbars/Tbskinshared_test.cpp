// Tests of the icon painters' work bitmaps at the end of a process: a process whose first graphics objects are made
// inside the painters ends cleanly, whether it ends its units as the program does or never does.
#include "toolbars/Tbskinshared.h"

#include "platform/rtl/UnitInit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A 32-bit bitmap filled through its scan lines: no canvas drawing, so no shared graphics object is made for it.
void Fill(TBitmap& B, int W, int H, std::uint32_t Pixel) {
  B.SetPixelFormat(pf32bit);
  B.SetSize(W, H);
  for (int Y = 0; Y < H; ++Y) {
    auto* Row = static_cast<std::uint32_t*>(B.ScanLine(Y));
    for (int X = 0; X < W; ++X) {
      Row[X] = Pixel;
    }
  }
}

// Runs both icon painters in a process that has made no graphics object before them, then ends the process.
[[noreturn]] void PaintIconsFirstAndExit(bool EndUnits) {
  if (EndUnits) {
    InitializeUnits();
  }
  {
    TImageList List(nullptr);
    List.SetWidth(4);
    List.SetHeight(4);
    TBitmap Image;
    Fill(Image, 4, 4, 0x00FFFFFF);
    List.Add(&Image, nullptr);
    TBitmap Dest;
    Fill(Dest, 4, 4, 0x00404040);
    BlendTBXIcon(Dest.Canvas(), Rect(0, 0, 4, 4), &List, 0, 128);
    DrawTBXIconShadow(Dest.Canvas(), Rect(0, 0, 4, 4), &List, 0, true);
  }
  if (EndUnits) {
    FinalizeUnits();
  }
  std::exit(0);  // the exit handlers run here, as at the end of the program
}

class Tbskinshared : public ::testing::TestWithParam<bool> {};

// Run in a process of its own (the death test starts the program again for it), so the painters make its first
// graphics objects. Under the sanitizers a release into a list already gone fails the exit.
TEST_P(Tbskinshared, AProcessThatPaintsIconsFirstEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const bool EndUnits = GetParam();
  EXPECT_EXIT(PaintIconsFirstAndExit(EndUnits), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Exit, Tbskinshared, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& I) {
                           return std::string(I.param ? "UnitsEnded" : "UnitsNeverEnded");
                         });

}  // namespace
