// The radix sort of list rows against a plain stable sort by the same comparison.
#include "model/sortkeys.h"
#include "tests/support/sortthreads.h"
#include "tests/support/testname.h"
#include "tests/support/xorshift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <tuple>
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

// Texts for the threaded sort; a text "\x01" stands for a null text.
struct ThreadedCase {
    std::string name;
    std::function<std::vector<std::string>()> texts;
};

std::vector<std::string> generated(size_t count, uint32_t seed, const std::string& shared, int maxExtra,
                                   const char* alphabet) {
    XorShift32 random(seed);
    const size_t letters = std::strlen(alphabet);
    std::vector<std::string> texts;
    for (size_t i = 0; i < count; ++i) {
        std::string text = random() % 2 == 0 ? shared : "";
        for (int n = int(random() % uint32_t(maxExtra + 1)); n > 0; --n)
            text += alphabet[random() % letters];
        texts.push_back(text);
    }
    return texts;
}

const char* textOrNull(const std::string& text) {
    return text == "\x01" ? nullptr : text.c_str();
}

class SortKeysThreaded : public testing::TestWithParam<std::tuple<ThreadedCase, unsigned>> {
protected:
    void SetUp() override {
        parallelSortMinRows() = 1000;
        sortThreadCount() = std::get<1>(GetParam());
    }
    SortThreadSettingsKept kept;
};

// Whatever the number of threads, above and just below the threshold, the order is the plain stable
// byte order.
TEST_P(SortKeysThreaded, OrderIsThePlainStableOrder) {
    const std::vector<std::string> texts = std::get<0>(GetParam()).texts();
    std::vector<int> order(texts.size()), expected(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::iota(expected.begin(), expected.end(), 0);
    sortRowsByText(order, [&](int row) { return textOrNull(texts[size_t(row)]); });
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        return compareTextBytes(textOrNull(texts[size_t(a)]), textOrNull(texts[size_t(b)])) < 0;
    });
    EXPECT_EQ(order, expected);
}

const ThreadedCase kThreadedCases[] = {
    {"MixedAboveThreshold",
     [] { return generated(5003, 7, "Star Trek: The Next Generation ", 12, "aAbZ\x8a\xe8\xff "); }},
    {"JustAboveThreshold", [] { return generated(1001, 8, "Pra", 9, "ab "); }},
    {"JustBelowThreshold", [] { return generated(999, 9, "Pra", 9, "ab "); }},
    // 300 shared bytes and more than 24 bytes a text: the stretches outgrow their share of the block.
    {"LongSharedPrefixes", [] { return generated(3000, 10, std::string(300, 'x'), 20, "xy"); }},
    {"AllEqual", [] { return std::vector<std::string>(2000, "Tenhle film"); }},
    {"EmptyAndNull",
     [] {
         std::vector<std::string> texts = generated(2500, 11, "", 3, "a\x01");
         for (size_t i = 0; i < texts.size(); i += 3)
             texts[i] = i % 2 == 0 ? "" : "\x01";
         return texts;
     }},
    // Every first word in one bucket of the top 16 bits, and top bytes above 0x7F.
    {"OneBucket", [] { return generated(4000, 12, "\xe8\xe8", 10, "\xe8\xe9\x01 "); }},
    // First words that agree but in their last byte, like the labels "Kazeta 1" to "Kazeta 3000".
    {"SharedFirstBytes",
     [] {
         std::vector<std::string> texts;
         for (int i = 3000; i > 0; --i)
             texts.push_back("Kazeta " + std::to_string(i * 7919 % 3001));
         return texts;
     }},
    {"HighTopBytes", [] { return generated(4000, 13, "", 10, "\x80\xff\x7f\x01"); }},
};

INSTANTIATE_TEST_SUITE_P(
    Threads, SortKeysThreaded,
    testing::Combine(testing::ValuesIn(kThreadedCases), testing::Values(1u, 2u, 3u, 8u)),
    [](const testing::TestParamInfo<std::tuple<ThreadedCase, unsigned>>& info) {
        return testName({std::get<0>(info.param).name, std::to_string(std::get<1>(info.param))});
    });

// At the shipped threshold and the machine's own number of threads.
TEST(SortKeys, ManyRowsTakeThePlainStableOrder) {
    const std::vector<std::string> texts =
        generated(parallelSortMinRows() + 1, 14, "Láska ", 14, "abcdefghijklmnopqrstuvwxyz ");
    EXPECT_EQ(radixOrder(texts), plainOrder(texts));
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
