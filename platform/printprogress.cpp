/*
 * Runs a print job under a progress window that can cancel it, and opens the preview that may come
 * before. The layout draws on a PDF or printer device and calls back between pages; report's false
 * answer is how a cancel reaches it.
 */
#include "platform/printprogress.h"

#include "platform/printdialog.h"
#include "platform/printpreview.h"
#include "platform/qtprintdevice.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>

PrintProgressDialog::PrintProgressDialog(QWidget* parent) : dialog(parent) {
    dialog.setObjectName(QStringLiteral("printProgress"));
    dialog.setWindowTitle(QString::fromUtf8("Tisk"));
    dialog.setCancelButtonText(QString::fromUtf8("Zrušit"));
    dialog.setWindowModality(Qt::WindowModal);
    // Otherwise the dialog would reset and hide itself on reaching its maximum, before the job has
    // ended.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    dialog.setMinimumWidth(320);
}

bool PrintProgressDialog::report(int pagesDone, int pageCount) {
    if (dialog.wasCanceled())
        return false;
    if (pageCount <= 0)
        return true; // a job without pages: nothing to show
    dialog.setMaximum(pageCount);
    dialog.setValue(std::clamp(pagesDone, 0, pageCount));
    // With 3 of 120 done the bar stands at 3 and the label names page 4; at 120 the label stays at
    // 120.
    dialog.setLabelText(
        QString::fromUtf8("Strana %1 z %2").arg(std::min(pagesDone + 1, pageCount)).arg(pageCount));
    if (!dialog.isVisible())
        dialog.show();
    QCoreApplication::processEvents();
    // Asked again, as the button may have been pressed during processEvents.
    return !dialog.wasCanceled();
}

// The callback holds this object and must not outlive it.
PageProgress PrintProgressDialog::callback() {
    return [this](int pagesDone, int pageCount) { return report(pagesDone, pageCount); };
}

PrintOutcome runPrintJob(QWidget* parent, QPrinter& printer, const PrintLayout& layout) {
    PrintProgressDialog progress(parent);
    PrintOutcome outcome;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Here the printer only supplies the name, page layout and resolution; nothing is painted
        // on it.
        const PdfFileResult pdf = printToPdfFile(
            QFile::encodeName(printer.outputFileName()).constData(), printer.pageLayout(),
            printer.resolution(), [&](PrintDevice& dc) { return layout(dc, progress.callback()); });
        outcome.result = pdf.result;
        // A job without a page writes no file, as a printer gets no job.
        outcome.fileFailed = pdf.result == PrintResult::Printed && !pdf.empty && !pdf.written;
        outcome.error = pdf.error;
        return outcome;
    }
    QtPrintDevice device(&printer, printerJobNamer(printer), [&printer] { printer.abort(); });
    outcome.result = layout(device, progress.callback());
    return outcome;
}

bool showPrintPreview(QWidget* parent, QPrinter& printer, const PagedPrintoutFor& printoutFor,
                      bool& selectionOnly) {
    PrintPreviewDialog preview(printer, printoutFor, selectionOnly, parent);
    preview.exec();
    // Handed back even when the preview is closed without printing.
    selectionOnly = preview.selectionOnly();
    return preview.printRequested();
}
