// The RTF back end of the exporter framework: the writer list with its font, colour and table objects, the
// exporter's callbacks, the help contents and index writers, and the plain-text export functions.
#include "codeeditor/Dcexport.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"

#include <array>
#include <cmath>

namespace Dcexport {

// Exporter callbacks become RTF control words and text that the writer list collects in one memory
// buffer, while marks record the offsets where something has to be worked out later. Fonts and
// colours receive a table index on first use, and a table gathers its rows and cells in its own
// object. FinishDocument then flushes the buffer, filling in the font and colour tables, the
// finished tables and the page footnotes at their marks. The order matters: page keywords come
// from the index list, so index sections must be added before that flush. The plain-text functions
// at the end drive the same callbacks for a single string.
Z_IMPLEMENT_CLASS(TWriterObject, TObject)
Z_IMPLEMENT_CLASS(TWriterFontObject, TWriterObject)
Z_IMPLEMENT_CLASS(TWriterColorObject, TWriterObject)
Z_IMPLEMENT_CLASS(TWriterTableObject, TWriterObject)
Z_IMPLEMENT_CLASS(TRTFWriterList, TObject)
Z_IMPLEMENT_CLASS(TDCRTFExporter, ZEZExporter)

namespace {
constexpr std::string_view CrLf = "\r\n";
const std::array<const char*, 4> RtfAlignNames = {"ql", "qc", "qr", "qj"};
const std::array<const char*, 3> RtfWindowNames = {"main", "", "second"};
// Indexed by the table's Frame value, which BeginTag clamps to the last entry. The names have no
// leading backslash because the row tag they are appended to already ends in one.
const std::array<const char*, 9> RtfBorderNames = {"void",
                                                   "trbrdrt",
                                                   "trbrdrb",
                                                   "trbrdrh",
                                                   "trbrdrl",
                                                   "trbrdrr",
                                                   "trbrdrv",
                                                   "trbrdrt\\trbrdrb\\trbrdrh\\trbrdrl\\trbrdrr\\trbrdrv",
                                                   "trbrdrt\\trbrdrb\\trbrdrh\\trbrdrl\\trbrdrr\\trbrdrv"};

std::string IntText(Int64 V) { return std::to_string(V); }

void Put(TStream* Stream, std::string_view S) {
  if (!S.empty()) {
    Stream->WriteBuffer(S.data(), static_cast<LongInt>(S.size()));
  }
}

// A cell position in twips: Sum x 56.7 / 2, to the nearest integer with halves to even.
Int64 CellX(Int64 Sum) {
  // The integer path below relies on a non-negative remainder, so negative sums go through
  // floating point, where nearbyint also sends halves to even in the default rounding mode.
  if (Sum < 0) {
    return static_cast<Int64>(std::nearbyint(static_cast<double>(Sum) * 56.7 / 2.0));
  }
  // Sum x 56.7 / 2 equals Sum x 567 / 20, so whole numbers give an exact remainder and a true half
  // can be recognised. For 250, Q is 141750, N is 7087 and Rem is 10; N is odd, so the result is
  // 7088. For 750, N is 21262 with Rem 10 and stays, being even.
  const Int64 Q = Sum * 567;
  Int64 N = Q / 20;
  const Int64 Rem = Q % 20;
  if (Rem > 10 || (Rem == 10 && (N & 1) != 0)) {
    ++N;
  }
  return N;
}

// "Guide.Setup" gives "Setup"; a name without a dot comes back whole, and one ending in a dot
// gives an empty string.
std::string AfterLastDot(const std::string& Name) {
  const auto Dot = Name.rfind('.');
  return Dot == std::string::npos ? Name : Name.substr(Dot + 1);
}
}  // namespace

// ---- writer objects ----

void TWriterObject::WriteString(TStream* Stream, const std::string& S) { Put(Stream, S); }

void TWriterObject::WritelnString(TStream* Stream, const std::string& S) {
  WriteString(Stream, S);
  WriteString(Stream, std::string(CrLf));
}

// The default font takes index 0 before any caller can add one, so literal \f0 references such as
// the one in DrawHorzLine always have a table entry.
TWriterFontObject::TWriterFontObject() : FNames(new TStringList()) { AddFont(SRtfDefaultFont, 1); }

// Returns the number to write after \f. The character set of the first registration wins: adding a
// known name again with another CharSet returns the old index and leaves the stored set alone.
Integer TWriterFontObject::AddFont(const std::string& Name, Byte CharSet) {
  if (const auto Known = FKnown.find(Name); Known != FKnown.end()) {
    return Known->second;
  }
  // Added names also go into FKnown, so a hit here means the list treats a different spelling as
  // equal. That spelling is then cached with the same index.
  Integer Index = FNames->IndexOf(Name);
  if (Index < 0) {
    // FCharSets runs parallel to FNames and Flush reads both with one index, so they must grow
    // together.
    FCharSets.push_back(CharSet);
    Index = FNames->Add(Name);
  }
  FKnown.emplace(Name, Index);
  return Index;
}

void TWriterFontObject::Flush(TStream* Stream) {
  if (Count() == 0) {
    return;
  }
  WritelnString(Stream, "{\\fonttbl");
  for (Integer I = 0; I < Count(); ++I) {
    if (IgnoreCharSet) {
      WritelnString(Stream, "{\\f" + IntText(I) + " " + FNames->Strings(I) + ";}");
    } else {
      WritelnString(Stream, "{\\f" + IntText(I) + "\\fcharset" + IntText(FCharSets[static_cast<std::size_t>(I)]) + " " +
                                FNames->Strings(I) + ";}");
    }
  }
  WritelnString(Stream, "}");
}

TWriterColorObject::TWriterColorObject() : FColors(new TStringList()) {}

// Returns the number to write after \cf or \highlight, which is the position in the colour table.
// The lookup uses the resolved RGB value, so two TColor values that resolve to the same colour
// share one entry.
Integer TWriterColorObject::AddColor(TColor Color) {
  const COLORREF C = ColorToRGB(Color);
  if (const auto Known = FIndexes.find(C); Known != FIndexes.end()) {
    return Known->second;
  }
  const Integer Index = FColors->Add("\\red" + IntText(GetRValue(C)) + "\\green" + IntText(GetGValue(C)) + "\\blue" +
                                     IntText(GetBValue(C)));
  FIndexes.emplace(C, Index);
  return Index;
}

void TWriterColorObject::Flush(TStream* Stream) {
  if (Count() == 0) {
    return;
  }
  WritelnString(Stream, "{\\colortbl");
  for (Integer I = 0; I < Count(); ++I) {
    WritelnString(Stream, FColors->Strings(I) + ";");
  }
  WritelnString(Stream, "}");
}

// A row tag opens a new row and a cell tag opens a cell in the latest row; a cell tag before the
// first row is ignored. The cell is stored as "width=text", so a width of 100 starts as "100=" and
// IsEmbeddedString appends the text.
void TWriterTableObject::BeginTag(const std::string& Tag) {
  if (Tag == "\\trowd\\") {
    const auto Frame = std::min<std::size_t>(FParams.Frame, RtfBorderNames.size() - 1);
    FRows.push_back(TRow{std::string("{\\trowd\\") + RtfBorderNames[Frame], {}});
  } else if (Tag == "cell" && !FRows.empty()) {
    // A width of 0 means none was given and becomes 250.
    FRows.back().Cells.push_back(IntText(TagValue == 0 ? 250 : TagValue) + "=");
  }
}

// Claims the string even when no cell is open, so while this object is on top of the stack its
// text never reaches the main buffer. Text arriving before the first cell of a row is dropped.
bool TWriterTableObject::IsEmbeddedString(const std::string& S) {
  if (!FRows.empty() && !FRows.back().Cells.empty()) {
    FRows.back().Cells.back() += S;
  }
  return true;
}

void TWriterTableObject::Flush(TStream* Stream) {
  if (FRows.empty()) {
    // FinishTable writes a closing brace whether or not rows were added, so an empty table still
    // has to open a group.
    WriteString(Stream, "{");
    return;
  }
  WritelnString(Stream, "{\\par");
  for (const auto& Row : FRows) {
    WritelnString(Stream, Row.Header);
    // \cellx takes the right edge of a cell, not its width, so widths are accumulated. Widths 100
    // and 150 give sums 100 and 250, written as \cellx2835 and \cellx7088. The edges of a row must
    // all precede its cell contents, hence the two loops.
    Int64 Sum = 0;
    for (const auto& Cell : Row.Cells) {
      // atoll stops at the '=' and so reads just the width; the second loop takes what follows the
      // first '=', which leaves any later '=' in the text intact.
      Sum += std::atoll(Cell.c_str());
      WritelnString(Stream, "\\cellx" + IntText(CellX(Sum)));
    }
    for (const auto& Cell : Row.Cells) {
      WritelnString(Stream, "\\pard \\intbl " + Cell.substr(Cell.find('=') + 1) + "\\cell");
    }
    WritelnString(Stream, "\\row\\pard}");
  }
}

// ---- the writer list ----

TRTFWriterList::TRTFWriterList()
    : FFont(new TWriterFontObject()),
      FColor(new TWriterColorObject()),
      FContent(new TStringList()),
      FIndex(new TStringList()) {
  FContent->SetSorted(true);
  FIndex->SetSorted(true);
  // Several sections may produce the same reference and keyword, and the index keeps each of them.
  FIndex->SetDuplicates(dupAccept);
}

TRTFWriterList::~TRTFWriterList() = default;

// The innermost writer object gets the first chance to take the text; what it declines, or what
// arrives with no object open, goes to the buffer.
void TRTFWriterList::WriteString(const std::string& S) {
  if (S.empty()) {
    return;
  }
  if (!FStack.empty() && FStack.back()->IsEmbeddedString(S)) {
    return;
  }
  AddEntry(S);
}

// Resolves a tag in a fixed order: font, colour, open writer objects from the innermost outwards,
// then plain output. The font and colour branches use the values left by SetTagParam, so that call
// has to come before the tag. With BracketsOff the control word is written without opening a
// group.
void TRTFWriterList::BeginTag(const std::string& Tag) {
  const char* Open = BracketsOff ? "\\" : "{\\";
  if (FFont->IsEmbeddedTag(Tag)) {
    // The tag is completed with the table index: the first font added after the default one yields
    // "{\f1 ". The trailing space ends the control word, so following text cannot run into the
    // number.
    const Integer Index = FFont->AddFont(FTagText, FTagCharSet);
    AddEntry(Open + Tag + IntText(Index) + " ");
    return;
  }
  if (FColor->IsEmbeddedTag(Tag)) {
    const Integer Index = FColor->AddColor(FTagValue);
    AddEntry(Open + Tag + IntText(Index) + " ");
    return;
  }
  for (auto It = FStack.rbegin(); It != FStack.rend(); ++It) {
    if ((*It)->IsEmbeddedTag(Tag)) {
      (*It)->TagText = FTagText;
      (*It)->TagValue = FTagValue;
      (*It)->BeginTag(Tag);
      return;
    }
  }
  if (Tag.empty()) {
    AddEntry(BracketsOff ? "" : "{");
  } else if (Tag.find("rtf1\\ansi") != std::string::npos) {
    // The header is marked so that Flush can place the font and colour tables directly behind it,
    // once the whole body has registered its fonts and colours.
    AddDocumentEntry(Open + Tag + " ");
  } else {
    AddEntry(Open + Tag + " ");
  }
  WriteString(std::string(CrLf));
}

// Mirrors BeginTag's search, so a tag handled by a writer object is also ended there. Otherwise a
// non-empty Tag is written just before the closing brace: "par" gives "\par}", an empty one "}".
void TRTFWriterList::EndTag(const std::string& Tag) {
  for (auto It = FStack.rbegin(); It != FStack.rend(); ++It) {
    if ((*It)->IsEmbeddedTag(Tag)) {
      (*It)->EndTag(Tag);
      return;
    }
  }
  const char* Close = BracketsOff ? "" : "}";
  AddEntry(Tag.empty() ? std::string(Close) : "\\" + Tag + Close);
}

void TRTFWriterList::StartWriterObject(TWriterObject* Object) {
  FObjects.emplace_back(Object);
  // A zero-length mark: the object's output is inserted at this offset and replaces nothing.
  // FObjects keeps the object after FinishWriterObject pops it, because the mark still points to
  // it at flush time.
  FMarks.push_back(TMark{FBuffer.size(), 0, mkObject, Object});
  FStack.push_back(Object);
}

void TRTFWriterList::FinishWriterObject() {
  if (!FStack.empty()) {
    FStack.pop_back();
  }
}

void TRTFWriterList::AddDocumentEntry(const std::string& S) {
  // The mark has to be taken before the text is appended, while the buffer size is still the
  // offset where the entry will begin.
  FMarks.push_back(TMark{FBuffer.size(), S.size(), mkDocument, nullptr});
  AddEntry(S);
}

void TRTFWriterList::AddPageEntry(const std::string& S) {
  FMarks.push_back(TMark{FBuffer.size(), S.size(), mkPage, nullptr});
  AddEntry(S);
}

// Copies the buffer in one pass, stopping at each mark. Marks are pushed at the growing end of the
// buffer, so their offsets never go backwards. For "{\rtf1\ansi " at offset 0 with length 12,
// those 12 bytes are written, then both tables, and copying resumes at 12. Nothing is cleared, so
// a second call would write the content again.
void TRTFWriterList::Flush(TStream* Stream) {
  std::size_t Pos = 0;
  const std::string_view Buffer(FBuffer);
  for (const auto& Mark : FMarks) {
    Put(Stream, Buffer.substr(Pos, Mark.Offset - Pos));
    switch (Mark.Kind) {
      case mkObject: Mark.Object->Flush(Stream); break;
      case mkDocument:
        Put(Stream, Buffer.substr(Mark.Offset, Mark.Length));
        FFont->Flush(Stream);
        FColor->Flush(Stream);
        break;
      case mkPage: WritePage(Stream, FBuffer.substr(Mark.Offset, Mark.Length)); break;
    }
    Pos = Mark.Offset + Mark.Length;
  }
  Put(Stream, Buffer.substr(Pos));
}

// Replaces a page entry with a page break and help footnotes. For "{\_page\Topic12}" the name is
// "Topic12", used for the # and A footnotes, and the $ title is the name without digits, "Topic".
// This runs at flush time so that keywords added after the page are included.
void TRTFWriterList::WritePage(TStream* Stream, const std::string& Entry) {
  Put(Stream, "{\\page}");
  std::string Name;
  const auto At = Entry.find("_page");
  // Skips "_page" and the backslash after it, six characters; the size test keeps substr from
  // throwing on a shorter entry.
  if (At != std::string::npos && At + 6 <= Entry.size()) {
    for (const char C : Entry.substr(At + 6)) {
      if (C != '{' && C != '}') {
        Name += C;
      }
    }
  }
  auto Footnote = [&](const char* Mark, const std::string& Text) {
    Put(Stream, std::string("\\super") + Mark + "{\\footnote {\\super" + Mark + " }" + Text + "}");
  };
  Footnote(" #", Name);
  std::string Title;
  for (const char C : Name) {
    if (C < '0' || C > '9') {
      Title += C;
    }
  }
  Footnote(" $", Title);
  std::string Keys;
  for (Integer Index = 0; Index < FIndex->Count(); ++Index) {
    const std::string E = FIndex->Strings(Index);
    const auto Bang = E.find('!');
    // Index entries have the form "reference!keyword". Comparing the position of '!' with the
    // name's length requires the whole reference to match, so "Topic1" does not pick up keywords
    // of "Topic12".
    if (Bang == Name.size() && E.compare(0, Bang, Name) == 0) {
      Keys += (Keys.empty() ? "" : ";") + E.substr(Bang + 1);
    }
  }
  if (!Keys.empty()) {
    Footnote(" K", "{" + Keys + "}");
  }
  Footnote(" A", Name);
}

// ---- the exporter ----

TDCRTFExporter::TDCRTFExporter(TStream* AStream) : ZEZExporter(AStream) {}
TDCRTFExporter::~TDCRTFExporter() = default;

// The list is created on first use and then owned by FList, so callbacks and the help writers
// share the same one.
TRTFWriterList* TDCRTFExporter::WriterList() {
  if (!FList) {
    FList.reset(GetRTFWriterClass());
  }
  return FList.get();
}

// Expects text that is already valid RTF, since control words pass through here as well. Escaping
// is therefore left to TranslateString, and just the byte 0xFF is rewritten as a hex escape.
void TDCRTFExporter::WriteString(const std::string& S) {
  if (S.find('\xFF') == std::string::npos) {
    WriterList()->WriteString(S);
    return;
  }
  std::string R;
  R.reserve(S.size() + 8);
  for (const char C : S) {
    if (C == '\xFF') {
      R += "\\'FF";
    } else {
      R += C;
    }
  }
  WriterList()->WriteString(R);
}

// Escapes plain text before it goes to WriteString: "a{b" becomes "a\{b" and a tab becomes "\tab
// ", whose space ends the control word. Line breaks are left as they are, so DCExportTo splits
// lines first.
std::string TDCRTFExporter::TranslateString(const std::string& S) {
  std::string R;
  R.reserve(S.size() + S.size() / 8);
  for (const char C : S) {
    if (C == '\t') {
      R += "\\tab ";
    } else {
      if (C == '\\' || C == '{' || C == '}') {
        R += '\\';
      }
      R += C;
    }
  }
  return R;
}

void TDCRTFExporter::WriteTag(const std::string& T) {
  // A page tag is stored as a marked entry so that WritePage can expand it; with BracketsOff it is
  // written as an ordinary tag.
  if (T.rfind("_page", 0) == 0 && WriterList()->BracketsOff == false) {
    WriterList()->AddPageEntry("{\\" + T + "}");
  } else {
    WriterList()->WriteString("{\\" + T + "}");
  }
  WriterList()->WriteString(std::string(CrLf));
}

void TDCRTFExporter::StartParagraph(TParagraphAlign Align) {
  Tag(std::string("par \\") + RtfAlignNames[std::min<std::size_t>(Align, 3)]);
}
void TDCRTFExporter::FinishParagraph() { EndTag("par\\pard"); }
void TDCRTFExporter::StartNonScrolledArea() { Tag(""); }
void TDCRTFExporter::FinishNonScrolledArea() {
  WriteTag("keepn\\par");
  EndTag();
}
void TDCRTFExporter::NewLine() {
  Tag("line");
  EndTag();
}
void TDCRTFExporter::StartFont(const std::string& Name) { StartFontWithCharSet(Name, 1); }
void TDCRTFExporter::StartFontWithCharSet(const std::string& Name, Byte CharSet) {
  WriterList()->SetTagParam(Name, 0, CharSet);
  Tag("f");
}
void TDCRTFExporter::FinishFont() { EndTag(); }
void TDCRTFExporter::StartBigFont() {
  FFontSize += 6;
  Tag("fs" + IntText(FFontSize));
}
void TDCRTFExporter::FinishBigFont() {
  FFontSize -= 6;
  EndTag();
}
void TDCRTFExporter::StartSmallFont() {
  FFontSize -= 6;
  // Just the written size is held at 1 or more. FFontSize itself may drop to zero or below, so
  // that FinishSmallFont restores the exact earlier value: 4 goes to -2, writes fs1, and returns
  // to 4.
  Tag(FFontSize > 0 ? "fs" + IntText(FFontSize) : std::string("fs1"));
}
void TDCRTFExporter::FinishSmallFont() {
  FFontSize += 6;
  EndTag();
}
// \fs counts half points, so a size of 10 is written as fs20.
void TDCRTFExporter::StartFontSize(Integer Size) { Tag("fs" + IntText(2 * static_cast<Int64>(Size))); }
void TDCRTFExporter::FinishFontSize() { EndTag(); }
void TDCRTFExporter::StartItalic() { Tag("i"); }
void TDCRTFExporter::FinishItalic() { EndTag(); }
void TDCRTFExporter::StartBold() { Tag("b"); }
void TDCRTFExporter::FinishBold() { EndTag(); }
void TDCRTFExporter::StartUnderline() { Tag("ul"); }
void TDCRTFExporter::FinishUnderline() { EndTag(); }
void TDCRTFExporter::StartStrikeOut() { Tag("strike"); }
void TDCRTFExporter::FinishStrikeOut() { EndTag(); }
void TDCRTFExporter::StartNumberedList() {
  // Opens a group without a control word, which the matching Finish call closes; the WriteTag
  // groups that follow are complete in themselves.
  Tag("");
  WriteTag("par");
  WriteTag("pntext");
  WriteTag("pn\\pnlvlbody\\pnstart1{\\pntxta .}");
}
void TDCRTFExporter::FinishNumberedList() { EndTag(); }
void TDCRTFExporter::StartBulletedList() {
  Tag("");
  WriteTag("par");
  WriteTag("pntext");
  WriteTag("pn\\pnlvlblt");
}
void TDCRTFExporter::FinishBulletedList() { EndTag(); }
void TDCRTFExporter::StartBulletListItem() {
  Tag("");
  WriteTag("pntext");
  WriteTag("pntxtb\\'b7");
}
void TDCRTFExporter::FinishBulletListItem() { EndTag("par"); }
void TDCRTFExporter::StartNumberedListItem() {
  Tag("");
  WriteTag("pntext");
  WriteTag("pntxtb\\pndec");
}
void TDCRTFExporter::FinishNumberedListItem() { EndTag("par"); }
void TDCRTFExporter::StartQuote() { Tag("pard\\li500"); }
void TDCRTFExporter::FinishQuote() { EndTag("par"); }
void TDCRTFExporter::StartSubScript() { Tag("sub"); }
void TDCRTFExporter::FinishSubScript() { EndTag(); }
void TDCRTFExporter::StartSuperScript() { Tag("super"); }
void TDCRTFExporter::FinishSuperScript() { EndTag(); }
void TDCRTFExporter::StartColor(TColor Color) {
  WriterList()->SetTagParam("", Color);
  Tag("cf");
}
void TDCRTFExporter::FinishColor() { EndTag(); }
void TDCRTFExporter::StartBackground(TColor Color) { (void)Color; }
void TDCRTFExporter::FinishBackground() {}
void TDCRTFExporter::StartBackColor(TColor Color) {
  WriterList()->SetTagParam("", Color);
  Tag("highlight");
}
void TDCRTFExporter::FinishBackColor() { EndTag(); }
// The target is remembered because it is written as hidden text after the visible link text. There
// is one slot for it, so links cannot be nested.
void TDCRTFExporter::StartHRef(const std::string& Ref, TWindowStyle Style) {
  Tag(Style == wsPopup ? "ul" : "uldb");
  FHRefStyle = Style;
  FHRef = Ref;
}
void TDCRTFExporter::FinishHRef() {
  if (FHRefStyle == wsPopup) {
    WriteTag("v " + FHRef);
  } else {
    // A jump appends the window name to the target: "Topic1" with style 0 gives "{\v
    // Topic1>main}".
    WriteTag("v " + FHRef + ">" + RtfWindowNames[std::min<std::size_t>(FHRefStyle, 2)]);
  }
  EndTag();
}
void TDCRTFExporter::StartTable(const TTableParams& Params) {
  WriterList()->StartWriterObject(new TWriterTableObject(Params));
}
void TDCRTFExporter::FinishTable() {
  // The table must leave the stack first, so that the closing tag goes to the buffer behind the
  // table's mark.
  WriterList()->FinishWriterObject();
  EndTag();
}
void TDCRTFExporter::StartTableRow() { Tag("\\trowd\\"); }
void TDCRTFExporter::FinishTableRow() { EndTag("\\trowd\\"); }
void TDCRTFExporter::StartTableDataCell(Integer Width) {
  WriterList()->SetTagParam("", Width);
  Tag("cell");
}
void TDCRTFExporter::FinishTableDataCell() { EndTag("cell"); }

void TDCRTFExporter::StartDocument(const std::string& Title) {
  (void)Title;
  Tag("rtf1\\ansi");
  Tag("plain");
  if (ParSpaceBefore > 0) {
    WriteString("\\sb" + IntText(ParSpaceBefore));
  }
  if (ParSpaceAfter > 0) {
    WriteString("\\sa" + IntText(ParSpaceAfter));
  }
}

void TDCRTFExporter::FinishDocument() {
  // Closes the two groups opened by StartDocument, "plain" and then the header group. Nothing
  // reaches the stream before the Flush below.
  EndTag();
  EndTag();
  WriterList()->Flush(Stream);
}

void TDCRTFExporter::StartPage(const std::string& Name) {
  Tag("");
  WriteTag("_page\\" + Name);
}
void TDCRTFExporter::FinishPage() { EndTag(); }
void TDCRTFExporter::AddSpaces(Integer Count) {
  // A negative count would turn into a huge size in the cast.
  if (Count > 0) {
    WriteString(std::string(static_cast<std::size_t>(Count), ' '));
  }
}
void TDCRTFExporter::AddImage(const std::string& FileName, Integer Width, Integer Height) {
  (void)Width;
  (void)Height;
  // The braces are escaped, so the bmc reference stays in the document as literal text instead of
  // forming an RTF group.
  WriteString(" \\{bmc " + FileName + "\\}");
}
void TDCRTFExporter::DrawHorzLine() { WriteString("\\par\\pard\\brdrt\\brdrs{\\f0\\fs2\\cf0  }\\par\\pard "); }
void TDCRTFExporter::WriteExternalURL(const std::string& Text, const std::string& URL) {
  WriteString("{\\uldb " + Text + "}{\\v *!ExecFile('" + URL + "')}");
}

// ---- help writers ----

void TRTFContentWriter::StartSection(const std::string& Name, const std::string& Ref) {
  ++FLevel;
  // The contents line goes straight to the stream, unlike the exporter's buffered output.
  // "Guide.Setup" with reference "p1" at level 2 is written as "2 Guide.Setup=p1", and the content
  // list receives "p1!Setup".
  Put(FStream, IntText(FLevel) + " " + Name + (Ref.empty() ? "" : "=" + Ref) + std::string(CrLf));
  FExporter->WriterList()->ContentList()->Add(Ref + "!" + AfterLastDot(Name));
}

void TRTFContentWriter::StartSectionEx(const std::string& Name, const std::string& Ref, ZEZSectionKind Kind,
                                       const std::string& S1, const std::string& S2) {
  (void)Kind;
  (void)S1;
  (void)S2;
  StartSection(Name, Ref);
}

// Builds a keyword from the section's short name and its direct parent: "Open" inside "Files"
// gives "Files,Open". Further ancestors are not included. WritePage later matches the part before
// '!' with the page name.
void TRTFIndexWriter::StartSection(const std::string& Name, const std::string& Ref) {
  const std::string Short = AfterLastDot(Name);
  const std::string Keyword = FSections.empty() ? Short : FSections.back() + "," + Short;
  FExporter->WriterList()->IndexList()->Add(Ref + "!" + Keyword);
  std::string Pushed = Short;
  // A trailing comma is removed before the name serves as a parent, or a child keyword would
  // contain two commas in a row.
  if (!Pushed.empty() && Pushed.back() == ',') {
    Pushed.pop_back();
  }
  FSections.push_back(Pushed);
}

void TRTFIndexWriter::FinishSection() {
  if (!FSections.empty()) {
    FSections.pop_back();
  }
}

// ---- unit functions ----

Integer AddFont(TDCRTFExporter* Exporter, const std::string& Name) {
  return Exporter->WriterList()->FontObject()->AddFont(Name, 1);
}

Integer AddColor(TDCRTFExporter* Exporter, TColor Color) {
  return Exporter->WriterList()->ColorObject()->AddColor(Color);
}

void DCExportTo(IDCExporter* Exporter, const std::string& S) {
  Exporter->StartDocument("");
  Exporter->StartFontSize(10);
  // Runs on leaving the function, also when a callback throws, and ends the font size before the
  // document, the reverse of the opening order. The actual output therefore happens here, after
  // the loop.
  const TScopeGuard Finish([Exporter] {
    Exporter->FinishFontSize();
    Exporter->FinishDocument();
  });
  // CR LF, a lone CR and a lone LF each count as one break, and NewLine is issued before every
  // line but the first. "a\r\nb\n" gives a, NewLine, b, with nothing for the final break, while an
  // empty line in the middle still produces its own NewLine.
  std::size_t Pos = 0;
  bool First = true;
  while (Pos < S.size()) {
    std::size_t End = Pos;
    while (End < S.size() && S[End] != '\r' && S[End] != '\n') {
      ++End;
    }
    if (!First) {
      Exporter->NewLine();
    }
    First = false;
    Exporter->WriteString(Exporter->TranslateString(S.substr(Pos, End - Pos)));
    Pos = End;
    if (Pos < S.size() && S[Pos] == '\r') {
      ++Pos;
      if (Pos < S.size() && S[Pos] == '\n') {
        ++Pos;
      }
    } else if (Pos < S.size()) {
      ++Pos;
    }
  }
}

void DCExportToRTFStream(TStream* Stream, const std::string& S) {
  TDCRTFExporter Exporter(Stream);
  DCExportTo(&Exporter, S);
}

std::string DCExportToRTF(const std::string& S) {
  TStringStream Stream("");
  // The stream is complete once this returns, because DCExportTo has finished and flushed the
  // document by then.
  DCExportToRTFStream(&Stream, S);
  return Stream.DataString();
}

}  // namespace Dcexport
