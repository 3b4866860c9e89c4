// Export CSV, Import CSV and the overview.
#include "app/csvdialogs.h"
#include "app/filemessages.h"
#include "app/mainframe.h"
#include "app/overviewdlg.h"
#include "cassettes/cataloghistory.h"
#include "model/safefile.h"
#include "output/csvexport.h"
#include "output/csvimport.h"
#include "output/stats.h"
#include "platform/displayname.h"
#include "platform/errortext.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/waitcursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <new>
#include <string>

namespace {

// The catalogue's name with ".csv", in its folder; the folder alone for a catalogue without a name.
QString proposedCsvName(const CCatalog& catalog, const QString& folder) {
    const QString path = QFile::decodeName(catalog.fileName.data());
    if (path.isEmpty())
        return folder;
    // completeBaseName drops just the last suffix: "a.b.rlo" proposes "a.b.csv".
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".csv");
}

} // namespace

void CMainFrame::onExportCsv() {
    CsvExportDlg options(this, loadCsvFormat());
    if (options.exec() != QDialog::Accepted)
        return;
    const CsvFormat format = options.format();
    // Stored as soon as the options are accepted, so the choice is remembered even when the file
    // dialog is cancelled or the write fails.
    saveCsvFormat(format);
    const QString path = askSaveCsv(this, proposedCsvName(*catalog, browseFolder));
    if (path.isEmpty())
        return;
    SaveResult saved;
    {
        // The block ends the wait cursor before a failure message can open. saveFile supplies the
        // FILE and the lambda fills it.
        WaitCursor wait;
        saved = saveFile(QFile::encodeName(path).constData(),
                         [&](FILE* file) { return writeCsv(file, *catalog, format); });
    }
    if (!saved.ok)
        showMessage(this, exportFailedText(displayName(path), saved.error), QStringLiteral("Export CSV"),
                    MessageButtons::Ok, MessageIcon::Warning);
}

// Works in stages: read the bytes, parse them against the catalogue, show the preview, apply. Each
// failure or cancel returns before importCsvAsOneStep, the step that puts the result into the
// catalogue.
void CMainFrame::onImportCsv() {
    const QString path = askOpenCsv(this, browseFolder);
    if (path.isEmpty())
        return;
    browseFolder = QFileInfo(path).absolutePath();
    // Declared outside the block because both the preview and the final step use the parsed
    // result.
    std::unique_ptr<CsvImport> import;
    int error = 0;
    bool read = false;
    {
        WaitCursor wait;
        std::string bytes;
        read = readCsvFile(QFile::encodeName(path).constData(), bytes, error);
        try {
            if (read)
                import = readCsv(bytes, *catalog);
        } catch (const std::bad_alloc&) {
            // Running out of memory while parsing is turned into a read failure, so the message
            // below covers both cases.
            read = false;
            error = ENOMEM;
        }
    }
    const QString caption = QStringLiteral("Import CSV");
    // Has to come before the check of import->readable: after a failed read, import is still null.
    if (!read) {
        showMessage(
            this,
            QString::fromUtf8("Soubor \"%1\" nelze přečíst: %2.").arg(displayName(path), errorText(error)),
            caption, MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    // The bytes were read but could not be understood as CSV; the reason is the parser's own text,
    // not an error number.
    if (!import->readable) {
        showMessage(this,
                    QString::fromUtf8("Soubor \"%1\" nelze načíst: %2.")
                        .arg(displayName(path), QString::fromUtf8(import->problem.c_str())),
                    caption, MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    CsvImportDlg preview(this, path, *import);
    if (preview.exec() != QDialog::Accepted)
        return;
    WaitCursor wait;
    importCsvAsOneStep(*history, *import);
}

void CMainFrame::onOverview() {
    CatalogStats stats;
    {
        // The counting is finished before the dialog opens, so the wait cursor is gone by then and
        // the dialog gets a finished set of figures.
        WaitCursor wait;
        stats = catalogStats(*catalog);
    }
    OverviewDlg dialog(this, stats);
    dialog.exec();
}
