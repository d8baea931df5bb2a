// The class parameter registry and the verbs registered through it.
#include "suitebase/Classparams.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/UnitInit.h"
#include "suitebase/Notifiers.h"

namespace Dorazori {

// Keeps one process-wide list of registrations, each tying a class or object pointer to named
// variant values, and searches it by class relationship and by those values. Both registering
// functions go through Register, and the value lookups go through FindItem, which scans in
// registration order so the earliest match wins. Verbs add no storage of their own: a verb is a
// registration of TVerbObject whose procedures are stored as opaque pointer values. The list comes
// into being on first access and is freed by FinalizeParams, so item pointers handed out earlier
// end with it.
Z_IMPLEMENT_CLASS(TObjectParamListItem, TCollectionItem)
Z_IMPLEMENT_CLASS(TObjectParamList, TCollection)
Z_IMPLEMENT_CLASS(TVerbObject, TPersistent)

namespace {
// One parameter's value, held as the object of its name's line.
class TParamHolder : public TObject {
public:
  explicit TParamHolder(const Variant& AValue) : Value(AValue) {}
  // Boxed in an object because a string list line can carry only an object pointer beside its
  // text.
  Variant Value;
};

// Removal and enumeration test this directly, so they do not create a registry merely to find it
// empty.
TObjectParamList* TheList = nullptr;

inline constexpr const char* ParamVerbName = "Verb.Name";
inline constexpr const char* ParamVerbGetState = "Verb.GetState";
inline constexpr const char* ParamVerbExecute = "Verb.Execute";

// Seen from the registered class: Descendant accepts a registered class that inherits from the one
// asked for.
enum class TClassMatch { Descendant, Ancestor, Exact };

bool ClassMatches(TClass Registered, TClass AClass, TClassMatch Mode) {
  switch (Mode) {
    case TClassMatch::Descendant: return Registered->InheritsFrom(AClass);
    case TClassMatch::Ancestor: return AClass->InheritsFrom(Registered);
    case TClassMatch::Exact: return Registered == AClass;
  }
  return false;
}

// Names without a value are compared with Null, which is also what an absent parameter reads as.
// With names A and B and the single value 1, A must equal 1 and B is compared with Null. An empty
// Names matches every item.
bool ParamsMatch(const TObjectParamListItem* Item, const std::vector<std::string>& Names,
                 const std::vector<Variant>& Values, TCompareParams CompareParams) {
  for (std::size_t I = 0; I < Names.size(); ++I) {
    const Variant Wanted = I < Values.size() ? Values[I] : Null();
    if (!ParamValuesEqual(Item->GetParamByName(Names[I]), Wanted, CompareParams)) {
      return false;
    }
  }
  return true;
}

// With All null the first match is returned. With a list, matches are appended to it and the
// result is null even when some were found.
TObjectParamListItem* FindItem(TClass AClass, const std::vector<std::string>& Names, const std::vector<Variant>& Values,
                               TCompareParams CompareParams, TClassMatch Mode, TList* All) {
  if (AClass == nullptr) {
    return nullptr;
  }
  TObjectParamList* L = ObjectParamList();
  for (Integer I = 0; I < L->Count(); ++I) {
    TObjectParamListItem* Item = L->GetItem(I);
    // HoldsClass comes first because an object registration gives a null class pointer, which
    // ClassMatches would dereference.
    if (Item->HoldsClass && ClassMatches(Item->GetClassPtr(), AClass, Mode) &&
        ParamsMatch(Item, Names, Values, CompareParams)) {
      if (All == nullptr) {
        return Item;
      }
      All->Add(Item);
    }
  }
  return nullptr;
}

TObjectParamListItem* Register(const void* Target, bool HoldsClass, const std::vector<std::string>& Names,
                               const std::vector<Variant>& Values) {
  // Checked before Add, so a refused call leaves no half-filled item in the list.
  if (Names.size() < Values.size()) {
    throw Exception(SParamsMismatch);
  }
  // No search for an existing registration is made: registering the same target twice gives two
  // items.
  auto* Item = static_cast<TObjectParamListItem*>(ObjectParamList()->Add());
  Item->Target = Target;
  Item->HoldsClass = HoldsClass;
  for (std::size_t I = 0; I < Values.size(); ++I) {
    Item->SetParamByName(Names[I], Values[I]);
  }
  return Item;
}

void FinalizeParams() { FreeAndNil(TheList); }
}  // namespace

TObjectParamListItem::TObjectParamListItem(TCollection* ACollection)
    : TCollectionItem(ACollection), Params(new TStringList()) {
  // Find is a binary search and depends on the list being sorted.
  Params->SetSorted(true);
  Params->SetDuplicates(dupIgnore);
}

TObjectParamListItem::~TObjectParamListItem() {
  // The holders are freed here, before the list that holds the only pointers to them.
  for (Integer I = 0; I < Params->Count(); ++I) {
    delete Params->Objects(I);
  }
  delete Params;
}

Variant TObjectParamListItem::GetParamByName(const std::string& Name) const {
  Integer Index = 0;
  if (!Params->Find(Name, Index)) {
    return Null();
  }
  return static_cast<TParamHolder*>(Params->Objects(Index))->Value;
}

void TObjectParamListItem::SetParamByName(const std::string& Name, const Variant& Value) {
  Integer Index = 0;
  // Looking the name up first keeps one holder per name, with a later value replacing the earlier
  // one in place.
  if (Params->Find(Name, Index)) {
    static_cast<TParamHolder*>(Params->Objects(Index))->Value = Value;
  } else {
    (void)Params->AddObject(Name, new TParamHolder(Value));  // a sorted list places it itself
  }
}

// Naming the item class makes Add create TObjectParamListItem objects, on which the casts in
// GetItem and Register rely.
TObjectParamList::TObjectParamList() : TCollection(TObjectParamListItem::StaticClass()) {}

TObjectParamListItem* TObjectParamList::GetItem(Integer Index) const {
  return static_cast<TObjectParamListItem*>(Items(Index));
}

TObjectParamListItem* TObjectParamList::ItemByDataPtr(const void* Ptr) const {
  for (Integer I = 0; I < Count(); ++I) {
    // Compares addresses only, so class and object registrations are found alike.
    if (GetItem(I)->Target == Ptr) {
      return GetItem(I);
    }
  }
  return nullptr;
}

Variant TObjectParamList::ForEveryClass(TClass AClass, const std::vector<Variant>& Params,
                                        const TObjectParamListIterator& Iterator) {
  Variant Result;
  bool Finish = false;
  Integer I = Count() - 1;
  while (I >= 0 && !Finish) {
    TObjectParamListItem* Item = GetItem(I);
    if (Item->HoldsClass && AClass != nullptr && Item->GetClassPtr()->InheritsFrom(AClass)) {
      Result = Iterator(Item, Params, Finish);
    }
    // The iterator may have shortened the list. At index 3, deleting the current item of five
    // gives min(3, 4) - 1 = 2, the next one down; if only two items remain, min(3, 2) - 1 = 1 is
    // still in range. Item is not touched after the call, as it may be gone.
    I = std::min(I, Count()) - 1;
  }
  return Result;
}

TObjectParamList* ObjectParamList() {
  if (TheList == nullptr) {
    TheList = new TObjectParamList();
  }
  return TheList;
}

Variant ProcVariant(void* Proc) { return Proc != nullptr ? Variant::FromPointer(varUnknown, Proc) : Null(); }

bool ParamValuesEqual(const Variant& A, const Variant& B, TCompareParams CompareParams) {
  // No conversion between types is tried: an integer 1 and a floating-point 1 differ, and so do
  // the two string types even with equal text.
  if (VarType(A) != VarType(B)) {
    return false;
  }
  if (VarType(A) == varString || VarType(A) == varOleStr) {
    std::string SA = A.AsString();
    std::string SB = B.AsString();
    // Folding before either comparison lets both options combine: "copy" then partially matches
    // "EditCopy", in either argument order.
    if (CompareParams.Contains(cpIgnoreCase)) {
      SA = AnsiUpperCase(SA);
      SB = AnsiUpperCase(SB);
    }
    if (!CompareParams.Contains(cpPartialCompare)) {
      return SA == SB;
    }
    // Containment by substring position: an empty text is contained nowhere.
    return (!SA.empty() && SB.find(SA) != std::string::npos) || (!SB.empty() && SA.find(SB) != std::string::npos);
  }
  return A == B;
}

TObjectParamListItem* RegisterClassExt(TClass AClass, const std::vector<std::string>& Names,
                                       const std::vector<Variant>& Values) {
  return Register(AClass, true, Names, Values);
}

TObjectParamListItem* RegisterObjectEx(const void* AObject, const std::vector<std::string>& Names,
                                       const std::vector<Variant>& Values) {
  return Register(AObject, false, Names, Values);
}

void UnRegisterClassExt(const void* AClassOrObject) {
  if (TheList == nullptr) {
    return;
  }
  // Repeats because one pointer may be registered several times. Deleting a collection item takes
  // it out of its collection, which is what ends the loop.
  while (TObjectParamListItem* Item = TheList->ItemByDataPtr(AClassOrObject)) {
    delete Item;
  }
}

TObjectParamListItem* GetItemEx(TClass AClass, const std::vector<std::string>& Names,
                                const std::vector<Variant>& Values, TCompareParams CompareParams) {
  return FindItem(AClass, Names, Values, CompareParams, TClassMatch::Descendant, nullptr);
}

TObjectParamListItem* GetItemInherited(TClass AClass, const std::vector<std::string>& Names,
                                       const std::vector<Variant>& Values, TCompareParams CompareParams) {
  return FindItem(AClass, Names, Values, CompareParams, TClassMatch::Ancestor, nullptr);
}

TObjectParamListItem* GetItemEqual(TClass AClass, const std::vector<std::string>& Names,
                                   const std::vector<Variant>& Values, TCompareParams CompareParams) {
  return FindItem(AClass, Names, Values, CompareParams, TClassMatch::Exact, nullptr);
}

void GetItemsEx(TClass AClass, const std::vector<std::string>& Names, const std::vector<Variant>& Values,
                TCompareParams CompareParams, TList* List) {
  (void)FindItem(AClass, Names, Values, CompareParams, TClassMatch::Descendant, List);  // all go to List
}

TClass GetClassEx(TClass AClass, const std::vector<std::string>& Names, const std::vector<Variant>& Values,
                  TCompareParams CompareParams) {
  TObjectParamListItem* Item = GetItemEx(AClass, Names, Values, CompareParams);
  return Item != nullptr ? Item->GetClassPtr() : nullptr;
}

TClass GetClassInherited(TClass AClass, const std::vector<std::string>& Names, const std::vector<Variant>& Values,
                         TCompareParams CompareParams) {
  TObjectParamListItem* Item = GetItemInherited(AClass, Names, Values, CompareParams);
  return Item != nullptr ? Item->GetClassPtr() : nullptr;
}

TObjectParamListItem* GetItemExParent(TClass AClass, TClass StopClass, const std::vector<std::string>& Names,
                                      const std::vector<Variant>& Values, TCompareParams CompareParams) {
  // Each step up widens the search, since GetItemEx also accepts descendants of C and so siblings
  // of AClass. If StopClass is not on the parent chain, the walk ends at the root class.
  for (TClass C = AClass; C != nullptr; C = C->ClassParent()) {
    if (TObjectParamListItem* Item = GetItemEx(C, Names, Values, CompareParams)) {
      return Item;
    }
    if (C == StopClass) {
      break;
    }
  }
  return nullptr;
}

void GetRegisteredClasses(TClass AClass, TList* List) {
  // Cleared before the early return, so the caller gets an empty list when there is no registry.
  // GetItemsEx, in contrast, appends.
  List->Clear();
  if (TheList == nullptr || AClass == nullptr) {
    return;
  }
  for (Integer I = 0; I < TheList->Count(); ++I) {
    TObjectParamListItem* Item = TheList->GetItem(I);
    if (Item->HoldsClass && Item->GetClassPtr()->InheritsFrom(AClass)) {
      List->Add(const_cast<TMetaClass*>(Item->GetClassPtr()));
    }
  }
}

// ---- verbs ----

void RegisterVerb(const std::string& Name, TVerbGetStateProc GetState, TVerbExecuteProc Execute) {
  (void)RegisterClassExt(
      TVerbObject::StaticClass(), {ParamVerbName, ParamVerbGetState, ParamVerbExecute},
      {Variant(Name), ProcVariant(reinterpret_cast<void*>(GetState)), ProcVariant(reinterpret_cast<void*>(Execute))});
  // Comes after the registration, so the new verb is already in the list when the change is
  // announced.
  IDEChanged();
}

void RegisterVerbArray(const std::vector<TVerbData>& Verbs) {
  IDEBeginUpdate();
  // Keeps the begin and end calls paired even when a registration throws partway through the
  // array.
  TScopeGuard EndUpdate([] { IDEEndUpdate(); });
  for (const TVerbData& V : Verbs) {
    RegisterVerb(V.Name, V.GetState, V.Execute);
  }
}

TObjectParamListItem* GetVerbProcAddr(const std::string& Name, TVerbGetStateProc& GetState, TVerbExecuteProc& Execute) {
  // The whole name must match apart from case. Registering a name again does not replace the first
  // verb, which is still the one found here.
  TObjectParamListItem* Item =
      GetItemEx(TVerbObject::StaticClass(), {ParamVerbName}, {Variant(Name)}, TCompareParams{cpIgnoreCase});
  if (Item != nullptr) {
    GetState = reinterpret_cast<TVerbGetStateProc>(Item->GetParamByName(ParamVerbGetState).AsPointer());
    Execute = reinterpret_cast<TVerbExecuteProc>(Item->GetParamByName(ParamVerbExecute).AsPointer());
  }
  return Item;
}

void CallVerbByName(const std::string& Name) {
  TVerbGetStateProc GetState = nullptr;
  TVerbExecuteProc Execute = nullptr;
  // An unknown name or a verb without an execute procedure does nothing. GetState is fetched but
  // not consulted.
  if (GetVerbProcAddr(Name, GetState, Execute) != nullptr && Execute != nullptr) {
    Execute();
  }
}

}  // namespace Dorazori

// No initialiser is given because the list is made on demand.
Z_REGISTER_UNIT(UnitOrder::Dorazori, "Dorazori.Params", nullptr, &Dorazori::FinalizeParams)
