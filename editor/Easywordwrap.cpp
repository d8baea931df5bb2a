// The wrap list, and the editor's wrap pass: the break rule, the lazy wrapping of lines on demand and the
// column correction at row ends.
#include "editor/Easywordwrap.h"
#include "editor/Easyutils.h"

#include "editor/Easyeditor.h"
#include "editor/Easypages.h"
#include "editor/Easystrings.h"
#include "editor/Easytab.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <chrono>

Z_IMPLEMENT_CLASS(TEasyWrapList, TObject)

namespace {
constexpr int MaxInt = EasyMaxInt;
constexpr std::size_t KeptPendingRows = 4096;

// The part of a tabbed line's expanded form that the rows being wrapped look at, fetched as the wrap moves along
// the line: rows break where the painter paints them, and no more of the line is expanded than they cover.
// A wrap of the whole line fetches large parts at once; one around an edit usually needs a few rows, so it starts
// with a part those rows cover and takes larger ones as it goes on.
struct TExpandedPiece {
  static constexpr int MostChunk = 65536;
  TExpandedPiece(TTabStopList* ATabs, const TEasyStrings* ALines, int ALine, int AChunk = MostChunk)
      : Tabs(ATabs), Lines(ALines), Line(ALine), Chunk(AChunk) {}
  TTabStopList* Tabs;
  const TEasyStrings* Lines;
  int Line;
  int Chunk;
  std::string Text;  // positions Base .. Base + size of the expanded line
  int Base = 0;
  bool ToEnd = false;  // Text reaches the line's end
  bool Fetched = false;

  // Makes Text start at the character of position Pos - 1 (a character's start) and hold Need positions more, or
  // the rest of the line.
  void Cover(int Pos, int Need) {
    const int First = Pos - 1;
    const long long Want = static_cast<long long>(First) + Need;
    if (Fetched && First >= Base && (ToEnd || Want <= Base + static_cast<long long>(Text.size()))) {
      return;
    }
    Base = First;
    const int To = static_cast<int>(std::min<long long>(Base + std::max<long long>(Need * 2LL, Chunk), MaxInt - 1));
    ToEnd = Tabs->LinePart(*Lines, Line, Base, To, Text);
    Fetched = true;
    Chunk = std::min(Chunk * 2, MostChunk);
  }
};

// Whether a line with tabs fits in one row of N cells whole, told from its cells without expanding it: its
// characters' cells, a tab's blanks up to its stop. Lines that fill the row or more are broken as usual. A UTF-8
// character takes no more cells than it has bytes: a line whose bytes fit needs no count of its characters.
bool FitsOneRow(TTabStopList& Tabs, const std::string& Text, bool Utf8, int N) {
  auto Fits = [&](bool CountCells) {
    int Cells = 0;
    std::size_t From = 0;
    for (;;) {
      const std::size_t Tab = Text.find('\t', From);
      const std::size_t To = Tab == std::string::npos ? Text.size() : Tab;
      if (!CountCells && To - From >= static_cast<std::size_t>(N)) {
        return false;
      }
      Cells += CountCells ? Utf8Cells(Text, static_cast<int>(From), static_cast<int>(To)) : static_cast<int>(To - From);
      if (Cells >= N) {
        return false;
      }
      if (Tab == std::string::npos) {
        return true;
      }
      Cells = Tabs.Get(Cells);
      From = Tab + 1;
    }
  };
  return Fits(false) || (Utf8 && Text.size() < 4 * static_cast<std::size_t>(N) + 16 && Fits(true));
}

// One row of Line from position Pos (1-based), as WordBreakProc gives it, in the stored text or, with Piece, in the
// line's expanded form; Reach is how far past Pos a break usually looks. A row that seems to end the line before the
// line ends reaches past the part fetched (characters with many combining marks take many bytes a cell): it is
// broken again in a part twice as long.
void BreakRow(TCustomEasyEdit& Edit, int Line, const std::string& Text, TExpandedPiece* Piece, int Reach, int& Pos) {
  if (Piece == nullptr) {
    Edit.WordBreakProc(Line, Text, Pos);
    return;
  }
  for (long long Need = Reach;; Need *= 2) {
    Piece->Cover(Pos, static_cast<int>(std::min<long long>(Need, MaxInt / 4)));
    int Local = Pos - Piece->Base;
    Edit.WordBreakProc(Line, Piece->Text, Local);
    if (Local != MaxInt || Piece->ToEnd || Need >= MaxInt / 4) {
      Pos = Local == MaxInt ? MaxInt : Local + Piece->Base;
      return;
    }
  }
}
}  // namespace

// ---- TEasyWrapList ----

int TEasyWrapList::LowerBound(int Line, int EndChar) const {
  int Lo = 0;
  int N = Count();
  while (N > 0) {
    const int Half = N / 2;
    const TEasyWrapRow R = Row(Lo + Half);
    if (R.Line < Line || (R.Line == Line && R.EndChar < EndChar)) {
      Lo += Half + 1;
      N -= Half + 1;
    } else {
      N = Half;
    }
  }
  return Lo;
}

void TEasyWrapList::Settle() {
  for (int I = FShift.From; I < FShift.End; ++I) {
    Shift(FRows[static_cast<std::size_t>(I)], FShift.Delta);
  }
  FShift = TShift();
}

int TEasyWrapList::FirstRowOf(int Line) const { return LowerBound(Line, -1); }

void TEasyWrapList::ClearLines(int First, int Last) {
  Settle();
  const int From = FirstRowOf(First);
  const int To = Last == MaxInt ? Count() : FirstRowOf(Last + 1);
  if (To > From) {
    FRows.erase(FRows.begin() + From, FRows.begin() + To);
  }
}

void TEasyWrapList::Trim() {
  const std::size_t Room = FRows.size() + FRows.size() / 16;
  if (FRows.capacity() > Room + Room / 2) {
    std::vector<TEasyWrapRow> Rows;
    Rows.reserve(Room);
    Rows.assign(FRows.begin(), FRows.end());
    FRows.swap(Rows);
  }
}

void TEasyWrapList::ReplaceLines(int First, int Last, const std::vector<TEasyWrapRow>& Rows) {
  Settle();
  ReplaceRows(FirstRowOf(First), Last == MaxInt ? Count() : FirstRowOf(Last + 1), Rows);
}

void TEasyWrapList::ReplaceRows(int From, int To, const std::vector<TEasyWrapRow>& Rows) {
  const int Old = To - From;
  const int New = static_cast<int>(Rows.size());
  // The common edit changes one line without changing its row count: the rows are overwritten in place.
  const int Common = std::min(Old, New);
  std::copy(Rows.begin(), Rows.begin() + Common, FRows.begin() + From);
  if (New > Old) {
    FRows.insert(FRows.begin() + To, Rows.begin() + Common, Rows.end());
  } else if (Old > New) {
    FRows.erase(FRows.begin() + From + New, FRows.begin() + To);
  }
}

void TEasyWrapList::SpliceRows(int From, int To, int End, const std::vector<TEasyWrapRow>& Rows, int Delta) {
  int Start = To;  // the first row (counted before the change) that waits for Delta
  if (FShift.From < FShift.End && FShift.End == End && FShift.From <= End) {
    // The rows that wait end where these do: rows before the change that wait get their move now, rows after
    // it up to those that wait get Delta now, and those that wait get Delta with their own.
    for (int I = FShift.From; I < std::min(From, FShift.End); ++I) {
      Shift(FRows[static_cast<std::size_t>(I)], FShift.Delta);
    }
    for (int I = To; I < FShift.From; ++I) {
      Shift(FRows[static_cast<std::size_t>(I)], Delta);
    }
    Start = std::max(To, FShift.From);
    Delta += FShift.Delta;
  } else {
    Settle();
  }
  ReplaceRows(From, To, Rows);
  const int Moved = static_cast<int>(Rows.size()) - (To - From);
  FShift = Delta != 0 && Start < End ? TShift{Start + Moved, End + Moved, Delta} : TShift();
}

bool TEasyWrapList::NeedWrap(int N, bool ByRow, int& Last, int& First) const {
  bool Need = false;
  if (ByRow) {
    Need = N >= Count();
  } else {
    Need = (FRows.empty() && N >= 0) || (!FRows.empty() && FRows.back().Line < N);
  }
  if (!Need) {
    return false;
  }
  First = FRows.empty() ? 0 : FRows.back().Line + 1;
  Last = N;
  if (ByRow && !FRows.empty()) {
    Last = N - (Count() - FRows.back().Line);
  }
  Last = std::max(Last, First) + cDefaultWrapDelta;
  return true;
}

void TEasyWrapList::CheckWrapUpdated(int N, bool ByRow) {
  int First = 0;
  int Last = 0;
  if (OnUpdateWordWrap && NeedWrap(N, ByRow, Last, First)) {
    OnUpdateWordWrap(this, First, Last);
  }
}

int TEasyWrapList::IndexFromPoint(const TPoint& P, bool AtRowEnd) {
  CheckWrapUpdated(P.Y, false);
  const int X = P.X;
  const int Y = P.Y;
  const int Pos = LowerBound(Y, X);
  auto Holds = [&](int I) {
    if (I < 0 || I >= Count()) {
      return false;
    }
    const TEasyWrapRow R = Row(I);
    return R.Line == Y && X >= R.StartChar && (X < R.EndChar || (X == R.EndChar && (AtRowEnd || X == MaxInt)));
  };
  if (Holds(Pos)) {
    return Pos;
  }
  if (Holds(Pos - 1)) {
    return Pos - 1;
  }
  for (int I = Pos + 1; I < Count() && FRows[static_cast<std::size_t>(I)].Line == Y; ++I) {
    if (Row(I).EndChar >= X) {
      return I;
    }
  }
  return Pos < Count() && FRows[static_cast<std::size_t>(Pos)].Line == Y ? Pos : -1;
}

TPoint TEasyWrapList::PointToWrapPoint(const TPoint& P, bool AtRowEnd) {
  const int I = IndexFromPoint(P, AtRowEnd);
  if (I < 0) {
    return P;
  }
  return TPoint{P.X == MaxInt ? MaxInt : P.X - Row(I).StartChar, I};
}

int TEasyWrapList::IndexFromWrapPoint(const TPoint& P) {
  CheckWrapUpdated(P.Y, true);
  if (FRows.empty()) {
    return -1;
  }
  return std::clamp(P.Y, 0, Count() - 1);
}

TPoint TEasyWrapList::WrapPointToPoint(const TPoint& P) {
  const int I = IndexFromWrapPoint(P);
  if (I < 0) {
    return P;
  }
  const TEasyWrapRow R = Row(I);
  return TPoint{P.X == MaxInt ? MaxInt : P.X + R.StartChar, R.Line};
}

TPoint TEasyWrapList::WrapPointToPointEx(const TPoint& P) {
  TPoint Q = WrapPointToPoint(P);
  if (!FRows.empty() && P.Y > Count() - 1) {
    Q.Y += P.Y - (Count() - 1);
  }
  return Q;
}

// ---- the editor's wrap pass ----

int TCustomEasyEdit::GetWrapWidth() {
  if (FOptions.Contains(eoBreakWordsAtMargin)) {
    return std::max(FMargin->Position(), 1) * FPainter->GetDefaultCharWidth();
  }
  return ClientWidth() - GetLeftIndent() - 2;
}

void TCustomEasyEdit::WordBreakProc(int Line, const std::string& Text, int& Pos) {
  int N = FPainter->GetWrapLenForLine(Line, Text, Pos);
  const int Length = static_cast<int>(Text.size());
  TCustomEasyEditSource* Source = GetEditSource();
  const bool Utf8 = Source->Utf8();
  if (Utf8) {
    // The row holds N cells: as many bytes as the characters that fit, and at least one character.
    const int Bytes = Utf8ByteAtCell(Text, Pos - 1, N, false) - (Pos - 1);
    N = Bytes > 0 ? Bytes : Utf8ByteAtCell(Text, Pos - 1, 1, true) - (Pos - 1);
  }
  if (Length - Pos + 1 <= N) {
    Pos = MaxInt;
    return;
  }
  int Q = Pos + N;  // the first character that does not fit
  bool Stopped = false;
  for (int I = 0, P = Q; I <= N && P >= Pos; ++I, --P) {
    if (Text[static_cast<std::size_t>(P - 1)] == '\x01') {
      Q = P - 1;
      Stopped = Q >= Pos;
      break;
    }
    if (Source->IsDelimiter(Text, P) && (!Utf8 || Utf8CharStart(Text, P) == P)) {
      Q = P;
      Stopped = true;
      break;
    }
  }
  if (!Stopped) {
    Q = Pos + N - 1;
  }
  Pos = Q + 1;
  if (Pos > Length) {
    Pos = MaxInt;
  }
}

void TCustomEasyEdit::AddToWrapList(const std::string& Text, int Line, int Start, int Row, int Next) {
  (void)Text, (void)Row;
  FPendingRows.push_back(TEasyWrapRow{Line, Next == MaxInt ? MaxInt : Next - 1, Start});
}

bool TCustomEasyEdit::UpdateWordWrap(int First, int Last, bool Update) {
  const int Count = LineCount();
  if (!HandleAllocated() || (First >= Count && !(First == 0 && Count == 0))) {
    return false;
  }
  First = std::min(First, WrappedUpTo + 1);
  First = std::max(First, 0);
  TCustomEasyEditSource* Source = GetEditSource();
  if (!FWrapAhead && (Source->Parser() || Source->NeedSpell() || Source->Options().Contains(srHighlightUrls))) {
    ParseStrings(First, Last);
  }
  if (!FWordWrap && !NeedStoreInfo()) {
    const bool Had = FWrapList->Count() > 0;
    FWrapList->Clear();
    WrappedUpTo = -1;
    WrapUpdating = true;
    {
      TScopeGuard Done([this] { WrapUpdating = false; });
      WordWrapUpdated(false);
    }
    if (Had && NeedPages()) {
      // The pages were split by rows; now they hold whole lines again.
      PageChanged(GetDefaultPage());
    }
    return Had;
  }
  const bool Paged = NeedPages() && FPages->Count() > 0;
  if (Paged) {
    FWrapMemo.Line = -1;  // rows follow the sheets' widths
  }
  if (First == 0) {
    FWrapKeptTabs = Source->NeedTabs();
    FWrapTabStops = Source->TabStopList()->GetTabStops();
  }
  const int OldCount = FWrapList->Count();
  const int OldUpTo = WrappedUpTo;
  const int FirstRow = FWrapList->FirstRowOf(First);
  // With pages shown the rows are followed sheet by sheet: in page layout each row wraps at the width of the
  // sheet it falls on, and a pass to the end stops below the view.
  TWrapSheet Sheet;
  if (Paged) {
    Sheet = FirstWrapSheet(FirstRow);
  }
  const int FirstSheet = Sheet.Index;
  const bool SheetWidths = PageLayout() && Paged && !FOptions.Contains(eoBreakWordsAtMargin);
  const int ViewBottom = FWindowLine + ClientHeight();
  bool PastView = false;
  WrapUpdating = true;
  bool Changed = true;
  int Wrapped = First - 1;
  {
    // A pass that fails drops the rows it made; one that ends has handed them over already.
    TScopeGuard Done([this] {
      WrapUpdating = false;
      FPendingRows.clear();
    });
    int Row = FirstRow;
    FPainter->InitWordWrap(SheetWidths ? PageLayoutWrapWidth(FPages->Page(Sheet.Settings)) : GetWrapWidth(),
                           std::string());
    // One row more: the sheet step below runs after each row.
    auto RowAdded = [&] {
      ++Row;
      if (!Paged || --Sheet.RowsLeft > 0) {
        return;
      }
      NextWrapSheet(Sheet);
      if (SheetWidths) {
        FPainter->InitWordWrap(PageLayoutWrapWidth(FPages->Page(Sheet.Settings)), std::string());
      }
      if (PageLayout() && Last == MaxInt && Sheet.Top > ViewBottom) {
        PastView = true;
      }
    };
    FPendingRows.clear();
    bool Spliced = false;  // the rows were put in place around an edit
    const int End = std::min(Last, Count - 1);
    // Every line takes a row at least: a long pass to a given line takes its room at once, not by growing.
    if (Last != MaxInt && End - First >= static_cast<int>(KeptPendingRows)) {
      FPendingRows.reserve(static_cast<std::size_t>(End - First + 1) + static_cast<std::size_t>(End - First) / 8);
    }
    for (int D = First; D <= End; ++D) {
      if (PastView && D > First) {
        break;
      }
      std::string Extra;
      BeforeWrapString(D, Extra);
      const std::string& Text = GetLines()->GetStrRef(D);
      if (FWordWrap && !Paged && First == Last && WrapAroundEdit(D, Text, FirstRow)) {
        Spliced = true;
        Row = FWrapList->FirstRowOf(D + 1);
      } else if (FWordWrap && WrapsExpanded(D, Text) &&
                 FitsOneRow(*Source->TabStopList(), Text, Source->Utf8(), FPainter->GetWrapLenForLine(D, Text, 1))) {
        FPendingRows.push_back(TEasyWrapRow{D, MaxInt, 0});
        RowAdded();
        if (!Paged) {
          NoteWrapped(D, Text);
        }
      } else if (FWordWrap && !Text.empty()) {
        // A line with tabs breaks in its expanded form, where its rows' positions are.
        TExpandedPiece Piece(Source->TabStopList(), Source->Strings(), D);
        TExpandedPiece* Expanded = WrapsExpanded(D, Text) ? &Piece : nullptr;
        const int Reach = 4 * FPainter->GetWrapLenForLine(D, Text, 1) + 16;
        int Start = 0;
        int Pos = 1;
        for (;;) {
          BreakRow(*this, D, Text, Expanded, Reach, Pos);
          AddToWrapList(Text, D, Start, Row, Pos);
          RowAdded();
          if (Pos == MaxInt) {
            break;
          }
          Start = Pos - 1;
        }
        if (!Paged) {
          NoteWrapped(D, Text);
        }
      } else {
        FPendingRows.push_back(TEasyWrapRow{D, MaxInt, 0});
        RowAdded();
      }
      Wrapped = D;
      if (!PageLayout() && Last == MaxInt && FWindowLine + cDefaultWrapDelta < Row) {
        break;
      }
    }
    const int NewRows = static_cast<int>(FPendingRows.size());
    const int OldRows = FWrapList->FirstRowOf(Wrapped + 1) - FirstRow;
    // Rows below the wrapped lines stay valid when they keep their places, or when every sheet wraps alike;
    // otherwise they are dropped and wrapped again, at their new sheets' widths, when they are needed.
    const bool KeepBelow =
        Last != MaxInt && (Wrapped >= OldUpTo || NewRows == OldRows || !SheetWidths || SheetsWrapAlike());
    if (!Spliced) {
      FWrapList->ReplaceLines(First, KeepBelow ? Wrapped : MaxInt, FPendingRows);
    }
    // Rows added a part at a time while paging through a long document leave the list up to twice the room
    // it needs once it reaches the end.
    if (Wrapped >= Count - 1) {
      FWrapList->Trim();
    }
    // A pass over a whole long document leaves room for millions of rows; the next pass usually wraps a few
    // lines, so such room is handed back instead of kept beside the row list.
    if (FPendingRows.capacity() > KeptPendingRows) {
      std::vector<TEasyWrapRow>().swap(FPendingRows);
    } else {
      FPendingRows.clear();
    }
    WrappedUpTo = KeepBelow ? std::max(OldUpTo, Wrapped) : Wrapped;
    Changed = !(First == Last && FWrapList->Count() == OldCount);
  }
  if (Paged && First == 0 && Last == MaxInt) {
    // Everything was wrapped anew (or wrapping was just switched on): every page is laid out again.
    PageChanged(GetDefaultPage());
  } else if (Paged && First <= OldUpTo) {
    // Rows the pages were split by have changed: the pages from the first changed row's sheet on are laid out
    // again (a repaint follows only when rows moved). Rows only added below the ones wrapped before, as lazy
    // wrapping does, change no page laid out so far.
    TEasyPage* From = FPages->Page(std::min(FirstSheet, FPages->Count() - 1));
    if (FWrapList->Count() != OldCount) {
      PageChanged(From);
    } else {
      FPages->LaidOut = std::min(FPages->LaidOut, From->Index());
    }
  }
  // A line wrapped again into as many rows changes neither the scroll range nor the view; the edit that asked for
  // it places the caret itself.
  if (Update && (Changed || Paged)) {
    WordWrapUpdated(First == 0 && Last == MaxInt);
  }
  return Changed;
}

namespace {
// Lines shorter than this are wrapped whole at every edit.
constexpr int WrapMemoFrom = 16384;
}  // namespace

void TCustomEasyEdit::CheckWrapTabs() {
  TCustomEasyEditSource* Source = GetEditSource();
  if (!FWordWrap || !HandleAllocated() || Source == nullptr || FWrapList->Count() == 0 || WrapUpdating) {
    return;
  }
  if (FWrapKeptTabs != Source->NeedTabs() || FWrapTabStops != Source->TabStopList()->GetTabStops()) {
    UpdateWordWrap(0, MaxInt, true);
  }
}

bool TCustomEasyEdit::WrapsExpanded(int Line, const std::string& Text) {
  TCustomEasyEditSource* Source = GetEditSource();
  return Source->NeedTabs() && Source->Strings()->TabBefore(Line, Text.size());
}

void TCustomEasyEdit::NoteWrapped(int Line, const std::string& Text) {
  if (static_cast<int>(Text.size()) < WrapMemoFrom) {
    if (FWrapMemo.Line == Line) {
      FWrapMemo.Line = -1;
    }
    return;
  }
  TCustomEasyEditSource* Source = GetEditSource();
  TEasyStrings* Strings = Source->Strings();
  TTabStopList* Tabs = Source->TabStopList();
  TWrapMemo& M = FWrapMemo;
  M.Strings = Strings;
  M.Line = Line;
  M.Stamp = Strings->TextStamp();
  M.Length = static_cast<int>(Text.size());
  M.WrapLen = FPainter->GetWrapLenForLine(Line, Text, 1);
  M.Utf8 = Source->Utf8();
  M.Delimiters = Source->Delimiters;
  M.Tabs = WrapsExpanded(Line, Text);
  M.TabStops = Tabs->GetTabStops();
  M.Anchors.clear();
  M.ShiftFrom = static_cast<std::size_t>(-1);
  M.LastTab = -1;
  if (!M.Tabs) {
    return;
  }
  // The first tab from every 64 bytes on, with where it stands in the expanded line: an edit's rows are wrapped
  // again up to the first such tab after it. One walk from tab to tab.
  constexpr std::size_t AnchorSpacing = 64;
  const bool Utf8 = Source->Utf8();
  std::size_t Next = 0;  // the first byte from which a tab is an anchor
  std::size_t From = 0;
  int Pos = 0;
  int Cells = 0;
  for (;;) {
    const std::size_t Tab = Text.find('\t', From);
    const std::size_t To = Tab == std::string::npos ? Text.size() : Tab;
    Pos += static_cast<int>(To - From);
    Cells += Utf8 ? Utf8Cells(Text, static_cast<int>(From), static_cast<int>(To)) : static_cast<int>(To - From);
    if (Tab == std::string::npos) {
      break;
    }
    if (Tab >= Next) {
      M.Anchors.push_back(TWrapMemo::TAnchor{static_cast<int>(Tab), Pos, Cells});
      Next = (Tab / AnchorSpacing + 1) * AnchorSpacing;
    }
    const int Blanks = Tabs->Get(Cells) - Cells;
    Pos += Blanks;
    Cells += Blanks;
    From = Tab + 1;
  }
  M.LastTab = static_cast<int>(Text.rfind('\t'));
}

bool TCustomEasyEdit::MendWrapAnchors(int Line, const std::string& Text, int From, int Tail, int& FromPos, int& SamePos,
                                      int& DeltaPos, int& BlankFrom) {
  TCustomEasyEditSource* Source = GetEditSource();
  TEasyStrings* Strings = Source->Strings();
  TTabStopList* Tabs = Source->TabStopList();
  TWrapMemo& M = FWrapMemo;
  const int Length = static_cast<int>(Text.size());
  const int Delta = Length - M.Length;
  const int NewTail = Length - Tail;
  FromPos = Tabs->LineRealPosToPos(*Strings, Line, From);
  SamePos = MaxInt;
  DeltaPos = 0;
  // The text before the change expands as it did. After it, the expanded text is the old one moved from the end
  // of the first unchanged tab that ends where the stops after it fall alike in both.
  const std::size_t Count = M.Anchors.size();
  auto FirstFrom = [&](std::size_t Lo, int Byte) {
    for (std::size_t Hi = Count; Lo < Hi;) {
      const std::size_t Mid = Lo + (Hi - Lo) / 2;
      if (M.AnchorAt(Mid).Byte < Byte) {
        Lo = Mid + 1;
      } else {
        Hi = Mid;
      }
    }
    return Lo;
  };
  const std::size_t Kept = FirstFrom(0, From);
  const std::size_t Tail0 = FirstFrom(Kept, M.Length - Tail);
  std::size_t Sync = Count;
  constexpr std::size_t Tries = 4;
  for (std::size_t I = Tail0; I < Count && I - Tail0 < Tries; ++I) {
    const TWrapMemo::TAnchor Was = M.AnchorAt(I);
    const int Byte = Was.Byte + Delta;
    const int Pos = Tabs->LineRealPosToPos(*Strings, Line, Byte);
    const int Cells = Tabs->LineCellsBefore(*Strings, Line, Pos);
    const int NewEnd = Tabs->Get(Cells);
    const int OldEnd = Tabs->Get(Was.Cells);
    if (!Tabs->StopsAlike(OldEnd, NewEnd)) {
      continue;
    }
    SamePos = Pos + (NewEnd - Cells);
    DeltaPos = SamePos - (Was.Pos + OldEnd - Was.Cells);
    BlankFrom = std::max(Pos, Was.Pos + DeltaPos);
    // The anchors from here on are those of the old text moved: the move waits in Shift for those after this one.
    const TWrapMemo::TAnchor Move{Delta, DeltaPos, NewEnd - OldEnd};
    auto Add = [](TWrapMemo::TAnchor& A, const TWrapMemo::TAnchor& B) {
      A = TWrapMemo::TAnchor{A.Byte + B.Byte, A.Pos + B.Pos, A.Cells + B.Cells};
    };
    if (M.ShiftFrom >= Count) {
      M.ShiftFrom = I + 1;
      M.Shift = TWrapMemo::TAnchor{};
    } else if (M.ShiftFrom <= I) {
      for (std::size_t K = M.ShiftFrom; K <= I; ++K) {
        Add(M.Anchors[K], M.Shift);
      }
      M.ShiftFrom = I + 1;
    }
    for (std::size_t K = I + 1; K < M.ShiftFrom; ++K) {
      Add(M.Anchors[K], Move);
    }
    Add(M.Shift, Move);
    M.Anchors[I] = TWrapMemo::TAnchor{Byte, Pos, Cells};
    Sync = I;
    break;
  }
  const std::size_t MiddleTab =
      NewTail > From ? std::string_view(Text)
                           .substr(static_cast<std::size_t>(From), static_cast<std::size_t>(NewTail - From))
                           .rfind('\t')
                     : std::string_view::npos;
  if (SamePos == MaxInt && M.LastTab < From && MiddleTab == std::string_view::npos) {
    // No tab from the change on, before it or after: positions there are bytes moved by the change.
    SamePos = FromPos + (NewTail - From);
    DeltaPos = Delta;
    BlankFrom = SamePos;
  }
  // The line's last tab and the anchors, for the text now.
  int LastTab = M.LastTab;
  if (M.LastTab >= M.Length - Tail) {
    LastTab = M.LastTab + Delta;
  } else if (MiddleTab != std::string_view::npos) {
    LastTab = From + static_cast<int>(MiddleTab);
  } else if (M.LastTab >= From) {
    LastTab = From > 0 ? static_cast<int>(Text.rfind('\t', static_cast<std::size_t>(From - 1))) : -1;
  }
  M.LastTab = LastTab;
  // The anchors in the change and those before the one met go; a move waiting for anchors after them moves down.
  if (Sync > Kept) {
    M.Anchors.erase(M.Anchors.begin() + static_cast<std::ptrdiff_t>(Kept),
                    M.Anchors.begin() + static_cast<std::ptrdiff_t>(Sync));
    if (M.ShiftFrom < Count) {
      M.ShiftFrom = M.ShiftFrom >= Sync ? M.ShiftFrom - (Sync - Kept) : std::min(M.ShiftFrom, Kept);
    }
  }
  if (M.ShiftFrom >= M.Anchors.size()) {
    M.ShiftFrom = static_cast<std::size_t>(-1);
  }
  return SamePos != MaxInt;
}

// Wraps Line again around what changed since it was wrapped whole, into FPendingRows: the rows before the change
// whose breaks looked at nothing it touched are kept, the rows from there are wrapped again until one starts
// where an old row started in the unchanged end of the line, and from there the old rows follow, moved by the
// change. False (nothing done) when the line's rows or what they were made with are not known.
bool TCustomEasyEdit::WrapAroundEdit(int Line, const std::string& Text, int FirstRow) {
  TCustomEasyEditSource* Source = GetEditSource();
  TEasyStrings* Strings = Source->Strings();
  TWrapMemo& M = FWrapMemo;
  int From = 0;
  int Tail = 0;
  const int Length = static_cast<int>(Text.size());
  const int N = FPainter->GetWrapLenForLine(Line, Text, 1);
  const bool Expanded = WrapsExpanded(Line, Text);
  if (M.Line != Line || M.Strings != Strings || Length < WrapMemoFrom || M.WrapLen != N || M.Utf8 != Source->Utf8() ||
      M.Delimiters != Source->Delimiters || M.Tabs != Expanded ||
      (Expanded && M.TabStops != Source->TabStopList()->GetTabStops()) || WrappedUpTo < Line ||
      !Strings->ChangedOnlyBetween(M.Stamp, Line, From, Tail)) {
    return false;
  }
  const int OldEnd = FWrapList->FirstRowOf(Line + 1);
  if (OldEnd <= FirstRow || FWrapList->Row(OldEnd - 1).EndChar != MaxInt || FWrapList->Row(FirstRow).StartChar != 0) {
    return false;
  }
  Tail = std::min(Tail, std::min(Length, M.Length));
  From = std::min(From, Length);
  // Positions of the rows: bytes, or in a line with tabs positions of its expanded form.
  int FromPos = From;
  int SamePos = Length - Tail;
  int Delta = Length - M.Length;
  int BlankFrom = SamePos;
  if (Expanded) {
    MendWrapAnchors(Line, Text, From, Tail, FromPos, SamePos, Delta, BlankFrom);
  }
  // A break looks at most at the bytes of a row's cells and a character's bytes around them.
  const int Reach = 4 * N + 16;
  // The last old row that starts far enough before the change.
  int Lo = FirstRow;
  for (int A = FirstRow + 1, B = OldEnd - 1; A <= B;) {
    const int Mid = A + (B - A) / 2;
    if (FWrapList->Row(Mid).StartChar + Reach <= FromPos) {
      Lo = Mid;
      A = Mid + 1;
    } else {
      B = Mid - 1;
    }
  }
  // Characters with many combining marks take more bytes a cell: the row before that one kept only when the cells
  // from its start to the change are more than its break looks at (the text before the change is as it was).
  auto CellsBefore = [&](int Start) {
    if (Expanded) {
      TTabStopList* Tabs = Source->TabStopList();
      return Tabs->LineCellsBefore(*Strings, Line, FromPos) - Tabs->LineCellsBefore(*Strings, Line, Start);
    }
    return Source->Utf8() ? Utf8Cells(Text, Start, FromPos) : FromPos - Start;
  };
  while (Lo > FirstRow && CellsBefore(FWrapList->Row(Lo - 1).StartChar) <= N + 2) {
    --Lo;
  }
  FPendingRows.clear();
  // Rows starting here in the new text are rows of the old text moved by the change.
  const int Same = SamePos >= MaxInt - 8 ? MaxInt : SamePos + 8;
  TExpandedPiece Piece(Source->TabStopList(), Strings, Line, 4 * Reach);
  int Start = FWrapList->Row(Lo).StartChar;
  int Pos = Start + 1;
  int Old = Lo;
  while (Expanded || Pos <= Length) {
    BreakRow(*this, Line, Text, Expanded ? &Piece : nullptr, Reach, Pos);
    FPendingRows.push_back(TEasyWrapRow{Line, Pos == MaxInt ? MaxInt : Pos - 1, Start});
    if (Pos == MaxInt) {
      break;
    }
    Start = Pos - 1;
    if (Start >= Same) {
      while (Old < OldEnd && FWrapList->Row(Old).StartChar < Start - Delta) {
        ++Old;
      }
      if (Old < OldEnd && FWrapList->Row(Old).StartChar == Start - Delta) {
        break;
      }
    }
  }
  if (Pos == MaxInt || (!Expanded && Pos > Length)) {
    Old = OldEnd;  // wrapped to the line's end
  }
  // The rows from Lo up to the old row met are replaced; the old rows from there on move with the change.
  // Rows wrapped again as they were, before the change, show what they showed.
  int Unchanged = 0;
  while (Unchanged < static_cast<int>(FPendingRows.size()) && Lo + Unchanged < Old) {
    const TEasyWrapRow& New = FPendingRows[static_cast<std::size_t>(Unchanged)];
    const TEasyWrapRow Was = FWrapList->Row(Lo + Unchanged);
    if (New.StartChar != Was.StartChar || New.EndChar != Was.EndChar || New.EndChar == MaxInt ||
        New.EndChar > FromPos) {
      break;
    }
    ++Unchanged;
  }
  // Rows wrapped again after the change that start in the unchanged end of the text, where the old rows started
  // before it moved, and end as those did, show what those showed, in the same places when the row count stays.
  // Without formatting marks that end begins, for the eye, where the blanks of the tab it starts after begin both
  // before and after the change: a row often starts among them.
  const int ShownFrom = FOptions.Contains(eoPaintFormattingMarks) || SamePos == MaxInt ? SamePos : BlankFrom;
  const bool Moved = Old - Lo != static_cast<int>(FPendingRows.size());
  int Changed = static_cast<int>(FPendingRows.size());
  while (!Moved && Changed > Unchanged && SamePos != MaxInt) {
    const TEasyWrapRow& New = FPendingRows[static_cast<std::size_t>(Changed - 1)];
    const TEasyWrapRow Was = FWrapList->Row(Lo + Changed - 1);
    if (New.StartChar < ShownFrom || New.StartChar != Was.StartChar + Delta ||
        (New.EndChar == MaxInt ? Was.EndChar != MaxInt : Was.EndChar == MaxInt || New.EndChar != Was.EndChar + Delta)) {
      break;
    }
    --Changed;
  }
  FSplicedRows = TSplicedRows{Line, Lo + Unchanged, Lo + Changed - 1, Moved, {}};
  if (!Moved && Changed > Unchanged) {
    // How much of each row put in place still shows what it showed: a row that starts where it did shows the same up
    // to the change; after text put in (nothing taken out) a row that starts as far on as the text moved shows the
    // same up to the first tab after the change, whose blanks may take up the move, and the cells after it then
    // move. Two cells before those ends are drawn again too: a combining mark put in is drawn over the cells of the
    // character before it.
    const int NewTail = Length - Tail;
    const bool Inserted = M.Length - Tail == From;
    TTabStopList* Tabs = Source->TabStopList();
    auto PosOf = [&](int Byte) { return Expanded ? Tabs->LineRealPosToPos(*Strings, Line, Byte) : Byte; };
    auto Cells = [&](int A, int B) {
      if (B <= A) {
        return 0;
      }
      if (Expanded) {
        return Tabs->LineCellsBefore(*Strings, Line, B) - Tabs->LineCellsBefore(*Strings, Line, A);
      }
      return Source->Utf8() ? Utf8Cells(Text, A, B) : B - A;
    };
    const int MovedFrom = Inserted ? PosOf(NewTail) : MaxInt;
    const int MovedBy = MovedFrom - FromPos;
    std::size_t NextTab = std::string::npos;
    if (Inserted && Expanded) {
      NextTab = Text.find('\t', static_cast<std::size_t>(NewTail));
    }
    const int MovedTo = !Inserted ? MaxInt
                        : NextTab == std::string::npos ? (Expanded ? PosOf(Length) : Length)
                                                       : PosOf(static_cast<int>(NextTab));
    constexpr int Margin = 2;
    for (int I = Unchanged; I < Changed; ++I) {
      const TEasyWrapRow& New = FPendingRows[static_cast<std::size_t>(I)];
      const TEasyWrapRow Was = FWrapList->Row(Lo + I);
      int Same = New.StartChar;  // the row shows what it showed from its start up to here
      if (New.StartChar == Was.StartChar && New.StartChar < FromPos) {
        Same = std::min({FromPos, New.EndChar, Was.EndChar});
      } else if (Inserted && New.StartChar >= MovedFrom && New.StartChar < MovedTo &&
                 New.StartChar - Was.StartChar == MovedBy) {
        Same = std::min({MovedTo, New.EndChar, Was.EndChar == MaxInt ? MaxInt : Was.EndChar + MovedBy});
      }
      FSplicedRows.KeptCells.push_back(std::max(Cells(New.StartChar, Same) - Margin, 0));
    }
  }
  FWrapList->SpliceRows(Lo, Old, OldEnd, FPendingRows, Delta);
  M.Stamp = Strings->TextStamp();
  M.Length = Length;
  return true;
}

bool TCustomEasyEdit::WorkAhead(int BudgetMs) {
  TCustomEasyEditSource* Source = GetEditSource();
  const int Count = LineCount();
  if (!HandleAllocated() || Source == nullptr || PageLayout() || Count == 0) {
    return false;
  }
  // Pieces of this many lines, until the time is up.
  constexpr int Piece = 4096;
  const int Reach = WorkAheadReach();
  const bool Lexing = Source->Parser() != nullptr;
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(BudgetMs);
  bool Wrapped = false;
  for (;;) {
    const bool Lex = Lexing && Source->ParsedUpTo() <= Reach;
    const bool Wrap = FWordWrap && WrappedUpTo < Reach;
    if (!Lex && !Wrap) {
      break;
    }
    if (std::chrono::steady_clock::now() >= End) {
      break;
    }
    if (Lex) {
      // Only states: a line gets its styles, addresses and spelling when it is shown.
      const int Last = std::min(Source->ParsedUpTo() + Piece, Reach);
      Source->ParseToString(Last, Last + 1);
    } else {
      const int First = WrappedUpTo + 1;
      {
        FWrapAhead = true;
        TScopeGuard Done([this] { FWrapAhead = false; });
        UpdateWordWrap(First, std::min(First + Piece, Reach), false);
      }
      Wrapped = true;
    }
  }
  if (Wrapped) {
    WordWrapUpdated(false);
  }
  return (Lexing && Source->ParsedUpTo() <= Reach) || (FWordWrap && WrappedUpTo < Reach);
}

int TCustomEasyEdit::WorkAheadReach() {
  // A line lexed or wrapped gets its record: its text is copied out of the block a large file was loaded in, some
  // 130 bytes for a line of 60. Working ahead over every line of a very large file would so hold it more than twice
  // over and keep the program busy for minutes; it stops this far below the view's top instead (a whole page up to
  // this size), and goes on when the view comes down. A jump beyond lexes what it passes then, as without it.
  constexpr int AheadLines = 1 << 19;
  constexpr std::size_t AheadBytes = std::size_t{32} << 20;
  TEasyStrings* Strings = GetEditSource()->Strings();
  const int Count = LineCount();
  const int Top = std::clamp(TopLine(), 0, Count - 1);
  // Keys typed in one line change the count by the bytes they put in or took out, which is no reason to count
  // again: the reach stays while every change since was one of the caret line's.
  int From = 0;
  const bool SameText =
      FAhead.Stamp == Strings->TextStamp() ||
      Strings->ChangedOnlyAfter(FAhead.Stamp, GetEditSource()->CurrentPosition.Y, From);
  if (FAhead.Strings != Strings || !SameText || FAhead.Top != Top || FAhead.Count != Count) {
    // Counted once per view and text: the lines' lengths are read in place, without making their records.
    const int Limit = Top + std::min(AheadLines, Count - 1 - Top);
    std::size_t Bytes = 0;
    int Line = Top;
    while (Line < Limit && Bytes <= AheadBytes) {
      Bytes += Strings->GetStrView(Line).size() + 1;
      ++Line;
    }
    FAhead = TAheadReach{Strings, Strings->TextStamp(), Top, Count, Line};
  }
  return FAhead.Reach;
}

TCustomEasyEdit::TWrapSheet TCustomEasyEdit::FirstWrapSheet(int Row) {
  // The walk starts at the last laid-out page that begins at or before the row (its place is known and the rows
  // before it are unchanged), so that an edit far down does not walk every page above it.
  int Known = 0;
  int Start = 0;
  const int LastLine = FWrapList->Count() > 0 ? FWrapList->Row(FWrapList->Count() - 1).Line : -1;
  for (int Lo = 1, Hi = std::min(FPages->LaidOut, FPages->Count()) - 1; Lo <= Hi;) {
    const int Mid = (Lo + Hi) / 2;
    const TEasyPage* P = FPages->Page(Mid);
    const int First =
        P->FirstLine <= LastLine ? FWrapList->IndexFromPoint(TPoint{P->FirstChar, P->FirstLine}, false) : -1;
    if (First >= 0 && First <= Row) {
      Known = Mid;
      Start = First;
      Lo = Mid + 1;
    } else {
      Hi = Mid - 1;
    }
  }
  TWrapSheet S;
  S.Index = S.Settings = Known;
  S.Top = Known == 0 ? FPages->Page(0)->GetTopGutterHeight() : FPages->Page(Known)->Top;
  S.RowsLeft = FPages->Page(Known)->TextRows();
  while (Row >= Start + S.RowsLeft) {
    Start += S.RowsLeft;
    NextWrapSheet(S);
    if (S.Index >= FPages->Count()) {
      // The pages not made yet are all alike: whole ones are passed at once.
      const TEasyPage* Default = FPages->Page(0);
      const int Skip = (Row - Start) / S.RowsLeft;
      S.Index += Skip;
      Start += Skip * S.RowsLeft;
      S.Top += Skip * (Default->GetRealPageSize().cy + Default->TopGutterHeight());
    }
  }
  S.RowsLeft = Start + S.RowsLeft - Row;
  return S;
}

void TCustomEasyEdit::NextWrapSheet(TWrapSheet& S) {
  const TEasyPage* Prev = FPages->Page(S.Settings);
  ++S.Index;
  // A page not made yet will copy the default page's settings when it is added.
  S.Settings = S.Index < FPages->Count() ? S.Index : 0;
  const TEasyPage* Page = FPages->Page(S.Settings);
  S.Top += Prev->GetRealPageSize().cy + Page->TopGutterHeight();
  S.RowsLeft = Page->TextRows();
}

bool TCustomEasyEdit::SheetsWrapAlike() {
  // Known until a page's size or margins change (a page added copies the default page and changes nothing).
  if (FSheetsAlike < 0) {
    FSheetsAlike = 1;
    const int Width = PageLayoutWrapWidth(FPages->Page(0));
    for (int I = 1; I < FPages->Count() && FSheetsAlike == 1; ++I) {
      FSheetsAlike = PageLayoutWrapWidth(FPages->Page(I)) == Width ? 1 : 0;
    }
  }
  return FSheetsAlike == 1;
}

int TCustomEasyEdit::TopLine() {
  if (PageLayout()) {
    // WindowLine is a pixel offset: the first line of the page at the top of the view.
    return NeedPages() && FPages->Count() > 0 ? GetPageAt(TPoint{0, FWindowLine}, false)->FirstLine : 0;
  }
  if (FWordWrap) {
    const int I = FWrapList->IndexFromWrapPoint(TPoint{0, FWindowLine});
    if (I >= 0) {
      return FWrapList->Row(I).Line + (FWindowLine - I);
    }
  }
  int Line = FWindowLine;
  GetRealLineIndex(Line);
  return Line;
}

void TCustomEasyEdit::OnUpdateWordWrap(TObject* Sender, int First, int Last) {
  (void)Sender;
  // A running pass is not entered again: what it has not wrapped yet is measured by estimate meanwhile.
  if (First < LineCount() && !WrapUpdating) {
    UpdateWordWrap(First, Last, false);
  }
}

void TCustomEasyEdit::WordWrapUpdated(bool Repaint) {
  if (Repaint) {
    Invalidate();
  }
  ScrollHeightCache = 0;
  UpdateScrollBars();
  UpdateScrollPos();
}

void TCustomEasyEdit::CheckAfterLineEnd(int Line, int& Column, bool AtRowEnd) {
  if (!FWordWrap || Column <= 0) {
    return;
  }
  const int I = FWrapList->IndexFromPoint(TPoint{Column, Line}, AtRowEnd);
  if (I < 0) {
    return;
  }
  const TEasyWrapRow R = FWrapList->Row(I);
  const std::string& Text = GetLines()->GetStrRef(Line);
  const int Len = FPainter->GetWrapLenForLine(Line, Text, R.StartChar + 1);
  if (WrapsExpanded(Line, Text)) {
    // The row's cells in the expanded line.
    TEasyStrings* Strings = GetEditSource()->Strings();
    TTabStopList* Tabs = GetEditSource()->TabStopList();
    if (Tabs->LineCellsBefore(*Strings, Line, Column) - Tabs->LineCellsBefore(*Strings, Line, R.StartChar) > Len) {
      --Column;
    }
    return;
  }
  if (GetEditSource()->Utf8() ? Utf8Cells(Text, R.StartChar, Column) > Len : Len + R.StartChar < Column) {
    --Column;
  }
}
