#pragma once

#include "settings/logfont.h"

#include <cstdint>

// One printed column of the film list; 68 bytes in the settings file, kept byte for byte.
struct PrintColumn {
    uint8_t isPrinted = 0;
    uint8_t padding[3] = {};
    LogFontA font;
    int32_t position = 0; // tenths of a millimetre from the left margin
};
static_assert(sizeof(PrintColumn) == 68);

// Index of each column in CSettings::printColumns.
enum PrintColumnIndex {
    kColumnTitle = 0,
    kColumnGenre,
    kColumnLength,
    kColumnCassette,
    kColumnStart,
    kColumnEnd
};
constexpr int kPrintColumnCount = 6;
