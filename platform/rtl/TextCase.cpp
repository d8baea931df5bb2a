// Unicode's full case mappings and simple case folding over UTF-8 text, the code page tables over code page text.
#include "platform/rtl/TextCase.h"
#include "platform/rtl/CodePage.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// A run of code points First..Last, every Step-th one of which maps to itself plus Delta.
struct TCaseRun {
  // Both ends are inclusive, and the run tables must be in ascending order without overlaps,
  // because MapByRuns finds a run by binary search on First.
  char32_t First;
  char32_t Last;
  // Signed, as a mapping can go down as well as up: the fold of 0x0178 has Delta -121 and gives
  // 0x00FF.
  int Delta;
  // With 2 the run covers alternating pairs: {0x0100, 0x012E, 1, 2} maps 0x0100 to 0x0101 and
  // leaves 0x0101 alone. It is used as a divisor, so it must not be 0.
  int Step;
};

// A full mapping to more than one code point, or a title case that differs from the upper case.
struct TCaseSpecial {
  // The table is sorted by this field; entries of one code point with different kinds stand next
  // to each other, which FindSpecial relies on.
  char32_t Code;
  char Kind;  // 'U' upper, 'L' lower, 'T' title
  // How many elements of Mapped are in use, at most 3; the rest are not read.
  int Count;
  char32_t Mapped[3];
};

// An inclusive range. A table of these must be ascending and free of overlaps, since InRanges
// tests only the last range that begins at or before the character.
struct TCodePointRange {
  char32_t First;
  char32_t Last;
};

#include "platform/rtl/UnicodeCaseData.inc"

// The simple case folds (the common and simple mappings of the Unicode Character Database's case folding file,
// version 15.0).
constexpr TCaseRun FoldRuns[] = {
    {0x0041, 0x005A, 32, 1},     {0x00B5, 0x00B5, 775, 1},    {0x00C0, 0x00D6, 32, 1},     {0x00D8, 0x00DE, 32, 1},
    {0x0100, 0x012E, 1, 2},      {0x0132, 0x0136, 1, 2},      {0x0139, 0x0147, 1, 2},      {0x014A, 0x0176, 1, 2},
    {0x0178, 0x0178, -121, 1},   {0x0179, 0x017D, 1, 2},      {0x017F, 0x017F, -268, 1},   {0x0181, 0x0181, 210, 1},
    {0x0182, 0x0184, 1, 2},      {0x0186, 0x0186, 206, 1},    {0x0187, 0x0187, 1, 1},      {0x0189, 0x018A, 205, 1},
    {0x018B, 0x018B, 1, 1},      {0x018E, 0x018E, 79, 1},     {0x018F, 0x018F, 202, 1},    {0x0190, 0x0190, 203, 1},
    {0x0191, 0x0191, 1, 1},      {0x0193, 0x0193, 205, 1},    {0x0194, 0x0194, 207, 1},    {0x0196, 0x0196, 211, 1},
    {0x0197, 0x0197, 209, 1},    {0x0198, 0x0198, 1, 1},      {0x019C, 0x019C, 211, 1},    {0x019D, 0x019D, 213, 1},
    {0x019F, 0x019F, 214, 1},    {0x01A0, 0x01A4, 1, 2},      {0x01A6, 0x01A6, 218, 1},    {0x01A7, 0x01A7, 1, 1},
    {0x01A9, 0x01A9, 218, 1},    {0x01AC, 0x01AC, 1, 1},      {0x01AE, 0x01AE, 218, 1},    {0x01AF, 0x01AF, 1, 1},
    {0x01B1, 0x01B2, 217, 1},    {0x01B3, 0x01B5, 1, 2},      {0x01B7, 0x01B7, 219, 1},    {0x01B8, 0x01B8, 1, 1},
    {0x01BC, 0x01BC, 1, 1},      {0x01C4, 0x01C4, 2, 1},      {0x01C5, 0x01C5, 1, 1},      {0x01C7, 0x01C7, 2, 1},
    {0x01C8, 0x01C8, 1, 1},      {0x01CA, 0x01CA, 2, 1},      {0x01CB, 0x01DB, 1, 2},      {0x01DE, 0x01EE, 1, 2},
    {0x01F1, 0x01F1, 2, 1},      {0x01F2, 0x01F4, 1, 2},      {0x01F6, 0x01F6, -97, 1},    {0x01F7, 0x01F7, -56, 1},
    {0x01F8, 0x021E, 1, 2},      {0x0220, 0x0220, -130, 1},   {0x0222, 0x0232, 1, 2},      {0x023A, 0x023A, 10795, 1},
    {0x023B, 0x023B, 1, 1},      {0x023D, 0x023D, -163, 1},   {0x023E, 0x023E, 10792, 1},  {0x0241, 0x0241, 1, 1},
    {0x0243, 0x0243, -195, 1},   {0x0244, 0x0244, 69, 1},     {0x0245, 0x0245, 71, 1},     {0x0246, 0x024E, 1, 2},
    {0x0345, 0x0345, 116, 1},    {0x0370, 0x0372, 1, 2},      {0x0376, 0x0376, 1, 1},      {0x037F, 0x037F, 116, 1},
    {0x0386, 0x0386, 38, 1},     {0x0388, 0x038A, 37, 1},     {0x038C, 0x038C, 64, 1},     {0x038E, 0x038F, 63, 1},
    {0x0391, 0x03A1, 32, 1},     {0x03A3, 0x03AB, 32, 1},     {0x03C2, 0x03C2, 1, 1},      {0x03CF, 0x03CF, 8, 1},
    {0x03D0, 0x03D0, -30, 1},    {0x03D1, 0x03D1, -25, 1},    {0x03D5, 0x03D5, -15, 1},    {0x03D6, 0x03D6, -22, 1},
    {0x03D8, 0x03EE, 1, 2},      {0x03F0, 0x03F0, -54, 1},    {0x03F1, 0x03F1, -48, 1},    {0x03F4, 0x03F4, -60, 1},
    {0x03F5, 0x03F5, -64, 1},    {0x03F7, 0x03F7, 1, 1},      {0x03F9, 0x03F9, -7, 1},     {0x03FA, 0x03FA, 1, 1},
    {0x03FD, 0x03FF, -130, 1},   {0x0400, 0x040F, 80, 1},     {0x0410, 0x042F, 32, 1},     {0x0460, 0x0480, 1, 2},
    {0x048A, 0x04BE, 1, 2},      {0x04C0, 0x04C0, 15, 1},     {0x04C1, 0x04CD, 1, 2},      {0x04D0, 0x052E, 1, 2},
    {0x0531, 0x0556, 48, 1},     {0x10A0, 0x10C5, 7264, 1},   {0x10C7, 0x10C7, 7264, 1},   {0x10CD, 0x10CD, 7264, 1},
    {0x13F8, 0x13FD, -8, 1},     {0x1C80, 0x1C80, -6222, 1},  {0x1C81, 0x1C81, -6221, 1},  {0x1C82, 0x1C82, -6212, 1},
    {0x1C83, 0x1C84, -6210, 1},  {0x1C85, 0x1C85, -6211, 1},  {0x1C86, 0x1C86, -6204, 1},  {0x1C87, 0x1C87, -6180, 1},
    {0x1C88, 0x1C88, 35267, 1},  {0x1C90, 0x1CBA, -3008, 1},  {0x1CBD, 0x1CBF, -3008, 1},  {0x1E00, 0x1E94, 1, 2},
    {0x1E9B, 0x1E9B, -58, 1},    {0x1E9E, 0x1E9E, -7615, 1},  {0x1EA0, 0x1EFE, 1, 2},      {0x1F08, 0x1F0F, -8, 1},
    {0x1F18, 0x1F1D, -8, 1},     {0x1F28, 0x1F2F, -8, 1},     {0x1F38, 0x1F3F, -8, 1},     {0x1F48, 0x1F4D, -8, 1},
    {0x1F59, 0x1F5F, -8, 2},     {0x1F68, 0x1F6F, -8, 1},     {0x1F88, 0x1F8F, -8, 1},     {0x1F98, 0x1F9F, -8, 1},
    {0x1FA8, 0x1FAF, -8, 1},     {0x1FB8, 0x1FB9, -8, 1},     {0x1FBA, 0x1FBB, -74, 1},    {0x1FBC, 0x1FBC, -9, 1},
    {0x1FBE, 0x1FBE, -7173, 1},  {0x1FC8, 0x1FCB, -86, 1},    {0x1FCC, 0x1FCC, -9, 1},     {0x1FD8, 0x1FD9, -8, 1},
    {0x1FDA, 0x1FDB, -100, 1},   {0x1FE8, 0x1FE9, -8, 1},     {0x1FEA, 0x1FEB, -112, 1},   {0x1FEC, 0x1FEC, -7, 1},
    {0x1FF8, 0x1FF9, -128, 1},   {0x1FFA, 0x1FFB, -126, 1},   {0x1FFC, 0x1FFC, -9, 1},     {0x2126, 0x2126, -7517, 1},
    {0x212A, 0x212A, -8383, 1},  {0x212B, 0x212B, -8262, 1},  {0x2132, 0x2132, 28, 1},     {0x2160, 0x216F, 16, 1},
    {0x2183, 0x2183, 1, 1},      {0x24B6, 0x24CF, 26, 1},     {0x2C00, 0x2C2F, 48, 1},     {0x2C60, 0x2C60, 1, 1},
    {0x2C62, 0x2C62, -10743, 1}, {0x2C63, 0x2C63, -3814, 1},  {0x2C64, 0x2C64, -10727, 1}, {0x2C67, 0x2C6B, 1, 2},
    {0x2C6D, 0x2C6D, -10780, 1}, {0x2C6E, 0x2C6E, -10749, 1}, {0x2C6F, 0x2C6F, -10783, 1}, {0x2C70, 0x2C70, -10782, 1},
    {0x2C72, 0x2C72, 1, 1},      {0x2C75, 0x2C75, 1, 1},      {0x2C7E, 0x2C7F, -10815, 1}, {0x2C80, 0x2CE2, 1, 2},
    {0x2CEB, 0x2CED, 1, 2},      {0x2CF2, 0x2CF2, 1, 1},      {0xA640, 0xA66C, 1, 2},      {0xA680, 0xA69A, 1, 2},
    {0xA722, 0xA72E, 1, 2},      {0xA732, 0xA76E, 1, 2},      {0xA779, 0xA77B, 1, 2},      {0xA77D, 0xA77D, -35332, 1},
    {0xA77E, 0xA786, 1, 2},      {0xA78B, 0xA78B, 1, 1},      {0xA78D, 0xA78D, -42280, 1}, {0xA790, 0xA792, 1, 2},
    {0xA796, 0xA7A8, 1, 2},      {0xA7AA, 0xA7AA, -42308, 1}, {0xA7AB, 0xA7AB, -42319, 1}, {0xA7AC, 0xA7AC, -42315, 1},
    {0xA7AD, 0xA7AD, -42305, 1}, {0xA7AE, 0xA7AE, -42308, 1}, {0xA7B0, 0xA7B0, -42258, 1}, {0xA7B1, 0xA7B1, -42282, 1},
    {0xA7B2, 0xA7B2, -42261, 1}, {0xA7B3, 0xA7B3, 928, 1},    {0xA7B4, 0xA7C2, 1, 2},      {0xA7C4, 0xA7C4, -48, 1},
    {0xA7C5, 0xA7C5, -42307, 1}, {0xA7C6, 0xA7C6, -35384, 1}, {0xA7C7, 0xA7C9, 1, 2},      {0xA7D0, 0xA7D0, 1, 1},
    {0xA7D6, 0xA7D8, 1, 2},      {0xA7F5, 0xA7F5, 1, 1},      {0xAB70, 0xABBF, -38864, 1}, {0xFF21, 0xFF3A, 32, 1},
    {0x10400, 0x10427, 40, 1},   {0x104B0, 0x104D3, 40, 1},   {0x10570, 0x1057A, 39, 1},   {0x1057C, 0x1058A, 39, 1},
    {0x1058C, 0x10592, 39, 1},   {0x10594, 0x10595, 39, 1},   {0x10C80, 0x10CB2, 64, 1},   {0x118A0, 0x118BF, 32, 1},
    {0x16E40, 0x16E5F, 32, 1},   {0x1E900, 0x1E921, 34, 1},
};

// The binary search finds the first run that begins after C, so the run before it is the only one
// that can hold C. A code point that no run maps comes back unchanged, which callers use to tell
// that there is no mapping.
char32_t MapByRuns(const TCaseRun* Begin, const TCaseRun* End, char32_t C) {
  const TCaseRun* Run = std::upper_bound(Begin, End, C, [](char32_t V, const TCaseRun& R) { return V < R.First; });
  // C lies before the first run; stepping back from here would leave the table.
  if (Run == Begin) {
    return C;
  }
  --Run;
  // C may fall in the gap after the run or between its steps. In FoldRuns 0x0130 is past the end
  // of the run 0x0100..0x012E, and 0x0103 is at offset 3 of that run, not a multiple of 2, so both
  // map to themselves.
  if (C > Run->Last || (C - Run->First) % static_cast<char32_t>(Run->Step) != 0) {
    return C;
  }
  // The sum is made in signed arithmetic because Delta may be negative.
  return static_cast<char32_t>(static_cast<int>(C) + Run->Delta);
}

// The search lands on the first entry for C, then the loop looks through that code point's entries
// for the wanted kind. Null means that C has no special mapping of this kind, and the caller goes
// on to the runs.
const TCaseSpecial* FindSpecial(char32_t C, char Kind) {
  const TCaseSpecial* It = std::lower_bound(std::begin(CaseSpecials), std::end(CaseSpecials), C,
                                            [](const TCaseSpecial& S, char32_t V) { return S.Code < V; });
  for (; It != std::end(CaseSpecials) && It->Code == C; ++It) {
    if (It->Kind == Kind) {
      return It;
    }
  }
  return nullptr;
}

bool InRanges(const TCodePointRange* Begin, const TCodePointRange* End, char32_t C) {
  const TCodePointRange* R =
      std::upper_bound(Begin, End, C, [](char32_t V, const TCodePointRange& X) { return V < X.First; });
  // R is the first range beginning after C, so R - 1 is the only candidate; when R is Begin there
  // is none, and the first test keeps R - 1 from being formed.
  return R != Begin && C <= (R - 1)->Last;
}

bool IsCased(char32_t C) { return InRanges(std::begin(CasedRanges), std::end(CasedRanges), C); }
bool IsCaseIgnorable(char32_t C) { return InRanges(std::begin(CaseIgnorableRanges), std::end(CaseIgnorableRanges), C); }

constexpr char32_t CapitalSigma = 0x03A3;
constexpr char32_t FinalSigma = 0x03C2;

// The final sigma rule: a capital sigma at Pos lowers to the final form when a cased letter comes before it and
// none after it, case-ignorable characters (marks, apostrophes) skipped on both sides.
bool IsFinalSigma(std::string_view S, std::size_t Pos, std::size_t Len) {
  bool Before = false;
  for (std::size_t I = Pos; I > 0;) {
    I = Utf8PrevCharStart(S, I);
    std::size_t L = 0;
    const char32_t C = Utf8CodePointAt(S, I, L);
    if (!IsCaseIgnorable(C)) {
      Before = IsCased(C);
      break;
    }
  }
  // Also the case of a sigma at the start of the text or after a space: it takes the ordinary
  // lower-case form.
  if (!Before) {
    return false;
  }
  // The search ahead begins after the sigma itself, which is why the caller must pass its length
  // in bytes.
  for (std::size_t I = Pos + Len; I < S.size();) {
    std::size_t L = 0;
    const char32_t C = Utf8CodePointAt(S, I, L);
    if (!IsCaseIgnorable(C)) {
      return !IsCased(C);
    }
    I += L;
  }
  // Only ignorable characters, or nothing, follow up to the end of the text, so the sigma ends its
  // word.
  return true;
}

// Walks the characters of UTF-8 text: Fn(Code point, Offset, Length, Well-formed).
template <typename F>
void ForEachUtf8Char(std::string_view S, F&& Fn) {
  std::size_t I = 0;
  while (I < S.size()) {
    const auto B = static_cast<unsigned char>(S[I]);
    if (B < 0x80) {
      Fn(static_cast<char32_t>(B), I, std::size_t{1}, true);
      ++I;
      continue;
    }
    const std::size_t Len = Utf8SequenceLength(S, I);
    // A byte that begins no well-formed sequence is reported alone and the walk resumes at the
    // very next byte, so a valid character right after it is still recognised. The code point
    // passed is only a placeholder: callbacks that keep the byte must take it from S at the
    // offset.
    if (Len == 0) {
      Fn(char32_t{0xFFFD}, I, std::size_t{1}, false);
      ++I;
      continue;
    }
    std::size_t L = 0;
    Fn(Utf8CodePointAt(S, I, L), I, Len, true);
    I += Len;
  }
}

// Appends the case mapping of the character at Pos of S (Kind as in AppendUnicodeCaseMapping; lower case with
// the final sigma rule).
void AppendInContext(std::string& Out, std::string_view S, char32_t C, std::size_t Pos, std::size_t Len, char Kind) {
  // The final sigma is settled here because it depends on the neighbours, while
  // AppendUnicodeCaseMapping sees a single code point. S must be the source text, not the output
  // built so far.
  if (Kind == 'L' && C == CapitalSigma && IsFinalSigma(S, Pos, Len)) {
    AppendUtf8CodePoint(Out, FinalSigma);
    return;
  }
  AppendUnicodeCaseMapping(Out, C, Kind);
}

// Maps byte for byte, so the result has the length of S. The cast to unsigned char keeps bytes
// above 0x7F from reaching Map as negative values where char is signed.
template <typename ByteMap>
std::string MapBytes(std::string_view S, ByteMap&& Map) {
  std::string R(S);
  for (char& Ch : R) {
    Ch = static_cast<char>(Map(static_cast<unsigned char>(Ch)));
  }
  return R;
}

// Kind is 'U' or 'L' here; title case goes through TextCapitalize. The reserved size is only an
// estimate, as a full mapping can be longer than its character.
std::string MapUtf8(std::string_view S, char Kind) {
  std::string Out;
  Out.reserve(S.size());
  ForEachUtf8Char(S, [&](char32_t C, std::size_t Pos, std::size_t Len, bool WellFormed) {
    // Below 0x80 a byte is the same character in UTF-8 and in code page 1252, so the byte table
    // serves and the Unicode search is spared. A malformed byte is copied unmapped.
    if (!WellFormed || C < 0x80) {
      const auto B = static_cast<unsigned char>(S[Pos]);
      Out += static_cast<char>(!WellFormed ? B : (Kind == 'L' ? Cp1252Lower(B) : Cp1252Upper(B)));
      return;
    }
    AppendInContext(Out, S, C, Pos, Len, Kind);
  });
  return Out;
}

}  // namespace

// With Detect, plain ASCII text resolves to CodePage, not Utf8, so a function that compares two
// texts can get different answers for them. The result is never Detect.
TTextEncoding ResolveTextEncoding(std::string_view S, TTextEncoding E) {
  if (E != TTextEncoding::Detect) {
    return E;
  }
  return HasNonAscii(S) && IsValidUtf8(S) ? TTextEncoding::Utf8 : TTextEncoding::CodePage;
}

bool AppendUnicodeCaseMapping(std::string& Out, char32_t C, char Kind) {
  const TCaseSpecial* Special = FindSpecial(C, Kind);
  // Title case has entries only where it differs from upper case, so a miss is tried again as
  // upper case, and Kind stays 'U' for the choice of runs below.
  if (Special == nullptr && Kind == 'T') {
    Kind = 'U';
    Special = FindSpecial(C, Kind);
  }
  if (Special != nullptr) {
    for (int I = 0; I < Special->Count; ++I) {
      AppendUtf8CodePoint(Out, Special->Mapped[I]);
    }
    return true;
  }
  // The special mappings come first because they may give several code points; a run can give only
  // one.
  const char32_t M = Kind == 'L' ? MapByRuns(std::begin(LowerRuns), std::end(LowerRuns), C)
                                 : MapByRuns(std::begin(UpperRuns), std::end(UpperRuns), C);
  AppendUtf8CodePoint(Out, M);
  // The character has been appended even when it is unchanged, so a caller that wants it only if
  // it differs must map into a scratch string, as TextToggleCase does.
  return M != C;
}

char32_t UnicodeFoldCase(char32_t C) {
  if (C < 0x80) {
    return C >= 'A' && C <= 'Z' ? C + 32 : C;
  }
  return MapByRuns(std::begin(FoldRuns), std::end(FoldRuns), C);
}

// The result follows the order of the source code points, so the folds themselves need not ascend,
// and two code points with one fold give it twice. A range with First above Last gives an empty
// result.
std::vector<char32_t> UnicodeFoldsOfRange(char32_t First, char32_t Last) {
  std::vector<char32_t> Folds;
  for (const TCaseRun& Run : FoldRuns) {
    if (Run.Last < First || Run.First > Last) {
      continue;
    }
    // The walk starts at the run's own First, not the caller's, to stay in step with the run. For
    // 0x0101..0x0104 it visits 0x0100, 0x0102, 0x0104 and so on, and yields 0x0103 and 0x0105;
    // starting at 0x0101 would hit the wrong half of each pair.
    for (char32_t C = Run.First; C <= Run.Last; C += static_cast<char32_t>(Run.Step)) {
      if (C >= First && C <= Last) {
        Folds.push_back(static_cast<char32_t>(static_cast<int>(C) + Run.Delta));
      }
    }
  }
  return Folds;
}

std::string TextUpperCase(std::string_view S, TTextEncoding E) {
  if (ResolveTextEncoding(S, E) == TTextEncoding::CodePage) {
    return MapBytes(S, Cp1252Upper);
  }
  return MapUtf8(S, 'U');
}

std::string TextLowerCase(std::string_view S, TTextEncoding E) {
  if (ResolveTextEncoding(S, E) == TTextEncoding::CodePage) {
    return MapBytes(S, Cp1252Lower);
  }
  return MapUtf8(S, 'L');
}

std::string TextToggleCase(std::string_view S, TTextEncoding E) {
  if (ResolveTextEncoding(S, E) == TTextEncoding::CodePage) {
    return MapBytes(S, [](unsigned char B) {
      const unsigned char U = Cp1252Upper(B);
      // A byte that its upper-case table changes is taken as lower case; any other byte goes
      // through the lower-case table, which also handles those without case.
      return U != B ? U : Cp1252Lower(B);
    });
  }
  std::string Out;
  Out.reserve(S.size());
  // Holds the trial mapping: AppendUnicodeCaseMapping writes the character even when it has no
  // upper-case form, and writing straight to Out would leave it there ahead of its lower-case
  // form.
  std::string Upper;
  ForEachUtf8Char(S, [&](char32_t C, std::size_t Pos, std::size_t Len, bool WellFormed) {
    if (!WellFormed) {
      Out += S[Pos];
      return;
    }
    Upper.clear();
    if (AppendUnicodeCaseMapping(Upper, C, 'U')) {
      Out += Upper;
    } else {
      // Lowered with its surroundings in S, so a capital sigma ending a word becomes the final
      // form even though the letters before it are being toggled.
      AppendInContext(Out, S, C, Pos, Len, 'L');
    }
  });
  return Out;
}

std::string TextCapitalize(std::string_view S, TTextEncoding E, const std::function<bool(char32_t)>& IsDelimiter) {
  // The start of the text counts as the start of a word, with no delimiter needed.
  bool WordStart = true;
  if (ResolveTextEncoding(S, E) == TTextEncoding::CodePage) {
    std::string R(S);
    for (char& Ch : R) {
      const auto B = static_cast<unsigned char>(Ch);
      // IsDelimiter must hold a callable: calling an empty std::function throws
      // std::bad_function_call. Several delimiters in a row leave WordStart set.
      if (IsDelimiter(B)) {
        WordStart = true;
        continue;
      }
      Ch = static_cast<char>(WordStart ? Cp1252Upper(B) : Cp1252Lower(B));
      WordStart = false;
    }
    return R;
  }
  std::string Out;
  Out.reserve(S.size());
  ForEachUtf8Char(S, [&](char32_t C, std::size_t Pos, std::size_t Len, bool WellFormed) {
    if (!WellFormed) {
      Out += S[Pos];
      // A malformed byte counts as part of a word without being offered to IsDelimiter, so the
      // character after it is lowered, not capitalised.
      WordStart = false;
      return;
    }
    if (IsDelimiter(C)) {
      Out.append(S.substr(Pos, Len));
      WordStart = true;
      return;
    }
    // The first character takes title case, so "ǆ" gives "ǅ" and not the upper-case "Ǆ"; the rest
    // are lowered with the final sigma rule.
    AppendInContext(Out, S, C, Pos, Len, WordStart ? 'T' : 'L');
    WordStart = false;
  });
  return Out;
}

std::string TextFoldCase(std::string_view S, TTextEncoding E) {
  if (ResolveTextEncoding(S, E) == TTextEncoding::CodePage) {
    return MapBytes(S, Cp1252Lower);
  }
  std::string Out;
  Out.reserve(S.size());
  ForEachUtf8Char(S, [&](char32_t C, std::size_t Pos, std::size_t, bool WellFormed) {
    if (!WellFormed) {
      Out += S[Pos];
    } else {
      // Folding ignores context, so all sigmas meet: 0x03A3 + 32 and 0x03C2 + 1 are both 0x03C3.
      // The length in bytes can change: 0x212A takes three bytes, its fold 0x6B one.
      AppendUtf8CodePoint(Out, UnicodeFoldCase(C));
    }
  });
  return Out;
}

namespace {

// The folds of two texts in one encoding, to be compared: each in its own when they read alike, else (with Detect,
// a code page text and a UTF-8 one) both in UTF-8, so that they compare by their characters, as they collate.
std::pair<std::string, std::string> FoldBoth(std::string_view S1, std::string_view S2, TTextEncoding E) {
  const TTextEncoding E1 = ResolveTextEncoding(S1, E);
  const TTextEncoding E2 = ResolveTextEncoding(S2, E);
  // Holds whenever E is not Detect. Passing on the resolved encodings spares TextFoldCase a second
  // detection.
  if (E1 == E2) {
    return {TextFoldCase(S1, E1), TextFoldCase(S2, E2)};
  }
  // Here one text is UTF-8 and the other code page text, possibly plain ASCII. The single byte
  // 0xE9 and the UTF-8 bytes 0xC3 0x89 both end as the fold 0x00E9, while their separate folds
  // would differ.
  return {TextFoldCase(AnsiOrUtf8ToUtf8(S1), TTextEncoding::Utf8),
          TextFoldCase(AnsiOrUtf8ToUtf8(S2), TTextEncoding::Utf8)};
}

}  // namespace

bool TextSameText(std::string_view S1, std::string_view S2, TTextEncoding E) {
  // Identical bytes read and fold alike in any encoding, so no folding is needed.
  if (S1 == S2) {
    return true;
  }
  const auto [F1, F2] = FoldBoth(S1, S2, E);
  return F1 == F2;
}

bool TextStartsWithText(std::string_view S, std::string_view Prefix, TTextEncoding E) {
  const auto [FS, FP] = FoldBoth(S, Prefix, E);
  // The lengths are those of the folds, since a fold may be shorter or longer than its source.
  // compare stops at the end of FS, so a text shorter than the prefix gives false, and an empty
  // prefix gives true.
  return FS.compare(0, FP.size(), FP) == 0;
}
