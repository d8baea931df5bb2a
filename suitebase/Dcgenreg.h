// The foundation library's registrations for a development environment, and its object-inspector editors of
// property names, file names, component references and verb names.
#pragma once

#include "platform/classes/DesignIntf.h"
#include "suitebase/Zodiractions.h"

#include <string>

namespace Dcgenreg {

// The names of the class-typed properties of the linked component (the edited object's class-typed property
// GetLinkName, "Link") whose current object belongs to GetClass; no values without a linked component.
class ZEZPropName : public TStringProperty {
  Z_CLASS(ZEZPropName, TStringProperty)
public:
  TPropertyAttributes GetAttributes() override;
  void GetValues(const std::function<void(const std::string&)>& Proc) override;
  virtual TClass GetClass() = 0;
  virtual std::string GetLinkName() { return "Link"; }
};
class TCollPropName : public ZEZPropName {
  Z_CLASS(TCollPropName, ZEZPropName)
public:
  TClass GetClass() override { return TCollection::StaticClass(); }
};
class TStringsPropName : public ZEZPropName {
  Z_CLASS(TStringsPropName, ZEZPropName)
public:
  TClass GetClass() override { return TStrings::StaticClass(); }
};

// A video file name: default extension "avi", filter "AVI files (*.avi)|*.avi".
class TAVIFileNameEdit : public Zodir::TFileNameEdit {
  Z_CLASS(TAVIFileNameEdit, Zodir::TFileNameEdit)
public:
  std::string GetDefaultExtension() override { return "avi"; }
  std::string GetFilter() override;
};

// The names of the properties the design registry offers for the edited object itself (GetFilter: every kind but
// events).
class TPropNameEditor : public TStringProperty {
  Z_CLASS(TPropNameEditor, TStringProperty)
public:
  TPropertyAttributes GetAttributes() override;
  void GetValues(const std::function<void(const std::string&)>& Proc) override;
  virtual TTypeKinds GetFilter();
};

// A component reference that also offers the edited component's owner, first.
class TExtCompEditor : public TComponentProperty {
  Z_CLASS(TExtCompEditor, TComponentProperty)
public:
  std::string GetValue() override;
  void GetValues(const std::function<void(const std::string&)>& Proc) override;
};

// The names of every registered verb, sorted.
class TVerbNamePropEdit : public TStringProperty {
  Z_CLASS(TVerbNamePropEdit, TStringProperty)
public:
  TPropertyAttributes GetAttributes() override;
  void GetValues(const std::function<void(const std::string&)>& Proc) override;
};

// A verb list item's control: the designer's components whose class has an assign-verb procedure and that no
// item of the same list refers to yet.
class TPropEditCompEditor : public TComponentProperty {
  Z_CLASS(TPropEditCompEditor, TComponentProperty)
public:
  TPropertyAttributes GetAttributes() override;
  void GetValues(const std::function<void(const std::string&)>& Proc) override;
};

// The palette page of the library's components.
inline constexpr const char* PalettePage = "Nimbra System";

// Registers the library's components on PalettePage and its editors and actions with the design registry. The
// code designer's editors are registered only when its class is in the class registry.
void Register();

}  // namespace Dcgenreg
