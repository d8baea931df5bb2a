// The peer of the engine's markup check in the benchmarks: the HTML checker library's full pipeline called in this
// process, as the engine's worker runs it (options, error buffer, parse, clean-and-repair, diagnostics, with the
// engine's options and the findings collected). Every benchmark that compares a validation with the library uses
// this one, so that the peers cannot drift apart.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"
#include <tidy.h>
#include <tidybuffio.h>
#pragma GCC diagnostic pop

#include "platform/rtl/CodePage.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace TidyPeer {

// A finding as the engine keeps it: where it is (the library's line and column), its text and its message's key.
struct TFinding {
  int Line, Column;
  std::string Text;
  std::string Key;
};

inline Bool TIDY_CALL Collect(TidyMessage M) {
  auto* Out = static_cast<std::vector<TFinding>*>(tidyGetAppData(tidyGetMessageDoc(M)));
  if (tidyGetMessageLevel(M) < TidyDialogueSummary) {
    const char* Key = tidyGetMessageKey(M);
    Out->push_back({tidyGetMessageLine(M), tidyGetMessageColumn(M), tidyGetMessage(M), Key ? Key : ""});
  }
  return no;
}

// Whether a page reads as UTF-8, as the engine decides for a file it reads: it starts with the byte order mark or
// declares UTF-8 in its first 2 KB, or it declares no charset in its first 4 KB and is well-formed UTF-8 holding a
// byte outside ASCII; else it reads in code page 1252. The library is given the same encoding as the engine's
// worker, so that both sides read the same characters.
inline bool SaysUtf8(std::string_view Text) {
  const auto Lower = [](std::string_view S) {
    std::string L(S);
    std::transform(L.begin(), L.end(), L.begin(),
                   [](unsigned char C) { return static_cast<char>(C >= 'A' && C <= 'Z' ? C | 0x20 : C); });
    return L;
  };
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") {
    return true;
  }
  const std::string Head = Lower(Text.substr(0, 2048));
  for (const char* Pattern :
       {"charset=utf-8", "charset=\"utf-8", "encoding=\"utf-8", "charset='utf-8", "encoding='utf-8"}) {
    if (Head.find(Pattern) != std::string::npos) {
      return true;
    }
  }
  const std::string Wider = Lower(Text.substr(0, 4096));
  if (Wider.find("charset=") != std::string::npos || Wider.find("encoding=") != std::string::npos ||
      Wider.rfind("@charset", 0) == 0) {
    return false;
  }
  return HasNonAscii(Text) && IsValidUtf8(Text);
}

// The library's steps on Text (read as UTF-8 when Utf8, else as code page 1252): its findings.
inline std::vector<TFinding> Findings(std::string& Text, bool Utf8) {
  std::vector<TFinding> Findings;
  TidyDoc D = tidyCreate();
  tidySetAppData(D, &Findings);
  tidySetMessageCallback(D, Collect);
  tidyOptSetValue(D, TidyInCharEncoding, Utf8 ? "utf8" : "win1252");
  tidyOptSetInt(D, TidyTabSize, 1);
  tidyOptSetBool(D, TidyShowWarnings, yes);
  tidyOptSetBool(D, TidyShowInfo, yes);
  tidyOptSetInt(D, TidyShowErrors, INT_MAX / 2);
  tidyOptSetBool(D, TidyQuiet, yes);
  TidyBuffer Errors;
  tidyBufInit(&Errors);
  tidySetErrorBuffer(D, &Errors);
  TidyBuffer In;
  tidyBufInit(&In);
  tidyBufAttach(&In, reinterpret_cast<byte*>(Text.data()), static_cast<uint>(Text.size()));
  tidyParseBuffer(D, &In);
  tidyBufDetach(&In);
  if (tidyCleanAndRepair(D) >= 0) {
    tidyRunDiagnostics(D);
  }
  tidyBufFree(&Errors);
  tidyRelease(D);
  return Findings;
}

// The same: the number of findings.
inline std::size_t Check(std::string& Text, bool Utf8) { return Findings(Text, Utf8).size(); }

// A file read whole in one call and checked as above, its encoding decided by its head: the number of findings.
inline std::size_t CheckFile(const std::string& Name) {
  std::ifstream F(Name, std::ios::binary | std::ios::ate);
  std::string Text;
  if (const std::streamoff Size = F.tellg(); Size > 0) {
    Text.resize(static_cast<std::size_t>(Size));
    F.seekg(0);
    F.read(Text.data(), Size);
    Text.resize(static_cast<std::size_t>(F.gcount()));
  }
  return Check(Text, SaysUtf8(Text));
}

}  // namespace TidyPeer
