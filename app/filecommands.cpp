// The file commands of the frame and the save question before changes could be lost.
#include "app/filemessages.h"
#include "app/mainframe.h"
#include "model/catalog.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/waitcursor.h"

#include <QFile>
#include <QFileInfo>

bool CMainFrame::confirmSave() {
    if (!modified)
        return true;
    const QMessageBox::StandardButton answer = showMessage(
        this, saveQuestionText(displayFileName()), QStringLiteral("Uložit?"), MessageButtons::YesNoCancel);
    if (answer == QMessageBox::Cancel)
        return false;
    // "Ano" means "keep my work": when it is not saved after all (a failed write, "Ne" to overwriting a
    // damaged file, a cancelled name), the caller stops.
    if (answer == QMessageBox::Yes)
        return saveCatalogue();
    return true;
}

void CMainFrame::onNew() {
    if (!confirmSave())
        return;
    catalog->cassettes.clear();
    catalog->fileName.clear();
    askBeforeOverwrite = false;
    cassettePanel->fillAll();
    filmList->fillAll();
    forgetHistory();
}

void CMainFrame::onOpen() {
    if (!confirmSave())
        return;
    const QString path = askOpenCatalog(this, browseFolder);
    if (!path.isEmpty()) {
        browseFolder = QFileInfo(path).absolutePath();
        LoadStatus status = LoadStatus::Ok;
        int error = 0;
        {
            WaitCursor wait;
            // Loaded beside the open catalogue, which stays as it is when the file does not fit in memory.
            CCatalog loaded;
            loaded.fileName.assign(QFile::encodeName(path).constData());
            const LoadResult result = loaded.load();
            status = result.status;
            error = result.error;
            if (status != LoadStatus::OutOfMemory) {
                // The old cassettes live on in `old` until the rows and the detail pane have let go of them.
                CItemList<CCassette> old;
                old.splice(catalog->cassettes);
                catalog->cassettes.splice(loaded.cassettes);
                catalog->fileName = loaded.fileName;
                cassettePanel->fillAll();
                filmList->fillAll();
                forgetHistory();
            }
        }
        if (status == LoadStatus::OutOfMemory)
            reportLoadProblem(path, status, error);
        else
            noteLoadResult(status, error);
    }
    update();
}

void CMainFrame::noteLoadResult(LoadStatus status, int error) {
    openedStatus = status;
    askBeforeOverwrite = status == LoadStatus::Unreadable || status == LoadStatus::Truncated ||
                         status == LoadStatus::NotCatalogue || status == LoadStatus::NotRegularFile;
    reportLoadProblem(displayFileName(), status, error);
    if (status == LoadStatus::OutOfMemory) {
        // At start-up the catalogue stays as it was, empty: without the name no Save can replace the file
        // with nothing.
        catalog->fileName.clear();
        updateTitle();
    }
}

void CMainFrame::reportLoadProblem(const QString& path, LoadStatus status, int error) {
    const QString text =
        loadProblemText(path, status, error, catalog->cassettes.itemCount, catalog->totalFilmCount());
    if (!text.isEmpty())
        showMessage(this, text, QString::fromUtf8("Otevření seznamu"), MessageButtons::Ok,
                    MessageIcon::Warning);
}

void CMainFrame::onSave() {
    saveCatalogue();
}

void CMainFrame::onSaveAs() {
    saveCatalogueAs();
}

bool CMainFrame::saveCatalogue() {
    if (catalog->fileName.isEmpty())
        return saveCatalogueAs();
    if (askBeforeOverwrite) {
        // No: the file stays as it is and so do the changes.
        const QMessageBox::StandardButton answer =
            showMessage(this, overwriteQuestionText(displayFileName(), openedStatus),
                        QStringLiteral("Uložit?"), MessageButtons::YesNo, MessageIcon::Warning);
        if (answer != QMessageBox::Yes)
            return false;
    }
    SaveResult saved;
    {
        WaitCursor wait;
        saved = catalog->store();
    }
    if (!saved.ok) {
        // The old file is untouched (the save goes through a temporary file); the changes stay unsaved.
        showMessage(this, saveFailedText(displayFileName(), saved.error),
                    QString::fromUtf8("Uložení seznamu"), MessageButtons::Ok, MessageIcon::Warning);
        updateTitle();
        return false;
    }
    askBeforeOverwrite = false;
    markSaved();
    return true;
}

bool CMainFrame::saveCatalogueAs() {
    // Starts in the catalogue's own folder with its name filled in; a new catalogue in the last folder.
    const QString current = displayFileName();
    const QString path = askSaveCatalog(this, current.isEmpty() ? browseFolder : current);
    if (path.isEmpty())
        return false;
    browseFolder = QFileInfo(path).absolutePath();
    catalog->fileName.assign(QFile::encodeName(path).constData());
    // The dialog has asked before replacing an existing file; the damaged one is no longer the target.
    askBeforeOverwrite = false;
    const bool saved = saveCatalogue();
    update();
    return saved;
}
