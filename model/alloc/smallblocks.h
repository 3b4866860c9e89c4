#pragma once

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>

// Small blocks for the many short texts and list nodes of a catalogue. Blocks of up to 256 bytes are
// cut one after the other from 64 KB slabs, in granules of 8 bytes; a slab whose blocks are all given back is
// used again from its start. So loading a hundred thousand films costs no malloc per record, and a catalogue
// that is cleared leaves whole empty slabs, not a scattered free list. Larger blocks come from operator new.
//
// A store is owned by its user, as LevelDB's arena is: the catalogue has one for what it loads, and
// everything else (texts and nodes made one at a time) comes from the general one. Unlike an arena a
// block is given back on its own, to whichever store cut it (its slab knows), so records may move
// between lists and outlive a catalogue that let go of its store. Slabs are taken from the system in
// regions of 2 MB, which a store can reserve in one mapping for a load whose size it knows; a region
// all of whose slabs are empty goes back to the system, beyond a reserve of one region's worth of empty
// slabs per store, so closing a large catalogue gives its memory back.
//
// The same code runs under AddressSanitizer: a block is addressable only while it is lent out (the ASan
// macros are no-ops in other builds), and each slab is a heap block of its own there, so LeakSanitizer
// reports a slab whose blocks are never given back.
//
// Like the rest of the model, for the one thread that owns the catalogue.
class SmallBlocks;

namespace smallblocks {

class PageFiller;
class PageCollapser;

inline constexpr size_t kLargest = 256;
inline constexpr size_t kSlabSize = 64 * 1024; // slabs are aligned to their size, so a block finds its slab
// Blocks take whole granules of the sanitizer's shadow, so that no two share one and each is poisoned
// exactly. A film's node and texts in granules of 8 instead of 16 bytes take 144 bytes instead of 161.
inline constexpr size_t kGranule = 8;
// A block cut alone starts at the alignment of any type; blocks cut together start at a granule.
inline constexpr size_t kAlign = alignof(std::max_align_t);

// The bytes a block of that size takes.
inline constexpr size_t roundedSize(size_t size) {
    return size == 0 ? kGranule : (size + kGranule - 1) & ~(kGranule - 1);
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

// For tests of the page size: a region of a reservation whose first write takes longer than this counts
// as slow to come (two in a row, and the rest of the reservation takes small pages). A negative number
// restores the default.
void setSlowRegionTime(long nanoseconds);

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

    // A block aligned to smallblocks::kAlign. Inline, so that cutting a block costs the loaders no call.
    void* allocate(size_t size) {
        using namespace smallblocks;
        const size_t bytes = roundedSize(size);
        // Never past the slab's end, which is aligned further.
        char* block =
            reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(cursor) + kAlign - 1) & ~(kAlign - 1));
        if (size > kLargest || size_t(currentEnd - block) < bytes)
            return allocateOther(size);
        cursor = block + bytes;
        ++current->liveBlocks;
        ASAN_UNPOISON_MEMORY_REGION(block, size);
        return block;
    }

    // Several blocks cut in one step, one right after the other, for a record and the texts it owns: one
    // bump of the cursor instead of one each. Each is aligned to smallblocks::kGranule only, and given
    // back on its own with releaseSmall, as if it had been cut alone; a size above smallblocks::kLargest
    // gets a block of the general allocator, as allocate() gives it.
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

    // Maps room for at least `bytes` of blocks in one step, from which the next slabs are cut, so a load
    // of known size costs one mapping instead of one per region. Only address space: a page takes memory
    // when it is first written. Nothing happens where the room is there already, under
    // AddressSanitizer, or when the system refuses (slabs are then mapped region by region).
    void reserve(size_t bytes);

    // Has up to `threads` helper threads write the reservation's pages a little ahead of the slabs being
    // cut, so that the system's cost of fresh pages, which is most of a large load, is spread over the
    // cores instead of falling on the one thread that cuts. The helpers touch only page tables, never a
    // block. stopFilling() ends them, gives back the pages they wrote that were not cut yet, and has a
    // thread of its own hand the regions cut meanwhile back to huge pages, which the store's next
    // reservation, abandon() or a region of them going back stops first; a new reservation and abandon()
    // end the helpers too. Nothing happens without a reservation, or quietly stops where the system
    // cannot fill pages ahead.
    void fillAhead(unsigned threads, size_t aheadBytes);
    void stopFilling();

    // Empty slabs this store keeps for reuse, the bytes of the regions it cuts slabs from, and the bytes
    // reserved and not cut from yet; for tests.
    size_t emptySlabCount() const { return emptyCount; }
    size_t bytesHeld() const { return regionsHeld * regionBytes(); }
    size_t bytesReserved() const { return size_t(reservedEnd - reservedCursor); }
    static size_t regionBytes();

private:
    SmallBlocks() = default;
    ~SmallBlocks() = default;

    void* allocateOther(size_t size);
    void startNewSlab();
    smallblocks::Slab* newSlab();
    char* takeRegion();
    void dropReservation();
    void endFilling(bool handBack);
    void stopCollapsing();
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
    char* reservedCursor = nullptr; // the next region of the reservation, which ends at reservedEnd
    char* reservedEnd = nullptr;
    int slowRegionsInARow = 0;                 // regions of the reservation whose huge page was slow to come
    smallblocks::PageFiller* filler = nullptr; // the helpers writing the reservation's pages, if any
    char* fillStart = nullptr;                 // where the run they write starts
    smallblocks::PageCollapser* collapser = nullptr; // handing the filled run back to huge pages, if any
    smallblocks::Slab* emptySlabs = nullptr;         // kept for reuse, as malloc keeps its heap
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

// Copies size bytes into a small block of that size in whole granules, up to the block's rounded size,
// which is the block's own: so from must be readable that far. For the short texts of a loaded
// catalogue, whose copy by length would cost a call and a mispredicted branch each.
inline void copyIntoSmallBlock(void* block, const void* from, size_t size) {
    using namespace smallblocks;
    static_assert(kGranule == 8, "the steps are granules");
    if (size > kLargest)
        sizeClassMismatch(block, size); // the steps would run past a block of the general allocator
    const size_t rounded = roundedSize(size);
    auto* to = static_cast<char*>(block);
    const auto* source = static_cast<const char*>(from);
    ASAN_UNPOISON_MEMORY_REGION(to, rounded);
    if (rounded <= 48) {
        // Six steps without a branch on the length; a step past the end copies the last granule again.
        for (size_t step = 0; step < 48; step += 8) {
            const size_t at = step < rounded ? step : rounded - 8;
            __builtin_memcpy(to + at, source + at, 8);
        }
    } else {
        size_t at = 0;
        for (; at + 16 <= rounded; at += 16)
            __builtin_memcpy(to + at, source + at, 16);
        if (at != rounded)
            __builtin_memcpy(to + rounded - 8, source + rounded - 8, 8);
    }
    ASAN_POISON_MEMORY_REGION(to + size, rounded - size);
}
