#pragma once

#include "model/cassette.h"
#include "model/catalog.h"

#include <cstdint>
#include <optional>
#include <vector>

// Which tape still has room for a recording of a given length.

// A recording's length as the user types it: "95" and "95m" (or "95 min") are minutes, "1:35" hours and
// minutes, "1:35:00" hours, minutes and seconds; blanks around it are allowed. Seconds; nothing for any
// other text.
std::optional<int64_t> parseRecordingLength(const char* text);

// The tape minutes (SP minutes, as freeMinutes counts them) a recording of that length needs: the
// length rounded up to whole minutes in SP, half of that rounded up in LP. Negative lengths need 0.
int64_t neededTapeMinutes(int64_t lengthSeconds, bool longPlay);

// Where to wind the tape to record after what is on it: the largest film end, 0 for an empty tape.
int32_t windPosition(const CCassette& cassette);

struct RoomOnTape {
    CCassette* cassette = nullptr;
    int32_t freeMinutes = 0;
    int32_t windSeconds = 0;
};

// The cassettes whose freeMinutes is at least the minutes needed, best fit first: least free minutes,
// then the lower number, then catalogue order.
std::vector<RoomOnTape> cassettesWithRoom(const CCatalog& catalog, int64_t neededMinutes);
