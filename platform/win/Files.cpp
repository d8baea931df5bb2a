// Files and folders by name: attributes, folders, delete, move, copy, the temporary folder and module paths.
#include "platform/win/Files.h"

#include "platform/win/Clock.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {
// The folder part of a path, without its slash: "a/b" gives "a", "/x" gives "/" and "x" gives ".".
std::string FolderOf(std::string_view Path) {
  const size_t Slash = Path.find_last_of('/');
  if (Slash == std::string_view::npos) {
    return ".";
  }
  return Slash == 0 ? "/" : std::string(Path.substr(0, Slash));
}

bool IsFolder(const std::string& Path) {
  struct stat St {};
  return stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// Copies a string into a caller's buffer with the platform's length contract: the length without the null
// when it fits, else the size needed with the null.
DWORD CopyToBuffer(const std::string& S, LPSTR Buffer, DWORD Size) {
  // For "abc" a Size of 3 returns 4 and leaves the buffer untouched; a Size of 4 copies and
  // returns 3. A result not below Size therefore means that it did not fit.
  if (!Buffer || Size < S.size() + 1) {
    return static_cast<DWORD>(S.size() + 1);
  }
  std::memcpy(Buffer, S.c_str(), S.size() + 1);
  return static_cast<DWORD>(S.size());
}

// Sets the error and returns false, so that a failure is one return statement, also in functions
// returning BOOL.
bool Fail(DWORD Code) {
  SetLastError(Code);
  return false;
}

// Reads errno, so it has to follow the failed call directly, with nothing between that could
// change it.
bool FailErrno(std::string_view Path) { return Fail(ErrorFromErrno(errno, Path)); }

// Copies the bytes, permission bits and times of an open file into a new one.
bool CopyContents(const char* From, const char* To, bool FailIfExists) {
  const int In = open(From, O_RDONLY | O_CLOEXEC);
  if (In < 0) {
    return FailErrno(From);
  }
  struct stat St {};
  // Opening a folder for reading succeeds, so it has to be turned away here.
  if (fstat(In, &St) != 0 || S_ISDIR(St.st_mode)) {
    close(In);
    return Fail(ERROR_ACCESS_DENIED);
  }
  const int Flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (FailIfExists ? O_EXCL : 0);
  const int Out = open(To, Flags, 0666);
  if (Out < 0) {
    // Saved before close, which may set errno itself.
    const int E = errno;
    close(In);
    return Fail(E == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(E, To));
  }
  std::vector<char> Buf(1 << 16);
  bool Ok = true;
  for (;;) {
    const ssize_t N = read(In, Buf.data(), Buf.size());
    if (N < 0 && errno == EINTR) {
      continue;
    }
    // 0 is the end of the source and the only good way out of the loop; a negative count is a read
    // error.
    if (N <= 0) {
      Ok = N == 0;
      break;
    }
    // write may take only a part of the block, so it is repeated from where it stopped.
    for (ssize_t Done = 0; Done < N;) {
      const ssize_t W = write(Out, Buf.data() + Done, static_cast<size_t>(N - Done));
      if (W < 0 && errno == EINTR) {
        continue;
      }
      if (W <= 0) {
        Ok = false;
        break;
      }
      Done += W;
    }
    if (!Ok) {
      break;
    }
  }
  const int E = errno;
  if (Ok) {
    // The times are set after the last write, which would otherwise renew the modification time.
    // The mode is set explicitly because the umask reduced the one given to open. A failure of
    // either does not fail the copy.
    const timespec Times[2] = {St.st_atim, St.st_mtim};
    futimens(Out, Times);
    fchmod(Out, St.st_mode & 07777);
  }
  close(In);
  // Some file systems report a failed write only on close, so its result counts too.
  if (close(Out) != 0) {
    Ok = false;
  }
  if (!Ok) {
    // Removes the incomplete copy, so that a failed call does not leave a file that looks whole.
    unlink(To);
    return Fail(ErrorFromErrno(E ? E : EIO, To));
  }
  return true;
}
}  // namespace

// Translates an errno value into the platform's error number. Path is needed only to tell the two
// kinds of ENOENT apart; without it a missing name is ERROR_FILE_NOT_FOUND.
DWORD ErrorFromErrno(int Errno, std::string_view Path) {
  switch (Errno) {
    case 0: return ERROR_SUCCESS;
    case ENOENT:
      // For "/a/b/c" with no folder "/a/b" the path is at fault; if the folder exists, only the
      // file is missing. The check calls stat, which can change errno, so callers must not read
      // errno again afterwards.
      if (!Path.empty() && !IsFolder(FolderOf(Path))) {
        return ERROR_PATH_NOT_FOUND;
      }
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOSPC: case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ELOOP: return ERROR_INVALID_NAME;
    default: return ERROR_INVALID_FUNCTION;
  }
}

namespace {
// Compares the whole name, with case; '?' stands for exactly one byte and '*' for any number, also
// none.
bool MatchPlain(std::string_view N, std::string_view M) {
  // Iterative '*' matching with one back-track point.
  size_t I = 0, J = 0, StarJ = std::string_view::npos, StarI = 0;
  while (I < N.size()) {
    if (J < M.size() && (M[J] == '?' || M[J] == N[I])) {
      ++I;
      ++J;
    } else if (J < M.size() && M[J] == '*') {
      // The star first matches nothing; its place and the name's are kept for a retry. A later
      // star replaces them, which is enough, as the part before it has already matched.
      StarJ = J++;
      StarI = I;
    } else if (StarJ != std::string_view::npos) {
      // On a mismatch the last star takes one more character. For "abab" with "*ab", the mask is
      // used up after the first "ab"; the star then grows to "a" and to "ab", and the second "ab"
      // fits.
      J = StarJ + 1;
      I = ++StarI;
    } else {
      return false;
    }
  }
  // The name is used up; stars left in the mask match nothing, so "a" fits "a**".
  while (J < M.size() && M[J] == '*') {
    ++J;
  }
  return J == M.size();
}
}  // namespace

// Adds the platform's rules for dots to the plain comparison. An empty mask matches nothing.
bool MatchesFileMask(std::string_view Name, std::string_view Mask) {
  if (Mask.empty()) {
    return false;
  }
  if (MatchPlain(Name, Mask)) {
    return true;
  }
  // A final ".*" also fits names without an extension: "*.*" finds "README", and "read.*" finds
  // "read".
  if (Mask.size() >= 2 && Mask.substr(Mask.size() - 2) == ".*") {
    return MatchPlain(Name, Mask.substr(0, Mask.size() - 2));
  }
  // A final dot asks for names without an extension: "*." finds "README" but not "a.txt".
  if (Mask.back() == '.') {
    return Name.find('.') == std::string_view::npos && MatchPlain(Name, Mask.substr(0, Mask.size() - 1));
  }
  return false;
}

// Builds the attributes from the file's mode and name, by the same rules as the directory search.
// Links are followed, so a link without a target counts as missing.
DWORD GetFileAttributes(LPCSTR FileName) {
  struct stat St {};
  if (!FileName || !*FileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (stat(FileName, &St) != 0) {
    SetLastError(ErrorFromErrno(errno, FileName));
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD A = S_ISDIR(St.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!(St.st_mode & S_IWUSR)) {
    A |= FILE_ATTRIBUTE_READONLY;
  }
  std::string_view Name(FileName);
  // Trailing slashes go first, so that "/home/.cache/" is judged by ".cache" and counts as hidden.
  // A lone "/" is kept.
  while (Name.size() > 1 && Name.back() == '/') {
    Name.remove_suffix(1);
  }
  Name = Name.substr(Name.find_last_of('/') == std::string_view::npos ? 0 : Name.find_last_of('/') + 1);
  if (Name.size() > 1 && Name[0] == '.' && Name != "..") {
    A |= FILE_ATTRIBUTE_HIDDEN;
  }
  return A;
}

// Only the read-only attribute has an effect; other bits are ignored without an error.
BOOL SetFileAttributes(LPCSTR FileName, DWORD Attributes) {
  struct stat St {};
  if (!FileName || stat(FileName, &St) != 0) {
    return FailErrno(FileName ? FileName : "");
  }
  mode_t Mode = St.st_mode & 07777;
  if (Attributes & FILE_ATTRIBUTE_READONLY) {
    Mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else if (!(Mode & S_IWUSR)) {
    // Clearing read-only gives the owner write access back; what the group and others may do stays as the
    // umask would set it for a new file.
    const mode_t Mask = umask(0);
    // The umask can only be read by setting it, so the old value is put back at once.
    umask(Mask);
    // Shifting the read bits right by one gives the matching write bits, so only those who may
    // read can gain write access. Mode 0444 becomes 0644 with umask 022 and 0664 with umask 002.
    Mode |= S_IWUSR | (static_cast<mode_t>(S_IWGRP | S_IWOTH) & ~Mask & ((Mode & (S_IRGRP | S_IROTH)) >> 1));
  }
  if (chmod(FileName, Mode) != 0) {
    return FailErrno(FileName);
  }
  return TRUE;
}

// Creates one level only; the parent has to exist. The umask reduces the mode.
BOOL CreateDirectory(LPCSTR PathName, LPVOID) {
  if (!PathName || !*PathName) {
    return Fail(ERROR_PATH_NOT_FOUND);
  }
  if (mkdir(PathName, 0777) != 0) {
    return FailErrno(PathName);
  }
  return TRUE;
}

BOOL RemoveDirectory(LPCSTR PathName) {
  if (!PathName || rmdir(PathName) != 0) {
    const int E = errno;
    // The shared translation would call ENOTDIR a missing path; here it means that the name is not
    // a folder.
    return Fail(E == ENOTDIR ? ERROR_DIRECTORY : ErrorFromErrno(E, PathName ? PathName : ""));
  }
  return TRUE;
}

DWORD GetCurrentDirectory(DWORD BufferLength, LPSTR Buffer) {
  char Cwd[PATH_MAX];
  if (!getcwd(Cwd, sizeof(Cwd))) {
    SetLastError(ErrorFromErrno(errno));
    return 0;
  }
  return CopyToBuffer(Cwd, Buffer, BufferLength);
}

// The current folder belongs to the whole process, so this changes what relative names mean in
// every thread.
BOOL SetCurrentDirectory(LPCSTR PathName) {
  if (!PathName || chdir(PathName) != 0) {
    return FailErrno(PathName ? PathName : "");
  }
  return TRUE;
}

// Works on the text alone, apart from asking for the current folder: the file need not exist and
// links are not resolved. "/a/./b/../c" becomes "/a/c".
DWORD GetFullPathName(LPCSTR FileName, DWORD BufferLength, LPSTR Buffer, LPSTR* FilePart) {
  if (!FileName || !*FileName) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  std::string Path = FileName;
  if (Path[0] != '/') {
    char Cwd[PATH_MAX];
    if (!getcwd(Cwd, sizeof(Cwd))) {
      SetLastError(ErrorFromErrno(errno));
      return 0;
    }
    Path = std::string(Cwd) + "/" + Path;
  }
  // Resolve "." and ".." textually, keeping a trailing separator.
  std::vector<std::string> Parts;
  size_t I = 0;
  // Runs up to and including the end, so the last part is taken too. Doubled slashes give empty
  // parts, which are skipped.
  while (I <= Path.size()) {
    size_t J = Path.find('/', I);
    if (J == std::string::npos) {
      J = Path.size();
    }
    const std::string Part = Path.substr(I, J - I);
    if (Part == "..") {
      // A ".." at the root stays at the root.
      if (!Parts.empty()) {
        Parts.pop_back();
      }
    } else if (!Part.empty() && Part != ".") {
      Parts.push_back(Part);
    }
    I = J + 1;
  }
  std::string Full;
  for (const std::string& P : Parts) {
    Full += "/" + P;
  }
  if (Full.empty() || (Path.back() == '/' && Full != "/")) {
    Full += "/";
  }
  const DWORD R = CopyToBuffer(Full, Buffer, BufferLength);
  // R equals the length only when the text was copied; otherwise it is one more and the buffer
  // holds nothing to point into. FilePart is null when the path ends in a slash.
  if (FilePart && R == Full.size()) {
    const size_t Slash = Full.find_last_of('/');
    *FilePart = Slash + 1 < Full.size() ? Buffer + Slash + 1 : nullptr;
  }
  return R;
}

// Looks at the name itself without following a link, so a link is removed and its target stays.
BOOL DeleteFile(LPCSTR FileName) {
  struct stat St {};
  if (!FileName || lstat(FileName, &St) != 0) {
    return FailErrno(FileName ? FileName : "");
  }
  // unlink asks for rights on the folder, not on the file, so a read-only file has to be refused
  // here.
  if (S_ISDIR(St.st_mode) || (S_ISREG(St.st_mode) && !(St.st_mode & S_IWUSR))) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  if (unlink(FileName) != 0) {
    return FailErrno(FileName);
  }
  return TRUE;
}

BOOL MoveFileEx(LPCSTR ExistingFileName, LPCSTR NewFileName, DWORD Flags) {
  if (!ExistingFileName || !NewFileName) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  struct stat St {};
  if (lstat(ExistingFileName, &St) != 0) {
    return FailErrno(ExistingFileName);
  }
  const bool Replace = (Flags & MOVEFILE_REPLACE_EXISTING) != 0;
  // Both calls act in one step: rename replaces an existing target, while RENAME_NOREPLACE makes
  // it fail with EEXIST.
  const int R = Replace ? rename(ExistingFileName, NewFileName)
                        : renameat2(AT_FDCWD, ExistingFileName, AT_FDCWD, NewFileName, RENAME_NOREPLACE);
  if (R == 0) {
    return TRUE;
  }
  const int E = errno;
  if (E == EEXIST) {
    return Fail(ERROR_ALREADY_EXISTS);
  }
  // A rename cannot cross file systems. If the caller allows it, a file is copied instead; folders
  // are not.
  if (E == EXDEV && (Flags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(St.st_mode)) {
    if (!CopyContents(ExistingFileName, NewFileName, !Replace)) {
      return FALSE;
    }
    // The source goes only after the copy is complete, so a failed copy leaves it in place.
    unlink(ExistingFileName);
    return TRUE;
  }
  return Fail(ErrorFromErrno(E, NewFileName));
}

BOOL MoveFile(LPCSTR ExistingFileName, LPCSTR NewFileName) {
  return MoveFileEx(ExistingFileName, NewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL CopyFile(LPCSTR ExistingFileName, LPCSTR NewFileName, BOOL FailIfExists) {
  if (!ExistingFileName || !NewFileName) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  return CopyContents(ExistingFileName, NewFileName, FailIfExists != FALSE) ? TRUE : FALSE;
}

// Uses ZUBQ_TEMP as it is, else a subfolder of XDG_CACHE_HOME, of .cache under HOME, or of
// /tmp/.cache, in this order. The result ends in a slash, so a file name can be appended.
std::string GetTempPathString() {
  std::string Folder;
  if (const char* Override = std::getenv("ZUBQ_TEMP"); Override && *Override) {
    Folder = Override;
  } else {
    const char* Cache = std::getenv("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored, as it would depend on the current folder.
    if (Cache && *Cache == '/') {
      Folder = Cache;
    } else {
      const char* Home = std::getenv("HOME");
      Folder = std::string(Home && *Home ? Home : "/tmp") + "/.cache";
    }
    Folder += "/ZUB Quillon/Temp";
  }
  // Create the folder and its parents on demand; a failure shows up when the caller uses it.
  for (size_t I = 1; I <= Folder.size(); ++I) {
    // For "/a/b" this makes "/a" and then "/a/b". Folders that exist already just make mkdir fail,
    // and new ones are open to the owner only.
    if (I == Folder.size() || Folder[I] == '/') {
      mkdir(Folder.substr(0, I).c_str(), 0700);
    }
  }
  if (Folder.back() != '/') {
    Folder += '/';
  }
  return Folder;
}

DWORD GetTempPath(DWORD BufferLength, LPSTR Buffer) { return CopyToBuffer(GetTempPathString(), Buffer, BufferLength); }

// A nonzero Unique only forms a name, without looking at the disk. With 0 a free number is
// searched and an empty file is created to hold the name. Returns the number used, or 0 on
// failure.
UINT GetTempFileName(LPCSTR PathName, LPCSTR PrefixString, UINT Unique, LPSTR TempFileName) {
  if (!PathName || !TempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string Folder = PathName;
  if (!Folder.empty() && Folder.back() != '/') {
    Folder += '/';
  }
  // Only three characters of the prefix count: folder "/tmp", prefix "abcd" and number 0x1F give
  // "/tmp/abc1F.tmp".
  const std::string Prefix = std::string(PrefixString ? PrefixString : "").substr(0, 3);
  auto NameFor = [&](UINT N) {
    char Num[16];
    std::snprintf(Num, sizeof(Num), "%X", N);
    return Folder + Prefix + Num + ".tmp";
  };
  auto Store = [&](const std::string& Name) {
    // No size is passed in, so the caller's buffer must have room for MAX_PATH characters, the
    // null included.
    if (Name.size() >= static_cast<size_t>(MAX_PATH)) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return false;
    }
    std::memcpy(TempFileName, Name.c_str(), Name.size() + 1);
    return true;
  };
  if (Unique != 0) {
    // Only the low 16 bits are used; 0x10000 would become 0, which means failure, so 1 takes its
    // place.
    Unique &= 0xFFFF;
    if (Unique == 0) {
      Unique = 1;
    }
    return Store(NameFor(Unique)) ? Unique : 0;
  }
  if (!IsFolder(Folder.empty() ? "." : Folder)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  // Start from a number that differs between runs and processes, then count up until a name is free.
  static std::mutex Lock;
  static UINT Next = 0;
  std::lock_guard<std::mutex> G(Lock);
  if (Next == 0) {
    Next = static_cast<UINT>((GetTickCount64() ^ static_cast<ULONGLONG>(getpid()) * 2654435761u) & 0xFFFF);
  }
  for (UINT Tries = 0; Tries < 0xFFFF; ++Tries) {
    Next = Next % 0xFFFF + 1;  // 1..0xFFFF
    const std::string Name = NameFor(Next);
    // O_EXCL claims the name in one step, so another process cannot get the same one.
    const int Fd = open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd >= 0) {
      close(Fd);
      if (!Store(Name)) {
        unlink(Name.c_str());
        return 0;
      }
      return Next;
    }
    // Only a taken name is worth another try; an error such as missing rights would come back for
    // each number.
    if (errno != EEXIST) {
      SetLastError(ErrorFromErrno(errno, Name));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

// FreeBytesAvailable is what an ordinary user may fill; the total of free bytes also includes
// blocks reserved for the system. Counts are widened before they are multiplied by the block size.
// Null results are skipped.
BOOL GetDiskFreeSpaceEx(LPCSTR Directory, UInt64* FreeBytesAvailable, UInt64* TotalNumberOfBytes,
                        UInt64* TotalNumberOfFreeBytes) {
  struct statvfs S {};
  if (statvfs(Directory && *Directory ? Directory : ".", &S) != 0) {
    return FailErrno(Directory ? Directory : "");
  }
  if (FreeBytesAvailable) {
    *FreeBytesAvailable = static_cast<UInt64>(S.f_bavail) * S.f_frsize;
  }
  if (TotalNumberOfBytes) {
    *TotalNumberOfBytes = static_cast<UInt64>(S.f_blocks) * S.f_frsize;
  }
  if (TotalNumberOfFreeBytes) {
    *TotalNumberOfFreeBytes = static_cast<UInt64>(S.f_bfree) * S.f_frsize;
  }
  return TRUE;
}

namespace {
// Carries the wanted handle into the callback below and the path found out of it.
struct TModuleSearch {
  HMODULE Module;
  std::string Path;
};

// Called by dl_iterate_phdr for each loaded object; returning 1 ends the walk. Objects without a
// name, such as the main program, are passed over.
int FindModuleByHandle(dl_phdr_info* Info, size_t, void* Data) {
  auto* Search = static_cast<TModuleSearch*>(Data);
  if (!Info->dlpi_name || !*Info->dlpi_name) {
    return 0;
  }
  // RTLD_NOLOAD gives the handle of an object already loaded and never loads one. It still counts
  // as a reference, so the dlclose below has to match it.
  void* H = dlopen(Info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD);
  if (!H) {
    return 0;
  }
  const bool Same = H == Search->Module || reinterpret_cast<void*>(Info->dlpi_addr) == Search->Module;
  dlclose(H);
  if (Same) {
    Search->Path = Info->dlpi_name;
    return 1;
  }
  return 0;
}

std::string ReadExecutablePath() {
  char Buf[PATH_MAX];
  // readlink does not terminate the text, so the string is built from the returned length.
  const ssize_t N = readlink("/proc/self/exe", Buf, sizeof(Buf) - 1);
  return N > 0 ? std::string(Buf, static_cast<size_t>(N)) : std::string();
}

// The program's file is the one it was started from for as long as it runs: asked once (callers ask for it often,
// for every variable of the spelling checker's paths among others).
std::string ExecutablePath() {
  static const std::string Path = ReadExecutablePath();
  // An empty path means that the first reading failed; it is then tried again on each call.
  return Path.empty() ? ReadExecutablePath() : Path;
}
}  // namespace

// Null means the program itself. Otherwise Module is tried as a loader handle or load address,
// then as any address inside a loaded object; empty when nothing fits.
std::string GetModuleFileNameString(HMODULE Module) {
  if (!Module) {
    return ExecutablePath();
  }
  TModuleSearch Search{Module, {}};
  dl_iterate_phdr(FindModuleByHandle, &Search);
  if (!Search.Path.empty()) {
    return Search.Path;
  }
  // An address inside a loaded object names that object.
  Dl_info Info{};
  if (dladdr(Module, &Info) && Info.dli_fname) {
    std::string Path = Info.dli_fname;
    // The loader may know the program only by the bare name it was started with; the full path is
    // given instead.
    if (Path.empty() || Path.find('/') == std::string::npos) {
      return ExecutablePath();
    }
    return Path;
  }
  return {};
}

DWORD GetModuleFileName(HMODULE Module, LPSTR FileName, DWORD Size) {
  const std::string Path = GetModuleFileNameString(Module);
  if (Path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!FileName || Size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Cuts the path and returns Size, which a complete copy never does, as its length is at most
  // Size - 1. A path of 20 characters with Size 10 leaves 9 and returns 10.
  if (Path.size() + 1 > Size) {
    std::memcpy(FileName, Path.data(), Size - 1);
    FileName[Size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return Size;
  }
  std::memcpy(FileName, Path.c_str(), Path.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(Path.size());
}
