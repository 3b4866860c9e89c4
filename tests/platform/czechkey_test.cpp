// The Czech key against QCollator itself: its weights are generated from ICU, and this is where a
// different ICU (or Qt) shows. On a failure, run scripts/czechkey-table.cpp for a new table.
#include "model/czechkey.h"
#include "model/sortkeys.h"
#include "platform/cp1250.h"
#include "tests/support/sortthreads.h"
#include "tests/support/xorshift.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::string cp1250(const char* utf8) {
    return toCp1250(QString::fromUtf8(utf8)).toStdString();
}

std::string hex(const std::string& text) {
    std::string out;
    char buffer[4];
    for (unsigned char byte : text) {
        if (out.size() >= 3 * 24) {
            out += "... ";
            break;
        }
        std::snprintf(buffer, sizeof buffer, "%02X ", byte);
        out += buffer;
    }
    return out.empty() ? "(empty)" : out;
}

// The texts ordered by QCollator for cs_CZ, case sensitive, ties by bytes.
std::vector<std::string> collatorOrder(std::vector<std::string> texts) {
    QCollator collator(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    collator.setCaseSensitivity(Qt::CaseSensitive);
    std::vector<QString> unicode;
    for (const std::string& text : texts)
        unicode.push_back(fromCp1250(text.c_str()));
    std::vector<size_t> order(texts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int byCollation = collator.compare(unicode[a], unicode[b]);
        return byCollation != 0 ? byCollation < 0 : compareTextBytes(texts[a].c_str(), texts[b].c_str()) < 0;
    });
    std::vector<std::string> sorted;
    for (size_t i : order)
        sorted.push_back(texts[i]);
    return sorted;
}

// The texts ordered by their keys.
std::vector<std::string> keyOrder(std::vector<std::string> texts) {
    std::vector<std::pair<std::string, std::string>> keyed;
    for (const std::string& text : texts) {
        std::string key;
        appendCzechKey(key, text.c_str());
        EXPECT_EQ(std::strlen(key.c_str()) + 1, key.size()) << hex(text); // one 0, at the end
        keyed.emplace_back(key, text);
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.first.c_str(), b.first.c_str()) < 0; });
    std::vector<std::string> sorted;
    for (const auto& [key, text] : keyed)
        sorted.push_back(text);
    return sorted;
}

// The texts ordered by czechRanks, stable.
std::vector<std::string> rankOrder(const std::vector<std::string>& texts) {
    std::vector<const char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(text.c_str());
    const std::vector<uint32_t> ranks = czechRanks(pointers);
    std::vector<size_t> order(texts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ranks[a] < ranks[b]; });
    std::vector<std::string> sorted;
    for (size_t i : order)
        sorted.push_back(texts[i]);
    return sorted;
}

// Both orders agree on every text; on a failure, the first place they part, in hex.
void expectCollatorOrder(const std::vector<std::string>& texts) {
    const std::vector<std::string> expected = collatorOrder(texts);
    const std::vector<std::string> byKey = keyOrder(texts);
    const std::vector<std::string> byRank = rankOrder(texts);
    for (size_t i = 0; i < expected.size(); ++i) {
        if (byKey[i] != expected[i]) {
            ADD_FAILURE() << "place " << i << ": QCollator has " << hex(expected[i]) << "after "
                          << (i > 0 ? hex(expected[i - 1]) : "nothing") << ", the key " << hex(byKey[i]);
            break;
        }
    }
    EXPECT_EQ(byRank, expected);
}

TEST(CzechKey, ChAfterHCaronLettersAfterTheirBaseAndCaseSecond) {
    const auto inCzechOrder = [](const std::vector<const char*>& utf8) {
        std::vector<std::string> texts;
        for (const char* text : utf8)
            texts.push_back(cp1250(text));
        std::vector<std::string> sorted = rankOrder(texts);
        std::vector<std::string> back;
        for (const std::string& text : sorted)
            back.push_back(fromCp1250(text.c_str()).toStdString());
        return back;
    };
    EXPECT_EQ(inCzechOrder({"Šumava", "Sova", "Ďáblova", "Chata", "Hrad"}),
              (std::vector<std::string>{"Ďáblova", "Hrad", "Chata", "Sova", "Šumava"}));
    EXPECT_EQ(inCzechOrder({"Žluťoučký", "zebra", "Vltava", "čaj", "cukr", "řeka", "ruka"}),
              (std::vector<std::string>{"cukr", "čaj", "ruka", "řeka", "Vltava", "zebra", "Žluťoučký"}));
    // Case decides only between texts that are otherwise equal.
    EXPECT_EQ(inCzechOrder({"Bota", "bota", "Auto", "boty"}),
              (std::vector<std::string>{"Auto", "bota", "Bota", "boty"}));
}

TEST(CzechKey, EqualTextsShareAPlaceAndEveryOtherPairIsOrdered) {
    // "\x81\x83" and "" are equal to the collation (both ignorable), "a\x01" and "a" too.
    const std::vector<std::string> bytes = {"Kolja", "", "Kolja", "\x81\x83", "kolja", "a\x01", "a"};
    std::vector<const char*> texts;
    for (const std::string& text : bytes)
        texts.push_back(text.c_str());
    texts.push_back(nullptr); // reads as ""
    const std::vector<uint32_t> ranks = czechRanks(texts);
    EXPECT_EQ(ranks[0], ranks[2]);
    EXPECT_EQ(ranks[1], ranks[7]);
    for (size_t a = 0; a < texts.size(); ++a)
        for (size_t b = 0; b < texts.size(); ++b)
            if (std::string(texts[a] ? texts[a] : "") != std::string(texts[b] ? texts[b] : "")) {
                EXPECT_NE(ranks[a], ranks[b]) << a << " " << b;
            }
    // Ties by bytes: "" (0x00) before "\x81\x83", "a" before "a\x01".
    EXPECT_LT(ranks[1], ranks[3]);
    EXPECT_LT(ranks[6], ranks[5]);
    EXPECT_TRUE(czechRanks({}).empty());
}

TEST(CzechKey, EveryByteAndEveryTwoBytesInQCollatorOrder) {
    std::vector<std::string> texts = {""};
    for (int a = 1; a < 256; ++a) {
        texts.push_back(std::string(1, char(a)));
        for (int b = 1; b < 256; ++b)
            texts.push_back(std::string{char(a), char(b)});
    }
    expectCollatorOrder(texts);
}

// The letters and marks where Czech order differs from byte order or from other languages, each
// pair of them one after the other.
TEST(CzechKey, PairsOfCzechLettersAccentsAndMarksInQCollatorOrder) {
    const char* const pieces[] = {
        "c", "h",  "ch", "CH", "Ch", "cH",   "c h",  "č",  "Č",  "ř",  "Ř", "r", "š",  "Š",  "s",
        "S", "ž",  "Ž",  "z",  "ď",  "Ď",    "d",    "ť",  "ň",  "ů",  "ú", "u", "ě",  "á",  "a",
        "A", "é",  "e",  "í",  "ó",  "ý",    "y",    "ß",  "ss", "ł",  "Ł", "l", "l·", "L·", "đ",
        "Đ", "ä",  "ö",  "ü",  "0",  "1",    "9",    "10", " ",  "  ", "-", "–", ".",  ",",  "'",
        "’", "\"", "„",  "(",  "\t", "\x01", "\xAD", "…",  "™",  "€",  "µ", "°", "×"};
    std::vector<std::string> texts;
    for (const char* a : pieces)
        for (const char* b : pieces)
            texts.push_back(cp1250(a) + cp1250(b));
    expectCollatorOrder(texts);
}

// The key counts runs of unaccented and of lower-case letters, in bytes of a limited range: runs of
// every length around a byte's worth, before an accent, a capital, an ß or the end, and after one.
TEST(CzechKey, LongRunsOfPlainLettersInQCollatorOrder) {
    std::vector<std::string> texts;
    for (size_t run : {1, 2, 3, 118, 119, 120, 121, 122, 123, 239, 240, 241, 242, 243, 244, 361, 362, 363}) {
        const std::string plain(run, 'a');
        for (const char* end : {"", "á", "A", "ß", "ss", "Á", "ch", "Ch", "b"})
            for (const char* start : {"", "á", "A", "aá"}) {
                texts.push_back(cp1250(start) + plain + cp1250(end));
                texts.push_back(cp1250(start) + plain + cp1250(end) + std::string(run / 2, 'a'));
            }
    }
    expectCollatorOrder(texts);
}

TEST(CzechKey, RandomTextsInQCollatorOrder) {
    // Half the bytes from letters where contractions and accents meet, half from all 255.
    const std::string near = cp1250("cChHlL·sSšŠzZžŽrRřŘaAáÁeéěiíoóuúůyý ß.-0");
    XorShift32 random(1250);
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const size_t length = random() % 13;
        for (size_t j = 0; j < length; ++j)
            text += random() % 2 == 0 ? near[random() % near.size()] : char(1 + random() % 255);
        texts.push_back(text);
    }
    expectCollatorOrder(texts);
}

// Texts for the threaded ranks: count of them, each the shared start or nothing, then up to maxExtra
// bytes from the alphabet; "\x01" alone stands for a null text.
std::vector<std::string> generatedTexts(size_t count, uint32_t seed, const std::string& shared, int maxExtra,
                                        const std::string& alphabet) {
    XorShift32 random(seed);
    std::vector<std::string> texts;
    for (size_t i = 0; i < count; ++i) {
        std::string text = random() % 2 == 0 ? shared : "";
        for (int n = int(random() % uint32_t(maxExtra + 1)); n > 0; --n)
            text += alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    return texts;
}

struct ThreadedRanksCase {
    const char* name;
    std::vector<std::string> (*texts)();
};

class CzechRanksThreaded : public testing::TestWithParam<std::tuple<ThreadedRanksCase, unsigned>> {
protected:
    SortThreadSettingsKept kept;
};

// The keys made on several threads and joined give the very ranks of one thread, and the order of the
// keys one by one.
TEST_P(CzechRanksThreaded, SameRanksAsOnOneThread) {
    const std::vector<std::string> texts = std::get<0>(GetParam()).texts();
    std::vector<const char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(text == "\x01" ? nullptr : text.c_str());
    czechRanksParallelMinTexts() = SIZE_MAX;
    const std::vector<uint32_t> serial = czechRanks(pointers);
    czechRanksParallelMinTexts() = 1000;
    sortThreadCount() = std::get<1>(GetParam());
    const std::vector<uint32_t> threaded = czechRanks(pointers);
    EXPECT_EQ(threaded, serial);
    std::vector<std::string> read(texts);
    for (std::string& text : read)
        if (text == "\x01")
            text.clear();
    EXPECT_EQ(rankOrder(read), keyOrder(read));
}

const ThreadedRanksCase kThreadedRanksCases[] = {
    {"JustAboveThreshold", [] { return generatedTexts(1001, 21, cp1250("Chata "), 9, cp1250("aAcChHšŠ ")); }},
    {"Mixed", [] { return generatedTexts(5003, 22, "Star Trek: ", 14, cp1250("aAbZ\x8a\xe8\xff ·-ch")); }},
    // Keys of hundreds of bytes that agree far into their words.
    {"LongSharedPrefixes", [] { return generatedTexts(3000, 23, std::string(300, 'x'), 20, "xyXY"); }},
    // Capitals with accents: keys of several bytes a letter, longer than the room guessed for them.
    {"LongKeys", [] { return generatedTexts(3000, 26, "", 12, cp1250("ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ")); }},
    {"AllEqual", [] { return std::vector<std::string>(2000, cp1250("Pelíšky")); }},
    {"FewDistinct", [] { return generatedTexts(4000, 24, "", 1, "abc"); }},
    {"EmptyAndNull",
     [] {
         std::vector<std::string> texts = generatedTexts(2500, 25, "", 3, "a\x81\x83");
         for (size_t i = 0; i < texts.size(); i += 3)
             texts[i] = i % 2 == 0 ? "" : "\x01";
         return texts;
     }},
};

INSTANTIATE_TEST_SUITE_P(Threads, CzechRanksThreaded,
                         testing::Combine(testing::ValuesIn(kThreadedRanksCases),
                                          testing::Values(2u, 3u, 8u)),
                         [](const testing::TestParamInfo<std::tuple<ThreadedRanksCase, unsigned>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
