#pragma once

#include "output/printdevice.h"

#include <cstdint>
#include <string>

// The cut that ends a text too long for its field: "…" in code page 1250.
inline constexpr char kEllipsis[] = "\x85";

// The text as it fits in maxWidth (0.1 mm) in the device's selected font: whole, or cut and ended with
// "…"; empty when not even that fits.
std::string fitText(PrintDevice& dc, const char* text, int64_t maxWidth);

// The left edge of the nearest field that starts right of left, among count fields; INT64_MAX when none
// does. A field at the same place is no limit.
int64_t nextFieldStart(const int64_t* lefts, int count, int64_t left);

// The text as drawn in a field that starts at left: cut to end kFieldGap before the next field.
inline constexpr int64_t kFieldGap = 10;
std::string fitField(PrintDevice& dc, const char* text, int64_t left, int64_t nextStart);
