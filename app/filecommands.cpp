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
    // Whatever the save did (a cancelled name, a failed write), the caller goes on.
    if (answer == QMessageBox::Yes)
        onSave();
    return true;
}

void CMainFrame::onNew() {
    if (!confirmSave())
        return;
    catalog->cassettes.clear();
    catalog->fileName.clear();
    askBeforeOverwrite = false;
    cassettePanel.fillAll();
    filmList.fillAll();
    modified = false;
    updateTitle();
}

void CMainFrame::onOpen() {
    if (!confirmSave())
        return;
    const QString path = askOpenCatalog(this, browseFolder);
    if (!path.isEmpty()) {
        browseFolder = QFileInfo(path).absolutePath();
        {
            WaitCursor wait;
            // The panel's rows and the detail pane point at the old cassettes: empty them first.
            catalog->cassettes.clear();
            cassettePanel.fillAll();
            filmList.fillAll();
            catalog->fileName.assign(QFile::encodeName(path).constData());
            catalog->open();
            cassettePanel.fillAll();
            filmList.fillAll();
            modified = false;
            updateTitle();
        }
        noteLoadResult();
    }
    update();
}

void CMainFrame::noteLoadResult() {
    const LoadStatus status = catalog->loadStatus();
    askBeforeOverwrite = status == LoadStatus::Unreadable || status == LoadStatus::Truncated;
    const QString text = loadProblemText(displayFileName(), status, catalog->lastError(),
                                         catalog->cassettes.itemCount, catalog->totalFilmCount());
    if (!text.isEmpty())
        showMessage(this, text, QString::fromUtf8("Otevření seznamu"), MessageButtons::Ok,
                    MessageIcon::Warning);
}

void CMainFrame::onSave() {
    if (catalog->fileName.isEmpty()) {
        onSaveAs();
        return;
    }
    if (askBeforeOverwrite) {
        // No: the file stays as it is and so do the changes.
        const QMessageBox::StandardButton answer =
            showMessage(this, overwriteQuestionText(displayFileName()), QStringLiteral("Uložit?"),
                        MessageButtons::YesNo, MessageIcon::Warning);
        if (answer != QMessageBox::Yes)
            return;
    }
    bool saved = false;
    {
        WaitCursor wait;
        saved = catalog->save();
    }
    if (!saved) {
        // The old file is untouched (the save goes through a temporary file); the changes stay unsaved.
        showMessage(this, saveFailedText(displayFileName(), catalog->lastError()),
                    QString::fromUtf8("Uložení seznamu"), MessageButtons::Ok, MessageIcon::Warning);
        updateTitle();
        return;
    }
    askBeforeOverwrite = false;
    modified = false;
    updateTitle();
}

void CMainFrame::onSaveAs() {
    const QString path = askSaveCatalog(this);
    if (path.isEmpty())
        return;
    browseFolder = QFileInfo(path).absolutePath();
    catalog->fileName.assign(QFile::encodeName(path).constData());
    // The dialog has asked before replacing an existing file; the damaged one is no longer the target.
    askBeforeOverwrite = false;
    onSave();
    update();
}
