#include "model/alloc/smallblocks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define RALO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RALO_ADDRESS_SANITIZER 1
#endif
#endif

using namespace smallblocks;

namespace {

constexpr size_t kHeader = roundedSize(sizeof(Slab));

#ifdef RALO_ADDRESS_SANITIZER
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Slabs are taken from the system 32 at a time (2 MB), which keeps them out of malloc's heap: carving
// 64 KB-aligned blocks there one by one fragments it for everything else, and an empty region can go
// back to the system whole, also from the middle of a reservation. A region is aligned to its size and
// asks for huge pages, so that a large catalogue costs one page fault for 2 MB instead of 512. Under
// AddressSanitizer one slab at a time from the heap, so that LeakSanitizer tells each slab apart.
constexpr size_t kSlabsPerRegion = kSanitized ? 1 : 32;
constexpr size_t kRegionSize = kSlabsPerRegion * kSlabSize;
// Empty slabs a store keeps beyond those of regions still in use, so that a catalogue emptied and filled
// again does not go to the system each time.
constexpr size_t kKeptEmptySlabs = 32;

long slabsLeft = -1;

// A huge page that takes longer to come than the small pages of its region would (about 1 ms for 2 MB)
// is being compacted or backed by a hypervisor anew; at 1M films that took a load from 50 ms to 300-500
// ms, small pages instead 120-150 ms. Two such regions in a row, and the rest of the reservation takes
// small pages.
constexpr long kSlowRegionNanoseconds = 1000000;
long slowRegionNanoseconds = kSlowRegionNanoseconds;
constexpr int kSlowRegionsInARow = 2;

long nanosecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec);
}

// A run of `regions` regions aligned to their size, asking for huge pages; null when the system refuses.
char* mapRegions(size_t regions) {
    const size_t bytes = regions * kRegionSize;
    // One region more than asked, the aligned run kept and the rest given back. Address space only, so
    // the memory is not counted against the system's commit limit before it is written.
    void* raw = ::mmap(nullptr, bytes + kRegionSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kRegionSize - 1) & ~uintptr_t(kRegionSize - 1);
    if (aligned != start)
        ::munmap(raw, aligned - start);
    if (const uintptr_t tail = start + bytes + kRegionSize - (aligned + bytes); tail != 0)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    auto* run = reinterpret_cast<char*>(aligned);
    ::madvise(run, bytes, MADV_HUGEPAGE); // a hint: without it, or where huge pages are off, small pages
    return run;
}

void giveBackRegion(char* region) {
    if (kSanitized)
        std::free(region);
    else
        ::munmap(region, kRegionSize);
}

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older kernels answer EINVAL and nothing is filled ahead
#endif
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25 // Linux 6.1; older kernels answer EINVAL and khugepaged may collapse later
#endif

} // namespace

// Helpers that write the pages of a run of regions in order, each region once, never more than `ahead`
// regions past those the store has taken. A region the store reached first is left to it.
//
// The run takes small pages: written by several threads at once they come at a steady pace, while huge
// ones came in 0.3 to 10 ms each on the benchmark's machine, so that a helper could hold up the store.
// At 1M films the load took 30-170 ms on one thread and 45-60 ms with helpers writing ahead.
class smallblocks::PageFiller {
public:
    PageFiller(char* begin, size_t regions, size_t ahead, unsigned threads)
        : begin(begin), regions(regions), ahead(ahead) {
        ::madvise(begin, regions * kRegionSize, MADV_NOHUGEPAGE);
        try {
            for (unsigned i = 0; i < threads; ++i)
                helpers.emplace_back([this] { fill(); });
        } catch (const std::exception&) {
            // No thread or no memory for one: fewer helpers, or none, and the store writes its pages
            // itself. Those started are joined by the destructor.
        }
    }
    ~PageFiller() {
        stopping.store(true);
        cut.store(SIZE_MAX);
        cut.notify_all();
        for (std::thread& helper : helpers)
            helper.join();
    }
    PageFiller(const PageFiller&) = delete;
    PageFiller& operator=(const PageFiller&) = delete;

    // The regions of the run before `at` are the store's now.
    void cutUpTo(size_t at) {
        cut.store(at);
        cut.notify_all();
    }
    // Once the helpers have ended: regions at or past `at` that they may have written.
    size_t claimedPast(size_t at) const {
        const size_t claimed = std::min(next.load(), regions);
        return claimed > at ? claimed - at : 0;
    }

private:
    void fill() {
        for (size_t region = next.fetch_add(1); region < regions; region = next.fetch_add(1)) {
            size_t at = cut.load();
            while (region >= at + ahead && !stopping.load()) {
                cut.wait(at);
                at = cut.load();
            }
            if (stopping.load())
                return;
            if (region < at)
                continue;
            // Writes what is not there yet; a page the store wrote meanwhile keeps its bytes.
            if (::madvise(begin + region * kRegionSize, kRegionSize, MADV_POPULATE_WRITE) != 0) {
                stopping.store(true); // no memory, or a kernel that cannot: the store writes the rest itself
                return;
            }
        }
    }

    char* const begin;
    const size_t regions;
    const size_t ahead;
    std::atomic<size_t> next{0}; // the next region a helper takes
    std::atomic<size_t> cut{0};  // the regions before it are the store's
    std::atomic<bool> stopping{false};
    std::vector<std::thread> helpers;
};

// A thread that hands a run of regions written in small pages back to huge pages, one region at a time,
// after the load: the work that walks the films in random order (a sorted export, the sorts) misses the
// TLB far less. The kernel copies each region into its huge page under its own locks, so the blocks keep
// their bytes while the store goes on using them. Ending it waits for one region's collapse at most.
class smallblocks::PageCollapser {
public:
    PageCollapser(char* begin, size_t regions) : begin(begin), regions(regions) {
        try {
            worker = std::thread([this] { collapse(); });
        } catch (const std::exception&) {
            // No thread or no memory for one: the run keeps its small pages.
        }
    }
    ~PageCollapser() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping.store(true);
        }
        wake.notify_all();
        if (worker.joinable())
            worker.join();
    }
    PageCollapser(const PageCollapser&) = delete;
    PageCollapser& operator=(const PageCollapser&) = delete;

    bool covers(const char* region) const {
        return region >= begin && region < begin + regions * kRegionSize;
    }

private:
    void collapse() {
        // Not before the window is up: a collapse holds the process's page tables, so that the pages the
        // loading thread faults in meanwhile wait for it.
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (wake.wait_for(lock, kCollapseDelay, [this] { return stopping.load(); }))
                return;
        }
        // Allowed huge pages again, so that khugepaged may collapse what this does not.
        ::madvise(begin, regions * kRegionSize, MADV_HUGEPAGE);
        for (size_t region = 0; region < regions && !stopping.load(); ++region) {
            // A region given back meanwhile answers ENOMEM; a kernel that cannot, EINVAL.
            if (::madvise(begin + region * kRegionSize, kRegionSize, MADV_COLLAPSE) != 0 && errno == EINVAL)
                return;
        }
    }

    static constexpr std::chrono::milliseconds kCollapseDelay{500};
    char* const begin;
    const size_t regions;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::condition_variable wake;
    std::thread worker;
};

namespace {

char* regionOf(const void* slab) {
    return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(slab) & ~uintptr_t(kRegionSize - 1));
}

Slab* firstSlabOf(char* region) {
    return reinterpret_cast<Slab*>(region);
}

} // namespace

void smallblocks::sizeClassMismatch(const void* block, size_t size) {
    std::fprintf(stderr, "ralo: a block of %zu bytes at %p is not a small block of that size\n", size, block);
    std::abort();
}

void smallblocks::limitNewSlabs(long slabs) {
    slabsLeft = slabs < 0 ? -1 : slabs;
}

void smallblocks::setSlowRegionTime(long nanoseconds) {
    slowRegionNanoseconds = nanoseconds < 0 ? kSlowRegionNanoseconds : nanoseconds;
}

bool smallblocks::poisonsFreedBlocks() {
    return kSanitized;
}

SmallBlocks& SmallBlocks::general() {
    static SmallBlocks* const store = new SmallBlocks;
    return *store;
}

SmallBlocks* SmallBlocks::make() {
    return new SmallBlocks;
}

void SmallBlocks::reserve(size_t bytes) {
    if (kSanitized || bytes <= bytesReserved() + size_t(regionEnd - regionCursor))
        return;
    const size_t regions = (bytes + kRegionSize - 1) / kRegionSize;
    if (regions > (SIZE_MAX >> 1) / kRegionSize)
        return;
    char* run = mapRegions(regions);
    if (run == nullptr)
        return;
    stopCollapsing();
    endFilling(false);
    dropReservation();
    reservedCursor = run;
    reservedEnd = run + regions * kRegionSize;
    slowRegionsInARow = 0;
}

void SmallBlocks::fillAhead(unsigned threads, size_t aheadBytes) {
    stopCollapsing();
    endFilling(false);
    if (threads == 0 || reservedCursor == reservedEnd)
        return;
    // Without memory for it, the store writes its pages itself.
    filler = new (std::nothrow) PageFiller(reservedCursor, size_t(reservedEnd - reservedCursor) / kRegionSize,
                                           std::max<size_t>(aheadBytes / kRegionSize, 1), threads);
    fillStart = reservedCursor;
}

void SmallBlocks::stopFilling() {
    endFilling(true);
}

void SmallBlocks::endFilling(bool handBack) {
    if (filler == nullptr)
        return;
    const size_t cutRegions = size_t(reservedCursor - fillStart) / kRegionSize;
    const size_t written = filler->claimedPast(cutRegions);
    delete filler;
    filler = nullptr;
    // Written ahead and not cut: back to the system, so that the load costs the memory it uses. The
    // address space stays reserved.
    if (written != 0)
        ::madvise(reservedCursor, written * kRegionSize, MADV_DONTNEED);
    // At 1M films a sorted export took 206-362 ms (median 267) on small pages, 152-260 ms (218) after.
    if (handBack && reservedCursor != fillStart) {
        stopCollapsing();
        // Nothing may throw here: the load stops filling also while an out-of-memory unwinds.
        collapser =
            new (std::nothrow) PageCollapser(fillStart, size_t(reservedCursor - fillStart) / kRegionSize);
    }
}

void SmallBlocks::stopCollapsing() {
    delete collapser;
    collapser = nullptr;
}

// The reserved regions not cut from go back; they were never written.
void SmallBlocks::dropReservation() {
    if (reservedCursor != reservedEnd)
        ::munmap(reservedCursor, size_t(reservedEnd - reservedCursor));
    reservedCursor = reservedEnd = nullptr;
}

char* SmallBlocks::takeRegion() {
    if (kSanitized)
        return static_cast<char*>(std::aligned_alloc(kRegionSize, kRegionSize));
    if (reservedCursor != reservedEnd) {
        char* region = reservedCursor;
        reservedCursor += kRegionSize;
        if (filler != nullptr)
            filler->cutUpTo(size_t(reservedCursor - fillStart) / kRegionSize);
        if (filler == nullptr && slowRegionsInARow < kSlowRegionsInARow) {
            // The first write faults the region in: its huge page, where it gets one.
            timespec start{};
            clock_gettime(CLOCK_MONOTONIC, &start);
            *static_cast<volatile char*>(region) = 0;
            slowRegionsInARow = nanosecondsSince(start) > slowRegionNanoseconds ? slowRegionsInARow + 1 : 0;
            if (slowRegionsInARow == kSlowRegionsInARow && reservedCursor != reservedEnd)
                ::madvise(reservedCursor, size_t(reservedEnd - reservedCursor), MADV_NOHUGEPAGE);
        }
        return region;
    }
    return mapRegions(1);
}

size_t SmallBlocks::regionBytes() {
    return kRegionSize;
}

bool SmallBlocks::cuttingFrom(const char* region) const {
    return regionCursor != regionEnd && regionOf(regionCursor) == region;
}

void SmallBlocks::pushEmpty(Slab* slab) {
    slab->prevEmpty = nullptr;
    slab->nextEmpty = emptySlabs;
    if (emptySlabs != nullptr)
        emptySlabs->prevEmpty = slab;
    emptySlabs = slab;
    ++emptyCount;
}

void SmallBlocks::unlinkEmpty(Slab* slab) {
    if (slab->prevEmpty != nullptr)
        slab->prevEmpty->nextEmpty = slab->nextEmpty;
    else
        emptySlabs = slab->nextEmpty;
    if (slab->nextEmpty != nullptr)
        slab->nextEmpty->prevEmpty = slab->prevEmpty;
    slab->nextEmpty = slab->prevEmpty = nullptr;
    --emptyCount;
}

void SmallBlocks::slabInUse(Slab* slab) {
    ++firstSlabOf(regionOf(slab))->regionSlabsInUse;
    ++slabsInUse;
}

Slab* SmallBlocks::newSlab() {
    if (slabsLeft == 0)
        throw std::bad_alloc();
    if (slabsLeft > 0)
        --slabsLeft;
    Slab* slab = emptySlabs;
    if (slab != nullptr) {
        unlinkEmpty(slab);
    } else {
        if (regionCursor == regionEnd) {
            char* region = takeRegion();
            if (region == nullptr)
                throw std::bad_alloc();
            regionCursor = region;
            regionEnd = region + kRegionSize;
            ++regionsHeld;
            firstSlabOf(region)->regionSlabsInUse = 0;
        }
        slab = reinterpret_cast<Slab*>(regionCursor);
        regionCursor += kSlabSize;
        slab->magic = kSlabMagic;
        slab->owner = this;
        // Nothing in a new slab is lent out yet. A slab used before is poisoned already: every one of
        // its blocks was given back.
        ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(slab) + kHeader, kSlabSize - kHeader);
    }
    slab->liveBlocks = 0;
    slab->nextEmpty = slab->prevEmpty = nullptr;
    slabInUse(slab);
    return slab;
}

void SmallBlocks::startNewSlab() {
    Slab* slab = newSlab();
    Slab* left = current;
    current = slab;
    cursor = reinterpret_cast<char*>(slab) + kHeader;
    currentEnd = reinterpret_cast<char*>(slab) + kSlabSize;
    // A full slab is left to its blocks; it becomes empty when the last of them is given back.
    if (left != nullptr && left->liveBlocks == 0)
        slabEmptied(left);
}

void* SmallBlocks::allocateOther(size_t size) {
    if (size > kLargest)
        return ::operator new(size);
    startNewSlab();
    return allocate(size);
}

void SmallBlocks::slabEmptied(Slab* slab) {
    pushEmpty(slab);
    --slabsInUse;
    char* region = regionOf(slab);
    if (--firstSlabOf(region)->regionSlabsInUse == 0)
        regionMayGo(region);
}

// A region none of whose slabs is in use goes back to the system, unless slabs are still being cut from
// it or it is part of the reserve; a store whose owner let go keeps nothing.
void SmallBlocks::regionMayGo(char* region) {
    const bool cutting = cuttingFrom(region);
    if (cutting && !abandoned)
        return;
    const size_t cut = cutting ? size_t(regionCursor - region) / kSlabSize : kSlabsPerRegion;
    if (!abandoned && emptyCount < kKeptEmptySlabs + cut)
        return;
    for (size_t i = 0; i < cut; ++i)
        unlinkEmpty(reinterpret_cast<Slab*>(region + i * kSlabSize));
    if (cutting)
        regionCursor = regionEnd = nullptr;
    if (collapser != nullptr && collapser->covers(region))
        stopCollapsing(); // never a collapse of a region the system has taken back
    giveBackRegion(region);
    --regionsHeld;
}

void SmallBlocks::abandon() {
    abandoned = true;
    stopCollapsing();
    endFilling(false);
    dropReservation();
    if (Slab* left = current; left != nullptr) {
        current = nullptr;
        cursor = currentEnd = nullptr;
        if (left->liveBlocks == 0)
            slabEmptied(left);
    }
    // The regions the reserve kept: every empty slab whose region has none in use.
    for (Slab* slab = emptySlabs; slab != nullptr;) {
        char* region = regionOf(slab);
        if (firstSlabOf(region)->regionSlabsInUse != 0) {
            slab = slab->nextEmpty;
            continue;
        }
        regionMayGo(region);
        slab = emptySlabs; // the list changed under the walk
    }
    if (slabsInUse == 0)
        delete this;
}

void SmallBlocks::release(void* block, size_t size) {
    if (block == nullptr)
        return;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    Slab* slab = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(kSlabSize - 1));
    if (slab->magic != kSlabMagic)
        sizeClassMismatch(block, size);
    // The whole rounded block: blocks share no 8-byte granule of the sanitizer's shadow.
    ASAN_POISON_MEMORY_REGION(block, roundedSize(size));
    if (--slab->liveBlocks != 0)
        return;
    SmallBlocks* owner = slab->owner;
    if (slab == owner->current) {
        // Everything cut from the slab in use is back: start it over.
        owner->cursor = reinterpret_cast<char*>(slab) + kHeader;
        return;
    }
    owner->slabEmptied(slab);
    if (owner->abandoned && owner->slabsInUse == 0)
        delete owner;
}
