// The engine's style-sheet syntax checker.
#include "engine/CssCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <unordered_set>

namespace zubengine {

namespace {

// Function already includes its "(" and Url its closing ")", so code that balances brackets counts
// a Function as an opener and leaves Url alone. BadString and BadUrl stand for input the tokenizer
// has already reported.
enum class TTok {
  Ident, Function, AtKeyword, Hash, String, BadString, Url, BadUrl, Number, Percentage, Dimension, Whitespace,
  Cdo, Cdc, Colon, Semicolon, Comma, LBracket, RBracket, LParen, RParen, LBrace, RBrace, Delim, End
};

// Value and Unit are views into the document text, so copying a token is cheap, but a token must
// not outlive that text. Offsets count from the start of the document, not of the checked range,
// so they can go to Report unchanged.
struct TToken {
  TTok Kind = TTok::End;
  std::size_t Begin = 0;  // offset in the document
  std::size_t End = 0;
  std::string_view Value;  // name, unit or number text
  std::string_view Unit;   // dimension unit
  // Filled in by NumberToken for Number, Percentage and Dimension. It stays 0 for the other kinds,
  // so test Kind before reading a meaning into it.
  double Number = 0;
  char DelimChar = 0;
};

const char* const CategorySyntax = "CSS Syntax";
const char* const CategoryProperties = "CSS Properties";
const char* const CategoryValues = "CSS Values";

// Identifiers of the checker's messages (each a message ID of its own).
enum TCssId {
  // Values run on from IdCssBase + 1 to IdBadImportant at IdCssBase + 19. Inserting a name in the
  // middle renumbers the ones after it.
  IdUnterminatedComment = IdCssBase + 1, IdUnterminatedString, IdBadUrl, IdUnexpectedClose, IdMissingClose,
  IdMissingSelector, IdExpectedBrace, IdExpectedColon, IdUnexpectedToken, IdNoValue, IdUnknownProperty,
  IdBadColour, IdUnknownColour, IdNeedsUnit, IdUnknownUnit, IdNegative, IdUnbalanced, IdUnknownAtRule,
  IdBadImportant
};

// The parameter is unsigned char because std::isalpha is undefined for the negative values a plain
// char may hold. Bytes from 0x80 up count as letters, so a multi-byte UTF-8 character stays inside
// one name without being decoded.
bool IsNameStart(unsigned char C) { return std::isalpha(C) || C == '_' || C >= 0x80; }
bool IsNameChar(unsigned char C) { return IsNameStart(C) || std::isdigit(C) || C == '-'; }

// Cuts the range from Pos to Stop into tokens, one per call of Next. Lexical errors go straight to
// the message list and a token is still returned, so the parser carries on after them.
class TTokenizer {
public:
  TTokenizer(const TSourceText& D, std::size_t B, std::size_t E, TMessageList& O) : Doc(D), Pos(B), Stop(E), Out(O) {}

  // Comments produce no token, while whitespace does, and the parser has to skip it where it has
  // no meaning. Once the range is used up, further calls keep returning End.
  TToken Next() {
    const std::string_view S = Doc.Text();
    for (;;) {
      TToken T;
      T.Begin = Pos;
      if (Pos >= Stop) {
        T.Kind = TTok::End;
        T.End = Pos;
        return T;
      }
      const unsigned char C = static_cast<unsigned char>(S[Pos]);
      if (C == '/' && At(Pos + 1) == '*') {
        const std::size_t Close = Find("*/", Pos + 2);
        if (Close == std::string_view::npos) {
          Report(MsgError, Pos, 2, IdUnterminatedComment, "Unterminated comment: \"/*\" without \"*/\".",
                 CategorySyntax, 0);
          Pos = Stop;
        } else {
          Pos = Close + 2;
        }
        continue;
      }
      if (std::isspace(C)) {
        while (Pos < Stop && std::isspace(static_cast<unsigned char>(S[Pos]))) {
          ++Pos;
        }
        return Finish(T, TTok::Whitespace);
      }
      if (C == '"' || C == '\'') {
        return StringToken(T, static_cast<char>(C));
      }
      if (C == '#') {
        ++Pos;
        const std::size_t NameBegin = Pos;
        while (Pos < Stop && IsNameChar(static_cast<unsigned char>(S[Pos]))) {
          ++Pos;
        }
        // A "#" with no name after it becomes a Delim, so a Hash token has at least one character
        // in Value.
        if (Pos == NameBegin) {
          T.DelimChar = '#';
          return Finish(T, TTok::Delim);
        }
        T.Value = S.substr(NameBegin, Pos - NameBegin);
        return Finish(T, TTok::Hash);
      }
      if (std::isdigit(C) || ((C == '.' || C == '+' || C == '-') && StartsNumber(Pos))) {
        return NumberToken(T);
      }
      // S is the whole document and may go on past Stop, so the length test keeps a marker that
      // straddles the end of the range from matching.
      if (C == '<' && S.substr(Pos, 4) == "<!--" && Pos + 4 <= Stop) {
        Pos += 4;
        return Finish(T, TTok::Cdo);
      }
      // Has to come before the name test below, because a leading "--" also opens a name there (as
      // in "--main-color") and would swallow the "--" of "-->".
      if (C == '-' && S.substr(Pos, 3) == "-->" && Pos + 3 <= Stop) {
        Pos += 3;
        return Finish(T, TTok::Cdc);
      }
      // Value is the name without the "@", while Begin still points at the "@", so messages mark
      // the whole keyword. An "@" with no name behind it falls through to Delim.
      if (C == '@' && (IsNameStart(At(Pos + 1)) || (At(Pos + 1) == '-' && IsNameStart(At(Pos + 2))))) {
        ++Pos;
        T.Value = Name();
        return Finish(T, TTok::AtKeyword);
      }
      if (IsNameStart(C) || C == '\\' || (C == '-' && (IsNameStart(At(Pos + 1)) || At(Pos + 1) == '-'))) {
        T.Value = Name();
        // Only a "(" that touches the name makes a function. In "and (min-width: 1px)" the space
        // keeps "and" an Ident and leaves the "(" as an LParen of its own.
        if (Pos < Stop && S[Pos] == '(') {
          ++Pos;
          std::string Lower(T.Value);
          std::transform(Lower.begin(), Lower.end(), Lower.begin(), [](unsigned char X) { return std::tolower(X); });
          // url( is compared in lower case, so "URL(" counts too. It needs its own reader because
          // an unquoted address is not made of ordinary tokens.
          if (Lower == "url") {
            return UrlToken(T);
          }
          return Finish(T, TTok::Function);
        }
        return Finish(T, TTok::Ident);
      }
      ++Pos;
      switch (C) {
        case ':': return Finish(T, TTok::Colon);
        case ';': return Finish(T, TTok::Semicolon);
        case ',': return Finish(T, TTok::Comma);
        case '[': return Finish(T, TTok::LBracket);
        case ']': return Finish(T, TTok::RBracket);
        case '(': return Finish(T, TTok::LParen);
        case ')': return Finish(T, TTok::RParen);
        case '{': return Finish(T, TTok::LBrace);
        case '}': return Finish(T, TTok::RBrace);
        default: T.DelimChar = static_cast<char>(C); return Finish(T, TTok::Delim);
      }
    }
  }

  // The parser reports through this method too, so every message gets its line and column the same
  // way. Length is raised to at least 1, so an empty span still marks one character.
  void Report(int Type, std::size_t Offset, std::size_t Length, int Id, std::string Text, const char* Category,
              int Flag) {
    const auto [Line, Col] = Doc.Position(Offset);
    Out.Add(Type, Line, Col, static_cast<int>(std::max<std::size_t>(Length, 1)), Id, std::move(Text), Category,
            KindStyle, Flag);
  }

  const TSourceText& Doc;

private:
  std::size_t Pos;
  // First offset that is not read. It must not exceed the text size, since characters are indexed
  // after a check against Stop alone; CheckCss clamps it.
  std::size_t Stop;
  TMessageList& Out;

  // Yields 0 from Stop on, so look-ahead needs no bounds check of its own: 0 is neither a digit
  // nor a name start and equals none of the characters tested for.
  unsigned char At(std::size_t I) const { return I < Stop ? static_cast<unsigned char>(Doc.Text()[I]) : 0; }
  std::size_t Find(std::string_view What, std::size_t From) const {
    const std::size_t F = Doc.Text().substr(0, Stop).find(What, From);
    return F;
  }
  // Ends the token at the current Pos, so the caller must have moved past its last character
  // first.
  TToken Finish(TToken& T, TTok Kind) {
    T.Kind = Kind;
    T.End = Pos;
    // Kinds that set no Value get their source text, such as "{" or a string with its quotes,
    // which error messages can then quote. Names and numbers keep the shorter Value set before the
    // call.
    if (T.Value.empty() && Kind != TTok::Hash) {
      T.Value = Doc.Text().substr(T.Begin, Pos - T.Begin);
    }
    return T;
  }
  // True for "5", "-5", ".5" and "+.5", false for "-a", "." or a lone "+". It looks ahead without
  // moving Pos.
  bool StartsNumber(std::size_t I) const {
    unsigned char C = At(I);
    if (C == '+' || C == '-') {
      C = At(++I);
    }
    if (std::isdigit(C)) {
      return true;
    }
    return C == '.' && std::isdigit(At(I + 1));
  }
  std::string_view Name() {
    const std::size_t B = Pos;
    while (Pos < Stop) {
      const unsigned char C = static_cast<unsigned char>(Doc.Text()[Pos]);
      // A backslash and the byte after it are taken as a pair, so "a\:b" is one name although ":"
      // is no name character. The escape is not decoded: Value keeps the backslash.
      if (C == '\\' && Pos + 1 < Stop) {
        Pos += 2;
      } else if (IsNameChar(C)) {
        ++Pos;
      } else {
        break;
      }
    }
    return Doc.Text().substr(B, Pos - B);
  }
  // Expects Pos on the opening quote. Both quote kinds share this method, and the other kind may
  // stand freely inside the string.
  TToken StringToken(TToken& T, char Quote) {
    ++Pos;
    const std::string_view S = Doc.Text();
    while (Pos < Stop) {
      const char C = S[Pos];
      if (C == Quote) {
        ++Pos;
        return Finish(T, TTok::String);
      }
      // A line break ends the string without being consumed, so one forgotten quote costs a single
      // line and not the rest of the sheet.
      if (C == '\n') {
        break;
      }
      // Steps over the backslash here and over the escaped character below, so an escaped quote
      // does not end the string.
      if (C == '\\' && Pos + 1 < Stop) {
        ++Pos;
      }
      ++Pos;
    }
    Report(MsgError, T.Begin, Pos - T.Begin, IdUnterminatedString, "Unterminated string.", CategorySyntax, 0);
    return Finish(T, TTok::BadString);
  }
  TToken UrlToken(TToken& T) {
    const std::string_view S = Doc.Text();
    while (Pos < Stop && std::isspace(static_cast<unsigned char>(S[Pos]))) {
      ++Pos;
    }
    if (Pos < Stop && (S[Pos] == '"' || S[Pos] == '\'')) {
      TToken Inner;
      Inner.Begin = Pos;
      // Called for its effect on Pos and for its message on an unterminated string. The inner
      // token itself is dropped, because the url is handed on as one token.
      StringToken(Inner, S[Pos]);
      while (Pos < Stop && std::isspace(static_cast<unsigned char>(S[Pos]))) {
        ++Pos;
      }
    } else {
      // ";" is no stop character here, so "url(data:image/png;base64,AA)" stays one token and does
      // not end the declaration in the middle.
      while (Pos < Stop && S[Pos] != ')' && S[Pos] != '\n' && !std::isspace(static_cast<unsigned char>(S[Pos])) &&
             S[Pos] != '"' && S[Pos] != '\'' && S[Pos] != '(') {
        ++Pos;
      }
      while (Pos < Stop && std::isspace(static_cast<unsigned char>(S[Pos])) && S[Pos] != '\n') {
        ++Pos;
      }
    }
    if (Pos < Stop && S[Pos] == ')') {
      ++Pos;
      return Finish(T, TTok::Url);
    }
    // Recovery after a bad address: it goes on to the ")" but stops in front of ";", "}" or a line
    // break, so the parser still sees the end of the declaration or block.
    while (Pos < Stop && S[Pos] != ')' && S[Pos] != ';' && S[Pos] != '}' && S[Pos] != '\n') {
      ++Pos;
    }
    if (Pos < Stop && S[Pos] == ')') {
      ++Pos;
    }
    Report(MsgError, T.Begin, Pos - T.Begin, IdBadUrl, "Malformed url(): missing \")\" or a bad character.",
           CategorySyntax, 0);
    return Finish(T, TTok::BadUrl);
  }
  // Splits "12px" into Value "12", Number 12 and Unit "px". The caller has made sure that a digit
  // follows, possibly behind a sign or a point.
  TToken NumberToken(TToken& T) {
    const std::string_view S = Doc.Text();
    const std::size_t B = Pos;
    if (S[Pos] == '+' || S[Pos] == '-') {
      ++Pos;
    }
    while (Pos < Stop && std::isdigit(static_cast<unsigned char>(S[Pos]))) {
      ++Pos;
    }
    // The point belongs to the number only with a digit behind it: "1.5" is one number, while "1."
    // gives the number 1 and then a Delim.
    if (Pos + 1 < Stop && S[Pos] == '.' && std::isdigit(static_cast<unsigned char>(S[Pos + 1]))) {
      ++Pos;
      while (Pos < Stop && std::isdigit(static_cast<unsigned char>(S[Pos]))) {
        ++Pos;
      }
    }
    // An "e" is an exponent only if a digit, or a sign and a digit, follows. So "1e3" is 1000,
    // while in "1em" the "e" is left to start the unit.
    if (Pos + 1 < Stop && (S[Pos] == 'e' || S[Pos] == 'E') &&
        (std::isdigit(static_cast<unsigned char>(S[Pos + 1])) ||
         ((S[Pos + 1] == '+' || S[Pos + 1] == '-') && Pos + 2 < Stop &&
          std::isdigit(static_cast<unsigned char>(S[Pos + 2]))))) {
      // Passes the "e" and the sign or first digit after it; the loop takes the digits that
      // remain.
      Pos += 2;
      while (Pos < Stop && std::isdigit(static_cast<unsigned char>(S[Pos]))) {
        ++Pos;
      }
    }
    T.Value = S.substr(B, Pos - B);
    // strtod needs a terminated string and a view has no terminator, hence the copy. Without it
    // the conversion could read on into the text behind the number.
    T.Number = std::strtod(std::string(T.Value).c_str(), nullptr);
    if (Pos < Stop && S[Pos] == '%') {
      ++Pos;
      return Finish(T, TTok::Percentage);
    }
    if (Pos < Stop && (IsNameStart(static_cast<unsigned char>(S[Pos])) ||
                       (S[Pos] == '-' && IsNameStart(At(Pos + 1))))) {
      T.Unit = Name();
      return Finish(T, TTok::Dimension);
    }
    return Finish(T, TTok::Number);
  }
};

// The tables below hold lower-case words and CSS ignores case in them, so names, units and
// keywords pass through here before a lookup.
std::string Lower(std::string_view S) {
  std::string R(S);
  for (char& C : R) {
    C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  }
  return R;
}

// The set is built on the first call and shared by later ones. Entries must be in lower case, or
// no lookup will find them. IsKnownCssProperty also accepts whole families by prefix, so a name
// missing here may still be known.
const std::unordered_set<std::string>& KnownProperties() {
  static const std::unordered_set<std::string> Set = {
      "align-content", "align-items", "align-self", "all", "animation", "animation-delay", "animation-direction",
      "animation-duration", "animation-fill-mode", "animation-iteration-count", "animation-name",
      "animation-play-state", "animation-timing-function", "appearance", "backface-visibility", "background",
      "background-attachment", "background-blend-mode", "background-clip", "background-color",
      "background-image", "background-origin", "background-position", "background-repeat", "background-size",
      "border", "border-bottom", "border-bottom-color", "border-bottom-left-radius",
      "border-bottom-right-radius", "border-bottom-style", "border-bottom-width", "border-collapse",
      "border-color", "border-image", "border-left", "border-left-color", "border-left-style",
      "border-left-width", "border-radius", "border-right", "border-right-color", "border-right-style",
      "border-right-width", "border-spacing", "border-style", "border-top", "border-top-color",
      "border-top-left-radius", "border-top-right-radius", "border-top-style", "border-top-width",
      "border-width", "bottom", "box-shadow", "box-sizing", "break-after", "break-before", "break-inside",
      "caption-side", "caret-color", "clear", "clip", "clip-path", "color", "column-count", "column-gap",
      "column-rule", "column-span", "column-width", "columns", "content", "counter-increment", "counter-reset",
      "cursor", "direction", "display", "empty-cells", "filter", "flex", "flex-basis", "flex-direction",
      "flex-flow", "flex-grow", "flex-shrink", "flex-wrap", "float", "font", "font-family",
      "font-feature-settings", "font-kerning", "font-size", "font-size-adjust", "font-stretch", "font-style",
      "font-variant", "font-weight", "gap", "grid", "grid-area", "grid-auto-columns", "grid-auto-flow",
      "grid-auto-rows", "grid-column", "grid-column-end", "grid-column-gap", "grid-column-start", "grid-gap",
      "grid-row", "grid-row-end", "grid-row-gap", "grid-row-start", "grid-template", "grid-template-areas",
      "grid-template-columns", "grid-template-rows", "height", "hyphens", "justify-content", "justify-items",
      "justify-self", "left", "letter-spacing", "line-height", "list-style", "list-style-image",
      "list-style-position", "list-style-type", "margin", "margin-bottom", "margin-left", "margin-right",
      "margin-top", "marks", "max-height", "max-width", "min-height", "min-width", "mix-blend-mode",
      "object-fit", "object-position", "opacity", "order", "orphans", "outline", "outline-color",
      "outline-offset", "outline-style", "outline-width", "overflow", "overflow-wrap", "overflow-x",
      "overflow-y", "padding", "padding-bottom", "padding-left", "padding-right", "padding-top", "page",
      "page-break-after", "page-break-before", "page-break-inside", "perspective", "perspective-origin",
      "pointer-events", "position", "quotes", "resize", "right", "row-gap", "scroll-behavior", "size", "speak",
      "src", "tab-size", "table-layout", "text-align", "text-align-last", "text-decoration",
      "text-decoration-color", "text-decoration-line", "text-decoration-style", "text-indent",
      "text-overflow", "text-shadow", "text-transform", "top", "transform", "transform-origin",
      "transform-style", "transition", "transition-delay", "transition-duration", "transition-property",
      "transition-timing-function", "unicode-bidi", "unicode-range", "user-select", "vertical-align",
      "visibility", "white-space", "widows", "width", "will-change", "word-break", "word-spacing", "word-wrap",
      "writing-mode", "z-index", "azimuth", "cue", "elevation", "pause", "pitch", "play-during", "richness",
      "speak-header", "speak-numeral", "speak-punctuation", "speech-rate", "stress", "voice-family", "volume",
      "scrollbar-base-color", "scrollbar-face-color", "scrollbar-arrow-color", "zoom", "font-display",
      "inset", "aspect-ratio", "place-items", "place-content", "place-self", "isolation", "contain",
      "text-rendering", "touch-action", "scroll-snap-type", "scroll-snap-align", "scroll-margin",
      "scroll-padding", "accent-color", "line-break", "outline-radius", "scrollbar-width", "scrollbar-color",
      "scrollbar-gutter", "text-wrap", "text-wrap-style", "text-wrap-mode",
      // Backgrounds, borders and masks.
      "background-position-x", "background-position-y", "border-image-outset", "border-image-repeat",
      "border-image-slice", "border-image-source", "border-image-width", "box-decoration-break", "mask",
      "mask-border", "mask-border-mode", "mask-border-outset", "mask-border-repeat", "mask-border-slice",
      "mask-border-source", "mask-border-width", "mask-clip", "mask-composite", "mask-image", "mask-mode",
      "mask-origin", "mask-position", "mask-repeat", "mask-size", "mask-type",
      // Logical properties.
      "block-size", "inline-size", "min-block-size", "min-inline-size", "max-block-size", "max-inline-size",
      "margin-block", "margin-block-start", "margin-block-end", "margin-inline", "margin-inline-start",
      "margin-inline-end", "padding-block", "padding-block-start", "padding-block-end", "padding-inline",
      "padding-inline-start", "padding-inline-end", "inset-block", "inset-block-start", "inset-block-end",
      "inset-inline", "inset-inline-start", "inset-inline-end", "border-block", "border-block-color",
      "border-block-style", "border-block-width", "border-block-start", "border-block-start-color",
      "border-block-start-style", "border-block-start-width", "border-block-end", "border-block-end-color",
      "border-block-end-style", "border-block-end-width", "border-inline", "border-inline-color",
      "border-inline-style", "border-inline-width", "border-inline-start", "border-inline-start-color",
      "border-inline-start-style", "border-inline-start-width", "border-inline-end", "border-inline-end-color",
      "border-inline-end-style", "border-inline-end-width", "border-start-start-radius", "border-start-end-radius",
      "border-end-start-radius", "border-end-end-radius", "overflow-block", "overflow-inline",
      // Boxes, layout, containment and positioning.
      "column-fill", "column-rule-color", "column-rule-style", "column-rule-width",
      "contain-intrinsic-size", "contain-intrinsic-width", "contain-intrinsic-height",
      "contain-intrinsic-block-size", "contain-intrinsic-inline-size", "container", "container-name",
      "container-type", "content-visibility", "counter-set", "margin-trim", "overflow-anchor",
      "overflow-clip-margin", "overlay", "anchor-name", "anchor-scope", "position-anchor", "position-area",
      "position-try", "position-try-fallbacks", "position-try-order", "position-visibility", "field-sizing",
      "interpolate-size",
      // Transforms, motion, animation and transitions.
      "rotate", "scale", "translate", "transform-box", "offset", "offset-anchor", "offset-distance",
      "offset-path", "offset-position", "offset-rotate", "animation-composition", "animation-range",
      "animation-range-start", "animation-range-end", "animation-timeline", "scroll-timeline",
      "scroll-timeline-axis", "scroll-timeline-name", "view-timeline", "view-timeline-axis",
      "view-timeline-inset", "view-timeline-name", "timeline-scope", "transition-behavior",
      "view-transition-name", "view-transition-class", "backdrop-filter",
      // Scrolling.
      "overscroll-behavior", "overscroll-behavior-x", "overscroll-behavior-y", "overscroll-behavior-block",
      "overscroll-behavior-inline", "scroll-snap-stop", "scroll-margin-top", "scroll-margin-right",
      "scroll-margin-bottom", "scroll-margin-left", "scroll-margin-block", "scroll-margin-block-start",
      "scroll-margin-block-end", "scroll-margin-inline", "scroll-margin-inline-start", "scroll-margin-inline-end",
      "scroll-padding-top", "scroll-padding-right", "scroll-padding-bottom", "scroll-padding-left",
      "scroll-padding-block", "scroll-padding-block-start", "scroll-padding-block-end", "scroll-padding-inline",
      "scroll-padding-inline-start", "scroll-padding-inline-end",
      // Fonts and text.
      "font-language-override", "font-optical-sizing", "font-palette", "font-synthesis", "font-synthesis-weight",
      "font-synthesis-style", "font-synthesis-small-caps", "font-synthesis-position", "font-variant-alternates",
      "font-variant-caps", "font-variant-east-asian", "font-variant-emoji", "font-variant-ligatures",
      "font-variant-numeric", "font-variant-position", "font-variation-settings", "hanging-punctuation",
      "hyphenate-character", "hyphenate-limit-chars", "initial-letter", "text-autospace", "text-box",
      "text-box-edge", "text-box-trim", "text-combine-upright", "text-decoration-skip-ink",
      "text-decoration-thickness", "text-emphasis", "text-emphasis-color", "text-emphasis-position",
      "text-emphasis-style", "text-justify", "text-orientation", "text-size-adjust", "text-spacing-trim",
      "text-underline-offset", "text-underline-position", "white-space-collapse", "ruby-align", "ruby-position",
      "math-depth", "math-shift", "math-style", "speak-as",
      // Colour, images and shapes.
      "color-scheme", "forced-color-adjust", "print-color-adjust", "image-orientation", "image-rendering",
      "object-view-box", "shape-outside", "shape-margin", "shape-image-threshold",
      // Properties of SVG content that style sheets set.
      "alignment-baseline", "baseline-shift", "baseline-source", "dominant-baseline", "clip-rule",
      "color-interpolation", "color-interpolation-filters", "color-rendering", "cx", "cy", "d", "fill",
      "fill-opacity", "fill-rule", "flood-color", "flood-opacity", "lighting-color", "marker", "marker-start",
      "marker-mid", "marker-end", "paint-order", "r", "rx", "ry", "shape-rendering", "stop-color",
      "stop-opacity", "stroke", "stroke-dasharray", "stroke-dashoffset", "stroke-linecap", "stroke-linejoin",
      "stroke-miterlimit", "stroke-opacity", "stroke-width", "text-anchor", "vector-effect", "x", "y"};
  return Set;
}

// Properties whose value is made of colours alone. Shorthands such as "background" or "border"
// stay out, because CheckValue would report their other keywords as unknown colour names.
bool IsColourProperty(const std::string& P) {
  return P == "color" || P == "background-color" || P == "border-color" || P == "outline-color" ||
         P == "border-top-color" || P == "border-right-color" || P == "border-bottom-color" ||
         P == "border-left-color" || P == "text-decoration-color" || P == "caret-color";
}

// Properties for which CheckValue reports a bare number other than 0. One that takes plain
// numbers, such as "line-height" or "opacity", must not be added, or valid values would be
// reported.
bool IsLengthProperty(const std::string& P) {
  static const std::unordered_set<std::string> Set = {
      "width", "height", "min-width", "min-height", "max-width", "max-height", "top", "right", "bottom", "left",
      "margin", "margin-top", "margin-right", "margin-bottom", "margin-left", "padding", "padding-top",
      "padding-right", "padding-bottom", "padding-left", "font-size", "border-width", "border-top-width",
      "border-right-width", "border-bottom-width", "border-left-width", "letter-spacing", "word-spacing",
      "text-indent", "outline-width", "border-radius", "outline-offset", "column-gap", "row-gap", "gap"};
  return Set.count(P) != 0;
}

// CheckValue asks this only for names that IsLengthProperty accepts, so the broad prefixes reach
// no further than that set. Margins, offsets such as "left", and "text-indent" are absent because
// they may be negative.
bool IsNonNegativeProperty(const std::string& P) {
  return P == "width" || P == "height" || P.rfind("min-", 0) == 0 || P.rfind("max-", 0) == 0 ||
         P.rfind("padding", 0) == 0 || P == "font-size" || (P.rfind("border", 0) == 0 && P.ends_with("width")) ||
         P == "outline-width" || P == "border-radius";
}

// Expects the unit in lower case, so "Q" and "Hz" are listed as "q" and "hz".
bool IsKnownUnit(const std::string& U) {
  static const std::unordered_set<std::string> Set = {
      "px", "em", "ex", "ch", "rem", "vw", "vh", "vmin", "vmax", "cm", "mm", "in", "pt", "pc", "q", "deg", "grad",
      "rad", "turn", "s", "ms", "hz", "khz", "dpi", "dpcm", "dppx", "fr", "x"};
  return Set.count(U) != 0;
}

// Besides colour names the set holds "transparent", "currentcolor", the system colours, and words
// such as "inherit" that suit any property. Without them a value like "color: inherit" would be
// reported as an unknown colour.
bool IsColourKeyword(const std::string& W) {
  static const std::unordered_set<std::string> Set = {
      "aqua", "black", "blue", "fuchsia", "gray", "grey", "green", "lime", "maroon", "navy", "olive", "orange",
      "purple", "red", "silver", "teal", "white", "yellow", "transparent", "currentcolor", "inherit", "initial",
      "unset", "revert", "aliceblue", "antiquewhite", "aquamarine", "azure", "beige", "bisque", "blanchedalmond",
      "blueviolet", "brown", "burlywood", "cadetblue", "chartreuse", "chocolate", "coral", "cornflowerblue",
      "cornsilk", "crimson", "cyan", "darkblue", "darkcyan", "darkgoldenrod", "darkgray", "darkgrey",
      "darkgreen", "darkkhaki", "darkmagenta", "darkolivegreen", "darkorange", "darkorchid", "darkred",
      "darksalmon", "darkseagreen", "darkslateblue", "darkslategray", "darkslategrey", "darkturquoise",
      "darkviolet", "deeppink", "deepskyblue", "dimgray", "dimgrey", "dodgerblue", "firebrick", "floralwhite",
      "forestgreen", "gainsboro", "ghostwhite", "gold", "goldenrod", "greenyellow", "honeydew", "hotpink",
      "indianred", "indigo", "ivory", "khaki", "lavender", "lavenderblush", "lawngreen", "lemonchiffon",
      "lightblue", "lightcoral", "lightcyan", "lightgoldenrodyellow", "lightgray", "lightgrey", "lightgreen",
      "lightpink", "lightsalmon", "lightseagreen", "lightskyblue", "lightslategray", "lightslategrey",
      "lightsteelblue", "lightyellow", "limegreen", "linen", "magenta", "mediumaquamarine", "mediumblue",
      "mediumorchid", "mediumpurple", "mediumseagreen", "mediumslateblue", "mediumspringgreen",
      "mediumturquoise", "mediumvioletred", "midnightblue", "mintcream", "mistyrose", "moccasin", "navajowhite",
      "oldlace", "olivedrab", "orangered", "orchid", "palegoldenrod", "palegreen", "paleturquoise",
      "palevioletred", "papayawhip", "peachpuff", "peru", "pink", "plum", "powderblue", "rebeccapurple",
      "rosybrown", "royalblue", "saddlebrown", "salmon", "sandybrown", "seagreen", "seashell", "sienna",
      "skyblue", "slateblue", "slategray", "slategrey", "snow", "springgreen", "steelblue", "tan", "thistle",
      "tomato", "turquoise", "violet", "wheat", "whitesmoke", "yellowgreen", "activeborder", "activecaption",
      "appworkspace", "background", "buttonface", "buttonhighlight", "buttonshadow", "buttontext",
      "captiontext", "graytext", "highlight", "highlighttext", "inactiveborder", "inactivecaption",
      "inactivecaptiontext", "infobackground", "infotext", "menu", "menutext", "scrollbar", "threeddarkshadow",
      "threedface", "threedhighlight", "threedlightshadow", "threedshadow", "window", "windowframe",
      "windowtext"};
  return Set.count(W) != 0;
}

// Recursive-descent parser with one token of look-ahead. Cur is the first token not yet consumed:
// each method starts on it and leaves it on the first token it did not use. After an error the
// methods skip to a likely boundary and go on, so one run can report several errors.
class TParser {
public:
  TParser(const TSourceText& Doc, std::size_t B, std::size_t E, TMessageList& Out) : Tok(Doc, B, E, Out) {
    // Loads the first token, since the parsing methods look at Cur before they advance.
    Advance();
  }

  // Reads rules until the input ends or, when Nested, until the "}" of the enclosing block. That
  // brace is left in Cur for Block, which consumes it and can so tell a closed block from an
  // unclosed one.
  void Stylesheet(bool Nested) {
    for (;;) {
      switch (Cur.Kind) {
        case TTok::End: return;
        case TTok::Whitespace:
        case TTok::Cdo:
        case TTok::Cdc: Advance(); break;
        case TTok::RBrace:
          if (Nested) {
            return;
          }
          Tok.Report(MsgError, Cur.Begin, 1, IdUnexpectedClose, "Unexpected \"}\" without a matching \"{\".",
                     CategorySyntax, 0);
          // At the outer level no block is open for this brace. It must be consumed after the
          // message, or the loop would meet it again forever.
          Advance();
          break;
        case TTok::AtKeyword: AtRule(); break;
        default: QualifiedRule(); break;
      }
    }
  }

  // Reads "name: value" pairs. TopLevel means that no block surrounds the list, so a "}" is an
  // error; otherwise it ends the list and stays in Cur for Block.
  void Declarations(bool TopLevel) {
    for (;;) {
      switch (Cur.Kind) {
        case TTok::End: return;
        case TTok::Whitespace:
        case TTok::Semicolon: Advance(); break;
        case TTok::RBrace:
          if (!TopLevel) {
            return;
          }
          Tok.Report(MsgError, Cur.Begin, 1, IdUnexpectedClose, "Unexpected \"}\" in a declaration list.",
                     CategorySyntax, 0);
          Advance();
          break;
        // At-rules among declarations, such as the margin boxes of "@page", are passed over with
        // their block and not checked.
        case TTok::AtKeyword: SkipComponent(true); break;
        case TTok::Ident: Declaration(); break;
        default: {
          // Cuts the quoted text to 20 characters, since a token such as a string can be very
          // long.
          std::string What(Cur.Value.substr(0, 20));
          Tok.Report(MsgError, Cur.Begin, Cur.End - Cur.Begin, IdUnexpectedToken,
                     "Unexpected \"" + What + "\" where a property name was expected.", CategorySyntax, 0);
          // One message covers everything up to the next ";" or "}", so the rest of the broken
          // declaration causes no further ones.
          SkipToDeclarationEnd();
        }
      }
    }
  }

private:
  // Limits the recursion from Stylesheet through AtRule and Block back to Stylesheet, so the input
  // cannot exhaust the stack.
  static constexpr int MaxDepth = 64;
  TTokenizer Tok;
  TToken Cur;
  // Number of blocks now open through Block. It has nothing to do with the bracket counter of the
  // same name in Declaration.
  int Depth = 0;

  void Advance() { Cur = Tok.Next(); }
  void SkipWhitespace() {
    while (Cur.Kind == TTok::Whitespace) {
      Advance();
    }
  }

  // Skips one component value (a token, or a whole block with what it holds). With StopAtSemicolon an at-rule
  // without block ends at its ";".
  void SkipComponent(bool StopAtSemicolon) {
    if (StopAtSemicolon) {
      // Steps over the at-keyword, which must be in Cur when StopAtSemicolon is set.
      Advance();
      // A "}" stops the loop and is not consumed: in "a { @x y }" it closes the rule around the
      // at-rule, not the at-rule.
      while (Cur.Kind != TTok::End && Cur.Kind != TTok::Semicolon && Cur.Kind != TTok::LBrace &&
             Cur.Kind != TTok::RBrace) {
        SkipComponent(false);
      }
      if (Cur.Kind == TTok::Semicolon) {
        Advance();
      }
      if (Cur.Kind == TTok::LBrace) {
        SkipComponent(false);
      }
      return;
    }
    TTok Close;
    switch (Cur.Kind) {
      case TTok::LBrace: Close = TTok::RBrace; break;
      case TTok::LBracket: Close = TTok::RBracket; break;
      case TTok::LParen:
      case TTok::Function: Close = TTok::RParen; break;
      // Anything that opens nothing is skipped as one token, and that includes a stray closer.
      // Callers for which "}" has a meaning test for it before they call.
      default: Advance(); return;
    }
    // Iterative skip of nested blocks, so deep nesting costs no stack.
    std::vector<TTok> Stack{Close};
    Advance();
    while (!Stack.empty() && Cur.Kind != TTok::End) {
      // Stack holds the closers still awaited, innermost last. For "(a[b])" it grows to ")" and
      // "]", then shrinks to empty. A closer that does not match the innermost one is passed over
      // without popping.
      if (Cur.Kind == Stack.back()) {
        Stack.pop_back();
      } else if (Cur.Kind == TTok::LBrace) {
        Stack.push_back(TTok::RBrace);
      } else if (Cur.Kind == TTok::LBracket) {
        Stack.push_back(TTok::RBracket);
      } else if (Cur.Kind == TTok::LParen || Cur.Kind == TTok::Function) {
        Stack.push_back(TTok::RParen);
      }
      Advance();
    }
  }

  // Stops on the ";" or "}" without consuming it. Blocks and parentheses are skipped whole, so a
  // ";" inside them does not count as the end.
  void SkipToDeclarationEnd() {
    while (Cur.Kind != TTok::End && Cur.Kind != TTok::Semicolon && Cur.Kind != TTok::RBrace) {
      SkipComponent(false);
    }
  }

  // Expects Cur on "{" and consumes the block with its "}". OpenOffset is kept because a missing
  // "}" shows up only at the end of the input, while the message belongs at the opening brace.
  void Block(bool RuleList, std::size_t OpenOffset) {
    // Blocks opened at depths 0 to 63 are parsed, so the 65th level is the first one skipped.
    if (Depth >= MaxDepth) {
      // Nested rule blocks this deep are skipped whole rather than parsed (no stack is spent on them).
      SkipComponent(false);
      return;
    }
    ++Depth;
    Advance();  // past "{"
    if (RuleList) {
      Stylesheet(true);
    } else {
      Declarations(false);
    }
    --Depth;
    // Both list readers return on "}" or on End, so the other branch means that the input ran out.
    if (Cur.Kind == TTok::RBrace) {
      Advance();
    } else {
      const auto [Line, Col] = Tok.Doc.Position(OpenOffset);
      (void)Col;
      Tok.Report(MsgError, OpenOffset, 1, IdMissingClose,
                 "Missing \"}\" to close the block opened in line " + std::to_string(Line) + ".", CategorySyntax, 0);
    }
  }

  // Sorts the at-rule by name, skips what stands before its block or ";", then reads the block as
  // rules or as declarations. The prelude, such as a media query, is not checked.
  void AtRule() {
    const std::string Name = Lower(Cur.Value);  // without the "@"
    const std::size_t Start = Cur.Begin;
    static const std::unordered_set<std::string> RuleLists = {"media", "supports", "document", "-moz-document",
                                                                "layer", "container"};
    static const std::unordered_set<std::string> DeclBlocks = {"font-face", "page", "viewport", "counter-style",
                                                                 "-ms-viewport"};
    static const std::unordered_set<std::string> Statements = {"import", "charset", "namespace"};
    // The suffix test also takes in prefixed forms such as "-webkit-keyframes".
    const bool KnownRuleList = RuleLists.count(Name) || Name.ends_with("keyframes");
    if (!KnownRuleList && !DeclBlocks.count(Name) && !Statements.count(Name)) {
      Tok.Report(MsgWarning, Start, Cur.End - Cur.Begin, IdUnknownAtRule, "Unknown at-rule \"@" + Name + "\".",
                 CategorySyntax, FlagCssProperties);
      // It is unknown whether the block would hold rules or declarations, so it is skipped whole
      // and the warning stays the only message.
      SkipComponent(true);
      return;
    }
    Advance();
    // Parentheses and brackets go as whole components, so a ";" or "{" inside them does not end
    // the prelude.
    while (Cur.Kind != TTok::End && Cur.Kind != TTok::Semicolon && Cur.Kind != TTok::LBrace &&
           Cur.Kind != TTok::RBrace) {
      SkipComponent(false);
    }
    if (Cur.Kind == TTok::LBrace) {
      if (Name.ends_with("keyframes")) {
        // Keyframe selectors (from, to, percentages) hold declaration blocks.
        const std::size_t Open = Cur.Begin;
        Advance();
        for (;;) {
          SkipWhitespace();
          // QualifiedRule does not consume a "}" and does nothing at the end of input, so without
          // this test the loop would not end. Whitespace has to go first, or it would hide the "}"
          // from the test.
          if (Cur.Kind == TTok::End || Cur.Kind == TTok::RBrace) {
            break;
          }
          QualifiedRule();
        }
        if (Cur.Kind == TTok::RBrace) {
          Advance();
        } else {
          Tok.Report(MsgError, Open, 1, IdMissingClose, "Missing \"}\" to close the keyframes block.",
                     CategorySyntax, 0);
        }
        return;
      }
      // Rule-list names lead to nested rules, the rest to declarations. A block behind a statement
      // such as "@import" is read as declarations too.
      Block(KnownRuleList, Cur.Begin);
    } else if (Cur.Kind == TTok::Semicolon) {
      Advance();
    }
  }

  // Reads a selector up to "{" and then its declarations. The selector may be any run of tokens,
  // which is why the steps of a keyframes block, such as "50%", can be read here as well.
  void QualifiedRule() {
    const std::size_t Start = Cur.Begin;
    bool HasSelector = false;
    while (Cur.Kind != TTok::End && Cur.Kind != TTok::LBrace) {
      if (Cur.Kind == TTok::RBrace || Cur.Kind == TTok::Semicolon) {
        // The span runs from the start of the selector to the stop: for "color:red;" outside a
        // rule it is 9 characters. It would be 0 if the ";" came first, hence the minimum of 1.
        Tok.Report(MsgError, Start, std::max<std::size_t>(Cur.Begin - Start, 1), IdExpectedBrace,
                   "Expected \"{\" after the selector.", CategorySyntax, 0);
        // The ";" is consumed so that reading resumes behind it. A "}" is left, because the
        // enclosing block may need it as its end.
        if (Cur.Kind == TTok::Semicolon) {
          Advance();
        }
        return;
      }
      if (Cur.Kind != TTok::Whitespace) {
        HasSelector = true;
      }
      SkipComponent(false);
    }
    if (Cur.Kind == TTok::End) {
      if (HasSelector) {
        Tok.Report(MsgError, Start, 1, IdExpectedBrace, "Expected \"{\" after the selector.", CategorySyntax, 0);
      }
      return;
    }
    if (!HasSelector) {
      // Parsing goes on into the block after this message, so its declarations are still checked.
      Tok.Report(MsgError, Cur.Begin, 1, IdMissingSelector, "Missing selector before \"{\".", CategorySyntax, 0);
    }
    Block(false, Cur.Begin);
  }

  // Splits a declaration into its name and its value tokens, then leaves the judgement to
  // CheckValue. The closing ";" or "}" stays in Cur for Declarations.
  void Declaration() {
    // Copied because Cur moves on, while later messages still have to point at the name.
    const TToken NameTok = Cur;
    const std::string Property = Lower(NameTok.Value);
    Advance();
    SkipWhitespace();
    if (Cur.Kind != TTok::Colon) {
      Tok.Report(MsgError, NameTok.Begin, NameTok.End - NameTok.Begin, IdExpectedColon,
                 "Expected \":\" after the property name \"" + Property + "\".", CategorySyntax, 0);
      SkipToDeclarationEnd();
      return;
    }
    Advance();
    std::vector<TToken> Value;
    // Counts open parentheses and brackets within this value. It hides the member Depth, which
    // counts blocks.
    int Depth = 0;
    bool Unbalanced = false;
    // A ";" or "}" ends the value only outside parentheses and brackets. Inside them it is
    // collected like any other token.
    while (Cur.Kind != TTok::End && !(Depth == 0 && (Cur.Kind == TTok::Semicolon || Cur.Kind == TTok::RBrace))) {
      if (Cur.Kind == TTok::LParen || Cur.Kind == TTok::Function || Cur.Kind == TTok::LBracket) {
        ++Depth;
      }
      if (Cur.Kind == TTok::RParen || Cur.Kind == TTok::RBracket) {
        if (Depth == 0) {
          Unbalanced = true;
        } else {
          --Depth;
        }
      }
      if (Cur.Kind == TTok::LBrace) {
        // A block cannot stand in a value: the declaration (and the rule) is broken here.
        Unbalanced = true;
        SkipComponent(false);
        // SkipComponent has already moved behind the block. Going on to the Advance below would
        // lose the next token, which may be the ";" that ends the value.
        continue;
      }
      // Whitespace is left out of the vector, so CheckValue can find "!important" by position even
      // when it is written "! important".
      if (Cur.Kind != TTok::Whitespace) {
        Value.push_back(Cur);
      }
      Advance();
    }
    if (Depth > 0) {
      Unbalanced = true;
    }
    CheckValue(NameTok, Property, Value, Unbalanced);
  }

  // Checks the name, then the value. A misplaced "!", a missing value or unbalanced brackets each
  // end the checks, since the tests per token would add misleading messages. Value is not const
  // because a trailing "!important" is cut off.
  void CheckValue(const TToken& NameTok, const std::string& Property, std::vector<TToken>& Value, bool Unbalanced) {
    // A leading "-" covers vendor prefixes and custom properties such as "--gap", which no list
    // can hold. They skip just the name check; the value is still looked at.
    const bool Vendor = !Property.empty() && (Property[0] == '-' || Property[0] == '_');
    if (!Vendor && !IsKnownCssProperty(Property)) {
      Tok.Report(MsgWarning, NameTok.Begin, NameTok.End - NameTok.Begin, IdUnknownProperty,
                 "Unknown property \"" + Property + "\".", CategoryProperties, FlagCssProperties);
    }
    // "!important" at the end.
    if (Value.size() >= 2 && Value[Value.size() - 2].Kind == TTok::Delim && Value[Value.size() - 2].DelimChar == '!') {
      if (Value.back().Kind == TTok::Ident && Lower(Value.back().Value) == "important") {
        // Removing both tokens lets "color: red !important" count as one value for the colour
        // test. From "color: !important" nothing remains, so it is reported below as having no
        // value.
        Value.resize(Value.size() - 2);
      }
    }
    // A proper "!important" is gone by now, so a "!" still found here is misspelt or not at the
    // end.
    for (const TToken& T : Value) {
      if (T.Kind == TTok::Delim && T.DelimChar == '!') {
        Tok.Report(MsgError, T.Begin, 1, IdBadImportant, "\"!\" must be followed by \"important\".", CategoryValues,
                   FlagCssValues);
        return;
      }
    }
    // Must come before the Unbalanced test, which calls front() and back(). For "color: {x}" the
    // block was skipped and no token collected, so Value is empty there although Unbalanced is
    // set.
    if (Value.empty()) {
      Tok.Report(MsgError, NameTok.Begin, NameTok.End - NameTok.Begin, IdNoValue,
                 "The property \"" + Property + "\" has no value.", CategoryValues, FlagCssValues);
      return;
    }
    if (Unbalanced) {
      Tok.Report(MsgError, Value.front().Begin, Value.back().End - Value.front().Begin, IdUnbalanced,
                 "Unbalanced parentheses or brackets in the value of \"" + Property + "\".", CategoryValues,
                 FlagCssValues);
      return;
    }
    const bool Colour = IsColourProperty(Property);
    const bool Length = IsLengthProperty(Property);
    // "U+0-7F" is cut into the Ident "U", the Number "+0" and the Dimension "-7" with unit "F",
    // which would be reported as an unknown unit.
    if (Property == "unicode-range") {
      return;  // U+0-7F ranges are tokens of their own
    }
    int Nesting = 0;
    for (const TToken& T : Value) {
      if (T.Kind == TTok::Function || T.Kind == TTok::LParen) {
        ++Nesting;
      }
      if (T.Kind == TTok::RParen && Nesting > 0) {
        --Nesting;
      }
      // Stands before the nesting test on purpose, so units inside functions are checked as well:
      // in "calc(1px + 2foo)" the "foo" is reported.
      if (T.Kind == TTok::Dimension && !IsKnownUnit(Lower(T.Unit))) {
        Tok.Report(MsgError, T.Begin, T.End - T.Begin, IdUnknownUnit,
                   "Unknown unit \"" + std::string(T.Unit) + "\" in \"" + std::string(T.Value) + "\".", CategoryValues,
                   FlagCssValues);
      }
      // So "width: calc(2 * 10px)" raises no complaint about the 2, which is a valid bare number
      // there.
      if (Nesting > 0) {
        continue;  // function arguments are the function's business
      }
      if (Colour && T.Kind == TTok::Hash) {
        const std::size_t N = T.Value.size();
        const bool Hex = std::all_of(T.Value.begin(), T.Value.end(),
                                     [](unsigned char C) { return std::isxdigit(C) != 0; });
        // Value lacks the "#", so these are the digit counts of the short and long forms, each
        // without and with alpha. "#12345" has 5 digits and is reported.
        if (!Hex || (N != 3 && N != 4 && N != 6 && N != 8)) {
          Tok.Report(MsgError, T.Begin, T.End - T.Begin, IdBadColour,
                     "Invalid colour value \"#" + std::string(T.Value) + "\".", CategoryValues, FlagCssValues);
        }
      }
      // Names are tested only when they are the whole value. In "border-color: red blue" neither
      // word is checked, though a "#" colour would be.
      if (Colour && Value.size() == 1 && T.Kind == TTok::Ident && !IsColourKeyword(Lower(T.Value))) {
        Tok.Report(MsgError, T.Begin, T.End - T.Begin, IdUnknownColour,
                   "Unknown colour name \"" + std::string(T.Value) + "\".", CategoryValues, FlagCssValues);
      }
      // Zero needs no unit: "margin: 0" passes and "margin: 10" is reported.
      if (Length && T.Kind == TTok::Number && T.Number != 0 && Property != "line-height") {
        Tok.Report(MsgError, T.Begin, T.End - T.Begin, IdNeedsUnit,
                   "The length \"" + std::string(T.Value) + "\" of \"" + Property + "\" needs a unit.",
                   CategoryValues, FlagCssValues);
      }
      // Independent of the unit test above, so "width: -5" gets both messages and "width: -5px"
      // just this one. Number is 0 for "-0", which therefore passes.
      if (Length && IsNonNegativeProperty(Property) && T.Number < 0 &&
          (T.Kind == TTok::Number || T.Kind == TTok::Dimension || T.Kind == TTok::Percentage)) {
        // Quotes the source text because Value holds the number without its unit: "-5" where the
        // sheet says "-5px".
        Tok.Report(MsgError, T.Begin, T.End - T.Begin, IdNegative,
                   "Negative value \"" + std::string(Doc().Text().substr(T.Begin, T.End - T.Begin)) +
                       "\" is not allowed for \"" + Property + "\".",
                   CategoryValues, FlagCssValues);
      }
    }
  }

  const TSourceText& Doc() const { return Tok.Doc; }
};

}  // namespace

// Compares exactly, so the caller must pass the name in lower case, as CheckValue does.
bool IsKnownCssProperty(std::string_view Name) {
  if (KnownProperties().count(std::string(Name)) != 0) {
    return true;
  }
  // Families named by a prefix: the logical (block and inline) sides, scroll snapping, masks, SVG painting.
  static constexpr std::string_view Families[] = {
      "margin-block", "margin-inline", "padding-block", "padding-inline", "border-block", "border-inline",
      "inset-", "scroll-margin", "scroll-padding", "scroll-snap", "overscroll-behavior", "mask", "text-emphasis",
      "text-underline", "font-variant-", "font-variation", "grid-template", "column-rule-", "list-style-",
      "border-start", "border-end", "max-block", "max-inline", "min-block", "min-inline", "block-size",
      "inline-size", "contain-intrinsic", "animation-", "transition-", "offset", "shape-", "stroke", "fill",
      "color-", "text-size-adjust", "content-visibility", "backdrop-filter", "print-color-adjust"};
  // A name that begins with one of the families counts as known whatever follows, so "mask-xyz"
  // passes without being in the set. A name shorter than the prefix simply compares unequal.
  for (std::string_view F : Families) {
    if (Name.substr(0, F.size()) == F) {
      return true;
    }
  }
  return false;
}

// Checks the half-open range from Begin to End and adds what it finds to Out. Positions refer to
// the whole document, so a sheet embedded in a larger text gets correct lines. DeclarationsOnly
// suits text without selectors or braces, like the content of an HTML style attribute.
void CheckCss(const TSourceText& Doc, std::size_t Begin, std::size_t End, bool DeclarationsOnly, TMessageList& Out) {
  // The tokenizer relies on an end within the text, so a larger End is cut back here. An empty or
  // reversed range then returns without a message.
  End = std::min(End, Doc.Text().size());
  if (Begin >= End) {
    return;
  }
  TParser P(Doc, Begin, End, Out);
  if (DeclarationsOnly) {
    P.Declarations(true);
  } else {
    P.Stylesheet(false);
  }
}

}  // namespace zubengine
