#include "platform/printprogress.h"

#include "platform/printdialog.h"
#include "platform/qtprintdevice.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <algorithm>

PrintProgressDialog::PrintProgressDialog(QWidget* parent) : dialog(parent) {
    dialog.setObjectName(QStringLiteral("printProgress"));
    dialog.setWindowTitle(QString::fromUtf8("Tisk"));
    dialog.setCancelButtonText(QString::fromUtf8("Zrušit"));
    dialog.setWindowModality(Qt::WindowModal);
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
    dialog.setLabelText(
        QString::fromUtf8("Strana %1 z %2").arg(std::min(pagesDone + 1, pageCount)).arg(pageCount));
    if (!dialog.isVisible())
        dialog.show();
    QCoreApplication::processEvents();
    return !dialog.wasCanceled();
}

PageProgress PrintProgressDialog::callback() {
    return [this](int pagesDone, int pageCount) { return report(pagesDone, pageCount); };
}

PrintOutcome runPrintJob(QWidget* parent, QPrinter& printer, const PrintLayout& layout) {
    PrintProgressDialog progress(parent);
    PrintOutcome outcome;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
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

bool showPrintPreview(QWidget* parent, QPrinter& printer, const PrintLayoutFor& layoutFor,
                      bool& selectionOnly) {
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("printPreview"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
        const PrintLayout layout = layoutFor(selectionOnly);
        if (!layout)
            return; // nothing to print: no page
        PrintProgressDialog progress(&preview);
        // No abort here: a cancelled preview shows the pages made so far.
        QtPrintDevice device(target, printerJobNamer(*target));
        layout(device, progress.callback());
    });
    if (auto* toolBar = preview.findChild<QToolBar*>()) {
        // First in the bar, where a narrow window does not fold it away.
        auto* selection = new QAction(QString::fromUtf8("Jen výběr"), toolBar);
        const QList<QAction*> actions = toolBar->actions();
        toolBar->insertAction(actions.isEmpty() ? nullptr : actions.first(), selection);
        if (!actions.isEmpty())
            toolBar->insertSeparator(actions.first());
        selection->setObjectName(QStringLiteral("selectionOnly"));
        selection->setCheckable(true);
        selection->setChecked(selectionOnly);
        QObject::connect(selection, &QAction::toggled, &preview, [&](bool checked) {
            selectionOnly = checked;
            if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
                pages->updatePreview();
        });
    }
    // The preview's print button ends the preview; the command then prints the way it always does, with
    // its progress and its care for an existing file.
    bool print = false;
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : preview.findChildren<QAction*>()) {
        if (action->text() != printText)
            continue;
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, &preview, [&] {
            print = true;
            preview.accept();
        });
    }
    preview.exec();
    return print;
}
