// Engine jobs through the real engine: validation in the job protocol's order, adopting and freeing result
// handles, the style-sheet job kind, validator configurations, the quick tools with the undo copy, and the
// spell-check callback's flag protocol.
#include "core/Enginejobs.h"
#include "core/Filestore.h"
#include "core/Fileinfoclass.h"
#include "core/Linklist.h"
#include "core/Parserclass.h"
#include "core/Tabinfoclass.h"
#include "core/Validatorlib.h"

#include "FakeMainWindow.h"
#include "SettingsTestSupport.h"

#include "editor/Easyeditsource.h"
#include "platform/classes/StringList.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Messages.h"
#include "platform/win/UtilWindow.h"
#include "support/NetTestServer.h"
#include "support/Corpus.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// Every integer the program sets on a job, by id (the last value), and the kinds it asked for.
std::map<int, int> SetIntegers;
ZUBSetInteger_t RealSetInteger = nullptr;
ZUBInt RecordSetInteger(ZUBInt H, ZUBInt Id, ZUBInt Value) {
  SetIntegers[Id] = Value;
  return RealSetInteger(H, Id, Value);
}

std::vector<std::string> CorpusLines(const char* Name) {
  std::ifstream F(CorpusDir() + Name);
  std::vector<std::string> Lines;
  std::string L;
  while (std::getline(F, L)) {
    if (!L.empty() && L.back() == '\r') {
      L.pop_back();
    }
    Lines.push_back(L);
  }
  return Lines;
}

class FakeParser : public SpellWordParser {
public:
  std::string Mid = "";
  std::vector<std::string> Words;
  std::size_t Next = 0;
  std::string GetMidWord() const override { return Mid; }
  void SetMidWord(const std::string& C) override { Mid = C; }
  void Initialize(const std::string& Text) override {
    Words.clear();
    Next = 0;
    std::istringstream S(Text);
    std::string W;
    while (S >> W) {
      Words.push_back(W);
    }
  }
  std::string NextWord() override { return Next < Words.size() ? Words[Next++] : std::string(); }
};

class FakeChecker : public SpellCheckService {
public:
  int Setups = 0;
  int Bound = 0;
  bool WordAcceptable(const std::string& W) override { return W == "good"; }
  bool RunPostCheckIgnore(const std::string& W) override { return W == "ignored"; }
  void SetupAndSave() override { ++Setups; }
  void BindParser(SpellWordParser&) override { ++Bound; }
};

class EngineJobs : public SettingsTest {
protected:
  void SetUp() override {
    SettingsTest::SetUp();
    MakeRoot();
    InitParsers(prg->volatileState->documentTypes);
    Window = std::make_unique<FakeMainWindow>();
    ASSERT_EQ(prg->volatileState->LoadValidatorLibrary(0, 0), 0);
    RealSetInteger = ZUBCalls.ZUBSetInteger;
    ZUBCalls.ZUBSetInteger = RecordSetInteger;
    SetIntegers.clear();
  }
  void TearDown() override {
    ZUBCalls.ZUBSetInteger = RealSetInteger;
    Root.reset();
    Window.reset();
    SettingsTest::TearDown();
  }
  fileinfoclass* NewDoc(const char* Name, const std::vector<std::string>& Lines) {
    auto* D = new fileinfoclass(prg->volatileState->undoDocuments, prg->volatileState->documents);
    EXPECT_GE(prg->volatileState->documents->addPointer(D), 0);
    D->name = Name;
    TStringList L;
    for (const auto& S : Lines) {
      L.Add(S);
    }
    D->text->SetStrings(&L);
    return D;
  }
  std::unique_ptr<FakeMainWindow> Window;
};

TEST_F(EngineJobs, ValidationGivesTheEnginesOwnCountsAndAdoptsTheResult) {
  const std::vector<std::string> Lines = CorpusLines("html/FAQ.html");
  ASSERT_FALSE(Lines.empty());
  fileinfoclass* D = NewDoc("/docs/FAQ.html", Lines);
  ASSERT_EQ(D->Validate(VALIDATE_LAST_CONFIGURATION, 0), 0);
  const int First = D->resultHandle;
  ASSERT_GE(First, 0);
  EXPECT_EQ(D->resultsOutOfDate, 0);
  EXPECT_EQ(SetIntegers[ZUB_JOB_KIND], ZUB_JOB_VALIDATE_MARKUP);
  EXPECT_EQ(SetIntegers.count(ZUB_JOB_CONFIGURATION), 0u);  // no configuration remembered yet
  ASSERT_FALSE(Window->StatusTexts.empty());
  EXPECT_EQ(Window->StatusTexts.front(), "Validating /docs/FAQ.html...");
  EXPECT_EQ(Window->ResultCountsShown.size(), 1u);
  // The same lines in a direct engine job give the same counts.
  const int Job = GetNewHandle(ZUB_KIND_JOB);
  EXPECT_GE(SetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP), 0);
  EXPECT_GE(SetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION, 1), 0);
  EXPECT_GE(SetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION2, 1), 0);
  EXPECT_GE(SetInteger(Job, ZUB_JOB_TEXT_START, 0), 0);
  for (const auto& L : Lines) {
    EXPECT_GE(SetString(Job, ZUB_JOB_LINE, L.c_str()), 0);
  }
  EXPECT_GE(SetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_TEXT_HANDED_OVER, 1), 0);
  EXPECT_GE(SetString(Job, ZUB_JOB_NAME, "/docs/FAQ.html"), 0);
  const int Direct = RunJob(0, prg->volatileState->configHandle, Job, 0);
  ASSERT_GE(Direct, 0);
  for (int Id : {ZUB_RESULT_ERRORS, ZUB_RESULT_WARNINGS, ZUB_RESULT_MESSAGES}) {
    EXPECT_EQ(ZUBCalls.ZUBGetIntegerEZ(First, Id), ZUBCalls.ZUBGetIntegerEZ(Direct, Id)) << Id;
  }
  EXPECT_GT(D->GetResultCount(1) + D->GetResultCount(2), 0);
  EXPECT_EQ(D->GetResultCount(0x1000), D->GetResultCount(1) + D->GetResultCount(2));
  FreeHandle(Direct);
  FreeHandle(Job);
  // Adopting the handle already held changes nothing; a new validation frees the old handle.
  EXPECT_EQ(D->SetResultHandle(First, 1), 0);
  EXPECT_EQ(ZUBCalls.ZUBHandle(First), ZUB_KIND_RESULT);
  ASSERT_EQ(D->Validate(VALIDATE_LAST_CONFIGURATION, VALIDATE_QUIET), 0);
  EXPECT_NE(D->resultHandle, First);
  EXPECT_EQ(ZUBCalls.ZUBHandle(First), -1);
  EXPECT_EQ(ZUBCalls.ZUBGetNumberOfHandles(ZUB_KIND_JOB), 0);
  // Without a document and without the named-file flag there is nothing to validate.
  EXPECT_EQ(ValidateDocument(nullptr, 0, 0), -7);
}

// A markup job set up as a validation, its text handed over by Hand; the result handle (the job is freed).
template <typename THand>
int ValidateJob(THand&& Hand, std::vector<std::string>* Held = nullptr) {
  const int Job = GetNewHandle(ZUB_KIND_JOB);
  EXPECT_GE(SetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP), 0);
  EXPECT_GE(SetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION, 1), 0);
  EXPECT_GE(SetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_VALIDATION2, 1), 0);
  EXPECT_TRUE(Hand(Job));
  EXPECT_GE(SetFlag(Job, ZUB_JOB_FLAGS, ZUB_JOB_TEXT_HANDED_OVER, 1), 0);
  EXPECT_GE(SetString(Job, ZUB_JOB_NAME, "/docs/breaks.html"), 0);
  const int Result = RunJob(0, prg->volatileState->configHandle, Job, 0);
  if (Held != nullptr) {
    const int Count = ZUBCalls.ZUBGetIntegerEZ(Job, ZUB_JOB_TEXT_START);
    for (int I = 0; I < Count; ++I) {
      const char* L = ZUBCalls.ZUBGetString2(Job, ZUB_JOB_INPUT_LINE, I);
      Held->push_back(L != nullptr ? L : "(none)");
    }
  }
  FreeHandle(Job);
  return Result;
}

// Every finding of a result: type, line, column, length and text.
std::vector<std::string> Findings(int Result) {
  std::vector<std::string> Out;
  const int N = ZUBCalls.ZUBGetIntegerEZ(Result, ZUB_RESULT_MESSAGES);
  for (int I = 1; I <= N; ++I) {
    std::string F;
    for (int Id : {ZUB_MSG_TYPE, ZUB_MSG_LINE, ZUB_MSG_CHAR, ZUB_MSG_LENGTH}) {
      F += std::to_string(ZUBCalls.ZUBGetInteger2EZ(Result, Id, I)) + ",";
    }
    const char* T = ZUBCalls.ZUBGetString2(Result, ZUB_MSG_TEXT, I);
    Out.push_back(F + (T != nullptr ? T : ""));
  }
  return Out;
}

// The document's text goes to the checker in one call: each line as the text store holds it, whatever broke it
// (CR LF, CR, LF), empty lines and a last line without a break included, a line cut at a zero byte as a line handed
// over on its own is; and a large page (past the first megabyte of the checker's block) gives the same lines and
// findings as the same lines handed over one by one.
// Once a large page's result is shown, the engine is told to give back what it keeps ready for such a page; not
// while another large page is open (which keeps what was readied for its first validation), nor for a small page.
// The page validated is not readied again; another page of its size is.
TEST_F(EngineJobs, AfterALargePagesValidationTheEngineGivesBackWhatItKeptForIt) {
  static int GiveBacks = 0, Readyings = 0;
  static ZUBSetInteger3_t RealSetInteger3 = nullptr;
  RealSetInteger3 = ZUBCalls.ZUBSetInteger3;
  ZUBCalls.ZUBSetInteger3 = [](ZUBInt Id, ZUBInt Value) {
    GiveBacks += Id == ZUB_GIVE_BACK_PAGE_MEMORY ? 1 : 0;
    Readyings += Id == ZUB_READY_FOR_PAGE ? 1 : 0;
    return RealSetInteger3(Id, Value);
  };
  auto Ready = [](const fileinfoclass* Doc) {
    Readyings = 0;
    for (int Steps = 0; Steps < 100 && ReadyEngineForDocument(Doc); ++Steps) {
    }
    return Readyings;
  };
  const std::vector<std::string> Lines = CorpusLines("html/FAQ.html");
  ASSERT_FALSE(Lines.empty());
  // Until the timer that trims the heap once the result is shown has come (no job is out: it does its work then),
  // the test's clock moved on whenever nothing is left to handle.
  auto ShownAndTrimmed = [this] {
    MSG M;
    bool Trimmed = false;
    for (int Turns = 0; !Trimmed && Turns < 1000; ++Turns) {
      if (PeekMessage(&M, 0, 0, 0, PM_REMOVE) == 0) {
        Clock.Advance(10);
        continue;
      }
      Trimmed = M.message == WM_TIMER && M.hwnd == 0 && M.lParam != 0;
      DispatchMessage(&M);
    }
    EXPECT_TRUE(Trimmed);
  };
  struct TCase {
    std::int64_t Size, OtherOpen;
    int GiveBacks;
  } Cases[] = {{std::int64_t{2} << 20, 0, 1}, {std::int64_t{2} << 20, std::int64_t{3} << 20, 0}, {100'000, 0, 0}};
  for (const TCase& C : Cases) {
    GiveBacks = 0;
    fileinfoclass* D = NewDoc("/docs/FAQ.html", Lines);
    D->fileSize = C.Size;
    fileinfoclass* Other = C.OtherOpen > 0 ? NewDoc("/docs/other.html", Lines) : nullptr;
    if (Other != nullptr) {
      Other->fileSize = C.OtherOpen;
    }
    (void)Ready(D);  // as the idle calls ready the engine for a large page
    ASSERT_EQ(D->Validate(VALIDATE_LAST_CONFIGURATION, 0), 0);
    ShownAndTrimmed();
    EXPECT_EQ(GiveBacks, C.GiveBacks) << C.Size << " " << C.OtherOpen;
    if (C.GiveBacks > 0) {
      EXPECT_EQ(Ready(D), 0);
      fileinfoclass* Next = NewDoc("/docs/next.html", Lines);
      Next->fileSize = C.Size;
      EXPECT_GT(Ready(Next), 0);
      (void)prg->volatileState->documents->removePointer(prg->volatileState->documents->findPointer(Next), 0);
      Next->fileSize = 0;
      delete Next;
    }
    for (fileinfoclass* Doc : {Other, D}) {
      if (Doc != nullptr) {
        PointerArrayManager* Open = prg->volatileState->documents;
        (void)Open->removePointer(Open->findPointer(Doc), 0);
        Doc->fileSize = 0;  // closed without a give-back of its own
        delete Doc;
      }
    }
  }
  ZUBCalls.ZUBSetInteger3 = RealSetInteger3;
}

TEST_F(EngineJobs, TheTextIsHandedOverWholeWithEveryLineAsTheStoreHoldsIt) {
  using namespace std::string_literals;
  struct TCase {
    std::string Text;
    std::vector<std::string> Lines;
  };
  std::string Large;
  std::vector<std::string> LargeLines;
  for (int I = 0; I < 30000; ++I) {
    std::string L = I % 97 == 0 ? "<p>para " + std::to_string(I) + " <b>unclosed</i></p>"
                                : "<p>An ordinary line of running text, number " + std::to_string(I) + ".</p>";
    Large += L + (I % 3 == 0 ? "\r\n" : I % 3 == 1 ? "\n" : "\r");
    LargeLines.push_back(L);
  }
  Large = "<html><head><title>t</title></head><body>\n" + Large + "</body></html>";
  LargeLines.insert(LargeLines.begin(), "<html><head><title>t</title></head><body>");
  LargeLines.push_back("</body></html>");
  const TCase Cases[] = {
      {"<html>\r\n<head><title>t</title></head>\r<body>\n\n\r\n<p>a\0b</p>\r\n\r</body></html>"s,
       {"<html>", "<head><title>t</title></head>", "<body>", "", "", "<p>a", "", "</body></html>"}},
      {"", {}},
      {"\r\n", {""}},
      {Large, LargeLines},
  };
  for (const TCase& C : Cases) {
    fileinfoclass* D = NewDoc("/docs/breaks.html", {});
    TEasyStrings* Store = D->text->Strings();
    Store->SetTextBuffer(C.Text.data(), C.Text.size());
    std::vector<std::string> Whole, OneByOne;
    const int A = ValidateJob([&](int Job) { return D->SendTextToJob(Job) == SENDTEXT_DONE; }, &Whole);
    const int B = ValidateJob(
        [&](int Job) {
          bool Ok = SetInteger(Job, ZUB_JOB_TEXT_START, 0) >= 0;
          for (int I = 0; I < Store->Count(); ++I) {
            Ok = Ok && SetString(Job, ZUB_JOB_LINE, Store->GetStrView(I).data()) >= 0;
          }
          return Ok;
        },
        &OneByOne);
    const std::size_t Shown = std::min<std::size_t>(C.Text.size(), 40);
    EXPECT_EQ(Whole, C.Lines) << C.Text.substr(0, Shown);
    EXPECT_EQ(Whole, OneByOne) << C.Text.substr(0, Shown);
    ASSERT_GE(A, 0);
    ASSERT_GE(B, 0);
    EXPECT_EQ(Findings(A), Findings(B)) << C.Text.substr(0, Shown);
    if (C.Text.size() > 1000000) {
      EXPECT_GT(Findings(A).size(), 300u);
    }
    FreeHandle(A);
    FreeHandle(B);
  }
  // No record, no walk or no job: nothing is handed over.
  ZUBJobLines None;
  EXPECT_LT(ZUBCalls.ZUBSetPointer(ZUB_JOB_LINES, nullptr), 0);
  EXPECT_LT(ZUBCalls.ZUBSetPointer(ZUB_JOB_LINES, &None), 0);
  None.Line = [](void*, ZUBInt, std::size_t* Length) -> const char* {
    *Length = 0;
    return "";
  };
  EXPECT_LT(ZUBCalls.ZUBSetPointer(ZUB_JOB_LINES, &None), 0);
}

TEST_F(EngineJobs, ResultCountsTextsReportsAndLinks) {
  fileinfoclass* D = NewDoc("/docs/links.html",
                            {"<html><head><title>t</title><base href=\"http://127.0.0.1/a&amp;b/\"></head><body>",
                             "<a href=\"one.html\">1</a> <a href=\"two.html\">2</a> <foo>x</foo>",
                             "</body></html>"});
  D->onDisk = 1;
  EXPECT_EQ(D->GetResultCount(1), -1);  // no result yet
  EXPECT_STREQ(D->GetInfoText(1 | 2), "");
  EXPECT_EQ(D->GetResultCount(0x200), 1);
  ASSERT_EQ(D->Validate(0, VALIDATE_QUIET), 0);
  EXPECT_EQ(D->GetResultCount(0x200), 0);
  EXPECT_EQ(D->GetResultCount(4), 2);
  EXPECT_EQ(D->linkCount, 2);
  EXPECT_EQ(GetLinkCount(D->resultHandle, 0), -1);
  char Expected[32];
  std::snprintf(Expected, sizeof Expected, "%02de,%02dw", D->GetResultCount(1), D->GetResultCount(2));
  EXPECT_STREQ(D->GetInfoText(1), Expected);
  EXPECT_STREQ(D->GetInfoText(0x20), "http://127.0.0.1/a&b/");  // the base address, references decoded
  EXPECT_EQ(D->Query(3), 1);
  EXPECT_EQ(D->GetStructureSourcePos(0, 1), ZUBCalls.ZUBGetInteger2EZ(D->resultHandle, ZUB_STRUCTURE_LINE, 0));
  ASSERT_NE(D->structureText, nullptr);
  EXPECT_EQ(D->structureText->Strings()->Count(),
            ZUBCalls.ZUBGetIntegerEZ(D->resultHandle, ZUB_RESULT_STRUCTURE_LINES));
  for (int I = 0; I < D->structureText->Strings()->Count(); ++I) {
    const char* Line = ZUBCalls.ZUBGetString2(D->resultHandle, ZUB_RESULT_STRUCTURE_LINE, I);
    ASSERT_NE(Line, nullptr);
    EXPECT_EQ(D->structureText->Strings()->GetStrRef(I), Line);
  }
  EXPECT_TRUE(D->structureText->ReadOnly());
  // The engine's report lines, appended to a file, and the file copied to the clipboard.
  FileStore Report;
  Report.addLine("first", 0);
  EXPECT_EQ(D->AppendResultLines(&Report, D->resultHandle, 1), 0);
  EXPECT_GT(Report.getLineCount(), 1);
  EXPECT_EQ(D->AppendResultLines(nullptr, D->resultHandle, 1), -1);
  EXPECT_EQ(D->AppendResultLines(&Report, -1, 1), -2);
  ASSERT_EQ(D->CopyExportToClipboard(&Report, 1), 0);
  ASSERT_TRUE(OpenClipboard(0));
  const char* Clip = static_cast<const char*>(GetClipboardData(CF_TEXT));
  ASSERT_NE(Clip, nullptr);
  EXPECT_EQ(std::string(Clip).rfind("first\n", 0), 0u);
  CloseClipboard();
  EXPECT_EQ(D->CopyExportToClipboard(nullptr, 1), -1);
  // Links handed to the engine's link checker and checked there (nothing listens at the port).
  const std::string Dead = "http://127.0.0.1:" + std::to_string(NetTest::UnusedPort()) + "/";
  PointerArrayManager Links;  // does not own the record
  auto* Link = new LinkEntry(1);
  ASSERT_TRUE(Link->address.assign(Dead));
  ASSERT_EQ(Link->setExtraString(LINK_STR_AGENT, "Agent/2"), FILESTORE_DONE);
  EXPECT_GE(Links.addPointer(Link), 0);
  EXPECT_EQ(SubmitLinksForCheck(nullptr, 0), -1);
  EXPECT_EQ(SubmitLinksForCheck(&Links, 2), 0);
  TClock* Fixed = SetClock(nullptr);  // the link checker waits on real time
  EXPECT_EQ(RunLinkCheckJob(0), 0);
  SetClock(Fixed);
  EXPECT_EQ(ZUBCalls.ZUBGetNumberOfHandles(ZUB_KIND_JOB), 0);
  Links.removeAllPointers(0, 0);
  delete Link;
  // Clearing the results frees the handle and marks the document out of date.
  const int Handle = D->resultHandle;
  D->ClearResults(1);
  EXPECT_EQ(ZUBCalls.ZUBHandle(Handle), -1);
  EXPECT_EQ(D->GetResultCount(0x200), 1);
  EXPECT_EQ(D->structureText, nullptr);
}

TEST_F(EngineJobs, StyleSheetsAndValidatorConfigurations) {
  fileinfoclass* Css = NewDoc("/docs/site.css", {"p { color: red; }"});
  ASSERT_EQ(Css->Validate(3, VALIDATE_QUIET), 0);
  EXPECT_EQ(SetIntegers[ZUB_JOB_KIND], ZUB_JOB_VALIDATE_CSS);
  EXPECT_EQ(SetIntegers[ZUB_JOB_CONFIGURATION], 3);
  EXPECT_EQ(Css->configurationNumber, 3);
  SetIntegers.clear();
  ASSERT_EQ(Css->Validate(VALIDATE_LAST_CONFIGURATION, VALIDATE_QUIET), 0);
  EXPECT_EQ(SetIntegers[ZUB_JOB_CONFIGURATION], 3);
  SetIntegers.clear();
  ASSERT_EQ(Css->Validate(VALIDATE_LINKS_ONLY, VALIDATE_QUIET), 0);
  EXPECT_EQ(SetIntegers[ZUB_JOB_KIND], ZUB_JOB_EXTRACT_LINKS);
  // An engine that takes no configurations is given none.
  prg->volatileState->engineVersion = ENGINE_VERSION_WITH_CONFIGURATIONS;
  SetIntegers.clear();
  ASSERT_EQ(Css->Validate(5, VALIDATE_QUIET), 0);
  EXPECT_EQ(SetIntegers.count(ZUB_JOB_CONFIGURATION), 0u);
  EXPECT_EQ(Css->configurationNumber, 3);
}

TEST_F(EngineJobs, QuickToolsReplaceTheDocumentAndKeepTheUndoCopy) {
  EXPECT_EQ(RunTool(ZUB_JOB_LOWER_CASE, TOOL_REPLACE_DOCUMENT), -5);
  fileinfoclass* Old = NewDoc("/docs/a.html", {"<P CLASS=x>Text</P>"});
  Old->onDisk = 1;
  ASSERT_EQ(Old->Validate(0, VALIDATE_QUIET), 0);
  const int Handle = Old->resultHandle;
  Window->Current = Old;
  ASSERT_EQ(RunTool(ZUB_JOB_LOWER_CASE, TOOL_REPLACE_DOCUMENT), 0);
  auto* New = static_cast<fileinfoclass*>(prg->volatileState->documents->getPointer(0));
  ASSERT_NE(New, Old);
  EXPECT_EQ(New->text->Strings()->GetStr(0), "<p class=x>Text</p>");
  EXPECT_STREQ(New->name.text, "/docs/a.html");
  EXPECT_EQ(prg->volatileState->undoDocuments->getPointer(New->undoCopyIndex1), Old);
  EXPECT_EQ(Old->text->Strings()->GetStr(0), "<P CLASS=x>Text</P>");
  // The tool's text differs from the file: the new document is changed, on its own fresh text store.
  EXPECT_TRUE(New->text->Modified);
  EXPECT_EQ(New->savedState, SAVEDSTATE_IS_CHANGED);
  // The validation's result moved to the new document; clearing the copy's results does not free it.
  EXPECT_EQ(New->resultHandle, Handle);
  EXPECT_EQ(Old->resultHandle, -1);
  Old->ClearResults(1);
  EXPECT_EQ(ZUBCalls.ZUBHandle(Handle), ZUB_KIND_RESULT);
  EXPECT_EQ(Window->StatusTexts.back(), "Tool processing completed successfully.");
  ASSERT_FALSE(Window->Selected.empty());
  EXPECT_EQ(Window->Selected.back().second, 0);

  // A tool that changes nothing leaves the document and the undo array alone.
  Window->Current = New;
  ASSERT_EQ(RunTool(ZUB_JOB_LOWER_CASE, TOOL_REPLACE_DOCUMENT), 0);
  EXPECT_EQ(prg->volatileState->documents->getPointer(0), New);
  // The quote tool with nothing to quote: no undo copy, and the count says so.
  TStringList L;
  L.Add("<p class=\"x\">Text</p>");
  New->text->SetStrings(&L);
  ASSERT_EQ(RunTool(ZUB_JOB_QUOTE_VALUES, TOOL_REPLACE_DOCUMENT), 0);
  EXPECT_EQ(prg->volatileState->documents->getPointer(0), New);
  ASSERT_FALSE(Window->Boxes.empty());
  EXPECT_EQ(Window->Boxes.back().Text, "0 attribute values quoted.");
  EXPECT_EQ(Window->Boxes.back().Caption, "Quillon: Quick Quote Tool Results");
  L.Clear();
  L.Add("<td width=3 align=left>");
  New->text->SetStrings(&L);
  ASSERT_EQ(RunTool(ZUB_JOB_QUOTE_VALUES, TOOL_REPLACE_DOCUMENT), 0);
  EXPECT_EQ(Window->Boxes.back().Text, "2 attribute values quoted.");
  auto* Quoted = static_cast<fileinfoclass*>(prg->volatileState->documents->getPointer(0));
  EXPECT_EQ(Quoted->text->Strings()->GetStr(0), "<td width=\"3\" align=\"left\">");
  EXPECT_EQ(ZUBCalls.ZUBGetNumberOfHandles(ZUB_KIND_JOB), 0);
}

// A tool's result whose text cannot be read must not replace the document by an empty or partial one.
ZUBGetString2_t RealGetString2 = nullptr;
const char* NoNewTextLines(ZUBInt H, ZUBInt Id, ZUBInt Index) {
  return Id == ZUB_RESULT_NEW_TEXT_LINE ? nullptr : RealGetString2(H, Id, Index);
}

TEST_F(EngineJobs, AToolTextThatCannotBeReadLeavesTheDocument) {
  fileinfoclass* Old = NewDoc("/docs/a.html", {"<P CLASS=x>Text</P>"});
  ASSERT_EQ(Old->Validate(0, VALIDATE_QUIET), 0);
  const int Handle = Old->resultHandle;
  Window->Current = Old;
  RealGetString2 = ZUBCalls.ZUBGetString2;
  ZUBCalls.ZUBGetString2 = NoNewTextLines;
  const int Result = RunTool(ZUB_JOB_LOWER_CASE, TOOL_REPLACE_DOCUMENT);
  ZUBCalls.ZUBGetString2 = RealGetString2;
  EXPECT_EQ(Result, TOOL_NOT_PLACED);
  EXPECT_EQ(prg->volatileState->documents->getPointer(0), Old);
  EXPECT_EQ(Old->text->Strings()->GetStr(0), "<P CLASS=x>Text</P>");
  EXPECT_EQ(Old->resultHandle, Handle);  // the result stays with the document
  EXPECT_EQ(Old->undoCopyIndex1, -1);
  EXPECT_EQ(prg->volatileState->undoDocuments->getCount(), 0);
  EXPECT_EQ(Window->StatusTexts.back(), "An error occurred while processing the tool job.");
  EXPECT_EQ(ZUBCalls.ZUBGetNumberOfHandles(ZUB_KIND_JOB), 0);
}

TEST_F(EngineJobs, TheSpellCallbackAnswersTheFlagProtocol) {
  // Without a checker: a word test gives 0, preparing gives -1, the next word 0.
  EXPECT_EQ(EngineSpellCallback("good", 1), 0);
  EXPECT_EQ(EngineSpellCallback("a b", 8), -1);
  EXPECT_EQ(EngineSpellCallback(nullptr, 0x20), 0);
  FakeChecker Checker;
  Window->Spell = &Checker;
  EXPECT_EQ(EngineSpellCallback("a b", 8), -1);  // no word parser yet
  FakeParser* Made = nullptr;
  SetSpellWordParserFactory([&] {
    auto P = std::make_unique<FakeParser>();
    Made = P.get();
    return P;
  });
  EXPECT_EQ(EngineSpellCallback("good", 9), 1);  // 9 acts as 1
  EXPECT_EQ(EngineSpellCallback("bad", 1), 0);
  EXPECT_EQ(EngineSpellCallback("ignored", 4), 1);
  EXPECT_EQ(EngineSpellCallback("", 2), 0);
  EXPECT_EQ(Checker.Setups, 1);
  EXPECT_EQ(EngineSpellCallback("one two", 0x18), 1);  // preparing wins over shutdown
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->Mid, "&");
  EXPECT_EQ(Checker.Bound, 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(EngineSpellCallback(nullptr, 0x20)), "one");
  EXPECT_STREQ(reinterpret_cast<const char*>(EngineSpellCallback(nullptr, 0x20)), "two");
  EXPECT_STREQ(reinterpret_cast<const char*>(EngineSpellCallback(nullptr, 0x20)), "");
  EXPECT_EQ(EngineSpellCallback(nullptr, 0x40), 0);
  EXPECT_EQ(EngineSpellCallback(nullptr, 0x10), 0);
  EXPECT_EQ(EngineSpellCallback(nullptr, 0x20), 0);
  SetSpellWordParserFactory(nullptr);
}

// While a validation's job is out, its thread keeps handling its messages; input, commands and close requests
// wait until the job is done and come in their order, a second validation, a tool and a link check are refused,
// and a quit request is posted again afterwards.
std::atomic<bool> ProbeRan{false};
std::thread::id JobThread;
ZUBRunJob_t RealRunJob = nullptr;
ZUBInt GatedRunJob(ZUBWindow Owner, ZUBInt Config, ZUBInt Job, ZUBInt Flags) {
  JobThread = std::this_thread::get_id();
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ProbeRan && std::chrono::steady_clock::now() < Limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return RealRunJob(Owner, Config, Job, Flags);
}

TEST_F(EngineJobs, WhileAValidationIsOutTheThreadHandlesMessagesAndHoldsInputAndCommands) {
  fileinfoclass* D = NewDoc("/docs/page.html", {"<html><head><title>t</title></head><body><p>x</body></html>"});
  std::vector<std::string> Seen;
  int Busy[3] = {0, 0, 0};
  bool OutDuringJob = false;
  const HWND Wnd = AllocateHWnd([&](TMessage& M) {
    switch (M.Msg) {
      case WM_APP:
        Seen.push_back("probe");
        OutDuringJob = EngineJobOut();
        Busy[0] = D->Validate(VALIDATE_LAST_CONFIGURATION, 0);
        Busy[1] = RunTool(ZUB_JOB_LOWER_CASE, TOOL_QUIET);
        Busy[2] = RunLinkCheckJob(0);
        PostQuitMessage(7);
        ProbeRan = true;
        break;
      case WM_KEYDOWN: Seen.push_back("key"); break;
      case WM_COMMAND: Seen.push_back("command"); break;
      case WM_SYSCOMMAND: Seen.push_back("syscommand"); break;
      case WM_CLOSE: Seen.push_back("close"); break;
      default: M.Result = DefWindowProc(Wnd, M.Msg, M.WParam, M.LParam); break;
    }
  });
  ASSERT_NE(Wnd, HWND{0});
  ProbeRan = false;
  RealRunJob = ZUBCalls.ZUBRunJob;
  ZUBCalls.ZUBRunJob = GatedRunJob;
  for (UINT Msg : {WM_KEYDOWN, WM_COMMAND, WM_CLOSE, WM_SYSCOMMAND, WM_APP}) {
    ASSERT_TRUE(PostMessage(Wnd, Msg, 0, 0));
  }
  const int Done = D->Validate(VALIDATE_LAST_CONFIGURATION, 0);
  ZUBCalls.ZUBRunJob = RealRunJob;
  EXPECT_EQ(Done, JOB_DONE);
  EXPECT_GE(D->resultHandle, 0);
  EXPECT_NE(JobThread, std::this_thread::get_id());
  EXPECT_TRUE(OutDuringJob);
  EXPECT_FALSE(EngineJobOut());
  EXPECT_EQ(Busy[0], JOB_BUSY);
  EXPECT_EQ(Busy[1], JOB_BUSY);
  EXPECT_EQ(Busy[2], JOB_BUSY);
  EXPECT_EQ(Seen, std::vector<std::string>{"probe"});
  MSG M;
  int Quit = -1;
  while (PeekMessage(&M, 0, 0, 0, PM_REMOVE) != 0) {
    if (M.message == WM_QUIT) {
      Quit = static_cast<int>(M.wParam);
      break;
    }
    DispatchMessage(&M);
  }
  EXPECT_EQ(Seen, (std::vector<std::string>{"probe", "key", "command", "close", "syscommand"}));
  EXPECT_EQ(Quit, 7);
  DeallocateHWnd(Wnd);
}

// A validation asked for while the engine runs a loop of its own on this thread (a link check waited for, its
// option windows) runs on this thread: the engine's lock is this thread's, and a job thread would wait forever.
TEST_F(EngineJobs, AValidationInsideAnEngineLoopRunsOnTheLoopsThread) {
  fileinfoclass* D = NewDoc("/docs/page.html", {"<html><head><title>t</title></head><body><p>x</body></html>"});
  ProbeRan = true;
  RealRunJob = ZUBCalls.ZUBRunJob;
  ZUBCalls.ZUBRunJob = GatedRunJob;
  int Done = -1;
  {
    const EngineLoopScope Loop;
    Done = D->Validate(VALIDATE_LAST_CONFIGURATION, VALIDATE_QUIET);
  }
  ZUBCalls.ZUBRunJob = RealRunJob;
  EXPECT_EQ(Done, JOB_DONE);
  EXPECT_EQ(JobThread, std::this_thread::get_id());
}

// Between the steps of reading a large result the thread handles its messages as while a job is out, refusing
// jobs meanwhile; inside an engine loop it handles none.
TEST_F(EngineJobs, BetweenTheStepsOfAResultTheThreadHandlesMessagesAndHoldsInput) {
  fileinfoclass* D = NewDoc("/docs/page.html", {"<p>x"});
  std::vector<std::string> Seen;
  int Refused = 0;
  bool Out = false;
  const HWND Wnd = AllocateHWnd([&](TMessage& M) {
    if (M.Msg == WM_APP) {
      Seen.push_back("probe");
      Out = EngineJobOut();
      Refused = D->Validate(VALIDATE_LAST_CONFIGURATION, VALIDATE_QUIET);
    } else if (M.Msg == WM_KEYDOWN) {
      Seen.push_back("key");
    } else {
      M.Result = DefWindowProc(Wnd, M.Msg, M.WParam, M.LParam);
    }
  });
  ASSERT_NE(Wnd, HWND{0});
  ASSERT_TRUE(PostMessage(Wnd, WM_KEYDOWN, 0, 0));
  ASSERT_TRUE(PostMessage(Wnd, WM_APP, 0, 0));
  {
    const EngineLoopScope Loop;
    LetWindowsWork();
  }
  EXPECT_TRUE(Seen.empty());
  LetWindowsWork();
  EXPECT_EQ(Seen, std::vector<std::string>{"probe"});
  EXPECT_TRUE(Out);
  EXPECT_EQ(Refused, JOB_BUSY);
  EXPECT_FALSE(EngineJobOut());
  MSG M;
  while (PeekMessage(&M, 0, 0, 0, PM_REMOVE) != 0) {
    DispatchMessage(&M);
  }
  EXPECT_EQ(Seen, (std::vector<std::string>{"probe", "key"}));
  DeallocateHWnd(Wnd);
}

// A validation's result is read on a thread of its own and freed on the window's thread when its document closes:
// the free memory it leaves at the end of that thread's heap goes back to the system once the program asks, where
// a trim of the heap alone keeps it.
TEST(ThreadHeaps, TheFreeEndOfAnEndedThreadsHeapIsGivenBack) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr bool Sanitized = true;
#elif defined(__has_feature)
  constexpr bool Sanitized = __has_feature(address_sanitizer) || __has_feature(memory_sanitizer);
#else
  constexpr bool Sanitized = false;
#endif
  if (Sanitized) {
    GTEST_SKIP() << "the sanitizer's allocator is not the system's";
  }
  // The program's settings of the heap.
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, KeptHeapTop);
  ::mallopt(M_TOP_PAD, HeapTopPadding);
  auto ResidentMB = [] {
    std::ifstream Statm("/proc/self/statm");
    long Size = 0;
    long Resident = 0;
    Statm >> Size >> Resident;
    return static_cast<double>(Resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
  };
  constexpr int Count = 40 << 10;  // 40 MB in blocks of the size of a result's records
  std::vector<void*> Blocks(Count);
  std::thread([&Blocks] {
    for (void*& P : Blocks) {
      P = std::malloc(1000);
      std::memset(P, 1, 1000);
    }
  }).join();
  const double Held = ResidentMB();
  for (void* P : Blocks) {
    std::free(P);
  }
  (void)::malloc_trim(0);
  const double Trimmed = ResidentMB();
  TrimEndedThreadsHeaps();
  const double Given = ResidentMB();
  EXPECT_LT(Given, Held - 30) << "held " << Held << " MB, after a trim " << Trimmed << " MB";
}

}  // namespace

// Work beside the windows: a stop asked for cancels it once and the windows are served until it ends; with a quit
// request queued the windows are not served again (each turn would take the request and post it anew) and the
// work is cancelled and waited for.
TEST(BesideTheWindows, AStopOrAQuitRequestCancelsTheWorkOnce) {
  for (const bool Quit : {false, true}) {
    SCOPED_TRACE(Quit ? "quit" : "stop");
    std::mutex Lock;
    std::condition_variable Change;
    bool Cancelled = false;
    int Cancels = 0;
    int Serves = 0;
    std::thread::id WorkThread;
    BesideTheWindows How;
    How.Serve = [&] {
      ++Serves;
      return false;
    };
    How.StopAsked = [&] { return !Quit && Serves >= 2; };
    How.Cancel = [&] {
      ++Cancels;
      const std::lock_guard<std::mutex> G(Lock);
      Cancelled = true;
      Change.notify_all();
    };
    if (Quit) {
      PostQuitMessage(5);
    }
    const bool Beside = RunBesideTheWindows(
        [&] {
          WorkThread = std::this_thread::get_id();
          std::unique_lock<std::mutex> L(Lock);
          Change.wait(L, [&] { return Cancelled; });
        },
        How);
    EXPECT_TRUE(Beside);
    EXPECT_NE(WorkThread, std::this_thread::get_id());
    EXPECT_EQ(Cancels, 1);
    if (Quit) {
      EXPECT_EQ(Serves, 0);
    } else {
      EXPECT_GE(Serves, 2);  // and on while the cancelled work ends
    }
    MSG M;
    int QuitCode = -1;
    while (PeekMessage(&M, 0, 0, 0, PM_REMOVE) != 0) {
      if (M.message == WM_QUIT) {
        QuitCode = static_cast<int>(M.wParam);
      }
    }
    EXPECT_EQ(QuitCode, Quit ? 5 : -1);
  }
}

// Inside an engine window's loop the work runs on this thread, whose engine it is; its exception comes back here.
TEST(BesideTheWindows, InsideAnEngineLoopTheWorkRunsHereAndItsFailureComesBack) {
  const EngineLoopScope Loop;
  std::thread::id WorkThread;
  BesideTheWindows How;
  How.Serve = [] { return false; };
  EXPECT_FALSE(RunBesideTheWindows([&] { WorkThread = std::this_thread::get_id(); }, How));
  EXPECT_EQ(WorkThread, std::this_thread::get_id());
  EXPECT_THROW((void)RunBesideTheWindows([] { throw std::runtime_error("failed"); }, How), std::runtime_error);
}

// The spell checker is the window thread's: a job on another thread gets no answers from it and opens nothing.
TEST_F(EngineJobs, TheSpellCallbackAnswersOnlyOnTheWindowsThread) {
  FakeChecker Checker;
  Window->Spell = &Checker;
  SetSpellWordParserFactory([] { return std::make_unique<FakeParser>(); });
  std::intptr_t Prepared = 0;
  std::intptr_t Tested = 1;
  std::intptr_t Setup = 1;
  std::thread Job([&] {
    Prepared = EngineSpellCallback("ein Wort", ZUB_SPELL_ASK_PREPARE_LINE);
    Tested = EngineSpellCallback("Wort", ZUB_SPELL_ASK_TEST);
    Setup = EngineSpellCallback(nullptr, ZUB_SPELL_ASK_OPTIONS);
  });
  Job.join();
  EXPECT_EQ(Prepared, SPELL_NOT_PREPARED);
  EXPECT_EQ(Tested, 0);
  EXPECT_EQ(Setup, 0);
  EXPECT_EQ(Checker.Setups, 0);
  EXPECT_EQ(Checker.Bound, 0);
  // The window's thread is answered as ever.
  EXPECT_EQ(EngineSpellCallback("ein Wort", ZUB_SPELL_ASK_PREPARE_LINE), 1);
  EXPECT_EQ(EngineSpellCallback(nullptr, SPELL_ASK_SHUTDOWN), 0);
  SetSpellWordParserFactory(nullptr);
  Window->Spell = nullptr;
}

// A validation asked for while a batch run's page is checked beside the windows says that it follows that check
// (the checker is the page's until then) and is done once it can.
TEST_F(EngineJobs, AValidationAskedForWhileABatchPageIsCheckedSaysItFollowsThatCheck) {
  fileinfoclass* D = NewDoc("/docs/page.html", {"<p>\tZeile ü</p>"});
  std::mutex Lock;
  std::condition_variable Change;
  bool Released = false;
  int Validated = -1;
  BesideTheWindows How;
  How.RunsEngineJob = true;
  How.Serve = [&] {
    if (Validated == -1) {
      Validated = D->Validate(VALIDATE_LAST_CONFIGURATION, 0);
      const std::lock_guard<std::mutex> G(Lock);
      Released = true;
      Change.notify_all();
    }
    return false;
  };
  EXPECT_TRUE(RunBesideTheWindows(
      [&] {
        std::unique_lock<std::mutex> L(Lock);
        Change.wait(L, [&] { return Released; });
      },
      How));
  EXPECT_EQ(Validated, JOB_DONE);
  const auto Said = [&](const std::string& Text) {
    return std::find(Window->StatusTexts.begin(), Window->StatusTexts.end(), Text) != Window->StatusTexts.end();
  };
  EXPECT_TRUE(Said("Validating /docs/page.html once the batch run's current check has ended..."))
      << ::testing::PrintToString(Window->StatusTexts);
  // Without work out the status says no more than it ever did.
  Window->StatusTexts.clear();
  EXPECT_EQ(D->Validate(VALIDATE_LAST_CONFIGURATION, 0), JOB_DONE);
  EXPECT_TRUE(Said("Validating /docs/page.html...")) << ::testing::PrintToString(Window->StatusTexts);
}
