#pragma once

#include "model/catalog.h"
#include "model/film.h"
#include "output/cassetteindex.h"
#include "output/printdevice.h"
#include "output/printjob.h"
#include "settings/settings.h"

#include <cstdint>
#include <vector>

// The printed film list: one row per film in the order given, the ticked columns at their positions and
// in their fonts, rows stepped by the title font's height, the first row of every page at
// -10 x listMarginTop. The document is named after the catalogue's fileName; no rows, no pages. A page
// that takes no row, or a null film, ends the job. The progress, when given, hears of every page and may
// cancel the job.
PrintResult printFilmList(PrintDevice& dc, const std::vector<CFilm*>& films, const CCatalog& catalog,
                          const CSettings& settings, const PageProgress& progress = nullptr);

// Where the pages of the film list begin, from the layout's own measurements (the page height and the
// title font's row step on this device) without drawing: every page but the last takes rowsPerPage rows,
// so page k begins at row k x rowsPerPage. A job of no rows has no pages; margins that leave no room give
// one page without a row, which ends the job.
struct FilmListPages {
    int count = 0;
    int rows = 0;            // the rows printed: those before the first null film
    int64_t rowsPerPage = 0; // 0 when a page takes no row
    int firstRow(int page) const;
};
FilmListPages paginateFilmList(PrintDevice& dc, const std::vector<CFilm*>& films, const CSettings& settings);

// The film list of these films as the preview draws it, page by page; the films are copied, the catalogue
// and settings are read when a page is drawn.
PagedPrintout pagedFilmList(std::vector<CFilm*> films, const CCatalog& catalog, const CSettings& settings);

// The number of pages printFilmList makes of these films on this device, worked out without drawing.
int filmListPageCount(PrintDevice& dc, const std::vector<CFilm*>& films, const CSettings& settings);

// One page from films[start]; returns the index of the first film not printed. A start past the end,
// or at a null film, starts no page and returns start.
int printFilmPage(PrintDevice& dc, const std::vector<CFilm*>& films, int start, const CCatalog& catalog,
                  const CSettings& settings);
// The same with the cassettes looked up once for a whole job.
int printFilmPage(PrintDevice& dc, const std::vector<CFilm*>& films, int start,
                  const CassetteIndex& cassettes, const CSettings& settings);

// Pages the print dialog offers: rows per page from the page height in mm and a line height in 0.1 mm,
// totalFilms / rows + 1; 1 when no row fits or the line height is unknown.
int estimateFilmListPages(int pageHeightMm, int lineHeight, const CSettings& settings, int totalFilms);
