// TWriter: writing components in the binary form, leaving out default and inherited values.
#include "platform/classes/Filer.h"

#include "platform/classes/Classes.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ScopeGuard.h"

#include <cmath>
#include <cstring>

// Turns a component tree into a binary stream of type-tagged values. WriteDescendent sets the
// roots and the ancestor, writes the signature and starts WriteComponent, which finds a
// component's counterpart in the ancestor and calls its WriteState; WriteData puts out the class
// name, name, properties and children. WriteProperties compares each property with the ancestor's,
// or with its default, and writes those that differ. FAncestor, FPropPath, FLookupRoot and the
// list of ancestor children are shared state that changes during the descent, so scope guards put
// them back, also when an exception passes through.
Z_IMPLEMENT_CLASS(TWriter, TFiler)

TWriter::TWriter(TStream* Stream, Integer BufSize) : TFiler(Stream, BufSize) {}

namespace {
// Writes the lowest byte first whatever the machine's byte order: a 16-bit 200 goes out as C8 00.
// Shifting the unsigned form keeps negative values well defined.
template <class T> void WriteRaw(TWriter* W, T Value) {
  Byte B[sizeof(T)];
  auto U = static_cast<std::make_unsigned_t<T>>(Value);
  for (std::size_t I = 0; I < sizeof(T); ++I) {
    B[I] = static_cast<Byte>(U >> (8 * I));
  }
  W->Write(B, sizeof(T));
}

// Such a component belongs to the object that holds it, so WriteObjectProp writes its properties
// in place instead of a reference by name.
bool IsSubComponent(TObject* Obj) {
  auto* C = dynamic_cast<TComponent*>(Obj);
  return C != nullptr && C->ComponentStyle().Contains(csSubComponent);
}
}  // namespace

void TWriter::Write(const void* Buf, LongInt Count) {
  FStream->WriteBuffer(Buf, Count);
}

void TWriter::WriteValue(TValueType Value) {
  Byte B = Value;
  Write(&B, 1);
}

void TWriter::WriteSignature() { Write(FilerSignature, 4); }
void TWriter::WriteListBegin() { WriteValue(vaList); }
void TWriter::WriteListEnd() { WriteValue(vaNull); }

// Takes the smallest form that holds the value: 127 needs vaInt8 and one byte, 128 needs vaInt16
// and two. The tag is written first because it tells how many bytes follow.
void TWriter::WriteInteger(Int64 Value) {
  if (Value >= -128 && Value <= 127) {
    WriteValue(vaInt8);
    WriteRaw<std::int8_t>(this, static_cast<std::int8_t>(Value));
  } else if (Value >= -32768 && Value <= 32767) {
    WriteValue(vaInt16);
    WriteRaw<std::int16_t>(this, static_cast<std::int16_t>(Value));
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValue(vaInt32);
    WriteRaw<std::int32_t>(this, static_cast<std::int32_t>(Value));
  } else {
    WriteValue(vaInt64);
    WriteRaw<Int64>(this, Value);
  }
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

void TWriter::WriteChar(char Value) { WriteString(std::string(1, Value)); }

void TWriter::WriteFloat(Extended Value) {
  Byte B[10];
  DoubleToExtended80(Value, B);
  WriteValue(vaExtended);
  Write(B, 10);
}

void TWriter::WriteSingle(float Value) {
  std::uint32_t Bits = 0;
  std::memcpy(&Bits, &Value, sizeof Bits);
  WriteValue(vaSingle);
  WriteRaw<std::uint32_t>(this, Bits);
}

// Stored as a whole number of ten-thousandths, rounded to the nearest: 1.25 becomes 12500.
void TWriter::WriteCurrency(Currency Value) {
  WriteValue(vaCurrency);
  WriteRaw<Int64>(this, static_cast<Int64>(std::llround(Value * 10000.0)));
}

void TWriter::WriteDate(TDateTime Value) {
  UInt64 Bits = 0;
  std::memcpy(&Bits, &Value, sizeof Bits);
  WriteValue(vaDate);
  WriteRaw<UInt64>(this, Bits);
}

// One length byte, then the characters. Longer text is cut: of 300 bytes the first 255 are
// written. An empty string is the single byte 0, which also ends the list of names in a set.
void TWriter::WriteStr(const std::string& Value) {
  Byte Len = static_cast<Byte>(std::min<std::size_t>(Value.size(), 255));
  Write(&Len, 1);
  if (Len > 0) {
    Write(Value.data(), Len);
  }
}

void TWriter::WriteString(const std::string& Value) {
  // The short form has a one-byte length and so ends at 255. From 256 on the length takes four
  // bytes and nothing is cut.
  if (Value.size() <= 255) {
    WriteValue(vaString);
    WriteStr(Value);
  } else {
    WriteValue(vaLString);
    WriteRaw<Integer>(this, static_cast<Integer>(Value.size()));
    Write(Value.data(), static_cast<LongInt>(Value.size()));
  }
}

// These four words have value tags of their own and are written as the tag alone, in any letter
// case. So a boolean's "True" takes one byte and no text.
void TWriter::WriteIdent(const std::string& Ident) {
  if (SameText(Ident, "False")) {
    WriteValue(vaFalse);
  } else if (SameText(Ident, "True")) {
    WriteValue(vaTrue);
  } else if (SameText(Ident, "Null")) {
    WriteValue(vaNull);
  } else if (SameText(Ident, "nil")) {
    WriteValue(vaNil);
  } else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

void TWriter::WriteVariant(const Variant& Value) {
  switch (VarType(Value) & varTypeMask) {
    case varEmpty:
      WriteValue(vaNil);
      break;
    case varNull:
      WriteValue(vaNull);
      break;
    case varSmallint:
    case varInteger:
    case varByte:
      // The size in the stream follows the value, not the variant's type: an Integer variant
      // holding 5 is written as vaInt8.
      WriteInteger(Value.AsInteger());
      break;
    case varSingle:
      WriteSingle(static_cast<float>(Value.AsDouble()));
      break;
    case varDouble:
      WriteFloat(Value.AsDouble());
      break;
    case varCurrency:
      WriteCurrency(Value.AsCurrency());
      break;
    case varDate:
      WriteDate(Value.AsDateTime());
      break;
    case varBoolean:
      WriteBoolean(Value.AsBoolean());
      break;
    case varString:
    case varOleStr:
      WriteString(Value.AsString());
      break;
    default:
      throw EWriteError(RtlConsts::SInvalidPropertyValue);
  }
}

void TWriter::WritePrefix(TFilerFlags Flags, Integer AChildPos) {
  // Without flags there is no prefix byte at all, and the class name's length byte comes first.
  if (!Flags.Empty()) {
    Byte Prefix = static_cast<Byte>(0xF0 | Flags.ToMask());
    Write(&Prefix, 1);
    if (Flags.Contains(ffChildPos)) {
      WriteInteger(AChildPos);
    }
  }
}

void TWriter::WritePropName(const std::string& PropName) {
  // The path is empty at the top level. Inside a nested object it ends with a dot, so "Font." and
  // "Color" give "Font.Color".
  WriteStr(FPropPath + PropName);
}

// ---- custom properties ----

void TWriter::DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) {
  (void)ReadData;
  // The name is written only when a value will follow, since a name without a value would put the
  // rest of the stream out of step. WriteData must write exactly one value or list.
  if (HasData && WriteData) {
    WritePropName(Name);
    WriteData(this);
  }
}

void TWriter::DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                                   bool HasData) {
  (void)ReadData;
  if (!HasData || !WriteData) {
    return;
  }
  // The data is collected in memory because its size goes before it. If WriteData raises, nothing
  // of this property has reached the stream yet.
  TMemoryStream Data;
  WriteData(&Data);
  WritePropName(Name);
  WriteValue(vaBinary);
  const LongInt Size = static_cast<LongInt>(Data.Size());
  WriteRaw<Integer>(this, Size);
  if (Size > 0) {
    Write(Data.Memory(), Size);
  }
}

// ---- properties ----

std::string TWriter::ComponentReference(TComponent* Component) const {
  // The form depends on where the component lives: the bare name inside the lookup root, "Owner"
  // for the root itself, "Form2.Table1" for one owned by another named component, and
  // "Form2.Owner" for a named one whose owner is missing or nameless. An empty result means it
  // cannot be referred to, and the caller writes nothing.
  if (Component->Owner() == FLookupRoot) {
    return Component->Name();
  }
  if (Component == FLookupRoot) {
    return "Owner";
  }
  if (Component->Owner() != nullptr && !Component->Owner()->Name().empty() && !Component->Name().empty()) {
    return Component->Owner()->Name() + "." + Component->Name();
  }
  if (!Component->Name().empty()) {
    return Component->Name() + ".Owner";
  }
  return std::string();
}

bool TWriter::IsDefaultValue(TPersistent* Instance, PPropInfo PropInfo) {
  // The ancestor counts only if it has this property; the accessors cast without a check, so
  // reading it from an unrelated class would be invalid.
  TPersistent* Anc = FAncestor != nullptr && FAncestor->InheritsFrom(PropInfo->Owner) ? FAncestor : nullptr;
  switch (PropInfo->PropType->Kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet: {
      Int64 V = PropInfo->GetOrd(Instance);
      // The ancestor's value takes precedence over the declared default. With Default(64), a width
      // of 64 is left out when there is no ancestor but written when the ancestor has 80. Without
      // either, the value is always written.
      return Anc != nullptr ? V == PropInfo->GetOrd(Anc) : (PropInfo->Default != NoDefault && V == PropInfo->Default);
    }
    case tkInt64: {
      Int64 V = PropInfo->GetOrd(Instance);
      // Unlike the smaller ordinals, an Int64 without a declared default is compared with 0.
      return Anc != nullptr ? V == PropInfo->GetOrd(Anc) : V == (PropInfo->Default != NoDefault ? PropInfo->Default : 0);
    }
    case tkFloat: {
      Extended V = PropInfo->GetFloat(Instance);
      return Anc != nullptr ? V == PropInfo->GetFloat(Anc) : V == 0;
    }
    case tkString:
    case tkLString:
    case tkWString: {
      std::string V = PropInfo->GetStr(Instance);
      return Anc != nullptr ? V == PropInfo->GetStr(Anc) : V.empty();
    }
    case tkVariant: {
      Variant V = PropInfo->GetVariant(Instance);
      if (Anc == nullptr) {
        return VarIsEmpty(V);
      }
      Variant A = PropInfo->GetVariant(Anc);
      // The types must match first, so an integer 1 and a double 1.0 count as different. Empty and
      // null values are settled by their type and never reach the comparison operator.
      return VarType(V) == VarType(A) && (VarIsEmpty(V) || VarIsNull(V) || V == A);
    }
    case tkMethod: {
      TMethod V = PropInfo->GetMethod(Instance);
      if (Anc == nullptr) {
        return V.Code == nullptr;
      }
      TMethod A = PropInfo->GetMethod(Anc);
      // Handlers are compared by name, so two different method entries with the same name count as
      // the same handler.
      return (V.Code == nullptr) == (A.Code == nullptr) && (V.Code == nullptr || V.Code->Name == A.Code->Name);
    }
    default:
      // Kinds without a rule here count as changed. Object properties do not come this way, as
      // WriteObjectProp does its own comparison.
      return false;
  }
}

void TWriter::WriteProperties(TPersistent* Instance) {
  for (PPropInfo P : GetPropInfos(Instance->ClassType())) {
    if (P->HasGetter && P->IsStored(Instance)) {
      WriteProperty(Instance, P);
    }
  }
  // Custom data follows the published properties, inside the same property list.
  DefinePropertiesOf(Instance);
}

void TWriter::WriteProperty(TPersistent* Instance, PPropInfo PropInfo) {
  PTypeInfo Type = PropInfo->PropType;
  // Objects are handled before the setter test: a nested object or collection is changed in place
  // when read, so its property may be read-only.
  if (Type->Kind == tkClass) {
    WriteObjectProp(Instance, PropInfo);
    return;
  }
  if (!PropInfo->HasSetter || IsDefaultValue(Instance, PropInfo)) {
    return;
  }
  switch (Type->Kind) {
    case tkInteger: {
      Int64 V = PropInfo->GetOrd(Instance);
      std::string Ident;
      // Some integer types have names for certain values. If there is no such function or it does
      // not know the value, the number is written instead; 4294967295, for example, becomes -1 and
      // fits in vaInt8.
      TIntToIdent ToIdent = FindIntToIdent(Type);
      WritePropName(PropInfo->Name);
      if (ToIdent != nullptr && ToIdent(static_cast<int>(V), Ident)) {
        WriteIdent(Ident);
      } else {
        // Integer properties are 32 bits wide in the stream: an unsigned value above 2^31 keeps its bits.
        WriteInteger(static_cast<Integer>(static_cast<std::uint32_t>(V)));
      }
      break;
    }
    case tkChar:
      WritePropName(PropInfo->Name);
      WriteChar(static_cast<char>(PropInfo->GetOrd(Instance)));
      break;
    case tkEnumeration:
      WritePropName(PropInfo->Name);
      WriteIdent(GetEnumName(Type, PropInfo->GetOrd(Instance)));
      break;
    case tkSet: {
      UInt64 V = static_cast<UInt64>(PropInfo->GetOrd(Instance));
      WritePropName(PropInfo->Name);
      WriteValue(vaSet);
      // Each set bit is written as the name of its element, lowest first: the mask 5 gives the
      // names of ordinals 0 and 2. The empty string after the loop ends the list.
      for (int I = 0; I < 64; ++I) {
        if ((V >> I) & 1u) {
          WriteStr(GetEnumName(Type->CompType, I));
        }
      }
      WriteStr(std::string());
      break;
    }
    case tkInt64:
      WritePropName(PropInfo->Name);
      WriteInteger(PropInfo->GetOrd(Instance));
      break;
    case tkFloat: {
      Extended V = PropInfo->GetFloat(Instance);
      WritePropName(PropInfo->Name);
      if (Type->FloatType == ftSingle) {
        WriteSingle(static_cast<float>(V));
      } else if (Type->FloatType == ftCurr) {
        // Currency and date properties are doubles in C++, so only the type record tells them from
        // plain floats. The date record is recognized by its address.
        WriteCurrency(V);
      } else if (Type == TypeInfoDateTime()) {
        WriteDate(V);
      } else {
        WriteFloat(V);
      }
      break;
    }
    case tkString:
    case tkLString:
    case tkWString:
      WritePropName(PropInfo->Name);
      WriteString(PropInfo->GetStr(Instance));
      break;
    case tkVariant:
      WritePropName(PropInfo->Name);
      WriteVariant(PropInfo->GetVariant(Instance));
      break;
    case tkMethod: {
      TMethod M = PropInfo->GetMethod(Instance);
      if (M.Code == nullptr) {
        // Differs from the ancestor's handler: the ancestor's is taken away.
        WritePropName(PropInfo->Name);
        WriteValue(vaNil);
        break;
      }
      // The name is looked up in the lookup root's class before anything is written. If that class
      // has no such method, the property is skipped whole and no name is left without a value.
      std::string Name = MethodName(FLookupRoot != nullptr ? FLookupRoot->ClassType() : nullptr, M.Code);
      if (!Name.empty()) {
        WritePropName(PropInfo->Name);
        WriteIdent(Name);
      }
      break;
    }
    default:
      break;
  }
}

void TWriter::WriteObjectProp(TPersistent* Instance, PPropInfo PropInfo) {
  TObject* Obj = PropInfo->GetObject(Instance);
  TPersistent* Anc = FAncestor != nullptr && FAncestor->InheritsFrom(PropInfo->Owner) ? FAncestor : nullptr;
  TObject* AncObj = Anc != nullptr ? PropInfo->GetObject(Anc) : nullptr;
  if (Obj == nullptr) {
    // An explicit nil is needed only where the ancestor has an object; otherwise null is what the
    // reader starts from.
    if (AncObj != nullptr && PropInfo->HasSetter) {
      WritePropName(PropInfo->Name);
      WriteValue(vaNil);
    }
    return;
  }
  // Ordinary components are written as references. This test has to come before the TPersistent
  // branch, which would also accept them and write out their contents.
  if (auto* Component = dynamic_cast<TComponent*>(Obj); Component != nullptr && !IsSubComponent(Obj)) {
    if (!PropInfo->HasSetter) {
      return;
    }
    std::string Name = ComponentReference(Component);
    auto* AncComponent = dynamic_cast<TComponent*>(AncObj);
    // Only the names are compared with the ancestor's reference, because the two components belong
    // to different trees and their addresses always differ.
    if (Name.empty() || (AncComponent != nullptr && SameText(AncComponent->Name(), Component->Name()))) {
      return;
    }
    WritePropName(PropInfo->Name);
    WriteIdent(Name);
    return;
  }
  if (auto* Collection = dynamic_cast<TCollection*>(Obj)) {
    // Collections are compared as a whole through their written form. One changed item causes the
    // full collection to be written, not just that item.
    if (auto* AncCollection = dynamic_cast<TCollection*>(AncObj);
        AncCollection != nullptr &&
        CollectionBytes(Collection) == CollectionBytes(AncCollection)) {
      return;
    }
    WritePropName(PropInfo->Name);
    WriteCollection(Collection);
    return;
  }
  if (auto* Nested = dynamic_cast<TPersistent*>(Obj)) {
    const std::string OldPath = FPropPath;
    TPersistent* OldAncestor = FAncestor;
    const TScopeGuard Restore([this, &OldPath, OldAncestor] {
      FPropPath = OldPath;
      FAncestor = OldAncestor;
    });
    FPropPath = OldPath + PropInfo->Name + ".";
    // The nested object is compared with the ancestor's object in the same property. If the
    // ancestor has none, this becomes null and the declared defaults apply.
    FAncestor = dynamic_cast<TPersistent*>(AncObj);
    WriteProperties(Nested);
  }
}

// Writes into a string with a second writer that has the same roots, so references to components
// get the same text. Write passes bytes straight to the stream, so the result is complete without
// a flush.
std::string TWriter::CollectionBytes(TCollection* Collection) const {
  TStringStream Out;
  TWriter W(&Out);
  W.FRoot = FRoot;
  W.FLookupRoot = FLookupRoot;
  W.WriteCollection(Collection);
  return Out.DataString();
}

void TWriter::WriteCollection(TCollection* Value) {
  WriteValue(vaCollection);
  if (Value != nullptr) {
    const std::string OldPath = FPropPath;
    TPersistent* OldAncestor = FAncestor;
    const TScopeGuard Restore([this, &OldPath, OldAncestor] {
      FPropPath = OldPath;
      FAncestor = OldAncestor;
    });
    // Names inside an item are relative to the item, so the outer path must not be put before
    // them. Items have no counterpart in the ancestor and are compared with their declared
    // defaults.
    FPropPath.clear();
    FAncestor = nullptr;
    for (Integer I = 0; I < Value->Count(); ++I) {
      WriteListBegin();
      WriteProperties(Value->Items(I));
      WriteListEnd();
    }
  }
  // Ends the list of items; a null collection is just the tag and this marker.
  WriteListEnd();
}

// ---- components ----

void TWriter::WriteData(TComponent* Instance) {
  TFilerFlags Flags;
  if (FAncestor != nullptr) {
    Flags.Include(ffInherited);
  }
  if (Instance->ComponentState().Contains(csInline)) {
    Flags.Include(ffInline);
  }
  // ffChildPos is never set here, so the position passed is not written.
  WritePrefix(Flags, 0);
  WriteStr(Instance->ClassName());
  WriteStr(Instance->Name());
  WriteProperties(Instance);
  // Ends the properties. The second end marker below closes the children and is written even when
  // they are left out, so a component always has both lists.
  WriteListEnd();
  if (!FIgnoreChildren) {
    // Children are matched against this component's counterpart, not against the list this
    // component was found in. That outer list is put back afterwards for its remaining siblings.
    std::vector<TComponent*> OldChildren = std::move(FAncestorChildren);
    const bool OldHas = FHasAncestorChildren;
    TComponent* OldLookupRoot = FLookupRoot;
    const TScopeGuard Restore([this, &OldChildren, OldHas, OldLookupRoot] {
      FAncestorChildren = std::move(OldChildren);
      FHasAncestorChildren = OldHas;
      FLookupRoot = OldLookupRoot;
    });
    FAncestorChildren.clear();
    // Set even when the list stays empty: a child without a counterpart must get a null ancestor
    // and not inherit its parent's.
    FHasAncestorChildren = true;
    if (auto* AncComponent = dynamic_cast<TComponent*>(FAncestor)) {
      AncComponent->GetChildren([this](TComponent* C) { FAncestorChildren.push_back(C); },
                                FRootAncestor != nullptr ? FRootAncestor : AncComponent);
    }
    if (Instance->ComponentState().Contains(csInline)) {
      // Changed only after the component's own properties were written, so those still refer to
      // names in the outer root, while the children refer to names inside this component.
      FLookupRoot = Instance;
    }
    Instance->GetChildren([this](TComponent* C) { WriteComponent(C); }, FRoot);
  }
  WriteListEnd();
}

void TWriter::WriteComponent(TComponent* Component) {
  TPersistent* OldAncestor = FAncestor;
  // False only for the root, which keeps the ancestor that WriteDescendent gave it. Below the root
  // the counterpart is looked up by name, and a component not found there is written as new.
  if (FHasAncestorChildren) {
    FAncestor = nullptr;
    for (TComponent* C : FAncestorChildren) {
      if (SameText(C->Name(), Component->Name())) {
        FAncestor = C;
        break;
      }
    }
  }
  Component->FComponentState.Include(csWriting);
  // Clears csWriting and restores the ancestor even if WriteState raises, so the component is not
  // left marked as being written.
  const TScopeGuard Written([this, Component, OldAncestor] {
    Component->FComponentState.Exclude(csWriting);
    FAncestor = OldAncestor;
  });
  Component->WriteState(this);
}

void TWriter::WriteDescendent(TComponent* Root, TComponent* AAncestor) {
  FRootAncestor = AAncestor;
  FAncestor = AAncestor;
  FRoot = Root;
  FLookupRoot = Root;
  // Must be reset for each run; otherwise the root would be looked up in a list of children and
  // lose its ancestor.
  FHasAncestorChildren = false;
  WriteSignature();
  WriteComponent(Root);
}

void TWriter::WriteRootComponent(TComponent* Root) {
  // Without an ancestor, properties are compared with their declared defaults only and no
  // component is marked as inherited.
  WriteDescendent(Root, nullptr);
}
