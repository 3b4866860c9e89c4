/*
 * Checks the order czechRanks gives to cp1250 texts. The helper turns UTF-8 into bytes, ranks them
 * and sorts by rank, so the first test can state its expectations in readable Czech. The second
 * looks at the ranks themselves, for equal, empty and null texts.
 */
#include "platform/cp1250.h"
#include "platform/czechorder.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

// The texts (UTF-8) in the order czechRanks gives.
std::vector<std::string> inCzechOrder(const std::vector<const char*>& utf8) {
    std::vector<std::string> bytes;
    for (const char* text : utf8)
        bytes.push_back(toCp1250(QString::fromUtf8(text)).toStdString());
    // The pointers lead into bytes, so they are taken only after its last push_back; a
    // reallocation would leave earlier ones dangling.
    std::vector<const char*> texts;
    for (const std::string& text : bytes)
        texts.push_back(text.c_str());
    const std::vector<uint32_t> ranks = czechRanks(texts);
    std::vector<size_t> order(utf8.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Indexes are sorted, not texts, since ranks[i] belongs to utf8[i] and the result is read from
    // there.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ranks[a] < ranks[b]; });
    std::vector<std::string> sorted;
    for (size_t i : order)
        sorted.push_back(utf8[i]);
    return sorted;
}

TEST(CzechOrder, ChAfterHCaronLettersAfterTheirBaseAndCaseSecond) {
    EXPECT_EQ(inCzechOrder({"Šumava", "Sova", "Ďáblova", "Chata", "Hrad"}),
              (std::vector<std::string>{"Ďáblova", "Hrad", "Chata", "Sova", "Šumava"}));
    EXPECT_EQ(inCzechOrder({"Žluťoučký", "zebra", "Vltava", "čaj", "cukr", "řeka", "ruka"}),
              (std::vector<std::string>{"cukr", "čaj", "ruka", "řeka", "Vltava", "zebra", "Žluťoučký"}));
    // Case decides only between texts that are otherwise equal.
    EXPECT_EQ(inCzechOrder({"Bota", "bota", "Auto", "boty"}),
              (std::vector<std::string>{"Auto", "bota", "Bota", "boty"}));
}

TEST(CzechOrder, EqualTextsShareAPlaceAndEveryOtherPairIsOrdered) {
    const std::vector<std::string> bytes = {"Kolja", "", "Kolja", "\x81\x83", "kolja"};
    std::vector<const char*> texts;
    for (const std::string& text : bytes)
        texts.push_back(text.c_str());
    texts.push_back(nullptr); // reads as ""
    const std::vector<uint32_t> ranks = czechRanks(texts);
    EXPECT_EQ(ranks[0], ranks[2]);
    EXPECT_EQ(ranks[1], ranks[5]);
    // All 36 ordered pairs of the six texts are visited. Null is replaced by "" first, because a
    // std::string must not be built from a null pointer.
    for (size_t a = 0; a < texts.size(); ++a)
        for (size_t b = 0; b < texts.size(); ++b)
            if (std::string(texts[a] ? texts[a] : "") != std::string(texts[b] ? texts[b] : "")) {
                EXPECT_NE(ranks[a], ranks[b]) << a << " " << b;
            }
}

} // namespace
