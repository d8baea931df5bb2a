// The spell component's dictionary set: folders, lookup, loading and management of dictionaries.
#include "spell/Lx3spellbase.h"

#include "platform/classes/Streams.h"
#include "platform/classes/Registry.h"
#include "platform/rtl/FileUtils.h"
#include "spell/Lx3customdictionary.h"
#include "spell/Lx3maindictionary.h"
#include "spell/Lx3parseengine.h"
#include "spell/Lx3suggestions.h"

#include <fstream>

namespace {

// Finds, opens and manages the dictionaries named in the configuration. A bare name is looked up
// in DictionaryFolders in order, while a name containing a path delimiter is used as a path.
// ReloadDictionaries turns the configured names into open objects through the Get methods, which
// return null for what can't be opened; UnloadDictionaries later releases their contents but keeps
// the objects. The enable, create, rename and remove methods work on the configured lists and the
// files, and those that change which custom files exist also clear the cached list of available
// ones.
bool IsPathName(const std::string& Name) { return Name.find(PathDelim) != std::string::npos; }

// Case matters here, unlike in IndexOfText; both return the first match or -1.
int IndexOfExact(TStrings& List, const std::string& S) {
  for (Integer I = 0; I < List.Count(); ++I) {
    if (List.Strings(I) == S) {
      return I;
    }
  }
  return -1;
}

int IndexOfText(TStrings& List, const std::string& S) {
  for (Integer I = 0; I < List.Count(); ++I) {
    if (AnsiCompareText(List.Strings(I), S) == 0) {
      return I;
    }
  }
  return -1;
}

}  // namespace

void TLexiSpell3Base::RebuildDictionaryFolders() {
  DictionaryFolders.BeginUpdate();
  DictionaryFolders.Clear();
  // The order is the search order: a dictionary in the configuration's own folder hides one of the
  // same name in the added paths.
  DictionaryFolders.AddStrings(&FConfigDictionaryDir);
  if (FConfig->Loaded()) {
    DictionaryFolders.AddStrings(FConfig->ReadNewDictionaryPaths());
  }
  DictionaryFolders.EndUpdate();
}

// An empty list is the sign that it must be read again, so clearing is enough to make the next
// Read method search anew.
void TLexiSpell3Base::EmptyCaches() {
  FAvailableMain.Clear();
  FAvailableCustom.Clear();
  FAvailableMSWordCustom.Clear();
}

std::string TLexiSpell3Base::FolderPath(const std::string& Folder, const std::string& Name) {
  // The trailing delimiter is dropped before one is added, so a folder written either way gives
  // the same path. Variables are expanded after joining, in folder and name alike.
  return ExpandVars(AdExcludeTrailingBackslash(Folder) + PathDelim + Name);
}

std::unique_ptr<TMainDictionary> TLexiSpell3Base::GetMainDictionary(const std::string& Name) {
  auto D = std::make_unique<TMainDictionary>();
  if (IsPathName(Name)) {
    const std::string Path = ExpandVars(Name);
    D->WriteFilename(Path);
    // Success is judged by reading the file name back: if the dictionary did not take the path,
    // the names differ and the caller gets null. The folder search below uses the same test.
    return D->Filename() == Path ? std::move(D) : nullptr;
  }
  for (Integer I = 0; I < DictionaryFolders.Count(); ++I) {
    const std::string Path = FolderPath(DictionaryFolders.Strings(I), Name);
    D->WriteFilename(Path);
    if (D->Filename() == Path) {
      return D;
    }
  }
  return nullptr;
}

std::unique_ptr<TCustomDictionary> TLexiSpell3Base::GetCustomDictionary(const std::string& Name) {
  TCustomDictionary* Supplied = nullptr;
  if (OnCreateCustomDictionary) {
    OnCreateCustomDictionary(this, Supplied);
  }
  // An object supplied by the event is owned here from now on and is destroyed if its path is
  // refused.
  std::unique_ptr<TCustomDictionary> D(Supplied ? Supplied : new TCustomDictionary());
  std::string Path;
  if (IsPathName(Name)) {
    Path = ExpandVars(Name);
    ADForceDirectories(ExtractFileDir(Path));
  } else {
    std::string First;
    // The first folder that holds the file wins; if none does, the first folder is where a new
    // file belongs. With folders A and B and the file only in B, the path is in B; with no file at
    // all, it is in A. Folders that are searched are created on the way.
    for (Integer I = 0; I < DictionaryFolders.Count() && Path.empty(); ++I) {
      const std::string Candidate = FolderPath(DictionaryFolders.Strings(I), Name);
      ADForceDirectories(ExtractFileDir(Candidate));
      if (First.empty()) {
        First = Candidate;
      }
      if (FileExists(Candidate)) {
        Path = Candidate;
      }
    }
    if (Path.empty()) {
      Path = DictionaryFolders.Count() > 0 ? First : Name;
    }
  }
  // The new object must read the latest contents of that file.
  for (auto& Open : OpenCustomDictionaries) {
    if (Open->Filename() == Path) {
      Open->Save();
    }
  }
  if (ActiveCustom && ActiveCustom->Filename() == Path) {
    ActiveCustom->Save();
  }
  D->WriteFilename(Path);
  if (D->Filename() != Path) {
    return nullptr;
  }
  return D;
}

std::unique_ptr<TCustomDictionary> TLexiSpell3Base::GetMSWordCustomDictionary(const std::string& FileName) {
  if (!FileExists(FileName) || !NotRegularFileReason(FileName.c_str()).empty()) {
    return nullptr;  // a named pipe or device is never read: opening it could wait for ever
  }
  auto D = std::make_unique<TCustomDictionary>();
  std::ifstream In(FileName, std::ios::binary);
  std::string Line;
  while (std::getline(In, Line)) {
    // Binary mode keeps the carriage return of a Windows line end, so "word\r" must be cut to
    // "word" before it is added.
    if (!Line.empty() && Line.back() == '\r') {
      Line.pop_back();
    }
    D->AddIgnore(Line);
  }
  // The object is given no file name, so it doesn't know the file its words came from.
  return D;
}

void TLexiSpell3Base::GetAvailableDictionaries(const std::string& Extension, TStrings& List) {
  // Loading the configuration comes first because it may add folders to the search.
  FConfig->EnsureLoaded();
  for (Integer I = 0; I < DictionaryFolders.Count(); ++I) {
    const std::string Mask = FolderPath(DictionaryFolders.Strings(I), "*." + Extension);
    TSearchRec F;
    if (FindFirst(Mask, faAnyFile, F) == 0) {
      do {
        if ((F.Attr & faDirectory) == 0) {
          List.Add(F.Name);
        }
      } while (FindNext(F) == 0);
      // The search is closed only where FindFirst succeeded and so opened one.
      FindClose(F);
    }
  }
  // The first folder wins: later entries of the same name go.
  for (Integer I = List.Count() - 1; I > 0; --I) {
    for (Integer J = 0; J < I; ++J) {
      if (List.Strings(J) == List.Strings(I)) {
        List.Delete(I);
        break;
      }
    }
  }
}

TStringList* TLexiSpell3Base::ReadAvailableMain() {
  // A search that finds nothing leaves the list empty, so it is repeated at the next call.
  if (FAvailableMain.Count() == 0) {
    GetAvailableDictionaries("adm", FAvailableMain);
  }
  return &FAvailableMain;
}

TStringList* TLexiSpell3Base::ReadAvailableCustom() {
  if (FAvailableCustom.Count() == 0) {
    GetAvailableDictionaries("adu", FAvailableCustom);
    const std::string Active = FConfig->ReadActiveCustom();
    // The active dictionary may have no file in the folders yet; it is then put first so that it
    // can still be chosen.
    if (!Active.empty() && IndexOfText(FAvailableCustom, Active) < 0) {
      FAvailableCustom.Insert(0, Active);
    }
  }
  return &FAvailableCustom;
}

TStringList* TLexiSpell3Base::ReadAvailableMSWordCustom() {
  if (FAvailableMSWordCustom.Count() > 0) {
    return &FAvailableMSWordCustom;
  }
  for (HKEY Root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    try {
      TRegistry Reg(KEY_READ);
      Reg.SetRootKey(Root);
      if (!Reg.OpenKeyReadOnly("Software\\Microsoft\\Shared Tools\\Proofing Tools\\Custom Dictionaries")) {
        continue;
      }
      // The values are named 1, 2, 3 and so on, and reading stops at the first gap or empty value:
      // with 1, 2 and 4 present, 4 is not read.
      for (int I = 1;; ++I) {
        const std::string Value = std::to_string(I);
        if (!Reg.ValueExists(Value)) {
          break;
        }
        std::string File = Reg.ReadString(Value);
        if (File.empty()) {
          break;
        }
        if (!IsPathName(File)) {
          File = ExpandVars("%AppData%/Microsoft/Proof/" + File);
        }
        if (FileExists(File)) {
          FAvailableMSWordCustom.Add(File);
        }
      }
    } catch (const std::exception&) {
    }
  }
  return &FAvailableMSWordCustom;
}

void TLexiSpell3Base::ReloadDictionaries() {
  // Reset first, since the loop below only ever turns it on; one matching main dictionary is
  // enough.
  FPossessive = false;
  FOrderCountdown = 100;
  OpenMainDictionaries.clear();
  TStringList* Main = FConfig->ReadMainDictionaries();
  for (Integer I = 0; I < Main->Count(); ++I) {
    if (auto D = GetMainDictionary(Main->Strings(I))) {
      if ((D->Language() & 0xFF) == 9) {
        FPossessive = true;
      }
      OpenMainDictionaries.push_back(std::move(D));
    }
  }
  const std::string ActiveName = FConfig->ReadActiveCustom();
  OpenCustomDictionaries.clear();
  TStringList* Custom = FConfig->ReadCustomDictionaries();
  for (Integer I = 0; I < Custom->Count(); ++I) {
    const std::string Name = Custom->Strings(I);
    // The active dictionary is opened separately below, so that one file doesn't get two objects.
    if (Name == ActiveName) {
      continue;
    }
    if (auto D = GetCustomDictionary(Name)) {
      OpenCustomDictionaries.push_back(std::move(D));
    }
  }
  OpenMSWordDictionaries.clear();
  TStringList* Word = FConfig->ReadMSWordCustomDictionaries();
  for (Integer I = 0; I < Word->Count(); ++I) {
    if (auto D = GetMSWordCustomDictionary(Word->Strings(I))) {
      OpenMSWordDictionaries.push_back(std::move(D));
    }
  }
  ActiveCustom.reset();
  if (!ActiveName.empty()) {
    ActiveCustom = GetCustomDictionary(ActiveName);
  }
  // These two are created once and kept over later reloads; a changed name has no effect here
  // while the old object exists.
  if (!MappingDictionary && !FMappingDictionaryName.empty()) {
    MappingDictionary = GetCustomDictionary(FMappingDictionaryName);
  }
  if (!LearningDictionary && FSuggestionsLearning) {
    LearningDictionary = GetCustomDictionary(FSuggestionsLearningDict);
  }
  if (OnDictionariesChanged) {
    OnDictionariesChanged(this);
  }
}

void TLexiSpell3Base::UnloadDictionaries() {
  // Contents stay loaded while a check is running or when the owner asked to keep them.
  if (FKeepDictionariesActive || FChecking) {
    return;
  }
  FConfig->SaveConfiguration();
  for (auto& D : OpenMainDictionaries) {
    D->WriteLoaded(false);
  }
  if (ActiveCustom) {
    ActiveCustom->WriteLoaded(false);
  }
  // The Word dictionaries are not unloaded with these: their words were read once at creation,
  // with no file name to load them from again.
  for (auto& D : OpenCustomDictionaries) {
    D->WriteLoaded(false);
  }
  if (LearningDictionary) {
    LearningDictionary->WriteLoaded(false);
  }
}

void TLexiSpell3Base::OptimizeMainDictionaryOrder() {
  if (OpenMainDictionaries.size() >= 2) {
    std::size_t Best = 0;
    for (std::size_t I = 1; I < OpenMainDictionaries.size(); ++I) {
      // The strict comparison lets the earlier dictionary win a tie: with 5, 9 and 9 words found,
      // the second moves to the front and the other two keep their order.
      if (OpenMainDictionaries[I]->WordsFound() > OpenMainDictionaries[Best]->WordsFound()) {
        Best = I;
      }
    }
    if (Best > 0) {
      auto D = std::move(OpenMainDictionaries[Best]);
      OpenMainDictionaries.erase(OpenMainDictionaries.begin() + static_cast<std::ptrdiff_t>(Best));
      OpenMainDictionaries.insert(OpenMainDictionaries.begin(), std::move(D));
    }
  }
  if (!OpenMainDictionaries.empty()) {
    // The front dictionary sets the language for suggestions and parsing, even when it is the only
    // one. The low byte is the main language: 1036 is 0x040C, giving 12, so French is on.
    const std::int32_t Language = OpenMainDictionaries.front()->Language();
    FSuggestions->WriteLanguage(Language);
    const bool French = (Language & 0xFF) == 12;
    if (FParsingEngine->FrenchExceptions() != French) {
      FParsingEngine->SetFrenchExceptions(French);
    }
  }
}

void TLexiSpell3Base::EnableCustomDictionary(const std::string& Name, bool Enable) {
  TStringList* Custom = FConfig->ReadCustomDictionaries();
  const int Index = IndexOfText(*Custom, Name);
  if (Index >= 0) {
    if (Enable) {
      return;
    }
    const bool WasActive = FConfig->ReadActiveCustom() == Name;
    Custom->Delete(Index);
    if (WasActive) {
      // The active role passes to the first dictionary left, or to none when the list is empty.
      FConfig->WriteActiveCustom(Custom->Count() > 0 ? Custom->Strings(0) : std::string());
    }
    return;
  }
  // The object is made only to test that the name can be opened, and is dropped at once.
  if (Enable && GetCustomDictionary(Name)) {
    Custom->Add(Name);
  }
}

void TLexiSpell3Base::EnableWordDictionary(const std::string& FileName, bool Enable) {
  TStringList* Word = FConfig->ReadMSWordCustomDictionaries();
  const int Index = IndexOfText(*Word, FileName);
  if (Index >= 0) {
    // Disabling needs no file, so an entry whose file has vanished can still be removed; enabling
    // requires the file.
    if (!Enable) {
      Word->Delete(Index);
    }
    return;
  }
  if (Enable && FileExists(FileName)) {
    Word->Add(FileName);
  }
}

void TLexiSpell3Base::RemoveCustomDictionary(const std::string& Name) {
  // Disabling comes first, so the configuration stops naming the dictionary before its file goes.
  EnableCustomDictionary(Name, false);
  FAvailableCustom.Clear();
  if (auto D = GetCustomDictionary(Name)) {
    const std::string File = D->Filename();
    // Clearing the flag keeps the object from having changes to write when it is destroyed; the
    // path was copied because the object is gone before the file is deleted.
    D->SetModified(false);
    D.reset();
    if (!File.empty() && FileExists(File)) {
      DeleteFile(File);
    }
  }
}

void TLexiSpell3Base::CreateNewCustomDictionary(const std::string& Name) {
  // Folder and extension are replaced: "Lists/Names.txt" becomes "Names.adu", which is then looked
  // up in the dictionary folders.
  const std::string FileName = ChangeFileExt(ExtractFileName(Name), ".adu");
  if (auto D = GetCustomDictionary(FileName)) {
    // Read what a file of that name already holds, so that saving it keeps its words.
    D->WriteLoaded(true);
    // Marked as modified so that Save has a reason to write a file even for a dictionary without
    // words.
    D->SetModified(true);
    D->Save();
  }
  TStringList* Custom = FConfig->ReadCustomDictionaries();
  if (IndexOfText(*Custom, FileName) < 0) {
    Custom->Add(FileName);
  }
  FAvailableCustom.Clear();
}

bool TLexiSpell3Base::RenameCustomDictionary(const std::string& OldName, const std::string& NewName) {
  if (OldName == NewName || ReadAvailableCustom()->IndexOf(OldName) < 0) {
    return false;
  }
  auto D = GetCustomDictionary(OldName);
  if (!D || D->Filename().empty()) {
    return false;
  }
  const std::string OldFile = D->Filename();
  const std::string Target = ExtractFilePath(OldFile) + ChangeFileExt(NewName, ".adu");
  // An existing target is refused, so renaming doesn't overwrite another dictionary. The target
  // lies in the old file's folder.
  if (FileExists(Target) || !CanFileBeWritten(Target, true)) {
    return false;
  }
  // Loading before the forced save keeps the existing words and makes sure there is a file to
  // rename, even for a dictionary not yet written.
  D->WriteLoaded(true);
  D->SetModified(true);
  D->Save();
  D.reset();
  // The configuration is changed only after the file has its new name, so a failure here leaves
  // the old entries in place.
  if (!RenameFile(OldFile, Target)) {
    return false;
  }
  const bool WasActive = FConfig->ReadActiveCustom() == OldName;
  TStringList* Custom = FConfig->ReadCustomDictionaries();
  const int Index = IndexOfExact(*Custom, OldName);
  if (Index >= 0) {
    Custom->Delete(Index);
  }
  Custom->Add(NewName);
  if (WasActive) {
    FConfig->WriteActiveCustom(NewName);
  }
  FAvailableCustom.Clear();
  return true;
}
