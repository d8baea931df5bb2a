// The foundation library's design-time registrations and its name, file and reference editors.
#include "suitebase/Dcgenreg.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"
#include "suitebase/Classparams.h"
#include "suitebase/Compnames.h"
#include "suitebase/Notifiers.h"
#include "suitebase/Pathdialog.h"
#include "suitebase/Propaccess.h"
#include "suitebase/Smallhelpers.h"
#include "suitebase/Verbs.h"
#include "suitebase/Zodirfiles.h"

namespace Dcgenreg {

// Supplies object inspector editors that offer pick lists of names, and registers several of them
// with the design-time environment. An editor's GetValues gathers its candidates when it is
// called, from the properties of an object, from the designer's components or from the registered
// verb objects, and hands the names one by one to Proc. The editors hold no fields of their own,
// so a list reflects the current state of the edited object. Register ties editors to a property
// type, a class and a property name, which is how an editor comes to meet the kind of object it
// expects.
Z_IMPLEMENT_CLASS(ZEZPropName, TStringProperty)
Z_IMPLEMENT_CLASS(TCollPropName, ZEZPropName)
Z_IMPLEMENT_CLASS(TStringsPropName, ZEZPropName)
Z_IMPLEMENT_CLASS(TAVIFileNameEdit, Zodir::TFileNameEdit)
Z_IMPLEMENT_CLASS(TPropNameEditor, TStringProperty)
Z_IMPLEMENT_CLASS(TExtCompEditor, TComponentProperty)
Z_IMPLEMENT_CLASS(TVerbNamePropEdit, TStringProperty)
Z_IMPLEMENT_CLASS(TPropEditCompEditor, TComponentProperty)

TPropertyAttributes ZEZPropName::GetAttributes() {
  return TStringProperty::GetAttributes() + TPropertyAttributes{paValueList};
}

// Goes from the edited object to its link property, from there to the linked object, and then over
// that object's class-typed properties. With several objects selected, just the first one decides
// the list.
void ZEZPropName::GetValues(const std::function<void(const std::string&)>& Proc) {
  TPersistent* Edited = GetComponent(0);
  PPropInfo Link = Edited != nullptr ? ::GetPropInfo(Edited, GetLinkName()) : nullptr;
  // The kind is tested before GetObject below, which reads the property as an object reference. A
  // missing link property or one of another type gives an empty list.
  if (Link == nullptr || Link->PropType->Kind != tkClass) {
    return;
  }
  auto* Linked = dynamic_cast<TPersistent*>(Link->GetObject(Edited));
  if (Linked == nullptr) {
    return;
  }
  const TClass Wanted = GetClass();
  Vivaridiriz::IterateProps(Linked, TTypeKinds{tkClass}, false, 0, [&](TPersistent* Obj, PPropInfo Info, NativeInt) {
    TObject* Value = Info->GetObject(Obj);
    // The test is on the object the property holds now, not on its declared type. A property
    // declared with a base class is therefore offered when its current object descends from
    // Wanted, and one that holds null is left out.
    if (Value != nullptr && Value->InheritsFrom(Wanted)) {
      Proc(Info->Name);
    }
  });
}

std::string TAVIFileNameEdit::GetFilter() { return "AVI files (*.avi)|*.avi"; }

TPropertyAttributes TPropNameEditor::GetAttributes() {
  return TStringProperty::GetAttributes() + TPropertyAttributes{paValueList};
}

TTypeKinds TPropNameEditor::GetFilter() { return tkAny - TTypeKinds{tkMethod}; }

void TPropNameEditor::GetValues(const std::function<void(const std::string&)>& Proc) {
  TPersistent* Edited = GetComponent(0);
  if (Edited == nullptr) {
    return;
  }
  GetComponentProperties(TDesignerSelections{Edited}, GetFilter(), Designer(), [&Proc](TPropertyEditor* Editor) {
    // The callback takes over the editor it is given, so it is freed after its name is read, even
    // if Proc throws.
    const std::unique_ptr<TPropertyEditor> Owned(Editor);
    Proc(Owned->GetName());
  });
}

std::string TExtCompEditor::GetValue() {
  TObject* Value = GetPropInfo() != nullptr ? GetPropInfo()->GetObject(GetComponent(0)) : nullptr;
  // The component test comes first because a component is a persistent object too and would
  // otherwise take the second branch. Other persistent objects get their name from GetCompName,
  // and an unset reference shows as empty text.
  if (auto* C = dynamic_cast<TComponent*>(Value)) {
    return C->Name();
  }
  if (auto* P = dynamic_cast<TPersistent*>(Value)) {
    return Dorazori::GetCompName(P);
  }
  return {};
}

void TExtCompEditor::GetValues(const std::function<void(const std::string&)>& Proc) {
  if (auto* Edited = dynamic_cast<TComponent*>(GetComponent(0)); Edited != nullptr && Edited->Owner() != nullptr) {
    Proc(Edited->Owner()->Name());
  }
  TComponentProperty::GetValues(Proc);
}

TPropertyAttributes TVerbNamePropEdit::GetAttributes() {
  return TStringProperty::GetAttributes() + TPropertyAttributes{paValueList, paSortList};
}

void TVerbNamePropEdit::GetValues(const std::function<void(const std::string&)>& Proc) {
  (void)Dorazori::ObjectParamList()->ForEveryClass(
      Dorazori::TVerbObject::StaticClass(), {},
      [&Proc](Dorazori::TObjectParamListItem* Item, const std::vector<Variant>&, bool&) {
        const Variant Name = Item->GetParamByName("Verb.Name");
        // A verb registered without a name yields a null or empty variant, which is skipped so
        // that no blank entry appears in the list.
        if (!VarIsNull(Name) && !VarIsEmpty(Name)) {
          Proc(Name.AsString());
        }
        return Variant();
      });
}

TPropertyAttributes TPropEditCompEditor::GetAttributes() {
  // Multiple selection is taken out because GetValues compares against the list of the first
  // selected item alone.
  return TComponentProperty::GetAttributes() - TPropertyAttributes{paMultiSelect};
}

void TPropEditCompEditor::GetValues(const std::function<void(const std::string&)>& Proc) {
  auto* Item = dynamic_cast<Dccommon::TVerbListItem*>(GetComponent(0));
  IFormDesigner* D = Designer();
  // Filters the inherited list: the wrapped callback receives each name and passes it on to Proc
  // only if it survives both tests.
  TComponentProperty::GetValues([&](const std::string& Name) {
    TComponent* C = D != nullptr ? D->GetComponent(Name) : nullptr;
    if (C == nullptr || Dccommon::GetAssignVerbProc(C->ClassType()) == nullptr) {
      return;
    }
    if (Item != nullptr && Item->Collection() != nullptr) {
      TCollection* List = Item->Collection();
      // The scan does not skip the edited item itself, so the component it already refers to is
      // left out as well. Names are compared without regard to case.
      for (Integer I = 0; I < List->Count(); ++I) {
        auto* Other = static_cast<Dccommon::TVerbListItem*>(List->Items(I));
        if (Other->VerbComp() != nullptr && SameText(Other->VerbComp()->Name(), Name)) {
          return;
        }
      }
    }
    Proc(Name);
  });
}

void Register() {
  RegisterComponents(PalettePage, {Zodir::ZEZFileOperation::StaticClass(), Dorazori::TActiveNotifier::StaticClass(),
                                   Dcapi::ZEZPathDialog::StaticClass()});
  // Looks up a published property so that its own type can be used as the registration key. A null
  // result means the class has no such property, and that registration is then skipped.
  const auto TypeOf = [](TClass Class, const char* Name) -> PPropInfo { return ::GetPropInfo(Class, Name); };
  if (PPropInfo Size = TypeOf(TFont::StaticClass(), "Size")) {
    RegisterPropertyEditor(Size->PropType, TFont::StaticClass(), "Size", Zodir::TFontSizePropEdit::StaticClass());
  }
  RegisterPropertyEditor(TypeInfo<std::string>(), Dccommon::TVerbListItem::StaticClass(), "VerbName",
                         TVerbNamePropEdit::StaticClass());
  if (PPropInfo VerbComp = TypeOf(Dccommon::TVerbListItem::StaticClass(), "VerbComp")) {
    RegisterPropertyEditor(VerbComp->PropType, Dccommon::TVerbListItem::StaticClass(), "VerbComp",
                           TPropEditCompEditor::StaticClass());
  }
  RegisterComponentEditor(Dccommon::TVerbDispatcher::StaticClass(), Zodir::TDispatchCompEditor::StaticClass());
  RegisterPropertyEditor(TypeInfo<std::string>(), Zodir::TDCIDEAction::StaticClass(), "VerbName",
                         TVerbNamePropEdit::StaticClass());
  Dccommon::SafeRegisterActions("NimbraActions", {Zodir::TDCIDEAction::StaticClass()}, nullptr);
  // The code designer lives in a library above this one: it is found by name when it is there.
  if (const TClass Designer = GetClass("TStringsCodeDesigner")) {
    if (PPropInfo Link = TypeOf(Designer, "Link")) {
      RegisterPropertyEditor(Link->PropType, Designer, "Link", TComponentProperty::StaticClass());
    }
    // TStringsPropName reads the designer's Link property, so PropName offers the string-list
    // properties of the component linked there.
    RegisterPropertyEditor(TypeInfo<std::string>(), Designer, "PropName", TStringsPropName::StaticClass());
  }
}

}  // namespace Dcgenreg
