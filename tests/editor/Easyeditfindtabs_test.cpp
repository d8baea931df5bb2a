// Find and replace over lines whose tabs stay in the text: the editor's own commands find and replace the same
// characters, and leave the caret and the selection on the same characters, as on the line with every tab
// written as one blank, whatever the tab stops show a tab as, in UTF-8 and with word wrap.
#include "tests/editor/FindTestSupport.h"

#include "editor/Easytab.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/CodePage.h"

#include <algorithm>
#include <functional>

namespace {

using Strings = std::vector<std::string>;

// One line, one search and what it must give.
struct TTabRow {
  const char* Name;
  std::string Line;  // tabs kept
  std::string Find;
  bool Pattern;
  std::string With;
  Strings Found;      // the texts found, first to last
  std::string After;  // the line after Replace All
  bool Utf8 = false;
  bool BlankTwin = true;  // whether the line with blanks for tabs gives the same (not for a search of a tab)
};

// What the commands give on one line, in characters: a column is a character index of the stored line.
struct TOutcome {
  Strings Found;               // selected by each forward find
  std::vector<TRect> Matches;  // the highlight of each forward find
  std::vector<TPoint> Carets;  // after each forward find
  Strings FoundBackward;       // selected by each backward find
  std::vector<TPoint> CaretsBackward;
  std::string After;  // Replace All without asking
  TPoint CaretAfter{};
  Strings Asked;  // selected while each replacement is asked about
  std::vector<TRect> AskedMatches;
  std::string AfterAsked;  // Replace All answering Yes to every question
};

bool operator==(const TOutcome& A, const TOutcome& B) {
  return A.Found == B.Found && A.Matches == B.Matches && A.Carets == B.Carets && A.FoundBackward == B.FoundBackward &&
         A.CaretsBackward == B.CaretsBackward && A.After == B.After && A.CaretAfter == B.CaretAfter &&
         A.Asked == B.Asked && A.AskedMatches == B.AskedMatches && A.AfterAsked == B.AfterAsked;
}

std::ostream& operator<<(std::ostream& Out, const TOutcome& O) {
  auto List = [&Out](const Strings& L) {
    for (const std::string& S : L) {
      Out << '[' << S << ']';
    }
  };
  Out << "found ";
  List(O.Found);
  Out << " at";
  for (const TRect& R : O.Matches) {
    Out << ' ' << R.Left << '-' << R.Right;
  }
  Out << " carets";
  for (const TPoint& P : O.Carets) {
    Out << ' ' << P.X;
  }
  Out << " backward ";
  List(O.FoundBackward);
  Out << " after [" << O.After << "] caret " << O.CaretAfter.X << " asked ";
  List(O.Asked);
  Out << " after asking [" << O.AfterAsked << ']';
  return Out;
}

std::string Blanks(std::string S) {
  std::replace(S.begin(), S.end(), '\t', ' ');
  return S;
}

TOutcome Blanks(TOutcome O) {
  for (Strings* L : {&O.Found, &O.FoundBackward, &O.Asked}) {
    for (std::string& S : *L) {
      S = Blanks(S);
    }
  }
  O.After = Blanks(O.After);
  O.AfterAsked = Blanks(O.AfterAsked);
  return O;
}

// Answers Yes to every replacement question and notes what the editor showed as the match meanwhile.
class TAnswerYes final : public TDialogService {
public:
  explicit TAnswerYes(std::function<void()> Note) : FNote(std::move(Note)) {}
  TDialogAnswer Run(const TDialogRequest&) override {
    FNote();
    return TDialogAnswer(mrYes);
  }

private:
  std::function<void()> FNote;
};

class TabbedLines : public FindTest {
protected:
  void SetUp() override {
    FindTest::SetUp();
    Source = Edit->GetEditSource();
    TEasySourceOptions O = Source->Options();
    O.Include(srLeaveTabs);
    Source->SetOptions(O);
    TEasyEditorOptions E = Edit->Options();
    E.Include(eoSelectFoundText);
    Edit->SetOptions(E);
    S->ShowNotFound = false;
  }

  // Search settings for a search of Find over the whole text from its start, replaced by With without asking.
  void Search(const std::string& Find, const std::string& With, bool Pattern) {
    S->TextToFind = Find;
    S->RegularExpr = Pattern;
    S->ReplaceWith = With;
    S->Origin = sgEntireScope;
    S->Direction = srForward;
    S->PromptOnReplace = false;
    S->ReplaceAll = false;
    S->ShowNotFound = false;
  }

  // Text at the tab stops and in the encoding given, kept selections, bookmark 1 on the character at Char (a
  // character index and a line) and, when Select, the selection over that character alone; nothing else selected.
  void MarkCharacter(const std::string& Text, bool Utf8, const char* Stops, TPoint Char, bool Select) {
    TEasyEditorOptions O = Edit->Options();
    O.Include(eoPersistentBlocks);  // the selection stays while the caret goes to the edit
    Edit->SetOptions(O);
    Edit->SetUtf8(Utf8);
    Source->SetTabStops(Stops);
    SetText(Text);
    Edit->SetSelection(TRect{0, 0, 0, 0}, slNone);
    const int Point = Source->PositionOfCharColumn(Char.Y, Char.X);
    Source->SetBookMark(1, TPoint{Point, Char.Y});
    if (Select) {
      Edit->SetSelection(TRect{Point, Char.Y, Source->PositionOfCharColumn(Char.Y, Char.X + 1), Char.Y}, slStream);
    }
  }

  // A point of the view in characters.
  TPoint Chars(TPoint P) { return TPoint{Source->CharColumn(P), P.Y}; }
  TRect Chars(const TRect& R) {
    return TRect{Source->CharColumn(TPoint{R.Left, R.Top}), R.Top, Source->CharColumn(TPoint{R.Right, R.Bottom}),
                 R.Bottom};
  }
  std::string Line() { return Edit->GetLines()->GetStr(0); }
  // The stored text (the store's Text shows tabs as blanks).
  std::string StoredText() {
    std::string T;
    for (int I = 0; I < Edit->GetLines()->Count(); ++I) {
      T += Edit->GetLines()->GetStr(I) + "\r\n";
    }
    return T;
  }

  // The view's column of a character of the stored line: the positions its tabs are shown with before it.
  int ShownColumn(const std::string& Raw, int CharIndex) {
    TTabStopList Tabs;
    Tabs.SetTabStops(Source->GetTabStops());
    Tabs.SetUtf8(Source->Utf8());
    const std::size_t Bytes =
        Source->Utf8() ? Utf8ByteOfChar(Raw, static_cast<std::size_t>(CharIndex)) : static_cast<std::size_t>(CharIndex);
    return static_cast<int>(Tabs.GetRealString(Raw.substr(0, Bytes)).size());
  }

  // The match must be what is highlighted and selected, shown where its characters are shown.
  void CheckShown(const std::string& Raw) {
    EXPECT_EQ(Edit->SearchRect, Edit->SelRect);
    const TRect M = Chars(Edit->SearchRect);
    EXPECT_EQ(Edit->SearchRect.Left, ShownColumn(Raw, M.Left)) << "the highlight starts where its character is";
    EXPECT_EQ(Edit->SearchRect.Right, ShownColumn(Raw, M.Right)) << "the highlight ends where its character is";
  }

  // Runs the row's search on Text through the commands the find and replace dialogs and the Search menu use.
  TOutcome Run(const TTabRow& Row, const std::string& Text) {
    TOutcome O;
    auto Reset = [&] {
      Edit->GetLines()->SetText(Text);
      Edit->SetSelection(TRect{0, 0, 0, 0}, slNone);
      MoveTo(0, 0);
      Search(Row.Find, Row.With, Row.Pattern);
    };
    Reset();
    bool Found = Edit->Find();
    for (int I = 0; Found && I < 8; ++I) {
      O.Found.push_back(Edit->GetSelText());
      O.Matches.push_back(Chars(Edit->SearchRect));
      O.Carets.push_back(Chars(Caret()));
      CheckShown(Text);
      const TPoint Before = Caret();
      Edit->FindNext(TCustomEasyEdit::DlgFind);
      Found = Caret() != Before;
    }
    S->Direction = srBackward;
    Found = Edit->Find();
    for (int I = 0; Found && I < 8; ++I) {
      O.FoundBackward.push_back(Edit->GetSelText());
      O.CaretsBackward.push_back(Chars(Caret()));
      CheckShown(Text);
      const TPoint Before = Caret();
      Edit->FindNext(TCustomEasyEdit::DlgFind);
      Found = Caret() != Before;
    }

    Reset();
    S->ReplaceAll = true;
    Edit->Replace();
    O.After = Line();
    O.CaretAfter = Chars(Caret());

    Reset();
    S->ReplaceAll = true;
    S->PromptOnReplace = true;
    {
      TAnswerYes Yes([&] {
        O.Asked.push_back(Edit->GetSelText());
        O.AskedMatches.push_back(Chars(Edit->SearchRect));
        CheckShown(Line());
      });
      TScopedDialogService Answering(Yes);
      Edit->Replace();
    }
    O.AfterAsked = Line();
    return O;
  }

  TCustomEasyEditSource* Source = nullptr;
};

const std::string LongLine = "\t" + [] {
  std::string S;
  for (int I = 0; I < 30; ++I) {
    S += "word\t";
  }
  return S;
}() + "color: red;";

const TTabRow Rows[] = {
    {"a tab before", "\tcolor: red;", "color", false, "background", {"color"}, "\tbackground: red;"},
    {"two tabs before", "\t\tcolor: blue;", "color", false, "background", {"color"}, "\t\tbackground: blue;"},
    {"tabs between the matches", "\tab 34\tab 34 x", "ab 34", false, "y", {"ab 34", "ab 34"}, "\ty\ty x"},
    {"a tab after a longer replacement",
     "color:\tred\tcolor",
     "color",
     false,
     "background",
     {"color", "color"},
     "background:\tred\tbackground"},
    {"a tab after a shorter one", "a\tcolor\tb\tcolor", "color", false, "c", {"color", "color"}, "a\tc\tb\tc"},
    {"an empty replacement", "\tcolor\tred", "color", false, "", {"color"}, "\t\tred"},
    {"a tab inside a pattern's match",
     "\tpadding:\t4px;",
     "padding:[ #9]+[0-9]+px",
     true,
     "padding: 1em",
     {"padding:\t4px"},
     "\tpadding: 1em;"},
    {"a pattern after a tab",
     "\tpadding-left: 10px;",
     "padding-left: [0-9]+px",
     true,
     "padding-left: 1em",
     {"padding-left: 10px"},
     "\tpadding-left: 1em;"},
    {"a tab as the pattern", "a\tb\tc", "#9", true, "-", {"\t", "\t"}, "a-b-c", false, false},
    {"multibyte characters before",
     "\tcaf\xC3\xA9\t\xE2\x86\x92 color: x",
     "color",
     false,
     "background",
     {"color"},
     "\tcaf\xC3\xA9\t\xE2\x86\x92 background: x",
     true},
    {"wide characters before",
     "\xE6\x97\xA5\xE6\x9C\xAC\tcolor\tcolor",
     "color",
     false,
     "fg",
     {"color", "color"},
     "\xE6\x97\xA5\xE6\x9C\xAC\tfg\tfg",
     true},
    {"a wrapped line",
     LongLine,
     "color",
     false,
     "background",
     {"color"},
     LongLine.substr(0, LongLine.size() - 11) + "background: red;"},
};

TEST_F(TabbedLines, FindAndReplaceTheSameCharactersAsOnTheLineWithBlanks) {
  for (const TTabRow& Row : Rows) {
    for (const char* Stops : {"8", "4", "2", "3,5,12"}) {
      for (bool Wrap : {false, true}) {
        SCOPED_TRACE(std::string(Row.Name) + ", tab stops " + Stops + (Wrap ? ", word wrap" : ""));
        Edit->SetUtf8(Row.Utf8);
        Source->SetTabStops(Stops);
        Edit->SetWordWrap(Wrap);
        const TOutcome Tabbed = Run(Row, Row.Line);
        if (Wrap && Row.Line == LongLine) {
          EXPECT_GT(Edit->WrapLineCount(), Edit->LineCount()) << "the line is wrapped";
        }
        EXPECT_EQ(Tabbed.Found, Row.Found);
        EXPECT_EQ(Tabbed.After, Row.After);
        EXPECT_EQ(Tabbed.AfterAsked, Row.After);
        EXPECT_EQ(Tabbed.Asked, Row.Found);
        Strings Backward = Row.Found;
        std::reverse(Backward.begin(), Backward.end());
        EXPECT_EQ(Tabbed.FoundBackward, Backward);
        if (Row.BlankTwin) {
          EXPECT_EQ(Blanks(Tabbed), Run(Row, Blanks(Row.Line)));
        }
      }
    }
  }
}

// Replace All within a selection whose lines hold tabs before it: the selection's own text is searched and
// replaced, where its characters are.
TEST_F(TabbedLines, ReplaceAllInASelectionAfterTabs) {
  struct TCase {
    const char* Name;
    std::string Text;
    TRect Selection;  // view positions, tab stops of 8
    TEasySelType Type;
    std::string Find, With, After;
  } Cases[] = {
      {"a stream after a tab", "one\tone two one\r\n", Rect(8, 0, 19, 0), slStream, "one", "1", "one\t1 two 1\r\n"},
      {"a block over tabs", "\tab\tab\r\nx\tab cd\r\n", Rect(8, 0, 10, 1), slBlock, "ab", "XY",
       "\tXY\tab\r\nx\tXY cd\r\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetText(C.Text);
    Edit->SetSelection(C.Selection, C.Type);
    Search(C.Find, C.With, false);
    S->Scope = scSelectedText;
    S->ReplaceAll = true;
    Edit->Replace();
    EXPECT_EQ(StoredText(), C.After);
  }
}

// The selected text holds a kept tab as the one character it is: blanks only stand for the part of a selection
// beyond its line's end.
TEST_F(TabbedLines, SelectedTextHoldsTabsAsTheyAre) {
  SetText("a\tb\tc\r\n\tx\ty\r\n");
  Edit->SetSelection(Rect(0, 0, 9, 0), slStream);
  EXPECT_EQ(Edit->GetSelText(), "a\tb");
  Edit->SetSelection(Rect(8, 0, 20, 0), slStream);
  EXPECT_EQ(Edit->GetSelText(), "b\tc   ");
  Edit->SetSelection(Rect(0, 0, 9, 1), slBlock);
  EXPECT_EQ(Edit->GetSelText(), "a\tb\r\n\tx");
}

// A bookmark and the selection's edges after an edit earlier on their line, with tabs between, keep their
// characters: typing, deleting and a Replace All of another length before them, at tab stops of 8 and 4, on lines
// with UTF-8 characters before the point.
TEST_F(TabbedLines, BookmarksAndSelectionEdgesAfterAnEditKeepTheirCharacters) {
  enum TEdit { Type, Delete, ReplaceAll };
  struct TCase {
    const char* Name;
    std::string Line;
    TEdit Edit;
    int At;            // the character the edit starts at
    int Count;         // characters deleted
    std::string Text;  // typed, or what a Replace All puts for Find
    std::string Find;
    int Point;  // the character bookmarked and selected, after the edit
    bool Utf8;
    int Shift;  // how far its character index moves
  } Cases[] = {
      {"typing before a tab", "ab\tcd\tef", Type, 1, 0, "xyz", "", 6, false, 3},
      {"typing a tab", "ab\tcd", Type, 0, 0, "\t", "", 3, false, 1},
      {"typing before a bookmarked tab", "ab\tcd", Type, 0, 0, "xyz", "", 2, false, 3},
      {"typing after a tab, before another", "\tab\tcd", Type, 2, 0, "xx", "", 4, false, 2},
      {"deleting before a tab", "abc\tde\tf", Delete, 0, 2, "", "", 7, false, -2},
      {"deleting a tab", "ab\t\tcd", Delete, 2, 1, "", "", 4, false, -1},
      {"a longer replacement", "color:\tred\tx", ReplaceAll, 0, 0, "background", "color", 11, false, 5},
      {"a shorter replacement", "\tcolor\tred\tx", ReplaceAll, 1, 0, "c", "color", 11, false, -4},
      {"UTF-8 before the point", "caf\xC3\xA9\t\xE2\x86\x92\tx", Type, 2, 0, "\xC3\xA9\xC3\xA9", "", 7, true, 2},
      {"UTF-8 deleted", "\xE2\x86\x92\xE2\x86\x92\tok\tz", Delete, 0, 1, "", "", 6, true, -1},
      {"UTF-8 replaced", "\xC3\xA9t\xC3\xA9\tcolor\tz", ReplaceAll, 4, 0, "bg", "color", 10, true, -3},
  };
  for (const TCase& C : Cases) {
    for (const char* Stops : {"8", "4"}) {
      SCOPED_TRACE(std::string(C.Name) + ", tab stops " + Stops);
      MarkCharacter(C.Line + "\r\n", C.Utf8, Stops, TPoint{C.Point, 0}, C.Edit != ReplaceAll);
      const int At = Source->PositionOfCharColumn(0, C.At);
      switch (C.Edit) {
        case Type:
          Source->JumpTo(At, 0);
          Source->BeginSourceUpdate(oprInsert);
          Source->InsertString(C.Text);
          Source->EndSourceUpdate();
          break;
        case Delete:
          Source->JumpTo(At, 0);
          Source->DeleteString(Source->PositionOfCharColumn(0, C.At + C.Count) - At);
          break;
        case ReplaceAll:
          Search(C.Find, C.Text, false);
          S->ReplaceAll = true;
          Edit->Replace();
          break;
      }
      TPoint Mark{};
      ASSERT_TRUE(Source->FindBookMark(1, Mark));
      EXPECT_EQ(Chars(Mark).X, C.Point + C.Shift) << Line();
      EXPECT_EQ(Mark.X, Source->PositionOfCharColumn(0, C.Point + C.Shift)) << "the bookmark stands on its character";
      if (C.Edit != ReplaceAll) {
        EXPECT_EQ(Chars(Edit->SelRect), (TRect{C.Point + C.Shift, 0, C.Point + C.Shift + 1, 0})) << Line();
      }
    }
  }
}

// Text typed with the caret inside a tab's blanks goes before the tab, after blanks up to the caret: a bookmark and
// the selection's start at the caret go after the typed text, and the selection's end stays on its character after
// the tab.
TEST_F(TabbedLines, PointsAtACaretInsideATabGoAfterWhatIsTypedThere) {
  for (const bool Utf8 : {false, true}) {
    for (const char* Stops : {"8", "4"}) {
      SCOPED_TRACE(std::string(Utf8 ? "UTF-8" : "code page 1252") + ", tab stops " + Stops);
      MarkCharacter((Utf8 ? std::string("\xC3\xA9") : std::string("a")) + "b\tcd\r\n", Utf8, Stops, TPoint{2, 0}, false);
      const int Caret = Source->PositionOfCharColumn(0, 2) + 1;  // one blank into the tab
      Source->SetBookMark(1, TPoint{Caret, 0});
      Edit->SetSelection(TRect{Caret, 0, Source->PositionOfCharColumn(0, 4), 0}, slStream);
      Source->JumpTo(Caret, 0);
      Source->BeginSourceUpdate(oprInsert);
      Source->InsertString("xy");
      Source->EndSourceUpdate();
      ASSERT_EQ(Line().substr(Line().size() - 6), " xy\tcd");
      TPoint Mark{};
      ASSERT_TRUE(Source->FindBookMark(1, Mark));
      EXPECT_EQ(Chars(Mark).X, 5);
      EXPECT_EQ(Mark.X, Source->PositionOfCharColumn(0, 5)) << "the bookmark stands after the typed text";
      EXPECT_EQ(Chars(Edit->SelRect), (TRect{5, 0, 7, 0}));
    }
  }
}

// A line broken or joined before a bookmark and the selection's edges, with tabs before them on both lines, leaves
// them on their characters.
TEST_F(TabbedLines, BookmarksAndSelectionEdgesKeepTheirCharactersThroughABreakOrAJoin) {
  struct TCase {
    const char* Name;
    std::string Text;
    bool Break;    // else a join of line 0 and line 1
    int At;        // the character of line 0 broken at
    TPoint Point;  // in characters, before and after
    TPoint After;
    bool Utf8;
  } Cases[] = {
      {"a break before tabs", "ab\tcd\tef\r\n", true, 1, {6, 0}, {5, 1}, false},
      {"a break after a tab", "\txy\tcd\tef\r\n", true, 2, {6, 0}, {4, 1}, false},
      {"a break after UTF-8", "\xC3\xA9\tab\tz\r\n", true, 2, {5, 0}, {3, 1}, true},
      {"a join after a tab", "\tab\r\ncd\tef\r\n", false, 0, {4, 1}, {7, 0}, false},
      {"a join at the line's start", "x\tab\r\n\tcd\r\n", false, 0, {1, 1}, {5, 0}, false},
      {"a join after UTF-8", "\xE2\x86\x92\t\xC3\xA9\r\n\xC3\xA9\tz\r\n", false, 0, {2, 1}, {5, 0}, true},
  };
  for (const TCase& C : Cases) {
    for (const char* Stops : {"8", "4"}) {
      SCOPED_TRACE(std::string(C.Name) + ", tab stops " + Stops);
      MarkCharacter(C.Text, C.Utf8, Stops, C.Point, true);
      if (C.Break) {
        Source->JumpTo(Source->PositionOfCharColumn(0, C.At), 0);
        Source->BreakString();
      } else {
        Source->JumpTo(Source->LineLength(0), 0);
        Source->JoinStrings();
      }
      TPoint Mark{};
      ASSERT_TRUE(Source->FindBookMark(1, Mark));
      EXPECT_EQ(Chars(Mark), C.After) << Edit->GetLines()->GetStr(C.After.Y);
      EXPECT_EQ(Chars(Edit->SelRect), (TRect{C.After.X, C.After.Y, C.After.X + 1, C.After.Y}));
    }
  }
}

}  // namespace
