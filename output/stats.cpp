/*
 * Gathers totals over a catalogue and turns them into lines of text. catalogStats walks the
 * cassettes and their films once, adding up counts, times, genres and titles found on more than
 * one cassette, and sorts the genres at the end. statsLines only formats that result. Names stay
 * in code page 1250 in the stats and become UTF-8 when the lines are built.
 */
#include "output/stats.h"

#include "model/cp1250.h"
#include "model/fold.h"
#include "output/csvformat.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <unordered_map>

namespace {

// Pads to at least three digits, so 7 becomes "007" while 1234 stays whole; the buffer has room
// for any int32_t with its sign.
std::string tapeNumber(int32_t number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%03i", int(number));
    return buffer;
}

std::string numberList(const std::vector<int32_t>& numbers) {
    std::string out;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i != 0)
            out += ", ";
        out += tapeNumber(numbers[i]);
    }
    return out;
}

// A text as one line: a line break or tab in a title or genre would split the overview's lines.
std::string utf8(std::string_view cp1250) {
    std::string out;
    appendUtf8FromCp1250(out, cp1250);
    // Replacing single bytes is sound in UTF-8, where the bytes of a multibyte character are all
    // 0x80 or above. A CR LF pair becomes two spaces.
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    return out;
}

} // namespace

std::string formatHoursMinutes(int64_t seconds) {
    // The magnitude is taken in unsigned arithmetic because negating the smallest int64_t would
    // overflow. Seconds are cut off, not rounded: -3700 gives "-1:01". The sign appears only from
    // a full minute, so -59 reads "0:00".
    const uint64_t minutes = (seconds < 0 ? uint64_t(0) - uint64_t(seconds) : uint64_t(seconds)) / 60;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%" PRIu64 ":%02u", seconds <= -60 ? "-" : "", minutes / 60,
                  unsigned(minutes % 60));
    return buffer;
}

CatalogStats catalogStats(const CCatalog& catalog) {
    CatalogStats stats;
    // Holds positions in stats.genres, not pointers, because the vector may reallocate as it
    // grows. They are valid only until the final sort.
    std::unordered_map<std::string, size_t> genreIndex;
    struct Seen {
        size_t repeated = SIZE_MAX; // index into stats.repeated once on a second tape
        const CCassette* lastTape = nullptr;
        std::string title;
        int32_t firstNumber = 0;
    };
    std::unordered_map<std::string, Seen> titles;
    for (const auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode) {
        const CCassette& cassette = *node->item;
        ++stats.cassettes;
        // Overfull cassettes are listed and do not reduce the free total: 30 minutes free on one
        // and -10 on another give 30. Exactly 0 counts as neither.
        const int32_t free = cassette.freeMinutes();
        if (free > 0)
            stats.freeMinutes += free;
        else if (free < 0)
            stats.overfull.push_back(cassette.number);
        for (const auto* f = cassette.films.first; f != nullptr; f = f->nextNode) {
            const CFilm& film = *f->item;
            ++stats.films;
            stats.recordedSeconds += film.durationSeconds();
            const std::string genre(film.genre.data());
            // Genres are told apart by their exact bytes, unlike titles, which are compared
            // folded. Films without a genre gather under the empty name.
            auto [g, newGenre] = genreIndex.try_emplace(genre, stats.genres.size());
            if (newGenre)
                stats.genres.push_back({genre, 0, 0});
            stats.genres[g->second].films += 1;
            stats.genres[g->second].seconds += film.durationSeconds();

            if (film.title.isEmpty())
                continue;
            auto [t, newTitle] = titles.try_emplace(foldedText(film.title.data()));
            Seen& seen = t->second;
            if (newTitle) {
                seen.title = film.title.data();
                seen.lastTape = &cassette;
                seen.firstNumber = cassette.number;
                continue;
            }
            // Cassettes are visited one after another, so remembering the last one is enough to
            // count a title once per cassette. The address is compared, so two cassettes with the
            // same number still count as two.
            if (seen.lastTape == &cassette)
                continue;
            seen.lastTape = &cassette;
            // The entry is made at the second cassette and starts with the first one's number: a
            // title twice on 3 and once on 7 ends as 3, 7. It keeps the spelling met first.
            if (seen.repeated == SIZE_MAX) {
                seen.repeated = stats.repeated.size();
                stats.repeated.push_back({seen.title, {seen.firstNumber}});
            }
            stats.repeated[seen.repeated].numbers.push_back(cassette.number);
        }
    }
    std::stable_sort(stats.genres.begin(), stats.genres.end(),
                     [](const CatalogStats::Genre& a, const CatalogStats::Genre& b) {
                         // Most films first; equal counts go by the names' code page 1250 byte
                         // values, which is not Czech alphabetical order.
                         return a.films != b.films ? a.films > b.films : a.name < b.name;
                     });
    return stats;
}

std::vector<std::string> statsLines(const CatalogStats& stats, bool groupDigits) {
    std::vector<std::string> lines;
    lines.push_back("Kazety: " + formatCount(stats.cassettes, groupDigits));
    lines.push_back("Filmy: " + formatCount(stats.films, groupDigits));
    lines.push_back("Nahráno: " + formatHoursMinutes(stats.recordedSeconds));
    // Free time is kept in minutes, while formatHoursMinutes takes seconds.
    lines.push_back("Volno: " + formatHoursMinutes(stats.freeMinutes * 60));
    lines.push_back("Přeplněné kazety: " +
                    (stats.overfull.empty() ? std::string("žádné") : numberList(stats.overfull)));
    for (const CatalogStats::Genre& genre : stats.genres) {
        lines.push_back((genre.name.empty() ? std::string("(bez druhu)") : utf8(genre.name)) + ": " +
                        czechCount(genre.films, "film", "filmy", "filmů", groupDigits) + ", " +
                        formatHoursMinutes(genre.seconds));
    }
    // With no repeated titles this one line says so; otherwise it is a heading for the lines that
    // follow, one per title.
    lines.push_back(stats.repeated.empty() ? std::string("Nahráno vícekrát: žádné")
                                           : std::string("Nahráno vícekrát:"));
    for (const CatalogStats::RepeatedTitle& title : stats.repeated)
        lines.push_back(utf8(title.title) + ": " + numberList(title.numbers));
    return lines;
}
