// The tokenizer framework: dispatch tables, reserved words, the state stack, colouring and the string-list
// parser.
#include "codeeditor/Dcparser.h"

#include "suitebase/Dcvcllib.h"
#include "platform/classes/TypInfoImpl.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstring>

namespace Dcparser {

// Splits text into tokens through one table of routines per scanner state, indexed by the current
// byte. SimpleNextToken calls the routine found there, which moves FCurPtr on and returns a token
// code, or tokNone to continue. Reserved words go from FResWords into a sorted list, whose
// positions are their ids, and into hash buckets for lookup. The state stack saves and restores
// positions, which is how the peeking methods look ahead. TStringsParser feeds the same scanner
// one list line at a time. Tables must be registered before scanning, since a byte without a
// routine is skipped.
Z_IMPLEMENT_CLASS(TTokenData, TCollectionItem)
Z_IMPLEMENT_CLASS_PUBLISHED(TCustomDCParser, Dorazori::TSimpleParser, TCustomDCParser::Publish)
Z_IMPLEMENT_CLASS(TStringsParser, TCustomDCParser)

namespace {
// The empty text every parser points at until it is given one.
const char EmptyText[1] = {'\0'};

// ASCII only: a byte from 128 up ends a word in ParseIdentifier. ParseIdentifierEx takes the
// caller's own set instead.
constexpr bool IsIdentChar(unsigned char C) {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || C == '_' || (C >= 'a' && C <= 'z');
}
constexpr bool IsDigit(unsigned char C) { return C >= '0' && C <= '9'; }
constexpr bool IsHexDigit(unsigned char C) { return IsDigit(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f'); }
}  // namespace

// SinglePop calls this before it restores the saved fields, so an override can act on the parser
// first.
void TTokenData::ProcessSinglePop(TCustomDCParser* Parser) { (void)Parser; }

// ---- construction ----

TCustomDCParser::TCustomDCParser(TComponent* AOwner)
    : Dorazori::TSimpleParser(AOwner), FTokenPtr(EmptyText), FCurPtr(EmptyText), FLinePtr(EmptyText) {
  FStateStack = new TCollection(TTokenData::StaticClass());
  FResWords = new TStringList();
  // Any edit of the reserved words rebuilds the lookup and tells the listeners, so ids read
  // earlier may no longer hold.
  FResWords->SetOnChange([this](TObject* Sender) { OnChange(Sender); });
  FWordList = new TStringList();
  FWordList->SetSorted(true);
  FWordList->SetDuplicates(dupIgnore);
}

TCustomDCParser::~TCustomDCParser() {
  FreeAndNil(FWordList);
  FreeAndNil(FResWords);
  FreeAndNil(FStateStack);
}

void TCustomDCParser::Publish(TMetaClass& Meta) {
  TPublisher<TCustomDCParser> P(Meta);
  P.Property("OnGetColorData", &TCustomDCParser::OnGetColorData, &TCustomDCParser::SetOnGetColorData);
  P.Property("Version", &TCustomDCParser::Version, &TCustomDCParser::SetVersion)
      .Type(Dcvcllib::TypeInfoVersion())
      .Stored(false);
}

TCollectionItemClass TCustomDCParser::GetTokenDataClass() { return TTokenData::StaticClass(); }

// The base call comes first because UpdateSettings returns at once while csLoading or csReading is
// set; the words read during loading are indexed here.
void TCustomDCParser::Loaded() {
  TSimpleParser::Loaded();
  UpdateSettings();
}

// ---- reserved words ----

std::size_t TCustomDCParser::WordHash(std::string_view Word) {
  // For an empty word this wraps around to the largest Cardinal, which is defined for unsigned
  // numbers. Example: "if" starts at 1, becomes (1 ^ 73) * 2 = 144, then (144 ^ 70) * 2 = 428, and
  // lands in bucket 214.
  Cardinal H = static_cast<Cardinal>(Word.size()) - 1u;
  for (const char Ch : Word) {
    Cardinal C = static_cast<unsigned char>(Ch);
    // Folds ASCII case so that "Begin" and "BEGIN" share a bucket; FindResWord searches one bucket
    // only and compares without case.
    if (C >= 'a' && C <= 'z') {
      C -= 'a' - 'A';
    }
    H = (H ^ C) * 2u;
  }
  // Undoes the last doubling; without the shift the low bit would be 0 and the odd buckets would
  // stay empty. Each doubling also pushes older bits out, so words of more than eight characters
  // hash by their last eight.
  return (H >> 1) & 255u;
}

// Rebuilds the sorted list and the buckets from FResWords. An id is a place in the sorted list:
// with "begin" and "end" they are 0 and 1, and adding "and" moves them to 1 and 2. Ids must
// therefore be looked up again after a change.
void TCustomDCParser::UpdateSettings() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) {
    return;
  }
  FWordList->Clear();
  for (Integer I = FResWords->Count() - 1; I >= 0; --I) {
    const std::string W = Trim(FResWords->Strings(I));
    if (!W.empty()) {
      FWordList->Add(W);
    }
  }
  for (auto& Bucket : FWordHash) {
    Bucket.clear();
  }
  // Runs from the highest index down, so of two words equal up to case the one with the larger id
  // would be entered first and kept.
  for (Integer I = FWordList->Count() - 1; I >= 0; --I) {
    std::string W = FWordList->Strings(I);
    auto& Bucket = FWordHash[WordHash(W)];
    // Buckets are sorted ignoring ASCII case; a word equal to one there up to case keeps the first entry.
    auto At = std::lower_bound(Bucket.begin(), Bucket.end(), W,
                               [](const TWordEntry& E, const std::string& K) { return CompareText(E.Word, K) < 0; });
    if (At == Bucket.end() || CompareText(At->Word, W) != 0) {
      Bucket.insert(At, TWordEntry{std::move(W), I});
    }
  }
}

// Looks in the one bucket the word can be in, by binary search with the same case-blind order
// UpdateSettings used to fill it.
bool TCustomDCParser::FindResWord(std::string_view Text) {
  const auto& Bucket = FWordHash[WordHash(Text)];
  if (Bucket.empty()) {
    return false;
  }
  auto At = std::lower_bound(Bucket.begin(), Bucket.end(), Text,
                             [](const TWordEntry& E, std::string_view K) { return CompareText(E.Word, K) < 0; });
  if (At == Bucket.end() || CompareText(At->Word, Text) != 0) {
    return false;
  }
  // Set even when the case test below then fails; a word not found at all leaves the old id in
  // place.
  FResWordId = At->Id;
  return !FCaseSensitive || At->Word == Text;
}

// Looks a word up without disturbing the id that belongs to the current token, hence the save and
// restore. Gives -1 when the word is not reserved.
Integer TCustomDCParser::WordId(std::string_view Word) {
  const Integer Saved = FResWordId;
  const bool Found = FindResWord(Word);
  const Integer Id = FResWordId;
  FResWordId = Saved;
  return Found ? Id : -1;
}

void TCustomDCParser::SetCaseSensitive(bool Value) {
  if (FCaseSensitive != Value) {
    FCaseSensitive = Value;
    OnChange(this);
  }
}

void TCustomDCParser::OnChange(TObject* Sender) {
  (void)Sender;
  // The rebuild goes before the notification so that listeners asking for ids get the new ones.
  UpdateSettings();
  ChangeListeners->NotifyEvents(this, 0, 0);
}

// ---- tables ----

void TCustomDCParser::CheckEnoughStates(Integer Count) {
  // Count is the highest state index, not a number of tables, so the loop runs until Count + 1
  // exist: state 3 needs four. New tables hold null, which means "skip this byte".
  while (static_cast<Integer>(FTables.size()) <= Count) {
    FTables.push_back(std::make_unique<TParseTable>());
    FTables.back()->fill(nullptr);
  }
}

// Until tables are registered again, the bounds test in SimpleNextToken makes every byte up to the
// terminating zero count as skipped.
void TCustomDCParser::ClearParserStates() { FTables.clear(); }

// A later registration replaces an earlier one for the same state and byte, so broad sets must be
// registered before the special ones. States must not be empty, because its largest element is
// read.
void TCustomDCParser::RegisterProc(std::initializer_list<Integer> States, const TSysCharSet& Chars, TParseProc Proc) {
  CheckEnoughStates(*std::max_element(States.begin(), States.end()));
  for (int C = 0; C < 256; ++C) {
    if (Chars.Contains(static_cast<char>(C))) {
      for (const Integer S : States) {
        (*FTables[static_cast<std::size_t>(S)])[static_cast<std::size_t>(C)] = Proc;
      }
    }
  }
}

// Each handler gets the other character as its optional partner, so CR LF, LF CR, a lone CR and a
// lone LF each count as one line end.
void TCustomDCParser::InitEolState(Integer State) {
  RegisterProc({State}, TSysCharSet{'\r'}, &TCustomDCParser::Parse1310Eol);
  RegisterProc({State}, TSysCharSet{'\n'}, &TCustomDCParser::Parse1013Eol);
}

void TCustomDCParser::InitCommon() {
  // Space and the control characters are left out, so they are skipped between tokens unless a
  // routine is registered for them.
  RegisterNormalProc(TSysCharSet::Range('!', '\xFF'), &TCustomDCParser::ParseWhiteChar);
  InitEolState(psNormal);
}

// ---- scanning ----

Integer TCustomDCParser::SimpleNextToken() {
  Integer Result = tokNone;
  do {
    // Set again on each round, so skipped blanks never become part of the token.
    FTokenPtr = FCurPtr;
    // Without the unsigned cast, bytes from 128 up could give an index outside the 256 entries.
    const auto C = static_cast<unsigned char>(*FCurPtr);
    // FCurPtr stays on the zero, so further calls return tokEof again.
    if (C == 0) {
      Result = tokEof;
      break;
    }
    const auto S = static_cast<std::size_t>(FState);
    const TParseProc Proc = S < FTables.size() ? (*FTables[S])[C] : nullptr;
    // A routine that returns tokNone must have moved FCurPtr or FState, or this loop would not
    // end.
    if (Proc != nullptr) {
      Result = (this->*Proc)();
    } else {
      ++FCurPtr;
    }
  } while (Result == tokNone);
  FToken = Result;
  return Result;
}

// Derived parsers override this to go on into further text; ColorString calls SimpleNextToken
// directly and so stays inside its one string.
Integer TCustomDCParser::NextToken() { return SimpleNextToken(); }

Integer TCustomDCParser::NextValidToken() {
  Integer Result = NextToken();
  while (Result == tokComment) {
    Result = NextToken();
  }
  return Result;
}

std::string TCustomDCParser::NextTokenStr() {
  (void)NextToken();  // the text is the result; the code stays readable through Token()
  return TokenString();
}

std::string TCustomDCParser::NextValidTokenStr() {
  (void)NextValidToken();  // as above
  return TokenString();
}

// With Count 0 nothing is read and the current token is returned. The loop doesn't stop at the end
// of the text, where it just gets tokEof again.
Integer TCustomDCParser::SkipTokens(Integer Count) {
  Integer Result = FToken;
  for (Integer I = 0; I < Count; ++I) {
    Result = NextToken();
  }
  return Result;
}

// Starts with the next token, so a match on the current one is not seen. On success the word found
// is the current token; otherwise the parser is left at the end.
bool TCustomDCParser::SkipToResWord(Integer Id) {
  while (NextToken() != tokEof) {
    if (IsTokenResWord(Id)) {
      return true;
    }
  }
  return false;
}

bool TCustomDCParser::SkipToChar(char C) {
  while (NextToken() != tokEof) {
    if (IsTokenChar(C)) {
      return true;
    }
  }
  return false;
}

Integer TCustomDCParser::PeekToken() {
  (void)PushState();  // the index is not needed: PopState takes the top item
  const Integer Result = NextToken();
  (void)PopState();  // restores the code read before
  return Result;
}

std::string TCustomDCParser::PeekTokenStr() {
  (void)PushState();  // as in PeekToken
  (void)NextToken();
  // The text must be copied before PopState moves the token pointers back.
  std::string Result = TokenString();
  (void)PopState();
  return Result;
}

std::string TCustomDCParser::PeekValidTokenStr() {
  (void)PushState();  // as in PeekToken
  (void)NextValidToken();
  std::string Result = TokenString();
  (void)PopState();
  return Result;
}

bool TCustomDCParser::IsPeekTokenResWord(Integer Id) {
  (void)PushState();  // as in PeekToken
  (void)NextToken();
  const bool Result = IsTokenResWord(Id);
  (void)PopState();
  return Result;
}

bool TCustomDCParser::IsPeekTokenChar(char C) {
  (void)PushState();  // as in PeekToken
  (void)NextToken();
  const bool Result = IsTokenChar(C);
  (void)PopState();
  return Result;
}

bool TCustomDCParser::IsNextTokenChar(char C) {
  (void)NextToken();  // the test reads the token just taken
  return IsTokenChar(C);
}

bool TCustomDCParser::IsNextTokenResWord(Integer Id) {
  (void)NextToken();  // as above
  return IsTokenResWord(Id);
}

void TCustomDCParser::CheckChar(char C) {
  if (!IsTokenChar(C)) {
    ErrorFmt(SCharExpected, {std::string(1, C)});
  }
}

// Passes over comments before the test, unlike IsNextTokenChar, which tests the very next token.
void TCustomDCParser::CheckNextChar(char C) {
  (void)NextValidToken();  // CheckChar reads the token just taken
  CheckChar(C);
}

void TCustomDCParser::CheckResWord(Integer Id) {
  if (!IsTokenResWord(Id)) {
    // An id outside the word list gives an empty word in the message instead of an index error.
    const std::string Word = Id >= 0 && Id < FWordList->Count() ? FWordList->Strings(Id) : std::string();
    ErrorFmt(SSymbolExpected, {Word});
  }
}

void TCustomDCParser::CheckNextResWord(Integer Id) {
  (void)NextValidToken();  // as in CheckNextChar
  CheckResWord(Id);
}

std::string TCustomDCParser::TokenString() { return std::string(TokenView()); }

// ---- positions ----

void TCustomDCParser::SetLinePtr(const char* P) {
  // Setting the current position again keeps the token and the line start; ColorString has to get
  // round this for a repeated buffer.
  if (P != FCurPtr) {
    FCurPtr = P;
    FLinePtr = P;
    FTokenPtr = P;
    FToken = tokNone;
  }
}

// Walks up to Offset so that nothing behind the terminating zero is read: with "ab" left,
// PeekAt(5) gives zero.
char TCustomDCParser::PeekAt(NativeInt Offset) const {
  for (NativeInt I = 0; I < Offset; ++I) {
    if (FCurPtr[I] == '\0') {
      return '\0';
    }
  }
  return FCurPtr[Offset];
}

bool TCustomDCParser::AtLineEnd() const {
  // Zero and all control characters except tab end a line. The unsigned cast keeps bytes from 128
  // up from looking negative and ending it too.
  const auto C = static_cast<unsigned char>(*FCurPtr);
  return C < 32 && C != '\t';
}

// ---- state stack ----

void TCustomDCParser::StateToTokenData(TTokenData* Item) {
  Item->IfDefLevel = FIfDefLevel;
  Item->SkipMask = FSkipMask;
  Item->Token = FToken;
  Item->State = FState;
  Item->LinePos = FLinePos;
  // Positions are kept relative to the line start, so they can be applied to a line buffer that
  // was loaded anew.
  Item->CharPos = GetCharPos();
  Item->TokenCharPos = GetTokenCharPos();
  Item->LinePtr = FLinePtr;
  Item->ResWordId = FResWordId;
}

// The order matters: UpdateLinePtr may load the line at FLinePos and move FLinePtr, so FLinePos is
// set before it and the offsets are added after it. FToken comes later still, as both SetLinePtr
// and TStringsParser's UpdateLinePtr reset it to tokNone.
void TCustomDCParser::TokenDataToState(TTokenData* Item) {
  FIfDefLevel = Item->IfDefLevel;
  FSkipMask = Item->SkipMask;
  FLinePos = Item->LinePos;
  SetLinePtr(Item->LinePtr);
  FLinePtr = Item->LinePtr;
  UpdateLinePtr();
  FCurPtr = FLinePtr + Item->CharPos;
  FTokenPtr = FLinePtr + Item->TokenCharPos;
  FToken = Item->Token;
  FState = Item->State;
  FResWordId = Item->ResWordId;
}

// The index returned is what SetInternalState takes to come back to this point.
Integer TCustomDCParser::PushState() {
  auto* Item = static_cast<TTokenData*>(FStateStack->Add());
  StateToTokenData(Item);
  return FStateStack->Count() - 1;
}

Integer TCustomDCParser::SoftPushState() {
  const Integer Result = PushState();
  static_cast<TTokenData*>(FStateStack->Items(Result))->Soft = true;
  return Result;
}

bool TCustomDCParser::SinglePop() {
  if (FStateStack->Count() == 0) {
    Error(STokenListEmpty);
  }
  const Integer Top = FStateStack->Count() - 1;
  auto* Item = static_cast<TTokenData*>(FStateStack->Items(Top));
  Item->ProcessSinglePop(this);
  TokenDataToState(Item);
  // Read before Delete, which destroys the item.
  const bool Soft = Item->Soft;
  FStateStack->Delete(Top);
  return Soft;
}

// Drops soft items until a hard one has been restored. With hard, soft, soft on the stack, all
// three go and the hard one's position holds; with soft items only, SinglePop ends by raising
// STokenListEmpty.
Integer TCustomDCParser::PopState() {
  while (SinglePop()) {
  }
  return FToken;
}

// With a soft item on top, restores and removes it and returns true. Otherwise it goes back to the
// nearest soft item below, leaves the whole stack as it is and returns false. Without any soft
// item it raises an error.
bool TCustomDCParser::SoftPopState() {
  if (FStateStack->Count() == 0) {
    Error(STokenListEmpty);
  }
  if (static_cast<TTokenData*>(FStateStack->Items(FStateStack->Count() - 1))->Soft) {
    (void)SinglePop();  // the item is soft: that is what the result says
    return true;
  }
  for (Integer I = FStateStack->Count() - 2; I >= 0; --I) {
    auto* Item = static_cast<TTokenData*>(FStateStack->Items(I));
    if (Item->Soft) {
      TokenDataToState(Item);
      return false;
    }
  }
  Error(STokenListEmpty);
}

// Returns to a saved position and removes it together with everything pushed after it. A negative
// index does nothing; one beyond the stack is an error.
void TCustomDCParser::SetInternalState(Integer Index) {
  if (Index >= FStateStack->Count()) {
    Error(SStateInFuture);
  }
  if (Index < 0) {
    return;
  }
  TokenDataToState(static_cast<TTokenData*>(FStateStack->Items(Index)));
  // Deleting from the top keeps the lower indexes valid during the loop.
  for (Integer I = FStateStack->Count() - 1; I >= Index; --I) {
    FStateStack->Delete(I);
  }
}

// ---- shared scanning routines ----

bool TCustomDCParser::SkipToCharOrEol(char C) {
  // Stops on C without stepping over it; the result tells C from a line end.
  while (*FCurPtr != C && !AtLineEnd()) {
    ++FCurPtr;
  }
  return *FCurPtr == C;
}

void TCustomDCParser::SkipDigits() {
  while (IsDigit(static_cast<unsigned char>(*FCurPtr))) {
    ++FCurPtr;
  }
}

void TCustomDCParser::SkipHexDigits() {
  while (IsHexDigit(static_cast<unsigned char>(*FCurPtr))) {
    ++FCurPtr;
  }
}

Integer TCustomDCParser::ParseWhiteChar() {
  // Takes a single byte, so a multi-byte character comes out as several symbols unless another
  // routine claims its first byte.
  ++FCurPtr;
  return tokSymbol;
}

Integer TCustomDCParser::ParseEol(char Other) {
  ++FCurPtr;
  // The pair counts once: "\r\n" is one line end, while "\n\n" is two, since the second "\n" is
  // not the partner.
  if (*FCurPtr == Other) {
    ++FCurPtr;
  }
  // When this is off, the line number and the column origin belong to the caller, as in
  // TStringsParser.
  if (FTextHasLineEnds) {
    ++FLinePos;
    FLinePtr = FCurPtr;
  }
  return tokNone;
}

Integer TCustomDCParser::Parse1013Eol() { return ParseEol('\r'); }
Integer TCustomDCParser::Parse1310Eol() { return ParseEol('\n'); }

// Leaves the line end unread, so it stays out of the comment and ParseEol can still count it.
Integer TCustomDCParser::RestIsComment() {
  while (!AtLineEnd()) {
    ++FCurPtr;
  }
  return tokComment;
}

Integer TCustomDCParser::ParseIdentifier() {
  // The first character is taken unchecked, since the table entry has already chosen it; only the
  // terminating zero must not be passed.
  if (*FCurPtr != '\0') {
    ++FCurPtr;
  }
  while (IsIdentChar(static_cast<unsigned char>(*FCurPtr))) {
    ++FCurPtr;
  }
  return FindResWord(TokenView()) ? tokResWord : tokIdentifier;
}

Integer TCustomDCParser::ParseIdentifierEx(const TSysCharSet& Chars) {
  if (*FCurPtr != '\0') {
    ++FCurPtr;
  }
  // The zero test stands apart because Chars might contain zero, and the scan would then run past
  // the end of the text.
  while (*FCurPtr != '\0' && Chars.Contains(*FCurPtr)) {
    ++FCurPtr;
  }
  return FindResWord(TokenView()) ? tokResWord : tokIdentifier;
}

namespace {
// Steps over an exponent when "E" or "e" stands at P: the letter, one sign, the digits (maybe none).
const char* SkipExponent(const char* P) {
  if (*P == 'E' || *P == 'e') {
    ++P;
    if (*P == '+' || *P == '-') {
      ++P;
    }
    while (IsDigit(static_cast<unsigned char>(*P))) {
      ++P;
    }
  }
  return P;
}
}  // namespace

Integer TCustomDCParser::ParseNumConst() {
  ++FCurPtr;
  SkipDigits();
  // A dot counts only with a digit behind it: "1..5" gives the integer 1 and leaves both dots,
  // while "1.5e-3" is one float.
  if (*FCurPtr == '.' && IsDigit(static_cast<unsigned char>(FCurPtr[1]))) {
    ++FCurPtr;
    SkipDigits();
    FCurPtr = SkipExponent(FCurPtr);
    return tokFloat;
  }
  if (*FCurPtr == 'E' || *FCurPtr == 'e') {
    FCurPtr = SkipExponent(FCurPtr);
    return tokFloat;
  }
  return tokInteger;
}

Integer TCustomDCParser::ParseHexConst() {
  // Steps over the character it was called on, such as the "$" of "$1F", and then takes the hex
  // digits, if any.
  ++FCurPtr;
  SkipHexDigits();
  return tokInteger;
}

// ---- colouring ----

void TCustomDCParser::DoGetColorData(Integer Token, const std::string& TokenStr, std::string& ColorData) {
  if (FOnGetColorData) {
    FOnGetColorData(this, Token, TokenStr, ColorData);
  }
  // Whatever length the handler left, the result has one byte per character, which ColorString
  // relies on when it copies. Bytes added here get the token code.
  ColorData.resize(TokenStr.size(), static_cast<char>(Token));
}

// Scans one string from the given state and returns the state it ends in, so a construct open at
// the end of one line can carry on into the next call. With empty ColorData nothing is scanned and
// State comes back unchanged.
Integer TCustomDCParser::ColorString(const std::string& S, Integer State, std::string& ColorData) {
  if (S.empty() || ColorData.empty()) {
    return State;
  }
  FState = State;
  SetLinePtr(S.c_str());
  // Force a fresh start even when the same buffer comes again.
  FCurPtr = FLinePtr = FTokenPtr = S.c_str();
  // Bytes already there are kept, and only tokens are written below, so skipped blanks keep the
  // value the caller passed in.
  ColorData.resize(S.size());
  char* Colors = ColorData.data();
  const char* Base = S.c_str();
  while (SimpleNextToken() != tokEof) {
    const std::size_t From = static_cast<std::size_t>(FTokenPtr - Base);
    const std::size_t Len = static_cast<std::size_t>(FCurPtr - FTokenPtr);
    if (!FOnGetColorData) {
      std::memset(Colors + From, FToken, Len);
    } else {
      std::string TokenColors(Len, static_cast<char>(FToken));
      DoGetColorData(FToken, std::string(TokenView()), TokenColors);
      std::memcpy(Colors + From, TokenColors.data(), Len);
    }
  }
  return FState;
}

// ---- errors ----

TPoint TCustomDCParser::GetErrorPoint() { return TPoint{static_cast<int>(GetTokenCharPos() + 1), FLinePos + 1}; }

// Text that a derived parser can add after the position in each error message.
std::string TCustomDCParser::GetErrorDesc() { return {}; }

void TCustomDCParser::ErrorFmt(std::string_view Msg, TVarRecList Args) {
  // Only the caller's message is a format: the description and the position may hold any text.
  const TPoint Pt = GetErrorPoint();
  // The line goes before the column, both counted from 1 as GetErrorPoint returns them.
  throw Exception(Format(Msg, Args) + Format(SErrorPosition, {Pt.Y, Pt.X}) + GetErrorDesc());
}

// Msg goes in as an argument, so a percent sign in it is not read as a format.
void TCustomDCParser::Error(std::string_view Msg) { ErrorFmt("%s", {std::string(Msg)}); }

// ---- TStringsParser ----

TStringsParser::TStringsParser(TComponent* AOwner) : TCustomDCParser(AOwner) {
  // A line of the list is one line whatever control characters it holds: a CR inside it neither counts as a line
  // nor moves the column origin (counting it would skip the next line of the list).
  FTextHasLineEnds = false;
}

void TStringsParser::ValidateStrings() const {
  if (FStrings == nullptr) {
    throw Exception(std::string(SStringsNotSpecified));
  }
}

// Keeps the pointer without copying the list, so the list must outlive its use here. Setting the
// same list again doesn't restart the scan, and after null, NextToken raises an error.
void TStringsParser::SetStrings(TStrings* Value) {
  if (Value != FStrings) {
    FStrings = Value;
    if (FStrings != nullptr) {
      ResetParser();
    }
  }
}

void TStringsParser::ResetParser() {
  ValidateStrings();
  FLinePos = 0;
  UpdateLinePtr();
  FState = psNormal;
  FToken = tokNone;
}

void TStringsParser::UpdateLinePtr() {
  ValidateStrings();
  if (FLinePos >= 0 && FLinePos < FStrings->Count()) {
    // The parser scans this copy, so its pointers stay valid when the list is edited during
    // scanning.
    FLine = FStrings->Strings(FLinePos);
  } else {
    // Outside the list the line is empty, which makes the scanner report tokEof.
    FLine.clear();
  }
  // Always a fresh start: the copy may sit where the previous line's end was.
  FCurPtr = FLinePtr = FTokenPtr = FLine.c_str();
  FToken = tokNone;
}

void TStringsParser::SetLinePos(Integer Value) {
  ValidateStrings();
  // Nothing is done only if the line is the current one and its text is unchanged, which keeps the
  // place within it. An edited line is loaded anew and scanned from its start.
  if (Value == FLinePos && Value >= 0 && Value < FStrings->Count() && FLine == FStrings->Strings(Value)) {
    return;
  }
  FLinePos = Value;
  UpdateLinePtr();
}

void TStringsParser::TokenDataToState(TTokenData* Item) {
  TCustomDCParser::TokenDataToState(Item);
  // The list may have changed since the position was saved: stay inside the line.
  const char* End = FLine.c_str() + FLine.size();
  // FCurPtr is limited first because it is the upper bound for FTokenPtr. Example: saved offsets 7
  // and 10 in a line that is now "abc" both become 3.
  FCurPtr = std::clamp(FCurPtr, FLine.c_str(), End);
  FTokenPtr = std::clamp(FTokenPtr, FLine.c_str(), FCurPtr);
}

Integer TStringsParser::NextToken() {
  ValidateStrings();
  for (;;) {
    const Integer Result = SimpleNextToken();
    // The end of a line is the end of the text only once FLinePos has passed the last line; before
    // that the next line is loaded and scanning goes on.
    if (Result != tokEof || FLinePos >= FStrings->Count()) {
      return Result;
    }
    ++FLinePos;
    UpdateLinePtr();
    // A line end inside a construct that spans lines is not reported, since FState is not psNormal
    // there. The last line also gets its tokLineEnd, and tokEof follows on the next call.
    if (ReportLineEnds && FState == psNormal) {
      // UpdateLinePtr has just reset FToken, so it is set here to agree with the result.
      FToken = tokLineEnd;
      return tokLineEnd;
    }
  }
}

double GetFloatFromString(const std::string& Text) { return StrToFloat(Text); }

}  // namespace Dcparser
