// The exporter framework and its HTML back end: tag writing, the help contents and index pages, and the
// plain-text escaping functions.
#include "codeeditor/Dcexport.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <array>

namespace Dcexport {

// Turns pairs of start and finish calls into old-style HTML written straight to a stream. Tags
// with attributes are assembled in FTagText and pass through WriteComplexTag, which compares them
// with FLastComplexTag to decide on a line break; plain tags leave that state alone. StartDocument
// writes the page frame and opens the default font, and FinishDocument closes both, so
// SkipHtmlHeader has to keep one value between the two calls. The contents writer emits each
// section as it starts, while the index writer only collects keys and writes them all in Flush.
bool SkipHtmlHeader = false;

const std::vector<std::string> SRtfResWords = {
    "\\b",          "\\blue",    "\\cell", "\\cf",    "\\colortbl",  "\\deff",     "\\deflang",   "\\endash",
    "\\f",          "\\fonttbl", "\\fs",   "\\green", "\\highlight", "\\i",        "\\line",      "\\lquote",
    "\\nosupersub", "\\par",     "\\pard", "\\plain", "\\pnf",       "\\pnlvlblt", "\\pnlvlbody", "\\pntext",
    "\\qc",         "\\qr",      "\\red",  "\\row",   "\\rquote",    "\\rtf",      "\\strike",    "\\sub",
    "\\super",      "\\trowd",   "\\tab",  "\\u",     "\\ul",        "\\ulnone",   "\\v"};

Z_IMPLEMENT_CLASS(ZEZExporter, TInterfacedObject)
Z_IMPLEMENT_CLASS(TDCHTMLExporter, ZEZExporter)
Z_IMPLEMENT_CLASS(THTMLExporter, TDCHTMLExporter)
Z_IMPLEMENT_CLASS(THTMLContentWriter, TDCHTMLExporter)
Z_IMPLEMENT_CLASS(THTMLIndexWriter, TDCHTMLExporter)

namespace {
// The order follows TParagraphAlign, because StartParagraph uses the enum value as the index:
// paJustify is 3 and gives "justify".
const std::array<const char*, 4> HtmlAlignNames = {"left", "center", "right", "justify"};
// The order follows TTableFrame, as that of HtmlRulesNames follows TTableRules; StartTable indexes
// both by enum value, so tfhsides, 3, gives "hsides".
const std::array<const char*, 9> HtmlFrameNames = {"void", "above",  "below", "hsides", "lhs",
                                                   "rhs",  "vsides", "box",   "border"};
const std::array<const char*, 5> HtmlRulesNames = {"none", "groups", "rows", "cols", "all"};

std::string IntText(Integer V) { return std::to_string(V); }

// Escapes a value written inside double quotes or as element text that is not ours: "&", "<", ">" and, with
// Quote, the double quote.
std::string EscapeMarkup(std::string_view S, bool Quote) {
  std::string R;
  R.reserve(S.size());
  // One pass over the input, so the "&" of an entity just appended is not escaped again: "a<b&c"
  // becomes "a&lt;b&amp;c".
  for (const char C : S) {
    switch (C) {
      case '&': R += "&amp;"; break;
      case '<': R += "&lt;"; break;
      case '>': R += "&gt;"; break;
      case '"':
        if (Quote) {
          R += "&quot;";
        } else {
          R += C;
        }
        break;
      default: R += C;
    }
  }
  return R;
}

}  // namespace

void ZEZExporter::WriteString(const std::string& S) {
  if (!S.empty()) {
    Stream->WriteBuffer(S.data(), static_cast<LongInt>(S.size()));
  }
}

// Group kinds, and kinds such as skMethod that have no group, come back unchanged, so applying
// this twice gives the same result as once.
ZEZSectionKind DCGetGroupSectionKind(ZEZSectionKind Kind) {
  switch (Kind) {
    case skClass: return skClassesGroup;
    case skInterface: return skInterfacesGroup;
    case skType: return skTypesGroup;
    case skProcedure: return skProceduresGroup;
    case skVariable: return skVariableGroup;
    case skUnit: return skUnitsGroup;
    default: return Kind;
  }
}

std::string ColorToHtml(TColor Color) {
  static const char* Hex = "0123456789ABCDEF";
  const COLORREF C = ColorToRGB(Color);
  std::string R = "#";
  // A COLORREF keeps red in its lowest byte, so the channels are taken one by one to get the order
  // HTML expects: 0x00FF8000 becomes "#0080FF".
  for (const BYTE B : {GetRValue(C), GetGValue(C), GetBValue(C)}) {
    R += Hex[B >> 4];
    R += Hex[B & 15];
  }
  return R;
}

// The ranges join without gaps from 1 to 35 points: 11 gives 2, 12 gives 3 and 35 gives 6.
Integer PointsToHtmlSize(Integer Points) {
  if (Points >= 1 && Points <= 8) {
    return 1;
  }
  if (Points >= 9 && Points <= 11) {
    return 2;
  }
  if (Points >= 12 && Points <= 13) {
    return 3;
  }
  if (Points >= 14 && Points <= 17) {
    return 4;
  }
  if (Points >= 18 && Points <= 23) {
    return 5;
  }
  if (Points >= 24 && Points <= 35) {
    return 6;
  }
  // Reached by each value outside 1 to 35, so by 36 and more but also by 0 and less.
  return 7;
}

std::string HtmlAttributeEscape(std::string_view S) { return EscapeMarkup(S, true); }

std::string HtmlTranslate(std::string_view S) {
  std::string R;
  // The extra quarter is only a guess at the room the entities need; the string still grows when
  // there are more.
  R.reserve(S.size() + S.size() / 4);
  std::size_t Plain = 0;  // the start of the characters not written yet that need no entity
  for (std::size_t I = 0; I < S.size(); ++I) {
    const char* Entity = nullptr;
    switch (S[I]) {
      case ' ': Entity = "&nbsp;"; break;
      case '"': Entity = "&quot;"; break;
      case '&': Entity = "&amp;"; break;
      case '<': Entity = "&lt;"; break;
      case '>': Entity = "&gt;"; break;
      // Goes on with the next character and leaves Plain where it is, so the pending run grows and
      // is copied in one piece later.
      default: continue;
    }
    // Writes the pending run and then the entity. For "a <b" the blank sends out "a&nbsp;" and
    // sets Plain to 2, "<" adds an empty run and "&lt;", and the tail "b" follows after the loop.
    R.append(S.data() + Plain, I - Plain).append(Entity);
    Plain = I + 1;
  }
  // The tail after the last entity, or the whole text when nothing needed one.
  R.append(S.data() + Plain, S.size() - Plain);
  return R;
}

// ---- TDCHTMLExporter ----

std::string TDCHTMLExporter::TranslateString(const std::string& S) { return HtmlTranslate(S); }

// The tag goes out as given, without escaping, and FLastComplexTag is not touched, so simple tags
// between two complex ones do not affect the line break.
void TDCHTMLExporter::BeginTag(const std::string& Tag) {
  FTagText.assign(1, '<').append(Tag).append(1, '>');
  WriteString(FTagText);
}

void TDCHTMLExporter::EndTag(const std::string& Tag) {
  FTagText.assign("</").append(Tag).append(1, '>');
  WriteString(FTagText);
}

// Content is what stands between the brackets, name and attributes together; Tag serves only for
// the comparison with the previous complex tag.
void TDCHTMLExporter::BeginComplexTag(const std::string& Tag, const std::string& Content) {
  FTagText = Content;
  WriteComplexTag(Tag);
}

void TDCHTMLExporter::WriteComplexTag(std::string_view Tag) {
  // CR LF, when another complex tag came last, goes out with the tag.
  const bool Break = !FLastComplexTag.empty() && FLastComplexTag != Tag;
  // The first complex tag and a repeat of the same one get no break: TR after TABLE starts a new
  // line, while a second TR goes on in the same line even if its end tag came between.
  FTagText.insert(0, Break ? "\r\n<" : "<");
  FTagText += '>';
  WriteString(FTagText);
  FLastComplexTag = Tag;
}

void TDCHTMLExporter::BeginOneAttributeTag(std::string_view Tag, std::string_view Name, std::string_view Value,
                                           bool Escape) {
  // Overwrites FTagText, so neither Tag nor Value may be a view into it. An empty Value leaves
  // just the bare tag.
  FTagText.assign(Tag);
  if (!Value.empty()) {
    FTagText.append(1, ' ').append(Name).append("=\"");
    if (Escape) {
      FTagText += EscapeMarkup(Value, true);
    } else {
      FTagText += Value;
    }
    FTagText += '"';
  }
  WriteComplexTag(Tag);
}

void TDCHTMLExporter::BeginTagEx(const std::string& Tag, const std::vector<std::string>& Names,
                                 const std::vector<std::string>& Values) {
  std::string Content = Tag;
  // Names and values are paired by position; surplus entries in the longer list are dropped.
  for (std::size_t I = 0; I < Names.size() && I < Values.size(); ++I) {
    if (Values[I].empty()) {
      continue;
    }
    // With an empty Tag the first attribute must follow "<" directly. The help pages rely on this:
    // the names "param name" and "value" then give <param name="Name" value="Intro">.
    if (!Content.empty()) {
      Content += ' ';
    }
    // Values are names and addresses from outside: a quote or "<" in them must not end the attribute.
    Content += Names[I] + "=\"" + EscapeMarkup(Values[I], true) + "\"";
  }
  BeginComplexTag(Tag, Content);
}

void TDCHTMLExporter::StartParagraph(TParagraphAlign Align) { BeginTagEx("P", {"Align"}, {HtmlAlignNames[Align]}); }
void TDCHTMLExporter::FinishParagraph() { EndTag("P"); }
void TDCHTMLExporter::StartNonScrolledArea() { StartParagraph(paLeft); }
void TDCHTMLExporter::FinishNonScrolledArea() { FinishParagraph(); }
void TDCHTMLExporter::NewLine() { WriteString("<BR>\r\n"); }
void TDCHTMLExporter::StartFont(const std::string& Name) {
  // FFaceText always belongs to FFaceName, so a run of text in the same face skips the escaping.
  // Both start out empty, which makes an empty name match at once and give a bare font tag.
  if (Name != FFaceName) {
    FFaceName = Name;
    FFaceText = EscapeMarkup(Name, true);
  }
  // The text is already escaped; doing it again would turn "&amp;" into "&amp;amp;".
  BeginOneAttributeTag("font", "face", FFaceText, false);
}
void TDCHTMLExporter::StartFontWithCharSet(const std::string& Name, Byte CharSet) {
  (void)CharSet;
  StartFont(Name);
}
void TDCHTMLExporter::FinishFont() { EndTag("font"); }
void TDCHTMLExporter::StartBigFont() { BeginTag("BIG"); }
void TDCHTMLExporter::FinishBigFont() { EndTag("BIG"); }
void TDCHTMLExporter::StartSmallFont() { BeginTag("SMALL"); }
void TDCHTMLExporter::FinishSmallFont() { EndTag("SMALL"); }
void TDCHTMLExporter::StartFontSize(Integer Size) {
  // A single character is enough because the size never exceeds 7: 12 points give size 3 and so
  // the digit '3'.
  const char Digit = static_cast<char>('0' + PointsToHtmlSize(Size));  // 1 to 7
  BeginOneAttributeTag("font", "SIZE", std::string_view(&Digit, 1), false);
}
void TDCHTMLExporter::FinishFontSize() { EndTag("font"); }
void TDCHTMLExporter::StartItalic() { BeginTag("I"); }
void TDCHTMLExporter::FinishItalic() { EndTag("I"); }
void TDCHTMLExporter::StartBold() { BeginTag("B"); }
void TDCHTMLExporter::FinishBold() { EndTag("B"); }
void TDCHTMLExporter::StartUnderline() { BeginTag("U"); }
void TDCHTMLExporter::FinishUnderline() { EndTag("U"); }
void TDCHTMLExporter::StartStrikeOut() { BeginTag("S"); }
void TDCHTMLExporter::FinishStrikeOut() { EndTag("S"); }
// Lists and their items are complex tags, so they start a new line after a different complex tag,
// while items in a row share one line.
void TDCHTMLExporter::StartNumberedList() { BeginTagWithLine("ol"); }
void TDCHTMLExporter::FinishNumberedList() { EndTag("ol"); }
void TDCHTMLExporter::StartBulletedList() { BeginTagWithLine("ul"); }
void TDCHTMLExporter::FinishBulletedList() { EndTag("ul"); }
void TDCHTMLExporter::StartBulletListItem() { BeginTagWithLine("li"); }
void TDCHTMLExporter::FinishBulletListItem() { EndTag("li"); }
void TDCHTMLExporter::StartNumberedListItem() { BeginTagWithLine("li"); }
void TDCHTMLExporter::FinishNumberedListItem() { EndTag("li"); }
void TDCHTMLExporter::StartQuote() { BeginTag("blockquote"); }
void TDCHTMLExporter::FinishQuote() { EndTag("blockquote"); }
void TDCHTMLExporter::StartSubScript() { BeginTag("sub"); }
void TDCHTMLExporter::FinishSubScript() { EndTag("sub"); }
void TDCHTMLExporter::StartSuperScript() { BeginTag("sup"); }
void TDCHTMLExporter::FinishSuperScript() { EndTag("sup"); }
void TDCHTMLExporter::StartColor(TColor Color) {
  static const char* Hex = "0123456789ABCDEF";
  const COLORREF C = ColorToRGB(Color);
  const BYTE Parts[3] = {GetRValue(C), GetGValue(C), GetBValue(C)};
  char Text[7] = {'#'};
  for (int I = 0; I < 3; ++I) {
    Text[1 + 2 * I] = Hex[Parts[I] >> 4];
    Text[2 + 2 * I] = Hex[Parts[I] & 15];
  }
  BeginOneAttributeTag("font", "color", std::string_view(Text, 7), false);
}
void TDCHTMLExporter::FinishColor() { EndTag("font"); }
void TDCHTMLExporter::StartBackground(TColor Color) {
  if (!SkipHtmlHeader) {
    BeginTagEx("Body", {"BGCOLOR"}, {ColorToHtml(Color)});
  }
}
void TDCHTMLExporter::FinishBackground() {
  if (!SkipHtmlHeader) {
    EndTag("Body");
  }
}
// The background of a text run gives no output in this back end; the pair is here because the
// interface demands it.
void TDCHTMLExporter::StartBackColor(TColor Color) { (void)Color; }
void TDCHTMLExporter::FinishBackColor() {}
void TDCHTMLExporter::StartHRef(const std::string& Ref, TWindowStyle Style) {
  (void)Style;
  // Ref is a page name without its extension: "topic" links to "topic.html". Full addresses go
  // through WriteExternalURL, which adds nothing.
  BeginTagEx("A", {"href"}, {Ref + ".html"});
}
void TDCHTMLExporter::FinishHRef() { EndTag("A"); }

void TDCHTMLExporter::StartTable(const TTableParams& Params) {
  // Turns "not given" into an empty value, which BeginTagEx leaves out: Width 0 writes no width
  // attribute, Width 100 writes width="100".
  auto Opt = [](Integer V) { return V == 0 ? std::string() : IntText(V); };
  // Keeps the index inside the array: a frame value of 9 or more is written as "border". Rules are
  // limited in the same way.
  const auto Frame = std::min<std::size_t>(Params.Frame, HtmlFrameNames.size() - 1);
  const auto Rules = std::min<std::size_t>(Params.Rules, HtmlRulesNames.size() - 1);
  BeginTagEx("TABLE", {"width", "border", "frame", "rules", "cellspacing", "cellpadding"},
             {Opt(Params.Width), Opt(Params.Border), HtmlFrameNames[Frame], HtmlRulesNames[Rules],
              Opt(Params.CellSpacing), Opt(Params.CellPadding)});
}
void TDCHTMLExporter::FinishTable() { EndTag("TABLE"); }
void TDCHTMLExporter::StartTableRow() { BeginTagWithLine("TR"); }
void TDCHTMLExporter::FinishTableRow() { EndTag("TR"); }
void TDCHTMLExporter::StartTableDataCell(Integer Width) {
  BeginTagEx("TD", {"width"}, {Width == 0 ? std::string() : IntText(Width)});
}
void TDCHTMLExporter::FinishTableDataCell() { EndTag("TD"); }

void TDCHTMLExporter::StartDocument(const std::string& Title) {
  if (!SkipHtmlHeader) {
    // The title is a file name: escaped so that "<" or "&" in it cannot end the element or start markup.
    WriteString("<Html><Head></Head><Title>" + EscapeMarkup(Title, false) + "</Title><Body>");
  }
  // Opened even when the frame is skipped, so FinishDocument can close a font in both cases.
  StartFont(SDefaultFont);
}

void TDCHTMLExporter::FinishDocument() {
  // The font was opened last, inside Body, so it has to be closed before Body.
  FinishFont();
  if (!SkipHtmlHeader) {
    WriteString("</Body></Html>");
  }
}

// A page is a complete document of its own, with frame and default font.
void TDCHTMLExporter::StartPage(const std::string& Name) { StartDocument(Name); }
void TDCHTMLExporter::FinishPage() { FinishDocument(); }

void TDCHTMLExporter::AddSpaces(Integer Count) {
  std::string S;
  // A Count of 0 or less writes nothing.
  for (Integer I = 0; I < Count; ++I) {
    S += "&nbsp;";
  }
  WriteString(S);
}

void TDCHTMLExporter::AddImage(const std::string& FileName, Integer Width, Integer Height) {
  if (FileName.empty()) {
    return;
  }
  // Two zeros mean that no size is known, and the tag then carries src alone.
  if (Width != 0 || Height != 0) {
    BeginTagEx("img", {"src", "WIDTH", "HEIGHT"}, {FileName, IntText(Width), IntText(Height)});
  } else {
    BeginTagEx("img", {"src"}, {FileName});
  }
}

void TDCHTMLExporter::DrawHorzLine() { WriteString("<HR>"); }

void TDCHTMLExporter::WriteExternalURL(const std::string& Text, const std::string& URL) {
  BeginTagEx("A", {"href", "target"}, {URL, "_blank"});
  // Only URL is escaped, by BeginTagEx; Text goes out as it is, so the caller passes it through
  // TranslateString first.
  WriteString(Text);
  EndTag("A");
}

// Frees the stream but does not finish the page: the caller has to call FinishDocument before,
// unlike with the two help writers.
THTMLExporter::~THTMLExporter() { delete Stream; }

// ---- help contents and index ----

namespace {
// Leaves the OBJECT element open so that the caller can add more parameters; the caller must then
// end it with EndTag("OBJECT").
void WriteSitemapObject(TDCHTMLExporter& E, const std::string& Name) {
  // Pretends that an OBJECT came last, which keeps the tag on the line of its list item. The
  // parameter after it has an empty tag name, differs from "OBJECT" and so starts a new line.
  E.SetLastComplexTag("OBJECT");
  E.BeginTagEx("OBJECT", {"type"}, {"text/sitemap"});
  E.BeginTagEx("", {"param name", "value"}, {"Name", Name});
}
}  // namespace

// Writes to the stream at once, so the stream must be ready for output when the writer is created.
THTMLContentWriter::THTMLContentWriter(TStream* AStream) : TDCHTMLExporter(AStream) { StartDocument("Content"); }

THTMLContentWriter::~THTMLContentWriter() {
  // Finishing needs the stream and therefore comes before the delete; an exception leaving a
  // destructor would end the program.
  try {
    FinishDocument();
  } catch (const Exception&) {
    // A failing stream cannot be reported from here; the stream is freed all the same.
  }
  delete Stream;
}

// Opens a list holding one item and leaves the list open, so sections started before the matching
// FinishSection are nested inside it. Each call needs exactly one FinishSection.
void THTMLContentWriter::StartSection(const std::string& Name, const std::string& Ref) {
  NewLine();
  StartBulletedList();
  StartBulletListItem();
  WriteSitemapObject(*this, Name);
  // A section without a page is a mere heading and gets no "Local" parameter.
  if (!Ref.empty()) {
    BeginTagEx("", {"param name", "value"}, {"Local", Ref + ".html"});
  }
  EndTag("OBJECT");
  FinishBulletListItem();
}

void THTMLContentWriter::FinishSection() { FinishBulletedList(); }

void THTMLContentWriter::StartSectionEx(const std::string& Name, const std::string& Ref, ZEZSectionKind Kind,
                                        const std::string& S1, const std::string& S2) {
  (void)Kind;
  (void)S1;
  (void)S2;
  StartSection(Name, Ref);
}

namespace {
// Keeps what follows the last dot and drops one trailing comma: "Forms.TForm.Show," gives "Show".
// A name ending in a dot gives an empty string.
std::string ShortSectionName(const std::string& Name) {
  std::string S = Name;
  const auto Dot = S.rfind('.');
  if (Dot != std::string::npos) {
    S.erase(0, Dot + 1);
  }
  if (!S.empty() && S.back() == ',') {
    S.pop_back();
  }
  return S;
}
}  // namespace

THTMLIndexWriter::THTMLIndexWriter(TStream* AStream) : TDCHTMLExporter(AStream), FIndex(new TStringList()) {
  // Sorting puts a key before the longer keys that begin with it, so ".Forms" is written before
  // ".Forms.TForm".
  FIndex->SetSorted(true);
  StartDocument("Index");
}

THTMLIndexWriter::~THTMLIndexWriter() {
  try {
    Flush();
  } catch (const Exception&) {
    // As with the contents page: the stream is freed whatever happened.
  }
  // The entry lists were created in StartSection and are freed here, once Flush has read them;
  // FIndex itself goes afterwards with its unique_ptr.
  for (Integer I = 0; I < FIndex->Count(); ++I) {
    delete FIndex->Objects(I);
  }
  delete Stream;
}

void THTMLIndexWriter::StartSection(const std::string& Name, const std::string& Ref) {
  const std::string Short = ShortSectionName(Name);
  // Pushed before the early return, so that FinishSection always has its own entry to remove and a
  // section without a page still counts as a level for those below it.
  FSections.push_back(Short);
  if (Short.empty() || Ref.empty()) {
    return;
  }
  // Each open section adds a dot and its short name, so "Forms" and "TForm" give ".Forms.TForm".
  // Short names contain no dots, which lets Flush read the level from the number of dots.
  std::string Key;
  for (const auto& S : FSections) {
    Key += "." + S;
  }
  Integer Index = FIndex->IndexOf(Key);
  // The first section with this key creates its list; later ones with the same key add to it and
  // become further targets of one keyword.
  if (Index < 0) {
    auto* Entries = new TStringList();
    Entries->SetSorted(true);
    Index = FIndex->AddObject(Key, Entries);
  }
  // Flush splits the entry at the first "!", so Name must not contain one.
  static_cast<TStringList*>(FIndex->Objects(Index))->Add(Name + "!" + Ref + ".html");
}

void THTMLIndexWriter::FinishSection() {
  // A surplus call is ignored.
  if (!FSections.empty()) {
    FSections.pop_back();
  }
}

// Opens or closes lists one at a time until FLevel equals Level, so going from 1 to 3 opens two
// lists and going back closes both.
void THTMLIndexWriter::SetLevel(Integer Level) {
  while (FLevel < Level) {
    StartBulletedList();
    ++FLevel;
  }
  while (FLevel > Level) {
    FinishBulletedList();
    --FLevel;
  }
}

void THTMLIndexWriter::Flush() {
  if (FFlushed) {
    return;
  }
  // Set before anything is written: if the stream fails halfway, the call from the destructor does
  // not start the page again.
  FFlushed = true;
  for (Integer I = 0; I < FIndex->Count(); ++I) {
    const std::string Key = FIndex->Strings(I);
    // ".Forms.TForm" has two dots and belongs in the second list level; the keyword shown below is
    // the part after the last dot, "TForm".
    SetLevel(static_cast<Integer>(std::count(Key.begin(), Key.end(), '.')));
    auto* Entries = static_cast<TStringList*>(FIndex->Objects(I));
    if (Entries->Count() == 0) {
      continue;
    }
    StartBulletListItem();
    WriteSitemapObject(*this, Key.substr(Key.rfind('.') + 1));
    for (Integer J = 0; J < Entries->Count(); ++J) {
      const std::string E = Entries->Strings(J);
      const auto Bang = E.find('!');
      // "TForm.Show!show.html" gives the name "TForm.Show" and the file "show.html"; each entry
      // adds such a pair to the same object.
      BeginTagEx("", {"param name", "value"}, {"Name", E.substr(0, Bang)});
      BeginTagEx("", {"param name", "value"}, {"Local", Bang == std::string::npos ? "" : E.substr(Bang + 1)});
    }
    EndTag("OBJECT");
    FinishBulletListItem();
  }
  // Closes the lists still open after the last key, before the page itself is closed.
  SetLevel(0);
  FinishDocument();
}

// ---- plain-text escaping ----

std::string DCExportToHTML(const std::string& S) {
  std::string R;
  R.reserve(S.size());
  for (const char C : S) {
    switch (C) {
      case '<': R += "&lt;"; break;
      case '>': R += "&gt;"; break;
      case '\n': R += "<BR>"; break;
      // Dropped because the line feed alone makes the break, so CR LF gives one "<BR>" and not
      // two.
      case '\r': break;
      default: R += C;
    }
  }
  // Each pair of blanks becomes "&nbsp; " until no pair is left.
  std::string Out;
  Out.reserve(R.size());
  for (std::size_t I = 0; I < R.size(); ++I) {
    // Pairs are taken from left to right without overlap, and the extra step skips the second
    // blank: four blanks become "&nbsp; &nbsp; ".
    if (R[I] == ' ' && I + 1 < R.size() && R[I + 1] == ' ') {
      Out += "&nbsp; ";
      ++I;
    } else {
      Out += R[I];
    }
  }
  return Out;
}

void DCProcessHTMLSysSymbols(std::string& S) {
  std::string R;
  R.reserve(S.size());
  for (std::size_t I = 0; I < S.size(); ++I) {
    // The match is case-sensitive, so "<br>" is escaped like other text. Near the end of S fewer
    // than four characters are compared, which simply fails to match.
    if (S.compare(I, 4, "<BR>") == 0) {
      R += "<BR>";
      // Together with the loop's own step this passes the four characters of "<BR>".
      I += 3;
    } else if (S[I] == '<') {
      R += "&lt;";
    } else if (S[I] == '>') {
      R += "&gt;";
    } else if (S[I] == '\t') {
      // Moves to the last tab of the run so that the whole run gives one marker: two tabs between
      // "a" and "b" give "a&nbsp;-&nbsp;b".
      while (I + 1 < S.size() && S[I + 1] == '\t') {
        ++I;
      }
      R += "&nbsp;-&nbsp;";
    } else {
      R += S[I];
    }
  }
  // S is replaced only after the loop, which reads it to the end. "&" was copied unchanged, so
  // entities already in the text survive.
  S = std::move(R);
}

}  // namespace Dcexport
