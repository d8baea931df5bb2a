// ShellExecute over posix_spawn and xdg-open (recorded under tests), special folders, the user and the
// environment.
#include "platform/win/Shell.h"

#include "platform/win/Files.h"
#include "platform/win/Modules.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Carries out the Windows shell, special-folder and environment calls on a POSIX system. A shell
// request is first planned into a record that holds either a program to run or an error; the
// program is then spawned or, while recording is on, just noted in a list and an optional log.
// Special folders come from the XDG variables and the user's folder settings, with places under
// the home directory as fallbacks. Variable lookups try the real environment first and then derive
// values for a few Windows names, some of them from the folder code.
extern char** environ;

namespace {
// By the ShellExecute convention a result above 32 means success and lower values are errors.
constexpr int ShellExecuteSuccess = 42;

// Guards the switch, the list and the writing of the log. It is not recursive, so a function that
// takes it must not be called while it is held.
std::mutex RecordLock;
bool RecordingOn = false;
std::vector<TShellExecuteRecord>& Records() {
  // Built on first use, so a call made during static initialization finds a live list. Callers
  // hold RecordLock while they use the reference.
  static std::vector<TShellExecuteRecord> R;
  return R;
}

// Changes ASCII letters alone, whatever the locale: 'A' is 65 and becomes 97, 'a'. Other bytes
// pass unchanged.
std::string Lower(std::string_view S) {
  std::string R(S);
  for (char& C : R) {
    if (C >= 'A' && C <= 'Z') {
      C = static_cast<char>(C + 32);
    }
  }
  return R;
}

bool IsUrl(std::string_view S) {
  // A scheme of two or more letters (one letter would be a drive) followed by ':'.
  size_t I = 0;
  while (I < S.size() && (std::isalnum(static_cast<unsigned char>(S[I])) || S[I] == '+' || S[I] == '-' ||
                          S[I] == '.')) {
    ++I;
  }
  return I >= 2 && I < S.size() && S[I] == ':' && std::isalpha(static_cast<unsigned char>(S[0]));
}

bool IsExecutableFile(const std::string& Path) {
  struct stat St {};
  // The regular-file test is needed because folders usually carry the execute permission too.
  return stat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode) && access(Path.c_str(), X_OK) == 0;
}

// The first executable Name in the folders of Folders (a search path: an empty folder is the current one).
std::string FindInFolders(const std::string& Name, std::string_view Folders) {
  std::string_view Rest = Folders;
  while (!Rest.empty()) {
    const size_t Colon = Rest.find(':');
    // At the last folder Colon is npos: substr takes all that is left, and the emptied Rest ends
    // the loop.
    std::string Dir(Rest.substr(0, Colon));
    Rest = Colon == std::string_view::npos ? std::string_view() : Rest.substr(Colon + 1);
    const std::string Candidate = (Dir.empty() ? std::string(".") : Dir) + "/" + Name;
    if (IsExecutableFile(Candidate)) {
      return Candidate;
    }
  }
  return {};
}

std::string FindInPath(const std::string& Name) {
  const char* Path = std::getenv("PATH");
  // The default serves an unset PATH; a PATH set to nothing has no folders and finds nothing.
  return FindInFolders(Name, Path ? Path : "/usr/local/bin:/usr/bin:/bin");
}

// Starts Program without waiting for it to end and returns the success value or a Windows error
// code. Program must be a path, since posix_spawn does not search PATH. No shell is involved, so
// the arguments arrive exactly as split.
int Spawn(const std::string& Program, const std::vector<std::string>& Args, const std::string& Directory) {
  std::vector<char*> Argv;
  Argv.push_back(const_cast<char*>(Program.c_str()));
  for (const std::string& A : Args) {
    // These pointers refer into Program and Args, which therefore have to stay unchanged until the
    // spawn returns.
    Argv.push_back(const_cast<char*>(A.c_str()));
  }
  Argv.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  if (!Directory.empty()) {
    // The folder changes in the child alone; this process keeps its own current folder.
    posix_spawn_file_actions_addchdir_np(&Actions, Directory.c_str());
  }
  pid_t Pid = 0;
  // The error number is the return value; errno is not used for it.
  const int E = posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  switch (E) {
    case 0:
      // The child runs on its own; a watcher collects its exit status so that it leaves no zombie.
      std::thread([Pid] {
        int Status = 0;
        // An interrupted wait is taken up again; any other failure ends the watcher.
        while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
        }
      }).detach();
      return ShellExecuteSuccess;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: return SE_ERR_ACCESSDENIED;
    case ENOEXEC: return ERROR_BAD_FORMAT;
    case ENOMEM: return SE_ERR_OOM;
    default: return 0;
  }
}

// Appends one line of seven tab-separated fields. The caller holds RecordLock, so lines of two
// threads do not mix.
void AppendToLog(const TShellExecuteRecord& R) {
  const char* Log = std::getenv("ZUBQ_SHELLEXECUTE_LOG");
  if (!Log || !*Log) {
    return;
  }
  std::ofstream Out(Log, std::ios::app | std::ios::binary);
  Out << R.Operation << '\t' << R.File << '\t' << R.Parameters << '\t' << R.Directory << '\t' << R.ShowCmd << '\t'
      << R.Action << '\t' << R.Result << '\n';
}

HINSTANCE AsResult(int R) { return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(R)); }

// Decides what a call would do; Result is filled only for failures found on the way.
void Plan(TShellExecuteRecord& R) {
  // On return a non-empty Action means there is something to run; the paths that leave it empty
  // have set Result. An empty verb counts as "open".
  const std::string Verb = Lower(R.Operation);
  if (Verb != "" && Verb != "open" && Verb != "explore") {
    R.Result = SE_ERR_NOASSOC;
    return;
  }
  if (R.File.empty()) {
    R.Result = ERROR_FILE_NOT_FOUND;
    return;
  }
  // Addresses are settled before the file tests, because stat would look for them as paths. With
  // "explore" the text is treated as a file name instead.
  if (IsUrl(R.File) && Verb != "explore") {
    R.Action = "xdg-open";
    R.Program = "xdg-open";
    R.Arguments = {R.File};
    return;
  }
  struct stat St {};
  // Tested here to report a missing path; a failed folder change inside the spawn would come back
  // as a missing file.
  if (!R.Directory.empty() && (stat(R.Directory.c_str(), &St) != 0 || !S_ISDIR(St.st_mode))) {
    R.Result = ERROR_PATH_NOT_FOUND;
    return;
  }
  std::string Path = R.File;
  // A relative file belongs to the given folder, not to this process's: "b.txt" with "/a" becomes
  // "/a/b.txt". File is not empty here, so Path[0] exists.
  if (Path[0] != '/' && !R.Directory.empty()) {
    Path = R.Directory + "/" + Path;
  }
  if (stat(Path.c_str(), &St) != 0) {
    // A bare name is searched in PATH after the direct lookup failed; a name with a slash is not.
    // "explore" fails even on a match, since the search yields regular files and not folders.
    const std::string Found = R.File.find('/') == std::string::npos ? FindInPath(R.File) : std::string();
    if (Found.empty() || Verb == "explore") {
      R.Result = static_cast<int>(ErrorFromErrno(ENOENT, Path));
      return;
    }
    Path = Found;
    // St must describe the file just found, because the folder test below reads it.
    stat(Path.c_str(), &St);
  }
  if (S_ISDIR(St.st_mode)) {
    R.Action = "xdg-open";
    R.Program = "xdg-open";
    R.Arguments = {Path};
    return;
  }
  if (Verb == "explore") {
    R.Result = SE_ERR_NOASSOC;
    return;
  }
  // Parameters are used for programs alone; a document goes to the opener by its path.
  if (IsExecutableFile(Path)) {
    R.Action = "spawn";
    R.Program = Path;
    R.Arguments = SplitCommandLine(R.Parameters);
    return;
  }
  // Checked now because the opener's own failure would come after the spawn has already reported
  // success.
  if (access(Path.c_str(), R_OK) != 0) {
    R.Result = SE_ERR_ACCESSDENIED;
    return;
  }
  R.Action = "xdg-open";
  R.Program = "xdg-open";
  R.Arguments = {Path};
}
}  // namespace

// Tells whether a session bus is there or could be launched, without connecting to it. The
// environment comes in as arguments, where null means unset.
bool SessionBusReachable(const char* Address, const char* RuntimeDir, const char* Path, const char* LauncherDir) {
  if (Address != nullptr) {
    return true;  // set, even to nothing: the bus library uses it as it stands and never launches
  }
  if (RuntimeDir != nullptr && *RuntimeDir != '\0') {
    struct stat St {};
    // Something else than a socket under that name does not count, and the search goes on to the
    // launcher.
    if (stat((std::string(RuntimeDir) + "/bus").c_str(), &St) == 0 && S_ISSOCK(St.st_mode)) {
      return true;
    }
  }
  const std::string Launcher = "dbus-launch";
  if (LauncherDir != nullptr && IsExecutableFile(std::string(LauncherDir) + "/" + Launcher)) {
    return true;
  }
  // The launcher is looked for as a program is: an unset search path is the system's default one.
  return !FindInFolders(Launcher, Path != nullptr ? Path : "/bin:/usr/bin").empty();
}

// Splits on blanks outside quotes and drops the quotes themselves: a "b c" d"e f" gives a, b c and
// de f. A pair of quotes alone gives an empty argument, and an unclosed quote runs to the end of
// the text.
std::vector<std::string> SplitCommandLine(std::string_view S) {
  std::vector<std::string> Args;
  size_t I = 0;
  while (true) {
    while (I < S.size() && (S[I] == ' ' || S[I] == '\t')) {
      ++I;
    }
    if (I >= S.size()) {
      break;
    }
    std::string Arg;
    bool Quoted = false;
    while (I < S.size() && (Quoted || (S[I] != ' ' && S[I] != '\t'))) {
      if (S[I] == '\\') {
        // Backslashes are literal unless they precede a quote: 2n backslashes + quote give n and a
        // delimiter, 2n+1 give n and a literal quote.
        size_t N = 0;
        while (I < S.size() && S[I] == '\\') {
          ++N;
          ++I;
        }
        // Three backslashes and a quote give one backslash and a literal quote. Two give one
        // backslash, and the quote is left for the next turn, where it switches quoting.
        if (I < S.size() && S[I] == '"') {
          Arg.append(N / 2, '\\');
          if (N % 2) {
            Arg += '"';
            ++I;
          }
        } else {
          Arg.append(N, '\\');
        }
        continue;
      }
      if (S[I] == '"') {
        Quoted = !Quoted;
        ++I;
        continue;
      }
      Arg += S[I++];
    }
    Args.push_back(std::move(Arg));
  }
  return Args;
}

void SetShellExecuteRecording(bool On) {
  std::lock_guard<std::mutex> G(RecordLock);
  RecordingOn = On;
}

bool ShellExecuteRecording() {
  std::lock_guard<std::mutex> G(RecordLock);
  // Read at each call; naming a log file is enough to turn recording on.
  const char* Log = std::getenv("ZUBQ_SHELLEXECUTE_LOG");
  return RecordingOn || (Log && *Log);
}

std::vector<TShellExecuteRecord> ShellExecuteRecords() {
  std::lock_guard<std::mutex> G(RecordLock);
  // The copy is made under the lock, so the caller can walk it while other threads add records.
  return Records();
}

void ClearShellExecuteRecords() {
  std::lock_guard<std::mutex> G(RecordLock);
  Records().clear();
}

// Null strings count as empty. A request that fails in planning keeps its error and is recorded
// like the others.
HINSTANCE ShellExecute(HWND, LPCSTR Operation, LPCSTR File, LPCSTR Parameters, LPCSTR Directory, int ShowCmd) {
  TShellExecuteRecord R;
  R.Operation = Operation ? Operation : "";
  R.File = File ? File : "";
  R.Parameters = Parameters ? Parameters : "";
  R.Directory = Directory ? Directory : "";
  R.ShowCmd = ShowCmd;
  Plan(R);
  // Asked once, so that running and recording follow the same answer even if the switch changes
  // meanwhile. It takes RecordLock itself and so must come before the lock below.
  const bool Recording = ShellExecuteRecording();
  if (!R.Action.empty()) {
    if (Recording) {
      R.Result = ShellExecuteSuccess;
    } else if (R.Action == "xdg-open") {
      // The full path is looked up just before the spawn, so a record keeps the plain name
      // "xdg-open" on any machine.
      const std::string Opener = FindInPath("xdg-open");
      R.Result = Opener.empty() ? SE_ERR_NOASSOC : Spawn(Opener, R.Arguments, R.Directory);
    } else {
      R.Result = Spawn(R.Program, R.Arguments, R.Directory);
    }
  }
  if (Recording) {
    std::lock_guard<std::mutex> G(RecordLock);
    Records().push_back(R);
    AppendToLog(R);
  }
  return AsResult(R.Result);
}

// --- special folders ------------------------------------------------------------------------------------------

namespace {
std::string Home() {
  const char* H = std::getenv("HOME");
  // An empty HOME counts as unset; the password entry comes next and the root folder last.
  if (H && *H) {
    return H;
  }
  const passwd* Pw = getpwuid(getuid());
  return Pw && Pw->pw_dir ? Pw->pw_dir : "/";
}

std::string XdgBase(const char* Var, const char* Default) {
  const char* V = std::getenv(Var);
  // The XDG base directory rules accept absolute paths alone, so a relative or empty value gives
  // way to the default.
  return V && *V == '/' ? std::string(V) : Home() + "/" + Default;
}

// The lines of a small settings file, read again only when the file changed: the user folders are asked for at
// every shell item that names the desktop.
std::vector<std::string> LinesOfChangingFile(const std::string& Path) {
  struct TRead {
    std::string Path;
    bool Exists = false;
    struct stat St {};
    std::vector<std::string> Lines;
  };
  static std::mutex Lock;
  static TRead Last;
  struct stat St {};
  // Taken before the file is read: if it changes in between, the remembered stamp is the older one
  // and the next call reads again.
  const bool Exists = ::stat(Path.c_str(), &St) == 0;
  std::lock_guard G(Lock);
  // A missing file is remembered too, so it is not opened again until it appears. Just one path is
  // kept; asking for another replaces it.
  const bool Same = Last.Path == Path && Last.Exists == Exists &&
                    (!Exists || (St.st_ino == Last.St.st_ino && St.st_dev == Last.St.st_dev &&
                                 St.st_size == Last.St.st_size && St.st_mtim.tv_sec == Last.St.st_mtim.tv_sec &&
                                 St.st_mtim.tv_nsec == Last.St.st_mtim.tv_nsec));
  if (!Same) {
    Last = TRead{Path, Exists, St, {}};
    std::ifstream In(Path);
    for (std::string Line; std::getline(In, Line);) {
      Last.Lines.push_back(std::move(Line));
    }
  }
  return Last.Lines;
}

// A folder of user-dirs.dirs (XDG_DESKTOP_DIR="$HOME/Desktop"), else ~/Fallback.
std::string UserDir(const char* Key, const char* Fallback) {
  const std::string Prefix = std::string(Key) + "=";
  const std::vector<std::string> Lines = LinesOfChangingFile(XdgBase("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
  for (const std::string& Line : Lines) {
    // With start 0, rfind matches at the beginning of the line alone, which also passes over
    // comment lines.
    if (Line.rfind(Prefix, 0) != 0) {
      continue;
    }
    std::string V = Line.substr(Prefix.size());
    if (V.size() >= 2 && V.front() == '"' && V.back() == '"') {
      V = V.substr(1, V.size() - 2);
    }
    if (V.rfind("$HOME", 0) == 0) {
      // "$HOME" has 5 characters, so "$HOME/Desktop" keeps "/Desktop" after the home folder.
      V = Home() + V.substr(5);
    }
    // "$HOME/" thus gives the home folder without its slash, while a lone "/" is kept.
    while (V.size() > 1 && V.back() == '/') {
      V.pop_back();
    }
    // A value that is not absolute is passed over, and a later line with the same key can still
    // serve.
    if (!V.empty() && V[0] == '/') {
      return V;
    }
  }
  return Home() + "/" + Fallback;
}

std::string FirstDataDir() {
  const char* V = std::getenv("XDG_DATA_DIRS");
  std::string S = V && *V ? V : "/usr/local/share";
  // Takes the first folder of the list; a list that begins with a colon has an empty one and gets
  // the default.
  S = S.substr(0, S.find(':'));
  return S.empty() ? "/usr/local/share" : S;
}

bool MakeFolders(const std::string& Path) {
  for (size_t I = 1; I <= Path.size(); ++I) {
    if (I == Path.size() || Path[I] == '/') {
      // For "/a/b" this makes "/a" and then "/a/b". Failures are ignored because existing folders
      // fail too; the stat at the end decides.
      mkdir(Path.substr(0, I).c_str(), 0700);
    }
  }
  struct stat St {};
  return stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// The folder for a CSIDL, existing or made when asked.
bool ResolveFolder(int Csidl, bool Create, std::string& Path) {
  Path = SpecialFolderPath(Csidl & ~CSIDL_FLAG_CREATE);
  if (Path.empty()) {
    return false;
  }
  struct stat St {};
  if (stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode)) {
    return true;
  }
  // Either the argument or the flag inside the id asks for creation. Without them a missing folder
  // is a failure, though Path is already filled.
  return (Create || (Csidl & CSIDL_FLAG_CREATE)) && MakeFolders(Path);
}
}  // namespace

// Names the folder without checking that it exists; an id with no counterpart gives an empty
// string.
std::string SpecialFolderPath(int Csidl) {
  switch (Csidl & ~CSIDL_FLAG_CREATE) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return UserDir("XDG_DESKTOP_DIR", "Desktop");
    case CSIDL_PERSONAL: return UserDir("XDG_DOCUMENTS_DIR", "Documents");
    case CSIDL_MYMUSIC: return UserDir("XDG_MUSIC_DIR", "Music");
    case CSIDL_MYVIDEO: return UserDir("XDG_VIDEOS_DIR", "Videos");
    case CSIDL_MYPICTURES: return UserDir("XDG_PICTURES_DIR", "Pictures");
    case CSIDL_TEMPLATES: return UserDir("XDG_TEMPLATES_DIR", "Templates");
    case CSIDL_APPDATA: return XdgBase("XDG_CONFIG_HOME", ".config");
    case CSIDL_LOCAL_APPDATA: return XdgBase("XDG_DATA_HOME", ".local/share");
    case CSIDL_INTERNET_CACHE: return XdgBase("XDG_CACHE_HOME", ".cache");
    case CSIDL_FONTS: return XdgBase("XDG_DATA_HOME", ".local/share") + "/fonts";
    case CSIDL_PROFILE: return Home();
    // Per user, so that a setup run by the user can write them.
    case CSIDL_WINDOWS: return XdgBase("XDG_DATA_HOME", ".local/share");
    case CSIDL_SYSTEM: return Home() + "/.local/lib";
    case CSIDL_PROGRAM_FILES: return Home() + "/.local/opt";
    case CSIDL_PROGRAMS: return XdgBase("XDG_DATA_HOME", ".local/share") + "/applications";
    case CSIDL_COMMON_APPDATA:
    case CSIDL_COMMON_DOCUMENTS: return FirstDataDir();
    default: return {};
  }
}

BOOL SHGetSpecialFolderPath(HWND, LPSTR Path, int Csidl, BOOL Create) {
  std::string Folder;
  // The order matters: Folder is filled by the second test and measured by the third. No size is
  // passed in, so the caller's buffer must hold MAX_PATH bytes, and that count includes the NUL.
  if (!Path || !ResolveFolder(Csidl, Create != FALSE, Folder) || Folder.size() >= static_cast<size_t>(MAX_PATH)) {
    if (Path) {
      *Path = '\0';
    }
    return FALSE;
  }
  std::memcpy(Path, Folder.c_str(), Folder.size() + 1);
  return TRUE;
}


// --- the user and the environment -------------------------------------------------------------------------------

namespace {
std::string AccountName(uid_t User) {
  passwd Pw{};
  passwd* Found = nullptr;
  char Buf[4096];
  // An unknown user is no error for getpwuid_r, so Found is tested as well. The name lies in Buf
  // and is copied out by the return.
  if (getpwuid_r(User, &Pw, Buf, sizeof(Buf), &Found) == 0 && Found && Found->pw_name) {
    return Found->pw_name;
  }
  return {};
}

// The account's name is looked up once per user id: each lookup goes through the name services (their
// configuration and the password file read again).
std::string UserName() {
  static std::mutex Lock;
  static uid_t Known = static_cast<uid_t>(-1);
  static std::string Name;
  const uid_t User = geteuid();
  std::lock_guard G(Lock);
  // An empty name is not kept as an answer: a failed lookup is tried again on the next call.
  if (User != Known || Name.empty()) {
    Name = AccountName(User);
    Known = User;
  }
  if (!Name.empty()) {
    return Name;
  }
  const char* U = std::getenv("USER");
  return U ? U : "";
}

// The value of a variable: exact name, then any case, then the stand-ins for the platform's usual names.
bool LookUp(const std::string& Name, std::string& Value) {
  if (Name.empty()) {
    return false;
  }
  // Names are case-sensitive on this platform, so "Path" and "PATH" can both exist and the exact
  // one has to win.
  if (const char* V = std::getenv(Name.c_str())) {
    Value = V;
    return true;
  }
  const std::string Wanted = Lower(Name);
  for (char** E = environ; E && *E; ++E) {
    const char* Eq = std::strchr(*E, '=');
    // Compares the part before '=' alone; among names that differ in case the first in the
    // environment is taken.
    if (Eq && Lower(std::string_view(*E, static_cast<size_t>(Eq - *E))) == Wanted) {
      Value = Eq + 1;
      return true;
    }
  }
  if (Wanted == "temp" || Wanted == "tmp") {
    Value = GetTempPathString();
    // Drops the last character, the closing separator; the string must not be empty here.
    Value.pop_back();
  } else if (Wanted == "userprofile") {
    Value = Home();
  } else if (Wanted == "appdata") {
    Value = SpecialFolderPath(CSIDL_APPDATA);
  } else if (Wanted == "localappdata") {
    Value = SpecialFolderPath(CSIDL_LOCAL_APPDATA);
  } else if (Wanted == "username") {
    Value = UserName();
  } else {
    return false;
  }
  return true;
}

// The constructor of the object below runs during static initialization and registers the two
// functions under their "A" names, so a lookup by name can find them.
struct TShellExports {
  TShellExports() {
    RegisterModuleExport("shell32.dll", "SHGetSpecialFolderPathA", reinterpret_cast<void*>(&SHGetSpecialFolderPath));
    RegisterModuleExport("shell32.dll", "ShellExecuteA", reinterpret_cast<void*>(&ShellExecute));
  }
} ShellExports;
}  // namespace

BOOL GetUserName(LPSTR Buffer, DWORD* Size) {
  if (!Size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string Name = UserName();
  const DWORD Needed = static_cast<DWORD>(Name.size() + 1);
  // Size counts the NUL, so a name of 3 characters needs 4. A null or short buffer gets just the
  // needed size, for a second call.
  if (!Buffer || *Size < Needed) {
    *Size = Needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(Buffer, Name.c_str(), Needed);
  *Size = Needed;
  return TRUE;
}

DWORD GetEnvironmentVariable(LPCSTR Name, LPSTR Buffer, DWORD Size) {
  std::string Value;
  if (!Name || !LookUp(Name, Value)) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  // The two counts differ: for "abc" a buffer of 4 returns 3, without the NUL, while a buffer of 3
  // returns 4, the size needed. A result below Size thus means the value was copied.
  if (!Buffer || Size < Value.size() + 1) {
    return static_cast<DWORD>(Value.size() + 1);
  }
  std::memcpy(Buffer, Value.c_str(), Value.size() + 1);
  return static_cast<DWORD>(Value.size());
}

std::string GetEnvironmentVariable(const std::string& Name) {
  std::string Value;
  return LookUp(Name, Value) ? Value : std::string();
}

BOOL SetEnvironmentVariable(LPCSTR Name, LPCSTR Value) {
  // The environment stores NAME=value, so a '=' in the name would end it early.
  if (!Name || !*Name || std::strchr(Name, '=')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A null value removes the variable; an empty string sets it to nothing.
  const int R = Value ? setenv(Name, Value, 1) : unsetenv(Name);
  if (R != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

std::string EncodedPath(std::string_view Path) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string Out;
  Out.reserve(Path.size());
  // Unsigned, so that bytes above 127 give a valid index below. A multi-byte character becomes one
  // escape per byte.
  for (const unsigned char C : Path) {
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '/' || C == '-' ||
        C == '_' || C == '.' || C == '~') {
      Out += static_cast<char>(C);
    } else {
      Out += '%';
      // The high half comes first: byte 0xE4 gives digits 14 and 4, written %E4.
      Out += Hex[C >> 4];
      Out += Hex[C & 15];
    }
  }
  return Out;
}

std::string FileAddress(std::string_view Path) { return "file://" + EncodedPath(Path); }

// Works in one pass; a '%' inside an inserted value is not expanded again.
std::string ExpandEnvironmentString(std::string_view Src) {
  std::string Out;
  size_t I = 0;
  while (I < Src.size()) {
    if (Src[I] != '%') {
      Out += Src[I++];
      continue;
    }
    const size_t Close = Src.find('%', I + 1);
    if (Close == std::string_view::npos) {
      Out.append(Src.substr(I));
      break;
    }
    std::string Value;
    // In "50%%TEMP%" the first pair encloses no name, so one '%' is kept and the second one opens
    // "%TEMP%".
    if (Close > I + 1 && LookUp(std::string(Src.substr(I + 1, Close - I - 1)), Value)) {
      Out += Value;
      I = Close + 1;
    } else {
      // Not a variable: keep "%NAME" and let the closing '%' start the next candidate.
      Out.append(Src.substr(I, Close - I));
      I = Close;
    }
  }
  return Out;
}

DWORD ExpandEnvironmentStrings(LPCSTR Src, LPSTR Dst, DWORD Size) {
  if (!Src) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string R = ExpandEnvironmentString(Src);
  const DWORD Needed = static_cast<DWORD>(R.size() + 1);
  // Dst is left untouched when it is too small; the caller learns this from a result greater than
  // Size.
  if (Dst && Size >= Needed) {
    std::memcpy(Dst, R.c_str(), Needed);
  }
  return Needed;
}
