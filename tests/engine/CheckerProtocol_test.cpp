// The reply of the checker's worker: decoded whole into a copy, or in two pieces as the engine receives it (the
// texts in a block of their own, which the reply keeps), with every damaged or cut body refused.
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

}  // namespace
