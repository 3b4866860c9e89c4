#pragma once

#include <QCoreApplication>

// Installs Qt's own Czech translation (qtbase_cs) so that standard buttons and Qt's dialogs speak Czech.
// Returns false when the translation file is not installed; the texts then stay English.
bool loadQtTranslation(QCoreApplication& app);
