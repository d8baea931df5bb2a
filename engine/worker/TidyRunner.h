// The HTML checker library run over one document: its findings and the document's element tree.
#pragma once

#include "engine/CheckerProtocol.h"

#include <functional>
#include <memory>

namespace zubengine {

// A checked document as the checker library still holds it; its tree is freed when this goes, so that the worker
// can answer first and free after.
struct TCheckedDocument;
struct TCheckedDocumentFree {
  void operator()(TCheckedDocument* Doc) const;
};
using TCheckedDocumentPtr = std::unique_ptr<TCheckedDocument, TCheckedDocumentFree>;

TCheckedDocumentPtr RunChecker(const TCheckerRequest& Request, TCheckerReply& Reply);

// The checker library's code mapped in ahead of its first document.
void PrefaultChecker();

// Before a page of Size bytes: the checker's memory readied for it, as its check readies it first (nothing for an
// ordinary page, or what is ready already). Stop, when given, is asked between steps of a few megabytes and ends the
// readying when it says so: false then, and what is readied so far stays for the documents.
bool ReadyChecker(std::size_t Size, const std::function<bool()>& Stop = {});

// While no document is held: the checker's memory pool keeps only what an ordinary page needs.
void ReleaseCheckerMemory();

}  // namespace zubengine
