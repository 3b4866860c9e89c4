// Export, clipboard copy, both printouts and the settings command.
#include "app/filemessages.h"
#include "app/mainframe.h"
#include "model/catalog.h"
#include "model/safefile.h"
#include "output/export.h"
#include "output/filmlistprint.h"
#include "output/labelprint.h"
#include "platform/cp1250.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/printdialog.h"
#include "platform/qtprintdevice.h"
#include "platform/waitcursor.h"
#include "settings/settings.h"
#include "settingsdialogs/settingscommand.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>

#include <cerrno>

void CMainFrame::onExport() {
    const QString path = askSaveExport(this);
    if (path.isEmpty())
        return;
    bool written = false;
    int error = 0;
    {
        WaitCursor wait;
        // Through a temporary file, so a failed export leaves a file that was there before as it was.
        written = saveFileAtomically(QFile::encodeName(path).constData(), [this](FILE* file) {
            return writeExport(file, filmList.rows(), *catalog, settings->exportFormat);
        });
        error = errno; // before the cursor's restore can touch it
    }
    if (!written) {
        showMessage(this, exportFailedText(path, error), QStringLiteral("Export"), MessageButtons::Ok,
                    MessageIcon::Warning);
    }
}

void CMainFrame::onCopy() {
    WaitCursor wait;
    // The same text as the export file, built in memory; the clipboard takes it as Unicode.
    const std::string text = exportText(filmList.rows(), *catalog, settings->exportFormat);
    QApplication::clipboard()->setText(fromCp1250(text.data(), qsizetype(text.size())));
}

void CMainFrame::onPrintFilmList() {
    int pages = 1;
    int pageHeightMm = 0;
    int lineHeight = 0;
    if (defaultPrinterMetrics(pageHeightMm, lineHeight))
        pages = estimateFilmListPages(pageHeightMm, lineHeight, *settings, catalog->totalFilmCount());
    PrintChoice choice = askPrinter(this, 1, pages);
    if (choice.printer == nullptr)
        return;
    const std::vector<CFilm*> films = choice.selectionOnly ? filmList.getSelectedFilms() : filmList.rows();
    WaitCursor wait;
    QtPrintDevice device(choice.printer.get(), printerJobNamer(*choice.printer));
    printFilmList(device, films, *catalog, *settings);
}

void CMainFrame::onPrintLabels() {
    PrintChoice choice = askPrinter(this, 0, 0);
    if (choice.printer == nullptr)
        return;
    std::vector<CCassette*> cassettes;
    if (choice.selectionOnly) {
        cassettes = cassettePanel.getSelectedCassettes();
        if (cassettes.empty())
            return;
    } else {
        for (auto* node = catalog->cassettes.first; node != nullptr; node = node->nextNode)
            cassettes.push_back(node->item);
    }
    WaitCursor wait;
    QtPrintDevice device(choice.printer.get(), printerJobNamer(*choice.printer));
    printLabels(device, cassettes, *settings);
}

void CMainFrame::onSettings() {
    // Both lists show durations: refill them when the time display changed.
    if (runSettingsCommand(this, settings)) {
        filmList.fillAll();
        cassettePanel.fillAll();
    }
}
