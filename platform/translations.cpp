#include "platform/translations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The translator lives as long as the application, which owns it.
bool install(QCoreApplication& app, const QString& name, const QString& folder) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(name, folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace

bool loadQtTranslation(QCoreApplication& app) {
    // Dates, sizes and file types in Qt's dialogs follow the default locale, whatever LANG says.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    const bool qtOwn =
        install(app, QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Installed last, so asked first: only the texts qtbase_cs lacks.
    install(app, QStringLiteral("ralo_cs"), QStringLiteral(":/translations"));
    return qtOwn;
}
