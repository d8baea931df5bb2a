// The editor component's toolbox: string helpers, substring scanners, URL tests, paths and the hex codec.
#include "editor/Easyutils.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/Files.h"

#include <algorithm>
#include <utility>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>

namespace {
// A set of independent helpers without shared state, for strings, paths, hex text and UTF-8 cell
// arithmetic. The search functions take and return 1-based positions with 0 for no match, while
// the UTF-8 functions work with 0-based byte offsets. The cell functions all measure characters
// through CharAt and skip ASCII runs by the word, so they agree on the width of a character.
// Letter case is folded for ASCII only.
constexpr char PathSeparator = PathDelim;

// Bytes from 128 up stay as they are, so the result does not depend on a code page or locale.
char FoldAscii(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; }

bool IsQuote(char C) { return C == '"' || C == '\''; }

// Only S is folded, so Prefix must be given in upper case.
bool StartsWithNoCase(std::string_view S, std::string_view Prefix) {
  if (S.size() < Prefix.size()) {
    return false;
  }
  for (std::size_t I = 0; I < Prefix.size(); ++I) {
    if (FoldAscii(S[I]) != Prefix[I]) {
      return false;
    }
  }
  return true;
}
}  // namespace

void SwapInteger(int& A, int& B) {
  const int T = A;
  A = B;
  B = T;
}

void SwapMaxInt(int& A, int& B) {
  if (B < A) {
    SwapInteger(A, B);
  }
}

void SwapRect(TRect& R) {
  std::swap(R.Left, R.Right);
  std::swap(R.Top, R.Bottom);
}

bool IsNullRect(const TRect& R) { return R.Left == 0 && R.Top == 0 && R.Right == 0 && R.Bottom == 0; }

void FillWord(Word Value, void* Buffer, int Count) {
  auto* P = static_cast<unsigned char*>(Buffer);
  for (int I = 0; I < Count; ++I) {
    // Count is in words, not bytes; copying bytewise lets Buffer start at an odd address.
    std::memcpy(P + 2 * I, &Value, 2);
  }
}

// Finds the first match that begins at Start or later; a Start below 1 means the beginning. For
// "ab" in "xabab" with Start 3, From is 2 and Last is 3, the scan hits offset 3 and the result is
// 4.
int FindPos(std::string_view Pattern, std::string_view Text, int Start) {
  const int PLen = static_cast<int>(Pattern.size());
  const int TLen = static_cast<int>(Text.size());
  if (PLen == 0 || TLen == 0 || TLen < PLen) {
    return 0;
  }
  int From = Start < 1 ? 0 : Start - 1;  // 0-based first candidate
  const int Last = TLen - PLen;          // 0-based last candidate
  const char First = Pattern[0];
  const char* Base = Text.data();
  while (From <= Last) {
    // The scan ends at Last, so the comparison below stays inside Text even for a hit on the last
    // candidate.
    const void* Hit = std::memchr(Base + From, First, static_cast<std::size_t>(Last - From + 1));
    if (!Hit) {
      return 0;
    }
    const int At = static_cast<int>(static_cast<const char*>(Hit) - Base);
    if (std::memcmp(Base + At + 1, Pattern.data() + 1, static_cast<std::size_t>(PLen - 1)) == 0) {
      return At + 1;
    }
    From = At + 1;
  }
  return 0;
}

// Finds the last match that begins at Start or earlier. For "ab" in "xabab", Start 5 is lowered to
// offset 3 and gives 4, while Start 3 walks back from offset 2 and gives 2.
int FindBackPos(std::string_view Pattern, std::string_view Text, int Start) {
  const int PLen = static_cast<int>(Pattern.size());
  const int TLen = static_cast<int>(Text.size());
  if (PLen == 0 || TLen == 0 || TLen < PLen || Start < 1) {
    return 0;
  }
  // A match must end within the text, so candidates begin at most at TLen - PLen (0-based).
  int At = Min(Start, TLen) - 1;
  if (At > TLen - PLen) {
    At = TLen - PLen;
  }
  const char First = Pattern[0];
  for (; At >= 0; --At) {
    if (Text[static_cast<std::size_t>(At)] == First &&
        std::memcmp(Text.data() + At + 1, Pattern.data() + 1, static_cast<std::size_t>(PLen - 1)) == 0) {
      return At + 1;
    }
  }
  return 0;
}

namespace {
// The sign gives the order: the first differing bytes decide, compared as unsigned, and with equal
// beginnings the shorter text comes first. A null P counts as empty text whatever N says.
int CompareEx(std::string_view S, const char* P, int N, bool Fold) {
  if (!P) {
    N = 0;
  }
  const int SLen = static_cast<int>(S.size());
  const int Common = Min(SLen, N);
  for (int I = 0; I < Common; ++I) {
    char A = S[static_cast<std::size_t>(I)];
    char B = P[I];
    if (Fold) {
      A = FoldAscii(A);
      B = FoldAscii(B);
    }
    if (A != B) {
      return static_cast<unsigned char>(A) - static_cast<unsigned char>(B);
    }
  }
  return SLen - N;
}
}  // namespace

int CompareTextEx(std::string_view S, const char* P, int N) { return CompareEx(S, P, N, true); }
int CompareStrEx(std::string_view S, const char* P, int N) { return CompareEx(S, P, N, false); }

std::string ExludeCharSet(std::string_view S, const TEasyCharSet& Set) {
  std::string Result;
  Result.reserve(S.size());
  for (char C : S) {
    if (!InCharSet(C, Set)) {
      Result += C;
    }
  }
  return Result;
}

std::string TrimRightEx(std::string_view S) {
  std::size_t Len = S.size();
  while (Len > 0) {
    const unsigned char C = static_cast<unsigned char>(S[Len - 1]);
    // Bytes up to 32 are trimmed as blanks, except 1, which ends the trimming like a visible
    // character.
    if (C > 32 || C == 1) {
      break;
    }
    --Len;
  }
  return std::string(S.substr(0, Len));
}

std::string TrimWord(std::string_view S) {
  auto Skip = [](char C) {
    return static_cast<unsigned char>(C) < 33 || C == '\'' || InCharSet(C, WordDelimSet);
  };
  std::size_t B = 0;
  std::size_t E = S.size();
  while (B < E && Skip(S[B])) {
    ++B;
  }
  while (E > B && Skip(S[E - 1])) {
    --E;
  }
  return std::string(S.substr(B, E - B));
}

std::string RemoveLastLineEnd(std::string_view S) {
  // Two rounds remove at most two characters: "a\r\n" becomes "a", and "a\r\n\r\n" keeps its first
  // pair.
  for (int Round = 0; Round < 2; ++Round) {
    if (!S.empty() && (S.back() == '\r' || S.back() == '\n')) {
      S.remove_suffix(1);
    }
  }
  return std::string(S);
}

void AddTrailSpaces(std::string& S, int N) {
  if (static_cast<int>(S.size()) < N) {
    S.append(static_cast<std::size_t>(N) - S.size(), ' ');
  }
}

// The result is 1-based and only spaces are skipped, so a tab counts as a valid character. Text of
// three spaces gives 4, one past its end, and empty text gives 1.
int GetFirstValidChar(std::string_view S) {
  std::size_t I = 0;
  while (I < S.size() && S[I] == ' ') {
    ++I;
  }
  return static_cast<int>(I) + 1;
}

std::string RemoveQuotes(std::string_view S) {
  if (!S.empty() && IsQuote(S.front()) && IsQuote(S.back())) {
    // A single quote character is both the first and the last one.
    return S.size() < 2 ? std::string() : std::string(S.substr(1, S.size() - 2));
  }
  return std::string(S);
}

std::string AddQuotes(std::string_view S) {
  // A quote at either end is enough to leave the text unchanged.
  if (!S.empty() && (IsQuote(S.front()) || IsQuote(S.back()))) {
    return std::string(S);
  }
  return "\"" + std::string(S) + "\"";
}

std::string GetTempDir() {
  char Buffer[MAX_PATH + 1] = {};
  const DWORD Length = GetTempPath(sizeof(Buffer), Buffer);
  // When the buffer is too small the call returns the size it needs, not a length written, so the
  // result is then an empty string.
  std::string Dir(Buffer, Length < sizeof(Buffer) ? Length : 0);
  // A root keeps its separator; any other folder loses it.
  while (Dir.size() > 1 && Dir.back() == PathSeparator) {
    Dir.pop_back();
  }
  return Dir;
}

std::string AddSlash(std::string_view Path) {
  std::string Result(Path);
  if (!Result.empty() && Result.back() != PathSeparator) {
    Result += PathSeparator;
  }
  return Result;
}

std::string ChangeSlashes(std::string_view Path) {
  std::string Result(Path);
  for (char& C : Result) {
    if (C == '/') {
      C = '\\';
    }
  }
  return Result;
}

// Creates missing parents first by calling itself on the part before the last separator. With "/"
// as separator and nothing there yet, "/a/b" makes "/a" and then "/a/b". The recursion ends at an
// existing folder or when no parent is left to cut off. Failure is not reported, so a caller that
// needs the folder must check for it.
void CreateDirs(const std::string& Path) {
  std::string Dir = Path;
  if (Dir.size() > 1 && Dir.back() == PathSeparator) {
    Dir.pop_back();
  }
  if (Dir.size() <= 1 || DirectoryExists(Dir)) {
    return;
  }
  const std::size_t Cut = Dir.rfind(PathSeparator);
  if (Cut != std::string::npos && Cut > 0) {
    const std::string Parent = Dir.substr(0, Cut);
    if (Parent != Dir) {
      CreateDirs(Parent);
    }
  }
  ::mkdir(Dir.c_str(), 0777);
}

bool IsWWWString(std::string_view S) {
  for (const char* Prefix : {"WWW.", "HTTP://", "HTTPS://", "GOPHER://", "FTP://", "FILE://"}) {
    if (StartsWithNoCase(S, Prefix)) {
      return true;
    }
  }
  return false;
}

bool IsEmlString(std::string_view S) {
  if (StartsWithNoCase(S, "MAILTO:")) {
    return true;
  }
  const std::size_t At = S.find('@');
  if (At == std::string_view::npos || S.find('@', At + 1) != std::string_view::npos || At + 1 >= S.size()) {
    return false;
  }
  const char Next = S[At + 1];
  if (!InCharSet(Next, ValueSet)) {
    return false;
  }
  return S.find('.', At + 1) != std::string_view::npos;
}

bool IsHyperString(std::string_view S) { return IsEmlString(S) || IsWWWString(S); }

std::string StringToHex(std::string_view Bytes) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string Result;
  Result.resize(Bytes.size() * 2);
  for (std::size_t I = 0; I < Bytes.size(); ++I) {
    const unsigned char B = static_cast<unsigned char>(Bytes[I]);
    Result[2 * I] = Digits[B >> 4];
    Result[2 * I + 1] = Digits[B & 15];
  }
  return Result;
}

// Each pair of digits makes a byte, and an odd last digit is dropped. "4a" gives 4 * 16 + 10 = 74,
// the letter J. The digits are not checked, so the caller must pass hex text.
std::string HexToString(std::string_view Text) {
  auto Digit = [](char C) -> int {
    if (C >= '0' && C <= '9') {
      return C - '0';
    }
    if (C >= 'a' && C <= 'f') {
      return C - 'a' + 10;
    }
    // Upper-case letters land here: "A" is 65, which gives 10.
    return static_cast<unsigned char>(C) - 55;
  };
  std::string Result;
  Result.resize(Text.size() / 2);
  for (std::size_t I = 0; I < Result.size(); ++I) {
    Result[I] = static_cast<char>((Digit(Text[2 * I]) << 4) + Digit(Text[2 * I + 1]));
  }
  return Result;
}

// ---- UTF-8 display cells ----

namespace {

// The bytes and cells of the character at I (I inside S). A combining mark takes no cell of its own: it is
// drawn on the cell of the character before it; only at the text's start, with no character before it, it
// takes one.
inline int CharAt(std::string_view S, std::size_t I, int& Cells) {
  const auto B = static_cast<unsigned char>(S[I]);
  if (B < 0x80) {
    Cells = 1;
    return 1;
  }
  // A well-formed two-byte sequence (U+0080..U+07FF) is never wide; below U+0300 none is a mark.
  if (B >= 0xC2 && B <= 0xCB && I + 1 < S.size() && (static_cast<unsigned char>(S[I + 1]) & 0xC0) == 0x80) {
    Cells = 1;
    return 2;
  }
  std::size_t Len = 1;
  const char32_t C = Utf8CodePointAt(S, I, Len);
  // The zero-width test comes first and is skipped at offset 0, where a mark has no character
  // before it to be drawn on.
  Cells = I > 0 && IsZeroWidthCodePoint(C) ? 0 : IsWideCodePoint(C) ? 2 : 1;
  return static_cast<int>(Len);
}

// The end of the marks that follow byte I (I itself when none does): they belong to the character before I.
inline int SkipMarks(std::string_view S, int I) {
  const int Size = static_cast<int>(S.size());
  // 0xCC is the lead byte of U+0300, where the combining marks begin, so a lower byte ends the run
  // without decoding.
  while (I > 0 && I < Size && static_cast<unsigned char>(S[static_cast<std::size_t>(I)]) >= 0xCC) {
    int W = 1;
    const int Len = CharAt(S, static_cast<std::size_t>(I), W);
    if (W != 0) {
      break;
    }
    I += Len;
  }
  return I;
}

// Whether the eight bytes at P are all ASCII: one cell each. Long lines are mostly such runs, so the scans
// below step over them eight at a time.
inline bool AsciiWord(const char* P) {
  std::uint64_t W = 0;
  // Copying avoids an unaligned read, as P can be at any offset in the line.
  std::memcpy(&W, P, sizeof W);
  // The mask picks the top bit of each byte, which is clear in ASCII; byte order does not matter.
  return (W & 0x8080808080808080ull) == 0;
}

}  // namespace

int Utf8Cells(std::string_view S, int From, int To) {
  int Reached = 0;
  return Utf8CellsTo(S, From, To, Reached);
}

// Counts the cells of the characters from From up to To. A character that begins before To counts
// whole, and Reached is then its end, which may lie past To. Positions past the end of the text
// count one cell each: for "ab" from 0 to 5 the result is 2 + 3 = 5 and Reached is 2.
int Utf8CellsTo(std::string_view S, int From, int To, int& Reached) {
  const int Size = static_cast<int>(S.size());
  int Cells = 0;
  int I = std::max(From, 0);
  const int End = std::min(To, Size);
  while (I < End) {
    if (I + 8 <= End && AsciiWord(S.data() + I)) {
      I += 8;
      Cells += 8;
      continue;
    }
    int W = 1;
    I += CharAt(S, static_cast<std::size_t>(I), W);
    Cells += W;
  }
  if (To > Size) {
    // When From itself is past the end, only the positions from there on count.
    Cells += To - std::max(Size, From);
  }
  Reached = std::min(I, Size);
  return Cells;
}

// Returns the offset that lies Cells cells after From. With "a" followed by a three-byte wide
// character, 2 cells end inside the wide one: the result is 1, or 4 with RoundUp. Cells left over
// past the end add one position each.
int Utf8ByteAtCell(std::string_view S, int From, int Cells, bool RoundUp) {
  const int Size = static_cast<int>(S.size());
  int I = std::max(From, 0);
  if (Cells <= 0 || I >= Size) {
    return I + std::max(Cells, 0);
  }
  while (Cells > 0 && I < Size) {
    // At least eight cells must remain, or the step would run past the target.
    if (Cells >= 8 && I + 8 <= Size && AsciiWord(S.data() + I)) {
      I += 8;
      Cells -= 8;
      continue;
    }
    int W = 1;
    const int Len = CharAt(S, static_cast<std::size_t>(I), W);
    if (W > Cells) {
      return RoundUp ? SkipMarks(S, I + Len) : I;
    }
    Cells -= W;
    I += Len;
  }
  // The marks on the last character counted go with it.
  return SkipMarks(S, I) + std::max(Cells, 0);
}

// Returns the character that covers Cell, counted from 0 at From, and sets Start to its first
// cell. With "a" and a three-byte wide character, cells 1 and 2 both give offset 1 and Start 1.
// Past the end it returns the text's size, with Start holding all the cells counted.
int Utf8CharAtCell(std::string_view S, int From, int Cell, int& Start) {
  const int Size = static_cast<int>(S.size());
  int I = std::clamp(From, 0, Size);
  Start = 0;
  while (I < Size) {
    if (Cell - Start >= 8 && I + 8 <= Size && AsciiWord(S.data() + I)) {
      I += 8;
      Start += 8;
      continue;
    }
    int W = 1;
    const int Len = CharAt(S, static_cast<std::size_t>(I), W);
    // A mark of width 0 cannot satisfy this while Start is at most Cell, so the walk passes over
    // it to the next character that takes a cell.
    if (Start + W > Cell) {
      return I;
    }
    Start += W;
    I += Len;
  }
  return Size;
}

// Moves an offset inside a character back to its first byte; offsets at or beyond either end come
// back unchanged. For a three-byte character at offsets 1 to 3, offset 3 steps back to 1, and 1 +
// 3 reaches past 3, so the result is 1.
int Utf8CharStart(std::string_view S, int I) {
  if (I <= 0 || I >= static_cast<int>(S.size())) {
    return I;
  }
  // A continuation byte belongs to the sequence before it when that sequence reaches over it.
  int Start = I;
  // Three steps are enough, as a UTF-8 sequence has at most four bytes.
  for (int K = 0; K < 3 && Start > 0 && (static_cast<unsigned char>(S[static_cast<std::size_t>(Start)]) & 0xC0) == 0x80;
       ++K) {
    --Start;
  }
  if (Start < I) {
    const std::size_t Len = Utf8SequenceLength(S, static_cast<std::size_t>(Start));
    // A continuation byte that no valid sequence covers stands as a character of its own, so its
    // offset is kept.
    if (Len > 0 && Start + static_cast<int>(Len) > I) {
      return Start;
    }
  }
  return I;
}
