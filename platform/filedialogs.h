#pragma once

#include <QString>
#include <QWidget>

// File dialogs with the catalogue filter "Seznam kazet (*.rlo)" and suffix "rlo". An empty result means
// cancelled. The dialogs are Qt's own widgets (not the desktop's), so they behave the same everywhere.
QString askOpenCatalog(QWidget* parent, const QString& directory); // must exist
QString askSaveCatalog(QWidget* parent);                           // asks before overwriting
QString askSaveExport(QWidget* parent);                            // "Textové soubory (*.txt)", suffix txt
