// Tests of the component's containers.
#include "editor/Easyclasses.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Exercises the sorted pointer list, the list of fixed-size records and the notifier list through
// their public calls. Small integers cast to pointers serve as sortable items; the tests only
// compare them and never read through them. The notifier tests register small local observers that
// write to a shared log, so the log gives both who was told and in what order.
void* Item(NativeInt V) { return reinterpret_cast<void*>(V); }
}  // namespace

TEST(EasyClasses, SortedListHandlesDuplicatesByMode) {
  TEasySortedList L;
  for (NativeInt V : {5, 1, 9, 3}) {
    L.Add(Item(V));
  }
  // The list is 1, 3, 5, 9 by now. In the default mode a second 3 is not stored, and Add returns
  // the index of the one already there.
  EXPECT_EQ(L.Add(Item(3)), 1);
  EXPECT_EQ(L.Count(), 4);
  int Index = -1;
  EXPECT_TRUE(L.Find(Item(9), Index));
  EXPECT_EQ(Index, 3);
  // A failed Find still sets Index to the place where the item belongs: 4 would go between 3 and
  // 5, at 2.
  EXPECT_FALSE(L.Find(Item(4), Index));
  EXPECT_EQ(Index, 2);
  L.Duplicates = dupAccept;
  EXPECT_EQ(L.Add(Item(3)), 1);
  EXPECT_EQ(L.Count(), 5);
  L.Duplicates = dupError;
  EXPECT_THROW(L.Add(Item(5)), EListError);
  // With the second 3 the list is 1, 3, 3, 5, 9. The refused 5 left nothing behind, or 9 would not
  // be at 4.
  EXPECT_EQ(L.IndexOfKey(9), 4);
  EXPECT_EQ(L.IndexOfKey(7), -1);
}

TEST(EasyClasses, RecordListStoresRecordsInline) {
  TEasyRecordList L(8);
  const char Data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  L.Add(Data);
  // A null source adds a record filled with zeros.
  L.Add(nullptr);
  EXPECT_EQ(std::memcmp(L.Get(0), Data, 8), 0);
  const char Zero[8] = {};
  EXPECT_EQ(std::memcmp(L.Get(1), Zero, 8), 0);
  EXPECT_EQ(L.Capacity(), 4);
  for (int I = 0; I < 10; ++I) {
    L.Add(nullptr);
  }
  EXPECT_EQ(L.Capacity(), 12);  // 4 at a time below 9
  L.Add(nullptr);
  EXPECT_EQ(L.Capacity(), 28);  // then 16 at a time
  try {
    // There are 13 records, so 13 is the first index out of range. ADD_FAILURE is reached only if
    // Get does not throw.
    L.Get(13);
    ADD_FAILURE();
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), "List Index out of bounds Index: 13");
  }
  L.Delete(0);
  EXPECT_EQ(L.Count(), 12);
  L.Clear();
  EXPECT_EQ(L.Capacity(), 0);
  // A count set beyond the capacity gives readable, zero-filled records; a negative one is refused.
  L.Add(Data);
  L.SetCount(20);
  EXPECT_GE(L.Capacity(), 20);
  EXPECT_EQ(std::memcmp(L.Get(0), Data, 8), 0);
  EXPECT_EQ(std::memcmp(L.Get(19), Zero, 8), 0);
  L.SetCount(1);
  EXPECT_EQ(L.Count(), 1);
  EXPECT_THROW(L.SetCount(-1), EListError);
}

TEST(EasyClasses, NotifierCallsEachRegistrationOnceInOrder) {
  struct TObserver {
    std::vector<int>* Log;
    int Id;
    void Changed(TObject*, NativeInt) { Log->push_back(Id); }
  };
  std::vector<int> Log;
  TObserver A{&Log, 1};
  TObserver B{&Log, 2};
  TEasyNotifierList N;
  N.AddItem(TEasyNotifyMethod(&A, &TObserver::Changed));
  N.AddItem(TEasyNotifyMethod(&B, &TObserver::Changed));
  // A registration is known by its object and method together, so adding A again does not make a
  // second entry.
  N.AddItem(TEasyNotifyMethod(&A, &TObserver::Changed));  // moves to the end
  N.SendNotification(nullptr, 0);
  EXPECT_EQ(Log, (std::vector<int>{2, 1}));
  N.DeleteItem(TEasyNotifyMethod(&B, &TObserver::Changed));
  Log.clear();
  N.SendNotification(nullptr, 0);
  EXPECT_EQ(Log, std::vector<int>{1});
}

// Before a component goes, every registered observer that is a component hears of it (last registration first);
// an observer that unregisters another while it is told keeps that one from being told.
TEST(EasyClasses, NotifierTellsObserverComponentsThatAComponentGoes) {
  struct TObserver : TComponent {
    TObserver() : TComponent(nullptr) {}
    std::vector<std::string>* Log = nullptr;
    TEasyNotifierList* List = nullptr;
    TObserver* DropOnRemove = nullptr;
    void Changed(TObject*, NativeInt) {}
    void Notification(TComponent* AComponent, TOperation Operation) override {
      TComponent::Notification(AComponent, Operation);
      if (Operation == opRemove) {
        Log->push_back(Name() + ":" + AComponent->Name());
        if (DropOnRemove != nullptr) {
          // Changes the list while BeforeDestroy is still going through it.
          List->DeleteItem(TEasyNotifyMethod(DropOnRemove, &TObserver::Changed));
        }
      }
    }
  };
  // Not a component, so it has no Notification to call; its entry must be passed over without harm
  // to the others.
  struct TPlain {
    void Changed(TObject*, NativeInt) {}
  };
  std::vector<std::string> Log;
  TEasyNotifierList N;
  TObserver A, B, C;
  TPlain P;
  TComponent Going(nullptr);
  Going.SetName("Going");
  for (auto [O, Name] : {std::pair{&A, "A"}, {&B, "B"}, {&C, "C"}}) {
    O->SetName(Name);
    O->Log = &Log;
    O->List = &N;
  }
  N.AddItem(TEasyNotifyMethod(&A, &TObserver::Changed));
  N.AddItem(TEasyNotifyMethod(&P, &TPlain::Changed));
  N.AddItem(TEasyNotifyMethod(&B, &TObserver::Changed));
  N.AddItem(TEasyNotifyMethod(&C, &TObserver::Changed));
  N.BeforeDestroy(&Going);
  EXPECT_EQ(Log, (std::vector<std::string>{"C:Going", "B:Going", "A:Going"}));
  Log.clear();
  C.DropOnRemove = &B;
  // C is told first and removes B before its turn, but A must still be reached. A, P and C remain,
  // hence the count of 3.
  N.BeforeDestroy(&Going);
  EXPECT_EQ(Log, (std::vector<std::string>{"C:Going", "A:Going"}));
  EXPECT_EQ(N.Count(), 3);
}
