#include "model/hugeblock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Both kinds of page: a small block and one past the size that asks for huge pages.
TEST(HugeBlock, GrowsZeroedKeepsWhatWasWrittenAndGivesItBack) {
    HugeBlock block;
    EXPECT_EQ(block.size(), 0u);
    block.grow(100, 0);
    ASSERT_GE(block.size(), 100u);
    EXPECT_TRUE(std::all_of(block.data(), block.data() + block.size(), [](char c) { return c == 0; }));
    for (int i = 0; i < 100; ++i)
        block.data()[i] = char(i + 1);

    const size_t large = size_t(20) << 20;
    block.grow(large, 100);
    ASSERT_GE(block.size(), large);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(block.data()[i], char(i + 1)) << i;
    EXPECT_TRUE(std::all_of(block.data() + 100, block.data() + block.size(), [](char c) { return c == 0; }));
    block.data()[large - 1] = 'x'; // every byte up to the size is there to write

    block.release();
    EXPECT_EQ(block.size(), 0u);
    EXPECT_EQ(block.data(), nullptr);
    block.grow(0, 0);
    EXPECT_GT(block.size(), 0u);
}

} // namespace
