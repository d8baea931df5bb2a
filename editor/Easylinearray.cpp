// Memory for large blocks of line records.
#include "editor/Easylinearray.h"

#include "platform/rtl/LargeBlock.h"

#include <cstdint>
#include <sys/mman.h>

// Block allocation and release go straight to the platform's large-block functions; the third
// function advises the kernel to use huge pages inside a block that already exists.
void* EasyAllocateBlock(std::size_t Bytes, bool& Mapped) { return AllocateLargeBlock(Bytes, Mapped); }

void EasyFreeBlock(void* Block, std::size_t Bytes, bool Mapped) { FreeLargeBlock(Block, Bytes, Mapped); }

void EasyPreferHugePages(void* Block, std::size_t Bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t HugePage = 2 * 1024 * 1024;
  if (Bytes < 2 * HugePage) {
    return;
  }
  // Start rounds up and End rounds down, so 5 MB at address 1 MB yields 2 MB to 6 MB.
  const auto Start = (reinterpret_cast<std::uintptr_t>(Block) + HugePage - 1) & ~(HugePage - 1);
  const auto End = (reinterpret_cast<std::uintptr_t>(Block) + Bytes) & ~(HugePage - 1);
  if (Start < End) {
    (void)::madvise(reinterpret_cast<void*>(Start), End - Start, MADV_HUGEPAGE);  // only advice: may be refused
  }
#else
  (void)Block;
  (void)Bytes;
#endif
}
