// The design tools' independent routines: memo text, tabs, tool window counters, colours, variants, shortcuts.
#include "platform/win/Colors.h"
#include "suitebase/Notifiers.h"
#include "platform/win/Resources.h"
#include "suitebase/Zodirutils.h"
#include "platform/rtl/Exceptions.h"

#include <cstdio>
#include "tests/support/Forms.h"

using namespace Zodir;

namespace {

// Registers itself as a notifier for as long as it lives and stores each message's number and
// WParam in two parallel vectors, so one index gives both halves of a message. The test below
// counts messages by number and reads the flag at the same position. Unregistering in the
// destructor body comes before the vectors are destroyed, so no message can reach dead storage.
class TListener : public TObject {
public:
  TListener() { Dorazori::RegisterNotifier(this); }
  ~TListener() override { Dorazori::UnregisterNotifier(this); }
  void Dispatch(TMessage& M) override {
    Heard.push_back(M.Msg);
    Flags.push_back(M.WParam);
  }
  std::vector<UINT> Heard;
  std::vector<WPARAM> Flags;
};

// Gives these tests the form their controls are parented to. Tests without a form use the separate
// suite name Zodirutils, because googletest does not allow TEST and TEST_F in one suite.
class ZodirTest : public TestSupport::TFormTest {};

TEST_F(ZodirTest, MemoTextAndTabs) {
  auto* Memo = TestSupport::Make<TMemo>(Form, Form, TRect{0, 0, 100, 60});
  Memo->SetText("a_b");
  // The underscore acts as a line break and is dropped: "a_b" becomes the lines "a" and "b".
  CorrectMemoText(Memo);
  ASSERT_EQ(Memo->Lines()->Count(), 2);
  EXPECT_EQ(Memo->Lines()->Strings(1), "b");
  auto* Tabs = TestSupport::Make<TTabControl>(Form, Form, TRect{0, 70, 200, 120});
  for (const char* T : {"One", "Two", "Three"}) {
    Tabs->Tabs()->Add(T);
  }
  // Removing the last of three tabs must leave the selection on a tab that still exists, index 1
  // ("Two"). An unknown caption removes nothing.
  DeleteTab(Tabs, "Three");
  EXPECT_EQ(Tabs->TabIndex(), 1);
  DeleteTab(Tabs, "Nothing");
  EXPECT_EQ(Tabs->Tabs()->Count(), 2);
  DeleteTab(Tabs, "One");
  EXPECT_EQ(Tabs->TabIndex(), 0);
  EXPECT_EQ(Tabs->Tabs()->Strings(0), "Two");
}

TEST_F(ZodirTest, TheInspectorStaysUntilTheLastHide) {
  TListener L;
  // Every show is announced, but a hide only when it balances the last open show: after two shows
  // the first hide is silent and the second sends the message.
  ShowObjectInspector();
  ShowObjectInspector();
  HideObjectInspector();
  EXPECT_EQ(std::count(L.Heard.begin(), L.Heard.end(), Dorazori::SM_HIDEINSPECTOR), 0);
  HideObjectInspector();
  EXPECT_EQ(std::count(L.Heard.begin(), L.Heard.end(), Dorazori::SM_HIDEINSPECTOR), 1);
  EXPECT_EQ(std::count(L.Heard.begin(), L.Heard.end(), Dorazori::SM_SHOWINSPECTOR), 2);
  // Each show asks to show (flag 1), as the palettes' shows do.
  for (std::size_t I = 0; I < L.Heard.size(); ++I) {
    if (L.Heard[I] == Dorazori::SM_SHOWINSPECTOR) {
      EXPECT_EQ(L.Flags[I], 1u) << I;
    }
  }
  ShowComponentPalette();
  EXPECT_EQ(L.Flags.back(), 1u);
  // Balances the show above, so that no open palette show is left for later tests.
  HideComponentPalette();
}

TEST(Zodirutils, ColoursVariantsAndShortcuts) {
  EXPECT_EQ(GetRGBColor(clNone), 0xFFFFFFFFu);
  EXPECT_EQ(GetRGBColor(clDefault), 0xFF000000u);
  // Red sits in the lowest byte, as in a COLORREF.
  EXPECT_EQ(GetRGBColor(clRed), 0x000000FFu);
  EXPECT_EQ(CompareVariants(Variant(5), Variant(5)), 0);
  EXPECT_LT(CompareVariants(Variant(4), Variant(5)), 0);
  EXPECT_NE(CompareVariants(Variant(5), Variant(5.0)), 0);  // the type codes differ
  // Strings compare by their text.
  EXPECT_LT(CompareVariants(Variant(std::string("abc")), Variant(std::string("abd"))), 0);
  EXPECT_GT(CompareVariants(Variant(std::string("abc")), Variant(std::string("ab"))), 0);
  EXPECT_EQ(CompareVariants(Variant(std::string("same")), Variant(std::string("same"))), 0);
  EXPECT_NE(CompareVariants(Variant(std::string("5")), Variant(5)), 0);
  int Calls = 0;
  DCEnumShortCuts([&](TShortCut, void*) { ++Calls; }, nullptr);
  EXPECT_EQ(Calls, 108);
  std::vector<std::string> Names;
  DCEnumShortCutNames([&](const std::string& N) { Names.push_back(N); });
  // One more than the shortcuts counted above, because the names start with an empty one; the
  // first real shortcut is therefore at index 1.
  ASSERT_EQ(Names.size(), 109u);
  EXPECT_EQ(Names[0], "");
  EXPECT_EQ(Names[1], "Ctrl+A");
  EXPECT_EQ(DelphiTypeToString(nullptr, 3), "Longint");
}

}  // namespace

namespace {

// A 2 x 2 icon file with 32-bit pixels, registered as an icon group of the program.
std::string TinyIcon() {
  std::string S;
  auto U16 = [&](unsigned V) {
    S += static_cast<char>(V & 0xFF);
    S += static_cast<char>((V >> 8) & 0xFF);
  };
  auto U32 = [&](unsigned V) {
    U16(V & 0xFFFF);
    U16(V >> 16);
  };
  U16(0), U16(1), U16(1);                                                         // header: one icon
  // The size 64 is a 40-byte header, 16 bytes of pixels and 8 of mask; the offset 22 is the 6-byte
  // file header plus this 16-byte entry.
  S += '\2', S += '\2', S += '\0', S += '\0', U16(1), U16(32), U32(64), U32(22);  // its entry
  // The height is 4 for a 2-row icon because it counts the colour rows and the mask rows together.
  U32(40), U32(2), U32(4), U16(1), U16(32), U32(0), U32(0), U32(0), U32(0), U32(0), U32(0);
  for (int I = 0; I < 4; ++I) {
    // Written low byte first this gives FF 00 00 FF, which is blue, green, red, alpha.
    U32(0xFF0000FFu);  // opaque blue
  }
  // Each mask row is padded to 4 bytes, so two rows take 8.
  S += std::string(8, '\0');  // the mask: all shown
  return S;
}

TEST(Zodirutils, IconsComeFromTheProgramsResources) {
  // Static because the registration receives a pointer and is not undone here; the bytes must stay
  // valid after the test returns.
  static const std::string Icon = TinyIcon();
  RegisterResource(RT_GROUP_ICON, "ZODIRTESTICON", Icon.data(), Icon.size());
  TCustomImageList List(nullptr);
  List.SetWidth(2);
  List.SetHeight(2);
  EXPECT_TRUE(AddIconFromAnyResource(&List, "ZODIRTESTICON"));
  EXPECT_EQ(List.Count(), 1);
  EXPECT_FALSE(AddIconFromAnyResource(&List, "NOSUCHICON"));
  EXPECT_FALSE(AddIconFromResource(&List, "", GetModuleHandle(nullptr)));
  EXPECT_EQ(List.Count(), 1);
}

// A 2 x 1 picture: red on the left (its transparent colour, the bottom-left pixel), lime on the right.
std::string TwoPixelBitmap() {
  TBitmap B;
  B.SetSize(2, 1);
  B.Canvas()->SetPixels(0, 0, clRed);
  B.Canvas()->SetPixels(1, 0, clLime);
  TMemoryStream Out;
  B.SaveToStream(&Out);
  // The length is passed explicitly because bitmap data contains zero bytes, and the copy is made
  // before the stream is destroyed.
  return std::string(static_cast<const char*>(Out.Memory()), static_cast<std::size_t>(Out.Size()));
}

TEST(Zodirutils, BitmapsComeFromResourcesAndImageListsGoToFiles) {
  static const std::string Bitmap = TwoPixelBitmap();
  RegisterResource(RT_BITMAP, "ZODIRTESTBITMAP", Bitmap.data(), Bitmap.size());
  TCustomImageList List(nullptr);
  List.SetWidth(2);
  List.SetHeight(1);
  // The result is the new image's index, or -1 when the resource is not found. Adding the same
  // name twice gives two images.
  EXPECT_EQ(AddBitmapFromResource(&List, "ZODIRTESTBITMAP", GetModuleHandle(nullptr)), 0);
  EXPECT_EQ(AddBitmapFromResource(&List, "ZODIRTESTBITMAP", GetModuleHandle(nullptr)), 1);
  EXPECT_EQ(AddBitmapFromResource(&List, "NOSUCHBITMAP", GetModuleHandle(nullptr)), -1);
  EXPECT_EQ(List.Count(), 2);
  TBitmap Drawn;
  Drawn.SetSize(2, 1);
  // Blue occurs nowhere in the picture, so a blue pixel after drawing proves that the red one was
  // left out.
  Drawn.Canvas()->Brush()->SetColor(clBlue);
  Drawn.Canvas()->FillRect(TRect{0, 0, 2, 1});
  List.Draw(Drawn.Canvas(), 0, 0, 0);
  EXPECT_EQ(Drawn.Canvas()->Pixels(0, 0), clBlue);  // masked by its own transparent colour
  EXPECT_EQ(Drawn.Canvas()->Pixels(1, 0), clLime);

  const std::string File = ::testing::TempDir() + "zodir_images.bmp";
  ImageListSaveToFile(&List, File);
  TBitmap Saved;
  Saved.LoadFromFile(File);
  // The two images of width 2 are saved side by side, so x = 3 is the right-hand, lime pixel of
  // the second.
  EXPECT_EQ(Saved.Width(), 4);
  EXPECT_EQ(Saved.Height(), 1);
  EXPECT_EQ(Saved.Canvas()->Pixels(3, 0), clLime);
  std::remove(File.c_str());
  EXPECT_THROW(ImageListSaveToFile(&List, "/nonexistent-folder/x.bmp"), Exception);
  EXPECT_EQ(GetEventDispatchTypeInfo(&List), nullptr);
  EXPECT_EQ(GetClassRegisterPackage(TCustomImageList::StaticClass()), GetModuleHandle(nullptr));
  EXPECT_EQ(GetClassRegisterPackage(nullptr), nullptr);
}

TEST_F(ZodirTest, MovedListItemsKeepWhatTheyHold) {
  auto* View = TestSupport::Make<TListView>(Form, Form, TRect{0, 0, 200, 150});
  int Data = 0;
  for (const char* Caption : {"A", "B", "C"}) {
    TListItem* Item = View->Items()->Add();
    Item->SetCaption(Caption);
  }
  TListItem* C = View->Items()->Item(2);
  // Each property gets a value that a newly added item would not have, so anything lost in the
  // move shows up.
  C->Data = &Data;
  C->SetImageIndex(3);
  C->SetStateIndex(1);
  C->SetOverlayIndex(2);
  C->SubItems()->Add("sub");
  C->SetChecked(true);
  // From here on the test uses the returned item and no longer touches C.
  TListItem* Moved = MoveListItem(C, View->Items()->Item(0), naInsert);
  auto Captions = [&] {
    std::string S;
    for (int I = 0; I < View->Items()->Count(); ++I) {
      S += View->Items()->Item(I)->Caption();
    }
    return S;
  };
  EXPECT_EQ(Captions(), "CAB");
  ASSERT_EQ(Moved, View->Items()->Item(0));
  EXPECT_EQ(Moved->Data, &Data);
  EXPECT_EQ(Moved->ImageIndex(), 3);
  EXPECT_EQ(Moved->StateIndex(), 1);
  EXPECT_EQ(Moved->OverlayIndex(), 2);
  ASSERT_EQ(Moved->SubItems()->Count(), 1);
  EXPECT_EQ(Moved->SubItems()->Strings(0), "sub");
  EXPECT_TRUE(Moved->Checked());
  // Item 1 is "A" by now; with no target it goes to the end, turning "CAB" into "CBA".
  MoveListItem(View->Items()->Item(1), nullptr, naAdd);
  EXPECT_EQ(Captions(), "CBA");
}

}  // namespace
