// Tests of the line store: saving and loading, style codes, folding, index conversion, lexing marks and search.
#include "editor/Easystrings.h"

#include "EditorTestSupport.h"
#include "platform/classes/Streams.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {
std::string SaveText(TEasyStrings& S) {
  TStringStream Out("");
  S.SaveToStream(&Out);
  return Out.DataString();
}

void LoadText(TEasyStrings& S, const std::string& Text) {
  TStringStream In(Text);
  S.LoadFromStream(&In);
}

// Loads Text through a stream (as a file is read) or as a buffer handed over whole.
void LoadText(TEasyStrings& S, const std::string& Text, bool Stream) {
  if (Stream) {
    LoadText(S, Text);
  } else {
    S.SetTextBuffer(Text.data(), Text.size());
  }
}
}  // namespace

TEST(EasyStrings, SaveWritesEveryLineWithItsBreakAndNothingForAnEmptyStore) {
  TEasyStrings S;
  EXPECT_EQ(SaveText(S), "");
  S.Add("a");
  S.Add("");
  S.Add("b");
  S.LineBreakStyle = lbsLF;
  EXPECT_EQ(SaveText(S), std::string("a\n\nb\n"));
  S.LineBreakStyle = lbsCR;
  EXPECT_EQ(SaveText(S), std::string("a\r\rb\r"));
  S.LineBreakStyle = lbsCRLF;
  EXPECT_EQ(SaveText(S), std::string("a\r\n\r\nb\r\n"));
}

// A loaded text keeps its end when saved: a break after the last line only where there was one, or where a line
// has been added after it since.
TEST(EasyStrings, SaveEndsTheLastLineAsTheLoadedTextDid) {
  struct Case {
    std::string Loaded, Saved;
  };
  for (const Case& C : std::vector<Case>{{"a\nb", "a\nb"},
                                         {"a\nb\n", "a\nb\n"},
                                         {"a\r\nb\r\n", "a\nb\n"},
                                         {"a\rb\r", "a\nb\n"},
                                         {"a\n\n", "a\n\n"},
                                         {"a", "a"},
                                         {"", ""}}) {
    for (const bool Stream : {true, false}) {
      TEasyStrings S;
      S.LineBreakStyle = lbsLF;
      LoadText(S, C.Loaded, Stream);
      EXPECT_EQ(SaveText(S), C.Saved) << C.Loaded << (Stream ? " (stream)" : " (buffer)");
      EXPECT_EQ(S.GetSaveText(), C.Saved) << C.Loaded;
    }
  }
  // A line break typed at the end of a last line without one gives the file one; an empty load has no end to keep.
  TEasyStrings S;
  S.LineBreakStyle = lbsLF;
  LoadText(S, "a");
  S.Add("");
  EXPECT_EQ(SaveText(S), "a\n");
  LoadText(S, "");
  S.Add("typed");
  EXPECT_EQ(SaveText(S), "typed\n");
}

// A UTF-8 byte order mark at the start is no part of the first line: what is typed at the start goes after it, and
// it stays the first bytes saved. A text without one is saved without one, and a mark further in is text.
TEST(EasyStrings, TheByteOrderMarkIsKeptApartFromTheLinesAndSavedFirst) {
  const std::string Mark = "\xEF\xBB\xBF";
  struct Case {
    std::string Loaded;
    bool HasMark;
    std::string FirstLine, Saved;
  };
  for (const Case& C : std::vector<Case>{
           {Mark + "<p>\tcaf\xC3\xA9</p>\n", true, "<p>\tcaf\xC3\xA9</p>", Mark + "X<p>\tcaf\xC3\xA9</p>\n"},
           {Mark + "\r\nb", true, "", Mark + "X\nb"},
           {Mark, true, "", Mark + "X\n"},
           {"<p>a</p>\n", false, "<p>a</p>", "X<p>a</p>\n"},
           {"a" + Mark + "b", false, "a" + Mark + "b", "Xa" + Mark + "b"},
           {"\xEF\xBB<p>", false, "\xEF\xBB<p>", "X\xEF\xBB<p>"}}) {
    for (const bool Stream : {true, false}) {
      TEasyStrings S;
      S.LineBreakStyle = lbsLF;
      LoadText(S, C.Loaded, Stream);
      const std::string Where = C.Loaded + (Stream ? " (stream)" : " (buffer)");
      EXPECT_EQ(S.ByteOrderMark, C.HasMark) << Where;
      EXPECT_EQ(S.GetStr(0), C.FirstLine) << Where;
      if (S.Count() == 0) {
        S.Add("");
      }
      S.Put(0, "X" + S.GetStr(0));
      EXPECT_EQ(SaveText(S), C.Saved) << Where;
      EXPECT_EQ(S.GetSaveText(), C.Saved) << Where;
    }
  }
  // A load without the mark forgets the one loaded before.
  TEasyStrings S;
  LoadText(S, Mark + "a");
  LoadText(S, "b");
  EXPECT_FALSE(S.ByteOrderMark);
  EXPECT_EQ(S.GetSaveText(), "b");
}

TEST(EasyStrings, LoadSplitsAtEveryBreakKindAndKeepsAllOtherBytes) {
  TEasyStrings S;
  LoadText(S, "one\r\ntwo\rthree\nfour\n\nlast");
  EXPECT_EQ(Lines(&S), (std::vector<std::string>{"one", "two", "three", "four", "", "last"}));

  std::string All;
  for (int C = 0; C < 256; ++C) {
    if (C != '\r' && C != '\n') {
      All += static_cast<char>(C);
    }
  }
  LoadText(S, All + "\n" + All + "\n");
  ASSERT_EQ(S.Count(), 2);
  EXPECT_EQ(S.GetStr(0), All);
  S.LineBreakStyle = lbsLF;
  EXPECT_EQ(SaveText(S), All + "\n" + All + "\n");
}

namespace {
// The lines of Text split at CR LF, CR or LF, the simple way.
std::vector<std::string> SplitPlainly(const std::string& Text) {
  std::vector<std::string> Out;
  std::string Line;
  bool Open = false;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\r' || Text[I] == '\n') {
      Out.push_back(Line);
      Line.clear();
      Open = false;
      if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') {
        ++I;
      }
    } else {
      Line += Text[I];
      Open = true;
    }
  }
  if (Open) {
    Out.push_back(Line);
  }
  return Out;
}

// A stream that fails to read after its first Limit bytes.
class TFailingStream : public TStringStream {
public:
  TFailingStream(std::string Text, LongInt ALimit) : TStringStream(std::move(Text)), Limit(ALimit) {}
  LongInt Read(void* Buffer, LongInt Count) override {
    const LongInt Allowed = std::max<LongInt>(0, std::min<LongInt>(Count, Limit - static_cast<LongInt>(Position())));
    return TStringStream::Read(Buffer, Allowed);
  }
  LongInt Limit;
};
}  // namespace

// A large stream is read a piece at a time: breaks split between pieces (CR LF halves, a CR at a piece's end),
// lines longer than a piece, and a CR at the very end all split as a whole text does.
TEST(EasyStrings, LoadingALargeStreamSplitsAsTheWholeTextDoes) {
  std::string Text;
  unsigned Seed = 99;
  while (Text.size() < (7u << 19)) {
    Seed = Seed * 1103515245u + 12345u;
    const unsigned R = (Seed >> 8) % 100;
    Text += R < 2 ? '\n' : (R < 3 ? '\r' : static_cast<char>('a' + R % 26));
  }
  Text += std::string(1500000, 'L');  // a line over more than one piece
  // A break at every boundary a piece of a power of two in size could have: CR LF split across it, or a lone CR
  // before it.
  for (std::size_t K = 1; (K << 14) < Text.size(); ++K) {
    const std::size_t At = (K << 14) - 1;
    Text[At] = '\r';
    Text[At + 1] = K % 2 == 0 ? '\n' : 'x';
  }
  Text += "\r";
  TEasyStrings Whole;
  Whole.SetTextBuffer(Text.data(), Text.size());
  for (const bool Pack : {true, false}) {
    TEasyStrings S;
    S.SetKeepPacked(Pack);
    LoadText(S, Text);
    EXPECT_TRUE(Lines(&S) == SplitPlainly(Text));
    EXPECT_TRUE(Lines(&S) == Lines(&Whole));
  }
}

// A load of many lines takes its records from one large block; the lines stay editable, deleted records are used
// again, and a second load replaces them all.
TEST(EasyStrings, LinesOfALargeLoadAreEditedAndReplacedLikeOthers) {
  std::string Text;
  std::vector<std::string> Expected;
  for (int I = 0; I < 60000; ++I) {
    Expected.push_back("line " + std::to_string(I));
    Text += Expected.back() + "\n";
  }
  TEasyStrings S;
  LoadText(S, Text);
  ASSERT_EQ(Lines(&S), Expected);
  for (int I = 0; I < 1000; ++I) {
    S.Delete(I * 50);
    Expected.erase(Expected.begin() + I * 50);
  }
  for (int I = 0; I < 3000; ++I) {
    S.Insert(I * 7, "new " + std::to_string(I));
    Expected.insert(Expected.begin() + I * 7, "new " + std::to_string(I));
    S.Put(I * 11 + 1, "changed");
    Expected[static_cast<std::size_t>(I * 11 + 1)] = "changed";
  }
  EXPECT_EQ(Lines(&S), Expected);
  LoadText(S, "one\ntwo");
  EXPECT_EQ(Lines(&S), (std::vector<std::string>{"one", "two"}));
}

TEST(EasyStrings, AFailedReadLeavesTheLinesAsTheyWere) {
  TEasyStrings S;
  LoadText(S, "kept\nlines");
  TFailingStream In(std::string(3 << 20, 'a') + "\nb", 1 << 21);
  EXPECT_THROW(S.LoadFromStream(&In), EReadError);
  EXPECT_EQ(Lines(&S), (std::vector<std::string>{"kept", "lines"}));
}

TEST(EasyStrings, StyleCodesOfAnUnlexedLineAreNone) {
  TEasyStrings S;
  S.Add("abc");
  EXPECT_EQ(S.GetData(0, 1), -1);
  EXPECT_EQ(S.GetData(5, 1), -1);
  S.GetItem(0)->Styles.Assign(3, 0);
  S.PutData(0, 2, 2, 7);
  EXPECT_EQ(S.GetData(0, 1), 0);
  EXPECT_EQ(S.GetData(0, 2), 7);
  EXPECT_EQ(S.GetData(0, 3), 7);
  EXPECT_EQ(S.GetData(0, 4), -1);
}

TEST(EasyStrings, BadIndexesAreIgnoredAndGiveNeutralValues) {
  TEasyStrings S;
  S.Add("x");
  S.Put(3, "y");
  S.Delete(-1);
  S.Insert(5, "z");
  EXPECT_EQ(S.Count(), 1);
  EXPECT_EQ(S.Get(9), "");
  EXPECT_EQ(S.GetObject(9), nullptr);
  EXPECT_EQ(S.GetState(9), 0);
  EXPECT_TRUE(S.GetVisible(9));
  EXPECT_TRUE(S.GetLineVisible(9));
}

TEST(EasyStrings, ClearOnAnEmptyStoreSendsNoChange) {
  TEasyStrings S;
  int Changes = 0;
  S.OnChange = [&](TObject*) { ++Changes; };
  S.Clear();
  EXPECT_EQ(Changes, 0);
  S.Add("a");
  S.Clear();
  EXPECT_EQ(Changes, 2);
}

TEST(EasyStrings, AnUpdateReportsOneChangeWithTheWholeRange) {
  TEasyStrings S;
  S.Add("a");
  S.Add("b");
  S.Add("c");
  int Changes = 0;
  S.OnChange = [&](TObject*) { ++Changes; };
  S.BeginUpdate();
  S.Put(2, "C");
  S.Put(1, "B");
  S.EndUpdate();
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(S.FirstChanged, 1);
  EXPECT_EQ(S.LastChanged, 2);
}

class EasyStringsFolding : public ::testing::Test {
protected:
  // Line 1 heads a block of lines 2-4 (level 1) with a nested block headed by line 3 (line 4, level 2).
  void SetUp() override {
    for (int I = 0; I < 7; ++I) {
      S.Add("line" + std::to_string(I));
    }
    S.SetHideLines(true);
    for (int I = 2; I <= 4; ++I) {
      S.SetLevel(I, I == 4 ? 2 : 1);
      S.GetItem(I)->Flags |= sfHidden;
    }
  }
  std::vector<int> Hidden() {
    std::vector<int> R;
    for (int I = 0; I < S.Count(); ++I) {
      if (!S.GetLineVisible(I)) {
        R.push_back(I);
      }
    }
    return R;
  }
  TEasyStrings S;
};

TEST_F(EasyStringsFolding, CollapseHidesTheBodyAndExpandOpensNestedBlocks) {
  S.SetCollapsed(3, true);
  S.SetCollapsed(1, true);
  EXPECT_EQ(Hidden(), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(S.GetVisibleCount(), 4);
  S.SetExpanded(1, true);
  EXPECT_EQ(Hidden(), std::vector<int>{});
  EXPECT_TRUE(S.GetExpanded(3));
  EXPECT_FALSE(S.GetCollapsed(3));
}

TEST_F(EasyStringsFolding, InsertingAboveAHiddenLineKeepsItHidden) {
  S.SetCollapsed(1, true);
  S.Insert(0, "new");
  EXPECT_EQ(Hidden(), (std::vector<int>{3, 4, 5}));
  EXPECT_TRUE(S.GetLineVisible(0));
  S.Delete(0);
  EXPECT_EQ(Hidden(), (std::vector<int>{2, 3, 4}));
  S.Delete(3);
  EXPECT_EQ(Hidden(), (std::vector<int>{2, 3}));
}

TEST_F(EasyStringsFolding, HidingALineBelowAShownOpenLineOnlyMarksIt) {
  S.SetVisible(6, false);
  EXPECT_FALSE(S.GetVisible(6));
  EXPECT_TRUE(S.GetLineVisible(6));
  S.SetVisible(0, false);
  EXPECT_FALSE(S.GetLineVisible(0));
}

TEST_F(EasyStringsFolding, VisibleAndRealIndexesConvertAroundRunsOfHiddenLines) {
  S.SetCollapsed(1, true);  // hides 2, 3, 4
  S.SetVisible(6, false);
  S.SetLineVisible(6, false);  // and 6 on its own
  const int RealToRow[] = {0, 1, 2, 2, 2, 2, 3};
  for (int Line = 0; Line < 7; ++Line) {
    EXPECT_EQ(S.RealToVisibleLineIndex(Line), RealToRow[Line]) << "line " << Line;
  }
  const int RowToReal[] = {0, 1, 5, 7};
  for (int Row = 0; Row < 4; ++Row) {
    EXPECT_EQ(S.VisibleToRealLineIndex(Row), RowToReal[Row]) << "row " << Row;
  }
  S.SetHideLines(false);
  EXPECT_EQ(S.RealToVisibleLineIndex(4), 4);
  EXPECT_EQ(S.GetHiddenCount(), 0);
}

TEST(EasyStrings, ClearedLexingMarksFollowTheirLines) {
  TEasyStrings S;
  for (int I = 0; I < 500; ++I) {
    S.Add("x");
    S.SetParsed(I);
  }
  S.ClearParsed(300, INT_MAX);
  EXPECT_TRUE(S.IsParsed(299));
  EXPECT_FALSE(S.IsParsed(300));
  EXPECT_FALSE(S.IsParsed(499));
  // A line inserted above moves the mark with the lines it covers.
  S.Insert(10, "y");
  EXPECT_TRUE(S.IsParsed(300));
  EXPECT_FALSE(S.IsParsed(301));
  S.Delete(0);
  S.Delete(0);
  EXPECT_TRUE(S.IsParsed(298));
  EXPECT_FALSE(S.IsParsed(299));
  S.SetParsed(400);
  EXPECT_TRUE(S.IsParsed(400));
  EXPECT_FALSE(S.IsParsed(401));
  S.ClearParsed(5, 5);
  EXPECT_FALSE(S.IsParsed(5));
  EXPECT_TRUE(S.IsParsed(6));
}

struct TSearchCase {
  const char* Name;
  std::vector<std::string> Text;
  std::string Find;
  bool Forward;
  bool WholeWords;
  bool CaseSensitive;
  TPoint Start;
  bool Found;
  TPoint At;
  bool Utf8 = false;
};

class EasySearch : public ::testing::TestWithParam<TSearchCase> {};

TEST_P(EasySearch, FindsAsExpected) {
  const TSearchCase& C = GetParam();
  TEasyStrings S;
  for (const auto& L : C.Text) {
    S.Add(L);
  }
  TEasySearchParams P;
  if (C.Forward) P.Include(srpForward);
  if (C.WholeWords) P.Include(srpWholeWords);
  if (C.CaseSensitive) P.Include(srpCaseSensitive);
  if (C.Utf8)
    P.Include(srpUtf8);
  TPoint Pos = C.Start;
  int Len = 0;
  const TEasyCharSet Delims = MakeCharSet({'\0', '.', ','}, {{'\x02', ' '}});
  EXPECT_EQ(SearchInStrings(C.Find, &S, P, Delims, Pos, Len), C.Found);
  if (C.Found) {
    EXPECT_EQ(Pos, C.At);
    EXPECT_EQ(Len, static_cast<int>(C.Find.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EasySearch,
    ::testing::Values(
        TSearchCase{"ForwardIgnoresCase", {"xx", "a Word"}, "word", true, false, false, {1, 0}, true, {3, 1}},
        TSearchCase{"ForwardCaseSensitiveMisses", {"a Word"}, "word", true, false, true, {1, 0}, false, {}},
        TSearchCase{"ForwardWholeWordSkipsTail", {"sword word"}, "word", true, true, false, {1, 0}, true, {7, 0}},
        TSearchCase{"ForwardWholeWordSkipsHead", {"words, word"}, "word", true, true, false, {1, 0}, true, {8, 0}},
        TSearchCase{"ForwardWholeWordNextLine", {"swordfish", "word"}, "word", true, true, false, {1, 0}, true, {1, 1}},
        TSearchCase{"ForwardFromColumn", {"ab ab"}, "ab", true, false, false, {2, 0}, true, {4, 0}},
        TSearchCase{"ForwardFindsTrailingBlanks", {"ab   ", "c"}, " ", true, false, false, {3, 0}, true, {3, 0}},
        TSearchCase{"BackwardWholeWordSkipsTail", {"word sword"}, "word", false, true, false, {10, 0}, true, {1, 0}},
        TSearchCase{"BackwardFromBeyondEnd", {"ab ab   "}, "ab", false, false, false, {40, 0}, true, {4, 0}},
        TSearchCase{"BackwardPreviousLine", {"ab", "xx"}, "ab", false, false, false, {2, 1}, true, {1, 0}},
        TSearchCase{"BackwardFindsTrailingBlanks", {"a  "}, " ", false, false, false, {3, 0}, true, {3, 0}},
        TSearchCase{"WholeWordPhrase", {"see foo bar."}, "foo bar", true, true, false, {1, 0}, true, {5, 0}},
        TSearchCase{"EmptyText", {"abc"}, "", true, false, false, {1, 0}, false, {}},
        // Forward from inside a UTF-8 line: positions stay those of the whole line, whole words look at the
        // character before the match, and a start inside a character still folds the characters after it.
        TSearchCase{"Utf8WholeWordFromInsideTheLine",
                    {"\xE6\x97\xA5\xE6\x9C\xAC word \xE6\x97\xA5\xE6\x9C\xACword\tword"},
                    "WORD",
                    true,
                    true,
                    false,
                    {9, 0},
                    true,
                    {24, 0},
                    true},
        TSearchCase{"Utf8FoldFromInsideACharacter",
                    {"a\xC3\xA9 b\xC3\xA9"},
                    "\xC3\x89",
                    true,
                    false,
                    false,
                    {3, 0},
                    true,
                    {6, 0},
                    true},
        TSearchCase{"Utf8StartPastTheTrimmedEnd", {"\xC3\xA9x   "}, "x", true, false, false, {5, 0}, false, {}, true}),
    [](const ::testing::TestParamInfo<TSearchCase>& Info) { return std::string(Info.param.Name); });

// Codes that fit a byte and codes that need two (a highlighter with many styles) read back as they were written,
// also after edits that join codes of both kinds, and the two-byte form callers get is the same for both.
TEST(EasyStrings, StyleCodesKeepEveryValueWhetherOrNotItFitsAByte) {
  const std::vector<Word> Codes = {0, 7, 124, 125, 300, 32759, 32767, 32767 + 5, 32767 + 32759, 65534, 65535};
  for (const Word Code : Codes) {
    TEasyStyleCodes S;
    S.Assign(4, 3);
    S.Set(2, Code);
    EXPECT_EQ(S.At(0), 3) << Code;
    EXPECT_EQ(S.At(2), Code) << Code;
    const std::string Wide = S.Wide();
    ASSERT_EQ(Wide.size(), 8u);
    EXPECT_EQ(static_cast<unsigned char>(Wide[4]) | (static_cast<unsigned char>(Wide[5]) << 8), Code);
    EXPECT_EQ(TEasyStyleCodes::FromWide(Wide).Wide(), Wide) << Code;
  }
  TEasyStyleCodes Narrow;
  Narrow.Assign(3, 1);
  TEasyStyleCodes Wide;
  Wide.Assign(2, 500);
  Narrow.Insert(1, Wide);  // 1 500 500 1 1
  Narrow.Erase(0, 1);      // 500 500 1 1
  Narrow.Append(Wide, 1);  // 500 500 1 1 500
  const std::vector<Word> Want = {500, 500, 1, 1, 500};
  ASSERT_EQ(Narrow.Count(), Want.size());
  for (std::size_t I = 0; I < Want.size(); ++I) {
    EXPECT_EQ(Narrow.At(I), Want[I]) << I;
  }
  EXPECT_EQ(Narrow.Sub(1, 2).Wide(), std::string("\xF4\x01\x01\x00", 4));
}

// A long line's codes styled whole get their gap where the next edit is expected, even without room to spare:
// they read back the same, and an insert there or elsewhere lands where it belongs.
TEST(EasyStrings, LongLineStyleCodesOpenTheirGapAnywhere) {
  const std::size_t Long = TEasyStyleCodes::GapFrom + 10;
  for (const std::size_t At : {std::size_t{0}, Long / 2, Long}) {
    for (const std::size_t Edit : {std::size_t{0}, At, Long - 1}) {
      TEasyStyleCodes Codes;
      Codes.Resize(Long, 0);
      std::vector<Word> Model(Long);
      for (std::size_t I = 0; I < Long; ++I) {
        Model[I] = static_cast<Word>(I % 7);
        Codes.Set(I, Model[I]);
      }
      Codes.OpenGap(At);
      TEasyStyleCodes Piece;
      Piece.Assign(2, 99);
      Codes.Insert(Edit, Piece);
      Model.insert(Model.begin() + static_cast<std::ptrdiff_t>(Edit), 2, 99);
      ASSERT_EQ(Codes.Count(), Model.size());
      for (std::size_t I = 0; I < Model.size(); ++I) {
        ASSERT_EQ(Codes.At(I), Model[I]) << "gap at " << At << ", insert at " << Edit << ", code " << I;
      }
    }
  }
}

// A long line's codes keep a gap where they were last edited: inserts, erases, fills, copies and widening at
// places before, at and after the gap read back as a plain list of the same edits does.
TEST(EasyStrings, LongLineStyleCodesReadAsAPlainListThroughEditsAroundTheirGap) {
  const std::size_t Long = TEasyStyleCodes::GapFrom + 100;
  std::vector<Word> Model(Long);
  TEasyStyleCodes Codes;
  Codes.Reserve(Long + 1000);
  Codes.Resize(Long, 0);
  for (std::size_t I = 0; I < Long; ++I) {
    Model[I] = static_cast<Word>(I % 100);
  }
  for (std::size_t I = 0; I < Long; I += 1000) {
    Codes.Fill(I, std::min(I + 1000, Long), 0);
  }
  for (std::size_t I = 0; I < Long; ++I) {
    Codes.Set(I, Model[I]);
  }
  auto Piece = [](std::size_t N, Word Code) {
    TEasyStyleCodes P;
    P.Assign(N, Code);
    return P;
  };
  auto Same = [&](const std::string& Step) {
    ASSERT_EQ(Codes.Count(), Model.size()) << Step;
    for (std::size_t I = 0; I < Model.size(); ++I) {
      ASSERT_EQ(Codes.At(I), Model[I]) << Step << " at " << I;
    }
    const std::string Wide = Codes.Wide();
    for (std::size_t I = 0; I < Model.size(); I += 997) {
      ASSERT_EQ(static_cast<unsigned char>(Wide[I * 2]) | (static_cast<unsigned char>(Wide[I * 2 + 1]) << 8), Model[I])
          << Step;
    }
  };
  struct TEdit {
    const char* Name;
    std::function<void()> Apply;
  };
  std::uint32_t Seed = 12345;
  auto Next = [&Seed](std::size_t Below) {
    Seed = Seed * 1103515245u + 12345u;
    return static_cast<std::size_t>((Seed >> 8) % Below);
  };
  const std::vector<TEdit> Edits = {
      {"insert one",
       [&] {
         const std::size_t At = Next(Model.size() + 1);
         Codes.Insert(At, Piece(1, 7));
         Model.insert(Model.begin() + static_cast<std::ptrdiff_t>(At), 7);
       }},
      {"insert many",
       [&] {
         const std::size_t At = Next(Model.size() + 1);
         const std::size_t N = 1 + Next(3000);
         Codes.Insert(At, Piece(N, 9));
         Model.insert(Model.begin() + static_cast<std::ptrdiff_t>(At), N, 9);
       }},
      {"erase",
       [&] {
         const std::size_t At = Next(Model.size());
         const std::size_t N = std::min<std::size_t>(1 + Next(2000), Model.size() - At);
         Codes.Erase(At, N);
         Model.erase(Model.begin() + static_cast<std::ptrdiff_t>(At),
                     Model.begin() + static_cast<std::ptrdiff_t>(At + N));
       }},
      {"fill across",
       [&] {
         const std::size_t At = Next(Model.size());
         const std::size_t To = std::min(Model.size(), At + 1 + Next(5000));
         Codes.Fill(At, To, 42);
         std::fill(Model.begin() + static_cast<std::ptrdiff_t>(At), Model.begin() + static_cast<std::ptrdiff_t>(To),
                   42);
       }},
      {"copy of a piece",
       [&] {
         const std::size_t At = Next(Model.size());
         const std::size_t N = std::min<std::size_t>(1 + Next(4000), Model.size() - At);
         const TEasyStyleCodes Part = Codes.Sub(At, N);
         ASSERT_EQ(Part.Count(), N);
         for (std::size_t I = 0; I < N; I += 13) {
           ASSERT_EQ(Part.At(I), Model[At + I]);
         }
       }},
      {"whole copy",
       [&] {
         TEasyStyleCodes Copy = Codes;
         Codes = std::move(Copy);
       }},
      {"same size", [&] { Codes.Resize(Model.size()); }},
      {"gap opened ahead of an edit", [&] { Codes.OpenGap(Next(Model.size() + 1)); }},
  };
  Same("start");
  for (int Round = 0; Round < 300; ++Round) {
    const TEdit& E = Edits[Next(Edits.size())];
    E.Apply();
    if (Round % 25 == 0) {
      Same(std::string(E.Name) + " in round " + std::to_string(Round));
    }
  }
  Same("before widening");
  // A code that needs two bytes widens every code, wherever the gap is.
  Codes.Insert(Model.size() / 3, Piece(1, 7));
  Model.insert(Model.begin() + static_cast<std::ptrdiff_t>(Model.size() / 3), 7);
  Codes.Set(5, 500);
  Model[5] = 500;
  Same("widened");
  for (int Round = 0; Round < 60; ++Round) {
    const TEdit& E = Edits[Next(Edits.size())];
    E.Apply();
  }
  Same("edits of wide codes");
  // Cut below the long line's size and grown again.
  Codes.Resize(1000);
  Model.resize(1000);
  Same("cut");
  Codes.Resize(Long, 3);
  Model.resize(Long, 3);
  Same("grown");
}

// ---- packed lines ----

namespace {
std::vector<std::string> ManyLines(int N) {
  std::vector<std::string> Out;
  for (int I = 0; I < N; ++I) {
    Out.push_back(I % 7 == 0 ? std::string() : "  <div class=\"row\"> " + std::to_string(I));
  }
  return Out;
}

std::string EveryByte() {
  std::string All;
  for (int C = 0; C < 256; ++C) {
    All += static_cast<char>(C);
  }
  return All;
}
}  // namespace

// A store is loaded again and again: each load's lines are its own, whether they were packed, reached or
// edited before, and each line reads as a C string as well.
TEST(EasyStrings, EachLoadIntoAStoreGivesItsOwnLinesAlone) {
  const std::vector<std::pair<const char*, std::string>> Loads = {
      {"many lines",
       [] {
         std::string T;
         for (const std::string& L : ManyLines(30000)) {
           T += L + "\r\n";
         }
         return T;
       }()},
      {"shorter, every break kind", "one\r\ntwo\rthree\n\nlast"},
      {"nothing", ""},
      {"every byte value", EveryByte() + "\n" + EveryByte()},
      {"a long line and no break at the end", std::string(3 << 20, 'w') + "\nend"},
  };
  for (const bool Pack : {true, false}) {
    TEasyStrings S;
    S.SetKeepPacked(Pack);
    for (int Round = 0; Round < 2; ++Round) {
      for (const auto& [Name, Text] : Loads) {
        SCOPED_TRACE(std::string(Name) + (Pack ? ", packed" : ", records"));
        LoadText(S, Text);
        const std::vector<std::string> Expected = SplitPlainly(Text);
        ASSERT_EQ(S.Count(), static_cast<int>(Expected.size()));
        for (int I = 0; I < S.Count(); ++I) {
          const std::string_view View = S.GetStrView(I);
          ASSERT_EQ(View, Expected[static_cast<std::size_t>(I)]) << I;
          ASSERT_EQ(View.data()[View.size()], '\0') << I;
        }
        // Some lines reached and one edited before the next load replaces them all.
        if (S.Count() > 2) {
          EXPECT_EQ(S.GetItem(1)->Text, Expected[1]);
          S.Put(2, "edited");
          EXPECT_EQ(S.GetStrView(2), "edited");
          EXPECT_EQ(S.GetStrView(1), Expected[1]);
        }
      }
    }
  }
}

// Lines reached one by one, here and there, and packed lines deleted: the block the rest stay packed in shrinks
// as it empties, and every line keeps its text.
TEST(EasyStrings, PackedLinesKeepTheirTextsWhileTheirBlockShrinks) {
  std::vector<std::string> Expected = ManyLines(120000);
  std::string Text;
  for (const std::string& L : Expected) {
    Text += L + "\n";
  }
  ASSERT_GT(Text.size(), 2u << 20);
  TEasyStrings S;
  LoadText(S, Text);
  auto Check = [&] {
    ASSERT_EQ(S.Count(), static_cast<int>(Expected.size()));
    for (int I = 0; I < S.Count(); ++I) {
      const std::string_view View = S.GetStrView(I);
      ASSERT_EQ(View, Expected[static_cast<std::size_t>(I)]) << I;
      ASSERT_EQ(View.data()[View.size()], '\0') << I;
    }
  };
  for (int Step : {7, 3, 2}) {
    for (int I = S.Count() - 1; I >= 0; I -= Step) {
      ASSERT_EQ(S.GetStrRef(I), Expected[static_cast<std::size_t>(I)]);
    }
    for (int I = 5; I < S.Count(); I += Step * 11) {
      S.Delete(I);
      Expected.erase(Expected.begin() + I);
    }
    Check();
  }
  ASSERT_GT(S.PackedCount(), 0);
  for (int I = 0; I < S.Count(); ++I) {
    ASSERT_EQ(S.GetItem(I)->Text, Expected[static_cast<std::size_t>(I)]);
  }
  EXPECT_EQ(S.PackedCount(), 0);
  Check();
}

namespace {
// A store that keeps its loads packed, beside one that does not, loaded with the same text through the same filter.
struct PackedAndPlain {
  TEasyStrings Packed;
  TEasyStrings Plain;
  int PackedFilterCalls = 0;
  int PlainFilterCalls = 0;

  PackedAndPlain() {
    Packed.SetKeepPacked(true);
    Plain.SetKeepPacked(false);
    // Tabs become two spaces as they are stored, as an edit source that keeps no tabs does.
    auto Filter = [](int& Calls) {
      return [&Calls](TObject*, std::string& S, bool Storing) {
        ++Calls;
        for (std::size_t At; Storing && (At = S.find('\t')) != std::string::npos;) {
          S.replace(At, 1, "  ");
        }
      };
    };
    Packed.OnGetString = Filter(PackedFilterCalls);
    Plain.OnGetString = Filter(PlainFilterCalls);
  }
  void Load(const std::string& Text) {
    LoadText(Packed, Text);
    LoadText(Plain, Text);
  }
};
}  // namespace

TEST(EasyStrings, APackedLoadGivesWhatALoadOfRecordsGives) {
  std::string Many;
  for (const std::string& L : ManyLines(20000)) {
    Many += L + "\n";
  }
  const std::vector<std::pair<const char*, std::string>> Texts = {
      {"nothing", ""},
      {"one break", "\n"},
      {"every break kind and empty lines", "one\r\ntwo\rthree\n\n\nlast"},
      {"tabs the filter replaces", "\ta\tb\n\t\n"},
      {"long lines", std::string(200000, 'a') + "\n" + std::string(70000, 'b')},
      {"many lines", Many},
  };
  for (const auto& [Name, Text] : Texts) {
    SCOPED_TRACE(Name);
    PackedAndPlain S;
    S.Load(Text);
    EXPECT_EQ(S.PackedFilterCalls, S.PlainFilterCalls);
    ASSERT_EQ(S.Packed.Count(), S.Plain.Count());
    // A line the filter changes gets its record at once; the others stay packed.
    const std::vector<std::string> Raw = SplitPlainly(Text);
    std::vector<int> PackedBefore(1, 0);  // lines packed before each line
    for (const std::string& L : Raw) {
      PackedBefore.push_back(PackedBefore.back() + (L.find('\t') == std::string::npos ? 1 : 0));
    }
    EXPECT_EQ(S.Packed.PackedCount(), PackedBefore.back());
    EXPECT_TRUE(Lines(&S.Packed) == Lines(&S.Plain));
    EXPECT_EQ(SaveText(S.Packed), SaveText(S.Plain));
    EXPECT_EQ(S.Packed.GetSaveText(), S.Plain.GetSaveText());
    const int N = S.Packed.Count();
    for (int I = 0; I < std::min(N, 50); ++I) {
      EXPECT_EQ(S.Packed.GetState(I), S.Plain.GetState(I));
      EXPECT_EQ(S.Packed.IsParsed(I), S.Plain.IsParsed(I));
      EXPECT_EQ(S.Packed.GetVisible(I), S.Plain.GetVisible(I));
      EXPECT_EQ(S.Packed.GetLineVisible(I), S.Plain.GetLineVisible(I));
      EXPECT_EQ(S.Packed.GetExpanded(I), S.Plain.GetExpanded(I));
      EXPECT_EQ(S.Packed.GetCollapsed(I), S.Plain.GetCollapsed(I));
      EXPECT_EQ(S.Packed.GetData(I, 1), S.Plain.GetData(I, 1));
      EXPECT_EQ(S.Packed.GetStrData(I), S.Plain.GetStrData(I));
      EXPECT_EQ(S.Packed.GetObject(I), nullptr);
    }
    // Reading a line as above makes no record; reaching it does, once, and gives the same.
    EXPECT_EQ(S.Packed.PackedCount(), PackedBefore.back());
    for (int I = N - 1; I >= 0 && I >= N - 30; --I) {
      EXPECT_EQ(S.Packed.GetStrRef(I), S.Plain.GetStrRef(I));
      EXPECT_EQ(S.Packed.GetItem(I)->Text, S.Plain.GetItem(I)->Text);
      EXPECT_EQ(S.Packed.PackedCount(), PackedBefore[static_cast<std::size_t>(I)]);
    }
    EXPECT_EQ(S.Packed.GetStrRef(N), "");  // a bad index as before
    EXPECT_EQ(S.Packed.GetItem(-1), nullptr);
  }
}

TEST(EasyStrings, PackedLinesAreEditedLikeOthersAndTheirBlockGoesWithTheLast) {
  std::vector<std::string> Expected = ManyLines(5000);
  std::string Text;
  for (const std::string& L : Expected) {
    Text += L + "\n";
  }
  TEasyStrings S;
  S.SetKeepPacked(true);
  LoadText(S, Text);
  ASSERT_EQ(S.PackedCount(), 5000);
  // Deleting a packed line, inserting between packed lines and changing one.
  S.Delete(10);
  Expected.erase(Expected.begin() + 10);
  S.Insert(20, "inserted");
  Expected.insert(Expected.begin() + 20, "inserted");
  S.Put(30, "put");
  Expected[30] = "put";
  S.PutStr(31, "put raw");
  Expected[31] = "put raw";
  S.Exchange(40, 4000);
  std::swap(Expected[40], Expected[4000]);
  EXPECT_EQ(S.PackedCount(), 4999 - 4);
  EXPECT_EQ(Lines(&S), Expected);
  // Marks, states, styles and objects of a line that was packed.
  TObject Tag;
  S.PutObject(50, &Tag);
  EXPECT_EQ(S.GetObject(50), &Tag);
  S.PutObject(51, nullptr);
  EXPECT_EQ(S.GetObject(51), nullptr);
  S.SetState(60, 7);
  EXPECT_EQ(S.GetState(60), 7);
  S.SetParsed(61);
  EXPECT_TRUE(S.IsParsed(61));
  S.ClearParsed(0, 100);
  EXPECT_FALSE(S.IsParsed(61));
  S.SetLevel(70, 1);
  S.SetLevel(71, 2);
  S.SetLevel(72, 2);
  S.SetExpanded(70, true);
  S.SetVisible(71, false);
  S.SetVisible(72, false);
  S.SetCollapsed(70, true);
  EXPECT_TRUE(S.GetCollapsed(70));
  EXPECT_FALSE(S.GetVisible(71));
  S.SetExpanded(70, true);
  EXPECT_TRUE(S.GetExpanded(70));
  EXPECT_EQ(Lines(&S), Expected);
  // Once every line has its record, the packed block is gone and the lines are as they were.
  for (int I = 0; I < S.Count(); ++I) {
    ASSERT_EQ(S.GetStrRef(I), Expected[static_cast<std::size_t>(I)]);
  }
  EXPECT_EQ(S.PackedCount(), 0);
  EXPECT_EQ(Lines(&S), Expected);
  // A new load packs again; clearing drops what is packed.
  LoadText(S, "a\nb\n");
  EXPECT_EQ(S.PackedCount(), 2);
  S.Clear();
  EXPECT_EQ(S.PackedCount(), 0);
  EXPECT_EQ(S.Count(), 0);
}

// Whether a line may hold a tab: a packed line of a load without tabs answers without being read or unpacked;
// lines with records, and packed lines of a load with tabs, are looked at.
TEST(EasyStrings, ALineMayHoldATabOnlyWhenItsTextCanHoldOne) {
  for (const bool Pack : {true, false}) {
    SCOPED_TRACE(Pack ? "packed" : "records");
    TEasyStrings S;
    S.SetKeepPacked(Pack);
    LoadText(S, "a\tb\nplain\n\t\nlast");
    EXPECT_EQ(S.PackedCount(), Pack ? 4 : 0);
    const std::vector<bool> Expected{true, false, true, false};
    for (int I = 0; I < S.Count(); ++I) {
      EXPECT_EQ(S.MayHoldTab(I), Expected[static_cast<std::size_t>(I)]) << I;
    }
    EXPECT_FALSE(S.MayHoldTab(-1));
    EXPECT_FALSE(S.MayHoldTab(S.Count()));
    EXPECT_EQ(S.PackedCount(), Pack ? 4 : 0) << "asking unpacks nothing";
    // A load without tabs after one with them; then edits bring a tab in and take one out.
    LoadText(S, "one\ntwo\nthree");
    for (int I = 0; I < S.Count(); ++I) {
      EXPECT_FALSE(S.MayHoldTab(I)) << I;
    }
    S.Put(1, "t\two");
    S.Insert(0, "\tnew");
    EXPECT_TRUE(S.MayHoldTab(0));
    EXPECT_FALSE(S.MayHoldTab(1));
    EXPECT_TRUE(S.MayHoldTab(2));
    S.Put(2, "two");
    EXPECT_FALSE(S.MayHoldTab(2));
  }
}

// What a long line was found to hold is mended after each edit from what the edit touched: every answer equals a
// search of the line as it is, through a run of edits that put tabs in, take them out and move them.
TEST(EasyStrings, TabsBeforeAPlaceAreToldRightThroughEditsOfALongLine) {
  struct TEdit {
    const char* Name;
    std::size_t At;
    std::size_t Removed;
    const char* Inserted;
  };
  // Keys typed at one place first, as a user types, then edits anywhere.
  const TEdit Edits[] = {
      {"letter at the start", 0, 0, "x"},       {"letter typed next", 1, 0, "x"},
      {"and the next", 2, 0, "x"},              {"tab far in", 9000, 0, "\t"},
      {"letter before the tab", 100, 0, "y"},  {"letter after the tab", 9500, 0, "z"},
      {"tab nearer the start", 5000, 0, "\t"}, {"first tab taken out", 5000, 1, ""},
      {"replace around the tab", 8990, 30, "ab"}, {"tab in the end", 19970, 0, "\t"},
      {"tab at the start", 0, 0, "\t"},        {"every tab but the last gone", 0, 1, ""},
  };
  TEasyStrings S;
  S.Add(std::string(9003, 'a') + '\t' + std::string(10996, 'a'));
  std::string Expected = S.GetStrRef(0);
  const std::size_t Places[] = {0, 1, 99, 4999, 5001, 8999, 9001, 9004, 9005, 12000, 19995, 30000};
  auto Check = [&](const char* After) {
    for (const std::size_t Upto : Places) {
      const bool Tab = std::memchr(Expected.data(), '\t', std::min(Upto, Expected.size())) != nullptr;
      EXPECT_EQ(S.TabBefore(0, Upto), Tab) << After << ", before " << Upto;
    }
  };
  Check("load");
  for (const TEdit& E : Edits) {
    const std::size_t Kept = Expected.size() - E.At - E.Removed;
    Expected.replace(E.At, E.Removed, E.Inserted);
    S.PutWith(
        0, [&](std::string& Line) { Line.replace(E.At, E.Removed, E.Inserted); }, static_cast<int>(E.At),
        static_cast<int>(Kept));
    ASSERT_EQ(S.GetStrRef(0), Expected) << E.Name;
    Check(E.Name);
    // Asked only near the edit, as a key's repaint asks, before the next edit.
    EXPECT_EQ(S.TabBefore(0, E.At + 1), std::memchr(Expected.data(), '\t', E.At + 1) != nullptr) << E.Name;
  }
  S.Put(0, std::string(20000, 'b'));
  EXPECT_FALSE(S.TabBefore(0, 20000)) << "a line put whole is read again";
}

// A store whose filter turns tabs into blanks as lines are stored: an edit of a long line after a tab changes the line
// from the tab on (the change the store tells starts there), an edit before every tab only from the edit on.
TEST(EasyStrings, AnEditAfterATabThatStoringRewritesIsToldFromTheTab) {
  TEasyStrings S;
  S.OnGetString = [](TObject*, std::string& Line, bool Storing) {
    if (Storing) {
      std::replace(Line.begin(), Line.end(), '\t', ' ');
    }
  };
  S.Add(std::string(20000, 'a'));
  struct TCase {
    std::size_t At;
    int From;  // the first byte the store may tell changed, at most
  };
  for (const TCase C : {TCase{100, 100}, TCase{12000, 9003}, TCase{9003, 9003}}) {
    S.GetItem(0)->Text[9003] = '\t';  // a tab the filter has not seen
    S.TextRewritten();
    // Asked before the edit, as a key's repaint asks.
    (void)S.TabBefore(0, C.At);
    const Cardinal Stamp = S.TextStamp();
    S.PutWith(
        0, [&](std::string& Line) { Line.insert(C.At, "x"); }, static_cast<int>(C.At),
        static_cast<int>(S.GetStrRef(0).size() - C.At));
    int From = -1;
    int Tail = 0;
    // Not told at all (any change) also holds; told from after the tab does not.
    if (S.ChangedOnlyBetween(Stamp, 0, From, Tail)) {
      EXPECT_LE(From, C.From) << "an edit at " << C.At;
    } else {
      EXPECT_LT(static_cast<std::size_t>(C.From), C.At) << "an edit at " << C.At << " before every tab is told";
    }
    EXPECT_EQ(S.GetStrRef(0).find('\t'), std::string::npos);
  }
}

// Edits of one long line at several places, one after another: for every stamp taken on the way, what the store tells
// changed since lies within what did change (the bytes before From and the last Tail bytes are as they were), and
// for a recent stamp it is what the edits since touched, not the whole run of edits of the line.
TEST(EasyStrings, WhatChangedSinceAStampIsWhatTheEditsSinceTouched) {
  TEasyStrings S;
  S.Add(std::string(10000, 'a'));
  S.Add("next");
  std::vector<std::pair<Cardinal, std::string>> Taken;
  unsigned Seed = 7;
  for (int Step = 0; Step < 90; ++Step) {
    Taken.emplace_back(S.TextStamp(), S.GetStrRef(0));
    // Runs of keys at one place, then at another (far from the first more often than not).
    Seed = Seed * 1103515245u + 12345u;
    const std::size_t Size = S.GetStrRef(0).size();
    const std::size_t At = Step % 10 == 0 ? (Seed >> 8) % Size : std::min(Size, 5000 + static_cast<std::size_t>(Step));
    const bool Delete = Step % 4 == 3 && At < Size;
    S.PutWith(
        0,
        [&](std::string& Line) {
          if (Delete) {
            Line.erase(At, 1);
          } else {
            Line.insert(At, 1, static_cast<char>('b' + Step % 20));
          }
        },
        static_cast<int>(At), static_cast<int>(Size - At - (Delete ? 1 : 0)));
    const std::string& Now = S.GetStrRef(0);
    for (const auto& [Stamp, Then] : Taken) {
      int From = -1;
      int Tail = -1;
      ASSERT_TRUE(S.ChangedOnlyBetween(Stamp, 0, From, Tail)) << "step " << Step;
      const std::size_t Same = static_cast<std::size_t>(
          std::mismatch(Then.begin(), Then.end(), Now.begin(), Now.end()).first - Then.begin());
      const std::size_t SameEnd = static_cast<std::size_t>(
          std::mismatch(Then.rbegin(), Then.rend(), Now.rbegin(), Now.rend()).first - Then.rbegin());
      ASSERT_LE(static_cast<std::size_t>(From), Same) << "step " << Step;
      ASSERT_LE(static_cast<std::size_t>(Tail), SameEnd) << "step " << Step;
    }
    int From = -1;
    int Tail = -1;
    ASSERT_TRUE(S.ChangedOnlyBetween(Taken.back().first, 0, From, Tail));
    EXPECT_EQ(From, static_cast<int>(At)) << "step " << Step << ": the last edit alone";
  }
  int From = -1;
  int Tail = -1;
  const Cardinal Stamp = S.TextStamp();
  S.Put(1, "changed");
  EXPECT_FALSE(S.ChangedOnlyBetween(Stamp, 0, From, Tail)) << "another line changed";
}

// A load notes the last of its longest lines, told while the lines are as it made them.
TEST(EasyStrings, ALoadTellsItsLongestLineUntilTheLinesChange) {
  struct Case {
    const char* Text;
    int Line;
    int Length;
    bool Tabs;
  };
  const Case Cases[] = {
      {"", -1, 0, false},
      {"abc", 0, 3, false},
      {"ab\r\nabcd\nabcd\rx", 2, 4, false},  // the last of two longest
      {"a\tb\nabcdef\n", 1, 6, true},
      {"abc\n\n", 0, 3, false},
  };
  for (const bool Pack : {true, false}) {
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::string(Pack ? "packed " : "records ") + C.Text);
      TEasyStrings S;
      S.SetKeepPacked(Pack);
      LoadText(S, C.Text);
      int Line = -2, Length = -2;
      bool Tabs = !C.Tabs;
      ASSERT_TRUE(S.LongestLoaded(Line, Length, Tabs));
      EXPECT_EQ(Line, C.Line);
      EXPECT_EQ(Length, C.Length);
      EXPECT_EQ(Tabs, C.Tabs);
      S.GetItem(0);  // reaching a line changes nothing
      EXPECT_TRUE(S.LongestLoaded(Line, Length, Tabs));
      S.Add("changed");
      EXPECT_FALSE(S.LongestLoaded(Line, Length, Tabs));
    }
  }
  TEasyStrings S;
  int Line = 0, Length = 0;
  bool Tabs = false;
  EXPECT_FALSE(S.LongestLoaded(Line, Length, Tabs)) << "no load";
  S.SetTextBuffer("abc", 3);
  EXPECT_FALSE(S.LongestLoaded(Line, Length, Tabs)) << "lines set otherwise";
}

// A text of tens of megabytes, whose block takes its pages from the system ahead of the read: every line arrives,
// and a read that fails midway leaves the lines as they were (and nothing running behind).
TEST(EasyStrings, ATextOfManyMegabytesArrivesWholeOrLeavesTheLinesAsTheyWere) {
  std::string Text;
  int Count = 0;
  while (Text.size() < (40u << 20)) {
    Text += "line " + std::to_string(Count++) + " of a text too large to read in one piece\r\n";
  }
  TEasyStrings S;
  LoadText(S, Text);
  ASSERT_EQ(S.Count(), Count);
  for (const int I : {0, Count / 3, Count - 1}) {
    EXPECT_EQ(S.GetStr(I), "line " + std::to_string(I) + " of a text too large to read in one piece");
  }
  EXPECT_TRUE(S.FinalLineBreak);
  TFailingStream In(Text, 24 << 20);
  EXPECT_THROW(S.LoadFromStream(&In), EReadError);
  ASSERT_EQ(S.Count(), Count);
  EXPECT_EQ(S.GetStr(Count - 1), "line " + std::to_string(Count - 1) + " of a text too large to read in one piece");
}

TEST(EasyStrings, AFailedPackedReadLeavesThePackedLinesAsTheyWere) {
  TEasyStrings S;
  S.SetKeepPacked(true);
  LoadText(S, "kept\nlines");
  TFailingStream In(std::string(3 << 20, 'a') + "\nb", 1 << 21);
  EXPECT_THROW(S.LoadFromStream(&In), EReadError);
  EXPECT_EQ(S.PackedCount(), 2);
  EXPECT_EQ(Lines(&S), (std::vector<std::string>{"kept", "lines"}));
}

// A forward search in a long line finds, from every start, the match a reading of the whole line finds: matches
// that straddle where a partial reading of the line could stop, whole words judged by the character after them,
// multibyte characters (one folded by case) around them, tabs, and trailing blanks left out.
TEST(EasySearchLongLine, EveryStartFindsTheMatchOfTheWholeLine) {
  std::string Line;
  for (int Unit = 0; Line.size() < 20000; ++Unit) {
    Line += "\t<b>caf\xC3\xA9</b> \xE6\x97\xA5\xE6\x9C\xAC ";
    Line.append(static_cast<std::size_t>(Unit % 7), 'x');
    Line += (Unit % 3 == 0 ? "Word," : Unit % 3 == 1 ? "xwoRD wordy " : "\xC3\x89WORD\tword");
  }
  // Then thousands of bytes where a whole word is never found but the text is: a reading that stops right after
  // "word" in "wordy" must not judge it a whole word.
  for (int Part = 0; Part < 2; ++Part) {
    for (int Unit = 0; Unit < 150; ++Unit) {
      Line += "\twordy caf\xC3\xA9 \xE6\x97\xA5 Swords ";
      Line.append(static_cast<std::size_t>(Unit % 5), 'x');
    }
    Line += Part == 0 ? " word." : " Word";
  }
  Line += "  \t ";
  std::size_t Trimmed = Line.size();
  while (Trimmed > 0 && static_cast<unsigned char>(Line[Trimmed - 1]) <= ' ') {
    --Trimmed;
  }
  const TEasyCharSet Delims = MakeCharSet({'\0', '.', ','}, {{'\x02', ' '}});
  struct TMode {
    bool WholeWords;
    bool CaseSensitive;
    bool Utf8;
  };
  for (const TMode M :
       {TMode{false, false, true}, TMode{true, false, true}, TMode{false, true, false}, TMode{true, true, false}}) {
    SCOPED_TRACE(testing::Message() << "whole words " << M.WholeWords << ", case " << M.CaseSensitive << ", UTF-8 "
                                    << M.Utf8);
    const std::string Find = M.CaseSensitive ? "Word" : "wORd";
    // Where a match starts (1-based), read from the whole line as plainly as can be.
    std::vector<int> Expected;
    for (std::size_t I = 0; I + Find.size() <= Trimmed; ++I) {
      bool Same = true;
      for (std::size_t K = 0; K < Find.size() && Same; ++K) {
        const char A = Line[I + K];
        const char B = Find[K];
        Same = M.CaseSensitive ? A == B : std::tolower(static_cast<unsigned char>(A)) == std::tolower(B);
      }
      const auto Delim = [&](std::size_t At) { return Delims[static_cast<unsigned char>(Line[At])]; };
      const std::size_t After = I + Find.size();
      if (Same && (!M.WholeWords || ((I == 0 || Delim(I - 1)) && (After == Trimmed || Delim(After))))) {
        Expected.push_back(static_cast<int>(I) + 1);
      }
    }
    ASSERT_GT(Expected.size(), 20u);
    TEasyStrings S;
    S.Add(Line);
    S.Add("");
    TEasySearchParams P;
    P.Include(srpForward);
    if (M.WholeWords)
      P.Include(srpWholeWords);
    if (M.CaseSensitive)
      P.Include(srpCaseSensitive);
    if (M.Utf8)
      P.Include(srpUtf8);
    for (int Start = 1; Start <= static_cast<int>(Line.size()) + 1; ++Start) {
      TPoint Pos{Start, 0};
      int Len = 0;
      const bool Found = SearchInStrings(Find, &S, P, Delims, Pos, Len);
      const auto Next = std::lower_bound(Expected.begin(), Expected.end(), Start);
      if (Next == Expected.end()) {
        ASSERT_FALSE(Found && Pos.Y == 0) << "from " << Start << " found at " << Pos.X;
      } else {
        ASSERT_TRUE(Found) << "from " << Start;
        ASSERT_EQ(Pos, (TPoint{*Next, 0})) << "from " << Start;
      }
    }
  }
}

// A search ignoring case in a long line reads what it read before only while the line is as it was: a change of
// the line, in place or whole, another line at the same index, or another store is read anew.
TEST(EasySearchLongLine, ChangedLineIsReadAnew) {
  const TEasyCharSet Delims = MakeCharSet({'\0', '.', ','}, {{'\x02', ' '}});
  TEasySearchParams P;
  P.Include(srpForward);
  P.Include(srpUtf8);
  auto Find = [&](TEasyStrings& S, int From) {
    TPoint Pos{From, 0};
    int Len = 0;
    return SearchInStrings("cLASS", &S, P, Delims, Pos, Len) && Pos.Y == 0 ? Pos.X : 0;
  };
  std::string Line(6000, 'x');
  Line.replace(3000, 5, "Class");
  Line.replace(5000, 5, "CLASS");
  TEasyStrings S;
  S.Add(Line);
  S.Add("");
  ASSERT_EQ(Find(S, 1), 3001);
  ASSERT_EQ(Find(S, 3006), 5001);

  // In place, in the part read last, and before it.
  S.PutWith(
      0, [](std::string& T) { T.replace(4000, 5, "clAss"); }, 4000, 0);
  EXPECT_EQ(Find(S, 3006), 4001);
  S.PutWith(
      0, [](std::string& T) { T.replace(3000, 5, "xxxxx"); }, 3000, 0);
  EXPECT_EQ(Find(S, 1), 4001);
  // Whole, to the same length: a search from where the last one stood sees the new text.
  Line.replace(4500, 5,
               "\xC3\x84"
               "CLAS");
  Line.replace(4600, 5, "cLaSs");
  S.PutStr(0, Line);
  EXPECT_EQ(Find(S, 4006), 4601);
  // Another line at the same index.
  S.Insert(0, std::string(6000, 'y') + "class");
  EXPECT_EQ(Find(S, 4006), 6001);
  // Another store whose line 0 is the same length.
  TEasyStrings Other;
  Other.Add(std::string(4700, 'z') + "Class" + std::string(1295, 'z'));
  EXPECT_EQ(Find(Other, 4006), 4701);
  EXPECT_EQ(Find(S, 4006), 6001);
}
