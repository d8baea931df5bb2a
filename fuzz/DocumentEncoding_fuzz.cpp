// Fuzz target: the encoding decision of documents. The input is a document; its first line, when it starts
// with "CT:", is also taken as a server's Content-Type. The decision over the bytes and over the same bytes
// split into lines must agree, and a declaration must only be looked for inside its window.
#include "core/Documentencoding.h"

#include "editor/Easystrings.h"
#include "platform/rtl/CodePage.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  std::string_view Server;
  if (Bytes.substr(0, 3) == "CT:") {
    const std::size_t End = Bytes.find('\n');
    Server = Bytes.substr(3, End == std::string_view::npos ? std::string_view::npos : End - 3);
    Bytes = End == std::string_view::npos ? std::string_view() : Bytes.substr(End + 1);
  }
  // The scan's own fast reading agrees with the shared UTF-8 rules.
  TUtf8Scan Scan;
  if (Scan.Add(Bytes) != IsValidUtf8(Bytes) || (Scan.Valid() && Scan.NonAscii() != HasNonAscii(Bytes))) {
    std::abort();
  }
  const TDocumentEncoding Whole = DetectDocumentEncoding(Bytes, Server);
  (void)ContentTypeCharset(Server);
  (void)NewDocumentEncoding(Bytes);
  (void)FindCharsetDeclaration(Bytes);
  // Lines break at CR and LF; a document whose lines differ from its bytes only there reads the same, unless a
  // line break moved the declaration window (a CR LF counts two bytes in the file and one in the lines).
  if (Bytes.find('\r') == std::string_view::npos) {
    TEasyStrings Lines;
    Lines.SetTextBuffer(Bytes.data(), Bytes.size());
    if (DetectDocumentEncoding(Lines, Server) != Whole) {
      std::abort();
    }
  }
  return 0;
}
