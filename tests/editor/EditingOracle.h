// An oracle for the editor's find and replace commands: generated texts and searches, a reference written over
// decoded characters (each line a std::u32string; patterns through PCRE2, translated from the editor's own
// pattern language), and a runner that drives a real editor through its commands and compares every result:
// the bytes after Replace All, the answers asked for, Find Again after it, and undo and redo back to the exact
// bytes. Shared by the suite's test and the fuzz target, so it uses no test framework: a case's result is the
// text of its first difference, empty when it agrees.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include "editor/Easyeditor.h"
#include "editor/Easysettings.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/DialogService.h"
#include "platform/win/VirtualKeys.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace EditingOracle {

using TLines = std::vector<std::u32string>;

enum class TScope { Whole, Stream, Block };
enum class TAnswer { Yes, No, All };

// One generated case.
struct TCase {
  std::uint32_t Seed = 0;
  bool Utf8 = true;
  bool Wrap = false;
  bool Pattern = false;
  bool CaseSensitive = true;
  bool Forward = true;
  bool Answered = false;  // asked match by match (the answers below), else quietly
  TScope Scope = TScope::Whole;
  TLines Lines;
  std::u32string Find;   // the text, or the pattern in the editor's language
  std::string Pcre;      // a pattern's translation (UTF-8)
  bool CanMatchEmpty = false;
  std::u32string With;
  std::vector<TAnswer> Answers;
  // The selection, in characters: a stream runs from (FromLine, FromChar) to (ToLine, ToChar); a block covers the
  // columns FromChar to ToChar (the character at ToChar excluded) of the lines FromLine to ToLine.
  int FromLine = 0, FromChar = 0, ToLine = 0, ToChar = 0;
  // A block ends before its right corner's character (the editor's reduced block selection), else with it.
  bool ReduceBlock = false;
};

// ---- characters ----

inline void AppendUtf8(std::string& S, char32_t C) {
  if (C < 0x80) {
    S += static_cast<char>(C);
  } else if (C < 0x800) {
    S += static_cast<char>(0xC0 | (C >> 6));
    S += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    S += static_cast<char>(0xE0 | (C >> 12));
    S += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    S += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    S += static_cast<char>(0xF0 | (C >> 18));
    S += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    S += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    S += static_cast<char>(0x80 | (C & 0x3F));
  }
}

inline std::string Utf8Of(const std::u32string& S) {
  std::string R;
  for (char32_t C : S) {
    AppendUtf8(R, C);
  }
  return R;
}

// The document's bytes: UTF-8, or code page 1252 (every character generated for 1252 is one of Latin-1's, whose
// 1252 byte is its code).
inline std::string Encode(const std::u32string& S, bool Utf8) {
  if (Utf8) {
    return Utf8Of(S);
  }
  std::string R;
  for (char32_t C : S) {
    R += static_cast<char>(C);
  }
  return R;
}

// The characters of a text as a reader shows them in a failure.
inline std::string Show(const std::u32string& S) {
  std::string R;
  for (char32_t C : S) {
    if (C == '\t') {
      R += "\\t";
    } else if (C >= 0x20 && C < 0x7F && C != '\\') {
      R += static_cast<char>(C);
    } else {
      char B[16];
      std::snprintf(B, sizeof B, "\\u{%X}", static_cast<unsigned>(C));
      R += B;
    }
  }
  return R;
}

inline std::string ShowBytes(const std::string& S) {
  std::string R;
  for (unsigned char C : S) {
    if (C >= 0x20 && C < 0x7F && C != '\\') {
      R += static_cast<char>(C);
    } else {
      char B[8];
      std::snprintf(B, sizeof B, "\\x%02X", C);
      R += B;
    }
  }
  return R;
}

// Case folding of every character generated (none folds to another length or beyond the set).
inline char32_t Fold(char32_t C) {
  if (C >= 'A' && C <= 'Z') {
    return C + 32;
  }
  if (C >= 0xC0 && C <= 0xDE && C != 0xD7) {
    return C + 32;
  }
  return C;
}

// ---- the generator ----

class TRandom {
public:
  explicit TRandom(std::uint32_t Seed) : FEngine(Seed) {}
  // A number below N (N > 0), the same on every platform.
  int Below(int N) { return static_cast<int>(FEngine() % static_cast<std::uint32_t>(N)); }
  bool OneIn(int N) { return Below(N) == 0; }
  template <class T>
  const T& Pick(const std::vector<T>& V) {
    return V[static_cast<std::size_t>(Below(static_cast<int>(V.size())))];
  }

private:
  std::mt19937 FEngine;
};

// The letters a text is made of: few, so that matches are frequent.
inline const std::vector<char32_t>& Letters(bool Utf8, bool CellSimple) {
  // ASCII, accented Latin of both cases, sharp s.
  static const std::vector<char32_t> Latin = {'a', 'b', 'c', 'x', 'A', 'B', 'X', ' ', 0xE9, 0xC9, 0xE0, 0xC7, 0xDF};
  // Then right-to-left letters, CJK, an emoji and a combining mark (after a letter it decorates).
  static const std::vector<char32_t> Narrow = [] {
    std::vector<char32_t> V = Latin;
    V.insert(V.end(), {0x5D0, 0x5D1, 0x639});
    return V;
  }();
  static const std::vector<char32_t> Wide = [] {
    std::vector<char32_t> V = Narrow;
    V.insert(V.end(), {0x65E5, 0x672C, 0x1F600, 0x301, '\t'});
    return V;
  }();
  return !Utf8 ? Latin : CellSimple ? Narrow : Wide;
}

inline std::u32string RandomRun(TRandom& R, bool Utf8, bool CellSimple, int MaxLength) {
  std::u32string S;
  const int N = R.Below(MaxLength + 1);
  for (int I = 0; I < N; ++I) {
    char32_t C = R.Pick(Letters(Utf8, CellSimple));
    if (!Utf8 || CellSimple) {
      S += C;
      continue;
    }
    if (C == 0x301 && (S.empty() || S.back() == '\t' || S.back() == ' ')) {
      C = 'e';  // a combining mark follows a letter
    }
    S += C;
  }
  return S;
}

inline TLines RandomLines(TRandom& R, bool Utf8, bool CellSimple, bool Long) {
  TLines Lines;
  const int Count = 1 + R.Below(5);
  for (int I = 0; I < Count; ++I) {
    std::u32string L;
    if (!R.OneIn(6)) {
      if (!CellSimple && R.OneIn(3)) {
        L += '\t';
      }
      L += RandomRun(R, Utf8, CellSimple, Long ? 60 : 12);
      if (R.OneIn(4)) {
        L += R.OneIn(2) || CellSimple ? U"  " : U" \t";
      }
    }
    Lines.push_back(L);
  }
  return Lines;
}

// A find text: mostly a piece of the text, its case sometimes turned.
inline std::u32string RandomFind(TRandom& R, const TLines& Lines, bool Utf8, bool CellSimple) {
  std::u32string F;
  const std::u32string& L = Lines[static_cast<std::size_t>(R.Below(static_cast<int>(Lines.size())))];
  if (!L.empty() && !R.OneIn(5)) {
    const int At = R.Below(static_cast<int>(L.size()));
    const int Len = 1 + R.Below(std::min<int>(3, static_cast<int>(L.size()) - At));
    F = L.substr(static_cast<std::size_t>(At), static_cast<std::size_t>(Len));
  }
  if (F.empty() || F.find('\t') != std::u32string::npos) {
    F = RandomRun(R, Utf8, true, 2);
  }
  if (F.empty() || (F[0] == 0x301)) {
    F = U"a";
  }
  for (char32_t& C : F) {
    if (R.OneIn(3)) {
      const char32_t Up = C >= 'a' && C <= 'z' ? C - 32 : (C >= 0xE0 && C <= 0xFE && C != 0xF7) ? C - 32 : C;
      C = Fold(C) == C ? Up : Fold(C);
    }
  }
  (void)CellSimple;
  return F;
}

// A pattern in the editor's language and its PCRE2 form, built from units: a letter, a set, a group of letters,
// each maybe repeated; "." and a negated set only before a letter that must follow; anchors at the ends.
struct TPatternMaker {
  TRandom& R;
  bool Utf8;
  bool CaseSensitive;
  std::u32string Dialect;
  std::string Pcre;
  bool Empty = true;  // every unit so far may match nothing

  static std::string Hex(char32_t C) {
    char B[16];
    std::snprintf(B, sizeof B, "\\x{%X}", static_cast<unsigned>(C));
    return B;
  }
  char32_t Letter() {
    static const std::vector<char32_t> Utf8Letters = {'a', 'b', 'x', 'A', ' ', 0xE9, 0xC9, 0xDF, 0x5D0, 0x65E5, 0x1F600};
    static const std::vector<char32_t> AnsiLetters = {'a', 'b', 'x', 'A', ' ', 0xE9, 0xC9, 0xDF, 0xE0};
    return R.Pick(Utf8 ? Utf8Letters : AnsiLetters);
  }
  void AddLetter() {
    const char32_t C = Letter();
    Dialect += C;
    Pcre += Hex(C);
  }
  void AddSet(bool Negated) {
    Dialect += '[';
    Pcre += '[';
    if (Negated) {
      Dialect += '^';
      Pcre += '^';
    }
    const int N = 1 + R.Below(3);
    for (int I = 0; I < N; ++I) {
      if (CaseSensitive && R.OneIn(3)) {
        // A range, only where case does not count (folding ranges is the matcher's own concern).
        const char32_t A = R.OneIn(2) ? U'a' : char32_t{0xE0};
        const char32_t B = A + static_cast<char32_t>(1 + R.Below(8));
        Dialect += A;
        Dialect += '-';
        Dialect += B;
        Pcre += Hex(A) + "-" + Hex(B);
      } else {
        const char32_t C = Letter();
        Dialect += C;
        Pcre += Hex(C);
      }
    }
    Dialect += ']';
    Pcre += ']';
  }
  void Quantify(bool& UnitEmpty) {
    switch (R.Below(5)) {
      case 0: Dialect += '*'; Pcre += '*'; UnitEmpty = true; break;
      case 1: Dialect += '+'; Pcre += '+'; break;
      case 2: Dialect += '|'; Pcre += '?'; UnitEmpty = true; break;
      default: break;
    }
  }
  void Make() {
    if (R.OneIn(5)) {
      Dialect += '^';
      Pcre += '^';
    }
    const int Units = 1 + R.Below(3);
    for (int U = 0; U < Units; ++U) {
      bool UnitEmpty = false;
      const int Kind = R.Below(8);
      if (Kind <= 3) {
        AddLetter();
        Quantify(UnitEmpty);
      } else if (Kind == 4) {
        AddSet(false);
        Quantify(UnitEmpty);
      } else if (Kind == 5) {
        // A group of letters, no quantifier inside.
        Dialect += '{';
        Pcre += "(?:";
        const int N = 1 + R.Below(2);
        for (int I = 0; I < N; ++I) {
          AddLetter();
        }
        Dialect += '}';
        Pcre += ')';
        Quantify(UnitEmpty);
      } else {
        // Any character or a negated set, then a letter that must follow.
        if (Kind == 6) {
          Dialect += '.';
          Pcre += '.';
        } else {
          AddSet(true);
        }
        AddLetter();
      }
      Empty = Empty && UnitEmpty;
    }
    if (R.OneIn(5)) {
      Dialect += '$';
      Pcre += '$';
    }
  }
};

inline TCase Generate(std::uint32_t Seed) {
  TRandom R(Seed);
  TCase C;
  C.Seed = Seed;
  C.Utf8 = !R.OneIn(3);
  C.Scope = R.OneIn(2) ? TScope::Whole : R.OneIn(2) ? TScope::Stream : TScope::Block;
  C.Pattern = C.Scope != TScope::Block && R.OneIn(3);
  C.Forward = C.Pattern || !R.OneIn(3);
  C.CaseSensitive = !R.OneIn(3);
  C.Wrap = C.Scope != TScope::Block && R.OneIn(3);
  const bool CellSimple = C.Scope == TScope::Block;
  C.Lines = RandomLines(R, C.Utf8, CellSimple, C.Wrap && R.OneIn(2));
  if (C.Pattern) {
    TPatternMaker M{R, C.Utf8, C.CaseSensitive, {}, {}};
    M.Make();
    C.Find = M.Dialect;
    C.Pcre = M.Pcre;
    C.CanMatchEmpty = M.Empty;
  } else {
    C.Find = RandomFind(R, C.Lines, C.Utf8, CellSimple);
  }
  // Answered runs ask about every match, empty ones too.
  C.Answered = R.OneIn(3);
  C.With = RandomRun(R, C.Utf8, true, 3);
  if (R.OneIn(4) && !C.Pattern) {
    C.With = C.Find + C.With;  // a replacement holding what it replaces
  }
  if (C.Scope == TScope::Block && R.OneIn(2)) {
    // In a column block, half the time a replacement as wide as what it replaces, in cells and in bytes; else one of
    // any width, which moves the rest of its line across the block's edge (the run still replaces every match that
    // lay inside the block when it began).
    C.With.clear();
    for (char32_t F : C.Find) {
      static const std::vector<char32_t> Narrow = {'b', 'c', 'x'};
      static const std::vector<char32_t> TwoBytes = {0xE9, 0xC7, 0x5D1};
      static const std::vector<char32_t> Accented = {0xE9, 0xC7, 0xE0};
      C.With += Utf8Of(std::u32string(1, F)).size() == 1 ? R.Pick(Narrow) : R.Pick(C.Utf8 ? TwoBytes : Accented);
    }
  }
  for (int I = 0; I < 64; ++I) {
    const int A = R.Below(7);
    C.Answers.push_back(A < 3 ? TAnswer::Yes : A < 6 ? TAnswer::No : TAnswer::All);
  }
  const int Count = static_cast<int>(C.Lines.size());
  if (C.Scope == TScope::Stream) {
    C.FromLine = R.Below(Count);
    C.ToLine = C.FromLine + R.Below(Count - C.FromLine);
    C.FromChar = R.Below(static_cast<int>(C.Lines[static_cast<std::size_t>(C.FromLine)].size()) + 1);
    const int ToSize = static_cast<int>(C.Lines[static_cast<std::size_t>(C.ToLine)].size());
    C.ToChar = C.ToLine == C.FromLine ? C.FromChar + R.Below(ToSize - C.FromChar + 1) : R.Below(ToSize + 1);
    if (C.FromLine == C.ToLine && C.FromChar == C.ToChar) {
      C.Scope = TScope::Whole;  // nothing selected
    }
  } else if (C.Scope == TScope::Block) {
    // The block's corners lie on its first and last lines, so it begins and ends where they have characters.
    C.FromLine = R.Below(Count);
    C.ToLine = C.FromLine + R.Below(Count - C.FromLine);
    const int Shortest = static_cast<int>(std::min(C.Lines[static_cast<std::size_t>(C.FromLine)].size(),
                                                   C.Lines[static_cast<std::size_t>(C.ToLine)].size()));
    if (Shortest < 2) {
      C.Scope = TScope::Whole;
    } else {
      C.FromChar = R.Below(Shortest - 1);
      C.ToChar = C.FromChar + 1 + R.Below(Shortest - C.FromChar - 1);
      C.ReduceBlock = R.OneIn(2);
      // A block's corners are positions of its first and last lines: one whose left corner's position lies right of
      // its right corner's (multibyte characters before it) is not made, nor a reduced one whose corners' positions
      // are equal, which the editor takes for an empty block (a known fault, kept as a row).
      const auto Prefix = [&C](int Line, int Chars) {
        return Encode(C.Lines[static_cast<std::size_t>(Line)].substr(0, static_cast<std::size_t>(Chars)), C.Utf8)
            .size();
      };
      const std::size_t Left = Prefix(C.FromLine, C.FromChar);
      const std::size_t Right = Prefix(C.ToLine, C.ToChar);
      if (Left > Right || (C.ReduceBlock && Left == Right)) {
        C.Scope = TScope::Whole;
      }
    }
  }
  return C;
}

// ---- the reference ----

// A plain match of Find at I of Line.
inline bool PlainAt(const TCase& C, const std::u32string& Line, std::size_t I) {
  if (I + C.Find.size() > Line.size()) {
    return false;
  }
  for (std::size_t K = 0; K < C.Find.size(); ++K) {
    const char32_t A = Line[I + K];
    const char32_t B = C.Find[K];
    if (A != B && (C.CaseSensitive || Fold(A) != Fold(B))) {
      return false;
    }
  }
  return true;
}

class TCompiled {
public:
  TCompiled(const std::string& Pattern, bool CaseSensitive) {
    int Error = 0;
    PCRE2_SIZE Offset = 0;
    std::u32string P;
    for (unsigned char B : Pattern) {
      P += static_cast<char32_t>(B);
    }
    FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(P.data()), P.size(),
                          PCRE2_UTF | PCRE2_UCP | (CaseSensitive ? 0u : PCRE2_CASELESS), &Error, &Offset, nullptr);
    FData = FCode ? pcre2_match_data_create_from_pattern(FCode, nullptr) : nullptr;
  }
  ~TCompiled() {
    pcre2_match_data_free(FData);
    pcre2_code_free(FCode);
  }
  TCompiled(const TCompiled&) = delete;
  TCompiled& operator=(const TCompiled&) = delete;
  bool Valid() const { return FCode != nullptr; }
  // The first match at or after From: start and length.
  std::optional<std::pair<std::size_t, std::size_t>> Match(const std::u32string& Subject, std::size_t From,
                                                           bool NotEmptyAtStart) {
    const int Rc = pcre2_match(FCode, reinterpret_cast<PCRE2_SPTR>(Subject.data()), Subject.size(), From,
                               NotEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0u, FData, nullptr);
    if (Rc < 0) {
      return std::nullopt;
    }
    const PCRE2_SIZE* V = pcre2_get_ovector_pointer(FData);
    return std::make_pair(static_cast<std::size_t>(V[0]), static_cast<std::size_t>(V[1] - V[0]));
  }

private:
  pcre2_code* FCode = nullptr;
  pcre2_match_data* FData = nullptr;
};

// What the reference expects of one run.
struct TExpected {
  TLines Lines;
  int Asked = 0;     // questions asked
  int Replaced = 0;
  // Where the caret is left (line, character), when the run moved it.
  std::optional<std::pair<int, int>> Caret;
};

// The replacements of one segment of a line (the part of a line inside the scope), in the order the run meets
// them. Answers are taken from Next; once one is All, the rest are replaced without questions.
inline std::u32string ReplaceSegment(const TCase& C, TCompiled* Re, std::u32string S, std::size_t& NextAnswer,
                                     bool& All, TExpected& E, int Line, int Offset, bool& Moved, int& CaretChar) {
  auto Decide = [&]() {
    if (!C.Answered || All) {
      return true;
    }
    ++E.Asked;
    const TAnswer A = NextAnswer < C.Answers.size() ? C.Answers[NextAnswer] : TAnswer::Yes;
    ++NextAnswer;
    if (A == TAnswer::All) {
      All = true;
    }
    return A != TAnswer::No;
  };
  if (C.Forward) {
    std::size_t Pos = 0;
    bool AfterEmpty = false;
    for (;;) {
      std::size_t At = 0;
      std::size_t Len = 0;
      if (Re) {
        if (Pos > S.size()) {
          break;
        }
        const auto M = Re->Match(S, Pos, AfterEmpty);
        if (!M) {
          break;
        }
        At = M->first;
        Len = M->second;
      } else {
        At = std::u32string::npos;
        for (std::size_t I = Pos; I + C.Find.size() <= S.size(); ++I) {
          if (PlainAt(C, S, I)) {
            At = I;
            break;
          }
        }
        if (At == std::u32string::npos) {
          break;
        }
        Len = C.Find.size();
      }
      Moved = true;
      if (Decide()) {
        S.replace(At, Len, C.With);
        ++E.Replaced;
        Pos = At + C.With.size();
      } else {
        Pos = At + Len;
      }
      AfterEmpty = Len == 0;
      CaretChar = Offset + static_cast<int>(Pos);
      E.Caret = std::make_pair(Line, CaretChar);
    }
    return S;
  }
  // Backward (plain only): the last match that ends at or before the limit, then on to the left; a replacement
  // limits the run to what lies before it.
  std::size_t Limit = S.size();
  std::size_t StartBelow = S.size() + 1;  // a match starts before this
  for (;;) {
    std::size_t At = std::u32string::npos;
    if (C.Find.size() <= Limit) {
      for (std::size_t I = std::min(Limit - C.Find.size(), StartBelow - 1) + 1; I-- > 0;) {
        if (PlainAt(C, S, I)) {
          At = I;
          break;
        }
      }
    }
    if (At == std::u32string::npos || StartBelow == 0) {
      break;
    }
    Moved = true;
    if (Decide()) {
      S.replace(At, C.Find.size(), C.With);
      ++E.Replaced;
      Limit = At;
    }
    StartBelow = At;
    CaretChar = Offset + static_cast<int>(At);
    E.Caret = std::make_pair(Line, CaretChar);
  }
  return S;
}

inline TExpected Expect(const TCase& C, bool ReduceBlock) {
  TExpected E;
  E.Lines = C.Lines;
  std::optional<TCompiled> Re;
  if (C.Pattern) {
    Re.emplace(C.Pcre, C.CaseSensitive);
  }
  std::size_t NextAnswer = 0;
  bool All = false;
  const int Count = static_cast<int>(C.Lines.size());
  int First = 0, Last = Count - 1;
  if (C.Scope != TScope::Whole) {
    First = C.FromLine;
    Last = C.ToLine;
  }
  for (int K = 0; K <= Last - First; ++K) {
    const int Y = C.Forward ? First + K : Last - K;
    std::u32string& L = E.Lines[static_cast<std::size_t>(Y)];
    std::size_t A = 0, B = L.size();
    if (C.Scope == TScope::Stream) {
      A = Y == C.FromLine ? static_cast<std::size_t>(C.FromChar) : 0;
      B = Y == C.ToLine ? static_cast<std::size_t>(C.ToChar) : L.size();
    } else if (C.Scope == TScope::Block) {
      A = std::min(L.size(), static_cast<std::size_t>(C.FromChar));
      B = std::min(L.size(), static_cast<std::size_t>(C.ToChar + (ReduceBlock ? 0 : 1)));
    }
    bool Moved = false;
    int CaretChar = 0;
    const std::u32string Done =
        ReplaceSegment(C, Re ? &*Re : nullptr, L.substr(A, B - A), NextAnswer, All, E, Y, static_cast<int>(A),
                       Moved, CaretChar);
    L = L.substr(0, A) + Done + L.substr(B);
  }
  return E;
}

// The match Find Again finds from a caret (line, character): the first one starting at or after it forward, the
// last one starting before it backward, in the whole text. Plain text only.
inline std::optional<std::pair<int, int>> FindAgain(const TCase& C, const TLines& Lines, std::pair<int, int> Caret) {
  const int Count = static_cast<int>(Lines.size());
  if (C.Forward) {
    for (int Y = Caret.first; Y < Count; ++Y) {
      const std::u32string& L = Lines[static_cast<std::size_t>(Y)];
      for (std::size_t I = Y == Caret.first ? static_cast<std::size_t>(Caret.second) : 0; I < L.size(); ++I) {
        if (PlainAt(C, L, I)) {
          return std::make_pair(Y, static_cast<int>(I));
        }
      }
    }
    return std::nullopt;
  }
  for (int Y = Caret.first; Y >= 0; --Y) {
    const std::u32string& L = Lines[static_cast<std::size_t>(Y)];
    int I = Y == Caret.first ? Caret.second - 1 : static_cast<int>(L.size());
    for (; I >= 0; --I) {
      if (PlainAt(C, L, static_cast<std::size_t>(I))) {
        return std::make_pair(Y, I);
      }
    }
  }
  return std::nullopt;
}

// ---- the editor's side ----

inline std::vector<std::string> RawLines(TCustomEasyEdit* Edit) {
  std::vector<std::string> R;
  TEasyStrings* L = Edit->GetLines();
  for (int I = 0; I < L->Count(); ++I) {
    R.emplace_back(L->GetStrView(I));
  }
  return R;
}

inline std::vector<std::string> Bytes(const TLines& Lines, bool Utf8) {
  std::vector<std::string> R;
  for (const std::u32string& L : Lines) {
    R.push_back(Encode(L, Utf8));
  }
  return R;
}

inline std::string ShowLines(const std::vector<std::string>& Lines) {
  std::string R;
  for (const std::string& L : Lines) {
    R += "[" + ShowBytes(L) + "]";
  }
  return R;
}

inline std::string Describe(const TCase& C) {
  std::string R = "seed " + std::to_string(C.Seed) + (C.Utf8 ? " utf-8" : " cp1252") + (C.Wrap ? " wrap" : "") +
                  (C.Pattern ? " pattern" : " plain") + (C.CaseSensitive ? " case" : " nocase") +
                  (C.Forward ? " forward" : " backward") + (C.Answered ? " answered" : " quiet") +
                  (C.Scope == TScope::Whole    ? " whole"
                   : C.Scope == TScope::Stream ? " stream"
                                               : " block") +
                  (C.Scope == TScope::Block && C.ReduceBlock ? " reduced" : "") +
                  " find '" + Show(C.Find) + "' with '" + Show(C.With) + "'";
  if (C.Scope != TScope::Whole) {
    R += " from " + std::to_string(C.FromLine) + ":" + std::to_string(C.FromChar) + " to " +
         std::to_string(C.ToLine) + ":" + std::to_string(C.ToChar);
  }
  if (C.Answered) {
    R += " answers ";
    for (std::size_t I = 0; I < 12 && I < C.Answers.size(); ++I) {
      R += C.Answers[I] == TAnswer::Yes ? 'Y' : C.Answers[I] == TAnswer::No ? 'N' : 'A';
    }
  }
  R += " text ";
  for (const std::u32string& L : C.Lines) {
    R += "[" + Show(L) + "]";
  }
  return R;
}

// The byte offset of character I of a line.
inline int ByteOf(const std::u32string& Line, int I, bool Utf8) {
  return static_cast<int>(Encode(Line.substr(0, static_cast<std::size_t>(I)), Utf8).size());
}

// Runs one case in Edit (an editor of a shown form), answering its questions with the case's answers; returns the
// first difference from the reference, or nothing.
inline std::string Run(TCustomEasyEdit* Edit, const TCase& C) {
  if (C.Pattern) {
    TCompiled Check(C.Pcre, C.CaseSensitive);
    if (!Check.Valid()) {
      return "the reference cannot compile " + C.Pcre;
    }
  }
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  Edit->SetSelection(TRect{0, 0, 0, 0}, slNone);
  const TEasyEditorOptions Kept = Edit->Options();
  TScopeGuard KeepOptions([Edit, Kept] { Edit->SetOptions(Kept); });
  TEasyEditorOptions Options = Kept;
  if (C.ReduceBlock) {
    Options.Include(eoReduceBlockSel);
  } else {
    Options.Exclude(eoReduceBlockSel);
  }
  Edit->SetOptions(Options);
  Edit->SetWordWrap(C.Wrap);
  Edit->SetUtf8(C.Utf8);
  TEasyStrings* Store = Edit->GetLines();
  Store->Clear();
  for (const std::string& L : Bytes(C.Lines, C.Utf8)) {
    Store->Add(L);
  }
  Edit->ClearUndo();
  Source->JumpTo(0, 0);
  const std::vector<std::string> Before = RawLines(Edit);
  const TExpected E = Expect(C, C.ReduceBlock);
  TEasySearchSettings* S = SearchSettings();
  S->Init();
  S->SaveOnDestroy = false;
  S->TextToFind = Utf8ToAnsiOrUtf8(Utf8Of(C.Find));
  S->ReplaceWith = Utf8ToAnsiOrUtf8(Utf8Of(C.With));
  S->CaseSensitive = C.CaseSensitive;
  S->RegularExpr = C.Pattern;
  S->WholeWordsOnly = false;
  S->Direction = C.Forward ? srForward : srBackward;
  S->Origin = sgEntireScope;
  S->Scope = C.Scope == TScope::Whole ? scGlobal : scSelectedText;
  S->PromptOnReplace = C.Answered;
  S->ReplaceAll = true;
  S->ShowNotFound = false;
  if (C.Scope != TScope::Whole) {
    const std::u32string& A = C.Lines[static_cast<std::size_t>(C.FromLine)];
    const std::u32string& B = C.Lines[static_cast<std::size_t>(C.ToLine)];
    const int X1 = Source->GetRealPos(C.FromLine, ByteOf(A, C.FromChar, C.Utf8));
    const int X2 = Source->GetRealPos(C.ToLine, ByteOf(B, C.ToChar, C.Utf8));
    Edit->SetSelection(TRect{X1, C.FromLine, X2, C.ToLine}, C.Scope == TScope::Stream ? slStream : slBlock);
    if (Edit->SelType == slNone && !(C.Scope == TScope::Stream && X1 == X2 && C.FromLine == C.ToLine)) {
      return "the selection could not be made";
    }
  }
  TScriptedDialogs Dialogs;
  TScopedDialogService Service(Dialogs);
  for (const TAnswer A : C.Answers) {
    Dialogs.QueueAnswer(A == TAnswer::Yes ? mrYes : A == TAnswer::No ? mrNo : mrAll);
  }
  const std::size_t ShownBefore = Dialogs.Shown().size();
  // A run that goes on far past every match the reference knows is stopped as a user would, with Escape.
  const int EscapeBefore = ReplaceAllEscapeAfterMs;
  ReplaceAllEscapeAfterMs = 0;
  bool Stopped = false;
  const int Bound = E.Replaced + 512;
  OnReplaceProgress = [&Stopped, Bound](TObject*, TReplaceProgressKind, int, int Replaced) {
    if (Replaced > Bound && !Stopped) {
      Stopped = true;
      Harness::KeyDown(VK_ESCAPE);
    }
  };
  int Count = 0;
  {
    TScopeGuard Restore([EscapeBefore] {
      ReplaceAllEscapeAfterMs = EscapeBefore;
      OnReplaceProgress = nullptr;
    });
    Edit->ReplaceEx(Count);
    if (Stopped) {
      Harness::KeyUp(VK_ESCAPE);
    }
  }
  const std::size_t Asked = Dialogs.Shown().size() - ShownBefore;
  const std::vector<std::string> After = RawLines(Edit);
  const std::vector<std::string> Want = Bytes(E.Lines, C.Utf8);
  if (Stopped) {
    return "the run did not end by itself (stopped with Escape after " + std::to_string(Count) + " replacements)";
  }
  if (After != Want) {
    return "replaced: got " + ShowLines(After) + " expected " + ShowLines(Want);
  }
  if (Count != E.Replaced) {
    return "count " + std::to_string(Count) + ", expected " + std::to_string(E.Replaced);
  }
  if (static_cast<int>(Asked) != E.Asked) {
    return "asked " + std::to_string(Asked) + " times, expected " + std::to_string(E.Asked);
  }
  // Find Again after the run: in the whole text, the next match from where the run left the caret, and nothing
  // replaced.
  if (C.Scope == TScope::Whole && !C.Pattern) {
    TPoint Caret = Edit->GetCurrentPosition();
    if (E.Caret && E.Replaced > 0 && !C.Answered) {
      const int Y = E.Caret->first;
      const TPoint Want{Source->GetRealPos(Y, ByteOf(E.Lines[static_cast<std::size_t>(Y)], E.Caret->second, C.Utf8)),
                        Y};
      if (Caret.X != Want.X || Caret.Y != Want.Y) {
        return "caret after the run at " + std::to_string(Caret.X) + "," + std::to_string(Caret.Y) + ", expected " +
               std::to_string(Want.X) + "," + std::to_string(Want.Y);
      }
    }
    // The caret in characters.
    const std::string& Raw = After[static_cast<std::size_t>(std::min<int>(Caret.Y, static_cast<int>(After.size()) - 1))];
    int CaretChar = 0;
    {
      const int Bytes = std::min<int>(Source->GetCharacterPos().X, static_cast<int>(Raw.size()));
      const std::u32string& L = E.Lines[static_cast<std::size_t>(std::min<int>(Caret.Y, static_cast<int>(After.size()) - 1))];
      while (CaretChar < static_cast<int>(L.size()) && ByteOf(L, CaretChar, C.Utf8) < Bytes) {
        ++CaretChar;
      }
    }
    const auto Next = FindAgain(C, E.Lines, std::make_pair(Caret.Y, CaretChar));
    Edit->FindNext(TCustomEasyEdit::DlgFind);
    if (RawLines(Edit) != Want) {
      return "Find Again changed the text: " + ShowLines(RawLines(Edit));
    }
    if (Next) {
      const std::u32string& L = E.Lines[static_cast<std::size_t>(Next->first)];
      const int X1 = Source->GetRealPos(Next->first, ByteOf(L, Next->second, C.Utf8));
      const int X2 = Source->GetRealPos(
          Next->first, ByteOf(L, Next->second + static_cast<int>(C.Find.size()), C.Utf8));
      const TPoint Now = Edit->GetCurrentPosition();
      const TPoint WantNow{C.Forward ? X2 : X1, Next->first};
      if (Now.X != WantNow.X || Now.Y != WantNow.Y) {
        return "Find Again from " + std::to_string(Caret.Y) + ":" + std::to_string(CaretChar) + " left the caret at " +
               std::to_string(Now.X) + "," + std::to_string(Now.Y) + ", expected " + std::to_string(WantNow.X) +
               "," + std::to_string(WantNow.Y);
      }
    }
    // Again from the text's start (its end backward), where every replacement lies ahead.
    const int LastLine = static_cast<int>(E.Lines.size()) - 1;
    const std::pair<int, int> From =
        C.Forward ? std::make_pair(0, 0)
                  : std::make_pair(LastLine, static_cast<int>(E.Lines[static_cast<std::size_t>(LastLine)].size()));
    Source->JumpTo(C.Forward ? 0 : Source->GetRealPos(LastLine, static_cast<int>(After.back().size())), From.first);
    const auto First = FindAgain(C, E.Lines, From);
    Edit->FindNext(TCustomEasyEdit::DlgFind);
    if (RawLines(Edit) != Want) {
      return "Find Again from the text's " + std::string(C.Forward ? "start" : "end") +
             " changed the text: " + ShowLines(RawLines(Edit));
    }
    if (First) {
      const std::u32string& L = E.Lines[static_cast<std::size_t>(First->first)];
      const int X = Source->GetRealPos(
          First->first, ByteOf(L, First->second + (C.Forward ? static_cast<int>(C.Find.size()) : 0), C.Utf8));
      const TPoint Now = Edit->GetCurrentPosition();
      if (Now.X != X || Now.Y != First->first) {
        return "Find Again from the text's " + std::string(C.Forward ? "start" : "end") + " left the caret at " +
               std::to_string(Now.X) + "," + std::to_string(Now.Y) + ", expected " + std::to_string(X) + "," +
               std::to_string(First->first);
      }
    }
  }
  // Undo gives back the bytes before the run, redo the bytes after it.
  while (Edit->GetCanUndo()) {
    Edit->Undo();
  }
  if (RawLines(Edit) != Before) {
    return "undone: got " + ShowLines(RawLines(Edit)) + " expected " + ShowLines(Before);
  }
  while (Edit->GetCanRedo()) {
    Edit->Redo();
  }
  if (RawLines(Edit) != Want) {
    return "redone: got " + ShowLines(RawLines(Edit)) + " expected " + ShowLines(Want);
  }
  return {};
}

}  // namespace EditingOracle
