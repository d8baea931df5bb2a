// Fuzz target: what the engine and its checker worker read from each other's stream: a request header (a document's,
// one whose text lies in the ring, which the worker reads within the ring, or one that has the worker get ready for
// a page), a message of several pages (which must encode and decode again
// to the same pages), a reply
// (whole, and received in two pieces as the engine reads a large one); and the worker's process status line, from
// which the engine reads the processor it last ran on. A reply that
// decodes must encode and decode again to the same findings and structure lines, in both ways of reading it.
#include "engine/CheckerProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace zubengine;

void Fail(const char* What) {
  std::fprintf(stderr, "%s\n", What);
  std::abort();
}

bool SameReply(const TCheckerReply& A, const TCheckerReply& B) {
  if (A.Findings.size() != B.Findings.size() || A.Structure.size() != B.Structure.size()) {
    return false;
  }
  for (std::size_t I = 0; I < A.Findings.size(); ++I) {
    const TCheckerFinding& F = A.Findings[I];
    const TCheckerFinding& G = B.Findings[I];
    if (F.Level != G.Level || F.Line != G.Line || F.Column != G.Column || F.Code != G.Code || F.Text != G.Text ||
        F.Key != G.Key) {
      return false;
    }
  }
  for (std::size_t I = 0; I < A.Structure.size(); ++I) {
    if (std::strcmp(A.Structure.Text(I), B.Structure.Text(I)) != 0 || A.Structure.Line(I) != B.Structure.Line(I) ||
        A.Structure.Column(I) != B.Structure.Column(I)) {
      return false;
    }
  }
  return true;
}

// The body split as the engine receives a large reply: the head, then the structure's texts into a block of their own.
bool DecodeInPieces(std::string_view Body, TCheckerReply& Reply) {
  if (Body.size() < CheckerReplyTextsSize) {
    return false;
  }
  std::uint64_t TextsSize = 0;
  std::memcpy(&TextsSize, Body.data(), sizeof TextsSize);
  if (TextsSize > Body.size() - CheckerReplyTextsSize) {
    return false;
  }
  const std::size_t Head = Body.size() - static_cast<std::size_t>(TextsSize);
  TReplyBlock Texts(static_cast<char*>(std::malloc(TextsSize + 1)));
  if (!Texts) {
    return false;
  }
  std::memcpy(Texts.get(), Body.data() + Head, static_cast<std::size_t>(TextsSize));
  return DecodeReply(Body.substr(0, Head), std::move(Texts), static_cast<std::size_t>(TextsSize), Reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size >= CheckerRequestHeaderSize) {
    TCheckerRequest Request;
    std::uint64_t TextSize = 0;
    const bool Decoded = DecodeRequestHeader(Data, Request, TextSize);
    if (Decoded && Request.Ring && TextSize <= CheckerRingSize) {
      // A page in the ring: wherever the ring's last text ended (the worker's own count, or one gone wrong), the
      // place the worker reads it from lies within the ring.
      for (const std::uint64_t End : {std::uint64_t{0}, TextSize, CheckerRingSize - TextSize, CheckerRingSize,
                                      CheckerRingSize + 1, ~std::uint64_t{0}}) {
        const std::uint64_t At = RingPlace(End, TextSize);
        if (At > CheckerRingSize || TextSize > CheckerRingSize - At) {
          Fail("a page in the ring is placed past the ring's end");
        }
      }
    }
    if (Decoded && Request.ReadyOnly) {
      // A request to get ready for a page: its header made again says the same.
      const std::string Again = EncodeReadyHeader(TextSize);
      TCheckerRequest Back;
      std::uint64_t BackSize = 0;
      if (Again.size() != CheckerRequestHeaderSize ||
          !DecodeRequestHeader(reinterpret_cast<const unsigned char*>(Again.data()), Back, BackSize) ||
          !Back.ReadyOnly || BackSize != TextSize) {
        Fail("a request to get ready for a page does not encode and decode again to the same");
      }
    }
  }
  const std::string_view Body(reinterpret_cast<const char*>(Data), Size);
  std::vector<TCheckerRequest> Pages;
  if (DecodeMessage(Body, Pages)) {
    if (Pages.empty() || Pages.back().More) {
      Fail("a message read back has no pages, or its last page says another follows");
    }
    const std::string Again = EncodeMessage(Pages);
    std::vector<TCheckerRequest> Back;
    if (!DecodeMessage(Again, Back) || Back.size() != Pages.size()) {
      Fail("a message does not encode and decode again to as many pages");
    }
    for (std::size_t I = 0; I < Pages.size(); ++I) {
      const TCheckerRequest& P = Pages[I];
      const TCheckerRequest& Q = Back[I];
      if (P.AccessLevel != Q.AccessLevel || P.Utf8 != Q.Utf8 || P.WantStructure != Q.WantStructure ||
          P.Stall != Q.Stall || P.More != Q.More || P.Text != Q.Text) {
        Fail("a message's page does not encode and decode again to the same");
      }
    }
  }
  const int Cpu = ProcessorOfStat(Body);
  if (Cpu < -1) {
    Fail("a status line gives a processor below none");
  }
  TCheckerReply Whole;
  const bool WholeOk = DecodeReply(Body, Whole);
  TCheckerReply Pieces;
  const bool PiecesOk = DecodeInPieces(Body, Pieces);
  if (WholeOk != PiecesOk) {
    Fail("the reply decodes whole but not in pieces, or the other way round");
  }
  if (!WholeOk) {
    return 0;
  }
  if (!SameReply(Whole, Pieces)) {
    Fail("the reply decoded in pieces differs from the one decoded whole");
  }
  std::string Again;
  EncodeReply(Whole, Again);
  if (Again.size() < CheckerReplyLengthSize) {
    Fail("an encoded reply is shorter than its length");
  }
  TCheckerReply Back;
  if (!DecodeReply(std::string_view(Again).substr(CheckerReplyLengthSize), Back) || !SameReply(Whole, Back)) {
    Fail("a decoded reply does not encode and decode again to the same");
  }
  // The engine keeps a received structure's repeated lines once: it must read as received.
  Pieces.Structure.ShareRepeatedTexts();
  if (!SameReply(Whole, Pieces)) {
    Fail("a structure whose repeated lines are kept once reads otherwise");
  }
  return 0;
}
