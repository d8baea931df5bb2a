// Web addresses as browsers read them: resolution, request targets, %-escapes and the control-byte test.
#include "platform/rtl/WebAddress.h"

#include <idn2.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The library that maps names outside ASCII, loaded the first time a host needs it: most runs never meet one, and
// loading it (with its Unicode tables) at every start would cost the start for nothing. Both functions, or neither
// when it cannot be loaded; it stays loaded for the rest of the process.
struct TNameMapping {
  decltype(&idn2_to_ascii_8z) ToAscii = nullptr;
  decltype(&idn2_free) Free = nullptr;
};

const TNameMapping& NameMapping() {
  static const TNameMapping Loaded = [] {
    TNameMapping M;
    if (void* Library = dlopen("libidn2.so.0", RTLD_NOW | RTLD_LOCAL)) {
      M.ToAscii = reinterpret_cast<decltype(&idn2_to_ascii_8z)>(dlsym(Library, "idn2_to_ascii_8z"));
      M.Free = reinterpret_cast<decltype(&idn2_free)>(dlsym(Library, "idn2_free"));
      if (M.ToAscii == nullptr || M.Free == nullptr) {
        M = TNameMapping{};
      }
    }
    return M;
  }();
  return Loaded;
}

bool IsAsciiAlpha(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsAsciiDigit(char C) { return C >= '0' && C <= '9'; }
char AsciiLower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

std::string Lower(std::string_view S) {
  std::string Out(S);
  for (char& C : Out) {
    C = AsciiLower(C);
  }
  return Out;
}

// A parsed address of a special scheme, or of another scheme kept whole in Opaque.
struct TAddress {
  std::string Scheme;
  std::string UserInfo;  // with its '@' when there is one
  std::string Host;
  std::string Port;
  std::vector<std::string> Path;
  bool HasQuery = false;
  std::string Query;
  bool HasFragment = false;
  std::string Fragment;
  std::string Opaque;  // a non-special address, as written
};

// The input as the URL rules read it: blanks and control bytes at both ends trimmed, tabs and line breaks
// anywhere dropped.
std::string CleanInput(std::string_view S) {
  S = TrimmedAddressText(S);
  std::string Out;
  Out.reserve(S.size());
  for (char C : S) {
    if (C != '\t' && C != '\n' && C != '\r') {
      Out += C;
    }
  }
  return Out;
}

// The length of the scheme at the start of S (without its ':'), or 0 when S does not start with one.
std::size_t SchemeLength(std::string_view S) {
  if (S.empty() || !IsAsciiAlpha(S[0])) {
    return 0;
  }
  for (std::size_t I = 1; I < S.size(); ++I) {
    const char C = S[I];
    if (C == ':') {
      return I;
    }
    if (!IsAsciiAlpha(C) && !IsAsciiDigit(C) && C != '+' && C != '-' && C != '.') {
      return 0;
    }
  }
  return 0;
}

const char* DefaultPort(const std::string& Scheme) {
  if (Scheme == "http" || Scheme == "ws") {
    return "80";
  }
  if (Scheme == "https" || Scheme == "wss") {
    return "443";
  }
  if (Scheme == "ftp") {
    return "21";
  }
  return "";
}

bool IsSlash(char C) { return C == '/' || C == '\\'; }

bool IsSingleDot(std::string_view S) { return S == "." || S == "%2e" || S == "%2E"; }

bool IsDoubleDot(std::string_view S) {
  if (S.size() < 2 || S.size() > 6) {
    return false;
  }
  const std::string L = Lower(S);
  return L == ".." || L == ".%2e" || L == "%2e." || L == "%2e%2e";
}

// Splits a query and fragment off the end of Rest into A (Rest keeps what comes before them).
void TakeQueryAndFragment(std::string& Rest, TAddress& A) {
  const std::size_t Hash = Rest.find('#');
  if (Hash != std::string::npos) {
    A.HasFragment = true;
    A.Fragment = Rest.substr(Hash + 1);
    Rest.erase(Hash);
  }
  const std::size_t Question = Rest.find('?');
  if (Question != std::string::npos) {
    A.HasQuery = true;
    A.Query = Rest.substr(Question + 1);
    Rest.erase(Question);
  }
}

// Adds the segments of a path (its separators '/' and '\') to Path, resolving "." and "..".
void AddPath(std::vector<std::string>& Path, std::string_view Text) {
  std::size_t I = 0;
  if (!Text.empty() && IsSlash(Text[0])) {
    I = 1;
  }
  for (;;) {
    std::size_t J = I;
    while (J < Text.size() && !IsSlash(Text[J])) {
      ++J;
    }
    const std::string_view Segment = Text.substr(I, J - I);
    const bool Last = J >= Text.size();
    if (IsDoubleDot(Segment)) {
      if (!Path.empty()) {
        Path.pop_back();
      }
      if (Last) {
        Path.emplace_back();
      }
    } else if (IsSingleDot(Segment)) {
      if (Last) {
        Path.emplace_back();
      }
    } else {
      Path.emplace_back(Segment);
    }
    if (Last) {
      return;
    }
    I = J + 1;
  }
}

bool IsForbiddenHostByte(unsigned char C) {
  return C <= ' ' || C == 0x7F || std::strchr("#%/:<>?@[\\]^|", C) != nullptr;
}

// The value of an IPv4 address part written in decimal, octal (from "0") or hexadecimal (from "0x"); false when
// the part is no number.
bool Ipv4Number(std::string_view Part, unsigned long long& Value) {
  if (Part.empty()) {
    return false;
  }
  int Radix = 10;
  if (Part.size() >= 2 && Part[0] == '0' && (Part[1] == 'x' || Part[1] == 'X')) {
    Radix = 16;
    Part.remove_prefix(2);
  } else if (Part.size() >= 2 && Part[0] == '0') {
    Radix = 8;
    Part.remove_prefix(1);
  }
  Value = 0;
  for (char C : Part) {
    const int Digit = HexDigitValue(C);
    if (Digit < 0 || Digit >= Radix) {
      return false;
    }
    Value = std::min<unsigned long long>(Value * Radix + Digit, 1ULL << 40);  // large enough to be refused
  }
  return true;
}

// True when the host's last label (a final empty one passed over) is a number: the host is then an IPv4 address.
bool EndsInNumber(std::string_view Host) {
  if (!Host.empty() && Host.back() == '.') {
    Host.remove_suffix(1);
  }
  const std::string_view Last = Host.substr(Host.rfind('.') == std::string_view::npos ? 0 : Host.rfind('.') + 1);
  if (!Last.empty() && std::all_of(Last.begin(), Last.end(), IsAsciiDigit)) {
    return true;
  }
  unsigned long long Ignored = 0;
  return Last.size() >= 2 && Last[0] == '0' && (Last[1] == 'x' || Last[1] == 'X') && Ipv4Number(Last, Ignored);
}

// The IPv4 address a host ending in a number names, in dotted decimal ("0x7f.1" is 127.0.0.1); false when it
// names none.
bool Ipv4Address(std::string_view Host, std::string& Out) {
  std::vector<std::string_view> Parts;
  for (std::size_t I = 0;;) {
    const std::size_t Dot = Host.find('.', I);
    Parts.push_back(Host.substr(I, Dot == std::string_view::npos ? std::string_view::npos : Dot - I));
    if (Dot == std::string_view::npos) {
      break;
    }
    I = Dot + 1;
  }
  if (Parts.size() > 1 && Parts.back().empty()) {
    Parts.pop_back();
  }
  if (Parts.size() > 4) {
    return false;
  }
  unsigned long long Address = 0;
  for (std::size_t I = 0; I < Parts.size(); ++I) {
    unsigned long long Value = 0;
    if (!Ipv4Number(Parts[I], Value)) {
      return false;
    }
    if (I + 1 < Parts.size()) {
      if (Value > 255) {
        return false;
      }
      Address += Value << (8 * (3 - I));
    } else {
      if (Value >= (1ULL << (8 * (5 - Parts.size())))) {
        return false;
      }
      Address += Value;
    }
  }
  Out = std::to_string(Address >> 24) + "." + std::to_string((Address >> 16) & 255) + "." +
        std::to_string((Address >> 8) & 255) + "." + std::to_string(Address & 255);
  return true;
}

// The pieces of an IPv6 address written between brackets ("::1", "0:0::1", "::ffff:1.2.3.4"), in its shortest
// form ("::1", the longest run of zero pieces written "::", hex digits in lower case); false when Text is none.
bool Ipv6Address(std::string_view Text, std::string& Out) {
  unsigned Pieces[8] = {};
  int Piece = 0;
  int Compress = -1;
  std::size_t P = 0;
  const auto At = [&](std::size_t I) { return I < Text.size() ? Text[I] : '\0'; };
  if (At(0) == ':') {
    if (At(1) != ':') {
      return false;
    }
    P = 2;
    Compress = ++Piece;
  }
  while (P < Text.size()) {
    if (Piece == 8) {
      return false;
    }
    if (At(P) == ':') {
      if (Compress >= 0) {
        return false;
      }
      ++P;
      Compress = ++Piece;
      continue;
    }
    unsigned Value = 0;
    int Length = 0;
    while (Length < 4 && P < Text.size() && HexDigitValue(At(P)) >= 0) {
      Value = Value * 16 + static_cast<unsigned>(HexDigitValue(At(P)));
      ++P;
      ++Length;
    }
    if (At(P) == '.') {
      // An IPv4 address in the last two pieces.
      if (Length == 0 || Piece > 6) {
        return false;
      }
      P -= static_cast<std::size_t>(Length);
      int Numbers = 0;
      while (P < Text.size()) {
        if (Numbers > 0) {
          if (At(P) != '.' || Numbers >= 4) {
            return false;
          }
          ++P;
        }
        if (!IsAsciiDigit(At(P))) {
          return false;
        }
        int Part = -1;
        while (IsAsciiDigit(At(P))) {
          const int Digit = At(P) - '0';
          if (Part == 0) {
            return false;  // no leading zero
          }
          Part = Part < 0 ? Digit : Part * 10 + Digit;
          if (Part > 255) {
            return false;
          }
          ++P;
        }
        Pieces[Piece] = Pieces[Piece] * 0x100 + static_cast<unsigned>(Part);
        ++Numbers;
        if (Numbers == 2 || Numbers == 4) {
          ++Piece;
        }
      }
      if (Numbers != 4) {
        return false;
      }
      break;
    }
    if (At(P) == ':') {
      ++P;
      if (P >= Text.size()) {
        return false;
      }
    } else if (P < Text.size()) {
      return false;
    }
    Pieces[Piece++] = Value;
  }
  if (Compress >= 0) {
    int Swaps = Piece - Compress;
    for (int I = 7; I != 0 && Swaps > 0; --I, --Swaps) {
      std::swap(Pieces[I], Pieces[Compress + Swaps - 1]);
    }
  } else if (Piece != 8) {
    return false;
  }
  // The first longest run of two or more zero pieces is written "::".
  int Start = -1;
  int Longest = 1;
  for (int I = 0; I < 8;) {
    int J = I;
    while (J < 8 && Pieces[J] == 0) {
      ++J;
    }
    if (J - I > Longest) {
      Start = I;
      Longest = J - I;
    }
    I = J == I ? I + 1 : J;
  }
  static const char Digits[] = "0123456789abcdef";
  Out.clear();
  for (int I = 0; I < 8; ++I) {
    if (I == Start) {
      Out += I == 0 ? "::" : ":";
      I += Longest - 1;
      continue;
    }
    std::string Hex;
    for (unsigned V = Pieces[I]; V > 0 || Hex.empty(); V >>= 4) {
      Hex.insert(Hex.begin(), Digits[V & 15]);
    }
    Out += Hex;
    if (I < 7) {
      Out += ':';
    }
  }
  return true;
}

// The host of a special address as a browser reads it: its escapes decoded, a name outside ASCII mapped to its
// ASCII form by the rules of internationalised domain names (UTS #46: case folded, ignored characters such as the
// soft hyphen dropped, "bücher" as "xn--bcher-kva"), an ASCII name in lower case, a number as an IPv4 address.
// False when the host is no name: a forbidden or control byte, or a name the mapping refuses (or a name outside
// ASCII when the mapping's library is missing).
bool HostName(std::string_view Text, std::string& Out) {
  const std::string Decoded = PercentDecode(Text);
  if (Decoded.find_first_of(std::string_view("%\0", 2)) != std::string::npos) {
    return false;  // a byte 0, its escape, or a '%' that is no escape
  }
  const bool Ascii = std::all_of(Decoded.begin(), Decoded.end(), [](char C) { return (C & 0x80) == 0; });
  std::string Name;
  if (Ascii) {
    Name = Lower(Decoded);
  } else {
    const TNameMapping& Mapping = NameMapping();
    if (Mapping.ToAscii == nullptr) {
      return false;
    }
    char* Mapped = nullptr;
    if (Mapping.ToAscii(Decoded.c_str(), &Mapped, IDN2_NONTRANSITIONAL) != IDN2_OK || Mapped == nullptr) {
      Mapping.Free(Mapped);
      return false;
    }
    Name = Lower(Mapped);
    Mapping.Free(Mapped);
  }
  if (Name.empty()) {
    Out.clear();
    return true;
  }
  for (char C : Name) {
    if (IsForbiddenHostByte(static_cast<unsigned char>(C))) {
      return false;
    }
  }
  if (EndsInNumber(Name)) {
    return Ipv4Address(Name, Out);
  }
  Out = Name;
  return true;
}

// Reads the authority (user info, host and port) of a special address into A.
TAddressResult ParseAuthority(std::string_view Authority, TAddress& A) {
  const std::size_t At = Authority.rfind('@');
  if (At != std::string_view::npos) {
    A.UserInfo = std::string(Authority.substr(0, At + 1));
    Authority.remove_prefix(At + 1);
  }
  std::string_view HostText = Authority;
  std::string_view PortText;
  bool HasPort = false;
  if (!Authority.empty() && Authority[0] == '[') {
    const std::size_t Close = Authority.find(']');
    if (Close == std::string_view::npos) {
      return TAddressResult::BadHost;
    }
    std::string Address;
    if (!Ipv6Address(Authority.substr(1, Close - 1), Address)) {
      return TAddressResult::BadHost;
    }
    if (Close + 1 < Authority.size()) {
      if (Authority[Close + 1] != ':') {
        return TAddressResult::BadHost;
      }
      HasPort = true;
      PortText = Authority.substr(Close + 2);
    }
    A.Host = "[" + Address + "]";
  } else {
    const std::size_t Colon = Authority.find(':');
    if (Colon != std::string_view::npos) {
      HostText = Authority.substr(0, Colon);
      PortText = Authority.substr(Colon + 1);
      HasPort = true;
    }
    if (!HostName(HostText, A.Host)) {
      return TAddressResult::BadHost;
    }
  }
  if (A.Scheme == "file") {
    if (HasPort) {
      return TAddressResult::BadPort;
    }
    if (A.Host == "localhost") {
      A.Host.clear();
    }
    return TAddressResult::Resolved;
  }
  if (A.Host.empty()) {
    return TAddressResult::BadHost;
  }
  if (HasPort && !PortText.empty()) {
    long Value = 0;
    for (char C : PortText) {
      if (!IsAsciiDigit(C)) {
        return TAddressResult::BadPort;
      }
      Value = Value * 10 + (C - '0');
      if (Value > 65535) {
        return TAddressResult::BadPort;
      }
    }
    const std::string Port = std::to_string(Value);
    A.Port = Port == DefaultPort(A.Scheme) ? std::string() : Port;
  }
  return TAddressResult::Resolved;
}

// Reads what follows the two slashes of a special address: authority, path, query and fragment.
TAddressResult ParseAfterSlashes(std::string_view Text, TAddress& A) {
  std::size_t End = 0;
  while (End < Text.size() && !IsSlash(Text[End]) && Text[End] != '?' && Text[End] != '#') {
    ++End;
  }
  const TAddressResult R = ParseAuthority(Text.substr(0, End), A);
  if (R != TAddressResult::Resolved) {
    return R;
  }
  std::string Rest(Text.substr(End));
  TakeQueryAndFragment(Rest, A);
  A.Path.clear();
  AddPath(A.Path, Rest.empty() ? std::string_view("/") : std::string_view(Rest));
  return TAddressResult::Resolved;
}

// Parses an absolute address. Special schemes get their parts; any other is kept whole.
TAddressResult ParseAbsolute(const std::string& S, TAddress& A) {
  const std::size_t N = SchemeLength(S);
  if (N == 0) {
    return TAddressResult::NoBase;
  }
  A = TAddress();
  A.Scheme = Lower(std::string_view(S).substr(0, N));
  if (!IsSpecialScheme(A.Scheme)) {
    A.Opaque = A.Scheme + S.substr(N);
    return TAddressResult::Resolved;
  }
  std::string_view Rest = std::string_view(S).substr(N + 1);
  if (A.Scheme == "file" && !(Rest.size() >= 2 && IsSlash(Rest[0]) && IsSlash(Rest[1]))) {
    // "file:/x" and "file:x" name a path on this machine.
    std::string R(Rest);
    TakeQueryAndFragment(R, A);
    AddPath(A.Path, R.empty() ? std::string_view("/") : std::string_view(R));
    return TAddressResult::Resolved;
  }
  if (A.Scheme == "file") {
    return ParseAfterSlashes(Rest.substr(2), A);
  }
  while (!Rest.empty() && IsSlash(Rest.front())) {
    Rest.remove_prefix(1);
  }
  return ParseAfterSlashes(Rest, A);
}

std::string Serialize(const TAddress& A) {
  if (!A.Opaque.empty()) {
    return A.Opaque;
  }
  std::string Out = A.Scheme + "://" + A.UserInfo + A.Host;
  if (!A.Port.empty()) {
    Out += ":" + A.Port;
  }
  for (const std::string& Segment : A.Path) {
    Out += "/" + Segment;
  }
  if (A.Path.empty()) {
    Out += "/";
  }
  if (A.HasQuery) {
    Out += "?" + A.Query;
  }
  if (A.HasFragment) {
    Out += "#" + A.Fragment;
  }
  return Out;
}

// Resolves the relative reference Link (no scheme of its own, or the base's own special scheme taken off)
// against the special address B.
TAddressResult ResolveRelative(TAddress B, std::string_view Link, std::string& Out) {
  B.HasFragment = false;
  B.Fragment.clear();
  if (Link.size() >= 2 && IsSlash(Link[0]) && IsSlash(Link[1])) {
    // A scheme-relative link names a host of its own (for file addresses, after exactly two slashes).
    TAddress A;
    A.Scheme = B.Scheme;
    std::string_view Rest = Link.substr(2);
    if (A.Scheme != "file") {
      while (!Rest.empty() && IsSlash(Rest.front())) {
        Rest.remove_prefix(1);
      }
    }
    const TAddressResult R = ParseAfterSlashes(Rest, A);
    if (R == TAddressResult::Resolved) {
      Out = Serialize(A);
    }
    return R;
  }
  std::string Rest(Link);
  TAddress Parts;
  TakeQueryAndFragment(Rest, Parts);
  if (!Rest.empty()) {
    if (IsSlash(Rest[0])) {
      B.Path.clear();
    } else if (!B.Path.empty()) {
      B.Path.pop_back();
    }
    AddPath(B.Path, Rest);
    B.HasQuery = Parts.HasQuery;
    B.Query = Parts.Query;
  } else if (Parts.HasQuery) {
    B.HasQuery = true;
    B.Query = Parts.Query;
  }
  B.HasFragment = Parts.HasFragment;
  B.Fragment = Parts.Fragment;
  Out = Serialize(B);
  return TAddressResult::Resolved;
}

}  // namespace

std::string_view TrimmedAddressText(std::string_view S) {
  while (!S.empty() && static_cast<unsigned char>(S.front()) <= ' ') {
    S.remove_prefix(1);
  }
  while (!S.empty() && static_cast<unsigned char>(S.back()) <= ' ') {
    S.remove_suffix(1);
  }
  return S;
}

int HexDigitValue(char C) {
  return C >= '0' && C <= '9'   ? C - '0'
         : C >= 'a' && C <= 'f' ? C - 'a' + 10
         : C >= 'A' && C <= 'F' ? C - 'A' + 10
                                : -1;
}

bool IsSpecialScheme(std::string_view Scheme) {
  const std::string S = Lower(Scheme);
  return S == "http" || S == "https" || S == "ws" || S == "wss" || S == "ftp" || S == "file";
}

std::string AddressScheme(std::string_view Address) {
  const std::size_t N = SchemeLength(Address);
  return N == 0 ? std::string() : Lower(Address.substr(0, N));
}

TAddressResult ResolveWebAddress(std::string_view Base, std::string_view Link, std::string& Out) {
  Out.clear();
  const std::string L = CleanInput(Link);
  TAddress B;
  const std::string BaseText = CleanInput(Base);
  const bool HasBase = !BaseText.empty() && ParseAbsolute(BaseText, B) == TAddressResult::Resolved;
  const std::size_t N = SchemeLength(L);
  if (N > 0) {
    const std::string Scheme = Lower(std::string_view(L).substr(0, N));
    // "http:x.html" in an http page is a relative link that names its scheme; anything else with a scheme is
    // absolute.
    // So is "file:x.html" in a file page, which names the file beside it ("file:/x" starts from the root).
    const bool Slashes = L.size() > N + 2 && IsSlash(L[N + 1]) && IsSlash(L[N + 2]);
    if (HasBase && B.Opaque.empty() && Scheme == B.Scheme && !Slashes &&
        (Scheme != "file" || !(L.size() > N + 1 && IsSlash(L[N + 1])))) {
      return ResolveRelative(B, std::string_view(L).substr(N + 1), Out);
    }
    TAddress A;
    const TAddressResult R = ParseAbsolute(L, A);
    if (R == TAddressResult::Resolved) {
      Out = Serialize(A);
    }
    return R;
  }
  if (!HasBase || !B.Opaque.empty()) {
    return TAddressResult::NoBase;
  }
  return ResolveRelative(B, L, Out);
}

namespace {

// A local path as the file address of that path: its own '%', '#' and '?' escaped.
std::string FileAddressOfPath(std::string_view Path) {
  std::string Out = "file://";
  for (char C : Path) {
    Out += C == '%'   ? std::string("%25")
           : C == '#' ? std::string("%23")
           : C == '?' ? std::string("%3F")
                      : std::string(1, C);
  }
  return Out;
}

// Address resolved on its own and parsed: false when it is no absolute address of a special scheme.
bool ParsedAbsolute(std::string_view Address, TAddress& A) {
  const std::string Clean = CleanInput(Address);
  const std::string Text = !Clean.empty() && Clean[0] == '/' ? FileAddressOfPath(Clean) : Clean;
  std::string Resolved;
  if (ResolveWebAddress("", Text, Resolved) != TAddressResult::Resolved) {
    return false;
  }
  return ParseAbsolute(Resolved, A) == TAddressResult::Resolved && A.Opaque.empty();
}

// A path segment as compared: its escapes decoded (but those of '/', '\\' and byte 0, which would read as
// something else), ASCII letters in lower case.
std::string ComparedSegment(std::string_view S) {
  std::string Out;
  for (std::size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '%' && I + 2 < S.size() && HexDigitValue(S[I + 1]) >= 0 && HexDigitValue(S[I + 2]) >= 0) {
      const char C = static_cast<char>(HexDigitValue(S[I + 1]) * 16 + HexDigitValue(S[I + 2]));
      if (C == '/' || C == '\\' || C == 0) {
        Out += '%';
        Out += AsciiLower(S[I + 1]);
        Out += AsciiLower(S[I + 2]);
      } else {
        Out += AsciiLower(C);
      }
      I += 2;
      continue;
    }
    Out += AsciiLower(S[I]);
  }
  return Out;
}

}  // namespace

bool IsAddressWithin(std::string_view Address, std::string_view Limit) {
  TAddress A;
  TAddress L;
  if (!ParsedAbsolute(Address, A) || !ParsedAbsolute(Limit, L)) {
    return false;
  }
  if (A.Scheme != L.Scheme || A.Host != L.Host || A.Port != L.Port) {
    return false;
  }
  // A limit ending in '/' names a folder: what lies within has at least one more segment.
  std::vector<std::string> Segments = L.Path;
  const bool Folder = !Segments.empty() && Segments.back().empty();
  if (Folder) {
    Segments.pop_back();
  }
  if (A.Path.size() < Segments.size() + (Folder ? 1 : 0)) {
    return false;
  }
  for (std::size_t I = 0; I < Segments.size(); ++I) {
    if (ComparedSegment(Segments[I]) != ComparedSegment(A.Path[I])) {
      return false;
    }
  }
  return true;
}

std::string EscapeRequestTarget(std::string_view Address) {
  static const char Digits[] = "0123456789ABCDEF";
  // The blanks at the ends of the whole text go; one before the fragment is part of the address.
  std::string_view A = TrimmedAddressText(Address);
  A = A.substr(0, std::min(A.find('#'), A.size()));
  std::string Out;
  Out.reserve(A.size());
  for (const char Byte : A) {
    const auto C = static_cast<unsigned char>(Byte);
    if (C <= ' ' || C >= 0x7F || std::strchr("\"<>\\^`{|}", C) != nullptr) {
      Out += '%';
      Out += Digits[C >> 4];
      Out += Digits[C & 15];
    } else {
      Out += static_cast<char>(C);
    }
  }
  return Out;
}

std::string PercentDecode(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '%' && I + 2 < Text.size() && HexDigitValue(Text[I + 1]) >= 0 && HexDigitValue(Text[I + 2]) >= 0) {
      const int Value = HexDigitValue(Text[I + 1]) * 16 + HexDigitValue(Text[I + 2]);
      if (Value != 0) {
        Out += static_cast<char>(Value);
        I += 2;
        continue;
      }
    }
    Out += Text[I];
  }
  return Out;
}

std::string LocalPathOfAddress(std::string_view Address) {
  std::string_view A = Address;
  if (AddressScheme(A) == "file") {
    A.remove_prefix(5);
    if (A.size() >= 2 && A[0] == '/' && A[1] == '/') {
      A.remove_prefix(2);
      const std::size_t Slash = A.find('/');
      const std::string Host = Lower(A.substr(0, std::min(Slash, A.size())));
      if (!Host.empty() && Host != "localhost") {
        return std::string();
      }
      A.remove_prefix(std::min(Slash, A.size()));
    }
  }
  return PercentDecode(A.substr(0, A.find_first_of("?#")));
}

bool HasControlByte(std::string_view Text) {
  for (char C : Text) {
    if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F) {
      return true;
    }
  }
  return false;
}

namespace {

// Where the authority of an address written "scheme://..." lies in Text, from At (the start of the scheme) on:
// Begin after the two slashes, End at the first '/', '\\', '?' or '#' (or the end; in running text also at a
// quote, an angle bracket or a control byte). False when no "://" follows a scheme there.
bool FindAuthority(std::string_view Text, std::size_t At, std::size_t& Begin, std::size_t& End, bool InText = false) {
  const std::size_t N = SchemeLength(Text.substr(At));
  if (N == 0 || Text.compare(At + N, 3, "://") != 0) {
    return false;
  }
  Begin = At + N + 3;
  End = Begin;
  const auto Ends = [InText](char C) {
    return IsSlash(C) || C == '?' || C == '#' ||
           (InText && (C == '"' || C == '\'' || C == '<' || C == '>' || static_cast<unsigned char>(C) < 0x20));
  };
  while (End < Text.size() && !Ends(Text[End])) {
    ++End;
  }
  return true;
}

// The user part of the address starting at At (without its '@'): its place, or false when it has none.
bool FindUserPart(std::string_view Text, std::size_t At, std::size_t& Begin, std::size_t& End, bool InText = false) {
  std::size_t AuthorityEnd = 0;
  if (!FindAuthority(Text, At, Begin, AuthorityEnd, InText)) {
    return false;
  }
  const std::size_t Sign = Text.substr(Begin, AuthorityEnd - Begin).rfind('@');
  if (Sign == std::string_view::npos) {
    return false;
  }
  End = Begin + Sign;
  return true;
}

}  // namespace

std::string AddressOrigin(std::string_view Address) {
  std::string Resolved;
  TAddress A;
  if (ResolveWebAddress("", Address, Resolved) != TAddressResult::Resolved ||
      ParseAbsolute(Resolved, A) != TAddressResult::Resolved || !A.Opaque.empty() || A.Host.empty()) {
    return std::string();
  }
  const std::string Port = A.Port.empty() ? std::string(DefaultPort(A.Scheme)) : A.Port;
  return A.Scheme + "://" + A.Host + ":" + Port;
}

bool CredentialsGoTo(std::string_view CredentialsOrigin, std::string_view Target) {
  return !CredentialsOrigin.empty() && AddressOrigin(Target) == CredentialsOrigin;
}

bool AddressCredentials(std::string_view Address, std::string& User, std::string& Password) {
  User.clear();
  Password.clear();
  const std::string_view Text = TrimmedAddressText(Address);
  std::size_t Begin = 0;
  std::size_t End = 0;
  if (!FindUserPart(Text, 0, Begin, End)) {
    return false;
  }
  const std::string_view UserPart = Text.substr(Begin, End - Begin);
  const std::size_t Colon = UserPart.find(':');
  User = PercentDecode(UserPart.substr(0, Colon));
  if (Colon != std::string_view::npos) {
    Password = PercentDecode(UserPart.substr(Colon + 1));
  }
  return true;
}

std::string AddressWithoutUserPart(std::string_view Address) {
  std::size_t Begin = 0;
  std::size_t End = 0;
  const std::size_t At = static_cast<std::size_t>(TrimmedAddressText(Address).data() - Address.data());
  if (!FindUserPart(Address, At, Begin, End)) {
    return std::string(Address);
  }
  return std::string(Address.substr(0, Begin)) + std::string(Address.substr(End + 1));
}

std::string HidePasswords(std::string_view Text) {
  std::string Out;
  std::size_t Copied = 0;
  for (std::size_t Mark = Text.find("://"); Mark != std::string_view::npos; Mark = Text.find("://", Mark + 3)) {
    // The scheme is the run of scheme characters before "://".
    std::size_t At = Mark;
    while (At > Copied && (IsAsciiAlpha(Text[At - 1]) || IsAsciiDigit(Text[At - 1]) || Text[At - 1] == '+' ||
                           Text[At - 1] == '-' || Text[At - 1] == '.')) {
      --At;
    }
    while (At < Mark && !IsAsciiAlpha(Text[At])) {
      ++At;
    }
    std::size_t Begin = 0;
    std::size_t End = 0;
    if (At == Mark || !FindUserPart(Text, At, Begin, End, true)) {
      continue;
    }
    const std::size_t Colon = Text.substr(Begin, End - Begin).find(':');
    if (Colon == std::string_view::npos) {
      continue;
    }
    Out.append(Text.substr(Copied, Begin + Colon + 1 - Copied));
    Out += "***";
    Copied = End;
    Mark = End;
  }
  Out.append(Text.substr(Copied));
  return Out;
}
