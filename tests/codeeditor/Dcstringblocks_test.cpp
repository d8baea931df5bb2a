// The memo source's selection and block commands, the clipboard, and search, replace and bracket matching.
#include "codeeditor/Dcstring.h"

#include "codeeditor/Dclanguages.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Clipbrd.h"
#include "tests/codeeditor/MemoFixture.h"
#include "tests/support/UnitsEnvironment.h"

#include <gtest/gtest.h>

using namespace Dcstring;

// Drives a memo source without a window: a test loads text, sets a selection or the search
// options, runs a command, and compares the text, caret, selection or bookmarks with values worked
// out by hand or by a small model. The search options come from GetSearchOptions and not from the
// memo, so the fixture resets them before a test runs. Questions from replace commands are
// answered by queued replies or by callbacks, which have to be in place before the command starts.
// Many tests also undo, to show that the loaded text comes back.
Z_IMPLEMENT_CLASS(TMemoListener, TComponent)

namespace {
// Drops the text lines from a dump and keeps the caret, selection and bookmarks. It cuts at the
// first "caret", so a loaded text must not contain that word; a dump without it makes substr
// throw.
std::string Tail(const std::string& Dump) { return Dump.substr(Dump.find("caret")); }

class BlockTest : public MemoTest {
protected:
  // The options object is reached without the memo, so what one test sets could reach the next.
  // TextToFind is not reset here; a test that searches has to set it itself.
  void SetUp() override {
    MemoTest::SetUp();
    TSearchOptions* O = GetSearchOptions();
    O->CaseSensitive = O->WholeWordsOnly = O->RegularExpr = O->PromptOnReplace = O->ReplaceAll = false;
    O->Direction = sdForward;
    O->Scope = ssGlobal;
    O->Origin = soEntireScope;
    O->ReplaceWith.clear();
  }
  // Adds to the options the memo already has and takes none away, so calls add up within a test.
  // Removing one needs Exclude, as the tab test does.
  void Options(std::initializer_list<TStringsOption> Add) {
    TStringsOptions O = M->Options();
    for (TStringsOption A : Add) {
      O.Include(A);
    }
    M->SetOptions(O);
  }
};
}  // namespace

// ---- marking ----

TEST_F(BlockTest, MarkRightThenLeftLeavesNothing) {
  // The first mark anchors at column 3 and moves the caret to 4. Going back to 3 makes the
  // selection zero columns wide, and the dump then shows no selection at all instead of an empty
  // one.
  Load("abcdef");
  M->JumpTo(3, 0);
  M->MarkRight();
  EXPECT_EQ(Tail(M->DebugDump()), "caret 4,0 stream 3,0-4,0");
  M->MarkLeft();
  EXPECT_EQ(Tail(M->DebugDump()), "caret 3,0");
}

TEST_F(BlockTest, BlockOptionDecidesTheKind) {
  Load("abcdef\nghijkl");
  // The block option sets the kind that the mark commands create: down and right from 1,0 gives a
  // rectangle ending at the caret, 2,1. Changing the option also acts on the selection already
  // there: bkStreamSel turns it into a stream, and bkNone drops it and keeps MarkRight and
  // SelectAll from making a new one.
  M->SetBlockOption(bkBlockSel);
  M->JumpTo(1, 0);
  M->MarkDown();
  M->MarkRight();
  EXPECT_EQ(Tail(M->DebugDump()), "caret 2,1 column 1,0-2,1");
  M->SetBlockOption(bkStreamSel);
  EXPECT_EQ(M->SelectionType(), stStreamSel);
  M->SetBlockOption(bkNone);
  EXPECT_EQ(M->SelectionType(), stNotSelected);
  M->MarkRight();
  M->SelectAll();
  EXPECT_EQ(M->SelectionType(), stNotSelected);
}

TEST_F(BlockTest, SelectionStringsAndBounds) {
  Load("0123456789\nabcdefghij\nABCDEFGHIJ");
  // A stream's end column is exclusive: ending at column 2 of the last line takes "AB", columns 0
  // and 1. A column block's end is inclusive: columns 2 to 4 below give three characters, "234".
  M->SetSelection(stStreamSel, 3, 0, 2, 2);
  EXPECT_EQ(M->SelectionStrings()->Text(), "3456789\r\nabcdefghij\r\nAB\r\n");
  Integer S = 0;
  Integer E = 0;
  M->SelectionBounds(1, S, E);
  EXPECT_EQ(E, MaxInt);
  M->SetSelection(stBlockSel, 2, 0, 4, 1);
  EXPECT_EQ(M->SelectionStrings()->Text(), "234\r\ncde\r\n");
  EXPECT_TRUE(M->IsPosInBlock(4, 1));
  EXPECT_FALSE(M->IsPosInBlock(5, 1));
  EXPECT_EQ(M->PointToSelPoint(TPoint{3, 1}), (TPoint{1, 1}));
}

// ---- deleting, pasting, moving ----

TEST_F(BlockTest, DeletingAStreamOverLinesJoinsThem) {
  Load("l0\nline1\nline2 xyz\nl3\nl4\nline5 abc\nl6");
  M->SetSelection(stStreamSel, 3, 2, 4, 5);
  M->DeleteBlock();
  EXPECT_EQ(Text(), "l0\nline1\nlin5 abc\nl6");
  EXPECT_EQ(Tail(M->DebugDump()), "caret 3,2");
  M->Undo();
  EXPECT_EQ(Text(), "l0\nline1\nline2 xyz\nl3\nl4\nline5 abc\nl6");
}

TEST_F(BlockTest, ColumnBlockCopiedHereIsPastedAsColumnAndForeignTextAsStream) {
  Load("abcd\nefgh\nijkl");
  // Columns 1 and 2 of three lines. The clipboard text has a line break between rows but none
  // after the last one.
  M->SetSelection(stBlockSel, 1, 0, 2, 2);
  M->CopyBlock();
  EXPECT_EQ(Clipboard()->AsText(), "bc\r\nfg\r\njk");
  M->ClearSelection();
  M->JumpTo(4, 2);  // the last line's end: lines are added
  M->PasteBlock();
  // The first row goes on at column 4 of the last line; the two added lines are filled with four
  // blanks so that "fg" and "jk" stand under "bc".
  EXPECT_EQ(Text(), "abcd\nefgh\nijklbc\n    fg\n    jk\n");
  Clipboard()->SetAsText("x\r\ny");
  Load("abcd\nefgh");
  M->JumpTo(1, 0);
  M->PasteBlock();
  // Text put on the clipboard from elsewhere goes in as a stream: "x" ends the line after "a", and
  // "y" starts the next one in front of "bcd".
  EXPECT_EQ(Text(), "ax\nybcd\nefgh");
  Clipboard()->SetAsText("one\r\n");
  Load("abc");
  M->PasteBlock();
  EXPECT_EQ(Text(), "one\nabc");
  // The closing line break of "one\r\n" counts, so "abc" is pushed to a line of its own and the
  // caret stands at its start.
  EXPECT_EQ(Caret(), (TPoint{0, 1}));
}

namespace {
// A plain model of the stored text under the stops "9,17": the stored index of a display column, and a tab that
// a column lies inside turned into blanks.
Integer NextStop(Integer Col) { return Col < 9 ? 9 : (Col < 17 ? 17 : 17 + ((Col - 17) / 8 + 1) * 8); }
// Only a column strictly inside the tab splits it; on either edge the tab stays. In "ab\tcd" the
// tab covers columns 2 to 8, so column 4 turns it into seven blanks, while 2 or 9 changes nothing.
// Display widths are the same before and after.
std::string SplitAt(const std::string& Raw, Integer Col) {
  Integer Disp = 0;
  for (std::size_t I = 0; I < Raw.size(); ++I) {
    const Integer W = Raw[I] == '\t' ? NextStop(Disp) - Disp : 1;
    if (Raw[I] == '\t' && Disp < Col && Col < Disp + W) {
      return Raw.substr(0, I) + std::string(static_cast<std::size_t>(W), ' ') + Raw.substr(I + 1);
    }
    Disp += W;
  }
  return Raw;
}
// Gives the first stored index whose display column reaches Col, and the size when the line is
// shorter. In "ab\tcd" column 9 is index 3. A column inside a tab would give the index behind the
// tab, which is why callers run SplitAt first.
std::size_t IndexAt(const std::string& Raw, Integer Col) {
  Integer Disp = 0;
  for (std::size_t I = 0; I < Raw.size(); ++I) {
    if (Disp >= Col) {
      return I;
    }
    Disp += Raw[I] == '\t' ? NextStop(Disp) - Disp : 1;
  }
  return Raw.size();
}
// Applied to both the expected and the actual lines, so that blanks left at a line's end do not
// decide a comparison.
std::string Trimmed(std::string S) {
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t')) {
    S.pop_back();
  }
  return S;
}
}  // namespace

TEST_F(BlockTest, DeletingColumnsAcrossTabsRemovesExactlyThem) {
  // Stored tabs stay in the text when soUseTabCharacter is switched off, so both settings are tried; a selection
  // edge may fall inside a tab's expansion, and then the tab's other part stays as blanks. Trailing blanks are
  // kept, so that undo gives back every tab.
  M->KeepTrailingBlanks = true;
  const std::string Raw0 = " \t   fsel = x;";
  const std::string Raw1 = "ab\tcd\t\tz";
  // Removes display columns A up to but not including B. Splitting at B first does not move A,
  // because SplitAt keeps the widths; when both lie in one tab, the second split finds blanks and
  // changes nothing.
  auto Cut = [](const std::string& Raw, Integer A, Integer B) {
    const std::string R = SplitAt(SplitAt(Raw, B), A);
    return R.substr(0, IndexAt(R, A)) + R.substr(std::max(IndexAt(R, A), IndexAt(R, B)));
  };
  for (bool Tabs : {true, false}) {
    for (Integer C = 0; C <= 15; ++C) {
      // Under the stops Raw0 is 21 columns wide and Raw1 26, so the edges fall before, inside and
      // behind tabs, and for Raw0 also past the end of the line at E = 22.
      for (Integer E = C + 1; E <= 22; E += 3) {
        for (TSelectionType T : {stStreamSel, stBlockSel}) {
          for (bool TwoLines : {false, true}) {
            Options({soUseTabCharacter, soPersistentBlocks});
            Load(Raw0 + "\n" + Raw1);
            // The option is taken out only after Load, when the tabs are already stored. The
            // Options call above puts it back for the next round.
            if (!Tabs) {
              TStringsOptions O = M->Options();
              O.Exclude(soUseTabCharacter);
              M->SetOptions(O);
            }
            std::string Expected;
            if (T == stBlockSel) {
              // E is exclusive in the model but a column block includes its last column, hence E -
              // 1. With one line selected, Raw1 has to come through unchanged.
              M->SetSelection(stBlockSel, C, 0, E - 1, TwoLines ? 1 : 0);
              Expected = Trimmed(Cut(Raw0, C, E)) + "\n" + Trimmed(TwoLines ? Cut(Raw1, C, E) : Raw1);
            } else if (TwoLines) {
              M->SetSelection(stStreamSel, C, 0, E, 1);
              // Over two lines a stream keeps the head of the first line and the tail of the
              // second, so each line is split only at its own edge, C or E.
              const std::string R0 = SplitAt(Raw0, C);
              const std::string R1 = SplitAt(Raw1, E);
              Expected = Trimmed(R0.substr(0, IndexAt(R0, C)) + R1.substr(IndexAt(R1, E)));
            } else {
              M->SetSelection(stStreamSel, C, 0, E, 0);
              Expected = Trimmed(Cut(Raw0, C, E)) + "\n" + Raw1;
            }
            M->DeleteBlock();
            const std::string Name =
                std::string(Tabs ? "tabs " : "blanks ") + (T == stBlockSel ? "column " : "stream ") +
                (TwoLines ? "two lines " : "one line ") + std::to_string(C) + "-" + std::to_string(E);
            std::string Got;
            for (Integer I = 0; I < M->GetStrCount(); ++I) {
              Got += (I > 0 ? "\n" : "") + Trimmed(M->GetRaw(I));
            }
            ASSERT_EQ(Got, Expected) << Name;
            // Undoes until nothing is left, so the check does not depend on how many steps a
            // deletion takes, and a step too many on the undo list would show up as a different
            // text.
            while (M->UndoAvailable()) {
              M->Undo();
            }
            ASSERT_EQ(Text(), Raw0 + "\n" + Raw1) << Name;
          }
        }
      }
    }
  }
}

TEST_F(BlockTest, CutWithoutSelectionEmptiesTheClipboard) {
  Load("abc");
  Clipboard()->SetAsText("keep");
  // With nothing selected the old clipboard text is still thrown away, while the memo's text is
  // untouched.
  M->CutBlock();
  EXPECT_EQ(Clipboard()->AsText(), "");
  EXPECT_EQ(Text(), "abc");
}

TEST_F(BlockTest, MoveBlockRefusesACaretInsideAndMovesOtherwise) {
  // With persistent blocks the selection stays when JumpTo moves the caret, which moving a block
  // to another place depends on.
  Options({soPersistentBlocks});
  Load("one two\nthree");
  M->SetSelection(stStreamSel, 0, 0, 4, 0);
  M->JumpTo(1, 0);
  // Column 1 lies within the selected columns 0 to 3, so there is no place to move to: the command
  // returns false and changes nothing.
  EXPECT_FALSE(M->MoveBlock());
  EXPECT_EQ(Text(), "one two\nthree");
  M->JumpTo(5, 1);
  EXPECT_TRUE(M->MoveBlock());
  EXPECT_EQ(Text(), "two\nthreeone ");
}

TEST_F(BlockTest, CaseChangesKeepTheSelection) {
  Load("hello world\nsecond line");
  Options({soPersistentBlocks});
  M->SetSelection(stStreamSel, 0, 0, 11, 0);
  // The caret is put on another line than the selection, to show that the block commands work on
  // the selected text and leave the caret alone.
  M->JumpTo(2, 1);
  M->UpperCaseBlock();
  EXPECT_EQ(M->GetRaw(0), "HELLO WORLD");
  EXPECT_EQ(Tail(M->DebugDump()), "caret 2,1 stream 0,0-11,0");
  M->LowerCaseBlock();
  M->CapitalizeBlock();
  EXPECT_EQ(M->GetRaw(0), "Hello World");
  M->ToggleBlockCase();
  EXPECT_EQ(M->GetRaw(0), "hELLO wORLD");
  M->JumpTo(1, 1);
  M->UpperCaseWord();
  EXPECT_EQ(M->GetRaw(1), "SECOND line");
  M->QuoteBlock();
  EXPECT_EQ(M->GetRaw(0), ">hELLO wORLD");
}

// A line that reads as UTF-8 is cased by Unicode's rules; a code page line by the code page's table; each command is
// one undo step back to the exact bytes.
TEST_F(BlockTest, CaseChangesReadTheTextAsItIsEncoded) {
  struct TRow {
    const char* Text;
    const char* Upper;
    const char* Lower;
    const char* Toggled;
    const char* Capitalized;
  };
  // The rows hold cases a letter by letter table would get wrong: the sharp s becomes two letters
  // in upper case, and the Greek sigma has its own lower case form at a word's end. In the last
  // row a lone byte E9 before a blank is not valid UTF-8, so the line is read by the code page.
  const TRow Rows[] = {
      {"stra\u00dfe \u0436\u0443\u043a \u65e5\u672c", "STRASSE \u0416\u0423\u041a \u65e5\u672c",
       "stra\u00dfe \u0436\u0443\u043a \u65e5\u672c", "STRASSE \u0416\u0423\u041a \u65e5\u672c",
       "Stra\u00dfe \u0416\u0443\u043a \u65e5\u672c"},
      {"\u039f\u0394\u03a5\u03a3\u03a3\u0395\u03a5\u03a3 caf\u00e9",
       "\u039f\u0394\u03a5\u03a3\u03a3\u0395\u03a5\u03a3 CAF\u00c9",
       "\u03bf\u03b4\u03c5\u03c3\u03c3\u03b5\u03c5\u03c2 caf\u00e9",
       "\u03bf\u03b4\u03c5\u03c3\u03c3\u03b5\u03c5\u03c2 CAF\u00c9",
       "\u039f\u03b4\u03c5\u03c3\u03c3\u03b5\u03c5\u03c2 Caf\u00e9"},
      {"caf\xe9 \xc9t\xc9", "CAF\xc9 \xc9T\xc9", "caf\xe9 \xe9t\xe9", "CAF\xc9 \xe9T\xe9", "Caf\xe9 \xc9t\xe9"},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Text);
    const std::string Text = R.Text;
    const struct {
      void (TCustomMemoSource::*Command)();
      const char* Expected;
    } Steps[] = {{&TCustomMemoSource::UpperCaseBlock, R.Upper},
                 {&TCustomMemoSource::LowerCaseBlock, R.Lower},
                 {&TCustomMemoSource::ToggleBlockCase, R.Toggled},
                 {&TCustomMemoSource::CapitalizeBlock, R.Capitalized}};
    for (const auto& Step : Steps) {
      // Loaded again for each command, so every expected string is the result for the original
      // text and not for the previous command's output.
      Load(Text + "\nnext");
      M->SetSelection(stStreamSel, 0, 0, static_cast<int>(Text.size()), 0);
      (M.get()->*Step.Command)();
      EXPECT_EQ(M->GetRaw(0), Step.Expected);
      EXPECT_EQ(M->GetRaw(1), "next");
      M->Undo();
      EXPECT_EQ(M->GetRaw(0), Text);
    }
  }
}

TEST_F(BlockTest, JustifyingASelectionWidensItsLines) {
  Load("a b\nabcde\nrest");
  M->SetSelection(stStreamSel, 0, 0, 5, 1);
  M->JustifyBlock();
  // "a b" has three columns and is widened to five, as wide as "abcde", by putting the two extra
  // blanks into its only gap. The line behind the selection stays as it was.
  EXPECT_EQ(Text(), "a   b\nabcde\nrest");
  EXPECT_EQ(M->SelectionType(), stNotSelected);
}

TEST_F(BlockTest, DeleteWordsAndLines) {
  Load("alpha beta gamma\nnext");
  // The caret is at the start of "beta". Deleting right takes the word and the blank after it, and
  // the caret then stands before "gamma", so deleting left takes "alpha ".
  M->JumpTo(6, 0);
  M->DeleteWordRight();
  EXPECT_EQ(M->GetRaw(0), "alpha gamma");
  M->DeleteWordLeft();
  EXPECT_EQ(M->GetRaw(0), "gamma");
  M->DeleteLine();
  EXPECT_EQ(Text(), "next");
  M->DeleteLine();
  // Deleting the last remaining line leaves a memo with no lines, not one with a single empty
  // line.
  EXPECT_EQ(M->GetStrCount(), 0);
}

// ---- search and replace ----

TEST_F(BlockTest, SearchingTwiceForAWordThatOccursOnce) {
  Load("some text here");
  GetSearchOptions()->TextToFind = "text";
  EXPECT_TRUE(M->Find());
  // A forward search leaves the caret behind the match: "text" starts at column 5 and ends at 9.
  // The next search goes on from there, and when it fails it reports once and does not move the
  // caret.
  EXPECT_EQ(Caret(), (TPoint{9, 0}));
  EXPECT_FALSE(M->FindNext());
  ASSERT_EQ(Scripted.Shown().size(), 1u);
  EXPECT_EQ(Scripted.Shown()[0].Text, "Search string 'text' not found");
  EXPECT_EQ(Caret(), (TPoint{9, 0}));
}

TEST_F(BlockTest, BackwardCaseInsensitiveAndWholeWordSearches) {
  Load("Abc abc xabc ABC");
  TSearchOptions* O = GetSearchOptions();
  O->TextToFind = "abc";
  O->Direction = sdBackward;
  O->Origin = soFromCursor;
  // Backward, the caret ends at the start of the match, so the next search goes on to the left of
  // it: from 12 to the "abc" inside "xabc" at 9, then to the one at 4.
  M->JumpTo(12, 0);
  EXPECT_TRUE(M->Find());
  EXPECT_EQ(Caret(), (TPoint{9, 0}));
  EXPECT_TRUE(M->FindNext());
  EXPECT_EQ(Caret(), (TPoint{4, 0}));
  O->WholeWordsOnly = true;
  O->Direction = sdForward;
  O->Origin = soEntireScope;
  EXPECT_TRUE(M->Find());
  EXPECT_TRUE(M->FindNext());
  EXPECT_TRUE(M->FindNext());
  EXPECT_EQ(Caret(), (TPoint{16, 0}));  // xabc is not a whole word
  // A text with a blank in it cannot be a single word, so Find switches WholeWordsOnly off in the
  // options object itself, where it stays off for later searches.
  O->TextToFind = "c a";
  (void)M->Find();
  EXPECT_FALSE(O->WholeWordsOnly);
}

TEST_F(BlockTest, SearchinStringsSearchesAnyStringList) {
  TStringList Lines;
  Lines.SetText("one Two\ntwo-two  \n\nlast two");
  std::bitset<256> Delims;
  Delims[static_cast<Byte>(' ')] = true;  // "-" is no delimiter here, so "two-two" is one word
  struct TCase {
    const char* What;
    const char* Text;
    bool Case, Whole, RegExpr, First;
    TSearchDirection Dir;
    // Columns count from 1 here and lines from 0: "Two" at index 4 of the first line is found at
    // 5,0. A Found line of -1 marks a row that expects no match.
    TPoint Start, Found;
    Integer Len;
  };
  const TCase Cases[] = {
      {"first search from the top", "two", false, false, false, true, sdForward, {9, 3}, {5, 0}, 3},
      {"continues on later lines", "two", true, false, false, false, sdForward, {6, 0}, {1, 1}, 3},
      {"whole words use the given delimiters", "two", false, true, false, true, sdForward, {1, 0}, {5, 0}, 3},
      {"whole words skip a longer word", "two", true, true, false, false, sdForward, {1, 1}, {6, 3}, 3},
      {"backward from the end", "two", false, false, false, true, sdBackward, {1, 0}, {6, 3}, 3},
      {"backward skips trailing blanks", "two  ", true, false, false, false, sdBackward, {99, 2}, {0, -1}, 0},
      {"backward leftwards of the start", "two", true, false, false, false, sdBackward, {5, 1}, {1, 1}, 3},
      {"regular expression", "t[a-z]+$", true, false, true, true, sdForward, {1, 0}, {6, 3}, 3},
      {"not found", "three", false, false, false, true, sdForward, {1, 0}, {0, -1}, 0},
  };
  TSearchOptions* O = GetSearchOptions();
  O->Origin = soEntireScope;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    O->TextToFind = C.Text;
    O->CaseSensitive = C.Case;
    O->WholeWordsOnly = C.Whole;
    O->RegularExpr = C.RegExpr;
    O->FirstSearch = C.First;
    O->Direction = C.Dir;
    TPoint Pos = C.Start;
    // Set to a length no match can have, so that a search which reports success without writing
    // the length is noticed.
    Integer Len = -1;
    const bool Found = SearchinStrings(&Lines, O, Pos, Delims, Len);
    EXPECT_EQ(Found, C.Found.Y >= 0);
    if (Found) {
      EXPECT_EQ(Pos, C.Found);
      EXPECT_EQ(Len, C.Len);
    }
    // The search clears the flag whether it finds something or not, so the next call continues
    // instead of starting over.
    EXPECT_FALSE(O->FirstSearch);
  }
  TStringList Empty;
  TPoint Pos{1, 0};
  Integer Len = 0;
  O->TextToFind = "x";
  // An empty list and a null list both count as not found; neither raises.
  EXPECT_FALSE(SearchinStrings(&Empty, O, Pos, Delims, Len));
  EXPECT_FALSE(SearchinStrings(nullptr, O, Pos, Delims, Len));
}

TEST_F(BlockTest, SelectionSearchFromACursorOutsideRaises) {
  Load("abc abc\nabc");
  TSearchOptions* O = GetSearchOptions();
  O->TextToFind = "abc";
  O->Scope = ssSelectedText;
  O->Origin = soFromCursor;
  Options({soPersistentBlocks});
  M->SetSelection(stStreamSel, 0, 0, 3, 0);
  M->JumpTo(1, 1);
  try {
    (void)M->Find();
    FAIL();
  } catch (Exception& E) {
    EXPECT_EQ(E.Message(), "Tried to search marked block from cursor but cursor is outside block");
  }
  // With this off, Find returns false where it raised before. The variable does not belong to the
  // memo, so it is set back to true at once for the code that follows.
  ModalSearchAndReplace = false;  // handed over instead of raised
  EXPECT_FALSE(M->Find());
  ModalSearchAndReplace = true;
  M->ClearSelection();
  O->Scope = ssSelectedText;
  // Searching in selected text with no selection at all raises as well.
  EXPECT_THROW((void)M->Find(), Exception);
}

TEST_F(BlockTest, ReplaceAllCountsAndLeavesNoUpdateOpen) {
  Load("a x a\na a\nend a");
  TSearchOptions* O = GetSearchOptions();
  O->TextToFind = "a";
  O->ReplaceWith = "bb";
  O->ReplaceAll = true;
  (void)M->Replace();
  // Two matches on each of the first two lines and one on the last. The update count of zero shows
  // that the updates opened for the run were closed again, no closing message is shown, and one
  // undo takes back all five.
  EXPECT_EQ(M->ReplaceCount, 5);
  EXPECT_EQ(Text(), "bb x bb\nbb bb\nend bb");
  EXPECT_EQ(M->UpdateCount(), 0);
  EXPECT_TRUE(Scripted.Shown().empty());
  M->Undo();
  EXPECT_EQ(Text(), "a x a\na a\nend a");
}

// Columns are the stored indexes while a line holds no tab; a line that gains a tab from the replacement, or
// had one before, is measured by display columns again at the next match.
TEST_F(BlockTest, ReplaceAllAcrossTabsGainedOrHeld) {
  TSearchOptions* O = GetSearchOptions();
  O->ReplaceAll = true;
  O->CaseSensitive = true;
  struct TCase {
    const char* Name;
    const char* Text;
    const char* Find;
    const char* With;
    const char* Expected;
  };
  for (const TCase& C : {TCase{"no tab", "ab ab ab", "ab", "xyz", "xyz xyz xyz"},
                         TCase{"tab gained", "ab ab ab", "ab", "\tq", "\tq \tq \tq"},
                         TCase{"tab held", "\tab\tab ab", "ab", "c", "        c        c c"}}) {
    Load(C.Text);
    // Undo is compared with the text as read back after Load and not with the table's string, so
    // the check holds however the tabs were stored.
    const std::string Before = Text();
    O->TextToFind = C.Find;
    O->ReplaceWith = C.With;
    (void)M->Replace();
    EXPECT_EQ(Text(), C.Expected) << C.Name;
    M->Undo();
    EXPECT_EQ(Text(), Before) << C.Name;
  }
}

TEST_F(BlockTest, PromptedReplaceAnswersYesNoCancelAndAll) {
  TSearchOptions* O = GetSearchOptions();
  O->TextToFind = "a";
  O->ReplaceWith = "B";
  O->PromptOnReplace = true;
  Load("a a a a");
  Scripted.QueueAnswer(mrNo);
  EXPECT_TRUE(M->Replace());
  EXPECT_EQ(Text(), "a a a a");
  EXPECT_EQ(Scripted.Shown().back().Text, "Replace this occurence of 'a'?");
  Scripted.QueueAnswer(mrCancel);
  // Cancel makes the call return false, yet the search has passed the second "a": the next
  // FindNext asks about the third one and replaces it, giving "a a B a".
  EXPECT_FALSE(M->FindNext());
  Scripted.QueueAnswer(mrYes);
  EXPECT_TRUE(M->FindNext());
  EXPECT_EQ(Text(), "a a B a");
  Load("a a a a");
  O->ReplaceAll = true;
  O->PromptOnReplace = true;
  // The answers are used in this order: the first "a" stays, the second is replaced, and All
  // replaces the third and then the fourth without asking.
  Scripted.QueueAnswer(mrNo);
  Scripted.QueueAnswer(mrYes);
  Scripted.QueueAnswer(mrAll);
  (void)M->Replace();
  EXPECT_EQ(Text(), "a B B B");
  EXPECT_EQ(M->UpdateCount(), 0);
}

// A view or form that answers for the source gets its notices and questions; no message box opens.
TEST_F(BlockTest, PromptsOfTheSourceAnswerInsteadOfMessageBoxes) {
  std::vector<std::string> Told;
  std::vector<std::string> Asked;
  std::vector<TMemoAnswer> Answers{TMemoAnswer::No, TMemoAnswer::All};
  // Both callbacks refer to locals of this test, while the memo belongs to the fixture, so they
  // may only be called until the test body ends.
  M->Prompts.Inform = [&](TCustomMemoSource* Source, const std::string& Text) {
    EXPECT_EQ(Source, M.get());
    Told.push_back(Text);
  };
  M->Prompts.Ask = [&](TCustomMemoSource*, const std::string& Question, bool WithAll) {
    EXPECT_TRUE(WithAll);
    Asked.push_back(Question);
    // Taking the front needs an answer in the list. Two are enough for three matches, because All
    // on the second question ends the asking.
    const TMemoAnswer A = Answers.front();
    Answers.erase(Answers.begin());
    return A;
  };
  TSearchOptions* O = GetSearchOptions();
  O->TextToFind = "a";
  O->ReplaceWith = "B";
  O->PromptOnReplace = true;
  O->ReplaceAll = true;
  Load("a a a");
  (void)M->Replace();
  EXPECT_EQ(Text(), "a B B");
  EXPECT_EQ(Asked, (std::vector<std::string>{"Replace this occurence of 'a'?", "Replace this occurence of 'a'?"}));
  O->TextToFind = "zz";
  EXPECT_FALSE(M->Find());
  EXPECT_EQ(Told, std::vector<std::string>{"Search string 'zz' not found"});
  EXPECT_TRUE(Scripted.Shown().empty());
}

// A match of no length gives the search nothing to step over, so Replace All has to move on by
// itself. For "x*" on "ab" it inserts before "a" and before "b", giving "-a-b"; both directions
// have to find the same places and count.
TEST_F(BlockTest, ReplaceAllOfAnEmptyMatchInsertsOnceAtEveryPlace) {
  TSearchOptions* O = GetSearchOptions();
  O->RegularExpr = true;
  O->ReplaceAll = true;
  O->Origin = soEntireScope;
  struct TCase {
    const char* Name;
    const char* Pattern;
    const char* With;
    TSearchDirection Direction;
    const char* Expected;
    Integer Count;
  };
  // The matcher finds no empty match behind a line's last character except "$".
  for (const TCase& C : {TCase{"line starts", "^", "> ", sdForward, "> ab\n> cd", 2},
                         TCase{"line starts back", "^", "> ", sdBackward, "> ab\n> cd", 2},
                         TCase{"line ends", "$", ";", sdForward, "ab;\ncd;", 2},
                         TCase{"line ends back", "$", ";", sdBackward, "ab;\ncd;", 2},
                         TCase{"between characters", "x*", "-", sdForward, "-a-b\n-c-d", 4},
                         TCase{"between characters back", "x*", "-", sdBackward, "-a-b\n-c-d", 4}}) {
    Load("ab\ncd");
    O->TextToFind = C.Pattern;
    O->ReplaceWith = C.With;
    O->Direction = C.Direction;
    (void)M->Replace();
    EXPECT_EQ(Text(), C.Expected) << C.Name;
    EXPECT_EQ(M->ReplaceCount, C.Count) << C.Name;
    EXPECT_EQ(M->UpdateCount(), 0) << C.Name;
  }
  // Inside a selection too.
  Options({soPersistentBlocks});
  for (TSearchDirection D : {sdForward, sdBackward}) {
    Load("ab\ncd\nef");
    // The selection ends at the end of "cd", so the third line must stay free of insertions.
    M->SetSelection(stStreamSel, 0, 0, 2, 1);
    O->Scope = ssSelectedText;
    O->TextToFind = "x*";
    O->ReplaceWith = "-";
    O->Direction = D;
    (void)M->Replace();
    EXPECT_EQ(Text(), "-a-b\n-c-d\nef") << D;
    EXPECT_EQ(M->UpdateCount(), 0);
  }
}

TEST_F(BlockTest, ReplaceAllOfAnEmptyMatchAdvances) {
  TSearchOptions* O = GetSearchOptions();
  O->RegularExpr = true;
  O->ReplaceWith = "";
  O->ReplaceAll = true;
  // With an empty pattern match and an empty replacement the text does not change at all, so a
  // loop that relied on the text to advance would not end. Returning from Replace is itself part
  // of the test.
  for (const char* Pattern : {"^", "$"}) {
    for (TSearchDirection D : {sdForward, sdBackward}) {
      Load("ab\ncd");
      O->TextToFind = Pattern;
      O->Direction = D;
      O->Origin = soEntireScope;
      (void)M->Replace();
      EXPECT_EQ(Text(), "ab\ncd");
      EXPECT_EQ(M->UpdateCount(), 0);
    }
  }
}

// The matcher reports the match of "^", "$" or "^$" on an empty line at column 0, which the search took for "not
// found"; backwards, an empty line was never tried at all.
TEST_F(BlockTest, RegularExpressionSearchFindsEmptyLines) {
  TSearchOptions* O = GetSearchOptions();
  O->RegularExpr = true;
  O->Origin = soFromCursor;
  struct TFind {
    const char* Pattern;
    TSearchDirection Direction;
    TPoint From;
  };
  for (const TFind& C : {TFind{"^", sdForward, {1, 0}}, TFind{"^$", sdForward, {0, 0}},
                         TFind{"^", sdBackward, {0, 2}}, TFind{"$", sdBackward, {0, 2}},
                         TFind{"^$", sdBackward, {1, 2}}}) {
    Load("a\n\nb");
    O->TextToFind = C.Pattern;
    O->Direction = C.Direction;
    M->JumpTo(C.From.X, C.From.Y);
    EXPECT_TRUE(M->Find()) << C.Pattern << " " << C.Direction;
    EXPECT_EQ(Caret(), (TPoint{0, 1})) << C.Pattern << " " << C.Direction;
  }
  // The one empty line is found once: the next search reports that nothing more is there.
  for (TSearchDirection D : {sdForward, sdBackward}) {
    Load("a\n\nb");
    O->TextToFind = "^$";
    O->Direction = D;
    O->Origin = soEntireScope;
    // The messages of both passes collect in one list, so the count is taken before the search and
    // compared with one more.
    const std::size_t Before = Scripted.Shown().size();
    EXPECT_TRUE(M->Find()) << D;
    EXPECT_EQ(Caret(), (TPoint{0, 1})) << D;
    // The caret stands on the empty match already found; finding it again at the same place would
    // make the search go round forever.
    EXPECT_FALSE(M->FindNext()) << D;
    EXPECT_EQ(Caret(), (TPoint{0, 1})) << D;
    ASSERT_EQ(Scripted.Shown().size(), Before + 1) << D;
    EXPECT_EQ(Scripted.Shown().back().Text, "Search string '^$' not found");
  }
}

TEST_F(BlockTest, ReplaceAllReachesEmptyLines) {
  TSearchOptions* O = GetSearchOptions();
  O->RegularExpr = true;
  O->ReplaceAll = true;
  O->Origin = soEntireScope;
  struct TCase {
    const char* Pattern;
    const char* With;
    const char* Expected;
    // Replacements made, whether or not they alter the text: "^$" replaced by nothing leaves the
    // line empty and still counts as one.
    Integer Count;
  };
  // The stored lines lose their trailing blanks.
  for (const TCase& C : {TCase{"^", "> ", "> one\n>\n> three", 3}, TCase{"^$", "E", "one\nE\nthree", 1},
                         TCase{"$", ";", "one;\n;\nthree;", 3}, TCase{"^$", "", "one\n\nthree", 1}}) {
    for (TSearchDirection D : {sdForward, sdBackward}) {
      Load("one\n\nthree");
      O->TextToFind = C.Pattern;
      O->ReplaceWith = C.With;
      O->Direction = D;
      (void)M->Replace();
      EXPECT_EQ(Text(), C.Expected) << C.Pattern << " " << D;
      EXPECT_EQ(M->ReplaceCount, C.Count) << C.Pattern << " " << D;
      EXPECT_EQ(M->UpdateCount(), 0) << C.Pattern << " " << D;
    }
  }
}

TEST_F(BlockTest, BracketsSkipStringsWithATokenizer) {
  Dcparser::TCPPParser Parser(nullptr);
  M->SetSyntaxParser(&Parser);
  Load("f(a,\n  \")\",\n  b)");
  M->JumpTo(1, 0);
  M->FindNextBracket();
  EXPECT_EQ(Caret(), (TPoint{3, 2}));
  M->FindNextBracket();
  EXPECT_EQ(Caret(), (TPoint{1, 0}));
  Load("g(x");
  M->JumpTo(1, 0);
  M->FindNextBracket();
  // An opening bracket without a partner leaves the caret where it is.
  EXPECT_EQ(Caret(), (TPoint{1, 0}));
  // The parser is a local and is destroyed before the fixture's memo, so the memo has to let go of
  // it first.
  M->SetSyntaxParser(nullptr);
}

TEST_F(BlockTest, ReplacingAcrossTabsReplacesExactlyTheMatchedColumns) {
  // The search reads the lines as shown, so a match may begin or end inside a tab's expansion; the text around
  // the match keeps its columns and nothing beyond the match is lost.
  M->KeepTrailingBlanks = true;
  TSearchOptions* O = GetSearchOptions();
  O->ReplaceAll = true;
  struct TCase {
    const char* Find;
    const char* With;
    bool RegularExpr;
    TSearchDirection Direction;
    const char* Expected;  // both lines as shown
    Integer Count;
  };
  // The tab shows as eight blanks in the first line and seven in the second. Two blanks replaced
  // by "_" give four there and three here, seven in all, with one blank left over: behind the
  // marks when searching forward, before them when searching backward. Replacing "a " takes one
  // blank of the tab, so seven remain in the first line.
  for (const TCase& C :
       {TCase{"a ", "X", false, sdForward, "X       b|qX      b c", 2},
        TCase{"a ", "X", false, sdBackward, "X       b|qX      b c", 2},
        TCase{"  ", "_", false, sdForward, "a____b|qa___ b c", 7},
        TCase{"  ", "_", false, sdBackward, "a____b|qa ___b c", 7}, TCase{"a.*b", "Y", true, sdForward, "Y|qY c", 2},
        TCase{" b", "Z", false, sdBackward, "a       Z|qa      Z c", 2}}) {
    Options({soUseTabCharacter});
    Load("a\tb\nqa\tb c");
    O->TextToFind = C.Find;
    O->ReplaceWith = C.With;
    O->RegularExpr = C.RegularExpr;
    O->Direction = C.Direction;
    (void)M->Replace();
    EXPECT_EQ(M->GetDisplay(0) + "|" + M->GetDisplay(1), C.Expected) << C.Find << " " << C.Direction;
    EXPECT_EQ(M->ReplaceCount, C.Count) << C.Find << " " << C.Direction;
    while (M->UndoAvailable()) {
      M->Undo();
    }
    EXPECT_EQ(Text(), "a\tb\nqa\tb c") << C.Find << " " << C.Direction;
  }
}

// Replace All rebuilds a line once for all its matches: marks, the selection of the found text and the caret end
// where replacing one match after another leaves them; one undo restores the text and the caret, and redo
// replaces again.
TEST_F(BlockTest, ReplaceAllOnOneLineMovesMarksAsEachReplacementWould) {
  struct TCase {
    const char* Name;
    const char* Text;
    const char* Find;
    const char* With;
    bool CaseSensitive;
    bool WholeWords;
    bool SelectFound;
    std::vector<TPoint> Marks;  // bookmarks 1, 2, ... at these columns and lines
    // In the first row, a mark at the start of a match or inside it ends behind the replacement:
    // columns 0 and 1 both become 3. A mark between matches moves with the text: column 3 becomes
    // 4, since "xyz" is one longer than "Ab".
    const char* Replaced;       // the dump after Replace All
  };
  for (const TCase& C : {
           TCase{"longer, case ignored",
                 "Ab x ab AB\nab",
                 "ab",
                 "xyz",
                 false,
                 false,
                 false,
                 {{0, 0}, {1, 0}, {3, 0}, {6, 0}, {10, 0}, {1, 1}},
                 "0:xyz x xyz xyz|\n1:xyz|\ncaret 3,1 bm1@3,0 bm2@3,0 bm3@4,0 bm4@9,0 bm5@13,0 bm6@3,1"},
           TCase{"shorter, selected",
                 "abcabc abc\nzz abc",
                 "abc",
                 "q",
                 true,
                 false,
                 true,
                 {{4, 0}, {7, 0}, {5, 1}},
                 "0:qq q|\n1:zz q|\ncaret 4,1 bm1@2,0 bm2@4,0 bm3@4,1"},
           TCase{"adjacent, removed", "aaaa", "a", "", true, false, false, {{2, 0}}, "caret 0,0 bm1@0,0"},
           TCase{"whole words",
                 "ab abc ab ab",
                 "ab",
                 "X",
                 true,
                 true,
                 false,
                 {{11, 0}},
                 "0:X abc X X|\ncaret 9,0 bm1@9,0"},
           TCase{"blanks at the end",
                 "ax x  ",
                 "x",
                 "  ",
                 true,
                 false,
                 false,
                 {{2, 0}, {4, 0}, {6, 0}},
                 "0:a       |\ncaret 6,0 bm1@3,0 bm2@4,0 bm3@6,0"},
       }) {
    // Sets the search options back before the row applies its own, since a row may have changed
    // case or whole word matching.
    SetUp();
    TSearchOptions* O = GetSearchOptions();
    O->CaseSensitive = C.CaseSensitive;
    O->WholeWordsOnly = C.WholeWords;
    O->ReplaceAll = true;
    M->KeepTrailingBlanks = true;
    if (C.SelectFound) {
      Options({soSelectFoundText});
    }
    Load(C.Text);
    Integer N = 0;
    for (const TPoint& P : C.Marks) {
      M->JumpTo(P.X, P.Y);
      M->SetBookmark(++N);
    }
    // Setting the bookmarks moved the caret. It goes back to the start so that the caret position
    // restored by undo can be checked against 0,0.
    M->JumpTo(0, 0);
    O->TextToFind = C.Find;
    O->ReplaceWith = C.With;
    (void)M->Replace();
    EXPECT_EQ(M->DebugDump(), C.Replaced) << C.Name;
    const std::string Replaced = Text();
    M->Undo();
    EXPECT_EQ(Text(), C.Text) << C.Name;
    EXPECT_EQ(Caret(), (TPoint{0, 0})) << C.Name;
    // One undo has to bring the memo back to its unmodified state, which also shows that jumping
    // and setting bookmarks do not count as changes.
    EXPECT_FALSE(M->Modified()) << C.Name;
    M->Redo();
    EXPECT_EQ(Text(), Replaced) << C.Name;
  }
}

TEST_F(BlockTest, ReplaceAllOnALongLineEqualsAPlainReplacementAndUndoesInOneStep) {
  std::string Line;
  std::string Expected;
  for (int I = 0; I < 3000; ++I) {
    // The spelling changes from word to word, so only a search that ignores case finds all 3000.
    // In "keys" just the first three letters match, and the "s" stays to give "values".
    const std::string Word = I % 3 == 0 ? "Key" : I % 3 == 1 ? "kEY" : "keys";
    Line += Word + "=" + std::to_string(I) + ";";
    Expected += std::string(Word == "keys" ? "values" : "value") + "=" + std::to_string(I) + ";";
  }
  Load("head\n" + Line + "\ntail");
  TSearchOptions* O = GetSearchOptions();
  O->TextToFind = "key";
  O->ReplaceWith = "value";
  O->ReplaceAll = true;
  (void)M->Replace();
  EXPECT_EQ(M->ReplaceCount, 3000);
  EXPECT_EQ(Text(), "head\n" + Expected + "\ntail");
  // The caret ends behind the last replacement, five columns after the start of the last "value"
  // and so before the "s" that follows it.
  EXPECT_EQ(Caret(), (TPoint{static_cast<Integer>(Expected.rfind("value")) + 5, 1}));
  M->Undo();
  EXPECT_EQ(Text(), "head\n" + Line + "\ntail");
  EXPECT_EQ(Caret(), (TPoint{0, 0}));
}

TEST_F(BlockTest, ReplacingAMatchThatEndsWhereATabEndsLeavesNoExtraBlank) {
  // "a\tb" shows its tab as the eight blanks before the "b", "\tb" as nine.
  M->KeepTrailingBlanks = true;
  TSearchOptions* O = GetSearchOptions();
  O->ReplaceAll = true;
  struct TCase {
    const char* Text;
    const char* Find;
    const char* With;
    const char* Expected;  // as shown
  };
  for (const TSearchDirection D : {sdForward, sdBackward}) {
    // In "a\tb" the tab ends at column 9, exactly where these matches end, so no blanks are owed
    // to the rest of the tab: "a" with its eight blanks becomes "X" directly before "b". The third
    // row removes the tab's columns altogether.
    for (const TCase& C : {TCase{"a\tb", "a        ", "X", "Xb"}, TCase{"a\tb", "        ", "X", "aXb"},
                           TCase{"a\tb", "        ", "", "ab"}, TCase{"a\tb", "        b", "X", "aX"},
                           TCase{"\tb", "         ", "Z", "Zb"}}) {
      Options({soUseTabCharacter});
      Load(C.Text);
      // Confirms the widths the search texts are built on; with other tab stops the eight or nine
      // blanks would match something else.
      ASSERT_EQ(M->GetDisplay(0), C.Text[0] == 'a' ? "a        b" : "         b");
      O->TextToFind = C.Find;
      O->ReplaceWith = C.With;
      O->Direction = D;
      (void)M->Replace();
      EXPECT_EQ(M->GetDisplay(0), C.Expected) << C.Text << " " << C.Find << " " << D;
      EXPECT_EQ(M->ReplaceCount, 1);
      M->Undo();
      EXPECT_EQ(Text(), C.Text);
    }
  }
}
