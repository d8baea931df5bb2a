// The designer support registries: editors, popups, edit sources and the class catalogue with package groups.
#include "platform/classes/ClassRegistry.h"
#include "suitebase/Designreg.h"
#include "suitebase/Notifiers.h"
#include "tests/support/Forms.h"

using namespace Dorazori;

namespace {

// TEditorA and TEditorB carry no behaviour. The registries store a class and the tests compare
// metaclass pointers, so two distinct classes are enough to tell one registration from another.
class TEditorA : public TComponent {
  Z_CLASS(TEditorA, TComponent)
public:
  using TComponent::TComponent;
};
Z_IMPLEMENT_CLASS(TEditorA, TComponent)
class TEditorB : public TComponent {
  Z_CLASS(TEditorB, TComponent)
public:
  using TComponent::TComponent;
};
Z_IMPLEMENT_CLASS(TEditorB, TComponent)
class TQuiet : public TComponent {
  Z_CLASS(TQuiet, TComponent)
public:
  using TComponent::TComponent;
};
Z_IMPLEMENT_CLASS(TQuiet, TComponent)
class TQuieter : public TQuiet {
  // TQuiet is named as the parent here, which gives IsIconClass an ancestor to climb to: TQuieter
  // gets no catalogue entry in these tests and TQuiet does.
  Z_CLASS(TQuieter, TQuiet)
public:
  using TQuiet::TQuiet;
};
Z_IMPLEMENT_CLASS(TQuieter, TQuiet)
class TSource : public TEditSource {
  Z_CLASS(TSource, TEditSource)
public:
  using TEditSource::TEditSource;
  // Both accessors do nothing, because the tests register the class and never create or use an
  // instance.
  std::string GetValue() override { return {}; }
  void SetValue(const std::string&) override {}
};
Z_IMPLEMENT_CLASS(TSource, TEditSource)

class TBroadcastListener : public TObject {
public:
  // Registering in the constructor and unregistering in the destructor ties the notifier entry to
  // the object's life, so a broadcast after a test ends cannot reach a dead listener.
  TBroadcastListener() { RegisterNotifier(this); }
  ~TBroadcastListener() override { UnregisterNotifier(this); }
  void Dispatch(TMessage& M) override {
    // Other broadcasts, such as SM_FREEEDITGROUP, pass without being counted.
    if (M.Msg == SM_COMPONENTSREGISTERED) {
      ++Heard;
    }
  }
  int Heard = 0;
};

TEST(Designreg, AGroupsRegistrationsGoTogetherFromEveryRegistry) {
  // The registries are shared by the whole process and may already hold entries, so the test
  // compares against these starting counts and not against fixed numbers.
  const int Popups = PopupClasses()->Count();
  const int Edits = EditClasses()->Count();
  const int Sources = EditSourceClasses()->Count();
  const int Items = ClassItems()->Count();
  // Each registration takes the group that is current when it is made, so the next four belong to
  // 41 and the one after the switch belongs to 42.
  CurrentGroup = 41;
  RegisterPopupClass(TypeInfo<int>(), nullptr, "", TEditorA::StaticClass());
  RegisterTextEditClass(TypeInfo<std::string>(), nullptr, "Caption", TEditorB::StaticClass());
  RegisterEditSource(TSource::StaticClass());
  ClassItems()->RegisterClass(TQuiet::StaticClass(), TClassItemCats{icField});
  CurrentGroup = 42;
  RegisterEditClass(TypeInfo<int>(), nullptr, "", TEditorA::StaticClass());
  // Leaves group 42, so that later registrations are not removed along with it.
  CurrentGroup = -1;
  EXPECT_TRUE(IsTextEditClass(TEditorB::StaticClass()));
  // TEditorA was registered as an editor and as a popup but not through RegisterTextEditClass, and
  // only that call makes a class a text editor.
  EXPECT_FALSE(IsTextEditClass(TEditorA::StaticClass()));
  EXPECT_EQ(GetClass("TEditorA"), TEditorA::StaticClass());  // editors land in the class registry

  // One broadcast clears the group from four registries. Two edit classes were added, TEditorB in
  // 41 and TEditorA in 42, so the count falls from Edits + 2 to Edits + 1.
  BroadCastToNotifiers(nullptr, SM_FREEEDITGROUP, 41, 0);
  EXPECT_EQ(PopupClasses()->Count(), Popups);
  EXPECT_EQ(EditClasses()->Count(), Edits + 1);  // group 42's stays
  EXPECT_EQ(EditSourceClasses()->Count(), Sources);
  EXPECT_EQ(ClassItems()->Count(), Items);
  BroadCastToNotifiers(nullptr, SM_FREEEDITGROUP, 42, 0);
  EXPECT_EQ(EditClasses()->Count(), Edits);
}

TEST(Designreg, UnregisteringNeedsTheExactPropertyName) {
  const int Edits = EditClasses()->Count();
  RegisterEditClass(TypeInfo<int>(), nullptr, "Width", TEditorA::StaticClass());
  // The name differs from the registered one in case alone. It matches nothing, and the call
  // leaves the entry in place without raising.
  UnRegisterEditClass(TypeInfo<int>(), nullptr, "width", TEditorA::StaticClass());
  EXPECT_EQ(EditClasses()->Count(), Edits + 1);
  UnRegisterEditClass(TypeInfo<int>(), nullptr, "Width", TEditorA::StaticClass());
  EXPECT_EQ(EditClasses()->Count(), Edits);
}

TEST(Designreg, TheCatalogueUnitesCategoriesAndDecidesIconsByTheFirstAncestor) {
  TClassItem* A = ClassItems()->RegisterClass(TQuiet::StaticClass(), TClassItemCats{icNoIcon});
  // A second registration of the same class returns the existing item and adds its categories to
  // those already there.
  TClassItem* B = ClassItems()->RegisterClass(TQuiet::StaticClass(), TClassItemCats{icField});
  EXPECT_EQ(A, B);
  EXPECT_TRUE(A->Categories.Contains(icNoIcon));
  EXPECT_TRUE(A->Categories.Contains(icField));
  // TQuieter has no item of its own, so the answer comes from its ancestor TQuiet, which carries
  // icNoIcon.
  EXPECT_FALSE(IsIconClass(TQuieter::StaticClass()));
  EXPECT_TRUE(IsIconClass(TEditorB::StaticClass()));
  TList Fields;
  ClassItems()->ListFieldClasses(&Fields);
  // The list stores untyped, non-const pointers, hence the cast. The test asks for presence and
  // not for a count, since other field classes may be listed too.
  EXPECT_GE(Fields.IndexOf(const_cast<TMetaClass*>(TQuiet::StaticClass())), 0);
}

TEST(Designreg, TheClassLibrarysHooksFillTheCatalogueAndBroadcast) {
  // The hooks must be in place before RegisterComponents, or the class library's registrations
  // would not reach the catalogue.
  InstallRegistrationHooks();
  TBroadcastListener Listener;
  RegisterComponents("Suite", {TEditorB::StaticClass()});
  EXPECT_EQ(Listener.Heard, 1);
  // Registering with an empty set works as a lookup: it returns the item made by the hook and adds
  // no category.
  TClassItem* Item = ClassItems()->RegisterClass(TEditorB::StaticClass(), TClassItemCats{});
  EXPECT_TRUE(Item->Categories.Contains(icShowinPalette));
  EXPECT_EQ(Item->Page, "Suite");
  RegisterComponents("Other", {TEditorB::StaticClass()});
  EXPECT_EQ(Item->Page, "Suite");  // the first page stays
  RegisterNoIcon({TEditorA::StaticClass()});
  EXPECT_FALSE(IsIconClass(TEditorA::StaticClass()));
  // Three broadcasts were heard: one for each of the two RegisterComponents calls and one for
  // RegisterNoIcon.
  EXPECT_EQ(Listener.Heard, 3);
}

TEST(Designreg, SelectionsCompareItemByItemAndWrappersKeepTheirOrder) {
  TPersistent A;
  TPersistent B;
  ZEZPersistentList One;
  ZEZPersistentList Two;
  One.Add(&A);
  One.Add(&B);
  Two.Add(&A);
  EXPECT_FALSE(One.Equals(Two));
  // Add returns the index of the new item, here 1 for the second one.
  EXPECT_EQ(Two.Add(&B), 1);
  EXPECT_TRUE(One.Equals(Two));
  EXPECT_EQ(One.Get(1), &B);
  // Through the designer's interface, against a selection another designer implements.
  struct TOtherSelection : IDCDsgnDesignerSelections {
    std::vector<TPersistent*> Items;
    Integer Add(TPersistent* Item) override {
      Items.push_back(Item);
      return static_cast<Integer>(Items.size()) - 1;
    }
    // This side refuses any comparison, so a true result below can only come from
    // ZEZPersistentList reading the other selection's count and items through the interface.
    bool Equals(const IDCDsgnDesignerSelections&) const override { return false; }
    TPersistent* Get(Integer Index) const override { return Items.at(static_cast<std::size_t>(Index)); }
    Integer GetCount() const override { return static_cast<Integer>(Items.size()); }
  } Other;
  const IDCDsgnDesignerSelections& Selection = One;
  Other.Add(&A);
  EXPECT_FALSE(Selection.Equals(Other));
  Other.Add(&B);
  EXPECT_TRUE(Selection.Equals(Other));
  // The counts still agree at 2 but position 0 now differs, which shows that the items themselves
  // are compared.
  Other.Items[0] = &B;
  EXPECT_FALSE(Selection.Equals(Other));
  TListWrapper W;
  W.Add(&B);
  W.Add(&A);
  // The second &B is dropped as a duplicate, so the count is 2. Items are ordered by address and
  // not by arrival, which is why index 0 compares below index 1.
  W.Add(&B);
  EXPECT_EQ(W.GetCount(), 2);
  EXPECT_LT(W.GetObject(0), W.GetObject(1));
  W.Remove(&B);
  EXPECT_EQ(W.GetCount(), 1);
  EXPECT_EQ(W.GetClass(0), W.GetObject(0));
}

class ButtonsTest : public TestSupport::TFormTest {};
TEST_F(ButtonsTest, StandardButtonsMoveUpWhenThereIsNoHelp) {
  // The three buttons are 75 wide and start at 10, 90 and 170. The expected positions below are
  // these same left edges.
  auto* Ok = TestSupport::Make<TButton>(Form, Form, TRect{10, 100, 85, 125});
  auto* Cancel = TestSupport::Make<TButton>(Form, Form, TRect{90, 100, 165, 125});
  auto* Help = TestSupport::Make<TButton>(Form, Form, TRect{170, 100, 245, 125});
  boolShowHelpButton = true;
  // The call with help shown must come first, because the one with help hidden moves the buttons.
  UpdateStandardButtons(Ok, Cancel, Help);
  EXPECT_EQ(Ok->Left(), 10);
  EXPECT_TRUE(Help->Visible());
  EXPECT_EQ(Help->Caption(), "&Help");
  boolShowHelpButton = false;
  UpdateStandardButtons(Ok, Cancel, Help);
  // Each button takes its right neighbour's place: OK goes from 10 to Cancel's 90, and Cancel from
  // 90 to Help's 170.
  EXPECT_EQ(Ok->Left(), 90);
  EXPECT_EQ(Cancel->Left(), 170);
  EXPECT_FALSE(Help->Visible());
  EXPECT_EQ(Ok->Caption(), "OK");
  EXPECT_EQ(Cancel->Caption(), "Cancel");
  EXPECT_EQ(DefaultCheckWidth(), 13);
  EXPECT_EQ(DefaultCheckHeight(), 13);
}

}  // namespace
