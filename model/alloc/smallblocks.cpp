#include "model/alloc/smallblocks.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define RALO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RALO_ADDRESS_SANITIZER 1
#endif
#endif

namespace smallblocks {

Slab* current;
char* cursor;
char* currentEnd;

} // namespace smallblocks

namespace {

using namespace smallblocks;

constexpr size_t kHeader = roundedSize(sizeof(Slab));

#ifdef RALO_ADDRESS_SANITIZER
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Slabs are taken from the system 32 at a time (2 MB), which keeps them out of malloc's heap: carving
// 64 KB-aligned blocks there one by one fragments it for everything else. A region is aligned to its
// size and asks for huge pages, so that a large catalogue costs one page fault for 2 MB instead of 512.
// Under AddressSanitizer one slab at a time, so that LeakSanitizer tells each slab apart.
constexpr size_t kSlabsPerRegion = kSanitized ? 1 : 32;
constexpr size_t kRegionSize = kSlabsPerRegion * kSlabSize;
char* regionCursor;
char* regionEnd;

Slab* emptySlabs; // kept for reuse, as malloc keeps its heap
long slabsLeft = -1;

Slab* newSlab() {
    if (slabsLeft == 0)
        throw std::bad_alloc();
    if (slabsLeft > 0)
        --slabsLeft;
    Slab* slab = emptySlabs;
    if (slab != nullptr) {
        emptySlabs = slab->nextEmpty;
    } else {
        if (regionCursor == regionEnd) {
            regionCursor = static_cast<char*>(std::aligned_alloc(kRegionSize, kRegionSize));
            if (regionCursor == nullptr)
                throw std::bad_alloc();
            if (kSlabsPerRegion > 1)
                ::madvise(regionCursor, kRegionSize, MADV_HUGEPAGE); // a hint: without it, small pages
            regionEnd = regionCursor + kRegionSize;
        }
        slab = reinterpret_cast<Slab*>(regionCursor);
        regionCursor += kSlabSize;
        // Nothing in a new slab is lent out yet. A slab used before is poisoned already: every one of
        // its blocks was given back.
        ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(slab) + kHeader, kSlabSize - kHeader);
    }
    slab->liveBlocks = 0;
    slab->nextEmpty = nullptr;
    return slab;
}

void startSlab() {
    Slab* slab = newSlab();
    current = slab;
    cursor = reinterpret_cast<char*>(slab) + kHeader;
    currentEnd = reinterpret_cast<char*>(slab) + kSlabSize;
}

} // namespace

void* smallblocks::allocateOther(size_t size) {
    if (size > kLargest)
        return ::operator new(size);
    // A full slab is left to its blocks; it becomes empty when the last of them is given back.
    startSlab();
    return allocateSmall(size);
}

void smallblocks::startNewSlab() {
    startSlab();
}

void smallblocks::limitNewSlabs(long slabs) {
    slabsLeft = slabs < 0 ? -1 : slabs;
}

bool smallblocks::poisonsFreedBlocks() {
    return kSanitized;
}

void releaseSmall(void* block, size_t size) {
    if (block == nullptr)
        return;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    // The whole rounded block: blocks share no 8-byte granule of the sanitizer's shadow.
    ASAN_POISON_MEMORY_REGION(block, roundedSize(size));
    Slab* slab = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(kSlabSize - 1));
    if (--slab->liveBlocks != 0)
        return;
    if (slab == current) {
        // Everything cut from the slab in use is back: start it over.
        cursor = reinterpret_cast<char*>(slab) + kHeader;
        return;
    }
    slab->nextEmpty = emptySlabs;
    emptySlabs = slab;
}
