#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

// Small blocks for the many short texts and list nodes of a catalogue. Blocks of up to 256 bytes are
// cut one after the other from 64 KB slabs; a slab whose blocks are all given back is used again from
// its start. So loading a hundred thousand films costs no malloc per record, and a catalogue that is
// cleared leaves whole empty slabs, not a scattered free list; they are kept for the next catalogue, as
// malloc keeps its heap. Larger blocks come from operator new.
// Like the rest of the model, for the one thread that owns the catalogue. Under AddressSanitizer every
// block comes from operator new, so the sanitizer sees each one.
inline void* allocateSmall(size_t size);
void releaseSmall(void* block, size_t size);

#if defined(__SANITIZE_ADDRESS__)
#define RALO_PLAIN_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RALO_PLAIN_BLOCKS 1
#endif
#endif

namespace smallblocks {

struct Slab {
    size_t liveBlocks;
    Slab* nextEmpty;
};
inline constexpr size_t kLargest = 256;
inline constexpr size_t kSlabSize = 64 * 1024; // slabs are aligned to their size, so a block finds its slab
inline constexpr size_t kAlign = alignof(std::max_align_t);
// What takeSlab hands out. It starts on a cache line: the kernel copies into a misaligned buffer at a
// third of the speed.
inline constexpr size_t kSlabPayload = kSlabSize - 64;

// The slab blocks are being cut from. Plain globals, constant-initialised and never destroyed: texts in
// static objects may be freed during exit, after any destructor of ours would have run.
extern Slab* current;
extern char* cursor;
extern char* currentEnd;

// A large block, or a block when the current slab is full.
void* allocateOther(size_t size);

inline Slab* slabOf(const void* block) {
    return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(kSlabSize - 1));
}

// A slab of its own for bytes read from a file, so that the texts among them can stay where they are
// (keepInSlab) instead of being copied out. The reader holds the slab as one block until it gives it
// back with releaseSmall(slab payload, 1); the slab is free again once its kept texts are freed too.
char* takeSlab(size_t& payloadSize);

// Counts one more block, lying inside a slab from takeSlab and given back with releaseSmall as usual.
inline void keepInSlab(const void* block) {
    ++slabOf(block)->liveBlocks;
}

} // namespace smallblocks

// Inline, so that cutting a block costs the loaders no call.
inline void* allocateSmall(size_t size) {
#ifdef RALO_PLAIN_BLOCKS
    return ::operator new(size);
#else
    using namespace smallblocks;
    const size_t bytes = size == 0 ? kAlign : (size + kAlign - 1) & ~(kAlign - 1);
    if (size > kLargest || size_t(currentEnd - cursor) < bytes)
        return allocateOther(size);
    void* block = cursor;
    cursor += bytes;
    ++current->liveBlocks;
    return block;
#endif
}
