/*
 * Builds the template print font and fills the fixed-size face field, which is zeroed first so
 * that a terminating NUL always remains.
 */
#include "settings/logfont.h"

#include <cstring>

LogFontA defaultPrintFont() {
    LogFontA font;
    font.lfHeight = 40;
    font.lfWeight = kWeightNormal;
    font.lfCharSet = kEastEuropeCharSet;
    setFaceName(font, "Times New Roman");
    return font;
}

void setFaceName(LogFontA& font, const char* face) {
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    if (face != nullptr)
        std::memcpy(font.lfFaceName, face, strnlen(face, sizeof font.lfFaceName - 1));
}
