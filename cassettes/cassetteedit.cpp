/*
 * Works out values and warnings for editing films and cassettes, without touching any widget or
 * changing the objects passed in. It turns the typed end of a film into seconds, proposes a number
 * for a cassette, and lists what is wrong with a film or a cassette. The warning functions take
 * the typed values as separate arguments, so they can judge input that is not stored yet. An empty
 * list means nothing was found. The messages are built as Windows-1250 bytes.
 */
#include "cassettes/cassetteedit.h"

#include "cassettes/cassetterows.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <string_view>

namespace {

const char kOpenQuote[] = "\x84";  // „
const char kCloseQuote[] = "\x93"; // “

// The pieces one after another. Appended, not added: GCC 12 warns falsely (-Wrestrict) about a literal
// added to a temporary std::string in a Release build.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces)
        text.append(piece);
    return text;
}

std::string quoted(const CText& text) {
    return joined({kOpenQuote, text.data(), kCloseQuote});
}

// Expects a negative number and prints it without the sign: -12 gives "o 12 min."
std::string pastTheEnd(int64_t freeMinutes) {
    char text[96];
    // The literals are split after some escapes because a hex escape takes in every hex digit that
    // follows; unsplit, \xF8 would swallow the e of the next letters.
    std::snprintf(text, sizeof text,
                  "Filmy p\xF8"
                  "esahuj\xED konec p\xE1sky o %lli min.",
                  static_cast<long long>(-freeMinutes));
    return text;
}

// Touching ends do not count: 0 to 3600 and 3600 to 5400 do not overlap. A film whose end is not
// after its start overlaps nothing.
bool overlap(int64_t startA, int64_t endA, int64_t startB, int64_t endB) {
    return startA < endA && startB < endB && startA < endB && startB < endA;
}

} // namespace

// An m in the text makes it a length counted from the start, otherwise it is the end itself. If
// parseTime reads 5400 and the start is 600, the result is 6000 with an m and 5400 without. Null
// is treated as empty text.
int32_t filmEndFromText(const char* text, int32_t startSeconds) {
    std::string end;
    for (const char* p = text != nullptr ? text : ""; *p != 0; ++p) {
        if (*p == 'M') {
            end += 'm';
        } else if (*p == ' ') {
            const char* q = p;
            while (*q == ' ')
                ++q;
            // Spaces are dropped only in front of an m, so "90 M" becomes "90m"; other runs are
            // copied unchanged.
            if (*q != 'm' && *q != 'M')
                end.append(p, q);
            // Steps back to the last space, since the loop's own increment then lands on the
            // character after the run.
            p = q - 1;
        } else {
            end += *p;
        }
    }
    int64_t seconds = parseTime(end.c_str());
    if (end.find('m') != std::string::npos)
        seconds += startSeconds;
    // Kept as the 32 bits the record holds, as the start field's own arithmetic wraps.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(seconds)));
}

// One more than the largest number in use: 1, 2 and 5 give 6, and an empty catalogue gives 1. The
// cassette given as except is left out by address.
int32_t nextCassetteNumber(const CCatalog& catalog, const CCassette* except) {
    int64_t largest = 0;
    std::set<int32_t> used;
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode) {
        if (node->item == except)
            continue;
        largest = std::max<int64_t>(largest, node->item->number);
        used.insert(node->item->number);
    }
    if (largest < INT32_MAX)
        return static_cast<int32_t>(largest + 1);
    // Reached only when INT32_MAX is taken, where adding one would overflow. The set is sorted and
    // free of duplicates, so the walk from 1 stops at the first gap: 1, 2, 4 and INT32_MAX give 3.
    int32_t free = 1;
    for (auto it = used.lower_bound(1); it != used.end() && *it == free; ++it)
        ++free;
    return free;
}

std::vector<std::string> filmWarnings(const CFilm& film, int32_t endSeconds, const CCassette* cassette) {
    std::vector<std::string> warnings;
    if (endSeconds < film.startSeconds)
        warnings.push_back("Konec je p\xF8"
                           "ed za\xE8\xE1tkem.");
    if (cassette == nullptr)
        return warnings;
    for (auto* node = cassette->films.first; node != nullptr; node = node->nextNode) {
        const CFilm& other = *node->item;
        // The film is skipped by address, so it must be the object in the list and not a copy, or
        // it could be reported as overlapping itself.
        if (&other != &film && overlap(film.startSeconds, endSeconds, other.startSeconds, other.endSeconds)) {
            warnings.push_back(joined({"Film se p\xF8"
                                       "ekr\xFDv\xE1 s filmem ",
                                       quoted(other.title), "."}));
            break;
        }
    }
    // The free tape as the cassette will have it with this end.
    CCassette after(*cassette);
    // The index found in the cassette is used on the copy, where the same film has the same
    // position. For a film not in the list the copy keeps its times.
    const int index = cassette->indexOfFilm(&film);
    if (index >= 0)
        after.films.getAt(index)->endSeconds = endSeconds;
    if (after.freeMinutes() < 0)
        warnings.push_back(pastTheEnd(after.freeMinutes()));
    return warnings;
}

// Gives at most one warning of each kind, in a fixed order: reversed film, overlap, tape too
// short, number already used.
std::vector<std::string> cassetteWarnings(const CCassette& cassette, int32_t number, int32_t lengthMinutes,
                                          const CCatalog* catalog, const CCassette* itself) {
    std::vector<std::string> warnings;
    std::vector<const CFilm*> films;
    for (auto* node = cassette.films.first; node != nullptr; node = node->nextNode)
        films.push_back(node->item);
    for (const CFilm* film : films)
        if (film->endSeconds < film->startSeconds) {
            warnings.push_back(joined({"Film ", quoted(film->title),
                                       " kon\xE8\xED p\xF8"
                                       "ed sv\xFDm za\xE8\xE1tkem."}));
            break;
        }
    // In the order of the tape, a film overlaps when it starts before an earlier one has ended.
    std::vector<const CFilm*> byStart;
    for (const CFilm* film : films)
        if (film->startSeconds < film->endSeconds)
            byStart.push_back(film);
    // Stable, so films with the same start stay in list order and the message names the same pair
    // each time.
    std::stable_sort(byStart.begin(), byStart.end(),
                     [](const CFilm* a, const CFilm* b) { return a->startSeconds < b->startSeconds; });
    // Holds the film with the latest end so far. With 0 to 3600, 3600 to 5400 and 5000 to 6000,
    // the second only touches the first and takes its place, then the third starts before 5400 and
    // is reported with the second.
    const CFilm* longest = nullptr;
    for (const CFilm* film : byStart) {
        if (longest != nullptr && film->startSeconds < longest->endSeconds) {
            warnings.push_back(joined({"Film ", quoted(longest->title),
                                       " se p\xF8"
                                       "ekr\xFDv\xE1 s filmem ",
                                       quoted(film->title), "."}));
            break;
        }
        if (longest == nullptr || film->endSeconds > longest->endSeconds)
            longest = film;
    }
    // The length typed may not be the cassette's yet.
    const int64_t free = int64_t(cassette.freeMinutes()) - cassette.lengthMinutes + lengthMinutes;
    if (free < 0)
        warnings.push_back(pastTheEnd(free));
    if (catalog != nullptr)
        for (auto* node = catalog->cassettes.first; node != nullptr; node = node->nextNode) {
            const CCassette* other = node->item;
            // Both the edited cassette and its catalogue entry are passed over, since a working
            // copy would otherwise clash with its own original.
            if (other == itself || other == &cassette || other->number != number)
                continue;
            warnings.push_back(joined(
                {"\xC8\xEDslo ", cassetteNumberText(number), " u\x9E m\xE1 kazeta ", quoted(other->label)}));
            break;
        }
    return warnings;
}
