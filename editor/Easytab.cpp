// Tab stops and the conversion between characters and display columns.
#include "editor/Easytab.h"

#include "editor/Easyconsts.h"
#include "editor/Easystrings.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

Z_IMPLEMENT_CLASS(TTabStopList, TObject)

namespace {
// Splits a comma text: items are separated by commas or blanks; a double-quoted item may hold either.
std::vector<std::string> SplitCommaText(std::string_view Text) {
  std::vector<std::string> Items;
  std::size_t I = 0;
  const std::size_t N = Text.size();
  auto SkipBlanks = [&] {
    while (I < N && static_cast<unsigned char>(Text[I]) <= ' ') {
      ++I;
    }
  };
  SkipBlanks();
  while (I < N) {
    std::string Item;
    if (Text[I] == '"') {
      ++I;
      while (I < N) {
        if (Text[I] == '"') {
          if (I + 1 < N && Text[I + 1] == '"') {
            Item += '"';
            I += 2;
            continue;
          }
          ++I;
          break;
        }
        Item += Text[I++];
      }
    } else {
      while (I < N && Text[I] != ',' && static_cast<unsigned char>(Text[I]) > ' ') {
        Item += Text[I++];
      }
    }
    Items.push_back(Item);
    SkipBlanks();
    if (I < N && Text[I] == ',') {
      ++I;
      SkipBlanks();
      if (I == N) {
        Items.emplace_back();
      }
    }
  }
  return Items;
}

constexpr int CacheLimit = 1 << 16;

// Kept walks: lines shorter than KeepFrom bytes are walked whole each time; in longer ones a walk's state is kept
// every WalkSpacing bytes.
constexpr std::size_t KeepFrom = TTabStopList::KeepWalksFrom;
constexpr std::size_t WalkSpacing = 1024;

// The bytes from Text[From] on, at most Max, that each take one position and one cell: any byte but a tab in code
// page 1252; an ASCII byte but a tab in UTF-8.
std::size_t PlainRun(std::string_view Text, std::size_t From, std::size_t Max, bool Utf8) {
  const char* D = Text.data() + From;
  if (!Utf8) {
    const void* Tab = std::memchr(D, '\t', Max);
    return Tab ? static_cast<std::size_t>(static_cast<const char*>(Tab) - D) : Max;
  }
  std::size_t N = 0;
  // Eight bytes at a time while none is a tab or above 0x7F.
  constexpr std::uint64_t Ones = 0x0101010101010101ULL;
  constexpr std::uint64_t Highs = 0x8080808080808080ULL;
  while (N + 8 <= Max) {
    std::uint64_t W = 0;
    std::memcpy(&W, D + N, 8);
    const std::uint64_t X = W ^ (Ones * '\t');
    if (((W & Highs) | ((X - Ones) & ~X & Highs)) != 0) {
      break;
    }
    N += 8;
  }
  while (N < Max && static_cast<unsigned char>(D[N]) < 0x80 && D[N] != '\t') {
    ++N;
  }
  return N;
}
}  // namespace

void TTabStopList::SetTabStops(std::string_view Text) {
  if (Text == FTabStops) {
    return;
  }
  std::vector<int> Stops;
  for (const std::string& Item : SplitCommaText(Text)) {
    const int Value = StrToInt(Item);
    if (Value <= 0 || (!Stops.empty() && Value <= Stops.back())) {
      throw Exception(EasyConsts::SInvalidTabError);
    }
    Stops.push_back(Value);
  }
  if (Stops.empty()) {
    Stops.push_back(8);
  }
  FStops = std::move(Stops);
  FCache.clear();
  ForgetLines();
  FTabStops = std::string(Text);
}

int TTabStopList::GetStop(int Column) const {
  const int Last = FStops.back();
  if (Column < Last) {
    for (int Stop : FStops) {
      if (Stop > Column) {
        return Stop;
      }
    }
  }
  const int Step = FStops.size() == 1 ? Last : Last - FStops[FStops.size() - 2];
  return Last + Step * ((Column - Last) / Step + 1);
}

bool TTabStopList::StopsAlike(int A, int B) const {
  if (A == B) {
    return true;
  }
  // Past the last explicit stop the stops follow at a fixed step.
  const int Last = FStops.back();
  const int Step = FStops.size() == 1 ? Last : Last - FStops[FStops.size() - 2];
  return A >= Last && B >= Last && (B - A) % Step == 0;
}

int TTabStopList::Get(int Column) {
  if (Column == INT_MAX) {
    return INT_MAX;
  }
  if (Column < 0 || Column >= CacheLimit) {
    return GetStop(Column);
  }
  while (static_cast<int>(FCache.size()) <= Column) {
    FCache.push_back(GetStop(static_cast<int>(FCache.size())));
  }
  return FCache[static_cast<std::size_t>(Column)];
}

int TTabStopList::GetPrev(int Column) {
  if (Column <= 0) {
    return 0;
  }
  const int Next = Get(Column - 1);
  // The stop before Next: an explicit one, or one step back along the continuation.
  const int Last = FStops.back();
  if (Next <= Last) {
    int Prev = 0;
    for (int Stop : FStops) {
      if (Stop >= Next) {
        break;
      }
      Prev = Stop;
    }
    return Prev;
  }
  const int Step = FStops.size() == 1 ? Last : Last - FStops[FStops.size() - 2];
  return Next - Step;
}

std::string TTabStopList::GetRealString(std::string_view Line) {
  if (std::memchr(Line.data(), '\t', Line.size()) == nullptr) {
    return std::string(Line);
  }
  if (FUtf8 && HasNonAscii(Line)) {
    return Utf8RealString(Line);
  }
  std::string Result;
  Result.reserve(Line.size() + 16);
  // The text between tabs is copied a run at a time.
  std::size_t From = 0;
  for (;;) {
    const void* Tab = std::memchr(Line.data() + From, '\t', Line.size() - From);
    const std::size_t To = Tab ? static_cast<std::size_t>(static_cast<const char*>(Tab) - Line.data()) : Line.size();
    Result.append(Line.data() + From, To - From);
    if (!Tab) {
      return Result;
    }
    const int Column = static_cast<int>(Result.size());
    Result.append(static_cast<std::size_t>(Get(Column) - Column), ' ');
    From = To + 1;
  }
}

int TTabStopList::RealPosToPos(std::string_view Line, int Index) {
  // Only the characters before Index count: with no tab among them the column is the index.
  const int Limit = std::clamp(Index, 0, static_cast<int>(Line.size()));
  const std::string_view Before = Line.substr(0, static_cast<std::size_t>(Limit));
  if (std::memchr(Before.data(), '\t', Before.size()) == nullptr) {
    return Index;
  }
  if (FUtf8 && HasNonAscii(Before)) {
    return Utf8RealPosToPos(Line, Index);
  }
  int Result = Index;
  int Extra = 0;
  // Only tabs before the character shift it; a tab's own column is where its expansion starts.
  for (int Q = 0; Q < Limit; ++Q) {
    if (Line[static_cast<std::size_t>(Q)] == '\t') {
      const int P = Q + 1;
      const int Stop = Get(P + Extra - 1);
      Result += Stop - P - Extra;
      Extra = Stop - P;
    }
  }
  return Result;
}

int TTabStopList::PosToRealPos(std::string_view Line, int Column, int& InTab, int& TabWidth) {
  InTab = 0;
  TabWidth = 0;
  const char* Base = Line.data();
  // A tab at index Q starts at column Q + 1 or later, and the walk stops at Column: only the characters before
  // Column are looked at.
  const std::size_t Walked = std::min(Line.size(), static_cast<std::size_t>(std::max(Column, 0)));
  const void* FirstTab = std::memchr(Base, '\t', Walked);
  if (!FirstTab) {
    return Column;
  }
  if (FUtf8 && HasNonAscii(Line.substr(0, Walked))) {
    return Utf8PosToRealPos(Line, Column, InTab, TabWidth);
  }
  int Extra = 0;  // extra width of the tabs walked
  int Width = 0;
  for (std::size_t Q = static_cast<std::size_t>(static_cast<const char*>(FirstTab) - Base); Q < Line.size(); ++Q) {
    if (Line[Q] != '\t') {
      continue;
    }
    const int A = static_cast<int>(Q) + 1 + Extra;  // the tab's 1-based display position
    if (A > Column) {
      break;
    }
    Width = Get(A - 1) - A;
    TabWidth = Width;
    Extra += Width;
    if (Column < A + Width) {
      InTab = Column - A + 1 > 0 ? Column - A + 1 : 0;
      break;
    }
  }
  int Result = Column - Extra;
  if (InTab > 0) {
    Result += Width - InTab;
  }
  return Result;
}

int TTabStopList::CharCells(std::string_view Line, std::size_t Index, std::size_t& Length) const {
  Length = 1;
  if (!FUtf8 || static_cast<unsigned char>(Line[Index]) < 0x80) {
    return 1;
  }
  const char32_t C = Utf8CodePointAt(Line, Index, Length);
  // As the painter counts them: a combining mark lies on the cell of the character before it.
  return Index > 0 && IsZeroWidthCodePoint(C) ? 0 : IsWideCodePoint(C) ? 2 : 1;
}

int TTabStopList::Utf8Step(std::string_view Line, std::size_t Index, int& Cells, std::size_t& Length) {
  if (Line[Index] == '\t') {
    Length = 1;
    const int Blanks = Get(Cells) - Cells;
    Cells += Blanks;
    return Blanks;
  }
  Cells += CharCells(Line, Index, Length);
  return static_cast<int>(Length);
}

// In a UTF-8 line a tab's blanks reach from the cells before it to the next stop; positions still count
// bytes, a tab's blanks one each.
std::string TTabStopList::Utf8RealString(std::string_view Line) {
  std::string Result;
  Result.reserve(Line.size() + 16);
  int Cells = 0;
  for (std::size_t Q = 0; Q < Line.size();) {
    std::size_t Length = 1;
    const int Width = Utf8Step(Line, Q, Cells, Length);
    if (Line[Q] == '\t') {
      Result.append(static_cast<std::size_t>(Width), ' ');
    } else {
      Result.append(Line.substr(Q, Length));
    }
    Q += Length;
  }
  return Result;
}

int TTabStopList::Utf8RealPosToPos(std::string_view Line, int Index) {
  const std::size_t Limit = static_cast<std::size_t>(std::clamp(Index, 0, static_cast<int>(Line.size())));
  int Position = 0;
  int Cells = 0;
  std::size_t Q = 0;
  while (Q < Limit) {
    std::size_t Length = 1;
    Position += Utf8Step(Line, Q, Cells, Length);
    Q += Length;
  }
  // An index inside a sequence or past the end keeps its distance in bytes.
  return Position + (Index - static_cast<int>(Q));
}

int TTabStopList::Utf8PosToRealPos(std::string_view Line, int Column, int& InTab, int& TabWidth) {
  int Position = 0;
  int Cells = 0;
  std::size_t Q = 0;
  while (Q < Line.size() && Position < Column) {
    std::size_t Length = 1;
    const int Width = Utf8Step(Line, Q, Cells, Length);
    if (Line[Q] == '\t') {
      TabWidth = Width - 1;
      if (Column < Position + Width) {
        InTab = Column - Position;
        return static_cast<int>(Q);
      }
    }
    Position += Width;
    Q += Length;
  }
  return static_cast<int>(Q) + (Column - Position);
}

// ---- kept walks ----

void TTabStopList::ForgetLines() {
  for (TKeptLine& K : FKept) {
    K = TKeptLine();
  }
}

TTabStopList::TKeptLine& TTabStopList::KeptLine(const TEasyStrings& Lines, int Line, std::string_view Text) {
  TKeptLine* Found = nullptr;
  for (TKeptLine& K : FKept) {
    if (K.Lines == &Lines && K.Line == Line) {
      Found = &K;
      break;
    }
  }
  if (Found != nullptr && Found->Stamp != Lines.TextStamp()) {
    // What was found before the first byte an edit since touched still holds: a walk's state at a byte depends
    // only on the bytes before it and, for a malformed UTF-8 sequence, on up to three after it.
    int From = 0;
    if (Lines.ChangedOnlyAfter(Found->Stamp, Line, From) && From > 3) {
      const std::size_t Keep = static_cast<std::size_t>(From) - 3;
      while (Found->Points.size() > 1 && Found->Points.back().Index > Keep) {
        Found->Points.pop_back();
      }
      if (Found->Front.Index > Keep) {
        Found->Front = Found->Points.back();
      }
      if (Found->Last.Index > Keep) {
        Found->Last = Found->Points.back();
      }
      Found->Stamp = Lines.TextStamp();
    } else {
      Found = nullptr;
    }
  }
  if (Found != nullptr && Found->Front.Index > Text.size()) {
    Found = nullptr;
  }
  if (Found == nullptr) {
    // The line's own slot, else the one used longest ago.
    Found = &FKept[0];
    for (TKeptLine& K : FKept) {
      if (K.Lines == &Lines && K.Line == Line) {
        Found = &K;
        break;
      }
      if (K.Used < Found->Used) {
        Found = &K;
      }
    }
    Found->Lines = &Lines;
    Found->Line = Line;
    Found->Stamp = Lines.TextStamp();
    Found->Points.assign(1, TWalk());
    Found->Front = TWalk();
    Found->Last = TWalk();
  }
  Found->Used = ++FKeptUse;
  return *Found;
}

TTabStopList::TWalk TTabStopList::StartNear(const TEasyStrings& Lines, int Line, std::string_view Text, TWalkTo To,
                                            std::size_t Limit) {
  if (Text.size() < KeepFrom) {
    return TWalk();
  }
  TKeptLine& K = KeptLine(Lines, Line, Text);
  auto Done = [To](const TWalk& W) {
    return To == TWalkTo::Byte ? W.Index : static_cast<std::size_t>(To == TWalkTo::BeforeCell ? W.Cells : W.Pos);
  };
  // A painter asks for column after column of a row: the last walk, a little before the place asked, goes on.
  if (Done(K.Last) <= Limit && Limit - Done(K.Last) < WalkSpacing) {
    return K.Last;
  }
  // Walks on from the furthest point found, keeping a point every WalkSpacing bytes.
  while (K.Front.Index < Text.size() && Done(K.Front) < Limit) {
    const std::size_t Next = K.Points.size() * WalkSpacing;
    Walk(Text, K.Front, TWalkTo::Byte, Next);
    if (K.Front.Index >= Next) {
      K.Points.push_back(K.Front);
    }
  }
  const auto After =
      std::partition_point(K.Points.begin(), K.Points.end(), [&](const TWalk& W) { return Done(W) <= Limit; });
  TWalk Start = *(After - 1);  // the first point (the line's start) is before anything asked
  for (const TWalk* W : {&K.Front, &K.Last}) {
    if (Done(*W) <= Limit && W->Index > Start.Index) {
      Start = *W;
    }
  }
  return Start;
}

// Remembers W as where the last walk about Line stood.
void TTabStopList::Reached(const TEasyStrings& Lines, int Line, const TWalk& W) {
  for (TKeptLine& K : FKept) {
    if (K.Lines == &Lines && K.Line == Line && K.Stamp == Lines.TextStamp()) {
      K.Last = W;
      return;
    }
  }
}

bool TTabStopList::Walk(std::string_view Text, TWalk& W, TWalkTo To, std::size_t Limit) {
  const std::size_t Size = Text.size();
  for (;;) {
    if (W.Index >= Size) {
      return false;
    }
    const std::size_t Done = To == TWalkTo::Byte         ? W.Index
                             : To == TWalkTo::BeforeCell ? static_cast<std::size_t>(W.Cells)
                                                         : static_cast<std::size_t>(W.Pos);
    if (Done >= Limit) {
      // The combining marks on the last character before a cell go with it.
      std::size_t Length = 1;
      if (To == TWalkTo::BeforeCell && FUtf8 && W.Index > 0 && static_cast<unsigned char>(Text[W.Index]) >= 0xCC &&
          CharCells(Text, W.Index, Length) == 0) {
        W.Index += Length;
        W.Pos += static_cast<int>(Length);
        continue;
      }
      return false;
    }
    const unsigned char C = static_cast<unsigned char>(Text[W.Index]);
    if (C == '\t') {
      const int Blanks = Get(W.Cells) - W.Cells;
      if (To != TWalkTo::Byte && Done + static_cast<std::size_t>(Blanks) > Limit) {
        return true;
      }
      W.TabWidth = Blanks - 1;
      W.Pos += Blanks;
      W.Cells += Blanks;
      ++W.Index;
    } else if (FUtf8 && C >= 0x80) {
      std::size_t Length = 1;
      const int Cells = CharCells(Text, W.Index, Length);
      if ((To == TWalkTo::BeforeColumn && Done + Length > Limit) ||
          (To == TWalkTo::BeforeCell && Done + static_cast<std::size_t>(Cells) > Limit)) {
        return false;
      }
      W.Index += Length;
      W.Pos += static_cast<int>(Length);
      W.Cells += Cells;
    } else {
      const std::size_t N = PlainRun(Text, W.Index, std::min(Limit - Done, Size - W.Index), FUtf8);
      W.Index += N;
      W.Pos += static_cast<int>(N);
      W.Cells += static_cast<int>(N);
    }
  }
}

int TTabStopList::LineRealPosToPos(const TEasyStrings& Lines, int Line, int Index) {
  const std::string& Text = Lines.GetStrRef(Line);
  if (Text.size() < KeepFrom || Index <= 0) {
    return RealPosToPos(Text, Index);
  }
  const std::size_t Limit = std::min(static_cast<std::size_t>(Index), Text.size());
  TWalk W = StartNear(Lines, Line, Text, TWalkTo::Byte, Limit);
  Walk(Text, W, TWalkTo::Byte, Limit);
  Reached(Lines, Line, W);
  // An index inside a sequence or past the end keeps its distance in bytes.
  return W.Pos + (Index - static_cast<int>(W.Index));
}

int TTabStopList::LinePosToRealPos(const TEasyStrings& Lines, int Line, int Column, int& InTab, int& TabWidth) {
  const std::string& Text = Lines.GetStrRef(Line);
  if (Text.size() < KeepFrom || Column <= 0) {
    return PosToRealPos(Text, Column, InTab, TabWidth);
  }
  InTab = 0;
  const std::size_t Limit = static_cast<std::size_t>(Column);
  TWalk W = StartNear(Lines, Line, Text, TWalkTo::Column, Limit);
  const bool InATab = Walk(Text, W, TWalkTo::Column, Limit);
  Reached(Lines, Line, W);
  if (InATab) {
    TabWidth = Get(W.Cells) - W.Cells - 1;
    InTab = Column - W.Pos;
    return static_cast<int>(W.Index);
  }
  TabWidth = W.TabWidth;
  return static_cast<int>(W.Index) + (Column - W.Pos);
}

int TTabStopList::LinePosAtCell(const TEasyStrings& Lines, int Line, int Cell, int& Start) {
  const std::string& Text = Lines.GetStrRef(Line);
  const std::size_t Limit = static_cast<std::size_t>(std::max(Cell, 0));
  TWalk W = StartNear(Lines, Line, Text, TWalkTo::BeforeCell, Limit);
  const bool InATab = Walk(Text, W, TWalkTo::BeforeCell, Limit);
  Reached(Lines, Line, W);
  if (InATab) {
    // Each blank of a tab is a character of one cell.
    Start = static_cast<int>(Limit);
    return W.Pos + (Start - W.Cells);
  }
  Start = W.Cells;
  return W.Pos;
}

int TTabStopList::LinePosOfCell(const TEasyStrings& Lines, int Line, int Cell, bool RoundUp) {
  const std::string& Text = Lines.GetStrRef(Line);
  const std::size_t Limit = static_cast<std::size_t>(std::max(Cell, 0));
  TWalk W = StartNear(Lines, Line, Text, TWalkTo::BeforeCell, Limit);
  Walk(Text, W, TWalkTo::BeforeCell, Limit);
  Reached(Lines, Line, W);
  // The combining marks on the character before a place reached go with that character.
  auto SkipMarks = [&](std::size_t Index, int Pos) {
    while (FUtf8 && Index > 0 && Index < Text.size() && static_cast<unsigned char>(Text[Index]) >= 0xCC) {
      std::size_t Length = 1;
      if (CharCells(Text, Index, Length) != 0) {
        break;
      }
      Index += Length;
      Pos += static_cast<int>(Length);
    }
    return Pos;
  };
  if (W.Cells < Cell && W.Index < Text.size() && Text[W.Index] != '\t') {
    // A wide character holds the cell.
    std::size_t Length = 1;
    (void)CharCells(Text, W.Index, Length);
    return RoundUp ? SkipMarks(W.Index + Length, W.Pos + static_cast<int>(Length)) : W.Pos;
  }
  // On a cell's start, inside a tab (a blank a cell) or past the end.
  return W.Pos + (Cell - W.Cells);
}

int TTabStopList::LineCellsBefore(const TEasyStrings& Lines, int Line, int Pos) {
  if (Pos <= 0) {
    return std::max(Pos, 0);
  }
  const std::string& Text = Lines.GetStrRef(Line);
  const std::size_t Limit = static_cast<std::size_t>(Pos);
  TWalk W = StartNear(Lines, Line, Text, TWalkTo::Column, Limit);
  const bool InATab = Walk(Text, W, TWalkTo::Column, Limit);
  Reached(Lines, Line, W);
  // Inside a tab, or past the line's end, every position is one cell.
  return W.Cells + (InATab || W.Pos < Pos ? Pos - W.Pos : 0);
}

bool TTabStopList::LinePart(const TEasyStrings& Lines, int Line, int From, int To, std::string& Text,
                            std::string* Marks, char SpaceMark, char TabMark, char EolMark) {
  Text.clear();
  if (Marks != nullptr) {
    Marks->clear();
  }
  const std::string& Raw = Lines.GetStrRef(Line);
  std::size_t First = static_cast<std::size_t>(std::max(From, 0));
  // Text ends at To; the marks one position further on, where the end-of-line mark may be.
  const std::size_t TextEnd = static_cast<std::size_t>(std::max(To, 0));
  const std::size_t End = Marks != nullptr ? TextEnd + 1 : TextEnd;
  TWalk W = StartNear(Lines, Line, Raw, TWalkTo::BeforeColumn, First);
  Walk(Raw, W, TWalkTo::BeforeColumn, First);
  Reached(Lines, Line, W);
  // A part that starts past the line's end starts at its end.
  if (W.Index >= Raw.size()) {
    First = std::min(First, static_cast<std::size_t>(W.Pos));
  }
  // Each character or tab from W on: the part of its positions that lies from First to End.
  auto Put = [&](std::size_t At, std::size_t Width, auto&& Byte) {
    const std::size_t A = std::max(At, First);
    const std::size_t B = std::min(At + Width, TextEnd);
    for (std::size_t P = A; P < B; ++P) {
      Text += Byte(P - At, false);
    }
    if (Marks != nullptr) {
      const std::size_t MB = std::min(At + Width, End);
      for (std::size_t P = A; P < MB; ++P) {
        *Marks += Byte(P - At, true);
      }
    }
  };
  while (W.Index < Raw.size() && static_cast<std::size_t>(W.Pos) < End) {
    const std::size_t At = static_cast<std::size_t>(W.Pos);
    const unsigned char C = static_cast<unsigned char>(Raw[W.Index]);
    if (C == '\t') {
      const int Blanks = Get(W.Cells) - W.Cells;
      const std::size_t Middle = static_cast<std::size_t>(std::max(Blanks / 2 - 1, 0));
      Put(At, static_cast<std::size_t>(Blanks), [&](std::size_t I, bool Mark) {
        if (!Mark) {
          return ' ';
        }
        return TabMark != 0 && I == Middle ? TabMark : SpaceMark != 0 ? SpaceMark : ' ';
      });
      W.Pos += Blanks;
      W.Cells += Blanks;
      ++W.Index;
      continue;
    }
    std::size_t Length = 1;
    int Cells = 1;
    if (FUtf8 && C >= 0x80) {
      Cells = CharCells(Raw, W.Index, Length);
    } else {
      Length = PlainRun(Raw, W.Index, std::min(End - At, Raw.size() - W.Index), FUtf8);
      Cells = static_cast<int>(Length);
    }
    if (Marks == nullptr) {
      const std::size_t A = std::max(At, First);
      const std::size_t B = std::min(At + Length, TextEnd);
      if (A < B) {
        Text.append(Raw, W.Index + (A - At), B - A);
      }
    } else {
      const std::size_t Base = W.Index;
      Put(At, Length, [&](std::size_t I, bool Mark) {
        const char B = Raw[Base + I];
        return Mark && B == ' ' && SpaceMark != 0 ? SpaceMark : B;
      });
    }
    W.Index += Length;
    W.Pos += static_cast<int>(Length);
    W.Cells += Cells;
  }
  if (Marks != nullptr && EolMark != 0 && W.Index >= Raw.size() && static_cast<std::size_t>(W.Pos) >= First &&
      static_cast<std::size_t>(W.Pos) < End) {
    *Marks += EolMark;
  }
  return W.Index >= Raw.size() && static_cast<std::size_t>(W.Pos) >= First &&
         static_cast<std::size_t>(W.Pos) <= TextEnd;
}
