// fileinfoclass: construction and deletion, names and kinds, the document-type decision, loading, saving and the
// file's time on disk.
#include "core/Fileinfoclass.h"
#include "core/Loadprogress.h"

#include "core/Editsourceoptions.h"
#include "core/Enginejobs.h"
#include "core/Errorreport.h"
#include "core/Fileinfoextraclass.h"
#include "core/Mainsetup.h"
#include "core/Mainwindowresults.h"
#include "core/Mainwindowtabs.h"
#include "core/Parserclass.h"
#include "core/Prgclass.h"
#include "core/Strtext.h"
#include "core/Tabinfoclass.h"

#include "editor/Easyeditorparser.h"
#include "editor/Easyeditsource.h"

#include "platform/classes/Streams.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/WebAddress.h"
#include "platform/win/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool IsSymbolicLink(const char* Path) {
  struct stat St {};
  return Path != nullptr && ::lstat(Path, &St) == 0 && S_ISLNK(St.st_mode);
}

std::atomic<unsigned> NextSerial{1};

volatileclass* State() { return prg != nullptr ? prg->volatileState : nullptr; }

// The part after the last path separator.
StrStore FilePart(const char* Path) {
  const std::string S(Path != nullptr ? Path : "");
  const std::size_t Slash = S.find_last_of(StrText::FileSeparator);
  return StrStore(Slash == std::string::npos ? S.c_str() : S.c_str() + Slash + 1);
}

// The folder part, without the trailing separator ("" when there is none).
std::string FolderPart(const std::string& Path) {
  const std::size_t Slash = Path.find_last_of(StrText::FileSeparator);
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash == 0 ? 1 : Slash);
}

bool StatFile(const char* Path, std::int64_t& Time, std::int64_t& Size) {
  struct stat St {};
  if (Path == nullptr || ::stat(Path, &St) != 0) {
    return false;
  }
  Time = static_cast<std::int64_t>(St.st_mtim.tv_sec) * 1000000000LL + St.st_mtim.tv_nsec;
  Size = static_cast<std::int64_t>(St.st_size);
  return true;
}

void ShowBox(const char* Text, const char* Caption, int Flags) {
  if (MainWindowMessageBox* Box = GetMainWindowMessageBox()) {
    Box->ShowMessageBox(StrStore(Text), StrStore(Caption), Flags);
  }
}

// A file the user may write: the system allows it and the file's permission bits let someone write it (so that
// a write-protected file stays protected for the superuser too).
bool MayWrite(const char* Path, const struct stat& St) {
  return ::access(Path, W_OK) == 0 && (St.st_mode & 0222) != 0;
}

// Whether the file exists and the user may not write it.
bool WriteProtected(const char* Path) {
  struct stat St {};
  return ::stat(Path, &St) == 0 && !MayWrite(Path, St);
}

int EditorSaveFormat() {
  return prg != nullptr && prg->editorOptions != nullptr ? prg->editorOptions->saveFileFormat : 2;
}

}  // namespace

// ---- lifetime ---------------------------------------------------------------------------------------------------

fileinfoclass::fileinfoclass(PointerArrayManager* UndoArray, PointerArrayManager* DocumentArray)
    : undoArray(UndoArray), documentArray(DocumentArray), serial(NextSerial.fetch_add(1)) {
  text = new TEasyEditSource(nullptr);
  SetupEditSource(text, EDITSOURCE_DOCUMENT);
  text->SetTag(reinterpret_cast<NativeInt>(this));
  text->SetUtf8(encoding == TDocumentEncoding::Utf8);
  if (prg != nullptr && prg->interface != nullptr && prg->interface->flags2.has(IF2::SortMessagesByType)) {
    sortModes[2] = 7;
  }
}

fileinfoclass::~fileinfoclass() {
  MainWindowTabs().UpdateOpenedListItem(this, OPENED_REMOVE);
  (void)FreeUndoCopies();  // an undo copy that was not freed stays with its array, which frees it later
  ClearResults(MainWindowTabs().GetCurrentFile() == this ? CLEAR_RESULTS | CLEAR_SHOW_AGAIN : CLEAR_RESULTS);
  delete structureText;
  structureText = nullptr;
  DeleteResultLists();
  delete webOrigin;
  webOrigin = nullptr;
  // The messages give their bookmarks back to the text, so they go before it.
  (void)messages.removeAllPointers(1, 0);
  delete text;
  text = nullptr;
  DeleteTemporaryFile();
  GiveBackAfterClosing(this);  // a large document's pages go back to the system, not kept for the next one
}

int FreeFileInfo(void* Element) {
  delete static_cast<fileinfoclass*>(Element);
  return 1;
}

void fileinfoclass::DeleteTemporaryFile() {
  if (temporaryFile.length > 0) {
    ::unlink(temporaryFile.text);
    temporaryFile.clear();
  }
}

void fileinfoclass::DeleteResultLists() {
  if (resultLists != nullptr) {
    resultLists->removeAllPointers(1, 0);
    delete resultLists;
    resultLists = nullptr;
  }
}

// ---- names and kinds --------------------------------------------------------------------------------------------

const char* fileinfoclass::GetName(int Selector) {
  if (Selector == 0x200) {
    Selector = 10;
  }
  const char* Found = nullptr;
  if ((Selector & NAME_EXTENSION) != 0) {
    nameResult = GetFileExtension(name.text, 10);
    Found = nameResult.text;
  }
  if ((Selector & NAME_TEMPORARY) != 0) {
    if (onDisk != 0) {
      nameResult = name;
    } else {
      volatileclass* Vol = State();
      nameResult = Vol != nullptr ? Vol->temporaryFolder : SystemTemporaryFolder();
      nameResult.appendChar(StrText::FileSeparator).append("~zub_").append(std::to_string(DocumentNumber()).c_str());
      nameResult.append(".html");
    }
    Found = nameResult.text;
  }
  if ((Selector & NAME_FILE_PART) != 0) {
    nameResult = FilePart(name.text);
    Found = nameResult.text;
  }
  if ((Selector & NAME_FULL) != 0) {
    nameResult = name;
    Found = nameResult.text;
  }
  if ((Selector & NAME_WEB) != 0 && onDisk == 0) {
    if ((flags & DOCFLAG_BROWSER_SOURCE) != 0) {
      nameResult = displayName;
      Found = nameResult.text;
    } else if (webOrigin != nullptr) {
      const char* Address = webOrigin->GetString((Selector & NAME_WEB_EFFECTIVE) != 0 ? 0x40 : 0x10);
      if (Address != nullptr && *Address != 0) {
        nameResult = Address;
        Found = nameResult.text;
      }
    }
  }
  if ((Selector & NAME_TAB_CAPTION) != 0) {
    if ((flags & DOCFLAG_BROWSER_SOURCE) != 0) {
      nameResult = "WB Source";
    } else if (onDisk != 0) {
      nameResult = FilePart(name.text);
    } else if (IsWebDocument()) {
      StrStore Address(HidePasswords(webOrigin->GetString(0x10)).c_str());  // a caption shows no password
      StrStore Path = Address;
      Path.removeAnchor();
      Path.removeQuery();
      const char* Slash = std::strrchr(Path.text, '/');
      StrStore Segment(Slash != nullptr ? Slash + 1 : Path.text);
      if (Slash != nullptr && Segment.length > 0) {
        nameResult = Segment;
      } else if (Slash == nullptr && Path.length > 0) {
        nameResult = Path;
      } else {
        nameResult = "...";
        nameResult.append(Address.length > 20 ? Address.text + Address.length - 20 : Address.text);
      }
    } else {
      nameResult = FilePart(name.text);
    }
    if ((Selector & NAME_NO_MODIFIED_MARK) == 0 && text != nullptr && text->Modified) {
      nameResult.append("**");
    }
    Found = nameResult.text;
  }
  if (Found == nullptr && (Selector & NAME_EMPTY_NOT_NULL) != 0) {
    nameResult.clear();
    Found = nameResult.text;
  }
  return Found;
}

StrStore FormatDocumentName(fileinfoclass* Document, int Flags) {
  StrStore Result;
  if (Document == nullptr || (Flags & 1) == 0) {
    return Result;
  }
  if (Document->IsWebDocument()) {
    Result.appendChar('"').append(Document->GetName(0x114)).append("\" [");
    Result.append(Document->GetName(NAME_WEB | NAME_FULL | NAME_EMPTY_NOT_NULL)).append("]");
  } else {
    Result.appendChar('"').append(Document->GetName(NAME_FULL)).appendChar('"');
  }
  return Result;
}

const char* fileinfoclass::GetFileTypeName() {
  volatileclass* Vol = State();
  parserclass* Def =
      FindParser(Vol != nullptr ? Vol->documentTypes : nullptr, FINDPARSER_BY_ID, GetFileType(0), nullptr);
  return Def != nullptr && Def->description.length > 0 ? Def->description.text : "Unknown";
}

int fileinfoclass::TestFlag(int Which) {
  if (Which == 1) {
    return fileinfoextraclass::UsesCredentials(webOrigin, 1);
  }
  if (Which == 2) {
    return (flags & DOCFLAG_BROWSER_SOURCE) != 0 ? 1 : 0;
  }
  return 0;
}

int fileinfoclass::GetFileType(int Flags) {
  if ((Flags & FILETYPE_DECIDE_NOW) != 0 && documentType == FILETYPE_UNDECIDED) {
    UpdateDocumentType(0);
  }
  if (documentType == FILETYPE_UNKNOWN_EXTENSION && typeOverride >= 0) {
    return typeOverride;
  }
  return documentType;
}

bool fileinfoclass::IsWebDocument() const {
  return onDisk == 0 && webOrigin != nullptr && webOrigin->address.length > 0;
}

int fileinfoclass::CanReload() const {
  if ((flags & (DOCFLAG_BROWSER_SOURCE | DOCFLAG_DETACHED_SOURCE)) != 0) {
    return 0;
  }
  if (onDisk != 0) {
    return 1;
  }
  return webOrigin != nullptr && webOrigin->address.length > 0 ? 1 : 0;
}

int fileinfoclass::IsEditable() const { return text != nullptr && !text->ReadOnly() ? 1 : 0; }

int fileinfoclass::IsReadOnly() const { return text != nullptr && text->ReadOnly() ? 1 : 0; }

int fileinfoclass::IsValidatable() {
  const int Type = GetFileType(0);
  return Type == FILETYPE_HTML || Type == FILETYPE_CSS ? 1 : 0;
}

int fileinfoclass::CanPreview() const {
  return (flags & DOCFLAG_BROWSER_SOURCE) == 0 && text != nullptr && text->Strings()->Count() > 0 ? 1 : 0;
}

int fileinfoclass::Query(int What) {
  switch (What) {
    case QUERY_DOCTYPE_FLAGS: return doctypeFlags;
    case QUERY_LINE_COUNT: return text != nullptr ? text->Strings()->Count() : 0;
    case QUERY_HAS_RESULT: return resultHandle >= 0 ? 1 : 0;
    default: return COUNT_UNKNOWN;
  }
}

int GetFileTypeByName(const char* Name, parserclass** Definition, int Flags) {
  if (Definition != nullptr) {
    *Definition = nullptr;
  }
  volatileclass* Vol = State();
  PointerArrayManager* Types = Vol != nullptr ? Vol->documentTypes : nullptr;
  const StrStore Extension = GetFileExtension(Name, (Flags & FILETYPE_NAME_IS_URL) != 0 ? 14 : 10);
  if (Extension.length == 0) {
    if ((Flags & FILETYPE_BY_SETTING) == 0) {
      return FILETYPE_NO_EXTENSION;
    }
    const char* Key = prg != nullptr && prg->editorOptions != nullptr ? prg->editorOptions->noExtensionFileType.text
                                                                       : "";
    parserclass* Def = *Key != 0 ? FindParser(Types, FINDPARSER_BY_KEY, 0, Key) : nullptr;
    if (Def == nullptr) {
      return FILETYPE_NONE_CHOSEN;
    }
    if (Definition != nullptr) {
      *Definition = Def;
    }
    return Def->fileType;
  }
  for (int I = 0; Types != nullptr && I < Types->getCount(); ++I) {
    auto* Def = static_cast<parserclass*>(Types->getPointer(I));
    if (Def != nullptr && FindInCommaList(Extension.text, Def->extensions.text, 1) >= 0) {
      if (Definition != nullptr) {
        *Definition = Def;
      }
      return Def->fileType;
    }
  }
  return FILETYPE_UNKNOWN_EXTENSION;
}

int GetFileTypeByPath(const char* Path, parserclass** Definition, int Flags) {
  return GetFileTypeByName(Path, Definition, Flags);
}

int fileinfoclass::UpdateDocumentType(int Flags) {
  (void)Flags;
  // -1 only without a text store.
  (void)ApplyEditSourceOptions(text, SOURCEOPTIONS_OPTIONS | SOURCEOPTIONS_KEEP_LIVE_SPELLING);
  int Kind = documentType;
  if ((flags & DOCFLAG_BROWSER_SOURCE) != 0) {
    Kind = FILETYPE_HTML;
  } else if (webOrigin != nullptr && onDisk == 0 && webOrigin->contentType.length > 0) {
    StrStore Type = webOrigin->contentType;
    const int Semicolon = IndexOfChar(Type.text, ';');
    if (Semicolon >= 0) {
      Type.cut(Type.length - Semicolon, 1);
    }
    Type.trim(3);
    if (Type.equalsNoCase("text/html") != 0) {
      Kind = FILETYPE_HTML;
    } else if (Type.equalsNoCase("text/css") != 0) {
      Kind = FILETYPE_CSS;
    } else {
      Kind = typeOverride >= 0 ? typeOverride : FILETYPE_UNKNOWN_EXTENSION;
    }
  } else {
    const char* Shown = GetName(NAME_DISPLAY);
    if (Shown != nullptr && *Shown != 0) {
      Kind = GetFileTypeByName(Shown, nullptr, IsWebDocument() ? 2 : 0);
      if (Kind == FILETYPE_NO_EXTENSION || Kind == FILETYPE_UNKNOWN_EXTENSION) {
        const int Chosen = GetFileTypeByName("", nullptr, 1);
        if (Chosen >= 0) {
          Kind = Chosen;
        }
        if (typeOverride >= 0) {
          Kind = typeOverride;
        }
      }
    } else {
      Kind = typeOverride >= 0 ? typeOverride : FILETYPE_UNKNOWN_EXTENSION;
    }
  }
  documentType = Kind;
  volatileclass* Vol = State();
  parserclass* Def = FindParser(Vol != nullptr ? Vol->documentTypes : nullptr, FINDPARSER_BY_ID, Kind, nullptr);
  if (text != nullptr) {
    const bool Highlight = prg != nullptr && prg->editorOptions != nullptr &&
                           prg->editorOptions->flags.has(EOF40::SyntaxHighlighting);
    TCustomEasyParser* Wanted = nullptr;
    if (Highlight && Def != nullptr && Def->flags.has(PF::SyntaxHighlighting)) {
      Wanted = Def->GetEditorParser();
    }
    if (text->Parser() != Wanted) {
      text->SetParser(Wanted);
    }
    if (Def != nullptr) {
      std::bitset<256> Set;
      BuildDelimiterSet(Set, Def);
      text->Delimiters = Set;
    }
  }
  MainWindowTabs().UpdateOpenedListItem(this, OPENED_REFRESH | OPENED_SORT);
  (void)MainWindowResults().ApplyMessageLineStyles(this, 0);  // 3: no messages to mark
  (void)ApplyEditSourceOptions(text, SOURCEOPTIONS_OPTIONS);  // -1 only without a text store
  return 0;
}

int fileinfoclass::SetSavedState(int Flags) {
  int Wanted = savedState;
  if ((Flags & SAVEDSTATE_FROM_STORE) != 0 && text != nullptr) {
    Wanted = text->Modified ? SAVEDSTATE_IS_CHANGED : SAVEDSTATE_IS_SAVED;
  } else if ((Flags & SAVEDSTATE_SAVED) != 0) {
    Wanted = SAVEDSTATE_IS_SAVED;
  } else if ((Flags & SAVEDSTATE_CHANGED) != 0) {
    Wanted = SAVEDSTATE_IS_CHANGED;
  }
  if ((Flags & SAVEDSTATE_TO_STORE) != 0 && text != nullptr && Wanted != SAVEDSTATE_NONE) {
    text->Modified = Wanted == SAVEDSTATE_IS_CHANGED;
  }
  if (Wanted != savedState) {
    savedState = Wanted;
    if (volatileclass* Vol = State(); Vol != nullptr) {
      (void)UpdateTabNameOfDocument(Vol->tabs, this);  // a document in no tab has no caption to refresh
    }
    MainWindowTabs().UpdateOpenedListItem(this, OPENED_REFRESH);
  }
  return 0;
}

// ---- files ------------------------------------------------------------------------------------------------------

int LoadEditSourceFromFile(const char* Path, TCustomEasyEditSource* Source, int Flags) {
  if ((Flags & LOAD_REPLACE_TEXT) == 0 || Source == nullptr || Path == nullptr) {
    return FILE_DONE;
  }
  TEasySourceOptions Options = Source->Options();
  Options.Exclude(srSmartTab);
  Options.Include(srLeaveTabs);
  Source->SetOptions(Options);
  try {
    LoadFileWithProgress(Source, Path);  // a large file shows how far it got
  } catch (const ELoadCancelled&) {
    return FILE_CANCELLED;
  } catch (...) {
    return FILE_FAILED;
  }
  return FILE_DONE;
}

std::string FileReadFailureReason(const char* Path) {
  if (Path == nullptr || *Path == 0) {
    return std::strerror(ENOENT);
  }
  // A folder, named pipe or device is named as such, and looked at without opening it: a pipe would wait.
  if (std::string Kind = NotRegularFileReason(Path); !Kind.empty()) {
    return Kind;
  }
  const int Fd = OpenRegularFile(Path, O_RDONLY);
  if (Fd < 0) {
    return std::strerror(errno);
  }
  ::close(Fd);
  return std::string();
}

int fileinfoclass::LoadFromFile(const char* Path, int Flags) {
  (void)Flags;
  if (text == nullptr) {
    return FILE_FAILED;
  }
  if (const int Loaded = LoadEditSourceFromFile(Path, text, LOAD_REPLACE_TEXT); Loaded != FILE_DONE) {
    return Loaded;
  }
  DecideEncoding();
  // The text is read-only when the user may not write the file it came from (the document may not count as on
  // disk yet: its caller marks it so after the load).
  if (WriteProtected(Path) != text->ReadOnly()) {
    (void)SetReadOnlyState(READONLY_TOGGLE | READONLY_APPLY_TO_TEXT);  // cannot fail: the document has a text
  }
  // A file whose time cannot be read right after loading is gone or replaced: what was loaded may not be what
  // is on disk, and later checks could not tell a change (the user has been told).
  if (SetFileTime(Path) != FILE_DONE) {
    return FILE_FAILED;
  }
  nameWasLink = IsSymbolicLink(Path) ? 1 : 0;
  if ((flags & DOCFLAG_BROWSER_SOURCE) != 0) {
    ClearResults(CLEAR_RESULTS | CLEAR_SHOW_AGAIN | CLEAR_ONLY_IF_SHOWN);
  }
  return FILE_DONE;
}

void fileinfoclass::SetEncoding(TDocumentEncoding Value) {
  encoding = Value;
  if (text != nullptr) {
    text->SetUtf8(Value == TDocumentEncoding::Utf8);
  }
}

void fileinfoclass::DecideEncoding() {
  if (text == nullptr) {
    return;
  }
  const bool FromWeb = webOrigin != nullptr && onDisk == 0;
  SetEncoding(DetectDocumentEncoding(*text->Strings(), FromWeb ? webOrigin->contentType.text : ""));
}

int fileinfoclass::SetFileTime(const char* Path) {
  if (!StatFile(Path, fileTime, fileSize)) {
    ShowBox("fileinfoclass::SetFileTime() failed", "", MSGBOX_ERROR | MSGBOX_NO_STATUS);
    fileTime = 0;
    fileSize = 0;
    fileTimeKnown = 0;
    return FILE_FAILED;
  }
  fileTimeKnown = 1;
  return FILE_DONE;
}

namespace {

constexpr char SaveFilePrefix[] = ".~zubsave_";
constexpr std::size_t SaveFileUniquePart = 6;  // the characters mkstemp fills in

bool IsSaveFileName(const char* Name) {
  const std::size_t PrefixLength = sizeof(SaveFilePrefix) - 1;
  if (std::strncmp(Name, SaveFilePrefix, PrefixLength) != 0 || std::strlen(Name) != PrefixLength + SaveFileUniquePart) {
    return false;
  }
  for (const char* C = Name + PrefixLength; *C != 0; ++C) {
    if (!std::isalnum(static_cast<unsigned char>(*C))) {
      return false;
    }
  }
  return true;
}

bool Before(const timespec& A, const timespec& B) {
  return A.tv_sec < B.tv_sec || (A.tv_sec == B.tv_sec && A.tv_nsec < B.tv_nsec);
}

// Removes the temporary files that interrupted saves left in Folder: files of our naming last written before
// Start whose lock no one holds (a save holds its file's lock until it renames the file, and the lock goes with
// the process that dies). Whatever cannot be looked at stays.
void RemoveStaleSaveFiles(const std::string& Folder, const timespec& Start) {
  DIR* D = ::opendir(Folder.c_str());
  if (D == nullptr) {
    return;
  }
  const int DirFd = ::dirfd(D);
  while (const dirent* E = ::readdir(D)) {
    if (!IsSaveFileName(E->d_name)) {
      continue;
    }
    const int Fd = ::openat(DirFd, E->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0) {
      continue;
    }
    struct stat St {};
    if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && St.st_uid == ::geteuid() && Before(St.st_mtim, Start) &&
        ::flock(Fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(DirFd, E->d_name, 0);
    }
    ::close(Fd);
  }
  ::closedir(D);
}

bool WriteAllAt(int Fd, const char* P, std::size_t Left) {
  off_t At = 0;
  while (Left > 0) {
    const ssize_t N = ::pwrite(Fd, P, Left, At);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N <= 0) {
      return false;
    }
    P += N;
    At += N;
    Left -= static_cast<std::size_t>(N);
  }
  return true;
}

thread_local std::string SaveNote;
thread_local std::string SaveReason;

// Records the system's reason for the failure (errno's text) and fails.
int SaveFailed(int Code) {
  SaveReason = std::strerror(Code);
  return FILE_FAILED;
}

// The name of the copy of Target's old content in Folder: the file's name, cut (at a character's start) so that
// the whole name stays within the folder's limit for a name, with ".before-save-" and the unique part after it.
std::string SafetyCopyName(const std::string& Folder, const std::string& FileName) {
  static const char Tail[] = ".before-save-XXXXXX";
  long Limit = ::pathconf(Folder.empty() ? "." : Folder.c_str(), _PC_NAME_MAX);
  if (Limit <= 0) {
    Limit = NAME_MAX;
  }
  const std::size_t Room =
      static_cast<std::size_t>(Limit) > sizeof(Tail) - 1 ? static_cast<std::size_t>(Limit) - (sizeof(Tail) - 1) : 0;
  std::string Kept = FileName;
  if (Kept.size() > Room) {
    std::size_t Cut = Room;
    while (Cut > 0 && (static_cast<unsigned char>(Kept[Cut]) & 0xC0) == 0x80) {
      --Cut;  // never half a UTF-8 character
    }
    Kept.resize(Cut);
  }
  return Kept + Tail;
}

// Writes a durable copy of Old into Folder under the name of Target's file; the copy's name, or "" (errno set).
std::string WriteSafetyCopy(const std::string& Folder, const std::string& Target, const std::string& Old) {
  std::string Copy = Folder + (Folder.empty() || Folder.back() == '/' ? "" : "/") +
                     SafetyCopyName(Folder, FilePart(Target.c_str()).text);
  const int CopyFd = CreateUniqueFile(Copy);
  if (CopyFd < 0) {
    return std::string();
  }
  errno = 0;
  bool Kept = WriteAllAt(CopyFd, Old.data(), Old.size()) && ::fsync(CopyFd) == 0;
  int Code = errno;
  if (::close(CopyFd) != 0 && Kept) {
    Code = errno;
    Kept = false;
  }
  if (!Kept) {
    ::unlink(Copy.c_str());
    errno = Code != 0 ? Code : EIO;
    return std::string();
  }
  // The copy's name is made durable with its folder.
  if (const int Dir = ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); Dir >= 0) {
    (void)::fsync(Dir);
    ::close(Dir);
  }
  return Copy;
}

// Saves into the file itself (its own inode), for a file that a new file renamed over it would not be: one with a
// second name, an owner or group the user cannot give a new file, extended attributes or an ACL, or one in a folder
// that takes no new file. The old content is first copied, and made durable, beside the file (or, where its folder
// takes no copy, into the user's temporary folder), so that a crash while the file is rewritten leaves the old text
// there and the new text (or the old) in the file. A write that fails (a full disk) puts the old content back and
// says so; the copy is removed once the file holds the one content or the other whole. A failure that cannot put the
// old content back keeps the copy and says where.
int SaveInPlace(const std::string& Target, const std::string& Folder, const std::string& Content) {
  const int Fd = OpenRegularFile(Target.c_str(), O_RDWR | O_NOFOLLOW);
  if (Fd < 0) {
    return SaveFailed(errno);
  }
  std::string Old;
  if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
    const int Code = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(Fd);
    return SaveFailed(Code);
  }
  if (ReadToEnd(Fd, Old) != 0) {
    const int Code = errno != 0 ? errno : EIO;
    ::close(Fd);
    return SaveFailed(Code);
  }
  std::string Copy = WriteSafetyCopy(Folder, Target, Old);
  if (Copy.empty()) {
    const int Beside = errno;
    Copy = WriteSafetyCopy(GetTempPathString(), Target, Old);
    if (Copy.empty()) {
      ::close(Fd);
      return SaveFailed(Beside != 0 ? Beside : EIO);  // nothing was written: the file is as it was
    }
  }
  errno = 0;
  const bool Ok = WriteAllAt(Fd, Content.data(), Content.size()) &&
                  ::ftruncate(Fd, static_cast<off_t>(Content.size())) == 0 && ::fsync(Fd) == 0;
  if (!Ok) {
    SaveReason = std::strerror(errno != 0 ? errno : EIO);
  }
  // The old content goes back from memory; it is the copy's own, which stays on disk until it is back.
  bool Restored = Ok;
  if (!Ok) {
    Restored = WriteAllAt(Fd, Old.data(), Old.size()) && ::ftruncate(Fd, static_cast<off_t>(Old.size())) == 0 &&
               ::fsync(Fd) == 0;
  }
  ::close(Fd);
  if (Restored) {
    ::unlink(Copy.c_str());
    if (!Ok) {
      SaveNote = "\"" + Target + "\" keeps its previous content.";
    }
  } else {
    SaveNote = "The previous content of \"" + Target + "\" is kept in \"" + Copy + "\".";
  }
  return Ok ? FILE_DONE : FILE_FAILED;
}

// Whether a new file renamed over Target would lose what the file is: a second name (a hard link) would keep the
// old content, the owner is another than the user, or it has extended attributes (an ACL among them) that a new file
// would not carry. The security label that some systems give every file does not count: a new file gets its own.
bool RenameWouldLoseTheFile(const std::string& Target, const struct stat& St) {
  if (St.st_nlink > 1 || St.st_uid != ::geteuid()) {
    return true;
  }
  char Names[4096];
  const ssize_t N = ::listxattr(Target.c_str(), Names, sizeof Names);
  if (N < 0) {
    return errno == ERANGE;  // more names than the buffer takes: there are some
  }
  for (const char* P = Names; P < Names + N; P += std::strlen(P) + 1) {
    if (std::strcmp(P, "security.selinux") != 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string LastSaveFailureNote() { return SaveNote; }

std::string LastSaveFailureReason() { return SaveReason; }

namespace {
// " (reason)" after a failed save that recorded the system's reason, else nothing.
std::string ReasonInBrackets() { return SaveReason.empty() ? std::string() : " (" + SaveReason + ")"; }
}  // namespace

int WriteFileReplacing(const std::string& Path, const std::string& Content, int Flags) {
  SaveNote.clear();
  SaveReason.clear();
  if (Path.empty()) {
    return SaveFailed(ENOENT);
  }
  // Write through a symbolic link: the link stays, its target gets the new content. Asked to, the link itself is
  // replaced by the file.
  std::string Target = Path;
  char Resolved[PATH_MAX];
  struct stat Link {};
  if ((Flags & WRITE_REPLACE_LINK) == 0 && ::lstat(Path.c_str(), &Link) == 0 && S_ISLNK(Link.st_mode)) {
    if (::realpath(Path.c_str(), Resolved) == nullptr) {
      return SaveFailed(errno);
    }
    Target = Resolved;
  }
  mode_t Mode = 0666 & ~0022;
  struct stat St {};
  const bool Exists = (Flags & WRITE_REPLACE_LINK) != 0 && ::lstat(Target.c_str(), &St) == 0 && S_ISLNK(St.st_mode)
                          ? false
                          : ::stat(Target.c_str(), &St) == 0;
  if (Exists) {
    if (S_ISDIR(St.st_mode)) {
      return SaveFailed(EISDIR);
    }
    if (!S_ISREG(St.st_mode)) {
      SaveReason = NotRegularFileReason(Target.c_str());
      return FILE_FAILED;
    }
    if (!MayWrite(Target.c_str(), St)) {
      return SaveFailed(EACCES);  // a rename would succeed where the user may not write
    }
    Mode = St.st_mode & 07777;
  } else {
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    Mode = 0666 & ~Mask;
  }
  std::string Folder = FolderPart(Target);
  if (Folder.empty()) {
    Folder = ".";
  }
  if (Exists && RenameWouldLoseTheFile(Target, St)) {
    return SaveInPlace(Target, Folder, Content);
  }
  timespec Start{};
  ::clock_gettime(CLOCK_REALTIME, &Start);
  RemoveStaleSaveFiles(Folder, Start);
  std::string Temp = Folder + "/" + SaveFilePrefix + "XXXXXX";
  const int Fd = ::mkostemp(Temp.data(), O_CLOEXEC);
  if (Fd < 0) {
    // A folder the user may not write, holding a file the user may write: the file is saved in place.
    const int Code = errno;
    return Exists && (Code == EACCES || Code == EPERM) ? SaveInPlace(Target, Folder, Content) : SaveFailed(Code);
  }
  // Held until the file is renamed or removed, so that a save running elsewhere never takes it for stale.
  ::flock(Fd, LOCK_EX);
  // The new file takes the old one's group; a group the user cannot give it keeps the file where it is.
  struct stat New {};
  if (Exists && ::fstat(Fd, &New) == 0 && New.st_gid != St.st_gid && ::fchown(Fd, static_cast<uid_t>(-1), St.st_gid) != 0) {
    ::close(Fd);
    ::unlink(Temp.c_str());
    return SaveInPlace(Target, Folder, Content);
  }
  bool Ok = true;
  int Code = 0;
  const char* P = Content.data();
  std::size_t Left = Content.size();
  while (Ok && Left > 0) {
    const ssize_t N = ::write(Fd, P, Left);
    if (N < 0) {
      if (errno == EINTR) {
        continue;
      }
      Code = errno;
      Ok = false;
    } else {
      P += N;
      Left -= static_cast<std::size_t>(N);
    }
  }
  Ok = Ok && ::fchmod(Fd, Mode) == 0 && ::fsync(Fd) == 0;
  Code = Ok || Code != 0 ? Code : errno;
  if (::close(Fd) != 0 && Ok) {
    Code = errno;
    Ok = false;
  }
  if (Ok && ::rename(Temp.c_str(), Target.c_str()) != 0) {
    Code = errno;
    Ok = false;
  }
  if (!Ok) {
    ::unlink(Temp.c_str());
    return SaveFailed(Code != 0 ? Code : EIO);
  }
  // The rename itself is made durable with the folder.
  const int Dir = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (Dir >= 0) {
    (void)::fsync(Dir);  // the new content itself is on disk already
    ::close(Dir);
  }
  return FILE_DONE;
}

// The process id keeps two running instances apart; the serial keeps documents apart.
unsigned long long fileinfoclass::DocumentNumber() const {
  return static_cast<unsigned long long>(::getpid()) * 1000000ULL + serial;
}

int fileinfoclass::SaveToFile(const char* Path, int Flags) {
  if (text == nullptr) {
    return SAVE_NO_TEXT;
  }
  switch (EditorSaveFormat()) {
    case 2:
      text->Strings()->LineBreakStyle = lbsLF;
      break;
    case 3:
      text->Strings()->LineBreakStyle = lbsCR;
      break;
    default:
      text->Strings()->LineBreakStyle = lbsCRLF;
      break;
  }
  if ((Flags & SAVE_TEMPORARY_COPY) != 0) {
    DeleteTemporaryFile();
    const bool Given = Path != nullptr && *Path != 0;
    if (Given) {
      temporaryFile = Path;
    } else if (onDisk != 0) {
      temporaryFile = FolderPart(name.text).c_str();
      temporaryFile.appendChar(StrText::FileSeparator).append("~zub_").append(FilePart(name.text).text);
    } else {
      // A document not on disk already has a name of its own in the temporary folder: the copy takes it.
      temporaryFile = GetName(NAME_TEMPORARY);
    }
    const std::string Text = text->Strings()->GetSaveText();
    if (WriteFileReplacing(temporaryFile.text, Text) == FILE_DONE) {
      return FILE_DONE;
    }
    // Each place tried is named with the reason the system gave for it.
    std::string Message = "Could not save \"" + std::string(temporaryFile.text) + "\"" + ReasonInBrackets();
    // The copy goes beside the file so that the page's relative addresses reach its pictures and style sheets. A
    // folder the user may not write (an installed manual, a read-only share) takes no copy: the program's
    // temporary folder does, under a name of this document's own that keeps its file's name.
    if (!Given && onDisk != 0) {
      volatileclass* Vol = State();
      temporaryFile = Vol != nullptr ? Vol->temporaryFolder : SystemTemporaryFolder();
      temporaryFile.appendChar(StrText::FileSeparator).append("~zub_").append(std::to_string(DocumentNumber()).c_str());
      temporaryFile.append("_").append(FilePart(name.text).text);
      if (WriteFileReplacing(temporaryFile.text, Text) == FILE_DONE) {
        return FILE_DONE;
      }
      Message += ", nor \"" + std::string(temporaryFile.text) + "\"" + ReasonInBrackets();
    }
    Message += ".";
    temporaryFile.clear();
    ShowBox(Message.c_str(), "Quillon: Save Failed", MSGBOX_ERROR);
    return FILE_FAILED;
  }
  if (Path == nullptr) {
    return FILE_FAILED;
  }
  // A file swapped for a link to another file is not written through the link unless the caller was told.
  if ((Flags & SAVE_REPLACE_LINK) == 0 && onDisk != 0 && name.text != nullptr && std::strcmp(Path, name.text) == 0) {
    if (const std::string Points = LinkSwappedIn(); !Points.empty()) {
      SaveNote.clear();
      SaveReason = "it is now a symbolic link to \"" + Points + "\"";
      return FILE_FAILED;
    }
  }
  if (WriteFileReplacing(Path, text->Strings()->GetSaveText(),
                         (Flags & SAVE_REPLACE_LINK) != 0 ? WRITE_REPLACE_LINK : 0) != FILE_DONE) {
    return FILE_FAILED;
  }
  nameWasLink = IsSymbolicLink(Path) ? 1 : 0;
  SetFlags(DOCFLAG_BROWSER_SOURCE | DOCFLAG_DETACHED_SOURCE, false);
  if (StatFile(Path, fileTime, fileSize)) {
    fileTimeKnown = 1;
  }
  return FILE_DONE;
}

std::string fileinfoclass::LinkSwappedIn() const {
  if (onDisk == 0 || nameWasLink != 0 || name.text == nullptr || !IsSymbolicLink(name.text)) {
    return std::string();
  }
  char Buffer[PATH_MAX];
  const ssize_t N = ::readlink(name.text, Buffer, sizeof Buffer - 1);
  if (N <= 0) {
    return std::string("?");
  }
  std::string Points(Buffer, static_cast<std::size_t>(N));
  // A relative link is read from the link's folder.
  if (Points[0] != '/') {
    const std::string Folder = FolderPart(name.text);
    Points = (Folder.empty() ? std::string(".") : Folder) + "/" + Points;
  }
  return Points;
}

int fileinfoclass::CheckChangedOnDisk(int Flags) {
  if (onDisk == 0) {
    return DISK_UNCHANGED;
  }
  struct stat St {};
  if (::stat(name.text, &St) == 0) {
    std::int64_t Time = 0;
    std::int64_t Size = 0;
    if (!StatFile(name.text, Time, Size)) {
      return DISK_UNREADABLE;
    }
    return Time != fileTime || Size != fileSize ? DISK_CHANGED : DISK_UNCHANGED;
  }
  if ((Flags & DISK_FORGET_VANISHED) == 0) {
    return DISK_VANISHED;
  }
  if (fileSize == 0 && fileTimeKnown == 0) {
    return DISK_UNCHANGED;
  }
  fileTime = 0;
  fileSize = 0;
  fileTimeKnown = 0;
  (void)SetReadOnlyState(READONLY_CLEAR | READONLY_APPLY_TO_TEXT);  // without a text nothing is read-only
  return DISK_VANISHED;
}

int fileinfoclass::Reload() {
  int Result = RELOAD_NOTHING;
  if (onDisk != 0) {
    const int Loaded = LoadEditSourceFromFile(name.text, text, LOAD_REPLACE_TEXT);
    Result = Loaded == FILE_CANCELLED ? RELOAD_CANCELLED : RELOAD_DISK_FAILED;
    if (Loaded == FILE_DONE) {
      DecideEncoding();
      (void)SetReadOnlyState(READONLY_FOLLOW_DISK);  // a document loaded from disk has a text
      // As after the first load: a file whose time cannot be read is not what the text now holds.
      if (SetFileTime(name.text) == FILE_DONE) {
        Result = RELOADED_FROM_DISK;
      }
    }
  } else if (webOrigin != nullptr && webOrigin->address.length > 0) {
    volatileclass* Vol = State();
    StrStore Local = Vol != nullptr ? Vol->temporaryFolder : SystemTemporaryFolder();
    Local.appendChar(StrText::FileSeparator).append("ZUBReloadFromWeb.txt");
    webOrigin->localFile = Local;
    Result = RELOAD_WEB_FAILED;
    const int Loaded = webOrigin->Download() == DOWNLOAD_DONE
                           ? LoadEditSourceFromFile(Local.text, text, LOAD_REPLACE_TEXT)
                           : FILE_FAILED;
    if (Loaded == FILE_CANCELLED) {
      Result = RELOAD_CANCELLED;
    } else if (Loaded == FILE_DONE) {
      DecideEncoding();
      (void)SetReadOnlyState(READONLY_FOLLOW_DISK);  // a document with a web origin has a text
      Result = RELOADED_FROM_WEB;
    }
    ::unlink(Local.text);
  }
  if (Result >= 0) {
    ClearResults(CLEAR_RESULTS | CLEAR_SHOW_AGAIN);
  }
  return Result;
}

void fileinfoclass::SetReadOnly(bool On) {
  if (text != nullptr) {
    text->SetReadOnly(On);
  }
}

int fileinfoclass::SetReadOnlyState(int Mode) {
  if (text == nullptr) {
    return READONLY_NO_TEXT;
  }
  const bool Before = text->ReadOnly();
  bool After = Before;
  if (Mode == READONLY_FOLLOW_DISK) {
    // After a load: the state follows the disk file (read-only when the user may not write it).
    After = onDisk != 0 && WriteProtected(name.text);
  } else {
    if ((Mode & READONLY_SET) != 0) {
      After = true;
    }
    if ((Mode & READONLY_CLEAR) != 0) {
      After = false;
    }
    if ((Mode & READONLY_TOGGLE) != 0) {
      After = !After;
    }
  }
  if ((Mode & READONLY_APPLY_TO_TEXT) != 0 || Mode == READONLY_FOLLOW_DISK) {
    text->SetReadOnly(After);
  }
  if (After != Before) {
    volatileclass* Vol = State();
    if (Vol != nullptr) {
      UpdateTabNameOfDocument(Vol->tabs, this);
    }
    MainWindowTabs().UpdateOpenedListItem(this, OPENED_REFRESH);
  }
  return READONLY_DONE;
}

void fileinfoclass::SetFlags(std::uint32_t Bits, bool On) {
  if ((Bits & DOCFLAG_BROWSER_SOURCE) != 0) {
    if (!On && (flags & DOCFLAG_BROWSER_SOURCE) != 0) {
      flags &= ~DOCFLAG_BROWSER_SOURCE;
      UpdateDocumentType(0);
      volatileclass* Vol = State();
      if (Vol != nullptr) {
        UpdateTabNameOfDocument(Vol->tabs, this);
      }
    } else if (On) {
      SetReadOnly(false);
    }
  }
  flags = On ? (flags | Bits) : (flags & ~Bits);
}

int fileinfoclass::SetBrowserLocation(const char* Location, int Flags) {
  const StrStore Where(Location);
  if ((Flags & 1) != 0) {
    if (Where.startsWithNoCase("res:") != 0) {
      displayName.clear();
    } else if (std::strncmp(Where.text, "file:///", 8) == 0) {
      // Local paths keep the system's separator; where that is '/', a path begins with it.
      if (StrText::FileSeparator != '/') {
        displayName = Where.length > 8 ? Where.text + 8 : "";
        displayName.replaceChar('/', StrText::FileSeparator);
      } else {
        displayName = Where.text + 7;
      }
    } else {
      displayName = Where;
    }
  }
  if ((Flags & 2) != 0) {
    if (webOrigin == nullptr) {
      webOrigin = new fileinfoextraclass();
    }
    webOrigin->ClearRedirect(1);
    webOrigin->address = Where;
  }
  return 0;
}

int fileinfoclass::SetWebOrigin(fileinfoextraclass*& Origin, int Flags) {
  delete webOrigin;
  webOrigin = Origin;
  Origin = nullptr;
  if ((Flags & 1) != 0 && webOrigin != nullptr) {
    displayName = webOrigin->address;
  }
  return 0;
}

int AllDocumentsSaved(PointerArrayManager* Array) {
  if (Array == nullptr) {
    return COUNT_UNKNOWN;
  }
  for (int I = 0; I < Array->getCount(); ++I) {
    auto* Doc = static_cast<fileinfoclass*>(Array->getPointer(I));
    if (Doc != nullptr && Doc->text != nullptr && Doc->text->Modified) {
      return 0;
    }
  }
  return 1;
}
