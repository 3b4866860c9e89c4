#include "app/catalogapp.h"

#include <cstring>

CCatalogApp::CCatalogApp() : ownSettings(CSettings::FirstRun::SaveDefaults) {}

CCatalogApp::~CCatalogApp() = default;

std::string catalogNameFromCommandLine(int argc, const char* const* argv) {
    std::string name;
    bool optionsEnded = false;
    bool first = true;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr)
            break;
        if (!optionsEnded && std::strcmp(argv[i], "--") == 0) {
            optionsEnded = true;
            continue;
        }
        if (!first)
            name += ' ';
        name += argv[i];
        first = false;
    }
    return name;
}

std::string commandLineAnswer(int argc, const char* const* argv) {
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

bool CCatalogApp::InitInstance(int argc, const char* const* argv) {
    const std::string name = catalogNameFromCommandLine(argc, argv);
    if (!name.empty())
        ownCatalogue.fileName.assign(name.c_str());
    else if (!ownSettings.startupCatalogPath.isEmpty())
        ownCatalogue.fileName.assign(ownSettings.startupCatalogPath.data());
    const LoadResult loaded = ownCatalogue.load();

    const bool result = CMainFrame::startMainWindow(*this);
    if (frame != nullptr)
        frame->noteLoadResult(loaded.status, loaded.error);
    return result;
}
