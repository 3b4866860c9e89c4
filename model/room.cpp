/*
 * Finds cassettes that can take a recording: typed text becomes seconds, seconds become tape
 * minutes, and the catalogue is filtered and sorted by free minutes. The parsing helpers advance
 * one shared index and stop at the terminating 0x00.
 */
#include "model/room.h"

#include <algorithm>
#include <cstring>

namespace {

// Decimal digits at text[i]; false when there are none or they pass 100 million (no tape is that long,
// and the sums stay far from overflow).
bool readNumber(const char* text, size_t& i, int64_t& value) {
    const size_t start = i;
    value = 0;
    while (text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so value never exceeds 1,000,000,009, however long the digit
        // run.
        if (value > 100'000'000)
            return false;
        ++i;
    }
    return i > start;
}

void skipBlanks(const char* text, size_t& i) {
    while (text[i] == ' ' || text[i] == '\t')
        ++i;
}

} // namespace

std::optional<int64_t> parseRecordingLength(const char* text) {
    if (text == nullptr)
        return std::nullopt;
    size_t i = 0;
    skipBlanks(text, i);
    int64_t first = 0;
    if (!readNumber(text, i, first))
        return std::nullopt;
    int64_t seconds = 0;
    if (text[i] == ':') {
        ++i;
        int64_t minutes = 0;
        if (!readNumber(text, i, minutes))
            return std::nullopt;
        // Minutes may pass 59: "1:90" gives 3600 + 5400 = 9000 seconds.
        seconds = first * 3600 + minutes * 60;
        if (text[i] == ':') {
            ++i;
            int64_t rest = 0;
            if (!readNumber(text, i, rest))
                return std::nullopt;
            seconds += rest;
        }
    } else {
        seconds = first * 60;
        skipBlanks(text, i);
        if (std::strncmp(text + i, "min", 3) == 0)
            i += 3;
        else if (text[i] == 'm')
            ++i;
    }
    skipBlanks(text, i);
    // Leftover text rejects the whole input: "95 minutes" stops at the "u" after "min".
    if (text[i] != 0)
        return std::nullopt;
    return seconds;
}

int64_t neededTapeMinutes(int64_t lengthSeconds, bool longPlay) {
    if (lengthSeconds <= 0)
        return 0;
    // Adding 59 rounds up: 5401 seconds give 91 minutes, and LP then needs (91 + 1) / 2 = 46.
    const int64_t minutes = (lengthSeconds + 59) / 60;
    return longPlay ? (minutes + 1) / 2 : minutes;
}

int32_t windPosition(const CCassette& cassette) {
    if (cassette.films.first == nullptr)
        return 0;
    // Starting from a real end instead of 0 keeps the result right when all ends are negative.
    int32_t end = cassette.films.first->item->endSeconds;
    for (auto* node = cassette.films.first; node != nullptr; node = node->nextNode)
        end = std::max(end, node->item->endSeconds);
    return end;
}

std::vector<RoomOnTape> cassettesWithRoom(const CCatalog& catalog, int64_t neededMinutes) {
    std::vector<RoomOnTape> room;
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode) {
        CCassette* cassette = node->item;
        const int32_t free = cassette->freeMinutes();
        // With 0 minutes needed, a tape with exactly 0 free still qualifies.
        if (int64_t(free) >= neededMinutes)
            room.push_back({cassette, free, windPosition(*cassette)});
    }
    // The sort must be stable, or cassettes equal in both free minutes and number could lose their
    // catalogue order.
    std::stable_sort(room.begin(), room.end(), [](const RoomOnTape& a, const RoomOnTape& b) {
        return a.freeMinutes != b.freeMinutes ? a.freeMinutes < b.freeMinutes
                                              : a.cassette->number < b.cassette->number;
    });
    return room;
}
