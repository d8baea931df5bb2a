// String lists with their own orders and the suite's string routines.
#include "suitebase/Suitestrings.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "suitebase/Containers.h"

#include <algorithm>

namespace Vivaridiriz {

// Two string lists with orders of their own, followed by free routines over strings, TStrings and
// TList. A list's Find and Sort must use the same comparison, since Find bisects and is only right
// on lines already in that order. Character positions are 1-based at the interface and turned into
// 0-based offsets inside. Routines that delete lines while walking a list go from its end, so a
// deletion does not move a line still to be visited. The object slots of a TStrings hold either
// objects to be freed or, in the counted routines, plain numbers; the two uses must not be mixed
// in one list.
Z_IMPLEMENT_CLASS(TFastStringList, TStringList)
Z_IMPLEMENT_CLASS(ZEZCaseSensitiveStringList, TStringList)

namespace {
using TOrder = int (*)(std::string_view, std::string_view);

// Binary search by Order. On a miss, Index is the place where S would have to be inserted, which
// is 0 for an empty list.
bool BisectStrings(const TStringList* List, const std::string& S, Integer& Index, TOrder Order) {
  bool Found = false;
  Integer L = 0;
  Integer H = List->Count() - 1;
  while (L <= H) {
    const Integer I = L + (H - L) / 2;
    const int C = Order(List->Strings(I), S);
    if (C < 0) {
      L = I + 1;
    } else {
      H = I - 1;
      if (C == 0) {
        Found = true;
        if (List->Duplicates() != dupAccept) {
          L = I;
        }
      }
    }
  }
  Index = L;
  return Found;
}

// Must stay the same order as the one ZEZCaseSensitiveStringList::Find bisects by, or sorted lines
// would not be found.
int CompareByStr(TStringList* List, Integer Index1, Integer Index2) {
  return CompareStr(List->Strings(Index1), List->Strings(Index2));
}
}  // namespace

bool TFastStringList::Find(const std::string& S, Integer& Index) const {
  return BisectStrings(this, S, Index, &CompareText);
}

void TFastStringList::Sort() {
  if (Count() < 2) {
    return;
  }
  // Holds the whole sort in one update bracket, so that the many exchanges count as a single
  // change. QuickSort called directly has no such bracket.
  TUpdateGuard Bracket(*this);
  QuickSort(0, Count() - 1);
}

// The qualified call goes straight to TStringList's exchange, whatever a descendant overrides.
void TFastStringList::ExchangeItems(Integer I, Integer J) { TStringList::Exchange(I, J); }

void TFastStringList::QuickSort(Integer L, Integer R) {
  // Strings and their objects move together; the pivot is followed by index when it moves.
  DCQuickSort(
      L, R, [this](Integer A, Integer B) { return CompareText(Strings(A), Strings(B)); },
      [this](Integer A, Integer B) { ExchangeItems(A, B); });
}

bool ZEZCaseSensitiveStringList::Find(const std::string& S, Integer& Index) const {
  return BisectStrings(this, S, Index, &CompareStr);
}

void ZEZCaseSensitiveStringList::Sort() {
  // The class library's custom sort refuses a list marked sorted; the order is ours, so it is lifted meanwhile.
  const bool WasSorted = Sorted();
  if (WasSorted) {
    TStringList::SetSorted(false);
  }
  CustomSort(&CompareByStr);
  if (WasSorted) {
    TStringList::SetSorted(true);
  }
}

Integer PosEx(std::string_view SubStr, std::string_view S, Integer Offset) {
  // An empty SubStr counts as not found; std::string_view::find would report it at the start
  // offset instead.
  if (SubStr.empty() || S.empty() || SubStr.size() > S.size() || Offset < 1) {
    return 0;
  }
  const auto From = static_cast<std::size_t>(Offset - 1);
  if (From + SubStr.size() > S.size()) {
    return 0;
  }
  // Example: for "ab" in "xabab" with Offset 3 the search starts at offset 2, finds offset 3 and
  // returns 4.
  const std::size_t At = S.find(SubStr, From);
  return At == std::string_view::npos ? 0 : static_cast<Integer>(At) + 1;
}

Integer BackPosEx(std::string_view SubStr, std::string_view S, Integer Offset) {
  if (SubStr.empty() || S.empty() || SubStr.size() > S.size() || Offset < 1) {
    return 0;
  }
  const std::size_t LastStart = S.size() - SubStr.size();
  // An Offset past the last place where SubStr still fits is pulled back to that place. For "ab"
  // in "abab", Offset 4 gives min(3, 2) = 2 and the result 3; Offset 2 gives 1, from where only
  // the match at offset 0 is left, so the result is 1.
  const std::size_t From = std::min(static_cast<std::size_t>(Offset - 1), LastStart);
  const std::size_t At = S.rfind(SubStr, From);
  return At == std::string_view::npos ? 0 : static_cast<Integer>(At) + 1;
}

void SafeFmtStr(std::string& Result, std::string_view Fmt, TVarRecList Args) {
  // The formatting works without a fixed buffer; the result is the formatted text of exact length.
  Result = Format(Fmt, Args);
}

std::string SafeFormat(std::string_view Fmt, TVarRecList Args) { return Format(Fmt, Args); }

// Splits at Sep and also at CR and LF, whatever Sep is. Separators in a row give empty lines, but
// one at the very end adds nothing after it: "a;;b;" yields "a", "" and "b".
void ParseString(const std::string& S, char Sep, TStrings* List) {
  std::string Part;
  bool Pending = false;
  for (std::size_t I = 0; I < S.size(); ++I) {
    const char C = S[I];
    if (C == Sep || C == '\r' || C == '\n') {
      (void)List->Add(Part);  // appended after the existing lines
      Part.clear();
      Pending = false;
      // When Sep is CR itself, the LF after it is not swallowed and ends a further, empty part.
      if (C == '\r' && I + 1 < S.size() && S[I + 1] == '\n' && Sep != '\r') {
        ++I;  // CR LF is one line break
      }
    } else {
      Part += C;
      Pending = true;
    }
  }
  if (Pending) {
    (void)List->Add(Part);
  }
}

void ParseAndCompactString(const std::string& S, char Sep, TStrings* List) {
  // Marks where the new lines begin, so that lines the list already held are neither trimmed nor
  // deleted.
  const Integer First = List->Count();
  ParseString(S, Sep, List);
  for (Integer I = List->Count() - 1; I >= First; --I) {
    const std::string T = Trim(List->Strings(I));
    if (T.empty()) {
      List->Delete(I);
    } else {
      List->SetStrings(I, T);
    }
  }
}

std::string ChangeCharTo(char From, char To, const std::string& S) {
  std::string R = S;
  std::replace(R.begin(), R.end(), From, To);
  return R;
}

// Joins from the last line to the first, because only from the end can trailing empty lines be
// told from inner ones. With KeepEmpty each line is followed by Sep, the last one too: [a, "", b]
// and "," give "a,,b,". Without it [a, "", b, ""] gives "a,,b": the trailing empty line goes, the
// inner one stays, and no Sep ends the text.
std::string DCUnParseStringEx(TStrings* List, const std::string& Sep, bool KeepEmpty) {
  std::string Result;
  bool SeenText = false;
  for (Integer I = List->Count() - 1; I >= 0; --I) {
    const std::string Line = List->Strings(I);
    if (KeepEmpty) {
      Result = Line + Sep + Result;
      continue;
    }
    if (!SeenText && Line.empty()) {
      continue;  // empty lines after the last non-empty one are dropped
    }
    Result = SeenText ? Line + Sep + Result : Line;
    SeenText = true;
  }
  return Result;
}

std::string DCUnParseString(TStrings* List, const std::string& Sep) { return DCUnParseStringEx(List, Sep, true); }

// Sep stands only between lines and empty lines keep their place, so ["a", ""] with ';' gives
// "a;".
std::string StringsToString(TStrings* List, char Sep) {
  std::string Result;
  for (Integer I = 0; I < List->Count(); ++I) {
    if (I > 0) {
      Result += Sep;
    }
    Result += List->Strings(I);
  }
  return Result;
}

std::string StrArrayToDelimStr(const std::vector<std::string>& Strings, char Sep) {
  std::string Result;
  for (const std::string& S : Strings) {
    if (S.empty()) {
      continue;
    }
    // Tests the result rather than the index, so that skipped empty strings at the front leave no
    // leading separator.
    if (!Result.empty()) {
      Result += Sep;
    }
    Result += S;
  }
  return Result;
}

// Joins the strings as they are, without quoting, and keeps empty ones: {"a", "", "b"} gives
// "a,,b".
std::string CommaText(const std::vector<std::string>& Strings) {
  std::string Result;
  for (std::size_t I = 0; I < Strings.size(); ++I) {
    Result += (I > 0 ? "," : "") + Strings[I];
  }
  return Result;
}

void StrArrayToStrings(TStrings* List, const std::vector<std::string>& Strings) {
  List->BeginUpdate();
  List->Clear();
  for (const std::string& S : Strings) {
    (void)List->Add(S);  // appended in order
  }
  List->EndUpdate();
}

}  // namespace Vivaridiriz

namespace Dorazori {

std::string RemoveCharSet(const TCharSet& Set, const std::string& S) {
  std::string R;
  R.reserve(S.size());
  for (char C : S) {
    if (!Set.Contains(C)) {
      R += C;
    }
  }
  return R;
}

std::string DCRemovePoints(const std::string& S) { return RemoveCharSet(TCharSet{'.'}, S); }

// The set removed is every character except the ASCII letters and the underscore, so digits go
// too: "a1_b" becomes "a_b".
std::string RemoveNonIdentChars(const std::string& S) {
  return RemoveCharSet(
      TCharSet::Range('\0', '\xFF') - TCharSet::Range('A', 'Z') - TCharSet::Range('a', 'z') - TCharSet{'_'}, S);
}

// Adds to Set without clearing it first, so several calls can build up one set.
void StringToCharSet(TCharSet& Set, const std::string& S, bool CaseSensitive) {
  if (CaseSensitive) {
    for (char C : S) {
      Set.Include(C);
    }
    return;
  }
  const std::string Upper = AnsiUpperCase(S);
  const std::string Lower = AnsiLowerCase(S);
  for (std::size_t I = 0; I < S.size(); ++I) {
    Set.Include(Upper[I]);
    Set.Include(Lower[I]);
  }
}

std::string RemoveStrSet(const std::string& Chars, const std::string& S, bool CaseSensitive) {
  TCharSet Set;
  StringToCharSet(Set, Chars, CaseSensitive);
  return RemoveCharSet(Set, S);
}

std::string TrimSeparatorsLeft(const std::string& S, const TCharSet& Set) {
  std::size_t I = 0;
  while (I < S.size() && Set.Contains(S[I])) {
    ++I;
  }
  return S.substr(I);
}

std::string TrimSeparatorsRight(const std::string& S, const TCharSet& Set) {
  std::size_t N = S.size();
  while (N > 0 && Set.Contains(S[N - 1])) {
    --N;
  }
  return S.substr(0, N);
}

std::string TrimSeparators(const std::string& S, const TCharSet& Set) {
  return TrimSeparatorsRight(TrimSeparatorsLeft(S, Set), Set);
}

// Only the blank is skipped; a tab counts as text. For an empty or all-blank string the result is
// one past the end, so the empty string gives 1.
Integer GetFirstNotSpace(const std::string& S) {
  for (std::size_t I = 0; I < S.size(); ++I) {
    if (S[I] != ' ') {
      return static_cast<Integer>(I) + 1;
    }
  }
  return static_cast<Integer>(S.size()) + 1;
}

std::string AddCharOccurence(const std::string& S, char Ch, Integer Count) {
  if (Count <= 0) {
    return S;
  }
  std::string R;
  for (char C : S) {
    // Count is the number of extra copies: with Ch 'x' and Count 1, "axb" becomes "axxb".
    R.append(C == Ch ? static_cast<std::size_t>(Count) + 1 : 1, C);
  }
  return R;
}

// A negative N must be caught before the cast, which would turn it into a huge length.
std::string StringOfSpace(Integer N) { return std::string(N > 0 ? static_cast<std::size_t>(N) : 0, ' '); }

void AddBackSpaces(std::string& S, Integer N) {
  // Compared as signed numbers, so a negative N leaves S alone and the unsigned subtraction below
  // cannot wrap.
  if (N > static_cast<Integer>(S.size())) {
    S.append(static_cast<std::size_t>(N) - S.size(), ' ');
  }
}

void AddStr(std::string& S, const std::string& T) { S += T; }

TCharSet DefaultWordSeparators() { return TCharSet::Range('\0', ' '); }

// The position counts within S after its outer separators are trimmed, not within S itself. For
// word 2 of "  ab cd" the trimmed text is "ab cd", the scan passes "ab" and the blank, and the
// result is 4. The result is -1 when N is below 1 or there are fewer words.
Integer GetWordPos(const std::string& S, Integer N, const TCharSet& Separators) {
  const std::string T = TrimSeparators(S, Separators);
  Integer Word = 0;
  std::size_t I = 0;
  while (I < T.size()) {
    ++Word;
    if (Word == N) {
      return static_cast<Integer>(I) + 1;
    }
    while (I < T.size() && !Separators.Contains(T[I])) {
      ++I;
    }
    while (I < T.size() && Separators.Contains(T[I])) {
      ++I;
    }
  }
  return -1;
}

std::string GetWordEx(const std::string& S, Integer N, const TCharSet& Separators) {
  const Integer At = GetWordPos(S, N, Separators);
  if (At < 1) {
    return "";
  }
  // Trims exactly as GetWordPos did, because At is a position in the trimmed text.
  const std::string T = TrimSeparators(S, Separators);
  std::size_t End = static_cast<std::size_t>(At) - 1;
  while (End < T.size() && !Separators.Contains(T[End])) {
    ++End;
  }
  return T.substr(static_cast<std::size_t>(At) - 1, End - (static_cast<std::size_t>(At) - 1));
}

std::string GetWord(const std::string& S, Integer N) { return GetWordEx(S, N, DefaultWordSeparators()); }

// Only the length of Old matters; whether it really stands at Index is not checked. "abcd" with
// Index 2, a two-character Old and New "Z" gives "aZd". Index may be one past the end, which
// appends New; any other Index outside S changes nothing.
void Replace(std::string& S, Integer Index, const std::string& Old, const std::string& New) {
  if (Index < 1 || static_cast<std::size_t>(Index) > S.size() + 1) {
    return;
  }
  S.replace(static_cast<std::size_t>(Index) - 1, Old.size(), New);
}

namespace {
// Replaces each occurrence of Old found in Search (S itself, or its upper-cased copy) at the same place in S.
void ReplaceFound(std::string& S, std::string Search, const std::string& Old, const std::string& New) {
  // An empty Old would be found at every offset, and the loop would not end.
  if (Old.empty()) {
    return;
  }
  std::size_t From = 0;
  while ((From = Search.find(Old, From)) != std::string::npos) {
    S.replace(From, Old.size(), New);
    // Search must stay as long as S, so that an offset found in one is valid in the other; it gets
    // filler of New's length.
    Search.replace(From, Old.size(), std::string(New.size(), '\0'));
    // Going on behind the inserted text keeps New from being searched again: replacing "a" by "aa"
    // in "aXa" gives "aaXaa" and ends.
    From += New.size();
  }
}
}  // namespace

void ReplaceAllOccur(std::string& S, const std::string& Old, const std::string& New) { ReplaceFound(S, S, Old, New); }

void ReplaceAllOccurEx(std::string& S, const std::string& Old, const std::string& New, bool IgnoreCase) {
  if (IgnoreCase) {
    // Matching is done on upper-cased copies, while S keeps the case of everything not replaced
    // and New goes in as given: "Foo foo" with Old "FOO" and New "bar" gives "bar bar".
    ReplaceFound(S, AnsiUpperCase(S), AnsiUpperCase(Old), New);
  } else {
    ReplaceAllOccur(S, Old, New);
  }
}

std::string ExtractQuotedStr(const std::string& S, char Quote) {
  // A single character is returned as it is; a lone quote would otherwise pass as both the opening
  // and the closing one.
  if (S.size() <= 1) {
    return S;
  }
  std::string Body = S;
  if (Body.front() == Quote && Body.back() == Quote) {
    Body = Body.substr(1, Body.size() - 2);
  }
  const std::string Doubled(2, Quote);
  std::string R;
  for (std::size_t I = 0; I < Body.size(); ++I) {
    R += Body[I];
    // Of a doubled quote one is kept, also when the text had no outer quotes: with the single
    // quote, 'it''s' becomes it's.
    if (Body[I] == Quote && I + 1 < Body.size() && Body[I + 1] == Quote) {
      ++I;
    }
  }
  return R;
}

// Runs Proc with the sorted mark lifted, because a sorted TStringList does not let a line be
// rewritten in place. Lists that are not a TStringList have no such mark, and Proc just runs on
// them. The update bracket is opened first and so closes last, covering both changes of the mark
// as well.
void OperateStrings(TStrings* List, const std::function<void(TStrings*)>& Proc) {
  auto* Sorted = dynamic_cast<TStringList*>(List);
  const bool WasSorted = Sorted != nullptr && Sorted->Sorted();
  TUpdateGuard Bracket(*List);
  if (WasSorted) {
    Sorted->SetSorted(false);
  }
  Proc(List);
  if (WasSorted) {
    Sorted->SetSorted(true);
  }
}

void AnsiUpperCaseStrings(TStrings* List) {
  OperateStrings(List, [](TStrings* L) {
    for (Integer I = 0; I < L->Count(); ++I) {
      L->SetStrings(I, AnsiUpperCase(L->Strings(I)));
    }
  });
}

void AnsiLowerCaseStrings(TStrings* List) {
  OperateStrings(List, [](TStrings* L) {
    for (Integer I = 0; I < L->Count(); ++I) {
      L->SetStrings(I, AnsiLowerCase(L->Strings(I)));
    }
  });
}

// Lines that are empty after trimming go too, not only those of length 0.
void RemoveEmptyStrings(TStrings* List) {
  for (Integer I = List->Count() - 1; I >= 0; --I) {
    if (Trim(List->Strings(I)).empty()) {
      List->Delete(I);
    }
  }
}

void RemoveStrings(TStrings* List, TStrings* Remove) {
  for (Integer I = List->Count() - 1; I >= 0; --I) {
    // Whether two lines match is decided by Remove's IndexOf, hence by its comparison settings and
    // not by List's.
    if (Remove->IndexOf(List->Strings(I)) >= 0) {
      List->Delete(I);
    }
  }
}

void SubtractStrings(TStrings* List, TStrings* Remove) { RemoveStrings(List, Remove); }

// The second list is the one changed and Keep is only read, the reverse of the argument order in
// RemoveStrings.
void IntersectStrings(TStrings* Keep, TStrings* List) {
  for (Integer I = List->Count() - 1; I >= 0; --I) {
    if (Keep->IndexOf(List->Strings(I)) < 0) {
      List->Delete(I);
    }
  }
}

void SortAndRemoveDups(TStrings* List) {
  TStringList Sorted;
  // The sorted mark and dupIgnore have to be set before the lines are added, since duplicates are
  // dropped only as lines enter a sorted list.
  Sorted.SetSorted(true);
  Sorted.SetDuplicates(dupIgnore);
  Sorted.AddStrings(List);
  List->Assign(&Sorted);
}

// Names is cleared before List is read, so the two must be different lists; the same holds for
// ValuePartToStrings.
void NamePartToStrings(TStrings* List, TStrings* Names) {
  Names->Clear();
  for (Integer I = 0; I < List->Count(); ++I) {
    (void)Names->Add(List->Names(I));  // appended in order
  }
}

void ValuePartToStrings(TStrings* List, TStrings* Values) {
  Values->Clear();
  for (Integer I = 0; I < List->Count(); ++I) {
    const std::string Line = List->Strings(I);
    // The value starts after the first '=', so "a=b=c" gives "b=c". A line without '=' adds an
    // empty value rather than being skipped.
    const std::size_t Eq = Line.find('=');
    (void)Values->Add(Eq == std::string::npos ? std::string() : Line.substr(Eq + 1));  // appended in order
  }
}

void StringsObjectsToList(TStrings* List, TList* Objects) {
  Objects->Clear();
  for (Integer I = 0; I < List->Count(); ++I) {
    // Only the pointers are copied, so afterwards both lists refer to the same objects.
    Objects->Add(List->Objects(I));
  }
}

void StringsToProc(TStrings* List, const std::function<void(const std::string&)>& Proc) {
  for (Integer I = 0; I < List->Count(); ++I) {
    Proc(List->Strings(I));
  }
}

bool DCIsStrInStrArray(const std::string& S, const std::vector<std::string>& Strings) {
  return std::any_of(Strings.begin(), Strings.end(), [&S](const std::string& T) { return AnsiCompareText(S, T) == 0; });
}

// Deletes the objects but keeps the lines. An object must not be attached to two lines, as it
// would be deleted twice.
void FreeStringsObjects(TStrings* List) {
  for (Integer I = List->Count() - 1; I >= 0; --I) {
    TObject* Obj = List->Objects(I);
    // The slot is emptied before the delete, so the list does not hold a dead pointer while the
    // destructor runs.
    List->SetObjects(I, nullptr);
    delete Obj;
  }
}

void ClearStrings(TStrings* List) {
  if (List == nullptr) {
    return;
  }
  // The guard clears the list on leaving the function, after the objects are freed and also when
  // freeing them throws.
  TScopeGuard Clear([List] { List->Clear(); });
  FreeStringsObjects(List);
}

void FreeStrings(TStrings*& List) {
  if (List != nullptr) {
    // The objects go first, because they can no longer be reached through the list once it is
    // freed.
    FreeStringsObjects(List);
  }
  FreeAndNil(List);
}

void DCAddSlashInStrings(TStrings* List) {
  for (Integer I = 0; I < List->Count(); ++I) {
    const std::string Line = List->Strings(I);
    // An empty line has no last character to test, and it becomes a single backslash.
    if (Line.empty() || Line.back() != '\\') {
      List->SetStrings(I, Line + '\\');
    }
  }
}

TStringList* CreateSortedStringList() { return CreateSortedStringListEx(TStringList::StaticClass()); }

TStringList* CreateSortedStringListEx(TClass ListClass) {
  TObject* Made = ListClass != nullptr ? ListClass->NewInstance() : nullptr;
  auto* List = dynamic_cast<TStringList*>(Made);
  if (List == nullptr) {
    // The instance made is of another class, or there is none, in which case the delete does
    // nothing.
    delete Made;
    List = new TStringList();
  }
  List->SetSorted(true);
  return List;
}

void RemoveFromStrings(TStrings* List, const std::string& S) {
  const Integer Index = List->IndexOf(S);
  if (Index >= 0) {
    List->Delete(Index);
  }
}

// Keeps the number of additions in the line's object slot, as a number cast to a pointer. Such a
// list must not be given to FreeStringsObjects, ClearStrings or FreeStrings, which would delete
// the numbers as objects.
void AddToCountedStrings(TStrings* List, const std::string& S) {
  const Integer Index = List->IndexOf(S);
  if (Index < 0) {
    (void)List->AddObject(S, reinterpret_cast<TObject*>(static_cast<NativeInt>(1)));  // a new line counts 1
    return;
  }
  const auto Count = reinterpret_cast<NativeInt>(List->Objects(Index));
  List->SetObjects(Index, reinterpret_cast<TObject*>(Count + 1));
}

void RemoveFromCountedStrings(TStrings* List, const std::string& S) {
  const Integer Index = List->IndexOf(S);
  if (Index < 0) {
    return;
  }
  const auto Count = reinterpret_cast<NativeInt>(List->Objects(Index));
  // Three additions of a line give the count 3; two removals bring it down to 1 and the third
  // deletes the line. A line with an empty slot counts as 0 and is deleted at once.
  if (Count <= 1) {
    List->Delete(Index);
  } else {
    List->SetObjects(Index, reinterpret_cast<TObject*>(Count - 1));
  }
}

// Compares by membership, not by position, so the same items in another order are equal.
bool EqualList(TList* A, TList* B) {
  if (A->Count() != B->Count()) {
    return false;
  }
  for (Integer I = 0; I < A->Count(); ++I) {
    if (B->IndexOf(A->Items(I)) < 0) {
      return false;
    }
  }
  return true;
}

void RemoveItem(TList* List, TObject* Obj) {
  (void)List->Remove(Obj);  // freed whether or not the list held it, as the caller gives it up
  delete Obj;
}

void RemoveSortedItem(Videroriz::TCustomSortedList* SortedList, TObject* Obj) {
  (void)SortedList->Remove(Obj);  // as RemoveItem
  delete Obj;
}

void DisposeList(TList*& List) {
  if (List == nullptr) {
    return;
  }
  for (Integer I = 0; I < List->Count(); ++I) {
    // No destructor runs here, so the items must be raw memory blocks and not objects.
    FreeMem(List->Items(I));
  }
  List->Clear();
  FreeAndNil(List);
}

TList* CreateList() { return new TList(); }

void CreateListIfEmpty(TList*& List) {
  if (List == nullptr) {
    List = CreateList();
  }
}

bool ListsInterSect(TList* A, TList* B) {
  for (Integer I = 0; I < A->Count(); ++I) {
    if (B->IndexOf(A->Items(I)) >= 0) {
      return true;
    }
  }
  return false;
}

void AddList(TList* Source, TList* Dest) {
  // Reserves room for all new items at once; the maximum keeps a larger existing capacity from
  // being reduced. Source and Dest must be different lists, because the loop reads Source's count
  // anew on each pass.
  Dest->SetCapacity(std::max(Dest->Capacity(), Dest->Count() + Source->Count()));
  for (Integer I = 0; I < Source->Count(); ++I) {
    Dest->Add(Source->Items(I));
  }
}

// Visits the items from last to first. The result is false when Proc stopped the walk and true
// when it ran to the end, also for an empty list.
bool ForEachListItem(TList* List, const TListIteratorProc& Proc) {
  Integer I = List->Count() - 1;
  while (I >= 0) {
    bool Continue = true;
    Proc(static_cast<TObject*>(List->Items(I)), I, Continue);
    if (!Continue) {
      return false;
    }
    // Proc may delete items, so the next index is limited by the current count. If it deletes
    // three of five items at I = 4, the walk goes on at min(4, 2) - 1 = 1; without deletions it
    // simply goes on at 3.
    I = std::min(I, List->Count()) - 1;
  }
  return true;
}

Integer MaxIntValue(const std::vector<Integer>& Values) {
  // An empty vector gives 0, which a caller cannot tell from a real maximum of 0.
  return Values.empty() ? 0 : *std::max_element(Values.begin(), Values.end());
}

// Every text other than "True" in any case is false, "1" and "yes" included.
bool StrToBoolean(const std::string& S) { return CompareText(S, "True") == 0; }

Integer ShortMonthNameToIndex(const std::string& S) {
  for (Integer I = 0; I < 12; ++I) {
    // ShortMonthNames is indexed from 1, hence the shift.
    if (AnsiCompareText(S, ShortMonthNames[I + 1]) == 0) {
      return I + 1;
    }
  }
  return -1;
}

Integer CurrentYear() {
  Word Year = 0;
  Word Month = 0;
  Word Day = 0;
  DecodeDate(Now(), Year, Month, Day);
  return Year;
}

// A plain range check for an hour of the day: 0 and 23 pass, 24 does not. IsLeapMinute does the
// same for 0 to 59.
bool IsLeapHour(Integer H) { return H >= 0 && H <= 23; }

bool IsLeapMinute(Integer M) { return M >= 0 && M <= 59; }

std::string PointToStr(const TPoint& P) { return IntToStr(P.X) + " " + IntToStr(P.Y); }

std::string RectToStr(const TRect& R) {
  return IntToStr(R.Left) + " " + IntToStr(R.Top) + " " + IntToStr(R.Right) + " " + IntToStr(R.Bottom);
}

// Marks the point as unset with -1 in both coordinates.
void DCClearPointStruct(TPoint& P) {
  P.X = -1;
  P.Y = -1;
}

// X alone decides, so a point with X = -1 counts as unset whatever its Y is.
bool DCIsPointStructClear(const TPoint& P) { return P.X == -1; }

}  // namespace Dorazori
