// Tests of item viewers: the split of combo buttons, captions and images shown by display mode, and menu lines
// painted plain and in the Office XP look.
#include "tests/toolbars/ToolbarTestHost.h"

#include "platform/controls/TestHarness.h"
#include "toolbars/Tbskins.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

using namespace TBTest;

namespace {

// Checks item viewers in two ways: by asking them for bounds, hit areas and display state, and by
// painting them in a real window and reading pixels back from a saved picture. The fixture builds
// a form, a host and a root item for each test; MakeView then puts a view on that root. Shot lets
// pending work finish before it captures, so a change has to be made before the shot that is to
// show it. Pixel bridges the two colour layouts: a COLORREF keeps red in its low byte, the
// pictures keep it in bits 16 to 23, so RGB(255, 0, 0) becomes 0xFFFF0000.
std::uint32_t Pixel(COLORREF C) {
  return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(C)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(C)) << 8) | GetBValue(C);
}

// An item whose viewers count how often they paint it.
class TCountedItem : public TTBItem {
public:
  using TTBItem::TTBItem;
  // Runs on until a test sets it back to zero; it counts calls of Paint, not pixels changed.
  int Paints = 0;
  // Hands the view a factory function, through which it gets a TViewer in place of the stock
  // viewer.
  TTBItemViewerClass GetItemViewerClass(TTBView*) override { return &Create; }

private:
  class TViewer : public TTBItemViewer {
  public:
    using TTBItemViewer::TTBItemViewer;
    void Paint(TCanvas* Canvas, const TRect& ClientAreaRect, bool IsSelected, bool IsPushed,
               bool UseDisabledShadow) override {
      // The cast holds because Create is private and given out only by TCountedItem, so the item
      // behind this viewer is one.
      ++static_cast<TCountedItem*>(Item())->Paints;
      TTBItemViewer::Paint(Canvas, ClientAreaRect, IsSelected, IsPushed, UseDisabledShadow);
    }
  };
  static TTBItemViewer* Create(TTBView* AView, TTBCustomItem* AItem) { return new TViewer(AView, AItem); }
};

// Returns -1 for pictures of different size, which fails a comparison with 0 and keeps the loop
// from indexing past the shorter pixel array.
int PixelsThatDiffer(const Harness::TSavedImage& A, const Harness::TSavedImage& B) {
  if (A.Width != B.Width || A.Height != B.Height) {
    return -1;
  }
  int Differ = 0;
  for (std::size_t I = 0; I < A.Pixels.size(); ++I) {
    Differ += A.Pixels[I] != B.Pixels[I];
  }
  return Differ;
}

class Tb2itemviewer : public ::testing::Test {
protected:
  void SetUp() override {
    Harness::Start();
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(40, 40, 400, 300);
    Host = Make<THost>(Form);
    Host->SetParent(Form);
    Host->SetBounds(10, 10, 200, 100);
    Root = Make<TTBRootItem>(Form, "Root");
  }
  void TearDown() override { delete Form; }
  // One flag feeds two constructor arguments: the tests pass true for a toolbar and false for a
  // menu. The root may be filled before or after this call.
  TTBView* MakeView(bool Toolbar) {
    auto* V = new TTBView(Host, nullptr, Root, Host, Toolbar, false, Toolbar);
    V->AfterConstruction();
    Host->View = V;
    return V;
  }
  Harness::TSavedImage Shot(const std::string& Name) {
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's picture.
    const std::string File =
        std::string(ZUBQ_BINARY_DIR) + "/menu_" + Name + "_" + std::to_string(::getpid()) + ".png";
    // Pending paint messages have to run first, or the picture would show the state before the
    // latest change.
    Harness::RunUntilIdle();
    EXPECT_TRUE(Harness::SaveWindowPng(Host->Handle(), File));
    Harness::TSavedImage Img;
    EXPECT_TRUE(Harness::LoadPng(File, Img));
    // Reached even when saving or loading failed, as EXPECT_TRUE does not leave the function.
    std::remove(File.c_str());
    return Img;
  }
  TForm* Form = nullptr;
  THost* Host = nullptr;
  TTBRootItem* Root = nullptr;
  TTextMeasure M;
};

TEST_F(Tb2itemviewer, ComboButtonsAreSplitBeforeTheirArrow) {
  TTBView* V = MakeView(true);
  auto* Combo = Make<TTBSubmenuItem>(Form, "Combo");
  Combo->SetCaption("Go");
  Combo->SetDropdownCombo(true);
  Root->Add(Combo);
  auto* Plain = Make<TTBSubmenuItem>(Form, "Plain");
  Plain->SetCaption("Go");
  Plain->SetOptions({tboDropdownArrow});
  Root->Add(Plain);
  V->ValidatePositions();
  TTBItemViewer* C = V->Viewers(0);
  // The caption's width plus 12 is the button part. With a caption 20 wide, W is 32: the combo is
  // 43 wide, x = 31 still belongs to the button and x = 32 to the arrow, while the plain submenu
  // button is 40 wide.
  const int W = M.Width("Go") + 12;
  EXPECT_EQ(C->BoundsRect().Width(), W + 11);
  EXPECT_EQ(V->Viewers(1)->BoundsRect().Width(), W + 8);
  EXPECT_TRUE(C->IsPtInButtonPart(W - 1, 5));
  EXPECT_FALSE(C->IsPtInButtonPart(W, 5));
  EXPECT_FALSE(V->Viewers(1)->IsPtInButtonPart(1, 1));  // a plain submenu button only opens
}

TEST_F(Tb2itemviewer, DisplayModesChooseCaptionAndImage) {
  auto* List = Make<TImageList>(Form, "List");
  Root->SetSubMenuImages(List);
  TTBView* V = MakeView(true);
  auto* I = AddItem(Form, Root, "Text");
  // The list is empty, so the image counts as shown because of the index and the list, without a
  // picture being there.
  I->SetImageIndex(0);
  V->ValidatePositions();
  TTBItemViewer* VW = V->Viewers(0);
  struct {
    TTBItemDisplayMode Mode;
    bool Caption;
    bool Image;
  } const Cases[] = {{nbdmDefault, false, true},
                     {nbdmTextOnly, true, false},
                     {nbdmTextOnlyInMenus, false, true},
                     {nbdmImageAndText, true, true}};
  for (const auto& C : Cases) {
    // The same viewer is asked after each change with no new layout in between, so its answers
    // have to follow the item's mode directly.
    I->SetDisplayMode(C.Mode);
    EXPECT_EQ(VW->CaptionShown(), C.Caption) << C.Mode;
    EXPECT_EQ(VW->ImageShown(), C.Image) << C.Mode;
  }
  // The item was given no list of its own; this one comes from the root's submenu images.
  EXPECT_EQ(VW->GetImageList(), List);
}

TEST_F(Tb2itemviewer, DisabledButtonsDrawFromTheDisabledImages) {
  // Gives the list a single 8 by 8 image of one solid colour, so that one pixel is enough to tell
  // which list was drawn.
  auto Filled = [this](TCustomImageList* L, TColor C) {
    L->SetWidth(8);
    L->SetHeight(8);
    TBitmap B;
    B.SetSize(8, 8);
    B.Canvas()->Brush()->SetColor(C);
    B.Canvas()->FillRect(Rect(0, 0, 8, 8));
    L->Add(&B, nullptr);
    (void)this;
  };
  auto* Main = Make<TTBImageList>(Form, "Main");
  Filled(Main, clRed);
  Root->SetSubMenuImages(Main);
  TTBView* V = MakeView(true);
  // Without a caption the middle of the button falls on the image.
  auto* I = AddItem(Form, Root, "");
  I->SetImageIndex(0);
  I->SetEnabled(false);
  Form->Show();
  auto Img = Shot("disabled_image_greyed");
  const TRect R = V->Viewers(0)->BoundsRect();
  const TPoint Mid{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  EXPECT_NE(Img.At(Mid.X, Mid.Y), Pixel(RGB(255, 0, 0)));  // greyed by the list
  auto* Disabled = Make<TImageList>(Form, "Disabled");
  Filled(Disabled, clLime);
  Main->SetDisabledImages(Disabled);
  V->Invalidate(V->Viewers(0));
  Img = Shot("disabled_image");
  EXPECT_EQ(Img.At(Mid.X, Mid.Y), Pixel(RGB(0, 255, 0)));  // in full colour
}

TEST_F(Tb2itemviewer, MenuLinesPaintPlainAndInOfficeXP) {
  TTBView* V = MakeView(false);
  AddItem(Form, Root, "Open");
  auto* Checked = AddItem(Form, Root, "Wrap");
  Checked->SetChecked(true);
  AddItem(Form, Root, "Close");
  Form->Show();
  V->SetSelected(V->Viewers(0));
  auto Img = Shot("plain");
  const TRect Sel = V->Viewers(0)->BoundsRect();
  // Near the right edge at half height the sample meets the line's background and not its caption.
  EXPECT_EQ(Img.At(Sel.Right - 2, (Sel.Top + Sel.Bottom) / 2), Pixel(GetSysColor(COLOR_HIGHLIGHT)));
  const TRect Other = V->Viewers(2)->BoundsRect();
  EXPECT_EQ(Img.At(Other.Right - 2, (Other.Top + Other.Bottom) / 2), Pixel(GetSysColor(COLOR_BTNFACE)));

  auto* Skin = Make<TTBSkin>(Form, "Skin");
  Skin->SetTBSkin(tbsOfficeXP);
  V->SetSkin(Skin);
  V->SetSelected(V->Viewers(0));
  Img = Shot("officexp");
  // Bounds are read again because the skin may lay the lines out differently.
  const TRect S2 = V->Viewers(0)->BoundsRect();
  EXPECT_EQ(Img.At(S2.Right - 3, (S2.Top + S2.Bottom) / 2), Pixel(Skin->RGBColor(cSelItem)));
  // The frame runs one pixel inside the bounds: column Right - 2 is border and Right - 3 is
  // already fill.
  EXPECT_EQ(Img.At(S2.Right - 2, S2.Top), Pixel(Skin->RGBColor(cSelItemBorder)));
  const TRect O2 = V->Viewers(2)->BoundsRect();
  EXPECT_EQ(Img.At(O2.Left + 1, (O2.Top + O2.Bottom) / 2), Pixel(Skin->RGBColor(cImageList)));
  // The checked item's box without an image: the selection colour, framed.
  const TRect C2 = V->Viewers(1)->BoundsRect();
  EXPECT_EQ(Img.At(C2.Left + 2, C2.Top + 2), Pixel(Skin->RGBColor(cSelItem)));
  EXPECT_EQ(Img.At(C2.Left + 1, C2.Top + 1), Pixel(Skin->RGBColor(cSelItemBorder)));
  // The selected line's caption is in the highlight text colour, the others in the text colour.
  Skin->SetTBColorSet(tbcCustom);
  Skin->Colors()->SettcHighlightText(static_cast<TColor>(RGB(255, 0, 0)));
  Skin->Colors()->SettcText(static_cast<TColor>(RGB(0, 160, 0)));
  Host->Invalidate();
  Img = Shot("officexp_text");
  // Pixels of a caption mostly in the red or the green channel (smoothed text blends into the face).
  auto Ink = [&Img](const TRect& B, int Shift) {
    int N = 0;
    for (int Y = B.Top; Y < B.Bottom; ++Y) {
      for (int X = B.Left; X < B.Right; ++X) {
        const std::uint32_t P = Img.At(X, Y);
        // Ordered blue, green, red, so that Shift / 8 picks the channel: 8 gives green, 16 gives
        // red.
        int Channels[3] = {static_cast<int>(P & 0xFF), static_cast<int>((P >> 8) & 0xFF),
                           static_cast<int>((P >> 16) & 0xFF)};
        const int Strong = Channels[Shift / 8];
        // The mean of the other two channels. Pure red text scores 255 - 0 and counts; a grey has
        // equal channels, scores 0 and does not.
        const int Others = (Channels[0] + Channels[1] + Channels[2] - Strong) / 2;
        N += Strong - Others > 60 ? 1 : 0;
      }
    }
    return N;
  };
  EXPECT_GT(Ink(S2, 16), 0);
  EXPECT_EQ(Ink(S2, 8), 0);
  EXPECT_GT(Ink(O2, 8), 0);
  // The view lets go of the skin before TearDown deletes the form.
  V->SetSkin(nullptr);
}

TEST_F(Tb2itemviewer, OfficeXPCheckBoxesTakeTheSelectionGradient) {
  TTBView* V = MakeView(false);
  auto* Checked = AddItem(Form, Root, "Wrap");
  Checked->SetChecked(true);
  AddItem(Form, Root, "Close");
  Form->Show();
  auto* Skin = Make<TTBSkin>(Form, "Skin");
  Skin->SetTBSkin(tbsOfficeXP);
  Skin->SetTBColorSet(tbcCustom);
  Skin->Colors()->SettcGradStart(static_cast<TColor>(RGB(250, 0, 0)));
  Skin->Colors()->SettcGradEnd(static_cast<TColor>(RGB(0, 0, 250)));
  // Adds to the options already set instead of replacing them.
  Skin->SetOptions(Skin->Options() + TTBOptions{tboGradSelItem});
  Skin->SetGradient(tbgTopBottom);
  V->SetSkin(Skin);
  auto Img = Shot("officexp_gradient_check");
  const TRect C = V->Viewers(0)->BoundsRect();
  // Inside the check's frame: red at the top, blue at the bottom; darker by 20 while the line is selected.
  auto Red = [&Img](int X, int Y) { return static_cast<int>((Img.At(X, Y) >> 16) & 0xFF); };
  auto Blue = [&Img](int X, int Y) { return static_cast<int>(Img.At(X, Y) & 0xFF); };
  // Kept as a number because Img, which Red reads by reference, is replaced by the next shot.
  const int TopRed = Red(C.Left + 3, C.Top + 2);
  EXPECT_GT(TopRed, 200);
  EXPECT_LT(Blue(C.Left + 3, C.Top + 2), 50);
  EXPECT_GT(Blue(C.Left + 3, C.Bottom - 3), 200);
  EXPECT_LT(Red(C.Left + 3, C.Bottom - 3), 50);
  V->SetSelected(V->Viewers(0));
  Host->Invalidate();
  Img = Shot("officexp_gradient_check_selected");
  // A top red of 245 before has to read 224 to 226 now; the tolerance of 1 allows for rounding.
  EXPECT_NEAR(TopRed - 20, Red(C.Left + 3, C.Top + 2), 1);
  V->SetSkin(nullptr);
}

// Moving the highlight repaints the old and the new item; the items between them keep their pixels, whether the
// highlight moves down, jumps back up or leaves the menu, in the plain and in the Office XP look.
TEST_F(Tb2itemviewer, HighlightMovesLeaveTheItemsBetweenUntouched) {
  TTBView* V = MakeView(false);
  for (const char* Caption : {"Open", "Save", "Print", "Options", "Close"}) {
    AddItem(Form, Root, Caption);
  }
  Form->Show();
  auto* Skin = Make<TTBSkin>(Form, "Skin");
  Skin->SetTBSkin(tbsOfficeXP);
  for (TTBSkin* Look : {static_cast<TTBSkin*>(nullptr), Skin}) {
    V->SetSkin(Look);
    // The reference picture is taken with no line highlighted.
    V->SetSelected(nullptr);
    const auto Before = Shot("between_before");
    for (int Step : {0, 4, 0, 4, 1, 4, 0}) {
      V->SetSelected(V->Viewers(Step));
      // Each move is painted by itself; otherwise several could merge into one repaint and hide
      // what a single move leaves behind.
      Harness::RunUntilIdle();
    }
    V->SetSelected(V->Viewers(4));
    const auto After = Shot("between_after");
    for (int Between : {2, 3}) {
      const TRect B = V->Viewers(Between)->BoundsRect();
      int Changed = 0;
      for (int Y = B.Top; Y < B.Bottom; ++Y) {
        for (int X = B.Left; X < B.Right; ++X) {
          Changed += Before.At(X, Y) != After.At(X, Y);
        }
      }
      EXPECT_EQ(Changed, 0) << "item " << Between << (Look ? " in Office XP" : " plain");
    }
  }
  V->SetSkin(nullptr);
}

// Two buttons of a toolbar turning enabled or disabled (as Save and Undo do at a document's first edit) repaint
// themselves and not the buttons between them, and the toolbar then shows what a whole repaint shows; a
// whole-window repaint asked for before or after them still draws every button. Plain and in the Office XP look,
// with captions, with images (blended in the Office XP look) and checked (the plain look's checkerboard), the
// buttons at odd and even places.
TEST_F(Tb2itemviewer, ItemsThatChangeRepaintAloneAndShowWhatAWholeRepaintShows) {
  auto* List = Make<TImageList>(Form, "List");
  for (int N = 0; N < 3; ++N) {
    TBitmap Img;
    Img.SetSize(16, 16);
    for (int Y = 0; Y < 16; ++Y) {
      for (int X = 0; X < 16; ++X) {
        // Every channel stays within a byte: red reaches 80 + 120 = 200 at most, green falls to
        // 200 - 135 = 65, and blue is wrapped by the modulo. N makes the three images differ.
        Img.Canvas()->SetPixels(X, Y, RGB(40 * N + 8 * X, 200 - 9 * Y, (X * Y + 60 * N) % 256));
      }
    }
    List->Add(&Img, nullptr);
  }
  Root->SetSubMenuImages(List);
  Host->SetWidth(380);
  TTBView* V = MakeView(true);
  std::vector<TCountedItem*> Items;
  for (const char* Caption : {"New", "Save", "Cut", "Copy", "Paste", "Undo", "Redo"}) {
    auto* I = Make<TCountedItem>(Form);
    I->SetCaption(Caption);
    Root->Add(I);
    Items.push_back(I);
  }
  TCountedItem* const Save = Items[1];
  TCountedItem* const Undo = Items[5];
  Save->SetImageIndex(0);
  Items[2]->SetImageIndex(1);
  Undo->SetImageIndex(2);
  Undo->SetChecked(true);
  Undo->SetDisplayMode(nbdmImageAndText);
  // Both start disabled to agree with Enabled being false below, so the first round really changes
  // them.
  Save->SetEnabled(false);
  Undo->SetEnabled(false);
  Form->Show();
  auto* Skin = Make<TTBSkin>(Form, "Skin");
  Skin->SetTBSkin(tbsOfficeXP);
  enum TWhole { None, Before, After };
  // Carries over from one look to the next. Five rounds are an odd number, so the plain look
  // starts by enabling and the Office XP look by disabling, and each kind of whole repaint meets
  // both directions.
  bool Enabled = false;
  for (TTBSkin* Look : {static_cast<TTBSkin*>(nullptr), Skin}) {
    V->SetSkin(Look);
    (void)Shot("changed_look");
    for (TWhole Whole : {None, Before, After, None, None}) {
      const std::string Case = std::string(Look ? "Office XP" : "plain") + ", whole repaint " +
                               (Whole == None     ? "none"
                                : Whole == Before ? "before"
                                                  : "after") +
                               (Enabled ? ", disabling" : ", enabling");
      // The shot above has already painted the new look, so those paints are not counted.
      for (TCountedItem* I : Items) {
        I->Paints = 0;
      }
      if (Whole == Before) {
        InvalidateRect(Host->Handle(), nullptr, TRUE);
      }
      Enabled = !Enabled;
      // No messages run between these calls and the whole-window requests around them, so all of
      // them end in one paint and each changed button is drawn once.
      Save->SetEnabled(Enabled);
      Undo->SetEnabled(Enabled);
      if (Whole == After) {
        InvalidateRect(Host->Handle(), nullptr, TRUE);
      }
      const auto Partial = Shot("changed_partial");
      EXPECT_EQ(Save->Paints, 1) << Case;
      EXPECT_EQ(Undo->Paints, 1) << Case;
      for (int Between : {2, 3, 4}) {
        EXPECT_EQ(Items[static_cast<std::size_t>(Between)]->Paints, Whole == None ? 0 : 1)
            << Case << ", item " << Between;
      }
      InvalidateRect(Host->Handle(), nullptr, TRUE);
      const auto Full = Shot("changed_whole");
      // The counts were not reset after the partial shot: 0 + 1 without a whole repaint in that
      // round, 1 + 1 with one.
      EXPECT_EQ(Items[3]->Paints, Whole == None ? 1 : 2) << Case;
      EXPECT_EQ(PixelsThatDiffer(Partial, Full), 0) << Case;
    }
  }
  V->SetSkin(nullptr);
}

}  // namespace
