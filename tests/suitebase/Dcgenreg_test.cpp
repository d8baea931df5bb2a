// The library's design-time registrations and its property-name, verb-name and verb-control editors.
#include "platform/classes/ClassRegistry.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Graphics.h"
#include "suitebase/Classparams.h"
#include "suitebase/Dcgenreg.h"
#include "suitebase/Verbs.h"
#include "tests/support/Forms.h"

#include <algorithm>

using namespace Dcgenreg;

namespace {

// Stands in for the code designer of the library above this one, found by its class name.
class TStringsCodeDesigner : public TComponent {
  Z_CLASS(TStringsCodeDesigner, TComponent)
public:
  using TComponent::TComponent;
  // Published as "Link". The property-name editors look at the object set here to decide which
  // names to offer.
  TPersistent* FLink = nullptr;
  std::string FPropName;
  static void Publish(TMetaClass& Meta) {
    TPublisher<TStringsCodeDesigner> P(Meta);
    // The names are part of the contract: registration and the name editors find these properties
    // by the strings "Link" and "PropName".
    P.Property("Link", &TStringsCodeDesigner::FLink, &TStringsCodeDesigner::FLink);
    P.Property("PropName", &TStringsCodeDesigner::FPropName, &TStringsCodeDesigner::FPropName);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TStringsCodeDesigner, TComponent, TStringsCodeDesigner::Publish)

// A component with properties of several classes, linked from a code designer.
class TLinkTarget : public TComponent {
  Z_CLASS(TLinkTarget, TComponent)
public:
  using TComponent::TComponent;
  TStringList FLinesObject;
  TFont FFontObject;
  // Points into the same instance, so the published object lives exactly as long as the component
  // and needs no freeing.
  TStringList* FLines = &FLinesObject;
  // Has the same class as Lines but is null. The strings editor is expected to offer "Lines"
  // alone, so a null property must be left out.
  TStringList* FNoLines = nullptr;
  // An object of another class, there to show that the strings editor filters by class and not
  // just by being an object.
  TFont* FFont = &FFontObject;
  int FCount = 0;
  static void Publish(TMetaClass& Meta) {
    TPublisher<TLinkTarget> P(Meta);
    P.Property("Lines", &TLinkTarget::FLines, &TLinkTarget::FLines);
    P.Property("Empty", &TLinkTarget::FNoLines, &TLinkTarget::FNoLines);
    P.Property("Font", &TLinkTarget::FFont, &TLinkTarget::FFont);
    P.Property("Count", &TLinkTarget::FCount, &TLinkTarget::FCount);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TLinkTarget, TComponent, TLinkTarget::Publish)

class TRefHolder : public TComponent {
  Z_CLASS(TRefHolder, TComponent)
public:
  using TComponent::TComponent;
  TComponent* FRef = nullptr;
  static void Publish(TMetaClass& Meta) {
    TPublisher<TRefHolder>(Meta).Property("Ref", &TRefHolder::FRef, &TRefHolder::FRef);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TRefHolder, TComponent, TRefHolder::Publish)

struct TFormDesigner : IFormDesigner {
  // Set by the test before an editor asks for its choices; the component editors search from this
  // root.
  TComponent* Root = nullptr;
  TComponent* GetRoot() override { return Root; }
};

// Collects the choices in the order the editor reports them. Several tests compare the list
// exactly, so the order must not be changed here.
std::vector<std::string> Values(TPropertyEditor& Editor) {
  std::vector<std::string> List;
  Editor.GetValues([&List](const std::string& S) { List.push_back(S); });
  return List;
}

template <class E>
std::unique_ptr<E> EditorFor(TPersistent* Instance, const char* Property, IFormDesigner* Designer = nullptr) {
  // The editor class is made directly and not looked up in the registry, so these tests do not
  // depend on what has been registered.
  auto Editor = std::make_unique<E>();
  // Initialize prepares the editor for one property and has to come before entry 0 is filled.
  Editor->Initialize(Designer, 1);
  Editor->SetPropEntry(0, Instance, GetPropInfo(Instance, Property));
  return Editor;
}

// The recording procedures set in SetUp capture nothing, so what they record has to live outside
// the fixture. Both lists are cleared before each test.
std::vector<std::pair<std::string, std::vector<TClass>>> Pages;
std::vector<std::string> ActionCategories;

class DcgenregTest : public TestSupport::TFormTest {
protected:
  void SetUp() override {
    TFormTest::SetUp();
    // Editors registered by a test fall into this group, and freeing it in TearDown keeps them
    // from reaching the next test.
    Group = NewEditorGroup();
    SavedComponents = RegisterComponentsProc;
    SavedActions = RegisterActionsProc;
    Pages.clear();
    ActionCategories.clear();
    RegisterComponentsProc = [](const std::string& Page, const TComponentClassList& Classes) {
      Pages.emplace_back(Page, Classes);
    };
    RegisterActionsProc = [](const std::string& Category, const std::vector<TClass>& Classes, TClass) {
      // Records the category with the first class, as in "NimbraActions:TDCIDEAction". An empty
      // class list would make at(0) throw.
      ActionCategories.push_back(Category + ":" + Classes.at(0)->ClassName());
    };
  }
  void TearDown() override {
    // Both procedures are global, so the saved ones go back before another test can call the
    // recorders.
    RegisterComponentsProc = SavedComponents;
    RegisterActionsProc = SavedActions;
    FreeEditorGroup(Group);
    TFormTest::TearDown();
  }
  int Group = 0;
  TRegisterComponentsProc SavedComponents = nullptr;
  TRegisterActionsProc SavedActions = nullptr;
};

// Asks the registry which editor it would pick for a property of a class, without needing an
// instance.
TClass EditorOf(TClass Class, const char* Property) { return GetEditorClass(GetPropInfo(Class, Property), Class); }

TEST_F(DcgenregTest, RegisterPutsTheComponentsOnThePageAndTheEditorsInTheRegistry) {
  // Other editors may be registered already, so the later checks use the difference from this
  // count.
  const int Before = PropertyEditorCount();
  Register();
  ASSERT_EQ(Pages.size(), 1u);
  EXPECT_EQ(Pages[0].first, PalettePage);
  std::vector<std::string> Names;
  for (TClass C : Pages[0].second) {
    Names.push_back(C->ClassName());
  }
  EXPECT_EQ(Names, (std::vector<std::string>{"ZEZFileOperation", "TActiveNotifier", "ZEZPathDialog"}));
  EXPECT_EQ(ActionCategories, std::vector<std::string>{"NimbraActions:TDCIDEAction"});
  EXPECT_EQ(EditorOf(TFont::StaticClass(), "Size"), Zodir::TFontSizePropEdit::StaticClass());
  EXPECT_EQ(EditorOf(Dccommon::TVerbListItem::StaticClass(), "VerbName"), TVerbNamePropEdit::StaticClass());
  EXPECT_EQ(EditorOf(Dccommon::TVerbListItem::StaticClass(), "VerbComp"), TPropEditCompEditor::StaticClass());
  EXPECT_EQ(EditorOf(Zodir::TDCIDEAction::StaticClass(), "VerbName"), TVerbNamePropEdit::StaticClass());
  Dccommon::TVerbDispatcher Dispatcher(nullptr);
  EXPECT_EQ(GetComponentEditor(&Dispatcher, nullptr)->ClassType(), Zodir::TDispatchCompEditor::StaticClass());
  // Without the code designer's class its two editors are left out; with it they are made too.
  EXPECT_EQ(PropertyEditorCount() - Before, 4);
  // Registration finds the code designer by its class name, so the class has to be known before
  // the second Register call.
  RegisterClass(TStringsCodeDesigner::StaticClass());
  Register();
  // The count is cumulative: 4 from the first call, then the same 4 again and 2 for the code
  // designer, which makes 10. Registering twice adds entries and does not replace the old ones.
  EXPECT_EQ(PropertyEditorCount() - Before, 10);
  EXPECT_EQ(EditorOf(TStringsCodeDesigner::StaticClass(), "Link"), TComponentProperty::StaticClass());
  EXPECT_EQ(EditorOf(TStringsCodeDesigner::StaticClass(), "PropName"), TStringsPropName::StaticClass());
  // The class registry outlives the test; leaving the class there would change the count of 4
  // expected without it.
  UnRegisterClass(TStringsCodeDesigner::StaticClass());
}

TEST_F(DcgenregTest, PropertyNamesOfTheLinkedComponentOfTheWantedClass) {
  TStringsCodeDesigner Designer(nullptr);
  TLinkTarget Target(nullptr);
  auto Strings = EditorFor<TStringsPropName>(&Designer, "PropName");
  EXPECT_TRUE(Values(*Strings).empty());  // nothing linked yet
  // The same editor object gave an empty list a moment ago, so the link is read on each request
  // and not kept from Initialize.
  Designer.FLink = &Target;
  EXPECT_EQ(Values(*Strings), std::vector<std::string>{"Lines"});
  EXPECT_TRUE(Strings->GetAttributes().Contains(paValueList));
  auto Collections = EditorFor<TCollPropName>(&Designer, "PropName");
  // The linked target publishes a string list and a font but no collection, so this editor has
  // nothing to offer.
  EXPECT_TRUE(Values(*Collections).empty());
  // An object without a "Link" property offers nothing.
  auto Unlinked = EditorFor<TStringsPropName>(&Target, "Count");
  EXPECT_TRUE(Values(*Unlinked).empty());
  // The property names the registry offers for the object itself, events left out.
  auto Names = EditorFor<TPropNameEditor>(&Target, "Count");
  // Looked up by name and not compared as a whole, because inherited properties may be offered as
  // well.
  const std::vector<std::string> Offered = Values(*Names);
  EXPECT_NE(std::find(Offered.begin(), Offered.end(), "Count"), Offered.end());
  EXPECT_NE(std::find(Offered.begin(), Offered.end(), "Lines"), Offered.end());
  TAVIFileNameEdit Avi;
  EXPECT_EQ(Avi.GetDefaultExtension(), "avi");
  EXPECT_EQ(Avi.GetFilter(), "AVI files (*.avi)|*.avi");
}

TEST_F(DcgenregTest, VerbNamesAndTheControlsAVerbCanBeBoundTo) {
  Dorazori::RegisterVerb("Alpha", nullptr, nullptr);
  Dorazori::RegisterVerb("Beta", nullptr, nullptr);
  // Owned by the form and freed with it, so there is no delete in this test.
  auto* Dispatcher = new Dccommon::TVerbDispatcher(Form);
  auto* Bound = TestSupport::Make<TButton>(Form, Form, TRect{0, 0, 50, 20});
  Bound->SetName("Bound");
  auto* Free = TestSupport::Make<TButton>(Form, Form, TRect{0, 30, 50, 50});
  Free->SetName("Free");
  auto* Edit = TestSupport::Make<TEdit>(Form, Form, TRect{0, 60, 50, 80});
  Edit->SetName("Edit1");  // no assign procedure for edits
  auto* First = static_cast<Dccommon::TVerbListItem*>(Dispatcher->VerbList()->Add());
  // Binding the first item to this button takes it out of the choices for the second item.
  First->SetVerbComp(Bound);
  auto* Second = static_cast<Dccommon::TVerbListItem*>(Dispatcher->VerbList()->Add());

  auto Names = EditorFor<TVerbNamePropEdit>(Second, "VerbName");
  const std::vector<std::string> Verbs = Values(*Names);
  const auto Alpha = std::find(Verbs.begin(), Verbs.end(), "Alpha");
  const auto Beta = std::find(Verbs.begin(), Verbs.end(), "Beta");
  ASSERT_NE(Alpha, Verbs.end());
  ASSERT_NE(Beta, Verbs.end());
  // Both iterators point into Verbs, so the comparison is one of positions in the offered list.
  EXPECT_LT(Beta, Alpha);  // the last registration first
  EXPECT_TRUE(Names->GetAttributes().Contains(paSortList));

  TFormDesigner Designer;
  Designer.Root = Form;
  auto Controls = EditorFor<TPropEditCompEditor>(Second, "VerbComp", &Designer);
  // Of the three controls one is left: "Bound" is taken by the first item and "Edit1" has no
  // assign procedure.
  EXPECT_EQ(Values(*Controls), std::vector<std::string>{"Free"});
  EXPECT_FALSE(Controls->GetAttributes().Contains(paMultiSelect));
  // The edited component's owner comes first among the references.
  Form->SetName("MainForm");
  auto* Holder = new TRefHolder(Form);
  Holder->FRef = Bound;
  auto Refs = EditorFor<TExtCompEditor>(Holder, "Ref", &Designer);
  const std::vector<std::string> All = Values(*Refs);
  // Guards the indexing below. It is a lower bound, since the order and number of the references
  // after the first two are not checked.
  ASSERT_GE(All.size(), 3u);
  EXPECT_EQ(All[0], "MainForm");
  EXPECT_EQ(All[1], "Bound");
  EXPECT_EQ(Refs->GetValue(), "Bound");
}

}  // namespace
