// The batch reports: report sections, message and link tables, and the page files.
#include "batchwizard/Batchreports.h"

#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchprocess.h"
#include "batchwizard/Batchwizardhost.h"
#include "core/Batchwizclass.h"
#include "core/Filestore.h"
#include "core/Linklist.h"
#include "core/Timeutils.h"
#include "core/Validatorlib.h"

#include "platform/classes/Streams.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/WebAddress.h"
#include "platform/win/Clock.h"
#include "platform/win/MessageBox.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <condition_variable>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

const char* const BUILT_IN_REPORT_CSS[] = {
    "body { background-color: white; font-family: arial, helvetica, sans-serif; font-size: small; color: black; }",
    "p { color: black; }",
    "a:hover { color: red; }",
    "li { color: black; }",
    "h1 { font-weight: bold; font-size: x-large; }",
    "h1.title { font-weight: bold; font-size: x-large; color: #202070; }",
    "h2 { font-size: large; }",
    "h3 { font-size: medium; }",
    "h3.target { color: #202070; }",
    "th { background-color: #6666ff; color: white; font-size: small; font-weight: bold; text-align: left; }",
    "td { background-color: #ffffbb; color: black; font-size: small; }",
    "table.validatormsgs { width: 100%; }",
    "table.linkcheck { margin-top: 10px; width: 100%; }",
    ".msgdescription { color: black; }",
    ".htmlsource { font-family: \"courier new\", monospace; color: blue; }",
    ".htmlsourcehighlight { color: red; font-weight: bold; }",
    ".errormsgtype { color: red; font-weight: bold; }",
    ".badlinkstatus { color: red; font-weight: bold; }",
    ".warningmsgtype { font-weight: bold; }",
    ".footer { font-family: tahoma, verdana, sans-serif; font-size: small; }",
    nullptr,
};

namespace {

// Appends N bytes of Text with "&", "<", ">" and the double quote as entities and every character outside ASCII
// as a numeric character reference, so that the report's text is right whatever charset it declares. Utf8 says
// how Text reads (a document's line, a UTF-8 name), else code page 1252.
void AppendSafe(std::string& Out, const char* Text, int N, bool Utf8) {
  const std::string_view S(Text, static_cast<std::size_t>(N));
  std::size_t Run = 0;
  for (std::size_t I = 0; I < S.size();) {
    const char* Entity = nullptr;
    std::size_t Length = 1;
    char32_t Code = 0;
    switch (S[I]) {
      case '&': Entity = "&amp;"; break;
      case '<': Entity = "&lt;"; break;
      case '>': Entity = "&gt;"; break;
      case '"': Entity = "&quot;"; break;
      default:
        if (static_cast<unsigned char>(S[I]) < 0x80) {
          ++I;
          continue;
        }
        Code = Utf8 ? Utf8CodePointAt(S, I, Length) : Cp1252ToUnicode(static_cast<unsigned char>(S[I]));
        break;
    }
    Out.append(S.substr(Run, I - Run));
    if (Entity != nullptr) {
      Out.append(Entity);
    } else {
      Out.append("&#").append(std::to_string(static_cast<std::uint32_t>(Code))).append(";");
    }
    I += Length;
    Run = I;
  }
  Out.append(S.substr(Run));
}

// Program text that may hold a UTF-8 name beside 1252 text reads as UTF-8 when it is well-formed UTF-8.
bool ReadsAsUtf8(std::string_view S) { return HasNonAscii(S) && IsValidUtf8(S); }

void AppendSafe(std::string& Out, const char* Text, int N) {
  AppendSafe(Out, Text, N, ReadsAsUtf8(std::string_view(Text, static_cast<std::size_t>(N))));
}

void AppendSafe(std::string& Out, const char* Text) {
  if (Text != nullptr) {
    AppendSafe(Out, Text, static_cast<int>(std::strlen(Text)));
  }
}

// Names, addresses and texts from documents and links, encoded as above; the password of an address they hold is
// shown as "***".
StrStore Safe(const char* Text) {
  std::string Out;
  AppendSafe(Out, HidePasswords(Text != nullptr ? Text : "").c_str());
  StrStore S;
  (void)S.setString(Out.data(), static_cast<int>(Out.size()));  // out of memory only shortens the report
  return S;
}

// An address or path as an attribute value: the bytes a URI may not hold are %-escaped (escapes already there are
// kept), then the text is encoded as above.
StrStore Href(const char* Text) {
  static const char Hex[] = "0123456789ABCDEF";
  StrStore Out;
  for (const char* P = Text != nullptr ? Text : ""; *P != 0; ++P) {
    const auto C = static_cast<unsigned char>(*P);
    if (C <= 0x20 || C >= 0x7F || std::strchr("\"<>\\^`{|}", C) != nullptr) {
      Out.appendChar('%').appendChar(Hex[C >> 4]).appendChar(Hex[C & 0xF]);
    } else {
      Out.appendChar(static_cast<char>(C));
    }
  }
  return Safe(Out.text);
}

StrStore Plural(int N, const char* Word) {
  StrStore S;
  S.appendInt(N).append(" ").appendStore(Pluralize(Word, N));
  return S;
}

// Every one of the options is set.
bool Opt(const BatchWizardJobClass* Job, BWF::B Options) {
  return (Job->optionFlags.bits & Options.mask) == Options.mask;
}

int ReportsPerPage() {
  const batchwizclass* S = BatchSettings();
  return S != nullptr ? S->reportsPerPage : 10;
}

StrStore ReportFile() { return CurrentReportFile(nullptr); }

}  // namespace

void AddReportText(FileStore* Lines, const char* Text) {
  (void)Lines->addLine(Text, 0);  // a lost line only shortens the report
}

int GetReportPageCount(const BatchWizardJobClass* Job) {
  const int PerPage = ReportsPerPage() > 0 ? ReportsPerPage() : 1;
  return Job->targetReportCount == 0 ? 1 : (Job->targetReportCount - 1) / PerPage + 2;
}

namespace {

// The report file, or the target of the link it is: the root page is written at a link's target, and the pages are
// named after it, so that they share its folder.
StrStore ReportFileOnDisk(const char* ReportFile) {
  StrStore Name(ReportFile != nullptr ? ReportFile : "");
  struct stat Link {};
  char Target[PATH_MAX];
  if (Name.length > 0 && ::lstat(Name.text, &Link) == 0 && S_ISLNK(Link.st_mode) &&
      ::realpath(Name.text, Target) != nullptr) {
    Name.assign(Target);
  }
  return Name;
}

StrStore PageFileName(StrStore Name, int Page, int Flags) {
  if (Page >= 1) {
    int Dot = -1;
    for (int I = Name.length - 1; I >= 0 && Name.text[I] != PathDelim; --I) {
      if (Name.text[I] == '.') {
        Dot = I;
        break;
      }
    }
    StrStore Number;
    if ((Flags & PAGENAME_SECOND_SET) != 0) {
      Number.append("_");
    }
    Number.appendInt(Page);
    if (Dot < 0) {
      Name.appendStore(Number);
    } else {
      StrStore Out = SubString(Name, 0, Dot - 1);
      Out.appendStore(Number).append(Name.text + Dot);
      Name = Out;
    }
  }
  return (Flags & PAGENAME_FILE_PART) != 0 ? GetPathFileName(Name.text) : Name;
}

}  // namespace

StrStore GetReportPageFileName(const char* ReportFile, int Page, int Flags) {
  return PageFileName(ReportFileOnDisk(ReportFile), Page, Flags);
}

StrStore TReportPageNames::Get(const char* ReportFile, int Page, int Flags) {
  const std::lock_guard Held(Lock);
  const char* File = ReportFile != nullptr ? ReportFile : "";
  if (!Resolved || Report != File) {
    Report = File;
    Base = ReportFileOnDisk(File);
    Names.clear();
    Resolved = true;
  }
  const std::pair<int, int> Key(Page >= 1 ? Page : 0, Flags);
  auto Found = Names.find(Key);
  if (Found == Names.end()) {
    Found = Names.emplace(Key, PageFileName(Base, Page, Flags)).first;
  }
  return Found->second;
}

StrStore BuildPageNavigation(const BatchWizardJobClass* Job, int Page) {
  StrStore Nav;
  if (!Opt(Job, BWF::MultiPageReport)) {
    return Nav;
  }
  const int N = GetReportPageCount(Job);
  const StrStore Report = ReportFile();
  auto Link = [&](int P, const StrStore& Text) {
    StrStore L("<a href=\"");
    L.appendStore(Safe(Job->pageNames.Get(Report.text, P, PAGENAME_FILE_PART | Job->reportPageSet).text));
    L.append("\">");
    return L.appendStore(Text).append("</a>");
  };
  Nav.assign("  <p>Multiple page report: <b>");
  Nav.appendStore(Page >= 1 ? Link(Page - 1, StrStore("Previous")) : StrStore("Previous")).append(" ");
  for (int I = 0; I < N; ++I) {
    StrStore Number;
    Number.appendInt(I);
    Nav.appendStore(I == Page ? Number : Link(I, Number)).append(" ");
  }
  Nav.appendStore(Page + 1 < N ? Link(Page + 1, StrStore("Next")) : StrStore("Next")).append(" ");
  return Nav.append("</b></p>");
}

int WriteTargetHeading(batchwiztargetclass* T, BatchWizardJobClass* Job) {
  if (T->reportPageNumber != -1) {
    return 0;
  }
  Job->sectionRows.erase(T);
  delete T->targetReport;
  T->targetReport = new (std::nothrow) FileStore;
  if (T->targetReport == nullptr) {
    return REPORT_NOTHING_TO_WRITE;
  }
  const char* Display = T->getString(TGET_DISPLAY_NAME);
  StrStore Line("  <h3 class=\"target\"><a class=\"target\" name=\"");
  Line.appendInt(T->targetId).append("\" id=\"").appendInt(T->targetId).append("\" target=\"_blank\" href=\"");
  Line.appendStore(Href(Display)).append("\">").appendStore(Safe(Display)).append("</a></h3>\n");
  AddReportText(T->targetReport, Line.text);
  const int Order = Job->targetReportCount++;
  const int PerPage = ReportsPerPage();
  T->reportPageNumber = Opt(Job, BWF::MultiPageReport) && PerPage != 0 ? Order / PerPage + 1 : 0;
  return 0;
}

void WriteTargetNavigation(FileStore* Page, batchwiztargetclass* T, BatchWizardJobClass* Job) {
  (void)T;
  StrStore Line("\n  <p align=\"right\">");
  if (Opt(Job, BWF::MultiPageReport)) {
    Line.append("[ <a href=\"").appendStore(Safe(Job->pageNames.Get(ReportFile().text, 0, PAGENAME_FILE_PART).text));
    Line.append("#top\">To page 0</a> ] ");
  }
  Line.append("[ <a href=\"#top\">To the top</a> ]</p>\n\n");
  AddReportText(Page, Line.text);
}

namespace {

int ResultInt(int Handle, int Id) {
  return ZUBCalls.ZUBGetIntegerEZ != nullptr ? ZUBCalls.ZUBGetIntegerEZ(Handle, Id) : -1;
}

int MessageInt(int Handle, int Id, int I) {
  return ZUBCalls.ZUBGetInteger2EZ != nullptr ? ZUBCalls.ZUBGetInteger2EZ(Handle, Id, I) : -1;
}

const char* MessageText(int Handle, int Id, int I) {
  return ZUBCalls.ZUBGetString2 != nullptr ? ZUBCalls.ZUBGetString2(Handle, Id, I) : nullptr;
}

const char* EngineText6(int Id, int Arg) {
  return ZUBCalls.ZUBGetString6 != nullptr ? ZUBCalls.ZUBGetString6(Id, Arg) : nullptr;
}

// A source line as the report quotes it: encoded once (as AppendSafe encodes it), with where each of its bytes
// starts in the encoded text and, in a UTF-8 line, where each character starts in the line. A page's findings
// often come many to a line (a minified page's are all on a few very long ones): each is then a cut of the same
// encoded text rather than a decoding of the whole line again.
struct TQuotedLine {
  std::string Text;                 // the line as it stands
  bool Utf8 = false;                // it reads as UTF-8: findings count characters
  std::string Encoded;              // the whole line encoded (empty once given away: see Give)
  std::size_t EncodedSize = 0;      // its length
  bool Given = false;               // Encoded was given away: the line is encoded again when next quoted
  std::vector<std::size_t> At;      // per byte of the line (and its end): where it starts in Encoded
  std::vector<std::size_t> Starts;  // in a UTF-8 line, per character (and the end): its first byte
  bool LineFeed = false;            // it holds a line feed (a row quoting it takes more than one line)

  void Take(std::string_view Line) {
    Text.assign(Line);
    Utf8 = ReadsAsUtf8(Line);
    LineFeed = Line.find('\n') != std::string_view::npos;
    Given = false;
    Encoded.clear();
    Encoded.reserve(Line.size() + Line.size() / 8);
    At.assign(Line.size() + 1, 0);
    for (std::size_t I = 0; I < Line.size();) {
      // A run of bytes written as they stand, in one step (eight at a time while none is to be encoded).
      std::size_t E = I;
      while (E + 8 <= Line.size() && NoneEncoded(Line.data() + E)) {
        E += 8;
      }
      while (E < Line.size() && WrittenAsItStands(static_cast<unsigned char>(Line[E]))) {
        ++E;
      }
      if (E > I) {
        const std::size_t Base = Encoded.size() - I;
        for (std::size_t K = I; K < E; ++K) {
          At[K] = Base + K;
        }
        Encoded.append(Line.data() + I, E - I);
        I = E;
        continue;
      }
      At[I] = Encoded.size();
      const auto C = static_cast<unsigned char>(Line[I]);
      const char* Entity = C == '&' ? "&amp;" : C == '<' ? "&lt;" : C == '>' ? "&gt;" : C == '"' ? "&quot;" : nullptr;
      if (Entity != nullptr) {
        Encoded.append(Entity);
        ++I;
        continue;
      }
      if (C < 0x80) {
        Encoded.push_back(static_cast<char>(C));
        ++I;
        continue;
      }
      std::size_t Length = 1;
      const char32_t Code = Utf8 ? Utf8CodePointAt(Line, I, Length) : Cp1252ToUnicode(C);
      Encoded.append("&#").append(std::to_string(static_cast<std::uint32_t>(Code))).append(";");
      for (std::size_t K = 1; K < Length && I + K < Line.size(); ++K) {
        At[I + K] = Encoded.size();
      }
      I += Length;
    }
    At[Line.size()] = Encoded.size();
    EncodedSize = Encoded.size();
    Starts.clear();
    if (Utf8) {
      Starts.resize(Line.size() + 1);
      std::size_t* Start = Starts.data();
      std::size_t Count = 0;
      std::size_t I = 0;
      for (; I < Line.size(); I = static_cast<unsigned char>(Line[I]) < 0x80 ? I + 1 : Utf8NextCharEnd(Line, I)) {
        Start[Count++] = I;
      }
      Start[Count++] = std::min(I, Line.size());
      Starts.resize(Count);
    }
  }
  // The encoded line, moved out; the line is encoded again when it is next quoted (At and Starts stay).
  std::string Give() {
    Given = true;
    return std::move(Encoded);
  }
  static bool WrittenAsItStands(unsigned char C) { return C < 0x80 && C != '&' && C != '<' && C != '>' && C != '"'; }
  // Whether none of the eight bytes at P is to be encoded: none has its high bit set or is one of & < > ".
  static bool NoneEncoded(const char* P) {
    std::uint64_t W = 0;
    std::memcpy(&W, P, sizeof W);
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t Highs = 0x8080808080808080ull;
    const auto HasZero = [](std::uint64_t V) { return (V - Ones) & ~V & Highs; };
    return ((W & Highs) | HasZero(W ^ (Ones * '&')) | HasZero(W ^ (Ones * '<')) | HasZero(W ^ (Ones * '>')) |
            HasZero(W ^ (Ones * '"'))) == 0;
  }
  int Chars() const { return Utf8 ? static_cast<int>(Starts.size() - 1) : static_cast<int>(Text.size()); }
  std::size_t ByteOf(int Char) const {
    return Utf8 ? Starts[static_cast<std::size_t>(Char)] : static_cast<std::size_t>(Char);
  }
};

// The last line quoted on this thread, kept for the findings that follow on the same line.
TQuotedLine& QuotedLine(const char* Source) {
  thread_local TQuotedLine Quoted;
  const std::string_view Line(Source);
  if (Line != Quoted.Text || Quoted.At.empty() || Quoted.Given) {
    Quoted.Take(Line);
  }
  return Quoted;
}

// Where the highlight of a finding at Column for Length (negative: 1) begins and ends in the encoded line; false
// when the column lies outside the line (nothing is highlighted). A finding in a UTF-8 line counts characters;
// the line is cut at the bytes of those characters.
bool HighlightOf(const TQuotedLine& Quoted, int Column, int Length, std::size_t& A, std::size_t& B) {
  const int Chars = Quoted.Chars();
  if (Column < 1 || Column > Chars) {
    return false;
  }
  const int Span = Length < 0 ? 1 : Length;
  const int From = Column - 1;
  // The span stops at the line's end, however long the finding says it is (compared without overflowing).
  const int To = Span > Chars - From ? Chars : From + Span;
  A = Quoted.At[Quoted.ByteOf(From)];
  B = Quoted.At[Quoted.ByteOf(To)];
  return true;
}

void QuoteSourceLineInto(std::string& Row, const char* Source, int Column, int Length) {
  const TQuotedLine& Quoted = QuotedLine(Source);
  const std::string& Encoded = Quoted.Encoded;
  Row.append("<p class=\"htmlsource\">");
  std::size_t A = 0;
  std::size_t B = 0;
  if (!HighlightOf(Quoted, Column, Length, A, B)) {
    Row.append(Encoded);
  } else {
    Row.append(Encoded, 0, A);
    Row.append("<span class=\"htmlsourcehighlight\">");
    Row.append(Encoded, A, B - A);
    Row.append("</span>");
    Row.append(Encoded, B, std::string::npos);
  }
  Row.append("<br>&nbsp;</p>");
}

}  // namespace

StrStore QuoteSourceLine(const char* Source, int Column, int Length) {
  std::string Row;
  QuoteSourceLineInto(Row, Source, Column, Length);
  return StrStore(Row.c_str());
}

namespace {

// A finding as its row needs it, read from the engine on the thread that runs the jobs. The texts the engine keeps
// in the result and job handles (message, category, source line) are taken where they are, valid while the handles
// live; the engine's own texts (type names, message kinds) are copied, since they live only until the next call.
struct TFoundRow {
  int Type = 0;
  int Line = 0;
  int Column = 0;
  int Length = 0;
  const std::string* TypeName = nullptr;
  const std::string* IdText = nullptr;
  const char* Category = nullptr;
  const char* Text = nullptr;
  const char* Source = nullptr;
};

// A target's message table as read from the engine: what WriteMessageTable writes once its rows are made.
struct TFoundTable {
  batchwiztargetclass* Target = nullptr;
  const BatchWizardJobClass* Job = nullptr;
  std::vector<TFoundRow> Rows;
  std::map<int, std::string> TypeNames;  // by type
  std::map<int, std::string> IdTexts;    // by message ID
  TTableRows* Out = nullptr;             // where its rows are made (kept by the job)
  TRowSpool* Spool = nullptr;            // where they then go (null: they stay in memory)
  int ResultHandle = -1;                 // to be freed once the rows are made (-1: kept)
  int JobHandle = -1;
};

const std::string* EngineTextCopy(std::map<int, std::string>& Copies, int Id, int Arg) {
  const auto It = Copies.find(Arg);
  if (It != Copies.end()) {
    return &It->second;
  }
  const char* Text = EngineText6(Id, Arg);
  return &Copies.emplace(Arg, Text != nullptr ? Text : "").first->second;
}

// The findings read between two turns of the window's messages while a page of many findings is read (a page of
// 500,000 findings takes seconds).
constexpr int FindingsPerTurn = 4096;

// Serves the window's messages after each FindingsPerTurn findings read, when Job runs beside a window (never in
// a run of open documents, whose result belongs to a document that may close meanwhile).
void LetWindowAnswer(const BatchWizardJobClass* Job, int I) {
  if (I % FindingsPerTurn == 0 && Job->host != nullptr && !Job->isDocumentsRun()) {
    Job->host->ProcessMessages();
  }
}

// The rows of the N findings of the target's result: every finding, whichever page of the Messages list shows it.
void ReadRows(TFoundTable& Table, int N) {
  const batchwiztargetclass* T = Table.Target;
  const BatchWizardJobClass* Job = Table.Job;
  const int R = T->resultHandle;
  const int Version = ZUBCalls.ZUBGetInteger3EZ != nullptr ? ZUBCalls.ZUBGetInteger3EZ(ZUB_ENGINE_VERSION) : 0;
  Table.Rows.reserve(static_cast<std::size_t>(N));
  for (int I = 1; I <= N; ++I) {
    LetWindowAnswer(Job, I);
    TFoundRow& Row = Table.Rows.emplace_back();
    Row.Type = MessageInt(R, ZUB_MSG_TYPE, I);
    const int Id = MessageInt(R, ZUB_MSG_KIND, I);
    Row.Line = MessageInt(R, ZUB_MSG_LINE, I);
    Row.Column = MessageInt(R, ZUB_MSG_CHAR, I);
    Row.Length = MessageInt(R, ZUB_MSG_LENGTH, I);
    Row.TypeName = EngineTextCopy(Table.TypeNames, ZUB_TYPE_NAME, Row.Type);
    Row.Category = MessageText(R, ZUB_MSG_CATEGORY, I);
    Row.IdText = Version >= 50100 ? EngineTextCopy(Table.IdTexts, ZUB_KIND_TEXT, Id) : nullptr;
    Row.Text = MessageText(R, ZUB_MSG_TEXT, I);
    const bool Quote = (Row.Type == ZUB_MSG_ERROR && Opt(Job, BWF::SourceForErrors)) ||
                       (Row.Type == ZUB_MSG_WARNING && Opt(Job, BWF::SourceForWarnings)) ||
                       (Row.Type == ZUB_MSG_MESSAGE && Opt(Job, BWF::SourceForMessages));
    Row.Source = Quote && Row.Line > 0 ? MessageText(T->jobHandle, ZUB_JOB_INPUT_LINE, Row.Line - 1) : nullptr;
  }
}

// The start of a row of the message table, up to the message's text, built in Row (emptied first).
void MessageRowHead(std::string& Row, const TFoundRow& M) {
  Row.assign("    <tr><td valign=\"top\">");
  if (M.Line < 1) {
    Row.append("&nbsp;");
  } else {
    Row.append(std::to_string(M.Line));
    if (M.Column > 0) {
      Row.append(":").append(std::to_string(M.Column));
    }
  }
  Row.append("</td><td valign=\"top\">");
  const char* Span = M.Type == ZUB_MSG_ERROR ? "<span class=\"errormsgtype\">"
                                             : (M.Type == ZUB_MSG_WARNING ? "<span class=\"warningmsgtype\">" : "");
  Row.append(Span);
  AppendSafe(Row, M.TypeName->c_str());
  Row.append(*Span != 0 ? "</span>" : "");
  if (M.Category != nullptr && *M.Category != 0) {
    Row.append(" (");
    AppendSafe(Row, M.Category);
    Row.append(")");
  }
  if (M.IdText != nullptr && !M.IdText->empty()) {
    Row.append(" ");
    AppendSafe(Row, M.IdText->c_str());
  }
  Row.append("</td><td valign=\"top\"><span class=\"msgdescription\">");
  AppendSafe(Row, M.Text);
  Row.append("</span>");
}

// One row of the message table, built in Row (emptied first).
void MessageRow(std::string& Row, const TFoundRow& M) {
  MessageRowHead(Row, M);
  if (M.Source != nullptr) {
    QuoteSourceLineInto(Row, M.Source, M.Column, M.Length);
  }
  Row.append("</td></tr>");
}

// A table's rows made into Out as pieces (see TTableRows). A row is the line it would be as a whole; a row that
// holds a line break takes the lines AddReportText would make of it.
class TRowMaker {
public:
  explicit TRowMaker(TTableRows& Out) : Out(Out) {}
  void Add(const TFoundRow& M) {
    MessageRowHead(Row, M);
    if (M.Source == nullptr) {
      Row.append("</td></tr>");
      if (Row.find('\n') != std::string::npos) {
        AddLines(Row);
        return;
      }
      Own(Row);
      LineEnd();
      return;
    }
    if (M.Source != LastSource) {
      // Kept once for the rows that follow on the same line.
      TQuotedLine& Line = QuotedLine(M.Source);
      Quoted = &Line;
      LastSource = M.Source;
      LineAt = Line.LineFeed ? nullptr : KeepLine(Line);
    }
    if (Quoted->LineFeed || Row.find('\n') != std::string::npos) {
      MessageRow(Row, M);
      LastSource = nullptr;  // the last line quoted may have changed
      AddLines(Row);
      return;
    }
    Row.append("<p class=\"htmlsource\">");
    Own(Row);
    const std::size_t N = Quoted->EncodedSize;
    std::size_t A = 0;
    std::size_t B = 0;
    if (!HighlightOf(*Quoted, M.Column, M.Length, A, B)) {
      Piece(LineAt, N);
    } else {
      Piece(LineAt, A);
      Piece(HighlightOpen);
      Piece(LineAt + A, B - A);
      Piece(HighlightClose);
      Piece(LineAt + B, N - B);
    }
    Piece(QuoteEnd);
    LineEnd();
  }

private:
  static constexpr std::string_view HighlightOpen = "<span class=\"htmlsourcehighlight\">";
  static constexpr std::string_view HighlightClose = "</span>";
  static constexpr std::string_view QuoteEnd = "<br>&nbsp;</p></td></tr>";
  // The first block's size; each next one doubles up to the last.
  static constexpr std::size_t FirstBlock = 16 << 10;
  static constexpr std::size_t LastBlock = 4 << 20;
  TTableRows& Out;
  std::string Row;
  const char* LastSource = nullptr;  // the source line quoted last: Quoted, kept at LineAt
  const TQuotedLine* Quoted = nullptr;
  const char* LineAt = nullptr;
  char* Free = nullptr;  // the room left in the last block
  std::size_t Left = 0;
  std::size_t NextBlock = FirstBlock;

  // Text kept in the blocks (which never move).
  const char* Keep(std::string_view Text) {
    if (Text.size() > Left) {
      const std::size_t Size = std::max(Text.size(), NextBlock);
      Out.Blocks.push_back(std::make_unique_for_overwrite<char[]>(Size));
      Free = Out.Blocks.back().get();
      Left = Size;
      NextBlock = std::min(NextBlock * 2, LastBlock);
    }
    char* At = Free;
    std::memcpy(At, Text.data(), Text.size());
    Free += Text.size();
    Left -= Text.size();
    return At;
  }
  // The encoded line kept for the rows: a long one is taken over whole rather than copied.
  const char* KeepLine(TQuotedLine& Line) {
    if (Line.Encoded.size() < LongLine) {
      return Keep(Line.Encoded);
    }
    Out.Lines.push_back(Line.Give());
    return Out.Lines.back().data();
  }
  static constexpr std::size_t LongLine = 4 << 10;
  void Piece(const char* Text, std::size_t Length) {
    if (Length > 0) {
      Out.Pieces.push_back({Text, Length});
    }
  }
  void Piece(std::string_view Constant) { Piece(Constant.data(), Constant.size()); }
  void Own(std::string_view Text) { Piece(Keep(Text), Text.size()); }
  void LineEnd() { Out.Pieces.push_back({nullptr, 0}); }
  void AddLines(const std::string& Text) {
    FileStore Lines;
    AddReportText(&Lines, Text.c_str());
    for (int I = 0; I < Lines.getLineCount(); ++I) {
      Own(Lines.getLineText(I));
      LineEnd();
    }
  }
};

// The spool's lines of rows written many pieces a call.
constexpr std::size_t MostSpoolPieces = 1024;

// Writes Count pieces whole, at *At (then moved past them) or else where the file stands. False with errno on a
// failure.
bool WritePieces(int Fd, iovec* Pieces, std::size_t Count, long long* At = nullptr) {
  while (Count > 0) {
    const int N = static_cast<int>(Count);
    const ssize_t Put = At != nullptr ? ::pwritev(Fd, Pieces, N, *At) : ::writev(Fd, Pieces, N);
    if (Put < 0 && errno == EINTR) {
      continue;
    }
    if (Put <= 0) {
      if (Put == 0) {
        errno = EIO;
      }
      return false;
    }
    if (At != nullptr) {
      *At += Put;
    }
    auto Left = static_cast<std::size_t>(Put);
    while (Count > 0 && Left >= Pieces->iov_len) {
      Left -= Pieces->iov_len;
      ++Pieces;
      --Count;
    }
    if (Count > 0) {
      Pieces->iov_base = static_cast<char*>(Pieces->iov_base) + Left;
      Pieces->iov_len -= Left;
    }
  }
  return true;
}

}  // namespace

namespace {

std::atomic<TRowSpool::TCloseHook> SpoolCloseHook{nullptr};

}  // namespace

void TRowSpool::SetCloseHook(TCloseHook Hook) { SpoolCloseHook = Hook; }

TRowSpool::~TRowSpool() {
  if (Fd < 0) {
    return;
  }
  const int Owned = Fd;
  const TCloseHook Hook = SpoolCloseHook.load();
  try {
    std::thread([Owned, Hook] {
      if (Hook != nullptr) {
        Hook(Owned);
      }
      ::close(Owned);
    }).detach();
  } catch (const std::system_error&) {
    ::close(Owned);  // no thread to be had: closed here
  }
}

void TRowSpool::Open(const std::vector<std::string>& Folders) {
  const std::lock_guard<std::mutex> G(Lock);
  if (Tried) {
    return;
  }
  Tried = true;
  for (const std::string& Folder : Folders) {
    if (Folder.empty()) {
      continue;
    }
    Fd = ::open(Folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
    if (Fd >= 0) {
      return;
    }
    // A file system without unnamed files: a named one, removed at once.
    std::string Name = Folder + "/.~zubrows_XXXXXX";
    Fd = ::mkostemp(Name.data(), O_CLOEXEC);
    if (Fd >= 0) {
      (void)::unlink(Name.c_str());
      return;
    }
  }
}

bool TRowSpool::Take(TTableRows& Rows) {
  static char LineEnd[] = "\r\n";
  const std::lock_guard<std::mutex> G(Lock);
  if (Fd < 0 || Rows.Spool != nullptr) {
    return false;
  }
  iovec Pieces[MostSpoolPieces];
  std::size_t Count = 0;
  long long At = End;
  const auto Flush = [&] {
    const bool Written = WritePieces(Fd, Pieces, Count, &At);
    Count = 0;
    return Written;
  };
  for (const TTableRows::TPiece& P : Rows.Pieces) {
    if (Count == MostSpoolPieces && !Flush()) {
      return false;  // what was written is overwritten by the next rows
    }
    Pieces[Count++] = P.Text == nullptr ? iovec{LineEnd, 2} : iovec{const_cast<char*>(P.Text), P.Length};
  }
  if (!Flush()) {
    return false;
  }
  Rows.Spool = this;
  Rows.SpoolAt = End;
  Rows.SpoolLength = static_cast<std::size_t>(At - End);
  End = At;
  std::vector<TTableRows::TPiece>().swap(Rows.Pieces);
  std::vector<std::unique_ptr<char[]>>().swap(Rows.Blocks);
  std::deque<std::string>().swap(Rows.Lines);
  return true;
}

bool TRowSpool::Read(long long At, char* To, std::size_t Length) const {
  while (Length > 0) {
    const ssize_t Got = ::pread(Fd, To, Length, At);
    if (Got < 0 && errno == EINTR) {
      continue;
    }
    if (Got <= 0) {
      if (Got == 0) {
        errno = EIO;
      }
      return false;
    }
    At += Got;
    To += Got;
    Length -= static_cast<std::size_t>(Got);
  }
  return true;
}

namespace {

// The rows of a table read, made into its rows in the job. Touches neither the engine nor anything but those rows,
// so that it may run beside the next job.
void MakeRows(const TFoundTable& Table) {
  if (Table.Out == nullptr) {
    return;
  }
  Table.Out->Pieces.reserve(Table.Rows.size() * 8);
  {
    TRowMaker Maker(*Table.Out);
    for (const TFoundRow& M : Table.Rows) {
      Maker.Add(M);
    }
  }
  if (Table.Spool != nullptr) {
    (void)Table.Spool->Take(*Table.Out);  // rows that cannot be written stay in memory
  }
}

// The table's frame added to the target's section, with the place of its rows between its head and its end.
// Null when there is no memory for it.
TTableRows* StartTable(batchwiztargetclass* T, BatchWizardJobClass* Job) {
  FileStore* Report = T->targetReport;
  AddReportText(Report,
                "  <table class=\"validatormsgs\">\n   <tbody>\n    <tr><th width=\"70\">"
                "Line:Char</th><th width=\"100\">Type</th><th>Message Description</th></tr>\n");
  TSectionRows& Rows = Job->sectionRows[T];
  Rows.Section = Report;
  Rows.At = Report->getLineCount();
  Rows.Rows = std::make_unique<TTableRows>();
  AddReportText(Report, "   </tbody>\n  </table>\n");
  return Rows.Rows.get();
}

void FreeTableHandles(TFoundTable& Table) {
  if (Table.ResultHandle >= 0) {
    (void)FreeHandle(Table.ResultHandle);  // failures are reported by the wrapper
  }
  if (Table.JobHandle >= 0) {
    (void)FreeHandle(Table.JobHandle);  // as above
  }
  Table.ResultHandle = Table.JobHandle = -1;
}

// The target's counts of errors and warnings among the findings of its result, which are the rows of its table
// (-1 each when the result cannot be read).
void CountFindings(batchwiztargetclass* T, const BatchWizardJobClass* Job) {
  const int R = T->resultHandle;
  const int N = ResultInt(R, ZUB_RESULT_MESSAGES);
  if (N < 0) {
    T->errorCount = T->warningCount = -1;
    return;
  }
  int Errors = 0;
  int Warnings = 0;
  for (int I = 1; I <= N; ++I) {
    LetWindowAnswer(Job, I);
    const int Type = MessageInt(R, ZUB_MSG_TYPE, I);
    Errors += Type == ZUB_MSG_ERROR ? 1 : 0;
    Warnings += Type == ZUB_MSG_WARNING ? 1 : 0;
  }
  T->errorCount = Errors;
  T->warningCount = Warnings;
}

// Where the run's rows are spooled: the report's folder, the run's working folder, the system's temporary folder.
std::vector<std::string> SpoolFolders() {
  std::vector<std::string> Folders;
  const StrStore Report = ReportFile();
  if (Report.length > 0) {
    const std::string Name(Report.text);
    const std::size_t Slash = Name.find_last_of(PathDelim);
    Folders.push_back(Slash == std::string::npos ? std::string(".") : Name.substr(0, std::max<std::size_t>(Slash, 1)));
  }
  if (const batchwizclass* S = BatchSettings(); S != nullptr && S->workingDirectory.length > 0) {
    Folders.emplace_back(S->workingDirectory.text);
  }
  const char* Temp = std::getenv("TMPDIR");
  Folders.emplace_back(Temp != nullptr && *Temp != 0 ? Temp : "/tmp");
  return Folders;
}

// The first part of WriteMessageTable, on the thread that runs the jobs: the counts, the log line, the heading and
// the findings read. The target's handles move to Table (T's are set to -1). REPORT_* as WriteMessageTable.
int ReadMessageTable(batchwiztargetclass* T, BatchWizardJobClass* Job, TFoundTable& Table) {
  const int R = T->resultHandle;
  // The report is the record of the run: it lists every finding of the result, whichever page of the Messages list
  // files it under, and its counts are those of its rows (a report saying "no errors or warnings" has none).
  CountFindings(T, Job);
  T->misspellingCount = ResultInt(R, ZUB_RESULT_MISSPELLINGS);
  StrStore Line = Plural(T->errorCount, "error");
  Line.append(", ").appendStore(Plural(T->warningCount, "warning")).append(". ");
  const bool Skip = Opt(Job, BWF::ReportsOnlyWithProblems) && T->errorCount <= 0 && T->warningCount <= 0;
  Line.append(Skip ? "Not generating validation report because there are no errors or warnings."
                   : "Generating validation report...");
  if (Job->toolNumber == TOOL_VALIDATE) {
    Job->Log(LOG_L3, Line);
  }
  Table.Target = T;
  Table.Job = Job;
  int Result = Skip ? REPORT_SKIPPED : REPORT_WRITTEN;
  if (!Skip && WriteTargetHeading(T, Job) == 0) {
    const int N = ResultInt(R, ZUB_RESULT_MESSAGES);
    if (N > 0) {
      ReadRows(Table, N);
      Table.Out = StartTable(T, Job);
      Job->rowSpool.Open(SpoolFolders());
      Table.Spool = &Job->rowSpool;
    }
  } else if (!Skip) {
    Result = REPORT_NOTHING_TO_WRITE;
  }
  if (!Job->isDocumentsRun()) {
    Table.ResultHandle = T->resultHandle;
    T->resultHandle = -1;
  }
  Table.JobHandle = T->jobHandle;
  T->jobHandle = -1;
  return Result;
}

}  // namespace

int WriteMessageTable(batchwiztargetclass* T, BatchWizardJobClass* Job) {
  if (T == nullptr || Job == nullptr || T->resultHandle < 0 || T->jobHandle < 0) {
    return REPORT_NOTHING_TO_WRITE;
  }
  TFoundTable Table;
  const int Result = ReadMessageTable(T, Job, Table);
  if (!Table.Rows.empty()) {
    MakeRows(Table);
  }
  FreeTableHandles(Table);
  return Result;
}

// The thread that makes the rows of the tables handed over, in turn, while the next targets' jobs run. A few tables
// may wait, so that a page with many findings does not hold up the next job; the handles of the tables made are
// freed by the thread that handed them over.
struct TMessageTables::TState {
  static constexpr std::size_t MostWaiting = 8;
  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<std::unique_ptr<TFoundTable>> Waiting;  // handed over, rows not yet made
  std::vector<std::unique_ptr<TFoundTable>> Made;    // rows made, handles not yet freed
  bool Making = false;
  bool Quit = false;
  std::size_t MadeCount = 0;
  std::thread Maker;

  void Run() {
    std::unique_lock<std::mutex> L(Lock);
    for (;;) {
      Changed.wait(L, [this] { return Quit || !Waiting.empty(); });
      if (Waiting.empty()) {
        return;
      }
      std::unique_ptr<TFoundTable> Table = std::move(Waiting.front());
      Waiting.pop_front();
      Making = true;
      L.unlock();
      try {
        MakeRows(*Table);
      } catch (...) {
        // Out of memory: the section is shorter, as when AddReportText loses a line.
      }
      L.lock();
      Making = false;
      ++MadeCount;
      Made.push_back(std::move(Table));
      Changed.notify_all();
    }
  }
  // Whether more than Left tables wait or are being made.
  bool MoreThan(std::size_t Left) {
    const std::lock_guard<std::mutex> G(Lock);
    return Waiting.size() + (Making ? 1 : 0) > Left;
  }
  // Frees the handles of the tables made. Waits first until at most Left tables wait or are being made: beside
  // the windows when Job runs beside a window (a page of many findings takes a while).
  void Reap(std::size_t Left, BatchWizardJobClass* Job = nullptr) {
    if (Job != nullptr && Job->host != nullptr && MoreThan(Left)) {
      RunBesideTheWindows(Job, [this, Left] {
        std::unique_lock<std::mutex> L(Lock);
        Changed.wait(L, [this, Left] { return Waiting.size() + (Making ? 1 : 0) <= Left; });
      });
    }
    std::vector<std::unique_ptr<TFoundTable>> Done;
    {
      std::unique_lock<std::mutex> L(Lock);
      Changed.wait(L, [this, Left] { return Waiting.size() + (Making ? 1 : 0) <= Left; });
      Done.swap(Made);
    }
    for (const auto& Table : Done) {
      FreeTableHandles(*Table);
    }
  }
};

TMessageTables::TMessageTables() = default;

TMessageTables::~TMessageTables() {
  Finish();
  if (State != nullptr && State->Maker.joinable()) {
    {
      const std::lock_guard<std::mutex> G(State->Lock);
      State->Quit = true;
    }
    State->Changed.notify_all();
    State->Maker.join();
  }
}

int TMessageTables::Write(batchwiztargetclass* T, BatchWizardJobClass* Job) {
  if (T == nullptr || Job == nullptr || T->resultHandle < 0 || T->jobHandle < 0) {
    return REPORT_NOTHING_TO_WRITE;
  }
  if (Job->isDocumentsRun()) {
    Finish(Job);
    return WriteMessageTable(T, Job);  // the result goes on to its document, which may read it at once
  }
  if (State != nullptr) {
    State->Reap(TState::MostWaiting - 1, Job);
  }
  auto Table = std::make_unique<TFoundTable>();
  const int Result = ReadMessageTable(T, Job, *Table);
  if (Table->Rows.empty()) {
    FreeTableHandles(*Table);
    return Result;
  }
  if (State == nullptr) {
    State = std::make_unique<TState>();
  }
  if (!State->Maker.joinable()) {
    try {
      State->Maker = std::thread([S = State.get()] { S->Run(); });
    } catch (const std::system_error&) {
      MakeRows(*Table);  // no thread to be had: the rows are made here
      FreeTableHandles(*Table);
      return Result;
    }
  }
  {
    const std::lock_guard<std::mutex> G(State->Lock);
    State->Waiting.push_back(std::move(Table));
  }
  ++HandedCount;
  State->Changed.notify_all();
  return Result;
}

std::size_t TMessageTables::Made() const {
  if (State == nullptr) {
    return 0;
  }
  const std::lock_guard<std::mutex> G(State->Lock);
  return State->MadeCount;
}

void TMessageTables::Finish(BatchWizardJobClass* Job) {
  if (State != nullptr) {
    State->Reap(0, Job);
  }
}

namespace {

int ListTag(const PointerArrayManager* List, int Index) {
  return List->tags != nullptr ? List->tags->getInt(Index) : 0;
}

StrStore LinkRow(const BatchWizardJobClass* Job, LinkEntry* Link, int Status) {
  auto Extra = [Link](int I) {
    const char* T = Link->getExtraString(I);
    return T != nullptr ? T : "";
  };
  StrStore Row("    <tr><td>");
  Row.appendInt(Link->spareInts.getInt(LINK_INT_ORDER)).append("</td><td>");
  const StrStore Address = Safe(Link->address.text());
  if (Opt(Job, BWF::LinkAddresses)) {
    Row.append("<a href=\"")
        .appendStore(Href(Link->address.text()))
        .append("\" target=\"_blank\">")
        .appendStore(Address);
    Row.append("</a>");
  } else {
    Row.appendStore(Address);
  }
  Row.append("</td><td>");
  const char* Span = Status == LINK_BAD ? "<span class=\"badlinkstatus\">"
                                        : (Status == LINK_WARNING ? "<span class=\"warninglinkstatus\">" : nullptr);
  Row.append(Span).appendStore(Safe(Extra(LINK_STR_STATUS))).append(Span != nullptr ? "</span>" : "");
  Row.append("</td><td>").appendStore(Safe(Extra(LINK_STR_TYPE))).append("</td><td>");
  const char* Comment = Extra(LINK_STR_COMMENT);
  Row.appendStore(*Comment != 0 ? Safe(Comment) : StrStore("&nbsp;"));
  return Row.append("</td></tr>\n");
}

}  // namespace

int WriteLinkTable(batchwiztargetclass* T, BatchWizardJobClass* Job) {
  if (Job == nullptr) {
    return REPORT_NOTHING_TO_WRITE;
  }
  PointerArrayManager* Links = T->linkList;
  if (!Opt(Job, BWF::LinkCheckWhenValidating) || Links == nullptr ||
      (T->badLinkCount <= 0 && !Opt(Job, BWF::AlwaysLinkReport))) {
    return 0;
  }
  if (WriteTargetHeading(T, Job) != 0) {
    return 0;
  }
  AddReportText(T->targetReport,
                "\n  <table class=\"linkcheck\">\n   <tbody>\n    <tr><th width=\"40\">Order</th>"
                "<th>Absolute URL</th><th width=\"100\">Status</th><th width=\"100\">Type</th>"
                "<th>Comment</th></tr>\n");
  int Rows = 0;
  int Redirected = 0;
  for (int I = 0; I < Links->getCount(); ++I) {
    auto* Link = static_cast<LinkEntry*>(Links->getPointer(I));
    if (Link == nullptr) {
      continue;
    }
    const int Status = Link->spareInts.getInt(LINK_INT_STATUS);
    const char* Comment = Link->getExtraString(LINK_STR_COMMENT);
    Redirected += Status == LINK_WARNING && Comment != nullptr && std::strncmp(Comment, "Redirected to ", 14) == 0;
    const BWF::B Needed = Status == LINK_NOT_CHECKED ? BWF::UncheckedLinks
                          : Status == LINK_GOOD      ? BWF::PassedLinks
                          : Status == LINK_BAD       ? BWF::FailedLinks
                          : Status == LINK_WARNING   ? BWF::WarningLinks
                                                     : BWF::B{0};
    if (Needed.mask != 0 && Opt(Job, Needed)) {
      AddReportText(T->targetReport, LinkRow(Job, Link, Status).text);
      ++Rows;
    }
  }
  const int Total = ListTag(Links, LINKS_TAG_TOTAL);
  StrStore Line("    <tr><td colspan=\"5\"><b>");
  Line.appendInt(Total).append(Total == 1 ? " link" : " links").append(" extracted; ").appendInt(T->badLinkCount);
  Line.append(" bad, ").appendInt(T->warningLinkCount).append(" warning");
  if (Redirected > 0) {
    Line.append(" (").appendInt(Redirected).append(" redirected)");  // a redirection is a warning: say so
  }
  Line.append(", ").appendInt(ListTag(Links, LINKS_TAG_GOOD));
  Line.append(" good, ").appendInt(ListTag(Links, LINKS_TAG_NOT_CHECKED)).append(" not checked, ").appendInt(Rows);
  Line.append(" in this link report</b></td></tr>\n   </tbody>\n  </table>\n");
  AddReportText(T->targetReport, Line.text);
  delete T->linkList;
  T->linkList = nullptr;
  return 0;
}

namespace {

// The lists of a page's summary.
struct SummaryLists {
  StrStore badLinks, noBadLinks, errors, warnings, clean, notTaken;
};

StrStore SummaryHref(const BatchWizardJobClass* Job, const batchwiztargetclass* T, int Page) {
  StrStore H;
  if (Page != REPORT_SINGLE_PAGE && T->reportPageNumber != Page) {
    H = Safe(Job->pageNames.Get(ReportFile().text, T->reportPageNumber, PAGENAME_FILE_PART | Job->reportPageSet).text);
  }
  return H.append("#").appendInt(T->targetId);
}

void AddSummaryEntry(SummaryLists& L, const BatchWizardJobClass* Job, batchwiztargetclass* T, int Page) {
  const StrStore Name = Safe(T->getString(TGET_DISPLAY_NAME));
  StrStore Linked("<a href=\"");
  Linked.appendStore(SummaryHref(Job, T, Page)).append("\">").appendStore(Name).append("</a>");
  if (T->badLinkCount > 0) {
    L.badLinks.append("   <li>").appendStore(Linked).append(" (").appendInt(T->badLinkCount).append(")</li>\n");
  } else if (Job->toolNumber == TOOL_LINK_CHECK) {
    L.noBadLinks.append("   <li>").appendStore(Opt(Job, BWF::AlwaysLinkReport) ? Linked : Name).append("</li>\n");
  }
  if (T->errorCount > 0) {
    L.errors.append("   <li>").appendStore(Linked).append(" (").appendInt(T->errorCount).append("), [and ");
    L.errors.appendStore(Plural(T->warningCount, "warning")).append("]</li>\n");
  } else if (T->warningCount > 0) {
    const bool Spelling = Job->toolNumber == TOOL_SPELL_CHECK && T->misspellingCount >= 0;
    L.warnings.append("   <li>").appendStore(Linked).append(" (");
    L.warnings.appendInt(Spelling ? T->misspellingCount : T->warningCount);
    L.warnings.append(Spelling ? " unique misspellings" : "").append(")</li>\n");
  } else {
    const bool Link =
        !Opt(Job, BWF::ReportsOnlyWithProblems) || Opt(Job, BWF::LinkCheckWhenValidating | BWF::AlwaysLinkReport);
    L.clean.append("   <li>").appendStore(Link ? Linked : Name).append("</li>\n");
  }
}

void WriteSummary(FileStore* B, PointerArrayManager* Targets, int Page, const BatchWizardJobClass* Job) {
  const bool Complete = Page < 1 || (Page == 1 && GetReportPageCount(Job) == 2);
  AddReportText(B,
                Complete ? "\n  <h2>Summary Report (Complete)</h2>\n\n" : "\n  <h2>Summary Report (Partial)</h2>\n\n");
  SummaryLists L;
  for (int I = 0; I < Targets->getCount(); ++I) {
    auto* T = static_cast<batchwiztargetclass*>(Targets->getPointer(I));
    if (T != nullptr && T->has(TARGET_FAILED) && Page <= 1) {
      // A page the run could not take (a failed download, an error reply, a redirection outside the limit) is
      // listed with the reason, on the first page of the report.
      L.notTaken.append("   <li>").appendStore(Safe(T->getString(TGET_DISPLAY_NAME))).append(": ");
      L.notTaken.appendStore(Safe(T->failureReason.length > 0 ? T->failureReason.text : "Could not be processed"));
      L.notTaken.append("</li>\n");
      continue;
    }
    if (T == nullptr || !T->has(TARGET_PROCESSED) || T->has(TARGET_FAILED) ||
        (Page >= 1 && T->reportPageNumber != Page)) {
      continue;
    }
    AddSummaryEntry(L, Job, T, Page);
  }
  const bool Links = Opt(Job, BWF::LinkCheckWhenValidating);
  std::vector<std::pair<const char*, const StrStore*>> Sections;
  switch (Job->toolNumber) {
    case TOOL_VALIDATE:
      Sections = {{"1. Documents that have errors", &L.errors},
                  {"2. Documents that have warnings", &L.warnings},
                  {"3. Documents that have no errors or warnings", &L.clean}};
      if (Links) {
        Sections.emplace_back("4. Documents that have bad links", &L.badLinks);
      }
      break;
    case TOOL_LINK_CHECK:
      Sections = {{"1. Documents that have bad links", &L.badLinks},
                  {"2. Documents that do not have bad links", &L.noBadLinks}};
      break;
    case TOOL_SPELL_CHECK:
      Sections = {{"1. Documents that have possible misspellings", &L.warnings},
                  {"2. Documents with no found possible misspellings", &L.clean}};
      if (Links) {
        Sections.emplace_back("3. Documents that have bad links", &L.badLinks);
      }
      break;
    default: return;
  }
  if (L.notTaken.length > 0) {
    Sections.emplace_back(nullptr, &L.notTaken);
  }
  // A list without documents is said in words: a list must hold an item.
  StrStore Text;
  if (Job->nothingToProcess && Page <= REPORT_ROOT_PAGE) {
    // Empty lists alone would read as a run whose pages all passed.
    Text.append("  <p><b>No targets were processed: no target of the list had process set to 'Yes' with a page to "
                "process.</b></p>\n\n");
  }
  for (std::size_t I = 0; I < Sections.size(); ++I) {
    const std::string Heading = Sections[I].first != nullptr
                                    ? std::string(Sections[I].first)
                                    : std::to_string(I + 1) + ". Documents that could not be processed";
    Text.append(I == 0 ? "  <h3>" : "\n  <h3>").append(Heading.c_str()).append("</h3>\n");
    if (Sections[I].second->length == 0) {
      Text.append("  <p>None.</p>\n");
    } else {
      Text.append("  <ul>\n").appendStore(*Sections[I].second).append("  </ul>\n");
    }
  }
  AddReportText(B, Text.text);
}

void WriteHead(FileStore* B, const StrStore& Prefix, const BatchWizardJobClass* Job) {
  AddReportText(B,
                "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\" "
                "\"http://www.w3.org/TR/REC-html40/loose.dtd\">\n\n");
  StrStore Line("<!-- Created by ZUB Quillon Professional v6.01 (6.0100). Visit ");
  AddReportText(B, Line.append(REPORT_MAKER_SITE).append(" for more information. -->").text);
  Line.assign("<!-- ").append(REPORT_MAKER_NOTICE).append(" -->\n\n<html>\n <head>\n  <title>").appendStore(Prefix);
  AddReportText(B, Line.append("ZUB Quillon Pro Batch Wizard Report</title>").text);
  if ((Job->cssFlags & CSS_EXTERNAL_SHEET) != 0) {
    Line.assign("  <link href=\"")
        .appendStore(Safe(Job->cssLinkName.text))
        .append("\" type=\"text/css\" rel=stylesheet>");
    AddReportText(B, Line.text);
  }
  AddReportText(B,
                "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\n"
                "  <meta name=\"Generator\" content=\"ZUB Quillon Professional v6.01\">");
  if ((Job->cssFlags & CSS_EXTERNAL_SHEET) == 0) {
    AddReportText(B, "  <style type=\"text/css\"><!--");
    for (int I = 0; BUILT_IN_REPORT_CSS[I] != nullptr; ++I) {
      AddReportText(B, BUILT_IN_REPORT_CSS[I]);
    }
    AddReportText(B, "  --></style>");
  }
  Line.assign(" </head>\n <body>\n  <h1 class=\"title\"><a name=\"top\">").appendStore(Prefix);
  AddReportText(B, Line.append("Batch Wizard Report</a></h1>").text);
}

void WriteFoot(FileStore* B, const StrStore& Navigation, const BatchWizardJobClass* Job) {
  if (Navigation.length > 0) {
    AddReportText(B, Navigation.text);
  }
  if (Job->footerLines != nullptr) {
    (void)B->appendLines(*Job->footerLines);  // a lost line only shortens the footer
  } else {
    StrStore Text("\n<!-- Begin default footer (can be changed in Batch Wizard Options) -->\n");
    Text.append("  <p class=\"footer\">Report created by <a href=\"").append(REPORT_MAKER_SITE);
    Text.append("\" target=\"_blank\">ZUB Quillon Professional v6.01</a>.<br>\n  ").append(REPORT_MAKER_NOTICE);
    // Buffers of its own: pages are built beside the windows while the window's thread may ask the time too.
    char Date[256];
    char Time[256];
    Text.append("<br>\n  Created ").append(GetDateStringBuf(nullptr, Date, sizeof Date));
    Text.append(" at ").append(GetTimeStringBuf(nullptr, Time, sizeof Time));
    AddReportText(B, Text.append(".</p>\n<!-- End default footer -->").text);
  }
  AddReportText(B, "\n </body>\n</html>");
}

// A part of a page: lines From to To (-1: to the end) of Lines, or the rows of a message table.
struct TPagePart {
  const FileStore* Lines = nullptr;
  int From = 0;
  int To = -1;
  const TTableRows* Rows = nullptr;
};

// A page's lines: its own (head, summary, navigation, foot) and the target sections it holds, which stay where
// they are instead of being copied; written part after part.
struct TPage {
  std::vector<std::unique_ptr<FileStore>> Own;
  std::vector<TPagePart> Parts;

  // The own part that lines are added to now.
  FileStore* Lines() {
    if (Own.empty() || Parts.back().Lines != Own.back().get()) {
      Own.push_back(std::make_unique<FileStore>());
      Parts.push_back({Own.back().get()});
    }
    return Own.back().get();
  }
  // A target's section, written where it stands, its message table's rows among its lines.
  void Take(const batchwiztargetclass* T, const BatchWizardJobClass* Job) {
    const FileStore* Section = T->targetReport;
    const auto It = Job->sectionRows.find(T);
    if (It == Job->sectionRows.end() || It->second.Section != Section || It->second.Rows == nullptr ||
        It->second.At > Section->getLineCount()) {
      Parts.push_back({Section});
      return;
    }
    Parts.push_back({Section, 0, It->second.At});
    Parts.push_back({nullptr, 0, 0, It->second.Rows.get()});
    Parts.push_back({Section, It->second.At});
  }
};

// How much of the spool is read at a time.
constexpr std::size_t SpoolChunk = 1 << 20;

// Hands the spooled bytes of Rows to Take (bytes, count: false to stop) a chunk at a time, read into Chunk. False
// when the spool cannot be read or Take stops.
template <typename TTake>
bool ReadSpooled(const TTableRows& Rows, std::vector<char>& Chunk, TTake&& Take) {
  Chunk.resize(std::min<std::size_t>(Rows.SpoolLength, SpoolChunk));
  for (std::size_t Done = 0; Done < Rows.SpoolLength;) {
    const std::size_t N = std::min(Chunk.size(), Rows.SpoolLength - Done);
    if (!Rows.Spool->Read(Rows.SpoolAt + static_cast<long long>(Done), Chunk.data(), N) || !Take(Chunk.data(), N)) {
      return false;
    }
    Done += N;
  }
  return true;
}

// The part's lines added to Out, as FileStore::appendLines adds lines.
void AppendPartLines(FileStore* Out, const TPagePart& Part) {
  if (Part.Rows != nullptr && Part.Rows->Spool != nullptr) {
    // The spooled lines, each ended by CR LF (no row holds a line break of its own).
    std::string Line;
    std::vector<char> Chunk;
    // A spool that cannot be read leaves the page shorter, as when a line is lost.
    (void)ReadSpooled(*Part.Rows, Chunk, [&](const char* Bytes, std::size_t N) {
      for (std::size_t I = 0; I < N; ++I) {
        if (Bytes[I] == '\n' && !Line.empty() && Line.back() == '\r') {
          Line.pop_back();
          (void)Out->addLine(Line.c_str(), 0);  // a lost line only shortens the page
          Line.clear();
          continue;
        }
        Line.push_back(Bytes[I]);
      }
      return true;
    });
    return;
  }
  if (Part.Rows != nullptr) {
    std::string Line;
    for (const TTableRows::TPiece& P : Part.Rows->Pieces) {
      if (P.Text != nullptr) {
        Line.append(P.Text, P.Length);
        continue;
      }
      (void)Out->addLine(Line.c_str(), 0);  // a lost line only shortens the page
      Line.clear();
    }
    return;
  }
  const int To = Part.To < 0 ? Part.Lines->getLineCount() : Part.To;
  for (int I = Part.From; I < To; ++I) {
    (void)Out->addLine(Part.Lines->getLineText(I), 0);  // as above
  }
}

// The sections of a page (all processed targets of a single page).
void WriteSections(TPage& P, PointerArrayManager* Targets, int* Written, int Page, BatchWizardJobClass* Job) {
  const char* Heading = Job->toolNumber == TOOL_LINK_CHECK    ? "\n  <h2>Link Reports</h2>\n\n"
                        : Job->toolNumber == TOOL_SPELL_CHECK ? "\n  <h2>Spell Check Reports</h2>\n\n"
                                                              : "\n  <h2>Validation Reports</h2>\n\n";
  AddReportText(P.Lines(), Heading);
  for (int I = 0; I < Targets->getCount(); ++I) {
    auto* T = static_cast<batchwiztargetclass*>(Targets->getPointer(I));
    if (T == nullptr || !T->has(TARGET_PROCESSED) || (Page >= 1 && T->reportPageNumber != Page)) {
      continue;
    }
    if (Written != nullptr) {
      ++*Written;
    }
    const bool Clean = T->errorCount <= 0 && T->warningCount <= 0 && T->badLinkCount <= 0;
    const bool Include = Opt(Job, BWF::LinkCheckWhenValidating | BWF::AlwaysLinkReport) ||
                         !(T->has(TARGET_FAILED) || (Opt(Job, BWF::ReportsOnlyWithProblems) && Clean));
    if (Include && T->targetReport != nullptr) {
      P.Take(T, Job);
      (void)P.Lines()->addLine("", 0);  // a lost line only shortens the section
      WriteTargetNavigation(P.Lines(), T, Job);
    }
  }
}

}  // namespace

namespace {

// The lines of page Page; false without targets, job or settings.
bool BuildPageParts(TPage& P, PointerArrayManager* Targets, int* Written, int Page, BatchWizardJobClass* Job) {
  if (Targets == nullptr || Job == nullptr || BatchSettings() == nullptr) {
    return false;
  }
  StrStore Prefix;
  if (Page >= 0) {
    Prefix.append("[").appendInt(Page).append("] ");
  }
  WriteHead(P.Lines(), Prefix, Job);
  const StrStore Navigation = BuildPageNavigation(Job, Page);
  if (Navigation.length > 0) {
    AddReportText(P.Lines(), Navigation.text);
  }
  if (Page == REPORT_ROOT_PAGE || Opt(Job, BWF::SummaryReport)) {
    WriteSummary(P.Lines(), Targets, Page, Job);
  }
  if (Page != REPORT_ROOT_PAGE) {
    WriteSections(P, Targets, Written, Page, Job);
  }
  WriteFoot(P.Lines(), Navigation, Job);
  return true;
}

// The lines of page Page in the settings' page buffer; null without targets, job or settings.
FileStore* BuildPage(PointerArrayManager* Targets, int* Written, int Page, BatchWizardJobClass* Job) {
  batchwizclass* S = BatchSettings();
  TPage P;
  if (S == nullptr || !BuildPageParts(P, Targets, Written, Page, Job)) {
    return nullptr;
  }
  S->prepareRun(PREPARE_PAGE_BUFFER);
  for (const TPagePart& Part : P.Parts) {
    AppendPartLines(S->pageBuffer.get(), Part);
  }
  return S->pageBuffer.get();
}

}  // namespace

void AppendSectionLines(FileStore* Out, const batchwiztargetclass* T, const BatchWizardJobClass* Job) {
  if (Out == nullptr || T == nullptr || Job == nullptr || T->targetReport == nullptr) {
    return;
  }
  TPage P;
  P.Take(T, Job);
  for (const TPagePart& Part : P.Parts) {
    AppendPartLines(Out, Part);
  }
}

namespace {

void LogWriteError(BatchWizardJobClass* Job, const char* FileName, const std::string& Failure) {
  StrStore Line("*** Error writing report file \"");
  Job->Log(LOG_L1, Line.append(FileName).append("\": ").append(Failure.c_str()).append(". ***"), LOG_ERROR);
}

std::string ErrnoText(const char* Otherwise) {
  const int Code = errno;
  return Code != 0 ? std::strerror(Code) : Otherwise;
}

// WriteReportPage; a file that cannot be written leaves the system's reason in Failure.
int WritePage(PointerArrayManager* Targets, const char* FileName, int* Written, int Page, BatchWizardJobClass* Job,
              std::string& Failure) {
  FileStore* B = BuildPage(Targets, Written, Page, Job);
  if (B == nullptr) {
    return REPORT_NOTHING_TO_WRITE;
  }
  errno = 0;
  if (B->saveFile(FileName, "\r\n") != 0) {
    Failure = ErrnoText("the file could not be written");
    LogWriteError(Job, FileName, Failure);
    return REPORT_NOT_SAVED;
  }
  return REPORT_WRITTEN;
}

std::string FolderOf(const char* FileName) {
  const std::string Name(FileName != nullptr ? FileName : "");
  const std::size_t Slash = Name.find_last_of(PathDelim);
  return Slash == std::string::npos ? std::string(".") : Slash == 0 ? std::string(1, PathDelim) : Name.substr(0, Slash);
}

// Writes the lines of the page to Fd, each ended by CR LF, many lines a call (a page's lines are mostly long
// rows). False with errno on a failure.
bool WriteLinesTo(int Fd, const TPage& Page) {
  static char LineEnd[] = "\r\n";
  constexpr std::size_t MostPieces = 1024;
  iovec Pieces[MostPieces];
  std::size_t Count = 0;
  std::vector<char> Chunk;
  for (const TPagePart& Part : Page.Parts) {
    if (Part.Rows != nullptr && Part.Rows->Spool != nullptr) {
      // The spooled rows as they stand, after what waits.
      if (!WritePieces(Fd, Pieces, Count)) {
        return false;
      }
      Count = 0;
      if (!ReadSpooled(*Part.Rows, Chunk, [&](const char* Bytes, std::size_t N) {
            iovec Piece{const_cast<char*>(Bytes), N};
            return WritePieces(Fd, &Piece, 1);
          })) {
        return false;
      }
      continue;
    }
    if (Part.Rows != nullptr) {
      for (const TTableRows::TPiece& P : Part.Rows->Pieces) {
        if (Count + 1 > MostPieces) {
          if (!WritePieces(Fd, Pieces, Count)) {
            return false;
          }
          Count = 0;
        }
        Pieces[Count++] = P.Text == nullptr ? iovec{LineEnd, 2} : iovec{const_cast<char*>(P.Text), P.Length};
      }
      continue;
    }
    const int N = Part.To < 0 ? Part.Lines->getLineCount() : Part.To;
    for (int I = Part.From; I < N; ++I) {
      const auto* S = static_cast<const StrStore*>(Part.Lines->lines.getPointer(I));
      if (S == nullptr) {
        errno = EINVAL;
        return false;
      }
      if (Count + 2 > MostPieces) {
        if (!WritePieces(Fd, Pieces, Count)) {
          return false;
        }
        Count = 0;
      }
      if (S->length > 0) {
        Pieces[Count++] = {S->text, static_cast<std::size_t>(S->length)};
      }
      Pieces[Count++] = {LineEnd, 2};
    }
  }
  return WritePieces(Fd, Pieces, Count);
}

// A target page of the new run, written under a name the current root page does not link, so that it is written
// in place: a file there is replaced only when it is one of our pages (a page of an earlier run that stopped).
// Made durable before it returns.
bool WriteSetPage(const char* FileName, const TPage& B, std::string& Failure) {
  const int Fd = OpenRegularFile(FileName, O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
  if (Fd < 0) {
    Failure = ErrnoText("the file could not be made");
    return false;
  }
  struct stat St {};
  if (::fstat(Fd, &St) != 0 || (St.st_size > 0 && !IsOwnReportPage(FileName))) {
    Failure = "a file of that name is not a report page of this program";
    ::close(Fd);
    return false;
  }
  errno = 0;
  if (::ftruncate(Fd, 0) != 0 || !WriteLinesTo(Fd, B) || ::fdatasync(Fd) != 0) {
    Failure = ErrnoText("the file could not be written");
    ::close(Fd);
    return false;
  }
  if (::close(Fd) != 0) {
    Failure = ErrnoText("the file could not be written");
    return false;
  }
  return true;
}

// The new root page's file beside the report while it is written: this prefix and six characters.
constexpr char RootBesidePrefix[] = ".~zubreport_";
constexpr std::size_t RootBesideUnique = 6;

// Writes the root page to a new file beside it, made durable. Its name, or empty with Failure. Held keeps the file
// open and locked until the caller has renamed it, so that no other run takes it for a leftover meanwhile.
std::string WriteRootBeside(const char* FileName, const TPage& B, std::string& Failure, int& Held) {
  Held = -1;
  std::string Temp = FolderOf(FileName) + PathDelim + RootBesidePrefix + std::string(RootBesideUnique, 'X');
  const int Fd = CreateUniqueFile(Temp);
  if (Fd < 0) {
    Failure = ErrnoText("the file could not be made");
    return std::string();
  }
  (void)::flock(Fd, LOCK_EX | LOCK_NB);  // a file just made: nobody else holds it
  struct stat St {};
  mode_t Mode = 0;
  if (::stat(FileName, &St) == 0) {
    Mode = St.st_mode & 07777;
  } else {
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    Mode = 0666 & ~Mask;
  }
  errno = 0;
  const bool Ok = ::fchmod(Fd, Mode) == 0 && WriteLinesTo(Fd, B) && ::fdatasync(Fd) == 0;
  if (!Ok) {
    Failure = ErrnoText("the file could not be written");
  }
  if (!Failure.empty()) {
    ::unlink(Temp.c_str());
    ::close(Fd);
    return std::string();
  }
  Held = Fd;
  return Temp;
}

// The root pages of earlier runs that never got their place (a run killed while writing it) in the report's folder:
// only files of the name such a run makes, older than Before and held by no running program, go.
void RemoveStrayRootPages(const std::string& Folder, const timespec& Before) {
  DIR* D = ::opendir(Folder.c_str());
  if (D == nullptr) {
    return;
  }
  const std::size_t Prefix = sizeof(RootBesidePrefix) - 1;
  while (const dirent* E = ::readdir(D)) {
    const std::string_view Name(E->d_name);
    if (Name.size() != Prefix + RootBesideUnique || !Name.starts_with(RootBesidePrefix)) {
      continue;
    }
    const int Fd = ::openat(::dirfd(D), E->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0) {
      continue;
    }
    struct stat St {};
    const bool Older = ::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) &&
                       (St.st_mtim.tv_sec < Before.tv_sec ||
                        (St.st_mtim.tv_sec == Before.tv_sec && St.st_mtim.tv_nsec < Before.tv_nsec));
    // A run that writes its root page holds its lock until the page has its name.
    if (Older && ::flock(Fd, LOCK_EX | LOCK_NB) == 0) {
      (void)::unlinkat(::dirfd(D), E->d_name, 0);
    }
    ::close(Fd);
  }
  ::closedir(D);
}

// The target pages a failed run wrote under its set's names (pages 1 to Pages - 1), which no root page links: the
// pages of ours and the empty files the run made. Anything else of those names is left.
void RemoveFailedRunPages(const char* Report, int Pages, int Set) {
  for (int P = 1; P < Pages; ++P) {
    const StrStore File = GetReportPageFileName(Report, P, Set);
    struct stat St {};
    if (::lstat(File.text, &St) == 0 && S_ISREG(St.st_mode) && (St.st_size == 0 || IsOwnReportPage(File.text))) {
      ::unlink(File.text);
    }
  }
}

// The target pages of a report set, written and made durable on threads of their own while the next pages are
// built, so that the disk works beside the building and the pages beside each other. At most MostWaiting pages
// wait (at least one for each thread).
class TPageWriters {
public:
  explicit TPageWriters(int Threads, std::size_t MostWaiting = 0) : MostWaiting(MostWaiting) {
    for (int I = 0; I < Threads; ++I) {
      try {
        Writers.emplace_back([this] { Run(); });
      } catch (const std::system_error&) {
        break;  // fewer threads (none: the pages are written by the caller)
      }
    }
  }
  ~TPageWriters() {
    {
      const std::lock_guard<std::mutex> G(Lock);
      Closed = true;
    }
    Changed.notify_all();
    for (std::thread& W : Writers) {
      W.join();
    }
  }
  TPageWriters(const TPageWriters&) = delete;
  TPageWriters& operator=(const TPageWriters&) = delete;

  // Hands page File over; false once a page has failed (then nothing more is taken).
  bool Add(const StrStore& File, std::unique_ptr<TPage> Lines) {
    if (Writers.empty()) {
      std::string Why;
      if (!WriteSetPage(File.text, *Lines, Why)) {
        Failed(File, Why);
      }
      return Failure.empty();
    }
    std::unique_lock<std::mutex> L(Lock);
    Changed.wait(L, [this] { return Queue.size() < std::max(Writers.size(), MostWaiting) || !Failure.empty(); });
    if (!Failure.empty()) {
      return false;
    }
    Queue.push_back({File, std::move(Lines)});
    L.unlock();
    Changed.notify_all();
    return true;
  }
  // Waits for every page handed over: true when all are written and durable, else false with the first failure.
  bool Finish(StrStore& FailedFile, std::string& Why) {
    std::unique_lock<std::mutex> L(Lock);
    Changed.wait(L, [this] { return (Queue.empty() && Busy == 0) || (!Failure.empty() && Busy == 0); });
    FailedFile = FailedPage;
    Why = Failure;
    return Failure.empty();
  }

private:
  struct TWork {
    StrStore File;
    std::unique_ptr<TPage> Lines;
  };
  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<TWork> Queue;
  std::size_t MostWaiting;
  int Busy = 0;
  bool Closed = false;
  StrStore FailedPage;
  std::string Failure;
  std::vector<std::thread> Writers;

  void Failed(const StrStore& File, const std::string& Why) {
    if (Failure.empty()) {
      FailedPage = File;
      Failure = Why.empty() ? std::string("the file could not be written") : Why;
    }
  }
  void Run() {
    std::unique_lock<std::mutex> L(Lock);
    for (;;) {
      Changed.wait(L, [this] { return Closed || !Queue.empty(); });
      if (Queue.empty()) {
        return;
      }
      TWork Page = std::move(Queue.front());
      Queue.pop_front();
      const bool Skip = !Failure.empty();
      ++Busy;
      L.unlock();
      std::string Why;
      const bool Ok = Skip || WriteSetPage(Page.File.text, *Page.Lines, Why);
      Page.Lines.reset();
      L.lock();
      if (!Ok) {
        Failed(Page.File, Why);
      }
      --Busy;
      Changed.notify_all();
    }
  }
};

// The set of page names the next run takes: the one the current root page does not link.
int NextPageSet(const char* Report) {
  const StrStore Second = GetReportPageFileName(Report, 1, PAGENAME_FILE_PART | PAGENAME_SECOND_SET);
  if (!IsOwnReportPage(Report)) {
    return 0;
  }
  FileStore Root;
  if (Root.loadFile(Report, "rb") != 1) {
    return 0;
  }
  const std::string Link = std::string("href=\"") + Safe(Second.text).text + "\"";
  for (int I = 0; I < Root.getLineCount(); ++I) {
    const char* Line = Root.getLineText(I);
    if (Line != nullptr && std::strstr(Line, Link.c_str()) != nullptr) {
      return 0;  // the current pages carry the second names
    }
  }
  return PAGENAME_SECOND_SET;
}

// The threads that write a report's target pages (and remove the old ones).
constexpr int MostPageWriters = 3;

// Removes our pages that the root page no longer links: every page of the other set and the pages of this run's
// set beyond its count. Only files recognised as our pages go; a few at a time (a large page takes a while to go).
void RemoveUnlinkedPages(const std::string& Report, int Pages, int Set) {
  std::vector<StrStore> Files;
  for (const int Names : {0, PAGENAME_SECOND_SET}) {
    for (int P = Names == Set ? Pages : 1;; ++P) {
      StrStore File = GetReportPageFileName(Report.c_str(), P, Names);
      struct stat St {};
      if (::lstat(File.text, &St) != 0) {
        break;
      }
      if (S_ISREG(St.st_mode) && IsOwnReportPage(File.text)) {
        Files.push_back(std::move(File));
      }
    }
  }
  std::atomic<std::size_t> Next{0};
  auto Remove = [&Files, &Next] {
    for (std::size_t I = Next++; I < Files.size(); I = Next++) {
      ::unlink(Files[I].text);
    }
  };
  std::vector<std::thread> Helpers;
  for (std::size_t I = 1; I < std::min<std::size_t>(Files.size(), MostPageWriters); ++I) {
    try {
      Helpers.emplace_back(Remove);
    } catch (const std::system_error&) {
      break;  // fewer helpers
    }
  }
  Remove();
  for (std::thread& H : Helpers) {
    H.join();
  }
}

// The pages of an earlier report that its new root page no longer links, removed on a thread of their own once the
// new report is in place, so that the run ends without waiting for them (the report is whole either way: no root
// page links them). Whatever writes report pages waits for the removal first, since a later run takes the names
// of the set being removed; so does the program's end.
class TOldPages {
public:
  TOldPages() = default;
  TOldPages(const TOldPages&) = delete;
  TOldPages& operator=(const TOldPages&) = delete;
  ~TOldPages() { Wait(); }

  void Remove(const char* Report, int Pages, int Set) {
    Wait();
    const std::lock_guard<std::mutex> G(Lock);
    try {
      Remover = std::thread([R = std::string(Report), Pages, Set] { RemoveUnlinkedPages(R, Pages, Set); });
    } catch (const std::system_error&) {
      RemoveUnlinkedPages(Report, Pages, Set);  // no thread to be had: removed here
    }
  }
  void Wait() {
    const std::lock_guard<std::mutex> G(Lock);
    if (Remover.joinable()) {
      Remover.join();
    }
  }

private:
  std::mutex Lock;
  std::thread Remover;
};

TOldPages& OldPages() {
  static TOldPages Pages;
  return Pages;
}

}  // namespace

// The pages written ahead that may wait to be written (a page waiting holds its own lines only: the sections stay
// where they are), so that the run never waits for the disk.
constexpr std::size_t MostPagesAhead = 1 << 16;

struct TReportAhead::TState {
  bool Off = false;
  int Set = 0;               // the names the pages take
  int Expected = 0;          // the sections the run has if every target to come gets one
  int NextPage = 1;          // the first page not written yet
  std::size_t Tables = 0;    // the message tables handed over when it was full (0: not full yet)
  std::vector<int> Counted;  // per page written (from page 1): the targets it counted
  std::unique_ptr<TPageWriters> Writers;
};

TReportAhead::TReportAhead() = default;
TReportAhead::~TReportAhead() = default;

void TReportAhead::End() { State.reset(); }

namespace {

// Whether a run's pages may be written ahead, and for how many sections.
bool StartAhead(BatchWizardJobClass* Job, TReportAhead::TState& A) {
  if (!Job->ToolMakesReports() || Job->isDocumentsRun() || !Opt(Job, BWF::MultiPageReport) ||
      Opt(Job, BWF::LinkCheckWhenValidating) || ReportsPerPage() <= 0 || Job->followedLinks.getCount() > 0) {
    return false;
  }
  int ToCome = 0;
  for (int I = 0; I < Job->temporaryTargets.getCount(); ++I) {
    auto* T = static_cast<batchwiztargetclass*>(Job->temporaryTargets.getPointer(I));
    if (T == nullptr) {
      continue;
    }
    if (T->has(TARGET_FOLLOW_LINKS)) {
      return false;  // the run may grow
    }
    ToCome += !T->has(TARGET_PROCESSED) && !T->has(TARGET_DIRECTORY) && T->has(TARGET_PROCESS) ? 1 : 0;
  }
  bool UserChosen = true;
  const StrStore Report = CurrentReportFile(&UserChosen);
  if (!ReportFileRefusal(Report.text, UserChosen).empty()) {
    return false;
  }
  A.Expected = Job->targetReportCount + ToCome;
  A.Set = NextPageSet(Report.text);
  return true;
}

}  // namespace

void TReportAhead::TargetDone(BatchWizardJobClass* Job, TMessageTables& Tables) {
  if (State == nullptr) {
    State = std::make_unique<TState>();
    State->Off = !StartAhead(Job, *State);
  }
  TState& A = *State;
  const int PerPage = ReportsPerPage();
  if (A.Off || PerPage <= 0 || Job->targetReportCount > A.Expected) {
    return;
  }
  const int Pages = A.Expected == 0 ? 1 : (A.Expected - 1) / PerPage + 2;
  // A page is full once the next one has its first section; the last one is written with the report.
  while (A.NextPage < Pages - 1 && Job->targetReportCount > A.NextPage * PerPage) {
    // Written once the rows of its tables are made (the run does not wait for them).
    if (A.Tables == 0) {
      A.Tables = Tables.Handed() + 1;
    }
    if (Tables.Made() + 1 < A.Tables) {
      return;
    }
    A.Tables = 0;
    if (A.Writers == nullptr) {
      OldPages().Wait();  // an earlier report's pages may still be going from the names these take
      A.Writers = std::make_unique<TPageWriters>(1, MostPagesAhead);
    }
    // The page as the report would have it with the expected page count.
    const int Sections = Job->targetReportCount;
    const int Set = Job->reportPageSet;
    Job->targetReportCount = A.Expected;
    Job->reportPageSet = A.Set;
    auto Page = std::make_unique<TPage>();
    int Counted = 0;
    const bool Built = BuildPageParts(*Page, &Job->temporaryTargets, &Counted, A.NextPage, Job);
    Job->targetReportCount = Sections;
    Job->reportPageSet = Set;
    const StrStore File = Job->pageNames.Get(CurrentReportFile(nullptr).text, A.NextPage, A.Set);
    if (!Built || !A.Writers->Add(File, std::move(Page))) {
      A.Off = true;  // the report writes them all
      return;
    }
    A.Counted.push_back(Counted);
    ++A.NextPage;
  }
}

namespace {

// The whole report: target pages first, each made durable, then the new root page beside the old one; then the
// root page replaces the old one in one rename. FailedFile and Failure tell a failure; the old report then stands.
bool WriteReportSet(BatchWizardJobClass* Job, const StrStore& Report, int* Written, StrStore& FailedFile,
                    std::string& Failure, const timespec& Began) {
  const bool Multi = Opt(Job, BWF::MultiPageReport);
  const int Pages = Multi ? GetReportPageCount(Job) : 1;
  OldPages().Wait();  // an earlier report's pages may still be going from the names this one takes
  Job->reportPageSet = Pages > 1 ? NextPageSet(Report.text) : 0;
  std::string Temp;
  int TempFd = -1;
  auto Fail = [&](const StrStore& File) {
    if (Failure.empty()) {
      Failure = "the file could not be written";
    }
    LogWriteError(Job, File.text, Failure);
    if (Multi) {
      Job->Log(LOG_L1, StrStore("CompileReports2() failed, aborting further report compilation."), LOG_ERROR);
    }
    FailedFile = File;
    if (!Temp.empty()) {
      ::unlink(Temp.c_str());
    }
    if (TempFd >= 0) {
      ::close(TempFd);
    }
    // What the run wrote goes with it: the old report stands as it was.
    if (Multi) {
      int Made = Pages;
      if (TReportAhead::TState* A = Job->reportAhead.State.get(); A != nullptr && A->Writers != nullptr) {
        StrStore Ignored;
        std::string Why;
        (void)A->Writers->Finish(Ignored, Why);  // the pages written ahead are done before they go
        if (A->Set != Job->reportPageSet) {
          RemoveFailedRunPages(Report.text, A->NextPage, A->Set);
        } else {
          Made = std::max(Made, A->NextPage);
        }
      }
      RemoveFailedRunPages(Report.text, Made, Job->reportPageSet);
    }
    // A style sheet this run made for the report goes with it too; one that was there stays.
    if (!Job->cssMadeByRun.empty()) {
      (void)::unlink(Job->cssMadeByRun.c_str());
      Job->cssMadeByRun.clear();
    }
    return false;
  };
  // Written through a symbolic link: the link stays, its target gets the new report.
  std::string Target(Report.text);
  struct stat Link {};
  if (::lstat(Report.text, &Link) == 0 && S_ISLNK(Link.st_mode)) {
    char Resolved[PATH_MAX];
    if (::realpath(Report.text, Resolved) == nullptr) {
      Failure = ErrnoText("the link cannot be followed");
      return Fail(Report);
    }
    Target = Resolved;
  }
  RemoveStrayRootPages(FolderOf(Target.c_str()), Began);
  errno = 0;
  const int Dir = ::open(FolderOf(Target.c_str()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Dir < 0) {
    Failure = ErrnoText("the folder cannot be opened");
    return Fail(Report);
  }
  // The pages written (and made durable) while the run went on stand when they were written for this page count and
  // these names.
  int Ahead = 1;
  if (TReportAhead::TState* A = Job->reportAhead.State.get(); A != nullptr && A->Writers != nullptr) {
    StrStore Ignored;
    std::string Why;
    bool Finished = false;
    RunBesideTheWindows(Job, [&] { Finished = A->Writers->Finish(Ignored, Why); });
    if (Finished && !A->Off && Multi && A->Expected == Job->targetReportCount && A->Set == Job->reportPageSet) {
      Ahead = A->NextPage;
      for (const int Counted : A->Counted) {
        *Written += Counted;
      }
    }
  }
  {
    // Each page is made durable as it is written (its own data only, not whatever else waits for the disk). The
    // pages are built, handed to the writers and waited for beside the windows: a report of many targets takes
    // seconds to build, and the writers take pages only as fast as the disk does. The building reads the run's
    // targets and settings, which nothing served meanwhile changes, and tells nothing: failures are told here.
    TPageWriters Writers(std::min(Pages - Ahead, MostPageWriters));
    StrStore FailedPage;
    bool Finished = false;
    bool Built = true;
    RunBesideTheWindows(Job, [&] {
      for (int P = Ahead; P < Pages; ++P) {
        const StrStore File = Job->pageNames.Get(Report.text, P, Job->reportPageSet);
        auto B = std::make_unique<TPage>();
        if (!BuildPageParts(*B, &Job->temporaryTargets, Written, P, Job)) {
          StrStore Ignored;
          (void)Writers.Finish(Ignored, Failure);  // this failure is the one told
          FailedPage = File;
          Built = false;
          return;
        }
        if (!Writers.Add(File, std::move(B))) {
          break;
        }
      }
      Finished = Writers.Finish(FailedPage, Failure);
    });
    if (!Built || !Finished) {
      ::close(Dir);
      return Fail(FailedPage);
    }
  }
  TPage Root;
  bool RootBuilt = false;
  RunBesideTheWindows(Job, [&] {
    RootBuilt =
        BuildPageParts(Root, &Job->temporaryTargets, Written, Multi ? REPORT_ROOT_PAGE : REPORT_SINGLE_PAGE, Job);
  });
  if (!RootBuilt) {
    ::close(Dir);
    return Fail(Report);
  }
  bool Placed = false;
  RunBesideTheWindows(Job, [&] {
    Temp = WriteRootBeside(Target.c_str(), Root, Failure, TempFd);
    if (Temp.empty()) {
      return;
    }
    // Every page of the set and the new root page are durable, and so are their names in the folder, before the
    // root page is replaced.
    if (::fsync(Dir) != 0 || ::rename(Temp.c_str(), Target.c_str()) != 0) {
      Failure = ErrnoText("the file could not be written");
      return;
    }
    Temp.clear();
    if (::close(TempFd) != 0) {
      // The page was made durable above: a late error of the close changes nothing on the disk.
    }
    TempFd = -1;
    (void)::fsync(Dir);  // the rename itself reaches the disk with the folder; the pages are there already
    Placed = true;
  });
  if (!Placed) {
    ::close(Dir);
    return Fail(Report);
  }
  ::close(Dir);
  OldPages().Remove(Report.text, Pages, Job->reportPageSet);
  return true;
}

}  // namespace

bool IsOwnReportPage(const char* FileName) {
  const int Fd = OpenRegularFile(FileName, O_RDONLY);
  if (Fd < 0) {
    return false;
  }
  char Head[8192];
  std::size_t Got = 0;
  while (Got < sizeof(Head)) {
    const ssize_t N = ::read(Fd, Head + Got, sizeof(Head) - Got);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N <= 0) {
      break;
    }
    Got += static_cast<std::size_t>(N);
  }
  ::close(Fd);
  const std::string_view Text(Head, Got);
  const std::size_t Title = Text.find("ZUB Quillon Pro Batch Wizard Report</title>");
  return Text.starts_with("<!DOCTYPE HTML PUBLIC") && Title != std::string_view::npos &&
         Text.find("<meta name=\"Generator\" content=\"ZUB Quillon Professional", Title) != std::string_view::npos;
}

std::string ReportFileRefusal(const char* FileName, bool UserChosen) {
  if (FileName == nullptr || *FileName == 0) {
    return "no report file is named";
  }
  struct stat St {};
  if (::stat(FileName, &St) != 0) {
    return std::string();  // a new file (a folder that is missing is told by the write)
  }
  if (!S_ISREG(St.st_mode)) {
    return NotRegularFileReason(FileName);
  }
  if (UserChosen || IsOwnReportPage(FileName)) {
    return std::string();
  }
  return "the file exists and is not a report of this program";
}

StrStore CurrentReportFile(bool* UserChosen) {
  const batchwizclass* S = BatchSettings();
  const StrStore* R = S != nullptr ? S->getString(BWGET_REPORT | BWGET_LIST_WINS) : nullptr;
  if (UserChosen != nullptr) {
    *UserChosen = S == nullptr || S->listOptions == nullptr || !S->listOptions->fromListFile(1);
  }
  return R != nullptr ? *R : StrStore();
}

void ReportRefused(BatchWizardJobClass* Job, const char* FileName, const std::string& Why, bool FromList) {
  StrStore Line("The report file \"");
  Line.append(FileName != nullptr ? FileName : "").append(FromList ? "\" named by the target list" : "\"");
  Line.append(" was not written: ").append(Why.c_str());
  Line.append(". The file is left as it is; choose another report file in the window.");
  if (Job != nullptr) {
    Job->Log(LOG_L1, Line, LOG_ERROR);
  }
  std::fprintf(stderr, "ZUB Quillon: %s\n", Line.text);
}

namespace {

int CountReportedTargets(PointerArrayManager& Targets) {
  int N = 0;
  for (int I = 0; I < Targets.getCount(); ++I) {
    auto* T = static_cast<batchwiztargetclass*>(Targets.getPointer(I));
    N += T != nullptr && T->has(TARGET_PROCESSED) && !T->has(TARGET_FAILED) ? 1 : 0;
  }
  return N;
}

}  // namespace

void WaitForOldReportPages() { OldPages().Wait(); }

int WriteReportPage(PointerArrayManager* Targets, const char* FileName, int* Written, int Page,
                    BatchWizardJobClass* Job) {
  OldPages().Wait();  // FileName may be a page still going
  std::string Failure;
  return WritePage(Targets, FileName, Written, Page, Job, Failure);
}

int CompileReports2(BatchWizardJobClass* Job) {
  const unsigned long long Start = Clock().MonotonicNs();
  timespec Began{};
  (void)::clock_gettime(CLOCK_REALTIME, &Began);  // the file times leftovers are told by
  if (Opt(Job, BWF::LinkCheckWhenValidating)) {
    for (int I = 0; I < Job->temporaryTargets.getCount(); ++I) {
      (void)WriteLinkTable(static_cast<batchwiztargetclass*>(Job->temporaryTargets.getPointer(I)), Job);  // 0
    }
  }
  bool UserChosen = true;
  const StrStore Report = CurrentReportFile(&UserChosen);
  int Written = 0;
  std::string Failure;
  StrStore FailedFile;
  if (const std::string Why = ReportFileRefusal(Report.text, UserChosen); !Why.empty()) {
    ReportRefused(Job, Report.text, Why, !UserChosen);
    return 0;
  }
  (void)WriteReportSet(Job, Report, &Written, FailedFile, Failure, Began);  // a failure is told below
  if (!Failure.empty()) {
    // Nothing was compiled: no success line, and no page that is missing or incomplete is opened.
    if (Job->host != nullptr) {
      StrStore Text("The batch report could not be written to \"");
      Text.appendStore(FailedFile).append("\": ").append(Failure.c_str()).append(".");
      (void)Job->host->ShowMessage(Text.text, "Quillon: Cannot Write Report", MB_ICONERROR);  // a notice
    }
    return 0;
  }
  // With the option to leave clean targets out, a run without findings has no section to write: the root page's
  // summary is the whole report.
  const int Reported = Written > 0 ? Written : CountReportedTargets(Job->temporaryTargets);
  if (Reported > 0) {
    const auto Ms = static_cast<Int64>((Clock().MonotonicNs() - Start) / 1000000ull);
    StrStore Line("Report compiled in ");
    Job->Log(LOG_L1, Line.appendStore(FormatElapsedTime(Ms)).append("."));
  }
  if (Opt(Job, BWF::OpenReport)) {
    Job->Log(LOG_L2, StrStore("Opening HTML report file..."));
    if (batchwizclass* S = BatchSettings()) {
      (void)S->setString(Report.text, BWSET_LAST_REPORT);  // always 0
    }
    if (Job->host != nullptr) {
      Job->host->ShowReportFile(Report.text);
    }
  } else {
    Job->Log(LOG_L1, StrStore("HTML report file(s) successfully written. The option to automatically open the report "
                              "is not enabled."));
  }
  if (Reported == 0) {
    Job->Log(LOG_L1, StrStore("No targets were processed."));
  } else if (Written == 0) {
    StrStore Line;
    Line.appendInt(Reported).append(Reported == 1 ? " target was" : " targets were");
    Job->Log(LOG_L1, Line.append(" processed and none had anything to report; the report holds the summary only."));
  }
  return 0;
}
