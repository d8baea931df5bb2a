// The record of the preview copies this program wrote, and their removal after a killed run.
#include "mainwindow/Previewcopies.h"

#include "platform/win/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace PreviewCopies {

namespace {

// Keeps a text record of the preview copies written, so that a later start can delete what a
// killed process left. Recorded, Forgotten and RemoveLeftCopies each load the whole record through
// Load and Parse, change the list in memory and write it back through Format and Store. A copy is
// deleted only while its time and size still equal those noted when it was recorded, so Recorded
// has to be called after the copy is completely written. WithBase, FileAddress and FolderOf work
// on strings alone and do not touch the record.
constexpr const char CopyPrefix[] = "~zub_";

// Takes digits only, so a sign or a letter fails the whole word. The test before each step
// prevents overflow: at 922337203685477580 a further 7 still fits (LLONG_MAX ends in 5807), while
// an 8 is refused.
bool ReadNumber(std::istringstream& In, long long& Value) {
  std::string Word;
  if (!(In >> Word) || Word.empty()) {
    return false;
  }
  Value = 0;
  for (const char C : Word) {
    if (C < '0' || C > '9' || Value > (LLONG_MAX - (C - '0')) / 10) {
      return false;
    }
    Value = Value * 10 + (C - '0');
  }
  return true;
}

// lstat looks at the name itself, so a symbolic link fails the regular-file test instead of being
// followed to its target. The time is joined into nanoseconds: 5 s and 20 ns give 5000000020.
bool Stat(const std::string& Path, std::int64_t& Time, std::int64_t& Size) {
  struct stat St {};
  if (::lstat(Path.c_str(), &St) != 0 || !S_ISREG(St.st_mode)) {
    return false;
  }
  Time = static_cast<std::int64_t>(St.st_mtim.tv_sec) * 1000000000LL + St.st_mtim.tv_nsec;
  Size = static_cast<std::int64_t>(St.st_size);
  return true;
}

bool Running(long long Process) {
  if (Process <= 1 || Process == static_cast<long long>(::getpid())) {
    return false;  // this process has just started: an entry of its number is a killed run's
  }
  // Signal 0 delivers nothing and only asks whether the process exists; EPERM means that it does
  // but belongs to another user. Numbers below 1 must not get here, since kill takes them as
  // process groups.
  return ::kill(static_cast<pid_t>(Process), 0) == 0 || errno == EPERM;
}

// A record file that does not exist gives an empty text and so an empty list, which callers treat
// as nothing recorded.
std::vector<TEntry> Load() {
  std::ifstream In(RecordFile(), std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Parse(Text.str());
}

// Replaces the record's file as a whole, so that a reader never sees half of it.
void Store(const std::vector<TEntry>& Entries) {
  const std::string File = RecordFile();
  std::error_code Error;
  if (Entries.empty()) {
    (void)::unlink(File.c_str());
    return;
  }
  // The process number keeps two running programs from writing the same temporary file. It lies
  // beside the record because rename replaces a file in one step only within one file system.
  const std::string Next = File + "." + std::to_string(::getpid());
  std::filesystem::create_directories(std::filesystem::path(File).parent_path(), Error);
  {
    std::ofstream Out(Next, std::ios::binary | std::ios::trunc);
    Out << Format(Entries);
    // Flushing here brings out a write error, such as a full disk, before the rename could put a
    // cut-off file in the record's place.
    if (!Out.flush()) {
      Out.close();
      (void)::unlink(Next.c_str());
      return;  // the record stays as it was: at worst a copy is left behind, never one removed wrongly
    }
  }
  if (std::rename(Next.c_str(), File.c_str()) != 0) {
    (void)::unlink(Next.c_str());
  }
}

}  // namespace

bool IsCopyName(const std::string& Path) {
  const std::size_t Slash = Path.find_last_of('/');
  const std::string Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
  // The name has to be longer than the five characters of the prefix, so a bare "~zub_" does not
  // count. A folder with such a name does not count either, as only the part after the last slash
  // is compared.
  return Name.size() > sizeof(CopyPrefix) - 1 && Name.compare(0, sizeof(CopyPrefix) - 1, CopyPrefix) == 0;
}

std::vector<TEntry> Parse(const std::string& Text) {
  std::vector<TEntry> Entries;
  std::istringstream Lines(Text);
  std::string Line;
  while (std::getline(Lines, Line)) {
    std::istringstream In(Line);
    TEntry E;
    long long Time = 0;
    long long Size = 0;
    if (!ReadNumber(In, E.Process) || !ReadNumber(In, Time) || !ReadNumber(In, Size)) {
      continue;
    }
    // Reading the third number stops in front of the blank, so exactly one is consumed here and
    // the rest of the line, inner blanks included, is the path. "12 5000 340 /tmp/~zub_a b.htm"
    // gives process 12, time 5000, size 340 and the path with its blank.
    if (In.get() != ' ') {
      continue;
    }
    std::getline(In, E.Path);
    // These paths are later handed to unlink, so each condition limits what can be deleted. The
    // explicit length 2 keeps the null byte in the search set; a path holding one would be cut
    // there by c_str() and name another file.
    if (E.Path.empty() || E.Path[0] != '/' || !IsCopyName(E.Path) ||
        E.Path.find_first_of(std::string("\r\0", 2)) != std::string::npos) {
      continue;
    }
    E.Time = Time;
    E.Size = Size;
    Entries.push_back(std::move(E));
  }
  return Entries;
}

std::string Format(const std::vector<TEntry>& Entries) {
  std::string Text;
  for (const TEntry& E : Entries) {
    // A line break would split the entry in two, and Parse could take the second half for an entry
    // of its own.
    if (E.Path.find_first_of("\r\n") != std::string::npos || E.Path.find('\0') != std::string::npos) {
      continue;
    }
    Text +=
        std::to_string(E.Process) + " " + std::to_string(E.Time) + " " + std::to_string(E.Size) + " " + E.Path + "\n";
  }
  return Text;
}

namespace {

char Lower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// Where an element of that name (lower case) starts at or after From: "<name" followed by a blank, '/' or '>'.
std::size_t FindElement(const std::string& Html, const std::string& Name, std::size_t From) {
  for (std::size_t At = Html.find('<', From); At != std::string::npos; At = Html.find('<', At + 1)) {
    std::size_t I = 0;
    while (I < Name.size() && At + 1 + I < Html.size() && Lower(Html[At + 1 + I]) == Name[I]) {
      ++I;
    }
    const std::size_t After = At + 1 + I;
    // The character after the name decides: searching for "head" stops matching at "header"
    // because an "e" follows.
    if (I == Name.size() && After < Html.size() &&
        (Html[After] == '>' || Html[After] == '/' || Html[After] == ' ' || Html[After] == '\t' || Html[After] == '\n' ||
         Html[After] == '\r' || Html[After] == '\f')) {
      return At;
    }
  }
  return std::string::npos;
}

std::string Escaped(const std::string& Text) {
  std::string Out;
  for (const char C : Text) {
    switch (C) {
      case '&': Out += "&amp;"; break;
      case '"': Out += "&quot;"; break;
      case '<': Out += "&lt;"; break;
      case '>': Out += "&gt;"; break;
      default: Out += C;
    }
  }
  return Out;
}

}  // namespace

std::string WithBase(const std::string& Html, const std::string& Base) {
  if (Base.empty() || FindElement(Html, "base", 0) != std::string::npos) {
    return Html;
  }
  const std::string Element = "<base href=\"" + Escaped(Base) + "\" />";
  std::size_t At = 0;
  if (const std::size_t Head = FindElement(Html, "head", 0); Head != std::string::npos) {
    // The element goes right behind the head tag's closing bracket: with a six-character html tag
    // and a plain head tag after it, Head is 6, Close is 11 and the insertion point is 12.
    const std::size_t Close = Html.find('>', Head);
    if (Close == std::string::npos) {
      return Html;  // a head that never closes: nothing sure to add to
    }
    At = Close + 1;
  } else {
    // Before everything but a byte-order mark, blanks and a document type (whose place decides the page's mode).
    if (Html.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      At = 3;
    }
    std::size_t P = Html.find_first_not_of(" \t\r\n\f", At);
    if (P != std::string::npos && Html.size() - P >= 9) {
      std::string Start = Html.substr(P, 9);
      for (char& C : Start) {
        C = Lower(C);
      }
      if (Start == "<!doctype") {
        const std::size_t Close = Html.find('>', P);
        At = Close == std::string::npos ? Html.size() : Close + 1;
      }
    }
  }
  return Html.substr(0, At) + Element + Html.substr(At);
}

std::string FileAddress(const std::string& Path) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string Out = "file://";
  for (const char C : Path) {
    // The unsigned byte keeps the shift below from giving a negative index for bytes above 127:
    // 0xC3 gives digits 12 and 3, written %C3.
    const auto B = static_cast<unsigned char>(C);
    if ((B >= 'a' && B <= 'z') || (B >= 'A' && B <= 'Z') || (B >= '0' && B <= '9') || B == '-' || B == '.' ||
        B == '_' || B == '~' || B == '/') {
      Out += C;
    } else {
      Out += '%';
      Out += Hex[B >> 4];
      Out += Hex[B & 15];
    }
  }
  return Out;
}

std::string FolderOf(const std::string& Path) {
  const std::size_t Slash = Path.find_last_of('/');
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash);
}

// No separator is added, so the folder string must already end with one.
std::string RecordFile() { return GetTempPathString() + "PreviewCopies"; }

void Recorded(const std::string& Path) {
  TEntry E;
  E.Process = ::getpid();
  E.Path = Path;
  if (!IsCopyName(Path) || Path.empty() || Path[0] != '/' || !Stat(Path, E.Time, E.Size)) {
    return;
  }
  std::vector<TEntry> Entries = Load();
  // Dropping the older entry of this path leaves one per copy, with the latest time and size.
  std::erase_if(Entries, [&](const TEntry& Old) { return Old.Path == Path; });
  Entries.push_back(E);
  Store(Entries);
}

void Forgotten(const std::string& Path) {
  std::vector<TEntry> Entries = Load();
  const std::size_t Before = Entries.size();
  std::erase_if(Entries, [&](const TEntry& Old) { return Old.Path == Path; });
  if (Entries.size() != Before) {
    Store(Entries);
  }
}

int RemoveLeftCopies() {
  std::vector<TEntry> Entries = Load();
  if (Entries.empty()) {
    return 0;
  }
  int Removed = 0;
  std::vector<TEntry> Kept;
  for (const TEntry& E : Entries) {
    // If the system has given the number to another program, the entry counts as running and
    // simply waits for a later start.
    if (Running(E.Process)) {
      Kept.push_back(E);
      continue;
    }
    std::int64_t Time = 0;
    std::int64_t Size = 0;
    // A copy changed since (or replaced by something else of that name) is no longer the program's to remove.
    if (Stat(E.Path, Time, Size) && Time == E.Time && Size == E.Size && ::unlink(E.Path.c_str()) == 0) {
      ++Removed;
    }
  }
  // Entries of ended processes go even when their file was changed or could not be deleted, so
  // they are not tried again.
  Store(Kept);
  return Removed;
}

}  // namespace PreviewCopies
