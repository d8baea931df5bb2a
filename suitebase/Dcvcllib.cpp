// The version label's editor and the limited component reference.
#include "suitebase/Dcvcllib.h"

#include "platform/win/MessageBox.h"
#include "suitebase/Dcfieldsselectdlg.h"

namespace Dcvcllib {

// Supplies property editors that show the suite's version, let the user choose field names in a
// dialog, and narrow a component reference to accepted components. The field editor and the
// component reference leave the actual selection to virtual methods that descendants override.
Z_IMPLEMENT_CLASS(ZEZVersionEditor, TStringProperty)
Z_IMPLEMENT_CLASS(TLimitComponentProperty, TComponentProperty)
Z_IMPLEMENT_CLASS(ZEZMultiFieldsProperty, TStringProperty)

TPropertyAttributes ZEZMultiFieldsProperty::GetAttributes() {
  return TStringProperty::GetAttributes() + TPropertyAttributes{paDialog};
}

void ZEZMultiFieldsProperty::Edit() {
  TStringList Fields;
  // The names come from a virtual call, so a descendant decides what the chooser offers.
  GetFieldsList(&Fields);
  std::string Value = GetValue();
  TPersistent* Edited = GetComponent(0);
  // Value goes in as the current text and comes back changed; the property is written only after a
  // confirmed dialog.
  if (Dcfieldsselectdlg::DCShowFieldsDialog(Edited != nullptr ? Edited->ClassName() : std::string(), Value, &Fields)) {
    SetValue(Value);
  }
}

PTypeInfo TypeInfoVersion() {
  // One static object keeps the address the same for each call, so properties and the registration
  // can share this type.
  static const TTypeInfo Info = [] {
    TTypeInfo I;
    I.Kind = tkLString;
    I.Name = "ZEZVersion";
    return I;
  }();
  return &Info;
}

TPropertyAttributes ZEZVersionEditor::GetAttributes() {
  TPropertyAttributes A = TStringProperty::GetAttributes();
  A.Include(paDialog);
  A.Include(paReadOnly);
  return A;
}

void ZEZVersionEditor::Edit() {
  const std::string Text = GetProductName() + " version " + GetValue() +
                           "\n\nThe component suite of ZUB Quillon.\nQuestions and reports: the project's issue list.";
  MessageBox(0, Text.c_str(), "About", MB_OK | MB_ICONINFORMATION);
}

void TLimitComponentProperty::GetValues(const std::function<void(const std::string&)>& Proc) {
  // The inherited list gives names, so each is looked up in the designer before AcceptComponent
  // can judge it. Without a designer no name is offered.
  TComponentProperty::GetValues([&](const std::string& Name) {
    TComponent* C = Designer() ? Designer()->GetComponent(Name) : nullptr;
    if (C && AcceptComponent(C)) {
      Proc(Name);
    }
  });
}

void Register() { RegisterPropertyEditor(TypeInfoVersion(), nullptr, "", ZEZVersionEditor::StaticClass()); }

}  // namespace Dcvcllib
