#include "app/filemessages.h"

#include <cerrno>
#include <cstring>

QString saveQuestionText(const QString& path) {
    return QString::fromUtf8("Uložit seznam \"%1\" před zavřením?").arg(path);
}

QString loadProblemText(const QString& path, LoadStatus status, int error, int cassettes, int films) {
    QString problem;
    switch (status) {
    case LoadStatus::Unreadable:
        problem = QString::fromUtf8("Soubor \"%1\" nelze přečíst: %2.").arg(path, errorText(error));
        break;
    case LoadStatus::Truncated:
        problem = QString::fromUtf8("Soubor \"%1\" je poškozený: končí uprostřed záznamu.").arg(path);
        break;
    case LoadStatus::NotRegularFile:
        problem = QString::fromUtf8("Soubor \"%1\" nelze přečíst: není to obyčejný soubor.").arg(path);
        break;
    case LoadStatus::NotCatalogue:
        problem = QString::fromUtf8("Soubor \"%1\" není seznam kazet.").arg(path);
        break;
    case LoadStatus::OutOfMemory:
        // Nothing was taken from the file, so there is no count to give.
        return QString::fromUtf8("Na načtení souboru \"%1\" není dost paměti. Seznam zůstal, jak byl.")
            .arg(path);
    case LoadStatus::Ok:
    case LoadStatus::NoFileName:
    case LoadStatus::Missing:
        return {};
    }
    return problem + QString::fromUtf8("\nNačteno kazet: %1, filmů: %2.\nPřed uložením do tohoto souboru se "
                                       "program zeptá, zda jej smí přepsat.")
                         .arg(cassettes)
                         .arg(films);
}

QString overwriteQuestionText(const QString& path, LoadStatus status) {
    if (status == LoadStatus::NotCatalogue)
        return QString::fromUtf8("Soubor \"%1\" není seznam kazet. Uložením ho nahradíte tímto seznamem.\n"
                                 "Přesto uložit?")
            .arg(path);
    return QString::fromUtf8("Soubor \"%1\" nebyl načten celý. Uložením ho přepíšete jen tím, co se podařilo "
                             "načíst.\nPřesto uložit?")
        .arg(path);
}

QString saveFailedText(const QString& path, int error) {
    return QString::fromUtf8("Seznam se nepodařilo uložit do souboru \"%1\": %2.")
        .arg(path, errorText(error));
}

QString exportFailedText(const QString& path, int error) {
    return QString::fromUtf8("Export do souboru \"%1\" se nepodařil: %2.").arg(path, errorText(error));
}
