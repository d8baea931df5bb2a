// The encoding decision of documents: byte order mark, server charset, declarations and a UTF-8 scan.
#include "core/Documentencoding.h"

#include "editor/Easystrings.h"

#include <cstdint>
#include <cstring>

namespace {

char Lower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n' || C == '\f'; }

// True when S holds Word at At, ignoring ASCII case.
bool HasAt(std::string_view S, std::size_t At, std::string_view Word) {
  if (At > S.size() || S.size() - At < Word.size()) {
    return false;
  }
  for (std::size_t K = 0; K < Word.size(); ++K) {
    if (Lower(S[At + K]) != Word[K]) {
      return false;
    }
  }
  return true;
}

// The first place of Word (lower case) in S at or after From, ignoring ASCII case; npos when none.
std::size_t FindNoCase(std::string_view S, std::string_view Word, std::size_t From = 0) {
  for (std::size_t I = From; I + Word.size() <= S.size(); ++I) {
    if (HasAt(S, I, Word)) {
      return I;
    }
  }
  return std::string_view::npos;
}

bool EqualsNoCase(std::string_view A, std::string_view B) { return A.size() == B.size() && HasAt(A, 0, B); }

void SkipBlanks(std::string_view S, std::size_t& I) {
  while (I < S.size() && IsBlank(S[I])) {
    ++I;
  }
}

// A quoted value (either quote) or an unquoted one that ends at a blank or at one of Stops.
std::string_view ReadValue(std::string_view S, std::size_t& I, std::string_view Stops) {
  if (I < S.size() && (S[I] == '"' || S[I] == '\'')) {
    const char Quote = S[I++];
    const std::size_t End = S.find(Quote, I);
    const std::size_t Stop = End == std::string_view::npos ? S.size() : End;
    const std::string_view Value = S.substr(I, Stop - I);
    I = End == std::string_view::npos ? S.size() : End + 1;
    return Value;
  }
  const std::size_t Start = I;
  while (I < S.size() && !IsBlank(S[I]) && Stops.find(S[I]) == std::string_view::npos) {
    ++I;
  }
  return S.substr(Start, I - Start);
}

// The encoding named in an XML declaration that starts Head at I.
TCharsetDeclaration XmlDeclaration(std::string_view Head, std::size_t I) {
  const std::size_t End = Head.find("?>", I);
  if (End == std::string_view::npos) {
    return TCharsetDeclaration::None;
  }
  const std::string_view Decl = Head.substr(I, End - I);
  std::size_t At = FindNoCase(Decl, "encoding");
  if (At == std::string_view::npos) {
    return TCharsetDeclaration::None;
  }
  At += 8;
  SkipBlanks(Decl, At);
  if (At >= Decl.size() || Decl[At] != '=') {
    return TCharsetDeclaration::None;
  }
  ++At;
  SkipBlanks(Decl, At);
  return CharsetNameDeclaration(ReadValue(Decl, At, "?"));
}

// The charset a <meta> element declares; I is just past "<meta"; leaves I past the element.
TCharsetDeclaration MetaDeclaration(std::string_view Head, std::size_t& I) {
  std::string_view Charset;
  std::string_view Content;
  bool ContentTypePragma = false;
  bool HasCharset = false;
  bool Closed = false;
  while (I < Head.size()) {
    SkipBlanks(Head, I);
    if (I >= Head.size()) {
      break;
    }
    if (Head[I] == '>') {
      ++I;
      Closed = true;
      break;
    }
    if (Head[I] == '/') {
      ++I;
      continue;
    }
    const std::size_t NameStart = I;
    while (I < Head.size() && !IsBlank(Head[I]) && Head[I] != '=' && Head[I] != '>' && Head[I] != '/') {
      ++I;
    }
    const std::string_view Name = Head.substr(NameStart, I - NameStart);
    std::string_view Value;
    SkipBlanks(Head, I);
    if (I < Head.size() && Head[I] == '=') {
      ++I;
      SkipBlanks(Head, I);
      Value = ReadValue(Head, I, ">");
    }
    if (EqualsNoCase(Name, "charset") && !HasCharset) {
      HasCharset = true;
      Charset = Value;
    } else if (EqualsNoCase(Name, "content")) {
      Content = Value;
    } else if (EqualsNoCase(Name, "http-equiv")) {
      ContentTypePragma = EqualsNoCase(Value, "content-type");
    }
  }
  if (!Closed) {
    // Cut off by the end of the window or of the document (whether or not a line break ends it): not a
    // declaration.
    return TCharsetDeclaration::None;
  }
  if (HasCharset) {
    return CharsetNameDeclaration(Charset);
  }
  return ContentTypePragma ? ContentTypeCharset(Content) : TCharsetDeclaration::None;
}

// True when the words of Name (blanks and quotes trimmed) are one of UTF-8's names.
bool IsUtf8Name(std::string_view Name) {
  return EqualsNoCase(Name, "utf-8") || EqualsNoCase(Name, "utf8") || EqualsNoCase(Name, "unicode-1-1-utf-8");
}

// The part of the decision that does not need the whole text.
TCharsetDeclaration HeadDecision(std::string_view Head, std::string_view ServerContentType) {
  if (Head.substr(0, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark) {
    return TCharsetDeclaration::Utf8;
  }
  if (const TCharsetDeclaration Server = ContentTypeCharset(ServerContentType); Server != TCharsetDeclaration::None) {
    return Server;
  }
  return FindCharsetDeclaration(Head);
}

TDocumentEncoding FromDeclaration(TCharsetDeclaration D) {
  return D == TCharsetDeclaration::Utf8 ? TDocumentEncoding::Utf8 : TDocumentEncoding::Cp1252;
}

}  // namespace

TCharsetDeclaration CharsetNameDeclaration(std::string_view Name) {
  std::size_t Start = 0;
  std::size_t End = Name.size();
  auto Trimmed = [](char C) { return IsBlank(C) || C == '"' || C == '\''; };
  while (Start < End && Trimmed(Name[Start])) {
    ++Start;
  }
  while (End > Start && Trimmed(Name[End - 1])) {
    --End;
  }
  Name = Name.substr(Start, End - Start);
  if (Name.empty()) {
    return TCharsetDeclaration::None;
  }
  return IsUtf8Name(Name) ? TCharsetDeclaration::Utf8 : TCharsetDeclaration::Other;
}

TCharsetDeclaration ContentTypeCharset(std::string_view ContentType) {
  std::size_t At = 0;
  while ((At = FindNoCase(ContentType, "charset", At)) != std::string_view::npos) {
    std::size_t I = At + 7;
    SkipBlanks(ContentType, I);
    if (I < ContentType.size() && ContentType[I] == '=') {
      ++I;
      SkipBlanks(ContentType, I);
      return CharsetNameDeclaration(ReadValue(ContentType, I, ";,"));
    }
    At = I;
  }
  return TCharsetDeclaration::None;
}

TCharsetDeclaration FindCharsetDeclaration(std::string_view Head) {
  Head = Head.substr(0, CharsetDeclarationWindow);
  std::size_t I = Head.substr(0, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark ? Utf8ByteOrderMark.size() : 0;
  if (HasAt(Head, I, "@charset")) {
    std::size_t At = I + 8;
    SkipBlanks(Head, At);
    return CharsetNameDeclaration(ReadValue(Head, At, ";"));
  }
  std::size_t First = I;
  SkipBlanks(Head, First);
  if (HasAt(Head, First, "<?xml") && First + 5 < Head.size() && IsBlank(Head[First + 5])) {
    if (const TCharsetDeclaration X = XmlDeclaration(Head, First + 5); X != TCharsetDeclaration::None) {
      return X;
    }
  }
  while ((I = Head.find('<', I)) != std::string_view::npos) {
    if (Head.substr(I, 4) == "<!--") {
      const std::size_t End = Head.find("-->", I + 4);
      if (End == std::string_view::npos) {
        return TCharsetDeclaration::None;
      }
      I = End + 3;
      continue;
    }
    if (HasAt(Head, I, "<meta") && I + 5 < Head.size() && (IsBlank(Head[I + 5]) || Head[I + 5] == '/')) {
      I += 5;
      if (const TCharsetDeclaration M = MetaDeclaration(Head, I); M != TCharsetDeclaration::None) {
        return M;
      }
      continue;
    }
    ++I;
  }
  return TCharsetDeclaration::None;
}

namespace {

// True when no byte of P[0, N) is above 0x7F; eight bytes at a time, the bulk of most documents.
bool AllAscii(const char* P, std::size_t N) {
  std::uint64_t Any = 0;
  std::size_t I = 0;
  for (; I + 8 <= N; I += 8) {
    std::uint64_t Word = 0;
    std::memcpy(&Word, P + I, 8);
    Any |= Word;
  }
  for (; I < N; ++I) {
    Any |= static_cast<unsigned char>(P[I]);
  }
  return (Any & 0x8080808080808080ULL) == 0;
}

bool IsContinuation(unsigned char B) { return (B & 0xC0) == 0x80; }

// The length of the well-formed sequence at P[I] (no overlong forms, surrogates or values past U+10FFFF), 0
// when there is none; the same rule as Utf8SequenceLength, written out for the scan's speed.
std::size_t SequenceAt(const unsigned char* P, std::size_t N, std::size_t I) {
  const unsigned char B = P[I];
  const std::size_t Left = N - I;
  if (B >= 0xC2 && B < 0xE0) {
    return Left >= 2 && IsContinuation(P[I + 1]) ? 2 : 0;
  }
  if (B >= 0xE0 && B < 0xF0) {
    if (Left < 3 || !IsContinuation(P[I + 1]) || !IsContinuation(P[I + 2])) {
      return 0;
    }
    if ((B == 0xE0 && P[I + 1] < 0xA0) || (B == 0xED && P[I + 1] >= 0xA0)) {
      return 0;
    }
    return 3;
  }
  if (B >= 0xF0 && B < 0xF5) {
    if (Left < 4 || !IsContinuation(P[I + 1]) || !IsContinuation(P[I + 2]) || !IsContinuation(P[I + 3])) {
      return 0;
    }
    if ((B == 0xF0 && P[I + 1] < 0x90) || (B == 0xF4 && P[I + 1] >= 0x90)) {
      return 0;
    }
    return 4;
  }
  return 0;
}

}  // namespace

bool TUtf8Scan::Add(std::string_view Piece) {
  if (!FValid) {
    return false;
  }
  if (AllAscii(Piece.data(), Piece.size())) {
    return true;
  }
  const auto* P = reinterpret_cast<const unsigned char*>(Piece.data());
  const std::size_t N = Piece.size();
  std::size_t I = 0;
  while (I < N) {
    if (I + 8 <= N && AllAscii(Piece.data() + I, 8)) {
      I += 8;
      continue;
    }
    if (P[I] < 0x80) {
      ++I;
      continue;
    }
    const std::size_t Len = SequenceAt(P, N, I);
    if (Len == 0) {
      FValid = false;
      return false;
    }
    FNonAscii = true;
    I += Len;
  }
  return true;
}

TDocumentEncoding DetectDocumentEncoding(std::string_view Bytes, std::string_view ServerContentType) {
  const TCharsetDeclaration D = HeadDecision(Bytes.substr(0, CharsetDeclarationWindow), ServerContentType);
  if (D != TCharsetDeclaration::None) {
    return FromDeclaration(D);
  }
  TUtf8Scan Scan;
  return Scan.Add(Bytes) && Scan.NonAscii() ? TDocumentEncoding::Utf8 : TDocumentEncoding::Cp1252;
}

TDocumentEncoding DetectDocumentEncoding(const TEasyStrings& Lines, std::string_view ServerContentType) {
  const int Count = Lines.GetCount();
  // The store keeps the file's byte order mark apart from its lines.
  std::string Head(Lines.ByteOrderMark ? Utf8ByteOrderMark : std::string_view());
  for (int K = 0; K < Count && Head.size() < CharsetDeclarationWindow; ++K) {
    Head += Lines.GetStrView(K);
    Head += '\n';
  }
  const TCharsetDeclaration D = HeadDecision(Head, ServerContentType);
  if (D != TCharsetDeclaration::None) {
    return FromDeclaration(D);
  }
  TUtf8Scan Scan;
  for (int K = 0; K < Count; ++K) {
    if (!Scan.Add(Lines.GetStrView(K))) {
      return TDocumentEncoding::Cp1252;
    }
  }
  return Scan.NonAscii() ? TDocumentEncoding::Utf8 : TDocumentEncoding::Cp1252;
}

TDocumentEncoding NewDocumentEncoding(std::string_view Template) {
  const TCharsetDeclaration D = HeadDecision(Template.substr(0, CharsetDeclarationWindow), {});
  return D == TCharsetDeclaration::Other ? TDocumentEncoding::Cp1252 : TDocumentEncoding::Utf8;
}

const char* DocumentEncodingName(TDocumentEncoding Encoding) {
  return Encoding == TDocumentEncoding::Utf8 ? "UTF-8" : "Windows-1252";
}
