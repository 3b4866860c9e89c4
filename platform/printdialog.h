#pragma once

#include "platform/qtprintdevice.h"

#include <QPrinter>
#include <QString>
#include <QWidget>
#include <memory>

struct PrintRequest {
    int fromPage = 0; // the page numbers shown (not choosable); 0 shows none
    int toPage = 0;
    QString pdfFileName;        // proposed for printing to a file
    bool offerPreview = false;  // a "Náhled..." button next to Print
    bool selectionOnly = false; // the choice the dialog opens with
};

struct PrintChoice {
    std::unique_ptr<QPrinter> printer; // null when cancelled
    bool selectionOnly = false;
    bool preview = false; // the user asked for the preview instead of printing
};

// The print dialog: all or the selection, no page numbers to choose (fromPage..toPage only shown), and
// printing to a PDF file kept available, since on a machine without a printer it is the only way to print.
// A printer from an earlier dialog or preview keeps its settings; without one a new printer is set up.
// Printing into a file that exists asks first; "Ne" goes back to the dialog.
PrintChoice askPrinter(QWidget* parent, const PrintRequest& request,
                       std::unique_ptr<QPrinter> printer = nullptr);
PrintChoice askPrinter(QWidget* parent, int fromPage, int toPage);

// A printer for a job that has not been through the print dialog yet: the default printer (a PDF file
// when there is none), the PDF name proposed for printing to a file.
std::unique_ptr<QPrinter> makePrinter(const QString& pdfFileName);

// The PDF file proposed for a printout: the catalogue's name with ".pdf" in its folder, or the fallback
// name in the current folder for a catalogue without a name.
QString proposedPdfName(const QString& catalogPath, const QString& fallbackName);

// The default printer's page height in mm and the height in 0.1 mm of "TEST" in its default font,
// without showing anything. False when there is no printer.
bool defaultPrinterMetrics(int& pageHeightMm, int& lineHeight);

// Names a print job on the printer itself, for a QtPrintDevice painting on it.
QtPrintDevice::JobNamer printerJobNamer(QPrinter& printer);
