#pragma once

#include "settings/logfont.h"

// A printer as the layouts see it, in MM_LOMETRIC units: 0.1 mm, origin at the top-left of the printable
// area, y growing upward, so positions on the page have y <= 0. Texts are code-page-1250 bytes.
class PrintDevice {
public:
    struct Size {
        int cx = 0;
        int cy = 0;
    };

    virtual ~PrintDevice() = default;
    virtual bool startDoc(const char* name) = 0;
    virtual bool startPage() = 0;
    virtual bool endPage() = 0;
    virtual bool endDoc() = 0;
    // Ends a document that is not to be printed: what was drawn so far is thrown away.
    virtual bool abortDoc() = 0;
    // Height of the printable area in whole millimetres.
    virtual int pageHeightMm() const = 0;
    // lfHeight is a cell height in 0.1 mm (negative: the character height); lfEscapement -900 turns the
    // text 90 degrees clockwise.
    virtual void selectFont(const LogFontA& font) = 0;
    // (x, y) is the top-left of the character cell.
    virtual void textOut(int x, int y, const char* text) = 0;
    virtual Size textExtent(const char* text) = 0;
    // The selected font's ascent, from the top of its cell to the baseline, in 0.1 mm.
    virtual int textAscent() = 0;
    virtual void roundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) = 0;
};
