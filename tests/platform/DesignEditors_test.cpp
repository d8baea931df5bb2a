// The named property editors on a control's properties: colours, cursors, fonts through their dialogs,
// shortcuts, modal results and dates.
#include "platform/controls/DesignEditors.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Colors.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/DateUtils.h"
#include "platform/win/MessageBox.h"
#include "platform/win/DialogService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Gives the editors one date and two plain integers to work on. Each property reads and writes its
// field directly, so the tests can compare the stored number with the text an editor shows.
class TDated : public TComponent {
  Z_CLASS(TDated, TComponent)
public:
  using TComponent::TComponent;
  double FWhen = 0;
  int FKey = 0;
  int FResult = 0;
  static void Publish(TMetaClass& Meta) {
    TPublisher<TDated> P(Meta);
    // The field is a plain double. The explicit type is what lets the editor registered for
    // TypeInfoDateTime match it.
    P.Property("When", &TDated::FWhen, &TDated::FWhen).Type(TypeInfoDateTime());
    P.Property("Key", &TDated::FKey, &TDated::FKey);
    P.Property("Result", &TDated::FResult, &TDated::FResult);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TDated, TComponent, TDated::Publish)

class NamedEditors : public ::testing::Test {
protected:
  void SetUp() override {
    // Opened before the registrations so that they belong to this group and TearDown can remove
    // them together.
    Group = NewEditorGroup();
    RegisterPropertyEditor(TypeInfoColor(), nullptr, "", TColorProperty::StaticClass());
    RegisterPropertyEditor(TypeInfoCursor(), nullptr, "", TCursorProperty::StaticClass());
    RegisterPropertyEditor(TypeInfo<TFont*>(), nullptr, "", TFontProperty::StaticClass());
    RegisterPropertyEditor(TypeInfoDateTime(), nullptr, "", TDateTimeProperty::StaticClass());
    // Both properties share the type int, so the class and the property name have to tell their
    // editors apart. The registrations above go by type alone.
    RegisterPropertyEditor(TypeInfo<int>(), TDated::StaticClass(), "Key", TShortCutProperty::StaticClass());
    RegisterPropertyEditor(TypeInfo<int>(), TDated::StaticClass(), "Result", TModalResultProperty::StaticClass());
  }
  void TearDown() override { FreeEditorGroup(Group); }
  // The callback receives raw pointers and the map takes ownership of them. Looking up a name the
  // object does not publish inserts a null editor, so names must match exactly.
  std::map<std::string, std::unique_ptr<TPropertyEditor>> Editors(TPersistent* Object) {
    std::map<std::string, std::unique_ptr<TPropertyEditor>> Result;
    GetComponentProperties({Object}, tkAny, nullptr, [&](TPropertyEditor* E) { Result[E->GetName()].reset(E); });
    return Result;
  }
  int Group = 0;
  TScriptedDialogs Script;
  // Must stay below Script, since members are built in order of declaration and destroyed in
  // reverse.
  TScopedDialogService Scope{Script};
};

TEST_F(NamedEditors, ColoursCursorsAndFontsOfAControl) {
  // Has no owner, so only the stack frees it. The editors are declared after it and therefore go
  // first.
  TButton Button(nullptr);
  auto E = Editors(&Button);
  ASSERT_EQ(E["Color"]->ClassName(), "TColorProperty");
  E["Color"]->SetValue("clRed");
  EXPECT_EQ(Button.Color(), clRed);
  EXPECT_EQ(E["Color"]->GetValue(), "clRed");
  EXPECT_THROW(E["Color"]->SetValue("clNothing"), EConvertError);
  std::vector<std::string> Colours;
  E["Color"]->GetValues([&](const std::string& S) { Colours.push_back(S); });
  EXPECT_NE(std::find(Colours.begin(), Colours.end(), "clBtnFace"), Colours.end());
  // The colour dialog: confirmed, its colour is taken; cancelled, nothing changes.
  TDialogAnswer Blue(IDOK);
  // Dialog parameters travel as text, so the colour is passed as a decimal number.
  Blue.Params["Color"] = std::to_string(static_cast<int>(clBlue));
  // The answer has to be queued before Edit, which opens the dialog and takes it.
  Script.QueueAnswer(Blue);
  E["Color"]->Edit();
  EXPECT_EQ(Button.Color(), clBlue);
  Script.QueueAnswer(IDCANCEL);
  E["Color"]->Edit();
  EXPECT_EQ(Button.Color(), clBlue);

  ASSERT_EQ(E["Cursor"]->ClassName(), "TCursorProperty");
  E["Cursor"]->SetValue("crHandPoint");
  EXPECT_EQ(Button.Cursor, crHandPoint);
  EXPECT_EQ(E["Cursor"]->GetValue(), "crHandPoint");
  // A number is accepted in place of a name, and reads back as the name if it has one: -3 is
  // crCross.
  E["Cursor"]->SetValue("-3");
  EXPECT_EQ(E["Cursor"]->GetValue(), "crCross");

  ASSERT_EQ(E["Font"]->ClassName(), "TFontProperty");
  EXPECT_TRUE(E["Font"]->GetAttributes().Contains(paDialog));
  TDialogAnswer Font(IDOK);
  Font.Params["Name"] = "Courier New";
  Font.Params["Size"] = "14";
  Script.QueueAnswer(Font);
  E["Font"]->Edit();
  EXPECT_EQ(Script.Shown().back().Kind, "FontDialog");
  EXPECT_EQ(Button.Font()->Name(), "Courier New");
  EXPECT_EQ(Button.Font()->Size(), 14);
}

TEST_F(NamedEditors, ShortcutsModalResultsAndDates) {
  TDated D(nullptr);
  auto E = Editors(&D);
  E["Key"]->SetValue("Ctrl+S");
  EXPECT_EQ(E["Key"]->GetValue(), "Ctrl+S");
  EXPECT_NE(D.FKey, 0);
  // Empty text clears the shortcut to 0, which is shown as "(None)" rather than as an empty
  // string.
  E["Key"]->SetValue("");
  EXPECT_EQ(D.FKey, 0);
  EXPECT_EQ(E["Key"]->GetValue(), "(None)");
  EXPECT_THROW(E["Key"]->SetValue("Ctrl+Nothing"), EPropertyError);
  E["Result"]->SetValue("mrCancel");
  EXPECT_EQ(D.FResult, 2);
  // 42 has no modal result name, so it stays a number in both directions, while mrCancel is stored
  // as 2.
  E["Result"]->SetValue("42");
  EXPECT_EQ(E["Result"]->GetValue(), "42");
  ASSERT_EQ(E["When"]->ClassName(), "TDateTimeProperty");
  // A value of 0 means no date here and shows as empty, not as 1899-12-30.
  EXPECT_EQ(E["When"]->GetValue(), "");
  // The fraction .5 is exactly noon, so a text with whole seconds loses nothing.
  E["When"]->SetValue(DateTimeToStr(45000.5));
  EXPECT_DOUBLE_EQ(D.FWhen, 45000.5);
  EXPECT_THROW(E["When"]->SetValue("not a date"), EConvertError);
}

}  // namespace
