// The editor's find, replace, go-to-line and incremental search commands over the process-wide search settings,
// and the registration slots of the dialogs that edit those settings.
#include "editor/Easyeditor.h"
#include "editor/Easyreplaceline.h"
#include "platform/rtl/CodePage.h"

#include "editor/Easyutils.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

int ReplaceAllEscapeAfterMs = 1000;
TReplaceProgressEvent OnReplaceProgress;

TCustomForm* GlobalSearchDialog = nullptr;
TCustomForm* GlobalReplaceDialog = nullptr;
TCustomForm* GlobalGotoLineDialog = nullptr;
TClass GlobalSearchDialogClass = nullptr;
TClass GlobalReplaceDialogClass = nullptr;
TClass GlobalGotoLineDialogClass = nullptr;

// Set when the find and replace dialog units start (they fill the class slots above).
extern const bool EasySearchDlgRegistered;
extern const bool EasyReplDlgRegistered;

namespace {

// Raises a hold counter for a scope.
class THold {
public:
  explicit THold(int& Counter, bool Active = true) : FCounter(Active ? &Counter : nullptr) {
    if (FCounter) {
      ++*FCounter;
    }
  }
  ~THold() {
    if (FCounter) {
      --*FCounter;
    }
  }
  THold(const THold&) = delete;
  THold& operator=(const THold&) = delete;

private:
  int* FCounter;
};

// The hourglass for a scope, unless it already shows.
class TBusyCursor {
public:
  explicit TBusyCursor(bool Active) : FActive(Active && Screen->Cursor() != crHourGlass) {
    if (FActive) {
      Screen->SetCursor(crHourGlass);
    }
  }
  ~TBusyCursor() {
    if (FActive) {
      Screen->SetCursor(crDefault);
    }
  }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
  bool FActive;
};

// One update bracket of a source for a scope.
class TSourceBracket {
public:
  TSourceBracket(TCustomEasyEditSource* Source, TEasyOperation Operation) : FSource(Source) {
    FSource->BeginSourceUpdate(Operation);
  }
  ~TSourceBracket() { FSource->EndSourceUpdate(); }
  TSourceBracket(const TSourceBracket&) = delete;
  TSourceBracket& operator=(const TSourceBracket&) = delete;

private:
  TCustomEasyEditSource* FSource;
};

void ShowSearchError(const std::string& Text) { MessageDlg(Text, mtError, TMsgDlgButtons{mbOK}, 0); }

}  // namespace

// ---- dialogs ----

bool TCustomEasyEdit::CreateEditorDlg(Byte Code, TCustomForm*& Form, bool& Modal) {
  // The dialog units are linked with this one, so that their classes are registered.
  asm volatile("" : : "r"(&EasySearchDlgRegistered), "r"(&EasyReplDlgRegistered));
  Form = nullptr;
  Modal = true;
  bool Handled = false;
  if (OnBeforeCreateDialog) {
    TObject* Supplied = nullptr;
    OnBeforeCreateDialog(this, Code, Supplied, Modal, Handled);
    Form = dynamic_cast<TCustomForm*>(Supplied);
  }
  if (!Handled) {
    TEasySearchSettings* S = SearchSettings();
    auto Make = [](TCustomForm* Instance, TClass Class) -> TCustomForm* {
      if (Instance) {
        return Instance;
      }
      return Class ? dynamic_cast<TCustomForm*>(Class->NewInstance(nullptr)) : nullptr;
    };
    if (Code == DlgFind || Code == DlgReplace) {
      if (FOptions.Contains(eoFindTextAtCursor)) {
        S->TextToFind = ProgramText(SelType != slNone ? RemoveLastLineEnd(SelStrings()->Text())
                                                      : GetEditSource()->GetTextAt(GetCurrentPosition(), false));
      }
      Form = Code == DlgFind ? Make(GlobalSearchDialog, GlobalSearchDialogClass)
                             : Make(GlobalReplaceDialog, GlobalReplaceDialogClass);
    } else if (Code == DlgGotoLine) {
      Form = Make(GlobalGotoLineDialog, GlobalGotoLineDialogClass);
      S->GotoLineNumber = GetCurrentPosition().Y + 1;
    }
  }
  if (!Form) {
    return false;
  }
  Modal = SendMessage(Form->Handle(), 0x857, reinterpret_cast<WPARAM>(this), Code) == 0;
  if (OnAfterCreateDialog) {
    OnAfterCreateDialog(this, Code, Form);
  }
  return true;
}

void TCustomEasyEdit::ExecuteDialog(Byte Code) {
  TCustomForm* Form = nullptr;
  bool Modal = true;
  if (!CreateEditorDlg(Code, Form, Modal)) {
    return;
  }
  if (!Modal) {
    Form->Show();
    return;
  }
  // A registered instance belongs to whoever registered it; every other form is the editor's to free.
  const bool Registered = Form == GlobalSearchDialog || Form == GlobalReplaceDialog || Form == GlobalGotoLineDialog;
  TModalResult Result = mrCancel;
  {
    TScopeGuard Free([Form, Registered] {
      if (!Registered) {
        delete Form;
      }
    });
    Result = Form->ShowModal();
  }
  if (Result == mrCancel) {
    return;
  }
  switch (Code) {
    case DlgFind: Find(); break;
    case DlgReplace: Replace(); break;
    case DlgGotoLine: GotoLine(); break;
    default: break;
  }
}

void TCustomEasyEdit::GotoLine() {
  TCustomEasyEditSource* Source = GetEditSource();
  // The caret keeps its cell, as a move down or up does.
  const int Line = std::max(SearchSettings()->GotoLineNumber - 1, 0);
  const int X = Source->Utf8() && Line < Source->Strings()->Count()
                    ? Source->PositionOfCell(Line, Source->CellColumn(Source->CurrentPosition), false)
                    : Source->CurrentPosition.X;
  Source->JumpTo(X, Line);
}

// ---- find ----

bool TCustomEasyEdit::Find() {
  TEasySearchSettings* S = SearchSettings();
  S->FirstSearch = true;
  S->InReplace = false;
  int Len = 0;
  return DoFind(Len, false, false);
}

bool TCustomEasyEdit::Replace() {
  int Count = 0;
  return ReplaceEx(Count);
}

bool TCustomEasyEdit::ReplaceEx(int& Count) {
  TEasySearchSettings* S = SearchSettings();
  S->FirstSearch = true;
  S->InReplace = true;
  return DoReplace(Count);
}

namespace {
// The cells of the column block as its corners give them now: Left its first, Right the first after it.
TRect BlockCellEdges(TCustomEasyEdit* Edit) {
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  const TRect& R = Edit->SelRect;
  int Left = Source->CellColumn(TPoint{R.Left, R.Top});
  const int RightEnd =
      Edit->Options().Contains(eoReduceBlockSel) ? R.Right : R.Right + Source->CharLengthAt(R.Bottom, R.Right);
  int Right = Source->CellColumn(TPoint{RightEnd, R.Bottom});
  if (Left > Right) {
    std::swap(Left, Right);
  }
  return Rect(Left, R.Top, Right, R.Bottom);
}

// The characters of one line that a search in the selection reads: stored indexes From (its first) to To (the
// first after it).
struct TSegment {
  int From = 0;
  int To = 0;
};

// The part of Line the selection holds now. A stream holds its part of the line; a column block the characters
// wholly inside its cells: one its edge cuts (a wide one, a tab) is not inside, nor are the blanks that fill the
// block's lines past a line's end.
TSegment SelectedSegment(TCustomEasyEdit* Edit, int Line) {
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  TEasyStrings* Lines = Source->Strings();
  const TRect& R = Edit->SelRect;
  if (Edit->SelType == slNone || Line < R.Top || Line > R.Bottom || Line < 0 || Line >= Lines->Count()) {
    return {};
  }
  const std::string_view S = Lines->GetStrView(Line);
  const int Size = static_cast<int>(S.size());
  // The character holding a position (a tab's when inside its blanks).
  auto Index = [&](int Position) {
    if (Position >= EasyMaxInt) {
      return Size;
    }
    const int I = Source->NeedTabs() ? Source->TabStopList()->LinePosToRealPos(*Lines, Line, Position) : Position;
    return std::clamp(I, 0, Size);
  };
  if (Edit->SelType == slStream) {
    const int From = Line == R.Top ? Index(R.Left) : 0;
    return {From, std::max(Line == R.Bottom ? Index(R.Right) : Size, From)};
  }
  const TRect Cells = BlockCellEdges(Edit);
  auto CellOf = [&](int I) { return Source->CellColumn(TPoint{Source->GetRealPos(Line, I), Line}); };
  auto Next = [&](int I) {
    return Source->Utf8() ? static_cast<int>(Utf8NextCharEnd(S, static_cast<std::size_t>(I))) : I + 1;
  };
  auto Previous = [&](int I) {
    return Source->Utf8() ? static_cast<int>(Utf8PrevCharStart(S, static_cast<std::size_t>(I))) : I - 1;
  };
  int From = Index(Source->PositionOfCell(Line, Cells.Left, false));
  while (From < Size && CellOf(From) < Cells.Left) {
    From = Next(From);
  }
  int To = std::max(Index(Source->PositionOfCell(Line, Cells.Right, false)), From);
  while (To > From && CellOf(To) > Cells.Right) {
    To = Previous(To);
  }
  while (To < Size && CellOf(Next(To)) <= Cells.Right) {
    To = Next(To);
  }
  return {From, To};
}

// What a search in the selection reads: the segments of the selection's lines, from line Top on, and their text as a
// store of its own (the search reads lines by reference).
struct TSelectedText {
  int Top = 0;
  std::vector<TSegment> Segments;
  std::unique_ptr<TEasyStrings> Lines = std::make_unique<TEasyStrings>();

  std::string TextOf(TCustomEasyEditSource* Source, std::size_t I) const {
    const TSegment& Seg = Segments[I];
    const std::string_view Line = Source->Strings()->GetStrView(Top + static_cast<int>(I));
    return std::string(Line.substr(static_cast<std::size_t>(Seg.From), static_cast<std::size_t>(Seg.To - Seg.From)));
  }

  int FromOf(int Line) const {
    const int I = Line - Top;
    return I >= 0 && I < static_cast<int>(Segments.size()) ? Segments[static_cast<std::size_t>(I)].From : 0;
  }
  // A point of the text (0-based character, line) as a point of the selected lines, and back.
  TPoint Inside(const TPoint& P) const { return TPoint{P.X - FromOf(P.Y), P.Y - Top}; }
  TPoint Outside(const TPoint& P) const { return TPoint{P.X + FromOf(P.Y + Top), P.Y + Top}; }
};

TSelectedText SelectedText(TCustomEasyEdit* Edit) {
  TSelectedText T;
  if (Edit->SelType == slNone) {
    return T;
  }
  T.Top = Edit->SelRect.Top;
  for (int Line = Edit->SelRect.Top; Line <= Edit->SelRect.Bottom; ++Line) {
    T.Segments.push_back(SelectedSegment(Edit, Line));
    T.Lines->Add(T.TextOf(Edit->GetEditSource(), T.Segments.size() - 1));
  }
  return T;
}
}  // namespace

TPoint TCustomEasyEdit::PointToBlockPoint(const TPoint& P) {
  if (SelType == slNone) {
    return P;
  }
  return TPoint{P.X - SelectedSegment(this, P.Y).From, P.Y - SelRect.Top};
}

TPoint TCustomEasyEdit::BlockPointToPoint(const TPoint& P) {
  if (SelType == slNone) {
    return P;
  }
  const int Line = P.Y + SelRect.Top;
  return TPoint{P.X + SelectedSegment(this, Line).From, Line};
}

namespace {
// Where a search step starts and whether it shows what it finds.
struct TStepPlace {
  const TPoint* From = nullptr;  // the character (0-based) and line to start at instead of the caret's
  bool Show = true;              // false: the match is neither highlighted, selected nor gone to
  // A find repeated where it left an empty match goes on one character further, so that it moves on; a run of
  // replacements instead finds an empty match right after what it put in.
  bool MoveOnFromEmpty = false;
  // A run of replacements in the selection reads what it read when it began, with its own replacements; else the
  // selection as it is now is read.
  const TSelectedText* Selected = nullptr;
};

// One search step of DoFind; At (when given) receives the match's first character (0-based) and line.
bool FindStep(TCustomEasyEdit* Edit, int& Len, bool Silent, bool WrapAround, TPoint* At, TStepPlace Place = {}) {
  Len = 0;
  TEasySearchSettings* S = SearchSettings();
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  THold SearchHold(Edit->SearchRectHold);
  THold SelHold(Edit->SelectionHold, Edit->Options().Contains(eoSelectFoundText) &&
                                         !(Edit->SelType != slNone && S->Scope == scSelectedText));
  if (S->Scope == scSelectedText && Edit->SelType == slNone) {
    if (!Silent && S->FirstSearch) {
      ShowSearchError(EasyConsts::sEmptySel);
    }
    return false;
  }
  bool Found = false;
  bool Again = false;
  {
    TSourceBracket Bracket(Source, oprOther);
    const bool Forward = S->Direction == srForward;
    TEasyStrings* Lines = Edit->GetLines();
    TSelectedText Now;
    const TSelectedText* Scope = nullptr;
    TPoint Start{0, 0};
    if (S->Scope == scSelectedText) {
      const TPoint Caret = Edit->GetCurrentPosition();
      if (S->FirstSearch && S->Origin == sgFromCursor && !Edit->InsideBlock(Caret.X, Caret.Y)) {
        Source->JumpTo(Edit->SelRect.Left, Edit->SelRect.Top);
      }
      if (!Place.Selected) {
        Now = SelectedText(Edit);
      }
      Scope = Place.Selected ? Place.Selected : &Now;
      Lines = Scope->Lines.get();
      Start = Scope->Inside(Place.From ? *Place.From : Source->GetCharacterPos());
    } else {
      Start = Place.From ? *Place.From : Source->GetCharacterPos();
    }
    if (Forward) {
      ++Start.X;
    }
    try {
      TBusyCursor Busy(!Silent);
      const bool First = S->FirstSearch;
      const TPoint Begin = Start;
      Found = S->Search(Lines, Start, Len, Source->Delimiters, Source->Utf8());
      if (Found && Forward && Place.MoveOnFromEmpty && !First && Len == 0 && Start == Begin) {
        const std::string_view Line = Lines->GetStrView(Start.Y);
        const auto X = static_cast<std::size_t>(Start.X - 1);
        Start.X = X < Line.size() && Source->Utf8() ? static_cast<int>(Utf8NextCharEnd(Line, X)) + 1 : Start.X + 1;
        Found = S->Search(Lines, Start, Len, Source->Delimiters, Source->Utf8());
      }
    } catch (const std::exception& E) {
      if (!Silent) {
        ShowSearchError(E.what());
      }
      return false;
    }
    if (Found) {
      const TPoint Match{std::max(Start.X - 1, 0), Start.Y};
      if (At) {
        *At = Scope ? Scope->Outside(Match) : Match;
      }
      if (Place.Show) {
        // StringFound takes a point of the selection as it is now (1-based character).
        const TPoint Shown = Scope ? Edit->PointToBlockPoint(Scope->Outside(Match)) : Match;
        Edit->StringFound(S->Scope, Forward, Len, TPoint{Shown.X + 1, Shown.Y});
      }
    } else if (WrapAround) {
      Source->JumpTo(0, 0);
      Again = true;
    } else if (!Silent && S->ShowNotFound) {
      ShowSearchError(Format(EasyConsts::sNotFound, {S->TextToFind}));
    }
  }
  if (Again) {
    return FindStep(Edit, Len, Silent, false, At, Place);
  }
  return Found;
}
}  // namespace

bool TCustomEasyEdit::DoFind(int& Len, bool Silent, bool WrapAround) {
  TStepPlace Place;
  Place.MoveOnFromEmpty = true;
  return FindStep(this, Len, Silent, WrapAround, nullptr, Place);
}

void TCustomEasyEdit::StringFound(TEasySearchScope Scope, bool ToEnd, int Len, TPoint P) {
  THold Hold(SearchRectHold);
  if (Scope == scSelectedText) {
    P = BlockPointToPoint(P);
  }
  if (P.X > 0) {
    --P.X;
  }
  // The search counts the stored characters (a kept tab is one); the view counts display columns.
  TCustomEasyEditSource* Source = GetEditSource();
  const int X1 = Source->GetRealPos(P.Y, P.X);
  const int X2 = Source->GetRealPos(P.Y, P.X + Len);
  if (!FOptions.Contains(eoDisableSearchHighlight)) {
    SetSearchRect(Rect(X1, P.Y, X2, P.Y));
  }
  if (FOptions.Contains(eoSelectFoundText) && (SelType == slNone || Scope == scGlobal)) {
    SetSelection(Rect(X1, P.Y, X2, P.Y), slStream);
  }
  Source->JumpTo(ToEnd ? X2 : X1, P.Y);
}

void TCustomEasyEdit::FindNext(Byte Code) {
  TEasySearchSettings* S = SearchSettings();
  // A selected-text scope with nothing selected falls back to the whole text; the pending first search then
  // runs there, so that the search goes on after the one report of the empty selection.
  bool ScopeFellBack = false;
  if (SelType == slNone) {
    ScopeFellBack = S->Scope == scSelectedText;
    S->Scope = scGlobal;
  }
  // An incremental search goes on whatever the dialogs' search left pending.
  if (IncrSearchActive && Code != DlgReplace) {
    TCustomEasyEditSource* Source = GetEditSource();
    const TRect OldRect = SearchRect;
    const TPoint OldCaret = GetCurrentPosition();
    const bool OldRunning = IncrSearchRunning;
    IncrSearchRunning = true;
    THold Hold(SearchRectHold);
    // The caret's move to the next match must not drop the selection that marks it.
    THold SelHold(SelectionHold, FOptions.Contains(eoSelectFoundText));
    bool Found = false;
    {
      TScopeGuard Restore([this, OldRunning] { IncrSearchRunning = OldRunning; });
      TSourceBracket Bracket(Source, oprNavigate);
      // The search goes on past the current match: from its end forward, from its start backward. Where found
      // text is not highlighted the match is where the search left the caret, at its start forward and at its end
      // backward, and as long as the search text.
      if (!IncrSearchText.empty() && !IsNullRect(SearchRect)) {
        const bool Forward = S->Direction == srForward;
        Source->JumpTo(Forward ? SearchRect.Right : SearchRect.Left, SearchRect.Top);
      } else if (!IncrSearchText.empty() && FOptions.Contains(eoDisableSearchHighlight)) {
        const int Step = static_cast<int>(IncrSearchText.size());
        const TPoint At = Source->GetCharacterPos();
        const int X = S->Direction == srForward ? At.X + Step : std::max(At.X - Step, 0);
        Source->JumpTo(Source->GetRealPos(At.Y, X), At.Y);
      }
      Found = IncrementalSearch(std::string(), false);
      if (!Found) {
        Source->JumpTo(OldCaret.X, OldCaret.Y);
        SetSearchRect(OldRect);
      }
    }
    if (!Found && S->ShowNotFound) {
      ShowSearchError(Format(EasyConsts::sNotFound, {IncrSearchText}));
    }
    return;
  }
  if (S->FirstSearch && !ScopeFellBack) {
    return;
  }
  S->InReplace = S->InReplace || Code == DlgReplace;
  // Find Again after a Replace All finds the next match: running the Replace All again would change text nobody
  // asked to change. After a replacement asked match by match it goes on asking.
  if (Code == DlgReplace || (S->InReplace && !S->ReplaceAll)) {
    int Count = 0;
    DoReplace(Count);
    return;
  }
  int Len = 0;
  DoFind(Len, false, false);
}

int TCustomEasyEdit::OccurrenceCount() {
  TCustomEasyEditSource* Source = GetEditSource();
  THold Hold(SelectionHold);
  const TPoint Caret = GetCurrentPosition();
  int Count = 0;
  {
    TSourceBracket Bracket(Source, oprNavigate);
    int Len = 0;
    TPoint Last{-1, -1};
    while (DoFind(Len, true, false)) {
      // An empty match that does not move on ends the count instead of repeating for ever.
      const TPoint Now = GetCurrentPosition();
      if (Len == 0 && Now.X == Last.X && Now.Y == Last.Y) {
        break;
      }
      Last = Now;
      ++Count;
    }
    SearchRect = TRect{0, 0, 0, 0};
    Source->JumpTo(Caret.X, Caret.Y);
  }
  return Count;
}

// ---- replace ----

namespace {
enum class TReplaceAnswer { Yes, No, Cancel, All };

// The bytes a replacement text puts into the document: the program's text in the document's encoding. Every
// replacement goes through here.
std::string ReplacementBytes(TCustomEasyEdit* Edit, const std::string& With) { return Edit->DocumentText(With); }

// What one run of replacements has done so far.
struct TReplaceRun {
  int Count = 0;
  int OpenBrackets = 0;  // the brackets (with their undo locks) an All answer opened; DoReplace closes them
  TReplaceAnswer Answer = TReplaceAnswer::Yes;
  TPoint LastEmpty{-1, -1};
  // Where the last replacement's text starts (0-based character, line); -1 before the first. A backward run
  // finds only what ends at or before it, so that it never matches text it put in.
  TPoint Inserted{-1, -1};
  // Without questions nothing is shown until the run ends: the next search starts here (0-based character,
  // line) instead of at the caret, which the run puts there once at its end. -1 before the first replacement.
  TPoint Next{-1, -1};
  // After an empty match forward, replaced or not, the next search starts here: one character past what was
  // put in, so that an empty match is never replaced twice and the run always moves on. -1 otherwise.
  TPoint PastEmpty{-1, -1};
  // In the selection: what the run reads, as the selection held it when the run began, each segment's end moved
  // by the replacements made in it. Each match is found once in that text, however wide what was put in before it
  // on its line; nothing put in is searched again.
  bool InSelection = false;
  TSelectedText Selected;
  // The selection when the run began (a column block's as cells): the run keeps it where its replacements would
  // move or cut it.
  TRect Selection{0, 0, 0, 0};
  int SelectionExcess = 0;  // how far a stream's end lay past its line's end
};
}  // namespace

namespace {
// After a replacement in the selection on Line that made it Grown characters longer: the run's segment there ends
// that much further (and is read again), and the selection keeps what it held. A stream keeps its start (an
// insertion there would move it past what was put in) and ends where its text now ends; a column block keeps its
// cells.
void KeepSelection(TCustomEasyEdit* Edit, TReplaceRun& Run, int Line, int Grown) {
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  const int I = Line - Run.Selected.Top;
  if (I < 0 || I >= static_cast<int>(Run.Selected.Segments.size())) {
    return;
  }
  TSegment& Seg = Run.Selected.Segments[static_cast<std::size_t>(I)];
  Seg.To += Grown;
  Run.Selected.Lines->Put(I, Run.Selected.TextOf(Source, static_cast<std::size_t>(I)));
  // The selection is set as an edit moves it (inside the replacement's bracket), without the test of a selection
  // made anew: one whose corners' positions the run has brought together or past each other stays its scope.
  const TRect& Was = Run.Selection;
  if (Edit->SelType == slBlock) {
    if (Line == Was.Top || Line == Was.Bottom) {
      Edit->SelRect = Edit->BlockPositions(Was);
    }
  } else if (Edit->SelType == slStream) {
    int Right = Edit->SelRect.Right;
    if (Line == Was.Bottom && Was.Right != EasyMaxInt) {
      Right = Source->GetRealPos(Was.Bottom, Run.Selected.Segments.back().To) + Run.SelectionExcess;
    }
    Edit->SelRect = Rect(Was.Left, Was.Top, Right, Was.Bottom);
  }
}
}  // namespace

// One replacement: finds the next match, asks when so set, and replaces it. Returns false to stop.
static bool ReplaceStep(TCustomEasyEdit* Edit, TReplaceRun& Run) {
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  if (Source->ReadOnly()) {
    return false;
  }
  TEasySearchSettings* S = SearchSettings();
  // The replacement becomes document bytes before the search: a document made UTF-8 for it is searched as such.
  const std::string With = ReplacementBytes(Edit, S->ReplaceWith);
  const bool Forward = S->Direction == srForward;
  if (!Run.InSelection && Run.Count == 0 && S->Scope == scSelectedText && Edit->SelType != slNone) {
    Run.InSelection = true;
    Run.Selected = SelectedText(Edit);
    const TRect& R = Edit->SelRect;
    Run.Selection = Edit->SelType == slBlock ? Edit->BlockCells(R) : R;
    if (Edit->SelType == slStream && R.Bottom < Source->Strings()->Count()) {
      const int End = Source->GetRealPos(R.Bottom, static_cast<int>(Source->Strings()->GetStrView(R.Bottom).size()));
      Run.SelectionExcess = R.Right != EasyMaxInt ? std::max(R.Right - End, 0) : 0;
    }
  }
  int Len = 0;
  TPoint At{0, 0};
  {
    // Backward, what the run put in lies after the caret: a pattern reads the line only up to it, and a plain
    // match that would reach into it is passed over for the one before.
    const bool Limited = !Forward && Run.Inserted.Y >= 0;
    S->SearchEnd = !Limited ? TPoint{-1, -1} : Run.InSelection ? Run.Selected.Inside(Run.Inserted) : Run.Inserted;
    TScopeGuard Unlimit([S] { S->SearchEnd = TPoint{-1, -1}; });
    // Without questions the matches are not shown one by one: a run shows its end only.
    TStepPlace Place;
    Place.Show = S->PromptOnReplace;
    Place.Selected = Run.InSelection ? &Run.Selected : nullptr;
    TPoint PastEmpty = Run.PastEmpty;
    Run.PastEmpty = TPoint{-1, -1};
    if (PastEmpty.Y >= 0) {
      Place.From = &PastEmpty;
    } else if (!Place.Show && Run.Next.Y >= 0) {
      Place.From = &Run.Next;
    }
    // A match passed over is neither shown nor where the run goes on from: the caret stays with the last
    // replacement when nothing else is found.
    const bool Show = Place.Show;
    Place.Show = Show && !Limited;
    TPoint Next = Run.Next;
    do {
      if (!FindStep(Edit, Len, false, false, &At, Place)) {
        return false;
      }
      if (!Place.Show) {
        Next = Forward ? TPoint{At.X + std::max(Len, 1), At.Y} : At;
        Place.From = &Next;
      }
    } while (Limited && At.Y == Run.Inserted.Y && At.X + Len > Run.Inserted.X);
    if (!Show) {
      Run.Next = Next;
    } else if (Limited) {
      const TPoint Found = Run.InSelection ? Edit->PointToBlockPoint(At) : At;
      Edit->StringFound(S->Scope, Forward, Len, TPoint{Found.X + 1, Found.Y});
    }
  }
  const int Start = At.X;
  // Where the search goes on after an empty match at Start followed by Put bytes put in: past the character after
  // them, the line's end counting as one.
  auto PastEmptyMatch = [Source, &At, Start](int Put) {
    const std::string_view Line = Source->Strings()->GetStrView(At.Y);
    const int X = Start + Put;
    const int Next = X < static_cast<int>(Line.size()) && Source->Utf8()
                         ? static_cast<int>(Utf8NextCharEnd(Line, static_cast<std::size_t>(X)))
                         : X + 1;
    return TPoint{Next, At.Y};
  };
  if (Len == 0) {
    // A pattern that matches nothing over and over at the same place would never end the loop.
    if (Run.LastEmpty.X == Start && Run.LastEmpty.Y == At.Y) {
      return false;
    }
    Run.LastEmpty = TPoint{Start, At.Y};
  }
  Run.Answer = TReplaceAnswer::Yes;
  if (S->PromptOnReplace) {
    const int R = MessageDlg(Format(EasyConsts::sReplace, {S->TextToFind}), mtWarning,
                             TMsgDlgButtons{mbYes, mbNo, mbCancel, mbAll}, 0);
    Run.Answer = R == mrYes   ? TReplaceAnswer::Yes
                 : R == mrNo  ? TReplaceAnswer::No
                 : R == mrAll ? TReplaceAnswer::All
                              : TReplaceAnswer::Cancel;
  }
  if (Run.Answer == TReplaceAnswer::Cancel) {
    return false;
  }
  if (Run.Answer == TReplaceAnswer::No) {
    if (Len == 0 && Forward) {
      Run.PastEmpty = PastEmptyMatch(0);
    }
    return true;
  }
  if (Run.Answer == TReplaceAnswer::All) {
    S->PromptOnReplace = false;
    S->ReplaceAll = true;
    Source->LockUndo();
    Source->BeginSourceUpdate(oprOther);
    ++Run.OpenBrackets;
  }
  {
    TSourceBracket Bracket(Source, oprOther);
    const int Y = At.Y;
    const int X1 = Source->GetRealPos(Y, Start);
    const int Width = Source->GetRealPos(Y, Start + Len) - X1;
    Source->JumpTo(X1, Y);
    if (Width > 0) {
      Source->DeleteString(Width);
    }
    if (!With.empty()) {
      // The caret stays in front of inserted text: a forward search steps over it, so that a replacement
      // holding the searched text is not found again.
      Source->InsertString(With);
      if (Forward && S->PromptOnReplace) {
        Source->JumpTo(Source->GetRealPos(Y, Start + static_cast<int>(With.size())), Y);
      }
    }
    Run.Inserted = TPoint{Start, Y};
    Run.Next = TPoint{Forward ? Start + static_cast<int>(With.size()) : Start, Y};
    if (Len == 0 && Forward) {
      Run.PastEmpty = PastEmptyMatch(static_cast<int>(With.size()));
    }
    if (Run.InSelection) {
      KeepSelection(Edit, Run, Y, static_cast<int>(With.size()) - Len);
    }
  }
  ++Run.Count;
  Edit->SetSearchRect(TRect{0, 0, 0, 0});
  return true;
}

namespace {
// Whether a run that began at Began has taken long enough to show its progress and to be stopped by Escape.
bool RunIsLong(std::chrono::steady_clock::time_point Began) {
  return std::chrono::steady_clock::now() - Began >= std::chrono::milliseconds(ReplaceAllEscapeAfterMs);
}

// True when the first key waiting is Escape, which is then taken; any other key stays where it waits.
bool EscapeWaiting() {
  MSG Msg;
  if (!PeekMessage(&Msg, 0, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) || Msg.wParam != VK_ESCAPE) {
    return false;
  }
  PeekMessage(&Msg, 0, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
  return true;
}

// The progress a long Replace All reports through OnReplaceProgress.
class TReplaceProgress {
public:
  explicit TReplaceProgress(TCustomEasyEdit* Edit) : FEdit(Edit) {
    TEasySearchSettings* S = SearchSettings();
    FForward = S->Direction == srForward;
    if (S->Scope == scSelectedText && Edit->SelType != slNone) {
      FFirst = std::min(Edit->SelRect.Top, Edit->SelRect.Bottom);
      FLast = std::max(Edit->SelRect.Top, Edit->SelRect.Bottom);
    } else {
      FFirst = 0;
      FLast = std::max(Edit->GetLines()->Count() - 1, 0);
    }
  }
  ~TReplaceProgress() {
    if (FShown && OnReplaceProgress) {
      OnReplaceProgress(FEdit, rpHide, FPercent, FReplaced);
    }
  }
  TReplaceProgress(const TReplaceProgress&) = delete;
  TReplaceProgress& operator=(const TReplaceProgress&) = delete;

  // The run is at Line (-1: not yet anywhere) with Replaced replacements made.
  void Report(int Line, int Replaced) {
    if (!OnReplaceProgress) {
      return;
    }
    const auto Now = std::chrono::steady_clock::now();
    if (FShown && Now - FLastReport < std::chrono::milliseconds(100)) {
      return;
    }
    FLastReport = Now;
    FReplaced = Replaced;
    if (Line >= 0) {
      const long long Lines = static_cast<long long>(FLast) - FFirst + 1;
      const long long Passed = FForward ? Line - FFirst : FLast - Line;
      FPercent = std::max(FPercent, static_cast<int>(std::clamp(Passed * 100 / Lines, 0LL, 100LL)));
    }
    const TReplaceProgressKind Kind = FShown ? rpProgress : rpShow;
    FShown = true;
    OnReplaceProgress(FEdit, Kind, FPercent, FReplaced);
  }

private:
  TCustomEasyEdit* FEdit;
  bool FForward = true;
  int FFirst = 0;
  int FLast = 0;
  bool FShown = false;
  int FPercent = 0;
  int FReplaced = 0;
  std::chrono::steady_clock::time_point FLastReport;
};
}  // namespace

bool TCustomEasyEdit::DoReplace(int& Count) {
  Count = 0;
  TCustomEasyEditSource* Source = GetEditSource();
  if (Source->ReadOnly()) {
    return false;
  }
  TEasySearchSettings* S = SearchSettings();
  THold Hold(SelectionHold);
  const bool SavedShowNotFound = S->ShowNotFound;
  TReplaceRun Run;
  bool Result = false;
  auto RunLoop = [&] {
    const bool Quiet = !S->PromptOnReplace;
    TBusyCursor Busy(Quiet);
    // Every replacement of one Replace All is one undo step; the lines it changes are restyled once, at its end.
    if (Quiet) {
      Source->LockUndo();
      Source->BeginSourceUpdate(oprOther);
      Source->BeginDeferredStyles();
    }
    TScopeGuard Close([Source, Quiet] {
      if (Quiet) {
        Source->EndDeferredStyles();
        Source->EndSourceUpdate();
        Source->UnlockUndo();
      }
    });
    const auto Began = std::chrono::steady_clock::now();
    TReplaceProgress Progress(this);
    do {
      const int Before = Run.Count;
      Result = ReplaceStep(this, Run);
      if (Result && Quiet && Run.Count > Before) {
        const int Y = Run.Next.Y;
        const auto Size = [this, Y] { return static_cast<int>(GetLines()->GetStrView(Y).size()); };
        const int Was = Run.InSelection ? Size() : 0;
        const int More = ReplaceRestOfLine(this, Run.Next);
        Run.Count += More;
        if (More > 0 && Run.InSelection) {
          KeepSelection(this, Run, Y, Size() - Was);
        }
      }
      Count = Run.Count;
      S->ShowNotFound = false;
      if (Result && Quiet && Run.Count / 64 != Before / 64 && RunIsLong(Began)) {
        Progress.Report(Run.Next.Y, Run.Count);
        if (EscapeWaiting()) {
          break;
        }
      }
    } while (Result);
    if (Quiet) {
      SearchRect = TRect{0, 0, 0, 0};
      // The caret goes once to where the last replacement left it: after its text forward, before it backward.
      if (Run.Next.Y >= 0 && Run.Count > 0) {
        Source->JumpTo(Source->GetRealPos(Run.Next.Y, Run.Next.X), Run.Next.Y);
      }
    }
  };
  // The run typed nothing: the word it left the caret in is checked as any other, in a bracket of its own that
  // edits nothing.
  TScopeGuard CheckCaretWord([&] {
    if (Count > 0 && Source->NeedSpell()) {
      TSourceBracket Bracket(Source, oprOther);
      Source->UpdateSpelling(Source->CurrentPosition.Y);
    }
  });
  TScopeGuard CloseOpened([&] {
    for (; Run.OpenBrackets > 0; --Run.OpenBrackets) {
      Source->EndSourceUpdate();
      Source->UnlockUndo();
    }
    S->ShowNotFound = SavedShowNotFound;
  });
  if (S->ReplaceAll) {
    RunLoop();
  } else {
    Result = ReplaceStep(this, Run);
    Count = Run.Count;
    S->ShowNotFound = false;
    if (Result && Run.Answer == TReplaceAnswer::All) {
      RunLoop();
    }
  }
  return Result;
}

// ---- incremental search ----

void TCustomEasyEdit::InitIncrementalSearch() {
  TCustomEasyEditSource* Source = GetEditSource();
  IncrSearchActive = true;
  SearchSettings()->InReplace = false;
  TSourceBracket Bracket(Source, oprOther);
  Source->State.Include(csIncrementalSearchChanged);
}

void TCustomEasyEdit::DoneIncrementalSearch() {
  if (!IncrSearchActive) {
    return;
  }
  TCustomEasyEditSource* Source = GetEditSource();
  TSourceBracket Bracket(Source, oprOther);
  IncrSearchActive = false;
  IncrSearchText.clear();
  Source->State.Include(csIncrementalSearchChanged);
  SetSearchRect(TRect{0, 0, 0, 0});
}

void TCustomEasyEdit::CheckIncrementalSearch() {
  if (!IncrSearchRunning) {
    DoneIncrementalSearch();
  }
}

bool TCustomEasyEdit::IncrementalSearch(const std::string& Chars, bool Backspace) {
  std::string Candidate = IncrSearchText;
  if (Backspace) {
    if (!Candidate.empty()) {
      // The text is the document's: in UTF-8 the last character may be several bytes.
      Candidate.resize(GetUtf8() ? Utf8PrevCharStart(Candidate, Candidate.size()) : Candidate.size() - 1);
    }
  } else {
    Candidate += Chars;
  }
  if (!IncrSearchSettings) {
    IncrSearchSettings = std::make_unique<TEasySearchSettings>();
    IncrSearchSettings->SaveOnDestroy = false;
  }
  TEasySearchSettings* Global = SearchSettings();
  TEasySearchSettings* S = IncrSearchSettings.get();
  S->CaseSensitive = Global->CaseSensitive;
  S->Direction = Global->Direction;
  S->TextToFind = Candidate;
  S->WholeWordsOnly = false;
  S->InReplace = false;
  S->RegularExpr = false;
  S->FirstSearch = false;
  const bool Forward = S->Direction == srForward;
  TPoint Start = GetEditSource()->GetCharacterPos();
  if (Forward) {
    ++Start.X;
  }
  int Len = 0;
  if (!Candidate.empty() && S->Search(GetLines(), Start, Len, DelimSet, GetUtf8())) {
    IncrSearchText = Candidate;
    const bool OldRunning = IncrSearchRunning;
    IncrSearchRunning = true;
    {
      TScopeGuard Restore([this, OldRunning] { IncrSearchRunning = OldRunning; });
      THold SelHold(SelectionHold, FOptions.Contains(eoSelectFoundText));
      // The caret stays at the match's start searching forward (its end backward), so that the next
      // character extends the same match.
      StringFound(scGlobal, !Forward, Len, Start);
    }
    return true;
  }
  if (Backspace) {
    IncrSearchText = Candidate;
    if (Candidate.empty()) {
      SetSearchRect(TRect{0, 0, 0, 0});
    }
  }
  return false;
}

bool TCustomEasyEdit::IncrementalSearchKey(char Key) {
  if (!IncrSearchActive) {
    return false;
  }
  if (Key == '\x1B') {
    DoneIncrementalSearch();
    return true;
  }
  if (Key == '\b') {
    if (!IncrSearchText.empty()) {
      IncrementalSearch(std::string(), true);
    }
    return true;
  }
  if (static_cast<unsigned char>(Key) < 32) {
    return false;
  }
  IncrementalSearch(DocumentText(std::string(1, Key)), false);
  return true;
}
