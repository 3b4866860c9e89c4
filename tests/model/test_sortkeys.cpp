// The radix sort of list rows against a plain stable sort by the same comparison.
#include "model/sortkeys.h"
#include "tests/support/xorshift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

std::vector<int> plainOrder(const std::vector<std::string>& texts) {
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compareTextBytes(texts[size_t(a)].c_str(), texts[size_t(b)].c_str()) < 0;
    });
    return order;
}

std::vector<int> radixOrder(const std::vector<std::string>& texts) {
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    sortRowsByText(order, [&](int row) { return texts[size_t(row)].c_str(); });
    return order;
}

// Two equal texts of 2 MB once took a call for every 8 bytes they share, and ran out of stack.
TEST(SortKeys, EqualTextsOfMegabytesSortWithoutDeepCalls) {
    std::vector<std::string> texts = {std::string(2 << 20, 'x'), "a", std::string(2 << 20, 'x'),
                                      std::string(2 << 20, 'x') + "a"};
    EXPECT_EQ(radixOrder(texts), (std::vector<int>{1, 0, 2, 3}));
}

// Enough rows for the radix passes, with long shared prefixes, texts ending on and around the 8-byte
// steps, equal texts, and bytes above 0x7F.
TEST(SortKeys, RadixOrderIsThePlainStableOrder) {
    XorShift32 random(3);
    const std::string shared = "Star Trek: The Next Generation ";
    for (const size_t count : {size_t(10), size_t(5000), size_t(20000)}) {
        std::vector<std::string> texts;
        for (size_t i = 0; i < count; ++i) {
            std::string text = random() % 2 == 0 ? shared : "";
            for (int n = int(random() % 12); n > 0; --n)
                text += char("aAbZ\x8a\xe8\xff "[random() % 8]);
            texts.push_back(text);
        }
        EXPECT_EQ(radixOrder(texts), plainOrder(texts)) << count;
    }
}

TEST(SortKeys, NumbersKeepTheirSignedOrderAndTies) {
    XorShift32 random(5);
    std::vector<int64_t> values;
    for (int i = 0; i < 6000; ++i)
        values.push_back(int64_t(random() % 7) - 3 + (i % 3 == 0 ? INT64_MIN / 2 : 0));
    std::vector<int> order(values.size()), expected(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::iota(expected.begin(), expected.end(), 0);
    sortRowsByNumber(order, [&](int row) { return values[size_t(row)]; });
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int a, int b) { return values[size_t(a)] < values[size_t(b)]; });
    EXPECT_EQ(order, expected);
}

} // namespace
