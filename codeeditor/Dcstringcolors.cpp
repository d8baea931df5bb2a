// The memo source's colour cache: lazy, incremental parsing of the lines with the attached parser, colour data
// that follows the text, address marking, and the longest line.
#include "codeeditor/Dcstring.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Dcstring {

// These characters can continue a hot run but not begin one: ParseUrl adds them to its run set and
// leaves them out of its start set.
std::string cHotSpotChars = "-./:=?@~";
// Characters set here both begin and continue a run in ParseUrl, in addition to letters, digits
// and the underscore. The set starts out empty.
std::bitset<256> HotCharSet;
// Asked only after the built-in tests have said no, so a handler can add hot strings but cannot
// turn down one that IsStringHot already accepted.
std::function<bool(const std::string& S)> OnHotString;

namespace {
bool StartsWithText(const std::string& S, const char* Prefix) {
  const std::size_t N = std::strlen(Prefix);
  return S.size() >= N && AnsiCompareText(S.substr(0, N), Prefix) == 0;
}

bool IsWWWString(const std::string& S) {
  if (S.empty()) {
    return false;
  }
  return StartsWithText(S, "WWW.") || StartsWithText(S, "HTTP://") || StartsWithText(S, "GOPHER://") ||
         StartsWithText(S, "FTP://");
}

bool IsEmailString(const std::string& S) {
  if (StartsWithText(S, "MAILTO:")) {
    return true;
  }
  const auto At = S.find('@');
  if (At == std::string::npos || S.find('@', At + 1) != std::string::npos || At + 1 >= S.size()) {
    return false;
  }
  if (S.find('.', At + 1) == std::string::npos) {
    return false;
  }
  const auto C = static_cast<unsigned char>(S[At + 1]);
  return std::isalnum(C) != 0 || C == '_';
}

bool IsWordChar(char C) {
  // isalnum is undefined for negative values, so a char above 127 must be made unsigned first.
  const auto U = static_cast<unsigned char>(C);
  return std::isalnum(U) != 0 || C == '_';
}
}  // namespace

bool IsStringHot(const std::string& S) {
  if (IsWWWString(S) || IsEmailString(S)) {
    return true;
  }
  return OnHotString ? OnHotString(S) : false;
}

bool TCustomMemoSource::StoreColorData() { return FSyntaxParser != nullptr && FSyntaxParser->StoreColorData(); }

bool TCustomMemoSource::IsSyntaxParser() {
  return FSyntaxParser != nullptr && AnsiCompareText(FSyntaxParser->ClassName(), "TSyntaxParser") == 0;
}

// Both strings are the caller's local copies. What the handler does to ColorS is stored with the
// line, but a change to S never reaches the item's text.
void TCustomMemoSource::AfterParse(Integer Index, std::string& S, std::string& ColorS) {
  if (OnAfterParse) {
    OnAfterParse(this, Index, S, ColorS);
  }
}

void TCustomMemoSource::GetLineHeight(Integer Index, TStringItem* Item) {
  if (OnGetLineHeight && Item != nullptr) {
    OnGetLineHeight(this, Index, Item);
  }
}

// Parses the lines From to To, both clamped to the text, and returns ColorChangeMark, which lies
// one past the furthest line whose end state was found changed. Lines still valid are skipped, so
// calling it again over the same range is cheap.
Integer TCustomMemoSource::ParseStrings(Integer From, Integer To, bool Force) {
  To = std::min(To, GetStrCount() - 1);
  Integer I = std::max(From, 0);
  if (To < I) {
    return ColorChangeMark;
  }
  if (FSyntaxParser != nullptr) {
    Integer St = I == 0 ? InitialParserState : GetStringItem(I - 1)->EndState;
    for (; I <= To; ++I) {
      TStringItem* Item = GetStringItem(I);
      if (Item->ItemState.Contains(isWasParsed) && Item->StartState == St) {
        St = Item->EndState;
        continue;
      }
      std::string Text = Item->Text;
      std::string Colour = Item->ColorData;
      FSyntaxParser->PrepareColorData(I, Text, Colour);
      Item->StartState = St;
      FSyntaxParser->UpdateLinePos(I);
      St = FSyntaxParser->ColorString(Text, St, Colour);
      Item->ItemState.Include(isWasParsed);
      AfterParse(I, Text, Colour);
      if (FHighlightUrls) {
        ParseUrl(I, Text, Colour);
      }
      Item->ColorData = std::move(Colour);
      if (St != Item->EndState) {
        ColorChangeMark = std::max(ColorChangeMark, I + 1);
        Item->EndState = St;
      }
      GetLineHeight(I, Item);
    }
  } else {
    // With neither a parser nor URL marking there is nothing to work out, so the lines stay
    // unparsed unless the caller forces it, for instance to have the line height handler called.
    if (!Force && !FHighlightUrls) {
      return ColorChangeMark;
    }
    for (; I <= To; ++I) {
      TStringItem* Item = GetStringItem(I);
      if (Item->ItemState.Contains(isWasParsed)) {
        continue;
      }
      Item->ItemState.Include(isWasParsed);
      if (!FHighlightUrls && !OnAfterParse) {
        Item->ColorData.clear();  // nothing to colour: the text is not copied
        GetLineHeight(I, Item);
        continue;
      }
      std::string Text = Item->Text;
      std::string Colour;
      if (FHighlightUrls) {
        Colour.assign(Text.size(), '\0');
        ParseUrl(I, Text, Colour);
      }
      AfterParse(I, Text, Colour);
      Item->ColorData = std::move(Colour);
      GetLineHeight(I, Item);
    }
  }
  ParsedCount = To + 1;
  return ColorChangeMark;
}

// A line below ParsedCount is parsed alone. For one further down, parsing runs from ParsedCount,
// because the states have to be carried through the lines between, to 100 lines beyond it. With
// ParsedCount 40 and Index 60 that is 40 to 160.
void TCustomMemoSource::ParseToString(Integer Index, bool Force) {
  if (Index < ParsedCount) {
    ParseStrings(Index, Index, Force);
    return;
  }
  // The test keeps the addition from overflowing for an Index close to MaxInt.
  const Integer To = Index < MaxInt - 100 ? Index + 100 : Index;
  ParseStrings(ParsedCount, To, Force);
}

std::string TCustomMemoSource::GetColorData(Integer Index) {
  TStringItem* Item = GetStringItem(Index);
  if (Item == nullptr) {
    return {};
  }
  if (!Item->ItemState.Contains(isWasParsed) || Index >= ParsedCount) {
    ParseToString(Index, false);
  }
  return Item->ColorData;
}

// Turns colours held per stored character into colours per display column by repeating a tab's
// byte over the tab's width. For a, tab, b with a tab three columns wide, the colours 1 2 3 become
// 1 2 2 2 3. Text without tabs needs no change.
void TCustomMemoSource::CheckColorData(const std::string& Text, std::string& Colour) const {
  if (Text.find('\t') == std::string::npos) {
    return;
  }
  std::string R;
  Integer Disp = 0;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char Byte0 = I < Colour.size() ? Colour[I] : '\0';
    if (Text[I] == '\t') {
      const Integer W = TabWidthAt(Disp);
      R.append(static_cast<std::size_t>(W), Byte0);
      Disp += W;
    } else {
      if (I < Colour.size()) {
        R += Byte0;
      }
      ++Disp;
    }
  }
  Colour = std::move(R);
}

std::string TCustomMemoSource::GetStoredColorData(Integer Index) {
  TStringItem* Item = GetStringItem(Index);
  if (Item == nullptr) {
    return {};
  }
  std::string Colour = GetColorData(Index);
  CheckColorData(Item->Text, Colour);
  return Colour;
}

// Restores the rule of one colour byte per character: surplus bytes are cut off at the end and
// missing ones are added there as zero.
void TCustomMemoSource::CheckStringItem(TStringItem* Item) {
  if (Item != nullptr) {
    Item->ColorData.resize(Item->Text.size(), '\0');
  }
}

void TCustomMemoSource::ColorDataChanged(const std::string& Old, Integer Line, Integer Index) {
  if (!FAllowUndo) {
    return;
  }
  if (TUndoRecord* R = CreateNewUndoRecord(soUpdateColorData)) {
    R->Value1 = Line;
    R->Value2 = Index;
    R->ColorText = Old;
  }
}

// Index counts from 1, and a slice that does not fit inside Colour is ignored. The undo record is
// made only if the bytes really differ, so parsing a line again with the same result adds nothing
// to the undo list.
void TCustomMemoSource::MoveColorData(const std::string& NewSlice, std::string& Colour, Integer Index, Integer Line) {
  const auto Start = static_cast<std::size_t>(Index - 1);
  if (Index < 1 || Start + NewSlice.size() > Colour.size()) {
    return;
  }
  const std::string Old = Colour.substr(Start, NewSlice.size());
  if (Old == NewSlice) {
    return;
  }
  Colour.replace(Start, NewSlice.size(), NewSlice);
  ColorDataChanged(Old, Line, Index);
}

// Parses one line again after a change and returns true if its end state moved and the parser does
// not store colours, meaning the lines below need new colours. The last line is left unparsed
// while ImportFlag is set.
bool TCustomMemoSource::UpdateString(Integer Index) {
  TStringItem* Item = GetStringItem(Index);
  if ((ImportFlag && Index == GetStrCount() - 1) || Item == nullptr) {
    UpdateChangedLines(Index, Index);
    return false;
  }
  const Integer OldHeight = Item->LineHeight;
  const Integer OldEnd = Item->EndState;
  const Integer OldParsed = ParsedCount;
  UpdateChangedLines(Index, Index);
  ParseStrings(Index, Index, true);
  // ParseStrings has set ParsedCount to Index + 1. The old value is put back so that one updated
  // line does not disturb the record of how far parsing had come.
  ParsedCount = OldParsed;
  const bool Result = Item->EndState != OldEnd && !StoreColorData();
  // A new height shifts the lines below and a new end state can recolour them, so the changed
  // range is stretched to the end of the text.
  if (Item->LineHeight != OldHeight || Item->EndState != OldEnd) {
    UpdateChangedLines(Index, MaxInt);
  }
  return Result;
}

Byte TCustomMemoSource::GetAttr(const TPoint& P) {
  const TStringItem* Item = GetStringItem(P.Y);
  if (Item == nullptr || Item->ColorData.empty()) {
    return 0;
  }
  if (CurrentAttr >= 0) {
    return static_cast<Byte>(CurrentAttr);
  }
  // Works on a copy, since the item must keep its colours per stored character.
  std::string Aligned = Item->ColorData;
  CheckColorData(Item->Text, Aligned);
  if (Aligned.empty()) {
    return 0;
  }
  Integer C = std::min<Integer>(P.X, static_cast<Integer>(Aligned.size()));
  if (P.X <= 0) {
    C = 1;
  }
  auto At = [&](Integer K) { return static_cast<Byte>(Aligned[static_cast<std::size_t>(K - 1)]); };
  Byte B = At(C);
  // ParseUrl writes 12 over the characters of a hot run, hiding their own colour, so the search
  // goes left to the first other byte. With colours 3 12 12, column 3 yields 3. A line that is 12
  // all the way to its start yields 0.
  while (B == 12 && C > 1) {
    --C;
    B = At(C);
  }
  return B == 12 ? 0 : B;
}

void TCustomMemoSource::ParseUrl(Integer Index, const std::string& Text, std::string& Colour) {
  if (FColorUndo || Text.size() != Colour.size()) {
    return;
  }
  std::bitset<256> StartSet = HotCharSet;
  std::bitset<256> RunSet = HotCharSet;
  for (int C = 0; C < 256; ++C) {
    if (IsWordChar(static_cast<char>(C))) {
      StartSet.set(static_cast<std::size_t>(C));
      RunSet.set(static_cast<std::size_t>(C));
    }
  }
  for (char C : cHotSpotChars) {
    RunSet.set(static_cast<Byte>(C));
  }
  const bool Stored = StoreColorData();
  std::size_t P = 0;
  while (P < Text.size()) {
    while (P < Text.size() && !StartSet[static_cast<Byte>(Text[P])]) {
      ++P;
    }
    if (P >= Text.size()) {
      break;
    }
    std::size_t E = P;
    while (E < Text.size() && RunSet[static_cast<Byte>(Text[E])]) {
      ++E;
    }
    std::string Run = Text.substr(P, E - P);
    // The character that ended the run is passed to the test as well, but it is not marked.
    if (E < Text.size()) {
      Run += Text[E];
    }
    if (IsStringHot(Run)) {
      const std::string Slice(E - P, static_cast<char>(12));
      // Stored colours are part of what undo restores, so they are replaced through MoveColorData,
      // which records the old bytes.
      if (Stored) {
        MoveColorData(Slice, Colour, static_cast<Integer>(P) + 1, Index);
      } else {
        Colour.replace(P, E - P, Slice);
      }
    }
    // Skipping the character at E loses nothing: it is outside the run set, which contains the
    // whole start set, so it could not begin a run.
    P = E + 1;
  }
}

Integer TCustomMemoSource::GetMaxLen(Integer Index) {
  TStringItem* Item = GetStringItem(Index);
  if (OnGetLineHeight && Item != nullptr) {
    // LineWidth is filled in by the height handler, which runs during parsing, so the line must be
    // parsed before the width is read. A width of 0 falls back to the display length.
    if (!Item->ItemState.Contains(isWasParsed)) {
      ParseStrings(Index, Index, true);
    }
    if (Item->LineWidth != 0) {
      return Item->LineWidth;
    }
  }
  return DisplayLength(Index);
}

void TCustomMemoSource::ReCalculateMaxLine() {
  // During a batch the request is only noted, which saves a pass over all lines for each change.
  if (FMaxLineBatch) {
    FMaxLinePending = true;
    return;
  }
  MaxLineLength = 0;
  MaxLineIndex = -1;
  if (!FMaxLineTracking) {
    return;
  }
  if (OnGetLineHeight) {
    ParseStrings(0, GetStrCount() - 1, true);
  }
  for (Integer I = 0; I < GetStrCount(); ++I) {
    const Integer L = GetMaxLen(I);
    // On a tie the later line wins: lengths 5, 9, 9 give index 2. An empty text leaves length 0
    // and index -1.
    if (L >= MaxLineLength) {
      MaxLineLength = L;
      MaxLineIndex = I;
    }
  }
}

// Tracking can be switched on here but not off. Passing false just recalculates.
void TCustomMemoSource::UpdateMaxLine(bool Enable) {
  FMaxLineTracking = FMaxLineTracking || Enable;
  ReCalculateMaxLine();
}

// Invalidates the lines without parsing them. Colours are computed again when next asked for,
// except where a height handler makes ReCalculateMaxLine parse everything at once.
void TCustomMemoSource::ParserChanged() {
  if (FDestroying) {
    return;
  }
  const TUpdateGuard Updating(*this, Reason::ParserChange);
  State.Include(msParserChanged);
  // Colours kept by a storing parser must survive, because ParseStrings hands the existing
  // ColorData back to it.
  const bool Keep = StoreColorData();
  for (Integer I = 0; I < GetStrCount(); ++I) {
    TStringItem* Item = GetStringItem(I);
    Item->ItemState.Exclude(isWasParsed);
    if (!Keep) {
      Item->ColorData.clear();
    }
    Item->LineHeight = 0;
    Item->LineWidth = 0;
    Item->BaseLine = 0;
  }
  ParsedCount = 0;
  ReCalculateMaxLine();
}

void TCustomMemoSource::ParserOnChange(TObject* Sender, NativeInt, NativeInt) {
  if (Sender == FSyntaxParser && Sender != nullptr) {
    ParserChanged();
  }
}

void TCustomMemoSource::SetSyntaxParser(Dorazori::TSimpleParser* Value) {
  if (Value == FSyntaxParser) {
    return;
  }
  const auto Method = Dorazori::TNotifierProc::Of<&TCustomMemoSource::ParserOnChange>(this);
  // The old parser is released from both registrations while the pointer still refers to it.
  // Neither parser is created or deleted here.
  if (FSyntaxParser != nullptr) {
    FSyntaxParser->UnRegisterNotifier(Method);
    FSyntaxParser->RemoveFreeNotification(this);
  }
  FSyntaxParser = Value;
  if (FSyntaxParser != nullptr) {
    FSyntaxParser->FreeNotification(this);
    FSyntaxParser->RegisterNotifier(Method);
  }
  ParserChanged();
}

void TCustomMemoSource::SetHighLightUrls(bool Value) {
  if (Value == FHighlightUrls) {
    return;
  }
  FHighlightUrls = Value;
  // The marks live inside each line's colour data, so switching them on or off means parsing every
  // line again.
  ParserChanged();
}

}  // namespace Dcstring
