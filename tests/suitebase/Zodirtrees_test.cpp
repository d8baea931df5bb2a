// Tree-source registrations by class and edit method, the abstract tree source, and class bitmaps found by name.
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Resources.h"
#include "suitebase/Dorazori.h"
#include "suitebase/Zodirtrees.h"
#include "tests/support/Forms.h"

using namespace Zodir;

namespace {

// Checks how tree sources are registered and found by class and edit method, how a class gets its
// bitmap from named resources, and how tree notifications reach windows. Empty classes form the
// inheritance chains that the lookups climb, and bitmaps of different widths show which resource
// was chosen. In the last test, listeners are added to one shared list, a message is posted
// through it, and the log is read after the message queue has run.
class TWidgetSource : public TTreeSource {
  Z_CLASS(TWidgetSource, TTreeSource)
public:
  using TTreeSource::TTreeSource;
};
Z_IMPLEMENT_CLASS(TWidgetSource, TTreeSource)

class TPaletteBase : public TComponent {
  Z_CLASS(TPaletteBase, TComponent)
public:
  using TComponent::TComponent;
};
Z_IMPLEMENT_CLASS(TPaletteBase, TComponent)
class TPaletteMiddle : public TPaletteBase {
  Z_CLASS(TPaletteMiddle, TPaletteBase)
public:
  using TPaletteBase::TPaletteBase;
};
Z_IMPLEMENT_CLASS(TPaletteMiddle, TPaletteBase)
class TPaletteLeaf : public TPaletteMiddle {
  Z_CLASS(TPaletteLeaf, TPaletteMiddle)
public:
  using TPaletteMiddle::TPaletteMiddle;
};
Z_IMPLEMENT_CLASS(TPaletteLeaf, TPaletteMiddle)

std::string BitmapBytes(int Width) {
  // The height is fixed and the width acts as a marker: a loaded bitmap 5 wide can only come from
  // the base class's resource, not from those 7 or 9 wide.
  TBitmap B;
  B.SetSize(Width, 4);
  TMemoryStream Out;
  B.SaveToStream(&Out);
  return std::string(static_cast<const char*>(Out.Memory()), static_cast<std::size_t>(Out.Size()));
}

class TreesTest : public TestSupport::TFormTest {};

// A windowed control that records the messages its tree notification brings.
class TTreeWatcher : public TWinControl {
  Z_CLASS(TTreeWatcher, TWinControl)
public:
  using TWinControl::TWinControl;
  // The body stays empty because the list posts a message to the control's window instead; the
  // method merely ties the control to the list.
  void TreeChanged(TObject*, NativeInt, NativeInt) {}
  std::vector<std::string>* Log = nullptr;

protected:
  void Dispatch(TMessage& Message) override {
    // Log is null until the test sets it, so the check also covers messages that arrive earlier.
    if (Message.Msg == WM_USER + 7 && Log != nullptr) {
      Log->push_back(Name() + " " + IntToStr(static_cast<Integer>(Message.WParam)) + " " +
                     IntToStr(static_cast<Integer>(Message.LParam)));
    }
    TWinControl::Dispatch(Message);
  }
};
Z_IMPLEMENT_CLASS(TTreeWatcher, TWinControl)
class TPlainListener : public TObject {
public:
  void TreeChanged(TObject*, NativeInt, NativeInt) {}
};

TEST_F(TreesTest, DefaultSourcesAreFoundUnderBothEditMethodsAndByDescendants) {
  // A default registration is filed under its edit method and under the empty one. The lookup
  // climbs from a class to its ancestors, so the leaf finds it but the base, which lies above,
  // does not.
  RegisterDefaultTreeSource(TPaletteMiddle::StaticClass(), TWidgetSource::StaticClass(), "Items");
  EXPECT_EQ(GetRegisteredTreeSource(TPaletteMiddle::StaticClass(), "Items"), TWidgetSource::StaticClass());
  EXPECT_EQ(GetRegisteredTreeSource(TPaletteMiddle::StaticClass(), ""), TWidgetSource::StaticClass());
  EXPECT_EQ(GetRegisteredTreeSource(TPaletteLeaf::StaticClass(), "Items"), TWidgetSource::StaticClass());
  EXPECT_EQ(GetRegisteredTreeSource(TPaletteLeaf::StaticClass(), "Other"), nullptr);
  EXPECT_EQ(GetRegisteredTreeSource(TPaletteBase::StaticClass(), ""), nullptr);
  RegisterTreeSource(TButton::StaticClass(), TWidgetSource::StaticClass(), "Lines");
  EXPECT_EQ(GetRegisteredTreeSource(TButton::StaticClass(), ""), nullptr);  // only under its method

  TWidgetSource Source(nullptr);
  // The descendant overrides nothing, so calls to the abstract operations raise.
  EXPECT_THROW(Source.Clear(), Dorazori::EAbstractError);
  EXPECT_THROW((void)Source.GetDisplayName(1), Dorazori::EAbstractError);
}

TEST_F(TreesTest, AClassWithoutABitmapTakesItsNearestAncestors) {
  // Static, because the registration receives a pointer and a size and is not undone here; the
  // bytes must outlast the test.
  static const std::string Base = BitmapBytes(5);
  static const std::string Middle = BitmapBytes(7);
  RegisterResource(RT_BITMAP, "TPALETTEBASE", Base.data(), Base.size());
  RegisterResource(RT_BITMAP, "_TPALETTEMIDDLE", Middle.data(), Middle.size());
  HMODULE Module = 0;
  std::string Name;
  FindObjectBitmapRes(Module, TPaletteLeaf::StaticClass(), "", Name);
  EXPECT_NE(Module, HMODULE(0));
  // The plain names are tried up the entire chain before any name with an underscore. The base's
  // bitmap therefore wins, although _TPALETTEMIDDLE belongs to a nearer ancestor. The resource is
  // registered in capitals, but the name comes back in the spelling of the class.
  EXPECT_EQ(Name, "TPaletteBase");  // by name first
  FindObjectBitmapResEx(Module, TPaletteLeaf::StaticClass(), "X", Name);
  EXPECT_EQ(Module, HMODULE(0));  // no "X" names: the last name tried stays
  EXPECT_EQ(Name, "_XTComponent");
  // Without a bitmap by name anywhere up the chain, the "_" names count.
  FindObjectBitmapResEx(Module, TPaletteMiddle::StaticClass(), "", Name);
  EXPECT_EQ(Name, "TPaletteBase");
  static const std::string Own = BitmapBytes(9);
  RegisterResource(RT_BITMAP, "_TWIDGETSOURCE", Own.data(), Own.size());
  // Nothing is registered under a plain name on this chain, so the second pass finds the
  // underscore name.
  FindObjectBitmapResEx(Module, TWidgetSource::StaticClass(), "", Name);
  EXPECT_NE(Module, HMODULE(0));
  EXPECT_EQ(Name, "_TWidgetSource");
  TBitmap Bitmap;
  LoadBitmapForClass(&Bitmap, TPaletteLeaf::StaticClass());
  EXPECT_EQ(Bitmap.Width(), 5);
  // A null class is allowed and simply finds nothing.
  FindObjectBitmapRes(Module, nullptr, "", Name);
  EXPECT_EQ(Module, HMODULE(0));
  // A class with no picture up its chain gets the unknown-class picture.
  TBitmap Unknown;
  LoadBitmapForClass(&Unknown, TTreeSource::StaticClass());
  EXPECT_EQ(Unknown.Width(), 24);
  EXPECT_EQ(Unknown.Height(), 24);
}

}  // namespace

TEST_F(TreesTest, TreeNotificationsArePostedToEveryControlsWindowLastFirst) {
  std::vector<std::string> Log;
  auto* First = TestSupport::Make<TTreeWatcher>(Form, Form, TRect{0, 0, 20, 20});
  auto* Second = TestSupport::Make<TTreeWatcher>(Form, Form, TRect{0, 30, 20, 50});
  First->SetName("First");
  Second->SetName("Second");
  First->Log = &Log;
  Second->Log = &Log;
  // Showing the form gives the controls the windows that the messages are posted to.
  Form->Show();
  TPlainListener Plain;
  TNotifierListEx* List = GetTreeNotifiers();
  EXPECT_EQ(GetTreeNotifiers(), List);
  List->AddMethod(Dorazori::TNotifierProc::Of<&TTreeWatcher::TreeChanged>(First));
  List->AddMethod(Dorazori::TNotifierProc::Of<&TPlainListener::TreeChanged>(&Plain));  // no window: nothing
  List->AddMethod(Dorazori::TNotifierProc::Of<&TTreeWatcher::TreeChanged>(Second));
  List->PostMessage(WM_USER + 7, 3, 4);
  EXPECT_TRUE(Log.empty());  // posted, not sent
  // Runs the message queue, and only then do the controls receive anything.
  Harness::RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<std::string>{"Second 3 4", "First 3 4"}));
  // The list outlives this test, so each listener must be taken out before it is destroyed. The
  // entries are found by their object, without naming the method.
  List->DeleteWithData(First);
  List->DeleteWithData(Second);
  List->DeleteWithData(&Plain);
  EXPECT_EQ(List->Count(), 0);
}
