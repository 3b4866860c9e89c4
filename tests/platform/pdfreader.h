#pragma once

#include <QImage>
#include <QString>
#include <vector>

// Reads a PDF back with poppler's command-line tools.
struct PdfWord {
    int page = 0;    // from 0
    double left = 0; // mm from the page's top-left
    double top = 0;
    double right = 0;
    double bottom = 0;
    QString text;
};

// Every word with its box, via pdftotext -bbox. Empty when the tool failed.
std::vector<PdfWord> readPdfWords(const QString& pdfPath, int* pageCount = nullptr);
// One page rendered at 254 dpi, so one pixel is 0.1 mm. Null when the tool failed.
QImage renderPdfPage(const QString& pdfPath, int page);
