#pragma once

// The heap the program starts with. Start-up fills it with tens of megabytes (the QML engine, the
// window's items, fonts) one 4 KiB page at a time, and a first touch of each page costs a fault,
// dear on virtual machines. The heap grows once at start and that range is backed by transparent
// huge pages where the system allows them ("madvise"): a fault then brings 2 MiB. Only what is
// touched becomes resident, and a trim still gives freed memory back.

#include <QtGlobal>
#include <cstddef>

namespace StartHeap {

// Grows the heap by `reserve` on huge pages; blocks up to 4 MiB (a window's picture) come from
// it, and freed memory at its top stays for later allocations until `settle()`.
void growOnHugePages(std::size_t reserve);

// From now on, freed memory at the heap's top goes back as glibc does by itself after freeing a
// block of the large-block threshold's size.
void settle();

// The memory advised to be backed by transparent huge pages and how much of it is, in KiB.
struct HugePages {
    qint64 advisedKiB = 0;
    qint64 backedKiB = 0;
};
HugePages hugePages();

} // namespace StartHeap
