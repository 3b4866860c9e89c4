#include "output/filmlistprint.h"

#include "model/lengthtext.h"
#include "output/fittext.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace {

// Positions from settings that a file may have filled with anything: worked out in 64 bits and kept
// within int, so no arithmetic overflows.
int toCoordinate(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

bool printed(const CSettings& settings, int column) {
    return settings.printColumns[column].isPrinted != 0;
}

// What one page's rows share: the columns' x and how far each column's font sits below the row's top,
// so that every text stands on the title font's baseline.
struct RowLayout {
    int x[kPrintColumnCount];
    int drop[kPrintColumnCount];
};

struct Field {
    int column;
    int64_t left;
    std::string text;
};

void drawRow(PrintDevice& dc, const CFilm& film, const CCassette* cassette, int64_t y,
             const RowLayout& layout, const CSettings& settings) {
    const PrintColumn* columns = settings.printColumns;
    Field fields[kPrintColumnCount];
    int count = 0;
    auto add = [&](int column, int64_t left, std::string text) {
        if (printed(settings, column))
            fields[count++] = {column, left, std::move(text)};
    };
    add(kColumnTitle, layout.x[kColumnTitle], film.title.data());
    add(kColumnGenre, layout.x[kColumnGenre], film.genre.data());
    if (printed(settings, kColumnLength)) {
        std::string length = formatLength(filmMinutes(film), settings.showHoursMinutes != 0, " min.");
        dc.selectFont(columns[kColumnLength].font);
        const int64_t left = int64_t(layout.x[kColumnLength]) - dc.textExtent(length.c_str()).cx;
        add(kColumnLength, left, std::move(length));
    }
    if (cassette != nullptr) {
        char number[16];
        std::snprintf(number, sizeof number, "%03i  ", int(cassette->number));
        add(kColumnCassette, layout.x[kColumnCassette], std::string(number) + cassette->label.data());
    }
    char position[16];
    add(kColumnStart, layout.x[kColumnStart], film.formatStart(position));
    add(kColumnEnd, layout.x[kColumnEnd], film.formatEnd(position));

    int64_t lefts[kPrintColumnCount];
    for (int i = 0; i < count; ++i)
        lefts[i] = fields[i].left;
    for (int i = 0; i < count; ++i) {
        const Field& field = fields[i];
        dc.selectFont(columns[field.column].font);
        const std::string text =
            fitField(dc, field.text.c_str(), field.left, nextFieldStart(lefts, count, field.left));
        dc.textOut(toCoordinate(field.left), toCoordinate(y - layout.drop[field.column]), text.c_str());
    }
}

} // namespace

int printFilmPage(PrintDevice& dc, const std::vector<FilmRow>& rows, int start, const CSettings& settings) {
    const int n = static_cast<int>(rows.size());
    if (start < 0 || start >= n || rows[size_t(start)].film == nullptr)
        return start;

    RowLayout layout;
    for (int c = 0; c < kPrintColumnCount; ++c)
        layout.x[c] =
            toCoordinate(int64_t(settings.printColumns[c].position) + 10 * int64_t(settings.listMarginLeft));
    const int64_t bottomLimit = 10 * (int64_t(settings.listMarginBottom) - dc.pageHeightMm());

    dc.startPage();
    // The title font sets the row step, whatever the other fonts are; it is measured even when the
    // title column is not printed, so unticking it keeps the spacing.
    dc.selectFont(settings.printColumns[kColumnTitle].font);
    const int64_t step = dc.textExtent("TEST").cy;
    const int titleAscent = dc.textAscent();
    for (int c = 0; c < kPrintColumnCount; ++c) {
        dc.selectFont(settings.printColumns[c].font);
        layout.drop[c] = toCoordinate(int64_t(titleAscent) - dc.textAscent());
    }

    int64_t y = -10 * int64_t(settings.listMarginTop);
    int i = start;
    while (y > bottomLimit && i < n && rows[size_t(i)].film != nullptr) {
        drawRow(dc, *rows[size_t(i)].film, rows[size_t(i)].cassette, y, layout, settings);
        y -= step;
        ++i;
    }
    dc.endPage();
    return i;
}

namespace {

// The row step of every page: the title font's "TEST" height, as printFilmPage measures it.
int64_t rowStep(PrintDevice& dc, const CSettings& settings) {
    dc.selectFont(settings.printColumns[kColumnTitle].font);
    return dc.textExtent("TEST").cy;
}

} // namespace

int FilmListPages::firstRow(int page) const {
    return static_cast<int>(std::min<int64_t>(int64_t(page) * rowsPerPage, rows));
}

FilmListPages paginateFilmList(PrintDevice& dc, const std::vector<FilmRow>& rows, const CSettings& settings) {
    FilmListPages pages;
    pages.rows = static_cast<int>(
        std::find_if(rows.begin(), rows.end(), [](const FilmRow& row) { return row.film == nullptr; }) -
        rows.begin());
    if (pages.rows == 0)
        return pages;
    const int64_t top = -10 * int64_t(settings.listMarginTop);
    const int64_t bottomLimit = 10 * (int64_t(settings.listMarginBottom) - dc.pageHeightMm());
    const int64_t step = rowStep(dc, settings);
    pages.count = 1;
    if (top <= bottomLimit)
        return pages; // the first page takes no row and ends the job
    if (step <= 0) {
        pages.rowsPerPage = pages.rows; // the rows never move down: all of them go on one page
        return pages;
    }
    pages.rowsPerPage = (top - bottomLimit + step - 1) / step;
    pages.count = toCoordinate((pages.rows + pages.rowsPerPage - 1) / pages.rowsPerPage);
    return pages;
}

int filmListPageCount(PrintDevice& dc, const std::vector<FilmRow>& rows, const CSettings& settings) {
    return paginateFilmList(dc, rows, settings).count;
}

PagedPrintout pagedFilmList(std::vector<FilmRow> rows, const CSettings& settings) {
    struct Job {
        std::vector<FilmRow> rows;
        FilmListPages pages;
    };
    auto job = std::make_shared<Job>(Job{std::move(rows), {}});
    PagedPrintout printout;
    printout.paginate = [job, &settings](PrintDevice& dc) {
        job->pages = paginateFilmList(dc, job->rows, settings);
        return job->pages.count;
    };
    printout.drawPage = [job, &settings](PrintDevice& dc, int page) {
        if (page < 0 || page >= job->pages.count)
            return;
        printFilmPage(dc, job->rows, job->pages.firstRow(page), settings);
    };
    return printout;
}

PrintResult printFilmList(PrintDevice& dc, const std::vector<FilmRow>& rows, const CCatalog& catalog,
                          const CSettings& settings, const PageProgress& progress) {
    const int pageCount = progress ? filmListPageCount(dc, rows, settings) : 0;
    dc.startDoc(catalog.fileName.data());
    if (progress && !progress(0, pageCount)) {
        dc.abortDoc();
        return PrintResult::Cancelled;
    }
    const int n = static_cast<int>(rows.size());
    int next = 0;
    int pagesDone = 0;
    while (next < n) {
        const int after = printFilmPage(dc, rows, next, settings);
        if (after == next && rows[size_t(next)].film == nullptr)
            break; // a row without a film ends the job before its page
        ++pagesDone;
        if (progress && !progress(pagesDone, pageCount)) {
            dc.abortDoc();
            return PrintResult::Cancelled;
        }
        if (after <= next)
            break; // the page took no row: every further page would be the same
        next = after;
    }
    dc.endDoc();
    return PrintResult::Printed;
}

int estimateFilmListPages(int pageHeightMm, int lineHeight, const CSettings& settings, int totalFilms) {
    if (lineHeight <= 0)
        return 1;
    const int64_t usable = int64_t(pageHeightMm) - settings.listMarginTop - settings.listMarginBottom;
    const int64_t rowsPerPage = 10 * usable / lineHeight;
    if (rowsPerPage <= 0)
        return 1;
    return toCoordinate(std::max<int64_t>(totalFilms, 0) / rowsPerPage + 1);
}
