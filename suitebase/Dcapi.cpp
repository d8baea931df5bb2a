// Setup and design-tool routines: paths, folders, shortcuts, uninstall entries, resources, templates, scripts,
// strings and GUID texts.
#include "suitebase/Dcapi.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Files.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MmSystem.h"
#include "platform/win/PeResources.h"
#include "platform/win/Processes.h"
#include "platform/win/Resources.h"
#include "platform/win/Shell.h"
#include "platform/win/ShlObj.h"
#include "suitebase/Dcapiide.h"

#include <fstream>
#include <vector>

namespace Dcapi {

namespace {
// Free functions for setup programs and design tools, working directly on the file system, the
// registry, program resources, child processes and the auxiliary audio devices; they keep no state
// between calls. What is known about an installed application lives in one machine-wide key named
// after it, with its file list in a subkey, and most of these routines reach it through
// WithMachineKey. Failures come back as empty text, 0, -1 or false, or are not reported at all.
// Order matters when uninstalling: the file list has to be removed before the application's key.
inline constexpr DWORD TempFileNameSize = 1024;
inline constexpr const char* FilesSubKey = "Files";
inline constexpr const char* DelmeScript = "$delme.sh";
inline constexpr int DelmeTries = 60;
inline constexpr DWORD VolumeCapability = 1;

std::string AppKey(const std::string& AppName) { return std::string(UninstallKey) + "\\" + AppName; }

// Opens (creating) a key of the machine hive, runs Body on it and closes it.
void WithMachineKey(const std::string& SubKey, const std::function<void(HKEY)>& Body) {
  // A zero handle means the key could be neither opened nor created. Body is then skipped without
  // a report, so whatever the caller wanted filled stays as it was.
  if (HKEY Key = CreateRegKey(HKEY_LOCAL_MACHINE, SubKey)) {
    Body(Key);
    (void)RegCloseKey(Key);  // closing an open handle cannot fail in a way the caller could act on
  }
}

// The result ends in a separator, so callers can append a file name directly.
std::string SpecialFolder(int Csidl) { return AddSlash(SpecialFolderPath(Csidl)); }
}  // namespace

std::string AddSlash(const std::string& Path) {
  // An empty path stays empty; adding a separator would turn "no folder" into the root.
  if (Path.empty() || Path.back() == PathDelim) {
    return Path;
  }
  return Path + PathDelim;
}

// Removes one separator at most. The root itself becomes empty, which callers such as DCUpFolder
// and GetTemporaryPath have to handle.
std::string RemoveSlash(const std::string& Path) {
  if (!Path.empty() && Path.back() == PathDelim) {
    return Path.substr(0, Path.size() - 1);
  }
  return Path;
}

// With / as the separator, "/a/b/" gives "/a" and "/a" gives "/". A path with no parent in it,
// such as "a" or the root, comes back unchanged, so a loop climbing upwards must stop when the
// result equals its input.
std::string DCUpFolder(const std::string& Path) {
  if (Path.empty()) {
    return "";
  }
  const std::string Trimmed = RemoveSlash(Path);
  if (Trimmed.empty()) {
    return Path;  // the root keeps its separator
  }
  const std::size_t Last = Trimmed.rfind(PathDelim);
  if (Last == std::string::npos) {
    return Path;
  }
  return Last == 0 ? std::string(1, PathDelim) : Trimmed.substr(0, Last);
}

void CreateAllDirectories(const std::string& Dir, TStrings* Created) {
  const std::string Folder = RemoveSlash(Dir);
  if (Folder.empty()) {
    return;
  }
  // Without a separator rfind gives npos, and npos + 1 wraps to 0. The parent of a plain relative
  // name is therefore empty, which ends the recursion.
  const std::string Parent = Folder.substr(0, Folder.rfind(PathDelim) + 1);
  if (Folder.size() > 1 && !::DirectoryExists(Folder) && Folder != Parent) {
    CreateAllDirectories(Parent, Created);
    // Parents are created first, so Created lists outer folders before inner ones, and only those
    // this call really made. Removing them again has to go through the list backwards.
    if (CreateDir(Folder) && Created != nullptr) {
      Created->Add(Folder);
    }
  }
}

void CreateFolders(TStrings* Folders) {
  for (Integer I = 0; Folders != nullptr && I < Folders->Count(); ++I) {
    CreateAllDirectories(Folders->Strings(I), nullptr);
  }
}

std::string GetTemporaryPath() {
  std::string Path = GetTempPathString();
  // The length test keeps a root path from becoming empty.
  if (Path.size() > 1) {
    Path = RemoveSlash(Path);
  }
  return Path;
}

std::string GetTemporaryFileName(const std::string& Prefix) {
  std::vector<char> Buffer(TempFileNameSize, '\0');
  // With 0 as the number, the system picks an unused name and creates the empty file to reserve
  // it. The caller therefore owns a real file and has to delete it.
  if (GetTempFileName(GetTemporaryPath().c_str(), Prefix.c_str(), 0, Buffer.data()) == 0) {
    return "";
  }
  return Buffer.data();
}

std::string SystemDirectory() { return SpecialFolder(CSIDL_SYSTEM); }
std::string WindowsDirectory() { return SpecialFolder(CSIDL_WINDOWS); }
std::string ProgramFilesDirectory() { return SpecialFolder(CSIDL_PROGRAM_FILES); }
std::string StartMenuProgramsFolder() { return SpecialFolder(CSIDL_PROGRAMS); }

void CreateLink(const std::string& LinkFile, const std::string& Target, const std::string& Description,
                const std::string& WorkDir) {
  std::string Name = LinkFile;
  // Callers may still pass shortcut names in the Windows style: "App.lnk" is written as
  // "App.desktop", whatever the case of the extension. Other names are used as given.
  if (Name.size() >= 4 && SameText(Name.substr(Name.size() - 4), ".lnk")) {
    Name = Name.substr(0, Name.size() - 4) + ".desktop";
  }
  TDesktopEntry Entry;
  Entry.Set("Type", "Application");
  Entry.Set("Name", Description.empty() ? ExtractFileName(Target) : Description);
  // The whole target is quoted as one word, so paths with spaces work; Target must be a path
  // without arguments.
  Entry.Set("Exec", QuoteFileName(Target));
  if (!Description.empty()) {
    Entry.Set("Comment", Description);
  }
  if (!WorkDir.empty()) {
    Entry.Set("Path", WorkDir);
  }
  // An existing shortcut of the same name is replaced.
  std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
  Out << FormatDesktopEntry(Entry);
}

// Opens the key if it exists and creates it otherwise; which of the two happened is not passed on.
// A handle other than 0 belongs to the caller, who must close it.
HKEY CreateRegKey(HKEY Root, const std::string& SubKey) {
  HKEY Key = 0;
  DWORD Disposition = 0;
  if (RegCreateKeyEx(Root, SubKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &Key,
                     &Disposition) != ERROR_SUCCESS) {
    return 0;
  }
  return Key;
}

LONG ChangeRegStrValue(HKEY Key, const std::string& ValueName, const std::string& Value) {
  // The length leaves out the terminating zero. GetUnInstallInfo takes the stored size as the
  // length of the text, so a counted zero would come back as part of the value.
  return RegSetValueEx(Key, ValueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.data()),
                       static_cast<DWORD>(Value.size()));
}

bool IsAppInstalled(const std::string& AppName) {
  HKEY Key = 0;
  // The existence of the key is the whole test; none of its values are read.
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, AppKey(AppName).c_str(), 0, KEY_ALL_ACCESS, &Key) != ERROR_SUCCESS) {
    return false;
  }
  (void)RegCloseKey(Key);  // only the opening was asked about
  return true;
}

void AddUnInstaller(const std::string& AppName, const std::string& UninstallCmd) {
  // These two value names are the ones Windows reads for its list of installed programs.
  WithMachineKey(AppKey(AppName), [&](HKEY Key) {
    (void)ChangeRegStrValue(Key, "DisplayName", AppName);  // setups report no registry errors
    (void)ChangeRegStrValue(Key, "UninstallString", UninstallCmd);
  });
}

void AddUnInstallInfo(const std::string& AppName, const std::string& ValueName, const std::string& Value) {
  WithMachineKey(AppKey(AppName), [&](HKEY Key) {
    (void)ChangeRegStrValue(Key, ValueName, Value);  // setups report no registry errors
  });
}

void GetUnInstallInfo(const std::string& AppName, const std::string& ValueName, std::string& Value) {
  WithMachineKey(AppKey(AppName), [&](HKEY Key) {
    DWORD Type = 0;
    DWORD Size = 0;
    // The first call only asks for the size, the second fetches the data. If either fails, Value
    // keeps what the caller put there, so it can be preset with a default.
    if (RegQueryValueEx(Key, ValueName.c_str(), nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS) {
      return;
    }
    std::string Data(Size, '\0');
    if (RegQueryValueEx(Key, ValueName.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Data.data()), &Size) ==
        ERROR_SUCCESS) {
      Data.resize(Size);
      Value = Data;
    }
  });
}

void RemoveUnInstaller(const std::string& AppName) {
  HKEY Key = 0;
  // Opens the parent key, because RegDeleteKey takes the name of a child. Call
  // RemoveUninstallFilesInfo first, or the "Files" subkey keeps the application's key in place.
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, UninstallKey, 0, KEY_ALL_ACCESS, &Key) != ERROR_SUCCESS) {
    return;
  }
  (void)RegDeleteKey(Key, AppName.c_str());  // a plain deletion: a key with a "Files" subkey stays
  (void)RegFlushKey(Key);
  (void)RegCloseKey(Key);
}

void AddUnInstallFilesInfo(const std::string& AppName, TStrings* Files) {
  WithMachineKey(AppKey(AppName) + "\\" + FilesSubKey, [&](HKEY Key) {
    // The file names are stored as value names and the number is only a filler, since
    // GetUninstallFilesInfo reads names alone. Value names are unique within a key, so a file
    // listed twice is kept once.
    const DWORD Zero = 0;
    for (Integer I = 0; Files != nullptr && I < Files->Count(); ++I) {
      (void)RegSetValueEx(Key, Files->Strings(I).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Zero),
                          sizeof Zero);  // setups report no registry errors
    }
  });
}

void GetUninstallFilesInfo(const std::string& AppName, TStrings* Names) {
  WithMachineKey(AppKey(AppName) + "\\" + FilesSubKey, [&](HKEY Key) {
    Names->Clear();
    char Name[1024];
    for (DWORD I = 0;; ++I) {
      // RegEnumValue replaces Len with the length of the name it found, so the full buffer size
      // must be set again for each entry.
      DWORD Len = sizeof Name;
      if (RegEnumValue(Key, I, Name, &Len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        break;
      }
      Names->Add(std::string(Name, Len));
    }
  });
}

void RemoveUninstallFilesInfo(const std::string& AppName) {
  WithMachineKey(AppKey(AppName), [&](HKEY Key) {
    (void)RegDeleteKey(Key, FilesSubKey);  // nothing to do when it is not there
  });
}

bool InstallCheckPrevVersion(const std::string& AppName) {
  // True means that setup may go on: either nothing is installed, or the user pressed OK despite
  // the warning.
  if (!IsAppInstalled(AppName)) {
    return true;
  }
  const std::string Text = Format(
      "Setup has detected that previous version of %s is already installed. It is highly recommended that you "
      "uninstall previous version before you can install %s.\r\n\r\nPress the OK button to continue the "
      "installation.\r\nPress the Cancel button to abort the installation.",
      {AppName, AppName});
  return MessageBox(0, Text.c_str(), "Installation Error", MB_OKCANCEL | MB_ICONERROR) == IDOK;
}

HGLOBAL GetResData(const std::string& ResName, const void*& Data, DWORD& Size) {
  // Both outputs are set before the search, so a missing resource leaves null and 0 rather than
  // old values.
  Data = nullptr;
  Size = 0;
  // Module 0 is the running program itself.
  const HRSRC Res = FindResource(0, ResName.c_str(), RT_RCDATA);
  if (Res == 0) {
    return 0;
  }
  const HGLOBAL Handle = LoadResource(0, Res);
  // Data points into the loaded resource and is no copy. Use it before handing the returned handle
  // to ReleaseResData.
  Data = LockResource(Handle);
  Size = Data != nullptr ? SizeofResource(0, Res) : 0;
  return Handle;
}

void ReleaseResData(HGLOBAL Handle) {
  if (Handle != 0) {
    (void)FreeResource(Handle);  // registered resources live as long as the program
  }
}

std::string LoadStringFromRCData(const std::string& ResName) {
  const void* Data = nullptr;
  DWORD Size = 0;
  const HGLOBAL Handle = GetResData(ResName, Data, Size);
  // The bytes are copied before the release, and the explicit size keeps zero bytes inside the
  // text.
  std::string Result = Data != nullptr ? std::string(static_cast<const char*>(Data), Size) : "";
  ReleaseResData(Handle);
  return Result;
}

bool AddRCDataResource(const std::string& FileName, const std::string& ResName, const void* Data, DWORD Size) {
  // FALSE keeps the resources already in the file. Changes are only collected until
  // EndUpdateResource, which writes them when given FALSE and drops them when given TRUE.
  const HANDLE Update = BeginUpdateResource(FileName.c_str(), FALSE);
  if (Update == nullptr) {
    return false;
  }
  if (!UpdateResource(Update, RT_RCDATA, ResName.c_str(), 0, Data, Size)) {
    (void)EndUpdateResource(Update, TRUE);  // the update is dropped either way
    return false;
  }
  return EndUpdateResource(Update, FALSE) != FALSE;
}

void AddStringResource(const std::string& FileName, const std::string& ResName, const std::string& Text) {
  // Empty text writes nothing, so an existing resource of that name keeps its content.
  if (!Text.empty()) {
    (void)AddRCDataResource(FileName, ResName, Text.data(), static_cast<DWORD>(Text.size()));  // no result asked
  }
}

std::string ProcessFileTemplate(const std::string& Text) {
  // Each macro is paired with a function, so a folder is looked up only if its macro occurs in the
  // text. Matching is case-sensitive. The system, Windows and program folders end in a separator:
  // if the system folder is "/sys/", "%SYSTEM%a.dll" becomes "/sys/a.dll".
  static const TTemplateInfo Templates[] = {
      {"%SYSTEM%", SystemDirectory},
      {"%WINDOWS%", WindowsDirectory},
      {"%PROGRAMFILES%", ProgramFilesDirectory},
      {"%C1_HELP%", [] { return GetDelphiHelpFolder(dvC1); }},
      {"%C3_HELP%", [] { return GetDelphiHelpFolder(dvC3); }},
      {"%D2_HELP%", [] { return GetDelphiHelpFolder(dvD2); }},
      {"%D3_HELP%", [] { return GetDelphiHelpFolder(dvD3); }},
      {"%D4_HELP%", [] { return GetDelphiHelpFolder(dvD4); }},
  };
  std::string Result = Text;
  // The macros are replaced one after another over the whole text, so a value that contains a
  // macro from further down the table is expanded in its turn.
  for (const TTemplateInfo& T : Templates) {
    const std::string Macro = T.Macro;
    // The search goes on after each inserted value, so a value holding the macro is left alone.
    for (std::size_t At = Result.find(Macro); At != std::string::npos; At = Result.find(Macro, At)) {
      const std::string Value = T.Value();
      Result.replace(At, Macro.size(), Value);
      At += Value.size();
    }
  }
  return Result;
}

int RunBatFileEx(const std::string& CommandLine, bool Wait) {
  STARTUPINFO Startup;
  Startup.dwFlags = STARTF_USESHOWWINDOW;
  Startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION Info;
  // CreateProcess may write into the command line, so it gets a private, changeable copy.
  std::string Line = CommandLine;
  if (!CreateProcess(nullptr, Line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &Startup,
                     &Info)) {
    // The process could not be started at all.
    return -1;
  }
  if (Wait) {
    (void)WaitForSingleObject(Info.hProcess, INFINITE);  // the exit code below says how it ended
  }
  // Without Wait this is the code at this moment, normally STILL_ACTIVE (259) for a process that
  // is still running. Only a waited call returns the real exit code.
  DWORD Code = 0;
  (void)GetExitCodeProcess(Info.hProcess, &Code);  // the handle is ours and valid
  (void)CloseHandle(Info.hProcess);
  return static_cast<int>(Code);
}

int RunBatFile(const std::string& CommandLine) { return RunBatFileEx(CommandLine, false); }

void RemoveFile(const std::string& FileName) {
  // A file that is still in use may refuse deletion, so a small shell script then keeps trying
  // after this call has returned. If the file was simply not there, the script's loop ends at
  // once.
  if (DeleteFile(FileName)) {
    return;
  }
  // Single quotes: "$delme" inside double quotes would be read as a shell variable.
  const auto ShellQuote = [](const std::string& S) { return "'" + StringReplace(S, "'", "'\\''", rfReplaceAll) + "'"; };
  // A quote inside the name is closed, escaped and reopened: it's becomes 'it'\''s'.
  const std::string Q = ShellQuote(FileName);
  const std::string Script = ExtractFilePath(FileName) + DelmeScript;
  {
    // The enclosing block closes the stream, so the script is completely on disk before it is
    // started.
    std::ofstream Out(Script, std::ios::binary | std::ios::trunc);
    // The loop ends when the file is gone or after 60 tries a second apart, about a minute. The
    // last line of the script deletes the script itself.
    Out << "n=0\n"
        << "while [ -e " << Q << " ] && [ $n -lt " << DelmeTries << " ]; do\n"
        << "  rm -f " << Q << " && break\n"
        << "  n=$((n+1)); sleep 1\n"
        << "done\n"
        << "rm -f " << ShellQuote(Script) << "\n";
  }
  (void)RunBatFile(QuoteFileName(Script));  // not waited for: the script finishes on its own
}

// Splits at the first separator: "a=b=c" with "=" gives "a" here and "b=c" from
// ExtractValuePartEx. A missing or empty separator gives empty text, which looks the same as an
// empty name.
std::string ExtractNamePartEx(const std::string& S, const std::string& Sep) {
  const std::size_t At = Sep.empty() ? std::string::npos : S.find(Sep);
  return At == std::string::npos ? "" : S.substr(0, At);
}

std::string ExtractNamePart(const std::string& S) { return ExtractNamePartEx(S, "="); }

std::string ExtractValuePartEx(const std::string& S, const std::string& Sep) {
  // An empty separator would be found at position 0, so it is treated as not found.
  const std::size_t At = Sep.empty() ? std::string::npos : S.find(Sep);
  return At == std::string::npos ? "" : S.substr(At + Sep.size());
}

std::string ExtractValuePart(const std::string& S) { return ExtractValuePartEx(S, "="); }

int IndexOfValue(TStrings* Strings, const std::string& Value) {
  for (Integer I = 0; Strings != nullptr && I < Strings->Count(); ++I) {
    // The comparison is case-sensitive. A line without "=" counts as having an empty value, so
    // searching for empty text can find such a line.
    if (ExtractValuePart(Strings->Strings(I)) == Value) {
      return I;
    }
  }
  return -1;
}

// Occurrences of Ch inside S are not escaped.
std::string Quote(const std::string& S, char Ch) { return Ch + S + Ch; }
std::string QuoteFileName(const std::string& S) { return Quote(S, '"'); }
std::string StringFromGUID(REFGUID Guid) { return GUIDToString(Guid); }

std::string GetUniqueString(const std::string& Prefix) {
  GUID Guid;
  (void)CoCreateGuid(&Guid);  // the random source does not fail
  return Prefix + StringFromGUID(Guid);
}

int GetCDDeviceID() {
  for (UINT I = 0; I < auxGetNumDevs(); ++I) {
    AUXCAPS Caps;
    // The first auxiliary device that reports volume control is taken, whatever its kind.
    if (auxGetDevCaps(I, &Caps, sizeof Caps) == MMSYSERR_NOERROR && (Caps.dwSupport & VolumeCapability) != 0) {
      return static_cast<int>(I);
    }
  }
  return -1;
}

int SetCDAudioVolume(int Volume) {
  const int Device = GetCDDeviceID();
  if (Device < 0) {
    return -1;
  }
  // The multiplication puts Volume * 256 into both 16-bit halves, one for each channel: 128 gives
  // 0x80008000. The range is 0 to 255; 256 would overflow the 32 bits. The result is the system's
  // own code, 0 for success.
  return static_cast<int>(auxSetVolume(static_cast<UINT>(Device), static_cast<DWORD>(Volume) * 0x1000100u));
}

int GetCDAudioVolume() {
  const int Device = GetCDDeviceID();
  DWORD Volume = 0;
  if (Device < 0 || auxGetVolume(static_cast<UINT>(Device), &Volume) != MMSYSERR_NOERROR) {
    return -1;
  }
  // Each channel is scaled to half the range and the two are added, which averages left and right:
  // 0x80008000 gives 64 + 64 = 128, the number passed to SetCDAudioVolume.
  return static_cast<int>((Volume & 0xFFFF) / 512 + (Volume >> 16) / 512);
}

}  // namespace Dcapi
