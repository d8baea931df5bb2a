// The engine's markup check over the HTML checker library and the engine's own scanner.
#include "engine/MarkupCheck.h"

#include "engine/CssCheck.h"
#include "engine/EngineState.h"
#include "engine/TagScanner.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zubengine {

namespace {

// The encoding declaration and the document type are looked for in the document's first bytes.
constexpr std::size_t HeadSize = 2048;

// A character in lower case.
inline unsigned char Lower(unsigned char U) {
  if (U >= 'A' && U <= 'Z') {
    return static_cast<unsigned char>(U | 0x20);
  }
  return U >= 0x80 ? static_cast<unsigned char>(std::tolower(U)) : U;
}

// S in lower case into Out (whose memory is reused).
void LowerInto(std::string_view S, std::string& Out) {
  Out.assign(S);
  for (char& C : Out) {
    C = static_cast<char>(Lower(static_cast<unsigned char>(C)));
  }
}

// Names that are the same in lower case are one key: a tag's name is looked up as it is written.
struct TLowerHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view S) const {
    std::size_t H = 14695981039346656037u;
    for (const char C : S) {
      H = (H ^ Lower(static_cast<unsigned char>(C))) * 1099511628211u;
    }
    return H;
  }
};
struct TLowerEqual {
  using is_transparent = void;
  bool operator()(std::string_view A, std::string_view B) const {
    if (A.size() != B.size()) {
      return false;
    }
    for (std::size_t I = 0; I < A.size(); ++I) {
      if (A[I] != B[I] && Lower(static_cast<unsigned char>(A[I])) != Lower(static_cast<unsigned char>(B[I]))) {
        return false;
      }
    }
    return true;
  }
};

std::string LowerCopy(std::string_view S) {
  std::string R;
  LowerInto(S, R);
  return R;
}

bool HasUpper(std::string_view S) {
  return std::any_of(S.begin(), S.end(), [](unsigned char C) { return std::isupper(C) != 0; });
}

// The category a markup message is grouped under, from the checker's message key: the side topics (character
// references, the document type, the encoding, comments, proprietary and obsolete markup). Findings about the
// document's elements, attributes and structure are the main ones and stay uncategorised, so that they are listed
// with the messages whatever the grouping options say.
const char* CategoryOf(const char* Key) {
  const std::string_view K = Key ? Key : "";
  auto Has = [&](std::string_view W) { return K.find(W) != std::string_view::npos; };
  if (Has("PROPRIETARY")) {
    return "Proprietary Markup";
  }
  if (Has("OBSOLETE") || Has("DEPRECATED") || Has("VERS_MISMATCH")) {
    return "Obsolete Markup";
  }
  if (Has("ENTITY") || Has("AMPERSAND")) {
    return "Character Entities";
  }
  if (Has("DOCTYPE") || Has("DTD") || Has("XML_")) {
    return "Document Type";
  }
  if (Has("ENCODING") || Has("UTF") || Has("CHARACTER") || Has("VENDOR") || Has("CODEPOINT")) {
    return "Character Encoding";
  }
  if (Has("COMMENT")) {
    return "Comments";
  }
  return "";
}

// How many characters a message at Offset marks: a whole tag, an entity reference, else one.
int MarkLength(std::string_view S, std::size_t Offset) {
  if (Offset >= S.size()) {
    return 1;
  }
  const std::size_t Limit = std::min(S.size(), Offset + 200);
  if (S[Offset] == '<') {
    for (std::size_t I = Offset + 1; I < Limit; ++I) {
      if (S[I] == '>') {
        return static_cast<int>(I - Offset + 1);
      }
      if (S[I] == '\n' || S[I] == '<') {
        return static_cast<int>(I - Offset);
      }
    }
    return static_cast<int>(Limit - Offset);
  }
  if (S[Offset] == '&') {
    std::size_t I = Offset + 1;
    if (I < Limit && S[I] == '#') {
      ++I;
    }
    while (I < Limit && std::isalnum(static_cast<unsigned char>(S[I]))) {
      ++I;
    }
    if (I < Limit && S[I] == ';') {
      ++I;
    }
    return static_cast<int>(I - Offset);
  }
  return 1;
}

// A finding of the checker as a message of the engine, with the span it marks in the document.
void AddFinding(const TSourceText& Doc, TCheckerFinding& F, TMessageList& Out) {
  int Type = MsgError;
  int Kind = 0;
  int Flag = 0;
  switch (F.Level) {
    case CheckerInfo: Type = MsgMessage; Flag = FlagMarkupInfo; break;
    case CheckerWarning: Type = MsgWarning; Flag = FlagMarkupWarnings; break;
    case CheckerAccess: Type = MsgWarning; Kind = KindAccessibility; Flag = FlagAccessibility; break;
    default: break;
  }
  std::string Category;
  if (Kind == KindAccessibility) {
    // "[2.1.1.1]: ..." names the checkpoint; its first number is the guideline.
    int Guideline = 0;
    if (F.Text.size() > 2 && F.Text[0] == '[') {
      Guideline = std::atoi(F.Text.c_str() + 1);
    }
    Category = Guideline > 0 ? "WCAG Guideline " + std::to_string(Guideline) : "Accessibility";
  } else {
    Category = CategoryOf(F.Key.c_str());
  }
  int Length = 1;
  if (F.Line > 0 && F.Column > 0) {
    const std::string_view L = Doc.LineText(F.Line);
    if (static_cast<std::size_t>(F.Column - 1) < L.size()) {
      Length = MarkLength(L, static_cast<std::size_t>(F.Column - 1));
    }
  }
  Out.Add(Type, F.Line, F.Column, Length, F.Code, std::move(F.Text), std::move(Category), Kind, Flag);
}

bool HasLoneCr(std::string_view Text) {
  for (std::size_t I = Text.find('\r'); I != std::string_view::npos; I = Text.find('\r', I + 1)) {
    if (I + 1 == Text.size() || Text[I + 1] != '\n') {
      return true;
    }
  }
  return false;
}

std::string BlankLoneCr(std::string_view Text) {
  std::string Out(Text);
  for (std::size_t I = 0; I < Out.size(); ++I) {
    if (Out[I] == '\r' && (I + 1 == Out.size() || Out[I + 1] != '\n')) {
      Out[I] = ' ';
    }
  }
  return Out;
}

bool CheckerStallSwitch() {
  long V = 0;
  return EnvInt("ZUBQ_ENGINE_CHECKER_STALL", V) && V != 0;
}

// Whether Text at At reads as Word (in lower case), its letters in either case. Bytes outside ASCII match only
// themselves, so that no word of ASCII letters is ever found in them.
bool IsWordAt(std::string_view Text, std::size_t At, std::string_view Word) {
  if (At > Text.size() || Text.size() - At < Word.size()) {
    return false;
  }
  for (std::size_t I = 0; I < Word.size(); ++I) {
    const auto C = static_cast<unsigned char>(Text[At + I]);
    if ((C >= 'A' && C <= 'Z' ? C | 0x20 : C) != static_cast<unsigned char>(Word[I])) {
      return false;
    }
  }
  return true;
}

// Every page's head is looked at: at each '=' of it (a few dozen), rather than through a copy in lower case.
bool DeclaresUtf8(std::string_view Text) {
  const std::string_view Head = Text.substr(0, HeadSize);
  for (std::size_t At = Head.find('='); At != std::string_view::npos; At = Head.find('=', At + 1)) {
    const bool Charset = At >= 7 && IsWordAt(Head, At - 7, "charset");
    if (!Charset && !(At >= 8 && IsWordAt(Head, At - 8, "encoding"))) {
      continue;
    }
    const char Quote = At + 1 < Head.size() ? Head[At + 1] : 0;
    const bool Quoted = Quote == '"' || Quote == '\'';
    if ((Quoted || Charset) && IsWordAt(Head, At + 1 + (Quoted ? 1 : 0), "utf-8")) {
      return true;
    }
  }
  return false;
}

// Which attributes of which element are links a browser fetches, each with the type the Links page shows ("img
// srcset"): a list ended by a null, or null for none. A srcset names one address per candidate.
using TLinkAttributes = const char* const*;

TLinkAttributes LinkAttribute(std::string_view Tag) {
  static const char* const Href[] = {"href", nullptr};
  static const char* const Src[] = {"src", nullptr};
  static const char* const SrcAndSet[] = {"src", "srcset", nullptr};
  static const char* const Action[] = {"action", nullptr};
  static const char* const Data[] = {"data", nullptr};
  static const char* const Poster[] = {"poster", nullptr};
  // By length first: most tags are compared with none or one of the names.
  switch (Tag.size()) {
    case 1: return SameText(Tag, "a") ? Href : nullptr;
    case 3: return SameText(Tag, "img") ? SrcAndSet : nullptr;
    case 4:
      if (SameText(Tag, "link") || SameText(Tag, "area") || SameText(Tag, "base")) {
        return Href;
      }
      return SameText(Tag, "form") ? Action : nullptr;
    case 5:
      if (SameText(Tag, "frame") || SameText(Tag, "track") || SameText(Tag, "audio") || SameText(Tag, "embed")) {
        return Src;
      }
      return SameText(Tag, "video") ? Poster : nullptr;
    case 6:
      if (SameText(Tag, "script") || SameText(Tag, "iframe")) {
        return Src;
      }
      if (SameText(Tag, "source")) {
        return SrcAndSet;
      }
      return SameText(Tag, "object") ? Data : nullptr;
    default: return nullptr;
  }
}

// The addresses of a srcset's candidates, read as browsers read them: each candidate is an address (a run without
// blanks; commas at its end are not part of it) and descriptors up to the next comma outside parentheses.
std::vector<std::string_view> SrcsetAddresses(std::string_view V) {
  std::vector<std::string_view> Out;
  const auto Blank = [](char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f'; };
  std::size_t I = 0;
  while (I < V.size()) {
    while (I < V.size() && (Blank(V[I]) || V[I] == ',')) {
      ++I;
    }
    if (I >= V.size()) {
      break;
    }
    const std::size_t Start = I;
    while (I < V.size() && !Blank(V[I])) {
      ++I;
    }
    std::string_view Address = V.substr(Start, I - Start);
    if (!Address.empty() && Address.back() == ',') {
      while (!Address.empty() && Address.back() == ',') {
        Address.remove_suffix(1);
      }
    } else {
      int Depth = 0;
      while (I < V.size() && (V[I] != ',' || Depth > 0)) {
        Depth += V[I] == '(' ? 1 : V[I] == ')' && Depth > 0 ? -1 : 0;
        ++I;
      }
    }
    if (!Address.empty()) {
      Out.push_back(Address);
    }
  }
  return Out;
}

struct TScanState {
  // Per statistic, by the element's name however it is written: its index.
  std::unordered_map<std::string, std::size_t, TLowerHash, TLowerEqual> StatIndex;
  std::vector<bool> StatVoid;   // per statistic: its element is empty by definition
  std::vector<bool> StatStyle;  // per statistic: its element is a style block
  std::vector<TLinkAttributes> StatLink;  // per statistic: the attributes that hold its element's links, or null
  TNamedList* Links = nullptr;
  TNamedList* Types = nullptr;
  TNamedList* Base = nullptr;
};

// The tag's links, when its element has them in the attributes Attrs (null: none), in the order of that list. Lower
// is the element's name in lower case, or empty when it is still to be made.
void NoteLink(const TTag& Tag, TLinkAttributes Attrs, std::string_view Lower, TScanState& St) {
  if (!Attrs) {
    return;
  }
  for (; *Attrs; ++Attrs) {
    const char* Attr = *Attrs;
    for (const TTagAttr& A : Tag.Attrs) {
      if (!A.HasValue || !SameText(A.Name, Attr)) {
        continue;
      }
      std::string_view V = A.Value;
      while (!V.empty() && std::isspace(static_cast<unsigned char>(V.front()))) {
        V.remove_prefix(1);
      }
      while (!V.empty() && std::isspace(static_cast<unsigned char>(V.back()))) {
        V.remove_suffix(1);
      }
      if (V.empty()) {
        break;
      }
      if (SameText(Tag.Name, "base")) {
        St.Base->Items.emplace_back(V);
        break;
      }
      std::string Type = Lower.empty() ? LowerCopy(Tag.Name) : std::string(Lower);
      Type += ' ';
      Type += Attr;
      if (std::strcmp(Attr, "srcset") == 0) {
        for (std::string_view Candidate : SrcsetAddresses(V)) {
          St.Links->Items.emplace_back(Candidate);
          St.Types->Items.push_back(Type);
        }
      } else {
        St.Links->Items.emplace_back(V);
        St.Types->Items.push_back(std::move(Type));
      }
      break;
    }
  }
}

void XhtmlRules(const TSourceText& Doc, const TTag& Tag, TMessageList& Out) {
  auto Report = [&](int Type, std::size_t Offset, std::size_t Len, int Id, std::string Text) {
    const auto [Line, Col] = Doc.Position(Offset);
    Out.Add(Type, Line, Col, static_cast<int>(std::max<std::size_t>(Len, 1)), Id, std::move(Text), "XHTML Rules", 0,
            FlagXhtmlRules);
  };
  if (HasUpper(Tag.Name)) {
    Report(MsgError, Tag.NameBegin, Tag.Name.size(), IdXhtmlBase + 1,
           "Element names must be lower case in XHTML: <" + std::string(Tag.Kind == TTag::EndTag ? "/" : "") +
               std::string(Tag.Name) + ">.");
  }
  if (Tag.Kind != TTag::Start) {
    return;
  }
  for (const TTagAttr& A : Tag.Attrs) {
    if (HasUpper(A.Name)) {
      Report(MsgError, A.NameBegin, A.Name.size(), IdXhtmlBase + 2,
             "Attribute names must be lower case in XHTML: \"" + std::string(A.Name) + "\".");
    }
    if (!A.HasValue) {
      Report(MsgError, A.NameBegin, A.Name.size(), IdXhtmlBase + 3,
             "The attribute \"" + std::string(A.Name) + "\" needs a value in XHTML (" + LowerCopy(A.Name) + "=\"" +
                 LowerCopy(A.Name) + "\").");
    } else if (A.Quote == 0) {
      Report(MsgError, A.ValueBegin, A.ValueEnd - A.ValueBegin, IdXhtmlBase + 4,
             "The value of the attribute \"" + std::string(A.Name) + "\" must be quoted in XHTML.");
    }
  }
  if (IsVoidElement(Tag.Name) && !Tag.SelfClosing) {
    Report(MsgWarning, Tag.Begin, Tag.End - Tag.Begin, IdXhtmlBase + 5,
           "The empty element <" + LowerCopy(Tag.Name) + "> should be closed as <" + LowerCopy(Tag.Name) +
               " /> in XHTML.");
  }
}

bool LooksLikeXhtml(std::string_view S) {
  const std::string_view Head = S.substr(0, HeadSize);
  std::size_t D = Head.find('<');
  while (D != std::string_view::npos && !IsWordAt(Head, D, "<!doctype")) {
    D = Head.find('<', D + 1);
  }
  if (D == std::string_view::npos) {
    return false;
  }
  const std::size_t E = std::min(Head.find('>', D), Head.size());
  for (std::size_t At = D; At < E; ++At) {
    if (IsWordAt(Head.substr(0, E), At, "xhtml")) {
      return true;
    }
  }
  return false;
}

// How often the scan looks whether its job is asked to stop: every this many tags and one (a few milliseconds of a
// large page's scan).
constexpr unsigned StopLookTags = 0x3FFF;

void ScanDocument(const TSourceText& Doc, const TCheckOptions* Options, TMarkupFindings& Out) {
  Out.Lists.push_back({"links", {}});
  Out.Lists.push_back({"linkstypes", {}});
  Out.Lists.push_back({"basehref", {}});
  TScanState St;
  St.Links = &Out.Lists[0];
  St.Types = &Out.Lists[1];
  St.Base = &Out.Lists[2];
  const std::string_view S = Doc.Text();
  TTagScanner Scanner(S);
  TTag Tag;
  // A job asked to stop has no result: the scan of a large page ends there rather than run its length.
  unsigned Tags = 0;
  while (Scanner.Next(Tag)) {
    if ((++Tags & StopLookTags) == 0 && JobStopAsked()) {
      return;
    }
    if (Tag.Kind == TTag::Comment && Tag.Unterminated && Options) {
      const auto [Line, Col] = Doc.Position(Tag.Begin);
      Out.Messages.Add(MsgError, Line, Col, 4, IdXhtmlBase + 10, "Unterminated comment: \"<!--\" without \"-->\".",
                       "Comments");
    }
    if (Tag.Kind != TTag::Start && Tag.Kind != TTag::EndTag) {
      continue;
    }
    if (!Options) {
      NoteLink(Tag, LinkAttribute(Tag.Name), {}, St);
      continue;
    }
    auto It = St.StatIndex.find(Tag.Name);
    if (It == St.StatIndex.end()) {
      It = St.StatIndex.emplace(std::string(Tag.Name), Out.TagStats.size()).first;
      Out.TagStats.push_back({LowerCopy(Tag.Name), 0, 0, 0});
      const std::string& Lower = Out.TagStats.back().Name;
      St.StatVoid.push_back(IsVoidElement(Lower));
      St.StatStyle.push_back(Lower == "style");
      St.StatLink.push_back(LinkAttribute(Lower));
    }
    const std::size_t Index = It->second;
    if (Tag.Kind == TTag::Start) {
      NoteLink(Tag, St.StatLink[Index], Out.TagStats[Index].Name, St);
    }
    TTagStat& Stat = Out.TagStats[Index];
    if (Tag.Kind == TTag::Start) {
      ++Stat.Used;
      if (!Tag.SelfClosing && !St.StatVoid[Index]) {
        ++Stat.Opened;
      }
    } else {
      ++Stat.Closed;
    }
    if (Out.Xhtml) {
      XhtmlRules(Doc, Tag, Out.Messages);
    }
    if (Options->CssInMarkup && Tag.Kind == TTag::Start) {
      if (St.StatStyle[Index] && Tag.RawEnd > Tag.RawBegin) {
        CheckCss(Doc, Tag.RawBegin, Tag.RawEnd, false, Out.Messages);
      }
      for (const TTagAttr& A : Tag.Attrs) {
        if (A.HasValue && SameText(A.Name, "style") && A.ValueEnd > A.ValueBegin) {
          CheckCss(Doc, A.ValueBegin, A.ValueEnd, true, Out.Messages);
        }
      }
    }
  }
  for (TNamedList& L : Out.Lists) {
    L.Items.shrink_to_fit();
  }
}

}  // namespace

bool TextDeclaresUtf8(std::string_view Text) { return DeclaresUtf8(Text); }

void ExtractLinks(const TSourceText& Doc, TMarkupFindings& Out) { ScanDocument(Doc, nullptr, Out); }

void PrepareMarkupCheck() {
  static bool Prepared = false;
  if (Prepared) {
    return;
  }
  Prepared = true;
  PrefaultCode(reinterpret_cast<const void*>(&PrepareMarkupCheck));
  // The engine's own scan over a small page of its own, as an XHTML page with style: its first run's costs are
  // paid now rather than by the first document. Nothing of it is kept.
  static constexpr char Page[] =
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">\n<html><head><title>t</title>\n"
      "<style type=\"text/css\">p { color: #333; margin: 0 1em }</style></head>\n<body>\n"
      "<h1 id=\"a\">Head</h1>\n<p class=\"c\" style=\"width: 10px\">Text &amp; <a href=\"b.html\">a link</a></p>\n"
      "<img src=\"p.png\" alt=\"p\" /><br /><!-- a note -->\n</body></html>\n";
  const TSourceText Doc(Page);
  TCheckOptions Options;
  TMarkupFindings Thrown;
  Thrown.Xhtml = LooksLikeXhtml(Doc.Text());
  ScanDocument(Doc, &Options, Thrown);
}

// The checker's request for a document's diagnosis; WithoutLoneCr holds its text when it differs from Text.
void MakeMarkupRequest(std::string_view Text, bool WantStructure, bool Utf8, std::string& WithoutLoneCr,
                       TCheckerRequest& Request) {
  // The checker counts a lone CR as a line break and the engine does not (the program hands over lines, and a CR
  // inside one is a character of that line): it gets a blank in its place, so that both count lines alike.
  if (HasLoneCr(Text)) {
    WithoutLoneCr = BlankLoneCr(Text);
    Text = WithoutLoneCr;
  }
  Request.Text = Text;
  Request.Utf8 = Utf8;  // as the job reads its text (a charset the program gives comes before the page's)
  Request.WantStructure = WantStructure;
  Request.Stall = CheckerStallSwitch();
}

void BeginMarkupCheck(std::string_view Text, bool WantStructure, bool Utf8, TCheckerClient& Checker,
                      TMarkupHandOver& Sent) {
  MakeMarkupRequest(Text, WantStructure, Utf8, Sent.WithoutLoneCr, Sent.Request);
  Sent.Begun = Checker.Begin(Sent.Request, Sent.Why);
}

bool SendMarkupCheckAhead(std::string Text, bool WantStructure, bool Utf8, TCheckerClient& Checker) {
  std::string WithoutLoneCr;
  TCheckerRequest Request;
  MakeMarkupRequest(Text, WantStructure, Utf8, WithoutLoneCr, Request);
  return Checker.SendAhead(Request, std::move(Request.Text.data() == Text.data() ? Text : WithoutLoneCr));
}

void CheckMarkup(const TSourceText& Doc, const TCheckOptions& Options, TCheckerClient& Checker,
                 TMarkupHandOver& Sent, TMarkupFindings& Out) {
  Out.Xhtml = Options.Xhtml == TCheckOptions::XhtmlAlways ||
             (Options.Xhtml == TCheckOptions::XhtmlByDocument && LooksLikeXhtml(Doc.Text()));
  // The engine's own scan runs while the worker checks.
  std::string& Why = Sent.Why;
  TCheckerRequest& Request = Sent.Request;
  TCheckerReply Reply;
  TMarkupFindings Own;
  Own.Xhtml = Out.Xhtml;
  ScanDocument(Doc, &Options, Own);
  bool Checked = Sent.Begun && Checker.Finish(Reply, Why);
  if (Checked && Options.Accessibility) {
    TCheckerReply Access;
    Request.AccessLevel = std::clamp(Options.AccessibilityLevel, 1, 3);
    Request.WantStructure = false;
    Checked = Checker.Check(Request, Access, Why);
    for (TCheckerFinding& F : Access.Findings) {
      Reply.Findings.push_back(std::move(F));
    }
  }
  Out.Messages.Items.reserve(Reply.Findings.size() + Own.Messages.Items.size() + 2);
  for (TCheckerFinding& F : Reply.Findings) {
    AddFinding(Doc, F, Out.Messages);
  }
  for (TMessage& M : Own.Messages.Items) {
    Out.Messages.Items.push_back(std::move(M));
  }
  Out.TagStats = std::move(Own.TagStats);
  Out.Lists = std::move(Own.Lists);
  Out.Structure = std::move(Reply.Structure);
  if (!Checked) {
    Out.Messages.Add(MsgError, 0, 0, 0, IdCheckerFailed,
                     "The HTML checker could not check this document: " + Why +
                         ". Its findings are missing; the engine's own checks were made.",
                     "Document Structure");
  }
  Out.Messages.Add(MsgComment, 0, 0, 0, IdDocumentSummary,
                   Out.Xhtml ? "The document was checked as XHTML." : "The document was checked as HTML.",
                   "Document Type", 0, FlagMarkupInfo);
}

}  // namespace zubengine
