#include "output/fittext.h"

#include <algorithm>

std::string fitText(PrintDevice& dc, const char* text, int64_t maxWidth) {
    if (text == nullptr)
        return {};
    if (dc.textExtent(text).cx <= maxWidth)
        return text;
    // Widths grow with every byte (one byte, one character, no kerning): search for the longest prefix.
    const std::string whole(text);
    auto widthWithEllipsis = [&](size_t length) {
        return int64_t(dc.textExtent((whole.substr(0, length) + kEllipsis).c_str()).cx);
    };
    if (widthWithEllipsis(0) > maxWidth)
        return {};
    size_t fits = 0;
    size_t tooLong = whole.size();
    while (tooLong - fits > 1) {
        const size_t middle = fits + (tooLong - fits) / 2;
        if (widthWithEllipsis(middle) <= maxWidth)
            fits = middle;
        else
            tooLong = middle;
    }
    // A cut after a blank reads as a word that ended; keep the dots at the last letter.
    while (fits > 0 && whole[fits - 1] == ' ')
        --fits;
    return whole.substr(0, fits) + kEllipsis;
}

int64_t nextFieldStart(const int64_t* lefts, int count, int64_t left) {
    int64_t next = INT64_MAX;
    for (int i = 0; i < count; ++i)
        if (lefts[i] > left)
            next = std::min(next, lefts[i]);
    return next;
}

std::string fitField(PrintDevice& dc, const char* text, int64_t left, int64_t nextStart) {
    if (nextStart == INT64_MAX)
        return text != nullptr ? text : "";
    return fitText(dc, text, nextStart - kFieldGap - left);
}
