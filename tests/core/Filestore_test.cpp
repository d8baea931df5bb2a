// Tests of FileStore: whole-file loads, line splitting, chunked adding, errors, saving.
#include "core/Filestore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exercises FileStore, ErrorStore, StrStoreEx and PositionInfo through their return codes,
// counters and stored text. The fixture gives each FileStore test a temporary folder of its own;
// Write puts exact bytes there, and Lines reads a store back so that whole line lists can be
// compared. The tests of the other three types need no folder and run without the fixture. Failing
// calls are checked as well as good ones, above all for what they leave behind in the store or on
// disk.
class FileStoreTest : public ::testing::Test {
protected:
  TestSupport::TTempFolder Temp{"zubcore-filestore"};
  void SetUp() override {
    Dir = Temp.Path();
  }

  std::string Write(const std::string& Name, const std::string& Bytes) {
    const std::string Path = Dir + "/" + Name;
    // Binary mode keeps CR and LF exactly as given. The unnamed stream closes at the end of the
    // statement, so the file is complete before its path is returned.
    std::ofstream(Path, std::ios::binary) << Bytes;
    return Path;
  }

  static std::vector<std::string> Lines(const FileStore& F) {
    std::vector<std::string> Out;
    for (int I = 0; I < F.getLineCount(); ++I) {
      Out.emplace_back(F.getLineText(I));
    }
    return Out;
  }

  std::string Dir;
};

// CR LF counts as one break, but LF CR as two: "a\n\rb" gives "a", "" and "b". A break ends a line
// and does not open another, so "\n" is one empty line and an empty file has none.
TEST_F(FileStoreTest, SplitsAtEveryKindOfLineEnd) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"empty", "", {}},
      {"no-final-break", "a\nb", {"a", "b"}},
      {"crlf-end", "a\r\nb\r\n", {"a", "b"}},
      {"blank-line", "a\r\n\r\nb", {"a", "", "b"}},
      {"lone-cr", "a\rb\n", {"a", "b"}},
      {"lf-cr", "a\n\rb", {"a", "", "b"}},
      {"only-break", "\n", {""}},
  };
  for (const TCase& C : Cases) {
    FileStore F;
    ASSERT_EQ(F.loadFile(Write(C.Name, C.Bytes).c_str(), "rb"), 1) << C.Name;
    EXPECT_EQ(Lines(F), C.Lines) << C.Name;
    // Counter 0 holds the bytes loaded, breaks included: 6 for "a\r\nb\r\n", though its two lines
    // hold only 2 characters.
    EXPECT_EQ(F.counters.getInt(0), static_cast<int>(C.Bytes.size())) << C.Name;
  }
}

TEST_F(FileStoreTest, GetLineTracksTheCurrentLine) {
  FileStore F;
  ASSERT_EQ(F.loadFile(Write("f", "one\ntwo\n").c_str(), "rb"), 1);
  EXPECT_STREQ(F.fileName.text, (Dir + "/f").c_str());
  PositionInfo P;
  EXPECT_STREQ(F.getLine(1, &P), "two");
  EXPECT_STREQ(F.currentLine, "two");
  EXPECT_EQ(F.counters.getInt(1), 2);
  EXPECT_EQ(P.line, 2);
  EXPECT_EQ(F.getLine(2), nullptr);
  StrStore Text;
  // The lines are joined with "\n" and no break follows the last one, although the file ended with
  // one.
  EXPECT_EQ(F.getText(&Text, 1), 1);
  EXPECT_STREQ(Text.text, "one\ntwo");
  EXPECT_EQ(F.getText(&Text, 0), 0);
  EXPECT_EQ(F.getText(nullptr, 1), -1);
}

TEST_F(FileStoreTest, FailedLoads) {
  FileStore F;
  // One good line is loaded first, so the line counts below show whether a failed load cleared the
  // store.
  ASSERT_EQ(F.loadFile(Write("f", "kept\n").c_str(), "rb"), 1);
  EXPECT_EQ(F.loadFile((Dir + "/missing").c_str(), "rb"), ZUB_GENERAL_FAILURE);
  EXPECT_EQ(F.error.code, FILESTORE_CANNOT_OPEN);
  EXPECT_STREQ(F.error.getMessage(), "loadFile() can't open file");
  EXPECT_EQ(F.getLineCount(), 1);  // the open failed: what was loaded stays

  // A folder is not a regular file: it is refused before anything is read, and what was loaded stays.
  EXPECT_EQ(F.loadFile(Dir.c_str(), "rb"), ZUB_GENERAL_FAILURE);
  EXPECT_NE(F.error.code, 0);
  EXPECT_EQ(F.getLineCount(), 1);

  // The cast selects the overload that takes an open stream instead of a path.
  EXPECT_EQ(F.loadFile(static_cast<std::FILE*>(nullptr), 0), ZUB_GENERAL_FAILURE);
  EXPECT_EQ(F.error.code, FILESTORE_NULL_FILE);
}

TEST_F(FileStoreTest, AddLineInChunks) {
  FileStore F;
  EXPECT_EQ(F.addLine("ab", ADDLINE_CHUNK), 0);
  // The text up to the break completes the unfinished "ab" to "abc"; "d" then starts a new
  // unfinished line.
  EXPECT_EQ(F.addLine("c\nd", ADDLINE_CHUNK), 0);
  EXPECT_EQ(Lines(F), (std::vector<std::string>{"abc", "d"}));
  EXPECT_EQ(F.counters.getInt(2), 1);  // d is unfinished
  EXPECT_EQ(F.addLine("e\r", ADDLINE_CHUNK), 0);  // a CR LF split between chunks
  // The leading LF belongs to the CR that ended the previous chunk. Taken as a break of its own,
  // it would put an empty line between "de" and "f".
  EXPECT_EQ(F.addLine("\nf\n", ADDLINE_CHUNK), 0);
  EXPECT_EQ(Lines(F), (std::vector<std::string>{"abc", "de", "f"}));
  EXPECT_EQ(F.counters.getInt(2), 0);
  EXPECT_EQ(F.addLine("g", 0), 0);
  EXPECT_EQ(F.addLine("&lt;b&gt; &amp;lt;", ADDLINE_DECODE_ENTITIES), 0);
  // Entities are decoded in one pass: "&amp;lt;" becomes "&lt;" and is not decoded again to "<".
  EXPECT_EQ(Lines(F).back(), "<b> &lt;");

  FileStore Empty;
  // Counter 2 now claims an unfinished last line in a store without lines. The chunk has nothing
  // to extend, so it is refused and nothing is added.
  Empty.counters.setInt(2, 1);
  EXPECT_EQ(Empty.addLine("x", ADDLINE_CHUNK), -2);
  EXPECT_EQ(Empty.getLineCount(), 0);
}

TEST_F(FileStoreTest, CopySaveAndReload) {
  FileStore A;
  A.addLine("one\ntwo", 0);
  FileStore B;
  B.addLine("zero", 0);
  EXPECT_EQ(B.appendLines(A), 0);
  EXPECT_EQ(Lines(B), (std::vector<std::string>{"zero", "one", "two"}));
  EXPECT_EQ(B.copyLines(A), 0);
  EXPECT_EQ(Lines(B), Lines(A));
  // Copying a store onto itself must keep its lines; clearing the target before reading the source
  // would lose them.
  EXPECT_EQ(B.copyLines(B), 0);
  EXPECT_EQ(Lines(B), Lines(A));

  const std::string Path = Dir + "/saved.txt";
  EXPECT_EQ(A.saveFile(Path.c_str(), "\r\n"), 0);
  std::ifstream In(Path, std::ios::binary);
  // The given break follows every line, the last one included.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), "one\r\ntwo\r\n");
  EXPECT_EQ(A.saveFile((Dir + "/no/such/folder/x").c_str(), "\n"), -1);
#ifdef __linux__
  // This device opens normally and fails on writing, so the save has to notice write errors and
  // not just a failed open.
  EXPECT_EQ(A.saveFile("/dev/full", "\n"), -1);  // a full disk is no success
#endif
}

// A write that stops half-way (here at a file size limit, as a kill or a full disk would stop it) fails and leaves
// the file that was there before untouched, never a cut copy of the new one.
TEST_F(FileStoreTest, AnInterruptedSaveKeepsThePreviousFileWhole) {
  const std::string Path = Write("report.html", "previous report\r\n");
  FileStore Big;
  // With its two-byte break each line takes 102 bytes, 20400 in all, well past the 4096 allowed
  // below.
  for (int I = 0; I < 200; ++I) {
    Big.addLine(std::string(100, 'x').c_str(), 0);
  }
  // The size limit is set in a child process, because a lowered hard limit would stay in force for
  // the tests that follow.
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  // The child leaves through _exit, so it neither runs the rest of the test nor removes the folder
  // the parent still uses.
  if (Child == 0) {
    // By default this signal kills the process. Ignored, it lets the write fail with an error that
    // saveFile can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit Limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &Limit);
    ::_exit(Big.saveFile(Path.c_str(), "\r\n") == FILESTORE_FAILED ? 0 : 1);
  }
  int Status = 0;
  ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
  // A child ended by a signal has no exit status to read, so that case stops here.
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0) << "the cut save was taken for success";
  std::ifstream In(Path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), "previous report\r\n");
  // Any partial file left beside the report under another name fails this check.
  for (const auto& Entry : std::filesystem::directory_iterator(Dir)) {
    EXPECT_EQ(Entry.path().filename(), "report.html") << "left behind";
  }
}

TEST(ErrorStore, KeepFirstAndPatterns) {
  ErrorStore E;
  EXPECT_EQ(E.setError(5, "%s failed at %d", "open", 3), 1);
  EXPECT_STREQ(E.getMessage(), "open failed at 3");
  // With this option the first error stays until clearError: code 6 is dropped here, while code 7
  // is taken after the clearing.
  E.options = 1;
  E.setError(6, "second");
  EXPECT_EQ(E.code, 5);
  E.clearError();
  EXPECT_EQ(E.code, 0);
  EXPECT_STREQ(E.getMessage(), "");
  E.setError(7, "100% %q");  // not a pattern that fits: stored as it stands
  EXPECT_STREQ(E.getMessage(), "100% %q");
}

TEST(StrStoreEx, ExtraStringsAndReadPosition) {
  StrStoreEx S;
  EXPECT_EQ(S.getExtraString(0), nullptr);
  EXPECT_EQ(S.setExtraString(3, "three"), 0);
  EXPECT_EQ(S.setExtraString(3, "THREE"), 0);
  EXPECT_STREQ(S.getExtraString(3), "THREE");
  EXPECT_EQ(S.getExtraString(1), nullptr);
  S.assign("ab\ncd");
  // The text is 5 long, so 6 lies past its end and is refused; 3 is the start of "cd".
  EXPECT_EQ(S.setReadPosition(6), 0);
  EXPECT_EQ(S.setReadPosition(3), 1);
  StrStore Line;
  EXPECT_EQ(S.getNextLine(Line), 1);
  EXPECT_STREQ(Line.text, "cd");
  EXPECT_EQ(S.getNextLine(Line), 0);
  // This reset drops the extra strings together with the text.
  S.reset(1);
  EXPECT_EQ(S.getExtraString(3), nullptr);
  EXPECT_EQ(S.length, 0);
}

TEST(StrStoreEx, ExtraStringsSetTogetherReadBackAsStoredAndEqualTextsStayIndependent) {
  const std::string Long(70000, 'q');
  struct {
    const char* Name;
    std::vector<const char*> Texts;
  } Cases[] = {
      {"none", {}},
      {"empty texts", {"", "", nullptr, ""}},
      {"equal texts", {"same", nullptr, "same", "other", "same"}},
      {"long text", {Long.c_str(), "short", Long.c_str()}},
      {"many numbers", std::vector<const char*>(40, "x")},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StrStoreEx S;
    // A null entry leaves its number unset and reads back as null, whereas "" reads back as an
    // empty text.
    ASSERT_EQ(S.setExtraStrings(C.Texts.data(), static_cast<int>(C.Texts.size())), 0);
    for (std::size_t I = 0; I < C.Texts.size(); ++I) {
      if (C.Texts[I] == nullptr) {
        EXPECT_EQ(S.getExtraString(static_cast<int>(I)), nullptr);
      } else {
        EXPECT_STREQ(S.getExtraString(static_cast<int>(I)), C.Texts[I]);
      }
    }
    EXPECT_EQ(S.getExtraString(static_cast<int>(C.Texts.size())), nullptr);
    EXPECT_EQ(S.getExtraString(-1), nullptr);
    // A change of one number leaves the others, equal texts included.
    ASSERT_EQ(S.setExtraString(0, "changed"), 0);
    EXPECT_STREQ(S.getExtraString(0), "changed");
    // Number 0 was just changed, so the comparison starts at 1.
    for (std::size_t I = 1; I < C.Texts.size(); ++I) {
      if (C.Texts[I] != nullptr) {
        EXPECT_STREQ(S.getExtraString(static_cast<int>(I)), C.Texts[I]);
      }
    }
  }
  StrStoreEx S;
  EXPECT_EQ(S.setExtraStrings(nullptr, 2), -1);
  EXPECT_EQ(S.setExtraString(2, nullptr), 0);  // a null text is stored as ""
  EXPECT_STREQ(S.getExtraString(2), "");
}

TEST(StrStoreEx, SharedExtraStringsAreCopiedBeforeAChangeAndOutliveTheirFirstHolder) {
  // Held on the heap so that it can be deleted while the others still share its texts.
  auto* First = new StrStoreEx;
  const char* Texts[] = {"zero", "one"};
  ASSERT_EQ(First->setExtraStrings(Texts, 2), 0);
  StrStoreEx Second, Third;
  Second.shareExtraStrings(*First);
  Third.shareExtraStrings(Second);
  EXPECT_EQ(Second.extraStringsKey(), First->extraStringsKey());
  ASSERT_EQ(Second.setExtraString(1, "ONE"), 0);
  // Equal keys mean shared texts. The change gave Second a copy of its own, while First and Third
  // still share the old one.
  EXPECT_NE(Second.extraStringsKey(), First->extraStringsKey());
  EXPECT_STREQ(Second.getExtraString(1), "ONE");
  EXPECT_STREQ(First->getExtraString(1), "one");
  EXPECT_STREQ(Third.getExtraString(1), "one");
  // Setting the text already held changes nothing and keeps the texts shared.
  ASSERT_EQ(Third.setExtraString(0, "zero"), 0);
  EXPECT_EQ(Third.extraStringsKey(), First->extraStringsKey());
  delete First;
  EXPECT_STREQ(Third.getExtraString(0), "zero");
  // Third gives up only its own hold; the copy in Second is untouched.
  Third.reset(1);
  EXPECT_EQ(Third.getExtraString(0), nullptr);
  EXPECT_STREQ(Second.getExtraString(0), "zero");
}

TEST(PositionInfo, SpanKeepsTheEnd) {
  PositionInfo P;
  P.reset(100);
  EXPECT_EQ(P.line, 1);
  EXPECT_EQ(P.size, 100);
  P.setOffset(10);
  P.setSpan(5);
  P.setSpan(3);  // offset + span stays 15
  // The end was 10 + 5 = 15, so a span of 3 moves the offset to 15 - 3 = 12.
  EXPECT_EQ(P.offset, 12);
  P.setLineColumn(-5, 7);
  // A line below 1 is raised to 1, while the column is taken as given.
  EXPECT_EQ(P.line, 1);
  EXPECT_EQ(P.column, 7);
  EXPECT_EQ(P.setSize(0), ZUB_GENERAL_FAILURE);
}

}  // namespace
