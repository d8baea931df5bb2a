// How a document's bytes are read: UTF-8 or code page 1252, decided from its byte order mark, its charset
// declaration, the server's Content-Type and, failing those, from whether its bytes are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class TEasyStrings;

enum class TDocumentEncoding { Cp1252, Utf8 };

// What a charset name, a Content-Type or a document's head says.
enum class TCharsetDeclaration { None, Utf8, Other };

// How far into a document its charset declaration is looked for.
inline constexpr std::size_t CharsetDeclarationWindow = 4096;

// "utf-8" or "utf8" in any case, with surrounding blanks and quotes, is UTF-8; an empty name is None; any
// other name is Other.
TCharsetDeclaration CharsetNameDeclaration(std::string_view Name);
// The charset parameter of a Content-Type value ("text/html; charset=UTF-8"); None without one.
TCharsetDeclaration ContentTypeCharset(std::string_view ContentType);
// The charset a document's head declares: a <meta charset> or <meta http-equiv="Content-Type"> element, the
// XML declaration's encoding or a style sheet's @charset rule. Only the first CharsetDeclarationWindow bytes
// are read; a later declaration does not count.
TCharsetDeclaration FindCharsetDeclaration(std::string_view Head);

// Reads a document's bytes piece by piece (pieces cut anywhere but inside a UTF-8 sequence, such as lines)
// and tells whether all of them are well-formed UTF-8 and whether any is not ASCII.
class TUtf8Scan {
public:
  // False once a piece was not well-formed UTF-8; later pieces are then not read.
  bool Add(std::string_view Piece);
  bool Valid() const { return FValid; }
  bool NonAscii() const { return FNonAscii; }

private:
  bool FValid = true;
  bool FNonAscii = false;
};

// The decision for a whole document: UTF-8 when Bytes start with the UTF-8 byte order mark; else as the
// server's Content-Type (empty for a file) names a charset; else as the document declares; else UTF-8 when
// the bytes are well-formed UTF-8 holding a non-ASCII character; else code page 1252.
TDocumentEncoding DetectDocumentEncoding(std::string_view Bytes, std::string_view ServerContentType = {});
// The same decision over a text store (line breaks are ASCII, so its mark and lines read as the file).
TDocumentEncoding DetectDocumentEncoding(const TEasyStrings& Lines, std::string_view ServerContentType = {});

// The encoding of a new document made from Template (empty for none): as it declares, UTF-8 without a
// declaration.
TDocumentEncoding NewDocumentEncoding(std::string_view Template);

// "UTF-8" or "Windows-1252".
const char* DocumentEncodingName(TDocumentEncoding Encoding);
