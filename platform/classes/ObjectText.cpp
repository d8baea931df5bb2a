// The text form of component streams: conversion from the binary form and back, byte for byte.
#include "platform/classes/Filer.h"

#include "platform/classes/Classes.h"
#include "platform/classes/FilerSupport.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
// Converts a component stream between its tagged binary form and an indented text form, in both
// directions. Going to text, a recursive walk peeks at each value's type tag and writes the
// matching notation. Going to binary, a scanner keeps one current token while recursive parsing
// methods write the values as they recognise them. Both walks share the order of the format:
// header, properties, list end, child objects, list end. The resource variants wrap the same
// conversions with a header that carries a name and the data size.
constexpr int LineLength = 64;      // characters of a string per text line
constexpr int BytesPerLine = 32;    // bytes of binary data per text line
const char* const CRLF = "\r\n";

// ---- extended values as text ----

#if LDBL_MANT_DIG == 64
using TExt = long double;
// The largest value the ten bytes of an extended value hold.
constexpr TExt MaxExt = std::numeric_limits<long double>::max();
// Only ten bytes carry the value; starting from zero keeps the padding of the long double defined.
TExt BytesToExt(const Byte B[10]) {
  long double V = 0;
  std::memcpy(&V, B, 10);
  return V;
}
// The full object is copied to Raw first, then just its ten value bytes go out, leaving the
// padding behind.
void ExtToBytes(TExt V, Byte B[10]) {
  Byte Raw[sizeof(long double)] = {};
  std::memcpy(Raw, &V, sizeof V);
  std::memcpy(B, Raw, 10);
}
#else
using TExt = long double;
constexpr TExt MaxExt = std::numeric_limits<double>::max();
TExt BytesToExt(const Byte B[10]) { return Extended80ToDouble(B); }
void ExtToBytes(TExt V, Byte B[10]) { DoubleToExtended80(static_cast<double>(V), B); }
#endif

// The comparison by value lets +0 and -0 count as equal, which is why ExtToText checks the sign of
// zero separately.
bool SameExt(TExt A, TExt B) {
  return std::memcmp(&A, &B, 10) == 0 || A == B;
}

// Fixed notation with 18 decimals as the class library prints floats ("1.500000000000000000"); more
// decimals, or exponent notation, where that would not give back the same value.
std::string ExtToText(TExt V) {
  if (std::isnan(V) || std::isinf(V)) {
    return std::isnan(V) ? "NAN" : (V < 0 ? "-INF" : "INF");
  }
  char Buf[128];
  // Below 1e18 the text has at most 18 digits before the point and 30 after it, well within Buf.
  if (std::fabs(V) < 1e18L) {
    // Takes the first number of decimals that reads back as the same value. For 1e-25, 18 decimals
    // would print only zeros and read back as 0, so the loop goes on until the digits appear.
    for (int Decimals = 18; Decimals <= 30; ++Decimals) {
      std::snprintf(Buf, sizeof Buf, "%.*Lf", Decimals, V);
      if (SameExt(std::strtold(Buf, nullptr), V) && (V != 0 || !std::signbit(V) || Buf[0] == '-')) {
        return Buf;
      }
    }
  }
  std::snprintf(Buf, sizeof Buf, "%.20LE", V);
  std::string S = Buf;
  // "1.5E+020" style exponents become "1.5E20"; "1.5E-005" becomes "1.5E-5".
  std::size_t E = S.find('E');
  std::string Mant = S.substr(0, E);
  std::string Exp = S.substr(E + 1);
  bool Neg = !Exp.empty() && Exp[0] == '-';
  if (!Exp.empty() && (Exp[0] == '-' || Exp[0] == '+')) {
    Exp.erase(0, 1);
  }
  // One digit is kept, so an exponent of zero stays "0".
  while (Exp.size() > 1 && Exp[0] == '0') {
    Exp.erase(0, 1);
  }
  return Mant + "E" + (Neg ? "-" : "") + Exp;
}

// strtold gives an infinite result for a number beyond its range, which ConvertFloat then catches
// with its limit check.
TExt TextToExt(const std::string& S) {
  if (SameText(S, "NAN")) {
    return std::nanl("");
  }
  if (SameText(S, "INF")) {
    return HUGE_VALL;
  }
  if (SameText(S, "-INF")) {
    return -HUGE_VALL;
  }
  return std::strtold(S.c_str(), nullptr);
}

// C counts ten-thousandths: 15000 gives "1.5", -12345 gives "-1.2345" and 20000 gives "2".
std::string CurrencyToText(Int64 C) {
  std::string S = C < 0 ? "-" : "";
  // Adding 1 before negating keeps the lowest Int64 from overflowing; the missing 1 is added back
  // in unsigned arithmetic.
  UInt64 A = C < 0 ? static_cast<UInt64>(-(C + 1)) + 1 : static_cast<UInt64>(C);
  S += std::to_string(A / 10000);
  UInt64 Frac = A % 10000;
  if (Frac != 0) {
    char Buf[8];
    // Padding to four digits keeps leading zeros: 10050 has the fraction 50, printed as "0050" and
    // trimmed to "1.005".
    std::snprintf(Buf, sizeof Buf, "%04u", static_cast<unsigned>(Frac));
    std::string F = Buf;
    while (F.back() == '0') {
      F.pop_back();
    }
    S += "." + F;
  }
  return S;
}

// ---- binary to text ----

class TBinaryToText {
public:
  TBinaryToText(TStream* Input, TStream* Output) : FReader(Input), FOut(Output) {}

  // Converts one root object; anything after it in the input is not converted.
  void Run() {
    FReader.ReadSignature();
    ConvertObject(0);
  }

private:
  void Write(const std::string& S) { FOut->WriteBuffer(S.data(), static_cast<LongInt>(S.size())); }
  void Indent(int Level) { Write(std::string(static_cast<std::size_t>(Level) * 2, ' ')); }
  void NewLine(int Level) {
    Write(CRLF);
    Indent(Level);
  }

  // Recurses for child objects, with Level setting the indentation. Names are stored class first,
  // but the text puts the object name in front, so both are read before the line is written.
  void ConvertObject(int Level) {
    const ZubFiler::TNestingLevel Nesting;
    if (Nesting.TooDeep()) {
      throw EReadError(ZubFiler::SNestingTooDeep);
    }
    TFilerFlags Flags;
    Integer ChildPos = 0;
    FReader.ReadPrefix(Flags, ChildPos);
    std::string ClassName = FReader.ReadStr();
    std::string ObjectName = FReader.ReadStr();
    Indent(Level);
    // If both flags are set, "inherited" wins.
    Write(Flags.Contains(ffInherited) ? "inherited " : Flags.Contains(ffInline) ? "inline " : "object ");
    if (!ObjectName.empty()) {
      Write(ObjectName + ": ");
    }
    Write(ClassName);
    if (Flags.Contains(ffChildPos)) {
      Write(" [" + IntToStr(ChildPos) + "]");
    }
    Write(CRLF);
    // Two lists follow the header, each with its own end marker: first the properties, then the
    // child objects.
    while (!FReader.EndOfList()) {
      ConvertProperty(Level + 1);
    }
    FReader.ReadListEnd();
    while (!FReader.EndOfList()) {
      ConvertObject(Level + 1);
    }
    FReader.ReadListEnd();
    Indent(Level);
    Write("end");
    Write(CRLF);
  }

  void ConvertProperty(int Level) {
    Indent(Level);
    Write(FReader.ReadStr() + " = ");
    ConvertValue(Level);
    Write(CRLF);
  }

  // Writes printable ASCII in quotes and every other code, the apostrophe included, as #n.
  // Neighbouring pieces need no plus sign, so the codes of ab, 13, cd come out as 'ab'#13'cd',
  // which ReadStringToken reads as one token.
  void ConvertString(const std::vector<unsigned>& Chars, int Level) {
    const int L = static_cast<int>(Chars.size());
    if (L == 0) {
      Write("''");
      return;
    }
    // A string of more than 64 characters starts on a line of its own. One of 100 gives a line of
    // 64, a plus sign, then a line of 36.
    if (L > LineLength) {
      NewLine(Level + 1);
    }
    int I = 0;
    // K is the index of the first character on the current text line. The limit therefore counts
    // characters of the string, not the width of the quotes and #n codes.
    int K = 0;
    while (I < L) {
      bool LineBreak = false;
      if (Chars[I] >= ' ' && Chars[I] < 127 && Chars[I] != '\'') {
        std::string Part;
        do {
          Part += static_cast<char>(Chars[I]);
          ++I;
        } while (I < L && Chars[I] >= ' ' && Chars[I] < 127 && Chars[I] != '\'' && I - K < LineLength);
        LineBreak = I - K >= LineLength;
        Write("'" + Part + "'");
      } else {
        Write("#" + std::to_string(Chars[I]));
        ++I;
        LineBreak = I - K >= LineLength;
      }
      // The plus sign is written only if characters remain, because the parser requires another
      // string after it.
      if (LineBreak && I < L) {
        Write(" +");
        NewLine(Level + 1);
        K = I;
      }
    }
  }

  void ConvertBinary(int Level) {
    Integer Count = 0;
    Byte Raw[4];
    FReader.Read(Raw, 4);
    // The count is stored low byte first. The top byte is widened to unsigned before the shift, so
    // that setting the sign bit does not overflow an int.
    Count = static_cast<Integer>(Raw[0] | (Raw[1] << 8) | (Raw[2] << 16) | (static_cast<std::uint32_t>(Raw[3]) << 24));
    // A negative count, or one beyond the bytes left in the stream, is refused before any output
    // for the block.
    if (Count < 0 || FReader.Stream()->Size() - FReader.Stream()->Position() < Count) {
      throw EReadError(RtlConsts::SReadError);
    }
    Write("{");
    while (Count > 0) {
      NewLine(Level + 1);
      // Full lines hold 32 bytes, or 64 hex digits; 70 bytes give lines of 32, 32 and 6.
      int N = std::min(Count, BytesPerLine);
      Byte Buf[BytesPerLine];
      FReader.Read(Buf, N);
      std::string Hex;
      for (int I = 0; I < N; ++I) {
        Hex += IntToHex(Buf[I], 2);
      }
      Write(Hex);
      Count -= N;
    }
    Write("}");
  }

  // Peeks at the type tag without consuming it. Branches that decode the raw bytes themselves
  // first take the tag with ReadValue; the others leave it to the typed read method. The line
  // break after the value belongs to the caller.
  void ConvertValue(int Level) {
    const ZubFiler::TNestingLevel Nesting;
    if (Nesting.TooDeep()) {
      throw EReadError(ZubFiler::SNestingTooDeep);
    }
    switch (FReader.NextValue()) {
      case vaList:
        FReader.ReadValue();
        Write("(");
        while (!FReader.EndOfList()) {
          NewLine(Level + 1);
          ConvertValue(Level + 1);
        }
        FReader.ReadListEnd();
        Write(")");
        break;
      case vaInt8:
      case vaInt16:
      case vaInt32:
        // The three widths give the same text, so the stored width is not recorded there.
        Write(IntToStr(FReader.ReadInteger()));
        break;
      case vaInt64:
        Write(IntToStr(FReader.ReadInt64()));
        break;
      case vaExtended: {
        // The ten raw bytes are read directly, so the text is made from the stored extended value.
        FReader.ReadValue();
        Byte B[10];
        FReader.Read(B, 10);
        Write(ExtToText(BytesToExt(B)));
        break;
      }
      case vaSingle:
        // The suffix tells the parser which kind to write back: s for single, d for date, c for
        // currency. A number with a point or exponent but no suffix is extended.
        Write(ExtToText(static_cast<TExt>(FReader.ReadSingle())) + "s");
        break;
      case vaDate:
        Write(ExtToText(static_cast<TExt>(FReader.ReadDate())) + "d");
        break;
      case vaCurrency: {
        FReader.ReadValue();
        Byte B[8];
        FReader.Read(B, 8);
        // Assembled low byte first, the order in which ConvertFloat writes it.
        UInt64 U = 0;
        for (int I = 0; I < 8; ++I) {
          U |= static_cast<UInt64>(B[I]) << (8 * I);
        }
        Write(CurrencyToText(static_cast<Int64>(U)) + "c");
        break;
      }
      case vaString:
      case vaLString: {
        std::string S = FReader.ReadString();
        std::vector<unsigned> Chars;
        for (char C : S) {
          // Going through unsigned char keeps bytes above 127 positive: 0xE9 becomes #233.
          Chars.push_back(static_cast<unsigned char>(C));
        }
        ConvertString(Chars, Level);
        break;
      }
      case vaWString: {
        FReader.ReadValue();
        Byte Raw[4];
        FReader.Read(Raw, 4);
        Integer Len = static_cast<Integer>(Raw[0] | (Raw[1] << 8) | (Raw[2] << 16) |
                                           (static_cast<std::uint32_t>(Raw[3]) << 24));
        // The length counts 16-bit units. Doubling it as Int64 keeps a large length from
        // overflowing the check.
        if (Len < 0 || FReader.Stream()->Size() - FReader.Stream()->Position() < static_cast<Int64>(Len) * 2) {
          throw EReadError(RtlConsts::SReadError);
        }
        std::vector<unsigned> Chars;
        for (Integer I = 0; I < Len; ++I) {
          Byte W[2];
          FReader.Read(W, 2);
          // Surrogate halves stay separate units, so one character outside the basic plane is
          // written as two # codes.
          Chars.push_back(W[0] | (W[1] << 8));
        }
        ConvertString(Chars, Level);
        break;
      }
      case vaIdent:
      case vaFalse:
      case vaTrue:
      case vaNil:
      case vaNull:
        Write(FReader.ReadIdent());
        break;
      case vaBinary:
        FReader.ReadValue();
        ConvertBinary(Level);
        break;
      case vaSet: {
        FReader.ReadValue();
        Write("[");
        bool First = true;
        for (;;) {
          // An empty name ends the set, so an empty set holds just that terminator and prints as
          // "[]".
          std::string Name = FReader.ReadStr();
          if (Name.empty()) {
            break;
          }
          Write((First ? "" : ", ") + Name);
          First = false;
        }
        Write("]");
        break;
      }
      case vaCollection:
        FReader.ReadValue();
        Write("<");
        while (!FReader.EndOfList()) {
          NewLine(Level + 1);
          Write("item");
          // An item may carry an integer before its property list. It is shown in brackets, as in
          // "item [3]".
          TValueType Next = FReader.NextValue();
          if (Next == vaInt8 || Next == vaInt16 || Next == vaInt32) {
            Write(" [" + IntToStr(FReader.ReadInteger()) + "]");
          }
          FReader.ReadListBegin();
          Write(CRLF);
          while (!FReader.EndOfList()) {
            ConvertProperty(Level + 2);
          }
          FReader.ReadListEnd();
          Indent(Level + 1);
          Write("end");
        }
        FReader.ReadListEnd();
        Write(">");
        break;
      default:
        // A type tag without a branch above has no text form here and stops the conversion.
        throw EReadError(RtlConsts::SInvalidPropertyValue);
    }
  }

  TReader FReader;
  TStream* FOut;
};

// ---- text to binary ----

enum TToken { toEOF, toSymbol, toString, toInteger, toFloat, toChar };

// Parses by recursive descent with one token of lookahead. A parsing method is entered with the
// first token of its construct as the current one. ConvertObject, ConvertProperty and ConvertValue
// leave the token after the construct current, whereas ConvertSet and ConvertCollection stop on
// the closing bracket and ConvertValue steps past it.
class TTextToBinary {
public:
  // Loads the rest of the input into memory, then reads the first token, which the parsing methods
  // expect to find ready. A malformed first token therefore raises here, before Run writes the
  // signature.
  TTextToBinary(TStream* Input, TStream* Output) : FWriter(Output) {
    Int64 Size = Input->Size() - Input->Position();
    FText.resize(static_cast<std::size_t>(std::max<Int64>(Size, 0)));
    if (!FText.empty()) {
      Input->ReadBuffer(FText.data(), static_cast<LongInt>(FText.size()));
    }
    NextToken();
  }

  void Run() {
    FWriter.WriteSignature();
    ConvertObject();
  }

private:
  // Blanks are skipped before a token, not after it, so FLine is normally the line of the current
  // token.
  [[noreturn]] void Error(const std::string& Message) {
    throw EParserError(Format("%s on line %d", {Message, FLine}));
  }
  void CheckChar(char C) {
    if (FToken != toChar || FTokenChar != C) {
      Error(Format("'%s' expected", {std::string(1, C)}));
    }
  }
  void CheckSymbol() {
    if (FToken != toSymbol) {
      Error("Identifier expected");
    }
  }
  bool IsSymbol(const char* S) const { return FToken == toSymbol && SameText(FTokenString, S); }
  bool IsChar(char C) const { return FToken == toChar && FTokenChar == C; }

  // Every character up to the space counts as blank, but only a line feed advances the line, so a
  // CR LF pair counts once.
  void SkipBlanks() {
    while (FPos < FText.size()) {
      char C = FText[FPos];
      if (C == '\n') {
        ++FLine;
      } else if (static_cast<unsigned char>(C) > ' ') {
        break;
      }
      ++FPos;
    }
  }

  // The casts matter because the character functions are undefined for negative char values.
  static bool IsIdentStart(char C) { return std::isalpha(static_cast<unsigned char>(C)) || C == '_'; }
  static bool IsIdentChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

  // Joins adjacent quoted pieces and # codes into one list of codes: 'it''s'#13#10 gives i, t, an
  // apostrophe, s, 13 and 10. A plus sign ends the token; ConvertValue does that joining.
  void ReadStringToken() {
    FTokenChars.clear();
    while (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) {
      if (FText[FPos] == '#') {
        ++FPos;
        std::size_t Start = FPos;
        unsigned Code = 0;
        bool Hex = FPos < FText.size() && FText[FPos] == '$';
        if (Hex) {
          ++FPos;
        }
        while (FPos < FText.size() && (Hex ? std::isxdigit(static_cast<unsigned char>(FText[FPos]))
                                           : std::isdigit(static_cast<unsigned char>(FText[FPos])))) {
          Code = Code * (Hex ? 16 : 10) + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(FText[FPos]))
                                                                    ? FText[FPos] - '0'
                                                                    : (std::toupper(FText[FPos]) - 'A' + 10));
          // Checking after each digit stops Code long before its unsigned arithmetic could wrap.
          if (Code > 0x10FFFF) {
            Error("Invalid string constant");
          }
          ++FPos;
        }
        // At least one digit must follow the # or #$.
        if (FPos == Start + (Hex ? 1 : 0)) {
          Error("Invalid string constant");
        }
        FTokenChars.push_back(Code);
      } else {
        ++FPos;
        for (;;) {
          // A quoted piece has to close on the line where it opens.
          if (FPos >= FText.size() || FText[FPos] == '\r' || FText[FPos] == '\n') {
            Error("Invalid string constant");
          }
          if (FText[FPos] == '\'') {
            if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
              FTokenChars.push_back('\'');
              FPos += 2;
              continue;
            }
            ++FPos;
            break;
          }
          FTokenChars.push_back(static_cast<unsigned char>(FText[FPos]));
          ++FPos;
        }
      }
    }
    FToken = toString;
  }

  // Makes the next token current and leaves FPos directly behind it, which ConvertBinary and
  // dotted identifiers rely on. A dot after a name is not part of the symbol but comes back as a
  // separate toChar token.
  void NextToken() {
    SkipBlanks();
    FTokenString.clear();
    if (FPos >= FText.size()) {
      FToken = toEOF;
      return;
    }
    char C = FText[FPos];
    if (IsIdentStart(C)) {
      std::size_t Start = FPos;
      while (FPos < FText.size() && IsIdentChar(FText[FPos])) {
        ++FPos;
      }
      FTokenString = FText.substr(Start, FPos - Start);
      FToken = toSymbol;
    } else if (C == '\'' || C == '#') {
      ReadStringToken();
    } else if (C == '$') {
      std::size_t Start = ++FPos;
      while (FPos < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[FPos]))) {
        ++FPos;
      }
      if (FPos == Start) {
        Error("Number expected");
      }
      // The dollar sign stays in the token so that TokenInt knows to read it as hexadecimal.
      FTokenString = "$" + FText.substr(Start, FPos - Start);
      FToken = toInteger;
    } else if (C == '-' || std::isdigit(static_cast<unsigned char>(C))) {
      std::size_t Start = FPos++;
      while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) {
        ++FPos;
      }
      FToken = toInteger;
      // Reset for each number, or the suffix of an earlier one would decide this number's kind.
      FFloatType = '\0';
      // A point or exponent turns the number into a float. A sign is taken only right after e or
      // E, so "1.5E-5" is a single token.
      while (FPos < FText.size() && (std::isdigit(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '.' ||
                                     FText[FPos] == 'e' || FText[FPos] == 'E' ||
                                     ((FText[FPos] == '+' || FText[FPos] == '-') &&
                                      (FText[FPos - 1] == 'e' || FText[FPos - 1] == 'E')))) {
        ++FPos;
        FToken = toFloat;
      }
      FTokenString = FText.substr(Start, FPos - Start);
      if (FTokenString == "-" && FPos < FText.size() && IsIdentStart(FText[FPos])) {
        // "-INF"
        while (FPos < FText.size() && IsIdentChar(FText[FPos])) {
          FTokenString += FText[FPos++];
        }
        FToken = toFloat;
      }
      // strchr also finds the terminating zero of its string, so a NUL in the text is excluded
      // explicitly. "12c" becomes a float token with the text "12" and the kind C.
      if (FPos < FText.size() && std::strchr("cCdDsS", FText[FPos]) != nullptr && FText[FPos] != '\0') {
        FFloatType = static_cast<char>(std::toupper(FText[FPos]));
        FToken = toFloat;
        ++FPos;
      }
      if (FTokenString == "-") {
        Error("Number expected");
      }
    } else {
      FToken = toChar;
      FTokenChar = C;
      ++FPos;
    }
  }

  Int64 TokenInt() {
    Int64 V = 0;
    if (!FTokenString.empty() && FTokenString[0] == '$') {
      // Read as unsigned, so all 64 bits can be given: $FFFFFFFFFFFFFFFF becomes -1.
      V = static_cast<Int64>(std::strtoull(FTokenString.c_str() + 1, nullptr, 16));
    } else if (!TryParseInt64(FTokenString, V)) {
      Error("Number expected");
    }
    return V;
  }
  static bool TryParseInt64(const std::string& S, Int64& V) {
    char* End = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure. The end check refuses trailing characters.
    errno = 0;
    V = std::strtoll(S.c_str(), &End, 10);
    return errno == 0 && End != nullptr && *End == '\0';
  }

  // Parses the whole header before writing, since the flags come first in the binary form but the
  // position is last in the text. "object Panel1: TPanel [2]" gives the name Panel1, the class
  // TPanel and the position 2.
  std::string ObjectHeader() {
    CheckSymbol();
    TFilerFlags Flags;
    if (IsSymbol("inherited")) {
      Flags.Include(ffInherited);
    } else if (IsSymbol("inline")) {
      Flags.Include(ffInline);
    } else if (!IsSymbol("object")) {
      Error("'object' expected");
    }
    NextToken();
    CheckSymbol();
    std::string ObjectName;
    // The first identifier is taken as the class until a colon shows that it was the object name.
    std::string ClassName = FTokenString;
    NextToken();
    if (IsChar(':')) {
      NextToken();
      CheckSymbol();
      ObjectName = ClassName;
      ClassName = FTokenString;
      NextToken();
    }
    Integer ChildPos = 0;
    if (IsChar('[')) {
      NextToken();
      if (FToken != toInteger) {
        Error("Number expected");
      }
      ChildPos = static_cast<Integer>(TokenInt());
      NextToken();
      CheckChar(']');
      NextToken();
      // Set even for position 0, so that "[0]" is kept.
      Flags.Include(ffChildPos);
    }
    // An object without flags gets no prefix byte. The position follows the prefix only when its
    // flag is set.
    if (!Flags.Empty()) {
      Byte Prefix = static_cast<Byte>(0xF0 | Flags.ToMask());
      FWriter.Write(&Prefix, 1);
      if (Flags.Contains(ffChildPos)) {
        FWriter.WriteInteger(ChildPos);
      }
    }
    FWriter.WriteStr(ClassName);
    FWriter.WriteStr(ObjectName);
    return ClassName;
  }

  bool AtObject() const { return IsSymbol("object") || IsSymbol("inherited") || IsSymbol("inline"); }

  // Properties end at "end" or at the first child header. After that only objects are accepted, so
  // a property behind a child raises an error from ObjectHeader.
  void ConvertObject() {
    const ZubFiler::TNestingLevel Nesting;
    if (Nesting.TooDeep()) {
      Error(ZubFiler::SNestingTooDeep);
    }
    ObjectHeader();
    while (!IsSymbol("end") && !AtObject() && FToken != toEOF) {
      ConvertProperty();
    }
    // Closes the property list; the second list end below closes the children. Both are written
    // even when the lists are empty.
    FWriter.WriteListEnd();
    while (!IsSymbol("end")) {
      if (FToken == toEOF) {
        Error("'end' expected");
      }
      ConvertObject();
    }
    FWriter.WriteListEnd();
    NextToken();
  }

  void ConvertProperty() {
    CheckSymbol();
    std::string Name = FTokenString;
    NextToken();
    // Rebuilds a dotted name such as Font.Name from its tokens and writes it as one string.
    while (IsChar('.')) {
      NextToken();
      CheckSymbol();
      Name += "." + FTokenString;
      NextToken();
    }
    FWriter.WriteStr(Name);
    CheckChar('=');
    NextToken();
    ConvertValue();
  }

  // Writes single bytes when every code fits in 255. One larger code turns the whole string into
  // 16-bit units.
  void WriteText(const std::vector<unsigned>& Chars) {
    bool Wide = false;
    for (unsigned C : Chars) {
      Wide = Wide || C > 255;
    }
    if (!Wide) {
      std::string S;
      for (unsigned C : Chars) {
        S += static_cast<char>(C);
      }
      FWriter.WriteString(S);
      return;
    }
    std::vector<std::uint16_t> Units;
    for (unsigned C : Chars) {
      if (C >= 0x10000) {
        // Codes from 0x10000 up are split into a surrogate pair: 0x1F600 leaves 0xF600, which
        // gives 0xD83D and 0xDE00.
        Units.push_back(static_cast<std::uint16_t>(0xD800 + ((C - 0x10000) >> 10)));
        Units.push_back(static_cast<std::uint16_t>(0xDC00 + ((C - 0x10000) & 0x3FF)));
      } else {
        Units.push_back(static_cast<std::uint16_t>(C));
      }
    }
    FWriter.WriteValue(vaWString);
    // The stored length counts units, so a surrogate pair counts as two.
    const auto Len = static_cast<std::uint32_t>(Units.size());
    Byte L[4] = {static_cast<Byte>(Len), static_cast<Byte>(Len >> 8), static_cast<Byte>(Len >> 16),
                 static_cast<Byte>(Len >> 24)};
    FWriter.Write(L, 4);
    for (std::uint16_t U : Units) {
      Byte B[2] = {static_cast<Byte>(U), static_cast<Byte>(U >> 8)};
      FWriter.Write(B, 2);
    }
  }

  // The suffix picks the type. Currency branches off first because it is converted from decimal
  // digits, not through a rounded floating value.
  void ConvertFloat() {
    if (FFloatType == 'C') {
      FWriter.WriteValue(vaCurrency);
      Int64 C = CurrencyFromText(FTokenString);
      Byte B[8];
      for (int I = 0; I < 8; ++I) {
        B[I] = static_cast<Byte>(static_cast<UInt64>(C) >> (8 * I));
      }
      FWriter.Write(B, 8);
      return;
    }
    TExt V = TextToExt(FTokenString);
    // A number past what its kind holds would come back as another value, or as the identifier INF: refused.
    const TExt Limit = FFloatType == 'S'   ? static_cast<TExt>(std::numeric_limits<float>::max())
                       : FFloatType == 'D' ? static_cast<TExt>(std::numeric_limits<double>::max())
                                           : MaxExt;
    if (std::isnan(V) || (std::fabs(V) > Limit && !SameText(FTokenString, "-INF"))) {
      Error("Number out of range");
    }
    // The range check above comes first, so a finite value fits the narrower type.
    if (FFloatType == 'S') {
      FWriter.WriteSingle(static_cast<float>(V));
    } else if (FFloatType == 'D') {
      FWriter.WriteDate(static_cast<double>(V));
    } else {
      Byte B[10];
      ExtToBytes(V, B);
      FWriter.WriteValue(vaExtended);
      FWriter.Write(B, 10);
    }
  }

  Int64 CurrencyFromText(const std::string& S) {
    // Exact decimal: up to four decimals.
    bool Neg = !S.empty() && S[0] == '-';
    // The sign is taken off first because the integer part alone would lose it: "-0.25" becomes
    // "0" and "2500", then 2500, then -2500.
    std::string Digits = Neg ? S.substr(1) : S;
    std::size_t Dot = Digits.find('.');
    std::string IntPart = Digits.substr(0, Dot);
    std::string Frac = Dot == std::string::npos ? std::string() : Digits.substr(Dot + 1);
    // With an exponent the digits cannot simply be joined, so the value is scaled in floating
    // point and rounded.
    if (Frac.find_first_of("eE") != std::string::npos || IntPart.find_first_of("eE") != std::string::npos) {
      return static_cast<Int64>(std::llround(static_cast<double>(TextToExt(S) * 10000)));
    }
    if (Frac.size() > 4) {
      // Further decimals are cut off, not rounded: "1.23456" gives 12345.
      Frac.resize(4);
    }
    while (Frac.size() < 4) {
      Frac += '0';
    }
    Int64 V = 0;
    if (!TryParseInt64(IntPart + Frac, V)) {
      Error("Number expected");
    }
    return Neg ? -V : V;
  }

  // Writes one value, chosen by the current token. Branches that break leave their last token
  // current for the final NextToken; strings and binary data have already read on, so they return
  // directly.
  void ConvertValue() {
    const ZubFiler::TNestingLevel Nesting;
    if (Nesting.TooDeep()) {
      Error(ZubFiler::SNestingTooDeep);
    }
    switch (FToken) {
      case toString: {
        std::vector<unsigned> Chars = FTokenChars;
        NextToken();
        // A plus sign must be followed by another string. All pieces are gathered first, since one
        // large code decides how the whole string is written.
        while (IsChar('+')) {
          NextToken();
          if (FToken != toString) {
            Error("String expected");
          }
          Chars.insert(Chars.end(), FTokenChars.begin(), FTokenChars.end());
          NextToken();
        }
        WriteText(Chars);
        return;
      }
      case toInteger:
        FWriter.WriteInteger(TokenInt());
        break;
      case toFloat:
        ConvertFloat();
        break;
      case toSymbol: {
        // A component reference may name a component of another root: "Form2.Button1".
        std::string Ident = FTokenString;
        // Looks at the raw text, because the current token is still the identifier. The first
        // NextToken takes the dot, the second the name after it.
        while (FPos < FText.size() && FText[FPos] == '.') {
          NextToken();
          NextToken();
          CheckSymbol();
          Ident += "." + FTokenString;
        }
        FWriter.WriteIdent(Ident);
        break;
      }
      case toChar:
        switch (FTokenChar) {
          case '[':
            ConvertSet();
            break;
          case '(':
            NextToken();
            FWriter.WriteListBegin();
            // List values have no separator: each ConvertValue stops at the first token of the
            // next value or at the closing parenthesis.
            while (!IsChar(')')) {
              if (FToken == toEOF) {
                Error("')' expected");
              }
              ConvertValue();
            }
            FWriter.WriteListEnd();
            break;
          case '{':
            ConvertBinary();
            return;
          case '<':
            ConvertCollection();
            break;
          default:
            Error("Invalid property value");
        }
        break;
      case toEOF:
        Error("Invalid property value");
    }
    NextToken();
  }

  void ConvertSet() {
    NextToken();
    FWriter.WriteValue(vaSet);
    // A comma must be followed by another name, so "[a,]" is refused while "[]" is accepted.
    if (!IsChar(']')) {
      for (;;) {
        CheckSymbol();
        FWriter.WriteStr(FTokenString);
        NextToken();
        if (IsChar(']')) {
          break;
        }
        CheckChar(',');
        NextToken();
      }
    }
    // The empty string is the terminator that the binary reader looks for.
    FWriter.WriteStr(std::string());
  }

  void ConvertBinary() {
    // The hex digits up to '}', blanks ignored; the token after '}' is read here.
    std::string Hex;
    // Reads characters directly from behind the brace, because the scanner would split hex digits
    // into numbers and identifiers.
    for (;;) {
      if (FPos >= FText.size()) {
        Error("Invalid binary value");
      }
      char C = FText[FPos++];
      if (C == '}') {
        break;
      }
      if (C == '\n') {
        ++FLine;
      }
      if (static_cast<unsigned char>(C) <= ' ') {
        continue;
      }
      if (!std::isxdigit(static_cast<unsigned char>(C))) {
        Error("Invalid binary value");
      }
      Hex += C;
    }
    // Two digits make one byte. Pairs are formed after the blanks are dropped, so a line break may
    // fall between them.
    if (Hex.size() % 2 != 0) {
      Error("Invalid binary value");
    }
    FWriter.WriteValue(vaBinary);
    // All digits are collected first because the byte count is written ahead of the data.
    const auto Size = static_cast<std::uint32_t>(Hex.size() / 2);
    Byte L[4] = {static_cast<Byte>(Size), static_cast<Byte>(Size >> 8), static_cast<Byte>(Size >> 16),
                 static_cast<Byte>(Size >> 24)};
    FWriter.Write(L, 4);
    std::string Bytes;
    for (std::size_t I = 0; I < Hex.size(); I += 2) {
      Bytes += static_cast<char>(std::stoi(Hex.substr(I, 2), nullptr, 16));
    }
    if (!Bytes.empty()) {
      FWriter.Write(Bytes.data(), static_cast<LongInt>(Bytes.size()));
    }
    NextToken();
  }

  void ConvertCollection() {
    NextToken();
    FWriter.WriteValue(vaCollection);
    while (!IsChar('>')) {
      // This check also ends the loop at the end of the text, where the token is not "item".
      if (!IsSymbol("item")) {
        Error("'item' expected");
      }
      NextToken();
      if (IsChar('[')) {
        NextToken();
        if (FToken != toInteger) {
          Error("Number expected");
        }
        // The optional number goes before the item's list begin, where ConvertValue of the binary
        // reader looks for it.
        FWriter.WriteInteger(TokenInt());
        NextToken();
        CheckChar(']');
        NextToken();
      }
      FWriter.WriteListBegin();
      while (!IsSymbol("end")) {
        if (FToken == toEOF) {
          Error("'end' expected");
        }
        ConvertProperty();
      }
      FWriter.WriteListEnd();
      NextToken();
    }
    FWriter.WriteListEnd();
  }

  TWriter FWriter;
  std::string FText;
  std::size_t FPos = 0;
  int FLine = 1;
  TToken FToken = toEOF;
  std::string FTokenString;
  std::vector<unsigned> FTokenChars;
  char FTokenChar = '\0';
  char FFloatType = '\0';
};

// Skips a resource header in front of a component stream; the name is returned.
std::string SkipResHeader(TStream* Input) {
  // These are the same three leading bytes that ObjectTextToResource writes; any others raise
  // EInvalidImage.
  Byte Head[3] = {};
  Input->ReadBuffer(Head, 3);
  if (Head[0] != 0xFF || Head[1] != 10 || Head[2] != 0) {
    throw EInvalidImage(RtlConsts::SInvalidImage);
  }
  std::string Name;
  char C = 0;
  for (;;) {
    Input->ReadBuffer(&C, 1);
    if (C == '\0') {
      break;
    }
    Name += C;
  }
  // Two fixed bytes and the four-byte data size are read past without being used.
  Byte Rest[6];
  Input->ReadBuffer(Rest, 6);
  return Name;
}
}  // namespace

void ObjectBinaryToText(TStream* Input, TStream* Output) {
  TBinaryToText(Input, Output).Run();
}

void ObjectTextToBinary(TStream* Input, TStream* Output) {
  TTextToBinary(Input, Output).Run();
}

void ObjectResourceToText(TStream* Input, TStream* Output) {
  // Leaves the input at the component stream's signature, where the plain conversion starts.
  SkipResHeader(Input);
  ObjectBinaryToText(Input, Output);
}

void ObjectTextToResource(TStream* Input, TStream* Output) {
  // The conversion goes to memory first, since the header needs the class name and the final size
  // before the data.
  TMemoryStream Binary;
  ObjectTextToBinary(Input, &Binary);
  // The resource is named after the root's class, upper-cased.
  Binary.SetPosition(4);
  TReader Reader(&Binary);
  TFilerFlags Flags;
  Integer ChildPos = 0;
  // Reading begins behind the four signature bytes. The optional prefix has to be consumed before
  // the class name, the first string of the root.
  Reader.ReadPrefix(Flags, ChildPos);
  std::string Name = UpperCase(Reader.ReadStr());
  Byte Head[3] = {0xFF, 10, 0};
  Output->WriteBuffer(Head, 3);
  // The extra byte is the terminating zero at which SkipResHeader stops reading the name.
  Output->WriteBuffer(Name.c_str(), static_cast<LongInt>(Name.size() + 1));
  const auto Size = static_cast<std::uint32_t>(Binary.Size());
  Byte Tail[6] = {0x30, 0x10, static_cast<Byte>(Size), static_cast<Byte>(Size >> 8), static_cast<Byte>(Size >> 16),
                  static_cast<Byte>(Size >> 24)};
  Output->WriteBuffer(Tail, 6);
  // Reading the name moved the position, so it is set back to copy the whole stream, signature
  // included.
  Binary.SetPosition(0);
  Output->CopyFrom(&Binary, Binary.Size());
}
