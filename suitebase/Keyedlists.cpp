// Keyed sorted lists.
#include "suitebase/Keyedlists.h"

#include "platform/rtl/ScopeGuard.h"
#include "suitebase/Dcmethod.h"
#include "suitebase/Zizudo.h"

namespace Vivaridiriz {

// Keeps items in the order of a key that KeyByItem takes from them, so a descendant changes the
// ordering by overriding that one method. The record lists make their records through a class
// reference, own them and free them on deletion. The last list also watches its key objects
// through a release callback, which drops the entry. A key must not change while its record is in
// the list, since the order rests on it.
Z_IMPLEMENT_CLASS(TSortedCustomData, TObject)
Z_IMPLEMENT_CLASS(TSortedListData, TSortedCustomData)
Z_IMPLEMENT_CLASS(TSortedKeyList, Videroriz::TSortedList)
Z_IMPLEMENT_CLASS(TSortedKeyDataList, TSortedKeyList)
Z_IMPLEMENT_CLASS(TSortedCompKeyList, TSortedKeyDataList)

Integer TSortedKeyList::CompareWithKey(Pointer Item, Pointer Key) { return ComparePointers(KeyByItem(Item), Key); }

Integer TSortedKeyList::Compare(Pointer Item1, Pointer Item2) {
  return ComparePointers(KeyByItem(Item1), KeyByItem(Item2));
}

Pointer TSortedKeyList::KeyByItem(Pointer Item) { return Item; }

TSortedKeyDataList::TSortedKeyDataList(TClass ARecordClass)
    : FRecordClass(ARecordClass != nullptr ? ARecordClass : TSortedCustomData::StaticClass()) {}

TSortedKeyDataList::~TSortedKeyDataList() {
  for (Integer I = Count() - 1; I >= 0; --I) {
    delete static_cast<TSortedCustomData*>(Get(I));
  }
  Clear();
}

void TSortedKeyDataList::Delete(Integer Index) {
  // Fetched first because Index no longer names this record once the entry is out of the list.
  auto* Rec = static_cast<TSortedCustomData*>(Get(Index));
  TSortedKeyList::Delete(Index);
  delete Rec;
}

Pointer TSortedKeyDataList::KeyByItem(Pointer Item) { return static_cast<TSortedCustomData*>(Item)->Key; }

NativeInt TSortedKeyDataList::ItemByKey(Pointer Key) {
  // Only records of TSortedListData or a descendant have Data, so this test must come before the
  // cast below.
  if (!FRecordClass->InheritsFrom(TSortedListData::StaticClass())) {
    return 0;
  }
  auto* Rec = static_cast<TSortedListData*>(TSortedKeyList::ItemByKey(Key));
  return Rec != nullptr ? Rec->Data : 0;
}

TSortedCustomData* TSortedKeyDataList::Add(Pointer Key) {
  TObject* Made = FRecordClass->NewInstance(static_cast<TObject*>(Key));
  auto* Rec = dynamic_cast<TSortedCustomData*>(Made);
  if (Rec == nullptr) {
    delete Made;
    throw Exception(Format("Class %s cannot hold keyed records", {FRecordClass->ClassName()}));
  }
  Rec->Key = Key;
  // Frees the record if the insertion throws. After Release it belongs to the list, unless the
  // duplicate check below frees it.
  TScopeGuard FreeRec([Rec] { delete Rec; });
  const Integer Index = TSortedKeyList::Add(Rec);
  FreeRec.Release();
  // A key already held (duplicates ignored) keeps its record; the new one is not needed.
  auto* Held = static_cast<TSortedCustomData*>(Get(Index));
  if (Held != Rec) {
    delete Rec;
  }
  return Held;
}

TSortedCompKeyList::TSortedCompKeyList(TClass ARecordClass) : TSortedKeyDataList(ARecordClass) {}

TSortedCompKeyList::~TSortedCompKeyList() {
  // Emptied here through this class's Delete, which withdraws the callback of each key. The base
  // destructor would free the records but leave callbacks pointing at a dead list.
  while (Count() > 0) {
    Delete(Count() - 1);
  }
}

void TSortedCompKeyList::Delete(Integer Index) {
  auto* Rec = static_cast<TSortedCustomData*>(Get(Index));
  Zizudo::dcRemoveFreeNotification(static_cast<TObject*>(Rec->Key),
                                   Zizudo::TFreeNotifyProc::Of<&TSortedCompKeyList::Notification>(this));
  TSortedKeyDataList::Delete(Index);
}

TSortedCustomData* TSortedCompKeyList::Add(Pointer Key) {
  const Integer Before = Count();
  TSortedCustomData* Rec = TSortedKeyDataList::Add(Key);
  // An unchanged count means the key was already held and is already watched, so it is not
  // registered twice.
  if (Count() != Before) {
    Zizudo::dcAddFreeNotification(static_cast<TObject*>(Key),
                                  Zizudo::TFreeNotifyProc::Of<&TSortedCompKeyList::Notification>(this));
  }
  return Rec;
}

void TSortedCompKeyList::Notification(void* Obj) {
  // The key's registration went with its release, and the key may already be gone: only the record goes.
  for (Integer Index = IndexOfKey(Obj); Index >= 0; Index = IndexOfKey(Obj)) {
    TSortedKeyDataList::Delete(Index);
  }
}

}  // namespace Vivaridiriz
