// Object and property streaming: the holder for non-components, property subsets, stream recognition and raw
// values.
#include "suitebase/Objstreams.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Modules.h"
#include "platform/win/PeResources.h"
#include "platform/win/Resources.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Vivaridiriz {

// Streams persistent objects in the component format. The text and file functions all funnel into
// WriteObjToStream and ReadObjFromStream, the text ones through a binary copy in memory, and an
// object that is no component travels inside a temporary TPersHolder. The second half writes and
// reads counted records of selected published properties, using a writer and a reader that both
// pass over the custom properties of the component they handle. The remaining functions recognise
// component streams and store small raw values, integers going out low byte first.
Z_IMPLEMENT_CLASS_PUBLISHED(TPersHolder, TComponent, TPersHolder::Publish)

void TPersHolder::Publish(TMetaClass& Meta) {
  TPublisher<TPersHolder> Pub(Meta);
  Pub.Property("P", &TPersHolder::P, &TPersHolder::SetP);
}

// Whether Instance is a component decides the layout, and ReadObjFromStream makes the same choice,
// so a stream must be read into the same kind of object it was written from.
void WriteObjToStream(TStream* Stream, TPersistent* Instance) {
  if (auto* Component = dynamic_cast<TComponent*>(Instance)) {
    Stream->WriteComponent(Component);
    return;
  }
  TPersHolder Holder;
  Holder.SetP(Instance);
  Stream->WriteComponent(&Holder);
}

void ReadObjFromStream(TStream* Stream, TPersistent* Instance) {
  BeginGlobalLoading();
  // The guard closes the loading bracket on every way out, also when ReadComponent throws.
  TScopeGuard EndLoading([] { EndGlobalLoading(); });
  if (auto* Component = dynamic_cast<TComponent*>(Instance)) {
    Stream->ReadComponent(Component);
    // Runs while the bracket is still open; the guard ends it only when the function returns.
    NotifyGlobalLoading();
  } else {
    TPersHolder Holder;
    Holder.SetP(Instance);
    Stream->ReadComponent(&Holder);
  }
}

void WriteObjToTextStream(TStream* Stream, TPersistent* Instance) {
  TMemoryStream Binary;
  WriteObjToStream(&Binary, Instance);
  // Writing left the position at the end, so without the rewind the conversion would find nothing
  // to read.
  Binary.SetPosition(0);
  ObjectBinaryToText(&Binary, Stream);
}

void ReadObjFromTextStream(TStream* Stream, TPersistent* Instance) {
  TMemoryStream Binary;
  ObjectTextToBinary(Stream, &Binary);
  Binary.SetPosition(0);
  ReadObjFromStream(&Binary, Instance);
}

void WriteObjToFile(TPersistent* Instance, const std::string& FileName) {
  // fmCreate empties an existing file before the object is written.
  TFileStream File(FileName, fmCreate);
  WriteObjToStream(&File, Instance);
}

void WriteObjToTextFile(TPersistent* Instance, const std::string& FileName) {
  TFileStream File(FileName, fmCreate);
  WriteObjToTextStream(&File, Instance);
}

void ReadObjFromFile(TPersistent* Instance, const std::string& FileName) {
  TFileStream File(FileName, Dorazori::DefaultOpenMode);
  ReadObjFromStream(&File, Instance);
}

void ReadObjFromTextFile(TPersistent* Instance, const std::string& FileName) {
  TFileStream File(FileName, Dorazori::DefaultOpenMode);
  ReadObjFromTextStream(&File, Instance);
}

}  // namespace Vivaridiriz

namespace Dorazori {

Z_IMPLEMENT_CLASS(TMWriter, TWriter)
Z_IMPLEMENT_CLASS(TPropReader, TReader)

namespace {
inline constexpr Integer FilerBufferSize = 4096;
inline constexpr Byte ResHeaderMark = 0xFF;
inline constexpr Word ResTypeComponent = 10;
}  // namespace

// PropertiesInstance is compared with Component, so only that component's own custom properties
// are dropped; those of other objects pass. With Component null this is a plain TWriter.
void TMWriter::DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) {
  if (Component == nullptr || PropertiesInstance() != Component) {
    TWriter::DefineProperty(Name, std::move(ReadData), std::move(WriteData), HasData);
  }
}

void TMWriter::DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                                    bool HasData) {
  if (Component == nullptr || PropertiesInstance() != Component) {
    TWriter::DefineBinaryProperty(Name, std::move(ReadData), std::move(WriteData), HasData);
  }
}

void TMWriter::WriteProperty(TPersistent* Instance, PPropInfo PropInfo) {
  // Only properties of Component itself are tested, so an object held in an allowed property is
  // written with all of its own. With FilterNames set and an empty list, nothing of Component
  // passes.
  if (FilterNames && Instance == Component &&
      std::none_of(AllowedNames.begin(), AllowedNames.end(),
                   [PropInfo](const std::string& N) { return SameText(N, PropInfo->Name); })) {
    return;
  }
  TWriter::WriteProperty(Instance, PropInfo);
}

void TPropReader::DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) {
  // PropRoot stays null until ReadPropsFromStream sets it; up to then the custom properties are
  // handled as in a plain TReader.
  if (PropRoot == nullptr || PropertiesInstance() != PropRoot) {
    TReader::DefineProperty(Name, std::move(ReadData), std::move(WriteData), HasData);
  }
}

void TPropReader::DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                                       bool HasData) {
  if (PropRoot == nullptr || PropertiesInstance() != PropRoot) {
    TReader::DefineBinaryProperty(Name, std::move(ReadData), std::move(WriteData), HasData);
  }
}

void WritePropsToStream(TStream* Stream, TComponent* Component, const std::vector<std::string>& PropNames) {
  if (Component == nullptr) {
    return;
  }
  TStringList Names;
  for (const std::string& Name : PropNames) {
    Names.Add(Name);
  }
  const Int64 Start = Stream->Position();
  // Holds the place of the length, which is known only after the component is written. The stream
  // must therefore allow seeking.
  WriteInt(Stream, 0);
  {
    // The inner block flushes and destroys the writer before End is taken; bytes still in its
    // buffer would be missing from the count.
    TMWriter Writer(Stream, FilerBufferSize);
    _WritePropsToStream(&Writer, Component, &Names);
    Writer.FlushBuffer();
  }
  const Int64 End = Stream->Position();
  Stream->SetPosition(Start);
  // The count leaves out its own 4 bytes: a record from position 100 to 160 stores 160 - 100 - 4 =
  // 56.
  WriteInt(Stream, static_cast<Integer>(End - Start - 4));
  // Returns behind the record, so that the next write does not overwrite it.
  Stream->SetPosition(End);
}

void _WritePropsToStream(TWriter* Writer, TComponent* Component, TStrings* PropNames) {
  if (Writer == nullptr || Component == nullptr) {
    return;
  }
  // Filtering needs a TMWriter; any other writer puts out the component without a name filter.
  // Null PropNames leaves the allowed list empty, which drops every published property of the
  // component.
  if (auto* M = dynamic_cast<TMWriter*>(Writer)) {
    M->Component = Component;
    M->FilterNames = true;
    M->AllowedNames.clear();
    for (Integer I = 0; PropNames != nullptr && I < PropNames->Count(); ++I) {
      M->AllowedNames.push_back(PropNames->Strings(I));
    }
  }
  Writer->SetIgnoreChildren(true);
  Writer->WriteDescendent(Component, nullptr);
}

void ReadPropsFromStream(TStream* Stream, TComponent* Root) {
  if (Root == nullptr) {
    return;
  }
  Integer Size = 0;
  Stream->ReadBuffer(&Size, sizeof(Size));
  // Checked before memory is reserved, so a damaged count neither allocates a huge block nor reads
  // past the end.
  if (Size < 0 || Size > Stream->Size() - Stream->Position()) {
    throw EReadError(RtlConsts::SReadError);
  }
  // The reader fills its buffer in blocks and could run past the record. Reading from a private
  // copy leaves Stream exactly behind the counted bytes.
  TMemoryStream Record;
  Record.SetSize(Size);
  if (Size > 0) {
    Stream->ReadBuffer(Record.Memory(), Size);
  }
  Record.SetPosition(0);
  TPropReader Reader(&Record, FilerBufferSize);
  Reader.PropRoot = Root;
  Reader.ReadRootComponent(Root);
}

bool SmartSkipResHeader(TStream* Stream, bool PeekOnly) {
  const Int64 Start = Stream->Position();
  Byte Head[3] = {};
  bool Found = Stream->Read(Head, 3) == 3 && Head[0] == ResHeaderMark && Head[1] == (ResTypeComponent & 0xFF) &&
               Head[2] == (ResTypeComponent >> 8);
  if (Found) {
    // Starts non-zero so that a stream ending before the name's closing zero is told apart from a
    // finished name.
    Byte C = 1;
    while (Stream->Read(&C, 1) == 1 && C != 0) {
    }
    // Two bytes of flags and four of size, consumed but not checked. With a six-letter name the
    // whole header takes 3 + 7 + 6 = 16 bytes.
    Byte Tail[6] = {};
    Found = C == 0 && Stream->Read(Tail, 6) == 6;
  }
  if (!Found || PeekOnly) {
    Stream->SetPosition(Start);
  }
  return Found;
}

TClass GetClassFromStream(TStream* Stream) {
  const Int64 Start = Stream->Position();
  std::string ClassName;
  {
    // Declared before Reader, so it runs after the reader is gone and has the last word on the
    // position, also when ReadSignature throws.
    TScopeGuard Rewind([&] { Stream->SetPosition(Start); });
    (void)SmartSkipResHeader(Stream, false);  // either way the stream is where the component begins
    TReader Reader(Stream, FilerBufferSize);
    Reader.ReadSignature();
    TFilerFlags Flags;
    Integer ChildPos = 0;
    // The optional flags and child position come before the class name and must be consumed first.
    Reader.ReadPrefix(Flags, ChildPos);
    ClassName = Reader.ReadStr();
  }
  return GetClass(ClassName);
}

bool IsFormInResource(const std::string& ModuleFile, const std::string& ResName, LPCSTR ResType) {
  const HMODULE Module = LoadLibraryEx(ModuleFile.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (Module == nullptr) {
    throw Exception(SCantOpenModule, {ModuleFile, static_cast<Integer>(GetLastError())});
  }
  bool Result = false;
  const HRSRC Res = FindResource(Module, ResName.c_str(), ResType);
  // The size test keeps the comparison of four bytes inside the resource. A missing or shorter
  // resource gives false, while a module that cannot be opened raises an exception.
  if (Res != 0 && SizeofResource(Module, Res) >= 4) {
    Result = std::memcmp(LockResource(LoadResource(Module, Res)), FilerSignature, 4) == 0;
  }
  (void)FreeLibrary(Module);  // a data module always goes
  return Result;
}

void DCWriteStrWithLenToStream(TStream* Stream, const std::string& S) {
  WriteInt(Stream, static_cast<Integer>(S.size()));
  if (!S.empty()) {
    Stream->WriteBuffer(S.data(), static_cast<LongInt>(S.size()));
  }
}

// The length counts bytes and is checked before the string is allocated: with 10 bytes left, a
// length of 11 raises the error.
std::string DCReadStrWithLenFromStream(TStream* Stream) {
  Integer Len = 0;
  Stream->ReadBuffer(&Len, sizeof(Len));
  if (Len < 0 || Len > Stream->Size() - Stream->Position()) {
    throw EReadError(RtlConsts::SReadError);
  }
  std::string S(static_cast<std::size_t>(Len), '\0');
  if (Len > 0) {
    Stream->ReadBuffer(S.data(), Len);
  }
  return S;
}

void WriteShortStr(TStream* Stream, const std::string& S) {
  // Longer strings are cut: 300 bytes are stored as length 255 and the first 255 bytes.
  const Byte Len = static_cast<Byte>(std::min<std::size_t>(S.size(), 255));
  Stream->WriteBuffer(&Len, 1);
  if (Len > 0) {
    Stream->WriteBuffer(S.data(), Len);
  }
}

void PReadShortStr(const char*& P, std::string& S) {
  // The cast keeps lengths above 127 from turning negative where char is signed. P ends behind the
  // string, 4 bytes on for a length of 3; the caller must make sure the buffer holds them all.
  const auto Len = static_cast<Byte>(*P);
  S.assign(P + 1, Len);
  P += 1 + Len;
}

void WriteInt(TStream* Stream, Integer V) {
  // Low byte first, so 258 becomes 02 01 00 00. ReadPropsFromStream and DCReadStrWithLenFromStream
  // read lengths straight into an Integer and rely on this order.
  const Byte Bytes[4] = {static_cast<Byte>(V), static_cast<Byte>(V >> 8), static_cast<Byte>(V >> 16),
                         static_cast<Byte>(V >> 24)};
  Stream->WriteBuffer(Bytes, 4);
}

void WriteWord(TStream* Stream, Word V) {
  const Byte Bytes[2] = {static_cast<Byte>(V), static_cast<Byte>(V >> 8)};
  Stream->WriteBuffer(Bytes, 2);
}

}  // namespace Dorazori
