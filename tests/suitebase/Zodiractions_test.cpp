// The application object's verbs and their editor, the verb-bound action, and the suite's property editors.
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/DialogService.h"
#include "platform/win/MessageBox.h"
#include "suitebase/Zodiractions.h"
#include "tests/support/Forms.h"

#include <filesystem>

using namespace Zodir;

namespace {

// Adds nothing to TButton but a class of its own, so verbs can be registered for a descendant
// alone.
class TSpecialButton : public TButton {
  Z_CLASS(TSpecialButton, TButton)
public:
  using TButton::TButton;
};
Z_IMPLEMENT_CLASS(TSpecialButton, TButton)

class TFontHolder : public TComponent {
  Z_CLASS(TFontHolder, TComponent)
public:
  using TComponent::TComponent;
  // Starts with a monospaced font, so a refused change can be told from an accepted one.
  std::string FFontName = "Courier New";
  std::string FFolder;
  std::string FComputer;
  int FSize = 10;
  // Makes the fields reachable by name, which the property editors need. Getter and setter are the
  // same field, so an edit shows in the field directly.
  static void Publish(TMetaClass& Meta) {
    TPublisher<TFontHolder> P(Meta);
    P.Property("FontName", &TFontHolder::FFontName, &TFontHolder::FFontName);
    P.Property("Folder", &TFontHolder::FFolder, &TFontHolder::FFolder);
    P.Property("ComputerName", &TFontHolder::FComputer, &TFontHolder::FComputer);
    P.Property("Size", &TFontHolder::FSize, &TFontHolder::FSize);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TFontHolder, TComponent, TFontHolder::Publish)

// A component editor with two verbs of its own.
class TTwoVerbEditor : public TComponentEditor {
  Z_CLASS(TTwoVerbEditor, TComponentEditor)
public:
  // Static, so it is shared by all instances and carries over between uses; clear it before
  // checking.
  static inline std::vector<int> Ran;
  int GetVerbCount() override { return 2; }
  std::string GetVerb(int Index) override { return Index == 0 ? "First verb" : "Second verb"; }
  void ExecuteVerb(int Index) override { Ran.push_back(Index); }
};
Z_IMPLEMENT_CLASS(TTwoVerbEditor, TComponentEditor)

class ActionsTest : public TestSupport::TFormTest {
protected:
  // The suite's application object is made after the form environment and freed before it in
  // TearDown, so it does not outlive what it was built on.
  void SetUp() override {
    TFormTest::SetUp();
    Suite = std::make_unique<ZEZApplication>();
  }
  void TearDown() override {
    Suite.reset();
    TFormTest::TearDown();
  }
  std::unique_ptr<ZEZApplication> Suite;
};

TEST_F(ActionsTest, VerbsApplyToTheirClassItsDescendantsAndWithNoClassToAll) {
  // The callbacks below capture this list by reference, so they must not run once the test body
  // has ended.
  std::vector<TComponent*> Ran;
  RegisterComponentAction("Everyone", nullptr, [&](TComponent* C) { Ran.push_back(C); });
  RegisterComponentAction("Buttons", TButton::StaticClass(), [&](TComponent* C) { Ran.push_back(C); });
  RegisterVisualProperty("Edit caption", TSpecialButton::StaticClass(), "Caption");
  TButton Plain(nullptr);
  TSpecialButton Special(nullptr);
  TEdit Edit(nullptr);
  TActionsList* L = App->GetActionList();
  // The edit gets only "Everyone"; the plain button adds "Buttons"; the special button also
  // inherits that one and adds its own, which makes three.
  EXPECT_EQ(L->GetVerbCount(&Edit), 1);
  EXPECT_EQ(L->GetVerbCount(&Plain), 2);
  EXPECT_EQ(L->GetVerbCount(&Special), 3);
  // An index counts only the verbs that apply to the given component, in order of registration. So
  // 2 is valid for the special button, while 1 is already out of range for the edit and gives an
  // empty string.
  EXPECT_EQ(L->GetVerb(&Special, 2), "Edit caption");
  EXPECT_EQ(L->GetVerb(&Edit, 1), "");
  // Verb 1 of the plain button is "Buttons", so its callback runs once with that component.
  L->ExecuteVerb(&Plain, 1);
  L->ExecuteVerb(&Edit, 5);  // no such verb: nothing
  EXPECT_EQ(Ran, std::vector<TComponent*>{&Plain});
  // The editor presents the same list for the component it was initialised with, so verb 0 is
  // again "Everyone".
  TActionEditor Editor;
  Editor.Initialize(&Special, nullptr);
  EXPECT_EQ(Editor.GetVerbCount(), 3);
  EXPECT_EQ(Editor.GetVerb(0), "Everyone");
  Editor.ExecuteVerb(0);
  EXPECT_EQ(Ran.back(), &Special);
}

TEST_F(ActionsTest, AnActionWithAnUnknownVerbDoesNothingAndStaysUsable) {
  TDCIDEAction Action(nullptr);
  Action.SetVerbName("  NoSuchVerbAnywhere ");
  EXPECT_EQ(Action.VerbName(), "NoSuchVerbAnywhere");
  // Execute reports false when there is no verb to run, and the missing verb does not hide or
  // disable the action.
  EXPECT_FALSE(Action.Execute());
  EXPECT_TRUE(Action.Visible());
  EXPECT_TRUE(Action.Enabled());

  // The registered verb may stay known after this test, and its lambda captures nothing, so the
  // counter has to be static.
  static int Runs = 0;
  Dorazori::RegisterVerb(
      "ActionsTestVerb",
      [](Dorazori::TVerbStates& S) {
        S = Dorazori::TVerbStates{Dorazori::vsVisible, Dorazori::vsChecked};
      },
      [] { ++Runs; });
  // Naming a known verb reads its state at once, without a change notice.
  Action.SetVerbName("ActionsTestVerb");
  EXPECT_FALSE(Action.Enabled());
  EXPECT_TRUE(Action.Checked());
  // The action is disabled here, since the state lacks vsEnabled, yet a direct Execute still runs
  // the verb.
  EXPECT_TRUE(Action.Execute());
  EXPECT_EQ(Runs, 1);
}

TEST_F(ActionsTest, TheSuitesPropertyEditors) {
  // Declared before the scope that installs it, so the dialog service is put back before the
  // script is destroyed.
  TScriptedDialogs Script;
  TScopedDialogService Scope(Script);
  // Opens a group for the registrations that follow, so that FreeEditorGroup can take them out
  // again in one go.
  const int Group = NewEditorGroup();
  RegisterPropertyEditor(TypeInfo<std::string>(), TFontHolder::StaticClass(), "FontName",
                         TMonoSpaceFontNamesProperty::StaticClass());
  RegisterPropertyEditor(TypeInfo<std::string>(), TFontHolder::StaticClass(), "Folder",
                         TDirectoryProperty::StaticClass());
  // No class is given, so this one applies to a string property called ComputerName on any
  // component; the others are tied to TFontHolder.
  RegisterPropertyEditor(TypeInfo<std::string>(), nullptr, "ComputerName", TComputerNameProperty::StaticClass());
  RegisterPropertyEditor(TypeInfo<int>(), TFontHolder::StaticClass(), "Size", TFontSizePropEdit::StaticClass());
  TFontHolder H(nullptr);
  std::map<std::string, std::unique_ptr<TPropertyEditor>> E;
  // The callback receives bare pointers and the map takes ownership of them. The map is declared
  // after H, so the editors are destroyed while the component they edit still exists.
  GetComponentProperties({&H}, tkAny, nullptr, [&](TPropertyEditor* P) { E[P->GetName()].reset(P); });

  std::vector<std::string> Sizes;
  E["Size"]->GetValues([&](const std::string& S) { Sizes.push_back(S); });
  EXPECT_EQ(Sizes.size(), 16u);
  EXPECT_EQ(Sizes.front(), "8");
  EXPECT_EQ(Sizes.back(), "72");
  EXPECT_TRUE(E["Size"]->GetAttributes().Contains(paValueList));

  std::vector<std::string> Fonts;
  E["FontName"]->GetValues([&](const std::string& S) { Fonts.push_back(S); });
  EXPECT_FALSE(Fonts.empty());
  try {
    // SetValue must throw here. The next line is reached only if it did not, and the check after
    // the catch shows that the refused font was not stored.
    E["FontName"]->SetValue("Liberation Sans");
    ADD_FAILURE() << "a proportional font was taken";
  } catch (const Exception& Error) {
    EXPECT_EQ(Error.Message(), "Only monospaced fonts can be used");
  }
  EXPECT_EQ(H.FFontName, "Courier New");
  // Takes the first name the editor itself offered, so the test does not depend on a particular
  // font.
  E["FontName"]->SetValue(Fonts.front());
  EXPECT_EQ(H.FFontName, Fonts.front());

  const std::string Temp = std::filesystem::temp_directory_path().string();
  // The answer has to be queued first, because Edit opens the dialog and needs the reply before it
  // returns.
  Script.QueueAnswer(IDOK, Temp);
  E["Folder"]->Edit();
  EXPECT_EQ(H.FFolder, Temp);
  EXPECT_EQ(Script.Shown().back().Caption, "Select Directory");
  EXPECT_TRUE(E["Folder"]->GetAttributes().Contains(paDialog));

  // Cancelling leaves the property as it was. The recorded kind shows that the computer name is
  // asked for through the folder browser.
  Script.QueueAnswer(IDCANCEL);
  E["ComputerName"]->Edit();
  EXPECT_EQ(H.FComputer, "");
  EXPECT_EQ(Script.Shown().back().Kind, "BrowseForFolder");
  FreeEditorGroup(Group);
}

// The copied menu: unnamed items with the originals' handlers and actions, nested items too; with an editor the
// verbs come first with their tags and a separator, and clicks on them reach the right verb.
TEST_F(ActionsTest, ComponentPopupsCopyTheMenuAndPutTheVerbsFirst) {
  std::vector<std::string> Clicked;
  auto* Source = new TPopupMenu(Form);
  Source->SetName("Source");
  auto* Action = new TAction(Form);
  Action->SetName("SomeAction");
  Action->SetCaption("Act");
  auto* Open = new TMenuItem(Form);
  Open->SetName("OpenItem");
  Open->SetCaption("Open");
  Open->SetOnClick([&](TObject*) { Clicked.push_back("open"); });
  auto* Sub = new TMenuItem(Form);
  Sub->SetName("SubItem");
  Sub->SetCaption("More");
  auto* Inner = new TMenuItem(Form);
  Inner->SetName("InnerItem");
  // Inner gets no handler of its own; it shows whether a nested copy keeps its link to the action.
  Inner->SetAction(Action);
  Sub->Add(Inner);
  Source->Items()->Add(Open);
  Source->Items()->Add(Sub);
  auto* Target = new TPopupMenu(Form);
  // Set only so that the check below can see it being cleared.
  Target->OnPopup = [](TObject*) {};

  MakeComponentPopup(Source, Target, nullptr);  // no editor: the copy only, no separator
  // An assertion rather than an expectation, because the next lines index into the items.
  ASSERT_EQ(Target->Items()->Count(), 2);
  EXPECT_FALSE(Target->OnPopup);
  TMenuItem* Copy = Target->Items()->Items(0);
  EXPECT_NE(Copy, Open);
  // Copies must be unnamed, since components with the same owner cannot share a name.
  EXPECT_EQ(Copy->Name(), "");
  EXPECT_EQ(Copy->Caption(), "Open");
  Copy->Click();
  // The copy runs the original's handler, so one click adds one entry.
  EXPECT_EQ(Clicked, std::vector<std::string>{"open"});
  ASSERT_EQ(Target->Items()->Items(1)->Count(), 1);
  // The action is shared, not copied, so later changes to it still reach the copied item.
  EXPECT_EQ(Target->Items()->Items(1)->Items(0)->Action(), Action);
  EXPECT_EQ(Target->Items()->Items(1)->Items(0)->Name(), "");

  std::vector<TComponent*> Acted;
  RegisterComponentAction("Suite verb", nullptr, [&](TComponent* C) { Acted.push_back(C); });
  TButton Button(nullptr);
  TTwoVerbEditor Editor;
  Editor.Initialize(&Button, nullptr);
  TTwoVerbEditor::Ran.clear();
  // The target still holds the first copy, which has to be replaced: the result is 3 verbs, a
  // separator and 2 copies, six items rather than eight.
  MakeComponentPopup(Source, Target, &Editor);
  std::vector<std::string> Captions;
  std::vector<NativeInt> Tags;
  for (int I = 0; I < Target->Items()->Count(); ++I) {
    Captions.push_back(Target->Items()->Items(I)->Caption());
    Tags.push_back(Target->Items()->Items(I)->Tag());
  }
  EXPECT_EQ(Captions, (std::vector<std::string>{"First verb", "Second verb", "Suite verb", "-", "Open", "More"}));
  // The tag tells a click handler whose verb it is: 1000 plus the index for the editor's own, 2000
  // plus the index for the suite's. "Second verb" is 1000 + 1 = 1001; copied items and the
  // separator keep 0.
  EXPECT_EQ(Tags, (std::vector<NativeInt>{1000, 1001, 2000, 0, 0, 0}));
  // Item 1 has tag 1001 and runs the editor's verb 1. Item 2 has tag 2000 and runs the suite's
  // verb 0 on the component the editor was initialised with.
  Target->Items()->Items(1)->Click();
  Target->Items()->Items(2)->Click();
  EXPECT_EQ(TTwoVerbEditor::Ran, std::vector<int>{1});
  EXPECT_EQ(Acted, std::vector<TComponent*>{&Button});

  CopyPopupMenu(nullptr, Target);  // no source: emptied
  EXPECT_EQ(Target->Items()->Count(), 0);

  // The popup menu of a control or of its nearest parent.
  auto* Edit = TestSupport::Make<TEdit>(Form, Form, TRect{0, 0, 50, 20});
  // Neither the edit nor its form has a menu yet, so the search up the parents ends with null.
  // Once the form has one, the edit finds it there.
  EXPECT_EQ(GetControlPopupMenu(Edit), nullptr);
  Form->SetPopupMenu(Source);
  EXPECT_EQ(GetControlPopupMenu(Edit), Source);
  TDispatchCompEditor Dispatch;
  EXPECT_EQ(Dispatch.GetVerbCount(), 1);
  EXPECT_EQ(Dispatch.GetVerb(0), "Assign Verbs");
}

}  // namespace
