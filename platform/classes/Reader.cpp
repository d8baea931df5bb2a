// TReader: reading the binary component form, with reference fix-ups and the loading bracket.
#include "platform/classes/Classes.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FilerSupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <cstring>
#include <mutex>

using namespace ZubFiler;

// ---- TReader ----

Z_IMPLEMENT_CLASS(TReader, TFiler)

TReader::TReader(TStream* Stream, Integer BufSize) : TFiler(Stream, BufSize) {}

TReader::~TReader() = default;

// Sets or clears csFixups, the mark of a root that still has references waiting in the pending
// list.
void TReader::MarkFixups(TComponent* Root, bool Pending) {
  if (Pending) {
    Root->FComponentState.Include(csFixups);
  } else {
    Root->FComponentState.Exclude(csFixups);
  }
}

void TReader::Read(void* Buf, LongInt Count) {
  FStream->ReadBuffer(Buf, Count);
}

void TReader::Expect(Integer Count) {
  // Comparing with the bytes left avoids adding Count to the position, which could overflow. At
  // position 90 of 100, a Count of 11 fails because only 10 remain. Callers check a stored length
  // here before they allocate memory for it.
  if (Count < 0 || FStream->Size() - FStream->Position() < Count) {
    throw EReadError(RtlConsts::SReadError);
  }
}

namespace {
// Builds a little-endian value byte by byte, so the result does not depend on the host's byte
// order. The work is done unsigned and cast at the end: FE FF read as a 16-bit integer gives
// 0xFFFE, which becomes -2.
template <class T> T ReadRaw(TReader* R) {
  Byte B[sizeof(T)];
  R->Read(B, sizeof(T));
  std::make_unsigned_t<T> V = 0;
  for (std::size_t I = 0; I < sizeof(T); ++I) {
    V |= static_cast<std::make_unsigned_t<T>>(static_cast<std::make_unsigned_t<T>>(B[I]) << (8 * I));
  }
  return static_cast<T>(V);
}
}  // namespace

TValueType TReader::ReadValue() {
  Byte B = 0;
  Read(&B, 1);
  return static_cast<TValueType>(B);
}

TValueType TReader::NextValue() {
  TValueType V = ReadValue();
  // Stepping back one byte makes this a peek, so the stream must be able to seek. Callers rely on
  // the tag still being there for the method that reads the value.
  FStream->Seek(-1, soFromCurrent);
  return V;
}

void TReader::PropValueError() {
  throw EReadError(RtlConsts::SInvalidPropertyValue);
}

void TReader::PropertyError(const std::string& Name) {
  // The value is skipped before raising, so the stream stands at the next property and not inside
  // the unknown one.
  SkipValue();
  throw EReadError(Format(RtlConsts::SUnknownProperty, {Name}));
}

void TReader::CheckValue(TValueType Value) {
  if (ReadValue() != Value) {
    // The tag is put back before the error, so the position is again at the start of the value
    // that did not fit.
    FStream->Seek(-1, soFromCurrent);
    PropValueError();
  }
}

bool TReader::EndOfList() { return NextValue() == vaNull; }
void TReader::ReadListBegin() { CheckValue(vaList); }
void TReader::ReadListEnd() { CheckValue(vaNull); }

void TReader::ReadSignature() {
  char Sig[4] = {};
  // A stream too short for a signature is reported as an invalid image, not as a plain read error.
  if (FStream->Size() - FStream->Position() < 4) {
    throw EReadError(RtlConsts::SInvalidImage);
  }
  Read(Sig, 4);
  if (std::memcmp(Sig, FilerSignature, 4) != 0) {
    throw EReadError(RtlConsts::SInvalidImage);
  }
}

void TReader::ReadPrefix(TFilerFlags& Flags, Integer& AChildPos) {
  Flags.Clear();
  // A byte with its high half all ones is a prefix whose low half holds the flags: 0xF2 gives mask
  // 2. Any other byte is left unread, since it is the length byte of the class name that the
  // callers read next. AChildPos is changed only when ffChildPos is set.
  if ((static_cast<Byte>(NextValue()) & 0xF0) == 0xF0) {
    Byte Prefix = static_cast<Byte>(ReadValue());
    Flags = TFilerFlags::FromMask(Prefix & 0x0F);
    if (Flags.Contains(ffChildPos)) {
      AChildPos = ReadInteger();
    }
  }
}

// Accepts the three narrower integer tags and widens each with its sign, so a value stored in one
// byte still reads back correctly. vaInt64 is refused here; ReadInt64 takes it.
Integer TReader::ReadInteger() {
  switch (ReadValue()) {
    case vaInt8:
      return ReadRaw<std::int8_t>(this);
    case vaInt16:
      return ReadRaw<std::int16_t>(this);
    case vaInt32:
      return ReadRaw<std::int32_t>(this);
    default:
      FStream->Seek(-1, soFromCurrent);
      PropValueError();
  }
}

Int64 TReader::ReadInt64() {
  if (NextValue() == vaInt64) {
    ReadValue();
    return ReadRaw<Int64>(this);
  }
  return ReadInteger();
}

bool TReader::ReadBoolean() {
  TValueType V = ReadValue();
  if (V != vaTrue && V != vaFalse) {
    FStream->Seek(-1, soFromCurrent);
    PropValueError();
  }
  return V == vaTrue;
}

char TReader::ReadChar() {
  std::string S = ReadString();
  // The check is on the size after any conversion in ReadString, so a wide string works too if it
  // comes out as a single byte.
  if (S.size() != 1) {
    PropValueError();
  }
  return S[0];
}

Extended TReader::ReadFloat() {
  // The tag is only peeked at, because the last two cases pass it on to integer readers that
  // consume it themselves. Integer values are therefore valid for a float property, and an
  // unsuitable tag raises the error inside ReadInteger.
  switch (NextValue()) {
    case vaExtended: {
      ReadValue();
      Byte B[10];
      Read(B, 10);
      return Extended80ToDouble(B);
    }
    case vaSingle: {
      ReadValue();
      std::uint32_t Bits = ReadRaw<std::uint32_t>(this);
      float F = 0;
      // Copies the bit pattern unchanged; a cast would convert the integer's numeric value
      // instead.
      std::memcpy(&F, &Bits, sizeof F);
      return F;
    }
    case vaCurrency:
      ReadValue();
      // Currency is stored as an integer count of ten-thousandths, so 12345 becomes 1.2345.
      return static_cast<Extended>(ReadRaw<Int64>(this)) / 10000.0;
    case vaDate: {
      ReadValue();
      UInt64 Bits = ReadRaw<UInt64>(this);
      double D = 0;
      std::memcpy(&D, &Bits, sizeof D);
      return D;
    }
    case vaInt64:
      return static_cast<Extended>(ReadInt64());
    default:
      return ReadInteger();
  }
}

float TReader::ReadSingle() { return static_cast<float>(ReadFloat()); }
Currency TReader::ReadCurrency() { return ReadFloat(); }
TDateTime TReader::ReadDate() { return ReadFloat(); }

std::string TReader::ReadStr() {
  // Short strings carry a one-byte length and no tag here, which limits them to 255 bytes. Class
  // names, component names and property paths are read this way.
  Byte Len = 0;
  Read(&Len, 1);
  std::string S(Len, '\0');
  if (Len > 0) {
    Read(S.data(), Len);
  }
  return S;
}

std::string TReader::ReadString() {
  switch (ReadValue()) {
    case vaString:
      return ReadStr();
    case vaLString: {
      Integer Len = ReadRaw<Integer>(this);
      // Checked before the string is allocated, so a damaged length raises an error and does not
      // claim a huge block.
      Expect(Len);
      std::string S(static_cast<std::size_t>(Len), '\0');
      if (Len > 0) {
        Read(S.data(), Len);
      }
      return S;
    }
    case vaWString: {
      Integer Len = ReadRaw<Integer>(this);
      // Len counts 16-bit units, not bytes. The limit keeps Len * 2 at or below 2^30, so the
      // product fits in an Integer.
      if (Len < 0 || Len > (1 << 29)) {
        throw EReadError(RtlConsts::SReadError);
      }
      Expect(Len * 2);
      std::string Utf8;
      for (Integer I = 0; I < Len; ++I) {
        unsigned C = ReadRaw<std::uint16_t>(this);
        if (C >= 0xD800 && C < 0xDC00 && I + 1 < Len) {
          unsigned Low = ReadRaw<std::uint16_t>(this);
          ++I;
          C = 0x10000 + ((C - 0xD800) << 10) + (Low - 0xDC00);
        }
        // Encodes one code point as UTF-8, in one to four bytes. For example, 0x20AC takes the
        // three-byte branch and gives E2 82 AC.
        if (C < 0x80) {
          Utf8 += static_cast<char>(C);
        } else if (C < 0x800) {
          Utf8 += static_cast<char>(0xC0 | (C >> 6));
          Utf8 += static_cast<char>(0x80 | (C & 0x3F));
        } else if (C < 0x10000) {
          Utf8 += static_cast<char>(0xE0 | (C >> 12));
          Utf8 += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
          Utf8 += static_cast<char>(0x80 | (C & 0x3F));
        } else {
          Utf8 += static_cast<char>(0xF0 | (C >> 18));
          Utf8 += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
          Utf8 += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
          Utf8 += static_cast<char>(0x80 | (C & 0x3F));
        }
      }
      return Utf8ToAnsi(Utf8);
    }
    default:
      FStream->Seek(-1, soFromCurrent);
      PropValueError();
  }
}

std::string TReader::ReadIdent() {
  // Some identifiers are stored as a bare tag without text. They are turned back into their names
  // so that callers such as the enumeration case of ReadPropValue can look up every identifier by
  // text.
  switch (ReadValue()) {
    case vaIdent:
      return ReadStr();
    case vaFalse:
      return "False";
    case vaTrue:
      return "True";
    case vaNil:
      return "nil";
    case vaNull:
      return "Null";
    default:
      FStream->Seek(-1, soFromCurrent);
      PropValueError();
  }
}

Int64 TReader::ReadSet(PTypeInfo SetType) {
  CheckValue(vaSet);
  UInt64 Result = 0;
  for (;;) {
    std::string Name = ReadStr();
    // A set is a run of short strings closed by an empty one.
    if (Name.empty()) {
      break;
    }
    int V = GetEnumValue(SetType != nullptr ? SetType->CompType : nullptr, Name);
    // The result has one bit per element, so only ordinals 0 to 63 fit. Elements with ordinals 0
    // and 3 give 1 | 8 = 9, and a repeated name changes nothing.
    if (V < 0 || V >= 64) {
      PropValueError();
    }
    Result |= UInt64(1) << V;
  }
  return static_cast<Int64>(Result);
}

Variant TReader::ReadVariant() {
  // Peeks only, so that each case can hand the whole value, tag included, to its own reader. The
  // two cases without a payload consume the tag themselves.
  switch (NextValue()) {
    case vaNil:
      ReadValue();
      return Unassigned();
    case vaNull:
      ReadValue();
      return Null();
    case vaInt8:
    case vaInt16:
    case vaInt32:
      return Variant(ReadInteger());
    case vaInt64:
      return Variant(static_cast<long long>(ReadInt64()));
    case vaExtended:
      return Variant(ReadFloat());
    case vaSingle:
      return Variant(ReadSingle());
    case vaCurrency:
      return Variant::FromCurrency(ReadCurrency());
    case vaDate:
      return Variant::FromDateTime(ReadDate());
    case vaFalse:
    case vaTrue:
      return Variant(ReadBoolean());
    case vaString:
    case vaLString:
    case vaWString:
      return Variant(ReadString());
    default:
      PropValueError();
  }
}

void TReader::SkipValue() {
  // Lists and collections make this method call itself, so the depth is limited; deeply nested
  // data raises an error before it can exhaust the stack.
  const ZubFiler::TNestingLevel Nesting;
  if (Nesting.TooDeep()) {
    throw EReadError(ZubFiler::SNestingTooDeep);
  }
  auto Skip = [this](Int64 N) {
    Expect(static_cast<Integer>(N));
    FStream->Seek(N, soFromCurrent);
  };
  switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
      break;
    case vaList:
      while (!EndOfList()) {
        SkipValue();
      }
      ReadListEnd();
      break;
    case vaInt8:
      Skip(1);
      break;
    case vaInt16:
      Skip(2);
      break;
    case vaInt32:
    case vaSingle:
      Skip(4);
      break;
    case vaInt64:
    case vaCurrency:
    case vaDate:
      Skip(8);
      break;
    case vaExtended:
      Skip(10);
      break;
    case vaString:
    case vaIdent:
      ReadStr();
      break;
    case vaLString:
    case vaBinary:
      // Both kinds hold a 32-bit byte count followed by that many bytes.
      Skip(ReadRaw<Integer>(this));
      break;
    case vaWString:
      Skip(static_cast<Int64>(ReadRaw<Integer>(this)) * 2);
      break;
    case vaSet:
      // The loop body is empty because ReadStr itself moves the stream; the empty name that ends
      // the set is consumed too.
      while (!ReadStr().empty()) {
      }
      break;
    case vaCollection:
      // Follows the layout that ReadCollection reads: an optional order index, then a list of
      // property names and values for each item. A change to one of the two must be made in the
      // other.
      while (!EndOfList()) {
        if (NextValue() == vaInt8 || NextValue() == vaInt16 || NextValue() == vaInt32) {
          SkipValue();
        }
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
    default:
      FStream->Seek(-1, soFromCurrent);
      PropValueError();
  }
}

// ---- custom properties ----

void TReader::DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) {
  (void)WriteData, (void)HasData;
  // Reached from DefinePropertiesOf in ReadPropPath, with FPropName holding the name looked for.
  // Clearing it tells ReadPropPath that the property was taken, and it happens before ReadData
  // because that call may read further properties.
  if (!FPropName.empty() && ReadData && SameText(Name, FPropName)) {
    FPropName.clear();
    ReadData(this);
  }
}

void TReader::DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                                   bool HasData) {
  (void)WriteData, (void)HasData;
  if (FPropName.empty() || !ReadData || !SameText(Name, FPropName)) {
    return;
  }
  FPropName.clear();
  CheckValue(vaBinary);
  Integer Size = ReadRaw<Integer>(this);
  Expect(Size);
  // The callback gets its own copy of the data. It cannot read past the end of its block, and the
  // main stream stands after the block however much the callback uses.
  TMemoryStream Data;
  Data.SetSize(Size);
  if (Size > 0) {
    Read(Data.Memory(), Size);
  }
  Data.SetPosition(0);
  ReadData(&Data);
}

// ---- properties ----

void TReader::ReadProperty(TPersistent* AInstance) {
  std::string Path = ReadStr();
  // Kept because a failure can leave the stream anywhere inside the value; recovery needs a known
  // place to start skipping from.
  const Int64 ValueStart = FStream->Position();
  try {
    ReadPropPath(AInstance, Path);
  } catch (const Exception& E) {
    // A failed read may leave a name behind, which a later DefineProperty call could mistake for
    // its own.
    FPropName.clear();
    std::string Name = AInstance->ClassName();
    if (auto* C = dynamic_cast<TComponent*>(AInstance); C != nullptr && !C->Name().empty()) {
      Name = C->Name();
    }
    std::string Message = Format(RtlConsts::SPropertyException, {Name, ".", Path, E.Message()});
    if (Error(Message)) {
      // Handled: go on after this property's value.
      FStream->SetPosition(ValueStart);
      SkipValue();
      return;
    }
    throw EReadError(Message);
  }
}

// Walks a dotted path from object to object and reads the value into the last one. For
// "Font.Size", Font must be a class property holding a TPersistent, and Size is then looked up on
// that object. Published properties come first, then those declared through DefineProperties.
void TReader::ReadPropPath(TPersistent* Instance, const std::string& Path) {
  std::size_t Pos = 0;
  for (;;) {
    std::string Part = SplitFirst(Path, Pos);
    if (Pos > Path.size()) {
      FPropName = Part;
      break;
    }
    PPropInfo Info = GetPropInfo(Instance, Part);
    TObject* Obj = Info != nullptr && Info->PropType->Kind == tkClass ? Info->GetObject(Instance) : nullptr;
    auto* Next = dynamic_cast<TPersistent*>(Obj);
    if (Next == nullptr) {
      PropertyError(Part);
    }
    Instance = Next;
  }
  if (PPropInfo Info = GetPropInfo(Instance, FPropName); Info != nullptr) {
    // Cleared before the value is read, since a collection value comes back through ReadProperty
    // and uses the same field.
    FPropName.clear();
    if (AcceptProperty(Instance, Info)) {
      ReadPropValue(Instance, Info);
    } else {
      SkipValue();
    }
    return;
  }
  DefinePropertiesOf(Instance);
  // A name that is still set means no DefineProperty call claimed it, so the property is unknown.
  if (!FPropName.empty()) {
    std::string Name = FPropName;
    FPropName.clear();
    PropertyError(Name);
  }
}

// Hook for descendants: returning false makes ReadPropPath skip the value and leave the property
// as it was.
bool TReader::AcceptProperty(TPersistent* Instance, PPropInfo PropInfo) {
  (void)Instance;
  (void)PropInfo;
  return true;
}

void TReader::ReadPropValue(TPersistent* Instance, PPropInfo PropInfo) {
  PTypeInfo Type = PropInfo->PropType;
  switch (Type->Kind) {
    case tkInteger:
      if (NextValue() == vaIdent) {
        std::string Ident = ReadIdent();
        // Integer types can have named constants; the converter found for the type turns the name
        // into its number.
        TIdentToInt ToInt = FindIdentToInt(Type);
        int Value = 0;
        if (ToInt == nullptr || !ToInt(Ident, Value)) {
          PropValueError();
        }
        PropInfo->SetOrd(Instance, Value);
      } else {
        PropInfo->SetOrd(Instance, ReadInteger());
      }
      break;
    case tkChar:
      // The cast through unsigned char keeps the ordinal between 0 and 255: where char is signed,
      // byte 0xE9 would otherwise arrive as -23 and not 233.
      PropInfo->SetOrd(Instance, static_cast<unsigned char>(ReadChar()));
      break;
    case tkEnumeration: {
      int Value = GetEnumValue(Type, ReadIdent());
      if (Value < 0) {
        PropValueError();
      }
      PropInfo->SetOrd(Instance, Value);
      break;
    }
    case tkInt64:
      PropInfo->SetOrd(Instance, ReadInt64());
      break;
    case tkSet:
      PropInfo->SetOrd(Instance, ReadSet(Type));
      break;
    case tkFloat:
      PropInfo->SetFloat(Instance, ReadFloat());
      break;
    case tkString:
    case tkLString:
    case tkWString:
      PropInfo->SetStr(Instance, ReadString());
      break;
    case tkVariant:
      PropInfo->SetVariant(Instance, ReadVariant());
      break;
    case tkMethod:
      if (NextValue() == vaNil) {
        ReadValue();
        PropInfo->SetMethod(Instance, TMethod{});
      } else {
        std::string Name = ReadIdent();
        const TMethodEntry* Code = FindMethod(FRoot, Name);
        // The handler is bound to the root being read, whichever nested object owns the property.
        PropInfo->SetMethod(Instance, TMethod{Code, FRoot});
      }
      break;
    case tkClass:
      switch (NextValue()) {
        case vaNil:
          ReadValue();
          PropInfo->SetObject(Instance, nullptr);
          break;
        case vaCollection: {
          ReadValue();
          // A collection is filled in place, so the instance must already have created it; a null
          // property value is an error here.
          auto* Collection = dynamic_cast<TCollection*>(PropInfo->GetObject(Instance));
          if (Collection == nullptr) {
            PropValueError();
          }
          ReadCollection(Collection);
          break;
        }
        default: {
          std::string Name = ReadIdent();
          if (!PropInfo->HasSetter) {
            PropValueError();
          }
          ReferenceName(Name);
          // The component referred to may come later in the stream, so only its name is recorded.
          // DoFixupReferences sets the property once the outermost read is done.
          FFixups.push_back(std::make_unique<TFixup>(TFixup{Instance, PropInfo, FRoot, Name}));
          break;
        }
      }
      break;
    default:
      PropValueError();
  }
}

void TReader::ReadCollection(TCollection* Collection) {
  const ZubFiler::TNestingLevel Nesting;
  if (Nesting.TooDeep()) {
    throw EReadError(ZubFiler::SNestingTooDeep);
  }
  // Holds back the collection's change reports while items are added and filled.
  const TUpdateGuard Update(*Collection);
  // Stored items replace the existing ones, but an empty stored list leaves the collection's
  // present items alone.
  if (!EndOfList()) {
    Collection->Clear();
  }
  while (!EndOfList()) {
    TValueType Next = NextValue();
    if (Next == vaInt8 || Next == vaInt16 || Next == vaInt32) {
      ReadInteger();  // the item's order index is not needed
    }
    TCollectionItem* Item = Collection->Add();
    ReadListBegin();
    while (!EndOfList()) {
      ReadProperty(Item);
    }
    ReadListEnd();
  }
  ReadListEnd();
}

// ---- components ----

bool TReader::Error(const std::string& Message) {
  // Without a handler, or with one that leaves this false, ReadProperty raises the error.
  bool Handled = false;
  if (OnError) {
    OnError(this, Message, Handled);
  }
  return Handled;
}

const TMethodEntry* TReader::FindMethod(TComponent* ARoot, const std::string& MethodName) {
  const TMethodEntry* Result = ARoot != nullptr ? MethodAddress(ARoot->ClassType(), MethodName) : nullptr;
  bool IsError = Result == nullptr;
  if (OnFindMethod) {
    // The handler is called even when the method was found, so it can replace the result. To
    // accept a name that was not found it must both supply a method and clear IsError.
    OnFindMethod(this, MethodName, Result, IsError);
  }
  if (IsError || Result == nullptr) {
    PropValueError();
  }
  return Result;
}

void TReader::SetName(TComponent* Component, std::string& Name) {
  if (OnSetName) {
    OnSetName(this, Component, Name);
  }
  // Name is passed by reference, so the component gets whatever the handler left in it.
  Component->SetName(Name);
}

void TReader::ReferenceName(std::string& Name) {
  if (OnReferenceName) {
    OnReferenceName(this, Name);
  }
}

namespace {

// True when freeing Container frees C as well: C is owned by it or held by it as a child, at any depth.
bool GoesWith(TComponent* C, TComponent* Container) {
  // Climbs the owners and branches off to a parent that differs from the owner. A label owned by
  // the form but placed on a panel goes with the panel through its parent. The step limit ends the
  // walk if the owners form a loop.
  for (int Depth = 0; C != nullptr && Depth < 1000; ++Depth) {
    if (C == Container) {
      return true;
    }
    TComponent* Parent = C->GetParentComponent();
    if (Parent != nullptr && Parent != C->Owner() && GoesWith(Parent, Container)) {
      return true;
    }
    C = C->Owner();
  }
  return false;
}

}  // namespace

TComponentClass TReader::FindComponentClass(const std::string& ClassName) {
  // The root's class is asked first, then the lookup root's, so names are resolved in the context
  // of the form or inline component. The handler sees that result and may replace it, and the
  // general class registry is used only if the class is still unknown.
  TClass Result = FRoot != nullptr ? GetFieldClass(FRoot->ClassType(), ClassName) : nullptr;
  if (Result == nullptr && FLookupRoot != nullptr && FLookupRoot != FRoot) {
    Result = GetFieldClass(FLookupRoot->ClassType(), ClassName);
  }
  if (OnFindComponentClass) {
    OnFindComponentClass(this, ClassName, Result);
  }
  if (Result == nullptr) {
    Result = FindClass(ClassName);
  }
  if (!Result->InheritsFrom(TComponent::StaticClass())) {
    throw EClassNotFound(Format(RtlConsts::SClassNotFound, {ClassName}));
  }
  return Result;
}

TComponent* TReader::CreateChild(const std::string& ClassName, const std::string& Name, TFilerFlags Flags) {
  TComponentClass Class = FindComponentClass(ClassName);
  TComponent* Result = nullptr;
  if (Flags.Contains(ffInherited)) {
    // An inherited component must exist already, so it is looked up by name and not created. One
    // of an unsuitable class counts as missing, which gives OnAncestorNotFound the chance to
    // supply another.
    Result = FOwner != nullptr ? FOwner->FindComponent(Name) : nullptr;
    if (Result != nullptr && !Result->InheritsFrom(Class)) {
      Result = nullptr;
    }
    if (Result == nullptr && OnAncestorNotFound) {
      OnAncestorNotFound(this, Name, Class, Result);
    }
    if (Result == nullptr) {
      throw EReadError(Format(RtlConsts::SAncestorNotFound, {Name}));
    }
    return Result;
  }
  if (OnCreateComponent) {
    OnCreateComponent(this, Class, Result);
  }
  if (Result == nullptr) {
    TObject* Obj = Class->NewInstance(FOwner);
    Result = dynamic_cast<TComponent*>(Obj);
    if (Result == nullptr) {
      // The object is not a component and nothing else refers to it yet, so it is freed here
      // before raising.
      delete Obj;
      throw EReadError(Format(RtlConsts::SClassNotFound, {ClassName}));
    }
  }
  return Result;
}

TComponent* TReader::ReadComponent(TComponent* Component) {
  const ZubFiler::TNestingLevel Nesting;
  if (Nesting.TooDeep()) {
    throw EReadError(ZubFiler::SNestingTooDeep);
  }
  TFilerFlags Flags;
  Integer ChildPos = 0;
  ReadPrefix(Flags, ChildPos);
  std::string ClassName = ReadStr();
  std::string Name = ReadStr();
  TComponent* Result = Component;
  bool Created = false;
  if (Result == nullptr) {
    Result = CreateChild(ClassName, Name, Flags);
    // Records whether this call made the component. The clean-up below may delete only what was
    // created here, not an inherited component or one passed in.
    Created = !Flags.Contains(ffInherited);
  }
  TComponent* OldLookupRoot = FLookupRoot;
  try {
    Result->FComponentState.Include(csLoading);
    // An inherited component may be listed already, and a second entry would make CallLoaded call
    // Loaded twice.
    if (std::find(FLoaded.begin(), FLoaded.end(), Result) == FLoaded.end()) {
      FLoaded.push_back(Result);
    }
    // An inherited component keeps the name it was found by, so only others are named and stored
    // in their owner's field.
    if (!Flags.Contains(ffInherited)) {
      SetName(Result, Name);
      if (TComponent* Owner = Result->Owner(); Owner != nullptr && !Name.empty()) {
        // Looks the field up by the component's actual name, since OnSetName may have changed the
        // one from the stream.
        if (const TFieldEntry* Field = FieldAddress(Owner->ClassType(), Result->Name())) {
          Field->Set(Owner, Result);
        }
      }
    }
    if (Flags.Contains(ffInline)) {
      Result->SetInline(true);
      // While an inline component is read, it is the second place FindComponentClass looks. The
      // old lookup root is put back on success and on failure.
      FLookupRoot = Result;
    }
    Result->FComponentState.Include(csReading);
    Result->ReadState(this);
    Result->FComponentState.Exclude(csReading);
    FLookupRoot = OldLookupRoot;
    if (Flags.Contains(ffChildPos) && FParent != nullptr) {
      FParent->SetChildOrder(Result, ChildPos);
    }
  } catch (...) {
    FLookupRoot = OldLookupRoot;
    std::erase(FLoaded, Result);
    if (Created) {
      // Freeing the new component frees what it owns and the controls it holds too, some of them read already
      // (a label before the failing child): none of them may stay listed for the callers' clean-up.
      std::erase_if(FLoaded, [Result](TComponent* C) { return GoesWith(C, Result); });
      if (TComponent* Owner = Result->Owner()) {
        if (const TFieldEntry* Field = FieldAddress(Owner->ClassType(), Result->Name());
            Field != nullptr && Field->Get(Owner) == Result) {
          // The owner's field is emptied only if it still points at this component, so that it
          // does not dangle after the delete.
          Field->Set(Owner, nullptr);
        }
      }
      delete Result;
    } else {
      Result->FComponentState.Exclude(csReading);
    }
    throw;
  }
  return Result;
}

// Reads two lists in a fixed order: the instance's properties, then its child components. Children
// come back here for their own data, so the method is re-entrant.
void TReader::ReadData(TComponent* Instance) {
  // True only for the outermost call. ReadComponents sets FTopLevel beforehand, so there every
  // call counts as nested and the references wait until all components are read.
  const bool TopLevel = !FTopLevel;
  FTopLevel = true;
  {
    // A failed read of the outermost component drops the references it left to fix.
    TScopeGuard Abandon([this, TopLevel] {
      if (TopLevel) {
        FTopLevel = false;
        FFixups.clear();
      }
    });
    while (!EndOfList()) {
      ReadProperty(Instance);
    }
    ReadListEnd();
    {
      // Nested reads change the parent and owner for their own children. The guard restores both
      // even on an exception, so the next sibling is created under the right ones.
      const TScopeGuard Restore([this, OldParent = FParent, OldOwner = FOwner] {
        FParent = OldParent;
        FOwner = OldOwner;
      });
      FParent = Instance->GetChildParent();
      FOwner = Instance->GetChildOwner();
      // An instance that names no owner for its children leaves them to the root.
      if (FOwner == nullptr) {
        FOwner = FRoot;
      }
      while (!EndOfList()) {
        ReadComponent(nullptr);
      }
      ReadListEnd();
    }
    Abandon.Release();
  }
  if (TopLevel) {
    FTopLevel = false;
    // All components are in place now, so references to ones that came later in the stream can be
    // found.
    DoFixupReferences();
  }
}

void TReader::DoFixupReferences() {
  // The list is taken over first, so a property setter that makes this reader record new
  // references does not change the vector being walked.
  std::vector<std::unique_ptr<TFixup>> Fixups = std::move(FFixups);
  FFixups.clear();
  TGlobals& G = Globals();
  std::lock_guard<std::recursive_mutex> Guard(G.Lock);
  for (auto& F : Fixups) {
    TComponent* Target = FindNestedComponent(F->Root, F->Name);
    if (Target != nullptr) {
      F->PropInfo->SetObject(F->Instance, Target);
    } else {
      // A root not loaded yet: GlobalFixupReferences resolves it later.
      TComponent* Root = F->Root;
      // F is empty after the move, which is why Root was copied out first.
      PendingFixups().push_back(std::move(F));
      if (Root != nullptr) {
        MarkFixups(Root, true);
        UpdateWatch(Root);
      }
    }
  }
}

void TReader::CallLoaded() {
  // Takes the list away before calling out, so a Loaded method that uses this reader again does
  // not disturb the loop.
  std::vector<TComponent*> List = std::move(FLoaded);
  FLoaded.clear();
  if (!LoadingStack().empty()) {
    // Inherited layouts read the same components again: each is loaded once.
    auto& Global = LoadingStack().back();
    for (TComponent* C : List) {
      if (std::find(Global.begin(), Global.end(), C) == Global.end()) {
        Global.push_back(C);
      }
    }
    // With an outer loading bracket open, the components are only added to its list and Loaded is
    // not called here.
    return;
  }
  // Components were listed before their children were read, so a parent's Loaded runs before those
  // of its children.
  for (TComponent* C : List) {
    C->Loaded();
  }
}

TComponent* TReader::ReadRootComponent(TComponent* Root) {
  // Outside the try block, because nothing has been created or changed yet if the signature is
  // wrong.
  ReadSignature();
  TComponent* Result = Root;
  bool Created = false;
  try {
    TFilerFlags Flags;
    Integer ChildPos = 0;
    ReadPrefix(Flags, ChildPos);
    std::string ClassName = ReadStr();
    std::string Name = ReadStr();
    if (Result == nullptr) {
      TClass Class = FindClass(ClassName);
      TObject* Obj = Class->NewInstance(nullptr);
      Result = dynamic_cast<TComponent*>(Obj);
      if (Result == nullptr) {
        delete Obj;
        throw EReadError(Format(RtlConsts::SClassNotFound, {ClassName}));
      }
      Created = true;
    }
    Result->FComponentState.Include(csLoading);
    Result->FComponentState.Include(csReading);
    // Renaming applies only outside design mode; while designing, the name from the stream is not
    // set here at all.
    if (!Result->ComponentState().Contains(csDesigning)) {
      // Another root of that name already loaded: take "Name_1", "Name_2"...
      std::string Unique = Name;
      for (int I = 1; !Unique.empty(); ++I) {
        TComponent* Other = FindGlobalComponent(Unique);
        if (Other == nullptr || Other == Result) {
          break;
        }
        // The suffix is added to the original name, not to the last attempt. With "Main" and
        // "Main_1" taken, the result is "Main_2" and not "Main_1_2".
        Unique = Name + "_" + IntToStr(I);
      }
      SetName(Result, Unique);
    }
    // ReadState needs these set: the root is used to find methods and field classes, and it owns
    // children that name no other owner.
    FRoot = Result;
    FLookupRoot = Result;
    FOwner = Result;
    FLoaded.clear();
    FLoaded.push_back(Result);
    Result->ReadState(this);
    Result->FComponentState.Exclude(csReading);
    // The root's own references were handled while its data was read. Pending references,
    // including those of other roots that waited for this one, are tried after Loaded.
    CallLoaded();
    GlobalFixupReferences();
  } catch (...) {
    // What was read stays, but nothing is left marked as loading.
    if (!Created) {
      // Done only for a root passed in, whose components live on. A root created here is deleted
      // below.
      for (TComponent* C : FLoaded) {
        C->FComponentState.Exclude(csLoading);
        C->FComponentState.Exclude(csReading);
      }
    }
    FLoaded.clear();
    RemoveFixupReferences(Result, "");
    // Result is still null if the failure came before an instance existed.
    if (Result != nullptr) {
      Result->FComponentState.Exclude(csReading);
      Result->FComponentState.Exclude(csLoading);
    }
    if (Created) {
      delete Result;
    }
    throw;
  }
  return Result;
}

void TReader::ReadComponents(TComponent* AOwner, TComponent* AParent, TReadComponentsProc Proc) {
  FRoot = AOwner;
  FLookupRoot = AOwner;
  FOwner = AOwner;
  FParent = AParent;
  FLoaded.clear();
  // Makes ReadData treat each component as nested, so references between the components in this
  // list are resolved together at the end.
  FTopLevel = true;
  {
    // A failed read leaves nothing to fix up or to tell that it was loaded.
    TScopeGuard Abandon([this] {
      FTopLevel = false;
      FFixups.clear();
      FLoaded.clear();
    });
    while (!EndOfList()) {
      // Each component in the list carries its own signature, and a null tag in place of the next
      // one ends the list.
      ReadSignature();
      TComponent* C = ReadComponent(nullptr);
      if (Proc) {
        // Proc sees the component before its references to other components are set and before
        // Loaded has run.
        Proc(C);
      }
    }
    ReadListEnd();
    Abandon.Release();
  }
  FTopLevel = false;
  // References are set before Loaded, so a Loaded method can already use those that were found.
  DoFixupReferences();
  CallLoaded();
}
