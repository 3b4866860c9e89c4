#include "platform/filedialogs.h"

#include <QFileDialog>

namespace {

QString runDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& filter, const QString& suffix,
                  const QString& directory) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    if (!directory.isEmpty())
        dialog.setDirectory(directory);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QString catalogFilter() {
    return QStringLiteral("Seznam kazet (*.rlo)");
}

} // namespace

QString askOpenCatalog(QWidget* parent, const QString& directory) {
    return runDialog(parent, QFileDialog::AcceptOpen, catalogFilter(), QStringLiteral("rlo"), directory);
}

QString askSaveCatalog(QWidget* parent) {
    return runDialog(parent, QFileDialog::AcceptSave, catalogFilter(), QStringLiteral("rlo"), QString());
}

QString askSaveExport(QWidget* parent) {
    return runDialog(parent, QFileDialog::AcceptSave, QString::fromUtf8("Textové soubory (*.txt)"),
                     QStringLiteral("txt"), QString());
}
