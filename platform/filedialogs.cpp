/*
 * Runs the program's open and save dialogs. The public functions differ in mode, filter, suffix
 * and starting place, and one helper sets up the dialog, runs it modally and returns the chosen
 * path.
 */
#include "platform/filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

QString runDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& filter, const QString& suffix,
                  const QString& start) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog, useQtFileDialogs());
    dialog.setAcceptMode(mode);
    // Saving has to accept a name that does not exist yet, while opening requires an existing
    // file.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // Added to a typed name that has no extension; an empty suffix, as the CSV import passes, adds
    // nothing.
    dialog.setDefaultSuffix(suffix);
    if (!start.isEmpty()) {
        const QFileInfo info(start);
        if (info.isDir()) {
            dialog.setDirectory(start);
        } else {
            // A path that is not an existing folder is taken as a file, whether or not it exists:
            // "/data/tapes.rlo" opens "/data" with "tapes.rlo" filled in.
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string for an empty list, where indexing would be out of bounds.
    return dialog.selectedFiles().value(0);
}

QString catalogFilter() {
    return QStringLiteral("Seznam kazet (*.rlo)");
}

} // namespace

bool useQtFileDialogs() {
    // The variable counts by being set, whatever its value, even "0".
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           qEnvironmentVariableIsSet("RALO_QT_FILE_DIALOGS");
}

QString askOpenCatalog(QWidget* parent, const QString& directory) {
    return runDialog(parent, QFileDialog::AcceptOpen, catalogFilter(), QStringLiteral("rlo"), directory);
}

QString askSaveCatalog(QWidget* parent, const QString& start) {
    return runDialog(parent, QFileDialog::AcceptSave, catalogFilter(), QStringLiteral("rlo"), start);
}

QString askSaveExport(QWidget* parent) {
    return runDialog(parent, QFileDialog::AcceptSave, QString::fromUtf8("Textové soubory (*.txt)"),
                     QStringLiteral("txt"), QString());
}

QString askSaveCsv(QWidget* parent, const QString& start) {
    return runDialog(parent, QFileDialog::AcceptSave, QStringLiteral("Soubory CSV (*.csv)"),
                     QStringLiteral("csv"), start);
}

QString askOpenCsv(QWidget* parent, const QString& directory) {
    return runDialog(parent, QFileDialog::AcceptOpen,
                     QString::fromUtf8("Soubory CSV (*.csv *.txt);;Všechny soubory (*)"), QString(),
                     directory);
}
