/*
 * Lays out cassette labels on a PrintDevice in 0.1 mm units. paginateLabels drops the null
 * cassettes and works out how many labels a page takes and how many pages that makes.
 * printLabelPage then draws one page from that result, stacking labels through a LabelPosition
 * that printLabel moves down. The print job and the preview share both steps, so they break pages
 * at the same places. Page height and margins must be the same for counting and for drawing, since
 * printLabel leaves out a label that would cross the bottom limit.
 */
#include "output/labelprint.h"

#include "model/lengthtext.h"
#include "output/fittext.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kNumberFontHeight = 70;
constexpr int kTurnedClockwise = -900;

// Clamping comes before the cast because margins are multiplied by ten in 64 bits and the product
// may lie outside int.
int toCoordinate(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

LogFontA labelFont(const CSettings& settings, int height, int weight, int escapement) {
    LogFontA font;
    setFaceName(font, settings.labelFontFace.data());
    // The device takes texts as code page 1250 bytes, so the font has to be asked for with the
    // matching character set.
    font.lfCharSet = kEastEuropeCharSet;
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfEscapement = escapement;
    return font;
}

// Margins are in millimetres and positions in 0.1 mm with y growing upward: margins of 10 left and
// 10 top give (100, -100).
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
    // The position moves before the fit test, so a label that is not drawn still uses up its
    // height. The test repeats the sum in 64 bits because the stored value may have been clamped;
    // a bottom edge exactly on the limit still fits.
    position.y = toCoordinate(int64_t(y) - kLabelHeight);
    if (int64_t(y) - kLabelHeight < bottomLimit)
        return;

    // Coordinates within the label, worked out in 64 bits: x and y may sit anywhere an odd margin put them.
    auto at = [](int base, int64_t offset) { return toCoordinate(base + offset); };
    dc.roundRect(x, y, at(x, kLabelWidth), at(y, -kLabelHeight), 50, 50);

    // The films share 180 of the label's 200 units, and fewer than four are set as if there were
    // four, so short lists do not get huge type. Four films give a step of 45 and a detail height
    // of 33; ten give 18 and 13.
    const int rows = std::max(cassette->films.itemCount, 4);
    const int step = 180 / rows;
    const LogFontA titleFont = labelFont(settings, step, kWeightBold, 0);
    const LogFontA detailFont = labelFont(settings, step * 3 / 4, kWeightNormal, 0);

    char number[16];
    std::snprintf(number, sizeof number, "%03i", int(cassette->number));
    // The number's font must be selected before measuring, as textExtent answers for the selected
    // font. Turned clockwise, the text runs down the page, so starting half its width above the
    // middle centres it: a width of 120 runs from y - 40 to y - 160.
    dc.selectFont(labelFont(settings, kNumberFontHeight, kWeightBold, kTurnedClockwise));
    const PrintDevice::Size numberSize = dc.textExtent(number);
    dc.textOut(at(x, 1430), at(y, -100 + int64_t(numberSize.cx) / 2), number);

    // A film's texts share its line: start, title, genre, length, speed, then the turned number, whose
    // cell lies left of its reference line. Each text ends before the next begins.
    enum { kStart, kTitle, kGenre, kLength, kSpeed, kNumber, kFieldCount };
    int64_t lefts[kFieldCount] = {int64_t(x) + 30,   int64_t(x) + 180,  int64_t(x) + 910,
                                  int64_t(x) + 1240, int64_t(x) + 1260, int64_t(x) + 1430 - numberSize.cy};
    // Reads lefts at the time of the call, so a changed left edge also changes where the field
    // before it is cut.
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
        // The smaller detail type starts an eighth of a step lower, 5 units for a step of 45,
        // which brings it closer to the foot of the title's line.
        const int64_t detailY = titleY - step / 8;

        dc.selectFont(detailFont);
        const std::string length = formatLength(filmMinutes(film), hoursMinutes, "min.");
        // Lengths are right-aligned at x + 1240. This edge must be set before the genre is drawn:
        // a length 100 wide starts at x + 1140, so the genre, starting at x + 910, gets 220 units
        // after the gap of 10.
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

// The lowest y a label may reach, zero or below for a margin within the page: a 297 mm page with a
// 10 mm margin gives -2870.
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
    // The first label needs only its height, each further one its height and the gap. With top
    // -100 and limit -2870, 2570 units remain below the first label, room for 11 more, so 12 in
    // all.
    return (top - kLabelHeight - bottomLimit) / (kLabelHeight + kLabelGap) + 1;
}

LabelPages paginateLabels(int pageHeightMm, const std::vector<CCassette*>& cassettes,
                          const CSettings& settings) {
    LabelPages pages;
    pages.labels.reserve(cassettes.size());
    for (const CCassette* cassette : cassettes)
        if (cassette != nullptr)
            pages.labels.push_back(cassette);
    // Rounds up to whole pages: 25 labels at 12 a page make 3. With labels but no room for one,
    // count keeps its initial 0, which printLabels takes as NothingFits.
    pages.perPage = labelsPerPage(pageHeightMm, settings);
    if (pages.labels.empty())
        pages.count = 1;
    else if (pages.perPage > 0)
        pages.count = toCoordinate((int64_t(pages.labels.size()) + pages.perPage - 1) / pages.perPage);
    return pages;
}

int labelPageCount(int pageHeightMm, const std::vector<CCassette*>& cassettes, const CSettings& settings) {
    return paginateLabels(pageHeightMm, cassettes, settings).count;
}

void printLabelPage(PrintDevice& dc, const LabelPages& pages, int page, const CSettings& settings) {
    const int bottomLimit = toCoordinate(bottomLimitOf(dc.pageHeightMm(), settings));
    // Both ends are held to the list's size, so the last page may be short and a job without
    // labels gets a page with nothing on it. With 25 labels at 12 a page, page 2 draws only index
    // 24.
    const int64_t first = std::min<int64_t>(int64_t(page) * pages.perPage, int64_t(pages.labels.size()));
    const int64_t end = std::min<int64_t>(first + pages.perPage, int64_t(pages.labels.size()));
    dc.startPage();
    LabelPosition position = firstPosition(settings);
    for (int64_t i = first; i < end; ++i) {
        printLabel(dc, pages.labels[size_t(i)], position, bottomLimit, settings);
        // printLabel has already moved down by the label's height; only the gap is added here,
        // matching the stride labelsPerPage counts with.
        position.y = toCoordinate(int64_t(position.y) - kLabelGap);
    }
    dc.endPage();
}

PagedPrintout pagedLabels(const std::vector<CCassette*>& cassettes, const CSettings& settings) {
    struct Job {
        std::vector<CCassette*> cassettes;
        LabelPages pages;
    };
    // Both callbacks share this job, so drawPage uses the pages of the latest paginate call and
    // draws nothing before the first. Only the cassette pointers are copied and settings is held
    // by reference, so the cassettes and settings must outlive the printout.
    auto job = std::make_shared<Job>(Job{cassettes, {}});
    PagedPrintout printout;
    printout.paginate = [job, &settings](PrintDevice& dc) {
        job->pages = paginateLabels(dc.pageHeightMm(), job->cassettes, settings);
        return job->pages.count;
    };
    printout.drawPage = [job, &settings](PrintDevice& dc, int page) {
        if (page >= 0 && page < job->pages.count)
            printLabelPage(dc, job->pages, page, settings);
    };
    return printout;
}

PrintResult printLabels(PrintDevice& dc, const std::vector<CCassette*>& cassettes, const CSettings& settings,
                        const PageProgress& progress) {
    const LabelPages pages = paginateLabels(dc.pageHeightMm(), cassettes, settings);
    // Every label has the same size: one that does not fit on an empty page never will.
    if (pages.count == 0)
        return PrintResult::NothingFits;
    auto goOn = [&](int pagesDone) { return !progress || progress(pagesDone, pages.count); };

    dc.startDoc("stitky");
    // Pass 0 draws nothing and only reports the start, so three pages give progress calls with 0,
    // 1, 2 and 3. A refusal after the last page still aborts the document.
    for (int page = 0; page <= pages.count; ++page) {
        if (page > 0)
            printLabelPage(dc, pages, page - 1, settings);
        if (!goOn(page)) {
            dc.abortDoc();
            return PrintResult::Cancelled;
        }
    }
    dc.endDoc();
    return PrintResult::Printed;
}
