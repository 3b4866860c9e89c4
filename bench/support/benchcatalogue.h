/*
 * Supplies the benchmarks with a temporary folder and a made-up catalogue. The folder is created
 * on the first request and its path is kept for the rest of the process; removing it is left to
 * the caller. The catalogue is filled in memory only, so a caller that needs a file sets its name
 * and saves it. Cassette numbers start at 1 on every call, so the filling expects an empty
 * catalogue.
 */
#pragma once

#include "model/catalog.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

// A folder of this run for the benchmarks' files (under RALO_BENCH_DIR, or /tmp).
inline std::string benchWorkDir() {
    static const std::string dir = [] {
        const char* base = std::getenv("RALO_BENCH_DIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/ralo-bench-XXXXXX";
        // mkdtemp replaces the X's inside pattern itself, so the string returned below is the real
        // path.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        return pattern;
    }();
    return dir;
}

// A catalogue of `films` films, ten a cassette labelled "Kazeta N": titles of 10 to 40 bytes from Czech
// words (code page 1250), genres from the default list, positions that follow each other.
inline void fillBenchCatalogue(CCatalog& catalog, int films) {
    constexpr int kFilmsPerCassette = 10;
    // "st\xF8" ends its literal early because the following "e" is a hex digit and would be read
    // as part of the escape.
    static const char* const kWords[] = {"Pel\xED\x9Aky",
                                         "Obecn\xE1",
                                         "\x9Akola",
                                         "Vesni\xE8ko",
                                         "m\xE1",
                                         "st\xF8"
                                         "edisk\xE1",
                                         "Kolja",
                                         "T\xF8i",
                                         "o\xF8\xED\x9Aky",
                                         "pro",
                                         "Popelku",
                                         "Mare\xE8ku",
                                         "podejte",
                                         "mi",
                                         "pero",
                                         "Return",
                                         "of",
                                         "the",
                                         "Jedi",
                                         "Matrix",
                                         "Reloaded",
                                         "Terminator"};
    static const char* const kGenres[] = {
        "Ak\xE8n\xED", "Dobrodru\x9En\xFD", "Dokument", "Fantasy", "Horror", "Hudba", "Komedie", "Krimi",
        "Sci-fi",      "Thriller",          "Klasika"};
    // The fixed seed gives every run the same films; an added or reordered pick changes all the
    // values after it.
    std::mt19937 random(1250);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // 25 films make cassettes of 10, 10 and 5; 0 films make none.
    for (int c = 0; c * kFilmsPerCassette < films; ++c) {
        CCassette* cassette = catalog.cassettes.append(CCassette());
        cassette->number = c + 1;
        cassette->label.assign(("Kazeta " + std::to_string(c + 1)).c_str());
        int position = 0;
        for (int f = 0; f < kFilmsPerCassette && c * kFilmsPerCassette + f < films; ++f) {
            CFilm* film = cassette->films.append(CFilm());
            const size_t length = size_t(10 + pick(31));
            std::string title;
            while (title.size() < length)
                title += std::string(title.empty() ? "" : " ") + kWords[pick(std::size(kWords))];
            // The loop above can overshoot, so the last word may be cut; at one byte a character,
            // no character is split.
            title.resize(length);
            film->title.assign(title.c_str());
            film->genre.assign(kGenres[pick(std::size(kGenres))]);
            film->startSeconds = position;
            // Each film lasts 600 to 7799 seconds, and the next one starts where it ends.
            position += 600 + pick(7200);
            film->endSeconds = position;
            film->isStandardPlay = pick(4) != 0;
        }
    }
}
