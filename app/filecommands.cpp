// The file commands of the frame, the save question before changes could be lost, and the safety net's
// questions: a file changed by someone else, a recovery copy left by a crash, earlier versions.
#include "app/filemessages.h"
#include "app/mainframe.h"
#include "app/safetynet.h"
#include "app/versionsdlg.h"
#include "cassettes/cataloghistory.h"
#include "model/catalog.h"
#include "model/filestamp.h"
#include "platform/displayname.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/waitcursor.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <initializer_list>

namespace {

// A message box with buttons of its own words; the index of the one pressed. Escape and closing the box
// answer escapeIndex.
int askChoice(QWidget* parent, const QString& text, const QString& caption,
              std::initializer_list<QString> labels, int defaultIndex, int escapeIndex) {
    QMessageBox box(parent);
    box.setText(text);
    box.setWindowTitle(caption);
    box.setIcon(QMessageBox::Warning);
    std::vector<QPushButton*> buttons;
    for (const QString& label : labels)
        buttons.push_back(box.addButton(label, QMessageBox::ActionRole));
    box.setDefaultButton(buttons[size_t(defaultIndex)]);
    box.setEscapeButton(buttons[size_t(escapeIndex)]);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return int(i);
    return escapeIndex;
}

} // namespace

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
    // The changes are given up, and so is their recovery copy.
    safety->discardRecovery();
    return true;
}

void CMainFrame::onNew() {
    if (!confirmSave())
        return;
    CCatalog none;
    showLoaded(none, false);
    askBeforeOverwrite = false;
    safety->attach(FileStamp());
}

void CMainFrame::onOpen() {
    if (!confirmSave())
        return;
    const QString path = askOpenCatalog(this, browseFolder);
    if (!path.isEmpty()) {
        browseFolder = QFileInfo(path).absolutePath();
        openCatalogue(path);
    }
    update();
}

void CMainFrame::openCatalogue(const QString& path) {
    LoadResult result;
    FileStamp stamp;
    {
        WaitCursor wait;
        // Loaded beside the open catalogue, which stays as it is when the file does not fit in memory.
        CCatalog loaded;
        loaded.fileName.assign(QFile::encodeName(path).constData());
        stamp = stampOf(loaded.fileName.chars);
        result = loaded.load();
        if (result.status != LoadStatus::OutOfMemory)
            showLoaded(loaded, false);
    }
    if (result.status == LoadStatus::OutOfMemory) {
        // What was read before memory ran out is gone.
        giveBackFreedMemory();
        reportLoadProblem(displayName(path), result.status, result.error);
        return;
    }
    noteLoadResult(result.status, result.error);
    catalogueLoaded(stamp);
}

void CMainFrame::showLoaded(CCatalog& loaded, bool asModified) {
    {
        // The old cassettes live on in `old` until the rows, the detail pane and the history have let go
        // of them.
        CItemList<CCassette> old;
        old.splice(catalog->cassettes);
        catalog->cassettes.splice(loaded.cassettes);
        catalog->fileName = loaded.fileName;
        cassettePanel->fillAll();
        filmList->fillAll();
        forgetHistory();
    }
    giveBackFreedMemory();
    // Not what the file holds: no state of the history is the saved one.
    if (asModified)
        history->stack().resetClean();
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

void CMainFrame::catalogueLoaded(const FileStamp& stamp) {
    if (safety->attach(stamp))
        showMessage(this, openElsewhereText(displayFileName()), QString::fromUtf8("Otevření seznamu"),
                    MessageButtons::Ok, MessageIcon::Warning);
    offerRecovery();
}

void CMainFrame::reportLoadProblem(const QString& path, LoadStatus status, int error) {
    // A whole load says nothing, and counting a million films for it would cost a pass over them.
    if (status == LoadStatus::Ok || status == LoadStatus::Missing || status == LoadStatus::NoFileName)
        return;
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
    if (safety->changedOnDisk()) {
        // Another window or program wrote the file since it was loaded or saved here: its work would go.
        const int answer = askChoice(
            this, changedOnDiskText(displayFileName()), QStringLiteral("Uložit?"),
            {QString::fromUtf8("Přepsat"), QString::fromUtf8("Uložit jako..."), QString::fromUtf8("Zrušit")},
            2, 2);
        if (answer == 1)
            return saveCatalogueAs();
        if (answer != 0)
            return false;
    } else if (askBeforeOverwrite) {
        // No: the file stays as it is and so do the changes.
        const QMessageBox::StandardButton answer =
            showMessage(this, overwriteQuestionText(displayFileName(), openedStatus),
                        QStringLiteral("Uložit?"), MessageButtons::YesNo, MessageIcon::Warning);
        if (answer != QMessageBox::Yes)
            return false;
    }
    return storeCatalogue();
}

bool CMainFrame::storeCatalogue() {
    SaveResult saved;
    QString versionProblem;
    {
        WaitCursor wait;
        // The file about to be replaced is kept first; a version that cannot be kept never stops the save.
        versionProblem = safety->keepVersion();
        saved = catalog->store();
    }
    if (!saved.ok) {
        // The old file is untouched (the save goes through a temporary file); the changes stay unsaved.
        showMessage(this, saveFailedText(displayFileName(), saved.error),
                    QString::fromUtf8("Uložení seznamu"), MessageButtons::Ok, MessageIcon::Warning);
        updateTitle();
        return false;
    }
    safety->attach(stampOf(catalog->fileName.chars));
    safety->discardRecovery();
    askBeforeOverwrite = false;
    markSaved();
    if (!versionProblem.isEmpty())
        showMessage(this, versionProblem, QString::fromUtf8("Uložení seznamu"), MessageButtons::Ok,
                    MessageIcon::Warning);
    return true;
}

bool CMainFrame::saveCatalogueAs() {
    // Starts in the catalogue's own folder with its name filled in; a new catalogue in the last folder.
    const QString current = displayFileName();
    const QString path = askSaveCatalog(this, current.isEmpty() ? browseFolder : current);
    if (path.isEmpty())
        return false;
    browseFolder = QFileInfo(path).absolutePath();
    const CText oldName = catalog->fileName;
    const bool oldAsk = askBeforeOverwrite;
    catalog->fileName.assign(QFile::encodeName(path).constData());
    // The dialog has asked before replacing an existing file; the damaged one is no longer the target,
    // and what is on disk there is no change of this catalogue's file.
    askBeforeOverwrite = false;
    const bool saved = storeCatalogue();
    if (!saved) {
        // The catalogue still belongs to its old file: the next Ctrl+S must not aim at the failed name.
        catalog->fileName = oldName;
        askBeforeOverwrite = oldAsk;
        updateTitle();
    }
    update();
    return saved;
}

void CMainFrame::checkFileOnDisk() {
    // Edits here would be lost by a reload; the Save asks instead.
    if (modified || checkingDisk || QApplication::activeModalWidget() != nullptr || !isActiveWindow())
        return;
    if (!safety->changeToOffer())
        return;
    checkingDisk = true;
    const int answer =
        askChoice(this, changedOnDiskText(displayFileName()), QString::fromUtf8("Otevření seznamu"),
                  {QString::fromUtf8("Načíst znovu"), QString::fromUtf8("Ponechat")}, 0, 1);
    if (answer == 0 && !modified)
        openCatalogue(displayFileName());
    checkingDisk = false;
}

void CMainFrame::writeRecovery() {
    if (!modified) {
        // Undone back to what the file holds: nothing to recover.
        safety->discardRecovery();
        return;
    }
    const QString problem = safety->writeRecovery();
    if (!problem.isEmpty())
        showMessage(this, problem, QString::fromUtf8("Záložní kopie"), MessageButtons::Ok,
                    MessageIcon::Warning);
}

void CMainFrame::offerRecovery() {
    const std::optional<RecoveryEntry> left = safety->leftRecovery();
    if (!left)
        return;
    CCatalog content;
    content.fileName.assign(left->copyPath().c_str());
    // Never loaded blindly: a copy that is not whole is put aside for the user, not shown as the catalogue.
    const LoadResult read = content.load();
    if (read.status != LoadStatus::Ok) {
        const QString copy = QFile::decodeName(QByteArray::fromStdString(left->copyPath()));
        showMessage(this, recoveryUnreadableText(copy, safety->setAside(*left)),
                    QString::fromUtf8("Obnovení"), MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    const QString savedAt = QDateTime::fromSecsSinceEpoch(left->savedAt).toString(QStringLiteral("HH:mm"));
    const QMessageBox::StandardButton answer =
        showMessage(this, recoveryQuestionText(savedAt), QString::fromUtf8("Obnovit?"), MessageButtons::YesNo,
                    MessageIcon::Question);
    if (answer != QMessageBox::Yes) {
        safety->drop(*left);
        return;
    }
    safety->adopt(*left);
    // Under the catalogue's own name and unsaved, so that the next Ctrl+S writes it there.
    content.fileName = catalog->fileName;
    showLoaded(content, true);
}

void CMainFrame::onVersions() {
    const std::vector<VersionInfo> versions = safety->versions();
    if (versions.empty()) {
        showMessage(this, noVersionsText(displayFileName()), QString::fromUtf8("Starší verze"),
                    MessageButtons::Ok);
        return;
    }
    VersionsDialog dialog(versions, this);
    if (dialog.exec() != QDialog::Accepted || dialog.chosen().empty())
        return;
    const std::string path = dialog.chosen();
    if (!confirmSave())
        return;
    CCatalog content;
    content.fileName.assign(path.c_str());
    LoadResult read;
    {
        WaitCursor wait;
        read = content.load();
    }
    if (read.status != LoadStatus::Ok) {
        showMessage(this, versionUnreadableText(QFile::decodeName(QByteArray::fromStdString(path))),
                    QString::fromUtf8("Starší verze"), MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    // The version becomes the catalogue under its own name, unsaved: Save puts it back in the file.
    content.fileName = catalog->fileName;
    showLoaded(content, true);
    safety->catalogueChanged([this] { writeRecovery(); });
}
