// Record lists, method lists, stacks, the index quicksort and linked components.
#include "suitebase/Containers.h"

#include "platform/classes/TypInfo.h"
#include "platform/win/ShlObj.h"
#include "suitebase/Zizudo.h"
#include "tests/support/UnitsEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

using namespace Vivaridiriz;

// Pins down how the basic containers grow, shrink and fail: lists of fixed-size raw records,
// method lists, stacks, a quicksort that works on indexes, and a component that watches another
// object. The failure cases also check what is left behind, since a refused load or collapse must
// not change the contents. Tests that touch the memory manager or the global notifiers restore
// them or check that no registration remains. The classes near the end publish methods by name for
// the slot lookup.
TEST(RecordList, GrowsTo32ThenDoublesAndChecksIndexes) {
  TRecordList L(8);
  const std::int64_t V = 7;
  EXPECT_EQ(L.Add(&V), 0);
  EXPECT_EQ(L.Capacity(), 32);
  // These 32 empty records bring the count to 33, one more than the first capacity, which forces
  // the step to 64.
  for (int I = 1; I < 33; ++I) {
    (void)L.Add(nullptr);
  }
  EXPECT_EQ(L.Count(), 33);
  EXPECT_EQ(L.Capacity(), 64);
  EXPECT_EQ(*static_cast<std::int64_t*>(L.Get(0)), 7);
  EXPECT_EQ(*static_cast<std::int64_t*>(L.Get(32)), 0);  // zero-filled
  EXPECT_NO_THROW((void)L.Get(33));                      // the next free record
  EXPECT_THROW((void)L.Get(34), EListError);
  // Delete is stricter than Get: with 33 records, index 33 can be read but not deleted.
  EXPECT_THROW(L.Delete(33), EListError);
  L.Delete(32);
  EXPECT_EQ(L.Count(), 32);
}

TEST(RecordList, SavesAndLoadsByteExact) {
  TRecordList L(3);
  for (int I = 0; I < 5; ++I) {
    const Byte Rec[3] = {static_cast<Byte>(I), 0xAB, static_cast<Byte>(0xF0 + I)};
    (void)L.Add(Rec);
  }
  TMemoryStream S;
  L.SaveToStream(&S);
  // A four-byte count is followed by five records of three bytes, with no padding between them.
  EXPECT_EQ(S.Size(), 4 + 15);
  S.SetPosition(0);
  TRecordList Back(3);
  Back.LoadFromStream(&S);
  EXPECT_EQ(Back.Count(), 5);
  // Loading allocates exactly the stored count instead of following the 32-record growth steps.
  EXPECT_EQ(Back.Capacity(), 5);
  EXPECT_EQ(std::memcmp(Back.Data(), L.Data(), 15), 0);
}

namespace {
// The largest block asked of the memory manager while it is installed.
NativeInt LargestRequest = 0;
// The previous manager, to which the counting functions pass each request. It must be filled
// before they are installed, or they would call null pointers.
TMemoryManager Chained{};
void* CountingGetMem(NativeInt Size) {
  LargestRequest = std::max(LargestRequest, Size);
  return Chained.GetMem(Size);
}
// Reallocation is measured too, because a list that already holds records may grow its existing
// block.
void* CountingReallocMem(void* P, NativeInt Size) {
  LargestRequest = std::max(LargestRequest, Size);
  return Chained.ReallocMem(P, Size);
}
}  // namespace

TEST(RecordList, ACountBeyondTheStreamFailsAndChangesNothing) {
  TRecordList L(4);
  // One record is present beforehand, so a load that cleared the list before failing would be
  // noticed.
  const Integer Keep = 0x11223344;
  (void)L.Add(&Keep);
  TMemoryStream S;
  const Byte Header[4] = {0xFF, 0xFF, 0xFF, 0x0F};  // 268 million records of 4 bytes, and no data
  S.WriteBuffer(Header, 4);
  S.SetPosition(0);
  GetMemoryManager(Chained);
  // FreeMem can stay as it is, because the blocks come from the chained manager anyway.
  SetMemoryManager(TMemoryManager{&CountingGetMem, Chained.FreeMem, &CountingReallocMem});
  LargestRequest = 0;
  EXPECT_THROW(L.LoadFromStream(&S), EReadError);
  // The old manager is back before the checks run. The expectation above does not end the test
  // when it fails, so this line is reached either way.
  SetMemoryManager(Chained);
  // The limit leaves room for small allocations during the load and still catches a block of about
  // 1 GB.
  EXPECT_LT(LargestRequest, 4096);  // the stored count was never allocated
  EXPECT_EQ(L.Count(), 1);
  EXPECT_EQ(*static_cast<Integer*>(L.Get(0)), Keep);
}

TEST(MethodList, RemovesTheFirstEqualMethod) {
  struct TTarget {
    void A() {}
    void B() {}
  } T1, T2;
  using M = TDCMethod<void()>;
  TMethodList L;
  L.Add(M::Of<&TTarget::A>(&T1).Rec());
  L.Add(M::Of<&TTarget::A>(&T2).Rec());
  L.Add(M::Of<&TTarget::B>(&T1).Rec());
  // This method shares its code with the third entry and its object with the second. Nothing is
  // removed, so both parts must match.
  L.Remove(M::Of<&TTarget::B>(&T2).Rec());  // absent: nothing
  EXPECT_EQ(L.GetCount(), 3);
  L.Remove(M::Of<&TTarget::A>(&T2).Rec());
  EXPECT_EQ(L.GetCount(), 2);
  // The entry behind the removed one moved down from index 2 to 1.
  EXPECT_TRUE(isMethodsEqual(L.Get(1), M::Of<&TTarget::B>(&T1).Rec()));
}

TEST(Stacks, PopOnAnEmptyStackRaisesStackIsEmpty) {
  TIntStack S;
  S.Push(-5);
  EXPECT_EQ(S.Pop(), -5);
  EXPECT_TRUE(S.IsEmpty());
  TVariantStack V;
  // S was emptied above and V was never filled. The loop sees both as TObject, so the address
  // decides which Pop to call.
  for (TObject* Stack : {static_cast<TObject*>(&S), static_cast<TObject*>(&V)}) {
    try {
      if (Stack == &S) {
        (void)S.Pop();
      } else {
        (void)V.Pop();
      }
      // Unlike FAIL, this does not leave the test, so the second stack is still tried.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Stack is empty");
    }
  }
}

TEST(VariantStack, BlocksOf1024CollapseAndExpand) {
  TVariantStack S;
  // One item more than a block holds, so a second block is needed; popping that item releases it
  // again.
  for (int I = 0; I < 1025; ++I) {
    S.PushInt(I);
  }
  EXPECT_EQ(S.BlockCount(), 2);
  EXPECT_EQ(S.Pop().AsInteger(), 1024);
  EXPECT_EQ(S.BlockCount(), 1);
  EXPECT_EQ(S.Items(1023)->AsInteger(), 1023);
  // An index past the top gives null rather than an exception.
  EXPECT_EQ(S.Items(1024), nullptr);

  S.Collapse(0);
  EXPECT_EQ(S.Count(), 1024);
  EXPECT_THROW(S.Collapse(1025), Exception);
  EXPECT_EQ(S.Count(), 1024);
  // Items are dropped from the top: 1024 less 1000 leaves the oldest 24, with values 0 to 23.
  S.Collapse(1000);
  EXPECT_EQ(S.Count(), 24);
  EXPECT_EQ(S.Items(23)->AsInteger(), 23);

  TVariantStack E;
  E.Expand(5);
  ASSERT_EQ(E.Count(), 5);
  for (int I = 0; I < 5; ++I) {
    // Slots added by Expand hold integers; they are not empty variants.
    EXPECT_EQ(VarType(*E.Items(I)), varInteger);
    EXPECT_EQ(E.Items(I)->AsInteger(), 3);
  }
  Variant* Slots[2] = {};
  // The array receives pointers into the stack, not copies. Starting at index 3, the second one is
  // item 4.
  E.FillWithItems(Slots, 3, 2);
  EXPECT_EQ(Slots[1], E.Items(4));
}

TEST(DCQuickSort, SortsAsStdSortAndNeverExchangesEqualItems) {
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937 Rng(42);
  // With N = 0 the bounds are 0 and -1, and the sort must accept that as an empty range.
  for (const int N : {0, 1, 2, 7, 100000}) {
    std::vector<int> Values(static_cast<std::size_t>(N));
    for (int& X : Values) {
      X = static_cast<int>(Rng() % (N < 100 ? 3 : 50000));  // many equal values
    }
    std::vector<int> Expected = Values;
    std::sort(Expected.begin(), Expected.end());
    bool ExchangedEqual = false;
    // The sort sees only indexes; both callbacks must work on the same vector, or the order it
    // compares is not the one it changes.
    DCQuickSort(
        0, N - 1, [&](Integer A, Integer B) { return CompareValues(Values[A], Values[B]); },
        [&](Integer A, Integer B) {
          // Exchanging an index with itself would count as well, so the sort has to skip that case
          // too.
          ExchangedEqual = ExchangedEqual || Values[A] == Values[B];
          std::swap(Values[A], Values[B]);
        });
    EXPECT_EQ(Values, Expected) << N;
    EXPECT_FALSE(ExchangedEqual) << N;
  }
}

TEST(LinkedComponent, ForwardsAReleasedComponentToItsOwnerAndAnyObjectToItsOwnHandler) {
  struct TOwner : TComponent {
    using TComponent::TComponent;
    std::vector<std::pair<TComponent*, TOperation>> Heard;
    void Notification(TComponent* AComponent, TOperation Operation) override {
      TComponent::Notification(AComponent, Operation);
      Heard.emplace_back(AComponent, Operation);
    }
  };
  auto* Owner = new TOwner(nullptr);
  auto* Link = new ZEZLinkedComponent(Owner);
  auto* Watched = new TComponent(nullptr);
  Link->SetLink(Watched);
  // Notifications from setting up the link are dropped, so the first entry checked below belongs
  // to the deletion.
  Owner->Heard.clear();
  delete Watched;
  EXPECT_EQ(Link->Link(), nullptr);
  ASSERT_FALSE(Owner->Heard.empty());
  EXPECT_EQ(Owner->Heard[0].first, Watched);
  EXPECT_EQ(Owner->Heard[0].second, opRemove);

  // A released plain object is gone when it is reported: the owner's Notification, which would look into it,
  // hears nothing; the link is cleared all the same.
  auto* Plain = new TObject();
  Link->SetLink(Plain);
  Owner->Heard.clear();
  delete Plain;
  EXPECT_EQ(Link->Link(), nullptr);
  EXPECT_TRUE(Owner->Heard.empty());

  // A handler of its own hears the address, to use as a key.
  void* Reported = nullptr;
  Link->SetOnLinkNotify([&Reported](TComponent* C, TOperation) { Reported = C; });
  auto* Keyed = new TObject();
  Link->SetLink(Keyed);
  delete Keyed;
  EXPECT_EQ(Reported, static_cast<void*>(Keyed));

  // The watched object is still alive when the linked component goes. A registration left behind
  // would make the later deletion of Kept report to a freed component.
  auto* Kept = new TObject();
  Link->SetLink(Kept);
  delete Owner;  // frees the linked component, which withdraws its registration
  EXPECT_EQ(Zizudo::GlobalNotifierCount(), 0);
  delete Kept;
}

TEST(Routines, SmallHelpers) {
  Integer A = 5, B = 2;
  SwapMaxInt(A, B);
  EXPECT_EQ(A, 2);
  // The values are exchanged only when the first is greater, so the second call changes nothing.
  SwapMaxInt(A, B);
  EXPECT_EQ(B, 5);
  EXPECT_TRUE(StrToBool("tRUE"));
  // Text other than true gives false instead of an error.
  EXPECT_FALSE(StrToBool("yes"));
  Pointer P = nullptr;
  GetMem0(P, 48);
  EXPECT_TRUE(std::all_of(static_cast<Byte*>(P), static_cast<Byte*>(P) + 48, [](Byte X) { return X == 0; }));
  FreePointer(P);
  EXPECT_EQ(P, nullptr);
  TList L1, L2;
  L1.Add(&A);
  L1.Add(&B);
  CopyList(&L1, &L2);
  AppendList(&L1, &L2);
  EXPECT_EQ(L2.Count(), 4);
  // Each pointer is in L2 twice, and the first position is returned.
  EXPECT_EQ(ListIndexOf(&L2, &B), 1);
  EXPECT_EQ(ListIndexOf(&L2, nullptr), -1);
}

namespace {
class TCounted : public TInterfacedObject {
public:
  // The counter belongs to the caller and must outlive the object, since the destructor writes to
  // it.
  explicit TCounted(int& Freed) : FFreed(Freed) {}
  ~TCounted() override { ++FFreed; }

private:
  int& FFreed;
};

class THandlers : public TPersistent {
  Z_CLASS(THandlers, TPersistent)
public:
  void Clicked(TObject*) {}
  void Closed(TObject*) {}
  static void Publish(TMetaClass& Meta) {
    TPublisher<THandlers> P(Meta);
    P.Method("Clicked", &THandlers::Clicked);
    P.Method("Closed", &THandlers::Closed);
  }
};
class TMoreHandlers : public THandlers {
  Z_CLASS(TMoreHandlers, THandlers)
public:
  void Clicked2(TObject*) {}
  static void Publish(TMetaClass& Meta) {
    TPublisher<TMoreHandlers> P(Meta);
    P.Method("Clicked", &TMoreHandlers::Clicked2);  // its own handler under the inherited name
  }
};
}  // namespace
Z_IMPLEMENT_CLASS_PUBLISHED(THandlers, TPersistent, THandlers::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TMoreHandlers, THandlers, TMoreHandlers::Publish)

TEST(Routines, InterfaceListsReleaseTheirReferences) {
  int Freed = 0;
  auto* Kept = new TCounted(Freed);
  Kept->_AddRef();  // a reference held elsewhere survives the list
  auto* List = new TList();
  for (TInterfacedObject* O : {static_cast<TInterfacedObject*>(new TCounted(Freed)), static_cast<TInterfacedObject*>(Kept)}) {
    O->_AddRef();
    List->Add(O);
  }
  List->Add(nullptr);
  // Kept holds two references and drops to one, while the new object loses its only one and is
  // freed. The null entry must be skipped.
  ClearInterfaceList(List);
  EXPECT_EQ(List->Count(), 0);
  EXPECT_EQ(Freed, 1);
  Kept->_AddRef();
  List->Add(Kept);
  // This also frees the list and clears the caller's pointer; Kept is left with the outside
  // reference alone.
  FreeInterfaceList(List);
  EXPECT_EQ(List, nullptr);
  EXPECT_EQ(Kept->RefCount(), 1);
  Kept->_Release();
  EXPECT_EQ(Freed, 2);
  ClearInterfaceList(nullptr);  // nothing
}

TEST(Routines, VirtualProcAddressFindsTheSameSlotInAnotherClass) {
  const TMethodEntry* Clicked = MethodAddress(THandlers::StaticClass(), "Clicked");
  const TMethodEntry* Closed = MethodAddress(THandlers::StaticClass(), "Closed");
  ASSERT_NE(Clicked, nullptr);
  // The entry names a slot in the first class, and the answer is what the second class has in that
  // slot. Closed is not published again, so the inherited entry itself comes back.
  const TMethodEntry* Override = GetVirtualProcAddress(THandlers::StaticClass(), TMoreHandlers::StaticClass(), Clicked);
  ASSERT_NE(Override, nullptr);
  EXPECT_NE(Override, Clicked);
  EXPECT_EQ(Override, MethodAddress(TMoreHandlers::StaticClass(), "Clicked"));
  EXPECT_EQ(GetVirtualProcAddress(THandlers::StaticClass(), TMoreHandlers::StaticClass(), Closed), Closed);
  // A procedure that is no method of the first class has no slot.
  EXPECT_EQ(GetVirtualProcAddress(TPersistent::StaticClass(), TMoreHandlers::StaticClass(), Clicked), nullptr);
  EXPECT_EQ(GetVirtualProcAddress(THandlers::StaticClass(), TPersistent::StaticClass(), Clicked), nullptr);
}

TEST(Routines, OleStringsAreWideCopiesOfCodePage1252) {
  char16_t* W = DCStringToOleSt("Gr\xFC\xDF \x80!");
  ASSERT_NE(W, nullptr);
  // Byte 0x80 is the telling one: code page 1252 maps it to U+20AC, while plain widening would
  // give U+0080.
  EXPECT_EQ(std::u16string(W), u"Gr\u00FC\u00DF \u20AC!");
  CoTaskMemFree(W);
  // Empty text still yields an allocated string holding just the terminator, so the caller has to
  // free it as well.
  char16_t* Empty = DCStringToOleSt("");
  EXPECT_EQ(Empty[0], 0);
  CoTaskMemFree(Empty);
}
