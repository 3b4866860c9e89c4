#pragma once

#include "model/catalog.h"
#include "model/film.h"
#include "model/filmrow.h"
#include "output/printdevice.h"
#include "output/printjob.h"
#include "settings/settings.h"

#include <cstdint>
#include <vector>

// The printed film list: one line per row in the order given, with the row's cassette (none for a row
// without one), the ticked columns at their positions and in their fonts, lines stepped by the title
// font's height, the first line of every page at -10 x listMarginTop. The document is named after the
// catalogue's fileName; no rows, no pages. A page that takes no row, or a row without a film, ends the
// job. The progress, when given, hears of every page and may cancel the job.
PrintResult printFilmList(PrintDevice& dc, const std::vector<FilmRow>& rows, const CCatalog& catalog,
                          const CSettings& settings, const PageProgress& progress = nullptr);

// Where the pages of the film list begin, from the layout's own measurements (the page height and the
// title font's row step on this device) without drawing: every page but the last takes rowsPerPage rows,
// so page k begins at row k x rowsPerPage. A job of no rows has no pages; margins that leave no room give
// one page without a row, which ends the job.
struct FilmListPages {
    int count = 0;
    int rows = 0;            // the rows printed: those before the first row without a film
    int64_t rowsPerPage = 0; // 0 when a page takes no row
    int firstRow(int page) const;
};
FilmListPages paginateFilmList(PrintDevice& dc, const std::vector<FilmRow>& rows, const CSettings& settings);

// The film list of these rows as the preview draws it, page by page; the rows are copied, their films and
// cassettes and the settings are read when a page is drawn.
PagedPrintout pagedFilmList(std::vector<FilmRow> rows, const CSettings& settings);

// The number of pages printFilmList makes of these rows on this device, worked out without drawing.
int filmListPageCount(PrintDevice& dc, const std::vector<FilmRow>& rows, const CSettings& settings);

// One page from rows[start]; returns the index of the first row not printed. A start past the end, or at
// a row without a film, starts no page and returns start.
int printFilmPage(PrintDevice& dc, const std::vector<FilmRow>& rows, int start, const CSettings& settings);

// Pages the print dialog offers: rows per page from the page height in mm and a line height in 0.1 mm,
// totalFilms / rows + 1; 1 when no row fits or the line height is unknown.
int estimateFilmListPages(int pageHeightMm, int lineHeight, const CSettings& settings, int totalFilms);
