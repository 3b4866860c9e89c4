#include "platform/translations.h"

#include <QLibraryInfo>
#include <QTranslator>

bool loadQtTranslation(QCoreApplication& app) {
    // The translator lives as long as the application, which owns it.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
