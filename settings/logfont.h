#pragma once

#include <cstdint>

// The 60-byte font description the settings file stores for each printed column, laid out as Windows'
// LOGFONTA: five int32, eight bytes, a 32-byte NUL-terminated face name. Heights are in 0.1 mm here.
struct LogFontA {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};
static_assert(sizeof(LogFontA) == 60);

constexpr uint8_t kEastEuropeCharSet = 238;
constexpr int32_t kWeightNormal = 400;
constexpr int32_t kWeightBold = 700;

// The template of every default print font: Times New Roman, 4 mm, normal, East European.
LogFontA defaultPrintFont();
// Sets the face name, cut to 31 bytes.
void setFaceName(LogFontA& font, const char* face);
