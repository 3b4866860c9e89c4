#pragma once

#include "output/printdevice.h"
#include "output/printjob.h"

#include <QPrinter>
#include <QProgressDialog>
#include <QString>
#include <QWidget>
#include <functional>

// The progress of a print job or preview: "Strana 3 z 120", a bar and "Zrušit", window-modal over the
// parent. Between pages it lets the event loop run, so the windows repaint and Zrušit can be pressed;
// the job itself stays on the one thread.
class PrintProgressDialog {
public:
    explicit PrintProgressDialog(QWidget* parent);

    // A PageProgress for the layouts: shows the dialog with the page being made, false once Zrušit
    // was pressed.
    bool report(int pagesDone, int pageCount);
    PageProgress callback();

private:
    QProgressDialog dialog;
};

// A printout drawn on a device: one of the layouts with its rows or cassettes bound.
using PrintLayout = std::function<PrintResult(PrintDevice& dc, const PageProgress& progress)>;

struct PrintOutcome {
    PrintResult result = PrintResult::Printed;
    bool fileFailed = false; // a PDF file could not be written; error is the reason
    int error = 0;
};

// Prints the layout on the printer a print dialog set up, with the progress dialog. A job into a PDF file
// is written through a temporary file in its folder, so a cancelled or failed job leaves no half-written
// file under the chosen name (and an earlier file there stays as it was); a cancelled job on a printer is
// aborted.
PrintOutcome runPrintJob(QWidget* parent, QPrinter& printer, const PrintLayout& layout);

// The printout for all rows or for the selection; empty when that choice has nothing to print.
using PrintLayoutFor = std::function<PrintLayout(bool selectionOnly)>;
// The same printout as the preview draws it, page by page.
using PagedPrintoutFor = std::function<PagedPrintout(bool selectionOnly)>;

// The preview of the printout on the printer's page setup (PrintPreviewDialog): it lays the pages out
// at once and draws only those in view, with "Jen výběr" in its tool bar to show the selection or
// everything (selectionOnly in and out). True when the user asked to print from it; closing it answers
// false. The preview's own page setup changes the printer.
bool showPrintPreview(QWidget* parent, QPrinter& printer, const PagedPrintoutFor& printoutFor,
                      bool& selectionOnly);
