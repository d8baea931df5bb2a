// The registry's hive files: cached trees kept in step with the files, durable lock-protected updates, damaged files.
#include "platform/win/RegistryStore.h"

#include "platform/rtl/FileUtils.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Defined with the key handle table.
void RegResetHandleTable();

namespace {

// Identity of a hive file as last read or written: a change of any field means another writer replaced it.
struct TFileId {
  bool Exists = false;
  dev_t Dev = 0;
  ino_t Ino = 0;
  off_t Size = 0;
  timespec MTime{};
  timespec CTime{};
  bool operator==(const TFileId& O) const {
    if (Exists != O.Exists) {
      return false;
    }
    return !Exists || (Dev == O.Dev && Ino == O.Ino && Size == O.Size && MTime.tv_sec == O.MTime.tv_sec &&
                       MTime.tv_nsec == O.MTime.tv_nsec && CTime.tv_sec == O.CTime.tv_sec &&
                       CTime.tv_nsec == O.CTime.tv_nsec);
  }
};

TFileId IdFromStat(const struct stat& St) {
  TFileId Id;
  Id.Exists = true;
  Id.Dev = St.st_dev;
  Id.Ino = St.st_ino;
  Id.Size = St.st_size;
  Id.MTime = St.st_mtim;
  Id.CTime = St.st_ctim;
  return Id;
}

struct THive {
  THive(HKEY ARoot, const char* AShortName) : Root(ARoot), ShortName(AShortName) {}
  HKEY Root;
  const char* ShortName;
  bool Loaded = false;
  bool ReadOnly = false;
  bool Damaged = false;  // unreadable or damaged and not moved aside: changes would destroy it
  TFileId Known;
  TRegStoreKey Tree;
};

struct TStoreState {
  bool Initialised = false;
  std::string Dir;
  std::vector<std::string> Reports;
  std::string LastWriteFailure;  // the file and the system's reason of the last write that failed
  THive Hives[5] = {{HKEY_CLASSES_ROOT, "HKCR"},
                    {HKEY_CURRENT_USER, "HKCU"},
                    {HKEY_LOCAL_MACHINE, "HKLM"},
                    {HKEY_USERS, "HKU"},
                    {HKEY_CURRENT_CONFIG, "HKCC"}};
};

TStoreState& State() {
  static TStoreState S;
  return S;
}

THive* FindHive(HKEY Root) {
  for (THive& H : State().Hives) {
    if (H.Root == Root) {
      return &H;
    }
  }
  return nullptr;
}

std::string DefaultDirectory() {
  if (const char* Dir = std::getenv("ZUBQ_REGISTRY_DIR"); Dir && *Dir) {
    return Dir;
  }
  std::string Base;
  if (const char* Xdg = std::getenv("XDG_CONFIG_HOME"); Xdg && *Xdg) {
    Base = Xdg;
  } else {
    const char* Home = std::getenv("HOME");
    Base = std::string(Home ? Home : "") + "/.config";
  }
  return Base + "/ZUB Quillon";
}

void ApplyReadOnlyEnvironment() {
  const char* List = std::getenv("ZUBQ_REGISTRY_READONLY");
  if (!List) {
    return;
  }
  std::string Item;
  for (const char* P = List;; ++P) {
    if (*P == ',' || *P == '\0') {
      for (THive& H : State().Hives) {
        if (RegFoldName(Item) == H.ShortName) {
          H.ReadOnly = true;
        }
      }
      Item.clear();
      if (*P == '\0') {
        break;
      }
    } else if (*P != ' ') {
      Item += *P;
    }
  }
}

TStoreState& Store() {
  TStoreState& S = State();
  if (!S.Initialised) {
    S.Initialised = true;
    S.Dir = DefaultDirectory();
    ApplyReadOnlyEnvironment();
  }
  return S;
}

std::string HivePath(const THive& H) { return Store().Dir + "/" + H.ShortName + ".reg"; }

bool EnsureDirectory(const std::string& Dir) {
  struct stat St {};
  if (stat(Dir.c_str(), &St) == 0) {
    return S_ISDIR(St.st_mode);
  }
  const auto Slash = Dir.find_last_of('/');
  if (Slash != std::string::npos && Slash > 0 && !EnsureDirectory(Dir.substr(0, Slash))) {
    return false;
  }
  return mkdir(Dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// An exclusive lock on the hive's lock file, held for one re-read + change + write cycle.
class THiveFileLock {
public:
  explicit THiveFileLock(const THive& H) {
    const std::string Name = Store().Dir + "/" + H.ShortName + ".lock";
    FFd = open(Name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FFd >= 0) {
      while (flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~THiveFileLock() {
    if (FFd >= 0) {
      close(FFd);  // closing the only descriptor releases the lock
    }
  }
  THiveFileLock(const THiveFileLock&) = delete;
  THiveFileLock& operator=(const THiveFileLock&) = delete;
  bool Held() const { return FFd >= 0; }

private:
  int FFd = -1;
};

void ResetTree(THive& H) {
  H.Tree = TRegStoreKey();
  if (H.Root == HKEY_USERS) {
    auto Default = std::make_unique<TRegStoreKey>();
    Default->Name = ".DEFAULT";
    H.Tree.SubKeys[RegFoldName(".DEFAULT")] = std::move(Default);
  }
}

std::string TimeStampForName() {
  const std::time_t Now = std::time(nullptr);
  std::tm Tm{};
  localtime_r(&Now, &Tm);
  char Buf[32];
  std::strftime(Buf, sizeof Buf, "%Y%m%d-%H%M%S", &Tm);
  return Buf;
}

void Report(const std::string& Message) {
  Store().Reports.push_back(Message);
  std::fprintf(stderr, "ZUB Quillon registry: %s\n", Message.c_str());
}

// Moves a damaged hive file aside and starts the hive empty; when it cannot be moved the hive refuses changes.
void SetAside(THive& H, const TFileId& Id, const std::string& Why) {
  const std::string Path = HivePath(H);
  std::string Target = Path + ".corrupt-" + TimeStampForName();
  struct stat St {};
  for (int N = 2; stat(Target.c_str(), &St) == 0; ++N) {
    Target = Path + ".corrupt-" + TimeStampForName() + "-" + std::to_string(N);
  }
  ResetTree(H);
  H.Loaded = true;
  if (rename(Path.c_str(), Target.c_str()) == 0) {
    H.Known = TFileId();
    H.Damaged = false;
    Report("the settings file " + Path + " is damaged (" + Why + "); it was moved to " + Target +
           " and its settings start empty");
  } else {
    H.Known = Id;
    H.Damaged = true;
    Report("the settings file " + Path + " is damaged (" + Why + ") and could not be moved aside (" +
           std::strerror(errno) + "); its settings cannot be changed");
  }
}

// Keeps what could be read of a hive file with damaged lines: the file as it was goes aside, the hive holds the
// salvaged tree and its file is written again without the damage (under the file lock; else at the next change).
// When the file cannot be moved aside the hive can be read but refuses changes.
bool WriteHiveFile(THive& H);
void Salvage(THive& H, const TFileId& Id, TRegStoreKey& Parsed, const std::vector<std::string>& Dropped,
             bool Locked) {
  const std::string Path = HivePath(H);
  std::string Lines;
  for (std::size_t I = 0; I < Dropped.size() && I < 8; ++I) {
    Lines += (I > 0 ? "; " : "") + Dropped[I];
  }
  if (Dropped.size() > 8) {
    Lines += "; " + std::to_string(Dropped.size() - 8) + " more";
  }
  std::string Target = Path + ".corrupt-" + TimeStampForName();
  struct stat St {};
  for (int N = 2; stat(Target.c_str(), &St) == 0; ++N) {
    Target = Path + ".corrupt-" + TimeStampForName() + "-" + std::to_string(N);
  }
  H.Tree = std::move(Parsed);
  if (H.Root == HKEY_USERS && !H.Tree.FindSubKey(".DEFAULT")) {
    auto Default = std::make_unique<TRegStoreKey>();
    Default->Name = ".DEFAULT";
    H.Tree.SubKeys[RegFoldName(".DEFAULT")] = std::move(Default);
  }
  H.Loaded = true;
  if (rename(Path.c_str(), Target.c_str()) != 0) {
    const int Err = errno;
    H.Known = Id;
    H.Damaged = true;
    Report("the settings file " + Path + " is damaged (" + Lines +
           "); what could be read is used, but the file could not be moved aside (" + std::strerror(Err) +
           "): its settings cannot be changed");
    return;
  }
  H.Known = TFileId();
  H.Damaged = false;
  const bool Written = Locked && WriteHiveFile(H);
  H.Loaded = true;
  Report("the settings file " + Path + " is damaged; left out: " + Lines + ". Every other key and value was kept" +
         (Written ? "" : " (to be written at the next change)") + "; the file as it was is at " + Target);
}

// The temporary file of a write that was killed part-way (the hive file itself is whole: it is replaced in one
// step). It goes only under the hive's file lock, taken without waiting: whoever holds the lock, this process
// included, may be writing that file now.
void RemoveLeftoverTemp(const THive& H) {
  const int Fd = open((Store().Dir + "/" + H.ShortName + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  if (Fd < 0) {
    return;  // no lock file: nothing was ever written here
  }
  if (flock(Fd, LOCK_EX | LOCK_NB) == 0) {
    unlink((HivePath(H) + ".tmp").c_str());
  }
  close(Fd);  // releases the lock taken here only
}

// Brings the hive's tree up to date with its file. Locked: the caller holds the hive's file lock, so a damaged
// file can be moved aside without racing a writer that is replacing it.
bool FileLockedHere(const THive& H);
void Refresh(THive& H, bool Locked) {
  if (!H.Loaded && !Locked) {
    RemoveLeftoverTemp(H);
  }
  if (H.Loaded && FileLockedHere(H)) {
    return;  // this process holds the file lock for deferred changes: nobody else replaced the file
  }
  const std::string Path = HivePath(H);
  if (H.Loaded && H.Known.Exists) {
    // Every read asks this; an unchanged file is told by one system call without opening it.
    struct stat Quick {};
    if (stat(Path.c_str(), &Quick) == 0 && IdFromStat(Quick) == H.Known) {
      return;
    }
  }
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      if (!H.Loaded || H.Known.Exists) {
        ResetTree(H);
      }
      H.Loaded = true;
      H.Known = TFileId();
      H.Damaged = false;
    } else if (!H.Damaged) {
      ResetTree(H);
      H.Loaded = true;
      H.Damaged = true;
      H.Known = TFileId();
      Report("the settings file " + Path + " cannot be read (" + std::strerror(errno) + "); changes are refused");
    }
    return;
  }
  struct stat St {};
  fstat(Fd, &St);
  const TFileId Id = IdFromStat(St);
  if (H.Loaded && Id == H.Known) {
    close(Fd);
    return;
  }
  std::string Text;
  const bool ReadOk = ReadToEnd(Fd, Text) == 0;
  close(Fd);
  TRegStoreKey Parsed;
  std::string Error;
  std::vector<std::string> Dropped;
  if (ReadOk && Text.empty()) {
    ResetTree(H);  // an empty file holds nothing to lose
    H.Loaded = true;
    H.Known = Id;
    H.Damaged = false;
    return;
  }
  const bool ParsedOk = ReadOk && RegParseHive(Text, Parsed, Error, &Dropped);
  if (ParsedOk && Dropped.empty()) {
    H.Tree = std::move(Parsed);
    if (H.Root == HKEY_USERS && !H.Tree.FindSubKey(".DEFAULT")) {
      auto Default = std::make_unique<TRegStoreKey>();
      Default->Name = ".DEFAULT";
      H.Tree.SubKeys[RegFoldName(".DEFAULT")] = std::move(Default);
    }
    H.Loaded = true;
    H.Known = Id;
    H.Damaged = false;
    return;
  }
  if (!ReadOk) {
    Error = std::strerror(errno);
  }
  if (!Locked && EnsureDirectory(Store().Dir)) {
    THiveFileLock Lock(H);
    if (Lock.Held()) {
      Refresh(H, true);
      return;
    }
  }
  if (H.Damaged && H.Known == Id) {
    return;  // reported already
  }
  if (ParsedOk) {
    Salvage(H, Id, Parsed, Dropped, Locked);
    return;
  }
  SetAside(H, Id, Error);
}

bool WriteAll(int Fd, const std::string& Text) {
  std::size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t N = write(Fd, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N <= 0) {
      return false;
    }
    Done += static_cast<std::size_t>(N);
  }
  return true;
}

void NoteWriteFailure(const std::string& Where, int Code) {
  Store().LastWriteFailure = Where + ": " + std::strerror(Code != 0 ? Code : EIO);
}

// Replaces the hive file with the tree's text: the file is always either the old or the new one.
bool WriteHiveFile(THive& H) {
  const std::string Path = HivePath(H);
  const std::string Temp = Path + ".tmp";  // only ever written under the hive's file lock
  const std::string Text = RegFormatHive(H.Tree);
  // Never through a link planted under that name.
  const int Fd = open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (Fd < 0) {
    NoteWriteFailure(Temp, errno);
    return false;
  }
  errno = 0;
  const bool Ok = WriteAll(Fd, Text) && fsync(Fd) == 0;
  int Code = Ok ? 0 : errno;
  const bool Closed = close(Fd) == 0;
  Code = Code != 0 || Closed ? Code : errno;
  if (!Ok || !Closed || rename(Temp.c_str(), Path.c_str()) != 0) {
    NoteWriteFailure(Ok && Closed ? Path : Temp, Ok && Closed ? errno : Code);
    unlink(Temp.c_str());
    return false;
  }
  const int DirFd = open(Store().Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DirFd >= 0) {
    fsync(DirFd);
    close(DirFd);
  }
  struct stat St {};
  if (stat(Path.c_str(), &St) == 0) {
    H.Known = IdFromStat(St);
  } else {
    H.Loaded = false;
  }
  return true;
}

// ---- Write batches: the open batch's hive locks and marks ------------------------------------------------------

struct TWriteBatch {
  int Depth = 0;
  std::atomic<int> Held{0};  // holds of writes open (any thread); changed under the store's lock
  std::unique_ptr<THiveFileLock> Locks[5];  // by hive index, taken at the hive's first change in the batch
  bool Dirty[5] = {false, false, false, false, false};
};

TWriteBatch& Batch() {
  static TWriteBatch B;
  return B;
}

// Changes go to the cached trees and are written later: inside a batch (of this thread, which holds the store's
// lock) or while writes are held.
bool Deferring() { return Batch().Depth > 0 || Batch().Held > 0; }

// Writes each marked hive once and gives back the file locks taken for the deferred changes.
LONG WriteMarked() {
  TWriteBatch& B = Batch();
  LONG Result = ERROR_SUCCESS;
  for (int I = 0; I < 5; ++I) {
    THive& H = State().Hives[I];
    if (B.Dirty[I] && !WriteHiveFile(H)) {
      H.Loaded = false;  // drop the changes that did not reach the file
      Result = ERROR_CANTWRITE;
    }
    B.Dirty[I] = false;
    B.Locks[I].reset();
  }
  return Result;
}

int HiveIndex(const THive& H) { return static_cast<int>(&H - State().Hives); }

// Whether the hive's file lock is held for an open batch or held writes (the store's lock guards the answer).
bool FileLockedHere(const THive& H) { return Batch().Locks[HiveIndex(H)] != nullptr; }

// A change inside a batch: applied to the cached tree under the hive's file lock, written at the batch's end.
LONG BatchedWrite(THive& H, const std::function<LONG(TRegStoreKey& HiveRoot, bool& Changed)>& Fn) {
  TWriteBatch& B = Batch();
  const int I = HiveIndex(H);
  if (!B.Locks[I]) {
    auto Lock = std::make_unique<THiveFileLock>(H);
    if (!Lock->Held()) {
      NoteWriteFailure(HivePath(H) + ".lock", errno);
      return ERROR_CANTWRITE;
    }
    Refresh(H, true);
    B.Locks[I] = std::move(Lock);
  }
  if (H.Damaged) {
    return ERROR_BADDB;
  }
  bool Changed = false;
  const LONG Result = Fn(H.Tree, Changed);
  if (Result == ERROR_SUCCESS && Changed) {
    B.Dirty[I] = true;
  }
  return Result;
}

}  // namespace

LONG RegBeginWriteBatch() {
  RegStoreMutex().lock();  // held until the matching end
  if (Store(); Batch().Depth == 0 && Batch().Held == 0) {
    Store().LastWriteFailure.clear();
  }
  ++Batch().Depth;
  return ERROR_SUCCESS;
}

LONG RegEndWriteBatch() {
  TWriteBatch& B = Batch();
  LONG Result = ERROR_SUCCESS;
  if (B.Depth == 1 && B.Held == 0) {
    Result = WriteMarked();
  }
  if (B.Depth > 0) {
    --B.Depth;
    RegStoreMutex().unlock();
  }
  return Result;
}

LONG RegHoldWrites() {
  std::lock_guard Guard(RegStoreMutex());
  Store();
  ++Batch().Held;
  return ERROR_SUCCESS;
}

LONG RegReleaseWrites() {
  std::lock_guard Guard(RegStoreMutex());
  TWriteBatch& B = Batch();
  if (B.Held == 0) {
    return ERROR_SUCCESS;
  }
  --B.Held;
  // A batch of this thread still open writes at its end.
  return B.Held == 0 && B.Depth == 0 ? WriteMarked() : ERROR_SUCCESS;
}

LONG RegFlushHeldWrites() {
  TWriteBatch& B = Batch();
  if (B.Held.load() == 0) {
    return ERROR_SUCCESS;  // the usual case, told without the store's lock
  }
  // A batch another thread has open: its changes stay whole, and the caller (about to wait for the user) must not
  // wait for that thread, which may be waiting for it.
  std::unique_lock Guard(RegStoreMutex(), std::try_to_lock);
  if (!Guard.owns_lock()) {
    return ERROR_SUCCESS;
  }
  return B.Held > 0 && B.Depth == 0 ? WriteMarked() : ERROR_SUCCESS;
}

std::recursive_mutex& RegStoreMutex() {
  static std::recursive_mutex M;
  return M;
}

bool RegIsHiveRoot(HKEY Root) { return FindHive(Root) != nullptr; }

LONG RegReadHive(HKEY Root, const std::function<LONG(const TRegStoreKey& HiveRoot)>& Fn) {
  std::lock_guard Guard(RegStoreMutex());
  Store();
  THive* H = FindHive(Root);
  if (!H) {
    return ERROR_INVALID_HANDLE;
  }
  Refresh(*H, false);
  return Fn(H->Tree);
}

LONG RegWriteHive(HKEY Root, const std::function<LONG(TRegStoreKey& HiveRoot, bool& Changed)>& Fn) {
  std::lock_guard Guard(RegStoreMutex());
  TStoreState& S = Store();
  THive* H = FindHive(Root);
  if (!H) {
    return ERROR_INVALID_HANDLE;
  }
  if (H->ReadOnly) {
    return ERROR_ACCESS_DENIED;
  }
  if (Deferring()) {
    // The folder is there while its lock file is held.
    if (FileLockedHere(*H) || EnsureDirectory(S.Dir)) {
      return BatchedWrite(*H, Fn);
    }
    NoteWriteFailure(S.Dir, errno);
    return ERROR_CANTWRITE;
  }
  if (!EnsureDirectory(S.Dir)) {
    NoteWriteFailure(S.Dir, errno);
    return ERROR_CANTWRITE;
  }
  THiveFileLock Lock(*H);
  if (!Lock.Held()) {
    NoteWriteFailure(HivePath(*H) + ".lock", errno);
    return ERROR_CANTWRITE;
  }
  Refresh(*H, true);
  if (H->Damaged) {
    return ERROR_BADDB;
  }
  bool Changed = false;
  const LONG Result = Fn(H->Tree, Changed);
  if (Result == ERROR_SUCCESS && Changed && !WriteHiveFile(*H)) {
    H->Loaded = false;  // drop the change that did not reach the file
    return ERROR_CANTWRITE;
  }
  return Result;
}

Int64 RegHiveFileTime(HKEY Root) {
  std::lock_guard Guard(RegStoreMutex());
  Store();
  const THive* H = FindHive(Root);
  if (!H || !H->Known.Exists) {
    return 0;
  }
  return static_cast<Int64>(H->Known.MTime.tv_sec) * 10000000 + H->Known.MTime.tv_nsec / 100 +
         UnixEpochFileTime;
}

std::string RegistryDirectory() {
  std::lock_guard Guard(RegStoreMutex());
  return Store().Dir;
}

void RegistryResetForTests() {
  std::lock_guard Guard(RegStoreMutex());
  TStoreState& S = State();
  S.Initialised = false;
  S.Reports.clear();
  if (TWriteBatch& B = Batch(); B.Depth == 0) {
    B.Held = 0;  // a hold a test left open: its changes are forgotten with the trees
    for (int I = 0; I < 5; ++I) {
      B.Dirty[I] = false;
      B.Locks[I].reset();
    }
  }
  for (THive& H : S.Hives) {
    H.Loaded = false;
    H.ReadOnly = false;
    H.Damaged = false;
    H.Known = TFileId();
    H.Tree = TRegStoreKey();
  }
  RegResetHandleTable();
  Store();
}

void RegistrySetReadOnly(HKEY Root, bool ReadOnly) {
  std::lock_guard Guard(RegStoreMutex());
  Store();
  if (THive* H = FindHive(Root)) {
    H->ReadOnly = ReadOnly;
  }
}

bool RegistryIsReadOnly(HKEY Root) {
  std::lock_guard Guard(RegStoreMutex());
  Store();
  const THive* H = FindHive(Root);
  return H && H->ReadOnly;
}

std::string RegistryLastWriteFailure() {
  std::lock_guard Guard(RegStoreMutex());
  return Store().LastWriteFailure;
}

std::vector<std::string> RegistryCorruptHives() {
  std::lock_guard Guard(RegStoreMutex());
  return Store().Reports;
}
