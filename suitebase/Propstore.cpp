// The property store.
#include "suitebase/Propstore.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"
#include "suitebase/Dcvcllib.h"
#include "suitebase/Formhelpers.h"
#include "suitebase/Objstreams.h"
#include "suitebase/Regstore.h"

#include <algorithm>
#include <sys/stat.h>

namespace Dccommon {

namespace {

// Keeps chosen properties of the owner and its components in the registry or an INI section
// between runs. Loaded hooks the owner's closing or destruction and then calls Load; the hooked
// handler calls Save. Groups turns PropList into runs of names per component, and SaveToStream and
// LoadImage both walk these groups, so records follow the order of the list. A record is a true
// flag, a name, the property names and a counted image; a false flag ends the stream. Load errors
// pass through ReaderError, and FErrorRefused remembers a refusal so that it is not asked again.
bool SameText(const std::string& A, const std::string& B) { return AnsiCompareText(A, B) == 0; }

bool Contains(const std::vector<std::string>& Names, const std::string& Name) {
  return std::any_of(Names.begin(), Names.end(), [&](const std::string& N) { return SameText(N, Name); });
}

// Reads a record's image into its component: only the selected properties are taken (the others are skipped,
// so their setters never run), and the component keeps its name.
class TSelectedPropsReader : public Dorazori::TPropReader {
public:
  TSelectedPropsReader(TStream* S, const std::vector<std::string>& Names)
      : Dorazori::TPropReader(S, 4096), Selected(Names) {}

protected:
  // The filter applies to the component itself. Objects nested in it are read whole: with "Font"
  // selected, the font's own properties are accepted without being listed.
  bool AcceptProperty(TPersistent* Instance, PPropInfo Info) override {
    return Instance != PropRoot || Contains(Selected, Info->Name);
  }

private:
  // Held by reference, so the caller's list must outlive the reader, as it does within
  // ReadComponentProps.
  const std::vector<std::string>& Selected;
};

// The whole of an INI section, however long, as its NUL-separated lines.
std::string ReadWholeSection(const std::string& FileName, const std::string& Section) {
  struct stat St {};
  const std::string Path = ProfileFileName(FileName);
  // A file that cannot be examined counts as size 0; the buffer then starts at its minimum.
  const std::size_t FileSize = stat(Path.c_str(), &St) == 0 ? static_cast<std::size_t>(St.st_size) : 0;
  std::vector<char> Buffer(std::max<std::size_t>(32767, FileSize + 2));
  for (;;) {
    const DWORD N =
        GetPrivateProfileSection(Section.c_str(), Buffer.data(), static_cast<DWORD>(Buffer.size()), FileName.c_str());
    // The profile call reports a cut-off section by returning the buffer size less 2. With 32767
    // characters, a result of 32765 fails this test and the read is repeated with 65534.
    if (N + 2 < Buffer.size()) {
      // The explicit length keeps the NULs between the lines, where a plain C string would end at
      // the first.
      return std::string(Buffer.data(), N);
    }
    Buffer.resize(Buffer.size() * 2);
  }
}

}  // namespace

Z_IMPLEMENT_CLASS_PUBLISHED(ZEZPropStore, TComponent, ZEZPropStore::Publish)

ZEZPropStore::ZEZPropStore(TComponent* AOwner) : TComponent(AOwner), FPropList(std::make_unique<TStringList>()) {}

ZEZPropStore::~ZEZPropStore() = default;

void ZEZPropStore::Publish(TMetaClass& Meta) {
  TPublisher<ZEZPropStore> P(Meta);
  P.Property("IgnoreErrors", &ZEZPropStore::IgnoreErrors, &ZEZPropStore::IgnoreErrors).Default(true);
  P.Property("IniFile", &ZEZPropStore::IniFile, &ZEZPropStore::IniFile);
  P.Property("IniSection", &ZEZPropStore::IniSection, &ZEZPropStore::IniSection);
  // Reads give the default key when none is set; only a key of its own is written with the form.
  P.Property("Key", &ZEZPropStore::Key, &ZEZPropStore::SetKey).Stored(&ZEZPropStore::IsKeyStored);
  P.Property("PropList", &ZEZPropStore::PropList, &ZEZPropStore::SetPropList);
  P.Property("StorePos", &ZEZPropStore::StorePos, &ZEZPropStore::StorePos).Default(true);
  P.Property("UseIniFile", &ZEZPropStore::UseIniFile, &ZEZPropStore::UseIniFile).Default(false);
  P.Property("OnLoadChanges", &ZEZPropStore::OnLoadChanges, &ZEZPropStore::OnLoadChanges);
  P.Property("OnSaveChanges", &ZEZPropStore::OnSaveChanges, &ZEZPropStore::OnSaveChanges);
  P.Property("OnChangesLoaded", &ZEZPropStore::OnChangesLoaded, &ZEZPropStore::OnChangesLoaded);
  P.Property("OnChangesSaved", &ZEZPropStore::OnChangesSaved, &ZEZPropStore::OnChangesSaved);
  P.Property("Version", &ZEZPropStore::Version, &ZEZPropStore::SetVersion)
      .Type(Dcvcllib::TypeInfoVersion())
      .Stored(false);
}

// The default joins the two names without a separator: owner "MainForm" and store "Store1" give
// "MainFormStore1". Renaming either one therefore changes where the settings are looked for.
std::string ZEZPropStore::Key() const {
  if (!FKey.empty()) {
    return FKey;
  }
  return (Owner() ? Owner()->Name() : std::string()) + Name();
}

void ZEZPropStore::Loaded() {
  TComponent::Loaded();
  if (ComponentState().Contains(csDesigning)) {
    return;
  }
  HookOnClose();
  BeginGlobalLoading();
  // The guard closes the bracket even when Load raises. NotifyGlobalLoading has to run before
  // that, while global loading is still in progress.
  TScopeGuard EndLoading([] { EndGlobalLoading(); });
  Load();
  NotifyGlobalLoading();
}

void ZEZPropStore::HookOnClose() {
  // FHooked prevents a second hook, which would save this store's own handler as the old one and
  // make it call itself without end.
  if (ComponentState().Contains(csDesigning) || FHooked) {
    return;
  }
  // A data module has no close query, so its destruction is the moment to save. It must be the
  // direct owner.
  if (auto* Module = dynamic_cast<TDataModule*>(Owner())) {
    FOldOnDestroy = Module->OnDestroy;
    Module->OnDestroy = [this](TObject* Sender) { MyOnDestroy(Sender); };
    FHooked = true;
    return;
  }
  // Climbs the chain of owners, so a store owned by a frame still finds the form around it.
  for (TComponent* C = Owner(); C; C = C->Owner()) {
    if (auto* Form = dynamic_cast<TCustomForm*>(C)) {
      FOldCloseQuery = Form->OnCloseQuery;
      Form->OnCloseQuery = [this](TObject* Sender, bool& CanClose) { MyCloseQuery(Sender, CanClose); };
      FHooked = true;
      return;
    }
  }
}

void ZEZPropStore::MyOnDestroy(TObject* Sender) {
  // The earlier handler runs first, so what it changes is saved too.
  if (FOldOnDestroy) {
    FOldOnDestroy(Sender);
  }
  Save();
}

void ZEZPropStore::MyCloseQuery(TObject* Sender, bool& CanClose) {
  if (FOldCloseQuery) {
    FOldCloseQuery(Sender, CanClose);
  }
  auto* Control = dynamic_cast<TWinControl*>(Owner());
  // Saves when the earlier handler has not refused the close. The window test is made on the
  // direct owner, not on the hooked form: an owner that is no windowed control, or has no handle,
  // is not saved here.
  if (CanClose && Control && Control->HandleAllocated()) {
    Save();
  }
}

std::vector<ZEZPropStore::TGroup> ZEZPropStore::Groups() const {
  std::vector<TGroup> Out;
  for (Integer I = 0; I < FPropList->Count(); ++I) {
    const std::string Line = FPropList->Strings(I);
    // Splits at the last dot, since a component name may contain dots: "Panel1.Button1.Caption"
    // gives component "Panel1.Button1" and property "Caption". A line without a dot names a
    // property of the owner.
    const std::size_t Dot = Line.rfind('.');
    const std::string Comp = Dot == std::string::npos ? std::string() : Line.substr(0, Dot);
    const std::string Prop = Dot == std::string::npos ? Line : Line.substr(Dot + 1);
    // Merges neighbouring lines only: A.x, A.y, B.z, A.w make three groups, and A gets two
    // records.
    if (Out.empty() || Out.back().ComponentName != Comp) {
      TGroup G;
      G.ComponentName = Comp;
      G.Component = FindStoredComponent(Comp);
      G.RecordName = Comp.empty() ? (Owner() ? Owner()->Name() : std::string()) : Comp;
      Out.push_back(std::move(G));
    }
    Out.back().Names.push_back(Prop);
  }
  return Out;
}

// Searches from near to far: the owner's components, then the global name qualified by the owner
// ("Form1.Edit1"), then the bare global name. The result may be null, which callers must handle.
TComponent* ZEZPropStore::FindStoredComponent(const std::string& Name) const {
  if (Name.empty()) {
    return Owner();
  }
  if (Owner()) {
    if (TComponent* C = Owner()->FindComponent(Name)) {
      return C;
    }
    if (TComponent* C = GlobalFindObject(Owner()->Name() + "." + Name)) {
      return C;
    }
  }
  return GlobalFindObject(Name);
}

void ZEZPropStore::SaveToStream(TStream* Stream) {
  TWriter W(Stream, 4096);
  for (const TGroup& G : Groups()) {
    W.WriteBoolean(true);
    if (!G.Component) {
      // A component that was not found still gets a placeholder record, so the records stay in
      // step with the groups when LoadImage walks them.
      W.WriteString("0");
      continue;
    }
    W.WriteString(G.RecordName);
    std::string Names;
    for (const std::string& N : G.Names) {
      Names += N + "\r\n";
    }
    W.WriteString(Names);
    Dorazori::WritePropsToStream(Stream, G.Component, G.Names);
  }
  W.WriteBoolean(false);
}

void ZEZPropStore::ReaderError(TReader*, const std::string& Message, bool& Handled) {
  if (IgnoreErrors) {
    Handled = true;
    return;
  }
  Handled =
      ::MessageBox(0, Message.c_str(), SErrorReadingProperties, MB_OKCANCEL | MB_ICONERROR | MB_TASKMODAL) == IDOK;
  FErrorRefused = !Handled;  // the error that follows is not offered again
}

void ZEZPropStore::ReadComponentProps(TComponent* Component, TStream* Image, const std::vector<std::string>& Names) {
  TSelectedPropsReader Reader(Image, Names);
  // Must be set before reading: AcceptProperty compares with it, and without a match it would let
  // unselected properties through.
  Reader.PropRoot = Component;
  Reader.OnError = [this](TReader* R, const std::string& Message, bool& Handled) { ReaderError(R, Message, Handled); };
  Reader.OnSetName = [](TReader*, TComponent* C, std::string& Name) { Name = C->Name(); };
  Reader.ReadRootComponent(Component);
}

void ZEZPropStore::LoadFromStream(TStream* Stream) {
  // Cleared for this load; a refusal left from an earlier one would rethrow the next error without
  // asking.
  FErrorRefused = false;
  try {
    LoadImage(Stream);
  } catch (const Exception& E) {
    // The user has already refused this error inside the reader, so it goes on without a second
    // question. An error accepted here ends the load, and properties set by earlier records stay
    // set.
    if (FErrorRefused) {
      throw;
    }
    bool Handled = false;
    ReaderError(nullptr, E.Message(), Handled);
    if (!Handled) {
      throw;
    }
  }
}

void ZEZPropStore::LoadImage(TStream* Stream) {
  TReader R(Stream, 4096);
  bool Pending = false;
  std::string RecordName;
  for (const TGroup& G : Groups()) {
    // Reads a new record only when none is waiting from the previous group.
    if (!Pending) {
      if (!R.ReadBoolean()) {
        return;
      }
      RecordName = R.ReadString();
    }
    if (RecordName == "0") {
      Pending = false;
      continue;
    }
    // The group has no record here, as when it was added to PropList after saving. Stored A, C
    // with groups A, B, C: C is read for B, does not match, waits, and is then taken by the third
    // group.
    if (RecordName != G.RecordName) {
      Pending = true;  // compared with the next group
      continue;
    }
    Pending = false;
    const std::string StoredText = R.ReadString();
    // The record's image is read exactly as counted, so a faulty image cannot take the rest with it.
    Integer Size = 0;
    R.Read(&Size, sizeof Size);
    // A damaged count is refused before memory is allocated from it.
    if (Size < 0 || Size > Stream->Size() - Stream->Position()) {
      throw EReadError("Stream read error");
    }
    TMemoryStream Image;
    Image.SetSize(Size);
    if (Size > 0) {
      R.Read(Image.Memory(), Size);
    }
    Image.SetPosition(0);
    TStringList StoredList;
    StoredList.SetText(StoredText);
    std::vector<std::string> Stored;
    for (Integer I = 0; I < StoredList.Count(); ++I) {
      Stored.push_back(StoredList.Strings(I));
    }
    std::vector<std::string> Names;
    for (const std::string& N : G.Names) {
      // A property must be in both the present list and the record's own, so one selected after
      // the last save keeps its current value.
      if (Contains(Stored, N)) {
        Names.push_back(N);
      }
    }
    // Skipping is possible here because the record has been read to its end, and the next read
    // starts at the following flag.
    if (Names.empty() || !G.Component) {
      continue;
    }
    try {
      ReadComponentProps(G.Component, &Image, Names);
    } catch (const Exception& E) {
      // As in LoadFromStream, a refused error is passed on unasked. An accepted one costs the rest
      // of this record, and the loop goes on with the next.
      if (FErrorRefused) {
        throw;
      }
      bool Handled = false;
      ReaderError(nullptr, E.Message(), Handled);
      if (!Handled) {
        throw;
      }
    }
  }
}

void ZEZPropStore::LoadFromIniFile(const std::string& FileName, const std::string& Section) {
  const std::string Text = ReadWholeSection(FileName, Section);
  if (Text.empty()) {
    return;
  }
  TMemoryStream S;
  // An empty section or text that yields no data leaves the properties as they are.
  if (!Dorazori::TextToStream(Text, &S) || S.Size() == 0) {
    return;
  }
  S.SetPosition(0);
  LoadFromStream(&S);
}

void ZEZPropStore::SaveToIniFile(const std::string& FileName, const std::string& Section) {
  TMemoryStream S;
  SaveToStream(&S);
  // The NUL appended in the write below joins the one c_str supplies, making the double NUL that
  // must end a section's text.
  const std::string Text = Dorazori::BufferToText(S.Memory(), static_cast<Integer>(S.Size()));
  // The section is replaced as a whole in one write of the file.
  (void)WritePrivateProfileSection(Section.c_str(), (Text + '\0').c_str(), FileName.c_str());
}

void ZEZPropStore::Load() {
  // Declared first so that OnChangesLoaded follows on each way out, including the early returns
  // and a load taken over by OnLoadChanges.
  TScopeGuard Notify([this] {
    if (OnChangesLoaded) {
      OnChangesLoaded(this);
    }
  });
  if (OnLoadChanges) {
    bool Processed = false;
    OnLoadChanges(this, Processed);
    // A handler that sets Processed replaces the whole load, window position included.
    if (Processed) {
      return;
    }
  }
  auto* Form = dynamic_cast<TCustomForm*>(Owner());
  if (UseIniFile) {
    // An incomplete INI setting loads nothing; it does not fall back to the registry.
    if (IniFile.empty() || IniSection.empty()) {
      return;
    }
    LoadFromIniFile(IniFile, IniSection);
    if (StorePos && Form) {
      ReadWinPosFromIni(Form, "", IniFile, IniSection);
    }
    return;
  }
  const std::string Path = Key();
  const Integer Size = Dorazori::GetRegBufSize(Path);
  if (Size > 0) {
    TMemoryStream S;
    S.SetSize(Size);
    // Trims the stream to the number of bytes actually read, so LoadFromStream does not run into
    // unused space.
    S.SetSize(Dorazori::ReadBufFromRegistry(Path, S.Memory(), Size));
    S.SetPosition(0);
    LoadFromStream(&S);
  }
  // Applied after the properties, so the stored window position prevails when PropList also holds
  // bounds of the form. It is read even when no property data was found.
  if (StorePos && Form) {
    ReadWinPosFromReg(Form, Path);
  }
}

void ZEZPropStore::Save() {
  TScopeGuard Notify([this] {
    if (OnChangesSaved) {
      OnChangesSaved(this);
    }
  });
  if (OnSaveChanges) {
    bool Processed = false;
    OnSaveChanges(this, Processed);
    // The handler has done the saving itself, so neither properties nor window position are
    // written; OnChangesSaved still follows through the guard.
    if (Processed) {
      return;
    }
  }
  auto* Form = dynamic_cast<TCustomForm*>(Owner());
  if (UseIniFile) {
    if (IniFile.empty() || IniSection.empty()) {
      return;
    }
    SaveToIniFile(IniFile, IniSection);
    if (StorePos && Form) {
      WriteWinPosToIni(Form, "", IniFile, IniSection);
    }
    return;
  }
  TMemoryStream S;
  SaveToStream(&S);
  // Written even when PropList is empty: the stream then holds just the closing false flag and
  // replaces what was stored before.
  Dorazori::WriteBufToRegistry(Key(), S.Memory(), static_cast<Integer>(S.Size()));
  if (StorePos && Form) {
    WriteWinPosToReg(Form, Key());
  }
}

}  // namespace Dccommon
