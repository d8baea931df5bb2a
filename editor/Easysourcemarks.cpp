// The edit source's bookmarks, line styles, bracket matching, URL marking and live spelling.
#include "editor/Easyeditsource.h"
#include "editor/Easyutils.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string_view>

// ---- bookmarks ----

void TCustomEasyEditSource::UpdateBookMark(int Line) {
  if (Line >= 0 && Line < FStrings->Count()) {
    LinesUpdated(0, INT_MAX, Line, Line, false);
    State.Include(csBookMarkChanged);
  }
}

void TCustomEasyEditSource::SetBookMark(int Number, const TPoint& Point) {
  Bracket(oprOther, [&] {
    ClearBookmark(Number);
    FBookMarks->SetBookMark(Point, Number);
    UpdateBookMark(Point.Y);
  });
}

void TCustomEasyEditSource::ClearBookmark(int Number) {
  if (Number < 0) {
    return;
  }
  Bracket(oprOther, [&] {
    int Line = 0;
    if (FBookMarks->ClearBookMark(Number, Line)) {
      UpdateBookMark(Line);
    }
  });
}

void TCustomEasyEditSource::ToggleBookMark(int Number, const TPoint& Point) {
  if (Number < 0) {
    return;
  }
  TPoint At;
  if (FindBookMark(Number, At) && At.Y == Point.Y) {
    ClearBookmark(Number);
  } else {
    SetBookMark(Number, Point);
  }
}

void TCustomEasyEditSource::SetLineBookMark(int Line, int Number) {
  if (Number < 0) {
    return;
  }
  Bracket(oprOther, [&] {
    ClearBookmark(Number);
    FBookMarks->SetBookMark(TPoint{0, Line}, Number);
    UpdateBookMark(Line);
  });
}

void TCustomEasyEditSource::GoToBookmark(int Number) {
  TPoint At;
  if (Number < 0 || !FindBookMark(Number, At)) {
    return;
  }
  GoingToBookmark = true;
  TScopeGuard Done([this] { GoingToBookmark = false; });
  JumpTo(At.X, At.Y);
}

bool TCustomEasyEditSource::FindBookMark(int Number, TPoint& Point) const {
  int Index = 0;
  if (FBookMarks->FindBookMark(Number, Index)) {
    const TEasyBookMark* M = FBookMarks->Mark(Index);
    Point = TPoint{M->Char, M->Line};
    return true;
  }
  Point = TPoint{-1, -1};
  return false;
}

int TCustomEasyEditSource::MaxBookMarkNumber() const {
  int Result = -1;
  for (int I = 0; I < FBookMarks->Count(); ++I) {
    Result = std::max(Result, FBookMarks->Mark(I)->Number);
  }
  return Result;
}

// ---- line styles ----

int TCustomEasyEditSource::GetLineStyle(int Line) {
  int Index = 0;
  return FLineStyles->FindByKey(Line, Index) ? FLineStyles->Mark(Index)->Number : -1;
}

void TCustomEasyEditSource::SetLineStyle(int Line, int Style) {
  Bracket(oprOther, [&] {
    int Index = 0;
    const bool Has = FLineStyles->FindByKey(Line, Index);
    if (Style < 0) {
      if (Has) {
        FLineStyles->DeleteMark(Index);
      }
    } else if (Has) {
      FLineStyles->Mark(Index)->Number = Style;
    } else {
      FLineStyles->SetBookMark(TPoint{0, Line}, Style);
    }
    State.Include(csLineStyleChanged);
    LinesUpdated(0, INT_MAX, Line, Line, false);
  });
}

void TCustomEasyEditSource::ToggleLineStyle(int Line, int Style) {
  SetLineStyle(Line, GetLineStyle(Line) == Style ? -1 : Style);
}

void TCustomEasyEditSource::UpdatePositionInLine(TLineEdit Edit, int DX) {
  FLineEdit = &Edit;
  TScopeGuard Done([this] { FLineEdit = nullptr; });
  UpdatePosition(DX, Edit.Lines);
}

int TCustomEasyEditSource::MovedColumn(int Column, int X, int Y, int DX, int DY) {
  if (FSpanEdit != nullptr && FSpanEdit->Y == Y && DY == 0 && Column != INT_MAX) {
    return SpanMovedColumn(Column);
  }
  const int Plain = DY != 0 ? std::max(Column + DX, 0) : DX >= 0 ? Column + DX : std::max(Column + DX, X);
  if (FLineEdit == nullptr || FLineEdit->Y != Y || FLineEdit->Lines != DY || !NeedTabs() || Column == INT_MAX ||
      Y + std::max(DY, 0) >= FStrings->Count()) {
    return Plain;
  }
  TLineEdit& E = *FLineEdit;
  if (DY != 0) {
    return MovedAcrossLines(E, Column);
  }
  const std::string& Line = FStrings->GetStrRef(Y);
  const std::size_t After = std::min(E.At + E.Inserted, Line.size());
  // Without a tab among the characters the edit removed and inserted, nor among those after them up to the point
  // and the one after those (a tab the edit stood in), the point moves by the edit's bytes: only so far is looked,
  // not to the end of a long line.
  const long long Past = static_cast<long long>(Column) - X - static_cast<long long>(E.Removed.size());
  const std::size_t Upto = Column < X ? Line.size() : After + static_cast<std::size_t>(std::max(Past, 0LL)) + 1;
  if (!TabInEdit(E, Line, Upto)) {
    return Plain;
  }
  if (Column <= X) {
    // At the edit: after what it inserted, or where what it removed began.
    return DX >= 0 ? FTabs->RealPosToPos(Line, static_cast<int>(After)) : X;
  }
  if (!E.OldMade) {
    E.Old.assign(Line, 0, std::min(E.At, Line.size())).append(E.Removed).append(Line, After, std::string::npos);
    E.OldMade = true;
  }
  int InTab = 0;
  int TabWidth = 0;
  const int Old = FTabs->PosToRealPos(E.Old, Column, InTab, TabWidth);
  if (static_cast<std::size_t>(Old) < E.At + E.Removed.size()) {
    return X;  // inside what was removed
  }
  const int New = Old + static_cast<int>(E.Inserted) - static_cast<int>(E.Removed.size());
  const int At = FTabs->RealPosToPos(Line, New);
  if (InTab <= 0) {
    return At;
  }
  // Inside a tab: as far into it as before, within its width now.
  return At + std::min(InTab, FTabs->RealPosToPos(Line, New + 1) - At - 1);
}

bool TCustomEasyEditSource::TabInEdit(TLineEdit& E, const std::string& Line, std::size_t Upto) {
  if (E.RemovedTab < 0) {
    E.RemovedTab = E.Removed.find('\t') != std::string::npos ? 1 : 0;
  }
  if (E.RemovedTab != 0) {
    return true;
  }
  Upto = std::min(Upto, Line.size());
  const std::size_t From = std::max(E.Clean, E.At);
  if (E.FirstTab == std::string::npos && From < Upto) {
    const void* Tab = std::memchr(Line.data() + From, '\t', Upto - From);
    if (Tab != nullptr) {
      E.FirstTab = static_cast<std::size_t>(static_cast<const char*>(Tab) - Line.data());
    }
    E.Clean = Upto;
  }
  return E.FirstTab < Upto;
}

int TCustomEasyEditSource::MovedAcrossLines(TLineEdit& E, int Column) {
  int InTab = 0;
  int TabWidth = 0;
  const std::string& Line = FStrings->GetStrRef(E.Y);
  std::string_view To;
  int Char = 0;
  if (E.Lines < 0) {
    // A join: the point's line now follows At characters of line Y.
    const std::string_view Joined = std::string_view(Line).substr(std::min(E.At, Line.size()));
    Char = static_cast<int>(E.At) + FTabs->PosToRealPos(Joined, Column, InTab, TabWidth);
    To = Line;
  } else {
    // A break: the point's line was line Y and line Y + 1 as one; it goes to line Y + 1, from character At on.
    if (!E.OldMade) {
      E.Old = Line + FStrings->GetStrRef(E.Y + 1);
      E.OldMade = true;
    }
    Char = FTabs->PosToRealPos(E.Old, Column, InTab, TabWidth) - static_cast<int>(E.At);
    if (Char < 0) {
      return 0;  // inside a tab left before the break
    }
    To = FStrings->GetStrRef(E.Y + 1);
  }
  const int At = FTabs->RealPosToPos(To, Char);
  if (InTab <= 0) {
    return At;
  }
  return At + std::min(InTab, FTabs->RealPosToPos(To, Char + 1) - At - 1);
}

void TCustomEasyEditSource::UpdatePosition(int DX, int DY) {
  const int X = CurrentPosition.X;
  const int Y = CurrentPosition.Y;
  UpdateBlock(X, Y, DX, DY);
  const auto Moved = [&](int Column) { return MovedColumn(Column, X, Y, DX, DY); };
  // Wrapped by reference, the wrapper holds no copy of the lambda's captures: an edit allocates nothing for it.
  const std::function<int(int)> SameLine = std::cref(Moved);
  if (FBookMarks->UpdatePosition(X, Y, DX, DY, FLineEdit != nullptr || FSpanEdit != nullptr ? &SameLine : nullptr)) {
    State.Include(csBookMarkChanged);
  }
  // Line styles move by lines only: a break moves the broken line's style down when it is at the line's start, a
  // join takes the joined lines' styles onto line Y and leaves line Y's own.
  if (DY != 0 && FLineStyles->UpdatePosition(DY < 0 ? 0 : X, Y, 0, DY)) {
    State.Include(csLineStyleChanged);
  }
}

// ---- brackets ----

int TCustomEasyEditSource::FindBracket(char Ch, const TPoint& Point, bool Forward) {
  if (Point.Y < 0 || Point.Y >= FStrings->Count()) {
    return 0;
  }
  if (!FBracketStore) {
    FBracketStore.reset(new TEasyStrings());
  }
  FBracketStore->Clear();
  FBracketStore->Add(FStrings->Get(Point.Y));
  TPoint Pos{Point.X, 0};
  int Len = 0;
  TEasySearchParams Params{srpCaseSensitive};
  if (Forward) {
    Params.Include(srpForward);
  }
  return SearchInStrings(std::string(1, Ch), FBracketStore.get(), Params, Delimiters, Pos, Len) ? Pos.X : 0;
}

namespace {
char Partner(char Ch, bool Open) {
  static const char Opens[] = "(<[{";
  static const char Closes[] = ")>]}";
  const char* From = Open ? Opens : Closes;
  const char* To = Open ? Closes : Opens;
  const char* P = std::strchr(From, Ch);
  return (Ch != '\0' && P) ? To[P - From] : '\0';
}
}  // namespace

bool TCustomEasyEditSource::FindCloseBracket(char Ch, TPoint& Point) {
  const char Close = Partner(Ch, true);
  if (!Close) {
    return false;
  }
  int Depth = 1;
  int Y = Point.Y;
  int X = Point.X + 2;  // 1-based column after the bracket
  while (Y >= 0 && Y < FStrings->Count()) {
    const int O = FindBracket(Ch, TPoint{X, Y}, true);
    const int C = FindBracket(Close, TPoint{X, Y}, true);
    if (C > 0 && (O == 0 || C < O)) {
      if (--Depth == 0) {
        Point = TPoint{C - 1, Y};
        return true;
      }
      X = C + 1;
    } else if (O > 0) {
      ++Depth;
      X = O + 1;
    } else {
      ++Y;
      X = 1;
    }
  }
  return false;
}

bool TCustomEasyEditSource::FindOpenBracket(char Ch, TPoint& Point) {
  const char Open = Partner(Ch, false);
  if (!Open) {
    return false;
  }
  int Depth = 1;
  int Y = Point.Y;
  int X = Point.X;  // 1-based column before the bracket
  while (Y >= 0 && Y < FStrings->Count()) {
    const int O = X > 0 ? FindBracket(Open, TPoint{X, Y}, false) : 0;
    const int C = X > 0 ? FindBracket(Ch, TPoint{X, Y}, false) : 0;
    if (O > 0 && O > C) {
      if (--Depth == 0) {
        Point = TPoint{O - 1, Y};
        return true;
      }
      X = O - 1;
    } else if (C > 0) {
      ++Depth;
      X = C - 1;
    } else {
      --Y;
      X = Y >= 0 ? static_cast<int>(FStrings->Get(Y).size()) : 0;
    }
  }
  return false;
}

// ---- URLs and live spelling ----

namespace {
// A misspelled word's codes: the style of its first character raised by this.
constexpr int EasyMarkedStyle = TEasyStyleCodes::Marked;
}  // namespace

int TCustomEasyEditSource::GetUrlStyle() const {
  if (UrlStyle >= 0) {
    return UrlStyle;
  }
  return FParser ? 32759 : 8;
}

bool TCustomEasyEditSource::NeedSpell() {
  return AllowParsing() && FOptions.Contains(srLiveSpell) && static_cast<bool>(OnWordSpell);
}

bool TCustomEasyEditSource::NeedUrls() { return AllowParsing() && FOptions.Contains(srHighlightUrls); }

void TCustomEasyEditSource::UpdateSpelling(int Line) {
  if (!FOptions.Contains(srLiveSpell)) {
    return;
  }
  // A long line lexed around its edit checks again only the words about the caret; a short line is checked
  // whole.
  TEasyStringItem* Item = Line >= 0 && Line < FStrings->Count() ? FStrings->GetItem(Line) : nullptr;
  if (Item != nullptr && AllowParsing() && FStrings->IsParsed(Line) && Item->Styles.Count() == Item->Text.size() &&
      (FPendingSpelling.Line == Line || FStrings->LexPoints(Item) != nullptr)) {
    NoteCaretWord(Line);
    if (FUpdateCount == 0) {
      CheckPendingSpelling();
    }
    return;
  }
  ParseString(Line, true);
}

void TCustomEasyEditSource::NoteSpelling(int Line, std::size_t From, std::size_t To) {
  if (FPendingSpelling.Line != Line || FPendingSpelling.LineCount != FStrings->Count()) {
    FPendingSpelling = TPendingSpelling();
    FPendingSpelling.Line = Line;
    FPendingSpelling.LineCount = FStrings->Count();
  }
  FPendingSpelling.Ranges.push_back(TSpellRange{From, std::max(From, To)});
}

void TCustomEasyEditSource::NoteCaretWord(int Line) {
  // The check looks at the word the caret is in when it is done, and at the one left alone before.
  const std::size_t End = FStrings->GetItem(Line)->Text.size();
  NoteSpelling(Line, End, End);
}

void TCustomEasyEditSource::MoveSpellPositions(int Line, std::size_t X, std::size_t Removed, std::size_t Inserted) {
  auto Move = [&](std::size_t P) {
    return P <= X ? P : P >= X + Removed ? P - Removed + Inserted : X + Inserted;
  };
  if (FPendingSpelling.Line == Line) {
    for (TSpellRange& R : FPendingSpelling.Ranges) {
      R = TSpellRange{std::min(Move(R.From), X), Move(R.To)};
    }
  }
  if (FSpellSkipLine == Line) {
    FSpellSkip = TSpellRange{std::min(Move(FSpellSkip.From), X), Move(FSpellSkip.To)};
  }
  if (FRestyled.Line == Line) {
    for (TSpellRange& R : FRestyled.Ranges) {
      R = TSpellRange{std::min(Move(R.From), X), Move(R.To)};
    }
  }
}

void TCustomEasyEditSource::NoteRestyled(int Line, std::size_t From, std::size_t To) {
  // A key restyles a few places at most: more than this are not followed.
  constexpr std::size_t MostRanges = 16;
  if (FRestyled.Line >= 0 && FRestyled.Line != Line) {
    FRestyled.Unknown = true;
    return;
  }
  FRestyled.Line = Line;
  if (FRestyled.Ranges.size() >= MostRanges) {
    FRestyled.Unknown = true;
    return;
  }
  FRestyled.Ranges.push_back(TSpellRange{From, std::max(From, To)});
}

TCustomEasyEditSource::TSpellRange TCustomEasyEditSource::NoteRestyledSince(int Line, const TEasyStyleCodes& Styles,
                                                                            std::size_t From,
                                                                            const std::vector<Word>& Before) {
  std::size_t Lo = Before.size();
  std::size_t Hi = 0;
  for (std::size_t I = 0; I < Before.size() && From + I < Styles.Count(); ++I) {
    if (Styles.At(From + I) != Before[I]) {
      Lo = std::min(Lo, I);
      Hi = I + 1;
    }
  }
  if (Lo >= Hi) {
    return TSpellRange{From, From};
  }
  NoteRestyled(Line, From + Lo, From + Hi);
  return TSpellRange{From + Lo, From + Hi};
}

bool TCustomEasyEditSource::RestyledRanges(int Line, std::vector<std::pair<std::size_t, std::size_t>>& Ranges) const {
  Ranges.clear();
  if (FRestyled.Unknown || (FRestyled.Line >= 0 && FRestyled.Line != Line)) {
    return false;
  }
  for (const TSpellRange& R : FRestyled.Ranges) {
    Ranges.emplace_back(R.From, R.To);
  }
  return true;
}

void TCustomEasyEditSource::DropPendingSpelling(int Line) {
  if (FPendingSpelling.Line == Line) {
    FPendingSpelling = TPendingSpelling();
  }
}

void TCustomEasyEditSource::CheckPendingSpelling() {
  if (FPendingSpelling.Line < 0) {
    return;
  }
  TPendingSpelling Pending = std::move(FPendingSpelling);
  FPendingSpelling = TPendingSpelling();
  const int Line = Pending.Line;
  // Lines put in or taken out since the words were noted: the line they were on is not known any more.
  if (Line >= FStrings->Count() || Pending.LineCount != FStrings->Count()) {
    return;
  }
  TEasyStringItem* Item = FStrings->GetItem(Line);
  if (Item->Styles.Count() != Item->Text.size()) {
    return;
  }
  if (FSpellSkipLine == Line) {
    Pending.Ranges.push_back(FSpellSkip);
  }
  if (CurrentPosition.Y == Line) {
    // The caret's character, not its column after a tab.
    const std::size_t X = static_cast<std::size_t>(std::max(GetCharacterPos().X, 0));
    Pending.Ranges.push_back(TSpellRange{X > 0 ? X - 1 : 0, X});
  }
  std::vector<TSpellRange>& Ranges = Pending.Ranges;
  std::sort(Ranges.begin(), Ranges.end(), [](const TSpellRange& A, const TSpellRange& B) { return A.From < B.From; });
  SpellDelimiters = Delimiters | WordDelimSet;
  std::size_t I = 0;
  while (I < Ranges.size()) {
    TSpellRange R = Ranges[I++];
    while (I < Ranges.size() && Ranges[I].From <= R.To + 1) {
      R.To = std::max(R.To, Ranges[I++].To);
    }
    DoCheckSpellingRange(Line, Item->Text, Item->Styles, R.From, R.To);
  }
}

void TCustomEasyEditSource::SpellTokensChanged(TObject*) {
  if (!FUpdatingStyles) {
    ParserChanged(this, 0);
  }
}

void TCustomEasyEditSource::DoCheckUrl(const std::string& Text, TEasyStyleCodes& Styles) {
  DoCheckUrlRange(Text, Styles, 0, Text.size());
}

void TCustomEasyEditSource::DoCheckUrlRange(const std::string& Text, TEasyStyleCodes& Styles, std::size_t From,
                                            std::size_t To) {
  if (Styles.Count() != Text.size()) {
    return;
  }
  const TEasyCharSet UrlChars = ValueSet | UrlSet;
  const Word Code = static_cast<Word>(GetUrlStyle());
  const std::size_t N = Text.size();
  std::size_t I = From;
  while (I < To) {
    if (!InCharSet(Text[I], UrlChars)) {
      ++I;
      continue;
    }
    const std::size_t Start = I;
    while (I < N && InCharSet(Text[I], UrlChars)) {
      ++I;
    }
    // The character after the run takes part in the test.
    const std::string_view Candidate(Text.data() + Start, (I < N ? I + 1 : I) - Start);
    if (IsHyperString(Candidate)) {
      Styles.Fill(Start, I, Code);
    }
  }
}

bool TCustomEasyEditSource::CheckWordSpelling(const std::string& Word) {
  if (!OnWordSpell) {
    return true;
  }
  const std::string Trimmed = TrimWord(Word);
  if (Trimmed.empty()) {
    return true;
  }
  bool Correct = true;
  OnWordSpell(this, Trimmed, Correct);
  return Correct;
}

void TCustomEasyEditSource::DoCheckSpelling(int Line, const std::string& Text, TEasyStyleCodes& Styles) {
  if (FSpellSkipLine == Line) {
    FSpellSkipLine = -1;
  }
  NoteRestyledWhole();
  CheckWords(Line, Text, Styles, 0, Text.size());
}

void TCustomEasyEditSource::DoCheckSpellingRange(int Line, const std::string& Text, TEasyStyleCodes& Styles,
                                                 std::size_t From, std::size_t To) {
  const std::size_t N = Text.size();
  if (Styles.Count() != N) {
    return;
  }
  From = std::min(From, N);
  To = std::min(std::max(To, From), N);
  auto InWord = [&](std::size_t I) { return !InCharSet(Text[I], SpellDelimiters); };
  while (From > 0 && InWord(From - 1)) {
    --From;
  }
  while (To < N && InWord(To)) {
    ++To;
  }
  if (FSpellSkipLine == Line && FSpellSkip.From < To && FSpellSkip.To > From) {
    FSpellSkipLine = -1;
  }
  std::vector<Word> Before;
  Before.reserve(To - From);
  // A misspelled word carries its first character's style raised into the marked range over all its characters.
  for (std::size_t I = From; I < To; ++I) {
    Before.push_back(Styles.At(I));
  }
  for (std::size_t I = From; I < To; ++I) {
    const Word Code = Styles.At(I);
    if (Code >= static_cast<Word>(EasyMarkedStyle) && Code != TEasyStyleCodes::NoStyle) {
      Styles.Set(I, Code == 65534 ? TEasyStyleCodes::NoStyle : static_cast<Word>(Code - EasyMarkedStyle));
    }
  }
  CheckWords(Line, Text, Styles, From, To);
  NoteRestyledSince(Line, Styles, From, Before);
}

namespace {

// Whether Text[From, To) lies in a web or mail address: the run of address characters around it passes the
// hyperlink test, as the address marking tests it.
bool InAddress(const std::string& Text, std::size_t From, std::size_t To) {
  const TEasyCharSet UrlChars = ValueSet | UrlSet;
  while (From > 0 && InCharSet(Text[From - 1], UrlChars)) {
    --From;
  }
  while (To < Text.size() && InCharSet(Text[To], UrlChars)) {
    ++To;
  }
  const std::string_view Run(Text.data() + From, (To < Text.size() ? To + 1 : To) - From);
  return IsHyperString(Run);
}

}  // namespace

void TCustomEasyEditSource::CheckWords(int Line, const std::string& Text, TEasyStyleCodes& Styles, std::size_t From,
                                       std::size_t To) {
  const int N = static_cast<int>(std::min(To, Text.size()));
  if (N == 0 || Styles.Count() != Text.size()) {
    return;
  }
  // The word being typed is left alone until the caret leaves it; an undo or a redo types nothing, so the words it
  // puts back are checked at once wherever the caret stands.
  const bool Typing = FUpdateCount > 0 && State.Contains(csEdit) && Line == CurrentPosition.Y && !Replaying();
  const int Caret = Typing ? GetCharacterPos().X : 0;  // the caret's character, not its column after a tab
  int I = static_cast<int>(From);
  while (I < N) {
    if (InCharSet(Text[static_cast<std::size_t>(I)], SpellDelimiters)) {
      ++I;
      continue;
    }
    const int Start = I;
    while (I < N && !InCharSet(Text[static_cast<std::size_t>(I)], SpellDelimiters)) {
      ++I;
    }
    // 1-based start Start + 1 and end I.
    if (Typing && Start + 1 <= Caret && I >= Caret) {
      FSpellSkipLine = Line;
      FSpellSkip = TSpellRange{static_cast<std::size_t>(Start), static_cast<std::size_t>(I)};
      continue;
    }
    const Word First = Styles.At(static_cast<std::size_t>(Start));
    if (FParser && First != 0xFFFF) {
      bool Listed = false;
      for (int T = 0; T < FSpellTokens->Count(); ++T) {
        if (static_cast<int>(reinterpret_cast<NativeInt>(FSpellTokens->Objects(T))) == static_cast<SmallInt>(First)) {
          Listed = true;
          break;
        }
      }
      if (!Listed) {
        continue;
      }
    }
    if (InAddress(Text, static_cast<std::size_t>(Start), static_cast<std::size_t>(I))) {
      continue;  // a part of a web or mail address is no word, whether addresses are highlighted or not
    }
    if (!CheckWordSpelling(Text.substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(I - Start)))) {
      const Word Mark = First == 0xFFFF ? static_cast<Word>(65534) : static_cast<Word>(First + EasyMarkedStyle);
      Styles.Fill(static_cast<std::size_t>(Start), static_cast<std::size_t>(I), Mark);
    }
  }
}
