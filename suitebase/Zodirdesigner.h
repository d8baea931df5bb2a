// The suite's run-time form designer (TFDesigner): a selection, name and method services from its owner
// component, change reports to the suite's notifiers; finding and running property editors by name; and the
// registry of callbacks that hear about changed properties.
#pragma once

#include "platform/classes/DesignIntf.h"
#include "platform/controls/Controls.h"
#include "platform/controls/DataModules.h"
#include "platform/controls/Forms.h"
#include "suitebase/Designreg.h"
#include "suitebase/Formhelpers.h"
#include "suitebase/Sortedlists.h"

#include <memory>

#include <string>
#include <vector>

namespace Zodir {

inline constexpr UINT SM_COMPONENTRENAMING = 2025;  // WParam: the component; LParam: the new name (const char*)
inline constexpr UINT SM_DESIGNERMODIFIED = 2026;   // WParam: the modified objects (TList*)
inline constexpr UINT SM_OBJECTINSERTED = 2031;     // WParam: the object
inline constexpr UINT SM_SELECTIONCHANGED = 2036;   // WParam: the selection (TList*); LParam: the designer

// The suite's own designer interface: the form a designer works on.
class IDCFormDesigner {
public:
  virtual void SetCustomForm(TCustomForm* Value) = 0;
  virtual TCustomForm* GetCustomForm() const = 0;

protected:
  ~IDCFormDesigner() = default;
};

// A designer for use at run time. It draws nothing: it keeps a selection and answers from its owner control.
// Reference-counted: temporary designers end with their last reference; every live one is in DesignerList().
class TFDesigner : public TInterfacedObject,
                   public IFormDesigner,
                   public IDCFormDesigner,
                   public Dccommon::IDesignerNotify {
public:
  TFDesigner();
  ~TFDesigner() override;
  TFDesigner(const TFDesigner&) = delete;
  TFDesigner& operator=(const TFDesigner&) = delete;

  void SetOwnerControl(TComponent* Value) { FOwnerControl = Value; }
  // The owner control, or the custom form when there is none.
  virtual TComponent* GetOwnerControl();
  TComponent* GetRoot() override { return GetOwnerControl(); }
  void SetCustomForm(TCustomForm* Value) override { FCustomForm = Value; }
  TCustomForm* GetCustomForm() const override { return FCustomForm; }
  // The window that holds the designed controls: the custom form.
  TWinControl* GetContainerWindow() const;
  std::string GetRootClassName();
  // Raises EPropertyError "Invalid property value" for a control that takes no child controls.
  void SetLimitControl(TWinControl* Control);
  TWinControl* GetLimitControl() const { return FLimitControl; }

  TList* GetSelection() { return &FSelection; }
  bool IsSelected(TPersistent* Obj) const;
  void SelectComponent(TPersistent* Obj) override;
  void DeselectComponent(TPersistent* Obj);
  void GetSelections(TDesignerSelections& List) override;
  void SetSelections(const TDesignerSelections& List) override;
  // Drops null entries; an empty selection without a limit control takes the owner control; a data module's
  // wrapper form stands for its data module.
  void ValidateSelection();
  void SelectionChanged();
  void Modified() override;
  // An inserted object whose top owner is the owner control is reported.
  void Notification(TPersistent* Obj, TOperation Operation);
  void ValidateRename(TComponent* Component, const std::string& CurrentName, const std::string& NewName);

  std::string UniqueName(const std::string& Base);
  void GetComponentNames(TClass Class, const std::function<void(const std::string&)>& Proc) override;
  // "Form.Component" through the global lookup; the owner control by its own name; else its component.
  TComponent* GetComponent(const std::string& Name) override;
  std::string GetComponentName(TComponent* Component) override;
  // A component's name; any other object's name path.
  std::string GetObjectName(TPersistent* Obj);
  // The published method of that name of the owner control's class, bound to it (empty when none).
  TMethod CreateMethod(const std::string& Name);
  std::string GetMethodName(const TMethod& Method);
  bool MethodExists(const std::string& Name);
  // The program's folder, with its trailing separator.
  std::string GetPrivateDirectory();
  // Nothing scrolls here: the position given.
  TPoint GetScrollRanges(const TPoint& ScrollPosition) { return ScrollPosition; }
  // Without a component, shows the custom form.
  void Edit(TComponent* Component);
  // Whether the clipboard holds text.
  bool CanPaste();

  // What the designer lets the user see, edit and select: everything here. The list forms answer true when
  // each listed component is allowed.
  virtual bool InUpdate() { return false; }
  virtual bool CanBeSelected(TPersistent* Obj) {
    (void)Obj;
    return true;
  }
  virtual bool AllowEdit(TComponent* Component) {
    (void)Component;
    return true;
  }
  virtual bool AllowPropShow(TComponent* Component) {
    (void)Component;
    return true;
  }
  bool AllowPropShowList(const TDesignerSelections& List);
  bool AllowEditList(const TDesignerSelections& List);
  // A run-time designer creates no components and has no clipboard operations; a descendant that does
  // overrides these.
  virtual TComponent* CreateComponent(TClass ComponentClass, TComponent* Parent, int Left, int Top, int Width,
                                      int Height) {
    (void)ComponentClass;
    (void)Parent;
    (void)Left;
    (void)Top;
    (void)Width;
    (void)Height;
    return nullptr;
  }
  virtual void CopySelection() {}
  virtual void CutSelection() {}
  virtual void PasteSelection() {}
  virtual void DeleteSelection() {}
  virtual void ClearSelection() {}

private:
  TList FSelection;
  TComponent* FOwnerControl = nullptr;
  TCustomForm* FCustomForm = nullptr;
  TWinControl* FLimitControl = nullptr;
};

// Every live run-time designer, in the order they were made.
class TDesignerList : public TList {
public:
  TFDesigner* GetDesigner(Integer Index) const { return static_cast<TFDesigner*>(Items(Index)); }
};
TDesignerList& DesignerList();
// The designer of the form Obj lies on; for an object on no form, the designer of its data module's wrapper
// form (or of its top owner); null when none.
TFDesigner* GetFormDesigner(TPersistent* Obj);
// GetFormDesigner as the class library's designer interface.
IDesigner* GetDesigner(TPersistent* Obj);
// Whether the designer also offers the suite's own designer interface.
bool IsFDesigner(IFormDesigner* Designer);
// The designer's form through the suite's interface; nothing (null) for other designers.
void DCSetDesignerForm(IFormDesigner* Designer, TCustomForm* Form);
TCustomForm* DCGetDesignerForm(IFormDesigner* Designer);

// Copies between selections and pointer lists: the first two empty the target list first, ListToCompList
// appends to the selection.
void IDesignerSelectionsToList(const Dorazori::IDCDsgnDesignerSelections& Selections, TList* List);
void CompListToList(const TDesignerSelections& SelectionList, TList* List);
void ListToCompList(TList* List, TDesignerSelections& SelectionList);

// The forms that stand for data modules in a designer. An entry leaves the list when its data module or its
// form is freed.
class TDataModuleWrappers {
public:
  TDataModuleWrappers();
  ~TDataModuleWrappers();
  TDataModuleWrappers(const TDataModuleWrappers&) = delete;
  TDataModuleWrappers& operator=(const TDataModuleWrappers&) = delete;
  void Add(TDataModule* DataModule, TCustomForm* Wrapper);
  int Count() const { return static_cast<int>(FEntries.size()); }
  TDataModule* DataModule(int Index) const { return FEntries.at(static_cast<std::size_t>(Index)).DataModule; }
  TCustomForm* Wrapper(int Index) const { return FEntries.at(static_cast<std::size_t>(Index)).Wrapper; }
  // Drops the entries of a freed data module or form.
  void Forget(TComponent* Component);

private:
  struct TEntry {
    TDataModule* DataModule;
    TCustomForm* Wrapper;
  };
  class TWatcher;
  std::vector<TEntry> FEntries;
  std::unique_ptr<TWatcher> FWatcher;
};
// The wrapper list, made on first use; FreeDataModuleWrappers frees it.
TDataModuleWrappers* DataModuleWrappers();
void FreeDataModuleWrappers();
TDataModule* DataModuleByWrapper(TCustomForm* Form);
TCustomForm* GetDataModuleWrapper(TDataModule* DataModule);
// A new data module without owner; the caller frees it.
TDataModule* CreateDataModule();
bool DesignerCanPaste();
// Nothing to carry over from a design-time property editor at run time.
void DCDsgnPropToPropEdit(TPropertyEditor* Editor);

// The editor of the property at Path ("Font.Name") of Instance, or null; SetEditor receives a set property's
// editor met on the way (else null). The caller owns both.
TPropertyEditor* GetPropertyEditor(TPersistent* Instance, const std::string& Path, TPropertyEditor*& SetEditor);
// Runs the edit action (a dialog) of the named property's editor; nothing for a null instance or no such property.
void CallPropertyEditor(TPersistent* Instance, const std::string& Name);

// A callback that hears which objects changed.
using TPropChangesProc = void (*)(TObject* Self, TList* Modified);
struct TPropChangesMethod {
  TPropChangesProc Code = nullptr;
  TObject* Data = nullptr;
  friend bool operator==(const TPropChangesMethod&, const TPropChangesMethod&) = default;
};
struct TPCNotifierInfo {
  TPersistent* Instance = nullptr;
  TPropChangesMethod NotifyProc;
};
// The registrations, ordered by instance; several registrations of one instance are all kept.
class TPCNotifiers : public Videroriz::TSortedList {
public:
  TPCNotifiers();
  ~TPCNotifiers() override;
  Integer CompareWithKey(Pointer Item, Pointer Key) override;
  Integer Compare(Pointer Item1, Pointer Item2) override;
  void Delete(Integer Index) override;  // frees the registration
  TPCNotifierInfo* Info(Integer Index) const { return static_cast<TPCNotifierInfo*>(Get(Index)); }
};
void RegisterPropChangesNotifier(TPersistent* Instance, const TPropChangesMethod& Proc);
// Removes the registration of Instance with that procedure (any of Instance's when none has it); nothing when
// Instance has none.
void UnRegisterPropChangesNotifier(TPersistent* Instance, const TPropChangesMethod& Proc);
// Calls every registration whose instance is in the list once, in the order of the instances.
void NotifyPropChanges(TList* Modified);
int PropChangesNotifierCount();
// Makes the registry and the receiver that passes the designers' modification notices to it; the other frees
// both with every registration.
void InitPropChanges();
void DonePropChanges();

}  // namespace Zodir
