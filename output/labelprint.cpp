#include "output/labelprint.h"

#include "model/lengthtext.h"
#include "output/fittext.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr int kNumberFontHeight = 70;
constexpr int kTurnedClockwise = -900;

int toCoordinate(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

LogFontA labelFont(const CSettings& settings, int height, int weight, int escapement) {
    LogFontA font;
    setFaceName(font, settings.labelFontFace.data());
    font.lfCharSet = kEastEuropeCharSet;
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfEscapement = escapement;
    return font;
}

LabelPosition firstPosition(const CSettings& settings) {
    return {toCoordinate(10 * int64_t(settings.labelMarginLeft)),
            toCoordinate(-10 * int64_t(settings.labelMarginTop))};
}

} // namespace

void printLabel(PrintDevice& dc, const CCassette* cassette, LabelPosition& position, int bottomLimit,
                const CSettings& settings) {
    if (cassette == nullptr)
        return;
    const int x = position.x;
    const int y = position.y;
    position.y = toCoordinate(int64_t(y) - kLabelHeight);
    if (int64_t(y) - kLabelHeight < bottomLimit)
        return;

    // Coordinates within the label, worked out in 64 bits: x and y may sit anywhere an odd margin put them.
    auto at = [](int base, int64_t offset) { return toCoordinate(base + offset); };
    dc.roundRect(x, y, at(x, kLabelWidth), at(y, -kLabelHeight), 50, 50);

    const int rows = std::max(cassette->films.itemCount, 4);
    const int step = 180 / rows;
    const LogFontA titleFont = labelFont(settings, step, kWeightBold, 0);
    const LogFontA detailFont = labelFont(settings, step * 3 / 4, kWeightNormal, 0);

    char number[16];
    std::snprintf(number, sizeof number, "%03i", int(cassette->number));
    dc.selectFont(labelFont(settings, kNumberFontHeight, kWeightBold, kTurnedClockwise));
    const PrintDevice::Size numberSize = dc.textExtent(number);
    dc.textOut(at(x, 1430), at(y, -100 + int64_t(numberSize.cx) / 2), number);

    // A film's texts share its line: start, title, genre, length, speed, then the turned number, whose
    // cell lies left of its reference line. Each text ends before the next begins.
    enum { kStart, kTitle, kGenre, kLength, kSpeed, kNumber, kFieldCount };
    int64_t lefts[kFieldCount] = {int64_t(x) + 30,   int64_t(x) + 180,  int64_t(x) + 910,
                                  int64_t(x) + 1240, int64_t(x) + 1260, int64_t(x) + 1430 - numberSize.cy};
    auto draw = [&](int field, int64_t top, const char* text) {
        const std::string fitted =
            fitField(dc, text, lefts[field], nextFieldStart(lefts, kFieldCount, lefts[field]));
        dc.textOut(toCoordinate(lefts[field]), toCoordinate(top), fitted.c_str());
    };

    const bool hoursMinutes = settings.showHoursMinutes != 0;
    int k = 0;
    for (auto* node = cassette->films.first; node != nullptr; node = node->nextNode, ++k) {
        const CFilm& film = *node->item;
        const int64_t titleY = int64_t(y) - 10 - int64_t(k) * step;
        const int64_t detailY = titleY - step / 8;

        dc.selectFont(detailFont);
        const std::string length = formatLength(filmMinutes(film), hoursMinutes, "min.");
        lefts[kLength] = int64_t(x) + 1240 - dc.textExtent(length.c_str()).cx;

        dc.selectFont(titleFont);
        draw(kTitle, titleY, film.title.data());

        dc.selectFont(detailFont);
        char start[16];
        draw(kStart, detailY, film.formatStart(start));
        draw(kGenre, detailY, film.genre.data());
        draw(kLength, detailY, length.c_str());
        draw(kSpeed, detailY, film.isStandardPlay ? "SP" : "LP");
    }
}

namespace {

int64_t bottomLimitOf(int pageHeightMm, const CSettings& settings) {
    return 10 * (int64_t(settings.labelMarginBottom) - pageHeightMm);
}

} // namespace

int64_t labelsPerPage(int pageHeightMm, const CSettings& settings) {
    // The same clamped coordinates the job works with, so the count cannot disagree with it.
    const int64_t top = firstPosition(settings).y;
    const int64_t bottomLimit = toCoordinate(bottomLimitOf(pageHeightMm, settings));
    if (top - kLabelHeight < bottomLimit)
        return 0;
    return (top - kLabelHeight - bottomLimit) / (kLabelHeight + kLabelGap) + 1;
}

int labelPageCount(int pageHeightMm, const std::vector<CCassette*>& cassettes, const CSettings& settings) {
    const int64_t labels =
        std::count_if(cassettes.begin(), cassettes.end(), [](const CCassette* c) { return c != nullptr; });
    const int64_t perPage = labelsPerPage(pageHeightMm, settings);
    if (labels == 0)
        return 1;
    if (perPage == 0)
        return 0;
    return toCoordinate((labels + perPage - 1) / perPage);
}

PrintResult printLabels(PrintDevice& dc, const std::vector<CCassette*>& cassettes, const CSettings& settings,
                        const PageProgress& progress) {
    const int pageHeight = dc.pageHeightMm();
    const int pageCount = labelPageCount(pageHeight, cassettes, settings);
    // Every label has the same size: one that does not fit on an empty page never will.
    if (pageCount == 0)
        return PrintResult::NothingFits;
    const int bottomLimit = toCoordinate(bottomLimitOf(pageHeight, settings));
    int pagesDone = 0;
    auto goOn = [&] { return !progress || progress(pagesDone, pageCount); };

    dc.startDoc("stitky");
    if (!goOn()) {
        dc.abortDoc();
        return PrintResult::Cancelled;
    }
    dc.startPage();
    LabelPosition position = firstPosition(settings);
    for (const CCassette* cassette : cassettes) {
        if (cassette == nullptr)
            continue;
        printLabel(dc, cassette, position, bottomLimit, settings);
        if (position.y < bottomLimit) {
            dc.endPage();
            ++pagesDone;
            if (!goOn()) {
                dc.abortDoc();
                return PrintResult::Cancelled;
            }
            dc.startPage();
            position = firstPosition(settings);
            printLabel(dc, cassette, position, bottomLimit, settings);
        }
        position.y = toCoordinate(int64_t(position.y) - kLabelGap);
    }
    dc.endPage();
    ++pagesDone;
    if (!goOn()) {
        dc.abortDoc();
        return PrintResult::Cancelled;
    }
    dc.endDoc();
    return PrintResult::Printed;
}
