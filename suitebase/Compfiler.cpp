// The component filer, the stream tests and the property streams.
#include "suitebase/Compfiler.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "suitebase/Compnames.h"
#include "suitebase/Formhelpers.h"
#include "suitebase/Objstreams.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace Dccommon {

// Writes a component tree to a stream as text or as a binary resource, and reads it back without
// losing event handler names that the root does not publish. Loading turns text into binary first,
// then DoLoadFromStream resets the event tables, peeks at the root's names and reads the tree
// through TFilerReader, which notes unbound handlers. SaveToStream uses TFilerWriter to put those
// names back, so the same filer must do both or be given the tables through Assign. The later
// classes present a text property as a stream and as a one-file file system, where written data
// reaches the property only when the stream is destroyed.
bool SaveFormAsText = true;
// Fallback for filers without their own OnReaderError. It gets IgnoreAllErrors by reference and
// can so silence the rest of a load.
TReaderErrorHandler ReaderErrorHandler;
// Called once the root has been read, before the filer reports the component as loaded.
ZEZInitComponentHandler DCInitComponentHandler;

namespace {

// Puts a stream back where it was when the scope ends.
class TKeepPosition {
public:
  explicit TKeepPosition(TStream* S) : FStream(S), FPos(S->Position()) {}
  // Also runs when a probe throws, so the caller's stream position survives a failed read.
  ~TKeepPosition() { FStream->SetPosition(FPos); }
  TKeepPosition(const TKeepPosition&) = delete;
  TKeepPosition& operator=(const TKeepPosition&) = delete;

private:
  TStream* FStream;
  Int64 FPos;
};

// The rest of a stream converted from text to binary, in memory.
std::unique_ptr<TMemoryStream> TextToBinary(TStream* Stream) {
  auto Binary = std::make_unique<TMemoryStream>();
  ObjectTextToBinary(Stream, Binary.get());
  // Rewound so that the caller can read the result from its beginning.
  Binary->SetPosition(0);
  return Binary;
}

// The reader of a filer: handler names the root's class does not publish are noted by the filer and not bound.
class TFilerReader : public TReader {
public:
  TFilerReader(TStream* S, TCompFiler* AFiler) : TReader(S, 4096), Filer(AFiler) {}

protected:
  bool AcceptProperty(TPersistent* Instance, PPropInfo Info) override {
    if (Info->PropType->Kind != tkMethod) {
      return true;
    }
    // Remembered before the value is examined, because deciding about a handler means reading its
    // name.
    const Int64 Pos = Stream()->Position();
    // An event value that is not an identifier has no name to keep and takes the normal route.
    if (NextValue() != vaIdent) {
      return true;
    }
    const std::string Name = ReadIdent();
    // Steps back over the identifier, so the value is still there to be bound or skipped.
    Stream()->SetPosition(Pos);
    // A handler the root publishes is bound normally. Without a root every handler name ends up
    // noted.
    if (Root() && MethodAddress(Root()->ClassType(), Name)) {
      return true;
    }
    Filer->NoteEvent(Instance, Info->Name, Name);
    return false;  // the identifier is skipped
  }

private:
  TCompFiler* Filer;
};

// The writer of a filer: events holding a handler identifier are written under the handler's name.
class TFilerWriter : public TWriter {
public:
  TFilerWriter(TStream* S, const TCompFiler* AFiler) : TWriter(S, 4096), Filer(AFiler) {}

protected:
  void WriteProperty(TPersistent* Instance, PPropInfo Info) override {
    // Null code means nothing is bound to the event. A real binding takes precedence over a noted
    // name.
    if (Info->PropType->Kind == tkMethod && Info->GetMethod(Instance).Code == nullptr) {
      if (const Integer ID = Filer->EventIDOf(Instance, Info->Name); ID != 0) {
        WritePropName(Info->Name);
        WriteIdent(Filer->EventNameByID(ID));
        return;
      }
    }
    TWriter::WriteProperty(Instance, Info);
  }

private:
  const TCompFiler* Filer;
};

// Emits the low byte first whatever the host's byte order: the value 10 in two bytes becomes 0A
// 00. Bytes must not exceed 8, the size of the buffer.
void WriteLE(TStream* S, UInt64 Value, int Bytes) {
  Byte B[8];
  for (int I = 0; I < Bytes; ++I) {
    B[I] = static_cast<Byte>(Value >> (8 * I));
  }
  S->WriteBuffer(B, Bytes);
}

// The component image with the root's class name replaced (the name follows the signature and any prefix).
std::string WithRootClassName(const std::string& Image, const std::string& ClassName) {
  // Starts behind the four signature bytes. A byte with its high half set to F is a prefix;
  // otherwise the class name's length stands here directly.
  std::size_t P = 4;
  if (P < Image.size() && (static_cast<Byte>(Image[P]) & 0xF0) == 0xF0) {
    const Byte Flags = static_cast<Byte>(Image[P]) & 0x0F;
    ++P;
    if (Flags & 0x02) {  // a child position follows as an integer value
      const Byte Tag = static_cast<Byte>(Image[P]);
      // Steps over the tag and its number: tag 2 has one byte and tag 3 two, so tag 3 moves P by 3
      // in all.
      P += 1 + (Tag == 2 ? 1 : Tag == 3 ? 2 : 4);
    }
  }
  if (P >= Image.size()) {
    return Image;
  }
  // The name is stored as a length byte and its characters, hence the cut to 255. With P at 4 and
  // an old name of 6 characters, the untouched remainder starts at 4 + 1 + 6 = 11.
  const std::size_t OldLen = static_cast<Byte>(Image[P]);
  const std::string Name = ClassName.substr(0, 255);
  return Image.substr(0, P) + static_cast<char>(Name.size()) + Name + Image.substr(P + 1 + OldLen);
}

bool SameText(const std::string& A, const std::string& B) { return AnsiCompareText(A, B) == 0; }

bool IsDesigning(TComponent* C) { return C->ComponentState().Contains(csDesigning); }

}  // namespace

// ---- Stream tests ------------------------------------------------------------------------------------------------

bool IsTextStream(TStream* Stream) {
  TKeepPosition Keep(Stream);
  // Nine bytes, the length of the longer keyword; "object" is compared against the first six only.
  char Head[9] = {};
  Stream->ReadBuffer(Head, sizeof Head);
  return std::memcmp(Head, "object", 6) == 0 || std::memcmp(Head, "inherited", 9) == 0;
}

std::string GetClassNameFromStream(TStream* Stream) {
  TKeepPosition Keep(Stream);
  if (IsTextStream(Stream)) {
    std::string Text(522, '\0');
    // Shrinks the text to what was really read, as the stream may hold less than the buffer.
    Text.resize(static_cast<std::size_t>(Stream->Read(Text.data(), static_cast<LongInt>(Text.size()))));
    Text = Text.substr(0, Text.find('\n'));
    Text = Text.substr(0, Text.find('\r'));
    const std::size_t Colon = Text.find(':');
    // Skips the colon and the blank after it: in "object Form1: TForm1" the colon is at 12, so the
    // class name starts at 14. The minimum keeps substr in range when the colon ends the line.
    return Colon == std::string::npos ? std::string() : Text.substr(std::min(Text.size(), Colon + 2));
  }
  Dorazori::SmartSkipResHeader(Stream, false);
  TReader Reader(Stream, 4096);
  Reader.ReadSignature();
  TFilerFlags Flags;
  Integer ChildPos = 0;
  // The results are not used, but the prefix lies before the class name and has to be consumed.
  Reader.ReadPrefix(Flags, ChildPos);
  return Reader.ReadStr();
}

// Judges by the root's own properties: as long as they are events, the four position and size
// values or OldCreateOrder, the root counts as a data module. Left and OnCreate alone give true,
// while a Caption gives false at once. A root with no properties also gives true.
bool StreamContainsDataModule(TStream* Stream) {
  TKeepPosition Keep(Stream);
  std::unique_ptr<TMemoryStream> Binary;
  TStream* S = Stream;
  if (IsTextStream(Stream)) {
    Binary = TextToBinary(Stream);
    S = Binary.get();
  }
  Dorazori::SmartSkipResHeader(S, false);
  TReader Reader(S, 4096);
  Reader.ReadSignature();
  TFilerFlags Flags;
  Integer ChildPos = 0;
  Reader.ReadPrefix(Flags, ChildPos);
  // The class name and then the component name are read past to reach the property list.
  Reader.ReadStr();
  Reader.ReadStr();
  while (!Reader.EndOfList()) {
    const std::string Name = Reader.ReadStr();
    // Each accepted value must be consumed by the matching read, or the next name would be read
    // from the middle of a value.
    if (Name.size() >= 2 && Name.compare(0, 2, "On") == 0) {
      Reader.ReadIdent();
    } else if (SameText(Name, "Left") || SameText(Name, "Top") || SameText(Name, "Width") || SameText(Name, "Height")) {
      Reader.ReadInteger();
    } else if (SameText(Name, "OldCreateOrder")) {
      Reader.ReadBoolean();
    } else {
      return false;
    }
  }
  return true;
}

// ---- TCompFiler --------------------------------------------------------------------------------------------------

Z_IMPLEMENT_CLASS(TCompFiler, TObject)

TCompFiler::TCompFiler() : FEventNames(std::make_unique<TStringList>()) {}

TCompFiler::~TCompFiler() = default;

// Gives one ID per handler name, ignoring case, so events sharing a handler share the ID and the
// spelling first seen is kept.
Integer TCompFiler::AddEvent(const std::string& Name) {
  for (Integer I = 0; I < FEventNames->Count(); ++I) {
    if (SameText(FEventNames->Strings(I), Name)) {
      return static_cast<Integer>(reinterpret_cast<NativeInt>(FEventNames->Objects(I)));
    }
  }
  const Integer ID = NextEventID++;
  // The object slot carries the ID as a plain number. It is never a real object and must not be
  // dereferenced or freed.
  FEventNames->AddObject(Name, reinterpret_cast<TObject*>(static_cast<NativeInt>(ID)));
  return ID;
}

std::string TCompFiler::EventNameByID(Integer ID) const {
  for (Integer I = 0; I < FEventNames->Count(); ++I) {
    if (reinterpret_cast<NativeInt>(FEventNames->Objects(I)) == ID) {
      return FEventNames->Strings(I);
    }
  }
  return {};
}

Integer TCompFiler::EventIDOf(TPersistent* Instance, const std::string& PropName) const {
  const auto It = FEventIDs.find({Instance, PropName});
  // Zero means no noted handler. DoLoadFromStream starts numbering at 1 to keep it free.
  return It == FEventIDs.end() ? 0 : It->second;
}

void TCompFiler::NoteEvent(TPersistent* Instance, const std::string& PropName, const std::string& MethodName) {
  FEventIDs[{Instance, PropName}] = AddEvent(MethodName);
}

// The counter is copied along with the names, so IDs added later do not collide with copied ones.
// The instance pointers are taken as they are: the copy knows events of the very objects the
// source read.
void TCompFiler::Assign(TCompFiler* Source) {
  NextEventID = Source->NextEventID;
  FEventNames->Assign(Source->FEventNames.get());
  FEventIDs = Source->FEventIDs;
}

void TCompFiler::CompLoaded() {
  if (OnComponentLoaded) {
    OnComponentLoaded(this);
  }
}

void TCompFiler::ReaderError(TReader* Reader, const std::string& Message, bool& Handled) {
  // An assigned OnReaderError decides alone; ErrorsOccurred and IgnoreAllErrors are then left as
  // they were.
  if (OnReaderError) {
    OnReaderError(Reader, Message, Handled);
    return;
  }
  ErrorsOccurred = true;
  Handled = IgnoreAllErrors;
  if (!Handled && ReaderErrorHandler) {
    ReaderErrorHandler(Message, Handled, IgnoreAllErrors);
  }
}

void TCompFiler::SaveToStream(TStream* Stream, TComponent* Root) {
  TMemoryStream Image;
  {
    // The inner scope destroys the writer, which flushes its buffer, before Image is read below.
    TFilerWriter Writer(&Image, this);
    Writer.WriteDescendent(Root, nullptr);
  }
  // The root is stored under a class name derived from its own name, so a root called Form1 is
  // written as TForm1 whatever its run-time class is.
  const std::string Bytes =
      WithRootClassName(std::string(static_cast<const char*>(Image.Memory()), static_cast<std::size_t>(Image.Size())),
                        "T" + Root->Name());
  TMemoryStream Res;
  const Byte Head = 0xFF;
  Res.WriteBuffer(&Head, 1);
  WriteLE(&Res, 10, 2);
  const std::string ResName = UpperCase("T" + Root->Name());
  // The added one writes the terminating zero of the name.
  Res.WriteBuffer(ResName.c_str(), static_cast<LongInt>(ResName.size() + 1));
  WriteLE(&Res, 0x1030, 2);
  // The size is that of the changed image, since replacing the class name can alter its length.
  WriteLE(&Res, Bytes.size(), 4);
  Res.WriteBuffer(Bytes.data(), static_cast<LongInt>(Bytes.size()));
  Res.SetPosition(0);
  if (SaveFormAsText) {
    ObjectResourceToText(&Res, Stream);
  } else {
    // A count of zero makes CopyFrom copy the whole source from its start.
    Stream->CopyFrom(&Res, 0);
  }
}

void TCompFiler::SaveToFile(const std::string& FileName, TComponent* Root) {
  TFileStream S(FileName, fmCreate);
  SaveToStream(&S, Root);
}

void TCompFiler::LoadFromStream(TStream* Stream, TComponent* Root, std::string& Name) {
  // DoLoadFromStream understands only the binary form.
  if (IsTextStream(Stream)) {
    const auto Binary = TextToBinary(Stream);
    DoLoadFromStream(Binary.get(), Root, Name);
  } else {
    DoLoadFromStream(Stream, Root, Name);
  }
}

void TCompFiler::LoadFromFile(const std::string& FileName, TComponent* Root) {
  TFileStream S(FileName, fmOpenRead | fmShareDenyWrite);
  std::string Name;
  LoadFromStream(&S, Root, Name);
}

void TCompFiler::DoLoadFromStream(TStream* Stream, TComponent* Root, std::string& Name) {
  // Everything noted for an earlier load is dropped, including pointers to instances that may no
  // longer exist.
  NextEventID = 1;
  FEventNames->Clear();
  FEventIDs.clear();
  IgnoreAllErrors = false;
  ErrorsOccurred = false;
  // Must come before the position is kept, so that both the peek and the real read start at the
  // signature.
  Dorazori::SmartSkipResHeader(Stream, false);
  {
    TKeepPosition Keep(Stream);
    TReader Peek(Stream, 4096);
    Peek.ReadSignature();
    TFilerFlags Flags;
    Integer ChildPos = 0;
    Peek.ReadPrefix(Flags, ChildPos);
    // Taken in a separate pass because the init handler and the caller need the names as they
    // stand in the stream.
    ReadClassName = Peek.ReadStr();
    Name = Peek.ReadStr();
  }
  TFilerReader Reader(Stream, this);
  Reader.SetAncestor(Ancestor);
  Reader.OnError = [this](TReader* R, const std::string& Message, bool& Handled) { ReaderError(R, Message, Handled); };
  // If reading throws, neither the init handler nor the loaded event is called.
  Reader.ReadRootComponent(Root);
  if (DCInitComponentHandler) {
    DCInitComponentHandler(Root, ReadClassName, Name);
  }
  CompLoaded();
}

// Forms are searched before data modules, so a form wins when both bear the name. Skipping
// components under design lets references resolve to running instances.
TComponent* TCompFiler::GlobalFindCompWithoutDesigned(const std::string& Name) {
  for (int I = 0; I < Screen->FormCount(); ++I) {
    TCustomForm* F = Screen->Forms(I);
    if (!IsDesigning(F) && SameText(F->Name(), Name)) {
      return F;
    }
  }
  for (int I = 0; I < DataModuleCount(); ++I) {
    TDataModule* D = DataModules(I);
    if (!IsDesigning(D) && SameText(D->Name(), Name)) {
      return D;
    }
  }
  return nullptr;
}

TComponent* TCompFiler::CreateFromStream(TStream* Stream, TClass RootClass, bool Design) {
  std::unique_ptr<TMemoryStream> Binary;
  TStream* S = Stream;
  if (IsTextStream(Stream)) {
    Binary = TextToBinary(Stream);
    S = Binary.get();
  }
  TComponent* Root = nullptr;
  // The test restores the position of S, so the load below still sees the complete stream.
  if (StreamContainsDataModule(S)) {
    Root = CreateDataModuleWithClass(RootClass);
  } else {
    Root = CreateFormWithClass(RootClass);
  }
  {
    // Owns the new root until loading and naming have succeeded; the Release below then passes it
    // to the caller.
    TScopeGuard FreeRoot([Root] { delete Root; });
    // Set before loading, so the root is already marked when its properties are read.
    if (Design) {
      SetDesign(Root, true);
    }
    std::string Name;
    {
      // The finder is installed only when the option asks for it, and the result records whether
      // there is one to remove.
      const bool FinderSet =
          GlobalFindSkipsDesigned && Dorazori::SetFindGlobalCompProc(&TCompFiler::GlobalFindCompWithoutDesigned);
      // Takes the finder out again even when the load throws, as it would otherwise affect later
      // lookups elsewhere.
      TScopeGuard RemoveFinder([FinderSet] {
        if (FinderSet) {
          Dorazori::RemoveFindGlobalCompProc();
        }
      });
      DoLoadFromStream(S, Root, Name);
    }
    Root->SetName(Name);
    FreeRoot.Release();
  }
  CompLoaded();
  return Root;
}

TComponent* TCompFiler::CreateFromFile(const std::string& FileName, TClass RootClass, bool Design) {
  TFileStream S(FileName, fmOpenRead | fmShareDenyWrite);
  return CreateFromStream(&S, RootClass, Design);
}

// ---- TPropStream -------------------------------------------------------------------------------------------------

namespace {
PPropInfo StreamableProp(TPersistent* Instance, const std::string& PropName) {
  if (!Instance) {
    return nullptr;
  }
  PPropInfo Info = GetPropInfo(Instance, PropName);
  if (!Info) {
    return nullptr;
  }
  switch (Info->PropType->Kind) {
    case tkString:
    case tkLString:
    case tkWString:
    case tkWChar: return Info;
    // An object property counts only while it holds a string list, so one that is currently null
    // is refused.
    case tkClass: return dynamic_cast<TStrings*>(GetObjectProp(Instance, Info)) ? Info : nullptr;
    default: return nullptr;
  }
}
}  // namespace

bool IsStreamableProp(TPersistent* Instance, const std::string& PropName) {
  return StreamableProp(Instance, PropName) != nullptr;
}

Z_IMPLEMENT_CLASS(TPropStream, TMemoryStream)

TPropStream::TPropStream(TPersistent* Instance, const std::string& PropName, Word Mode)
    : FMode(Mode & 3), FInstance(Instance), FPropName(PropName) {
  // Called for its exception: a property that cannot be streamed is refused before any data is
  // read.
  UpdatePropInfo();
  // Mode 1 starts with an empty stream, so what is written replaces the old value entirely.
  // Masking with 3 has already removed the share bits.
  if (FMode == 0 || FMode == 2) {
    const std::string V = GetPropValue();
    if (!V.empty()) {
      WriteBuffer(V.data(), static_cast<LongInt>(V.size()));
    }
    SetPosition(0);
  }
}

TPropStream::~TPropStream() {
  // This is where written data reaches the property, so the instance must outlive the stream.
  if (FMode == 1 || FMode == 2) {
    try {
      SetPropValue(std::string(static_cast<const char*>(Memory()), static_cast<std::size_t>(Size())));
    } catch (...) {
      // A destructor cannot raise: the property keeps its value.
    }
  }
}

PPropInfo TPropStream::UpdatePropInfo() {
  // Looked up afresh on each call, so an object property that has become null since the
  // constructor ran raises instead of being dereferenced.
  PPropInfo Info = StreamableProp(FInstance, FPropName);
  if (!Info) {
    throw Exception(SErrorInPropStream);
  }
  return Info;
}

std::string TPropStream::GetPropValue() {
  PPropInfo Info = UpdatePropInfo();
  if (Info->PropType->Kind == tkClass) {
    return static_cast<TStrings*>(GetObjectProp(FInstance, Info))->Text();
  }
  return GetStrProp(FInstance, Info);
}

void TPropStream::SetPropValue(const std::string& Value) {
  PPropInfo Info = UpdatePropInfo();
  if (Info->PropType->Kind == tkClass) {
    static_cast<TStrings*>(GetObjectProp(FInstance, Info))->SetText(Value);
  } else {
    SetStrProp(FInstance, Info, Value);
  }
  DesignerModified(FInstance);
}

// ---- TPropFileSystem ---------------------------------------------------------------------------------------------

namespace {
// The components that property file systems of this process link: the only addresses ComponentPtr accepts.
std::multiset<TComponent*>& Linked() {
  // One entry per link rather than per component: with two file systems on one component,
  // unlinking the first leaves the second's entry.
  static std::multiset<TComponent*> L;
  return L;
}
}  // namespace

Z_IMPLEMENT_CLASS_PUBLISHED(TPropFileSystem, Dorazori::TFileSystem, TPropFileSystem::Publish)

TPropFileSystem::TPropFileSystem(TComponent* AOwner) : Dorazori::TFileSystem(AOwner) {}

// Withdraws both the free notification and the registry entry, which would otherwise outlast this
// object.
TPropFileSystem::~TPropFileSystem() { SetComponent(nullptr); }

void TPropFileSystem::Publish(TMetaClass& Meta) {
  TPublisher<TPropFileSystem> P(Meta);
  P.Property("ComponentPtr", &TPropFileSystem::GetComponentPtr, &TPropFileSystem::SetComponentPtr);
  P.Property("PropName", &TPropFileSystem::PropName, &TPropFileSystem::PropName);
}

void TPropFileSystem::SetComponent(TComponent* Value) {
  // Cleared even if the component stays the same, so a direct assignment ends an earlier bad text.
  FBadPtr = false;
  if (Value == FComponent) {
    return;
  }
  if (FComponent) {
    FComponent->RemoveFreeNotification(this);
    // Erasing through the iterator removes a single entry; erasing by value would drop the links
    // of other file systems too.
    Linked().erase(Linked().find(FComponent));
  }
  FComponent = Value;
  if (FComponent) {
    FComponent->FreeNotification(this);
    Linked().insert(FComponent);
  }
}

std::string TPropFileSystem::GetComponentPtr() const {
  if (!FComponent) {
    return {};
  }
  char Buffer[24];
  // Gives a dollar sign and 16 hex digits, 17 characters in all, so 0x1A2B reads
  // "$0000000000001A2B".
  std::snprintf(Buffer, sizeof Buffer, "$%016llX",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(FComponent)));
  return Buffer;
}

void TPropFileSystem::SetComponentPtr(const std::string& Value) {
  if (Value.empty()) {
    SetComponent(nullptr);
    return;
  }
  std::uintptr_t Address = 0;
  // At most 16 digits may follow the dollar sign, which fits 64 bits. A lone "$" is refused.
  bool Ok = Value.size() > 1 && Value.size() <= 17 && Value[0] == '$';
  for (std::size_t I = 1; Ok && I < Value.size(); ++I) {
    const char C = Value[I];
    const int D = C >= '0' && C <= '9'   ? C - '0'
                  : C >= 'A' && C <= 'F' ? C - 'A' + 10
                  : C >= 'a' && C <= 'f' ? C - 'a' + 10
                                         : -1;
    Ok = D >= 0;
    // Shifts in one digit at a time: "$1F" gives 1, then 1 * 16 + 15 = 31.
    Address = Address * 16 + static_cast<std::uintptr_t>(D < 0 ? 0 : D);
  }
  // Only an address that names a component linked by a property file system is taken; the text is never trusted
  // as a pointer on its own.
  auto* Candidate = reinterpret_cast<TComponent*>(Address);
  if (Ok && Linked().count(Candidate) > 0) {
    SetComponent(Candidate);
  } else {
    SetComponent(nullptr);
    // Set after SetComponent, which clears the flag. Empty text unlinks without raising it.
    FBadPtr = true;
  }
}

// The file name is ignored because the property is the only file here. Each call gives a new
// stream, and its constructor raises if PropName cannot be streamed.
TStream* TPropFileSystem::GetFileStream(const std::string&, Word Mode) {
  if (!FComponent) {
    throw Exception(SComponentDoesntExist);
  }
  return new TPropStream(FComponent, PropName, Mode);
}

bool TPropFileSystem::FileExists(const std::string&) {
  return FComponent && !PropName.empty() && IsStreamableProp(FComponent, PropName);
}

void TPropFileSystem::Notification(TComponent* AComponent, TOperation Operation) {
  Dorazori::TFileSystem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FComponent) {
    // Must precede clearing FComponent, which is the key for finding the entry.
    Linked().erase(Linked().find(FComponent));
    FComponent = nullptr;
    Dorazori::ReleaseFileSystem(this);
  }
}

}  // namespace Dccommon
