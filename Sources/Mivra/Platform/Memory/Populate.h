#pragma once

// Maps a range of this process's writable memory in one call, ahead of its first writes. A first
// write to a page otherwise costs a page fault each, tens of microseconds in a virtual machine,
// where this costs about a microsecond a page. Linux 5.14 and later; elsewhere nothing is done and
// the pages fault in as before. False when the range was not mapped.

#include <cstddef>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace Memory {

inline bool populateForWriting(void *from, std::size_t bytes)
{
#ifdef __linux__
#ifdef MADV_POPULATE_WRITE
    constexpr int populateWrite = MADV_POPULATE_WRITE;
#else
    constexpr int populateWrite = 23;
#endif
    return madvise(from, bytes, populateWrite) == 0;
#else
    (void)from;
    (void)bytes;
    return false;
#endif
}

} // namespace Memory
