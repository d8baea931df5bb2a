// The editor control over a UTF-8 document beside the same steps over a code page 1252 one: caret steps,
// deletion, selection, typing through the input method, search and the painted cells of wide characters and
// malformed bytes.
#include "tests/editor/EditorInputSupport.h"
#include "tests/editor/FindTestSupport.h"

#include "editor/Easyeditcodepage.h"
#include "editor/Easysettings.h"
#include "platform/graphics/Clipbrd.h"
#include "editor/Easyutils.h"
#include "platform/rtl/CodePage.h"

#include <vector>

namespace {

// "a", "é" (2 bytes), "日" (3 bytes, wide), a malformed byte, "b".
const std::string Mixed =
    "a\xC3\xA9\xE6\x97\xA5\xFF"
    "b";

TEST(Utf8Cells, CellsAndPositionsOfAMixedLine) {
  EXPECT_EQ(Utf8Cells(Mixed, 0, 8), 6);  // a, é, 日 (two), the malformed byte, b
  EXPECT_EQ(Utf8Cells(Mixed, 3, 6), 2);
  EXPECT_EQ(Utf8Cells(Mixed, 0, 10), 8);  // past the end each position is one cell
  EXPECT_EQ(Utf8ByteAtCell(Mixed, 0, 2, false), 3);
  EXPECT_EQ(Utf8ByteAtCell(Mixed, 0, 3, false), 3);  // inside 日: its start
  EXPECT_EQ(Utf8ByteAtCell(Mixed, 0, 3, true), 6);   // or its end
  EXPECT_EQ(Utf8ByteAtCell(Mixed, 0, 8, false), 10);
  EXPECT_EQ(Utf8CharStart(Mixed, 2), 1);
  EXPECT_EQ(Utf8CharStart(Mixed, 5), 3);
  EXPECT_EQ(Utf8CharStart(Mixed, 6), 6);
  EXPECT_EQ(Utf8CharStart(Mixed, 12), 12);
  EXPECT_EQ(Utf8CharStart("\x80\x80", 1), 1);  // stray continuation bytes are characters of their own
}

class Utf8Edit : public EditorInputTest {
protected:
  void Open(const std::string& Text, bool Utf8) {
    Edit->SetUtf8(Utf8);
    SetText(Text);
    Caret(0, 0);
  }
  // The caret's X after each key press, from X0.
  std::vector<int> Walk(int X0, WORD Vk, int Steps) {
    Caret(X0, 0);
    std::vector<int> Out;
    for (int I = 0; I < Steps; ++I) {
      Key(Vk);
      Out.push_back(Pos().X);
    }
    return Out;
  }
};

struct TEncodingCase {
  const char* Name;
  bool Utf8;
  std::vector<int> Right;      // caret after each Right from 0
  std::vector<int> Left;       // caret after each Left from the end (8)
  std::string AfterDelete;     // Delete at 1
  std::string AfterBackspace;  // Backspace at 6
  std::string ShiftRight;      // the selection of Shift+Right at 3
};

class Utf8EditCases : public Utf8Edit, public ::testing::WithParamInterface<TEncodingCase> {};

TEST_P(Utf8EditCases, CaretDeleteAndSelectionStepOverWholeCharacters) {
  const TEncodingCase& C = GetParam();
  Open(Mixed, C.Utf8);
  EXPECT_EQ(Walk(0, VK_RIGHT, static_cast<int>(C.Right.size())), C.Right);
  EXPECT_EQ(Walk(8, VK_LEFT, static_cast<int>(C.Left.size())), C.Left);
  Caret(3, 0);
  Key(VK_RIGHT, Shift());
  EXPECT_EQ(Edit->GetSelText(), C.ShiftRight);
  Key(VK_ESCAPE);
  Caret(1, 0);
  Key(VK_DELETE);
  EXPECT_EQ(Line(0), C.AfterDelete);
  Open(Mixed, C.Utf8);
  Caret(6, 0);
  Key(VK_BACK);
  EXPECT_EQ(Line(0), C.AfterBackspace);
  // Undo gives the bytes back exactly.
  Edit->Undo();
  Harness::RunUntilIdle();
  EXPECT_EQ(Line(0), Mixed);
}

INSTANTIATE_TEST_SUITE_P(BothEncodings, Utf8EditCases,
                         ::testing::Values(TEncodingCase{"Utf8",
                                                         true,
                                                         {1, 3, 6, 7, 8},
                                                         {7, 6, 3, 1, 0},
                                                         "a\xE6\x97\xA5\xFF"
                                                         "b",
                                                         "a\xC3\xA9\xFF"
                                                         "b",
                                                         "\xE6\x97\xA5"},
                                           TEncodingCase{"Cp1252",
                                                         false,
                                                         {1, 2, 3, 4, 5},
                                                         {7, 6, 5, 4, 3},
                                                         "a\xA9\xE6\x97\xA5\xFF"
                                                         "b",
                                                         "a\xC3\xA9\xE6\x97\xFF"
                                                         "b",
                                                         "\xE6"}),
                         [](const ::testing::TestParamInfo<TEncodingCase>& I) { return std::string(I.param.Name); });

TEST_F(Utf8Edit, TheCaretNeverStandsInsideASequence) {
  Open(Mixed + "\n" + "xyz", true);
  // A jump into the middle of 日, a move down from inside é's column on a longer line and a switch of
  // reading all end on a character's start.
  Caret(4, 0);
  EXPECT_EQ(Pos().X, 3);
  Caret(2, 1);
  Key(VK_UP);
  EXPECT_EQ(Pos().Y, 0);
  EXPECT_EQ(Utf8CharStart(Mixed, Pos().X), Pos().X);
  Edit->SetUtf8(false);
  Caret(5, 0);
  Edit->SetUtf8(true);
  EXPECT_EQ(Pos().X, 3);
  // The column users see counts characters; the position of a character column is its byte offset.
  Caret(6, 0);
  EXPECT_EQ(Edit->GetEditSource()->CharColumn(Pos()), 3);
  EXPECT_EQ(Edit->GetEditSource()->PositionOfCharColumn(0, 4), 7);
  EXPECT_EQ(Edit->GetEditSource()->CharColumn(TPoint{10, 0}), 7);
}

TEST_F(Utf8Edit, TypedCharactersAreInsertedInTheDocumentsEncodingAndUndoRestoresTheBytes) {
  Open("ab\ncd", true);
  Caret(1, 0);
  Harness::ImeCommit("\xE9");          // é as the layer's 1252 text
  Harness::ImeCommit("\xE6\x97\xA5");  // 日: outside 1252, arrives as UTF-8
  Harness::RunUntilIdle();
  EXPECT_EQ(Line(0),
            "a\xC3\xA9\xE6\x97\xA5"
            "b");
  EXPECT_TRUE(IsValidUtf8(Line(0)));
  EXPECT_EQ(Line(1), "cd");
  EXPECT_EQ(Pos().X, 6);
  while (Edit->GetCanUndo()) {
    Edit->Undo();
  }
  Harness::RunUntilIdle();
  EXPECT_EQ(Text(), "ab\ncd");

  // A code page document takes é as its byte and has no form for 日: it is left out.
  Open("ab", false);
  Caret(1, 0);
  Harness::ImeCommit("\xE9");
  Harness::ImeCommit("\xE6\x97\xA5");
  Harness::RunUntilIdle();
  EXPECT_EQ(Line(0),
            "a\xE9"
            "b");
}

TEST_F(Utf8Edit, CopyAndPasteKeepTheCharactersInEitherEncoding) {
  Open("x\xC3\xA9\xE6\x97\xA5y", true);
  Edit->SetSelection(Rect(1, 0, 6, 0), slStream);
  Edit->CopyBlock();
  Open("12", false);
  Caret(1, 0);
  Edit->PasteBlock();
  Harness::RunUntilIdle();
  EXPECT_EQ(Line(0), "1\xE9?2");  // 1252 has é; 日 has no 1252 form
  Open("12", true);
  Caret(1, 0);
  Edit->PasteBlock();
  Harness::RunUntilIdle();
  EXPECT_EQ(Line(0),
            "1\xC3\xA9\xE6\x97\xA5"
            "2");
}

// Text holding characters a code page 1252 document lacks goes in as the program's handler answers: typed
// (through the input method), pasted, or put in by Replace All. Character references keep the document 1252; a
// document made UTF-8 takes the text as it is, its own characters converted (also on a tab-indented line, stored
// with its tab made spaces as this editor keeps it) and the caret on its character; a cancelled edit changes
// nothing.
struct TBeyondCase {
  const char* Name;
  TBeyondCodePage Answer;
  std::string Typed;     // 日 typed after "café"
  std::string Pasted;    // "→日" pasted at the end of the first line
  std::string Replaced;  // every "->" replaced by "→"
};

void PrintTo(const TBeyondCase& C, std::ostream* Out) { *Out << C.Name; }

class Utf8Beyond : public Utf8Edit, public ::testing::WithParamInterface<TBeyondCase> {
protected:
  // The stored bytes.
  std::string Bytes() const {
    std::string S;
    TEasyStrings* L = Edit->GetLines();
    for (int I = 0; I < L->Count(); ++I) {
      S += (I ? "\n" : "") + L->GetStrRef(I);
    }
    return S;
  }
};

TEST_P(Utf8Beyond, TextACodePageDocumentLacksGoesInAsTheHandlerSays) {
  const TBeyondCase& C = GetParam();
  const std::string Document = "caf\xE9 -> x\n\tna\xEFve";  // 1252
  std::vector<std::string> Asked;
  const TBeyondCodePageEvent Before = SetBeyondCodePageHandler([&](TCustomEasyEdit* Sender, const std::string& Text) {
    Asked.push_back(Text);
    EXPECT_EQ(Sender, Edit);
    if (C.Answer == TBeyondCodePage::Utf8Document) {
      ConvertToUtf8(Sender);
    }
    return C.Answer;
  });
  // Typed.
  Open(Document, false);
  Caret(4, 0);
  Harness::ImeCommit("\xE6\x97\xA5");
  Harness::RunUntilIdle();
  EXPECT_EQ(Bytes(), C.Typed);
  EXPECT_EQ(Asked, std::vector<std::string>{"\xE6\x97\xA5"});
  // Pasted: asked once for the whole text.
  Clipboard()->SetAsText("\xE2\x86\x92\xE6\x97\xA5");
  Open(Document, false);
  Caret(9, 0);
  Edit->PasteBlock();
  Harness::RunUntilIdle();
  EXPECT_EQ(Bytes(), C.Pasted);
  ASSERT_EQ(Asked.size(), 2u);
  EXPECT_EQ(Asked[1], "\xE2\x86\x92\xE6\x97\xA5");
  // Replaced, every match at once.
  Open(Document + "\n-> y", false);
  SettingsFileName() = (PrivateEnvironment().Dir / "temp" / "EasySettings.txt").string();
  TEasySearchSettings* S = SearchSettings();
  S->Init();
  S->TextToFind = "->";
  S->ReplaceWith = "\xE2\x86\x92";
  S->PromptOnReplace = false;
  S->ReplaceAll = true;
  S->Direction = srForward;
  S->ShowNotFound = false;
  int Count = 0;
  try {
    Edit->DoReplace(Count);
  } catch (const EAbort&) {
  }
  Harness::RunUntilIdle();
  EXPECT_EQ(Bytes(), C.Replaced);
  ASSERT_GE(Asked.size(), 3u);
  EXPECT_EQ(Asked[2], "\xE2\x86\x92");
  SetBeyondCodePageHandler(Before);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Utf8Beyond,
    ::testing::Values(TBeyondCase{"CharacterReferences", TBeyondCodePage::CharacterReferences,
                                  "caf\xE9&#26085; -> x\n        na\xEFve",
                                  "caf\xE9 -> x&#8594;&#26085;\n        na\xEFve",
                                  "caf\xE9 &#8594; x\n        na\xEFve\n&#8594; y"},
                      TBeyondCase{"Utf8Document", TBeyondCodePage::Utf8Document,
                                  "caf\xC3\xA9\xE6\x97\xA5 -> x\n        na\xC3\xAFve",
                                  "caf\xC3\xA9 -> x\xE2\x86\x92\xE6\x97\xA5\n        na\xC3\xAFve",
                                  "caf\xC3\xA9 \xE2\x86\x92 x\n        na\xC3\xAFve\n\xE2\x86\x92 y"},
                      TBeyondCase{"Cancel", TBeyondCodePage::Cancel, "caf\xE9 -> x\n        na\xEFve",
                                  "caf\xE9 -> x\n        na\xEFve", "caf\xE9 -> x\n        na\xEFve\n-> y"}),
    [](const ::testing::TestParamInfo<TBeyondCase>& I) { return std::string(I.param.Name); });

struct TSearchCase {
  const char* Name;
  bool Utf8;
  std::string Line;
  std::string Find;  // as a dialog gives it: 1252, or UTF-8 when a character needs it
  bool CaseSensitive;
  int FoundAt;  // 1-based byte, 0 when not found
  int Len;
};

class Utf8Search : public ::testing::TestWithParam<TSearchCase> {};

TEST_P(Utf8Search, FindsTheUsersTextAndNeverCutsASequence) {
  const TSearchCase& C = GetParam();
  TEasyStrings S;
  S.Add(C.Line);
  // The settings load from a file of this program's own, and start from their defaults.
  SettingsFileName() = (PrivateEnvironment().Dir / "temp" / "EasySettings.txt").string();
  TEasySearchSettings Settings;
  Settings.SaveOnDestroy = false;
  Settings.Init();
  Settings.TextToFind = C.Find;
  Settings.CaseSensitive = C.CaseSensitive;
  Settings.Direction = srForward;
  Settings.Origin = sgEntireScope;
  Settings.FirstSearch = true;
  TPoint Pos{1, 0};
  int Len = 0;
  const bool Found = Settings.Search(&S, Pos, Len, TEasyCharSet{}, C.Utf8);
  EXPECT_EQ(Found ? Pos.X : 0, C.FoundAt);
  if (Found) {
    EXPECT_EQ(Len, C.Len);
  }
  // Backward from the end finds the same single match.
  Settings.Direction = srBackward;
  Settings.FirstSearch = true;
  Pos = TPoint{static_cast<int>(C.Line.size()), 0};
  EXPECT_EQ(Settings.Search(&S, Pos, Len, TEasyCharSet{}, C.Utf8) ? Pos.X : 0, C.FoundAt);
}

INSTANTIATE_TEST_SUITE_P(
    BothEncodings, Utf8Search,
    ::testing::Values(TSearchCase{"Utf8Exact", true, "caf\xC3\xA9 ok", "\xE9", true, 4, 2},
                      TSearchCase{"Utf8FoldsAccents", true, "CAF\xC3\x89 ok", "caf\xE9", false, 1, 5},
                      TSearchCase{"Utf8Wide", true, "x\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x9C\xAC", true, 5, 3},
                      TSearchCase{"Utf8NoMatchInsideASequence", true, "\xC3\xA9", "\xC2\xA9", true, 0, 0},
                      TSearchCase{"Utf8StrayByteIsNoCharacterStart", true, "\xE6\x97\xA5", "\xC2\x97", true, 0, 0},
                      TSearchCase{"Cp1252Exact", false, "caf\xE9 ok", "\xE9", true, 4, 1},
                      TSearchCase{"Cp1252FoldsAccents", false, "CAF\xC9 ok", "caf\xE9", false, 1, 4}),
    [](const ::testing::TestParamInfo<TSearchCase>& I) { return std::string(I.param.Name); });

class Utf8Replace : public FindTest {};

TEST_F(Utf8Replace, ReplaceAllWritesTheReplacementInTheDocumentsEncoding) {
  for (const bool Utf8 : {true, false}) {
    Edit->SetUtf8(Utf8);
    SetText(Utf8 ? "caf\xC3\xA9 et CAF\xC3\x89" : "caf\xE9 et CAF\xC9");
    MoveTo(0, 0);
    S->Init();
    S->TextToFind = "\xE9";  // é and è as the dialog gives them
    S->ReplaceWith = "\xE8";
    S->PromptOnReplace = false;
    S->ReplaceAll = true;
    int Count = 0;
    Edit->ReplaceEx(Count);
    EXPECT_EQ(Text(), Utf8 ? "caf\xC3\xA8 et CAF\xC3\xA8\r\n" : "caf\xE8 et CAF\xE8\r\n");
  }
}

TEST_F(Utf8Edit, WideCharactersTakeTwoCellsAndTheMouseAgrees) {
  Open(Mixed, true);
  TCustomEasyPainter* P = Edit->Painter();
  const int W = P->GetDefaultCharWidth();
  auto X = [&](int Pos) {
    return Edit->TextToPixelPoint(TPoint{Pos, 0}, false).X - Edit->TextToPixelPoint(TPoint{0, 0}, false).X;
  };
  EXPECT_EQ(X(1), W);
  EXPECT_EQ(X(3), 2 * W);   // é is one cell
  EXPECT_EQ(X(6), 4 * W);   // 日 is two
  EXPECT_EQ(X(7), 5 * W);   // the malformed byte is one
  EXPECT_EQ(X(10), 8 * W);  // past the end every position is one cell
  // A click on either half of 日 puts the caret at its nearer edge, never inside it.
  const TPoint Origin = Edit->TextToPixelPoint(TPoint{0, 0}, false);
  const int Y = Origin.Y + P->GetDefaultLineHeight() / 2;
  Harness::Click(Edit->Handle(), TPoint{Origin.X + 2 * W + W / 3, Y});
  Harness::RunUntilIdle();
  EXPECT_EQ(Pos().X, 3);
  Harness::Click(Edit->Handle(), TPoint{Origin.X + 3 * W + 2 * W / 3, Y});
  Harness::RunUntilIdle();
  EXPECT_EQ(Pos().X, 6);
  // The caret's pixel after 日 is where it was painted to end.
  Caret(6, 0);
  EXPECT_EQ(Edit->TextToPixelPoint(Pos(), false).X - Origin.X, 4 * W);
}

TEST_F(Utf8Edit, PixelsOfALongLineFollowEditsBeforeAndAfterWhatWasMeasured) {
  // 40 KB of accented, wide and plain text; at byte Lone a malformed lead byte that an edit completes.
  std::string Line;
  while (Line.size() < 40000) {
    Line += "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC plain words ";
  }
  const int Lone = 12001;
  Line.insert(static_cast<std::size_t>(Utf8CharStart(Line, Lone)), "\xE6x");
  const int Lead = static_cast<int>(Line.find("\xE6x"));
  Open(Line, true);
  TEasyPainter* P = Edit->EasyPainter();
  const int W = P->CharWidth();
  auto Check = [&](const char* Step, int Row = 0) {
    const std::string Now = Edit->GetLines()->Get(Row);
    const int Size = static_cast<int>(Now.size());
    for (const int Pos : {0, 999, Lead + 1, Lead, Lead + 3, 8000, 20001, 39000, Size, Size + 2}) {
      const int Expected = Utf8Cells(Now, 0, Pos) * W;
      EXPECT_EQ(P->TextToPixelPoint(TPoint{Pos, Row}, TPoint{0, 0}, true, false).X, Expected) << Step << " at " << Pos;
      const int X = Expected + W / 3;
      EXPECT_EQ(
          P->PixelToTextPoint(TPoint{X, Row * P->LineHeight()}, TPoint{0, 0}, EasyMaxInt, true, false, false, true).X,
          P->PositionAtPixel(Now, 0, X, true))
          << Step << " at pixel " << X;
    }
  };
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  Check("loaded");
  // Completing the lone lead byte makes 日 of three characters: what was measured after it no longer holds.
  Source->JumpTo(Lead + 1, 0);
  Source->InsertString("\x97\xA5");
  Check("completed");
  Source->JumpTo(100, 0);
  Source->InsertString("\xE6\x97\xA5");
  Check("inserted before everything measured");
  Source->JumpTo(30000, 0);
  Source->DeleteString(5);
  Check("deleted far right");
  Source->JumpTo(0, 0);
  Source->InsertString("\n");
  Check("line moved down", 1);
}

// The view scrolls by cells while a UTF-8 position counts bytes: far into a long line of accented and wide
// characters the caret is still in view after a jump, a typed key and a jump back.
TEST_F(Utf8Edit, TheViewFollowsTheCaretFarIntoALongLine) {
  std::string Line;
  while (Line.size() < 200000) {
    Line += "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC words ";
  }
  Open(Line, true);
  TRect Client;
  GetClientRect(Edit->Handle(), &Client);
  auto InView = [&](const char* Step) {
    const int X = Edit->TextToPixelPoint(Pos(), false).X;
    EXPECT_GE(X, 0) << Step << " at " << Pos().X;
    EXPECT_LT(X, Client.Right) << Step << " at " << Pos().X;
  };
  for (const int Target : {100000, 150003, static_cast<int>(Line.size())}) {
    SCOPED_TRACE(Target);
    Caret(Utf8CharStart(Line, Target), 0);
    InView("jumped");
    Key('X');
    InView("typed");
  }
  Caret(40, 0);
  InView("back near the start");
}

TEST_F(Utf8Edit, PaintedGlyphsFillTheirCellsAndNothingBeyond) {
  Edit->Font()->SetColor(clBlack);
  Edit->SetColor(clWhite);
  // é, 日, a malformed byte, then x, on the first row; the cells after the text stay blank.
  Open("\xC3\xA9\xE6\x97\xA5\xFFx", true);
  TEasyPainter* P = Edit->EasyPainter();
  const int W = P->CharWidth();
  const int H = P->LineHeight();
  const int L = Edit->GetLeftIndent();
  auto Cell = [&](int From, int To) { return Rect(L + From * W, 0, L + To * W, H); };
  Edit->GetEditSource()->JumpTo(0, 1);
  const Harness::TSavedImage Image = Snapshot(Edit, "utf8edit_cells.png");
  const TPoint O = ClientOrigin(Edit);
  const std::uint32_t Ink = Argb(clBlack);
  EXPECT_TRUE(CellHasNear(Image, O, Cell(0, 1), Ink, 90));   // é
  EXPECT_TRUE(CellHasNear(Image, O, Cell(1, 3), Ink, 90));   // 日 (or the mark of a face without it)
  EXPECT_TRUE(CellHasNear(Image, O, Cell(3, 4), Ink, 90));   // the replacement mark of the malformed byte
  EXPECT_TRUE(CellHasNear(Image, O, Cell(4, 5), Ink, 90));   // x, in the fifth cell
  EXPECT_FALSE(CellHasNear(Image, O, Cell(5, 9), Ink, 90));  // the 1252 reading would reach here

  // Read as 1252 the same seven bytes take seven cells.
  Edit->SetUtf8(false);
  const Harness::TSavedImage Wide = Snapshot(Edit, "utf8edit_cells_1252.png");
  EXPECT_TRUE(CellHasNear(Wide, O, Cell(6, 7), Ink, 90));
}

// A column block is a rectangle of cells: marked with Alt+Shift and the arrows from "b" to "e" and three lines
// down, it takes the same cells of every line, however many bytes their characters take, and pads short lines
// in cells. A wide character the block's edge cuts is taken whole. Read as 1252 the same bytes are columns of
// bytes.
struct TBlockCase {
  const char* Name;
  bool Utf8;
  std::vector<std::string> Selected;  // the block's text on each line
  std::string AfterDelete;
};

class Utf8Blocks : public Utf8Edit, public ::testing::WithParamInterface<TBlockCase> {};

TEST_P(Utf8Blocks, ABlocksColumnsAreCellsOnEveryLine) {
  const TBlockCase& C = GetParam();
  // "abcdef", "éèêëxy", "日本xy", "é"
  Open("abcdef\n\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xABxy\n\xE6\x97\xA5\xE6\x9C\xACxy\n\xC3\xA9", C.Utf8);
  Caret(1, 0);
  const Harness::TMods AltShift{true, false, true};
  for (int I = 0; I < 3; ++I) {
    Key(VK_RIGHT, AltShift);
  }
  for (int I = 0; I < 3; ++I) {
    Key(VK_DOWN, AltShift);
  }
  ASSERT_EQ(Edit->SelType, slBlock);
  std::vector<std::string> Selected;
  for (int I = 0; I < Edit->SelStrings()->Count(); ++I) {
    Selected.push_back(Edit->SelStrings()->Get(I));
  }
  EXPECT_EQ(Selected, C.Selected);
  Key(VK_DELETE);
  EXPECT_EQ(Text(), C.AfterDelete);
}

INSTANTIATE_TEST_SUITE_P(
    BothEncodings, Utf8Blocks,
    ::testing::Values(
        TBlockCase{"Utf8", true,
                   {"bcde", "\xC3\xA8\xC3\xAA\xC3\xABx", "\xE6\x97\xA5\xE6\x9C\xACx", "    "},
                   "af\n\xC3\xA9y\ny\n\xC3\xA9"},
        TBlockCase{"Cp1252", false,
                   {"bcde", "\xA9\xC3\xA8\xC3", "\x97\xA5\xE6\x9C", "\xA9   "},
                   "af\n\xC3\xAA\xC3\xABxy\n\xE6\xACxy\n\xC3"}),
    [](const ::testing::TestParamInfo<TBlockCase>& I) { return I.param.Name; });

}  // namespace
