#include "model/smallblocks.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define RALO_PLAIN_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RALO_PLAIN_BLOCKS 1
#endif
#endif

#ifdef RALO_PLAIN_BLOCKS

void* allocateSmall(size_t size) {
    return ::operator new(size);
}

void releaseSmall(void* block, size_t) {
    ::operator delete(block);
}

#else

namespace {

constexpr size_t kLargest = 256;
constexpr size_t kSlabSize = 64 * 1024; // slabs are aligned to their size, so a block finds its slab
constexpr size_t kAlign = alignof(std::max_align_t);

struct Slab {
    size_t liveBlocks;
    Slab* nextEmpty;
};
constexpr size_t kHeader = (sizeof(Slab) + kAlign - 1) / kAlign * kAlign;

// Plain globals, constant-initialised and never destroyed: texts in static objects may be freed during
// exit, after any destructor of ours would have run.
Slab* current;
char* cursor;
Slab* emptySlabs; // kept for reuse, as malloc keeps its heap

Slab* slabOf(void* block) {
    return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(kSlabSize - 1));
}

// Slabs are taken from the system 32 at a time (2 MB), which keeps them out of malloc's heap: carving
// 64 KB-aligned blocks there one by one fragments it for everything else.
constexpr size_t kSlabsPerRegion = 32;
char* regionCursor;
char* regionEnd;

void startSlab() {
    Slab* slab = emptySlabs;
    if (slab != nullptr) {
        emptySlabs = slab->nextEmpty;
    } else {
        if (regionCursor == regionEnd) {
            regionCursor = static_cast<char*>(std::aligned_alloc(kSlabSize, kSlabsPerRegion * kSlabSize));
            if (regionCursor == nullptr)
                throw std::bad_alloc();
            regionEnd = regionCursor + kSlabsPerRegion * kSlabSize;
        }
        slab = reinterpret_cast<Slab*>(regionCursor);
        regionCursor += kSlabSize;
    }
    slab->liveBlocks = 0;
    slab->nextEmpty = nullptr;
    current = slab;
    cursor = reinterpret_cast<char*>(slab) + kHeader;
}

} // namespace

void* allocateSmall(size_t size) {
    if (size > kLargest)
        return ::operator new(size);
    const size_t bytes = ((size == 0 ? 1 : size) + kAlign - 1) / kAlign * kAlign;
    // A full slab is left to its blocks; it becomes empty when the last of them is given back.
    if (current == nullptr || cursor + bytes > reinterpret_cast<char*>(current) + kSlabSize)
        startSlab();
    void* block = cursor;
    cursor += bytes;
    ++current->liveBlocks;
    return block;
}

void releaseSmall(void* block, size_t size) {
    if (block == nullptr)
        return;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    Slab* slab = slabOf(block);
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

#endif
