#include "platform/printdialog.h"

#include "platform/qtprintdevice.h"

#include <QPrintDialog>
#include <QPrinterInfo>

PrintChoice askPrinter(QWidget* parent, int fromPage, int toPage) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), parent);
    // Without PrintPageRange the page fields only show the estimate.
    dialog.setOptions(QAbstractPrintDialog::PrintSelection | QAbstractPrintDialog::PrintToFile);
    if (fromPage > 0 && fromPage <= toPage) {
        printer->setFromTo(fromPage, toPage);
        dialog.setMinMax(fromPage, toPage);
    }
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);

    PrintChoice choice;
    if (dialog.exec() != QDialog::Accepted)
        return choice;
    choice.selectionOnly = printer->printRange() == QPrinter::Selection;
    choice.printer = std::move(printer);
    return choice;
}

bool defaultPrinterMetrics(int& pageHeightMm, int& lineHeight) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    // Nothing is painted, so no job is started.
    QtPrintDevice device(&printer);
    pageHeightMm = device.pageHeightMm();
    lineHeight = device.textExtent("TEST").cy;
    return true;
}
