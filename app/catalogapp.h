#pragma once

#include "app/mainframe.h"
#include "model/catalog.h"
#include "settings/settings.h"

#include <QString>

#include <memory>
#include <string>

// The application object: owns the catalogue, the settings and the main frame for the whole run.
class CCatalogApp {
public:
    CCatalogApp();
    ~CCatalogApp();
    CCatalogApp(const CCatalogApp&) = delete;
    CCatalogApp& operator=(const CCatalogApp&) = delete;

    // argv[0] is the program; the rest names the catalogue (see catalogNameFromCommandLine). Loads it,
    // shows the main window and then reports a file that could not be read whole. False when the window
    // could not be made.
    bool InitInstance(int argc, const char* const* argv);

    CCatalog& catalogue() { return ownCatalogue; }
    CSettings& settings() { return ownSettings; }
    // Null until InitInstance has started the window.
    CMainFrame* mainFrame() const { return frame.get(); }

private:
    friend bool CMainFrame::startMainWindow(CCatalogApp& app, const CassetteExtents* loadedExtents);

    CCatalog ownCatalogue;
    // Before the settings, whose constructor fills it in.
    SettingsLoadResult settingsLoaded;
    CSettings ownSettings;
    // Last, so it goes first: the frame's windows point into the catalogue and the settings.
    std::unique_ptr<CMainFrame> frame;
};

// The catalogue named on the command line: one argument is the name; several (an unquoted path with
// blanks, split by the shell) are joined with single blanks. Taken verbatim, quotes included. The first
// "--" is left out, so "ralo -- -x.rlo" names "-x.rlo". Empty when there are no arguments.
std::string catalogNameFromCommandLine(int argc, const char* const* argv);

// What the user is told at start-up about a ralo.ini that was not used (damaged, or too large for the
// memory); empty when there is nothing to tell. path is shown as given.
QString settingsProblemText(SettingsStatus status, const QString& path);

// `ralo --help` or `ralo --version` (the option alone): the text to print before any settings or
// window exist. Empty for every other command line, which names a catalogue.
std::string commandLineAnswer(int argc, const char* const* argv);
