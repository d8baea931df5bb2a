// Per-language sound codes.
#include "spell/Lx3phoneticsmap.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

// Turns words into sound codes by replacement rules kept in a letter tree, where the longest
// matching source wins because a node asks its children before it offers its own destination.
// WriteLanguage fills the tree from a rule list, or takes back the one it set aside at the last
// switch. GetMapping codes a whole word at once; ContinueMapping does the work and can also be
// called repeatedly with growing text, its progress held in the caller's state.
bool TReplaceNode::GetNextMap(const std::string& Text, std::string& Destination, std::size_t Position,
                              int& Skip) const {
  if (Position < Text.size()) {
    const auto& Child = FChildren[static_cast<unsigned char>(Text[Position])];
    if (Child && Child->GetNextMap(Text, Destination, Position + 1, Skip)) {
      return true;
    }
  }
  // A longer path that fails falls back to the shorter rule on the way: with the English rules
  // "tca" follows "tc" towards "tch", finds no match and uses "t".
  if (FIsDestination) {
    Destination = FDestination;
    Skip = FSkip;
    return true;
  }
  return false;
}

void TReplaceNode::ClearMap() {
  for (auto& Child : FChildren) {
    Child.reset();
  }
  FHasChildren = false;
  FIsDestination = false;
  FDestination.clear();
  FSkip = 1;
  FMaxSource = 0;
}

void TReplaceNode::AddMap(const std::string& Source, const std::string& Destination, int Skip) {
  TReplaceNode* Node = this;
  for (unsigned char C : Source) {
    auto& Child = Node->FChildren[C];
    if (!Child) {
      Child = std::make_unique<TReplaceNode>();
      Node->FHasChildren = true;
    }
    Node = Child.get();
  }
  if (Node == this) {
    return;  // an empty source would match everywhere and consume nothing
  }
  // Kept on the node AddMap was called on, the root, since it describes the whole tree.
  FMaxSource = std::max(FMaxSource, Source.size());
  Node->FIsDestination = true;
  Node->FDestination = Destination;
  // A rule must consume at least one character, or the code would never end.
  Node->FSkip = Skip < 1 ? 1 : Skip;
}

void TReplaceNode::SwapRules(TReplaceNode& Other) {
  std::swap(FChildren, Other.FChildren);
  std::swap(FHasChildren, Other.FHasChildren);
  std::swap(FIsDestination, Other.FIsDestination);
  std::swap(FDestination, Other.FDestination);
  std::swap(FSkip, Other.FSkip);
  std::swap(FMaxSource, Other.FMaxSource);
}

namespace {

// Rules as "source=destination" or "source=destination/skip"; the list ends with null.
const char* const EnglishRules[] = {
    "b=b", "cia=x", "ch=x/2", "ci=s", "ce=s", "cy=s", "c=k", "dge=j/2", "dgy=j/2", "dgi=j/2", "d=t", "f=f",
    "gha=k/2", "ghe=k/2", "ghi=k/2", "gho=k/2", "ghu=k/2", "ghy=k/2", "gh=/2", "gn=n/2", "gi=j", "ge=j", "gy=j",
    "g=k", "h=h",
    "aha=h/2", "ahe=h/2", "ahi=h/2", "aho=h/2", "ahu=h/2", "eha=h/2", "ehe=h/2", "ehi=h/2", "eho=h/2", "ehu=h/2",
    "iha=h/2", "ihe=h/2", "ihi=h/2", "iho=h/2", "ihu=h/2", "oha=h/2", "ohe=h/2", "ohi=h/2", "oho=h/2", "ohu=h/2",
    "uha=h/2", "uhe=h/2", "uhi=h/2", "uho=h/2", "uhu=h/2",
    "ah=/2", "eh=/2", "ih=/2", "oh=/2", "uh=/2", "j=j", "ck=k/2", "k=k", "l=l", "m=m", "n=n", "ph=f/2", "p=p",
    "q=k", "r=r", "sh=x/2", "sio=x", "sia=x", "s=s", "tia=x", "tio=x", "th=0/2", "tch=x/3", "t=t", "v=f", "wa=w",
    "we=w", "wi=w", "wo=w", "wu=w", "wy=w", "x=ks", "ya=y", "ye=y", "yi=y", "yo=y", "yu=y", "yy=y/2", "z=s",
    nullptr};

// Code page 1251 letters.
const char* const RussianRules[] = {
    "\xE1=\xE1\xFC", "\xE2=\xE2\xFC", "\xE3=\xE3\xFC", "\xE4=\xF2", "\xE7=\xF1", "\xEA=\xE3", "\xEB=\xEB\xFC",
    "\xEC=\xEC\xFC", "\xED=\xED\xFC", "\xEF=\xEF\xFC", "\xF0=\xF0\xFC", "\xF1=\xF1\xFC", "\xF2=\xF2\xFC",
    "\xE6=\xF8", "\xEE=\xE0", "\xEE\xF0\xEE=\xEE\xF0\xE0/3", "\xEE\xEB\xEE=\xEE\xEB\xE0/3", "\xED\xED=\xED/2",
    "\xF1\xF1=\xF1/2", "\xE5\xE5=\xE5/2", "\xE6\xE8=\xE6\xFB/2", "\xF8\xE8=\xF8\xFB/2", "\xF9=\xF8\xFC",
    "\xF9\xF3=\xF8\xFE/2", "\xF1\xF7=\xF9/2", "\xF1\xF8=\xF8", nullptr};

// Vowels have no rule here, so they add nothing to a code, and letters with the same destination,
// such as b and p, sound alike.
const char* const FrenchRules[] = {"b=b", "p=b", "c=c", "k=c", "q=c", "d=d", "t=d", "l=l", "m=m", "n=m", "r=r",
                                   "g=g", "j=g", "x=x", "z=x", "s=x", "f=f", "v=f", nullptr};

const char* const OtherRules[] = {"b=b", "f=b", "p=b", "v=b", "c=k", "g=k", "j=k", "k=k", "q=k", "s=k", "x=k",
                                  "z=k", "d=d", "t=d", "l=l", "m=m", "n=m", "r=r", nullptr};

}  // namespace

void TPhoneticsMap::AddRules(const char* const* Rules) {
  for (; *Rules; ++Rules) {
    const std::string Rule = *Rules;
    const auto Eq = Rule.find('=');
    std::string Dest = Rule.substr(Eq + 1);
    int Skip = 1;
    const auto Slash = Dest.find('/');
    // Without a slash one character is consumed, so after "cia=x" the "ia" is still looked at;
    // "gh=/2" has an empty destination and drops both letters.
    if (Slash != std::string::npos) {
      Skip = std::stoi(Dest.substr(Slash + 1));
      Dest.resize(Slash);
    }
    AddMap(Rule.substr(0, Eq), Dest, Skip);
  }
}

void TPhoneticsMap::WriteLanguage(int Id) {
  if (Id == FLanguage) {
    return;
  }
  // Rules that a caller has changed are set aside as -1, so they are not taken later for the
  // language's own set.
  const int Previous = FOwnRules ? FLanguage : -1;
  if (!FSpare) {
    FSpare = std::make_unique<TReplaceNode>();
  }
  SwapRules(*FSpare);
  // Must be read before FSpareLanguage is overwritten. After a switch from 9 to 12, going back to
  // 9 finds its rules in the spare tree and needs no rebuilding.
  const bool Kept = FSpareLanguage == Id && Id != -1;
  FSpareLanguage = Previous;
  FLanguage = Id;
  FOwnRules = true;
  if (Kept) {
    return;
  }
  // AddRules adds through AddMap, which outside a build marks the rules as no longer the
  // language's own.
  FBuilding = true;
  TReplaceNode::ClearMap();
  // Only the low byte counts, so 0x0409 and 0x0809 both get the English rules.
  switch (Id & 0xFF) {
    case 9:
      AddRules(EnglishRules);
      break;
    case 25:
      AddRules(RussianRules);
      break;
    case 12:
      AddRules(FrenchRules);
      break;
    default:
      AddRules(OtherRules);
      break;
  }
  FBuilding = false;
}

void TPhoneticsMap::ClearMap() {
  TReplaceNode::ClearMap();
  FOwnRules = FBuilding && FOwnRules;
}

void TPhoneticsMap::AddMap(const std::string& Source, const std::string& Destination, int Skip) {
  TReplaceNode::AddMap(Source, Destination, Skip);
  FOwnRules = FBuilding && FOwnRules;
}

void TPhoneticsMap::WriteStartDepth(int Value) {
  if (Value > 0) {
    FStartDepth = Value;
  }
}

// With the English rules and a start depth of 1, "night" and "nite" both give "nt": the vowels
// have no matching rule and "gh" adds nothing.
std::string TPhoneticsMap::GetMapping(const std::string& Word) const {
  TMappingState State;
  ContinueMapping(State, AnsiLowerCase(Word), true);
  return State.Code;
}

// Lower must already be in lower case and, on a later call with the same State, begin with the
// text coded so far, because settled positions are not read again.
void TPhoneticsMap::ContinueMapping(TMappingState& State, const std::string& Lower, bool Final) const {
  const std::size_t Depth = static_cast<std::size_t>(FStartDepth);
  if (!State.Started) {
    // The first characters stand for themselves.
    if (Lower.size() < Depth) {
      if (Final) {
        State.Code = Lower;
      }
      return;
    }
    State.Code.assign(Lower, 0, Depth);
    State.Pos = Depth;
    State.Remaining = CodeLimit;
    State.Started = true;
  }
  // A rule's match at a position looks at most this far ahead.
  const std::size_t Ahead = std::max<std::size_t>(MaxSourceLength(), 1);
  std::string Dest;
  // Unless the text is final, a position waits until the longest source would fit: with sources of
  // up to 3 characters, 5 characters settle positions 0 to 2 only, as more text could still change
  // the match at 3.
  while (!State.Done && State.Pos < Lower.size() && (Final || State.Pos + Ahead <= Lower.size())) {
    int Skip = 1;
    if (!GetNextMap(Lower, Dest, State.Pos, Skip)) {
      ++State.Pos;
      continue;
    }
    // The comparison is with the code's last character, not the text's previous one, so with
    // SkipRepeats a repeat across a vowel is dropped too: at start depth 1 the English rules turn
    // "tot" into "t".
    const bool Repeat = SkipRepeats && Skip == 1 && !State.Code.empty() && !Dest.empty() && State.Code.back() == Dest[0];
    if (!Repeat) {
      // The destination is added whole before the limit is tested, so a code can end slightly
      // beyond CodeLimit.
      State.Code += Dest;
      State.Remaining -= static_cast<int>(Dest.size());
      if (State.Remaining <= 0) {
        State.Done = true;
        break;
      }
    }
    State.Pos += static_cast<std::size_t>(Skip);
  }
}

bool TPhoneticsMap::AcceptableDistance(const std::string& Word, int Distance) const {
  const int Divisor = LengthDivisor > 0 ? LengthDivisor : 1;
  // The division rounds down: with a divisor of 3 a word of 7 characters allows a distance of 2,
  // if MaxDistance permits it, and a word of 2 characters allows only 0.
  return Distance <= static_cast<int>(Word.size()) / Divisor && Distance <= MaxDistance;
}
