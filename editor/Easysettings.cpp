// Self-persisting settings: the property stream, the settings file and the search settings object.
#include "editor/Easysettings.h"

#include "editor/Easyinifile.h"
#include "editor/Easyregistry.h"
#include "editor/Easyutils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"

#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Turns a settings object into a stream of named, typed values and back, and keeps that stream as
// one text entry of the settings file or spreads its values over the registry. An object lists its
// values in WriteProperties and takes them back one at a time in ReadProperty, so both stores work
// for a descendant without code of its own. Loading runs between BeginUpdate and EndUpdate, which
// lets Apply see the finished state once. Shared instances are made on first request and freed at
// program end, when the search settings save themselves; the file name must therefore be
// constructed before the objects that hold them.
Z_IMPLEMENT_CLASS(TEasySettings, TPersistent)
Z_IMPLEMENT_CLASS(TEasySearchSettings, TEasySettings)

namespace {
constexpr char StreamSignature[] = "EPS1";
// The terminating zero of the literal is not counted: four characters are compared, and the first
// value follows them directly.
constexpr std::size_t SignatureLength = 4;

// Appends V as four bytes, lowest first, whatever the machine's byte order: 258 becomes 2, 1, 0,
// 0. ReadCardinal below reverses exactly this.
void AppendInt(std::string& S, Cardinal V) {
  for (int I = 0; I < 4; ++I) {
    S += static_cast<char>((V >> (8 * I)) & 0xFF);
  }
}

[[noreturn]] void BadStream() { throw EReadError(RtlConsts::SInvalidImage); }

// Calls Each with every value of a property stream, in order; raises EReadError for a damaged stream.
void ForEachStreamedValue(const std::string& Bytes,
                          const std::function<void(const std::string&, const TEasyPropertyValue&)>& Each) {
  // Input shorter than the signature, even empty, compares unequal and is rejected here, so P
  // starts within the data.
  if (Bytes.compare(0, SignatureLength, StreamSignature) != 0) {
    BadStream();
  }
  std::size_t P = SignatureLength;
  // Every read asks Need first, which keeps P at or below the size, so the subtraction cannot
  // wrap. Comparing N with the rest, instead of P + N with the size, also holds for a huge length
  // taken from a damaged stream.
  auto Need = [&](std::size_t N) {
    if (Bytes.size() - P < N) {
      BadStream();
    }
  };
  auto ReadCardinal = [&] {
    Need(4);
    Cardinal V = 0;
    for (int I = 0; I < 4; ++I) {
      // The step through unsigned char matters: a byte of 0x80 or more in a signed char would
      // extend its sign and set all the higher bits.
      V |= static_cast<Cardinal>(static_cast<unsigned char>(Bytes[P + static_cast<std::size_t>(I)])) << (8 * I);
    }
    P += 4;
    return V;
  };
  // Each value is handed on as soon as it is decoded, so damage further on raises only after the
  // earlier values were delivered. A kind of 0 ends the stream and whatever follows it is ignored;
  // running out of bytes without it is an error.
  for (;;) {
    Need(1);
    const Byte Kind = static_cast<Byte>(Bytes[P++]);
    if (Kind == 0) {
      return;
    }
    Need(1);
    const std::size_t NameLength = static_cast<unsigned char>(Bytes[P++]);
    Need(NameLength);
    const std::string Name = Bytes.substr(P, NameLength);
    P += NameLength;
    TEasyPropertyValue Value;
    switch (Kind) {
      case TEasyPropertyValue::pvInteger:
        Value.Kind = TEasyPropertyValue::pvInteger;
        Value.IntValue = static_cast<Integer>(ReadCardinal());
        break;
      case TEasyPropertyValue::pvString: {
        Value.Kind = TEasyPropertyValue::pvString;
        const std::size_t Length = ReadCardinal();
        Need(Length);
        Value.StrValue = Bytes.substr(P, Length);
        P += Length;
        break;
      }
      case TEasyPropertyValue::pvBoolean:
        Value.Kind = TEasyPropertyValue::pvBoolean;
        Need(1);
        Value.BoolValue = Bytes[P++] != 0;
        break;
      default:
        // An unknown kind has no known length, so the reader cannot skip it and find the next
        // value.
        BadStream();
    }
    Each(Name, Value);
  }
}

// Applies the values while decoding. When this raises, Settings keeps the values read before the
// damage, which is what the TEasySearchSettings constructor writes back.
void ReadPropertyStream(TEasySettings* Settings, const std::string& Bytes) {
  ForEachStreamedValue(Bytes, [Settings](const std::string& Name, const TEasyPropertyValue& Value) {
    Settings->ReadProperty(Name, Value);
  });
}

Variant ValueToVariant(const TEasyPropertyValue& Value) {
  switch (Value.Kind) {
    case TEasyPropertyValue::pvString: return Variant(Value.StrValue);
    case TEasyPropertyValue::pvBoolean: return Variant(Value.BoolValue);
    case TEasyPropertyValue::pvInteger: break;
  }
  return Variant(static_cast<int>(Value.IntValue));
}
}  // namespace

// ---- property stream ----

void TEasyPropertyWriter::Header(Byte Kind, const std::string& Name) {
  FBytes += static_cast<char>(Kind);
  // The length has one byte, so a longer name is cut to its first 255 characters, here and in the
  // append below alike. If the two differed, the reader would lose its place in the stream.
  FBytes += static_cast<char>(static_cast<unsigned char>(Name.size() > 255 ? 255 : Name.size()));
  FBytes.append(Name, 0, 255);
}

// The value follows its length, so it may hold zero bytes. "P.TextToFind" with "ab" gives kind 2,
// name length 12, the 12 characters, then 2, 0, 0, 0 and "ab": 20 bytes.
void TEasyPropertyWriter::WriteString(const std::string& Name, const std::string& Value) {
  Header(TEasyPropertyValue::pvString, Name);
  AppendInt(FBytes, static_cast<Cardinal>(Value.size()));
  FBytes += Value;
}

// A negative number travels as its unsigned bit pattern: -1 is written as four 0xFF bytes and cast
// back to Integer on reading.
void TEasyPropertyWriter::WriteInteger(const std::string& Name, Integer Value) {
  Header(TEasyPropertyValue::pvInteger, Name);
  AppendInt(FBytes, static_cast<Cardinal>(Value));
}

void TEasyPropertyWriter::WriteBoolean(const std::string& Name, bool Value) {
  Header(TEasyPropertyValue::pvBoolean, Name);
  FBytes += static_cast<char>(Value ? 1 : 0);
}

// Adds signature and terminator to a copy, so more values can be written afterwards. An object
// without values still yields five bytes, which the reader accepts as a stream with nothing in it.
std::string TEasyPropertyWriter::Bytes() const { return std::string(StreamSignature) + FBytes + '\0'; }

// ---- the settings file ----

std::string& SettingsFileName() {
  // Computed once, on the first call. The caller gets a reference, so assigning to it redirects
  // the loads and saves that follow.
  static std::string Name = AddSlash(GetTempDir()) + "EasySettings.txt";
  return Name;
}

std::string& SettingsKey() {
  static std::string Key = DefaultKey() + "Settings";
  return Key;
}

void WritePersistentToFile(const TEasySettings* Settings, const std::string& FileName, const std::string& Key) {
  TEasyPropertyWriter Writer;
  Settings->WriteProperties(Writer);
  TEasyIniFile File(FileName);
  // The stream contains zero bytes and arbitrary characters, so it is stored as hexadecimal text,
  // one entry for the whole object.
  File.WriteString(Key, StringToHex(Writer.Bytes()));
  File.UpdateFile();
}

void ReadPersistentFromFile(TEasySettings* Settings, const std::string& FileName, const std::string& Key) {
  std::string Hex;
  {
    TEasyIniFile File(FileName);
    Hex = File.ReadString(Key, std::string());
    File.UpdateFile();  // so that a first run leaves an empty file behind
  }
  const std::string Bytes = HexToString(Hex);
  // No bytes means nothing was stored, as on a first run: the object keeps its present values.
  // Passing the empty string on would raise for the missing signature.
  if (!Bytes.empty()) {
    ReadPropertyStream(Settings, Bytes);
  }
}

// ---- the registry store ----

bool StoreSettingsToRegistry = false;

namespace {
// Where a streamed value lives in the registry: the stream names values after the holder's property ("P.") and
// the dotted path of nested objects ("P.Font.Name"); each nested object is a subkey ("Font") holding its values.
void RegistryPlace(const std::string& KeyPath, const std::string& Name, std::string& Key, std::string& Value) {
  std::string Path = Name.rfind("P.", 0) == 0 ? Name.substr(2) : Name;
  Key = KeyPath;
  // Each pass moves one leading path part into the key. With KeyPath "K" and "P.Font.Name", Path
  // starts as "Font.Name"; "Font" goes to the key, giving "K\Font", and "Name" remains as the
  // value's name.
  for (std::size_t Dot = Path.find('.'); Dot != std::string::npos; Dot = Path.find('.')) {
    Key += "\\" + Path.substr(0, Dot);
    Path.erase(0, Dot + 1);
  }
  Value = Path;
}
}  // namespace

void WritePersistentToRegistry(const TEasySettings* Settings, const std::string& KeyPath) {
  TEasyPropertyWriter Writer;
  Settings->WriteProperties(Writer);
  ForEachStreamedValue(Writer.Bytes(), [&KeyPath](const std::string& Name, const TEasyPropertyValue& Value) {
    std::string Key;
    std::string ValueName;
    RegistryPlace(KeyPath, Name, Key, ValueName);
    WriteVarToRegistry(Key, ValueName, ValueToVariant(Value));
  });
}

void ReadPersistentFromRegistry(TEasySettings* Settings, const std::string& KeyPath) {
  // The object's own values name what to read and, as defaults, give each value's type.
  TEasyPropertyWriter Writer;
  Settings->WriteProperties(Writer);
  std::vector<std::pair<std::string, TEasyPropertyValue>> Values;
  ForEachStreamedValue(Writer.Bytes(), [&Values](const std::string& Name, const TEasyPropertyValue& Value) {
    Values.emplace_back(Name, Value);
  });
  for (auto& [Name, Value] : Values) {
    std::string Key;
    std::string ValueName;
    RegistryPlace(KeyPath, Name, Key, ValueName);
    // The present value goes in as the default, so a value missing from the registry comes back
    // unchanged.
    const Variant Read = ReadVarFromRegistry(Key, ValueName, ValueToVariant(Value));
    switch (Value.Kind) {
      case TEasyPropertyValue::pvString: Value.StrValue = Read.AsString(); break;
      case TEasyPropertyValue::pvBoolean: Value.BoolValue = Read.AsBoolean(); break;
      case TEasyPropertyValue::pvInteger: Value.IntValue = Read.AsInteger(); break;
    }
    // Goes through the object's own checks, so a number outside an enumeration is ignored here
    // just as it is when it comes from the file.
    Settings->ReadProperty(Name, Value);
  }
}

// ---- the global settings list ----

namespace {
struct TGlobalSetting {
  TClass Class = nullptr;
  std::unique_ptr<TEasySettings> Instance;
};
struct TGlobalSettingList {
  std::vector<TGlobalSetting> Items;
  // Frees the instances one by one in list order, while the file name and key that GlobalList
  // computed first still exist.
  ~TGlobalSettingList() {
    for (TGlobalSetting& Item : Items) {
      try {
        Item.Instance.reset();  // saves
      } catch (...) {
      }
    }
  }
};
TGlobalSettingList& GlobalList() {
  SettingsFileName();  // computed first, so that it outlives the instances that save into it
  SettingsKey();
  // Function-local statics are destroyed in reverse order of construction, so this line must stay
  // below the two calls above.
  static TGlobalSettingList List;
  return List;
}

// Makes the instance on first request. Made keeps ownership until the cast has succeeded, so an
// object of another type is freed and the result is null.
TEasySettings* InstanceOf(TGlobalSetting& Item) {
  if (!Item.Instance) {
    std::unique_ptr<TObject> Made(Item.Class->NewInstance());
    if (auto* Settings = dynamic_cast<TEasySettings*>(Made.get())) {
      Made.release();
      Item.Instance.reset(Settings);
    }
  }
  return Item.Instance.get();
}
}  // namespace

void AddGlobalSetting(TClass SettingsClass) {
  if (SettingsClass == nullptr || !SettingsClass->InheritsFrom(TEasySettings::StaticClass())) {
    return;
  }
  std::vector<TGlobalSetting>& Items = GlobalList().Items;
  for (const TGlobalSetting& Item : Items) {
    if (Item.Class == SettingsClass) {
      return;
    }
  }
  // Only the class is recorded; nothing is constructed or loaded yet. Growing the vector moves its
  // items, so pointers to the instances stay valid but references to the items do not. Hence no
  // class may be added while GlobalSettings walks the list.
  Items.push_back(TGlobalSetting{SettingsClass, nullptr});
}

TEasySettings* GlobalClassSettings(TClass SettingsClass) {
  for (TGlobalSetting& Item : GlobalList().Items) {
    if (Item.Class == SettingsClass) {
      return InstanceOf(Item);
    }
  }
  return nullptr;
}

// The order of registration decides when several classes accept Object. The search makes the
// instance of each class it passes, so a match on the third entry has also constructed the first
// two.
TEasySettings* GlobalSettings(TPersistent* Object) {
  if (Object == nullptr) {
    return nullptr;
  }
  for (TGlobalSetting& Item : GlobalList().Items) {
    TEasySettings* Settings = InstanceOf(Item);
    if (Settings && Settings->IsValidSettings(Object)) {
      return Settings;
    }
  }
  return nullptr;
}

// ---- TEasySettings ----

std::string TEasySettings::GetKey() const { return ClassName().substr(1); }

// GetKey is virtual: the search settings land under "\SearchSettings" rather than under a name
// derived from the class.
std::string TEasySettings::GetSettingsKey() const { return SettingsKey() + "\\" + GetKey(); }

// Calls nest: after two BeginUpdate calls the first EndUpdate only lowers the count to 1, and the
// second reaches 0 and applies. A call without a matching BeginUpdate does nothing.
void TEasySettings::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) {
    Apply();
  }
}

void TEasySettings::LoadSettings() {
  TUpdateGuard Updating(*this);
  if (StoreSettingsToRegistry) {
    ReadPersistentFromRegistry(this, GetSettingsKey());
  } else {
    ReadPersistentFromFile(this, SettingsFileName(), GetKey());
  }
}

void TEasySettings::SaveSettings() {
  if (StoreSettingsToRegistry) {
    WritePersistentToRegistry(this, GetSettingsKey());
  } else {
    WritePersistentToFile(this, SettingsFileName(), GetKey());
  }
}

// ---- TEasySearchSettings ----

TEasySearchSettings::TEasySearchSettings() {
  // The defaults must be in place before loading, because values missing from the store are simply
  // not set.
  Init();
  // A bad entry is replaced by what was read before the error, then the error goes to the caller (a failure to
  // write is dropped in favour of it).
  TScopeGuard Repair([this] { SaveSettings(); });
  LoadSettings();
  // Loading succeeded, so the repairing save is called off. When it raises instead, the destructor
  // does not run for the unfinished object, and the guard is what writes the entry.
  Repair.Release();
}

TEasySearchSettings::~TEasySearchSettings() {
  if (!SaveOnDestroy) {
    return;
  }
  try {
    SaveSettings();
  } catch (...) {
    // Nothing can be reported from here.
  }
}

// Resets the stored options; SaveOnDestroy and SearchEnd are left as they are.
void TEasySearchSettings::Init() {
  TextToFind.clear();
  ReplaceWith.clear();
  PromptOnReplace = true;
  CaseSensitive = false;
  WholeWordsOnly = false;
  RegularExpr = false;
  Direction = srForward;
  Scope = scGlobal;
  Origin = sgEntireScope;
  ShowNotFound = true;
  ReplaceAll = false;
  InReplace = false;
  FirstSearch = false;
  GotoLineNumber = 0;
}

void TEasySearchSettings::Assign(TPersistent* Source) {
  // A null Source also fails the cast and goes to the inherited Assign.
  auto* Other = dynamic_cast<TEasySearchSettings*>(Source);
  if (!Other) {
    TEasySettings::Assign(Source);
    return;
  }
  // Copies the stored options only. SaveOnDestroy and SearchEnd stay the target's own, so a
  // private instance filled from the shared one does not start saving over it.
  BeginUpdate();
  TextToFind = Other->TextToFind;
  ReplaceWith = Other->ReplaceWith;
  PromptOnReplace = Other->PromptOnReplace;
  CaseSensitive = Other->CaseSensitive;
  WholeWordsOnly = Other->WholeWordsOnly;
  RegularExpr = Other->RegularExpr;
  Direction = Other->Direction;
  Scope = Other->Scope;
  Origin = Other->Origin;
  ShowNotFound = Other->ShowNotFound;
  ReplaceAll = Other->ReplaceAll;
  InReplace = Other->InReplace;
  FirstSearch = Other->FirstSearch;
  GotoLineNumber = Other->GotoLineNumber;
  EndUpdate();
}

// These names and kinds are the storage format and must match ReadProperty; a renamed value is no
// longer found in settings already stored. The "P." prefix is what RegistryPlace strips.
void TEasySearchSettings::WriteProperties(TEasyPropertyWriter& W) const {
  W.WriteString("P.TextToFind", TextToFind);
  W.WriteString("P.ReplaceWith", ReplaceWith);
  W.WriteBoolean("P.PromptOnReplace", PromptOnReplace);
  W.WriteBoolean("P.CaseSensitive", CaseSensitive);
  W.WriteBoolean("P.WholeWordsOnly", WholeWordsOnly);
  W.WriteBoolean("P.RegularExpr", RegularExpr);
  // Enumerations are stored by position, srForward as 0 and srBackward as 1, so reordering the
  // enumerators would change the meaning of stored settings.
  W.WriteInteger("P.Direction", Direction);
  W.WriteInteger("P.Scope", Scope);
  W.WriteInteger("P.Origin", Origin);
  if (!ShowNotFound) {  // true is the declared default and is left out
    W.WriteBoolean("P.ShowNotFound", ShowNotFound);
  }
  W.WriteBoolean("P.ReplaceAll", ReplaceAll);
  W.WriteBoolean("P.InReplace", InReplace);
  W.WriteBoolean("P.FirstSearch", FirstSearch);
  W.WriteInteger("P.GotoLineNumber", GotoLineNumber);
}

// A value is taken only when name and kind both match and, for the enumerations, the number is a
// known one. Anything else is skipped without an error: a "P.Direction" of 5 leaves Direction as
// it was.
void TEasySearchSettings::ReadProperty(const std::string& Name, const TEasyPropertyValue& V) {
  const bool IsBool = V.Kind == TEasyPropertyValue::pvBoolean;
  const bool IsInt = V.Kind == TEasyPropertyValue::pvInteger;
  const bool IsStr = V.Kind == TEasyPropertyValue::pvString;
  if (Name == "P.TextToFind" && IsStr) {
    TextToFind = V.StrValue;
  } else if (Name == "P.ReplaceWith" && IsStr) {
    ReplaceWith = V.StrValue;
  } else if (Name == "P.PromptOnReplace" && IsBool) {
    PromptOnReplace = V.BoolValue;
  } else if (Name == "P.CaseSensitive" && IsBool) {
    CaseSensitive = V.BoolValue;
  } else if (Name == "P.WholeWordsOnly" && IsBool) {
    WholeWordsOnly = V.BoolValue;
  } else if (Name == "P.RegularExpr" && IsBool) {
    RegularExpr = V.BoolValue;
  } else if (Name == "P.Direction" && IsInt && (V.IntValue == srForward || V.IntValue == srBackward)) {
    Direction = static_cast<TEasySearchDirection>(V.IntValue);
  } else if (Name == "P.Scope" && IsInt && (V.IntValue == scGlobal || V.IntValue == scSelectedText)) {
    Scope = static_cast<TEasySearchScope>(V.IntValue);
  } else if (Name == "P.Origin" && IsInt && (V.IntValue == sgFromCursor || V.IntValue == sgEntireScope)) {
    Origin = static_cast<TEasySearchOrigin>(V.IntValue);
  } else if (Name == "P.ShowNotFound" && IsBool) {
    ShowNotFound = V.BoolValue;
  } else if (Name == "P.ReplaceAll" && IsBool) {
    ReplaceAll = V.BoolValue;
  } else if (Name == "P.InReplace" && IsBool) {
    InReplace = V.BoolValue;
  } else if (Name == "P.FirstSearch" && IsBool) {
    FirstSearch = V.BoolValue;
  } else if (Name == "P.GotoLineNumber" && IsInt) {
    GotoLineNumber = V.IntValue;
  }
}

namespace {
// Owns the process-wide instance; its destruction at program end frees that instance, whose
// destructor saves.
struct TSearchSettingsHolder {
  std::unique_ptr<TEasySearchSettings> Instance;
  ~TSearchSettingsHolder() {
    try {
      Instance.reset();
    } catch (...) {
    }
  }
};
TSearchSettingsHolder& Holder() {
  static TSearchSettingsHolder H;
  return H;
}
}  // namespace

TEasySearchSettings* SearchSettings() {
  SettingsFileName();  // computed first, so that it outlives the instance
  TSearchSettingsHolder& H = Holder();
  if (!H.Instance) {
    // If the constructor raises, Instance stays empty and the error reaches the caller; the next
    // call tries again and reads the entry the repair wrote.
    H.Instance.reset(new TEasySearchSettings());
  }
  // The holder keeps ownership, so callers must not free the result.
  return H.Instance.get();
}
