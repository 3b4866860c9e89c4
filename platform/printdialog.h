#pragma once

#include "platform/qtprintdevice.h"

#include <QPrinter>
#include <QWidget>
#include <memory>

struct PrintChoice {
    std::unique_ptr<QPrinter> printer; // null when cancelled
    bool selectionOnly = false;
};

// The print dialog: all or the selection, no page numbers to choose (fromPage..toPage only shown), and
// printing to a PDF file kept available, since on a machine without a printer it is the only way to print.
PrintChoice askPrinter(QWidget* parent, int fromPage, int toPage);

// The default printer's page height in mm and the height in 0.1 mm of "TEST" in its default font,
// without showing anything. False when there is no printer.
bool defaultPrinterMetrics(int& pageHeightMm, int& lineHeight);

// Names a print job on the printer itself, for a QtPrintDevice painting on it.
QtPrintDevice::JobNamer printerJobNamer(QPrinter& printer);
