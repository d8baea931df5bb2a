// The run-time form designer, property editors found by name, and the property-change registry.
#include "suitebase/Zodirdesigner.h"

#include "platform/graphics/Clipbrd.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/Files.h"
#include "platform/rtl/SysUtils.h"
#include "suitebase/Compnames.h"
#include "suitebase/Notifiers.h"

#include <algorithm>
#include <memory>

namespace Zodir {

namespace {

// Keeps a temporary designer alive for a call: one counted reference, released at the end.
class TDesignerRef {
public:
  // The constructor and destructor each take a null designer, so the holder can be used without a
  // check.
  explicit TDesignerRef(TFDesigner* D) : FDesigner(D) {
    if (FDesigner) {
      FDesigner->_AddRef();
    }
  }
  ~TDesignerRef() {
    if (FDesigner) {
      FDesigner->_Release();
    }
  }
  // A copy would release a reference it never took.
  TDesignerRef(const TDesignerRef&) = delete;
  TDesignerRef& operator=(const TDesignerRef&) = delete;
  TFDesigner* Get() const { return FDesigner; }

private:
  TFDesigner* FDesigner;
};

// The designer of the instance's form, else a new one for its top owner (and its form).
TFDesigner* DesignerFor(TPersistent* Instance) {
  if (TFDesigner* D = GetFormDesigner(Instance)) {
    return D;
  }
  // The constructor enters the new designer in DesignerList, so while it lives GetFormDesigner can
  // find it too. The caller holds it in a TDesignerRef, whose release ends the temporary use.
  auto* D = new TFDesigner();
  D->SetOwnerControl(Dccommon::GetTopOwner(Instance));
  D->SetCustomForm(Dccommon::GetPForm(Instance));
  return D;
}

// Without a dot, find gives npos and substr returns the whole path: "Font.Name" gives "Font",
// "Name" gives "Name".
std::string FirstSegment(const std::string& Path) { return Path.substr(0, Path.find('.')); }

// Looks for the editor of Path among the editors Source offers; see GetPropertyEditor.
TPropertyEditor* FindInEditors(const std::function<void(const TGetPropEditProc&)>& Source, std::string Path,
                               TPropertyEditor*& SetEditor) {
  TPropertyEditor* Result = nullptr;
  Source([&](TPropertyEditor* Editor) {
    // Each editor offered belongs to this callback. The ones not handed out are freed when it
    // returns, including those still offered after a match, because the enumeration cannot be
    // stopped early.
    std::unique_ptr<TPropertyEditor> Own(Editor);
    if (Result || Path.empty() || !SameText(Editor->GetName(), FirstSegment(Path))) {
      return;
    }
    const std::size_t Dot = Path.find('.');
    if (Dot == std::string::npos) {
      Result = Own.release();
      return;
    }
    const std::string Rest = Path.substr(Dot + 1);
    // The rest of the path is searched among the sub-editors. For "Font.Style.fsBold", "Font"
    // matches first, then "Style", then "fsBold", which becomes the result.
    Result = FindInEditors([&](const TGetPropEditProc& Proc) { Editor->GetProperties(Proc); }, Rest, SetEditor);
    // The set's editor is passed out beside the element's instead of being freed. The recursion
    // runs first, so the innermost set wins. SetEditor can be filled even when the element was not
    // found, so a caller must free it independently of the result.
    if (dynamic_cast<TSetProperty*>(Editor) && !SetEditor) {
      SetEditor = Own.release();
    }
  });
  return Result;
}

TPCNotifiers* PCNotifiers = nullptr;
TDataModuleWrappers* Wrappers = nullptr;

}  // namespace

// ---- The designer ----------------------------------------------------------------------------------------------

TDesignerList& DesignerList() {
  static TDesignerList List;
  return List;
}

TFDesigner::TFDesigner() { DesignerList().Add(this); }

TFDesigner::~TFDesigner() { DesignerList().Remove(this); }

TComponent* TFDesigner::GetOwnerControl() { return FOwnerControl ? FOwnerControl : FCustomForm; }

TWinControl* TFDesigner::GetContainerWindow() const { return FCustomForm; }

// Unlike GetOwnerControl, this does not fall back to the form: without an explicit owner the name
// is empty.
std::string TFDesigner::GetRootClassName() { return FOwnerControl ? FOwnerControl->ClassName() : std::string(); }

void TFDesigner::SetLimitControl(TWinControl* Control) {
  // Null is allowed and lifts the limit. A control that cannot hold children is refused before the
  // assignment, so the previous limit stays in force.
  if (Control && !Control->ControlStyle.Contains(csAcceptsControls)) {
    throw EPropertyError("Invalid property value");
  }
  FLimitControl = Control;
}

bool TFDesigner::IsSelected(TPersistent* Obj) const { return FSelection.IndexOf(Obj) >= 0; }

// Replaces the whole selection. A null Obj adds an empty entry, which ValidateSelection then packs
// away, so outside an update the root is selected unless a limit control is set.
void TFDesigner::SelectComponent(TPersistent* Obj) {
  FSelection.Clear();
  FSelection.Add(Obj);
  SelectionChanged();
}

void TFDesigner::DeselectComponent(TPersistent* Obj) {
  if (FSelection.IndexOf(Obj) >= 0) {
    FSelection.Remove(Obj);
    SelectionChanged();
  }
}

// Appends to List without clearing it, so a caller that wants only the selection passes an empty
// list.
void TFDesigner::GetSelections(TDesignerSelections& List) {
  for (Integer I = 0; I < FSelection.Count(); ++I) {
    List.push_back(static_cast<TPersistent*>(FSelection.Items(I)));
  }
}

void TFDesigner::SetSelections(const TDesignerSelections& List) {
  FSelection.Clear();
  for (TPersistent* P : List) {
    FSelection.Add(P);
  }
  SelectionChanged();
}

// Brings the selection into the form the receivers of the notice expect. Null entries go first; a
// wrapper form is then replaced at its own position by its data module, so the order is kept. An
// empty selection becomes the root, except when a limit control is set.
void TFDesigner::ValidateSelection() {
  FSelection.Pack();
  for (Integer I = 0; I < FSelection.Count(); ++I) {
    auto* Form = dynamic_cast<TCustomForm*>(static_cast<TObject*>(FSelection.Items(I)));
    if (TDataModule* Module = Form ? DataModuleByWrapper(Form) : nullptr) {
      FSelection.Delete(I);
      FSelection.Insert(I, static_cast<TPersistent*>(Module));
    }
  }
  if (FSelection.Count() == 0 && !FLimitControl && GetOwnerControl()) {
    FSelection.Add(static_cast<TPersistent*>(GetOwnerControl()));
  }
}

void TFDesigner::SelectionChanged() {
  // Changes made during an update are neither validated nor announced here.
  if (InUpdate()) {
    return;
  }
  ValidateSelection();
  // The receivers get the address of the designer's own selection, not a copy, so it follows later
  // changes. The designer is converted to IFormDesigner* before it becomes a number, and a
  // receiver must cast back to exactly that type, because a base's address can differ from the
  // object's.
  Dorazori::BroadCastToNotifiers(nullptr, SM_SELECTIONCHANGED, reinterpret_cast<WPARAM>(&FSelection),
                                 reinterpret_cast<LPARAM>(static_cast<IFormDesigner*>(this)));
}

void TFDesigner::Modified() {
  const bool WasEmpty = FSelection.Count() == 0;
  // With nothing selected, the root stands in for the modified object during the broadcast, so the
  // property-change registrations of the root are reached. It is taken out afterwards without a
  // selection notice.
  if (WasEmpty && GetOwnerControl()) {
    FSelection.Add(static_cast<TPersistent*>(GetOwnerControl()));
  }
  Dorazori::BroadCastToNotifiers(nullptr, SM_DESIGNERMODIFIED, reinterpret_cast<WPARAM>(&FSelection), 0);
  if (WasEmpty) {
    FSelection.Clear();
  }
}

void TFDesigner::Notification(TPersistent* Obj, TOperation Operation) {
  // Only objects whose top owner is this designer's root are announced. The check for a root keeps
  // an object without a top owner from matching a designer without one.
  if (Operation == opInsert && Obj && GetOwnerControl() && Dccommon::GetTopOwner(Obj) == GetOwnerControl()) {
    Dorazori::BroadCastToNotifiers(nullptr, SM_OBJECTINSERTED, reinterpret_cast<WPARAM>(Obj), 0);
  }
}

void TFDesigner::ValidateRename(TComponent* Component, const std::string& CurrentName, const std::string& NewName) {
  (void)CurrentName;
  TComponent* Target = Component ? Component : GetOwnerControl();
  // A null component stands for the root. The new name travels as a pointer into NewName, so a
  // receiver that needs it later must copy the text.
  Dorazori::BroadCastToNotifiers(nullptr, SM_COMPONENTRENAMING, reinterpret_cast<WPARAM>(Target),
                                 reinterpret_cast<LPARAM>(NewName.c_str()));
}

std::string TFDesigner::UniqueName(const std::string& Base) { return Dorazori::UniqueName(GetOwnerControl(), Base); }

// Offers the named components that the root owns directly; the root itself is not among them. A
// null Class accepts every class.
void TFDesigner::GetComponentNames(TClass Class, const std::function<void(const std::string&)>& Proc) {
  TComponent* Owner = GetOwnerControl();
  if (!Owner) {
    return;
  }
  for (int I = 0; I < Owner->ComponentCount(); ++I) {
    TComponent* C = Owner->Components(I);
    if (!C->Name().empty() && (!Class || C->InheritsFrom(Class))) {
      Proc(C->Name());
    }
  }
}

TComponent* TFDesigner::GetComponent(const std::string& Name) {
  // A dotted name refers to something outside this root and is looked up globally. This is the
  // counterpart of GetComponentName, which writes a foreign component as "Owner.Name".
  if (Name.find('.') != std::string::npos) {
    return Dccommon::GlobalFindObject(Name);
  }
  TComponent* Owner = GetOwnerControl();
  if (!Owner) {
    return nullptr;
  }
  // The root is compared separately because FindComponent searches only the components it owns.
  if (SameText(Owner->Name(), Name)) {
    return Owner;
  }
  return Owner->FindComponent(Name);
}

std::string TFDesigner::GetComponentName(TComponent* Component) {
  if (!Component || Component->Name().empty()) {
    return {};
  }
  TComponent* Owner = Component->Owner();
  // A component of another owner is qualified: Table1 owned by Data2 gives "Data2.Table1", while
  // the root and its own components give their plain name.
  if (Owner && Owner != GetOwnerControl() && Component != GetOwnerControl()) {
    return Owner->Name() + "." + Component->Name();
  }
  return Component->Name();
}

std::string TFDesigner::GetObjectName(TPersistent* Obj) {
  if (!Obj) {
    return {};
  }
  if (auto* Component = dynamic_cast<TComponent*>(Obj)) {
    return Component->Name();
  }
  return Obj->GetNamePath();
}

// Creates no code: it binds an existing method of the root's class to the root. An unknown name or
// a missing root gives an empty method.
TMethod TFDesigner::CreateMethod(const std::string& Name) {
  TComponent* Owner = GetOwnerControl();
  if (!Owner) {
    return {};
  }
  const TMethodEntry* Code = MethodAddress(Owner->ClassType(), Name);
  return Code ? TMethod{Code, Owner} : TMethod{};
}

std::string TFDesigner::GetMethodName(const TMethod& Method) {
  if (!Method.Code || !Method.Data) {
    return {};
  }
  return ::MethodName(Method.Data->ClassType(), Method.Code);
}

bool TFDesigner::MethodExists(const std::string& Name) {
  TComponent* Owner = GetOwnerControl();
  return Owner && MethodAddress(Owner->ClassType(), Name) != nullptr;
}

// A null module means the running executable, so this is the program's own folder.
std::string TFDesigner::GetPrivateDirectory() { return ExtractFilePath(GetModuleFileNameString(nullptr)); }

void TFDesigner::Edit(TComponent* Component) {
  if (!Component && FCustomForm) {
    FCustomForm->Show();
  }
}

bool TFDesigner::CanPaste() { return DesignerCanPaste(); }

bool TFDesigner::AllowPropShowList(const TDesignerSelections& List) {
  // An empty list is allowed, as all_of is true for it. A selected object that is not a component
  // reaches AllowPropShow as null.
  return std::all_of(List.begin(), List.end(), [this](TPersistent* P) {
    return AllowPropShow(dynamic_cast<TComponent*>(P));
  });
}

bool TFDesigner::AllowEditList(const TDesignerSelections& List) {
  return std::all_of(List.begin(), List.end(), [this](TPersistent* P) {
    return AllowEdit(dynamic_cast<TComponent*>(P));
  });
}

TFDesigner* GetFormDesigner(TPersistent* Obj) {
  if (!Obj) {
    return nullptr;
  }
  TCustomForm* Form = Dccommon::GetPForm(Obj);
  TComponent* Top = Dccommon::GetTopOwner(Obj);
  if (!Form) {
    // A data module has no form of its own, so its wrapper form is used to find the designer.
    if (auto* Module = dynamic_cast<TDataModule*>(Top)) {
      Form = GetDataModuleWrapper(Module);
    }
  }
  TDesignerList& List = DesignerList();
  for (Integer I = 0; I < List.Count(); ++I) {
    TFDesigner* D = List.GetDesigner(I);
    // The form decides whenever there is one. The top owner is compared only without a form, as
    // for a data module that has no wrapper, so a designer with the same owner but another form is
    // not taken.
    if ((Form && D->GetCustomForm() == Form) || (Top && D->GetOwnerControl() == Top && !Form)) {
      return D;
    }
  }
  return nullptr;
}

IDesigner* GetDesigner(TPersistent* Obj) { return GetFormDesigner(Obj); }

bool IsFDesigner(IFormDesigner* Designer) { return dynamic_cast<IDCFormDesigner*>(Designer) != nullptr; }

void DCSetDesignerForm(IFormDesigner* Designer, TCustomForm* Form) {
  if (auto* D = dynamic_cast<IDCFormDesigner*>(Designer)) {
    D->SetCustomForm(Form);
  }
}

TCustomForm* DCGetDesignerForm(IFormDesigner* Designer) {
  auto* D = dynamic_cast<IDCFormDesigner*>(Designer);
  return D ? D->GetCustomForm() : nullptr;
}

// ---- Selections and lists --------------------------------------------------------------------------------------

void IDesignerSelectionsToList(const Dorazori::IDCDsgnDesignerSelections& Selections, TList* List) {
  List->Clear();
  for (Integer I = 0; I < Selections.GetCount(); ++I) {
    List->Add(Selections.Get(I));
  }
}

void CompListToList(const TDesignerSelections& SelectionList, TList* List) {
  List->Clear();
  for (TPersistent* P : SelectionList) {
    List->Add(P);
  }
}

// Appends to SelectionList, whereas CompListToList clears its target first. The entries must have
// been stored as TPersistent pointers, because the cast from an untyped pointer adjusts nothing.
void ListToCompList(TList* List, TDesignerSelections& SelectionList) {
  for (Integer I = 0; I < List->Count(); ++I) {
    SelectionList.push_back(static_cast<TPersistent*>(List->Items(I)));
  }
}

// ---- Data modules and their wrapper forms ----------------------------------------------------------------------

// Hears the freeing of the data modules and forms of the entries.
class TDataModuleWrappers::TWatcher : public TComponent {
public:
  explicit TWatcher(TDataModuleWrappers* Owner) : TComponent(nullptr), FList(Owner) {}

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // The removal notice comes while the component is being destroyed, so Forget only compares its
    // address.
    if (Operation == opRemove) {
      FList->Forget(AComponent);
    }
  }

private:
  TDataModuleWrappers* FList;
};

TDataModuleWrappers::TDataModuleWrappers() : FWatcher(std::make_unique<TWatcher>(this)) {}

TDataModuleWrappers::~TDataModuleWrappers() {
  // The modules and forms may outlive this object, so the watcher is withdrawn from them before it
  // is destroyed; otherwise they would later notify a freed object.
  for (const TEntry& E : FEntries) {
    E.DataModule->RemoveFreeNotification(FWatcher.get());
    E.Wrapper->RemoveFreeNotification(FWatcher.get());
  }
}

void TDataModuleWrappers::Add(TDataModule* DataModule, TCustomForm* Wrapper) {
  if (!DataModule || !Wrapper) {
    return;
  }
  FEntries.push_back(TEntry{DataModule, Wrapper});
  DataModule->FreeNotification(FWatcher.get());
  Wrapper->FreeNotification(FWatcher.get());
}

// Losing either half drops the whole pair. When the other half is freed later, its notice matches
// no entry.
void TDataModuleWrappers::Forget(TComponent* Component) {
  std::erase_if(FEntries, [Component](const TEntry& E) {
    return static_cast<TComponent*>(E.DataModule) == Component || static_cast<TComponent*>(E.Wrapper) == Component;
  });
}

TDataModuleWrappers* DataModuleWrappers() {
  if (!Wrappers) {
    Wrappers = new TDataModuleWrappers();
  }
  return Wrappers;
}

void FreeDataModuleWrappers() {
  delete Wrappers;
  Wrappers = nullptr;
}

TDataModule* DataModuleByWrapper(TCustomForm* Form) {
  // The lookups test Wrappers directly instead of calling DataModuleWrappers, so asking does not
  // create the registry.
  if (!Form || !Wrappers) {
    return nullptr;
  }
  for (int I = 0; I < Wrappers->Count(); ++I) {
    if (Wrappers->Wrapper(I) == Form) {
      return Wrappers->DataModule(I);
    }
  }
  return nullptr;
}

TCustomForm* GetDataModuleWrapper(TDataModule* DataModule) {
  if (!DataModule || !Wrappers) {
    return nullptr;
  }
  for (int I = 0; I < Wrappers->Count(); ++I) {
    if (Wrappers->DataModule(I) == DataModule) {
      return Wrappers->Wrapper(I);
    }
  }
  return nullptr;
}

TDataModule* CreateDataModule() { return Dccommon::CreateDataModuleWithClass(TDataModule::StaticClass()); }

bool DesignerCanPaste() { return Clipboard()->HasFormat(CF_TEXT); }

void DCDsgnPropToPropEdit(TPropertyEditor* Editor) { (void)Editor; }

// ---- Property editors by name ----------------------------------------------------------------------------------

TPropertyEditor* GetPropertyEditor(TPersistent* Instance, const std::string& Path, TPropertyEditor*& SetEditor) {
  // Cleared first because FindInEditors keeps a set editor that is already there. The caller owns
  // both the result and SetEditor.
  SetEditor = nullptr;
  if (!Instance) {
    return nullptr;
  }
  const TDesignerRef Designer(DesignerFor(Instance));
  const TDesignerSelections Selection{Instance};
  return FindInEditors(
      [&](const TGetPropEditProc& Proc) { GetComponentProperties(Selection, tkProperties, Designer.Get(), Proc); },
      Path, SetEditor);
}

void CallPropertyEditor(TPersistent* Instance, const std::string& Name) {
  if (!Instance) {
    return;
  }
  const TDesignerRef Designer(DesignerFor(Instance));
  // Declared after Designer, so the editor is destroyed before the designer's reference is
  // released, even if Edit throws.
  std::unique_ptr<TPropertyEditor> Found;
  GetComponentProperties({Instance}, tkProperties, Designer.Get(), [&](TPropertyEditor* Editor) {
    std::unique_ptr<TPropertyEditor> Own(Editor);
    // The whole Name is compared, ignoring case, so a dotted path finds nothing here. The first
    // match is kept, the other editors are freed, and Edit runs only after the enumeration has
    // ended.
    if (!Found && SameText(Editor->GetName(), Name)) {
      Found = std::move(Own);
    }
  });
  if (Found) {
    Found->Edit();
  }
}

// ---- Property-change registry ----------------------------------------------------------------------------------

TPCNotifiers::TPCNotifiers() { SetDuplicateMode(Videroriz::dmAccept); }

TPCNotifiers::~TPCNotifiers() {
  // The list stores plain pointers, so each registration is freed through Delete. Going from the
  // end avoids moving the remaining entries.
  while (Count() > 0) {
    Delete(Count() - 1);
  }
}

namespace {
// Compares instead of subtracting, since the difference of two addresses may not fit an Integer.
Integer CompareInstances(const void* A, const void* B) { return A < B ? -1 : (B < A ? 1 : 0); }
}  // namespace

// The key is the instance's address itself, so FindByKey needs no temporary registration. It must
// order entries exactly as Compare does, or the search misses them.
Integer TPCNotifiers::CompareWithKey(Pointer Item, Pointer Key) {
  return CompareInstances(static_cast<TPCNotifierInfo*>(Item)->Instance, Key);
}

Integer TPCNotifiers::Compare(Pointer Item1, Pointer Item2) {
  return CompareInstances(static_cast<TPCNotifierInfo*>(Item1)->Instance,
                         static_cast<TPCNotifierInfo*>(Item2)->Instance);
}

void TPCNotifiers::Delete(Integer Index) {
  // The registration is freed first, while Index still leads to it.
  delete Info(Index);
  TSortedList::Delete(Index);
}

void RegisterPropChangesNotifier(TPersistent* Instance, const TPropChangesMethod& Proc) {
  InitPropChanges();
  // The pointer stays owned here until the list has taken it, so a throwing Add leaks nothing.
  auto Info = std::make_unique<TPCNotifierInfo>(TPCNotifierInfo{Instance, Proc});
  PCNotifiers->Add(Info.get());
  Info.release();
}

void UnRegisterPropChangesNotifier(TPersistent* Instance, const TPropChangesMethod& Proc) {
  Integer Index = 0;
  if (!PCNotifiers || !PCNotifiers->FindByKey(Instance, Index)) {
    return;
  }
  // Of several registrations of the instance, the one with this procedure goes, so that a listener that leaves
  // takes its own registration and not another's (which would stay behind it and call a freed object). A
  // procedure that no registration has still removes the one the search found.
  Integer First = Index;
  // Registrations of one instance stand side by side, and the search may land on any of them. If
  // they are at 2, 3 and 4 and it returns 3, First goes back to 2, and the scan then checks 2, 3
  // and 4 for the procedure.
  while (First > 0 && PCNotifiers->Info(First - 1)->Instance == Instance) {
    --First;
  }
  for (Integer I = First; I < PCNotifiers->Count() && PCNotifiers->Info(I)->Instance == Instance; ++I) {
    if (PCNotifiers->Info(I)->NotifyProc == Proc) {
      Index = I;
      break;
    }
  }
  PCNotifiers->Delete(Index);
}

void NotifyPropChanges(TList* Modified) {
  if (!Modified || !PCNotifiers) {
    return;
  }
  // The registrations to call, each once and in the registry's order, taken before any callback can change
  // the registry. Every registration of a modified instance is called, not only the one the search meets.
  std::vector<Integer> Indexes;
  for (Integer I = 0; I < Modified->Count(); ++I) {
    Integer Index = 0;
    if (!PCNotifiers->FindByKey(Modified->Items(I), Index)) {
      continue;
    }
    while (Index > 0 && PCNotifiers->Info(Index - 1)->Instance == Modified->Items(I)) {
      --Index;
    }
    for (; Index < PCNotifiers->Count() && PCNotifiers->Info(Index)->Instance == Modified->Items(I); ++Index) {
      Indexes.push_back(Index);
    }
  }
  // Modified may name an instance twice, and its order differs from the registry's. If X stands at
  // 1 and 2 and Y at 0, the list X, Y, X collects 1, 2, 0, 1, 2, which becomes 0, 1, 2.
  std::sort(Indexes.begin(), Indexes.end());
  Indexes.erase(std::unique(Indexes.begin(), Indexes.end()), Indexes.end());
  std::vector<TPCNotifierInfo> Due;
  for (Integer Index : Indexes) {
    // Copies are called instead of the registry's entries, so a callback may register or
    // unregister without invalidating the loop.
    Due.push_back(*PCNotifiers->Info(Index));
  }
  for (const TPCNotifierInfo& N : Due) {
    if (N.NotifyProc.Code) {
      // The callback receives the full list of modified objects, not just the instance it
      // registered for.
      N.NotifyProc.Code(N.NotifyProc.Data, Modified);
    }
  }
}

int PropChangesNotifierCount() { return PCNotifiers ? PCNotifiers->Count() : 0; }

namespace {
// Hears the designers' modification notices and tells the registrations.
class TPCMessageAnswer : public Dorazori::TMessageAnswer {
public:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == SM_DESIGNERMODIFIED) {
      // WParam is the address of the sending designer's selection, as TFDesigner::Modified passes
      // it, so it is read during the call and not kept.
      NotifyPropChanges(reinterpret_cast<TList*>(Message.WParam));
      return;
    }
    Dorazori::TMessageAnswer::Dispatch(Message);
  }
};
std::unique_ptr<TPCMessageAnswer> PCMessageAnswer;
}  // namespace

// Each part is created only if missing, so repeated calls do nothing and a call after
// DonePropChanges starts afresh.
void InitPropChanges() {
  if (!PCNotifiers) {
    PCNotifiers = new TPCNotifiers();
  }
  if (!PCMessageAnswer) {
    PCMessageAnswer = std::make_unique<TPCMessageAnswer>();
  }
}

void DonePropChanges() {
  // The message listener goes first, so no modification notice can reach the registry while it is
  // being deleted. With the pointer null, notifying and unregistering do nothing.
  PCMessageAnswer.reset();
  delete PCNotifiers;
  PCNotifiers = nullptr;
}

}  // namespace Zodir
