// The editor component's containers.
#include "editor/Easyclasses.h"

#include "editor/Easyregistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/StringList.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

// Searches and sorts pointer lists, stores fixed-size records in one block, calls registered
// observers and moves published properties to and from the registry. While a list is sorted, Add,
// Find and FindByKey share one binary search driven by the virtual comparisons, so changing a
// field that decides the order calls for Sort before the next search. LastFound carries the
// previous hit between searches as a hint that is compared again before use. The notifier list
// walks copies of its registrations, and the property mover calls itself for nested objects, one
// registry subkey per level.
Z_IMPLEMENT_CLASS(TEasySortedList, TList)
Z_IMPLEMENT_CLASS(TEasyRecordList, TObject)
Z_IMPLEMENT_CLASS(TEasyNotifierList, TCollection)
Z_IMPLEMENT_CLASS(TEasyNotifierListItem, TCollectionItem)
Z_IMPLEMENT_CLASS(TEasyPropsReaderWriter, TObject)

// ---- TEasySortedList ----

int TEasySortedList::CompareByKey(void* Item, NativeInt Key) {
  // The difference is taken in 64 bits because it can exceed 32: 2147483647 minus -1 is
  // 2147483648, which would turn negative in an int and reverse the order.
  const Int64 D = static_cast<Int64>(static_cast<Integer>(reinterpret_cast<NativeInt>(Item))) -
                  static_cast<Int64>(static_cast<Integer>(Key));
  return D < 0 ? -1 : (D > 0 ? 1 : 0);
}

// Passes the second item on as a key, so a subclass whose keys are not item pointers has to
// override this as well as CompareByKey.
int TEasySortedList::Compare(void* Item1, void* Item2) {
  return CompareByKey(Item1, reinterpret_cast<NativeInt>(Item2));
}

namespace {
// C returns the sign of a list item against the sought value. On a miss Index is the insertion
// point, which is 0 for an empty list.
template <class Cmp> bool SortedSearch(TEasySortedList& L, int& LastFound, Byte Duplicates, int& Index, Cmp C) {
  const int N = L.Count();
  // A repeated search for the same value ends here after one comparison. With dupAccept the
  // shortcut is left out, since the remembered item need not be the first of several equal ones.
  if (Duplicates != dupAccept && LastFound >= 0 && LastFound < N && C(L.Get(LastFound)) == 0) {
    Index = LastFound;
    return true;
  }
  bool Found = false;
  int Low = 0;
  int High = N - 1;
  while (Low <= High) {
    const int Mid = (Low + High) / 2;
    const int R = C(L.Get(Mid));
    if (R < 0) {
      Low = Mid + 1;
    } else {
      // An equal item also moves High down, so with dupAccept the search goes on to the first of
      // the equals. For 5 in 2, 5, 5, 9: Mid 1 matches and High becomes 0, Mid 0 is less and Low
      // becomes 1, the result.
      High = Mid - 1;
      if (R == 0) {
        Found = true;
        if (Duplicates != dupAccept) {
          LastFound = Mid;
          // Low is now above High, which ends the loop with Index on the match.
          Low = Mid;
        }
      }
    }
  }
  Index = Low;
  return Found;
}
}  // namespace

bool TEasySortedList::Find(void* Item, int& Index) {
  if (!Sorted) {
    Index = IndexOf(Item);
    return Index >= 0;
  }
  return SortedSearch(*this, LastFound, Duplicates, Index, [&](void* P) { return Compare(P, Item); });
}

bool TEasySortedList::FindByKey(NativeInt Key, int& Index) {
  if (!Sorted) {
    for (int I = 0; I < Count(); ++I) {
      if (CompareByKey(Get(I), Key) == 0) {
        Index = I;
        return true;
      }
    }
    // An unsorted miss reports the end of the list, so callers must check the range before using
    // Index.
    Index = Count();
    return false;
  }
  return SortedSearch(*this, LastFound, Duplicates, Index, [&](void* P) { return CompareByKey(P, Key); });
}

bool TEasySortedList::FindNearest(void* Item, int& Index) {
  int Low = 0;
  int High = Count() - 1;
  for (;;) {
    // Holds only for an empty list, as later rounds keep High at least two above Low.
    if (High < Low) {
      Index = Low;
      return false;
    }
    int Mid = (Low + High) / 2;
    LastProbe = Mid;
    const int R = Compare(Get(Mid), Item);
    if (R >= 0) {
      if (R == 0) {
        Index = Mid;
        return true;
      }
      High = Mid;
      Mid = Low;
    }
    if (High - Mid < 2) {
      Index = Mid;
      return false;
    }
    Low = Mid;
  }
}

int TEasySortedList::Add(void* Item) {
  if (!Sorted) {
    return TList::Add(Item);
  }
  int Index = 0;
  if (Find(Item, Index)) {
    if (Duplicates == dupIgnore) {
      return Index;
    }
    if (Duplicates == dupError) {
      throw EListError(Format(RtlConsts::SDuplicateItem, {reinterpret_cast<NativeInt>(Item)}));
    }
  }
  // The qualified call is needed: this class's own Insert hands sorted items back to Add and would
  // recurse without end. With dupAccept, Index is the first equal item, so the new one lands
  // before it.
  TList::Insert(Index, Item);
  return Index;
}

void TEasySortedList::Insert(int Index, void* Item) {
  if (Sorted) {
    Add(Item);
    return;
  }
  TList::Insert(Index, Item);
}

void TEasySortedList::Clear() {
  TList::Clear();
  LastFound = -1;
}

int TEasySortedList::Remove(void* Item) { return TList::Remove(Item); }

int TEasySortedList::IndexOfKey(NativeInt Key) {
  int Index = 0;
  return FindByKey(Key, Index) ? Index : -1;
}

// Both bounds are inclusive, hence the + 1 below. An empty list arrives as 0 and -1 and returns at
// once. Equal items keep their relative order.
void TEasySortedList::QuickSort(int L, int R) {
  if (L >= R) {
    return;
  }
  Pointer* Items = List();
  std::stable_sort(Items + L, Items + R + 1, [this](void* A, void* B) { return Compare(A, B) < 0; });
}

void TEasySortedList::Sort() {
  QuickSort(0, Count() - 1);
  LastFound = -1;
}

// Switching sorting on reorders the items immediately, because the binary search relies on their
// order. Switching it off leaves them where they are.
void TEasySortedList::SetSorted(bool Value) {
  if (Value != Sorted) {
    Sorted = Value;
    if (Value) {
      Sort();
    }
  }
}

// ---- TEasyRecordList ----

TEasyRecordList::TEasyRecordList(int ARecordSize) : FRecordSize(ARecordSize) {}

TEasyRecordList::~TEasyRecordList() { std::free(FBlock); }

// Starting from nothing, the capacity runs 0, 4, 8, 12, 28, 44, 60, 76, 95.
void TEasyRecordList::Grow() {
  int Delta = 4;
  if (FCapacity > 64) {
    Delta = FCapacity / 4;
  } else if (FCapacity > 8) {
    Delta = 16;
  }
  SetCapacity(FCapacity + Delta);
}

void TEasyRecordList::Error(int Index) const { throw EListError(Format(EasyConsts::SListIndexError, {Index})); }

void TEasyRecordList::SetCapacity(int N) {
  // A request below the number of records is raised to it, so shrinking never drops a record.
  if (N < FCount) {
    N = FCount;
  }
  if (N == FCapacity) {
    return;
  }
  if (N == 0) {
    std::free(FBlock);
    FBlock = nullptr;
  } else {
    // The result goes to a local first: when realloc fails the old block is still valid, and
    // FBlock must keep pointing to it.
    auto* Block = static_cast<unsigned char*>(std::realloc(FBlock, static_cast<std::size_t>(N) * FRecordSize));
    if (!Block) {
      throw EOutOfMemory(RtlConsts::SOutOfMemory);
    }
    FBlock = Block;
  }
  FCapacity = N;
}

void TEasyRecordList::SetCount(int N) {
  if (N < 0) {
    Error(N);
  }
  if (N > FCapacity) {
    SetCapacity(N);
  }
  // Clears just the added records. Shrinking keeps capacity and old bytes, so growing again has to
  // zero them here.
  if (N > FCount) {
    std::memset(FBlock + static_cast<std::size_t>(FCount) * FRecordSize, 0,
                static_cast<std::size_t>(N - FCount) * FRecordSize);
  }
  FCount = N;
}

int TEasyRecordList::Add(const void* Record) {
  if (FCount == FCapacity) {
    Grow();
  }
  unsigned char* Dest = FBlock + static_cast<std::size_t>(FCount) * FRecordSize;
  if (Record) {
    std::memcpy(Dest, Record, static_cast<std::size_t>(FRecordSize));
  } else {
    std::memset(Dest, 0, static_cast<std::size_t>(FRecordSize));
  }
  return FCount++;
}

// The pointer leads straight into the block: a change of capacity can invalidate it, and Delete
// moves other records under it.
void* TEasyRecordList::Get(int Index) const {
  if (Index < 0 || Index >= FCount) {
    Error(Index);
  }
  return FBlock + static_cast<std::size_t>(Index) * FRecordSize;
}

void TEasyRecordList::Delete(int Index) {
  if (Index < 0 || Index >= FCount) {
    Error(Index);
  }
  unsigned char* At = FBlock + static_cast<std::size_t>(Index) * FRecordSize;
  // Source and target overlap, which memmove allows. Deleting index 2 of 5 moves two records down;
  // deleting the last moves zero bytes.
  std::memmove(At, At + FRecordSize, static_cast<std::size_t>(FCount - Index - 1) * FRecordSize);
  --FCount;
}

void TEasyRecordList::Clear() {
  // The count must drop first, or SetCapacity would raise the 0 back to it and free nothing.
  FCount = 0;
  SetCapacity(0);
}

// ---- TEasyNotifierList ----

TEasyNotifierList* CreateNotifierList() { return new TEasyNotifierList(); }

TEasyNotifierList::TEasyNotifierList() : TCollection(TEasyNotifierListItem::StaticClass()) {}

void TEasyNotifierList::AddItem(const TEasyNotifyMethod& Method) {
  DeleteItem(Method);
  auto* Item = new TEasyNotifierListItem(this);
  Item->Method = Method;
  Item->AfterConstruction();
}

// One removal is enough, because AddItem deletes an identical registration before it adds one.
// Returning at once also avoids walking on over shifted indexes.
void TEasyNotifierList::DeleteItem(const TEasyNotifyMethod& Method) {
  for (int I = 0; I < Count(); ++I) {
    if (static_cast<TEasyNotifierListItem*>(Items(I))->Method.SameAs(Method)) {
      Delete(I);
      return;
    }
  }
}

namespace {
// Reaches a component's protected Notification from outside its class.
struct TNotificationAccess : TComponent {
  // Naming the member through the derived struct satisfies the protected access rule, while the
  // resulting pointer still belongs to TComponent and so fits any observer.
  static void Removed(TComponent* Observer, TComponent* Component) {
    (Observer->*(&TNotificationAccess::Notification))(Component, opRemove);
  }
};
}  // namespace

void TEasyNotifierList::BeforeDestroy(TComponent* Component) {
  // From the last registration to the first; an observer may unregister (itself or others) while it is told,
  // so the walk goes over a copy and skips registrations that are gone by their turn.
  std::vector<std::pair<Integer, TComponent*>> Observers;
  for (int I = Count() - 1; I >= 0; --I) {
    auto* Item = static_cast<TEasyNotifierListItem*>(Items(I));
    // Methods bound to objects that are not components are passed over, as those have no
    // Notification to call.
    if (auto* Observer = dynamic_cast<TComponent*>(Item->Method.Object())) {
      Observers.emplace_back(Item->ID(), Observer);
    }
  }
  for (const auto& [Id, Observer] : Observers) {
    // The lookup goes by ID, so a deleted item is never dereferenced.
    if (FindItemID(Id)) {
      TNotificationAccess::Removed(Observer, Component);
    }
  }
}

void TEasyNotifierList::SendNotification(TObject* Sender, NativeInt Data) {
  // Observers may register or unregister while they are called: walk a copy of the registrations and
  // skip those that are gone by the time their turn comes.
  const int N = Count();
  if (N == 0) {
    return;
  }
  std::vector<std::pair<Integer, TEasyNotifyMethod>> Snapshot;
  Snapshot.reserve(static_cast<std::size_t>(N));
  for (int I = 0; I < N; ++I) {
    auto* Item = static_cast<TEasyNotifierListItem*>(Items(I));
    // The method is copied along with the ID, so a call stays valid even if the observer deletes
    // its own registration during it. Registrations added during the walk are not in the copy and
    // wait for the next notification.
    Snapshot.emplace_back(Item->ID(), Item->Method);
  }
  for (const auto& [Id, Method] : Snapshot) {
    if (FindItemID(Id)) {
      Method(Sender, Data);
    }
  }
}

// ---- TEasyPropsReaderWriter ----

namespace {
// A reference to a component is a link to another object, not a part of this one: it is not moved.
bool IsComponent(TObject* Value) { return dynamic_cast<TComponent*>(Value) != nullptr; }
}  // namespace

void TEasyPropsReaderWriter::WriteProperty(TPersistent* Instance, PPropInfo Prop) {
  const std::string& Name = Prop->Name;
  switch (Prop->PropType->Kind) {
    case tkMethod: return;
    case tkClass: {
      TObject* Value = GetObjectProp(Instance, Prop);
      // String lists and collections are persistent objects too, so they are tested before the
      // general case. A null object matches none of the branches and writes nothing.
      if (auto* Strings = dynamic_cast<TStrings*>(Value)) {
        WriteVarToRegistry(FKey, Name, Variant(Strings->Text()));
      } else if (auto* Collection = dynamic_cast<TCollection*>(Value)) {
        TMemoryStream Stream;
        {
          // The inner scope ends the writer before the stream is stored, so its output is complete
          // by then.
          TWriter Writer(&Stream);
          Writer.WriteCollection(Collection);
        }
        WriteStreamToRegistry(FKey, Name, &Stream);
      } else if (auto* Object = dynamic_cast<TPersistent*>(Value); Object != nullptr && !IsComponent(Value)) {
        // With FKey "A\B" and a property named Font, the nested values go below "A\B\Font".
        TEasyPropsReaderWriter Nested(FKey + "\\" + Name);
        for (PPropInfo Sub : GetPropList(Object)) {
          if (IsStoredProp(Object, Sub)) {
            Nested.WriteProperty(Object, Sub);
          }
        }
      }
      return;
    }
    default: WriteVarToRegistry(FKey, Name, GetPropValue(Instance, Name));
  }
}

void TEasyPropsReaderWriter::ReadProperty(TPersistent* Instance, PPropInfo Prop) {
  const std::string& Name = Prop->Name;
  switch (Prop->PropType->Kind) {
    case tkMethod: return;
    case tkClass: {
      TObject* Value = GetObjectProp(Instance, Prop);
      if (auto* Strings = dynamic_cast<TStrings*>(Value)) {
        // The current text serves as the fallback, so a missing value sets the same text again.
        Strings->SetText(ReadVarFromRegistry(FKey, Name, Variant(Strings->Text())).AsString());
      } else if (auto* Collection = dynamic_cast<TCollection*>(Value)) {
        std::unique_ptr<TMemoryStream> Stream(ReadStreamFromRegistry(FKey, Name));
        if (Stream != nullptr) {
          Stream->SetPosition(0);
          TReader Reader(Stream.get());
          // WriteCollection puts this marker in front of the items and ReadCollection expects it
          // to be consumed already.
          Reader.CheckValue(vaCollection);
          Reader.ReadCollection(Collection);
        }
      } else if (auto* Object = dynamic_cast<TPersistent*>(Value); Object != nullptr && !IsComponent(Value)) {
        TEasyPropsReaderWriter Nested(FKey + "\\" + Name);
        for (PPropInfo Sub : GetPropList(Object)) {
          if (IsStoredProp(Object, Sub)) {
            Nested.ReadProperty(Object, Sub);
          }
        }
      }
      return;
    }
    default:
      // Read-only properties are skipped here. The class branch needs no such test, since it fills
      // the existing object in place.
      if (Prop->HasSetter) {
        SetPropValue(Instance, Name, ReadVarFromRegistry(FKey, Name, GetPropValue(Instance, Name)));
      }
  }
}
