#include "App/StartHeap.h"
#include "Platform/Memory/Populate.h"

#include <QByteArray>
#include <QFile>

#ifdef __GLIBC__
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#endif

namespace StartHeap {

void growOnHugePages(std::size_t reserve)
{
#ifdef __GLIBC__
    constexpr std::uintptr_t hugePage = 2u << 20;
    // Freed memory at the heap's top stays for later allocations instead of being handed back
    // at once; the idle release trims it.
    mallopt(M_TRIM_THRESHOLD, int(reserve * 2));
    // Blocks up to a window's picture come from this heap too, not from mappings of their own.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TOP_PAD, int(reserve));
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Small blocks (under the mmap threshold) until the heap has to grow: it grows by the pad.
    std::vector<void *> blocks;
    while (reinterpret_cast<std::uintptr_t>(sbrk(0)) == before && blocks.size() < 4096)
        blocks.push_back(std::malloc(64 * 1024));
    for (void *block : blocks)
        std::free(block);
    mallopt(M_TOP_PAD, 128 * 1024);
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t from = (before + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t to = after & ~(hugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
    // Where the heap ends now is seldom a huge page's boundary: the part up to the first one is
    // filled by the start all the same, so it is mapped in one call.
    const std::uintptr_t head = before & ~std::uintptr_t(sysconf(_SC_PAGESIZE) - 1);
    if (std::min(from, after) > head)
        Memory::populateForWriting(reinterpret_cast<void *>(head), std::min(from, after) - head);
#else
    Q_UNUSED(reserve)
#endif
}

void settle()
{
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
}

HugePages hugePages()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    HugePages out;
    qint64 size = 0;
    const auto kib = [](const QByteArray &line) {
        return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    };
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        if (line.startsWith("Size:"))
            size = kib(line);
        else if (line.startsWith("AnonHugePages:"))
            out.backedKiB += kib(line);
        else if (line.startsWith("THPeligible:") && kib(line) == 1)
            out.advisedKiB += size;
    }
    return out;
}

} // namespace StartHeap
