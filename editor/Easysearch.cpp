// One search step of the search settings over a line store.
#include "editor/Easysettings.h"

#include "editor/Easyregexpr.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <memory>

TGetGlobalFindRoutine OnGetGlobalFindRoutine;

namespace {
// The matcher of the last pattern searched for, kept from one search step to the next, so that a run of steps (Find
// Next after Find Next, every match of a Replace All) compiles its pattern once and reads each line into
// characters once while it stays on that line (the matcher keeps the last line it read and reads a line again only
// when its text differs). A step that read a very long line lets it go afterwards, so as not to keep that line's
// copies and tables between searches.
struct TCachedPattern {
  std::string Pattern;
  bool CaseSensitive = false;
  bool Utf8 = false;
  std::unique_ptr<TEasyRegExpr> RegExpr;
};

constexpr std::size_t KeptLineLimit = 256u * 1024;

thread_local TCachedPattern Cache;

TEasyRegExpr& CachedRegExpr(const std::string& Pattern, bool CaseSensitive, bool Utf8) {
  if (!Cache.RegExpr || Cache.Pattern != Pattern || Cache.CaseSensitive != CaseSensitive || Cache.Utf8 != Utf8) {
    Cache.RegExpr.reset();
    // A bad pattern raises its error from here and leaves nothing cached.
    Cache.RegExpr = std::make_unique<TEasyRegExpr>(Pattern, CaseSensitive, Utf8);
    Cache.Pattern = Pattern;
    Cache.CaseSensitive = CaseSensitive;
    Cache.Utf8 = Utf8;
  }
  return *Cache.RegExpr;
}

}  // namespace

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
  // The component's own matcher; a bad pattern raises its error from here.
  TEasyRegExpr& RegExpr = CachedRegExpr(TextToFind, CaseSensitive, Utf8);
  const bool Forward = Direction == srForward;
  if (RegExpr.EmptyLine() && !First) {
    Pos.X += Forward ? 1 : -1;  // a line anchor must not be found again where the last search stopped
  }
  const TPoint End = SearchEnd;
  // A pattern ending in "$" (not "\$") matches only at a line's end.
  const bool EndAnchored = TextToFind.size() >= 1 && TextToFind.back() == '$' &&
                           (TextToFind.size() < 2 || TextToFind[TextToFind.size() - 2] != '\\');
  // SearchInStrings moves Pos from line to line as it goes: the matcher asks it which line it is given.
  std::size_t Longest = 0;
  auto Matcher = [&RegExpr, &Pos, &Longest, End, EndAnchored](const std::string& Line, int& X, int& Length, bool Fwd) {
    const int Size = static_cast<int>(Line.size());
    Longest = std::max(Longest, Line.size());
    if (Fwd) {
      if (X <= Size && RegExpr.FindString(Line, X, true, Length)) {
        return true;
      }
      // The matcher tries the positions of characters: an empty match after the line's last character (or on an
      // empty line) is tried here. Only an empty match counts there: one that would take a character is none.
      int Ignored = 0;
      if (RegExpr.StringMatch(Line.data() + Size, 0, Size == 0, Ignored) && (EndAnchored || [&] {
            // Where a line break followed, the pattern would match there without taking it.
            const std::string Probe = Line + '\n';
            int At = Size + 1;
            int Taken = 0;
            return RegExpr.FindString(Probe, At, true, Taken) && At == Size + 1 && Taken == 0;
          }())) {
        X = Size + 1;
        Length = 0;
        return true;
      }
      X = 0;
      Length = 0;
      return false;
    }
    if (Pos.Y != End.Y || End.X < 0 || End.X > Size) {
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
  TScopeGuard DropLongLine([&RegExpr, &Longest] {
    if (Longest > KeptLineLimit) {
      RegExpr.ReleaseText();
    }
  });
  return SearchInStrings(TextToFind, Strings, Params, Delimiters, Pos, Len, Matcher);
}
