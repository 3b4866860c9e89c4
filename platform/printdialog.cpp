#include "platform/printdialog.h"

#include "platform/qtprintdevice.h"

#include "platform/displayname.h"
#include "platform/messagebox.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>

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

std::unique_ptr<QPrinter> makePrinter(const QString& pdfFileName) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The name stays for the dialog's file entry; the default printer stays the choice where there is one.
    printer->setOutputFileName(pdfFileName);
    printer->setOutputFormat(QPrinter::NativeFormat);
    return printer;
}

PrintChoice askPrinter(QWidget* parent, const PrintRequest& request, std::unique_ptr<QPrinter> printer) {
    if (!printer)
        printer = makePrinter(request.pdfFileName);
    QPrintDialog dialog(printer.get(), parent);
    if (request.fromPage > 0 && request.fromPage <= request.toPage) {
        printer->setFromTo(request.fromPage, request.toPage);
        dialog.setMinMax(request.fromPage, request.toPage);
    }
    // After setMinMax, which turns the page range on: without it the page fields only show the estimate.
    // The options replace Qt's defaults: PrintShowPageSize keeps the "Vlastnosti" button (paper,
    // orientation, duplex of a real printer), which Qt shows only with it.
    dialog.setOptions(QAbstractPrintDialog::PrintSelection | QAbstractPrintDialog::PrintToFile |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setPrintRange(request.selectionOnly ? QAbstractPrintDialog::Selection
                                               : QAbstractPrintDialog::AllPages);

    PageRangeLock lock;
    dialog.installEventFilter(&lock);

    bool preview = false;
    if (request.offerPreview) {
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
            QPushButton* button =
                buttons->addButton(QString::fromUtf8("Náhled..."), QDialogButtonBox::ActionRole);
            button->setObjectName(QStringLiteral("previewButton"));
            QObject::connect(button, &QPushButton::clicked, &dialog, [&] {
                preview = true;
                dialog.accept(); // accept, so the dialog's choices reach the printer
            });
        }
    }

    // Qt's own OK asks about an existing file in English and then opens it for appending, which waits for
    // ever on a FIFO without a reader; the program asks once, in Czech, and never opens the file here.
    QString confirmed; // the file the user agreed to replace
    auto replaceAllowed = [&](const QString& file) {
        if (file == confirmed || !QFileInfo::exists(file))
            return true;
        const QString question =
            QString::fromUtf8("Soubor \"%1\" již existuje.\nChcete ho nahradit?").arg(displayName(file));
        if (showMessage(&dialog, question, QString::fromUtf8("Tisk"), MessageButtons::YesNo,
                        MessageIcon::Question) != QMessageBox::Yes)
            return false;
        confirmed = file;
        return true;
    };
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        QObject::disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
            if (name == nullptr || !name->isEnabled() || replaceAllowed(name->text()))
                dialog.accept();
        });
    }

    PrintChoice choice;
    for (;;) {
        preview = false;
        if (dialog.exec() != QDialog::Accepted)
            return choice;
        if (preview || printer->outputFormat() != QPrinter::PdfFormat)
            break;
        if (replaceAllowed(printer->outputFileName()))
            break;
    }
    choice.selectionOnly = printer->printRange() == QPrinter::Selection;
    choice.preview = preview;
    choice.printer = std::move(printer);
    return choice;
}

PrintChoice askPrinter(QWidget* parent, int fromPage, int toPage) {
    PrintRequest request;
    request.fromPage = fromPage;
    request.toPage = toPage;
    return askPrinter(parent, request);
}

QString proposedPdfName(const QString& catalogPath, const QString& fallbackName) {
    if (!catalogPath.isEmpty()) {
        const QFileInfo catalog(catalogPath);
        const QString base = catalog.completeBaseName();
        if (!base.isEmpty())
            return QDir(catalog.absolutePath()).filePath(base + QStringLiteral(".pdf"));
    }
    return QDir::current().filePath(fallbackName);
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
