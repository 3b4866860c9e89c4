#pragma once

#include <cstdint>

// The layout of the text export; 7 bytes in the settings file, no padding.
struct ExportFormat {
    uint8_t useTabs = 1;
    // Title, genre, length, cassette, start, end: width in characters.
    uint8_t columnWidths[6] = {48, 16, 10, 24, 12, 12};
};
static_assert(sizeof(ExportFormat) == 7);
