// The suite's hidden message windows, Ctrl+Tab tab control, lean speed buttons and transparent picture drawing.
#include "platform/classes/DesignHooks.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Colors.h"
#include "platform/win/VirtualKeys.h"
#include "suitebase/Smallcontrols.h"
#include "suitebase/Notifiers.h"
#include "suitebase/Verbs.h"
#include "tests/support/Forms.h"

#include <initializer_list>

using namespace Dccommon;

namespace {

// Drives the small controls from outside and checks what can be observed: messages sent to a
// hidden window reach the target's Dispatch, key presses move a tab control, painted bitmaps are
// read back pixel by pixel, and published properties are looked up through type information.
// TTarget records the one message it handles and counts those that fall through to its default
// handler. Tests that post messages or press keys run the message loop until idle before they look
// at the outcome. The palette test swaps a global procedure and has to put it back.
class TTarget : public TObject {
public:
  std::vector<UINT> Handled;
  int Defaults = 0;
  void Dispatch(TMessage& M) override {
    // The result 11 is what SendMessage returns to the test. Other messages go to the inherited
    // Dispatch, which ends in DefaultHandler when it finds no handler.
    if (M.Msg == WM_USER + 1) {
      Handled.push_back(M.Msg);
      M.Result = 11;
      return;
    }
    TObject::Dispatch(M);
  }
  void DefaultHandler(TMessage&) override { ++Defaults; }
};

class SmallControlsTest : public TestSupport::TFormTest {};

TEST_F(SmallControlsTest, AHandleObjectHandsItsMessagesToItsTarget) {
  TTarget Target;
  ZEZHandleObject Object(&Target);
  ASSERT_TRUE(IsWindow(Object.Handle()));
  EXPECT_EQ(SendMessage(Object.Handle(), WM_USER + 1, 0, 0), 11);
  // Counts from here, so that default messages the target may have received earlier don't matter.
  const int Before = Target.Defaults;
  SendMessage(Object.Handle(), WM_USER + 2, 0, 0);
  EXPECT_EQ(Target.Defaults, Before + 1);  // no handler: the target's default handler
  Object.PostMsg(WM_USER + 1, 0, 0);
  // A posted message waits in the queue until the loop runs; with the one sent directly above,
  // that makes two handled messages.
  Harness::RunUntilIdle();
  EXPECT_EQ(Target.Handled.size(), 2u);
  // Without a target the window still answers, with result 0.
  ZEZHandleObject Lonely(nullptr);
  EXPECT_EQ(SendMessage(Lonely.Handle(), WM_USER + 1, 0, 0), 0);
}

TEST_F(SmallControlsTest, CtrlTabCyclesTheTabsOfTheControlHoldingTheFocus) {
  auto* Tabs = TestSupport::Make<ZEZTabControl>(Form, Form, TRect{0, 0, 300, 200});
  Tabs->Tabs()->Add("One");
  Tabs->Tabs()->Add("Two");
  Tabs->SetTabIndex(0);
  auto* Inner = TestSupport::Make<TEdit>(Form, Tabs, TRect{10, 40, 100, 60});
  auto* Outside = TestSupport::Make<TEdit>(Form, Form, TRect{10, 210, 100, 230});
  int Changes = 0;
  // Attached after SetTabIndex, so that only the change made by the key is counted.
  Tabs->OnChange = [&](TObject*) { ++Changes; };
  Form->Show();
  Inner->SetFocus();
  Harness::RunUntilIdle();
  Harness::KeyPress(VK_TAB, {.Ctrl = true});
  Harness::RunUntilIdle();
  EXPECT_EQ(Tabs->TabIndex(), 1);
  EXPECT_EQ(Changes, 1);
  // With two tabs, going back from 1 leads to 0.
  Harness::KeyPress(VK_TAB, {.Shift = true, .Ctrl = true});
  Harness::RunUntilIdle();
  EXPECT_EQ(Tabs->TabIndex(), 0);
  Outside->SetFocus();
  Harness::RunUntilIdle();
  Harness::KeyPress(VK_TAB, {.Ctrl = true});
  Harness::RunUntilIdle();
  // The focus is outside the tab control, so the index stays 0; a handled key would have moved it
  // to 1.
  EXPECT_EQ(Tabs->TabIndex(), 0);
}

TEST_F(SmallControlsTest, SpeedButtonsHearEveryGlyphChangeAndGoFlatTogether) {
  auto* A = TestSupport::Make<ZEZSpeedButton>(Form, Form, TRect{0, 0, 20, 20});
  auto* B = TestSupport::Make<ZEZSpeedButton>(Form, Form, TRect{20, 0, 40, 20});
  TBitmap G;
  G.SetSize(16, 16);
  A->SetGlyph(&G);
  // Asks for at least one notification, as a single assignment may raise several.
  EXPECT_GE(A->GlyphChanges(), 1);
  EXPECT_EQ(A->Glyph()->Width(), 16);
  SetFlatPropToAll(Form, true);
  EXPECT_TRUE(A->Flat());
  EXPECT_TRUE(B->Flat());
  // The null entry must be skipped, and A keeps its flat look because it isn't in the list.
  SetFlatProp({B, nullptr}, false);
  EXPECT_TRUE(A->Flat());
  EXPECT_FALSE(B->Flat());
}

TEST(SmallControls, BitmapsAreDrawnStretchedWithoutTheirTransparentColour) {
  TBitmap Picture;
  Picture.SetSize(2, 2);
  Picture.Canvas()->Brush()->SetColor(clRed);
  Picture.Canvas()->FillRect(TRect{0, 0, 2, 2});
  Picture.Canvas()->SetPixels(1, 1, clLime);  // red (the top-left pixel) is transparent
  TBitmap Out;
  Out.SetSize(20, 20);
  Out.Canvas()->Brush()->SetColor(clWhite);
  Out.Canvas()->FillRect(TRect{0, 0, 20, 20});
  // Two by two pixels are stretched over four by four, so each source pixel covers a two by two
  // block. Source pixel (1, 1) lands on 6 to 7 in both directions, and (0, 0) on 4 to 5.
  DrawImage(Out.Canvas(), &Picture, clBlue, TRect{4, 4, 8, 8}, 0);
  const HDC DC = Out.Canvas()->Handle();
  // A COLORREF keeps blue in its high byte and red in its low one, so this value is clBlue.
  EXPECT_EQ(GetPixel(DC, 4, 4), 0x00FF0000u);  // transparent: the back colour
  EXPECT_EQ(GetPixel(DC, 7, 7), 0x0000FF00u);  // the green pixel, stretched
  EXPECT_EQ(GetPixel(DC, 6, 6), 0x0000FF00u);
  EXPECT_EQ(GetPixel(DC, 2, 2), 0x00FFFFFFu);  // outside the rectangle
  // A plain TPersistent isn't a picture, so nothing is painted: (1, 1) lies inside the rectangle
  // and stays white instead of turning black.
  TPersistent Other;
  DrawImage(Out.Canvas(), &Other, clBlack, TRect{0, 0, 4, 4}, 0);
  EXPECT_EQ(GetPixel(DC, 1, 1), 0x00FFFFFFu);
}

// The suite's version label is published on its tab control, speed button and verb dispatcher, never stored.
TEST(SmallControls, VersionLabelIsPublishedAndNotStored) {
  ZEZTabControl Tabs(nullptr);
  ZEZSpeedButton Button(nullptr);
  TVerbDispatcher Verbs(nullptr);
  for (TObject* Control : std::initializer_list<TObject*>{&Tabs, &Button, &Verbs}) {
    PPropInfo Info = GetPropInfo(Control, "Version");
    // Must be an ASSERT, because the lines below dereference Info.
    ASSERT_NE(Info, nullptr) << Control->ClassName();
    EXPECT_EQ(Info->PropType->Name, "ZEZVersion");
    EXPECT_FALSE(IsStoredProp(Control, Info));
  }
  // The activation notifier's label has the same type, so that the version editor serves it too.
  EXPECT_EQ(GetPropInfo(Dorazori::TActiveNotifier::StaticClass(), "Version")->PropType->Name, "ZEZVersion");
}

}  // namespace

namespace {
// Stands outside the test so that the callback can reach it without capturing anything.
std::vector<std::pair<std::string, std::string>> Registered;
}  // namespace

// The property store, the tab control and the speed button go on the library's palette page, and only when
// components can be registered.
TEST(SmallControls, RegisterPutsTheStoreTheTabsAndTheSpeedButtonOnThePalette) {
  // Put back after the second Register call; otherwise later registrations in this program would
  // still end up in the test's callback.
  const TRegisterComponentsProc Saved = RegisterComponentsProc;
  RegisterComponentsProc = nullptr;
  // With no procedure set, Register must return without trying to call it.
  Dccommon::Register();
  RegisterComponentsProc = [](const std::string& Page, const TComponentClassList& Classes) {
    for (TClass Class : Classes) {
      Registered.emplace_back(Page, Class->ClassName());
    }
  };
  Dccommon::Register();
  RegisterComponentsProc = Saved;
  // The comparison covers the order of registration as well as the page and class names.
  EXPECT_EQ(Registered, (std::vector<std::pair<std::string, std::string>>{{"Nimbra System", "ZEZPropStore"},
                                                                          {"Nimbra System", "ZEZTabControl"},
                                                                          {"Nimbra System", "ZEZSpeedButton"}}));
}
