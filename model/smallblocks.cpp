#include "model/smallblocks.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef RALO_PLAIN_BLOCKS

void releaseSmall(void* block, size_t) {
    ::operator delete(block);
}

char* smallblocks::takeSlab(size_t& payloadSize) {
    payloadSize = kSlabPayload;
    return static_cast<char*>(::operator new(kSlabPayload));
}

#else

namespace smallblocks {

Slab* current;
char* cursor;
char* currentEnd;

} // namespace smallblocks

namespace {

using namespace smallblocks;

constexpr size_t kHeader = (sizeof(Slab) + kAlign - 1) / kAlign * kAlign;

Slab* emptySlabs; // kept for reuse, as malloc keeps its heap

// Slabs are taken from the system 32 at a time (2 MB), which keeps them out of malloc's heap: carving
// 64 KB-aligned blocks there one by one fragments it for everything else.
constexpr size_t kSlabsPerRegion = 32;
char* regionCursor;
char* regionEnd;

Slab* newSlab() {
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

char* smallblocks::takeSlab(size_t& payloadSize) {
    Slab* slab = newSlab();
    slab->liveBlocks = 1;
    payloadSize = kSlabPayload;
    return reinterpret_cast<char*>(slab) + (kSlabSize - kSlabPayload);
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
