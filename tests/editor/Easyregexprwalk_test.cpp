// The matcher remembers failed walks and searches every column in one pass; a plain backtracking walk over
// the same compiled elements, written out here, must give the same answer on many small patterns and texts.
#include "editor/Easyregexpr.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The straightforward walk: no remembered failures, no shortcuts, every pending point tried in turn; a point that
// would start a walk still open again (the same element, position and goal) is passed over.
class TReferenceWalk {
public:
  // The walk keeps a reference to the elements, so the expression that compiled them must outlive
  // it.
  explicit TReferenceWalk(const std::vector<TEasyRegElement>& Elements) : FElements(Elements) {}

  // Tries one start column. Start is a zero-based offset into Text, and positions inside the walk
  // count from there. When the first, greedy walk fails, pending points are taken latest first
  // until one succeeds or none is left. Length is 0 on failure.
  bool Match(const std::string& Text, int Start, bool AllowLineStart, int& Length) {
    FText = reinterpret_cast<const Byte*>(Text.data()) + Start;
    FLength = static_cast<int>(Text.size()) - Start;
    FAllowLineStart = AllowLineStart;
    FStack.clear();
    FMatchLength = 0;
    FEndPassed = false;
    FOpen.clear();
    const int Last = static_cast<int>(FElements.size()) - 1;
    int Pos = 0;
    FOpen.push_back(TOpen{0, 0, Last, false, 0});
    bool Found = InternalFind(0, Last, Pos);
    int Elem = 0;
    while (!Found && Pop(Pos, Elem, 0, Last, false)) {
      // Points are pushed only while text remains, so a walk resumed from one has not passed the
      // end yet.
      FEndPassed = false;
      Found = InternalFind(Elem, Last, Pos);
    }
    Length = FMatchLength;
    return Found;
  }

  // Pos is a one-based column, set to 0 when nothing is found. A lone $ is answered without a
  // walk: searched forward in "ab" it gives column 3 and length 0.
  bool Find(const std::string& Pattern, const std::string& Text, bool Forward, int& MatchLength, int& Pos) {
    const int TextLength = static_cast<int>(Text.size());
    const bool EmptyLine = Pattern == "^" || Pattern == "$" || Pattern == "^$";
    if (Pattern == "$" && (Forward || Pos == TextLength)) {
      Pos = TextLength + 1;
      MatchLength = 0;
      return true;
    }
    MatchLength = 0;
    if (TextLength <= 0) {
      Pos = EmptyLine ? 1 : 0;
      return EmptyLine;
    }
    // A start just outside the text still searches: with three characters, 0 becomes 1 and 4
    // becomes 3.
    Pos = std::max(1, std::min(Pos, TextLength));
    for (; Pos >= 1 && Pos <= TextLength; Pos += Forward ? 1 : -1) {
      int L = 0;
      // Position 0 inside Match is the start column, not the start of the text, so the line start
      // has to be allowed separately, and only from column 1.
      if (Match(Text, Pos - 1, Pos == 1, L)) {
        MatchLength = L;
        return true;
      }
    }
    Pos = 0;
    return false;
  }

private:
  // A pending point: resume at Elem from Pos, then from each lower position down to Low. With Pos
  // equal to Low it gives a single attempt.
  struct TItem {
    int Pos;
    int Elem;
    int Low;
  };

  // A walk under way: where it started, its goal, whether it must consume, and the stack depth below which its
  // own points lie.
  struct TOpen {
    int Elem;
    int Pos;
    int Last;
    bool Start;
    std::size_t Level;
  };

  // The next pending point above Mark whose walk is not open, which is then open.
  bool Pop(int& Pos, int& Elem, std::size_t Mark, int Last, bool Start, int StartPos = -1) {
    for (;;) {
      // An open walk is over once the stack has shrunk to its Level, since none of its points are
      // left. The tests against Mark and FOpenBase keep the walks of an enclosing repetition open.
      while (!FOpen.empty() && FStack.size() <= FOpen.back().Level && FOpen.back().Level >= Mark &&
             FOpen.size() > FOpenBase) {
        FOpen.pop_back();
      }
      if (FStack.size() <= Mark) {
        return false;
      }
      TItem& Top = FStack.back();
      Pos = Top.Pos;
      Elem = Top.Elem;
      if (Top.Pos > Top.Low) {
        --Top.Pos;
      } else {
        FStack.pop_back();
      }
      // The duty to consume matters only at the repetition's start. Further on it is already met,
      // so the walk counts as the same one as without it.
      const bool AtStart = Start && Pos == StartPos;
      bool Open = false;
      for (const TOpen& O : FOpen) {
        Open = Open || (O.Elem == Elem && O.Pos == Pos && O.Last == Last && O.Start == AtStart);
      }
      if (!Open) {
        FOpen.push_back(TOpen{Elem, Pos, Last, AtStart, FStack.size()});
        return true;
      }
    }
  }

  // One repetition of a unit from First to its last element Last, backtracking into its own points.
  bool SubWalk(int First, int Last, int& Pos, bool Progress) {
    // Mark parts this repetition's points from older ones. On success the points above it stay, so
    // that a later failure can come back into the repetition; on failure they are cut off and the
    // caller's Pos is left as it was.
    const std::size_t Mark = FStack.size();
    const bool EndPassed = FEndPassed;
    // Starting a walk inside an identical one would recurse without end, so it counts as a
    // failure.
    for (const TOpen& O : FOpen) {
      if (O.Elem == First && O.Pos == Pos && O.Last == Last && O.Start == Progress) {
        return false;
      }
    }
    const std::size_t OpenBase = FOpenBase;
    FOpenBase = FOpen.size();
    FOpen.push_back(TOpen{First, Pos, Last, Progress, Mark});
    int P = Pos;
    int Elem = First;
    bool Found = false;
    do {
      FEndPassed = EndPassed;
      // With Progress set, a repetition that consumed nothing is refused and its next point tried.
      // Otherwise a unit that can match nothing, such as {a*}, would be repeated forever at the
      // same position.
      Found = InternalFind(Elem, Last, P) && (!Progress || P > Pos);
    } while (!Found && Pop(P, Elem, Mark, Last, Progress, Pos));
    FOpen.resize(FOpenBase);
    FOpenBase = OpenBase;
    if (Found) {
      Pos = P;
      return true;
    }
    FStack.resize(Mark);
    FEndPassed = EndPassed;
    return false;
  }

  // 0 mismatch, 1 pass, 2 match.
  int Test(const TEasyRegElement& E, int Pos) const {
    switch (E.Kind) {
      case rkChar:
      case rkAny:
      case rkSet: return Pos < FLength && E.Accept[FText[Pos]] ? 2 : 0;
      case rkLineStart:
        return Pos == 0 && FAllowLineStart ? 1 : 0;
      case rkLineEnd:
        return Pos >= FLength ? 1 : 0;
      default:
        return 1;
    }
  }

  // Walks the elements First to Last and moves Pos along even when it then fails, so callers pass
  // a copy or take a fresh position from Pop before trying again.
  bool InternalFind(int First, int Last, int& Pos) {
    const bool TopLevel = Last == static_cast<int>(FElements.size()) - 1;
    bool LastNegated = false;
    for (int I = First; I <= Last;) {
      const TEasyRegElement& E = FElements[I];
      // Link holds the index of a unit's last element. A walk whose own Last is that index is
      // already inside a repetition and takes the elements one by one instead of starting the loop
      // again.
      if (E.Link >= 0 && E.Link != Last) {
        // A walk resumed inside a unit first ends that repetition.
        const int UnitEnd = E.Link;
        int UnitFirst = 0;
        while (FElements[UnitFirst].Link != UnitEnd) {
          ++UnitFirst;
        }
        const bool Inside = I != UnitFirst;
        const TEasyRegKind Q = FElements[UnitEnd + 1].Kind;
        // The quantifier sits right behind its unit: for a unit at elements 0 and 1 it is element
        // 2, and the walk goes on at 3.
        const int Next = UnitEnd + 2;
        if (Q == rkOneOrMore && Pos >= FLength && !Inside) {
          return false;
        }
        int P = Pos;
        // No progress is demanded here, because the resumed walk covers just the rest of a
        // repetition whose earlier part may have consumed already.
        if (Inside && !SubWalk(I, UnitEnd, P, false)) {
          return false;
        }
        if (!Inside && Q == rkOneOrMore && !SubWalk(I, UnitEnd, P, true)) {
          return false;
        }
        int Count = Inside || Q == rkOneOrMore ? 1 : 0;
        while (!(Q == rkZeroOrOne && Count >= 1) && P < FLength) {
          int NP = P;
          const std::size_t Mark = FStack.size();
          // Stopping here is left as a point before each further repetition. For a*ab on "aab"
          // points stay at 0 and 1 and the loop ends at 2, where the second a fails on b; resuming
          // from 1 then matches with length 3.
          FStack.push_back(TItem{P, Next, P});
          if (!SubWalk(UnitFirst, UnitEnd, NP, true)) {
            // The point just pushed goes too, since the walk itself continues from that same
            // place.
            FStack.resize(Mark);
            break;
          }
          P = NP;
          ++Count;
        }
        Pos = P;
        I = Next;
        continue;
      }
      // A character of 0 marks the end of the pattern, and reaching it gives a match of length
      // Pos. If it is negated, the negated run before it has matched completely, which is a
      // failure.
      if (E.Kind == rkChar && E.Char == 0) {
        if (E.Negated) {
          return false;
        }
        FMatchLength = Pos;
        return true;
      }
      const int R = Test(E, Pos);
      if (R == 0) {
        if (!E.Negated) {
          return false;
        }
        // A mismatch fulfils a negation and ends the walk at once, taking the differing character
        // along: negated a and b on "ac" succeed with Pos 2. At the end of the text this works
        // once, recorded in FEndPassed.
        if (Pos < FLength) {
          ++Pos;
        } else if (FEndPassed) {
          return false;
        } else {
          FEndPassed = true;
        }
        if (TopLevel) {
          FMatchLength = Pos;
        }
        return true;
      }
      LastNegated = E.Negated;
      if (R == 2) {
        // The negated run ends here with its last element matched, so the text is just what the
        // negation excludes.
        if (E.Negated && I + 1 <= Last && !FElements[I + 1].Negated) {
          return false;
        }
        if (FEndPassed) {
          return false;
        }
        if (Pos < FLength) {
          ++Pos;
        } else {
          FEndPassed = true;
        }
      }
      ++I;
    }
    // The same rule for a run that ends with the unit: if its last element was negated and
    // matched, the repetition fails.
    return !LastNegated;
  }

  const std::vector<TEasyRegElement>& FElements;
  const Byte* FText = nullptr;
  int FLength = 0;
  bool FAllowLineStart = false;
  bool FEndPassed = false;
  int FMatchLength = 0;
  std::vector<TItem> FStack;
  std::vector<TOpen> FOpen;
  std::size_t FOpenBase = 0;  // the open walks of the repetition being walked start here
};

// Joins one to five atoms. Anchors and negated atoms get no quantifier, and three of the six
// quantifier entries are empty, so about half of the other atoms stay bare.
std::string RandomPattern(std::mt19937& Rng) {
  static const char* Atoms[] = {"a", "b", "A", ".", "[ab]", "[^a]", "^", "$", "\\*", "#98", "{a}", "{ab}", "{a|b}",
                                "{a*b}", "!a", "!{ab}", "[a-c]", "c"};
  static const char* Quantifiers[] = {"", "", "", "*", "+", "|"};
  std::string P;
  const int Count = 1 + static_cast<int>(Rng() % 5);
  for (int K = 0; K < Count; ++K) {
    const std::string Atom = Atoms[Rng() % std::size(Atoms)];
    P += Atom;
    if (Atom != "^" && Atom != "$" && Atom[0] != '!') {
      P += Quantifiers[Rng() % std::size(Quantifiers)];
    }
  }
  return P;
}

std::string RandomText(std::mt19937& Rng) {
  // The letters overlap with the atoms, so that matches are frequent; the terminating zero is left
  // out of the draw.
  static const char Letters[] = "aabbcA*";
  std::string T;
  const int Length = static_cast<int>(Rng() % 9);
  for (int K = 0; K < Length; ++K) {
    T += Letters[Rng() % (sizeof(Letters) - 1)];
  }
  return T;
}

TEST(RegExprWalk, RememberedFailuresChangeNoResult) {
  std::mt19937 Rng(20261210);
  int Compared = 0;
  for (int Round = 0; Round < 3000; ++Round) {
    const std::string Pattern = RandomPattern(Rng);
    const bool CaseSensitive = Rng() % 2 == 0;
    std::unique_ptr<TEasyRegExpr> R;
    try {
      R = std::make_unique<TEasyRegExpr>(Pattern, CaseSensitive);
    } catch (const EEasyRegExprError&) {
      continue;
    }
    R->SetShortcuts(Round % 3 != 0);
    // The reference walks the matcher's own compiled elements, so the test compares the walking
    // and not the compiling of patterns.
    TReferenceWalk Ref(R->Elements());
    for (int K = 0; K < 8; ++K) {
      const std::string Text = RandomText(Rng);
      const bool LineStart = K % 2 == 0;
      int L1 = 0;
      int L2 = 0;
      const bool M1 = R->StringMatch(Text, LineStart, L1);
      const bool M2 = Ref.Match(Text, 0, LineStart, L2);
      ASSERT_EQ(M1, M2) << Pattern << " on \"" << Text << "\"";
      // The reference reports 0 for a failed or empty match, where StringMatch is expected to
      // report 1.
      EXPECT_EQ(L1, L2 > 0 ? L2 : 1) << Pattern << " on \"" << Text << "\"";
      for (const bool Forward : {true, false}) {
        // Reaches one column beyond the text on either side: 0 to 4 for three characters.
        const int From = static_cast<int>(Rng() % (Text.size() + 2));
        int P1 = From;
        int P2 = From;
        int Len1 = -1;
        int Len2 = -1;
        const bool F1 = R->FindString(Text, P1, Forward, Len1);
        const bool F2 = Ref.Find(Pattern, Text, Forward, Len2, P2);
        ASSERT_EQ(F1, F2) << Pattern << " in \"" << Text << "\" from " << From << (Forward ? " forward" : " back");
        EXPECT_EQ(P1, P2) << Pattern << " in \"" << Text << "\" from " << From;
        EXPECT_EQ(Len1, Len2) << Pattern << " in \"" << Text << "\" from " << From;
      }
      ++Compared;
    }
  }
  // At most 3000 times 8 texts are compared; the bound catches a run in which most patterns were
  // rejected.
  EXPECT_GT(Compared, 10000);
}

// What a match reports to have looked at is all it depends on: any text that agrees with those characters
// (and is at least as long) matches the same way. Lexing a long line again after an edit relies on it.
TEST(RegExprWalk, AMatchDependsOnlyOnWhatItReportsToHaveRead) {
  std::mt19937 Rng(4711);
  int Compared = 0;
  for (int Round = 0; Round < 3000; ++Round) {
    const std::string Pattern = RandomPattern(Rng);
    std::unique_ptr<TEasyRegExpr> R;
    try {
      R = std::make_unique<TEasyRegExpr>(Pattern, Rng() % 2 == 0);
    } catch (const EEasyRegExprError&) {
      continue;
    }
    R->SetShortcuts(Round % 3 != 0);
    for (int K = 0; K < 8; ++K) {
      const std::string Text = RandomText(Rng) + RandomText(Rng);
      const bool LineStart = K % 2 == 0;
      int Length = 0;
      const bool Matched = R->StringMatch(Text, LineStart, Length);
      // Taken before the variants are matched with the same object.
      const int Reach = R->Reach();
      ASSERT_GE(Reach, Matched ? Length : 0) << Pattern << " on \"" << Text << "\"";
      if (Reach > static_cast<int>(Text.size())) {
        continue;  // it looked for the end: only this very text is known to match so
      }
      for (int V = 0; V < 4; ++V) {
        // Keeps the characters looked at and replaces the rest: with a reach of 3 the variant has
        // 3 to 11 characters.
        const std::string Variant = Text.substr(0, static_cast<std::size_t>(Reach)) + RandomText(Rng);
        int VariantLength = 0;
        ASSERT_EQ(R->StringMatch(Variant, LineStart, VariantLength), Matched)
            << Pattern << " on \"" << Text << "\" and \"" << Variant << "\" (reach " << Reach << ")";
        EXPECT_EQ(VariantLength, Length) << Pattern << " on \"" << Text << "\" and \"" << Variant << "\"";
        ++Compared;
      }
    }
  }
  EXPECT_GT(Compared, 1000);
}

// The reference is left out here: five a* over 1000 letters can be split in more than eight
// million million ways, which a walk without remembered failures would try before giving up.
TEST(RegExprWalk, PatternsThatBacktrackHeavilyStillAnswer) {
  struct {
    const char* Pattern;
    std::string Text;
    bool Matches;
  } Cases[] = {{"a*a*a*a*a*b", std::string(1000, 'a'), false},
               {"a*a*a*a*a*b", std::string(1000, 'a') + "b", true},
               {".*.*.*b", std::string(2000, 'x'), false},
               {"{a*}*b", std::string(300, 'a'), false}};
  for (const auto& C : Cases) {
    TEasyRegExpr R(C.Pattern, false);
    int Length = 0;
    EXPECT_EQ(R.StringMatch(C.Text, false, Length), C.Matches) << C.Pattern;
    if (C.Matches) {
      EXPECT_EQ(Length, static_cast<int>(C.Text.size())) << C.Pattern;
    }
  }
  TEasyRegExpr R("a*b", false);
  const std::string Line = std::string(100000, 'a') + "b";
  int Pos = 1;
  int Length = 0;
  ASSERT_TRUE(R.FindString(Line, Pos, true, Length));
  EXPECT_EQ(Pos, 1);
  EXPECT_EQ(Length, 100001);
  // Starting afresh at each column would read about five thousand million characters here, as each
  // of the 100000 starts runs on to the end.
  const std::string NoMatch(100000, 'a');
  Pos = 1;
  EXPECT_FALSE(R.FindString(NoMatch, Pos, true, Length));
  EXPECT_EQ(Pos, 0);
}

}  // namespace
