// The engine's markup check: the HTML checker's diagnosis, XHTML rules, style blocks, tag statistics, structure
// and the document's links.
#pragma once

#include "engine/CheckerClient.h"
#include "engine/EngineTypes.h"

namespace zubengine {

struct TMarkupFindings {
  TMessageList Messages;
  std::vector<TTagStat> TagStats;
  TStructure Structure;
  std::vector<TNamedList> Lists;  // "links", "linkstypes", "basehref"
  bool Xhtml = false;
};

// A document handed to the checker's worker, which checks it while the engine goes on with its own work.
struct TMarkupHandOver {
  TMarkupHandOver() = default;
  TMarkupHandOver(const TMarkupHandOver&) = delete;
  TMarkupHandOver& operator=(const TMarkupHandOver&) = delete;
  std::string WithoutLoneCr;  // the text the checker was given, when it differs from the document
  TCheckerRequest Request;
  bool Begun = false;
  std::string Why;  // why it could not be handed over
};

// Hands Text to the checker ahead of its job (see TCheckerClient::SendAhead); the job's BeginMarkupCheck then
// takes its reply when it asks for the structure alike. Text is kept while it waits. False when it was not handed
// over. Utf8: the text is UTF-8 (as the job says or the engine finds; a charset the program gives for the job comes
// before the one the text declares).
bool SendMarkupCheckAhead(std::string Text, bool WantStructure, bool Utf8, TCheckerClient& Checker);

// Readies the engine's side of markup checks while the program is idle after its start: the engine's code is
// mapped in, so that the first validation takes no page fault for each page of it that it reaches.
void PrepareMarkupCheck();

// Hands Text to the checker: the first step of a markup check, taken before the engine indexes the text. Without
// WantStructure the findings come without the document's structure. Utf8 as for SendMarkupCheckAhead.
void BeginMarkupCheck(std::string_view Text, bool WantStructure, bool Utf8, TCheckerClient& Checker,
                      TMarkupHandOver& Sent);

// The checker's findings (through its worker) and the engine's own for the document handed over in Sent; when
// the checker fails on the document, an error says why and the engine's own findings still come.
void CheckMarkup(const TSourceText& Doc, const TCheckOptions& Options, TCheckerClient& Checker,
                 TMarkupHandOver& Sent, TMarkupFindings& Out);

// Only the document's links (the link-check-only job).
void ExtractLinks(const TSourceText& Doc, TMarkupFindings& Out);
// True when the start of a document declares the UTF-8 charset (a meta element, an XML declaration).
bool TextDeclaresUtf8(std::string_view Text);

}  // namespace zubengine
