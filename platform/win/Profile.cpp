// The private profile functions: reading and writing ini files ([Section] lines and Key=Value entries).
#include "platform/win/Profile.h"

#include "platform/win/RegistryStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Carriage returns count as blanks: at either end of a line they belong to its line break (files with mixed or
// doubled line ends), so that rewriting the file with its own line end reads the same.
bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\v' || C == '\f' || C == '\r'; }

// The result is a view into the caller's text and is valid only as long as that text is. A string
// of blanks gives an empty view.
std::string_view TrimBlanks(std::string_view S) {
  std::size_t B = 0;
  std::size_t E = S.size();
  while (B < E && IsBlank(S[B])) {
    ++B;
  }
  while (E > B && IsBlank(S[E - 1])) {
    --E;
  }
  return S.substr(B, E - B);
}

// Names compare with the registry's folding only when they differ in bytes: most lookups meet the same spelling.
bool SameName(std::string_view A, std::string_view B) {
  // Names must have the same number of bytes to be equal, so most mismatches are settled without
  // the string copies that folding needs.
  if (A.size() != B.size()) {
    return false;
  }
  if (A == B) {
    return true;
  }
  return RegFoldName(std::string(A)) == RegFoldName(std::string(B));
}

// An ini file as lines, so that a change rewrites only the lines it concerns. Classifying a line allocates
// nothing: a section of thousands of lines is read in one pass.
struct TIniText {
  // lkEntry is whatever the other kinds leave over, including a line without '='.
  enum TKind { lkBlank, lkComment, lkSection, lkEntry };
  std::vector<std::string> Lines;
  // The line break Format writes. This default serves a new file or one without a line break;
  // otherwise Parse takes over the style of the file's first break.
  std::string Eol = "\r\n";
  // Whether the last line ends with a line break, kept so that a rewrite does not add one the file
  // did not have.
  bool FinalEol = true;

  static TKind Kind(std::string_view Line) {
    const std::string_view T = TrimBlanks(Line);
    if (T.empty()) {
      return lkBlank;
    }
    if (T[0] == ';') {
      return lkComment;
    }
    return T[0] == '[' ? lkSection : lkEntry;
  }
  // Call it only for a line that Kind gave as lkSection, since substr(1) needs the '[' to be
  // there. "[ Main ] x" gives "Main"; without a ']' the rest of the line is the name.
  static std::string_view SectionName(std::string_view Line) {
    const std::string_view T = TrimBlanks(Line);
    const std::size_t Close = T.find(']');
    return TrimBlanks(T.substr(1, Close == std::string_view::npos ? std::string_view::npos : Close - 1));
  }
  // A line without '=' is a key as a whole, and EntryValue then gives an empty value for it.
  static std::string_view KeyName(std::string_view Line) {
    const std::size_t Eq = Line.find('=');
    return TrimBlanks(Eq == std::string_view::npos ? Line : Line.substr(0, Eq));
  }
  // The first '=' splits the line, so "a=b=c" has the value "b=c". One pair of matching quotes is
  // removed after trimming, which lets a value keep blanks at its ends; a lone quote character
  // stays because of the size test.
  static std::string EntryValue(std::string_view Line) {
    const std::size_t Eq = Line.find('=');
    std::string_view V = Eq == std::string_view::npos ? std::string_view() : TrimBlanks(Line.substr(Eq + 1));
    if (V.size() >= 2 && (V[0] == '"' || V[0] == '\'') && V.back() == V[0]) {
      V = V.substr(1, V.size() - 2);
    }
    return std::string(V);
  }

  // "a\r\nb" gives the lines "a" and "b", Eol "\r\n" and FinalEol false. A final line break does
  // not produce an extra empty line, because the loop stops when Start reaches the end of the
  // text.
  void Parse(const std::string& Text) {
    Lines.clear();
    const std::size_t FirstLf = Text.find('\n');
    if (FirstLf != std::string::npos) {
      Eol = FirstLf > 0 && Text[FirstLf - 1] == '\r' ? "\r\n" : "\n";
    }
    FinalEol = Text.empty() || Text.back() == '\n';
    Lines.reserve(static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\n')) + 1);
    std::size_t Start = 0;
    while (Start < Text.size()) {
      std::size_t End = Text.find('\n', Start);
      if (End == std::string::npos) {
        End = Text.size();
      }
      std::size_t LineEnd = End;
      // Only one '\r' is taken off; further ones stay in the line and count as blanks when it is
      // read.
      if (LineEnd > Start && Text[LineEnd - 1] == '\r') {
        --LineEnd;
      }
      Lines.emplace_back(Text, Start, LineEnd - Start);
      Start = End + 1;
    }
  }
  // Lines that were not changed come out with their text as parsed, but each line break becomes
  // Eol, so a file with mixed line ends becomes uniform.
  std::string Format() const {
    std::string Out;
    for (std::size_t I = 0; I < Lines.size(); ++I) {
      Out += Lines[I];
      if (I + 1 < Lines.size() || FinalEol) {
        Out += Eol;
      }
    }
    return Out;
  }

  // The index of the section's header line, or -1.
  int FindSection(std::string_view Section) const {
    const std::string_view Wanted = TrimBlanks(Section);
    // The first header of that name wins; the entries under a repeated header further down are not
    // found by a lookup.
    for (std::size_t I = 0; I < Lines.size(); ++I) {
      if (Kind(Lines[I]) == lkSection && SameName(SectionName(Lines[I]), Wanted)) {
        return static_cast<int>(I);
      }
    }
    return -1;
  }
  // One past the section's last line (the next header or the end).
  int SectionEnd(int Header) const {
    int I = Header + 1;
    while (I < static_cast<int>(Lines.size()) && Kind(Lines[static_cast<std::size_t>(I)]) != lkSection) {
      ++I;
    }
    return I;
  }
  // Header must be an index FindSection or AddSection returned, not -1. For a repeated key the
  // first line counts.
  int FindKey(int Header, std::string_view Key) const {
    const std::string_view Wanted = TrimBlanks(Key);
    const int End = SectionEnd(Header);
    for (int I = Header + 1; I < End; ++I) {
      const std::string& L = Lines[static_cast<std::size_t>(I)];
      if (Kind(L) == lkEntry && SameName(KeyName(L), Wanted)) {
        return I;
      }
    }
    return -1;
  }
  // Where a new entry of the section goes: after its last non-blank line.
  int InsertPoint(int Header) const {
    // For the lines "[A]", "x=1", "", "[B]" the section ends at 3 and the blank line moves the
    // point back to 2, so the new entry stays above the separator. The result is at least Header +
    // 1.
    int I = SectionEnd(Header);
    while (I > Header + 1 && Kind(Lines[static_cast<std::size_t>(I - 1)]) == lkBlank) {
      --I;
    }
    return I;
  }
  // Returns the index of the new header, which is always the last line. A blank line is put before
  // it unless the file is empty or already ends with one.
  int AddSection(const std::string& Section) {
    if (!Lines.empty() && Kind(Lines.back()) != lkBlank) {
      Lines.emplace_back();
    }
    Lines.push_back("[" + Section + "]");
    FinalEol = true;
    return static_cast<int>(Lines.size()) - 1;
  }
  // Comments and blank lines up to the next header go as well. Indexes into Lines past Header are
  // no longer valid afterwards.
  void EraseSection(int Header) {
    Lines.erase(Lines.begin() + Header, Lines.begin() + SectionEnd(Header));
  }
};

// A file that cannot be opened gives an empty text with Exists false.
std::string ReadWhole(const std::string& Path, bool& Exists) {
  std::string Text;
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  Exists = Fd >= 0;
  if (!Exists) {
    return Text;
  }
  struct stat St {};
  if (fstat(Fd, &St) == 0 && St.st_size > 0) {
    Text.resize(static_cast<std::size_t>(St.st_size));
  }
  std::size_t Done = 0;
  for (;;) {
    // The buffer must have room before each read, since a read of zero bytes returns 0 and would
    // look like the end of the file. A file of 100 bytes fills its buffer, grows it to 4196, gets
    // 0 from the next read and is cut back to 100.
    if (Done == Text.size()) {
      Text.resize(Text.size() + 4096);  // a file that grew, or one whose size is not known
    }
    const ssize_t N = read(Fd, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N <= 0) {
      break;
    }
    Done += static_cast<std::size_t>(N);
  }
  close(Fd);
  Text.resize(Done);
  return Text;
}

// Readers take no lock: ModifyFile renames a finished file into place, so an open descriptor sees
// either the old content or the new. A missing file gives no lines, and lookups in it simply fail.
TIniText Load(const std::string& Path) {
  bool Exists = false;
  TIniText Ini;
  Ini.Parse(ReadWhole(Path, Exists));
  return Ini;
}

// Translates errno for the write path; ENOENT means a missing folder there, as a missing file is
// either created or handled before.
DWORD ErrnoToError(int E) {
  switch (E) {
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case ENOSPC: return ERROR_DISK_FULL;
    default: return ERROR_WRITE_FAULT;
  }
}

// Returns false so that an error can be recorded inside a condition or a return expression.
bool Fail(DWORD Code) {
  SetLastError(Code);
  return false;
}

// Applies Change to the file under an exclusive lock on it. Change returns false when there is nothing to do.
// The lock is taken on the file itself; since each write replaces the file, a writer that got the lock on a file
// that has been replaced meanwhile takes it again on the new one.
bool ModifyFile(const std::string& Path, bool CreateMissing, const std::function<bool(TIniText&)>& Change) {
  // The mutex orders the threads of this process and the file lock orders processes. Change runs
  // with both held, so it must not call ModifyFile again.
  std::lock_guard Guard(RegStoreMutex());
  int Fd = -1;
  for (;;) {
    Fd = open(Path.c_str(), O_RDWR | O_CLOEXEC | (CreateMissing ? O_CREAT : 0), 0644);
    if (Fd < 0) {
      // Without CreateMissing the caller only wants to delete something, so a missing file counts
      // as success.
      return errno == ENOENT && !CreateMissing ? true : Fail(ErrnoToError(errno));
    }
    while (flock(Fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat Locked {};
    struct stat Current {};
    // Compares the file that was locked with the one the path names now. Inode numbers are unique
    // only within a device, so both values are needed.
    if (fstat(Fd, &Locked) == 0 && stat(Path.c_str(), &Current) == 0 && Locked.st_ino == Current.st_ino &&
        Locked.st_dev == Current.st_dev) {
      break;
    }
    close(Fd);  // replaced by another writer meanwhile: lock the new file
  }
  struct stat St {};
  fstat(Fd, &St);
  std::string Text(static_cast<std::size_t>(St.st_size), '\0');
  const ssize_t Got = pread(Fd, Text.data(), Text.size(), 0);
  Text.resize(Got > 0 ? static_cast<std::size_t>(Got) : 0);
  TIniText Ini;
  Ini.Parse(Text);
  bool Ok = true;
  // When Change returns false nothing is written, and the call still succeeds.
  if (Change(Ini)) {
    const std::size_t Slash = Path.find_last_of('/');
    // "a.ini" gives ".", "/a.ini" gives "/" and "/x/a.ini" gives "/x". The temporary file goes
    // into the same folder because rename cannot move a file between file systems.
    const std::string Dir = Slash == std::string::npos ? "." : (Slash == 0 ? "/" : Path.substr(0, Slash));
    // Made new with a unique name, so that nothing already in the folder is written through.
    std::string Temp = Dir + "/." + Path.substr(Slash + 1) + ".tmp-XXXXXX";
    const std::string Out = Ini.Format();
    // mkostemp writes the chosen name over the X characters in Temp, which the later rename and
    // unlink rely on.
    const int T = mkostemp(Temp.data(), O_CLOEXEC);
    if (T >= 0) {
      // mkostemp creates the file for its owner only, so the old file's permission bits are copied
      // before it takes that file's place.
      fchmod(T, St.st_mode & 07777);
    }
    if (T < 0) {
      Ok = Fail(ErrnoToError(errno));
    } else {
      std::size_t Done = 0;
      // write may take only part of the data; Done moves on by what was taken and the loop
      // continues from there.
      while (Ok && Done < Out.size()) {
        const ssize_t N = write(T, Out.data() + Done, Out.size() - Done);
        if (N < 0 && errno == EINTR) {
          continue;
        }
        Ok = N > 0 || Fail(ErrnoToError(errno));
        Done += N > 0 ? static_cast<std::size_t>(N) : 0;
      }
      // The data must be on disk before the rename, or a crash could leave the path naming an
      // incomplete file.
      Ok = Ok && (fsync(T) == 0 || Fail(ErrnoToError(errno)));
      // close stands first in the condition so that the descriptor is released even when an
      // earlier step has failed.
      Ok = (close(T) == 0 || Fail(ErrnoToError(errno))) && Ok;
      Ok = Ok && (rename(Temp.c_str(), Path.c_str()) == 0 || Fail(ErrnoToError(errno)));
      if (!Ok) {
        // After a failure the original file is still in place, and only the temporary one has to
        // go.
        unlink(Temp.c_str());
      } else if (const int D = open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); D >= 0) {
        // Syncing the folder makes the rename itself last through a crash; its result does not
        // affect the outcome, as the new file is already in place.
        fsync(D);
        close(D);
      }
    }
  }
  // Gives up the lock. After a write it was held on the replaced file, so a waiting writer now
  // gets it, sees the difference and opens the path again.
  close(Fd);
  return Ok;
}

bool HasLineBreak(const char* S) { return S && std::strpbrk(S, "\r\n") != nullptr; }

// Refuses text that would read back differently: a line break would start another line, ']' would
// end the section name early, and '=' would move part of the key into the value. Null arguments
// pass, since they ask for deletions.
bool ValidNames(LPCSTR Section, LPCSTR Key, LPCSTR Value) {
  if (HasLineBreak(Section) || HasLineBreak(Key) || HasLineBreak(Value) || (Section && std::strchr(Section, ']')) ||
      (Key && std::strchr(Key, '='))) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  return true;
}

// Copies a list of names as NUL-ended strings followed by one more NUL, cut to the buffer as the platform does.
DWORD CopyList(const std::vector<std::string>& Names, LPSTR Buffer, DWORD Size) {
  if (!Buffer || Size == 0) {
    return 0;
  }
  std::string All;
  for (const std::string& N : Names) {
    All += N;
    All += '\0';
  }
  // "a" and "bc" make 5 bytes with their NULs and need a buffer of 6; the result is 5, without the
  // closing NUL. An empty list writes a single NUL and gives 0.
  if (All.size() + 1 <= Size) {
    std::memcpy(Buffer, All.data(), All.size());
    Buffer[All.size()] = '\0';
    return static_cast<DWORD>(All.empty() ? 0 : All.size());
  }
  if (Size < 2) {
    Buffer[0] = '\0';
    return 0;
  }
  // With the same two names and a Size of 5, the three bytes "a", NUL, "b" are copied, two NULs
  // follow and the result is 3. The list stays properly ended although its last name is cut.
  std::memcpy(Buffer, All.data(), Size - 2);
  Buffer[Size - 2] = '\0';
  Buffer[Size - 1] = '\0';
  return Size - 2;
}

// The result leaves out the NUL: "hello" into a buffer of 4 gives "hel" and 3, so Size - 1 tells
// the caller that the text may have been cut.
DWORD CopyString(const std::string& S, LPSTR Buffer, DWORD Size) {
  if (!Buffer || Size == 0) {
    return 0;
  }
  const std::size_t N = std::min<std::size_t>(S.size(), Size - 1);
  std::memcpy(Buffer, S.data(), N);
  Buffer[N] = '\0';
  return static_cast<DWORD>(N);
}

// Gives the entries as whole trimmed lines, quotes included, without comments and blank lines. A
// missing section and an empty one both give an empty list.
std::vector<std::string> SectionLines(const std::string& FileName, const std::string& Section) {
  const TIniText Ini = Load(ProfileFileName(FileName));
  std::vector<std::string> Out;
  const int Header = Ini.FindSection(Section);
  if (Header >= 0) {
    const int End = Ini.SectionEnd(Header);
    Out.reserve(static_cast<std::size_t>(End - Header));
    for (int I = Header + 1; I < End; ++I) {
      const std::string& L = Ini.Lines[static_cast<std::size_t>(I)];
      if (TIniText::Kind(L) == TIniText::lkEntry) {
        Out.emplace_back(TrimBlanks(L));
      }
    }
  }
  return Out;
}

}  // namespace

// A name without a slash belongs to the registry's folder, not to the current one.
std::string ProfileFileName(const std::string& FileName) {
  if (FileName.find('/') != std::string::npos) {
    return FileName;
  }
  return RegistryDirectory() + "/" + FileName;
}

// Value is left as it was when the section or key is missing; an entry with an empty value counts
// as found.
bool ProfileReadValue(const std::string& FileName, const std::string& Section, const std::string& Key,
                      std::string& Value) {
  const TIniText Ini = Load(ProfileFileName(FileName));
  const int Header = Ini.FindSection(Section);
  const int Line = Header >= 0 ? Ini.FindKey(Header, Key) : -1;
  if (Line < 0) {
    return false;
  }
  Value = TIniText::EntryValue(Ini.Lines[static_cast<std::size_t>(Line)]);
  return true;
}

std::vector<std::string> ProfileSectionNames(const std::string& FileName) {
  const TIniText Ini = Load(ProfileFileName(FileName));
  std::vector<std::string> Out;
  for (const std::string& L : Ini.Lines) {
    if (TIniText::Kind(L) != TIniText::lkSection) {
      continue;
    }
    const std::string Name(TIniText::SectionName(L));
    // A section that appears twice is listed once, in the spelling and at the place of its first
    // header.
    if (std::none_of(Out.begin(), Out.end(), [&](const std::string& S) { return SameName(S, Name); })) {
      Out.push_back(Name);
    }
  }
  return Out;
}

std::vector<std::string> ProfileKeyNames(const std::string& FileName, const std::string& Section) {
  std::vector<std::string> Out;
  for (const std::string& L : SectionLines(FileName, Section)) {
    const std::string Key(TIniText::KeyName(L));
    if (std::none_of(Out.begin(), Out.end(), [&](const std::string& S) { return SameName(S, Key); })) {
      Out.push_back(Key);
    }
  }
  return Out;
}

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                              DWORD nSize, LPCSTR lpFileName) {
  const std::string File = lpFileName ? lpFileName : "";
  // A missing section name asks for the list of sections, and a missing key name for the keys of
  // the section; both give NUL-separated lists, not a value.
  if (!lpAppName) {
    return CopyList(ProfileSectionNames(File), lpReturnedString, nSize);
  }
  if (!lpKeyName) {
    return CopyList(ProfileKeyNames(File, lpAppName), lpReturnedString, nSize);
  }
  std::string Value;
  // The default is used only when the entry is missing, so "Key=" gives an empty string. Trailing
  // spaces of the default are dropped.
  if (File.empty() || !ProfileReadValue(File, lpAppName, lpKeyName, Value)) {
    Value = lpDefault ? lpDefault : "";
    while (!Value.empty() && Value.back() == ' ') {
      Value.pop_back();
    }
  }
  return CopyString(Value, lpReturnedString, nSize);
}

// nDefault stands for a missing entry only. A value that starts with no digit gives 0, and "12abc"
// gives 12 because reading stops at the first other character.
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, int nDefault, LPCSTR lpFileName) {
  std::string Value;
  if (!lpAppName || !lpKeyName || !lpFileName || !ProfileReadValue(lpFileName, lpAppName, lpKeyName, Value)) {
    return static_cast<UINT>(nDefault);
  }
  std::size_t I = 0;
  const bool Negative = !Value.empty() && Value[0] == '-';
  I = (Negative || (!Value.empty() && Value[0] == '+')) ? 1 : 0;
  UInt64 N = 0;
  for (; I < Value.size() && Value[I] >= '0' && Value[I] <= '9'; ++I) {
    // Capping at each step keeps N * 10 far inside 64 bits however many digits follow.
    N = std::min<UInt64>(N * 10 + static_cast<UInt64>(Value[I] - '0'), 0xFFFFFFFFull);
  }
  // The negation is done in 64 bits and then cut to the unsigned result, so "-5" gives 4294967291,
  // which a caller can cast back to -5.
  return Negative ? static_cast<UINT>(-static_cast<Int64>(N)) : static_cast<UINT>(N);
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpFileName || !*lpFileName) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (!lpAppName) {
    return lpKeyName || lpString ? Fail(ERROR_INVALID_PARAMETER) : TRUE;  // a flush: nothing is cached
  }
  if (!ValidNames(lpAppName, lpKeyName, lpString)) {
    return FALSE;
  }
  const std::string Section(TrimBlanks(lpAppName));
  // A deletion must not create the file, so this also decides CreateMissing.
  const bool Deleting = !lpKeyName || !lpString;
  // The result of this function tells ModifyFile whether the file has to be rewritten; each branch
  // that finds nothing to change returns false.
  return ModifyFile(ProfileFileName(lpFileName), !Deleting, [&](TIniText& Ini) {
    int Header = Ini.FindSection(Section);
    if (!lpKeyName) {
      if (Header < 0) {
        return false;
      }
      Ini.EraseSection(Header);
      return true;
    }
    const int Line = Header >= 0 ? Ini.FindKey(Header, lpKeyName) : -1;
    if (!lpString) {
      if (Line < 0) {
        return false;
      }
      Ini.Lines.erase(Ini.Lines.begin() + Line);
      return true;
    }
    if (Line >= 0) {
      // The key keeps the spelling it has in the file.
      std::string& L = Ini.Lines[static_cast<std::size_t>(Line)];
      // The line is rebuilt without blanks around '=', so "Key = 1" set to "1" becomes "Key=1".
      // Setting the same value again then finds an equal line and writes nothing.
      const std::string NewLine = std::string(TIniText::KeyName(L)) + "=" + lpString;
      if (NewLine == L) {
        return false;
      }
      L = NewLine;
      return true;
    }
    if (Header < 0) {
      Header = Ini.AddSection(Section);
    }
    // The insert point is worked out after AddSection, so for a new section it is the line right
    // after its header.
    Ini.Lines.insert(Ini.Lines.begin() + Ini.InsertPoint(Header), std::string(TrimBlanks(lpKeyName)) + "=" + lpString);
    return true;
  }) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  if (!lpAppName || !lpFileName) {
    return CopyList({}, lpReturnedString, nSize);
  }
  return CopyList(SectionLines(lpFileName, lpAppName), lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNames(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
  return CopyList(lpFileName ? ProfileSectionNames(lpFileName) : std::vector<std::string>(), lpszReturnBuffer,
                  nSize);
}

BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpAppName || !lpFileName || !*lpFileName) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (!lpString) {
    // A null text removes the section together with its header, while an empty one keeps the
    // header and removes what is under it.
    return WritePrivateProfileString(lpAppName, nullptr, nullptr, lpFileName);
  }
  if (!ValidNames(lpAppName, nullptr, nullptr)) {
    return FALSE;
  }
  std::vector<std::string> NewLines;
  // The text is a run of NUL-ended strings closed by an empty one: "a=1", NUL, "b=2", NUL, NUL
  // gives two lines. Each step jumps over one string and its NUL.
  for (const char* P = lpString; *P; P += std::strlen(P) + 1) {
    if (HasLineBreak(P)) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    NewLines.emplace_back(P);
  }
  const std::string Section(TrimBlanks(lpAppName));
  return ModifyFile(ProfileFileName(lpFileName), true, [&](TIniText& Ini) {
    int Header = Ini.FindSection(Section);
    if (Header < 0) {
      Header = Ini.AddSection(Section);
    }
    // Blank lines that separate the section from the next one stay.
    const int End = Ini.InsertPoint(Header);
    // The old lines go first, comments among them, and the new ones take their place. For a
    // section just added the range is empty, because InsertPoint does not go below Header + 1.
    Ini.Lines.erase(Ini.Lines.begin() + Header + 1, Ini.Lines.begin() + End);
    Ini.Lines.insert(Ini.Lines.begin() + Header + 1, NewLines.begin(), NewLines.end());
    return true;
  }) ? TRUE : FALSE;
}
