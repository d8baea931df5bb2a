// One search step of the search settings over a line store.
#include "editor/Easysettings.h"

#include "editor/Easyregexpr.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>

TGetGlobalFindRoutine OnGetGlobalFindRoutine;

bool TEasySearchSettings::Search(TEasyStrings* Strings, TPoint& Pos, int& Len, const TEasyCharSet& Delimiters,
                                 bool Utf8) {
  if (!Strings || Strings->Count() == 0) {
    return false;
  }
  // The first search of a series may find an empty match right where it starts (a line anchor on the scope's
  // first or last line); every later one starts where the last match was left.
  const bool First = FirstSearch;
  if (FirstSearch) {
    if (Origin == sgEntireScope) {
      if (Direction == srForward) {
        Pos = TPoint{1, 0};
      } else {
        Pos.Y = Strings->Count() - 1;
        Pos.X = static_cast<int>(Strings->GetStrView(Pos.Y).size());
      }
    }
    FirstSearch = false;
  }
  TEasySearchParams Params;
  if (CaseSensitive) {
    Params.Include(srpCaseSensitive);
  }
  if (WholeWordsOnly) {
    Params.Include(srpWholeWords);
  }
  if (Direction == srForward) {
    Params.Include(srpForward);
  }
  const std::string TextToFind = Utf8 ? AnsiOrUtf8ToUtf8(this->TextToFind) : this->TextToFind;
  if (Utf8) {
    Params.Include(srpUtf8);
  }
  if (!RegularExpr) {
    return SearchInStrings(TextToFind, Strings, Params, Delimiters, Pos, Len);
  }
  // A host's own pattern matcher takes the whole search.
  if (TEasyMatchFunc Matcher = OnGetGlobalFindRoutine ? OnGetGlobalFindRoutine(this) : nullptr) {
    return SearchInStrings(TextToFind, Strings, Params, Delimiters, Pos, Len, Matcher);
  }
  // The component's own matcher, for this one search; a bad pattern raises its error from here.
  TEasyRegExpr RegExpr(TextToFind, CaseSensitive, Utf8);
  const bool Forward = Direction == srForward;
  if (RegExpr.EmptyLine() && !First) {
    Pos.X += Forward ? 1 : -1;  // a line anchor must not be found again where the last search stopped
  }
  const TPoint Start = Pos;
  const TPoint End = SearchEnd;
  // SearchInStrings moves Pos from line to line as it goes: the matcher asks it which line it is given.
  auto Matcher = [&RegExpr, &Pos, End](const std::string& Line, int& X, int& Length, bool Fwd) {
    if (Fwd || Pos.Y != End.Y || End.X < 0 || End.X > static_cast<int>(Line.size())) {
      return RegExpr.FindString(Line, X, Fwd, Length);
    }
    const std::string Before = Line.substr(0, static_cast<std::size_t>(End.X));
    int From = std::min(X, End.X);
    while (From >= 0) {
      int P = From;
      if (!RegExpr.FindString(Before, P, false, Length)) {
        break;
      }
      if (Length > 0 || P - 1 < End.X) {
        X = P;
        return true;
      }
      From = std::min(P, From) - 1;  // an empty match where the last replacement stands
    }
    X = 0;
    Length = 0;
    return false;
  };
  const bool Result = SearchInStrings(TextToFind, Strings, Params, Delimiters, Pos, Len, Matcher);
  // An empty match where a later search of the series began moves the start on, so that repeating the search
  // makes progress.
  if (!First && Forward && Len == 0 && Pos == Start && Pos.Y >= 0 && Pos.Y < Strings->Count()) {
    if (static_cast<int>(Strings->GetStrView(Pos.Y).size()) > Pos.X) {
      ++Pos.X;
    } else if (Pos.Y + 1 < Strings->Count()) {
      Pos = TPoint{0, Pos.Y + 1};
    }
  }
  return Result;
}
