/*
 * Builds the Czech texts for loading, saving, recovery and older versions. The functions keep no
 * state and show nothing: the callers pass a path ready for display and put the result in a
 * message box with their own buttons. Several texts promise what the program will do next, so they
 * have to change together with the commands that show them.
 */
#include "app/filemessages.h"

#include <cerrno>
#include <cstring>

QString saveQuestionText(const QString& path) {
    return QString::fromUtf8("Uložit seznam \"%1\" před zavřením?").arg(path);
}

// Empty when there is nothing to report. Otherwise a sentence on the cause is followed by what was
// loaded, as a damaged file may still have given some cassettes.
QString loadProblemText(const QString& path, LoadStatus status, int error, int cassettes, int films) {
    QString problem;
    // There is no default label, so a compiler can warn when a new LoadStatus is not handled here.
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
    // The arg() calls bind to this literal alone, not to problem, so a "%1" in the path stays
    // untouched. The promise to ask holds because noteLoadResult sets askBeforeOverwrite for the
    // same four statuses that reach this point.
    return problem + QString::fromUtf8("\nNačteno kazet: %1, filmů: %2.\nPřed uložením do tohoto souboru se "
                                       "program zeptá, zda jej smí přepsat.")
                         .arg(cassettes)
                         .arg(films);
}

// NotCatalogue has its own wording because the file is something else entirely; other statuses
// mean a catalogue that was not read whole.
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
    // Both values go in with one arg() call: with chained calls, a path such as "100%2.rlo" would
    // have the error text put into its name.
    return QString::fromUtf8("Seznam se nepodařilo uložit do souboru \"%1\": %2.")
        .arg(path, errorText(error));
}

QString exportFailedText(const QString& path, int error) {
    return QString::fromUtf8("Export do souboru \"%1\" se nepodařil: %2.").arg(path, errorText(error));
}

// States just the fact, because the save question and the reload offer share it and add different
// buttons.
QString changedOnDiskText(const QString& path) {
    return QString::fromUtf8("Soubor \"%1\" byl mezitím změněn jiným oknem nebo programem.").arg(path);
}

QString openElsewhereText(const QString& path) {
    return QString::fromUtf8(
               "Seznam \"%1\" je otevřený i v jiném okně Ralo 3.\nUloží-li ho jedno okno, druhé se "
               "před svým uložením zeptá, zda ho smí přepsat.")
        .arg(path);
}

// savedAt arrives as hours and minutes, without a date.
QString recoveryQuestionText(const QString& savedAt) {
    return QString::fromUtf8("Ralo 3 nebylo řádně ukončeno. Obnovit neuložené změny (uložené v %1)?")
        .arg(savedAt);
}

QString recoveryUnreadableText(const QString& copy, const QString& aside) {
    const QString problem =
        QString::fromUtf8("Záložní kopii neuložených změn \"%1\" nelze přečíst.").arg(copy);
    // An empty aside means there is no new place to name, so the second sentence is left out.
    if (aside.isEmpty())
        return problem;
    return problem + QString::fromUtf8("\nProgram ji odložil do \"%1\" a znovu ji nenabídne.").arg(aside);
}

// The promise not to report again is for the caller to keep; nothing is remembered here.
QString recoveryFailedText(const QString& folder, int error) {
    return QString::fromUtf8("Záložní kopii neuložených změn se nepodařilo zapsat do složky \"%1\": %2.\n"
                             "Seznam uložte; tato chyba se už znovu hlásit nebude.")
        .arg(folder, errorText(error));
}

// Says that the catalogue was saved, so it may be shown only after a successful store, as
// storeCatalogue does.
QString versionFailedText(const QString& folder, int error) {
    return QString::fromUtf8("Starší verzi seznamu se nepodařilo uložit do složky \"%1\": %2.\n"
                             "Seznam se uložil; tato chyba se už znovu hlásit nebude.")
        .arg(folder, errorText(error));
}

QString noVersionsText(const QString& path) {
    // A catalogue without a file name has no path to quote.
    if (path.isEmpty())
        return QString::fromUtf8("Seznam ještě nebyl uložen, a nemá tedy žádné starší verze.");
    return QString::fromUtf8("Seznam \"%1\" zatím nemá žádné starší verze.").arg(path);
}

// onVersions shows this before it replaces anything, which makes the second sentence true.
QString versionUnreadableText(const QString& path) {
    return QString::fromUtf8("Starší verzi \"%1\" nelze přečíst celou. Seznam zůstal, jak byl.").arg(path);
}
