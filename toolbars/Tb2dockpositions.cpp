// The position store: each dockable window's dock, row, place, floating position and visibility by name.
#include "toolbars/Tb2dockpositions.h"

#include "platform/classes/IniFiles.h"
#include "platform/classes/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/RegistryStore.h"

#include <algorithm>
#include <vector>

namespace {

// Stored with each window as Rev. Loading skips any section whose Rev differs, so changing this
// number makes all positions saved before it ignored.
constexpr int Revision = 2000;
const char* const NamelessWindow = "Cannot save dockable window's position because Name property is not set";
const char* const NamelessDock = "Cannot save dockable window's position because DockedTo's Name property not set";

// Looks only at components Owner holds directly, ignoring case, and returns the first match. The
// result is null when no dock has the name, and callers must test for that.
TTBDock* FindDock(TComponent* Owner, const std::string& Name) {
  for (int I = 0; I < Owner->ComponentCount(); ++I) {
    if (auto* D = dynamic_cast<TTBDock*>(Owner->Components(I)); D && CompareText(D->Name(), Name) == 0) {
      return D;
    }
  }
  return nullptr;
}

// Stored numbers come from outside: they are kept to what coordinates can hold, so that no sum of them overflows.
int Coordinate(int V) { return std::clamp(V, -32768, 32767); }

// The registry store opens its key below the current user's root; another root opens it there instead.
void OpenUnderRoot(TRegIniFile& Ini, HKEY RootKey, const std::string& BaseRegistryKey) {
  if (RootKey != HKEY_CURRENT_USER) {
    // The root has to change before the open, because OpenKey resolves the path against the root
    // in force at that moment.
    Ini.CloseKey();
    Ini.SetRootKey(RootKey);
    Ini.OpenKey(BaseRegistryKey, true);
  }
}

// Carries the ini file and prefix through ExtraData to the capture-less callbacks. It lives on the
// stack of the save or load call and does not own IniFile, so a callback must not keep the
// pointer.
struct TIniReadWriteData {
  TCustomIniFile* IniFile;
  std::string SectionNamePrefix;
};

}  // namespace

// Writes one section per window, named after the window, through the caller's callbacks. DockedTo
// encodes the state: "+" for floating, a dock's name for docked, and empty for a dock that does
// not allow dragging.
void TBCustomSavePositions(TComponent* OwnerComponent, const TTBPositionWriteIntProc& WriteIntProc,
                           const TTBPositionWriteStringProc& WriteStringProc, void* ExtraData) {
  for (int I = 0; I < OwnerComponent->ComponentCount(); ++I) {
    auto* W = dynamic_cast<TTBCustomDockableWindow*>(OwnerComponent->Components(I));
    if (!W) {
      continue;
    }
    const std::string& Name = W->Name();
    // The name is the section key. The exception ends the whole loop, so windows after this one
    // are not written.
    if (Name.empty()) {
      throw Exception(NamelessWindow);
    }
    std::string DockedTo;
    if (W->Floating()) {
      DockedTo = "+";
    } else if (!W->Docked()) {
      continue;  // on its form: its place is the form's
    } else if (W->CurrentDock()->AllowDrag()) {
      DockedTo = W->CurrentDock()->Name();
      // An empty name cannot be let through, since loading reads an empty DockedTo as "leave the
      // window where it is".
      if (DockedTo.empty()) {
        throw Exception(NamelessDock);
      }
    }
    WriteIntProc(Name, "Rev", Revision, ExtraData);
    WriteIntProc(Name, "Visible", W->Visible() ? 1 : 0, ExtraData);
    WriteStringProc(Name, "DockedTo", DockedTo, ExtraData);
    WriteStringProc(Name, "LastDock", W->LastDock() ? W->LastDock()->Name() : std::string(), ExtraData);
    WriteIntProc(Name, "DockRow", W->DockRow(), ExtraData);
    WriteIntProc(Name, "DockPos", W->DockPos(), ExtraData);
    WriteIntProc(Name, "FloatLeft", W->FloatingPosition().X, ExtraData);
    WriteIntProc(Name, "FloatTop", W->FloatingPosition().Y, ExtraData);
    // The window gets the same callbacks and ExtraData, so whatever it adds goes to the same
    // store.
    W->WritePositionData(TTBWritePositionData{WriteIntProc, WriteStringProc, ExtraData});
  }
}

// Works in two passes: first every dock of the owner is put into an update, then the windows are
// restored by name. Rows are thus not laid out again after each window, but once the docks are
// released.
void TBCustomLoadPositions(TComponent* OwnerComponent, const TTBPositionReadIntProc& ReadIntProc,
                           const TTBPositionReadStringProc& ReadStringProc, void* ExtraData) {
  std::vector<TTBDock*> Docks;
  // Ends the updates in reverse order on every way out, including an exception from a callback.
  // Docks is declared first so that it still exists when this destructor runs.
  struct TResume {
    std::vector<TTBDock*>& Docks;
    ~TResume() {
      for (auto It = Docks.rbegin(); It != Docks.rend(); ++It) {
        (*It)->EndUpdate();
      }
    }
  } Resume{Docks};
  for (int I = 0; I < OwnerComponent->ComponentCount(); ++I) {
    if (auto* D = dynamic_cast<TTBDock*>(OwnerComponent->Components(I))) {
      D->BeginUpdate();
      Docks.push_back(D);
    }
  }
  const TTBReadPositionData Data{ReadIntProc, ReadStringProc, ExtraData};
  for (int I = 0; I < OwnerComponent->ComponentCount(); ++I) {
    auto* W = dynamic_cast<TTBCustomDockableWindow*>(OwnerComponent->Components(I));
    if (!W) {
      continue;
    }
    const std::string& Name = W->Name();
    if (Name.empty()) {
      throw Exception(NamelessWindow);
    }
    // A window with no stored section reads 0 here and keeps its present state.
    if (ReadIntProc(Name, "Rev", 0, ExtraData) != Revision) {
      continue;
    }
    // Visibility is restored before DockedTo is examined, so it also applies to windows that the
    // checks below leave in place.
    W->SetVisible(ReadIntProc(Name, "Visible", W->Visible() ? 1 : 0, ExtraData) != 0);
    const std::string DockedTo = ReadStringProc(Name, "DockedTo", "", ExtraData);
    if (DockedTo.empty()) {
      continue;
    }
    TTBDock* Dock = nullptr;
    // From here on a null Dock means floating only; a named dock that is absent or does not allow
    // dragging has already skipped the window.
    if (DockedTo != "+") {
      Dock = FindDock(OwnerComponent, DockedTo);
      if (!Dock || !Dock->AllowDrag()) {
        continue;
      }
    }
    // Rows count from 0, and the layout loops start there, so a negative row would never be
    // placed: -3 becomes 0 and 40000 becomes 32767.
    W->SetDockRow(std::clamp(ReadIntProc(Name, "DockRow", W->DockRow(), ExtraData), 0, 32767));
    // Unlike a row, a position may be negative: -40000 becomes -32768.
    W->SetDockPos(Coordinate(ReadIntProc(Name, "DockPos", W->DockPos(), ExtraData)));
    const TPoint Float = Point(Coordinate(ReadIntProc(Name, "FloatLeft", 0, ExtraData)),
                               Coordinate(ReadIntProc(Name, "FloatTop", 0, ExtraData)));
    W->ReadPositionData(Data);
    // Applied after ReadPositionData and before floating, so the stored position is the one in
    // force when the window floats.
    W->SetFloatingPosition(Float);
    if (Dock) {
      W->SetParent(Dock);
    } else {
      W->SetFloating(true);
      // The stored position may lie outside the present screen area, for example after a change of
      // display.
      W->MoveOnScreen(true);
      if (W->UseLastDock()) {
        // A name that matches no dock leaves the window's last dock as it was.
        if (TTBDock* Last = FindDock(OwnerComponent, ReadStringProc(Name, "LastDock", "", ExtraData))) {
          W->SetLastDock(Last);
        }
      }
    }
    W->Arrange();
    // Called last, when the window already has its parent or floating state and has been arranged.
    W->DoneReadingPositionData(Data);
  }
}

void TBRegSavePositions(TComponent* OwnerComponent, HKEY RootKey, const std::string& BaseRegistryKey) {
  // Every window's values reach the store in one durable write.
  TRegistryWriteBatch Batch;
  // Declared after Batch, so Ini is destroyed first and the batch ends last.
  TRegIniFile Ini(BaseRegistryKey);
  OpenUnderRoot(Ini, RootKey, BaseRegistryKey);
  TBCustomSavePositions(
      OwnerComponent,
      [&Ini](const std::string& Section, const std::string& Value, int Data, void*) {
        Ini.WriteInteger(Section, Value, Data);
      },
      [&Ini](const std::string& Section, const std::string& Value, const std::string& Data, void*) {
        Ini.WriteString(Section, Value, Data);
      },
      nullptr);
}

void TBRegLoadPositions(TComponent* OwnerComponent, HKEY RootKey, const std::string& BaseRegistryKey) {
  TRegIniFile Ini(BaseRegistryKey);
  OpenUnderRoot(Ini, RootKey, BaseRegistryKey);
  TBCustomLoadPositions(
      OwnerComponent,
      [&Ini](const std::string& Section, const std::string& Value, int Default, void*) {
        return static_cast<int>(Ini.ReadInteger(Section, Value, Default));
      },
      [&Ini](const std::string& Section, const std::string& Value, const std::string& Default, void*) {
        return Ini.ReadString(Section, Value, Default);
      },
      nullptr);
}

// The prefix goes in front of each window's name: "Main." and "Tools" give section "Main.Tools".
// Different prefixes let several owners share one file.
void TBIniSavePositions(TComponent* OwnerComponent, const std::string& IniFilename,
                        const std::string& SectionNamePrefix) {
  TIniFile Ini(IniFilename);
  TIniReadWriteData Data{&Ini, SectionNamePrefix};
  TBCustomSavePositions(
      OwnerComponent,
      [](const std::string& Section, const std::string& Value, int V, void* Extra) {
        auto* D = static_cast<TIniReadWriteData*>(Extra);
        D->IniFile->WriteInteger(D->SectionNamePrefix + Section, Value, V);
      },
      [](const std::string& Section, const std::string& Value, const std::string& V, void* Extra) {
        auto* D = static_cast<TIniReadWriteData*>(Extra);
        D->IniFile->WriteString(D->SectionNamePrefix + Section, Value, V);
      },
      &Data);
  // Reached only when every window was saved; an exception leaves the function before it.
  Ini.UpdateFile();
}

// Needs the prefix used for saving. With another one the sections are not found, Rev reads as 0
// and the windows stay unchanged.
void TBIniLoadPositions(TComponent* OwnerComponent, const std::string& IniFilename,
                        const std::string& SectionNamePrefix) {
  TIniFile Ini(IniFilename);
  TIniReadWriteData Data{&Ini, SectionNamePrefix};
  TBCustomLoadPositions(
      OwnerComponent,
      [](const std::string& Section, const std::string& Value, int Default, void* Extra) {
        auto* D = static_cast<TIniReadWriteData*>(Extra);
        return static_cast<int>(D->IniFile->ReadInteger(D->SectionNamePrefix + Section, Value, Default));
      },
      [](const std::string& Section, const std::string& Value, const std::string& Default, void* Extra) {
        auto* D = static_cast<TIniReadWriteData*>(Extra);
        return D->IniFile->ReadString(D->SectionNamePrefix + Section, Value, Default);
      },
      &Data);
}
