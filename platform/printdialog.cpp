#include "platform/printdialog.h"

#include "platform/qtprintdevice.h"

#include <QEvent>
#include <QPrintDialog>
#include <QPrinterInfo>

namespace {

// Qt's own dialog enables its page-range choices when it is shown, whatever the options say; the program
// prints whole jobs, so they are taken away again once it is up.
class PageRangeLock : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            for (const char* name : {"printRange", "pagesRadioButton", "printCurrentPage"}) {
                if (auto* choice = watched->findChild<QWidget*>(QLatin1String(name)))
                    choice->setEnabled(false);
            }
        }
        return false;
    }
};

} // namespace

PrintChoice askPrinter(QWidget* parent, int fromPage, int toPage) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), parent);
    if (fromPage > 0 && fromPage <= toPage) {
        printer->setFromTo(fromPage, toPage);
        dialog.setMinMax(fromPage, toPage);
    }
    // After setMinMax, which turns the page range on: without it the page fields only show the estimate.
    dialog.setOptions(QAbstractPrintDialog::PrintSelection | QAbstractPrintDialog::PrintToFile);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);

    PageRangeLock lock;
    dialog.installEventFilter(&lock);

    PrintChoice choice;
    if (dialog.exec() != QDialog::Accepted)
        return choice;
    choice.selectionOnly = printer->printRange() == QPrinter::Selection;
    choice.printer = std::move(printer);
    return choice;
}

QtPrintDevice::JobNamer printerJobNamer(QPrinter& printer) {
    return [&printer](const QString& title, const QString& creator) {
        printer.setDocName(title);
        printer.setCreator(creator);
    };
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
