// The line store's array of line pointers, kept as a gap buffer: indexing is constant time and inserting
// or deleting a line costs a move of the pointers between the gap and the place of the change, so a run
// of edits in one place of a large document does not move the whole array each time. Also the pool the
// line records are allocated from.
#pragma once

#include "platform/rtl/Assert.h"
#include "platform/rtl/ScopeGuard.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

// Memory for a large block of records: Bytes from the system, aligned to a huge page and marked for huge pages
// when it is that large (Mapped is then true), else from std::malloc; null when neither has it. Filling such a
// block takes one page fault per 2 MB instead of one per 4 KB.
void* EasyAllocateBlock(std::size_t Bytes, bool& Mapped);
// Hands back a block from EasyAllocateBlock.
void EasyFreeBlock(void* Block, std::size_t Bytes, bool Mapped);
// Marks the huge pages that lie wholly within a large block of the heap for the system to fill as huge pages, so
// that writing it first faults once per 2 MB instead of once per 4 KB; nothing for a smaller block.
void EasyPreferHugePages(void* Block, std::size_t Bytes);

template <class T> class TEasyGapArray {
public:
  TEasyGapArray() = default;
  TEasyGapArray(const TEasyGapArray&) = delete;
  TEasyGapArray& operator=(const TEasyGapArray&) = delete;
  ~TEasyGapArray() { std::free(FData); }

  int Count() const { return FCount; }
  int Capacity() const { return FCapacity; }
  // The slots' memory (Capacity of them), for readying its pages before a large load fills it.
  void* Storage() const { return FData; }
  T* operator[](int Index) const {
    ZUBQ_ASSERT(Index >= 0 && Index < FCount);
    return FData[Physical(Index)];
  }
  void Set(int Index, T* Item) {
    ZUBQ_ASSERT(Index >= 0 && Index < FCount);
    FData[Physical(Index)] = Item;
  }

  // Reallocates to exactly N slots (at least Count).
  void SetCapacity(int N) {
    if (N < FCount) {
      N = FCount;
    }
    MoveGapTo(FCount);
    const std::size_t Bytes = static_cast<std::size_t>(N > 0 ? N : 1) * sizeof(T*);
    T** Data = static_cast<T**>(std::realloc(FData, Bytes));
    if (!Data) {
      throw std::bad_alloc();
    }
    EasyPreferHugePages(Data, Bytes);  // the array of a large document is millions of lines long
    FData = Data;
    FCapacity = N;
    FGapStart = FCount;
  }

  // Inserts before Index (0 <= Index <= Count), growing by the line store's rule when full.
  void Insert(int Index, T* Item) {
    ZUBQ_ASSERT(Index >= 0 && Index <= FCount);
    if (FCount == FCapacity) {
      int Delta = 4;
      if (FCapacity > 64) {
        Delta = FCapacity / 4;
      } else if (FCapacity > 8) {
        Delta = 16;
      }
      SetCapacity(FCapacity + Delta);
    }
    MoveGapTo(Index);
    FData[FGapStart++] = Item;
    ++FCount;
  }

  void Delete(int Index) {
    ZUBQ_ASSERT(Index >= 0 && Index < FCount);
    MoveGapTo(Index + 1);
    --FGapStart;
    --FCount;
  }

  void Clear() {
    FCount = 0;
    FGapStart = 0;
  }

  void Swap(TEasyGapArray& Other) noexcept {
    std::swap(FData, Other.FData);
    std::swap(FCount, Other.FCount);
    std::swap(FCapacity, Other.FCapacity);
    std::swap(FGapStart, Other.FGapStart);
  }

private:
  int GapLength() const { return FCapacity - FCount; }
  std::size_t Physical(int Index) const {
    return static_cast<std::size_t>(Index < FGapStart ? Index : Index + GapLength());
  }
  // Moves the gap so that it starts before logical index Index.
  void MoveGapTo(int Index) {
    ZUBQ_ASSERT(Index >= 0 && Index <= FCount && FCount <= FCapacity && FGapStart >= 0 && FGapStart <= FCount);
    const int Gap = GapLength();
    if (Gap == 0) {
      FGapStart = Index;
      return;
    }
    if (Index < FGapStart) {
      std::memmove(FData + Index + Gap, FData + Index, static_cast<std::size_t>(FGapStart - Index) * sizeof(T*));
    } else if (Index > FGapStart) {
      std::memmove(FData + FGapStart, FData + FGapStart + Gap, static_cast<std::size_t>(Index - FGapStart) * sizeof(T*));
    }
    FGapStart = Index;
  }

  T** FData = nullptr;
  int FCount = 0;
  int FCapacity = 0;
  int FGapStart = 0;
};

// Records of one type allocated in blocks owned by the pool, so that making a record costs no call of the
// general allocator and the records of lines loaded together lie together in memory. A deleted record's
// slot goes on a free list and is used again by the next New. Blocks are handed back only by Release (or
// the pool's end), which the owner calls once every record from the pool has been deleted or abandoned
// after its destructor ran.
template <class T>
class TEasyRecordPool {
public:
  TEasyRecordPool() = default;
  TEasyRecordPool(const TEasyRecordPool&) = delete;
  TEasyRecordPool& operator=(const TEasyRecordPool&) = delete;
  ~TEasyRecordPool() { Release(); }

  // A value-initialised record.
  T* New() {
    void* Slot = nullptr;
    if (FFree) {
      Slot = FFree;
      FFree = FFree->Next;
    } else {
      if (FUsed == FBlockSize) {
        AddBlock();
      }
      Slot = FBlocks.back().Start + FUsed * sizeof(TSlot);
      ++FUsed;
    }
    TScopeGuard GiveBack([this, Slot] { PushFree(Slot); });
    T* Item = new (Slot) T();
    GiveBack.Release();
    return Item;
  }

  // Destroys a record made by New and keeps its slot for the next one.
  void Delete(T* Item) {
    if (Item) {
      Item->~T();
      PushFree(Item);
    }
  }

  // Makes room for Count more records in one block when the last block has less, so that a load whose line
  // count is known ahead takes its records from one large block.
  void Reserve(std::size_t Count) {
    if (FBlockSize - FUsed >= Count) {
      return;
    }
    AddBlock(Count);
  }

  // Hands every block back. Records still alive are not destroyed: the owner destroys them first.
  void Release() {
    for (const TBlock& Block : FBlocks) {
      EasyFreeBlock(Block.Start, Block.Bytes, Block.Mapped);
    }
    FBlocks.clear();
    FFree = nullptr;
    FUsed = 0;
    FBlockSize = 0;
  }

  void Swap(TEasyRecordPool& Other) noexcept {
    FBlocks.swap(Other.FBlocks);
    std::swap(FFree, Other.FFree);
    std::swap(FUsed, Other.FUsed);
    std::swap(FBlockSize, Other.FBlockSize);
  }

private:
  struct TFree {
    TFree* Next;
  };
  // A slot is large enough for a record or a free-list link and aligned for both.
  union alignas(alignof(T) > alignof(TFree) ? alignof(T) : alignof(TFree)) TSlot {
    char Record[sizeof(T)];
    TFree Link;
  };
  static_assert(alignof(TSlot) <= alignof(std::max_align_t), "std::malloc must align the blocks");
  // Blocks grow from a few records (a one-line store stays small) to this many.
  static constexpr std::size_t MaxBlockSize = 4096;

  void PushFree(void* Slot) {
    auto* Free = static_cast<TFree*>(Slot);
    Free->Next = FFree;
    FFree = Free;
  }

  // A new last block of Count slots (0: the next size of the growing sequence). The rest of the block before
  // it is not used again.
  void AddBlock(std::size_t Count = 0) {
    const std::size_t Size =
        Count > 0 ? Count : (FBlockSize == 0 ? 8 : (FBlockSize < MaxBlockSize ? FBlockSize * 2 : MaxBlockSize));
    FBlocks.reserve(FBlocks.size() + 1);
    TBlock Block;
    Block.Bytes = Size * sizeof(TSlot);
    Block.Start = static_cast<char*>(EasyAllocateBlock(Block.Bytes, Block.Mapped));
    if (!Block.Start) {
      throw std::bad_alloc();
    }
    FBlocks.push_back(Block);
    FBlockSize = Size;
    FUsed = 0;
  }

  struct TBlock {
    char* Start = nullptr;
    std::size_t Bytes = 0;
    bool Mapped = false;
  };
  std::vector<TBlock> FBlocks;
  TFree* FFree = nullptr;
  std::size_t FUsed = 0;       // slots of the last block handed out
  std::size_t FBlockSize = 0;  // slots in the last block
};
