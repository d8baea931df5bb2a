// The reply of the checker's worker: decoded whole into a copy, or in two pieces as the engine receives it (the
// texts in a block of their own, which the reply keeps), with every damaged or cut body refused; and taken by the
// engine however it crosses the channel, or reported when the worker ends before it is whole.
#include "engine/CheckerProtocol.h"

#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

using namespace zubengine;

namespace {

TCheckerReply SampleReply() {
  TCheckerReply R;
  R.Findings.push_back({CheckerWarning, 3, 7, 1001, "missing </b>", "MISSING_ENDTAG_FOR"});
  R.Findings.push_back({CheckerError, 12, 1, 1002, "", "UNKNOWN_ELEMENT"});
  for (int I = 0; I < 2000; ++I) {
    R.Structure.Add(std::string(static_cast<std::size_t>(I % 40), ' ') + "<p id=\"n" + std::to_string(I) + "\">", I + 1,
                    I % 9 + 1);
  }
  return R;
}

std::string Body(const TCheckerReply& R) {
  std::string Encoded;
  EncodeReply(R, Encoded);
  return Encoded.substr(CheckerReplyLengthSize);
}

// A body split as the engine receives it: the head, and the texts' block (the texts' length leads the body).
struct TPieces {
  std::string Head;
  TReplyBlock Texts;
  std::size_t TextsSize = 0;
};

TReplyBlock Owned(const std::string& S);

TPieces Split(const std::string& Body, std::size_t TextsSize) {
  TPieces P;
  P.TextsSize = TextsSize;
  P.Head = Body.substr(0, Body.size() - TextsSize);
  P.Texts = Owned(Body.substr(Body.size() - TextsSize));
  return P;
}

std::size_t TextsSizeOf(const std::string& Body) {
  std::size_t N = 0;
  Body.copy(reinterpret_cast<char*>(&N), sizeof N);
  return N;
}

bool DecodePieces(TPieces P, TCheckerReply& R) { return DecodeReply(P.Head, std::move(P.Texts), P.TextsSize, R); }

// Received as the engine receives them: a large reply's texts in a mapping of their own, a small one's from the heap.
TReplyBlock Owned(const std::string& S) {
  TReplyBlock P = NewReplyBlock(S.size() + 1);
  S.copy(P.get(), S.size());
  return P;
}

void ExpectSame(const TCheckerReply& A, const TCheckerReply& B) {
  ASSERT_EQ(A.Findings.size(), B.Findings.size());
  for (std::size_t I = 0; I < A.Findings.size(); ++I) {
    EXPECT_EQ(A.Findings[I].Level, B.Findings[I].Level);
    EXPECT_EQ(A.Findings[I].Line, B.Findings[I].Line);
    EXPECT_EQ(A.Findings[I].Column, B.Findings[I].Column);
    EXPECT_EQ(A.Findings[I].Code, B.Findings[I].Code);
    EXPECT_EQ(A.Findings[I].Text, B.Findings[I].Text);
    EXPECT_EQ(A.Findings[I].Key, B.Findings[I].Key);
  }
  ASSERT_EQ(A.Structure.size(), B.Structure.size());
  for (std::size_t I = 0; I < A.Structure.size(); ++I) {
    ASSERT_STREQ(A.Structure.Text(I), B.Structure.Text(I)) << I;
    EXPECT_EQ(A.Structure.Line(I), B.Structure.Line(I));
    EXPECT_EQ(A.Structure.Column(I), B.Structure.Column(I));
  }
}

TEST(CheckerProtocol, AReplyDecodedInPiecesReadsAsTheCopyAndOutlivesMovesAndNewLines) {
  const TCheckerReply Sent = SampleReply();
  const std::string B = Body(Sent);
  TCheckerReply Copied;
  ASSERT_TRUE(DecodeReply(B, Copied));
  ExpectSame(Sent, Copied);

  // Decoded over an earlier reply, as the engine does job after job.
  TCheckerReply InPlace = SampleReply();
  InPlace.Structure.Add("<stale>", 1, 1);
  ASSERT_TRUE(DecodePieces(Split(B, TextsSizeOf(B)), InPlace));
  ExpectSame(Sent, InPlace);

  // Moved on to the result, and encoded again: the same reply.
  TCheckerReply Moved;
  Moved.Structure = std::move(InPlace.Structure);
  Moved.Findings = std::move(InPlace.Findings);
  ExpectSame(Sent, Moved);
  EXPECT_EQ(Body(Moved), B);

  // A line added to a structure decoded in place keeps every line before it.
  Moved.Structure.Add("<new>", 5000, 2);
  ASSERT_EQ(Moved.Structure.size(), Sent.Structure.size() + 1);
  EXPECT_STREQ(Moved.Structure.Text(0), Sent.Structure.Text(0));
  EXPECT_STREQ(Moved.Structure.Text(Sent.Structure.size() - 1), Sent.Structure.Text(Sent.Structure.size() - 1));
  EXPECT_STREQ(Moved.Structure.Text(Sent.Structure.size()), "<new>");
}

TEST(CheckerProtocol, ARepeatedStructureKeepsEachTextOnceAndReadsTheSame) {
  // A page's body repeated: most lines come again, with empty and very long texts among them.
  TCheckerReply Sent;
  const std::string Long(300000, 'l');
  for (int I = 0; I < 3000; ++I) {
    const int K = I % 100;
    Sent.Structure.Add(K == 7 ? std::string() : K == 8 ? Long : "<div class=\"c" + std::to_string(K) + "\">", I + 1, K);
  }
  const std::string B = Body(Sent);
  TCheckerReply Shared;
  ASSERT_TRUE(DecodePieces(Split(B, TextsSizeOf(B)), Shared));
  Shared.Structure.ShareRepeatedTexts();
  ExpectSame(Sent, Shared);
  EXPECT_EQ(Shared.Structure.Text(8), Shared.Structure.Text(108));  // one text for the lines that repeat it
  EXPECT_EQ(Shared.Structure.Text(7), Shared.Structure.Text(2907));
  // It encodes to the same lines, and lines added afterwards keep those before them.
  TCheckerReply Again;
  ASSERT_TRUE(DecodeReply(Body(Shared), Again));
  ExpectSame(Sent, Again);
  Shared.Structure.Add("<new>", 9000, 1);
  EXPECT_STREQ(Shared.Structure.Text(3000), "<new>");
  EXPECT_STREQ(Shared.Structure.Text(2999), Sent.Structure.Text(2999));
  // Texts that never repeat are left as they were received.
  TCheckerReply Distinct = SampleReply();
  const TCheckerReply Expected = SampleReply();
  Distinct.Structure.ShareRepeatedTexts();
  ExpectSame(Expected, Distinct);
  TCheckerReply Empty;
  Empty.Structure.ShareRepeatedTexts();
  EXPECT_TRUE(Empty.Structure.empty());
}

// A document's header reads back as it was made, and is never taken for one that has the worker get ready for a
// page (which has no text and no reply); that one reads back with its page's size, however large.
TEST(CheckerProtocol, RequestHeadersReadBackAndOnlyTheReadyOneIsReadyOnly) {
  auto Decode = [](const std::string& H, TCheckerRequest& R, std::uint64_t& Size) {
    EXPECT_EQ(H.size(), CheckerRequestHeaderSize);
    return DecodeRequestHeader(reinterpret_cast<const unsigned char*>(H.data()), R, Size);
  };
  const std::string Text = "<p>x</p>";
  for (int Flags = 0; Flags < 16; ++Flags) {
    TCheckerRequest R;
    R.AccessLevel = Flags % 4;
    R.Utf8 = (Flags & 1) != 0;
    R.WantStructure = (Flags & 2) != 0;
    R.Stall = (Flags & 4) != 0;
    R.Shared = (Flags & 8) != 0;
    R.Text = Text;
    TCheckerRequest Back;
    std::uint64_t Size = 0;
    ASSERT_TRUE(Decode(EncodeRequestHeader(R), Back, Size)) << Flags;
    EXPECT_FALSE(Back.ReadyOnly) << Flags;
    EXPECT_EQ(Size, Text.size());
    EXPECT_EQ(std::tie(Back.AccessLevel, Back.Utf8, Back.WantStructure, Back.Stall, Back.Shared),
              std::tie(R.AccessLevel, R.Utf8, R.WantStructure, R.Stall, R.Shared))
        << Flags;
  }
  for (const std::uint64_t Page : {std::uint64_t{1}, std::uint64_t{8} << 20, ~std::uint64_t{0}}) {
    TCheckerRequest Back;
    std::uint64_t Size = 0;
    ASSERT_TRUE(Decode(EncodeReadyHeader(Page), Back, Size));
    EXPECT_TRUE(Back.ReadyOnly);
    EXPECT_FALSE(Back.Shared || Back.Stall);
    EXPECT_EQ(Size, Page);
  }
}

TEST(CheckerProtocol, TheProcessorOfAStatLineIsItsThirtyNinthFieldWhateverTheName) {
  // Fields 3 to 38 stand as "f3".."f38"; the processor (39) and two more follow.
  std::string Fields;
  for (int F = 3; F <= 38; ++F) {
    Fields += " f" + std::to_string(F);
  }
  const struct {
    const char* What;
    std::string Stat;
    int Cpu;
  } Cases[] = {
      {"a plain name", "1234 (worker)" + Fields + " 5 0 0\n", 5},
      {"blanks and parentheses in the name", "1234 (a) (b c))" + Fields + " 17 0 0\n", 17},
      {"the processor last", "1234 (worker)" + Fields + " 3", 3},
      {"cut before the processor", "1234 (worker)" + Fields, -1},
      {"no number there", "1234 (worker)" + Fields + " x 0\n", -1},
      {"no name", "1234 worker" + Fields + " 5 0\n", -1},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(ProcessorOfStat(C.Stat), C.Cpu) << C.What;
  }
  // This thread's own, held on one processor meanwhile.
  cpu_set_t Own;
  ASSERT_EQ(::sched_getaffinity(0, sizeof Own, &Own), 0);
  const int Cpu = ::sched_getcpu();
  cpu_set_t One;
  CPU_ZERO(&One);
  CPU_SET(Cpu, &One);
  ASSERT_EQ(::sched_setaffinity(0, sizeof One, &One), 0);
  std::ifstream In("/proc/thread-self/stat");
  const std::string Stat((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(ProcessorOfStat(Stat), Cpu);
  ASSERT_EQ(::sched_setaffinity(0, sizeof Own, &Own), 0);
}

TEST(CheckerProtocol, AThreadKeptApartLosesOnlyThatProcessorAndOnlyWhileKept) {
  cpu_set_t Own;
  ASSERT_EQ(::sched_getaffinity(0, sizeof Own, &Own), 0);
  int First = -1;
  for (int C = 0; C < CPU_SETSIZE && First < 0; ++C) {
    First = CPU_ISSET(C, &Own) ? C : -1;
  }
  ASSERT_GE(First, 0);
  const auto Mask = [] {
    cpu_set_t M;
    EXPECT_EQ(::sched_getaffinity(0, sizeof M, &M), 0);
    return M;
  };
  {
    const TKeptApart Apart(First);
    cpu_set_t Expected = Own;
    if (CPU_COUNT(&Own) > 1) {
      CPU_CLR(First, &Expected);  // with a single processor there is nowhere else to go: nothing changes
    }
    const cpu_set_t Now = Mask();
    EXPECT_TRUE(CPU_EQUAL(&Now, &Expected));
  }
  cpu_set_t Back = Mask();
  EXPECT_TRUE(CPU_EQUAL(&Back, &Own));
  // Unknown, or not one of the thread's: nothing changes.
  for (const int Cpu : {-1, CPU_SETSIZE}) {
    const TKeptApart Apart(Cpu);
    const cpu_set_t Now = Mask();
    EXPECT_TRUE(CPU_EQUAL(&Now, &Own)) << Cpu;
  }
}

TEST(CheckerProtocol, ACutOrDamagedReplyIsRefusedByBothDecoders) {
  const std::string B = Body(SampleReply());
  const std::size_t TextsSize = TextsSizeOf(B);
  for (std::size_t Cut = 0; Cut < B.size(); Cut += Cut < 200 ? 1 : 97) {
    TCheckerReply R;
    EXPECT_FALSE(DecodeReply(B.substr(0, Cut), R)) << Cut;
    if (Cut >= TextsSize) {
      EXPECT_FALSE(DecodePieces(Split(B.substr(0, Cut), TextsSize), R)) << Cut;
    }
  }
  TCheckerReply R;
  // Texts not ended by a NUL; pieces split elsewhere than where the texts start.
  std::string Damaged = B;
  Damaged.back() = 'x';
  EXPECT_FALSE(DecodeReply(Damaged, R));
  EXPECT_FALSE(DecodePieces(Split(Damaged, TextsSize), R));
  EXPECT_FALSE(DecodePieces(Split(B, TextsSize - 1), R));
  EXPECT_FALSE(DecodePieces(Split(B, TextsSize + 1), R));
  EXPECT_TRUE(DecodePieces(Split(B, TextsSize), R));
}

// A message of several pages reads back as its pages, in their order, every one but the last marked as followed by
// another; a message cut anywhere, with bytes after its last page, or holding a page that is not a document sent
// over the channel is refused.
TEST(CheckerProtocol, AMessageOfSeveralPagesReadsBackPageByPageAndACutOrDamagedOneIsRefused) {
  const std::string Texts[] = {"<p>one</b></p>", "", "<p>three \xC3\xA9</p>\n"};
  std::vector<TCheckerRequest> Pages(3);
  for (std::size_t I = 0; I < Pages.size(); ++I) {
    Pages[I].AccessLevel = static_cast<int>(I);
    Pages[I].Utf8 = I == 2;
    Pages[I].WantStructure = I == 1;
    Pages[I].Text = Texts[I];
  }
  const std::string Message = EncodeMessage(Pages);
  std::vector<TCheckerRequest> Back;
  ASSERT_TRUE(DecodeMessage(Message, Back));
  ASSERT_EQ(Back.size(), Pages.size());
  for (std::size_t I = 0; I < Pages.size(); ++I) {
    EXPECT_EQ(std::tie(Back[I].AccessLevel, Back[I].Utf8, Back[I].WantStructure, Back[I].Text),
              std::tie(Pages[I].AccessLevel, Pages[I].Utf8, Pages[I].WantStructure, Pages[I].Text))
        << I;
    EXPECT_EQ(Back[I].More, I + 1 < Pages.size()) << I;
    EXPECT_FALSE(Back[I].Shared || Back[I].ReadyOnly) << I;
  }
  // A message of one page is a lone request, as it has always been.
  const std::vector<TCheckerRequest> One(Pages.begin(), Pages.begin() + 1);
  EXPECT_EQ(EncodeMessage(One), EncodeRequestHeader(Pages[0]) + Texts[0]);
  for (std::size_t Cut = 0; Cut < Message.size(); ++Cut) {
    EXPECT_FALSE(DecodeMessage(std::string_view(Message).substr(0, Cut), Back)) << Cut;
  }
  EXPECT_FALSE(DecodeMessage(Message + "x", Back));
  TCheckerRequest Shared = Pages[0];
  Shared.Shared = true;
  Shared.More = true;
  EXPECT_FALSE(DecodeMessage(EncodeRequestHeader(Shared) + Texts[0] + EncodeMessage(One), Back));
  EXPECT_FALSE(DecodeMessage(EncodeReadyHeader(Texts[0].size()) + Texts[0], Back));
  std::string Damaged = Message;
  Damaged[0] ^= 1;
  EXPECT_FALSE(DecodeMessage(Damaged, Back));
  // A page whose text lies in the ring goes as its header alone, which says its size and that it is there; such a
  // page is no document of a message over the channel.
  std::vector<TCheckerRequest> Ringed = Pages;
  Ringed[0].Ring = true;
  const std::string Headed = EncodeMessage(Ringed);
  ASSERT_EQ(Headed.size(), Message.size() - Texts[0].size());
  TCheckerRequest Head;
  std::uint64_t Size = 0;
  ASSERT_TRUE(DecodeRequestHeader(reinterpret_cast<const unsigned char*>(Headed.data()), Head, Size));
  EXPECT_TRUE(Head.Ring && Head.More && !Head.Shared);
  EXPECT_EQ(Size, Texts[0].size());
  EXPECT_EQ(Headed.substr(CheckerRequestHeaderSize), Message.substr(CheckerRequestHeaderSize + Texts[0].size()));
  EXPECT_FALSE(DecodeMessage(Headed, Back));
}

// The ring's texts follow one another and start again at its start when the next one does not fit after the last.
TEST(CheckerProtocol, TheRingsNextTextFollowsTheLastOrStartsAtTheRingsStart) {
  const std::uint64_t Size = CheckerRingSize;
  const struct {
    std::uint64_t End, Text, At;
  } Cases[] = {
      {0, 100, 0}, {100, 5000, 100}, {Size - 10, 10, Size - 10}, {Size - 10, 11, 0}, {Size, 1, 0}, {Size, 0, Size},
      {0, Size, 0}, {1, Size, 0}, {Size + 1, 1, 0},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(RingPlace(C.End, C.Text), C.At) << C.End << " " << C.Text;
  }
}

// A stand-in for the checker's worker, as a shell script: for each request it answers as the file "mode" beside it
// says, with the reply of Sample cut into pieces (the length alone, a part of the findings, the rest up to the
// middle of the structure's texts, the end of the texts).
class CheckerChannel : public EngineTest::TEngineFixture {
protected:
  void SetUp() override {
    EngineTest::TEngineFixture::SetUp();
    std::string Reply;
    EncodeReply(Sample(), Reply);
    const std::size_t TextsMiddle = Reply.size() - 2;
    const std::string Pieces[] = {
        Printed(Reply.substr(0, CheckerReplyLengthSize)), Printed(Reply.substr(CheckerReplyLengthSize, 12)),
        Printed(Reply.substr(CheckerReplyLengthSize + 12, TextsMiddle - CheckerReplyLengthSize - 12)),
        Printed(Reply.substr(TextsMiddle))};
    Script = (Folder / "stand-in-worker").string();
    std::string Text = "#!/bin/sh\ncd \"$(dirname \"$0\")\"\n";
    // Each request's header (five words: its mark, the access level, its flags, its text's size in two words), then
    // its text when that came over the channel (not in the shared block or the ring); the flag "another page
    // follows in this message" of each is noted.
    Text += "while set -- $(dd bs=20 count=1 2>/dev/null | od -An -tu4 -v) && [ $# -eq 5 ]; do\n";
    Text += "  if [ $(($3 & 72)) -eq 0 ] && [ \"$4\" -gt 0 ]; then dd bs=1 count=$4 >/dev/null 2>&1; fi\n";
    Text += "  echo $(($3 & 32)) >> messages\n";
    Text += "  case $(cat mode) in\n";
    Text += "  pieces) printf '" + Pieces[0] + "'; sleep 0.2; printf '" + Pieces[1] + "'; sleep 0.2; printf '" +
            Pieces[2] + "'; sleep 0.2; printf '" + Pieces[3] + "' ;;\n";
    Text += "  whole) printf '" + Pieces[0] + Pieces[1] + Pieces[2] + Pieces[3] + "' ;;\n";
    Text += "  late) sleep 1; printf '" + Pieces[0] + Pieces[1] + Pieces[2] + Pieces[3] + "' ;;\n";
    Text += "  cut) printf '" + Pieces[0] + Pieces[1] + "'; exit 3 ;;\n";
    Text += "  none) exit 3 ;;\n";
    Text += "  killed) printf '" + Pieces[0] + "'; kill -9 $$ ;;\n";
    Text += "  esac >&0\ndone\n";
    std::ofstream(Script) << Text;
    ::chmod(Script.c_str(), 0755);
    // A worker started before is ended, so that the stand-in answers the next document; an error of the stand-in
    // shows as what it is, long before this time is up.
    for (const pid_t Pid : EngineTest::WorkerPids()) {
      ::kill(Pid, SIGKILL);
    }
    setenv("ZUBQ_ENGINE_WORKER", Script.c_str(), 1);
    setenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS", "20000", 1);
  }
  void TearDown() override {
    // The stand-in is ended with the engine's next worker, which is a real one again.
    Answer("none");
    (void)Run(ZUB_JOB_VALIDATE_MARKUP, "<p>x</p>\n");
    unsetenv("ZUBQ_ENGINE_WORKER");
    unsetenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS");
    EngineTest::TEngineFixture::TearDown();
  }
  static TCheckerReply Sample() {
    TCheckerReply R;
    R.Findings.push_back({CheckerWarning, 1, 4, 1001, "a finding of the stand-in", "MISSING_ENDTAG_FOR"});
    R.Structure.Add("<p>", 1, 1);
    return R;
  }
  static std::string Printed(const std::string& Bytes) {
    std::string Out;
    for (const unsigned char C : Bytes) {
      char Octal[8];
      std::snprintf(Octal, sizeof Octal, "\\%03o", C);
      Out += Octal;
    }
    return Out;
  }
  void Answer(const char* Mode) { std::ofstream(Folder / "mode") << Mode << "\n"; }

  std::string Script;
};

TEST_F(CheckerChannel, AReplyInPiecesOrLateIsTakenWholeAndOneCutShortByTheWorkersEndIsReported) {
  struct TCase {
    const char* Mode;
    const char* Failure;  // null: the reply is taken
  };
  const TCase Cases[] = {
      {"pieces", nullptr},
      {"late", nullptr},
      {"cut", "ended on this document (exit code 3)"},
      {"none", "ended on this document (exit code 3)"},
      {"killed", "ended by signal 9"},
      {"pieces", nullptr},  // the worker that replaced the ended one
  };
  for (const TCase& C : Cases) {
    Answer(C.Mode);
    const ZUBInt R = Run(ZUB_JOB_VALIDATE_MARKUP, "<p>x</b></p>\n");
    ASSERT_GE(R, 0) << C.Mode;
    const std::vector<EngineTest::TFinding> Ms = EngineTest::Messages(R);
    EngineTest::Api().ZUBFreeHandle(R, 0);
    const EngineTest::TFinding* Failed = EngineTest::FindMsg(Ms, "The HTML checker could not check this document");
    const EngineTest::TFinding* Found = EngineTest::FindMsg(Ms, "a finding of the stand-in");
    if (!C.Failure) {
      EXPECT_EQ(Failed, nullptr) << C.Mode << ": " << Failed->Text;
      ASSERT_NE(Found, nullptr) << C.Mode;
      EXPECT_EQ(Found->Type, ZUB_MSG_WARNING) << C.Mode;
      EXPECT_EQ(Found->Line, 1) << C.Mode;
      EXPECT_EQ(Found->Char, 4) << C.Mode;
    } else {
      ASSERT_NE(Failed, nullptr) << C.Mode;
      EXPECT_NE(Failed->Text.find(C.Failure), std::string::npos) << C.Mode << ": " << Failed->Text;
      EXPECT_EQ(Found, nullptr) << C.Mode;
      // The engine's own checks were made.
      EXPECT_NE(EngineTest::FindMsg(Ms, "checked as HTML"), nullptr) << C.Mode;
    }
  }
}

// Documents handed over ahead while the worker has two still to answer wait, and go to it together in one message
// once four wait: the stand-in reads them as one message (each but the last marked as followed by another) and
// answers each; every job takes its own reply.
TEST_F(CheckerChannel, DocumentsHandedOverAheadGoToTheWorkerFourToAMessage) {
  Answer("whole");
  setenv("ZUBQ_ENGINE_LOAD", "100000", 1);  // one worker takes them all
  const EngineTest::TApi& E = EngineTest::Api();
  // The stand-in is the running worker before anything is handed over.
  E.ZUBFreeHandle(Run(ZUB_JOB_VALIDATE_MARKUP, "<p>first</p>\n"), 0);
  const auto Ahead = [&](const std::string& Text) {
    const ZUBInt Job = E.ZUBGetNewHandle(ZUB_KIND_JOB);
    E.ZUBSetInteger(Job, ZUB_JOB_KIND, ZUB_JOB_VALIDATE_MARKUP);
    E.ZUBSetInteger(Job, ZUB_JOB_SOURCE, ZUB_SOURCE_LINES);
    for (const std::string& L : EngineTest::Lines(Text)) {
      E.ZUBSetString(Job, ZUB_JOB_LINE, L.c_str());
    }
    const ZUBInt Answer = E.ZUBRunJob(0, Config, Job, ZUB_RUN_AHEAD);
    E.ZUBFreeHandle(Job, 0);
    return Answer;
  };
  std::vector<std::string> Pages;
  for (int I = 0; I < 6; ++I) {
    Pages.push_back("<p>page " + std::to_string(I) + "</b></p>\n");
  }
  std::filesystem::remove(Folder / "messages");
  for (const std::string& P : Pages) {
    ASSERT_EQ(Ahead(P), 0) << P;
  }
  for (const std::string& P : Pages) {
    const ZUBInt R = Run(ZUB_JOB_VALIDATE_MARKUP, P);
    ASSERT_GE(R, 0) << P;
    const std::vector<EngineTest::TFinding> Ms = EngineTest::Messages(R);
    E.ZUBFreeHandle(R, 0);
    EXPECT_NE(EngineTest::FindMsg(Ms, "a finding of the stand-in"), nullptr) << P;
    EXPECT_EQ(EngineTest::FindMsg(Ms, "The HTML checker could not check this document"), nullptr) << P;
  }
  unsetenv("ZUBQ_ENGINE_LOAD");
  std::ifstream In(Folder / "messages");
  const std::vector<std::string> Seen{std::istream_iterator<std::string>(In), std::istream_iterator<std::string>()};
  // The first two alone (the worker had fewer than two to answer), the next four in one message.
  EXPECT_EQ(Seen, (std::vector<std::string>{"0", "0", "32", "32", "32", "0"}));
}

}  // namespace
