// The HTML checker's columns turned into bytes: compared with the checker library's own reading of lines full of
// multibyte characters, broken UTF-8 sequences, tabs, control characters and the code page's undefined bytes, each
// finding names the byte its tag (or the byte it dropped) starts at; and the edges of the text.
#include "engine/worker/CheckerColumns.h"

#include "bench/TidyPeer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using zubengine::TCheckerColumns;

namespace {

std::vector<std::string> LinesOf(const std::string& Text) {
  std::vector<std::string> Lines;
  for (std::size_t From = 0; From <= Text.size();) {
    const std::size_t Break = std::min(Text.find('\n', From), Text.size());
    Lines.push_back(Text.substr(From, Break - From));
    From = Break + 1;
  }
  return Lines;
}

class CheckerColumnsAgainstTheChecker : public ::testing::TestWithParam<bool> {};

TEST_P(CheckerColumnsAgainstTheChecker, EachFindingNamesTheByteItsTagOrItsDroppedByteStartsAt) {
  const bool Utf8 = GetParam();
  // Pieces between tags: characters of two, three and four bytes, broken and overlong sequences, old five-byte
  // forms, a byte order mark inside a line, bytes that cannot start a sequence, tabs, control characters the
  // checker drops, and the code page's undefined bytes.
  const std::vector<std::string> Pieces = {"a",
                                           "\t",
                                           " ",
                                           "\x01",
                                           "\x0C",
                                           "\x1F",
                                           "\xC3\xA9",
                                           "\xE2\x82\xAC",
                                           "\xF0\x9F\x98\x80",
                                           "\x80",
                                           "\xE9",
                                           "\xE2\x82",
                                           "\xF0\x9F",
                                           "\xC0\xAF",
                                           "\xED\xA0\x80",
                                           "\xF8\x80\x80\x80\x80",
                                           "\xFC\x80",
                                           "\xFE",
                                           "\xFF",
                                           "\x81",
                                           "\x9D",
                                           "\x8D",
                                           "\xC2\x85",
                                           "\xEF\xBB\xBF"};
  std::mt19937 Random(20261215);
  int Tags = 0;
  int Dropped = 0;
  for (int Page = 0; Page < 40; ++Page) {
    std::string Text = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n<p>";
    for (int L = 0; L < 3; ++L) {
      for (int K = 0; K < 12; ++K) {
        for (unsigned N = Random() % 4; N > 0; --N) {
          Text += Pieces[Random() % Pieces.size()];
        }
        Text += Random() % 2 ? "<foo>" : "<bar>";
      }
      Text += L == 1 ? "\r\n" : "\n";  // CR LF is one line break
    }
    Text += "</body></html>\n";
    std::string Checked = Text;
    const std::vector<TidyPeer::TFinding> Findings = TidyPeer::Findings(Checked, Utf8);
    TCheckerColumns Columns(Text, Utf8);
    std::vector<int> Bytes;
    for (const TidyPeer::TFinding& F : Findings) {
      Bytes.push_back(F.Column);
    }
    for (std::size_t I = 0; I < Findings.size(); ++I) {
      Columns.Ask(Findings[I].Line, &Bytes[I], Findings[I].Key == "VENDOR_SPECIFIC_CHARS");
    }
    Columns.Answer();
    const std::vector<std::string> Lines = LinesOf(Text);
    for (std::size_t I = 0; I < Findings.size(); ++I) {
      const TidyPeer::TFinding& F = Findings[I];
      std::string Want;
      if (F.Key == "UNKNOWN_ELEMENT") {
        Want = F.Text.substr(0, 5);  // "<foo>" or "<bar>"
        ++Tags;
      } else if (F.Key == "VENDOR_SPECIFIC_CHARS") {
        Want = std::string(1, static_cast<char>(std::atoi(F.Text.c_str() + F.Text.rfind(' ') + 1)));
        ++Dropped;
      } else {
        continue;
      }
      ASSERT_GE(F.Line, 1);
      const std::string& Line = Lines[static_cast<std::size_t>(F.Line - 1)];
      ASSERT_GE(Bytes[I], 1);
      EXPECT_EQ(Line.substr(static_cast<std::size_t>(Bytes[I] - 1), Want.size()), Want)
          << "page " << Page << ", line " << F.Line << ", the checker's column " << F.Column << ": " << F.Text;
    }
  }
  EXPECT_GT(Tags, 1000);
  EXPECT_EQ(Dropped > 0, !Utf8);  // only the code page has undefined bytes
}

INSTANTIATE_TEST_SUITE_P(Readings, CheckerColumnsAgainstTheChecker, ::testing::Values(true, false),
                         [](const auto& Info) { return Info.param ? "Utf8" : "CodePage"; });

// Places without a line or column, past the end of a line and past the last line.
TEST(CheckerColumns, PlacesAtTheEdgesOfTheText) {
  const std::string Text = "\xC3\xA9t\xC3\xA9\r\nabc\n\x01x";
  struct {
    int Line, Column, Byte;
  } Cases[] = {
      {0, 4, 4},  // no line: as it is
      {1, 0, 0},  // no column: as it is
      {1, 3, 4},  // the second "é"
      {1, 5, 7},  // two past the end of the line: a byte per column after its last byte
      {2, 2, 2},  // a plain line
      {3, 1, 2},  // after a control character the checker drops
      {9, 3, 3},  // past the last line: as it is
  };
  TCheckerColumns Columns(Text, true);
  std::vector<int> Bytes;
  for (const auto& C : Cases) {
    Bytes.push_back(C.Column);
  }
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    Columns.Ask(Cases[I].Line, &Bytes[I]);
  }
  Columns.Answer();
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    EXPECT_EQ(Bytes[I], Cases[I].Byte) << Cases[I].Line << ":" << Cases[I].Column;
  }
}

}  // namespace
