// The block store behind texts and list nodes: blocks never overlap, keep what was written into them
// while they live, and freed slabs are used again.
#include "model/alloc/smallblocks.h"
#include "model/catalog.h"
#include "model/text.h"

#include "tests/model/catalogbytes.h"

#include <gtest/gtest.h>

#include <new>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

struct Block {
    unsigned char* bytes;
    size_t size;
    unsigned char fill;
};

void release(Block& b) {
    releaseSmall(b.bytes, b.size);
}

// Checks that live[i] still holds its bytes, gives it back and drops it from live.
void checkAndRelease(std::vector<Block>& live, size_t i) {
    Block& b = live[i];
    for (size_t k = 0; k < b.size; ++k)
        ASSERT_EQ(b.bytes[k], b.fill) << "block of " << b.size << " bytes overwritten";
    release(b);
    live[i] = live.back();
    live.pop_back();
}

void checkAndReleaseAll(std::vector<Block>& live) {
    while (!live.empty())
        checkAndRelease(live, live.size() - 1);
}

} // namespace

TEST(SmallBlocks, LiveBlocksKeepTheirBytesThroughFreesAndReuse) {
    std::mt19937 random(7);
    std::vector<Block> live;
    // Enough rounds to fill, empty and refill many slabs, with sizes on both sides of the largest class.
    for (int round = 0; round < 200000; ++round) {
        const bool allocate = live.empty() || random() % 100 < 55;
        if (allocate) {
            const size_t size = random() % 4 == 0 ? 1 + random() % 400 : 1 + random() % 40;
            Block b{static_cast<unsigned char*>(allocateSmall(size)), size,
                    static_cast<unsigned char>(random())};
            ASSERT_NE(b.bytes, nullptr);
            std::memset(b.bytes, b.fill, size);
            live.push_back(b);
        } else {
            checkAndRelease(live, random() % live.size());
        }
    }
    checkAndReleaseAll(live);
}

TEST(SmallBlocks, BlocksAreAlignedAndDoNotOverlap) {
    std::vector<Block> blocks;
    for (size_t size : {1, 2, 15, 16, 17, 31, 64, 255, 256, 257, 1000})
        for (int i = 0; i < 50; ++i)
            blocks.push_back({static_cast<unsigned char*>(allocateSmall(size)), size, 0});
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
    for (const Block& b : blocks) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b.bytes) % alignof(std::max_align_t), 0u);
        ranges.push_back(
            {reinterpret_cast<uintptr_t>(b.bytes), reinterpret_cast<uintptr_t>(b.bytes) + b.size});
    }
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i)
        EXPECT_LE(ranges[i - 1].second, ranges[i].first);
    for (Block& b : blocks)
        release(b);
}

uintptr_t slabOf(const void* block) {
    return reinterpret_cast<uintptr_t>(block) & ~uintptr_t(smallblocks::kSlabSize - 1);
}

// Memory given back is used again: filling three slabs' worth after freeing as much needs no new slab.
TEST(SmallBlocks, EmptiedSlabsAreUsedAgain) {
    constexpr int kBlocks = 3 * int(smallblocks::kSlabSize / 128);
    std::vector<void*> blocks;
    std::vector<uintptr_t> first;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(allocateSmall(120));
        first.push_back(slabOf(blocks.back()));
    }
    for (void* b : blocks)
        releaseSmall(b, 120);
    std::sort(first.begin(), first.end());
    for (int i = 0; i < kBlocks; ++i) {
        blocks[size_t(i)] = allocateSmall(120);
        EXPECT_TRUE(std::binary_search(first.begin(), first.end(), slabOf(blocks[size_t(i)])))
            << "block " << i << " lies in a slab not used before";
    }
    for (void* b : blocks)
        releaseSmall(b, 120);
}

// Blocks cut together for a record and its texts are blocks of their own: none overlaps another, each
// keeps its bytes while the others are given back, and once all are back their slabs serve again.
TEST(SmallBlocks, BlocksCutTogetherAreGivenBackOneByOne) {
    std::mt19937 random(11);
    std::vector<Block> live;
    std::vector<uintptr_t> slabs;
    for (int round = 0; round < 5000; ++round) {
        const size_t sizes[3] = {104, 1 + random() % 64, 1 + random() % 256};
        void* blocks[3];
        allocateSmallTogether(sizes, blocks);
        for (size_t i = 0; i < 3; ++i) {
            Block b{static_cast<unsigned char*>(blocks[i]), sizes[i], static_cast<unsigned char>(random())};
            EXPECT_EQ(reinterpret_cast<uintptr_t>(b.bytes) % smallblocks::kGranule, 0u);
            EXPECT_EQ(slabOf(b.bytes), slabOf(blocks[0])) << "one record's blocks share its slab";
            std::memset(b.bytes, b.fill, b.size);
            live.push_back(b);
            slabs.push_back(slabOf(b.bytes));
        }
        // One block in three goes back, any of those that live: the parts of a record go apart.
        checkAndRelease(live, random() % live.size());
    }
    checkAndReleaseAll(live);
    std::sort(slabs.begin(), slabs.end());
    for (int i = 0; i < 1000; ++i) {
        const size_t sizes[2] = {104, 40};
        void* blocks[2];
        allocateSmallTogether(sizes, blocks);
        EXPECT_TRUE(std::binary_search(slabs.begin(), slabs.end(), slabOf(blocks[0])))
            << "the slabs given back are used again";
        releaseSmall(blocks[0], sizes[0]);
        releaseSmall(blocks[1], sizes[1]);
    }
}

// The copy in whole steps for every size up to past the largest block: the block gets exactly the bytes,
// and the blocks cut right before and after it keep theirs.
TEST(SmallBlocks, CopyInStepsFillsTheBlockAndTouchesNoOther) {
    std::vector<unsigned char> source(600);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i * 7 + 1);
    for (size_t size = 1; size <= smallblocks::kLargest; ++size) {
        const size_t sizes[3] = {24, size, 24};
        void* blocks[3];
        allocateSmallTogether(sizes, blocks);
        auto* before = static_cast<unsigned char*>(blocks[0]);
        auto* target = static_cast<unsigned char*>(blocks[1]);
        auto* after = static_cast<unsigned char*>(blocks[2]);
        std::memset(before, 0xAA, 24);
        std::memset(after, 0xBB, 24);
        copyIntoSmallBlock(target, source.data() + size % 5, size);
        ASSERT_EQ(std::memcmp(target, source.data() + size % 5, size), 0) << size << " bytes";
        for (int k = 0; k < 24; ++k) {
            ASSERT_EQ(before[k], 0xAA) << "the block before, copying " << size << " bytes";
            ASSERT_EQ(after[k], 0xBB) << "the block after, copying " << size << " bytes";
        }
        for (size_t i = 0; i < 3; ++i)
            releaseSmall(blocks[i], sizes[i]);
    }
}

// The hook the out-of-memory tests use: past the limit a new slab fails as the system's allocation
// would, the blocks already lent out stay good, and lifting the limit makes the store work again.
TEST(SmallBlocks, ASlabPastTheLimitThrowsBadAllocAndNothingElseChanges) {
    std::vector<unsigned char*> blocks;
    smallblocks::limitNewSlabs(1);
    bool threw = false;
    try {
        for (int i = 0; i < 4 * int(smallblocks::kSlabSize / 64); ++i) {
            blocks.push_back(static_cast<unsigned char*>(allocateSmall(40)));
            std::memset(blocks.back(), i & 0xFF, 40);
        }
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    smallblocks::limitNewSlabs(-1);
    EXPECT_TRUE(threw);
    EXPECT_LT(blocks.size(), size_t(3 * smallblocks::kSlabSize / 48)) << "at most two slabs were filled";
    for (size_t i = 0; i < blocks.size(); ++i)
        ASSERT_EQ(blocks[i][39], i & 0xFF);
    for (unsigned char* b : blocks)
        releaseSmall(b, 40);
    void* after = allocateSmall(40);
    EXPECT_NE(after, nullptr);
    releaseSmall(after, 40);
}

// The sanitizer builds run with the slabs on, so the tools must see into them.

TEST(SmallBlocksSanitizer, UseOfFreedOrUnlentBytesIsReported) {
    if (!smallblocks::poisonsFreedBlocks())
        GTEST_SKIP() << "only a build with AddressSanitizer poisons the blocks";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto* text = new CText("Pel\xED\x9Aky");
            const char* bytes = text->chars;
            delete text;
            std::printf("%d", *static_cast<const volatile char*>(bytes));
        },
        "AddressSanitizer: use-after-poison");
    EXPECT_DEATH(
        {
            auto* block = static_cast<char*>(allocateSmall(13));
            block[13] = 'x';
        },
        "AddressSanitizer");
    // The same bytes while they are lent out are no error.
    auto* text = new CText("Pel\xED\x9Aky");
    EXPECT_EQ(text->chars[2], 'l');
    delete text;
}

// A loaded film's texts are cut with its node in one step; each is still a block of its own to the tool.
TEST(SmallBlocksSanitizer, TextsLoadedWithTheirFilmAreSeenOnTheirOwn) {
    if (!smallblocks::poisonsFreedBlocks())
        GTEST_SKIP() << "only a build with AddressSanitizer poisons the blocks";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CatalogBytes bytes;
    bytes.magic().i32(1).cassette(1, "Kazeta", 240, 3);
    for (const char* title : {"Obecn\xE1 \x9Akola", "Kolja",
                              "Vesni\xE8ko m\xE1 st\xF8"
                              "edisk\xE1"})
        bytes.film(title, 0, 600, 1, "Komedie");
    CCatalog catalog;
    ASSERT_EQ(catalog
                  .loadBytes(
                      std::string_view(reinterpret_cast<const char*>(bytes.bytes.data()), bytes.bytes.size()))
                  .status,
              LoadStatus::Ok);
    auto* node = catalog.cassettes.first->item->films.first;
    CFilm* film = node->item;
    ASSERT_EQ(film->title.data(),
              reinterpret_cast<char*>(node) + smallblocks::roundedSize(CItemList<CFilm>::nodeSize()))
        << "the title was cut together with its node";
    const char* title = film->title.chars;
    EXPECT_DEATH(std::printf("%d", *static_cast<const volatile char*>(title + std::strlen(title) + 1)),
                 "AddressSanitizer");
    EXPECT_DEATH(
        {
            film->title.assign("Jin\xFD a del\x9A\xED n\xE1zev");
            std::printf("%d", *static_cast<const volatile char*>(title));
        },
        "AddressSanitizer: use-after-poison");
    // The genre right behind it lives on when the title goes.
    film->title.assign("Jin\xFD");
    EXPECT_STREQ(film->genre.chars, "Komedie");
}

// Declared weak, so that this file links in builds without the sanitizer too.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

constexpr uintptr_t kHide = 0x5A5A5A5A5A5A5A5Au;

// Fills a slab and starts the next, keeping only disguised addresses, which LeakSanitizer does not
// take for pointers; so the full slab is reachable from nowhere.
[[gnu::noinline]] std::vector<uintptr_t> blocksOfAFullSlab() {
    std::vector<uintptr_t> hidden;
    void* first = allocateSmall(100);
    const uintptr_t firstSlab = slabOf(first);
    hidden.push_back(reinterpret_cast<uintptr_t>(first) ^ kHide);
    for (;;) {
        void* block = allocateSmall(100);
        hidden.push_back(reinterpret_cast<uintptr_t>(block) ^ kHide);
        if (slabOf(block) != firstSlab)
            break;
    }
    return hidden;
}

TEST(SmallBlocksSanitizer, LeakSanitizerSeesASlabThatIsNeverGivenBack) {
    if (!smallblocks::poisonsFreedBlocks() || __lsan_do_recoverable_leak_check == nullptr)
        GTEST_SKIP() << "only a build with LeakSanitizer";
    ASSERT_EQ(__lsan_do_recoverable_leak_check(), 0) << "nothing leaks before";
    std::vector<uintptr_t> hidden = blocksOfAFullSlab();
    EXPECT_NE(__lsan_do_recoverable_leak_check(), 0) << "a slab whose blocks nobody holds is a leak";
    for (uintptr_t h : hidden)
        releaseSmall(reinterpret_cast<void*>(h ^ kHide), 100);
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "given back, it is no leak";
}

// A block above the largest class among blocks cut together comes from the general allocator and goes
// back there: nothing aborts, and every block keeps its bytes.
TEST(SmallBlocks, ABigBlockAmongThoseCutTogetherFallsBackToTheGeneralAllocator) {
    for (const size_t big : {smallblocks::kLargest + 1, size_t(300), size_t(5000)}) {
        const size_t sizes[3] = {104, big, 40};
        void* blocks[3];
        allocateSmallTogether(sizes, blocks);
        std::vector<Block> live;
        for (size_t i = 0; i < 3; ++i) {
            live.push_back(
                {static_cast<unsigned char*>(blocks[i]), sizes[i], static_cast<unsigned char>(i + 1)});
            std::memset(blocks[i], int(i + 1), sizes[i]);
        }
        EXPECT_NE(slabOf(blocks[1]), slabOf(blocks[0])) << big << " bytes are no slab's";
        checkAndReleaseAll(live);
    }
}

// The size class is checked where a mismatch would corrupt memory: a block given back as small that no
// slab holds, and a copy in steps into a block too large for a slab, stop the program with a message.
TEST(SmallBlocksDeathTest, ABlockOfTheWrongSizeClassStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            // Memory shaped like a slab, zeroed: no slab header where a slab would have it.
            auto* fake =
                static_cast<char*>(std::aligned_alloc(smallblocks::kSlabSize, 2 * smallblocks::kSlabSize));
            std::memset(fake, 0, 2 * smallblocks::kSlabSize);
            releaseSmall(fake + 1024, 100);
        },
        "is not a small block of that size");
    EXPECT_DEATH(
        {
            std::vector<char> source(600, 'x');
            void* big = ::operator new(600);
            copyIntoSmallBlock(big, source.data(), 600);
        },
        "is not a small block of that size");
}

// A store of its own, as the catalogue has: what it cut stays good after its owner let go, and the
// memory of emptied slabs goes back to the system, all but a reserve.
TEST(SmallBlocks, AnOwnedStoreGivesItsMemoryBackAndOutlivesItsOwner) {
    SmallBlocks* store = SmallBlocks::make();
    std::vector<Block> live;
    constexpr size_t kBytes = 16u << 20;
    const size_t sizes[2] = {64, 40};
    for (size_t cut = 0; cut < kBytes;
         cut += smallblocks::roundedSize(sizes[0]) + smallblocks::roundedSize(sizes[1])) {
        void* blocks[2];
        store->allocateTogether(sizes, blocks);
        for (size_t i = 0; i < 2; ++i) {
            live.push_back(
                {static_cast<unsigned char*>(blocks[i]), sizes[i], static_cast<unsigned char>(cut)});
            std::memset(blocks[i], live.back().fill, sizes[i]);
        }
    }
    EXPECT_GE(store->bytesHeld(), kBytes);
    // All but the last tenth back: the store keeps no more than its reserve and the region in use.
    const size_t keep = live.size() / 10;
    while (live.size() > keep)
        checkAndRelease(live, 0);
    const size_t reserve = 32 * smallblocks::kSlabSize;
    EXPECT_LE(store->bytesHeld(), kBytes / 10 + reserve + 3 * SmallBlocks::regionBytes());
    // The owner lets go; the blocks still lent out keep their bytes and go back one by one.
    store->abandon();
    checkAndReleaseAll(live);
}

// A reservation is where the next slabs come from: the blocks of a load of the size reserved lie in one
// run of address space, cutting them maps nothing more, and the store gives it back when its owner goes.
TEST(SmallBlocks, TheSlabsOfAReservationLieInOneRun) {
    if (smallblocks::poisonsFreedBlocks())
        GTEST_SKIP() << "under AddressSanitizer each slab is a heap block of its own";
    constexpr size_t kBytes = 8u << 20;
    SmallBlocks* store = SmallBlocks::make();
    store->reserve(kBytes);
    const size_t reserved = store->bytesReserved();
    ASSERT_GE(reserved, kBytes);
    store->reserve(kBytes / 2);
    EXPECT_EQ(store->bytesReserved(), reserved) << "room that is there already is not mapped again";
    std::vector<Block> live;
    uintptr_t low = UINTPTR_MAX;
    uintptr_t high = 0;
    const size_t sizes[3] = {104, 26, 9};
    const size_t record =
        smallblocks::roundedSize(104) + smallblocks::roundedSize(26) + smallblocks::roundedSize(9);
    for (size_t cut = 0; cut + record <= kBytes * 9 / 10; cut += record) {
        void* blocks[3];
        store->allocateTogether(sizes, blocks);
        for (size_t i = 0; i < 3; ++i) {
            live.push_back(
                {static_cast<unsigned char*>(blocks[i]), sizes[i], static_cast<unsigned char>(cut)});
            std::memset(blocks[i], live.back().fill, sizes[i]);
            low = std::min(low, reinterpret_cast<uintptr_t>(blocks[i]));
            high = std::max(high, reinterpret_cast<uintptr_t>(blocks[i]) + sizes[i]);
        }
    }
    EXPECT_LE(high - low, reserved) << "every slab came from the one run";
    EXPECT_EQ(store->bytesReserved() + store->bytesHeld(), reserved);
    store->abandon();
    checkAndReleaseAll(live);
}

// The kernel's flags (VmFlags in /proc/self/smaps) of the mapping that holds the address; empty when
// none does.
std::string mappingFlags(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t start = 0;
        uintptr_t end = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " ", &start, &end) == 2 &&
            line.find(':') > line.find(' '))
            inside = start <= at && at < end;
        else if (inside && line.compare(0, 8, "VmFlags:") == 0)
            return line.substr(8) + " ";
    }
    return {};
}

// Where huge pages come slowly, a reservation takes them for two regions and small pages after that;
// the blocks are the same either way.
TEST(SmallBlocks, AReservationWhoseHugePagesComeSlowlyGoesOnInSmallPages) {
    if (smallblocks::poisonsFreedBlocks())
        GTEST_SKIP() << "under AddressSanitizer nothing is reserved";
    smallblocks::setSlowRegionTime(0); // every region counts as slow
    SmallBlocks* store = SmallBlocks::make();
    store->reserve(8 * SmallBlocks::regionBytes());
    std::vector<Block> live;
    for (size_t cut = 0; cut < 4 * SmallBlocks::regionBytes(); cut += 112) {
        live.push_back(
            {static_cast<unsigned char*>(store->allocate(100)), 100, static_cast<unsigned char>(cut)});
        std::memset(live.back().bytes, live.back().fill, 100);
    }
    smallblocks::setSlowRegionTime(-1);
    const std::string first = mappingFlags(live.front().bytes);
    if (first.find(" hg ") == std::string::npos)
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    EXPECT_EQ(first.find(" nh "), std::string::npos) << first;
    const std::string last = mappingFlags(live.back().bytes);
    EXPECT_NE(last.find(" nh "), std::string::npos) << last;
    store->abandon();
    checkAndReleaseAll(live);
}

namespace {

// How many of the pages of [from, from + bytes) are in memory.
size_t residentPages(const char* from, size_t bytes) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> in(bytes / page);
    if (mincore(const_cast<char*>(from), bytes, in.data()) != 0)
        return 0;
    return size_t(std::count_if(in.begin(), in.end(), [](unsigned char p) { return (p & 1) != 0; }));
}

bool kernelFillsPagesAhead() {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    void* probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool filled = probe != MAP_FAILED && madvise(probe, page, 23 /* MADV_POPULATE_WRITE */) == 0;
    if (probe != MAP_FAILED)
        munmap(probe, page);
    return filled;
}

} // namespace

// Helpers write a reservation's pages ahead of the slabs being cut, never further than asked; the blocks
// keep their bytes, and the pages written and not cut go back when the filling stops.
TEST(SmallBlocks, FillingAheadStaysNearTheCutAndGivesBackWhatWasNotCut) {
    if (smallblocks::poisonsFreedBlocks())
        GTEST_SKIP() << "under AddressSanitizer nothing is reserved";
    if (!kernelFillsPagesAhead())
        GTEST_SKIP() << "this kernel cannot fill pages ahead";
    const size_t region = SmallBlocks::regionBytes();
    constexpr size_t kRegions = 32;
    constexpr size_t kAhead = 4;
    SmallBlocks* store = SmallBlocks::make();
    store->reserve(kRegions * region);
    std::vector<Block> live;
    auto cut = [&](size_t bytes) {
        for (size_t done = 0; done < bytes; done += 112) {
            live.push_back({static_cast<unsigned char*>(store->allocate(100)), 100,
                            static_cast<unsigned char>(live.size() * 7)});
            std::memset(live.back().bytes, live.back().fill, 100);
        }
    };
    cut(100); // the first region of the run is the store's now
    const char* run = reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(live.front().bytes) &
                                                    ~uintptr_t(region - 1));
    ASSERT_EQ(store->bytesReserved(), (kRegions - 1) * region);
    store->fillAhead(2, kAhead * region);
    const size_t regionPages = region / size_t(sysconf(_SC_PAGESIZE));
    // The helpers get there in their own time.
    for (int wait = 0; wait < 500 && residentPages(run + kAhead * region, region) < regionPages; ++wait)
        usleep(10000);
    EXPECT_EQ(residentPages(run + region, kAhead * region), kAhead * regionPages) << "written ahead";
    EXPECT_EQ(residentPages(run + (1 + kAhead) * region, (kRegions - 1 - kAhead) * region), 0u)
        << "never further ahead than asked";

    cut(3 * region); // the store cuts into what the helpers wrote, and they go on ahead of it
    const size_t taken = store->bytesHeld() / region;
    for (int wait = 0; wait < 500 && residentPages(run + (taken + kAhead - 1) * region, region) < regionPages;
         ++wait)
        usleep(10000);
    EXPECT_EQ(residentPages(run + taken * region, region), regionPages);
    store->stopFilling();
    EXPECT_EQ(residentPages(run + taken * region, (kRegions - taken) * region), 0u)
        << "the pages written and not cut are given back";
    EXPECT_EQ(store->bytesReserved(), (kRegions - taken) * region) << "the room stays reserved";
    cut(region); // and is cut from as before
    EXPECT_EQ(store->bytesHeld() / region, taken + 1);
    store->abandon();
    checkAndReleaseAll(live);
}

namespace {

// Kilobytes of huge pages in the mapping that holds `at`, from /proc/self/smaps; -1 when not found.
long hugeKilobytesAround(const void* at) {
    std::ifstream smaps("/proc/self/smaps");
    const auto address = reinterpret_cast<uintptr_t>(at);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t start = 0, end = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " ", &start, &end) == 2 &&
            line.find(':') > line.find(' ')) {
            inside = address >= start && address < end;
            continue;
        }
        long kilobytes = 0;
        if (inside && std::sscanf(line.c_str(), "AnonHugePages: %ld kB", &kilobytes) == 1)
            return kilobytes;
    }
    return -1;
}

// Whether this kernel collapses a written run into a huge page on request.
bool kernelCollapses() {
    const size_t bytes = 2 * SmallBlocks::regionBytes();
    void* probe = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    auto* aligned =
        reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(probe) + SmallBlocks::regionBytes() - 1) &
                                ~uintptr_t(SmallBlocks::regionBytes() - 1));
    madvise(aligned, SmallBlocks::regionBytes(), MADV_HUGEPAGE);
    aligned[0] = 1;
    const bool collapses = madvise(aligned, SmallBlocks::regionBytes(), 25 /* MADV_COLLAPSE */) == 0;
    munmap(probe, bytes);
    return collapses;
}

} // namespace

// Once the filling stops, the regions cut from the pages written ahead are collapsed into huge pages in
// the background while their blocks are read, and keep every byte; a store whose blocks all go back and
// that is let go of right after the filling stopped ends the collapse first.
TEST(SmallBlocks, TheRegionsWrittenAheadGoBackToHugePagesAndKeepTheirBlocks) {
    if (smallblocks::poisonsFreedBlocks())
        GTEST_SKIP() << "under AddressSanitizer nothing is reserved";
    if (!kernelFillsPagesAhead() || !kernelCollapses())
        GTEST_SKIP() << "this kernel cannot fill pages ahead or collapse them";
    const size_t region = SmallBlocks::regionBytes();
    for (const bool waitForTheCollapse : {true, false}) {
        SCOPED_TRACE(waitForTheCollapse ? "collapsed" : "let go of at once");
        SmallBlocks* store = SmallBlocks::make();
        store->reserve(8 * region);
        store->fillAhead(2, 2 * region);
        std::vector<Block> live;
        for (size_t done = 0; done < 5 * region; done += 112) {
            live.push_back({static_cast<unsigned char*>(store->allocate(100)), 100,
                            static_cast<unsigned char>(live.size() * 13)});
            std::memset(live.back().bytes, live.back().fill, 100);
        }
        store->stopFilling();
        if (waitForTheCollapse) {
            long huge = 0;
            // Up to 10 s: the collapse starts after its delay, and a busy machine makes it slow.
            for (int wait = 0; wait < 1000 && huge < long(4 * region / 1024); ++wait) {
                for (const Block& b : live)
                    ASSERT_EQ(b.bytes[wait % b.size], b.fill) << "a block changed while its region collapsed";
                usleep(10000);
                huge = hugeKilobytesAround(live.front().bytes);
            }
            EXPECT_GE(huge, long(4 * region / 1024)) << "the whole regions cut are in huge pages";
        }
        checkAndReleaseAll(live);
        store->abandon();
    }
}
