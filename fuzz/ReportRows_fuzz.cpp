// Fuzz target: the quoted source line of a batch report's row, made of a page's line (any bytes: UTF-8, code page
// 1252, broken UTF-8, markup) and the column and length a finding names (any numbers). The quote is always one
// paragraph of the line's encoded text, with at most one highlight, and nothing of the page's markup is left raw.
#include "batchwizard/Batchreports.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 8) {
    return 0;
  }
  int32_t Column = 0;
  int32_t Length = 0;
  std::memcpy(&Column, Data, 4);
  std::memcpy(&Length, Data + 4, 4);
  std::string Line(reinterpret_cast<const char*>(Data + 8), Size - 8);
  Line = Line.substr(0, Line.find('\0'));  // the engine's lines are zero-terminated texts
  const StrStore Quote = QuoteSourceLine(Line.c_str(), Column, Length);
  std::string_view Q(Quote.text != nullptr ? Quote.text : "", static_cast<std::size_t>(Quote.length));
  constexpr std::string_view Head = "<p class=\"htmlsource\">";
  constexpr std::string_view Tail = "<br>&nbsp;</p>";
  if (!Q.starts_with(Head) || !Q.ends_with(Tail)) {
    std::abort();  // always one paragraph
  }
  std::string Body(Q.substr(Head.size(), Q.size() - Head.size() - Tail.size()));
  constexpr std::string_view Open = "<span class=\"htmlsourcehighlight\">";
  constexpr std::string_view Close = "</span>";
  if (const std::size_t At = Body.find(Open); At != std::string::npos) {
    Body.erase(At, Open.size());
    const std::size_t End = Body.find(Close, At);
    if (End == std::string::npos) {
      std::abort();  // a highlight is closed
    }
    Body.erase(End, Close.size());
  }
  if (Body.find_first_of("<>\"") != std::string::npos) {
    std::abort();  // the page's markup is quoted as text, never written as markup
  }
  return 0;
}
