// Memory for large blocks of records.
#include "platform/rtl/LargeBlock.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

namespace {
constexpr std::size_t HugePage = 2 * 1024 * 1024;
}  // namespace

void* AllocateLargeBlock(std::size_t Bytes, bool& Mapped) {
  Mapped = false;
  if (Bytes >= HugePage) {
    // Mapped with a huge page of slack, then trimmed to an aligned start and a whole number of huge pages.
    const std::size_t Size = (Bytes + HugePage - 1) & ~(HugePage - 1);
    void* P = ::mmap(nullptr, Size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (P != MAP_FAILED) {
      const auto Raw = reinterpret_cast<std::uintptr_t>(P);
      const std::uintptr_t Start = (Raw + HugePage - 1) & ~static_cast<std::uintptr_t>(HugePage - 1);
      if (Start > Raw) {
        ::munmap(P, Start - Raw);
      }
      const std::uintptr_t End = Raw + Size + HugePage;
      if (End > Start + Size) {
        ::munmap(reinterpret_cast<void*>(Start + Size), End - (Start + Size));
      }
#ifdef MADV_HUGEPAGE
      ::madvise(reinterpret_cast<void*>(Start), Size, MADV_HUGEPAGE);
#endif
      Mapped = true;
      return reinterpret_cast<void*>(Start);
    }
  }
  return std::malloc(Bytes);
}

void FreeLargeBlock(void* Block, std::size_t Bytes, bool Mapped) {
  if (Mapped) {
    ::munmap(Block, (Bytes + HugePage - 1) & ~(HugePage - 1));
  } else {
    std::free(Block);
  }
}
