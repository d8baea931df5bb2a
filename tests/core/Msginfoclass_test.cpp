// Tests of the message record's texts: what a record reads back, the sharing of equal texts and their release.
#include "core/Msginfoclass.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The text type under message records is checked here for what it reads back and for how equal
// texts share one counted block. SharedCount covers blocks held anywhere in the process, so the
// sharing tests note it at the start, compare differences and expect to return to the first value.
// The record tests then repeat this through the fields of msginfoclass, whose line text is checked
// separately as a number turned into text.
TEST(MsgText, ReadsBackWhatWasAssigned) {
  const std::string Long(5000, 'x');
  const struct {
    const char* Given;
    const char* Expected;
  } Cases[] = {
      {nullptr, ""},
      {"", ""},
      {"Warning", "Warning"},
      {"<p> lacks \"summary\" attribute \xe9", "<p> lacks \"summary\" attribute \xe9"},
      {Long.c_str(), Long.c_str()},
  };
  for (const auto& C : Cases) {
    MsgText T;
    // The earlier value makes the null and empty cases prove that assignment replaces old text,
    // not merely that a new object starts empty.
    T = "something before";
    T = C.Given;
    EXPECT_STREQ(T.text, C.Expected);
    EXPECT_EQ(T.length(), static_cast<int>(std::string(C.Expected).size()));
  }
  MsgText Number;
  Number.assignInt(-42);
  EXPECT_STREQ(Number.text, "-42");
  Number.clear();
  EXPECT_STREQ(Number.text, "");
  EXPECT_EQ(Number.length(), 0);
  MsgText FromStore;
  FromStore = StrStore("from a store");
  EXPECT_STREQ(FromStore.text, "from a store");
}

TEST(MsgText, EqualTextsShareOneBlockUntilTheLastHolderGoes) {
  const int Before = MsgText::SharedCount();
  {
    std::string Built = "Element \"font\" is deprecated";  // equal bytes from another buffer
    MsgText A("Element \"font\" is deprecated");
    MsgText B;
    B = Built.c_str();
    EXPECT_EQ(A.text, B.text);
    EXPECT_EQ(MsgText::SharedCount(), Before + 1);
    MsgText C(A);
    // B and C still hold the old block, so the new text adds a second one instead of replacing the
    // first.
    A = "another text";
    EXPECT_EQ(MsgText::SharedCount(), Before + 2);
    const MsgText& Self = A;
    A = Self;  // assigning a text to itself keeps it
    EXPECT_STREQ(A.text, "another text");
    B.clear();
    EXPECT_STREQ(C.text, "Element \"font\" is deprecated");  // still held by C
    // C was the last holder of the font text, so that block goes while A and C share the other: 2
    // become 1.
    C = A;
    EXPECT_EQ(MsgText::SharedCount(), Before + 1);
    EXPECT_STREQ(C.text, "another text");
  }
  EXPECT_EQ(MsgText::SharedCount(), Before);
}

TEST(MsgInfo, ManyRecordsHoldOneBlockPerDistinctTextAndGiveThemBack) {
  const int Before = MsgText::SharedCount();
  std::vector<std::unique_ptr<msginfoclass>> Records;
  for (int I = 0; I < 1000; ++I) {
    auto M = std::make_unique<msginfoclass>();
    M->text = ("message " + std::to_string(I % 10)).c_str();
    M->typetext = "Warning";
    M->category = I % 2 == 0 ? "" : "Accessibility";
    M->linetext.assignInt(I + 1);
    Records.push_back(std::move(M));
  }
  // Ten message texts plus "Warning" and "Accessibility" make 12; the empty categories and the
  // 1000 different line texts add none.
  EXPECT_EQ(MsgText::SharedCount(), Before + 12);
  EXPECT_STREQ(Records[999]->text.text, "message 9");
  EXPECT_STREQ(Records[999]->linetext.text, "1000");
  EXPECT_EQ(Records[0]->category.length(), 0);
  Records.resize(1);
  // Record 0 remains with "message 0" and "Warning"; its empty category holds no block.
  EXPECT_EQ(MsgText::SharedCount(), Before + 2);
  Records.clear();
  EXPECT_EQ(MsgText::SharedCount(), Before);
}

TEST(MsgInfo, LineTextHoldsEveryLineNumber) {
  msginfoclass M;
  // INT_MIN gives the longest text, 11 characters with its sign, against 10 for INT_MAX.
  for (const int Line : {1, 99999, INT_MAX, INT_MIN}) {
    M.linetext.assignInt(Line);
    EXPECT_EQ(M.linetext.text, std::to_string(Line));
    EXPECT_EQ(M.linetext.length, static_cast<int>(std::to_string(Line).size()));
  }
  M.linetext.clear();
  EXPECT_STREQ(M.linetext.text, "");
  EXPECT_EQ(M.linetext.length, 0);
}

}  // namespace
