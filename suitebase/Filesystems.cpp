// File systems: the base, the platform's files, module resources and the cache by filer ID.
#include "suitebase/Filesystems.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/UnitInit.h"
#include "platform/win/Files.h"
#include "platform/win/Modules.h"
#include "platform/win/Resources.h"
#include "suitebase/Fileutils.h"
#include "suitebase/Reswriter.h"

#include <array>
#include <memory>
#include <vector>

namespace Dorazori {

// Gives documents one file interface over two kinds of storage: disk files and the resources of a
// program module. A file system is identified by its own component stream; GetFileSystem turns
// such an ID back into an object, shares it through a counted cache, and ReleaseFileSystem gives
// it up. Unit initialization registers the classes, which reading an ID back depends on. Resource
// streams load their bytes on construction and write them back on Flush or destruction.
Z_IMPLEMENT_CLASS(TFileSystem, TComponent)
Z_IMPLEMENT_CLASS(TWin32FileSystem, TFileSystem)
Z_IMPLEMENT_CLASS_PUBLISHED(TResFileSystem, TFileSystem, TResFileSystem::Publish)
Z_IMPLEMENT_CLASS(TResWriteStream, TMemoryStream)

namespace {
// The entry owns its file system; Count is the number of GetFileSystem calls not yet released. The
// object sits on the heap, so pointers given out survive growth of the vector.
struct TCacheEntry {
  std::string FilerID;
  std::unique_ptr<TFileSystem> FileSystem;
  Integer Count = 0;
};

std::vector<TCacheEntry>& Cache() {
  static std::vector<TCacheEntry> Entries;
  return Entries;
}

std::unique_ptr<TWin32FileSystem> ThePlatformFileSystem;

// The index is the numeric resource type identifier, so the order and the blank slots must stay:
// RCDATA is at 10 and VERSION at 16.
constexpr std::array<const char*, 23> ResourceTypeNames = {
    "",        "CURSOR",      "BITMAP", "ICON",         "MENU",         "DIALOG",    "STRING",     "FONTDIR",
    "FONT",    "ACCELERATOR", "RCDATA", "MESSAGETABLE", "GROUP_CURSOR", "",          "GROUP_ICON", "",
    "VERSION", "DLGINCLUDE",  "",       "PLUGPLAY",     "VXD",          "ANICURSOR", "ANIICON"};

void InitializeFileSystems() { RegisterClasses({TWin32FileSystem::StaticClass(), TResFileSystem::StaticClass()}); }

// Cached file systems go whatever their counts, so pointers obtained earlier must not be used
// after this.
void FinalizeFileSystems() {
  Cache().clear();
  ThePlatformFileSystem.reset();
}
}  // namespace

// A file system that keeps the base RenameFile, which returns true, does not raise here.
void TFileSystem::RenameFileExcept(const std::string& OldName, const std::string& NewName) {
  if (!RenameFile(OldName, NewName)) {
    throw Exception(SCantRename, {OldName, NewName});
  }
}

void TFileSystem::DeleteFileExcept(const std::string& Name) {
  // A file that is already missing counts as deleted.
  if (FileExists(Name) && !DeleteFile(Name)) {
    throw Exception(SCantDelete, {Name});
  }
}

std::string TFileSystem::GetBackupFileName(const std::string& Name) { return FileBakName(Name); }

std::string TFileSystem::ChangeFileExt(const std::string& Name, const std::string& Ext) {
  // The global qualifier is needed: the member of the same name would otherwise hide the platform
  // function.
  return ::ChangeFileExt(Name, Ext);
}

std::string TWin32FileSystem::GetCurrentDir() { return ::GetCurrentDir(); }
void TWin32FileSystem::SetCurrentDir(const std::string& Dir) { (void)::SetCurrentDir(Dir); }  // as the platform does
TStream* TWin32FileSystem::GetFileStream(const std::string& Name, Word Mode) { return new TFileStream(Name, Mode); }

Integer TWin32FileSystem::FileAge(const std::string& Name) { return ::FileAge(Name); }
bool TWin32FileSystem::RenameFile(const std::string& OldName, const std::string& NewName) {
  return ::RenameFile(OldName, NewName);
}
bool TWin32FileSystem::DeleteFile(const std::string& Name) { return ::DeleteFile(Name); }
bool TWin32FileSystem::FileExists(const std::string& Name) { return ::FileExists(Name); }

bool TWin32FileSystem::IsReadonly(const std::string& Name) {
  const Integer Attr = FileGetAttr(Name);
  // A failed query gives -1, which has every bit set, so without the first test a missing file
  // would look read-only.
  return Attr != -1 && (Attr & faReadOnly) != 0;
}

std::string TWin32FileSystem::GetTempFileName(const std::string& Name) {
  char Buffer[MAX_PATH + 1] = {};
  const std::string Folder = ExtractFileDir(Name);
  // A unique number of 0 makes Windows choose the name and create the file, so it exists on return
  // and the caller has to remove it. A bare name has no folder and uses the current directory.
  if (::GetTempFileName((Folder.empty() ? std::string(".") : Folder).c_str(), ExtractFileName(Name).c_str(), 0,
                        Buffer) == 0) {
    throw Exception(SCantCreateTempName);
  }
  return Buffer;
}

TWin32FileSystem* Win32FileSystem() {
  if (!ThePlatformFileSystem) {
    ThePlatformFileSystem = std::make_unique<TWin32FileSystem>();
  }
  return ThePlatformFileSystem.get();
}

void SplitFileName(const std::string& FileName, TPeResKey& ResourceType, std::string& ResourceName, bool& HasType) {
  // "RCDATA\Logo.png" becomes "RCDATA\Logo", which gives identifier 10 and the name "Logo".
  const std::string Name = ::ChangeFileExt(FileName, "");
  const std::size_t Slash = Name.find('\\');
  HasType = Slash != std::string::npos;
  ResourceName.clear();
  ResourceType = TPeResKey();
  if (!HasType) {
    return;
  }
  const std::string Type = Name.substr(0, Slash);
  ResourceName = Name.substr(Slash + 1);
  for (std::size_t I = 1; I < ResourceTypeNames.size(); ++I) {
    // Blank slots are skipped so that an empty type cannot match one. The comparison ignores case,
    // and the type is written without the RT_ prefix.
    if (*ResourceTypeNames[I] != '\0' && SameText("RT_" + Type, std::string("RT_") + ResourceTypeNames[I])) {
      ResourceType.Id = static_cast<WORD>(I);
      return;
    }
  }
  // Readers of the key test IsId to choose between the number and the name.
  ResourceType.IsId = false;
  ResourceType.Name = Type;
}

void TResFileSystem::Publish(TMetaClass& Meta) {
  // Publishing FileName puts it into the component stream, so the filer ID carries the module's
  // path and a file system read back from it opens the same module.
  TPublisher<TResFileSystem>(Meta).Property("FileName", &TResFileSystem::FileName, &TResFileSystem::SetFileName);
}

void TResFileSystem::SetFileName(const std::string& Value) {
  if (Value != FFileName) {
    // The loaded module belongs to the old name; if it stayed open, OpenModule would keep using
    // it.
    CloseModule();
    FFileName = Value;
  }
}

void TResFileSystem::OpenModule() {
  if (FLoadedModule == nullptr) {
    // Mapped as data, so none of the module's code runs. On failure the handle stays null and the
    // next call tries again.
    FLoadedModule = LoadLibraryEx(FFileName.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
}

void TResFileSystem::CloseModule() {
  if (FLoadedModule != nullptr) {
    (void)FreeLibrary(FLoadedModule);  // a data module always goes
    FLoadedModule = nullptr;
  }
}

bool TResFileSystem::FileExists(const std::string& Name) {
  TPeResKey Type;
  std::string ResName;
  bool HasType = false;
  SplitFileName(Name, Type, ResName, HasType);
  OpenModule();
  bool Found = false;
  if (FLoadedModule != nullptr && HasType) {
    // FindResource reads "#10" as the numeric type 10, so one string argument serves both kinds of
    // type.
    const std::string TypeText = Type.IsId ? "#" + IntToStr(Type.Id) : Type.Name;
    Found = FindResource(FLoadedModule, ResName.c_str(), TypeText.c_str()) != 0;
  }
  // The module is closed even if the caller had opened it before this call.
  CloseModule();
  return Found;
}

TStream* TResFileSystem::GetFileStream(const std::string& Name, Word Mode) {
  TPeResKey Type;
  std::string ResName;
  bool HasType = false;
  SplitFileName(Name, Type, ResName, HasType);
  // The stream loads the module by path itself and does not use FLoadedModule, so it can outlive
  // this file system. The caller owns it.
  return new TResWriteStream(FFileName, Mode, Type, ResName);
}

TResWriteStream::TResWriteStream(const std::string& AModuleFile, Word Mode, const TPeResKey& AResourceType,
                                 const std::string& AResourceName)
    : FResourceName(AResourceName), FResourceType(AResourceType), FModulePath(AModuleFile) {
  const HMODULE Module = LoadLibraryEx(FModulePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // Both cases leave an empty stream with a loaded size of 0. A module that cannot be loaded
  // raises nothing here.
  if (Module == nullptr || Mode == fmCreate) {
    if (Module != nullptr) {
      (void)FreeLibrary(Module);  // a data module always goes
    }
    return;
  }
  const std::string TypeText = FResourceType.IsId ? "#" + IntToStr(FResourceType.Id) : FResourceType.Name;
  const HRSRC Res = FindResource(Module, FResourceName.c_str(), TypeText.c_str());
  FLoadedSize = Res != 0 ? static_cast<Integer>(SizeofResource(Module, Res)) : 0;
  if (FLoadedSize > 0) {
    // The qualified call bypasses this class's Write, which would set FDirty and make a mere read
    // rewrite the module on destruction. The bytes are copied, so the module can be freed right
    // away.
    TMemoryStream::Write(LockResource(LoadResource(Module, Res)), FLoadedSize);
    SetPosition(0);
  }
  (void)FreeLibrary(Module);  // a data module always goes
}

LongInt TResWriteStream::Write(const void* Buffer, LongInt Count) {
  FDirty = true;
  return TMemoryStream::Write(Buffer, Count);
}

void TResWriteStream::Flush() {
  // The size test catches a resize without a Write: 100 bytes loaded and cut to 60 are still
  // written. A stream opened with fmCreate and left empty writes nothing.
  if (!FDirty && Size() == FLoadedSize) {
    return;
  }
  const std::string TypeText = FResourceType.IsId ? "#" + IntToStr(FResourceType.Id) : FResourceType.Name;
  if (!ResourceUpdate(FModulePath, TypeText.c_str(), FResourceName.c_str(), static_cast<Integer>(Size()), Memory(),
                      0)) {
    throw Exception(SErrorUpdatingResource);
  }
  // Reached only on success, so after a failure the destructor tries once more.
  FDirty = false;
  FLoadedSize = static_cast<Integer>(Size());
}

TResWriteStream::~TResWriteStream() {
  try {
    // Runs while the base class still holds the memory. Callers that need to know about a failure
    // must call Flush themselves first.
    Flush();
  } catch (...) {
    // A destructor cannot report: the module keeps what it had (Flush reports it to callers that ask).
  }
}

std::string GetFilerID(TFileSystem* FileSystem) {
  TMemoryStream S;
  S.WriteComponent(FileSystem);
  // The length is passed explicitly because a component stream is binary and may contain zero
  // bytes.
  return std::string(static_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
}

std::string GetResFileSystemFilerID(const std::string& ModuleFile) {
  TResFileSystem FS;
  FS.SetFileName(ModuleFile);
  return GetFilerID(&FS);
}

// Each call with a non-empty ID adds one reference. An ID that cannot be read back, or that holds
// another kind of component, raises and leaves the cache unchanged.
TFileSystem* GetFileSystem(const std::string& FilerID) {
  if (FilerID.empty()) {
    return Win32FileSystem();
  }
  // IDs are compared exactly: they hold file names, and two names that differ only in case are two files.
  for (TCacheEntry& E : Cache()) {
    if (E.FilerID == FilerID) {
      ++E.Count;
      return E.FileSystem.get();
    }
  }
  TMemoryStream S;
  S.WriteBuffer(FilerID.data(), static_cast<LongInt>(FilerID.size()));
  S.SetPosition(0);
  // Holds the component until its class is checked, so one of the wrong class is freed when the
  // exception leaves.
  std::unique_ptr<TComponent> Read(S.ReadComponent(nullptr));
  auto* FS = dynamic_cast<TFileSystem*>(Read.get());
  if (FS == nullptr) {
    throw EReadError(Format("Class %s is not a file system", {Read ? Read->ClassName() : std::string("nil")}));
  }
  (void)Read.release();
  Cache().push_back(TCacheEntry{FilerID, std::unique_ptr<TFileSystem>(FS), 1});
  return FS;
}

void ReleaseFileSystem(TFileSystem* FileSystem) {
  // The platform's file system is not counted and lives until finalization, so releasing it does
  // nothing.
  if (FileSystem == nullptr || FileSystem == ThePlatformFileSystem.get()) {
    return;
  }
  auto& C = Cache();
  for (auto It = C.rbegin(); It != C.rend(); ++It) {
    if (It->FileSystem.get() == FileSystem) {
      if (--It->Count <= 0) {
        // A reverse iterator's base lies one element further on, so next(It).base() points at the
        // entry It refers to. The erase invalidates the iterators, hence the return straight
        // after.
        C.erase(std::next(It).base());
      }
      return;
    }
  }
}

std::string ExpandRelativePath(const std::string& BaseDir, const std::string& FileName, const std::string& FilerID) {
  TFileSystem* FS = GetFileSystem(FilerID);
  // Gives the reference back on every way out, exceptions included.
  TScopeGuard Release([FS] { ReleaseFileSystem(FS); });
  const std::string Old = FS->GetCurrentDir();
  FS->SetCurrentDir(BaseDir);
  // "C:\docs" with "..\a.txt" gives "C:\a.txt". An absolute FileName ignores BaseDir, and the file
  // system's previous directory is restored before returning.
  std::string Result = IsAbsolutePath(FileName) || BaseDir.empty()
                           ? ExpandFileName(FileName)
                           : ExpandFileName(IncludeTrailingPathDelimiter(BaseDir) + FileName);
  FS->SetCurrentDir(Old);
  return Result;
}

std::string ExpandRelativeFileName(const std::string& BaseFile, const std::string& FileName,
                                   const std::string& FilerID) {
  // An empty name stays empty instead of turning into the base file's folder.
  return FileName.empty() ? "" : ExpandRelativePath(ExtractFileDir(BaseFile), FileName, FilerID);
}

}  // namespace Dorazori

Z_REGISTER_UNIT(UnitOrder::Dorazori, "Dorazori.FileSystems", &Dorazori::InitializeFileSystems,
                &Dorazori::FinalizeFileSystems)
