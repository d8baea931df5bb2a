// Code page 1252 tables, 1252 <-> UTF-8 conversion and the collation behind AnsiCompareStr/AnsiCompareText.
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <locale.h>
#include <memory>
#include <vector>

namespace {

// Code points of the bytes 0x80..0x9F; the rest of 1252 is ISO 8859-1.
constexpr char16_t High1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// Compile-time case maps for code page 1252, indexed by the unsigned byte. Both directions are
// filled through Pair, so the maps mirror each other for every letter pair, and a byte without a
// partner, such as a digit or ß (0xDF), maps to itself.
struct TCaseTables {
  std::array<unsigned char, 256> Upper{};
  std::array<unsigned char, 256> Lower{};
  constexpr TCaseTables() {
    // The identity comes first because Pair overwrites entries for letters only; without it an
    // unpaired byte would map to zero.
    for (int I = 0; I < 256; ++I) {
      Upper[I] = static_cast<unsigned char>(I);
      Lower[I] = static_cast<unsigned char>(I);
    }
    // One call sets one entry in each table: Pair(0xE9, 0xC9) makes Upper[0xE9] = 0xC9 and
    // Lower[0xC9] = 0xE9.
    auto Pair = [this](int Lo, int Up) {
      Upper[Lo] = static_cast<unsigned char>(Up);
      Lower[Up] = static_cast<unsigned char>(Lo);
    };
    for (int C = 'a'; C <= 'z'; ++C) {
      Pair(C, C - 32);
    }
    // The accented letters keep the ASCII distance of 32, so 0xE0 pairs with 0xC0. The loop stops
    // at 0xFE because 0xFF - 32 is 0xDF, which is ß and not the capital of ÿ.
    for (int C = 0xE0; C <= 0xFE; ++C) {
      if (C != 0xF7) {  // ÷ and × are not letters
        Pair(C, C - 32);
      }
    }
    // These four pairs lie outside the distance of 32 (16 for the first three, 96 for ÿ) and have
    // to be named one by one.
    Pair(0x9A, 0x8A);  // š Š
    Pair(0x9C, 0x8C);  // œ Œ
    Pair(0x9E, 0x8E);  // ž Ž
    Pair(0xFF, 0x9F);  // ÿ Ÿ
  }
};
// Being constexpr, the tables are ready before any dynamic initialisation, so static constructors
// elsewhere may already fold case.
constexpr TCaseTables CaseTables;

// Declared ahead of its definition because the constructor of TWideText calls it.
std::size_t DecodeUtf8(std::string_view S, std::size_t I, char32_t& C);

// ---- collation ----------------------------------------------------------------------------------------

bool OrdersLinguistically(locale_t Loc) {
  // Probes the locale by behaviour, not by name. An order by code points fails at once, since 'B'
  // (0x42) comes before 'a' (0x61) and é (0xE9) after 'f' (0x66). The last test asks for lower
  // case before upper case, the same tie-break as the third level of FallbackCompare.
  return wcscoll_l(L"apple", L"Banana", Loc) < 0 && wcscoll_l(L"Banana", L"cherry", Loc) < 0 &&
         wcscoll_l(L"\u00e9", L"f", Loc) < 0 && wcscoll_l(L"a", L"A", Loc) < 0;
}

// The collation locale, chosen once: the user's, else en_US.UTF-8, else none (the built-in order).
locale_t PickCollation() {
  // The empty name selects the locale of the environment. The other entries are tried in turn, and
  // three of them are spellings of one locale, since hosts differ in the names they accept.
  const char* Candidates[] = {"", "en_US.UTF-8", "en_US.utf8", "en_US"};
  for (const char* Name : Candidates) {
    // Only the collation category is loaded, and the process-wide locale is left alone. The call
    // yields null when the host does not have the locale, which is no error here: the next
    // candidate is tried.
    locale_t Loc = newlocale(LC_COLLATE_MASK, Name, static_cast<locale_t>(nullptr));
    if (Loc == static_cast<locale_t>(nullptr)) {
      continue;
    }
    if (OrdersLinguistically(Loc)) {
      // The handle passes to CollationLocale, which keeps it for the life of the process; it is
      // not freed.
      return Loc;
    }
    // A locale that loads but orders by code points, as "C" does, is released before the next
    // candidate is tried.
    freelocale(Loc);
  }
  return static_cast<locale_t>(nullptr);
}

// The pick runs on the first call, and the language makes that initialisation thread-safe. Later
// calls return the same handle, so the order cannot change in the middle of a sort or between keys
// built at different times. Null means that callers use the built-in order.
locale_t CollationLocale() {
  static const locale_t Loc = PickCollation();
  return Loc;
}

// Built-in order for hosts without a linguistic locale: the primary weight of a letter is its base letter
// (accents and case removed), digits and letters come after punctuation as in the usual collations.
struct TFallbackWeights {
  // First-level weight by byte. The bands do not overlap: other characters up to 255, digits 948
  // to 957, letters 1097 to 1122.
  std::array<unsigned short, 256> Primary{};
  constexpr TFallbackWeights() {
    // Non-letters keep their byte order below the letters; letters get 1000 + base letter.
    for (int I = 0; I < 256; ++I) {
      Primary[I] = static_cast<unsigned short>(I);
    }
    for (int C = '0'; C <= '9'; ++C) {
      // '0' weighs 900 + 48 = 948, above every plain byte value and below 'a' at 1097.
      Primary[C] = static_cast<unsigned short>(900 + C);
    }
    for (int C = 'a'; C <= 'z'; ++C) {
      // C - 32 is the capital, so 'a' and 'A' both weigh 1097 and case is left to a later level.
      Primary[C] = Primary[C - 32] = static_cast<unsigned short>(1000 + C);
    }
    // One base letter for each byte from 0xC0. The marks '*' and '/' stand at × (0xD7) and ÷
    // (0xF7), which keep their byte as weight. Ligatures take one letter, so Æ weighs as 'a' and ß
    // as 's'. The string must stay 64 characters long, because the loop below indexes it by
    // position.
    const char* Bases = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";  // C0..FF
    for (int I = 0; I < 64; ++I) {
      const char B = Bases[I];
      if (B != '*' && B != '/') {
        // Folding the base to lower case gives both cases one weight: É (0xC9) has base 'E',
        // becomes 'e' and weighs 1000 + 101 = 1101, the same as é and plain 'e'.
        const int Lo = (B >= 'A' && B <= 'Z') ? B + 32 : B;
        Primary[0xC0 + I] = static_cast<unsigned short>(1000 + Lo);
      }
    }
    // The letters below 0xA0 are not covered by the Bases string and get their base letter here.
    Primary[0x8A] = Primary[0x9A] = 1000 + 's';
    Primary[0x8C] = Primary[0x9C] = 1000 + 'o';
    Primary[0x8E] = Primary[0x9E] = 1000 + 'z';
    Primary[0x9F] = 1000 + 'y';
  }
};
constexpr TFallbackWeights FallbackWeights;

// Compares in three passes over the whole text: base letters, then accents, then case, so a later
// difference in letters outweighs an earlier one in accent or case. "resume" and "Résumé" tie in
// the first pass; in the second, 'e' (0x65) against é (0xE9) puts "resume" first.
int FallbackCompare(std::string_view A, std::string_view B) {
  const std::size_t N = std::min(A.size(), B.size());
  for (int Level = 0; Level < 3; ++Level) {
    for (std::size_t I = 0; I < N; ++I) {
      const auto CA = static_cast<unsigned char>(A[I]);
      const auto CB = static_cast<unsigned char>(B[I]);
      int WA = 0;
      int WB = 0;
      if (Level == 0) {
        WA = FallbackWeights.Primary[CA];
        WB = FallbackWeights.Primary[CB];
      } else if (Level == 1) {
        // The folded byte still tells é from 'e' but not É from é, so this pass sees accents and
        // leaves case to the next one.
        WA = CaseTables.Lower[CA];
        WB = CaseTables.Lower[CB];
      } else {
        // Lower case before upper case.
        WA = CaseTables.Lower[CA] == CA ? 0 : 1;
        WB = CaseTables.Lower[CB] == CB ? 0 : 1;
      }
      if (WA != WB) {
        return WA < WB ? -1 : 1;
      }
    }
    // A tie on the common length lets the shorter text go first, so "ab" precedes "abc". This is
    // settled before accents and case, and the two later passes therefore run on texts of equal
    // length only.
    if (Level == 0 && A.size() != B.size()) {
      return A.size() < B.size() ? -1 : 1;
    }
  }
  return 0;
}

// Widens text into a caller's buffer (stack for short strings), folding case when asked: code page text byte by
// byte through the 1252 table, UTF-8 text character by character (a malformed byte as its 1252 character).
class TWideText {
public:
  // Leaves a zero-terminated wide copy of S for the C library's collation calls. With Encoding
  // left out, the bytes are read as code page 1252.
  TWideText(std::string_view S, bool FoldCase, TTextEncoding Encoding = TTextEncoding::CodePage) {
    wchar_t* Out = FLocal;
    // A byte or a sequence yields one wide character, so S.size() + 1 places are enough in either
    // encoding. The comparison keeps room for the terminator: 127 bytes still fit the local
    // buffer, 128 go to the heap.
    if (S.size() >= LocalSize) {
      FHeap = std::make_unique<wchar_t[]>(S.size() + 1);
      Out = FHeap.get();
    }
    std::size_t N = 0;
    std::size_t I = 0;
    while (I < S.size()) {
      auto B = static_cast<unsigned char>(S[I]);
      char32_t C = 0;
      // ASCII bytes skip the decoder. A length of 0 sends the byte down the code page branch, both
      // for code page text and for a malformed UTF-8 byte, so the loop moves on by at least one
      // byte each time.
      const std::size_t Len = Encoding == TTextEncoding::Utf8 && B >= 0x80 ? DecodeUtf8(S, I, C) : 0;
      if (Len == 0) {
        if (FoldCase) {
          // The byte is folded before it is widened, because CaseTables is indexed by code page
          // bytes; decoded characters are folded as code points in the other branch.
          B = CaseTables.Lower[B];
        }
        C = Cp1252ToUnicode(B);
        ++I;
      } else {
        if (FoldCase) {
          C = UnicodeFoldCase(C);
        }
        I += Len;
      }
      Out[N++] = static_cast<wchar_t>(C);
    }
    Out[N] = 0;
    FText = Out;
  }
  // The pointer leads into this object's own buffer or its heap block, so it must not outlive the
  // object.
  const wchar_t* Text() const { return FText; }

private:
  // Counted in wide characters, the terminator included.
  static constexpr std::size_t LocalSize = 128;
  wchar_t FLocal[LocalSize];
  std::unique_ptr<wchar_t[]> FHeap;
  // Points at FLocal or at the block of FHeap, whichever the constructor filled.
  const wchar_t* FText = nullptr;
};

// std::string_view compares chars as unsigned bytes, so 0xE9 sorts after 'z' even where char is
// signed. The result is reduced to -1, 0 or 1.
int BytewiseCompare(std::string_view A, std::string_view B) {
  const int R = A.compare(B);
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

// Folds byte by byte without copying the texts and without any locale. Where one text is the
// beginning of the other, the shorter comes first.
int FoldedBytewiseCompare(std::string_view A, std::string_view B) {
  const std::size_t N = std::min(A.size(), B.size());
  for (std::size_t I = 0; I < N; ++I) {
    const int CA = CaseTables.Lower[static_cast<unsigned char>(A[I])];
    const int CB = CaseTables.Lower[static_cast<unsigned char>(B[I])];
    if (CA != CB) {
      return CA < CB ? -1 : 1;
    }
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// Common core of AnsiCompareStr, AnsiCompareText and the tie-break of AnsiCompareByKeys; both
// texts are read as code page 1252.
int Collate(std::string_view A, std::string_view B, bool IgnoreCase) {
  const locale_t Loc = CollationLocale();
  int R = 0;
  if (Loc == static_cast<locale_t>(nullptr)) {
    // The lowered temporaries live until the end of the full expression, so the views handed to
    // FallbackCompare stay valid during the call.
    R = IgnoreCase ? FallbackCompare(AnsiLowerCase(A), AnsiLowerCase(B)) : FallbackCompare(A, B);
  } else {
    const TWideText WA(A, IgnoreCase);
    const TWideText WB(B, IgnoreCase);
    // wcscoll_l stops at the first zero character, so "a\0b" and "a\0c" tie here and are told
    // apart by their bytes below.
    R = wcscoll_l(WA.Text(), WB.Text(), Loc);
  }
  if (R != 0) {
    return R < 0 ? -1 : 1;
  }
  // Texts the collation holds equal (ignorable characters, embedded zero bytes) are ordered by their
  // bytes, so that only identical texts compare equal and the order stays total.
  return IgnoreCase ? FoldedBytewiseCompare(A, B) : BytewiseCompare(A, B);
}

// The built-in order of FallbackCompare over wide text: a character of code page 1252 weighs as its byte does there,
// any other after every 1252 one by its code point (and its fold).
int WideFallbackCompare(const wchar_t* A, const wchar_t* B) {
  // Lengths count characters, not bytes, and end at the first zero character of the widened text.
  const std::size_t NA = std::wcslen(A);
  const std::size_t NB = std::wcslen(B);
  const std::size_t N = std::min(NA, NB);
  // Weight of one character at one level, the levels being those of FallbackCompare: base letter,
  // accent, case. UnicodeToCp1252 returns -1 for a character the code page lacks, which selects
  // the second formula.
  const auto Weight = [](wchar_t W, int Level) -> long {
    const auto C = static_cast<char32_t>(W);
    const int Byte = UnicodeToCp1252(C);
    if (Byte >= 0) {
      const auto U = static_cast<unsigned char>(Byte);
      return Level == 0 ? FallbackWeights.Primary[U] : Level == 1 ? CaseTables.Lower[U] : CaseTables.Lower[U] != U;
    }
    const char32_t Folded = UnicodeFoldCase(C);
    // The offset 0x10000 lifts these characters above the largest code page weight, 1122. Ж
    // (U+0416) weighs 0x10416 at the first level.
    return Level == 0 || Level == 1 ? 0x10000L + static_cast<long>(Level == 0 ? C : Folded) : Folded != C;
  };
  for (int Level = 0; Level < 3; ++Level) {
    for (std::size_t I = 0; I < N; ++I) {
      const long WA = Weight(A[I], Level);
      const long WB = Weight(B[I], Level);
      if (WA != WB) {
        return WA < WB ? -1 : 1;
      }
    }
    if (Level == 0 && NA != NB) {
      return NA < NB ? -1 : 1;
    }
  }
  return 0;
}

// Collate for texts in their own encodings. Every text is widened by the encoding it reads in (so that a code page
// caption and a UTF-8 one compare by their characters) and every pair is compared the same way, code page pairs
// too: the comparison stays one order over a list that mixes the two, which a sort needs.
int CollateText(std::string_view A, std::string_view B, TTextEncoding E, bool IgnoreCase) {
  // If the caller declares code page text, there is no encoding to resolve and the byte-based path
  // can be used.
  if (E == TTextEncoding::CodePage) {
    return Collate(A, B, IgnoreCase);
  }
  // The encoding is resolved for each text on its own, so the two sides of one comparison may be
  // widened differently.
  const TWideText WA(A, IgnoreCase, ResolveTextEncoding(A, E));
  const TWideText WB(B, IgnoreCase, ResolveTextEncoding(B, E));
  const locale_t Loc = CollationLocale();
  int R = Loc == static_cast<locale_t>(nullptr) ? WideFallbackCompare(WA.Text(), WB.Text())
                                                : wcscoll_l(WA.Text(), WB.Text(), Loc);
  if (R == 0 && IgnoreCase) {
    // Equal to the collation: the folded characters decide; texts of the same characters up to case are equal,
    // whatever their encodings.
    R = std::wcscmp(WA.Text(), WB.Text());
  } else if (R == 0) {
    // With case respected, the bytes settle a tie, so the same characters in two encodings stay
    // distinct: é as C3 A9 comes before é as the single byte E9.
    R = BytewiseCompare(A, B);
  }
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

// Writes one, two or three bytes, so C must lie below 0x10000; AppendUtf8CodePoint handles the
// rest. The euro sign U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

// Decodes one UTF-8 sequence at S[I]; returns its length, or 0 when it is malformed (a stray continuation
// byte, a truncated or overlong sequence, a surrogate or a value above U+10FFFF).
std::size_t DecodeUtf8(std::string_view S, std::size_t I, char32_t& C) {
  // S[I] is read unchecked: the caller must pass I < S.size(). On a failure after the lead byte C
  // may hold a partial value, so it counts only when the returned length is not 0.
  const auto B0 = static_cast<unsigned char>(S[I]);
  if (B0 < 0x80) {
    C = B0;
    return 1;
  }
  std::size_t Len = 0;
  char32_t Min = 0;
  if ((B0 & 0xE0) == 0xC0) {
    Len = 2;
    C = B0 & 0x1F;
    // Min is the smallest value that needs this many bytes. C0 AF decodes to 0x2F, below 0x80, and
    // is turned down later as overlong.
    Min = 0x80;
  } else if ((B0 & 0xF0) == 0xE0) {
    Len = 3;
    C = B0 & 0x0F;
    Min = 0x800;
  } else if ((B0 & 0xF8) == 0xF0) {
    Len = 4;
    C = B0 & 0x07;
    Min = 0x10000;
  } else {
    // What remains is a continuation byte (0x80 to 0xBF) or a byte from 0xF8 upwards, and neither
    // can start a sequence.
    return 0;
  }
  // Checked before the loop, which would otherwise read past the end of the view on a truncated
  // sequence.
  if (I + Len > S.size()) {
    return 0;
  }
  for (std::size_t K = 1; K < Len; ++K) {
    const auto B = static_cast<unsigned char>(S[I + K]);
    if ((B & 0xC0) != 0x80) {
      return 0;
    }
    // Each continuation byte adds six bits: for C3 A9, 3 shifted left by 6 is 0xC0, and 0x29 makes
    // it 0xE9.
    C = (C << 6) | (B & 0x3F);
  }
  if (C < Min || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) {
    return 0;
  }
  return Len;
}

}  // namespace

// Total over the 256 bytes. The table holds five entries equal to their own byte (0x81, 0x8D,
// 0x8F, 0x90, 0x9D), so these too survive the way to Unicode and back.
char32_t Cp1252ToUnicode(unsigned char B) {
  if (B >= 0x80 && B < 0xA0) {
    return High1252[B - 0x80];
  }
  return B;
}

// Inverse of Cp1252ToUnicode, or -1 when the code page lacks the character. U+20AC gives 0x80,
// while U+0080 gives -1, since that position belongs to the euro sign.
int UnicodeToCp1252(char32_t C) {
  if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) {
    return static_cast<int>(C);
  }
  for (int I = 0; I < 32; ++I) {
    if (High1252[I] == C) {
      return 0x80 + I;
    }
  }
  return -1;
}

unsigned char Cp1252Upper(unsigned char B) { return CaseTables.Upper[B]; }
unsigned char Cp1252Lower(unsigned char B) { return CaseTables.Lower[B]; }

// The cast to unsigned char is needed because char may be signed, and a byte such as 0xE9 would
// then index the table with a negative number.
char AnsiUpperChar(char C) { return static_cast<char>(CaseTables.Upper[static_cast<unsigned char>(C)]); }
char AnsiLowerChar(char C) { return static_cast<char>(CaseTables.Lower[static_cast<unsigned char>(C)]); }

// Works byte for byte, so the length is kept. The text must be code page 1252: in UTF-8 a lead or
// continuation byte may be taken for a letter and changed, which also holds for AnsiLowerCase,
// where C3 becomes E3.
std::string AnsiUpperCase(std::string_view S) {
  std::string R(S);
  for (char& C : R) {
    C = AnsiUpperChar(C);
  }
  return R;
}

std::string AnsiLowerCase(std::string_view S) {
  std::string R(S);
  for (char& C : R) {
    C = AnsiLowerChar(C);
  }
  return R;
}

int AnsiCompareStr(std::string_view S1, std::string_view S2) { return Collate(S1, S2, false); }
int AnsiCompareText(std::string_view S1, std::string_view S2) { return Collate(S1, S2, true); }
// Skips the collation, yet agrees with AnsiCompareText giving 0: texts with equal folded bytes tie
// in the collation as well, and any others are separated there by these same bytes.
bool AnsiSameText(std::string_view S1, std::string_view S2) { return FoldedBytewiseCompare(S1, S2) == 0; }

// Builds a sort key for AnsiCompareByKeys, so that a long sort transforms each text once. Without
// a collation locale it returns false and leaves Key empty. Keys are comparable only if they were
// built with the same IgnoreCase.
bool AnsiCollationKey(std::string_view S, bool IgnoreCase, std::string& Key) {
  const locale_t Loc = CollationLocale();
  Key.clear();
  if (Loc == static_cast<locale_t>(nullptr)) {
    return false;
  }
  // The collation sees the text up to its first zero byte, as the direct comparison does.
  const std::size_t Zero = S.find('\0');
  if (Zero != std::string_view::npos) {
    S = S.substr(0, Zero);
  }
  // Scratch space for the weights, one per thread, so no lock is needed. It grows to the longest
  // result seen and is reused by later calls.
  thread_local std::vector<wchar_t> Weights(256);
  bool Ascii = true;
  for (const char C : S) {
    Ascii = Ascii && static_cast<unsigned char>(C) < 0x80;
  }
  std::size_t Need = 0;
  // The bound of 128 leaves a place in Wide for the terminator.
  if (Ascii && S.size() < 128) {
    // Plain ASCII: widened directly, without the code page table.
    wchar_t Wide[128];
    for (std::size_t I = 0; I < S.size(); ++I) {
      const auto B = static_cast<unsigned char>(S[I]);
      // Must give the same characters as TWideText does for ASCII; otherwise texts taking
      // different branches would get keys that do not fit together.
      Wide[I] = static_cast<wchar_t>(IgnoreCase && B >= 'A' && B <= 'Z' ? B + 32 : B);
    }
    Wide[S.size()] = 0;
    Need = wcsxfrm_l(Weights.data(), Wide, Weights.size(), Loc);
    // wcsxfrm_l returns the length it needs without the terminator. If that does not fit, the
    // buffer content is unspecified, so the buffer is enlarged and the transformation repeated.
    if (Need >= Weights.size()) {
      Weights.resize(Need + 1);
      wcsxfrm_l(Weights.data(), Wide, Weights.size(), Loc);
    }
  } else {
    const TWideText W(S, IgnoreCase);
    Need = wcsxfrm_l(Weights.data(), W.Text(), Weights.size(), Loc);
    if (Need >= Weights.size()) {
      Weights.resize(Need + 1);
      wcsxfrm_l(Weights.data(), W.Text(), Weights.size(), Loc);
    }
  }
  // The C library's keys and its direct comparison disagree beyond the first level where characters that
  // the first level ignores take part, so the key holds the first level only: equal keys are settled by
  // the direct comparison.
  for (std::size_t I = 0; I < Need; ++I) {
    // The weight 1 marks the end of the first level; Need is cut there and the later levels are
    // dropped.
    if (Weights[I] == 1) {
      Need = I;
      break;
    }
  }
  // Each weight in an order-keeping variable length: one byte below 0x80, then two, three or five bytes
  // whose lead bytes lie above those of the shorter forms.
  Key.reserve(Need * 2);
  // 0x1234 becomes 92 34, and 0x4000 becomes C0 40 00. The lead bytes fall in 00-7F, 80-BF, C0-DF
  // and E0, so comparing keys as unsigned bytes orders them as their weights. A key can contain
  // zero bytes and must be handled with its length, not as a C string.
  for (std::size_t I = 0; I < Need; ++I) {
    const auto V = static_cast<std::uint32_t>(Weights[I]);
    if (V < 0x80) {
      Key += static_cast<char>(V);
    } else if (V < 0x4000) {
      Key += static_cast<char>(0x80 | (V >> 8));
      Key += static_cast<char>(V & 0xFF);
    } else if (V < 0x200000) {
      Key += static_cast<char>(0xC0 | (V >> 16));
      Key += static_cast<char>((V >> 8) & 0xFF);
      Key += static_cast<char>(V & 0xFF);
    } else {
      // The lead byte carries no bits of the value; the four bytes after it hold the whole weight,
      // highest first.
      Key += static_cast<char>(0xE0);
      for (int Shift = 24; Shift >= 0; Shift -= 8) {
        Key += static_cast<char>((V >> Shift) & 0xFF);
      }
    }
  }
  return true;
}

// K1 and K2 must be the keys AnsiCollationKey made from S1 and S2 with this IgnoreCase. If it
// returned false, both keys are empty and the decision falls to the texts, so the caller needs no
// separate path.
int AnsiCompareByKeys(std::string_view K1, std::string_view S1, std::string_view K2, std::string_view S2,
                      bool IgnoreCase) {
  const int R = K1.compare(K2);
  if (R != 0) {
    return R < 0 ? -1 : 1;
  }
  // Spares identical texts the costly collation, which helps in lists with many duplicates.
  if (S1 == S2) {
    return 0;
  }
  // Equal keys mean only that the first level ties, as it may for texts differing in accent or
  // case, so the full comparison decides.
  return Collate(S1, S2, IgnoreCase);
}

int TextCompareStr(std::string_view S1, std::string_view S2, TTextEncoding E) { return CollateText(S1, S2, E, false); }
int TextCompareText(std::string_view S1, std::string_view S2, TTextEncoding E) { return CollateText(S1, S2, E, true); }

std::string AnsiToUtf8(std::string_view S) {
  std::string Out;
  // A guess that suits mostly ASCII text; a byte can take up to three, as 0x80 does, and the
  // string then grows by itself.
  Out.reserve(S.size() + S.size() / 4);
  for (char Ch : S) {
    AppendUtf8(Out, Cp1252ToUnicode(static_cast<unsigned char>(Ch)));
  }
  return Out;
}

namespace {

// Walks UTF-8 text into code page 1252: a character the code page holds becomes its byte; a byte that starts no
// valid sequence goes to Invalid, a character the code page lacks to Unmapped.
template <typename TInvalid, typename TUnmapped>
std::string Utf8ToCp1252(std::string_view S, TInvalid Invalid, TUnmapped Unmapped) {
  std::string Out;
  Out.reserve(S.size());
  std::size_t I = 0;
  while (I < S.size()) {
    char32_t C = 0;
    const std::size_t Len = DecodeUtf8(S, I, C);
    if (Len == 0) {
      // Only one byte is skipped, so decoding resumes at the very next one. In E2 82 41 the bytes
      // E2 and 82 each go to Invalid, and the 'A' is kept.
      Invalid(Out, S[I++]);
      continue;
    }
    const int B = UnicodeToCp1252(C);
    if (B >= 0) {
      Out += static_cast<char>(B);
    } else {
      Unmapped(Out, C);
    }
    I += Len;
  }
  return Out;
}

}  // namespace

// The loss is one '?' for each malformed byte and one for each unmapped character, so the two
// bytes of Ж give a single '?'.
std::string Utf8ToAnsi(std::string_view S) {
  return Utf8ToCp1252(
      S, [](std::string& Out, char) { Out += '?'; }, [](std::string& Out, char32_t) { Out += '?'; });
}

std::size_t Utf8SequenceLength(std::string_view S, std::size_t I) {
  char32_t C = 0;
  return DecodeUtf8(S, I, C);
}

char32_t Utf8CodePointAt(std::string_view S, std::size_t I, std::size_t& Length) {
  char32_t C = 0;
  Length = DecodeUtf8(S, I, C);
  if (Length == 0) {
    // A malformed byte reads as U+FFFD with length 1, so a caller that steps by Length keeps
    // moving.
    Length = 1;
    return 0xFFFD;
  }
  return C;
}

void AppendUtf8CodePoint(std::string& Out, char32_t C) {
  // Surrogates and values beyond Unicode have no valid UTF-8 form; replacing them keeps the output
  // well-formed.
  if (C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) {
    C = 0xFFFD;
  }
  if (C < 0x10000) {
    AppendUtf8(Out, C);
    return;
  }
  // Four-byte form for U+10000 and above: U+1F600 becomes F0 9F 98 80.
  Out += static_cast<char>(0xF0 | (C >> 18));
  Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
  Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
  Out += static_cast<char>(0x80 | (C & 0x3F));
}

// An empty text and a plain ASCII one are valid, so a true result alone does not show that the
// text holds multi-byte characters.
bool IsValidUtf8(std::string_view S) {
  std::size_t I = 0;
  while (I < S.size()) {
    if (static_cast<unsigned char>(S[I]) < 0x80) {
      ++I;
      continue;
    }
    const std::size_t Len = Utf8SequenceLength(S, I);
    if (Len == 0) {
      return false;
    }
    I += Len;
  }
  return true;
}

bool HasNonAscii(std::string_view S) {
  for (char Ch : S) {
    if (static_cast<unsigned char>(Ch) >= 0x80) {
      return true;
    }
  }
  return false;
}

// Positions at or past the end advance by one, as if single-byte characters followed;
// Utf8ByteOfChar and Utf8CharOfByte extend the text in the same way. A malformed byte is a
// character of its own.
std::size_t Utf8NextCharEnd(std::string_view S, std::size_t I) {
  if (I >= S.size()) {
    return I + 1;
  }
  if (static_cast<unsigned char>(S[I]) < 0x80) {
    return I + 1;
  }
  const std::size_t Len = Utf8SequenceLength(S, I);
  return I + (Len == 0 ? 1 : Len);
}

// Counterpart of Utf8NextCharEnd for stepping back. In 61 C3 A9 with I = 3, the byte at 1 is a
// lead byte whose sequence has length 2, so the result is 1.
std::size_t Utf8PrevCharStart(std::string_view S, std::size_t I) {
  if (I == 0) {
    return 0;
  }
  if (I > S.size()) {
    return I - 1;
  }
  // A sequence is at most four bytes: look back up to three continuation bytes for a lead byte whose
  // well-formed sequence ends exactly at I.
  for (std::size_t Back = 2; Back <= 4 && Back <= I; ++Back) {
    const std::size_t Start = I - Back;
    const auto B = static_cast<unsigned char>(S[Start]);
    if ((B & 0xC0) == 0x80) {
      continue;
    }
    // The length must match exactly. In C3 A9 A9 with I = 3, the lead byte is three back but its
    // sequence has length 2, so the last A9 stands alone and the result is 2.
    if (Utf8SequenceLength(S, Start) == Back) {
      return Start;
    }
    break;
  }
  return I - 1;
}

std::size_t Utf8CharCount(std::string_view S) {
  std::size_t N = 0;
  for (std::size_t I = 0; I < S.size(); I = Utf8NextCharEnd(S, I)) {
    ++N;
  }
  return N;
}

// Zero-based character index to byte offset, walking from the start, so the cost grows with the
// index.
std::size_t Utf8ByteOfChar(std::string_view S, std::size_t CharIndex) {
  std::size_t I = 0;
  while (CharIndex > 0 && I < S.size()) {
    I = Utf8NextCharEnd(S, I);
    --CharIndex;
  }
  // What is left of CharIndex past the end counts as one byte each: for "é" (two bytes), index 3
  // gives 2 + 2 = 4.
  return I + CharIndex;
}

// Reverse of Utf8ByteOfChar; an offset within a sequence gives the index of that character, so
// byte 1 of "é" gives 0.
std::size_t Utf8CharOfByte(std::string_view S, std::size_t ByteIndex) {
  std::size_t N = 0;
  std::size_t I = 0;
  while (I < S.size() && I < ByteIndex) {
    const std::size_t Next = Utf8NextCharEnd(S, I);
    if (Next > ByteIndex) {
      return N;  // inside this sequence
    }
    I = Next;
    ++N;
  }
  // Offsets past the end add one character per byte: for "é", offset 4 gives 1 + 2 = 3, which
  // Utf8ByteOfChar turns back into 4.
  return N + (ByteIndex > I ? ByteIndex - I : 0);
}

// A plain list of ranges: East Asian scripts, full-width forms and emoji blocks. Full-width A
// (U+FF21) is in, half-width katakana (U+FF71) is not. Some marks, such as U+3099, also satisfy
// IsZeroWidthCodePoint, so a caller that uses both tests must decide which one it asks first.
bool IsWideCodePoint(char32_t C) {
  return (C >= 0x1100 && C <= 0x115F) || (C >= 0x2E80 && C <= 0x303E) || (C >= 0x3041 && C <= 0x33FF) ||
         (C >= 0x3400 && C <= 0x4DBF) || (C >= 0x4E00 && C <= 0x9FFF) || (C >= 0xA000 && C <= 0xA4CF) ||
         (C >= 0xAC00 && C <= 0xD7A3) || (C >= 0xF900 && C <= 0xFAFF) || (C >= 0xFE30 && C <= 0xFE4F) ||
         (C >= 0xFF00 && C <= 0xFF60) || (C >= 0xFFE0 && C <= 0xFFE6) || (C >= 0x1F300 && C <= 0x1F64F) ||
         (C >= 0x1F680 && C <= 0x1F6FF) || (C >= 0x1F900 && C <= 0x1F9FF) || (C >= 0x1FA70 && C <= 0x1FAFF) ||
         (C >= 0x20000 && C <= 0x2FFFD) || (C >= 0x30000 && C <= 0x3FFFD);
}

namespace {
// The code points of IsZeroWidthCodePoint: Unicode's non-spacing and enclosing marks (categories Mn and Me), the
// Hangul medial vowels and final consonants, which join the syllable before them, and the invisible format
// characters below. Ascending ranges, both ends included.
struct TCodePointRange {
  // The binary search in IsZeroWidthCodePoint examines a single range, so a new entry has to go in
  // at its sorted place and must not overlap its neighbours. A lone code point has First equal to
  // Last.
  char32_t First;
  char32_t Last;
};
// clang-format off
constexpr TCodePointRange ZeroWidthRanges[] = {
    {0x300, 0x36F}, {0x483, 0x489}, {0x591, 0x5BD}, {0x5BF, 0x5BF}, {0x5C1, 0x5C2}, {0x5C4, 0x5C5}, {0x5C7, 0x5C7},
    {0x610, 0x61A}, {0x64B, 0x65F}, {0x670, 0x670}, {0x6D6, 0x6DC}, {0x6DF, 0x6E4}, {0x6E7, 0x6E8}, {0x6EA, 0x6ED},
    {0x711, 0x711}, {0x730, 0x74A}, {0x7A6, 0x7B0}, {0x7EB, 0x7F3}, {0x7FD, 0x7FD}, {0x816, 0x819}, {0x81B, 0x823},
    {0x825, 0x827}, {0x829, 0x82D}, {0x859, 0x85B}, {0x898, 0x89F}, {0x8CA, 0x8E1}, {0x8E3, 0x902}, {0x93A, 0x93A},
    {0x93C, 0x93C}, {0x941, 0x948}, {0x94D, 0x94D}, {0x951, 0x957}, {0x962, 0x963}, {0x981, 0x981}, {0x9BC, 0x9BC},
    {0x9C1, 0x9C4}, {0x9CD, 0x9CD}, {0x9E2, 0x9E3}, {0x9FE, 0x9FE}, {0xA01, 0xA02}, {0xA3C, 0xA3C}, {0xA41, 0xA42},
    {0xA47, 0xA48}, {0xA4B, 0xA4D}, {0xA51, 0xA51}, {0xA70, 0xA71}, {0xA75, 0xA75}, {0xA81, 0xA82}, {0xABC, 0xABC},
    {0xAC1, 0xAC5}, {0xAC7, 0xAC8}, {0xACD, 0xACD}, {0xAE2, 0xAE3}, {0xAFA, 0xAFF}, {0xB01, 0xB01}, {0xB3C, 0xB3C},
    {0xB3F, 0xB3F}, {0xB41, 0xB44}, {0xB4D, 0xB4D}, {0xB55, 0xB56}, {0xB62, 0xB63}, {0xB82, 0xB82}, {0xBC0, 0xBC0},
    {0xBCD, 0xBCD}, {0xC00, 0xC00}, {0xC04, 0xC04}, {0xC3C, 0xC3C}, {0xC3E, 0xC40}, {0xC46, 0xC48}, {0xC4A, 0xC4D},
    {0xC55, 0xC56}, {0xC62, 0xC63}, {0xC81, 0xC81}, {0xCBC, 0xCBC}, {0xCBF, 0xCBF}, {0xCC6, 0xCC6}, {0xCCC, 0xCCD},
    {0xCE2, 0xCE3}, {0xD00, 0xD01}, {0xD3B, 0xD3C}, {0xD41, 0xD44}, {0xD4D, 0xD4D}, {0xD62, 0xD63}, {0xD81, 0xD81},
    {0xDCA, 0xDCA}, {0xDD2, 0xDD4}, {0xDD6, 0xDD6}, {0xE31, 0xE31}, {0xE34, 0xE3A}, {0xE47, 0xE4E}, {0xEB1, 0xEB1},
    {0xEB4, 0xEBC}, {0xEC8, 0xECD}, {0xF18, 0xF19}, {0xF35, 0xF35}, {0xF37, 0xF37}, {0xF39, 0xF39}, {0xF71, 0xF7E},
    {0xF80, 0xF84}, {0xF86, 0xF87}, {0xF8D, 0xF97}, {0xF99, 0xFBC}, {0xFC6, 0xFC6}, {0x102D, 0x1030},
    {0x1032, 0x1037}, {0x1039, 0x103A}, {0x103D, 0x103E}, {0x1058, 0x1059}, {0x105E, 0x1060}, {0x1071, 0x1074},
    {0x1082, 0x1082}, {0x1085, 0x1086}, {0x108D, 0x108D}, {0x109D, 0x109D}, {0x1160, 0x11FF}, {0x135D, 0x135F},
    {0x1712, 0x1714}, {0x1732, 0x1733}, {0x1752, 0x1753}, {0x1772, 0x1773}, {0x17B4, 0x17B5}, {0x17B7, 0x17BD},
    {0x17C6, 0x17C6}, {0x17C9, 0x17D3}, {0x17DD, 0x17DD}, {0x180B, 0x180D}, {0x180F, 0x180F}, {0x1885, 0x1886},
    {0x18A9, 0x18A9}, {0x1920, 0x1922}, {0x1927, 0x1928}, {0x1932, 0x1932}, {0x1939, 0x193B}, {0x1A17, 0x1A18},
    {0x1A1B, 0x1A1B}, {0x1A56, 0x1A56}, {0x1A58, 0x1A5E}, {0x1A60, 0x1A60}, {0x1A62, 0x1A62}, {0x1A65, 0x1A6C},
    {0x1A73, 0x1A7C}, {0x1A7F, 0x1A7F}, {0x1AB0, 0x1ACE}, {0x1B00, 0x1B03}, {0x1B34, 0x1B34}, {0x1B36, 0x1B3A},
    {0x1B3C, 0x1B3C}, {0x1B42, 0x1B42}, {0x1B6B, 0x1B73}, {0x1B80, 0x1B81}, {0x1BA2, 0x1BA5}, {0x1BA8, 0x1BA9},
    {0x1BAB, 0x1BAD}, {0x1BE6, 0x1BE6}, {0x1BE8, 0x1BE9}, {0x1BED, 0x1BED}, {0x1BEF, 0x1BF1}, {0x1C2C, 0x1C33},
    {0x1C36, 0x1C37}, {0x1CD0, 0x1CD2}, {0x1CD4, 0x1CE0}, {0x1CE2, 0x1CE8}, {0x1CED, 0x1CED}, {0x1CF4, 0x1CF4},
    {0x1CF8, 0x1CF9}, {0x1DC0, 0x1DFF}, {0x200B, 0x200D}, {0x2060, 0x2060}, {0x20D0, 0x20F0}, {0x2CEF, 0x2CF1},
    {0x2D7F, 0x2D7F}, {0x2DE0, 0x2DFF}, {0x302A, 0x302D}, {0x3099, 0x309A}, {0xA66F, 0xA672}, {0xA674, 0xA67D},
    {0xA69E, 0xA69F}, {0xA6F0, 0xA6F1}, {0xA802, 0xA802}, {0xA806, 0xA806}, {0xA80B, 0xA80B}, {0xA825, 0xA826},
    {0xA82C, 0xA82C}, {0xA8C4, 0xA8C5}, {0xA8E0, 0xA8F1}, {0xA8FF, 0xA8FF}, {0xA926, 0xA92D}, {0xA947, 0xA951},
    {0xA980, 0xA982}, {0xA9B3, 0xA9B3}, {0xA9B6, 0xA9B9}, {0xA9BC, 0xA9BD}, {0xA9E5, 0xA9E5}, {0xAA29, 0xAA2E},
    {0xAA31, 0xAA32}, {0xAA35, 0xAA36}, {0xAA43, 0xAA43}, {0xAA4C, 0xAA4C}, {0xAA7C, 0xAA7C}, {0xAAB0, 0xAAB0},
    {0xAAB2, 0xAAB4}, {0xAAB7, 0xAAB8}, {0xAABE, 0xAABF}, {0xAAC1, 0xAAC1}, {0xAAEC, 0xAAED}, {0xAAF6, 0xAAF6},
    {0xABE5, 0xABE5}, {0xABE8, 0xABE8}, {0xABED, 0xABED}, {0xFB1E, 0xFB1E}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF}, {0x101FD, 0x101FD}, {0x102E0, 0x102E0}, {0x10376, 0x1037A}, {0x10A01, 0x10A03},
    {0x10A05, 0x10A06}, {0x10A0C, 0x10A0F}, {0x10A38, 0x10A3A}, {0x10A3F, 0x10A3F}, {0x10AE5, 0x10AE6},
    {0x10D24, 0x10D27}, {0x10EAB, 0x10EAC}, {0x10F46, 0x10F50}, {0x10F82, 0x10F85}, {0x11001, 0x11001},
    {0x11038, 0x11046}, {0x11070, 0x11070}, {0x11073, 0x11074}, {0x1107F, 0x11081}, {0x110B3, 0x110B6},
    {0x110B9, 0x110BA}, {0x110C2, 0x110C2}, {0x11100, 0x11102}, {0x11127, 0x1112B}, {0x1112D, 0x11134},
    {0x11173, 0x11173}, {0x11180, 0x11181}, {0x111B6, 0x111BE}, {0x111C9, 0x111CC}, {0x111CF, 0x111CF},
    {0x1122F, 0x11231}, {0x11234, 0x11234}, {0x11236, 0x11237}, {0x1123E, 0x1123E}, {0x112DF, 0x112DF},
    {0x112E3, 0x112EA}, {0x11300, 0x11301}, {0x1133B, 0x1133C}, {0x11340, 0x11340}, {0x11366, 0x1136C},
    {0x11370, 0x11374}, {0x11438, 0x1143F}, {0x11442, 0x11444}, {0x11446, 0x11446}, {0x1145E, 0x1145E},
    {0x114B3, 0x114B8}, {0x114BA, 0x114BA}, {0x114BF, 0x114C0}, {0x114C2, 0x114C3}, {0x115B2, 0x115B5},
    {0x115BC, 0x115BD}, {0x115BF, 0x115C0}, {0x115DC, 0x115DD}, {0x11633, 0x1163A}, {0x1163D, 0x1163D},
    {0x1163F, 0x11640}, {0x116AB, 0x116AB}, {0x116AD, 0x116AD}, {0x116B0, 0x116B5}, {0x116B7, 0x116B7},
    {0x1171D, 0x1171F}, {0x11722, 0x11725}, {0x11727, 0x1172B}, {0x1182F, 0x11837}, {0x11839, 0x1183A},
    {0x1193B, 0x1193C}, {0x1193E, 0x1193E}, {0x11943, 0x11943}, {0x119D4, 0x119D7}, {0x119DA, 0x119DB},
    {0x119E0, 0x119E0}, {0x11A01, 0x11A0A}, {0x11A33, 0x11A38}, {0x11A3B, 0x11A3E}, {0x11A47, 0x11A47},
    {0x11A51, 0x11A56}, {0x11A59, 0x11A5B}, {0x11A8A, 0x11A96}, {0x11A98, 0x11A99}, {0x11C30, 0x11C36},
    {0x11C38, 0x11C3D}, {0x11C3F, 0x11C3F}, {0x11C92, 0x11CA7}, {0x11CAA, 0x11CB0}, {0x11CB2, 0x11CB3},
    {0x11CB5, 0x11CB6}, {0x11D31, 0x11D36}, {0x11D3A, 0x11D3A}, {0x11D3C, 0x11D3D}, {0x11D3F, 0x11D45},
    {0x11D47, 0x11D47}, {0x11D90, 0x11D91}, {0x11D95, 0x11D95}, {0x11D97, 0x11D97}, {0x11EF3, 0x11EF4},
    {0x16AF0, 0x16AF4}, {0x16B30, 0x16B36}, {0x16F4F, 0x16F4F}, {0x16F8F, 0x16F92}, {0x16FE4, 0x16FE4},
    {0x1BC9D, 0x1BC9E}, {0x1CF00, 0x1CF2D}, {0x1CF30, 0x1CF46}, {0x1D167, 0x1D169}, {0x1D17B, 0x1D182},
    {0x1D185, 0x1D18B}, {0x1D1AA, 0x1D1AD}, {0x1D242, 0x1D244}, {0x1DA00, 0x1DA36}, {0x1DA3B, 0x1DA6C},
    {0x1DA75, 0x1DA75}, {0x1DA84, 0x1DA84}, {0x1DA9B, 0x1DA9F}, {0x1DAA1, 0x1DAAF}, {0x1E000, 0x1E006},
    {0x1E008, 0x1E018}, {0x1E01B, 0x1E021}, {0x1E023, 0x1E024}, {0x1E026, 0x1E02A}, {0x1E130, 0x1E136},
    {0x1E2AE, 0x1E2AE}, {0x1E2EC, 0x1E2EF}, {0x1E8D0, 0x1E8D6}, {0x1E944, 0x1E94A}, {0xE0020, 0xE007F},
    {0xE0100, 0xE01EF},
};
// clang-format on
}  // namespace

bool IsZeroWidthCodePoint(char32_t C) {
  // The table starts at 0x300, so ASCII and Latin text is answered without a search.
  if (C < 0x300) {
    return false;
  }
  const auto* End = std::end(ZeroWidthRanges);
  // Finds the first range that starts after C, which leaves the range before it as the only one
  // that can hold C. For 0x5C0 that is {0x5BF, 0x5BF}, whose end lies below C, so the answer is
  // false.
  const auto* It = std::upper_bound(std::begin(ZeroWidthRanges), End, C,
                                    [](char32_t V, const TCodePointRange& R) { return V < R.First; });
  // The test against the beginning guards std::prev, which must not step in front of the first
  // range.
  return It != std::begin(ZeroWidthRanges) && C <= std::prev(It)->Last;
}

// A subset of the zero-width code points: joiners, variation selectors, tags and the like, but not
// combining marks, so U+0301 is zero-width and yet not invisible. These ranges also stand in
// ZeroWidthRanges; a change here should keep that so.
bool IsInvisibleCodePoint(char32_t C) {
  return (C >= 0x200B && C <= 0x200D) || C == 0x2060 || C == 0xFEFF || (C >= 0x180B && C <= 0x180D) || C == 0x180F ||
         (C >= 0xFE00 && C <= 0xFE0F) || (C >= 0xE0020 && C <= 0xE007F) || (C >= 0xE0100 && C <= 0xE01EF);
}

// Decides for the text as a whole: one malformed byte makes all of it count as code page 1252, its
// well-formed sequences included. Code page text that happens to be valid UTF-8, such as C3 A9, is
// returned unchanged.
std::string AnsiOrUtf8ToUtf8(std::string_view S) {
  if (!HasNonAscii(S) || IsValidUtf8(S)) {
    return std::string(S);
  }
  return AnsiToUtf8(S);
}

// Yields code page bytes only where AnsiOrUtf8ToUtf8 can turn them back into the same text;
// otherwise the input is returned as it came.
std::string Utf8ToAnsiOrUtf8(std::string_view S) {
  if (!HasNonAscii(S) || !IsValidUtf8(S)) {
    return std::string(S);
  }
  std::string Ansi;
  Ansi.reserve(S.size());
  std::size_t I = 0;
  while (I < S.size()) {
    std::size_t Len = 0;
    const int B = UnicodeToCp1252(Utf8CodePointAt(S, I, Len));
    if (B < 0) {
      // A single character outside the code page keeps the whole text in UTF-8, so the result does
      // not mix encodings.
      return std::string(S);
    }
    Ansi += static_cast<char>(B);
    I += Len;
  }
  // The text "Ã©" would become the bytes C3 A9, which read as the UTF-8 form of "é". Such a result
  // would be misread later, so the UTF-8 input is kept.
  return IsValidUtf8(Ansi) ? std::string(S) : Ansi;
}

// A character the code page lacks becomes a decimal reference, so Ж (U+0416) is written as &#1046;
// and a malformed byte passes through unchanged. An '&' already in the text is not escaped, so a
// reference that was there before looks the same as a new one.
std::string Utf8ToAnsiWithReferences(std::string_view S) {
  return Utf8ToCp1252(
      S, [](std::string& Out, char Byte) { Out += Byte; },
      [](std::string& Out, char32_t C) { Out += "&#" + std::to_string(static_cast<unsigned long>(C)) + ";"; });
}
