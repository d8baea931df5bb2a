// The memo source's colour cache with a real tokenizer on a source file of this tree, address marking, colour
// data kept by a parser that stores it, and the longest line.
#include "codeeditor/Dcstring.h"

#include "codeeditor/Dclanguages.h"
#include "tests/codeeditor/MemoFixture.h"
#include "tests/support/UnitsEnvironment.h"

#include <gtest/gtest.h>

using namespace Dcstring;

Z_IMPLEMENT_CLASS(TMemoListener, TComponent)

namespace {
// A parser whose colour data is part of the document: it keeps whatever colours the lines hold.
class TKeepingParser : public Dorazori::TSimpleParser {
  Z_CLASS(TKeepingParser, Dorazori::TSimpleParser)
public:
  explicit TKeepingParser(TComponent* AOwner) : Dorazori::TSimpleParser(AOwner) {}
  // Leaves the colour bytes untouched and hands the parse state on unchanged, so whatever a test
  // or an edit wrote into a line's colours survives a parse.
  Integer ColorString(const std::string&, Integer State, std::string&) override { return State; }
  bool StoreColorData() override { return true; }
  // Fits the colours to the text's length: extra bytes are cut off and missing ones are added as
  // zero, so a freshly loaded "plain" gets five zero bytes.
  void PrepareColorData(Integer, const std::string& S, std::string& ColorData) override { ColorData.resize(S.size()); }
};

class ColorTest : public MemoTest {
protected:
  void LoadSource() { M->LoadFromFile(std::string(ZUBQ_SOURCE_DIR) + "/codeeditor/Dcstringprimitives.cpp"); }
  // Line indexes in the order they were parsed, filled by the OnAfterParse handlers that the tests
  // install.
  std::vector<Integer> Parsed;
};
}  // namespace

Z_IMPLEMENT_CLASS(TKeepingParser, Dorazori::TSimpleParser)

TEST_F(ColorTest, AnEditKeepsEarlierLinesAndReparsesFromItsLine) {
  Dcparser::TCPPParser Parser(nullptr);
  M->SetSyntaxParser(&Parser);
  LoadSource();
  ASSERT_GT(M->GetStrCount(), 200);
  M->GetColorData(0);
  EXPECT_EQ(M->ParsedCount, 101);  // a hundred lines ahead
  // With the whole source parsed first, the drop of ParsedCount to 10 further down can come only
  // from the edit.
  M->ParseStrings(0, M->GetStrCount() - 1, false);
  std::vector<std::string> Before;
  for (Integer I = 0; I < 10; ++I) {
    Before.push_back(M->GetStringItem(I)->ColorData);
  }
  M->JumpTo(0, 10);
  Type("x");
  EXPECT_EQ(M->ParsedCount, 10);
  for (Integer I = 0; I < 10; ++I) {
    EXPECT_TRUE(M->GetStringItem(I)->ItemState.Contains(isWasParsed));
    EXPECT_EQ(M->GetStringItem(I)->ColorData, Before[static_cast<std::size_t>(I)]);
  }
  // Installed after the edit, so the list holds none of the lines from the first full parse.
  M->OnAfterParse = [&](TObject*, Integer Index, std::string&, std::string&) { Parsed.push_back(Index); };
  M->GetColorData(12);
  EXPECT_EQ(M->ParsedCount, 113);
  for (Integer I : Parsed) {
    EXPECT_GE(I, 10);  // nothing before the edit is parsed again
  }
  // The parser is a local that dies before the fixture's memo source, so it is detached first.
  M->SetSyntaxParser(nullptr);
}

TEST_F(ColorTest, OpeningACommentMarksToTheEndAndClosingItStopsWhereStatesAgree) {
  Dcparser::TCPPParser Parser(nullptr);
  M->SetSyntaxParser(&Parser);
  LoadSource();
  M->JumpTo(0, 9);
  (void)M->Insert("*/");
  M->ParseStrings(0, M->GetStrCount() - 1, false);
  TMemoListener L;
  M->RegisterNotifier(L.Method(), false);
  M->JumpTo(0, 5);
  (void)M->Insert("/*");
  ASSERT_FALSE(L.Calls.empty());
  EXPECT_EQ(L.Calls.back().First, 5);
  EXPECT_EQ(L.Calls.back().Last, MaxInt);
  M->OnAfterParse = [&](TObject*, Integer Index, std::string&, std::string&) { Parsed.push_back(Index); };
  M->ParseStrings(M->ParsedCount, M->GetStrCount() - 1, false);
  EXPECT_EQ(Parsed, (std::vector<Integer>{6, 7, 8, 9}));
  EXPECT_EQ(static_cast<Byte>(M->GetColorData(6)[0]), 2);  // a comment
  Parsed.clear();
  // The caret still stands in front of the inserted mark, so deleting two characters to the right
  // takes the mark out again.
  M->DeleteRight(2);
  M->ParseStrings(M->ParsedCount, M->GetStrCount() - 1, false);
  EXPECT_EQ(Parsed, (std::vector<Integer>{5, 6, 7, 8, 9}));  // the edited line, then until the states agree
  EXPECT_NE(static_cast<Byte>(M->GetColorData(6)[0]), 2);
  M->UnregisterNotifier(L.Method());
  M->SetSyntaxParser(nullptr);
}

TEST_F(ColorTest, AddressesGetStyle12WithTheirFullStop) {
  M->SetHighLightUrls(true);
  Load("see www.example.com. and foo.bar now\nmail me@host.org");
  const std::string C = M->GetColorData(0);
  // Four bytes for "see ", sixteen for the address with its full stop, sixteen for the rest. The
  // name foo.bar has neither a www in front nor an @ and stays at style 0.
  const std::string Expected = std::string(4, '\0') + std::string(16, '\x0c') + std::string(16, '\0');
  EXPECT_EQ(C, Expected);
  EXPECT_EQ(M->GetColorData(1).substr(5), std::string(11, '\x0c'));
  EXPECT_EQ(M->GetAttr(TPoint{20, 0}), 0);  // left of an address: the style before it
}

TEST_F(ColorTest, DisplayAlignedColourWidensTabs) {
  TStringsOptions O = M->Options();
  // Must be on before the text is loaded, since loading otherwise turns tabs into spaces and the
  // line would hold no tab to widen.
  O.Include(soUseTabCharacter);
  M->SetOptions(O);
  M->SetTabStops("8");
  M->SetHighLightUrls(true);
  Load("a\tb");
  // The tab stands in column 1 and reaches to column 8, so it takes seven columns: 1 + 7 + 1 = 9,
  // against three characters in the text.
  EXPECT_EQ(M->GetStoredColorData(0).size(), 9u);
  EXPECT_EQ(M->GetColorData(0).size(), 3u);
  // Stored colours: the tab's byte fills every column the tab takes.
  TKeepingParser Parser(nullptr);
  M->SetHighLightUrls(false);
  M->SetSyntaxParser(&Parser);
  Load("a\tb");
  // Written straight into the line, one byte for each character. The length already fits, so the
  // keeping parser neither cuts nor extends it.
  M->GetStringItem(0)->ColorData = "\x01\x02\x03";
  EXPECT_EQ(M->GetStoredColorData(0), "\x01" + std::string(7, '\x02') + "\x03");
  M->SetSyntaxParser(nullptr);
}

TEST_F(ColorTest, StoredColoursFollowEditsUndoAndRedo) {
  TKeepingParser Parser(nullptr);
  M->SetSyntaxParser(&Parser);
  Load("plain");
  M->JumpTo(5, 0);
  (void)M->InsertEx("abc", std::string(3, '\x03'));  // the line is checked next
  EXPECT_EQ(M->GetStringItem(0)->ColorData, std::string(5, '\0') + std::string(3, '\x03'));
  M->JumpTo(8, 0);
  Type("d");  // takes the style left of the caret
  EXPECT_EQ(M->GetStringItem(0)->ColorData, std::string(5, '\0') + std::string(4, '\x03'));
  M->JumpTo(2, 0);
  M->DeleteRight(4);
  // Columns 2 to 5 go, three plain characters and one coloured one, which leaves 5 - 3 = 2 zeros
  // and 4 - 1 = 3 threes.
  EXPECT_EQ(M->GetStringItem(0)->ColorData, std::string(2, '\0') + std::string(3, '\x03'));
  M->Undo();
  EXPECT_EQ(M->GetStringItem(0)->ColorData, std::string(5, '\0') + std::string(4, '\x03'));
  M->Redo();
  EXPECT_EQ(M->GetStringItem(0)->ColorData, std::string(2, '\0') + std::string(3, '\x03'));
  M->JumpTo(3, 0);
  M->BreakLine();
  // The break splits "plbcd" into "plb" and "cd", and the new line takes its two colour bytes
  // along.
  EXPECT_EQ(M->GetStringItem(1)->ColorData, std::string(2, '\x03'));
  M->Undo();
  M->Undo();
  M->Undo();
  // The undos go back past the break and the deletion, but not past the typed "d".
  EXPECT_EQ(Text(), "plainabcd");
  EXPECT_EQ(M->GetStringItem(0)->ColorData, std::string(5, '\0') + std::string(4, '\x03'));
  M->SetSyntaxParser(nullptr);
}

TEST_F(ColorTest, ReplaceAllOnOneLineKeepsColoursAroundTheMatchesAndUndoRestoresThem) {
  TKeepingParser Parser(nullptr);
  M->SetSyntaxParser(&Parser);
  Load("ab-ab-ab");
  M->GetStringItem(0)->ColorData = std::string("\x01\x01\x02\x03\x03\x02\x04\x04", 8);
  TSearchOptions* O = GetSearchOptions();
  O->TextToFind = "ab";
  O->ReplaceWith = "xyz";
  O->CaseSensitive = true;
  O->RegularExpr = O->WholeWordsOnly = O->PromptOnReplace = false;
  O->Direction = sdForward;
  O->Scope = ssGlobal;
  O->Origin = soEntireScope;
  O->ReplaceAll = true;
  (void)M->Replace();
  // The options object is not the test's own, so the switch is not left on for later users.
  O->ReplaceAll = false;
  EXPECT_EQ(M->ReplaceCount, 3);
  EXPECT_EQ(Text(), "xyz-xyz-xyz");
  // Every replacement takes the style the first match began with.
  EXPECT_EQ(M->GetStringItem(0)->ColorData, std::string("\x01\x01\x01\x02\x01\x01\x01\x02\x01\x01\x01", 11));
  // One undo takes back the three replacements together, with the differing colours 3 and 4 that
  // they had overwritten.
  M->Undo();
  EXPECT_EQ(Text(), "ab-ab-ab");
  EXPECT_EQ(M->GetStringItem(0)->ColorData, std::string("\x01\x01\x02\x03\x03\x02\x04\x04", 8));
  M->SetSyntaxParser(nullptr);
}

TEST_F(ColorTest, TheLongestLineIsTheLaterOfEqualOnes) {
  Load("abc\nxy\ndef");
  M->UpdateMaxLine(true);
  EXPECT_EQ(M->MaxLineIndex, 2);
  EXPECT_EQ(M->MaxLineLength, 3);
  M->JumpTo(2, 1);
  Type("zz");
  // "xyzz" now has four characters and passes both others.
  EXPECT_EQ(M->MaxLineIndex, 1);
  M->JumpTo(0, 0);
  M->BreakLine();
  // The break at the very start puts an empty line on top, so the longest line moves from index 1
  // to 2 although its text did not change.
  EXPECT_EQ(M->MaxLineIndex, 2);
}
