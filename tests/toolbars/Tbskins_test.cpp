// Tests of skins: colour arithmetic, colour sets and options, the default skin and the skin manager, shadow
// darkening, icon shadows, and each look painting hot, pressed, checked and disabled toolbar buttons.
#include "toolbars/Tbskins.h"

#include "platform/controls/TestHarness.h"
#include "tests/toolbars/ToolbarTestHost.h"
#include "toolbars/Tb2dock.h"
#include "toolbars/Tb2toolbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace TBTest;

namespace {

std::uint32_t Pixel(COLORREF C) {
  return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(C)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(C)) << 8) | GetBValue(C);
}

class Tbskins : public ::testing::Test {
protected:
  void SetUp() override { Harness::Start(); }
};

TEST_F(Tbskins, ColourArithmetic) {
  // (1 - 0.5) * 1 + 0.5 * 2 = 1.5 rounds to even: 2; 0.5 * 3 = 1.5 too, 0.5 * 5 = 2.5 gives 2.
  EXPECT_EQ(BlendColors(RGB(1, 0, 0), RGB(2, 3, 5), 0.5), static_cast<TColor>(RGB(2, 2, 2)));
  EXPECT_EQ(BlendColors(RGB(0, 0, 0), RGB(255, 255, 255), 1.0), static_cast<TColor>(RGB(255, 255, 255)));
  EXPECT_EQ(ColorLighterRGB(RGB(100, 0, 255), 50), static_cast<TColor>(RGB(177, 127, 255)));
  EXPECT_EQ(ColorDarkerRGB(RGB(100, 10, 255), 20), static_cast<TColor>(RGB(80, 0, 235)));
  EXPECT_EQ(BlendColors(clWindow, clWindow, 0.3), static_cast<TColor>(ColorToRGB(clWindow)));
}

TEST_F(Tbskins, ColourSetsAndOptionsFollowTheSkinType) {
  TComponent Owner(nullptr);
  auto* Skin = Make<TTBSkin>(&Owner, "Skin");
  EXPECT_EQ(Skin->SkinType(), tbsOfficeXP);
  EXPECT_EQ(Skin->Colors()->tcSelBar(), BlendColors(clHighlight, clWindow, 0.7));
  EXPECT_EQ(Skin->RGBColor(cSelPushed), static_cast<COLORREF>(BlendColors(clHighlight, clWindow, 0.601)));
  EXPECT_EQ(Skin->Colors()->tcChecked(),
            BlendColors(Skin->Colors()->tcSelPushed(), BlendColors(clBtnFace, clWindow, 0.44), 0.794));
  EXPECT_EQ(Skin->Colors()->GetColor(0), clNone);
  // Not custom: setting a colour changes nothing.
  const TColor Before = Skin->Colors()->tcFace();
  Skin->Colors()->SettcFace(RGB(1, 2, 3));
  EXPECT_EQ(Skin->Colors()->tcFace(), Before);
  // Native XP without visual styles is the Windows XP look and colour set.
  Skin->SetTBSkin(tbsNativeXP);
  EXPECT_EQ(Skin->SkinType(), tbsWindowsXP);
  EXPECT_EQ(Skin->ColorSet(), tbcWindowsXP);
  EXPECT_EQ(Skin->Colors()->tcSelItem(), ColorLighter(clHighlight, 13));
  EXPECT_EQ(Skin->Colors()->tcSelPushed(), ColorDarker(Skin->Colors()->tcSelItem(), 20));
  EXPECT_TRUE(Skin->Options().Contains(tboPopupOverlap));
  EXPECT_EQ(tbChevronSize, 12);
  // Office XP again: its colour set, shadow and blended images, and an 11-pixel chevron.
  Skin->SetOptions({});
  Skin->SetTBSkin(tbsOfficeXP);
  EXPECT_EQ(Skin->ColorSet(), tbcOfficeXP);
  EXPECT_EQ(Skin->Options(), (TTBOptions{tboShadow, tboBlendedImages}));
  EXPECT_EQ(tbChevronSize, 11);
  EXPECT_EQ(Skin->GetPopupNCSize(), 2);
  // Custom colours stay custom through a change of look, and then the setter acts.
  Skin->SetTBColorSet(tbcCustom);
  Skin->Colors()->SettcFace(RGB(1, 2, 3));
  EXPECT_EQ(Skin->Colors()->tcFace(), static_cast<TColor>(RGB(1, 2, 3)));
  Skin->SetTBSkin(tbsWindowsXP);
  EXPECT_EQ(Skin->ColorSet(), tbcCustom);
  EXPECT_EQ(Skin->RGBColor(cFace), RGB(1, 2, 3));
  EXPECT_EQ(Skin->GetPopupNCSize(), 3);
  delete Skin;
  tbChevronSize = 12;
}

TEST_F(Tbskins, TheDefaultSkinFollowsTheFirstSkinComponent) {
  EXPECT_EQ(DefaultSkin->SkinType(), tbsDisabled);
  TComponent Owner(nullptr);
  auto* First = Make<TTBSkin>(&Owner, "First");
  First->SetTBSkin(tbsWindowsXP);
  auto* Second = Make<TTBSkin>(&Owner, "Second");
  EXPECT_TRUE(First->IsDefaultSkin());
  EXPECT_FALSE(Second->IsDefaultSkin());
  EXPECT_EQ(DefaultSkin->SkinType(), tbsWindowsXP);
  First->SetGradient(tbgLeftRight);
  EXPECT_EQ(DefaultSkin->Gradient(), tbgLeftRight);
  // Marking another skin as the default one moves the mark and the default skin's look.
  Second->SetTBSkin(tbsOfficeXP);
  EXPECT_EQ(DefaultSkin->SkinType(), tbsWindowsXP);
  Second->SetIsDefaultSkin(true);
  EXPECT_FALSE(First->IsDefaultSkin());
  EXPECT_EQ(DefaultSkin->SkinType(), tbsOfficeXP);
  First->SetIsDefaultSkin(true);
  EXPECT_FALSE(Second->IsDefaultSkin());
  EXPECT_EQ(DefaultSkin->SkinType(), tbsWindowsXP);
  // Removing the default skin makes the next one the default without changing the look.
  delete First;
  EXPECT_TRUE(Second->IsDefaultSkin());
  EXPECT_EQ(DefaultSkin->SkinType(), tbsDisabled);  // the removed skin disabled itself on the way out
  Second->SetTBSkin(tbsWindowsXP);
  EXPECT_EQ(DefaultSkin->SkinType(), tbsWindowsXP);
  EXPECT_THROW(TBSkinManager->RemoveSkin(DefaultSkin), ESkinError);
  delete Second;
  EXPECT_EQ(DefaultSkin->SkinType(), tbsDisabled);
  tbChevronSize = 12;
}

// A skin on the stack never runs the teardown of `delete`: it stayed in the manager after it was gone.
TEST_F(Tbskins, ASkinOnTheStackLeavesTheManagerWhenItGoes) {
  const int Before = TBSkinManager->Count();
  {
    TTBSkin Skin(nullptr);
    Skin.SetTBSkin(tbsWindowsXP);
    ASSERT_EQ(TBSkinManager->Count(), Before + 1);
  }
  EXPECT_EQ(TBSkinManager->Count(), Before);
  for (int I = 0; I < TBSkinManager->Count(); ++I) {
    EXPECT_NE(TBSkinManager->Skins(I)->SkinType(), tbsWindowsXP);
  }
  if (Before == 0) {
    EXPECT_EQ(DefaultSkin->SkinType(), tbsDisabled);  // the default look went with the last skin
  }
}

TEST_F(Tbskins, ShadowsDarkenTheirStrip) {
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(4, 20);
  B.Canvas()->Brush()->SetColor(RGB(200, 200, 200));
  B.Canvas()->FillRect(Rect(0, 0, 4, 20));
  OfficeXPShadow(&B, true, false, false, -1, 0);
  // Rows from 2w darken by 60 - 15x; the rows above stay without the first corner.
  EXPECT_EQ(B.Canvas()->Pixels(0, 10), static_cast<TColor>(RGB(140, 140, 140)));
  EXPECT_EQ(B.Canvas()->Pixels(3, 10), static_cast<TColor>(RGB(185, 185, 185)));
  EXPECT_EQ(B.Canvas()->Pixels(0, 2), static_cast<TColor>(RGB(200, 200, 200)));
  // A clip range leaves its rows alone.
  B.Canvas()->FillRect(Rect(0, 0, 4, 20));
  OfficeXPShadow(&B, true, true, false, 9, 12);
  EXPECT_EQ(B.Canvas()->Pixels(0, 10), static_cast<TColor>(RGB(200, 200, 200)));
  EXPECT_EQ(B.Canvas()->Pixels(0, 13), static_cast<TColor>(RGB(140, 140, 140)));
  EXPECT_EQ(B.Canvas()->Pixels(0, 4), static_cast<TColor>(RGB(175, 175, 175)));  // 5*4 - 0 - 40 + 45 = 25
  // Windows XP blends towards a dark grey.
  TBitmap H;
  H.SetPixelFormat(pf32bit);
  H.SetSize(20, 4);
  H.Canvas()->Brush()->SetColor(RGB(200, 200, 200));
  H.Canvas()->FillRect(Rect(0, 0, 20, 4));
  WindowsXPShadow(&H, false, false, false, -1, 0);
  EXPECT_EQ(H.Canvas()->Pixels(8, 0), BlendColors(RGB(200, 200, 200), RGB(30, 30, 30), 0.5));
  EXPECT_EQ(H.Canvas()->Pixels(8, 3), BlendColors(RGB(200, 200, 200), RGB(30, 30, 30), 0.05));
}

TEST_F(Tbskins, AShadowWindowLetsClicksThroughAndKeepsItsDarkenedCopy) {
  // Windowed controls are freed with delete, which destroys their window first.
  auto* Shadow = new TShadow(true, true);
  Shadow->AfterConstruction();
  Shadow->ShadowStyle = sOfficeXP;
  Shadow->SetBounds(100, 100, 4, 40);
  EXPECT_EQ(SendMessage(Shadow->Handle(), WM_NCHITTEST, 0, MAKELONG(101, 110)), HTTRANSPARENT);
  EXPECT_TRUE(GetWindowLong(Shadow->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(Shadow->Prepared());
  Shadow->Prepare();
  EXPECT_TRUE(Shadow->Prepared());
  Shadow->UnPrepare();
  EXPECT_FALSE(Shadow->Prepared());
  const HWND Wnd = Shadow->Handle();
  delete Shadow;
  EXPECT_FALSE(IsWindow(Wnd));
}

TEST_F(Tbskins, IconShadowsFollowTheImageLuminance) {
  TImageList List(nullptr);
  List.SetWidth(2);
  List.SetHeight(1);
  TBitmap Img;
  Img.SetSize(2, 1);
  Img.Canvas()->SetPixels(0, 0, RGB(255, 255, 255));
  Img.Canvas()->SetPixels(1, 0, RGB(1, 1, 1));
  List.Add(&Img, nullptr);
  for (bool Lighter : {false, true}) {
    TBitmap Dest;
    Dest.SetPixelFormat(pf32bit);
    Dest.SetSize(2, 1);
    Dest.Canvas()->Brush()->SetColor(RGB(0, 0, 0));
    Dest.Canvas()->FillRect(Rect(0, 0, 2, 1));
    Dest.Canvas()->Brush()->SetColor(RGB(200, 200, 200));
    Dest.Canvas()->FillRect(Rect(0, 0, 2, 1));
    DrawTBXIconShadow(Dest.Canvas(), Rect(0, 0, 2, 1), &List, 0, Lighter);
    const int Light = GetRValue(ColorToRGB(Dest.Canvas()->Pixels(0, 0)));
    const int Dark = GetRValue(ColorToRGB(Dest.Canvas()->Pixels(1, 0)));
    EXPECT_GT(Light, Dark) << Lighter;
    if (Lighter) {
      EXPECT_GE(Dark, 200 * 87 / 100);  // never more than 13 percent darker
    }
  }
}

// Every row of a blended icon mixes the image's pixel with the background under it, where the image covers it.
TEST_F(Tbskins, ABlendedIconMixesEachRowWithItsOwnBackground) {
  constexpr int W = 3, H = 4;
  constexpr Byte Opacity = 200;
  TImageList List(nullptr);
  List.SetWidth(W);
  List.SetHeight(H);
  TBitmap Img;
  Img.SetSize(W, H);
  auto ImagePixel = [](int X, int Y) { return RGB(10 + 40 * X, 20 + 50 * Y, 200 - 30 * Y); };
  auto BackPixel = [](int X, int Y) { return RGB(250 - 10 * Y, 240, 230 - 20 * X); };
  for (int Y = 0; Y < H; ++Y) {
    for (int X = 0; X < W; ++X) {
      Img.Canvas()->SetPixels(X, Y, ImagePixel(X, Y));
    }
  }
  List.Add(&Img, nullptr);
  TBitmap Dest;
  Dest.SetPixelFormat(pf32bit);
  Dest.SetSize(W, H);
  for (int Y = 0; Y < H; ++Y) {
    for (int X = 0; X < W; ++X) {
      Dest.Canvas()->SetPixels(X, Y, BackPixel(X, Y));
    }
  }
  BlendTBXIcon(Dest.Canvas(), Rect(0, 0, W, H), &List, 0, Opacity);
  auto Mix = [](int B, int I) { return (B * (255 - Opacity) + I * Opacity) / 256; };
  for (int Y = 0; Y < H; ++Y) {
    for (int X = 0; X < W; ++X) {
      const COLORREF B = BackPixel(X, Y), I = ImagePixel(X, Y);
      EXPECT_EQ(ColorToRGB(Dest.Canvas()->Pixels(X, Y)),
                RGB(Mix(GetRValue(B), GetRValue(I)), Mix(GetGValue(B), GetGValue(I)), Mix(GetBValue(B), GetBValue(I))))
          << X << "," << Y;
    }
  }
}

TEST_F(Tbskins, ASkinChangeRedrawsADockedToolbarInPlace) {
  auto* Form = new TForm(Application);
  Form->AfterConstruction();
  Form->SetBounds(40, 40, 400, 200);
  Form->Show();
  auto* Dock = Make<TTBDock>(Form, "Dock");
  Dock->SetParent(Form);
  auto* Bar = Make<TTBToolbar>(Form, "Bar");
  AddItem(Form, Bar->Items(), "One");
  Bar->SetCurrentDock(Dock);
  auto* Skin = Make<TTBSkin>(Form, "Skin");
  Bar->SetSkin(Skin);
  Harness::RunUntilIdle();
  int Resized = 0;
  Bar->OnResize = [&Resized](TObject*) { ++Resized; };
  const TRect Before = Bar->BoundsRect();
  Skin->SetOptions(Skin->Options() + TTBOptions{tboGradSelItem});
  Skin->SetTBSkin(tbsWindowsXP);
  // A docked window is neither resized nor moved in its row by a new look.
  EXPECT_EQ(0, Resized);
  EXPECT_EQ(Before, Bar->BoundsRect());
  delete Form;
}

// Paints a toolbar of four buttons in a look and probes them: hot, pressed, checked and disabled.
class TbskinsPainting : public ::testing::Test {
protected:
  void SetUp() override {
    Harness::Start();
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(40, 40, 400, 200);
    Host = Make<THost>(Form);
    Host->SetParent(Form);
    Host->SetBounds(10, 10, 300, 40);
    Root = Make<TTBRootItem>(Form, "Root");
    View = new TTBView(Host, nullptr, Root, Host, true, false, true);
    View->AfterConstruction();
    Host->View = View;
    Hot = AddItem(Form, Root, "Hot");
    Pushed = AddItem(Form, Root, "Push");
    Checked = AddItem(Form, Root, "Chk");
    Checked->SetChecked(true);
    Disabled = AddItem(Form, Root, "Dis");
    Disabled->SetEnabled(false);
    Form->Show();
    Harness::RunUntilIdle();
  }
  void TearDown() override { delete Form; }

  // Saves the host as PNG and reads it back.
  Harness::TSavedImage Shot(const std::string& Name) {
    const std::string File =
        std::string(ZUBQ_BINARY_DIR) + "/toolbar_" + Name + "_" + std::to_string(::getpid()) + ".png";
    Harness::RunUntilIdle();
    EXPECT_TRUE(Harness::SaveWindowPng(Host->Handle(), File));
    Harness::TSavedImage Img;
    EXPECT_TRUE(Harness::LoadPng(File, Img));
    std::remove(File.c_str());
    return Img;
  }
  // A point inside a button, left of its centred caption.
  static TPoint Inside(TTBItemViewer* V) {
    return TPoint{V->BoundsRect().Left + 3, (V->BoundsRect().Top + V->BoundsRect().Bottom) / 2};
  }
  void MakeHot() {
    View->SetSelected(View->Find(Hot));
    View->SetMouseOverSelected(true);
  }
  void MakePushed() {
    View->SetSelected(View->Find(Pushed));
    View->SetCapture();
    View->SetMouseOverSelected(true);
  }
  std::uint32_t At(const Harness::TSavedImage& Img, TPoint P) { return Img.At(P.X, P.Y); }

  TForm* Form = nullptr;
  THost* Host = nullptr;
  TTBRootItem* Root = nullptr;
  TTBView* View = nullptr;
  TTBItem* Hot = nullptr;
  TTBItem* Pushed = nullptr;
  TTBItem* Checked = nullptr;
  TTBItem* Disabled = nullptr;
};

TEST_F(TbskinsPainting, PlainLookUsesEdges) {
  ASSERT_EQ(View->ActiveSkin(), nullptr);
  const std::uint32_t Face = Pixel(GetSysColor(COLOR_BTNFACE));
  MakeHot();
  auto Img = Shot("plain_hot");
  TTBItemViewer* H = View->Find(Hot);
  EXPECT_EQ(Img.At(H->BoundsRect().Left, H->BoundsRect().Top), Pixel(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(At(Img, Inside(View->Find(Disabled))), Face);
  MakePushed();
  Img = Shot("plain");
  TTBItemViewer* P = View->Find(Pushed);
  EXPECT_EQ(Img.At(P->BoundsRect().Left, P->BoundsRect().Top), Pixel(GetSysColor(COLOR_BTNSHADOW)));
  TTBItemViewer* C = View->Find(Checked);
  const TPoint In{C->BoundsRect().Left + 2, C->BoundsRect().Top + 2};
  EXPECT_NE(Img.At(In.X, In.Y), Img.At(In.X + 1, In.Y));  // the checked face is dithered
  EXPECT_EQ(Img.At(H->BoundsRect().Left, H->BoundsRect().Top), Face);  // no longer hot
}

// Counts the pixels inside a viewer's rectangle whose every channel is at least (Light) or at most (dark) Level:
// text is smoothed, so its colours show in its darkest and lightest pixels.
int CountIn(const Harness::TSavedImage& Img, const TRect& R, bool Light, int Level) {
  int N = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y) {
    for (int X = R.Left; X < R.Right; ++X) {
      const std::uint32_t P = Img.At(X, Y);
      const int Ch[] = {int((P >> 16) & 0xFF), int((P >> 8) & 0xFF), int(P & 0xFF)};
      bool All = true;
      for (int C : Ch) {
        All = All && (Light ? C >= Level : C <= Level);
      }
      N += All ? 1 : 0;
    }
  }
  return N;
}

TEST_F(TbskinsPainting, DisabledCaptionsAreEmbossedOnlyInThePlainLook) {
  auto Img = Shot("plain_disabled");
  const TRect R = View->Find(Disabled)->BoundsRect();
  EXPECT_GT(CountIn(Img, R, true, 0xF0), 0);   // the highlight copy
  EXPECT_GT(CountIn(Img, R, false, 0xA0), 0);  // the shadow copy
  auto* Skin = Make<TTBSkin>(Form, "Skin");
  Skin->SetTBSkin(tbsOfficeXP);
  View->SetSkin(Skin);
  Img = Shot("officexp_disabled");
  const TRect S = View->Find(Disabled)->BoundsRect();
  EXPECT_EQ(CountIn(Img, S, true, 0xF0), 0);
  EXPECT_GT(CountIn(Img, S, false, 0xA0), 0);
}

TEST_F(TbskinsPainting, OfficeXPLookFillsWithItsColours) {
  auto* Skin = Make<TTBSkin>(Form, "Skin");
  Skin->SetTBSkin(tbsOfficeXP);
  View->SetSkin(Skin);
  MakeHot();
  auto Img = Shot("officexp_hot");
  TTBItemViewer* H = View->Find(Hot);
  EXPECT_EQ(At(Img, Inside(H)), Pixel(Skin->RGBColor(cSelBar)));
  EXPECT_EQ(Img.At(H->BoundsRect().Left, H->BoundsRect().Top), Pixel(Skin->RGBColor(cSelBarBorder)));
  MakePushed();
  Img = Shot("officexp");
  EXPECT_EQ(At(Img, Inside(View->Find(Pushed))), Pixel(Skin->RGBColor(cSelPushed)));
  EXPECT_EQ(At(Img, Inside(View->Find(Checked))), Pixel(Skin->RGBColor(cChecked)));
  TTBItemViewer* C = View->Find(Checked);
  EXPECT_EQ(Img.At(C->BoundsRect().Left, C->BoundsRect().Top), Pixel(Skin->RGBColor(cSelBarBorder)));
  EXPECT_EQ(At(Img, Inside(View->Find(Disabled))), Pixel(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(At(Img, Inside(H)), Pixel(GetSysColor(COLOR_BTNFACE)));
}

TEST_F(TbskinsPainting, WindowsXPLooksUseRoundedFaces) {
  for (TTBSkins Type : {tbsWindowsXP, tbsNativeXP}) {
    auto* Skin = Make<TTBSkin>(Form);
    Skin->SetTBSkin(Type);
    ASSERT_EQ(Skin->SkinType(), tbsWindowsXP);
    View->SetSkin(Skin);
    View->SetSelected(nullptr);
    View->CancelCapture();
    MakeHot();
    const std::string Name = Type == tbsWindowsXP ? "windowsxp" : "nativexp";
    auto Img = Shot(Name + "_hot");
    TTBItemViewer* H = View->Find(Hot);
    EXPECT_EQ(At(Img, Inside(H)), Pixel(Skin->RGBColor(cSelBar))) << Name;
    EXPECT_EQ(Img.At((H->BoundsRect().Left + H->BoundsRect().Right) / 2, H->BoundsRect().Top),
              Pixel(Skin->RGBColor(cSelBarBorder)))
        << Name;
    // The rounded corner leaves the very corner pixel to the background.
    EXPECT_EQ(Img.At(H->BoundsRect().Left, H->BoundsRect().Top), Pixel(GetSysColor(COLOR_BTNFACE))) << Name;
    MakePushed();
    Img = Shot(Name);
    EXPECT_EQ(At(Img, Inside(View->Find(Pushed))), Pixel(Skin->RGBColor(cSelBar))) << Name;
    EXPECT_EQ(At(Img, Inside(View->Find(Checked))), Pixel(Skin->RGBColor(cChecked))) << Name;
    EXPECT_EQ(At(Img, Inside(View->Find(Disabled))), Pixel(GetSysColor(COLOR_BTNFACE))) << Name;
    View->SetSkin(nullptr);
    delete Skin;
  }
  tbChevronSize = 12;
}

TEST_F(TbskinsPainting, WindowsXPCaptionsStayReadableAndMenuBarTitlesAreHighlighted) {
  auto* Skin = Make<TTBSkin>(Form, "XP");
  Skin->SetTBSkin(tbsWindowsXP);
  auto* Dock = Make<TTBDock>(Form, "Dock");
  Dock->SetParent(Form);
  auto* Bar = Make<TTBToolbar>(Form, "Bar");
  TTBItem* Title = AddItem(Form, Bar->Items(), "Window");
  Bar->SetCurrentDock(Dock);
  Bar->SetSkin(Skin);
  // Pixels of the caption that stand out from the face it lies on.
  auto Ink = [](const Harness::TSavedImage& Img, const TRect& B, std::uint32_t Face) {
    int N = 0;
    for (int Y = B.Top + 3; Y < B.Bottom - 3; ++Y) {
      for (int X = B.Left + 3; X < B.Right - 3; ++X) {
        const std::uint32_t P = Img.At(X, Y);
        int D = 0;
        for (int Shift : {0, 8, 16}) {
          D = std::max(D, std::abs(static_cast<int>((P >> Shift) & 0xFF) - static_cast<int>((Face >> Shift) & 0xFF)));
        }
        N += D > 96 ? 1 : 0;
      }
    }
    return N;
  };
  for (bool MenuBar : {false, true}) {
    Bar->SetMenuBar(MenuBar);
    Harness::RunUntilIdle();
    Bar->View()->SetSelected(Bar->View()->Find(Title));
    Bar->View()->SetMouseOverSelected(true);
    Harness::RunUntilIdle();
    const std::string File = std::string(ZUBQ_BINARY_DIR) + "/toolbar_xp_title.png";
    ASSERT_TRUE(Harness::SaveWindowPng(Bar->Handle(), File));
    Harness::TSavedImage Img;
    ASSERT_TRUE(Harness::LoadPng(File, Img));
    const TRect B = Bar->View()->Find(Title)->BoundsRect();
    TRect Window;
    GetWindowRect(Bar->Handle(), &Window);
    const TPoint Client = Bar->ClientToScreen(Point(0, 0));
    const TPoint Frame = Point(Client.X - Window.Left, Client.Y - Window.Top);
    const TRect InImage = Rect(B.Left + Frame.X, B.Top + Frame.Y, B.Right + Frame.X, B.Bottom + Frame.Y);
    // A hot toolbar button keeps its light face and dark text; a menu bar's title is filled like a selected line.
    const std::uint32_t Face = Pixel(Skin->RGBColor(MenuBar ? cSelItem : cSelBar));
    EXPECT_EQ(Face, Img.At(InImage.Left + 2, (InImage.Top + InImage.Bottom) / 2)) << MenuBar;
    EXPECT_GT(Ink(Img, InImage, Face), 0) << MenuBar;
    Bar->View()->SetSelected(nullptr);
  }
  Bar->SetSkin(nullptr);
  delete Skin;
}

TEST_F(TbskinsPainting, OfficeXPMenuBarTitlesAreTwoPixelsLowerThanToolbarButtons) {
  auto* Skin = Make<TTBSkin>(Form, "Office");
  Skin->SetTBSkin(tbsOfficeXP);
  auto* Dock = Make<TTBDock>(Form, "Dock");
  Dock->SetParent(Form);
  auto* Bar = Make<TTBToolbar>(Form, "Bar");
  TTBItem* Title = AddItem(Form, Bar->Items(), "Window");
  Bar->SetCurrentDock(Dock);
  Bar->SetSkin(Skin);
  auto Height = [&] {
    TTBItemViewer* V = Bar->View()->Find(Title);
    TCanvas Canvas;
    HDC DC = GetDC(0);
    Canvas.SetHandle(DC);
    Canvas.Font()->Assign(Bar->View()->GetFont());
    int W = 0;
    int H = 0;
    V->CalcSize(&Canvas, W, H);
    Canvas.SetHandle(0);
    ReleaseDC(0, DC);
    return H;
  };
  const int AsButton = Height();
  Bar->SetMenuBar(true);
  EXPECT_EQ(AsButton - 2, Height());
  Skin->SetTBSkin(tbsWindowsXP);
  Bar->SetSkin(nullptr);
  Bar->SetSkin(Skin);
  EXPECT_EQ(AsButton - 3, Height());  // without the Office XP look's extra 3 pixels of text height either
  Bar->SetSkin(nullptr);
  delete Skin;
}

}  // namespace
