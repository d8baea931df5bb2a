// The reply of the checker's worker: decoded into its own copy or in place (the reply keeps the received body and
// its structure texts are not copied), with every damaged or cut body refused.
#include "engine/CheckerProtocol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

TReplyBlock Owned(const std::string& S) {
  TReplyBlock P(static_cast<char*>(std::malloc(S.size() + 1)));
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

TEST(CheckerProtocol, AReplyDecodedInPlaceReadsAsTheCopyAndOutlivesMovesAndNewLines) {
  const TCheckerReply Sent = SampleReply();
  const std::string B = Body(Sent);
  TCheckerReply Copied;
  ASSERT_TRUE(DecodeReply(B, Copied));
  ExpectSame(Sent, Copied);

  // Decoded over an earlier reply, as the engine does job after job.
  TCheckerReply InPlace = SampleReply();
  InPlace.Structure.Add("<stale>", 1, 1);
  ASSERT_TRUE(DecodeReply(Owned(B), B.size(), InPlace));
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

TEST(CheckerProtocol, ACutOrDamagedReplyIsRefusedByBothDecoders) {
  const std::string B = Body(SampleReply());
  for (std::size_t Cut = 0; Cut < B.size(); Cut += Cut < 200 ? 1 : 97) {
    const std::string Part = B.substr(0, Cut);
    TCheckerReply R;
    EXPECT_FALSE(DecodeReply(Part, R)) << Cut;
    EXPECT_FALSE(DecodeReply(Owned(Part), Part.size(), R)) << Cut;
  }
  // Texts not ended by a NUL.
  std::string Damaged = B;
  Damaged.back() = 'x';
  TCheckerReply R;
  EXPECT_FALSE(DecodeReply(Damaged, R));
  EXPECT_FALSE(DecodeReply(Owned(Damaged), Damaged.size(), R));
  EXPECT_TRUE(DecodeReply(Owned(B + "x"), B.size(), R)) << "only Size bytes are the body";
}

}  // namespace
