// The pattern compiler and its backtracking matcher.
#include "editor/Easyregexpr.h"

#include "editor/Easycasefold.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <cstring>

Z_IMPLEMENT_CLASS(EEasyRegExprError, Exception)

const std::array<Byte, 256>& EasyUpperTable() {
  static const std::array<Byte, 256> Table = [] {
    std::array<Byte, 256> T{};
    for (int C = 0; C < 256; ++C) {
      T[C] = static_cast<Byte>(AnsiUpperChar(static_cast<char>(C)));
    }
    return T;
  }();
  return Table;
}

namespace {

const std::array<Byte, 256>& UpperTable() { return EasyUpperTable(); }

bool IsQuantifier(char C) { return C == '*' || C == '+' || C == '|'; }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsConsuming(TEasyRegKind K) { return K == rkChar || K == rkAny || K == rkSet; }

// The characters that a backslash inside a set stands for literally.
constexpr std::string_view SetEscapes = "!$*+.[]\\^{|}-";

// A byte of a UTF-8 text that starts no well-formed sequence reads as this, a character no pattern can name.
constexpr char32_t MalformedCode = 0x110000;

}  // namespace

TEasyRegExpr::TEasyRegExpr(const std::string& Pattern, bool ACaseSensitive, bool AUtf8)
    : FCaseSensitive(ACaseSensitive), FUtf8(AUtf8) {
  FStack.reserve(16);
  InitRegStates(Pattern);
}

void TEasyRegExpr::Error(const std::string& Pattern, int Position) const {
  if (FUtf8) {
    // The position counts characters.
    const std::size_t Before = std::min(static_cast<std::size_t>(Position - 1), Pattern.size());
    Position = static_cast<int>(Utf8CharCount(std::string_view(Pattern).substr(0, Before))) + 1 +
               (Position - 1 - static_cast<int>(Before));
  }
  throw EEasyRegExprError("%s is invalid mask at (%d)", {Pattern, Position});
}

// The pattern read element by element: each syntax element appends its elements; the pending negation, the open
// groups and the group just closed (which a following quantifier repeats) carry over between them.
struct TEasyRegExpr::TCompiler {
  TCompiler(const TEasyRegExpr& AOwner, const std::string& APattern)
      : Owner(AOwner), Pattern(APattern), N(static_cast<int>(APattern.size())) {}

  Byte Fold(Byte C) const { return Owner.FCaseSensitive ? C : UpperTable()[C]; }
  char32_t FoldCode(char32_t C) const { return Owner.FCaseSensitive ? C : EasyFoldCase(C); }
  // Sets the element's character: a folded byte, or read as UTF-8 a folded code point.
  void SetChar(TEasyRegElement& E, char32_t C) const {
    if (Owner.FUtf8) {
      E.Code = FoldCode(C);
    } else {
      E.Char = Fold(static_cast<Byte>(C));
    }
  }
  TEasyRegElement MakeChar(char32_t C) const {
    TEasyRegElement E;
    E.Kind = rkChar;
    SetChar(E, C);
    return E;
  }
  // The character at I (a whole UTF-8 sequence when read as UTF-8); I ends after it.
  char32_t ReadChar(int& I) const {
    if (!Owner.FUtf8) {
      return static_cast<Byte>(Pattern[I++]);
    }
    std::size_t Len = 1;
    const std::size_t Seq = Utf8SequenceLength(Pattern, static_cast<std::size_t>(I));
    const char32_t C = Seq == 0 ? MalformedCode : Utf8CodePointAt(Pattern, static_cast<std::size_t>(I), Len);
    I += static_cast<int>(Seq == 0 ? 1 : Len);
    return C;
  }
  static TEasyRegElement MakeKind(TEasyRegKind K) {
    TEasyRegElement E;
    E.Kind = K;
    return E;
  }
  void Append(TEasyRegElement E);
  char32_t ReadCode(int& I);
  char32_t ReadSetMember(int& I);
  void ReadEscape(int& I);
  void ReadSet(int& I);
  void AddRange(TEasyRegElement& E, char32_t First, char32_t Last) const;
  void OpenGroup();
  void CloseGroup();
  void ReadQuantifier(char C, int I);
  void ReadPlain(int& I);
  void Run();

  const TEasyRegExpr& Owner;
  const std::string& Pattern;
  const int N;
  std::vector<TEasyRegElement> Elems;
  std::vector<int> Groups;  // open marks of the groups not yet closed
  int Depth = 0;
  int NegGroupDepth = -1;  // depth inside the negated group, -1 when none is open
  bool Negate = false;
  int ClosedGroup = -1;  // the open mark of the group that ends just before, for a following quantifier
};

// Appends an element carrying the pending negation. The negation ends after the element unless the element lies
// inside a negated group.
void TEasyRegExpr::TCompiler::Append(TEasyRegElement E) {
  E.Negated = Negate;
  Elems.push_back(E);
  ClosedGroup = -1;
  if (!(NegGroupDepth >= 0 && Depth >= NegGroupDepth)) {
    Negate = false;
  }
}

// Reads "#" and its digits at I; I ends after them. Read as UTF-8, the code names the code page 1252 character.
char32_t TEasyRegExpr::TCompiler::ReadCode(int& I) {
  const int Start = I + 1;
  int J = Start;
  int Value = 0;
  while (J < N && IsDigit(Pattern[J])) {
    Value = (Value * 10 + (Pattern[J] - '0')) & 0xFFFF;
    ++J;
  }
  if (J == Start) {
    Owner.Error(Pattern, Start + 1);
  }
  I = J;
  const auto Code = static_cast<Byte>(Value & 0xFF);
  return Owner.FUtf8 ? Cp1252ToUnicode(Code) : Code;
}

// Reads one member of a set at I (not "]"); I ends after it.
char32_t TEasyRegExpr::TCompiler::ReadSetMember(int& I) {
  const char C = Pattern[I];
  if (C == '\\' && I + 1 < N && SetEscapes.find(Pattern[I + 1]) != std::string_view::npos) {
    I += 2;
    return static_cast<Byte>(Pattern[I - 1]);
  }
  if (C == '#') {
    return ReadCode(I);
  }
  if (C == '-') {
    Owner.Error(Pattern, I + 1);
  }
  return ReadChar(I);
}

// "\c": an escape mark, then the character itself.
void TEasyRegExpr::TCompiler::ReadEscape(int& I) {
  if (I + 1 >= N) {
    Owner.Error(Pattern, N + 1);
  }
  ++I;
  const char32_t C = ReadChar(I);
  TEasyRegElement Mark = MakeKind(rkEscape);
  SetChar(Mark, C);
  Mark.Negated = Negate;  // the negation goes on to the character that follows
  Elems.push_back(Mark);
  Append(MakeChar(C));
}

// Adds the members First..Last to a set; nothing when Last lies below First. Not case-sensitive, a text character
// is folded before it is tested, so the set holds the fold of every member as well: a character matches when it
// or its case partner lies in the range.
void TEasyRegExpr::TCompiler::AddRange(TEasyRegElement& E, char32_t First, char32_t Last) const {
  if (First > Last) {
    return;
  }
  if (Owner.FUtf8) {
    E.Ranges.emplace_back(First, Last);
    if (Owner.FCaseSensitive) {
      return;
    }
    std::vector<char32_t> Folds = EasyFoldsOfRange(First, Last);
    std::sort(Folds.begin(), Folds.end());
    for (std::size_t K = 0; K < Folds.size();) {
      std::size_t J = K + 1;
      while (J < Folds.size() && Folds[J] <= Folds[J - 1] + 1) {
        ++J;
      }
      if (Folds[K] < First || Folds[J - 1] > Last) {
        E.Ranges.emplace_back(Folds[K], Folds[J - 1]);
      }
      K = J;
    }
    return;
  }
  for (char32_t Ch = First; Ch <= Last; ++Ch) {
    E.CharSet.set(Fold(static_cast<Byte>(Ch)));
  }
}

// "[...]" or "[^...]": members and ranges up to the closing bracket.
void TEasyRegExpr::TCompiler::ReadSet(int& I) {
  TEasyRegElement E = MakeKind(rkSet);
  ++I;
  if (I < N && Pattern[I] == '^') {
    E.SetNegated = true;
    ++I;
  }
  int Items = 0;
  while (true) {
    if (I >= N) {
      Owner.Error(Pattern, N + 1);
    }
    if (Pattern[I] == ']') {
      if (Items == 0) {
        Owner.Error(Pattern, I + 1);
      }
      ++I;
      break;
    }
    const char32_t First = ReadSetMember(I);
    ++Items;
    if (I + 1 < N && Pattern[I] == '-' && Pattern[I + 1] == ']') {
      // A dash right before the closing bracket follows a member: it is a member itself.
      AddRange(E, First, First);
      AddRange(E, '-', '-');
      ++I;
    } else if (I + 1 < N && Pattern[I] == '-') {
      ++I;
      AddRange(E, First, ReadSetMember(I));
    } else {
      AddRange(E, First, First);
    }
  }
  Append(E);
}

void TEasyRegExpr::TCompiler::OpenGroup() {
  ++Depth;
  if (Negate && NegGroupDepth < 0) {
    NegGroupDepth = Depth;
  }
  Groups.push_back(static_cast<int>(Elems.size()));
  Append(MakeKind(rkGroupOpen));
}

void TEasyRegExpr::TCompiler::CloseGroup() {
  Append(MakeKind(rkGroupClose));
  if (!Groups.empty()) {
    ClosedGroup = Groups.back();
    Groups.pop_back();
    --Depth;
    if (NegGroupDepth >= 0 && Depth < NegGroupDepth) {
      NegGroupDepth = -1;  // the negation still covers the one element after the group
    }
  }
}

// "*", "+" or "|" at I: the unit before it (the group just closed, or the last element) links to it.
void TEasyRegExpr::TCompiler::ReadQuantifier(char C, int I) {
  if (Elems.empty()) {
    Owner.Error(Pattern, I + 1);
  }
  const int LastIndex = static_cast<int>(Elems.size()) - 1;
  const TEasyRegKind LastKind = Elems[LastIndex].Kind;
  if (LastKind == rkLineStart || LastKind == rkLineEnd || LastKind == rkEscape || LastKind >= rkOneOrMore) {
    Owner.Error(Pattern, I + 1);
  }
  const int Start = ClosedGroup >= 0 ? ClosedGroup : LastIndex;
  for (int K = Start; K <= LastIndex; ++K) {
    if (Elems[K].Link < 0) {
      Elems[K].Link = LastIndex;
    }
  }
  TEasyRegElement Quantifier = MakeKind(C == '*' ? rkZeroOrMore : C == '+' ? rkOneOrMore : rkZeroOrOne);
  Quantifier.Negated = NegGroupDepth >= 0 && Depth >= NegGroupDepth;
  Elems.push_back(Quantifier);
  ClosedGroup = -1;
}

// A plain character or "#n" code.
void TEasyRegExpr::TCompiler::ReadPlain(int& I) {
  char32_t Ch = 0;
  if (Pattern[I] == '#') {
    Ch = ReadCode(I);
  } else {
    Ch = ReadChar(I);
  }
  if (I < N && IsQuantifier(Pattern[I])) {
    // A quantifier after a plain character repeats that character only: wrap it in a group.
    const bool Neg = Negate;
    Negate = false;
    const int Open = static_cast<int>(Elems.size());
    Append(MakeKind(rkGroupOpen));
    Negate = Neg;
    Append(MakeChar(Ch));
    Append(MakeKind(rkGroupClose));
    ClosedGroup = Open;
  } else {
    Append(MakeChar(Ch));
  }
}

// The whole pattern, then the end element; an unclosed group is an error.
void TEasyRegExpr::TCompiler::Run() {
  int I = 0;
  while (I < N) {
    const char C = Pattern[I];
    switch (C) {
      case '\\': ReadEscape(I); break;
      case '.':
        Append(MakeKind(rkAny));
        ++I;
        break;
      case '^':
        Append(MakeKind(rkLineStart));
        ++I;
        break;
      case '$':
        Append(MakeKind(rkLineEnd));
        ++I;
        break;
      case '[': ReadSet(I); break;
      case '{':
        OpenGroup();
        ++I;
        break;
      case '}':
        CloseGroup();
        ++I;
        break;
      case '*':
      case '+':
      case '|':
        ReadQuantifier(C, I);
        ++I;
        break;
      case '!':
        if (I + 1 >= N) {
          Owner.Error(Pattern, N + 1);
        }
        Negate = true;
        ++I;
        break;
      default: ReadPlain(I); break;
    }
  }
  if (!Groups.empty()) {
    Owner.Error(Pattern, N + 1);
  }
  Append(MakeKind(rkChar));  // the end element
}

void TEasyRegExpr::InitRegStates(const std::string& Pattern) {
  TCompiler Compiler(*this, Pattern);
  Compiler.Run();
  if (FUtf8) {
    AssignClasses(Compiler.Elems, Pattern);
  }
  Prepare(Compiler.Elems);
  FPattern = Pattern;
}

// Splits the code points into classes that no element tells apart (code point 0, the terminator, is a class of
// its own) and makes every element name classes instead of code points.
void TEasyRegExpr::AssignClasses(std::vector<TEasyRegElement>& Elems, const std::string& Pattern) {
  std::vector<char32_t> Starts{0, 1, MalformedCode};
  for (const TEasyRegElement& E : Elems) {
    if (E.Kind == rkChar || E.Kind == rkEscape) {
      Starts.push_back(E.Code);
      Starts.push_back(E.Code + 1);
    } else if (E.Kind == rkSet) {
      for (const auto& [First, Last] : E.Ranges) {
        Starts.push_back(First);
        Starts.push_back(Last + 1);
      }
    }
  }
  std::sort(Starts.begin(), Starts.end());
  Starts.erase(std::unique(Starts.begin(), Starts.end()), Starts.end());
  if (Starts.size() > 256) {
    Error(Pattern, static_cast<int>(Pattern.size()) + 1);  // more distinct characters than one byte tells apart
  }
  FClassStarts = std::move(Starts);
  for (char32_t C = 0; C < 128; ++C) {
    FAsciiClass[C] = ClassOf(!FCaseSensitive && C >= 'A' && C <= 'Z' ? C + 32 : C);
  }
  for (TEasyRegElement& E : Elems) {
    if (E.Kind == rkChar || E.Kind == rkEscape) {
      E.Char = ClassOf(E.Code);
    } else if (E.Kind == rkSet) {
      for (const auto& [First, Last] : E.Ranges) {
        for (int K = ClassOf(First); K <= ClassOf(Last); ++K) {
          E.CharSet.set(static_cast<std::size_t>(K));
        }
      }
    }
  }
  FSource.clear();
  FClassText.clear();
  FOffsets.clear();
  FTwoByteClass.clear();
  FLastCode = MalformedCode;
}

Byte TEasyRegExpr::CodeClass(char32_t C) const { return ClassOf(FCaseSensitive ? C : EasyFoldCase(C)); }

Byte TEasyRegExpr::ClassOf(char32_t C) const {
  const auto It = std::upper_bound(FClassStarts.begin(), FClassStarts.end(), C);
  return static_cast<Byte>(It - FClassStarts.begin() - 1);
}

void TEasyRegExpr::Translate(const char* Text, int TextLength) {
  const std::string_view T(Text, static_cast<std::size_t>(std::max(TextLength, 0)));
  if (!FOffsets.empty() && T == FSource) {
    return;
  }
  FSource.assign(T);
  // At most one class and one offset per byte, then the offset of the end: written in place, then cut.
  const std::size_t Size = T.size();
  FClassText.resize(Size);
  FOffsets.resize(Size + 1);
  char* Classes = FClassText.data();
  int* Offsets = FOffsets.data();
  std::size_t N = 0;
  for (std::size_t I = 0; I < Size;) {
    const auto B = static_cast<Byte>(T[I]);
    Offsets[N] = static_cast<int>(I);
    if (B < 0x80) {
      Classes[N++] = static_cast<char>(FAsciiClass[B]);
      ++I;
      continue;
    }
    std::size_t Len = Utf8SequenceLength(T, I);
    Byte Class = 0;
    if (Len == 0) {
      Len = 1;
      Class = ClassOf(MalformedCode);
    } else {
      const char32_t C = Utf8CodePointAt(T, I, Len);
      if (C < TwoByteLimit) {
        if (FTwoByteClass.empty()) {
          FTwoByteClass.assign(TwoByteLimit, -1);
        }
        std::int16_t& Known = FTwoByteClass[C];
        if (Known < 0) {
          Known = CodeClass(C);
        }
        Class = static_cast<Byte>(Known);
      } else if (C == FLastCode) {
        Class = FLastClass;
      } else {
        Class = CodeClass(C);
        FLastCode = C;
        FLastClass = Class;
      }
    }
    Classes[N++] = static_cast<char>(Class);
    I += Len;
  }
  Offsets[N] = static_cast<int>(Size);
  FClassText.resize(N);
  FOffsets.resize(N + 1);
}

// Precomputes what makes matching fast: the units that repeat one plain test, what every testing element
// accepts (case folding included), the leading plain characters and the linear form.
void TEasyRegExpr::Prepare(std::vector<TEasyRegElement>& Elems) {
  const auto& Upper = UpperTable();
  // Classes of UTF-8 text are folded before they are classed.
  auto Fold = [&](Byte C) { return FCaseSensitive || FUtf8 ? C : Upper[C]; };
  // A unit whose only consuming element is one plain, non-negated test repeats by a fast loop.
  for (int K = 0; K < static_cast<int>(Elems.size()); ++K) {
    TEasyRegElement& E = Elems[K];
    if (E.Link < 0 || (K > 0 && Elems[K - 1].Link == E.Link)) {
      continue;  // not the first element of a unit
    }
    int Test = -1;
    bool Plain = true;
    for (int J = K; J <= E.Link && Plain; ++J) {
      const TEasyRegElement& U = Elems[J];
      if (U.Negated || (U.Link != E.Link && J != K)) {
        Plain = false;
      } else if (IsConsuming(U.Kind)) {
        Plain = Test < 0 && !(U.Kind == rkChar && U.Char == 0);
        Test = J;
      } else if (U.Kind != rkGroupOpen && U.Kind != rkGroupClose) {
        Plain = false;
      }
    }
    if (Plain && Test >= 0) {
      E.Simple = Test;
    }
  }
  std::vector<int> UnitFirst(Elems.size(), -1);
  for (int K = 0; K < static_cast<int>(Elems.size()); ++K) {
    const int L = Elems[K].Link;
    if (L >= 0 && UnitFirst[static_cast<std::size_t>(L)] < 0) {
      UnitFirst[static_cast<std::size_t>(L)] = K;
    }
  }
  FUnitFirst = std::move(UnitFirst);
  // What each testing element accepts, with case folding done once here.
  for (TEasyRegElement& E : Elems) {
    if (E.Kind == rkChar || E.Kind == rkAny || E.Kind == rkSet) {
      for (int C = 0; C < 256; ++C) {
        const Byte F = Fold(static_cast<Byte>(C));
        const bool Ok = E.Kind == rkAny || (E.Kind == rkChar ? F == E.Char : E.CharSet.test(F) != E.SetNegated);
        E.Accept.set(C, Ok);
      }
    }
  }
  std::vector<TByteTable> Prefix;
  for (const TEasyRegElement& E : Elems) {
    if (E.Negated || E.Link >= 0) {
      break;
    }
    if (E.Kind == rkEscape) {
      continue;
    }
    if (!IsConsuming(E.Kind) || (E.Kind == rkChar && E.Char == 0)) {
      break;
    }
    Prefix.push_back(ByteTable(E.Accept));
  }
  // Linear form: plain tests and simple repeated units only, without negation, anchors or other groups.
  struct TStep {
    TEasyCharSet Accept;
    int Min;
    int Max;
  };
  std::vector<TStep> Steps;
  bool Linear = true;
  for (std::size_t K = 0; Linear && K + 1 < Elems.size();) {
    const TEasyRegElement& E = Elems[K];
    if (E.Negated) {
      Linear = false;
    } else if (E.Kind == rkChar && E.Char == 0 && E.Link < 0) {
      break;  // "#0" ends the pattern as the end element does: the full walk ignores what follows it
    } else if (E.Kind == rkEscape) {
      ++K;
    } else if (E.Link >= 0) {
      Linear = E.Simple >= 0;
      for (int J = static_cast<int>(K); Linear && J <= E.Link; ++J) {
        Linear = !Elems[J].Negated;
      }
      if (Linear) {
        const TEasyRegKind Q = Elems[E.Link + 1].Kind;
        Steps.push_back(TStep{Elems[E.Simple].Accept, Q == rkOneOrMore ? 1 : 0, Q == rkZeroOrOne ? 1 : -1});
        K = E.Link + 2;
      }
    } else if (IsConsuming(E.Kind)) {
      Steps.push_back(TStep{E.Accept, 1, 1});
      ++K;
    } else {
      Linear = false;
    }
  }
  // Greedy is exact only when a repetition cannot take what the steps after it (up to the next mandatory
  // one) would need.
  for (std::size_t K = 0; Linear && K < Steps.size(); ++K) {
    if (Steps[K].Max == 1 && Steps[K].Min == 1) {
      continue;
    }
    for (std::size_t J = K + 1; Linear && J < Steps.size(); ++J) {
      Linear = (Steps[K].Accept & Steps[J].Accept).none();
      if (Steps[J].Min > 0) {
        break;
      }
    }
  }
  FLinear.clear();
  for (const TStep& S : Steps) {
    FLinear.push_back(TLinearStep{ByteTable(S.Accept), S.Min, S.Max});
  }
  FIsLinear = Linear && !Elems.back().Negated;
  FElements = std::move(Elems);
  FPrefix = std::move(Prefix);
  FAsciiLead.clear();
  if (FUtf8) {
    PrepareAsciiLead();
  }
}

namespace {
// The ASCII characters that a character outside ASCII folds to (such as "s" for the long s).
const std::vector<char32_t>& AsciiFoldTargets() {
  static const std::vector<char32_t> Targets = [] {
    std::vector<char32_t> T;
    for (const char32_t F : EasyFoldsOfRange(0x80, 0x10FFFF)) {
      if (F < 0x80) {
        T.push_back(F);
      }
    }
    return T;
  }();
  return Targets;
}
}  // namespace

void TEasyRegExpr::PrepareAsciiLead() {
  const int Classes = static_cast<int>(FClassStarts.size());
  // A class all of whose characters are ASCII, and that no other character folds into.
  auto AsciiOnly = [&](int Class) {
    if (Class + 1 >= Classes || FClassStarts[static_cast<std::size_t>(Class) + 1] > 0x80) {
      return false;
    }
    if (!FCaseSensitive) {
      for (const char32_t T : AsciiFoldTargets()) {
        if (ClassOf(T) == Class) {
          return false;
        }
      }
    }
    return true;
  };
  for (const TByteTable& Accepts : FPrefix) {
    bool Ascii = true;
    for (int Class = 0; Ascii && Class < Classes; ++Class) {
      Ascii = !Accepts[static_cast<std::size_t>(Class)] || AsciiOnly(Class);
    }
    if (!Ascii) {
      break;
    }
    TByteTable Bytes{};
    for (std::size_t B = 0; B < 0x80; ++B) {
      Bytes[B] = Accepts[FAsciiClass[B]];
    }
    FAsciiLead.push_back(Bytes);
  }
}

bool TEasyRegExpr::AsciiLeadAbsent(const char* Text, int TextLength) const {
  const auto* Bytes = reinterpret_cast<const Byte*>(Text);
  const int L = static_cast<int>(FAsciiLead.size());
  const TByteTable& First = FAsciiLead[0];
  for (int I = 0; I + L <= TextLength; ++I) {
    if (!First[Bytes[I]]) {
      continue;
    }
    int K = 1;
    while (K < L && FAsciiLead[static_cast<std::size_t>(K)][Bytes[I + K]]) {
      ++K;
    }
    if (K == L) {
      return false;
    }
  }
  return true;
}

TEasyRegExpr::TByteTable TEasyRegExpr::ByteTable(const TEasyCharSet& Set) {
  TByteTable T{};
  for (std::size_t C = 0; C < T.size(); ++C) {
    T[C] = Set.test(C);
  }
  return T;
}

void TEasyRegExpr::ReleaseText() {
  std::string().swap(FSource);
  std::string().swap(FClassText);
  std::vector<int>().swap(FOffsets);
  std::vector<std::vector<int>>().swap(FFailed);
  std::vector<std::vector<int>>().swap(FRunEnds);
  std::vector<TRunSpan>().swap(FRunSpans);
  std::unordered_set<std::uint64_t>().swap(FSubFailedSet);
  std::vector<TStackItem>().swap(FStack);
  std::vector<TSubOpen>().swap(FSubOpen);
}

bool TEasyRegExpr::EmptyLine() const { return FPattern == "^" || FPattern == "$" || FPattern == "^$"; }

const TEasyRegElement* TEasyRegExpr::GetFirstState() const {
  for (const TEasyRegElement& E : FElements) {
    if (E.Kind == rkChar && E.Char == 0) {
      return nullptr;  // the end element
    }
    if (E.Kind == rkChar || E.Kind == rkAny || E.Kind == rkSet || E.Kind == rkEscape) {
      return &E;
    }
  }
  return nullptr;
}

TEasyRegExpr::TTestResult TEasyRegExpr::FindToken(const TEasyRegElement& E, int Pos) const {
  switch (E.Kind) {
    case rkChar:
    case rkAny:
    case rkSet:
      // Only "$" matches the end of the text: no character test does.
      return Pos < FLength && TestChar(E, FText[Pos]) ? trMatch : trMismatch;
    case rkLineStart:
      return Pos == 0 && FAllowLineStart ? trPass : trMismatch;
    case rkLineEnd:
      return Pos >= FLength ? trPass : trMismatch;
    default:
      return trPass;
  }
}

void TEasyRegExpr::Push(int Pos, int Elem, int Low) { FStack.push_back(TStackItem{Pos, Elem, Low}); }

// One repetition of a unit, from element First to the unit's last element Last. A repetition that starts the unit
// must consume at least one character. When the walk fails it backtracks into the points it pushed itself (the
// quantifiers inside the unit give characters back) until it succeeds or none is left; the points of a failed
// repetition are dropped with it, those of a successful one stay for the walks after it. Each walk from an element
// and a position towards Last is marked while it is open and stays marked once it has failed with all its points:
// no combination of the quantifiers inside is tried twice, and a point that would start an open walk again is
// passed over (it finds nothing that walk does not).
bool TEasyRegExpr::SubWalk(int First, int Last, int& Pos, bool Progress) {
  const std::size_t Mark = FStack.size();
  const bool EndPassed = FEndPassed;
  // A walk resumed where the repetition started must still consume: it is told apart from the same walk elsewhere.
  auto Key = [this, Last, Progress, Start = Pos](int Elem, int P) {
    return SubKey(Elem, Progress && P == Start ? Last + static_cast<int>(FElements.size()) : Last, P);
  };
  std::uint64_t K = Key(First, Pos);
  if (!FSubFailedSet.empty() && FSubFailedSet.count(K) != 0) {
    return false;
  }
  int P = Pos;
  if (InternalFind(First, Last, P) && (!Progress || P > Pos)) {
    Pos = P;
    return true;
  }
  // Only a walk that backtracks can meet itself again: the first is marked once it has failed.
  const std::size_t OpenBase = FSubOpen.size();
  FSubFailedSet.insert(K);
  FSubOpen.push_back(TSubOpen{K, Mark});
  int Elem = First;
  bool Walk = false;
  for (;;) {
    if (Walk && InternalFind(Elem, Last, P) && (!Progress || P > Pos)) {
      // The walks still open led to the match: they have not failed.
      for (std::size_t J = OpenBase; J < FSubOpen.size(); ++J) {
        FSubFailedSet.erase(FSubOpen[J].Key);
      }
      FSubOpen.resize(OpenBase);
      Pos = P;
      return true;
    }
    while (FSubOpen.size() > OpenBase && FStack.size() <= FSubOpen.back().Level) {
      FSubOpen.pop_back();  // failed with all its points: it stays marked
    }
    if (FStack.size() <= Mark) {
      break;
    }
    TStackItem& Top = FStack.back();
    P = Top.Pos;
    Elem = Top.Elem;
    if (Top.Pos > Top.Low) {
      --Top.Pos;
    } else {
      FStack.pop_back();
    }
    FEndPassed = EndPassed;
    K = Key(Elem, P);
    Walk = FSubFailedSet.count(K) == 0;
    if (Walk) {
      FSubFailedSet.insert(K);
      FSubOpen.push_back(TSubOpen{K, FStack.size()});
    }
  }
  FSubOpen.resize(OpenBase);
  FStack.resize(Mark);
  FEndPassed = EndPassed;
  return false;
}

bool TEasyRegExpr::InternalFind(int First, int Last, int& Pos) {
  const bool TopLevel = Last == static_cast<int>(FElements.size()) - 1;
  bool LastNegated = false;
  int I = First;
  while (I <= Last) {
    const TEasyRegElement& E = FElements[I];
    if (E.Link >= 0 && E.Link != Last) {
      // A quantified unit: elements UnitFirst..Link, quantifier Link + 1, continuation Link + 2. A walk resumed
      // at a point pushed inside the unit (I past its first element) first finishes that repetition.
      const int UnitEnd = E.Link;
      const int UnitFirst = FUnitFirst[static_cast<std::size_t>(UnitEnd)];
      const bool Inside = I != UnitFirst;
      const TEasyRegKind Q = FElements[UnitEnd + 1].Kind;
      const int Next = UnitEnd + 2;
      NoteReach(Pos);
      if (Q == rkOneOrMore && Pos >= FLength && !Inside) {
        return false;
      }
      int P = Pos;
      if (E.Simple >= 0 && !Inside) {
        const TEasyRegElement& T = FElements[E.Simple];
        const int Max = Q == rkZeroOrOne ? 1 : FLength;
        int Count = 0;
        if (FUseRunEnds && Max > 1) {
          Count = std::min(RunEnd(E.Simple, FBase + P) - FBase, FLength) - P;
          P += Count;
        } else if (Max > 1) {
          Count = RunSpanEnd(E.Simple, P) - P;
          P += Count;
        } else {
          while (Count < Max && P < FLength && TestChar(T, FText[P])) {
            ++P;
            ++Count;
          }
        }
        NoteReach(P);
        if (Q == rkOneOrMore && Count == 0) {
          return false;
        }
        const int Low = Q == rkOneOrMore ? Pos + 1 : Pos;
        if (P - 1 >= Low) {
          Push(P - 1, Next, Low);
        }
      } else {
        if (Inside && !SubWalk(I, UnitEnd, P, false)) {
          return false;
        }
        if (!Inside && Q == rkOneOrMore && !SubWalk(I, UnitEnd, P, true)) {
          return false;
        }
        int Count = Inside || Q == rkOneOrMore ? 1 : 0;
        while (!(Q == rkZeroOrOne && Count >= 1) && P < FLength) {
          int NP = P;
          const std::size_t Mark = FStack.size();
          Push(P, Next, P);
          if (!SubWalk(UnitFirst, UnitEnd, NP, true)) {
            FStack.resize(Mark);
            break;
          }
          P = NP;
          ++Count;
        }
        NoteReach(P);
      }
      Pos = P;
      I = Next;
      continue;
    }
    if (E.Kind == rkChar && E.Char == 0) {  // the end element
      if (E.Negated) {
        return false;
      }
      FMatchLength = Pos;
      return true;
    }
    NoteReach(Pos);
    const TTestResult R = FindToken(E, Pos);
    if (R == trMismatch) {
      if (!E.Negated) {
        return false;
      }
      // A negated element that does not match stands for one character and ends the walk.
      if (Pos < FLength) {
        ++Pos;
      } else if (FEndPassed) {
        return false;
      } else {
        FEndPassed = true;
      }
      if (TopLevel) {
        FMatchLength = Pos;
      }
      return true;
    }
    LastNegated = E.Negated;
    if (R == trMatch) {
      // A negated run that matched in full is a mismatch of the whole run.
      if (E.Negated && I + 1 <= Last && !FElements[I + 1].Negated) {
        return false;
      }
      if (FEndPassed) {
        return false;
      }
      if (Pos < FLength) {
        ++Pos;
      } else {
        FEndPassed = true;
      }
    }
    ++I;
  }
  return !LastNegated;
}

void TEasyRegExpr::ResetMemo(const Byte* Whole, int WholeLength, bool RunEnds) {
  FWhole = Whole;
  FWholeLength = WholeLength;
  FUseRunEnds = RunEnds;
  FFailed.resize(FElements.size());
  FRunEnds.resize(FElements.size());
  for (std::vector<int>& F : FFailed) {
    F.clear();
  }
  for (std::vector<int>& R : FRunEnds) {
    R.clear();
  }
  FRunSpans.assign(FElements.size(), TRunSpan{});
  if (!FSubFailedSet.empty()) {
    FSubFailedSet.clear();
  }
}

int TEasyRegExpr::RunSpanEnd(int Elem, int Pos) {
  TRunSpan& S = FRunSpans[Elem];
  if (S.From >= 0 && Pos >= S.From && Pos <= S.To) {
    return S.To;
  }
  const TEasyRegElement& T = FElements[Elem];
  int P = Pos;
  while (P < FLength && TestChar(T, FText[P])) {
    ++P;
    if (P == S.From) {
      // The run goes on into the one already known.
      S.From = Pos;
      return S.To;
    }
  }
  S.From = Pos;
  S.To = P;
  return P;
}

int TEasyRegExpr::RunEnd(int Elem, int Pos) {
  std::vector<int>& R = FRunEnds[Elem];
  if (R.empty()) {
    const TEasyRegElement& T = FElements[Elem];
    R.resize(static_cast<std::size_t>(FWholeLength) + 1);
    R[FWholeLength] = FWholeLength;
    for (int K = FWholeLength - 1; K >= 0; --K) {
      R[K] = TestChar(T, FWhole[K]) ? R[K + 1] : K;
    }
  }
  return R[Pos];
}

// Slot K of an element's forest stands for position K - 1; slot 0 (position -1) is always a root.
int TEasyRegExpr::Live(int Elem, int Pos) {
  std::vector<int>& F = FFailed[Elem];
  const int Slot = Pos + 1;
  if (Slot >= static_cast<int>(F.size())) {
    return Pos;  // never marked
  }
  int Root = Slot;
  while (F[Root] != Root) {
    Root = F[Root];
  }
  for (int K = Slot; F[K] != Root;) {
    const int Up = F[K];
    F[K] = Root;
    K = Up;
  }
  return Root - 1;
}

void TEasyRegExpr::MarkFailed(int Elem, int Pos) {
  std::vector<int>& F = FFailed[Elem];
  const int Slot = Pos + 1;
  if (Slot >= static_cast<int>(F.size())) {
    const int Old = static_cast<int>(F.size());
    F.resize(static_cast<std::size_t>(Slot) + 1);
    for (int K = Old; K <= Slot; ++K) {
      F[K] = K;
    }
  }
  F[Slot] = Slot - 1;
}

// Pop, skipping the points whose walk is already known to fail; the order of the others is kept.
bool TEasyRegExpr::PopLive(int& Pos, int& Elem) {
  for (;;) {
    if (FStack.empty()) {
      return false;
    }
    TStackItem& Top = FStack.back();
    const int P = Live(Top.Elem, FBase + Top.Pos) - FBase;
    if (P < Top.Low) {
      FStack.pop_back();
      continue;
    }
    Pos = P;
    Elem = Top.Elem;
    if (P > Top.Low) {
      Top.Pos = P - 1;
    } else {
      FStack.pop_back();
    }
    return true;
  }
}

bool TEasyRegExpr::DoFind() {
  const int Last = static_cast<int>(FElements.size()) - 1;
  int Pos = 0;
  int Elem = 0;
  // A walk from an element and a position is marked as it starts: either it ends the search with a match, or it
  // fails with every point it pushes; a point that would start it again meanwhile finds nothing it does not.
  if (Live(0, FBase) == FBase) {
    MarkFailed(0, FBase);
    FEndPassed = false;
    if (InternalFind(0, Last, Pos)) {
      return true;
    }
  }
  while (PopLive(Pos, Elem)) {
    MarkFailed(Elem, FBase + Pos);
    FEndPassed = false;
    if (InternalFind(Elem, Last, Pos)) {
      return true;
    }
  }
  return false;
}

bool TEasyRegExpr::Match(const char* Text, int TextLength, bool AllowLineStart) {
  FMatchLength = 0;
  // The quick rejection looks at most at the leading characters the pattern fixes, and at the end.
  FReach = std::min(static_cast<int>(FPrefix.size()), TextLength) + 1;
  if (FShortcuts && QuickReject(reinterpret_cast<const Byte*>(Text), TextLength)) {
    return false;
  }
  // Within a search the full walk with its remembered failures is linear over the columns; the greedy form
  // would scan the rest of the line again from every column.
  if (FShortcuts && FIsLinear && FWhole == nullptr) {
    return MatchLinear(reinterpret_cast<const Byte*>(Text), TextLength);
  }
  FText = reinterpret_cast<const Byte*>(Text);
  FLength = TextLength;
  FAllowLineStart = AllowLineStart;
  FStack.clear();
  FMatchLength = 0;
  if (FWhole == nullptr) {
    ResetMemo(FText, FLength, false);
    FBase = 0;
    const bool Result = DoFind();
    FWhole = nullptr;
    return Result;
  }
  FBase = static_cast<int>(FText - FWhole);
  return DoFind();
}

bool TEasyRegExpr::MatchLinear(const Byte* Text, int TextLength) {
  int P = 0;
  for (const TLinearStep& S : FLinear) {
    int Count = 0;
    while (Count != S.Max && P < TextLength && S.Accept[Text[P]]) {
      ++P;
      ++Count;
    }
    NoteReach(P);
    if (Count < S.Min) {
      return false;
    }
  }
  FMatchLength = P;
  return true;
}

bool TEasyRegExpr::StringMatch(const char* Text, int TextLength, bool AllowLineStart, int& Length) {
  if (FUtf8 && TextLength <= 0) {
    // No characters to read: the line read last stays kept for the searches on it that follow.
    const bool Result = Match(Text, 0, AllowLineStart);
    Length = FMatchLength > 0 ? FMatchLength : 1;
    return Result;
  }
  if (FUtf8) {
    Translate(Text, TextLength);
    const int N = static_cast<int>(FClassText.size());
    const bool Result = Match(FClassText.data(), N, AllowLineStart);
    // Back to bytes: the matched characters, and the characters looked at.
    auto Bytes = [this, N](int Chars) { return Chars <= N ? FOffsets[Chars] : FOffsets[N] + (Chars - N); };
    FMatchLength = Bytes(FMatchLength);
    FReach = Bytes(FReach);
    Length = FMatchLength > 0 ? FMatchLength : 1;
    return Result;
  }
  const bool Result = Match(Text, TextLength, AllowLineStart);
  Length = FMatchLength > 0 ? FMatchLength : 1;
  return Result;
}

bool TEasyRegExpr::Find(const char* Text, int TextLength, bool Forward, int& MatchLength, int& Pos) {
  if (!FUtf8) {
    return FindBytes(Text, TextLength, Forward, MatchLength, Pos);
  }
  if (FShortcuts && !FAsciiLead.empty() && AsciiLeadAbsent(Text, TextLength)) {
    Pos = 0;
    MatchLength = 0;
    return false;
  }
  Translate(Text, TextLength);
  const int N = static_cast<int>(FClassText.size());
  // The byte position becomes a character position: forward the first character starting at or after it,
  // backward the character holding it.
  int CharPos = Pos;
  if (Pos > TextLength) {
    CharPos = N + (Pos - TextLength);
  } else if (Pos > 0) {
    const auto It = std::upper_bound(FOffsets.begin(), FOffsets.begin() + N, Pos - 1);
    int Index = static_cast<int>(It - FOffsets.begin()) - 1;
    if (Forward && FOffsets[static_cast<std::size_t>(Index)] != Pos - 1) {
      ++Index;
    }
    CharPos = Index + 1;
    if (Forward && CharPos > N && FPattern != "$") {
      // From inside the last character forward: no character starts there or after it.
      Pos = 0;
      MatchLength = 0;
      return false;
    }
  }
  int Chars = 0;
  if (!FindBytes(FClassText.data(), N, Forward, Chars, CharPos)) {
    Pos = 0;
    MatchLength = 0;
    return false;
  }
  auto Bytes = [this, N, TextLength](int Index) { return Index <= N ? FOffsets[Index] : TextLength + (Index - N); };
  const int Start = CharPos - 1;
  Pos = Bytes(Start) + 1;
  MatchLength = Bytes(Start + Chars) - Bytes(Start);
  return true;
}

bool TEasyRegExpr::FindBytes(const char* Text, int TextLength, bool Forward, int& MatchLength, int& Pos) {
  if (FPattern == "$" && (Forward || Pos == TextLength)) {
    Pos = TextLength + 1;
    MatchLength = 0;
    return true;
  }
  MatchLength = 0;
  if (TextLength <= 0) {
    if (EmptyLine()) {
      Pos = 1;
      return true;
    }
    Pos = 0;
    return false;
  }
  if (Pos > TextLength) {
    Pos = TextLength;
  }
  if (Pos <= 0) {
    Pos = 1;
  }
  ResetMemo(reinterpret_cast<const Byte*>(Text), TextLength, true);
  // A column whose character the pattern's first plain test refuses is passed over, as the quick rejection would.
  const TByteTable* Lead = FShortcuts && !FPrefix.empty() ? &FPrefix[0] : nullptr;
  const auto* Bytes = reinterpret_cast<const Byte*>(Text);
  while (Pos >= 1 && Pos <= TextLength) {
    if (Lead) {
      const TByteTable& Accepts = *Lead;
      int At = Pos - 1;
      if (Forward) {
        while (At < TextLength && !Accepts[Bytes[At]]) {
          ++At;
        }
      } else {
        while (At >= 0 && !Accepts[Bytes[At]]) {
          --At;
        }
      }
      Pos = At + 1;
      if (Pos < 1 || Pos > TextLength) {
        break;
      }
    }
    const int Start = Pos - 1;
    if (Match(Text + Start, TextLength - Start, Start == 0)) {
      MatchLength = FMatchLength > 0 ? FMatchLength : 0;
      FWhole = nullptr;
      return true;
    }
    Pos += Forward ? 1 : -1;
  }
  FWhole = nullptr;
  Pos = 0;
  return false;
}
