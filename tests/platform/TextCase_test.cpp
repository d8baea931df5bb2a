// Text cased, folded and compared by its encoding: rows of several scripts, ICU's case mapping as the reference for
// every code point and for generated UTF-8 text, and the C library's collation as the reference for the order.
#include "platform/rtl/CodePage.h"
#include "platform/rtl/TextCase.h"

#include <gtest/gtest.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs the case, fold and compare functions over written rows and generated input, and holds the
// results against outside references. ICU answers for single code points and random strings, by
// way of helpers that turn UTF-8 into UTF-16 and back; strcoll_l answers for the order of a word
// list. The encoding is passed with the text, and Detect chooses it for each text separately, so
// the last comparison test checks that a list of mixed encodings still has one consistent order.
bool IsDelimiter(char32_t C) { return C == ' ' || C == '\t' || C == '-' || C == ','; }

// One input with the result expected from each of the four mappings. Name only labels a failing
// row.
struct TCaseRow {
  const char* Name;
  const char* Text;
  const char* Upper;
  const char* Lower;
  const char* Capitalized;
  const char* Toggled;
};

// UTF-8 rows.
const TCaseRow Utf8Rows[] = {
    {"Ascii", "Hello wORLD\tx", "HELLO WORLD\tX", "hello world\tx", "Hello World\tX", "hELLO World\tX"},
    {"AccentedLatin", "caf\u00e9 \u00c9t\u00c9", "CAF\u00c9 \u00c9T\u00c9", "caf\u00e9 \u00e9t\u00e9",
     "Caf\u00e9 \u00c9t\u00e9", "CAF\u00c9 \u00e9T\u00e9"},
    {"SharpS", "stra\u00dfe \u00dfx", "STRASSE SSX", "stra\u00dfe \u00dfx", "Stra\u00dfe Ssx", "STRASSE SSX"},
    {"CapitalSharpS", "\u1e9e", "\u1e9e", "\u00df", "\u1e9e", "\u00df"},
    {"GreekFinalSigma", "\u039f\u0394\u03a5\u03a3\u03a3\u0395\u03a5\u03a3 \u03a3",
     "\u039f\u0394\u03a5\u03a3\u03a3\u0395\u03a5\u03a3 \u03a3",
     "\u03bf\u03b4\u03c5\u03c3\u03c3\u03b5\u03c5\u03c2 \u03c3",
     "\u039f\u03b4\u03c5\u03c3\u03c3\u03b5\u03c5\u03c2 \u03a3",
     "\u03bf\u03b4\u03c5\u03c3\u03c3\u03b5\u03c5\u03c2 \u03c3"},
    {"TurkishDottedI", "\u0130stanbul \u0131", "\u0130STANBUL I", "i\u0307stanbul \u0131", "\u0130stanbul I",
     "i\u0307STANBUL I"},
    {"Cyrillic", "\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440",
     "\u041f\u0420\u0418\u0412\u0415\u0422 \u041c\u0418\u0420",
     "\u043f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440",
     "\u041f\u0440\u0438\u0432\u0435\u0442 \u041c\u0438\u0440",
     "\u043f\u0420\u0418\u0412\u0415\u0422 \u041c\u0418\u0420"},
    {"CjkUntouched", "\u65e5\u672c a", "\u65e5\u672c A", "\u65e5\u672c a", "\u65e5\u672c A", "\u65e5\u672c A"},
    {"EmojiUntouched", "\U0001F600b", "\U0001F600B", "\U0001F600b", "\U0001F600b", "\U0001F600B"},
    {"CombiningMark", "e\u0301t\u00e9 E\u0301", "E\u0301T\u00c9 E\u0301", "e\u0301t\u00e9 e\u0301",
     "E\u0301t\u00e9 E\u0301", "E\u0301T\u00c9 e\u0301"},
    {"Digraph", "\u01c6ungla", "\u01c4UNGLA", "\u01c6ungla", "\u01c5ungla", "\u01c4UNGLA"},
    {"MalformedBytesKept", "a\xff\xc3 b", "A\xff\xc3 B", "a\xff\xc3 b", "A\xff\xc3 B", "A\xff\xc3 B"},
};

// Code page rows: the 1252 table, byte for byte.
const TCaseRow CodePageRows[] = {
    {"Ascii", "Hello wORLD\tx", "HELLO WORLD\tX", "hello world\tx", "Hello World\tX", "hELLO World\tX"},
    {"AccentedLatin", "caf\xe9 \xc9t\xc9", "CAF\xc9 \xc9T\xc9", "caf\xe9 \xe9t\xe9", "Caf\xe9 \xc9t\xe9",
     "CAF\xc9 \xe9T\xe9"},
    {"SharpSStays",
     "stra\xdf"
     "e",
     "STRA\xdf"
     "E",
     "stra\xdf"
     "e",
     "Stra\xdf"
     "e",
     "STRA\xdf"
     "E"},
    {"PairsAbove0x80", "\x9a\x9c\x9e\xff", "\x8a\x8c\x8e\x9f", "\x9a\x9c\x9e\xff", "\x8a\x9c\x9e\xff",
     "\x8a\x8c\x8e\x9f"},
};

// The rows hold whole strings because a mapping may change the length: the sharp s becomes SS in
// UTF-8, but stays one byte in the code page, which has no capital for it.
void CheckRow(const TCaseRow& R, TTextEncoding E) {
  EXPECT_EQ(TextUpperCase(R.Text, E), R.Upper);
  // Lower case depends on the neighbours: a capital sigma that ends a word becomes U+03C2, while
  // one standing alone becomes U+03C3.
  EXPECT_EQ(TextLowerCase(R.Text, E), R.Lower);
  // The callback decides where a word starts, and letters inside a word are lowered, so "wORLD"
  // becomes "World". A character outside the delimiters uses up the start even without case: the b
  // after the emoji stays small.
  EXPECT_EQ(TextCapitalize(R.Text, E, IsDelimiter), R.Capitalized);
  EXPECT_EQ(TextToggleCase(R.Text, E), R.Toggled);
}

// Goes through the text one code point at a time; Utf8CodePointAt reports in L how many bytes it
// read, and that moves the index on.
std::u16string ToUtf16(const std::string& S) {
  std::u16string Out;
  std::size_t I = 0;
  while (I < S.size()) {
    std::size_t L = 0;
    const char32_t C = Utf8CodePointAt(S, I, L);
    I += L;
    if (C >= 0x10000) {
      // Code points above 0xFFFF need two units. U+1F600 less 0x10000 is 0xF600: its upper bits,
      // 0x3D, give 0xD83D and its low ten bits, 0x200, give 0xDE00.
      Out += static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10));
      Out += static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF));
    } else {
      Out += static_cast<char16_t>(C);
    }
  }
  return Out;
}

std::string FromUtf16(const std::u16string& S) {
  std::string Out;
  for (std::size_t I = 0; I < S.size(); ++I) {
    char32_t C = S[I];
    // Only the high half is tested; the next unit is taken as its low half, which holds for the
    // well-formed text ICU returns. The bound keeps a high half at the very end from reading past
    // the string.
    if (C >= 0xD800 && C < 0xDC00 && I + 1 < S.size()) {
      // The increment inside the expression consumes the second unit, so the loop does not meet it
      // again.
      C = 0x10000 + ((C - 0xD800) << 10) + (S[++I] - 0xDC00);
    }
    AppendUtf8CodePoint(Out, C);
  }
  return Out;
}

// ICU's full case mapping of no particular language: 'U', 'L' or 'T' (one character: its title case).
std::string IcuCase(const std::string& S, char Kind) {
  const std::u16string In = ToUtf16(S);
  // Case mapping can lengthen a text, as the sharp s does when it becomes SS. Three units for each
  // input unit, plus eight, leave room for that.
  std::u16string Out(In.size() * 3 + 8, u'\0');
  UErrorCode Err = U_ZERO_ERROR;
  int32_t N = 0;
  // ICU can be built with a UChar that is not char16_t; both are 16 bits wide, so only the pointer
  // type changes.
  auto* Dst = reinterpret_cast<UChar*>(Out.data());
  const auto* Src = reinterpret_cast<const UChar*>(In.data());
  const auto Cap = static_cast<int32_t>(Out.size());
  const auto Len = static_cast<int32_t>(In.size());
  if (Kind == 'U') {
    N = u_strToUpper(Dst, Cap, Src, Len, "", &Err);
  } else if (Kind == 'L') {
    N = u_strToLower(Dst, Cap, Src, Len, "", &Err);
  } else {
    // One character: its title case, with no adjustment to the first letter (a lone mark is titled too).
    UCaseMap* Map = ucasemap_open("", U_TITLECASE_NO_BREAK_ADJUSTMENT, &Err);
    // A title mapping may differ from the upper one: U+01C6 has the title form U+01C5 but the
    // upper form U+01C4.
    N = ucasemap_toTitle(Map, Dst, Cap, Src, Len, &Err);
    ucasemap_close(Map);
  }
  EXPECT_TRUE(U_SUCCESS(Err));
  // N is the length ICU wrote. The rest of the buffer is still zero units, which would otherwise
  // be converted as characters.
  Out.resize(static_cast<std::size_t>(N));
  return FromUtf16(Out);
}

std::string Utf8Of(char32_t C) {
  std::string S;
  AppendUtf8CodePoint(S, C);
  return S;
}

}  // namespace

TEST(TextCase, Utf8RowsThroughEveryCaseMapping) {
  for (const TCaseRow& R : Utf8Rows) {
    // Adds the row's name to failures inside CheckRow, where the line number alone would not tell
    // which row it was.
    SCOPED_TRACE(R.Name);
    CheckRow(R, TTextEncoding::Utf8);
  }
}

TEST(TextCase, CodePageRowsThroughEveryCaseMapping) {
  for (const TCaseRow& R : CodePageRows) {
    SCOPED_TRACE(R.Name);
    CheckRow(R, TTextEncoding::CodePage);
  }
}

TEST(TextCase, DetectReadsWellFormedUtf8AsUtf8AndTheRestAsCodePage) {
  EXPECT_EQ(TextUpperCase("\u00e9t\u00e9", TTextEncoding::Detect), "\u00c9T\u00c9");
  // 0xE9 opens a three-byte sequence in UTF-8, but 't' cannot continue one, so the text is taken
  // as code page.
  EXPECT_EQ(TextUpperCase("\xe9t\xe9", TTextEncoding::Detect), "\xc9T\xc9");
  // Plain ASCII is valid in both encodings, and the code page is the answer for it; code that asks
  // for the encoding must not expect Utf8 here.
  EXPECT_EQ(ResolveTextEncoding("plain", TTextEncoding::Detect), TTextEncoding::CodePage);
  EXPECT_EQ(ResolveTextEncoding("\u65e5", TTextEncoding::Detect), TTextEncoding::Utf8);
  EXPECT_TRUE(TextSameText("\u0391\u03b8\u0397\u039d\u0391", "\u03b1\u0398\u03b7\u03bd\u03b1", TTextEncoding::Utf8));
  EXPECT_TRUE(TextSameText("\u00c9T\u00c9", "\u00e9t\u00e9", TTextEncoding::Detect));
  EXPECT_FALSE(TextSameText("\u00e9", "e", TTextEncoding::Utf8));
  // A code page text and a UTF-8 one are the same text up to case when their characters are, as they compare.
  EXPECT_TRUE(TextSameText("\xe9t\xe9", "\u00c9T\u00c9", TTextEncoding::Detect));
  EXPECT_TRUE(TextSameText("\u00c9T\u00c9", "\xe9t\xe9", TTextEncoding::Detect));
  // In the code page 0x9A is the small s with caron and 0x80 the euro sign, so two bytes equal a
  // UTF-8 text of five.
  EXPECT_TRUE(TextSameText("\x9a\x80", "\u0160\u20ac", TTextEncoding::Detect));
  EXPECT_FALSE(TextSameText("\xe9", "\u00e8", TTextEncoding::Detect));
  // Read as code page, the bytes C3 A9 are two characters, not the single letter they spell in
  // UTF-8.
  EXPECT_FALSE(TextSameText("\xc3\xa9", "\xe9", TTextEncoding::CodePage));  // given encodings are kept
  struct TPrefixCase {
    const char* Text;
    const char* Prefix;
    bool Starts;
  };
  // A match cannot be measured in bytes: the long s U+017F takes two bytes in UTF-8 and still
  // matches the one-byte "s", in either direction. An empty prefix matches, but an empty text has
  // no prefix "a".
  for (const TPrefixCase& C :
       {TPrefixCase{"caf\u00e9s", "CAF\xc9", true}, TPrefixCase{"caf\xe9s", "CAF\u00c9", true},
        TPrefixCase{"st", "\u017f", true}, TPrefixCase{"\u017ft", "S", true}, TPrefixCase{"caf", "caf\u00e9", false},
        TPrefixCase{"\u00e9", "", true}, TPrefixCase{"", "a", false}}) {
    EXPECT_EQ(TextStartsWithText(C.Text, C.Prefix, TTextEncoding::Detect), C.Starts) << C.Text << " / " << C.Prefix;
  }
}

// Every code point's upper, lower and title case against ICU's.
TEST(TextCase, EveryCodePointMapsAsIcuDoes) {
  // The limit keeps one broken range from flooding the log with failures. It is checked between
  // code points, so the kinds of the current one are still finished.
  int Differences = 0;
  for (char32_t C = 0; C < 0x110000 && Differences < 20; ++C) {
    // Surrogates are halves of UTF-16 pairs, not characters, and have no valid UTF-8 form to
    // compare.
    if (C >= 0xD800 && C <= 0xDFFF) {
      continue;
    }
    const std::string S = Utf8Of(C);
    for (const char Kind : {'U', 'L', 'T'}) {
      std::string Ours;
      AppendUnicodeCaseMapping(Ours, C, Kind);
      const std::string Theirs = IcuCase(S, Kind);
      if (Ours != Theirs) {
        ++Differences;
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(C) << " kind " << Kind;
      }
    }
  }
}

// Generated text of letters, marks, apostrophes, sigmas and spaces, with the final sigma rule, against ICU.
TEST(TextCase, GeneratedTextMapsAsIcuDoes) {
  // The pool mixes characters that upset simple mapping. The acute accent, apostrophe and soft
  // hyphen are skipped when the final sigma rule looks for neighbouring letters, and the ligature
  // U+FB01 grows to the two letters FI in upper case.
  const char32_t Pool[] = {'a',     'Z',    ' ',    '\'',   '.',    0x03A3, 0x03C3, 0x03C2, 0x0391, 0x03B1,
                           0x0301,  0x0345, 0x00DF, 0x0130, 0x0131, 0x0049, 0x0069, 0x0410, 0x0451, 0x65E5,
                           0x1F600, 0x2019, 0x00AD, 0x01C5, 0x1F80, 0xFB01, 0x0149, '\t',   '1'};
  // A fixed seed makes a failing string come up again on the next run with the same library.
  std::mt19937 Rng(127);
  std::uniform_int_distribution<std::size_t> Pick(0, std::size(Pool) - 1);
  std::uniform_int_distribution<int> Length(1, 12);
  for (int N = 0; N < 3000; ++N) {
    std::string S;
    // Short strings, 1 to 12 characters, put sigmas often at the start, at the end and next to
    // marks.
    for (int K = Length(Rng); K > 0; --K) {
      AppendUtf8CodePoint(S, Pool[Pick(Rng)]);
    }
    SCOPED_TRACE(S);
    ASSERT_EQ(TextUpperCase(S, TTextEncoding::Utf8), IcuCase(S, 'U'));
    ASSERT_EQ(TextLowerCase(S, TTextEncoding::Utf8), IcuCase(S, 'L'));
  }
}

TEST(TextCase, FoldAgreesWithIcuSimpleFold) {
  for (char32_t C = 0; C < 0x110000; ++C) {
    if (C >= 0xD800 && C <= 0xDFFF) {
      continue;
    }
    // The simple fold maps one code point to one code point, so the sharp s stays itself and does
    // not become "ss". The assertion stops at the first difference.
    ASSERT_EQ(UnicodeFoldCase(C), static_cast<char32_t>(u_foldCase(static_cast<UChar32>(C), U_FOLD_CASE_DEFAULT)))
        << std::hex << static_cast<unsigned>(C);
  }
}

namespace {

// The C library's collation under the locale the layer collates with: the user's when it orders letters as a
// person does, else en_US.UTF-8.
locale_t OracleLocale() {
  // The names are tried in order and the first locale that passes the probes wins. The caller owns
  // the result and must free it; null means that none was fit.
  for (const char* Name : {"", "en_US.UTF-8"}) {
    locale_t Loc = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, Name, static_cast<locale_t>(nullptr));
    if (Loc == static_cast<locale_t>(nullptr)) {
      continue;
    }
    // The character set is checked first because the probes with accents are UTF-8 bytes. In byte
    // order 'B' (0x42) comes before 'a' (0x61), so "apple" before "Banana" rules out a plain byte
    // collation; the accented e before f and the small a before the capital rule out others.
    if (std::strcmp(nl_langinfo_l(CODESET, Loc), "UTF-8") == 0 && strcoll_l("apple", "Banana", Loc) < 0 &&
        strcoll_l("Banana", "cherry", Loc) < 0 && strcoll_l("\u00e9", "f", Loc) < 0 && strcoll_l("a", "A", Loc) < 0) {
      return Loc;
    }
    // A locale that was opened but failed the probes must be freed here, or it would leak on each
    // pass.
    freelocale(Loc);
  }
  return static_cast<locale_t>(nullptr);
}

}  // namespace

TEST(TextCase, Utf8TextSortsAsTheLocaleCollates) {
  const locale_t Loc = OracleLocale();
  // Without such a locale there is no reference to compare with, so the test is skipped rather
  // than failed.
  if (Loc == static_cast<locale_t>(nullptr)) {
    GTEST_SKIP() << "no UTF-8 locale that orders letters linguistically";
  }
  const std::vector<std::string> Words = {"\u00e9z",
                                          "ea",
                                          "eb",
                                          "\"alt\" missing",
                                          "<img> without alt",
                                          "a-c",
                                          "ab",
                                          "Zebra",
                                          "zoo",
                                          "\u00c9t\u00e9",
                                          "\u0416\u0443\u043a",
                                          "\u0430\u0431\u0432",
                                          "\u0411\u0435\u043b\u044b\u0439",
                                          "\u03b1\u03b2\u03b3",
                                          "\u0391\u03b8\u03ae\u03bd\u03b1",
                                          "\u65e5\u672c",
                                          "\u4e2d\u6587",
                                          "stra\u00dfe",
                                          "strasse",
                                          "\u00e7a",
                                          "cz",
                                          "10 items",
                                          "9 items",
                                          "\u0130stanbul",
                                          "izmir"};
  std::vector<std::string> Ours = Words;
  std::sort(Ours.begin(), Ours.end(),
            [](const std::string& A, const std::string& B) { return TextCompareStr(A, B, TTextEncoding::Utf8) < 0; });
  std::vector<std::string> Theirs = Words;
  // The stable sort keeps words in their listed order should strcoll_l call two different ones
  // equal.
  std::stable_sort(Theirs.begin(), Theirs.end(), [Loc](const std::string& A, const std::string& B) {
    return strcoll_l(A.c_str(), B.c_str(), Loc) < 0;
  });
  EXPECT_EQ(Ours, Theirs);
  // The case-insensitive order is the collation of the folded texts.
  std::sort(Ours.begin(), Ours.end(),
            [](const std::string& A, const std::string& B) { return TextCompareText(A, B, TTextEncoding::Utf8) < 0; });
  std::stable_sort(Theirs.begin(), Theirs.end(), [Loc](const std::string& A, const std::string& B) {
    // Both sides are folded before collating, so "Zebra" is placed as "zebra". Theirs starts from
    // the order of the first sort, which ties would keep.
    return strcoll_l(TextFoldCase(A, TTextEncoding::Utf8).c_str(), TextFoldCase(B, TTextEncoding::Utf8).c_str(), Loc) <
           0;
  });
  EXPECT_EQ(Ours, Theirs);
  // The cases the byte order got wrong.
  EXPECT_LT(TextCompareText("ea", "\u00e9z", TTextEncoding::Utf8), 0);
  // The hyphen does not decide the order: b comes before c. By bytes, '-' (0x2D) would put "a-c"
  // before "ab".
  EXPECT_LT(TextCompareText("ab", "a-c", TTextEncoding::Utf8), 0);
  EXPECT_GT(TextCompareText("\"alt\" missing", "ab", TTextEncoding::Utf8), 0);
  // The EXPECT checks above do not leave the test, so the locale is freed even when one of them
  // fails.
  freelocale(Loc);
}

TEST(TextCase, ComparisonIsZeroOnlyForEqualTexts) {
  EXPECT_EQ(TextCompareText("\u00c9T\u00c9", "\u00e9t\u00e9", TTextEncoding::Utf8), 0);
  // The case-sensitive compare must tell apart the same two texts that the line above calls equal.
  EXPECT_NE(TextCompareStr("\u00c9T\u00c9", "\u00e9t\u00e9", TTextEncoding::Utf8), 0);
  // A tie in the collation is not enough for zero: a sorted list or a lookup would otherwise take
  // two different texts for one.
  EXPECT_NE(TextCompareText("a\u00ad", "a", TTextEncoding::Utf8), 0);  // a soft hyphen the collation ignores
  // Detect reads each text as it reads: a code page caption and a UTF-8 one of the same word are equal up to case.
  EXPECT_EQ(TextCompareText("\xe9t\xe9", "\u00c9T\u00c9", TTextEncoding::Detect), 0);
  // The literal is split because a hex escape takes in every hex digit after it, and 'a' is one.
  // The first letters are equal across the two encodings, so a against z decides.
  EXPECT_LT(TextCompareText("\xe9"
                            "a",
                            "\u00e9z", TTextEncoding::Detect),
            0);
}

// A list holds code page texts and UTF-8 ones side by side (captions, names): whatever the host's collation, their
// comparison is an order, so that a sort of such a list is well defined: equality is transitive, and so is "less".
TEST(TextCase, MixedEncodingsCompareAsOneOrder) {
  // "\212" and "\232" are the code page's "\u0160" and "\u0161" (octal: a letter may follow).
  const std::vector<std::string> Texts = {"\xe9",      "\u00e9",  "\xc9",  "f",      "F",    "e",      "\u00e8t\u00e9",
                                          "\xe8t\xe9", "\u0160a", "\212a", "\232b",  "z",    "\u65e5", "",
                                          "a\xad",     "a\u00ad", "\x80",  "\u20ac", "\xdf", "ss",     "\u00df"};
  // The same properties are checked for both comparisons, with and without case.
  for (const bool IgnoreCase : {false, true}) {
    const auto Cmp = [IgnoreCase](const std::string& A, const std::string& B) {
      return IgnoreCase ? TextCompareText(A, B, TTextEncoding::Detect) : TextCompareStr(A, B, TTextEncoding::Detect);
    };
    for (const std::string& A : Texts) {
      for (const std::string& B : Texts) {
        // The values must be exact negatives, not just of opposite sign. With A and B the same
        // entry this also demands zero.
        ASSERT_EQ(Cmp(A, B), -Cmp(B, A)) << A << " / " << B;
        // The 21 texts give 9261 triples for each comparison, few enough to try them all.
        for (const std::string& C : Texts) {
          // Testing "less or equal" covers equality too: if A equals B and B equals C, the loops
          // also reach the reversed triple, and both bounds together force A and C to be equal.
          if (Cmp(A, B) <= 0 && Cmp(B, C) <= 0) {
            ASSERT_LE(Cmp(A, C), 0) << A << " <= " << B << " <= " << C << (IgnoreCase ? " (case ignored)" : "");
          }
        }
      }
    }
  }
}

TEST(TextCase, Utf8ToAnsiWithReferencesWritesMissingCharactersAsReferencesAndKeepsStrayBytes) {
  struct TCase {
    std::string Utf8;
    std::string Ansi;
  };
  // A character found in the code page becomes its byte, as the euro sign becomes 0x80; others
  // become decimal references, U+4E2D giving 20013 and U+1F600 giving 128512. The last row ends in
  // 0xC3, a lead byte with nothing after it, so the end of the text is tried as well.
  const TCase Cases[] = {
      {"caf\u00E9 \u20AC", "caf\xE9 \x80"},
      {"\u4E2D\U0001F600x", "&#20013;&#128512;x"},
      {"a\xFF" "b\xC3", "a\xFF" "b\xC3"},  // bytes that start no character stay as they were
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(Utf8ToAnsiWithReferences(C.Utf8), C.Ansi) << C.Utf8;
  }
}
