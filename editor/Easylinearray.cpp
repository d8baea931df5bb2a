// Memory for large blocks of line records.
#include "editor/Easylinearray.h"

#include "platform/rtl/LargeBlock.h"

void* EasyAllocateBlock(std::size_t Bytes, bool& Mapped) { return AllocateLargeBlock(Bytes, Mapped); }

void EasyFreeBlock(void* Block, std::size_t Bytes, bool Mapped) { FreeLargeBlock(Block, Bytes, Mapped); }
