#pragma once

#include "model/filmquery.h"
#include "model/filmrow.h"

#include <cstdint>
#include <string>
#include <vector>

// The folded texts of a list's rows in one block, made once, so that a keystroke in the filter searches
// them without folding anything again: each row's title and genre, each cassette's label.
class FilmFilterIndex {
public:
    // The rows in their order, and the cassettes (the rows' cassettes among them; others may be there
    // too, for a list that shows cassettes without films).
    void build(const std::vector<FilmRow>& rows, const std::vector<CCassette*>& cassettes);
    void clear();
    size_t rowCount() const { return rowCassette.size(); }

    // The indexes of the rows that match, ascending: of all rows, or only of those in candidates
    // (ascending row indexes).
    std::vector<uint32_t> matchingRows(const FilmQuery& query, const std::vector<uint32_t>* candidates) const;
    // The cassettes, in build's order, that a filtered cassette list shows: those with a row among the
    // matching rows, and those whose label and number alone match.
    std::vector<CCassette*> matchingCassettes(const FilmQuery& query,
                                              const std::vector<uint32_t>& rows) const;

private:
    // For each word, whether each cassette's label or number matches it.
    std::vector<std::vector<char>> cassetteWordHits(const FilmQuery& query) const;

    std::string texts;            // per row: folded title, 0x00, folded genre, 0x00
    std::vector<size_t> rowStart; // rowCount() + 1 offsets into texts
    std::vector<uint32_t> rowCassette;
    std::vector<CCassette*> cassetteList;
    std::vector<std::string> labels; // folded, per cassette
};
