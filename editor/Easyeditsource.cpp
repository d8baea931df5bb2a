// The edit source: construction, options, update brackets, notification, change tracking, lexing and files.
#include "editor/Easyeditsource.h"
#include "editor/Easysettings.h"

#include "platform/classes/Streams.h"

#include <algorithm>
#include <climits>
#include <cstring>

Z_IMPLEMENT_CLASS(TCustomEasyEditSource, TComponent)
Z_IMPLEMENT_CLASS_PUBLISHED(TEasyEditSource, TCustomEasyEditSource, TEasyEditSource::Publish)

namespace {
// Lines at least this long keep lexing points, this far apart.
constexpr std::size_t LexPointsFrom = 16 * 1024;
constexpr int LexPointSpacing = 1024;
// The bytes a long line's text keeps free for typing once it has been styled whole (at most).
constexpr std::size_t EditRoom = 64 * 1024;

// Characters 0 and 2 to 32; character 1 marks an embedded object and belongs to no word.
TEasyCharSet DefaultDelimiters() {
  TEasyCharSet S = MakeCharSet({'\0'}, {{'\x02', ' '}});
  return S;
}
}  // namespace

TCustomEasyEditSource::TCustomEasyEditSource(TComponent* AOwner)
    : TComponent(AOwner),
      Delimiters(DefaultDelimiters()),
      FStrings(new TEasyStrings()),
      FNotifiers(CreateNotifierList()),
      FBookMarks(new TEasyBookMarkList()),
      FLineStyles(new TEasyBookMarkList()),
      FTabs(new TTabStopList()),
      FSpellTokens(new TStringList()),
      FUndo(new TEasyUndoList()),
      FRedo(new TEasyUndoList()) {
  FStrings->OnChange = [this](TObject* Sender) { StringsChanged(Sender); };
  FStrings->OnGetString = [this](TObject* Sender, std::string& S, bool Storing) { GetString(Sender, S, Storing); };
  FStrings->StoreKeepsTabs = NeedTabs();
  FSpellTokens->Add("tstring");
  FSpellTokens->Add("tcomment");
  FSpellTokens->SetOnChange([this](TObject* Sender) { SpellTokensChanged(Sender); });
  UpdateInternalStyles();
}

// BeforeDestruction normally did this already; a source that is not deleted through `delete` still
// detaches here, before its members go.
TCustomEasyEditSource::~TCustomEasyEditSource() {
  if (FParser) {
    FParser->UnRegisterNotifier(ParserNotifier());
    FParser->RemoveFreeNotification(this);
  }
  FSpellTokens->SetOnChange(nullptr);
  FStrings->OnChange = nullptr;
  FStrings->OnGetString = nullptr;
}

void TCustomEasyEditSource::BeforeDestruction() {
  if (FParser) {
    FParser->UnRegisterNotifier(ParserNotifier());
    FParser->RemoveFreeNotification(this);
    FParser = nullptr;
  }
  FSpellTokens->SetOnChange(nullptr);
  FStrings->OnChange = nullptr;
  TComponent::BeforeDestruction();
}

TEasyNotifyMethod TCustomEasyEditSource::ParserNotifier() {
  return TEasyNotifyMethod(this, &TCustomEasyEditSource::ParserChanged);
}

void TCustomEasyEditSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && AComponent == FParser) {
    SetParser(nullptr);
  }
}

// ---- options and settings ----

void TCustomEasyEditSource::SetOptions(TEasySourceOptions Value) {
  const TEasySourceOptions Old = FOptions;
  if (Value.Contains(srUseTab) && !Old.Contains(srUseTab)) {
    Value.Exclude(srSmartTab);
  } else if (Old.Contains(srUseTab) && Value.Contains(srSmartTab)) {
    Value.Exclude(srUseTab);
  }
  if (Value == Old) {
    return;
  }
  const bool UndoOnlyChanges = Value.Contains(srUndoOnlyChanges);
  if (UndoOnlyChanges != Old.Contains(srUndoOnlyChanges)) {
    FUndo->Clear();
    FRedo->Clear();
  }
  FUndo->SetWrapsPayload(UndoOnlyChanges);
  FRedo->SetWrapsPayload(UndoOnlyChanges);
  const bool HadTabs = NeedTabs();
  FOptions = Value;
  FStrings->StoreKeepsTabs = NeedTabs();
  FStrings->SetHideLines(Value.Contains(srAllowHiddenLines));
  if (HadTabs && !NeedTabs()) {
    ExpandTabStrings();
  }
  if (Old.Contains(srBeyondEof) && !Value.Contains(srBeyondEof) && CurrentPosition.Y > FStrings->Count() - 1) {
    const int Last = std::max(FStrings->Count() - 1, 0);
    JumpTo(LineLength(Last), Last);
  }
  if (Old.Contains(srLiveSpell) != Value.Contains(srLiveSpell) ||
      Old.Contains(srAllowHiddenLines) != Value.Contains(srAllowHiddenLines)) {
    ParserChanged(this, 0);
  }
}

void TCustomEasyEditSource::ExpandTabStrings() {
  FStrings->TextRewritten();
  for (int I = 0; I < FStrings->Count(); ++I) {
    TEasyStringItem* Item = FStrings->GetItem(I);
    if (Item->Text.find('\t') == std::string::npos) {
      continue;
    }
    // Each tab's style code is repeated over its blanks, so the codes stay one per character.
    // A tab reaches to the next stop after the cells before it (in UTF-8 a character is one cell, or two).
    std::string Text;
    std::string Styles;  // two bytes a code
    const bool HasStyles = Item->Styles.Count() == Item->Text.size();
    int Cells = 0;
    std::size_t SequenceEnd = 0;  // the end of the UTF-8 sequence the byte at C belongs to
    for (std::size_t C = 0; C < Item->Text.size(); ++C) {
      std::size_t Width = 1;
      if (Item->Text[C] == '\t') {
        Width = static_cast<std::size_t>(FTabs->Get(Cells) - Cells);
        Cells += static_cast<int>(Width);
      } else if (C >= SequenceEnd) {
        std::size_t Length = 1;
        Cells += FTabs->CharCells(Item->Text, C, Length);
        SequenceEnd = C + Length;
      }
      Text.append(Width, Item->Text[C] == '\t' ? ' ' : Item->Text[C]);
      if (HasStyles) {
        const Word Code = Item->Styles.At(C);
        for (std::size_t W = 0; W < Width; ++W) {
          Styles += static_cast<char>(Code & 0xFF);
          Styles += static_cast<char>(Code >> 8);
        }
      }
    }
    Item->Text = std::move(Text);
    Item->Styles = HasStyles ? TEasyStyleCodes::FromWide(Styles) : TEasyStyleCodes();
    NoteRestyledWhole();
    FStrings->DropLexPoints(Item);
    if (AllowParsing()) {
      FStrings->ClearParsed(I, I);
    }
  }
}

void TCustomEasyEditSource::SetReadOnly(bool Value) {
  if (Value != FReadOnly) {
    Bracket(oprOther, [&] {
      FReadOnly = Value;
      State.Include(csReadOnlyChanged);
    });
  }
}

void TCustomEasyEditSource::SetTabStops(const std::string& Value) {
  if (Value == FTabs->GetTabStops()) {
    return;
  }
  FTabs->SetTabStops(Value);
  if (NeedTabs()) {
    Bracket(oprOther, [&] { LinesUpdated(0, INT_MAX, 0, INT_MAX, false); });
  }
}

void TCustomEasyEditSource::SetUseGlobalSettings(bool Value) {
  UseGlobalSettings = Value;
  if (Value) {
    if (TEasySettings* Settings = GlobalSettings(this)) {
      Settings->ApplySettings(this);
    }
  }
}

void TCustomEasyEditSource::SetUsePages(bool Value) {
  if (Value == FUsePages) {
    return;
  }
  FUsePages = Value;
  if (Value && CurrentPosition.Y > FStrings->Count() - 1) {
    const int Last = std::max(FStrings->Count() - 1, 0);
    JumpTo(LineLength(Last), Last);
  }
}

void TCustomEasyEditSource::SetSpellTokens(TStrings* Value) { FSpellTokens->Assign(Value); }

void TCustomEasyEditSource::SetStrings(TStrings* Value) { FStrings->Assign(Value); }

// ---- brackets and notification ----

void TCustomEasyEditSource::BeginSourceUpdate(TEasyOperation Operation) {
  if (FUpdateCount == 0) {
    State.Clear();
    FirstChangedLine = LastChangedLine = FirstChangedChar = LastChangedChar = -1;
    FRestyled = TRestyled();
    OldPosition = CurrentPosition;
    FUpdateOperation = Operation;
    FGroupStart = true;
    OldLineCount = FStrings->Count();
  }
  ++FUpdateCount;
}

void TCustomEasyEditSource::EndSourceUpdate() {
  if (FUpdateCount == 1 && FPendingSpelling.Line >= 0) {
    // Still inside the update: the word being typed is left alone as in a check of the whole line.
    {
      TScopeGuard Failed([this] { --FUpdateCount; });
      CheckPendingSpelling();
      Failed.Release();
    }
  }
  if (FUpdateCount <= 0 || --FUpdateCount > 0) {
    return;
  }
  if (!(CurrentPosition == OldPosition)) {
    State.Include(csPositionChanged);
  }
  if (State.Contains(csEdit) || State.Contains(csParagraphChanged)) {
    if (!Modified) {
      State.Include(csModifiedChanged);
    }
    Modified = true;
    // A change within one line that was lexed again with it, to the state it ended in before (else the lines
    // below would be counted changed too), leaves the lines below as they were lexed.
    const bool LexedAlready = FirstChangedLine == LastChangedLine && FStrings->Count() == OldLineCount &&
                              FStrings->IsParsed(FirstChangedLine);
    if (FirstChangedLine >= 0 && !LexedAlready) {
      FParsedUpTo = std::min(FParsedUpTo, FirstChangedLine);
      // Lines put in or taken out move lines lexed only for their state.
      if (FStrings->Count() != OldLineCount && FStatesOnlyFrom != INT_MAX) {
        FStatesOnlyFrom = std::min(FStatesOnlyFrom, FirstChangedLine);
      }
    }
  }
  if (FStrings->Count() != OldLineCount) {
    State.Include(csCountChanged);
  }
  if ((State.Contains(csPositionChanged) || State.Contains(csEdit)) && !State.Contains(csUndo)) {
    RedoList()->Clear();
  }
  if (!State.Empty()) {
    Notify();
  }
}

void TCustomEasyEditSource::BeginBlockUpdate() {
  if (FBlockUpdateCount++ == 0) {
    FStrings->FirstChanged = -1;
    FStrings->LastChanged = -1;
    FFreshLine = -1;
  }
}

void TCustomEasyEditSource::EndBlockUpdate() {
  if (FBlockUpdateCount <= 0 || --FBlockUpdateCount > 0) {
    return;
  }
  const int First = FStrings->FirstChanged;
  const int Last = FStrings->LastChanged;
  if (First >= 0) {
    // A long line lexed again around its edit, with nothing changed since, keeps its styles.
    if (First == Last && First == FFreshLine && FFreshAt == FChangeCount) {
      FStrings->FirstChanged = -1;
      FStrings->LastChanged = -1;
    } else {
      SetParsedState(First, Last);
    }
    LinesChanged(First, Last);
  }
}

void TCustomEasyEditSource::BeginDeferredStyles() {
  if (FDeferStyles.Count++ == 0) {
    FDeferStyles.Edits = 0;
    FDeferStyles.First = FDeferStyles.Last = -1;
    FDeferStyles.LineCount = FStrings->Count();
    FDeferStyles.CountMoved = false;
    FDeferStyles.Lines.clear();
  }
}

bool TCustomEasyEditSource::DeferStyles(int Line) {
  if (FDeferStyles.Count <= 0 || ++FDeferStyles.Edits <= DeferAfterEdits || Line < 0 || Line >= FStrings->Count()) {
    return false;
  }
  // A long line is lexed again only around each edit, which costs less than lexing it whole once more, unless the
  // run edits it many times (a Replace All in it, or the undo of one).
  TEasyStringItem* Item = FStrings->GetItem(Line);
  if (Item->Text.size() >= LexPointsFrom && FDeferStyles.Edits <= DeferLongLineAfterEdits) {
    return false;
  }
  // Its lexing points no longer fit its text: the lexing the run leaves for later starts afresh.
  FStrings->DropLexPoints(Item);
  DropPendingSpelling(Line);
  FDeferStyles.First = FDeferStyles.First < 0 ? Line : std::min(FDeferStyles.First, Line);
  FDeferStyles.Last = std::max(FDeferStyles.Last, Line);
  if (FDeferStyles.Lines.empty() || FDeferStyles.Lines.back() != Line) {
    FDeferStyles.Lines.push_back(Line);
  }
  return true;
}

bool TCustomEasyEditSource::DeferredStatesChanged(std::vector<int>& Lines) {
  std::sort(Lines.begin(), Lines.end());
  Lines.erase(std::unique(Lines.begin(), Lines.end()), Lines.end());
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    const int Line = Lines[I];
    // The lines from FParsedUpTo on were never lexed (nor shown): they are lexed from there on when needed.
    if (Line >= FParsedUpTo || Line >= FStrings->Count()) {
      break;
    }
    const int Old = FStrings->GetState(Line);
    FStrings->ClearParsed(Line, Line);
    LexStates(Line, Line);
    // The next line starts in another state now: unless it is one of the changed lines, lexed next from that
    // state, the lines below are restyled.
    const bool NextChanged = I + 1 < Lines.size() && Lines[I + 1] == Line + 1;
    if (FStrings->GetState(Line) != Old && !NextChanged && Line + 1 < FStrings->Count()) {
      return true;
    }
  }
  return false;
}

void TCustomEasyEditSource::EndDeferredStyles() {
  if (FDeferStyles.Count <= 0 || --FDeferStyles.Count > 0 || FDeferStyles.First < 0) {
    return;
  }
  // Lines put in or taken out during the run moved the noted ones: everything from the first on is marked.
  const int First = FDeferStyles.First;
  const bool Moved = FStrings->Count() != FDeferStyles.LineCount;
  const int Last = Moved ? FStrings->Count() - 1 : FDeferStyles.Last;
  std::vector<int> Lines = std::move(FDeferStyles.Lines);
  FDeferStyles.First = FDeferStyles.Last = -1;
  FDeferStyles.Lines.clear();
  if (FParser || NeedSpell() || NeedUrls()) {
    FStrings->ClearParsed(First, Last);
    NoteRestyledWhole();
  }
  // Their lexing may end in other states than before, which restyles the lines below.
  FKnownStates = TKnownStates();
  const bool Below = FParser != nullptr && (Moved || DeferredStatesChanged(Lines));
  if (FParser != nullptr && !Below && !FDeferStyles.CountMoved) {
    // Every line the run changed in place was lexed for its state, the lines it left for later just now, the others
    // as it changed them, and those lines end in the states they did: the states of the lines from the first
    // changed to the last are right, up to the lines never lexed.
    const int From = FirstChangedLine >= 0 ? std::min(First, FirstChangedLine) : First;
    const int To = LastChangedLine != INT_MAX ? std::max(Last, LastChangedLine) : Last;
    FKnownStates = TKnownStates{From, std::min(To, FParsedUpTo - 1), FStrings->TextStamp(), FLexGeneration};
  }
  LinesUpdated(0, INT_MAX, First, Below ? INT_MAX : Last, true);
}

bool TCustomEasyEditSource::StatesKnown(int Line) const {
  return Line >= FKnownStates.First && Line <= FKnownStates.Last && FKnownStates.Stamp == FStrings->TextStamp() &&
         FKnownStates.Generation == FLexGeneration;
}

void TCustomEasyEditSource::RegisterNotifier(const TEasyNotifyMethod& Method) { FNotifiers->AddItem(Method); }

void TCustomEasyEditSource::UnRegisterNotifier(const TEasyNotifyMethod& Method) { FNotifiers->DeleteItem(Method); }

void TCustomEasyEditSource::Notify() { FNotifiers->SendNotification(this, 0); }

void TCustomEasyEditSource::NotifyChanges(int X, int Y, TEasyOperation Operation) {
  TEasySourceNotification N{Operation, 0, TPoint{X, Y}};
  FNotifiers->SendNotification(this, reinterpret_cast<NativeInt>(&N));
}

void TCustomEasyEditSource::UpdateBlock(int X, int Y, int DX, int DY) {
  TRect R{X, Y, DX, DY};
  TEasySourceNotification N{oprUpdateBlock, reinterpret_cast<NativeInt>(&R), TPoint{-1, -1}};
  FNotifiers->SendNotification(this, reinterpret_cast<NativeInt>(&N));
}

void TCustomEasyEditSource::LinesUpdated(int X1, int X2, int Y1, int Y2, bool Edit) {
  FirstChangedLine = FirstChangedLine == -1 ? Y1 : std::min(FirstChangedLine, Y1);
  LastChangedLine = std::max(LastChangedLine, Y2);
  FirstChangedChar = FirstChangedChar == -1 ? X1 : std::min(FirstChangedChar, X1);
  LastChangedChar = std::max(LastChangedChar, X2);
  if (Edit) {
    State.Include(csEdit);
  }
}

void TCustomEasyEditSource::UpdateString(int Line) {
  LinesUpdated(0, INT_MAX, Line, Line, false);
  State.Include(csBlockChanged);
}

// ---- changes of the line store ----

void TCustomEasyEditSource::StringsChanged(TObject*) {
  ++FChangeCount;
  if (FDeferStyles.Count > 0 && FStrings->Count() != FDeferStyles.LineCount) {
    FDeferStyles.CountMoved = true;
  }
  const int First = FStrings->FirstChanged;
  const int Last = FStrings->LastChanged;
  if (First < 0) {
    return;  // an update that changed nothing
  }
  if (FBlockUpdateCount == 0) {
    LinesChanged(First, Last);
  }
  if (FStrings->VisibilityChanging) {
    Bracket(oprOther, [&] {
      State.Include(csVisibleChanged);
      LinesUpdated(0, INT_MAX, First, Last, true);
    });
  } else if (FInternalEditCount == 0) {
    // Somebody changed the lines directly (loading, assignment): a new document as far as editing goes.
    Bracket(oprOther, [&] {
      LinesUpdated(0, INT_MAX, First, Last, true);
      State.Include(csPositionChanged);
      State.Include(csEdit);
      State.Include(csModifiedChanged);
      // The caret is put in place directly: a move through Navigate would strip trailing blanks from
      // whatever line of the new text the old caret line happens to be.
      CurrentPosition = TPoint{0, std::min(First, std::max(FStrings->Count() - 1, 0))};
      FCaretLineChanged = false;
      FUndo->Clear();
      FRedo->Clear();
      FStrings->FirstChanged = FStrings->LastChanged = -1;
      SetParsedState(FirstChangedLine, LastChangedLine);
    });
    Modified = false;
  } else if (FBlockUpdateCount == 0) {
    SetParsedState(First, Last);
  }
}

void TCustomEasyEditSource::GetString(TObject*, std::string& S, bool Storing) {
  // The line is searched for tabs only when they are to be expanded: an edit's own store keeps them.
  if ((Storing ? (!NeedTabs() && FInternalEditCount == 0) : NeedTabs()) && S.find('\t') != std::string::npos) {
    S = FTabs->GetRealString(S);
  }
}

// ---- lexing ----

void TCustomEasyEditSource::ParserChanged(TObject*, NativeInt) {
  Bracket(oprOther, [&] {
    FParsedUpTo = 0;
    FStatesOnlyFrom = INT_MAX;
    ++FLexGeneration;
    State.Include(csParserChanged);
    FStrings->ClearParsed(0, FStrings->Count() - 1);
    UpdateDelimiters();
    UpdateInternalStyles();
  });
}

void TCustomEasyEditSource::SetParser(TCustomEasyParser* Value) {
  if (Value != FParser) {
    Bracket(oprOther, [&] {
      if (FParser) {
        FParser->UnRegisterNotifier(ParserNotifier());
        FParser->RemoveFreeNotification(this);
      }
      FParser = Value;
      if (FParser) {
        FParser->RegisterNotifier(ParserNotifier());
        FParser->FreeNotification(this);
      }
      LinesUpdated(0, INT_MAX, 0, INT_MAX, false);
      ParserChanged(this, 0);
    });
  }
  UpdateInternalStyles();
}

void TCustomEasyEditSource::UpdateDelimiters() {
  if (FParser && !FParser->Delimiters().empty()) {
    Delimiters = DefaultDelimiters();
    for (char C : FParser->Delimiters()) {
      Delimiters.set(static_cast<unsigned char>(C));
    }
  }
}

void TCustomEasyEditSource::UpdateInternalStyles() {
  // Lines lexed before keep their lexing points unless the styles they were made with change: asking again
  // after a line was lexed (a parser set, then shown) costs the first edit of a long line nothing.
  FUpdatingStyles = true;
  {
    TScopeGuard Done([this] { FUpdatingStyles = false; });
    TScopeGuard Failed([this] { ++FLexGeneration; });
    const int Url = FParser ? FParser->GetStyleByName("turl") : -1;
    bool Changed = Url != UrlStyle;
    UrlStyle = Url;
    if (FOptions.Contains(srLiveSpell)) {
      for (int I = 0; I < FSpellTokens->Count(); ++I) {
        const int Style = FParser ? FParser->GetStyleByName(FSpellTokens->Strings(I)) : -1;
        TObject* Code = reinterpret_cast<TObject*>(static_cast<NativeInt>(Style));
        if (FSpellTokens->Objects(I) != Code) {
          Changed = true;
          FSpellTokens->SetObjects(I, Code);
        }
      }
    }
    if (Changed) {
      ++FLexGeneration;
    }
    Failed.Release();
  }
}

void TCustomEasyEditSource::ParseToString(int Line) {
  Line = std::min(Line, FStrings->Count() - 1);
  if (Line >= FParsedUpTo) {
    ParseStrings(FParsedUpTo, Line, false);
    FParsedUpTo = Line + 1;
  }
  if (FStatesOnlyFrom <= Line) {
    const int From = FStatesOnlyFrom;
    FStatesOnlyFrom = Line + 1;
    ParseStrings(From, Line, false);
  }
}

void TCustomEasyEditSource::ParseToString(int Line, int ShownFrom) {
  // Fewer lines than this before the view are lexed whole.
  constexpr int StatesOnlyFrom = 256;
  Line = std::min(Line, FStrings->Count() - 1);
  ShownFrom = std::max(ShownFrom, 0);
  if (Line >= FParsedUpTo) {
    const int Split = std::min(ShownFrom, Line + 1);
    if (FParser && Split - FParsedUpTo >= StatesOnlyFrom) {
      FStatesOnlyFrom = std::min(FStatesOnlyFrom, FParsedUpTo);
      LexStates(FParsedUpTo, Split - 1);
      ParseStrings(Split, Line, false);
    } else {
      ParseStrings(FParsedUpTo, Line, false);
    }
    FParsedUpTo = Line + 1;
  }
  if (FStatesOnlyFrom <= Line && ShownFrom <= Line) {
    ParseStrings(ShownFrom, Line, false);
  }
}

void TCustomEasyEditSource::LexStates(int First, int Last) {
  Last = std::min(Last, FStrings->Count() - 1);
  int RunState = First < 1 ? FParser->InitialState : FStrings->GetState(First - 1);
  for (int Line = std::max(First, 0); Line <= Last; ++Line) {
    TEasyStringItem* Item = FStrings->GetItem(Line);
    if ((FStrings->IsParsed(Line) || (Item->Text.size() < LexPointsFrom && StatesKnown(Line))) &&
        Item->StartState == static_cast<Word>(RunState)) {
      RunState = Item->EndState;
      continue;
    }
    if (Item->Text.size() >= LexPointsFrom) {
      // A long line is lexed whole now, so that its lexing points are there for its first edit.
      ParseStrings(Line, Line, true);
      RunState = FStrings->GetState(Line);
      continue;
    }
    if (FStrings->IsParsed(Line)) {
      FStrings->ClearParsed(Line, Line);
    }
    Item->StartState = static_cast<Word>(RunState);
    FParser->CurrentLine = Line;
    const std::string& Text = Item->Text;
    const int Len = static_cast<int>(Text.size());
    int Pos = 1;
    while (Pos <= Len) {
      const int Start = Pos;
      FParser->ParseString(RunState, Text, Pos);
      if (Pos <= Start) {
        Pos = Start + 1;
      }
    }
    Item->EndState = static_cast<Word>(RunState);
  }
}

void TCustomEasyEditSource::ParseStrings(int First, int Last, bool Force) {
  const bool Spell = FOptions.Contains(srLiveSpell) && AllowParsing();
  const bool Urls = FOptions.Contains(srHighlightUrls) && AllowParsing();
  if (!FParser && !Spell && !Urls) {
    return;
  }
  if (Spell) {
    SpellDelimiters = Delimiters | WordDelimSet;
  }
  Last = std::min(Last, FStrings->Count() - 1);
  int RunState = First < 1 ? (FParser ? FParser->InitialState : 0) : FStrings->GetState(First - 1);
  for (int Line = std::max(First, 0); Line <= Last; ++Line) {
    TEasyStringItem* Item = FStrings->GetItem(Line);
    if (!Force && FStrings->IsParsed(Line) && Item->StartState == static_cast<Word>(RunState)) {
      RunState = Item->EndState;
      continue;
    }
    const std::string& Text = Item->Text;
    bool Spliced = false;
    if (FParser) {
      FParser->CurrentLine = Line;
      Spliced = FSplice.Line == Line && RelexSplice(Item, RunState, Urls);
      if (!Spliced) {
        Item->StartState = static_cast<Word>(RunState);
        LexLine(Item, RunState, Urls);
      }
    } else {
      Spliced = FSplice.Line == Line && RemarkSplice(Item, Urls);
      if (!Spliced) {
        Item->StartState = static_cast<Word>(RunState);
        MarkPlainLine(Item, Urls);
      }
    }
    if (Spliced) {
      NoteFreshLine(Line);
    } else {
      GapAtCaret(Line, Item);
    }
    FStrings->SetParsed(Line);
    Item->EndState = static_cast<Word>(RunState);
    if (Spell) {
      // Around an edit only the words lexed again are checked, once the edit is done; else the whole line.
      if (Spliced) {
        for (const TSpellRange& R : FSplicedRanges) {
          NoteSpelling(Line, R.From, R.To);
        }
      } else {
        DropPendingSpelling(Line);
        DoCheckSpelling(Line, Text, Item->Styles);
        // The caret may still move before the edit is done: the word it is in then is looked at again.
        if (FUpdateCount > 0 && Line == CurrentPosition.Y) {
          NoteSpelling(Line, Text.size(), Text.size());
        }
      }
    }
  }
  if (FUpdateCount == 0) {
    CheckPendingSpelling();
  }
}

namespace {

// Writes Style over the characters From to To (1-based, To excluded) of Styles.
void PutStyle(TEasyStyleCodes& Styles, int From, int To, int Style) {
  if (From < To) {
    Styles.Fill(static_cast<std::size_t>(From - 1), static_cast<std::size_t>(To - 1), static_cast<Word>(Style));
  }
}

// As PutStyle, appending the codes written over to Before; a character of a word marked misspelled keeps its mark
// when the mark stands for Style, since the word's spelling is checked again after the lexing anyway. So the
// codes that differ from Before afterwards are those the lexing changed.
void PutStyleKeepingMarks(TEasyStyleCodes& Styles, int From, int To, int Style, std::vector<Word>& Before) {
  if (From >= To) {
    return;
  }
  const std::size_t First = Before.size();
  for (int I = From - 1; I < To - 1; ++I) {
    Before.push_back(Styles.At(static_cast<std::size_t>(I)));
  }
  PutStyle(Styles, From, To, Style);
  const Word Code = static_cast<Word>(Style);
  for (std::size_t I = First; I < Before.size(); ++I) {
    const Word Old = Before[I];
    const bool Marked = Old >= TEasyStyleCodes::Marked && Old != TEasyStyleCodes::NoStyle;
    if (Marked && (Old == TEasyStyleCodes::MarkedNoStyle ? TEasyStyleCodes::NoStyle
                                                         : static_cast<Word>(Old - TEasyStyleCodes::Marked)) == Code) {
      Styles.Set(static_cast<std::size_t>(From - 1) + (I - First), Old);
    }
  }
}
}  // namespace

void TCustomEasyEditSource::LexLine(TEasyStringItem* Item, int& RunState, bool Urls) {
  const std::string& Text = Item->Text;
  const int Len = static_cast<int>(Text.size());
  FStrings->DropLexPoints(Item);
  NoteRestyledWhole();
  std::unique_ptr<TEasyLexPoints> Points;
  if (Text.size() >= LexPointsFrom && FParser->TellsTokenReach()) {
    Points = std::make_unique<TEasyLexPoints>();
    Points->Length = Text.size();
    Points->Generation = FLexGeneration;
    Points->UrlStyle = Urls ? GetUrlStyle() : -1;
  }
  // The tokens cover the whole line, so the styles need no clearing first. A long line's styles get the room
  // its text has to grow.
  if (Points) {
    RoomForEdits(Item);
    Item->Styles.Reserve(Text.capacity());
  }
  Item->Styles.Resize(Text.size());
  int Pos = 1;
  int Start = 1;
  int Reach = 0;  // 0-based: no token so far looked at or beyond this offset
  int NextPoint = LexPointSpacing;
  {
    TScopeGuard Failed([Item, &Start] {
      Item->Styles.Fill(static_cast<std::size_t>(Start - 1), Item->Styles.Count(), TEasyStyleCodes::NoStyle);
    });
    while (Pos <= Len) {
      Start = Pos;
      if (Points && Start - 1 >= NextPoint) {
        Points->Points.push_back(TEasyLexPoint{Start - 1, Reach, static_cast<Word>(RunState)});
        NextPoint = Start - 1 + LexPointSpacing;
      }
      const int Style = FParser->ParseString(RunState, Text, Pos);
      if (Pos <= Start) {
        Pos = Start + 1;  // a token is at least one character long
      }
      if (Points) {
        Reach = std::max(Reach, Start - 1 + std::max(FParser->TokenReach, Pos - Start + 1));
      }
      PutStyle(Item->Styles, Start, std::min(Pos, Len + 1), Style);
    }
    Failed.Release();
  }
  if (Urls) {
    DoCheckUrl(Text, Item->Styles);
  }
  FStrings->SetLexPoints(Item, std::move(Points));
}

void TCustomEasyEditSource::MarkPlainLine(TEasyStringItem* Item, bool Urls) {
  const std::string& Text = Item->Text;
  FStrings->DropLexPoints(Item);
  NoteRestyledWhole();
  // A long line's styles get the room its text has to grow, and a record that lets an edit mark again only
  // the addresses it touches.
  if (Text.size() >= LexPointsFrom) {
    RoomForEdits(Item);
    Item->Styles.Reserve(Text.capacity());
  }
  Item->Styles.Assign(Text.size(), TEasyStyleCodes::NoStyle);
  if (Urls) {
    DoCheckUrl(Text, Item->Styles);
  }
  if (Text.size() >= LexPointsFrom) {
    auto Points = std::make_unique<TEasyLexPoints>();
    Points->Length = Text.size();
    Points->Generation = FLexGeneration;
    Points->UrlStyle = Urls ? GetUrlStyle() : -1;
    FStrings->SetLexPoints(Item, std::move(Points));
  }
}

void TCustomEasyEditSource::RoomForEdits(TEasyStringItem* Item) {
  // An eighth of the line at most, so that a file of many long lines grows by little.
  std::string& Text = Item->Text;
  const std::size_t Room = std::min(EditRoom, Text.size() / 8);
  if (Text.capacity() - Text.size() < Room / 2) {
    Text.reserve(Text.size() + Room);
  }
}

void TCustomEasyEditSource::GapAtCaret(int Line, TEasyStringItem* Item) {
  const std::size_t Count = Item->Styles.Count();
  if (Count < TEasyStyleCodes::GapFrom || Count != Item->Text.size()) {
    return;
  }
  const bool Here = CurrentPosition.Y == Line && CurrentPosition.X >= 0;
  // The codes are the stored characters': the caret's character, not its column after a tab.
  const int Caret = Here ? GetCharacterPos().X : 0;
  Item->Styles.OpenGap(Here ? std::min(static_cast<std::size_t>(std::max(Caret, 0)), Count) : Count);
}

bool TCustomEasyEditSource::RemarkSplice(TEasyStringItem* Item, bool Urls) {
  std::unique_ptr<TEasyLexPoints> Old = std::move(FSplice.Points);
  const int SpliceLine = FSplice.Line;
  FSplice.Line = -1;
  const std::string& Text = Item->Text;
    if (!Old || Old->Generation != FLexGeneration || Old->UrlStyle != (Urls ? GetUrlStyle() : -1) ||
      Item->Styles.Count() != Text.size()) {
    return false;
  }
  const std::size_t OldLen = Old->Length;
  const std::size_t NewLen = Text.size();
  const std::size_t X = static_cast<std::size_t>(std::max(FSplice.At, 0));
  const std::size_t Removed = static_cast<std::size_t>(std::max(FSplice.Removed, 0));
  if (FSplice.At < 0 || FSplice.Removed < 0 || X + Removed > OldLen || NewLen + Removed < OldLen) {
    return false;
  }
  const std::size_t Inserted = NewLen + Removed - OldLen;
  // The run of address characters around the change is cleared and marked again whole; the rest of the line
  // keeps its marks, moved by the change.
  const TEasyCharSet UrlChars = ValueSet | UrlSet;
  auto IsUrlChar = [&](std::size_t I) { return Urls && InCharSet(Text[I], UrlChars); };
  std::size_t Left = X;
  while (Left > 0 && IsUrlChar(Left - 1)) {
    --Left;
  }
  std::size_t Right = X + Inserted;
  while (Right < NewLen && IsUrlChar(Right)) {
    ++Right;
  }
  Item->Styles.Fill(Left, Right, TEasyStyleCodes::NoStyle);
  if (Urls) {
    DoCheckUrlRange(Text, Item->Styles, Left, Right);
  }
  MoveSpellPositions(SpliceLine, X, Removed, Inserted);
  NoteRestyled(SpliceLine, Left, Right);
  FSplicedRanges.assign(1, TSpellRange{Left, Right});
  Old->Length = NewLen;
  FStrings->SetLexPoints(Item, std::move(Old));
  return true;
}

void TCustomEasyEditSource::BeginSplice(int Line, int At, int Removed) {
  EndSplice();
  TEasyStringItem* Item = FStrings->GetItem(Line);
  const TEasyLexPoints* Points = Item ? FStrings->LexPoints(Item) : nullptr;
  if (!Points || Points->Length != Item->Text.size() || Item->Styles.Count() != Item->Text.size()) {
    return;
  }
  FSplice.Line = Line;
  FSplice.At = At;
  FSplice.Removed = Removed;
  FSplice.Points = FStrings->TakeLexPoints(Item);
}

namespace {
// The points Points[Kept] to Points[Tail] (excluded) replaced by Made; the points from Tail on move by Delta, and
// none of the tokens before them looked less far than Reach.
void SpliceLexPoints(std::vector<TEasyLexPoint>& Points, std::size_t Kept, std::size_t Tail,
                     const std::vector<TEasyLexPoint>& Made, int Delta, int Reach) {
  for (std::size_t I = Tail; I < Points.size(); ++I) {
    Points[I].Pos += Delta;
    Points[I].Reach = std::max(Reach, Points[I].Reach + Delta);
  }
  const std::size_t Old = Tail - Kept;
  const std::size_t Same = std::min(Old, Made.size());
  std::copy(Made.begin(), Made.begin() + static_cast<std::ptrdiff_t>(Same),
            Points.begin() + static_cast<std::ptrdiff_t>(Kept));
  const auto At = Points.begin() + static_cast<std::ptrdiff_t>(Kept + Same);
  if (Made.size() > Old) {
    Points.insert(At, Made.begin() + static_cast<std::ptrdiff_t>(Same), Made.end());
  } else {
    Points.erase(At, At + static_cast<std::ptrdiff_t>(Old - Same));
  }
}
}  // namespace

bool TCustomEasyEditSource::RelexSplice(TEasyStringItem* Item, int& RunState, bool Urls) {
  std::unique_ptr<TEasyLexPoints> Old = std::move(FSplice.Points);
  const int SpliceLine = FSplice.Line;
  FSplice.Line = -1;
  const std::string& Text = Item->Text;
  if (!Old || Old->Generation != FLexGeneration || Old->UrlStyle != (Urls ? GetUrlStyle() : -1) ||
      Item->StartState != static_cast<Word>(RunState) || !FParser->TellsTokenReach() ||
      Item->Styles.Count() != Text.size() || Text.size() > static_cast<std::size_t>(INT_MAX / 2)) {
    return false;
  }
  const int OldLen = static_cast<int>(Old->Length);
  const int NewLen = static_cast<int>(Text.size());
  const int X = FSplice.At;
  const int Removed = FSplice.Removed;
  const int Inserted = NewLen - OldLen + Removed;
  if (X < 0 || Removed < 0 || X + Removed > OldLen || Inserted < 0) {
    return false;
  }
  const int Delta = Inserted - Removed;
  const TEasyCharSet UrlChars = ValueSet | UrlSet;
  auto IsUrlChar = [&](int I) { return Urls && InCharSet(Text[static_cast<std::size_t>(I)], UrlChars); };
  // A run of address characters that the change touches is marked again whole, so its characters are lexed
  // again first: from where the run before the change begins to where the run after it ends.
  int Left = X;
  while (Left > 0 && IsUrlChar(Left - 1)) {
    --Left;
  }
  int Right = X + Inserted;
  while (Right < NewLen && IsUrlChar(Right)) {
    ++Right;
  }
  // With live spelling the lexing starts and stops between words, so that every word whose styles are made
  // again is checked again whole.
  const bool Words = FOptions.Contains(srLiveSpell) && AllowParsing();
  auto BetweenWords = [&](int I) {
    return !Words || I <= 0 || I >= NewLen || InCharSet(Text[static_cast<std::size_t>(I - 1)], SpellDelimiters) ||
           InCharSet(Text[static_cast<std::size_t>(I)], SpellDelimiters);
  };
  // The last point at or before Left whose tokens before it looked at nothing the change touched; else the
  // line's start.
  const std::vector<TEasyLexPoint>& P = Old->Points;
  std::size_t Kept = 0;  // points before the restart kept as they are
  int From = 0;
  int Reach = 0;
  RunState = Item->StartState;
  for (std::size_t I = 0; I < P.size() && P[I].Pos <= Left; ++I) {
    if (P[I].Reach <= X && BetweenWords(P[I].Pos)) {
      Kept = I;
      From = P[I].Pos;
      Reach = P[I].Reach;
      RunState = P[I].State;
    }
  }
  // The points the lexing makes take the place of the old ones from Kept up to where it meets them; the old
  // points are mended in place, so that a key makes no copy of a long line's points.
  std::vector<TEasyLexPoint>& Made = FMadePoints;
  Made.clear();
  // Old points from here on may be where the new tokens meet the old ones.
  std::size_t Next = Kept;
  int Pos = From + 1;
  int Start = Pos;
  int NextPoint = From;
  bool Met = false;
  // The codes the lexing writes over, to tell which of them it changed.
  std::vector<Word> Before;
  {
    TScopeGuard Failed([Item, &Start] {
      Item->Styles.Fill(static_cast<std::size_t>(Start - 1), Item->Styles.Count(), TEasyStyleCodes::NoStyle);
    });
    while (Pos <= NewLen) {
      Start = Pos;
      const int At = Start - 1;
      if (At >= Right) {
        while (Next < P.size() && P[Next].Pos + Delta < At) {
          ++Next;
        }
        if (Next < P.size() && P[Next].Pos + Delta == At && P[Next].State == static_cast<Word>(RunState) &&
            BetweenWords(At)) {
          Met = true;
          break;
        }
      }
      if (At >= NextPoint) {
        Made.push_back(TEasyLexPoint{At, Reach, static_cast<Word>(RunState)});
        NextPoint = At + LexPointSpacing;
      }
      const int Style = FParser->ParseString(RunState, Text, Pos);
      if (Pos <= Start) {
        Pos = Start + 1;
      }
      Reach = std::max(Reach, At + std::max(FParser->TokenReach, Pos - Start + 1));
      PutStyleKeepingMarks(Item->Styles, Start, std::min(Pos, NewLen + 1), Style, Before);
    }
    Failed.Release();
  }
  int Until = NewLen;
  std::size_t Tail = P.size();  // the old points from here on stay, moved by the change
  if (Met) {
    // From here on the line lexes as it did, moved by the change.
    Until = Start - 1;
    RunState = Item->EndState;
    Tail = Next;
  }
  SpliceLexPoints(Old->Points, Kept, Tail, Made, Delta, Reach);
  Old->Length = Text.size();
  int UrlFrom = From;
  int UrlTo = Until;
  // The codes of the address runs reaching out of the lexed part, before they are marked again: a run marked as it
  // was is not restyled.
  std::vector<Word> RunBefore;
  std::vector<Word> RunAfter;
  if (Urls) {
    while (UrlFrom > 0 && IsUrlChar(UrlFrom - 1)) {
      --UrlFrom;
    }
    while (UrlTo < NewLen && IsUrlChar(UrlTo)) {
      ++UrlTo;
    }
    for (int I = UrlFrom; I < From; ++I) {
      RunBefore.push_back(Item->Styles.At(static_cast<std::size_t>(I)));
    }
    for (int I = Until; I < UrlTo; ++I) {
      RunAfter.push_back(Item->Styles.At(static_cast<std::size_t>(I)));
    }
    DoCheckUrlRange(Text, Item->Styles, static_cast<std::size_t>(UrlFrom), static_cast<std::size_t>(UrlTo));
  }
  MoveSpellPositions(SpliceLine, static_cast<std::size_t>(X), static_cast<std::size_t>(Removed),
                     static_cast<std::size_t>(Inserted));
  // Restyled: the codes lexing changed, the text put in, and the address runs marked again beyond the lexing.
  const TSpellRange Lexed = NoteRestyledSince(SpliceLine, Item->Styles, static_cast<std::size_t>(From), Before);
  const TSpellRange Put{static_cast<std::size_t>(X), static_cast<std::size_t>(X + Inserted)};
  const TSpellRange UrlsBefore{static_cast<std::size_t>(UrlFrom), static_cast<std::size_t>(From)};
  const TSpellRange UrlsAfter{static_cast<std::size_t>(Until), static_cast<std::size_t>(UrlTo)};
  NoteRestyled(SpliceLine, Put.From, Put.To);
  NoteRestyledSince(SpliceLine, Item->Styles, UrlsBefore.From, RunBefore);
  NoteRestyledSince(SpliceLine, Item->Styles, UrlsAfter.From, RunAfter);
  // The words lexed again to the codes they had keep their marks: only the others are checked again.
  FSplicedRanges.assign(1, Put);
  for (const TSpellRange& R : {Lexed, UrlsBefore, UrlsAfter}) {
    if (R.From < R.To) {
      FSplicedRanges.push_back(R);
    }
  }
  FStrings->SetLexPoints(Item, std::move(Old));
  return true;
}

void TCustomEasyEditSource::SetParsedState(int First, int Last) {
  if (FParser || NeedSpell() || FOptions.Contains(srHighlightUrls)) {
    FStrings->ClearParsed(std::max(First, 0), std::min(Last, FStrings->Count() - 1));
  }
  FStrings->FirstChanged = -1;
  FStrings->LastChanged = -1;
}

bool TCustomEasyEditSource::NeedUpdate(int Line) {
  if (Line < 0 || Line >= FStrings->Count()) {
    return false;
  }
  if (!FParser && !NeedSpell()) {
    // A long plain line marks the addresses its edit touched now, while the change is known.
    if (FSplice.Line == Line) {
      ParseStrings(Line, Line, true);
    }
    return false;
  }
  const int Old = FStrings->GetState(Line);
  ParseStrings(Line, Line, true);
  return FStrings->GetState(Line) != Old;
}

// ---- files ----

void TCustomEasyEditSource::LoadFromFile(const std::string& Name) {
  FileName = Name;
  TFileStream Stream(Name, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&Stream);
}

void TCustomEasyEditSource::SaveToFile(const std::string& Name) {
  FileName = Name;
  TFileStream Stream(Name, fmCreate);
  SaveToStream(&Stream);
}

void TCustomEasyEditSource::LoadFromStream(TStream* Stream) {
  // One update around the load, marked changed as a whole, so that even loading into an empty store
  // counts as a new document.
  TUpdateGuard Updating(*FStrings);
  TScopeGuard Changed([this] { FStrings->LinesUpdated(0, INT_MAX); });
  FStrings->LoadFromStream(Stream);
}

void TCustomEasyEditSource::SaveToStream(TStream* Stream) { FStrings->SaveToStream(Stream); }

void TEasyEditSource::Publish(TMetaClass& Meta) {
  TPublisher<TEasyEditSource> P(Meta);
  P.Property("Options", &TCustomEasyEditSource::Options, &TCustomEasyEditSource::SetOptions)
      .Default(DefaultSourceOptions);
  P.Property("Parser", &TCustomEasyEditSource::Parser, &TCustomEasyEditSource::SetParser);
  P.Property("ReadOnly", &TCustomEasyEditSource::ReadOnly, &TCustomEasyEditSource::SetReadOnly).Default(false);
  P.Property("Strings", &TCustomEasyEditSource::Strings, &TCustomEasyEditSource::SetStrings);
  P.Property("TabStops", &TCustomEasyEditSource::GetTabStops, &TCustomEasyEditSource::SetTabStops)
      .Stored(&TEasyEditSource::IsTabStopsStored);
  P.Property("UseGlobalSettings", &TCustomEasyEditSource::UseGlobalSettings,
             &TCustomEasyEditSource::SetUseGlobalSettings)
      .Default(false);
  P.Property("OnWordSpell", &TCustomEasyEditSource::OnWordSpell, &TCustomEasyEditSource::OnWordSpell);
}
