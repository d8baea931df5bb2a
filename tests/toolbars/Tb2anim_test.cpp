// Menu animation: popups fade or slide in when the desktop's menu animation is on, one animation at a time, and
// end in the same window state as a popup shown without animation.
#include "tests/toolbars/ToolbarTestHost.h"

#include "platform/controls/Hints.h"
#include "platform/controls/TestHarness.h"
#include "tests/support/TempFolder.h"
#include "toolbars/Tb2toolbar.h"
#include "platform/win/WinGdi.h"
#include "platform/win/Desktop.h"
#include "platform/win/Modules.h"
#include "platform/win/RegistryStore.h"
#include "platform/win/WinReg.h"
#include "platform/win/SystemParams.h"
#include "toolbars/Tb2anim.h"
#include "toolbars/Tb2popup.h"
#include "toolbars/Tbskins.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace TBTest;

namespace {

// Builds a form with a three-item popup menu for each test, opens the menu's popup directly, and
// compares what the window reports and paints with what is expected. Animation switches, the
// screen's pixels, the registry folder and the export table outlive a single test, so whoever
// changes one puts a known value back. The usual path is SetAnimation, then Open, then pumping
// messages through the harness until TBAnimatedWindow returns 0, and lastly StateOf or a saved
// image. Popups are deleted by the test that opened them, before TearDown deletes the form.
class Tb2anim : public ::testing::Test {
protected:
  // The form is shown and its messages are drained before the menu is made, so a test starts with
  // no pending form messages that could mix with those of its popup.
  void SetUp() override {
    Harness::Start();
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(40, 40, 400, 300);
    Form->Show();
    Harness::RunUntilIdle();
    Menu = Make<TTBPopupMenu>(Form, "Menu");
    for (const char* C : {"&Open", "&Save", "&Close"}) {
      AddItem(Form, Menu->Items(), C);
    }
  }
  // Ends whatever animation a test left running, for instance after a failed assertion, before the
  // form goes. Both switches are then turned off because the next test's plain popups rely on
  // that.
  void TearDown() override {
    TBEndAnimation(0);
    SetAnimation(false, false);
    delete Form;
  }
  // For these two settings the pointer argument carries the value itself, not an address: true
  // travels as pointer value 1, false as null. Fade chooses the kind of animation, so (true,
  // false) gives a slide.
  static void SetAnimation(bool On, bool Fade) {
    SystemParametersInfo(SPI_SETMENUANIMATION, 0, reinterpret_cast<void*>(static_cast<std::intptr_t>(On)), 0);
    SystemParametersInfo(SPI_SETMENUFADE, 0, reinterpret_cast<void*>(static_cast<std::intptr_t>(Fade)), 0);
  }
  // The popup has no parent view and opens at screen point (100, 100). The caller owns the
  // returned window and must delete it. SelectFirst also decides whether an animation may run at
  // all, so tests that start one by hand pass true.
  TTBPopupWindow* Open(bool SelectFirst = false) {
    return TBCreatePopup(Menu->Items(), nullptr, nullptr, false, SelectFirst, false, Point(100, 100), tbpaLeft);
  }
  // What a user would see of the window once it has settled.
  struct TState {
    bool Visible = false;
    bool Layered = false;
    bool HasRegion = false;
    TRect Bounds;
    // Lets a whole state be compared in one expectation, so a leftover style, region or shifted
    // edge each makes the animated popup differ from the plain one.
    bool operator==(const TState& O) const {
      return Visible == O.Visible && Layered == O.Layered && HasRegion == O.HasRegion && Bounds == O.Bounds;
    }
  };
  static TState StateOf(HWND W) {
    TState S;
    S.Visible = IsWindowVisible(W) != FALSE;
    S.Layered = (GetWindowLong(W, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_LAYERED)) != 0;
    // GetWindowRgn copies into a region that must already exist, hence the empty one made first.
    // The copy belongs to this function and is deleted below.
    HRGN R = CreateRectRgn(0, 0, 0, 0);
    // An empty region still counts as a region here, because ERROR is returned just for a window
    // without one. That matters at the start of a slide, when the region is empty.
    S.HasRegion = GetWindowRgn(W, R) != ERROR;
    DeleteObject(R);
    GetWindowRect(W, &S.Bounds);
    return S;
  }
  TForm* Form = nullptr;
  TTBPopupMenu* Menu = nullptr;
};

// Takes the settled state of an unanimated popup as the yardstick, then opens the same menu at the
// same point once with a fade and once with a slide.
TEST_F(Tb2anim, FadeAndSlideEndInTheStateOfAPlainPopup) {
  TTBPopupWindow* Plain = Open();
  EXPECT_EQ(0, TBAnimatedWindow());
  Harness::RunUntilIdle();
  const TState Expected = StateOf(Plain->Handle());
  delete Plain;
  ASSERT_TRUE(Expected.Visible);
  for (bool Fade : {true, false}) {
    SetAnimation(true, Fade);
    TTBPopupWindow* W = Open();
    // Read before any message is pumped, so the animation is still at its beginning. The test
    // stops here if none is running, since the checks below would then describe a settled window.
    ASSERT_EQ(W->Handle(), TBAnimatedWindow()) << Fade;
    EXPECT_EQ(Fade, TBAnimationFades());
    const TState During = StateOf(W->Handle());
    EXPECT_TRUE(During.Visible);
    // A fade makes the window layered; a slide cuts it down to a growing region, empty at first.
    EXPECT_EQ(Fade, During.Layered);
    EXPECT_EQ(!Fade, During.HasRegion);
    // Pumps messages until no window is being animated; the idle run after it lets the remaining
    // messages settle before the final state is compared.
    ASSERT_TRUE(Harness::RunUntil([] { return TBAnimatedWindow() == 0; }));
    Harness::RunUntilIdle();
    EXPECT_EQ(Expected, StateOf(W->Handle())) << Fade;
    delete W;
  }
}

// Both switches are on, so the selected first item is the one reason left for the popup to appear
// without animation.
TEST_F(Tb2anim, PopupOpenedWithItsFirstItemSelectedIsNotAnimated) {
  SetAnimation(true, true);
  TTBPopupWindow* W = Open(true);
  EXPECT_EQ(0, TBAnimatedWindow());
  EXPECT_TRUE(IsWindowVisible(W->Handle()));
  delete W;
}

TEST_F(Tb2anim, OneAnimationAtATimeAndTheFirstEndsWhole) {
  TTBPopupWindow* A = Open(true);
  TTBPopupWindow* B = Open(true);
  // Both windows are hidden again because TBStartAnimation does the showing itself; the check that
  // the first one is visible later depends on this.
  ShowWindow(A->Handle(), SW_HIDE);
  ShowWindow(B->Handle(), SW_HIDE);
  // The duration of 60000 is long enough that neither animation runs out during the test, so each
  // end seen below comes from a call.
  TBStartAnimation(A->Handle(), 60000, false, TTBAnimationDirection{tbadDown});
  EXPECT_EQ(A->Handle(), TBAnimatedWindow());
  EXPECT_TRUE(StateOf(A->Handle()).HasRegion);
  TBStartAnimation(B->Handle(), 60000, false, TTBAnimationDirection{tbadRight});
  EXPECT_EQ(B->Handle(), TBAnimatedWindow());
  // Starting the second animation must finish the first: its window is left visible with the
  // region removed, not cut off at the size the slide had reached.
  const TState First = StateOf(A->Handle());
  EXPECT_TRUE(First.Visible);
  EXPECT_FALSE(First.HasRegion);
  // Ending an animation of another window does nothing; ending its own restores it.
  TBEndAnimation(A->Handle());
  EXPECT_EQ(B->Handle(), TBAnimatedWindow());
  TBEndAnimation(B->Handle());
  EXPECT_EQ(0, TBAnimatedWindow());
  EXPECT_FALSE(StateOf(B->Handle()).HasRegion);
  delete B;
  delete A;
}

TEST_F(Tb2anim, PointingIntoTheMenuEndsTheAnimationAtOnce) {
  TTBPopupWindow* W = Open(true);
  ShowWindow(W->Handle(), SW_HIDE);
  // Parks the pointer outside the popup, which opened at (100, 100). Were it already inside, the
  // fade could end before the next assertion sees it running.
  SetCursorPos(10, 10);
  TBStartAnimation(W->Handle(), 60000, true, TTBAnimationDirection{});
  ASSERT_EQ(W->Handle(), TBAnimatedWindow());
  // Client point (5, 5) is turned into screen coordinates because SetCursorPos takes those.
  const TPoint Inside = W->ClientToScreen(Point(5, 5));
  SetCursorPos(Inside.X, Inside.Y);
  // With so long a fade, the wait succeeds because the pointer entered the window, not because the
  // time ran out.
  ASSERT_TRUE(Harness::RunUntil([] { return TBAnimatedWindow() == 0; }));
  const TState S = StateOf(W->Handle());
  EXPECT_TRUE(S.Visible);
  EXPECT_FALSE(S.Layered);
  delete W;
}

TEST_F(Tb2anim, WithoutLayeredWindowsAFadeWithADirectionSlides) {
  // With a null export the function can no longer be found by name. TBInitLayeredWindows(true)
  // must follow, so that the toolbar code takes notice of the change.
  RegisterModuleExport("user32.dll", "UpdateLayeredWindow", nullptr);
  TBInitLayeredWindows(true);
  TTBPopupWindow* W = Open(true);
  ShowWindow(W->Handle(), SW_HIDE);
  // A fade is asked for, yet the direction tbadDown is given as well; it is what the fallback
  // slide uses.
  TBStartAnimation(W->Handle(), 60000, true, TTBAnimationDirection{tbadDown});
  EXPECT_FALSE(TBAnimationFades());
  const TState S = StateOf(W->Handle());
  EXPECT_FALSE(S.Layered);
  EXPECT_TRUE(S.HasRegion);
  // The animation ends first, then the export is put back and looked up again. Without both of the
  // last steps later tests would find fading turned off.
  TBEndAnimation(0);
  RegisterModuleExport("user32.dll", "UpdateLayeredWindow", reinterpret_cast<void*>(&UpdateLayeredWindow));
  TBInitLayeredWindows(true);
  delete W;
}

// The lookup by name must yield the very function that the previous test registers again when it
// restores the export.
TEST_F(Tb2anim, LayeredWindowUpdateIsFoundByName) {
  HMODULE User32 = GetModuleHandle("user32.dll");
  ASSERT_NE(nullptr, User32);
  EXPECT_EQ(reinterpret_cast<void*>(&UpdateLayeredWindow), GetProcAddress(User32, "UpdateLayeredWindow"));
}

// The first pass opens without animation and expects shadows at once; the second slides and
// expects the right shadow to be hidden until the slide is over.
TEST_F(Tb2anim, SkinnedPopupsShowTheirShadowsOnceFullyShown) {
  auto* Skin = Make<TTBSkin>(Form, "Skin");
  Skin->SetTBSkin(tbsOfficeXP);
  Skin->SetOptions(TTBOptions{tboShadow});
  for (bool Animated : {false, true}) {
    SetAnimation(Animated, false);
    TTBPopupWindow* W = Open();
    EXPECT_EQ(DefaultSkin->SkinType(), W->Skin()->SkinType());
    ASSERT_NE(nullptr, W->RightShadow());
    ASSERT_NE(nullptr, W->BottomShadow());
    // While the popup slides in its shadows wait; they come when it stands whole.
    EXPECT_EQ(!Animated, IsWindowVisible(W->RightShadow()->Handle()) != FALSE) << Animated;
    // In the pass without animation this condition already holds, so both passes can share the
    // wait.
    ASSERT_TRUE(Harness::RunUntil([] { return TBAnimatedWindow() == 0; }));
    Harness::RunUntilIdle();
    EXPECT_TRUE(IsWindowVisible(W->RightShadow()->Handle()));
    EXPECT_TRUE(IsWindowVisible(W->BottomShadow()->Handle()));
    const TRect R = W->BoundsRect();
    EXPECT_EQ(R.Right, W->RightShadow()->Left());
    EXPECT_EQ(R.Top, W->RightShadow()->Top());
    EXPECT_EQ(R.Bottom, W->BottomShadow()->Top());
    // The bottom shadow window itself starts 4 pixels in, while the right one begins level with
    // the popup's top and leaves its gap inside its own picture.
    EXPECT_EQ(R.Left + 4, W->BottomShadow()->Left());
    delete W;
  }
  delete Skin;
}

namespace {

// What the window shows, read back from its saved image.
Harness::TSavedImage Shot(HWND Wnd) {
  // The folder lives until the function returns, by which time the picture has been read into
  // memory, so the file can go with it.
  TestSupport::TTempFolder Temp;
  const std::string File = Temp.Path() + "/window.png";
  Harness::TSavedImage Image;
  // EXPECT is used because ASSERT cannot return from a function with a result. After a failure the
  // caller gets whatever Image holds.
  EXPECT_TRUE(Harness::SaveWindowPng(Wnd, File));
  EXPECT_TRUE(Harness::LoadPng(File, Image));
  return Image;
}

// The saved pixel has red in its high colour byte while a COLORREF has it in the lowest, so each
// channel is taken out by itself. With Slack 24, a red of 231 still counts as 255, but 230 does
// not.
bool Near(std::uint32_t Pixel, COLORREF C, int Slack = 24) {
  return std::abs(static_cast<int>((Pixel >> 16) & 0xFF) - GetRValue(C)) <= Slack &&
         std::abs(static_cast<int>((Pixel >> 8) & 0xFF) - GetGValue(C)) <= Slack &&
         std::abs(static_cast<int>(Pixel & 0xFF) - GetBValue(C)) <= Slack;
}

}  // namespace

TEST_F(Tb2anim, SkinnedPopupsFillTheirBackgroundAndImageColumnWithTheSkinsGradients) {
  auto* Skin = Make<TTBSkin>(Form, "Skin");
  Skin->SetTBSkin(tbsWindowsXP);
  Skin->SetTBColorSet(tbcCustom);
  TTBColors* C = Skin->Colors();
  // The four end colours differ clearly in at least one channel, so a swapped start and end, or
  // one gradient drawn in place of the other, exceeds the slack.
  C->SettcPopupGradStart(static_cast<TColor>(RGB(255, 0, 0)));
  C->SettcPopupGradEnd(static_cast<TColor>(RGB(0, 0, 255)));
  C->SettcImgGradStart(static_cast<TColor>(RGB(0, 255, 0)));
  C->SettcImgGradEnd(static_cast<TColor>(RGB(255, 255, 0)));
  Skin->SetPopupStyle(tbpsGradVert);
  Skin->SetImgBackStyle(tbimsGradHorz);
  for (int I = 0; I < 6; ++I) {
    AddItem(Form, Menu->Items(), "Entry");
  }
  TTBPopupWindow* W = Open();
  Harness::RunUntilIdle();
  const Harness::TSavedImage Image = Shot(W->Handle());
  // The window's top left corner in client coordinates, zero or negative. With a 3 pixel frame it
  // is (-3, -3), so client column 0 is found in image column 3.
  const TPoint Origin = W->ScreenToClient(Point(W->Left(), W->Top()));
  const TRect Client = W->ClientRect();
  auto At = [&](int X, int Y) { return Image.At(X - Origin.X, Y - Origin.Y); };
  // The popup's gradient runs top to bottom behind the lines; the image column's left to right.
  EXPECT_TRUE(Near(At(Client.Right - 1, Client.Top), RGB(255, 0, 0)));
  EXPECT_TRUE(Near(At(Client.Right - 1, Client.Bottom - 1), RGB(0, 0, 255)));
  const int Margin = GetImgListMargin(W->View()->Viewers(0));
  const int Middle = Client.Height() / 2;
  // The image column's gradient runs across, so one row is enough: its first pixel must show the
  // start colour and pixel Margin - 1 the end colour.
  EXPECT_TRUE(Near(At(Client.Left, Middle), RGB(0, 255, 0)));
  EXPECT_TRUE(Near(At(Client.Left + Margin - 1, Middle), RGB(255, 255, 0)));
  delete W;
  delete Skin;
}

TEST_F(Tb2anim, DropShadowsStartFourPixelsInAndMeetBelowTheCorner) {
  // A light screen under the popups, so that the shadows' darkening shows.
  HDC Screen = GetDC(0);
  TBFillSolid(Screen, Rect(0, 0, 1000, 1000), RGB(200, 200, 200));
  ReleaseDC(0, Screen);
  for (TTBSkins Look : {tbsOfficeXP, tbsWindowsXP}) {
    auto* Skin = Make<TTBSkin>(Form, "Skin");
    Skin->SetTBSkin(Look);
    // Adds the shadow to the options the chosen look came with, instead of replacing them.
    Skin->SetOptions(Skin->Options() + TTBOptions{tboShadow});
    TTBPopupWindow* W = Open();
    Harness::RunUntilIdle();
    const TRect R = W->BoundsRect();
    TShadow* Shadows[2] = {W->RightShadow(), W->BottomShadow()};
    const Harness::TSavedImage Images[2] = {Shot(Shadows[0]->Handle()), Shot(Shadows[1]->Handle())};
    // The screen's grey under a shadow, darker where a shadow lies on it.
    auto Shaded = [&](int X, int Y) {
      // Finds the shadow window covering the screen point and reads its picture at the point
      // relative to that window. Right and bottom edges are exclusive, and a point under neither
      // shadow counts as unshaded.
      for (int I = 0; I < 2; ++I) {
        const TRect B = Shadows[I]->BoundsRect();
        if (X >= B.Left && X < B.Right && Y >= B.Top && Y < B.Bottom) {
          const std::uint32_t P = Images[I].At(X - B.Left, Y - B.Top);
          return (P & 0xFF) < 200;
        }
      }
      return false;
    };
    EXPECT_FALSE(Shaded(R.Right, R.Top + 3)) << Look;
    EXPECT_TRUE(Shaded(R.Right, R.Top + 4)) << Look;
    EXPECT_TRUE(Shaded(R.Right, R.Top + R.Height() / 2)) << Look;
    EXPECT_TRUE(Shaded(R.Right, R.Bottom - 1)) << Look;
    EXPECT_TRUE(Shaded(R.Left + 4, R.Bottom)) << Look;
    EXPECT_TRUE(Shaded(R.Left + R.Width() / 2, R.Bottom + 2)) << Look;
    // This point lies beyond both the right and the bottom edge, in the corner where a gap between
    // the two shadows would show.
    EXPECT_TRUE(Shaded(R.Right, R.Bottom + 1)) << Look;
    delete W;
    delete Skin;
  }
  // Paints over the grey so that it does not stay on the shared screen for the tests that follow.
  Screen = GetDC(0);
  TBFillSolid(Screen, Rect(0, 0, 1000, 1000), RGB(0, 0, 0));
  ReleaseDC(0, Screen);
}

TEST_F(Tb2anim, APopupsHintIsTheSelectedLinesShortHint) {
  // The text before the bar is the short hint, the text after it the long one.
  Menu->Items()->Items(0)->SetHint("Open a file|Opens a file from the disk");
  TTBPopupWindow* W = Open(true);
  TTBItemViewer* First = W->View()->Selected();
  ASSERT_NE(nullptr, First);
  THintInfo Info;
  Info.HintControl = W;
  Info.HintStr = "Popup";
  Info.CursorRect = W->ClientRect();
  // The handler works on Info through the pointer, so its answer is read from the same structure
  // after the call. The rectangle shrinks from the whole client area to the selected line.
  W->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info));
  EXPECT_EQ("Open a file", Info.HintStr);
  EXPECT_EQ(First->BoundsRect(), Info.CursorRect);
  // Nothing selected: no hint.
  W->View()->SetSelected(nullptr);
  // Filled again so that an empty string afterwards must come from the handler.
  Info.HintStr = "Popup";
  W->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info));
  EXPECT_EQ("", Info.HintStr);
  delete W;
}

TEST_F(Tb2anim, APopupMenusEventComesAtEveryOpeningOfItsItems) {
  std::vector<TObject*> Senders;
  // The handler refers to a local vector, so the menu must not be opened again once this test has
  // returned.
  Menu->OnPopup = [&Senders](TObject* Sender) { Senders.push_back(Sender); };
  delete Open();
  ASSERT_EQ(1u, Senders.size());
  EXPECT_EQ(static_cast<TObject*>(Menu), Senders[0]);
  // A toolbar's submenu that shows the menu's items through a link opens them too.
  auto* Dock = Make<TTBDock>(Form, "Dock");
  Dock->SetParent(Form);
  auto* Bar = Make<TTBToolbar>(Form, "Bar");
  auto* Sub = Make<TTBSubmenuItem>(Form);
  Sub->SetCaption("Linked");
  Sub->SetLinkSubitems(Menu->Items());
  Bar->Items()->Add(Sub);
  Bar->SetCurrentDock(Dock);
  Harness::RunUntilIdle();
  Bar->View()->SetSelected(Bar->View()->Find(Sub));
  ASSERT_TRUE(Bar->View()->OpenChildPopup(false));
  ASSERT_EQ(2u, Senders.size());
  // The sender is still the menu that owns the items, not the submenu item that links to them.
  EXPECT_EQ(static_cast<TObject*>(Menu), Senders[1]);
  Bar->View()->CloseChildPopups();
}

TEST_F(Tb2anim, PopupMenuSkinFallsBackToTheDefaultSkin) {
  EXPECT_EQ(static_cast<TTBBaseSkin*>(DefaultSkin), Menu->Skin());
  // Made without an owner, because the test deletes this skin itself while the menu still uses it.
  auto* Own = Make<TTBSkin>(nullptr, "Own");
  Own->SetTBSkin(tbsWindowsXP);
  Menu->SetSkin(Own);
  EXPECT_EQ(Own, Menu->Items()->Skin());
  TTBPopupWindow* W = Open();
  EXPECT_EQ(Own, W->Skin());
  delete W;
  Menu->SetSkin(nullptr);
  EXPECT_EQ(static_cast<TTBBaseSkin*>(DefaultSkin), Menu->Skin());
  Menu->SetSkin(Own);
  // Deleting a skin in use must make both the menu and its root item fall back, otherwise they
  // would keep a pointer to a dead object.
  delete Own;
  EXPECT_EQ(static_cast<TTBBaseSkin*>(DefaultSkin), Menu->Skin());
  EXPECT_EQ(static_cast<TTBBaseSkin*>(DefaultSkin), Menu->Items()->Skin());
}

TEST_F(Tb2anim, OfficeXPDropDownLooksJoinedToItsButton) {
  HDC Screen = GetDC(0);
  TBFillSolid(Screen, Rect(0, 0, 1000, 1000), RGB(200, 200, 200));
  ReleaseDC(0, Screen);
  auto* Skin = Make<TTBSkin>(Form, "Skin");
  Skin->SetTBSkin(tbsOfficeXP);
  auto* Dock = Make<TTBDock>(Form, "Dock");
  Dock->SetParent(Form);
  auto* Bar = Make<TTBToolbar>(Form, "Bar");
  auto* Sub = Make<TTBSubmenuItem>(Form);
  Sub->SetCaption("Menu");
  Bar->Items()->Add(Sub);
  // A long entry makes the popup wider than its button, so the top edge has a part beneath the
  // button and a part beyond it.
  AddItem(Form, Sub, "A much longer entry");
  Bar->SetCurrentDock(Dock);
  Harness::RunUntilIdle();
  Bar->View()->SetSelected(Bar->View()->Find(Sub));
  ASSERT_TRUE(Bar->View()->OpenChildPopup(false));
  auto* P = dynamic_cast<TTBPopupWindow*>(Bar->View()->OpenViewerWindow());
  ASSERT_NE(nullptr, P);
  Harness::RunUntilIdle();
  const TRect B = Bar->View()->Find(Sub)->BoundsRect();
  const TPoint ButtonLeft = Bar->ClientToScreen(Point(B.Left, B.Top));
  TestSupport::TTempFolder Temp;
  const std::string File = Temp.Path() + "/popup.png";
  ASSERT_TRUE(Harness::SaveWindowPng(P->Handle(), File));
  Harness::TSavedImage Image;
  ASSERT_TRUE(Harness::LoadPng(File, Image));
  // Turns a COLORREF into the saved image's opaque pixel layout: RGB(1, 2, 3) becomes 0xFF010203.
  auto Rgb = [](COLORREF C) { return 0xFF000000u | (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C); };
  // The button's centre in the popup's own columns: a button 40 wide at screen column 50 over a
  // popup at 50 gives 20. There the top row has the image column's colour instead of the border's.
  const int UnderButton = ButtonLeft.X - P->Left() + B.Width() / 2;
  EXPECT_EQ(Rgb(Skin->RGBColor(cImageList)), Image.At(UnderButton, 0));
  EXPECT_EQ(Rgb(Skin->RGBColor(cBorder)), Image.At(Image.Width - 2, 0));
  // Button and popup cast one shadow: a piece runs down the button's right side to the popup.
  TShadow* Piece = P->ButtonShadow();
  ASSERT_NE(nullptr, Piece);
  EXPECT_TRUE(IsWindowVisible(Piece->Handle()));
  const TPoint ButtonRight = Bar->ClientToScreen(Point(B.Right, B.Top));
  EXPECT_EQ(Rect(ButtonRight.X, ButtonRight.Y, ButtonRight.X + 4, P->Top()), Piece->BoundsRect());
  const Harness::TSavedImage Shade = Shot(Piece->Handle());
  // Row 3 still shows the plain grey and row 4 is darker, the same 4 pixel start that the popup
  // shadows have.
  EXPECT_EQ(200u, Shade.At(0, 3) & 0xFF);
  EXPECT_LT(Shade.At(0, 4) & 0xFF, 200u);
  EXPECT_LT(Shade.At(0, Shade.Height - 1) & 0xFF, 200u);
  Bar->View()->CloseChildPopups();
  Screen = GetDC(0);
  TBFillSolid(Screen, Rect(0, 0, 1000, 1000), RGB(0, 0, 0));
  ReleaseDC(0, Screen);
  delete Skin;
}

TEST_F(Tb2anim, PopupsPlayTheMenuPopupSoundWhenTheSchemeHasOne) {
  const TestSupport::TTempFolder Temp("zubq-tb2anim");
  const char* Old = getenv("ZUBQ_REGISTRY_DIR");
  // The value is copied because the setenv call below may invalidate the pointer from getenv.
  const std::string Saved = Old ? Old : "";
  setenv("ZUBQ_REGISTRY_DIR", Temp.Path().c_str(), 1);
  RegistryResetForTests();
  auto Count = [] {
    int N = 0;
    for (const std::string& S : PlayedSounds()) {
      N += S == "MenuPopup" ? 1 : 0;
    }
    return N;
  };
  // The list of played sounds may already hold entries from earlier tests, so the checks compare
  // with this count and not with zero.
  const int Before = Count();
  delete Open();
  EXPECT_EQ(Before, Count());  // no sound in the scheme: silence
  HKEY Key = 0;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKey(HKEY_CURRENT_USER, "AppEvents\\Schemes\\Apps\\.Default\\MenuPopup\\.Current", &Key));
  const std::string Wave = "menu.wav";
  // A null name addresses the key's default value. The size includes the closing zero: 8
  // characters plus 1 makes 9 bytes.
  RegSetValueEx(Key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(Wave.c_str()),
                static_cast<DWORD>(Wave.size() + 1));
  RegCloseKey(Key);
  delete Open();
  delete Open();
  EXPECT_EQ(Before + 2, Count());
  if (Old) {
    setenv("ZUBQ_REGISTRY_DIR", Saved.c_str(), 1);
  } else {
    unsetenv("ZUBQ_REGISTRY_DIR");
  }
  // Comes after the environment is restored, so that the store starts afresh from the earlier
  // folder and not from the temporary one.
  RegistryResetForTests();
}

}  // namespace
