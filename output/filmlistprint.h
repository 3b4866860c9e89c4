#pragma once

#include "model/catalog.h"
#include "model/film.h"
#include "output/cassetteindex.h"
#include "output/printdevice.h"
#include "output/printjob.h"
#include "settings/settings.h"

#include <vector>

// The printed film list: one row per film in the order given, the ticked columns at their positions and
// in their fonts, rows stepped by the title font's height, the first row of every page at
// -10 x listMarginTop. The document is named after the catalogue's fileName; no rows, no pages. A page
// that takes no row, or a null film, ends the job. The progress, when given, hears of every page and may
// cancel the job.
PrintResult printFilmList(PrintDevice& dc, const std::vector<CFilm*>& films, const CCatalog& catalog,
                          const CSettings& settings, const PageProgress& progress = nullptr);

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
