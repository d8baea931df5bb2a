// Replace All replaces the matches further along a line in one edit of the line: what it leaves (bytes, count, the
// caret, a selection's edges, Find Again) and what its undo and redo give back are what replacing them one by one
// leaves, with tabs kept, UTF-8 and whole words; and a long line comes out as a byte-wise replacement makes it.
#include "tests/editor/FindTestSupport.h"

#include "editor/Easyreplaceline.h"
#include "platform/rtl/ScopeGuard.h"

#include <climits>
#include <string>
#include <vector>

namespace {

class ReplaceInLine : public FindTest {
protected:
  void SetUp() override {
    FindTest::SetUp();
    TCustomEasyEditSource* Source = Edit->GetEditSource();
    TEasySourceOptions O = Source->Options();
    O.Include(srLeaveTabs);
    O.Include(srLeaveTrailSpaces);
    Source->SetOptions(O);
    Edit->SetUtf8(true);
    Harness::RunUntilIdle();
  }

  struct TCaseRow {
    const char* Name;
    std::vector<std::string> Lines;
    std::string Find;
    std::string With;
    bool CaseSensitive = true;
    bool WholeWords = false;
    TRect Selection{0, 0, 0, 0};  // display columns; none when empty
    bool InSelection = false;     // the run's scope: the selection, else the whole text
    std::vector<TPoint> Marks{};  // bookmarks 0, 1, ... (display columns)
  };

  // What a run leaves, and its undo and redo.
  struct TOutcome {
    std::string Replaced;
    int Count = 0;
    TPoint Caret{};
    TRect Selection{};
    int SelType = 0;
    TPoint FoundAgain{};
    std::string Undone;
    TPoint UndoneCaret{};
    TRect UndoneSelection{};
    std::string Redone;
    TRect RedoneSelection{};
    std::string Marks;  // where the bookmarks are after the run, its undo and its redo
  };

  std::string MarksNow(std::size_t Count) {
    std::string R;
    for (std::size_t I = 0; I < Count; ++I) {
      TPoint P;
      Edit->GetEditSource()->FindBookMark(static_cast<int>(I), P);
      R += std::to_string(P.X) + "," + std::to_string(P.Y) + " ";
    }
    return R + "| ";
  }

  // The lines' bytes (tabs as they are), each ended by CR LF.
  std::string Raw() {
    std::string R;
    TEasyStrings* Store = Edit->GetLines();
    for (int I = 0; I < Store->Count(); ++I) {
      R.append(Store->GetStrView(I));
      R += "\r\n";
    }
    return R;
  }

  TOutcome Run(const TCaseRow& C, int From) {
    const int Before = ReplaceInLineFrom;
    ReplaceInLineFrom = From;
    TScopeGuard Restore([Before] { ReplaceInLineFrom = Before; });
    TEasyStrings* Store = Edit->GetLines();
    Edit->SetSelection(TRect{0, 0, 0, 0}, slNone);
    Store->Clear();
    for (const std::string& L : C.Lines) {
      Store->Add(L);
    }
    Edit->ClearUndo();
    MoveTo(0, 0);
    for (std::size_t I = 0; I < C.Marks.size(); ++I) {
      Edit->GetEditSource()->SetBookMark(static_cast<int>(I), C.Marks[I]);
    }
    if (C.Selection.Right != 0 || C.Selection.Bottom != 0) {
      Edit->SetSelection(C.Selection, slStream);
    }
    S->Init();
    S->SaveOnDestroy = false;
    S->TextToFind = C.Find;
    S->ReplaceWith = C.With;
    S->CaseSensitive = C.CaseSensitive;
    S->WholeWordsOnly = C.WholeWords;
    S->Scope = C.InSelection ? scSelectedText : scGlobal;
    S->Origin = sgEntireScope;
    S->PromptOnReplace = false;
    S->ReplaceAll = true;
    S->ShowNotFound = false;
    TOutcome R;
    Edit->ReplaceEx(R.Count);
    R.Replaced = Raw();
    R.Caret = Caret();
    R.Selection = Edit->SelRect;
    R.SelType = Edit->SelType;
    R.Marks = MarksNow(C.Marks.size());
    // Find Again from where the run stopped.
    {
      const TRect Kept = Edit->SelRect;
      const TEasySelType KeptType = Edit->SelType;
      const TPoint At = Caret();
      Edit->FindNext(TCustomEasyEdit::DlgFind);
      R.FoundAgain = Caret();
      MoveTo(At.X, At.Y);
      Edit->SetSelection(Kept, KeptType);
    }
    Edit->Undo();
    R.Undone = Raw();
    R.UndoneCaret = Caret();
    R.UndoneSelection = Edit->SelRect;
    R.Marks += MarksNow(C.Marks.size());
    Edit->Redo();
    R.Redone = Raw();
    R.RedoneSelection = Edit->SelRect;
    R.Marks += MarksNow(C.Marks.size());
    for (std::size_t I = 0; I < C.Marks.size(); ++I) {
      Edit->GetEditSource()->ClearBookmark(static_cast<int>(I));
    }
    return R;
  }
};

std::string Show(const TRect& R) {
  return std::to_string(R.Left) + "," + std::to_string(R.Top) + "-" + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom);
}
std::string Show(const TPoint& P) { return std::to_string(P.X) + "," + std::to_string(P.Y); }

// Each case run twice: every line replaced in match by match, and every line replaced in at once.
TEST_F(ReplaceInLine, LeavesWhatReplacingMatchByMatchLeaves) {
  const std::string Tabbed =
      "a\tclass b\tclass\tclassclass x class\t\xC3\xA9"
      "class \xE6\x97\xA5 CLASS class";
  const std::vector<TCaseRow> Rows = {
      {"Plain", {"xx class yy class zz class", "class"}, "class", "klasse"},
      {"Shorter", {"classclassclass and class", ""}, "class", "c"},
      {"Deleted", {"class class class", "no"}, "class", ""},
      {"HoldsWhatItReplaces", {"class class class"}, "class", "classes"},
      {"TabsAndUtf8", {Tabbed, Tabbed}, "class", "klasse"},
      {"IgnoringCase", {Tabbed}, "class", "\xC3\xA9t\xC3\xA9", false},
      {"WholeWords", {"class class.class classclass (class)class"}, "class", "k", true, true},
      {"WholeWordsWiderAdjacent", {"a.b.a.b a.b"}, "a.", "x", true, true},
      // A selection whose edges lie in a match, at a match's start and end, between matches, after tabs, past the
      // last match, and on the next line.
      {"EdgesInMatches", {Tabbed, Tabbed}, "class", "klasse", true, false, TRect{10, 0, 31, 0}},
      {"EdgesAtMatchStart", {Tabbed}, "class", "k", true, false, TRect{8, 0, 24, 0}},
      {"EdgesAtMatchEnd", {Tabbed}, "class", "klasse", true, false, TRect{13, 0, 29, 0}},
      {"EdgesBetween", {"class ab class cd class ef"}, "class", "KLASSE", true, false, TRect{7, 0, 16, 0}},
      {"EdgesAfterTabs", {Tabbed, "class"}, "class", "", true, false, TRect{40, 0, 3, 1}},
      {"EdgeInsideTab", {"class\tclass\tclass"}, "class", "klasse", true, false, TRect{6, 0, 14, 0}},
      {"EdgesPastTheMatches", {"class class tail", "class"}, "class", "k", true, false, TRect{13, 0, 15, 0}},
      // Bookmarks in a match, at a match's start and end, between matches, on a tab and after it, kept through the
      // run, its undo and its redo.
      {"Bookmarks",
       {Tabbed, Tabbed},
       "class",
       "klasse",
       true,
       false,
       TRect{0, 0, 0, 0},
       false,
       {TPoint{10, 0}, TPoint{8, 0}, TPoint{29, 0}, TPoint{14, 0}, TPoint{42, 0}, TPoint{48, 0}, TPoint{3, 1}}},
      // Replaced in a selection: it ends in a match, at one's end, in a tab, past the line's end, on a later line.
      {"SelectionEndsInMatch", {Tabbed}, "class", "klasse", true, false, TRect{10, 0, 26, 0}, true},
      {"SelectionEndsAtMatchEnd", {Tabbed}, "class", "k", true, false, TRect{3, 0, 29, 0}, true},
      {"SelectionEndsInTab", {Tabbed}, "class", "", false, false, TRect{8, 0, 22, 0}, true},
      {"SelectionPastLineEnd", {"class class ", "x"}, "class", "ab", true, false, TRect{1, 0, 20, 0}, true},
      {"SelectionOverLines", {Tabbed, Tabbed, Tabbed}, "class", "k", true, false, TRect{20, 0, 30, 2}, true},
  };
  for (const TCaseRow& C : Rows) {
    const TOutcome One = Run(C, INT_MAX);
    const TOutcome All = Run(C, 0);
    const std::string Name = C.Name;
    EXPECT_EQ(All.Replaced, One.Replaced) << Name;
    EXPECT_EQ(All.Count, One.Count) << Name;
    EXPECT_EQ(Show(All.Caret), Show(One.Caret)) << Name;
    EXPECT_EQ(Show(All.Selection), Show(One.Selection)) << Name;
    EXPECT_EQ(All.SelType, One.SelType) << Name;
    EXPECT_EQ(Show(All.FoundAgain), Show(One.FoundAgain)) << Name;
    EXPECT_EQ(All.Undone, One.Undone) << Name;
    EXPECT_EQ(Show(All.UndoneCaret), Show(One.UndoneCaret)) << Name;
    EXPECT_EQ(Show(All.UndoneSelection), Show(One.UndoneSelection)) << Name;
    EXPECT_EQ(All.Redone, One.Redone) << Name;
    EXPECT_EQ(Show(All.RedoneSelection), Show(One.RedoneSelection)) << Name;
    EXPECT_EQ(All.Marks, One.Marks) << Name;
  }
}

// Undo and redo step over the replacements in a line and a later edit as over those made one by one, however the
// source records its undo.
TEST_F(ReplaceInLine, UndoAndRedoStepAsOverReplacementsMadeOneByOne) {
  const std::vector<std::pair<const char*, TEasySourceOption>> Options = {
      {"Plain", srLeaveTabs}, {"OnlyChanges", srUndoOnlyChanges}, {"Grouped", srGroupUndo}};
  for (const auto& [Name, Option] : Options) {
    std::vector<std::string> Steps[2];
    for (const int From : {INT_MAX, 0}) {
      const int Before = ReplaceInLineFrom;
      ReplaceInLineFrom = From;
      TScopeGuard Restore([Before] { ReplaceInLineFrom = Before; });
      TCustomEasyEditSource* Source = Edit->GetEditSource();
      TEasySourceOptions O = Source->Options();
      O.Include(Option);
      Source->SetOptions(O);
      TEasyStrings* Store = Edit->GetLines();
      Store->Clear();
      Store->Add("x class	class y classclass Ã© class");
      Store->Add("class z");
      Edit->ClearUndo();
      MoveTo(0, 0);
      S->Init();
      S->SaveOnDestroy = false;
      S->TextToFind = "class";
      S->ReplaceWith = "c";
      S->PromptOnReplace = false;
      S->ReplaceAll = true;
      S->ShowNotFound = false;
      int Count = 0;
      Edit->ReplaceEx(Count);
      std::vector<std::string>& Seen = Steps[From == 0 ? 1 : 0];
      Seen.push_back(Raw());
      MoveTo(3, 0);
      Source->InsertString("new");
      Seen.push_back(Raw());
      for (int I = 0; I < 2; ++I) {
        Edit->Undo();
        Seen.push_back(Raw() + " at " + Show(Caret()));
      }
      for (int I = 0; I < 2; ++I) {
        Edit->Redo();
        Seen.push_back(Raw());
      }
      O.Exclude(Option);
      O.Include(srLeaveTabs);
      Source->SetOptions(O);
    }
    EXPECT_EQ(Steps[1], Steps[0]) << Name;
  }
}

// The styles a highlighted long line has after a Replace All, its undo and its redo are those its text gets when
// lexed afresh.
TEST_F(ReplaceInLine, HighlightedLineIsStyledAsItsTextIs) {
  Edit->SetParser(HtmlParser());
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  auto Codes = [&] {
    Harness::RunUntilIdle();
    Source->ParseToString(Source->Strings()->Count() - 1);
    std::vector<std::vector<Word>> All;
    for (int Y = 0; Y < Source->Strings()->Count(); ++Y) {
      const TEasyStyleCodes& Styles = Source->Strings()->GetItem(Y)->Styles;
      std::vector<Word> Row;
      for (std::size_t I = 0; I < Styles.Count(); ++I) {
        Row.push_back(Styles.At(I));
      }
      All.push_back(std::move(Row));
    }
    return All;
  };
  auto Fresh = [&](const std::vector<std::string>& Lines) {
    TEasyStrings* Store = Edit->GetLines();
    Store->Clear();
    for (const std::string& L : Lines) {
      Store->Add(L);
    }
    return Codes();
  };
  auto Now = [&] {
    std::vector<std::string> Lines;
    for (int Y = 0; Y < Source->Strings()->Count(); ++Y) {
      Lines.emplace_back(Source->Strings()->GetStrView(Y));
    }
    return Lines;
  };
  // Many matches, whose restyling waits for the run's end, and a few, each restyled with its edit.
  std::string Many = "\t<p>";
  while (Many.size() < 20000) {
    Many += "<span class=\"x\">caf\xC3\xA9 <!-- class --></span>\t";
  }
  std::string Few = "\t<p class=\"a\">" + std::string(3000, 'x') + "<!-- class -->" + std::string(3000, 'y') + "class";
  for (const std::string& Line : {Many, Few}) {
    const std::vector<std::string> Page = {"<html>", Line, "</html>"};
    Fresh(Page);
    Edit->ClearUndo();
    S->Init();
    S->SaveOnDestroy = false;
    S->TextToFind = "class";
    S->ReplaceWith = "klasse";
    S->PromptOnReplace = false;
    S->ReplaceAll = true;
    S->ShowNotFound = false;
    int Count = 0;
    Edit->ReplaceEx(Count);
    const auto Replaced = Codes();
    const std::vector<std::string> After = Now();
    Edit->Undo();
    const auto Undone = Codes();
    EXPECT_TRUE(Now() == Page);
    Edit->Redo();
    const auto Redone = Codes();
    EXPECT_TRUE(Now() == After);
    EXPECT_TRUE(Replaced == Fresh(After));
    EXPECT_TRUE(Redone == Fresh(After));
    EXPECT_TRUE(Undone == Fresh(Page));
    EXPECT_EQ(Replaced[1].size(), After[1].size());
  }
}

// A long line with a tab every 40 characters or so: the bytes a byte-wise replacement gives, and back by undo.
TEST_F(ReplaceInLine, LongLineGetsTheBytesOfAByteWiseReplacement) {
  std::string Line = "\t<p>";
  int Matches = 0;
  while (Line.size() < 256 * 1024) {
    Line += "<span class=\"x\">caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC</span>\t";
    ++Matches;
  }
  Line += "</p>";
  std::string Expected;
  std::size_t At = 0;
  for (std::size_t Next; (Next = Line.find("class", At)) != std::string::npos; At = Next + 5) {
    Expected.append(Line, At, Next - At);
    Expected += "klasse";
  }
  Expected.append(Line, At, std::string::npos);
  const TCaseRow C{"Long", {"<html>", Line, "</html>"}, "class", "klasse"};
  const TOutcome R = Run(C, ReplaceInLineFrom);
  EXPECT_EQ(R.Count, Matches);
  EXPECT_TRUE(R.Replaced == "<html>\r\n" + Expected + "\r\n</html>\r\n");
  EXPECT_TRUE(R.Undone == "<html>\r\n" + Line + "\r\n</html>\r\n");
  EXPECT_TRUE(R.Redone == R.Replaced);
}

}  // namespace
