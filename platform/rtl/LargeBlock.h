// Memory for large blocks of records that are filled at once, such as the line records of a loaded document.
#pragma once

#include <cstddef>

// Bytes from the system, aligned to a huge page and marked for huge pages when it is that large (Mapped is then
// true), else from std::malloc; null when neither has it. Filling such a block takes one page fault per 2 MB
// instead of one per 4 KB.
void* AllocateLargeBlock(std::size_t Bytes, bool& Mapped);
// Hands back a block from AllocateLargeBlock.
void FreeLargeBlock(void* Block, std::size_t Bytes, bool Mapped);
