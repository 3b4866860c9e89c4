#pragma once

#include "model/catalog.h"

#include <cstdint>
#include <string>
#include <vector>

// The shelf at a glance: counts, recorded and free time, overfull tapes, genres and titles on more than
// one tape. Texts are code page 1250 as stored.
struct CatalogStats {
    struct Genre {
        std::string name;
        uint64_t films = 0;
        int64_t seconds = 0;
    };
    struct RepeatedTitle {
        std::string title;            // as its first film has it
        std::vector<int32_t> numbers; // of the tapes it is on, in catalogue order
    };

    uint64_t cassettes = 0;
    uint64_t films = 0;
    int64_t recordedSeconds = 0;         // the films' lengths
    int64_t freeMinutes = 0;             // the positive free minutes of the tapes, SP
    std::vector<int32_t> overfull;       // numbers of the tapes with negative free minutes
    std::vector<Genre> genres;           // most films first, then by name
    std::vector<RepeatedTitle> repeated; // titles folded as the filter folds them, on two tapes or more
};

CatalogStats catalogStats(const CCatalog& catalog);

// The overview as lines of UTF-8 text: "Kazety: N", "Filmy: N", "Nahráno: H:MM", "Volno: H:MM",
// "Přeplněné kazety: 003, 012" ("žádné"), one line a genre ("Komedie: 12 filmů, 20:15"), then
// "Nahráno vícekrát:" and one line a title with its tapes. Counts grouped by a no-break space when
// groupDigits is set.
std::vector<std::string> statsLines(const CatalogStats& stats, bool groupDigits);

// "H:MM" of a number of seconds, truncated to whole minutes; negative with a leading minus.
std::string formatHoursMinutes(int64_t seconds);
