// Word wrap: the break rule, the row-end flag at row boundaries, lazy wrapping far below the view, and typing,
// moving and painting in wrapped text.
#include "tests/editor/EditorInputSupport.h"

#include "editor/Easytab.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Caret.h"

#include <algorithm>
#include <functional>

namespace {

class WordWrap : public EditorInputTest {
protected:
  // Rows of 10 characters: wrapping at the margin, set to column 10.
  void WrapAtTen() {
    Edit->Margin()->SetPosition(10);
    TEasyEditorOptions O = Edit->Options();
    O.Include(eoBreakWordsAtMargin);
    Edit->SetOptions(O);
    Edit->SetWordWrap(true);
    Harness::RunUntilIdle();
  }
  std::string Rows() {
    std::string S;
    TEasyWrapList* L = Edit->WrapList();
    for (int I = 0; I < L->Count(); ++I) {
      const TEasyWrapRow R = L->Row(I);
      S += std::to_string(R.Line) + ":" + std::to_string(R.StartChar) + "-" +
           (R.EndChar == EasyMaxInt ? std::string("end") : std::to_string(R.EndChar)) + " ";
    }
    return S;
  }
};

TEST_F(WordWrap, TheBreakRule) {
  SetText(std::string("abcdefghijklmnopqrstuvwxyz") + "\n" + "hello big world of text\n\nx\x01yyyyyyyyzzz");
  WrapAtTen();
  EXPECT_EQ(Rows(),
            "0:0-10 0:10-20 0:20-end "  // no delimiter: hard breaks after the tenth character
            "1:0-10 1:10-19 1:19-end "  // "hello big " and "world of " keep their blanks at the row's end
            "2:0-end "                  // an empty line is one row
            "3:0-1 3:1-11 3:11-end ");  // the object character begins the next row
}

TEST_F(WordWrap, APositionOnARowBoundaryMapsByItsRowEndFlag) {
  SetText("hello big world of text");
  WrapAtTen();
  TEasyWrapList* L = Edit->WrapList();
  EXPECT_TRUE(SamePoint(L->PointToWrapPoint(TPoint{10, 0}, true), 10, 0)) << "the end of the upper row";
  EXPECT_TRUE(SamePoint(L->PointToWrapPoint(TPoint{10, 0}, false), 0, 1)) << "the start of the lower row";
  EXPECT_EQ(L->PointToWrapPoint(TPoint{EasyMaxInt, 0}, false).Y, 2) << "MaxInt: the line's last row";
  EXPECT_TRUE(SamePoint(L->WrapPointToPoint(TPoint{3, 1}), 13, 0));
  EXPECT_TRUE(SamePoint(L->WrapPointToPoint(TPoint{1, 9}), 20, 0)) << "below the last row: the last row";
  EXPECT_TRUE(SamePoint(L->WrapPointToPointEx(TPoint{1, 9}), 20, 7)) << "Ex: lines below the text";
  // The caret at a boundary shows on the row its flag names; End puts it at the end of its row.
  Caret(2, 0);
  Key(VK_END);
  EXPECT_TRUE(SamePoint(Pos(), 10, 0));
  EXPECT_TRUE(Edit->CaretAtRowEnd);
  EXPECT_EQ(Edit->TextToPixelPoint(Pos(), Edit->CaretAtRowEnd).Y, Edit->TextToPixelPoint(TPoint{0, 0}, false).Y);
  Key(VK_DOWN);
  EXPECT_EQ(Edit->WrapList()->PointToWrapPoint(Pos(), Edit->CaretAtRowEnd).Y, 1) << "Down moves one row";
  Key(VK_HOME);
  EXPECT_TRUE(SamePoint(Pos(), 10, 0)) << "Home goes to the row's start";
}

TEST_F(WordWrap, RightBeyondALinesEndGoesAsFarAsTheWrapWidthThenToTheNextLine) {
  SetText("abc\nhello big world\nxyz");
  WrapAtTen();
  ASSERT_TRUE(Edit->GetEditSource()->Options().Contains(srBeyondEol));
  Caret(3, 0);
  Key(VK_RIGHT);
  EXPECT_TRUE(SamePoint(Pos(), 4, 0)) << "room beyond the line's end up to the wrap width";
  Caret(10, 0);
  Key(VK_RIGHT);
  EXPECT_TRUE(SamePoint(Pos(), 0, 1)) << "past the wrap width the move goes on to the next line";
  Caret(10, 2);
  Key(VK_RIGHT);
  EXPECT_TRUE(SamePoint(Pos(), 10, 2)) << "on the last line it stops";
  // Inside a row that is not its line's last, a move stands.
  Caret(9, 1);
  Key(VK_RIGHT);
  EXPECT_TRUE(SamePoint(Pos(), 10, 1));
}

TEST_F(WordWrap, AFullRewrapStopsBelowTheViewAndLaterRowsWrapOnDemandWithoutGaps) {
  std::string Text;
  for (int I = 0; I < 5000; ++I) {
    Text += "word word word word word " + std::to_string(I) + "\n";
  }
  SetText(Text);
  WrapAtTen();
  TEasyWrapList* L = Edit->WrapList();
  EXPECT_GT(L->Count(), cDefaultWrapDelta);
  EXPECT_LT(L->Count(), cDefaultWrapDelta + 20) << "the pass stops 256 rows below the view";
  Caret(0, 4000);
  EXPECT_GT(L->Count(), 4000 * 3) << "the rows on the way were wrapped";
  int Line = 0;
  for (int I = 0; I < L->Count(); ++I) {
    ASSERT_TRUE(L->Row(I).Line == Line || L->Row(I).Line == Line + 1) << "row " << I;
    Line = L->Row(I).Line;
  }
  EXPECT_EQ(L->Row(0).Line, 0);
  EXPECT_TRUE(Edit->IsCurrentLineVisble());
}

TEST_F(WordWrap, TypingReflowsAndTheRowsArePainted) {
  SetText("hello big world");
  WrapAtTen();
  EXPECT_EQ(Rows(), "0:0-10 0:10-end ");
  Caret(0, 0);
  Type("oh ");
  EXPECT_EQ(Rows(), "0:0-9 0:9-end ");
  Key(VK_BACK);
  Key(VK_BACK);
  Key(VK_BACK);
  EXPECT_EQ(Rows(), "0:0-10 0:10-end ");
  Caret(4, 0);
  Key(VK_RETURN);
  EXPECT_EQ(Rows(), "0:0-end 1:0-6 1:6-end ");
  const Harness::TSavedImage Image = Snapshot(Edit, "wrapped_rows.png");
  const TPoint Origin = ClientOrigin(Edit);
  // "world" was moved to the third row: its first cell holds ink.
  const TPoint Cell = Edit->TextToPixelPoint(TPoint{6, 1}, false);
  const int W = Edit->Painter()->GetDefaultCharWidth();
  const int H = Edit->Painter()->GetDefaultLineHeight();
  EXPECT_EQ(Cell.Y, Edit->TextToPixelPoint(TPoint{0, 0}, false).Y + 2 * H);
  EXPECT_TRUE(CellHasNear(Image, Origin, Rect(Cell.X, Cell.Y, Cell.X + W, Cell.Y + H), Argb(clBlack), 90));
  Edit->SetWordWrap(false);
  EXPECT_EQ(Edit->WrapList()->Count(), 0);
}

TEST_F(WordWrap, EachRowOfAWrappedLinePaintsItsOwnPartOfTheSelection) {
  SetText("hello big world of text");
  WrapAtTen();
  Edit->SetSelection(Rect(3, 0, 13, 0), slStream);
  int S = 0;
  int E = 0;
  ASSERT_TRUE(Edit->GetSelBounds(0, 0, true, S, E));
  EXPECT_EQ(S, Edit->TextToPixelPoint(TPoint{3, 0}, false).X);
  EXPECT_EQ(E, Edit->ClientWidth()) << "the first row is selected to its end";
  ASSERT_TRUE(Edit->GetSelBounds(0, 10, true, S, E));
  EXPECT_EQ(S, Edit->GetLeftIndent());
  EXPECT_EQ(E, Edit->TextToPixelPoint(TPoint{13, 0}, false).X);
  EXPECT_FALSE(Edit->GetSelBounds(0, 19, true, S, E)) << "the last row holds none of it";
  // A corner on a row boundary belongs to the row its row-end flag names.
  Edit->SetSelection(Rect(10, 0, 13, 0), slStream);
  ASSERT_FALSE(Edit->SelStartAtRowEnd);
  EXPECT_FALSE(Edit->GetSelBounds(0, 0, true, S, E)) << "a start at the head of the second row selects no first row";
  ASSERT_TRUE(Edit->GetSelBounds(0, 10, true, S, E));
  EXPECT_EQ(S, Edit->GetLeftIndent());
  Edit->SelStartAtRowEnd = true;
  ASSERT_TRUE(Edit->GetSelBounds(0, 0, true, S, E)) << "a start at the end of the first row";
  EXPECT_EQ(S, Edit->TextToPixelPoint(TPoint{10, 0}, true).X);
  Edit->SetSelection(Rect(3, 0, 10, 0), slStream);
  Edit->SelEndAtRowEnd = true;
  EXPECT_FALSE(Edit->GetSelBounds(0, 10, true, S, E)) << "an end at the end of the first row selects no second row";
}

TEST_F(WordWrap, ASelectionTurnedBackOverItsStartKeepsTheStartsRowEnd) {
  SetText("hello big world of text");
  WrapAtTen();
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  auto Right = [&] { Source->JumpTo(13, 0); };
  auto Back = [&] { Source->JumpTo(5, 0); };
  // Started at the end of the first row, then extended back past that start.
  Edit->SelectBlock(slNone, slStream, TPoint{10, 0}, 0, Right, true);
  ASSERT_TRUE(Edit->SelStartAtRowEnd);
  Edit->SelectBlock(Edit->SelType, slStream, TPoint{13, 0}, 0, Back, false);
  ASSERT_EQ(Edit->SelType, slStream);
  EXPECT_TRUE(Edit->SelRect.Left == 5 && Edit->SelRect.Right == 10);
  EXPECT_TRUE(Edit->SelEndAtRowEnd) << "the end is still shown at the end of the first row";
  EXPECT_FALSE(Edit->SelStartAtRowEnd);
}

TEST_F(WordWrap, ASelectionOverRowsOfOneLineRepaintsEachOfItsRows) {
  SetText("hello big world of text");
  WrapAtTen();
  Edit->SetSelection(Rect(3, 0, 13, 0), slStream);
  const int H = Edit->Painter()->GetDefaultLineHeight();
  const TPoint Start = Edit->TextToPixelPoint(TPoint{3, 0}, false);
  const TPoint End = Edit->TextToPixelPoint(TPoint{13, 0}, false);
  ASSERT_EQ(End.Y, Start.Y + H) << "the range runs over two rows";
  HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(Edit->Handle(), Rgn, FALSE);
  EXPECT_TRUE(PtInRegion(Rgn, Edit->ClientWidth() - 2, Start.Y + H / 2)) << "the first row to its end";
  EXPECT_TRUE(PtInRegion(Rgn, Edit->GetLeftIndent() + 1, End.Y + H / 2)) << "the second row from its start";
  DeleteObject(Rgn);
}

}  // namespace

// A long line edited in many places: its rows after each edit are those of the same text wrapped anew.
TEST_F(WordWrap, AnEditedLongLineWrapsAsTheSameTextWrappedAnew) {
  const std::vector<std::pair<const char*, std::function<void(int)>>> Edits = {
      {"a letter at the start", [this](int) { Caret(0, 0), Type("x"); }},
      {"a blank inside a word", [this](int Mid) { Caret(Mid + 2, 0), Type(" "); }},
      {"a long word", [this](int Mid) { Caret(Mid, 0), Type("abcdefghijklmnopqrstuv"); }},
      {"a backspace", [this](int Mid) { Caret(Mid + 1, 0), Key(VK_BACK); }},
      {"a run deleted",
       [this](int Mid) {
         Caret(Mid, 0);
         for (int I = 0; I < 30; ++I) {
           Key(VK_DELETE);
         }
       }},
      {"a letter near the end", [this](int Mid) { Caret(2 * Mid - 5, 0), Type("y"); }},
      {"undo", [this](int) { Key('Z', Ctrl()); }},
      {"a letter overwritten",
       [this](int Mid) {
         Key(VK_INSERT);
         Caret(Mid + 3, 0), Type(" ");
         Key(VK_INSERT);
       }},
  };
  for (const bool Utf8 : {false, true}) {
    std::string Text;
    for (int I = 0; Text.size() < 40000; ++I) {
      Text += std::string(static_cast<std::size_t>(1 + I * 7 % 13), Utf8 && I % 5 == 0 ? 'a' : 'b');
      Text += Utf8 && I % 3 == 0 ? "\xC3\xA9 " : " ";
    }
    Edit->SetUtf8(Utf8);
    SetText(Text);
    WrapAtTen();
    const int Mid = static_cast<int>(Text.size() / 2);
    for (const auto& [Name, Do] : Edits) {
      Do(Mid);
      Harness::RunUntilIdle();
      const std::string Rewrapped = Rows();
      Edit->SetWordWrap(false);
      Edit->SetWordWrap(true);
      Harness::RunUntilIdle();
      const std::string Anew = Rows();
      const std::size_t At = static_cast<std::size_t>(
          std::mismatch(Rewrapped.begin(), Rewrapped.end(), Anew.begin(), Anew.end()).first - Rewrapped.begin());
      EXPECT_EQ(Rewrapped.substr(At, 40), Anew.substr(At, 40))
          << Name << (Utf8 ? " (UTF-8)" : "") << ": the rows differ from byte " << At;
    }
  }
}

// Splices into a list's rows, each moving the rows after it, read back after every step as a list that moves them
// at once would hold them: splices ending where the last one did (whose moves wait until read), others, rows of
// other lines, and replacements of whole lines between.
TEST(WrapList, SplicedRowsReadAsRowsMovedAtOnce) {
  TEasyWrapList List;
  std::vector<TEasyWrapRow> Plain;
  auto Move = [](std::vector<TEasyWrapRow>& V, int From, int End, int Delta) {
    for (int I = From; I < End; ++I) {
      V[static_cast<std::size_t>(I)].StartChar += Delta;
      if (V[static_cast<std::size_t>(I)].EndChar != EasyMaxInt) {
        V[static_cast<std::size_t>(I)].EndChar += Delta;
      }
    }
  };
  auto Lines = [](int Line, int N) {
    std::vector<TEasyWrapRow> Rows;
    for (int I = 0; I < N; ++I) {
      Rows.push_back(TEasyWrapRow{Line, I + 1 == N ? EasyMaxInt : (I + 1) * 10, I * 10});
    }
    return Rows;
  };
  Plain = Lines(0, 60);
  const std::vector<TEasyWrapRow> Second = Lines(1, 5);
  Plain.insert(Plain.end(), Second.begin(), Second.end());
  List.ReplaceLines(0, EasyMaxInt, Plain);
  unsigned Seed = 12345;
  auto Next = [&Seed](int N) {
    Seed = Seed * 1103515245u + 12345u;
    return static_cast<int>((Seed >> 8) % static_cast<unsigned>(N));
  };
  for (int Step = 0; Step < 400; ++Step) {
    const int LineEnd = List.FirstRowOf(1);
    if (Step % 97 == 96) {
      // A whole line wrapped anew.
      const std::vector<TEasyWrapRow> Rows = Lines(1, 3 + Next(4));
      List.ReplaceLines(1, 1, Rows);
      Plain.erase(Plain.begin() + LineEnd, Plain.end());
      Plain.insert(Plain.end(), Rows.begin(), Rows.end());
    } else {
      const int End = Next(5) == 0 ? Next(LineEnd + 1) : LineEnd;
      const int From = Next(End + 1);
      const int To = From + Next(std::min(End - From, 4) + 1);
      const int Delta = Next(7) - 3;
      std::vector<TEasyWrapRow> Rows;
      for (int I = 0, N = Next(4); I < N; ++I) {
        Rows.push_back(TEasyWrapRow{0, 1000 + Step, Step});
      }
      List.SpliceRows(From, To, End, Rows, Delta);
      Plain.erase(Plain.begin() + From, Plain.begin() + To);
      Plain.insert(Plain.begin() + From, Rows.begin(), Rows.end());
      const int Moved = static_cast<int>(Rows.size()) - (To - From);
      Move(Plain, From + static_cast<int>(Rows.size()), End + Moved, Delta);
    }
    ASSERT_EQ(List.Count(), static_cast<int>(Plain.size())) << "step " << Step;
    for (int I = 0; I < List.Count(); ++I) {
      const TEasyWrapRow R = List.Row(I);
      const TEasyWrapRow& P = Plain[static_cast<std::size_t>(I)];
      ASSERT_TRUE(R.Line == P.Line && R.StartChar == P.StartChar && R.EndChar == P.EndChar)
          << "step " << Step << ", row " << I << ": " << R.StartChar << "-" << R.EndChar << " instead of "
          << P.StartChar << "-" << P.EndChar;
    }
  }
}

// Keys typed one after another in a long line leave the rows after each key to be moved when read: after every
// step of a run of edits (each run starting from the same text, with no wrapping anew between its steps) the rows
// are those of the same text wrapped anew.
TEST_F(WordWrap, AnEditedLongLineKeepsItsRowsThroughARunOfEdits) {
  const std::vector<std::pair<const char*, std::function<void(int)>>> Edits = {
      {"a letter at the start", [this](int) { Caret(0, 0), Type("x"); }},
      {"another there", [this](int) { Caret(1, 0), Type("y"); }},
      {"a long word near the start", [this](int) { Caret(3, 0), Type("abcdefghijklmnopqrstuv "); }},
      {"a letter before the word", [this](int) { Caret(1, 0), Type("t"); }},
      {"a letter in the middle", [this](int Mid) { Caret(Mid, 0), Type("z"); }},
      {"a letter before it", [this](int Mid) { Caret(Mid / 2, 0), Type("w"); }},
      {"a backspace in the middle", [this](int Mid) { Caret(Mid + 1, 0), Key(VK_BACK); }},
      {"a run deleted at the start",
       [this](int) {
         Caret(2, 0);
         for (int I = 0; I < 30; ++I) {
           Key(VK_DELETE);
         }
       }},
      {"undo", [this](int) { Key('Z', Ctrl()); }},
      {"a letter at the start again", [this](int) { Caret(0, 0), Type("v"); }},
      {"a letter near the end", [this](int Mid) { Caret(2 * Mid - 5, 0), Type("u"); }},
      {"a blank at the start", [this](int) { Caret(4, 0), Type(" "); }},
  };
  for (const bool Utf8 : {false, true}) {
    std::string Text;
    for (int I = 0; Text.size() < 20000; ++I) {
      Text += std::string(static_cast<std::size_t>(1 + I * 7 % 13), Utf8 && I % 5 == 0 ? 'a' : 'b');
      Text += Utf8 && I % 3 == 0 ? "\xC3\xA9 " : " ";
    }
    Text += "\nsecond line of the text";
    Edit->SetUtf8(Utf8);
    const int Mid = static_cast<int>(Text.size() / 2);
    for (std::size_t Steps = 1; Steps <= Edits.size(); ++Steps) {
      SetText(Text);
      WrapAtTen();
      for (std::size_t K = 0; K < Steps; ++K) {
        Edits[K].second(Mid);
        Harness::RunUntilIdle();
      }
      // The long line's rows (the next line's are wrapped anew only as far as the view reaches).
      auto LongLineRows = [this] {
        const std::string S = Rows();
        const std::size_t Next = S.find(" 1:");
        return Next == std::string::npos ? S : S.substr(0, Next + 1);
      };
      const std::string Kept = LongLineRows();
      Edit->SetWordWrap(false);
      Edit->SetWordWrap(true);
      Harness::RunUntilIdle();
      const std::string Anew = LongLineRows();
      const std::size_t At = static_cast<std::size_t>(
          std::mismatch(Kept.begin(), Kept.end(), Anew.begin(), Anew.end()).first - Kept.begin());
      EXPECT_EQ(Kept.substr(At, 40), Anew.substr(At, 40))
          << "after " << Edits[Steps - 1].first << (Utf8 ? " (UTF-8)" : "") << ": the rows differ from byte " << At;
    }
  }
}

// A line of words, tabs (one, two, one after a letter), wide characters, an emoji and a combining mark (in code page
// 1252 accented letters), at least Size bytes long.
std::string TabbedLine(bool Utf8, std::size_t Size) {
  const std::vector<std::string> Pieces = {"<p>",
                                           "word ",
                                           "\t",
                                           "longerwordthanarow",
                                           "\t\t",
                                           Utf8 ? "\xE6\x9C\xAC\xE6\x9D\xA5 " : "caf\xE9 ",
                                           Utf8 ? "\xF0\x9F\x98\x80" : "\xE0\xE8",
                                           Utf8 ? "e\xCC\x81t\xC3\xA9 " : "na\xEFve ",
                                           "x\ty ",
                                           "a,b;c "};
  std::string Text;
  for (std::size_t I = 0; Text.size() < Size; ++I) {
    Text += Pieces[(I * 7 + I / 3) % Pieces.size()];
  }
  return Text;
}

// The rows of an editor's first line as "start-end " pairs of characters.
std::string RowsOf(TCustomEasyEdit* E) {
  std::string S;
  TEasyWrapList* L = E->WrapList();
  for (int I = 0; I < L->Count() && L->Row(I).Line == 0; ++I) {
    const TEasyWrapRow R = L->Row(I);
    S += std::to_string(R.StartChar) + "-" +
         (R.EndChar == EasyMaxInt ? std::string("end") : std::to_string(R.EndChar)) + " ";
  }
  return S;
}

class TabbedWrap : public WordWrap {
protected:
  void UseTabs(bool Utf8, const char* Stops, int Width) {
    Edit->SetUtf8(Utf8);
    TEasySourceOptions O = Edit->GetEditSource()->Options();
    O.Include(srUseTab);
    Edit->GetEditSource()->SetOptions(O);
    Edit->GetEditSource()->SetTabStops(Stops);
    Plain.SetUtf8(Utf8);
    Plain.SetTabStops(Stops);
    Edit->Margin()->SetPosition(Width);
    TEasyEditorOptions EO = Edit->Options();
    EO.Include(eoBreakWordsAtMargin);
    Edit->SetOptions(EO);
  }
  // The first line's rows, wrapped as they stand and once more anew.
  std::string FirstLineRows() {
    const std::string S = Rows();
    const std::size_t Next = S.find(" 1:");
    return Next == std::string::npos ? S : S.substr(0, Next + 1);
  }
  std::string RowsWrappedAnew() {
    Edit->SetWordWrap(false);
    Edit->SetWordWrap(true);
    Harness::RunUntilIdle();
    return FirstLineRows();
  }
  static void ExpectSameRows(const std::string& Got, const std::string& Want, const std::string& Trace) {
    const std::size_t At =
        static_cast<std::size_t>(std::mismatch(Got.begin(), Got.end(), Want.begin(), Want.end()).first - Got.begin());
    EXPECT_EQ(Got.substr(At > 20 ? At - 20 : 0, 60), Want.substr(At > 20 ? At - 20 : 0, 60))
        << Trace << ": the rows differ from byte " << At;
  }
  // Seeded runs of random edits (letters, blanks, tabs, wide characters, backspaces and deletes, at the line's
  // start, before a tab or anywhere) in a long wrapped line with tabs: after each, the rows kept through the run are
  // those of the same text wrapped anew in Fresh, and the view shows what a full repaint shows.
  void RandomEditsKeepRowsAndPixels(TEasyEdit* Fresh, bool Utf8, const char* Stops, unsigned Seed, int Steps) {
    Fresh->SetUtf8(Utf8);
    TEasySourceOptions O = Fresh->GetEditSource()->Options();
    O.Include(srUseTab);
    Fresh->GetEditSource()->SetOptions(O);
    Fresh->GetEditSource()->SetTabStops(Stops);
    Fresh->Margin()->SetPosition(Edit->Margin()->Position());
    Fresh->SetOptions(Edit->Options());
    Fresh->SetWordWrap(true);
    const std::vector<std::string> Typed = {"q", " ", "\t", Utf8 ? "\xE6\x9C\xAC" : "\xE9", "ab"};
    SetText(TabbedLine(Utf8, 20000) + "\nnext");
    Edit->SetWordWrap(true);
    Harness::RunUntilIdle();
    auto Next = [&Seed](int N) {
      Seed = Seed * 1103515245u + 12345u;
      return static_cast<int>((Seed >> 8) % static_cast<unsigned>(N));
    };
    for (int Step = 0; Step < Steps; ++Step) {
      const std::string Stored = Edit->GetLines()->GetStr(0);
      const int Size = static_cast<int>(Stored.size());
      // Where: the line's start, just before a tab, anywhere (at a character's start), or before a tab whose
      // blanks a row starts among.
      int Byte = 0;
      const int Where = Next(4);
      if (Where == 1) {
        const std::size_t Tab = Stored.find('\t', static_cast<std::size_t>(Next(Size)));
        Byte = Tab == std::string::npos ? 0 : static_cast<int>(Tab);
      } else if (Where == 2) {
        Byte = Next(Size);
      } else if (Where == 3) {
        TEasyWrapList* L = Edit->WrapList();
        for (int I = Next(L->Count()); I < L->Count() && L->Row(I).Line == 0; ++I) {
          int InTab = 0;
          int TabWidth = 0;
          const int Char = Plain.PosToRealPos(Stored, L->Row(I).StartChar, InTab, TabWidth);
          if (InTab > 0) {
            Byte = Char;
            break;
          }
        }
      }
      while (Byte > 0 && (static_cast<unsigned char>(Stored[static_cast<std::size_t>(Byte)]) & 0xC0) == 0x80) {
        --Byte;
      }
      // A few keys in a row at that place, as typing does.
      Caret(Plain.RealPosToPos(Stored, Byte), 0);
      const int What = Next(Typed.size() + 2);
      const std::string Trace = std::string(Utf8 ? "UTF-8" : "code page 1252") + ", stops " + Stops + ", step " +
                                std::to_string(Step) + " at byte " + std::to_string(Byte) + ", edit " +
                                std::to_string(What);
      for (int Keys = 1 + Next(3); Keys > 0; --Keys) {
        if (What < static_cast<int>(Typed.size())) {
          Type(Typed[static_cast<std::size_t>(What)]);
        } else {
          Key(What == static_cast<int>(Typed.size()) ? VK_BACK : VK_DELETE);
        }
      }
      const Harness::TSavedImage Shown = Snapshot(Edit, "tabbed_edit_shown.png");
      Fresh->GetLines()->SetTextBuffer(Edit->GetLines()->GetStr(0).data(), Edit->GetLines()->GetStr(0).size());
      Harness::RunUntilIdle();
      ExpectSameRows(RowsOf(Edit), RowsOf(Fresh), Trace);
      Edit->Invalidate();
      const Harness::TSavedImage Repainted = Snapshot(Edit, "tabbed_edit_repainted.png");
      ASSERT_EQ(Shown.Pixels.size(), Repainted.Pixels.size()) << Trace;
      // The caret's cell blinks: it is left out.
      TPoint CaretAt{};
      GetCaretPos(&CaretAt);
      const TPoint Origin = ClientOrigin(Edit);
      const TRect CaretCell = Rect(Origin.X + CaretAt.X - 2, Origin.Y + CaretAt.Y,
                                   Origin.X + CaretAt.X + Edit->Painter()->GetDefaultCharWidth() + 2,
                                   Origin.Y + CaretAt.Y + Edit->Painter()->GetDefaultLineHeight());
      int Differ = 0;
      TPoint First{-1, -1};
      for (int Y = 0; Y < Shown.Height; ++Y) {
        for (int X = 0; X < Shown.Width; ++X) {
          if (Shown.At(X, Y) != Repainted.At(X, Y) &&
              !(X >= CaretCell.Left && X < CaretCell.Right && Y >= CaretCell.Top && Y < CaretCell.Bottom)) {
            if (Differ++ == 0) {
              First = TPoint{X, Y};
            }
          }
        }
      }
      EXPECT_EQ(Differ, 0) << Trace << ": the view differs from a full repaint first at " << First.X << ","
                           << First.Y;
    }
  }
  TTabStopList Plain;  // a plain walk over the line, with the same stops
};

// A wrapped line with tabs breaks into the rows of its expanded form (its tabs turned into blanks by a plain walk
// from its start), which are the rows the painter paints: in a short line and a long one, under several tab stops,
// in both encodings, with wide characters, an emoji and a combining mark.
TEST_F(TabbedWrap, ALineWithTabsBreaksWhereItsExpandedFormBreaks) {
  for (const bool Utf8 : {false, true}) {
    for (const char* Stops : {"8", "4", "2", "3,5,12"}) {
      for (const std::size_t Size : {std::size_t{300}, std::size_t{20000}}) {
        const std::string Trace =
            std::string(Utf8 ? "UTF-8" : "code page 1252") + ", stops " + Stops + ", " + std::to_string(Size);
        UseTabs(Utf8, Stops, 23);
        const std::string Text = TabbedLine(Utf8, Size);
        SetText(Plain.GetRealString(Text) + "\nnext");
        Edit->SetWordWrap(true);
        Harness::RunUntilIdle();
        const std::string Expanded = FirstLineRows();
        SetText(Text + "\nnext");
        Harness::RunUntilIdle();
        ASSERT_EQ(Edit->GetLines()->GetStr(0), Text);
        ExpectSameRows(FirstLineRows(), Expanded, Trace);
      }
    }
  }
}

// Short lines with tabs, from a few cells to a little wider than a row, wrap as their expanded forms do: a line
// that fits takes one row, one that fills the row exactly or more breaks as usual.
TEST_F(TabbedWrap, ShortLinesWithTabsWrapAsTheirExpandedForms) {
  for (const bool Utf8 : {false, true}) {
    for (const char* Stops : {"8", "3,5,12"}) {
      UseTabs(Utf8, Stops, 23);
      const std::string Long = "\t" + TabbedLine(Utf8, 200);
      std::string Text;
      std::string Expanded;
      for (std::size_t N = 1; N < 70; ++N) {
        if (Utf8 && (static_cast<unsigned char>(Long[N]) & 0xC0) == 0x80) {
          continue;  // a character's middle
        }
        const std::string Line = Long.substr(0, N);
        Text += Line + "\n";
        Expanded += Plain.GetRealString(Line) + "\n";
      }
      SetText(Expanded);
      Edit->SetWordWrap(true);
      Harness::RunUntilIdle();
      const std::string Want = Rows();
      SetText(Text);
      Harness::RunUntilIdle();
      ExpectSameRows(Rows(), Want, std::string(Utf8 ? "UTF-8" : "code page 1252") + ", stops " + Stops);
    }
  }
}

// New tab stops, shown, wrap a line with tabs again as its new expanded form; so does keeping tabs again.
TEST_F(TabbedWrap, NewTabStopsWrapALineWithTabsAgain) {
  for (const bool Utf8 : {false, true}) {
    const std::string Text = TabbedLine(Utf8, 3000);
    UseTabs(Utf8, "8", 23);
    SetText(Text + "\nnext");
    Edit->SetWordWrap(true);
    Harness::RunUntilIdle();
    for (const char* Stops : {"4", "3,5,12", "keep"}) {
      TCustomEasyEditSource* Source = Edit->GetEditSource();
      if (std::string(Stops) == "keep") {
        TEasySourceOptions O = Source->Options();
        O.Exclude(srUseTab);
        Source->SetOptions(O);
        SetText(Text + "\nnext");
        Harness::RunUntilIdle();
        O.Include(srUseTab);
        Source->SetOptions(O);
      } else {
        Source->SetTabStops(Stops);
      }
      Edit->Invalidate();
      Harness::RunUntilIdle();
      const std::string Changed = FirstLineRows();
      ExpectSameRows(Changed, RowsWrappedAnew(), std::string(Utf8 ? "UTF-8" : "code page 1252") + ", stops " + Stops);
    }
  }
}

// Edits in a long wrapped line with tabs (a letter before a tab, a tab typed or deleted, a wide character, a run
// over tabs deleted, keys at its start and end, undo) leave the rows of the same text wrapped anew, which are those
// of its expanded form, and the caret after each on the row and column of its character in them.
TEST_F(TabbedWrap, AnEditedLongLineWithTabsWrapsAsItsExpandedFormAndKeepsTheCaretOnItsRow) {
  auto TabAfter = [this](std::size_t Byte) {
    const std::string Stored = Edit->GetLines()->GetStr(0);
    return static_cast<int>(Stored.find('\t', Byte));
  };
  auto At = [this](int Byte) { return Plain.RealPosToPos(Edit->GetLines()->GetStr(0), Byte); };
  std::string Wide;  // a wide character in UTF-8, an accented letter in code page 1252
  const std::vector<std::pair<const char*, std::function<void(int)>>> Edits = {
      {"a letter before a tab", [&](int Mid) { Caret(At(TabAfter(Mid)), 0), Type("q"); }},
      {"another", [&](int Mid) { Caret(At(TabAfter(Mid) - 1), 0), Type("r"); }},
      {"a tab typed", [&](int Mid) { Caret(At(Mid + 3), 0), Type("\t"); }},
      {"a tab deleted", [&](int Mid) { Caret(At(TabAfter(Mid / 2) + 1), 0), Key(VK_BACK); }},
      {"a wide character", [&](int Mid) { Caret(At(TabAfter(Mid)), 0), Type(Wide); }},
      {"a run over tabs deleted",
       [&](int Mid) {
         Caret(At(TabAfter(Mid) - 2), 0);
         for (int I = 0; I < 12; ++I) {
           Key(VK_DELETE);
         }
       }},
      {"undo", [&](int) { Key('Z', Ctrl()); }},
      {"a letter at the start", [&](int) { Caret(0, 0), Type("s"); }},
      {"a letter near the end", [&](int Mid) { Caret(At(2 * Mid - 3), 0), Type("t"); }},
  };
  for (const bool Utf8 : {false, true}) {
    for (const char* Stops : {"8", "3,5,12"}) {
      UseTabs(Utf8, Stops, 23);
      Wide = Utf8 ? "\xE6\x9C\xAC" : "\xC3\xA9";
      SetText(TabbedLine(Utf8, 40000) + "\nnext");
      Edit->SetWordWrap(true);
      Harness::RunUntilIdle();
      const int Mid = 20000;
      for (const auto& [Name, Do] : Edits) {
        const std::string Trace =
            std::string(Utf8 ? "UTF-8" : "code page 1252") + ", stops " + Stops + ", after " + Name;
        Do(Mid);
        Harness::RunUntilIdle();
        const std::string Stored = Edit->GetLines()->GetStr(0);
        const std::string Kept = FirstLineRows();
        const TPoint Caret = Pos();
        const int Char = Edit->GetCharacterPos().X;  // the character at the caret
        ASSERT_EQ(Caret.X, Plain.RealPosToPos(Stored, Char)) << Trace;
        const TPoint Row = Edit->WrapList()->PointToWrapPoint(Caret, Edit->CaretAtRowEnd);
        ExpectSameRows(Kept, RowsWrappedAnew(), Trace);
        EXPECT_EQ(Edit->GetLines()->Get(0), Plain.GetRealString(Stored)) << Trace;
        // The caret's row and column are those of its character in the rows made anew.
        const TPoint Anew = Edit->WrapList()->PointToWrapPoint(Caret, Edit->CaretAtRowEnd);
        EXPECT_EQ(Row.X, Anew.X) << Trace;
        EXPECT_EQ(Row.Y, Anew.Y) << Trace;
        const TEasyWrapRow R = Edit->WrapList()->Row(Row.Y);
        EXPECT_LE(R.StartChar, Caret.X) << Trace;
        EXPECT_TRUE(Caret.X < R.EndChar || (Caret.X == R.EndChar && Edit->CaretAtRowEnd)) << Trace;
      }
      // The rows edited into place are those of the expanded text.
      const std::string Edited = FirstLineRows();
      SetText(Plain.GetRealString(Edit->GetLines()->GetStr(0)) + "\nnext");
      Harness::RunUntilIdle();
      ExpectSameRows(Edited, FirstLineRows(), std::string(Utf8 ? "UTF-8" : "code page 1252") + ", stops " + Stops);
    }
  }
}

// Seeded runs of random edits (letters, blanks, tabs, wide characters, backspaces and deletes, at the line's
// start, before a tab or anywhere) in a long wrapped line with tabs, with and without formatting marks: after each,
// the rows kept through the run are those of the same text wrapped anew in another editor, and the view shows what
// a full repaint shows.
// Seeded runs of random edits in a long wrapped line with tabs, with and without formatting marks: the rows kept
// are those of a full wrap, and the view shows what a full repaint shows.
TEST_F(TabbedWrap, RandomEditsKeepTheRowsOfAFullWrapAndRepaintWhatChanged) {
  TEasyEdit* Fresh = NewEditor(0, 0, 600, 400);
  Fresh->SetVisible(false);
  for (const bool Utf8 : {false, true}) {
    for (const char* Stops : {"8", "3,5,12"}) {
      UseTabs(Utf8, Stops, 23);
      // Formatting marks shown under the second stops: a tab's mark moves with its width.
      TEasyEditorOptions EO = Edit->Options();
      if (std::string(Stops) == "8") {
        EO.Exclude(eoPaintFormattingMarks);
      } else {
        EO.Include(eoPaintFormattingMarks);
      }
      Edit->SetOptions(EO);
      RandomEditsKeepRowsAndPixels(Fresh, Utf8, Stops, Utf8 ? 7u : 3u, 40);
    }
  }
}

// The same in a highlighted line with live spelling: rows whose styles or misspellings an edit changed repaint
// whole, the others from where they show something else.
TEST_F(TabbedWrap, RandomEditsInAHighlightedSpelledLineRepaintWhatChanged) {
  TEasyEdit* Fresh = NewEditor(0, 0, 600, 400);
  Fresh->SetVisible(false);
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  Source->OnWordSpell = [](TObject*, const std::string& Word, bool& Correct) {
    Correct = Word.find('q') == std::string::npos;
  };
  TEasySourceOptions O = Source->Options();
  O.Include(srLiveSpell);
  Source->SetOptions(O);
  // The parser's delimiters are those rows break at: the fresh editor wraps with them too.
  Edit->SetParser(HtmlParser());
  Fresh->SetParser(HtmlParser());
  for (const bool Utf8 : {false, true}) {
    UseTabs(Utf8, "8", 23);
    RandomEditsKeepRowsAndPixels(Fresh, Utf8, "8", Utf8 ? 11u : 5u, 30);
  }
  Fresh->SetParser(nullptr);
  Edit->SetParser(nullptr);
}

// Characters with many combining marks take many bytes a cell: in a long wrapped line of them, with and without
// tabs kept, blanks typed at seeded places leave the rows of the same text wrapped anew in another editor, which
// are those of its expanded form.
TEST_F(TabbedWrap, BlanksTypedAmongCharactersWithManyCombiningMarksKeepTheRowsOfAFullWrap) {
  TEasyEdit* Fresh = NewEditor(0, 0, 600, 400);
  Fresh->SetVisible(false);
  for (const bool Tabs : {false, true}) {
    UseTabs(true, "8", 23);
    TEasySourceOptions O = Edit->GetEditSource()->Options();
    if (!Tabs) {
      O.Exclude(srUseTab);
    }
    Edit->GetEditSource()->SetOptions(O);
    Fresh->SetUtf8(true);
    Fresh->GetEditSource()->SetOptions(O);
    Fresh->Margin()->SetPosition(23);
    Fresh->SetOptions(Edit->Options());
    Fresh->SetWordWrap(true);
    // Words of 3 to 9 letters, each with 20 acute accents (41 bytes a cell), a tab after every fifth.
    std::string Text;
    for (int I = 0; Text.size() < 20000; ++I) {
      for (int K = 0; K < 3 + I % 7; ++K) {
        Text += "a";
        for (int M = 0; M < 20; ++M) {
          Text += "\xCC\x81";
        }
      }
      Text += I % 5 == 0 && Tabs ? "\t" : " ";
    }
    SetText(Text + "\nnext");
    Edit->SetWordWrap(true);
    Harness::RunUntilIdle();
    unsigned Seed = 5;
    auto Next = [&Seed](int N) {
      Seed = Seed * 1103515245u + 12345u;
      return static_cast<int>((Seed >> 8) % static_cast<unsigned>(N));
    };
    for (int Step = 0; Step < 30; ++Step) {
      const std::string Stored = Edit->GetLines()->GetStr(0);
      std::size_t Byte = static_cast<std::size_t>(Next(static_cast<int>(Stored.size())));
      Byte = std::min(Stored.find('a', Byte), Stored.size());
      Caret(Plain.RealPosToPos(Stored, static_cast<int>(Byte)), 0);
      Type(" ");
      const std::string Now = Edit->GetLines()->GetStr(0);
      Fresh->GetLines()->SetTextBuffer(Now.data(), Now.size());
      Harness::RunUntilIdle();
      const std::string Trace = std::string(Tabs ? "tabs kept" : "no tabs") + ", step " + std::to_string(Step);
      ExpectSameRows(RowsOf(Edit), RowsOf(Fresh), Trace);
      if (Tabs && Step % 10 == 9) {
        Fresh->GetLines()->SetTextBuffer(Plain.GetRealString(Now).data(), Plain.GetRealString(Now).size());
        Harness::RunUntilIdle();
        ExpectSameRows(RowsOf(Edit), RowsOf(Fresh), Trace + ", expanded");
      }
    }
  }
}

// Idle work wraps the lines below the view a piece at a time: the rows it leaves are those of wrapping the whole
// text at once.
TEST_F(WordWrap, WorkAheadWrapsTheRestAsOnePassWould) {
  std::string Text;
  for (int I = 0; I < 12000; ++I) {
    Text += I % 7 == 0 ? "a line long enough to take three rows\n" : "short\n";
  }
  SetText(Text);
  WrapAtTen();
  const int Count = Edit->LineCount();
  ASSERT_LT(Edit->WrappedUpTo, Count - 1) << "the first wrap stops below the view";
  int Calls = 0;
  while (Edit->WorkAhead(1)) {
    ASSERT_LT(++Calls, 10000);
  }
  EXPECT_EQ(Edit->WrappedUpTo, Count - 1);
  const std::string Ahead = Rows();
  Edit->SetWordWrap(false);
  Edit->SetWordWrap(true);
  Edit->WrapList()->CheckWrapUpdated(Count - 1, false);
  EXPECT_EQ(Ahead.size(), Rows().size());
  EXPECT_TRUE(Ahead == Rows()) << "the rows differ from one pass over the whole text";
  EXPECT_FALSE(Edit->WorkAhead(1)) << "nothing left to do";
}

// In a very large text idle work lexes only a stretch below the view, leaving the lines further down as they were
// loaded (lexing a line gives it a record), and goes on from there once the view comes down.
TEST_F(WordWrap, WorkAheadStopsAStretchBelowTheViewOfAVeryLargeText) {
  constexpr int Count = 700000;
  std::string Text;
  for (int I = 0; I < Count; ++I) {
    Text += I % 3 == 0 ? "<p>short</p>\n" : "text\n";
  }
  Edit->SetParser(HtmlParser());
  TStringStream In(Text);
  Edit->GetLines()->LoadFromStream(&In);
  Harness::RunUntilIdle();
  ASSERT_EQ(Edit->LineCount(), Count);
  int Calls = 0;
  while (Edit->WorkAhead(20)) {
    ASSERT_LT(++Calls, 100000);
  }
  const int Reached = Edit->GetEditSource()->ParsedUpTo();
  EXPECT_GT(Reached, 100000) << "a good stretch below the view is lexed";
  EXPECT_LT(Reached, Count) << "but not every line of the text";
  EXPECT_GE(Edit->GetLines()->PackedCount(), Count - Reached) << "the lines below it keep no record";
  Edit->SetWindowLine(Reached - 10);
  Harness::RunUntilIdle();
  while (Edit->WorkAhead(20)) {
    ASSERT_LT(++Calls, 100000);
  }
  EXPECT_EQ(Edit->GetEditSource()->ParsedUpTo(), Count) << "the view came down, and the work went on to the end";
}
