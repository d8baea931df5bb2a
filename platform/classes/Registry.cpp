// TRegistry and TRegIniFile: the class library's wrappers over the registry functions.
#include "platform/classes/Registry.h"

#include "platform/classes/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ScopeGuard.h"

#include <cmath>
#include <cstring>
#include <vector>

// Wraps the registry functions in an object that keeps one open key plus the access rights used to
// open others. A key name with a leading backslash is resolved from the root key, while other
// names start at the open key, or at the root when none is open. Value reads and writes act on the
// open key, and typed ones funnel through one raw get and one raw put that throw on failure. The
// ini-style class maps each section to a key: it makes the section current for one operation, then
// restores the previous key. A key must therefore be open before values are used.
Z_IMPLEMENT_CLASS(ERegistryException, Exception)
Z_IMPLEMENT_CLASS(TRegistry, TObject)
Z_IMPLEMENT_CLASS(TRegIniFile, TRegistry)

namespace {

// An empty name counts as relative, so it stands for the base key itself. The test also keeps
// Value[0] from being read on an empty string.
bool IsRelative(const std::string& Value) { return Value.empty() || Value[0] != '\\'; }

// Drops just one leading backslash, because the registry calls expect a subkey path without it:
// "\Software\App" becomes "Software\App".
std::string WithoutLead(const std::string& Key) { return IsRelative(Key) ? Key : Key.substr(1); }

// Types without a case here, such as multi-strings, come back as rdUnknown. Going there and back
// through RegDataToDataType would therefore turn them into REG_NONE, which is why CopyTree and
// RenameValue carry the raw type instead.
TRegDataType DataTypeToRegData(DWORD Value) {
  switch (Value) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    default: return rdUnknown;
  }
}

DWORD RegDataToDataType(TRegDataType Value) {
  switch (Value) {
    case rdString: return REG_SZ;
    case rdExpandString: return REG_EXPAND_SZ;
    case rdInteger: return REG_DWORD;
    case rdBinary: return REG_BINARY;
    default: return REG_NONE;
  }
}

// Copies a whole key tree (values and sub keys) from Source to Dest.
void CopyTree(HKEY Source, HKEY Dest) {
  std::vector<char> Name;
  std::vector<BYTE> Data;
  DWORD MaxSub = 0;
  DWORD MaxName = 0;
  DWORD MaxData = 0;
  if (RegQueryInfoKey(Source, nullptr, nullptr, nullptr, nullptr, &MaxSub, nullptr, nullptr, &MaxName, &MaxData,
                      nullptr, nullptr) != ERROR_SUCCESS) {
    return;
  }
  // The reported maximum lengths leave out the terminator, hence the extra byte. One buffer serves
  // value names and subkey names, so it takes the larger: maxima of 12 and 20 give 21 bytes.
  Name.resize(std::max(MaxSub, MaxName) + 1);
  Data.resize(MaxData + 1);
  for (DWORD I = 0;; ++I) {
    // Both lengths are reset on each pass because RegEnumValue overwrites them with the sizes of
    // the item it returned.
    DWORD NameLen = static_cast<DWORD>(Name.size());
    DWORD DataLen = static_cast<DWORD>(Data.size());
    DWORD Type = REG_NONE;
    if (RegEnumValue(Source, I, Name.data(), &NameLen, nullptr, &Type, Data.data(), &DataLen) != ERROR_SUCCESS) {
      break;
    }
    // The type is passed on as read, so kinds that TRegDataType cannot express survive the copy.
    RegSetValueEx(Dest, Name.data(), 0, Type, Data.data(), DataLen);
  }
  for (DWORD I = 0;; ++I) {
    DWORD NameLen = static_cast<DWORD>(Name.size());
    if (RegEnumKeyEx(Source, I, Name.data(), &NameLen, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    HKEY SubSource = 0;
    HKEY SubDest = 0;
    if (RegOpenKeyEx(Source, Name.data(), 0, KEY_READ, &SubSource) == ERROR_SUCCESS) {
      if (RegCreateKeyEx(Dest, Name.data(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &SubDest,
                         nullptr) == ERROR_SUCCESS) {
        // The recursion works on the opened pair of handles, so it needs no path and leaves the
        // object's current key alone. Each level closes the handles it opened.
        CopyTree(SubSource, SubDest);
        RegCloseKey(SubDest);
      }
      RegCloseKey(SubSource);
    }
  }
}

}  // namespace

TRegistry::TRegistry() = default;

// These rights are used by GetKey and OpenKey; CreateKey and MoveKey ask for full access on the
// keys they create whatever is set here.
TRegistry::TRegistry(LongWord AAccess) : FAccess(AAccess) {}

TRegistry::~TRegistry() { CloseKey(); }

// Does not return. Callers rely on the throw and go on as if the type had been checked.
void TRegistry::ReadError(const std::string& Name) {
  throw ERegistryException(Format(RegistryConsts::SInvalidRegType, {Name}));
}

// Harmless when no key is open, so the destructor, SetRootKey and ChangeKey can call it freely.
// Unless lazy writing is on, changes are flushed to disk before the handle goes.
void TRegistry::CloseKey() {
  if (FCurrentKey != 0) {
    if (!FLazyWrite) {
      RegFlushKey(FCurrentKey);
    }
    RegCloseKey(FCurrentKey);
    FCurrentKey = 0;
    FCurrentPath.clear();
  }
}

// The open key and its path belong to the old root, so they are dropped. Setting the same root
// again keeps the current key open.
void TRegistry::SetRootKey(HKEY Value) {
  if (FRootKey != Value) {
    FRootKey = Value;
    CloseKey();
  }
}

// Takes ownership of Value, which CloseKey later closes. The old key is closed here, so a caller
// must already have opened Value relative to it and built Path from FCurrentPath, which CloseKey
// clears.
void TRegistry::ChangeKey(HKEY Value, const std::string& Path) {
  CloseKey();
  FCurrentKey = Value;
  FCurrentPath = Path;
}

HKEY TRegistry::GetBaseKey(bool Relative) const {
  return (FCurrentKey == 0 || !Relative) ? FRootKey : FCurrentKey;
}

// Returns 0 when the key cannot be opened with the rights in FAccess. Otherwise the caller owns
// the handle and must close it; the current key does not change.
HKEY TRegistry::GetKey(const std::string& Key) {
  HKEY Result = 0;
  if (RegOpenKeyEx(GetBaseKey(IsRelative(Key)), WithoutLead(Key).c_str(), 0, FAccess, &Result) != ERROR_SUCCESS) {
    return 0;
  }
  return Result;
}

// Also succeeds when the key already exists, since the disposition is not looked at. The handle is
// closed at once, so the current key stays as it was; failure throws rather than returning false.
bool TRegistry::CreateKey(const std::string& Key) {
  HKEY TempKey = 0;
  DWORD Disposition = 0;
  if (RegCreateKeyEx(GetBaseKey(IsRelative(Key)), WithoutLead(Key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_ALL_ACCESS, nullptr, &TempKey, &Disposition) != ERROR_SUCCESS) {
    throw ERegistryException(Format(RegistryConsts::SRegCreateFailed, {Key}));
  }
  RegCloseKey(TempKey);
  return true;
}

// On failure the previous key stays open and current, because ChangeKey runs only after the new
// handle has been obtained.
bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
  const bool Relative = IsRelative(Key);
  std::string S = WithoutLead(Key);
  HKEY TempKey = 0;
  LONG Result = ERROR_SUCCESS;
  if (!CanCreate || S.empty()) {
    Result = RegOpenKeyEx(GetBaseKey(Relative), S.c_str(), 0, FAccess, &TempKey);
  } else {
    DWORD Disposition = 0;
    Result = RegCreateKeyEx(GetBaseKey(Relative), S.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, FAccess, nullptr,
                            &TempKey, &Disposition);
  }
  if (Result != ERROR_SUCCESS) {
    return false;
  }
  // With "Software" open, the relative name "App" gives the path "Software\App", while "\App"
  // gives just "App". This must come before ChangeKey, which replaces FCurrentPath.
  if (FCurrentKey != 0 && Relative) {
    S = FCurrentPath + "\\" + S;
  }
  ChangeKey(TempKey, S);
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& Key) {
  const bool Relative = IsRelative(Key);
  std::string S = WithoutLead(Key);
  // The widest read rights that are granted: all read rights, then enumerate + query, then query alone.
  for (const LongWord Rights : {KEY_READ, STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS,
                                static_cast<LongWord>(KEY_QUERY_VALUE)}) {
    HKEY TempKey = 0;
    if (RegOpenKeyEx(GetBaseKey(Relative), S.c_str(), 0, Rights, &TempKey) == ERROR_SUCCESS) {
      // The rights that worked become the object's rights, so later GetKey and OpenKey calls ask
      // for no more than these.
      FAccess = Rights;
      if (FCurrentKey != 0 && Relative) {
        S = FCurrentPath + "\\" + S;
      }
      ChangeKey(TempKey, S);
      return true;
    }
  }
  return false;
}

bool TRegistry::KeyExists(const std::string& Key) {
  const LongWord OldAccess = FAccess;
  // GetKey takes its rights from FAccess, so they are lowered for this one call. A key that may
  // only be read is then still found by an object set up for full access.
  FAccess = STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS;
  const HKEY TempKey = GetKey(Key);
  FAccess = OldAccess;
  if (TempKey != 0) {
    RegCloseKey(TempKey);
  }
  return TempKey != 0;
}

// Value is reset first, so a failed query leaves defaults rather than figures from an earlier
// call. The counts go through DWORD locals because the API writes DWORDs and the fields are
// Integer.
bool TRegistry::GetKeyInfo(TRegKeyInfo& Value) {
  Value = TRegKeyInfo();
  DWORD NumSubKeys = 0, MaxSubKeyLen = 0, NumValues = 0, MaxValueLen = 0, MaxDataLen = 0;
  const bool Ok = RegQueryInfoKey(FCurrentKey, nullptr, nullptr, nullptr, &NumSubKeys, &MaxSubKeyLen, nullptr,
                                  &NumValues, &MaxValueLen, &MaxDataLen, nullptr, &Value.FileTime) == ERROR_SUCCESS;
  if (Ok) {
    Value.NumSubKeys = static_cast<Integer>(NumSubKeys);
    Value.MaxSubKeyLen = static_cast<Integer>(MaxSubKeyLen);
    Value.NumValues = static_cast<Integer>(NumValues);
    Value.MaxValueLen = static_cast<Integer>(MaxValueLen);
    Value.MaxDataLen = static_cast<Integer>(MaxDataLen);
  }
  return Ok;
}

bool TRegistry::HasSubKeys() {
  TRegKeyInfo Info;
  return GetKeyInfo(Info) && Info.NumSubKeys > 0;
}

// The list ends up empty when the key cannot be queried. The buffer is sized once from the longest
// name, plus one for the terminator.
void TRegistry::GetKeyNames(TStrings* Strings) {
  Strings->Clear();
  TRegKeyInfo Info;
  if (!GetKeyInfo(Info)) {
    return;
  }
  std::vector<char> S(static_cast<std::size_t>(Info.MaxSubKeyLen) + 1);
  Strings->BeginUpdate();
  for (Integer I = 0; I < Info.NumSubKeys; ++I) {
    // Goes in as the buffer size and comes back as the name length without the terminator, so it
    // must be set again for each name.
    DWORD Len = static_cast<DWORD>(S.size());
    if (RegEnumKeyEx(FCurrentKey, static_cast<DWORD>(I), S.data(), &Len, nullptr, nullptr, nullptr, nullptr) ==
        ERROR_SUCCESS) {
      Strings->Add(std::string(S.data(), Len));
    }
  }
  Strings->EndUpdate();
}

void TRegistry::GetValueNames(TStrings* Strings) {
  Strings->Clear();
  TRegKeyInfo Info;
  if (!GetKeyInfo(Info)) {
    return;
  }
  std::vector<char> S(static_cast<std::size_t>(Info.MaxValueLen) + 1);
  Strings->BeginUpdate();
  for (Integer I = 0; I < Info.NumValues; ++I) {
    DWORD Len = static_cast<DWORD>(S.size());
    if (RegEnumValue(FCurrentKey, static_cast<DWORD>(I), S.data(), &Len, nullptr, nullptr, nullptr, nullptr) ==
        ERROR_SUCCESS) {
      Strings->Add(std::string(S.data(), Len));
    }
  }
  Strings->EndUpdate();
}

// RegDeleteKey refuses a key that still has subkeys, so they are removed recursively first. The
// key being deleted is made current meanwhile, so that GetKeyInfo and the nested calls, which get
// plain relative names, work on it.
bool TRegistry::DeleteKey(const std::string& Key) {
  const bool Relative = IsRelative(Key);
  const std::string S = WithoutLead(Key);
  const HKEY OldKey = FCurrentKey;
  const HKEY Doomed = GetKey(Key);
  if (Doomed != 0) {
    // Sub keys go first, from the last one down, each relative to the key being deleted.
    SetCurrentKey(Doomed);
    // The guard ends with the enclosing block, also when something throws. The old key is thus
    // current again before the final RegDeleteKey, whose GetBaseKey call depends on it.
    const TScopeGuard Restore([this, OldKey, Doomed] {
      SetCurrentKey(OldKey);
      RegCloseKey(Doomed);
    });
    TRegKeyInfo Info;
    if (GetKeyInfo(Info)) {
      std::vector<char> Name(static_cast<std::size_t>(Info.MaxSubKeyLen) + 1);
      // Each deletion shifts the later indexes down by one. Counting down over three subkeys
      // visits 2, 1 and 0 and misses none; counting up would skip some.
      for (Integer I = Info.NumSubKeys - 1; I >= 0; --I) {
        DWORD Len = static_cast<DWORD>(Name.size());
        if (RegEnumKeyEx(Doomed, static_cast<DWORD>(I), Name.data(), &Len, nullptr, nullptr, nullptr, nullptr) ==
            ERROR_SUCCESS) {
          DeleteKey(std::string(Name.data(), Len));
        }
      }
    }
  }
  return RegDeleteKey(GetBaseKey(Relative), S.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::DeleteValue(const std::string& Name) { return RegDeleteValue(FCurrentKey, Name.c_str()) == ERROR_SUCCESS; }

// Passing no data buffer makes the call report only type and size. A false result leaves Value at
// its defaults.
bool TRegistry::GetDataInfo(const std::string& ValueName, TRegDataInfo& Value) {
  Value = TRegDataInfo();
  DWORD DataType = REG_NONE;
  DWORD DataSize = 0;
  if (RegQueryValueEx(FCurrentKey, ValueName.c_str(), nullptr, &DataType, nullptr, &DataSize) != ERROR_SUCCESS) {
    return false;
  }
  Value.RegData = DataTypeToRegData(DataType);
  Value.DataSize = static_cast<Integer>(DataSize);
  return true;
}

// A missing value gives -1, which keeps it distinct from an existing value with no data, which
// gives 0.
Integer TRegistry::GetDataSize(const std::string& ValueName) {
  TRegDataInfo Info;
  return GetDataInfo(ValueName, Info) ? Info.DataSize : -1;
}

TRegDataType TRegistry::GetDataType(const std::string& ValueName) {
  TRegDataInfo Info;
  return GetDataInfo(ValueName, Info) ? Info.RegData : rdUnknown;
}

bool TRegistry::ValueExists(const std::string& Name) {
  TRegDataInfo Info;
  return GetDataInfo(Name, Info);
}

// Throws when the value is missing and also when it does not fit in BufSize. The result is the
// number of bytes stored, which may be less than BufSize, so callers needing an exact size must
// compare.
Integer TRegistry::GetData(const std::string& Name, void* Buffer, Integer BufSize, TRegDataType& RegData) {
  DWORD DataType = REG_NONE;
  auto Size = static_cast<DWORD>(BufSize);
  if (RegQueryValueEx(FCurrentKey, Name.c_str(), nullptr, &DataType, static_cast<BYTE*>(Buffer), &Size) !=
      ERROR_SUCCESS) {
    throw ERegistryException(Format(RegistryConsts::SRegGetDataFailed, {Name}));
  }
  RegData = DataTypeToRegData(DataType);
  return static_cast<Integer>(Size);
}

void TRegistry::PutData(const std::string& Name, const void* Buffer, Integer BufSize, TRegDataType RegData) {
  if (RegSetValueEx(FCurrentKey, Name.c_str(), 0, RegDataToDataType(RegData), static_cast<const BYTE*>(Buffer),
                    static_cast<DWORD>(BufSize)) != ERROR_SUCCESS) {
    throw ERegistryException(Format(RegistryConsts::SRegSetDataFailed, {Name}));
  }
}

std::string TRegistry::ReadString(const std::string& Name) {
  const Integer Len = GetDataSize(Name);
  // Covers both a missing value (-1) and an empty one (0), so neither throws; the type is not
  // checked in these cases.
  if (Len <= 0) {
    return std::string();
  }
  std::string Result(static_cast<std::size_t>(Len), '\0');
  TRegDataType RegData = rdUnknown;
  GetData(Name, Result.data(), Len, RegData);
  if (RegData != rdString && RegData != rdExpandString) {
    ReadError(Name);
  }
  // The stored size normally counts the terminator: "abc" takes 4 bytes and is cut back to 3
  // characters here. Data stored without a terminator also works, as std::string supplies one
  // after its last character.
  Result.resize(std::strlen(Result.c_str()));
  return Result;
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
  // The extra byte stores the terminator along with the text.
  PutData(Name, Value.c_str(), static_cast<Integer>(Value.size() + 1), rdString);
}

void TRegistry::WriteExpandString(const std::string& Name, const std::string& Value) {
  PutData(Name, Value.c_str(), static_cast<Integer>(Value.size() + 1), rdExpandString);
}

Integer TRegistry::ReadInteger(const std::string& Name) {
  Integer Result = 0;
  TRegDataType RegData = rdUnknown;
  GetData(Name, &Result, sizeof Result, RegData);
  if (RegData != rdInteger) {
    ReadError(Name);
  }
  return Result;
}

void TRegistry::WriteInteger(const std::string& Name, Integer Value) { PutData(Name, &Value, sizeof Value, rdInteger); }

bool TRegistry::ReadBool(const std::string& Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

// Shared by the float, currency and date readers. A longer value already fails in GetData because
// it does not fit, and the length test catches a shorter one, so a partly filled result is not
// returned.
void TRegistry::ReadFixed(const std::string& Name, void* Buffer, Integer Size) {
  TRegDataType RegData = rdUnknown;
  const Integer Len = GetData(Name, Buffer, Size, RegData);
  if (RegData != rdBinary || Len != Size) {
    ReadError(Name);
  }
}

double TRegistry::ReadFloat(const std::string& Name) {
  double Result = 0;
  ReadFixed(Name, &Result, sizeof Result);
  return Result;
}

void TRegistry::WriteFloat(const std::string& Name, double Value) { PutData(Name, &Value, sizeof Value, rdBinary); }

Currency TRegistry::ReadCurrency(const std::string& Name) {
  Int64 Scaled = 0;
  ReadFixed(Name, &Scaled, sizeof Scaled);
  return static_cast<Currency>(Scaled) / 10000.0;
}

void TRegistry::WriteCurrency(const std::string& Name, Currency Value) {
  // Stored as a whole number of ten-thousandths, so 12.34 is written as 123400 and ReadCurrency
  // divides it back. Rounding matters because the product may fall just below the whole number,
  // and truncation would lose a unit.
  const Int64 Scaled = std::llround(Value * 10000.0);
  PutData(Name, &Scaled, sizeof Scaled, rdBinary);
}

TDateTime TRegistry::ReadDateTime(const std::string& Name) {
  TDateTime Result = 0;
  ReadFixed(Name, &Result, sizeof Result);
  return Result;
}

void TRegistry::WriteDateTime(const std::string& Name, TDateTime Value) {
  PutData(Name, &Value, sizeof Value, rdBinary);
}

Integer TRegistry::ReadBinaryData(const std::string& Name, void* Buffer, Integer BufSize) {
  TRegDataInfo Info;
  if (!GetDataInfo(Name, Info)) {
    return 0;
  }
  // rdUnknown is let through so that types without their own constant, such as multi-strings, can
  // be read as raw bytes. Strings and integers are refused, as is data larger than the buffer.
  if ((Info.RegData != rdBinary && Info.RegData != rdUnknown) || Info.DataSize > BufSize) {
    ReadError(Name);
  }
  TRegDataType RegData = rdUnknown;
  return GetData(Name, Buffer, Info.DataSize, RegData);
}

void TRegistry::WriteBinaryData(const std::string& Name, const void* Buffer, Integer BufSize) {
  PutData(Name, Buffer, BufSize, rdBinary);
}

void TRegistry::RenameValue(const std::string& OldName, const std::string& NewName) {
  // Value names ignore case, so a rename that changes only the case finds the new name already
  // present and does nothing.
  if (!ValueExists(OldName) || ValueExists(NewName)) {
    return;
  }
  // The raw type is kept (a multi-string stays one), and the new value exists before the old one goes.
  DWORD Type = REG_NONE;
  DWORD Size = 0;
  if (RegQueryValueEx(FCurrentKey, OldName.c_str(), nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS) {
    return;
  }
  // The spare byte keeps the buffer non-empty for a value without data; Size still holds the true
  // byte count that is written back.
  std::vector<BYTE> Data(Size + 1);
  if (RegQueryValueEx(FCurrentKey, OldName.c_str(), nullptr, &Type, Data.data(), &Size) != ERROR_SUCCESS) {
    throw ERegistryException(Format(RegistryConsts::SRegGetDataFailed, {OldName}));
  }
  if (RegSetValueEx(FCurrentKey, NewName.c_str(), 0, Type, Data.data(), Size) != ERROR_SUCCESS) {
    throw ERegistryException(Format(RegistryConsts::SRegSetDataFailed, {NewName}));
  }
  DeleteValue(OldName);
}

// Does nothing when the source is missing or the target exists, so trees are not merged. With
// Delete false it is a plain copy.
void TRegistry::MoveKey(const std::string& OldName, const std::string& NewName, bool Delete) {
  if (!KeyExists(OldName) || KeyExists(NewName)) {
    return;
  }
  const HKEY Source = GetKey(OldName);
  // KeyExists asks for read rights only, while GetKey uses FAccess, so this open can fail even
  // though the key was found.
  if (Source == 0) {
    return;
  }
  HKEY Dest = 0;
  if (RegCreateKeyEx(GetBaseKey(IsRelative(NewName)), WithoutLead(NewName).c_str(), 0, nullptr,
                     REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &Dest, nullptr) == ERROR_SUCCESS) {
    CopyTree(Source, Dest);
    RegCloseKey(Dest);
    RegCloseKey(Source);
    if (Delete) {
      DeleteKey(OldName);
    }
    return;
  }
  RegCloseKey(Source);
}

TRegIniFile::TRegIniFile(const std::string& FileName) : TRegIniFile(FileName, KEY_ALL_ACCESS) {}

// The opened key becomes the base for section names, since relative names resolve against the
// current key.
TRegIniFile::TRegIniFile(const std::string& FileName, LongWord AAccess) : TRegistry(AAccess), FFileName(FileName) {
  OpenKey(FileName, true);
}

// Runs Fn with the section as the current key; an empty section means the key already open.
// Returns false without running Fn when the section cannot be opened. With Create set, a missing
// section is made first, and CreateKey throws if that fails.
template <class TFn> bool TRegIniFile::WithSection(const std::string& Section, bool Create, TFn Fn) {
  if (Section.empty()) {
    Fn();
    return true;
  }
  HKEY NewKey = GetKey(Section);
  if (NewKey == 0 && Create) {
    CreateKey(Section);
    NewKey = GetKey(Section);
  }
  if (NewKey == 0) {
    return false;
  }
  const HKEY OldKey = CurrentKey();
  SetCurrentKey(NewKey);
  // The previous key returns even if Fn throws, for instance on a type mismatch. The section
  // handle is closed here because GetKey handed over its ownership.
  const TScopeGuard Restore([this, OldKey, NewKey] {
    SetCurrentKey(OldKey);
    RegCloseKey(NewKey);
  });
  Fn();
  return true;
}

// Default is returned when either the section or the value is missing. An existing value that is
// not a string throws instead.
std::string TRegIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) {
  std::string Result = Default;
  WithSection(Section, false, [&] {
    if (ValueExists(Ident)) {
      Result = TRegistry::ReadString(Ident);
    }
  });
  return Result;
}

void TRegIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  WithSection(Section, true, [&] { TRegistry::WriteString(Ident, Value); });
}

LongInt TRegIniFile::ReadInteger(const std::string& Section, const std::string& Ident, LongInt Default) {
  LongInt Result = Default;
  WithSection(Section, false, [&] {
    if (!ValueExists(Ident)) {
      return;
    }
    // WriteInteger of this class stores text, while the base class stores a real integer, and both
    // are accepted: the text "42" and the number 42 give 42. Text that is not a number gives
    // Default; other types throw.
    if (GetDataType(Ident) == rdString) {
      Result = StrToIntDef(TRegistry::ReadString(Ident), Default);
    } else {
      Result = TRegistry::ReadInteger(Ident);
    }
  });
  return Result;
}

void TRegIniFile::WriteInteger(const std::string& Section, const std::string& Ident, LongInt Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TRegIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  WriteInteger(Section, Ident, Value ? 1 : 0);
}

void TRegIniFile::ReadSection(const std::string& Section, TStrings* Strings) {
  // Cleared before the section is opened, so a missing section leaves an empty list instead of old
  // entries.
  Strings->Clear();
  WithSection(Section, false, [&] { GetValueNames(Strings); });
}

void TRegIniFile::ReadSections(TStrings* Strings) { GetKeyNames(Strings); }

void TRegIniFile::ReadSectionValues(const std::string& Section, TStrings* Strings) {
  Strings->Clear();
  // Names are collected first and each value is then read by its type, giving lines such as
  // "Width=640". A value that is neither an integer nor a string, such as non-empty binary data,
  // makes ReadString throw.
  WithSection(Section, false, [&] {
    TStringList Names;
    GetValueNames(&Names);
    Strings->BeginUpdate();
    for (Integer I = 0; I < Names.Count(); ++I) {
      const std::string Name = Names[I];
      // Integer values (written by TRegistry) show as numbers rather than failing the whole section.
      const std::string Value =
          GetDataType(Name) == rdInteger ? IntToStr(TRegistry::ReadInteger(Name)) : TRegistry::ReadString(Name);
      Strings->Add(Name + "=" + Value);
    }
    Strings->EndUpdate();
  });
}

// The qualified name is needed because this class's own two-argument DeleteKey hides the inherited
// one. The section goes with its values and subkeys.
void TRegIniFile::EraseSection(const std::string& Section) { TRegistry::DeleteKey(Section); }

// Removes a single value, unlike the inherited method of the same name, which removes a whole key.
// A missing section is not created.
void TRegIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  WithSection(Section, false, [&] { DeleteValue(Ident); });
}
