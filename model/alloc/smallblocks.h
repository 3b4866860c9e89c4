#pragma once

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>

// Small blocks for the many short texts and list nodes of a catalogue. Blocks of up to 256 bytes are
// cut one after the other from 64 KB slabs; a slab whose blocks are all given back is used again from
// its start. So loading a hundred thousand films costs no malloc per record, and a catalogue that is
// cleared leaves whole empty slabs, not a scattered free list; they are kept for the next catalogue, as
// malloc keeps its heap. Larger blocks come from operator new.
//
// The same code runs under AddressSanitizer: a block is addressable only while it is lent out (the ASan
// macros are no-ops in other builds), and each slab is a heap block of its own there, so LeakSanitizer
// reports a slab whose blocks are never given back.
//
// Like the rest of the model, for the one thread that owns the catalogue.
inline void* allocateSmall(size_t size);
void releaseSmall(void* block, size_t size);

namespace smallblocks {

struct Slab {
    size_t liveBlocks;
    Slab* nextEmpty;
};
inline constexpr size_t kLargest = 256;
inline constexpr size_t kSlabSize = 64 * 1024; // slabs are aligned to their size, so a block finds its slab
inline constexpr size_t kAlign = alignof(std::max_align_t);

inline constexpr size_t roundedSize(size_t size) {
    return size == 0 ? kAlign : (size + kAlign - 1) & ~(kAlign - 1);
}

// The slab blocks are being cut from. Plain globals, constant-initialised and never destroyed: texts in
// static objects may be freed during exit, after any destructor of ours would have run.
extern Slab* current;
extern char* cursor;
extern char* currentEnd;

// A large block, or a block when the current slab is full.
void* allocateOther(size_t size);
// Leaves the current slab to its blocks and starts cutting from a new one.
void startNewSlab();

// For tests of what runs out of memory: after `slabs` more slabs, taking one throws std::bad_alloc, as a
// failed allocation of the system's would. A negative number lifts the limit.
void limitNewSlabs(long slabs);

// True when freed blocks are poisoned, that is in a build with AddressSanitizer.
bool poisonsFreedBlocks();

} // namespace smallblocks

// Inline, so that cutting a block costs the loaders no call.
inline void* allocateSmall(size_t size) {
    using namespace smallblocks;
    const size_t bytes = roundedSize(size);
    if (size > kLargest || size_t(currentEnd - cursor) < bytes)
        return allocateOther(size);
    void* block = cursor;
    cursor += bytes;
    ++current->liveBlocks;
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    return block;
}

// Several small blocks cut in one step, one right after the other, for a record and the texts it owns:
// one bump of the cursor instead of one each. Every size is at most smallblocks::kLargest; each block is
// given back on its own with releaseSmall, as if it had been cut alone.
template <size_t N> inline void allocateSmallTogether(const size_t (&sizes)[N], void* (&blocks)[N]) {
    using namespace smallblocks;
    size_t total = 0;
    for (size_t size : sizes)
        total += roundedSize(size);
    if (size_t(currentEnd - cursor) < total)
        startNewSlab();
    for (size_t i = 0; i < N; ++i) {
        blocks[i] = cursor;
        ASAN_UNPOISON_MEMORY_REGION(cursor, sizes[i]);
        cursor += roundedSize(sizes[i]);
    }
    current->liveBlocks += N;
}

// Copies size bytes into a small block of that size in whole 16-byte steps, up to the block's rounded
// size, which is the block's own: so from must be readable that far. For the short texts of a loaded
// catalogue, whose copy by length would cost a call and a mispredicted branch each.
inline void copyIntoSmallBlock(void* block, const void* from, size_t size) {
    using namespace smallblocks;
    static_assert(kAlign == 16, "the steps are the rounding");
    const size_t rounded = roundedSize(size);
    auto* to = static_cast<char*>(block);
    const auto* source = static_cast<const char*>(from);
    ASAN_UNPOISON_MEMORY_REGION(to, rounded);
    if (rounded <= 48) {
        // Three steps without a branch on the length; steps that fall together write the same bytes
        // twice.
        const size_t middle = rounded > 32 ? 16 : rounded - 16;
        __builtin_memcpy(to, source, 16);
        __builtin_memcpy(to + middle, source + middle, 16);
        __builtin_memcpy(to + rounded - 16, source + rounded - 16, 16);
    } else {
        for (size_t at = 0; at < rounded; at += 16)
            __builtin_memcpy(to + at, source + at, 16);
    }
    ASAN_POISON_MEMORY_REGION(to + size, rounded - size);
}
