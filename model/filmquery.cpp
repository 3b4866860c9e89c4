/*
 * Splits the filter text into folded words at blanks and tests films and cassettes against them.
 * Every word must be met, but each may be met by the cassette's number, its label, or the film's
 * title or genre. The texts are folded anew at each test.
 */
#include "model/filmquery.h"

#include "model/fold.h"

namespace {

// The parameter is unsigned because 0xA0, the no-break space of code page 1250, would be negative
// in a signed char and never compare equal.
bool isBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0;
}

bool contains(const CText& text, const std::string& foldedWord) {
    if (text.isEmpty())
        return false;
    return foldedText(text.data()).find(foldedWord) != std::string::npos;
}

} // namespace

FilmQuery::FilmQuery(std::string_view cp1250) {
    size_t i = 0;
    while (i < cp1250.size()) {
        while (i < cp1250.size() && isBlank(static_cast<unsigned char>(cp1250[i])))
            ++i;
        const size_t start = i;
        while (i < cp1250.size() && !isBlank(static_cast<unsigned char>(cp1250[i])))
            ++i;
        // Only blanks or nothing were left, so no empty word is stored.
        if (i == start)
            break;
        const std::string_view raw = cp1250.substr(start, i - start);
        Word word;
        word.folded = foldedText(raw);
        word.digits = raw.find_first_not_of("0123456789") == std::string_view::npos;
        if (word.digits) {
            // Leading zeros do not count; a value past int32 can be no cassette's number.
            int64_t value = 0;
            for (const char c : raw) {
                value = value * 10 + (c - '0');
                // Testing after each digit keeps value within int32 before the next
                // multiplication, so it cannot overflow; 007 gives 7, 2147483648 gives -1.
                if (value > INT32_MAX) {
                    value = -1;
                    break;
                }
            }
            word.number = value;
        }
        queryWords.push_back(std::move(word));
    }
}

bool FilmQuery::matches(const CFilm* film, const CCassette& cassette) const {
    for (const Word& word : queryWords) {
        if (numberMatches(word, cassette.number) || contains(cassette.label, word.folded))
            continue;
        if (film != nullptr && (contains(film->title, word.folded) || contains(film->genre, word.folded)))
            continue;
        return false;
    }
    return true;
}

// The cassette is tried alone first, so one without films can match. After that a single film must
// meet all the words the cassette does not; two films cannot share them.
bool FilmQuery::matchesCassette(const CCassette& cassette) const {
    if (matches(nullptr, cassette))
        return true;
    for (auto* node = cassette.films.first; node != nullptr; node = node->nextNode)
        if (matches(node->item, cassette))
            return true;
    return false;
}

// Going from "ab" to "abc" narrows, and so does 7 to 07, the same number. Going from 1 to 12 does
// not: tape 12 may match by number now without having matched before. An empty earlier query is
// narrowed by any other.
bool FilmQuery::narrows(const FilmQuery& earlier) const {
    for (const Word& old : earlier.queryWords) {
        bool covered = false;
        for (const Word& word : queryWords) {
            // A longer number names another tape, so its hits need not contain the earlier word.
            if (word.folded.find(old.folded) != std::string::npos &&
                (!word.digits || word.number == old.number)) {
                covered = true;
                break;
            }
        }
        if (!covered)
            return false;
    }
    return true;
}
