// The memo source's search and replace over its lines or its selection, the search dialog hooks, and bracket
// matching that skips strings and comments.
#include "codeeditor/Dcstring.h"
#include "codeeditor/Replunit.h"
#include "codeeditor/Searrepldlg.h"
#include "codeeditor/Searunit.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "suitebase/Dcinpfrm.h"
#include "suitebase/Dcregexpr.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace Dcstring {

namespace {
// Upper case by code page 1252, worked out once for all 256 byte values, so that folding a text
// costs one look-up per character.
const std::array<char, 256>& UpperTable() {
  static const std::array<char, 256> T = [] {
    std::array<char, 256> R{};
    for (int B = 0; B < 256; ++B) {
      R[static_cast<std::size_t>(B)] = static_cast<char>(Cp1252Upper(static_cast<unsigned char>(B)));
    }
    return R;
  }();
  return T;
}

// Replaces byte by byte and keeps the length, so a position found in folded text is also valid in
// the original.
void Fold(std::string& S) {
  const auto& T = UpperTable();
  for (char& C : S) {
    C = T[static_cast<unsigned char>(C)];
  }
}

// Shows the busy cursor while it lives (unless it already shows).
class TBusyCursor {
public:
  // May be nested: an inner object finds the hourglass already showing and changes nothing at
  // either end, so the outermost one restores the old cursor.
  TBusyCursor() : FOld(Screen->Cursor()) {
    if (FOld != crHourGlass) {
      Screen->SetCursor(crHourGlass);
    }
  }
  ~TBusyCursor() {
    if (FOld != crHourGlass) {
      Screen->SetCursor(FOld);
    }
  }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
  TCursor FOld;
};

// Where the last zero-length match was, so that repeating a search always advances.
struct TZeroMatch {
  bool Valid = false;
  Integer Line = 0;
  // Counted from 1 in the searched strings, which for a search in the selection are the
  // selection's own lines.
  Integer Col = 0;
};
// One record shared by all memo sources. A first search resets it, and so does a non-empty match
// of a regular expression.
TZeroMatch GZeroMatch;

// The memo source's lines as they show (tabs expanded), read-only: what a search over the whole text reads.
class TDisplayLines : public TStrings {
public:
  explicit TDisplayLines(TCustomMemoSource* Source) : FSource(Source) {}
  // The edits do nothing on purpose: the base class demands them, but this list is only a view of
  // the source's lines.
  void Clear() override {}
  void Delete(Integer) override {}
  void Insert(Integer, const std::string&) override {}

protected:
  std::string Get(Integer Index) const override {
    const TStringItem* Item = FSource->GetStringItem(Index);
    if (Item == nullptr) {
      return {};
    }
    return FSource->LineHasTabs(Item) ? FSource->ExpandTabString(Item->Text) : Item->Text;
  }

public:
  // The stored line itself when it shows as stored (no tab), so that a search reads it without a copy.
  const std::string* ShownAsStored(Integer Index) const {
    // The pointer leads into the source itself and holds only as long as that line is not changed.
    const TStringItem* Item = FSource->GetStringItem(Index);
    return Item != nullptr && !FSource->LineHasTabs(Item) ? &Item->Text : nullptr;
  }
  Integer GetCount() const override { return FSource->GetStrCount(); }

private:
  TCustomMemoSource* FSource;
};
}  // namespace

// ---- options ----

TSearchOptions* TCustomMemoSource::GetSearchOptions() { return Dcstring::GetSearchOptions(); }

// Copies into the one shared options object, so the new options apply to the other memo sources as
// well.
void TCustomMemoSource::SetSearchOptions(TSearchOptions* Options) { Dcstring::GetSearchOptions()->Assign(Options); }

void TCustomMemoSource::ToggleCaseSensitiveSearch() {
  GetSearchOptions()->CaseSensitive = !GetSearchOptions()->CaseSensitive;
}

void TCustomMemoSource::ToggleRegularExprSearch() {
  GetSearchOptions()->RegularExpr = !GetSearchOptions()->RegularExpr;
}

// Prepares the options before a dialog is shown. The scope becomes the selection when the caret
// lies in it or exactly at one of its ends, which are tested separately: with columns 3 to 8
// selected, a caret at 8 still counts.
void TCustomMemoSource::SmartSearchOptions() {
  TSearchOptions* O = GetSearchOptions();
  if (FOptions.Contains(soFindTextAtCursor)) {
    O->TextToFind = GetTextAtCursor();
  }
  const bool OnSelection = FSelectionType != stNotSelected &&
                           (IsPosInBlock(GetCurChar(), GetCurLine()) ||
                            (GetCurChar() == FBlockBegin->CharPos && GetCurLine() == FBlockBegin->LinePos) ||
                            (GetCurChar() == FBlockEnd->CharPos && GetCurLine() == FBlockEnd->LinePos));
  O->Scope = OnSelection ? ssSelectedText : ssGlobal;
}

// Tells whether an error needs no further report. Without modal dialogs it counts as handled from
// the start; otherwise OnSearchException can take it over. On false the callers throw or show the
// message.
bool TCustomMemoSource::HandleSearchException(const std::string& Error) {
  bool Handled = !ModalSearchAndReplace;
  if (OnSearchException) {
    OnSearchException(this, Error, Handled);
  }
  return Handled;
}

void TCustomMemoSource::BeforeFindReplace(bool InReplace) {
  if (OnBeforeFindReplace) {
    OnBeforeFindReplace(this, InReplace);
  }
}

// ---- find ----

bool TCustomMemoSource::Find() {
  TSearchOptions* O = GetSearchOptions();
  // Makes the search honour the chosen origin; SearchinStrings clears the flag, and repeated
  // searches go on from the caret.
  O->FirstSearch = true;
  O->InReplace = false;
  O->ShowNotFound = true;
  Integer Len = 0;
  return InternalFind(Len);
}

bool TCustomMemoSource::Replace() {
  TSearchOptions* O = GetSearchOptions();
  O->FirstSearch = true;
  // Remembered for FindNext, which then repeats the replacement instead of a plain search.
  O->InReplace = true;
  O->ShowNotFound = true;
  return InternalReplace();
}

bool TCustomMemoSource::FindNext() {
  TSearchOptions* O = GetSearchOptions();
  O->ShowNotFound = true;
  // Without a selection the old scope would make the repeated search fail, so it is widened to the
  // whole text.
  if (FSelectionType == stNotSelected) {
    O->Scope = ssGlobal;
  }
  // No search has run yet, so there is nothing to repeat.
  if (O->FirstSearch) {
    return false;
  }
  if (O->InReplace) {
    return InternalReplace();
  }
  Integer Len = 0;
  return InternalFind(Len);
}

// Looks for the next match from Pos, whose Y is a line counted from 0 and whose X is a column
// counted from 1. On success Pos is the start of the match and FoundLen its length. After a miss
// Pos may already have been set to the origin, so it is not to be used then.
bool SearchinStrings(TStrings* Strings, TSearchOptions* Options, TPoint& Pos, const std::bitset<256>& Delims,
                     Integer& FoundLen) {
  if (Strings == nullptr || Options == nullptr) {
    return false;
  }
  TSearchOptions* O = Options;
  const Integer Count = Strings->Count();
  if (Count == 0) {
    return false;
  }
  Integer& Line = Pos.Y;
  Integer& Col = Pos.X;
  const bool Forward = O->Direction == sdForward;
  if (O->FirstSearch) {
    GZeroMatch.Valid = false;
    if (O->Origin == soEntireScope) {
      if (Forward) {
        Line = 0;
        Col = 1;
      } else {
        Line = Count - 1;
        // Stands for "behind everything": a backward search accepts matches that start left of
        // this column.
        Col = MaxInt;
      }
    }
    O->FirstSearch = false;
  }
  if (O->TextToFind.empty()) {
    return false;
  }
  std::unique_ptr<Dcregexpr::TRegExpr> Expr;
  if (O->RegularExpr) {
    Expr = std::make_unique<Dcregexpr::TRegExpr>(O->TextToFind, O->CaseSensitive);
  }
  std::string Pattern = O->TextToFind;
  // The lines are folded in the same way below. A regular expression gets the text unchanged and
  // is told about case when it is created.
  if (!O->CaseSensitive) {
    Fold(Pattern);
  }
  const auto PLen = static_cast<Integer>(Pattern.size());
  std::string Buffer;
  const auto* Display = dynamic_cast<const TDisplayLines*>(Strings);
  // Returns the stored line itself when neither folding nor tab expansion is needed, otherwise a
  // copy in Buffer. The reference holds only until the next call, which may overwrite Buffer.
  auto LineText = [&](Integer L) -> const std::string& {
    if (Display && (O->CaseSensitive || Expr)) {
      if (const std::string* Stored = Display->ShownAsStored(L)) {
        return *Stored;
      }
    }
    Buffer = Strings->Strings(L);
    if (!O->CaseSensitive && !Expr) {
      Fold(Buffer);
    }
    return Buffer;
  };
  // An empty line matches only "^", "$" and "^$", at its column 1 with nothing matched; the matcher reports that
  // match at column 0, which must not read as "not found". Open says whether column 1 lies in the searched range.
  auto EmptyLineMatch = [&](Integer L, bool Open) {
    Integer P = 1;
    Integer Len = 0;
    if (!Open || !Expr->Find(std::string(), P, Len, Forward)) {
      return false;
    }
    if (GZeroMatch.Valid && GZeroMatch.Line == L && GZeroMatch.Col == 1) {
      return false;  // the same empty match again: the search moves on to the next line
    }
    Line = L;
    Col = 1;
    FoundLen = 0;
    GZeroMatch = TZeroMatch{true, L, 1};
    return true;
  };
  // Start counts from 0, and both ends of the line count as delimiters. With "cat" in "concat cat"
  // and a blank as delimiter, the hit at 3 fails because of the "n" before it, while the hit at 7
  // passes.
  auto WholeWordAt = [&](const std::string& S, Integer Start, Integer Len) {
    if (!O->WholeWordsOnly) {
      return true;
    }
    const bool Before = Start == 0 || Delims[static_cast<Byte>(S[static_cast<std::size_t>(Start - 1)])];
    const bool After =
        Start + Len >= static_cast<Integer>(S.size()) || Delims[static_cast<Byte>(S[static_cast<std::size_t>(Start + Len)])];
    return Before && After;
  };
  if (Forward) {
    Integer From = std::max<Integer>(Col, 1) - 1;  // 0-based start of the search on the first line
    // The start column applies to the first line only; the following ones are searched from their
    // beginning.
    for (Integer L = std::max<Integer>(Line, 0); L < Count; ++L, From = 0) {
      const std::string& S = LineText(L);
      if (Expr) {
        if (S.empty()) {
          if (EmptyLineMatch(L, From == 0)) {
            return true;
          }
          continue;
        }
        Integer Start = From;
        while (Start <= static_cast<Integer>(S.size())) {
          Integer P = Start + 1;
          Integer Len = 0;
          if (!Expr->Find(S, P, Len, true) || P <= Start) {
            break;  // nothing at or after the start: the matcher reads no further than the last character
          }
          // For "x*" on "abc" the first match is empty at column 1 and the caret stays there. The
          // next search finds column 1 again, recognises it, and goes on to column 2.
          if (Len == 0 && GZeroMatch.Valid && GZeroMatch.Line == L && GZeroMatch.Col == P) {
            Start = P;  // the same empty match again: one character on
            continue;
          }
          if (WholeWordAt(S, P - 1, Len)) {
            Line = L;
            Col = P;
            FoundLen = Len;
            GZeroMatch = Len == 0 ? TZeroMatch{true, L, P} : TZeroMatch{};
            return true;
          }
          // P counts from 1 and Start from 0, so this resumes one character right of the rejected
          // match's start.
          Start = P;
        }
        continue;
      }
      std::size_t Pos = static_cast<std::size_t>(From);
      while (Pos <= S.size()) {
        Pos = S.find(Pattern, Pos);
        if (Pos == std::string::npos) {
          break;
        }
        if (WholeWordAt(S, static_cast<Integer>(Pos), PLen)) {
          Line = L;
          Col = static_cast<Integer>(Pos) + 1;
          FoundLen = PLen;
          return true;
        }
        // One character on, not the pattern's length, so that a whole word overlapping the
        // rejected hit is still found.
        ++Pos;
      }
    }
    return false;
  }
  // Backward: a match starts left of the start column; each line without its trailing blanks.
  Integer Limit = Col;  // 1-based: a match starts before this column
  for (Integer L = std::min<Integer>(Line, Count - 1); L >= 0; --L, Limit = MaxInt) {
    // A copy, because the blanks are cut off below and LineText may have returned the stored line.
    std::string S = LineText(L);
    while (!S.empty() && static_cast<Byte>(S.back()) <= ' ') {
      S.pop_back();
    }
    if (Expr) {
      if (S.empty()) {
        if (EmptyLineMatch(L, Limit > 1)) {
          return true;
        }
        continue;
      }
      // End falls at every step, so the scan of a line always ends.
      Integer End = std::min<Integer>(Limit - 1, static_cast<Integer>(S.size()));
      while (End >= 1) {
        Integer P = End;
        Integer Len = 0;
        if (!Expr->Find(S, P, Len, false)) {
          break;
        }
        // An empty match behind the last character ("$") counts while it lies left of the start column.
        const bool AtLineEnd = Len == 0 && P == static_cast<Integer>(S.size()) + 1 && P < Limit;
        if (P > End && !AtLineEnd) {
          --End;
          continue;
        }
        if (Len == 0 && GZeroMatch.Valid && GZeroMatch.Line == L && GZeroMatch.Col == P) {
          End = P - 1;  // the same empty match again: one character on
          continue;
        }
        if (WholeWordAt(S, P - 1, Len)) {
          Line = L;
          Col = P;
          FoundLen = Len;
          GZeroMatch = Len == 0 ? TZeroMatch{true, L, P} : TZeroMatch{};
          return true;
        }
        End = P - 1;
      }
      continue;
    }
    if (PLen > static_cast<Integer>(S.size())) {
      continue;
    }
    // Limit counts from 1 and Start from 0, hence the 2. For "abc" in "abcabc" with Limit 4, Start
    // is min(2, 3) = 2 and the search to the left finds 0, that is column 1. Limit 1 gives -1, and
    // the line is passed over.
    Integer Start = std::min<Integer>(Limit - 2, static_cast<Integer>(S.size()) - PLen);
    while (Start >= 0) {
      const std::size_t Pos = S.rfind(Pattern, static_cast<std::size_t>(Start));
      if (Pos == std::string::npos) {
        break;
      }
      if (WholeWordAt(S, static_cast<Integer>(Pos), PLen)) {
        Line = L;
        Col = static_cast<Integer>(Pos) + 1;
        FoundLen = PLen;
        return true;
      }
      Start = static_cast<Integer>(Pos) - 1;
    }
  }
  return false;
}

// Runs one search from the caret, selects the match if the options ask for it and moves the caret.
// FoundLen is 0 on a miss. A miss or a faulty expression is reported through HandleSearchException
// first and through Inform if that does not take it.
bool TCustomMemoSource::InternalFind(Integer& FoundLen) {
  FoundLen = 0;
  TSearchOptions* O = GetSearchOptions();
  // Held during the whole search so that moving the caret leaves the selection alone; the guard
  // releases it even when an exception leaves the method.
  ++SelectionLock;
  const TScopeGuard Unlock([this] { --SelectionLock; });
  bool Result = false;
  BeforeFindReplace(false);
  const bool Selection = O->Scope == ssSelectedText;
  // A first search complains about the missing selection, while a repeated one just finds nothing.
  if (Selection && FSelectionType == stNotSelected) {
    if (O->FirstSearch && !HandleSearchException(SErrEmptySel)) {
      throw Exception(SErrEmptySel);
    }
    return false;
  }
  InUpdate(this, Reason::Find, [&] {
    // A text that contains a delimiter is no single word, so the whole-word test is dropped. The
    // shared options are changed, so it stays off for later searches too.
    if (O->WholeWordsOnly && !O->RegularExpr &&
        std::any_of(O->TextToFind.begin(), O->TextToFind.end(), [&](char C) { return IsDelimiter(C); })) {
      O->WholeWordsOnly = false;
    }
    TPoint Start = GetCaretPoint();
    if (Selection) {
      // A first search from the cursor needs a caret inside the selection or at a valid position
      // of it. The return leaves only the update's function, and Result stays false.
      if (O->FirstSearch && O->Origin == soFromCursor && !IsPosInBlock(Start.X, Start.Y) &&
          !IsValidBlockPos(Start.X, Start.Y)) {
        if (!HandleSearchException(SErrOutsideSel)) {
          throw Exception(SErrOutsideSel);
        }
        return;
      }
      // The selection is searched as a list of strings of its own, so the caret is converted to
      // its coordinates and a match is converted back below.
      Start = PointToSelPoint(Start);
    }
    Integer Line = Start.Y;
    Integer Col = O->Direction == sdForward ? Start.X + 1 : Start.X + 1;
    bool Found = false;
    bool Failed = false;
    {
      TBusyCursor Busy;
      try {
        TDisplayLines Display(this);
        TPoint At{Col, Line};
        Found = SearchinStrings(Selection ? static_cast<TStrings*>(FSelectionStrings) : &Display, O, At, FDelimSet,
                                FoundLen);
        Col = At.X;
        Line = At.Y;
      } catch (Exception& E) {
        // Keeps the "not found" message from following the error that was just reported.
        Failed = true;
        if (!HandleSearchException(E.Message())) {
          Inform(E.Message());
        }
      }
    }
    if (Found) {
      TPoint P{Col - 1, Line};
      if (Selection) {
        P = SelPointToPoint(P);
      }
      FoundRect = TRect{P.X, P.Y, P.X + FoundLen, P.Y + 1};
      // When the search runs inside a selection, that selection is kept, since it is still the
      // scope of the next search.
      if (FOptions.Contains(soSelectFoundText) && (FSelectionType == stNotSelected || !Selection)) {
        FBlockBegin->SetPosition(P.X, P.Y);
        FBlockEnd->SetPosition(P.X + FoundLen, P.Y);
        // A match without length leaves nothing selected.
        FSelectionType = FoundLen > 0 ? stStreamSel : stNotSelected;
      }
      // Behind the match going forward, at its start going backward, so the next search does not
      // find it again. The replace methods rely on this caret position.
      JumpTo(O->Direction == sdForward ? P.X + FoundLen : P.X, P.Y);
      Result = true;
    } else if (!Failed && O->ShowNotFound) {
      const std::string Msg = Format(SErrNotFound, {O->GetDisplayTextToFind()});
      if (!HandleSearchException(Msg)) {
        Inform(Msg);
      }
    }
  });
  return Result;
}

// ---- replace ----

bool TCustomMemoSource::ReplaceStep() {
  TSearchOptions* O = GetSearchOptions();
  Integer Len = 0;
  if (GetReadOnly() || !InternalFind(Len)) {
    return false;
  }
  if (O->PromptOnReplace) {
    const TMemoAnswer Answer = Ask(Format(SAskReplace, {O->GetDisplayTextToFind()}), true);
    if (Answer == TMemoAnswer::Cancel) {
      return false;
    }
    if (Answer == TMemoAnswer::No) {
      return true;
    }
    if (Answer == TMemoAnswer::All) {
      O->PromptOnReplace = false;
      O->ReplaceAll = true;
      BeginUpdate(Reason::Replace);  // closed by the replace-all loop
    }
  }
  ReplaceFound(Len);
  ++ReplaceCount;
  return true;
}

// Replaces the match InternalFind has just found, which lies right of the caret after a backward
// search and left of it after a forward one. The backward branch therefore deletes at once, while
// the forward branch first steps back by Len.
void TCustomMemoSource::ReplaceFound(Integer Len) {
  TSearchOptions* O = GetSearchOptions();
  const bool OldJumping = FJumping;
  FJumping = true;
  TScopeGuard RestoreJumping([&] { FJumping = OldJumping; });
  InUpdate(this, Reason::Replace, [&] {
    const TSelectionType T = FSelectionType;
    ++SelectionLock;
    TScopeGuard Unlock([this] { --SelectionLock; });
    // Len counts display columns: a match may end or start inside a tab's expansion.
    if (O->Direction == sdBackward) {
      DeleteColumns(Len);
      (void)Insert(O->ReplaceWith);  // an empty replacement only deletes
    } else {
      Navigate(0, -Len);
      if (StoreColorData()) {
        // Read before the match is deleted, while its colours are still in the line.
        CurrentAttr = GetAttr(TPoint{GetCurChar() + 1, GetCurLine()});
      }
      DeleteColumns(Len);
      if (!O->ReplaceWith.empty()) {
        Integer Width = 0;
        (void)InsertEx(O->ReplaceWith, std::string(), &Width);  // a refused insert leaves Width 0
        // Width counts display columns and can differ from the replacement's length when tabs are
        // involved. The caret ends behind the replacement, where the search goes on.
        Navigate(0, Width);
      }
      if (Len == 0) {
        // The search goes on behind the inserted text, where the same empty match would be found again: the
        // next one is looked for a character further on.
        TPoint At = GetCaretPoint();
        if (O->Scope == ssSelectedText && FSelectionType != stNotSelected) {
          At = PointToSelPoint(At);
        }
        // Replacing "x*" with "-" in "abc" first gives "-abc" with the caret at 1. The empty match
        // at column 2 is marked as used, so the next "-" goes in at column 3, giving "-a-bc".
        GZeroMatch = TZeroMatch{true, At.Y, At.X + 1};
      }
    }
    if (T == stNotSelected) {
      FSelectionType = stNotSelected;
    }
  });
}

// Does the work of ReplaceStep, but for a plain forward search over the whole text it replaces the
// matches of a line in one go. Prompts, regular expressions, selections and tabs in the
// replacement go one match at a time.
bool TCustomMemoSource::ReplaceAllStep() {
  TSearchOptions* O = GetSearchOptions();
  if (O->PromptOnReplace || O->Direction != sdForward || O->RegularExpr || O->Scope == ssSelectedText ||
      O->ReplaceWith.find('\t') != std::string::npos) {
    return ReplaceStep();
  }
  Integer Len = 0;
  if (GetReadOnly() || !InternalFind(Len)) {
    return false;
  }
  const Integer Start = GetCurChar() - Len;
  const TStringItem* Item = GetStringItem(GetCurLine());
  // The match is already found, so it is replaced alone when the line does not qualify. With tabs,
  // for example, display columns and stored positions differ and Start could not be used as an
  // index.
  if (Item == nullptr || Len <= 0 || Start < 0 || LineHasTabs(Item) || Item->ItemState.Contains(isReadOnly) ||
      GetCurChar() > static_cast<Integer>(Item->Text.size())) {
    ReplaceFound(Len);
    ++ReplaceCount;
    return true;
  }
  // The later matches of the line, found where replacing one match after another would find them: the search
  // goes on behind each replacement, which stands where the match ended, and the text right of it is unchanged.
  std::string Pattern = O->TextToFind;
  std::string Folded;
  const std::string* Text = &Item->Text;
  if (!O->CaseSensitive) {
    Fold(Pattern);
    Folded = Item->Text;
    Fold(Folded);
    // Folding keeps the length, so the positions found here also fit the unfolded line.
    Text = &Folded;
  }
  std::vector<Integer> Starts{Start};
  if (static_cast<Integer>(Pattern.size()) == Len) {
    const std::size_t End = Text->size();
    std::size_t Pos = static_cast<std::size_t>(Start + Len);
    while ((Pos = Text->find(Pattern, Pos)) != std::string::npos) {
      const std::size_t After = Pos + Pattern.size();
      if (!O->WholeWordsOnly ||
          ((Pos == 0 || IsDelimiter((*Text)[Pos - 1])) && (After >= End || IsDelimiter((*Text)[After])))) {
        Starts.push_back(static_cast<Integer>(Pos));
        // Goes on behind the accepted match, so the starts are ascending and do not overlap, as
        // ReplaceInLine needs them.
        Pos = After;
      } else {
        ++Pos;
      }
    }
  }
  ReplaceInLine(Starts, Len);
  ReplaceCount += static_cast<Integer>(Starts.size());
  return true;
}

// Rebuilds the caret's line in one pass. Starts must be ascending and free of overlaps, and
// neither the line nor the replacement may hold a tab. For "aXbX" with "X" replaced by "yy",
// Starts is 1 and 3, the line becomes "ayybyy" and the caret ends at column 6.
void TCustomMemoSource::ReplaceInLine(const std::vector<Integer>& Starts, Integer Len) {
  const std::string& With = GetSearchOptions()->ReplaceWith;
  const auto WLen = static_cast<Integer>(With.size());
  const bool OldJumping = FJumping;
  FJumping = true;
  TScopeGuard RestoreJumping([&] { FJumping = OldJumping; });
  InUpdate(this, Reason::Replace, [&] {
    const TSelectionType T = FSelectionType;
    ++SelectionLock;
    TScopeGuard Unlock([this] { --SelectionLock; });
    const Integer Line = GetCurLine();
    // The undo records made below apply at the first match, so the caret has to stand there when
    // they are created.
    Navigate(0, Starts.front() - GetCurChar());
    const bool Colors = StoreColorData();
    if (Colors) {
      CurrentAttr = GetAttr(TPoint{GetCurChar() + 1, Line});
    }
    const char Attr = Colors ? static_cast<char>(GetAttr(GetCaretPoint())) : '\0';
    TStringItem* Item = GetStringItem(Line);
    if (Colors) {
      // Needed before the pieces are copied: append throws when the starting position lies past
      // the end of the colour data.
      CheckStringItem(Item);
    }
    const std::string& Old = Item->Text;
    const auto Count = static_cast<Integer>(Starts.size());
    // Blanks put in at the end of a line move no mark behind them, as typing them there does not.
    const bool BlankWith = With.find_first_not_of(' ') == std::string::npos;
    auto Solid = static_cast<Integer>(Old.size());
    while (Solid > 0 && static_cast<Byte>(Old[static_cast<std::size_t>(Solid - 1)]) <= ' ') {
      --Solid;
    }
    std::string Text;
    std::string Colour;
    Text.reserve(Old.size() + static_cast<std::size_t>(Count) * With.size());
    if (Colors) {
      Colour.reserve(Text.capacity());
    }
    Integer Prev = 0;
    Integer Shift = 0;  // how far the text right of the replacements so far has moved
    Integer At = 0;
    for (Integer S : Starts) {
      Text.append(Old, static_cast<std::size_t>(Prev), static_cast<std::size_t>(S - Prev));
      Text += With;
      if (Colors) {
        Colour.append(Item->ColorData, static_cast<std::size_t>(Prev), static_cast<std::size_t>(S - Prev));
        Colour.append(With.size(), Attr);
      }
      // Marks, tracked positions and the found text's selection move as deleting the match and inserting the
      // replacement at its column move them.
      At = S + Shift;
      FoundRect = TRect{At, Line, At + Len, Line + 1};
      if (FOptions.Contains(soSelectFoundText)) {
        FBlockBegin->SetPosition(At, Line);
        FBlockEnd->SetPosition(At + Len, Line);
        FSelectionType = stStreamSel;
      }
      UpdatePositionsAt(soDeleteRight, Len, At, Line);
      FBookMarks->CharChanged(Line, At, -Len);
      if (WLen > 0) {
        // In "ab X" with "X" replaced by a blank, the match ends at 4, where the solid text ends
        // too, so Width is 0.
        const Integer Width = BlankWith && S + Len >= Solid ? 0 : WLen;
        FBookMarks->CharChanged(Line, At, Width);
        UpdatePositionsAt(soInsert, Width, At, Line);
      }
      Shift += WLen - Len;
      Prev = S + Len;
    }
    Text.append(Old, static_cast<std::size_t>(Prev));
    // Undo deletes the new stretch from the first replacement to the end of the last one and puts the old one
    // back: two moves of the line, whatever the number of matches.
    const Integer First = Starts.front();
    // Old refers to the item's own text, so the stretch is copied before the new text replaces it.
    std::string OldStretch = Old.substr(static_cast<std::size_t>(First), static_cast<std::size_t>(Prev - First));
    std::string OldStretchColour;
    if (Colors) {
      Colour.append(Item->ColorData, static_cast<std::size_t>(Prev));
      OldStretchColour =
          Item->ColorData.substr(static_cast<std::size_t>(First), static_cast<std::size_t>(Prev - First));
      Item->ColorData = std::move(Colour);
    }
    // For "aXbX" this is 4 - 1 + 2 = 5, the length of "yybyy".
    const Integer NewStretch = Prev - First + Shift;
    const bool WasLongest = MaxLineIndex == Line;
    const Integer OldEndState = Item->EndState;
    Item->Text = std::move(Text);
    Item->ItemState.Exclude(isWasParsed);
    NoteTabFree(Item);
    // The deletion is recorded first and the insertion second: undo takes them in reverse,
    // removing "yybyy" and then putting "XbX" back at the same column.
    if (TUndoRecord* R = CreateNewUndoRecord(soDeleteRight)) {
      R->Text = std::move(OldStretch);
      R->ColorText = std::move(OldStretchColour);
    }
    // The stretch is empty when a single match was replaced by nothing; the deletion's record is
    // then enough.
    if (NewStretch > 0) {
      if (TUndoRecord* R = CreateNewUndoRecord(soInsert)) {
        R->Value1 = NewStretch;
      }
    }
    UpdateChanged(Line, Line);
    if (Item->Text.empty()) {
      DeleteLastEmptyLine();
    }
    const bool Recalc = UpdateString(Line);
    if (FMaxLineTracking) {
      // Fetched again, since the line may just have been removed as the last empty one.
      const TStringItem* After = GetStringItem(Line);
      if (Recalc || WasLongest || (After != nullptr && After->EndState != OldEndState)) {
        ReCalculateMaxLine();
      } else {
        MaxLineAfterInsert(Line, false);
      }
    }
    Navigate(0, At + WLen - GetCurChar());
    if (T == stNotSelected) {
      FSelectionType = stNotSelected;
    }
  });
}

void TCustomMemoSource::ReplaceAllLoop() {
  TSearchOptions* O = GetSearchOptions();
  const bool Prompt = O->PromptOnReplace;
  // Declared before Finish and so destroyed after it: the busy cursor stays until the updates are
  // closed.
  std::unique_ptr<TBusyCursor> Busy;
  // Every update still open is closed at the end, however the loop ends.
  const TScopeGuard Finish([this, Prompt] {
    if (!Prompt) {
      FoundRect = TRect{};
    }
    while (FUpdateCount > 0) {
      EndUpdate();
    }
  });
  if (!Prompt) {
    // One update around the whole loop groups the replacements. With prompts it is not opened
    // here; the answer All opens one in ReplaceStep.
    BeginUpdate(Reason::Replace);
    Busy = std::make_unique<TBusyCursor>();
  }
  bool First = true;
  while (ReplaceAllStep()) {
    if (First) {
      // The miss that ends the loop is not reported once something was found. If the first search
      // already fails, the message still appears.
      O->ShowNotFound = false;
      First = false;
    }
  }
}

// Returns true only when a single step went through. After a replace-all the result is false
// whatever was replaced, and ReplaceCount holds the number.
bool TCustomMemoSource::InternalReplace() {
  ReplaceCount = 0;
  if (FReadOnly) {
    return false;
  }
  TSearchOptions* O = GetSearchOptions();
  ++SelectionLock;
  const TScopeGuard Unlock([this] {
    --SelectionLock;
    if (StoreColorData()) {
      CurrentAttr = -1;
    }
  });
  bool Result = false;
  BeforeFindReplace(true);
  if (O->ReplaceAll) {
    ReplaceAllLoop();
  } else {
    Result = ReplaceStep();
    O->ShowNotFound = false;
    // The answer All turns ReplaceAll on during the single step. The loop then does the rest and
    // also closes the update which that answer opened.
    if (Result && O->ReplaceAll) {
      ReplaceAllLoop();
      Result = false;
    }
  }
  return Result;
}

// ---- dialogs ----

TForm* TCustomMemoSource::CreateSearchDialog() {
  TForm* Dialog = static_cast<TForm*>(Searunit::TSrchDialog::StaticClass()->NewInstance(Application));
  if (OnCreateDialog) {
    OnCreateDialog(this, Dialog);
  }
  return Dialog;
}

// Returns null for a read-only source, and ShowReplaceDialog then shows nothing. Otherwise
// ShowReplaceDialog takes the form over and destroys it after use.
TForm* TCustomMemoSource::CreateReplaceDialog() {
  if (GetReadOnly()) {
    return nullptr;
  }
  TForm* Dialog = static_cast<TForm*>(Replunit::TReplDialog::StaticClass()->NewInstance(Application));
  if (OnCreateDialog) {
    OnCreateDialog(this, Dialog);
  }
  return Dialog;
}

TForm* TCustomMemoSource::CreateNotModalSearchDialog() {
  TForm* Window = static_cast<TForm*>(Searrepldlg::TFrmSearRepl::StaticClass()->NewInstance(Application));
  if (OnCreateDialog) {
    OnCreateDialog(this, Window);
  }
  return Window;
}

namespace {
// A line number typed by the user as a 0-based line of the text: never before the first or past the last.
Integer ClampedLine(TCustomMemoSource* M, Integer Number) {
  return Number < 1 ? 0 : std::min<Integer>(Number - 1, std::max<Integer>(M->GetStrCount() - 1, 0));
}
}  // namespace

// Shows the shared window on the given page: 0 for search, 1 for replace, 2 for going to a line.
// False means that the caller has to use its modal dialog.
bool TCustomMemoSource::CheckNotModalSearchRepl(Integer PageIndex) {
  if (ModalSearchAndReplace) {
    return false;
  }
  if (Searrepldlg::FrmSearRepl == nullptr) {
    CreateNotModalSearchDialog();
  }
  // Read from the global again instead of using the created form directly; if it is still null,
  // the caller falls back to the modal dialog.
  Searrepldlg::TFrmSearRepl* Window = Searrepldlg::FrmSearRepl;
  if (Window == nullptr) {
    return false;
  }
  SmartSearchOptions();
  Window->LineEd->SetText(IntToStr(GetCurLine() + 1));
  Window->Show();
  Window->SetActiveIndex(PageIndex);
  return true;
}

void TCustomMemoSource::ShowSearchDialog() {
  if (CheckNotModalSearchRepl(0)) {
    return;
  }
  SmartSearchOptions();
  std::unique_ptr<TForm> Dialog(CreateSearchDialog());
  if (Dialog == nullptr) {
    return;
  }
  FLastSource = this;
  const int R = Dialog->ShowModal();
  // The dialog is destroyed before the search starts, so it does not stand in the way of the
  // search's own messages.
  Dialog.reset();
  if (R == mrOk && FLastSource != nullptr) {
    (void)Find();  // the search tells of a miss itself
  }
}

void TCustomMemoSource::ShowReplaceDialog() {
  if (CheckNotModalSearchRepl(1)) {
    return;
  }
  SmartSearchOptions();
  std::unique_ptr<TForm> Dialog(CreateReplaceDialog());
  if (Dialog == nullptr) {
    return;
  }
  FLastSource = this;
  const int R = Dialog->ShowModal();
  Dialog.reset();
  if ((R == mrOk || R == Replunit::mrReplaceAll) && FLastSource != nullptr) {
    (void)Replace();  // as above
  }
}

// Value is shown as the preset and is overwritten only when the form is confirmed. Callback gets
// the form before it is shown and can still adjust it.
bool TCustomMemoSource::ReadIntegerDialog(const std::string& Caption, const std::string& Prompt, Integer HelpContext,
                                          Integer& Value, const TCreateDialogEvent& Callback, TObject* Sender) {
  std::unique_ptr<Dcinpfrm::TInputLineForm> Form(Dcinpfrm::CreateInputForm(Caption, Prompt, HelpContext));
  Form->PropEdit->SetText(IntToStr(Value));
  if (Callback) {
    Callback(Sender, Form.get());
  }
  if (Form->ShowModal() != mrOk) {
    return false;
  }
  Value = StrToInt(Trim(Form->PropEdit->Text()));
  return true;
}

void TCustomMemoSource::ShowGoToLineDialog() {
  if (CheckNotModalSearchRepl(2)) {
    return;
  }
  FLastSource = this;
  Integer Value = GetCurLine() + 1;
  if (ReadIntegerDialog(Searunit::SCapGotoLineNumber, Searunit::SCapEnterNewLine, 0, Value, OnCreateDialog, this) &&
      FLastSource != nullptr) {
    // A number beyond the text goes to the last line: past it, the caret would sit up to two billion lines
    // down and the next character typed would append as many empty lines.
    JumpTo(0, ClampedLine(this, Value));
  }
}

// ---- brackets ----

bool TCustomMemoSource::CharIsStringOrComment(Integer Line, Integer Col) {
  if (IsSyntaxParser()) {
    return false;
  }
  const std::string C = GetStoredColorData(Line);
  if (Col < 0 || Col >= static_cast<Integer>(C.size())) {
    return false;
  }
  // Style bytes 1 and 2 mark the text that bracket matching has to pass over. A column outside the
  // colour data counts as ordinary text.
  const auto Style = static_cast<Byte>(C[static_cast<std::size_t>(Col)]);
  return Style == 1 || Style == 2;
}

// Searches one line strictly right or strictly left of P.X, which counts from 0. The result counts
// from 1, and 0 means not found: for ")" in "f(a)" from column 1 forward it is 4. An X of -1
// forward or MaxInt backward covers the whole line.
Integer TCustomMemoSource::FindWord(const std::string& S, const TPoint& P, bool Forward, bool WholeWord) {
  const std::string D = GetDisplay(P.Y);
  if (S.empty()) {
    return 0;
  }
  auto Counts = [&](std::size_t Pos) {
    if (CharIsStringOrComment(P.Y, static_cast<Integer>(Pos))) {
      return false;
    }
    if (WholeWord) {
      const bool Before = Pos == 0 || IsDelimiter(D[Pos - 1]);
      const bool After = Pos + S.size() >= D.size() || IsDelimiter(D[Pos + S.size()]);
      return Before && After;
    }
    return true;
  };
  if (Forward) {
    std::size_t Pos = static_cast<std::size_t>(std::max<Integer>(P.X + 1, 0));
    while (Pos < D.size()) {
      Pos = D.find(S, Pos);
      if (Pos == std::string::npos) {
        return 0;
      }
      if (Counts(Pos)) {
        return static_cast<Integer>(Pos) + 1;
      }
      ++Pos;
    }
    return 0;
  }
  if (P.X < 2 && P.X != MaxInt) {
    if (P.X < 1) {
      return 0;
    }
  }
  // On an empty line this is -1, so the loop does not run and the result is 0.
  Integer Start = std::min<Integer>(P.X - 1, static_cast<Integer>(D.size()) - 1);
  while (Start >= 0) {
    const std::size_t Pos = D.rfind(S, static_cast<std::size_t>(Start));
    if (Pos == std::string::npos) {
      return 0;
    }
    if (Counts(Pos)) {
      return static_cast<Integer>(Pos) + 1;
    }
    Start = static_cast<Integer>(Pos) - 1;
  }
  return 0;
}

// Gives the character to match and its place in P. A selection of exactly one character on one
// line goes before the caret, so a selected bracket is used even with the caret behind it. The
// result is '\0' outside the line and in strings or comments.
char TCustomMemoSource::CorrectCharUnderCursor(TPoint& P) {
  P = GetCaretPoint();
  if (FSelectionType != stNotSelected && FBlockBegin->LinePos == FBlockEnd->LinePos &&
      FBlockEnd->CharPos - FBlockBegin->CharPos == 1) {
    P = TPoint{FBlockBegin->CharPos, FBlockBegin->LinePos};
  }
  const std::string D = GetDisplay(P.Y);
  if (P.X < 0 || P.X >= static_cast<Integer>(D.size()) || CharIsStringOrComment(P.Y, P.X)) {
    return '\0';
  }
  return D[static_cast<std::size_t>(P.X)];
}

namespace {
// Works in both directions. An opening round bracket has no case of its own and is served by the
// default.
char Partner(char Open) {
  switch (Open) {
    case '{': return '}';
    case '[': return ']';
    case '<': return '>';
    case '}': return '{';
    case ']': return '[';
    case '>': return '<';
    case ')': return '(';
    default: return ')';
  }
}
}  // namespace

// P is the opening bracket on entry and its partner on success; on failure it is unchanged. In
// "(a(b)c)" from column 0, the "(" at 2 raises Depth to 2, the ")" at 4 lowers it to 1, and the
// ")" at 6 brings it to 0 and is the partner.
bool TCustomMemoSource::FindCloseBracket(char Open, bool MoveCaret, TPoint& P) {
  const std::string O(1, Open);
  const std::string C(1, Partner(Open));
  Integer Depth = 1;
  TPoint Scan = P;  // FindWord searches right of Scan.X
  while (Scan.Y < GetStrCount()) {
    const Integer NextOpen = FindWord(O, Scan, true, false);
    const Integer NextClose = FindWord(C, Scan, true, false);
    if (NextClose > 0 && (NextOpen == 0 || NextClose < NextOpen)) {
      if (--Depth == 0) {
        P = TPoint{NextClose - 1, Scan.Y};
        if (MoveCaret) {
          JumpTo(P.X, P.Y);
        }
        return true;
      }
      Scan.X = NextClose - 1;
    } else if (NextOpen > 0) {
      ++Depth;
      Scan.X = NextOpen - 1;
    } else {
      // Column -1 makes FindWord start at column 0 of the next line.
      Scan = TPoint{-1, Scan.Y + 1};
    }
  }
  return false;
}

// The mirror of FindCloseBracket: it goes left and up, takes whichever bracket is nearer to the
// scan position, and leaves P unchanged when the start of the text is reached without a partner.
bool TCustomMemoSource::FindOpenBracket(char Close, bool MoveCaret, TPoint& P) {
  const std::string C(1, Close);
  const std::string O(1, Partner(Close));
  Integer Depth = 1;
  TPoint Scan = P;  // FindWord searches left of Scan.X
  while (Scan.Y >= 0) {
    const Integer PrevClose = FindWord(C, Scan, false, false);
    const Integer PrevOpen = FindWord(O, Scan, false, false);
    if (PrevOpen > 0 && (PrevClose == 0 || PrevOpen > PrevClose)) {
      if (--Depth == 0) {
        P = TPoint{PrevOpen - 1, Scan.Y};
        if (MoveCaret) {
          JumpTo(P.X, P.Y);
        }
        return true;
      }
      Scan.X = PrevOpen - 1;
    } else if (PrevClose > 0) {
      ++Depth;
      Scan.X = PrevClose - 1;
    } else {
      if (Scan.Y == 0) {
        break;
      }
      // MaxInt makes FindWord take in the whole line above, whatever its length.
      Scan = TPoint{MaxInt, Scan.Y - 1};
    }
  }
  return false;
}

void TCustomMemoSource::NextBracket() {
  InUpdate(this, Reason::Navigate, [&] {
    TPoint P;
    const char Ch = CorrectCharUnderCursor(P);
    if (Ch != '(' && Ch != '<' && Ch != '[' && Ch != '{') {
      return;
    }
    // Kept because the caret jumps to the bracket before the search; without a partner it returns
    // to where it was.
    const TPoint Caret = GetCaretPoint();
    JumpTo(P.X, P.Y);
    if (!FindCloseBracket(Ch, true, P)) {
      JumpTo(Caret.X, Caret.Y);
    }
  });
}

void TCustomMemoSource::PrevBracket() {
  InUpdate(this, Reason::Navigate, [&] {
    TPoint P;
    const char Ch = CorrectCharUnderCursor(P);
    if (Ch != ')' && Ch != '>' && Ch != ']' && Ch != '}') {
      return;
    }
    const TPoint Caret = GetCaretPoint();
    JumpTo(P.X, P.Y);
    if (!FindOpenBracket(Ch, true, P)) {
      JumpTo(Caret.X, Caret.Y);
    }
  });
}

// Picks the direction from the bracket at the caret. With no bracket there the caret does not
// move.
void TCustomMemoSource::FindNextBracket() {
  TPoint P;
  const char Ch = CorrectCharUnderCursor(P);
  if (Ch == '(' || Ch == '<' || Ch == '[' || Ch == '{') {
    NextBracket();
  } else if (Ch == ')' || Ch == '>' || Ch == ']' || Ch == '}') {
    PrevBracket();
  }
}

}  // namespace Dcstring
