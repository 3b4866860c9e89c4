// Any bytes as the texts of a list: czechRanks must give the order of the texts' Czech keys compared
// with strcmp, one place for equal texts and a place of its own for every other. The input is cut at
// 0x00 into texts; a text's first byte n puts n % 4 runs of 125 "a" or "c" before the rest, each ending
// in "h" for an even n, so that short inputs make runs of common weights longer than one byte counts and
// contractions after them; the texts are dealt out to more rows than there are texts, so many are equal.
#include "model/czechkey.h"
#include "model/sortkeys.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every run takes the radix passes, however few its rows.
    radixSortMinKeys() = 16;
    // Half the runs make the keys on two to four threads.
    czechRanksParallelMinTexts() = size % 2 == 0 ? 2 : SIZE_MAX;
    sortThreadCount() = 2 + unsigned(size / 2 % 3);

    std::vector<std::string> texts;
    size_t i = 0;
    while (i < size && texts.size() < 64) {
        const size_t end = size_t(std::find(data + i, data + size, 0) - data);
        std::string text;
        if (end > i) {
            for (int n = data[i] % 4; n > 0; --n)
                text += std::string(125, data[i] % 8 < 4 ? 'a' : 'c') + (data[i] % 2 == 0 ? "h" : "");
            text.append(reinterpret_cast<const char*>(data + i + 1), end - i - 1);
        }
        texts.push_back(std::move(text));
        i = end + 1;
    }
    if (texts.empty())
        return 0;
    const size_t rowCount = 16 + texts.size() * 2 + size % 16;
    std::vector<const char*> rows(rowCount);
    for (size_t r = 0; r < rowCount; ++r)
        rows[r] = texts[(data[r % size] + r / size) % texts.size()].c_str();
    if (size % 3 == 0)
        rows[0] = nullptr; // reads as ""

    std::vector<std::string> keys;
    for (const char* text : rows) {
        std::string key;
        appendCzechKey(key, text);
        if (key.empty() || std::strlen(key.c_str()) + 1 != key.size())
            std::abort(); // a key ends with its one 0
        keys.push_back(key);
    }
    const std::vector<uint32_t> ranks = czechRanks(rows);
    if (ranks.size() != rows.size())
        std::abort();
    // Along the order of the keys, the places climb exactly where the keys do, and equal keys are
    // equal texts.
    std::vector<size_t> byKey(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        byKey[r] = r;
    std::sort(byKey.begin(), byKey.end(),
              [&](size_t a, size_t b) { return std::strcmp(keys[a].c_str(), keys[b].c_str()) < 0; });
    for (size_t k = 1; k < byKey.size(); ++k) {
        const size_t a = byKey[k - 1], b = byKey[k];
        const bool sameKey = keys[a] == keys[b];
        if (sameKey != (compareTextBytes(rows[a], rows[b]) == 0) || sameKey != (ranks[a] == ranks[b]) ||
            ranks[a] > ranks[b])
            std::abort();
    }
    return 0;
}
