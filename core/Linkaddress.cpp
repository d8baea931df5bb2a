// How a link's address becomes what a browser makes of it: references, encodings, file paths and local files.
#include "core/Linkaddress.h"

#include "core/Namedreferences.h"
#include "core/Strtext.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/WebAddress.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool IsAsciiAlnum(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'); }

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

// The characters of the reference that starts at S[I] ('&') as a browser reads it in an attribute value (Second
// is 0 for one character), and its length in bytes; 0 when no reference starts there (then the '&' stands for
// itself). A numeric reference needs no ';'. A name is the longest one of HTML's names that the text begins with:
// with its ';', or one of the older names that may go without one, which is not read when a letter, a digit or
// '=' follows it (a query's "&copy=2" keeps its text).
char32_t ReadReference(std::string_view S, std::size_t I, std::size_t& Length, char32_t& Second) {
  Second = 0;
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
    if (const TNamedReference* R = FindNamedReference(S.substr(I + 1, End - I)); R != nullptr) {
      Length = End - I + 1;
      Second = R->Second;
      return R->First;
    }
  }
  // The longest name that may go without ';' at the start of the run.
  for (std::size_t N = End - I - 1; N >= 2; --N) {
    const TNamedReference* R = FindNamedReference(S.substr(I + 1, N));
    if (R == nullptr) {
      continue;
    }
    const std::size_t After = I + 1 + N;
    if (After < S.size() && (IsAsciiAlnum(S[After]) || S[After] == '=')) {
      return 0;
    }
    Length = N + 1;
    Second = R->Second;
    return R->First;
  }
  return 0;
}

// Where the path of a link's text ends: at its first '?' or '#' that is not part of a character reference.
std::size_t PathEnd(std::string_view S) {
  for (std::size_t I = 0; I < S.size(); ++I) {
    std::size_t Len = 0;
    char32_t Second = 0;
    if (S[I] == '&' && ReadReference(S, I, Len, Second) != 0) {
      I += Len - 1;
    } else if (S[I] == '?' || S[I] == '#') {
      return I;
    }
  }
  return S.size();
}

StrStore MakeStore(const std::string& S) {
  StrStore Result;
  Result.setString(S.data(), static_cast<int>(S.size()));
  return Result;
}

}  // namespace

StrStore DecodeLinkAddress(const char* Link) { return DecodeLinkAddress(Link, TLinkPageEncoding::Unknown); }

StrStore DecodeLinkAddress(const char* Link, TLinkPageEncoding Encoding) {
  const std::string_view S = TrimmedAddressText(Link != nullptr ? std::string_view(Link) : std::string_view());
  const std::size_t End = PathEnd(S);
  // Where the fragment starts (the query, if any, lies between End and it).
  std::size_t Fragment = End;
  if (End < S.size() && S[End] == '?') {
    Fragment = End + 1 + PathEnd(S.substr(End + 1));
    while (Fragment < S.size() && S[Fragment] != '#') {
      Fragment = Fragment + 1 + PathEnd(S.substr(Fragment + 1));
    }
  }
  const bool PathIsUtf8 = IsValidUtf8(S.substr(0, End));
  std::string Out;
  Out.reserve(S.size());
  for (std::size_t I = 0; I < S.size(); ++I) {
    const char C = S[I];
    if (C == '\t' || C == '\n' || C == '\r') {
      continue;
    }
    const bool InQuery = I >= End && I < Fragment;
    std::size_t Len = 0;
    char32_t Second = 0;
    if (C == '&') {
      const char32_t Code = ReadReference(S, I, Len, Second);
      if (Code != 0) {
        // A tab or line break a reference makes is dropped as a written one is.
        for (const char32_t Made : {Code, Second}) {
          if (Made == 0 || Made == '\t' || Made == '\n' || Made == '\r') {
            continue;
          }
          if (Encoding == TLinkPageEncoding::Cp1252 && InQuery) {
            const int Byte = UnicodeToCp1252(Made);
            if (Byte >= 0) {
              Out += static_cast<char>(Byte);
            } else {
              Out += "%26%23" + std::to_string(static_cast<unsigned long>(Made)) + "%3B";
            }
          } else {
            AppendUtf8CodePoint(Out, Made);
          }
        }
        I += Len - 1;
        continue;
      }
    }
    if (static_cast<unsigned char>(C) >= 0x80) {
      if (Encoding == TLinkPageEncoding::Utf8) {
        std::size_t Bytes = 0;
        const char32_t Code = Utf8CodePointAt(S, I, Bytes);
        AppendUtf8CodePoint(Out, Code);
        I += Bytes - 1;
        continue;
      }
      const bool AsCp1252 = Encoding == TLinkPageEncoding::Cp1252 ? !InQuery : I < End && !PathIsUtf8;
      if (AsCp1252) {
        AppendUtf8CodePoint(Out, Cp1252ToUnicode(static_cast<unsigned char>(C)));
        continue;
      }
    }
    Out += C;
  }
  // A reference may have named a blank at either end.
  return MakeStore(std::string(TrimmedAddressText(Out)));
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
    // A base element that names no address is passed over, as a browser passes it over: links resolve against
    // the page's own address.
    return Own.empty() ? Decoded : MakeStore(std::string(Own));
  }
  if (OnDisk && AddressScheme(Out) == "file") {
    const std::string Path = LocalPathOfAddress(Out);
    if (!Path.empty()) {
      return MakeStore(Path);
    }
  }
  return MakeStore(Out);
}
