// Undo and redo on the edit source: recording, grouping, lock blocks and replay.
#include "editor/Easyeditsource.h"

#include "platform/rtl/ScopeGuard.h"

#include <climits>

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
  if (--FUndoLockCount == 0 && FOptions.Contains(srAllowUndo)) {
    AddUndoRecord(oprBlockUndo, 0);
  }
}

void TCustomEasyEditSource::AddUndoRecord(TEasyOperation Operation, NativeInt Data) {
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
