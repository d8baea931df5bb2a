// TSyntaxParser: colouring a line from the scheme's working tables, block chains, and the queries by position.
#include "codeeditor/Dcsyntaxparser.h"

#include "codeeditor/Vuvudi.h"
#include "platform/classes/TypInfoImpl.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Dcsyntax {

// Colours one line at a time. ColorString takes the state word left by the previous line, unpacks
// it, and loops over CheckBlocks, which enters or leaves nested languages, and GetToken, which
// reads one token by the current block's tables; _GetAttrID then turns the token into the
// attribute number written for its bytes. All of these steps share FPos, FScanState, FItemIndex
// and the current block, and StateWord packs what the next line needs. InitParser must run after a
// scheme is replaced, because it rebuilds the tables and chains that the loop reads. ParserChanged
// refreshes the attributes and tells the listeners, and GetItemInfoAt answers position queries by
// colouring a line prefix again.
Z_IMPLEMENT_CLASS_PUBLISHED(TSyntaxParser, Dorazori::TSimpleParser, TSyntaxParser::Publish)

namespace {
constexpr Integer MaxPasses = 1024;  // block checks at one position; the chain limit ends them far earlier

// Used for the last-resort token in GetToken. Blanks, digits, letters, the underscore and bytes
// above 127 are left out, so an unmatched one of those is coloured as text and not as a symbol.
bool IsPunct(unsigned char C) {
  return (C >= '!' && C <= '/') || (C >= ':' && C <= '@') || (C >= '[' && C <= '^') || C == '`' ||
         (C >= '{' && C <= 127);
}

// Two paths are equal only when each level agrees and both end together, so the last test compares
// two pointers of which at least one is null. The path 2, 0 therefore differs from 2, 1, 0
// although both start in block 2 and end in the root.
bool SameChain(const TBlockInfo* A, const TBlockInfo* B) {
  while (A != nullptr && B != nullptr) {
    if (A->BlockIndex != B->BlockIndex || A->DelimiterIndex != B->DelimiterIndex) {
      return false;
    }
    A = A->Next;
    B = B->Next;
  }
  return A == B;
}

// Copies every level, because a TBlockInfo deletes its Next: two chains sharing a tail would free
// it twice. A null chain gives null, which ends the recursion.
TBlockInfo* CopyChain(const TBlockInfo* C) {
  return C == nullptr ? nullptr : new TBlockInfo(C->BlockIndex, C->DelimiterIndex, CopyChain(C->Next));
}

// Item numbers come from state words and may name an item the current block does not have, so an
// index out of range gives null and callers must test for it.
template <class List>
auto* ItemOf(List* L, Integer Index) {
  return Index >= 0 && Index < L->Count() ? L->GetItem(Index) : nullptr;
}
}  // namespace

// ---- life cycle ----

TSyntaxParser::TSyntaxParser(TComponent* AOwner)
    : TSimpleParser(AOwner), FScheme(new TSyntaxScheme()), FDefaultAttr(new TDefAttrItem(nullptr)) {
  // The font is set up before its OnChange is assigned, so these two calls do not reach
  // ParserChanged while the scheme is still unprepared.
  FDefaultAttr->Font()->SetName("Courier New");
  FDefaultAttr->Font()->SetSize(10);
  FDefaultAttr->Font()->OnChange = [this](TObject* Sender) { DefaultAttrChanged(Sender); };
  FDefaultAttr->OnBackColorChanged = [this](TObject* Sender) { DefaultAttrChanged(Sender); };
  // The scheme needs this back pointer and both callbacks before InitParser runs: InitScheme
  // reports through OnParserChanged, and CreateAttrIDHash finds the default attribute through
  // Parser.
  FScheme->Parser = this;
  FScheme->OnParserInit = [this] { InitParser(); };
  FScheme->OnParserChanged = [this] { ParserChanged(); };
  InitParser();
  Vuvudi::RegisterMemoEnvOptObject(this);
}

TSyntaxParser::~TSyntaxParser() {
  // Unregistering comes first, so the parser is off the list of option listeners before it is
  // taken apart. The callbacks below capture this and are cleared before the members they reach
  // are destroyed.
  Vuvudi::UnRegisterMemoEnvOptObject(this);
  FScheme->OnParserInit = nullptr;
  FScheme->OnParserChanged = nullptr;
  FDefaultAttr->Font()->OnChange = nullptr;
  FDefaultAttr->OnBackColorChanged = nullptr;
}

void TSyntaxParser::Publish(TMetaClass& Meta) {
  TPublisher<TSyntaxParser> P(Meta);
  P.Property("SyntaxScheme", &TSyntaxParser::SyntaxScheme, &TSyntaxParser::SetSyntaxScheme);
  P.Property("DefaultAttr", &TSyntaxParser::DefaultAttr, &TSyntaxParser::SetDefaultAttr);
  P.Property("UseGlobalOptions", &TSyntaxParser::GetUseGlobalOptions, &TSyntaxParser::SetUseGlobalOptions)
      .Default(false);
  P.Property("OnGetToken", &TSyntaxParser::OnGetToken, &TSyntaxParser::OnGetToken);
}

// Streaming fills the scheme property by property, so the tables built in the constructor are out
// of date by now and are built again from the loaded contents.
void TSyntaxParser::Loaded() {
  TSimpleParser::Loaded();
  InitParser();
}

// InitScheme resets the chain list and the tables, so the block has to be selected again
// afterwards; the earlier chain index and block pointer belong to the old contents. The line
// pointer is cleared too, as it is only meaningful during ColorString.
void TSyntaxParser::InitParser() {
  FScheme->InitScheme();
  SetCurBlock(0, 0);
  FDelimIndex = 0;
  FItemIndex = 0;
  FTokenKind = skText;
  FLine = nullptr;
  FLen = 0;
  FPos = 0;
}

// Does nothing while an update is open, so a batch of changes costs one refresh. The attribute
// table is rebuilt before the listeners are told, because they may ask for fonts and colours at
// once.
void TSyntaxParser::ParserChanged() {
  if (FUpdateCount > 0) {
    return;
  }
  FScheme->CreateAttrIDHash();
  ChangeListeners->NotifyEvents(this, 0, 0);
}

// With nested updates only the outermost call gets the count down to 0 and so refreshes. It
// refreshes whether or not anything changed.
void TSyntaxParser::EndUpdate() {
  --FUpdateCount;
  ParserChanged();
}

// Copies Value into the parser's own scheme, so the caller keeps its object. Passing the parser's
// own scheme must return early, since ClearContents would empty the source before it was copied.
// Null leaves an empty scheme.
void TSyntaxParser::SetSyntaxScheme(TSyntaxScheme* Value) {
  if (Value == FScheme.get()) {
    return;
  }
  FScheme->ClearContents();
  if (Value != nullptr) {
    FScheme->Assign(Value);
  }
  InitParser();
}

// Notifies explicitly after the copy, so listeners hear of the new attribute even if Assign
// changed nothing that raises an event of its own.
void TSyntaxParser::SetDefaultAttr(TDefAttrItem* Value) {
  FDefaultAttr->Assign(Value);
  DefaultAttrChanged(this);
}

void TSyntaxParser::DefaultAttrChanged(TObject* /*Sender*/) { ParserChanged(); }

void TSyntaxParser::SetUseGlobalOptions(bool Value) {
  if (Value != FScheme->UseGlobalOptions) {
    FScheme->UseGlobalOptions = Value;
    ParserChanged();
  }
}

// The options message ends here even when global options are off and is not passed to the base
// class. A parser that ignores global options has nothing to recompute.
void TSyntaxParser::Dispatch(TMessage& Message) {
  if (Message.Msg == Vuvudi::CM_UPDATEOPTIONS) {
    if (GetUseGlobalOptions()) {
      ParserChanged();
    }
    return;
  }
  TSimpleParser::Dispatch(Message);
}

// ---- attributes ----

TFont* TSyntaxParser::GetFont(Integer Index) {
  // A number outside 0..255 or without an attribute falls back to the whitespace attribute, so a
  // colour byte that no attribute claims can still be drawn. The font belongs to the attribute and
  // its values are those of the last CreateAttrIDHash.
  TAttrItem* Attr = Index >= 0 && Index < 256 ? FScheme->AttrTable()[static_cast<std::size_t>(Index)] : nullptr;
  return (Attr != nullptr ? Attr : FScheme->WhitespaceAttr())->WorkFont.get();
}

bool TSyntaxParser::GetBackColor(Integer Index, TColor& Color) {
  TAttrItem* Attr = Index >= 0 && Index < 256 ? FScheme->AttrTable()[static_cast<std::size_t>(Index)] : nullptr;
  Color = (Attr != nullptr ? Attr : FScheme->WhitespaceAttr())->WorkBackColor;
  return true;
}

// Starts from the block's text attribute and replaces it by the one for the token kind, if the
// matching switch is on or the matched item exists. Needs a current block, which ColorString
// ensures by returning early for a scheme without blocks.
Integer TSyntaxParser::_GetAttrID() const {
  const TSyntaxBlock* B = FCurBlock;
  Integer A = B->FIText;
  switch (FTokenKind) {
    case skSingleLineComment:
      if (auto* I = ItemOf(B->SingleLineCommentDelimiters, FItemIndex)) {
        A = I->FontID;
      }
      break;
    case skMultiLineComment:
      if (auto* I = ItemOf(B->MultiLineCommentDelimiters, FItemIndex)) {
        A = I->FontID;
      }
      break;
    case skDirective: A = B->UseLineDirectives ? B->FIDirective : B->FIText; break;
    case skFullLineComment:
      if (auto* I = ItemOf(B->FullLineCommentDelimiters, FItemIndex)) {
        A = I->FontID;
      }
      break;
    case skSingleLineString:
      if (auto* I = ItemOf(B->SingleLineStringDelimiters, FItemIndex)) {
        A = I->FontID;
      }
      break;
    case skMultiLineString:
      if (auto* I = ItemOf(B->MultiLineStringDelimiters, FItemIndex)) {
        A = I->FontID;
      }
      break;
    case skInteger: A = B->UseNumbers ? B->FIIntNum : B->FIText; break;
    case skFloat: A = B->UseNumbers ? B->FIFloatNum : B->FIText; break;
    case skHexNumber: A = B->UseNumbers ? B->FIHexNum : B->FIText; break;
    case skIdentifier: A = B->UseIdentifiers ? B->FIIdentifier : B->FIText; break;
    case skKeyword:
      if (auto* I = ItemOf(B->KeywordSets, FItemIndex)) {
        A = I->FontID;
      }
      break;
    case skSymbol: A = B->UseSymbols ? B->FISymbol : B->FIText; break;
    default: break;
  }
  // An unset number is -1, which becomes 0xFF in a byte, and means that the text attribute
  // applies. With FIIntNum -1 and FIText 3, an integer gives 0xFF and so 3. Number 255 therefore
  // cannot be told from unset.
  A &= 0xFF;
  return A == 0xFF ? (B->FIText & 0xFF) : A;
}

// ---- block chains ----

void TSyntaxParser::SelectBlock(const TBlockInfo* Head) {
  TSyntaxBlockList* Blocks = FScheme->SyntaxBlocks();
  FCurBlockIndex = Head->BlockIndex >= 0 && Head->BlockIndex < Blocks->Count() ? Head->BlockIndex : 0;
  FCurBlock = Blocks->Count() > 0 ? Blocks->GetItem(FCurBlockIndex) : nullptr;
  FDelimIndex = Head->DelimiterIndex;
  FScanState = ssNormal;
  FCaseSensitive = FCurBlock != nullptr && FCurBlock->CaseSensitive;
  FPartOfBlock = false;
  // The root was not entered through a delimiter, so its flag stays false.
  if (FCurBlock != nullptr && Head->Next != nullptr) {
    if (const TDelimiters* D = ItemOf(FCurBlock->BlockDelimiters, FDelimIndex)) {
      FPartOfBlock = D->DelimitersArePartOfBlock;
    }
  }
}

// Direction 0 selects the chain numbered Value, or 0 if there is none. A positive Direction enters
// a child, with Value holding its block index in bits 8-15 and the delimiter in bits 0-7: 0x0203
// is block 2 entered by delimiter 3. A negative Direction goes back to the enclosing block and
// ignores Value. Returns the chain index, or -1 when a child is refused, in which case the current
// block stays as it was.
Integer TSyntaxParser::SetCurBlock(Integer Value, Integer Direction) {
  auto& Chains = FScheme->BlockStacks();
  if (Chains.empty()) {
    FScheme->InitBlockStackList();
  }
  const auto Count = static_cast<Integer>(Chains.size());
  if (FBlockStackIndex < 0 || FBlockStackIndex >= Count) {
    FBlockStackIndex = 0;
  }
  Integer Index = 0;
  if (Direction > 0) {
    const Integer Block = (Value >> 8) & 0xFF;
    const Integer Delim = Value & 0xFF;
    const TBlockInfo* Current = Chains[static_cast<std::size_t>(FBlockStackIndex)].get();
    Index = -1;
    // An existing chain is reused if its head is the wanted child and the rest equals the current
    // path. The same nesting thus keeps the same index from line to line, which the state word
    // depends on.
    for (Integer I = 0; I < Count; ++I) {
      const TBlockInfo* C = Chains[static_cast<std::size_t>(I)].get();
      if (C->BlockIndex == Block && C->DelimiterIndex == Delim && SameChain(C->Next, Current)) {
        Index = I;
        break;
      }
    }
    if (Index < 0) {
      // Blocks that nest in a cycle would add a chain at every opener: past the limit an opener is not entered.
      if (Count >= MaxBlockChains) {
        return -1;
      }
      // The new chain owns a copy of the current path. It goes at the end, so the indices already
      // stored in state words keep their meaning.
      Chains.push_back(std::make_unique<TBlockInfo>(Block, Delim, CopyChain(Current)));
      Index = Count;
    }
  } else if (Direction < 0) {
    // Leaving means finding the chain equal to the current one without its head. If none is found,
    // or the current chain is already the root, Index stays 0.
    const TBlockInfo* Outer = Chains[static_cast<std::size_t>(FBlockStackIndex)]->Next;
    for (Integer I = 0; I < Count; ++I) {
      if (SameChain(Chains[static_cast<std::size_t>(I)].get(), Outer)) {
        Index = I;
        break;
      }
    }
  } else {
    Index = Value >= 0 && Value < Count ? Value : 0;
  }
  FBlockStackIndex = Index;
  SelectBlock(Chains[static_cast<std::size_t>(Index)].get());
  return Index;
}

// Layout from the top: chain index in bits 24-31, part-of-block flag 23, case flag 22, delimiter
// index 16-21, scan state 8-15, item index 0-7. Chain 1, scan state 2 and item 3 with the rest
// zero give 0x01000203. ColorString unpacks the same layout, so both must change together.
Integer TSyntaxParser::StateWord() const {
  const Cardinal W = (static_cast<Cardinal>(FBlockStackIndex & 0xFF) << 24) | (FPartOfBlock ? 1u << 23 : 0u) |
                     (FCaseSensitive ? 1u << 22 : 0u) | (static_cast<Cardinal>(std::max(FDelimIndex, 0) & 0x3F) << 16) |
                     (static_cast<Cardinal>(FScanState & 0xFF) << 8) | static_cast<Cardinal>(FItemIndex & 0xFF);
  return static_cast<Integer>(W);
}

// ---- matching ----

bool TSyntaxParser::IsFirstIdent(Integer Pos) const {
  return Pos >= 0 && Pos < FLen && FCurBlock->FirstIdentChars.Contains(FLine[Pos]);
}

bool TSyntaxParser::IsOtherIdent(Integer Pos) const {
  return Pos >= 0 && Pos < FLen && FCurBlock->OtherIdentChars.Contains(FLine[Pos]);
}

// Compares only inside the line: text that would run past the end, or a negative Pos, does not
// match. Empty text matches anywhere up to and including the end, which some callers use for an
// empty right delimiter. Without Case both sides go through SchemeLower.
bool TSyntaxParser::MatchAt(Integer Pos, std::string_view Text, bool Case) const {
  const auto N = static_cast<Integer>(Text.size());
  if (Pos < 0 || N > FLen - Pos) {
    return false;
  }
  const char* P = FLine + Pos;
  if (Case) {
    return std::memcmp(P, Text.data(), Text.size()) == 0;
  }
  for (Integer I = 0; I < N; ++I) {
    if (SchemeLower(P[I]) != SchemeLower(Text[static_cast<std::size_t>(I)])) {
      return false;
    }
  }
  return true;
}

// Tests for Text at FPos without consuming it. Text that starts like an identifier must also end
// like a word: "rem" does not match in "remark", while "//" matches whatever follows.
bool TSyntaxParser::MatchForward(std::string_view Text) const {
  if (Text.empty() || !MatchAt(FPos, Text, FCaseSensitive)) {
    return false;
  }
  return !FCurBlock->FirstIdentChars.Contains(Text[0]) || !IsOtherIdent(FPos + static_cast<Integer>(Text.size()));
}

// Tests for Text ending exactly at FPos, for delimiters already read as part of a token. Here the
// word rule looks at the character before the text, so "end" is not found at the end of "append".
bool TSyntaxParser::MatchBackward(std::string_view Text, bool Case) const {
  const Integer Start = FPos - static_cast<Integer>(Text.size());
  if (Text.empty() || !MatchAt(Start, Text, Case)) {
    return false;
  }
  return !FCurBlock->FirstIdentChars.Contains(Text[0]) || !IsOtherIdent(Start - 1);
}

bool TSyntaxParser::CurPosIsTokenS(std::string_view Text) const { return MatchAt(FPos, Text, true); }
bool TSyntaxParser::CurPosIsTokenI(std::string_view Text) const { return MatchAt(FPos, Text, false); }

// Takes the first entry that matches, in list order, and moves FPos past it; on failure FPos is
// unchanged. A delimiter listed before a longer one with the same start therefore wins.
bool TSyntaxParser::FindDelim(const std::vector<TDelimEntry>& List, Integer& Item, bool StringOpeners) {
  for (const TDelimEntry& E : List) {
    if (!MatchAt(FPos, E.Text, FCaseSensitive)) {
      continue;
    }
    const auto N = static_cast<Integer>(E.Text.size());
    // A word-like delimiter must not run on into an identifier. String openers are excused when
    // their last character cannot belong to one: with L" as opener, the text L"abc" still opens a
    // string although a letter follows the quote.
    const bool WholeWord = !FCurBlock->FirstIdentChars.Contains(E.Text[0]) || !IsOtherIdent(FPos + N) ||
                           (StringOpeners && !FCurBlock->OtherIdentChars.Contains(E.Text.back()));
    if (WholeWord) {
      Item = E.Pos;
      FPos += N;
      return true;
    }
  }
  return false;
}

// ---- block boundaries ----

bool TSyntaxParser::CheckClose() {
  const auto& Chains = FScheme->BlockStackList();
  if (Chains[static_cast<std::size_t>(FBlockStackIndex)]->Next == nullptr) {
    return false;  // the root never closes
  }
  const TDelimiters* D = ItemOf(FCurBlock->BlockDelimiters, FDelimIndex);
  if (D == nullptr || D->RightDelimiter.empty()) {
    return false;
  }
  bool Closes = false;
  // A closer that is part of the block has already been read and coloured in it, so it is looked
  // for behind FPos. Otherwise it is looked for ahead, and the block is left first so that the
  // parent reads the closer as its own text.
  if (FPartOfBlock) {
    Closes = MatchBackward(D->RightDelimiter, FCaseSensitive);
  } else {
    // A closer that belongs to the outside is compared by the case rule of the root block, not by
    // that of the block being left.
    const bool RootCase = FScheme->SyntaxBlocks()->GetItem(0)->CaseSensitive;
    const std::string& C = D->RightDelimiter;
    Closes = MatchAt(FPos, C, RootCase) &&
             (!FCurBlock->FirstIdentChars.Contains(C[0]) || !IsOtherIdent(FPos + static_cast<Integer>(C.size())));
  }
  if (Closes) {
    SetCurBlock(0, -1);
  }
  return Closes;
}

// Settles which block the text at FPos belongs to. Several boundaries can meet at one position, so
// it repeats after a change, and the pass limit ends it if blocks keep opening and closing without
// any text being read.
void TSyntaxParser::CheckBlocks() {
  bool Repeated = false;
  for (Integer Pass = 0; Pass < MaxPasses; ++Pass) {
    // Only the first pass tries to close before looking for openers. Later passes do it after the
    // openers have failed, so a block entered a moment ago gets to try its own openers first.
    const bool FirstClosed = !Repeated && CheckClose();
    // The openers tried are those of the block current after that close. The pointer is kept
    // because SetCurBlock replaces FCurBlock and the case flag while the lists are still being
    // used.
    const TSyntaxBlock* Before = FCurBlock;
    const bool CaseBefore = FCaseSensitive;
    bool Entered = false;
    bool Again = false;
    // These openers stay the parent's text, so they have been read already and are matched
    // backwards. A refused entry, at the chain limit, leaves the parent in charge of the text that
    // follows.
    for (const TOpenerEntry& O : Before->Tables.OuterOpeners) {
      if (MatchBackward(O.Text, CaseBefore)) {
        if (SetCurBlock(static_cast<Integer>(O.Info & 0xFFFF), 1) >= 0) {
          Entered = true;
          Again = FirstClosed || !CheckClose();
        }
        break;
      }
    }
    // These openers belong to the child, so they are matched ahead and the child is entered before
    // they are read. Entering this way does not itself ask for another pass, since the opener text
    // has to be read first.
    for (const TOpenerEntry& O : Before->Tables.InnerOpeners) {
      if (MatchAt(FPos, O.Text, CaseBefore) &&
          (!Before->FirstIdentChars.Contains(O.Text[0]) || FPos + static_cast<Integer>(O.Text.size()) >= FLen ||
           !Before->OtherIdentChars.Contains(FLine[FPos + static_cast<Integer>(O.Text.size())]))) {
        if (SetCurBlock(static_cast<Integer>(O.Info & 0xFFFF), 1) >= 0) {
          Entered = true;
        }
        break;
      }
    }
    if (!Entered) {
      Again = !FirstClosed && CheckClose();
    }
    if (!Again) {
      return;
    }
    Repeated = true;
  }
}

// ---- tokens ----

bool TSyntaxParser::ParseComment() {
  const TBlockTables& T = FCurBlock->Tables;
  Integer Item = 0;
  if (FindDelim(T.MultiLineComments, Item)) {
    FTokenKind = skMultiLineComment;
    FScanState = ssMultiLineComment;
    FItemIndex = Item;
    return true;
  }
  // Allowed only while nothing but text tokens has been read on this line, so a full-line comment
  // may be indented but cannot follow code.
  if (FFullLineAllowed && FindDelim(T.FullLineComments, Item)) {
    FTokenKind = skFullLineComment;
    FItemIndex = Item;
    FPos = FLen;
    FScanState = ssNormal;
    return true;
  }
  if (FindDelim(T.SingleLineComments, Item)) {
    FTokenKind = skSingleLineComment;
    FItemIndex = Item;
    FPos = FLen;
    FScanState = ssNormal;
    return true;
  }
  return false;
}

// Only the opener is consumed; ScanBlockToken reads the body on the next pass. Multi-line
// delimiters are tried first, so a triple quote is not taken for a single one.
bool TSyntaxParser::ParseString() {
  const TBlockTables& T = FCurBlock->Tables;
  Integer Item = 0;
  if (FindDelim(T.MultiLineStrings, Item)) {
    FTokenKind = skMultiLineString;
    FScanState = ssMultiLineString;
    FItemIndex = Item;
    return true;
  }
  if (FindDelim(T.SingleLineStrings, Item, true)) {
    FTokenKind = skSingleLineString;
    // A single-line opener that ends the line has no body to read, so the state returns to normal
    // and the next line does not start inside a string.
    FScanState = FPos < FLen ? ssSingleLineString : ssNormal;
    FItemIndex = Item;
    return true;
  }
  return false;
}

bool TSyntaxParser::ParseLineDirective() {
  const std::string& Prefix = FCurBlock->LineDirectivePrefix;
  if (Prefix.empty() || !MatchAt(FPos, Prefix, FCaseSensitive)) {
    return false;
  }
  FPos += static_cast<Integer>(Prefix.size());
  // Remembered for the rest of the line, so ScanBlockToken can return to the directive after a
  // comment inside it.
  FLineDirFound = true;
  FTokenKind = skDirective;
  FScanState = FPos < FLen ? ssDirective : ssNormal;
  return true;
}

bool TSyntaxParser::ParseIntNumber() {
  const Integer Start = FPos;
  while (FPos < FLen && FLine[FPos] >= '0' && FLine[FPos] <= '9') {
    ++FPos;
  }
  if (FPos == Start) {
    return false;
  }
  FTokenKind = skInteger;
  return true;
}

// Digits are required first, so ".5" is not a number here. "12." is a float, since the dot needs
// no digits after it.
bool TSyntaxParser::ParseFloatNumber() {
  if (!ParseIntNumber()) {
    return false;
  }
  if (FPos < FLen && FLine[FPos] == '.') {
    ++FPos;
    while (FPos < FLen && FLine[FPos] >= '0' && FLine[FPos] <= '9') {
      ++FPos;
    }
    FTokenKind = skFloat;
  }
  if (FPos < FLen && (FLine[FPos] == 'e' || FLine[FPos] == 'E')) {
    // The exponent is scanned with a separate position and accepted only if a digit follows:
    // "1e-5" is one float, while "1e" stays the integer 1 and leaves the "e" unread.
    Integer P = FPos + 1;
    if (P < FLen && (FLine[P] == '+' || FLine[P] == '-')) {
      ++P;
    }
    if (P < FLen && FLine[P] >= '0' && FLine[P] <= '9') {
      while (P < FLen && FLine[P] >= '0' && FLine[P] <= '9') {
        ++P;
      }
      FPos = P;
      FTokenKind = skFloat;
    }
  }
  return true;
}

bool TSyntaxParser::ReadHexRun() {
  const Integer Start = FPos;
  while (FPos < FLen && std::isxdigit(static_cast<unsigned char>(FLine[FPos])) != 0) {
    ++FPos;
  }
  return FPos > Start;
}

// Returns true only if at least one suffix was read. With Multiple it goes on until none matches,
// and it ends because entries are not empty and each match moves FPos.
bool TSyntaxParser::ReadSuffixes(bool Multiple) {
  Integer Count = 0;
  for (;;) {
    Integer Item = 0;
    if (!FindDelim(FCurBlock->Tables.NumSuffixes, Item)) {
      break;
    }
    ++Count;
    if (!Multiple) {
      break;
    }
  }
  return Count > 0;
}

// The kind ends up hexadecimal whatever digits follow the prefix. With the prefix "$", "$12AF" is
// read as the integer 12 and then the run AF, and "$FF" by ReadHexRun alone.
bool TSyntaxParser::ParsePrefixedNumber() {
  Integer Item = 0;
  if (!FindDelim(FCurBlock->Tables.NumPrefixes, Item)) {
    return false;
  }
  if (ParseFloatNumber()) {
    if (FTokenKind == skInteger) {
      (void)ReadHexRun();
    }
    FTokenKind = skHexNumber;
  } else if (ReadHexRun()) {
    FTokenKind = skHexNumber;
  } else {
    FTokenKind = skSymbol;  // the prefix alone
  }
  return true;
}

// Tries prefix with suffix, then prefix alone, then suffix alone, and puts FPos back after each
// failure so the next attempt sees the whole text. Returns false with FPos unchanged, which lets
// GetToken try a plain number.
bool TSyntaxParser::ParsePSNumber() {
  const TSyntaxBlock* B = FCurBlock;
  const Integer Start = FPos;
  // Without composition a prefix and suffix must come from the same item: an item with H' and '
  // accepts H'1F'. With composition any entry of NumPrefixes may be combined with any of
  // NumSuffixes.
  if (B->UsePrefixedSuffixedNumbers && !B->UsePSNumComposition) {
    // Stops at 256 items because the state word keeps the item number in eight bits. The same
    // limit applies to the identifier pairs.
    for (Integer I = 0; I < std::min(B->NumPrefixesSuffixes->Count(), 256); ++I) {
      const TBlockToken* T = B->NumPrefixesSuffixes->GetItem(I);
      if (!T->UseToken || T->LeftDelimiter.empty()) {
        continue;
      }
      std::vector<TDelimEntry> One{{T->LeftDelimiter, I}};
      Integer Item = 0;
      if (!FindDelim(One, Item)) {
        continue;
      }
      if (ReadHexRun() && MatchAt(FPos, T->RightDelimiter, FCaseSensitive)) {
        FPos += static_cast<Integer>(T->RightDelimiter.size());
        FTokenKind = skHexNumber;
        FItemIndex = I;
        return true;
      }
      FPos = Start;
    }
  } else if (B->UsePrefixedSuffixedNumbers) {
    if (ParsePrefixedNumber() && ReadSuffixes(B->UseMultipleNumSuffixes)) {
      FTokenKind = skHexNumber;
      return true;
    }
    FPos = Start;
  }
  if (B->UsePrefixedNumbers && ParsePrefixedNumber()) {
    return true;
  }
  FPos = Start;
  // A number known only by its suffix must start with a decimal digit, otherwise words would be
  // tried as numbers. With the suffix "h", "10h" is read as 10 and then the suffix.
  if (B->UseSuffixedNumbers && FPos < FLen && FLine[FPos] >= '0' && FLine[FPos] <= '9') {
    if (ParseFloatNumber() && ReadSuffixes(B->UseMultipleNumSuffixes)) {
      FTokenKind = skHexNumber;
      return true;
    }
    FPos = Start;
  }
  return false;
}

bool TSyntaxParser::ReadIdentifier() {
  if (!IsFirstIdent(FPos)) {
    return false;
  }
  ++FPos;
  while (IsOtherIdent(FPos)) {
    ++FPos;
  }
  return true;
}

// Tries paired delimiters, then prefixes, then a plain identifier with an optional suffix. Prefix
// and suffix become part of the token, so they also take part in the keyword lookup. On failure
// FPos is back at the start.
bool TSyntaxParser::ParseIdentifiers() {
  const TSyntaxBlock* B = FCurBlock;
  const Integer Start = FPos;
  bool Found = false;
  if (B->UsePrefixedSuffixedIdentifiers) {
    for (Integer I = 0; I < std::min(B->IdentPrefixesSuffixes->Count(), 256) && !Found; ++I) {
      const TBlockToken* T = B->IdentPrefixesSuffixes->GetItem(I);
      if (!T->UseToken || T->LeftDelimiter.empty() || !MatchForward(T->LeftDelimiter)) {
        continue;
      }
      FPos += static_cast<Integer>(T->LeftDelimiter.size());
      if (ReadIdentifier() && MatchAt(FPos, T->RightDelimiter, FCaseSensitive)) {
        FPos += static_cast<Integer>(T->RightDelimiter.size());
        FItemIndex = I;
        Found = true;
      } else {
        FPos = Start;
      }
    }
  }
  if (!Found && B->UsePrefixedIdentifiers) {
    for (const TDelimEntry& E : B->Tables.IdentPrefixes) {
      if (!MatchForward(E.Text)) {
        continue;
      }
      FPos += static_cast<Integer>(E.Text.size());
      if (ReadIdentifier()) {
        FItemIndex = E.Pos;
        Found = true;
        break;
      }
      // Tells GetToken that the character here began a prefix, so that it is coloured as a symbol
      // if no identifier is found at all.
      FPrefixWithoutIdent = true;
      FPos = Start;
    }
  }
  if (!Found && ReadIdentifier()) {
    Found = true;
    if (B->UseSuffixedIdentifiers) {
      Integer Item = 0;
      (void)FindDelim(B->Tables.IdentSuffixes, Item);
    }
  }
  if (!Found) {
    FPos = Start;
    return false;
  }
  FTokenKind = skIdentifier;
  FScanState = ssNormal;
  if (B->UseKeywords && !B->Tables.Keywords.empty()) {
    // The token is looked up between commas because the buckets hold ",word,word,". That makes the
    // search match whole words: ",end," is not found in ",endif,".
    FTokenText.assign(1, ',');
    FTokenText.append(FLine + Start, static_cast<std::size_t>(FPos - Start));
    FTokenText += ',';
    // Follows the block's own setting and not FCaseSensitive, since the buckets were lowered by
    // that setting. The first character is taken afterwards, so that it picks the bucket of the
    // lowered word.
    if (!B->CaseSensitive) {
      for (char& C : FTokenText) {
        C = SchemeLower(C);
      }
    }
    const auto First = static_cast<unsigned char>(FTokenText[1]);
    // Keyword sets are searched in table order and the first hit decides, so a word listed in two
    // sets gets the attribute of the earlier one.
    for (const TKeywordTable& K : B->Tables.Keywords) {
      const std::string& Bucket = K.Buckets[First];
      if (!Bucket.empty() && Bucket.find(FTokenText) != std::string::npos) {
        FTokenKind = skKeyword;
        FItemIndex = K.Pos;
        break;
      }
    }
  }
  return true;
}

// Points into the item that opened the token, found by the scan state and FItemIndex. Null means
// the block has no such item; an existing item with an empty right delimiter gives an empty string
// instead.
const std::string* TSyntaxParser::MatchedCloser() const {
  const TBlockToken* T = nullptr;
  switch (FScanState) {
    case ssMultiLineComment: T = ItemOf(FCurBlock->MultiLineCommentDelimiters, FItemIndex); break;
    case ssSingleLineString: T = ItemOf(FCurBlock->SingleLineStringDelimiters, FItemIndex); break;
    case ssMultiLineString: T = ItemOf(FCurBlock->MultiLineStringDelimiters, FItemIndex); break;
    default: break;
  }
  return T != nullptr ? &T->RightDelimiter : nullptr;
}

// The body of a comment or string, up to and including its closer.
void TSyntaxParser::ScanBlockToken(const std::string& Closer, bool String) {
  const TSyntaxBlock* B = FCurBlock;
  const Integer From = FPos;
  Integer Found = -1;
  for (Integer P = From; P + static_cast<Integer>(Closer.size()) <= FLen; ++P) {
    if (MatchAt(P, Closer, FCaseSensitive)) {
      Found = P;
      break;
    }
  }
  const auto N = static_cast<Integer>(Closer.size());
  // A word-like closer touching an identifier character on either side does not count, and the
  // rest of the line is then taken as if no closer had been found.
  const bool WordClash = Found >= 0 && N > 0 && B->FirstIdentChars.Contains(Closer[0]) &&
                         (IsOtherIdent(Found + N) || IsOtherIdent(Found - 1));
  const bool MetaWraps = B->UseMetaSymbol && B->UseMetaToWrapLines;
  if (Found < 0 || WordClash) {
    FPos = FLen;
    // An unfinished single-line string ends with its line unless the line's last character is the
    // meta symbol and wrapping is on. The reset is left to ColorString, so the state is still that
    // of a string when the token is coloured.
    if (FScanState == ssSingleLineString && !(MetaWraps && FLen > 0 && FLine[FLen - 1] == B->MetaSymbol)) {
      FPendingReset = true;
    }
    return;
  }
  // A closer after an odd run of meta symbols is escaped. With a backslash, \" has a run of 1 and
  // the string goes on after the quote, while \\" has a run of 2 and closes. The count stops at
  // From, so symbols handled by an earlier call are not counted again.
  if (String && B->UseMetaSymbol && Found > From && FLine[Found - 1] == B->MetaSymbol) {
    Integer Run = 0;
    for (Integer P = Found - 1; P >= From && FLine[P] == B->MetaSymbol; --P) {
      ++Run;
    }
    if (Run % 2 == 1) {
      FPos = Found + 1;
      if (FPos >= FLen) {
        FScanState = ssNormal;
      }
      return;
    }
  }
  FPos = Found + N;
  if (String) {
    FScanState = ssNormal;
  } else {
    // A comment inside a directive returns to the directive if text is left on the line; otherwise
    // the directive ends with the comment.
    FScanState = FLineDirFound && FPos < FLen ? ssDirective : ssNormal;
  }
}

// Reads one token from FPos, which must be inside the line. An open comment, string or directive
// is continued first; in the normal state the order of the attempts below decides which rule wins
// when several match.
void TSyntaxParser::GetToken() {
  const TSyntaxBlock* B = FCurBlock;
  FPrefixWithoutIdent = false;
  switch (FScanState) {
    case ssMultiLineComment:
    case ssSingleLineString:
    case ssMultiLineString: {
      FTokenKind = FScanState == ssMultiLineComment   ? skMultiLineComment
                   : FScanState == ssSingleLineString ? skSingleLineString
                                                      : skMultiLineString;
      const std::string* Closer = MatchedCloser();
      if (Closer == nullptr) {
        // A state word naming an item the block does not have: the rest of the line, then normal text.
        FPos = FLen;
        FScanState = ssNormal;
        return;
      }
      ScanBlockToken(*Closer, FScanState != ssMultiLineComment);
      return;
    }
    case ssDirective:
      // Comments are the only tokens recognised inside a directive. Anything else is taken one
      // character at a time, so a comment can begin at any position.
      if (B->UseComments && ParseComment()) {
        return;
      }
      FTokenKind = skDirective;
      ++FPos;
      // A directive carries on to the next line only if its last character is the meta symbol and
      // wrapping is on.
      if (FPos >= FLen && !(B->UseMetaSymbol && B->UseMetaToWrapLines && FLine[FPos - 1] == B->MetaSymbol)) {
        FScanState = ssNormal;
      }
      return;
    default: break;
  }
  FScanState = ssNormal;
  const auto C = static_cast<unsigned char>(FLine[FPos]);
  // The character is unsigned, so bytes from 128 up are not mistaken for blanks. A run of blanks
  // and control characters forms one text token.
  if (C < '!') {
    while (FPos < FLen && static_cast<unsigned char>(FLine[FPos]) < '!') {
      ++FPos;
    }
    FTokenKind = skText;
    return;
  }
  const std::bitset<256>& Free = FScheme->FreeSymbols();
  // No block uses these characters in a delimiter or identifier, so a whole run can be taken as
  // one symbol without trying any table.
  if (Free.test(C)) {
    while (FPos < FLen && Free.test(static_cast<unsigned char>(FLine[FPos]))) {
      ++FPos;
    }
    FTokenKind = skSymbol;
    return;
  }
  if (B->UseComments && ParseComment()) {
    return;
  }
  if (B->UseStrings && ParseString()) {
    return;
  }
  if (B->UseNumbers) {
    if (ParsePSNumber() || ParseFloatNumber()) {
      return;
    }
  } else if (ParseIntNumber()) {
    return;
  }
  if (B->UseLineDirectives && FLineDirAllowed && ParseLineDirective()) {
    return;
  }
  if (ParseIdentifiers()) {
    return;
  }
  // Nothing matched, so exactly one character is taken and the next pass tries every rule again
  // from the one after it.
  FTokenKind = IsPunct(C) || FPrefixWithoutIdent ? skSymbol : skText;
  ++FPos;
}

// ---- colouring ----

Integer TSyntaxParser::ColorString(const std::string& S, Integer State, std::string& ColorData) {
  if (ColorData.empty() || S.empty() || ComponentState().Contains(csLoading) || FScheme->SyntaxBlocks()->Count() == 0) {
    return State;
  }
  const auto W = static_cast<Cardinal>(State);
  // The chain is selected first because that resets the fields restored below. The cast to
  // unsigned keeps chain numbers from 128 up from turning negative in the shift.
  SetCurBlock(static_cast<Integer>(W >> 24), 0);
  FPartOfBlock = (W & (1u << 23)) != 0;
  FCaseSensitive = (W & (1u << 22)) != 0;
  FDelimIndex = static_cast<Integer>((W >> 16) & 0x3F);
  FScanState = static_cast<Integer>((W >> 8) & 0xFF);
  FItemIndex = static_cast<Integer>(W & 0xFF);
  if (FScanState > ssDirective) {
    FScanState = ssNormal;
  }
  FLineDirAllowed = true;
  FFullLineAllowed = true;
  FLineDirFound = false;
  FPendingReset = false;
  FLine = S.data();
  FLen = static_cast<Integer>(S.size());
  FPos = 0;
  Integer TokenStart = 0;
  const auto ColourLen = static_cast<Integer>(ColorData.size());
  for (;;) {
    // Delimiters inside a comment, string or directive do not change the block. The check comes
    // before the end-of-line test, so a delimiter that ends the line still takes effect for the
    // next one.
    if (FScanState == ssNormal) {
      CheckBlocks();
    }
    if (FPendingReset) {
      FPendingReset = false;
      FScanState = ssNormal;
    }
    if (FPos >= FLen) {
      break;
    }
    const Integer StateBefore = FScanState;
    GetToken();
    // A token may change only the state, as an empty closer does, and the next pass goes on from
    // there. If neither position nor state changed, one character is skipped so that the loop
    // ends.
    if (FPos == TokenStart && FScanState == StateBefore) {
      ++FPos;  // every pass moves on
    }
    if (FTokenKind >= 4) {
      FLineDirAllowed = false;
    }
    if (FTokenKind != skText) {
      FFullLineAllowed = false;
    }
    const Integer To = std::min(FPos, ColourLen);
    if (TokenStart < To) {
      // Coloured before the next CheckBlocks, while the current block is still the one that read
      // the token.
      std::memset(ColorData.data() + TokenStart, _GetAttrID(), static_cast<std::size_t>(To - TokenStart));
    }
    if (OnGetToken) {
      const std::string Piece(FLine + TokenStart, static_cast<std::size_t>(FPos - TokenStart));
      // A comment, string or directive is read in pieces. They are joined here, and the event is
      // raised once the state is normal again, so a handler gets such a token whole, even across
      // lines.
      if (StateBefore != ssNormal) {
        FTokenText += Piece;
      } else {
        FTokenText = Piece;
      }
      if (FScanState == ssNormal) {
        OnGetToken(this, FTokenKind, FTokenText);
      }
    }
    TokenStart = FPos;
  }
  // The text belongs to the caller, so the pointer is dropped. Token kind, item and block are
  // kept, and GetItemInfoAt reads them after the call.
  FLine = nullptr;
  FLen = 0;
  return StateWord();
}

// ---- attribute table ----

void TSyntaxScheme::CreateAttrIDHash() {
  FAttrTable.fill(nullptr);
  auto* P = dynamic_cast<TSyntaxParser*>(Parser);
  std::string Name = "Courier New";
  Integer Size = 10;
  TColor Color = clWindowText;
  TColor Back = clWindow;
  if (P != nullptr && P->DefaultAttr() != nullptr) {
    const TFont* F = P->DefaultAttr()->Font();
    Name = F->Name();
    Size = F->Size();
    Color = F->Color();
    Back = P->DefaultAttr()->BackColor();
  }
  Vuvudi::TMemoEnvOptions* Global = Vuvudi::GlobalMemoOptions();
  Vuvudi::TTextStyles* Styles = Global->TextStyles();
  auto StyleNamed = [Styles](const std::string& N) -> Vuvudi::TTextStyle* {
    const Integer I = Styles->IndexOfName(N);
    return I >= 0 ? Styles->GetItem(I) : nullptr;
  };
  auto StyleBack = [Global](const Vuvudi::TTextStyle* S) { return S->UseMemoColor() ? Global->Color : S->Color(); };
  if (UseGlobalOptions) {
    Name = Global->Font()->Name();
    Size = Global->Font()->Size();
    if (const Vuvudi::TTextStyle* WS = StyleNamed("Whitespace")) {
      Color = WS->Font()->Color();
      Back = StyleBack(WS);
    }
  }
  auto SetWork = [](TAttrItem* A, const std::string& FontName, Integer FontSize, TColor FontColor, TFontStyles Style,
                    TColor BackColor) {
    A->WorkFont->SetName(FontName);
    A->WorkFont->SetSize(FontSize);
    A->WorkFont->SetColor(FontColor);
    A->WorkFont->SetStyle(Style);
    A->WorkBackColor = BackColor;
  };
  const Vuvudi::TTextStyle* UrlStyle = StyleNamed("Url");
  SetWork(FUrl.get(), Name, Size, UrlStyle != nullptr ? UrlStyle->Font()->Color() : Color, TFontStyles{fsUnderline},
          Back);
  const Vuvudi::TTextStyle* WsStyle = UseGlobalOptions ? StyleNamed("Whitespace") : nullptr;
  SetWork(FWhitespace.get(), Name, Size, WsStyle != nullptr ? WsStyle->Font()->Color() : Color, TFontStyles{}, Back);
  // Set before the table is filled, so an attribute numbered 12 in the font table replaces it.
  FAttrTable[12] = FUrl.get();

  // The FIText attribute of the nearest block (the attribute's own, then its ancestors) that passes Has.
  auto NearestText = [this](Integer BlockID, auto Has) -> TAttrItem* {
    // The step limit ends the walk if ParentID values form a cycle. A parent number that no block
    // has ends it too, and the caller then uses the base values.
    for (Integer Step = 0; Step < 256; ++Step) {
      const TSyntaxBlock* Block = nullptr;
      for (Integer I = 0; I < FSyntaxBlocks->Count(); ++I) {
        if (FSyntaxBlocks->GetItem(I)->ID == BlockID) {
          Block = FSyntaxBlocks->GetItem(I);
          break;
        }
      }
      if (Block == nullptr) {
        return nullptr;
      }
      TAttrItem* Text = FFontTable->GetItemByID(Block->FIText);
      if (Text != nullptr && Has(Text)) {
        return Text;
      }
      BlockID = Block->ParentID;
    }
    return nullptr;
  };
  for (Integer I = 0; I < FFontTable->Count(); ++I) {
    TAttrItem* A = FFontTable->GetItem(I);
    if (A->FontID < 0 || A->FontID > 255) {
      continue;
    }
    // If two attributes share a number, the later one is entered here, whereas GetItemByID returns
    // the first.
    FAttrTable[static_cast<std::size_t>(A->FontID)] = A;
    std::string FontName = A->Font()->Name();
    Integer FontSize = A->Font()->Size();
    // Font name and size are inherited together from the nearest text attribute with a font of its
    // own; colour and style stay the attribute's. If block 3's text attribute uses the default
    // font and its parent block 1's does not, attributes of block 3 that use the default take
    // block 1's font.
    if (A->UseDefFont()) {
      const TAttrItem* T = NearestText(A->BlockID, [](const TAttrItem* X) { return !X->UseDefFont(); });
      FontName = T != nullptr ? T->Font()->Name() : Name;
      FontSize = T != nullptr ? T->Font()->Size() : Size;
    }
    TColor BackColor = A->BackColor();
    if (A->UseDefBack()) {
      const TAttrItem* T = NearestText(A->BlockID, [](const TAttrItem* X) { return !X->UseDefBack(); });
      BackColor = T != nullptr ? T->BackColor() : Back;
    }
    TColor FontColor = A->Font()->Color();
    TFontStyles Style = A->Font()->Style();
    // Global styles are applied last and override colour and style, but not font name and size,
    // which follow the rules above.
    if (const Vuvudi::TTextStyle* S = UseGlobalOptions ? StyleNamed(A->GlobalAttrID) : nullptr) {
      FontColor = S->Font()->Color();
      Style = S->Font()->Style();
      if (!S->UseMemoColor()) {
        BackColor = S->Color();  // a style with a background of its own gives it to the attribute
      }
    }
    SetWork(A, FontName, FontSize, FontColor, Style, BackColor);
  }
  if (FFontTable->Count() == 0) {
    FAttrTable[0] = FWhitespace.get();
  }
}

// ---- queries by position ----

TSyntaxItemInfo GetItemInfoAt(Vuvudi::TCustomVUVudi* Memo, const TPoint& P) {
  TSyntaxItemInfo Info;
  if (Memo == nullptr) {
    return Info;
  }
  Dcstring::TCustomMemoSource* Source = Memo->GetSource();
  auto* Parser = dynamic_cast<TSyntaxParser*>(Source->SyntaxParser());
  if (Parser == nullptr || P.Y < 0 || P.Y >= Source->GetStrCount()) {
    return Info;
  }
  (void)Source->GetColorData(P.Y);  // makes the line's start state known
  const Dcstring::TStringItem* Item = Source->GetStringItem(P.Y);
  const std::string Prefix =
      Item->Text.substr(0, static_cast<std::size_t>(std::max(0, Source->GetRealTabIndex(Item->Text, P.X))));
  // Before the first character there is no token to report, so only the block is given, taken from
  // the chain number in the top byte of the start state.
  if (Prefix.empty()) {
    Parser->SetCurBlock(static_cast<Integer>(static_cast<Cardinal>(Item->StartState) >> 24), 0);
    Info.Block = Parser->CurBlock();
    return Info;
  }
  std::string Colour(Prefix.size(), '\0');
  (void)Parser->ColorString(Prefix, Item->StartState, Colour);
  TSyntaxBlock* B = Parser->CurBlock();
  Info.Block = B;
  Info.TokenKind = Parser->TokenKind();
  if (B != nullptr) {
    const Integer I = Parser->ItemIndex();
    switch (Info.TokenKind) {
      case skSingleLineComment: Info.Item = ItemOf(B->SingleLineCommentDelimiters, I); break;
      case skMultiLineComment: Info.Item = ItemOf(B->MultiLineCommentDelimiters, I); break;
      case skFullLineComment: Info.Item = ItemOf(B->FullLineCommentDelimiters, I); break;
      case skSingleLineString: Info.Item = ItemOf(B->SingleLineStringDelimiters, I); break;
      case skMultiLineString: Info.Item = ItemOf(B->MultiLineStringDelimiters, I); break;
      case skKeyword: Info.Item = ItemOf(B->KeywordSets, I); break;
      default: break;
    }
  }
  // The last colour byte is the attribute number of the character just before P. The cast keeps
  // numbers above 127 from turning negative.
  Info.Attr = Parser->SyntaxScheme()->FontTable()->GetItemByID(static_cast<unsigned char>(Colour.back()));
  return Info;
}

TSyntaxBlock* GetSyntaxBlockAt(Vuvudi::TCustomVUVudi* Memo, const TPoint& P) { return GetItemInfoAt(Memo, P).Block; }

// A null memo gives null here, before its caret is asked for.
TSyntaxBlock* GetSyntaxBlockAtCursor(Vuvudi::TCustomVUVudi* Memo) {
  return Memo != nullptr ? GetSyntaxBlockAt(Memo, Memo->GetCaretPoint()) : nullptr;
}

}  // namespace Dcsyntax
