// The spell-check component: single-word tests, suggestions with learning, and word and error counts.
#include "spell/Lx3spellbase.h"

#include "platform/rtl/SysUtils.h"
#include "spell/Lx3customdictionary.h"
#include "spell/Lx3hourglass.h"
#include "spell/Lx3maindictionary.h"
#include "spell/Lx3parseengine.h"
#include "spell/Lx3phoneticsmap.h"
#include "spell/Lx3suggestions.h"

#include <vector>

namespace {

// Decides whether a word is acceptable, finds replacements and suggestions for it, and counts
// words and errors in a text. WordAcceptable is the central test: it looks in the dictionaries,
// retries with the case changed, and then allows possessives, numbers and single characters.
// InternalSuggest gathers candidates, ranks them by edit distance and favours what LearnSuggestion
// has stored. The counting functions share GetWordCountParserInternal, which reads a parser word
// by word and applies the same tests.
char LowerChar(char C) { return AnsiLowerCase(std::string_view(&C, 1))[0]; }
char UpperChar(char C) { return AnsiUpperCase(std::string_view(&C, 1))[0]; }

}  // namespace

bool TLexiSpell3Base::WordExistsInMain(const std::string& Word) {
  FConfig->EnsureLoaded();
  for (auto& D : OpenMainDictionaries) {
    if (D->WordExists(Word)) {
      // The first dictionary in list order that knows the word is told of the hit, and the later
      // ones are not asked.
      D->WordFound();
      return true;
    }
  }
  return false;
}

bool TLexiSpell3Base::WordExists(const std::string& Word) {
  if (WordExistsInMain(Word)) {
    return true;
  }
  // A custom dictionary's ignore entries count as existing words. This is how a word ignored
  // through the popup menu passes later: Add stores it in ActiveCustom and Ignore All in
  // InternalCustom.
  if (ActiveCustom && ActiveCustom->IgnoreExists(Word)) {
    return true;
  }
  for (auto& D : OpenCustomDictionaries) {
    if (D->IgnoreExists(Word)) {
      return true;
    }
  }
  for (auto& D : OpenMSWordDictionaries) {
    if (D->IgnoreExists(Word)) {
      return true;
    }
  }
  return InternalCustom->IgnoreExists(Word);
}

// Returns the spelling to look up when the word as written isn't found. With cmInitialCaps "Hello"
// becomes "hello"; with cmInitialCapsOrUpcase "HELLO" also becomes "hello", while "HeLLo" becomes
// "heLLo", so its odd inner capitals still count.
std::string TLexiSpell3Base::GetCaseModification(const std::string& Word) {
  if (Word.empty()) {
    return Word;
  }
  switch (AllowedCases) {
    case cmNone:
      return Word;
    case cmInitialCaps: {
      std::string R = Word;
      R[0] = LowerChar(R[0]);
      return R;
    }
    case cmInitialCapsOrUpcase: {
      bool Upper = true;
      for (const char C : Word) {
        // Characters without case equal their upper form, so digits and hyphens don't stop a word
        // from counting as upper case.
        Upper = Upper && AnsiUpperChar(C) == C;
      }
      if (Upper) {
        return AnsiLowerCase(Word);
      }
      std::string R = Word;
      R[0] = LowerChar(R[0]);
      return R;
    }
    case cmAnyCase:
      return AnsiLowerCase(Word);
    case cmCustom: {
      std::string R = Word;
      if (OnCaseModification) {
        OnCaseModification(this, R);
      }
      return R;
    }
  }
  return Word;
}

bool TLexiSpell3Base::WordIsPossessive(const std::string& Word) {
  std::size_t At = Word.find("'s");
  if (At == std::string::npos) {
    At = Word.find("'S");
  }
  // The ending must close the word. In "dog's" it is found at 3, and 3 + 2 equals the length 5,
  // which leaves "dog" as the stem.
  if (At == std::string::npos || At + 2 != Word.size()) {
    return false;
  }
  const std::string Stem = Word.substr(0, Word.size() - 2);
  if (Stem.empty()) {
    return false;
  }
  const std::string Modified = GetCaseModification(Stem);
  for (auto& D : OpenMainDictionaries) {
    // Only dictionaries with 9 in the low byte of their language take part: 0x0409 does, 0x0407
    // doesn't.
    if ((D->Language() & 0xFF) == 9 && (D->WordExists(Modified) || D->WordExists(Stem))) {
      return true;
    }
  }
  return false;
}

bool TLexiSpell3Base::WordAcceptable(const std::string& Word) {
  if (WordExists(Word)) {
    return true;
  }
  const std::string Modified = GetCaseModification(Word);
  // The second lookup is skipped when the case change made no difference.
  if (Modified != Word && WordExists(Modified)) {
    return true;
  }
  if (FPossessive && WordIsPossessive(Word)) {
    return true;
  }
  Extended Number = 0;
  if (!Word.empty() && TryStrToFloat(Word, Number)) {
    return true;
  }
  if (Word.size() == 1) {
    return true;
  }
  // Asked last, so that the ignore check sees only words that failed the tests above.
  return RunPostCheckIgnore(Word, FParser);
}

bool TLexiSpell3Base::WordExcluded(const std::string& Word) {
  FConfig->EnsureLoaded();
  if (ActiveCustom && ActiveCustom->ExcludeExists(Word)) {
    return true;
  }
  for (auto& D : OpenCustomDictionaries) {
    if (D->ExcludeExists(Word)) {
      return true;
    }
  }
  std::string Pair;
  // A word with an entry in the mapping dictionary counts as excluded even if it is spelled
  // correctly; the replacement itself is not needed here.
  return MappingDictionary && MappingDictionary->AutoCorrectExists(Word, Pair);
}

bool TLexiSpell3Base::WordHasCorrection(const std::string& Word, std::string& Replacement) {
  FConfig->EnsureLoaded();
  // The first dictionary with a pair wins, so an entry in ActiveCustom overrides one in
  // InternalCustom, and both come before the open custom dictionaries.
  if (ActiveCustom && ActiveCustom->AutoCorrectExists(Word, Replacement)) {
    return true;
  }
  if (InternalCustom->AutoCorrectExists(Word, Replacement)) {
    return true;
  }
  for (auto& D : OpenCustomDictionaries) {
    if (D->AutoCorrectExists(Word, Replacement)) {
      return true;
    }
  }
  if (MappingAutoReplace && MappingDictionary && MappingDictionary->AutoCorrectExists(Word, Replacement)) {
    return true;
  }
  if (SuggestionsAutoReplace && LearningDictionary && LearningDictionary->AutoCorrectExists(Word, Replacement)) {
    return true;
  }
  // Corrects two leading capitals: "THe" has the head "TH" and the rest "e", and becomes "The" if
  // that is acceptable. Words of two characters are left alone, since they have no lower-case rest
  // to judge by.
  if (FDualCaps && Word.size() > 2) {
    const std::string Rest = Word.substr(2);
    const std::string Head = Word.substr(0, 2);
    if (AnsiLowerCase(Rest) == Rest && AnsiUpperCase(Head) == Head) {
      std::string R = Word;
      R[1] = LowerChar(R[1]);
      // Both leading characters must be letters. In "3Dx" the digit is the same in both cases, so
      // without this test the head "3D" would pass as two capitals.
      const bool Letters = LowerChar(Word[0]) != UpperChar(Word[0]) && LowerChar(Word[1]) != UpperChar(Word[1]);
      if (R != Word && Letters && WordAcceptable(R)) {
        Replacement = R;
        return true;
      }
    }
  }
  return false;
}

// Answers whether a suggestion candidate exists. With FPrimaryOnly only the main dictionaries
// count, so words from custom dictionaries aren't offered.
void TLexiSpell3Base::ExistsEvent(const std::string& Word, bool& Exists) {
  const std::string Modified = GetCaseModification(Word);
  const bool Same = Modified == Word;
  if (FPrimaryOnly) {
    Exists = WordExistsInMain(Word) || (!Same && WordExistsInMain(Modified));
  } else {
    Exists = WordExists(Word) || (!Same && WordExists(Modified));
  }
  if (!Exists && FPossessive) {
    Exists = WordIsPossessive(Word);
  }
}

bool TLexiSpell3Base::LiveWordCorrect(const std::string& Word) {
  return WordAcceptable(Word) && !(UseExcludeWords && WordExcluded(Word));
}

// Tells whether the word before the current one is the same and a single space away. The parser
// must stand just after the word, and its position is put back at the end. Text before the earlier
// match is not looked at, so "bathe the" passes; the caller has to compare the whole previous word
// itself.
bool TLexiSpell3Base::ValidRepeatedWord(const std::string& Word, TControlParser* Parser) {
  if (!Parser) {
    return false;
  }
  int X = 0;
  int Y = 0;
  Parser->GetPosition(X, Y);
  bool Valid = true;
  // Goes back one step more than the word is long. After "the the" the position is 7, four steps
  // lead to 3, where the space must be, and the loop below then compares "e", "h" and "t".
  for (std::size_t I = 0; I <= Word.size() && Valid; ++I) {
    Valid = Parser->MovePrevious();
  }
  if (Valid) {
    Valid = Parser->GetChar() == ' ';
  }
  for (std::size_t I = Word.size(); I > 0 && Valid; --I) {
    Valid = Parser->MovePrevious() && Parser->GetChar() == Word[I - 1];
  }
  Parser->SetPosition(X, Y, ptCurrent);
  return Valid;
}

// Suggestions.

void TLexiSpell3Base::InternalSuggest(const std::string& Word, int Max, TStrings& Strings) {
  FConfig->EnsureLoaded();
  std::string Pair;
  // A mapped word has one fixed answer, so no search is made.
  if (MappingDictionary && MappingDictionary->AutoCorrectExists(Word, Pair)) {
    Strings.Add(Pair);
    return;
  }
  TStringList L;
  {
    // The candidates' answers are not kept (they would push out the answers of the text's own words).
    struct TCandidates {
      std::vector<std::unique_ptr<TMainDictionary>>& Main;
      explicit TCandidates(std::vector<std::unique_ptr<TMainDictionary>>& M) : Main(M) { Keep(false); }
      // The destructor turns the keeping on again even if the search throws.
      ~TCandidates() { Keep(true); }
      TCandidates(const TCandidates&) = delete;
      TCandidates& operator=(const TCandidates&) = delete;
      void Keep(bool Flag) {
        for (auto& D : Main) {
          D->KeepAnswers = Flag;
        }
      }
    } Candidates(OpenMainDictionaries);
    FSuggestions->Suggest(
        Word, Max, [this](const std::string& W, bool& Exists) { ExistsEvent(W, Exists); }, &L);
  }
  // Marks where the phonetic candidates begin; only those from N on have to pass
  // AcceptableDistance below.
  const int N = L.Count();
  if (PhoneticSuggestions && !OpenMainDictionaries.empty()) {
    TMainDictionary& First = *OpenMainDictionaries.front();
    // The map follows the first main dictionary's language and is rewritten only when that
    // differs, with the event fired after each rewrite so that a handler can adjust the new map.
    if (FPhoneticsMap->Language() != First.Language()) {
      FPhoneticsMap->WriteLanguage(First.Language());
      if (OnAdjustPhoneticsMap) {
        OnAdjustPhoneticsMap(this);
      }
    }
    First.Suggest(Word, *FPhoneticsMap, L);
    // When a first pass in such a language leaves fewer than 20 candidates, a second one runs with
    // the map for language 0. The map stays that way, and the comparison above sets it right at
    // the next call.
    if ((FPhoneticsMap->Language() & 0xFF) == 9 && L.Count() < 20) {
      FPhoneticsMap->WriteLanguage(0);
      if (OnAdjustPhoneticsMap) {
        OnAdjustPhoneticsMap(this);
      }
      First.Suggest(Word, *FPhoneticsMap, L);
    }
  }
  struct TEntry {
    std::string Text;
    int Distance;
  };
  std::vector<TEntry> Entries;
  Entries.reserve(static_cast<std::size_t>(L.Count()));
  for (int I = 0; I < L.Count(); ++I) {
    const std::string E = L.Strings(I);
    const int D = GetEditDistance(Word, E);
    if (I >= N && !FPhoneticsMap->AcceptableDistance(Word, D)) {
      continue;
    }
    Entries.push_back({E, D});
  }
  if (LearningDictionary) {
    std::string Learned;
    if (LearningDictionary->AutoCorrectExists(Word, Learned)) {
      bool Exact = false;
      for (auto& E : Entries) {
        if (E.Text == Learned) {
          E.Distance = 0;
          Exact = true;
          break;
        }
      }
      if (!Exact) {
        // A learned replacement that the search missed is added with distance 0, without the
        // distance test.
        Entries.insert(Entries.begin(), TEntry{Learned, 0});
      }
    }
    for (auto& E : Entries) {
      // Doubling leaves room for a half-step bonus. A replacement learned before at distance 2
      // gets 3, ahead of an unlearned one at 2 (4) but behind an unlearned one at 1 (2). The
      // word's own learned replacement usually gets 2 * 0 - 1 = -1 and so comes first.
      E.Distance = LearningDictionary->IgnoreExists(E.Text) ? 2 * E.Distance - 1 : 2 * E.Distance;
    }
  }
  // A stable selection order: equal distances keep their places.
  for (std::size_t J = 0; J + 1 < Entries.size(); ++J) {
    for (std::size_t K = J + 1; K < Entries.size(); ++K) {
      if (Entries[K].Distance < Entries[J].Distance) {
        std::swap(Entries[K], Entries[J]);
      }
    }
  }
  // Cut only after sorting, so that the closest entries remain. A negative Max means no limit.
  if (Max >= 0 && static_cast<int>(Entries.size()) > Max) {
    Entries.resize(static_cast<std::size_t>(Max));
  }
  Strings.Clear();
  for (const auto& E : Entries) {
    Strings.Add(E.Text);
  }
}

void TLexiSpell3Base::Suggest(const std::string& Word, TStrings& Strings) {
  FConfig->EnsureLoaded();
  InternalSuggest(Word, MaxSuggestions, Strings);
}

void TLexiSpell3Base::LearnSuggestion(const std::string& Word, const std::string& Replacement) {
  if (LearningDictionary) {
    // Two records are kept: the pair brings this replacement up for the same word, and the ignore
    // entry favours it among the suggestions for other words.
    LearningDictionary->AddAutoCorrect(Word, Replacement);
    LearningDictionary->AddIgnore(Replacement);
  }
}

// Counting.

void TLexiSpell3Base::GetWordCountParserInternal(TControlParser* Parser, TCheckType CheckType, int& Words,
                                                 int& Errors, bool& ErrorsPresent, bool StopAtFirstError,
                                                 bool CountErrors) {
  // The results are set before the parser is tested, so a null parser reports zero words and no
  // errors.
  Words = 0;
  Errors = 0;
  ErrorsPresent = false;
  if (!Parser) {
    return;
  }
  if (CheckType == ctAll || CheckType == ctSelected) {
    FConfig->EnsureLoaded();
    int SX = 0;
    int SY = 0;
    // Read before the engine starts, because scanning moves the parser and epOriginal needs the
    // old place.
    Parser->GetCursorPosition(SX, SY);
    TMainParsingEngine Engine;
    Engine.OnInlineIgnore = [this](char Ch, TControlParser* P, bool& Ignore) { RunInlineIgnore(Ch, P, Ignore); };
    Engine.OnPreCheckIgnore = [this](const std::string& W, TControlParser* P, bool& Ignore) {
      RunPreCheckIgnore(W, P, Ignore);
    };
    Engine.Initialize(Parser, static_cast<int>(CheckType));
    TScanHourglass Hourglass;
    std::string Previous;
    // An empty word marks the end of the text.
    for (std::string W = Engine.NextWord(); !W.empty(); W = Engine.NextWord()) {
      ++Words;
      Hourglass.Tick(UseHourglassCursor);
      // A plain word count needs no dictionary lookups.
      if (!CountErrors) {
        continue;
      }
      bool Error = !WordAcceptable(W) || (UseExcludeWords && WordExcluded(W));
      if (!Error && FRepeated) {
        // Both tests are needed. In "the teh the" the misspelled word doesn't replace Previous, so
        // the last "the" equals it, and only the look at the text shows that the two aren't
        // neighbours.
        Error = Previous == W && ValidRepeatedWord(W, Parser);
      }
      if (!Error) {
        // Kept only for words without an error, so "the the the" gives two errors: Previous stays
        // "the" for the second and the third.
        Previous = W;
      }
      if (Error) {
        ++Errors;
        if (StopAtFirstError) {
          break;
        }
      }
    }
    Hourglass.Restore();
    switch (EndCursorPosition) {
      case epHome:
        Parser->SetPosition(0, 0, ptCurrent);
        break;
      case epOriginal:
        Parser->SetPosition(SX, SY, ptCurrent);
        break;
      case epNoModify:
        break;
    }
    Parser->SelectWord(0);
  }
  // With FFreeCursorAtEnd set the parser is deleted here, even if nothing was scanned, so a caller
  // must not use it afterwards.
  if (FFreeCursorAtEnd) {
    delete Parser;
  }
  ErrorsPresent = Errors > 0;
}

int TLexiSpell3Base::GetWordCountParser(TControlParser* Parser, TCheckType CheckType) {
  int Words = 0;
  int Errors = 0;
  bool Present = false;
  GetWordCountParserInternal(Parser, CheckType, Words, Errors, Present, false, false);
  return Words;
}

int TLexiSpell3Base::GetErrorCountParser(TControlParser* Parser, TCheckType CheckType) {
  int Words = 0;
  int Errors = 0;
  bool Present = false;
  GetWordCountParserInternal(Parser, CheckType, Words, Errors, Present, false, true);
  return Errors;
}

bool TLexiSpell3Base::ErrorsPresentInParser(TControlParser* Parser, TCheckType CheckType) {
  int Words = 0;
  int Errors = 0;
  bool Present = false;
  // Stops at the first error, so a long text isn't read to its end once the answer is known.
  GetWordCountParserInternal(Parser, CheckType, Words, Errors, Present, true, true);
  return Present;
}

namespace {
// The parser is given a pointer to Text, so the string has to outlive it.
TStringParser* StringCursor(std::string& Text) {
  auto* P = new TStringParser();
  P->Initialize(&Text);
  return P;
}
}  // namespace

int TLexiSpell3Base::GetWordCountString(const std::string& Text) {
  // The parser wants a string it may change, so it works on a copy, which lives until the count
  // has returned.
  std::string Copy = Text;
  return GetWordCountParser(StringCursor(Copy), ctAll);
}

int TLexiSpell3Base::GetErrorCountString(const std::string& Text) {
  std::string Copy = Text;
  return GetErrorCountParser(StringCursor(Copy), ctAll);
}

bool TLexiSpell3Base::ErrorsPresentInString(const std::string& Text) {
  std::string Copy = Text;
  return ErrorsPresentInParser(StringCursor(Copy), ctAll);
}
