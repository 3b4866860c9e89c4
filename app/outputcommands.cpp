// Export, clipboard copy, both printouts with their previews, and the settings command.
#include "app/filemessages.h"
#include "app/mainframe.h"
#include "model/catalog.h"
#include "model/safefile.h"
#include "output/export.h"
#include "output/filmlistprint.h"
#include "output/labelprint.h"
#include "platform/displayname.h"
#include "platform/errortext.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/printdialog.h"
#include "platform/printprogress.h"
#include "platform/qtprintdevice.h"
#include "platform/waitcursor.h"
#include "settings/settings.h"
#include "settingsdialogs/exportencoding.h"
#include "settingsdialogs/settingscommand.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>

#include <functional>
#include <memory>
#include <vector>

namespace {

// One printout as both print commands and both previews run it.
struct Printout {
    int fromPage = 0;
    int toPage = 0;
    QString pdfFileName;
    // The layout for all rows or the selection; empty when there is nothing to print at all.
    PrintLayoutFor layoutFor;
    // The same for the preview, page by page.
    PagedPrintoutFor previewFor;
    // Why the printer's page takes nothing; empty when it does.
    std::function<QString(QPrinter& printer, bool selectionOnly)> whyNothingFits;
};

QString catalogDisplayName(const CCatalog& catalog) {
    return QFile::decodeName(catalog.fileName.data());
}

bool explainNothingFits(CMainFrame& frame, const Printout& printout, QPrinter& printer, bool selectionOnly) {
    if (!printout.whyNothingFits)
        return false;
    const QString why = printout.whyNothingFits(printer, selectionOnly);
    if (why.isEmpty())
        return false;
    showMessage(&frame, why, QString::fromUtf8("Tisk štítků"), MessageButtons::Ok, MessageIcon::Warning);
    return true;
}

// Closed or cancelled: false. Print: true. The preview may change the selection choice.
bool preview(CMainFrame& frame, const Printout& printout, QPrinter& printer, bool& selectionOnly) {
    if (explainNothingFits(frame, printout, printer, selectionOnly))
        return false;
    return showPrintPreview(&frame, printer, printout.previewFor, selectionOnly);
}

void print(CMainFrame& frame, const Printout& printout, QPrinter& printer, bool selectionOnly) {
    const PrintLayout layout = printout.layoutFor(selectionOnly);
    if (!layout || explainNothingFits(frame, printout, printer, selectionOnly))
        return;
    const PrintOutcome outcome = runPrintJob(&frame, printer, layout);
    if (outcome.fileFailed) {
        const QString text = QString::fromUtf8("Tisk do souboru \"%1\" se nepodařil: %2.")
                                 .arg(printer.outputFileName(), errorText(outcome.error));
        showMessage(&frame, text, QString::fromUtf8("Tisk"), MessageButtons::Ok, MessageIcon::Warning);
    }
}

// The print dialog, from which the user prints or goes to the preview and back; with previewFirst the
// command starts in the preview.
void runPrintout(CMainFrame& frame, const Printout& printout, bool previewFirst) {
    std::unique_ptr<QPrinter> printer;
    bool selectionOnly = false;
    if (previewFirst) {
        printer = makePrinter(printout.pdfFileName);
        if (!preview(frame, printout, *printer, selectionOnly))
            return;
    }
    for (;;) {
        PrintRequest request;
        request.fromPage = printout.fromPage;
        request.toPage = printout.toPage;
        request.pdfFileName = printout.pdfFileName;
        request.offerPreview = true;
        request.selectionOnly = selectionOnly;
        PrintChoice choice = askPrinter(&frame, request, std::move(printer));
        if (choice.printer == nullptr)
            return;
        printer = std::move(choice.printer);
        selectionOnly = choice.selectionOnly;
        if (!choice.preview)
            break;
        if (!preview(frame, printout, *printer, selectionOnly))
            return;
    }
    print(frame, printout, *printer, selectionOnly);
}

Printout filmListPrintout(CMainFrame& frame) {
    Printout printout;
    int pages = 1;
    int pageHeightMm = 0;
    int lineHeight = 0;
    if (defaultPrinterMetrics(pageHeightMm, lineHeight))
        pages = estimateFilmListPages(pageHeightMm, lineHeight, frame.programSettings(),
                                      frame.catalogue().totalFilmCount());
    printout.fromPage = 1;
    printout.toPage = pages;
    printout.pdfFileName =
        proposedPdfName(catalogDisplayName(frame.catalogue()), QStringLiteral("seznam.pdf"));
    printout.layoutFor = [&frame](bool selectionOnly) -> PrintLayout {
        // The rows carry their cassettes, as the export's do: nothing is looked up.
        auto rows = std::make_shared<std::vector<FilmRow>>(
            selectionOnly ? frame.films()->getSelectedFilmRows() : frame.films()->outputFilmRows());
        return [&frame, rows](PrintDevice& dc, const PageProgress& progress) {
            return printFilmList(dc, *rows, frame.catalogue(), frame.programSettings(), progress);
        };
    };
    printout.previewFor = [&frame](bool selectionOnly) {
        return pagedFilmList(selectionOnly ? frame.films()->getSelectedFilmRows()
                                           : frame.films()->shownFilmRows(),
                             frame.programSettings());
    };
    return printout;
}

Printout labelPrintout(CMainFrame& frame) {
    Printout printout;
    printout.pdfFileName =
        proposedPdfName(catalogDisplayName(frame.catalogue()), QStringLiteral("stitky.pdf"));
    auto cassettesFor = [&frame](bool selectionOnly) {
        std::vector<CCassette*> cassettes;
        if (selectionOnly)
            return frame.panel()->getSelectedCassettes();
        for (auto* node = frame.catalogue().cassettes.first; node != nullptr; node = node->nextNode)
            cassettes.push_back(node->item);
        return cassettes;
    };
    printout.layoutFor = [&frame, cassettesFor](bool selectionOnly) -> PrintLayout {
        auto cassettes = std::make_shared<std::vector<CCassette*>>(cassettesFor(selectionOnly));
        if (selectionOnly && cassettes->empty())
            return nullptr; // the selection chosen while no cassette is selected: nothing is printed
        return [&frame, cassettes](PrintDevice& dc, const PageProgress& progress) {
            return printLabels(dc, *cassettes, frame.programSettings(), progress);
        };
    };
    printout.previewFor = [&frame, cassettesFor](bool selectionOnly) {
        const std::vector<CCassette*> cassettes = cassettesFor(selectionOnly);
        if (selectionOnly && cassettes.empty())
            return PagedPrintout(); // nothing is printed, so no page is shown
        return pagedLabels(cassettes, frame.programSettings());
    };
    printout.whyNothingFits = [&frame, cassettesFor](QPrinter& printer, bool selectionOnly) {
        const int pageHeightMm = QtPrintDevice(&printer).pageHeightMm();
        if (labelPageCount(pageHeightMm, cassettesFor(selectionOnly), frame.programSettings()) != 0)
            return QString();
        return QString::fromUtf8("Mezi okraje štítků (nahoře %1 mm, dole %2 mm) se na stránku vysokou %3 mm "
                                 "nevejde ani jeden štítek vysoký 20 mm, proto se nic netiskne.\n"
                                 "Zmenšete okraje štítků v nastavení nebo zvolte větší papír.")
            .arg(frame.programSettings().labelMarginTop)
            .arg(frame.programSettings().labelMarginBottom)
            .arg(pageHeightMm);
    };
    return printout;
}

} // namespace

void CMainFrame::onExport() {
    const QString path = askSaveExport(this);
    if (path.isEmpty())
        return;
    const ExportEncoding encoding = loadExportEncoding();
    SaveResult saved;
    {
        WaitCursor wait;
        // The rows carry their cassettes: nothing is looked up, in whatever order they are.
        const std::vector<FilmRow> rows = filmList->outputFilmRows();
        // Through a temporary file, so a failed export leaves a file that was there before as it was.
        saved = saveFile(QFile::encodeName(path).constData(), [&](FILE* file) {
            return writeExport(file, ExportLines(rows, settings->exportFormat), encoding);
        });
    }
    if (!saved.ok) {
        showMessage(this, exportFailedText(displayName(path), saved.error), QStringLiteral("Export"),
                    MessageButtons::Ok, MessageIcon::Warning);
    }
}

void CMainFrame::onCopy() {
    WaitCursor wait;
    // The export's text with LF line ends, built once at its final size.
    const std::vector<FilmRow> rows = filmList->outputFilmRows();
    const ExportLines lines(rows, settings->exportFormat);
    QString text(qsizetype(clipboardTextLength(lines)), Qt::Uninitialized);
    writeClipboardText(lines, reinterpret_cast<char16_t*>(text.data()));
    QApplication::clipboard()->setText(text);
}

void CMainFrame::onPrintFilmList() {
    runPrintout(*this, filmListPrintout(*this), false);
}

void CMainFrame::onPreviewFilmList() {
    runPrintout(*this, filmListPrintout(*this), true);
}

void CMainFrame::onPrintLabels() {
    runPrintout(*this, labelPrintout(*this), false);
}

void CMainFrame::onPreviewLabels() {
    runPrintout(*this, labelPrintout(*this), true);
}

void CMainFrame::onSettings() {
    // Both lists show durations: refill them when the time display changed.
    if (runSettingsCommand(this, settings)) {
        filmList->fillAll();
        cassettePanel->fillAll();
    }
}
