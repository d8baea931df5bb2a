// The engine's markup scanner.
#include "engine/TagScanner.h"

#include <cctype>
#include <initializer_list>

namespace zubengine {

namespace {

// Walks through markup and reports one tag, comment or declaration per call of Next, without
// building a tree or rejecting bad input. Next finds a '<', decides the kind from the character
// after it, and leaves attributes of start tags to ScanAttributes, which moves the same Pos
// forward. Names and values are views into the scanned text, so that text must outlive the scanner
// and its tags. The contents of script and style are stepped over through PendingRawEnd, so that a
// '<' in them is not taken for a tag.
bool IsSpace(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f'; }
bool IsAsciiAlpha(unsigned char U) { return (U | 0x20) >= 'a' && (U | 0x20) <= 'z'; }
bool IsNameChar(char C) {
  const unsigned char U = static_cast<unsigned char>(C);
  return IsAsciiAlpha(U) || (U >= '0' && U <= '9') || C == '-' || C == '_' || C == ':' || C == '.' || U >= 0x80;
}

// Above ASCII the answer depends on the C locale, whereas IsNameChar accepts each such byte once a
// name has begun.
bool IsTagNameStart(unsigned char U) { return U < 0x80 ? IsAsciiAlpha(U) : std::isalpha(U) != 0; }

// Offset of the end tag "</Name" (any case) at or after From, or npos.
std::size_t FindEndTag(std::string_view S, std::string_view Name, std::size_t From) {
  for (std::size_t I = S.find("</", From); I != std::string_view::npos; I = S.find("</", I + 2)) {
    if (I + 2 + Name.size() <= S.size() && SameText(S.substr(I + 2, Name.size()), Name)) {
      const std::size_t After = I + 2 + Name.size();
      // The name must end here, so "</styles>" does not close a style element.
      if (After == S.size() || !IsNameChar(S[After])) {
        return I;
      }
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool SameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) {
    return false;
  }
  for (std::size_t I = 0; I < A.size(); ++I) {
    const unsigned char X = static_cast<unsigned char>(A[I]);
    const unsigned char Y = static_cast<unsigned char>(B[I]);
    if (X == Y) {
      continue;
    }
    // The letter test is needed because other pairs also differ by 0x20, such as '@' (0x40) and
    // '`' (0x60).
    if (X < 0x80 && Y < 0x80) {
      // ASCII letters differ from their other case in one bit alone.
      if ((X ^ Y) != 0x20 || !IsAsciiAlpha(X)) {
        return false;
      }
    } else if (std::tolower(X) != std::tolower(Y)) {
      return false;
    }
  }
  return true;
}

bool IsVoidElement(std::string_view N) {
  // By length first: most names are compared with none or one or two of the list.
  auto AnyOf = [N](std::initializer_list<std::string_view> Names) {
    for (std::string_view V : Names) {
      if (SameText(N, V)) {
        return true;
      }
    }
    return false;
  };
  switch (N.size()) {
    case 2: return AnyOf({"br", "hr"});
    case 3: return AnyOf({"col", "img", "wbr"});
    case 4: return AnyOf({"area", "base", "link", "meta"});
    case 5: return AnyOf({"embed", "input", "param", "track", "frame"});
    case 6: return AnyOf({"source", "keygen"});
    case 7: return SameText(N, "isindex");
    case 8: return SameText(N, "basefont");
    default: return false;
  }
}

bool TTagScanner::Next(TTag& Tag) {
  // The skip is delayed until this call, so that after a script or style tag Position() still
  // gives the start of its raw text.
  if (PendingRawEnd != std::string_view::npos) {
    Pos = PendingRawEnd;
    PendingRawEnd = std::string_view::npos;
  }
  for (;;) {
    const std::size_t Lt = S.find('<', Pos);
    // A '<' as the very last character cannot open anything, so the scan ends there.
    if (Lt == std::string_view::npos || Lt + 1 >= S.size()) {
      Pos = S.size();
      return false;
    }
    // Callers pass the same TTag again and again, so what the last tag left is cleared. NameBegin
    // is not, and holds good only for tags and declarations.
    Tag.Attrs.clear();
    Tag.Begin = Lt;
    Tag.SelfClosing = false;
    Tag.Unterminated = false;
    Tag.Name = {};
    Tag.RawBegin = Tag.RawEnd = 0;
    const char C = S[Lt + 1];
    if (C == '!') {
      if (S.compare(Lt, 4, "<!--") == 0) {
        const std::size_t Close = S.find("-->", Lt + 4);
        Tag.Kind = TTag::Comment;
        Tag.Unterminated = Close == std::string_view::npos;
        Tag.End = Tag.Unterminated ? S.size() : Close + 3;
      } else {
        const std::size_t Close = S.find('>', Lt + 2);
        Tag.Kind = TTag::Declaration;
        Tag.Unterminated = Close == std::string_view::npos;
        Tag.End = Tag.Unterminated ? S.size() : Close + 1;
        Tag.NameBegin = Lt + 2;
        std::size_t E = Lt + 2;
        while (E < Tag.End && IsNameChar(S[E])) {
          ++E;
        }
        Tag.Name = S.substr(Lt + 2, E - (Lt + 2));
      }
      Pos = Tag.End;
      return true;
    }
    if (C == '?') {
      const std::size_t Close = S.find('>', Lt + 2);
      Tag.Kind = TTag::Processing;
      Tag.Unterminated = Close == std::string_view::npos;
      Tag.End = Tag.Unterminated ? S.size() : Close + 1;
      Pos = Tag.End;
      return true;
    }
    const bool IsEnd = C == '/';
    const std::size_t NameStart = Lt + (IsEnd ? 2 : 1);
    // In "a < b" the character after '<' is a blank, so the search goes on one character later.
    if (NameStart >= S.size() || !IsTagNameStart(static_cast<unsigned char>(S[NameStart]))) {
      Pos = Lt + 1;  // a lone '<' is text
      continue;
    }
    std::size_t E = NameStart;
    while (E < S.size() && IsNameChar(S[E])) {
      ++E;
    }
    Tag.Kind = IsEnd ? TTag::EndTag : TTag::Start;
    Tag.Name = S.substr(NameStart, E - NameStart);
    Tag.NameBegin = NameStart;
    Pos = E;
    if (IsEnd) {
      // Anything between the name and '>' in an end tag is passed over, and Attrs stays empty.
      const std::size_t Close = S.find('>', Pos);
      Tag.Unterminated = Close == std::string_view::npos;
      Tag.End = Tag.Unterminated ? S.size() : Close + 1;
      Pos = Tag.End;
      return true;
    }
    ScanAttributes(Tag);
    if (!Tag.SelfClosing && (SameText(Tag.Name, "script") || SameText(Tag.Name, "style"))) {
      // Without an end tag the rest of the text counts as raw, and the next call returns false.
      // The end tag itself is not part of the raw range, so the next call reports it.
      const std::size_t EndTag = FindEndTag(S, Tag.Name, Pos);
      Tag.RawBegin = Pos;
      Tag.RawEnd = EndTag == std::string_view::npos ? S.size() : EndTag;
      PendingRawEnd = Tag.RawEnd;
    }
    return true;
  }
}

// Starts with Pos just after the tag name. Each way out sets Tag.End and leaves Pos equal to it,
// which Next relies on for the raw text and the following tag.
void TTagScanner::ScanAttributes(TTag& Tag) {
  for (;;) {
    while (Pos < S.size() && IsSpace(S[Pos])) {
      ++Pos;
    }
    if (Pos >= S.size()) {
      Tag.Unterminated = true;
      Tag.End = S.size();
      return;
    }
    const char C = S[Pos];
    if (C == '>') {
      Tag.End = ++Pos;
      return;
    }
    if (C == '/' && Pos + 1 < S.size() && S[Pos + 1] == '>') {
      Tag.SelfClosing = true;
      Pos += 2;
      Tag.End = Pos;
      return;
    }
    // For "<b <i>" the b tag ends at offset 3, unterminated, and the next call starts with the '<'
    // of "<i>".
    if (C == '<') {  // a tag that never closed: the next one starts here
      Tag.Unterminated = true;
      Tag.End = Pos;
      return;
    }
    TTagAttr A;
    A.NameBegin = Pos;
    while (Pos < S.size() && !IsSpace(S[Pos]) && S[Pos] != '=' && S[Pos] != '>' && S[Pos] != '<' &&
           !(S[Pos] == '/' && Pos + 1 < S.size() && S[Pos + 1] == '>')) {
      ++Pos;
    }
    // A '=' with no name before it gets here; without this step the loop would never move on.
    if (Pos == A.NameBegin) {  // stray '/' or '=' with nothing: skip it
      ++Pos;
      continue;
    }
    A.Name = S.substr(A.NameBegin, Pos - A.NameBegin);
    // P looks ahead past blanks while Pos stays at the end of the name. In "checked disabled" no
    // '=' follows, so the second word is read as an attribute of its own.
    std::size_t P = Pos;
    while (P < S.size() && IsSpace(S[P])) {
      ++P;
    }
    if (P < S.size() && S[P] == '=') {
      ++P;
      while (P < S.size() && IsSpace(S[P])) {
        ++P;
      }
      A.HasValue = true;
      if (P < S.size() && (S[P] == '"' || S[P] == '\'')) {
        A.Quote = S[P];
        const std::size_t Close = S.find(A.Quote, P + 1);
        A.ValueBegin = P + 1;
        // A quote that is never closed takes the rest of the text as its value; the next round
        // then finds the end and marks the tag unterminated.
        A.ValueEnd = Close == std::string_view::npos ? S.size() : Close;
        Pos = Close == std::string_view::npos ? S.size() : Close + 1;
      } else {
        A.ValueBegin = P;
        // A '/' does not end an unquoted value, so "<a href=x/>" gives the value "x/" and the tag
        // is not self-closing.
        while (P < S.size() && !IsSpace(S[P]) && S[P] != '>') {
          ++P;
        }
        A.ValueEnd = P;
        Pos = P;
      }
      A.Value = S.substr(A.ValueBegin, A.ValueEnd - A.ValueBegin);
    }
    Tag.Attrs.push_back(A);
  }
}

}  // namespace zubengine
