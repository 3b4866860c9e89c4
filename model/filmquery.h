#pragma once

#include "model/cassette.h"
#include "model/film.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A filter query: the words of a text split at blanks, folded (model/fold.h). A film matches when every
// word occurs in its title, its genre or its cassette's label, or, for a word of digits, equals its
// cassette's number as a number ("12" and "012" both name tape 12).
class FilmQuery {
public:
    struct Word {
        std::string folded;
        bool digits = false; // only decimal digits; number holds their value
        int64_t number = -1; // -1 when the value is beyond any cassette number
    };

    FilmQuery() = default;
    // The text in code page 1250. Blanks are space, tab, LF, CR and the no-break space.
    explicit FilmQuery(std::string_view cp1250);

    bool isEmpty() const { return queryWords.empty(); }
    const std::vector<Word>& words() const { return queryWords; }

    // Whether the film on that cassette matches; with a null film, whether the cassette's label and number
    // alone match every word. An empty query matches everything.
    bool matches(const CFilm* film, const CCassette& cassette) const;
    // Whether the cassette is shown in a filtered cassette list: one of its films matches, or its label
    // and number alone do.
    bool matchesCassette(const CCassette& cassette) const;

    // Whether every row this query matches is also matched by the earlier one, so that a search for this
    // query may look only at the earlier one's hits: each earlier word lies within a word of this query
    // that names the same number or is no number at all.
    bool narrows(const FilmQuery& earlier) const;

    // Whether a word matches the cassette's number alone.
    static bool numberMatches(const Word& word, int32_t number) {
        return word.digits && word.number == int64_t(number);
    }

private:
    std::vector<Word> queryWords;
};
