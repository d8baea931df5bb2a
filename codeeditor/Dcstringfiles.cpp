// The memo source's lines adapter, loading and saving (streams, files with backups, properties), the option
// groups, the clipboard sources and the unit's initialisation.
#include "codeeditor/Dcstring.h"

#include "platform/classes/TypInfo.h"
#include "platform/classes/TypInfoImpl.h"
#include "platform/graphics/Clipbrd.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UnitInit.h"
#include "platform/win/Clipboard.h"
#include "platform/win/UtilWindow.h"
#include "suitebase/Classparams.h"
#include "suitebase/Fileutils.h"
#include "suitebase/Optionext.h"
#include "suitebase/Propaccess.h"
#include "suitebase/Regstore.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Z_ENUM_TYPEINFO(Dcstring::TStringsOption, "soBackUnindents", "soGroupUndo", "soBeyondFileEnd", "soForceCutCopy",
                "soAutoIndent", "soSmartTab", "soFindTextAtCursor", "soCreateBackups", "soPersistentBlocks",
                "soOverwriteBlocks", "soLimitEOL", "soUseTabCharacter", "soCursorOnTabs", "soOptimalFill",
                "soSelectFoundText", "soExcludeReadOnlyLines", "soCursorAlwaysOnTabs", "soUsePrevIndent",
                "soRetainColumn")
Z_ENUM_TYPEINFO(Dcstring::TBlockOption, "bkStreamSel", "bkBlockSel", "bkNone", "bkBoth")
Z_ENUM_TYPEINFO(Dcstring::TOutFormatType, "ofWindows", "ofMac", "ofUnix")
Z_ENUM_TYPEINFO(Dcstring::TSearchDirection, "sdForward", "sdBackward")
Z_ENUM_TYPEINFO(Dcstring::TSearchScope, "ssGlobal", "ssSelectedText")
Z_ENUM_TYPEINFO(Dcstring::TSearchOrigin, "soFromCursor", "soEntireScope")
Z_ENUM_TYPEINFO(Dcstring::TSearchWhere, "swProjectFiles", "swOpenFiles", "swDirectories", "swOther")

namespace Dcstring {

Z_IMPLEMENT_CLASS(TSourceStrings, TStrings)
Z_IMPLEMENT_CLASS(TExternalStrings, TSourceStrings)
Z_IMPLEMENT_CLASS(TSelectionStrings, TSourceStrings)
Z_IMPLEMENT_CLASS_PUBLISHED(TSearchOptions, Dorazori::TOptionExt, TSearchOptions::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TMemoSourceOptions, Dorazori::TOptionExt, TMemoSourceOptions::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TClipBoardSource, TCustomMemoSource, TClipBoardSource::Publish)
Z_IMPLEMENT_CLASS(TClipbrdMemoSource, TClipBoardSource)

void FreeMemoSources();

namespace {
std::string TrimRightBlanks(std::string S) {
  while (!S.empty() && static_cast<Byte>(S.back()) <= ' ') {
    S.pop_back();
  }
  return S;
}

// How much of a stream a load reads at a time.
constexpr std::size_t Piece = 1 << 20;

// Splits text handed over whole or a piece at a time at CR, LF or CR LF; a final line break adds no line. A line
// that runs over the end of a piece is put together in Pending and handed over as a string Add may take over; a
// line longer than a piece gets room for all the text still to come at once (memory never written to costs
// nothing), so that putting it together copies it once.
template <class F> class TLineSplitter {
public:
  explicit TLineSplitter(F& AAdd) : Add(AAdd) {}

  // Left is how many bytes of the text are still to come after Text.
  void Feed(std::string_view Text, std::size_t Left = 0) {
    const char* P = Text.data();
    const char* const End = P + Text.size();
    if (AfterReturn && P < End && *P == '\n') {
      ++P;  // the second half of a CR LF split between pieces
    }
    AfterReturn = false;
    // The next line feed and carriage return at or after P (End when none), each searched for once per piece
    // and again only when passed.
    const char* NextFeed = nullptr;
    const char* NextReturn = nullptr;
    while (P < End) {
      if (NextFeed < P) {
        NextFeed = Find(P, End, '\n');
      }
      if (NextReturn < P) {
        NextReturn = Find(P, End, '\r');
      }
      const char* Stop = std::min(NextFeed, NextReturn);
      if (Stop == End) {
        Hold(P, End, Left);
        return;
      }
      if (!Pending.empty()) {
        Hold(P, Stop, 0);
        Add(std::move(Pending));
        Pending.clear();
      } else {
        Add(std::string_view(P, static_cast<std::size_t>(Stop - P)));
      }
      P = Stop + 1;
      if (*Stop == '\r') {
        if (P == End) {
          AfterReturn = true;
        } else if (*P == '\n') {
          ++P;
        }
      }
    }
  }

  // Hands over the text after the last line break, when there is any.
  void Finish() {
    if (!Pending.empty()) {
      Add(std::move(Pending));
      Pending.clear();
    }
  }

private:
  void Hold(const char* From, const char* To, std::size_t Left) {
    const auto Size = static_cast<std::size_t>(To - From);
    if (Pending.size() + Size > Pending.capacity() && Pending.size() + Size > Piece) {
      Pending.reserve(Pending.size() + Size + Left);
    }
    Pending.append(From, Size);
  }

  static const char* Find(const char* P, const char* End, char C) {
    const void* At = std::memchr(P, C, static_cast<std::size_t>(End - P));
    return At != nullptr ? static_cast<const char*>(At) : End;
  }
  F& Add;
  std::string Pending;
  bool AfterReturn = false;
};

// Fills a store of its own with the lines of a text handed over whole or a piece at a time, as the memo source
// keeps them: trailing blanks trimmed unless it keeps them, tabs expanded as it expands them. The records are
// made in as few blocks as the line count seen so far foretells.
class TLineLoader {
public:
  TLineLoader(TCustomMemoSource* AMemo, TInternalStrings& AStore)
      : Memo(AMemo), Store(AStore), Keep(AMemo->KeepTrailingBlanks), Splitter(Adder) {}

  // Left is how many bytes of the text are still to come after Text.
  void Feed(std::string_view Text, std::size_t Left) {
    Reserve(Text, Left);
    Splitter.Feed(Text, Left);
  }
  void Finish() { Splitter.Finish(); }

private:
  struct TAdder {
    TLineLoader* Loader;
    void operator()(std::string_view Line) const { Loader->Append(Line); }
    void operator()(std::string&& Line) const { Loader->Append(std::move(Line)); }
  };

  // A line put together from pieces is taken over when it has no tab and little spare room.
  void Append(std::string&& Line) {
    if (!Keep) {
      while (!Line.empty() && static_cast<Byte>(Line.back()) <= ' ') {
        Line.pop_back();
      }
    }
    if (Line.capacity() - Line.size() > Line.size() / 8 || Line.find('\t') != std::string::npos) {
      Append(std::string_view(Line));
      return;
    }
    Store.AppendLine(std::move(Line));
    Counted();
  }

  void Append(std::string_view Line) {
    if (!Keep) {
      // Trailing tabs are blanks too, so trimming before the tabs are expanded trims the same.
      while (!Line.empty() && static_cast<Byte>(Line.back()) <= ' ') {
        Line.remove_suffix(1);
      }
    }
    if (Line.find('\t') == std::string_view::npos) {
      Store.AppendLine(std::string(Line));
    } else {
      Store.AppendLine(Memo->ConvertTabs(std::string(Line)));
    }
    Counted();
  }

  void Counted() {
    ++Made;
    if (Made == Reserved) {
      // The density of the first piece foretold too few lines: room for the rest at the density so far.
      Grow(std::max<std::size_t>(
          1024, static_cast<std::size_t>(static_cast<double>(Made) * static_cast<double>(Ahead) /
                                         static_cast<double>(Seen) * 1.05)));
    }
  }

  // Makes room for as many lines as the text holds at the density of its first piece (at most one a line feed;
  // one a carriage return when it has no line feed), or, when that room is used up, of the lines made so far.
  void Reserve(std::string_view Text, std::size_t Left) {
    Seen += Text.size();
    Ahead = Left + Text.size();
    if (Reserved > 0) {
      return;
    }
    std::size_t Breaks = CountByte(Text, '\n');
    if (Breaks == 0) {
      Breaks = CountByte(Text, '\r');
    }
    std::size_t Want = Breaks + 1;
    if (Left > 0) {
      Want += static_cast<std::size_t>(static_cast<double>(Breaks + 1) * static_cast<double>(Left) /
                                       static_cast<double>(Text.size()) * 1.05);
    }
    Grow(Want);
  }

  void Grow(std::size_t More) {
    More = std::min<std::size_t>(More, MaxInt);
    Store.ReserveLines(static_cast<Integer>(More));
    Reserved += More;
  }

  // How many bytes of Text are C, eight at a time.
  static std::size_t CountByte(std::string_view Text, char C) {
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t Lows = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t Pattern = Ones * static_cast<Byte>(C);
    std::size_t Count = 0;
    std::size_t I = 0;
    for (; I + 8 <= Text.size(); I += 8) {
      std::uint64_t Word;
      std::memcpy(&Word, Text.data() + I, 8);
      Word ^= Pattern;  // a byte that was C is now 0
      // The top bit of each byte of Set is clear exactly where the byte is 0.
      const std::uint64_t Set = ((Word & Lows) + Lows) | Word;
      Count += static_cast<std::size_t>(std::popcount(~Set & ~Lows));
    }
    for (; I < Text.size(); ++I) {
      Count += Text[I] == C ? 1 : 0;
    }
    return Count;
  }

  TCustomMemoSource* Memo;
  TInternalStrings& Store;
  bool Keep;
  TAdder Adder{this};
  TLineSplitter<TAdder> Splitter;
  std::size_t Seen = 0;      // bytes handed over
  std::size_t Ahead = 0;     // bytes not yet split, at most
  std::size_t Made = 0;      // lines made
  std::size_t Reserved = 0;  // lines room was made for
};

// The file a save writes to: a symbolic link's target, so that the link stays.
std::string ResolveTarget(const std::string& Name) {
  std::string Target = Name;
  struct stat St {};
  if (::lstat(Name.c_str(), &St) == 0 && S_ISLNK(St.st_mode)) {
    char Buf[PATH_MAX];
    if (::realpath(Name.c_str(), Buf) == nullptr) {
      // A link that leads nowhere is not replaced by a file of its own.
      throw EFCreateError(Format("Cannot create file \"%s\". %s", {Name, std::string(std::strerror(errno))}));
    }
    Target = Buf;
  }
  // The new file is renamed over the old one, which the folder allows even where the file itself may not be
  // written: refuse what writing the file in place would refuse.
  if (::stat(Target.c_str(), &St) == 0) {
    if (!S_ISREG(St.st_mode)) {
      const int Err = S_ISDIR(St.st_mode) ? EISDIR : EINVAL;
      throw EFCreateError(Format("Cannot create file \"%s\". %s", {Name, std::string(std::strerror(Err))}));
    }
    if (::access(Target.c_str(), W_OK) != 0) {
      throw EFCreateError(Format("Cannot create file \"%s\". %s", {Name, std::string(std::strerror(errno))}));
    }
  }
  return Target;
}

// Writes Content to a new temporary file beside Target with Target's permission bits (or the default ones),
// flushed to disk; returns its name. Raises on failure and leaves nothing behind.
std::string WriteTempBeside(const std::string& Target, const std::string& Content) {
  std::string Folder = ExtractFilePath(Target);
  if (Folder.empty()) {
    Folder = "./";
  }
  std::string Temp = IncludeTrailingPathDelimiter(Folder) + ".zubq-save-XXXXXX";
  const int Fd = ::mkostemp(Temp.data(), O_CLOEXEC);
  if (Fd < 0) {
    throw EFCreateError(Format("Cannot create file \"%s\". %s", {Target, std::string(std::strerror(errno))}));
  }
  mode_t Mode = 0;
  struct stat St {};
  if (::stat(Target.c_str(), &St) == 0) {
    Mode = St.st_mode & 07777;
  } else {
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    Mode = 0666 & ~Mask;
  }
  bool Ok = true;
  const char* P = Content.data();
  std::size_t Left = Content.size();
  while (Ok && Left > 0) {
    const ssize_t N = ::write(Fd, P, Left);
    if (N < 0) {
      Ok = errno == EINTR;
      continue;
    }
    P += N;
    Left -= static_cast<std::size_t>(N);
  }
  Ok = Ok && ::fchmod(Fd, Mode) == 0 && ::fsync(Fd) == 0;
  const int Err = errno;
  Ok = ::close(Fd) == 0 && Ok;
  if (!Ok) {
    ::unlink(Temp.c_str());
    throw EWriteError(Format("Cannot write file \"%s\". %s", {Target, std::string(std::strerror(Err))}));
  }
  return Temp;
}
}  // namespace

// ---- the lines adapter ----

std::string TExternalStrings::Get(Integer Index) const { return FMemoSource->GetStrings()->Strings(Index); }

Integer TExternalStrings::GetCount() const { return FMemoSource->GetStrCount(); }

TObject* TExternalStrings::GetObject(Integer Index) const { return FMemoSource->GetStrings()->Objects(Index); }

void TExternalStrings::PutObject(Integer Index, TObject* AObject) {
  FMemoSource->GetStrings()->SetObjects(Index, AObject);
}

void TExternalStrings::Put(Integer Index, const std::string& S) {
  TCustomMemoSource* M = FMemoSource;
  if (Index < 0 || Index >= M->GetStrCount()) {
    return;
  }
  {
    M->BeginSafeUpdate(Reason::LinesPut);
    const TScopeGuard Ending([M] { M->EndUpdate(); });
    M->GetStrings()->SetStrings(Index, M->ConvertTabs(S));
    M->UpdateChanged(Index, Index);
  }
  M->ClearUndoBuffer();
}

void TExternalStrings::Insert(Integer Index, const std::string& S) {
  TCustomMemoSource* M = FMemoSource;
  if (Index < 0 || Index > M->GetStrCount()) {
    return;
  }
  if (M->BulkLoad) {
    std::string T = M->ConvertTabs(S);
    M->GetStrings()->Insert(Index, M->KeepTrailingBlanks ? T : TrimRightBlanks(T));
    return;
  }
  {
    M->BeginSafeUpdate(Reason::InsertString);
    const TScopeGuard Ending([M] { M->EndUpdate(); });
    M->CaretPos()->SetPosition(0, Index);
    M->UpdatePositions(soBreakLine, 0);
    M->GetStrings()->Insert(Index, M->ConvertTabs(S));
    M->UpdateChanged(Index, MaxInt);
  }
  M->ClearUndoBuffer();
}

void TExternalStrings::Delete(Integer Index) {
  TCustomMemoSource* M = FMemoSource;
  if (Index < 0 || Index >= M->GetStrCount()) {
    return;
  }
  {
    M->BeginSafeUpdate(Reason::DeleteLine);
    const TScopeGuard Ending([M] { M->EndUpdate(); });
    M->CaretPos()->SetPosition(0, Index);
    M->UpdatePositions(soDeleteRight, static_cast<Integer>(M->GetDisplay(Index).size()));
    M->UpdatePositions(soJoinLines, 0);
    M->ForgetTabFree();
    M->GetStrings()->Delete(Index);
    M->UpdateChanged(Index, MaxInt);
  }
  M->ClearUndoBuffer();
}

void TExternalStrings::Clear() {
  TCustomMemoSource* M = FMemoSource;
  {
    M->BeginSafeUpdate(Reason::Clear);
    const TScopeGuard Ending([M] { M->EndUpdate(); });
    M->ForgetTabFree();
    M->GetStrings()->Clear();
    M->UpdateChanged(0, MaxInt);
    M->FSavedSelType = stNotSelected;
    if (M->FSavedHeld) {
      M->FSavedCaret->SetPosition(0, 0);
    }
    M->CaretPos()->SetPosition(0, 0);
    M->FSelectionType = stNotSelected;
    M->BookMarks()->ClearRecords();
    M->HiddenLines()->Clear();
    M->ReCalculateMaxLine();
  }
  M->ClearUndoBuffer();
}

std::string TExternalStrings::GetTextStr() const {
  TInternalStrings* S = FMemoSource->GetStrings();
  std::string Text;
  for (Integer I = 0; I < S->Count(); ++I) {
    Text += S->Items(I)->Text;
    Text += "\r\n";
  }
  for (int I = 0; I < 2 && !Text.empty() && (Text.back() == '\r' || Text.back() == '\n'); ++I) {
    Text.pop_back();
  }
  return Text;
}

void TExternalStrings::ReadLines(TStream* Stream, TInternalStrings& Into) const {
  // The stream is read a piece at a time into one buffer, each piece split while it is still in the cache: no
  // copy of the whole text is made besides the lines.
  const Int64 Size = Stream->Size() - Stream->Position();
  std::size_t Left = static_cast<std::size_t>(std::max<Int64>(Size, 0));
  Into.SetItemClass(FMemoSource->GetStrings()->ItemClass());
  TLineLoader Loader(FMemoSource, Into);
  const auto Buffer = std::make_unique_for_overwrite<char[]>(std::min(Left, Piece));
  while (Left > 0) {
    const std::size_t N = std::min(Left, Piece);
    Stream->ReadBuffer(Buffer.get(), static_cast<Integer>(N));
    Left -= N;
    Loader.Feed(std::string_view(Buffer.get(), N), Left);
  }
  Loader.Finish();
}

void TExternalStrings::SetLines(TInternalStrings& Loaded) {
  TCustomMemoSource* M = FMemoSource;
  InUpdate(M, Reason::LinesText, [&] {
    M->ForgetTabFree();
    M->GetStrings()->Clear();
    M->BookMarks()->ClearRecords();
    M->HiddenLines()->Clear();
    M->GetStrings()->TakeLines(Loaded);
    M->UpdateChanged(0, MaxInt);
    M->ReCalculateMaxLine();
    M->CaretPos()->SetPosition(0, 0);
    M->FSelectionType = stNotSelected;
  });
  M->ClearUndoBuffer();
}

void TExternalStrings::SetTextStr(std::string_view Value) {
  TInternalStrings Loaded;
  Loaded.SetItemClass(FMemoSource->GetStrings()->ItemClass());
  TLineLoader Loader(FMemoSource, Loaded);
  Loader.Feed(Value, 0);
  Loader.Finish();
  SetLines(Loaded);
}

void TExternalStrings::SetUpdateState(bool Updating) {
  if (Updating) {
    FMemoSource->BeginSafeUpdate(Reason::LinesText);
  } else {
    FMemoSource->EndUpdate();
    FMemoSource->ClearUndoBuffer();
  }
}

void TExternalStrings::LoadFromStream(TStream* Stream) {
  TCustomMemoSource* M = FMemoSource;
  TInternalStrings Loaded;
  ReadLines(Stream, Loaded);
  InUpdate(M, Reason::LinesText, [&] {
    SetLines(Loaded);
    M->JumpTo(0, 0);
  });
  M->ClearUndoBuffer();
}

void TExternalStrings::SaveToStream(TStream* Stream) {
  TCustomMemoSource* M = FMemoSource;
  const std::string Text = M->TextForSave();
  if (!Text.empty()) {
    Stream->WriteBuffer(Text.data(), static_cast<Integer>(Text.size()));
  }
}

void TExternalStrings::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TStrings*>(Source)) {
    std::string Text;
    for (Integer I = 0; I < S->Count(); ++I) {
      Text += S->Strings(I);
      Text += '\n';
    }
    SetTextStr(Text);
    FMemoSource->JumpTo(0, 0);
    FMemoSource->ClearUndoBuffer();
    return;
  }
  TSourceStrings::Assign(Source);
}

std::string TCustomMemoSource::TextForSave() {
  if (!FOptions.Contains(soExcludeReadOnlyLines) && OutFormat == ofWindows) {
    return FLines->GetTextStr();
  }
  const char* Break = OutFormat == ofWindows ? "\r\n" : (OutFormat == ofMac ? "\r" : "\n");
  const bool Exclude = FOptions.Contains(soExcludeReadOnlyLines);
  std::string Text;
  for (Integer I = 0; I < GetStrCount(); ++I) {
    const TStringItem* Item = GetStringItem(I);
    if (Exclude && Item->ItemState.Contains(isReadOnly)) {
      continue;
    }
    Text += Item->Text;
    Text += Break;
  }
  return Text;
}

// ---- loading ----

void TCustomMemoSource::DoLoadFromFile(const std::string& FileName) {
  TFileStream S(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&S);
}

void TCustomMemoSource::QuickLoadFromFile(const std::string& Name) {
  const bool Old = BulkLoad;
  BulkLoad = true;
  const TScopeGuard Restore([this, Old] { BulkLoad = Old; });
  LoadFromFile(Name);
}

void TCustomMemoSource::LoadFromStream(TStream* S) {
  TInternalStrings Loaded;
  FLines->ReadLines(S, Loaded);
  InUpdate(this, Reason::Load, [&] {
    FLines->SetLines(Loaded);
    State = TMemoStates{msPositionChanged, msUndo,           msBlockChanged, msInsState, msCountChanged,
                        msModifiedChanged, msObjNameChanged, msParserChanged};
    UpdateChangedLines(0, MaxInt);
    for (Integer I = 0; I < FPositions->Count(); ++I) {
      static_cast<TPosition*>(FPositions->Items(I))->SetPosition(0, 0);
    }
    FSelectionType = stNotSelected;
    FCaretPos->SetPosition(0, 0);
  });
  ClearUndoBuffer();
  SetModified(false);
}

void TCustomMemoSource::LoadFromStrings(TStrings* Strings) {
  InUpdate(this, Reason::Load, [&] {
    ResetPositions();
    ClearUndoBuffer();
    ForgetTabFree();
    FStrings->Clear();
    FBookMarks->ClearRecords();
    FHiddenLines->Clear();
    for (Integer I = 0; I < Strings->Count(); ++I) {
      FStrings->Insert(FStrings->Count(), Strings->Strings(I));
    }
    UpdateChanged(0, MaxInt);
    ReCalculateMaxLine();
  });
}

void TCustomMemoSource::LoadFromProp(TPersistent* Obj, const std::string& PropName) {
  if (Obj == nullptr) {
    Clear();
    return;
  }
  TStringStream S(GetStrProp(Obj, PropName));
  LoadFromStream(&S);
}

// ---- saving ----

void TCustomMemoSource::SaveToStream(TStream* S) { FLines->SaveToStream(S); }

void TCustomMemoSource::DoSaveToFile(const std::string& FileName) {
  // A new file beside the target replaces it at once, so a failing save leaves the old file whole.
  const std::string Target = ResolveTarget(FileName);
  const std::string Temp = WriteTempBeside(Target, TextForSave());
  if (::rename(Temp.c_str(), Target.c_str()) != 0) {
    const int Err = errno;
    ::unlink(Temp.c_str());
    throw EWriteError(Format("Cannot write file \"%s\". %s", {FileName, std::string(std::strerror(Err))}));
  }
}

std::string TCustomMemoSource::GetBackupName(const std::string& FileName) {
  std::string Back = Dorazori::FileBakName(FileName);
  if (OnGetBackupName) {
    OnGetBackupName(this, FileName, Back);
  }
  return Back;
}

void TCustomMemoSource::SaveToFile(const std::string& Name) {
  if (!FOptions.Contains(soCreateBackups)) {
    DoSaveToFile(Name);
    return;
  }
  const std::string Target = ResolveTarget(Name);
  const std::string Temp = WriteTempBeside(Target, TextForSave());
  const std::string Back = GetBackupName(Target);
  // The temporary copy goes again unless it has become the file.
  TScopeGuard RemoveTemp([&Temp] { ::unlink(Temp.c_str()); });
  struct stat St {};
  if (::lstat(Back.c_str(), &St) == 0 && ::unlink(Back.c_str()) != 0) {
    throw Exception(Format(SErrDeleteFile, {Back}));
  }
  if (::lstat(Target.c_str(), &St) == 0 && ::rename(Target.c_str(), Back.c_str()) != 0) {
    throw Exception(Format(SErrRenameFile, {Target, Back}));
  }
  if (::rename(Temp.c_str(), Target.c_str()) != 0) {
    throw Exception(Format(SErrRenameFile, {Temp, Target}));
  }
  RemoveTemp.Release();
}

void TCustomMemoSource::SaveToProp(TPersistent* Obj, const std::string& PropName) {
  if (Obj == nullptr) {
    return;
  }
  TStringStream S("");
  SaveToStream(&S);
  SetStrProp(Obj, PropName, S.DataString());
}

Integer TCustomMemoSource::SaveWithQuestion() {
  if (FObjectName.empty() || !FModified) {
    return 1;
  }
  const TMemoAnswer Answer = Ask(Format(SAskSaveFile, {FObjectName}), false);
  if (Answer == TMemoAnswer::Yes) {
    Save();
    return 1;
  }
  return Answer == TMemoAnswer::No ? 1 : 0;
}

// ---- global options ----

void TCustomMemoSource::LoadGlobalOptions() {
  TMemoSourceOptions* O = GlobalMemoSourceOptions();
  SetOptions(O->Options());
  try {
    SetTabStops(O->TabStops());
  } catch (Exception&) {
    // A stored list that is not valid leaves the stops as they are.
  }
  SetDelimeters(O->Delimeters());
  SetBlockIndent(O->BlockIndent());
  KeepTrailingBlanks = O->KeepTrailingBlanks();
}

void TCustomMemoSource::SetUseGlobalOptions(bool Value) {
  if (Value) {
    LoadGlobalOptions();
  }
  FUseGlobalOptions = Value;
}

// ---- option groups ----

std::string TSearchOptions::GetDisplayTextToFind() const {
  std::string R;
  for (char C : TextToFind) {
    R += C;
    if (C == '&') {
      R += '&';
    }
  }
  return R;
}

void TSearchOptions::Publish(TMetaClass& Meta) {
  using T = TSearchOptions;
  TPublisher<T> P(Meta);
  P.Property("CaseSensitive", &T::CaseSensitive, &T::CaseSensitive).Default(false);
  P.Property("WholeWordsOnly", &T::WholeWordsOnly, &T::WholeWordsOnly).Default(false);
  P.Property("RegularExpr", &T::RegularExpr, &T::RegularExpr).Default(false);
  P.Property("Direction", &T::Direction, &T::Direction).Default(sdForward);
  P.Property("Scope", &T::Scope, &T::Scope).Default(ssGlobal);
  P.Property("Origin", &T::Origin, &T::Origin).Default(soEntireScope);
  P.Property("PromptOnReplace", &T::PromptOnReplace, &T::PromptOnReplace).Default(false);
  P.Property("TextToFind", &T::TextToFind, &T::TextToFind);
  P.Property("ReplaceWith", &T::ReplaceWith, &T::ReplaceWith);
  P.Property("FirstSearch", &T::FirstSearch, &T::FirstSearch).Default(false);
  P.Property("InReplace", &T::InReplace, &T::InReplace).Default(false);
  P.Property("ReplaceAll", &T::ReplaceAll, &T::ReplaceAll).Default(false);
  P.Property("ShowNotFound", &T::ShowNotFound, &T::ShowNotFound).Default(false);
  P.Property("Where", &T::Where, &T::Where).Default(swDirectories);
  P.Property("FileMask", &T::FileMask, &T::FileMask);
  P.Property("IncludeSubDirs", &T::IncludeSubDirs, &T::IncludeSubDirs).Default(false);
}

namespace {
// Reads the stored values of an option group one by one: a value of the wrong kind (a text where a number
// belongs, a damaged hive) is ignored and the others are still read. The groups are made on first use, often
// from a constructor, where an exception would stop the program.
void LoadEachValue(Dorazori::TOptionExt* O) {
  if (Dorazori::StoreOptionsInFile) {
    try {
      O->Dorazori::TOptionExt::LoadConfig();
    } catch (Exception&) {
      // What was read before the bad value stays.
    }
    return;
  }
  const TUpdateGuard Updating(*O);
  const std::string Key = O->GetKey();
  Vivaridiriz::ForEachProp(O, true, 0, [&](TPersistent* Obj, PPropInfo Info, NativeInt) {
    if (Info->PropType->Kind == tkClass) {
      return;
    }
    const std::string Path = Key + Info->Name;
    try {
      const Variant Current = Vivaridiriz::GetPropValueByPropInfo(Obj, Info);
      if (!VarIsEmpty(Current) && Dorazori::RegValueExists(Path)) {
        Vivaridiriz::SetPropValueByPropInfo(Obj, Info,
                                            Vivaridiriz::CorrectBool(Dorazori::ReadFromRegistry(Path, Current)));
      }
    } catch (Exception&) {
      // This value keeps what it had.
    }
  });
}
}  // namespace

void TSearchOptions::LoadConfig() {
  LoadEachValue(this);
  LimitChoices();
}

void TMemoSourceOptions::LoadConfig() { LoadEachValue(this); }

void TSearchOptions::LimitChoices() {
  if (Direction < sdForward || Direction > sdBackward) {
    Direction = sdForward;
  }
  if (Scope < ssGlobal || Scope > ssSelectedText) {
    Scope = ssGlobal;
  }
  if (Origin < soFromCursor || Origin > soEntireScope) {
    Origin = soEntireScope;
  }
  if (Where < swProjectFiles || Where > swOther) {
    Where = swDirectories;
  }
}

TSearchOptions* GetSearchOptions() {
  return static_cast<TSearchOptions*>(Dorazori::GetOptionsByClass(TSearchOptions::StaticClass()));
}

void TMemoSourceOptions::Publish(TMetaClass& Meta) {
  using T = TMemoSourceOptions;
  TPublisher<T> P(Meta);
  P.Property("KeepTrailingBlanks", &T::KeepTrailingBlanks, &T::SetKeepTrailingBlanks).Default(false);
  P.Property("Options", &T::Options, &T::SetOptions);
  P.Property("TabStops", &T::TabStops, &T::SetTabStops);
  P.Property("Delimeters", &T::Delimeters, &T::SetDelimeters);
  P.Property("BlockIndent", &T::BlockIndent, &T::SetBlockIndent).Default(1);
}

void TMemoSourceOptions::Update() {
  if (UpdateDisabled()) {
    return;
  }
  TList* L = MemoSources();
  for (Integer I = 0; I < L->Count(); ++I) {
    auto* M = static_cast<TCustomMemoSource*>(L->Items(I));
    if (M->UseGlobalOptions()) {
      M->LoadGlobalOptions();
    }
  }
}

void TMemoSourceOptions::SetKeepTrailingBlanks(bool Value) {
  if (Value != FKeepTrailingBlanks) {
    FKeepTrailingBlanks = Value;
    Update();
  }
}

void TMemoSourceOptions::SetOptions(TStringsOptions Value) {
  if (!(Value == FOptions)) {
    FOptions = Value;
    Update();
  }
}

void TMemoSourceOptions::SetTabStops(const std::string& Value) {
  if (Value == FTabStops) {
    return;
  }
  // Only a list a memo source accepts is kept: numbers above 0, rising, none above 9999.
  Integer Last = 0;
  std::size_t Start = 0;
  while (Start <= Value.size()) {
    std::size_t Comma = Value.find(',', Start);
    if (Comma == std::string::npos) {
      Comma = Value.size();
    }
    Integer V = 0;
    if (!TryStrToInt(Trim(Value.substr(Start, Comma - Start)), V) || V <= Last || V > 9999) {
      return;
    }
    Last = V;
    Start = Comma + 1;
  }
  FTabStops = Value;
  Update();
}

void TMemoSourceOptions::SetDelimeters(const std::string& Value) {
  if (Value != FDelimeters) {
    FDelimeters = Value;
    Update();
  }
}

void TMemoSourceOptions::SetBlockIndent(Integer Value) {
  Value = std::clamp<Integer>(Value, 0, 9999);
  if (Value != FBlockIndent) {
    FBlockIndent = Value;
    Update();
  }
}

TMemoSourceOptions* GlobalMemoSourceOptions() {
  return static_cast<TMemoSourceOptions*>(Dorazori::GetOptionsByClass(TMemoSourceOptions::StaticClass()));
}

// ---- published properties ----

namespace {
// The properties both published memo sources have.
template <class T>
void PublishCommon(TPublisher<T>& P) {
  P.Property("Options", &T::Options, &T::SetOptions);
  P.Property("SyntaxParser", &T::SyntaxParser, &T::SetSyntaxParser);
  P.Property("TabStops", &T::TabStops, &T::SetTabStops);
  P.Property("Delimeters", &T::Delimeters, &T::SetDelimeters);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  P.Property("BlockIndent", &T::BlockIndent, &T::SetBlockIndent).Default(1);
  P.Property("SpacesInTab", &T::SpacesInTab, &T::SetSpacesInTab).Default(8);
  P.Property("UseGlobalOptions", &T::UseGlobalOptions, &T::SetUseGlobalOptions).Default(false);
}
}  // namespace

void TMemoSource::Publish(TMetaClass& Meta) {
  using T = TMemoSource;
  TPublisher<T> P(Meta);
  P.Property("Options", &T::Options, &T::SetOptions);
  P.Property("SyntaxParser", &T::SyntaxParser, &T::SetSyntaxParser);
  P.Property("TabStops", &T::TabStops, &T::SetTabStops);
  P.Property("Delimeters", &T::Delimeters, &T::SetDelimeters);
  P.Property("Lines", &T::Lines, &T::SetLines);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  P.Property("BlockIndent", &T::BlockIndent, &T::SetBlockIndent).Default(1);
  P.Property("SpacesInTab", &T::SpacesInTab, &T::SetSpacesInTab).Default(8);
  P.Property("CodeTemplates", &T::CodeTemplates, &T::SetCodeTemplates);
  P.Property("TemplatesType", &T::TemplatesType, &T::SetTemplatesType);
  P.Property("HighlightUrls", &T::HighlightUrls, &T::SetHighLightUrls).Default(false);
  P.Property("BlockOption", &T::GetBlockOption, &T::SetBlockOption).Default(bkBoth);
  P.Property("OutFormat", &T::GetOutFormat, &T::SetOutFormat).Default(ofWindows);
  P.Property("AllowUndo", &T::AllowUndo, &T::SetAllowUndo).Default(true);
  P.Property("UndoLimit", &T::UndoLimit, &T::SetUndoLimit).Default(0);
  P.Property("OnGetBackupName", &T::OnGetBackupName, &T::OnGetBackupName);
  P.Property("OnGetSelectionType", &T::OnGetSelectionType, &T::OnGetSelectionType);
  P.Property("OnSearchException", &T::OnSearchException, &T::OnSearchException);
  P.Property("OnPasteFromClipboard", &T::OnPasteFromClipboard, &T::OnPasteFromClipboard);
  P.Property("OnCreateDialog", &T::OnCreateDialog, &T::OnCreateDialog);
  P.Property("UseGlobalOptions", &T::UseGlobalOptions, &T::SetUseGlobalOptions).Default(false);
}

void TClipBoardSource::Publish(TMetaClass& Meta) {
  TPublisher<TClipBoardSource> P(Meta);
  PublishCommon(P);
}

// ---- clipboard sources ----

TClipBoardSource::TClipBoardSource(TComponent* AOwner) : TCustomMemoSource(AOwner) {
  TCustomMemoSource::ChangeObjectName(SClipboard);
  FWindow = AllocateHWnd([this](TMessage& M) { M.Result = WndProc(M.Msg, M.WParam, M.LParam); });
  FNextViewer = SetClipboardViewer(FWindow);
}

TClipBoardSource::~TClipBoardSource() {
  if (FWindow != 0) {
    ChangeClipboardChain(FWindow, FNextViewer);
    DeallocateHWnd(FWindow);
    FWindow = 0;
  }
}

void TClipBoardSource::CopyBlock() {
  FOwnCopy = true;
  const TScopeGuard Restore([this] { FOwnCopy = false; });
  TCustomMemoSource::CopyBlock();
}

LRESULT TClipBoardSource::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_DRAWCLIPBOARD) {
    if (!FOwnCopy && Clipboard()->HasFormat(CF_TEXT)) {
      const std::string Text = Clipboard()->AsText();
      const TUpdateGuard Updating(*this, Reason::Insert);
      JumpToFileEnd();
      if (GetStrCount() > 0) {
        BreakLine();
        JumpToFileEnd();
      }
      InsertString(Text);
    }
    if (FNextViewer != 0) {
      SendMessage(FNextViewer, Msg, WParam, LParam);
    }
    return 0;
  }
  if (Msg == WM_CHANGECBCHAIN) {
    if (reinterpret_cast<HWND>(WParam) == FNextViewer) {
      FNextViewer = static_cast<HWND>(LParam);
    } else if (FNextViewer != 0) {
      SendMessage(FNextViewer, Msg, WParam, LParam);
    }
    return 0;
  }
  return DefWindowProc(FWindow, Msg, WParam, LParam);
}

// ---- the unit ----

namespace {
void InitializeDcstring() {
  Dorazori::RegisterOptionExt(TMemoSourceOptions::StaticClass());
  Dorazori::RegisterOptionExt(TSearchOptions::StaticClass());
  RegisterTemplatesProc("None", nullptr);
  RegisterTemplatesProc("Custom", nullptr);
  RegisterTemplatesProc("Delphi", &FillWithDelphiTemplates);
  RegisterTemplatesProc("C++ Builder", &FillWithCppTemplates);
  RegisterTemplatesProc("Clipper", &FillWithClipperTemplates);
  cHotSpotChars = "-./:=?@~";
}

void FinalizeDcstring() { FreeMemoSources(); }
}  // namespace

}  // namespace Dcstring

Z_REGISTER_UNIT(UnitOrder::CodeEditorUnits + 40, "Dcstring", &Dcstring::InitializeDcstring, &Dcstring::FinalizeDcstring)
