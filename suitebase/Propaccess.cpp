// Published property access: values through variants, copying, enumeration, property lists and classes.
#include "suitebase/Propaccess.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>

namespace Vivaridiriz {

namespace {
// Moves published property values between objects, variants and string lists by means of their
// type records. GroupOf reduces a record's type kind to a few groups, and reading, writing and
// copying switch on that group, so a kind outside them carries no value and is passed over.
// GetPropValue and SetPropValue look a record up by name and hand it to the by-record functions; a
// failed lookup travels on as a null record, which GroupOf answers with None. Property lists and
// class queries built on the same records complete the set.
enum class TKindGroup { Ordinal, Object, Float, Text, Var, None };

// Accepts a null record or one without a type, which lets callers pass on the result of
// GetPropInfo untested.
TKindGroup GroupOf(PPropInfo PropInfo) {
  if (PropInfo == nullptr || PropInfo->PropType == nullptr) {
    return TKindGroup::None;
  }
  switch (PropInfo->PropType->Kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet: return TKindGroup::Ordinal;
    case tkClass: return TKindGroup::Object;
    case tkFloat: return TKindGroup::Float;
    case tkString:
    case tkLString:
    case tkWString:
    case tkWChar: return TKindGroup::Text;
    case tkVariant: return TKindGroup::Var;
    default: return TKindGroup::None;
  }
}

bool IsTextVariant(const Variant& V) { return V.VType() == varString || V.VType() == varOleStr; }

// The cast cannot check what the pointer refers to: a varUnknown or varDispatch variant must hold
// a TObject pointer, in the form GetPropValueByPropInfo makes it.
TObject* ObjectFromVariant(const Variant& Value) {
  if (Value.VType() == varUnknown || Value.VType() == varDispatch) {
    return static_cast<TObject*>(Value.AsPointer());
  }
  // An empty variant or a numeric zero means no object. Text and null are ruled out before
  // AsDouble is called, so neither is converted: 0 gives a null pointer, while 5, the text "0" and
  // a null variant go on to the raise.
  if (VarIsEmpty(Value) || (!IsTextVariant(Value) && !VarIsNull(Value) && Value.AsDouble() == 0)) {
    return nullptr;
  }
  RaiseInvalidPropertyValue();
}
}  // namespace

Variant GetPropValueByPropInfo(TPersistent* Instance, PPropInfo PropInfo) {
  if (Instance == nullptr) {
    return Unassigned();
  }
  switch (GroupOf(PropInfo)) {
    case TKindGroup::Ordinal: return Variant(static_cast<long long>(PropInfo->GetOrd(Instance)));
    case TKindGroup::Object: {
      TObject* Obj = PropInfo->GetObject(Instance);
      // A null object becomes the integer 0, which ObjectFromVariant takes back as no object, so a
      // value read here can be written again unchanged.
      return Obj != nullptr ? Variant::FromPointer(varUnknown, Obj) : Variant(0);
    }
    case TKindGroup::Float: return Variant(static_cast<double>(PropInfo->GetFloat(Instance)));
    case TKindGroup::Text: return Variant(PropInfo->GetStr(Instance));
    case TKindGroup::Var: return PropInfo->GetVariant(Instance);
    case TKindGroup::None: break;
  }
  return Unassigned();
}

void SetPropValueByPropInfo(TPersistent* Instance, PPropInfo PropInfo, const Variant& Value) {
  if (Instance == nullptr) {
    return;
  }
  switch (GroupOf(PropInfo)) {
    case TKindGroup::Ordinal:
      // Text has to be a number, even for an enumeration: "2" sets the ordinal 2, but a value name
      // such as "alTop" makes StrToInt raise.
      if (IsTextVariant(Value)) {
        PropInfo->SetOrd(Instance, StrToInt(Value.AsString()));
      } else {
        // Boolean variants conventionally hold true as -1; CorrectBool turns it into 1 first, the
        // ordinal a boolean property expects.
        PropInfo->SetOrd(Instance, CorrectBool(Value).AsInteger());
      }
      break;
    case TKindGroup::Object: PropInfo->SetObject(Instance, ObjectFromVariant(Value)); break;
    case TKindGroup::Float: PropInfo->SetFloat(Instance, Value.AsDouble()); break;
    case TKindGroup::Text: PropInfo->SetStr(Instance, Value.AsString()); break;
    case TKindGroup::Var: PropInfo->SetVariant(Instance, Value); break;
    case TKindGroup::None: break;
  }
}

// False needs no replacement because it converts to 0 either way. Variants of other types, the
// text "True" among them, come back as they are.
Variant CorrectBool(const Variant& Value) {
  if (Value.VType() == varBoolean && Value.AsBoolean()) {
    return Variant(1);
  }
  return Value;
}

// A missing instance or property leaves Info null, which lands in the default case, so Info is not
// dereferenced there. Floats, strings and variants also give 0. Since 0 can be a real ordinal or
// an unset object too, use PropertyExists to tell the cases apart.
NativeInt GetClassProperty(TPersistent* Instance, const std::string& PropName) {
  PPropInfo Info = Instance != nullptr ? GetPropInfo(Instance, PropName) : nullptr;
  switch (GroupOf(Info)) {
    case TKindGroup::Ordinal: return static_cast<NativeInt>(Info->GetOrd(Instance));
    case TKindGroup::Object: return reinterpret_cast<NativeInt>(Info->GetObject(Instance));
    default: return 0;
  }
}

PTypeInfo GetPTypeInfo(PPropInfo PropInfo) { return PropInfo != nullptr ? PropInfo->PropType : nullptr; }

int GetOrdSize(TOrdType OrdType) {
  switch (OrdType) {
    case otSByte:
    case otUByte: return 1;
    case otSWord:
    case otUWord: return 2;
    default: return 4;
  }
}

int GetFloatSize(TFloatType FloatType) {
  switch (FloatType) {
    case ftSingle: return 4;
    case ftDouble:
    case ftComp:
    case ftCurr: return 8;
    // Ten bytes is the bare 80-bit format; sizeof(long double) can be larger because of padding.
    case ftExtended: return 10;
  }
  return 0;
}

int GetPropValueSize(TPersistent* Instance, PPropInfo PropInfo) {
  if (Instance == nullptr || PropInfo == nullptr || PropInfo->PropType == nullptr) {
    return 0;
  }
  const TTypeInfo& Type = *PropInfo->PropType;
  switch (GroupOf(PropInfo)) {
    case TKindGroup::Ordinal:
    case TKindGroup::Object: return GetOrdSize(Type.OrdType);
    case TKindGroup::Float: return GetFloatSize(Type.FloatType);
    // The size of a text is found by reading the property, so its getter runs. The count leaves
    // out a terminator: "abc" gives 3.
    case TKindGroup::Text: return static_cast<int>(PropInfo->GetStr(Instance).size());
    case TKindGroup::Var: return 16;
    case TKindGroup::None: break;
  }
  return 0;
}

// Rounds a byte count up to whole 4-byte units: 4 gives 1, 5 gives 1 + 1 = 2, and 0 gives 0.
// Testing the remainder instead of adding 3 first keeps counts near the integer limit from
// overflowing.
int GetDWordSize(int N) { return N / 4 + (N % 4 != 0 ? 1 : 0); }

void AssignAllProps(TPersistent* Source, TPersistent* Dest) { AssignAllPropsExclude(Source, Dest, nullptr); }

// The names come from Source's class, and AssignProp looks each one up again in Dest. The two
// classes may therefore differ: a property Dest lacks yields a null record and is skipped.
void AssignAllPropsExclude(TPersistent* Source, TPersistent* Dest, TStringList* Exclude) {
  if (Source == nullptr || Dest == nullptr || Source == Dest) {
    return;
  }
  for (PPropInfo Info : GetPropInfos(Source->ClassType())) {
    if (Exclude == nullptr || Exclude->IndexOf(Info->Name) < 0) {
      AssignProp(Source, Dest, Info->Name);
    }
  }
}

void AssignProp(TPersistent* Source, TPersistent* Dest, const std::string& PropName) {
  if (Source == nullptr || Dest == nullptr) {
    return;
  }
  AssignPropInfo(Source, Dest, GetPropInfo(Source, PropName), GetPropInfo(Dest, PropName));
}

void AssignPropInfo(TPersistent* Source, TPersistent* Dest, PPropInfo SourceProp, PPropInfo DestProp) {
  // Testing HasSetter up front lets a copy of a whole object pass over read-only properties
  // instead of stopping at the first with an error.
  if (Source == nullptr || Dest == nullptr || SourceProp == nullptr || DestProp == nullptr || !DestProp->HasSetter) {
    return;
  }
  // The group comes from the source record alone and nothing is converted, so a caller that
  // supplies the records itself must pair properties of the same group.
  switch (GroupOf(SourceProp)) {
    case TKindGroup::Ordinal: DestProp->SetOrd(Dest, SourceProp->GetOrd(Source)); break;
    // Hands over the source's own object pointer; whether Dest then shares the object or copies
    // its contents is up to the setter.
    case TKindGroup::Object: DestProp->SetObject(Dest, SourceProp->GetObject(Source)); break;
    case TKindGroup::Float: DestProp->SetFloat(Dest, SourceProp->GetFloat(Source)); break;
    case TKindGroup::Text: DestProp->SetStr(Dest, SourceProp->GetStr(Source)); break;
    case TKindGroup::Var: DestProp->SetVariant(Dest, SourceProp->GetVariant(Source)); break;
    case TKindGroup::None: break;
  }
}

// Copies in the order of Names. Where one setter also changes another property, that order decides
// which value remains.
void AssignProps(TPersistent* Source, TPersistent* Dest, const std::vector<std::string>& Names) {
  if (Source == nullptr || Dest == nullptr || Source == Dest) {
    return;
  }
  for (const std::string& Name : Names) {
    AssignProp(Source, Dest, Name);
  }
}

void AssignPropsEx(TPersistent* Source, TPersistent* Dest, const std::string& CommaNames) {
  TStringList Names;
  Names.SetCommaText(CommaNames);
  std::vector<std::string> List;
  for (Integer I = 0; I < Names.Count(); ++I) {
    List.push_back(Names[I]);
  }
  AssignProps(Source, Dest, List);
}

void IterateProps(TPersistent* Instance, const TTypeKinds& TypeKinds, bool OnlyStored, NativeInt UserData,
                  const TPropCallBack& CallBack) {
  // Calling an empty std::function would throw, so a missing callback ends the walk before it
  // starts.
  if (!CallBack || Instance == nullptr) {
    return;
  }
  TPropList List;
  (void)GetPropList(Instance->ClassType(), TypeKinds, List);  // the list itself is what is used
  for (PPropInfo Info : List) {
    // Asked just before the callback, not while the list is built, so values changed by an earlier
    // callback count here.
    if (!OnlyStored || Info->IsStored(Instance)) {
      CallBack(Instance, Info, UserData);
    }
  }
}

void ForEachProp(TPersistent* Instance, bool OnlyStored, NativeInt UserData, const TPropCallBack& CallBack) {
  IterateProps(Instance, tkAny, OnlyStored, UserData, CallBack);
}

// Starts with the object's own class and climbs to the root. Comparing names spares the caller a
// reference to the class; the names are those of the meta classes, which SetClassNamePtr does not
// alter.
bool InheritsFromClassName(const TObject* Instance, const std::string& ClassName) {
  if (Instance == nullptr) {
    return false;
  }
  for (TClass C = Instance->ClassType(); C != nullptr; C = C->ClassParent()) {
    if (SameText(C->ClassName(), ClassName)) {
      return true;
    }
  }
  return false;
}

TClass GetCommonParent(TClass ClassA, TClass ClassB) {
  if (ClassA == nullptr || ClassB == nullptr) {
    return nullptr;
  }
  if (ClassA->InheritsFrom(ClassB)) {
    return ClassB;
  }
  if (ClassB->InheritsFrom(ClassA)) {
    return ClassA;
  }
  // Neither class descends from the other, so both climb one level. With Base-Mid-Leaf and
  // Base-Other, the pair Leaf and Other becomes Mid and Base, and Base is returned. The nearest
  // ancestor cannot be overshot: once one side reaches it, the other still descends from it and a
  // test above succeeds. Chains without a common root end in null.
  return GetCommonParent(ClassA->ClassParent(), ClassB->ClassParent());
}

std::string GetColItemDisplayName(TCollectionItem* Item) { return Item != nullptr ? Item->DisplayName() : ""; }

void SetColItemDisplayName(TCollectionItem* Item, const std::string& Name) {
  if (Item != nullptr) {
    Item->SetDisplayName(Name);
  }
}

const TMethodTable* MethodTable(TClass AClass) { return GetMethodTable(AClass); }

// A null class is ignored, but a null Table is passed on because it restores the class's own
// table. The change applies to the class, hence to its existing instances as well.
void SetMethodTable(TClass AClass, const TMethodTable* Table) {
  if (AClass != nullptr) {
    ReplaceMethodTable(AClass, Table);
  }
}

const std::string* ClassNamePtr(TClass AClass) { return GetClassNamePtr(AClass); }

void SetClassNamePtr(TClass AClass, const std::string* Name) {
  if (AClass != nullptr) {
    ReplaceClassNamePtr(AClass, Name);
  }
}

void CallMethod(TObject* Instance, const TMethodEntry* Code) {
  // The cast tests two things at once: a null Code and a method whose signature is not void() both
  // give a null pointer.
  const auto* Typed = dynamic_cast<const TTypedMethodEntry<void()>*>(Code);
  if (Instance != nullptr && Typed != nullptr) {
    // Call binds the method to Instance; the second pair of parentheses runs it.
    Typed->Call(Instance)();
  }
}

}  // namespace Vivaridiriz

namespace Dorazori {

Variant GetPropValue(TPersistent* Instance, const std::string& PropName) {
  if (Instance == nullptr) {
    return Unassigned();
  }
  return Vivaridiriz::GetPropValueByPropInfo(Instance, GetPropInfo(Instance, PropName));
}

void SetPropValue(TPersistent* Instance, const std::string& PropName, const Variant& Value) {
  if (Instance != nullptr) {
    Vivaridiriz::SetPropValueByPropInfo(Instance, GetPropInfo(Instance, PropName), Value);
  }
}

// The objects may be of different classes, and those without the property are skipped. If a setter
// raises, the objects before it keep the new value and those after it are not reached.
void SetPropValues(const std::vector<TPersistent*>& Instances, const std::string& PropName, const Variant& Value) {
  for (TPersistent* Instance : Instances) {
    SetPropValue(Instance, PropName, Value);
  }
}

void SetEnabledControls(const std::vector<TPersistent*>& Instances, bool Enabled) {
  SetPropValues(Instances, "Enabled", Variant(Enabled));
}

bool PropertyExists(TPersistent* Instance, const std::string& PropName) {
  return Instance != nullptr && GetPropInfo(Instance, PropName) != nullptr;
}

void PropNamesToStrings(TPersistent* Instance, TStrings* List) {
  // Cleared before the instance is tested, so a null instance leaves an empty list and not the
  // previous names. List itself must not be null.
  List->Clear();
  if (Instance == nullptr) {
    return;
  }
  for (PPropInfo Info : GetPropInfos(Instance->ClassType())) {
    List->Add(Info->Name);
  }
}

void AssignPropsFromStrings(TPersistent* Instance, TStrings* List) {
  if (Instance == nullptr || List == nullptr) {
    return;
  }
  // Walks the properties, not the lines, so a line that names no property has no effect.
  for (PPropInfo Info : GetPropInfos(Instance->ClassType())) {
    const std::string Value = Trim(List->Values(Info->Name));
    // A blank value counts as no line, so a string property cannot be emptied this way. Other
    // values travel as text: "Tag=5" sets 5, while a value name for an enumeration raises in
    // SetPropValueByPropInfo and ends the loop with the earlier properties already set.
    if (!Value.empty()) {
      SetPropValue(Instance, Info->Name, Variant(Value));
    }
  }
}

void DCGetEnumTypeValueNames(PTypeInfo TypeInfo, TStrings* List) {
  if (TypeInfo == nullptr || TypeInfo->Kind != tkEnumeration) {
    return;
  }
  List->Clear();
  // The 64-bit counter can step past MaxValue even when that is the largest 32-bit integer, so the
  // loop ends.
  for (Int64 V = TypeInfo->MinValue; V <= TypeInfo->MaxValue; ++V) {
    List->Add(GetEnumName(TypeInfo, V));
  }
}

std::string GetClassUnit(TPersistent* Instance) {
  return Instance != nullptr ? Instance->ClassType()->UnitName() : std::string();
}

PPropInfo ZEZPropInfoList::Items(Integer Index) const {
  return Index >= 0 && Index < Count() ? FList[static_cast<std::size_t>(Index)] : nullptr;
}

void ZEZPropInfoList::Delete(Integer Index) {
  if (Index >= 0 && Index < Count()) {
    FList.erase(FList.begin() + Index);
  }
}

void ZEZPropInfoList::Intersect(const ZEZPropInfoList& Other) {
  // Runs from the end because Delete moves later entries down: going forward, deleting index 1
  // would put the old entry 2 in its place and skip it.
  for (Integer I = Count() - 1; I >= 0; --I) {
    if (!Other.IsInList(FList[static_cast<std::size_t>(I)])) {
      Delete(I);
    }
  }
}

void ZEZPropInfoList::UpdateList(TPersistent* Instance, const TTypeKinds& TypeKinds) {
  // Emptied first, so a null Instance leaves an empty list and not the records of the previous
  // object.
  FList.clear();
  if (Instance != nullptr) {
    (void)GetPropList(Instance->ClassType(), TypeKinds, FList);  // the count is FList's size
  }
}

bool ZEZPropInfoList::IsInList(PPropInfo PropInfo) const {
  // Compares type and name instead of record addresses, so a property that two classes describe
  // with separate records still matches.
  return PropInfo != nullptr && std::any_of(FList.begin(), FList.end(), [PropInfo](PPropInfo P) {
           return P->PropType == PropInfo->PropType && SameText(P->Name, PropInfo->Name);
         });
}

IDCPropInfoList DCCreatePropInfoList(TPersistent* Instance, const TTypeKinds& TypeKinds) {
  return std::make_shared<ZEZPropInfoList>(Instance, TypeKinds);
}

TClass GetCommonClassesParent(const TList* List) {
  if (List == nullptr || List->Count() == 0) {
    return nullptr;
  }
  // The list holds untyped pointers, so its entries must be non-null and stored as TObject
  // pointers.
  TClass Result = static_cast<TObject*>(List->Items(0))->ClassType();
  for (Integer I = 1; I < List->Count(); ++I) {
    // Narrows the result pair by pair. Once two classes share no ancestor it is null, and
    // GetCommonParent keeps it null for the rest.
    Result = Vivaridiriz::GetCommonParent(Result, static_cast<TObject*>(List->Items(I))->ClassType());
  }
  return Result;
}

}  // namespace Dorazori
