// The validator engine through its entry points: exports, validation of pages with known faults, style sheets,
// XHTML, accessibility, links, structure, the configuration and the test switches.
#include "EngineTestUtil.h"

#include "platform/rtl/CodePage.h"
#include "platform/win/DialogService.h"
#include "platform/win/Shell.h"
#include "support/Corpus.h"

using namespace EngineTest;

namespace {

class Engine : public TEngineFixture {};

TEST(EngineExports, AllFortyFourNamesAndTheVariantLacksOne) {
  const TApi A = LoadApi();
  ASSERT_NE(A.Module, nullptr);
  for (const char* Name : ZUBEntryPointNames) EXPECT_NE(GetProcAddress(A.Module, Name), nullptr) << Name;
  HMODULE Missing = LoadLibrary("zubvalidatorV60_missing.dll");
  ASSERT_NE(Missing, nullptr);
  int Absent = 0;
  for (const char* Name : ZUBEntryPointNames) Absent += GetProcAddress(Missing, Name) == nullptr;
  EXPECT_EQ(Absent, 1);
  EXPECT_EQ(GetProcAddress(Missing, "ZUBSpellCheck2"), nullptr);
  FreeLibrary(Missing);
  // Nothing but the entry points leaves the library.
  EXPECT_EQ(GetProcAddress(A.Module, "_ZN9zubengine8CheckCssERKNS_11TSourceTextEmmbRNS_12TMessageListE"), nullptr);
}

TEST_F(Engine, PageWithKnownFaultsGivesTheMessagesAtTheirLinesAndColumns) {
  const ZUBInt R = Run(6, ReadFile(DataFile("faults.html")));
  ASSERT_GE(R, 0);
  const auto Ms = Messages(R);
  struct TExpect {
    const char* Text;
    int Type, Line, Char, Kind;
    const char* Category;  // the main findings about the markup are filed under none
  };
  const TExpect Expected[] = {
      {"Unknown property \"colr\"", 2, 6, 5, 1, "CSS Properties"},
      {"The length \"10\" of \"width\" needs a unit", 1, 6, 23, 1, "CSS Values"},
      {"missing </b> before </p>", 2, 10, 14, 0, ""},
      {"lacks \"alt\" attribute", 2, 11, 1, 0, ""},
      {"<foo> is not recognized", 1, 12, 1, 0, ""},
      {"unknown entity \"&bad\"", 2, 13, 34, 0, "Character Entities"},
  };
  for (const TExpect& E : Expected) {
    const TFinding* M = FindMsg(Ms, E.Text);
    ASSERT_NE(M, nullptr) << E.Text;
    EXPECT_EQ(M->Type, E.Type) << E.Text;
    EXPECT_EQ(M->Line, E.Line) << E.Text;
    EXPECT_EQ(M->Char, E.Char) << E.Text;
    EXPECT_EQ(M->Kind, E.Kind) << E.Text;
    EXPECT_EQ(M->Category, E.Category) << E.Text;
    EXPECT_GT(M->Id, 0) << E.Text;
  }
  EXPECT_EQ(FindMsg(Ms, "<foo> is not recognized")->Length, 5);  // the whole tag is marked
  EXPECT_EQ(FindMsg(Ms, "&bad")->Length, 5);  // "&bad;"
  // The counts agree with the messages, and the messages come in line order.
  int Counts[5] = {};
  int LastLine = 0;
  for (const TFinding& M : Ms) {
    ++Counts[M.Type];
    if (M.Line > 0) {
      EXPECT_GE(M.Line, LastLine);
      LastLine = M.Line;
    }
  }
  const TApi& E = Api();
  EXPECT_EQ(E.ZUBGetIntegerEZ(R, 6000), Counts[1]);
  EXPECT_EQ(E.ZUBGetIntegerEZ(R, 6001), Counts[2]);
  EXPECT_EQ(E.ZUBGetIntegerEZ(R, 6008), Counts[3]);
  EXPECT_EQ(E.ZUBGetIntegerEZ(R, 6007), Counts[4]);
  EXPECT_EQ(Counts[3], 1);  // how the document was checked
  EXPECT_STREQ(E.ZUBGetString6(27000, 1), "Error");
  EXPECT_STREQ(E.ZUBGetString6(27000, 4), "Message");
  EXPECT_STREQ(E.ZUBGetString6(27001, 1), "[Style]");
  EXPECT_STREQ(E.ZUBGetString6(27001, 0), "");
  // The line written back by the program is the line read.
  EXPECT_EQ(E.ZUBSetInteger2(R, 15001, 1, 42), 0);
  EXPECT_EQ(E.ZUBGetInteger2EZ(R, 15001, 1), 42);
  EXPECT_LT(E.ZUBSetInteger2(R, 15001, 0, 1), 0);
  // The XML report: one line per message between the header and the closing line, then null.
  int N = 0;
  while (E.ZUBGetString2(R, 12005, N)) ++N;
  EXPECT_EQ(N, static_cast<int>(Ms.size()) + 3);
  EXPECT_STREQ(E.ZUBGetString2(R, 12005, N - 1), "</validationresults>");
  EXPECT_NE(std::string(E.ZUBGetString2(R, 12005, 2)).find("line=\""), std::string::npos);
  EXPECT_EQ(E.ZUBFreeHandle(R, 0), 0);
  EXPECT_LT(E.ZUBFreeHandle(R, 0), 0);
  EXPECT_LT(E.ZUBGetIntegerEZ(R, 6003), 0);
}

// A job that reads its file fails with the reason when the file cannot be read, also when it opens and the read
// fails (a folder, a file whose every read fails): what was read is not checked as if it were the whole page.
TEST_F(Engine, AFileThatCannotBeReadFailsItsJobWithTheReason) {
  const std::string Page = (Folder / "page.html").string();
  std::ofstream(Page, std::ios::binary) << ReadFile(DataFile("faults.html"));
  const struct {
    std::string Name;
    const char* Failure;  // null: read whole
  } Cases[] = {
      {Page, nullptr},
      {(Folder / "missing.html").string(), "could not be opened."},
      {Folder.string(), "could not be read: Is a directory."},
      {"/proc/self/mem", "could not be read: Input/output error."},  // its first page is never mapped
  };
  const TApi& E = Api();
  for (const auto& C : Cases) {
    for (const ZUBInt Flags : {ZUB_RUN_AHEAD, ZUBInt{0}}) {
      const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
      ASSERT_GE(Job, 0);
      E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
      E.ZUBSetInteger(Job, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE);
      E.ZUBSetString(Job, ZUB_JOB_NAME, C.Name.c_str());
      E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1);
      const ZUBInt R = E.ZUBRunJob(0, Config, Job, Flags);
      E.ZUBFreeHandle(Job, 0);
      if (Flags == ZUB_RUN_AHEAD) {
        EXPECT_EQ(R, C.Failure == nullptr ? 0 : -1) << C.Name << ": only a page read whole is handed over";
        continue;
      }
      ASSERT_GE(R, 0) << C.Name;
      const auto Ms = Messages(R);
      if (C.Failure == nullptr) {
        EXPECT_NE(FindMsg(Ms, "<foo> is not recognized"), nullptr) << C.Name;
        EXPECT_EQ(FindMsg(Ms, "could not be"), nullptr) << C.Name;
      } else {
        ASSERT_EQ(Ms.size(), 1u) << C.Name << ": nothing else is checked";
        EXPECT_EQ(Ms[0].Text, "The file \"" + C.Name + "\" " + C.Failure);
        EXPECT_EQ(Ms[0].Type, 1);
        EXPECT_EQ(Ms[0].Category, "Files");
      }
      E.ZUBFreeHandle(R, 0);
    }
  }
}

// A text's lines as characters (a character's first byte and those that continue it).
std::vector<std::vector<std::string>> CharactersOfLines(const std::string& Text) {
  std::vector<std::vector<std::string>> Lines;
  for (const std::string& L : EngineTest::Lines(Text)) {
    Lines.emplace_back();
    for (std::size_t I = 0; I < L.size(); ++I) {
      if ((static_cast<unsigned char>(L[I]) & 0xC0) != 0x80 || Lines.back().empty()) {
        Lines.back().emplace_back();
      }
      Lines.back().back() += L[I];
    }
  }
  return Lines;
}

// The characters a finding marks, counted in characters of its line; "?" when it reaches outside the line.
std::string MarkedBy(const TFinding& M, const std::vector<std::vector<std::string>>& Lines) {
  if (M.Line < 1 || static_cast<std::size_t>(M.Line) > Lines.size() || M.Char < 1 ||
      static_cast<std::size_t>(M.Char + M.Length - 1) > Lines[static_cast<std::size_t>(M.Line - 1)].size()) {
    return "?";
  }
  std::string Marked;
  for (int C = M.Char; C < M.Char + M.Length; ++C) {
    Marked += Lines[static_cast<std::size_t>(M.Line - 1)][static_cast<std::size_t>(C - 1)];
  }
  return Marked;
}

// In a UTF-8 page a finding's column counts characters: on long lines with many findings, characters of several
// bytes before, between and after them (and a line cut short inside its last character), each finding's column
// names the character its tag starts with, and its length covers the tag's characters.
TEST_F(Engine, FindingsOnLongUtf8LinesCountCharacters) {
  std::string Body;
  for (int L = 0; L < 3; ++L) {
    for (int K = 0; K < 30; ++K) {
      Body += K % 2 == 0 ? "caf\xC3\xA9 \xE2\x86\x92 <foo>x</foo>" : "\xF0\x9F\x98\x80<bar>y</bar> ";
    }
    Body += L == 2 ? "\xE2\x86\n" : "\n";
  }
  const std::string Text =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><meta http-equiv=\"Content-Type\" "
      "content=\"text/html; charset=utf-8\"><title>t</title></head><body><p>\n" +
      Body + "</p></body></html>\n";
  const std::string Page = (Folder / "long.html").string();
  std::ofstream(Page, std::ios::binary) << Text;
  const TApi& E = Api();
  const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
  E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
  E.ZUBSetInteger(Job, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE);
  E.ZUBSetString(Job, ZUB_JOB_NAME, Page.c_str());
  E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1);
  const ZUBInt R = E.ZUBRunJob(0, Config, Job, 0);
  ASSERT_GE(R, 0);
  const auto Lines = CharactersOfLines(Text);
  int Tags = 0;
  for (const TFinding& M : Messages(R)) {
    const bool Foo = M.Text.find("<foo>") != std::string::npos;
    if (!Foo && M.Text.find("<bar>") == std::string::npos) {
      continue;
    }
    ASSERT_GE(M.Line, 3);
    EXPECT_EQ(MarkedBy(M, Lines), Foo ? "<foo>" : "<bar>") << M.Line << ":" << M.Char;
    ++Tags;
  }
  EXPECT_GE(Tags, 90);  // each tag is found at least once
  E.ZUBFreeHandle(R, 0);
  E.ZUBFreeHandle(Job, 0);
}

// The checker's findings and the engine's own come in their own orders (the engine's after the checker's, going back
// along the same lines): each counts its characters alike on UTF-8 lines.
TEST_F(Engine, FindingsOfTheCheckerAndTheEnginesOwnOnUtf8LinesCountCharacters) {
  std::string Body;
  for (int K = 0; K < 20; ++K) {
    Body += "<p>\xE2\x86\x92 caf\xC3\xA9 <FOO>x</FOO> \xF0\x9F\x98\x80 <img src=\"a.png\"></p>";
    Body += K % 4 == 3 ? "\n" : "";
  }
  const std::string Text =
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" /><title>t</title></head><body>\n" +
      Body + "</body></html>\n";
  const std::string Page = (Folder / "mixed.html").string();
  std::ofstream(Page, std::ios::binary) << Text;
  const TApi& E = Api();
  const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
  E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
  E.ZUBSetInteger(Job, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE);
  E.ZUBSetString(Job, ZUB_JOB_NAME, Page.c_str());
  E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1);
  const ZUBInt R = E.ZUBRunJob(0, Config, Job, 0);
  ASSERT_GE(R, 0);
  const auto Lines = CharactersOfLines(Text);
  int Own = 0;
  int Checkers = 0;
  for (const TFinding& M : Messages(R)) {
    if (M.Text.find("must be lower case in XHTML") != std::string::npos) {
      EXPECT_EQ(MarkedBy(M, Lines), "FOO") << M.Line << ":" << M.Char << " " << M.Text;
      ++Own;
    } else if (M.Text.find("should be closed as <img />") != std::string::npos) {
      EXPECT_EQ(MarkedBy(M, Lines), "<img src=\"a.png\">") << M.Line << ":" << M.Char;
      ++Own;
    } else if (M.Line >= 3 && M.Length > 1) {
      const std::string Marked = MarkedBy(M, Lines);
      EXPECT_EQ(Marked.front(), '<') << M.Line << ":" << M.Char << " " << M.Text;
      EXPECT_EQ(Marked.back(), '>') << M.Line << ":" << M.Char << " " << M.Text;
      ++Checkers;
    }
  }
  EXPECT_GE(Own, 60);  // both tags of each FOO and each img
  EXPECT_GE(Checkers, 20);
  E.ZUBFreeHandle(R, 0);
  E.ZUBFreeHandle(Job, 0);
}

// A markup job over Text, handed over line by line with the job flags given (ZUB_JOB_TEXT_UTF8, ZUB_JOB_TEXT_CP1252
// or none), or read by the engine from a file of that text (ReadFile); the result handle.
ZUBInt RunMarkup(const std::filesystem::path& Folder, ZUBInt Config, const std::string& Text, ZUBInt Flags,
                 bool ReadFile = false) {
  const TApi& E = Api();
  const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
  E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
  if (Flags != 0)
    E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, Flags, 1);
  if (ReadFile) {
    const std::string Page = (Folder / "page.html").string();
    std::ofstream(Page, std::ios::binary) << Text;
    E.ZUBSetInteger(Job, ZUB_JOB_SOURCE, ZUB_SOURCE_FILE);
    E.ZUBSetString(Job, ZUB_JOB_NAME, Page.c_str());
    E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_READ_FILE, 1);
  } else {
    E.ZUBSetInteger(Job, ZUB_JOB_SOURCE, ZUB_SOURCE_LINES);
    for (const std::string& L : Lines(Text))
      E.ZUBSetString(Job, ZUB_JOB_LINE, L.c_str());
    E.ZUBSetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_TEXT_HANDED_OVER, 1);
    E.ZUBSetString(Job, ZUB_JOB_NAME, "page.html");
  }
  const ZUBInt R = E.ZUBRunJob(0, Config, Job, 0);
  E.ZUBFreeHandle(Job, 0);
  return R;
}

// A UTF-8 page is read as UTF-8, as a browser reads it and as the HTML checker reads it when told the page is
// UTF-8: an address of characters outside Latin-1 (of two, three and four bytes) is only escaped, and only one with
// a raw blank also holds illegal characters; the rows, columns and texts are those of the checker's UTF-8 reading,
// after tabs and on the lines after such a line, and each finding marks its tag. Alike when the page declares
// UTF-8 and the program hands it over, when the engine reads the file, and when the program says it is UTF-8 and
// the page does not.
TEST_F(Engine, AUtf8PageWithRawUtf8AddressesGivesTheCheckersReadingOfItAsUtf8) {
  const std::string Body =
      "<p>caf\xC3\xA9 <a href=\"caf\xC3\xA9.html\">2</a> <a href=\"\xE2\x82\xAC.html\">3</a> "
      "<a href=\"\xF0\x9F\x98\x80.html\">4</a></p>\n"
      "<p>\t\t<a href=\"\xE6\x97\xA5 \xE6\x9C\xAC.html\">blank</a>\t<a\thref=\"ok.html\">ok</a></p>\n"
      "<p align=\"\xC3\xA9\xE2\x82\xAC\">\xE2\x86\x92 <foo>x</foo>\t<a href=\"\xC3\x80.html\">\xC3\x80</a></p>\n"
      "<div id=\"\xC3\xA9t\xC3\xA9\">x</div>\n"
      "</body></html>\n";
  const std::string Declared =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>t</title></head><body>\n" + Body;
  const std::string Undeclared = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n" + Body;
  // The checker's own rows for the page read as UTF-8.
  std::vector<std::string> Expected = {
      "0:0 Document content looks like HTML5",
      "3:9 <a> escaping malformed URI reference",
      "3:35 <a> escaping malformed URI reference",
      "3:58 <a> escaping malformed URI reference",
      "4:6 <a> escaping malformed URI reference",
      "4:6 <a> illegal characters found in URI",
      "5:1 <p> attribute \"align\" has invalid value \"\xC3\xA9\xE2\x82\xAC\"",
      "5:1 <p> attribute \"align\" not allowed for HTML5",
      "5:17 <foo> is not recognized!",
      "5:17 discarding unexpected <foo>",
      "5:23 discarding unexpected </foo>",
      "5:30 <a> escaping malformed URI reference",
  };
  std::sort(Expected.begin(), Expected.end());
  const struct {
    const char* Name;
    const std::string& Text;
    ZUBInt Flags;
    bool ReadFile;
  } Cases[] = {
      {"declared, handed over as UTF-8", Declared, ZUB_JOB_TEXT_UTF8, false},
      {"declared, read from its file", Declared, 0, true},
      {"handed over as UTF-8 without a declaration", Undeclared, ZUB_JOB_TEXT_UTF8, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const ZUBInt R = RunMarkup(Folder, Config, C.Text, C.Flags, C.ReadFile);
    ASSERT_GE(R, 0);
    const auto Lines = CharactersOfLines(C.Text);
    std::vector<std::string> Rows;
    for (const TFinding& M : Messages(R)) {
      if (M.Id >= 2000) {
        continue;  // the engine's own
      }
      Rows.push_back(std::to_string(M.Line) + ":" + std::to_string(M.Char) + " " + M.Text);
      if (M.Text.rfind("<a>", 0) == 0) {
        const std::string Marked = MarkedBy(M, Lines);
        EXPECT_EQ(Marked.substr(0, 2), "<a") << Rows.back();
        EXPECT_EQ(Marked.back(), '>') << Rows.back();
      }
    }
    std::sort(Rows.begin(), Rows.end());
    EXPECT_EQ(Rows, Expected);
    // The structure quotes the page's characters as written.
    ASSERT_EQ(Api().ZUBSetInteger(R, ZUB_RESULT_STRUCTURE_OPTION, 1), 0);
    bool Div = false;
    for (ZUBInt I = 0; I < Api().ZUBGetIntegerEZ(R, ZUB_RESULT_STRUCTURE_LINES); ++I) {
      const char* Text = Api().ZUBGetString2(R, ZUB_RESULT_STRUCTURE_LINE, I);
      Div = Div || (Text != nullptr && std::string(Text).find("<div id=\"\xC3\xA9t\xC3\xA9\">") != std::string::npos);
    }
    EXPECT_TRUE(Div);
    Api().ZUBFreeHandle(R, 0);
  }
}

// The checker drops control characters without counting a column for them (and, reading the system code page, its
// undefined bytes), and reads a broken UTF-8 sequence as one character: a finding after them still marks its own
// tag, in bytes of a code page text and in the program's characters of a UTF-8 one, and a dropped byte's finding
// marks that byte.
TEST_F(Engine, FindingsAfterCharactersTheCheckerDropsOrReadsAsOneMarkTheirOwnTags) {
  const std::string Head = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n";
  const struct {
    const char* Name;
    std::string Line;
    ZUBInt Flags;
  } Cases[] = {
      {"code page",
       "<p>a\x01"
       "b\x0C<foo>x</foo>\x81\t\x9D<bar>y</bar> \x81<baz>z</baz></p>",
       ZUB_JOB_TEXT_CP1252},
      {"UTF-8",
       "<p>a\x01"
       "b\x0C<foo>x</foo>\xE9\xE9 <bar>y</bar>\xE2\x82\t<baz>z</baz>\xED\xA0\x80\xC0\xAF<qux></qux> "
       "\xF0\x9F\x98\x80\x1F<quux></quux></p>",
       ZUB_JOB_TEXT_UTF8},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const bool Utf8 = C.Flags == ZUB_JOB_TEXT_UTF8;
    const ZUBInt R = RunMarkup(Folder, Config, Head + C.Line + "\n</body></html>\n", C.Flags);
    ASSERT_GE(R, 0);
    int Tags = 0;
    int Dropped = 0;
    for (const TFinding& M : Messages(R)) {
      if (M.Line != 3 || M.Char <= 0) {
        continue;
      }
      const std::size_t From =
          Utf8 ? Utf8ByteOfChar(C.Line, static_cast<std::size_t>(M.Char - 1)) : static_cast<std::size_t>(M.Char - 1);
      const std::size_t To = Utf8 ? Utf8ByteOfChar(C.Line, static_cast<std::size_t>(M.Char - 1 + M.Length))
                                  : From + static_cast<std::size_t>(M.Length);
      const std::string Marked = C.Line.substr(From, To - From);
      if (M.Text.find("invalid character code 129") != std::string::npos) {
        EXPECT_EQ(Marked, "\x81") << M.Char;
        ++Dropped;
        continue;
      }
      const std::size_t Open = M.Text.find('<');
      if (M.Text.find("not recognized") == std::string::npos || Open == std::string::npos) {
        continue;
      }
      EXPECT_EQ(Marked, M.Text.substr(Open, M.Text.find('>') + 1 - Open)) << M.Char << " " << M.Text;
      ++Tags;
    }
    EXPECT_EQ(Tags, Utf8 ? 5 : 3);
    EXPECT_EQ(Dropped, Utf8 ? 0 : 2);
    Api().ZUBFreeHandle(R, 0);
  }
}

TEST_F(Engine, StructureAndTagStatistics) {
  const ZUBInt R = Run(6, ReadFile(DataFile("faults.html")));
  const TApi& E = Api();
  ASSERT_EQ(E.ZUBSetInteger(R, 6005, 1), 0);
  std::map<std::string, std::array<int, 3>> Stats;
  for (int I = 0; I < E.ZUBGetIntegerEZ(R, 6006); ++I) {
    Stats[E.ZUBGetString2(R, 12003, I)] = {E.ZUBGetInteger2EZ(R, 15006, I), E.ZUBGetInteger2EZ(R, 15007, I),
                                           E.ZUBGetInteger2EZ(R, 15009, I)};
  }
  EXPECT_EQ(Stats["p"], (std::array<int, 3>{2, 2, 2}));
  EXPECT_EQ(Stats["b"], (std::array<int, 3>{1, 0, 1}));
  EXPECT_EQ(Stats["img"], (std::array<int, 3>{0, 0, 1}));  // an empty element is used, never opened
  const int Lines = E.ZUBGetIntegerEZ(R, 6004);
  ASSERT_GT(Lines, 5);
  bool FoundImg = false;
  for (int I = 0; I < Lines; ++I) {
    if (std::string(E.ZUBGetString2(R, 12002, I)).find("<img>") != std::string::npos) {
      FoundImg = true;
      EXPECT_EQ(E.ZUBGetInteger2EZ(R, 15010, I), 11);
      EXPECT_EQ(E.ZUBGetInteger2EZ(R, 15011, I), 1);
    }
  }
  EXPECT_TRUE(FoundImg);
  EXPECT_EQ(E.ZUBGetString2(R, 12002, Lines), nullptr);
  E.ZUBFreeHandle(R, 0);
}

// A name written in any case is one element: its statistic is kept under the name in lower case, and a style
// block in capitals is checked as a style sheet all the same.
TEST_F(Engine, TagStatisticsTakeANameInAnyCaseAsOneElement) {
  const ZUBInt R = Run(6,
                       "<html><head><title>t</title>\n<STYLE type=\"text/css\">p { colr: red }</Style>\n</head>\n"
                       "<body><P>one</p><p>two</P><Br><bR>\n</body></html>\n");
  const TApi& E = Api();
  std::map<std::string, std::array<int, 3>> Stats;
  for (int I = 0; I < E.ZUBGetIntegerEZ(R, 6006); ++I) {
    Stats[E.ZUBGetString2(R, 12003, I)] = {E.ZUBGetInteger2EZ(R, 15006, I), E.ZUBGetInteger2EZ(R, 15007, I),
                                           E.ZUBGetInteger2EZ(R, 15009, I)};
  }
  EXPECT_EQ(Stats.size(), 7u);  // html, head, title, style, body, p, br
  EXPECT_EQ(Stats["p"], (std::array<int, 3>{2, 2, 2}));
  EXPECT_EQ(Stats["br"], (std::array<int, 3>{0, 0, 2}));
  EXPECT_EQ(Stats["style"], (std::array<int, 3>{1, 1, 1}));
  EXPECT_NE(FindMsg(Messages(R), "colr"), nullptr);
  E.ZUBFreeHandle(R, 0);
}

TEST_F(Engine, XhtmlRulesApplyOnlyToXhtmlDocuments) {
  const std::string Xhtml = ReadFile(DataFile("faults.xhtml"));
  const ZUBInt R = Run(6, Xhtml, "faults.xhtml");
  const auto Ms = Messages(R);
  ASSERT_NE(FindMsg(Ms, "Element names must be lower case in XHTML: <P>"), nullptr);
  EXPECT_EQ(FindMsg(Ms, "<P>")->Line, 6);
  const TFinding* Unquoted = FindMsg(Ms, "attribute \"type\" must be quoted");
  ASSERT_NE(Unquoted, nullptr);
  EXPECT_EQ(Unquoted->Line, 7);
  EXPECT_EQ(Unquoted->Char, 59);
  ASSERT_NE(FindMsg(Ms, "\"disabled\" needs a value"), nullptr);
  ASSERT_NE(FindMsg(Ms, "<br> should be closed as <br />"), nullptr);
  EXPECT_EQ(FindMsg(Ms, "\"checked\" needs a value"), nullptr);  // checked="checked" is right
  EXPECT_NE(FindMsg(Ms, "checked as XHTML"), nullptr);
  // The same markup under an HTML document type has none of these.
  std::string Html = Xhtml;
  Html.replace(Html.find("XHTML 1.0 Strict"), 16, "HTML 4.01");
  Html.replace(Html.find("xhtml1/DTD/xhtml1-strict.dtd"), 28, "html4/strict.dtd");
  const ZUBInt H = Run(6, Html);
  EXPECT_EQ(FindMsg(Messages(H), "in XHTML"), nullptr);
  Api().ZUBFreeHandle(R, 0);
  Api().ZUBFreeHandle(H, 0);
}

// Properties that current browsers support are known; a misspelt one is still reported.
TEST_F(Engine, StyleSheetJobKnowsTheCurrentProperties) {
  const std::string Sheet =
      ".a {\n\tbackground-position-x: right 10px;\n\tbackground-position-y: 0;\n\ttranslate: 10px 0;\n"
      "\tcontainer-type: inline-size;\n\tborder-image-source: none;\n\ttext-decoration-thickness: 2px;\n"
      "\tcounter-set: n 1;\n\tfont-synthesis: none;\n\tcolor-scheme: light dark;\n\tpaint-order: stroke;\n"
      "\tcontent: \"\u2192 caf\u00e9\";\n\tbackground-positon-x: 0;\n}\n";
  const ZUBInt R = Run(10, Sheet, "current.css");
  std::vector<std::string> Unknown;
  for (const TFinding& M : Messages(R)) {
    if (M.Text.find("Unknown property") != std::string::npos) {
      Unknown.push_back(M.Text);
    }
  }
  EXPECT_EQ(Unknown, std::vector<std::string>{"Unknown property \"background-positon-x\"."});
  Api().ZUBFreeHandle(R, 0);
}

TEST_F(Engine, StyleSheetJobReportsSyntaxAndValueFaults) {
  const ZUBInt R = Run(10, ReadFile(DataFile("faults.css")), "faults.css");
  const auto Ms = Messages(R);
  struct TExpect {
    const char* Text;
    int Type, Line, Char;
  };
  const TExpect Expected[] = {
      {"Invalid colour value \"#12\"", 1, 2, 15},
      {"The length \"10\" of \"margin\" needs a unit", 1, 2, 28},
      {"Negative value \"-2em\"", 1, 3, 17},
      {"Unknown property \"colour\"", 2, 3, 23},
      {"Unknown unit \"pz\"", 1, 4, 12},
      {"\"color\" has no value", 1, 5, 7},
      {"Missing \"}\" to close the block opened in line 6", 1, 6, 7},
  };
  for (const TExpect& E : Expected) {
    const TFinding* M = FindMsg(Ms, E.Text);
    ASSERT_NE(M, nullptr) << E.Text;
    EXPECT_EQ(M->Type, E.Type) << E.Text;
    EXPECT_EQ(M->Line, E.Line) << E.Text;
    EXPECT_EQ(M->Char, E.Char) << E.Text;
    EXPECT_EQ(M->Kind, 1) << E.Text;
  }
  EXPECT_EQ(Ms.size(), std::size(Expected));
  Api().ZUBFreeHandle(R, 0);
  // Tokenizer faults: unterminated comment and string, a stray brace, a missing colon.
  const ZUBInt T = Run(10, "a { color: \"red; }\n} p { width 3px; }\nb { x: 1 } /* open");
  const auto Ts = Messages(T);
  EXPECT_NE(FindMsg(Ts, "Unterminated string"), nullptr);
  EXPECT_NE(FindMsg(Ts, "Expected \":\" after the property name \"width\""), nullptr);
  EXPECT_NE(FindMsg(Ts, "Unterminated comment"), nullptr);
  Api().ZUBFreeHandle(T, 0);
  // A clean sheet from the corpus has no errors.
  const ZUBInt C = Run(10, ReadFile(CorpusDir() + "css/node-style.css"));
  EXPECT_EQ(Api().ZUBGetIntegerEZ(C, 6000), 0);
  Api().ZUBFreeHandle(C, 0);
}

TEST_F(Engine, AccessibilityFindingsAndCssSwitchFollowTheConfiguration) {
  const TApi& E = Api();
  const std::string Page = ReadFile(DataFile("access.html"));
  const ZUBInt Off = Run(6, Page);
  for (const TFinding& M : Messages(Off)) EXPECT_EQ(M.Kind & 2, 0) << M.Text;
  ASSERT_EQ(E.ZUBSetFlag(Config, 1021, 0x100000, 1), 0);
  EXPECT_EQ(E.ZUBGetFlag(Config, 1021, 0x100000), 1);
  const ZUBInt On = Run(6, Page);
  const auto Ms = Messages(On);
  const TFinding* Alt = FindMsg(Ms, "<img> missing 'alt' text");
  ASSERT_NE(Alt, nullptr);
  EXPECT_EQ(Alt->Kind, 2);
  EXPECT_EQ(Alt->Line, 3);
  EXPECT_EQ(Alt->Category, "WCAG Guideline 1");
  EXPECT_NE(FindMsg(Ms, "lacks \"alt\" attribute"), nullptr);  // the plain markup findings stay
  // CSS checking inside markup follows 1022 bit 1.
  const std::string Styled = "<html><head><title>t</title></head><body><p style=\"colr: red\">x</p></body></html>";
  EXPECT_NE(FindMsg(Messages(Run(6, Styled)), "colr"), nullptr);
  E.ZUBSetFlag(Config, 1022, 1, 0);
  EXPECT_EQ(FindMsg(Messages(Run(6, Styled)), "colr"), nullptr);
}

TEST_F(Engine, LinksOfTheDocumentInNamedListsAndTheLinkOnlyJob) {
  const std::string Page = ReadFile(DataFile("links.html"));
  for (int Kind : {6, 8}) {
    const ZUBInt R = Run(Kind, Page);
    EXPECT_EQ(NamedList(R, "links"),
              (std::vector<std::string>{"one.html", "pic.png", "http://127.0.0.1/x", "/cgi/go"}));
    EXPECT_EQ(NamedList(R, "linkstypes"), (std::vector<std::string>{"a href", "img src", "a href", "form action"}));
    EXPECT_EQ(NamedList(R, "basehref"), (std::vector<std::string>{"http://example.org/docs/"}));
    EXPECT_LT(Api().ZUBGetInteger4EZ(R, 23000, "nosuchlist"), 0);
    EXPECT_EQ(Api().ZUBGetString4(R, 20000, 0, 99), nullptr);
    if (Kind == 8) {
      EXPECT_EQ(Api().ZUBGetIntegerEZ(R, 6003), 0);  // extracting links only
    }
    Api().ZUBFreeHandle(R, 0);
  }
}

TEST_F(Engine, EveryAddressABrowserFetchesIsALink) {
  const std::string Page =
      "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n"
      "<img src=\"a.png\" srcset=\"a-2x.png 2x, b,c.png 3x,d.png, data:x,y 100w\" alt=\"\">\n"
      "<picture><source srcset=\" s1.webp 1x ,s2.webp (min-width: 1px) 2x\" type=\"image/webp\">"
      "<img src=\"p.png\" alt=\"\"></picture>\n"
      "<object data=\"movie.swf\"></object><video poster=\"poster.jpg\"><source src=\"v.mp4\">"
      "<track src=\"subs.vtt\"></video>\n<audio src=\"sound.ogg\"></audio><embed src=\"plugin.svg\">\n"
      "<img srcset=\"\"><video></video>\n</body></html>\n";
  for (int Kind : {6, 8}) {
    const ZUBInt R = Run(Kind, Page);
    EXPECT_EQ(NamedList(R, "links"), (std::vector<std::string>{"a.png", "a-2x.png", "b,c.png", "d.png", "data:x,y",
                                                               "s1.webp", "s2.webp", "p.png", "movie.swf", "poster.jpg",
                                                               "v.mp4", "subs.vtt", "sound.ogg", "plugin.svg"}));
    EXPECT_EQ(NamedList(R, "linkstypes"),
              (std::vector<std::string>{"img src", "img srcset", "img srcset", "img srcset", "img srcset",
                                        "source srcset", "source srcset", "img src", "object data", "video poster",
                                        "source src", "track src", "audio src", "embed src"}));
    Api().ZUBFreeHandle(R, 0);
  }
}

// A page's charset given by the program (from the server's Content-Type) comes before the one the page declares:
// a code page page that declares UTF-8 is read in its code page.
TEST_F(Engine, TheCharsetTheProgramGivesComesBeforeThePagesOwn) {
  const std::string Page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>t</title></head><body>\n"
      "<p>caf\xE9 na\xEFve \x93quoted\x94</p>\n</body></html>\n";
  auto Utf8Findings = [&](ZUBInt Flags) {
    const ZUBInt R = RunMarkup(Folder, Config, Page, Flags, true);
    int N = 0;
    for (const TFinding& M : Messages(R)) {
      N += M.Text.find("UTF-8") != std::string::npos ? 1 : 0;
    }
    Api().ZUBFreeHandle(R, 0);
    return N;
  };
  EXPECT_GT(Utf8Findings(0), 0);  // read by its own declaration, its bytes are no UTF-8
  EXPECT_EQ(Utf8Findings(ZUB_JOB_TEXT_CP1252), 0);
}

// A page reads as UTF-8 when its first 2 KB declare it, in whatever case and form (a meta element's charset, quoted
// or not, a Content-Type's, an XML declaration's quoted encoding); another charset, an unquoted XML encoding and a
// declaration past the head leave it in its code page. Its code page bytes then bring no UTF-8 findings.
TEST_F(Engine, APagesHeadDeclaresUtf8InAnyCaseAndForm) {
  struct TCase {
    const char* Head;
    bool Utf8;
  };
  const std::string Past(2100, ' ');
  const TCase Cases[] = {
      {"<meta charset=\"utf-8\">", true},
      {"<META CHARSET=UTF-8>", true},
      {"<meta charset='Utf-8'>", true},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; Charset=UTF-8\">", true},
      {"<?xml version=\"1.0\" ENCODING=\"utf-8\"?>", true},
      {"<meta charset=\"iso-8859-1\">", false},
      {"<meta charset=\"utf-16\"><meta name=\"x\" content=\"utf-8\">", false},
      {"<?xml version=\"1.0\" encoding=utf-8?>", false},
      {"<meta name=\"charset\" content=\"=utf-8\">", false},
  };
  for (const bool Late : {false, true}) {
    for (const TCase& C : Cases) {
      const std::string Head = Late ? "<!-- " + Past + " -->" + C.Head : std::string(C.Head);
      const std::string Page = "<!DOCTYPE html>\n<html><head>" + Head +
                               "<title>t</title></head><body>\n<p>caf\xE9 na\xEFve \x93quoted\x94</p>\n</body></html>\n";
      for (const bool File : {false, true}) {
        const ZUBInt R = RunMarkup(Folder, Config, Page, 0, File);
        ASSERT_GE(R, 0);
        int Utf8Findings = 0;
        for (const TFinding& M : Messages(R)) {
          Utf8Findings += M.Text.find("UTF-8") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(Utf8Findings > 0, C.Utf8 && !Late) << C.Head << (Late ? " (late)" : "") << (File ? " (file)" : "");
        Api().ZUBFreeHandle(R, 0);
      }
    }
  }
}

TEST_F(Engine, ConfigurationFileKeepsOptionsAndMessageSettingsTakeEffectAtTheNextValidation) {
  const TApi& E = Api();
  const std::string File = E.ZUBGetString(Config, 7001);
  EXPECT_EQ(File, (Folder / "zubvalidator.cfg").string());
  EXPECT_TRUE(std::filesystem::exists(File));  // made with the defaults on first load
  EXPECT_EQ(E.ZUBGetIntegerEZ(Config, 4005), 4);
  EXPECT_STREQ(E.ZUBGetString2(Config, 11000, 0), "Normal");
  EXPECT_EQ(E.ZUBGetString2(Config, 11000, 4), nullptr);
  EXPECT_EQ(E.ZUBGetIntegerEZ(Config, 4008), 1);
  const std::string Page = ReadFile(DataFile("faults.html"));
  const int Id = FindMsg(Messages(Run(6, Page)), "<foo> is not recognized")->Id;
  EXPECT_EQ(E.ZUBGetInteger2EZ(Config, 13000, Id), 5);
  EXPECT_EQ(E.ZUBGetInteger2EZ(Config, 13001, Id), 1);
  ASSERT_EQ(E.ZUBSetInteger2(Config, 13000, Id, 2), 0);
  EXPECT_EQ(FindMsg(Messages(Run(6, Page)), "<foo> is not recognized")->Type, 2);
  ASSERT_EQ(E.ZUBSetInteger2(Config, 13001, Id, 0), 0);
  EXPECT_EQ(FindMsg(Messages(Run(6, Page)), "<foo> is not recognized"), nullptr);
  EXPECT_LT(E.ZUBSetInteger2(Config, 13000, Id, 9), 0);
  // Program flags (numbered): the CSS property flag of a message switches it off.
  const auto ColrMs = Messages(Run(6, Page));
  const TFinding* Colr = FindMsg(ColrMs, "colr");
  ASSERT_NE(Colr, nullptr);
  ASSERT_EQ(E.ZUBSetFlag(Config, 1007, Colr->Flag1, 0), 0);
  EXPECT_EQ(E.ZUBGetFlag(Config, 1007, Colr->Flag1), 0);
  EXPECT_EQ(FindMsg(Messages(Run(6, Page)), "colr"), nullptr);
  // "Errors Only" (configuration 2) keeps only errors.
  for (const TFinding& M : Messages(Run(6, Page, "x.html", 2))) EXPECT_EQ(M.Type, 1) << M.Text;
  // Saved, the settings come back in a new configuration handle; a damaged file loads what it can.
  E.ZUBSetFlag(Config, 1006, 8, 1);
  E.ZUBSetString(Config, 7002, "proxy.local");
  EXPECT_EQ(E.ZUBWriteToRegistry(0, Config, 0), 0);
  const ZUBInt Second = E.ZUBGetNewHandle(ZUB_KIND_CONFIGURATION);
  ASSERT_EQ(E.ZUBHTMLConfiguration(0, Second, 1), 0);
  EXPECT_EQ(E.ZUBGetFlag(Second, 1006, 8), 1);
  EXPECT_STREQ(E.ZUBGetString(Second, 7002), "proxy.local");
  EXPECT_EQ(E.ZUBGetInteger2EZ(Second, 13001, Id), 0);
  EXPECT_EQ(E.ZUBGetFlag(Second, 1007, Colr->Flag1), 0);
  std::ofstream(File, std::ios::app) << "garbage without an equals sign\n";
  {
    TScriptedDialogs Dialogs;
    TScopedDialogService Use(Dialogs);
    EXPECT_EQ(E.ZUBHTMLConfiguration(0, Second, 1), 0);
    EXPECT_EQ(Dialogs.Shown().size(), 1u);
  }
  EXPECT_NE(std::string(E.ZUBGetString(Second, 7009)).find("\"=\" expected"), std::string::npos);
  EXPECT_STREQ(E.ZUBGetString(Second, 7002), "proxy.local");
  EXPECT_STREQ(E.ZUBGetString(Second, 7000), File.c_str());
  // Reset (4) brings the defaults back.
  EXPECT_EQ(E.ZUBHTMLConfiguration(0, Second, 4), 0);
  EXPECT_EQ(E.ZUBGetFlag(Second, 1006, 8), 0);
  E.ZUBFreeHandle(Second, 0);
}

TEST_F(Engine, ValidationLogIsWrittenWhenLoggingIsOn) {
  const TApi& E = Api();
  const std::string Log = (Folder / "val.log").string();
  E.ZUBSetString(Config, 7008, Log.c_str());
  Run(6, "<p>x");
  EXPECT_FALSE(std::filesystem::exists(Log));
  E.ZUBSetFlag(Config, 1006, 8, 1);
  E.ZUBFreeHandle(Run(6, "<p>x", "logged.html"), 0);
  EXPECT_NE(ReadFile(Log).find("logged.html: "), std::string::npos);
}

TEST_F(Engine, TestSwitchesChangeVersionFailAnEntryPointAndForceTheRunResult) {
  const TApi& E = Api();
  EXPECT_EQ(E.ZUBGetInteger3EZ(16000), 60100);
  EXPECT_STREQ(E.ZUBGetString3(17000), "ZUB Validator Engine v6.0100");
  for (int V : {60049, 60050, 45090, 54929}) {
    setenv("ZUBQ_ENGINE_VERSION", std::to_string(V).c_str(), 1);
    EXPECT_EQ(E.ZUBGetInteger3EZ(16000), V);
  }
  setenv("ZUBQ_ENGINE_FAIL", "ZUBSetString,ZUBGetString2", 1);
  const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
  EXPECT_GE(Job, 0);
  EXPECT_LT(E.ZUBSetString(Job, 8000, "x"), 0);
  EXPECT_EQ(E.ZUBGetString2(Config, 11000, 0), nullptr);
  unsetenv("ZUBQ_ENGINE_FAIL");
  setenv("ZUBQ_ENGINE_RUN_RESULT", "-10", 1);
  E.ZUBSetInteger(Job, 5001, 6);
  EXPECT_EQ(E.ZUBRunJob(0, Config, Job, 0), -10);
  unsetenv("ZUBQ_ENGINE_RUN_RESULT");
  setenv("ZUBQ_ENGINE_CONFIG_FAIL", "1", 1);
  EXPECT_LT(E.ZUBHTMLConfiguration(0, Config, 1), 0);
  EXPECT_STREQ(E.ZUBGetString(Config, 7000), (Folder / "zubvalidator.cfg").c_str());
  E.ZUBFreeHandle(Job, 0);
}

// The engine notices a switch however the environment changed around it between two calls: a variable taken out
// just before a switch is added in its place at the end, a switch replaced, a variable taken out ahead of a
// switch, a switch taken out behind a new variable, and the last entry taken out.
TEST_F(Engine, SwitchesAreSeenHoweverTheEnvironmentChangedAroundThem) {
  const TApi& E = Api();
  struct TStep {
    std::function<void()> Change;
    ZUBInt Version;
  };
  const TStep Steps[] = {
      {[] { setenv("ZUBQ_SWITCH_TEST_A", "a", 1); }, 60100},
      {[] {
         unsetenv("ZUBQ_SWITCH_TEST_A");
         setenv("ZUBQ_ENGINE_VERSION", "60200", 1);
       },
       60200},
      {[] { setenv("ZUBQ_SWITCH_TEST_B", "b", 1); }, 60200},
      {[] { setenv("ZUBQ_ENGINE_VERSION", "60300", 1); }, 60300},
      {[] {
         unsetenv("ZUBQ_ENGINE_VERSION");
         setenv("ZUBQ_ENGINE_VERSION", "60400", 1);
         unsetenv("ZUBQ_SWITCH_TEST_B");
       },
       60400},
      {[] {
         setenv("ZUBQ_SWITCH_TEST_C", "c", 1);
         unsetenv("ZUBQ_ENGINE_VERSION");
       },
       60100},
      {[] {
         unsetenv("ZUBQ_SWITCH_TEST_C");
         setenv("ZUBQ_ENGINE_VERSION", "60500", 1);
       },
       60500},
      {[] { unsetenv("ZUBQ_ENGINE_VERSION"); }, 60100},
  };
  int Number = 0;
  for (const TStep& Step : Steps) {
    Step.Change();
    EXPECT_EQ(E.ZUBGetInteger3EZ(ZUB_ENGINE_VERSION), Step.Version) << "step " << Number++;
  }
}

// A text of a handle stays as it was however many other texts are asked for, until the handle is freed or the
// property set again (they used to share a small ring, so the seventeenth call overwrote the first).
TEST_F(Engine, ConfigurationTextsLiveInTheirHandle) {
  const TApi& E = Api();
  ASSERT_EQ(E.ZUBSetString(Config, ZUB_CONFIG_PROXY_HOST, "proxy.local"), 0);
  ASSERT_EQ(E.ZUBSetString(Config, ZUB_CONFIG_PROXY_USER, "someone"), 0);
  const char* Host = E.ZUBGetString(Config, ZUB_CONFIG_PROXY_HOST);
  const char* File = E.ZUBGetString(Config, ZUB_CONFIG_FILE_NAME);
  const std::string FileText = File ? File : "";
  const ZUBInt Other = E.ZUBGetNewHandle(ZUB_KIND_CONFIGURATION);
  for (int I = 0; I < 40; ++I) {
    E.ZUBGetString(Config, ZUB_CONFIG_PROXY_USER);
    E.ZUBGetString(Other, I % 2 ? ZUB_CONFIG_LOADED_FILE_NAME : ZUB_CONFIG_LOG_FILE);
    E.ZUBGetString6(ZUB_TYPE_NAME, I % 5);
  }
  EXPECT_STREQ(Host, "proxy.local");
  EXPECT_STREQ(File, FileText.c_str());
  EXPECT_STREQ(E.ZUBGetString6(ZUB_TYPE_NAME, ZUB_MSG_WARNING), "Warning");
  EXPECT_STREQ(E.ZUBGetString6(ZUB_KIND_TEXT, ZUB_MSG_KIND_STYLE), "[Style]");
  E.ZUBFreeHandle(Other, 0);
}

TEST_F(Engine, WindowsNeedAConfigurationHandleAndQuickHelpIsAMessageBox) {
  const TApi& E = Api();
  EXPECT_LT(E.ZUBOpenConfigurationEditor(0, 123456, 0), 0);  // not a configuration handle
  EXPECT_LT(E.ZUBOpenValidatorOptions(0, 123456, 0), 0);
  // The quick help is a message box of the engine, through the layer's dialog service.
  TScriptedDialogs Dialogs;
  TDialogService* Old = SetDialogService(&Dialogs);
  EXPECT_EQ(E.ZUBDisplayMessage(0, 34000, 0), 0);
  SetDialogService(Old);
  ASSERT_EQ(Dialogs.Shown().size(), 1u);
  EXPECT_EQ(Dialogs.Shown()[0].Caption, "ZUB Validator Engine Quick Help");
}

}  // namespace

namespace {

TEST_F(Engine, ConfigurationOperationsSaveCleanAndExchangeThePrograms) {
  const TApi& E = Api();
  const std::string File = E.ZUBGetString(Config, 7001);
  const std::string Exchange = (Folder / "programexport.xml").string();
  std::ofstream(Exchange) << "<?xml version=\"1.0\"?>\n<programs>\n"
                          << "  <program name=\"Tidy &amp; Co\" command=\"tidy -q &quot;%1&quot;\"/>\n"
                          << "  <program name=\"Viewer\" command=\"view %1\"/>\n</programs>\n";
  ASSERT_EQ(E.ZUBHTMLConfiguration(0, Config, 0x10000), 0);  // import
  ASSERT_EQ(E.ZUBHTMLConfiguration(0, Config, 0x20), 0);     // save
  EXPECT_NE(ReadFile(File).find("Tidy & Co=tidy -q \"%1\""), std::string::npos);
  std::filesystem::remove(Exchange);
  ASSERT_EQ(E.ZUBHTMLConfiguration(0, Config, 0x8000), 0);  // export
  EXPECT_NE(ReadFile(Exchange).find("name=\"Tidy &amp; Co\" command=\"tidy -q &quot;%1&quot;\""), std::string::npos);
  // Clean drops message settings equal to the defaults; save (0x20) writes what is left.
  E.ZUBSetInteger2(Config, 13000, 601, 5);
  E.ZUBSetInteger2(Config, 13001, 602, 0);
  ASSERT_EQ(E.ZUBHTMLConfiguration(0, Config, 0x40), 0);
  ASSERT_EQ(E.ZUBHTMLConfiguration(0, Config, 0x20), 0);
  const std::string Saved = ReadFile(File);
  EXPECT_EQ(Saved.find("601="), std::string::npos);
  EXPECT_NE(Saved.find("602=5,0"), std::string::npos);
  EXPECT_LT(E.ZUBHTMLConfiguration(0, Config, 0x12345), 0);
  EXPECT_LT(E.ZUBHTMLConfiguration(0, -3, 1), 0);
}

TEST_F(Engine, HelpOpensPagesAddressesAndFilesThroughTheDesktop) {
  const TApi& E = Api();
  TScriptedDialogs Dialogs;
  TScopedDialogService Use(Dialogs);
  SetShellExecuteRecording(true);
  ClearShellExecuteRecords();
  const std::string Local = (Folder / "report.html").string();
  std::ofstream(Local) << "<html></html>";
  E.ZUBDisplayHelp(0, 35001, "http://127.0.0.1/help.html", 0);
  EXPECT_EQ(E.ZUBDisplayHelp(0, 35001, ("file://" + Local).c_str(), 0), 0);
  EXPECT_EQ(E.ZUBDisplayHelp(0, 35001, "wizardmain.html", 0), 0);
  // A program flag's help is its section of the flags page, as an address with the section (a path with it would
  // name no file); a flag that no message of the engine names has none, and the engine says so.
  for (const std::intptr_t Flag : {1, 7}) {
    EXPECT_EQ(E.ZUBDisplayHelp(0, 35000, reinterpret_cast<const char*>(Flag), 0), 0) << Flag;
  }
  EXPECT_LT(E.ZUBDisplayHelp(0, 35000, reinterpret_cast<const char*>(std::intptr_t{42}), 0), 0);
  EXPECT_LT(E.ZUBDisplayHelp(0, 35001, nullptr, 0), 0);
  EXPECT_LT(E.ZUBDisplayHelp(0, 34000, "x", 0), 0);
  const auto Records = ShellExecuteRecords();
  SetShellExecuteRecording(false);
  ASSERT_EQ(Records.size(), 5u);
  EXPECT_EQ(Records[0].File, "http://127.0.0.1/help.html");
  EXPECT_EQ(Records[1].File, "file://" + Local);
  EXPECT_TRUE(Records[2].File.ends_with("/Documentation/wizardmain.html")) << Records[2].File;
  const std::string Page = Records[2].File.substr(0, Records[2].File.rfind('/') + 1) + "programflags.html";
  ASSERT_TRUE(std::filesystem::is_regular_file(Page)) << "the flags page ships with the help pages";
  EXPECT_EQ(Records[3].File, "file://" + Page + "#flag1");
  EXPECT_EQ(Records[4].File, "file://" + Page + "#flag7");
  EXPECT_EQ(Records[4].Action, "xdg-open");
  ASSERT_EQ(Dialogs.Shown().size(), 1u);
  EXPECT_EQ(Dialogs.Shown()[0].Text,
            "There is no help for program flag 42: no message of this validator engine is shown or hidden by it.");
  // Every flag a message names has its section on the page.
  const std::string Text = ReadFile(Page);
  for (int Flag = 1; Flag <= 7; ++Flag) {
    EXPECT_NE(Text.find("<h2 id=\"flag" + std::to_string(Flag) + "\">"), std::string::npos) << Flag;
  }
}

}  // namespace
