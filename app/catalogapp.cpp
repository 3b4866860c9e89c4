#include "app/catalogapp.h"

#include "app/mainframe.h"

CCatalogApp::CCatalogApp() : settings(CSettings::FirstRun::SaveDefaults) {}

CCatalogApp::~CCatalogApp() {
    // The frame's windows point into the catalogue and the settings, so they go first.
    delete mainFrame;
    mainFrame = nullptr;
}

std::string catalogNameFromCommandLine(int argc, const char* const* argv) {
    std::string name;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr)
            break;
        if (i > 1)
            name += ' ';
        name += argv[i];
    }
    return name;
}

bool CCatalogApp::InitInstance(int argc, const char* const* argv) {
    const std::string name = catalogNameFromCommandLine(argc, argv);
    if (!name.empty())
        catalogue.fileName.assign(name.c_str());
    else if (!settings.startupCatalogPath.isEmpty())
        catalogue.fileName.assign(settings.startupCatalogPath.data());
    catalogue.open();

    const bool result = CMainFrame::startMainWindow(*this);
    if (mainFrame != nullptr)
        mainFrame->noteLoadResult();
    return result;
}
