/*
 * Answers a filter query over a whole list by searching text folded beforehand. build gives each
 * cassette an index and lays the rows' texts end to end; the searches rely on those offsets and
 * indexes, so build must run again when rows, cassettes or their texts change. A query is first
 * tried on the cassettes, then on the row texts for the words still unmet.
 */
#include "model/filmfilter.h"

#include "model/fold.h"

#include <cstring>
#include <unordered_map>

void FilmFilterIndex::clear() {
    texts = std::string();
    rowStart = {};
    rowCassette = {};
    cassetteList = {};
    labels = {};
}

void FilmFilterIndex::build(const std::vector<FilmRow>& rows, const std::vector<CCassette*>& cassettes) {
    clear();
    std::unordered_map<const CCassette*, uint32_t> ordinal;
    ordinal.reserve(cassettes.size());
    for (CCassette* cassette : cassettes) {
        // The number stored is the list's size before the push, so it is the cassette's index in
        // both cassetteList and labels. A repeated cassette keeps its first place.
        if (cassette == nullptr || !ordinal.emplace(cassette, uint32_t(cassetteList.size())).second)
            continue;
        cassetteList.push_back(cassette);
        labels.push_back(foldedText(cassette->label.isEmpty() ? "" : cassette->label.data()));
    }
    rowStart.reserve(rows.size() + 1);
    rowCassette.reserve(rows.size());
    for (const FilmRow& row : rows) {
        // A folded title of 3 bytes and a genre of 2 take 3 + 1 + 2 + 1 = 7 bytes, so if this row
        // starts at 0, the next starts at 7. A row without a film takes a single 0.
        rowStart.push_back(texts.size());
        if (row.film != nullptr) {
            if (!row.film->title.isEmpty())
                appendFolded(texts, row.film->title.data());
            texts.push_back(0);
            if (!row.film->genre.isEmpty())
                appendFolded(texts, row.film->genre.data());
        }
        texts.push_back(0);
        // A row whose cassette was not given gets one of its own, so it still has a label and number.
        auto [it, added] = ordinal.emplace(row.cassette, uint32_t(cassetteList.size()));
        if (added) {
            cassetteList.push_back(row.cassette);
            labels.push_back(row.cassette != nullptr && !row.cassette->label.isEmpty()
                                 ? foldedText(row.cassette->label.data())
                                 : std::string());
        }
        rowCassette.push_back(it->second);
    }
    // The end of the last row, so that rowStart[row + 1] exists for it too.
    rowStart.push_back(texts.size());
}

// Worked out once per search, as many rows can share a cassette; the result is indexed by word,
// then by place in cassetteList.
std::vector<std::vector<char>> FilmFilterIndex::cassetteWordHits(const FilmQuery& query) const {
    std::vector<std::vector<char>> hits;
    for (const FilmQuery::Word& word : query.words()) {
        std::vector<char>& hit = hits.emplace_back(cassetteList.size(), 0);
        for (size_t c = 0; c < cassetteList.size(); ++c) {
            const CCassette* cassette = cassetteList[c];
            hit[c] = char((cassette != nullptr && FilmQuery::numberMatches(word, cassette->number)) ||
                          labels[c].find(word.folded) != std::string::npos);
        }
    }
    return hits;
}

// Rows outside candidates are not looked at, so an earlier result may serve only if the new query
// can match nothing beyond it, which FilmQuery::narrows tells.
std::vector<uint32_t> FilmFilterIndex::matchingRows(const FilmQuery& query,
                                                    const std::vector<uint32_t>* candidates) const {
    std::vector<uint32_t> result;
    const size_t count = candidates != nullptr ? candidates->size() : rowCount();
    if (query.isEmpty()) {
        result.reserve(count);
        for (size_t i = 0; i < count; ++i)
            result.push_back(candidates != nullptr ? (*candidates)[i] : uint32_t(i));
        return result;
    }
    const std::vector<std::vector<char>> labelHits = cassetteWordHits(query);
    const std::vector<FilmQuery::Word>& words = query.words();
    const char* block = texts.data();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t row = candidates != nullptr ? (*candidates)[i] : uint32_t(i);
        if (row >= rowCount())
            continue;
        const size_t start = rowStart[row];
        const size_t length = rowStart[row + 1] - start;
        bool all = true;
        // Each word may be met by a different text, one by the label and the next by the title;
        // the first word met by none rules the row out.
        for (size_t w = 0; w < words.size() && all; ++w) {
            if (labelHits[w][rowCassette[row]] != 0)
                continue;
            // The texts end in 0x00 and no word holds one, so a hit never runs from one text into the next.
            all = memmem(block + start, length, words[w].folded.data(), words[w].folded.size()) != nullptr;
        }
        if (all)
            result.push_back(row);
    }
    return result;
}

std::vector<CCassette*> FilmFilterIndex::matchingCassettes(const FilmQuery& query,
                                                           const std::vector<uint32_t>& rows) const {
    std::vector<char> shown(cassetteList.size(), 0);
    for (const uint32_t row : rows)
        if (row < rowCount())
            shown[rowCassette[row]] = 1;
    const std::vector<std::vector<char>> labelHits = cassetteWordHits(query);
    std::vector<CCassette*> result;
    for (size_t c = 0; c < cassetteList.size(); ++c) {
        // Without words this stays true, so an empty query shows every cassette.
        bool alone = true;
        for (const std::vector<char>& hit : labelHits)
            alone = alone && hit[c] != 0;
        // Rows without a cassette share one null entry, which is left out here.
        if ((shown[c] != 0 || alone) && cassetteList[c] != nullptr)
            result.push_back(cassetteList[c]);
    }
    return result;
}
