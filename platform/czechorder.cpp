/*
 * Turns a list of texts into numbers that sort as the texts do. Duplicates are folded first, the
 * distinct texts are sorted by collation key, and the resulting places are handed back to the
 * input positions.
 */
#include "platform/czechorder.h"

#include "model/sortkeys.h"
#include "platform/cp1250.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>

std::vector<uint32_t> czechRanks(const std::vector<const char*>& texts) {
    // Each distinct text gets its collation key once; a list holds many equal genres and labels.
    std::unordered_map<std::string_view, uint32_t> indexOf;
    // The map's keys and these pointers refer to the caller's bytes, which must stay unchanged
    // during the call.
    std::vector<const char*> distinct;
    std::vector<uint32_t> textIndex(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const char* text = texts[i] != nullptr ? texts[i] : "";
        const auto [it, added] = indexOf.emplace(std::string_view(text), uint32_t(distinct.size()));
        if (added)
            distinct.push_back(text);
        textIndex[i] = it->second;
    }
    QCollator collator(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    collator.setCaseSensitivity(Qt::CaseSensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(distinct.size());
    for (const char* text : distinct)
        keys.push_back(collator.sortKey(fromCp1250(text)));
    std::vector<uint32_t> order(distinct.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int byCollation = keys[a].compare(keys[b]);
        return byCollation != 0 ? byCollation < 0 : compareTextBytes(distinct[a], distinct[b]) < 0;
    });
    // Inverts the order, from place to text into text to place. For "b", "a", "b" the distinct
    // texts are b, a and textIndex is 0, 1, 0; order is 1, 0, rankOf is 1, 0 and the ranks are 1,
    // 0, 1.
    std::vector<uint32_t> rankOf(distinct.size());
    for (size_t place = 0; place < order.size(); ++place)
        rankOf[order[place]] = uint32_t(place);
    std::vector<uint32_t> ranks(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        ranks[i] = rankOf[textIndex[i]];
    return ranks;
}
