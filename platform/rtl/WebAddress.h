// Web addresses as browsers read them: a link resolved against its page's address (the URL rules browsers
// share: "//host" links, ".." stopping at the root, '\' read as '/' in http and file addresses, tabs and line
// breaks dropped), an address written as the target of a request, %-escapes decoded, and the test that keeps
// control bytes out of what goes on the wire. Texts are byte strings; bytes above 0x7F pass through unchanged.
#pragma once

#include <string>
#include <string_view>

// The value of a hexadecimal digit (either case), or -1 for any other character.
int HexDigitValue(char C);

// True for the schemes whose addresses have a host and a hierarchical path: http, https, ws, wss, ftp and file.
bool IsSpecialScheme(std::string_view Scheme);

// Text without the blanks and control bytes at its ends, as an address written in a page is read.
std::string_view TrimmedAddressText(std::string_view Text);

// The scheme of an absolute address in lower case ("http" of "HTTP://h/"), or empty when the text does not begin
// with a scheme and ':'.
std::string AddressScheme(std::string_view Address);

// Outcomes of ResolveWebAddress.
enum class TAddressResult {
  Resolved,  // Out holds the address
  NoBase,    // a relative link and no base address to resolve it against
  BadHost,   // the host is empty, or holds a blank, a control byte or a character no host may hold
  BadPort,   // the port is not a number up to 65535
};

// The address a browser makes of Link found in a page whose address is Base (empty when it has none): leading
// and trailing blanks and control bytes trimmed, tabs and line breaks dropped; for http, https, ws, wss, ftp and
// file addresses '\' read as '/', "." and ".." segments resolved (".." stops at the root), the scheme and host in
// lower case and a default port dropped. A link with another scheme ("mailto:", "javascript:") is kept as it
// stands. Nothing is escaped or decoded: blanks and bytes above 0x7F stay as written (EscapeRequestTarget
// escapes them on the wire). The fragment stays.
TAddressResult ResolveWebAddress(std::string_view Base, std::string_view Link, std::string& Out);

// True when the address Address lies within Limit, both read as browsers read them: the same scheme, host and
// port (as ResolveWebAddress writes them), and Limit's path the start of Address's path on a segment boundary
// ("/docs" and "/docs/" admit "/docs/x" but not "/docs-old/x"), after "." and ".." segments are resolved (also
// written "%2e"). Path segments compare ignoring ASCII case, with their escapes decoded.
// A local path (from '/') is read as the file it names, its '%', '#' and '?' as they stand. False when either is
// no absolute address.
bool IsAddressWithin(std::string_view Address, std::string_view Limit);

// An address (or the path and query of one) as a browser puts it on the wire: blanks and control characters
// trimmed at both ends, without its fragment (from the first '#'), and every byte an address may not hold escaped
// (blanks and control bytes inside, bytes above 0x7F such as UTF-8 names, " < > \ ^ ` { | }); escapes already
// there stay as they are.
std::string EscapeRequestTarget(std::string_view Address);

// %-escapes decoded ('+' stays a '+'; an escape of byte 0 and a '%' not followed by two hex digits stay as
// written).
std::string PercentDecode(std::string_view Text);

// The file a file address or a local path names: "file://" (and "file://localhost") dropped, the fragment and the
// query dropped, %-escapes decoded. A file address naming another host gives an empty text.
std::string LocalPathOfAddress(std::string_view Address);

// The origin of an absolute address of a special scheme, as credentials and redirections are judged by it:
// "scheme://host:port", the scheme and host in lower case and the port written out ("http://h" gives
// "http://h:80"). Empty for any other text.
std::string AddressOrigin(std::string_view Address);

// The one rule of where credentials go: true when credentials given for an address whose origin (AddressOrigin) is
// CredentialsOrigin may be sent with a request to Target, that is when Target has that same scheme, host and port.
// An empty origin admits nothing.
bool CredentialsGoTo(std::string_view CredentialsOrigin, std::string_view Target);

// The credentials an address carries in its user part, read as browsers read them: the user part is all of the
// authority before its last '@' ("http://a@b@h/" is the user "a@b" at "h"), the user name runs to its first ':'
// and the password follows; both %-escapes decoded ("p%20w" is "p w"). False (and both cleared) when the address
// has no user part.
bool AddressCredentials(std::string_view Address, std::string& User, std::string& Password);

// Address without its user part ("http://u:p@h/x" gives "http://h/x"); any other text as it stands.
std::string AddressWithoutUserPart(std::string_view Address);

// Text as shown to a person: in every address it holds ("scheme://" followed by an authority), a password is
// replaced by "***" ("http://u:***@h/"); the rest stays as it stands.
std::string HidePasswords(std::string_view Text);

// True when Text holds a control byte (below 0x20, or 0x7F): such a text must never become part of a request line
// or a header, where a CR or LF would end the line and start another.
bool HasControlByte(std::string_view Text);
