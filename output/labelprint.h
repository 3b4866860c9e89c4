#pragma once

#include "model/cassette.h"
#include "output/printdevice.h"
#include "output/printjob.h"
#include "settings/settings.h"

#include <cstdint>
#include <vector>

// The top-left corner of the next label's frame, in 0.1 mm (y <= 0 on the page).
struct LabelPosition {
    int x;
    int y;
};

// Label geometry in 0.1 mm.
constexpr int kLabelWidth = 1450;
constexpr int kLabelHeight = 200;
constexpr int kLabelGap = 20;

// Draws one cassette's label at the position and moves it down by the label height; a label that would
// reach below bottomLimit is not drawn, but the position still moves, which tells the caller to go on
// to a new page. A null cassette draws nothing and leaves the position alone.
void printLabel(PrintDevice& dc, const CCassette* cassette, LabelPosition& position, int bottomLimit,
                const CSettings& settings);

// How many labels fit on one page between the label margins of a page this many millimetres high; 0
// when not even one does.
int64_t labelsPerPage(int pageHeightMm, const CSettings& settings);

// The labels of a job by page, on a page this many millimetres high, worked out without drawing: the
// cassettes that are not null, perPage of them on every page but the last. No cassettes give one empty
// page; when not even one label fits, count is 0.
struct LabelPages {
    std::vector<const CCassette*> labels;
    int64_t perPage = 0;
    int count = 0;
};
LabelPages paginateLabels(int pageHeightMm, const std::vector<CCassette*>& cassettes,
                          const CSettings& settings);

// The number of pages printLabels makes of these cassettes on a page this many millimetres high.
int labelPageCount(int pageHeightMm, const std::vector<CCassette*>& cassettes, const CSettings& settings);

// Page `page` of the labels (counted from 0): a new page with its labels stacked from the top margin.
void printLabelPage(PrintDevice& dc, const LabelPages& pages, int page, const CSettings& settings);

// The labels of these cassettes as the preview draws them, page by page; the list is copied, the settings
// are read when a page is drawn.
PagedPrintout pagedLabels(const std::vector<CCassette*>& cassettes, const CSettings& settings);

// The whole label job, document "stitky": labels stacked down the left margin 2 mm apart, a new page
// when one no longer fits. Null entries are skipped; no cassettes give one empty page. When not even one
// label fits on an empty page, nothing is started and the job answers NothingFits. The progress, when
// given, hears of every page and may cancel the job.
PrintResult printLabels(PrintDevice& dc, const std::vector<CCassette*>& cassettes, const CSettings& settings,
                        const PageProgress& progress = nullptr);
