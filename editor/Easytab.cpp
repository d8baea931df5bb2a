// Tab stops and the conversion between characters and display columns.
#include "editor/Easytab.h"

#include "editor/Easyconsts.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <climits>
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
  return IsWideCodePoint(Utf8CodePointAt(Line, Index, Length)) ? 2 : 1;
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
