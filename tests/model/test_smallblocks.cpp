// The block store behind texts and list nodes: blocks never overlap, keep what was written into them
// while they live, and freed slabs are used again.
#include "model/smallblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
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
            const size_t i = random() % live.size();
            Block& b = live[i];
            for (size_t k = 0; k < b.size; ++k)
                ASSERT_EQ(b.bytes[k], b.fill) << "block of " << b.size << " bytes overwritten";
            release(b);
            live[i] = live.back();
            live.pop_back();
        }
    }
    for (Block& b : live) {
        for (size_t k = 0; k < b.size; ++k)
            ASSERT_EQ(b.bytes[k], b.fill);
        release(b);
    }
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

// A slab a file was read into stays out of use while any block kept in it lives, whoever let go last.
TEST(SmallBlocks, ATakenSlabIsReusedOnlyWhenItsHolderAndItsKeptBlocksAreGone) {
#ifdef RALO_PLAIN_BLOCKS
    GTEST_SKIP() << "every block comes from operator new here";
#else
    size_t payload = 0;
    char* slab = smallblocks::takeSlab(payload);
    ASSERT_GE(payload, 32u * 1024);
    std::memset(slab, 'k', 16);
    smallblocks::keepInSlab(slab);      // a text stays in it
    smallblocks::keepInSlab(slab + 40); // and another
    releaseSmall(slab, 1);              // the reader is done with it
    releaseSmall(slab + 40, 8);         // one text goes

    auto takeMany = [](std::vector<char*>& taken) {
        for (int i = 0; i < 200; ++i) {
            size_t size = 0;
            taken.push_back(smallblocks::takeSlab(size));
        }
    };
    std::vector<char*> taken;
    takeMany(taken);
    EXPECT_EQ(std::count(taken.begin(), taken.end(), slab), 0) << "in use while a kept block lives";
    EXPECT_EQ(std::string(slab, 16), std::string(16, 'k'));
    for (char* t : taken)
        releaseSmall(t, 1);

    releaseSmall(slab, 16); // the last text goes
    std::vector<char*> again;
    takeMany(again);
    EXPECT_EQ(std::count(again.begin(), again.end(), slab), 1) << "free again, and only once";
    for (char* t : again)
        releaseSmall(t, 1);
#endif
}
