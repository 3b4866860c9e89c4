#pragma once

#include "model/cassette.h"
#include "output/printdevice.h"
#include "settings/settings.h"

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

// The whole label job, document "stitky": labels stacked down the left margin 2 mm apart, a new page
// when one no longer fits. Null entries are skipped. When not even one label fits on an empty page the
// job ends after that one empty page instead of starting an empty page for every cassette.
void printLabels(PrintDevice& dc, const std::vector<CCassette*>& cassettes, const CSettings& settings);
