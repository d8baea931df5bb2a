// Undo and redo on the edit source: recording, grouping, lock blocks and replay.
#include "editor/Easyeditsource.h"

#include "editor/Easyutils.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {
// A line at least this long has the edits of one long step in it kept as one change.
constexpr std::size_t LineStepFrom = 4096;
// Fewer edits than this (records) are kept as they are.
constexpr int LineStepRecords = 16;
}  // namespace

bool TCustomEasyEditSource::UndoAvailable() const {
  return FOptions.Contains(srAllowUndo) && UndoList()->Count() > 0;
}

bool TCustomEasyEditSource::RedoAvailable() const {
  return FOptions.Contains(srAllowUndo) && RedoList()->Count() > 0;
}

void TCustomEasyEditSource::UnlockUndo() {
  if (FUndoLockCount <= 0) {
    return;
  }
  if (--FUndoLockCount == 0) {
    CloseLineStep(true);
    if (FOptions.Contains(srAllowUndo)) {
      AddUndoRecord(oprBlockUndo, 0);
    }
  }
}

void TCustomEasyEditSource::NoteStepEdit(int Line) {
  if (FLineStep.List && FLineStep.List == UndoList() && FLineStep.Line == Line) {
    return;
  }
  CloseLineStep(true);
  if (FUndoLockCount <= 0 || !DeferringStyles() || !FOptions.Contains(srAllowUndo) ||
      FOptions.Contains(srUndoOnlyChanges) || UndoList()->WrapsPayload() || Line < 0 || Line >= FStrings->Count()) {
    return;
  }
  const TEasyStringItem* Item = FStrings->GetItem(Line);
  if (Item->Text.size() < LineStepFrom) {
    return;
  }
  FLineStep.List = UndoList();
  FLineStep.Line = Line;
  FLineStep.LineCount = FStrings->Count();
  FLineStep.Index = UndoList()->Count();
  FLineStep.Caret = CurrentPosition;
  FLineStep.Text = Item->Text;
  FLineStep.Styles = Item->Styles;
}

void TCustomEasyEditSource::CloseLineStep(bool Fold) {
  if (!FLineStep.List) {
    return;
  }
  TLineStep Step = std::move(FLineStep);
  FLineStep = TLineStep{};
  TEasyUndoList* List = Step.List;
  // Every record from Step.Index on is a caret move or an insert or delete in Step.Line (AddUndoRecord ends the
  // step at any other, NoteStepEdit at an edit of another line).
  // A bookmark in the line keeps the records as they are: undone one by one, the edits around it give it back its
  // character, where one change of the part they touched would leave it at the part's start.
  if (!Fold || List != UndoList() || Step.Index < 0 || List->Count() - Step.Index < LineStepRecords ||
      Step.LineCount != FStrings->Count() || FBookMarks->GetLineBookMark(Step.Line) >= 0) {
    return;
  }
  const std::string& Old = Step.Text;
  const std::string& Now = FStrings->GetStrRef(Step.Line);
  // The part the edits changed: the bytes before From and the last Tail bytes are the same in both, and both
  // edges stand on a character's start.
  const std::size_t Shorter = std::min(Old.size(), Now.size());
  std::size_t From = static_cast<std::size_t>(
      std::mismatch(Old.begin(), Old.begin() + static_cast<std::ptrdiff_t>(Shorter), Now.begin()).first - Old.begin());
  if (FUtf8 && From < Shorter) {
    From = static_cast<std::size_t>(Utf8CharStart(Now, static_cast<int>(From)));
  }
  std::size_t Tail = 0;
  while (Tail < Shorter - From && Old[Old.size() - 1 - Tail] == Now[Now.size() - 1 - Tail]) {
    ++Tail;
  }
  if (FUtf8) {
    while (Tail > 0 && (static_cast<unsigned char>(Old[Old.size() - Tail]) & 0xC0) == 0x80) {
      --Tail;
    }
  }
  const std::size_t Removed = Old.size() - Tail - From;
  const std::size_t Inserted = Now.size() - Tail - From;
  int Column = static_cast<int>(From);
  if (NeedTabs() && FStrings->MayHoldTab(Step.Line)) {
    Column = Now.size() >= TTabStopList::KeepWalksFrom
                 ? FTabs->LineRealPosToPos(*FStrings, Step.Line, static_cast<int>(From))
                 : FTabs->RealPosToPos(Now, static_cast<int>(From));
  }
  const TEasyUndoRecord Head = *List->Record(Step.Index);
  while (List->Count() > Step.Index) {
    List->DeleteLast();
  }
  bool First = Head.First;
  auto Add = [&](TEasyOperation Operation, NativeInt Data) {
    TEasyUndoRecord Rec{Operation, Head.Group, Head.Locked, First, Data};
    List->Add(&Rec);
    First = false;
  };
  // The same change made as one: to the change's start, its text deleted and the new text put in front of the
  // caret, and on to where the caret is now.
  const TPoint At{Column, Step.Line};
  if (At.X != Step.Caret.X || At.Y != Step.Caret.Y) {
    Add(oprNavigate, PackMove(At.X - Step.Caret.X, At.Y - Step.Caret.Y));
  }
  if (Removed > 0) {
    std::string Styles;
    if (Step.Styles.Count() >= From + Removed) {
      Styles = Step.Styles.Sub(From, Removed).Wide();
    }
    Add(oprDelete, reinterpret_cast<NativeInt>(new TStoreStringRec{Old.substr(From, Removed), Styles, At, 0}));
  }
  if (Inserted > 0) {
    Add(oprInsert, static_cast<NativeInt>(Inserted));
  }
  if (CurrentPosition.X != At.X || CurrentPosition.Y != At.Y) {
    Add(oprNavigate, PackMove(CurrentPosition.X - At.X, CurrentPosition.Y - At.Y));
  }
}

void TCustomEasyEditSource::AddUndoRecord(TEasyOperation Operation, NativeInt Data) {
  if (FLineStep.List && Operation != oprNavigate && Operation != oprInsert && Operation != oprDelete) {
    CloseLineStep(false);
  }
  TEasyUndoRecord Rec{Operation, FUpdateOperation, FUndoLockCount > 0, FGroupStart, Data};
  UndoList()->Add(&Rec);
  FGroupStart = false;
}

void TCustomEasyEditSource::AddUndoRecordEx(TEasyOperation Operation, NativeInt Data) {
  if (FOptions.Contains(srUndoOnlyChanges)) {
    Data = reinterpret_cast<NativeInt>(new TStoreStringRec{std::string(), std::string(), CurrentPosition, Data});
  }
  AddUndoRecord(Operation, Data);
}

void TCustomEasyEditSource::ProcessUndo(const TEasyUndoRecord& Record) {
  const bool Wrapped = FOptions.Contains(srUndoOnlyChanges);
  NativeInt Value = Record.Data;
  // A change of a long part of a line (one that stands for the many edits of a long step there) costs what lexing
  // the line whole does: in a run its restyling waits for the run's end, as that of many edits does.
  if (DeferringStyles() && !Wrapped &&
      ((Record.Operation == oprInsert && static_cast<std::size_t>(Record.Data) >= LineStepFrom) ||
       (Record.Operation == oprDelete &&
        reinterpret_cast<const TStoreStringRec*>(Record.Data)->Text.size() >= LineStepFrom))) {
    FDeferStyles.Edits = std::max(FDeferStyles.Edits, DeferLongLineAfterEdits);
  }
  switch (Record.Operation) {
    case oprInsert:
    case oprJoin:
    case oprBreak:
      if (Wrapped) {
        const auto* Rec = reinterpret_cast<const TStoreStringRec*>(Record.Data);
        JumpTo(Rec->Position.X, Rec->Position.Y);
        Value = Rec->Value;
      }
      break;
    case oprDelete:
      if (Wrapped) {
        const auto* Rec = reinterpret_cast<const TStoreStringRec*>(Record.Data);
        JumpTo(Rec->Position.X, Rec->Position.Y);
      }
      break;
    default:
      break;
  }
  switch (Record.Operation) {
    case oprNavigate:
      Navigate(-MoveDX(Record.Data), -MoveDY(Record.Data));
      break;
    case oprInsert:
      DeleteString(static_cast<int>(Value));
      break;
    case oprDelete: {
      const auto* Rec = reinterpret_cast<const TStoreStringRec*>(Record.Data);
      InsertStringWithData(Rec->Text, Rec->Styles);
      break;
    }
    case oprJoin:
      BreakString();
      break;
    case oprBreak:
      JoinStrings();
      break;
    case oprReplaceInLine: {
      // The parts get back what they held, each at once; the caret stands at the first part's start.
      const auto* Rec = reinterpret_cast<const TLineReplaceRec*>(Record.Data);
      if (!Rec->Spans.empty() && Rec->Line >= 0 && Rec->Line < FStrings->Count()) {
        JumpTo(GetRealPos(Rec->Line, static_cast<int>(Rec->Spans.front().first)), Rec->Line);
        ReplaceLineParts(Rec->Line, Rec->Spans, Rec->Texts, &Rec->Ends);
      }
      break;
    }
    case oprUpdateData: {
      const auto* Rec = reinterpret_cast<const TStoreStringRec*>(Record.Data);
      UpdateStringData(Rec->Position, Rec->Styles);
      LinesUpdated(0, INT_MAX, Rec->Position.Y, Rec->Position.Y, true);
      break;
    }
    default:
      break;
  }
}

void TCustomEasyEditSource::Undo() {
  if (!FOptions.Contains(srAllowUndo) || UndoList()->Count() == 0 || ReadOnly()) {
    return;
  }
  // What an undo or redo gives back is not the user's typing: leaving the line afterwards removes nothing.
  FCaretLineChanged = false;
  FUndoSwapped = !FUndoSwapped;
  {
    TScopeGuard SwapBack([this] { FUndoSwapped = !FUndoSwapped; });
    TEasyUndoList* Replayed = RedoList();
    const TEasyOperation Group = Replayed->Last()->Group;
    // A lock block (its end marker on top, its records locked) is one step that ends at its first record,
    // whatever the records before it; its replay is recorded as a lock block in its turn.
    const bool Block = Replayed->Last()->Operation == oprBlockUndo;
    BeginSourceUpdate(Group);
    BeginBlockUpdate();
    // A long step (the undo of a Replace All) restyles the lines it changes once, at its end.
    BeginDeferredStyles();
    if (Block) {
      LockUndo();
    }
    {
      TScopeGuard Ended([this, Block] {
        if (Block) {
          UnlockUndo();
        }
        EndBlockUpdate();
        EndDeferredStyles();
        EndSourceUpdate();
      });
      bool FirstOfStep = true;
      while (Replayed->Count() > 0) {
        FGroupStart = true;
        State.Include(csUndo);
        const TEasyUndoRecord Q = *Replayed->Last();
        if (Block ? !FirstOfStep && !Q.Locked : Q.Group != Group && !Q.Locked) {
          break;
        }
        if (Q.Operation == oprBlockUndo && !FirstOfStep) {
          break;
        }
        {
          TScopeGuard Drop([Replayed] { Replayed->DeleteLast(); });
          ProcessUndo(Q);
        }
        FirstOfStep = false;
        if (Q.First && !FOptions.Contains(srGroupUndo) && !Q.Locked && !Block) {
          break;
        }
      }
    }
  }
}

void TCustomEasyEditSource::Redo() {
  FUndoSwapped = !FUndoSwapped;
  TScopeGuard SwapBack([this] { FUndoSwapped = !FUndoSwapped; });
  Undo();
}
