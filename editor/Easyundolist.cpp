// The undo and redo lists.
#include "editor/Easyundo.h"

#include <climits>

// Frees the payload of a record before the record itself goes, since the base list holds plain
// bytes.
Z_IMPLEMENT_CLASS(TEasyUndoList, TEasyRecordList)

TEasyUndoList::~TEasyUndoList() { Clear(); }

void TEasyUndoList::Grow() {
  constexpr int Least = 16;
  const int Now = Capacity();
  // Goes 0, 16, 32 and so on; above half of INT_MAX doubling would overflow, so it takes INT_MAX.
  SetCapacity(Now < Least ? Least : Now > INT_MAX / 2 ? INT_MAX : Now * 2);
}

// Insert, join and break records hold a pointer only when FWraps is set, so the flag must not
// change while such records are in the list.
void TEasyUndoList::DestroyUndoRecord(TEasyUndoRecord* Rec) {
  bool HasRec = false;
  switch (Rec->Operation) {
    case oprDelete:
    case oprUpdateData:
      HasRec = true;
      break;
    case oprInsert:
    case oprJoin:
    case oprBreak:
      HasRec = FWraps;
      break;
    default:
      break;
  }
  if (HasRec) {
    delete reinterpret_cast<TStoreStringRec*>(Rec->Data);
  } else if (Rec->Operation == oprReplaceInLine) {
    delete reinterpret_cast<TLineReplaceRec*>(Rec->Data);
  }
  Rec->Data = 0;
}

void TEasyUndoList::Clear() {
  for (int I = 0; I < Count(); ++I) {
    DestroyUndoRecord(Record(I));
  }
  TEasyRecordList::Clear();
}

void TEasyUndoList::DeleteLast() {
  if (Count() > 0) {
    DestroyUndoRecord(Record(Count() - 1));
    Delete(Count() - 1);
  }
}
