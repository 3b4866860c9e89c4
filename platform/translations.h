#pragma once

#include <QCoreApplication>

// Makes Qt speak Czech: the default locale, Qt's own Czech translation (qtbase_cs) for standard buttons
// and dialogs, and ours for the few print-dialog texts it lacks. Returns false when qtbase_cs is not
// installed; Qt's texts then stay English but for ours.
bool loadQtTranslation(QCoreApplication& app);
