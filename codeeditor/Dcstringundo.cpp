// The memo source's undo and redo: the record list, grouping, the undo limit and the modified state.
#include "codeeditor/Dcstring.h"

#include <algorithm>

namespace Dcstring {

// Records edits so that they can be reversed, and works out from the same records whether the text
// differs from its saved state. Undo swaps the two lists, takes records off the end of one and
// carries out the opposite edits; Redo runs Undo inside a swap of its own. FSavedUndoIndex is the
// index of the last change the saved text includes, or -1, so code that removes records from the
// front has to shift it.
Z_IMPLEMENT_CLASS(TUndoList, TObject)

TUndoRecord* TUndoList::AddUndoRecord() {
  FRecords.emplace_back();
  // The pointer leads into the vector, so adding or deleting a record may invalidate it.
  return &FRecords.back();
}

void TUndoList::DeleteLast() {
  if (FRecords.empty()) {
    return;
  }
  FRecords.pop_back();
  // Storage is halved once less than a quarter is used: 15 records in a capacity of 64 move to one
  // of 32.
  if (FRecords.size() * 4 < FRecords.capacity()) {
    std::vector<TUndoRecord> Smaller;
    Smaller.reserve(FRecords.capacity() / 2);
    std::move(FRecords.begin(), FRecords.end(), std::back_inserter(Smaller));
    FRecords.swap(Smaller);
  }
}

void TUndoList::Clear() {
  FRecords.clear();
  FRecords.shrink_to_fit();
}

// Record N itself goes too: 100 removes 101 records, -1 removes none, and an N beyond the end
// removes all.
void TUndoList::ClearToIndex(Integer N) {
  const auto Cut = static_cast<std::size_t>(std::clamp<Integer>(N + 1, 0, Count()));
  FRecords.erase(FRecords.begin(), FRecords.begin() + static_cast<std::ptrdiff_t>(Cut));
}

// Returns null while undo is off, so callers have to test the result.
TUndoRecord* TCustomMemoSource::CreateNewUndoRecord(TStringsOperation Operation) {
  if (!FAllowUndo) {
    return nullptr;
  }
  // The limit: the list may exceed it by 100 records before the oldest go, never cutting into an undo block.
  if (!FUndoSwapped && FUndoLimit > 0 && FUndoLimit < FUndoList->Count() - 100) {
    // N is the last index to drop. With a limit of 1000 and 1101 records it starts at 100, which
    // leaves 1000. It then moves back to a record outside a block; if it gets to 0, nothing is
    // dropped this time.
    Integer N = FUndoList->Count() - FUndoLimit - 1;
    while (N > 0 && FUndoList->Items(N)->InBlock != 0) {
      --N;
    }
    if (N > 0) {
      FSavedUndoIndex = FSavedUndoIndex - N - 1;
      if (FSavedUndoIndex < 0) {
        FSavedUndoIndex = -1;
        FForcedModified = FindModifiedRecord(N + 1) >= 0;
      }
      FUndoList->ClearToIndex(N);
    }
  }
  TUndoRecord* R = CurrentUndoList()->AddUndoRecord();
  R->Operation = Operation;
  R->GroupStart = FNewUndoGroup ? 1 : 0;
  FNewUndoGroup = false;
  R->Reason = static_cast<Byte>(FUpdateReason & 0xFF);
  R->InBlock = FUndoBlockDepth > 0 ? 1 : 0;
  return R;
}

void TCustomMemoSource::EndUndoBlock() {
  --FUndoBlockDepth;
  if (FUndoBlockDepth <= 0) {
    FUndoBlockDepth = 0;
    if (FAllowUndo) {
      // The depth is already 0 here, so this record has InBlock 0 and parts the block from one
      // that follows directly.
      CreateNewUndoRecord(soNavigate);
    }
  }
}

void TCustomMemoSource::ClearUndoBuffer() {
  FUndoList->Clear();
  FRedoList->Clear();
}

void TCustomMemoSource::SetAllowUndo(bool Value) {
  FAllowUndo = Value;
  if (!Value) {
    ClearUndoBuffer();
  }
}

void TCustomMemoSource::SetUndoLimit(Integer Value) { FUndoLimit = std::max<Integer>(Value, 0); }

void TCustomMemoSource::SetModified(bool Value) {
  FForcedModified = Value;
  CheckModified(Value);
}

void TCustomMemoSource::SafeCheckModified(bool Value, bool Notify) {
  if (Value == FModified) {
    return;
  }
  if (Notify) {
    BeginUpdate(Reason::ModifiedFlag);
  }
  FModified = Value;
  if (!Value) {
    FSavedUndoIndex = FindModifiedRecord(MaxInt);
  }
  if (Notify) {
    EndUpdate();
  }
}

Integer TCustomMemoSource::FindModifiedRecord(Integer N) {
  TUndoList* L = CurrentUndoList();
  for (Integer I = std::min(N, L->Count()) - 1; I >= 0; --I) {
    const TStringsOperation Op = L->Items(I)->Operation;
    if (Op != soNavigate && Op != soUpdateColorData) {
      return I;
    }
  }
  return -1;
}

bool TCustomMemoSource::IsSourceModified() {
  if (FForcedModified) {
    return true;
  }
  TUndoList* L = CurrentUndoList();
  for (Integer I = std::max(FSavedUndoIndex + 1, 0); I < L->Count(); ++I) {
    const TStringsOperation Op = L->Items(I)->Operation;
    if (Op != soNavigate && Op != soUpdateColorData) {
      return true;
    }
  }
  return false;
}

void TCustomMemoSource::Undo() {
  if (CurrentUndoList()->Count() == 0 || GetReadOnly()) {
    return;
  }
  SwapUndoRedoLists();
  FJumping = true;
  TUndoList* Consumed = CurrentRedoList();
  const Byte R = Consumed->Last()->Reason;
  BeginUpdate(R);
  State.Include(msUndo);
  {
    // However the replay ends, the update closes and the lists go back where they were.
    const TScopeGuard Finish([this] {
      FColorUndo = false;
      FJumping = false;
      FSelectionType = stNotSelected;
      EndUpdate();
      SwapUndoRedoLists();
    });
    while (Consumed->Count() > 0) {
      FNewUndoGroup = true;
      // A copy, because GroupStart and InBlock are still read after DeleteLast has destroyed the
      // record.
      TUndoRecord Rec = *Consumed->Last();
      if (Rec.Reason != R && Rec.InBlock == 0) {
        break;
      }
      switch (Rec.Operation) {
        case soNavigate: Navigate(-Rec.Value1, -Rec.Value2); break;
        case soInsert: DeleteRight(Rec.Value1); break;
        case soBreakLine: JoinLines(); break;
        case soJoinLines: BreakLine(); break;
        case soDeleteRight:
          // The deleted text comes back where it was taken from; an empty record inserts nothing.
          if (StoreColorData() && !Rec.ColorText.empty()) {
            (void)InsertEx(Rec.Text, Rec.ColorText);
          } else {
            (void)Insert(Rec.Text);
          }
          break;
        case soUpdateColorData:
          if (StoreColorData() && !Rec.ColorText.empty()) {
            if (TStringItem* Item = GetStringItem(Rec.Value1)) {
              FColorUndo = true;
              MoveColorData(Rec.ColorText, Item->ColorData.Mutable(), Rec.Value2, Rec.Value1);
              FColorUndo = false;
              Item->ItemState.Exclude(isWasParsed);
              UpdateString(Rec.Value1);
            }
          }
          break;
      }
      // With FSavedUndoIndex 4 this matches while five records are left, when record 4 is about to
      // go. It has to be tested before DeleteLast changes the count.
      if (Consumed->Count() == FSavedUndoIndex + 1) {
        FSavedUndoIndex = -1;
        FForcedModified = true;
      }
      Consumed->DeleteLast();
      // A step ends at the record that opened its group. Records in a block do not stop it, and
      // with soGroupUndo it goes on until the reason changes.
      if (Rec.GroupStart != 0 && Rec.InBlock == 0 && !FOptions.Contains(soGroupUndo)) {
        break;
      }
    }
  }
  // Under Redo the lists are still swapped here, so Redo makes this check itself after its own
  // swap is reversed.
  if (FModified && !FUndoSwapped) {
    CheckModified(IsSourceModified());
  }
}

void TCustomMemoSource::Redo() {
  {
    SwapUndoRedoLists();
    const TScopeGuard SwapBack([this] { SwapUndoRedoLists(); });
    Undo();
  }
  if (FModified) {
    CheckModified(IsSourceModified());
  }
}

}  // namespace Dcstring
