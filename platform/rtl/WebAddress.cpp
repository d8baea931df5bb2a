// Web addresses as browsers read them: resolution, request targets, %-escapes and the control-byte test.
#include "platform/rtl/WebAddress.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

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
  while (!S.empty() && static_cast<unsigned char>(S.front()) <= ' ') {
    S.remove_prefix(1);
  }
  while (!S.empty() && static_cast<unsigned char>(S.back()) <= ' ') {
    S.remove_suffix(1);
  }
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
    for (char C : Authority.substr(1, Close - 1)) {
      if (HexDigitValue(C) < 0 && C != ':' && C != '.') {
        return TAddressResult::BadHost;
      }
    }
    HostText = Authority.substr(0, Close + 1);
    if (Close + 1 < Authority.size()) {
      if (Authority[Close + 1] != ':') {
        return TAddressResult::BadHost;
      }
      HasPort = true;
      PortText = Authority.substr(Close + 2);
    }
  } else {
    const std::size_t Colon = Authority.find(':');
    if (Colon != std::string_view::npos) {
      HostText = Authority.substr(0, Colon);
      PortText = Authority.substr(Colon + 1);
      HasPort = true;
    }
    for (char C : HostText) {
      if (IsForbiddenHostByte(static_cast<unsigned char>(C))) {
        return TAddressResult::BadHost;
      }
    }
  }
  A.Host = Lower(HostText);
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
    if (HasBase && B.Opaque.empty() && Scheme == B.Scheme && Scheme != "file" &&
        !(L.size() > N + 2 && IsSlash(L[N + 1]) && IsSlash(L[N + 2]))) {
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

std::string EscapeRequestTarget(std::string_view Address) {
  static const char Digits[] = "0123456789ABCDEF";
  std::size_t Begin = 0;
  std::size_t End = std::min(Address.find('#'), Address.size());
  while (Begin < End && static_cast<unsigned char>(Address[Begin]) <= ' ') {
    ++Begin;
  }
  while (End > Begin && static_cast<unsigned char>(Address[End - 1]) <= ' ') {
    --End;
  }
  std::string Out;
  Out.reserve(End - Begin);
  for (std::size_t I = Begin; I < End; ++I) {
    const auto C = static_cast<unsigned char>(Address[I]);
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
