// Tests of the framework's shared routines: text measuring with accelerators, rounding, the menu show delay from
// the registry, and inverted outlines.
#include "toolbars/Tb2common.h"
#include "tests/support/TempFolder.h"

#include "platform/controls/Controls.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/RegistryStore.h"
#include "platform/win/WinReg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Calls the shared routines directly and compares their results with small worked cases, mostly at
// the edges: doubled markers, negative quotients, duplicates and unusable registry values. The
// drawing tests work on bitmaps whose pixels are known beforehand, so that a single changed pixel
// shows. Tests that draw or measure start the harness first; the registry test instead points the
// store at a temporary folder and resets it.
TEST(Tb2common, AcceleratorsInTextWidthsAndAccelChars) {
  Harness::Start();
  TBitmap B;
  B.SetSize(10, 10);
  HDC DC = B.Canvas()->Handle();
  EXPECT_EQ(GetTextWidth(DC, "&File", true), GetTextWidth(DC, "File", false));
  EXPECT_EQ(GetTextWidth(DC, "A&&B", true), GetTextWidth(DC, "A&B", false));
  // The doubled ampersand is a literal one, and of the two real markers the last one counts.
  EXPECT_EQ(FindAccelChar("&Open && &Save"), 'S');
  EXPECT_EQ(FindAccelChar("a&&b"), 0);
  EXPECT_EQ(FindAccelChar("trailing&"), 0);
}

TEST(Tb2common, DivRoundUp) {
  // 7 / 2 is 3.5 and becomes 4, while -7 / 2 is -3.5 and becomes -4: inexact quotients move away
  // from zero, exact ones stay.
  EXPECT_EQ(DivRoundUp(7, 2), 4);
  EXPECT_EQ(DivRoundUp(6, 2), 3);
  EXPECT_EQ(DivRoundUp(-7, 2), -4);
  EXPECT_EQ(DivRoundUp(0, 3), 0);
  // A negative quotient that truncates to 0 moves away from zero too, never to +1.
  EXPECT_EQ(DivRoundUp(-1, 2), -1);
  EXPECT_EQ(DivRoundUp(1, -2), -1);
}

TEST(Tb2common, ListSortExSortsWithTheCallersExtraValue) {
  int Values[] = {5, 3, 9, 1, 7, 3};
  TList List;
  // Taken by reference because the list stores addresses; a loop by value would store the address
  // of a temporary copy.
  for (int& V : Values) {
    List.Add(&V);
  }
  int Descending = -1;
  ListSortEx(&List, [](void* A, void* B, void* Extra) {
    // The extra value is a sign here. For 5 and 3 the result is (5 - 3) * -1 = -2, which puts 5
    // first.
    return (*static_cast<int*>(A) - *static_cast<int*>(B)) * *static_cast<int*>(Extra);
  }, &Descending);
  std::vector<int> Sorted;
  for (Integer I = 0; I < List.Count(); ++I) {
    Sorted.push_back(*static_cast<int*>(List.Items(I)));
  }
  EXPECT_EQ(Sorted, (std::vector<int>{9, 7, 5, 3, 3, 1}));
  std::unique_ptr<TList> Lazy;
  // The first call makes the list, as Lazy starts out null; the second refuses the duplicate.
  EXPECT_TRUE(AddToList(Lazy, &Values[0]));
  EXPECT_FALSE(AddToList(Lazy, &Values[0]));
  RemoveFromList(Lazy, &Values[0]);
  EXPECT_EQ(Lazy, nullptr);  // an emptied list is freed
}

TEST(Tb2common, MenuShowDelayFromTheRegistry) {
  const TestSupport::TTempFolder Temp("zubq-tb2common");
  setenv("ZUBQ_REGISTRY_DIR", Temp.Path().c_str(), 1);
  RegistryResetForTests();
  EXPECT_EQ(ReadMenuShowDelayFromRegistry(), 400);  // no key
  HKEY Key = 0;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Control Panel\\Desktop", &Key), ERROR_SUCCESS);
  EXPECT_EQ(ReadMenuShowDelayFromRegistry(), 400);  // no value
  auto Set = [Key](const std::string& S) {
    RegSetValueEx(Key, "MenuShowDelay", 0, REG_SZ, reinterpret_cast<const BYTE*>(S.c_str()),
                  static_cast<DWORD>(S.size() + 1));
  };
  Set("250");
  EXPECT_EQ(ReadMenuShowDelayFromRegistry(), 250);
  // Text that is no number yields 0, not the 400 used when the value does not exist.
  Set("soon");
  EXPECT_EQ(ReadMenuShowDelayFromRegistry(), 0);
  Set("-5");
  EXPECT_EQ(ReadMenuShowDelayFromRegistry(), 0);
  DWORD Number = 100;
  RegSetValueEx(Key, "MenuShowDelay", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Number), sizeof(Number));
  EXPECT_EQ(ReadMenuShowDelayFromRegistry(), 0);  // not a string
  RegCloseKey(Key);
  RegistryResetForTests();
  // The platform's setting answers first.
  EXPECT_EQ(GetMenuShowDelay(), 400);
}

TEST(Tb2common, DrawingAnOutlineTwiceRestoresThePixels) {
  Harness::Start();
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(40, 40);
  TCanvas* C = B.Canvas();
  for (int Y = 0; Y < 40; ++Y) {
    for (int X = 0; X < 40; ++X) {
      // Each pixel gets its own colour; the largest channel value is 39 * 6 = 234, which fits a
      // byte.
      C->SetPixels(X, Y, static_cast<TColor>(RGB(X * 6, Y * 6, 100)));
    }
  }
  const TRect New = Rect(5, 5, 30, 30);
  const TRect Old = Rect(8, 3, 35, 25);
  // No old rectangle is passed, so this call just draws the first ring.
  DrawHalftoneInvertRect(C->Handle(), &New, nullptr, TSize{3, 3}, TSize{3, 3});
  // The ring is inverted through the checkerboard (every other pixel)...
  EXPECT_TRUE(C->Pixels(5, 5) != static_cast<TColor>(RGB(30, 30, 100)) ||
              C->Pixels(6, 5) != static_cast<TColor>(RGB(36, 30, 100)));
  EXPECT_EQ(C->Pixels(15, 15), static_cast<TColor>(RGB(90, 90, 100)));  // ...its inside is not
  // Moving the outline erases the old ring and draws the new one in one pass.
  DrawHalftoneInvertRect(C->Handle(), &Old, &New, TSize{3, 3}, TSize{3, 3});
  // Without a new rectangle the call just erases; a second inversion of the same pixels brings the
  // original colours back.
  DrawHalftoneInvertRect(C->Handle(), nullptr, &Old, TSize{3, 3}, TSize{3, 3});
  for (int Y = 0; Y < 40; ++Y) {
    for (int X = 0; X < 40; ++X) {
      ASSERT_EQ(C->Pixels(X, Y), static_cast<TColor>(RGB(X * 6, Y * 6, 100))) << X << "," << Y;
    }
  }
}

// A popup window that prints itself through the shared WM_PRINT handling, in one colour.
class TPrinted : public TCustomControl {
public:
  TPrinted(TColor AColour, HWND AOwner) : TCustomControl(nullptr), Colour(AColour), Owner(AOwner) {}
  TColor Colour;
  HWND Owner;

protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    // As a popup instead of a child, the window treats WndParent as its owner, which is what the
    // owned-window printing needs.
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
    Params.WndParent = Owner;
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(Colour);
    Canvas()->FillRect(ClientRect());
  }
  // Catches the two print messages before the base class sees them and passes the rest on.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_PRINT) {
      HandleWMPrint(Handle(), Message, nullptr, 0);
      return;
    }
    if (Message.Msg == WM_PRINTCLIENT) {
      HandleWMPrintClient(this, Message);
      return;
    }
    TCustomControl::Dispatch(Message);
  }
};

TEST(Tb2common, PrintingAWindowWithItsOwnedWindowsDrawsThemWhereTheyLie) {
  Harness::Start();
  auto Show = [](TPrinted& W, int X, int Y, int Size) {
    W.AfterConstruction();
    SetWindowPos(W.Handle(), 0, X, Y, Size, Size, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  };
  TPrinted Outer(clRed, 0);
  Show(Outer, 100, 100, 60);
  // Declared after Outer because it needs that window's handle; it is therefore also destroyed
  // first.
  TPrinted Owned(clBlue, Outer.Handle());
  Show(Owned, 120, 130, 10);
  Harness::RunUntilIdle();
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(60, 60);
  for (const auto& [Flags, Inside] : {std::pair{PRF_CLIENT, clRed}, std::pair{PRF_CLIENT | PRF_OWNED, clBlue}}) {
    // Cleared before each pass so that the blue or red of an earlier one cannot satisfy the
    // checks.
    B.Canvas()->Brush()->SetColor(clWhite);
    B.Canvas()->FillRect(Rect(0, 0, 60, 60));
    Outer.Perform(WM_PRINT, reinterpret_cast<WPARAM>(B.Canvas()->Handle()), Flags);
    EXPECT_EQ(clRed, B.Canvas()->Pixels(5, 5)) << Flags;
    // The owned window lies 20 right and 30 down from the outer one and is 10 wide, so (25, 35)
    // falls inside it and (35, 35) just misses it.
    EXPECT_EQ(Inside, B.Canvas()->Pixels(25, 35)) << Flags;
    EXPECT_EQ(clRed, B.Canvas()->Pixels(35, 35)) << Flags;
  }
}

}  // namespace
