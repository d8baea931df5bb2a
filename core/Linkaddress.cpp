// How a link's address becomes what a browser makes of it: references, encodings, file paths and local files.
#include "core/Linkaddress.h"

#include "core/Strtext.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/WebAddress.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

struct TNamedCharacter {
  const char* Name;
  char32_t Code;
};

// The named references of HTML 4 beyond the four of markup and Latin-1 (StrStore::parseCharRef reads those), and
// XHTML's "apos".
const TNamedCharacter NamedCharacters[] = {
    {"apos", 39},     {"OElig", 338},   {"oelig", 339},    {"Scaron", 352},  {"scaron", 353},   {"Yuml", 376},
    {"fnof", 402},    {"circ", 710},    {"tilde", 732},    {"Alpha", 913},   {"Beta", 914},     {"Gamma", 915},
    {"Delta", 916},   {"Epsilon", 917}, {"Zeta", 918},     {"Eta", 919},     {"Theta", 920},    {"Iota", 921},
    {"Kappa", 922},   {"Lambda", 923},  {"Mu", 924},       {"Nu", 925},      {"Xi", 926},       {"Omicron", 927},
    {"Pi", 928},      {"Rho", 929},     {"Sigma", 931},    {"Tau", 932},     {"Upsilon", 933},  {"Phi", 934},
    {"Chi", 935},     {"Psi", 936},     {"Omega", 937},    {"alpha", 945},   {"beta", 946},     {"gamma", 947},
    {"delta", 948},   {"epsilon", 949}, {"zeta", 950},     {"eta", 951},     {"theta", 952},    {"iota", 953},
    {"kappa", 954},   {"lambda", 955},  {"mu", 956},       {"nu", 957},      {"xi", 958},       {"omicron", 959},
    {"pi", 960},      {"rho", 961},     {"sigmaf", 962},   {"sigma", 963},   {"tau", 964},      {"upsilon", 965},
    {"phi", 966},     {"chi", 967},     {"psi", 968},      {"omega", 969},   {"thetasym", 977}, {"upsih", 978},
    {"piv", 982},     {"ensp", 8194},   {"emsp", 8195},    {"thinsp", 8201}, {"zwnj", 8204},    {"zwj", 8205},
    {"lrm", 8206},    {"rlm", 8207},    {"ndash", 8211},   {"mdash", 8212},  {"lsquo", 8216},   {"rsquo", 8217},
    {"sbquo", 8218},  {"ldquo", 8220},  {"rdquo", 8221},   {"bdquo", 8222},  {"dagger", 8224},  {"Dagger", 8225},
    {"bull", 8226},   {"hellip", 8230}, {"permil", 8240},  {"prime", 8242},  {"Prime", 8243},   {"lsaquo", 8249},
    {"rsaquo", 8250}, {"oline", 8254},  {"frasl", 8260},   {"euro", 8364},   {"image", 8465},   {"weierp", 8472},
    {"real", 8476},   {"trade", 8482},  {"alefsym", 8501}, {"larr", 8592},   {"uarr", 8593},    {"rarr", 8594},
    {"darr", 8595},   {"harr", 8596},   {"crarr", 8629},   {"lArr", 8656},   {"uArr", 8657},    {"rArr", 8658},
    {"dArr", 8659},   {"hArr", 8660},   {"forall", 8704},  {"part", 8706},   {"exist", 8707},   {"empty", 8709},
    {"nabla", 8711},  {"isin", 8712},   {"notin", 8713},   {"ni", 8715},     {"prod", 8719},    {"sum", 8721},
    {"minus", 8722},  {"lowast", 8727}, {"radic", 8730},   {"prop", 8733},   {"infin", 8734},   {"ang", 8736},
    {"and", 8743},    {"or", 8744},     {"cap", 8745},     {"cup", 8746},    {"int", 8747},     {"there4", 8756},
    {"sim", 8764},    {"cong", 8773},   {"asymp", 8776},   {"ne", 8800},     {"equiv", 8801},   {"le", 8804},
    {"ge", 8805},     {"sub", 8834},    {"sup", 8835},     {"nsub", 8836},   {"sube", 8838},    {"supe", 8839},
    {"oplus", 8853},  {"otimes", 8855}, {"perp", 8869},    {"sdot", 8901},   {"lceil", 8968},   {"rceil", 8969},
    {"lfloor", 8970}, {"rfloor", 8971}, {"lang", 9001},    {"rang", 9002},   {"loz", 9674},     {"spades", 9824},
    {"clubs", 9827},  {"hearts", 9829}, {"diams", 9830},
};

constexpr char32_t ReplacementCharacter = 0xFFFD;

// The names that may be written without their ';' (those of HTML 4's Latin-1 set and of markup, and six
// upper-case spellings of them), read by StrStore::parseCharRef except for the upper-case ones.
const TNamedCharacter UpperCaseLegacyNames[] = {{"AMP", 38}, {"COPY", 169}, {"GT", 62},
                                                {"LT", 60},  {"QUOT", 34},  {"REG", 174}};

bool IsAsciiAlnum(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'); }

// The character a name written with ';' names, or 0.
char32_t NamedWithSemicolon(std::string_view Name) {
  for (const TNamedCharacter& N : NamedCharacters) {
    if (Name == N.Name) {
      return N.Code;
    }
  }
  for (const TNamedCharacter& N : UpperCaseLegacyNames) {
    if (Name == N.Name) {
      return N.Code;
    }
  }
  // The markup and Latin-1 names: their values are the code points.
  const std::string Reference = "&" + std::string(Name) + ";";
  int Len = 0;
  const int Value = StrStore::parseCharRef(Reference.c_str(), &Len);
  return Value > 0 && Len == static_cast<int>(Reference.size()) ? static_cast<char32_t>(Value) : 0;
}

// The character a name that may go without ';' names, or 0 for any other name.
char32_t LegacyName(std::string_view Name) {
  for (const TNamedCharacter& N : UpperCaseLegacyNames) {
    if (Name == N.Name) {
      return N.Code;
    }
  }
  const char32_t Code = NamedWithSemicolon(Name);
  const bool Legacy = Code == 34 || Code == 38 || Code == 60 || Code == 62 || (Code >= 160 && Code <= 255);
  return Legacy && Name != "apos" ? Code : 0;
}

// The character of the numeric reference that starts at S[I] ("&#"), as a browser reads it: with or without its
// ';'. 0 when no digit follows.
char32_t ReadNumericReference(std::string_view S, std::size_t I, std::size_t& Length) {
  const bool Hex = I + 2 < S.size() && (S[I + 2] == 'x' || S[I + 2] == 'X');
  std::size_t P = I + (Hex ? 3 : 2);
  const std::size_t First = P;
  char32_t Value = 0;
  for (; P < S.size(); ++P) {
    const int Digit = Hex ? StrText::HexValue(S[P]) : (S[P] >= '0' && S[P] <= '9' ? S[P] - '0' : -1);
    if (Digit < 0) {
      break;
    }
    // A value past the last code point stays past it, however many digits follow.
    Value = Value > 0x10FFFF ? Value : Value * (Hex ? 16 : 10) + static_cast<char32_t>(Digit);
  }
  if (P == First) {
    return 0;
  }
  Length = (P < S.size() && S[P] == ';' ? P + 1 : P) - I;
  if (Value == 0 || Value > 0x10FFFF || (Value >= 0xD800 && Value <= 0xDFFF)) {
    return ReplacementCharacter;  // as a browser reads such a number
  }
  if (Value >= 0x80 && Value <= 0x9F) {
    return Cp1252ToUnicode(static_cast<unsigned char>(Value));  // the numbers of code page 1252's own characters
  }
  return Value;
}

// The character of the reference that starts at S[I] ('&') as a browser reads it in an attribute value, and its
// length in bytes; 0 when no reference starts there (then the '&' stands for itself). A numeric reference needs
// no ';'. A name with its ';' is read when it names a character; without it only the names that may go without
// one are read, and not when a letter, a digit or '=' follows (a query's "&copy=2" keeps its text).
char32_t ReadReference(std::string_view S, std::size_t I, std::size_t& Length) {
  if (I + 1 < S.size() && S[I + 1] == '#') {
    return ReadNumericReference(S, I, Length);
  }
  // No name is longer than this: a '&' far from any ';' is looked at no further.
  constexpr std::size_t Longest = 40;
  std::size_t End = I + 1;
  while (End < S.size() && End - I <= Longest && IsAsciiAlnum(S[End])) {
    ++End;
  }
  if (End == I + 1) {
    return 0;
  }
  if (End < S.size() && S[End] == ';') {
    const char32_t Code = NamedWithSemicolon(S.substr(I + 1, End - I - 1));
    if (Code != 0) {
      Length = End - I + 1;
      return Code;
    }
  }
  // The longest name that may go without ';' at the start of the run.
  for (std::size_t N = End - I - 1; N >= 2; --N) {
    const char32_t Code = LegacyName(S.substr(I + 1, N));
    if (Code == 0) {
      continue;
    }
    const std::size_t After = I + 1 + N;
    if (After < S.size() && (IsAsciiAlnum(S[After]) || S[After] == '=')) {
      return 0;
    }
    Length = N + 1;
    return Code;
  }
  return 0;
}

// Where the path of a link's text ends: at its first '?' or '#' that is not part of a character reference.
std::size_t PathEnd(std::string_view S) {
  for (std::size_t I = 0; I < S.size(); ++I) {
    std::size_t Len = 0;
    if (S[I] == '&' && ReadReference(S, I, Len) != 0) {
      I += Len - 1;
    } else if (S[I] == '?' || S[I] == '#') {
      return I;
    }
  }
  return S.size();
}

bool IsTrimmed(char C) { return static_cast<unsigned char>(C) <= ' '; }

StrStore MakeStore(const std::string& S) {
  StrStore Result;
  Result.setString(S.data(), static_cast<int>(S.size()));
  return Result;
}

}  // namespace

StrStore DecodeLinkAddress(const char* Link) {
  std::string_view S = Link != nullptr ? std::string_view(Link) : std::string_view();
  while (!S.empty() && IsTrimmed(S.front())) {
    S.remove_prefix(1);
  }
  while (!S.empty() && IsTrimmed(S.back())) {
    S.remove_suffix(1);
  }
  const std::size_t End = PathEnd(S);
  const bool PathIsUtf8 = IsValidUtf8(S.substr(0, End));
  std::string Out;
  Out.reserve(S.size());
  for (std::size_t I = 0; I < S.size(); ++I) {
    const char C = S[I];
    if (C == '\t' || C == '\n' || C == '\r') {
      continue;
    }
    std::size_t Len = 0;
    if (C == '&') {
      const char32_t Code = ReadReference(S, I, Len);
      if (Code != 0) {
        // A tab or line break a reference makes is dropped as a written one is.
        if (Code != '\t' && Code != '\n' && Code != '\r') {
          AppendUtf8CodePoint(Out, Code);
        }
        I += Len - 1;
        continue;
      }
    }
    if (I < End && !PathIsUtf8 && static_cast<unsigned char>(C) >= 0x80) {
      AppendUtf8CodePoint(Out, Cp1252ToUnicode(static_cast<unsigned char>(C)));
      continue;
    }
    Out += C;
  }
  // A reference may have named a blank at either end.
  std::size_t From = 0;
  std::size_t To = Out.size();
  while (From < To && IsTrimmed(Out[From])) {
    ++From;
  }
  while (To > From && IsTrimmed(Out[To - 1])) {
    --To;
  }
  return MakeStore(Out.substr(From, To - From));
}

StrStore FilePathAsAddress(const char* Path) {
  std::string Out;
  for (const char* P = Path != nullptr ? Path : ""; *P != 0; ++P) {
    switch (*P) {
      case '%': Out += "%25"; break;
      case '#': Out += "%23"; break;
      case '?': Out += "%3F"; break;
      default: Out += *P; break;
    }
  }
  return MakeStore(Out);
}

StrStore LocalFileOfAddress(const char* Address) {
  return MakeStore(LocalPathOfAddress(Address != nullptr ? Address : ""));
}

StrStore ResolveBaseAddress(const char* Document, const char* Href) {
  const StrStore Decoded = DecodeLinkAddress(Href);
  const std::string_view Own = Document != nullptr ? std::string_view(Document) : std::string_view();
  const bool OnDisk = !Own.empty() && Own.front() == '/';
  const std::string Page = OnDisk ? "file://" + std::string(FilePathAsAddress(Document).text) : std::string(Own);
  std::string Out;
  if (ResolveWebAddress(Page, Decoded.text, Out) != TAddressResult::Resolved) {
    return Decoded;
  }
  if (OnDisk && AddressScheme(Out) == "file") {
    const std::string Path = LocalPathOfAddress(Out);
    if (!Path.empty()) {
      return MakeStore(Path);
    }
  }
  return MakeStore(Out);
}
