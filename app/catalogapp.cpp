/*
 * Starts the program's run. The settings are read while the application object is built;
 * InitInstance then picks a catalogue name, loads that file and starts the main window, and
 * problems found on the way are shown once the window is there to own the messages. The free
 * functions work on the command line and on message text without touching the application object.
 */
#include "app/catalogapp.h"

#include "model/filestamp.h"
#include "platform/displayname.h"
#include "platform/messagebox.h"

#include <QFile>

#include <cstring>

CCatalogApp::CCatalogApp() : ownSettings(CSettings::FirstRun::SaveDefaults, &settingsLoaded) {}

CCatalogApp::~CCatalogApp() = default;

// `ralo a -- b --` gives "a b --": the first "--" is dropped, the second is ordinary text.
std::string catalogNameFromCommandLine(int argc, const char* const* argv) {
    std::string name;
    bool optionsEnded = false;
    bool first = true;
    for (int i = 1; i < argc; ++i) {
        // A null entry ends the list even below argc, as strcmp needs a real string.
        if (argv[i] == nullptr)
            break;
        if (!optionsEnded && std::strcmp(argv[i], "--") == 0) {
            optionsEnded = true;
            continue;
        }
        // A flag rather than name.empty(), so that an empty first argument still gets its blank:
        // "" and "b" give " b".
        if (!first)
            name += ' ';
        name += argv[i];
        first = false;
    }
    return name;
}

std::string commandLineAnswer(int argc, const char* const* argv) {
    // `ralo --help x` has argc 3, so it is no option here and names the catalogue "--help x".
    if (argc != 2 || argv[1] == nullptr)
        return {};
    const std::string option = argv[1];
    if (option == "--version")
        return "ralo " RALO_VERSION "\n";
    if (option == "--help")
        return "Použití: ralo [SOUBOR.rlo]\n"
               "        ralo -- SOUBOR     (název souboru, který začíná znakem \"-\")\n"
               "        ralo --help | --version\n"
               "\n"
               "Ralo 3, katalog videokazet. Otevře zadaný seznam kazet, bez něj seznam z nastavení.\n"
               "Několik slov za sebou je jeden název souboru (mezery mezi nimi zůstanou).\n"
               "Nastavení je v souboru ralo.ini ve složce, ze které byl program spuštěn.\n";
    return {};
}

QString settingsProblemText(SettingsStatus status, const QString& path) {
    const char* what = nullptr;
    switch (status) {
    case SettingsStatus::Damaged:
        what = "Soubor nastavení „%1“ je poškozený: obsahuje příliš mnoho druhů nebo příliš dlouhý text.";
        break;
    case SettingsStatus::OutOfMemory:
        what = "Na načtení souboru nastavení „%1“ není dost paměti.";
        break;
    // Other statuses have nothing to report; the empty text makes InitInstance skip the message.
    default:
        return {};
    }
    return QString::fromUtf8(what).arg(path) +
           QString::fromUtf8("\nProgram použije výchozí nastavení a soubor ponechá beze změny.");
}

bool CCatalogApp::InitInstance(int argc, const char* const* argv) {
    const std::string name = catalogNameFromCommandLine(argc, argv);
    if (!name.empty())
        ownCatalogue.fileName.assign(name.c_str());
    else if (!ownSettings.startupCatalogPath.isEmpty())
        ownCatalogue.fileName.assign(ownSettings.startupCatalogPath.data());
    // Before the load: a write while it reads is then a change that the next Save notices.
    const FileStamp stamp = stampOf(ownCatalogue.fileName.chars);
    // Taken before the load, which changes the count.
    const bool wasEmpty = ownCatalogue.cassettes.itemCount == 0;
    const LoadResult loaded = ownCatalogue.load();

    // Into an empty catalogue, the load's cassettes are all of them.
    const bool result = CMainFrame::startMainWindow(
        *this, wasEmpty && loaded.extents.has_value() ? &*loaded.extents : nullptr);
    // startMainWindow sets the frame. The order matters: noteLoadResult clears the catalogue's
    // name after a load that ran out of memory, and catalogueLoaded then works with the name that
    // is left.
    if (frame != nullptr) {
        const QString settingsProblem =
            settingsProblemText(settingsLoaded.status, displayName(CSettings::filePath().data()));
        if (!settingsProblem.isEmpty())
            showMessage(frame.get(), settingsProblem, QString::fromUtf8("Nastavení"), MessageButtons::Ok,
                        MessageIcon::Warning);
        frame->noteLoadResult(loaded.status, loaded.error);
        frame->catalogueLoaded(stamp);
    }
    return result;
}
