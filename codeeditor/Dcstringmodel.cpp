// The memo source's life cycle, update protocol, tracked positions, attached editors and properties.
#include "codeeditor/Dcstring.h"
#include "codeeditor/Searrepldlg.h"

#include "suitebase/Dcvcllib.h"
#include "platform/classes/TypInfoImpl.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace Dcstring {

// Keeps a memo source consistent while its text, caret and selection change, and tells the
// attached editors what changed. Edits run between BeginUpdate and EndUpdate, which nest: the
// outermost BeginUpdate takes a snapshot, code in between sets flags in State and widens the
// changed line range, and the last EndUpdate compares with the snapshot and sends one
// notification. Block ends and saved copies live in one position collection, so an edit can shift
// them together through UpdatePositionsAt. Sources also enter a shared list on construction and
// leave it on destruction, which lets them be found by name.
Z_IMPLEMENT_CLASS_PUBLISHED(TCustomMemoSource, TComponent, TCustomMemoSource::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TMemoSource, TCustomMemoSource, TMemoSource::Publish)

TCustomMemoSource* FLastSource = nullptr;
// The destructor resets this when the source it points to dies, so it does not dangle.
TCustomMemoSource* CurrentFindSource = nullptr;
bool ModalSearchAndReplace = true;

namespace {
// Stays null until MemoSources() is first called. The list refers to the sources and does not own
// them.
TList* GMemoSources = nullptr;
}  // namespace

TList* MemoSources() {
  if (GMemoSources == nullptr) {
    GMemoSources = new TList();
  }
  return GMemoSources;
}

// Frees the list alone, not the sources in it. The pointer must become null because the source
// destructor tests it, and a later MemoSources() call would start a new, empty list.
void FreeMemoSources() {
  delete GMemoSources;
  GMemoSources = nullptr;
}

// Linear search that ignores case. With duplicate names the source created first wins, since
// constructors append to the list; the result is null when no name matches.
TCustomMemoSource* MemoSourceByName(const std::string& Name) {
  TList* L = MemoSources();
  for (Integer I = 0; I < L->Count(); ++I) {
    auto* M = static_cast<TCustomMemoSource*>(L->Items(I));
    if (AnsiCompareText(M->ObjectName(), Name) == 0) {
      return M;
    }
  }
  return nullptr;
}

void TCustomMemoSource::Publish(TMetaClass& Meta) {
  TPublisher<TCustomMemoSource> P(Meta);
  P.Property("Version", &TCustomMemoSource::FVersion, &TCustomMemoSource::FVersion)
      .Type(Dcvcllib::TypeInfoVersion())
      .Stored(false);
}

TCustomMemoSource::TCustomMemoSource(TComponent* AOwner) : TComponent(AOwner) {
  MemoSources()->Add(this);
  FUndoList = new TUndoList();
  FRedoList = new TUndoList();
  FSelectionStrings = new TSelectionStrings(this);
  FNotifiers = new Dorazori::TNotifierList();
  FStrings = new TInternalStrings();
  FStrings->SetItemClass(GetStrItemClass());
  // Strings read through this hook get their tabs expanded by this source's own ExpandTabString.
  FStrings->SetReadHook([this](const std::string& Raw) { return ExpandTabString(Raw); });
  FLines = new TExternalStrings(this);
  // The collection owns the positions created in it, and UpdatePositionsAt and ResetPositions walk
  // through it to reach them.
  FPositions = new TCollection(TPosition::StaticClass());
  FCaretPos = new TPosition(FPositions);
  FBlockBegin = new TPosition(FPositions);
  FBlockEnd = new TPosition(FPositions);
  // A position takes part in edit shifting just by having this hook. The caret and the old block
  // ends get none, so UpdatePositionsAt passes over them and the old ends keep their snapshot
  // values.
  auto Allow = [this](TObject* Sender, bool& AllowX, bool& AllowY) { AllowUpdate(Sender, AllowX, AllowY); };
  FBlockBegin->OnAllowUpdate = Allow;
  FBlockEnd->OnAllowUpdate = Allow;
  FOldBlockBegin = new TPosition(FPositions);
  FOldBlockEnd = new TPosition(FPositions);
  FCodeTemplates = new TMemoCodeTemplates(this);
  FBookMarks = new TMemoBookMarkList();
  FHiddenLines = new TVisibleLinesList();
  // Character codes 0 to 32, so control characters and the space, count as delimiters from the
  // start.
  for (int C = 0; C <= 32; ++C) {
    FDelimSet.set(static_cast<std::size_t>(C));
  }
  FOptions = DefaultStringsOptions;
  // The same tab rack in two forms, numbers and text; the two must agree.
  FTabStops = {9, 17};
  FTabStopsStr = "9,17";
}

TCustomMemoSource::~TCustomMemoSource() {
  FDestroying = true;
  // Tests the pointer itself, because MemoSources() would create a fresh list here during
  // shutdown.
  if (GMemoSources != nullptr) {  // gone already when the unit was finalised first
    GMemoSources->Remove(this);
  }
  delete FStrings;
  FStrings = nullptr;
  delete FPositions;
  FPositions = nullptr;
  // These positions went with their collection, so the pointers are only cleared; deleting them
  // again would be a double free.
  FCaretPos = FBlockBegin = FBlockEnd = FOldBlockBegin = FOldBlockEnd = nullptr;
  FSavedBlockBegin = FSavedBlockEnd = FSavedCaret = nullptr;
  delete FUndoList;
  delete FRedoList;
  delete FSelectionStrings;
  delete FLines;
  delete FCodeTemplates;
  delete FBookMarks;
  delete FHiddenLines;
  if (FSyntaxParser != nullptr) {
    // The parser can outlive this source, so its link back must be cut or it would call a
    // destroyed object.
    FSyntaxParser->UnRegisterNotifier(Dorazori::TNotifierProc::Of<&TCustomMemoSource::ParserOnChange>(this));
    FSyntaxParser->RemoveFreeNotification(this);
    FSyntaxParser = nullptr;
  }
  // Attached editors that are components hear that the source goes through their free-notification link.
  delete FNotifiers;
  if (FLastSource == this) {
    FLastSource = nullptr;
  }
  if (CurrentFindSource == this) {
    // The non-modal search window works on this source only: it goes with it.
    CurrentFindSource = nullptr;
    Searrepldlg::CloseSearchWindow();
  }
}

void TCustomMemoSource::Loaded() {
  TComponent::Loaded();
  InUpdate(this, Reason::AfterLoaded, [this] {
    SetModified(false);
    JumpTo(0, 0);
  });
  // Comes after the update has closed, so that what was recorded up to then, the jump included,
  // cannot be undone.
  ClearUndoBuffer();
}

// Drops references to a component that is being destroyed: the parser is detached through its
// setter, and an attached editor's entries are removed from the notifier list by its address.
void TCustomMemoSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) {
    return;
  }
  if (AComponent == ActiveMemo) {
    ActiveMemo = nullptr;
  } else if (AComponent == FSyntaxParser) {
    SetSyntaxParser(nullptr);
  } else if (FNotifiers != nullptr) {
    FNotifiers->DeleteWithData(AComponent);
  }
}

bool TCustomMemoSource::MemoNotify(TObject*, TMessage&) { return true; }

// ---- attached editors ----

void TCustomMemoSource::RegisterNotifier(const TMemoNotifyProc& Notifier, bool Update) {
  FNotifiers->AddMethod(Notifier);
  if (Update) {
    BeginUpdate(Reason::RegisterNotifier);
    UpdateChangedLines(0, MaxInt);
    // msUndo is needed here: with msPositionChanged alone, EndUpdate would clear the redo buffer
    // merely because an editor was attached. msEdited is left out, so the source does not become
    // modified.
    State = TMemoStates{msPositionChanged, msUndo,           msBlockChanged, msInsState, msCountChanged,
                        msModifiedChanged, msObjNameChanged, msParserChanged};
    EndUpdate();
  }
  // Asks the component to report its destruction, which arrives in Notification and removes its
  // entry.
  if (auto* C = dynamic_cast<TComponent*>(Notifier.Object())) {
    C->FreeNotification(this);
  }
}

void TCustomMemoSource::UnregisterNotifier(const TMemoNotifyProc& Notifier) { FNotifiers->DeleteMethod(Notifier); }

void TCustomMemoSource::NotifyEvents(Integer A, Integer B) { FNotifiers->NotifyEvents(this, A, B); }

// ---- updates ----

void TCustomMemoSource::BeginUpdate(Integer AReason) {
  if (FUpdateCount > 0) {
    ++FUpdateCount;
    return;
  }
  OldLineCount = GetStrCount();
  State = {};
  OldFoundRect = FoundRect;
  // The found rectangle lasts until the next update: unless code inside sets it again, EndUpdate
  // sees a difference and marks the old rectangle's lines as changed.
  FoundRect = TRect{};
  // An empty range, first above last, so that the first min and max take the real lines. Marking 4
  // to 6 and then 2 to 3 gives 2 to 6.
  FirstChangedLine = MaxInt;
  LastChangedLine = -MaxInt;
  FNewUndoGroup = true;
  ColorChangeMark = -1;
  FUpdateReason = AReason;
  FOldModified = FModified;
  FOldSelectionType = FSelectionType;
  FOldBlockBegin->SetPosition(FBlockBegin->CharPos, FBlockBegin->LinePos);
  FOldBlockEnd->SetPosition(FBlockEnd->CharPos, FBlockEnd->LinePos);
  FOldCaretLine = FCaretPos->LinePos;
  FOldCaretChar = FCaretPos->CharPos;
  FUpdateCount = 1;
  // The count is already 1, so an update opened in this call nests and does not overwrite the
  // snapshot.
  TempUnhighlightLine();
}

// Like BeginUpdate, but the caret and selection return to their places at the end. The copies
// carry the update hook, so they follow edits: a line broken above the caret moves the saved caret
// down as well. Inside an open update nothing is saved, and the call only nests.
void TCustomMemoSource::BeginSafeUpdate(Integer AReason) {
  if (FUpdateCount == 0) {
    FSavedSelType = FSelectionType;
    FSavedBlockBegin = CopyPosition(FBlockBegin);
    FSavedBlockEnd = CopyPosition(FBlockEnd);
    FSavedCaret = CopyPosition(FCaretPos);
    FSavedHeld = true;
  }
  BeginUpdate(AReason);
}

// Makes the present caret and selection the ones to be restored. Does nothing unless a safe update
// holds copies.
void TCustomMemoSource::UpdateSavedPos() {
  if (!FSavedHeld) {
    return;
  }
  FSavedSelType = FSelectionType;
  FSavedBlockBegin->Assign(FBlockBegin);
  FSavedBlockEnd->Assign(FBlockEnd);
  FSavedCaret->Assign(FCaretPos);
}

void TCustomMemoSource::UpdateChanged(Integer First, Integer Last) {
  State.Include(msEdited);
  UpdateChangedLines(First, Last);
}

// Only widens the range. EndUpdate notifies when State holds a flag, so a caller must also set one
// or cause one for the lines to reach the editors.
void TCustomMemoSource::UpdateChangedLines(Integer First, Integer Last) {
  FirstChangedLine = std::min(FirstChangedLine, First);
  LastChangedLine = std::max(LastChangedLine, Last);
}

void TCustomMemoSource::MarkBlockChanged(bool TypeUnchanged) {
  State.Include(msBlockChanged);
  // A column block whose left or right column moved looks different on each of its rows, so it
  // needs the full range below.
  const bool SameColumns = FSelectionType != stBlockSel || (FOldBlockBegin->CharPos == FBlockBegin->CharPos &&
                                                            FOldBlockEnd->CharPos == FBlockEnd->CharPos);
  if (TypeUnchanged && SameColumns) {
    if (!FOldBlockBegin->SameAs(FBlockBegin)) {
      UpdateChangedLines(std::min(FOldBlockBegin->LinePos, FBlockBegin->LinePos),
                         std::max(FOldBlockBegin->LinePos, FBlockBegin->LinePos));
    }
    if (!FOldBlockEnd->SameAs(FBlockEnd)) {
      UpdateChangedLines(std::min(FOldBlockEnd->LinePos, FBlockEnd->LinePos),
                         std::max(FOldBlockEnd->LinePos, FBlockEnd->LinePos));
    }
    return;
  }
  // Covers the old and the new block together: 2 to 5 and 4 to 9 give 2 to 9.
  UpdateChangedLines(std::min(FOldBlockBegin->LinePos, FBlockBegin->LinePos),
                     std::max(FOldBlockEnd->LinePos, FBlockEnd->LinePos));
}

// Closes one level; the work is done when the count reaches 0. The order matters: positions are
// restored first, then flags are derived from the snapshot, and the notification goes out last. A
// call without an open update returns early.
void TCustomMemoSource::EndUpdate() {
  // Runs while the count is still 1, so the caret jump belongs to this update, and a caret that
  // ends where it began raises no position change.
  if (FSavedHeld && FUpdateCount == 1) {
    // Cleared before the copies are deleted, so UpdateSavedPos cannot touch them during the jump.
    FSavedHeld = false;
    FSelectionType = FSavedSelType;
    FBlockBegin->Assign(FSavedBlockBegin);
    FBlockEnd->Assign(FSavedBlockEnd);
    delete FSavedBlockBegin;
    delete FSavedBlockEnd;
    FSavedBlockBegin = FSavedBlockEnd = nullptr;
    TPosition* Caret = FSavedCaret;
    FSavedCaret = nullptr;
    RestorePosition(Caret);
  }
  if (FUpdateCount <= 0) {
    return;
  }
  if (--FUpdateCount > 0) {
    return;
  }
  if (FCaretPos->LinePos != FOldCaretLine || FCaretPos->CharPos != FOldCaretChar || BookmarkJump) {
    State.Include(msPositionChanged);
  }
  // An empty block counts as no selection, and must do so before the comparison with the old type
  // below.
  if (FSelectionType != stNotSelected && IsBlockEmpty(FSelectionType)) {
    FSelectionType = stNotSelected;
  }
  // Moving the caret is enough to lose the redo steps, even without an edit; msUndo protects them
  // while undo or redo is running.
  if ((State.Contains(msPositionChanged) || State.Contains(msEdited)) && !State.Contains(msUndo)) {
    ClearRedoBuffer();
  }
  if (FSelectionType != FOldSelectionType) {
    MarkBlockChanged(false);
  } else if (FSelectionType != stNotSelected) {
    if (!FOldBlockBegin->SameAs(FBlockBegin) || !FOldBlockEnd->SameAs(FBlockEnd)) {
      // The block stayed but the caret moved: without persistent blocks that drops the selection,
      // unless SelectionLock holds it.
      MarkBlockChanged(true);
    } else if (!FOptions.Contains(soPersistentBlocks) && State.Contains(msPositionChanged) && SelectionLock == 0) {
      FSelectionType = stNotSelected;
      MarkBlockChanged(false);
    }
  }
  auto RectEmpty = [](const TRect& R) { return R.Left == 0 && R.Top == 0 && R.Right == 0 && R.Bottom == 0; };
  if (!(FoundRect == OldFoundRect)) {
    State.Include(msFoundRectChanged);
    if (!RectEmpty(FoundRect)) {
      UpdateChangedLines(FoundRect.Top, FoundRect.Bottom);
    }
    if (!RectEmpty(OldFoundRect)) {
      UpdateChangedLines(OldFoundRect.Top, OldFoundRect.Bottom);
    }
  }
  if (GetStrCount() != OldLineCount) {
    State.Include(msCountChanged);
  }
  if (State.Contains(msEdited)) {
    FModified = true;
    ParsedCount = std::min(ParsedCount, FirstChangedLine);
  }
  // A changed parser invalidates all lines, so this overrides the narrower range and parse count
  // set above.
  if (State.Contains(msParserChanged)) {
    ParsedCount = 0;
    FirstChangedLine = 0;
    LastChangedLine = MaxInt;
  }
  // Reports a flip of the flag, not each edit: a second edit to a source already modified adds no
  // msModifiedChanged.
  if (FModified != FOldModified) {
    State.Include(msModifiedChanged);
  }
  if (!State.Empty()) {
    NotifyEvents(FirstChangedLine, LastChangedLine);
  }
}

// ---- positions ----

TPosition* TCustomMemoSource::CopyPosition(TPosition* P) {
  auto* R = new TPosition(FPositions);
  R->Assign(P);
  R->OnAllowUpdate = [this](TObject* Sender, bool& AllowX, bool& AllowY) { AllowUpdate(Sender, AllowX, AllowY); };
  return R;
}

// Consumes P: the coordinates are read first, because P is gone before the jump, and the caller
// must not use it again.
void TCustomMemoSource::RestorePosition(TPosition* P) {
  const Integer C = P->CharPos;
  const Integer L = P->LinePos;
  delete P;
  JumpTo(C, L);
}

void TCustomMemoSource::ResetPositions() {
  BeginUpdate(Reason::ResetPositions);
  for (Integer I = 0; I < FPositions->Count(); ++I) {
    static_cast<TPosition*>(FPositions->Items(I))->SetPosition(0, 0);
  }
  FSelectionType = stNotSelected;
  EndUpdate();
}

// The ends of a column block stay where they are during edits; stream block ends and saved copies
// may move.
void TCustomMemoSource::AllowUpdate(TObject* Sender, bool& AllowX, bool& AllowY) {
  if (Sender == FBlockBegin || Sender == FBlockEnd) {
    AllowX = AllowY = FSelectionType != stBlockSel;
  }
}

void TCustomMemoSource::UpdatePositions(TStringsOperation Operation, Integer Delta) {
  UpdatePositionsAt(Operation, Delta, FCaretPos->CharPos, FCaretPos->LinePos);
}

// Shifts hooked positions after an edit at column CC of line CL; those on earlier lines are
// unaffected. Delta is the number of characters inserted or deleted and is not used for breaking
// or joining lines.
void TCustomMemoSource::UpdatePositionsAt(TStringsOperation Operation, Integer Delta, Integer CC, Integer CL) {
  for (Integer I = 0; I < FPositions->Count(); ++I) {
    auto* P = static_cast<TPosition*>(FPositions->Items(I));
    if (!P->OnAllowUpdate || P->LinePos < CL) {
      continue;
    }
    bool AllowX = true;
    bool AllowY = true;
    P->OnAllowUpdate(P, AllowX, AllowY);
    const bool IsBegin = P == FBlockBegin;
    // The block begin moves even when it sits exactly at the edit, other positions only when
    // beyond it. Inserting 3 characters at column 5 moves a begin at 5 to 8 but leaves an end at
    // 5, so text typed at either edge stays outside the block.
    const bool After = IsBegin ? P->CharPos >= CC : P->CharPos > CC;
    if (AllowX && P->LinePos == CL && After) {
      if (Operation == soInsert) {
        P->CharPos += Delta;
      } else if (Operation == soDeleteRight) {
        // Positions inside the deleted part collapse onto the edit column. Deleting 4 at column 5
        // takes 12 to 8, and 7 to 5 rather than 3.
        P->CharPos = std::max(P->CharPos - Delta, CC);
      }
    }
    if (AllowY) {
      if (Operation == soBreakLine) {
        const Integer D = P->CharPos - CC;
        if (P->LinePos == CL && (IsBegin ? D >= 0 : D > 0)) {
          P->SetPosition(D, P->LinePos + 1);
        } else if (P->LinePos > CL) {
          ++P->LinePos;
        }
      } else if (Operation == soJoinLines) {
        if (P->LinePos == CL + 1) {
          P->SetPosition(P->CharPos + CC, P->LinePos - 1);
        } else if (P->LinePos == CL && P->CharPos >= CC) {
          P->CharPos = CC;
        } else if (P->LinePos > CL + 1) {
          --P->LinePos;
        }
      }
    }
    P->CharPos = std::max(P->CharPos, 0);
    P->LinePos = std::max(P->LinePos, 0);
  }
}

// ---- lines ----

bool TCustomMemoSource::ReadOnlyLine() {
  if (GetReadOnly()) {
    return true;
  }
  const TStringItem* Item = GetStringItem(GetCurLine());
  // A line without an item, such as one past the end of the text, does not count as read-only.
  return Item != nullptr && Item->ItemState.Contains(isReadOnly);
}

bool TCustomMemoSource::ReadOnlyNextLine() {
  if (GetReadOnly()) {
    return true;
  }
  const TStringItem* Item = GetStringItem(GetCurLine() + 1);
  return Item != nullptr && Item->ItemState.Contains(isReadOnly);
}

void TCustomMemoSource::Clear() {
  const TUpdateGuard Updating(*this, Reason::Clear);
  if (FBlockOption == bkNone) {
    // No selection can be made here, so the text goes line by line.
    JumpTo(0, 0);
    while (GetStrCount() > 0 && !GetReadOnly()) {
      const Integer Before = GetStrCount();
      JumpTo(0, 0);
      DeleteRight(MaxInt);
      JoinLines();
      // Stops when a pass removed no line; otherwise a line that cannot be deleted or joined would
      // keep the loop running forever.
      if (GetStrCount() == Before) {
        break;
      }
    }
  } else {
    SelectAll();
    DeleteBlock();
  }
  JumpTo(0, 0);
}

// Compares exactly, so a change of case alone is still a rename, although MemoSourceByName ignores
// case. The result is true on both paths.
bool TCustomMemoSource::ChangeObjectName(const std::string& Name) {
  if (Name == FObjectName) {
    return true;
  }
  BeginUpdate(Reason::ObjectName);
  FOldObjectName = FObjectName;
  FObjectName = Name;
  State.Include(msObjNameChanged);
  EndUpdate();
  return true;
}

// Strips folder and extension: "unit1.pas" gives "unit1".
std::string TCustomMemoSource::GetShortObjectName() const { return ChangeFileExt(ExtractFileName(FObjectName), ""); }

// ---- properties ----

void TCustomMemoSource::SetOptions(TStringsOptions Value) {
  if (Value == FOptions) {
    return;
  }
  // Tab characters and smart tabs exclude each other, and the one newly switched on wins. If both
  // are requested when neither was on, tab characters win.
  if (Value.Contains(soUseTabCharacter) && !FOptions.Contains(soUseTabCharacter)) {
    Value.Exclude(soSmartTab);
  } else if (FOptions.Contains(soUseTabCharacter) && Value.Contains(soSmartTab)) {
    Value.Exclude(soUseTabCharacter);
  }
  const bool BeyondOff = FOptions.Contains(soBeyondFileEnd) && !Value.Contains(soBeyondFileEnd);
  FOptions = Value;
  // With the option off, the caret may not stay below the last line, so it is brought back to the
  // end of the text.
  if (BeyondOff && GetCurLine() >= GetStrCount() && GetStrCount() > 0) {
    BeginUpdate(Reason::Navigate);
    JumpToFileEnd();
    EndUpdate();
  }
}

void TCustomMemoSource::SetReadOnly(bool Value) {
  if (Value == FReadOnly) {
    return;
  }
  BeginUpdate(Reason::ReadOnlyChange);
  FReadOnly = Value;
  State.Include(msReadOnlyChanged);
  EndUpdate();
}

void TCustomMemoSource::SetBlockIndent(Integer Value) { FBlockIndent = std::clamp<Integer>(Value, 0, 9999); }

// Values outside 1 to 10 become 8 instead of the nearest limit: 10 stays 10, while 12 and 0 both
// give 8.
void TCustomMemoSource::SetSpacesInTab(Integer Value) { FSpacesInTab = Value < 1 || Value > 10 ? 8 : Value; }

void TCustomMemoSource::SetDelimeters(const std::string& S) {
  if (S == FDelimeters) {
    return;
  }
  FDelimeters = S;
  for (char C : S) {
    // Without the cast, a character code above 127 could be negative where char is signed and turn
    // into a huge index.
    FDelimSet.set(static_cast<Byte>(C));
  }
}

// Pos counts from 1, as in Pascal strings; a position outside the string is no delimiter.
bool TCustomMemoSource::InDelimSet(const std::string& S, Integer Pos) const {
  return Pos >= 1 && Pos <= static_cast<Integer>(S.size()) && IsDelimiter(S[static_cast<std::size_t>(Pos - 1)]);
}

// ---- the debug form ----

std::string TCustomMemoSource::DebugDump() {
  std::string R;
  for (Integer I = 0; I < GetStrCount(); ++I) {
    const TStringItem* Item = GetStringItem(I);
    R += std::to_string(I) + ":" + Item->Text;
    if (Item->ItemState.Contains(isReadOnly)) {
      R += " [ro]";
    }
    if (Item->ItemState.Contains(isHidden)) {
      R += " [h]";
    }
    if (Item->ItemState.Contains(isCollapsed)) {
      R += " [-]";
    }
    if (Item->ItemState.Contains(isExpanded)) {
      R += " [+]";
    }
    R += "|\n";
  }
  R += "caret " + std::to_string(GetCurChar()) + "," + std::to_string(GetCurLine());
  if (FSelectionType != stNotSelected) {
    R += FSelectionType == stStreamSel ? " stream " : " column ";
    R += std::to_string(FBlockBegin->CharPos) + "," + std::to_string(FBlockBegin->LinePos) + "-" +
         std::to_string(FBlockEnd->CharPos) + "," + std::to_string(FBlockEnd->LinePos);
  }
  for (Integer I = 0; I < FBookMarks->Count(); ++I) {
    const TBookMarkRec* B = FBookMarks->Rec(I);
    R += " bm" + std::to_string(B->Number) + "@" + std::to_string(B->Col) + "," + std::to_string(B->Line);
  }
  return R;
}

}  // namespace Dcstring
