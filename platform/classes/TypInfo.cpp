// Published-property reflection: lookup of properties, fields and methods, and access by record or name.
#include "platform/classes/TypInfo.h"

#include "platform/classes/ClassData.h"
#include "platform/rtl/MetaClassHook.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

// Published fields, methods and properties are found here by walking from a class up through
// ClassParent, and property values are read and written through the accessors of the TPropInfo
// record found. Functions that take a property name resolve it with FindPropInfo or GetPropInfo
// and then use the same accessors as those that take a record. Property lists and field indexes
// are cached per class, each cache under its own mutex, and ForgetPropInfos drops the entries of a
// class that goes from both. Replaced method tables and class names sit in a third locked store
// that is consulted before the class's own data. GetPropValue and SetPropValue pick the accessor
// by type kind and lean on the enumeration and set text conversions at the end.
const TTypeKinds tkAny = [] {
  TTypeKinds K;
  // Relies on the kinds being numbered without gaps from tkUnknown to tkDynArray. A kind added
  // after tkDynArray would be missing from tkAny, and so from tkProperties too.
  for (int I = tkUnknown; I <= tkDynArray; ++I) {
    K.Include(static_cast<TTypeKind>(I));
  }
  return K;
}();
const TTypeKinds tkMethods{tkMethod};
// Computed from tkAny, so it must stay below it: constants in one source file are initialised in
// the order they are defined.
const TTypeKinds tkProperties = tkAny - TTypeKinds{tkUnknown, tkMethod};

namespace {
const char* const SInvalidPropertyElement = "Invalid property element: %s";

[[noreturn]] void UnknownProperty(std::string_view Name) {
  throw EPropertyError(Format(RtlConsts::SUnknownProperty, {Name}));
}

// A null instance and an unknown name end in the same EPropertyError, so callers may use the
// result without a null check.
PPropInfo FindPropInfo(const TObject* Instance, std::string_view Name) {
  PPropInfo Info = Instance != nullptr ? GetPropInfo(Instance, Name) : nullptr;
  if (Info == nullptr) {
    UnknownProperty(Name);
  }
  return Info;
}
}  // namespace

// ---- type records ----

TTypeInfo MakeOrdTypeInfo(TTypeKind Kind, std::string Name, TOrdType OrdType, Int64 MinValue, Int64 MaxValue) {
  TTypeInfo I;
  I.Kind = Kind;
  I.Name = std::move(Name);
  I.OrdType = OrdType;
  I.MinValue = MinValue;
  I.MaxValue = MaxValue;
  return I;
}

TTypeInfo MakeEnumTypeInfo(std::string Name, std::initializer_list<const char*> Names) {
  TTypeInfo I;
  I.Kind = tkEnumeration;
  I.Name = std::move(Name);
  // 256 names use the ordinals 0 to 255, which still fit a byte; a 257th name has ordinal 256 and
  // needs a word.
  I.OrdType = Names.size() <= 256 ? otUByte : otUWord;
  for (const char* N : Names) {
    I.NameList.emplace_back(N);
  }
  I.MinValue = 0;
  // Ordinals are positions in the list, so {"False", "True"} gives the range 0 to 1. An empty list
  // gives a maximum of -1, below the minimum, which no value satisfies.
  I.MaxValue = static_cast<Int64>(I.NameList.size()) - 1;
  return I;
}

TTypeInfo MakeFloatTypeInfo(std::string Name, TFloatType FloatType) {
  TTypeInfo I;
  I.Kind = tkFloat;
  I.Name = std::move(Name);
  I.FloatType = FloatType;
  return I;
}

// The record is built on the first call and lives in a local static, so each call returns the same
// address and callers may keep the pointer or compare it. The other TypeInfo functions below work
// the same way.
PTypeInfo TypeInfoBoolean() {
  static const TTypeInfo Info = MakeEnumTypeInfo("Boolean", {"False", "True"});
  return &Info;
}
PTypeInfo TypeInfoChar() {
  static const TTypeInfo Info = MakeOrdTypeInfo(tkChar, "Char", otUByte, 0, 255);
  return &Info;
}
PTypeInfo TypeInfoInt64() {
  static const TTypeInfo Info = MakeOrdTypeInfo(tkInt64, "Int64", otSLong, INT64_MIN, INT64_MAX);
  return &Info;
}
PTypeInfo TypeInfoString() {
  static const TTypeInfo Info = [] {
    TTypeInfo I;
    I.Kind = tkLString;
    I.Name = "string";
    return I;
  }();
  return &Info;
}
PTypeInfo TypeInfoSingle() {
  static const TTypeInfo Info = MakeFloatTypeInfo("Single", ftSingle);
  return &Info;
}
PTypeInfo TypeInfoDouble() {
  static const TTypeInfo Info = MakeFloatTypeInfo("Double", ftDouble);
  return &Info;
}
PTypeInfo TypeInfoVariant() {
  static const TTypeInfo Info = [] {
    TTypeInfo I;
    I.Kind = tkVariant;
    I.Name = "Variant";
    return I;
  }();
  return &Info;
}
PTypeInfo TypeInfoCurrency() {
  static const TTypeInfo Info = MakeFloatTypeInfo("Currency", ftCurr);
  return &Info;
}
// Stored like Double (ftDouble) but a record of its own, so a date property can be told from a
// plain number by the record's address or name.
PTypeInfo TypeInfoDateTime() {
  static const TTypeInfo Info = MakeFloatTypeInfo("TDateTime", ftDouble);
  return &Info;
}

// ---- property records ----

void TPropInfo::KindError() const {
  // The message names the property's type; a record without a type falls back to the property's
  // own name.
  throw EPropertyError(Format(RtlConsts::SInvalidPropertyType, {PropType != nullptr ? PropType->Name : Name}));
}
void TPropInfo::ReadOnlyError() const {
  throw EPropertyError(RtlConsts::SReadOnlyProperty);
}
void RaiseInvalidPropertyValue() {
  throw EPropertyError(RtlConsts::SInvalidPropertyValue);
}

// The base record supports no kind of value: each of these accessors ends in KindError, which
// always throws, so those with a result need no return statement.
Int64 TPropInfo::GetOrd(const TObject*) const { KindError(); }
void TPropInfo::SetOrd(TObject*, Int64) const { KindError(); }
std::string TPropInfo::GetStr(const TObject*) const { KindError(); }
void TPropInfo::SetStr(TObject*, const std::string&) const { KindError(); }
Extended TPropInfo::GetFloat(const TObject*) const { KindError(); }
void TPropInfo::SetFloat(TObject*, Extended) const { KindError(); }
TObject* TPropInfo::GetObject(const TObject*) const { KindError(); }
void TPropInfo::SetObject(TObject*, TObject*) const { KindError(); }
TMethod TPropInfo::GetMethod(const TObject*) const { KindError(); }
void TPropInfo::SetMethod(TObject*, const TMethod&) const { KindError(); }
Variant TPropInfo::GetVariant(const TObject*) const { KindError(); }
void TPropInfo::SetVariant(TObject*, const Variant&) const { KindError(); }
// Without a more specific answer a property counts as stored, whatever the instance.
bool TPropInfo::IsStored(const TObject*) const { return true; }

// ---- methods and fields ----

// ---- replaceable class data ----

namespace {
// Both maps hold plain pointers that nothing here frees: whoever registers a table or name must
// keep it alive while it is registered and while a caller may still use a pointer handed out
// earlier. Lock guards both maps.
struct TClassDataReplacements {
  std::mutex Lock;
  std::map<TClass, const TMethodTable*> Methods;
  std::map<TClass, const std::string*> Names;
};
// Created on first use, so a replacement can be registered even while other source files' statics
// are still being initialised.
TClassDataReplacements& Replacements() {
  static TClassDataReplacements R;
  return R;
}
template <class T>
void Replace(std::map<TClass, const T*>& Map, TClass AClass, const T* Value) {
  // A null Value removes the entry, which puts the class's own data back in force. The maps
  // therefore never hold a null, and a look-up that finds an entry can return it as it is.
  std::lock_guard<std::mutex> Guard(Replacements().Lock);
  if (Value != nullptr) {
    Map[AClass] = Value;
  } else {
    Map.erase(AClass);
  }
}
}  // namespace

// Returns null only for a null class. The result is used after the lock is released, so replacing
// a table redirects later calls but does not stop a caller still walking the previous one.
const TMethodTable* GetMethodTable(TClass AClass) {
  if (AClass == nullptr) {
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> Guard(Replacements().Lock);
    const auto It = Replacements().Methods.find(AClass);
    if (It != Replacements().Methods.end()) {
      return It->second;
    }
  }
  return &AClass->OwnMethods();
}

void ReplaceMethodTable(TClass AClass, const TMethodTable* Table) { Replace(Replacements().Methods, AClass, Table); }

// Gives the address of the registered name or, failing that, of the class's own; the caller does
// not own the string.
const std::string* GetClassNamePtr(TClass AClass) {
  if (AClass == nullptr) {
    return nullptr;
  }
  std::lock_guard<std::mutex> Guard(Replacements().Lock);
  const auto It = Replacements().Names.find(AClass);
  return It != Replacements().Names.end() ? It->second : &AClass->ClassName();
}

void ReplaceClassNamePtr(TClass AClass, const std::string* Name) { Replace(Replacements().Names, AClass, Name); }

// Searches the class first and then its ancestors, so a method declared again lower down hides the
// inherited one. Going through GetMethodTable at each level means that a replaced table counts for
// derived classes as well. Case is ignored.
const TMethodEntry* MethodAddress(TClass AClass, std::string_view Name) {
  for (TClass C = AClass; C != nullptr; C = C->ClassParent()) {
    for (const auto& M : *GetMethodTable(C)) {
      if (SameText(M->Name, Name)) {
        return M.get();
      }
    }
  }
  return nullptr;
}

// Does not search the tables: the entry knows its name, and the check is only that AClass is, or
// derives from, the class that owns it. An unrelated class, or a null argument, gives an empty
// string.
std::string MethodName(TClass AClass, const TMethodEntry* Code) {
  if (Code != nullptr && AClass != nullptr && AClass->InheritsFrom(Code->Owner)) {
    return Code->Name;
  }
  return std::string();
}

namespace {
// The published fields a class has with its ancestors', by upper-cased name (the nearest declaration wins), built
// on the first look-up: a form's reading looks up each of its many children's fields several times. Count is the
// number of fields the index was built from; a class that gains a field later is indexed again.
struct TFieldIndex {
  std::size_t Count = 0;
  std::unordered_map<std::string, const TFieldEntry*> ByName;
};

// Never freed: components released while the program's statics go still look their fields up.
struct TFieldIndexes {
  std::mutex Lock;
  std::unordered_map<TClass, TFieldIndex> ByClass;
};
TFieldIndexes& FieldIndexes() {
  static auto* Indexes = new TFieldIndexes;
  return *Indexes;
}

// A meta class that goes (its library unloaded) takes the indexes of its own fields and of the classes derived from
// it along: a library loaded again may put its classes at the same addresses, with fields at new ones.
void ForgetFieldIndexes(TClass Gone) {
  TFieldIndexes& I = FieldIndexes();
  std::lock_guard<std::mutex> Guard(I.Lock);
  // Erasing invalidates the iterator, so the step to the next entry is taken from erase itself, or
  // from std::next when the entry stays.
  for (auto It = I.ByClass.begin(); It != I.ByClass.end();) {
    bool Derived = false;
    // Starts at the cached class itself, so Gone's own entry matches too. ClassParent is called
    // once more after the match, on Gone, so Gone and the cached classes must still be readable
    // when this runs.
    for (TClass K = It->first; K != nullptr && !Derived; K = K->ClassParent()) {
      Derived = K == Gone;
    }
    It = Derived ? I.ByClass.erase(It) : std::next(It);
  }
}

// Counts the fields of the whole chain, so a field added to an ancestor also changes the total of
// its descendants: 3 own fields and 2 inherited give 5. FieldAddress uses the total to see whether
// its index is still current.
std::size_t FieldCount(TClass AClass) {
  std::size_t Count = 0;
  for (TClass C = AClass; C != nullptr; C = C->ClassParent()) {
    Count += C->OwnFields().size();
  }
  return Count;
}
}  // namespace

const TFieldEntry* FieldAddress(TClass AClass, std::string_view Name) {
  if (AClass == nullptr) {
    return nullptr;
  }
  const std::size_t Count = FieldCount(AClass);
  // A class without fields leaves here, before the lock is taken and without adding an empty index
  // to the cache.
  if (Count == 0) {
    return nullptr;
  }
  TFieldIndexes& Indexes = FieldIndexes();
  std::lock_guard<std::mutex> Guard(Indexes.Lock);
  // The first look-up creates an index with Count 0. Count is at least 1 here, so the comparison
  // below fails and the index gets built.
  TFieldIndex& Index = Indexes.ByClass[AClass];
  // A differing total is the only sign of change, so this relies on classes gaining fields, not
  // exchanging one for another.
  if (Index.Count != Count) {
    Index.ByName.clear();
    for (TClass C = AClass; C != nullptr; C = C->ClassParent()) {
      for (const auto& F : C->OwnFields()) {
        // The walk goes from the class to its ancestors and emplace leaves an existing key alone,
        // which is what makes the nearest declaration win. Assigning with [] would let the
        // furthest ancestor win.
        Index.ByName.emplace(UpperCase(F->Name), F.get());
      }
    }
    Index.Count = Count;
  }
  // The key must be folded just as it was when the index was built; this is what makes the look-up
  // ignore case.
  const auto It = Index.ByName.find(UpperCase(Name));
  return It != Index.ByName.end() ? It->second : nullptr;
}

// Compares the name of each field's class, not of the field, and returns the first match from the
// class upwards. FieldClass is used unchecked, so each published field needs one.
TClass GetFieldClass(TClass AClass, std::string_view ClassName) {
  for (TClass C = AClass; C != nullptr; C = C->ClassParent()) {
    for (const auto& F : C->OwnFields()) {
      if (SameText(F->FieldClass->ClassName(), ClassName)) {
        return F->FieldClass;
      }
    }
  }
  return nullptr;
}

// ---- lookup ----

PPropInfo GetPropInfo(TClass AClass, std::string_view PropName) {
  // Reads the classes' own lists directly, without the cached list, and stops at the nearest
  // declaration. A null class skips the loop and gives null.
  for (TClass C = AClass; C != nullptr; C = C->ClassParent()) {
    for (const auto& P : C->OwnProperties()) {
      if (SameText(P->Name, PropName)) {
        return P.get();
      }
    }
  }
  return nullptr;
}

PPropInfo GetPropInfo(const TObject* Instance, std::string_view PropName) {
  return Instance != nullptr ? GetPropInfo(Instance->ClassType(), PropName) : nullptr;
}

// A property of an unwanted kind gives null, just like a missing one; a caller who must tell them
// apart has to use the overload without AKinds.
PPropInfo GetPropInfo(const TObject* Instance, std::string_view PropName, const TTypeKinds& AKinds) {
  PPropInfo P = GetPropInfo(Instance, PropName);
  return P != nullptr && AKinds.Contains(P->PropType->Kind) ? P : nullptr;
}

namespace {
// Declared ahead because the constructor below takes its address, while its body needs Cache().
void ForgetPropInfos(TClass Gone);

// Property lists per class, built once: meta classes and their properties never change after publishing. A meta
// class that goes (its library unloaded) takes its list and those of the classes derived from it along.
struct TPropListCache {
  TPropListCache() { SetMetaClassGoneHook(&ForgetPropInfos); }
  // The destructor's body runs before the members are destroyed, so the hook is gone before Lock
  // and Lists are. A meta class released later in the shutdown then cannot reach a dead cache.
  ~TPropListCache() { SetMetaClassGoneHook(nullptr); }
  std::mutex Lock;
  std::unordered_map<TClass, TPropList> Lists;
};
TPropListCache& Cache() {
  static TPropListCache C;
  return C;
}

// The one hook serves both caches. ForgetFieldIndexes has released its lock by the time this one
// is taken, so the two are never held together here.
void ForgetPropInfos(TClass Gone) {
  ForgetFieldIndexes(Gone);
  TPropListCache& C = Cache();
  std::lock_guard<std::mutex> Guard(C.Lock);
  for (auto It = C.Lists.begin(); It != C.Lists.end();) {
    bool Derived = false;
    for (TClass K = It->first; K != nullptr && !Derived; K = K->ClassParent()) {
      Derived = K == Gone;
    }
    It = Derived ? C.Lists.erase(It) : std::next(It);
  }
}

TPropList BuildPropInfos(TClass AClass);
}  // namespace

// Returns a copy, which stays usable if the cache entry is erased meanwhile; the records it points
// to still belong to the classes.
TPropList GetPropInfos(TClass AClass) {
  if (AClass == nullptr) {
    return TPropList();
  }
  {
    std::lock_guard<std::mutex> Guard(Cache().Lock);
    auto It = Cache().Lists.find(AClass);
    if (It != Cache().Lists.end()) {
      return It->second;
    }
  }
  // Built outside the lock: publishers may ask for their ancestors' lists.
  TPropList List = BuildPropInfos(AClass);
  std::lock_guard<std::mutex> Guard(Cache().Lock);
  // Another thread may have stored the same list while this one was building. emplace then keeps
  // the stored list and returns it, and the one built here is dropped.
  return Cache().Lists.emplace(AClass, std::move(List)).first->second;
}

namespace {
// Works from the root ancestor down, so inherited properties come first. A property declared again
// takes over the place of the inherited one: if the parent has Name and Tag, and the child
// declares Name again and adds Color, the list is the child's Name, Tag, Color.
TPropList BuildPropInfos(TClass AClass) {
  TPropList List;
  std::vector<TClass> Chain;
  for (TClass C = AClass; C != nullptr; C = C->ClassParent()) {
    Chain.push_back(C);
  }
  for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) {
    for (const auto& P : (*It)->OwnProperties()) {
      auto Same = std::find_if(List.begin(), List.end(), [&](PPropInfo Q) { return SameText(Q->Name, P->Name); });
      if (Same != List.end()) {
        *Same = P.get();
      } else {
        List.push_back(P.get());
      }
    }
  }
  return List;
}
}  // namespace

TPropList GetPropList(const TObject* Instance) {
  return Instance != nullptr ? GetPropInfos(Instance->ClassType()) : TPropList();
}

// Whatever List held before is discarded, even when AClass is null and the result is 0. Without
// SortList the order is that of GetPropInfos, ancestors' properties first.
int GetPropList(TClass AClass, const TTypeKinds& TypeKinds, TPropList& List, bool SortList) {
  List.clear();
  for (PPropInfo P : GetPropInfos(AClass)) {
    if (TypeKinds.Contains(P->PropType->Kind)) {
      List.push_back(P);
    }
  }
  if (SortList) {
    std::stable_sort(List.begin(), List.end(), [](PPropInfo A, PPropInfo B) { return CompareText(A->Name, B->Name) < 0; });
  }
  return static_cast<int>(List.size());
}

bool IsPublishedProp(const TObject* Instance, std::string_view PropName) {
  return GetPropInfo(Instance, PropName) != nullptr;
}
bool IsPublishedProp(TClass AClass, std::string_view PropName) {
  return GetPropInfo(AClass, PropName) != nullptr;
}

// Raises EPropertyError for an unknown name; use IsPublishedProp first where the property may be
// absent.
TTypeKind PropType(const TObject* Instance, std::string_view PropName) {
  return FindPropInfo(Instance, PropName)->PropType->Kind;
}
TTypeKind PropType(TClass AClass, std::string_view PropName) {
  PPropInfo P = GetPropInfo(AClass, PropName);
  if (P == nullptr) {
    UnknownProperty(PropName);
  }
  return P->PropType->Kind;
}
// An unknown property raises, through PropType, and does not simply answer false.
bool PropIsType(const TObject* Instance, std::string_view PropName, TTypeKind TypeKind) {
  return PropType(Instance, PropName) == TypeKind;
}
bool IsStoredProp(const TObject* Instance, PPropInfo PropInfo) {
  return PropInfo->IsStored(Instance);
}
bool IsStoredProp(const TObject* Instance, std::string_view PropName) {
  return FindPropInfo(Instance, PropName)->IsStored(Instance);
}

// ---- access ----

Int64 GetOrdProp(const TObject* Instance, PPropInfo PropInfo) { return PropInfo->GetOrd(Instance); }
Int64 GetOrdProp(const TObject* Instance, std::string_view PropName) {
  return FindPropInfo(Instance, PropName)->GetOrd(Instance);
}
// As with the other overloads that take a record, PropInfo is used without a null check; the
// caller must have found it for this instance's class.
void SetOrdProp(TObject* Instance, PPropInfo PropInfo, Int64 Value) { PropInfo->SetOrd(Instance, Value); }
void SetOrdProp(TObject* Instance, std::string_view PropName, Int64 Value) {
  FindPropInfo(Instance, PropName)->SetOrd(Instance, Value);
}
std::string GetStrProp(const TObject* Instance, PPropInfo PropInfo) { return PropInfo->GetStr(Instance); }
std::string GetStrProp(const TObject* Instance, std::string_view PropName) {
  return FindPropInfo(Instance, PropName)->GetStr(Instance);
}
void SetStrProp(TObject* Instance, PPropInfo PropInfo, const std::string& Value) {
  PropInfo->SetStr(Instance, Value);
}
void SetStrProp(TObject* Instance, std::string_view PropName, const std::string& Value) {
  FindPropInfo(Instance, PropName)->SetStr(Instance, Value);
}
Extended GetFloatProp(const TObject* Instance, PPropInfo PropInfo) { return PropInfo->GetFloat(Instance); }
Extended GetFloatProp(const TObject* Instance, std::string_view PropName) {
  return FindPropInfo(Instance, PropName)->GetFloat(Instance);
}
void SetFloatProp(TObject* Instance, PPropInfo PropInfo, Extended Value) { PropInfo->SetFloat(Instance, Value); }
void SetFloatProp(TObject* Instance, std::string_view PropName, Extended Value) {
  FindPropInfo(Instance, PropName)->SetFloat(Instance, Value);
}
// Int64 values travel through the same accessor as the other ordinals, so this gives the same
// result as GetOrdProp.
Int64 GetInt64Prop(const TObject* Instance, PPropInfo PropInfo) { return PropInfo->GetOrd(Instance); }
Int64 GetInt64Prop(const TObject* Instance, std::string_view PropName) {
  return FindPropInfo(Instance, PropName)->GetOrd(Instance);
}
void SetInt64Prop(TObject* Instance, PPropInfo PropInfo, Int64 Value) { PropInfo->SetOrd(Instance, Value); }
void SetInt64Prop(TObject* Instance, std::string_view PropName, Int64 Value) {
  FindPropInfo(Instance, PropName)->SetOrd(Instance, Value);
}

// An object that is not of MinClass is reported as null, the same as an empty property. A null
// MinClass accepts any object.
TObject* GetObjectProp(const TObject* Instance, PPropInfo PropInfo, TClass MinClass) {
  TObject* Obj = PropInfo->GetObject(Instance);
  return Obj != nullptr && (MinClass == nullptr || Obj->InheritsFrom(MinClass)) ? Obj : nullptr;
}
TObject* GetObjectProp(const TObject* Instance, std::string_view PropName, TClass MinClass) {
  return GetObjectProp(Instance, FindPropInfo(Instance, PropName), MinClass);
}
void SetObjectProp(TObject* Instance, PPropInfo PropInfo, TObject* Value) { PropInfo->SetObject(Instance, Value); }
void SetObjectProp(TObject* Instance, std::string_view PropName, TObject* Value) {
  FindPropInfo(Instance, PropName)->SetObject(Instance, Value);
}
TMethod GetMethodProp(const TObject* Instance, PPropInfo PropInfo) { return PropInfo->GetMethod(Instance); }
TMethod GetMethodProp(const TObject* Instance, std::string_view PropName) {
  return FindPropInfo(Instance, PropName)->GetMethod(Instance);
}
void SetMethodProp(TObject* Instance, PPropInfo PropInfo, const TMethod& Value) {
  PropInfo->SetMethod(Instance, Value);
}
void SetMethodProp(TObject* Instance, std::string_view PropName, const TMethod& Value) {
  FindPropInfo(Instance, PropName)->SetMethod(Instance, Value);
}

Variant GetVariantProp(const TObject* Instance, PPropInfo PropInfo) { return PropInfo->GetVariant(Instance); }
Variant GetVariantProp(const TObject* Instance, std::string_view PropName) {
  return FindPropInfo(Instance, PropName)->GetVariant(Instance);
}
void SetVariantProp(TObject* Instance, PPropInfo PropInfo, const Variant& Value) {
  PropInfo->SetVariant(Instance, Value);
}
void SetVariantProp(TObject* Instance, std::string_view PropName, const Variant& Value) {
  FindPropInfo(Instance, PropName)->SetVariant(Instance, Value);
}

// PreferStrings affects only enumerations and sets. A tkChar property comes back as its ordinal
// number either way.
Variant GetPropValue(const TObject* Instance, std::string_view PropName, bool PreferStrings) {
  PPropInfo P = FindPropInfo(Instance, PropName);
  switch (P->PropType->Kind) {
    case tkInteger:
    case tkChar:
      return Variant(static_cast<long long>(P->GetOrd(Instance)));
    case tkEnumeration:
      if (PreferStrings) {
        return Variant(GetEnumName(P->PropType, P->GetOrd(Instance)));
      }
      // Recognised by the address of its type record, so only properties using that very record
      // give a Boolean variant; other enumerations give their ordinal.
      if (P->PropType == TypeInfo<bool>()) {
        return Variant(P->GetOrd(Instance) != 0);
      }
      return Variant(static_cast<long long>(P->GetOrd(Instance)));
    case tkSet:
      if (PreferStrings) {
        return Variant(GetSetProp(Instance, P));
      }
      // The number is the bit mask of the set: elements 0 and 2 give 1 + 4 = 5.
      return Variant(static_cast<long long>(P->GetOrd(Instance)));
    case tkInt64:
      return Variant(static_cast<long long>(P->GetOrd(Instance)));
    case tkFloat:
      return Variant(P->GetFloat(Instance));
    case tkString:
    case tkLString:
    case tkWString:
      return Variant(P->GetStr(Instance));
    case tkVariant:
      return P->GetVariant(Instance);
    default:
      // Kinds not listed above, such as tkMethod, have no variant form here and raise.
      throw EPropertyError(Format(RtlConsts::SInvalidPropertyType, {P->PropType->Name}));
  }
}

void SetPropValue(TObject* Instance, std::string_view PropName, const Variant& Value) {
  PPropInfo P = FindPropInfo(Instance, PropName);
  // Text needs parsing in a way that depends on the kind: digits for ordinals, an element name for
  // enumerations, a list of names for sets.
  const bool IsText = VarType(Value) == varString || VarType(Value) == varOleStr;
  switch (P->PropType->Kind) {
    case tkInteger:
    case tkChar:
    case tkInt64:
      P->SetOrd(Instance, IsText ? StrToInt64(VarToStr(Value)) : static_cast<Int64>(Value.AsInteger()));
      break;
    case tkEnumeration:
      if (IsText) {
        SetEnumProp(Instance, PropName, VarToStr(Value));
      } else if (VarType(Value) == varBoolean) {
        // Writes exactly 0 or 1, the positions of "False" and "True" in the Boolean record, and
        // does not depend on how a variant turns true into a number.
        P->SetOrd(Instance, Value.AsBoolean() ? 1 : 0);
      } else {
        P->SetOrd(Instance, Value.AsInteger());
      }
      break;
    case tkSet:
      if (IsText) {
        SetSetProp(Instance, P, VarToStr(Value));
      } else {
        P->SetOrd(Instance, Value.AsInteger());
      }
      break;
    case tkFloat:
      P->SetFloat(Instance, Value.AsDouble());
      break;
    case tkString:
    case tkLString:
    case tkWString:
      P->SetStr(Instance, VarToStr(Value));
      break;
    case tkVariant:
      P->SetVariant(Instance, Value);
      break;
    default:
      throw EPropertyError(Format(RtlConsts::SInvalidPropertyType, {P->PropType->Name}));
  }
}

std::string GetEnumProp(const TObject* Instance, std::string_view PropName) {
  PPropInfo P = FindPropInfo(Instance, PropName);
  return GetEnumName(P->PropType, P->GetOrd(Instance));
}
void SetEnumProp(TObject* Instance, std::string_view PropName, std::string_view Value) {
  PPropInfo P = FindPropInfo(Instance, PropName);
  int V = GetEnumValue(P->PropType, Value);
  // Raising before SetOrd leaves the property as it was when the name is not an element.
  if (V < 0) {
    throw EPropertyError(Format(SInvalidPropertyElement, {Value}));
  }
  P->SetOrd(Instance, V);
}

// ---- enumerations and sets ----

std::string GetEnumName(PTypeInfo TypeInfo, Int64 Value) {
  if (TypeInfo == nullptr) {
    return std::string();
  }
  // Other ordinal types have no names, so the number itself is the text. Sets of such elements
  // pass through here too: element 5 becomes "5".
  if (TypeInfo->Kind != tkEnumeration) {
    return IntToStr(Value);
  }
  // An ordinal outside the list gives an empty string and no exception.
  if (Value < 0 || Value >= static_cast<Int64>(TypeInfo->NameList.size())) {
    return std::string();
  }
  return TypeInfo->NameList[static_cast<std::size_t>(Value)];
}

// The reverse of GetEnumName, ignoring case for names. Any negative result counts as failure with
// the callers here, so for a type without names the text "-3", though parsed, is refused by them
// as well.
int GetEnumValue(PTypeInfo TypeInfo, std::string_view Name) {
  if (TypeInfo == nullptr) {
    return -1;
  }
  if (TypeInfo->Kind != tkEnumeration) {
    int V = 0;
    return TryStrToInt(Name, V) ? V : -1;
  }
  for (std::size_t I = 0; I < TypeInfo->NameList.size(); ++I) {
    if (SameText(TypeInfo->NameList[I], Name)) {
      return static_cast<int>(I);
    }
  }
  return -1;
}

// Lists the elements in ascending bit order, whatever order they were set in. With the names A, B,
// C the value 5 (bits 0 and 2) gives "A,C", or "[A,C]" with Brackets; an empty set gives "" or
// "[]".
std::string SetToString(PTypeInfo SetType, Int64 Value, bool Brackets) {
  std::string S;
  PTypeInfo Comp = SetType != nullptr ? SetType->CompType : nullptr;
  for (int I = 0; I < 64; ++I) {
    // The cast to unsigned keeps the shift free of sign extension, so bit 63 is read like the
    // others.
    if ((static_cast<UInt64>(Value) >> I) & 1u) {
      if (!S.empty()) {
        S += ',';
      }
      S += GetEnumName(Comp, I);
    }
  }
  return Brackets ? "[" + S + "]" : S;
}

std::string SetToString(PPropInfo PropInfo, Int64 Value, bool Brackets) {
  return SetToString(PropInfo->PropType, Value, Brackets);
}

// Accepts what SetToString writes, with or without brackets, and allows spaces around names. For
// the elements A, B, C the text "[A, C]" gives 1 | 4 = 5. Blank items are skipped and a repeated
// name changes nothing, since its bit is already set.
Int64 StringToSet(PTypeInfo SetType, std::string_view Value) {
  std::string S = Trim(Value);
  if (!S.empty() && S.front() == '[') {
    S.erase(0, 1);
  }
  if (!S.empty() && S.back() == ']') {
    S.pop_back();
  }
  UInt64 Result = 0;
  std::size_t Start = 0;
  // Start may equal the size: after "A," it is 2, where substr still yields an empty item that is
  // skipped. Empty text makes one such pass and gives the empty set.
  while (Start <= S.size()) {
    std::size_t Comma = S.find(',', Start);
    std::string Name = Trim(std::string_view(S).substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start));
    if (!Name.empty()) {
      int V = GetEnumValue(SetType != nullptr ? SetType->CompType : nullptr, Name);
      // Keeps the bit number within 0 to 63, the width of the result; shifting by more would be
      // undefined.
      if (V < 0 || V >= 64) {
        throw EPropertyError(Format(SInvalidPropertyElement, {Name}));
      }
      // The 1 must be 64 bits wide: shifting a plain int would fail for elements above 31.
      Result |= UInt64(1) << V;
    }
    if (Comma == std::string::npos) {
      break;
    }
    Start = Comma + 1;
  }
  return static_cast<Int64>(Result);
}

std::string GetSetProp(const TObject* Instance, PPropInfo PropInfo, bool Brackets) {
  return SetToString(PropInfo->PropType, PropInfo->GetOrd(Instance), Brackets);
}
std::string GetSetProp(const TObject* Instance, std::string_view PropName, bool Brackets) {
  return GetSetProp(Instance, FindPropInfo(Instance, PropName), Brackets);
}
// The text replaces the whole set and is not added to it. It is parsed completely before SetOrd is
// called, so a bad name raises with the property unchanged.
void SetSetProp(TObject* Instance, PPropInfo PropInfo, std::string_view Value) {
  PropInfo->SetOrd(Instance, StringToSet(PropInfo->PropType, Value));
}
void SetSetProp(TObject* Instance, std::string_view PropName, std::string_view Value) {
  SetSetProp(Instance, FindPropInfo(Instance, PropName), Value);
}
