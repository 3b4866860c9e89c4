#pragma once

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>

// Small blocks for the many short texts and list nodes of a catalogue. Blocks of up to 256 bytes are
// cut one after the other from 64 KB slabs; a slab whose blocks are all given back is used again from
// its start. So loading a hundred thousand films costs no malloc per record, and a catalogue that is
// cleared leaves whole empty slabs, not a scattered free list. Larger blocks come from operator new.
//
// A store is owned by its user, as LevelDB's arena is: the catalogue has one for what it loads, and
// everything else (texts and nodes made one at a time) comes from the general one. Unlike an arena a
// block is given back on its own, to whichever store cut it (its slab knows), so records may move
// between lists and outlive a catalogue that let go of its store. Slabs are taken from the system in
// regions of 2 MB; a region all of whose slabs are empty goes back to the system, beyond a reserve of
// one region's worth of empty slabs per store, so closing a large catalogue gives its memory back.
//
// The same code runs under AddressSanitizer: a block is addressable only while it is lent out (the ASan
// macros are no-ops in other builds), and each slab is a heap block of its own there, so LeakSanitizer
// reports a slab whose blocks are never given back.
//
// Like the rest of the model, for the one thread that owns the catalogue.
class SmallBlocks;

namespace smallblocks {

inline constexpr size_t kLargest = 256;
inline constexpr size_t kSlabSize = 64 * 1024; // slabs are aligned to their size, so a block finds its slab
inline constexpr size_t kAlign = alignof(std::max_align_t);

inline constexpr size_t roundedSize(size_t size) {
    return size == 0 ? kAlign : (size + kAlign - 1) & ~(kAlign - 1);
}

struct Slab {
    uint64_t magic; // kSlabMagic: a block given back as small that is no slab's stops the program
    SmallBlocks* owner;
    size_t liveBlocks;
    Slab* nextEmpty;
    Slab* prevEmpty;
    size_t regionSlabsInUse; // in the first slab of a region only: its slabs that are lent from or current
};
inline constexpr uint64_t kSlabMagic = 0x52414c4f534c4142; // "RALOSLAB"

// Stops the program with a message when a block's size does not match the class it came from.
[[noreturn]] void sizeClassMismatch(const void* block, size_t size);

// For tests of what runs out of memory: after `slabs` more slabs, taking one throws std::bad_alloc, as a
// failed allocation of the system's would. A negative number lifts the limit.
void limitNewSlabs(long slabs);

// True when freed blocks are poisoned, that is in a build with AddressSanitizer.
bool poisonsFreedBlocks();

} // namespace smallblocks

class SmallBlocks {
public:
    // The store for blocks that have no owner of their own. Never destroyed: texts in static objects may
    // be freed during exit, after any destructor of ours would have run.
    static SmallBlocks& general();

    // A store for one owner: made with make(), let go of with abandon(). Blocks still lent out when the
    // owner lets go keep the store until the last of them comes back.
    static SmallBlocks* make();
    void abandon();

    SmallBlocks(const SmallBlocks&) = delete;
    SmallBlocks& operator=(const SmallBlocks&) = delete;

    // Inline, so that cutting a block costs the loaders no call.
    void* allocate(size_t size) {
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

    // Several blocks cut in one step, one right after the other, for a record and the texts it owns: one
    // bump of the cursor instead of one each. Each is given back on its own with releaseSmall, as if it
    // had been cut alone; a size above smallblocks::kLargest gets a block of the general allocator, as
    // allocate() gives it.
    template <size_t N> void allocateTogether(const size_t (&sizes)[N], void* (&blocks)[N]) {
        using namespace smallblocks;
        size_t total = 0;
        size_t large = 0;
        for (size_t size : sizes) {
            total += roundedSize(size);
            large += size > kLargest ? 1 : 0;
        }
        if (large != 0) {
            for (size_t i = 0; i < N; ++i)
                blocks[i] = allocate(sizes[i]);
            return;
        }
        if (size_t(currentEnd - cursor) < total)
            startNewSlab();
        for (size_t i = 0; i < N; ++i) {
            blocks[i] = cursor;
            ASAN_UNPOISON_MEMORY_REGION(cursor, sizes[i]);
            cursor += roundedSize(sizes[i]);
        }
        current->liveBlocks += N;
    }

    // A block cut by any store; size is the size it was cut with.
    static void release(void* block, size_t size);

    // Empty slabs this store keeps for reuse, and the bytes it holds from the system; for tests.
    size_t emptySlabCount() const { return emptyCount; }
    size_t bytesHeld() const { return regionsHeld * regionBytes(); }
    static size_t regionBytes();

private:
    SmallBlocks() = default;
    ~SmallBlocks() = default;

    void* allocateOther(size_t size);
    void startNewSlab();
    smallblocks::Slab* newSlab();
    void slabEmptied(smallblocks::Slab* slab);
    void pushEmpty(smallblocks::Slab* slab);
    void unlinkEmpty(smallblocks::Slab* slab);
    void slabInUse(smallblocks::Slab* slab);
    void regionMayGo(char* region);
    bool cuttingFrom(const char* region) const;

    smallblocks::Slab* current = nullptr; // the slab blocks are being cut from
    char* cursor = nullptr;
    char* currentEnd = nullptr;
    char* regionCursor = nullptr; // the next slab of the region being cut
    char* regionEnd = nullptr;
    smallblocks::Slab* emptySlabs = nullptr; // kept for reuse, as malloc keeps its heap
    size_t emptyCount = 0;
    size_t slabsInUse = 0;
    size_t regionsHeld = 0;
    bool abandoned = false;
};

// A store for an owner, let go of when the owner goes.
class OwnedSmallBlocks {
public:
    OwnedSmallBlocks() : store(SmallBlocks::make()) {}
    ~OwnedSmallBlocks() { store->abandon(); }
    OwnedSmallBlocks(const OwnedSmallBlocks&) = delete;
    OwnedSmallBlocks& operator=(const OwnedSmallBlocks&) = delete;
    SmallBlocks& operator*() const { return *store; }
    SmallBlocks* operator->() const { return store; }

private:
    SmallBlocks* store;
};

// A block of the general store, and giving back a block of any store.
inline void* allocateSmall(size_t size) {
    return SmallBlocks::general().allocate(size);
}
inline void releaseSmall(void* block, size_t size) {
    SmallBlocks::release(block, size);
}
template <size_t N> inline void allocateSmallTogether(const size_t (&sizes)[N], void* (&blocks)[N]) {
    SmallBlocks::general().allocateTogether(sizes, blocks);
}

// Copies size bytes into a small block of that size in whole 16-byte steps, up to the block's rounded
// size, which is the block's own: so from must be readable that far. For the short texts of a loaded
// catalogue, whose copy by length would cost a call and a mispredicted branch each.
inline void copyIntoSmallBlock(void* block, const void* from, size_t size) {
    using namespace smallblocks;
    static_assert(kAlign == 16, "the steps are the rounding");
    if (size > kLargest)
        sizeClassMismatch(block, size); // the steps would run past a block of the general allocator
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
