/*
 * Maps and unmaps one private anonymous region; reserving again gives up the old region even if
 * the new one is refused.
 */
#include "tools/editor/ReservedBlock.h"

#include <sys/mman.h>

bool CReservedBlock::reserve(std::size_t bytes) {
    release();
    if (bytes == 0)
        return false;
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED)
        return false;
    data_ = block;
    bytes_ = bytes;
    return true;
}

void CReservedBlock::release() {
    // munmap needs the length, so bytes_ is cleared afterwards.
    if (data_)
        ::munmap(data_, bytes_);
    data_ = nullptr;
    bytes_ = 0;
}
