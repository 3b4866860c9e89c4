#pragma once

#include <QString>
#include <QWidget>

// File dialogs with the catalogue filter "Seznam kazet (*.rlo)" and suffix "rlo". An empty result means
// cancelled. On a desktop they are the desktop's own dialogs (the portal on GNOME and KDE); under the
// tests (the offscreen platform, or RALO_QT_FILE_DIALOGS set) Qt's own, which a test can drive.
QString askOpenCatalog(QWidget* parent, const QString& directory); // must exist
// start: a file, whose folder the dialog opens with the name filled in, or a folder; may be empty.
QString askSaveCatalog(QWidget* parent, const QString& start = QString()); // asks before overwriting
QString askSaveExport(QWidget* parent); // "Textové soubory (*.txt)", suffix txt
// "Soubory CSV (*.csv)", suffix csv; the import also offers every file, as spreadsheets name them freely.
QString askSaveCsv(QWidget* parent, const QString& start);
QString askOpenCsv(QWidget* parent, const QString& directory);

// Whether the dialogs above are Qt's own widgets rather than the desktop's.
bool useQtFileDialogs();
