// Path resolution of links found in documents: a base and a target (split at the first line feed; the first
// byte picks the flags) resolved and normalised in every style, and the other path helpers over both; the target
// also read as a link's attribute text, resolved as a browser resolves it (and as a base element), and made into a
// file name and a request target, which never holds a control byte; the resolved address is tested against the
// base as a crawl's limit.
#include "core/Linkaddress.h"
#include "core/Pathprocessor.h"
#include "net/Httpprot.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) {
    return 0;
  }
  const int Flags = Data[0] & 0x3F;
  std::string Rest(reinterpret_cast<const char*>(Data + 1), Size - 1);
  Rest = Rest.substr(0, Rest.find('\0'));  // the functions take zero-terminated texts
  const std::size_t Nl = Rest.find('\n');
  const std::string Base = Rest.substr(0, Nl);
  const std::string Target = Nl == std::string::npos ? std::string() : Rest.substr(Nl + 1);
  int Code = 0;
  const StrStore Address = DecodeLinkAddress(Target.c_str());
  for (const TLinkPageEncoding E : {TLinkPageEncoding::Utf8, TLinkPageEncoding::Cp1252}) {
    const StrStore InPage = DecodeLinkAddress(Target.c_str(), E);
    if (HasControlByte(EscapeRequestTarget(std::string(InPage.text, static_cast<std::size_t>(InPage.length))))) {
      std::abort();  // in whatever encoding a page reads, its link never carries a control byte onto the wire
    }
  }
  const StrStore OnDisk = FilePathAsAddress(Base.c_str());
  ResolveRelativePath(OnDisk.text, Address.text, Flags, &Code);
  LocalFileOfAddress(Address.text);
  if (!Base.empty() && Base[0] == '/' && LocalFileOfAddress(OnDisk.text).notEqual(Base.c_str()) != 0) {
    std::abort();  // a file path written into an address must read back whole
  }
  if (HasControlByte(EscapeRequestTarget(std::string(Address.text, static_cast<std::size_t>(Address.length))))) {
    std::abort();  // a request target never carries a control byte onto the wire
  }
  std::string Resolved;
  if (ResolveWebAddress(Base, Address.text, Resolved) == TAddressResult::Resolved &&
      IsSpecialScheme(AddressScheme(Resolved))) {
    // The host is what follows the user part (up to its last '@'); the user part is no host and never goes into a
    // request line or a Host header as it stands.
    const std::size_t AuthorityAt = Resolved.find("//") + 2;
    const std::size_t HostEnd = std::min(Resolved.find_first_of("/?#", AuthorityAt), Resolved.size());
    const std::size_t At = Resolved.rfind('@', HostEnd);
    const std::size_t HostAt = At != std::string::npos && At >= AuthorityAt ? At + 1 : AuthorityAt;
    if (HasControlByte(Resolved.substr(0, AuthorityAt)) || HasControlByte(Resolved.substr(HostAt, HostEnd - HostAt))) {
      std::abort();  // a host a request would name never holds a control byte
    }
  }
  // Whatever the texts, what lies within a limit resolves within it: a resolved address is within the limit it
  // was resolved against when the limit names a folder it lies in.
  if (IsAddressWithin(Resolved, Base) && !IsAddressWithin(Base, Base)) {
    std::abort();  // a limit that admits an address must at least admit itself
  }
  ResolveBaseAddress(Base.c_str(), Target.c_str());
  ResolveRelativePath(Base.c_str(), Target.c_str(), Flags, &Code);
  ResolveRelativePath(Base.c_str(), Target.c_str(), RESOLVE_FILE | (Flags & ~RESOLVE_URL), &Code);
  ResolveRelativePath(Base.c_str(), Target.c_str(), RESOLVE_URL | (Flags & ~RESOLVE_FILE), &Code);
  for (const std::string* S : {&Base, &Target}) {
    NormalizePath(S->c_str(), PATH_STYLE_FILE, &Code);
    NormalizePath(S->c_str(), PATH_STYLE_URL, &Code);
    GetFileNameFromPath(S->c_str());
    GetPathFileName(S->c_str());
    GetUrlFileName(S->c_str(), 0);
    GetUrlFileName(S->c_str(), 2);
    RemoveUrlAnchor(S->c_str());
    HasDriveOrScheme(S->c_str());
    EndsWithBackslash(S->c_str());
    IsAbsoluteWindowsPath(S->c_str());
    HasDriveLetter(S->c_str(), 1);
  }
  return 0;
}
