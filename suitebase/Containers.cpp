// Record lists, method lists, stacks, linked components, the index quicksort and small routines.
#include "suitebase/Containers.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/ShlObj.h"
#include "suitebase/Zizudo.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Vivaridiriz {

// Keeps records, methods and variants in hand-managed memory, ties components to objects that may
// be freed first, and supplies list helpers and an index-based quicksort. TRecordList holds
// fixed-size records in one block that may move as it grows, and TMethodList copies its method
// records in and out of such a list. TVariantStack uses separate blocks that stay in place, just
// as many as its item count needs. ZEZLinkedComponent learns of its link's end through
// Notification or through a free notification, and clears FLink in both. Empty stacks raise
// through the local Error, bad indexes and counts of the record lists through TList::Error.
Z_IMPLEMENT_CLASS(TMethodList, TObject)
Z_IMPLEMENT_CLASS(TIntStack, TList)
Z_IMPLEMENT_CLASS(TVariantStack, TObject)
Z_IMPLEMENT_CLASS(TMultiReadExclusiveWriteSynchronizer, TObject)
Z_IMPLEMENT_CLASS(ZEZLinkedComponent, TComponent)

TClass TRecordList::StaticClass() {
  // Built on the first call, so the parent's class record is fetched when needed and does not
  // depend on the order in which static objects are initialised.
  static const TMetaClass Meta("TRecordList", TInterfacedObject::StaticClass(), nullptr);
  return &Meta;
}

// ---- TRecordList ----

TRecordList::TRecordList(Integer ARecordSize) : FRecordSize(ARecordSize > 0 ? ARecordSize : 1) {}

TRecordList::~TRecordList() { Clear(); }

Pointer TRecordList::Get(Integer Index) const {
  if (Index < 0 || Index > FCount) {
    TList::Error(RtlConsts::SListIndexError, Index);
  }
  return FData + static_cast<std::ptrdiff_t>(Index) * FRecordSize;
}

Integer TRecordList::Add(const void* Source) {
  // Growing may move the block, so Dest is worked out only afterwards. A null Source appends a
  // record of zero bytes.
  Grow(FCount);
  Byte* Dest = FData + static_cast<std::ptrdiff_t>(FCount) * FRecordSize;
  if (Source != nullptr) {
    std::memcpy(Dest, Source, static_cast<std::size_t>(FRecordSize));
  } else {
    std::memset(Dest, 0, static_cast<std::size_t>(FRecordSize));
  }
  return FCount++;
}

void TRecordList::Delete(Integer Index) {
  if (Index < 0 || Index >= FCount) {
    TList::Error(RtlConsts::SListIndexError, Index);
  }
  --FCount;
  if (Index < FCount) {
    Byte* At = FData + static_cast<std::ptrdiff_t>(Index) * FRecordSize;
    // The count is already lowered, so it equals the number of records behind Index. Deleting
    // index 1 of 4 moves 2 records down; deleting the last moves none.
    std::memmove(At, At + FRecordSize, static_cast<std::size_t>(FCount - Index) * FRecordSize);
  }
}

void TRecordList::Grow(Integer Index) {
  if (Index >= FCapacity) {
    // Doubling stops at the largest Integer instead of overflowing. An empty list gets room for 32
    // records and the 33rd Add makes it 64, while SetCount(100) on a capacity of 32 asks for
    // exactly 100.
    const Integer Doubled =
        FCapacity > std::numeric_limits<Integer>::max() / 2 ? std::numeric_limits<Integer>::max() : 2 * FCapacity;
    SetCapacity(std::max(Index, std::max(Doubled, 32)));
  }
}

void TRecordList::SetCapacity(Integer N) {
  if (N < 0) {
    TList::Error(RtlConsts::SListCapacityError, N);
  }
  if (N == FCapacity) {
    return;
  }
  // Multiplied in 64 bits, because the product of count and record size can exceed an Integer.
  const Int64 Bytes = static_cast<Int64>(N) * FRecordSize;
  if (Bytes > std::numeric_limits<NativeInt>::max() / 2) {
    throw EOutOfMemory(RtlConsts::SOutOfMemory);
  }
  FData = static_cast<Byte*>(ReallocMem(FData, static_cast<NativeInt>(Bytes)));
  FCapacity = N;
  // Shrinking below the count drops the records at the end, so FCount never stays above FCapacity.
  if (FCount > N) {
    FCount = N;
  }
}

// Grow only makes room: records gained here are not filled, unlike those of Add with a null
// Source.
void TRecordList::SetCount(Integer N) {
  if (N < 0) {
    TList::Error(RtlConsts::SListCountError, N);
  }
  Grow(N);
  FCount = N;
}

void TRecordList::Clear() {
  SetCapacity(0);
  FCount = 0;
}

void TRecordList::SaveToStream(TStream* Stream) const {
  // The count goes out lowest byte first, whatever the machine's byte order: 258 is written as 2,
  // 1, 0, 0. The records follow as raw bytes without their size, so the list that loads them needs
  // the same FRecordSize.
  const Byte CountBytes[4] = {static_cast<Byte>(FCount), static_cast<Byte>(FCount >> 8),
                              static_cast<Byte>(FCount >> 16), static_cast<Byte>(FCount >> 24)};
  Stream->WriteBuffer(CountBytes, 4);
  const Int64 Bytes = static_cast<Int64>(FCount) * FRecordSize;
  if (Bytes > 0) {
    Stream->WriteBuffer(FData, static_cast<LongInt>(Bytes));
  }
}

void TRecordList::LoadFromStream(TStream* Stream) {
  Byte CountBytes[4] = {};
  Stream->ReadBuffer(CountBytes, 4);
  const auto N = static_cast<Integer>(
      static_cast<std::uint32_t>(CountBytes[0]) | static_cast<std::uint32_t>(CountBytes[1]) << 8 |
      static_cast<std::uint32_t>(CountBytes[2]) << 16 | static_cast<std::uint32_t>(CountBytes[3]) << 24);
  const Int64 Bytes = static_cast<Int64>(N) * FRecordSize;
  const Int64 Left = Stream->Size() - Stream->Position();
  // The stored count is checked against what the stream holds before anything is allocated or changed.
  if (N < 0 || Bytes > Left || Bytes > std::numeric_limits<LongInt>::max()) {
    throw EReadError(RtlConsts::SReadError);
  }
  Byte* Fresh = Bytes > 0 ? static_cast<Byte*>(GetMem(static_cast<NativeInt>(Bytes))) : nullptr;
  if (Bytes > 0) {
    // Frees the new block if the read raises; Release hands it over to the list once the read has
    // succeeded.
    TScopeGuard FreeFresh([Fresh] { FreeMem(Fresh); });
    Stream->ReadBuffer(Fresh, static_cast<LongInt>(Bytes));
    FreeFresh.Release();
  }
  // The old records go only now, after a complete read, so a failed load leaves the list as it
  // was.
  FreeMem(FData);
  FData = Fresh;
  FCapacity = N;
  FCount = N;
}

// ---- TMethodList ----

TMethodList::TMethodList() : FList(new TRecordList(static_cast<Integer>(sizeof(TDCMethodRec)))) {}

TMethodList::~TMethodList() { delete FList; }

void TMethodList::Add(const TDCMethodRec& Method) {
  (void)FList->Add(&Method);  // appended; its index is Count - 1
}

void TMethodList::Delete(Integer Index) { FList->Delete(Index); }

void TMethodList::Clear() { FList->Clear(); }

TDCMethodRec TMethodList::Get(Integer Index) const {
  // An index equal to the count is refused here because the record list's Get lets it through;
  // negative indexes are refused there.
  if (Index >= FList->Count()) {
    TList::Error(RtlConsts::SListIndexError, Index);
  }
  TDCMethodRec Result;
  std::memcpy(&Result, FList->Get(Index), sizeof(Result));
  return Result;
}

void TMethodList::Remove(const TDCMethodRec& Method) {
  for (Integer I = 0; I < FList->Count(); ++I) {
    if (isMethodsEqual(Get(I), Method)) {
      FList->Delete(I);
      return;
    }
  }
}

// ---- TIntStack ----

void TIntStack::Push(Integer Value) {
  (void)Add(reinterpret_cast<Pointer>(static_cast<NativeInt>(Value)));  // pushed on top
}

Integer TIntStack::Pop() {
  if (Count() == 0) {
    // Qualified because inside a TList descendant a plain Error would find the member of TList
    // first.
    Vivaridiriz::Error(SStackEmpty);
  }
  const auto Value = static_cast<Integer>(reinterpret_cast<NativeInt>(Last()));
  TList::Delete(Count() - 1);
  return Value;
}

// ---- TVariantStack ----

TVariantStack::TVariantStack() : FBlockList(new TList()) {}

TVariantStack::~TVariantStack() {
  while (FBlockList->Count() > 0) {
    DropTopBlock();
  }
  delete FBlockList;
}

void TVariantStack::AddBlock(const Variant& Fill) {
  auto* B = new Variant[BlockSize];
  for (Integer I = 0; I < BlockSize; ++I) {
    B[I] = Fill;
  }
  FBlockList->Add(B);
}

void TVariantStack::DropTopBlock() {
  delete[] Block(FBlockList->Count() - 1);
  FBlockList->Delete(FBlockList->Count() - 1);
}

void TVariantStack::Push(const Variant& Value) {
  // Holds the block rule: the number of blocks is the item count divided by BlockSize, rounded up.
  // A new block is therefore due just when the count is a multiple of BlockSize and the existing
  // blocks are full.
  if (FItemCount % BlockSize == 0 && FItemCount / BlockSize == FBlockList->Count()) {
    AddBlock(Variant());
  }
  Block(FItemCount / BlockSize)[FItemCount % BlockSize] = Value;
  ++FItemCount;
}

void TVariantStack::PushInt(Integer Value) { Push(Variant(Value)); }

void TVariantStack::PopLast(Variant* Target) {
  if (FItemCount == 0) {
    Vivaridiriz::Error(SStackEmpty);
  }
  const Integer Top = FItemCount - 1;
  Variant& Slot = Block(Top / BlockSize)[Top % BlockSize];
  if (Target != nullptr) {
    *Target = Slot;
  }
  // Cleared before the block can be dropped, as Slot refers into it. In a block that stays, this
  // releases the popped value at once.
  Slot = Variant();
  // The popped item was the first of its block, which is now empty and must go to keep the block
  // count in step with the item count.
  if (Top % BlockSize == 0) {
    DropTopBlock();
  }
  --FItemCount;
}

Variant TVariantStack::Pop() {
  Variant Result;
  PopLast(&Result);
  return Result;
}

// Gives a pointer to the slot itself. Blocks do not move when others are added, so it stays valid
// while the stack grows, until its own block is dropped. An index out of range gives null, which
// FillWithItems passes on.
Variant* TVariantStack::Items(Integer Index) const {
  if (Index < 0 || Index >= FItemCount) {
    return nullptr;
  }
  return &Block(Index / BlockSize)[Index % BlockSize];
}

void TVariantStack::FillWithItems(Variant** Target, Integer Start, Integer N) const {
  for (Integer I = 0; I < N; ++I) {
    Target[I] = Items(Start + I);
  }
}

void TVariantStack::Collapse(Integer N) {
  if (N > FItemCount) {
    Vivaridiriz::Error(SStackEmpty);
  }
  if (N <= 0) {
    return;
  }
  Integer Left = FItemCount - N;
  // Whole blocks go at once while the remaining count lies below the top block.
  while (FBlockList->Count() > 0 && Left <= (FBlockList->Count() - 1) * BlockSize) {
    DropTopBlock();
  }
  // Only the block that is left can still hold removed items, hence the lower of the old count and
  // the remaining room as the start. They are cleared to release their values.
  for (Integer I = std::min(FItemCount, FBlockList->Count() * BlockSize) - 1; I >= Left; --I) {
    Block(I / BlockSize)[I % BlockSize] = Variant();
  }
  FItemCount = Left;
}

void TVariantStack::Expand(Integer N) {
  if (N <= 0) {
    return;
  }
  const Integer Target = FItemCount + N;
  while (FBlockList->Count() * BlockSize < Target) {
    // Only blocks added here carry this fill; free slots of the current top block are taken over
    // as they stand.
    AddBlock(Variant(3));
  }
  FItemCount = Target;
}

// ---- ZEZLinkedComponent ----

namespace {
// Reaches another component's Notification, as the owner's method pointer does.
struct TNotificationAccess : TComponent {
  // The member pointer is formed through the derived struct because Notification is protected. The
  // call is still virtual, so the target's own override runs.
  static void Call(TComponent* Target, TComponent* AComponent, TOperation Operation) {
    (Target->*(&TNotificationAccess::Notification))(AComponent, Operation);
  }
};
}  // namespace

ZEZLinkedComponent::ZEZLinkedComponent(TComponent* AOwner) : TComponent(AOwner) {
  ActOnInsertions(true);  // its linked component's insertion reaches its handler
  if (AOwner != nullptr) {
    FOnLinkNotify = [AOwner](TComponent* C, TOperation Op) { TNotificationAccess::Call(AOwner, C, Op); };
    FOwnerForward = true;
  }
}

ZEZLinkedComponent::~ZEZLinkedComponent() {
  ActOnInsertions(false);
  Zizudo::dcRemoveFreeNotification(FLink, Zizudo::TFreeNotifyProc::Of<&ZEZLinkedComponent::FreeNotifyProc>(this));
}

void ZEZLinkedComponent::SetLink(TObject* Obj) {
  if (Obj == FLink) {
    return;
  }
  const auto Proc = Zizudo::TFreeNotifyProc::Of<&ZEZLinkedComponent::FreeNotifyProc>(this);
  // The old object's notification must be removed while FLink still names it; afterwards it could
  // no longer be found.
  Zizudo::dcRemoveFreeNotification(FLink, Proc);
  FLink = Obj;
  // Noted while the object is alive, since FreeNotifyProc receives only an untyped address and
  // cannot test its class.
  FLinkIsComponent = dynamic_cast<TComponent*>(Obj) != nullptr;
  if (Obj != nullptr) {
    Zizudo::dcAddFreeNotification(Obj, Proc);
  }
}

void ZEZLinkedComponent::FreeNotifyProc(void* Obj) {
  if (Obj == static_cast<void*>(FLink) && FLink != nullptr) {
    FLink = nullptr;
    // The forward to the owner ends in its Notification, which expects a component, so the end of
    // any other linked object is reported only to a handler that is not that forward.
    if (FOnLinkNotify && (FLinkIsComponent || !FOwnerForward)) {
      FOnLinkNotify(static_cast<TComponent*>(Obj), opRemove);
    }
  }
}

void ZEZLinkedComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (AComponent != nullptr && static_cast<TObject*>(AComponent) == FLink) {
    if (Operation == opRemove) {
      // Cleared before the handler runs. If the free notification for the same object follows,
      // FreeNotifyProc finds no match and the removal is not reported twice.
      FLink = nullptr;
    }
    if (FOnLinkNotify) {
      FOnLinkNotify(AComponent, Operation);
    }
  }
}

// ---- DCQuickSort ----

void DCQuickSort(Integer L, Integer R, const ZEZCompareCallBack& Compare, const ZEZExchangeCallBack& Exchange) {
  // Sorts positions L to R inclusive, touching the data only through the callbacks. The left part
  // is sorted by recursion and the right part by the next round of this loop.
  while (L < R) {
    Integer I = L;
    Integer J = R;
    Integer P = static_cast<Integer>((static_cast<Int64>(L) + R) / 2);
    do {
      while (Compare(I, P) < 0) {
        ++I;
      }
      while (Compare(J, P) > 0) {
        --J;
      }
      if (I <= J) {
        if (I != J && Compare(I, J) != 0) {
          Exchange(I, J);
          // The pivot is known by position, not value, so P must follow when an exchange moves it.
          // With keys 3, 1, 2 the pivot is position 1; exchanging 0 and 1 gives 1, 3, 2 and P
          // becomes 0.
          if (P == I) {
            P = J;
          } else if (P == J) {
            P = I;
          }
        }
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J) {
      DCQuickSort(L, J, Compare, Exchange);
    }
    L = I;
  }
}

// ---- routines ----

void Error(const std::string& Msg) { throw Exception(Msg); }

void ErrorFmt(const std::string& Fmt, TVarRecList Args) { throw Exception(Fmt, Args); }

void FreePointer(Pointer& P) {
  if (P != nullptr) {
    FreeMem(P);
    P = nullptr;
  }
}

void ClearList(TList* List) {
  if (List == nullptr) {
    return;
  }
  while (List->Count() > 0) {
    auto* Obj = static_cast<TObject*>(List->Items(0));
    // The entry leaves the list before its object is deleted, so a destructor that looks at the
    // list no longer finds it. An object must be listed only once, or it would be deleted twice.
    List->Delete(0);
    delete Obj;
  }
}

void ClearInterfaceList(TList* List) {
  if (List == nullptr) {
    return;
  }
  while (List->Count() > 0) {
    auto* Obj = static_cast<TInterfacedObject*>(List->Items(0));
    List->Delete(0);
    if (Obj) {
      // Gives up the one reference the list holds for the entry; the object lives on if others
      // still hold it.
      Obj->_Release();
    }
  }
}

const TMethodEntry* GetVirtualProcAddress(TClass ClassA, TClass ClassB, const TMethodEntry* Proc) {
  if (!ClassA || !ClassB || !Proc) {
    return nullptr;
  }
  // Goes by name: the entry's name in ClassA is looked up in ClassB, so an override there is found
  // under the same name. An entry without a name gives null.
  const std::string Name = MethodName(ClassA, Proc);
  return Name.empty() ? nullptr : MethodAddress(ClassB, Name);
}

char16_t* DCStringToOleSt(const std::string& S) {
  // One UTF-16 unit per byte plus the ending zero: "abc" takes 8 bytes. The caller owns the text
  // and must free it with CoTaskMemFree.
  auto* W = static_cast<char16_t*>(CoTaskMemAlloc((S.size() + 1) * sizeof(char16_t)));
  if (!W) {
    throw EOutOfMemory("Out of memory");
  }
  for (std::size_t I = 0; I < S.size(); ++I) {
    W[I] = static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(S[I])));
  }
  W[S.size()] = 0;
  return W;
}

void ClearSortedList(Videroriz::TCustomSortedList* List) {
  if (List == nullptr) {
    return;
  }
  while (List->Count() > 0) {
    List->Delete(0);
  }
}

void CopyList(TList* Source, TList* Dest) {
  if (Source == Dest) {
    return;
  }
  // The count is set first because the copy writes straight into the list's array. Only pointers
  // are copied, so both lists then name the same objects.
  Dest->SetCount(Source->Count());
  if (Source->Count() > 0) {
    std::memcpy(Dest->List(), Source->List(), static_cast<std::size_t>(Source->Count()) * sizeof(Pointer));
  }
}

void AppendList(TList* Source, TList* Dest) {
  // Appending a list to itself does nothing; it does not double the entries.
  if (Source == Dest) {
    return;
  }
  const Integer Old = Dest->Count();
  Dest->SetCount(Old + Source->Count());
  if (Source->Count() > 0) {
    std::memcpy(Dest->List() + Old, Source->List(), static_cast<std::size_t>(Source->Count()) * sizeof(Pointer));
  }
}

Integer ListIndexOf(TList* List, Pointer Item) {
  if (List == nullptr || List->Count() == 0) {
    return -1;
  }
  Pointer* Begin = List->List();
  Pointer* End = Begin + List->Count();
  Pointer* At = std::find(Begin, End, Item);
  return At == End ? -1 : static_cast<Integer>(At - Begin);
}

void GetMem0(Pointer& P, NativeInt Size) {
  // Overwrites P without freeing what it pointed to. FreePointer is the matching release.
  P = GetMem(Size);
  std::memset(P, 0, static_cast<std::size_t>(Size > 0 ? Size : 0));
}

void SwapInt(Integer& A, Integer& B) { std::swap(A, B); }

// Puts the pair in ascending order: 5 and 2 become 2 and 5.
void SwapMaxInt(Integer& A, Integer& B) {
  if (B < A) {
    std::swap(A, B);
  }
}

namespace {
// Reaches a persistent object's GetOwner, as the class library's dynamic call does.
struct TOwnerAccess : TPersistent {
  static TPersistent* Call(TPersistent* Obj) { return (Obj->*(&TOwnerAccess::GetOwner))(); }
};
}  // namespace

TPersistent* GetOwner(TObject* Obj) {
  // The cast gives null for a null object as well as for one that is not persistent, so both have
  // no owner.
  auto* P = dynamic_cast<TPersistent*>(Obj);
  return P != nullptr ? TOwnerAccess::Call(P) : nullptr;
}

// Letter case is ignored, and any text other than "True", such as "1" or "", counts as false.
bool StrToBool(const std::string& S) { return CompareText(S, "True") == 0; }

std::string BoolToStr(bool B) { return B ? "True" : "False"; }

}  // namespace Vivaridiriz
